/*
 * Builds the two chart-of-accounts dialogs in code. TDialogNoweKonto shows the parent account
 * code, a separator field set to "/" and a field for the new code part. TDialogAutoPlanKont asks
 * whether to generate by classification or by contractor, for a level separator and, for
 * classification only, the paragraph format and the tree or linear structure. Both dialogs get
 * their OK and Anuluj buttons from przyciskiOkAnuluj. Callers run them through
 * DialogiPlanuKont::Wykonaj and then read the choices through the getters.
 */
#include "zaangazowanie/dictionaries/DialogiPlanuKont.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace DialogiPlanuKont {
// By default the dialog runs modally and its result code is returned. Replacing this function lets
// code answer a dialog without showing it.
std::function<int(QDialog&)> Wykonaj = [](QDialog& d) { return d.exec(); };
}  // namespace DialogiPlanuKont

namespace {

QDialogButtonBox* przyciskiOkAnuluj(QDialog* d, const QString& podpowiedzOk = {}, const QString& podpowiedzAnuluj = {}) {
  // The box is created with the dialog as parent, so it is freed with the dialog. The accept and
  // reject roles close the dialog with the matching result.
  auto* b = new QDialogButtonBox(d);
  QPushButton* ok = b->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  QPushButton* anuluj = b->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
  ok->setToolTip(podpowiedzOk);
  anuluj->setToolTip(podpowiedzAnuluj);
  // As the default button, OK is the button Enter triggers.
  ok->setDefault(true);
  QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return b;
}

QGroupBox* grupaWyboru(const QString& tytul, QRadioButton* a, QRadioButton* b) {
  auto* g = new QGroupBox(tytul);
  auto* l = new QVBoxLayout(g);
  l->addWidget(a);
  l->addWidget(b);
  // The group, owned by the box, keeps the box's two radios mutually exclusive apart from every
  // other pair in the dialog.
  auto* grupa = new QButtonGroup(g);
  grupa->addButton(a);
  grupa->addButton(b);
  return g;
}

}  // namespace

TDialogNoweKonto::TDialogNoweKonto(const QString& kodRodzica, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Dodaj nowe konto"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Utwórz nowe konto:")));
  auto* wiersz = new QHBoxLayout;
  lblRodzic = new QLabel(kodRodzica);
  edSeparator = new QLineEdit(QStringLiteral("/"));
  // The separator takes at most 5 characters and the code part at most 30.
  edSeparator->setMaxLength(5);
  edSeparator->setFixedWidth(40);
  edKod = new QLineEdit;
  edKod->setMaxLength(30);
  wiersz->addWidget(lblRodzic);
  wiersz->addWidget(edSeparator);
  wiersz->addWidget(edKod, 1);
  l->addLayout(wiersz);
  l->addWidget(przyciskiOkAnuluj(this));
  // Focus starts in the code field, since the separator is already filled in.
  edKod->setFocus();
}

TDialogAutoPlanKont::TDialogAutoPlanKont(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Wygeneruj konta analityczne"));
  auto* l = new QVBoxLayout(this);
  rbKlasyfikacja = new QRadioButton(QStringLiteral("dział, rozdział, paragraf, zadanie"));
  rbKontrahent = new QRadioButton(QStringLiteral("kontrahent"));
  // Defaults: classification, the combined paragraph form "0000", and the linear structure.
  rbKlasyfikacja->setChecked(true);
  l->addWidget(grupaWyboru(QStringLiteral("Ewidencja szczegółowa według:"), rbKlasyfikacja, rbKontrahent));
  auto* f = new QFormLayout;
  edSeparator = new QLineEdit(QStringLiteral("/"));
  edSeparator->setMaxLength(5);
  f->addRow(QStringLiteral("Znak oddzielający kolejne poziomy:"), edSeparator);
  l->addLayout(f);
  panelKlasyfikacji_ = new QWidget;
  auto* p = new QHBoxLayout(panelKlasyfikacji_);
  p->setContentsMargins(0, 0, 0, 0);
  rbParagrafOsobno = new QRadioButton(QStringLiteral("000/0"));
  rbParagrafLaczony = new QRadioButton(QStringLiteral("0000"));
  rbParagrafLaczony->setChecked(true);
  p->addWidget(grupaWyboru(QStringLiteral("Paragraf:"), rbParagrafOsobno, rbParagrafLaczony));
  rbDrzewo = new QRadioButton(QStringLiteral("drzewiasta"));
  rbLinia = new QRadioButton(QStringLiteral("liniowa"));
  rbLinia->setChecked(true);
  p->addWidget(grupaWyboru(QStringLiteral("Struktura planu kont:"), rbDrzewo, rbLinia));
  l->addWidget(panelKlasyfikacji_);
  // Choosing contractor hides the paragraph and structure choices. The panel starts visible
  // because classification was checked before this connection.
  connect(rbKlasyfikacja, &QRadioButton::toggled, panelKlasyfikacji_, &QWidget::setVisible);
  l->addWidget(przyciskiOkAnuluj(this, QStringLiteral("Wygeneruj strukturę kont analitycznych"),
                                 QStringLiteral("Anuluj generowanie struktury kont")));
}

bool TDialogAutoPlanKont::WedlugKlasyfikacji() const { return rbKlasyfikacja->isChecked(); }
bool TDialogAutoPlanKont::ParagrafLaczony() const { return rbParagrafLaczony->isChecked(); }
bool TDialogAutoPlanKont::Drzewo() const { return rbDrzewo->isChecked(); }
// Checking one radio of the pair unchecks the other through their button group.
void TDialogAutoPlanKont::UstawDrzewo(bool drzewo) { (drzewo ? rbDrzewo : rbLinia)->setChecked(true); }
QString TDialogAutoPlanKont::Separator() const { return edSeparator->text(); }
