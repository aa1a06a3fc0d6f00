/*
 * Runs the row formulas of a dataset of positions and writes their amounts into the page's
 * columns; each row holds a code, a key, a formula and flags. WczytajWzory indexes codes to keys
 * and runs every formula once per column, learning which rows it reads and how its cell is shown.
 * WyznaczPoziomy turns those reads into levels and refuses cycles. Only then does Oblicz evaluate
 * each column, posting results: rows that read no others first, then readers, deepest first. Names
 * resolve through bejzikGetValue, which subclasses extend. Any reported failure clears the
 * dependencies, so computing stays off until formulas load again.
 */
#include "korvex/forecast/WPFinterpsum.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/gui/Application.h"
#include "platform/db/Dataset.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"

using script::Value;

namespace {

const QString kNieDziala = QStringLiteral("Autosumowanie wg wzorów nie będzie działać");

QString kBladWczytywania() {
  return QStringLiteral("Błąd w trakcie wczytywania danych dla sumowania automatycznego.\r\n(") + kNieDziala +
         QLatin1Char(')');
}

// The names the engine answers itself when they stand without arguments; any other name is a
// row code.
bool nazwaZastrzezona(const QString& n) {
  // Matched exactly, case included; in the shown code only the static dependency pass consults
  // this set.
  static const QSet<QString> z = {QStringLiteral("R"),          QStringLiteral("K"),
                                  QStringLiteral("OKRES"),      QStringLiteral("ROK"),
                                  QStringLiteral("BEZZMIAN"),   QStringLiteral("VERALG"),
                                  QStringLiteral("ROKSTART"),   QStringLiteral("OKRESSTART"),
                                  QStringLiteral("KWOTADLUGU"), QStringLiteral("CZYKWOTADLUGURECZNIE"),
                                  QStringLiteral("RECZNIE"),    QStringLiteral("RĘCZNIE")};
  return z.contains(n);
}

bool jestRecznie(const QString& n) { return n == QLatin1String("RECZNIE") || n == QStringLiteral("RĘCZNIE"); }

// A stored value as an amount (null is 0).
Currency kwotaPola(const QVariant& v) {
  // An invalid or null value gives 0. A stored Currency is taken as it is and other numbers are
  // converted. Text that does not parse as an amount also gives 0.
  if (!v.isValid() || v.isNull()) return Currency();
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
  return Value::fromVariant(v).isNumber() ? Value::fromVariant(v).toCurrency()
                                          : Currency::parse(v.toString()).value_or(Currency());
}

}  // namespace

// Failed cells stand out in red when the program runs with the administrator's word as its first
// argument (that argument alone).
TWPFinterpsum::TWPFinterpsum()
    : KoloryAdministratora(Util::TrybAdministratora(QStringList{QCoreApplication::arguments().value(1)})) {}
TWPFinterpsum::~TWPFinterpsum() = default;

// ------------------------------------------------------------------ columns of the page

void TWPFinterpsum::WyczyscPola() { Fields.clear(); }

void TWPFinterpsum::DodajPole(const QString& pole) {
  // A field that JestPole already reports is not added a second time.
  if (!JestPole(pole)) Fields << pole;
}

void TWPFinterpsum::UsunPole(const QString& pole) {
  // Removes every entry equal to the name when case is ignored.
  Fields.removeIf([&](const QString& p) { return p.compare(pole, Qt::CaseInsensitive) == 0; });
}

void TWPFinterpsum::UstawKolumne(const QString& pole, int rok, const QString& okres) {
  // The current column is read by ROK, OKRES, by row reads without arguments, and by ObliczKolumne
  // and error messages.
  kolumnaPole_ = pole;
  kolumnaRok_ = rok;
  kolumnaOkres_ = okres;
}

// ------------------------------------------------------------------ rows

void TWPFinterpsum::IndeksujKody() {
  // Codes are trimmed and upper-cased. When two rows share a code, the first row's key is kept. A
  // dataset lacking the code or key field leaves its index empty.
  auto indeks = [this](db::Dataset& ds, QHash<QString, QVariant>& klucze) {
    klucze.clear();
    db::Field* kod = ds.findField(PoleKodu);
    db::Field* klucz = ds.findField(PoleKlucza);
    if (!kod || !klucz) return;
    for (int i = 0; i < ds.rowCount(); ++i) {
      db::Dataset::RowContext ctx(ds, i);
      const QString k = kod->asString().trimmed().toUpper();
      if (!klucze.contains(k)) klucze.insert(k, klucz->value());
    }
  };
  indeks(*Zbior, kluczeKodow_);
  // Without execution data its index is emptied, so no stale execution key can be found.
  if (db::Dataset* w = ZbiorWykonania())
    indeks(*w, kluczeWykonania_);
  else
    kluczeWykonania_.clear();
}

