/*
 * Exercises the message-box service two ways: through ScriptedMessageBoxes, which becomes
 * messageBox() while it lives, consumes queued answers and records every box shown, and through
 * the live Qt dialog, driven by a polling timer that finds the active modal QMessageBox and
 * presses a button or key. The scripted tests pin how a title keyword chooses the icon and the
 * shown title, how a 1-based number chooses the default button, the order answers are used in, and
 * that nested scopes hand back the previous service. A box with no queued answer, or with an
 * answer outside its buttons, ends the process.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/gui/MessageBox.h"

using gui::MsgButton;
using gui::MsgButtons;
using gui::MsgIcon;

namespace {

// Turns the title into a UTF-8 std::string so it compares directly with the UTF-8 literals of the
// cases.
std::string utf8(const QString& s) { return s.toStdString(); }

}  // namespace

TEST(MessageBox, IconAndShownTitleFollowTheTitleKeyword) {
  // An empty or blank title falls back to this display name, as the last two cases expect.
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Korvex"));
  struct Case {
    const char* title;
    MsgIcon icon;
    const char* shown;
  };
  // The cases show that the title is trimmed and upper-cased whether or not it matches, that case
  // is ignored, that diacritics are required ("BLAD" gets no icon) and that any extra character
  // such as "!" stops the match.
  const Case cases[] = {
      {"OSTRZEŻENIE", MsgIcon::Warning, "OSTRZEŻENIE"},
      {" ostrzeżenie ", MsgIcon::Warning, "OSTRZEŻENIE"},
      {"BŁĄD", MsgIcon::Error, "BŁĄD"},
      {"błąd", MsgIcon::Error, "BŁĄD"},
      {"Informacja", MsgIcon::Information, "INFORMACJA"},
      {"POTWIERDZENIE", MsgIcon::Question, "POTWIERDZENIE"},
      {"  pytanie  ", MsgIcon::Question, "PYTANIE"},
      {"BLAD", MsgIcon::None, "BLAD"},
      {"Uwaga", MsgIcon::None, "UWAGA"},
      {"BŁĄD!", MsgIcon::None, "BŁĄD!"},
      {"", MsgIcon::None, "Korvex"},
      {"   ", MsgIcon::None, "Korvex"},
  };
  gui::ScriptedMessageBoxes boxes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(gui::iconForTitle(QString::fromUtf8(c.title)), c.icon);
    // Each show() consumes one queued answer, so one is queued on every pass.
    boxes.answer(MsgButton::Ok);
    EXPECT_EQ(gui::messageBox().show(QStringLiteral("tekst"), QString::fromUtf8(c.title)), MsgButton::Ok);
    // Asserted so that back() is never called on an empty record.
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().icon, c.icon);
    EXPECT_EQ(utf8(boxes.shown().back().title), c.shown);
  }
}

TEST(MessageBox, ExplicitIconKeepsTheTitleAsGiven) {
  gui::ScriptedMessageBoxes boxes;
  boxes.answer(MsgButton::Ok);
  // With an explicit icon, the title is neither matched nor upper-cased.
  gui::messageBox().show(QStringLiteral("Hasło zostało zmienione."), QStringLiteral("Logowanie"), MsgIcon::Information);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Logowanie"));
  EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Information);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Hasło zostało zmienione."));
}

TEST(MessageBox, DefaultButtonNumberPicksFromTheSet) {
  struct Case {
    MsgButtons buttons;
    int number;
    MsgButton expected;
  };
  // Numbers 1 to n pick from the set in order; 0, 4 and 5 fall outside YesNoCancel and give its
  // first button, Yes.
  const Case cases[] = {
      {MsgButtons::YesNoCancel, 1, MsgButton::Yes},   {MsgButtons::YesNoCancel, 2, MsgButton::No},
      {MsgButtons::YesNoCancel, 3, MsgButton::Cancel}, {MsgButtons::YesNoCancel, 4, MsgButton::Yes},
      {MsgButtons::YesNoCancel, 0, MsgButton::Yes},   {MsgButtons::YesNoCancel, 5, MsgButton::Yes},
      {MsgButtons::Ok, 2, MsgButton::Ok},             {MsgButtons::AbortRetryIgnore, 3, MsgButton::Ignore},
      {MsgButtons::RetryCancel, 2, MsgButton::Cancel},
  };
  gui::ScriptedMessageBoxes boxes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // The queued answer must belong to the box's set or the process aborts, so the set's first
    // button is used.
    boxes.answer(gui::buttonsOf(c.buttons).front());
    gui::messageBox().show(QStringLiteral("?"), QStringLiteral("PYTANIE"), c.buttons, c.number);
    EXPECT_EQ(boxes.shown().back().defaultButton, c.expected);
    EXPECT_EQ(boxes.shown().back().buttons, c.buttons);
  }
}

TEST(MessageBox, ScriptedAnswersComeInOrderAndEveryBoxIsRecorded) {
  gui::ScriptedMessageBoxes boxes;
  boxes.answer(MsgButton::Ignore);
  boxes.answer(MsgButton::No);
  EXPECT_EQ(gui::messageBox().show(QStringLiteral("pierwszy"), QStringLiteral("PYTANIE"), MsgButtons::AbortRetryIgnore),
            MsgButton::Ignore);
  // One of the two answers is used up and the other waits for the next box.
  EXPECT_EQ(boxes.pendingAnswers(), 1u);
  // The scripted recorder keeps "\r" exactly as passed, while the live box shows it as "\n".
  EXPECT_EQ(gui::messageBox().show(QStringLiteral("drugi\rwiersz"), QStringLiteral("BŁĄD"), MsgButtons::YesNo),
            MsgButton::No);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("pierwszy"));
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("drugi\rwiersz"));  // the program's own text, as given
  EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Error);
  EXPECT_EQ(boxes.pendingAnswers(), 0u);
}

TEST(MessageBox, ScopesRestoreThePreviousService) {
  // This is the service in effect before any scope; scopes must restore it in reverse order of
  // creation.
  gui::MessageBox* live = &gui::messageBox();
  {
    gui::ScriptedMessageBoxes outer;
    {
      gui::ScriptedMessageBoxes inner;
      EXPECT_EQ(&gui::messageBox(), &inner);
    }
    EXPECT_EQ(&gui::messageBox(), &outer);
  }
  EXPECT_EQ(&gui::messageBox(), live);
}

TEST(MessageBoxDeathTest, UnexpectedBoxStopsTheTestLoudly) {
  // The threadsafe style re-runs the test binary for each death statement instead of forking the
  // running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The expected message is a regex, and it must include the title of the box.
  EXPECT_DEATH(
      {
        gui::ScriptedMessageBoxes boxes;
        gui::messageBox().show(QStringLiteral("Czy usunąć?"), QStringLiteral("PYTANIE"), MsgButtons::YesNo);
      },
      "Unexpected message box.*PYTANIE");
  // Cancel is not a button of YesNo, so the queued answer itself is refused.
  EXPECT_DEATH(
      {
        gui::ScriptedMessageBoxes boxes;
        boxes.answer(MsgButton::Cancel);
        gui::messageBox().show(QStringLiteral("Czy usunąć?"), QStringLiteral("PYTANIE"), MsgButtons::YesNo);
      },
      "not a button of the message box");
}

namespace {

// Acts on the live box once it is up: checks it, then presses a button or a key.
struct LiveBoxProbe {
  QString title;
  QString text;
  // Button labels in the order the box lists them.
  QStringList buttons;
  // Stays empty when the box has no default button.
  QString defaultButton;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// show() blocks inside the dialog's own event loop, so a 10 ms timer polls for the modal box from
// within that loop. The deadline of 10000 ms is shared through a shared_ptr so every copy of the
// lambda sees the same deadline. The timer has no parent and deletes itself with deleteLater once
// it stops.
void whenBoxShows(LiveBoxProbe* probe, const std::function<void(QMessageBox*)>& act) {
  auto* timer = new QTimer;
  auto deadline = std::make_shared<QDeadlineTimer>(10000);
  QObject::connect(timer, &QTimer::timeout, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box is not up yet and time remains, so polling continues.
    if (!box && !deadline->hasExpired()) return;
    timer->stop();
    timer->deleteLater();
    // The deadline passed with no box, so the probe keeps its defaults and nothing is pressed.
    if (!box) return;
    probe->title = box->windowTitle();
    probe->text = box->text();
    probe->icon = box->icon();
    for (QAbstractButton* b : box->buttons()) probe->buttons << b->text();
    probe->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
    // The snapshot is taken before act runs, because pressing a button closes the box.
    act(box);
  });
  timer->start(10);
}

// Matches buttons by their visible label and returns nullptr when no label matches.
QAbstractButton* buttonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

TEST(LiveMessageBox, ShowsPolishButtonsAndReturnsThePressedOne) {
  gui::LiveMessageBox live;
  // The scope makes the real dialog the service for the rest of this test.
  gui::MessageBoxScope scope(live);
  LiveBoxProbe probe;
  // The probe is armed before show(), because show() does not return until a button is pressed.
  whenBoxShows(&probe, [](QMessageBox* box) { buttonWithText(box, QStringLiteral("Nie"))->click(); });
  // Number 3 of YesNoCancel is Cancel, which appears as the default "Anuluj"; the live box shows
  // each "\r" as "\n".
  const MsgButton pressed = gui::messageBox().show(QStringLiteral("Czy chcesz zainstalować?\r\rWybierz."),
                                                   QStringLiteral("potwierdzenie"), MsgButtons::YesNoCancel, 3);
  EXPECT_EQ(pressed, MsgButton::No);
  EXPECT_EQ(probe.title, QStringLiteral("POTWIERDZENIE"));
  EXPECT_EQ(probe.text, QStringLiteral("Czy chcesz zainstalować?\n\nWybierz."));
  EXPECT_EQ(probe.icon, QMessageBox::Question);
  // Sorted so the check does not depend on the order in which the box lists its buttons.
  probe.buttons.sort();
  EXPECT_EQ(probe.buttons, QStringList({"Anuluj", "Nie", "Tak"}));
  EXPECT_EQ(probe.defaultButton, QStringLiteral("Anuluj"));
}

TEST(LiveMessageBox, EscapeMeansCancelOrTheOnlyButton) {
  gui::LiveMessageBox live;
  gui::MessageBoxScope scope(live);
  // Escape gives Cancel when the set has it, the only button of a single-button set, and No for
  // YesNo.
  const std::pair<MsgButtons, MsgButton> cases[] = {
      {MsgButtons::OkCancel, MsgButton::Cancel},
      {MsgButtons::Ok, MsgButton::Ok},
      {MsgButtons::YesNo, MsgButton::No},
  };
  for (const auto& [buttons, expected] : cases) {
    // A fresh probe and timer are used for each box, because the timer stops after it handles one
    // box.
    LiveBoxProbe probe;
    whenBoxShows(&probe, [](QMessageBox* box) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &esc);
    });
    EXPECT_EQ(gui::messageBox().show(QStringLiteral("x"), QStringLiteral("INFORMACJA"), buttons), expected);
  }
}
