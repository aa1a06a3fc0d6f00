// The upgrade from 1.29 to 1.68 and the schema the whole chain leaves behind: a seeded base
// through the whole chain, the data the steps convert, a repeated run, the budget parts file, the
// unit and duplicate rules of the tasks dictionary, the repair of duplicate task codes with its
// print, the key triggers, and the procedures of the range.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <map>

#include "korvex/upgrade/AktualizacjaBazy.h"
#include "common/ApdejtDane.h"
#include "korvex/upgrade/ZadaniaDuplikaty.h"
#include "korvex/upgrade/dmMainAktualizacja.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/report/Report.h"
#include "platform/sys/Cp1250.h"

namespace {

using gui::MsgButton;

using kxtest::liczba;

void wykonaj(db::Connection& db, const QStringList& sql) {
  for (const QString& s : sql) db.execute(s);
  db.commit();
}

// The lines of the expected catalogue that the database lacks (a column line is reported with
// its relation).
QStringList brakWKatalogu(db::Connection& db) {
  QFile f(kxtest::korvexSourceDir() + QStringLiteral("/korvex/upgrade/tests/KatalogPoAktualizacji.txt"));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {QStringLiteral("(no expected catalogue)")};
  QStringList oczekiwane;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString l = in.readLine();
    if (!l.trimmed().isEmpty() && !l.startsWith(QLatin1Char('#'))) oczekiwane << l;
  }
  if (oczekiwane.size() < 1000) return {QStringLiteral("(expected catalogue too short)")};
  auto zRelacja = [](const QStringList& linie) {
    QStringList w;
    QString relacja;
    for (const QString& l : linie) {
      if (!l.startsWith(QLatin1Char(' '))) relacja = l;
      w << (l.startsWith(QLatin1Char(' ')) ? relacja + l : l);
    }
    return w;
  };
  const QStringList jest = zRelacja(kxtest::catalogue(db));
  const QSet<QString> obecne(jest.begin(), jest.end());
  QStringList brak;
  for (const QString& l : zRelacja(oczekiwane))
    if (!obecne.contains(l)) brak << l;
  return brak;
}

// The folder the budget parts file is read from, for the time of a test.
class FolderCzesci {
 public:
  explicit FolderCzesci(const QString& folder) : poprzedni_(dmMain::FolderCzesciBudzetowych()) {
    dmMain::UstawFolderCzesciBudzetowych(folder);
  }
  ~FolderCzesci() { dmMain::UstawFolderCzesciBudzetowych(poprzedni_); }

 private:
  QString poprzedni_;
};

// The list of changed codes shown by the repair, as the texts of its prepared pages.
struct PokazanaLista {
  int ile = 0;
  QStringList kody, noweKody, jednostki, poziomy;
  PokazanaLista() {
    ZadaniaDuplikaty::UstawPokazListy([this](report::Report& r) {
      const report::PreparedReport& p = r.prepare();
      ++ile;
      kody = p.texts(QStringLiteral("kod"));
      noweKody = p.texts(QStringLiteral("nowyKod"));
      jednostki = p.texts(QStringLiteral("kodJB"));
      poziomy = p.texts(QStringLiteral("nazwaPoziomu"));
    });
  }
  ~PokazanaLista() { ZadaniaDuplikaty::UstawPokazListy({}); }
};

}  // namespace

// ------------------------------------------------------------------ the catalogue of a new database

// Every table, view, procedure, trigger, generator and exception that a step of the chain names
// is in a new database after the whole chain, each column with the type the step gives.
TEST(KatalogPoAktualizacji, EveryObjectTheStepsNameWithItsColumnTypes) {
  kxtest::TestDatabase baza(kxtest::korvexTemplate());
  auto db = baza.connect();
  const QStringList brak = brakWKatalogu(*db);
  EXPECT_TRUE(brak.isEmpty()) << qPrintable(brak.join(QLatin1Char('\n')));
}

// ------------------------------------------------------------------ a base brought up in stages

class Aktualizacja168 : public kxtest::KorvexUpgradeTest {};