// Upper-cases without trimming. An unknown code gives an invalid QVariant, which every caller
// treats as "no such row".
QVariant TWPFinterpsum::KluczKodu(const QString& kod) const { return kluczeKodow_.value(kod.toUpper()); }

QVariant TWPFinterpsum::KluczKoduWykonania(const QString& kod) const { return kluczeWykonania_.value(kod.toUpper()); }

QVariant TWPFinterpsum::WartoscPola(db::Dataset& ds, const QVariant& klucz, const QString& pole,
                                    const QString& poleKlucza) const {
  // An invalid key, a missing field or a key with no row all give an invalid QVariant.
  if (!klucz.isValid()) return {};
  const db::Field* f = ds.findField(pole);
  if (!f) return {};
  const int wiersz = WierszKlucza(ds, klucz, poleKlucza);
  return wiersz < 0 ? QVariant() : ds.valueAt(wiersz, *f);
}

int TWPFinterpsum::WierszKlucza(db::Dataset& ds, const QVariant& klucz, const QString& poleKlucza) const {
  const db::Field* fk = ds.findField(poleKlucza);
  if (!fk) return -1;
  // a run reads thousands of cells: rows are found through an index checked on every hit and
  // built again when the table has changed under it
  QHash<QString, int>& indeks = wierszeKluczy_[&ds];
  // The cache is keyed by the key's text. A hit counts only while that row still holds this key;
  // otherwise the whole index is rebuilt, the first row per key winning, and the search is
  // repeated.
  const QString k = klucz.toString();
  auto it = indeks.constFind(k);
  if (it != indeks.constEnd() && *it < ds.rowCount() && ds.valueAt(*it, *fk) == klucz) return *it;
  indeks.clear();
  for (int i = 0; i < ds.rowCount(); ++i) {
    const QString w = ds.valueAt(i, *fk).toString();
    if (!indeks.contains(w)) indeks.insert(w, i);
  }
  it = indeks.constFind(k);
  if (it == indeks.constEnd() || ds.valueAt(*it, *fk) != klucz) return -1;
  return *it;
}

std::optional<Value> TWPFinterpsum::KwotaZ(db::Dataset& ds, const QVariant& klucz, const QString& pole,
                                           bool zaokraglij) {
  // Gives no value only when the key is invalid or the field is missing; a valid key with no row
  // reads as 0.
  if (!klucz.isValid() || !ds.findField(pole)) return std::nullopt;
  const Currency c = kwotaPola(WartoscPola(ds, klucz, pole, PoleKlucza));
  if (!zaokraglij) return Value::currency(c);
  // With rounding requested, the row's own CZY_ZAOKRAGLAJ flag is read and passed to Zaokraglij.
  const QString flaga = WartoscPola(ds, klucz, QStringLiteral("CZY_ZAOKRAGLAJ"), PoleKlucza).toString();
  return Value::currency(Zaokraglij(c, flaga));
}

// The base returns the amount unchanged; subclasses round it according to the flag.
Currency TWPFinterpsum::Zaokraglij(Currency kwota, const QString&) { return kwota; }

void TWPFinterpsum::UstawBiezacyWiersz(const QString& kod, const QVariant& klucz) {
  // Caches the row's formula, result type, error setting, VERALG and rounding flag, all read by
  // key, for the analysis or evaluation that follows. The code is upper-cased so that it matches
  // the index and Cells.
  biezacyKod_ = kod.toUpper();
  biezacyKlucz_ = klucz;
  auto pole = [&](const QString& p) { return WartoscPola(*Zbior, klucz, p, PoleKlucza); };
  wzorBiezacy_ = pole(PoleWzoru).toString();
  typBiezacy_ = pole(PoleTypuWyniku).toInt();
  bladBiezacy_ = pole(PoleBledu).toInt();
  veralgBiezacy_ = pole(QStringLiteral("VERALG")).toInt();
  flagaBiezaca_ = pole(QStringLiteral("CZY_ZAOKRAGLAJ")).toString();
}

