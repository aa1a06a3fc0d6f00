/*
 * A floating list under a grid cell showing a dictionary's rows whose value field starts with the
 * typed text. It works by installing its own onFilterRecord on the dictionary, keeping the handler
 * and filtered flag found at construction and putting them back in its destructor. The free
 * functions keep one list at a time: PokazPodobne builds it hidden, FiltrujPodobne narrows it as
 * text is typed, a click copies a value into the edited field, and ZamknijPodobne hides and
 * deletes it.
 */
#include "zaangazowanie/shell/FmLikeData.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"

namespace {
// A plain pointer: a list still open at the very end is left to the system, since the
// dictionary it filters may be gone by then.
TFormLikeData*& podobne() {
  static TFormLikeData* okno = nullptr;
  return okno;
}
}  // namespace

// The window neither takes focus nor activates, so typing stays in the cell editor while the list
// is shown.
TFormLikeData::TFormLikeData(db::Dataset& slownik, db::Field& edytowane, const QString& poleOpisu, int szerWartosci,
                             int szerOpisu)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      slownik_(slownik),
      edytowane_(edytowane),
      nazwaPola_(edytowane.name()),
      poprzedniFiltr_(slownik.onFilterRecord),
      poprzednioFiltrowany_(slownik.isFiltered()) {
  setObjectName(QStringLiteral("FormLikeData"));
  setWindowTitle(QStringLiteral("Dane"));
  setWindowOpacity(240.0 / 255.0);
  setAttribute(Qt::WA_ShowWithoutActivating);
  QPalette p = palette();
  p.setColor(QPalette::Base, QColor(223, 255, 255));
  p.setColor(QPalette::Window, QColor(223, 255, 255));
  setPalette(p);
  GridLikeData = new gui::DbGrid(this);
  GridLikeData->setObjectName(QStringLiteral("GridLikeData"));
  GridLikeData->addColumn(nazwaPola_, QString(), szerWartosci);
  GridLikeData->addColumn(poleOpisu, QString(), szerOpisu);
  GridLikeData->setDataset(&slownik_);
  GridLikeData->setReadOnly(true);
  GridLikeData->setRowSelect(true);
  GridLikeData->titleSort = false;
  GridLikeData->horizontalHeader()->setVisible(false);
  GridLikeData->verticalHeader()->setVisible(false);
  GridLikeData->verticalHeader()->setDefaultSectionSize(16);
  GridLikeData->setPalette(p);
  connect(GridLikeData, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { GridLikeDataCellClick(i.row(), i.column()); });
  auto* uklad = new QVBoxLayout(this);
  uklad->setContentsMargins(0, 0, 0, 0);
  uklad->addWidget(GridLikeData);
  const int szerokosc = szerWartosci + szerOpisu + 30;
  // The window is 30 pixels wider than the two columns, and its height is half its width: widths
  // 60 and 140 give 230 by 115.
  resize(szerokosc, int(std::lround(szerokosc * 0.5)));
}

TFormLikeData::~TFormLikeData() {
  try {
    // Only a list that has filtered restores the dictionary, and it refilters only an active
    // dataset.
    if (filtrUstawiony_) {
      slownik_.onFilterRecord = poprzedniFiltr_;
      slownik_.setFiltered(poprzednioFiltrowany_);
      if (slownik_.isActive()) slownik_.refilter();
    }
  } catch (...) {
    // closing the list never fails its caller
  }
}

void TFormLikeData::Filtruj(const QString& tekst) {
  tekst_ = tekst;
  if (tekst.isEmpty()) {
    hide();
    return;
  }
  const QString nazwa = nazwaPola_;
  // The handler captures the field name and text by value, not this. The match is a case-sensitive
  // prefix, so "AB" accepts "ABC" but not "abc".
  slownik_.onFilterRecord = [nazwa, tekst](db::Dataset& d, bool& przyjmij) {
    przyjmij = d.fieldByName(nazwa).asString().startsWith(tekst, Qt::CaseSensitive);
  };
  filtrUstawiony_ = true;
  slownik_.setFiltered(true);
  slownik_.refilter();
  // A text that matches no row hides the list rather than showing it empty.
  if (slownik_.recordCount() == 0)
    hide();
  else
    show();
}

void TFormLikeData::GridLikeDataCellClick(int wiersz, int kolumna) {
  const auto& kolumny = GridLikeData->columns();
  if (kolumna < 0 || kolumna >= int(kolumny.size())) return;
  // Grid rows count from 0 and record numbers from 1, so row 0 goes to record 1. The value comes
  // from the clicked column's field, so a click on the description column copies the description.
  slownik_.setRecNo(wiersz + 1);
  const QVariant wartosc = slownik_.fieldByName(kolumny[size_t(kolumna)].fieldName).value();
  db::Dataset& zbior = edytowane_.dataset();
  if (!zbior.isEditing()) zbior.edit();
  edytowane_.setValue(wartosc);
  hide();
}

namespace FmLikeData {

void PokazPodobne(db::Dataset& slownik, db::Field& edytowane, const QString& poleOpisu, int szerWartosci,
                  int szerOpisu, int lewo, int gora) {
  // The earlier list is deleted first, which gives its dictionary back its own filter before the
  // new list saves the current one.
  ZamknijPodobne();
  podobne() = new TFormLikeData(slownik, edytowane, poleOpisu, szerWartosci, szerOpisu);
  podobne()->move(lewo, gora);
  podobne()->Filtruj(QString());
}

void FiltrujPodobne(const QString& tekst) {
  if (podobne()) podobne()->Filtruj(tekst);
}

void ZamknijPodobne() {
  if (!podobne()) return;
  try {
    // Empty text only hides the list; the filter is restored by the destructor in the delete
    // below.
    podobne()->Filtruj(QString());
  } catch (...) {
    // errors while closing the list are ignored
  }
  delete std::exchange(podobne(), nullptr);
}

TFormLikeData* Podobne() { return podobne(); }

}  // namespace FmLikeData
