/*
 * Builds the text-editing dialog and runs the edit, show and post sequence for a memo field. The
 * window is created on demand in a function-local holder, shown modally and freed after each
 * showing. Its done() pushes the editor's text into the bound field whichever button closed it,
 * and EdytujTekst then posts the row if it is still in edit.
 */
#include "korvex/shell/fmDBRichEditor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

#include "korvex/shell/RichEdytor.h"
#include "platform/db/Dataset.h"
#include "platform/gui/DataError.h"

TfrmRichEditor::TfrmRichEditor() {
  setObjectName(QStringLiteral("frmRichEditor"));
  setWindowTitle(QStringLiteral("Edycja tekstu"));
  resize(760, 520);
  auto* uklad = new QVBoxLayout(this);
  auto* srodek = new QHBoxLayout;
  rtfDBEdit = new TRichEdytor(this);
  rtfDBEdit->setObjectName(QStringLiteral("rtfDBEdit"));
  QFont f(QStringLiteral("Times New Roman"));
  f.setPixelSize(16);
  rtfDBEdit->SetEditorFont(f);
  rtfDBEdit->Tresc->setTextColor(Qt::black);
  srodek->addWidget(rtfDBEdit, 1);
  auto* bok = new QVBoxLayout;
  btnParagraf = new QPushButton(QStringLiteral("§"), this);
  btnEuro = new QPushButton(QStringLiteral("€"), this);
  for (QPushButton* b : {btnParagraf, btnEuro}) {
    b->setFixedWidth(32);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    bok->addWidget(b);
  }
  bok->addStretch(1);
  srodek->addLayout(bok);
  uklad->addLayout(srodek, 1);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  btnZapisz = new QPushButton(QStringLiteral("Zapisz zmiany"), this);
  btnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  for (QPushButton* b : {btnZapisz, btnZamknij}) {
    b->setAutoDefault(false);
    dol->addWidget(b);
  }
  uklad->addLayout(dol);
  // The two side buttons insert U+00A7 and U+20AC at the caret and hand focus back to the text.
  connect(btnParagraf, &QPushButton::clicked, this, [this] { WstawZnak(QChar(0x00A7)); });
  connect(btnEuro, &QPushButton::clicked, this, [this] { WstawZnak(QChar(0x20AC)); });
  // Both buttons end in done(), so both commit the text to the field.
  connect(btnZapisz, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRichEditor::WstawZnak(QChar znak) {
  rtfDBEdit->Tresc->textCursor().insertText(QString(znak));
  rtfDBEdit->Tresc->setFocus();
}

void TfrmRichEditor::done(int wynik) {
  // the text reaches the field before the window goes; the caller posts it
  rtfDBEdit->Tresc->Zatwierdz();
  QDialog::done(wynik);
}

namespace fmDBRichEditor {
namespace {
// A function-local static: the holder exists from the first call, and reset() in PokazEdytorTekstu
// empties it.
std::unique_ptr<TfrmRichEditor>& okno() {
  static std::unique_ptr<TfrmRichEditor> o;
  return o;
}
}  // namespace

TfrmRichEditor* frmRichEditor() { return okno().get(); }

void UtworzEdytorTekstu() {
  if (!okno()) okno() = std::make_unique<TfrmRichEditor>();
}

void PokazEdytorTekstu() {
  const auto zwolnij = qScopeGuard([] { okno().reset(); });
  if (okno()) okno()->exec();
}

bool EdytujTekst(db::Dataset& ds, const QString& pole, const QString& tytul) {
  // A row already in edit is left as it is; a failed edit is reported by runGuarded and stops
  // here.
  if (!ds.isEditing() && !gui::runGuarded([&] { ds.edit(); })) return false;
  UtworzEdytorTekstu();
  frmRichEditor()->setWindowTitle(tytul);
  frmRichEditor()->rtfDBEdit->SetDataSource(&ds);
  frmRichEditor()->rtfDBEdit->SetDataField(pole);
  PokazEdytorTekstu();
  // The window's result is not consulted: what done() wrote to the field is posted, and a refused
  // post yields false.
  return gui::runGuarded([&] {
    if (ds.isEditing()) ds.post();
  });
}

}  // namespace fmDBRichEditor
