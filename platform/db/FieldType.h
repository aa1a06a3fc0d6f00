#pragma once
#include <QString>
#include <QVariant>

namespace db {

// Value kinds shared by result columns, dataset fields and memory tables.
enum class FieldType {
  Unknown,
  String,    // QString (CHAR/VARCHAR in WIN1250 or UTF8)
  SmallInt,  // int
  Integer,   // int
  BigInt,    // qlonglong
  Float,     // double (FLOAT, DOUBLE PRECISION, NUMERIC with more than 4 decimals)
  Currency,  // Currency (NUMERIC/DECIMAL with up to 4 decimals)
  Boolean,   // bool
  Date,      // QDate
  Time,      // QTime
  DateTime,  // QDateTime
  Memo,      // QString (text blob)
  Blob,      // QByteArray (binary blob)
  Bytes,     // QByteArray (CHAR/VARCHAR CHARACTER SET OCTETS)
};

QString fieldTypeName(FieldType t);

// The value holds a C++ integer of any width or signedness (not bool).
bool isIntegerVariant(const QVariant& v);

// Null as the database stores it: no value, a null value, or an invalid date or time.
bool isNullValue(const QVariant& v);

// The value converted to the canonical QVariant of the type (QString, int, qlonglong, double,
// Currency, bool, QDate, QTime, QDateTime, QByteArray); a null or empty value gives a null
// QVariant. ok is false when the value cannot be of the type (text that is no number...).
QVariant convertValue(FieldType type, const QVariant& value, bool* ok);

// Order of two canonical values of one type; null first. Text compares by the Polish alphabet.
int compareValues(FieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive);

}  // namespace db
