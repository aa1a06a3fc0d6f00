/*
 * F3 on a data grid opens a frameless box over the current column's title. Each change of the
 * box's text moves the grid's dataset to the first row that matches it, case-insensitively and as
 * a partial key. Podlacz in SzybkieSzukanie_f installs a key filter on the grid; F3 then reaches
 * KlawiszSiatki and then SzybkieSzukanie, which builds a TSzybkieSzukanie that owns the box,
 * attaches it to the grid and shows it modally. The box takes the dataset, column and field once,
 * in its own Podlacz, which must come before Pokaz.
 */
#include "korvex/shell/SzybkieSzukanie_f.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <exception>
#include <optional>

#include "common/Klepsydra.h"
#include "platform/db/Dataset.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"

namespace {
// KlawiszSiatki accepts this value as well as Qt::Key_F3, and the event filter passes it on as the
// key.
constexpr int kF3 = 114;
}

TFrmSzybkieSzukanie::TFrmSzybkieSzukanie(QWidget* forma) : QDialog(forma, Qt::FramelessWindowHint | Qt::Tool) {
  setObjectName(QStringLiteral("FrmSzybkieSzukanie"));
  setWindowTitle(QStringLiteral("Wyszukiwanie"));
  auto* uklad = new QHBoxLayout(this);
  uklad->setContentsMargins(1, 1, 1, 1);
  uklad->setSpacing(1);
  MaskEditSzukane = new QLineEdit(this);
  MaskEditSzukane->setObjectName(QStringLiteral("MaskEditSzukane"));
  MaskEditSzukane->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; color: black; }"));
  MaskEditSzukane->setToolTip(QStringLiteral(
      "Wpisz fragment tekstu szukany w wybranej kolumnie,\r\nzakończ wyszukiwanie klawiszem Enter lub Esc."));
  ZamknijButton = new QToolButton(this);
  ZamknijButton->setObjectName(QStringLiteral("ZamknijButton"));
  ZamknijButton->setText(QStringLiteral("X"));
  ZamknijButton->setToolTip(QStringLiteral("Esc, Enter = zakończenie wyszukiwania"));
  ZamknijButton->setFocusPolicy(Qt::NoFocus);
  uklad->addWidget(MaskEditSzukane, 1);
  uklad->addWidget(ZamknijButton);
  // Each edit runs a locate at once; Enter and the button both close the dialog as accepted.
  connect(MaskEditSzukane, &QLineEdit::textChanged, this, [this] { MaskEditSzukaneChange(); });
  connect(MaskEditSzukane, &QLineEdit::returnPressed, this, &QDialog::accept);
  connect(ZamknijButton, &QToolButton::clicked, this, &QDialog::accept);
}

void TFrmSzybkieSzukanie::Podlacz(gui::DbGrid* siatka) {
  siatka_ = siatka;
  zbior_ = siatka ? siatka->dataset() : nullptr;
  // Taken once, so a column chosen later in the grid is not followed; without a valid current
  // index it is -1 and pole_ stays null, which SzukanieMozliwe refuses.
  kolumna_ = siatka && siatka->currentIndex().isValid() ? siatka->currentIndex().column() : -1;
  pole_ = siatka && kolumna_ >= 0 ? siatka->datasetModel()->fieldAt(kolumna_) : nullptr;
}

bool TFrmSzybkieSzukanie::SzukanieMozliwe() const {
  if (!siatka_ || !zbior_ || !zbior_->isActive()) return false;
  if (siatka_->selectionBehavior() == QAbstractItemView::SelectRows) return false;
  if (kolumna_ < 0 || !pole_) return false;
  switch (pole_->type()) {
    case db::FieldType::Memo:
    case db::FieldType::Blob:
    case db::FieldType::Bytes:
    case db::FieldType::Unknown:
      return false;
    default:
      break;
  }
  // a hidden or scrolled-away column has no title to stand over
  return !siatka_->isColumnHidden(kolumna_) && siatka_->columnWidth(kolumna_) > 0;
}

// The box starts 5 pixels left of the title and spans the visible part of the column plus 28, at
// least 60: a column 120 wide starting at 300 in a viewport 380 wide gives min(120, 80) + 28 =
// 108, and a fully visible column 20 wide gives 48, raised to 60.
void TFrmSzybkieSzukanie::ustawPolozenie() {
  QHeaderView* naglowek = siatka_->horizontalHeader();
  const int lewy = naglowek->sectionViewportPosition(kolumna_);
  const int wysokosc = MaskEditSzukane->sizeHint().height();
  // over the column's title; without titles just above the grid
  const int y = naglowek->isVisible() ? naglowek->geometry().top() : -wysokosc;
  const QPoint punkt = siatka_->mapToGlobal(QPoint(siatka_->viewport()->geometry().left() + lewy, y));
  const int szerokosc = std::min(siatka_->columnWidth(kolumna_), siatka_->viewport()->width() - lewy) + 28;
  setGeometry(punkt.x() - 5, punkt.y(), std::max(szerokosc, 60), wysokosc + 5);
}

