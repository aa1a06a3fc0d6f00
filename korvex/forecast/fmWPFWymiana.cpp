#include "korvex/forecast/fmWPFWymiana.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/forecast/Wejscia.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"

namespace WPFWymianaPlikow {

namespace {
QString wartoscIni(const QString& sekcja, const QString& klucz) {
  TProfile& ini = Sesja().Ini;
  ini.setSection(sekcja);
  ini.setEntry(klucz);
  return ini.Text();
}
void zapiszIni(const QString& sekcja, const QString& klucz, const QString& wartosc) {
  TProfile& ini = Sesja().Ini;
  ini.setSection(sekcja);
  ini.setEntry(klucz);
  ini.setText(wartosc);
}
}  // namespace

QString FolderEksportu() {
  QString dir = wartoscIni(QStringLiteral("Eksport wewn"), QStringLiteral("ExportDir"));
  if (dir.trimmed().isEmpty()) {
    // the data folder is writable where the program's folder may not be
    const QString baza = Sesja().DataPath.isEmpty() ? Sesja().MainPath : Sesja().DataPath;
    dir = QDir(baza).filePath(QStringLiteral("Eksport"));
    zapiszIni(QStringLiteral("Eksport wewn"), QStringLiteral("ExportDir"), dir);
  }
  dir = QDir::fromNativeSeparators(dir);
  QDir().mkpath(dir);
  return dir;
}

int ZrodloInstalacji() {
  bool ok = false;
  const int id = wartoscIni(QStringLiteral("Settings"), QStringLiteral("ID_SRC")).trimmed().toInt(&ok);
  if (ok && id >= 0) return id;
  const int nowy = int(QRandomGenerator::global()->bounded(1978773391));
  zapiszIni(QStringLiteral("Settings"), QStringLiteral("ID_SRC"), QString::number(nowy));
  return nowy;
}

}  // namespace WPFWymianaPlikow

namespace {

const QString kLinia = QString(44, QLatin1Char('='));

void statusTekstem(db::Dataset& ds) {
  ds.fieldByName(QStringLiteral("cal_STATUS")).setValue(
      TWPFWymiana::TekstStatusu(ds.fieldByName(QStringLiteral("STATUS")).asInteger()));
}

gui::DbGrid* listaTylkoDoOdczytu(db::Dataset* ds, const std::vector<std::pair<const char*, const char*>>& kolumny,
                                 QWidget* rodzic) {
  auto* g = new gui::DbGrid(rodzic);
  g->setDataset(ds);
  for (const auto& [pole, tytul] : kolumny) g->addColumn(QLatin1String(pole), QString::fromUtf8(tytul), 110);
  g->setReadOnly(true);
  g->setRowSelect(true);
  return g;
}

}  // namespace

// ---------------------------------------------------------------- shared wizard

