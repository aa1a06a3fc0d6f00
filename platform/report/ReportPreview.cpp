/*
 * Shows a prepared report one page at a time and wraps that view in a print-preview dialog.
 * PreviewPane keeps the report pointer, the 1-based current page and either a fixed zoom or a fit
 * mode. Every change goes through refresh(), which renders the current page to an image at the
 * effective zoom and then syncs the toolbar through updateControls(). ReportPreview puts print and
 * export entries in front of the pane's own toolbar actions and hands them to printReport and
 * exportReport, showing any ReportError message in a message box.
 */
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/MessageBox.h"
#include "platform/report/Render.h"
#include "platform/report/ReportError.h"

namespace report {

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  toolBar_ = new QToolBar(this);
  layout->addWidget(toolBar_);
  first_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("Pierwsza strona"),
                               this, &PreviewPane::firstPage);
  prev_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Poprzednia strona"),
                              this, &PreviewPane::previousPage);
  pageBox_ = new QSpinBox(this);
  pageBox_->setMinimum(0);
  pageBox_->setToolTip(QStringLiteral("Numer strony"));
  toolBar_->addWidget(pageBox_);
  pageOf_ = new QLabel(this);
  toolBar_->addWidget(pageOf_);
  next_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Następna strona"),
                              this, &PreviewPane::nextPage);
  last_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Ostatnia strona"),
                              this, &PreviewPane::lastPage);
  first_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
  last_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
  toolBar_->addSeparator();
  QAction* out = toolBar_->addAction(QStringLiteral("Pomniejsz"), this, &PreviewPane::zoomOut);
  out->setIconText(QStringLiteral("−"));
  zoomBox_ = new QComboBox(this);
  zoomBox_->addItem(QStringLiteral("Szerokość strony"));
  zoomBox_->addItem(QStringLiteral("Cała strona"));
  // Fixed zoom items carry their percentage as item data; indexes 0 and 1 are the two fit modes,
  // and the activated handler below relies on that order.
  for (int z : {50, 75, 100, 125, 150, 200, 300}) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
  toolBar_->addWidget(zoomBox_);
  QAction* in = toolBar_->addAction(QStringLiteral("Powiększ"), this, &PreviewPane::zoomIn);
  in->setIconText(QStringLiteral("+"));

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  canvas_ = new QLabel;
  canvas_->setAlignment(Qt::AlignCenter);
  scroll_->setWidget(canvas_);
  // The label is sized to the image by refresh(), so scroll bars appear only when the page is
  // larger than the view.
  scroll_->setWidgetResizable(false);
  scroll_->viewport()->installEventFilter(this);
  layout->addWidget(scroll_, 1);

  // updateControls() sets the box with its signals blocked, so this handler only reacts to the
  // user; the page_ check drops an echo of the page already shown.
  connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) {
    if (v != page_) goToPage(v);
  });
  connect(zoomBox_, &QComboBox::activated, this, [this](int i) {
    if (i == 0)
      setFit(Fit::PageWidth);
    else if (i == 1)
      setFit(Fit::WholePage);
    else
      setZoom(zoomBox_->itemData(i).toInt() / 100.0);
  });
  setFocusPolicy(Qt::StrongFocus);
  // With no report yet the box's range is 0 to 0 and all four navigation actions are disabled.
  updateControls();
}

void PreviewPane::setReport(const PreparedReport* report) {
  report_ = report;
  // Keeps the current page when the new report still has it and clamps it otherwise; a report with
  // no pages gives 0. Going from no report to one with pages lands on page 1, and page 7 with a
  // new 5-page report becomes page 5.
  page_ = pageCount() > 0 ? std::clamp(page_, 1, pageCount()) : 0;
  refresh();
}

int PreviewPane::pageCount() const { return report_ ? report_->pageCount() : 0; }

void PreviewPane::goToPage(int page) {
  // Out-of-range requests are clamped, so previousPage on page 1 and nextPage on the last page do
  // nothing. A newly shown page starts at its top, and pageChanged is emitted only when the page
  // really changes.
  if (pageCount() == 0) return;
  page = std::clamp(page, 1, pageCount());
  if (page == page_) return;
  page_ = page;
  refresh();
  scroll_->verticalScrollBar()->setValue(0);
  emit pageChanged(page_);
}

void PreviewPane::setZoom(double zoom) {
  // Any explicit zoom leaves fit mode; the zoom stays between 10% and 800%.
  zoom_ = std::clamp(zoom, 0.1, 8.0);
  fit_ = Fit::None;
  refresh();
}

void PreviewPane::setFit(Fit fit) {
  // Leaving fit mode keeps the zoom the fit had produced, so the page does not change size.
  if (fit == Fit::None) zoom_ = effectiveZoom();
  fit_ = fit;
  refresh();
}

