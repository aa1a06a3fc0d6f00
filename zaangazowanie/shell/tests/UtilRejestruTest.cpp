/*
 * Unit tests for the register's helper routines: parsing dates and truth words, computing period
 * bounds, reading command-line switches, marking and showing errors, editing marked SQL lines,
 * naming temporary files, padding and rounding, resolving a configuration file named in an INI
 * file, and placing a window on a monitor. Each test feeds fixed inputs and compares the results.
 * The error tests share a fixture whose ScriptedMessageBoxes records every box shown and hands out
 * queued answers. An answer must therefore be queued before the code under test shows its box.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/Profile.h"
#include "common/Util.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/shell/UtilRejestru.h"

using namespace UtilRejestru;

namespace {

// One parsing case for TekstNaDate: the input text and the date it must yield.
struct PrzypadekDaty {
  const char* tekst;
  QDate data;  // invalid: rejected
};

}  // namespace

// Day-first forms accept one-digit parts, slashes and a trailing "r.". Year-month-day needs
// dashes. A text without a day, impossible dates such as 31 February, empty text and letters are
// all rejected.
TEST(TekstNaDate, DayFirstOrTheProgramsOwnYearMonthDay) {
  const PrzypadekDaty przypadki[] = {
      {"5.3.2024", QDate(2024, 3, 5)},
      {"2024-03-05", QDate(2024, 3, 5)},
      {"05/03/2024 r.", QDate(2024, 3, 5)},
      {"2024-12-31", QDate(2024, 12, 31)},
      {"31.02.2024", QDate()},
      {"12.2024", QDate()},
      {"2024-02-30", QDate()},
      {"", QDate()},
      {"ab", QDate()},
  };
  for (const auto& p : przypadki) {
    // The output starts on an unrelated valid date, so the second check proves that a rejected
    // text resets it to an invalid date rather than leaving it untouched.
    QDate d(1999, 1, 1);
    // The return value must be true exactly when a valid date is expected.
    EXPECT_EQ(TekstNaDate(QString::fromLatin1(p.tekst), d), p.data.isValid()) << p.tekst;
    EXPECT_EQ(d, p.data) << p.tekst;
  }
}

// Period 0 is the whole year, 1 to 12 are the months and 13 to 16 the quarters. Period 17 gives
// invalid dates for both bounds.
TEST(Okresy, MonthsQuartersTheYearAndNothingAbove16) {
  struct P {
    int okres;
    QDate od, doDaty;
  };
  const P przypadki[] = {
      {0, {2024, 1, 1}, {2024, 12, 31}},   {1, {2024, 1, 1}, {2024, 1, 31}},
      {2, {2024, 2, 1}, {2024, 2, 29}},    {4, {2024, 4, 1}, {2024, 4, 30}},
      {12, {2024, 12, 1}, {2024, 12, 31}}, {13, {2024, 1, 1}, {2024, 3, 31}},
      {14, {2024, 4, 1}, {2024, 6, 30}},   {15, {2024, 7, 1}, {2024, 9, 30}},
      {16, {2024, 10, 1}, {2024, 12, 31}}, {17, QDate(), QDate()},
  };
  for (const P& p : przypadki) {
    EXPECT_EQ(PoczatekOkresu(2024, p.okres), p.od) << p.okres;
    EXPECT_EQ(KoniecOkresu(2024, p.okres), p.doDaty) << p.okres;
  }
  // 2023 is not a leap year, so February ends on the 28th there, against the 29th in 2024.
  EXPECT_EQ(KoniecOkresu(2023, 2), QDate(2023, 2, 28));
}

// Switches match regardless of case and of a leading slash or dash on either side, but only by
// whole name: "zq" does not match "/ZQV".
TEST(Przelaczniki, AnySignAnyCaseAndValuesAfterTheColon) {
  const QStringList argumenty = {QStringLiteral("/ZQV"), QStringLiteral("-monitor:2"), QStringLiteral("plik.txt")};
  EXPECT_TRUE(Util::JestPrzelacznik(QStringLiteral("zqv"), argumenty));
  EXPECT_TRUE(Util::JestPrzelacznik(QStringLiteral("-zqv"), {QStringLiteral("-zqv:1")}));
  EXPECT_TRUE(Util::JestPrzelacznik(QStringLiteral("monitor"), argumenty));
  EXPECT_FALSE(Util::JestPrzelacznik(QStringLiteral("zq"), argumenty));
  // TekstPrzelacznika returns everything after the first colon, so "monitor:2:3" yields "2:3". A
  // switch without a colon, or one that is absent, yields an empty string.
  EXPECT_EQ(TekstPrzelacznika(QStringLiteral("monitor"), argumenty), QStringLiteral("2"));
  EXPECT_EQ(TekstPrzelacznika(QStringLiteral("MONITOR"), {QStringLiteral("monitor:2:3")}), QStringLiteral("2:3"));
  EXPECT_EQ(TekstPrzelacznika(QStringLiteral("monitor"), {QStringLiteral("-monitor")}), QString());
  EXPECT_EQ(TekstPrzelacznika(QStringLiteral("zqv"), argumenty), QString());
}

// Fixture for the error tests: SetUp switches on the error rules before each test, and TearDown
// sets the access-violation handling back to none so it does not reach the next test.
class ZnacznikiBledow : public ::testing::Test {
 protected:
  void SetUp() override { WlaczRegulyBledow(); }
  void TearDown() override { Util::UstawObslugeNaruszeniaDostepu(nullptr); }
  gui::ScriptedMessageBoxes boxes;
};

namespace {

// Three nested handlers, innermost first, each with a single OznaczBlad call. The first test
// expects the error still to leave zewnetrzna, so the marks PIERWSZY, DRUGI and TRZECI are added
// in that order as the error passes outwards.
void wewnetrzna(const AppError& blad) {
  try {
    throw blad;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("PIERWSZY"));
  }
}
void srodkowa(const AppError& blad) {
  try {
    wewnetrzna(blad);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DRUGI"));
  }
}
void zewnetrzna(const AppError& blad) {
  try {
    srodkowa(blad);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TRZECI"));
  }
}

}  // namespace

TEST_F(ZnacznikiBledow, ThreeMarksFollowTheMessageFromTheInnermostOutwards) {
  try {
    zewnetrzna(AppError(QStringLiteral("Coś poszło źle"), QStringLiteral("EDatabaseError")));
    FAIL() << "the error must pass";
  } catch (const AppError& e) {
    // The answer is queued before PokazBlad shows its box.
    boxes.answer(gui::MsgButton::Ok);
    PokazBlad(&e, QString(), QString(), QStringLiteral(" BŁĄD "));
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The box text is the message, then a line holding only a no-break space, then the error class
  // followed by a colon, then one mark per line from the innermost handler outwards.
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Coś poszło źle\r\n") + QChar(0xA0) +
                                       QStringLiteral("\r\nEDatabaseError: \r\nPIERWSZY\r\nDRUGI\r\nTRZECI"));
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral(" BŁĄD "));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
}

// An access violation is shown at once by the innermost mark, with "(EAV->EAbort)" after it, and
// leaves as SilentAbort. The outer handlers add nothing, so DRUGI never appears and only one box
// is shown.
TEST_F(ZnacznikiBledow, AnAccessViolationIsShownOnceAtTheInnermostMarkThenAbortsSilently) {
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_THROW(
      zewnetrzna(AppError(QStringLiteral("Access violation at address 0"), QStringLiteral("EAccessViolation"))),
      SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  const QString tekst = boxes.shown()[0].text;
  EXPECT_TRUE(tekst.endsWith(QStringLiteral("EAccessViolation: \r\nPIERWSZY (EAV->EAbort)"))) << tekst.toStdString();
  EXPECT_FALSE(tekst.contains(QLatin1String("DRUGI")));
}

TEST_F(ZnacznikiBledow, TheErrorBoxShowsCharacterZeroAsHashZeroAndNothingForASilentAbort) {
  boxes.answer(gui::MsgButton::Ok);
  // A character zero in the text is written as #0. The box text is that text, a blank line and the
  // third argument.
  PokazBladTresc(QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral(" BŁĄD "), QStringLiteral("ZN"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("a#0b\r\n\r\nZN"));
  const SilentAbort cisza;
  // A SilentAbort shows no box, so the count stays at one.
  PokazBlad(&cisza, QString(), QStringLiteral("tekst"), QStringLiteral(" BŁĄD "));
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// Two answers are queued for the two boxes expected; the SilentAbort uses none. An error saying a
// date is not valid is replaced by a fixed message under a data-entry title, while any other text
// is shown as it is under the BŁĄD title.
TEST_F(ZnacznikiBledow, DefaultHandlingNamesWrongDatesAndNumbers) {
  boxes.answer(gui::MsgButton::Ok);
  boxes.answer(gui::MsgButton::Ok);
  DomyslnaObslugaWyjatku(std::make_exception_ptr(AppError(QStringLiteral("'31.02' is not a valid date"))));
  DomyslnaObslugaWyjatku(std::make_exception_ptr(AppError(QStringLiteral("Inny błąd"))));
  DomyslnaObslugaWyjatku(std::make_exception_ptr(SilentAbort()));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Nieprawidłowy format daty!"));
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Błąd wprowadzania danych"));
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Inny błąd"));
  EXPECT_EQ(boxes.shown()[1].title, QStringLiteral(" BŁĄD "));
}

// Markers match regardless of case. ZamienWLiniiZeZnacznikiem replaces text only inside the marked
// line, also ignoring case ("a = 1" hits "A = 1"), and leaves the marker's own spelling as it was.
TEST(LinieSQL, MarkersIgnoreTheCaseKeepTheirCommentAndReportAMissingLine) {
  QStringList sql = {QStringLiteral("select * from T"), QStringLiteral("where A = 1 /*warA*/"),
                     QStringLiteral("order by A /*SORT*/")};
  ZamienWLiniiZeZnacznikiem(sql, QStringLiteral("WARA"), QStringLiteral("a = 1"), QStringLiteral("B = 2"), true);
  EXPECT_EQ(sql[1], QStringLiteral("where B = 2 /*warA*/"));
  // PodmienLinieZeZnacznikiem rewrites the whole line: the new text, padding, and then the marker
  // comment in the caller's spelling.
  PodmienLinieZeZnacznikiem(sql, QStringLiteral("sort"), QStringLiteral("order by B"), true);
  EXPECT_EQ(sql[2], QStringLiteral("order by B          /*sort*/"));
  UsunLinieZeZnacznikiem(sql, QStringLiteral("SORT"), true);
  EXPECT_EQ(sql.size(), 2);
  // With the last argument true, a missing marker raises an AppError naming the marker. With false
  // it is skipped and the list stays as it was.
  try {
    UsunLinieZeZnacznikiem(sql, QStringLiteral("BRAK"), true);
    FAIL() << "a missing marker raises when asked";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("BRAK (ID nie znaleziono)"));
  }
  EXPECT_NO_THROW(PodmienLinieZeZnacznikiem(sql, QStringLiteral("BRAK"), QStringLiteral("x"), false));
  EXPECT_EQ(sql.size(), 2);
}

