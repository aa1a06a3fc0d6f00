#pragma once
#include <QString>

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

}  // namespace db
