// The numbered update of the register on a database that the earlier releases left at version
// 69: the driver's refusals, question, restart after 77 and failures; each step run twice; the
// schema the update leaves against a new installation.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>

#include "common/PrawaKorvexa.h"
#include "common/dmUzytkownicy.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/testing/TestDatabase.h"
#include "zaangazowanie/shell/ApdejtDataModule.h"
#include "zaangazowanie/shell/AktualizacjaRejestru.h"
#include "zaangazowanie/shell/InstalacjaRejestru.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/KrokiAktualizacjiRejestru.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/testing/PrawaRejestruPomoc.h"
#include "zaangazowanie/testing/Rejestr69.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

using kxtest::liczba;
using kxtest::rows;
using kxtest::tekst;

const QString kTekstRestartu = QStringLiteral(
    "Baza została zaktualizowana do wersji \"77\".\r\nKolejna aktualizacja wymaga, by program został teraz "
    "zakończony.\r\nProszę ponownie uruchomić program dla kontynuowania aktualizacji bazy.");

QString tekstBazyNowszej(const QString& biezaca) {
  return QStringLiteral("UWAGA! Baza jest zaktualizowana do wersji \"%1\", to znaczy do wersji nowszej niż wersja "
                        "\"83\" wymagana przez program.\r\n\r\nDziałanie programu może być nieprawidłowe, z tego powodu "
                        "program zostanie zakończony.")
      .arg(biezaca);
}

// What the update asked and said; "Tak" unless told otherwise.
struct RozmowaAktualizacji {
  bool odpowiedz = true;
  QStringList pytania, komunikaty, bledy;
  Rejestr::RozmowaInstalacji rozmowa() {
    Rejestr::RozmowaInstalacji r;
    r.pytanie = [this](const QString& biezaca, const QString& wymagana) {
      pytania << biezaca + QLatin1Char('/') + wymagana;
      return odpowiedz;
    };
    r.komunikat = [this](const QString& t) { komunikaty << t; };
    r.blad = [this](const QString& t) { bledy << t; };
    return r;
  }
};

// The accounts and groups whose current function row of FK_SEC_R has the entry's bit in both
// strings.
QStringList kontaZPozycja(db::Connection& db, int indeks) {
  const int bit = KatalogUprawnien::PozycjaNr(indeks)->BIT_POZ;
  QStringList konta;
  db::Statement s(db, QStringLiteral("SELECT USERID, RIGHTS_R, RIGHTS_W FROM FK_SEC_R WHERE HIST = 0 AND TYP = 0 ORDER BY USERID"));
  s.execute();
  while (s.next())
    if (dmUzytkownicy::JestBit(dmUprawnienia::TekstPrawZBazy(s.value(1)), bit) &&
        dmUzytkownicy::JestBit(dmUprawnienia::TekstPrawZBazy(s.value(2)), bit))
      konta << s.value(0).toString();
  return konta;
}

// A private copy of the version-69 database on a connection that commits by itself, as the
// register's.
class AktualizacjaRejestru : public ::testing::Test {
 public:
  void SetUp() override {
    kxtest::registerKorvexUpgradeRoutines();
    db_ = std::make_unique<kxtest::TestDatabase>(kxtest::rejestr69Template());
    conn_.open(db_->params());
    conn_.setAutoCommit(true);
  }
  void TearDown() override {
    conn_.close();
    db_.reset();
  }
  db::Connection& DB() { return conn_; }
  void wykonaj(const QString& sql) {
    DB().execute(sql);
    DB().commit();
  }
  void ustawWersje(int parnum, const char* parstr = nullptr) {
    DB().execute(QStringLiteral("UPDATE CONF SET PARNUM = :N, PARSTR = :S WHERE KOD = 'VerDBZ'"),
                 {{QStringLiteral("N"), parnum}, {QStringLiteral("S"), parstr ? QVariant(QString::fromLatin1(parstr)) : QVariant()}});
    DB().commit();
  }
  QString wersja() {
    return tekst(DB(), QStringLiteral("SELECT COALESCE(PARSTR, '<null>') || '|' || PARNUM FROM CONF WHERE KOD = 'VerDBZ'"));
  }
  Rejestr::WynikInstalacji start(RozmowaAktualizacji& r) { return Rejestr::SprawdzSchematRejestru(DB(), r.rozmowa()); }
  // runs the steps from..to as the driver does, version recorded after each
  void kroki(int od, int doKroku) {
    DB().setAutoCommit(false);
    for (int n = od; n <= doKroku; ++n) Rejestr::WykonajKrokAktualizacji(n, DB());
    DB().commit();
    DB().setAutoCommit(true);
  }
  void krok(int n) { kroki(n, n); }