// A base database with units, tasks (three of them sharing a code), resolutions, plan versions
// and positions goes through the whole chain: every row stays, the catalogue is complete and the
// duplicating tasks get new codes, listed by the print.
TEST_F(Aktualizacja168, ASeededBaseGoesThroughTheWholeChain) {
  wykonaj(DB(), {
                    "INSERT INTO KX_LATA (ROKB) VALUES ('2024')",
                    "INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd')",
                    "INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA) VALUES (5, 'UG5', 'U', 'Urząd Gminy')",
                    "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO) "
                    "VALUES (10, 5, 0, 'A1', 'Drogi', 'W', '2024-01-01', '2080-12-31')",
                    "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO) "
                    "VALUES (20, 5, 0, 'A1', 'Chodniki', 'W', '2024-01-01', '2080-12-31')",
                    "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO) "
                    "VALUES (30, 5, 0, 'A1', 'Oświetlenie', 'W', '2024-01-01', '2080-12-31')",
                    // two tasks of the organ, without a unit, with one code
                    "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO) "
                    "VALUES (40, 0, 0, 'B7', 'Rezerwa', 'W', '2024-01-01', '2080-12-31')",
                    "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO) "
                    "VALUES (41, 0, 0, 'B7', 'Rezerwa celowa', 'W', '2024-01-01', '2080-12-31')",
                    "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATA_U) VALUES (31, '2024', 9, 'KX', "
                    "'2023-12-20')",
                    "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (51, 5, '2024', 9, "
                    "1, 31)",
                    "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                    "PRZEPLYW) VALUES (71, 51, 20, '600', '60016', '605', '0', 1000, 'W')",
                    "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ) VALUES (20, '2024', 21, 1000, 'P')",
                });
  const QStringList tabele = {"KX_S_JB", "KX_ZADANIA", "KX_UCHWALY", "KX_BUDZET_J", "KX_BUDZET_J_POZ",
                              "KX_ZADANIA_K", "KX_LATA"};
  std::map<QString, int> przed;
  for (const QString& t : tabele) przed[t] = liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM ") + t);

  PokazanaLista lista;
  const QStringList bledy = dokoncz();
  ASSERT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QStringLiteral(" | ")));
  EXPECT_EQ(wersja(), QStringLiteral("1.68"));
  for (const QString& t : tabele)
    EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM ") + t), przed[t]) << qPrintable(t);
  const QStringList brak = brakWKatalogu(DB());
  EXPECT_TRUE(brak.isEmpty()) << qPrintable(brak.join(QLatin1Char('\n')));

  // the lowest identifier keeps the code; the others are recoded and listed
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT ID_ZADANIA, KOD_Z FROM KX_ZADANIA ORDER BY 1")),
            (QStringList{"10|A1", "20|A1~", "30|A1~1", "40|B7", "41|B7~"}));
  EXPECT_EQ(lista.ile, 1);
  EXPECT_EQ(lista.kody, (QStringList{"B7", "A1", "A1"}));
  EXPECT_EQ(lista.noweKody, (QStringList{"B7~", "A1~", "A1~1"}));
  EXPECT_EQ(lista.jednostki, (QStringList{"", "UG5", "UG5"}));
  EXPECT_EQ(lista.poziomy, (QStringList{"Zadanie", "Zadanie", "Zadanie"}));
  TApdejtDane katalog(DB());
  for (const char* w : {"ZADANIA_TRIG_DUPLI", "ZADANIA_TRIG_DUPLU", "ZADANIA_TRIG_JB_0"})
    EXPECT_EQ(katalog.WyzwalaczAktywny(QString::fromLatin1(w)), 1) << w;
}

