/*
 * Adapts the shared formula engine to the execution page by walking a copied, ordered list of
 * execution columns, each a field with its year and period. kolumny_ stays empty until
 * PrzygotujObliczenia fills it from Wykonanie, so the other hooks see no columns before that call.
 * The order of the list decides both column numbers and where a computation starts.
 */
#include "korvex/forecast/WPFwykonanieInterpsum.h"

#include <algorithm>

#include "platform/db/Dataset.h"

TWPFwykonanieInterpsum::TWPFwykonanieInterpsum(TDaneWykonaniaWPF& wykonanie) : Wykonanie(wykonanie) {
  Zbior = &wykonanie.ZbiorWykonania();
  PoleWzoru = QStringLiteral("AUTOSUMA_W");
  PoleTypuWyniku = QStringLiteral("AUTOSUMA_TYP_W");
  PoleBledu = QStringLiteral("AUTOSUMA_EXCEPTNOLOCK_W");
}

int TWPFwykonanieInterpsum::indeksKolumny(const QString& pole) const {
  for (int i = 0; i < kolumny_.size(); ++i)
    if (kolumny_[i].Pole.compare(pole, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TWPFwykonanieInterpsum::PrzygotujObliczenia(const QString& start) {
  kolumny_ = Wykonanie.KolumnyWykonania();
  if (kolumny_.isEmpty()) {
    rokStart_ = 0;
    okresStart_.clear();
    return;
  }
  // An empty start picks the first column; a start that names no column gives year 0 and an empty
  // period.
  const int i = start.isEmpty() ? 0 : indeksKolumny(start);
  rokStart_ = i >= 0 ? kolumny_[i].Rok : 0;
  okresStart_ = i >= 0 ? kolumny_[i].Okres : QString();
}

void TWPFwykonanieInterpsum::AnalizujWiersz() {
  for (const TKolumnaWykonania& k : std::as_const(kolumny_)) {
    if (!JestPole(k.Pole)) continue;
    UstawKolumne(k.Pole, k.Rok, k.Okres);
    AnalizujKomorke();
  }
}

void TWPFwykonanieInterpsum::ObliczKolumny(const QString& start) {
  // std::max turns the -1 of an unknown or empty start into 0, so the whole list is computed.
  for (int i = std::max(0, indeksKolumny(start)); i < kolumny_.size(); ++i) {
    const TKolumnaWykonania& k = kolumny_[i];
    if (!JestPole(k.Pole)) continue;
    UstawKolumne(k.Pole, k.Rok, k.Okres);
    ObliczKolumne();
  }
}

TWPFinterpsum::TMiejsce TWPFwykonanieInterpsum::ZnajdzKolumne(int rok, const QString& okres) {
  // Only the first column with that year and trimmed period counts: if the dataset lacks its field
  // the place comes back empty and later columns are not tried.
  for (const TKolumnaWykonania& k : std::as_const(kolumny_))
    if (k.Rok == rok && k.Okres.trimmed().compare(okres, Qt::CaseInsensitive) == 0)
      return Zbior->findField(k.Pole) ? TMiejsce{TMiejsce::Zbior::Wiersze, k.Pole} : TMiejsce{};
  return {};
}

int TWPFwykonanieInterpsum::NumerKolumny(int rok, const QString& okres) {
  // Positions are 1-based, so 0 is left to mean no such column.
  for (int i = 0; i < kolumny_.size(); ++i)
    if (kolumny_[i].Rok == rok && kolumny_[i].Okres.trimmed().compare(okres, Qt::CaseInsensitive) == 0) return i + 1;
  return 0;
}
