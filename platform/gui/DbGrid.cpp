/*
 * Shows a dataset in a QTableView through a DatasetModel and keeps the view's current row and the
 * dataset's cursor in step both ways. The model's currentRowChanged moves the view through
 * followDataset, and currentChanged moves the dataset; syncing_ stops each move from bouncing
 * back. A private delegate gives open lookup fields a combo box of lookup values and limits string
 * editors to the field size. Keys insert, append or cancel rows through runGuarded, and title
 * clicks set the dataset's sort fields. An optional Footer child sits in a bottom viewport margin
 * that updateGeometries reserves.
 */
#include "platform/gui/DbGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <set>

#include "platform/gui/DataError.h"

namespace gui {

namespace {

// Lookup fields are edited with a list of the lookup dataset's values; a colour a callback gave
// a selected cell replaces the highlight.
class DbGridDelegate : public QStyledItemDelegate {
 public:
  DbGridDelegate(DatasetModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  // Only lookup fields whose lookup dataset is open get a combo box; it lists the result field's
  // display text for every lookup row, read by putting a RowContext on each row, and stays empty
  // without a result field. Every other field gets the default editor, and a line edit is limited
  // to the string field's size when that size is positive.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    db::Field* f = model_->fieldAt(index.column());
    if (f && f->kind() == db::FieldKind::Lookup && f->lookupDataset() && f->lookupDataset()->isActive()) {
      db::Dataset& ld = *f->lookupDataset();
      db::Field* rf = ld.findField(f->lookupResultField());
      auto* box = new QComboBox(parent);
      if (rf)
        for (int r = 0; r < ld.rowCount(); ++r) {
          db::Dataset::RowContext ctx(ld, r);
          box->addItem(rf->displayText());
        }
      return box;
    }
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && f && f->type() == db::FieldType::String && f->size() > 0)
      edit->setMaxLength(f->size());
    return w;
  }

  // The combo box is matched by text, not by key; findText gives -1 for an unknown text, which
  // leaves no item chosen.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  // The model receives the chosen display text as the edit value, not a key.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, box->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

 protected:
  // Only for selected cells: a background from the model replaces the highlight brush. The text
  // takes the model's foreground or, without one, the normal text brush, so it stays readable on
  // that background.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected)) return;
    const QVariant bg = index.data(Qt::BackgroundRole);
    if (!bg.isValid()) return;
    option->palette.setBrush(QPalette::Highlight, bg.value<QBrush>());
    const QVariant fg = index.data(Qt::ForegroundRole);
    option->palette.setBrush(QPalette::HighlightedText,
                             fg.isValid() ? fg.value<QBrush>() : option->palette.brush(QPalette::Text));
  }

 private:
  DatasetModel* model_;
};

}  // namespace

// The sums row: one cell per shown column, placed like the columns above it.
class DbGrid::Footer : public QWidget {
 public:
  explicit Footer(DbGrid* grid) : QWidget(grid), grid_(grid) { setAutoFillBackground(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    // dx turns viewport x positions into footer x positions. It is zero once updateGeometries has
    // put the footer at the viewport's left, and columnViewportPosition already includes the
    // horizontal scroll.
    const int dx = grid_->viewport()->x() - x();
    for (int c = 0; c < grid_->model_->columnCount(); ++c) {
      if (grid_->isColumnHidden(c)) continue;
      const QRect cell(grid_->columnViewportPosition(c) + dx, 0, grid_->columnWidth(c), height() - 1);
      // Hidden columns get no cell, and cells scrolled wholly outside the footer are not drawn.
      if (cell.right() < 0 || cell.left() > width()) continue;
      p.setPen(palette().color(QPalette::Mid));
      p.drawRect(cell.adjusted(0, 0, -1, 0));
      const QString t = grid_->footerText(c);
      if (t.isEmpty()) continue;
      p.setPen(palette().color(QPalette::WindowText));
      db::Field* f = grid_->model_->fieldAt(c);
      const bool liczba = f && f->isNumeric();
      // Numeric fields are right-aligned; the insets keep the text off the cell border.
      p.drawText(cell.adjusted(3, 0, -4, 0), Qt::AlignVCenter | (liczba ? Qt::AlignRight : Qt::AlignLeft), t);
    }
  }

 private:
  DbGrid* grid_;
};

// Row height is the font height plus 6, which updateGeometries also uses for the footer height.
// setReadOnly(false) is called so that the edit triggers and the model's read-only flag start out
// matching.
DbGrid::DbGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
  setModel(model_);
  setItemDelegate(new DbGridDelegate(model_, this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSortingEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  setReadOnly(false);
  connect(model_, &DatasetModel::currentRowChanged, this, &DbGrid::followDataset);
  // a save from a button or a navigator takes the cell being typed in, as Enter would
  connect(model_, &DatasetModel::updateRecord, this, &DbGrid::commitOpenEditor);
  // Every model reset applies the column widths again.
  connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::applyWidths);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DbGrid::titleClicked);
  // A width the user drags is stored in the column, so a later reset keeps it; applyWidths sets
  // syncing_ so that its own widths are not stored back.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (!syncing_ && section >= 0 && size_t(section) < model_->columns().size()) model_->column(section).width = size;
  });
}

