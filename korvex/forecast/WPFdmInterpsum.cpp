/*
 * Adapts the generic formula engine to the forecast page, where each column is a field named by
 * its year from R_ to K_. Earlier years and any named period are looked up among the execution
 * data's columns instead. Loading and computing walk the years in order and hand each column to
 * the base engine. The execution dataset's events are detached while either runs. Formulas also
 * get WYKONANIE, a direct read of an execution value, and OBLICZART243, a three-year average over
 * forecast and execution values.
 */
#include "korvex/forecast/WPFdmInterpsum.h"

#include "korvex/forecast/DaneWykonaniaWPF.h"
#include "korvex/shell/UtilZbiory.h"
#include "platform/db/Dataset.h"
#include "platform/sys/AppError.h"

using script::Value;

TWPFdmInterpsum::TWPFdmInterpsum(TDaneWykonaniaWPF* wykonanie) : Wykonanie(wykonanie) {}

db::Dataset* TWPFdmInterpsum::ZbiorWykonania() { return Wykonanie ? &Wykonanie->ZbiorWykonania() : nullptr; }

// A start that is not a whole number, such as an empty one, falls back to the first year R_; "
// 2027 " gives 2027.
int TWPFdmInterpsum::rokPoczatkowy(const QString& start) const {
  bool ok = false;
  const int rok = start.trimmed().toInt(&ok);
  return ok ? rok : R_;
}

void TWPFdmInterpsum::PrzygotujObliczenia(const QString& start) {
  rokStart_ = rokPoczatkowy(start);
  okresStart_.clear();
  kolumnaOkres_.clear();
}

void TWPFdmInterpsum::AnalizujWiersz() {
  // Years that have no field among the page's columns are skipped.
  for (int rok = R_; rok <= K_; ++rok) {
    const QString pole = QString::number(rok);
    if (!JestPole(pole)) continue;
    UstawKolumne(pole, rok, QString());
    AnalizujKomorke();
  }
}

void TWPFdmInterpsum::ObliczKolumny(const QString& start) {
  // Computing begins at the start year, so the columns before it keep their values.
  for (int rok = rokPoczatkowy(start); rok <= K_; ++rok) {
    const QString pole = QString::number(rok);
    if (!JestPole(pole)) continue;
    UstawKolumne(pole, rok, QString());
    ObliczKolumne();
  }
}

// The period is matched trimmed and ignoring case, so "K3" finds a column stored as " k3". An
// empty period finds only a whole-year column. The first matching column wins.
QString TWPFdmInterpsum::PoleWykonania(int rok, const QString& okres) const {
  if (!Wykonanie) return {};
  for (const TKolumnaWykonania& k : Wykonanie->KolumnyWykonania())
    if (k.Rok == rok && k.Okres.trimmed().compare(okres, Qt::CaseInsensitive) == 0) return k.Pole;
  return {};
}

TWPFinterpsum::TMiejsce TWPFdmInterpsum::ZnajdzKolumne(int rok, const QString& okres) {
  // Years after K_ are never found. A whole-year reference from R_ on stays on the page. Anything
  // else goes to the execution columns: an earlier year, or any period, even one of a forecast
  // year.
  if (rok > K_) return {};
  if (okres.isEmpty() && rok >= R_) {
    const QString pole = QString::number(rok);
    return Zbior->findField(pole) ? TMiejsce{TMiejsce::Zbior::Wiersze, pole} : TMiejsce{};
  }
  const QString pole = PoleWykonania(rok, okres);
  return pole.isEmpty() ? TMiejsce{} : TMiejsce{TMiejsce::Zbior::Wykonanie, pole};
}

// The period is ignored; with R_ 2024, year 2026 gives 3 and 2023 gives 0.
int TWPFdmInterpsum::NumerKolumny(int rok, const QString&) { return rok - R_ + 1; }

Currency TWPFdmInterpsum::Zaokraglij(Currency kwota, const QString& flaga) {
  return Util::ZaokraglijDoZlotych(flaga, kwota);
}

