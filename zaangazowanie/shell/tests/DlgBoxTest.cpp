/*
 * Tests the register's dialog helpers: building and showing message dialogs with DlgBox, the
 * waiting box with progress steps, the floating hint window, opening help topics and formatting
 * the version. Dialogs made by UtworzDialog are either inspected without being shown or run with
 * exec, while gdyModalne acts on them from the event loop. Komunikat answers from a
 * ScriptedMessageBoxes when a test holds one; otherwise it shows the dialog itself. The waiting
 * box and the hint are each one shared window, reached through DlgBox::Czekaj and
 * FmPomoc::Podpowiedz.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "platform/gui/MessageBox.h"
#include "zaangazowanie/shell/DialogBox.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/FmPomoc.h"
#include "zaangazowanie/shell/UtilRejestru.h"
#include "zaangazowanie/shell/tests/OtwartePliki.h"

namespace {

// Sets the low eleven button bits. With them the dialog shows twelve buttons, since Pomoc shows
// even when only OK is asked.
constexpr std::uint16_t kWszystkie = 0x07FF;

// isHidden is used because the dialog is never shown, so isVisible would be false for every
// button. The texts are sorted so the comparison does not depend on layout order.
QStringList widocznePrzyciski(TDialogBox& d) {
  QStringList wynik;
  for (QObject* o : d.PanelDolny->children())
    if (auto* w = qobject_cast<QAbstractButton*>(o); w && !w->isHidden()) wynik << w->text();
  wynik.sort();
  return wynik;
}

// The first modal window once the event loop runs: the test's hand on a shown dialog.
template <typename F>
void gdyModalne(F f) {
  // A zero-delay single shot fires only once exec has started its loop, when the dialog is the
  // active modal widget.
  QTimer::singleShot(0, [f] {
    if (QWidget* w = QApplication::activeModalWidget()) f(w);
  });
}

// The arguments after the buttons are the image, the default bit and the maximum width and height.
// The width must fit one pitch per visible button (two, three or twelve), and the pitch is 83
// scaled to the screen's DPI.
TEST(DialogRejestru, IsWideEnoughForItsButtonsAndShowsOnlyThoseAsked) {
  const int rozstaw = TDialogBox::RozstawPrzyciskow();
  struct Przypadek {
    std::uint16_t przyciski;
    QStringList widoczne;
    int najmniejSzeroki;  // in button pitches
  } przypadki[] = {
      {DlgBox::OK, {"OK", "Pomoc"}, 2},
      {DlgBox::Tak | DlgBox::Nie, {"Nie", "Pomoc", "Tak"}, 3},
      {kWszystkie,
       {"?", "Anuluj", "Ignoruj", "Nie", "OK", "Pomoc", "Ponów próbę", "Przerwij", "Tak", "Wszystkie", "Zawsze nie",
        "Zawsze tak"},
       12},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.przyciski);
    auto d = DlgBox::UtworzDialog(QStringLiteral("Krótko."), QStringLiteral(" INFORMACJA "), p.przyciski, 2, 2, 500,
                                  400, {}, {});
    QStringList oczekiwane = p.widoczne;
    oczekiwane.sort();
    EXPECT_EQ(widocznePrzyciski(*d), oczekiwane);
    EXPECT_GE(d->width(), p.najmniejSzeroki * rozstaw);
    EXPECT_EQ(d->windowTitle(), QStringLiteral(" INFORMACJA "));
  }
  EXPECT_EQ(rozstaw, UtilRejestru::SkalujDoDPI(83));
}

TEST(DialogRejestru, ALongTextWrapsWithinTheMaximumSize) {
  // Sixty copies of the sentence must wrap inside the 500 × 400 limit, keep at least half the
  // maximum width and keep the whole text.
  const QString dlugi = QStringLiteral("Pozycja planu nie mieści się w limicie. ").repeated(60);
  auto d = DlgBox::UtworzDialog(dlugi, QStringLiteral(" OSTRZEŻENIE "), DlgBox::OK, 0, 2, 500, 400, {}, {});
  EXPECT_LE(d->width(), 500);
  EXPECT_LE(d->height(), 400);
  EXPECT_GE(d->width(), 500 / 2);
  EXPECT_EQ(d->TekstKomunikatu(), dlugi);
  EXPECT_EQ(d->Obrazek(), 0);
}

// Each bit's button index maps to an exec result: bit 0 gives 6, bit 1 gives 7, bits 2 to 6 give 1
// to 5, and bits 7 to 9 give 8 to 10.
TEST(DialogRejestru, EveryButtonGivesItsResultAndTheBorderCancels) {
  struct Przypadek {
    int bit;
    int wynik;
  } przypadki[] = {{0, 6}, {1, 7}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 8}, {8, 9}, {9, 10}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.bit);
    auto d = DlgBox::UtworzDialog(QStringLiteral("?"), QString(), kWszystkie, 3, 1, 500, 400, {}, {});
    QWidget* przycisk = d->Przyciski[size_t(p.bit)];
    gdyModalne([przycisk](QWidget*) { static_cast<QPushButton*>(przycisk)->click(); });
    EXPECT_EQ(d->exec(), p.wynik);
  }
  // no scripted service here: the dialog itself is shown, and closing it answers cancel
  gdyModalne([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(DlgBox::Komunikat(QStringLiteral("Zamknij mnie"), QStringLiteral(" PYTANIE "), DlgBox::Tak | DlgBox::Nie,
                              3, 1),
            2);
}

// The default argument is a bit number, not a result: 1 selects Nie, the button at bit 1.
TEST(DialogRejestru, TheDefaultButtonIsTheBitAsked) {
  auto d = DlgBox::UtworzDialog(QStringLiteral("Usunąć?"), QString(), DlgBox::Tak | DlgBox::Nie, 3, 1, 500, 400, {},
                                {});
  EXPECT_TRUE(d->ButtonNie->isDefault());
  EXPECT_FALSE(d->ButtonTak->isDefault());
}

// The mask becomes a standard button set, with PomocDialog dropped. The default bit picks the
// default button (0 Yes, 1 No, 2 Ok, 3 Cancel, 5 Retry), and the image picks the icon (0 Warning,
// 1 Error, 2 Information, 3 Question, 4 None). The scripted answer maps back to the dialog
// results: Yes 6, No 7, Ok 1, Cancel 2, Retry 4.
TEST(DialogRejestru, GoesToTheScriptedServiceInTests) {
  gui::ScriptedMessageBoxes boxes;
  struct Przypadek {
    std::uint16_t przyciski;
    int domyslny;
    int obrazek;
    gui::MsgButton odpowiedz;
    int wynik;
    gui::MsgButtons zestaw;
    gui::MsgButton domyslnyPrzycisk;
    gui::MsgIcon ikona;
  } przypadki[] = {
      {DlgBox::OK, 2, 1, gui::MsgButton::Ok, 1, gui::MsgButtons::Ok, gui::MsgButton::Ok, gui::MsgIcon::Error},
      {DlgBox::Tak | DlgBox::Nie, 1, 3, gui::MsgButton::Yes, 6, gui::MsgButtons::YesNo, gui::MsgButton::No,
       gui::MsgIcon::Question},
      {DlgBox::Tak | DlgBox::Nie, 0, 3, gui::MsgButton::No, 7, gui::MsgButtons::YesNo, gui::MsgButton::Yes,
       gui::MsgIcon::Question},
      {DlgBox::Tak | DlgBox::Nie | DlgBox::Anuluj | DlgBox::PomocDialog, 3, 0, gui::MsgButton::Cancel, 2,
       gui::MsgButtons::YesNoCancel, gui::MsgButton::Cancel, gui::MsgIcon::Warning},
      {DlgBox::OK | DlgBox::Anuluj, 2, 2, gui::MsgButton::Cancel, 2, gui::MsgButtons::OkCancel, gui::MsgButton::Ok,
       gui::MsgIcon::Information},
      {DlgBox::Ponow | DlgBox::Anuluj, 5, 4, gui::MsgButton::Retry, 4, gui::MsgButtons::RetryCancel,
       gui::MsgButton::Retry, gui::MsgIcon::None},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.przyciski);
    boxes.clear();
    boxes.answer(p.odpowiedz);
    EXPECT_EQ(DlgBox::Komunikat(QStringLiteral("Treść"), QStringLiteral(" BŁĄD "), p.przyciski, p.obrazek, p.domyslny),
              p.wynik);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].buttons, p.zestaw);
    EXPECT_EQ(boxes.shown()[0].defaultButton, p.domyslnyPrzycisk);
    EXPECT_EQ(boxes.shown()[0].icon, p.ikona);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral(" BŁĄD "));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Treść"));
  }
}

TEST(OknoCzekaj, ShowsStepsWithinItsMaximumAndCloses) {
  // Before any box is shown these step calls do nothing and create no box.
  DlgBox::KrokCzekaj();  // no box: nothing happens
  DlgBox::UstawKrokiCzekaj(5);
  EXPECT_EQ(DlgBox::Czekaj(), nullptr);

  // The box has no buttons and shows a progress bar only once steps are set. It takes the given
  // 300 × 150 size and sets a wait cursor until it is closed.
  DlgBox::PokazCzekaj(QStringLiteral("Przeliczanie..."), QStringLiteral("Proszę czekać"), 300, 150);
  TDialogBox* okno = DlgBox::Czekaj();
  ASSERT_NE(okno, nullptr);
  EXPECT_TRUE(okno->isVisible());
  EXPECT_TRUE(okno->PanelDolny->isHidden());
  EXPECT_FALSE(okno->ProgressBar->isVisible());
  EXPECT_EQ(okno->Obrazek(), 4);
  EXPECT_EQ(okno->size(), QSize(300, 150));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

  DlgBox::UstawKrokiCzekaj(3);
  EXPECT_TRUE(okno->ProgressBar->isVisible());
  DlgBox::KrokCzekaj();
  EXPECT_EQ(okno->ProgressBar->value(), 1);
  // Five more steps on top of one, with a maximum of 3, leave the bar at 3.
  DlgBox::KrokiCzekaj(5);
  EXPECT_EQ(okno->ProgressBar->value(), 3);  // full, never past the maximum
  DlgBox::KrokCzekajZTekstem(QStringLiteral("Ostatni wiersz"));
  EXPECT_EQ(okno->TekstKomunikatu(), QStringLiteral("Ostatni wiersz"));
  EXPECT_EQ(okno->ProgressBar->value(), 3);

  DlgBox::ZmienCzekaj(QStringLiteral("Zapis"), QStringLiteral("Chwileczkę"));
  EXPECT_EQ(DlgBox::Czekaj(), okno);  // the same box, its size kept
  EXPECT_EQ(okno->windowTitle(), QStringLiteral("Chwileczkę"));
  EXPECT_EQ(okno->size(), QSize(300, 150));

  DlgBox::ZamknijCzekaj();
  EXPECT_EQ(DlgBox::Czekaj(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  DlgBox::ZamknijCzekaj();  // again: nothing to close
}

// The window opens towards the desktop's middle: right of the pointer when x is left of the
// middle, otherwise ending at the pointer. The same rule applies vertically. For (1910, 1075) and
// 300 × 200 that gives (1610, 875). A pointer exactly at the middle counts as left and above.
TEST(Podpowiedz, OpensTowardsTheDesktopsMiddleAndStaysOnIt) {
  const QRect pulpit(0, 0, 1920, 1080);
  const QSize rozmiar(300, 200);
  struct Przypadek {
    QPoint kursor;
    QPoint polozenie;
  } przypadki[] = {
      {{100, 100}, {100, 100}},        // top left: right of and below the pointer
      {{1910, 1075}, {1610, 875}},     // bottom right: up and to the left
      {{1000, 100}, {700, 100}},       // right half: to the left
      {{50, 1070}, {50, 870}},         // bottom half: above
      {{960, 540}, {960, 540}},        // the middle itself is not past it
      {{1919, 100}, {1619, 100}},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(p.kursor.x()).arg(p.kursor.y()).toStdString());
    const QPoint wynik = TFormPomoc::Polozenie(p.kursor, rozmiar, pulpit);
    EXPECT_EQ(wynik, p.polozenie);
    EXPECT_TRUE(pulpit.contains(QRect(wynik, rozmiar)));
  }
  // a window larger than half the desktop is pulled back onto it
  EXPECT_EQ(TFormPomoc::Polozenie({1000, 600}, {1200, 700}, pulpit), QPoint(0, 0));
  EXPECT_EQ(TFormPomoc::Polozenie({5, 5}, {1200, 700}, QRect(-1920, 0, 3840, 1080)), QPoint(-1195, 5));
}

// Kind 1 is pink with the error image and kind 2 is yellow. An unknown kind keeps the last colour
// and image, and each call reuses the same window.
TEST(Podpowiedz, IsColouredByKindAndReusedForTheNextHint) {
  FmPomoc::PokazPodpowiedz(QStringLiteral("Brak uprawnień do jednostki."), QStringLiteral("Błąd"), 1);
  TFormPomoc* okno = FmPomoc::Podpowiedz();
  ASSERT_NE(okno, nullptr);
  EXPECT_EQ(okno->Kolor(), QColor(255, 223, 223));
  EXPECT_FALSE(okno->ImageBlad->isHidden());
  EXPECT_TRUE(okno->ImagePomoc->isHidden());
  EXPECT_EQ(okno->LabelTytul->text(), QStringLiteral("Błąd"));
  EXPECT_LE(okno->width(), 500);
  EXPECT_LE(okno->height(), 400);
  FmPomoc::PokazPodpowiedz(QStringLiteral("Uwaga"), QStringLiteral("Ostrzeżenie"), 2);
  EXPECT_EQ(FmPomoc::Podpowiedz(), okno);
  EXPECT_EQ(okno->Kolor(), QColor(255, 255, 191));
  FmPomoc::PokazPodpowiedz(QStringLiteral("Inny"), QStringLiteral("Inny"), 9);  // unknown kind keeps the last
  EXPECT_EQ(okno->Kolor(), QColor(255, 255, 191));
  EXPECT_FALSE(okno->ImageUwaga->isHidden());
  okno->ButtonZamknij->click();
  EXPECT_FALSE(okno->isVisible());
}

// Topics open from help/WebContent beside the executable. The word comes from the argument, or
// else from the window; with neither, or with no window, index.html opens. A word with "..", a
// backslash or an absolute path opens nothing.
TEST(Pomoc, OpensTheTopicOfTheWindowInsideTheHelpFolder) {
  const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/WebContent/"));
  QWidget zSlowem;
  Help::UstawSlowoPomocy(&zSlowem, QStringLiteral("DlgBox"));
  QWidget bezSlowa;
  struct Przypadek {
    QWidget* okno;
    const char* slowo;
    const char* plik;  // empty: nothing opened
  } przypadki[] = {
      {&zSlowem, "", "DlgBox.html"},
      {&zSlowem, "FmBugReport", "FmBugReport.html"},
      {&bezSlowa, "", "index.html"},
      {nullptr, "", "index.html"},
      {&bezSlowa, "../../etc/passwd", ""},
      {&bezSlowa, "..\\Korvex", ""},
      {&bezSlowa, "/tmp/x", ""},
      {&bezSlowa, "..", ""},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.slowo);
    OtwartePliki otwarte;
    Help::PokazPomoc(p.okno, QString::fromUtf8(p.slowo));
    if (*p.plik)
      EXPECT_EQ(otwarte.pliki, QStringList{folder + QString::fromUtf8(p.plik)});
    else
      EXPECT_TRUE(otwarte.pliki.isEmpty());
  }
  auto d = DlgBox::UtworzDialog(QStringLiteral("x"), QString(), DlgBox::OK, 2, 2, 500, 400, {}, {});
  OtwartePliki otwarte;
  // The dialog's help button opens DlgBox.html, the topic the dialog carries itself.
  d->ButtonPomoc->click();
  EXPECT_EQ(otwarte.pliki, QStringList{folder + QStringLiteral("DlgBox.html")});
}

TEST(WersjaProgramu, FourNumbersFromTheApplicationsVersion) {
  struct Przypadek {
    const char* wersja;
    const char* wynik;
  } przypadki[] = {{"1.0.0.12", "1.0.0.12"}, {"", "0.0.0.0"},         {"1.2.8", "1.2.8.0"},
                   {"2.5-beta", "2.5.0.0"},   {"70000.1", "65535.1.0.0"}, {"x.y", "0.0.0.0"},
                   {"1.2.3.4.5", "1.2.3.4"}};
  // Up to four numeric parts are kept and missing ones padded with 0. Digits stop at the first
  // non-digit, each part is capped at 65535, and text with no numbers gives 0.0.0.0.
  for (const auto& p : przypadki)
    EXPECT_EQ(VersionInfo::CzteryCzesci(QString::fromUtf8(p.wersja)), QString::fromUtf8(p.wynik)) << p.wersja;
  // The application's version and display name are saved and restored around the change, so later
  // tests see the originals.
  const QString wersja = QCoreApplication::applicationVersion();
  const QString nazwa = QGuiApplication::applicationDisplayName();
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.12"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Zodoradovorav"));
  EXPECT_EQ(VersionInfo::WersjaPliku(), QStringLiteral("1.0.0.12"));
  EXPECT_EQ(VersionInfo::NazwaProduktu(), QStringLiteral("Zodoradovorav"));
  QCoreApplication::setApplicationVersion(wersja);
  QGuiApplication::setApplicationDisplayName(nazwa);
}

}  // namespace
