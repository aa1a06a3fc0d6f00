#pragma once
#include <QLineEdit>

#include "platform/gui/FieldLink.h"

namespace gui {

// A line edit bound to a field of the current row. Typing puts the row into edit; the text is
// written into the field when editing finishes or the row is posted (through the field's text
// conversion and handlers). Shows the display text, and the edit text while it has the focus.
// Escape gives the field's value back.
class DbLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DbLineEdit(QWidget* parent = nullptr);
  void setField(db::Dataset* ds, const QString& fieldName);
  db::Field* field() const { return link_.field(); }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showValue();
  void startEdit();
  void commit();

  FieldLink link_;
  bool modified_ = false;
};

}  // namespace gui
