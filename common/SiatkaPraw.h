#pragma once

class QWidget;
namespace db {
class Dataset;
}
namespace gui {
class DbGrid;
}

// The grid of a users window's rights boxes: the function's name, "Uprawnienia", "Odczyt" and
// "Zapis", read-only with whole rows until an edit starts. Top entries of the catalogue are bold;
// the functions that work on the units as a whole have a grey background ("szare tło").
// kursywa: the third level (three leading blanks) in italics.
gui::DbGrid* SiatkaPraw(db::Dataset& ds, QWidget* rodzic, bool kursywa);