// Each call must return a new name. With the last argument false nothing is created. With true,
// the file is made in the given directory with the given prefix. An empty directory gives an empty
// name.
TEST(PlikiTymczasowe, EveryCallGetsANameNoFileHas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString a = NazwaPlikuTymczasowego(dir.path(), QStringLiteral("zk"), false);
  const QString b = NazwaPlikuTymczasowego(dir.path(), QStringLiteral("zk"), false);
  EXPECT_NE(a, b);
  EXPECT_FALSE(QFileInfo::exists(a));
  const QString c = NazwaPlikuTymczasowego(dir.path(), QStringLiteral("zk"), true);
  EXPECT_TRUE(QFileInfo(c).isFile());
  EXPECT_EQ(QFileInfo(c).dir().absolutePath(), QDir(dir.path()).absolutePath());
  EXPECT_TRUE(QFileInfo(c).fileName().startsWith(QLatin1String("zk")));
  EXPECT_EQ(NazwaPlikuTymczasowego(QString(), QStringLiteral("zk"), true), QString());
}

TEST(LiczbyITeksty, PaddingRandomNumbersRoundingAndYesWords) {
  EXPECT_EQ(UzupelnijZLewej(QStringLiteral("7"), 3, QStringLiteral("0")), QStringLiteral("007"));
  EXPECT_EQ(UzupelnijZPrawej(QStringLiteral("ab"), QStringLiteral("."), 4), QStringLiteral("ab.."));
  // LosowyNumer(99999999) is zero-padded to eight digits and, over fifty draws, never comes out as
  // all zeros.
  for (int i = 0; i < 50; ++i) {
    const QString n = LosowyNumer(99999999);
    EXPECT_EQ(n.size(), 8);
    EXPECT_NE(n, QStringLiteral("00000000"));
  }
  // Halves round away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
  EXPECT_EQ(ZaokraglijDoGroszy(*Currency::parse(QStringLiteral("0.125"))), *Currency::parse(QStringLiteral("0.13")));
  EXPECT_EQ(ZaokraglijDoGroszy(*Currency::parse(QStringLiteral("-0.125"))), *Currency::parse(QStringLiteral("-0.13")));
  // Truth words are accepted in Polish and English and in any case, as is 1. Empty text, 0, nie
  // and 2 are false.
  for (const char* t : {"tak", "Yes", "ON", "true", "prawda", "1"})
    EXPECT_TRUE(TekstNaLogiczna(QString::fromLatin1(t))) << t;
  for (const char* t : {"", "0", "nie", "2"}) EXPECT_FALSE(TekstNaLogiczna(QString::fromLatin1(t))) << t;
  // WariantJakoLiczba falls back to its second argument when the value is not a number or is null.
  EXPECT_EQ(WariantJakoLiczba(QStringLiteral("x"), 2), 2);
  EXPECT_EQ(WariantJakoLiczba(QVariant(), 2), 2);
  EXPECT_EQ(WariantJakoLiczba(QStringLiteral("5"), 2), 5);
}

