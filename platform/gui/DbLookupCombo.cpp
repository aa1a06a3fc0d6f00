/*
 * Fills a combo box from a list dataset and selects the item whose key equals a bound field.
 * ListLink rebuilds the items when the list dataset opens, closes, changes or goes away, and the
 * FieldLink reselects when the bound field changes. Each item's data holds its row's key, and
 * activating an item writes that key into the field.
 */
#include "platform/gui/DbLookupCombo.h"

#include "platform/db/FieldType.h"

namespace gui {

class DbLookupCombo::ListLink : public db::DataLink {
 public:
  explicit ListLink(DbLookupCombo& box) : box_(box) {}

 protected:
  // Only activation changes and dataset-wide changes rebuild the items; other events on the list
  // dataset leave them as they are.
  void dataEvent(db::DataEvent e, db::Field*) override {
    if (e == db::DataEvent::ActiveChanged || e == db::DataEvent::DataSetChanged) box_.refreshList();
  }
  void datasetDestroyed() override { box_.refreshList(); }

 private:
  DbLookupCombo& box_;
};

DbLookupCombo::DbLookupCombo(QWidget* parent) : QComboBox(parent), list_(std::make_unique<ListLink>(*this)) {
  setEditable(false);
  link_.onShow = [this] { showValue(); };
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
    const QVariant key = itemData(i);
    link_.write([&](db::Field& f) { f.setValue(key); });
  });
}

DbLookupCombo::~DbLookupCombo() = default;

void DbLookupCombo::setField(db::Dataset* ds, const QString& keyFieldName) { link_.setField(ds, keyFieldName); }

void DbLookupCombo::setList(db::Dataset* listDataset, const QString& listKeyField, const QString& listFields) {
  listKey_ = listKeyField;
  listFields_ = listFields;
  list_->setDataset(listDataset);
  refreshList();
}

void DbLookupCombo::setNullKey(const QVariant& key) {
  nullKey_ = key;
  showValue();
}

void DbLookupCombo::refreshList() {
  showing_ = true;
  clear();
  db::Dataset* ds = list_->dataset();
  if (ds && ds->isActive()) {
    db::Field* key = ds->findField(listKey_);
    std::vector<db::Field*> shown;
    // Names that match no field are skipped, and without the key field no item is added at all.
    for (const QString& n : listFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (db::Field* f = ds->findField(n)) shown.push_back(f);
    if (key)
      for (int r = 0; r < ds->rowCount(); ++r) {
        db::Dataset::RowContext ctx(*ds, r);
        QStringList parts;
        for (db::Field* f : shown) parts << f->displayText();
        addItem(parts.join(QStringLiteral(" - ")), key->value());
      }
  }
  showing_ = false;
  showValue();
}

void DbLookupCombo::showValue() {
  db::Field* f = link_.field();
  int found = -1;
  // A null field is matched against nullKey_; when nullKey_ is invalid, no item is selected (-1).
  if (f && f->dataset().isActive() && (!f->isNull() || nullKey_.isValid())) {
    const QVariant v = f->isNull() ? nullKey_ : f->value();
    // Each item's key is converted to the field's type before comparing, so a key stored as text
    // can match a numeric field; items that fail conversion never match.
    for (int i = 0; i < count() && found < 0; ++i) {
      bool ok = false;
      const QVariant k = db::convertValue(f->type(), itemData(i), &ok);
      if (ok && db::compareValues(f->type(), v, k, false) == 0) found = i;
    }
  }
  setCurrentIndex(found);
  setEnabled(link_.canModify());
}

}  // namespace gui
