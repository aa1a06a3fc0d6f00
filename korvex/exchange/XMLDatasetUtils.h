#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/db/FieldType.h"

namespace db {
class Field;
}

// The field-type names of the exchange file and the read-only search over a mapped file.
namespace XMLDatasetUtils {

// The name a field type is written under ("string", "integer", "memo" ...).
QString FieldTypeName(const db::Field& field);
QString FieldTypeName(db::FieldType type);
// The type of a name of the file. Names the memory tables cannot hold (object types, "cursor",
// "unknown" and names the table does not know) give FieldType::Unknown: no field is made for them.
db::FieldType FieldTypeFromName(const QString& name);

}  // namespace XMLDatasetUtils

// A file mapped read-only into memory, searched without copying. Every position is checked
// against the mapping, so a damaged file can only make a search fail, never read outside it.
class TSeekInXMLFile {
 public:
  TSeekInXMLFile() = default;
  ~TSeekInXMLFile() { Close(); }
  TSeekInXMLFile(const TSeekInXMLFile&) = delete;
  TSeekInXMLFile& operator=(const TSeekInXMLFile&) = delete;

  // Maps the file; throws AppError with the messages of the exchange file on failure.
  void SetFileName(const QString& fileName);
  const QString& FileName() const { return fileName_; }
  bool CaseSensitive = false;

  qsizetype Size() const { return size_; }
  // Position of the first occurrence of the pattern that starts at or after from and ends at or
  // before to (cut to the file size); -1 when there is none or the range is too short.
  qsizetype FindPattern(const QByteArray& pattern, qsizetype from, qsizetype to) const;
  // The bytes strictly between the two positions (empty when they leave nothing between).
  QByteArray ReadBetween(qsizetype from, qsizetype to) const;
  void Close();

 private:
  QString fileName_;
  QFile file_;
  const uchar* data_ = nullptr;
  qsizetype size_ = 0;
};
