/*
 * A dialog for editing a template's XML beside a live preview of it. Each edit restarts a 600 ms
 * single-shot timer, so refreshPreview runs once typing pauses. It parses the text and lays it out
 * over the report's data through prepareDraft, or shows the error and keeps the last good preview.
 * Saving checks the XML first, writes the file through QSaveFile and reloads the report from it.
 * Closing by button, Escape or the window asks about unsaved changes first.
 */
#include "platform/report/ReportEditor.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"

namespace report {

ReportEditor::ReportEditor(Report& report, QWidget* parent) : QDialog(parent), report_(report) {
  setWindowTitle(QStringLiteral("Projektant wydruku – %1").arg(report.name()));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* layout = new QVBoxLayout(this);
  auto* split = new QSplitter(Qt::Horizontal, this);
  edit_ = new QPlainTextEdit(split);
  edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setPlainText(report.xml());
  // Marked unmodified so the loaded text is not taken as an unsaved change. textChanged is
  // connected only later, so loading it does not start the timer.
  edit_->document()->setModified(false);
  pane_ = new PreviewPane(split);
  split->addWidget(edit_);
  split->addWidget(pane_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);
  auto* buttons = new QDialogButtonBox(this);
  saveButton_ = buttons->addButton(QStringLiteral("Zapisz"), QDialogButtonBox::ActionRole);
  // Only a template read from a file can be saved.
  saveButton_->setEnabled(!report.path().isEmpty());
  buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
  connect(saveButton_, &QPushButton::clicked, this, [this] {
    if (auto error = save()) gui::messageBox().show(*error, QStringLiteral("OSTRZEŻENIE"));
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(600);
  connect(timer_, &QTimer::timeout, this, &ReportEditor::refreshPreview);
  connect(edit_, &QPlainTextEdit::textChanged, timer_, qOverload<>(&QTimer::start));
  resize(1400, 900);
  refreshPreview();
}

bool ReportEditor::isModified() const { return edit_->document()->isModified(); }

void ReportEditor::refreshPreview() {
  // Stopped so a pending timeout does not repeat work that a direct call has just done.
  timer_->stop();
  try {
    const Template t = Template::fromXml(edit_->toPlainText(), report_.name());
    PreparedReport fresh = report_.prepareDraft(t);
    // The draft is built first, so a failure leaves prepared_ and the pane untouched. The pane is
    // detached before prepared_ is replaced so it never points at pages being overwritten.
    pane_->setReport(nullptr);
    prepared_ = std::move(fresh);
    pane_->setReport(&prepared_);
    if (pane_->currentPage() == 0) pane_->firstPage();
    problem_.clear();
    status_->setStyleSheet(QString());
    status_->setText(QStringLiteral("Stron: %1").arg(prepared_.pageCount()));
  } catch (const ReportError& e) {
    problem_ = e.message();
    status_->setStyleSheet(QStringLiteral("color: #b00000"));
    status_->setText(problem_);
  }
}

std::optional<QString> ReportEditor::save() {
  const QString path = report_.path();
  if (path.isEmpty()) return QStringLiteral("Szablon nie pochodzi z pliku, więc nie można go zapisać.");
  const QString text = edit_->toPlainText();
  try {
    // Parsed only to check the text; the result is discarded.
    Template::fromXml(text, report_.name());
  } catch (const ReportError& e) {
    return QStringLiteral("Szablon zawiera błędy i nie został zapisany.\n\n%1").arg(e.message());
  }
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
    return QStringLiteral("Nie można zapisać pliku „%1”: %2").arg(path, f.errorString());
  // Reloading makes the report's template and xml() match the saved file.
  report_.loadFile(path);
  edit_->document()->setModified(false);
  return std::nullopt;
}

bool ReportEditor::confirmClose() {
  if (!isModified()) return true;
  const gui::MsgButton answer = gui::messageBox().show(QStringLiteral("Zapisać zmiany w szablonie?"),
                                                        QStringLiteral("PYTANIE"), gui::MsgButtons::YesNoCancel);
  // Cancel keeps the dialog and No closes without saving. Yes saves, and a failed save keeps the
  // dialog open.
  if (answer == gui::MsgButton::Cancel) return false;
  if (answer == gui::MsgButton::No) return true;
  if (auto error = save()) {
    gui::messageBox().show(*error, QStringLiteral("OSTRZEŻENIE"));
    return false;
  }
  return true;
}

void ReportEditor::closeEvent(QCloseEvent* e) {
  if (confirmClose())
    e->accept();
  else
    e->ignore();
}

// Escape and the Close button both come here, so they ask about unsaved changes too.
void ReportEditor::reject() {
  if (confirmClose()) QDialog::reject();
}

int editTemplate(Report& report, QWidget* parent) {
  ReportEditor editor(report, parent);
  return editor.exec();
}

}  // namespace report
