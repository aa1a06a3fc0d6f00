// The register's tables put into a Korvex database at 1.68: the schema they leave, the question
// and the refusals, a second start, the answer "Nie", a run stopped half-way, and what the
// triggers of the new tables do with documents, thresholds and keys.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <string>

#include "common/dmUzytkownicy.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "korvex/upgrade/dmMainAktualizacja.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/shell/InstalacjaRejestru.h"
#include "zaangazowanie/shell/InstalacjaSchematu.h"

namespace {

using kxtest::liczba;
using kxtest::rows;
using kxtest::tekst;

const QString kPytanieBrak = QStringLiteral("(brak pytania)");

// What the installation asked and said; "Tak" unless told otherwise.
struct Rozmowa {
  bool odpowiedz = true;
  QStringList pytania, komunikaty;
  Rejestr::RozmowaInstalacji rozmowa() {
    return {[this](const QString& biezaca, const QString& wymagana) {
              pytania << biezaca + QLatin1Char('/') + wymagana;
              return odpowiedz;
            },
            [this](const QString& t) { komunikaty << t; },
            {}};
  }
};

// The catalogue with what kxtest::catalogue leaves out: triggers' kind, position and state,
// indexes, constraints, exception messages, defaults and collations. Column lines carry their
// relation, so two states compare line by line.
QStringList opisSchematu(db::Connection& db) {
  QStringList w;
  QString relacja;
  for (const QString& l : kxtest::catalogue(db)) {
    if (!l.startsWith(QLatin1Char(' '))) relacja = l;
    w << (l.startsWith(QLatin1Char(' ')) ? relacja + l : l);
  }
  for (const QString& t : rows(db, QStringLiteral(
           "SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
           "COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
    w << QStringLiteral("TRIGGER ") + t;
  for (const QString& i : rows(db, QStringLiteral(
           "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), "
           "COALESCE(I.RDB$INDEX_TYPE, 0), LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM RDB$INDICES I "
           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
           "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 GROUP BY 1, 2, 3, 4")))
    w << QStringLiteral("INDEX ") + i;
  for (const QString& c : rows(db, QStringLiteral(
           "SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$RELATION_NAME), TRIM(RDB$CONSTRAINT_TYPE), "
           "TRIM(RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE <> 'NOT NULL'")))
    w << QStringLiteral("CONSTRAINT ") + c;
  for (const QString& e : rows(db, QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME), RDB$MESSAGE FROM RDB$EXCEPTIONS")))
    w << QStringLiteral("EXCEPTION ") + e;
  for (const QString& f : rows(db, QStringLiteral(
           "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), "
           "COALESCE(CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(100)), ''), COALESCE(TRIM(CO.RDB$COLLATION_NAME), '') "
           "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
           "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME AND R.RDB$SYSTEM_FLAG = 0 "
           "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
           " AND CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID) "
           "WHERE RF.RDB$DEFAULT_SOURCE IS NOT NULL OR F.RDB$FIELD_TYPE IN (14, 37)")))
    w << QStringLiteral("FIELD ") + f;
  std::sort(w.begin(), w.end());
  return w;
}

// The lines of the second state that the first lacks.
QStringList nowe(const QStringList& przed, const QStringList& po) {
  const QSet<QString> byly(przed.begin(), przed.end());
  QStringList w;
  for (const QString& l : po)
    if (!byly.contains(l)) w << l;
  return w;
}

QString plikWzorca() {
  return kxtest::korvexSourceDir() + QStringLiteral("/zaangazowanie/shell/tests/InstalacjaKatalog.txt");
}

QStringList wzorzec() {
  QFile f(plikWzorca());
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {QStringLiteral("(brak pliku wzorca)")};
  QStringList w;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString l = in.readLine();
    if (!l.isEmpty() && !l.startsWith(QLatin1Char('#'))) w << l;
  }
  return w;
}

// The difference of two line lists, for a failure message.
QString roznica(const QStringList& oczekiwane, const QStringList& jest) {
  QString t;
  for (const QString& l : nowe(jest, oczekiwane)) t += QStringLiteral("missing: ") + l + QLatin1Char('\n');
  for (const QString& l : nowe(oczekiwane, jest)) t += QStringLiteral("extra:   ") + l + QLatin1Char('\n');
  return t;
}

// A copy of the Korvex database at 1.68, without the register.
class InstalacjaRejestru : public kxtest::KorvexDbTest {
 protected:
  Rejestr::WynikInstalacji sprawdz(Rozmowa& r) {
    const auto rozmowa = r.rozmowa();
    return Rejestr::SprawdzSchematRejestru(DB(), rozmowa);
  }
  void zainstaluj() {
    Rozmowa r;
    ASSERT_EQ(sprawdz(r), Rejestr::WynikInstalacji::Gotowa) << qPrintable(r.komunikaty.join(QLatin1Char('\n')));
  }
  void wykonaj(const QString& sql) {
    DB().execute(sql);
    DB().commit();
  }
  // The name of the database exception a statement raises; empty when it passes.
  QString wyjatek(const QString& sql) {
    try {
      wykonaj(sql);
      return {};
    } catch (const db::DbError& e) {
      DB().rollback();
      return e.exceptionName().isEmpty() ? e.text() : e.exceptionName();
    }
  }
  QStringList wersjaRejestru() {
    return rows(DB(), QStringLiteral("SELECT IDPAR, OPIS, PARNUM, PARSTR FROM CONF WHERE KOD = 'VerDBZ'"));
  }
};

}  // namespace

// ------------------------------------------------------------------ the schema it leaves

// The question names the versions; the new objects are those of the expected catalogue, no
// more; the version row is written, the CRU status row added, Korvex's rights copied once.
TEST_F(InstalacjaRejestru, ANewDatabaseGetsTheWholeSchemaAndTheVersionLast) {
  wykonaj(QStringLiteral("DELETE FROM CONF WHERE KOD = 'VerDBZ'"));
  const QStringList przed = opisSchematu(DB());
  ASSERT_GT(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE USERID > 0 AND HIST = 0")), 0);

  Rozmowa r;
  ASSERT_EQ(sprawdz(r), Rejestr::WynikInstalacji::Gotowa) << qPrintable(r.komunikaty.join(QLatin1Char('\n')));
  EXPECT_EQ(r.pytania, QStringList{QStringLiteral("0/83")});
  EXPECT_TRUE(r.komunikaty.isEmpty());

  const QStringList jest = nowe(przed, opisSchematu(DB()));
  if (qEnvironmentVariableIsSet("KX_ZAPISZ_WZORZEC")) {
    QFile f(plikWzorca());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&f);
    out << "# What the register's installation adds to a Korvex database at 1.68 (see InstalacjaRejestruTest).\n";
    for (const QString& l : jest) out << l << '\n';
  }
  const QStringList oczekiwane = wzorzec();
  EXPECT_EQ(jest, oczekiwane) << qPrintable(roznica(oczekiwane, jest));

  EXPECT_EQ(wersjaRejestru(), QStringList{QStringLiteral("0|Wersja bazy Zaangażowania|83|<null>")});
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT IDPAR, OPIS, PARNUM FROM CONF WHERE KOD = '541301'")),
            QStringList{QStringLiteral("0|mantis 5413|0")});
  // the rows of Korvex's rights, the strings of its units as they are (the administration's grants
  // are AdministrationOfTheRegisterGoesToKorvexsUserAdministrators)
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT USERID, HIST, TYP, ID_POZ, IIF(TYP = 0, '', RIGHTS_R), IIF(TYP = 0, '', "
                                      "RIGHTS_W) FROM FK_SEC_R ORDER BY USERID, TYP, ID_POZ")),
            rows(DB(), QStringLiteral("SELECT USERID, HIST, TYP, ID_POZ, IIF(TYP = 0, '', RIGHTS_R), IIF(TYP = 0, '', "
                                      "RIGHTS_W) FROM S_SEC_R WHERE USERID > 0 AND HIST = 0 ORDER BY USERID, TYP, ID_POZ")));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM FK_SEC_R WHERE LASTOPERMOD <> -1 OR LASTMODIFY IS NULL")), 0);
  // the fixed dictionaries
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT ID, NAZWA FROM FK_S_BOOLEAN ORDER BY ID DESC")),
            (QStringList{QStringLiteral("T|Tak"), QStringLiteral("N|Nie")}));
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT LIST(ID) FROM (SELECT ID FROM FK_S_POZIOMY ORDER BY ID)")),
            QStringList{QStringLiteral("1,2,3")});
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT LIST(ID) FROM (SELECT ID FROM FK_S_STATUSY ORDER BY ID)")),
            QStringList{QStringLiteral("0,1,2,3,7,8")});
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT LIST(ID) FROM (SELECT ID FROM FK_S_TYPY_DANYCH ORDER BY ID)")),
            QStringList{QStringLiteral("0,1,2,3")});
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM FK_S_STATUS_TREE")), 7);
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT ID, NAZWA, CZY_WIDOCZNY || CZY_ZATWIERDZONY || CZY_USUNIETY || "
                                      "CZY_EDYCJA_DOK || CZY_EDYCJA_DEKR || CZY_EDYCJA_KWOT || CZY_EDYCJA_KSIE || "
                                      "CZY_EDYCJA_ZAANG FROM FK_S_STATUSY WHERE ID IN (2, 7)")),
            (QStringList{QStringLiteral("2|Zamknięty|TTNNNNTN"), QStringLiteral("7|Anulowany|TNTNNNNN")}));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM FK_S_OKRESY")), 12);
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT KOD, '[' || NAZWA || ']' FROM FK_S_OKRESY WHERE ID = 5")),
            QStringList{QStringLiteral("5|[Maj]")});
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT KOD, NAZWA, DATA_POCZ, DATA_KONC, PONIZEJ_PROGU_CPV FROM "
                                      "FK_S_TRYBPRZETARG ORDER BY KOD")),
            (QStringList{QStringLiteral("PI|Partnerstwo innowacyjne|2021-01-01|2100-12-31|0"),
                         QStringLiteral("TP|Tryb podstawowy|2021-01-01|2100-12-31|0")}));
}

