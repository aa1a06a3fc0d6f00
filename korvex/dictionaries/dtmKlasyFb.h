#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <exception>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// The pages of the classification window whose controls the module's rules switch.
enum class StronaKlasyf { Dzialy, Rozdzialy, ParD, ParW };

// What the classification data module reaches of its window. The window sets itself as
// TdtmKlasyFb::Okno while it lives; without a window every window step is skipped and the
// filters accept every row.
class TOknoKlasyfB {
 public:
  virtual ~TOknoKlasyfB() = default;
  virtual bool Widoczne() const = 0;
  // The filter picker: 0 "wszystkie", 1 "tylko dla roku b.", 2 "wg stanu na dzień"; the year
  // text and the date beside it.
  virtual int FiltrIndeks() const = 0;
  virtual QString FiltrRok() const = 0;
  virtual QDate FiltrData() const = 0;
  // The controls of a page for the state its dataset enters.
  enum class Stan { Wstawianie, Edycja, PoZapisie, PoAnulowaniu };
  virtual void StanStrony(StronaKlasyf strona, Stan stan) = 0;
  // The focus to the page's from-date (a refused date range).
  virtual void FokusDatyOd(StronaKlasyf strona) = 0;
  // The year texts and quarters (1 to 4) of the current row's validity.
  virtual void Okres(StronaKlasyf strona, const QString& rokPocz, int kwPocz, const QString& rokKon, int kwKon) = 0;
  // The grid of the group's paragraphs follows the paragraphs of that side.
  virtual void GridParNa(db::Dataset* zrodlo) { (void)zrodlo; }
};

// The data behind the budget classification window: divisions, chapters, revenue and
// expenditure paragraphs in dated versions, their fourth digits, the expenditure groups and the
// user paragraph groups. It checks and numbers versions before a post, locks a row before an
// edit and commits after every post and delete, on the core connection.
class TdtmKlasyFb {
 public:
  TdtmKlasyFb();  // opens the datasets; raises when one cannot be opened
  ~TdtmKlasyFb();
  TdtmKlasyFb(const TdtmKlasyFb&) = delete;
  TdtmKlasyFb& operator=(const TdtmKlasyFb&) = delete;

 private:
  db::Connection& db_;  // first: the datasets are made on it

 public:
  db::SqlQuery TblDzialy{db_};
  db::SqlQuery TblRozdz{db_};  // chapters of the current division
  db::SqlQuery TblParD{db_};
  db::SqlQuery TblParW{db_};
  db::SqlQuery tblParD4{db_};
  db::SqlQuery tblParW4{db_};
  db::SqlQuery TblGpParw{db_};
  db::SqlQuery tblGrpPar{db_};
  // the applies-to flags of the current revenue / expenditure paragraph, one row each
  db::MemTable TblParDR;
  db::MemTable TblParWR;
  // the group editor's selection and the paragraphs it can choose from
  db::MemTable MemPar;
  db::MemTable MemParAll;
  db::ReadOnlySqlQuery MaxDzHist{db_}, MaxRozHist{db_}, MaxParDHist{db_}, MaxParWHist{db_};
  db::ReadOnlySqlQuery tblRozdzTest{db_}, tblParDTest{db_}, tblParWTest{db_};
  // the window's data sources whose changes the module follows
  db::DataChangeLink SrcRozdz, SrcParD, SrcParW;

  // On: the paragraph tables show only the paragraphs of the current user group.
  bool FiltrGrupy = false;
  TOknoKlasyfB* Okno = nullptr;

  // Runs the lock statement (values bound). True only when it ran; a unique-key or lock
  // conflict warns, any other failure shows its error, and both give false.
  bool ZablokujRekord(const QString& sql, const QVariantMap& parametry);

  // ---- user groups
  void WczytajParagrafyWszystkie();
  void WczytajParagrafyGrupy();
  void DodajParagrafDoGrupy();
  void ZapiszGrupe();
  void UsunGrupe();

