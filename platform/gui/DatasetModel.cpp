/*
 * Presents a db::Dataset as a Qt table model. A private Link receives the dataset's events and
 * hands them to datasetEvent, which resets or repaints the model. Grid columns are resolved by
 * field name into cached Field pointers, which are looked up again when the dataset's
 * fieldsVersion changes. Cells are read by placing the dataset on a row with RowContext. Edits
 * first make the row current with moveTo, then write inside runGuarded, so failures reach
 * reportDataError. Colours come from the style callbacks and are cached for the last cell asked.
 */
#include "platform/gui/DatasetModel.h"

#include <QBrush>
#include <QFont>

#include "platform/db/FieldType.h"
#include "platform/gui/DataError.h"

namespace gui {

// Forwards every dataset event to datasetEvent; the dataset's destruction is handled like an
// activity change, so the model rebuilds its rows and columns.
class DatasetModel::Link : public db::DataLink {
 public:
  explicit Link(DatasetModel& m) : model_(m) {}

 protected:
  void dataEvent(db::DataEvent e, db::Field*) override { model_.datasetEvent(e); }
  void datasetDestroyed() override { model_.datasetEvent(db::DataEvent::ActiveChanged); }

 private:
  DatasetModel& model_;
};

// Link keeps a reference to this model; holding it in link_ ties its lifetime to the model's.
DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent), link_(std::make_unique<Link>(*this)) {}

DatasetModel::~DatasetModel() = default;

// The reset brackets the switch so views drop every old index; the current row is reported
// afterwards, -1 without a dataset.
void DatasetModel::setDataset(db::Dataset* ds) {
  beginResetModel();
  link_->setDataset(ds);
  resolveColumns();
  endResetModel();
  emit currentRowChanged(ds ? ds->currentRow() : -1);
}

db::Dataset* DatasetModel::dataset() const { return link_->dataset(); }

// An empty list turns on automatic columns; the flag is set before resolveColumns because it
// decides whether columns_ is rebuilt there.
void DatasetModel::setColumns(std::vector<GridColumn> columns) {
  beginResetModel();
  autoColumns_ = columns.empty();
  columns_ = std::move(columns);
  resolveColumns();
  endResetModel();
}

