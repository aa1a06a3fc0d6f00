/*
 * Turns each message-box call (text, title, button set and default button number) into a
 * MessageRequest and hands it to whichever MessageBox service is current. The keyword overload of
 * show derives an icon and a capitalised title from the title. The explicit-icon overload fills an
 * empty title with the application's display name and turns the button number into a MsgButton.
 * LiveMessageBox shows the request as a QMessageBox and maps the clicked button back to its
 * MsgButton; ScriptedMessageBox records it and returns a queued answer. A function-local static
 * pointer holds the current service; MessageBoxScope swaps it and puts back what it found, so
 * nested scopes undo in reverse order.
 */
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace gui {

namespace {

// The live service and the pointer are function statics made on first use, so messageBox() works
// before any scope exists. Returning the pointer by reference lets MessageBoxScope assign through
// it.
MessageBox*& current() {
  static LiveMessageBox live;
  static MessageBox* service = &live;
  return service;
}

QString orApplicationTitle(const QString& title) {
  return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

// Only 2, 3 or 4 within the set's size pick a button; anything else gives the first. For example,
// YesNoCancel with 3 gives set[2], Cancel; YesNo with 3 fails the size check and gives Yes.
MsgButton defaultOf(MsgButtons buttons, int number) {
  const auto set = buttonsOf(buttons);
  if (number >= 2 && number <= 4 && static_cast<std::size_t>(number) <= set.size()) return set[number - 1];
  return set.front();
}

// Used in the scripted service's fatal messages, e.g. title "BŁĄD", text "...", buttons Tak/Nie.
QString describe(const MessageRequest& r) {
  QStringList buttons;
  for (MsgButton b : buttonsOf(r.buttons)) buttons << buttonText(b);
  return QStringLiteral("title \"%1\", text \"%2\", buttons %3").arg(r.title, r.text, buttons.join(u'/'));
}

QMessageBox::Icon qtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Abort, Retry and Ignore have no matching Qt role and become ActionRole. The role only decides
// where Qt places the button; the answer comes from the pushButtons pairs in present.
QMessageBox::ButtonRole roleOf(MsgButton b) {
  switch (b) {
    case MsgButton::Ok: return QMessageBox::AcceptRole;
    case MsgButton::Yes: return QMessageBox::YesRole;
    case MsgButton::No: return QMessageBox::NoRole;
    case MsgButton::Cancel: return QMessageBox::RejectRole;
    case MsgButton::Abort:
    case MsgButton::Retry:
    case MsgButton::Ignore: break;
  }
  return QMessageBox::ActionRole;
}

// What closing the box without a button means: Cancel where there is one, the only button of a
// one-button box, otherwise No.
MsgButton escapeAnswer(MsgButtons buttons) {
  const auto set = buttonsOf(buttons);
  // Examples: OkCancel gives Cancel, Ok gives Ok, YesNo gives No. AbortRetryIgnore has neither
  // Cancel nor No, so it falls to the last button, Ignore. The result is always a member of the
  // set.
  if (std::find(set.begin(), set.end(), MsgButton::Cancel) != set.end()) return MsgButton::Cancel;
  if (set.size() == 1) return set.front();
  if (std::find(set.begin(), set.end(), MsgButton::No) != set.end()) return MsgButton::No;
  return set.back();
}

// The programs' texts break lines with CR alone or CR LF.
QString withLineFeeds(QString text) {
  // CR LF must go first: otherwise each of its two characters would become a line feed, giving a
  // blank line.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

}  // namespace

// The final return is reached only for a value outside the enum. It keeps callers such as
// set.front() from meeting an empty vector.
std::vector<MsgButton> buttonsOf(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return {MsgButton::Ok};
    case MsgButtons::OkCancel: return {MsgButton::Ok, MsgButton::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgButton::Abort, MsgButton::Retry, MsgButton::Ignore};
    case MsgButtons::YesNoCancel: return {MsgButton::Yes, MsgButton::No, MsgButton::Cancel};
    case MsgButtons::YesNo: return {MsgButton::Yes, MsgButton::No};
    case MsgButtons::RetryCancel: return {MsgButton::Retry, MsgButton::Cancel};
    case MsgButtons::YesNoIgnore: return {MsgButton::Yes, MsgButton::No, MsgButton::Ignore};
  }
  return {MsgButton::Ok};
}

QString buttonText(MsgButton button) {
  switch (button) {
    case MsgButton::Ok: return QStringLiteral("OK");
    case MsgButton::Cancel: return QStringLiteral("Anuluj");
    case MsgButton::Abort: return QStringLiteral("Przerwij");
    case MsgButton::Retry: return QStringLiteral("Ponów");
    case MsgButton::Ignore: return QStringLiteral("Ignoruj");
    case MsgButton::Yes: return QStringLiteral("Tak");
    case MsgButton::No: return QStringLiteral("Nie");
  }
  return {};
}

// QString's toUpper covers the Polish letters, so " błąd " becomes "BŁĄD". That is both the
// keyword iconForTitle compares and the title the keyword overload of show displays.
QString titleByKeyword(const QString& title) { return title.trimmed().toUpper(); }

MsgIcon iconForTitle(const QString& title) {
  const QString t = titleByKeyword(title);
  if (t == QStringLiteral("OSTRZEŻENIE")) return MsgIcon::Warning;
  if (t == QStringLiteral("BŁĄD")) return MsgIcon::Error;
  if (t == QStringLiteral("INFORMACJA")) return MsgIcon::Information;
  if (t == QStringLiteral("POTWIERDZENIE") || t == QStringLiteral("PYTANIE")) return MsgIcon::Question;
  return MsgIcon::None;
}

MsgButton MessageBox::show(const QString& text, const QString& title, MsgButtons buttons,
                           int defaultButton) {
  // iconForTitle gets the raw title and normalises it itself. An empty title stays empty here and
  // becomes the application name in the other overload.
  return show(text, titleByKeyword(title), iconForTitle(title), buttons, defaultButton);
}

MsgButton MessageBox::show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                           int defaultButton) {
  // The aggregate follows MessageRequest's field order: text, title, icon, buttons, defaultButton.
  return present({text, orApplicationTitle(title), icon, buttons, defaultOf(buttons, defaultButton)});
}

MsgButton LiveMessageBox::present(const MessageRequest& r) {
  // NoButton means only the buttons added below appear. PlainText stops text containing '<' from
  // being read as rich text.
  QMessageBox box(qtIcon(r.icon), r.title, withLineFeeds(r.text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  std::vector<std::pair<QAbstractButton*, MsgButton>> pushButtons;
  for (MsgButton b : buttonsOf(r.buttons)) {
    QPushButton* button = box.addButton(buttonText(b), roleOf(b));
    pushButtons.emplace_back(button, b);
    if (b == r.defaultButton) box.setDefaultButton(button);
    // Since escapeAnswer returns a member of the set, exactly one added button becomes the escape
    // button.
    if (b == escapeAnswer(r.buttons)) box.setEscapeButton(button);
  }
  box.exec();
  // clickedButton is matched against the added buttons. If the box closed without any of them
  // being clicked, the answer is the same one Esc would give.
  for (const auto& [button, answer] : pushButtons)
    if (box.clickedButton() == button) return answer;
  return escapeAnswer(r.buttons);
}

void ScriptedMessageBox::answer(MsgButton button) { answers_.push_back(button); }

void ScriptedMessageBox::clear() {
  answers_.clear();
  shown_.clear();
}

MsgButton ScriptedMessageBox::present(const MessageRequest& request) {
  // The request is recorded before the checks, so shown() also holds the box that stopped the run.
  shown_.push_back(request);
  if (answers_.empty())
    qFatal("Unexpected message box (no answer queued): %s", qUtf8Printable(describe(request)));
  const MsgButton answer = answers_.front();
  answers_.pop_front();
  const auto set = buttonsOf(request.buttons);
  // Checked against the box's own buttons: a Yes queued for an OkCancel box stops the run instead
  // of returning an answer the caller never expects.
  if (std::find(set.begin(), set.end(), answer) == set.end())
    qFatal("Queued answer \"%s\" is not a button of the message box: %s", qUtf8Printable(buttonText(answer)),
           qUtf8Printable(describe(request)));
  return answer;
}

MessageBox& messageBox() { return *current(); }

// The previous pointer is read before the new service is put in place, so the destructor can
// restore it.
MessageBoxScope::MessageBoxScope(MessageBox& service) : previous_(current()) { current() = &service; }

MessageBoxScope::~MessageBoxScope() { current() = previous_; }

// The explicit-icon overload skips the title keyword rule. The empty title becomes the application
// name, with the Ok button only.
void errorBox(const QString& text) { messageBox().show(text, QString(), MsgIcon::Error); }

}  // namespace gui