TKreatorWPF::TKreatorWPF(const QString& tytul, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tytul);
  Strony = new QStackedWidget(this);
  btnWstecz = new QPushButton(QStringLiteral("< &Wstecz"), this);
  btnDalej = new QPushButton(QStringLiteral("&Dalej >"), this);
  btnZakoncz = new QPushButton(QStringLiteral("&Zakończ"), this);
  btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  for (QPushButton* b : {btnWstecz, btnDalej, btnZakoncz, btnAnuluj}) b->setAutoDefault(false);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  for (QPushButton* b : {btnWstecz, btnDalej, btnZakoncz, btnAnuluj}) dol->addWidget(b);
  auto* l = new QVBoxLayout(this);
  l->addWidget(Strony, 1);
  l->addLayout(dol);
  resize(642, 420);
  connect(btnDalej, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { Dalej(); }); });
  connect(btnWstecz, &QPushButton::clicked, this, [this] { Wstecz(); });
  connect(btnZakoncz, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TKreatorWPF::StronaTekstu(const QStringList& linie) {
  auto* w = new QLabel(linie.join(QLatin1Char('\n')), Strony);
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return w;
}

void TKreatorWPF::UstawPrzyciski() {
  const int i = Strony->currentIndex();
  const bool ostatnia = i == Strony->count() - 1;
  btnWstecz->setEnabled(i > 0 && !ostatnia);
  btnDalej->setEnabled(!ostatnia);
  btnZakoncz->setEnabled(ostatnia);
  btnAnuluj->setEnabled(!ostatnia);
}

void TKreatorWPF::Dalej() {
  const int i = Strony->currentIndex();
  if (i >= Strony->count() - 1 || !OpuszczaStrone(i)) return;
  Strony->setCurrentIndex(i + 1);
  UstawPrzyciski();
  WchodziNaStrone(i + 1);
}

void TKreatorWPF::Wstecz() {
  if (Strony->currentIndex() <= 0) return;
  Strony->setCurrentIndex(Strony->currentIndex() - 1);
  UstawPrzyciski();
}

// ---------------------------------------------------------------- export

TfrmWPFEksport::TfrmWPFEksport(QWidget* parent)
    : TKreatorWPF(QStringLiteral("Eksport prognozy WPF"), parent),
      Plik(GlownyModulDanych().DB),
      qryUCHWALY_N(GlownyModulDanych().DB),
      qryWPF_PROG(GlownyModulDanych().DB) {
  setObjectName(QStringLiteral("frmWPFEksport"));
  TdtmMain& dm = GlownyModulDanych();
  Plik.WypelnijNaglowek(dm.RokBiezacy(), dm.ConfTekst(QStringLiteral("VerDB")), Main::WersjaProgramu(),
                        WPFWymianaPlikow::ZrodloInstalacji());
  qryUCHWALY_N.setSql(
      QStringLiteral("select * from KX_UCHWALY_N where (TYPSPR ='PW' or TYPSPR ='KW') and ROKB=:ROKB order by ID_UCHWALY"));
  qryWPF_PROG.setSql(QStringLiteral("select * from KX_WPF_PROG where ID_UCHWALY=:ID_UCHWALY order by ID_WPF_PROG"));
  for (db::SqlQuery* q : {&qryUCHWALY_N, &qryWPF_PROG}) {
    q->addCalcField(QStringLiteral("cal_STATUS"), db::FieldType::String, 20);
    q->onCalcFields = statusTekstem;
  }
  qryUCHWALY_N.setParam(QStringLiteral("ROKB"), dm.RokBiezacy());
  qryUCHWALY_N.open();

  Strony->addWidget(StronaTekstu({QStringLiteral("Eksport WPF do pliku XML"), kLinia,
                                  QStringLiteral("Eksport danych będzie dotyczył wskazanej wersji WPF ")}));
  gridUchwaly = listaTylkoDoOdczytu(&qryUCHWALY_N,
                                    {{"NR_U", "Numer"}, {"cal_STATUS", "Status"}, {"DATAROZP", "Data Rozp."},
                                     {"DATAZATW", "Data Zatw."}},
                                    Strony);
  gridUchwaly->setObjectName(QStringLiteral("gridUchwaly"));
  Strony->addWidget(gridUchwaly);
  gridWersje = listaTylkoDoOdczytu(&qryWPF_PROG,
                                   {{"NR", "Numer"}, {"ROK", "Rok"}, {"ROK_OD", "Rok rozpoczęcia"},
                                    {"ROK_DO", "Rok zakończenia"}, {"cal_STATUS", "Status"}, {"WERSJA", "Wersja"}},
                                   Strony);
  gridWersje->setObjectName(QStringLiteral("gridWersje"));
  Strony->addWidget(gridWersje);
  lblPodsumowanie = new QLabel(Strony);
  lblPodsumowanie->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Strony->addWidget(lblPodsumowanie);
  lblStan = new QLabel(Strony);
  lblStan->setObjectName(QStringLiteral("lblStan"));
  Strony->addWidget(lblStan);
  UstawPrzyciski();
  WybierzPlikZapisu = [this](const QString& folder, const QString& nazwa) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz jako..."), QDir(folder).filePath(nazwa),
                                        QStringLiteral("Pliki XML (*.xml)"));
  };
}

