#pragma once
#include <QString>
#include <QWidget>

#include "platform/db/Dataset.h"

namespace db {
class Field;
}
namespace gui {
class DbGrid;
}

// The "like" list under a grid cell: the dictionary's rows whose code starts with the typed
// text; a click puts the value into the edited field.
class TFormLikeData : public QWidget {
 public:
  TFormLikeData(db::Dataset& slownik, db::Field& edytowane, const QString& poleOpisu, int szerWartosci,
                int szerOpisu);
  // The dictionary gets its own filter back.
  ~TFormLikeData() override;

  // Empty: hidden, the filter untouched; else the rows starting with the text, hidden when none.
  void Filtruj(const QString& tekst);
  const QString& Tekst() const { return tekst_; }
  // The value of the cell into the edited field; the list hides.
  void GridLikeDataCellClick(int wiersz, int kolumna);

  gui::DbGrid* GridLikeData;

 private:
  db::Dataset& slownik_;
  db::Field& edytowane_;
  QString nazwaPola_;
  QString tekst_;
  db::FilterRecordHandler poprzedniFiltr_;
  bool poprzednioFiltrowany_;
  bool filtrUstawiony_ = false;
};

namespace FmLikeData {
// Closes a list that is open and makes a new one at left, top (screen), hidden until text comes.
void PokazPodobne(db::Dataset& slownik, db::Field& edytowane, const QString& poleOpisu, int szerWartosci,
                  int szerOpisu, int lewo, int gora);
void FiltrujPodobne(const QString& tekst);
void ZamknijPodobne();
// The open list, or nullptr.
TFormLikeData* Podobne();
}  // namespace FmLikeData
