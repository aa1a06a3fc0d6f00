#pragma once
#include <QString>
#include <QTableView>
#include <functional>
#include <vector>

#include "platform/gui/DatasetModel.h"

namespace gui {

// A grid over a dataset. Its current row is the dataset's: moving in the grid moves the cursor
// (posting a pending edit; a refused post keeps the grid on the row), moving the cursor moves the
// grid. In-place editing writes through the dataset; Escape cancels the row's changes.
// Title click sorts on the column's field (again: descending) unless onTitleClick is set.
// Ctrl+C copies the selected cells as text.
class DbGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DbGrid(QWidget* parent = nullptr);
  ~DbGrid() override;

  void setDataset(db::Dataset* ds);
  db::Dataset* dataset() const { return model_->dataset(); }
  DatasetModel* datasetModel() const { return model_; }

  // Columns in order; none: every visible field.
  // The returned column may be changed further (checkBox, readOnly...); refreshColumns() shows
  // changes made after the grid is on screen.
  GridColumn& addColumn(const QString& fieldName, const QString& title = {}, int width = -1);
  void setColumns(std::vector<GridColumn> columns);
  void refreshColumns();
  const std::vector<GridColumn>& columns() const { return model_->columns(); }
  // The index of the column showing the field, -1 when none.
  int columnOf(const QString& fieldName) const;

  void setReadOnly(bool on);
  bool isReadOnly() const { return model_->isReadOnly(); }
  // Whole rows are selected instead of cells.
  void setRowSelect(bool on);

  // Colours: see DatasetModel. A colour given for a selected cell replaces the highlight.
  void setRowStyle(std::function<void(db::Dataset&, CellStyle&)> f) { model_->onRowStyle = std::move(f); }
  void setCellStyle(std::function<void(db::Dataset&, const db::Field&, int, CellStyle&)> f) {
    model_->onCellStyle = std::move(f);
  }

  // Rows are added from the keyboard as in a data-entry grid: Insert inserts a row, Down on the
  // last row appends one, a character typed into an empty grid starts a new row with it. Only
  // while the grid is not read-only; off by default.
  bool appendsRows = false;

  bool titleSort = true;
  std::function<void(int column)> onTitleClick;

  // The selected cells (the current one when none): a line of the column titles, then one line
  // per row of display texts; cells separated by a tab, every line ended by CR LF.
  QString selectionText() const;
  void copySelection() const;

  // A sums row under the rows, none by default: the caption in the column of captionField and,
  // under every other column, the text that text gives for its field (empty: nothing). It
  // follows the columns' widths and the horizontal scroll; refreshFooter() repaints it after
  // the sums changed.
  void setFooter(const QString& captionField, const QString& caption, std::function<QString(const QString&)> text);
  bool hasFooter() const { return footer_ != nullptr; }
  // What the footer shows under the column ("" without a footer).
  QString footerText(int column) const;
  void refreshFooter();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;
  void updateGeometries() override;

 private:
  void followDataset(int row);
  bool addRowFromKey(QKeyEvent* event);
  void commitOpenEditor();
  void titleClicked(int section);
  void applyWidths();

  class Footer;
  DatasetModel* model_;
  Footer* footer_ = nullptr;
  bool footerLayout_ = false;
  QString footerCaptionField_, footerCaption_;
  std::function<QString(const QString&)> footerText_;
  bool syncing_ = false;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
};

}  // namespace gui