void TfrmWPFEksport::WchodziNaStrone(int strona) {
  const auto biezacy = [](db::Dataset& ds, const char* pole) {
    return ds.isActive() && !ds.isEmpty() ? ds.fieldByName(QLatin1String(pole)).asInteger() : 0;
  };
  if (strona == 2) {
    qryWPF_PROG.close();
    qryWPF_PROG.setParam(QStringLiteral("ID_UCHWALY"), biezacy(qryUCHWALY_N, "ID_UCHWALY"));
    qryWPF_PROG.open();
  } else if (strona == 3) {
    Plik.Wypelnij(biezacy(qryUCHWALY_N, "ID_UCHWALY"), biezacy(qryWPF_PROG, "ID_WPF_PROG"));
    const QString rok = qryUCHWALY_N.isEmpty() ? QString() : qryUCHWALY_N.fieldByName(QStringLiteral("ROKB")).asString();
    const QString status = qryWPF_PROG.isEmpty() ? QString() : qryWPF_PROG.fieldByName(QStringLiteral("cal_STATUS")).asString();
    lblPodsumowanie->setText(QStringLiteral("Do eksportu wybrano:WPF\nRok Budżetowy:") + rok + QStringLiteral("\nStatus:") +
                             status + QStringLiteral("\n "));
  } else if (strona == 4) {
    lblStan->setText(QStringLiteral("Trwa eksport..."));
    const QString plik = WybierzPlikZapisu(WPFWymianaPlikow::FolderEksportu(), Plik.ProponowanaNazwa());
    if (plik.isEmpty()) {
      lblStan->setText(QStringLiteral("Błąd eksportu"));
      return;
    }
    try {
      Plik.Zapisz(plik);
    } catch (const std::exception&) {
      // a failed save is no finished export
      lblStan->setText(QStringLiteral("Błąd eksportu"));
      gui::messageBox().show(QStringLiteral("Błąd podczas eksportu"), windowTitle());
      return;
    }
    lblStan->setText(QStringLiteral("Zakończono eksport"));
  }
}

// ---------------------------------------------------------------- import

TfrmWPFImport::TfrmWPFImport(QWidget* parent)
    : TKreatorWPF(QStringLiteral("Import WPF"), parent), Plik(GlownyModulDanych().DB) {
  setObjectName(QStringLiteral("frmWPFImport"));
  Strony->addWidget(StronaTekstu({QStringLiteral("Import WPF z wskazanego  pliku XML"), kLinia,
                                  QStringLiteral("Import danych będzie dotyczył wskazanej wersji WPF.")}));
  auto* strPlik = new QWidget(Strony);
  edtPlik = new QLineEdit(strPlik);
  edtPlik->setObjectName(QStringLiteral("edtPlik"));
  btnPlik = new QPushButton(QStringLiteral("..."), strPlik);
  btnPlik->setObjectName(QStringLiteral("btnPlik"));
  auto* lp = new QVBoxLayout(strPlik);
  lp->addWidget(new QLabel(QStringLiteral("Plik XML z danymi"), strPlik));
  auto* wiersz = new QHBoxLayout;
  wiersz->addWidget(edtPlik, 1);
  wiersz->addWidget(btnPlik);
  lp->addLayout(wiersz);
  lp->addStretch(1);
  Strony->addWidget(strPlik);
  for (const char* p : {"NR", "ROK", "ROK_OD", "ROK_DO"})
    kbmWPF_Nagl.addField(QLatin1String(p), db::FieldType::String, p[2] == 0 ? 25 : 4);
  kbmWPF_Nagl.addField(QStringLiteral("STATUS"), db::FieldType::Integer);
  kbmWPF_Nagl.addField(QStringLiteral("DATAROZP"), db::FieldType::Date);
  kbmWPF_Nagl.addField(QStringLiteral("DATAZATW"), db::FieldType::Date);
  kbmWPF_Nagl.addCalcField(QStringLiteral("cal_STATUS"), db::FieldType::String, 20);
  kbmWPF_Nagl.onCalcFields = statusTekstem;
  kbmWPF_Nagl.open();
  gridWersje = listaTylkoDoOdczytu(&kbmWPF_Nagl,
                                   {{"NR", "Numer"}, {"ROK", "Rok"}, {"ROK_OD", "Rok rozp."}, {"ROK_DO", "Rok zak."},
                                    {"cal_STATUS", "Status"}, {"DATAROZP", "Data rozp."}, {"DATAZATW", "Data zatw."}},
                                   Strony);
  gridWersje->setObjectName(QStringLiteral("gridWersje"));
  Strony->addWidget(gridWersje);
  lblStan = new QLabel(Strony);
  lblStan->setObjectName(QStringLiteral("lblStan"));
  Strony->addWidget(lblStan);
  UstawPrzyciski();
  WybierzPlikOdczytu = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Otwórz..."), folder, QStringLiteral("Pliki XML (*.xml)"));
  };
  connect(btnPlik, &QPushButton::clicked, this, [this] { btnPlikClick(); });
}

