/*
 * Provides F3 quick search in a data grid. Podlacz swaps the grid's delegate for a wrapper that
 * forwards every call to the grid's own delegate and, after each painted cell, records that
 * column's left pixel in MemoryDataColumnLeft. SzukanieMozliwe repaints the grid so these notes
 * exist, ustawPolozenie uses them to place the box over the column title, and each text change
 * locates the dataset. odlacz restores the delegate and palette; the destructor calls it.
 */
#include "common/SzybkieSzukanie_f.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QToolTip>
#include <exception>
#include <optional>

#include "common/Klepsydra.h"
#include "platform/db/Dataset.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"

namespace {
// Accepted as an F3 code alongside Qt::Key_F3 in KlawiszSiatki; the key filter passes it for a Qt
// F3 press.
constexpr int kF3 = 114;

// The box's cell drawing: the grid's own drawing first (its errors ignored), then the box notes
// where the cell's column was drawn. Everything else is the grid's own delegate's.
class RysowanieKomorek : public QAbstractItemDelegate {
 public:
  // Forwards the editor signals of the grid's delegate, so the view, which is connected only to
  // this wrapper, still commits and closes editors.
  RysowanieKomorek(QAbstractItemDelegate* wlasne, TFrmSzybkieSzukanie* box, QObject* rodzic)
      : QAbstractItemDelegate(rodzic), wlasne_(wlasne), box_(box) {
    if (!wlasne_) return;
    connect(wlasne_, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
    connect(wlasne_, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
    connect(wlasne_, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
  }
  void odlaczBox() { box_ = nullptr; }

  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    try {
      // A throwing paint from the grid's delegate is swallowed, so the column's left edge is still
      // recorded.
      if (wlasne_) wlasne_->paint(p, o, i);
    } catch (...) {
    }
    // box_ is null after odlaczBox, so a paint after the box detached records nothing.
    if (box_) box_->KomorkaNarysowana(i.column(), o.rect.left());
  }
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    return wlasne_ ? wlasne_->sizeHint(o, i) : QSize();
  }
  QWidget* createEditor(QWidget* r, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    return wlasne_ ? wlasne_->createEditor(r, o, i) : nullptr;
  }
  void destroyEditor(QWidget* e, const QModelIndex& i) const override {
    if (wlasne_)
      wlasne_->destroyEditor(e, i);
    else
      QAbstractItemDelegate::destroyEditor(e, i);
  }
  void setEditorData(QWidget* e, const QModelIndex& i) const override {
    if (wlasne_) wlasne_->setEditorData(e, i);
  }
  void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
    if (wlasne_) wlasne_->setModelData(e, m, i);
  }
  void updateEditorGeometry(QWidget* e, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    if (wlasne_) wlasne_->updateEditorGeometry(e, o, i);
  }
  bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o, const QModelIndex& i) override {
    return wlasne_ && wlasne_->editorEvent(e, m, o, i);
  }
  bool helpEvent(QHelpEvent* e, QAbstractItemView* v, const QStyleOptionViewItem& o, const QModelIndex& i) override {
    return wlasne_ && wlasne_->helpEvent(e, v, o, i);
  }

 protected:
  // the view watches its editors through the delegate it has; the keys go to the grid's own
  bool eventFilter(QObject* obj, QEvent* e) override {
    // The call goes through QObject, where eventFilter is public; the QPointer makes this false
    // once the grid's delegate is gone.
    return wlasne_ && static_cast<QObject*>(wlasne_.data())->eventFilter(obj, e);
  }

 private:
  // A QPointer, so a grid delegate deleted while wrapped turns every forward into a no-op rather
  // than a dangling call.
  QPointer<QAbstractItemDelegate> wlasne_;
  TFrmSzybkieSzukanie* box_;
};

}  // namespace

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
  // hints stay longer while the box lives; the one of "X" shows at once (see eventFilter)
  MaskEditSzukane->setToolTipDuration(kCzasPodpowiedzi);
  ZamknijButton->setToolTipDuration(kCzasPodpowiedzi);
  ZamknijButton->installEventFilter(this);
  // One row per drawn column, unique on INDEKS, so each column keeps only its latest left edge.
  MemoryDataColumnLeft.setName(QStringLiteral("MemoryDataColumnLeft"));
  MemoryDataColumnLeft.addField(QStringLiteral("INDEKS"), db::FieldType::Integer);
  MemoryDataColumnLeft.addField(QStringLiteral("LEWY"), db::FieldType::Integer);
  MemoryDataColumnLeft.addIndex(QStringLiteral("IdxIndeks"), QStringLiteral("INDEKS"), true);
  MemoryDataColumnLeft.open();
  uklad->addWidget(MaskEditSzukane, 1);
  uklad->addWidget(ZamknijButton);
  connect(MaskEditSzukane, &QLineEdit::textChanged, this, [this] { MaskEditSzukaneChange(); });
  // Enter and X both accept; the dataset stays where the last text change moved it.
  connect(MaskEditSzukane, &QLineEdit::returnPressed, this, &QDialog::accept);
  connect(ZamknijButton, &QToolButton::clicked, this, &QDialog::accept);
}

