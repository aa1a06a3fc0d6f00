// The task budget prints: the wizard's lists, dates and templates, the print data of the plan of
// activity and of the strategy prints, and every kind laid out on one seeded database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "korvex/dictionaries/BudzetZadanioDrukDane.h"
#include "korvex/dictionaries/DrukRealizStrategDane.h"
#include "korvex/dictionaries/fmZadania.h"
#include "korvex/dictionaries/frmZadaniaCeleDruk.h"
#include "korvex/dictionaries/frmZadaniaCeleDrukDane.h"
#include "platform/gui/DbGrid.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/testing/TestDatabase.h"

namespace {

// ---- without a database

TEST(ListaWyboru, CodesAreToldApartByTheirBlankAndComma) {
  TListaWyboru l;
  // Przelacz adds a code, or takes it out if it is already chosen. Lookups match the code with a
  // leading blank and a trailing comma, so 01 is not found inside 101.
  l.Przelacz(QStringLiteral("101"));
  EXPECT_TRUE(l.Wybrany(QStringLiteral("101")));
  EXPECT_FALSE(l.Wybrany(QStringLiteral("01")));
  l.Przelacz(QStringLiteral("01"));
  l.Przelacz(QStringLiteral("0002"));
  EXPECT_EQ(l.Kody(), (QStringList{QStringLiteral("101"), QStringLiteral("01"), QStringLiteral("0002")}));
  l.Przelacz(QStringLiteral("01"));  // chosen again: taken out, 101 stays
  EXPECT_EQ(l.Kody(), (QStringList{QStringLiteral("101"), QStringLiteral("0002")}));
  // Tekst writes each code as blank, code, comma, blank: " 101, " then " 0002, ".
  EXPECT_EQ(l.Tekst(), QStringLiteral(" 101,  0002, "));
}

TEST(ListaWyboru, WhatAPrintRestrictsTo) {
  TListaWyboru l;
  // DoZapytania(false, ...) means no restriction and returns nothing. With true it returns the
  // chosen codes, or the current unit when none is chosen.
  EXPECT_TRUE(l.DoZapytania(false, QStringLiteral("UG")).isEmpty());                  // "Wszystkie"
  EXPECT_EQ(l.DoZapytania(true, QStringLiteral("UG")), QStringList{QStringLiteral("UG")});  // nothing chosen
  l.Przelacz(QStringLiteral("SP1"));
  EXPECT_EQ(l.DoZapytania(true, QStringLiteral("UG")), QStringList{QStringLiteral("SP1")});
  EXPECT_TRUE(l.DoZapytania(false, QStringLiteral("UG")).isEmpty());
}

TEST(ListaWyboru, BudgetaryTypesAlternateBetweenAddingAndRemoving) {
  db::MemTable typy;
  typy.addField(QStringLiteral("TYP_JB"), db::FieldType::String, 10);
  typy.addField(QStringLiteral("IsB"), db::FieldType::String, 1);
  typy.open();
  // U and O are budgetary (IsB B); S is not.
  for (const auto& [kod, b] : {std::pair{"U", "B"}, std::pair{"S", ""}, std::pair{"O", "B"}}) {
    typy.append();
    typy.fieldByName(QStringLiteral("TYP_JB")).setValue(QString::fromLatin1(kod));
    typy.fieldByName(QStringLiteral("IsB")).setValue(QString::fromLatin1(b));
    typy.post();
  }
  typy.first();
  typy.next();  // the position is kept
  TListaWyboru l;
  l.Przelacz(QStringLiteral("S"));  // a non-budgetary type chosen by hand
  l.Przelacz(QStringLiteral("O"));  // and a budgetary one
  // With dodawanie true, each budgetary type not yet chosen is appended after the chosen ones
  // (here U after S and O), and O stays once. The call returns false, so the next call removes.
  bool dodawanie = PrzelaczBudzetowe(typy, l, true);
  EXPECT_FALSE(dodawanie);
  EXPECT_EQ(l.Kody(), (QStringList{QStringLiteral("S"), QStringLiteral("O"), QStringLiteral("U")}));
  // Removing takes out every budgetary type, O and U, and leaves the hand-chosen S. The return
  // flips back to true.
  dodawanie = PrzelaczBudzetowe(typy, l, dodawanie);
  EXPECT_TRUE(dodawanie);
  EXPECT_EQ(l.Kody(), QStringList{QStringLiteral("S")});
  // After both passes the table still stands on its second row, S.
  EXPECT_EQ(typy.fieldByName(QStringLiteral("TYP_JB")).asString(), QStringLiteral("S"));
}

TEST(WyborDruku, PrintDateFollowsTheBudgetYear) {
  const QDate dzis(2024, 3, 5);
  const struct {
    int rok;
    QDate data;
  } przypadki[] = {{2023, QDate(2023, 12, 31)}, {2025, QDate(2025, 1, 1)}, {2024, dzis}};
  for (const auto& p : przypadki) {
    TWyborDrukuZadan w;
    // The print date is 31 December for a past budget year, 1 January for a future one and today
    // for the current year. Every other date spans 1 January to 31 December of the budget year.
    w.UstawDaty(p.rok, dzis);
    EXPECT_EQ(w.DataWydruku, p.data) << p.rok;
    EXPECT_EQ(w.PlanNaDzien, QDate(p.rok, 1, 1));
    EXPECT_EQ(w.DataOd, QDate(p.rok, 1, 1));
    EXPECT_EQ(w.MiernikiOd, QDate(p.rok, 1, 1));
    EXPECT_EQ(w.WykonanieNaDzien, QDate(p.rok, 12, 31));
    EXPECT_EQ(w.DataDo, QDate(p.rok, 12, 31));
    EXPECT_EQ(w.MiernikiDo, QDate(p.rok, 12, 31));
  }
}

TEST(WyborDruku, OneTaskOfKindZeroByItsLevel) {
  const struct {
    int poziom;
    const char* szablon;
    const char* kolumna;
  } przypadki[] = {{0, "BZ/BZZad0Lvl.fr3", "z0.ID_ZADANIA"},
                   {1, "BZ/BZWszystkie0Lvl.fr3", "z1.ID_ZADANIA"},
                   {2, "BZ/BZWszystkie1Lvl.fr3", "z2.ID_ZADANIA"},
                   {3, "BZ/BZWszystkie2Lvl.fr3", "z3.ID_ZADANIA"}};
  for (const auto& p : przypadki) {
    // Level 0 gives the one-task card on column z0. Level n gives the all-tasks template of level
    // n - 1 with column zn; for example, level 2 gives BZWszystkie1Lvl.fr3 and z2.ID_ZADANIA. Kind
    // 0 with the box on names the same template.
    const TSzablonZadania s = SzablonJednegoZadania(p.poziom);
    EXPECT_EQ(s.Szablon, QString::fromLatin1(p.szablon));
    EXPECT_EQ(s.Kolumna, QString::fromLatin1(p.kolumna));
    EXPECT_EQ(SzablonRodzaju(0, true, p.poziom, 1), QString::fromLatin1(p.szablon));
  }
  // all tasks by "ZPoz"; the one-task box counts for kind 0 only
  EXPECT_EQ(SzablonRodzaju(0, false, 0, 0), QStringLiteral("BZ/BZWszystkie0Lvl.fr3"));
  // Without the box the last argument sets the level digit: 0 gives 0Lvl and 2 gives 2Lvl.
  EXPECT_EQ(SzablonRodzaju(0, false, 0, 2), QStringLiteral("BZ/BZWszystkie2Lvl.fr3"));
  // For kind 1 the box does not lead to the one-task card; the kind's own template is named.
  EXPECT_EQ(SzablonRodzaju(1, true, 0, 1), QStringLiteral("BZ/BZWszystkie1LvlNewA.fr3"));
}

TEST(WyborDruku, EveryNamedTemplateExists) {
  const QString folder = kxtest::sourceDir() + QStringLiteral("/reports");
  QStringList nazwy;
  // Kinds 1 to 7 and the four one-task levels give every template name; kind 0's templates are
  // among the level ones.
  for (int r = 1; r < 8; ++r) nazwy << SzablonRodzaju(r, false, 0, 0);
  for (int p = 0; p < 4; ++p) nazwy << SzablonJednegoZadania(p).Szablon;
  for (const QString& n : nazwy) {
    report::Report r;
    // Each named file must load from the source tree's reports folder.
    EXPECT_NO_THROW(r.load(folder, n)) << n.toStdString();
  }
}

// ---- on a seeded database

// Two units of a budgetary and a non-budgetary type, three task levels (P1 > P1.1 > P1.1.1 and
// P1.1.2), the adopted plan of 2024 and an execution report, goals of a strategic goal with two
// versions, measures and their values from approved and unapproved documents.
class ZadaniaCeleDruk : public kxtest::SlownikiDbTest {
 protected:
  void SetUp() override {
    SlownikiDbTest::SetUp();
    // ZPoz 1, which the wizard test reads as three task levels.
    sql(QStringLiteral("UPDATE CONF SET PARNUM = 1 WHERE KOD = 'ZPoz'"));
    // These captions are checked in UnitsOfTheYearAndTypeCaptions. RODZAJ 0, 1 and 2 read
    // wewnętrzna/organizacyjna, zewnętrzna and nothing. BUDZET 0 reads budżetowa with IsB B;
    // BUDZET 1 reads pozabudżetowa.
    sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ, BUDZET) VALUES ('U', 'Urzędy', 0, 0)"));
    sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ, BUDZET) VALUES ('S', 'Spółki', 1, 1)"));
    sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ, BUDZET) VALUES ('X', 'Inne', 2, 0)"));
    // SP1 has no dates, ZLA starts after it ends, and STARA closed in 2020, so only UG and SP1 are
    // units of 2024.
    ug = jednostka("UG", "U", "Urząd Gminy", QDate(2001, 1, 1), QDate(2080, 12, 31));
    sp = jednostka("SP1", "S", "Spółka komunalna", QDate(), QDate());
    jednostka("ZLA", "U", "Daty odwrotne", QDate(2024, 6, 1), QDate(2024, 1, 1));
    jednostka("STARA", "U", "Zamknięta", QDate(2001, 1, 1), QDate(2020, 12, 31));
    // LEVEL_NO 2 is the top, P1, then P1.1, then the leaves: P1.1.1 of UG and P1.1.2 of SP1.
    zadanie(100, 0, 2, ug, "P1", "Program pierwszy");
    zadanie(110, 100, 1, ug, "P1.1", "Działanie pierwsze");
    zadanie(111, 110, 0, ug, "P1.1.1", "Obsługa mieszkańców");
    zadanie(112, 110, 0, sp, "P1.1.2", "Utrzymanie dróg");
    // Act 500 comes with plan 40 of UG, the plan the lines below belong to.
    zasiew()
        .akt({.id = 500, .data = QDate(2024, 1, 15), .status = 1, .podtyp = 0, .dataUod = QDate(2024, 2, 1)})
        .plan({.id = 40, .jb = ug, .wersja = {}});
    DB().commit();
    // Plan values are 1000 and 250.50 for P1.1.1 and 300 for P1.1.2, 1550.50 in all. The execution
    // report adds 400 on P1.1.1's first line (750/75023).
    pozycja(41, 111, "750", "75023", 1000.00);
    pozycja(42, 111, "801", "80101", 250.50);
    pozycja(43, 112, "600", "60016", 300.00);
    sql(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK) VALUES (60, '2024', '2024-06-30')"));
    sql(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_PWYK, ID_JB, ROK) VALUES (61, 60, :JB, '2024')"),
        {{QStringLiteral("JB"), ug}});
    sql(QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, DZIAL, ROZDZIAL, ID_ZADANIA, WARTOSC) VALUES "
                       "(62, 61, '750', '75023', 111, 400.00)"));

    // Strategic goal 1 has three versions by ID_HIST: 0 until 2023, 1 from 2024, and 2 from 1 June
    // 2025, so the print date picks one.
    sql(QStringLiteral("INSERT INTO S_CELSTRAT (ID_CELSTRAT, ID_HIST, KOD, NAZWA, DATA_POCZ, DATA_KONC) VALUES "
                       "(1, 0, 'S1', 'Rozwój gospodarczy', '2020-01-01', '2023-12-31')"));
    sql(QStringLiteral("INSERT INTO S_CELSTRAT (ID_CELSTRAT, ID_HIST, KOD, NAZWA, DATA_POCZ, DATA_KONC) VALUES "
                       "(1, 1, 'S1', 'Rozwój gospodarczy i społeczny', '2024-01-01', '2030-12-31')"));
    sql(QStringLiteral("INSERT INTO S_CELSTRAT (ID_CELSTRAT, ID_HIST, KOD, NAZWA, DATA_POCZ, DATA_KONC) VALUES "
                       "(1, 2, 'S1', 'Wersja przyszła', '2025-06-01', '2030-12-31')"));
    // C1 and C4 are type 1, C2 is type 3 and C3 is type 2. C4 ran only in 2023, and C2 only from
    // March to April 2024.
    cel(600, 110, 1, "C1", "Poprawa obsługi", QDate(2024, 1, 1), QDate(2024, 12, 31));
    cel(601, 111, 3, "C2", "Sprawne rozliczenia", QDate(2024, 3, 1), QDate(2024, 4, 30));
    cel(602, 111, 2, "C3", "Cel innego typu", QDate(2024, 1, 1), QDate(2024, 12, 31));
    cel(603, 112, 1, "C4", "Cel ubiegłoroczny", QDate(2023, 1, 1), QDate(2023, 12, 31));
    // Values of M1, M2 and M3 are stored below in WART_I, WART_T and WART_F respectively.
    miernik(70, "M1", "Liczba spraw", 3, "szt.");
    miernik(71, "M2", "Opis efektu", 1, "");
    miernik(72, "M3", "Kwota oszczędności", 4, "zł");
    // M1 is a measure of UG and M2 of SP1; M3 has no unit.
    sql(QStringLiteral("INSERT INTO S_MIERNIKI_JB (ID, ID_MIERNIK, ID_MHIST, ID_JB) VALUES (0, 70, 0, :J)"),
        {{QStringLiteral("J"), ug}});
    sql(QStringLiteral("INSERT INTO S_MIERNIKI_JB (ID, ID_MIERNIK, ID_MHIST, ID_JB) VALUES (0, 71, 0, :J)"),
        {{QStringLiteral("J"), sp}});
    // Goal-measure links: C1 has M1 (800) and M2 (801), C2 has M3 (802), and C3 has M1 (803).
    for (const auto& [id, c, m] : {std::tuple{800, 600, 70}, std::tuple{801, 600, 71}, std::tuple{802, 601, 72},
                                   std::tuple{803, 602, 70}})
      sql(QStringLiteral("INSERT INTO KX_MIERNIKI (ID_MIERNIKI, ID_CEL, ID_MIERNIK) VALUES (:I, :C, :M)"),
          {{QStringLiteral("I"), id}, {QStringLiteral("C"), c}, {QStringLiteral("M"), m}});
    dokument(900, 2, QDate(2024, 1, 10), QDate(2024, 1, 12));  // approved plan
    dokument(901, 2, QDate(2024, 5, 1), QDate());              // plan not approved
    dokument(902, 1, QDate(2024, 6, 30), QDate(2024, 7, 1));   // approved measurement protocol
    // Kind 6 values sit on 31 December; the kind 4 value of 50 sits on 30 June in the protocol. M3
    // of C2 has 1500.5 in the approved plan of 10 January and 9999 in the unapproved plan of 1
    // May.
    wartosc(950, 800, 6, QDate(2024, 12, 31), 900, "WART_I", 120);
    wartosc(951, 800, 4, QDate(2024, 6, 30), 902, "WART_I", 50);
    wartosc(952, 801, 6, QDate(2024, 12, 31), 900, "WART_T", QStringLiteral("Wdrożenie systemu"));
    wartosc(953, 802, 6, QDate(2024, 12, 31), 900, "WART_F", 1500.5);
    wartosc(954, 802, 6, QDate(2024, 12, 31), 901, "WART_F", 9999.0);
    // s points at the opened dictionaries module, which the prints and the wizard are built on.
    s = &otworz();
  }
  void TearDown() override {
    // druk is released before the base fixture tears down the module it was built on.
    druk.reset();
    SlownikiDbTest::TearDown();
  }

  // An invalid date is stored as null, as for SP1.
  int jednostka(const char* kod, const char* typ, const char* nazwa, QDate od, QDate do_) {
    const int id = zasiew()
                       .jednostka({.kod = QString::fromLatin1(kod),
                                   .nazwa = QString::fromUtf8(nazwa),
                                   .typ = QString::fromLatin1(typ),
                                   .od = od.isValid() ? QVariant(od) : QVariant(),
                                   .do_ = do_.isValid() ? QVariant(do_) : QVariant()})
                       .idJb();
    DB().commit();
    return id;
  }
  void zadanie(int id, int rodzic, int poziom, int jb, const char* kod, const char* nazwa) {
    // Every task is of kind M with TYP_RF R, and poziom goes to LEVEL_NO.
    zasiew().zadanie({.id = id,
                      .jb = jb,
                      .kod = QString::fromLatin1(kod),
                      .nazwa = QString::fromUtf8(nazwa),
                      .rodzaj = QStringLiteral("M"),
                      .rodzic = rodzic,
                      .inne = {{QStringLiteral("TYP_RF"), QStringLiteral("R")}, {QStringLiteral("LEVEL_NO"), poziom}}});
    DB().commit();
  }
  void pozycja(int idd, int zad, const char* dzial, const char* rozdz, double kwota) {
    // A line of plan 40 with only its classification, task and value set.
    zasiew().linia({.idd = idd,
                    .plan = 40,
                    .zadanie = zad,
                    .dzial = QString::fromLatin1(dzial),
                    .rozdzial = QString::fromLatin1(rozdz),
                    .par = {},
                    .par4 = {},
                    .wartosc = kwota,
                    .przeplyw = {}});
    DB().commit();
  }
  void cel(int id, int zad, int typ, const char* kod, const char* nazwa, QDate od, QDate do_) {
    // Every goal is version 0 under strategic goal 1.
    sql(QStringLiteral("INSERT INTO KX_CELE (ID_CEL, ID_CHIST, ID_ZADANIA, CEL, DATA_OD, DATA_DO, TYP_CELU, KOD_CELU, "
                       "ID_CELSTRAT) VALUES (:ID, 0, :Z, :N, :OD, :DO, :T, :K, 1)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("Z"), zad},
         {QStringLiteral("N"), QString::fromUtf8(nazwa)},
         {QStringLiteral("OD"), od},
         {QStringLiteral("DO"), do_},
         {QStringLiteral("T"), typ},
         {QStringLiteral("K"), QString::fromLatin1(kod)}});
  }
  void miernik(int id, const char* kod, const char* nazwa, int typ, const char* jm) {
    sql(QStringLiteral("INSERT INTO S_MIERNIKI (ID_MIERNIK, ID_MHIST, KOD, NAZWA, TYP, JMIARY, DATA_OD, DATA_DO) VALUES "
                       "(:ID, 0, :K, :N, :T, :J, '2001-01-01', '2080-12-31')"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("K"), QString::fromLatin1(kod)},
         {QStringLiteral("N"), QString::fromUtf8(nazwa)},
         {QStringLiteral("T"), typ},
         {QStringLiteral("J"), QString::fromUtf8(jm)}});
  }
  // An invalid approval date leaves DATA_ZATW null, which marks the document as not approved.
  void dokument(int id, int typ, QDate data, QDate zatw) {
    sql(QStringLiteral("INSERT INTO KX_SPR_MIERNIKI (ID_SPRAW, DATA_S, DATA_ZATW, TYP_S) VALUES (:ID, :D, :Z, :T)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("D"), data},
         {QStringLiteral("Z"), zatw.isValid() ? QVariant(zatw) : QVariant()},
         {QStringLiteral("T"), typ}});
  }
  // kolumna is pasted into the statement as a column name, so one helper writes WART_I, WART_T or
  // WART_F.
  void wartosc(int id, int mierniki, int rodzaj, QDate dataM, int dok, const char* kolumna, const QVariant& w) {
    sql(QStringLiteral("INSERT INTO KX_MIERNIKI_W (ID_MIERNIK_W, ID_MIERNIKI, RODZAJ, DATA_M, ID_SPRAW, %1) VALUES (:ID, "
                       ":M, :R, :D, :S, :W)")
            .arg(QLatin1String(kolumna)),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("M"), mierniki},
         {QStringLiteral("R"), rodzaj},
         {QStringLiteral("D"), dataM},
         {QStringLiteral("S"), dok},
         {QStringLiteral("W"), w}});
  }

  // The print of the wizard with the choices of a kind at their start, on the budget year 2024
  // printed on 31 December 2024.
  TZadaniaCeleDruk& nowyDruk(int rodzaj) {
    // Each call replaces druk and drops the previous print. UstawDaty for 2024 on 1 February 2025
    // makes the print date 31 December 2024; PlanNaDzien is then moved from 1 January to that day.
    druk = std::make_unique<TZadaniaCeleDruk>(*s, DB());
    druk->RokBudzetu = 2024;
    druk->ZPoz = 1;
    druk->NajwyzszyPoziom = 2;
    druk->Wybor.Rodzaj = rodzaj;
    druk->Wybor.UstawDaty(2024, QDate(2025, 2, 1));
    druk->Wybor.UstawNaglowki();
    druk->Wybor.PlanNaDzien = QDate(2024, 12, 31);  // the day of the plan values
    // The hooks answer as if the tasks and measures grids stood on a unit of type U with code UG.
    druk->BiezacyTypZadan = [] { return QStringLiteral("U"); };
    druk->BiezacaJednostkaZadan = [] { return QStringLiteral("UG"); };
    druk->BiezacyTypMiernikow = [] { return QStringLiteral("U"); };
    druk->BiezacaJednostkaMiernikow = [] { return QStringLiteral("UG"); };
    return *druk;
  }
  // The report as the tasks window gives it to the wizard.
  report::Report& raport() {
    // Each call replaces rap. The handler reads druk's Parametry when the report asks, so it
    // follows whichever print nowyDruk made last.
    rap = std::make_unique<report::Report>();
    ZarejestrujZbioryZadan(*rap, *s);
    rap->setVariableHandler([this](const QString& n) -> std::optional<QVariant> {
      return TZadaniaDane::WartoscZmiennejRaportu(n, druk->Parametry, QStringLiteral("2024"));
    });
    return *rap;
  }
  const report::PreparedReport& przygotuj(TZadaniaCeleDruk& d) {
    report::Report& r = raport();
    d.Przygotuj(r, kxtest::sourceDir() + QStringLiteral("/reports"));
    return r.prepare();
  }
  static QStringList wiersze(db::Dataset& ds, const QStringList& pola) {
    // Builds one string per row from the first row on, with fields joined by |. The set is left at
    // its end, so a master set must be moved back before its details are read.
    QStringList w;
    for (ds.first(); !ds.eof(); ds.next()) {
      QStringList r;
      for (const QString& p : pola) r << ds.fieldByName(p).asString();
      w << r.join(QLatin1Char('|'));
    }
    return w;
  }

  int ug = 0, sp = 0;
  TdtmSlwB* s = nullptr;
  std::unique_ptr<TZadaniaCeleDruk> druk;
  std::unique_ptr<report::Report> rap;
};