// Steps are a factor of 1.25 from the zoom actually shown: 100% goes to 125% and then to 156%.
// From a fitted page the step starts at the fitted value.
void PreviewPane::zoomIn() { setZoom(effectiveZoom() * 1.25); }
void PreviewPane::zoomOut() { setZoom(effectiveZoom() / 1.25); }

double PreviewPane::effectiveZoom() const {
  // Without a fit, or with no page, the stored zoom applies.
  if (fit_ == Fit::None || page_ == 0) return zoom_;
  const QSizeF mm = report_->pages[size_t(page_ - 1)].size;
  const double pxPerMm = logicalDpiX() / 25.4;
  // 16 px on each axis are kept for the frame and scroll bars. For example, an A4 page 210 mm wide
  // at 96 logical dpi is about 794 px, and a viewport 816 px wide leaves 800 px, so PageWidth
  // gives about 1.008.
  const QSize view = scroll_->viewport()->size() - QSize(16, 16);
  const double byWidth = view.width() / (mm.width() * pxPerMm);
  if (fit_ == Fit::PageWidth) return std::max(0.1, byWidth);
  // WholePage takes the smaller of the width and height ratios so the whole page is visible; both
  // fit modes stop at 10%.
  return std::max(0.1, std::min(byWidth, view.height() / (mm.height() * pxPerMm)));
}

void PreviewPane::refresh() {
  // With no page the canvas shows a text in place of an image, and the label is resized to fit
  // that text.
  if (page_ == 0 || !report_) {
    image_ = QImage();
    canvas_->setPixmap(QPixmap());
    canvas_->setText(QStringLiteral("Wydruk nie ma żadnej strony."));
    canvas_->adjustSize();
    updateControls();
    return;
  }
  // The zoom used is remembered so the event filter can tell whether a resize changes it enough to
  // render again.
  shownZoom_ = effectiveZoom();
  // The resolution is the screen's logical dpi times the zoom, the same pixels-per-millimetre
  // scale that effectiveZoom() uses for its fit.
  const double dpi = logicalDpiX() * shownZoom_;
  image_ = renderPage(report_->pages[size_t(page_ - 1)], dpi);
  canvas_->setPixmap(QPixmap::fromImage(image_));
  canvas_->resize(image_.size());
  updateControls();
}

void PreviewPane::updateControls() {
  const int n = pageCount();
  // Signals are blocked while the range and value are set, so the valueChanged handler does not
  // navigate.
  pageBox_->blockSignals(true);
  pageBox_->setRange(n > 0 ? 1 : 0, n);
  pageBox_->setValue(page_);
  pageBox_->blockSignals(false);
  pageOf_->setText(QStringLiteral(" z %1 ").arg(n));
  first_->setEnabled(page_ > 1);
  prev_->setEnabled(page_ > 1);
  next_->setEnabled(page_ < n);
  last_->setEnabled(page_ < n);
  zoomBox_->blockSignals(true);
  if (fit_ == Fit::PageWidth) {
    zoomBox_->setCurrentIndex(0);
  } else if (fit_ == Fit::WholePage) {
    zoomBox_->setCurrentIndex(1);
  } else {
    // A zoom that is not among the items, such as 156% after two zoom-ins from 100%, is added as a
    // new item carrying its rounded percentage, so choosing it later sets that zoom again.
    const QString text = QStringLiteral("%1%").arg(qRound(zoom_ * 100));
    int i = zoomBox_->findText(text);
    if (i < 0) {
      zoomBox_->addItem(text, qRound(zoom_ * 100));
      i = zoomBox_->count() - 1;
    }
    zoomBox_->setCurrentIndex(i);
  }
  zoomBox_->blockSignals(false);
}

// The page is rendered again only when the fitted zoom moves by more than 1% of the one shown:
// from 1.000, a new value of 1.005 is ignored while 1.02 renders again.
bool PreviewPane::eventFilter(QObject* watched, QEvent* e) {
  // the fitted zoom follows the visible area (scroll bars coming and going change it a little)
  if (watched == scroll_->viewport() && e->type() == QEvent::Resize && fit_ != Fit::None && page_ > 0 &&
      std::abs(effectiveZoom() - shownZoom_) > 0.01 * shownZoom_)
    refresh();
  return QWidget::eventFilter(watched, e);
}

void PreviewPane::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_PageDown:
      nextPage();
      break;
    case Qt::Key_PageUp:
      previousPage();
      break;
    case Qt::Key_Plus:
      zoomIn();
      break;
    case Qt::Key_Minus:
      zoomOut();
      break;
    // Keys not handled here go to the base class.
    default:
      QWidget::keyPressEvent(e);
  }
}

