/*
 * Implements a dataset field as a typed view of the dataset's active record. Reads go through
 * Dataset::readField and writes through Dataset::writeField; setValue converts to the field's type
 * and checks length and range first. The as* getters share one template that converts the stored
 * value to the requested type and returns a neutral value for null. formatted applies the display
 * or edit mask per type, and the onGetText and onSetText handlers replace the standard text
 * conversions. Errors are DbError texts prefixed with the dataset's error prefix.
 */
#include "platform/db/Field.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/DisplayFormat.h"
#include "platform/sys/Cp1250.h"

namespace db {

Field::Field(Dataset& ds, QString name, FieldType type, int size, FieldKind kind)
    : dataset_(&ds), name_(std::move(name)), type_(type), size_(size), kind_(kind) {}

bool Field::isNumeric() const {
  switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
    case FieldType::Float:
    case FieldType::Currency: return true;
    default: return false;
  }
}

void Field::setSize(int size) {
  // Throws while the dataset is active, so the size must be set before opening.
  if (dataset_->isActive())
    throw DbError(dataset_->errorPrefix() + QStringLiteral("Nie można zmienić rozmiaru pola '%1' otwartego zbioru danych.").arg(name_));
  size_ = size;
}

int Field::displayWidth() const {
  // An explicit width wins; otherwise strings use their size capped at 60, or 20 when unsized.
  if (displayWidth_ > 0) return displayWidth_;
  switch (type_) {
    case FieldType::String: return size_ > 0 ? std::min(size_, 60) : 20;
    case FieldType::SmallInt: return 6;
    case FieldType::Integer:
    case FieldType::BigInt: return 10;
    case FieldType::Float:
    case FieldType::Currency: return 16;
    case FieldType::Date: return 10;
    case FieldType::Time: return 8;
    case FieldType::DateTime: return 19;
    case FieldType::Boolean: return 5;
    default: return 30;
  }
}

void Field::setRange(double minValue, double maxValue) {
  min_ = minValue;
  max_ = maxValue;
}

void Field::setLookup(const QString& keyFields, Dataset* lookupDataset, const QString& lookupKeyFields,
                      const QString& lookupResultField) {
  keyFields_ = keyFields;
  lookupDataset_ = lookupDataset;
  lookupKeyFields_ = lookupKeyFields;
  lookupResultField_ = lookupResultField;
  // On an open dataset this bumps its dataGen_ counter and sends DataSetChanged, which lets views
  // show the new lookup target at once.
  if (dataset_->isActive()) {
    ++dataset_->dataGen_;
    dataset_->notify(DataEvent::DataSetChanged);
  }
}

QVariant Field::value() const { return dataset_->readField(*this); }

void Field::setValue(const QVariant& value) {
  bool ok = false;
  // convertValue decides whether the value is acceptable; on failure the error quotes the value as
  // given, not the converted one.
  QVariant v = convertValue(type_, value, &ok);
  if (!ok)
    throw DbError(dataset_->errorPrefix() +
                  QStringLiteral("Wartość \"%1\" nie jest poprawna dla pola '%2'.").arg(value.toString(), displayLabel()));
  // Length is counted in QString units after conversion; a null value skips the check.
  if (type_ == FieldType::String && size_ > 0 && !v.isNull()) {
    // cutting would store another value than the one given, without a word
    const qsizetype n = v.toString().size();
    if (n > size_)
      throw DbError(dataset_->errorPrefix() +
                    QStringLiteral("Tekst w polu '%1' jest za długi: pole mieści najwyżej %2 zn., a podano %3 zn.")
                        .arg(displayLabel())
                        .arg(size_)
                        .arg(n));
  }
  // The range applies only while min or max is nonzero. With range [0, 100], 100.5 is refused and
  // null is accepted.
  if (isNumeric() && (min_ != 0 || max_ != 0) && !v.isNull()) {
    // Currency is a custom metatype, so it is read through value<Currency>() before comparing.
    const double d = v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toDouble() : v.toDouble();
    if (d < min_ || d > max_)
      throw DbError(dataset_->errorPrefix() +
                    QStringLiteral("Wartość %1 jest niepoprawna dla pola '%2'. Dozwolony zakres od %3 do %4.")
                        .arg(DisplayFormat::plainNumber(d), displayLabel(), DisplayFormat::plainNumber(min_),
                             DisplayFormat::plainNumber(max_)));
  }
  // The dataset receives the value only after every check has passed.
  dataset_->writeField(*this, v);
}

QVariant Field::oldValue() const { return dataset_->oldFieldValue(*this); }

bool Field::isNull() const {
  // Both an invalid QVariant and a null one count as null.
  const QVariant v = value();
  return !v.isValid() || v.isNull();
}

namespace {

template <class T>
T read(const Field& f, FieldType as, T (*take)(const QVariant&), T none) {
  const QVariant v = f.value();
  if (!v.isValid() || v.isNull()) return none;
  bool ok = false;
  const QVariant c = convertValue(as, v, &ok);
  if (!ok)
    throw DbError(f.dataset().errorPrefix() +
                  QStringLiteral("Wartość pola '%1' (\"%2\") nie jest typu %3.")
                      .arg(f.displayLabel(), f.asString(), fieldTypeName(as)));
  if (!c.isValid() || c.isNull()) return none;
  return take(c);
}

}  // namespace

