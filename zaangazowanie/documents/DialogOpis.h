#pragma once
#include <QDialog>

namespace db {
class Dataset;
}
namespace gui {
class DbMemo;
}

// The description of the current document in a memo: "OK" keeps what was typed in the row
// being edited, "Anuluj" leaves it to the caller to cancel; the caller posts or cancels.
class TDialogOpis : public QDialog {
 public:
  TDialogOpis(QWidget* wlasciciel, db::Dataset& dane, bool edycja);
  gui::DbMemo* Memo() const { return memo_; }

 private:
  db::Dataset& dane_;
  gui::DbMemo* memo_;
};

namespace DialogOpis {
// Shows the description of the dataset's current row modally (read-only unless editing is
// allowed); the modal result, 1 for "OK" and 2 for "Anuluj".
int PokazOpis(db::Dataset& dane, bool edycja);
}  // namespace DialogOpis
