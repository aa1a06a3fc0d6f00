// Copying a grid's rows to the clipboard.
#include <QClipboard>
#include <QGuiApplication>

#include "korvex/shell/dmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Dataset.h"
#include "platform/gui/DbGrid.h"

namespace dmMain {

void KopiujSiatkeDoSchowka(gui::DbGrid* siatka) {
  db::Dataset* ds = siatka ? siatka->dataset() : nullptr;
  if (!ds) return;
  QStringList pola;
  // Every grid column counts, hidden ones included, and the grid's column order sets the order of
  // the cells.
  for (const gui::GridColumn& k : siatka->columns()) pola << k.fieldName;  // hidden ones too
  // A grid with no columns of its own falls back to all fields of the dataset.
  if (pola.isEmpty())
    for (int i = 0; i < ds->fieldCount(); ++i) pola << ds->field(i).name();
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Kopiowanie danych..."), true);
  fmCzekajObliczenia::UstawKrokiCzekaj(ds->recordCount());
  // The guard lives until the function ends, so it covers the scan and the final first().
  const db::ControlsDisabled wstrzymanie(*ds);
  const QString tab = QStringLiteral("\t"), crlf = QStringLiteral("\r\n");
  QString tekst;
  for (const QString& p : pola) tekst += p + tab;
  tekst += crlf;
  fmCzekajObliczenia::KrokCzekaj();
  for (ds->first(); !ds->eof(); ds->next()) {
    for (const QString& p : pola) {
      // A column whose field the dataset lacks still gets an empty cell and its tab, so the cells
      // stay aligned under the header.
      const db::Field* f = ds->findField(p);
      tekst += (f ? f->editText().trimmed() : QString()) + tab;
    }
    tekst += crlf;
    fmCzekajObliczenia::KrokCzekaj();
  }
  QGuiApplication::clipboard()->setText(tekst);
  ds->first();
}

}  // namespace dmMain
