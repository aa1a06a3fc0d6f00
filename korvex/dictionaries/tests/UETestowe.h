/*
 * Helpers that seed the rows the EU-project tests read. Most builders insert one row and commit
 * it, so data modules opened later see it; kwota goes through sql() without a commit of its own.
 * Keys come back in one of two ways: from the statement's RETURNING clause through sqlKlucz, or,
 * for tasks, from a counter giving 5001, 5002 and so on per fixture. Optional arguments left empty
 * or zero become nulls or defaults, such as the 2014-2080 validity of classification items. Tests
 * call ustawUchwale before opening a data module, because it moves the shared module's year and
 * resolution lists to the resolution they treat as current.
 */
#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "platform/db/Statement.h"

namespace kxtest {

// The slowniki fixture with the administrator logged in, three voivodeships valid in 2024 (and
// one that is not), the installation's voivodeship 12, and builders of classification items,
// projects, tasks, resolutions and task amounts.
class UEDbTest : public SlownikiDbTest {
 protected:
  // Codes 02, 12 and 14 get ROK_R 1999 and code 30 gets 2025, all ending in 2080, so 30 is the one
  // not valid in 2024. Their IDs run 9001 to 9004 as n increments.
  void SetUp() override {
    SlownikiDbTest::SetUp();
    sesja = std::make_unique<SesjaTestu>();
    zalogujAdministratora(dm(), *sesja);
    int n = 1;
    for (const char* wk : {"02", "12", "14", "30"}) {
      sql(QStringLiteral("INSERT INTO S_JSTWYK (ID_JST, NAZWA, WK, PK, GK, ROK_R, ROK_Z) VALUES (:ID, :N, :WK, '00', '00', "
                         ":R, 2080)"),
          {{QStringLiteral("ID"), 9000 + n++},
           {QStringLiteral("N"), QStringLiteral("woj. %1").arg(QLatin1String(wk))},
           {QStringLiteral("WK"), QLatin1String(wk)},
           {QStringLiteral("R"), QLatin1String(wk) == QLatin1String("30") ? 2025 : 1999}});
    }
    // PARAMS is inserted when empty; otherwise every row gets WK 12. Either way the installation's
    // voivodeship is 12.
    if (liczba(DB(), QStringLiteral("select count(*) from PARAMS")) == 0)
      sql(QStringLiteral("INSERT INTO PARAMS (IDJST, TYPJST, WK) VALUES (1, 'G', '12')"));
    else
      sql(QStringLiteral("UPDATE PARAMS SET WK = '12'"));
  }
  void TearDown() override {
    // The session is released before the base fixture's teardown.
    sesja.reset();
    SlownikiDbTest::TearDown();
  }

  // Runs one statement with its parameters, reads column 0 of its result (for the builders, the
  // key named in RETURNING), commits and returns that key. Callers use this returned key, not the
  // 0 written in their VALUES lists.
  int sqlKlucz(const QString& s, const QVariantMap& p = {}) {
    db::Statement st(DB(), s);
    st.setParams(p);
    st.execute();
    const int k = st.value(0).toInt();
    DB().commit();
    return k;
  }
  // The key of the first seeded level kind.
  int rodzajPoziomu(const QString& kod = QStringLiteral("Działanie")) {
    // kod is pasted between quotes into the SQL text. When several level kinds share the code, the
    // smallest ID_POZIOM is taken.
    return liczba(DB(), QStringLiteral("select min(ID_POZIOM) from KX_S_POZ_KLAS_UE where KOD = '%1'").arg(kod));
  }
  // An invalid date falls back to 1 January 2014 or 31 December 2080, idPoziom 0 falls back to the
  // first Działanie kind, and an empty woj is stored as null. KOD is stored as NAZWA too. Tests
  // pass rodzic 0 for the top item.
  int pozycja(int rodzic, const QString& kod, int poziom, const QDate& od = QDate(2014, 1, 1),
              const QDate& do_ = QDate(2080, 12, 31), const QString& woj = QString(), int idPoziom = 0) {
    return sqlKlucz(
        QStringLiteral("INSERT INTO KX_S_KLAS_UE (ID_KLAS_UE, POZIOM, KOD, NAZWA, ID_PARENT, DATA_OD, DATA_DO, ID_POZIOM, "
                       "WOJEWODZTWA, LASTMODIFY, LASTOPERMOD) VALUES (0, :P, :K, :K, :R, :OD, :DO, :RP, :W, "
                       "CURRENT_TIMESTAMP, 0) RETURNING ID_KLAS_UE"),
        {{QStringLiteral("P"), poziom},
         {QStringLiteral("K"), kod},
         {QStringLiteral("R"), rodzic},
         {QStringLiteral("OD"), od.isValid() ? od : QDate(2014, 1, 1)},
         {QStringLiteral("DO"), do_.isValid() ? do_ : QDate(2080, 12, 31)},
         {QStringLiteral("RP"), idPoziom ? idPoziom : rodzajPoziomu()},
         {QStringLiteral("W"), woj.isEmpty() ? QVariant() : QVariant(woj)}});
  }
  // Every project runs from 2020 to 2030, and an idKat left empty is stored as null.
  int projekt(const QString& kod, int idKlas, const QVariant& idKat = {}) {
    return sqlKlucz(QStringLiteral("INSERT INTO KX_ZADANIA_UE (ID_UE, KOD, NAZWA, ID_KLAS_UE, ID_KAT, DATA_OD, DATA_DO) "
                                   "VALUES (0, :K, :K, :KL, :KAT, '2020-01-01', '2030-12-31') RETURNING ID_UE"),
                    {{QStringLiteral("K"), kod}, {QStringLiteral("KL"), idKlas}, {QStringLiteral("KAT"), idKat}});
  }

