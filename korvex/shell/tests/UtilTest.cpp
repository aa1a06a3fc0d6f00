#include <gtest/gtest.h>

#include "korvex/shell/SQLMakra.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "platform/db/DbError.h"
#include "platform/sys/SilentAbort.h"

namespace {

const QString kNbsp(QChar(0xA0));

// Raises from an inner routine and tags on the way up, as the program's handlers do.
void warstwa(int n, const std::function<void()>& zrodlo) {
  try {
    if (n == 1)
      zrodlo();
    else
      warstwa(n - 1, zrodlo);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("MIEJSCE-%1").arg(n));
  }
}

}  // namespace

TEST(Util, ThreeTagsBuildTheChainOfPlacesFromTheInnermostOut) {
  try {
    warstwa(3, [] { throw AppError(QStringLiteral("Brak danych"), QStringLiteral("EDatabaseError")); });
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Brak danych\r\n") + kNbsp +
                               QStringLiteral("\r\nEDatabaseError: \r\nMIEJSCE-1\r\nMIEJSCE-2\r\nMIEJSCE-3"));
    EXPECT_EQ(e.className(), QStringLiteral("EDatabaseError"));
  }
}

TEST(Util, TaggingKeepsTheErrorKindAndLetsSilentAbortPass) {
  // a database error stays classifiable after tagging
  try {
    warstwa(2, [] { throw db::DbError({335544665L}, -803, QStringLiteral("23000"), QStringLiteral("violation")); });
    FAIL();
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isUniqueViolation());
    EXPECT_TRUE(e.message().endsWith(QStringLiteral("MIEJSCE-1\r\nMIEJSCE-2")));
    EXPECT_EQ(e.text(), QStringLiteral("violation"));
  }
  EXPECT_THROW(warstwa(2, [] { throw SilentAbort(); }), SilentAbort);
  // a foreign exception becomes an application error with its text
  try {
    warstwa(1, [] { throw std::runtime_error("zewnętrzny"); });
    FAIL();
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("zewnętrzny\r\n")));
  }
  // an access violation marks its first place
  EXPECT_EQ(Util::TrescBleduZZnacznikiem(QStringLiteral("AV"), QStringLiteral("EAccessViolation"), QStringLiteral("X1")),
            QStringLiteral("AV\r\n") + kNbsp + QStringLiteral("\r\nEAccessViolation: \r\n_av*X1"));
}

TEST(Util, SwitchesAndTheAdministratorWord) {
  const QStringList args = {QStringLiteral("/druk:Wariant 2"), QStringLiteral("-ZQV")};
  EXPECT_EQ(Util::WartoscPrzelacznika(QStringLiteral("DRUK"), args), QVariant(QStringLiteral("Wariant 2")));
  EXPECT_EQ(Util::WartoscPrzelacznika(QStringLiteral("zqv"), args), QVariant(true));
  EXPECT_FALSE(Util::WartoscPrzelacznika(QStringLiteral("inny"), args).isValid());
  EXPECT_TRUE(Util::TrybAdministratora({QStringLiteral("RaderOz")}));
  EXPECT_TRUE(Util::TrybAdministratora({QStringLiteral("x"), QStringLiteral("/raderoz")}));
  EXPECT_FALSE(Util::TrybAdministratora({QStringLiteral("raderoz2")}));
  Util::UstawSlowoAdministratora(QStringLiteral("Inne"));
  EXPECT_FALSE(Util::TrybAdministratora({QStringLiteral("RaderOz")}));
  EXPECT_TRUE(Util::TrybAdministratora({QStringLiteral("Inne")}));
  Util::UstawSlowoAdministratora(Util::DomyslneSlowoAdministratora);
}

TEST(Util, RoundingHalvesAwayFromZero) {
  EXPECT_EQ(Util::ZaokraglijKwote(Currency::fromDouble(2.125), 2), Currency::fromDouble(2.13));
  EXPECT_EQ(Util::ZaokraglijKwote(Currency::fromDouble(-2.125), 2), Currency::fromDouble(-2.13));
  EXPECT_EQ(Util::ZaokraglijKwote(Currency::fromDouble(2.5), 0), Currency::fromInt(3));
  EXPECT_EQ(Util::ZaokraglijDoCalosci(-2.5), -3);
  EXPECT_EQ(Util::ZaokraglijDoCalosci(2.4999), 2);
  EXPECT_EQ(Util::WariantZaokraglony(QVariant(1.005)).value<Currency>(), Currency::fromDouble(1.01));
  EXPECT_EQ(Util::WariantZaokraglony(QVariant(QStringLiteral("abc"))), QVariant(QStringLiteral("abc")));
  EXPECT_EQ(Util::ZaokraglijDoZlotych(QStringLiteral("T"), Currency::fromDouble(10.5)), Currency::fromInt(11));
  EXPECT_EQ(Util::ZaokraglijDoZlotych(QStringLiteral("N"), Currency::fromDouble(10.5)), Currency::fromDouble(10.5));
}

