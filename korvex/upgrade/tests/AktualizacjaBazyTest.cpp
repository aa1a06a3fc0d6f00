/*
 * Tests the database version check and the upgrade ladder of TAktualizacjaBazy against real test
 * databases. PorownajWersje and the step groups are checked without a database. Then
 * SprawdzWersjeBazy is driven through scripted message boxes: each test queues its answers, resets
 * ZadanieZakonczenia, calls the check, and then reads the boxes shown, the flag and the VerDB row
 * of CONF. Later groups seed rows and check what a whole upgrade does to them. Failures are
 * injected through the PrzedKrokiem and PoKroku hooks to show that a run resumes from the last
 * stamped version. The last test upgrades a database made by the set-up script.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "korvex/upgrade/AktualizacjaBazy.h"
#include "common/PleaseWait2Frm.h"
#include "common/ApdejtDane.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"

namespace {

using gui::MsgButton;

// Expected texts are compared whole with the ones the upgrade shows, so the line breaks must be
// the same CR LF pairs.
const QString kCrLf = QStringLiteral("\r\n");

using kxtest::liczba;
using kxtest::tekst;

// Builds the exact text of the Yes/No upgrade question for a stored version, with the required
// version filled in from WersjaWymagana. An empty argument gives empty quotes, which the
// empty-version case relies on.
QString pytanie(const QString& wersja) {
  return QStringLiteral("UWAGA!") + kCrLf + QStringLiteral("Wersja bazy: \"%1\".").arg(wersja) + kCrLf +
         QStringLiteral("Baza wymaga aktualizacji do wersji: \"%1\".").arg(WersjaWymagana()) + kCrLf + kCrLf +
         QStringLiteral("Zanim program wykona tę operację, WSZYSCY INNI UŻYTKOWNICY POWINNI SIĘ WYLOGOWAĆ.") + kCrLf +
         QStringLiteral("Przed aktualizacją WSKAZANE JEST ZROBIENIE KOPII BEZPIECZEŃSTWA BAZY.") + kCrLf + kCrLf +
         QStringLiteral("Czy wykonać aktualizację bazy i kontynuować program?");
}

// Gives only the start of the error box for a failed step, because the box goes on with the thrown
// error's text; tests compare it with startsWith.
QString bladKroku(const QString& wersja) {
  return QStringLiteral("Błąd w czasie aktualizacji \"%1\".").arg(wersja) + kCrLf + kCrLf +
         QStringLiteral("Program może nie działać prawidłowo, z tego powodu zostanie zakończony.");
}

}  // namespace

// Versions compare as plain strings, not numbers. "1.100" is below "1.68" because '1' < '6' at the
// third character, "0.9" is above "0.52", a trailing blank makes "1.68 " greater than "1.68", and
// the empty string is below everything.
TEST(WersjeBazy, CompareAsPlainByteStrings) {
  struct Przypadek {
    const char* a;
    const char* b;
    int wynik;
  };
  for (const Przypadek& p : {Przypadek{"0.1", "0.2", -1}, Przypadek{"0.1", "0.21", -1}, Przypadek{"", "0.2", -1},
                             Przypadek{"0.52", "0.52", 0}, Przypadek{"1.100", "1.68", -1}, Przypadek{"2.0", "1.68", 1},
                             Przypadek{"1.68 ", "1.68", 1}, Przypadek{"0.9", "0.52", 1}, Przypadek{"1.29", "1.30", -1}}) {
    // The cases are ASCII, so fromLatin1 keeps them byte for byte.
    const int w = PorownajWersje(QString::fromLatin1(p.a), QString::fromLatin1(p.b));
    // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1. For example, w = -7
    // gives 0 - 1 = -1.
    EXPECT_EQ((w > 0) - (w < 0), p.wynik) << p.a << " vs " << p.b;
  }
}

// Taken in this order, the four groups form one ladder. Equal neighbours are allowed because a
// version may have several entries. The empty start value passes the first comparison because it
// sorts lowest.
TEST(WersjeBazy, TheLadderAscendsAndEndsAtTheRequiredVersion) {
  QString poprzednia;
  for (const KrokiAktualizacji* grupa : {&KrokiDo052(), &KrokiDo080(), &KrokiDo129(), &KrokiDo168()})
    for (const KrokAktualizacji& k : *grupa) {
      EXPECT_GE(PorownajWersje(k.wersja, poprzednia), 0) << qPrintable(k.wersja);
      poprzednia = k.wersja;
    }
  // The last entry of the last group must carry the required version, which is pinned to "1.68" on
  // the next line.
  EXPECT_EQ(poprzednia, WersjaWymagana());
  EXPECT_EQ(WersjaWymagana(), QStringLiteral("1.68"));
}

// ------------------------------------------------------------------ outcomes of the check

class SprawdzenieWersji : public kxtest::KorvexDbTest {
 protected:
  // Only updates an existing VerDB row, so a case that deleted the row must insert it again first.
  // The commit makes the value visible to the check.
  void ustawWersje(const QVariant& wersja) {
    DB().execute(QStringLiteral("UPDATE CONF SET PARSTR = :W WHERE KOD = 'VerDB'"), {{QStringLiteral("W"), wersja}});
    DB().commit();
  }
  // Reads back through the data module's ConfTekst, the same path the check uses for the stored
  // version.
  QString wersja() { return dm().ConfTekst(QStringLiteral("VerDB")); }
};

// Table of cases. An invalid zapisana deletes the row, odpowiedz is the queued answer, komunikat
// is the single expected box (empty means none), and wersjaPo is the version expected afterwards.
TEST_F(SprawdzenieWersji, OutcomesByStoredVersionAndAnswer) {
  struct Przypadek {
    const char* opis;
    QVariant zapisana;  // invalid: no row
    std::optional<MsgButton> odpowiedz;
    QString komunikat;     // the one box shown
    bool zakonczenie;
    QString wersjaPo;      // invalid: row still missing
  };
  const QString wymagana = WersjaWymagana();
  // %1 takes the stored version and %2 the required one. The text is shown when the stored version
  // compares above the required one.
  const QString nowsza = QStringLiteral(
                             "UWAGA! Baza jest zaktualizowana do wersji \"%1\", to znaczy do wersji nowszej niż wersja "
                             "\"%2\" wymagana przez program.") +
                         kCrLf + kCrLf + QStringLiteral("Działanie programu może być nieprawidłowe.");
  // Traced cases. "0.51" sorts below "1.68": Yes upgrades to the required version and the program
  // goes on, No ends it and leaves "0.51". "1.70" and the required version with a blank both sort
  // above, so they only warn and keep their value. The missing row ends the program after an
  // information box.
  const std::vector<Przypadek> przypadki = {
      {"missing row", QVariant(), std::nullopt,
       QStringLiteral("Uszkodzona lub niekompletna tabela konfiguracji programu, odczyt wersji bazy jest niemożliwy.") +
           kCrLf + kCrLf + QStringLiteral("Program może nie działać prawidłowo."),
       true, QString()},
      {"older, declined", QStringLiteral("0.51"), MsgButton::No, pytanie(QStringLiteral("0.51")), true,
       QStringLiteral("0.51")},
      {"older, accepted", QStringLiteral("0.51"), MsgButton::Yes, pytanie(QStringLiteral("0.51")), false, wymagana},
      {"empty, declined", QStringLiteral(""), MsgButton::No, pytanie(QString()), true, QString()},
      {"equal", wymagana, std::nullopt, QString(), false, wymagana},
      {"newer", QStringLiteral("1.70"), MsgButton::Ok, nowsza.arg(QStringLiteral("1.70"), wymagana), false,
       QStringLiteral("1.70")},
      {"trailing blank", wymagana + QLatin1Char(' '), MsgButton::Ok, nowsza.arg(wymagana + QLatin1Char(' '), wymagana),
       false, wymagana + QLatin1Char(' ')},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // The missing-row case comes first and deletes the row, so the next case has to insert it
    // again before it can update it.
    if (p.zapisana.isValid()) {
      if (liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = 'VerDB'")) == 0)
        DB().execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS) VALUES ('VerDB', 0, 'Wersja bazy Korvex')"));
      ustawWersje(p.zapisana);
    } else {
      // Committed so that the check, reading through the data module, sees the row as gone.
      DB().execute(QStringLiteral("DELETE FROM CONF WHERE KOD = 'VerDB'"));
      DB().commit();
    }
    // Each case starts with no recorded boxes and a cleared end flag, so results do not leak
    // between cases.
    boxes.clear();
    dm().ZadanieZakonczenia = false;
    // Boxes that ask nothing still need a queued Ok; cases with no box queue nothing.
    if (p.odpowiedz)
      boxes.answer(*p.odpowiedz);
    else if (!p.komunikat.isEmpty())
      boxes.answer(MsgButton::Ok);
    TAktualizacjaBazy(dm()).SprawdzWersjeBazy();
    if (p.komunikat.isEmpty()) {
      EXPECT_TRUE(boxes.shown().empty());
    } else {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, p.komunikat);
    }
    EXPECT_EQ(dm().ZadanieZakonczenia, p.zakonczenie);
    // When a row was stored, or a version is expected, the text is compared. Otherwise this is the
    // missing-row case, and the check must not have recreated the row.
    if (p.zapisana.isValid() || !p.wersjaPo.isEmpty())
      EXPECT_EQ(wersja(), p.wersjaPo);
    else
      EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = 'VerDB'")), 0);
  }
}

// Pins how the question looks: Yes/No buttons with a warning icon.
TEST_F(SprawdzenieWersji, TheQuestionIsAWarningWithYesAndNo) {
  ustawWersje(QStringLiteral("0.51"));
  boxes.answer(MsgButton::No);
  TAktualizacjaBazy(dm()).SprawdzWersjeBazy();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].buttons, gui::MsgButtons::YesNo);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Warning);
}

// A second connection takes the upgrade lock to act as another workstation. The Yes answer is
// followed by an Ok for the wait box, and the program must end without touching the version.
TEST_F(SprawdzenieWersji, ASecondWorkstationIsToldToWait) {
  ustawWersje(QStringLiteral("0.51"));
  // A separate connection, so the lock is held by someone other than dm().
  auto inne = db_->connect();
  TBlokadaAktualizacji blokada;
  // Zajmij reports whether the lock was taken; the test cannot go on without it.
  ASSERT_TRUE(blokada.Zajmij(*inne));  // the other workstation is upgrading
  boxes.answer(MsgButton::Yes);
  boxes.answer(MsgButton::Ok);
  TAktualizacjaBazy(dm()).SprawdzWersjeBazy();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("Bazę aktualizuje w tej chwili inne stanowisko.")));
  EXPECT_TRUE(dm().ZadanieZakonczenia);
  EXPECT_EQ(wersja(), QStringLiteral("0.51"));
  // once it is done, the upgrade goes on
  blokada.Zwolnij();
  boxes.clear();
  dm().ZadanieZakonczenia = false;
  boxes.answer(MsgButton::Yes);
  TAktualizacjaBazy(dm()).SprawdzWersjeBazy();
  EXPECT_FALSE(dm().ZadanieZakonczenia);
  EXPECT_EQ(wersja(), WersjaWymagana());
}

// While the ladder runs the progress window names the step it is at; it is gone afterwards.
TEST_F(SprawdzenieWersji, TheProgressWindowNamesTheStepBeingRun) {
  // Starting at "1.65", the expected list holds exactly two steps, to "1.66" and "1.68", so the
  // hook must fire twice.
  ustawWersje(QStringLiteral("1.65"));
  boxes.answer(MsgButton::Yes);
  TAktualizacjaBazy a(dm());
  QStringList widziane;
  // Collects the visible top-level progress windows at the moment of the call.
  const auto okna = [] {
    std::vector<TPleaseWait2Frm*> w;
    for (QWidget* o : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TPleaseWait2Frm*>(o); p && p->isVisible()) w.push_back(p);
    return w;
  };
  // Runs before each step, while the window already names that step. Its comment is trimmed before
  // it is compared by prefix.
  a.PrzedKrokiem = [&](const QString&) {
    for (TPleaseWait2Frm* p : okna()) widziane << p->Komentarz().trimmed();
  };
  a.SprawdzWersjeBazy();
  EXPECT_EQ(wersja(), WersjaWymagana());
  ASSERT_EQ(widziane.size(), 2) << qPrintable(widziane.join(u'|'));
  EXPECT_TRUE(widziane[0].startsWith(QStringLiteral("Aktualizacja bazy do wersji \"1.66\": mapowanie jednostek planu")));
  EXPECT_TRUE(widziane[1].startsWith(QStringLiteral("Aktualizacja bazy do wersji \"1.68\": dłuższe nazwy i kody zadań")));
  // After the check returns, no progress window may still be visible.
  EXPECT_TRUE(okna().empty());
}

// Blocks that once ran at every upgrade run and rewrote data run once, at their place in the
// ladder: a later upgrade leaves start dates chosen by users and working unit plans alone.
TEST_F(SprawdzenieWersji, ALaterUpgradeRewritesNoDataOfTheEarlyBlocks) {
  // Rows in the upgraded layout, holding values the early conversions would change: a user-chosen
  // DATA_UOD, a unit plan with STATUS 1, and a task with PRZEPLYW 'D'.
  for (const char* sql :
       {"INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATA_U, DATA_UOD) VALUES (901, '2025', 9, 'KX', "
        "'2024-12-20', '2024-12-20')",
        "INSERT INTO KX_BUDZET_O (IDSPRAW, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (902, '2025', 9, 1, 901)",
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (903, 1, '2025', 1, 1, 901)",
        "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, KOD_Z, PRZEPLYW, TYP_RF) VALUES (904, 1, 'F9', 'D', 'F')"})
    DB().execute(QString::fromLatin1(sql));
  // Stamping "0.30" makes every step from "0.31" on run again over a database that already has
  // their result.
  ustawWersje(QStringLiteral("0.30"));
  boxes.answer(MsgButton::Yes);
  TAktualizacjaBazy(dm()).SprawdzWersjeBazy();
  // Only the question may appear; a second box would be a step error, whose text the message
  // prints.
  ASSERT_EQ(boxes.shown().size(), 1u) << qPrintable(boxes.shown().back().text);
  EXPECT_EQ(wersja(), WersjaWymagana());
  EXPECT_EQ(DB().value(QStringLiteral("SELECT DATA_UOD FROM KX_UCHWALY WHERE ID_UCHWALY = 901")).toDate(),
            QDate(2024, 12, 20));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT STATUS FROM KX_BUDZET_J WHERE IDSPRAW = 903")), 1);
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT PRZEPLYW FROM KX_ZADANIA WHERE ID_ZADANIA = 904")), QStringLiteral("D"));
  // and the steps from 0.31 on, run again on their own result, leave it as it was
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM USER_ WHERE ISACTIVE = -10")), 9);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_SEC_MENU")), 111);  // entries 1 to 111
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_KLAS_UE")), 111);
  // Every rights row must end up with a 40-byte RIGHTS_R, matching the field length checked in the
  // full upgrade.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE OCTET_LENGTH(RIGHTS_R) = 40")),
            liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_SEC_R")));
}

// The classification of 0.41: the listed tree, keyed in the order of insertion from the value
// the generator had before the step.
TEST_F(SprawdzenieWersji, StructuralFundsTreeAsListed) {
  // Keys come from a generator, so they are measured from the value before the first level row. If
  // the smallest level key is 51, then b = 50 and a row keyed 57 counts as 7.
  const int b = liczba(DB(), QStringLiteral("SELECT MIN(ID_POZIOM) FROM KX_S_POZ_KLAS_UE")) - 1;
  // Turns a queried key into its place in insertion order, using the same base b.
  auto id = [&](const QString& sql) { return liczba(DB(), sql) - b; };
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_POZ_KLAS_UE")), 9);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_KLAS_UE")), 111);
  EXPECT_EQ(id(QStringLiteral("SELECT ID_KLAS_UE FROM KX_S_KLAS_UE WHERE KOD = '20042006'")), 7);
  EXPECT_EQ(id(QStringLiteral("SELECT ID_PARENT FROM KX_S_KLAS_UE WHERE KOD = 'PT'")), 7);
  EXPECT_EQ(id(QStringLiteral("SELECT ID_KLAS_UE FROM KX_S_KLAS_UE WHERE KOD = 'EWT' AND POZIOM = 2")), 105);
  EXPECT_EQ(id(QStringLiteral("SELECT MIN(ID_TYP) FROM KX_S_TYPY_ZRFIN")), 118);
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT TRIM(P.NAZWA) FROM KX_S_KLAS_UE K JOIN KX_S_POZ_KLAS_UE P ON "
                                       "P.ID_POZIOM = K.ID_POZIOM WHERE K.KOD = 'EWT' AND K.POZIOM = 2")),
            QStringLiteral("Grupa programów"));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_KLAS_UE K JOIN KX_S_POZ_KLAS_UE P ON "
                                        "P.ID_POZIOM = K.ID_POZIOM WHERE TRIM(P.NAZWA) = 'Oś priorytetowa'")),
            4);
  // Only two rows are roots, marked by ID_PARENT 0.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_KLAS_UE WHERE ID_PARENT = 0")), 2);
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT NAZWA FROM KX_S_KLAS_UE WHERE TRIM(WOJEWODZTWA) = '28'")),
            QStringLiteral("Regionalny Program Operacyjny Warmia i Mazury na lata 2007-2013"));
  // every row but the roots hangs under a row one level up
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_KLAS_UE K JOIN KX_S_KLAS_UE R ON "
                                        "R.ID_KLAS_UE = K.ID_PARENT AND R.POZIOM = K.POZIOM - 1")),
            109);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT DATA_OD FROM KX_S_KLAS_UE WHERE KOD = 'POIG'")).toDate(),
            QDate(2007, 1, 1));
}

// ------------------------------------------------------------------ a whole upgrade

class AktualizacjaBazy : public kxtest::KorvexBaseDbTest {
 protected:
  // A few rows of every kind the steps convert, in the layout of version 0.1.
  void zasiej() {
    // Rows in the oldest layout, including the cases the conversions treat differently: an unknown
    // login, superseded plan versions, a financing task, an S99 position and amounts in two budget
    // years.
    const QStringList sql = {
        "INSERT INTO USER_ (ID, USERID) VALUES (501, 'KOWALSKI')",
        "INSERT INTO USER_ (ID, USERID) VALUES (502, 'NOWAK')",
        "INSERT INTO KX_LATA (ROKB) VALUES ('2023')",
        "INSERT INTO KX_LATA (ROKB) VALUES ('2024')",
        "INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd')",
        "INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA) VALUES (11, 'UG', 'U', 'Urząd Gminy')",
        "INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA) VALUES (12, 'SP1', 'U', 'Szkoła Podstawowa nr 1')",
        "INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, NAZWA) VALUES (21, 'Z', 'BG', 'Środki własne')",
        "INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, NAZWA) VALUES (22, 'Z', 'UE', 'Fundusze UE')",
        // resolutions: a plan adopted in 2023 (status 0), a correction, a plan of 2024
        "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, DATA_U, STARTOPER, ZATWOPER) "
        "VALUES (31, '2023', 0, 'KX', '2022-11-15', '2022-12-20', 'KOWALSKI', 'NOWAK')",
        "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, DATA_U, STARTOPER) "
        "VALUES (32, '2023', 1, 'KP', '2023-03-01', '2023-03-10', 'USUNIETY')",
        "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, DATA_U) "
        "VALUES (33, '2024', 1, 'KX', '2023-11-10', '2023-12-18')",
        "INSERT INTO KX_BUDZET_O (IDSPRAW, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (41, '2023', 9, 1, 31)",
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY, LASTOPERMOD) "
        "VALUES (51, 11, '2023', 1, 1, 31, 'NOWAK')",
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (52, 11, '2023', 9, 2, 31)",
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (53, 12, '2024', 1, 1, 33)",
        // the later correction of 2023 also plans task 61: the earlier resolution stays the amounts' one
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (54, 12, '2023', 1, 1, 32)",
        "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, KOD_Z, NAZWA, PRZEPLYW, TYP_RF) "
        "VALUES (61, 11, 'Z1', 'Budowa drogi', 'W', 'R')",
        "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, KOD_Z, NAZWA, PRZEPLYW, TYP_RF) "
        "VALUES (62, 11, 'F1', 'Kredyt', 'D', 'F')",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW, "
        "ID_ZRFIN, ID_KONTR, STAT_KONTR) VALUES (71, 51, 61, '600', '60016', '605', '0', 1000.5, 'W', 21, 0, 'K')",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
        "VALUES (72, 53, 61, '600', '60016', '605', '0', 2000, 'W')",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, DZIAL, ROZDZIAL, PAR, WARTOSC, PRZEPLYW) "
        "VALUES (73, 51, '000', '00000', 'S99', 5, 'S')",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
        "VALUES (74, 54, 61, '600', '60016', '605', '0', 10, 'W')",
        // amounts of task 61 entered in two budget years
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, OPER_) VALUES (61, '2023', 21, 1000.5, 'P', "
        "'NOWAK')",
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ) VALUES (61, '2024', 21, 2000, 'Z')",
        "INSERT INTO KX_S_GRUPY_PAR (ID_GRPAR, KOD_GRPAR, NAZWA) VALUES (81, 'G1', 'Grupa')",
    };
    // Committed so that the upgrade, working through the data module, starts from these rows.
    for (const QString& s : sql) DB().execute(s);
    DB().commit();
  }
};

// Row counts taken before the upgrade must match afterwards, so no step may drop or duplicate the
// seeded rows.
TEST_F(AktualizacjaBazy, ASeededBaseKeepsEveryRowAndGetsTheObjects) {
  zasiej();
  const QStringList tabele = {"KX_S_JB",     "KX_S_ZRFIN",   "KX_UCHWALY", "KX_BUDZET_O",
                              "KX_BUDZET_J", "KX_BUDZET_J_POZ", "KX_ZADANIA", "KX_ZADANIA_K", "KX_LATA"};
  std::map<QString, int> przed;
  for (const QString& t : tabele) przed[t] = liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM ") + t);

  // Returns the errors of the run; an empty list and a cleared end flag mean every step completed.
  const QStringList bledy = kxtest::upgradeKorvexDatabase(dm());
  EXPECT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QStringLiteral(" | ")));
  EXPECT_FALSE(dm().ZadanieZakonczenia);
  EXPECT_EQ(dm().ConfTekst(QStringLiteral("VerDB")), WersjaWymagana());
  for (const QString& t : tabele)
    EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM ") + t), przed[t]) << qPrintable(t);

  // The catalog reader must open successfully before its existence and type queries are used.
  TApdejtDane katalog(DB());
  ASSERT_TRUE(katalog.OtworzWszystko());
  for (const char* t : {"V_BJP_PARD", "V_BJP_PARW", "KX_MAPOWANIE", "V_BJZPOZ", "KX_S_PRZEPLYWY", "KX_HARM_J",
                        "KX_HARM_J_POZ", "KX_MAPOWANIE_ZF", "V_KX_S_JB", "KX_ZAPOTRZEB", "KX_ZAPOTRZEB_POZ",
                        "KX_PRZELEWY", "KX_PRZELEWY_ZAPOTRZEB", "S_SEC_MENU", "S_SEC_R", "KX_MAPOWANIE_UCHWALY",
                        "KX_MAPOWANIE_JED", "KX_S_PROGRAMY_WPI", "KX_ZADANIA_UE", "KX_S_KLAS_UE", "KX_S_POZ_KLAS_UE",
                        "KX_S_KATEGORIE_UE", "KX_S_TYPY_ZRFIN", "KX_PWYK", "KX_PWYK_J", "KX_PWYK_J_POZ", "V_PWYKZ_POZ",
                        "KX_MAPOWANIE_TYP_ZF", "KX_WNIOSKI", "KX_WNIOSEK_J", "KX_WNIOSEK_J_POZ"})
    EXPECT_TRUE(katalog.IstniejeTabela(QString::fromLatin1(t))) << t;
  // A result of 1 means the trigger exists and is active.
  for (const char* w : {"TRIG_KX_MAPOWANIE", "TRIG_USER_ID", "TRIGGER_KX_HARM_J", "TRIG_KX_MAPOWANIE_ZF",
                        "TRIG_ZAPOTRZEB_ID", "TRIG_ZAPOTRZEB_POZ_ID", "TRIG_PRZELEWY_ID", "TRIG_PRZELEWY_POZ_ID",
                        "TRIG_KX_MAPOWANIE_UCHWALY", "TRIG_KX_MAPOWANIE_JED", "TRIG_KX_S_PROGRAMY_WPI",
                        "TRIG_KX_ZADANIA_UE", "TRIG_KX_S_KLAS_UE", "TRIG_KX_S_POZ_KLAS_UE", "TRIG_KX_S_KATEGORIE_UE",
                        "TRIG_KX_S_TYPY_ZRFIN", "TRIG_KX_PWYK", "TRIG_KX_PWYK_J", "TRIG_KX_PWYK_J_POZ",
                        "TRIG_KX_MAPOWANIE_TYP_ZF", "TRIG_KX_WNIOSKI", "TRIG_KX_WNIOSEK_J", "TRIG_KX_WNIOSEK_J_POZ"})
    EXPECT_EQ(katalog.WyzwalaczAktywny(QString::fromLatin1(w)), 1) << w;
  EXPECT_TRUE(katalog.IstniejeGenerator(QStringLiteral("GEN_KX_HARM_J")));
  EXPECT_TRUE(katalog.IstniejeKluczGlowny(QStringLiteral("KX_ WNIOSEK_J_PRIMARY")));
  struct Pole {
    const char* tabela;
    const char* pole;
  };
  for (const Pole& p : {Pole{"KX_UCHWALY", "DATA_UOD"}, Pole{"KX_UCHWALY", "PODTYP"}, Pole{"KX_UCHWALY", "STATUS_H"},
                        Pole{"KX_UCHWALY", "KOLEJ_U"}, Pole{"KX_UCHWALY", "ID_PWYK"}, Pole{"KX_BUDZET_J", "ID_COMPARE"},
                        Pole{"KX_BUDZET_J", "VAL_R3"}, Pole{"KX_BUDZET_J", "VAL_I3"}, Pole{"KX_BUDZET_J", "ID_PWYKJ"},
                        Pole{"KX_S_JB", "NIP"}, Pole{"KX_S_JB", "BANK"}, Pole{"KX_S_JB", "KONTO"},
                        Pole{"KX_S_JB", "ID_PARENT"}, Pole{"KX_S_JB_TYPY", "BUDZET"}, Pole{"KX_ZADANIA", "ID_INWESTOR"},
                        Pole{"KX_ZADANIA", "ID_PROG"}, Pole{"KX_ZADANIA", "ID_UE"}, Pole{"KX_ZADANIA_K", "ROKB"},
                        Pole{"KX_ZADANIA_K", "IDD"}, Pole{"KX_ZADANIA_K", "ID_UCHWALY"},
                        Pole{"KX_ZADANIA_K", "LASTMODIFY"}, Pole{"KX_ZADANIA_K", "LASTOPERMOD"},
                        Pole{"USER_", "GRUPA"}, Pole{"KX_S_ZRFIN", "ID_TYP"}, Pole{"KX_S_TYPY_ZRFIN", "RODZAJ"},
                        Pole{"KX_WNIOSKI", "DATAWYS"}, Pole{"KX_WNIOSKI", "DATAWYSJST"}})
    EXPECT_TRUE(katalog.IstniejePole(QString::fromLatin1(p.tabela), QString::fromLatin1(p.pole)))
        << p.tabela << "." << p.pole;
  // These columns must be gone after the steps that use them.
  for (const Pole& p : {Pole{"KX_ZADANIA_K", "OPER_"}, Pole{"KX_ZADANIA_K", "TS_"}, Pole{"KX_UCHWALY", "STARTOPER_OLD"},
                        Pole{"S_SEC_R", "BUF_R"}})
    EXPECT_FALSE(katalog.IstniejePole(QString::fromLatin1(p.tabela), QString::fromLatin1(p.pole)))
        << p.tabela << "." << p.pole;
  EXPECT_TRUE(katalog.CzyNotNull(QStringLiteral("KX_ZADANIA_K"), QStringLiteral("ROKB")));
  EXPECT_TRUE(katalog.CzyNotNull(QStringLiteral("KX_S_JB"), QStringLiteral("ID_PARENT")));
  EXPECT_TRUE(katalog.CzyNotNull(QStringLiteral("KX_S_ZRFIN"), QStringLiteral("ID_TYP")));
  EXPECT_EQ(katalog.DlugoscPola(QStringLiteral("S_SEC_R"), QStringLiteral("RIGHTS_R")), 40);
  // Reads the columns of the primary key in position order from the Firebird index segments, so
  // the comparison below checks order as well as membership.
  QStringList pk;
  {
    db::Statement s(DB(), QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS "
                                         "WHERE RDB$INDEX_NAME = 'KX_ZADANIA_K_PRIMARY' ORDER BY RDB$FIELD_POSITION"));
    s.execute();
    while (s.next()) pk << s.value(0).toString();
  }
  EXPECT_EQ(pk.join(QLatin1Char(',')), QStringLiteral("ID_ZADANIA,ROKB,ROK,ID_ZF,IDD,ID_UCHWALY"));

  // what the steps did to the rows
  // operators: logins became account keys; an unknown login leaves the column empty
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT STARTOPER FROM KX_UCHWALY WHERE ID_UCHWALY = 31")), 501);
  // Logins are replaced by the USER_ key of the matching account: 501 and 502 are the seeded keys.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT ZATWOPER FROM KX_UCHWALY WHERE ID_UCHWALY = 31")), 502);
  // Resolution 32 was started by a login with no account, so the column is left null rather than
  // guessed.
  EXPECT_TRUE(DB().value(QStringLiteral("SELECT STARTOPER FROM KX_UCHWALY WHERE ID_UCHWALY = 32")).isNull());
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT LASTOPERMOD FROM KX_BUDZET_J WHERE IDSPRAW = 51")), 502);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT LASTOPERMOD FROM KX_ZADANIA_K WHERE ROK = '2023'")), 502);
  // resolutions: start dates, act kinds, statuses
  EXPECT_EQ(DB().value(QStringLiteral("SELECT DATA_UOD FROM KX_UCHWALY WHERE ID_UCHWALY = 31")).toDate(),
            QDate(2023, 1, 1));
  // Resolution 32 takes its own adoption date, while the adopted plan 31 gets the first day of its
  // budget year, 2023.
  EXPECT_EQ(DB().value(QStringLiteral("SELECT DATA_UOD FROM KX_UCHWALY WHERE ID_UCHWALY = 32")).toDate(),
            QDate(2023, 3, 10));
  // The adopted plan's STATUS 0 is converted to 9.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT STATUS FROM KX_UCHWALY WHERE ID_UCHWALY = 31")), 9);
  // Each act kind gets its own PODTYP: the 'KP' correction gets 2, the adopted 'KX' gets 0, and
  // the 'KX' of 2024 with status 1 gets 8.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT PODTYP FROM KX_UCHWALY WHERE ID_UCHWALY = 32")), 2);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT PODTYP FROM KX_UCHWALY WHERE ID_UCHWALY = 31")), 0);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT PODTYP FROM KX_UCHWALY WHERE ID_UCHWALY = 33")), 8);
  // superseded unit plans of an adopted overall budget are archived
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT STATUS FROM KX_BUDZET_J WHERE IDSPRAW = 51")), 10);
  // Unit 11 in 2023 has versions 1 and 2. The older one, 51, becomes 10, and version 2 keeps 9.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT STATUS FROM KX_BUDZET_J WHERE IDSPRAW = 52")), 9);
  // Plan 53 belongs to another year and resolution, so it stays at 1.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT STATUS FROM KX_BUDZET_J WHERE IDSPRAW = 53")), 1);
  // financing tasks moved to their flows; positions
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT PRZEPLYW FROM KX_ZADANIA WHERE ID_ZADANIA = 62")), QStringLiteral("P"));
  // Task 62, a financing task ('D', 'F'), moves to 'P', while the ordinary task 61 keeps 'W'.
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT PRZEPLYW FROM KX_ZADANIA WHERE ID_ZADANIA = 61")), QStringLiteral("W"));
  // Position 73 with PAR 'S99' becomes 'S01'.
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT PAR FROM KX_BUDZET_J_POZ WHERE IDD = 73")), QStringLiteral("S01"));
  // STAT_KONTR 'K' is reset to a single blank.
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT STAT_KONTR FROM KX_BUDZET_J_POZ WHERE IDD = 71")), QStringLiteral(" "));
  // task amounts: budget year from the year of the amount, the resolution of that year, kind
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT ROKB FROM KX_ZADANIA_K WHERE ROK = '2024'")), QStringLiteral("2024"));
  // The 2023 amount takes resolution 31, not the later correction 32 that also plans task 61
  // through plan 54.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT ID_UCHWALY FROM KX_ZADANIA_K WHERE ROK = '2023'")), 31);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT ID_UCHWALY FROM KX_ZADANIA_K WHERE ROK = '2024'")), 33);
  // The 2024 amount's kind 'Z' ends up as 'P'.
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT RODZAJ FROM KX_ZADANIA_K WHERE ROK = '2024'")), QStringLiteral("P"));
  // units: their own parents, valid for the whole range, listed by the view with the parent's code
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT ID_PARENT FROM KX_S_JB WHERE ID_JB = 12")), 12);
  // Each unit is its own parent, so the view shows the unit's own code as KOD_PARENT.
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT KOD_PARENT FROM V_KX_S_JB WHERE ID_JB = 12")), QStringLiteral("SP1"));
  // Existing units get an end date of 2080-12-31.
  EXPECT_EQ(DB().value(QStringLiteral("SELECT DKON FROM KX_S_JB WHERE ID_JB = 11")).toDate(), QDate(2080, 12, 31));
  // every financing source has the type "Niekwalifikowane"
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_ZRFIN Z JOIN KX_S_TYPY_ZRFIN T ON T.ID_TYP = "
                                        "Z.ID_TYP WHERE T.KOD = 'Niekwalifikowane'")),
            2);
  // the old accounts kept with their keys, beside the default ones and the groups
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT ID FROM USER_ WHERE USERID = 'KOWALSKI'")), 501);
  // Two seeded accounts, plus four default accounts, plus nine group rows.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM USER_")), 2 + 4 + 9);
  // One rights row for each USER_ row.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_SEC_R")), 2 + 4 + 9);
  // New accounts get keys above the seeded 502, which leaves the old keys free.
  EXPECT_GT(liczba(DB(), QStringLiteral("SELECT MIN(ID) FROM USER_ WHERE USERID = 'ADM'")), 502);
  // All eight configuration keys listed must exist after the run.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD IN ('UsrCap', 'pzB', 'pzM', 'ZadStd', "
                                        "'ZadS_G', 'ZadS_P', 'ZapHVO', 'ZStdT')")),
            8);
}

// ------------------------------------------------------------------ failures

class PrzerwanaAktualizacja : public kxtest::KorvexBaseDbTest {
 protected:
  // The base fixture's set-up runs first, then ZapewnijWersjeBazy is called on its data module
  // before any run.
  void SetUp() override {
    KorvexBaseDbTest::SetUp();
    dm().ZapewnijWersjeBazy();
  }
  // A run answering Yes whose entries of the version fail before or after their work.
  void uruchom(const QString& przed, const QString& po) {
    // One run that answers Yes. Either hook throws an AppError when the step's version equals its
    // argument, and an empty argument asks for no failure.
    TAktualizacjaBazy aktualizacja(dm());
    // The hooks capture by reference; this is fine because the whole check runs before uruchom
    // returns.
    aktualizacja.PrzedKrokiem = [&](const QString& w) {
      if (w == przed) throw AppError(QStringLiteral("awaria przed krokiem"));
    };
    aktualizacja.PoKroku = [&](const QString& w) {
      if (w == po) throw AppError(QStringLiteral("awaria po kroku"));
    };
    boxes.clear();
    boxes.answer(MsgButton::Yes);
    // A failure adds an error box after the question, and it needs its own Ok.
    if (!przed.isEmpty() || !po.isEmpty()) boxes.answer(MsgButton::Ok);
    // Cleared so that each run's end flag reflects only that run.
    dm().ZadanieZakonczenia = false;
    aktualizacja.SprawdzWersjeBazy();
  }
  QString wersja() { return dm().ConfTekst(QStringLiteral("VerDB")); }
};

TEST_F(PrzerwanaAktualizacja, AFailedStepStopsAtTheLastStampAndTheNextStartResumesThere) {
  // Failing just before "0.41" must leave "0.40" stamped, so each step stamps VerDB only after its
  // own work.
  uruchom(QStringLiteral("0.41"), QString());
  EXPECT_TRUE(dm().ZadanieZakonczenia);
  EXPECT_EQ(wersja(), QStringLiteral("0.40"));
  ASSERT_EQ(boxes.shown().size(), 2u);
  // The second box starts with the step error text and carries the thrown message, under an error
  // icon.
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(bladKroku(QStringLiteral("0.41"))));
  EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("awaria przed krokiem")));
  EXPECT_EQ(boxes.shown()[1].icon, gui::MsgIcon::Error);
  // nothing after the failed step ran
  TApdejtDane katalog(DB());
  EXPECT_FALSE(katalog.IstniejeTabela(QStringLiteral("KX_S_TYPY_ZRFIN")));
  EXPECT_FALSE(katalog.IstniejeTabela(QStringLiteral("KX_PWYK")));

  // The next start asks again, now naming "0.40", and completes the ladder from there.
  uruchom(QString(), QString());
  EXPECT_FALSE(dm().ZadanieZakonczenia);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, pytanie(QStringLiteral("0.40")));
  EXPECT_EQ(wersja(), WersjaWymagana());
  EXPECT_TRUE(katalog.IstniejeTabela(QStringLiteral("KX_WNIOSKI")));
}

// A step that fails after its work, before its stamp, runs again whole at the next start; the
// result is that of an upgrade without the failure.
class PowtorzonyKrok : public PrzerwanaAktualizacja, public ::testing::WithParamInterface<const char*> {
 protected:
  // The template is built before the base set-up, as the existing note requires.
  void SetUp() override {
    kxtest::korvexTemplate();  // the reference, built while no core data module of the test is live
    PrzerwanaAktualizacja::SetUp();
  }
};

// The hook fails after the step's work but before its stamp, so the stored version must stay below
// that step.
TEST_P(PowtorzonyKrok, RunsAgainWithTheSameResult) {
  const QString krok = QString::fromLatin1(GetParam());
  uruchom(QString(), krok);
  ASSERT_TRUE(dm().ZadanieZakonczenia);
  const QString poprzednia = wersja();
  EXPECT_LT(PorownajWersje(poprzednia, krok), 0);
  // The rerun must repeat the half-done step over its own work without errors, showing only the
  // question.
  uruchom(QString(), QString());
  ASSERT_FALSE(dm().ZadanieZakonczenia) << qPrintable(boxes.shown().back().text);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(wersja(), WersjaWymagana());

  // the same counts as the template upgraded in one run
  kxtest::TestDatabase wzor(kxtest::korvexTemplate());
  auto w = wzor.connect();
  // Compares table sizes and user-defined relations, triggers and fields, with SYSTEM_FLAG 0, so a
  // repeated step can neither duplicate rows nor leave extra objects.
  for (const char* sql : {"SELECT COUNT(*) FROM USER_", "SELECT COUNT(*) FROM S_SEC_R", "SELECT COUNT(*) FROM S_SEC_MENU",
                          "SELECT COUNT(*) FROM KX_S_KLAS_UE", "SELECT COUNT(*) FROM KX_S_POZ_KLAS_UE",
                          "SELECT COUNT(*) FROM KX_S_TYPY_ZRFIN", "SELECT COUNT(*) FROM KX_S_PRZEPLYWY",
                          "SELECT COUNT(*) FROM S_PARD", "SELECT COUNT(*) FROM CONF",
                          "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0",
                          "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0",
                          "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0"})
    EXPECT_EQ(liczba(DB(), QString::fromLatin1(sql)), liczba(*w, QString::fromLatin1(sql))) << sql;
  // Compares the rights strings themselves, joined in login order, not just how many there are.
  for (const char* sql : {"SELECT LIST(RIGHTS_R || RIGHTS_W, '|') FROM (SELECT RIGHTS_R, RIGHTS_W FROM S_SEC_R S "
                          "JOIN USER_ U ON U.ID = S.USERID ORDER BY U.USERID)"})
    EXPECT_EQ(tekst(DB(), QString::fromLatin1(sql)), tekst(*w, QString::fromLatin1(sql))) << sql;
}

// The versions whose steps are failed after their work, one test instance per version.
INSTANTIATE_TEST_SUITE_P(Kroki, PowtorzonyKrok,
                         ::testing::Values("0.2", "0.22", "0.28", "0.34", "0.36", "0.41", "0.52"));

// ------------------------------------------------------------------ the set-up command

// The set-up command's database, opened by the program's connect routine: upgraded after the
// question, then the basic tables open.
TEST(NowaBaza, TheSetUpCommandMakesADatabaseTheConnectRoutineUpgrades) {
  // The file name carries the process id, and any leftover file of that name is removed first.
  const QString folder = kxtest::testDir() + QLatin1Char('/');
  const QString plik = QStringLiteral("nowa-%1.fdb").arg(QCoreApplication::applicationPid());
  QFile::remove(folder + plik);
  QProcess proces;
  // Runs the set-up script and waits up to 120000 ms, that is two minutes. A non-zero exit code
  // fails the test with the script's error output.
  proces.start(kxtest::korvexSourceDir() + QStringLiteral("/scripts/newdb.sh"), {folder + plik});
  ASSERT_TRUE(proces.waitForFinished(120000));
  ASSERT_EQ(proces.exitCode(), 0) << proces.readAllStandardError().toStdString();
  {
    // Scoped so that the boxes and the data module are destroyed before the file is removed.
    gui::ScriptedMessageBoxes boxes;
    boxes.answer(MsgButton::Yes);
    TdtmMain dm;
    TUstawieniaPolaczenia u;
    u.DBUser = QStringLiteral("SYSDBA");
    u.DBPath = folder;
    u.DBBase = plik;
    u.DBPort = QStringLiteral("0");
    // The upgrade routines are registered before connecting, so the connect callback can run the
    // ladder.
    kxtest::registerKorvexUpgradeRoutines();
    // Connects with the settings above and runs the version check from the callback.
    dm.Polacz(u, nullptr, [](TdtmMain& m) { TAktualizacjaBazy(m).SprawdzWersjeBazy(); });
    ASSERT_EQ(boxes.shown().size(), 1u) << qPrintable(boxes.shown().back().text);
    // The new database is stamped "0.1", so the only box is the upgrade question for that version.
    EXPECT_EQ(boxes.shown()[0].text, pytanie(QStringLiteral("0.1")));
    EXPECT_FALSE(dm.ZadanieZakonczenia);
    EXPECT_EQ(dm.ConfTekst(QStringLiteral("VerDB")), WersjaWymagana());
    // After the upgrade, the basic tables and queries of the data module must be open.
    EXPECT_TRUE(dm.TblUser.isActive());
    EXPECT_TRUE(dm.tblDecyd.isActive());
    EXPECT_TRUE(dm.qryUchwaly.isActive());
    EXPECT_TRUE(dm.DBRights.isActive());
    EXPECT_TRUE(dm.tblConf.isActive());
    // The connection is closed before the file is removed.
    dm.DB.close();
  }
  QFile::remove(folder + plik);
}
