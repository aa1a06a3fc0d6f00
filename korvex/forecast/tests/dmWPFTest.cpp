// The forecast data module without a window: opening a version into memory, the editing rules,
// recomputation and the save in one transaction; the execution columns and the old layout.
#include <gtest/gtest.h>

#include "WersjaWPFPomoc.h"
#include "korvex/forecast/dmWPF.h"
#include "platform/sys/AppError.h"

using wpftest::kwota;

namespace {

// Renders one cell for comparison. A null becomes a marker, so it differs from an empty string.
// Currency is printed with its own toString, so dumps compare amounts exactly.
QString tekstKwoty(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("<null>");
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
  return v.toString();
}

// Every row of a table, every field, as text.
QStringList zrzut(db::Dataset& t) {
  // One string per row, with fields joined by '|', so two dumps compare row by row through
  // QStringList equality.
  QStringList w;
  for (int i = 0; i < t.rowCount(); ++i) {
    QStringList pola;
    for (int f = 0; f < t.fieldCount(); ++f) pola << tekstKwoty(t.valueAt(i, t.field(f)));
    w << pola.join(QLatin1Char('|'));
  }
  return w;
}

QStringList zrzutModulu(TdtmWPF& m) {
  // Unfilters the execution table first, so rows the page hides are dumped too; the filter is left
  // off afterwards.
  m.Wykonanie().MemTabela.setFiltered(false);
  // The order only matters for equality: forecast, indicators, control values, execution, and the
  // debt amount as the last line.
  QStringList w = zrzut(m.memPrognoza) + zrzut(m.memWskazniki) + zrzut(m.memWielkosciKontrolne) + zrzut(m.Wykonanie().MemTabela);
  w << m.KwotaDlugu().toString();
  return w;
}

// Empty subclass so these tests get their own suite name over the shared version helpers.
class ModulWPF : public wpftest::WersjaWPFTest {};

}  // namespace

