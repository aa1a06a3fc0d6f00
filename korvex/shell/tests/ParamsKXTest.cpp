/*
 * Tests the program settings kept by TParamsKX, the helpers of Param that derive the schedule
 * breakdown and folder levels, the settings window TfrmParams and the version-date dialog.
 * TParamsKX keeps switches and export folders in Korvex.ini and installation switches in CONF rows
 * of the database. The Ustawienia fixture gives each test a private database, a temporary folder
 * with Korvex.ini and a win.ini that KX_WININI points at, and installs a fresh TParamsKX as the
 * object ParamsKX() returns. Tests load with Wczytaj, change fields or widgets, save with Zapisz
 * or btnZapiszClick, and inspect the ini and CONF directly, often through a second connection that
 * sees only committed data. A restart is shown by installing a new TParamsKX with UstawParamsKX
 * and reading again.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "korvex/shell/DataWersji.h"
#include "korvex/shell/Param.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/IniFile.h"

namespace {

// A private database, an empty folder with this program's ini and a WIN.INI of its own, and
// the settings object pointed at them.
class Ustawienia : public kxtest::KorvexDbTest {
 protected:
  // KX_WININI is redirected before the settings object is made, so every lookup in win.ini lands
  // in the temporary folder. tblConf is opened because the test of inserted rows locates one
  // through it.
  void SetUp() override {
    KorvexDbTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    // The previous value is kept so TearDown can put the environment back for later tests.
    poprzedniWinIni = qgetenv("KX_WININI");
    qputenv("KX_WININI", sciezka(QStringLiteral("win.ini")).toLocal8Bit());
    dm().tblConf.open();
    UstawParamsKX(nowe());
  }
  // The global settings object and the ZbioryJST hook are cleared before the base fixture tears
  // down the database, so neither points at a dead connection.
  void TearDown() override {
    UstawParamsKX(nullptr);
    Param::ZbioryJST = nullptr;
    qputenv("KX_WININI", poprzedniWinIni);
    KorvexDbTest::TearDown();
  }
  QString sciezka(const QString& nazwa) const { return QDir(folder.path()).filePath(nazwa); }
  // FolderProgramu is set to the temporary folder with a trailing slash. The default folders such
  // as Eksport and Bestia are then built inside it, as the first test checks.
  std::unique_ptr<TParamsKX> nowe() {
    auto p = std::make_unique<TParamsKX>(sciezka(QStringLiteral("Korvex.ini")));
    p->FolderProgramu = folder.path() + u'/';
    return p;
  }
  // A missing key gives the text <brak>, so an absent entry differs from one written as an empty
  // string.
  QString ini(const QString& sekcja, const QString& klucz) {
    return sys::IniFile(sciezka(QStringLiteral("Korvex.ini"))).value(sekcja, klucz).value_or(QStringLiteral("<brak>"));
  }
  void ustawIni(const QString& plik, const QString& sekcja, const QString& klucz, const QString& wartosc) {
    ASSERT_TRUE(sys::IniFile(plik).setValue(sekcja, klucz, wartosc));
  }
  // The column name is pasted into the SQL text while the code is bound as a parameter, so kolumna
  // must be a plain column name such as PARNUM or PARSTR.
  QVariant conf(const QString& kod, const char* kolumna = "PARNUM") {
    return DB().value(QStringLiteral("SELECT %1 FROM CONF WHERE KOD = :K").arg(QLatin1String(kolumna)),
                      {{QStringLiteral("K"), kod}});
  }
  int ileConf(const QString& kod) {
    return DB().value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = :K"), {{QStringLiteral("K"), kod}}).toInt();
  }
  // All deletes run on the shared connection, and the single commit at the end makes them visible
  // to other connections.
  void usunConf(const QStringList& kody) {
    for (const QString& k : kody)
      DB().execute(QStringLiteral("DELETE FROM CONF WHERE KOD = :K"), {{QStringLiteral("K"), k}});
    DB().commit();
  }

  QTemporaryDir folder;
  QByteArray poprzedniWinIni;
};

// ------------------------------------------------------------------ settings object

TEST_F(Ustawienia, AFreshIniGetsEverySwitchAndFolderWrittenWithItsDefault) {
  // With an empty ini, one Wczytaj writes each switch of the Przelaczniki table as True or False
  // from its default and sets the member it names. The export folders default to subfolders of
  // FolderProgramu. ProgFTP and FTPFolderW stay unwritten, while the field FTPFolderW still reads
  // as Brak.
  TParamsKX& p = ParamsKX();
  p.Wczytaj();
  for (int i = 0; i < TParamsKX::LiczbaPrzelacznikow; ++i) {
    const TParamsKX::Przelacznik& s = TParamsKX::Przelaczniki[i];
    EXPECT_EQ(ini(QStringLiteral("Settings"), QString::fromLatin1(s.klucz)),
              s.domyslny ? QStringLiteral("True") : QStringLiteral("False"))
        << s.klucz;
    // pole is a pointer to a bool member of TParamsKX, so p.*s.pole reads the field that this
    // table row describes.
    EXPECT_EQ(p.*s.pole, s.domyslny) << s.klucz;
  }
  EXPECT_EQ(ini(QStringLiteral("Settings"), QStringLiteral("Roz_jed_Regon")), QStringLiteral("True"));
  EXPECT_EQ(ini(QStringLiteral("Settings"), QStringLiteral("WysFTP")), QStringLiteral("False"));
  // Morvane is written as OFF or ON rather than False or True. The restart test shows it turning
  // ON once AktualizacjaWlaczona is saved as true.
  EXPECT_EQ(ini(QStringLiteral("Settings"), QStringLiteral("Morvane")), QStringLiteral("OFF"));
  EXPECT_EQ(ini(QStringLiteral("Settings"), QStringLiteral("ProgFTP")), QStringLiteral("<brak>"));
  EXPECT_EQ(ini(QStringLiteral("Eksport wewn"), QStringLiteral("ExportDir")), sciezka(QStringLiteral("Eksport")));
  EXPECT_EQ(ini(QStringLiteral("Eksport obcy"), QStringLiteral("BestiaDir")), sciezka(QStringLiteral("Bestia")));
  EXPECT_EQ(ini(QStringLiteral("Eksport obcy"), QStringLiteral("FTPFolderW")), QStringLiteral("<brak>"));
  EXPECT_EQ(p.FTPFolderW, QStringLiteral("Brak"));
  EXPECT_FALSE(p.AktualizacjaWlaczona);
  EXPECT_FALSE(p.SciezkaAktualizacji);
  EXPECT_FALSE(p.JestProgFTP);
}

// Only the exact text True turns a switch on: true and TRUE leave WymDzial and WymPar off, and on
// leaves AktualizacjaWlaczona off. A value found in the file is not rewritten by the read, so the
// lowercase true stays as it was.
TEST_F(Ustawienia, OnlyTheExactTextTrueSwitchesOn) {
  const QString plik = sciezka(QStringLiteral("Korvex.ini"));
  for (const auto& [klucz, wartosc] : {std::pair{"WymDzial", "true"}, std::pair{"WymPar", "TRUE"},
                                       std::pair{"WysFTP", "True"}, std::pair{"Morvane", "on"}})
    ustawIni(plik, QStringLiteral("Settings"), QString::fromLatin1(klucz), QString::fromLatin1(wartosc));
  TParamsKX& p = ParamsKX();
  p.Wczytaj();
  EXPECT_FALSE(p.WymDzial);
  EXPECT_FALSE(p.WymPar);
  EXPECT_TRUE(p.WysFTP);
  EXPECT_FALSE(p.AktualizacjaWlaczona);
  EXPECT_EQ(ini(QStringLiteral("Settings"), QStringLiteral("WymDzial")), QStringLiteral("true"));  // kept as found
}

// While the own ini has no BestiaDir, the folder is taken from the ini named by Ferrosk in
// win.ini's TALVENA section and copied into Korvex.ini.
TEST_F(Ustawienia, TheBestiaFolderIsTakenOverFromTheSiblingProgram) {
  const QString winIni = sciezka(QStringLiteral("win.ini"));
  const QString obcy = sciezka(QStringLiteral("Wendaro.ini"));
  ustawIni(obcy, QStringLiteral("Eksport obcy"), QStringLiteral("BestiaDir"), QStringLiteral("/dane/bestia"));
  ustawIni(winIni, QStringLiteral("TALVENA"), QStringLiteral("Ferrosk"), obcy);
  ParamsKX().Wczytaj();
  EXPECT_EQ(ParamsKX().BestiaDir, QStringLiteral("/dane/bestia"));
  EXPECT_EQ(ini(QStringLiteral("Eksport obcy"), QStringLiteral("BestiaDir")), QStringLiteral("/dane/bestia"));

  // the own entry wins from then on
  ustawIni(obcy, QStringLiteral("Eksport obcy"), QStringLiteral("BestiaDir"), QStringLiteral("/inny"));
  // After the copy the own entry is read, so the changed value in the other file is ignored.
  ParamsKX().Wczytaj();
  EXPECT_EQ(ParamsKX().BestiaDir, QStringLiteral("/dane/bestia"));
}

// CONF rows missing from the installation are inserted by Wczytaj with their defaults: PARNUM 1
// for Z_AllW and EWHARM, and 2 for InpGr. All three switches then read as on.
TEST_F(Ustawienia, MissingInstallationSwitchesAreInsertedOnTheFirstRead) {
  usunConf({QStringLiteral("Z_AllW"), QStringLiteral("EWHARM"), QStringLiteral("InpGr")});
  TParamsKX& p = ParamsKX();
  p.Wczytaj();
  EXPECT_TRUE(p.ZadaniaWszystkich);
  EXPECT_TRUE(p.EWHARM);
  EXPECT_TRUE(p.WGroszach);
  EXPECT_EQ(conf(QStringLiteral("Z_AllW")).toInt(), 1);
  EXPECT_EQ(conf(QStringLiteral("EWHARM")).toInt(), 1);
  EXPECT_EQ(conf(QStringLiteral("InpGr")).toInt(), 2);
  EXPECT_TRUE(dm().tblConf.locate(QStringLiteral("KOD"), QStringLiteral("InpGr")));

  // present rows are read as they stand
  DB().execute(QStringLiteral("UPDATE CONF SET PARNUM = 0 WHERE KOD IN ('Z_AllW', 'InpGr')"));
  // With PARNUM 0 the switches read as off, so InpGr 2 means on and 0 means off.
  p.Wczytaj();
  EXPECT_FALSE(p.ZadaniaWszystkich);
  EXPECT_FALSE(p.WGroszach);
  // The second read finds the existing row and does not insert a duplicate.
  EXPECT_EQ(ileConf(QStringLiteral("InpGr")), 1);
}

// Every switch is flipped away from its default. A value that was not saved, or not read back,
// would then show up as its default after the restart.
TEST_F(Ustawienia, EverySettingSurvivesARestart) {
  TParamsKX& p = ParamsKX();
  p.Wczytaj();
  for (int i = 0; i < TParamsKX::LiczbaPrzelacznikow; ++i) {
    const TParamsKX::Przelacznik& s = TParamsKX::Przelaczniki[i];
    p.*s.pole = !s.domyslny;
  }
  p.AktualizacjaWlaczona = true;
  p.ExportDir = sciezka(QStringLiteral("wymiana"));
  p.BestiaDir = sciezka(QStringLiteral("ministerstwo"));
  p.FTPFolder = QStringLiteral("/Rok budżetowy/Własny/Brak/Brak");
  // An empty FTPFolderW comes back as Brak, the same value a missing key gives.
  p.FTPFolderW = QString();
  p.FTPFolderRoot = QStringLiteral("budzet");
  p.Zapisz();

  // Installing a new object stands for a restart: only what Zapisz put into the ini and CONF
  // carries over.
  UstawParamsKX(nowe());
  TParamsKX& q = ParamsKX();
  q.Wczytaj();
  for (int i = 0; i < TParamsKX::LiczbaPrzelacznikow; ++i) {
    const TParamsKX::Przelacznik& s = TParamsKX::Przelaczniki[i];
    EXPECT_EQ(q.*s.pole, !s.domyslny) << s.klucz;
  }
  EXPECT_TRUE(q.AktualizacjaWlaczona);
  EXPECT_EQ(ini(QStringLiteral("Settings"), QStringLiteral("Morvane")), QStringLiteral("ON"));
  EXPECT_EQ(q.ExportDir, sciezka(QStringLiteral("wymiana")));
  EXPECT_EQ(q.BestiaDir, sciezka(QStringLiteral("ministerstwo")));
  EXPECT_EQ(q.FTPFolder, QStringLiteral("/Rok budżetowy/Własny/Brak/Brak"));
  EXPECT_EQ(q.FTPFolderW, QStringLiteral("Brak"));
  EXPECT_EQ(q.FTPFolderRoot, QStringLiteral("budzet"));
}

// ------------------------------------------------------------------ breakdown and folder scheme

TEST_F(Ustawienia, TheScheduleBreakdownFollowsItsConfRow) {
  // parnum is the PARNUM of the HKlB row, indeks the breakdown that PodzialkaHarmonogramow
  // reports, and pola and krotkie the field lists it implies. A missing row and the value 9 both
  // give 0, the full list of six fields. A value of 2 keeps three fields and 6 keeps only
  // PRZEPLYW.
  struct Przypadek {
    QVariant parnum;  // invalid: no row
    int indeks;
    const char* pola;
    const char* krotkie;
  };
  for (const Przypadek& c :
       {Przypadek{QVariant(), 0, "PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA",
                  "PRZEPLYW;DZIAL;ROZDZ;PAR;PAR4;ID_ZADANIA"},
        Przypadek{2, 2, "PRZEPLYW;DZIAL;ROZDZIAL", "PRZEPLYW;DZIAL;ROZDZ"}, Przypadek{6, 6, "PRZEPLYW", "PRZEPLYW"},
        Przypadek{9, 0, "PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA", "PRZEPLYW;DZIAL;ROZDZ;PAR;PAR4;ID_ZADANIA"}}) {
    usunConf({QStringLiteral("HKlB")});
    if (c.parnum.isValid())
      DB().execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARNUM) VALUES ('HKlB', 0, :N)"),
                   {{QStringLiteral("N"), c.parnum}});
    EXPECT_EQ(Param::PodzialkaHarmonogramow(), c.indeks) << c.parnum.toInt();
    EXPECT_EQ(Param::PolaPodzialki(), QString::fromLatin1(c.pola));
    // The short list differs only in writing ROZDZIAL as ROZDZ.
    EXPECT_EQ(Param::PolaPodzialkiKrotkie(), QString::fromLatin1(c.krotkie));
  }
  // Only the long field names count as classification fields; the short form ROZDZ is refused.
  for (const char* p : {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "ID_ZADANIA", "PRZEPLYW"})
    EXPECT_TRUE(Param::JestPolemKlasyfikacji(QString::fromLatin1(p))) << p;
  EXPECT_FALSE(Param::JestPolemKlasyfikacji(QStringLiteral("ROZDZ")));
}

// PoziomyFolderu splits a scheme on slashes into four levels. Text before the first slash is
// dropped, levels past the fourth are dropped, and missing levels stay empty. For example,
// x/a/b/c/d/e/f gives a, b, c and d, and an empty scheme gives four empty levels.
TEST(SchematFolderu, LevelsAreTheTextsBetweenSlashes) {
  using P = std::array<QString, 4>;
  const QString rok = QStringLiteral("Rok budżetowy"), kod = QStringLiteral("Kod jednostki");
  const std::pair<QString, P> przypadki[] = {
      {QStringLiteral("/Rok budżetowy/Kod jednostki/Brak/Brak"),
       P{rok, kod, QStringLiteral("Brak"), QStringLiteral("Brak")}},
      {QStringLiteral("/Rok budżetowy"), P{rok, {}, {}, {}}},
      {QStringLiteral("x/a/b/c/d/e/f"),
       P{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
      {QString(), P{}},
  };
  for (const auto& [schemat, poziomy] : przypadki)
    EXPECT_EQ(Param::PoziomyFolderu(schemat), poziomy) << qPrintable(schemat);
}

// ------------------------------------------------------------------ settings window

class OknoParametrow : public Ustawienia {
 protected:
  // One local government unit valid to the end of 2099 is added so it passes the data_zak filter
  // of jst_. PARAMS is reduced to a single row with IDJST 99 that was never set up. params_
  // commits after each post, so its changes are visible to a second connection.
  void SetUp() override {
    Ustawienia::SetUp();
    DB().execute(
        QStringLiteral("INSERT INTO S_JSTWYK (ID_JST, TYPJST, NAZWA, REGON, WK, PK, GK, GT, PT, DATA_ZAK) "
                       "VALUES (7, 'GM', 'Gmina Zielona', '123456789', '02', '15', '03', '1', '2', "
                       "'2099-12-31')"));
    DB().execute(QStringLiteral("DELETE FROM PARAMS"));
    DB().execute(QStringLiteral("INSERT INTO PARAMS (IDJST, TYPJST, NAZWA) VALUES (99, 'X', 'stara')"));
    DB().commit();
    params_ = std::make_unique<db::SqlQuery>(DB());
    jst_ = std::make_unique<db::ReadOnlySqlQuery>(DB());
    params_->setSql(QStringLiteral("select * from params"));
    params_->setUpdateTable(QStringLiteral("PARAMS"), QStringLiteral("IDJST;TYPJST"));
    params_->afterPost = [this](db::Dataset&) { DB().commit(); };
    jst_->setSql(QStringLiteral("select * from s_jstwyk where data_zak > '2005-01-01' order by NAZWA"));
    // The hook hands out raw pointers to datasets owned by the fixture, which is why TearDown
    // clears the hook before freeing them.
    Param::ZbioryJST = [this] { return Param::TZbioryJST{params_.get(), jst_.get()}; };
  }
  void TearDown() override {
    Param::ZbioryJST = nullptr;
    params_.reset();
    jst_.reset();
    Ustawienia::TearDown();
  }
  std::unique_ptr<db::SqlQuery> params_;
  std::unique_ptr<db::ReadOnlySqlQuery> jst_;
};

// The rows are removed first to show how the window copes without them. PlanGy is inserted, off,
// as soon as the window is built; the others are created on save. Button 3 of the breakdown stores
// PARNUM 3 with PARSTR ;DZIAL. The two ZadCtr boxes are stored as the letters D and W in PARSTR.
// The FTP level combos and own-name edits become slash-separated schemes in the ini.
TEST_F(OknoParametrow, SavingWritesConfCreatingMissingRowsAndTheIni) {
  usunConf({QStringLiteral("HKlB"), QStringLiteral("UsrCap"), QStringLiteral("ZadCtr"), QStringLiteral("PEdL"),
            QStringLiteral("PlanGy")});
  TfrmParams okno;
  EXPECT_EQ(ileConf(QStringLiteral("PlanGy")), 1);  // inserted, off, when the window is made
  EXPECT_EQ(conf(QStringLiteral("PlanGy")).toInt(), 0);
  okno.FormShow();
  EXPECT_TRUE(okno.bgHKlB->button(0)->isChecked());  // no breakdown row: the first one

  okno.bgHKlB->button(3)->setChecked(true);
  okno.cbUsrCap->setChecked(true);
  okno.cbPEdL->setChecked(true);
  okno.cbZadCtrD->setChecked(true);
  okno.cbZadCtrW->setChecked(true);
  okno.cbInpGr->setChecked(false);
  okno.cbWymPar4->setChecked(false);
  okno.cbZrPozBudz->setChecked(true);
  okno.cbPoziomFTP[0]->setCurrentIndex(1);
  // Index 1 is Rok budżetowy and index 4 is Własny, as the restarted window shows. FTPFolder gets
  // the level names, giving /Rok budżetowy/Własny/Brak/Brak. FTPFolderW gets the own name plany at
  // the Własny level and Brak elsewhere.
  okno.cbPoziomFTP[1]->setCurrentIndex(4);
  okno.edWlasnyFTP[1]->setText(QStringLiteral("plany"));
  okno.edFTPFolderRoot->setText(QStringLiteral("korvex"));
  okno.btnZapiszClick();

  // A separate connection sees only committed data, so these checks show that the save committed.
  auto drugie = db_->connect();  // committed
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT PARNUM FROM CONF WHERE KOD = 'HKlB'")).toInt(), 3);
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'HKlB'")).toString(),
            QStringLiteral(";DZIAL"));
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT PARNUM FROM CONF WHERE KOD = 'UsrCap'")).toInt(), 1);
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT PARNUM FROM CONF WHERE KOD = 'PEdL'")).toInt(), 1);
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'ZadCtr'")).toString(),
            QStringLiteral("DW"));
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT PARNUM FROM CONF WHERE KOD = 'InpGr'")).toInt(), 0);
  drugie.reset();
  EXPECT_EQ(ini(QStringLiteral("Settings"), QStringLiteral("WymPar4")), QStringLiteral("False"));
  EXPECT_EQ(ini(QStringLiteral("Settings"), QStringLiteral("ZrPozBudz")), QStringLiteral("True"));
  EXPECT_EQ(ini(QStringLiteral("Eksport obcy"), QStringLiteral("FTPFolder")),
            QStringLiteral("/Rok budżetowy/Własny/Brak/Brak"));
  EXPECT_EQ(ini(QStringLiteral("Eksport obcy"), QStringLiteral("FTPFolderW")), QStringLiteral("/Brak/plany/Brak/Brak"));
  EXPECT_EQ(ini(QStringLiteral("Eksport obcy"), QStringLiteral("FTPFolderRoot")), QStringLiteral("korvex"));

  // saving again updates the rows it created
  okno.bgHKlB->button(5)->setChecked(true);
  okno.cbZadCtrD->setChecked(false);
  okno.cbZadCtrW->setChecked(false);
  okno.btnZapiszClick();
  // Button 5 gives PARSTR ;PAR;PAR4, and clearing both ZadCtr boxes stores an empty PARSTR. HKlB
  // still has one row, so the second save updated the row it created rather than inserting
  // another.
  EXPECT_EQ(ileConf(QStringLiteral("HKlB")), 1);
  EXPECT_EQ(conf(QStringLiteral("HKlB"), "PARSTR").toString(), QStringLiteral(";PAR;PAR4"));
  EXPECT_EQ(conf(QStringLiteral("ZadCtr"), "PARSTR").toString(), QString());
  EXPECT_TRUE(boxes.shown().empty());

  // a new window after a restart shows what was saved
  okno.FormClose();
  // The window is closed and a new settings object installed before the second window is made, so
  // everything it shows comes from CONF and the ini.
  UstawParamsKX(nowe());
  TfrmParams po;
  po.FormShow();
  EXPECT_TRUE(po.bgHKlB->button(5)->isChecked());
  EXPECT_TRUE(po.cbUsrCap->isChecked());
  EXPECT_TRUE(po.cbPEdL->isChecked());
  EXPECT_FALSE(po.cbWymPar4->isChecked());
  EXPECT_TRUE(po.cbZrPozBudz->isChecked());
  EXPECT_FALSE(po.cbInpGr->isChecked());
  // Each level combo is set back from the text of its level in the scheme, and the own name is put
  // back into the edit under Własny.
  EXPECT_EQ(po.cbPoziomFTP[0]->currentText(), QStringLiteral("Rok budżetowy"));
  EXPECT_EQ(po.cbPoziomFTP[1]->currentText(), QStringLiteral("Własny"));
  EXPECT_EQ(po.edWlasnyFTP[1]->text(), QStringLiteral("plany"));
  EXPECT_EQ(po.cbPoziomFTP[2]->currentText(), QStringLiteral("Brak"));
  EXPECT_FALSE(po.edWlasnyFTP[0]->isVisibleTo(po.pnlFTP));  // an own name only under "Własny"
  EXPECT_TRUE(po.edWlasnyFTP[1]->isVisibleTo(po.pnlFTP));
}

// ZPoz has no default. While no button of bgZPoz is checked, which checkedId reports as -1, saving
// writes no row. Once button 2 is chosen the row is created with PARNUM 2; the inner scope ends
// the window before the final check.
TEST_F(OknoParametrow, TheTaskLayoutIsWrittenOnlyWhenOneIsChosen) {
  usunConf({QStringLiteral("ZPoz")});
  {
    TfrmParams okno;
    okno.FormShow();
    EXPECT_EQ(okno.bgZPoz->checkedId(), -1);
    okno.btnZapiszClick();
    EXPECT_EQ(ileConf(QStringLiteral("ZPoz")), 0);
    okno.bgZPoz->button(2)->setChecked(true);
    okno.btnZapiszClick();
  }
  EXPECT_EQ(conf(QStringLiteral("ZPoz")).toInt(), 2);
}

// cbPlanGy stores its state at the click itself, without the save button. The starting state is
// not assumed, so each check compares the stored value with what the box shows.
TEST_F(OknoParametrow, ThePlanGroupSwitchIsStoredWhenClicked) {
  TfrmParams okno;
  okno.FormShow();
  okno.cbPlanGy->click();
  auto drugie = db_->connect();
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT PARNUM FROM CONF WHERE KOD = 'PlanGy'")).toInt(),
            okno.cbPlanGy->isChecked() ? 1 : 0);
  const bool bylo = okno.cbPlanGy->isChecked();
  okno.cbPlanGy->click();
  // The second connection is committed before it reads again, so its read is not held to what it
  // saw before the second click.
  drugie->commit();
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT PARNUM FROM CONF WHERE KOD = 'PlanGy'")).toInt(), bylo ? 0 : 1);
}

// On show, the PARAMS row never set up is reset to IDJST 0 and POP3PORT 110, and cbJST lists the
// one unit with nothing selected. Choosing entry 0 copies the unit into that single row, commits
// it and shows the name. Closing the window closes both datasets.
TEST_F(OknoParametrow, TheIdentityIsSetUpAndChosenFromTheListOfLocalGovernments) {
  TfrmParams okno;
  okno.FormShow();
  // a row never set up is reset
  EXPECT_EQ(DB().value(QStringLiteral("SELECT POP3PORT FROM PARAMS")).toInt(), 110);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT IDJST FROM PARAMS")).toInt(), 0);
  ASSERT_EQ(okno.cbJST->count(), 1);
  EXPECT_EQ(okno.cbJST->currentIndex(), -1);

  okno.cbJSTChange(0);
  auto drugie = db_->connect();
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT COUNT(*) FROM PARAMS")).toInt(), 1);
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT IDJST FROM PARAMS")).toInt(), 7);
  // The five code fields are joined in order: 02, 15, 03, 1 and 2 give 02150312.
  EXPECT_EQ(drugie
                ->value(QStringLiteral("SELECT NAZWA || '|' || REGON || '|' || WK || PK || GK || GT || PT || '|' || "
                                       "TYPJST FROM PARAMS"))
                .toString(),
            QStringLiteral("Gmina Zielona|123456789|02150312|GM"));
  EXPECT_EQ(okno.lblJednostka->text(), QStringLiteral("Gmina Zielona"));
  EXPECT_EQ(okno.cbJST->currentIndex(), 0);

  okno.FormClose();
  EXPECT_FALSE(params_->isActive());
  EXPECT_FALSE(jst_->isActive());
}

// Without the ZbioryJST hook the unit page is disabled, and saving still finishes without showing
// any message.
TEST_F(OknoParametrow, WithoutTheDictionariesTheIdentityPageIsDisabled) {
  Param::ZbioryJST = nullptr;
  TfrmParams okno;
  okno.FormShow();
  EXPECT_FALSE(okno.tsJednostka->isEnabled());
  okno.btnZapiszClick();
  EXPECT_TRUE(boxes.shown().empty());
}

// ------------------------------------------------------------------ date of a new entry version

TEST(DataWersji, CancellingFreesTheDialogAndOkKeepsItsDate) {
  // The zero-delay timer fires inside the dialog's modal loop, so the lambda acts on the open
  // dialog. Cancelling returns 2 and frees it.
  QTimer::singleShot(0, [] { fmDataWersji::frmDataWersji()->btnAnuluj->click(); });
  EXPECT_EQ(fmDataWersji::PokazDateWersji(QDate(2024, 3, 1)), 2);
  EXPECT_EQ(fmDataWersji::frmDataWersji(), nullptr);

  QTimer::singleShot(0, [] {
    fmDataWersji::frmDataWersji()->edData->setDate(QDate(2024, 4, 2));
    fmDataWersji::frmDataWersji()->btnOK->click();
  });
  // OK returns 1 and keeps the dialog, so DataWersji can read the chosen date until
  // ZwolnijDateWersji frees the dialog.
  EXPECT_EQ(fmDataWersji::PokazDateWersji(QDate(2024, 3, 1)), 1);
  EXPECT_EQ(fmDataWersji::DataWersji(), QDate(2024, 4, 2));
  fmDataWersji::ZwolnijDateWersji();
  EXPECT_EQ(fmDataWersji::frmDataWersji(), nullptr);
}

}  // namespace
