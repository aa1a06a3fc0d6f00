#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Dataset.h"

namespace gui {

// A column of a grid: the field it shows and how.
struct GridColumn {
  QString fieldName;
  QString title;        // empty: the field's display label
  int width = -1;       // pixels; -1: from the field's display width
  bool readOnly = false;
  bool visible = true;
  bool checkBox = false;               // shown and edited as a check box
  QVariant checkedValue = true;        // the field's value for a ticked box ('T', 1, ...)
  QVariant uncheckedValue = false;
  Qt::Alignment alignment = {};        // none: numbers to the right, the rest to the left
};

// How one cell is painted; colour callbacks fill it in.
struct CellStyle {
  QColor background;  // invalid: the grid's own
  QColor foreground;
  bool bold = false;
  bool italic = false;
  bool selected = false;  // given: the cell is in the dataset's current row
};

// A table model over a dataset: one row per row of the dataset (a row being inserted included),
// one column per grid column. Reads rows without moving the cursor; editing moves the cursor to
// the edited row and writes through the dataset, so its events and checks apply. Errors go to
// reportDataError. Rows are read only when shown, so a dataset of any size opens at once.
class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DatasetModel(QObject* parent = nullptr);
  ~DatasetModel() override;

  void setDataset(db::Dataset* ds);
  db::Dataset* dataset() const;

  // Empty: every visible field of the dataset, with its label.
  void setColumns(std::vector<GridColumn> columns);
  const std::vector<GridColumn>& columns() const { return columns_; }
  bool hasOwnColumns() const { return !autoColumns_; }
  GridColumn& column(int i) { return columns_.at(size_t(i)); }
  db::Field* fieldAt(int column) const;
  QString titleAt(int column) const;

  void setReadOnly(bool on);
  bool isReadOnly() const { return readOnly_; }

  // Colours per row and per cell. While they run the dataset reads the painted row, so they
  // read its fields as usual (ds.fieldByName("X")); the cell callback runs after the row one.
  std::function<void(db::Dataset&, CellStyle&)> onRowStyle;
  std::function<void(db::Dataset&, const db::Field&, int column, CellStyle&)> onCellStyle;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // Sorts the dataset on the column's field (client-side).
  void sort(int column, Qt::SortOrder order) override;

  // Makes the row shown at that position current in the dataset (posting a pending edit first,
  // which may move it); false when refused.
  bool moveTo(int row);

 signals:
  // The dataset's current row is now this one (-1: none).
  void currentRowChanged(int row);
  // The dataset is about to post: a view writes the text of a cell being edited first.
  void updateRecord();

 private:
  class Link;
  void datasetEvent(db::DataEvent e);
  void resolveColumns();
  CellStyle styleOf(int row, int column) const;
  bool isChecked(const GridColumn& c, const db::Field& f, const QVariant& v) const;

  std::unique_ptr<Link> link_;
  std::vector<GridColumn> columns_;
  bool autoColumns_ = true;
  std::vector<db::Field*> fields_;
  quint64 resolvedVersion_ = 0;
  bool readOnly_ = false;
  int rows_ = 0;
  mutable int styleRow_ = -1;
  mutable int styleColumn_ = -1;
  mutable CellStyle style_;
};

}  // namespace gui