TFrmSzybkieSzukanie::~TFrmSzybkieSzukanie() {
  odlacz();
  try {
    MemoryDataColumnLeft.close();
  } catch (...) {
  }
}

void TFrmSzybkieSzukanie::Podlacz(gui::DbGrid* siatka) {
  // A previous grid is given back first, so attaching twice never nests one wrapper inside
  // another.
  odlacz();
  siatka_ = siatka;
  zbior_ = nullptr;
  pole_ = nullptr;
  kolumna_ = -1;
  if (!siatka) return;
  rysowanieSiatki_ = siatka->itemDelegate();
  // The wrapper is parented to the grid, so it is freed with the grid even if the box never
  // detaches.
  rysowanieBoksu_ = new RysowanieKomorek(rysowanieSiatki_, this, siatka);
  siatka->setItemDelegate(rysowanieBoksu_);
  // the grid's selection stays visible while the box has the focus
  paletaSiatki_ = siatka->palette();
  QPalette p = paletaSiatki_;
  // Only the roles that differ are copied; paletaZmieniona_ tells odlacz whether the saved palette
  // must be restored.
  for (QPalette::ColorRole r : {QPalette::Highlight, QPalette::HighlightedText})
    if (p.color(QPalette::Inactive, r) != p.color(QPalette::Active, r)) {
      p.setColor(QPalette::Inactive, r, p.color(QPalette::Active, r));
      paletaZmieniona_ = true;
    }
  if (paletaZmieniona_) siatka->setPalette(p);
  zbior_ = siatka->dataset();
  // Without a current cell, kolumna_ is -1 and pole_ is null, so SzukanieMozliwe refuses.
  kolumna_ = siatka->currentIndex().isValid() ? siatka->currentIndex().column() : -1;
  pole_ = kolumna_ >= 0 ? siatka->datasetModel()->fieldAt(kolumna_) : nullptr;
}

// Gives the grid its drawing and colours back; an error there is ignored.
void TFrmSzybkieSzukanie::odlacz() {
  try {
    MemoryDataColumnLeft.emptyTable();
    // Cut first, so no paint during the restore calls back into the box.
    if (rysowanieBoksu_) static_cast<RysowanieKomorek*>(rysowanieBoksu_.data())->odlaczBox();
    if (siatka_) {
      // The grid's delegate is put back only if the wrapper is still installed, so a delegate set
      // by other code in the meantime is kept.
      if (rysowanieBoksu_ && siatka_->itemDelegate() == rysowanieBoksu_) siatka_->setItemDelegate(rysowanieSiatki_);
      if (paletaZmieniona_) siatka_->setPalette(paletaSiatki_);
    }
    // Deleting through the QPointer's raw pointer does nothing when the grid, the wrapper's
    // parent, has already freed it.
    delete rysowanieBoksu_.data();
  } catch (...) {
  }
  // Reset outside the try, so a failed restore still leaves the box detached.
  rysowanieBoksu_ = nullptr;
  rysowanieSiatki_ = nullptr;
  paletaZmieniona_ = false;
  siatka_ = nullptr;
}

void TFrmSzybkieSzukanie::KomorkaNarysowana(int kolumna, int lewy) {
  try {
    // Cells repaint often, so a row is edited only when the column's left edge has moved, e.g.
    // after horizontal scrolling.
    if (MemoryDataColumnLeft.locate(QStringLiteral("INDEKS"), kolumna)) {
      if (MemoryDataColumnLeft.fieldByName(QStringLiteral("LEWY")).asInteger() == lewy) return;
      MemoryDataColumnLeft.edit();
      MemoryDataColumnLeft.fieldByName(QStringLiteral("LEWY")).setValue(lewy);
      MemoryDataColumnLeft.post();
    } else {
      MemoryDataColumnLeft.appendRecord({kolumna, lewy});
    }
  } catch (...) {
    // a cell must draw whatever happens to the note
  }
}

int TFrmSzybkieSzukanie::LewaKrawedz(int kolumna) {
  if (!MemoryDataColumnLeft.locate(QStringLiteral("INDEKS"), kolumna)) return -1;
  return MemoryDataColumnLeft.fieldByName(QStringLiteral("LEWY")).asInteger();
}

bool TFrmSzybkieSzukanie::SzukanieMozliwe() {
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
  // drawn now, so that only columns on screen have a left edge
  MemoryDataColumnLeft.emptyTable();
  siatka_->viewport()->repaint();
  // a window not yet on screen paints nothing: drawn off screen instead
  if (MemoryDataColumnLeft.isEmpty()) (void)siatka_->viewport()->grab();
  // A column scrolled out of view gets no note, so the search is refused for it.
  return LewaKrawedz(kolumna_) >= 0;
}