TEST_F(ZadaniaCeleDruk, UnitsOfTheYearAndTypeCaptions) {
  TBudzetZadanioDrukDane d(DB());
  // SP1 has right 5, UG right 4, and every other unit 1.
  dmSlwB::Powiazania().UprawnienieDoJednostki = [this](int id) { return id == sp ? 5 : (id == ug ? 4 : 1); };
  d.UstawRokBudzetu(2024);
  d.OtworzJednostki();
  d.OtworzTypyJednostek();
  // no dates: listed; start after end, ended before the year, or no right: not listed
  EXPECT_EQ(wiersze(d.S_JB, {QStringLiteral("KOD_JB")}), (QStringList{QStringLiteral("SP1"), QStringLiteral("UG")}));
  // With every unit at 5 the list is unchanged, so ZLA and STARA are left out by their dates
  // alone.
  dmSlwB::Powiazania().UprawnienieDoJednostki = [](int) { return 5; };
  d.S_JB.refilter();
  EXPECT_EQ(wiersze(d.S_JB, {QStringLiteral("KOD_JB")}),
            (QStringList{QStringLiteral("SP1"), QStringLiteral("UG")}));
  EXPECT_EQ(wiersze(d.S_JB_TYPY, {QStringLiteral("TYP_JB"), QStringLiteral("t_RODZAJ"), QStringLiteral("t_BUDZET"),
                                  QStringLiteral("IsB")}),
            (QStringList{QStringLiteral("S|zewnętrzna|pozabudżetowa|"),
                         QStringLiteral("U|wewnętrzna/organizacyjna|budżetowa|B"), QStringLiteral("X||budżetowa|B")}));
}