TEST(Util, TextAndStatementLineHelpers) {
  EXPECT_EQ(Util::WApostrofach(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
  EXPECT_EQ(Util::PowtorzTekst(QStringLiteral("0"), 3), QStringLiteral("000"));
  EXPECT_EQ(Util::PowtorzTekst(QStringLiteral("ab"), 3), QStringLiteral("abab"));
  EXPECT_EQ(Util::PowtorzTekst(QStringLiteral("ab"), 0), QString());
  EXPECT_EQ(Util::ObetnijKoniec(QStringLiteral(" a, "), 1, true), QStringLiteral("a"));
  QStringList sql = {QStringLiteral("SELECT *"), QStringLiteral("FROM T"),
                     QStringLiteral("WHERE ROKB = :ROKB --WARUNEK_ROK"), QStringLiteral("AND 1=1 --warunek_jb")};
  EXPECT_EQ(Util::IndeksLiniiZawierajacej(sql, QStringLiteral("warunek_ROK")), 2);
  Util::ZamienWLiniiSQL(sql, QStringLiteral("--WARUNEK_ROK"), QStringLiteral("rokb"), QStringLiteral("ROK_POP"));
  EXPECT_EQ(sql[2], QStringLiteral("WHERE ROK_POP = :ROK_POP --WARUNEK_ROK"));
  Util::PodmienLinieSQL(sql, QStringLiteral("--warunek_jb"), QStringLiteral("AND ID_JB = :ID_JB --warunek_jb"));
  EXPECT_EQ(sql[3], QStringLiteral("AND ID_JB = :ID_JB --warunek_jb"));
  Util::UsunLinieZawierajace(sql, QStringLiteral("WARUNEK"));
  EXPECT_EQ(sql.size(), 2);
}

TEST(SQLMakra, MacrosAreReplacedAndTheSourceKept) {
  TSQLMakra m(QStringLiteral("qryHarm"));
  m.UstawSQL({QStringLiteral("SELECT * FROM KX_HARM h"), QStringLiteral("WHERE %harm_wersje_makro% AND %Jb%"),
              QStringLiteral("ORDER BY %HARM_WERSJE_MAKRO%")});
  EXPECT_EQ(m.NazwyMakr(), QStringList({QStringLiteral("HARM_WERSJE_MAKRO"), QStringLiteral("JB")}));
  ASSERT_TRUE(m.UstawMakro(QStringLiteral("harm_wersje_makro"), QStringLiteral("h.WERSJA = 1")));
  ASSERT_TRUE(m.UstawMakro(QStringLiteral("JB"), QStringLiteral("h.ID_JB = :ID_JB")));
  EXPECT_FALSE(m.UstawMakro(QStringLiteral("BRAK"), QStringLiteral("x")));
  m.WstawMakra();
  EXPECT_EQ(m.Roboczy()[1], QStringLiteral("WHERE h.WERSJA = 1 AND h.ID_JB = :ID_JB"));
  EXPECT_EQ(m.Roboczy()[2], QStringLiteral("ORDER BY h.WERSJA = 1"));
  m.UstawMakro(QStringLiteral("JB"), QStringLiteral("1=1"));
  m.WstawMakra();  // rebuilt from the kept source
  EXPECT_EQ(m.Roboczy()[1], QStringLiteral("WHERE h.WERSJA = 1 AND 1=1"));
}

TEST(SQLMakra, AnUnclosedMacroNamesTheQuery) {
  TSQLMakra m(QStringLiteral("qryPlan"));
  try {
    m.UstawSQL({QStringLiteral("SELECT * FROM T WHERE %OTWARTE"), QStringLiteral("AND X%")});
    FAIL();
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Błąd w trakcie tworzenia listy makr (\"qryPlan\").")))
        << e.message().toStdString();
  }
}

TEST(dmMain, WordFormsAfterNumbers) {
  const QString f[4] = {QStringLiteral("uchwała"), QStringLiteral("uchwał"), QStringLiteral("uchwał"),
                        QStringLiteral("uchwały")};
  struct Case {
    qint64 n;
    int form;
  } cases[] = {{0, 2}, {1, 0}, {2, 3}, {5, 2}, {11, 1}, {12, 1}, {21, 2}, {22, 3}, {25, 2}, {112, 1}, {122, 3}};
  const QString forms[4] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
  for (const auto& c : cases) {
    EXPECT_EQ(dmMain::FormaLiczebnika(c.n, forms[0], forms[1], forms[2], forms[3]), forms[c.form]) << c.n;
  }
  EXPECT_EQ(dmMain::FormaLiczebnika(22, f[0], f[1], f[2], f[3]), QStringLiteral("uchwały"));
  EXPECT_EQ(dmMain::FormaLiczebnika(25, f[0], f[1], f[2], f[3]), QStringLiteral("uchwał"));
}

TEST(dmMain, ReplaceAllAndBoundaryDates) {
  EXPECT_EQ(dmMain::ZamienWszystko(QStringLiteral("aaaa"), QStringLiteral("aa"), QStringLiteral("a")),
            QStringLiteral("aa"));
  EXPECT_EQ(dmMain::ZamienWszystko(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
  EXPECT_EQ(dmMain::ZamienWszystko(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("b")),
            QStringLiteral("bAb"));
  EXPECT_EQ(dmMain::DataGraniczna(3, 2024), QDate(2024, 12, 31));
  EXPECT_EQ(dmMain::DataGraniczna(0, 2024), QDate(2080, 12, 31));
  EXPECT_EQ(dmMain::DataGraniczna(1, 2024), QDate(2001, 1, 1));
  EXPECT_FALSE(dmMain::DataGraniczna(7, 2024).isValid());
}
