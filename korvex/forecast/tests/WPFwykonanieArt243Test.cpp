// The control values of the execution page (the art. 243 table and its print) and the question
// whether a version stores a zero for S100, on a real database.
#include <gtest/gtest.h>

#include "WersjaWPFPomoc.h"
#include "korvex/forecast/dmWPF.h"

using wpftest::kwota;

namespace {

class Art243 : public wpftest::WersjaWPFTest {
 protected:
  // Inserts a dictionary row whose ID doubles as its alias and code, named "Wiersz <id>" and valid
  // from 2011-01-01 to 2080-12-31. KOLEJ sets its place in the order, typ goes to TYPSLOWNIKA and
  // wzor to AUTOSUMA_W. An empty wzor stores NULL because of the *wzor test. Nothing is committed
  // here, so callers must commit before a module reads the row.
  void wierszSlownika(const char* id, int kolej, int typ, const char* wzor) {
    DB().execute(QStringLiteral("INSERT INTO KX_S_WPF (ID, ID_ALIAS, KOLEJ, KOD, NAZWA, SKROT, POZIOM, PARENT, SUMA, EDYCJA, "
                                "USUWANIE, DRUKOWANIE, POKAZYWANIE, VERALG, DATA_OD, DATA_DO, AUTOSUMA_W, TYPSLOWNIKA, "
                                "CZY_ZAOKRAGLAJ, CZY_PUSTE_KWOTY, CZY_SQL_NA_STARCIE) VALUES (:ID, :ID, :K, :ID, :N, :N, 0, 0, "
                                "1, 1, 1, 1, 1, 0, '2011-01-01', '2080-12-31', :W, :T, 'N', 'N', 'N')"),
                 {{QStringLiteral("ID"), QLatin1String(id)},
                  {QStringLiteral("K"), kolej},
                  {QStringLiteral("N"), QStringLiteral("Wiersz ") + QLatin1String(id)},
                  {QStringLiteral("W"), *wzor ? QVariant(QLatin1String(wzor)) : QVariant()},
                  {QStringLiteral("T"), typ}});
  }
};

// Currency values are turned into text through Currency::toString and every other variant through
// QVariant::toString, so a dump compares amounts as text.
QString tekst(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
  return v.toString();
}

// One string per dataset row, in the dataset's row order, with every field in field order joined
// by '|'. The result is a snapshot that can be compared whole.
QStringList zrzutArt243(db::Dataset& t) {
  QStringList w;
  for (int i = 0; i < t.rowCount(); ++i) {
    QStringList pola;
    for (int f = 0; f < t.fieldCount(); ++f) pola << tekst(t.valueAt(i, t.field(f)));
    w << pola.join(QLatin1Char('|'));
  }
  return w;
}

}  // namespace

TEST_F(Art243, ControlRowsLoadInOrderAndTakeTheirComputedValues) {
  const int w = wersjaWzorcowa();
  // KOLEJ 195 sorts this row ahead of X100's 200, and the expected dump shows that order. Its
  // formula gives 11+1=12 in 2021, and 0+1=1 in each column where A110 stores nothing.
  wierszSlownika("Y100", 195, 2, "A110+1");  // before X100, without a position
  // X100 now doubles A110, so 2021 gives 11*2=22 and the other columns give 0*2=0, as the first
  // expected row shows.
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET AUTOSUMA_W = 'A110*2' WHERE ID = 'X100'"));
  // The module below reads the dictionary from the database, so the insert and the update must be
  // committed first.
  DB().commit();
  TdtmWPF m(DB(), w);
  m.OtworzWersje();
  TWPFwykonanieDane& e = m.Wykonanie();
  // columns 2021, 2022, 2024k3, 2024pw, 2025k1; A110 stores 11 in 2021 only
  EXPECT_EQ(zrzutArt243(e.Art243uofp), (QStringList{QStringLiteral("Y100|195|Wiersz Y100|Wiersz Y100|Y100|12|1|1|1|1"),
                                                    QStringLiteral("X100|200|Wiersz X100|Wiersz X100|X1|22|0|0|0|0")}))
      << "only TYPSLOWNIKA 2, in KOLEJ order, with the values the formulas gave";
  EXPECT_EQ(e.MemTabela.filter(), QStringLiteral("TYPSLOWNIKA<1")) << "the page's filter is kept";

  // an edit of the page recomputes the control values
  e.MemTabela.setFiltered(false);
  // The page filter is switched off so that locate searches every row, not only the rows the
  // filter shows.
  ASSERT_TRUE(e.MemTabela.locate(QStringLiteral("ID"), QStringLiteral("A110")));
  e.MemTabela.edit();
  // With 4.25 in 2022, X100 becomes 4.25*2=8.5 and Y100 becomes 4.25+1=5.25, which the lookups
  // after Przelicz check.
  e.MemTabela.fieldByName(QStringLiteral("2022")).setValue(QVariant::fromValue(kwota("4.25")));
  e.MemTabela.post();
  e.Przelicz();
  EXPECT_EQ(e.Art243uofp.lookup(QStringLiteral("ID"), QStringLiteral("X100"), QStringLiteral("2022")).value<Currency>(), kwota("8.5"));
  EXPECT_EQ(e.Art243uofp.lookup(QStringLiteral("ID"), QStringLiteral("Y100"), QStringLiteral("2022")).value<Currency>(), kwota("5.25"));

  // the table is rebuilt, not added to, when the version is opened again
  m.OtworzWersje();
  // Two rows means the table was cleared and refilled, not four from two loads.
  EXPECT_EQ(m.Wykonanie().Art243uofp.rowCount(), 2);
}