// The version row written as 0 by an earlier start counts as no version.
TEST_F(InstalacjaRejestru, AVersionRowOfZeroIsAskedAboutAndInstalled) {
  wykonaj(QStringLiteral("DELETE FROM CONF WHERE KOD = 'VerDBZ'"));
  wykonaj(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) VALUES ('VerDBZ', 0, 'Wersja bazy Zaangażowania', 0)"));
  // the register's connection commits by itself, and does so again afterwards
  DB().setAutoCommit(true);
  Rozmowa r;
  EXPECT_EQ(sprawdz(r), Rejestr::WynikInstalacji::Gotowa);
  EXPECT_TRUE(DB().autoCommit());
  DB().setAutoCommit(false);
  EXPECT_EQ(r.pytania, QStringList{QStringLiteral("0/83")});
  EXPECT_EQ(wersjaRejestru(), QStringList{QStringLiteral("0|Wersja bazy Zaangażowania|83|<null>")});
}

// ------------------------------------------------------------------ starts that change nothing

TEST_F(InstalacjaRejestru, ASecondStartAsksNothingAndChangesNothing) {
  zainstaluj();
  const QStringList przed = kxtest::fingerprint(DB()) + opisSchematu(DB()) + wersjaRejestru();
  Rozmowa r;
  EXPECT_EQ(sprawdz(r), Rejestr::WynikInstalacji::Gotowa);
  EXPECT_TRUE(r.pytania.isEmpty());
  EXPECT_TRUE(r.komunikaty.isEmpty());
  EXPECT_EQ(kxtest::fingerprint(DB()) + opisSchematu(DB()) + wersjaRejestru(), przed);
}