void TFrmSzybkieSzukanie::ustawPolozenie() {
  const int lewy = LewaKrawedz(kolumna_);
  const int wysokosc = MaskEditSzukane->sizeHint().height();
  // over the column's title; without titles just above the grid
  QHeaderView* naglowek = siatka_->horizontalHeader();
  // The header's top is in grid coordinates; without a header, y is minus the edit's height, which
  // puts the box just above the grid.
  const int y = naglowek->isVisible() ? naglowek->geometry().top() : -wysokosc;
  const QPoint punkt = siatka_->mapToGlobal(QPoint(siatka_->viewport()->geometry().left() + lewy, y));
  // The visible part of the column plus 28, at least 60. Example: a 200-pixel column with 150
  // pixels from lewy to the viewport's right edge gives min(200,150)+28 = 178.
  const int szerokosc = std::min(siatka_->columnWidth(kolumna_), siatka_->viewport()->width() - lewy) + 28;
  setGeometry(punkt.x() - 5, punkt.y(), std::max(szerokosc, 60), wysokosc + 5);
}

int TFrmSzybkieSzukanie::Pokaz() {
  if (!SzukanieMozliwe()) return 0;
  MaskEditSzukane->setFont(siatka_->font());
  // A string field's size caps the typed text; a size of 0 leaves the edit's own limit.
  if (pole_->type() == db::FieldType::String && pole_->size() > 0) MaskEditSzukane->setMaxLength(pole_->size());
  ustawPolozenie();
  MaskEditSzukane->setFocus();
  // exec blocks until Enter, Esc or X, while text changes move the dataset as the user types.
  return exec();
}

void TFrmSzybkieSzukanie::MaskEditSzukaneChange() {
  if (!zbior_ || !pole_) return;
  try {
    // The text is trimmed, so blanks typed around it never block a match; an empty text is still
    // passed to locate.
    zbior_->locate(pole_->name(), MaskEditSzukane->text().trimmed(),
                   db::LocateOptions(db::LocateOption::CaseInsensitive) | db::LocateOption::PartialKey);
  } catch (...) {
    // a text the column cannot hold finds nothing: the current row stays, as with no match
  }
}

bool TFrmSzybkieSzukanie::eventFilter(QObject* obj, QEvent* e) {
  if (obj == ZamknijButton) {
    // over "X" its hint shows at once; leaving takes it away
    if (e->type() == QEvent::Enter)
      QToolTip::showText(QCursor::pos(), ZamknijButton->toolTip(), ZamknijButton, {}, kCzasPodpowiedzi);
    else if (e->type() == QEvent::Leave)
      QToolTip::hideText();
  }
  return QDialog::eventFilter(obj, e);
}

void TFrmSzybkieSzukanie::keyPressEvent(QKeyEvent* e) {
  // Esc accepts just as Enter does, so the keyboard never rejects the dialog and the caller cannot
  // tell the keys apart.
  switch (e->key()) {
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
  // Closing a box that is still visible ends its exec loop before the unique_ptr frees it.
  if (okno_->isVisible()) okno_->done(QDialog::Accepted);
}

int TSzybkieSzukanie::Pokaz() { return okno_->Pokaz(); }

namespace SzybkieSzukanie_f {

bool KlawiszSiatki(QWidget* forma, QAbstractItemView* siatka, int& klawisz, Qt::KeyboardModifiers) {
  auto* dane = qobject_cast<gui::DbGrid*>(siatka);
  // Any other key returns before the grid's type is checked, leaving klawisz untouched.
  if (klawisz != kF3 && klawisz != Qt::Key_F3) return false;
  if (!dane || dane->selectionBehavior() == QAbstractItemView::SelectRows) return false;
  // Cleared before the search, so the caller sees the key as handled.
  klawisz = 0;
  SzybkieSzukanie(forma, siatka);
  return true;
}

void SzybkieSzukanie(QWidget* forma, QAbstractItemView* siatka) {
  auto* dane = qobject_cast<gui::DbGrid*>(siatka);
  if (!dane) return;
  try {
    // The hourglass shows only while the box attaches and is reset before the modal wait; a throw
    // during attaching destroys it on unwind.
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
      // Any F3 press, with or without modifiers, is handled; KlawiszSiatki ignores the modifiers.
      if (k->key() != Qt::Key_F3) return false;
      int klawisz = kF3;
      // True consumes the key, so the grid never sees F3; the grid's window serves as the form.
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
  siatka->installEventFilter(new FiltrKlawisza(siatka));
}

}  // namespace SzybkieSzukanie_f
