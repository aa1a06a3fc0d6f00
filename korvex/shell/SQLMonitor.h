#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Connection;
}

// The SQL trace of the core connection: the last 100 statements with their parameters, saved
// to a file after each one. Password parameters are never written, and the file is readable by
// its owner only.
class TSQLMonitor {
 public:
  static constexpr int MaksWpisow = 100;

  void setFileName(const QString& path) { fileName_ = path; }
  const QString& FileName() const { return fileName_; }
  // Starts or stops following the connection.
  void setActive(db::Connection& conn, bool on);
  void Zapisz(const QString& sql, const QVariantMap& params);
  const QStringList& Wpisy() const { return wpisy_; }

  // Parameters whose values the trace hides.
  static bool JestTajny(const QString& nazwaParametru);

 private:
  void zapiszPlik() const;
  QString fileName_;
  QStringList wpisy_;
};
