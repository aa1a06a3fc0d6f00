#pragma once
#include <QPlainTextEdit>

#include "platform/gui/FieldLink.h"

namespace gui {

// A multi-line text bound to a text or memo field. Typing puts the row into edit; the text is
// written into the field when the editor loses the focus or the row is posted.
class DbMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit DbMemo(QWidget* parent = nullptr);
  void setField(db::Dataset* ds, const QString& fieldName);
  db::Field* field() const { return link_.field(); }

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void showValue();
  void commit();

  FieldLink link_;
  bool modified_ = false;
  bool showing_ = false;
};

}  // namespace gui
