/*
 * Builds and runs the formal budget verification dialog. The constructor lays out the formula box,
 * four value rows, the hidden comparison and verdict labels, and the buttons. FormShow needs
 * FIdUchwaly set and adapts the formula and row titles to the act's budget year. Weryfikuj fills
 * the labels from fmKontrolaB::Weryfikuj. PokazWeryfikacjeFormalna resolves the act and the
 * version and shows a warning when either is missing. Otherwise it opens the dialog modally, or
 * hands it to the test hook when one is set.
 */
#include "korvex/budget/fmKontrolaB.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Klepsydra.h"
#include "korvex/budget/Wejscia.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"

TfrmKonntrolaB::TfrmKonntrolaB(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKonntrolaB"));
  setWindowTitle(QStringLiteral("Weryfikacja formalna budżetu"));
  auto* uklad = new QVBoxLayout(this);
  gbWzor = new QGroupBox(QStringLiteral("Ograniczenie wynikające z art. 242 ust. 1 UoFP"), this);
  auto* wzor = new QVBoxLayout(gbWzor);
  lblWzor = new QLabel(gbWzor);
  lblWzor->setObjectName(QStringLiteral("lblWzor"));
  wzor->addWidget(lblWzor);
  uklad->addWidget(gbWzor);

  auto* wartosci = new QGridLayout;
  // Adds one grid row: a title label in column 0 and a right-aligned value label with an object
  // name in column 1. Both pointers are returned through the reference parameters.
  auto wiersz = [&](int nr, const QString& tytul, QLabel*& opis, QLabel*& pole, const char* nazwa) {
    opis = new QLabel(tytul, this);
    pole = new QLabel(this);
    pole->setObjectName(QString::fromLatin1(nazwa));
    pole->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    wartosci->addWidget(opis, nr, 0);
    wartosci->addWidget(pole, nr, 1);
  };
  // The titles of the first two rows are never changed later, so t1 and t2 only receive their
  // pointers and are not kept as members.
  QLabel *t1 = nullptr, *t2 = nullptr;
  wiersz(0, QStringLiteral("pWb      = "), t1, lblpWb, "lblpWb");
  wiersz(1, QStringLiteral("pDb       = "), t2, lblpDb, "lblpDb");
  wiersz(2, QStringLiteral("N           = "), lblTytulN, lblN, "lblN");
  wiersz(3, QStringLiteral("Ws         = "), lblTytulWs, lblWs, "lblWs");
  uklad->addLayout(wartosci);
  lblPorownanie = new QLabel(this);
  lblPorownanie->setObjectName(QStringLiteral("lblPorownanie"));
  lblWerdykt = new QLabel(this);
  lblWerdykt->setObjectName(QStringLiteral("lblWerdykt"));
  uklad->addWidget(lblPorownanie);
  uklad->addWidget(lblWerdykt);
  // The comparison and verdict stay hidden until the first verification.
  lblPorownanie->hide();
  lblWerdykt->hide();

  auto* przyciski = new QHBoxLayout;
  btnWeryfikacja = new QPushButton(QStringLiteral("Weryfikacja"), this);
  btnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  przyciski->addStretch();
  przyciski->addWidget(btnWeryfikacja);
  przyciski->addWidget(btnZamknij);
  uklad->addLayout(przyciski);
  connect(btnWeryfikacja, &QPushButton::clicked, this, [this] { Weryfikuj(); });
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmKonntrolaB::FormShow() {
  db::Statement u(GlownyModulDanych().DB, QStringLiteral("SELECT ROKB FROM KX_UCHWALY WHERE ID_UCHWALY = :U"));
  u.setParam(QStringLiteral("U"), FIdUchwaly);
  u.execute();
  // ROKB is compared as trimmed text, which matches numeric order for four-digit years. When the
  // act has no row, it is treated as 2011 or later.
  const bool przed2011 = u.next() && u.value(0).toString().trimmed() < QLatin1String("2011");
  lblWzor->setText(fmKontrolaB::TekstWzoru(przed2011));
  // Before 2011 the N row shows N plus Ws as one value, so the separate Ws row is hidden.
  lblTytulN->setText(przed2011 ? QStringLiteral("N + Ws  =") : QStringLiteral("N           = "));
  lblTytulWs->setVisible(!przed2011);
  lblWs->setVisible(!przed2011);
}

void TfrmKonntrolaB::Weryfikuj() {
  TKlepsydra klepsydra;
  const fmKontrolaB::TWeryfikacja w = fmKontrolaB::Weryfikuj(GlownyModulDanych().DB, FIdSpraw, FIdUchwaly);
  auto pieniadze = [](Currency c) { return fmKontrolaB::Liczba(c) + QStringLiteral(" zł"); };
  lblpWb->setText(pieniadze(w.pWb));
  lblpDb->setText(pieniadze(w.pDb));
  lblN->setText(pieniadze(w.N));
  lblWs->setText(pieniadze(w.Ws));
  lblPorownanie->setText(w.Porownanie);
  lblWerdykt->setText(w.Werdykt);
  // When the condition is met, an empty style sheet returns both labels to their default colour.
  const QString kolor = w.Spelnione ? QString() : QStringLiteral("color: red;");
  lblPorownanie->setStyleSheet(kolor);
  lblWerdykt->setStyleSheet(kolor);
  lblPorownanie->show();
  lblWerdykt->show();
}

namespace fmKontrolaB {

std::function<void(TfrmKonntrolaB&)>& PokazTestowy() {
  // Test hook: when it is set, the dialog is passed to it instead of being run with exec.
  static std::function<void(TfrmKonntrolaB&)> f;
  return f;
}

void PokazWeryfikacjeFormalna(int idWersji, int idUchwaly) {
  std::unique_ptr<TfrmKonntrolaB> okno;
  QString tekst;
  {
    TKlepsydra klepsydra;
    TdtmMain& m = GlownyModulDanych();
    // An act key of 0 is taken from the current row of the main module's act query, but only if
    // that query is open and not empty.
    if (idUchwaly == 0 && m.qryUchwaly.isActive() && !m.qryUchwaly.isEmpty())
      idUchwaly = m.qryUchwaly.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger();
    if (idUchwaly == 0)
      tekst = QStringLiteral("Brak uchwały.");
    else if (idWersji == 0 && (idWersji = WersjaDoWeryfikacji(m.DB, idUchwaly)) == 0)
      tekst = QStringLiteral("Brak wersji ostatecznej budżetu organu.");
    if (tekst.isEmpty()) {
      // The dialog is created inside the block, so TKlepsydra ends before the warning or the modal
      // exec.
      okno = std::make_unique<TfrmKonntrolaB>(QApplication::activeWindow());
      okno->FIdSpraw = idWersji;
      okno->FIdUchwaly = idUchwaly;
      okno->FormShow();
    }
  }
  if (!okno) {
    gui::messageBox().show(tekst + QStringLiteral(" Weryfikacja niemożliwa !!! "), QStringLiteral("OSTRZEŻENIE"));
    return;
  }
  if (PokazTestowy())
    PokazTestowy()(*okno);
  else
    okno->exec();
}

}  // namespace fmKontrolaB
