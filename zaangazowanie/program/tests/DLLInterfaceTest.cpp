// The module dispatcher: the table of entries, a failing module shown in one box titled with
// its class, the main window usable afterwards; the entries that are not built yet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "OknoGlowneTest.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "zaangazowanie/program/DLLInterface.h"
#include "zaangazowanie/exchange/ImportZLotusa.h"
#include "zaangazowanie/program/FmAbout.h"

namespace {

// The text of the box shown by a command whose module is not built. The cases compare it whole.
const QString kNiedostepna = QStringLiteral("Funkcja niedostępna w tej wersji programu.");

// Each case starts from an empty document-type table, so only the types it inserts reach the
// dispatcher.
class Dyspozytor : public kxtest::OknoGlowneTest {
 protected:
  void SetUp() override {
    OknoGlowneTest::SetUp();
    DB().execute(QStringLiteral("delete from FK_S_DOKUMENTY"));
  }
  // CZY_MENU "T" puts a type in the menu list and "N" keeps it out, as the first case shows.
  void typ(const char* kod, const char* nazwa, const char* menu) {
    DB().execute(QStringLiteral("insert into FK_S_DOKUMENTY (ID, KOD, NAZWA, CZY_MENU) values (0, :K, :N, :M)"),
                 {{QStringLiteral("K"), QString::fromLatin1(kod)},
                  {QStringLiteral("N"), QString::fromUtf8(nazwa)},
                  {QStringLiteral("M"), QString::fromLatin1(menu)}});
  }
  // Each call passes the same remaining arguments, so results differ only by category and item.
  void uruchom(int kategoria, int pozycja) {
    DLLInterface::UruchomModul(DB(), kategoria, pozycja, QStringLiteral("2024"), QStringLiteral("0"), 0, 990001,
                               QStringLiteral("T-A"));
  }
};

}  // namespace

// C is left out because of its "N" flag. A comes before B even though B was inserted first.
TEST_F(Dyspozytor, TheTypeListHoldsTheMenuTypesInTheOrderOfTheirCodes) {
  typ("B", "Umowy", "T");
  typ("A", "Zamówienia", "T");
  typ("C", "Faktury", "N");
  EXPECT_EQ(DLLInterface::ListaTypowDokumentow(DB()), (QStringList{QStringLiteral("Zamówienia"), QStringLiteral("Umowy")}));
}

// A key with a built module must open the named window and show no box. Other answering keys show
// exactly one box. Keys that do not answer show nothing.
TEST_F(Dyspozytor, EveryEntryOfTheTableAnswersAndOtherKeysDoNothing) {
  struct Przypadek {
    int kategoria, pozycja;
    bool odpowiada;
    const char* okno = nullptr;  // a built module: its window opens (closed here) instead of the box
  };
  // Keys past a category's end or outside the table, such as 0,5, 3,4, 4,0 and -1,0, must stay
  // silent.
  const Przypadek przypadki[] = {
      {0, 1, true, "FormSEtykiety"},  {0, 3, true},  {0, 4, true}, {0, 5, false}, {1, 0, true, "FormDokumenty"},
      {1, 2, true},  {1, 5, true, "FormDokumenty"},  {2, 0, true},  {2, 2, true},  {2, 9, true}, {3, 0, true},  {3, 1, true},
      {3, 2, true},  {3, 3, true},  {3, 4, false}, {4, 0, false}, {-1, 0, false},
  };
  typ("A", "Zamówienia", "T");
  typ("B", "Umowy", "T");
  for (const Przypadek& p : przypadki) {
    // Shown boxes pile up across calls, so each case clears them first.
    boxes.clear();
    if (p.okno) {
      QString otwarte;
      // a module may show a wait box before its window: closed is the window it names
      QTimer zamykanie;
      // Polls every 20 ms while the module's modal loop runs. Only the widget with the expected
      // object name is recorded and closed; any other modal widget is left as it is.
      QObject::connect(&zamykanie, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->objectName() == QLatin1String(p.okno)) {
          otwarte = w->objectName();
          w->close();
        }
      });
      zamykanie.start(20);
      uruchom(p.kategoria, p.pozycja);
      zamykanie.stop();
      // If the named window never became the active modal widget, otwarte stays empty and this
      // check fails.
      EXPECT_EQ(otwarte, QString::fromLatin1(p.okno)) << p.kategoria << "," << p.pozycja;
      EXPECT_TRUE(boxes.shown().empty()) << p.kategoria << "," << p.pozycja;
      continue;
    }
    // The Ok answer is queued before the call, because the modal box is shown inside it.
    if (p.odpowiada) boxes.answer(gui::MsgButton::Ok);
    uruchom(p.kategoria, p.pozycja);
    if (!p.odpowiada) {
      EXPECT_TRUE(boxes.shown().empty()) << p.kategoria << "," << p.pozycja;
      continue;
    }
    // ASSERT stops the case here, since shown()[0] below needs the one box.
    ASSERT_EQ(boxes.shown().size(), 1u) << p.kategoria << "," << p.pozycja;
    EXPECT_EQ(boxes.shown()[0].text, kNiedostepna) << p.kategoria << "," << p.pozycja;
  }
}