// The component's profile must come out of the lookup with its file, section and key unchanged. A
// value naming no file gives an empty result and a box that names the section in upper case, even
// though the section was asked for in lower case.
TEST(PlikKonfiguracji, AValueNamingNoFileIsSkippedAndTheComponentKeepsItsKey) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ini = dir.filePath(QStringLiteral("talvena.ini"));
  const QString istniejacy = dir.filePath(QStringLiteral("Korvex.ini"));
  // Writing an empty DBHost creates the existing file that the second lookup must find.
  sys::IniFile(istniejacy).setValue(QStringLiteral("Config"), QStringLiteral("DBHost"), QString());
  sys::IniFile(ini).setValue(QStringLiteral("TALVENA"), QStringLiteral("Brak"),
                             dir.filePath(QStringLiteral("nie.ini")));
  sys::IniFile(ini).setValue(QStringLiteral("TALVENA"), QStringLiteral("Jest"), istniejacy);
  TProfile p;
  p.setFileName(istniejacy);
  p.setSection(QStringLiteral("Config"));
  p.setEntry(QStringLiteral("DBHost"));
  gui::ScriptedMessageBoxes boxes;
  boxes.answer(gui::MsgButton::Ok);
  QString wynik;
  PlikKonfiguracjiZIni(p, ini, QStringLiteral("talvena"), QStringLiteral("Brak"), wynik, true);
  EXPECT_EQ(wynik, QString());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(
      boxes.shown()[0].text.contains(QLatin1String("w sekcji \"TALVENA\" oznaczonego identyfikatorem \"Brak\"")));
  PlikKonfiguracjiZIni(p, ini, QStringLiteral("TALVENA"), QStringLiteral("Jest"), wynik, true);
  EXPECT_EQ(wynik, istniejacy);
  EXPECT_EQ(p.FileName(), istniejacy);
  EXPECT_EQ(p.Section(), QStringLiteral("Config"));
  EXPECT_EQ(p.Entry(), QStringLiteral("DBHost"));
}