TEST_F(ZadaniaCeleDruk, PlanOfActivityValueColumnsAndDescendants) {
  TBudzetZadanioDrukDane d(DB());
  // Plan year 2024 and levels 0 to 2, the whole tree.
  d.UstawRokPlanu(2024);
  d.PoziomPocz = 0;
  d.PoziomKonc = 2;
  d.OtworzPlan();
  const QStringList pola{QStringLiteral("CEL_KOD"),   QStringLiteral("ZADAN_KOD"), QStringLiteral("MIER_KOD"),
                         QStringLiteral("WART_I6"),   QStringLiteral("WART_T6"),   QStringLiteral("WART_I6a"),
                         QStringLiteral("ZADAN0_KOD"), QStringLiteral("JB0_KOD")};
  // C1 of the level-1 task: a row per level-0 child; M1's latest document is a protocol, so its
  // column 6 is empty although an approved plan came earlier; C3 (type 2) and C4 (last year)
  // are not printed
  EXPECT_EQ(wiersze(d.PlanDzialalnosci, pola),
            (QStringList{QStringLiteral("C1|P1.1|M2||Wdrożenie systemu||P1.1.1|UG"),
                         QStringLiteral("C1|P1.1|M2||Wdrożenie systemu||P1.1.2|SP1")}));
  // numeric measures are sums (50 for each child), names minimums; M3's latest document is an unapproved plan: empty
  EXPECT_EQ(wiersze(d.PlanDzialalnosciSumy, pola),
            (QStringList{QStringLiteral("C1|P1.1|M1|||100|P1.1.1|SP1"), QStringLiteral("C2|P1.1.1|M3||||P1.1.1|UG")}));

  // a unit list: inner join, repeated on the same statement
  d.ListaJednostek = {QStringLiteral("SP1")};
  d.OtworzPlan();
  EXPECT_TRUE(d.PlanDzialalnosci.isEmpty());
  d.ListaJednostek.clear();
  d.ListaTypow = {QStringLiteral("U"), QStringLiteral("X")};
  // The statement is rebuilt from the lists at each OtworzPlan, so every list change is followed
  // by a reopen.
  d.OtworzPlan();
  EXPECT_EQ(d.PlanDzialalnosci.rowCount(), 2);
  d.ListaTypow.clear();
  d.OtworzPlan();
  EXPECT_EQ(d.PlanDzialalnosci.rowCount(), 2);
  EXPECT_FALSE(d.PlanDzialalnosci.sql().contains(QStringLiteral("inner join KX_S_JB")));
}