DbGrid::~DbGrid() = default;

// Pushes the open editor's text into the model before the dataset posts; without this, a save
// would lose the cell being typed.
void DbGrid::commitOpenEditor() {
  if (state() != QAbstractItemView::EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
}

// A new dataset forgets the sort column, so the next title click sorts ascending.
void DbGrid::setDataset(db::Dataset* ds) {
  sortColumn_ = -1;
  horizontalHeader()->setSortIndicatorShown(false);
  model_->setDataset(ds);
}

// When the model still shows every field, the first call starts an empty list, so the grid then
// shows only this column. Each call sets the whole list again.
GridColumn& DbGrid::addColumn(const QString& fieldName, const QString& title, int width) {
  std::vector<GridColumn> cols = model_->hasOwnColumns() ? model_->columns() : std::vector<GridColumn>{};
  GridColumn c;
  c.fieldName = fieldName;
  c.title = title;
  c.width = width;
  cols.push_back(c);
  model_->setColumns(std::move(cols));
  return model_->column(int(model_->columns().size()) - 1);
}

void DbGrid::setColumns(std::vector<GridColumn> columns) { model_->setColumns(std::move(columns)); }

// Sets the current columns again, so that the model takes in changes made to them in place; a grid
// without its own columns goes back to every field.
void DbGrid::refreshColumns() { model_->setColumns(model_->hasOwnColumns() ? model_->columns() : std::vector<GridColumn>{}); }

// Compares case-insensitively and returns the first match.
int DbGrid::columnOf(const QString& fieldName) const {
  const auto& cols = model_->columns();
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

// Read-only also removes every edit trigger, so no editor opens. Otherwise a double click, the
// edit key or any typed key opens one.
void DbGrid::setReadOnly(bool on) {
  model_->setReadOnly(on);
  setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
}

void DbGrid::setRowSelect(bool on) {
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

// A width of zero or less is the wider of the field's display width (10 without a field) and the
// title length, in average characters, plus 12 pixels. For example, display width 8, a six-letter
// title and 7-pixel characters give max(8, 6) * 7 + 12 = 68.
void DbGrid::applyWidths() {
  syncing_ = true;
  const int ch = fontMetrics().averageCharWidth();
  const auto& cols = model_->columns();
  for (size_t i = 0; i < cols.size(); ++i) {
    const GridColumn& c = cols[i];
    int w = c.width;
    if (w <= 0) {
      db::Field* f = model_->fieldAt(int(i));
      w = std::max(f ? f->displayWidth() : 10, int(model_->titleAt(int(i)).size())) * ch + 12;
    }
    setColumnWidth(int(i), w);
    setColumnHidden(int(i), !c.visible);
  }
  syncing_ = false;
}

// Does nothing for a row out of range or a row that is already current. It keeps the current
// column but steps right past hidden ones, stopping at the last column, and sets syncing_ so that
// currentChanged does not move the dataset back.
void DbGrid::followDataset(int row) {
  if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0) return;
  if (currentIndex().isValid() && currentIndex().row() == row) return;
  int column = currentIndex().isValid() ? currentIndex().column() : 0;
  while (column < model_->columnCount() - 1 && isColumnHidden(column)) ++column;
  syncing_ = true;
  const QModelIndex idx = model_->index(row, column);
  setCurrentIndex(idx);
  scrollTo(idx);
  syncing_ = false;
}

// Moves the dataset to the row the user chose. This is skipped while followDataset is moving the
// grid, and when the row is already the dataset's.
void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  db::Dataset* ds = dataset();
  if (syncing_ || !current.isValid() || !ds || !ds->isActive() || current.row() == ds->currentRow()) return;
  if (!model_->moveTo(current.row())) {
    // refused (a post failed or was aborted): back to the dataset's row once this event is over
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (db::Dataset* d = dataset()) followDataset(d->currentRow());
        },
        Qt::QueuedConnection);
  }
}

