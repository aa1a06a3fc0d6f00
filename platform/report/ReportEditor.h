#pragma once
#include <QDialog>
#include <optional>

#include "platform/report/PageModel.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace report {

class Report;
class PreviewPane;

// The template editor that stands in for a report designer: the template as text beside a live
// preview of the report prepared from it with the print's own datasets, variables and
// functions. Saving writes the file the template was loaded from and reloads it into the
// report. Who may open it is the caller's decision.
class ReportEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ReportEditor(Report& report, QWidget* parent = nullptr);

  QPlainTextEdit* editor() const { return edit_; }
  PreviewPane* pane() const { return pane_; }
  // The fault of the text in the editor, empty when it prepares.
  QString problem() const { return problem_; }
  bool isModified() const;
  const PreparedReport& preview() const { return prepared_; }

  // Prepares the preview from the text now (it also follows typing after a short pause).
  void refreshPreview();
  // Writes the text to the template's file; the message of a failure, none on success.
  // A text that does not load is not written.
  std::optional<QString> save();

 public slots:
  // Closes; with unsaved changes asks first (save, leave them, or stay).
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool confirmClose();

  Report& report_;
  QPlainTextEdit* edit_;
  PreviewPane* pane_;
  QLabel* status_;
  QPushButton* saveButton_;
  QTimer* timer_;
  PreparedReport prepared_;
  QString problem_;
};

// Opens the editor modally on the report's template.
int editTemplate(Report& report, QWidget* parent = nullptr);

}  // namespace report