TEST_F(ZadaniaCeleDruk, StrategyPrintsTakeTheVersionValidOnThePrintDate) {
  TDrukRealizStrategDane d(DB());
  // Version 1 is valid on 31 December 2024; version 2 starts only in June 2025.
  d.DataDruku = QDate(2024, 12, 31);
  d.DzienPlanu = QDate(2024, 12, 31);
  d.DzienWykonania = QDate(2024, 6, 30);
  d.PoziomPocz = 0;
  // Levels 0 to the highest, 2, cover the whole tree, so no LEVEL_NO condition is written.
  d.PoziomKonc = d.NajwyzszyPoziom = 2;
  d.OtworzWykonanieStrategii();
  EXPECT_EQ(wiersze(d.WykonanieCeleObce, {QStringLiteral("ID_HIST"), QStringLiteral("NAZWA_CELSTRAT")}),
            QStringList{QStringLiteral("1|Rozwój gospodarczy i społeczny")});
  EXPECT_FALSE(d.WykonanieStrateg.sql().contains(QStringLiteral("LEVEL_NO")));
  // Only C1's two measures are printed; C2's M3 and C3's M1 are not.
  EXPECT_EQ(wiersze(d.WykonanieStrateg, {QStringLiteral("CEL_KOD"), QStringLiteral("MIERNIK_KOD")}),
            (QStringList{QStringLiteral("C1|M1"), QStringLiteral("C1|M2")}));
  // wiersze left the master at its end. Moving it back to C1|M1 makes the detail sets show M1's
  // values.
  d.WykonanieStrateg.first();
  // 50 is the kind 4 value of the protocol on the execution day, 30 June; 120 is the kind 6 value
  // of the approved plan.
  EXPECT_EQ(wiersze(d.WykonanieStrategWykonNara, {QStringLiteral("WYKON_NARA_WART_I")}), QStringList{QStringLiteral("50")});
  EXPECT_EQ(wiersze(d.WykonanieStrategPlan, {QStringLiteral("PLAN_WART_I")}), QStringList{QStringLiteral("120")});

  // a measure-unit list keeps only goals whose measures have such a unit; a narrower level range
  // keeps its condition
  d.ListaJednostek = {QStringLiteral("SP1")};
  d.PoziomKonc = 1;
  d.OtworzPlanStrategii();
  EXPECT_TRUE(d.PlanStrateg.sql().contains(QStringLiteral("LEVEL_NO between")));
  EXPECT_EQ(wiersze(d.PlanStrateg, {QStringLiteral("CEL_KOD"), QStringLiteral("MIERNIK_KOD"), QStringLiteral("PLAN_WART_T")}),
            QStringList{QStringLiteral("C1|M2|Wdrożenie systemu")});
  // on a day before the second version the first is printed
  d.DataDruku = QDate(2023, 6, 1);
  // Only the print date changes, and the plan is reopened to read it.
  d.OtworzPlanStrategii();
  EXPECT_EQ(wiersze(d.PlanCeleObce, {QStringLiteral("NAZWA_CELSTRAT")}), QStringList{QStringLiteral("Rozwój gospodarczy")});
}