// Copy is handled before the base class. Escape cancels the row's pending changes only when no
// cell editor is open; with an editor open, the base handles it.
void DbGrid::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copySelection();
    return;
  }
  if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState) {
    if (db::Dataset* ds = dataset(); ds && ds->isActive() && ds->isEditing()) {
      runGuarded([ds] { ds->cancel(); });
      return;
    }
  }
  if (appendsRows && addRowFromKey(event)) return;
  QTableView::keyPressEvent(event);
}

// Returns true when the key is used up. It does nothing for a read-only grid, an open editor, an
// inactive dataset or Ctrl/Alt chords. naOstatnim also counts an empty dataset, and
// naPoczatekWiersza goes to the first shown writable column of the current row, stopping at the
// last column.
bool DbGrid::addRowFromKey(QKeyEvent* event) {
  db::Dataset* ds = dataset();
  if (isReadOnly() || state() == QAbstractItemView::EditingState || !ds || !ds->isActive()) return false;
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const bool naOstatnim = ds->isEmpty() || currentIndex().row() == model_->rowCount() - 1;
  const auto naPoczatekWiersza = [this] {
    int kolumna = 0;
    const auto& cols = model_->columns();
    while (kolumna < int(cols.size()) - 1 && (isColumnHidden(kolumna) || cols[size_t(kolumna)].readOnly)) ++kolumna;
    if (model_->rowCount() > 0) setCurrentIndex(model_->index(currentIndex().isValid() ? currentIndex().row() : 0, kolumna));
  };
  if (event->key() == Qt::Key_Insert) {
    if (runGuarded([ds] { ds->insert(); })) naPoczatekWiersza();
    return true;
  }
  // The edited row is posted before appending; if either step throws, runGuarded returns false and
  // the cursor is not moved.
  if (event->key() == Qt::Key_Down && naOstatnim) {
    // an untouched new row stays the only one
    if (ds->state() == db::DatasetState::Insert && !ds->isModified()) return true;
    if (runGuarded([ds] {
          if (ds->isEditing()) ds->post();
          ds->append();
        }))
      naPoczatekWiersza();
    return true;
  }
  const QString tekst = event->text();
  // Only printable text starts a row, so keys such as Tab or Enter in an empty grid pass through
  // unchanged.
  if (ds->isEmpty() && !tekst.isEmpty() && tekst.at(0).isPrint()) {
    if (!runGuarded([ds] { ds->append(); })) return true;
    naPoczatekWiersza();
    return false;  // the grid opens the editor with the typed character
  }
  return false;
}

