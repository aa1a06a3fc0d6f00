#pragma once
#include <QtGlobal>
#include <memory>

namespace db {
class Connection;
class Dataset;
class DataChangeLink;
}  // namespace db

// Keeps the header of the documents merged into one contract of the contract register alike:
// watches a document dataset for changes of the shared columns and, after the owner posted the
// row, copies them to every other member of the group while the merging contract is not approved.
class TDokumentyScaloneSynchro {
 public:
  explicit TDokumentyScaloneSynchro(db::Connection& polaczenie);
  virtual ~TDokumentyScaloneSynchro();
  TDokumentyScaloneSynchro(const TDokumentyScaloneSynchro&) = delete;
  TDokumentyScaloneSynchro& operator=(const TDokumentyScaloneSynchro&) = delete;

  virtual db::Dataset* Zbior() const { return zbior_; }
  virtual void UstawZbior(db::Dataset* zbior);
  // Documents are merged into the current one.
  virtual bool MaScalone();
  virtual void Wlacz() { wlaczony_ = true; }
  virtual void Wylacz() { wlaczony_ = false; }
  // The merging contract of the current row is approved (or is no merging contract at all).
  virtual bool ScalajacaZatwierdzona();
  // Run after each post of a document row.
  virtual void Synchronizuj();

  bool Wlaczony() const { return wlaczony_; }
  bool Zmieniony() const { return zmieniony_; }
  bool Komunikat = false;  // the owners switch the box on

 private:
  db::Connection& db_;
  db::Dataset* zbior_ = nullptr;
  std::unique_ptr<db::DataChangeLink> link_;
  bool wlaczony_ = true;
  bool zmieniony_ = false;
};