// Opens the reference version and checks the loaded and computed values. It then edits the
// version, saves it, reopens it in a second module to compare full dumps, and finally inspects the
// stored lines.
TEST_F(ModulWPF, AVersionOpensRecomputesAndReadsBackIdenticallyAfterItsSave) {
  const int w = wersjaWzorcowa();
  {
    TdtmWPF m(DB(), w);
    m.OtworzWersje();
    EXPECT_FALSE(m.JestZmieniony()) << "the debt amount is loaded, not changed";
    EXPECT_EQ(m.KwotaDlugu(), kwota("4321.5"));
    // sums and formulas
    EXPECT_EQ(m.Kwota(QStringLiteral("A100"), 2025), kwota("1500.55"));
    // C100 in 2026 is the difference 1520.55 − 1020, computed on opening rather than read as a
    // stored amount.
    EXPECT_EQ(m.Kwota(QStringLiteral("C100"), 2026), kwota("1520.55") - kwota("1020"));
    EXPECT_EQ(m.Kwota(QStringLiteral("E100"), 2030), kwota("1050"));
    // a row without a position: zeros and default indicators
    EXPECT_EQ(m.Kwota(QStringLiteral("D100"), 2027), Currency());
    // A row with no stored position shows the default indicator 100, with attribute 0, the mark of
    // a default indicator.
    EXPECT_EQ(tekstKwoty(m.Wskaznik(QStringLiteral("D100"), 2026)), QStringLiteral("100"));
    EXPECT_EQ(m.Atrybut(QStringLiteral("D100"), 2026).toInt(), 0);
    // indicators in year order whatever the order stored; rows that are not typed have none
    EXPECT_EQ(tekstKwoty(m.Wskaznik(QStringLiteral("B110"), 2026)), QStringLiteral("98"));
    EXPECT_EQ(m.Atrybut(QStringLiteral("B110"), 2026).toInt(), 3);
    EXPECT_EQ(m.Atrybut(QStringLiteral("B110"), 2027).toInt(), -1);
    // A100 is a sum row, so its indicator is null, not zero.
    EXPECT_TRUE(m.Wskaznik(QStringLiteral("A100"), 2026).isNull());
    // a sub-row's code, the control value, the row never loaded
    ASSERT_TRUE(m.memPrognoza.locate(QStringLiteral("ID"), QStringLiteral("A110")));
    // Sub-row codes keep their leading spaces, and the comparison includes them.
    EXPECT_EQ(m.memPrognoza.fieldByName(QStringLiteral("KOD")).value().toString(), QStringLiteral("     a)"));
    EXPECT_FALSE(m.memPrognoza.locate(QStringLiteral("ID"), QStringLiteral("X100")));
    ASSERT_TRUE(m.memWielkosciKontrolne.locate(QStringLiteral("ID"), QStringLiteral("W100")));
    // The control value W100 for 2025 is the difference 1500.55 − 1000, computed on opening.
    EXPECT_EQ(m.memWielkosciKontrolne.fieldByName(QStringLiteral("2025")).value().value<Currency>(),
              kwota("1500.55") - kwota("1000"));

    // typed: rounded in a rounded row, summed, its indicator computed
    ASSERT_TRUE(m.UstawKwote(QStringLiteral("A110"), 2026, kwota("1234.567")));
    EXPECT_EQ(m.Kwota(QStringLiteral("A110"), 2026), kwota("1235"));
    EXPECT_EQ(m.Kwota(QStringLiteral("A100"), 2026), kwota("1235") + kwota("510.55"));
    // A typed amount gives that year's indicator attribute -2, computed. The indicator is the
    // amount as a percentage of the year before: 1235 / 1000 × 100 = 123.5.
    EXPECT_EQ(m.Atrybut(QStringLiteral("A110"), 2026).toInt(), -2);
    EXPECT_EQ(tekstKwoty(m.Wskaznik(QStringLiteral("A110"), 2026)), QStringLiteral("123.5"));
    EXPECT_TRUE(m.JestZmieniony());
    // refused: a computed cell, a row without amounts
    EXPECT_FALSE(m.UstawKwote(QStringLiteral("C100"), 2026, kwota("1")));
    EXPECT_FALSE(m.UstawKwote(QStringLiteral("F100"), 2026, kwota("1")));
    // Typed directly, the debt amount is stored as M100's 2024 amount, as the stored lines below
    // show.
    m.UstawKwoteDlugu(kwota("5000"));

    // Taken after every edit, so equality with the reopened module shows every table survives the
    // save.
    const QStringList przed = zrzutModulu(m);
    ASSERT_TRUE(m.Zapisz(true));
    // A successful save clears the changed flag.
    EXPECT_FALSE(m.JestZmieniony());

    // A second module on the same id reads from the database, not from m's memory.
    TdtmWPF m2(DB(), w);
    m2.OtworzWersje();
    EXPECT_EQ(zrzutModulu(m2), przed);
    EXPECT_FALSE(m2.JestZmieniony());
  }
  // Both modules are gone here; zapisane reads the stored rows as text lines prefixed by their
  // kind.
  const QStringList z = zapisane(w);
  EXPECT_TRUE(z.contains(QStringLiteral("WART|A110|2026|1235")));
  EXPECT_TRUE(z.contains(QStringLiteral("WART|M100|2024|5000")));
  EXPECT_TRUE(z.contains(QStringLiteral("WART|D100|2025|0"))) << "the first save creates the position";
  EXPECT_FALSE(z.contains(QStringLiteral("WART|A110|2031|5"))) << "years outside the range are dropped";
  EXPECT_TRUE(z.contains(QStringLiteral("WART|X100|2031|5"))) << "a row never loaded is never written";
  // B110's 2027 indicator 101.5 is stored with its attribute -1 as the last field.
  EXPECT_TRUE(z.contains(QStringLiteral("WSK|B110|2027|101.5|-1")));
}

// A trigger makes every execution insert fail, so this checks that Zapisz is one transaction: the
// forecast amount and the manual debt must not reach the database either.
TEST_F(ModulWPF, AFailingExecutionSaveLeavesTheDatabaseAndTheTablesAsTheyWere) {
  const int w = wersjaWzorcowa();
  // Each DDL statement is committed before the next one uses what it created.
  DB().execute(QStringLiteral("CREATE EXCEPTION E_ZAPIS_WYK 'zapis wykonania odrzucony'"));
  DB().commit();
  // A BEFORE INSERT trigger on the execution values table: any row inserted there raises
  // E_ZAPIS_WYK.
  DB().execute(QStringLiteral("CREATE TRIGGER T_ZAPIS_WYK FOR KX_WPF_PROG_WART_WYK BEFORE INSERT AS BEGIN EXCEPTION E_ZAPIS_WYK; END"));
  DB().commit();
  // The stored lines before the attempt, compared after the failure.
  const QStringList przed = zapisane(w);

  TdtmWPF m(DB(), w);
  m.OtworzWersje();
  ASSERT_TRUE(m.UstawKwote(QStringLiteral("H100"), 2028, kwota("99")));
  // Manual debt is switched on, so the debt change is part of the failing save as well.
  m.UstawDlugRecznie(true);
  m.UstawKwoteDlugu(kwota("1"));
  // Ok is queued for the error box that the failing save shows.
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_THROW(m.Zapisz(true), std::exception);
  EXPECT_EQ(zapisane(w), przed);
  // The database is untouched, yet the module keeps its changed flag and the edited amount, so the
  // same save can be retried.
  EXPECT_TRUE(m.JestZmieniony());
  EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2028), kwota("99"));
  // Exactly one box, carrying the text of the database exception.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown().front().text.contains(QStringLiteral("zapis wykonania odrzucony")));

  // once the fault is gone the same tables save
  DB().execute(QStringLiteral("DROP TRIGGER T_ZAPIS_WYK"));
  DB().commit();
  // The same module, still holding its edits, saves once the trigger is dropped.
  EXPECT_TRUE(m.Zapisz(true));
  EXPECT_TRUE(zapisane(w).contains(QStringLiteral("WART|H100|2028|99")));
  // The PROG line comes from the version's own row, written in the same save as the amounts.
  EXPECT_TRUE(zapisane(w).contains(QStringLiteral("PROG|1|0")));
}