// ------------------------------------------------------------------ name resolution

std::optional<int> TWPFinterpsum::RokArgumentu(const Value& v) const {
  if (!v.isNumber()) return std::nullopt;
  const double d = v.toDouble();
  // Non-numbers, infinities and values beyond a million give no year.
  if (!std::isfinite(d) || std::fabs(d) > 1e6) return std::nullopt;
  // Rounds half away from zero: 2025.5 gives 2026 and -0.5 gives -1.
  const int n = int(d >= 0 ? std::floor(d + 0.5) : std::ceil(d - 0.5));
  // Values below 1900 are offsets from the current column. With column 2026, -1 gives 2025, 0 the
  // column itself, and 2024 stays 2024.
  return n < 1900 ? kolumnaRok_ + n : n;
}

std::optional<QString> TWPFinterpsum::OkresArgumentu(const std::vector<Value>& args, size_t i) {
  // A missing or null period means the whole year; a period that is not text is rejected.
  if (i >= args.size() || args[i].isNull()) return QString();
  if (!args[i].isText()) return std::nullopt;
  return args[i].asText().trimmed();
}

TWPFinterpsum::TMiejsce TWPFinterpsum::ZnajdzKolumneArg(const std::vector<Value>& args) {
  // Only one or two arguments can name a column.
  if (args.empty() || args.size() > 2) return {};
  const std::optional<int> rok = RokArgumentu(args[0]);
  const std::optional<QString> okres = OkresArgumentu(args, 1);
  if (!rok || !okres) return {};
  return ZnajdzKolumne(*rok, *okres);
}

int TWPFinterpsum::NumerKolumnyArg(const std::vector<Value>& args) {
  // Callers pass at least one argument. A bad year or period gives 0.
  const std::optional<int> rok = RokArgumentu(args[0]);
  const std::optional<QString> okres = OkresArgumentu(args, 1);
  return rok && okres ? NumerKolumny(*rok, *okres) : 0;
}

std::optional<Value> TWPFinterpsum::WartoscWiersza(const QString& kod, const std::vector<Value>& args) {
  // Without arguments the current column of this dataset is read, and a found value marks the read
  // for dependency tracking. With arguments the column may lie in the execution data, which is
  // reached through that data's own code index. Amounts are rounded by the row's flag.
  const TMiejsce m = args.empty() ? TMiejsce{TMiejsce::Zbior::Wiersze, kolumnaPole_} : ZnajdzKolumneArg(args);
  switch (m.Gdzie) {
    case TMiejsce::Zbior::Wiersze: {
      std::optional<Value> v = KwotaZ(*Zbior, KluczKodu(kod), m.Pole, true);
      if (v && args.empty()) odczytWiersza_ = true;
      return v;
    }
    case TMiejsce::Zbior::Wykonanie: {
      db::Dataset* w = ZbiorWykonania();
      return w ? KwotaZ(*w, KluczKoduWykonania(kod), m.Pole, true) : std::nullopt;
    }
    case TMiejsce::Zbior::Brak: break;
  }
  return std::nullopt;
}

