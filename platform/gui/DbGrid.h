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

  bool titleSort = true;
  std::function<void(int column)> onTitleClick;

  // The selected cells (the current one when none): a line of the column titles, then one line
  // per row of display texts; cells separated by a tab, every line ended by CR LF.
  QString selectionText() const;
  void copySelection() const;

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void followDataset(int row);
  void commitOpenEditor();
  void titleClicked(int section);
  void applyWidths();

  DatasetModel* model_;
  bool syncing_ = false;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
};

}  // namespace gui
