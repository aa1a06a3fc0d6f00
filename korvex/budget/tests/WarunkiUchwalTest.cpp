// The conditions of the plan after changes: their exact texts (other features paste them into
// their queries) and the resolutions they pick on a real database.
#include <gtest/gtest.h>

#include <QDate>

#include "korvex/budget/dmBudzetJdruk.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"

namespace {

using namespace dmBudzetJdruk;

// Budowniczy picks which of the three condition builders a case runs, so one table of cases can
// cover all three.
enum class Budowniczy { Przed, Do, DoDnia };

// Passes the four arguments unchanged to the builder that b selects; the trailing empty return is
// reached only if b holds a value outside the three enumerators.
QString zbuduj(Budowniczy b, const QString& prefix, const QString& u, const QString& bj, bool statusU) {
  switch (b) {
    case Budowniczy::Przed: return WhereUchwalyPrzed(prefix, u, bj, statusU);
    case Budowniczy::Do: return WhereUchwalyDo(prefix, u, bj, statusU);
    case Budowniczy::DoDnia: return WhereUchwalyDoDnia(prefix, u, bj, statusU);
  }
  return {};
}

// Dataset form: the builder fills TWarunekUchwal with the SQL text in sql and the values of the
// current row of ds in parametry, which the second test reads back.
TWarunekUchwal zbuduj(Budowniczy b, const QString& prefix, db::Dataset& ds, const QString& u, const QString& bj,
                      bool statusU) {
  switch (b) {
    case Budowniczy::Przed: return WhereUchwalyPrzed(prefix, ds, u, bj, statusU);
    case Budowniczy::Do: return WhereUchwalyDo(prefix, ds, u, bj, statusU);
    case Budowniczy::DoDnia: return WhereUchwalyDoDnia(prefix, ds, u, bj, statusU);
  }
  return {};
}

// One case of the exact-text table: the prefix pasted in front, the two table aliases, whether the
// status is a parameter, and the full text expected.
struct Tekst {
  Budowniczy b;
  const char* prefix;
  const char* u;
  const char* bj;
  bool statusU;
  const char* oczekiwany;
};

// The expected texts show how the forms differ. statusU true gives :StatusU and false gives the
// literal 9. Przed leaves out :ID_UCHWALY and takes only a strictly lower KOLEJ_U on the same day.
// Do has no exclusion and uses <=. DoDnia compares only the date with <= and leaves out
// :ID_W_UCHWALY. Callers paste these texts into their queries, so the double space and the
// trailing space are part of the contract.
TEST(WarunkiUchwal, ParameterFormsGiveTheirExactTexts) {
  const Tekst przypadki[] = {
      {Budowniczy::Przed, "AND ", "u", "bj", true,
       "AND u.ROKB = :ROK AND bj.STATUS = :StatusU AND u.ID_UCHWALY <> :ID_UCHWALY AND (u.DATA_U < :DATA_U OR "
       "(u.DATA_U = :DATA_U  AND u.KOLEJ_U < :KOLEJ_U)) "},
      {Budowniczy::Przed, "", "u", "bjB", false,
       "u.ROKB = :ROK AND bjB.STATUS = 9 AND u.ID_UCHWALY <> :ID_UCHWALY AND (u.DATA_U < :DATA_U OR "
       "(u.DATA_U = :DATA_U  AND u.KOLEJ_U < :KOLEJ_U)) "},
      {Budowniczy::Przed, " AND (( ", "u", "bj", true,
       " AND (( u.ROKB = :ROK AND bj.STATUS = :StatusU AND u.ID_UCHWALY <> :ID_UCHWALY AND (u.DATA_U < :DATA_U OR "
       "(u.DATA_U = :DATA_U  AND u.KOLEJ_U < :KOLEJ_U)) "},
      {Budowniczy::Do, "AND ", "u", "bj", true,
       "AND u.ROKB = :ROK AND bj.STATUS = :StatusU AND (u.DATA_U < :DATA_U OR (u.DATA_U = :DATA_U  AND "
       "u.KOLEJ_U <= :KOLEJ_U)) "},
      {Budowniczy::Do, "", "uu", "b", false,
       "uu.ROKB = :ROK AND b.STATUS = 9 AND (uu.DATA_U < :DATA_U OR (uu.DATA_U = :DATA_U  AND "
       "uu.KOLEJ_U <= :KOLEJ_U)) "},
      {Budowniczy::DoDnia, "AND ", "u", "bj", true,
       "AND u.ROKB = :ROK AND bj.STATUS = :StatusU AND u.ID_UCHWALY <> :ID_W_UCHWALY AND u.DATA_U <= :DATA_U "},
      {Budowniczy::DoDnia, "", "u", "bj", false,
       "u.ROKB = :ROK AND bj.STATUS = 9 AND u.ID_UCHWALY <> :ID_W_UCHWALY AND u.DATA_U <= :DATA_U "},
  };
  for (const auto& p : przypadki) {
    // The expected text labels each case, so a failure shows which builder and which arguments
    // produced it.
    SCOPED_TRACE(p.oczekiwany);
    const QString t = zbuduj(p.b, QString::fromUtf8(p.prefix), QString::fromUtf8(p.u), QString::fromUtf8(p.bj), p.statusU);
    EXPECT_EQ(t, QString::fromUtf8(p.oczekiwany));
    // The builder's own parentheses must balance; opening ones in the prefix are subtracted
    // because the caller closes them. For " AND (( " the text holds 4 '(' and 2 ')', and 4 - 2 =
    // 2.
    EXPECT_EQ(t.count(QLatin1Char('(')) - QString::fromUtf8(p.prefix).count(QLatin1Char('(')), t.count(QLatin1Char(')')));
  }
}

TEST(WarunkiUchwal, ResolutionFormNamesParametersAndReturnsTheRowsValues) {
  // The table has DATA_UOD and no DATA_U, and the expected U_DATA equals row 15's DATA_UOD, so the
  // date parameter comes from DATA_UOD.
  db::MemTable uchwaly;
  uchwaly.addField(QStringLiteral("ID_UCHWALY"), db::FieldType::Integer);
  uchwaly.addField(QStringLiteral("DATA_UOD"), db::FieldType::Date);
  uchwaly.addField(QStringLiteral("KOLEJ_U"), db::FieldType::Integer);
  uchwaly.open();
  uchwaly.appendRecord({15, QDate(2011, 3, 31), 2});
  uchwaly.appendRecord({16, QDate(2011, 4, 30), 1});
  // The cursor starts on row 15, whose 15, 2011-03-31 and 2 are the values expected in parametry.
  uchwaly.first();
  struct Przypadek {
    Budowniczy b;
    const char* oczekiwany;
    QVariantMap parametry;
  };
  // Row 15's values under the names the builder gives them. Each form returns only the parameters
  // its text uses: Do has no exclusion and so drops U_ID, and DoDnia compares only the date and so
  // drops U_KOLEJ.
  const QVariantMap wszystkie{{QStringLiteral("U_ID"), 15}, {QStringLiteral("U_DATA"), QDate(2011, 3, 31)},
                              {QStringLiteral("U_KOLEJ"), 2}};
  QVariantMap bezKlucza = wszystkie, bezKolejnosci = wszystkie;
  bezKlucza.remove(QStringLiteral("U_ID"));
  bezKolejnosci.remove(QStringLiteral("U_KOLEJ"));
  // In this form the parameters are named U_ID, U_DATA and U_KOLEJ, and the text has an extra
  // space before OR and before the closing parenthesis.
  const Przypadek przypadki[] = {
      {Budowniczy::Przed,
       "       (u.ROKB = :ROK AND bj.STATUS = :StatusU AND u.ID_UCHWALY <> :U_ID AND (u.DATA_U < :U_DATA  OR "
       "(u.DATA_U = :U_DATA  AND u.KOLEJ_U < :U_KOLEJ )) ",
       wszystkie},
      {Budowniczy::Do,
       "       (u.ROKB = :ROK AND bj.STATUS = :StatusU AND (u.DATA_U < :U_DATA  OR (u.DATA_U = :U_DATA  AND "
       "u.KOLEJ_U <= :U_KOLEJ )) ",
       bezKlucza},
      {Budowniczy::DoDnia,
       "       (u.ROKB = :ROK AND bj.STATUS = :StatusU AND u.ID_UCHWALY <> :U_ID AND u.DATA_U <= :U_DATA ",
       bezKolejnosci},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.oczekiwany);
    // statusU is true, so bj.STATUS stays :StatusU and no status value appears in parametry.
    const TWarunekUchwal w = zbuduj(p.b, QStringLiteral("       ("), uchwaly, QStringLiteral("u"), QStringLiteral("bj"), true);
    uchwaly.next();  // moving afterwards changes nothing already built
    EXPECT_EQ(w.sql, QString::fromUtf8(p.oczekiwany));
    EXPECT_EQ(w.parametry, p.parametry);
    // Rewind so that every case reads row 15, not the row reached by the next() above.
    uchwaly.first();
  }
}