TEST_F(InstalacjaRejestru, TheAnswerNieEndsTheProgramAndChangesNothing) {
  const QStringList przed = kxtest::fingerprint(DB()) + opisSchematu(DB()) + wersjaRejestru();
  Rozmowa r;
  r.odpowiedz = false;
  EXPECT_EQ(sprawdz(r), Rejestr::WynikInstalacji::Koniec);
  EXPECT_EQ(r.pytania.size(), 1);
  EXPECT_TRUE(r.komunikaty.isEmpty());
  EXPECT_EQ(kxtest::fingerprint(DB()) + opisSchematu(DB()) + wersjaRejestru(), przed);
}

// Versions that are not 0 and not 83 end the program before anything is asked or changed;
// a database with documents but no version is an older register, refused as such.
TEST_F(InstalacjaRejestru, OtherVersionsAndDocumentsWithoutAVersionAreRefused) {
  zainstaluj();
  wykonaj(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, STATUS, NUMER) "
                         "VALUES (0, 0, 1, 1, 0, 0, 'U/1')"));
  // versions 69 to 82 go through the update steps (AktualizacjaRejestruTest)
  const auto nowsza = [](const char* wersja) {
    return QStringLiteral("UWAGA! Baza jest zaktualizowana do wersji \"%1\", to znaczy do wersji nowszej niż wersja "
                          "\"83\" wymagana przez program.\r\n\r\nDziałanie programu może być nieprawidłowe, z tego "
                          "powodu program zostanie zakończony.")
        .arg(QLatin1String(wersja));
  };
  const QString bezWersji = QStringLiteral(
      "Bazę należy najpierw zaktualizować do wersji \"69\" programem w wersji \"1.94\" lub \"1.95\" lub \"1.96\", a "
      "następnie kontynuować aktualizację bazy tą wersją programu.");
  struct Przypadek {
    const char* wiersz;  // the VerDBZ row put in its place; nullptr: none
    QString komunikat;
  };
  const Przypadek przypadki[] = {
      {"INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) VALUES ('VerDBZ', 0, 'x', 68)", bezWersji},
      {"INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) VALUES ('VerDBZ', 0, 'x', 84)", nowsza("84")},
      {"INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM, PARSTR) VALUES ('VerDBZ', 0, 'x', 83, 'A')", nowsza("A83")},
      {"INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) VALUES ('VerDBZ', 0, 'x', 0)", bezWersji},
      {nullptr, bezWersji},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.wiersz ? p.wiersz : "no row");
    wykonaj(QStringLiteral("DELETE FROM CONF WHERE KOD = 'VerDBZ'"));
    if (p.wiersz) wykonaj(QLatin1String(p.wiersz));
    const QStringList przed = kxtest::fingerprint(DB()) + wersjaRejestru();
    Rozmowa r;
    EXPECT_EQ(sprawdz(r), Rejestr::WynikInstalacji::Koniec);
    EXPECT_TRUE(r.pytania.isEmpty());
    EXPECT_EQ(r.komunikaty, QStringList{p.komunikat});
    EXPECT_EQ(kxtest::fingerprint(DB()) + wersjaRejestru(), przed);
  }
}

