/*
 * Extends the budget fixture with unit A, resolution 1 (KX, 10 Jan 2024), correction 2 (KP, 1 Mar
 * 2024) and funding sources 1 and 2 of flow Z and 3 of flow D. It adds inserters for versions,
 * positions, their source splits and notes, which the version tests combine to seed each case.
 * Messages go through scripted boxes: odpowiedz queues answers before a call and pokazane reads
 * back the texts shown. wczytaj keeps loaded positions in poz, which TearDown releases before the
 * base fixture's teardown.
 */
#pragma once
// Unit A with a budget plan resolution (1, "KX") and a correction (2, "KP"), two sources of
// expenditures (1, 2) and one of revenues (3), and helpers for versions, positions, their splits
// and notes. Every box is answered from a queue the test fills.
#include <QDate>
#include <QStringList>
#include <memory>

#include "korvex/budget/BudzetJPozycje.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/gui/MessageBox.h"

namespace kxtest {

class WersjeDbTest : public BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1, 1);
    uchwala(2, "KP", QDate(2024, 3, 1), 1);
    // Each source gets flow Z or D, code Z1 to Z3 and a matching name.
    for (const auto& [id, rodzaj] : {std::pair{1, "Z"}, std::pair{2, "Z"}, std::pair{3, "D"}})
      sql(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, ID_TYP, PRZEPLYW, KOD_ZRFIN, NAZWA) VALUES (:I, 0, :P, :K, :N)"),
          {{QStringLiteral("I"), id},
           {QStringLiteral("P"), QString::fromLatin1(rodzaj)},
           {QStringLiteral("K"), QStringLiteral("Z%1").arg(id)},
           {QStringLiteral("N"), QStringLiteral("Źródło %1").arg(id)}});
  }
  void TearDown() override {
    // poz is released before the base fixture tears down, in this order.
    poz.reset();
    BudzetJDbTest::TearDown();
  }

 public:
  // Defaults give a status-1 version numbered 1 for 2024 of unit a (idJB 0 means a). It returns
  // the IDSPRAW read back through RETURNING and commits.
  int nowaWersja(int idUchwaly, int nr = 1, int status = 1, const QString& rok = QStringLiteral("2024"),
                 int idJB = 0) {
    const int id = DB().value(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                             "VALUES (0, :JB, :R, :S, :W, :U) RETURNING IDSPRAW"),
                              {{QStringLiteral("JB"), idJB ? idJB : a},
                               {QStringLiteral("R"), rok},
                               {QStringLiteral("S"), status},
                               {QStringLiteral("W"), nr},
                               {QStringLiteral("U"), idUchwaly}})
                       .toInt();
    DB().commit();
    return id;
  }
  // Seeds one position line with source, contractor 0 and a blank contractor status. tabela lets
  // request versions use KX_WNIOSEK_J_POZ. It returns the new IDD and commits.
  int dodaj(int idSpraw, double kwota, const char* par = "421", const char* przeplyw = "W", int zadanie = 0,
            const QString& tabela = QStringLiteral("KX_BUDZET_J_POZ")) {
    const int idd = zasiew()
                        .linia({.plan = idSpraw,
                                .zadanie = zadanie,
                                .par = QString::fromLatin1(par),
                                .wartosc = kwota,
                                .przeplyw = QString::fromLatin1(przeplyw),
                                .inne = {{QStringLiteral("ID_ZRFIN"), 0},
                                         {QStringLiteral("ID_KONTR"), 0},
                                         {QStringLiteral("STAT_KONTR"), QStringLiteral("")}},
                                .tabela = tabela})
                        .idd();
    DB().commit();
    return idd;
  }
  // The split row has RODZAJ 'P' and resolution key 0, and takes rok as both ROK and ROKB.
  void zrodlo(int idd, int idZf, double kwota, const QString& rok = QStringLiteral("2024"), int zadanie = 0) {
    sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, ROKB, IDD, ID_UCHWALY, RODZAJ) VALUES "
                       "(:Z, :R, :ZF, :K, :R, :IDD, 0, 'P')"),
        {{QStringLiteral("Z"), zadanie},
         {QStringLiteral("R"), rok},
         {QStringLiteral("ZF"), idZf},
         {QStringLiteral("K"), kwota},
         {QStringLiteral("IDD"), idd}});
  }
  // ID_UCHWALY is always NULL. Pass an empty QVariant for keys that do not apply, such as the IDD
  // of a PRZB justification.
  void uwaga(const char* kod, int idSpraw, const QVariant& idd, const QVariant& idZf, const QVariant& przeplyw,
             const QString& tekst) {
    sql(QStringLiteral("INSERT INTO KX_UWAGI (IDD, IDSPRAW, ID_ZF, ID_UCHWALY, KOD, PRZEPLYW, UWAGI) VALUES (:D, :S, :Z, "
                       "NULL, :K, :P, :U)"),
        {{QStringLiteral("D"), idd},
         {QStringLiteral("S"), idSpraw},
         {QStringLiteral("Z"), idZf},
         {QStringLiteral("K"), QString::fromLatin1(kod)},
         {QStringLiteral("P"), przeplyw},
         {QStringLiteral("U"), tekst}});
  }
  // The positions of one flow of the version in a fresh memory table.
  TPozycjeBudzetuJ& wczytaj(int idSpraw, bool trybZmian, const QString& przeplyw = QStringLiteral("W")) {
    poz = wczytajPozycje(idSpraw, trybZmian, przeplyw);
    return *poz;
  }
  // The first value of the query is converted to int or double for assertions.
  int liczba(const QString& sqlText, const QVariantMap& p = {}) { return DB().value(sqlText, p).toInt(); }
  double kwota(const QString& sqlText, const QVariantMap& p = {}) { return DB().value(sqlText, p).toDouble(); }
  QStringList pokazane() {
    QStringList out;
    for (const auto& b : boxes.shown()) out << b.text;
    return out;
  }
  // Queues ile copies of answer b; queue them before the call that shows the boxes.
  void odpowiedz(gui::MsgButton b, int ile = 1) {
    for (int i = 0; i < ile; ++i) boxes.answer(b);
  }

  gui::ScriptedMessageBoxes boxes;
  int a = 0;
  std::unique_ptr<TPozycjeBudzetuJ> poz;
};

}  // namespace kxtest