// Approved status 1, status 9 and status 10 all refuse edits and saves, and the stored lines stay
// identical for each.
TEST_F(ModulWPF, AVersionThatIsNotWorkingIsNeverChangedNorWritten) {
  idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
  for (const auto& [status, zatw] : {std::pair{1, true}, std::pair{9, false}, std::pair{10, false}}) {
    const int w = wersja(idUchwaly, status, zatw);
    // A stored M100 2024 amount loads as the debt amount; opening must still leave the module
    // unchanged.
    kwotaRoku(pozycja(w, QStringLiteral("M100")), 2024, "10");
    DB().commit();
    const QStringList przed = zapisane(w);
    TdtmWPF m(DB(), w);
    m.OtworzWersje();
    EXPECT_FALSE(m.JestZmieniony()) << status;
    EXPECT_FALSE(m.UstawKwote(QStringLiteral("H100"), 2026, kwota("5"))) << status;
    // Zapisz returns false rather than throwing for a version that is not working.
    EXPECT_FALSE(m.Zapisz(true)) << status;
    EXPECT_EQ(zapisane(w), przed) << status;
  }
}

// Both failures come from the constructor. The catch checks the message and then rethrows, so
// EXPECT_THROW still sees the AppError type.
TEST_F(ModulWPF, ConstructionNamesAMissingVersionResolutionOrKind) {
  EXPECT_THROW(
      {
        try {
          // An id for which no version row exists.
          TdtmWPF m(DB(), 987654);
        } catch (const AppError& e) {
          EXPECT_EQ(e.message(), QStringLiteral("Błąd - nie znaleziono WPF"));
          throw;
        }
      },
      AppError);
  // The version of a KX act exists, but its kind is not a forecast kind, so construction fails
  // with another message.
  const int w = wersja(uchwala(QStringLiteral("KX"), QDate(2025, 1, 1)));
  try {
    TdtmWPF m(DB(), w);
    // Reached only if the constructor did not throw.
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Błąd - nieznany typ WPF"));
  }
}

// ------------------------------------------------------------------ execution columns

TEST_F(ModulWPF, TheKindAndTheResolutionDateChooseTheExecutionColumns) {
  // Each case gives the act kind, the act date and the expected execution column names, in order.
  const struct {
    const char* typ;
    QDate dataUod;
    const char* kolumny;
  } przypadki[] = {
      {"PW", QDate(2025, 3, 30), "2021,2022,2024k3,2024pw"},
      {"PW", QDate(2025, 3, 31), "2021,2022,2024k3,2024pw,2025k1"},
      {"KW", QDate(2025, 3, 30), "2024"},
      {"KW", QDate(2025, 6, 29), "2024,2025k1"},
      {"KW", QDate(2025, 6, 30), "2024,2025k1,2025k2"},
  };
  // A quarter column appears only once the act date reaches that quarter's last day. 31 March adds
  // 2025k1 to a PW act, and 30 June adds 2025k2 to a KW act.
  for (const auto& p : przypadki) {
    const int w = wersja(uchwala(QLatin1String(p.typ), p.dataUod));
    DB().commit();
    TdtmWPF m(DB(), w);
    m.OtworzWersje();
    QStringList nazwy;
    // Zakres holds the execution columns in display order; NAZWA is the column name compared.
    for (const auto& z : m.Wykonanie().Zakres) nazwy << z.NAZWA;
    EXPECT_EQ(nazwy.join(QLatin1Char(',')), QLatin1String(p.kolumny)) << p.typ << " " << qPrintable(p.dataUod.toString());
    // RodzajWPF reports the act's kind code.
    EXPECT_EQ(m.Wykonanie().RodzajWPF(), QLatin1String(p.typ));
  }
}

