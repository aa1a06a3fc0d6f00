#pragma once
// A forecast act with one version 2025-2030 over a dictionary of twenty rows (sums, formulas,
// control values, rounding, a row without amounts, one never loaded) and the execution columns
// of both kinds, for the tests of the forecast data module.
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/testing/SesjaTestu.h"
#include "platform/sys/Currency.h"

namespace wpftest {

Currency kwota(const char* tekst);

class WersjaWPFTest : public kxtest::KorvexDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new account logged in with the read bits of the codes of odczyt and the write bits of those
  // of zapis; its key. SetUp logs in one with every right of the forecast and of the users.
  int zaloguj(const QStringList& odczyt, const QStringList& zapis);

  // A forecast resolution and a working version 2025-2030 of it.
  int uchwala(const QString& typ, const QDate& dataUod, const QString& rokB = QStringLiteral("2025"), int status = 1);
  int wersja(int idUchwaly, int status = 1, bool zatwierdzona = false);
  int pozycja(int wersja, const QString& id);
  void kwotaRoku(int poz, int rok, const char* wartosc);
  void wskaznik(int poz, int rok, const char* wartosc, int attr);
  void wykonanie(int poz, int rok, const QString& okres, const char* wartosc);
  // The definition ID of an execution column of a kind.
  int kolumna(const QString& typ, int r, const QString& okres);
  // The stored values of the version, one line per value: kind, row, year[, period], value.
  QStringList zapisane(int wersja);
  // The standard version of the fixture: values of every row but D100, some outside the range,
  // the debt of 2024, indicators and execution values. Committed.
  int wersjaWzorcowa();

  int idUchwaly = 0;
  std::unique_ptr<kxtest::SesjaTestu> sesja;
};

}  // namespace wpftest
