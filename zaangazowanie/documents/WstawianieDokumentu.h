#pragma once
// Documents inserted straight by SQL, without the documents window's datasets: one document row
// with its first status, and an annex (the next version of a document with a copy of its extra
// fields, terms, lines, financing sources and procurement items).
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class TDokumentuNumer;

namespace db {
class Connection;
}  // namespace db

// One FK_DOKUMENTY row through a chain of steps the derived containers override. Wykonaj writes
// the row and its status-history row as one unit; inside a transaction the caller keeps open it
// is bounded by a savepoint, so the caller decides what is committed with it.
class TDokumentInsert {
 public:
  explicit TDokumentInsert(db::Connection& polaczenie);
  virtual ~TDokumentInsert();
  TDokumentInsert(const TDokumentInsert&) = delete;
  TDokumentInsert& operator=(const TDokumentInsert&) = delete;

  // The key of the inserted row.
  virtual qint64 Wykonaj();

  // The columns of the insert, in their order; a column no step sets is written as null.
  static const QStringList& Kolumny();
  QVariant Parametr(const QString& kolumna) const { return parametry_.value(kolumna); }
  int Wersja() const { return wersja_; }
  // Today as the steps see it (tests put another day).
  QDate Dzisiaj = QDate::currentDate();

 protected:
  virtual void UstawParametry() = 0;
  virtual void UstawWersje();
  virtual void UstawDate();
  virtual void UstawKontrahenta();
  virtual void UstawPrefiks();
  virtual void UstawNumer();
  virtual void UstawStatus();
  virtual void UstawKsiazke();
  virtual void ZapiszHistorieStatusu();
  virtual QString NumerKsiazki();
  virtual int NastepnaWersja();
  // The logged user may write documents (ZaDok) and in the unit of the row; else an error.
  virtual void SprawdzPrawa();
  // The rows of a select as column -> value maps; parameters the text lacks are left out.
  QList<QVariantMap> Wiersze(const QString& sql, const QVariantMap& parametry);
  // A new key of the register; never 0.
  qint64 NoweId();
  // The steps, the row and its history row, without a transaction of their own (savepoints of
  // one name do not nest).
  void WstawDokument();

  db::Connection& db_;
  QVariantMap parametry_;
  int wersja_ = -1;
  qint64 uzytkownik_ = 0;
  bool ksiazka_ = false;  // the mail-book number is given
  QString prefiks_;
  std::unique_ptr<TDokumentuNumer> numer_;

 private:
  void Wstaw();
};

// The next version of a source document. UstawZrodlo names the source; Wykonaj writes the annex
// and its copies as one unit and gives the annex key.
class TDokumentuAneks : public TDokumentInsert {
 public:
  TDokumentuAneks(db::Connection& polaczenie, qint64 idZrodla);
  ~TDokumentuAneks() override;

  virtual void UstawZrodlo(qint64 id) { zrodlo_ = id; }
  qint64 Zrodlo() const { return zrodlo_; }
  qint64 Aneks() const { return aneks_; }
  qint64 Wykonaj() override;

 protected:
  // A source term and a source line as the copy reads them; klucz is what finds the lines of a
  // term (or the sources of a line) in the source.
  struct TerminZrodla {
    QVariant klucz, termin, kwota;
  };
  struct DekretacjaZrodla {
    QVariant klucz, idZadania, dzial, rozdzial, par, par4, kwota;
  };

  explicit TDokumentuAneks(db::Connection& polaczenie);
  void UstawParametry() override;
  void UstawDate() override;
  void UstawKontrahenta() override;
  void UstawPrefiks() override;
  // The source row with the number of its chain's first version; empty when there is none.
  virtual QVariantMap OtworzZrodlo();
  virtual void KopiujPola();
  virtual void KopiujTerminy();
  virtual QList<TerminZrodla> OtworzTerminyZrodla();
  virtual QList<DekretacjaZrodla> OtworzDekretacjeZrodla(const TerminZrodla& termin);
  virtual void UstawZrodloFinansowania(const TerminZrodla& termin, const DekretacjaZrodla& dekretacja,
                                       qint64 idDekretacji);
  virtual void KopiujCPV();
  // Each term's and the annex's amount: the sum of its lines to the grosz.
  void PrzeliczKwoty();

  qint64 zrodlo_ = -1;
  qint64 aneks_ = -1;
  QVariantMap wierszZrodla_;
};
