#pragma once
// "Edycja dokumentu": the header of one document (number, unit, type, subtype, book number,
// date, contractor, parent) on its own copy of the row, checked before it is stored.
#include <QDialog>

#include "platform/db/SqlQuery.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TDataDokumenty;
class TDokumentyScaloneSynchro;

namespace db {
class Connection;
}
namespace gui {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
}  // namespace gui

class TDataEdycjaDok {
 public:
  // ezd: the document is of the import type, which it may keep.
  TDataEdycjaDok(db::Connection& polaczenie, bool ezd);
  ~TDataEdycjaDok();
  TDataEdycjaDok(const TDataEdycjaDok&) = delete;
  TDataEdycjaDok& operator=(const TDataEdycjaDok&) = delete;

  // The documents module of the window: the duplicate test, the register year, the contractors.
  void UstawDokumenty(TDataDokumenty* dokumenty) { dokumenty_ = dokumenty; }
  void Otworz(qint64 id);
  db::Dataset* Kontrahenci();

  db::SqlQuery QueryDok;
  db::ReadOnlySqlQuery QueryJB;
  db::ReadOnlySqlQuery QuerySDok;
  db::ReadOnlySqlQuery QuerySPodtypy;
  db::ReadOnlySqlQuery QueryDokParent;

 private:
  void PrzedZapisem(db::Dataset& d);
  db::Connection& db_;
  TDataDokumenty* dokumenty_ = nullptr;
  std::unique_ptr<TDokumentyScaloneSynchro> synchro_;
};

class TFormEdycjaDokument : public QDialog {
 public:
  TFormEdycjaDokument(QWidget* wlasciciel, TDataEdycjaDok& dane);
  void UstawMaAneksy(bool maAneksy);
  void UstawBlokade(bool blokada);

  gui::DbLineEdit* Numer;
  gui::DbLookupCombo* Typ;
  gui::DbLookupCombo* Podtyp;
  gui::DbLookupCombo* Jednostka;
  gui::DbLineEdit* Ksiazka;
  gui::DbDateEdit* Data;
  gui::DbLookupCombo* Kontrahent;
  QPushButton* ButtonKontrahent;
  gui::DbLineEdit* Nadrzedny;
  gui::DbGrid* SiatkaParent;
  QPushButton* ButtonParent;
  QPushButton* ButtonUsun;
  QPushButton* ButtonOK;
  QLabel* EtykietaTypu;
  QLabel* Blokada;

 private:
  void WybierzKontrahenta();
  TDataEdycjaDok& dane_;
  bool maAneksy_ = false;
  bool blokada_ = false;
};

namespace EdycjaDokument {
// The modal result; 0 after an error (shown).
int OtworzEdycjeDokumentu(db::Connection& polaczenie, qint64 id, bool maAneksy, bool blokada, TDataDokumenty* dokumenty,
                          bool ezd);
}  // namespace EdycjaDokument