// Blob and byte fields are decoded from CP1250 instead of being converted; other types go through
// convertValue to String.
QString Field::asString() const {
  const QVariant v = value();
  if (!v.isValid() || v.isNull()) return {};
  switch (type_) {
    case FieldType::Blob:
    case FieldType::Bytes: return Cp1250::decode(v.toByteArray());
    default: break;
  }
  bool ok = false;
  return convertValue(FieldType::String, v, &ok).toString();
}

int Field::asInteger() const {
  return read<int>(*this, FieldType::Integer, [](const QVariant& v) { return v.toInt(); }, 0);
}

qint64 Field::asLargeInt() const {
  return read<qint64>(*this, FieldType::BigInt, [](const QVariant& v) { return qint64(v.toLongLong()); }, 0);
}

double Field::asFloat() const {
  return read<double>(*this, FieldType::Float, [](const QVariant& v) { return v.toDouble(); }, 0.0);
}

Currency Field::asCurrency() const {
  return read<Currency>(*this, FieldType::Currency, [](const QVariant& v) { return v.value<Currency>(); }, Currency());
}

bool Field::asBoolean() const {
  return read<bool>(*this, FieldType::Boolean, [](const QVariant& v) { return v.toBool(); }, false);
}

QDate Field::asDate() const {
  return read<QDate>(*this, FieldType::Date, [](const QVariant& v) { return v.toDate(); }, QDate());
}

QTime Field::asTime() const {
  return read<QTime>(*this, FieldType::Time, [](const QVariant& v) { return v.toTime(); }, QTime());
}

QDateTime Field::asDateTime() const {
  return read<QDateTime>(*this, FieldType::DateTime, [](const QVariant& v) { return v.toDateTime(); }, QDateTime());
}

// Bytes are read through the Blob conversion, whatever the field's own type.
QByteArray Field::asBytes() const {
  return read<QByteArray>(*this, FieldType::Blob, [](const QVariant& v) { return v.toByteArray(); }, QByteArray());
}

QString Field::formatted(const QVariant& v, bool display) const {
  if (!v.isValid() || v.isNull()) return {};
  // The edit format is used only for editing and only when set; otherwise both texts use the
  // display format.
  const QString& mask = display || editFormat_.isEmpty() ? displayFormat_ : editFormat_;
  switch (type_) {
    case FieldType::String:
    case FieldType::Memo: return v.toString();
    case FieldType::Currency: {
      const Currency c = v.value<Currency>();
      return mask.isEmpty() ? DisplayFormat::plainNumber(c) : DisplayFormat::formatNumber(mask, c);
    }
    case FieldType::Float:
      return mask.isEmpty() ? DisplayFormat::plainNumber(v.toDouble()) : DisplayFormat::formatNumber(mask, v.toDouble());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
      // Integers go through Currency::fromInt so that masks apply to them too; without a mask they
      // print plainly, with no grouping.
      return mask.isEmpty() ? QString::number(v.toLongLong()) : DisplayFormat::formatNumber(mask, Currency::fromInt(v.toLongLong()));
    case FieldType::Date: return v.toDate().toString(mask.isEmpty() ? QStringLiteral("yyyy-MM-dd") : mask);
    case FieldType::Time: return v.toTime().toString(mask.isEmpty() ? QStringLiteral("hh:mm:ss") : mask);
    case FieldType::DateTime:
      return v.toDateTime().toString(mask.isEmpty() ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : mask);
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("Tak") : QStringLiteral("Nie");
    case FieldType::Blob:
    // Binary values show a placeholder word on display and are empty for editing.
    case FieldType::Bytes: return display ? QStringLiteral("(BLOB)") : QString();
    case FieldType::Unknown: break;
  }
  return v.toString();
}

QString Field::displayText() const {
  QString t = formatted(value(), true);
  // The handler receives the standard text and may rewrite it; const_cast lets it take the field
  // as non-const.
  if (onGetText) onGetText(const_cast<Field&>(*this), t, true);
  return t;
}

QString Field::editText() const {
  QString t = formatted(value(), false);
  if (onGetText) onGetText(const_cast<Field&>(*this), t, false);
  return t;
}

void Field::setText(const QString& text) {
  // A set onSetText takes over entirely, including for empty text.
  if (onSetText) {
    onSetText(*this, text);
    return;
  }
  // Blank or whitespace-only text clears fields that are not strings; string fields keep
  // whitespace and are cleared only by empty text.
  if (text.trimmed().isEmpty() && type_ != FieldType::String && type_ != FieldType::Memo) {
    clear();
    return;
  }
  if (text.isEmpty()) {
    clear();
    return;
  }
  // Other text goes through setValue, so conversion and the length and range checks apply.
  setValue(text);
}

}  // namespace db
