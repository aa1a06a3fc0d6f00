#pragma once
// Rows tables of the forecast and of its execution data as the engine and the sums see them,
// for tests: the dictionary's columns and one currency field per column of the page.
#include <QString>
#include <QStringList>
#include <QVector>

#include "korvex/forecast/DaneWykonaniaWPF.h"
#include "platform/db/MemTable.h"

// its PrintTo shows texts in the failures as texts; one definition for every test of the folder
#include "korvex/testing/UzytkownicyPomoc.h"

namespace wpftest {

Currency kw(const char* kwota);

class Wiersze {
 public:
  // Columns: field names of the page (years, or years with periods).
  explicit Wiersze(const QStringList& kolumny);
  db::MemTable t;
  QStringList kolumny;

  // A row; the formula is that of the page the test runs (AUTOSUMA and AUTOSUMA_W both).
  void wiersz(const QString& kod, const QString& wzor = {}, int typ = 0, int poBledzie = 0,
              const QString& zaokraglaj = QStringLiteral("N"), int veralg = 0);
  void ustaw(const QString& kod, const QString& pole, Currency kwota);
  // The same amount in every column.
  void ustawWszedzie(const QString& kod, Currency kwota);
  Currency wartosc(const QString& kod, const QString& pole);
  bool pusta(const QString& kod, const QString& pole);
};

// The execution data of a version: the rows and the columns in their order.
class Wykonanie : public TDaneWykonaniaWPF {
 public:
  explicit Wykonanie(const QVector<TKolumnaWykonania>& k);
  Wiersze wiersze;
  QVector<TKolumnaWykonania> kolumny;
  db::Dataset& ZbiorWykonania() override { return wiersze.t; }
  QVector<TKolumnaWykonania> KolumnyWykonania() const override { return kolumny; }
};

}  // namespace wpftest
