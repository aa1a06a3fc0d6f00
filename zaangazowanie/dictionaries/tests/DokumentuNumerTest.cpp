/*
 * Tests TDokumentuNumer, which forms a new number as prefix, an optional year part and the first
 * free counter, and which adds a suffix to a taken number. It also tests TDokumentuCRUnumer, whose
 * uniqueness rule ignores documents of another contractor and superior. SetUp registers a
 * TUstawienia through UstawUstawienia, and each case sets CyfryRokuWNumerze on it before building
 * a numberer. dokument() inserts the rows that count as taken. The year cases show the year part
 * as 24 for 2024, 5 for 2005, 100 for 2000 and 99 for 1999.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/dictionaries/DokumentuNumer.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

// Default unit of dokument() and of every numberer; documents of unit 8 must not count.
constexpr int kJb = 7;

// Documents of unit 7 (and others) in a private register database; the settings object with
// the year-in-number switch as each case wants it.
class NumerDokumentu : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    // Kept in an optional so TearDown can destroy it after unregistering it.
    ustawienia.emplace(DB());
    UstawUstawienia(&*ustawienia);
  }
  void TearDown() override {
    // Unregistered before the object is destroyed, so no pointer to it is left in use.
    UstawUstawienia(nullptr);
    ustawienia.reset();
    RejestrDbTest::TearDown();
  }
  // A zero contractor or parent and an invalid date are all stored as NULL.
  struct Dok {
    QVariant numer;
    QDate data;
    int jb = kJb;
    int kontrahent = 0;
    int parent = 0;
  };
  void dokument(const Dok& d) {
    // Keys from 1001, all of type 1 and first versions.
    ++id_;
    DB().execute(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, NUMER, "
                                "DATA_DOK, ID_KONTRAHENCI, ID_PARENT) VALUES (:ID, :ID, 1, :JB, 1, :N, :D, :K, :P)"),
                 {{QStringLiteral("ID"), id_},
                  {QStringLiteral("JB"), d.jb},
                  {QStringLiteral("N"), d.numer},
                  {QStringLiteral("D"), d.data.isValid() ? QVariant(d.data) : QVariant()},
                  {QStringLiteral("K"), d.kontrahent ? QVariant(d.kontrahent) : QVariant()},
                  {QStringLiteral("P"), d.parent ? QVariant(d.parent) : QVariant()}});
  }
  std::optional<TUstawienia> ustawienia;
  int id_ = 1000;
};

const QDate k2024(2024, 5, 10);

// NowyNumer() counts up from Licznik and returns the first number not taken in the unit and year,
// setting Numer as well. For example, with P/1 and P/3 taken it gives P/2. Numbers are compared as
// whole strings with case kept, so p/1, P/10 and P/01 leave P/1 free. Undated documents count,
// while empty or NULL numbers block nothing.
TEST_F(NumerDokumentu, NewNumbersSkipTakenOnesOfTheUnitAndYear) {
  struct Przypadek {
    const char* opis;
    std::vector<Dok> dokumenty;
    const char* prefiks;
    int licznik;
    QDate data;
    bool rokWNumerze;
    const char* oczekiwany;
  } przypadki[] = {
      {"year in the number, nothing taken", {}, "U1/FV", 1, k2024, true, "U1/FV/24/1"},
      {"year 2000 gives 100", {}, "U1/FV", 1, QDate(2000, 3, 1), true, "U1/FV/100/1"},
      {"year 1999 gives 99", {}, "A", 1, QDate(1999, 3, 1), true, "A/99/1"},
      {"year 2005: no zero padding", {}, "A", 1, QDate(2005, 3, 1), true, "A/5/1"},
      {"P/1 and P/2 taken", {{"P/1", k2024}, {"P/2", k2024}}, "P", 1, k2024, false, "P/3"},
      {"a gap is used", {{"P/1", k2024}, {"P/3", k2024}}, "P", 1, k2024, false, "P/2"},
      {"counting starts at the counter", {{"P/1", k2024}}, "P", 5, k2024, false, "P/5"},
      {"another unit, another year and other letter case do not count",
       {{"P/1", k2024, 8}, {"P/1", QDate(2023, 12, 31)}, {"p/1", k2024}},
       "P",
       1,
       k2024,
       false,
       "P/1"},
      {"an undated document with the number counts", {{"P/1", QDate()}}, "P", 1, k2024, false, "P/2"},
      {"empty and missing numbers of the unit block nothing",
       {{QVariant(), k2024}, {QString(""), k2024}, {QVariant(), QDate()}},
       "P",
       1,
       k2024,
       false,
       "P/1"},
      {"P/10 does not hold P/1, nor P/01", {{"P/10", k2024}, {"P/01", k2024}}, "P", 1, k2024, false, "P/1"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // The table is cleared for each case, so the documents of one case never affect the next.
    DB().execute(QStringLiteral("DELETE FROM FK_DOKUMENTY"));
    for (const auto& d : p.dokumenty) dokument(d);
    ustawienia->CyfryRokuWNumerze = p.rokWNumerze;
    TDokumentuNumer n(DB());
    n.UstawDateDokumentu(p.data);
    n.IdJb = kJb;
    n.Prefiks = QString::fromUtf8(p.prefiks);
    n.Licznik = p.licznik;
    EXPECT_EQ(n.NowyNumer(), QString::fromUtf8(p.oczekiwany));
    EXPECT_EQ(n.Numer, QString::fromUtf8(p.oczekiwany));
  }
}

// NumerUnikalny() returns a free number as it is; otherwise it appends /1, /2, … up to the first
// free one. So P/2, with P/2 and P/2/1 taken, becomes P/2/2.
TEST_F(NumerDokumentu, UniqueNumbersGetASuffixOnlyWhenTaken) {
  struct Przypadek {
    const char* numer;
    const char* oczekiwany;
  } przypadki[] = {
      {"P/1", "P/1/1"},  // P/1 taken
      {"P/2", "P/2/2"},  // P/2 and P/2/1 taken
      {"P/9", "P/9"},    // free
  };
  for (const char* n : {"P/1", "P/2", "P/2/1"}) dokument({QString::fromUtf8(n), k2024});
  dokument({QVariant(), k2024});  // a document without a number blocks nothing
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.numer);
    TDokumentuNumer n(DB());
    n.UstawDateDokumentu(k2024);
    n.IdJb = kJb;
    EXPECT_EQ(n.NumerUnikalny(QString::fromUtf8(p.numer)), QString::fromUtf8(p.oczekiwany));
  }
}

// With the year switch on, NowyNumer() leaves the year part on Prefiks, which goes from X to X/24.
// Rok, RokPoczatek and RokKoniec follow the date, and setting the same date again changes nothing.
TEST_F(NumerDokumentu, TheYearPartStaysOnThePrefixAndADateChangeMovesTheYear) {
  ustawienia->CyfryRokuWNumerze = true;
  TDokumentuNumer n(DB());
  n.UstawDateDokumentu(k2024);
  EXPECT_EQ(n.Rok(), 2024);
  EXPECT_EQ(n.RokPoczatek(), QDate(2024, 1, 1));
  EXPECT_EQ(n.RokKoniec(), QDate(2024, 12, 31));
  n.IdJb = kJb;
  n.Prefiks = QStringLiteral("X");
  n.Licznik = 1;
  EXPECT_EQ(n.NowyNumer(), QStringLiteral("X/24/1"));
  EXPECT_EQ(n.Prefiks, QStringLiteral("X/24"));
  n.UstawDateDokumentu(QDate(2025, 2, 1));
  EXPECT_EQ(n.RokKoniec(), QDate(2025, 12, 31));
  n.UstawDateDokumentu(QDate(2025, 2, 1));  // equal: nothing changes
  EXPECT_EQ(n.Rok(), 2025);
}

TEST_F(NumerDokumentu, NoCounterOrNoFreeNumberRaisesAnError) {
  // Neither a date nor a counter is set here.
  TDokumentuNumer bezLicznika(DB());
  bezLicznika.IdJb = kJb;
  bezLicznika.Prefiks = QStringLiteral("P");
  try {
    bezLicznika.NowyNumer();
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Brak parametrów wymaganych dla utworzenia nowego numeru dokumentu")))
        << e.message().toStdString();
  }
  // every counter from the last two up to the limit taken
  for (int i = TDokumentuNumer::kNajwiekszyLicznik - 1; i <= TDokumentuNumer::kNajwiekszyLicznik; ++i)
    dokument({QStringLiteral("P/%1").arg(i), k2024});
  TDokumentuNumer n(DB());
  n.UstawDateDokumentu(k2024);
  n.IdJb = kJb;
  n.Prefiks = QStringLiteral("P");
  n.Licznik = TDokumentuNumer::kNajwiekszyLicznik - 1;
  EXPECT_THROW(n.NowyNumer(), AppError);
  EXPECT_EQ(n.Numer, QString());
}

// Under the contract rule, C/1 is taken only for contractor 5 or superior 900. Contractor 6 with
// no superior keeps C/1, and either match gives C/1/1. The undated C/2 does not block C/2, unlike
// the undated document in the base rule.
TEST_F(NumerDokumentu, TheContractRuleAcceptsANumberOfAnotherContractorOrSuperior) {
  dokument({"C/1", k2024, kJb, 5, 0});
  dokument({"C/1", k2024, kJb, 0, 900});
  dokument({"C/2", QDate()});  // undated: year 0 under this rule
  struct Przypadek {
    const char* opis;
    int kontrahent, parent;
    const char* numer;
    const char* oczekiwany;
  } przypadki[] = {
      {"other contractor and superior", 6, 0, "C/1", "C/1"},
      {"same contractor", 5, 0, "C/1", "C/1/1"},
      {"same superior", 0, 900, "C/1", "C/1/1"},
      {"an undated document is of no year", 0, 0, "C/2", "C/2"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    TDokumentuCRUnumer n(DB());
    n.UstawDateDokumentu(k2024);
    n.IdJb = kJb;
    n.IdKontrahenci = p.kontrahent;
    n.IdParent = p.parent;
    EXPECT_EQ(n.NumerUnikalny(QString::fromUtf8(p.numer)), QString::fromUtf8(p.oczekiwany));
  }
}

}  // namespace
