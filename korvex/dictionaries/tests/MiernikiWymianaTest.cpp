/*
 * Exchanges measures between two databases: a unit of database A is written to an XML file, the
 * file may be edited through a module's in-memory datasets, and it is imported into database B,
 * whose tables are then read back row by row. SetUp points the session and parameters at a freshly
 * written ini before any module is built, and seeds A; TearDown undoes this in reverse. The
 * helpers share one temporary directory: eksportuj writes the file from A, zmien reloads it
 * against B and saves a changed copy, and importuj imports it with queued box answers and returns
 * the last box.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "korvex/dictionaries/dmMiernikiEksportImport.h"
#include "korvex/dictionaries/fmMiernikiEksport.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/Sesja.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Cp1250.h"

namespace {

using kxtest::rows;

// Database A (the core module's) holds unit 10 with a task under a common parent task, a goal, a
// measure with a base value and its assignment to the unit; database B is a second installation.
class MiernikiWymianaTest : public kxtest::SlownikiDbTest {
 protected:
  // Holds the ini, the export tree, logs and edited copies; QTemporaryDir deletes it with the
  // fixture, so each test starts without any of them.
  QTemporaryDir dir;
  std::unique_ptr<kxtest::TestDatabase> bazaB;
  // Connection to bazaB; TearDown resets it before bazaB itself.
  std::unique_ptr<db::Connection> B;

  void SetUp() override {
    SlownikiDbTest::SetUp();
    const QString ini = dir.filePath(QStringLiteral("Korvex.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The ini uses CRLF lines. ID_SRC comes back as ID_ZRODLA of every KX_MAPOWANIE row after an
    // import, and ExportDir is the root of the folder the unit export builds, which eksportuj
    // expects as Eksport/2024/Mierniki_ under dir.
    f.write("[Settings]\r\nID_SRC=4711\r\n[Eksport wewn]\r\nExportDir=" + dir.filePath(QStringLiteral("Eksport")).toUtf8() + "\r\n");
    f.close();
    // The session reads this same ini and its paths and login point into dir before TParamsKX is
    // built from the file, so every module made afterwards sees these settings.
    Sesja().Ini.setFileName(ini);
    Sesja().MainPath = dir.path();
    Sesja().DataPath = dir.path();
    Sesja().UserLogin = QStringLiteral("TEST");
    UstawParamsKX(std::make_unique<TParamsKX>(ini));
    // B starts from the template alone, so anything of unit 10 found in it came through the file.
    bazaB = std::make_unique<kxtest::TestDatabase>(kxtest::korvexTemplate());
    B = bazaB->connect();
    // Unit 10 has code SP1 and a REGON but no REGON2; B's units are matched against these three
    // values.
    jednostka(DB(), 10, QStringLiteral("SP1"), QStringLiteral("111111111"), {});
    // Task 100 belongs to no unit (ID_JB 0) and is the parent of task 101; it is imported even
    // when the unit's own task is skipped.
    sql(QStringLiteral("insert into KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, ID_UCHWALY, KOD_Z, PRZEPLYW, ZAD_LEVEL, LEVEL_NO, NAZWA, "
                       "ZAD_PARENT, DATAH_OD, DATAH_DO) values (100, 0, 0, 0, 'P', 'W', 0, 1, 'Nadrzędne', 0, '2024-01-01', '2080-12-31')"));
    // The doubled apostrophe in NAZWA and the CRLF inside OPIS let the first test check that
    // quotes and line breaks survive the XML round trip.
    sql(QStringLiteral("insert into KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, ID_UCHWALY, KOD_Z, PRZEPLYW, ZAD_LEVEL, LEVEL_NO, NAZWA, "
                       "ZAD_PARENT, DATAH_OD, DATAH_DO, OPIS) values (101, 0, 10, 0, 'Z1', 'W', 1, 0, 'Zadanie ''szkolne''', 100, "
                       "'2024-01-01', '2080-12-31', 'Opis\r\nw dwóch liniach')"));
    // Goal 200 hangs on task 101; measure 300 is linked to it by KX_MIERNIKI row 400 below.
    sql(QStringLiteral("insert into KX_CELE (ID_CEL, ID_CHIST, ID_ZADANIA, KOD_CELU, CEL, DATA_OD) values (200, 0, 101, 'C1', "
                       "'Cel z ''apostrofem''', '2024-01-01')"));
    sql(QStringLiteral("insert into S_MIERNIKI (ID_MIERNIK, ID_MHIST, KOD, NAZWA, TYP, JMIARY) values (300, 0, 'M1', 'Liczba uczniów', 1, 'os.')"));
    sql(QStringLiteral("insert into KX_MIERNIKI (ID_MIERNIKI, ID_CEL, ID_MIERNIK) values (400, 200, 300)"));
    // Value 500 is of kind 1, the base value, with integer, float and year; value 501 of kind 2 is
    // left out by the unit export, as the first test checks.
    sql(QStringLiteral("insert into KX_MIERNIKI_W (ID_MIERNIK_W, ID_MIERNIKI, ID_ZADANIA, RODZAJ, WART_I, WART_F, ROKB_P) values (500, "
                       "400, 101, 1, 5, 2.5, '2024')"));
    sql(QStringLiteral("insert into KX_MIERNIKI_W (ID_MIERNIK_W, ID_MIERNIKI, ID_ZADANIA, RODZAJ, WART_I) values (501, 400, 101, 2, 7)"));
    // ID 0 lets the database give the key, as the upgrade test shows for this table; the row
    // assigns version 0 of measure 300 to unit 10.
    sql(QStringLiteral("insert into S_MIERNIKI_JB (ID, ID_MIERNIK, ID_MHIST, ID_JB) values (0, 300, 0, 10)"));
  }
  // Resets the connection before the database it belongs to, then drops the parameters and the
  // session settings.
  void TearDown() override {
    B.reset();
    bazaB.reset();
    UstawParamsKX(nullptr);
    // The ini and the paths are moved off dir, which is deleted with the fixture.
    Sesja().Ini.setFileName(QStringLiteral("WIN.INI"));
    Sesja().MainPath.clear();
    Sesja().DataPath.clear();
    Sesja().UserLogin.clear();
    SlownikiDbTest::TearDown();
  }

  // Inserts and commits a unit on the given connection; an empty REGON or REGON2 is stored as
  // NULL, not as an empty string, which is what the matching cases mean by a unit without REGON.
  // Committing keeps the unit in place when a failed import rolls back, so fingerprints taken
  // after it stay comparable.
  static void jednostka(db::Connection& c, int id, const QString& kod, const QString& regon, const QString& regon2) {
    c.execute(QStringLiteral("insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA, REGON, REGON2, DPOCZ, DKON) values (:ID, 0, "
                             ":K, 'J', :N, :R, :R2, '2001-01-01', '2080-12-31')"),
              {{QStringLiteral("ID"), id},
               {QStringLiteral("K"), kod},
               {QStringLiteral("N"), QStringLiteral("Jednostka ") + kod},
               {QStringLiteral("R"), regon.isEmpty() ? QVariant() : QVariant(regon)},
               {QStringLiteral("R2"), regon2.isEmpty() ? QVariant() : QVariant(regon2)}});
    c.commit();
  }

  // Exports unit 10 of A; the file's path.
  QString eksportuj() {
    // Built on A's connection, so this module reads A's tables.
    TdtmMiernikiEksportImport m(DB());
    QString folder, nazwa;
    // WybierzPlikZapisu receives the proposed folder and name and returns the target path; here
    // the path has no extension, and the file is then expected at that path with .xml added.
    m.WybierzPlikZapisu = [&](const QString& f, const QString& n) {
      folder = f;
      nazwa = n;
      return QDir(f).filePath(n);
    };
    m.JednostkaEksportu = 10;
    EXPECT_TRUE(m.EksportujJednostke());
    // The name is Mierniki_ plus the unit code, and the folder is ExportDir, the budget year and
    // Mierniki_; a mismatch only adds failures, the path is still returned.
    EXPECT_EQ(nazwa, QStringLiteral("Mierniki_SP1"));
    EXPECT_EQ(folder, dir.filePath(QStringLiteral("Eksport/2024/Mierniki_")));
    return QDir(folder).filePath(nazwa + QStringLiteral(".xml"));
  }

  // Changes the file's datasets through a module and saves them as a new file.
  QString zmien(const QString& plik, const std::function<void(TdtmMiernikiEksportImport&)>& zmiana) {
    // Loading the file against B writes nothing to B; only the datasets held in memory are changed
    // and then saved.
    TdtmMiernikiEksportImport m(*B);
    EXPECT_TRUE(m.WczytajPlik(plik));
    zmiana(m);
    const QString nowy = dir.filePath(QStringLiteral("zmieniony.xml"));
    // Always the same name, so each case of a loop overwrites the copy of the previous one.
    m.XMLDataset.SaveToFile(nowy);
    return nowy;
  }

  // Imports into B, answering the summary box; the summary's text and title.
  std::pair<QString, QString> importuj(const QString& plik, const QString& log = {}, int boksowPrzed = 0) {
    TdtmMiernikiEksportImport m(*B);
    // Logging is on only when a log path is given.
    m.LogowanieWlaczone = !log.isEmpty();
    m.PlikLogu = log;
    boxes.clear();
    // One Ok is queued for each box expected before the summary plus one for the summary itself;
    // boksowPrzed 1 queues two.
    for (int i = 0; i <= boksowPrzed; ++i) boxes.answer(gui::MsgButton::Ok);
    m.ImportujBezDokumentu(plik);
    EXPECT_FALSE(boxes.shown().empty());
    // Keeps back() off an empty list when the import showed no box.
    if (boxes.shown().empty()) return {};
    return {boxes.shown().back().text, boxes.shown().back().title};
  }

  // Rows come back as columns joined by '|', with NULL shown as <null>, as the expectations show.
  QStringList wB(const QString& s) { return rows(*B, s); }
  int ileB(const QString& tabela) { return kxtest::liczba(*B, QStringLiteral("select count(*) from ") + tabela); }
};

TEST_F(MiernikiWymianaTest, UnitExportedFromOneDatabaseIsImportedIntoAnother) {
  const QString plik = eksportuj();
  ASSERT_TRUE(QFile::exists(plik));
  // B's unit 20 has the same code and REGON as A's unit 10, so the import maps unit 10 to 20.
  jednostka(*B, 20, QStringLiteral("SP1"), QStringLiteral("111111111"), {});
  // Counted rather than assumed, so template rows in KX_ZADANIA do not matter; the import must add
  // exactly P and Z1.
  const int zadaniaPrzed = ileB(QStringLiteral("KX_ZADANIA"));

  const auto [tekst, tytul] = importuj(plik);
  EXPECT_EQ(tekst, QStringLiteral("Zakończono import mierników bez dokumentu."));
  EXPECT_EQ(tytul, QStringLiteral("INFORMACJA"));
  EXPECT_EQ(ileB(QStringLiteral("KX_ZADANIA")), zadaniaPrzed + 2);
  // The parent's code is fetched by subquery, so ZAD_PARENT is checked to point at B's own key of
  // task P, not at A's 100.
  const QStringList zad = wB(QStringLiteral(
      "select z.KOD_Z, z.ID_JB, z.ZAD_LEVEL, z.NAZWA, z.OPIS, (select p.KOD_Z from KX_ZADANIA p where p.ID_ZADANIA = z.ZAD_PARENT) "
      "from KX_ZADANIA z where z.KOD_Z in ('P', 'Z1') order by z.KOD_Z"));
  // P keeps unit 0 and Z1 now belongs to unit 20; the name's apostrophe and the description's CRLF
  // arrive unchanged.
  EXPECT_EQ(zad, (QStringList{QStringLiteral("P|0|0|Nadrzędne|<null>|<null>"),
                              QStringLiteral("Z1|20|1|Zadanie 'szkolne'|Opis\r\nw dwóch liniach|P")}));
  EXPECT_EQ(wB(QStringLiteral("select c.KOD_CELU, c.CEL, c.ID_CHIST, z.KOD_Z from KX_CELE c join KX_ZADANIA z on z.ID_ZADANIA = c.ID_ZADANIA")),
            QStringList{QStringLiteral("C1|Cel z 'apostrofem'|0|Z1")});
  EXPECT_EQ(wB(QStringLiteral("select KOD, ID_MHIST, NAZWA, JMIARY from S_MIERNIKI")), QStringList{QStringLiteral("M1|0|Liczba uczniów|os.")});
  EXPECT_EQ(wB(QStringLiteral("select c.KOD_CELU, s.KOD from KX_MIERNIKI m join KX_CELE c on c.ID_CEL = m.ID_CEL join S_MIERNIKI s on "
                              "s.ID_MIERNIK = m.ID_MIERNIK")),
            QStringList{QStringLiteral("C1|M1")});
  // only the base value goes: kind 2 is no value of the unit export
  EXPECT_EQ(wB(QStringLiteral("select w.RODZAJ, w.WART_I, w.WART_F, w.ROKB_P, w.ID_SPRAW, z.KOD_Z from KX_MIERNIKI_W w join KX_ZADANIA z on "
                              "z.ID_ZADANIA = w.ID_ZADANIA")),
            QStringList{QStringLiteral("1|5|2.5|2024|<null>|Z1")});
  // The assignment follows the unit mapping: unit 10 of the file becomes 20.
  EXPECT_EQ(wB(QStringLiteral("select s.KOD, j.ID_MHIST, j.ID_JB from S_MIERNIKI_JB j join S_MIERNIKI s on s.ID_MIERNIK = j.ID_MIERNIK")),
            QStringList{QStringLiteral("M1|0|20")});
  // Each imported task leaves a mapping row with the ini's source id, A's key in ID_ZEWN, B's key
  // in ID_WLASNY and both history numbers; the repeated import below meets these rows and adds no
  // task.
  EXPECT_EQ(wB(QStringLiteral("select m.ID_ZRODLA, m.ID_ZEWN, m.ID_ZHIST_Z, z.KOD_Z, m.ID_ZHIST_W from KX_MAPOWANIE m join KX_ZADANIA z on "
                              "z.ID_ZADANIA = m.ID_WLASNY order by m.ID_ZEWN")),
            (QStringList{QStringLiteral("4711|100|0|P|0"), QStringLiteral("4711|101|0|Z1|0")}));

  // the same file again: nothing added, the value overwritten
  B->execute(QStringLiteral("update KX_MIERNIKI_W set WART_I = 99"));
  // Committing 99 first means that a value of 5 after the second import proves the row was
  // rewritten, not kept.
  B->commit();
  QStringList liczby;
  // Row counts of every table the import writes, taken before and after the second import and
  // compared as lists.
  for (const char* t : {"KX_ZADANIA", "KX_CELE", "S_MIERNIKI", "KX_MIERNIKI", "KX_MIERNIKI_W", "S_MIERNIKI_JB", "KX_MAPOWANIE"})
    liczby << QString::number(ileB(QLatin1String(t)));
  EXPECT_EQ(importuj(plik).second, QStringLiteral("INFORMACJA"));
  QStringList poDrugim;
  for (const char* t : {"KX_ZADANIA", "KX_CELE", "S_MIERNIKI", "KX_MIERNIKI", "KX_MIERNIKI_W", "S_MIERNIKI_JB", "KX_MAPOWANIE"})
    poDrugim << QString::number(ileB(QLatin1String(t)));
  EXPECT_EQ(poDrugim, liczby);
  EXPECT_EQ(wB(QStringLiteral("select WART_I from KX_MIERNIKI_W")), QStringList{QStringLiteral("5")});
}

TEST_F(MiernikiWymianaTest, UnitsAreMatchedByRegonAndCode) {
  const QString plik = eksportuj();
  // flaga is 0 when the file's unit must match unit 20; otherwise it is the 1-based index into
  // TekstyFlag of the expected text, and log is the reason line expected in the log. An empty
  // QString for REGON, REGON2 or code means NULL in both the file and B.
  const struct {
    const char* opis;
    QString regon, regon2, kod;  // of the file's unit
    std::vector<std::tuple<int, QString, QString, QString>> jednostkiB;  // id, code, REGON, REGON2
    int flaga;                   // 0: matched with unit 20
    QString log;
  } tabela[] = {
      {"REGON", QStringLiteral("111111111"), {}, QStringLiteral("SP1"), {{20, QStringLiteral("X"), QStringLiteral("111111111"), {}}}, 0, {}},
      {"REGON and REGON2", QStringLiteral("111111111"), QStringLiteral("00012"), QStringLiteral("SP1"),
       {{20, QStringLiteral("X"), QStringLiteral("111111111"), QStringLiteral("00012")}, {21, QStringLiteral("Y"), QStringLiteral("111111111"), {}}},
       0, {}},
      {"1 no REGON", QStringLiteral("111111111"), {}, QStringLiteral("SP1"), {{20, QStringLiteral("SP1"), QStringLiteral("222222222"), {}}}, 1,
       QStringLiteral("W bazie brak JB z regonem=\"111111111\"")},
      {"2 doubled REGON, no code", QStringLiteral("111111111"), {}, QStringLiteral("SP1"),
       {{20, QStringLiteral("X1"), QStringLiteral("111111111"), {}}, {21, QStringLiteral("X2"), QStringLiteral("111111111"), {}}}, 2,
       QStringLiteral("W bazie brak JB, która ma jednocześnie regon=\"111111111\" i kod=\"SP1\"")},
      {"REGON doubled, code decides", QStringLiteral("111111111"), {}, QStringLiteral("SP1"),
       {{20, QStringLiteral("SP1"), QStringLiteral("111111111"), {}}, {21, QStringLiteral("X2"), QStringLiteral("111111111"), {}}}, 0, {}},
      {"3 doubled REGON and code", QStringLiteral("111111111"), {}, QStringLiteral("SP1"),
       {{20, QStringLiteral("SP1"), QStringLiteral("111111111"), {}}, {21, QStringLiteral("SP1"), QStringLiteral("111111111"), {}}}, 3,
       QStringLiteral("W bazie jest wiele JB, które mają jednocześnie regon=\"111111111\" i kod = \"SP1\"")},
      {"code without REGON", {}, {}, QStringLiteral("SP1"), {{20, QStringLiteral("SP1"), {}, {}}}, 0, {}},
      {"4 code missing", {}, {}, QStringLiteral("SP1"), {{20, QStringLiteral("SP1"), QStringLiteral("333333333"), {}}}, 4,
       QStringLiteral("W bazie brak JB, która nie ma regonu i ma kod=\"SP1\"")},
      {"5 code doubled", {}, {}, QStringLiteral("SP1"), {{20, QStringLiteral("SP1"), {}, {}}, {21, QStringLiteral("SP1"), {}, {}}}, 5,
       QStringLiteral("W bazie jest wiele JB, które nie mają regonu i mają kod=\"SP1\"")},
      {"6 neither", {}, {}, {}, {{20, QStringLiteral("SP1"), {}, {}}}, 6, QStringLiteral("W importowanych danych brak regonu i kodu JB.")},
  };
  // Worked case: in "REGON doubled, code decides" units 20 and 21 share REGON 111111111 and only
  // 20 has code SP1, so 20 is chosen; in "REGON and REGON2" unit 20 wins because it also carries
  // REGON2 00012.
  for (const auto& p : tabela) {
    SCOPED_TRACE(p.opis);
    // A fresh B per case keeps one case's units out of the next.
    bazaB = std::make_unique<kxtest::TestDatabase>(kxtest::korvexTemplate());
    B = bazaB->connect();
    // Units of B for this case; jednostka stores the empty strings as NULL.
    for (const auto& [id, kod, regon, regon2] : p.jednostkiB) jednostka(*B, id, kod, regon, regon2);
    // The file's single unit record is rewritten with the case's REGON, REGON2 and code.
    const QString zmieniony = zmien(plik, [&](TdtmMiernikiEksportImport& m) {
      m.memJB.first();
      m.memJB.edit();
      m.memJB.fieldByName(QStringLiteral("REGON")).setValue(p.regon.isEmpty() ? QVariant() : QVariant(p.regon));
      m.memJB.fieldByName(QStringLiteral("REGON2")).setValue(p.regon2.isEmpty() ? QVariant() : QVariant(p.regon2));
      m.memJB.fieldByName(QStringLiteral("KOD_JB")).setValue(p.kod.isEmpty() ? QVariant() : QVariant(p.kod));
      m.memJB.post();
    });
    const QString log = dir.filePath(QStringLiteral("import.log"));
    // Removed first, so the existence check below speaks of this case only.
    QFile::remove(log);
    const auto [tekst, tytul] = importuj(zmieniony, log);
    if (p.flaga == 0) {
      EXPECT_EQ(tytul, QStringLiteral("INFORMACJA"));
      EXPECT_EQ(wB(QStringLiteral("select ID_JB from KX_ZADANIA where KOD_Z = 'Z1'")), QStringList{QStringLiteral("20")});
      // A matched unit writes no log at all.
      EXPECT_FALSE(QFile::exists(log));
    } else {
      EXPECT_EQ(tytul, QStringLiteral("OSTRZEŻENIE"));
      // The summary is followed by the case's flag text and by TekstyFlag[6] and [8], each after a
      // blank line; flag 4, for instance, puts TekstyFlag[3] first.
      EXPECT_EQ(tekst, QStringLiteral("Zakończono import mierników bez dokumentu.\n\n") + TdtmMiernikiEksportImport::TekstyFlag[size_t(p.flaga - 1)] +
                           QStringLiteral("\n\n") + TdtmMiernikiEksportImport::TekstyFlag[6] + QStringLiteral("\n\n") +
                           TdtmMiernikiEksportImport::TekstyFlag[8]);
      // the lowest task without a unit is skipped, its common parent is not
      EXPECT_EQ(wB(QStringLiteral("select KOD_Z from KX_ZADANIA where KOD_Z in ('P', 'Z1')")), QStringList{QStringLiteral("P")});
      QFile f(log);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      // The log is CP1250 with CRLF lines: two empty lines, a heading ending in ':', then the
      // case's reason and the skipped task, each indented by two spaces; the task shows as 101+0,
      // its key and history number, followed by its code.
      const QStringList linie = Cp1250::decode(f.readAll()).split(QStringLiteral("\r\n"));
      ASSERT_GE(linie.size(), 5);
      EXPECT_EQ(linie[0], QString());
      EXPECT_EQ(linie[1], QString());
      EXPECT_TRUE(linie[2].endsWith(QLatin1Char(':'))) << linie[2].toStdString();
      EXPECT_EQ(linie[3], QStringLiteral("  ") + p.log);
      EXPECT_EQ(linie[4], QStringLiteral("  Pominięto zadanie najniższego poziomu: 101+0/\"Z1\" z powodu braku JB lub braku uzgodnionej JB"));
    }
  }
}

TEST_F(MiernikiWymianaTest, AssignmentsWithBrokenOrUnmatchedReferencesAreSkipped) {
  const QString plik = eksportuj();
  // B knows unit 20 only, which matches the file's unit 10.
  jednostka(*B, 20, QStringLiteral("SP1"), QStringLiteral("111111111"), {});
  const QString zmieniony = zmien(plik, [](TdtmMiernikiEksportImport& m) {
    // a unit of the file that B does not know, and assignments to it and to a missing measure version
    m.memJB.appendRecord({});
    m.memJB.last();
    m.memJB.edit();
    m.memJB.fieldByName(QStringLiteral("ID_JB")).setValue(11);
    m.memJB.fieldByName(QStringLiteral("KOD_JB")).setValue(QStringLiteral("OBCA"));
    m.memJB.fieldByName(QStringLiteral("REGON")).setValue(QStringLiteral("999999999"));
    m.memJB.post();
    // The three added rows carry measure 300 with version and unit 0 and 11, 7 and 10, 0 and 12;
    // none of them may reach B.
    m.memSMiernikiJB.appendRecord({300, 0, 11});
    m.memSMiernikiJB.appendRecord({300, 7, 10});
    m.memSMiernikiJB.appendRecord({300, 0, 12});
  });
  const auto [tekst, tytul] = importuj(zmieniony);
  EXPECT_EQ(tytul, QStringLiteral("OSTRZEŻENIE"));
  // TekstyFlag[0] is the text of a REGON not found in B, as in the matching test, followed by
  // TekstyFlag[7] and [8].
  EXPECT_EQ(tekst, QStringLiteral("Zakończono import mierników bez dokumentu.\n\n") + TdtmMiernikiEksportImport::TekstyFlag[0] +
                       QStringLiteral("\n\n") + TdtmMiernikiEksportImport::TekstyFlag[7] + QStringLiteral("\n\n") +
                       TdtmMiernikiEksportImport::TekstyFlag[8]);
  // Only the file's own assignment arrives, mapped to unit 20.
  EXPECT_EQ(wB(QStringLiteral("select ID_JB from S_MIERNIKI_JB")), QStringList{QStringLiteral("20")});

  // a matched unit that is gone by the time of the assignments
  TdtmMiernikiEksportImport m(*B);
  // PoKroku is called with the name of each finished step; deleting unit 20 after step mierniki
  // means the assignment step finds its matched unit gone.
  m.PoKroku = [&](const QString& krok) {
    if (krok == QLatin1String("mierniki")) B->execute(QStringLiteral("delete from KX_S_JB where ID_JB = 20"));
  };
  // Assignments left by the first import are removed and committed, so the zero count below comes
  // from this import alone.
  B->execute(QStringLiteral("delete from S_MIERNIKI_JB"));
  B->commit();
  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  m.ImportujBezDokumentu(plik);
  // Flagi[9] is set, and no assignment is written.
  EXPECT_TRUE(m.Flagi[9]);
  EXPECT_EQ(ileB(QStringLiteral("S_MIERNIKI_JB")), 0);
}

TEST_F(MiernikiWymianaTest, UnwritableLogGivesOneMessageAndTheImportGoesOn) {
  const QString plik = eksportuj();
  // The log's folder does not exist; boksowPrzed 1 queues an Ok for the error box as well as for
  // the summary.
  const auto [tekst, tytul] = importuj(plik, dir.filePath(QStringLiteral("brak/folder/import.log")), 1);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Niepowodzenie przy dostępie do pliku LOG."));
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("BŁĄD"));
  EXPECT_EQ(tytul, QStringLiteral("OSTRZEŻENIE"));
  // Measure M1 is still written, so the import carried on past the log error.
  EXPECT_EQ(wB(QStringLiteral("select KOD from S_MIERNIKI")), QStringList{QStringLiteral("M1")});
}

TEST_F(MiernikiWymianaTest, FailedImportLeavesTheDatabaseUnchanged) {
  const QString plik = eksportuj();
  jednostka(*B, 20, QStringLiteral("SP1"), QStringLiteral("111111111"), {});
  // Fingerprint of B after unit 20 is committed; every failed step must leave exactly this.
  const QStringList przed = kxtest::fingerprint(*B);
  for (const char* krok : {"zadania", "przyporzadkowania", "wartosci"}) {
    SCOPED_TRACE(krok);
    TdtmMiernikiEksportImport m(*B);
    // Throwing from the hook after the named step aborts the import right there.
    m.PoKroku = [&](const QString& k) {
      if (k == QLatin1String(krok)) throw AppError(QStringLiteral("awaria"));
    };
    boxes.clear();
    try {
      m.ImportujBezDokumentu(plik);
      ADD_FAILURE() << "imported";
    } catch (const AppError& e) {
      // The message only has to start with the thrown text; more may follow it.
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("awaria"))) << e.message().toStdString();
    }
    // A failed import shows no box and leaves no trace in B, whichever step it stopped after.
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(kxtest::fingerprint(*B), przed);
  }
}

TEST_F(MiernikiWymianaTest, FileOfAnotherFormatIsRefused) {
  const QString plik = eksportuj();
  jednostka(*B, 20, QStringLiteral("SP1"), QStringLiteral("111111111"), {});
  // a file of eight packets, and one whose tasks lack a field
  TdtmMiernikiEksportImport wzor(*B);
  // wzor only loads the exported file; it writes nothing to B.
  ASSERT_TRUE(wzor.WczytajPlik(plik));
  TXMLDataset osiem;
  // osiem gets the first eight datasets of the export under their own names and is saved as a
  // separate file.
  for (int i = 0; i < 8; ++i) osiem.SetDataSet(i, wzor.XMLDataset.DataSet(i), TdtmMiernikiEksportImport::NazwyZbiorow[i]);
  osiem.SaveToFile(dir.filePath(QStringLiteral("osiem.xml")));
  QFile f(plik);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray b = f.readAll();
  // QByteArray::replace changes every declaration of KOD_Z, so the tasks lack that field.
  b.replace("name=\"KOD_Z\"", "name=\"KOD_X\"");
  QFile g(dir.filePath(QStringLiteral("pole.xml")));
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write(b);
  g.close();
  const QStringList przed = kxtest::fingerprint(*B);
  for (const QString& n : {QStringLiteral("osiem.xml"), QStringLiteral("pole.xml")}) {
    TdtmMiernikiEksportImport m(*B);
    try {
      m.ImportujBezDokumentu(dir.filePath(n));
      ADD_FAILURE() << "imported";
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Niewłaściwy format danych w importowanym pliku"));
    }
    // Both files are refused with the same message before anything is written.
    EXPECT_EQ(kxtest::fingerprint(*B), przed);
  }
}

// A goal code longer than its column is refused naming the field and its length, not cut to fit;
// nothing of the file is written.
TEST_F(MiernikiWymianaTest, ACodeLongerThanItsColumnRefusesTheImport) {
  const QString plik = eksportuj();
  jednostka(*B, 20, QStringLiteral("SP1"), QStringLiteral("111111111"), {});
  QFile f(plik);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray b = f.readAll();
  f.close();
  // The export declares KOD_CELU with size 2.
  const QByteArray bylo = "name=\"KOD_CELU\" size=\"2\">";
  const qsizetype pole = b.indexOf(bylo);
  ASSERT_GE(pole, 0);
  // The first C1 after the declaration, the goal's code, becomes CEL.2024. plus 31 x, 9 + 31 = 40
  // characters; it lies after the declaration, so replacing it leaves pole pointing at the
  // declaration.
  b.replace(b.indexOf("C1", pole), 2, "CEL.2024." + QByteArray(31, 'x'));
  // The declared size is raised to 40, so the file agrees with itself and only the column, which
  // holds 32, can refuse the value.
  b.replace(pole, bylo.size(), "name=\"KOD_CELU\" size=\"40\">");
  QFile g(dir.filePath(QStringLiteral("dlugi.xml")));
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write(b);
  g.close();
  const QStringList przed = kxtest::fingerprint(*B);
  TdtmMiernikiEksportImport m(*B);
  boxes.clear();
  try {
    m.ImportujBezDokumentu(g.fileName());
    ADD_FAILURE() << "imported";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Tekst w polu 'KOD_CELU' jest za długi: pole mieści najwyżej 32 zn., "
                                                     "a podano 40 zn.")))
        << e.message().toStdString();
  }
  EXPECT_EQ(kxtest::fingerprint(*B), przed);
}

TEST_F(MiernikiWymianaTest, UnitsWithoutWriteRightAreNotWritten) {
  const QString plik = eksportuj();
  jednostka(*B, 20, QStringLiteral("SP1"), QStringLiteral("111111111"), {});
  // Unit 20 answers 3 and every other unit 5; with that, task Z1 and its assignments and values
  // are skipped while the common parent P is still written.
  dmSlwB::Powiazania().UprawnienieDoJednostki = [](int id) { return id == 20 ? 3 : 5; };
  const QString log = dir.filePath(QStringLiteral("prawa.log"));
  importuj(plik, log);
  EXPECT_EQ(wB(QStringLiteral("select KOD_Z from KX_ZADANIA where KOD_Z in ('P', 'Z1')")), QStringList{QStringLiteral("P")});
  EXPECT_EQ(ileB(QStringLiteral("S_MIERNIKI_JB")), 0);
  EXPECT_EQ(ileB(QStringLiteral("KX_MIERNIKI_W")), 0);
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString tresc = Cp1250::decode(f.readAll());
  // The log names the skipped task as key+history/code and gives missing write rights as the
  // reason.
  EXPECT_TRUE(tresc.contains(QStringLiteral("Pominięto zadanie: 101+0/\"Z1\" z powodu braku uprawnień do zapisu w JB"))) << tresc.toStdString();
}

TEST_F(MiernikiWymianaTest, StatementExportCarriesItsValues) {
  // Statement 600 and a value of kind 3 bound to it through ID_SPRAW.
  sql(QStringLiteral("insert into KX_SPR_MIERNIKI (ID_SPRAW, NUMER_S, DATA_S) values (600, 'S/1/2024', '2024-06-30')"));
  sql(QStringLiteral("insert into KX_MIERNIKI_W (ID_MIERNIK_W, ID_MIERNIKI, ID_ZADANIA, RODZAJ, WART_I, ID_SPRAW, DATA_M) values (502, 400, "
                     "101, 3, 8, 600, '2024-06-30')"));
  TdtmMiernikiEksportImport m(DB());
  QString plik;
  // Here the returned path already carries .xml.
  m.WybierzPlikZapisu = [&](const QString& f, const QString& n) { return plik = QDir(f).filePath(n + QStringLiteral(".xml")); };
  // DomyslnaNazwaPliku is the name proposed to WybierzPlikZapisu, and the chosen path keeps it.
  m.DomyslnaNazwaPliku = QStringLiteral("Mierniki_Dokument_S_1_2024");
  boxes.answer(gui::MsgButton::Ok);
  m.EksportujDokument(600);
  EXPECT_TRUE(plik.endsWith(QStringLiteral("Mierniki_Dokument_S_1_2024.xml")));
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Zakończono eksport mierników "));

  // Unit 20 in B matches unit 10 of the file.
  jednostka(*B, 20, QStringLiteral("SP1"), QStringLiteral("111111111"), {});
  TdtmMiernikiEksportImport i(*B);
  boxes.answer(gui::MsgButton::Ok);
  i.ImportujDokument(plik);
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Zakończono import mierników dla dokumentu "));
  // The value arrives bound to a statement with the same number, reached through B's own ID_SPRAW.
  EXPECT_EQ(wB(QStringLiteral("select w.RODZAJ, w.WART_I, w.DATA_M, s.NUMER_S from KX_MIERNIKI_W w join KX_SPR_MIERNIKI s on s.ID_SPRAW = w.ID_SPRAW")),
            QStringList{QStringLiteral("3|8|2024-06-30|S/1/2024")});
}

TEST_F(MiernikiWymianaTest, TransferProgramGetsTheExportedFile) {
  const QString program = dir.filePath(QStringLiteral("ftp.sh"));
  QFile f(program);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The script copies its second argument, the list file, to dir/lista and exits with FTP_KOD, or
  // with 0 when that is unset.
  f.write("#!/bin/sh\ncp \"$2\" \"" + dir.filePath(QStringLiteral("lista")).toUtf8() + "\"\nexit ${FTP_KOD:-0}\n");
  f.close();
  // Owner-executable, so the export can run it.
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  TProfile& ini = Sesja().Ini;
  ini.setSection(QStringLiteral("Settings"));
  ini.setEntry(QStringLiteral("ProgFTP"));
  ini.setText(program);
  ini.setSection(QStringLiteral("Eksport obcy"));
  ini.setEntry(QStringLiteral("FTPFolder"));
  // With root /dane the template's segments give /2024/Uchwala in the list, the two Brak segments
  // adding nothing.
  ini.setText(QStringLiteral("/Rok budżetowy/Typ uchwaly/Brak/Brak"));
  ini.setEntry(QStringLiteral("FTPFolderRoot"));
  ini.setText(QStringLiteral("/dane"));
  const QString plik = eksportuj();
  QFile lista(dir.filePath(QStringLiteral("lista")));
  ASSERT_TRUE(lista.open(QIODevice::ReadOnly));
  // The list holds one CRLF line: the target folder, '|', and the exported file's path.
  EXPECT_EQ(QString::fromUtf8(lista.readAll()), QStringLiteral("/dane/2024/Uchwala|") + plik + QStringLiteral("\r\n"));

  // Exit code 3 from the script makes EksportujJednostke return false with an error box; the
  // variable is unset afterwards so no later run sees it.
  qputenv("FTP_KOD", "3");
  TdtmMiernikiEksportImport m(DB());
  m.WybierzPlikZapisu = [&](const QString& fo, const QString& n) { return QDir(fo).filePath(n); };
  m.JednostkaEksportu = 10;
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(m.EksportujJednostke());
  qunsetenv("FTP_KOD");
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Błąd podczas eksportu"));
}

TEST_F(MiernikiWymianaTest, DialogShowsThePanelsOfItsModeAndExports) {
  // Unit 5 with code AAA sorts before SP1 by code.
  jednostka(DB(), 5, QStringLiteral("AAA"), {}, {});
  {
    // Unit 9999 does not exist, so the dialog selects the first unit by KOD_JB.
    TfrmMiernikiEksport obcy(nullptr, true, 9999);
    EXPECT_EQ(obcy.WybranaJednostka(), kxtest::liczba(DB(), QStringLiteral("select first 1 ID_JB from KX_S_JB order by KOD_JB")));
  }
  // Export mode for unit 10 shows the unit combo and hides the XML path.
  TfrmMiernikiEksport e(nullptr, true, 10);
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Eksport Mierników"));
  EXPECT_EQ(e.WybranaJednostka(), 10);
  EXPECT_TRUE(e.JBcomboBox->isVisibleTo(&e));
  EXPECT_FALSE(e.edXML->isVisibleTo(&e));
  QString plik;
  // dm is the dialog's own module, so its file choice is set just as in the other tests.
  e.dm.WybierzPlikZapisu = [&](const QString& f, const QString& n) { return plik = QDir(f).filePath(n + QStringLiteral(".xml")); };
  boxes.answer(gui::MsgButton::Ok);
  e.btnWykonajClick();
  EXPECT_TRUE(QFile::exists(plik));
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Zakończono eksport!"));
  EXPECT_EQ(boxes.shown().back().title, QStringLiteral("INFORMACJA"));

  // Import mode hides the unit combo; the log path is enabled only while cbLog is checked, is
  // proposed as the XML path plus .log, and is cleared when cbLog is unchecked.
  TfrmMiernikiEksport i(nullptr, false, 0);
  EXPECT_EQ(i.windowTitle(), QStringLiteral("Import Mierników"));
  EXPECT_FALSE(i.JBcomboBox->isVisibleTo(&i));
  EXPECT_FALSE(i.edLog->isEnabled());
  i.edXML->setText(QStringLiteral("/x/a.xml"));
  i.cbLog->setChecked(true);
  EXPECT_TRUE(i.edLog->isEnabled());
  EXPECT_EQ(i.edLog->text(), QStringLiteral("/x/a.xml.log"));
  i.cbLog->setChecked(false);
  EXPECT_FALSE(i.edLog->isEnabled());
  EXPECT_TRUE(i.edLog->text().isEmpty());
}

}  // namespace
