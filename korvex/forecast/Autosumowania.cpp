/*
 * Sums child rows of a table into their parent rows, with parent and child taken from a dictionary
 * dataset. ParentyWczytaj must run first: it collects the dictionary keys that have children and
 * registers each such table row with its depth. AutoSumuj and AutoSumujPole then sum the children
 * of each registered parent, deepest first, into the listed fields or into one field. The virtual
 * zero, add, write and skip steps let the forecast variants choose which rows receive sums and
 * round the amounts.
 */
#include "korvex/forecast/Autosumowania.h"

#include <algorithm>

#include "korvex/shell/UtilZbiory.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace {

const QString kZaokraglaj = QStringLiteral("CZY_ZAOKRAGLAJ");

}  // namespace

// ------------------------------------------------------------------ lists

void TAutosumowania::DodajPole(const QString& nazwa) {
  // Names are kept upper-case and a name already listed is not added again, so the same field
  // written in any case is one entry.
  const QString n = nazwa.toUpper();
  for (const TPoleSumy& p : ListaPol)
    if (p.NAZWA == n) return;
  ListaPol.push_back({n, Currency()});
}

void TAutosumowania::UsunPole(const QString& nazwa) {
  const QString n = nazwa.toUpper();
  std::erase_if(ListaPol, [&](const TPoleSumy& p) { return p.NAZWA == n; });
}

void TAutosumowania::WyczyscPola() { ListaPol.clear(); }
void TAutosumowania::DodajWyjatek(int klucz) { Wyjatki.insert(klucz); }
void TAutosumowania::UsunWyjatek(int klucz) { Wyjatki.remove(klucz); }
void TAutosumowania::WyczyscWyjatki() { Wyjatki.clear(); }

// ------------------------------------------------------------------ operations on the current row

Currency TAutosumowania::Kwota(const db::Field& f) { return f.isNull() ? Currency() : f.asCurrency(); }

void TAutosumowania::ZerujSumy() {
  for (TPoleSumy& p : ListaPol) p.SUMA = Currency();
}

void TAutosumowania::DodajDoSum() {
  // Null amounts count as zero through Kwota.
  for (TPoleSumy& p : ListaPol) p.SUMA += Kwota(Zbior->fieldByName(p.NAZWA));
}

void TAutosumowania::ZapiszSumy() {
  for (const TPoleSumy& p : ListaPol) Zbior->fieldByName(p.NAZWA).setValue(QVariant::fromValue(p.SUMA));
}

void TAutosumowania::ZerujSumePola() { SumaPola = Currency(); }
void TAutosumowania::DodajDoSumyPola() { SumaPola += Kwota(Zbior->fieldByName(PoleSumy)); }
void TAutosumowania::ZapiszSumePola() { Zbior->fieldByName(PoleSumy).setValue(QVariant::fromValue(SumaPola)); }

bool TAutosumowania::PominWiersz(bool) { return false; }

void TAutosumowania::DodajParenta(int kluczRodzica) {
  // ParentyWczytaj sets kluczSlownika_ for the current row, and only keys found as someone's
  // parent in the dictionary are registered.
  if (!rodzice_.contains(kluczSlownika_.toInt())) return;  // a leaf: nobody's parent
  // the depth: one step per key walked up from the parent (a top row has depth 0); a chain
  // that comes back to a key it passed ends there instead of going round for ever
  int poziom = 0;
  QSet<int> odwiedzone;
  // Example: parent key 7, whose parent is 3, whose parent is 0, visits 7 and 3 and gives depth 2.
  // A parent key of 0 gives depth 0. A key missing from the dictionary still counts one step and
  // then ends the walk.
  for (int klucz = kluczRodzica; klucz != 0 && !odwiedzone.contains(klucz);) {
    odwiedzone.insert(klucz);
    ++poziom;
    if (!Slownik->lookup(PoleKluczaSlownika, klucz, PoleKluczaSlownika).isValid()) break;
    klucz = Slownik->lookup(PoleKluczaSlownika, klucz, PoleRodzicaSlownika).toInt();
  }
  // The ID is read from the current row, so the caller must have the dataset positioned on it.
  parenty_.push_back({Zbior->fieldByName(PoleId).value(), kluczSlownika_.toInt(), poziom});
}

// ------------------------------------------------------------------ reading the parents

bool TAutosumowania::ParentyWczytaj(bool wyczysc) {
  try {
    // Without clearing, a second read appends the same parents again, and each entry is summed
    // once.
    if (wyczysc) parenty_.clear();
    // the keys that are somebody's parent in the dictionary
    rodzice_.clear();
    db::Field& rodzicSl = Slownik->fieldByName(PoleRodzicaSlownika);
    for (int i = 0; i < Slownik->rowCount(); ++i) {
      // RowContext positions the dataset on row i for its lifetime, so the field reads that row.
      db::Dataset::RowContext ctx(*Slownik, i);
      if (!rodzicSl.isNull()) rodzice_.insert(rodzicSl.asInteger());
    }
    db::Field& klucz = Zbior->fieldByName(PoleSlownika);
    for (int i = 0; i < Zbior->rowCount(); ++i) {
      db::Dataset::RowContext ctx(*Zbior, i);
      kluczSlownika_ = klucz.value();
      const QVariant rodzic = Slownik->lookup(PoleKluczaSlownika, kluczSlownika_, PoleRodzicaSlownika);
      // A row counts as found when its key has a parent entry or exists as a key itself.
      const bool znaleziony =
          rodzic.isValid() || Slownik->lookup(PoleKluczaSlownika, kluczSlownika_, PoleKluczaSlownika).isValid();
      // A row not in the dictionary passes parent key 0, which gives depth 0.
      if (!PominWiersz(znaleziony)) DodajParenta(znaleziony ? rodzic.toInt() : 0);
    }
    kluczSlownika_.clear();
    return true;
  } catch (const std::exception& e) {
    kluczSlownika_.clear();
    gui::errorBox(QStringLiteral("Błąd w trakcie wczytywania danych dla sumowania automatycznego.\r\n\r\n"
                             "(TAutosumowania.ParentyWczytaj: ") +
              gui::exceptionText(e) + QLatin1Char(')'));
    return false;
  }
}

