/*
 * Provides the base fixture for the register's tests, built on the unit-plan database fixture.
 * SetUp opens the forecast register query and logs in an account with both register rights, P_Uchw
 * and P_U1; a test may log in again with other rights through zalogujZPrawami. The seed helpers
 * insert acts and organ budget versions with their included unit plans, committing each insert.
 * wybierz reopens a mode's register dataset and moves it onto an act, which the code under test
 * then reads as the current record. Message boxes are answered through boxes, in the order the
 * answers were queued.
 */
#pragma once
// The seeded database of the resolution register's tests: the unit-plan fixture with scripted
// message boxes, acts of both modes and an account with the register's rights.
#include <QDate>
#include <QVariantMap>

#include "korvex/budget/fmUchwalyDane.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/gui/MessageBox.h"

namespace kxtest {

class UchwalyDbTest : public BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    dm().qryUchwalyWPF.open();
    zalogujZPrawami({QStringLiteral("P_Uchw"), QStringLiteral("P_U1")});
  }

 public:
  // A new account with exactly these function rights, logged in.
  void zalogujZPrawami(std::initializer_list<QString> kody) {
    // No codes give the empty bit set; one or two codes give the bits of their function numbers.
    QByteArray bity = uzyt::Bity({});
    std::vector<int> numery;
    for (const QString& k : kody) numery.push_back(uzyt::BitFunkcji(k));
    if (numery.size() == 1) bity = uzyt::Bity({numery[0]});
    if (numery.size() == 2) bity = uzyt::Bity({numery[0], numery[1]});
    zalogujZBitami(bity);
  }
  // An act of the mode's table; its key.
  int akt(int tryb, int podtyp, int status, const QDate& data, int kolej = 100, const char* typ = nullptr) {
    // Kinds 0 and 8 count as plans: they get type PW in mode 1 and KX otherwise, while other kinds
    // get KW or KP, unless typ is given. For example, akt(1, 2, ...) stores KW.
    const bool plan = podtyp == 0 || podtyp == 8;
    const QString t = typ ? QString::fromLatin1(typ)
                          : tryb == 1 ? (plan ? QStringLiteral("PW") : QStringLiteral("KW"))
                                      : (plan ? QStringLiteral("KX") : QStringLiteral("KP"));
    // Both dates take data, the number is always N and ROKB is 2024; the generated key comes back
    // through RETURNING.
    const int id = DB().value(QStringLiteral("INSERT INTO %1 (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, "
                                             "DATA_UOD, KOLEJ_U, NR_U, STATUS_H) VALUES (0, '2024', :S, :T, :P, :D, "
                                             ":D, :K, 'N', 1) RETURNING ID_UCHWALY")
                                  .arg(fmUchwaly::TabelaUchwal(tryb)),
                              {{QStringLiteral("S"), status},
                               {QStringLiteral("T"), t},
                               {QStringLiteral("P"), podtyp},
                               {QStringLiteral("D"), data},
                               {QStringLiteral("K"), kolej}})
                       .toInt();
    DB().commit();
    return id;
  }
  // Makes the act current in the mode's dataset.
  void wybierz(int tryb, int id) {
    db::SqlQuery& ds = fmUchwaly::ZbiorUchwal(tryb);
    // Reopening makes rows inserted since the last open visible before locate; a failed ASSERT
    // here ends only this helper, not the calling test.
    ds.close();
    ds.open();
    ASSERT_TRUE(ds.locate(QStringLiteral("ID_UCHWALY"), id));
  }
  int wersjaO(int idUchwaly, int status, int nr, const QList<int>& plany) {
    const int id = DB().value(QStringLiteral("INSERT INTO KX_BUDZET_O (IDSPRAW, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                             "VALUES (0, '2024', :S, :N, :U) RETURNING IDSPRAW"),
                              {{QStringLiteral("S"), status}, {QStringLiteral("N"), nr}, {QStringLiteral("U"), idUchwaly}})
                       .toInt();
    // Each plan is copied with its own ID_JB from KX_BUDZET_J, so a key not found there adds no
    // inclusion row.
    for (int p : plany)
      DB().execute(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) SELECT :O, '2024', "
                                  "IDSPRAW, ID_JB FROM KX_BUDZET_J WHERE IDSPRAW = :P"),
                   {{QStringLiteral("O"), id}, {QStringLiteral("P"), p}});
    DB().commit();
    return id;
  }
  QVariant jedna(const QString& s, const QVariantMap& p = {}) { return DB().value(s, p); }
  // Table and key names are pasted into the SQL text, while the key value goes as a parameter.
  int status(const char* tabela, const char* klucz, int id) {
    return jedna(QStringLiteral("SELECT STATUS FROM %1 WHERE %2 = :ID").arg(QString::fromLatin1(tabela), QString::fromLatin1(klucz)),
                 {{QStringLiteral("ID"), id}})
        .toInt();
  }

  // Queued answers are used one per box shown, in order, and shown() keeps each box's text for the
  // checks.
  gui::ScriptedMessageBoxes boxes;
};

}  // namespace kxtest
