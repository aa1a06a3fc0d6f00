#pragma once
// The files attached to a document. Their contents live in a database of their own,
// "KorvexPliki.gdb" beside the register's database; the register keeps only the list.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

class QLabel;
class QPushButton;

namespace gui {
class DbGrid;
class DbMemo;
}  // namespace gui

// The attachments database of a register database: the same folder (the file's name found
// whatever its letter case when the folder can be read here) and the same server and login.
db::ConnectParams ParametryBazyPlikow(const db::ConnectParams& rejestr);

// The list of a document's attachments (FK_PLIKI on the register's connection) and their
// contents (PLIKI on a connection of its own).
class TDataPliki {
 public:
  explicit TDataPliki(db::Connection& rejestr);
  ~TDataPliki();
  TDataPliki(const TDataPliki&) = delete;
  TDataPliki& operator=(const TDataPliki&) = delete;

  // The chain's ID_PIERWOTNY: every version of the document sees the same files.
  void UstawDokument(qint64 idPierwotny) { idDokumentu_ = idPierwotny; }
  // Attaches (creating it with its table when missing) and opens the list.
  void Otworz();
  void Zamknij();

  // Stores the file: its contents in the attachments database, its row in the list. Either
  // both are kept or neither; the new row becomes current.
  void Wczytaj(const QString& sciezka);
  // Writes the current attachment's contents to the file (replaced whole, or left as it was).
  void Zapisz(const QString& sciezka);
  // Removes the current attachment: its list row first, then its contents when no other
  // row refers to them.
  void Usun();
  // The name with extension the current attachment was loaded with, without any folder.
  QString NazwaDoZapisu();

  db::Connection& PolaczeniePlikow() { return pliki_; }
  db::SqlQuery QueryPlikiDok;

 private:
  db::Connection& rejestr_;
  db::Connection pliki_;
  qint64 idDokumentu_ = 0;
};

// The window "Pliki".
class TFormPliki : public QDialog {
 public:
  TFormPliki(TDataPliki& dane, const QString& numer, bool edycja, QWidget* wlasciciel);

  // What the file dialogs answer; tests put their own in place (empty: cancelled).
  static std::function<QString(QWidget*)> WybierzDoWczytania;
  static std::function<QString(QWidget*, const QString&)> WybierzDoZapisu;

  void Wczytaj();
  void Zapisz();
  void Usun();
  QPushButton* ButtonWczytaj = nullptr;
  QPushButton* ButtonZapisz = nullptr;
  QPushButton* ButtonUsun = nullptr;
  gui::DbGrid* GridPliki = nullptr;

 protected:
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

 private:
  void OdswiezPrzyciski();
  TDataPliki& dane_;
  bool edycja_;
};
