#pragma once
#include <QFlags>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Field.h"

namespace db {

class Dataset;
class DataLink;
class FilterExpression;

namespace detail {
struct Row;
class RowLayout;
class KeyIndex;
struct RowStore;
}  // namespace detail

enum class DatasetState {
  Inactive,
  Browse,
  Edit,
  Insert,
  CalcFields,  // inside onCalcFields
  Filter,      // inside onFilterRecord
};

// What an error handler answers: raise the error (Fail), cancel silently (Abort: the operation
// ends with SilentAbort) or run the operation again (Retry).
enum class ErrorAction { Fail, Abort, Retry };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

using DatasetNotify = std::function<void(Dataset&)>;
using FilterRecordHandler = std::function<void(Dataset&, bool& accept)>;
using DatasetErrorHandler = std::function<void(Dataset&, const std::exception& error, ErrorAction& action)>;

// The event handlers of a dataset, as one set that can be saved, detached and put back.
// Any handler may throw SilentAbort: the operation stops there and the dataset keeps its state
// (a before-post that aborts leaves the row in edit); the exception goes on to the caller.
struct DatasetEvents {
  DatasetNotify beforeOpen, afterOpen, beforeClose, afterClose;
  DatasetNotify beforeInsert, afterInsert, beforeEdit, afterEdit;
  DatasetNotify beforePost, afterPost, beforeCancel, afterCancel;
  DatasetNotify beforeDelete, afterDelete, beforeScroll, afterScroll;
  DatasetNotify beforeRefresh, afterRefresh;
  DatasetNotify onNewRecord;   // a new row was created (insert state); sets default values
  DatasetNotify onCalcFields;  // sets the calculated fields of the row being read
  FilterRecordHandler onFilterRecord;  // while filtered; reads the row being tested
  DatasetErrorHandler onPostError, onEditError, onDeleteError;
};

// What a dataset tells the objects that follow it (grids, editors, detail datasets).
enum class DataEvent {
  ActiveChanged,    // opened or closed
  DataSetChanged,   // rows, their order or the current row changed in any way
  Scrolled,         // the cursor moved to another row
  RecordChanged,    // the current row's values changed as a whole (edit started, cancel)
  FieldChanged,     // one field of the current row changed (field given)
  StateChanged,     // browse / edit / insert
  UpdateRecord,     // about to post: editors write their pending text into the fields
  CheckBrowseMode,  // about to leave the row or post: detail datasets post their own edits
};

// Follows one dataset. Unregisters itself when destroyed; told when the dataset goes away.
class DataLink {
 public:
  DataLink() = default;
  virtual ~DataLink();
  DataLink(const DataLink&) = delete;
  DataLink& operator=(const DataLink&) = delete;

  Dataset* dataset() const { return dataset_; }
  void setDataset(Dataset* ds);

 protected:
  virtual void dataEvent(DataEvent event, Field* field) = 0;
  virtual void datasetDestroyed() {}

 private:
  friend class Dataset;
  Dataset* dataset_ = nullptr;
};

// What a window's data source reports: the current row or its values changed (field given when
// one field changed, nullptr for the whole row), or the edit state changed.
class DataChangeLink : public DataLink {
 public:
  std::function<void(Field* field)> onDataChange;
  std::function<void()> onStateChange;

 protected:
  void dataEvent(DataEvent event, Field* field) override;
};

// A remembered row. Valid while the row exists and is visible; after the dataset reloaded its
// rows (close and open, refresh of a query) the same row is found again by the dataset's key
// fields, or by its record number when the dataset has no key.
class Bookmark {
 public:
  bool isNull() const { return !owner_; }

 private:
  friend class Dataset;
  const Dataset* owner_ = nullptr;
  const detail::Row* row_ = nullptr;
  quint64 generation_ = 0;
  int recNo_ = 0;
  QVariantList key_;
};

// The dataset of queries and memory tables: fields, a cursor over client-side rows, editing
// with events, filters, sorting, master-detail, bookmarks and keyed search. SqlQuery and
// MemTable supply the rows and store the changes.
//
// Cursor rules: after open the first row is current; next() on the last row sets eof() without
// moving, prior() on the first sets bof(); both are true for an empty dataset. Leaving a row
// that is being edited posts it (or cancels it when nothing was changed).
class Dataset : public DatasetEvents {
 public:
  Dataset();
  virtual ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  // Component name for messages ("qryUchwaly").
  const QString& name() const { return name_; }
  void setName(const QString& name) { name_ = name; }
  // "name: " in front of the dataset's own messages, empty without a name.
  QString errorPrefix() const;