// The data the steps of the range convert, then a second run of the range over its own result,
// which changes nothing.
TEST_F(Aktualizacja168, TheRangeConvertsItsDataAndASecondRunChangesNothing) {
  doWersji(QStringLiteral("1.34"));
  wykonaj(DB(), {
                    "UPDATE PARAMS SET NAZWA = 'Gmina', WK = '02', PK = '64', GK = '01', GT = '1'",
                    "INSERT INTO KX_SPR_MIERNIKI (ID_SPRAW, NUMER_S) VALUES (0, 17)",
                    "INSERT INTO KX_SPR_MIERNIKI (ID_SPRAW, NUMER_S) VALUES (0, NULL)",
                    "INSERT INTO S_MIERNIKI (ID_MIERNIK, ID_MHIST, KOD, TYP) VALUES (0, 0, 'PROC', 5)",
                    "INSERT INTO S_MIERNIKI (ID_MIERNIK, ID_MHIST, KOD, TYP) VALUES (0, 0, 'SZT', 3)",
                    "INSERT INTO KX_CELE (ID_CEL, ID_CHIST, CEL) VALUES (0, 0, 'Cel')",
                    "INSERT INTO KX_MIERNIKI (ID_MIERNIKI, ID_CEL, ID_MIERNIK) SELECT 0, (SELECT MAX(ID_CEL) FROM "
                    "KX_CELE), ID_MIERNIK FROM S_MIERNIKI",
                    "INSERT INTO KX_MIERNIKI_W (ID_MIERNIK_W, ID_MIERNIKI, WART_I) SELECT 0, M.ID_MIERNIKI, 12 FROM "
                    "KX_MIERNIKI M JOIN S_MIERNIKI S ON S.ID_MIERNIK = M.ID_MIERNIK",
                    "INSERT INTO KREDYT (ID_KREDYT, NAZWA, WERSJA) VALUES (0, 'Kredyt', 0)",
                    "INSERT INTO KREDYT_SZCZEGOLY (ID_KREDYT, WERSJA, ILOSC_RAT_ROCZNIE) SELECT ID_KREDYT, 0, 4 FROM "
                    "KREDYT",
                    "INSERT INTO KREDYT_SPLATA (ID_KREDYT, DATA, RATA) SELECT ID_KREDYT, '2024-03-31', 100 FROM KREDYT",
                });
  ASSERT_TRUE(dokoncz().isEmpty());
  ASSERT_EQ(wersja(), QStringLiteral("1.68"));
  // report numbers kept as text
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT NUMER_S FROM KX_SPR_MIERNIKI ORDER BY ID_SPRAW")),
            (QStringList{"17", "<null>"}));
  // whole values of the percentage measure moved, the others stay
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT S.KOD, W.WART_I, W.WART_F FROM KX_MIERNIKI_W W JOIN KX_MIERNIKI M "
                                              "ON M.ID_MIERNIKI = W.ID_MIERNIKI JOIN S_MIERNIKI S ON S.ID_MIERNIK = "
                                              "M.ID_MIERNIK ORDER BY S.KOD")),
            (QStringList{"PROC|<null>|12", "SZT|12|<null>"}));
  // goals, credits and the switches of this installation
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT TYP_CELU, KOD_CELU FROM KX_CELE")), QStringList{"0| "});
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT SPLATA_RAT, SPLATA_KAPITALU FROM KREDYT_SPLATA")),
            QStringList{"1|1"});
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT ILOSC_RAT_KAPITALU, ROZDZIELENIE_SPLATY_KAPITALU, "
                                              "ROZDZIELENIE_SPLATY_RAT FROM KREDYT_SZCZEGOLY")),
            QStringList{"4|0|0"});
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT KOD, PARNUM FROM CONF WHERE KOD IN ('3717', '3757') ORDER BY 1")),
            (QStringList{"3717|1", "3757|0"}));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT ID_JB FROM KX_MIERNIKI ROWS 1")), 0);

  const QStringList przed = kxtest::fingerprint(DB());
  wykonaj(DB(), {"UPDATE CONF SET PARSTR = '1.29' WHERE KOD = 'VerDB'"});
  const QStringList bledy = dokoncz();
  ASSERT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QStringLiteral(" | ")));
  const QStringList po = kxtest::fingerprint(DB());
  for (qsizetype i = 0; i < std::min(przed.size(), po.size()); ++i)
    ASSERT_EQ(po[i].toStdString(), przed[i].toStdString()) << "first difference at line " << i;
  EXPECT_EQ(po.size(), przed.size());
}

// Without CzB.dat step 1.40 fails: the warning, the stop, no stamp; the next start with the
// file in place runs it again and fills the budget parts.
TEST_F(Aktualizacja168, AMissingBudgetPartsFileLeavesStep140ToTheNextStart) {
  doWersji(QStringLiteral("1.39"));
  {
    QTemporaryDir pusty;
    FolderCzesci folder(pusty.path());
    boxes.clear();
    boxes.answer(MsgButton::Yes);
    boxes.answer(MsgButton::Ok);
    boxes.answer(MsgButton::Ok);
    dm().ZadanieZakonczenia = false;
    TAktualizacjaBazy(dm()).SprawdzWersjeBazy();
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Nie wypełniono tabeli S_CZESCI_B"));
    EXPECT_TRUE(boxes.shown()[2].text.startsWith(QStringLiteral("Błąd w czasie aktualizacji \"1.40\".")));
    EXPECT_TRUE(dm().ZadanieZakonczenia);
    EXPECT_EQ(wersja(), QStringLiteral("1.39"));
    EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_CZESCI_B")), 0);
  }
  ASSERT_TRUE(dokoncz().isEmpty());
  EXPECT_EQ(wersja(), QStringLiteral("1.68"));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_CZESCI_B")), 107);
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT KOD_CZB, NAZWA, DATA_OD, DATA_DO FROM S_CZESCI_B WHERE KOD_CZB IN "
                                              "('01', '15/02', '85/10', '88') ORDER BY 1")),
            (QStringList{"01|Kancelaria Prezydenta RP|2010-01-01|2080-12-31",
                         "15/02|Sąd Apelacyjny w Warszawie|2010-01-01|2080-12-31",
                         "85/10|Województwo łódzkie|2010-01-01|2080-12-31",
                         "88|Powszechne jednostki organizacyjne prokuratury|2010-03-31|2080-12-31"}));
  // the subsidy groups with their paragraphs; the statement columns
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT TRIM(G.KOD_GRPAR), COUNT(P.PAR) FROM KX_S_GRUPY_PAR_X G LEFT JOIN "
                                              "KX_GRUPY_PAR P ON P.ID_GRPAR = G.ID_GRPAR WHERE G.RODZAJ = 2 GROUP BY 1 "
                                              "ORDER BY 1")),
            (QStringList{"d1C|14", "d1Po|5", "d1Pr|3", "d2C|6", "d2Po|2", "d2Pr|1"}));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_SPR_COL")), 6);
}

