#pragma once
#include <QVector>

#include "korvex/forecast/DaneWykonaniaWPF.h"
#include "korvex/forecast/WPFinterpsum.h"

// The formula engine of the execution page: its rows are the execution rows, its columns the
// execution columns (year and period) in their order; its formulas are AUTOSUMA_W. Values are
// read as stored, without rounding. WYKONANIE and ObliczArt243 are not names of this page.
class TWPFwykonanieInterpsum : public TWPFinterpsum {
 public:
  explicit TWPFwykonanieInterpsum(TDaneWykonaniaWPF& wykonanie);

  TDaneWykonaniaWPF& Wykonanie;

 protected:
  void PrzygotujObliczenia(const QString& start) override;
  void AnalizujWiersz() override;
  TMiejsce ZnajdzKolumne(int rok, const QString& okres) override;
  int NumerKolumny(int rok, const QString& okres) override;
  void ObliczKolumny(const QString& start) override;

 private:
  // The position of the column named by its field, -1 when none.
  int indeksKolumny(const QString& pole) const;
  QVector<TKolumnaWykonania> kolumny_;
};