  // --- fields
  int fieldCount() const { return int(fields_.size()); }
  Field& field(int i) const { return *fields_.at(size_t(i)); }
  Field* findField(const QString& name) const;
  // DbError "Nie znaleziono pola" when absent.
  Field& fieldByName(const QString& name) const;
  // Changes whenever fields are added or removed (followers holding Field pointers look again).
  quint64 fieldsVersion() const { return fieldsVersion_; }
  // Fields of a list "A;B" (also ',' separated), each must exist.
  std::vector<Field*> fieldList(const QString& names) const;
  // While closed. A calculated field is set by onCalcFields; a lookup field reads another
  // dataset (see Field::setLookup).
  Field& addCalcField(const QString& name, FieldType type, int size = 0);
  Field& addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                        Dataset* lookupDataset, const QString& lookupKeyFields, const QString& lookupResultField);
  // Key fields ("ID" or "ID;ID_HIST") that identify a row: refresh and bookmarks find rows by them.
  const QString& keyFields() const { return keyFields_; }
  void setKeyFields(const QString& fields) { keyFields_ = fields; }

  // --- open, close
  void open();
  void close();
  void setActive(bool on) { on ? open() : close(); }
  bool isActive() const { return baseState_ != DatasetState::Inactive; }
  // Rereads the rows (a query runs again), keeping the current row where it still exists.
  void refresh();