// Bare names give the engine's own values. With one or two arguments, ROK reads the current row in
// another column and ISTNIEJE tests that row and column both exist. KOLEJNOSC numbers a column,
// and POLE reads a raw field of this or a named row. Any other name, or argument count, is a row
// code.
std::optional<Value> TWPFinterpsum::bejzikGetValue(const QString& nazwa, const std::vector<Value>& args) {
  const size_t n = args.size();
  if (n == 0) {
    if (nazwa == QLatin1String("R")) return Value::integer(R_);
    if (nazwa == QLatin1String("K")) return Value::integer(K_);
    if (nazwa == QLatin1String("OKRES")) return Value::text(kolumnaOkres_);
    if (nazwa == QLatin1String("ROK")) return Value::integer(kolumnaRok_);
    if (nazwa == QLatin1String("BEZZMIAN")) {
      // BEZZMIAN only raises a flag, and WykonajWzor then leaves the cell as it is.
      bezZmian_ = true;
      return Value::null();
    }
    if (nazwa == QLatin1String("VERALG")) return Value::integer(veralgBiezacy_);
    if (nazwa == QLatin1String("ROKSTART")) return Value::integer(rokStart_);
    if (nazwa == QLatin1String("OKRESSTART")) return Value::text(okresStart_);
    // Without the callbacks the debt amount is 0 and the manual flag is false.
    if (nazwa == QLatin1String("KWOTADLUGU")) return Value::currency(KwotaDlugu ? KwotaDlugu() : Currency());
    if (nazwa == QLatin1String("CZYKWOTADLUGURECZNIE"))
      return Value::boolean(CzyKwotaDluguRecznie ? CzyKwotaDluguRecznie() : false);
  } else if (n <= 2) {
    if (nazwa == QLatin1String("ROK")) return WartoscWiersza(biezacyKod_, args);
    if (nazwa == QLatin1String("ISTNIEJE")) {
      const TMiejsce m = ZnajdzKolumneArg(args);
      bool jest = false;
      if (m.Gdzie == TMiejsce::Zbior::Wiersze)
        jest = KluczKodu(biezacyKod_).isValid() && Zbior->findField(m.Pole);
      else if (m.Gdzie == TMiejsce::Zbior::Wykonanie)
        jest = KluczKoduWykonania(biezacyKod_).isValid() && ZbiorWykonania() && ZbiorWykonania()->findField(m.Pole);
      return Value::boolean(jest);
    }
    if (nazwa == QLatin1String("KOLEJNOSC")) return Value::integer(NumerKolumnyArg(args));
    if (nazwa == QLatin1String("POLE")) {
      if (!args[0].isText()) return std::nullopt;
      QString kod = biezacyKod_;
      if (n == 2) {
        if (!args[1].isText()) return std::nullopt;
        kod = args[1].asText().trimmed();
      }
      const QString pole = args[0].asText().trimmed();
      const QVariant klucz = KluczKodu(kod);
      if (!klucz.isValid() || !Zbior->findField(pole)) return std::nullopt;
      return Value::fromVariant(Zbior->lookup(PoleKlucza, klucz, pole));
    }
  }
  return WartoscWiersza(nazwa, args);
}

// ------------------------------------------------------------------ dependencies

bool TWPFinterpsum::DodajNadrzedny() {
  // Records the reading row once, in first-seen order; WyznaczPoziomy walks readers in that order.
  if (Superiors.contains(biezacyKod_)) return false;
  Superiors.insert(biezacyKod_, 0);
  kolejnoscNadrzednych_ << biezacyKod_;
  return true;
}

bool TWPFinterpsum::DodajPodrzedny(const QString& kod) {
  // Appends the current row to the list of rows that read kod, once.
  QStringList& czytajacy = InferiorSuperiors[kod];
  if (czytajacy.contains(biezacyKod_)) return false;
  czytajacy << biezacyKod_;
  return true;
}

bool TWPFinterpsum::AnalizujKomorke() {
  // Runs the current row's formula in the current column to learn about it. The resolver notes
  // RECZNIE or RĘCZNIE. A read counts as a dependency only when it is a bare name of another known
  // row that returned a value. odczytWiersza_ is cleared around each lookup, so a nested read is
  // not credited to this name.
  bezZmian_ = recznie_ = odczytWiersza_ = wlasnaKolumna_ = false;
  bool dobry = false;
  const script::Resolver resolver = [this](const QString& nazwa, const std::vector<Value>& args) -> std::optional<Value> {
    if (jestRecznie(nazwa) && args.empty()) {
      recznie_ = true;
      return Value::null();
    }
    odczytWiersza_ = false;
    std::optional<Value> v = bejzikGetValue(nazwa, args);
    if (v && odczytWiersza_ && args.empty() && nazwa != biezacyKod_ && KluczKodu(nazwa).isValid()) {
      DodajNadrzedny();
      DodajPodrzedny(nazwa);
      wlasnaKolumna_ = true;
    }
    odczytWiersza_ = false;
    return v;
  };
  try {
    programy_.compile(wzorBiezacy_)->run(resolver);
    dobry = true;
  } catch (const script::ScriptError& e) {
    // A floating-point fault still counts as a formula that works.
    dobry = e.isFloatingPointFault();
  } catch (const std::exception&) {
    dobry = false;
  }
  TKomorka& c = Cells[kolumnaPole_][biezacyKod_];
  // Manual cells are neither computed, locked nor grey. Otherwise the row's error setting matters
  // only when the formula failed. A working formula gives locked and grey. After a failure,
  // setting 1 gives locked only, 0 gives locked and grey, and any other value gives neither.
  if (recznie_) {
    c.IsSyntaxOK = c.LOCK = c.GREY = false;
  } else {
    c.IsSyntaxOK = dobry;
    const int poBledzie = dobry ? 0 : bladBiezacy_;
    c.LOCK = poBledzie == 0 || poBledzie == 1;
    c.GREY = poBledzie == 0;
  }
  c.IsSuperior = wlasnaKolumna_;
  // The level is reset here and set again by WyznaczPoziomy.
  c.SuperiorLevel = 0;
  return dobry;
}