void DatasetModel::setReadOnly(bool on) {
  readOnly_ = on;
  // Every cell is reported changed so views ask again for flags, which depend on readOnly_; the
  // guard avoids building index(-1, ...) on an empty model.
  if (rows_ > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
}

void DatasetModel::resolveColumns() {
  db::Dataset* ds = dataset();
  // The model shows no rows without a dataset or while the dataset is inactive.
  rows_ = ds && ds->isActive() ? ds->rowCount() : 0;
  // Drops the one-cell style cache, as rows and columns may now mean something else.
  styleRow_ = -1;
  // Automatic columns: one per visible field, in field order, with only the name set, so titleAt
  // falls back to the field's label.
  if (autoColumns_) {
    columns_.clear();
    if (ds)
      for (int i = 0; i < ds->fieldCount(); ++i)
        if (ds->field(i).isVisible()) {
          GridColumn c;
          c.fieldName = ds->field(i).name();
          columns_.push_back(c);
        }
  }
  fields_.clear();
  // fields_ runs parallel to columns_; a name the dataset lacks gives nullptr, and that column
  // then shows nothing and is not editable.
  for (const GridColumn& c : columns_) fields_.push_back(ds ? ds->findField(c.fieldName) : nullptr);
  // The version is remembered so that fieldAt can tell when its pointers are stale.
  resolvedVersion_ = ds ? ds->fieldsVersion() : 0;
}

db::Field* DatasetModel::fieldAt(int column) const {
  db::Dataset* ds = dataset();
  if (!ds || column < 0 || size_t(column) >= fields_.size()) return nullptr;
  // The lookup is done again lazily here; const_cast is needed because data() and flags() call
  // this from const code.
  if (ds->fieldsVersion() != resolvedVersion_) {
    // fields came or went while this model was not told (controls disabled): look again
    auto& self = const_cast<DatasetModel&>(*this);
    for (size_t i = 0; i < columns_.size(); ++i) self.fields_[i] = ds->findField(columns_[i].fieldName);
    self.resolvedVersion_ = ds->fieldsVersion();
  }
  return fields_[size_t(column)];
}

// The title comes from the column's own title, else the field's display label, else the bare field
// name when the field is not found.
QString DatasetModel::titleAt(int column) const {
  if (column < 0 || size_t(column) >= columns_.size()) return {};
  const GridColumn& c = columns_[size_t(column)];
  if (!c.title.isEmpty()) return c.title;
  if (db::Field* f = fieldAt(column)) return f->displayLabel();
  return c.fieldName;
}

void DatasetModel::datasetEvent(db::DataEvent e) {
  db::Dataset* ds = dataset();
  const int count = ds && ds->isActive() ? ds->rowCount() : 0;
  // Any dataset event may change what a cell looks like, so the style cache is dropped first.
  styleRow_ = -1;
  switch (e) {
    case db::DataEvent::ActiveChanged:
      beginResetModel();
      resolveColumns();
      endResetModel();
      emit currentRowChanged(ds && ds->isActive() ? ds->currentRow() : -1);
      return;
    case db::DataEvent::DataSetChanged:
      // A changed count forces a reset (10 rows becoming 12 cannot be expressed as dataChanged);
      // an equal count only repaints every cell.
      if (count != rows_) {
        beginResetModel();
        rows_ = count;
        endResetModel();
      } else if (rows_ > 0 && !columns_.empty()) {
        emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
      }
      emit currentRowChanged(ds ? ds->currentRow() : -1);
      return;
    case db::DataEvent::Scrolled:
      if (rows_ > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
      emit currentRowChanged(ds ? ds->currentRow() : -1);
      return;
    // These events touch only the current row, so only that row is repainted; r is checked against
    // rows_ so no index outside the model is made.
    case db::DataEvent::RecordChanged:
    case db::DataEvent::FieldChanged:
    case db::DataEvent::StateChanged: {
      const int r = ds ? ds->currentRow() : -1;
      if (r >= 0 && r < rows_ && !columns_.empty()) emit dataChanged(index(r, 0), index(r, int(columns_.size()) - 1));
      return;
    }
    // Forwarded so a view can write the text of an open cell editor before the dataset posts.
    case db::DataEvent::UpdateRecord: emit updateRecord(); return;
    case db::DataEvent::CheckBrowseMode: return;
  }
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

// checkedValue is first converted to the field's type; a failed conversion, or a null value,
// always shows the box unticked. For example, checkedValue 1 on an integer field ticks the box
// only for the value 1.
bool DatasetModel::isChecked(const GridColumn& c, const db::Field& f, const QVariant& v) const {
  bool ok = false;
  const QVariant on = db::convertValue(f.type(), c.checkedValue, &ok);
  return ok && db::compareValues(f.type(), v, on, false) == 0 && !v.isNull();
}

// A one-cell cache: BackgroundRole, ForegroundRole and FontRole ask for the same cell one after
// another, so the callbacks run once per cell rather than three times.
CellStyle DatasetModel::styleOf(int row, int column) const {
  if (row == styleRow_ && column == styleColumn_) return style_;
  CellStyle s;
  db::Dataset* ds = dataset();
  // selected is set before the callbacks run, so they can see it and colour the current row.
  s.selected = ds && row == ds->currentRow();
  if (ds && (onRowStyle || onCellStyle)) {
    // RowContext makes the dataset read the painted row while the callbacks run, without moving
    // its current row.
    db::Dataset::RowContext ctx(*ds, row);
    try {
      if (onRowStyle) onRowStyle(*ds, s);
      if (onCellStyle)
        if (db::Field* f = fieldAt(column)) onCellStyle(*ds, *f, column, s);
    } catch (const std::exception&) {
      // a colour is not worth a message box per painted cell
    }
  }
  // A style is cached even when a callback threw part way through, so the same cell does not retry
  // the callbacks.
  styleRow_ = row;
  styleColumn_ = column;
  style_ = s;
  return s;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  db::Dataset* ds = dataset();
  // Rows past the dataset's count give no data, whatever the view still asks for.
  if (!ds || !index.isValid() || !ds->isActive() || index.row() >= ds->rowCount()) return {};
  const int column = index.column();
  db::Field* f = fieldAt(column);
  if (!f) return {};
  const GridColumn& c = columns_[size_t(column)];
  try {
    switch (role) {
      case Qt::DisplayRole: {
        // A check box column shows no text; its state comes through CheckStateRole instead.
        if (c.checkBox) return {};
        db::Dataset::RowContext ctx(*ds, index.row());
        return f->displayText();
      }
      case Qt::EditRole: {
        db::Dataset::RowContext ctx(*ds, index.row());
        return f->editText();
      }
      case Qt::CheckStateRole: {
        if (!c.checkBox) return {};
        db::Dataset::RowContext ctx(*ds, index.row());
        return isChecked(c, *f, f->value()) ? Qt::Checked : Qt::Unchecked;
      }
      case Qt::TextAlignmentRole: {
        Qt::Alignment a = c.alignment;
        // Without an explicit horizontal alignment, numeric fields go right and others left;
        // without a vertical one, cells are centred vertically.
        if (!(a & Qt::AlignHorizontal_Mask)) a |= f->isNumeric() ? Qt::AlignRight : Qt::AlignLeft;
        if (!(a & Qt::AlignVertical_Mask)) a |= Qt::AlignVCenter;
        return int(a);
      }
      case Qt::BackgroundRole: {
        const CellStyle s = styleOf(index.row(), column);
        return s.background.isValid() ? QVariant(QBrush(s.background)) : QVariant();
      }
      case Qt::ForegroundRole: {
        const CellStyle s = styleOf(index.row(), column);
        return s.foreground.isValid() ? QVariant(QBrush(s.foreground)) : QVariant();
      }
      case Qt::FontRole: {
        const CellStyle s = styleOf(index.row(), column);
        if (!s.bold && !s.italic) return {};
        QFont font;
        font.setBold(s.bold);
        font.setItalic(s.italic);
        return font;
      }
      default: return {};
    }
  } catch (const std::exception&) {
    // Exceptions from any role end here, so a single failing cell never stops the painting.
    return {};  // a calculated field that fails shows empty rather than breaking the paint
  }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return titleAt(section);
  // Vertical headers number rows from 1.
  return section + 1;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  db::Dataset* ds = dataset();
  db::Field* f = fieldAt(index.column());
  const GridColumn& c = columns_[size_t(index.column())];
  // A cell is editable only when the model, the dataset, the column and the field all allow it and
  // the field is not calculated.
  const bool editable = ds && f && !readOnly_ && !ds->isReadOnly() && !c.readOnly && !f->isReadOnly() &&
                        f->kind() != db::FieldKind::Calculated;
  // Check box columns are toggled, never opened in a text editor.
  if (editable) fl |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  return fl;
}

bool DatasetModel::moveTo(int row) {
  db::Dataset* ds = dataset();
  if (!ds || !ds->isActive()) return false;
  // Asking for the row that is already current succeeds without touching the dataset.
  if (ds->currentRow() == row) return true;
  // by the row itself: posting or dropping the current row may shift the positions
  const db::Bookmark target = ds->bookmarkAt(row);
  return runGuarded([&] { ds->gotoBookmark(target); });
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  db::Dataset* ds = dataset();
  db::Field* f = fieldAt(index.column());
  if (!ds || !f || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
  if (!moveTo(index.row())) return false;
  // A copy, since edit() or setValue can raise dataset events that rebuild columns_, which would
  // leave a reference dangling.
  const GridColumn c = columns_[size_t(index.column())];
  return runGuarded([&] {
    if (role == Qt::CheckStateRole) {
      if (!c.checkBox) return;
      ds->edit();
      // Any check state other than Qt::Checked writes uncheckedValue.
      f->setValue(value.toInt() == Qt::Checked ? c.checkedValue : c.uncheckedValue);
    } else if (role == Qt::EditRole) {
      if (!ds->isEditing() && f->editText() == value.toString()) return;  // nothing typed
      ds->edit();
      f->setText(value.toString());
    }
  });
}

void DatasetModel::sort(int column, Qt::SortOrder order) {
  db::Dataset* ds = dataset();
  db::Field* f = fieldAt(column);
  if (!ds || !f) return;
  // The sort spec is the field name, with " DESC" added for descending order; for example, a field
  // NAME sorted descending gives "NAME DESC".
  runGuarded([&] { ds->setSortFields(f->name() + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString())); });
}

}  // namespace gui