TEST_F(Dyspozytor, TheChartOfAccountsOpensItsWindow) {
  QString tytul;
  // A single shot at 0 ms runs once the window's modal loop processes events. It closes whatever
  // modal widget is active and records its title.
  QTimer::singleShot(0, [&tytul] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      tytul = w->windowTitle();
      w->close();
    }
  });
  uruchom(0, 2);
  EXPECT_EQ(tytul, QStringLiteral("Plan kont"));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Dyspozytor, TheDocumentTypesEntryOpensItsWindow) {
  QString tytul;
  QTimer zamykanie;
  // Unlike the single shot, this timer keeps firing until the call returns. It closes each active
  // modal widget and keeps the last title.
  QObject::connect(&zamykanie, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      tytul = w->windowTitle();
      w->close();
    }
  });
  zamykanie.start(10);
  uruchom(0, 0);
  EXPECT_EQ(tytul, QStringLiteral("Edycja typów dokumentów"));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Dyspozytor, AFailingModuleShowsOneBoxTitledWithItsClassAndTheMainWindowGoesOn) {
  struct Przypadek {
    const char* opis;
    int pozycja;
    bool zamknijPolaczenie;
    const char* tytul;
    const char* tresc;
  };
  // Items from 4 onward pick a menu type. Example: 4 + 3 asks for index 3 of the three types (0 to
  // 2), hence "(3)". With no types, index 0 fails. A closed connection gives a database error
  // instead.
  const Przypadek przypadki[] = {
      {"a type number beyond the three types", 4 + 3, false, "EStringListError", "List index out of bounds (3)"},
      {"no types at all", 4, false, "EStringListError", "List index out of bounds (0)"},
      {"a lost connection", 4, true, "EDatabaseError", ""},
  };
  // The main window is open here so that its state after each failure can be checked.
  zaloguj();
  TFormZaangazowanie& o = otworz();
  o.show();
  QApplication::processEvents();
  for (const Przypadek& p : przypadki) {
    DB().execute(QStringLiteral("delete from FK_S_DOKUMENTY"));
    // Every case starts with an empty type table. All but the no-types case then get the three
    // menu types A, B and C.
    if (std::string(p.opis) != "no types at all") {
      typ("A", "Zamówienia", "T");
      typ("B", "Umowy", "T");
      typ("C", "Faktury", "T");
    }
    if (p.zamknijPolaczenie) DB().close();
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    uruchom(1, p.pozycja);
    ASSERT_EQ(boxes.shown().size(), 1u) << p.opis;
    const gui::MessageRequest& b = boxes.shown()[0];
    EXPECT_EQ(b.title, QString::fromLatin1(p.tytul)) << p.opis;
    EXPECT_EQ(b.icon, gui::MsgIcon::Error) << p.opis;
    EXPECT_TRUE(b.text.startsWith(QString::fromLatin1(p.tresc))) << p.opis << ": " << b.text.toStdString();
    EXPECT_TRUE(b.text.contains(QStringLiteral("DLLInterface-UruchomModul"))) << p.opis;
    // The connection is reopened with the same parameters, so the main window's follow-up command
    // and the next case have a live database.
    if (p.zamknijPolaczenie) DB().open(db_->params());
    QApplication::processEvents();
    // After the failure, the main window must be active and enabled, and its own command 2,0 must
    // still reach the dispatcher.
    EXPECT_EQ(QApplication::activeWindow(), &o) << p.opis;
    EXPECT_TRUE(o.isEnabled()) << p.opis;
    // the next command of the main window runs
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    o.UruchomPozycjeMenu(2, 0);
    ASSERT_EQ(boxes.shown().size(), 1u) << p.opis;
    EXPECT_EQ(boxes.shown()[0].text, kNiedostepna) << p.opis;
  }
}

TEST_F(Dyspozytor, TheAdministrationAndImportEntriesCheckTheirRightsFirst) {
  zaloguj();
  prawa({}, {});
  TFormZaangazowanie& o = otworz();
  struct Przypadek {
    const char* opis;
    std::function<void()> wejscie;
    const char* komunikat;
  };
  // Each entry is reached by its own route: the options directly, the mail import through its
  // function, and EZD through the main window's action. Each must show one information box with
  // its own message.
  const Przypadek przypadki[] = {
      {"options", [] { EXPECT_EQ(FmAbout::PokazOpcje(), 2); },
       "Brak uprawnień użytkownika do opcji administracyjnych programu."},
      {"office mail", [&o] { ImportZLotusa::UruchomImportZLotusa(&o); },
       "Brak uprawnień użytkownika do wykonania importu dokumentów z systemu „Lotus”."},
      // the main window leaves this command to the entry's own check
      {"EZD", [&o] { o.ImportEzdAction->trigger(); },
       "Brak uprawnień użytkownika do wykonania importu dokumentów z systemu „EZD E-Instytucje”."},
  };
  for (const Przypadek& p : przypadki) {
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    p.wejscie();
    ASSERT_EQ(boxes.shown().size(), 1u) << p.opis;
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.komunikat)) << p.opis;
    EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Information) << p.opis;
  }
}
