#pragma once
#include <QDialog>

#include "korvex/dictionaries/Wejscia.h"
#include "platform/db/SqlQuery.h"

namespace gui {
class DbGrid;
class DbLineEdit;
}  // namespace gui
class TRichEdytor;

// "Wybierz zadanie": every version of every task (but those of the task left out), its name and
// description; OK or a double click chooses the current row.
class TfrmStdT : public QDialog {
 public:
  // pomin: the task left out (0 or less: none).
  explicit TfrmStdT(int pomin, QWidget* parent = nullptr);
  ~TfrmStdT() override;

  // The ID of the current row, or -1 when there is none.
  int Wybrane() const;
  void RxDBGrid1DblClick();

  db::ReadOnlySqlQuery qryZadania;
  gui::DbGrid* RxDBGrid1 = nullptr;
  gui::DbLineEdit* edNazwa = nullptr;
  TRichEdytor* edOpis = nullptr;
};
