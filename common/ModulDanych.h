#pragma once
#include <QString>
#include <QStringList>

// A data module's entry in the list of live data modules (the exception log names them under
// "Created modules:"). A data module holds one as a member; the entry goes with the module.
class TModulDanych {
 public:
  explicit TModulDanych(const QString& nazwa);
  ~TModulDanych();
  TModulDanych(const TModulDanych&) = delete;
  TModulDanych& operator=(const TModulDanych&) = delete;

  const QString& Nazwa() const { return nazwa_; }
  // The names of the live data modules in the order they were created.
  static QStringList Nazwy();

 private:
  QString nazwa_;
};
