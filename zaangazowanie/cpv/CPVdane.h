#pragma once
// The public-procurement items of a document: the items with their sums, the vocabulary or the
// parent document's items they are taken from, and the tender modes and decision makers valid
// on the document date.
#include <QDate>
#include <QVariant>

#include "platform/db/SqlQuery.h"
#include "platform/sys/Currency.h"

class QWidget;

namespace db {
class Connection;
class Dataset;
}  // namespace db

class TCPVdane {
 public:
  // The register's connection.
  explicit TCPVdane(db::Connection& polaczenie);
  ~TCPVdane();
  TCPVdane(const TCPVdane&) = delete;
  TCPVdane& operator=(const TCPVdane&) = delete;

  void UstawOkno(QWidget* okno) { okno_ = okno; }
  // The documents whose current row the module follows (ID, ID_PARENT, DATA_DOK); the window
  // calls OdswiezDokument when that row changes.
  void UstawZrodloDokumentow(db::Dataset* dokumenty) { dokumenty_ = dokumenty; }
  void OdswiezDokument();
  // The date of the document the items were last opened for.
  QDate DataDokumentu() const { return data_; }

  void OtworzPozycje();
  void ZamknijPozycje();
  void ZamknijWszystko();
  void ZapiszPozycje();
  bool CzyDokumentPodrzedny();
  // Copies the list's current row into the items unless the document has that code already:
  // tryb 0 the whole row (amount, category, description), 1 the code only.
  void PrzepiszPozycje(int tryb);
  // Adds every list row that is not an item yet, all or none.
  void PrzepiszWszystkiePozycje(QWidget* okno);
  void ZamknijTrybyIDecydentow();
  void OtworzTrybyIDecydentow();
  void OtworzTrybyIDecydentowNadrzednego();

  // The statutory threshold of the document: not known in this version, so the check is off.
  bool KontrolaProgu() const { return kontrolaProgu_; }
  Currency KwotaProgu() const { return kwotaProgu_; }

  db::SqlQuery CPV;
  db::ReadOnlySqlQuery CpvSuma;
  db::ReadOnlySqlQuery CpvSuma1;
  db::ReadOnlySqlQuery SCPV;
  db::ReadOnlySqlQuery PARENT_CPV;
  db::ReadOnlySqlQuery S_TRYBPRZETARGwybor;
  db::ReadOnlySqlQuery Decydenci;
  db::ReadOnlySqlQuery PARENT_S_TRYBPRZETARGwybor;
  db::ReadOnlySqlQuery ParentDecydenci;

 private:
  db::ReadOnlySqlQuery& Lista();
  bool JestPozycja(const QVariant& idSCpv);
  void Dopisz(db::Dataset& lista, int tryb);
  void OtworzSumy();
  QDate DataNadrzednego();

  db::Connection& db_;
  db::Dataset* dokumenty_ = nullptr;
  QWidget* okno_ = nullptr;
  db::UpdateSql update_;
  qint64 id_ = 0;
  qint64 idParent_ = 0;
  QDate data_;
  bool kontrolaProgu_ = false;
  Currency kwotaProgu_;
};