void TWPFinterpsum::DodajZaleznosciStatyczne() {
  // A run reads only the branch its values take; the rows any branch could read order the
  // evaluation as well, so that a later change of values cannot find a row computed too late.
  std::shared_ptr<const script::Program> p;
  // A formula that does not compile adds no static dependencies.
  try {
    p = programy_.compile(wzorBiezacy_);
  } catch (const script::ScriptError&) {
    return;
  }
  bool czyta = false;
  for (const QString& nazwa : p->names()) {
    // Every name in the program counts, whatever its arguments, unless it is reserved, the row
    // itself, or not a known code.
    if (nazwaZastrzezona(nazwa) || nazwa == biezacyKod_ || !KluczKodu(nazwa).isValid()) continue;
    DodajNadrzedny();
    DodajPodrzedny(nazwa);
    czyta = true;
  }
  if (!czyta) return;
  // The row is then marked as a reader in every column where it has a cell, not only where a run
  // reached such a read.
  for (auto& kolumna : Cells) {
    const auto c = kolumna.find(biezacyKod_);
    if (c != kolumna.end()) c->IsSuperior = true;
  }
}

// Also turns poziomyGotowe_ off, so Oblicz refuses to run until levels are computed again.
void TWPFinterpsum::WyczyscZaleznosci() {
  Cells.clear();
  kolejnoscWierszy_.clear();
  Superiors.clear();
  kolejnoscNadrzednych_.clear();
  InferiorSuperiors.clear();
  StackOverflow.clear();
  glebokosci_.clear();
  poziomyGotowe_ = false;
}

// Does nothing here; Oblicz calls it after the columns are computed.
void TWPFinterpsum::ResetujKomorki() {}

void TWPFinterpsum::ZglosAwarie(const QString& naglowek, const QString& znacznik, const std::exception& e) {
  // Because dependencies are cleared, every reported failure leaves Oblicz refusing until formulas
  // are loaded again. The wait window is closed before the message shows.
  WyczyscZaleznosci();
  fmCzekajObliczenia::CofnijCzekaj();
  gui::errorBox(naglowek + QStringLiteral("\r\n\r\n{") + znacznik + QStringLiteral(": ") + gui::exceptionText(e) + QLatin1Char('}'));
}

void TWPFinterpsum::PrzeczytajWiersz(const QString& kod, const QVariant& klucz) {
  // The order matters. The dynamic analysis fills the cells column by column, then the static pass
  // adds dependencies and marks readers across those cells. kolejnoscWierszy_ keeps each code
  // once, in load order, for ObliczKolumne.
  UstawBiezacyWiersz(kod, klucz);
  if (!kolejnoscWierszy_.contains(biezacyKod_)) kolejnoscWierszy_ << biezacyKod_;
  AnalizujWiersz();
  DodajZaleznosciStatyczne();
}

bool TWPFinterpsum::WczytajWzory(int r, int k) {
  // R_ and K_ bound the years of every later step. PrzygotujObliczenia with an empty start
  // prepares any state a subclass needs before a formula runs.
  R_ = r;
  K_ = k;
  try {
    PrzygotujObliczenia(QString());
    db::DetachedEvents zdarzenia(*Zbior);
    WyczyscZaleznosci();
    IndeksujKody();
    db::Field* wzor = Zbior->findField(PoleWzoru);
    db::Field* kod = Zbior->findField(PoleKodu);
    db::Field* klucz = Zbior->findField(PoleKlucza);
    if (!wzor || !kod || !klucz) throw AppError(QStringLiteral("Brak pól wzorów w zbiorze pozycji WPF."));
    // Only rows with a non-empty formula are kept, and their codes and keys are gathered before
    // any formula runs.
    std::vector<std::pair<QString, QVariant>> wiersze;
    for (int i = 0; i < Zbior->rowCount(); ++i) {
      db::Dataset::RowContext ctx(*Zbior, i);
      if (!wzor->asString().trimmed().isEmpty()) wiersze.emplace_back(kod->asString().trimmed(), klucz->value());
    }
    for (const auto& [k, v] : wiersze) PrzeczytajWiersz(k, v);
    // Levels, and with them permission to compute, come only after every row has been read.
    WyznaczPoziomy();
    return true;
  } catch (const std::exception& e) {
    ZglosAwarie(kBladWczytywania(), QStringLiteral("A95DB097-B9EA-4C44-A610-646AC056F719"), e);
    return false;
  }
}