// Clicking a new column sorts ascending, a second click on it sorts descending, and a third
// ascending again: with sortColumn_ 2 ascending, clicking 2 gives desc = true. The sort spec is
// the field name plus " DESC". The indicator and the remembered column change only after
// setSortFields succeeded.
void DbGrid::titleClicked(int section) {
  if (onTitleClick) {
    onTitleClick(section);
    return;
  }
  db::Dataset* ds = dataset();
  db::Field* f = model_->fieldAt(section);
  if (!titleSort || !ds || !f || !ds->isActive()) return;
  const bool desc = section == sortColumn_ && !sortDescending_;
  if (!runGuarded([&] { ds->setSortFields(f->name() + (desc ? QStringLiteral(" DESC") : QString())); })) return;
  sortColumn_ = section;
  sortDescending_ = desc;
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSortIndicator(section, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Rows come out in index order and columns in the header's visual order, so moved columns copy as
// shown, and hidden columns are dropped. A ragged selection still yields the full rectangle of
// every chosen row and column. Each cell is read by putting a RowContext on its row; a field that
// throws while formatting gives an empty cell.
QString DbGrid::selectionText() const {
  QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
  if (cells.isEmpty() && currentIndex().isValid()) cells << currentIndex();
  std::set<int> rows;
  std::set<int> logical;
  for (const QModelIndex& i : cells) {
    if (isColumnHidden(i.column())) continue;
    rows.insert(i.row());
    logical.insert(i.column());
  }
  std::vector<int> cols(logical.begin(), logical.end());
  std::sort(cols.begin(), cols.end(),
            [this](int a, int b) { return horizontalHeader()->visualIndex(a) < horizontalHeader()->visualIndex(b); });
  QStringList titles;
  for (int c : cols) titles << model_->titleAt(c);
  QString out = titles.join(u'\t') + QStringLiteral("\r\n");
  db::Dataset* ds = dataset();
  for (int r : rows) {
    QStringList line;
    for (int c : cols) {
      db::Field* f = model_->fieldAt(c);
      if (!ds || !f || r >= ds->rowCount()) {
        line << QString();
        continue;
      }
      db::Dataset::RowContext ctx(*ds, r);
      try {
        line << f->displayText();
      } catch (const std::exception&) {
        line << QString();
      }
    }
    out += line.join(u'\t') + QStringLiteral("\r\n");
  }
  return out;
}

// Repeated calls only replace the caption and the text callback; the footer widget and its repaint
// connections are made once. updateGeometries then makes room for it.
void DbGrid::setFooter(const QString& captionField, const QString& caption,
                       std::function<QString(const QString&)> text) {
  footerCaptionField_ = captionField;
  footerCaption_ = caption;
  footerText_ = std::move(text);
  if (!footer_) {
    footer_ = new Footer(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(model_, &QAbstractItemModel::modelReset, footer_, qOverload<>(&QWidget::update));
    footer_->show();
  }
  updateGeometries();
  footer_->update();
}

// The caption column is matched case-insensitively by field name; every other column asks the
// callback with its field name.
QString DbGrid::footerText(int column) const {
  if (!footer_ || column < 0 || size_t(column) >= model_->columns().size()) return {};
  const QString& field = model_->columns()[size_t(column)].fieldName;
  if (field.compare(footerCaptionField_, Qt::CaseInsensitive) == 0) return footerCaption_;
  return footerText_ ? footerText_(field) : QString();
}

void DbGrid::refreshFooter() {
  if (footer_) footer_->update();
}

// Lays out the base first, then, when there is a footer, sets a bottom viewport margin one row
// height plus 2 high and puts the footer in that strip. Setting the margin calls updateGeometries
// again, and footerLayout_ turns that call away. The scroll range is redone here because the base
// computed it before the margin.
void DbGrid::updateGeometries() {
  if (footerLayout_) return;  // our own margin change below
  QTableView::updateGeometries();
  if (!footer_) return;
  footerLayout_ = true;
  const int h = verticalHeader()->defaultSectionSize() + 2;
  const QMargins m = viewportMargins();
  setViewportMargins(m.left(), m.top(), m.right(), h);
  // the base measured the taller viewport: the last rows must still scroll into view
  const int vh = viewport()->height();
  const int rows = model_->rowCount();
  // Per item, it counts how many rows from the end fit the shortened viewport, skipping hidden
  // rows. For example, 50 rows of 20 px in a 190 px viewport fit 9, giving range 0..41 and page
  // step 9.
  if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
    int fit = 0, used = 0;
    for (int r = rows - 1; r >= 0; --r) {
      if (isRowHidden(r)) continue;
      used += rowHeight(r);
      if (used > vh) break;
      ++fit;
    }
    verticalScrollBar()->setRange(0, std::max(0, rows - fit));
    verticalScrollBar()->setPageStep(std::max(1, fit));
  } else {
    // Per pixel, the total height is the last row's bottom in content coordinates: its viewport
    // position plus the scroll offset plus its height.
    const int total = rows > 0 ? rowViewportPosition(rows - 1) + verticalOffset() + rowHeight(rows - 1) : 0;
    verticalScrollBar()->setRange(0, std::max(0, total - vh));
    verticalScrollBar()->setPageStep(vh);
  }
  const QRect vp = viewport()->geometry();
  footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
  footer_->update();
  footerLayout_ = false;
}

void DbGrid::copySelection() const { QApplication::clipboard()->setText(selectionText()); }

}  // namespace gui