  DatasetState state() const { return tempState_ != DatasetState::Inactive ? tempState_ : baseState_; }
  bool isEditing() const { return baseState_ == DatasetState::Edit || baseState_ == DatasetState::Insert; }
  bool isModified() const { return modified_; }
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }

  // --- cursor
  void first();
  void last();
  void next();
  void prior();
  int moveBy(int distance);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool isEmpty() const { return rowCount() == 0; }
  // 1-based number of the current row among the visible rows; 0 when there is none.
  virtual int recNo() const;
  virtual void setRecNo(int recNo);
  // Visible stored rows (a row being inserted is not counted).
  virtual int recordCount() const;
  Bookmark bookmark();
  // The row shown at a position (0-based), for going to it after a pending edit is posted.
  Bookmark bookmarkAt(int row);
  bool bookmarkValid(const Bookmark& b);
  // DbError when the bookmark is no longer valid.
  void gotoBookmark(const Bookmark& b);
  // Moves to the first visible row whose fields equal the values; false leaves the cursor.
  bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
  bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
  // Result field(s) of the first row with the key, without moving; null when not found.
  // Several result fields ("A;B") give a QVariantList.
  QVariant lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultFields);
  QVariant lookup(const QString& keyField, const QVariant& keyValue, const QString& resultFields);

  // --- editing
  void append();  // a new row at the end
  void insert();  // a new row before the current one
  void edit();    // an empty dataset inserts instead
  virtual void post();
  void cancel();
  virtual void remove();  // deletes the current row (cancels a row being inserted)
  // Posts a pending edit, or cancels it when nothing was changed.
  void checkBrowseMode();
  // Appends / inserts a row with the values of the data fields in order, and posts it.
  void appendRecord(const QVariantList& values);
  void insertRecord(const QVariantList& values);

  // --- filter and order
  // Expression of comparisons (=, <>, <, <=, >, >=) of fields with quoted texts, numbers or
  // NULL, joined by AND, OR, NOT and brackets; field names are case-insensitive. Applies, with
  // onFilterRecord, while filtered. A bad expression gives DbError.
  virtual void setFilter(const QString& expression);
  const QString& filter() const { return filterText_; }
  virtual void setFiltered(bool on);
  bool isFiltered() const { return filtered_; }
  // Applies the filter, the sort and the master link again (their conditions changed).
  void refilter();
  // Client-side order: "A;B DESC;C" (ASC/DESC per field). Empty: the natural order.
  virtual void setSortFields(const QString& fields);
  const QString& sortFields() const { return sortText_; }

  // --- master-detail
  // Without field lists: the detail's parameters take the master fields of the same names and
  // the detail reopens when the master moves (queries). With lists: the detail shows its rows
  // whose detailFields equal the master's masterFields ("A;B"; detailFields empty = the same
  // names); the detail goes to its first row whenever the master row changes.
  void setMasterSource(Dataset* master, const QString& masterFields = {}, const QString& detailFields = {});
  Dataset* masterSource() const;

  // --- events as a set
  DatasetEvents detachEvents();
  void attachEvents(DatasetEvents events);

  // --- controls: while disabled (nesting), links are not told of changes; enabling the last
  // level tells them once.
  void disableControls();
  void enableControls();
  bool controlsDisabled() const { return disableCount_ > 0; }

  // --- for grids and other readers: rows shown (including a row being inserted), read without
  // moving the cursor or running events.
  int rowCount() const { return int(view_.size()); }
  int currentRow() const { return cur_; }  // 0-based, -1 when empty
  QVariant valueAt(int row, const Field& f);
  // While alive, fields read the given row (0-based); no events, the cursor stays.
  class RowContext {
   public:
    RowContext(Dataset& ds, int row);
    ~RowContext();
    RowContext(const RowContext&) = delete;
    RowContext& operator=(const RowContext&) = delete;

   private:
    friend class Dataset;
    // Internal: a stored row and, optionally, a temporary state (filter, calculation).
    RowContext(Dataset& ds, detail::Row* row, DatasetState temp);
    Dataset& ds_;
    detail::Row* saved_;
    bool savedSet_;
    DatasetState savedState_;
  };

  void addLink(DataLink* link);
  void removeLink(DataLink* link);

 protected:
  // --- what the kinds of datasets supply
  // Defines the data fields (defineDataField) if needed and loads the rows (loadRow).
  virtual void doOpen() = 0;
  virtual void doClose() {}
  // Default: keeps the rows and applies filter and order again.
  virtual void doRefresh();
  // Stores a posted row: existing is nullptr for a new row; values (one per data field) may be
  // changed by the store (keys and defaults the database assigned).
  virtual void doPost(const detail::Row* existing, const std::vector<QVariant>& oldValues,
                      std::vector<QVariant>& values) = 0;
  virtual void doDelete(const detail::Row* row, const std::vector<QVariant>& values) = 0;
  // Runs when an edit starts (a lock may be taken here); errors go to onEditError.
  virtual void doEdit() {}
  // The master row changed: field-list details refilter here; queries override for parameters.
  virtual void masterChanged();
  virtual bool usesMasterParams() const { return false; }

  // --- helpers for the kinds
  void checkActive() const;
  static int slotOf(const Field& f) { return f.slot_; }
  static bool isAutoCreated(const Field& f) { return f.autoCreated_; }
  // A data field; an existing one of that name keeps its settings and takes the type and size.
  Field& defineDataField(const QString& name, FieldType type, int size, bool autoCreated);
  void removeAutoFields(const QStringList& keep);
  void clearFields();
  // Fixes the storage layout after the data fields are defined (called by open()).
  void layoutFields();
  // Appends a loaded row (canonical values, one per data field), no events.
  void loadRow(const std::vector<QVariant>& values);
  void clearRows();
  // Rows loaded without events: the indexes are rebuilt when next needed.
  void invalidateIndexes();
  size_t storedRows() const;
  void discardRowsFrom(size_t count);  // drops rows loaded after count (a failed load)
  // Declared indexes of a memory table (kept up to date while open).
  int addKeyIndex(const std::vector<Field*>& fields, bool descending, bool caseInsensitive, bool unique);
  void dropKeyIndex(int id);
  void setViewIndex(int id);  // order of the view; -1 = sort fields or natural
  detail::KeyIndex* keyIndex(int id);
  void rebuildView(const detail::Row* keep, int fallbackPos);
  void notify(DataEvent e, Field* f = nullptr);
  std::vector<Field*> masterFieldList() const;
  QVariantList masterValues(const std::vector<Field*>& masterFields) const;
  Dataset* master_ = nullptr;
  QString masterFieldsText_;
  QString detailFieldsText_;
  detail::Row* currentRowPtr() const { return cur_ >= 0 && cur_ < int(view_.size()) ? view_[size_t(cur_)] : nullptr; }
  const detail::RowLayout& layout() const;
  std::vector<QVariant>& editValues() { return editValues_; }

 private:
  class MasterLink;
  friend class MasterLink;
  friend class Field;
  struct SortPart {
    Field* field;
    int slot;  // -1: not a data field
    bool descending;
  };

  // What Field reads and writes.
  QVariant readField(const Field& f);
  void writeField(Field& f, const QVariant& canonical);
  QVariant oldFieldValue(const Field& f);

  void checkCanModify() const;
  void run(const DatasetNotify& handler);
  template <class Op>
  void checkOperation(Op op, const DatasetErrorHandler& handler);
  void beginInsert(bool append);
  void internalPost();
  void internalDelete();
  void checkRequired();
  void scrollTo(int pos, bool fireBefore);
  bool passes(detail::Row* r);
  bool passesRange(detail::Row* r) const;
  int compareForView(detail::Row* a, detail::Row* b);
  int viewInsertPos(detail::Row* r);
  void ensureViewPos() const;
  void ensureCalc(detail::Row* r, bool useEdit);
  bool useEditBuffer(const detail::Row* r) const;
  detail::Row* activeRow() const { return ctxSet_ ? ctxRow_ : currentRowPtr(); }
  int findRow(const QString& fields, const QVariantList& values, LocateOptions options);
  int findByBookmark(const Bookmark& b);
  bool updateRange(bool force);
  const std::vector<Field*>& cachedFieldList(const QString& names);
  void renumberFields();
  detail::KeyIndex* indexFor(const std::vector<int>& keySlots, bool ci);
  void indexesInsert(detail::Row* r);
  void indexesRemove(detail::Row* r);
  void compileFilter();
  void compileSort();
  double nextSeq();
  void renumberSeq();

  QString name_;
  std::vector<std::unique_ptr<Field>> fields_;
  QHash<QString, Field*> byName_;
  quint64 fieldsVersion_ = 1;
  QString keyFields_;
  std::unique_ptr<detail::RowStore> store_;
  int calcCount_ = 0;

  std::vector<detail::Row*> view_;
  mutable bool viewPosDirty_ = false;
  int cur_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  quint64 generation_ = 1;
  double maxSeq_ = 0;
  bool seqOrdered_ = true;

  DatasetState baseState_ = DatasetState::Inactive;
  DatasetState tempState_ = DatasetState::Inactive;
  bool readOnly_ = false;
  bool modified_ = false;
  std::vector<QVariant> editValues_;
  std::vector<QVariant> oldValues_;
  detail::Row* insertRow_ = nullptr;
  int insertFrom_ = -1;  // current position before the insert

  detail::Row* ctxRow_ = nullptr;
  bool ctxSet_ = false;
  std::vector<QVariant> calcValues_;
  const detail::Row* calcRow_ = nullptr;
  bool calcEdit_ = false;
  quint64 calcGen_ = 0;
  quint64 dataGen_ = 1;

  QString filterText_;
  std::unique_ptr<FilterExpression> filterExpr_;
  bool filtered_ = false;
  QString sortText_;
  std::vector<SortPart> sort_;
  int viewIndex_ = -1;
  QVariantList rangeMaster_;  // master values the range was made for
  std::vector<QVariant> rangeValues_;
  std::vector<int> rangeSlots_;
  bool rangeActive_ = false;
  bool rangeNone_ = false;  // a null or impossible master value: no rows
  bool rangeClosed_ = false;  // the master was closed: no rows (its fields may not exist yet)

  std::vector<std::unique_ptr<detail::KeyIndex>> indexes_;  // declared ones and search indexes
  std::vector<bool> declared_;
  long long indexClock_ = 0;
  QHash<QString, std::vector<Field*>> fieldListCache_;

  std::unique_ptr<MasterLink> masterLink_;
  std::vector<DataLink*> links_;
  int disableCount_ = 0;
  int pendingEvent_ = -1;
};

// Detaches a dataset's handlers for its lifetime and puts them back afterwards.
class DetachedEvents {
 public:
  explicit DetachedEvents(Dataset& ds) : ds_(ds), saved_(ds.detachEvents()) {}
  ~DetachedEvents() { ds_.attachEvents(std::move(saved_)); }
  DetachedEvents(const DetachedEvents&) = delete;
  DetachedEvents& operator=(const DetachedEvents&) = delete;

 private:
  Dataset& ds_;
  DatasetEvents saved_;
};

// disableControls() for its lifetime.
class ControlsDisabled {
 public:
  explicit ControlsDisabled(Dataset& ds) : ds_(ds) { ds_.disableControls(); }
  ~ControlsDisabled() { ds_.enableControls(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

 private:
  Dataset& ds_;
};

}  // namespace db
