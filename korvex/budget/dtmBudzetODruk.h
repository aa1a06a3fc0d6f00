#pragma once
// The queries every overall budget print reads beside the plan: the plan of the reference year
// (also as it stood on three dates), the expected execution of up to three execution documents,
// and the print-parameter record memParDr with the dates and documents a print refers to. The
// SQL is composed from fixed pieces by the format's option letters and the classification level;
// every date, year, id and chosen key is a bound parameter.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

struct TKontekstDrukuO {
  // the current resolution
  int rokB = 0;
  QDate dataU, dataUOD;
  int kolejU = 0;
  int idUchwaly = 0;
  QString typSpr;
  // the current overall budget version and the expected-execution document chosen in the window
  int idSpraw = 0;
  int idPWyk = 0;
  QDate dataPWyk;
  // the print
  int rodzaj = 0;         // print kind 0..14
  QString poziom;         // text of the chosen classification level
  int poziomIndeks = -1;  // its item index (10 and 11 are task levels)
  QString param;          // option letters of the format
  // the band "Parametry formatki"
  QDate parDataStan, parDataWyk, parDataPWyk;
  bool Opcja(QChar c) const { return param.contains(c); }
};

// memParDr: an invalid date or id 0 when there is none.
struct TParDr {
  QDate dataStan, dataUchwB, dataProj, dataWykUbR, dataWykNaDz, dataPWyk;
  int idWykUbR = 0, idWykNaDz = 0, idPWyk = 0;
};

// Extra condition lines composed by the print run, with the values of the parameters they name.
struct TWarunkiDodatkowe {
  QStringList linie;
  QVariantMap parametry;
};

// The lines of the "?" memo of the print page.
QStringList MemoParDr(const TParDr& p, int trybDokumentow);

class TdtmBudzetODruk {
 public:
  explicit TdtmBudzetODruk(db::Connection& db);
  TdtmBudzetODruk(const TdtmBudzetODruk&) = delete;
  TdtmBudzetODruk& operator=(const TdtmBudzetODruk&) = delete;

 private:
  db::Connection& db_;

 public:
  TKontekstDrukuO K;
  TParDr memParDr;
  bool FBezRozdzialu = false;
  bool Trace = false;
  QStringList TraceLinie;

  db::ReadOnlySqlQuery qryBOUbR{db_}, qryBOUbRJB{db_}, qryBOUbRD{db_}, qryBOUbRR{db_}, qryBOUbRP{db_},
      qryBOUbRKodZ{db_}, qryBOUbRSum{db_}, qryBOUbRZrF{db_};
  db::ReadOnlySqlQuery qryBOPWyk{db_}, qryBOPWykJB{db_}, qryBOPWykD{db_}, qryBOPWykR{db_}, qryBOPWykP{db_},
      qryBOPWykKodZ{db_}, qryBOPWykSum{db_};
  db::ReadOnlySqlQuery qryBOxPWyk{db_}, qryBOxGrPSumPWyk{db_}, qryBOxU{db_};

  // The reference year: the year before the budget year, or the budget year with option 2.
  int RokOdniesienia() const;
  bool CzyPoziomZadan() const;
  void SetmemParDr();
  // The standard parameters that the query names (case ignored).
  void SetParamsSQL(db::SqlQuery& q) const;
  void SetQryBOUbR(const TWarunkiDodatkowe& extra = {});
  void SetQryBOPWyk(const TWarunkiDodatkowe& extra = {});
  // przeplyw 'D' or 'W'; the per-unit kinds 8, 9, 10 and kinds 0 and 2 (others build no tail).
  void SetQryBOxPWyk(QChar przeplyw, const TWarunkiDodatkowe& extra = {});
  // Appends to qryBOxU the plan on the three dates by paragraph group around the body lines of the
  // paragraph-group query (mode 1 per unit, 2 without units); the body's parameters are bound.
  void SetQryBOxU(int tryb, const QStringList& body, const QVariantMap& parametryBody = {});
  // The master and detail key fields the print run links a query with.
  QString Klucze(const db::SqlQuery& q) const { return klucze_.value(&q); }
  // Removes the chapter from the lines and the keys when FBezRozdzialu is set.
  void BezRozdzialu(QStringList& linie, QString& klucze) const;
  // The position's paragraph is in one of the groups bound as :<prefiks>0, :<prefiks>1, ...
  static QString WarunekGrupParagrafow(int liczbaGrup, const QString& prefiks = QStringLiteral("GRP"));
  void OtworzZapytanie(db::SqlQuery& q);

 private:
  void ustawZapytanie(db::ReadOnlySqlQuery& q, const QStringList& linie, const QString& klucze,
                      const QVariantMap& parametry);
  QVariantMap parametryDat() const;
  QVariantMap parametryWersji() const;
  QHash<const db::SqlQuery*, QString> klucze_;
};
