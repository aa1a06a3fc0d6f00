/*
 * Keeps a table of rows in memory and serves it through a cursor. Rows live in the RowStore,
 * packed by its layout; view_ holds pointers to the rows that pass the range and filter, in
 * display order, and cur_ indexes view_. Data fields map to layout slots, calculated fields to
 * calcValues_, and lookup fields read another dataset. Edits go into editValues_ and are packed
 * into the row only after doPost accepts them. Every change is announced to the attached
 * DataLinks, and a detail follows its master through a MasterLink that narrows it to one key
 * range.
 */
#include "platform/db/Dataset.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "platform/db/DbError.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/RowStore.h"
#include "platform/sys/SilentAbort.h"

namespace db {

using detail::KeyIndex;
using detail::KeyPart;
using detail::Row;

namespace {

// Sequence numbers are spaced 1024 apart so a row inserted between two neighbours can take their
// midpoint. At most 8 indexes built for searches are kept; declared indexes do not count.
constexpr double kSeqStep = 1024;
constexpr size_t kMaxSearchIndexes = 8;

// Example: "ID; NAME,,CODE " yields ID, NAME and CODE; pieces left empty after trimming are
// dropped.
QStringList splitNames(const QString& names) {
  QStringList out;
  for (const QString& part : names.split(QRegularExpression(QStringLiteral("[;,]")))) {
    const QString t = part.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

bool hasNoValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

// ---------------------------------------------------------------- links

DataLink::~DataLink() {
  // Unlinking here keeps the dataset's links_ free of a pointer to a destroyed link.
  if (dataset_) dataset_->removeLink(this);
}

void DataLink::setDataset(Dataset* ds) {
  // addLink sets dataset_ itself, so this method only has to unlink from the old dataset first.
  if (ds == dataset_) return;
  if (dataset_) dataset_->removeLink(this);
  if (ds) ds->addLink(this);
}

void DataChangeLink::dataEvent(DataEvent event, Field* field) {
  // Events that affect the whole record pass nullptr to onDataChange; a single field change passes
  // that field. UpdateRecord and CheckBrowseMode are ignored.
  switch (event) {
    case DataEvent::ActiveChanged:
    case DataEvent::DataSetChanged:
    case DataEvent::Scrolled:
    case DataEvent::RecordChanged:
      if (onDataChange) onDataChange(nullptr);
      break;
    case DataEvent::FieldChanged:
      if (onDataChange) onDataChange(field);
      break;
    case DataEvent::StateChanged:
      if (onStateChange) onStateChange();
      break;
    case DataEvent::UpdateRecord:
    case DataEvent::CheckBrowseMode: break;
  }
}

// Attached to the master, this link forwards its events to the detail. CheckBrowseMode makes the
// detail finish its own edit before the master moves; a field change refreshes the detail only
// when it hits a link field; every other event except UpdateRecord and StateChanged rereads the
// master key.
class Dataset::MasterLink : public DataLink {
 public:
  explicit MasterLink(Dataset& detail) : detail_(detail) {}

 protected:
  void dataEvent(DataEvent event, Field* field) override {
    switch (event) {
      case DataEvent::CheckBrowseMode:
        if (detail_.isActive()) detail_.checkBrowseMode();
        break;
      case DataEvent::FieldChanged:
        if (field && isMasterField(field)) detail_.masterChanged();
        break;
      case DataEvent::UpdateRecord:
      case DataEvent::StateChanged: break;
      default: detail_.masterChanged(); break;
    }
  }
  void datasetDestroyed() override { detail_.master_ = nullptr; }

 private:
  bool isMasterField(Field* f) const {
    // Without link field names, any field change counts as a key change.
    if (detail_.masterFieldsText_.isEmpty()) return true;
    for (const QString& n : splitNames(detail_.masterFieldsText_))
      if (n.compare(f->name(), Qt::CaseInsensitive) == 0) return true;
    return false;
  }
  Dataset& detail_;
};

void Dataset::addLink(DataLink* link) {
  if (!link || link->dataset_ == this) return;
  if (link->dataset_) link->dataset_->removeLink(link);
  link->dataset_ = this;
  links_.push_back(link);
}

void Dataset::removeLink(DataLink* link) {
  auto it = std::find(links_.begin(), links_.end(), link);
  if (it != links_.end()) links_.erase(it);
  if (link && link->dataset_ == this) link->dataset_ = nullptr;
}

void Dataset::notify(DataEvent e, Field* f) {
  // UpdateRecord and CheckBrowseMode get through even while controls are disabled, because posting
  // depends on them. Other events are only ranked: ActiveChanged counts 2 and every other event 1,
  // and the highest rank is kept for enableControls.
  const bool always = e == DataEvent::UpdateRecord || e == DataEvent::CheckBrowseMode;
  if (!always && disableCount_ > 0) {
    const int rank = e == DataEvent::ActiveChanged ? 2 : 1;
    pendingEvent_ = std::max(pendingEvent_, rank);
    return;
  }
  // The loop walks a copy and checks that each link is still attached, because a handler may
  // remove links while it runs.
  const std::vector<DataLink*> copy = links_;
  for (DataLink* l : copy)
    if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->dataEvent(e, f);
}

void Dataset::disableControls() { ++disableCount_; }

void Dataset::enableControls() {
  if (disableCount_ == 0) return;
  // Extra enableControls calls are ignored. Only the call that brings the counter to zero replays
  // anything, and then just one event: Scrolled plus FieldChanged while disabled become a single
  // DataSetChanged, and any ActiveChanged among them becomes ActiveChanged.
  if (--disableCount_ > 0 || pendingEvent_ < 0) return;
  const DataEvent e = pendingEvent_ == 2 ? DataEvent::ActiveChanged : DataEvent::DataSetChanged;
  pendingEvent_ = -1;
  notify(e);
}

// ---------------------------------------------------------------- life

Dataset::Dataset() : store_(std::make_unique<detail::RowStore>()) {}

Dataset::~Dataset() {
  // Links are cleared and their dataset_ nulled before datasetDestroyed runs, so a link that
  // unlinks itself does not call back into this dataset. masterLink_ is attached to the master,
  // not to this dataset, and is reset last.
  const std::vector<DataLink*> copy = links_;
  links_.clear();
  for (DataLink* l : copy) {
    l->dataset_ = nullptr;
    l->datasetDestroyed();
  }
  masterLink_.reset();
}

QString Dataset::errorPrefix() const { return name_.isEmpty() ? QString() : name_ + QStringLiteral(": "); }

void Dataset::checkActive() const {
  if (!isActive()) throw DbError(errorPrefix() + QStringLiteral("Operacja niemożliwa na zamkniętym zbiorze danych."));
}

void Dataset::checkCanModify() const {
  if (readOnly_) throw DbError(errorPrefix() + QStringLiteral("Nie można modyfikować zbioru danych tylko do odczytu."));
}

void Dataset::run(const DatasetNotify& handler) {
  if (handler) handler(*this);
}

template <class Op>
void Dataset::checkOperation(Op op, const DatasetErrorHandler& handler) {
  for (;;) {
    try {
      op();
      return;
    } catch (const SilentAbort&) {
      throw;
    } catch (const std::exception& e) {
      ErrorAction action = ErrorAction::Fail;
      if (handler) handler(*this, e, action);
      if (action == ErrorAction::Fail) throw;
      if (action == ErrorAction::Abort) throw SilentAbort();
    }
  }
}

DatasetEvents Dataset::detachEvents() {
  // Dataset derives from DatasetEvents, so copying that base saves every handler at once and
  // assigning an empty one clears them all; attachEvents puts the saved set back.
  DatasetEvents saved = static_cast<DatasetEvents&>(*this);
  static_cast<DatasetEvents&>(*this) = DatasetEvents{};
  return saved;
}

void Dataset::attachEvents(DatasetEvents events) { static_cast<DatasetEvents&>(*this) = std::move(events); }

// ---------------------------------------------------------------- fields

Field* Dataset::findField(const QString& name) const { return byName_.value(name.trimmed().toUpper(), nullptr); }

Field& Dataset::fieldByName(const QString& name) const {
  Field* f = findField(name);
  if (!f) throw DbError(errorPrefix() + QStringLiteral("Nie znaleziono pola '%1'.").arg(name));
  return *f;
}

std::vector<Field*> Dataset::fieldList(const QString& names) const {
  std::vector<Field*> out;
  for (const QString& n : splitNames(names)) out.push_back(&fieldByName(n));
  return out;
}

const std::vector<Field*>& Dataset::cachedFieldList(const QString& names) {
  // The cache is keyed by the exact text, so "A;B" and "A, B" are stored apart. Clearing happens
  // in renumberFields and layoutFields, where field pointers or slots can change.
  auto it = fieldListCache_.find(names);
  if (it == fieldListCache_.end()) it = fieldListCache_.insert(names, fieldList(names));
  return *it;
}

void Dataset::renumberFields() {
  // Names are stored uppercase, and findField uppercases its argument too, so lookups ignore case.
  // The version counter moves on every change of the field list.
  ++fieldsVersion_;
  byName_.clear();
  for (size_t i = 0; i < fields_.size(); ++i) {
    fields_[i]->index_ = int(i);
    byName_.insert(fields_[i]->name_.toUpper(), fields_[i].get());
  }
  fieldListCache_.clear();
}

Field& Dataset::addCalcField(const QString& name, FieldType type, int size) {
  if (isActive()) throw DbError(errorPrefix() + QStringLiteral("Nie można dodać pola do otwartego zbioru danych."));
  if (findField(name)) throw DbError(errorPrefix() + QStringLiteral("Pole '%1' już istnieje.").arg(name));
  fields_.push_back(std::unique_ptr<Field>(new Field(*this, name, type, size, FieldKind::Calculated)));
  renumberFields();
  return *fields_.back();
}

Field& Dataset::addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                               Dataset* lookupDataset, const QString& lookupKeyFields, const QString& lookupResultField) {
  if (isActive()) throw DbError(errorPrefix() + QStringLiteral("Nie można dodać pola do otwartego zbioru danych."));
  if (findField(name)) throw DbError(errorPrefix() + QStringLiteral("Pole '%1' już istnieje.").arg(name));
  fields_.push_back(std::unique_ptr<Field>(new Field(*this, name, type, size, FieldKind::Lookup)));
  Field& f = *fields_.back();
  f.keyFields_ = keyFields;
  f.lookupDataset_ = lookupDataset;
  f.lookupKeyFields_ = lookupKeyFields;
  f.lookupResultField_ = lookupResultField;
  renumberFields();
  return f;
}

Field& Dataset::defineDataField(const QString& name, FieldType type, int size, bool autoCreated) {
  // Redefining an existing data field updates its type and size in place, while a calculated or
  // lookup field with that name is an error. New data fields go in before the first non-data
  // field, which keeps all data fields ahead of the others.
  if (Field* f = findField(name)) {
    if (f->kind_ != FieldKind::Data)
      throw DbError(errorPrefix() + QStringLiteral("Pole '%1' już istnieje.").arg(name));
    f->type_ = type;
    f->size_ = size;
    return *f;
  }
  auto pos = std::find_if(fields_.begin(), fields_.end(), [](const auto& f) { return f->kind_ != FieldKind::Data; });
  auto it = fields_.insert(pos, std::unique_ptr<Field>(new Field(*this, name, type, size, FieldKind::Data)));
  (*it)->autoCreated_ = autoCreated;
  Field& f = **it;
  renumberFields();
  return f;
}

void Dataset::removeAutoFields(const QStringList& keep) {
  // Only data fields that were created automatically and are not named in keep are removed; the
  // keep names are compared case-insensitively.
  QSet<QString> k;
  for (const QString& n : keep) k.insert(n.toUpper());
  fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                               [&](const auto& f) {
                                 return f->kind_ == FieldKind::Data && f->autoCreated_ && !k.contains(f->name_.toUpper());
                               }),
                fields_.end());
  renumberFields();
}

void Dataset::clearFields() {
  if (isActive()) throw DbError(errorPrefix() + QStringLiteral("Nie można usunąć pól otwartego zbioru danych."));
  fields_.clear();
  renumberFields();
}

void Dataset::layoutFields() {
  // Data fields get consecutive slots in the row layout, calculated fields their own numbering in
  // calcValues_, and lookup fields -1. Example: ID (data), TOTAL (calculated), NAME (data), CUST
  // (lookup) get slots 0, 0, 1, -1.
  std::vector<FieldType> types;
  int calc = 0;
  for (auto& f : fields_) {
    if (f->kind_ == FieldKind::Data) {
      f->slot_ = int(types.size());
      types.push_back(f->type_);
    } else if (f->kind_ == FieldKind::Calculated) {
      f->slot_ = calc++;
    } else {
      f->slot_ = -1;
    }
  }
  store_->layout.reset(std::move(types));
  calcCount_ = calc;
  // keySlots may have moved: the kinds declare their own indexes again after this
  indexes_.clear();
  declared_.clear();
  viewIndex_ = -1;
  fieldListCache_.clear();
  calcRow_ = nullptr;
}

// ---------------------------------------------------------------- rows

double Dataset::nextSeq() {
  // Yields 1024, 2048, 3072 and so on, counting from the last value handed out.
  maxSeq_ += kSeqStep;
  return maxSeq_;
}

void Dataset::renumberSeq() {
  // Gives the live rows fresh, evenly spaced sequence numbers in their current order, which
  // restores room for midpoints; deleted rows are skipped.
  std::vector<Row*> all;
  for (Row& r : store_->rows)
    if (!r.deleted) all.push_back(&r);
  std::sort(all.begin(), all.end(), [](const Row* a, const Row* b) { return a->seq < b->seq; });
  maxSeq_ = 0;
  for (Row* r : all) r->seq = nextSeq();
}

void Dataset::loadRow(const std::vector<QVariant>& values) {
  Row& r = store_->rows.emplace_back();
  r.data = store_->layout.pack(values);
  r.seq = nextSeq();
}

size_t Dataset::storedRows() const { return store_->rows.size(); }

const detail::RowLayout& Dataset::layout() const { return store_->layout; }

void Dataset::discardRowsFrom(size_t count) {
  // Keeps the first count stored rows and drops the rest; the indexes are invalidated because they
  // may point at removed rows.
  invalidateIndexes();
  view_.clear();
  while (store_->rows.size() > count) store_->rows.pop_back();
  rebuildView(nullptr, 0);
}

void Dataset::clearRows() {
  invalidateIndexes();
  view_.clear();
  store_->rows.clear();
  // Bumping generation_ tells bookmarks that their row pointers are stale, so findByBookmark falls
  // back to the key or the record number.
  ++generation_;
  ++dataGen_;
  maxSeq_ = 0;
  seqOrdered_ = true;
  calcRow_ = nullptr;
  cur_ = -1;
  bof_ = eof_ = true;
  insertRow_ = nullptr;
  viewPosDirty_ = false;
}

void Dataset::ensureViewPos() const {
  // viewPos values are rewritten only when marked dirty, so single inserts and deletes do not
  // renumber the whole view each time.
  if (!viewPosDirty_) return;
  for (size_t i = 0; i < view_.size(); ++i) view_[i]->viewPos = int(i);
  viewPosDirty_ = false;
}

// ---------------------------------------------------------------- indexes

int Dataset::addKeyIndex(const std::vector<Field*>& fields, bool descending, bool caseInsensitive, bool unique) {
  // Only data fields can be indexed, and descending applies to every part. Declared indexes are
  // marked so that indexFor never evicts them; the returned id is the position in indexes_.
  std::vector<KeyPart> parts;
  for (Field* f : fields) {
    if (f->kind() != FieldKind::Data)
      throw DbError(errorPrefix() + QStringLiteral("Indeks może obejmować tylko pola danych ('%1').").arg(f->name()));
    parts.push_back({f->slot_, descending});
  }
  indexes_.push_back(std::make_unique<KeyIndex>(store_->layout, std::move(parts), caseInsensitive, unique));
  declared_.push_back(true);
  return int(indexes_.size()) - 1;
}

void Dataset::dropKeyIndex(int id) {
  if (id < 0 || size_t(id) >= indexes_.size()) return;
  // The entry is emptied rather than erased, so the ids of other indexes stay valid.
  indexes_[size_t(id)].reset();
  if (viewIndex_ == id) viewIndex_ = -1;
}

KeyIndex* Dataset::keyIndex(int id) {
  if (id < 0 || size_t(id) >= indexes_.size() || !indexes_[size_t(id)]) return nullptr;
  KeyIndex* idx = indexes_[size_t(id)].get();
  if (!idx->built()) idx->build(store_->rows);
  return idx;
}

void Dataset::setViewIndex(int id) { viewIndex_ = id; }

KeyIndex* Dataset::indexFor(const std::vector<int>& keySlots, bool ci) {
  // Reuses an index with the same slots in the same order and the same case mode; direction and
  // uniqueness are not compared. Without one, a new search index is made, and when 8 exist already
  // the least recently used search index is dropped first. The index is built on first use and
  // stamped with a clock for that ordering.
  KeyIndex* found = nullptr;
  size_t autoCount = 0;
  for (auto& idx : indexes_) {
    if (!idx) continue;
    const auto& parts = idx->parts();
    bool same = parts.size() == keySlots.size() && idx->caseInsensitive() == ci;
    for (size_t i = 0; same && i < parts.size(); ++i) same = parts[i].slot == keySlots[i];
    if (same) found = idx.get();
  }
  if (!found) {
    for (size_t i = 0; i < indexes_.size(); ++i)
      if (indexes_[i] && !declared_[i]) ++autoCount;
    if (autoCount >= kMaxSearchIndexes) {
      size_t oldest = indexes_.size();
      for (size_t i = 0; i < indexes_.size(); ++i)
        if (indexes_[i] && !declared_[i] && (oldest == indexes_.size() || indexes_[i]->lastUse < indexes_[oldest]->lastUse))
          oldest = i;
      if (oldest < indexes_.size()) indexes_[oldest].reset();
    }
    std::vector<KeyPart> parts;
    for (int s : keySlots) parts.push_back({s, false});
    indexes_.push_back(std::make_unique<KeyIndex>(store_->layout, std::move(parts), ci, false));
    declared_.push_back(false);
    found = indexes_.back().get();
  }
  if (!found->built()) found->build(store_->rows);
  found->lastUse = ++indexClock_;
  return found;
}

void Dataset::indexesInsert(Row* r) {
  for (auto& idx : indexes_)
    if (idx) idx->insert(r);
}

void Dataset::indexesRemove(Row* r) {
  for (auto& idx : indexes_)
    if (idx) idx->remove(r);
}

void Dataset::invalidateIndexes() {
  for (auto& idx : indexes_)
    if (idx) idx->invalidate();
}

// ---------------------------------------------------------------- view

bool Dataset::passesRange(Row* r) const {
  if (!rangeActive_) return true;
  // rangeNone_ means a master key is null or cannot be converted, so the detail shows no rows at
  // all.
  if (rangeNone_) return false;
  for (size_t i = 0; i < rangeSlots_.size(); ++i)
    if (store_->layout.compareTo(r->data.get(), rangeSlots_[i], rangeValues_[i], false, false) != 0) return false;
  return true;
}

bool Dataset::passes(Row* r) {
  if (!passesRange(r)) return false;
  // The filter applies only while filtered_ is set and an expression or handler exists. Evaluation
  // runs with the row set through RowContext, and both checks must accept the row.
  if (!filtered_ || (!filterExpr_ && !onFilterRecord)) return true;
  RowContext ctx(*this, r, DatasetState::Filter);
  if (filterExpr_ && !filterExpr_->evaluate()) return false;
  if (onFilterRecord) {
    bool accept = true;
    onFilterRecord(*this, accept);
    return accept;
  }
  return true;
}

int Dataset::compareForView(Row* a, Row* b) {
  // Sort fields decide first, and calculated or lookup values are read by pointing a RowContext at
  // each row; without sort fields the view index decides. Ties, and views without any order, fall
  // back to sequence numbers, which keep insertion order.
  if (!sort_.empty()) {
    for (const SortPart& p : sort_) {
      int c;
      if (p.slot >= 0) {
        c = store_->layout.compare(a->data.get(), b->data.get(), p.slot, false);
      } else {
        QVariant va, vb;
        {
          RowContext ca(*this, a, tempState_);
          va = readField(*p.field);
        }
        {
          RowContext cb(*this, b, tempState_);
          vb = readField(*p.field);
        }
        c = compareValues(p.field->type(), va, vb, false);
      }
      if (c) return p.descending ? -c : c;
    }
  } else if (viewIndex_ >= 0 && size_t(viewIndex_) < indexes_.size() && indexes_[size_t(viewIndex_)]) {
    return indexes_[size_t(viewIndex_)]->compareRows(a, b);
  }
  return a->seq < b->seq ? -1 : b->seq < a->seq ? 1 : 0;
}

void Dataset::rebuildView(const Row* keep, int fallbackPos) {
  for (Row* r : view_) r->viewPos = -1;
  view_.clear();
  // The index path is skipped while an insert is pending, and then every stored row is tested.
  if (rangeActive_ && !rangeSlots_.empty() && !insertRow_) {
    // a detail shows the rows of one master key: read them through an index on the link fields
    // instead of testing every stored row each time the master moves
    if (!rangeNone_) {
      KeyIndex* idx = indexFor(rangeSlots_, false);
      const auto [lo, hi] = idx->range(rangeValues_, false);
      for (auto it = lo; it != hi; ++it) {
        Row* r = *it;
        if (r->deleted || !r->data) continue;
        r->viewPos = -1;
        if (passes(r)) view_.push_back(r);
      }
    }
  } else {
    view_.reserve(store_->rows.size());
    for (Row& r : store_->rows) {
      if (r.deleted || !r.data) continue;
      r.viewPos = -1;
      if (passes(&r)) view_.push_back(&r);
    }
  }
  // Rows whose data is still empty, such as a pending insert row, are skipped by both loops above.
  bool nonData = false;
  for (const SortPart& p : sort_) nonData = nonData || p.slot < 0;
  if (nonData) {
    // values of calculated and lookup fields once per row, not once per comparison
    std::vector<std::pair<Row*, QVariantList>> keyed;
    keyed.reserve(view_.size());
    for (Row* r : view_) {
      QVariantList k;
      RowContext ctx(*this, r, tempState_);
      for (const SortPart& p : sort_) k << (p.slot < 0 ? readField(*p.field) : QVariant());
      keyed.emplace_back(r, std::move(k));
    }
    std::sort(keyed.begin(), keyed.end(), [this](const auto& x, const auto& y) {
      for (size_t i = 0; i < sort_.size(); ++i) {
        const SortPart& p = sort_[i];
        const int c = p.slot >= 0 ? store_->layout.compare(x.first->data.get(), y.first->data.get(), p.slot, false)
                                  : compareValues(p.field->type(), x.second[qsizetype(i)], y.second[qsizetype(i)], false);
        if (c) return p.descending ? c > 0 : c < 0;
      }
      // Equal keys fall back to sequence order, so rows with the same sort values keep a fixed
      // relative order.
      return x.first->seq < y.first->seq;
    });
    for (size_t i = 0; i < keyed.size(); ++i) view_[i] = keyed[i].first;
  } else if (!sort_.empty() || viewIndex_ >= 0 || !seqOrdered_) {
    std::sort(view_.begin(), view_.end(), [this](Row* a, Row* b) { return compareForView(a, b) < 0; });
  }
  for (size_t i = 0; i < view_.size(); ++i) view_[i]->viewPos = int(i);
  viewPosDirty_ = false;
  if (view_.empty()) {
    cur_ = -1;
    bof_ = eof_ = true;
    return;
  }
  // The kept row stays current if it is still visible; otherwise the fallback position is clamped.
  // Example: with 5 visible rows and a fallback of 9, cur_ becomes 4.
  if (keep && !keep->deleted && keep->viewPos >= 0)
    cur_ = keep->viewPos;
  else
    cur_ = std::clamp(fallbackPos, 0, int(view_.size()) - 1);
  bof_ = eof_ = false;
}

int Dataset::viewInsertPos(Row* r) {
  auto it = std::lower_bound(view_.begin(), view_.end(), r, [this](Row* a, Row* b) { return compareForView(a, b) < 0; });
  return int(it - view_.begin());
}

void Dataset::compileFilter() {
  // Blank text removes the filter; field names in the expression are resolved through findField.
  if (filterText_.trimmed().isEmpty()) {
    filterExpr_.reset();
    return;
  }
  filterExpr_ = std::make_unique<FilterExpression>(filterText_, [this](const QString& n) { return findField(n); });
}

void Dataset::compileSort() {
  // Example: "NAME DESC, ID" sorts NAME descending and ID ascending. A final word that is not a
  // direction stays part of the name, so "FIRST NAME" looks up a field named FIRST NAME. Non-data
  // fields get slot -1 and are read through readField when compared.
  sort_.clear();
  for (const QString& part : splitNames(sortText_)) {
    QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool desc = false;
    if (words.size() > 1) {
      const QString dir = words.takeLast().toUpper();
      if (dir == u"DESC" || dir == u"DESCENDING") desc = true;
      else if (dir != u"ASC" && dir != u"ASCENDING") words << dir;
    }
    Field& f = fieldByName(words.join(u' '));
    sort_.push_back({&f, f.kind() == FieldKind::Data ? f.slot_ : -1, desc});
  }
}

// ---------------------------------------------------------------- open, close

void Dataset::open() {
  // Opening an open dataset does nothing. If a step fails, the rows are cleared, doClose is tried
  // with its own errors dropped, and the original error is rethrown.
  if (isActive()) return;
  run(beforeOpen);
  try {
    clearRows();
    doOpen();
    // Filter and sort are compiled after doOpen, so they resolve against the fields present at
    // that point.
    compileFilter();
    compileSort();
    // The master range is set before the first view is built, so a detail opens showing only the
    // rows of the current master row.
    if (master_ && !usesMasterParams() && !masterFieldsText_.isEmpty()) updateRange(true);
    baseState_ = DatasetState::Browse;
    rebuildView(nullptr, 0);
    bof_ = true;
  } catch (...) {
    clearRows();
    baseState_ = DatasetState::Inactive;
    try {
      doClose();
    } catch (...) {
    }
    throw;
  }
  modified_ = false;
  notify(DataEvent::ActiveChanged);
  run(afterOpen);
  if (!isEmpty()) run(afterScroll);
}

void Dataset::close() {
  if (!isActive()) return;
  run(beforeClose);
  clearRows();
  baseState_ = DatasetState::Inactive;
  modified_ = false;
  editValues_.clear();
  oldValues_.clear();
  rangeActive_ = false;
  doClose();
  notify(DataEvent::ActiveChanged);
  run(afterClose);
}

void Dataset::refresh() {
  // Any pending edit is posted or cancelled first. The current position and key values are saved
  // so the cursor can be found again when doRefresh rereads the rows.
  checkActive();
  checkBrowseMode();
  run(beforeRefresh);
  const int pos = cur_;
  QVariantList key;
  if (!keyFields_.isEmpty() && currentRowPtr())
    for (Field* f : fieldList(keyFields_)) key << f->value();
  const quint64 gen = generation_;
  doRefresh();
  if (generation_ != gen) {  // the rows were read again: find the row by its key
    const int found = key.isEmpty() ? -1 : findRow(keyFields_, key, {});
    // The row is matched by key when possible; otherwise the old position is clamped to the new
    // view.
    cur_ = found >= 0 ? found : view_.empty() ? -1 : std::clamp(pos, 0, int(view_.size()) - 1);
    bof_ = eof_ = view_.empty();
  }
  ++dataGen_;
  notify(DataEvent::DataSetChanged);
  run(afterRefresh);
}

void Dataset::doRefresh() { rebuildView(currentRowPtr(), cur_); }

void Dataset::refilter() {
  // Recomputes the range and view and keeps the same row current when it is still visible;
  // afterScroll fires only if the current row changed.
  if (!isActive()) return;
  checkBrowseMode();
  Row* before = currentRowPtr();
  if (master_ && !usesMasterParams() && !masterFieldsText_.isEmpty()) updateRange(true);
  rebuildView(before, 0);
  ++dataGen_;
  notify(DataEvent::DataSetChanged);
  if (currentRowPtr() != before && !isEmpty()) run(afterScroll);
}

void Dataset::setFilter(const QString& expression) {
  if (isActive()) checkBrowseMode();
  const QString old = filterText_;
  filterText_ = expression;
  if (!isActive()) return;
  // A filter that fails to compile leaves the previous text and expression in place before the
  // error is passed on.
  try {
    compileFilter();
  } catch (...) {
    filterText_ = old;
    compileFilter();
    throw;
  }
  if (filtered_) refilter();
}

void Dataset::setFiltered(bool on) {
  if (on == filtered_) return;
  if (isActive()) checkBrowseMode();
  filtered_ = on;
  refilter();
}

void Dataset::setSortFields(const QString& fields) {
  if (isActive()) checkBrowseMode();
  const QString old = sortText_;
  sortText_ = fields;
  if (!isActive()) return;
  try {
    // As with the filter, a bad sort text is rolled back and the error rethrown.
    compileSort();
  } catch (...) {
    sortText_ = old;
    compileSort();
    throw;
  }
  rebuildView(currentRowPtr(), cur_);
  notify(DataEvent::DataSetChanged);
}

// ---------------------------------------------------------------- master-detail

void Dataset::setMasterSource(Dataset* master, const QString& masterFields, const QString& detailFields) {
  if (master == this) throw DbError(errorPrefix() + QStringLiteral("Zbiór danych nie może być swoim zbiorem nadrzędnym."));
  // An empty detailFields means the same names as the master. The counts must match: "ID" against
  // "ORDER_ID;LINE" throws.
  if (splitNames(masterFields).size() != splitNames(detailFields.isEmpty() ? masterFields : detailFields).size())
    throw DbError(errorPrefix() + QStringLiteral("Liczba pól powiązania ze zbiorem nadrzędnym nie zgadza się."));
  masterLink_.reset();
  master_ = master;
  masterFieldsText_ = masterFields;
  detailFieldsText_ = detailFields.isEmpty() ? masterFields : detailFields;
  rangeActive_ = false;
  if (master_) {
    masterLink_ = std::make_unique<MasterLink>(*this);
    masterLink_->setDataset(master_);
  }
  if (isActive()) {
    if (master_)
      masterChanged();
    else
      refilter();
  }
}

Dataset* Dataset::masterSource() const { return master_; }

std::vector<Field*> Dataset::masterFieldList() const {
  if (!master_) return {};
  return master_->fieldList(masterFieldsText_);
}

QVariantList Dataset::masterValues(const std::vector<Field*>& masterFields) const {
  QVariantList out;
  // A closed master, or one with no current row, gives null values for every link field.
  const bool live = master_ && master_->isActive() && master_->currentRowPtr();
  for (Field* f : masterFields) out << (live ? f->value() : QVariant());
  return out;
}

bool Dataset::updateRange(bool force) {
  // A closed master gives a closed, empty range; the return value says whether the range changed,
  // or is forced to true.
  if (!master_->isActive()) {
    const bool changed = !(rangeActive_ && rangeClosed_);
    rangeActive_ = rangeNone_ = rangeClosed_ = true;
    rangeMaster_.clear();
    rangeSlots_.clear();
    rangeValues_.clear();
    return changed || force;
  }
  rangeClosed_ = false;
  const std::vector<Field*> mf = masterFieldList();
  const std::vector<Field*> df = fieldList(detailFieldsText_);
  if (mf.size() != df.size())
    throw DbError(errorPrefix() + QStringLiteral("Liczba pól powiązania ze zbiorem nadrzędnym nie zgadza się."));
  const QVariantList raw = masterValues(mf);
  // When the master values are unchanged, reconversion is skipped unless force is set.
  if (!force && rangeActive_ && raw == rangeMaster_) return false;
  rangeMaster_ = raw;
  rangeSlots_.clear();
  rangeValues_.clear();
  rangeNone_ = false;
  for (size_t i = 0; i < df.size(); ++i) {
    if (df[i]->kind() != FieldKind::Data)
      throw DbError(errorPrefix() + QStringLiteral("Pole powiązania '%1' musi być polem danych.").arg(df[i]->name()));
    bool ok = false;
    const QVariant v = convertValue(df[i]->type(), raw[qsizetype(i)], &ok);
    // A null or unconvertible key value leaves the detail empty instead of matching rows whose
    // link field is null.
    if (!ok || hasNoValue(v)) rangeNone_ = true;
    rangeSlots_.push_back(df[i]->slot_);
    rangeValues_.push_back(v);
  }
  rangeActive_ = true;
  return true;
}

void Dataset::masterChanged() {
  if (!isActive() || !master_ || masterFieldsText_.isEmpty()) return;
  // Nothing is rebuilt when the range already matches the master: the same key values while it is
  // open, or a closed range while it is closed.
  if (rangeActive_ && (master_->isActive() ? !rangeClosed_ && masterValues(masterFieldList()) == rangeMaster_
                                            : rangeClosed_))
    return;
  checkBrowseMode();
  updateRange(true);
  rebuildView(nullptr, 0);
  bof_ = true;
  ++dataGen_;
  notify(DataEvent::DataSetChanged);
  if (!isEmpty()) run(afterScroll);
}

// ---------------------------------------------------------------- cursor

int Dataset::recNo() const { return cur_ >= 0 ? cur_ + 1 : 0; }

void Dataset::setRecNo(int recNo) {
  checkActive();
  // Moves by the difference: from record 3 to 7 is moveBy(4). An empty dataset or the same record
  // does nothing.
  if (isEmpty() || recNo == this->recNo()) return;
  moveBy(recNo - this->recNo());
}

// A pending insert row is in view_ but is not counted.
int Dataset::recordCount() const { return int(view_.size()) - (insertRow_ ? 1 : 0); }

void Dataset::first() {
  checkActive();
  checkBrowseMode();
  run(beforeScroll);
  cur_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  ++dataGen_;
  notify(DataEvent::Scrolled);
  run(afterScroll);
}

void Dataset::last() {
  checkActive();
  checkBrowseMode();
  run(beforeScroll);
  cur_ = int(view_.size()) - 1;
  eof_ = true;
  bof_ = view_.empty();
  ++dataGen_;
  notify(DataEvent::Scrolled);
  run(afterScroll);
}

void Dataset::next() { moveBy(1); }

void Dataset::prior() { moveBy(-1); }

int Dataset::moveBy(int distance) {
  checkActive();
  checkBrowseMode();
  run(beforeScroll);
  // beforeScroll has already run when these early returns happen. Moving forward at eof_, or back
  // at bof_, returns 0 with no notification.
  if (distance == 0 || view_.empty()) return 0;
  if ((distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  const int n = int(view_.size());
  const int from = cur_;
  int target = cur_ + distance;
  if (distance > 0) {
    bof_ = false;
    // Example: 10 rows with cur_ 8 and moveBy(5) clamp the target to 9, set eof_ and return 1, the
    // distance actually moved.
    if (target >= n) {
      target = n - 1;
      eof_ = true;
    }
  } else {
    eof_ = false;
    if (target < 0) {
      target = 0;
      bof_ = true;
    }
  }
  cur_ = target;
  ++dataGen_;
  notify(DataEvent::Scrolled);
  run(afterScroll);
  return target - from;
}

Bookmark Dataset::bookmark() { return bookmarkAt(cur_); }

Bookmark Dataset::bookmarkAt(int row) {
  Bookmark b;
  if (row < 0 || row >= int(view_.size())) return b;
  // Key values are read through a RowContext on that row, so a bookmark can be taken for any
  // visible row, not just the current one.
  RowContext ctx(*this, row);
  b.owner_ = this;
  b.row_ = view_[size_t(row)];
  b.generation_ = generation_;
  b.recNo_ = row + 1;
  if (!keyFields_.isEmpty())
    for (Field* f : cachedFieldList(keyFields_)) b.key_ << readField(*f);
  return b;
}

int Dataset::findByBookmark(const Bookmark& b) {
  if (b.owner_ != this || !isActive()) return -1;
  // In the same generation the row pointer is still valid and gives the position directly. After a
  // reread, the key is searched, and without a key the saved record number is used if it is still
  // in range.
  if (b.generation_ == generation_) {
    if (b.row_->deleted) return -1;
    ensureViewPos();
    return b.row_->viewPos;
  }
  if (!b.key_.isEmpty() && !keyFields_.isEmpty()) return findRow(keyFields_, b.key_, {});
  return b.recNo_ >= 1 && b.recNo_ <= int(view_.size()) ? b.recNo_ - 1 : -1;
}

bool Dataset::bookmarkValid(const Bookmark& b) { return findByBookmark(b) >= 0; }

void Dataset::gotoBookmark(const Bookmark& b) {
  checkActive();
  checkBrowseMode();
  const int pos = findByBookmark(b);
  if (pos < 0) throw DbError(errorPrefix() + QStringLiteral("Nie znaleziono rekordu zakładki."));
  run(beforeScroll);
  cur_ = pos;
  bof_ = eof_ = false;
  ++dataGen_;
  notify(DataEvent::Scrolled);
  run(afterScroll);
}

int Dataset::findRow(const QString& fields, const QVariantList& values, LocateOptions options) {
  // Values are first converted to the field types; any value that cannot be converted means no
  // match. With CaseInsensitive text compares without case, and with PartialKey a string value
  // matches as a prefix.
  if (!isActive()) return -1;
  const std::vector<Field*> fl = cachedFieldList(fields);
  if (size_t(values.size()) != fl.size())
    throw DbError(errorPrefix() + QStringLiteral("Liczba wartości nie zgadza się z liczbą pól '%1'.").arg(fields));
  const bool ci = options.testFlag(LocateOption::CaseInsensitive);
  const bool prefix = options.testFlag(LocateOption::PartialKey);
  std::vector<QVariant> probe;
  bool allData = true;
  for (size_t i = 0; i < fl.size(); ++i) {
    bool ok = false;
    probe.push_back(convertValue(fl[i]->type(), values[qsizetype(i)], &ok));
    if (!ok) return -1;
    allData = allData && fl[i]->kind() == FieldKind::Data;
  }
  // When every field is a data field, candidates come from an index range and each is checked
  // again, keeping the one with the lowest view position, which is the first match in display
  // order.
  if (allData) {
    std::vector<int> keySlots;
    for (Field* f : fl) keySlots.push_back(f->slot_);
    KeyIndex* idx = indexFor(keySlots, ci);
    const auto [lo, hi] = idx->range(probe, prefix);
    ensureViewPos();
    int best = -1;
    for (auto it = lo; it != hi; ++it) {
      const Row* r = *it;
      // Rows outside the view have viewPos -1 and are skipped, as are candidates that come later
      // than the best match so far.
      if (r->viewPos < 0 || (best >= 0 && r->viewPos >= best)) continue;
      bool match = true;
      for (size_t i = 0; match && i < keySlots.size(); ++i)
        match = store_->layout.matches(r->data.get(), keySlots[i], probe[i], ci, prefix);
      if (match) best = r->viewPos;
    }
    return best;
  }
  // Otherwise each visible row is read field by field, which also covers calculated and lookup
  // fields.
  for (int pos = 0; pos < int(view_.size()); ++pos) {
    RowContext ctx(*this, pos);
    bool match = true;
    for (size_t i = 0; match && i < fl.size(); ++i) {
      const QVariant v = readField(*fl[i]);
      const FieldType t = fl[i]->type();
      if (prefix && (t == FieldType::String || t == FieldType::Memo) && !hasNoValue(v) && !hasNoValue(probe[i]))
        match = v.toString().startsWith(probe[i].toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
      else
        match = compareValues(t, v, probe[i], ci) == 0;
    }
    if (match) return pos;
  }
  return -1;
}

bool Dataset::locate(const QString& fields, const QVariantList& values, LocateOptions options) {
  checkActive();
  checkBrowseMode();
  run(beforeScroll);
  const int pos = findRow(fields, values, options);
  if (pos < 0) return false;
  cur_ = pos;
  bof_ = eof_ = false;
  ++dataGen_;
  notify(DataEvent::Scrolled);
  run(afterScroll);
  return true;
}

bool Dataset::locate(const QString& field, const QVariant& value, LocateOptions options) {
  return locate(field, QVariantList{value}, options);
}

QVariant Dataset::lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultFields) {
  const int pos = findRow(keyFields, keyValues, {});
  if (pos < 0) return {};
  RowContext ctx(*this, pos);
  const std::vector<Field*>& rf = cachedFieldList(resultFields);
  // A single result field returns its value; several return a QVariantList in the order given.
  if (rf.size() == 1) return readField(*rf[0]);
  QVariantList out;
  for (Field* f : rf) out << readField(*f);
  return out;
}

QVariant Dataset::lookup(const QString& keyField, const QVariant& keyValue, const QString& resultFields) {
  return lookup(keyField, QVariantList{keyValue}, resultFields);
}

// ---------------------------------------------------------------- reading

Dataset::RowContext::RowContext(Dataset& ds, int row)
    : RowContext(ds, row >= 0 && row < int(ds.view_.size()) ? ds.view_[size_t(row)] : nullptr, ds.tempState_) {}

// Points reads at another row for the lifetime of this object; the destructor restores the
// previous row, flag and state, so contexts can nest.
Dataset::RowContext::RowContext(Dataset& ds, Row* row, DatasetState temp)
    : ds_(ds), saved_(ds.ctxRow_), savedSet_(ds.ctxSet_), savedState_(ds.tempState_) {
  ds.ctxRow_ = row;
  ds.ctxSet_ = true;
  ds.tempState_ = temp;
}

Dataset::RowContext::~RowContext() {
  ds_.ctxRow_ = saved_;
  ds_.ctxSet_ = savedSet_;
  ds_.tempState_ = savedState_;
}

QVariant Dataset::valueAt(int row, const Field& f) {
  RowContext ctx(*this, row);
  return readField(f);
}

// The edit buffer stands in for the stored data only for the row being edited or inserted.
bool Dataset::useEditBuffer(const Row* r) const { return r && isEditing() && r == currentRowPtr(); }

void Dataset::ensureCalc(Row* r, bool useEdit) {
  // Calculated values are cached per row, edit mode and data generation; every data change bumps
  // dataGen_, which forces onCalcFields to run again.
  if (calcRow_ == r && calcEdit_ == useEdit && calcGen_ == dataGen_) return;
  calcValues_.assign(size_t(calcCount_), QVariant());
  calcRow_ = r;
  calcEdit_ = useEdit;
  calcGen_ = dataGen_;
  if (!onCalcFields) return;
  RowContext ctx(*this, r, DatasetState::CalcFields);
  try {
    onCalcFields(*this);
  } catch (...) {
    // Clearing the cached row makes the next read run onCalcFields again instead of returning
    // half-filled values.
    calcRow_ = nullptr;
    throw;
  }
}

QVariant Dataset::readField(const Field& f) {
  if (!isActive()) return {};
  switch (f.kind()) {
    case FieldKind::Data: {
      Row* r = activeRow();
      if (useEditBuffer(r)) return editValues_[size_t(f.slot_)];
      if (!r || !r->data) return {};
      return store_->layout.value(r->data.get(), f.slot_);
    }
    case FieldKind::Calculated: {
      if (calcCount_ == 0) return {};
      // Inside onCalcFields, reads return the values being filled in without starting another
      // calculation.
      if (tempState_ != DatasetState::CalcFields) {
        Row* r = activeRow();
        if (!r) return {};
        ensureCalc(r, useEditBuffer(r));
      }
      return calcValues_[size_t(f.slot_)];
    }
    case FieldKind::Lookup: {
      Dataset* ld = f.lookupDataset_;
      // The key fields of the current row are looked up in the other dataset; if any key is null,
      // the result is null.
      if (!ld || !ld->isActive() || f.lookupKeyFields_.isEmpty()) return {};
      QVariantList keys;
      for (Field* k : cachedFieldList(f.keyFields_)) {
        const QVariant v = readField(*k);
        if (hasNoValue(v)) return {};
        keys << v;
      }
      return ld->lookup(f.lookupKeyFields_, keys, f.lookupResultField_);
    }
  }
  return {};
}

QVariant Dataset::oldFieldValue(const Field& f) {
  // While editing, a data field returns the value it had when the edit began; otherwise the stored
  // row value, since there is no buffer.
  if (f.kind() == FieldKind::Data && isEditing()) return oldValues_[size_t(f.slot_)];
  if (f.kind() == FieldKind::Data) {
    Row* r = currentRowPtr();
    return r && r->data ? store_->layout.value(r->data.get(), f.slot_) : QVariant();
  }
  return readField(f);
}

void Dataset::writeField(Field& f, const QVariant& v) {
  // During onCalcFields only calculated fields may be written, and those writes go straight into
  // calcValues_.
  if (tempState_ == DatasetState::CalcFields) {
    if (f.kind() == FieldKind::Calculated) {
      calcValues_[size_t(f.slot_)] = v;
      return;
    }
    throw DbError(errorPrefix() + QStringLiteral("Pole '%1' nie może być zmieniane podczas obliczania pól.").arg(f.name()));
  }
  checkActive();
  if (f.kind() == FieldKind::Calculated)
    throw DbError(errorPrefix() + QStringLiteral("Pole '%1' nie może być modyfikowane.").arg(f.displayLabel()));
  if (f.kind() == FieldKind::Lookup) {
    // Writing a lookup field searches the other dataset in reverse: it finds the row whose result
    // field equals v and copies that row's key values into this dataset's key fields. A null v
    // clears them.
    const std::vector<Field*> keys = fieldList(f.keyFields_);
    QVariant found;
    if (!hasNoValue(v) && f.lookupDataset_) found = f.lookupDataset_->lookup(f.lookupResultField_, v, f.lookupKeyFields_);
    const QVariantList list = keys.size() == 1 ? QVariantList{found} : found.toList();
    for (size_t i = 0; i < keys.size(); ++i) keys[i]->setValue(i < size_t(list.size()) ? list[qsizetype(i)] : QVariant());
    return;
  }
  if (!isEditing())
    throw DbError(errorPrefix() + QStringLiteral("Zbiór danych nie jest w trybie edycji ani wstawiania."));
  if (f.isReadOnly())
    throw DbError(errorPrefix() + QStringLiteral("Pole '%1' nie może być modyfikowane.").arg(f.displayLabel()));
  QVariant& slot = editValues_[size_t(f.slot_)];
  const QVariant old = slot;
  slot = v;
  ++dataGen_;
  // If validation throws, the previous value is restored, and dataGen_ is bumped again so cached
  // calculations do not keep the rejected value.
  if (f.onValidate) {
    try {
      f.onValidate(f);
    } catch (...) {
      editValues_[size_t(f.slot_)] = old;
      ++dataGen_;
      throw;
    }
  }
  modified_ = true;
  if (f.onChange) f.onChange(f);
  notify(DataEvent::FieldChanged, &f);
}

// ---------------------------------------------------------------- editing

void Dataset::checkBrowseMode() {
  // Links get CheckBrowseMode first, so details finish their own edits; then UpdateRecord, so
  // controls write any pending input into the buffer. After that the edit is posted if modified,
  // otherwise cancelled.
  checkActive();
  notify(DataEvent::CheckBrowseMode);
  if (!isEditing()) return;
  notify(DataEvent::UpdateRecord);
  if (modified_)
    post();
  else
    cancel();
}

void Dataset::edit() {
  checkActive();
  if (isEditing()) return;
  // On an empty dataset, edit starts an insert instead.
  if (isEmpty()) {
    insert();
    return;
  }
  checkCanModify();
  run(beforeEdit);
  checkOperation([this] { doEdit(); }, onEditError);
  Row* r = currentRowPtr();
  store_->layout.unpack(r->data.get(), editValues_);
  oldValues_ = editValues_;
  baseState_ = DatasetState::Edit;
  modified_ = false;
  ++dataGen_;
  notify(DataEvent::StateChanged);
  notify(DataEvent::RecordChanged);
  run(afterEdit);
}

void Dataset::append() { beginInsert(true); }

void Dataset::insert() { beginInsert(false); }

void Dataset::beginInsert(bool append) {
  checkActive();
  checkBrowseMode();
  checkCanModify();
  run(beforeInsert);
  run(beforeScroll);
  const int oldCur = cur_;
  Row& r = store_->rows.emplace_back();
  int pos;
  const bool ordered = !sort_.empty() || viewIndex_ >= 0;
  // With an ordered view or an append, the new row takes the next sequence number, and post moves
  // it to its sorted place. Otherwise it goes before the current row with a midpoint sequence
  // number.
  if (append || view_.empty() || ordered) {
    pos = append || view_.empty() ? int(view_.size()) : std::max(cur_, 0);
    r.seq = nextSeq();
  } else {
    pos = std::max(cur_, 0);
    auto between = [&] {
      const double hi = view_[size_t(pos)]->seq;
      // Example: inserting at position 2 between seq 2048 and 3072 gives 2560; at position 0, lo
      // is hi minus 2048, so the row gets hi minus 1024.
      const double lo = pos > 0 ? view_[size_t(pos) - 1]->seq : hi - 2 * kSeqStep;
      return (lo + hi) / 2;
    };
    double s = between();
    // When the midpoint equals a neighbour because the gap is too small for a double, the sequence
    // numbers are renumbered and the midpoint is taken again.
    if (s == view_[size_t(pos)]->seq || (pos > 0 && s == view_[size_t(pos) - 1]->seq)) {
      renumberSeq();
      s = between();
    }
    r.seq = s;
    seqOrdered_ = false;
  }
  view_.insert(view_.begin() + pos, &r);
  viewPosDirty_ = true;
  cur_ = pos;
  insertRow_ = &r;
  // Cancelling returns to this position: the previous cursor after an append, or the insert
  // position otherwise.
  insertFrom_ = append ? oldCur : pos;
  editValues_.assign(size_t(store_->layout.size()), QVariant());
  oldValues_ = editValues_;
  baseState_ = DatasetState::Insert;
  bof_ = eof_ = false;
  ++dataGen_;
  try {
    run(onNewRecord);
  } catch (...) {
    // If onNewRecord throws, the row is taken out of the view again, marked deleted and the
    // previous cursor restored.
    view_.erase(view_.begin() + pos);
    r.deleted = true;
    insertRow_ = nullptr;
    cur_ = view_.empty() ? -1 : std::clamp(oldCur, 0, int(view_.size()) - 1);
    baseState_ = DatasetState::Browse;
    editValues_.clear();
    oldValues_.clear();
    ++dataGen_;
    notify(DataEvent::DataSetChanged);
    throw;
  }
  modified_ = false;
  notify(DataEvent::StateChanged);
  notify(DataEvent::DataSetChanged);
  run(afterInsert);
  run(afterScroll);
}

void Dataset::checkRequired() {
  for (auto& f : fields_) {
    if (f->kind_ != FieldKind::Data || !f->required_) continue;
    if (hasNoValue(editValues_[size_t(f->slot_)]))
      throw DbError(errorPrefix() + QStringLiteral("Pole '%1' musi mieć wartość.").arg(f->displayLabel()));
  }
}

void Dataset::internalPost() {
  checkRequired();
  Row* existing = baseState_ == DatasetState::Edit ? currentRowPtr() : nullptr;
  std::vector<QVariant> values = editValues_;
  // doPost receives a copy of the buffer, which it may change, and the packed row stores whatever
  // it holds afterwards. If doPost throws, the row and edit state are left unchanged.
  doPost(existing, oldValues_, values);
  Row* r = existing ? existing : insertRow_;
  const int oldPos = cur_;
  if (existing) indexesRemove(r);
  r->data = store_->layout.pack(values);
  indexesInsert(r);
  // The row leaves the view and is reinserted at its sorted position, or at the same position when
  // the view is unordered. If it no longer passes the filter, it disappears and the cursor stays
  // at that position, clamped to the end.
  view_.erase(view_.begin() + oldPos);
  r->viewPos = -1;
  baseState_ = DatasetState::Browse;
  insertRow_ = nullptr;
  modified_ = false;
  editValues_.clear();
  oldValues_.clear();
  ++dataGen_;
  const bool ordered = !sort_.empty() || viewIndex_ >= 0;
  if (passes(r)) {
    const int pos = ordered ? viewInsertPos(r) : oldPos;
    view_.insert(view_.begin() + pos, r);
    cur_ = pos;
  } else {
    cur_ = view_.empty() ? -1 : std::min(oldPos, int(view_.size()) - 1);
  }
  viewPosDirty_ = true;
  bof_ = eof_ = view_.empty();
}

void Dataset::post() {
  checkActive();
  // UpdateRecord goes out before the state check, so controls can flush pending input into the
  // buffer first.
  notify(DataEvent::UpdateRecord);
  if (!isEditing()) return;
  notify(DataEvent::CheckBrowseMode);
  run(beforePost);
  checkOperation([this] { internalPost(); }, onPostError);
  notify(DataEvent::StateChanged);
  notify(DataEvent::DataSetChanged);
  run(afterPost);
}

void Dataset::cancel() {
  checkActive();
  if (!isEditing()) return;
  run(beforeCancel);
  // A cancelled insert row is taken out of the view and marked deleted; it stays in the store.
  if (baseState_ == DatasetState::Insert && insertRow_) {
    view_.erase(view_.begin() + cur_);
    insertRow_->deleted = true;
    insertRow_ = nullptr;
    viewPosDirty_ = true;
    cur_ = view_.empty() ? -1 : std::clamp(insertFrom_, 0, int(view_.size()) - 1);
    bof_ = eof_ = view_.empty();
  }
  baseState_ = DatasetState::Browse;
  editValues_.clear();
  oldValues_.clear();
  modified_ = false;
  ++dataGen_;
  notify(DataEvent::StateChanged);
  notify(DataEvent::DataSetChanged);
  run(afterCancel);
}

void Dataset::internalDelete() {
  Row* r = currentRowPtr();
  std::vector<QVariant> values;
  store_->layout.unpack(r->data.get(), values);
  // doDelete runs first, so if it throws, the row, the indexes and the view are all left
  // untouched.
  doDelete(r, values);
  indexesRemove(r);
  view_.erase(view_.begin() + cur_);
  r->viewPos = -1;
  r->deleted = true;
  r->data.reset();
  viewPosDirty_ = true;
  // The cursor stays on the position now held by the following row, or moves to the last row when
  // the deleted row was the last.
  if (cur_ >= int(view_.size())) cur_ = int(view_.size()) - 1;
  bof_ = eof_ = view_.empty();
  ++dataGen_;
}

void Dataset::remove() {
  checkActive();
  // Deleting during an insert cancels the insert.
  if (baseState_ == DatasetState::Insert) {
    cancel();
    return;
  }
  if (recordCount() == 0) throw DbError(errorPrefix() + QStringLiteral("Nie można usunąć rekordu z pustego zbioru danych."));
  notify(DataEvent::CheckBrowseMode);
  checkCanModify();
  run(beforeDelete);
  run(beforeScroll);
  checkOperation([this] { internalDelete(); }, onDeleteError);
  baseState_ = DatasetState::Browse;
  editValues_.clear();
  oldValues_.clear();
  modified_ = false;
  notify(DataEvent::StateChanged);
  notify(DataEvent::DataSetChanged);
  run(afterDelete);
  run(afterScroll);
}

void Dataset::appendRecord(const QVariantList& values) {
  // Values are assigned in order to data fields only; extra values are ignored, and fields left
  // over stay null.
  append();
  int i = 0;
  for (auto& f : fields_)
    if (f->kind_ == FieldKind::Data && i < values.size()) f->setValue(values[i++]);
  post();
}

void Dataset::insertRecord(const QVariantList& values) {
  insert();
  int i = 0;
  for (auto& f : fields_)
    if (f->kind_ == FieldKind::Data && i < values.size()) f->setValue(values[i++]);
  post();
}

}  // namespace db
