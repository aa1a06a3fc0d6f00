#pragma once
#include <QDateEdit>

#include "platform/gui/FieldLink.h"

namespace gui {

// A date edit bound to a date field; an empty field shows blank (the lowest date stands for it).
// Every date the user sets is written into the field, putting the row into edit.
class DbDateEdit : public QDateEdit {
  Q_OBJECT
 public:
  explicit DbDateEdit(QWidget* parent = nullptr);
  void setField(db::Dataset* ds, const QString& fieldName);
  db::Field* field() const { return link_.field(); }

 private:
  void showValue();

  FieldLink link_;
  bool showing_ = false;
};

}  // namespace gui
