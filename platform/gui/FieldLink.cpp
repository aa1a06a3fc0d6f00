/*
 * Connects a widget to one field of a dataset by name, looking the field up on each use, and
 * passes dataset events to the widget's onShow and onUpdateRecord callbacks. Writes go through
 * edit and then the setter inside runGuarded, and writing_ silences the events the write itself
 * causes.
 */
#include "platform/gui/FieldLink.h"

#include "platform/gui/DataError.h"

namespace gui {

void FieldLink::setField(db::Dataset* ds, const QString& fieldName) {
  fieldName_ = fieldName;
  setDataset(ds);
  if (onShow) onShow();
}

db::Field* FieldLink::field() const { return dataset() ? dataset()->findField(fieldName_) : nullptr; }

bool FieldLink::canModify() const {
  db::Dataset* ds = dataset();
  db::Field* f = field();
  // Calculated fields are never writable, even when the dataset is.
  return ds && f && ds->isActive() && !ds->isReadOnly() && !f->isReadOnly() && f->kind() != db::FieldKind::Calculated;
}

bool FieldLink::edit() {
  db::Dataset* ds = dataset();
  if (!canModify()) return false;
  if (ds->isEditing()) return true;
  // Success also requires the dataset to have actually entered edit.
  return runGuarded([ds] { ds->edit(); }) && ds->isEditing();
}

bool FieldLink::write(const std::function<void(db::Field&)>& set) {
  if (writing_ || !edit()) return false;
  writing_ = true;
  const bool ok = runGuarded([&] { set(*field()); });
  writing_ = false;
  if (onShow) onShow();  // a refused value gives way to the field's
  return ok;
}

void FieldLink::dataEvent(db::DataEvent event, db::Field*) {
  switch (event) {
    case db::DataEvent::UpdateRecord:
      if (onUpdateRecord && !writing_) onUpdateRecord();
      return;
    case db::DataEvent::CheckBrowseMode: return;
    default:
      if (onShow && !writing_) onShow();
      return;
  }
}

void FieldLink::datasetDestroyed() {
  if (onShow) onShow();
}

}  // namespace gui