// ------------------------------------------------------------------ a run that stopped

// Stopped after the last table: the next start asks again and completes the same schema, with
// every fixed row once.
TEST_F(InstalacjaRejestru, ARunStoppedAfterTheTablesCompletesAtTheNextStart) {
  const QStringList przed = opisSchematu(DB());
  struct Stop {};
  try {
    Rejestr::ZainstalujSchemat(DB(), [](const QString& obiekt) {
      if (obiekt == QLatin1String("KX_KODY_GRUP")) throw Stop{};
    });
    FAIL() << "the run did not reach the last table";
  } catch (const Stop&) {
    DB().rollback();
  }
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'FK_DOKUMENTY'")), 1);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'FK_DOKUMENTY' "
                                      "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0")), 0);
  EXPECT_TRUE(wersjaRejestru().isEmpty() || wersjaRejestru() != QStringList{QStringLiteral("0|Wersja bazy Zaangażowania|83|<null>")});

  Rozmowa r;
  EXPECT_EQ(sprawdz(r), Rejestr::WynikInstalacji::Gotowa) << qPrintable(r.komunikaty.join(QLatin1Char('\n')));
  EXPECT_EQ(r.pytania, QStringList{QStringLiteral("0/83")});
  const QStringList jest = nowe(przed, opisSchematu(DB()));
  EXPECT_EQ(jest, wzorzec()) << qPrintable(roznica(wzorzec(), jest));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM FK_S_STATUSY")), 6);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM FK_S_TRYBPRZETARG")), 2);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM FK_SEC_R")),
            liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE USERID > 0 AND HIST = 0")));
}