  gui::ScriptedMessageBoxes boxes;
  std::unique_ptr<kxtest::TestDatabase> db_;
  db::Connection conn_;
};

}  // namespace

// ------------------------------------------------------------------ the driver

TEST_F(AktualizacjaRejestru, VersionsAreRefusedAskedOrUpdatedStepByStep) {
  const QString przed69 = Rejestr::TekstBazaPrzed69();
  struct Przypadek {
    const char* nazwa;
    std::function<void(AktualizacjaRejestru&)> przygotuj;
    bool odpowiedz;
    QStringList pytania, komunikaty;
    Rejestr::WynikInstalacji wynik;
    QString wersjaPo;   // "PARSTR|PARNUM"
    bool bezZmian;      // nothing written at all
  };
  using W = Rejestr::WynikInstalacji;
  const Przypadek przypadki[] = {
      {"no version row with documents", [](auto& t) { t.wykonaj(QStringLiteral("DELETE FROM CONF WHERE KOD = 'VerDBZ'")); },
       true, {}, {przed69}, W::Koniec, QString(), true},
      {"68", [](auto& t) { t.ustawWersje(68); }, true, {}, {przed69}, W::Koniec, QStringLiteral("<null>|68"), true},
      {"69 up to the restart", [](auto&) {}, true, {QStringLiteral("69/83")}, {kTekstRestartu}, W::Koniec,
       QStringLiteral("<null>|77"), false},
      {"77 through to 83", [](auto& t) { t.kroki(70, 77), t.ustawWersje(77); }, true, {QStringLiteral("77/83")}, {}, W::Gotowa,
       QStringLiteral("<null>|83"), false},
      {"83", [](auto& t) { t.ustawWersje(83); }, true, {}, {}, W::Gotowa, QStringLiteral("<null>|83"), true},
      {"84", [](auto& t) { t.ustawWersje(84); }, true, {}, {tekstBazyNowszej(QStringLiteral("84"))}, W::Koniec,
       QStringLiteral("<null>|84"), true},
      {"a letter prefix", [](auto& t) { t.ustawWersje(83, "A"); }, true, {}, {tekstBazyNowszej(QStringLiteral("A83"))},
       W::Koniec, QStringLiteral("A|83"), true},
      {"prefix 0 runs step 69 first", [](auto& t) { t.ustawWersje(70, "0"); }, true, {QStringLiteral("070/83")},
       {kTekstRestartu}, W::Koniec, QStringLiteral("<null>|77"), false},
      {"the answer Nie", [](auto&) {}, false, {QStringLiteral("69/83")}, {}, W::Koniec, QStringLiteral("<null>|69"), true},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    TearDown();
    SetUp();
    p.przygotuj(*this);
    const QStringList przed = kxtest::fingerprint(DB()) << wersja();
    RozmowaAktualizacji r;
    r.odpowiedz = p.odpowiedz;
    EXPECT_EQ(start(r), p.wynik);
    EXPECT_EQ(r.pytania, p.pytania);
    EXPECT_EQ(r.komunikaty, p.komunikaty);
    EXPECT_TRUE(r.bledy.isEmpty()) << qPrintable(r.bledy.join(QLatin1Char('\n')));
    EXPECT_TRUE(DB().autoCommit());
    if (!p.wersjaPo.isEmpty()) {
      EXPECT_EQ(wersja(), p.wersjaPo);
    }
    if (p.bezZmian) {
      EXPECT_EQ(kxtest::fingerprint(DB()) << wersja(), przed);
    }
  }
}