ReportPreview::ReportPreview(const PreparedReport& report, bool scaleToPage, QWidget* parent)
    : QDialog(parent), report_(report), scaleToPage_(scaleToPage) {
  setWindowTitle(report.title.isEmpty() ? QStringLiteral("Podgląd wydruku")
                                        : QStringLiteral("Podgląd wydruku – %1").arg(report.title));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* layout = new QVBoxLayout(this);
  pane_ = new PreviewPane(this);
  QToolBar* bar = pane_->toolBar();
  // Print and export are inserted in front of the pane's first action, so they sit at the left end
  // of the toolbar, followed by a separator.
  QAction* before = bar->actions().value(0);
  QAction* print = new QAction(QStringLiteral("Drukuj"), this);
  print->setShortcut(QKeySequence::Print);
  connect(print, &QAction::triggered, this, &ReportPreview::printReport);
  bar->insertAction(before, print);
  auto* exportButton = new QToolButton(this);
  exportButton->setText(QStringLiteral("Eksportuj"));
  exportButton->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(exportButton);
  const std::pair<const char*, ExportFormat> formats[] = {
      {"PDF...", ExportFormat::Pdf},   {"HTML...", ExportFormat::Html}, {"CSV...", ExportFormat::Csv},
      {"Excel (XLSX)...", ExportFormat::Xlsx}, {"RTF...", ExportFormat::Rtf}, {"Tekst...", ExportFormat::Text},
      {"Obrazy PNG...", ExportFormat::Png}};
  for (const auto& [text, format] : formats) {
    // The structured binding is copied into a plain variable so the lambda can capture it by
    // value.
    const ExportFormat f = format;
    menu->addAction(QString::fromUtf8(text), this, [this, f] { exportAs(f); });
  }
  exportButton->setMenu(menu);
  bar->insertWidget(before, exportButton);
  bar->insertSeparator(before);
  layout->addWidget(pane_, 1);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // setReport() already lands on page 1 when the report has pages.
  pane_->setReport(&report_);
  pane_->firstPage();
  resize(900, 1000);
}

void ReportPreview::printReport() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Drukuj"));
  // The range starts at 1 even for a report with no pages, so the dialog always gets a valid
  // range.
  dialog.setMinMax(1, std::max(1, report_.pageCount()));
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    report::printReport(report_, printer, scaleToPage_);
  } catch (const ReportError& e) {
    gui::messageBox().show(e.message(), QStringLiteral("BŁĄD"));
  }
}

void ReportPreview::exportAs(ExportFormat format) {
  struct Kind {
    const char* caption;
    const char* filter;
    const char* suffix;
  };
  static const std::pair<ExportFormat, Kind> kinds[] = {
      {ExportFormat::Pdf, {"Eksport do PDF", "Pliki PDF (*.pdf)", "pdf"}},
      {ExportFormat::Html, {"Eksport do HTML", "Strony HTML (*.html *.htm)", "html"}},
      {ExportFormat::Csv, {"Eksport do CSV", "Pliki CSV (*.csv)", "csv"}},
      {ExportFormat::Xlsx, {"Eksport do arkusza Excel", "Arkusze Excel (*.xlsx)", "xlsx"}},
      {ExportFormat::Rtf, {"Eksport do RTF", "Dokumenty RTF (*.rtf)", "rtf"}},
      {ExportFormat::Text, {"Eksport do pliku tekstowego", "Pliki tekstowe (*.txt)", "txt"}},
      {ExportFormat::Png, {"Eksport do obrazów PNG", "Obrazy PNG (*.png)", "png"}}};
  for (const auto& [f, k] : kinds) {
    if (f != format) continue;
    // The offered file name is the title, or wydruk when there is none, with characters that file
    // systems reject replaced by an underscore: a title Zestawienie A/B offers Zestawienie
    // A_B.pdf.
    QString name = report_.title.isEmpty() ? QStringLiteral("wydruk") : report_.title;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8(k.caption),
                                                name + u'.' + QLatin1String(k.suffix), QString::fromUtf8(k.filter));
    if (path.isEmpty()) return;
    // A name typed without an extension gets the format's suffix; a name with any other extension
    // is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += u'.' + QLatin1String(k.suffix);
    if (auto error = exportTo(format, path)) gui::messageBox().show(*error, QStringLiteral("BŁĄD"));
    return;
  }
}

std::optional<QString> ReportPreview::exportTo(ExportFormat format, const QString& path) {
  // The wait cursor is restored on both paths: before the error message is returned and after a
  // successful export.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    exportReport(report_, format, path);
  } catch (const ReportError& e) {
    QApplication::restoreOverrideCursor();
    return e.message();
  }
  QApplication::restoreOverrideCursor();
  return std::nullopt;
}

}  // namespace report