// ------------------------------------------------------------------ the budget parts file

class CzesciBudzetowe : public kxtest::KorvexDbTest {
 protected:
  void SetUp() override {
    KorvexDbTest::SetUp();
    wykonaj(DB(), {"DELETE FROM S_CZESCI_B"});
  }
  // The file in a folder of its own, Windows-1250 with CR LF.
  void plik(const QStringList& linie) {
    QFile f(folder_.filePath(QStringLiteral("CzB.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Cp1250::encode(linie.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  }
  QTemporaryDir folder_;
};

TEST_F(CzesciBudzetowe, LinesBecomeCodesAndNamesFromTheSixthCharacter) {
  struct Przypadek {
    const char* opis;
    QStringList linie;
    bool wynik;
    QStringList wiersze;
  };
  QStringList dziesiec;
  for (int i = 1; i <= 10; ++i) dziesiec << QStringLiteral("85/%1 Województwo %1").arg(i * 2, 2, 10, QLatin1Char('0'));
  const Przypadek przypadki[] = {
      {"nine lines: nothing", {"01   A", "02   B", "03   C", "04   D", "05   E", "06   F", "07   G", "08   H", "09   I"},
       true, {}},
      {"ten slashed codes", dziesiec, true, {"85/02|Województwo 02|2010-01-01", "85/20|Województwo 20|2010-01-01"}},
      {"two-digit codes, 88 from 31 March 2010",
       {"01   Kancelaria", "02   Sejm", "03   Senat", "04   SN", "05   NSA", "06   TK", "07   NIK", "08   RPO",
        "09   KRRiT", "88   Prokuratura"},
       true, {"01|Kancelaria|2010-01-01", "88|Prokuratura|2010-03-31"}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    wykonaj(DB(), {"DELETE FROM S_CZESCI_B"});
    plik(p.linie);
    FolderCzesci folder(folder_.path());
    EXPECT_EQ(dmMain::UtworzCzesciBudzetowe(), p.wynik);
    const QStringList wiersze = kxtest::rows(DB(), QStringLiteral("SELECT KOD_CZB, NAZWA, DATA_OD FROM S_CZESCI_B ORDER "
                                                                  "BY KOD_CZB"));
    if (p.wiersze.isEmpty()) {
      EXPECT_TRUE(wiersze.isEmpty());
    } else {
      EXPECT_EQ(wiersze.size(), p.linie.size());
      EXPECT_EQ(wiersze.first(), p.wiersze.first());
      EXPECT_EQ(wiersze.last(), p.wiersze.last());
    }
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CzesciBudzetowe, AMissingFileWarnsAndLoadsNothing) {
  FolderCzesci folder(folder_.path());
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(dmMain::UtworzCzesciBudzetowe());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Nie wypełniono tabeli S_CZESCI_B"));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_CZESCI_B")), 0);
  // a table that has rows is not loaded again
  plik({"01   A"});
  wykonaj(DB(), {"INSERT INTO S_CZESCI_B (ID_CZB, KOD_CZB, NAZWA) VALUES (0, '99', 'własna')"});
  EXPECT_TRUE(dmMain::UtworzCzesciBudzetowe());
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT KOD_CZB FROM S_CZESCI_B")), QStringList{"99"});
}

// ------------------------------------------------------------------ rules of the tasks dictionary

class ZadaniaPoAktualizacji : public kxtest::KorvexDbTest {
 protected:
  void SetUp() override {
    KorvexDbTest::SetUp();
    zasiew()
        .jednostka(
            {.id = 5, .kod = QStringLiteral("UG5"), .nazwa = QStringLiteral("Urząd"), .od = {}, .do_ = {}, .rodzic = 5})
        .jednostka({.id = 6,
                    .kod = QStringLiteral("SP6"),
                    .nazwa = QStringLiteral("Szkoła"),
                    .od = {},
                    .do_ = {},
                    .rodzic = 6});
    DB().commit();
  }
  // A task version; the database's rules apply.
  void zadanie(int id, int zhist, const QString& kod, int jb, int poziom = 0, const QString& przeplyw = "W",
               int zadLevel = 1) {
    zasiew().zadanie({.id = id,
                      .hist = zhist,
                      .jb = jb,
                      .kod = kod,
                      .nazwa = QStringLiteral("zadanie"),
                      .przeplyw = przeplyw,
                      .od = {},
                      .do_ = {},
                      .odH = QDate(2024, 1, 1),
                      .doH = QDate(2080, 12, 31),
                      .inne = {{QStringLiteral("LEVEL_NO"), poziom}, {QStringLiteral("ZAD_LEVEL"), zadLevel}}});
  }
  // Tasks as an older database held them: the duplicate rules off while they are inserted.
  void starszeZadania(const std::function<void()>& wstaw) {
    wykonaj(DB(), {"ALTER TRIGGER ZADANIA_TRIG_DUPLI INACTIVE", "ALTER TRIGGER ZADANIA_TRIG_DUPLU INACTIVE"});
    wstaw();
    wykonaj(DB(), {"ALTER TRIGGER ZADANIA_TRIG_DUPLI ACTIVE", "ALTER TRIGGER ZADANIA_TRIG_DUPLU ACTIVE"});
  }
  QString blad(const std::function<void()>& f) {
    try {
      f();
    } catch (const db::DbError& e) {
      DB().rollback();
      return e.message();
    }
    return QString();
  }
  QStringList kody() {
    return kxtest::rows(DB(), QStringLiteral("SELECT ID_ZADANIA, ID_ZHIST, KOD_Z FROM KX_ZADANIA ORDER BY 1, 2"));
  }
};

TEST_F(ZadaniaPoAktualizacji, TheDuplicateRulesRefuseAnotherTaskWithTheSameKey) {
  zadanie(10, 0, QStringLiteral("A1"), 5);
  zadanie(10, 1, QStringLiteral("A1"), 5);  // a version of the same task
  zadanie(11, 0, QStringLiteral("A1"), 6);  // another unit
  zadanie(12, 0, QStringLiteral("A1"), 5, 0, QStringLiteral("D"));  // another flow
  zadanie(13, 0, QStringLiteral("A1"), 5, 1);  // another level
  DB().commit();
  const QString komunikat = QStringLiteral("Błąd! Duplikat zadania: ID+poziom+kody+JB+przepływ.");
  EXPECT_TRUE(blad([&] { zadanie(14, 0, QStringLiteral("A1"), 5); }).contains(komunikat));
  zadanie(15, 0, QStringLiteral("A2"), 5);
  EXPECT_TRUE(blad([&] {
                DB().execute(QStringLiteral("UPDATE KX_ZADANIA SET KOD_Z = 'A1' WHERE ID_ZADANIA = 15"));
              }).contains(komunikat));
  // the unit: none given means 0; a top task of a unit must name it
  DB().execute(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_UCHWALY, LEVEL_NO, ZAD_LEVEL, KOD_Z) "
                              "VALUES (16, 0, 0, 1, 0, 'P1')"));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT ID_JB FROM KX_ZADANIA WHERE ID_ZADANIA = 16")), 0);
  EXPECT_TRUE(blad([&] { zadanie(17, 0, QStringLiteral("Z1"), 0); })
                  .contains(QStringLiteral("Bład! Zadanie poziomu 0 nie może być bez JB.")));
}

TEST_F(ZadaniaPoAktualizacji, TheRepairRecodesDuplicatesAndListsThem) {
  starszeZadania([&] {
    zadanie(10, 0, QStringLiteral("A1"), 5);
    zadanie(20, 0, QStringLiteral("A1"), 5);
    zadanie(20, 1, QStringLiteral("A1"), 5);
    zadanie(30, 0, QStringLiteral("A1"), 5);
    zadanie(35, 0, QStringLiteral("A1"), 6);  // another unit: no duplicate
    // fifteen characters: the candidates are cut to the column's width
    zadanie(50, 0, QStringLiteral("ABCDEFGHIJKLMNO"), 5);
    zadanie(60, 0, QStringLiteral("ABCDEFGHIJKLMNO"), 5);
    zadanie(70, 0, QStringLiteral("ABCDEFGHIJKLMNO"), 5);
    // a candidate taken under the same level, unit and flow is skipped; under another unit not
    zadanie(80, 0, QStringLiteral("B1~"), 5);
    zadanie(82, 0, QStringLiteral("B1"), 5);
    zadanie(83, 0, QStringLiteral("B1"), 5);
    zadanie(90, 0, QStringLiteral("C1~"), 6);
    zadanie(91, 0, QStringLiteral("C1"), 5);
    zadanie(92, 0, QStringLiteral("C1"), 5);
  });
  PokazanaLista lista;
  ZadaniaDuplikaty::PoprawDuplikaty();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(kody(), (QStringList{"10|0|A1", "20|0|A1~", "20|1|A1~", "30|0|A1~1", "35|0|A1", "50|0|ABCDEFGHIJKLMNO",
                                 "60|0|ABCDEFGHIJKLMN~", "70|0|ABCDEFGHIJKLM~1", "80|0|B1~", "82|0|B1", "83|0|B1~1",
                                 "90|0|C1~", "91|0|C1", "92|0|C1~"}));
  ASSERT_EQ(lista.ile, 1);
  // ordered by level, unit and old code
  EXPECT_EQ(lista.kody, (QStringList{"A1", "A1", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO", "B1", "C1"}));
  EXPECT_EQ(lista.noweKody,
            (QStringList{"A1~", "A1~1", "ABCDEFGHIJKLMN~", "ABCDEFGHIJKLM~1", "B1~1", "C1~"}));
  EXPECT_EQ(lista.jednostki, QStringList(6, QStringLiteral("UG5")));
  EXPECT_EQ(lista.poziomy, QStringList(6, QStringLiteral("Zadanie")));
  TApdejtDane katalog(DB());
  for (const char* w : {"ZADANIA_TRIG_DUPLI", "ZADANIA_TRIG_DUPLU", "ZADANIA_TRIG_JB_0"})
    EXPECT_EQ(katalog.WyzwalaczAktywny(QString::fromLatin1(w)), 1) << w;

  // nothing left to repair: no changes, no print
  ZadaniaDuplikaty::PoprawDuplikaty();
  EXPECT_EQ(lista.ile, 1);
}

// A repair whose duplicate rules cannot be switched on again (another workstation holds the
// trigger) is reported as a failure: no list of changes as if the repair had been saved.
TEST_F(ZadaniaPoAktualizacji, ARuleThatCannotBeSwitchedOnAgainFailsTheRepair) {
  starszeZadania([&] {
    zadanie(10, 0, QStringLiteral("A1"), 5);
    zadanie(20, 0, QStringLiteral("A1"), 5);
  });
  auto inne = db_->connect();
  // while the codes are changed, another attachment alters the rule and keeps it uncommitted
  struct NaprawaZBlokada : TZadaniaDuplikaty {
    NaprawaZBlokada(TdtmMain& dm, db::Connection& c) : TZadaniaDuplikaty(dm), inne(c) {}
    QString WyznaczKod(int idZadania, const Klucz& klucz) override {
      if (!zablokowany) inne.execute(QStringLiteral("ALTER TRIGGER ZADANIA_TRIG_DUPLI INACTIVE"));
      zablokowany = true;
      return TZadaniaDuplikaty::WyznaczKod(idZadania, klucz);
    }
    db::Connection& inne;
    bool zablokowany = false;
  };
  PokazanaLista lista;
  NaprawaZBlokada naprawa(dm(), *inne);
  EXPECT_ANY_THROW(naprawa.Wykonaj());
  EXPECT_TRUE(naprawa.zablokowany);
  EXPECT_EQ(lista.ile, 0);
  inne->rollback();
  DB().rollback();
}

// The codes are changed and committed; a template that cannot be loaded is reported by its name.
TEST_F(ZadaniaPoAktualizacji, AMissingTemplateIsAnErrorNamingTheFile) {
  starszeZadania([&] {
    zadanie(10, 0, QStringLiteral("A1"), 5);
    zadanie(20, 0, QStringLiteral("A1"), 5);
  });
  QTemporaryDir pusty;
  ZadaniaDuplikaty::UstawFolderSzablonow(pusty.path());
  boxes.answer(MsgButton::Ok);
  ZadaniaDuplikaty::PoprawDuplikaty();
  ZadaniaDuplikaty::UstawFolderSzablonow(kxtest::korvexSourceDir() + QStringLiteral("/reports"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("ListaZmienionychKodowDuplikatowZadan.xml")));
  DB().rollback();
  EXPECT_EQ(kody(), (QStringList{"10|0|A1", "20|0|A1~"}));
}

// An older database whose unit column takes nulls and has no default: 1.59 makes it NOT NULL with
// the default 0 through the engine's own statements, and empty units become 0.
TEST_F(ZadaniaPoAktualizacji, Step159MakesTheUnitRequiredWithDefaultZero) {
  wykonaj(DB(), {"DROP TRIGGER ZADANIA_TRIG_JB_DEF", "DROP TRIGGER ZADANIA_TRIG_JB_0",
                 "ALTER TABLE KX_ZADANIA ALTER ID_JB DROP NOT NULL", "ALTER TABLE KX_ZADANIA ALTER ID_JB DROP DEFAULT"});
  DB().execute(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_UCHWALY, LEVEL_NO, ZAD_LEVEL, KOD_Z) "
                              "VALUES (21, 0, 0, 1, 0, 'N1')"));
  zadanie(22, 0, QStringLiteral("N2"), 0, 1, QStringLiteral("W"), 0);
  wykonaj(DB(), {"UPDATE CONF SET PARSTR = '1.54' WHERE KOD = 'VerDB'"});
  TApdejtDane katalog(DB());
  ASSERT_FALSE(katalog.CzyNotNull(QStringLiteral("KX_ZADANIA"), QStringLiteral("ID_JB")));
  ASSERT_TRUE(DB().value(QStringLiteral("SELECT ID_JB FROM KX_ZADANIA WHERE ID_ZADANIA = 21")).isNull());

  const QStringList bledy = kxtest::upgradeKorvexDatabase(dm());
  ASSERT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QStringLiteral(" | ")));
  EXPECT_EQ(dm().ConfTekst(QStringLiteral("VerDB")), QStringLiteral("1.68"));
  EXPECT_TRUE(katalog.CzyNotNull(QStringLiteral("KX_ZADANIA"), QStringLiteral("ID_JB")));
  EXPECT_EQ(katalog.DomyslnaWartoscPola(QStringLiteral("KX_ZADANIA"), QStringLiteral("ID_JB")).trimmed(),
            QStringLiteral("0"));
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT ID_ZADANIA, ID_JB FROM KX_ZADANIA WHERE ID_ZADANIA IN (21, 22) "
                                              "ORDER BY 1")),
            (QStringList{"21|0", "22|0"}));
  EXPECT_FALSE(katalog.IstniejeWyzwalacz(QStringLiteral("ZADANIA_TRIG_JB0")));
  for (const char* w : {"ZADANIA_TRIG_JB_DEF", "ZADANIA_TRIG_JB_0"})
    EXPECT_EQ(katalog.WyzwalaczAktywny(QString::fromLatin1(w)), 1) << w;
}