// Resolutions of 2024 in the order of the year; each has one adopted version of unit 1.
class WarunkiUchwalBaza : public kxtest::KorvexDbTest {
 protected:
  // Five 2024 resolutions, three of them on 1 March with orders 1, 2 and 3, so the order tie-break
  // is exercised. Each gets one status-9 version of unit 1 keyed 100+id, so the join returns each
  // resolution exactly once.
  void SetUp() override {
    KorvexDbTest::SetUp();
    // id, date, order
    const std::tuple<int, const char*, int> uchwaly[] = {
        {1, "2024-01-10", 1}, {2, "2024-03-01", 1}, {3, "2024-03-01", 2}, {4, "2024-03-01", 3}, {5, "2024-05-01", 1}};
    for (const auto& [id, data, kolej] : uchwaly) {
      DB().execute(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATA_U, DATA_UOD, KOLEJ_U) "
                                  "VALUES (:ID, '2024', 9, 'KP', :D, :D, :K)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("D"), QDate::fromString(QString::fromUtf8(data), Qt::ISODate)},
                    {QStringLiteral("K"), kolej}});
      DB().execute(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                  "VALUES (:ID, 1, '2024', 9, 1, :U)"),
                   {{QStringLiteral("ID"), 100 + id}, {QStringLiteral("U"), id}});
    }
    DB().commit();
  }
  // The resolutions whose versions pass the condition, in key order.
  QStringList uchwaly(const QString& warunek, const QVariantMap& p) {
    // WHERE 1=1 lets the condition start with the "AND " prefix the tests use. ORDER BY 1 sorts by
    // resolution id so the result can be compared as a joined string.
    db::Statement st(DB(), QStringLiteral("SELECT u.ID_UCHWALY FROM KX_BUDZET_J bj JOIN KX_UCHWALY u ON "
                                          "bj.ID_UCHWALY = u.ID_UCHWALY WHERE 1=1 ") +
                               warunek + QStringLiteral(" ORDER BY 1"));
    // Each entry of p is bound by name, so the map has to supply every parameter the condition
    // text names.
    for (auto it = p.begin(); it != p.end(); ++it) st.setParam(it.key(), it.value());
    st.execute();
    QStringList out;
    while (st.next()) out << st.value(0).toString();
    return out;
  }
};