std::optional<Value> TWPFdmInterpsum::bejzikGetValue(const QString& nazwa, const std::vector<Value>& args) {
  const size_t n = args.size();
  // WYKONANIE(year[, period[, key]]) returns the stored amount without rounding. The key is the
  // current row's key unless a third argument is given. That text is compared with the key field
  // as it is. No execution data, an unknown column or no matching row gives no value.
  if (nazwa == QLatin1String("WYKONANIE") && n >= 1 && n <= 3) {
    db::Dataset* w = ZbiorWykonania();
    const std::optional<int> rok = RokArgumentu(args[0]);
    const std::optional<QString> okres = OkresArgumentu(args, 1);
    if (!w || !rok || !okres) return std::nullopt;
    QVariant klucz = biezacyKlucz_;
    if (n == 3) {
      if (!args[2].isText()) return std::nullopt;
      klucz = args[2].asText().trimmed();
    }
    // the execution row whose key equals the code, its value as stored
    const QString pole = PoleWykonania(*rok, *okres);
    if (pole.isEmpty() || !w->lookup(PoleKlucza, klucz, PoleKlucza).isValid()) return std::nullopt;
    return KwotaZ(*w, klucz, pole, false);
  }
  if (nazwa == QLatin1String("OBLICZART243") && n == 3) {
    // The first argument is not read; only the two codes are.
    if (!args[1].isText() || !args[2].isText()) return std::nullopt;
    return Value::currency(ObliczArt243(args[1].asText().trimmed(), args[2].asText().trimmed()));
  }
  return TWPFinterpsum::bejzikGetValue(nazwa, args);
}

Currency TWPFdmInterpsum::ObliczArt243(const QString& kodWskaznika, const QString& kodWykonania) {
  const QVariant wiersz = KluczKodu(kodWskaznika);
  const QVariant wykonanie = KluczKoduWykonania(kodWykonania);
  db::Dataset* w = ZbiorWykonania();
  if (!wiersz.isValid() || !wykonanie.isValid() || !w)
    throw AppError(QStringLiteral("Nie znaleziono pozycji %1 i/lub %2 w słowniku WPF.").arg(kodWskaznika, kodWykonania));
  // A value that cannot be found counts as 0 in the average.
  auto v = [&](int rok) -> double {
    if (rok >= R_) {
      const std::optional<Value> x = KwotaZ(*Zbior, wiersz, QString::number(rok), false);
      return x ? x->toDouble() : 0;
    }
    // the year before the forecast by its third quarter, the earlier ones by the whole year
    const QString pole = PoleWykonania(rok, rok == R_ - 1 ? QStringLiteral("k3") : QString());
    const std::optional<Value> x = pole.isEmpty() ? std::nullopt : KwotaZ(*w, wykonanie, pole, false);
    return x ? x->toDouble() : 0;
  };
  // With R_ 2025 and the current column 2026, the average takes whole-year execution for 2023,
  // third-quarter execution for 2024 and forecast 2025. Values 10, 12 and 14 give 12.
  const int y = kolumnaRok_;
  return Currency::fromDouble(((v(y - 3) / 100 + v(y - 2) / 100 + v(y - 1) / 100) / 3) * 100);
}

bool TWPFdmInterpsum::WczytajWzory(int r, int k) {
  // the execution rows are read while the forecast loads; their own handlers stay out of it
  if (db::Dataset* w = ZbiorWykonania()) {
    db::DetachedEvents zdarzenia(*w);
    return TWPFinterpsum::WczytajWzory(r, k);
  }
  return TWPFinterpsum::WczytajWzory(r, k);
}

bool TWPFdmInterpsum::Oblicz(const QString& start) {
  // Computing runs under the same detachment as loading, for the same reason.
  if (db::Dataset* w = ZbiorWykonania()) {
    db::DetachedEvents zdarzenia(*w);
    return TWPFinterpsum::Oblicz(start);
  }
  return TWPFinterpsum::Oblicz(start);
}
