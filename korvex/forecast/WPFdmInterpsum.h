#pragma once
#include "korvex/forecast/WPFinterpsum.h"

class TDaneWykonaniaWPF;

// The formula engine of the forecast page: one column per year of the version (fields named by
// the year); years before the first one and periods are read from the execution data; amounts
// of rows flagged CZY_ZAOKRAGLAJ 'T' are read and stored in whole złote.
class TWPFdmInterpsum : public TWPFinterpsum {
 public:
  explicit TWPFdmInterpsum(TDaneWykonaniaWPF* wykonanie = nullptr);

  TDaneWykonaniaWPF* Wykonanie;

  // The art. 243 average of the ratio row (forecast values from the first year on) and of the
  // execution ratio row (the third quarter of the year before, the whole years before that)
  // over the three years before the current column's year.
  Currency ObliczArt243(const QString& kodWskaznika, const QString& kodWykonania);

  bool WczytajWzory(int r, int k) override;
  bool Oblicz(const QString& start) override;

 protected:
  std::optional<script::Value> bejzikGetValue(const QString& nazwa, const std::vector<script::Value>& args) override;
  void PrzygotujObliczenia(const QString& start) override;
  void AnalizujWiersz() override;
  TMiejsce ZnajdzKolumne(int rok, const QString& okres) override;
  int NumerKolumny(int rok, const QString& okres) override;
  void ObliczKolumny(const QString& start) override;
  Currency Zaokraglij(Currency kwota, const QString& flagaZaokraglenia) override;
  db::Dataset* ZbiorWykonania() override;

 private:
  // The field of the execution column (year, period), or empty.
  QString PoleWykonania(int rok, const QString& okres) const;
  int rokPoczatkowy(const QString& start) const;
};
