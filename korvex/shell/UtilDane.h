#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

#include "common/ModulDanych.h"
#include "platform/sys/Currency.h"

namespace db {
class Connection;
class Statement;
}  // namespace db

// Runs statements on the core connection with the program's standard handling of errors:
// the place goes in front of the message, or a box shows it; then it is raised again or the
// operation returns its empty result.
class TUtilDane {
 public:
  explicit TUtilDane(db::Connection* polaczenie = nullptr);  // nullptr: the core connection
  virtual ~TUtilDane();

  TModulDanych Modul{QStringLiteral("UtilDane")};

  bool Blad = false;
  bool SprawdzParametry = true;
  bool CzyscSQL = true;
  bool CzyscParametry = true;
  bool ZatwierdzPrzed = false;
  bool ZatwierdzPo = false;
  bool PokazujKomunikaty = false;
  bool PonownieZglaszaj = true;

  QStringList SQL;
  // Sets a parameter of the statement text; raises when the text has no such parameter.
  void ParamByName(const QString& nazwa, const QVariant& wartosc);

  virtual void UstawSQL(const QString& tekst);
  virtual void Zatwierdz();
  virtual void Wyczysc();
  virtual void WyczyscWszystko();
  // True when the text had any line.
  virtual bool WykonajSkrypt();
  // True when there was a statement to execute.
  virtual bool WykonajSQL(const QString& tekst = {});
  // Rows of the select; -1 without a statement.
  virtual int LiczbaRekordow(const QString& tekst = {});
  // Column WARTOSC of the first row; unassigned without a statement.
  virtual QVariant Wartosc(const QString& tekst = {});
  virtual Currency WartoscKwota(const QString& tekst = {});
  virtual qint64 WartoscLiczba(const QString& tekst = {});

 protected:
  // Marks the failure, shows or tags it; raises it again when PonownieZglaszaj.
  virtual void ObsluzBlad();

 private:
  db::Connection& polaczenie() const;
  template <class Fn>
  auto operacja(const QString& tekst, Fn&& fn, decltype(fn()) pusty) -> decltype(fn());
  db::Connection* conn_;
  QVariantMap parametry_;
};