// Re-reads one row found by key and rebuilds the levels. Its earlier dependencies remain, and
// repeated ones are skipped. A row with an empty formula is left as it was, though the levels are
// still rebuilt.
bool TWPFinterpsum::WczytajWzorWiersza(const QVariant& klucz) {
  try {
    {
      db::DetachedEvents zdarzenia(*Zbior);
      IndeksujKody();
      if (!Zbior->findField(PoleKodu) || !Zbior->findField(PoleWzoru))
        throw AppError(QStringLiteral("Brak pól wzorów w zbiorze pozycji WPF."));
      const QString kod = WartoscPola(*Zbior, klucz, PoleKodu, PoleKlucza).toString().trimmed();
      // An unknown key is an error, and reporting it clears all dependencies.
      if (kod.isEmpty()) throw AppError(QStringLiteral("Nie znaleziono pozycji WPF o kluczu %1.").arg(klucz.toString()));
      if (!WartoscPola(*Zbior, klucz, PoleWzoru, PoleKlucza).toString().trimmed().isEmpty())
        PrzeczytajWiersz(kod, klucz);
    }
    return WyznaczPoziomy();
  } catch (const std::exception& e) {
    ZglosAwarie(QStringLiteral("Błąd w trakcie aktualizacji danych dla sumowania automatycznego.\r\n(") + kNieDziala +
                    QLatin1Char(')'),
                QStringLiteral("88B0F5DD-0F94-434B-952D-5FBBAF6A8344"), e);
    return false;
  }
}

// ------------------------------------------------------------------ levels

int TWPFinterpsum::Glebokosc(const QString& kod) {
  // A row's depth is the longest chain of readers above it: with A reading B and B reading C, A is
  // 0 and B is 1. Known depths are reused. StackOverflow holds the rows on the current path;
  // meeting one of them again means a cycle, which is an error.
  if (const auto m = glebokosci_.constFind(kod); m != glebokosci_.constEnd()) return *m;
  if (StackOverflow.contains(kod)) {
    fmCzekajObliczenia::CofnijCzekaj();
    throw AppError(QStringLiteral("Błąd - we wzorach autosumowań wykryto pozycje odwołujące się wzajemnie do siebie.\r\n"
                                  "(Niedozwolone odwołanie/a posiada pozycja: ") +
                   kod + QStringLiteral(")\r\n[77820C58-F96F-4A42-A92B-6553F98E1F97: ") + kNieDziala + QLatin1Char(']'));
  }
  StackOverflow.insert(kod);
  int g = 0;
  // depths are kept once known, so every row is walked once however many paths lead to it
  const QStringList czytajacy = InferiorSuperiors.value(kod);
  for (const QString& c : czytajacy) g = std::max(g, 1 + Glebokosc(c));
  StackOverflow.remove(kod);
  glebokosci_.insert(kod, g);
  return g;
}

bool TWPFinterpsum::WyznaczPoziomy() {
  // Levels are ready only when no reader lies on a cycle and every reader owns a cell in some
  // column. Either failure is reported and leaves the levels not ready.
  poziomyGotowe_ = false;
  try {
    glebokosci_.clear();
    StackOverflow.clear();
    for (const QString& kod : std::as_const(kolejnoscNadrzednych_)) Superiors[kod] = Glebokosc(kod);
    QStringList wgPoziomu = kolejnoscNadrzednych_;
    std::stable_sort(wgPoziomu.begin(), wgPoziomu.end(),
                     [this](const QString& a, const QString& b) { return Superiors.value(a) > Superiors.value(b); });
    for (const QString& kod : std::as_const(wgPoziomu)) {
      bool jest = false;
      for (auto& kolumna : Cells) {
        const auto c = kolumna.find(kod);
        if (c == kolumna.end()) continue;
        c->SuperiorLevel = Superiors.value(kod);
        jest = true;
      }
      if (!jest)
        throw AppError(QStringLiteral("Niezgodność danych (nie znaleziono identyfikatora sumy nadrzędnej,\r\n"
                                      "nieznaleziona pozycja: ") +
                       kod + QStringLiteral(")\r\n\r\n[3BA6AC7F-0D4F-41A0-AB71-7FA0B27BEF25: ") + kNieDziala +
                       QLatin1Char(']'));
    }
    poziomyGotowe_ = true;
    return true;
  } catch (const std::exception& e) {
    ZglosAwarie(kBladWczytywania(), QStringLiteral("3BA6AC7F-0D4F-41A0-AB71-7FA0B27BEF25"), e);
    return false;
  }
}

