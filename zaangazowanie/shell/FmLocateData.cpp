/*
 * A modal picker that lists two fields of a dataset, a value and a description, under header
 * labels that stand in for the grid's hidden column titles. WybierzZListy closes any open
 * like-list, builds the picker over the active window, sizes it through Ustaw, runs it and then
 * frees it. It returns 1 for a choice made with OK or a double click, 2 for Cancel or closing, and
 * 0 when an error was reported in a message box.
 */
#include "zaangazowanie/shell/FmLocateData.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/FmLikeData.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {
QLabel* naglowekListy(QWidget* rodzic, const char* nazwa, const QString& tekst, int szerokosc) {
  auto* l = new QLabel(tekst, rodzic);
  l->setObjectName(QString::fromLatin1(nazwa));
  l->setFixedWidth(szerokosc);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral(
      "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 rgb(92, 195, 229)); font-weight: bold;"));
  return l;
}
}  // namespace

TFormLocateData::TFormLocateData(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("FormLocateData"));
  Help::UstawSlowoPomocy(this, QStringLiteral("FmLocateData"));
  HeaderPanelWartosc = naglowekListy(this, "HeaderPanelWartosc", QStringLiteral("Wartość"), UtilRejestru::SkalujDoDPI(50));
  HeaderPanelOpis = naglowekListy(this, "HeaderPanelOpis", QStringLiteral("Opis"), UtilRejestru::SkalujDoDPI(100));
  // the description header's width at this density against its design width
  skala_ = UtilRejestru::SkalujDoDPI(100) / 100.0;
  ButtonPomoc = new QToolButton(this);
  ButtonPomoc->setText(QStringLiteral("?"));
  ButtonPomoc->setToolTip(QStringLiteral("Kliknij, aby uzyskać pomoc o tym elemencie"));
  connect(ButtonPomoc, &QToolButton::clicked, this, [this] { Help::PokazPomoc(this); });
  GridWartosc = new gui::DbGrid(this);
  GridWartosc->setObjectName(QStringLiteral("GridWartosc"));
  GridWartosc->setReadOnly(true);
  GridWartosc->setRowSelect(true);
  GridWartosc->horizontalHeader()->setVisible(false);
  GridWartosc->verticalHeader()->setVisible(false);
  // A double click accepts, which closes with 1 just like OK.
  connect(GridWartosc, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setDefault(true);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(1); });
  ButtonAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  connect(ButtonAnuluj, &QPushButton::clicked, this, [this] { done(2); });
  // Ctrl+Del deletes nothing here
  auto* ctrlDel = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this);
  // A shortcut with no slot takes Ctrl+Del for the whole window, so no child such as the grid acts
  // on it; keyPressEvent drops it as well.
  ctrlDel->setContext(Qt::WindowShortcut);

  auto* naglowki = new QHBoxLayout;
  naglowki->setSpacing(0);
  naglowki->addWidget(HeaderPanelWartosc);
  naglowki->addWidget(HeaderPanelOpis);
  naglowki->addStretch();
  naglowki->addWidget(ButtonPomoc);
  auto* przyciski = new QHBoxLayout;
  przyciski->addStretch();
  przyciski->addWidget(ButtonOK);
  przyciski->addWidget(ButtonAnuluj);
  auto* uklad = new QVBoxLayout(this);
  uklad->setContentsMargins(4, 4, 4, 4);
  uklad->addLayout(naglowki);
  uklad->addWidget(GridWartosc, 1);
  uklad->addLayout(przyciski);
  // With no size constraint, the layout leaves the size set in Ustaw in place.
  uklad->setSizeConstraint(QLayout::SetNoConstraint);
}

// Widths are scaled, and the header labels get the same widths so they stay over their columns;
// each call adds two more grid columns. The window is the columns plus 35 wide and three quarters
// of that high: 90 and 150 give 275 by 206.
void TFormLocateData::Ustaw(db::Dataset& zrodlo, const QString& poleWartosci, const QString& poleOpisu,
                            const QString& podpis, int szerWartosci, int szerOpisu) {
  const int wartosc = int(std::lround(szerWartosci * skala_));
  const int opis = int(std::lround(szerOpisu * skala_));
  GridWartosc->addColumn(poleWartosci, QStringLiteral("Wartość pola"), wartosc);
  GridWartosc->addColumn(poleOpisu, QString(), opis);
  GridWartosc->setDataset(&zrodlo);
  HeaderPanelWartosc->setFixedWidth(wartosc);
  HeaderPanelOpis->setFixedWidth(opis);
  HeaderPanelWartosc->setText(podpis);
  setWindowTitle(QStringLiteral("Wybierz ") + podpis.toLower() + QStringLiteral(" z listy:"));
  const int szerokosc = wartosc + opis + 35;
  resize(szerokosc, int(std::lround(szerokosc * 0.75)));
}

void TFormLocateData::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) return;  // swallowed
  if (e->key() == Qt::Key_F1) {
    Help::PokazPomoc(this);
    return;
  }
  QDialog::keyPressEvent(e);
}

namespace FmLocateData {

int WybierzZListy(db::Dataset& zrodlo, const QString& poleWartosci, const QString& poleOpisu, const QString& podpis,
                  int szerWartosci, int szerOpisu) {
  // A like-list left open would stay above the picker; closing it also restores its dictionary's
  // filter.
  FmLikeData::ZamknijPodobne();
  auto okno = std::make_unique<TFormLocateData>(QApplication::activeWindow());
  int wynik = 0;
  try {
    okno->Ustaw(zrodlo, poleWartosci, poleOpisu, podpis, szerWartosci, szerOpisu);
    wynik = okno->exec();
    // Closing the window or pressing Escape gives Rejected, which is reported like Cancel as 2.
    if (wynik == QDialog::Rejected) wynik = 2;
  } catch (const AppError& e) {
    gui::messageBox().show(e.message(), e.className(), gui::MsgIcon::Error);
    wynik = 0;
  } catch (const std::exception& e) {
    gui::messageBox().show(QString::fromUtf8(e.what()), QStringLiteral("Exception"), gui::MsgIcon::Error);
    wynik = 0;
  }
  // Freeing the window is wrapped so that an error there cannot replace the result already found.
  try {
    okno.reset();
  } catch (...) {
    // freeing the picker never fails the choice
  }
  return wynik;
}

}  // namespace FmLocateData
