#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// The classification of the EU structural funds: a tree of items (fund periods, programmes,
// axes, measures...) with their level kinds, validity and voivodeships; the level kinds; the
// intervention categories. Shared by the classification window, the EU projects window, its
// data module and the EU prints. Every saved or deleted row is committed at once.
class TdtmFundStrukt {
 public:
  explicit TdtmFundStrukt(db::Connection& db);
  ~TdtmFundStrukt();
  TdtmFundStrukt(const TdtmFundStrukt&) = delete;
  TdtmFundStrukt& operator=(const TdtmFundStrukt&) = delete;

  // The item list: every item, or the children of one item at one depth (the projects window).
  db::SqlQuery qryKlasUE;
  db::ReadOnlySqlQuery qryKlasUEParents;  // all items: the parent picker and the ancestor walks
  db::ReadOnlySqlQuery qryKlasUEPoz1, qryKlasUEPoz2, qryKlasUEPoz3;
  db::SqlQuery qryPoziomy;
  db::SqlQuery qryKategorieUE;
  db::ReadOnlySqlQuery qryWojewodztwa;
  db::ReadOnlySqlQuery qryWojewodztwo;
  db::ReadOnlySqlQuery qryUsers;
  db::MemTable memIndex;       // ID_KLAS_UE, ID_PARENT, INDEX
  db::MemTable memKlasUEWoj;   // KW, NAZWA, CHECKED of the current item

  // What the module reads of its window while one is open.
  struct TOkno {
    // the classification page is shown (the voivodeship list follows the item list then)
    std::function<bool()> StronaKlasyfikacji;
    // the current item, level kind or category changed (the window re-applies its controls)
    std::function<void()> PoZmianieKlasyfikacji, PoZmianiePoziomu, PoZmianieKategorii;
  };
  TOkno Okno;

  // Code of the installation's voivodeship (PARAMS.WK).
  QString WojewodztwoInstalacji() const;
  int RokBudzetowy() const { return rokb_; }

  // The hierarchical index of every item, built anew.
  void ZbudujIndeks();
  // The index of one item from its parent's entry: "<parent> <KOD> <ID>", or "<KOD> <ID>"
  // without a parent entry; "!!!" when it cannot be computed (too long for its 240 characters).
  QString IndeksPozycji(const QString& kod, int id, int idParent);

  // The item list shows every item again, or only the children of one item at one depth.
  void PelnaListaPozycji();
  void ZawezListePozycji(int poziom, int idParent);
  // qryKlasUEPoz2 / qryKlasUEPoz3 under another parent.
  void OtworzPoz2(int idParent);
  void OtworzPoz3(int idParent);

  // Voivodeships of the current item into memKlasUEWoj.
  void WczytajWojewodztwa();
  // The voivodeship list cannot be changed (a top item).
  bool WojewodztwaTylkoDoOdczytu() const { return wojTylkoOdczyt_; }
  // Toggles the voivodeship of that row (0-based) of memKlasUEWoj and writes the item's
  // WOJEWODZTWA (empty when all are ticked) without posting; the last ticked one cannot be
  // unticked (a warning). False when nothing changed.
  bool PrzelaczWojewodztwo(int wiersz);
  // "Jak wyżej": the parent's voivodeships copied into the current item and posted.
  void WojewodztwaJakWyzej();

  // Facts of an item, level kind or category for the window and the delete guards.
  bool MaPodpozycje(int idKlasUE);
  bool PozycjaUzytaWProjektach(int idKlasUE);
  bool PoziomUzyty(int idPoziom);
  bool KategoriaUzyta(int idKat);

  // Handlers (public for tests).
  void qryKlasUEBeforePost(db::Dataset& ds);
  void qryKlasUEAfterPost(db::Dataset& ds);
  void qryKlasUEAfterScroll(db::Dataset& ds);
  void qryKlasUEBeforeDelete(db::Dataset& ds);
  void qryPoziomyBeforePost(db::Dataset& ds);
  void qryPoziomyBeforeDelete(db::Dataset& ds);
  void qryKategorieUEBeforePost(db::Dataset& ds);
  void qryKategorieUEBeforeDelete(db::Dataset& ds);
  void Zatwierdz(db::Dataset& ds);

 private:
  bool istnieje(const QString& sql, int klucz);
  db::Connection& db_;
  int rokb_ = 0;
  bool wojTylkoOdczyt_ = true;
};

// The live module, or nullptr while none exists.
TdtmFundStrukt* dtmFundStrukt();

namespace dmFundStrukt {
// Closes the datasets without their handlers, errors ignored (the destructors of the EU modules).
void ZamknijCicho(std::initializer_list<db::Dataset*> zbiory);

// Creates the module unless it exists; the holder frees it (also when an exception passes)
// when it created it.
class Trzymanie {
 public:
  Trzymanie();
  ~Trzymanie();
  Trzymanie(const Trzymanie&) = delete;
  Trzymanie& operator=(const Trzymanie&) = delete;

 private:
  std::unique_ptr<TdtmFundStrukt> modul_;
};
}  // namespace dmFundStrukt
