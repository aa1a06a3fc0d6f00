#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QFrame;

// "Wyślij raport o błędzie": five pages in which the user describes an error and gives his
// contact data; the checked report is saved as a text file in the data folder (nothing is sent).
class TFormBugReport : public QDialog {
 public:
  explicit TFormBugReport(QWidget* owner);

  QString TekstBledu;
  // Where the report is saved (tests point it elsewhere).
  QString KatalogRaportu;

  void FormShow();
  void ActionStartExecute();
  void ActionNextExecute();
  void ActionPriorExecute();
  // Saves the report; on success the window closes with 1, on failure the user is told and the
  // window stays.
  void ActionFinishExecute();
  void CheckboxConfirmClick();
  void PageConfirmShow();
  void ButtonPomocBugReportClick();
  int Strona() const;
  // The file the report goes to: the first of "<product> - błąd.txt", "<product> - błąd (2).txt",
  // ... that does not exist yet.
  QString PlikRaportu() const;
  QString ZapisanyPlik;

  QStackedWidget* PageListBugReport;
  QWidget* PageStart;
  QWidget* PageMessage;
  QWidget* PagePerson;
  QWidget* PageConfirm;
  QWidget* PageEnd;
  QPlainTextEdit* MemoMessage;
  QFrame* PanelError;
  QLineEdit* EditError;
  QLineEdit* EditPersonName;
  QLineEdit* EditPersonCity;
  QLineEdit* EditPersonJB;
  QLineEdit* EditPersonPhone;
  QLineEdit* EditPersonEmail;
  QLineEdit* EditPersonAddress;
  QLineEdit* EditPersonAddress2;
  QPlainTextEdit* MemoConfirm;
  QCheckBox* CheckboxConfirm;
  QProgressBar* ProgressBarConfirm;
  QLabel* LabelPlikRaportu;
  QAction* ActionStart;
  QAction* ActionPrior;
  QAction* ActionNext;
  QAction* ActionFinish;
  QAction* ActionCancel;
  QPushButton* ButtonPomoc;
  QPushButton* ButtonStart;
  QPushButton* ButtonPrior;
  QPushButton* ButtonNext;
  QPushButton* ButtonFinish;
  QPushButton* ButtonCancel;
  QToolButton* ButtonPomocBugReport;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void pokazStrone(int strona);
};

namespace FmBugReport {
// [Config] DataPath of the configuration file, else the program's folder.
QString KatalogDanych();
// The wizard while it is shown, or nullptr.
TFormBugReport* RaportBledu();
}  // namespace FmBugReport
