// The print options of the overall budget: marked lists and the typed keys they give the
// queries, the presets, the formats offered and the option tabs a format shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "korvex/budget/BudzetODrukOpcje.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/testing/TestDatabase.h"

namespace {

using namespace BudzetODruk;

// Each toggled key is added as " key, " at the end of the list or, if already present, cut out, so
// toggling 3, 4, 5 then 4 leaves " 3,  5, ". Matching is by whole key, so removing 1 leaves " 11,
// " intact whatever the order.
TEST(ListaZaznaczen, MarkingAndUnmarking) {
  struct Przypadek {
    QStringList kroki;  // keys toggled in this order
    // The expected text after all toggles; a null QString when every key has been toggled back
    // off.
    QString lista;
  } przypadki[] = {
      {{"5", "7"}, QStringLiteral(" 5,  7, ")},
      {{"5", "5"}, QString()},
      {{"11", "1"}, QStringLiteral(" 11,  1, ")},
      {{"11", "1", "1"}, QStringLiteral(" 11, ")},
      {{"1", "11", "1"}, QStringLiteral(" 11, ")},
      {{"3", "4", "5", "4"}, QStringLiteral(" 3,  5, ")},
      {{"3", "4", "5", "3"}, QStringLiteral(" 4,  5, ")},
      {{"3", "4", "5", "5"}, QStringLiteral(" 3,  4, ")},
  };
  // Each case starts from an empty list.
  for (const Przypadek& p : przypadki) {
    QString l;
    for (const QString& k : p.kroki) Przelacz(l, k);
    EXPECT_EQ(l, p.lista) << p.kroki.join(u' ').toStdString();
  }
  // Zaznaczony looks for the whole key, so "1" is not found inside " 11, ".
  EXPECT_TRUE(Zaznaczony(QStringLiteral(" 11, "), QStringLiteral("11")));
  EXPECT_FALSE(Zaznaczony(QStringLiteral(" 11, "), QStringLiteral("1")));
}

// Uses the seeded database because unit types and chapters are checked against dictionary tables.
class ListaWybranychTest : public kxtest::BudzetJDbTest {};

// The marked list is turned into typed keys per kind: unit types and chapters stay text, kind 3
// keys become ints, and the order of the list is kept (80101 before 75023).
TEST_F(ListaWybranychTest, KeysPerKind) {
  // 'U' already exists from the fixture, so the list " U,  S, " passes the dictionary check.
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('S', 'Szkoła')"));
  // 75023 and 80101 are the only chapters in the dictionary, which is why 99999 fails.
  sql(QStringLiteral("INSERT INTO S_ROZDZ (DZIAL, ROZDZIAL, HIST, NAZWA) VALUES ('750', '75023', 0, 'Urzędy')"));
  sql(QStringLiteral("INSERT INTO S_ROZDZ (DZIAL, ROZDZIAL, HIST, NAZWA) VALUES ('801', '80101', 0, 'Szkoły')"));
  struct Przypadek {
    // The kind of list, deciding how keys are typed and validated.
    int rodzaj;
    // False stands for "Wszystkie": the result has no keys and no restriction.
    bool wybrane;
    QString lista;
    // The current row's key, used when nothing is marked and, for kind 14, even when something is.
    QVariant biezacy;
    QVariantList klucze;
    // On false the keys must come back empty and the error text filled.
    bool ok;
  } przypadki[] = {
      {1, true, QStringLiteral(" U,  S, "), QStringLiteral("U"), {QStringLiteral("U"), QStringLiteral("S")}, true},
      {11, true, QStringLiteral(" S, "), QStringLiteral("U"), {QStringLiteral("S")}, true},
      {12, true, QStringLiteral(" 80101,  75023, "), {}, {QStringLiteral("80101"), QStringLiteral("75023")}, true},
      {3, true, QStringLiteral(" 5,  7, "), 9, {5, 7}, true},
      {3, true, QString(), 9, {9}, true},                     // nothing marked: the current row
      {1, true, QString(), QStringLiteral("U"), {QStringLiteral("U")}, true},
      {3, false, QStringLiteral(" 5,  7, "), 9, {}, true},    // "Wszystkie": no restriction
      {14, true, QStringLiteral(" 5, "), 4, {4}, true},       // always the current row
      {13, true, QStringLiteral(" 5x, "), 1, {}, false},      // a list that does not parse
      {1, true, QStringLiteral(" Q, "), {}, {}, false},       // a type not in the dictionary
      {12, true, QStringLiteral(" 99999, "), {}, {}, false},  // a chapter not in the dictionary
  };
  for (const Przypadek& p : przypadki) {
    // The database is passed so that unit types and chapters can be looked up.
    const TListaWybranych w = ListaWybranych(p.rodzaj, p.wybrane, p.lista, p.biezacy, DB());
    EXPECT_EQ(w.ok, p.ok) << p.rodzaj << " " << p.lista.toStdString();
    EXPECT_EQ(w.klucze, p.klucze) << p.rodzaj << " " << p.lista.toStdString();
    // The error text is checked only for failing cases.
    if (!p.ok) {
      EXPECT_FALSE(w.blad.isEmpty());
    }
  }
}

// A unit type holding an apostrophe must reach the query as a bound parameter, not as text inside
// the SQL.
TEST_F(ListaWybranychTest, ApostropheInUnitTypeIsBound) {
  // The doubled quote stores the one-apostrophe type A'.
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('A''', 'Apostrof')"));
  sql(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, ID_PARENT) VALUES (0, 'X1', 'A''', 'x', 0)"));
  // A second unit, so the expected count of 1 shows the condition filters.
  jednostka(QStringLiteral("X2"));
  QString lista;
  Przelacz(lista, QStringLiteral("A'"));
  const TListaWybranych w = ListaWybranych(1, true, lista, {}, DB());
  ASSERT_TRUE(w.ok) << w.blad.toStdString();
  QVariantMap p;
  // Wiaz puts the keys into p under names built from "TJ", the same prefix Warunek then refers to.
  w.Wiaz(p, QStringLiteral("TJ"));
  const QString sqlText = QStringLiteral("SELECT COUNT(*) FROM KX_S_JB jb WHERE ") + w.Warunek(QStringLiteral("jb.TYP_JB"), QStringLiteral("TJ"));
  // No apostrophe in the statement means the key was bound rather than spliced in.
  EXPECT_FALSE(sqlText.contains(u'\''));
  EXPECT_EQ(DB().value(sqlText, p).toInt(), 1);
}

// Applying a preset appends the groups whose KOD_0 it covers and removing one cuts them out;
// hand-marked groups outside every preset are never touched.
TEST(Presety, SharedGroupsAndGroupsWithoutCode) {
  // Pairs of group id and KOD_0; group 5 has no code and group 6's code X9 belongs to no preset.
  const QList<TGrupaPresetu> grupy{{1, QStringLiteral("B000")}, {2, QStringLiteral("M000")}, {3, QStringLiteral("B1400")},
                                   {4, QStringLiteral("B100")},  {5, QString()},              {6, QStringLiteral("X9")}};
  QString l;
  Przelacz(l, QStringLiteral("5"));  // marked by hand, no KOD_0
  Przelacz(l, QStringLiteral("6"));  // marked by hand, in no preset
  // Marks 1, 2 and 3 after the hand-marked keys.
  ZastosujPreset(l, grupy, true, true);
  EXPECT_EQ(l, QStringLiteral(" 5,  6,  1,  2,  3, "));
  // Only 4 is appended; 1, 2 and 3 are already marked and are not repeated.
  ZastosujPreset(l, grupy, false, true);
  EXPECT_EQ(l, QStringLiteral(" 5,  6,  1,  2,  3,  4, "));
  // unticking "od 2019" unmarks its groups, the shared B000 and M000 included
  ZastosujPreset(l, grupy, true, false);
  EXPECT_EQ(l, QStringLiteral(" 5,  6,  4, "));
  // The second preset then takes 4 out, leaving just the hand marks.
  ZastosujPreset(l, grupy, false, false);
  EXPECT_EQ(l, QStringLiteral(" 5,  6, "));
}

// A group is printed only when its flow fits the allowed letters and the side, its year range
// covers 2024 and the kind allows it.
TEST(GrupyDlaDruku, FlowSideYearAndKind) {
  struct Przypadek {
    const char* przeplyw;
    // An empty side places no restriction; side W hides a D group and keeps a W group.
    QChar strona;
    const char* od;
    const char* doRoku;
    int rodzaj;
    bool widoczna;
  } przypadki[] = {
      {"W", QChar(), "2019", "2080", 0, true},     {"P", QChar(), "2019", "2080", 0, false},
      {"D", u'W', "2019", "2080", 0, false},       {"W", u'W', "2019", "2080", 0, true},
      {"W", QChar(), "2025", "2080", 0, false},    {"W", QChar(), "2000", "2023", 0, false},
      {"W", QChar(), "2024", "2024", 0, true},     {"W", QChar(), "2019", "2080", 1, false},
  };
  // The range 2024 to 2024 is visible, so both ends count; kind 1 hides a W group that kind 0
  // shows.
  for (const Przypadek& p : przypadki)
    EXPECT_EQ(GrupaWidocznaDlaDruku(QString::fromLatin1(p.przeplyw), QStringLiteral("DWS"), p.strona, QString::fromLatin1(p.od),
                                    QStringLiteral("2024"), QString::fromLatin1(p.doRoku), p.rodzaj),
              p.widoczna)
        << p.przeplyw << " " << p.od << " " << p.rodzaj;
}

// Whether a format is offered depends on its Param, the "ukł. wyk." option and the
// local-government type: "1RU" only with the option on, "1R" only with it off, "M1" only for type
// M.
TEST(Formaty, OfferedByOptionsAndLocalGovernmentKind) {
  struct Przypadek {
    QString param;
    bool uklWyk;
    QString typJST;
    bool oferowany;
  } przypadki[] = {
      {QStringLiteral("1R"), false, QStringLiteral("G"), true},  {QStringLiteral("1RU"), false, QStringLiteral("G"), false},
      {QStringLiteral("1RU"), true, QStringLiteral("G"), true},  {QStringLiteral("1R"), true, QStringLiteral("G"), false},
      {QStringLiteral("M1"), false, QStringLiteral("M"), true},  {QStringLiteral("M1"), false, QStringLiteral("G"), false},
      {QStringLiteral("1-"), false, QStringLiteral("M"), false}, {QStringLiteral("-U"), true, QStringLiteral("M"), false},
  };
  for (const Przypadek& p : przypadki) {
    TFormatO f;
    f.IdPos = 2;
    f.Param = p.param;
    EXPECT_EQ(FormatOferowany(f, 2, p.uklWyk, p.typJST), p.oferowany) << p.param.toStdString();
    // A format belongs to its own kind, so asking for kind 3 with IdPos 2 is always false.
    EXPECT_FALSE(FormatOferowany(f, 3, p.uklWyk, p.typJST));
  }
}

// Sections [F<kind>] are read for KX and [zF<kind>] for KP; a two-digit number in Frf_p becomes
// SubVer and is cut from Param, so G02 gives G and 2, 04Z gives Z and 4, while 1gR keeps
// subversion 0.
TEST(Formaty, ReadFromFileWithSubVersions) {
  QTemporaryDir d;
  const QString plik = d.filePath(QStringLiteral("FRM_O.ini"));
  QFile f(plik);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[F0]\nFrf0=BO/D0\nFrf_o0=Dochody\nFrf_p0=1gR\n[F14]\nFrf0=BO/K1\nFrf_p0=G02\nFrf1=BO/K2\nFrf_p1=04Z\n"
          "Nag0_14=Zał. do uchwały\n[zF14]\nFrf0=BO/KZ\nFrf_p0=03\n");
  f.close();
  const QList<TFormatO> l = CzytajFormatyO(plik, QStringLiteral("KX"));
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0].Param, QStringLiteral("1gR"));
  EXPECT_EQ(l[0].SubVer, 0);
  EXPECT_EQ(l[1].IdPos, 14);
  EXPECT_EQ(l[1].Param, QStringLiteral("G"));
  EXPECT_EQ(l[1].SubVer, 2);
  EXPECT_EQ(l[2].Param, QStringLiteral("Z"));
  EXPECT_EQ(l[2].SubVer, 4);
  // For KP the first format read is the [zF14] one, "03", hence subversion 3.
  EXPECT_EQ(CzytajFormatyO(plik, QStringLiteral("KP")).value(0).SubVer, 3);
  // No section matches PW, so no formats come back.
  EXPECT_TRUE(CzytajFormatyO(plik, QStringLiteral("PW")).isEmpty());
  // The header line comes from the key Nag0_14.
  EXPECT_EQ(PierwszaLiniaNaglowka(plik, QStringLiteral("KX")), QStringLiteral("Zał. do uchwały"));
}