TEST_F(ZadaniaCeleDruk, TaskStatementsBindTheListsAndChooseTheCurrentRow) {
  TZadaniaCeleDruk& d = nowyDruk(0);
  // With no code chosen, the current unit UG restricts the tasks, yet 'UG' must not appear in the
  // statement text. The measure unit code with a quote and an or-clause must not reach the text
  // either, so both lists are bound as parameters.
  d.WybraneJednostkiZadan = true;  // nothing chosen: the current row's unit
  d.NazwaJednostkiZadanBiezacej = [] { return QStringLiteral("Urząd Gminy"); };
  d.JednostkiMiernikow.Przelacz(QStringLiteral("x' or 1=1 --"));
  d.WybraneJednostkiMiernikow = true;
  d.NapiszZapytania();
  EXPECT_FALSE(s->qryBZ.sql().contains(QStringLiteral("'UG'")));
  EXPECT_FALSE(s->qryBZCel0.sql().contains(QStringLiteral("1=1")));
  EXPECT_EQ(d.NazwaJednostkiZadan, QStringLiteral("Urząd Gminy"));
  s->qryBZ.open();
  // Only UG's tasks are listed, P1, P1.1 and P1.1.1; P1.1.2 belongs to SP1.
  EXPECT_EQ(wiersze(s->qryBZ, {QStringLiteral("KOD_Z0")}),
            (QStringList{QStringLiteral("P1"), QStringLiteral("P1.1"), QStringLiteral("P1.1.1")}));
  s->qryBZlvl0.open();
  s->qryBZCel0.open();
  EXPECT_TRUE(s->qryBZCel0.isEmpty());  // no measure has that unit

  // kind 2 hides the measures tab: its lists are not used
  d.Wybor.Rodzaj = 2;
  d.NapiszZapytania();
  EXPECT_FALSE(s->qryBZCel0.sql().contains(QStringLiteral("S_MIERNIKI_JB")));
  d.Wybor.Rodzaj = 0;
  // With neither list chosen, the statement joins no units.
  d.WybraneJednostkiZadan = false;
  d.WybraneJednostkiMiernikow = false;
  d.NapiszZapytania();
  EXPECT_FALSE(s->qryBZ.sql().contains(QStringLiteral("KX_S_JB")));
}