// Amounts stored for the years 2022 and 2024 on A100 and A110 are read into execution columns, and
// A120 is derived from them.
TEST_F(ModulWPF, ValuesOfTheOldLayoutFillTheExecutionColumnsAndA120) {
  idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
  const int w = wersja(idUchwaly);
  const int a100 = pozycja(w, QStringLiteral("A100"));
  const int a110 = pozycja(w, QStringLiteral("A110"));
  const int h100 = pozycja(w, QStringLiteral("H100"));
  kwotaRoku(a100, 2022, "500");
  kwotaRoku(a100, 2024, "300");
  kwotaRoku(a110, 2022, "200");
  kwotaRoku(a110, 2024, "100");
  kwotaRoku(h100, 2022, "7");  // not a row of the old layout
  DB().commit();

  TdtmWPF m(DB(), w);
  m.OtworzWersje();
  TWPFwykonanieDane& e = m.Wykonanie();
  // Unfiltered, so every row, including those the page hides, can be read through Wartosc.
  e.MemTabela.setFiltered(false);
  // The 2024 amounts land in 2024k3. A120 is A100 minus A110: 500 − 200 = 300 for 2022 and 300 −
  // 100 = 200 for 2024k3. Columns with no old value read 0.
  const struct {
    const char* id;
    const char* kolumna;
    const char* wartosc;
  } oczekiwane[] = {{"A110", "2022", "200"},   {"A110", "2024k3", "100"}, {"A110", "2024pw", "0"},
                    {"A120", "2022", "300"},   {"A120", "2024k3", "200"}, {"A100", "2022", "500"},
                    {"A100", "2024k3", "300"}, {"H100", "2022", "0"},     {"A110", "2021", "0"}};
  for (const auto& o : oczekiwane)
    EXPECT_EQ(e.Wartosc(QLatin1String(o.id), QLatin1String(o.kolumna)), kwota(o.wartosc)) << o.id << " " << o.kolumna;
  // SaWartosciStarejWersji reports that such values were found on opening.
  EXPECT_TRUE(e.SaWartosciStarejWersji());
  EXPECT_TRUE(m.JestZmieniony()) << "values of the old layout are a change of a working version";

  // saved, they are execution values of their own
  ASSERT_TRUE(m.Zapisz(false));
  const QStringList z = zapisane(w);
  EXPECT_TRUE(z.contains(QStringLiteral("WYK|A120|2024|k3|200")));
  EXPECT_TRUE(z.contains(QStringLiteral("WYK|A110|2022|  |200")));
}

// Lists every version of a KW act through the constructor that takes an act and a budget year.
// Versions are then opened by moving the qryProg cursor.
TEST_F(ModulWPF, AnActListsItsVersionsAndOpensTheCurrentOne) {
  idUchwaly = uchwala(QStringLiteral("KW"), QDate(2025, 6, 30));
  const struct {
    int status;
    bool zatwierdzona;
    const char* stan;
  } wersje[] = {{1, false, "otwarty"}, {1, true, "zatwierdzony"}, {9, false, "przyjęty"}, {10, true, "archiwalny-zatwierdzony"},
                {11, false, "odrzucony"}};
  QVector<int> id;
  for (const auto& w : wersje) id << wersja(idUchwaly, w.status, w.zatwierdzona);
  // Renumbers WERSJA as 10 − id + first id. The first version created gets 10 and each later one
  // gets one less, so a list sorted by WERSJA runs in reverse creation order.
  DB().execute(QStringLiteral("UPDATE KX_WPF_PROG SET WERSJA = 10 - ID_WPF_PROG + :P"), {{QStringLiteral("P"), id.front()}});
  kwotaRoku(pozycja(id[2], QStringLiteral("H100")), 2026, "3.5");
  DB().commit();
  // StatusWersji maps status, approval and verification to the C_STATUS text. These calls cover
  // the verified texts that the versions above do not.
  EXPECT_EQ(TdtmWPF::StatusWersji(10, true, true), QStringLiteral("archiwalny-zweryfikowany"));
  EXPECT_EQ(TdtmWPF::StatusWersji(1, true, true), QStringLiteral("zweryfikowany"));

  // This constructor opens no version by itself; the qryProg cursor decides what OtworzWersje
  // loads.
  TdtmWPF m(DB(), idUchwaly, QStringLiteral("2025"));
  ASSERT_EQ(m.qryProg.rowCount(), 5);
  QStringList stany;
  // Walks qryProg with first, eof and next, collecting each version's state as text.
  for (m.qryProg.first(); !m.qryProg.eof(); m.qryProg.next()) stany << m.qryProg.fieldByName(QStringLiteral("C_STATUS")).value().toString();
  EXPECT_EQ(stany, (QStringList{QStringLiteral("odrzucony"), QStringLiteral("archiwalny-zatwierdzony"), QStringLiteral("przyjęty"),
                                QStringLiteral("zatwierdzony"), QStringLiteral("otwarty")}))
      << "in the order of WERSJA";
  // The status 9 version loads its stored H100 amount but is not working.
  ASSERT_TRUE(m.qryProg.locate(QStringLiteral("ID_WPF_PROG"), id[2]));
  m.OtworzWersje();
  EXPECT_EQ(m.IdWersji(), id[2]);
  EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2026), kwota("3.5"));
  EXPECT_FALSE(m.JestRobocza());
  // The first version is open and not approved, so it is working. It has no H100 amount, hence a
  // zero Currency.
  ASSERT_TRUE(m.qryProg.locate(QStringLiteral("ID_WPF_PROG"), id[0]));
  m.OtworzWersje();
  EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2026), Currency());
  EXPECT_TRUE(m.JestRobocza());
  EXPECT_EQ(m.Wykonanie().RodzajWPF(), QStringLiteral("KW"));
}