// For plans and for changes, the shipped file must give every kind at least one runnable "BO/"
// format, and kind 14 must have subversions 1 to 4 in this order.
TEST(Formaty, TheShippedFileHasEveryKindForPlansAndChanges) {
  const QString plik = kxtest::sourceDir() + QStringLiteral("/reports/FRM_O.ini");
  for (const char* typ : {"KX", "KP"}) {
    const QList<TFormatO> l = CzytajFormatyO(plik, QString::fromLatin1(typ));
    for (int k = 0; k < kLiczbaRodzajow; ++k) {
      QList<int> podwersje;
      for (const TFormatO& f : l) {
        if (f.IdPos != k) continue;
        podwersje << f.SubVer;
        EXPECT_TRUE(f.Fmt.startsWith(QStringLiteral("BO/"))) << typ << " " << k;
        // An empty text from FormatNiewykonalny is required for every shipped format.
        EXPECT_TRUE(FormatNiewykonalny(f.Param, k, f.SubVer).isEmpty()) << typ << " " << k;
      }
      EXPECT_FALSE(podwersje.isEmpty()) << typ << " " << k;
      if (k == 14) {
        EXPECT_EQ(podwersje, (QList<int>{1, 2, 3, 4})) << typ;
      }
    }
  }
}

// Kind, Param and subversion decide which option tabs appear; the letter d turns a tab into its
// "/Dotacje" variant and "f" on kind 12 shows none.
TEST(Formaty, ShownTabs) {
  struct Przypadek {
    int rodzaj;
    QString param;
    int subVer;
    QStringList zakladki;
    // The K1-level option, expected only for kind 14 subversion 4.
    bool poziomK1;
  } przypadki[] = {
      {0, QStringLiteral("1d"), 0, {QStringLiteral("Dochody/Dotacje")}, false},
      {0, QStringLiteral("G"), 0, {QStringLiteral("Wydatki")}, false},  // kind 0 leaves "Dochody" to the run
      {2, QStringLiteral("Gd"), 0, {QStringLiteral("Dochody"), QStringLiteral("Wydatki/Dotacje")}, false},
      {5, QStringLiteral("G"), 0, {QStringLiteral("Dochody"), QStringLiteral("Wydatki")}, false},
      {12, QStringLiteral("D"), 0, {QStringLiteral("Parametry")}, false},
      {12, QStringLiteral("f"), 0, {}, false},
      {14, QString(), 3, {QStringLiteral("Parametry")}, false},
      {14, QString(), 4, {QStringLiteral("Wybór"), QStringLiteral("Wydatki")}, true},
      {14, QStringLiteral("G"), 2, {QStringLiteral("Dochody"), QStringLiteral("Wydatki")}, false},
  };
  for (const Przypadek& p : przypadki) {
    const TWidokOpcji w = WidokOpcji(p.rodzaj, p.param, p.subVer);
    EXPECT_EQ(w.Zakladki(), p.zakladki) << p.rodzaj << " " << p.param.toStdString() << " " << p.subVer;
    EXPECT_EQ(w.poziomK1, p.poziomK1);
    // The parent-task option is shown for every kind except 14.
    EXPECT_EQ(w.zadaniaNadrzedne, p.rodzaj != 14);
  }
  EXPECT_TRUE(WidokOpcji(14, QString(), 4).tylkoZadaniaWydatkow);
  // The K level is preset true for subversion 2, false for 1 and left unset outside kind 14.
  EXPECT_EQ(WidokOpcji(14, QString(), 2).poziomK, std::optional<bool>(true));
  EXPECT_EQ(WidokOpcji(14, QString(), 1).poziomK, std::optional<bool>(false));
  EXPECT_FALSE(WidokOpcji(2, QString(), 0).poziomK.has_value());
  // The sources option appears for kind 9 with "f" but not for kind 3.
  EXPECT_TRUE(WidokOpcji(9, QStringLiteral("f"), 0).zrodla);
  EXPECT_FALSE(WidokOpcji(3, QStringLiteral("f"), 0).zrodla);
  EXPECT_TRUE(WidokOpcji(3, QStringLiteral("1gW"), 0).parametryFormatki);
}