  int jednostka(const QString& kod, const QString& typ = QStringLiteral("U")) {
    // The unit is committed at once so that data modules opened later list it.
    const int id = zasiew().jednostka({.kod = kod, .typ = typ}).idJb();
    DB().commit();
    return id;
  }
  // A task in one version; its key.
  int zadanie(int idJb, int idUe, const QString& kod, const QDate& od, const QDate& do_, double wartoscK = 0,
              const QString& rodzaj = QStringLiteral("B")) {
    // Keys are counted, not generated: 5001 for the fixture's first task, 5002 for the next. idUe
    // 0 leaves ID_UE null, giving a task outside any project.
    const int id = 5000 + ++ostatnieZadanie_;
    zasiew().zadanie({.id = id,
                      .jb = idJb,
                      .kod = kod,
                      .nazwa = QStringLiteral("Zadanie ") + kod,
                      .od = od,
                      .do_ = do_,
                      .rodzaj = rodzaj,
                      .inne = {{QStringLiteral("ID_UE"), idUe ? QVariant(idUe) : QVariant()},
                               {QStringLiteral("WARTOSC_K"), wartoscK}}});
    DB().commit();
    return id;
  }
  // A financing source of the tasks' amounts (PRZEPLYW 'Z') of an origin.
  int zrodlo(const QString& kod, int pochodzenie) {
    // PRZEPLYW is always 'Z', and the source type is the smallest key in KX_S_TYPY_ZRFIN.
    return sqlKlucz(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP, "
                                   "POCHODZENIE) VALUES (0, 'Z', :K, :K, :K, (SELECT MIN(ID_TYP) FROM KX_S_TYPY_ZRFIN), :P) "
                                   "RETURNING ID_ZRFIN"),
                    {{QStringLiteral("K"), kod}, {QStringLiteral("P"), pochodzenie}});
  }
  void uchwala(int id, const QString& typ, const QDate& dataRozp, const QString& rok = QStringLiteral("2024")) {
    // The act gets kolej 1, and its DATAROZP is the same date as the act; rok defaults to 2024.
    zasiew().akt({.id = id,
                  .typ = typ,
                  .data = dataRozp,
                  .rok = rok,
                  .kolej = 1,
                  .inne = {{QStringLiteral("DATAROZP"), dataRozp}}});
    DB().commit();
  }
  void kwota(int zad, const QString& rokb, const QString& rok, int zf, double kwota, const QString& rodzaj, int uchwala,
             int idd = 0) {
    // idd 0 marks a hand-entered row, as the plan test treats IDD 0 rows; a plan position key such
    // as 7001 ties the row to that position.
    sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, IDD, ID_UCHWALY, KWOTA, RODZAJ) VALUES "
                       "(:Z, :RB, :R, :F, :IDD, :U, :K, :RO)"),
        {{QStringLiteral("Z"), zad},
         {QStringLiteral("RB"), rokb},
         {QStringLiteral("R"), rok},
         {QStringLiteral("F"), zf},
         {QStringLiteral("IDD"), idd},
         {QStringLiteral("U"), uchwala},
         {QStringLiteral("K"), kwota},
         {QStringLiteral("RO"), rodzaj}});
  }
  // The budget year 2024 with its resolutions, the current one given.
  void ustawUchwale(int id) {
    // The year is inserted only when missing, so repeated calls add nothing. qryLata is reopened
    // and moved to 2024 before qryUchwaly is reopened. A missing resolution throws rather than
    // leaving some other row current.
    if (liczba(DB(), QStringLiteral("select count(*) from KX_LATA where ROKB = '2024'")) == 0)
      sql(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2024')"));
    dm().qryLata.close();
    dm().qryLata.open();
    dm().qryLata.locate(QStringLiteral("ROKB"), QStringLiteral("2024"));
    dm().qryUchwaly.close();
    dm().qryUchwaly.open();
    if (!dm().qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), id)) throw std::runtime_error("no such resolution");
  }

  std::unique_ptr<SesjaTestu> sesja;

 private:
  // Counter behind zadanie's keys, starting again in each fixture.
  int ostatnieZadanie_ = 0;
};

}  // namespace kxtest
