#pragma once
// The labels dictionary's data: the labels and the attachments of the current one.
#include <memory>

namespace db {
class Connection;
class Dataset;
class SqlQuery;
}  // namespace db

class IDataSEtykietyListener {
 public:
  virtual ~IDataSEtykietyListener() = default;
};

class IDataSEtykiety {
 public:
  virtual ~IDataSEtykiety() = default;
  // Gives both queries the connection and opens them.
  virtual void UstawPolaczenie(db::Connection& polaczenie) = 0;
  virtual void UstawSluchacza(IDataSEtykietyListener* sluchacz) = 0;
  virtual db::Dataset& ZrodloSlownika() = 0;
  // The dictionary has a current label that no document carries.
  virtual bool MoznaUsunac() = 0;
};

class TDataSEtykiety : public IDataSEtykiety {
 public:
  TDataSEtykiety();
  // A label in edit is saved, both queries closed.
  ~TDataSEtykiety() override;
  TDataSEtykiety(const TDataSEtykiety&) = delete;
  TDataSEtykiety& operator=(const TDataSEtykiety&) = delete;

  void UstawPolaczenie(db::Connection& polaczenie) override;
  void UstawSluchacza(IDataSEtykietyListener* sluchacz) override { sluchacz_ = sluchacz; }
  db::Dataset& ZrodloSlownika() override;
  bool MoznaUsunac() override;
  // Deletes the current label (the caller asked MoznaUsunac and the user).
  void UsunEtykiete();

  std::unique_ptr<db::SqlQuery> qrySEtykiety;  // FK_S_ETYKIETY by NAZWA
  std::unique_ptr<db::SqlQuery> qryEtykiety;   // FK_ETYKIETY of the current label

 private:
  void qrySEtykietyBeforePost(db::Dataset& ds);
  db::Connection* db_ = nullptr;
  IDataSEtykietyListener* sluchacz_ = nullptr;
};
