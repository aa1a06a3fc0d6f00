/*
 * Tests the register's data module: how it finds its configuration file, resolves report templates
 * and database paths, connects with keep-alive and login-key enciphering, loads settings and the
 * current year, lists units, issues keys and recovers a lost connection. The fixtures build on one
 * another. KonfiguracjaRejestru fixes the program key; StartRejestru adds a database copy reached
 * through a Korvex.ini that win.ini names; JednostkiRejestru seeds three test units;
 * UtrataPolaczenia opens year and unit queries and then cuts the attachment. Each message box
 * needs an answer queued with boxes.answer before the call that shows it, and boxes.shown() keeps
 * every box in the order shown.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/sys/IniFile.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/InstalacjaRejestru.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

class KonfiguracjaRejestru : public kxtest::KonfiguracjaRejestruTest {
 protected:
  void SetUp() override {
    kxtest::KonfiguracjaRejestruTest::SetUp();
    // The lookup test expects this key to be the first win.ini key tried, ahead of the two fixed
    // names.
    dm_->KluczProgramu = QStringLiteral("ZodoTest");
  }
  // a file that exists, to be named by the lookup
  QString plik(const QString& nazwa) {
    // The value returned here is what the lookup is expected to return for this file, so it is the
    // file's path.
    return ustaw(nazwa, QStringLiteral("Config"), QStringLiteral("DBHost"), QString());
  }
  void winIni(const QString& klucz, const QString& wartosc) {
    // Every win.ini entry goes in the TALVENA section: the key is a program name and the value a
    // configuration file path.
    ustaw(QStringLiteral("win.ini"), QStringLiteral("TALVENA"), klucz, wartosc);
  }
};

// A copy of the register's database named by the configuration file the lookup finds.
class StartRejestru : public KonfiguracjaRejestru {
 protected:
  void SetUp() override {
    KonfiguracjaRejestru::SetUp();
    baza = std::make_unique<kxtest::TestDatabase>(kxtest::rejestrTemplate());
    // The Korvex key points win.ini at this file, so the lookup reaches it as its third key when
    // the program's own key is absent.
    ini = plikKonfiguracji(QStringLiteral("Korvex.ini"), baza->path());
    winIni(QStringLiteral("Korvex"), ini);
  }
  void TearDown() override {
    KonfiguracjaRejestru::TearDown();
    baza.reset();
  }
  std::unique_ptr<kxtest::TestDatabase> baza;
  QString ini;
};

}  // namespace

// The cases give the lookup order: the program key, Zodoradovorav and Korvex in win.ini, then
// TALVENA.INI beside the program, then Korvex.ini beside it. An empty string comes back when none
// of them names a file.
TEST_F(KonfiguracjaRejestru, TheLookupTakesTheFirstKeyNamingAnExistingFile) {
  struct Przypadek {
    const char* opis;
    std::function<void()> przygotuj;
    QString oczekiwany;
  };
  const QString a = plik(QStringLiteral("a.ini")), b = plik(QStringLiteral("b.ini")), c = plik(QStringLiteral("c.ini"));
  // This file is never created, so a key naming it must be passed over.
  const QString brak = dir.filePath(QStringLiteral("brak.ini"));
  const QString talvena = katalogProgramu + QStringLiteral("/TALVENA.INI");
  const QString korvexObok = katalogProgramu + QStringLiteral("/Korvex.ini");
  const std::vector<Przypadek> przypadki = {
      {"the program's own key",
       [&] {
         winIni("ZodoTest", a);
         winIni("Zodoradovorav", b);
         winIni("Korvex", c);
       },
       a},
      {"Zodoradovorav",
       [&] {
         winIni("Zodoradovorav", b);
         winIni("Korvex", c);
       },
       b},
      {"Korvex", [&] { winIni("Korvex", c); }, c},
      {"a key naming a missing file is skipped",
       [&] {
         winIni("ZodoTest", brak);
         winIni("Korvex", c);
       },
       c},
      {"Talvena.ini beside the program, any case",
       [&] {
         winIni("ZodoTest", brak);
         // The file is written in upper case, but its description calls it Talvena.ini, so the
         // name is matched whatever its case.
         ustaw(talvena, "TALVENA", "Zodoradovorav", b);
       },
       b},
      {"Korvex.ini beside the program",
       [&] {
         winIni("Korvex", brak);
         plik(korvexObok);
       },
       korvexObok},
      {"nothing", [] {}, QString()},
  };
  for (const Przypadek& p : przypadki) {
    // All three places are cleared before every case, so files made by an earlier case cannot
    // answer for a later one.
    for (const QString& f : {dir.filePath(QStringLiteral("win.ini")), talvena, korvexObok}) QFile::remove(f);
    p.przygotuj();
    EXPECT_EQ(dm_->ZnajdzPlikKonfiguracji(), p.oczekiwany) << p.opis;
  }
}

// The folders in their order; a name given as ".fr3" also finds our ".xml" template of that name.
TEST_F(KonfiguracjaRejestru, AReportTemplateIsTakenFromTheFirstFolderHoldingIt) {
  const QString ini = plikKonfiguracji(QStringLiteral("Korvex.ini"), QStringLiteral("baza.fdb"));
  const QString usr = dir.filePath(QStringLiteral("usr")), frm = dir.filePath(QStringLiteral("frm"));
  const QString raporty = katalogProgramu + QStringLiteral("/RAPORTY");
  for (const QString& d : {usr, frm, raporty}) QDir().mkpath(d);
  ustaw(ini, QStringLiteral("Config"), QStringLiteral("FrmUsrPath"), usr);
  ustaw(ini, QStringLiteral("Config"), QStringLiteral("FrmPath"), frm);
  dm_->Ini.setFileName(ini);
  const auto utworz = [](const QString& sciezka) {
    QFile f(sciezka);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << sciezka.toStdString();
  };
  struct Przypadek {
    const char* opis;
    QString plik;  // the one template there is
    QString nazwa;
  };
  // Each case creates only its one template and removes it afterwards, so each folder is tested
  // with no nearer folder competing.
  const std::vector<Przypadek> przypadki = {
      {"RAPORTY beside the program", raporty + QStringLiteral("/a.fr3"), QStringLiteral("a.fr3")},
      {"the program's folder", katalogProgramu + QStringLiteral("/a.fr3"), QStringLiteral("a.fr3")},
      {"FrmUsrPath", usr + QStringLiteral("/a.fr3"), QStringLiteral("a.fr3")},
      {"FrmPath", frm + QStringLiteral("/a.fr3"), QStringLiteral("a.fr3")},
      {"our template of a .fr3 name", frm + QStringLiteral("/userpass.xml"), QStringLiteral("userpass.fr3")},
      {"a name of another kind as it is", frm + QStringLiteral("/b.txt"), QStringLiteral("b.txt")},
  };
  for (const Przypadek& p : przypadki) {
    utworz(p.plik);
    // canonicalFilePath is empty for a missing file, so the file must still exist here; it is
    // removed only after the comparison.
    EXPECT_EQ(QFileInfo(dm_->SciezkaRaportu(p.nazwa)).canonicalFilePath(), QFileInfo(p.plik).canonicalFilePath()) << p.opis;
    QFile::remove(p.plik);
  }
  // a folder nearer the program wins, and with none the bare name comes back
  utworz(usr + QStringLiteral("/c.fr3"));
  // c.fr3 sits in both FrmUsrPath and FrmPath; the FrmUsrPath copy must win, so that folder is
  // searched first.
  utworz(frm + QStringLiteral("/c.fr3"));
  EXPECT_EQ(QFileInfo(dm_->SciezkaRaportu(QStringLiteral("c.fr3"))).canonicalFilePath(),
            QFileInfo(usr + QStringLiteral("/c.fr3")).canonicalFilePath());
  EXPECT_EQ(dm_->SciezkaRaportu(QStringLiteral("brak.fr3")), QStringLiteral("brak.fr3"));
}

// With no win.ini entry, Uruchom shows one KONIEC box, whose text includes the program title, and
// then throws KoniecProgramu with code 1 instead of returning. The Ok answer is queued first so
// that the box can close.
TEST_F(KonfiguracjaRejestru, WithoutAConfigurationFileTheProgramEndsWithKoniecAndExitCode1) {
  boxes.answer(gui::MsgButton::Ok);
  try {
    dm_->Uruchom();
    FAIL() << "the program must end";
  } catch (const UtilRejestru::KoniecProgramu& k) {
    EXPECT_EQ(k.kod, 1);
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("KONIEC"));
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Nie znaleziono pliku konfiguracyjnego \"ini\".\r\n\r\nProgram \"") +
                                       dm_->TytulProgramu + QStringLiteral("\" zostanie zakończony."));
}

// For a local database the folder and file are joined with exactly one slash, and an empty file
// name leaves the path as given. For a server path the two are concatenated verbatim, so
// "/srv/dane" plus "korvex.fdb" gives "/srv/danekorvex.fdb".
TEST(SciezkaBazy, FolderAndFileJoinWithOneSeparator) {
  struct P {
    const char *sciezka, *baza;
    bool lokalna;
    const char* wynik;
  };
  const P przypadki[] = {
      {"/srv/dane/", "korvex.fdb", true, "/srv/dane/korvex.fdb"},
      {"/srv/dane", "korvex.fdb", true, "/srv/dane/korvex.fdb"},
      {"/srv/dane/korvex.fdb", "", true, "/srv/dane/korvex.fdb"},
      {"C:\\Dane\\", "korvex.fdb", false, "C:\\Dane\\korvex.fdb"},
      {"/srv/dane", "korvex.fdb", false, "/srv/danekorvex.fdb"},  // a server's path is taken as written
  };
  for (const P& p : przypadki)
    EXPECT_EQ(TDataZaangazowanie::SciezkaBazy(QString::fromLatin1(p.sciezka), QString::fromLatin1(p.baza), p.lokalna),
              QString::fromLatin1(p.wynik))
        << p.sciezka << " + " << p.baza;
}

// Only a positive whole number of minutes in PingDoBazyOdstepMinut creates BrennikDataModule. Its
// timer gets minutes × 60000 ms, so 3 gives 180000. Zero, negative and non-numeric values create
// no module.
TEST_F(StartRejestru, KeepAliveOnlyForAPositiveNumberOfMinutes) {
  struct P {
    const char* wartosc;  // nullptr: no key
    int interwal;         // 0: no keep-alive
  };
  for (const P& p : {P{nullptr, 0}, P{"0", 0}, P{"-5", 0}, P{"x", 0}, P{"3", 180000}}) {
    // The key is removed, the module dropped and the connection closed on every pass, so each
    // Polacz starts from nothing.
    sys::IniFile(ini).removeKey(QStringLiteral("Settings"), QStringLiteral("PingDoBazyOdstepMinut"));
    if (p.wartosc)
      ustaw(ini, QStringLiteral("Settings"), QStringLiteral("PingDoBazyOdstepMinut"), QString::fromLatin1(p.wartosc));
    dm_->BrennikDataModule.reset();
    dm_->Connection.close();
    ASSERT_TRUE(dm_->Polacz()) << (p.wartosc ? p.wartosc : "none");
    EXPECT_TRUE(dm_->Connection.autoCommit());
    if (p.interwal == 0) {
      EXPECT_FALSE(dm_->BrennikDataModule) << (p.wartosc ? p.wartosc : "none");
    } else {
      ASSERT_TRUE(dm_->BrennikDataModule);
      EXPECT_EQ(dm_->BrennikDataModule->Stoper.interval(), p.interwal);
      EXPECT_TRUE(dm_->BrennikDataModule->Stoper.isActive());
      // Calling the slot directly runs one tick now instead of waiting three minutes.
      dm_->BrennikDataModule->StoperTimer();  // a tick runs on the live connection
    }
  }
}

// With PassType -1 the login keys are read as plain text. Polacz rewrites them enciphered and sets
// PassType to 2, and the connection still gets the plain user and password.
TEST_F(StartRejestru, PlainLoginKeysAreEncipheredOnTheFirstStart) {
  ustaw(ini, QStringLiteral("Config"), QStringLiteral("PassType"), QStringLiteral("-1"));
  ustaw(ini, QStringLiteral("Config"), QStringLiteral("Usr0"), QStringLiteral("SYSDBA"));
  ustaw(ini, QStringLiteral("Config"), QStringLiteral("Pass0"), QStringLiteral("tajne"));
  ASSERT_TRUE(dm_->Polacz());
  const sys::IniFile plik(ini);
  EXPECT_EQ(plik.value(QStringLiteral("Config"), QStringLiteral("PassType"), QString()), QStringLiteral("2"));
  EXPECT_NE(plik.value(QStringLiteral("Config"), QStringLiteral("Pass0"), QString()), QStringLiteral("tajne"));
  EXPECT_FALSE(plik.value(QStringLiteral("Config"), QStringLiteral("Usr0"), QString()).isEmpty());
  EXPECT_EQ(dm_->Connection.params().password, QStringLiteral("tajne"));
  EXPECT_EQ(dm_->Connection.params().user, QStringLiteral("SYSDBA"));
}

TEST_F(StartRejestru, AStartLoadsTheSettingsAndTakesTodaysYearOrTheLastOne) {
  dm_->Connection.open(baza->params());
  dm_->Connection.setAutoCommit(true);
  const QString dzis = QString::number(QDate::currentDate().year());
  // The current year is removed and 1990 added, so the start must fall back to the latest year in
  // KX_LATA.
  dm_->Connection.execute(QStringLiteral("delete from KX_LATA where ROKB = :R"), {{QStringLiteral("R"), dzis}});
  dm_->Connection.execute(QStringLiteral("insert into KX_LATA (ROKB) values ('1990')"));
  dm_->Connection.close();
  // The test expects MerrowOnly 2 to leave TylkoMerrow off and the text "prawda" to turn
  // EdycjaRaportow on.
  ustaw(ini, QStringLiteral("Settings"), QStringLiteral("MerrowOnly"), QStringLiteral("2"));
  ustaw(ini, QStringLiteral("Settings"), QStringLiteral("FastReportAllowEdit"), QStringLiteral("prawda"));
  ASSERT_TRUE(dm_->Uruchom());
  ASSERT_TRUE(Ustawienia());
  EXPECT_FALSE(Ustawienia()->TylkoMerrow) << "only 1 switches the reduced mode on";
  EXPECT_TRUE(Ustawienia()->EdycjaRaportow);
  EXPECT_EQ(Ustawienia()->DomyslnyOpisDokumentu, 2);
  // After a start the CONF table must hold exactly one DekBlo row.
  EXPECT_EQ(kxtest::liczba(dm_->Connection, QStringLiteral("select count(*) from CONF where KOD = 'DekBlo'")), 1);
  const QString ostatni = kxtest::tekst(dm_->Connection, QStringLiteral("select max(ROKB) from KX_LATA"));
  EXPECT_EQ(dm_->QueryRok.fieldByName(QStringLiteral("ROKB")).asString(), ostatni);

  // Once today's year exists and QueryRok is closed, UstawBiezacyRok must choose today's year over
  // the latest one.
  dm_->Connection.execute(QStringLiteral("insert into KX_LATA (ROKB) values (:R)"), {{QStringLiteral("R"), dzis}});
  dm_->QueryRok.close();
  dm_->UstawBiezacyRok();
  EXPECT_EQ(dm_->QueryRok.fieldByName(QStringLiteral("ROKB")).asString(), dzis);
}

// A non-numeric DBPort makes Uruchom return false after one BŁĄD box carrying the conversion
// error, and no connection is left open.
TEST_F(StartRejestru, AWrongPortIsShownAndTheStartFails) {
  ustaw(ini, QStringLiteral("Config"), QStringLiteral("DBPort"), QStringLiteral("abc"));
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(dm_->Uruchom());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral(" BŁĄD "));
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QLatin1String("'abc' is not a valid integer value")));
  EXPECT_FALSE(dm_->Connection.isOpen());
}

namespace {

// Earlier T- units are deleted before three are inserted. T-A has type W and no dates; T-B has
// type G and is valid only from 1 January to 31 March 2024; T-C has type W' and is open from 2025.
// Each unit is its own parent, and its name equals its code.
class JednostkiRejestru : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    kxtest::RejestrDbTest::SetUp();
    DB().execute(QStringLiteral("delete from KX_S_JB where KOD_JB starting with 'T-'"));
    const auto jednostka = [this](int id, const char* kod, const char* typ, const QVariant& od,
                                  const QVariant& doDaty) {
      DB().execute(
          QStringLiteral("insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON) values (:ID, "
                         ":ID, :KOD, :TYP, :KOD, :OD, :DO)"),
          {{QStringLiteral("ID"), id},
           {QStringLiteral("KOD"), QString::fromLatin1(kod)},
           {QStringLiteral("TYP"), QString::fromLatin1(typ)},
           {QStringLiteral("OD"), od},
           {QStringLiteral("DO"), doDaty}});
    };
    jednostka(990001, "T-A", "W", QVariant(), QVariant());
    jednostka(990002, "T-B", "G", QDate(2024, 1, 1), QDate(2024, 3, 31));
    jednostka(990003, "T-C", "W'", QDate(2025, 1, 1), QVariant());
  }
};

}  // namespace

// For 2024, T-A and T-B are listed with a second argument of 0, but only T-A with 5. The type
// filter survives a reopen with other arguments. Clearing it for 2025 lists T-A and T-C, because
// T-B ended in 2024. The apostrophe in T-C's type shows the filter takes such a value.
TEST_F(JednostkiRejestru, UnitsOfThePeriodAndATypeFilterThatIsAPredicate) {
  dm().ZalogowanyUzytkownik = TDataZaangazowanie::Uzytkownik{1, 5, 2};
  dm().OtworzJednostki(2024, 0);
  EXPECT_EQ(kodyJednostekTestowych(), (QStringList{QStringLiteral("T-A"), QStringLiteral("T-B")}));
  dm().OtworzJednostki(2024, 5);
  EXPECT_EQ(kodyJednostekTestowych(), QStringList{QStringLiteral("T-A")});
  dm().OtworzJednostki(2025, 0);
  dm().FiltrujTypJednostek(QStringLiteral("W'"));
  EXPECT_EQ(kodyJednostekTestowych(), QStringList{QStringLiteral("T-C")});
  dm().OtworzJednostki(2025, 2);  // the type chosen stays
  EXPECT_EQ(kodyJednostekTestowych(), QStringList{QStringLiteral("T-C")});
  dm().FiltrujTypJednostek(QString());
  EXPECT_EQ(kodyJednostekTestowych(), (QStringList{QStringLiteral("T-A"), QStringLiteral("T-C")}));
  EXPECT_FALSE(dm().TylkoJednostkiUzytkownika());
  EXPECT_EQ(dm().ListaTypowJednostek(),
            kxtest::rows(DB(), QStringLiteral("select TYP_JB from KX_S_JB_TYPY order by TYP_JB")));
}

TEST_F(JednostkiRejestru, AUserWithoutUnitRightsSeesEveryUnitOfThePeriod) {
  // the restricted list reads the register's rights table
  if (kxtest::liczba(DB(), QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'FK_SEC_R'")) ==
      0)
    GTEST_SKIP() << "needs the register's tables";
  // This user has no unit rights, so the list is not restricted and both 2024 units show.
  dm().ZalogowanyUzytkownik = TDataZaangazowanie::Uzytkownik{-77, 1, 1};
  dm().OtworzJednostki(2024, 0);
  EXPECT_FALSE(dm().TylkoJednostkiUzytkownika());
  EXPECT_EQ(kodyJednostekTestowych(), (QStringList{QStringLiteral("T-A"), QStringLiteral("T-B")}));
}

// Keys come one after another from the generator. A name carrying a second statement must throw
// AppError. With no connection given, the lower-case name still reaches the same generator and
// yields a + 2.
TEST_F(JednostkiRejestru, NewKeysComeFromTheRegistersGeneratorsOnly) {
  const qint64 a = dm().NoweId();
  EXPECT_EQ(dm().NoweId(), a + 1);
  EXPECT_THROW(UtilRejestru::NastepnaWartoscGeneratora(&DB(), QStringLiteral("GEN_KX; drop table CONF")), AppError);
  EXPECT_EQ(UtilRejestru::NastepnaWartoscGeneratora(nullptr, QStringLiteral("gen_kx")), a + 2);
}

namespace {

// A second attachment of the same database ends the first one, as a server restart would.
class UtrataPolaczenia : public JednostkiRejestru {
 protected:
  // Before the attachment is cut, the unit query stands on T-B and the year query on the new year
  // 1991. Reconnecting must restore both positions.
  void SetUp() override {
    JednostkiRejestru::SetUp();
    dm().OtworzJednostki(2024, 0);
    ASSERT_TRUE(dm().QueryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("T-B")));
    dm().Connection.execute(QStringLiteral("insert into KX_LATA (ROKB) values ('1991')"));
    dm().QueryRok.open();
    ASSERT_TRUE(dm().QueryRok.locate(QStringLiteral("ROKB"), QStringLiteral("1991")));
    auto drugie = db_->connect();
    // The second attachment deletes every other attachment and commits, which ends the module's
    // connection.
    drugie->execute(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    drugie->commit();
  }
  // the error the next statement of the program meets
  void utrata(const std::function<void(const std::exception&)>& obsluz) {
    // Any statement on the dead attachment must throw a DbError flagged as a lost connection, and
    // that error goes to the handler.
    try {
      DB().value(QStringLiteral("select count(*) from KX_LATA"));
      FAIL() << "the attachment must be gone";
    } catch (const db::DbError& e) {
      EXPECT_TRUE(e.isLostConnection()) << e.message().toStdString();
      obsluz(e);
    }
  }
};

}  // namespace

// Answering No to the question, whose default is No, leads to a second box saying the program will
// end, and then to KoniecProgramu with code 1.
TEST_F(UtrataPolaczenia, NoEndsTheProgram) {
  boxes.answer(gui::MsgButton::No);
  boxes.answer(gui::MsgButton::Ok);
  utrata([this](const std::exception& e) {
    try {
      dm().PrzywrocPolaczenie(e);
      FAIL() << "the program must end";
    } catch (const UtilRejestru::KoniecProgramu& k) {
      EXPECT_EQ(k.kod, 1);
    }
  });
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Wykryto nieprawidłowe działanie serwera bazy danych")));
  EXPECT_EQ(boxes.shown()[0].defaultButton, gui::MsgButton::No);
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Program zostanie zakończony."));
}

// After Yes only the one question is shown. The 1991 row survives because it was committed before
// the loss, autocommit is back on, and both queries stand where they did.
TEST_F(UtrataPolaczenia, YesReconnectsOnTheSameYearAndUnit) {
  boxes.answer(gui::MsgButton::Yes);
  utrata([this](const std::exception& e) { EXPECT_TRUE(dm().PrzywrocPolaczenie(e)); });
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_LATA where ROKB = '1991'")), 1);
  EXPECT_TRUE(DB().autoCommit());
  EXPECT_EQ(dm().QueryRok.fieldByName(QStringLiteral("ROKB")).asString(), QStringLiteral("1991"));
  EXPECT_EQ(dm().QueryJB.fieldByName(QStringLiteral("KOD_JB")).asString(), QStringLiteral("T-B"));
  // any other error is not a lost connection
  EXPECT_FALSE(dm().PrzywrocPolaczenie(AppError(QStringLiteral("Unable to complete network request to host"))));
}

// pytanie(database version, required version) asks a Yes/No question that defaults to No and
// returns true only for Yes. komunikat shows a warning box, and blad shows an error box. Each box
// needs its answer queued beforehand.
TEST(RozmowaInstalacji, TheQuestionDefaultsToNoAndARefusalIsAWarning) {
  gui::ScriptedMessageBoxes boxes;
  const Rejestr::RozmowaInstalacji rozmowa = TDataZaangazowanie::RozmowaInstalacji();
  boxes.answer(gui::MsgButton::No);
  EXPECT_FALSE(rozmowa.pytanie(QStringLiteral("0"), QStringLiteral("83")));
  boxes.answer(gui::MsgButton::Yes);
  EXPECT_TRUE(rozmowa.pytanie(QStringLiteral("0"), QStringLiteral("83")));
  ASSERT_EQ(boxes.shown().size(), 2u);
  const gui::MessageRequest& pytanie = boxes.shown()[0];
  EXPECT_TRUE(
      pytanie.text.startsWith(QStringLiteral("UWAGA!\r\nWersja bazy: \"0\".\r\nBaza wymaga aktualizacji do wersji: \"83\".")));
  EXPECT_TRUE(pytanie.text.endsWith(QStringLiteral("Czy wykonać aktualizację bazy i kontynuować program?")));
  EXPECT_EQ(pytanie.buttons, gui::MsgButtons::YesNo);
  EXPECT_EQ(pytanie.defaultButton, gui::MsgButton::No);
  EXPECT_EQ(pytanie.icon, gui::MsgIcon::Question);
  boxes.answer(gui::MsgButton::Ok);
  rozmowa.komunikat(QStringLiteral("Odmowa"));
  EXPECT_EQ(boxes.shown().back().title, QStringLiteral(" OSTRZEŻENIE "));
  EXPECT_EQ(boxes.shown().back().icon, gui::MsgIcon::Warning);
  // a failed update: the error box
  boxes.answer(gui::MsgButton::Ok);
  rozmowa.blad(QStringLiteral("Wystąpił błąd"));
  EXPECT_EQ(boxes.shown().back().title, QStringLiteral(" BŁĄD "));
  EXPECT_EQ(boxes.shown().back().icon, gui::MsgIcon::Error);
}