// Entries 114 (ZaProg) and 117 (ZaAdminist) go, read and write, only to the accounts and groups
// with full access to Korvex's "Operatorzy" by Korvex's rule (own bits XOR the group's).
TEST_F(InstalacjaRejestru, AdministrationOfTheRegisterGoesToKorvexsUserAdministrators) {
  wykonaj(QStringLiteral("DELETE FROM CONF WHERE KOD = 'VerDBZ'"));
  const int oper = uzyt::BitFunkcji(QStringLiteral("P_Oper"));
  const auto konto = [this](const char* login, const QVariant& grupa, int stan) {
    uzyt::Konto k;
    k.login = QLatin1String(login);
    k.grupa = grupa;
    k.stan = stan;
    return uzyt::DodajKonto(DB(), k);
  };
  // every account of the template first loses the right, so only these hold it
  wykonaj(QStringLiteral("DELETE FROM S_SEC_R"));
  const int grupa = konto("ADMINI", QVariant(), -10);
  struct Przypadek {
    const char* login;
    bool wGrupie;
    bool odczyt, zapis;  // own bits of P_Oper
    bool administracja;
  };
  const Przypadek przypadki[] = {
      {"PELNY", false, true, true, true},
      {"ODCZYT", false, true, false, false},
      {"ZGRUPY", true, false, false, true},     // the group's full access
      {"ZNOSI", true, true, true, false},       // own bits cancel the group's
      {"POLOWA", true, false, true, false},     // read from the group, write cancelled
  };
  uzyt::UstawPrawa(DB(), grupa, uzyt::Bity({oper}), uzyt::Bity({oper}));
  QMap<int, bool> oczekiwane{{grupa, true}};
  for (const Przypadek& p : przypadki) {
    const int id = konto(p.login, p.wGrupie ? QVariant(grupa) : QVariant(), 1);
    QByteArray r = uzyt::Bity({}), w = uzyt::Bity({});
    if (p.odczyt) r = uzyt::Bity({oper});
    if (p.zapis) w = uzyt::Bity({oper});
    uzyt::UstawPrawa(DB(), id, r, w);
    oczekiwane.insert(id, p.administracja);
  }
  zainstaluj();
  // bits 130 and 161 of the register's strings
  for (auto it = oczekiwane.cbegin(); it != oczekiwane.cend(); ++it) {
    SCOPED_TRACE(it.key());
    db::Statement s(DB(), QStringLiteral("SELECT RIGHTS_R, RIGHTS_W FROM FK_SEC_R WHERE USERID = :U AND HIST = 0 AND TYP = 0"));
    s.setParam(QStringLiteral("U"), it.key());
    s.execute();
    ASSERT_TRUE(s.next());
    for (int k = 0; k < 2; ++k) {
      const QByteArray b = dmUzytkownicy::BajtyPraw(s.value(k).toString());
      EXPECT_EQ(dmUzytkownicy::CzytajBit(b, 130), it.value());
      EXPECT_EQ(dmUzytkownicy::CzytajBit(b, 161), it.value());
      EXPECT_EQ(b.size(), 40);  // a full string, filled with the empty character
    }
  }
}

// A statement that fails (a table of the same name left in the way) is reported with the update
// error, rolled back, and leaves no version: the program ends.
TEST_F(InstalacjaRejestru, AFailingStatementIsReportedAndWritesNoVersion) {
  wykonaj(QStringLiteral("CREATE TABLE FK_S_BOOLEAN (ID INTEGER)"));
  Rozmowa r;
  EXPECT_EQ(sprawdz(r), Rejestr::WynikInstalacji::Koniec);
  ASSERT_EQ(r.komunikaty.size(), 1);
  EXPECT_TRUE(r.komunikaty[0].startsWith(QStringLiteral(
      "Wystąpił błąd przy próbie aktualizacji bazy.\r\nDziałanie programu może być nieprawidłowe, z tego powodu "
      "program zostanie zakończony.\r\n\r\n--\r\n")))
      << qPrintable(r.komunikaty[0]);
  EXPECT_TRUE(r.komunikaty[0].contains(QStringLiteral("Rejestr-SprawdzSchematRejestru")));
  EXPECT_TRUE(wersjaRejestru().isEmpty());
  EXPECT_FALSE(DB().autoCommit());
}

// ------------------------------------------------------------------ Korvex too old

class InstalacjaNaKorvexie129 : public kxtest::KorvexUpgradeTest {};

TEST_F(InstalacjaNaKorvexie129, ADatabaseBelowKorvex168IsRefusedUntouched) {
  doWersji(QStringLiteral("1.29"));
  const QStringList przed = kxtest::fingerprint(DB()) + kxtest::catalogue(DB());
  Rozmowa r;
  EXPECT_EQ(Rejestr::SprawdzSchematRejestru(DB(), r.rozmowa()), Rejestr::WynikInstalacji::Koniec);
  EXPECT_TRUE(r.pytania.isEmpty());
  EXPECT_EQ(r.komunikaty, QStringList{QStringLiteral(
                              "Bazę należy najpierw zaktualizować do wersji \"1.68\" programem Korvex, a następnie "
                              "kontynuować aktualizację bazy tą wersją programu.")});
  EXPECT_EQ(kxtest::fingerprint(DB()) + kxtest::catalogue(DB()), przed);
}

// ------------------------------------------------------------------ what the triggers do