// Checks the print label format first, then fills the print table from the reference version and
// reads the values of its 2021 column.
TEST_F(ModulWPF, TheExecutionPrintMarksTheRowsAndWritesTheirValues) {
  // Each case gives the code, the name and the alias, and the label expected. Spaces are trimmed,
  // and a bracketed number is added for the aliases shown but not for Z100.
  const struct {
    const char* kod;
    const char* nazwa;
    const char* alias;
    const char* wynik;
  } nazwy[] = {
      {"1.", "Dochody ogółem, z tego:", "A100", "1. Dochody ogółem [7], z tego:"},
      {"13.", "Kwota długu", "M100", "13.  [16]Kwota długu"},
      {" a) ", " Wydatki bieżące ", "B110", "a) Wydatki bieżące [9]"},
      {"9.", "Inne", "Z100", "9. Inne"},
  };
  for (const auto& n : nazwy)
    EXPECT_EQ(TWPFwykonanieDane::NazwaWydruku(QString::fromUtf8(n.kod), QString::fromUtf8(n.nazwa), QLatin1String(n.alias)),
              QString::fromUtf8(n.wynik));

  const int w = wersjaWzorcowa();
  // With AUTOSUMA_TYP_W = 1, J100 prints TAK instead of an amount, as the expected string shows.
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET AUTOSUMA_TYP_W = 1 WHERE ID = 'J100'"));
  // Marks the pw period of PW columns as not printable, so that column drops out of the print.
  DB().execute(QStringLiteral("UPDATE KX_S_WPF_KOLUM SET NIEDRUKOWALNA = 'T' WHERE TYPSPR = 'PW' AND OKRES = 'pw'"));
  DB().commit();
  TdtmWPF m(DB(), w);
  m.OtworzWersje();
  db::MemTable wydruk;
  // Writes one row per forecast row and printable column, with ROK, ID and WARTOSC fields.
  m.Wykonanie().WypelnijWydrukWartosci(wydruk);
  QStringList wiersze;
  // Only the rows of the column labelled "Wykonanie 2021" are collected, in the table's order.
  for (int i = 0; i < wydruk.rowCount(); ++i)
    if (wydruk.valueAt(i, wydruk.fieldByName(QStringLiteral("ROK"))).toString() == QStringLiteral("Wykonanie 2021"))
      wiersze << wydruk.valueAt(i, wydruk.fieldByName(QStringLiteral("ID"))).toString() + QLatin1Char('=') +
                     wydruk.valueAt(i, wydruk.fieldByName(QStringLiteral("WARTOSC"))).toString();
  EXPECT_EQ(wiersze.join(QLatin1Char(' ')),
            QStringLiteral("A100=22 A110=11 A120=11 B100=22 B110=11 B120=11 C100=0 D100=0 E100=0 F100= G100=22 G110=11 "
                           "G120=11 H100=11 J100=TAK O100=11 P100=TAK [**] M100=0"));
  // 18 rows, A100 to M100 as in the string above, times four printable columns.
  EXPECT_EQ(wydruk.rowCount(), 18 * 4) << "four printable columns, the expected execution is not printed";
}
