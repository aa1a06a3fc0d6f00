/*
 * One dialog class serves both measures export and import, chosen by the constructor flag. In
 * export mode only the unit picker is shown, filled from KX_S_JB. In import mode only the XML file
 * and the optional log file fields are shown. "Wykonaj" copies the choices into the data module
 * `dm` and runs its export or import, then closes the dialog whether or not that work throws. The
 * two entry routines build the dialog under an hourglass and run it modally.
 */
#include "korvex/dictionaries/fmMiernikiEksport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Statement.h"
#include "platform/gui/DataError.h"

TfrmMiernikiEksport::TfrmMiernikiEksport(QWidget* owner, bool eksport, int idJb)
    : QDialog(owner), dm(GlownyModulDanych().DB), Eksport(eksport) {
  setWindowTitle(eksport ? QStringLiteral("Eksport Mierników") : QStringLiteral("Import Mierników"));
  dm.Okno = this;
  auto* uklad = new QVBoxLayout(this);
  lblJB = new QLabel(QStringLiteral("Wybierz jednostkę budżetową:"), this);
  JBcomboBox = new QComboBox(this);
  JBcomboBox->setMinimumWidth(420);
  {
    // Each unit becomes one item showing "KOD – NAZWA" with ID_JB as its data. For example, KOD
    // "01 " and NAZWA "Szkoła" give "01 – Szkoła", because only the code is trimmed.
    db::Statement s(GlownyModulDanych().DB, QStringLiteral("select ID_JB, KOD_JB, NAZWA from KX_S_JB order by KOD_JB"));
    s.execute();
    while (s.next())
      JBcomboBox->addItem(s.value(1).toString().trimmed() + QStringLiteral(" – ") + s.value(2).toString(), s.value(0));
  }
  const int poz = JBcomboBox->findData(idJb);
  // An idJb that is not in the list falls back to the first unit.
  JBcomboBox->setCurrentIndex(poz >= 0 ? poz : 0);
  uklad->addWidget(lblJB);
  uklad->addWidget(JBcomboBox);

  auto* siatka = new QGridLayout;
  lblXML = new QLabel(QStringLiteral("Plik XML z danymi do importu:"), this);
  edXML = new QLineEdit(this);
  btnXML = new QToolButton(this);
  btnXML->setText(QStringLiteral("..."));
  cbLog = new QCheckBox(QStringLiteral("Zapisuj do pliku informacje o niezgodnościach JB"), this);
  lblLog = new QLabel(QStringLiteral("Plik LOG z informacjami o niezgodnościach JB:"), this);
  edLog = new QLineEdit(this);
  btnLog = new QToolButton(this);
  btnLog->setText(QStringLiteral("..."));
  siatka->addWidget(lblXML, 0, 0, 1, 2);
  siatka->addWidget(edXML, 1, 0);
  siatka->addWidget(btnXML, 1, 1);
  siatka->addWidget(cbLog, 2, 0, 1, 2);
  siatka->addWidget(lblLog, 3, 0, 1, 2);
  siatka->addWidget(edLog, 4, 0);
  siatka->addWidget(btnLog, 4, 1);
  uklad->addLayout(siatka);
  for (QWidget* w : std::initializer_list<QWidget*>{lblJB, JBcomboBox}) w->setVisible(eksport);
  for (QWidget* w : std::initializer_list<QWidget*>{lblXML, edXML, btnXML, cbLog, lblLog, edLog, btnLog}) w->setVisible(!eksport);
  // The log controls start disabled and follow the checkbox through cbLogClick.
  lblLog->setEnabled(false);
  edLog->setEnabled(false);
  btnLog->setEnabled(false);

  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  btnWykonaj = new QPushButton(QStringLiteral("Wykonaj"), this);
  btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  dol->addWidget(btnWykonaj);
  dol->addWidget(btnAnuluj);
  uklad->addLayout(dol);

  connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnWykonaj, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnWykonajClick(); }); });
  connect(cbLog, &QCheckBox::toggled, this, [this] { cbLogClick(); });
  connect(btnXML, &QToolButton::clicked, this, [this] {
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Otwórz..."), edXML->text(),
                                                   QStringLiteral("Pliki XML (*.xml);;Wszystkie pliki (*.*)"));
    if (!f.isEmpty()) edXML->setText(f);
  });
  connect(btnLog, &QToolButton::clicked, this, [this] {
    QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz jako..."), edLog->text(),
                                             QStringLiteral("Pliki LOG (*.log);;Wszystkie pliki (*.*)"));
    if (f.isEmpty()) return;
    // A chosen name with no extension gets ".log", so "raport" becomes "raport.log", while
    // "raport.txt" is kept as it is.
    if (QFileInfo(f).suffix().isEmpty()) f += QStringLiteral(".log");
    edLog->setText(f);
  });
}

int TfrmMiernikiEksport::WybranaJednostka() const { return JBcomboBox->currentData().toInt(); }

void TfrmMiernikiEksport::cbLogClick() {
  const bool on = cbLog->isChecked();
  lblLog->setEnabled(on);
  edLog->setEnabled(on);
  btnLog->setEnabled(on);
  // When logging is switched on with an empty log path, the XML path plus ".log" is proposed, so
  // "dane.xml" gives "dane.xml.log".
  if (on && edLog->text().isEmpty() && !edXML->text().isEmpty()) edLog->setText(edXML->text() + QStringLiteral(".log"));
  // Clearing on switch-off lets the next switch-on propose a fresh path from the current XML file.
  if (!on) edLog->clear();
}

void TfrmMiernikiEksport::btnWykonajClick() {
  try {
    if (Eksport) {
      dm.JednostkaEksportu = WybranaJednostka();
      // The completion message appears only when EksportujJednostke returns true.
      if (dm.EksportujJednostke()) Util::KomunikatWgTytuluOkno(this, QStringLiteral("Zakończono eksport!"), QStringLiteral("INFORMACJA"));
    } else {
      // The log settings must be in place before KatalogMiernikow and the import run, which come
      // after them.
      dm.LogowanieWlaczone = cbLog->isChecked();
      dm.PlikLogu = cbLog->isChecked() ? edLog->text() : QString();
      dm.KatalogMiernikow();
      dm.ImportujBezDokumentu(edXML->text());
    }
    accept();
  } catch (...) {
    // The dialog is closed before the error is marked, so a failed run also ends the dialog.
    accept();
    Util::OznaczBlad(QStringLiteral("{fmMiernikiEksport-Wykonaj}"));
  }
}

void TfrmMiernikiEksport::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Sizing happens once, on the first show: the content sets the size, after which the width can
  // still grow but the height stays fixed.
  if (rozmiarUstalony_) return;
  rozmiarUstalony_ = true;
  adjustSize();
  setMinimumWidth(width());
  setFixedHeight(height());
}

void PokazEksportMiernikow(int idJb, QWidget* owner) {
  std::unique_ptr<TfrmMiernikiEksport> okno;
  {
    TKlepsydra klepsydra;
    // The hourglass covers only the construction, which runs the unit query, and is released
    // before the modal loop starts.
    okno = std::make_unique<TfrmMiernikiEksport>(owner, true, idJb);
  }
  okno->exec();
}

void PokazImportMiernikow(QWidget* owner) {
  std::unique_ptr<TfrmMiernikiEksport> okno;
  {
    TKlepsydra klepsydra;
    okno = std::make_unique<TfrmMiernikiEksport>(owner, false, 0);
  }
  okno->exec();
}