// After the restart the next start asks again and finishes at 83; a third start asks nothing.
TEST_F(AktualizacjaRejestru, TheStartAfterTheRestartFinishesAt83) {
  RozmowaAktualizacji r1;
  ASSERT_EQ(start(r1), Rejestr::WynikInstalacji::Koniec);
  ASSERT_EQ(r1.komunikaty, QStringList{kTekstRestartu}) << qPrintable(r1.bledy.join(QLatin1Char('\n')));
  EXPECT_TRUE(DB().value(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'FK_SEC_MENU'")).isValid());

  RozmowaAktualizacji r2;
  EXPECT_EQ(start(r2), Rejestr::WynikInstalacji::Gotowa) << qPrintable(r2.bledy.join(QLatin1Char('\n')));
  EXPECT_EQ(r2.pytania, QStringList{QStringLiteral("77/83")});
  EXPECT_TRUE(r2.komunikaty.isEmpty());
  EXPECT_EQ(wersja(), QStringLiteral("<null>|83"));
  // the import of the document system for every user and group
  EXPECT_EQ(kontaZPozycja(DB(), 1),
            rows(DB(), QStringLiteral("SELECT USERID FROM FK_SEC_R WHERE HIST = 0 AND TYP = 0 ORDER BY USERID")));

  RozmowaAktualizacji r3;
  EXPECT_EQ(start(r3), Rejestr::WynikInstalacji::Gotowa);
  EXPECT_TRUE(r3.pytania.isEmpty());
}

// A step that fails is rolled back and shown; the steps before it stay recorded, and once the
// cause is gone the next start runs it again from its first check.
TEST_F(AktualizacjaRejestru, AFailingStepKeepsTheEarlierOnesAndRunsAgainNextStart) {
  kroki(70, 72);
  ustawWersje(72);
  // a merge link to a document that does not exist: the step's foreign key cannot be made
  wykonaj(QStringLiteral("ALTER TABLE FK_DOKUMENTY ADD ID_SCALENIA_CRU INTEGER"));
  wykonaj(QStringLiteral("UPDATE FK_DOKUMENTY SET ID_SCALENIA_CRU = 123456 WHERE ID = 9104"));

  RozmowaAktualizacji r1;
  EXPECT_EQ(start(r1), Rejestr::WynikInstalacji::Koniec);
  EXPECT_EQ(r1.pytania, QStringList{QStringLiteral("72/83")});
  ASSERT_EQ(r1.bledy.size(), 1);
  EXPECT_TRUE(r1.bledy[0].startsWith(Rejestr::TekstBleduAktualizacji())) << qPrintable(r1.bledy[0]);
  EXPECT_TRUE(r1.bledy[0].contains(QLatin1String("Rejestr-Krok73"))) << qPrintable(r1.bledy[0]);
  EXPECT_EQ(wersja(), QStringLiteral("<null>|72"));
  EXPECT_TRUE(DB().autoCommit());

  wykonaj(QStringLiteral("UPDATE FK_DOKUMENTY SET ID_SCALENIA_CRU = NULL WHERE ID = 9104"));
  RozmowaAktualizacji r2;
  EXPECT_EQ(start(r2), Rejestr::WynikInstalacji::Koniec);
  EXPECT_EQ(r2.komunikaty, QStringList{kTekstRestartu}) << qPrintable(r2.bledy.join(QLatin1Char('\n')));
  EXPECT_EQ(wersja(), QStringLiteral("<null>|77"));
}

// ------------------------------------------------------------------ the steps

// Each step run a second time changes nothing.
TEST_F(AktualizacjaRejestru, EachStepRunTwiceChangesNothingTheSecondTime) {
  for (int n = Rejestr::kPierwszyKrok; n <= Rejestr::kOstatniKrok; ++n) {
    SCOPED_TRACE(n);
    ASSERT_NO_THROW(krok(n));
    const QStringList raz = kxtest::fingerprint(DB());
    ASSERT_NO_THROW(krok(n));
    EXPECT_EQ(kxtest::fingerprint(DB()), raz);
  }
}

// The database brought from 69 to 83 has the catalogue of a new installation. Its version text
// "069" sorts before "69", so step 69 makes the procedures as well.
TEST_F(AktualizacjaRejestru, TheUpdatedDatabaseHasTheCatalogueOfANewInstallation) {
  ustawWersje(69, "0");
  RozmowaAktualizacji r1, r2;
  start(r1);
  ASSERT_EQ(start(r2), Rejestr::WynikInstalacji::Gotowa) << qPrintable((r1.bledy + r2.bledy).join(QLatin1Char('\n')));
  kxtest::TestDatabase nowa(kxtest::rejestrTemplate());
  db::Connection c;
  c.open(nowa.params());
  EXPECT_EQ(kxtest::catalogue(DB()), kxtest::catalogue(c));
  c.close();
}

// The register's rights move to FK_SEC_R only when the table is made now; the administration
// entries go to the administrators of Korvex's users alone.
TEST_F(AktualizacjaRejestru, Step70CopiesTheRightsOnlyIntoANewRightsTable) {
  const QString prawa = QStringLiteral("SELECT COUNT(*) FROM FK_SEC_R");
  const int korvexa = liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE USERID > 0 AND HIST = 0"));
  ASSERT_GT(korvexa, 0);
  struct Przypadek {
    const char* nazwa;
    bool jestTabela;
    int wierszy;
  };
  for (const Przypadek& p : {Przypadek{"without FK_SEC_R", false, korvexa}, Przypadek{"with FK_SEC_R", true, 0}}) {
    SCOPED_TRACE(p.nazwa);
    TearDown();
    SetUp();
    if (p.jestTabela)
      wykonaj(QStringLiteral("CREATE TABLE FK_SEC_R (USERID INTEGER NOT NULL, HIST INTEGER NOT NULL, LASTMODIFY TIMESTAMP, "
                             "LASTOPERMOD INTEGER NOT NULL, TYP INTEGER NOT NULL, ID_POZ INTEGER NOT NULL, RIGHTS_R "
                             "CHAR(40), RIGHTS_W CHAR(40))"));
    krok(70);
    EXPECT_EQ(liczba(DB(), prawa), p.wierszy);
    EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM FK_SEC_R WHERE LASTOPERMOD <> -1")), 0);
    EXPECT_EQ(rows(DB(), QStringLiteral("SELECT TRIM(KOD_POZ) FROM FK_SEC_MENU WHERE KOD_POZ IN ('ZaProg', 'ZaAdminist') "
                                        "ORDER BY 1")),
              (QStringList{QStringLiteral("ZaAdminist"), QStringLiteral("ZaProg")}));
    // the administration goes to the holders of Korvex's "Operatorzy" alone
    QStringList operatorzy;
    for (const QString& u : rows(DB(), QStringLiteral("SELECT USERID FROM FK_SEC_R WHERE HIST = 0 AND TYP = 0 ORDER BY USERID")))
      if (dmMain::PoziomKontaWKorveksie(DB(), QStringLiteral("P_Oper"), u.toInt()) == dmMain::DostepPelny) operatorzy << u;
    EXPECT_EQ(kontaZPozycja(DB(), 114), operatorzy);
    EXPECT_EQ(kontaZPozycja(DB(), 117), operatorzy);
    if (!p.jestTabela) {
      EXPECT_FALSE(operatorzy.isEmpty());
      EXPECT_LT(operatorzy.size(), p.wierszy);
    }
  }
}

TEST_F(AktualizacjaRejestru, Step72KeepsAnExistingCruStatusRow) {
  wykonaj(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) VALUES ('541301', 0, 'moje', 5)"));
  kroki(70, 72);
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT OPIS, PARNUM FROM CONF WHERE KOD = '541301'")),
            QStringList{QStringLiteral("moje|5")});
}

// The merge link comes from the former contract link where there is one; either way the merged
// document takes the merging one's header, and its number only where that duplicates nothing.
TEST_F(AktualizacjaRejestru, Step73MergesWithAndWithoutTheFormerContractLink) {
  struct Przypadek {
    const char* nazwa;
    bool zLinkiem;
  };
  for (const Przypadek& p : {Przypadek{"with ID_UMOWY_CRU", true}, Przypadek{"without ID_UMOWY_CRU", false}}) {
    SCOPED_TRACE(p.nazwa);
    TearDown();
    SetUp();
    kroki(70, 72);
    if (p.zLinkiem) {
      wykonaj(QStringLiteral("UPDATE FK_DOKUMENTY SET ID_UMOWY_CRU = 9101 WHERE ID = 9104"));
    } else {
      wykonaj(QStringLiteral("DROP TRIGGER FK_DOKUMENTY_TRIG_IUCRU"));
      wykonaj(QStringLiteral("DROP TRIGGER FK_DOKUMENTY_TRIG_BDCRU"));
      wykonaj(QStringLiteral("ALTER TABLE FK_DOKUMENTY DROP ID_UMOWY_CRU"));
      wykonaj(QStringLiteral("ALTER TABLE FK_DOKUMENTY ADD ID_SCALENIA_CRU INTEGER"));
      wykonaj(QStringLiteral("UPDATE FK_DOKUMENTY SET ID_SCALENIA_CRU = 9101 WHERE ID = 9104"));
    }
    krok(73);
    EXPECT_EQ(rows(DB(), QStringLiteral("SELECT ID_SCALENIA_CRU, OPIS, DATA_OD, WARTOSC, NUMER, ID_JB FROM FK_DOKUMENTY "
                                        "WHERE ID = 9104")),
              QStringList{QStringLiteral("9101|umowa|2020-03-01|1500.5|U/1/2020|2")});
    EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'ID_UMOWY_CRU'")), 0);
    EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT TRIM(RDB$MESSAGE) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = "
                                         "'USUNIECIE_NIEMOZLIWE_5413'")),
              QStringLiteral("Nie można usunąć umowy scalającej umowy CRU"));
  }
}