int TFrmSzybkieSzukanie::Pokaz() {
  // Returns 0 without showing anything, which callers can tell apart from the Accepted result.
  if (!SzukanieMozliwe()) return 0;
  MaskEditSzukane->setFont(siatka_->font());
  // A string field of size 20 limits the text to 20 characters; other fields, or size 0, keep the
  // edit's current limit.
  if (pole_->type() == db::FieldType::String && pole_->size() > 0) MaskEditSzukane->setMaxLength(pole_->size());
  ustawPolozenie();
  MaskEditSzukane->setFocus();
  return exec();
}

void TFrmSzybkieSzukanie::MaskEditSzukaneChange() {
  if (!zbior_ || !pole_) return;
  try {
    zbior_->locate(pole_->name(), MaskEditSzukane->text().trimmed(),
                   db::LocateOptions(db::LocateOption::CaseInsensitive) | db::LocateOption::PartialKey);
  } catch (...) {
    // a text the column cannot hold finds nothing: the current row stays, as with no match
  }
}

void TFrmSzybkieSzukanie::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    // Esc accepts instead of QDialog's default reject, giving the same result as Enter.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      accept();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

TSzybkieSzukanie::TSzybkieSzukanie(QWidget* forma, gui::DbGrid* siatka)
    : okno_(std::make_unique<TFrmSzybkieSzukanie>(forma)) {
  okno_->Podlacz(siatka);
}

TSzybkieSzukanie::~TSzybkieSzukanie() {
  // A box still open when its owner goes away is ended with Accepted, which leaves its exec loop,
  // before the unique_ptr deletes it.
  if (okno_->isVisible()) okno_->done(QDialog::Accepted);
}

int TSzybkieSzukanie::Pokaz() { return okno_->Pokaz(); }

namespace SzybkieSzukanie_f {

bool KlawiszSiatki(QWidget* forma, QAbstractItemView* siatka, int& klawisz, Qt::KeyboardModifiers) {
  auto* dane = qobject_cast<gui::DbGrid*>(siatka);
  // Modifiers are ignored; clearing klawisz below tells the caller's key handler that the key is
  // used up.
  if (klawisz != kF3 && klawisz != Qt::Key_F3) return false;
  if (!dane || dane->selectionBehavior() == QAbstractItemView::SelectRows) return false;
  klawisz = 0;
  SzybkieSzukanie(forma, siatka);
  return true;
}

void SzybkieSzukanie(QWidget* forma, QAbstractItemView* siatka) {
  auto* dane = qobject_cast<gui::DbGrid*>(siatka);
  if (!dane) return;
  try {
    // The TKlepsydra lives only while the box is built and attached; reset() ends it before the
    // modal exec.
    std::optional<TKlepsydra> klepsydra(std::in_place);
    TSzybkieSzukanie szukanie(forma, dane);
    klepsydra.reset();
    szukanie.Pokaz();
  } catch (const std::exception&) {
    gui::messageBox().show(QStringLiteral("Błąd w opcji wyszukiwania danych w kolumnie tabeli"), QString(),
                           gui::MsgIcon::Error);
  }
}

namespace {
// F3 in the grid, before the grid sees it.
class FiltrKlawisza : public QObject {
 public:
  explicit FiltrKlawisza(gui::DbGrid* siatka) : QObject(siatka), siatka_(siatka) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (obj == siatka_ && e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() != Qt::Key_F3) return false;
      int klawisz = kF3;
      // True swallows the key so the grid never sees it; when KlawiszSiatki refuses, as under
      // whole-row selection, the grid gets F3 as usual.
      return KlawiszSiatki(siatka_->window(), siatka_, klawisz, k->modifiers());
    }
    return false;
  }

 private:
  gui::DbGrid* siatka_;
};
}  // namespace

void Podlacz(gui::DbGrid* siatka) {
  if (!siatka) return;
  // A second call adds a second filter; the newer one runs first and, by returning true, stops the
  // event before the older one sees it.
  siatka->installEventFilter(new FiltrKlawisza(siatka));
}

}  // namespace SzybkieSzukanie_f
