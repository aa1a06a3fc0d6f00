#pragma once
// The dialogs that decide what a new document or a new annex is: a plain document of a chosen
// type (optionally under a superior document), or one taken over from a merging contract or
// annex that another unit registered.
#include <QDateTime>
#include <QDialog>
#include <functional>

#include "platform/db/SqlQuery.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace gui {
class DbGrid;
class DbLookupCombo;
}  // namespace gui

// What the new-document dialog is given and answers: the date, whether a merging contract was
// taken (its columns are then in the new row already).
struct TWyborNowegoDokumentu {
  qint64 jednostka = 0;
  int rok = 0;
  int miesiac = 0;
  qint64 typStaly = 0;
  qint64 rodzic = 0;
  bool maRodzica = false;
  QDateTime data;
  bool scalony = false;
};

// The list of merging contracts (or, for annexes, of merging annexes of one group) of other
// units that the unit may take over; only units the user may read, never a confidential
// contractor.
class TDialogNowyDokumentDane {
 public:
  TDialogNowyDokumentDane(db::Connection& polaczenie, bool aneksy);
  void UstawJednostke(qint64 id);
  void UstawRok(int rok);
  void UstawMiesiac(int miesiac);  // 0: the whole year
  void UstawScalenie(qint64 id);
  void Otworz();
  void OtworzDokumentScalajacy();
  void Zamknij();
  qint64 Jednostka() const { return jednostka_; }
  int Rok() const { return rok_; }
  int Miesiac() const { return miesiac_; }

  db::ReadOnlySqlQuery UmowyCRU;
  db::ReadOnlySqlQuery S_JB;
  db::ReadOnlySqlQuery DOKUMENTY;
  db::ReadOnlySqlQuery DokumentScalajacy;

 private:
  void Przygotuj();

  db::Connection& db_;
  bool aneksy_;
  qint64 jednostka_ = 0;
  int rok_ = 0;
  int miesiac_ = 0;
  qint64 scalenie_ = 0;
};

// Two pages: page 0 filled by the derived dialog, page 1 the list of merging documents.
class TDialogNowyDokument : public QDialog {
 public:
  TDialogNowyDokument(QWidget* wlasciciel, db::Connection& polaczenie, bool aneksy);
  ~TDialogNowyDokument() override;
  bool StronaScalajaca() const;
  void UstawStrone(int strona);
  TDialogNowyDokumentDane& Dane() { return *dane_; }

  QTabBar* Zakladki;
  QStackedWidget* Strony;
  QWidget* Strona0;
  QWidget* Strona1;
  gui::DbGrid* Siatka;
  QPushButton* OkScalajacy;
  QLabel* Opis1;

 protected:
  virtual void OkStrony1() = 0;
  void OdswiezOk1();
  db::Connection& db_;
  std::unique_ptr<TDialogNowyDokumentDane> dane_;
};

// A new document of a chosen type, or one taken over from another unit's merging contract.
class TDlgNowyDokumentLubUmowaCRU : public TDialogNowyDokument {
 public:
  TDlgNowyDokumentLubUmowaCRU(QWidget* wlasciciel, db::Connection& polaczenie, qint64 typStaly, qint64 rodzic);
  int Pokaz(db::Dataset& dokumenty, bool maRodzica);
  QDateTime Data() const;

  QDateEdit* DataEdit;
  gui::DbLookupCombo* TypyDok;
  QCheckBox* Przypisz;
  QPushButton* OkTypu;

 private:
  void OkStrony1() override;
  void PrzypiszKlik();
  void BudujTypy();

  db::Dataset* dokumenty_ = nullptr;
  db::ReadOnlySqlQuery typy_;
  qint64 typStaly_;
  qint64 rodzic_;
};

// "Nowy aneks scalonej umowy CRU": a new annex of this unit (Tak) or one taken over from a
// merging annex of another unit (OK on page 1).
class TDlgNowyDokumentLubAneksCRU : public TDialogNowyDokument {
 public:
  TDlgNowyDokumentLubAneksCRU(QWidget* wlasciciel, db::Connection& polaczenie);

 private:
  void OkStrony1() override;
};

namespace DlgNowyDokument {

// The new-document dialog over the documents dataset, whose new row its type list writes.
int NowyDokument(db::Dataset& dokumenty, db::Connection& polaczenie, TWyborNowegoDokumentu& wybor);

// The annex dialog of a merged group: 1 with the chosen merging annex passed to aneks, 6 with
// none (a plain annex), anything else: nothing.
int NowyAneks(db::Connection& polaczenie, qint64 jednostka, int rok, int miesiac, qint64 idScalenia,
              const std::function<void(db::Dataset* aneksScalajacy)>& aneks);

}  // namespace DlgNowyDokument