// ------------------------------------------------------------------ key triggers

// Every table of 1.60 that exists has its key trigger, and no other trigger of the table sets the
// key; a key of 0 is replaced, a key supplied by the program is kept.
TEST_F(ZadaniaPoAktualizacji, KeyTriggersAssignKeysOfZeroAndKeepSuppliedOnes) {
  TApdejtDane katalog(DB());
  int tabel = 0;
  for (const dmMain::WyzwalaczKlucza& w : dmMain::WyzwalaczeKluczy()) {
    if (!katalog.IstniejeTabela(w.tabela)) {
      EXPECT_TRUE(w.tabela.startsWith(QLatin1String("FK_")) || w.tabela.startsWith(QLatin1String("KX_WYDRUKI")) ||
                  w.tabela == QLatin1String("KX_BUDZET_O_POZ"))
          << qPrintable(w.tabela);
      continue;
    }
    ++tabel;
    SCOPED_TRACE(w.tabela.toStdString());
    EXPECT_EQ(katalog.WyzwalaczAktywny(w.wyzwalacz), 1);
    EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT RDB$TRIGGER_TYPE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = '%1'")
                               .arg(w.wyzwalacz)),
              17);  // before insert or update
    const QStringList inne = kxtest::rows(
        DB(), QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = '%1' AND "
                             "RDB$TRIGGER_NAME <> '%2' AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0 AND "
                             "UPPER(RDB$TRIGGER_SOURCE) CONTAINING 'NEW.%3 ='")
                  .arg(w.tabela, w.wyzwalacz, w.kolumna));
    EXPECT_TRUE(inne.isEmpty()) << qPrintable(inne.join(QLatin1Char(',')));
  }
  EXPECT_GT(tabel, 70);

  struct Wstawienie {
    const char* tabela;
    const char* klucz;
    const char* sql;  // :K is the key
  };
  const Wstawienie wstawienia[] = {
      {"KX_CELE", "ID_CEL", "INSERT INTO KX_CELE (ID_CEL, ID_CHIST, CEL) VALUES (:K, 1, 'wersja')"},
      {"KX_S_KONTR", "ID_KONTR", "INSERT INTO KX_S_KONTR (ID_KONTR, NAZWA) VALUES (:K, 'Kontrahent')"},
      {"S_MIERNIKI", "ID_MIERNIK", "INSERT INTO S_MIERNIKI (ID_MIERNIK, ID_MHIST, KOD, TYP) VALUES (:K, 0, 'M', 1)"},
      {"SEC_SESSION", "ID_SEC_SESSION", "INSERT INTO SEC_SESSION (ID_SEC_SESSION) VALUES (:K)"},
      {"KX_S_SPR_COL", "COL_ID", "INSERT INTO KX_S_SPR_COL (TYPSPR, COL_ID, COL_S) VALUES ('X', :K, 'X')"},
      {"KREDYT_ODMIANA", "ID_ODMIANA", "INSERT INTO KREDYT_ODMIANA (ID_KREDYT, ID_ODMIANA) VALUES (1, :K)"},
      {"QUELLEXMAP", "IDD", "INSERT INTO QUELLEXMAP (IDD, ROK) VALUES (:K, '24')"},
  };
  for (const Wstawienie& w : wstawienia) {
    SCOPED_TRACE(w.tabela);
    for (const int k : {0, 987654}) {
      db::Statement s(DB(), QString::fromLatin1(w.sql) + QStringLiteral(" RETURNING ") + QLatin1String(w.klucz));
      s.setParam(QStringLiteral("K"), k);
      s.execute();
      if (k == 0)
        EXPECT_GT(s.value(0).toInt(), 0);
      else
        EXPECT_EQ(s.value(0).toInt(), k);
    }
  }
  DB().rollback();
}

