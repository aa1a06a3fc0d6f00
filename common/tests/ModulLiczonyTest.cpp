#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <stdexcept>

#include "common/ModulLiczony.h"
#include "platform/gui/MessageBox.h"

namespace {

// A module that counts its instances and can be told to fail.
struct ModulProby {
  static inline int zywe = 0;
  int przygotowania = 0;
  bool zamkniety = false;
  ModulProby() { ++zywe; }
  ~ModulProby() { --zywe; }
};

struct ModulLiczonyProby : ::testing::Test {
  gui::ScriptedMessageBoxes okna;
  void SetUp() override { ModulProby::zywe = 0; }
  void TearDown() override { EXPECT_EQ(ModulProby::zywe, 0); }
  static auto utworz() { return [] { return std::make_unique<ModulProby>(); }; }
};

TEST_F(ModulLiczonyProby, HoldsAreCountedAndTheLastOneClosesAndFrees) {
  ModulLiczony<ModulProby> m({.nazwa = QStringLiteral("dtmProby"), .zamknij = [](ModulProby& p) { p.zamkniety = true; }});
  EXPECT_EQ(m.get(), nullptr);
  ASSERT_TRUE(m.Otworz(utworz(), [](ModulProby& p) { ++p.przygotowania; }));
  ModulProby* pierwszy = m.get();
  ASSERT_TRUE(m.Otworz(utworz(), [](ModulProby& p) { ++p.przygotowania; }));
  EXPECT_EQ(m.get(), pierwszy);  // the second hold shares the module and readies it again
  EXPECT_EQ(pierwszy->przygotowania, 2);
  EXPECT_EQ(m.Licznik(), 2);
  EXPECT_TRUE(m.Zwolnij());
  EXPECT_EQ(m.get(), pierwszy);
  EXPECT_FALSE(pierwszy->zamkniety);
  EXPECT_TRUE(m.Zwolnij());
  EXPECT_EQ(m.get(), nullptr);
  EXPECT_EQ(m.Licznik(), 0);
  EXPECT_TRUE(m.Zwolnij());  // an unmatched release is harmless
  EXPECT_EQ(m.Licznik(), 0);
  EXPECT_TRUE(okna.shown().empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A failed opening holds nothing: a module it created goes again, one that was there stays with
// its count; the box names the module, with the failure's text where the module asks for it.
TEST_F(ModulLiczonyProby, AFailedOpeningHoldsNothingAndIsReported) {
  for (const bool zPrzyczyna : {false, true}) {
    okna.clear();
    okna.answer(gui::MsgButton::Ok);
    okna.answer(gui::MsgButton::Ok);
    ModulLiczony<ModulProby> m({.nazwa = QStringLiteral("dtmProby"), .zPrzyczyna = zPrzyczyna});
    const auto zawodzi = [](ModulProby&) { throw std::runtime_error("brak tabeli"); };
    EXPECT_FALSE(m.Otworz(utworz(), zawodzi));
    EXPECT_EQ(m.get(), nullptr);
    EXPECT_EQ(ModulProby::zywe, 0);
    EXPECT_EQ(m.Licznik(), 0);
    ASSERT_TRUE(m.Otworz(utworz()));
    EXPECT_FALSE(m.Otworz(utworz(), zawodzi));
    EXPECT_NE(m.get(), nullptr);
    EXPECT_EQ(m.Licznik(), 1);
    EXPECT_TRUE(m.Zwolnij());
    EXPECT_EQ(m.get(), nullptr);
    ASSERT_EQ(okna.shown().size(), 2u);
    const QString tekst = QStringLiteral("Niepowodzenie przy otwieraniu tabel bazy danych. [dtmProby]");
    EXPECT_EQ(okna.shown()[0].text, zPrzyczyna ? tekst + QStringLiteral("\r\n\r\nbrak tabeli") : tekst);
    EXPECT_EQ(okna.shown()[0].icon, gui::MsgIcon::Error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// A module whose caller shows the failure: the exception passes, and the count stays true.
TEST_F(ModulLiczonyProby, AFailureCanPassToTheCallerWithTheCountKept) {
  ModulLiczony<ModulProby> m({.nazwa = QStringLiteral("dtmProby"), .przepuszczaBlad = true});
  const auto zawodzi = [](ModulProby&) { throw std::runtime_error("brak tabeli"); };
  ASSERT_TRUE(m.Otworz(utworz()));
  EXPECT_THROW(m.Otworz(utworz(), zawodzi), std::runtime_error);
  EXPECT_EQ(m.Licznik(), 1);
  EXPECT_TRUE(m.Zwolnij());
  EXPECT_EQ(m.get(), nullptr);
  EXPECT_THROW(m.Otworz(utworz(), zawodzi), std::runtime_error);
  EXPECT_EQ(m.get(), nullptr);
  EXPECT_EQ(m.Licznik(), 0);
  EXPECT_TRUE(okna.shown().empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ModulLiczonyProby, AFailedClosingIsReportedAndTheModuleFreedAllTheSame) {
  ModulLiczony<ModulProby> m({.nazwa = QStringLiteral("dtmProby"),
                              .zamknij = [](ModulProby&) { throw std::runtime_error("zatwierdzenie"); }});
  okna.answer(gui::MsgButton::Ok);
  ASSERT_TRUE(m.Otworz(utworz()));
  EXPECT_FALSE(m.Zwolnij());
  EXPECT_EQ(m.get(), nullptr);
  EXPECT_EQ(m.Licznik(), 0);
  ASSERT_EQ(okna.shown().size(), 1u);
  EXPECT_EQ(okna.shown()[0].text, QStringLiteral("Niepowodzenie przy zwalnianiu zasobów modułu. [dtmProby]"));
}

// A module built on a base is not handed out once the base changed, and the next opening builds
// one of its own; one whose base went is left to the process, never freed on a closed base.
TEST_F(ModulLiczonyProby, AModuleFollowsItsBase) {
  int bazaA = 0, bazaB = 0;
  const void* baza = &bazaA;
  auto m = std::make_unique<ModulLiczony<ModulProby>>(
      ModulLiczony<ModulProby>::Opcje{.nazwa = QStringLiteral("dtmProby"), .podstawa = [&] { return baza; }});
  ASSERT_TRUE(m->Otworz(utworz()));
  ASSERT_TRUE(m->Otworz(utworz()));
  ModulProby* staryModul = m->get();
  baza = &bazaB;
  EXPECT_EQ(m->get(), nullptr);
  ASSERT_TRUE(m->Otworz(utworz()));
  EXPECT_NE(m->get(), nullptr);
  EXPECT_EQ(m->Licznik(), 1);
  EXPECT_EQ(ModulProby::zywe, 2);  // the old one was left, not freed
  delete staryModul;               // what the process's end would do
  m->Porzuc();
  EXPECT_EQ(ModulProby::zywe, 0);
  EXPECT_EQ(m->Licznik(), 0);
}

TEST_F(ModulLiczonyProby, TheHoldGivesBackOnlyWhatItTook) {
  static ModulLiczony<ModulProby>* modul = nullptr;
  ModulLiczony<ModulProby> m({.nazwa = QStringLiteral("dtmProby")});
  modul = &m;
  static bool zawiedzie = false;
  const auto otworz = [] {
    return modul->Otworz(utworz(), [](ModulProby&) {
      if (zawiedzie) throw std::runtime_error("x");
    });
  };
  const auto zwolnij = [] { return modul->Zwolnij(); };
  {
    TrzymanieModulu t(otworz(), +zwolnij);
    EXPECT_TRUE(t.Otwarty());
    try {
      TrzymanieModulu t2(otworz(), +zwolnij);
      EXPECT_EQ(m.Licznik(), 2);
      throw std::runtime_error("przerwane");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(m.Licznik(), 1);
    zawiedzie = true;
    okna.answer(gui::MsgButton::Ok);
    {
      TrzymanieModulu t3(otworz(), +zwolnij);
      EXPECT_FALSE(t3.Otwarty());
    }
    zawiedzie = false;
    EXPECT_EQ(m.Licznik(), 1);
  }
  EXPECT_EQ(m.get(), nullptr);
  modul = nullptr;
}

}  // namespace