class SchematRejestru : public InstalacjaRejestru {
 protected:
  void SetUp() override {
    InstalacjaRejestru::SetUp();
    zainstaluj();
  }
  // A version of a document; its key from the key trigger.
  int dokument(int pierwotny, int wersja, int status, const QString& numer, const QString& scalenie = QStringLiteral("NULL")) {
    wykonaj(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, STATUS, NUMER, "
                           "DATA_DOK, KWOTA, ID_SCALENIA_CRU) VALUES (0, %1, 1, 5, %2, %3, '%4', '2025-03-05', 10, %5)")
                .arg(pierwotny)
                .arg(wersja)
                .arg(status)
                .arg(numer, scalenie));
    return liczba(DB(), QStringLiteral("SELECT MAX(ID) FROM FK_DOKUMENTY"));
  }
  QStringList flagi(int pierwotny) {
    return rows(DB(), QStringLiteral("SELECT WERSJA, OSTATNI_ZATWIERDZONY, OSTATNI_NIEUSUNIETY FROM FK_DOKUMENTY "
                                     "WHERE ID_PIERWOTNY = %1 ORDER BY WERSJA")
                          .arg(pierwotny));
  }
};

// A first version stores its own key as the family key; a repeated version of the family is
// refused; a repeated number in the same unit, year, contractor and parent too.
TEST_F(SchematRejestru, DocumentKeysVersionsAndNumbers) {
  const int id = dokument(0, 0, 0, QStringLiteral("U/1"));
  EXPECT_GT(id, 0);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT ID_PIERWOTNY FROM FK_DOKUMENTY WHERE ID = %1").arg(id)), id);
  EXPECT_EQ(wyjatek(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, NUMER) "
                                   "VALUES (0, %1, 1, 5, 0, 'U/1/1')").arg(id)),
            QStringLiteral("DOKUMENT_WERSJA_EXCEPT"));
  EXPECT_EQ(wyjatek(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, NUMER, "
                                   "DATA_DOK) VALUES (0, 0, 1, 5, 0, 'U/1', '2025-12-31')")),
            QStringLiteral("DUPLIKAT_NUMERU"));
  // another year, another unit: allowed
  EXPECT_EQ(wyjatek(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, NUMER, "
                                   "DATA_DOK) VALUES (0, 0, 1, 5, 0, 'U/1', '2026-01-01')")),
            QString());
  EXPECT_EQ(wyjatek(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, NUMER, "
                                   "DATA_DOK) VALUES (0, 0, 1, 6, 0, 'U/1', '2025-01-01')")),
            QString());
  // the version's number raised onto an existing one
  const int druga = dokument(id, 1, 0, QStringLiteral("U/1/1"));
  EXPECT_EQ(wyjatek(QStringLiteral("UPDATE FK_DOKUMENTY SET WERSJA = 0 WHERE ID = %1").arg(druga)),
            QStringLiteral("DOKUMENT_WERSJA_EXCEPT"));
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = "
                                       "'DOKUMENT_WERSJA_EXCEPT'")),
            QStringLiteral("Błąd! Próba wpisania duplikatu wersji dokumentu!"));
}

// The latest approved and latest not deleted version of a family: set on insert, kept when only
// the amount changes, recomputed when a status changes and when a version is deleted.
TEST_F(SchematRejestru, LatestVersionFlagsFollowTheStatuses) {
  const int id = dokument(0, 0, 2, QStringLiteral("A/1"));
  EXPECT_EQ(flagi(id), QStringList{QStringLiteral("0|1|1")});
  const int v1 = dokument(id, 1, 2, QStringLiteral("A/1/1"));
  const int v2 = dokument(id, 2, 0, QStringLiteral("A/1/2"));
  EXPECT_EQ(flagi(id), (QStringList{QStringLiteral("0|0|0"), QStringLiteral("1|1|0"), QStringLiteral("2|0|1")}));
  // only the amount: the flags stay as they are, even when set by hand
  wykonaj(QStringLiteral("UPDATE FK_DOKUMENTY SET OSTATNI_ZATWIERDZONY = 0 WHERE ID = %1").arg(v1));
  wykonaj(QStringLiteral("UPDATE FK_DOKUMENTY SET KWOTA = 99 WHERE ID = %1").arg(v1));
  EXPECT_EQ(flagi(id), (QStringList{QStringLiteral("0|0|0"), QStringLiteral("1|0|0"), QStringLiteral("2|0|1")}));
  // cancelled: the latest not deleted one is the version before
  wykonaj(QStringLiteral("UPDATE FK_DOKUMENTY SET STATUS = 7 WHERE ID = %1").arg(v2));
  EXPECT_EQ(flagi(id), (QStringList{QStringLiteral("0|0|0"), QStringLiteral("1|1|1"), QStringLiteral("2|0|0")}));
  wykonaj(QStringLiteral("DELETE FROM FK_DOKUMENTY WHERE ID = %1").arg(v1));
  EXPECT_EQ(flagi(id), (QStringList{QStringLiteral("0|1|1"), QStringLiteral("2|0|0")}));
  // a family without approved versions has none flagged
  const int inny = dokument(0, 0, 0, QStringLiteral("B/1"));
  EXPECT_EQ(flagi(inny), QStringList{QStringLiteral("0|0|1")});
}

