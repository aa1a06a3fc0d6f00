#pragma once
// Numbers of commitment documents, for the documents folder: a new number from a prefix and a
// counter, or a given number made unique with "/1", "/2"...
#include <QDate>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
class Statement;
}  // namespace db

// Unique within the unit and the year of the document date. A document of the unit without a
// date still counts when it carries the same number; one without a number never does.
// Set the date, unit, prefix and counter before each call.
class TDokumentuNumer {
 public:
  // The highest counter tried; no free number up to it raises an error.
  static constexpr int kNajwiekszyLicznik = 100000;
  static constexpr int kNieUstawiony = -100;

  explicit TDokumentuNumer(db::Connection& polaczenie);
  virtual ~TDokumentuNumer();
  TDokumentuNumer(const TDokumentuNumer&) = delete;
  TDokumentuNumer& operator=(const TDokumentuNumer&) = delete;

  QString Numer;
  QString Prefiks;
  int Licznik = kNieUstawiony;
  qint64 IdJb = kNieUstawiony;

  // An equal date changes nothing; another sets the year and its first and last day.
  void UstawDateDokumentu(const QDate& data);
  QDate DataDokumentu() const { return data_; }
  int Rok() const { return rok_; }
  QDate RokPoczatek() const { return rokPoczatek_; }
  QDate RokKoniec() const { return rokKoniec_; }

  // Prefix "/" counter, the counter raised to the first number no document of the unit and
  // year holds. With the year-in-number setting on, "/" and the year part are appended to the
  // prefix itself first (2024 → "24", 2000 → "100").
  virtual QString NowyNumer();
  // The number itself when free, else the number "/" 1, 2... whichever comes first free.
  virtual QString NumerUnikalny(const QString& numer);

  // The year part a number carries: year − 2000 above 2000, else year − 1900; below 100 as is.
  static int CzescRoku(int rok);

 protected:
  // The conditions besides the number that make another document's number a duplicate (SQL
  // with named parameters), and their values.
  virtual QString WarunekDuplikatu() const;
  virtual void UstawParametry(db::Statement& zapytanie) const;

 private:
  // The first counter from `od` whose number (podstawa "/" counter; counter 0 the bare podstawa
  // when zeroToPodstawa) no document holds, found with one query.
  int pierwszyWolny(const QString& podstawa, int od, bool zeroToPodstawa);

  db::Connection& db_;
  QDate data_;
  int rok_ = 0;
  QDate rokPoczatek_, rokKoniec_;
};

// The database's own rule for documents taken over from a contract template: the same number,
// unit, year, contractor and superior document.
class TDokumentuCRUnumer : public TDokumentuNumer {
 public:
  using TDokumentuNumer::TDokumentuNumer;
  qint64 IdKontrahenci = 0;  // 0: none
  qint64 IdParent = 0;       // 0: none

 protected:
  QString WarunekDuplikatu() const override;
  void UstawParametry(db::Statement& zapytanie) const override;
};