TEST_F(Art243, ThePrintOfTheCurrentControlRowFollowsTheColumnsAndTheComparison) {
  // Each case gives the report type, whether the year before is left out, whether a second module
  // is passed for comparison, and the expected print rows as title=value.
  const struct {
    const char* typ;
    bool bezRokuPrzed;
    bool porownanie;
    const char* wiersze;  // title=value of each print row
  } przypadki[] = {
      {"PW", false, false, "Wykonanie 2021=22|Wykonanie 2022=0|III kw. 2024=0|I kw. 2025=-1,5"},
      {"PW", false, true, "Wykonanie 2021=17|Wykonanie 2022=0|III kw. 2024=0|I kw. 2025=-1,5"},
      {"KW", false, false, "Wykonanie 2024=22|I kw. 2025=0|II kw. 2025=-1,5"},
      {"KW", true, true, "I kw. 2025=0|II kw. 2025=-1,5"},
  };
  // A second control row with no formula sorts after X100. The comparison module is moved onto it
  // to show that rows are matched by ID.
  wierszSlownika("Y100", 210, 2, "");
  // The 'pw' columns are marked not printable, so the 9 stored below must not reach the print.
  DB().execute(QStringLiteral("UPDATE KX_S_WPF_KOLUM SET NIEDRUKOWALNA = 'T' WHERE OKRES = 'pw'"));
  DB().commit();
  for (const auto& p : przypadki) {
    SCOPED_TRACE(std::string(p.typ) + (p.bezRokuPrzed ? " without the year before" : "") + (p.porownanie ? " compared" : ""));
    idUchwaly = uchwala(QLatin1String(p.typ), QDate(2025, 6, 30));
    const int w = wersja(idUchwaly);
    const int x100 = pozycja(w, QStringLiteral("X100"));
    // The first column is 2021 for PW and 2024 for KW, and 22 lands there in every case.
    wykonanie(x100, QLatin1String(p.typ) == QLatin1String("PW") ? 2021 : 2024, QString(), "22");
    wykonanie(x100, 2024, QStringLiteral("pw"), "9");  // a column that is not printed
    DB().commit();

    TdtmWPF m(DB(), w);
    m.OtworzWersje();
    TWPFwykonanieDane& e = m.Wykonanie();
    ASSERT_TRUE(e.Art243uofp.locate(QStringLiteral("ID"), QStringLiteral("X100")));
    // a value typed into the table, in the last column
    ASSERT_TRUE(e.UstawWartoscArt243(kwota("-1.5"), e.Zakres.last().NAZWA));
    // A second module on the same version puts 5 into X100's first column and then stands on Y100.
    // In the compared PW case the first print row shows 22-5=17, so values are matched by ID and
    // not by the current row.
    TdtmWPF inny(DB(), w);
    inny.OtworzWersje();
    ASSERT_TRUE(inny.Wykonanie().Art243uofp.locate(QStringLiteral("ID"), QStringLiteral("X100")));
    ASSERT_TRUE(inny.Wykonanie().UstawWartoscArt243(kwota("5"))) << "the first column";
    ASSERT_TRUE(inny.Wykonanie().Art243uofp.locate(QStringLiteral("ID"), QStringLiteral("Y100"))) << "compared by ID, not position";

    // nullptr prints the plain values; passing the other module prints differences against it.
    e.WypelnijWydrukArt243(e.Art243uofpWydruk, p.porownanie ? &inny.Wykonanie() : nullptr, p.bezRokuPrzed);
    db::MemTable& d = e.Art243uofpWydruk;
    QStringList wiersze;
    for (int i = 0; i < d.rowCount(); ++i) {
      wiersze << d.valueAt(i, d.fieldByName(QStringLiteral("ROK"))).toString() + QLatin1Char('=') +
                     d.valueAt(i, d.fieldByName(QStringLiteral("WARTOSC"))).toString();
      // Every print row repeats the name, ID, KOLEJ and POZIOM of the current control row.
      EXPECT_EQ(d.valueAt(i, d.fieldByName(QStringLiteral("NAZWA"))).toString(), QStringLiteral("Wiersz X100"));
      EXPECT_EQ(d.valueAt(i, d.fieldByName(QStringLiteral("ID"))).toString(), QStringLiteral("X100"));
      EXPECT_EQ(d.valueAt(i, d.fieldByName(QStringLiteral("KOLEJ"))).toInt(), 200);
      EXPECT_EQ(d.valueAt(i, d.fieldByName(QStringLiteral("POZIOM"))).toInt(), 0);
    }
    EXPECT_EQ(wiersze.join(QLatin1Char('|')), QLatin1String(p.wiersze));
    EXPECT_TRUE(e.Art243uofp.locate(QStringLiteral("ID"), QStringLiteral("X100"))) << "the current row is kept";
  }
}