// A contract to which another is merged cannot be deleted; a merge head alone can.
TEST_F(SchematRejestru, AMergingContractCannotBeDeleted) {
  const int glowa = dokument(0, 0, 0, QStringLiteral("C/1"));
  wykonaj(QStringLiteral("UPDATE FK_DOKUMENTY SET ID_SCALENIA_CRU = ID WHERE ID = %1").arg(glowa));
  const int scalona = dokument(0, 0, 0, QStringLiteral("C/2"), QString::number(glowa));
  EXPECT_EQ(wyjatek(QStringLiteral("DELETE FROM FK_DOKUMENTY WHERE ID = %1").arg(glowa)),
            QStringLiteral("USUNIECIE_NIEMOZLIWE_5413"));
  EXPECT_EQ(wyjatek(QStringLiteral("DELETE FROM FK_DOKUMENTY WHERE ID = %1").arg(scalona)), QString());
  EXPECT_EQ(wyjatek(QStringLiteral("DELETE FROM FK_DOKUMENTY WHERE ID = %1").arg(glowa)), QString());
}

// Thresholds: the rate of "PLN" is 1 and only its; codes upper-cased; validities of one code, and
// of the type 1, may not overlap, touching included.
TEST_F(SchematRejestru, ProcurementThresholdRules) {
  const auto prog = [this](const char* kod, const char* od, const char* do_, int typ, const char* waluta,
                           const char* kurs) {
    return wyjatek(QStringLiteral("INSERT INTO FK_CPV_PROGI (ID_CPV_PROG, KOD, DATA_POCZ, DATA_KONC, TYP, KWOTA_PROGU, "
                                  "WALUTA, KURS_WALUTY) VALUES (0, '%1', '%2', '%3', %4, 1000, '%5', %6)")
                       .arg(QLatin1String(kod), QLatin1String(od), QLatin1String(do_))
                       .arg(typ)
                       .arg(QLatin1String(waluta), QLatin1String(kurs)));
  };
  struct Przypadek {
    const char *kod, *od, *do_;
    int typ;
    const char *waluta, *kurs;
    const char* wynik;
  };
  const Przypadek przypadki[] = {
      {"P1", "2024-01-01", "2024-12-31", 1, "eur", "4.5", ""},
      {"P1", "2024-12-31", "2025-06-30", 2, "EUR", "4.5", "DUPLIKAT_KOD_ZAKRES_DAT"},  // touches the first
      {"P1", "2025-01-01", "2025-06-30", 2, "EUR", "4.5", ""},                          // the day after
      {"P2", "2024-06-01", "2024-06-30", 1, "EUR", "4.5", "DUPLIKAT_TYP_ZAKRES_DAT"},
      {"P3", "2026-01-01", "2025-01-01", 2, "EUR", "4.5", "BLEDNA_KOLEJNOSC_DAT"},
      {"P4", "2030-01-01", "2030-12-31", 2, "PLN", "2", "CPVPROGI_WALUTA_KURS"},
      {"P4", "2030-01-01", "2030-12-31", 2, "USD", "1", "CPVPROGI_WALUTA_KURS"},
      {"P4", "2030-01-01", "2030-12-31", 2, "pln", "1", ""},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(std::string(p.kod) + " " + p.od + " " + p.waluta);
    EXPECT_EQ(prog(p.kod, p.od, p.do_, p.typ, p.waluta, p.kurs), QLatin1String(p.wynik));
  }
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT TRIM(KOD), WALUTA FROM FK_CPV_PROGI WHERE ID_CPV_PROG > 0 ORDER BY KOD, DATA_POCZ")),
            (QStringList{QStringLiteral("P1|EUR"), QStringLiteral("P1|EUR"), QStringLiteral("P4|PLN")}));
  // a type 1 row moved onto another type 1 period
  wykonaj(QStringLiteral("UPDATE FK_CPV_PROGI SET TYP = 1 WHERE KOD = 'P4'"));
  EXPECT_EQ(wyjatek(QStringLiteral("UPDATE FK_CPV_PROGI SET DATA_POCZ = '2024-05-01' WHERE KOD = 'P4'")),
            QStringLiteral("DUPLIKAT_TYP_ZAKRES_DAT"));
}