  // ---- handlers of the data sources
  void SrcRozdzDataChange(db::Field* pole);
  void SrcParDDataChange(db::Field* pole);
  void SrcParWDataChange(db::Field* pole);

  // ---- dataset handlers
  void TblDzialyBeforeInsert(db::Dataset& ds);
  void TblDzialyAfterInsert(db::Dataset& ds);
  void TblDzialyBeforeEdit(db::Dataset& ds);
  void TblDzialyAfterPost(db::Dataset& ds);
  void TblRozdzBeforeInsert(db::Dataset& ds);
  void TblRozdzAfterInsert(db::Dataset& ds);
  void TblRozdzBeforeEdit(db::Dataset& ds);
  void TblRozdzBeforePost(db::Dataset& ds);
  void TblRozdzAfterPost(db::Dataset& ds);
  void TblRozdzAfterCancel(db::Dataset& ds);
  void TblRozdzPostError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  void TblParDBeforeInsert(db::Dataset& ds);
  void TblParDAfterInsert(db::Dataset& ds);
  void TblParDBeforeEdit(db::Dataset& ds);
  void TblParDBeforePost(db::Dataset& ds);
  void TblParDAfterPost(db::Dataset& ds);
  void TblParDAfterCancel(db::Dataset& ds);
  void TblDzialyFilterRecord(db::Dataset& ds, bool& accept);
  void TblParDFilterRecord(db::Dataset& ds, bool& accept);
  void TblDzialyAfterDelete(db::Dataset& ds);
  void TblDzialyEditError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  void TblParDPostError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  void tblGrpParBeforePost(db::Dataset& ds);
  void OdswiezGrupe();

  // Chapter posts retried with a higher version number after a unique-key violation.
  static constexpr int MaksPonowien = 3;

 private:
  void przygotuj();
  void podlacz();
  bool paragrafy(const db::Dataset& ds) const { return &ds == &TblParD || &ds == &TblParW; }
  StronaKlasyf stronaParagrafu(const db::Dataset& ds) const {
    return &ds == &TblParD ? StronaKlasyf::ParD : StronaKlasyf::ParW;
  }
  db::MemTable& flagiDla(const db::Dataset& ds) { return &ds == &TblParD ? TblParDR : TblParWR; }
  void stan(StronaKlasyf s, TOknoKlasyfB::Stan st);
  void zablokujLubPrzerwij(const QString& sql, const QVariantMap& parametry);
  void czytajFlagi(db::Dataset& par, db::MemTable& flagi);
  void pokazOkres(StronaKlasyf s, db::Dataset& ds);
  // The checks of dates, version number and overlap shared by chapters and paragraphs.
  void sprawdzWersje(db::Dataset& ds, db::ReadOnlySqlQuery& test, const QString& tabela, const QVariantMap& klucz,
                     StronaKlasyf strona, const QString& komunikatNakladania);
  db::Dataset& paragrafyGrupy();
  int ponowienia_ = 0;
};

// The live classification data module, or nullptr when there is none.
TdtmKlasyFb* dtmKlasyFb();

// Routines of the module's unit.
namespace DmKlasyfb {
// Posts a pending edit, reopens the dataset and returns to its row (the first when it is gone).
void OdswiezZbior(db::Dataset& ds);
// The closed periods share at least one day. An empty start is open (the earliest day), an empty
// end as well (the latest).
bool OkresyNakladajaSie(const QDate& od1, const QDate& do1, const QDate& od2, const QDate& do2);
QString KwartalDaty(const QDate& data);
QString RokDatyTekst(const QDate& data);
// Raise the date-conversion error (AppError) for texts that are no numbers or a quarter
// outside 1 to 4.
QDate PoczatekKwartalu(const QString& rok, const QString& kwartal);
QDate KoniecKwartalu(const QString& rok, const QString& kwartal);
// GPW of the flags, in the order G, P, W, Z, M, S.
QString GPWZFlag(bool g, bool p, bool w, bool z, bool m, bool s);
}  // namespace DmKlasyfb