// Worked case: Przed for id 3, order 2 on 2024-03-01 keeps 1 (earlier day) and 2 (same day, order
// 1 < 2). It drops 3 by id, 4 because order 3 is not < 2, and 5 because it is later, giving "1,2".
TEST_F(WarunkiUchwalBaza, EarlierAndUpToTheCurrentResolution) {
  struct Przypadek {
    Budowniczy b;
    int id, kolej;
    const char* data;
    const char* oczekiwane;
  };
  const Przypadek przypadki[] = {
      // before the second of three resolutions of 1 March: the earlier day and the lower order
      {Budowniczy::Przed, 3, 2, "2024-03-01", "1,2"},
      {Budowniczy::Przed, 1, 1, "2024-01-10", ""},
      {Budowniczy::Przed, 5, 1, "2024-05-01", "1,2,3,4"},
      // up to it: itself included, the later one of the same day left out
      {Budowniczy::Do, 3, 2, "2024-03-01", "1,2,3"},
      {Budowniczy::Do, 5, 1, "2024-05-01", "1,2,3,4,5"},
      // up to a day: every resolution of that day, the excluded one aside
      {Budowniczy::DoDnia, 3, 0, "2024-03-01", "1,2,4"},
      {Budowniczy::DoDnia, 0, 0, "2024-02-29", "1"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(p.id).arg(QString::fromUtf8(p.oczekiwane)).toStdString());
    // ROK is bound as a string because ROKB was inserted as '2024'. StatusU 9 matches every seeded
    // version.
    QVariantMap par{{QStringLiteral("ROK"), QStringLiteral("2024")},
                    {QStringLiteral("StatusU"), 9},
                    {QStringLiteral("DATA_U"), QDate::fromString(QString::fromUtf8(p.data), Qt::ISODate)}};
    // Only Przed's text has :ID_UCHWALY and only DoDnia's has :ID_W_UCHWALY; both Przed and Do
    // need :KOLEJ_U. In the DoDnia case with id 0 on 2024-02-29, no row is excluded and only
    // resolution 1 is on or before that day.
    if (p.b == Budowniczy::Przed) par.insert(QStringLiteral("ID_UCHWALY"), p.id);
    if (p.b == Budowniczy::DoDnia) par.insert(QStringLiteral("ID_W_UCHWALY"), p.id);
    else par.insert(QStringLiteral("KOLEJ_U"), p.kolej);
    const QString t = zbuduj(p.b, QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true);
    EXPECT_EQ(uchwaly(t, par).join(QLatin1Char(',')), QString::fromUtf8(p.oczekiwane));
  }
}

