#pragma once
#include <QDialog>
#include <QWidget>
#include <optional>

#include "platform/report/Export.h"
#include "platform/report/PageModel.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QAction;
class QToolBar;

namespace report {

// Pages of a prepared report, one at a time, with zoom and page navigation. Used by the
// preview window and the template editor.
class PreviewPane : public QWidget {
  Q_OBJECT
 public:
  enum class Fit { None, PageWidth, WholePage };

  explicit PreviewPane(QWidget* parent = nullptr);
  // The report must outlive the pane or be replaced before it goes.
  void setReport(const PreparedReport* report);

  int pageCount() const;
  int currentPage() const { return page_; }  // 1-based; 0 when there is no page
  double zoom() const { return zoom_; }       // 1.0 = natural size
  Fit fit() const { return fit_; }
  QToolBar* toolBar() const { return toolBar_; }
  // The page as it is shown, for tests and snapshots.
  QImage pageImage() const { return image_; }

 public slots:
  void goToPage(int page);
  void firstPage() { goToPage(1); }
  void previousPage() { goToPage(page_ - 1); }
  void nextPage() { goToPage(page_ + 1); }
  void lastPage() { goToPage(pageCount()); }
  void setZoom(double zoom);
  void setFit(Fit fit);
  void zoomIn();
  void zoomOut();

 signals:
  void pageChanged(int page);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void refresh();
  void updateControls();
  double effectiveZoom() const;

  const PreparedReport* report_ = nullptr;
  int page_ = 0;
  double zoom_ = 1.0;
  double shownZoom_ = 0;
  Fit fit_ = Fit::PageWidth;
  QImage image_;
  QToolBar* toolBar_;
  QScrollArea* scroll_;
  QLabel* canvas_;
  QSpinBox* pageBox_;
  QLabel* pageOf_;
  QComboBox* zoomBox_;
  QAction *first_, *prev_, *next_, *last_;
};

// The preview window of a print: pages, zoom, navigation, printing and the exports.
class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  ReportPreview(const PreparedReport& report, bool scaleToPage, QWidget* parent = nullptr);

  PreviewPane* pane() const { return pane_; }
  // Writes the report to the file; the message of a failure, none on success.
  std::optional<QString> exportTo(ExportFormat format, const QString& path);

 public slots:
  void printReport();
  void exportAs(report::ExportFormat format);

 private:
  const PreparedReport& report_;
  bool scaleToPage_;
  PreviewPane* pane_;
};

}  // namespace report
