#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/db/FieldType.h"
#include "platform/sys/Currency.h"

namespace db {

class Dataset;

enum class FieldKind {
  Data,        // stored in the row
  Calculated,  // computed by the dataset's onCalcFields for the row being read
  Lookup,      // read from another dataset by key fields of this one
};

// One field of a dataset. Values are read from and written to the dataset's active record: the
// current row, the row being edited, or the row a grid or filter is reading at the moment.
// Fields belong to their dataset and live as long as it does.
class Field {
 public:
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const QString& name() const { return name_; }
  FieldType type() const { return type_; }
  FieldKind kind() const { return kind_; }
  int size() const { return size_; }  // characters of a string field
  void setSize(int size);             // while the dataset is closed
  int index() const { return index_; }
  Dataset& dataset() const { return *dataset_; }
  bool isNumeric() const;

  QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
  void setDisplayLabel(const QString& label) { label_ = label; }
  bool isRequired() const { return required_; }
  void setRequired(bool on) { required_ = on; }
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  bool isVisible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }
  // Width in characters for grids; 0 = from the size or the type.
  int displayWidth() const;
  void setDisplayWidth(int chars) { displayWidth_ = chars; }
  // Numbers: masks of the Delphi kind ("### ### ##0.00", ",0.00", "#0.00"; see DisplayFormat.h).
  // Dates and times: Qt format strings ("yyyy-MM-dd").
  const QString& displayFormat() const { return displayFormat_; }
  void setDisplayFormat(const QString& f) { displayFormat_ = f; }
  const QString& editFormat() const { return editFormat_; }
  void setEditFormat(const QString& f) { editFormat_ = f; }
  // Numbers outside [min, max] are refused on assignment; no range while both are 0.
  void setRange(double minValue, double maxValue);
  double minValue() const { return min_; }
  double maxValue() const { return max_; }

  // Lookup fields: the value is lookupResultField of the row of lookupDataset whose
  // lookupKeyFields equal this dataset's keyFields ("A;B" for several). May be changed at any
  // time; grids show the new target at once.
  void setLookup(const QString& keyFields, Dataset* lookupDataset, const QString& lookupKeyFields,
                 const QString& lookupResultField);
  const QString& keyFields() const { return keyFields_; }
  Dataset* lookupDataset() const { return lookupDataset_; }
  const QString& lookupKeyFields() const { return lookupKeyFields_; }
  const QString& lookupResultField() const { return lookupResultField_; }

  // Called after the value changed (not while a row is loaded or computed).
  std::function<void(Field&)> onChange;
  // Called with the new value already readable through the field; throwing refuses it and
  // the old value comes back.
  std::function<void(Field&)> onValidate;
  // Replaces displayText() (displayText = true) or editText() (false).
  std::function<void(Field&, QString& text, bool displayText)> onGetText;
  // Replaces setText(): the handler converts the typed text and sets the value itself.
  std::function<void(Field&, const QString& text)> onSetText;

  // The value as its canonical QVariant (Currency as QVariant::fromValue), null as QVariant().
  QVariant value() const;
  // Converts to the field's type; DbError when the value cannot be converted, a text is longer
  // than the field's size, the dataset is not in edit or insert state, or the field is read-only.
  void setValue(const QVariant& value);
  // The stored value of the row being edited (null for a new row).
  QVariant oldValue() const;
  bool isNull() const;
  void clear() { setValue(QVariant()); }

  // Null gives "", 0, false, an invalid date. Numbers as text use '.'; dates "yyyy-MM-dd".
  QString asString() const;
  void setAsString(const QString& v) { setValue(v); }
  int asInteger() const;
  void setAsInteger(int v) { setValue(v); }
  qint64 asLargeInt() const;
  void setAsLargeInt(qint64 v) { setValue(qlonglong(v)); }
  double asFloat() const;
  void setAsFloat(double v) { setValue(v); }
  Currency asCurrency() const;
  void setAsCurrency(Currency v) { setValue(QVariant::fromValue(v)); }
  bool asBoolean() const;
  void setAsBoolean(bool v) { setValue(v); }
  QDate asDate() const;
  void setAsDate(const QDate& v) { setValue(v); }
  QTime asTime() const;
  void setAsTime(const QTime& v) { setValue(v); }
  QDateTime asDateTime() const;
  void setAsDateTime(const QDateTime& v) { setValue(v); }
  QByteArray asBytes() const;
  void setAsBytes(const QByteArray& v) { setValue(v); }

  // Text for showing (display format, Polish decimal comma) and for editing (edit format).
  QString displayText() const;
  QString editText() const;
  // Typed text: through onSetText when set; empty text clears the field.
  void setText(const QString& text);

 private:
  friend class Dataset;
  Field(Dataset& ds, QString name, FieldType type, int size, FieldKind kind);
  QString formatted(const QVariant& v, bool display) const;

  Dataset* dataset_;
  QString name_;
  FieldType type_;
  int size_;
  FieldKind kind_;
  int index_ = 0;
  int slot_ = -1;  // data slot or calculated slot
  bool autoCreated_ = false;
  QString label_;
  bool required_ = false;
  bool readOnly_ = false;
  bool visible_ = true;
  int displayWidth_ = 0;
  QString displayFormat_;
  QString editFormat_;
  double min_ = 0;
  double max_ = 0;
  QString keyFields_;
  Dataset* lookupDataset_ = nullptr;
  QString lookupKeyFields_;
  QString lookupResultField_;
};

}  // namespace db
