#pragma once
#include <QString>
#include <functional>

#include "platform/db/Dataset.h"

namespace gui {

// What a data-aware editor shares: the field it shows, found by name (fields may appear when the
// dataset opens), refreshed when the row or the field changes, and the editing of the row.
class FieldLink : public db::DataLink {
 public:
  // Show the field's value (or nothing).
  std::function<void()> onShow;
  // Write the value the user typed but did not confirm yet (the row is about to be posted).
  std::function<void()> onUpdateRecord;

  void setField(db::Dataset* ds, const QString& fieldName);
  const QString& fieldName() const { return fieldName_; }
  db::Field* field() const;
  // The field can be changed now or after edit().
  bool canModify() const;
  // Puts the row into edit (or insert, for an empty dataset); false when refused (reported).
  bool edit();
  // Sets the field through the dataset (putting the row into edit); false when refused.
  bool write(const std::function<void(db::Field&)>& set);

 protected:
  void dataEvent(db::DataEvent event, db::Field* field) override;
  void datasetDestroyed() override;

 private:
  QString fieldName_;
  bool writing_ = false;
};

}  // namespace gui
