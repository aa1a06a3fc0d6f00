/*
 * Checks the progress window TPleaseWait2Frm in its register variant: the first bar's percentages,
 * the caption, comment and status bar text, the heights, the confirmed cancel, and how the
 * caller's controls are disabled and given back. Each test builds its own window, and several
 * destroy it at the end of an inner scope, because the status bar and the controls are restored on
 * destruction.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>

#include "common/PleaseWait2Frm.h"
#include "platform/gui/MessageBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

using Odmiana = TPleaseWait2Frm::Odmiana;

TEST(PostepRejestru, PercentagesOfTheFirstBar) {
  struct Przypadek {
    int maksimum, kroki;
    const char* tekst;
  } przypadki[] = {{0, 0, "100%"}, {0, 3, "100%"}, {3, 1, "33%"}, {3, 2, "67%"}, {3, 5, "100%"}, {8, 1, "12%"}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.tekst);
    TPleaseWait2Frm w(nullptr, nullptr, nullptr, Odmiana::Rejestr);
    w.UstawMaksimum(p.maksimum);
    w.PokazPasekPostepu();
    w.UkryjDrugiPasek();
    w.PokazProcenty();
    // Krok returns true while the work has not been cancelled.
    for (int i = 0; i < p.kroki; ++i) EXPECT_TRUE(w.Krok(false));
    EXPECT_EQ(w.lblProcent1->text(), QString::fromLatin1(p.tekst));
    EXPECT_TRUE(w.lblProcent2->isHidden());
  }
}

TEST(PostepRejestru, CaptionCommentAndStatusBarOfTheRegister) {
  QMainWindow okno;
  okno.statusBar()->showMessage(QStringLiteral("Gotowy"));
  {
    TPleaseWait2Frm w(nullptr, nullptr, &okno, Odmiana::Rejestr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral(" "));
    w.UstawPasekStanu(okno.statusBar());
    w.UstawKomentarz(QStringLiteral("  Nadawanie numerów CRU  "));
    EXPECT_EQ(w.Komentarz(), QStringLiteral("Nadawanie numerów CRU"));
    // A new comment is written to the status bar after the prefix "Proszę czekać - ".
    EXPECT_EQ(okno.statusBar()->currentMessage(), QStringLiteral("Proszę czekać - Nadawanie numerów CRU"));
    okno.statusBar()->showMessage(QStringLiteral("zmieniony"));
    w.UstawKomentarz(QStringLiteral("Nadawanie numerów CRU "));  // the same once trimmed: nothing changes
    EXPECT_EQ(okno.statusBar()->currentMessage(), QStringLiteral("zmieniony"));
  }
  // Destroying the window brings back the message the status bar had before, "Gotowy".
  EXPECT_EQ(okno.statusBar()->currentMessage(), QStringLiteral("Gotowy"));
}

TEST(PostepRejestru, HeightsShortAndWithTheStopPanel) {
  TPleaseWait2Frm w(nullptr, nullptr, nullptr, Odmiana::Rejestr);
  EXPECT_EQ(w.WysokoscNiska(), UtilRejestru::SkalujDoDPI(98));
  // The tall height adds the stop panel's 47 to 99, and each part is scaled on its own.
  EXPECT_EQ(w.WysokoscWysoka(), UtilRejestru::SkalujDoDPI(99) + UtilRejestru::SkalujDoDPI(47));
  EXPECT_EQ(w.height(), w.WysokoscNiska());
  w.PokazPrzerwij();
  EXPECT_EQ(w.height(), w.WysokoscWysoka());
  EXPECT_FALSE(w.pnlPrzerwij->isHidden());
}

TEST(PostepRejestru, AnulujAsksAndOnlyYesStopsTheWork) {
  gui::ScriptedMessageBoxes boxes;
  TPleaseWait2Frm w(nullptr, nullptr, nullptr, Odmiana::Rejestr);
  w.UstawKomentarz(QStringLiteral("Import dokumentów"));
  w.UstawMaksimum(10);
  w.PokazPrzerwij();
  w.Pokaz();
  boxes.answer(gui::MsgButton::No);
  w.btnAnuluj->click();
  // Answering No leaves the button unchecked, and the work goes on.
  EXPECT_FALSE(w.btnAnuluj->isChecked());  // popped up again
  EXPECT_TRUE(w.Krok(true));
  boxes.answer(gui::MsgButton::Yes);
  w.btnAnuluj->click();
  EXPECT_TRUE(w.btnAnuluj->isChecked());
  EXPECT_FALSE(w.Krok(true));
  EXPECT_FALSE(w.Krok(false));  // the flag never goes back
  w.btnAnuluj->click();         // asks nothing more
  EXPECT_TRUE(w.btnAnuluj->isChecked());
  ASSERT_EQ(boxes.shown().size(), 2u);
  // The question is the comment, a blank line made of two CRLF pairs, then "Czy przerwać?".
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Import dokumentów\r\n\r\nCzy przerwać?"));
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("POTWIERDZENIE"));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Question);
  EXPECT_EQ(boxes.shown()[0].buttons, gui::MsgButtons::YesNo);
  EXPECT_EQ(boxes.shown()[0].defaultButton, gui::MsgButton::No);
}

TEST(PostepRejestru, TheCallersControlsComeBackExactly) {
  QWidget okno;
  auto* edycja = new QLineEdit(&okno);
  auto* wylaczony = new QPushButton(&okno);
  wylaczony->setEnabled(false);
  auto* znikajacy = new QCheckBox(&okno);
  auto* ukryty = new QLabel(&okno);
  ukryty->setEnabled(false);
  ukryty->hide();
  {
    TPleaseWait2Frm w(nullptr, nullptr, &okno, Odmiana::Rejestr);
    // Building the window with okno as the third argument disables every child, even ones already
    // disabled or hidden.
    for (QWidget* k : std::initializer_list<QWidget*>{edycja, wylaczony, znikajacy, ukryty}) EXPECT_FALSE(k->isEnabled());
    delete znikajacy;  // a control freed during the work is skipped
    auto* nowy = new QLineEdit(&okno);
    nowy->setEnabled(false);  // one made during the work stays as it is
    w.Pokaz();
    EXPECT_TRUE(w.Krok(false));
  }
  EXPECT_TRUE(edycja->isEnabled());
  // Each control returns to its own earlier state, and only edycja was enabled before.
  EXPECT_FALSE(wylaczony->isEnabled());
  EXPECT_FALSE(ukryty->isEnabled());
  EXPECT_FALSE(okno.findChildren<QLineEdit*>().last()->isEnabled());

  // without a window nothing is disabled or restored
  QWidget inne;
  auto* przycisk = new QPushButton(&inne);
  {
    // Given as the first argument, the window's controls are left alone.
    TPleaseWait2Frm w(&inne, nullptr, nullptr, Odmiana::Rejestr);
    EXPECT_TRUE(przycisk->isEnabled());
    przycisk->setEnabled(false);
  }
  EXPECT_FALSE(przycisk->isEnabled());
}

}  // namespace
