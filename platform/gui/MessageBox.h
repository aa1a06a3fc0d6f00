#pragma once
#include <QString>
#include <deque>
#include <vector>

namespace gui {

enum class MsgIcon { None, Information, Warning, Error, Question };

// The button sets of the Windows message box, in its order.
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, YesNoIgnore };

// The pressed button; the numbers are those the Windows programs compared with.
enum class MsgButton { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The buttons of a set, left to right, and their texts ("Tak", "Nie", "OK", "Anuluj", ...).
std::vector<MsgButton> buttonsOf(MsgButtons buttons);
QString buttonText(MsgButton button);

// The title rule of the programs' message boxes: the title trimmed and in capitals; "OSTRZEŻENIE"
// warns, "BŁĄD" is an error, "INFORMACJA" informs, "POTWIERDZENIE" and "PYTANIE" ask; any other
// title has no icon.
QString titleByKeyword(const QString& title);
MsgIcon iconForTitle(const QString& title);

// One box as it is shown.
struct MessageRequest {
  QString text;
  QString title;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  MsgButton defaultButton = MsgButton::Ok;
};

// The one service every window uses for message boxes.
class MessageBox {
 public:
  virtual ~MessageBox() = default;

  // Icon and shown title by the title keyword. defaultButton 2, 3 or 4 makes that button of the set
  // the default one; any other number leaves the first. An empty title is the application's title.
  MsgButton show(const QString& text, const QString& title, MsgButtons buttons = MsgButtons::Ok,
                 int defaultButton = 1);
  // The title as given, with an explicit icon.
  MsgButton show(const QString& text, const QString& title, MsgIcon icon,
                 MsgButtons buttons = MsgButtons::Ok, int defaultButton = 1);

 protected:
  virtual MsgButton present(const MessageRequest& request) = 0;
};

// QMessageBox over the active window, with Polish button texts.
class LiveMessageBox final : public MessageBox {
 protected:
  MsgButton present(const MessageRequest& request) override;
};

// For tests: answers are queued in advance and every box shown is recorded. A box with no answer
// queued, or whose buttons lack the queued answer, stops the test program with a message naming
// the box: such a box would have waited for a user in a real run.
class ScriptedMessageBox : public MessageBox {
 public:
  void answer(MsgButton button);
  const std::vector<MessageRequest>& shown() const { return shown_; }
  std::size_t pendingAnswers() const { return answers_.size(); }
  void clear();

 protected:
  MsgButton present(const MessageRequest& request) override;

 private:
  std::deque<MsgButton> answers_;
  std::vector<MessageRequest> shown_;
};

// The service in use: the live one unless a scope put another in place.
MessageBox& messageBox();

// An error box with the text and no title, through the service in use.
void errorBox(const QString& text);

// Puts a service in place for its lifetime; the previous one comes back afterwards.
class MessageBoxScope {
 public:
  explicit MessageBoxScope(MessageBox& service);
  ~MessageBoxScope();
  MessageBoxScope(const MessageBoxScope&) = delete;
  MessageBoxScope& operator=(const MessageBoxScope&) = delete;

 private:
  MessageBox* previous_;
};

// A scripted service installed for the lifetime of the object (a test's local or fixture member).
class ScriptedMessageBoxes : public ScriptedMessageBox {
 public:
  ScriptedMessageBoxes() : scope_(*this) {}

 private:
  MessageBoxScope scope_;
};

}  // namespace gui
