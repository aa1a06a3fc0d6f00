/*
 * Gives each FieldType a display name and sorts QVariant values into kinds. It says which values
 * hold a C++ integer of any width, and which count as a database null, an invalid date or time
 * included.
 */
#include "platform/db/FieldType.h"

#include <QDateTime>

namespace db {

QString fieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::Unknown: return QStringLiteral("Unknown");
    case FieldType::String: return QStringLiteral("String");
    case FieldType::SmallInt: return QStringLiteral("SmallInt");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::BigInt: return QStringLiteral("BigInt");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Currency: return QStringLiteral("Currency");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::Blob: return QStringLiteral("Blob");
    case FieldType::Bytes: return QStringLiteral("Bytes");
  }
  // Reached only for a value outside the listed enumerators, such as an integer cast to FieldType;
  // it then gives an empty name.
  return {};
}

bool isIntegerVariant(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    // Bool is not in this list, so a bool value is not an integer here; RowStore's number
    // conversions accept bools separately.
    case QMetaType::UChar: return true;
    default: return false;
  }
}

bool isNullValue(const QVariant& v) {
  // An invalid QDate, QTime or QDateTime, such as one parsed from a bad text, also counts as null.
  // The type checks below catch it even when the variant itself is neither empty nor null.
  if (!v.isValid() || v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
  }
}

}  // namespace db
