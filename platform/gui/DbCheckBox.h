#pragma once
#include <QCheckBox>
#include <QVariant>

#include "platform/gui/FieldLink.h"

namespace gui {

// A check box bound to a field: ticked when the field holds the checked value; a click puts the
// row into edit and writes the checked or unchecked value ('T'/'N', 1/0, true/false...).
class DbCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit DbCheckBox(const QString& text = {}, QWidget* parent = nullptr);
  void setField(db::Dataset* ds, const QString& fieldName);
  void setValues(const QVariant& checked, const QVariant& unchecked);
  db::Field* field() const { return link_.field(); }

 private:
  void showValue();

  FieldLink link_;
  QVariant checked_ = true;
  QVariant unchecked_ = false;
};

}  // namespace gui