// A plan and an execution value of one measure in documents of the same date: each value is a
// row once (the latest document is found per day and kind of value).
TEST_F(ZadaniaCeleDruk, GoalValuesAreNotRepeated) {
  // Document 903 is unapproved and dated 1 May 2024, like 901. It adds an execution value of 12.5
  // to C2's M3.
  dokument(903, 2, QDate(2024, 5, 1), QDate());
  wartosc(956, 802, 4, QDate(2024, 6, 30), 903, "WART_F", 12.5);
  TZadaniaCeleDruk& d = nowyDruk(0);
  d.NapiszZapytania();
  for (db::ReadOnlySqlQuery* q : {&s->qryBZ, &s->qryBZlvl0, &s->qryBZCel0}) q->open();
  ASSERT_TRUE(s->qryBZ.locate(QStringLiteral("ID_Z0"), 111));
  // P1.1.1 (111) carries C2 and C3. Link 802 keeps the kind 4 value 12.5 and the plan value 9999
  // from 901, which is later than 900's 1500.5, each once. C3's M1 (803) has no value and shows
  // blanks.
  QStringList w = wiersze(s->qryBZCel0, {QStringLiteral("ID_MIERNIKI"), QStringLiteral("RODZAJ"), QStringLiteral("WART_F")});
  // Sorted, so the comparison does not rest on the set's row order.
  w.sort();
  EXPECT_EQ(w, (QStringList{QStringLiteral("802|4|12.5"), QStringLiteral("802|6|9999"), QStringLiteral("803||")}));
}

