/*
 * Builds the read-only rights grid over a dataset: four columns, plus a per-cell style hook that
 * reads the row's NAZWA and TYP fields.
 */
#include "common/SiatkaPraw.h"

#include "platform/db/Dataset.h"
#include "platform/gui/DbGrid.h"

gui::DbGrid* SiatkaPraw(db::Dataset& ds, QWidget* rodzic, bool kursywa) {
  auto* g = new gui::DbGrid(rodzic);
  g->setDataset(&ds);
  g->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Funkcja programu"), 260).readOnly = true;
  g->addColumn(QStringLiteral("RIGHTS"), QStringLiteral("Uprawnienia"), 80).checkBox = true;
  g->addColumn(QStringLiteral("READ"), QStringLiteral("Odczyt"), 60).checkBox = true;
  g->addColumn(QStringLiteral("WRITE"), QStringLiteral("Zapis"), 60).checkBox = true;
  g->setReadOnly(true);
  g->setRowSelect(true);
  g->titleSort = false;
  g->setCellStyle([kursywa](db::Dataset& d, const db::Field& f, int, gui::CellStyle& s) {
    const db::Field& nazwa = d.fieldByName(QStringLiteral("NAZWA"));
    if (&f == &nazwa) {
      // A name without a leading blank is bold. The name cell returns here, so the grey background
      // is never applied to it.
      s.bold = !nazwa.asString().startsWith(u' ');
      s.italic = kursywa && nazwa.asString().startsWith(QLatin1String("   "));
      return;
    }
    // Rows with TYP 1 get the grey, darker when selected.
    if (d.fieldByName(QStringLiteral("TYP")).asInteger() == 1)
      s.background = s.selected ? QColor(0xC0, 0xC0, 0xC0) : QColor(0xE0, 0xE0, 0xE0);
  });
  return g;
}