// The switch value is a 1-based monitor number: 5 is clamped to the second of two monitors and 0
// to the first. The 835x760 window is centred in the work area. On the second monitor x = 1920 +
// (1280 − 835) / 2 = 1920 + 222.5 → 2143 and y = (984 − 760) / 2 = 112. On the first, (1920 − 835)
// / 2 = 542.5 → 543 and (1040 − 760) / 2 = 140.
TEST(Monitory, TheSwitchPicksTheMonitorClampedAndCentresTheWindow) {
  const QList<Monitor> dwa = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                              {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 984)}};
  const QRect okno(10, 10, 835, 760);
  EXPECT_EQ(PolozenieZPrzelacznika(dwa, okno, QStringLiteral("5")), QRect(1920 + 223, 112, 835, 760));
  EXPECT_EQ(PolozenieZPrzelacznika(dwa, okno, QStringLiteral("0")), QRect(543, 140, 835, 760));
  // A window larger than the work area is shrunk to fill that work area.
  EXPECT_EQ(PolozenieZPrzelacznika(dwa, QRect(0, 0, 3000, 2000), QStringLiteral("2")), QRect(1920, 0, 1280, 984));
  // A value that is not a number gives no position. With only one monitor there is nothing to
  // choose, so even "1" gives none.
  EXPECT_FALSE(PolozenieZPrzelacznika(dwa, okno, QStringLiteral("drugi")));
  EXPECT_FALSE(PolozenieZPrzelacznika(dwa.mid(0, 1), okno, QStringLiteral("1")));
}
