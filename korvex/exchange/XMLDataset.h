#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QIODevice;

namespace db {
class Dataset;
class MemTable;
}  // namespace db

// The exchange file of Korvex: up to 21 memory tables written as XML-like data packets with
// their field definitions and rows, and read back positionally (the n-th assigned slot receives
// the n-th packet of the file). Texts are CP1250, lines end with CR LF, nothing is escaped, so
// the writer refuses every value the reader could not get back. Failures are AppError or
// DbError with the messages of the file.
class TXMLDataset {
 public:
  static constexpr int LiczbaSlotow = 21;
  // The reader's tables hold at most this many field definitions and attributes.
  static constexpr int MaksDefinicji = 256;

  TXMLDataset();
  ~TXMLDataset();
  TXMLDataset(const TXMLDataset&) = delete;
  TXMLDataset& operator=(const TXMLDataset&) = delete;

  // A slot follows its table until the table goes away (then the slot is empty).
  void SetDataSet(int slot, db::MemTable* dataset, const QString& name = {});
  db::MemTable* DataSet(int slot) const;
  void SetDataSetName(int slot, const QString& name);
  QString DataSetName(int slot) const;
  bool NoDataSetAssigned() const;

  float FileVersion() const { return 2.0f; }
  bool EncodeStrings = false;

  // The file is written under a temporary name and takes its own only when complete.
  void SaveToFile(const QString& fileName);
  void SaveToStream(QIODevice* stream);
  // Empties every assigned table first; a failed load leaves them empty.
  void LoadFromFile(const QString& fileName);
  const QString& LastFileName() const { return lastFileName_; }
  // Packets the last load gave to assigned slots.
  int PacketCount() const { return packetCount_; }
  // The dataset names (destination) of those packets, in file order.
  const QStringList& PacketNames() const { return packetNames_; }

  // What the last save or load saw.
  const QString& TableName() const { return tableName_; }
  float PacketVersion() const { return packetVersion_; }
  const QDateTime& PacketTime() const { return packetTime_; }
  int RecordCount() const { return recordCount_; }
  int FieldDefCount() const { return fieldDefCount_; }
  int IndexDefCount() const { return indexDefCount_; }
  bool HasFieldDefs() const { return hasFieldDefs_; }
  bool HasIndexDefs() const { return hasIndexDefs_; }
  bool HasRecordData() const { return hasRecordData_; }
  bool HasChanges() const { return hasChanges_; }

 private:
  struct Slot;
  class Czytnik;
  void WyczyscZbiory();

  std::array<std::unique_ptr<Slot>, LiczbaSlotow> slots_;
  QString lastFileName_;
  QString tableName_;
  float packetVersion_ = 0;
  QDateTime packetTime_;
  int packetCount_ = 0;
  QStringList packetNames_;
  int recordCount_ = 0, fieldDefCount_ = 0, indexDefCount_ = 0;
  bool hasFieldDefs_ = false, hasIndexDefs_ = false, hasRecordData_ = false, hasChanges_ = false;
};
