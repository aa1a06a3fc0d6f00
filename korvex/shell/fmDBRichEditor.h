#pragma once
#include <QDialog>
#include <QString>

class QPushButton;
class TRichEdytor;
namespace db {
class Dataset;
}

// The modal window "Edycja tekstu" around one rich-text editor, for long notes kept in memo
// columns. A caller puts its row in edit, creates the window, binds rtfDBEdit to its dataset and
// field, shows it and posts its row afterwards (EdytujTekst does all of it in one call).
class TfrmRichEditor : public QDialog {
 public:
  TfrmRichEditor();

  TRichEdytor* rtfDBEdit = nullptr;
  QPushButton* btnParagraf = nullptr;  // "§"
  QPushButton* btnEuro = nullptr;      // "€"
  QPushButton* btnZapisz = nullptr;    // "Zapisz zmiany"
  QPushButton* btnZamknij = nullptr;

  // Puts the character at the caret in place of the selection.
  void WstawZnak(QChar znak);

  void done(int wynik) override;
};

namespace fmDBRichEditor {

// The window while it exists.
TfrmRichEditor* frmRichEditor();
// Creates the window when there is none.
void UtworzEdytorTekstu();
// Shows the window modally, then frees it, also when an exception passes.
void PokazEdytorTekstu();

// The whole sequence for a memo field of a row: edit, the window with the caption, post. The
// post goes through the dataset's own rules; false when the row could not be put in edit or
// was not saved (already reported).
bool EdytujTekst(db::Dataset& ds, const QString& pole, const QString& tytul);

}  // namespace fmDBRichEditor