// Upper-case markers are replaced and lower-case ones left; the number is trimmed, dates print as
// yyyy-MM-dd and a missing approval date prints "-".
TEST(Naglowek, PlaceholdersAndStandardHeader) {
  const QString t = QStringLiteral("Nr <NR_U> z <DATA_U>, <nr_u>\nwersja <WERSJA> zatw. <DATA_ZATW>");
  EXPECT_EQ(ZamienZnacznikiNaglowka(t, QStringLiteral("XV/1 "), QDate(2024, 3, 1), QStringLiteral("2"), {}),
            QStringLiteral("Nr XV/1 z 2024-03-01, <nr_u>\nwersja 2 zatw. -"));
  EXPECT_EQ(ZamienZnacznikiNaglowka(QStringLiteral("<DATA_ZATW>"), {}, {}, {}, QDate(2024, 4, 2)), QStringLiteral("2024-04-02"));
  // With a first argument of 2 the act is an "uchwała", with 3 a "zarządzenie", and a second
  // argument of 1 gives "decyzja" even with 2.
  EXPECT_EQ(NaglowekStd(2, 0, QStringLiteral("12"), QDate(2024, 1, 2)),
            (QStringList{QStringLiteral("Załącznik nr _ "), QStringLiteral("do uchwały nr 12"), QStringLiteral("z dnia 2024-01-02")}));
  EXPECT_EQ(NaglowekStd(3, 0, QStringLiteral("1"), QDate(2024, 1, 2))[1], QStringLiteral("do zarządzenia nr 1"));
  EXPECT_EQ(NaglowekStd(2, 1, QStringLiteral("1"), QDate(2024, 1, 2))[1], QStringLiteral("do decyzji nr 1"));
}

}  // namespace