TEST_F(Art243, AValueCannotBeSetWithoutARowOrAColumn) {
  const int w = wersjaWzorcowa();
  TdtmWPF m(DB(), w);
  m.OtworzWersje();
  TWPFwykonanieDane& e = m.Wykonanie();
  // "2019" is not a column of this version, so the call fails.
  EXPECT_FALSE(e.UstawWartoscArt243(kwota("1"), QStringLiteral("2019"))) << "no such column";
  const QStringList przed = zrzutArt243(e.Art243uofp);
  e.Art243uofp.emptyTable();
  // With no rows there is no current row to write into, so the call fails and adds none.
  EXPECT_FALSE(e.UstawWartoscArt243(kwota("1")));
  EXPECT_EQ(e.Art243uofp.rowCount(), 0);
  // Before emptying, the template version had exactly one control row.
  EXPECT_EQ(przed.size(), 1);
}

TEST_F(Art243, S100WithAStoredZeroIsFoundForTheVersionAskedAndTheOpenVersionStays) {
  idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
  // S100 is entered as TYPSLOWNIKA 0 with no formula, at KOLEJ 185.
  wierszSlownika("S100", 185, 0, "");
  DB().commit();
  const struct {
    const char* nazwa;
    // Commas separate the values stored in consecutive years from 2019, so "5,0,7" stores 2019=5,
    // 2020=0 and 2021=7.
    const char* s100;  // the stored values of S100 in the asked version; "-" no position
    const char* h100;  // of another row
    const char* obok;  // of S100 in another version
    bool zero;
  } przypadki[] = {
      {"a zero among the values", "5,0,7", "", "", true},
      {"no zero", "5,7", "0", "0", false},
      {"a position without values", "", "", "", false},
      {"no position", "-", "0", "0", false},
      {"a small amount is not zero", "0.0001", "", "", false},
  };
  // The version opened in the module is the other version made in the first case, and it stays
  // open in every later case. MaZeroweS100 must therefore read the asked version from the database
  // and not from the module.
  int otwarta = 0;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    const int w = wersja(idUchwaly);
    const int obok = wersja(idUchwaly);
    const QString s100 = QLatin1String(p.s100);
    if (s100 != QLatin1String("-")) {
      const int poz = pozycja(w, QStringLiteral("S100"));
      int rok = 2019;
      // SkipEmptyParts makes "" create a position with no values, which is the "a position without
      // values" case.
      for (const QString& v : s100.split(QLatin1Char(','), Qt::SkipEmptyParts)) wykonanie(poz, rok++, QString(), qPrintable(v));
    }
    // Zeros in another row, or in S100 of another version, must not count for the asked version.
    if (*p.h100) wykonanie(pozycja(w, QStringLiteral("H100")), 2021, QString(), p.h100);
    if (*p.obok) wykonanie(pozycja(obok, QStringLiteral("S100")), 2021, QString(), p.obok);
    DB().commit();
    if (otwarta == 0) otwarta = obok;
    TdtmWPF m(DB(), otwarta);
    m.OtworzWersje();
    TWPFwykonanieDane& e = m.Wykonanie();
    // An unsaved edit is made in the open module so the checks below can confirm that MaZeroweS100
    // leaves it in place.
    e.MemTabela.setFiltered(false);
    ASSERT_TRUE(e.MemTabela.locate(QStringLiteral("ID"), QStringLiteral("H100")));
    e.MemTabela.edit();
    e.MemTabela.fieldByName(QStringLiteral("2022")).setValue(QVariant::fromValue(kwota("3")));
    e.MemTabela.post();

    EXPECT_EQ(e.MaZeroweS100(w), p.zero);
    // the version open in the module, and its unsaved value, are untouched
    EXPECT_EQ(e.IdWersji(), otwarta);
    EXPECT_TRUE(e.JestRobocza());
    EXPECT_EQ(e.Wartosc(QStringLiteral("H100"), QStringLiteral("2022")), kwota("3"));
  }
}