// The copying of the merging contract's header no longer stops silently at its first failure:
// the step fails and the version stays at 72.
TEST_F(AktualizacjaRejestru, AFailingHeaderCopyFailsStep73) {
  kroki(70, 72);
  ustawWersje(72);
  wykonaj(QStringLiteral("UPDATE FK_DOKUMENTY SET ID_UMOWY_CRU = 9101 WHERE ID = 9104"));
  // a rule of the site that refuses the new description
  wykonaj(QStringLiteral("CREATE TRIGGER T_ODMOWA FOR FK_DOKUMENTY BEFORE UPDATE POSITION 40 AS BEGIN "
                         "IF (NEW.OPIS IS DISTINCT FROM OLD.OPIS) THEN EXCEPTION DUPLIKAT_NUMERU; END"));
  RozmowaAktualizacji r;
  EXPECT_EQ(start(r), Rejestr::WynikInstalacji::Koniec);
  ASSERT_EQ(r.bledy.size(), 1);
  EXPECT_TRUE(r.bledy[0].contains(QLatin1String("Rejestr-Krok73"))) << qPrintable(r.bledy[0]);
  EXPECT_EQ(wersja(), QStringLiteral("<null>|72"));
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT OPIS FROM FK_DOKUMENTY WHERE ID = 9104")), QStringLiteral("zlecenie"));
}