TEST_F(ZadaniaCeleDruk, OneTaskWithoutACurrentTaskPrintsNothing) {
  TZadaniaCeleDruk& d = nowyDruk(0);
  d.Wybor.JednoZadanie = true;
  const report::PreparedReport& p = przygotuj(d);
  // The one-task card BZZad0Lvl is loaded, yet with no current task its task band prints nothing.
  EXPECT_EQ(rap->name(), QStringLiteral("BZZad0Lvl"));
  EXPECT_TRUE(p.texts(QStringLiteral("zadanie")).isEmpty());
}

TEST_F(ZadaniaCeleDruk, AMissingTemplateNamesTheFileAndOpensNothing) {
  // A folder of its own under the temp directory, cleared first so no template is left from an
  // earlier run.
  const QString folder = QDir::temp().filePath(QStringLiteral("kx-bz-brak"));
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  TZadaniaCeleDruk& d = nowyDruk(4);
  report::Report r;
  try {
    // Kind 4 needs BZPlanDzialalnosci, and the error names it. Neither the plan set nor qryBZ is
    // open afterwards.
    d.Przygotuj(r, folder);
    FAIL() << "no error";
  } catch (const report::ReportError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("BZPlanDzialalnosci"))) << e.what();
  }
  EXPECT_FALSE(d.DaneZadan.PlanDzialalnosci.isActive());
  EXPECT_FALSE(s->qryBZ.isActive());
  QDir(folder).removeRecursively();
}

// Kind 5 prints the goals and plan values once under each of the three versions of strategic goal
// 1, hence the list three times over.
QStringList razy3(const QStringList& l) { return l + l + l; }

// Every kind on the seeded database: the rows its template prints.
TEST_F(ZadaniaCeleDruk, EveryKindPrintsItsRows) {
  // Amounts print with a blank between thousands and a decimal comma. The plan total is 1 000,00 +
  // 250,50 + 300,00 = 1 550,50, and only P1.1.1's first line has an execution value, 400. Kinds 0
  // and 2 total the plan; kinds 1 and 3 total the execution. Kind 4 prints M2 once per child of
  // C1.
  const struct {
    int rodzaj;
    const char* obiekt;
    QStringList teksty;
  } przypadki[] = {
      {0, "zadanie", {QStringLiteral("P1.1.1 Obsługa mieszkańców"), QStringLiteral("P1.1.2 Utrzymanie dróg")}},
      {0, "plan", {QStringLiteral("1 000,00"), QStringLiteral("250,50"), QStringLiteral("300,00")}},
      {0, "wykonanie", {QStringLiteral("400,00"), QString(), QString()}},
      {0, "razem1", {QStringLiteral("Razem P1.1 Działanie pierwsze:")}},
      {0, "suma1_0", {QStringLiteral("1 550,50")}},
      {1, "suma2_1", {QStringLiteral("400,00")}},
      {2, "ogolem0", {QStringLiteral("1 550,50")}},
      {3, "ogolem1", {QStringLiteral("400,00")}},
      {4, "miernik", {QStringLiteral("M2 Opis efektu"), QStringLiteral("M2 Opis efektu")}},
      {4, "sumaMiernik", {QStringLiteral("M1 Liczba spraw"), QStringLiteral("M3 Kwota oszczędności")}},
      // every version of the strategic goal is listed, with the newest version of each goal
      {5,
       "celStrat",
       {QStringLiteral("S1 Rozwój gospodarczy"), QStringLiteral("S1 Rozwój gospodarczy i społeczny"),
        QStringLiteral("S1 Wersja przyszła")}},
      {5, "cel", razy3({QStringLiteral("Cel C1: Poprawa obsługi"), QStringLiteral("Cel C2: Sprawne rozliczenia"),
                        QStringLiteral("Cel C3: Cel innego typu"), QStringLiteral("Cel C4: Cel ubiegłoroczny")})},
      // a plan value of the day in each document, approved or not
      {5, "plan", razy3({QStringLiteral("120"), QStringLiteral("Wdrożenie systemu"), QStringLiteral("1 500,50"),
                         QStringLiteral("9 999,00"), QString()})},
      {6, "miernik", {QStringLiteral("M1 Liczba spraw"), QStringLiteral("M2 Opis efektu")}},
      {6, "plan", {QStringLiteral("120"), QStringLiteral("Wdrożenie systemu")}},
      {7, "wykonanie", {QStringLiteral("50")}},
  };
  // Each kind gets a fresh print and report, and Zamknij closes what that kind opened before the
  // next one.
  for (const auto& p : przypadki) {
    TZadaniaCeleDruk& d = nowyDruk(p.rodzaj);
    const report::PreparedReport& r = przygotuj(d);
    EXPECT_EQ(r.texts(QString::fromLatin1(p.obiekt)), p.teksty) << "kind " << p.rodzaj << " " << p.obiekt;
    // Every kind must produce at least one page text.
    EXPECT_FALSE(r.texts(QStringLiteral("strona")).isEmpty()) << p.rodzaj;
    d.Zamknij(*rap);
  }
}