// ------------------------------------------------------------------ evaluation

bool TWPFinterpsum::Oblicz(const QString& start) {
  // Without levels from a successful load nothing is computed, and false is returned.
  if (!poziomyGotowe_) return false;
  db::Field* klucz = Zbior->findField(PoleKlucza);
  // The row the user was on is remembered by key and found again after the run, unless the dataset
  // is inactive or still editing.
  const QVariant powrot = klucz && !Zbior->isEmpty() ? klucz->value() : QVariant();
  bool ok = true;
  {
    db::DetachedEvents zdarzenia(*Zbior);
    db::ControlsDisabled kontrolki(*Zbior);
    try {
      IndeksujKody();
      PrzygotujObliczenia(start);
      ObliczKolumny(start);
      ResetujKomorki();
    } catch (const std::exception& e) {
      ok = false;
      // The message names the row, year and period reached when the failure happened.
      ZglosAwarie(QStringLiteral("Błąd w trakcie sumowania automatycznego.\r\n(") + kNieDziala +
                      QStringLiteral(".\r\nKod: %1, rok: %2, okres: \"%3\")").arg(biezacyKod_).arg(kolumnaRok_).arg(kolumnaOkres_),
                  QStringLiteral("39B560AD-A496-4EC8-9371-B95C3726DBE9"), e);
    }
    if (powrot.isValid() && Zbior->isActive() && !Zbior->isEditing()) Zbior->locate(PoleKlucza, powrot);
  }
  return ok;
}

// Only cells whose formula ran during analysis are computed. Rows that read no others go first, in
// load order; then readers by falling level, ties kept in load order. With A reading B and B
// reading C: C, then B at level 1, then A at level 0.
void TWPFinterpsum::ObliczKolumne() {
  const auto kolumna = Cells.constFind(kolumnaPole_);
  if (kolumna == Cells.constEnd()) return;
  QStringList najpierw, potem;
  for (const QString& kod : std::as_const(kolejnoscWierszy_)) {
    const auto c = kolumna->constFind(kod);
    if (c == kolumna->constEnd() || !c->IsSyntaxOK) continue;
    (c->IsSuperior ? potem : najpierw) << kod;
  }
  // rows read by others first: the deeper their readers, the higher their level
  std::stable_sort(potem.begin(), potem.end(), [&](const QString& a, const QString& b) {
    return kolumna->value(a).SuperiorLevel > kolumna->value(b).SuperiorLevel;
  });
  for (const QString& kod : std::as_const(najpierw)) ObliczKomorke(kod);
  for (const QString& kod : std::as_const(potem)) ObliczKomorke(kod);
}

void TWPFinterpsum::ObliczKomorke(const QString& kod) {
  const QVariant klucz = KluczKodu(kod);
  // A code with no row in the index means the rows and the dependencies disagree, and the run is
  // aborted.
  if (!klucz.isValid()) {
    fmCzekajObliczenia::CofnijCzekaj();
    throw AppError(QStringLiteral("Niezgodność danych wymaganych do interpretacji wzorów sumowania.\r\n"
                                  "[4A84B09E-9060-4716-B2E7-6F1E1D18E982: ") +
                   kNieDziala + QLatin1Char(']'));
  }
  UstawBiezacyWiersz(kod, klucz);
  WykonajWzor();
}