// A table of the identifier-trigger list that is missing is skipped; flags made NOT NULL by an
// earlier release become nullable, by ALTER TABLE, and their old triggers go.
TEST_F(AktualizacjaRejestru, Step74SkipsMissingTablesAndLeavesTheFlagsNullable) {
  kroki(70, 73);
  wykonaj(QStringLiteral("DROP TABLE FK_ZR_FIN"));
  wykonaj(QStringLiteral("UPDATE FK_DOKUMENTY SET WSPOLFINANSOWANIE_UE = 0"));
  wykonaj(QStringLiteral("ALTER TABLE FK_DOKUMENTY ALTER WSPOLFINANSOWANIE_UE SET NOT NULL"));
  wykonaj(QStringLiteral("CREATE TRIGGER FK_DOKUMENTY_TRIG_WUE FOR FK_DOKUMENTY BEFORE INSERT POSITION 30 AS BEGIN END"));
  krok(74);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN "
                                        "('TRIG_FK_ZR_FIN', 'FK_DOKUMENTY_TRIG_WUE')")),
            0);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TRIG_FK_OKRESY'")), 1);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'FK_DOKUMENTY' "
                                        "AND RDB$NULL_FLAG = 1 AND RDB$FIELD_NAME IN ('WSPOLFINANSOWANIE_UE', "
                                        "'UMOWA_NIEJAWNA_CRU', 'OPIS_NIEJAWNY', 'KONTRAHENT_NIEJAWNY', "
                                        "'PRZEDMIOT_UMOWY_CRU_NIEJAWNY')")),
            0);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM FK_DOKUMENTY WHERE PRZEDMIOT_UMOWY_CRU_NIEJAWNY IS NULL "
                                        "OR KONTRAHENT_NIEJAWNY IS NULL")),
            0);
}