// ------------------------------------------------------------------ summing

bool TAutosumowania::AutoSumuj() { return sumuj(false, QStringLiteral("TAutosumowania.AutoSumuj")); }

bool TAutosumowania::AutoSumujPole(const QString& nazwa) {
  PoleSumy = nazwa;
  return sumuj(true, QStringLiteral("TAutosumowania.AutoSumujPole"));
}

bool TAutosumowania::sumuj(bool jednoPole, const QString& miejsce) {
  const db::Bookmark powrot = Zbior->bookmark();
  bool ok = true;
  {
    db::DetachedEvents zdarzenia(*Zbior);
    db::ControlsDisabled kontrolki(*Zbior);
    try {
      // the children of each dictionary key, found once for the whole run
      QHash<int, std::vector<db::Bookmark>> dzieci;
      db::Field& klucz = Zbior->fieldByName(PoleSlownika);
      for (int i = 0; i < Zbior->rowCount(); ++i) {
        QVariant k;
        {
          db::Dataset::RowContext ctx(*Zbior, i);
          k = klucz.value();
        }
        const QVariant rodzic = Slownik->lookup(PoleKluczaSlownika, k, PoleRodzicaSlownika);
        if (rodzic.isValid()) dzieci[rodzic.toInt()].push_back(Zbior->bookmarkAt(i));
      }
      // Sorted on a copy, deepest first. The stable sort keeps reading order within a depth, so a
      // parent's total is written before any shallower ancestor adds it.
      std::vector<TParent> kolejnosc = parenty_;
      std::stable_sort(kolejnosc.begin(), kolejnosc.end(),
                       [](const TParent& a, const TParent& b) { return a.POZIOM > b.POZIOM; });
      for (const TParent& p : kolejnosc) {
        // A parent whose key is in Wyjatki keeps its stored values.
        if (Wyjatki.contains(p.SlownikID)) continue;
        jednoPole ? ZerujSumePola() : ZerujSumy();
        for (const db::Bookmark& b : dzieci.value(p.SlownikID)) {
          if (!Zbior->bookmarkValid(b)) continue;
          Zbior->gotoBookmark(b);
          jednoPole ? DodajDoSumyPola() : DodajDoSum();
        }
        if (!Zbior->locate(PoleId, p.ID)) continue;  // a parent not in the table
        Zbior->edit();
        try {
          jednoPole ? ZapiszSumePola() : ZapiszSumy();
          Zbior->post();
        } catch (...) {
          if (Zbior->isEditing()) Zbior->cancel();
          throw;
        }
      }
    } catch (const SilentAbort&) {
      ok = false;
    } catch (const std::exception& e) {
      ok = false;
      gui::errorBox(QStringLiteral("Błąd w trakcie sumowania automatycznego.\r\n\r\n(") + miejsce + QStringLiteral(": ") +
                gui::exceptionText(e) + QLatin1Char(')'));
    }
    // The cursor returns to the row it was on before, when that row still exists. This runs inside
    // the scope, before handlers and controls are restored.
    if (!powrot.isNull() && Zbior->bookmarkValid(powrot)) Zbior->gotoBookmark(powrot);
  }
  return ok;
}

// ------------------------------------------------------------------ the forecast's variants

bool TAutosumowaniaWPF::PominWiersz(bool znaleziony) {
  // Rows not in the dictionary, and rows whose dictionary SUMA is not 2, are left out.
  if (!znaleziony) return true;
  return Slownik->lookup(PoleKluczaSlownika, kluczSlownika_, QStringLiteral("SUMA")).toInt() != 2;
}

Currency TAutosumowaniaWPFzaokr::zaokraglona(Currency kwota) const {
  // The flag is read from whichever row is current: the child when adding and the parent when
  // writing. Without the column an empty flag is passed.
  const db::Field* f = Zbior->findField(kZaokraglaj);
  return Util::ZaokraglijDoZlotych(f ? f->asString() : QString(), kwota);
}

void TAutosumowaniaWPFzaokr::DodajDoSum() {
  for (TPoleSumy& p : ListaPol) p.SUMA += zaokraglona(Kwota(Zbior->fieldByName(p.NAZWA)));
}

void TAutosumowaniaWPFzaokr::ZapiszSumy() {
  for (const TPoleSumy& p : ListaPol) Zbior->fieldByName(p.NAZWA).setValue(QVariant::fromValue(zaokraglona(p.SUMA)));
}

void TAutosumowaniaWPFzaokr::DodajDoSumyPola() { SumaPola += zaokraglona(Kwota(Zbior->fieldByName(PoleSumy))); }

void TAutosumowaniaWPFzaokr::ZapiszSumePola() {
  Zbior->fieldByName(PoleSumy).setValue(QVariant::fromValue(zaokraglona(SumaPola)));
}