// The register's tables get their key triggers where the register is installed.
TEST_F(ZadaniaPoAktualizacji, KeyTriggersOfTheRegistersTablesWhereTheyExist) {
  wykonaj(DB(), {"CREATE TABLE FK_OKRESY (ID INTEGER NOT NULL, NAZWA VARCHAR(20))",
                 "CREATE TABLE FK_S_POZIOMY (ID INTEGER NOT NULL, NAZWA VARCHAR(20))"});
  dmMain::UtworzWyzwalaczeKluczy();
  EXPECT_TRUE(boxes.shown().empty());
  TApdejtDane katalog(DB());
  EXPECT_EQ(katalog.WyzwalaczAktywny(QStringLiteral("TRIG_FK_OKRESY")), 1);
  EXPECT_EQ(katalog.WyzwalaczAktywny(QStringLiteral("FKSPOZIOMY_T_ID")), 1);
  EXPECT_EQ(katalog.WyzwalaczAktywny(QStringLiteral("TRIG_FK_ZR_FIN")), 2);
  EXPECT_GT(DB().value(QStringLiteral("INSERT INTO FK_S_POZIOMY (ID, NAZWA) VALUES (0, 'p') RETURNING ID")).toInt(), 0);
  DB().rollback();
}

// ------------------------------------------------------------------ procedures and columns of the range