void TfrmWPFImport::btnPlikClick() {
  const QString plik = WybierzPlikOdczytu(WPFWymianaPlikow::FolderEksportu());
  if (!plik.isEmpty()) edtPlik->setText(plik);
}

bool TfrmWPFImport::OpuszczaStrone(int strona) {
  if (strona != 1) return true;
  try {
    Plik.Wczytaj(edtPlik->text(), GlownyModulDanych().RokBiezacy());
  } catch (const AppError& e) {
    gui::messageBox().show(e.message(), windowTitle());
    return false;
  }
  return true;
}

void TfrmWPFImport::WchodziNaStrone(int strona) {
  if (strona == 2) {
    kbmWPF_Nagl.emptyTable();
    db::MemTable& w = Plik.memWersja;
    for (w.first(); !w.eof(); w.next()) {
      kbmWPF_Nagl.append();
      for (int i = 0; i < kbmWPF_Nagl.fieldCount(); ++i) {
        db::Field& f = kbmWPF_Nagl.field(i);
        if (f.name() == QLatin1String("cal_STATUS")) continue;
        const db::Field& z = w.fieldByName(f.name());
        // an approval before 2000 is the other side's empty date
        if (!z.isNull() && !(f.name() == QLatin1String("DATAZATW") && z.asDate() < QDate(2000, 1, 1))) f.setValue(z.value());
      }
      kbmWPF_Nagl.post();
    }
    kbmWPF_Nagl.first();
    return;
  }
  if (strona != 3) return;
  lblStan->setText(QStringLiteral("Trwa Import..."));
  try {
    Plik.Importuj(GlownyModulDanych().RokBiezacy());
  } catch (const AppError& e) {
    lblStan->setText(QStringLiteral("Błąd importu"));
    gui::messageBox().show(e.message(), QStringLiteral("Błąd"), gui::MsgIcon::Error);
    return;
  }
  lblStan->setText(QStringLiteral("Zakończono"));
}

// ---------------------------------------------------------------- entries

namespace fmWPFEksport {
void EksportPrognozyWPF() {
  std::unique_ptr<TfrmWPFEksport> okno;
  {
    TKlepsydra klepsydra;
    okno = std::make_unique<TfrmWPFEksport>(Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  }
  okno->exec();
}
}  // namespace fmWPFEksport

namespace fmWPFImport {
void ImportWPF() {
  std::unique_ptr<TfrmWPFImport> okno;
  {
    TKlepsydra klepsydra;
    okno = std::make_unique<TfrmWPFImport>(Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  }
  okno->exec();
}
}  // namespace fmWPFImport