// Runs the current formula with plain resolution and no dependency tracking. On a floating-point
// fault the partial result stands. Other errors give false and leave wynik_ empty.
bool TWPFinterpsum::UruchomWzor() {
  bezZmian_ = false;
  wynik_ = Value();
  Value czesciowy;
  const script::Resolver resolver = [this](const QString& nazwa, const std::vector<Value>& args) {
    return bejzikGetValue(nazwa, args);
  };
  try {
    wynik_ = programy_.compile(wzorBiezacy_)->run(resolver, &czesciowy);
    return true;
  } catch (const script::ScriptError& e) {
    if (!e.isFloatingPointFault()) return false;
    wynik_ = czesciowy;  // what the formula had set before the fault, if anything
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TWPFinterpsum::WykonajWzor() {
  // Nothing is written when the formula failed or called BEZZMIAN.
  if (!UruchomWzor() || bezZmian_) return;
  const QString miejsce = QStringLiteral("Pozycja ze słownika z kodem: %1 dla roku/okresu: %2/\"%3\"\r\n")
                              .arg(biezacyKod_)
                              .arg(kolumnaRok_)
                              .arg(kolumnaOkres_);
  Currency kwota;
  // Result type 1 is logical: true stores 1 and false stores 0, and any other result is an error.
  if (typBiezacy_ == 1) {
    if (!wynik_.isBoolean())
      throw AppError(miejsce + QStringLiteral("zawiera w polu interpretacji wynik innego typu niż \"logiczny\"!"));
    kwota = Currency::fromInt(wynik_.asBoolean() ? 1 : 0);
  } else {
    // An empty or null result leaves the cell unchanged. A number is converted and text is parsed.
    // A result that is neither, or too large for an amount, is an error.
    if (wynik_.isEmpty() || wynik_.isNull()) return;
    std::optional<Currency> c;
    try {
      if (wynik_.isNumber())
        c = wynik_.toCurrency();
      else if (wynik_.isText())
        c = Currency::parse(wynik_.asText().trimmed());
    } catch (const std::overflow_error&) {
      c.reset();
    }
    if (!c) throw AppError(miejsce + QStringLiteral("zawiera w polu interpretacji wynik innego typu niż liczbę (kwotę)"));
    // The amount is rounded according to the row's own flag.
    kwota = Zaokraglij(*c, flagaBiezaca_);
  }
  // A row that cannot be located is skipped without error.
  if (!Zbior->locate(PoleKlucza, biezacyKlucz_)) return;
  try {
    Zbior->edit();
    Zbior->fieldByName(kolumnaPole_).setValue(QVariant::fromValue(kwota));
    Zbior->post();
  } catch (...) {
    // The edit is cancelled before rethrowing, so a failed post does not leave the dataset in edit
    // mode.
    if (Zbior->isEditing()) Zbior->cancel();
    throw;
  }
}

// ------------------------------------------------------------------ for the grids

bool TWPFinterpsum::KomorkaZablokowana(const QString& pole, const QString& kod) const {
  // The code is trimmed and upper-cased to match Cells. An unknown column or cell counts as not
  // locked.
  const auto kolumna = Cells.constFind(pole);
  if (kolumna == Cells.constEnd()) return false;
  const auto c = kolumna->constFind(kod.trimmed().toUpper());
  return c != kolumna->constEnd() && c->LOCK;
}

bool TWPFinterpsum::KomorkaObliczana(const QString& pole, const QString& kod) const {
  // An unknown column or cell counts as not computed.
  const auto kolumna = Cells.constFind(pole);
  if (kolumna == Cells.constEnd()) return false;
  const auto c = kolumna->constFind(kod.trimmed().toUpper());
  return c != kolumna->constEnd() && c->IsSyntaxOK;
}

bool TWPFinterpsum::KolorKomorki(const QString& pole, const QString& kod, bool podswietlona, QColor& tlo,
                                 QColor& czcionka) const {
  // Returns whether colours were set. Highlighted cells and cells that are not grey keep their own
  // colours. A grey cell with a working formula gets only the green background. A grey cell whose
  // formula failed gets red with normal text when KoloryAdministratora is set, otherwise the
  // button colour with disabled text.
  const auto kolumna = Cells.constFind(pole);
  if (kolumna == Cells.constEnd() || podswietlona) return false;
  const auto c = kolumna->constFind(kod.trimmed().toUpper());
  if (c == kolumna->constEnd() || !c->GREY) return false;
  if (c->IsSyntaxOK) {
    tlo = QColor(0xC0, 0xDC, 0xC0);  // the money green of the computed cells
    return true;
  }
  const QPalette p = QApplication::palette();
  tlo = KoloryAdministratora ? QColor(Qt::red) : p.color(QPalette::Button);
  czcionka = KoloryAdministratora ? p.color(QPalette::WindowText) : p.color(QPalette::Disabled, QPalette::WindowText);
  return true;
}