// The wizard window over the tasks window: a change of kind sets the choices, pages and header
// lines by the kind; a double click chooses a unit and the list follows it.
TEST_F(ZadaniaCeleDruk, TheWizardFollowsTheKind) {
  // The wizard is opened over a tasks window with an administrator logged in.
  kxtest::SesjaTestu sesja;
  kxtest::zalogujAdministratora(dm(), sesja);
  TfrmZadania okno(*s);
  // The tasks window gets zero arguments, and its tasks query is opened before the wizard is
  // built.
  okno.UstawArgumenty(0, 0, 0, 0, 0, QString(), QString(), 0);
  s->OpenQryZadania();
  TfrmZadaniaCeleDruk w(okno, *s, &okno);
  w.show();
  EXPECT_EQ(w.memNag1->toPlainText(), QStringLiteral("Karta zadań"));
  // The date field starts where DataWydrukuDlaRoku puts budget year 2024 for today's date.
  EXPECT_EQ(w.dateHistoria->date(), DataWydrukuDlaRoku(2024, QDate::currentDate()));
  EXPECT_EQ(w.ZadanLevelPoczComboBox->count(), 3);  // "ZPoz" 1: three levels
  const struct {
    int rodzaj;
    const char* naglowek;
    bool jednostki, miernikow, poziomy, jedno;
  } przypadki[] = {{4, "PLAN DZIAŁALNOŚCI ", true, false, true, false},
                   {5, "ZESTAWIENIE CELÓW STRATEGICZNYCH ", true, false, false, false},
                   {6, "PLAN DZIAŁALNOŚCI WEDŁUG CELÓW STRATEGII ROZWOJU", false, true, true, false},
                   {1, "Karta zadań", true, true, true, true}};
  for (const auto& p : przypadki) {
    // Clicking a kind's radio button sets the header, which filter tabs show (0 task units, 1
    // measure units), whether the level box is enabled, and whether the one-task box may be
    // ticked. Of these cases only kind 1 allows the one-task box.
    w.RodzajWydrukuRadioGroup->button(p.rodzaj)->click();
    EXPECT_EQ(w.memNag1->toPlainText(), QString::fromUtf8(p.naglowek)) << p.rodzaj;
    EXPECT_EQ(w.JBfiltr->isTabVisible(0), p.jednostki) << p.rodzaj;
    EXPECT_EQ(w.JBfiltr->isTabVisible(1), p.miernikow) << p.rodzaj;
    EXPECT_EQ(w.ZadanLevelGroupBox->isEnabled(), p.poziomy) << p.rodzaj;
    EXPECT_EQ(w.ZadanTylkoJednoWybraneCheckBox->isEnabled(), p.jedno) << p.rodzaj;
  }
  // kind 5 passes over the page of units
  w.RodzajWydrukuRadioGroup->button(5)->click();
  // With kind 5, two Next clicks reach page 4, and the print button is shown there.
  w.btnNastepny->click();
  w.btnNastepny->click();
  EXPECT_EQ(w.Strony->currentIndex(), 4);
  EXPECT_TRUE(w.btnDrukuj->isVisible());
  // the one-task box changes the header of the task cards
  w.RodzajWydrukuRadioGroup->button(2)->click();
  w.ZadanTylkoJednoWybraneCheckBox->setChecked(true);
  EXPECT_EQ(w.memNag1->toPlainText(), QStringLiteral("Karta zadania"));

  // "Wybrane" enables the grid; a double click chooses its current unit
  TfrmZadaniaCeleDruk::Siatka& jb = w.Siatki[0];
  // The grid stays disabled until button 1 of its radio group is clicked.
  EXPECT_FALSE(jb.grid->isEnabled());
  jb.radio->button(1)->click();
  EXPECT_TRUE(jb.grid->isEnabled());
  ASSERT_TRUE(s->qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("SP1")));
  // gridDblClick(0) takes the unit under qryJB's cursor, SP1, into the task units list and marks
  // the list as chosen. btn0grid(0) empties the list again.
  w.gridDblClick(0);
  EXPECT_EQ(w.Druk().JednostkiZadan.Kody(), QStringList{QStringLiteral("SP1")});
  EXPECT_TRUE(w.Druk().WybraneJednostkiZadan);
  w.btn0grid(0);
  EXPECT_TRUE(w.Druk().JednostkiZadan.Kody().isEmpty());
}

}  // namespace
