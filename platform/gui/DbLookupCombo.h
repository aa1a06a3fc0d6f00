#pragma once
#include <QComboBox>
#include <memory>

#include "platform/gui/FieldLink.h"

namespace gui {

// A list of the rows of another dataset bound to a key field: the item whose key equals the
// field is shown; choosing an item puts the row into edit and writes its key. Items show the
// list fields ("KOD_Z;NAZWA") joined by " - " and follow the list dataset's changes.
class DbLookupCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit DbLookupCombo(QWidget* parent = nullptr);
  ~DbLookupCombo() override;
  void setField(db::Dataset* ds, const QString& keyFieldName);
  void setList(db::Dataset* listDataset, const QString& listKeyField, const QString& listFields);
  // The key whose item a null field shows (a column whose empty value means its default);
  // an invalid key, the default, shows no item.
  void setNullKey(const QVariant& key);
  db::Field* field() const { return link_.field(); }
  void refreshList();

 private:
  class ListLink;
  void showValue();

  FieldLink link_;
  std::unique_ptr<ListLink> list_;
  QString listKey_;
  QString listFields_;
  QVariant nullKey_;
  bool showing_ = false;
};

}  // namespace gui