namespace {

// With no selection the current group is used, trimmed and unprefixed; otherwise the selected
// groups are joined with ", " in selection order after two spaces, and the current one is ignored.
TEST(GrupyListy, PrzypiszBuildsTextAndIdList) {
  struct Przypadek {
    QList<TWybranaGrupa> wybrane;
    TWybranaGrupa biezaca;
    QString tekst, ids;
  } przypadki[] = {
      {{}, {QStringLiteral("DA  "), QStringLiteral("7")}, QStringLiteral("DA"), QStringLiteral("7")},  // no selection
      {{{QStringLiteral("DB"), QStringLiteral("8")}}, {QStringLiteral("DA"), QStringLiteral("7")}, QStringLiteral("  DB"),
       QStringLiteral("  8")},
      {{{QStringLiteral("DB"), QStringLiteral("8")}, {QStringLiteral("DA"), QStringLiteral("7")}},
       {QStringLiteral("DA"), QStringLiteral("7")}, QStringLiteral("  DB, DA"), QStringLiteral("  8, 7")},  // selection order
  };
  for (const Przypadek& p : przypadki) {
    const TPrzypisanieGrup w = PrzypiszGrupy(p.wybrane, p.biezaca);
    EXPECT_EQ(w.tekst, p.tekst);
    EXPECT_EQ(w.idList, p.ids);
  }
}

// Stored id lists may hold only numbers, commas and spaces; a parenthesis, an OR or an empty
// element rejects the whole list, and an empty list is valid with no ids.
TEST(GrupyListy, StoredIdListsAndReportVariables) {
  struct Przypadek {
    QString lista;
    bool ok;
    QList<int> ids;
  } przypadki[] = {
      {QString(), true, {}},
      {QStringLiteral("7"), true, {7}},
      {QStringLiteral(" 8, 7"), true, {8, 7}},
      {QStringLiteral("8, 7)"), false, {}},
      {QStringLiteral("1) OR (1=1"), false, {}},
      {QStringLiteral("8,,7"), false, {}},
  };
  for (const Przypadek& p : przypadki) {
    QList<int> ids;
    EXPECT_EQ(IdListyGrup(p.lista, &ids), p.ok) << p.lista.toStdString();
    // The ids are checked only for accepted lists.
    if (p.ok) {
      EXPECT_EQ(ids, p.ids) << p.lista.toStdString();
    }
  }
  QStringList zmienne;
  // The eight codes from KodyGrupListy, in their order, map to these report variable names.
  for (const QString& k : KodyGrupListy()) zmienne << ZmiennaGrupListy(k);
  EXPECT_EQ(zmienne, (QStringList{"GrPListD", "GrPListDa", "GrPListDb", "GrPListDc", "GrPListW", "GrPListWa", "GrPListWb",
                                  "GrPListWa1"}));
}

}  // namespace