// Rows written with key 0, as the register writes them, get keys from GEN_KX; a document type
// without a CRU kind gets ''.
TEST_F(SchematRejestru, KeysFromTheGeneratorAndTheEmptyContractKind) {
  const struct {
    const char* tabela;
    const char* wstaw;
  } tabele[] = {
      {"FK_CPV", "INSERT INTO FK_CPV (ID, ID_DOKUMENT, ID_S_CPV) VALUES (0, 1, 1)"},
      {"FK_TERMINY", "INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, KWOTA) VALUES (0, 1, 5)"},
      {"FK_ZR_FIN", "INSERT INTO FK_ZR_FIN (ID, ID_DEKRETACJA, KWOTA) VALUES (0, 1, 5)"},
      {"FK_S_ETYKIETY", "INSERT INTO FK_S_ETYKIETY (ID, KOD) VALUES (0, 'E')"},
      {"FK_S_DOKUMENTY", "INSERT INTO FK_S_DOKUMENTY (ID, KOD, KOD_UMOWY_CRU) VALUES (0, 'UM', NULL)"},
      {"FK_IMPORT_EZD", "INSERT INTO FK_IMPORT_EZD (ID_IMPORT_EZD, NUMER) VALUES (0, 'E/1')"},
      {"KX_S_KONTR", "INSERT INTO KX_S_KONTR (ID_KONTR, KOD_KONTR, SKROT, NAZWA) VALUES (0, 'K1', 'Firma', 'Firma sp. z o.o.')"},
  };
  for (const auto& t : tabele) {
    SCOPED_TRACE(t.tabela);
    const qint64 przed = DB().generatorValue(QStringLiteral("GEN_KX"), 0);
    wykonaj(QLatin1String(t.wstaw));
    const QString klucz = QLatin1String(t.tabela) == QLatin1String("KX_S_KONTR")   ? QStringLiteral("ID_KONTR")
                          : QLatin1String(t.tabela) == QLatin1String("FK_IMPORT_EZD") ? QStringLiteral("ID_IMPORT_EZD")
                                                                                     : QStringLiteral("ID");
    EXPECT_GT(liczba(DB(), QStringLiteral("SELECT MAX(%1) FROM %2").arg(klucz, QLatin1String(t.tabela))), przed);
  }
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT '[' || KOD_UMOWY_CRU || ']' FROM FK_S_DOKUMENTY")),
            QStringList{QStringLiteral("[]")});
  // the contractor in the joint list of units and contractors
  EXPECT_EQ(rows(DB(), QStringLiteral("SELECT SKROT, NAZWA FROM V_KONTRAHENCI WHERE ID = "
                                      "(SELECT MAX(ID_KONTR) FROM KX_S_KONTR)")),
            QStringList{QStringLiteral("Firma|Firma sp. z o.o.")});
}

// The key triggers of the register's twelve tables and of the contractors are those Korvex's own
// key-trigger routine writes: dropped and written again by it, their texts are the same.
TEST_F(SchematRejestru, KeyTriggersAreThoseOfKorvexsKeyTriggerRoutine) {
  QStringList nazwy;
  for (const dmMain::WyzwalaczKlucza& w : dmMain::WyzwalaczeKluczy())
    if (w.tabela.startsWith(QLatin1String("FK_")) || w.tabela == QLatin1String("KX_S_KONTR")) nazwy << w.wyzwalacz;
  ASSERT_EQ(nazwy.size(), 13);
  const QString zrodla = QStringLiteral(
      "SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
      "WHERE TRIM(RDB$TRIGGER_NAME) IN ('%1') ORDER BY 1")
                             .arg(nazwy.join(QStringLiteral("', '")));
  const QStringList poInstalacji = rows(DB(), zrodla);
  ASSERT_EQ(poInstalacji.size(), 13);
  for (const QString& n : nazwy) DB().execute(QStringLiteral("DROP TRIGGER ") + n);
  DB().commit();
  dmMain::UtworzWyzwalaczeKluczy();
  EXPECT_EQ(rows(DB(), zrodla), poInstalacji);
}