TEST_F(WarunkiUchwalBaza, ResolutionFormBindsTheValuesItReturns) {
  // The query positions on resolution 3 (2024-03-01, order 2), so the expected lists match the
  // hand-bound id 3 cases above.
  db::SqlQuery q(DB());
  q.setSql(QStringLiteral("SELECT ID_UCHWALY, DATA_UOD, KOLEJ_U FROM KX_UCHWALY ORDER BY ID_UCHWALY"));
  q.open();
  ASSERT_TRUE(q.locate(QStringLiteral("ID_UCHWALY"), 3));
  const Budowniczy wszystkie[] = {Budowniczy::Przed, Budowniczy::Do, Budowniczy::DoDnia};
  const char* oczekiwane[] = {"1,2", "1,2,3", "1,2,4"};
  for (int i = 0; i < 3; ++i) {
    // statusU false puts the literal 9 in the text, so no StatusU value is needed.
    TWarunekUchwal w = zbuduj(wszystkie[i], QStringLiteral("AND "), q, QStringLiteral("u"), QStringLiteral("bj"), false);
    // ROKB = :ROK is in the text, but ROK is not among the returned values, so the caller adds it.
    w.parametry.insert(QStringLiteral("ROK"), QStringLiteral("2024"));
    EXPECT_EQ(uchwaly(w.sql, w.parametry).join(QLatin1Char(',')), QString::fromUtf8(oczekiwane[i]));
  }
}

// The year bounds come from the current row of dm().qryLata: with the query closed the start is an
// invalid date, and once it is located on 2024 the bounds are 1 Jan and 31 Dec.
TEST_F(WarunkiUchwalBaza, BudgetYearBoundsFollowTheCurrentYearRow) {
  dm().qryLata.close();
  EXPECT_FALSE(PoczatekRokuB().isValid());
  DB().execute(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2024')"));
  DB().commit();
  // Reopened after the insert so that the new 2024 row can be located.
  dm().qryLata.open();
  ASSERT_TRUE(dm().qryLata.locate(QStringLiteral("ROKB"), QStringLiteral("2024")));
  EXPECT_EQ(PoczatekRokuB(), QDate(2024, 1, 1));
  EXPECT_EQ(KoniecRokuB(), QDate(2024, 12, 31));
}

}  // namespace