TEST_F(ZadaniaPoAktualizacji, ExecutionAgainstThePlanAndAncestorsOfATask) {
  // execution of unit 5 on 2024-06-30 against the adopted plan of resolutions adopted by then
  wykonaj(DB(), {
                    "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATA_U, DATA_UOD) VALUES (31, '2024', 9, "
                    "'KX', '2023-12-20', '2024-01-01')",
                    "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATA_U, DATA_UOD) VALUES (32, '2024', 9, "
                    "'KP', '2024-09-01', '2024-09-01')",
                    "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (51, 5, '2024', 9, "
                    "1, 31)",
                    "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (52, 5, '2024', 9, "
                    "2, 32)",
                    "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                    "PRZEPLYW) VALUES (71, 51, 10, '600', '60016', '605', '0', 1000, 'W')",
                    "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                    "PRZEPLYW) VALUES (72, 52, 10, '600', '60016', '605', '0', 500, 'W')",
                    "INSERT INTO KX_PWYK (ID_PWYK) VALUES (81)",
                    "INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_PWYK, ID_JB) VALUES (82, 81, 5)",
                    "INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, "
                    "ID_ZADANIA, WARTOSC) VALUES (83, 82, 'W', '600', '60016', '605', '0', 10, 400)",
                    "INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, "
                    "ID_ZADANIA, WARTOSC) VALUES (84, 82, 'Z', '600', '60016', '605', '0', 10, 5)",
                });
  const QString dluga = QString(350, QLatin1Char('n'));
  zadanie(10, 0, QStringLiteral("D1"), 5);
  DB().execute(QStringLiteral("UPDATE KX_ZADANIA SET NAZWA = :N WHERE ID_ZADANIA = 10"), {{QStringLiteral("N"), dluga}});
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT ID_PWYK_J_POZ, PRZEPLYW, WARTOSC, BUDWARTOSC, SKOD_Z, "
                                              "CHAR_LENGTH(SNAZWA_ZAD) FROM GET_WYKONANIE(82, 5, '2024', '2024-06-30')")),
            QStringList{"83|W|400|1000|D1|350"});
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_PWYK_J_POZ_TEMP")), 0);

  // a chain of six tasks: the task and at most four ancestors, nearest first
  for (int i = 1; i <= 6; ++i) zadanie(100 + i, 0, QStringLiteral("Z%1").arg(i), 5, i);
  for (int i = 2; i <= 6; ++i)
    DB().execute(QStringLiteral("UPDATE KX_ZADANIA SET ZAD_PARENT = %1 WHERE ID_ZADANIA = %2").arg(99 + i).arg(100 + i));
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT ID_ZADANIA FROM ZADANIE_AND_PARENT('2024-01-01', 106, 0)")),
            (QStringList{"106", "105", "104", "103", "102"}));
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT CHAR_LENGTH(NAZWA) FROM ZADANIE_AND_PARENT('2024-01-01', 10, 0)")),
            QStringList{"350"});
  DB().rollback();
}