// Writes a copy of the version-69 database where KX_BAZA_REJESTRU_69 says (for a manual run of
// the program on it), with the account DEMO whose password is "x"; skipped otherwise.
TEST(Rejestr69, WritesTheVersion69DatabaseWhenAsked) {
  const QString cel = qEnvironmentVariable("KX_BAZA_REJESTRU_69");
  if (cel.isEmpty()) GTEST_SKIP() << "KX_BAZA_REJESTRU_69 not set";
  kxtest::registerKorvexUpgradeRoutines();
  const QString wzor = kxtest::rejestr69Template();
  QFile::remove(cel);
  ASSERT_TRUE(QFile::copy(wzor, cel));
  QFile::setPermissions(cel, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  db::Connection c;
  c.open(kxtest::embeddedParams(cel));
  kxtest::KontoRejestru(c, "DEMO", 1);
  c.commit();
  c.close();
}

// ------------------------------------------------------------------ the catalogue module and its console

TEST_F(AktualizacjaRejestru, TheCatalogueModuleAnswersUnderTheRegistersNames) {
  wykonaj(QStringLiteral("CREATE TABLE T_KATALOG (A CHAR(40) CHARACTER SET WIN1250, B INTEGER)"));
  TApdejtDataModule m(DB());
  ASSERT_TRUE(m.Otworz());
  // views and system relations are relations; names are exact, only the column test ignores case
  EXPECT_TRUE(m.JestRelacja(QStringLiteral("V_KONTRAHENCI")));
  EXPECT_TRUE(m.JestWidok(QStringLiteral("RDB$RELATIONS")));
  EXPECT_FALSE(m.JestTabela(QStringLiteral("t_katalog")));
  EXPECT_TRUE(m.JestPole(QStringLiteral("T_KATALOG"), QStringLiteral("b")));
  EXPECT_EQ(m.DlugoscPola(QStringLiteral("T_KATALOG"), QStringLiteral("A")), 40);
  EXPECT_EQ(m.DlugoscPola(QStringLiteral("T_KATALOG"), QStringLiteral("C")), -1);
  EXPECT_EQ(m.FlagaNotNull(QStringLiteral("T_KATALOG"), QStringLiteral("B")), 0);
  EXPECT_EQ(m.FlagaNotNull(QStringLiteral("T_KATALOG"), QStringLiteral("C")), -1);
  m.UstawFlageNotNull(QStringLiteral("T_KATALOG"), QStringLiteral("B"), true);
  EXPECT_EQ(m.FlagaNotNull(QStringLiteral("T_KATALOG"), QStringLiteral("B")), 1);
  // a missing table gets no trigger and is no failure
  EXPECT_TRUE(m.UtworzTriggerId(QStringLiteral("T_BRAK"), QStringLiteral("ID"), true, true, true, QStringLiteral("GEN_KX"),
                                QStringLiteral("TRIG_T_BRAK")));
  EXPECT_FALSE(m.JestTrigger(QStringLiteral("TRIG_T_BRAK")));
}

TEST_F(AktualizacjaRejestru, TheConsoleRunsScriptsAndValuesWithBoundParameters) {
  TApdejtDataModule m(DB());
  TKonsolaSQL& k = m.Konsola();
  // halves to even
  struct Przypadek {
    const char* wartosc;
    qint64 wynik;
  };
  for (const Przypadek& p : {Przypadek{"2.5", 2}, Przypadek{"3.5", 4}, Przypadek{"-2.5", -2}, Przypadek{"2.5001", 3}, Przypadek{"2.50001", 2}}) {
    SCOPED_TRACE(p.wartosc);
    EXPECT_EQ(k.WartoscCalkowita(QStringLiteral("select cast(%1 as numeric(18,5)) as WARTOSC from RDB$DATABASE")
                                     .arg(QLatin1String(p.wartosc))),
              p.wynik);
  }
  // a script without its last ";" runs; one of blanks runs nothing
  k.Tekst = QStringList{QStringLiteral("create table T_KONSOLA (A integer);"), QStringLiteral("insert into T_KONSOLA values (1)")};
  EXPECT_TRUE(k.WykonajSkrypt());
  k.Zatwierdz();
  k.Tekst = QStringList{QStringLiteral("   "), QString()};
  EXPECT_FALSE(k.WykonajSkrypt());
  // a value goes in as a parameter, so a quote is only a character
  k.Tekst = QStringList{QStringLiteral("insert into T_KONSOLA (A) select count(*) from RDB$DATABASE where :T = 'x''y'")};
  k.Parametr(QStringLiteral("T")) = QStringLiteral("x'y");
  EXPECT_TRUE(k.Wykonaj());
  EXPECT_EQ(k.LiczbaRekordow(QStringLiteral("select A from T_KONSOLA where A = 1")), 2);
  // a parameter the text does not name
  k.Tekst = QStringList{QStringLiteral("select A as WARTOSC from T_KONSOLA")};
  try {
    k.Parametr(QStringLiteral("B"));
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Błąd w trakcie odczytu parametru SQL.\r\nNie znaleziono parametru "
                                                      "\"B\" w zapytaniu:\r\nselect A as WARTOSC from T_KONSOLA")))
        << qPrintable(e.message());
  }
  // quiet: a failure answers its failure value and marks the console
  k.ZglaszajBledy = false;
  EXPECT_EQ(k.LiczbaRekordow(QStringLiteral("select * from T_NIE_MA")), -1);
  EXPECT_TRUE(k.Blad);
  EXPECT_FALSE(k.Wartosc(QStringLiteral("select 1 as WARTOSC from T_NIE_MA")).isValid());
}
