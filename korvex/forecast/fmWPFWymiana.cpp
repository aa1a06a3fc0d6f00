/*
 * Builds three page-by-page dialogs that move forecast data through XML files: exporting one
 * forecast version, importing the versions a file holds, and exporting one investment-plan
 * request, which can also go out through an external FTP program. TKreatorWPF owns the page stack
 * and the four buttons; Dalej asks the subclass's OpuszczaStrone before leaving a page and then
 * calls its WchodziNaStrone with the new index. Each subclass therefore does its work as a page is
 * entered: reopening a list, filling its file object, or saving or importing on the last page. The
 * export folder and the installation's source number live in the session's ini profile and are
 * written there on first use. Each entry function builds its dialog under an hourglass and runs it
 * modally.
 */
#include "korvex/forecast/fmWPFWymiana.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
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
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"

namespace WPFWymianaPlikow {

namespace {
// The session profile keeps a current section and entry shared by every caller, so both are set
// before each read or write.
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

// A blank ExportDir gets "Eksport" under DataPath, or under MainPath when DataPath is empty, and
// is stored, so later calls read the stored path instead.
QString FolderEksportu() {
  QString dir = wartoscIni(QStringLiteral("Eksport wewn"), QStringLiteral("ExportDir"));
  if (dir.trimmed().isEmpty()) {
    // the data folder is writable where the program's folder may not be
    const QString baza = Sesja().DataPath.isEmpty() ? Sesja().MainPath : Sesja().DataPath;
    dir = QDir(baza).filePath(QStringLiteral("Eksport"));
    zapiszIni(QStringLiteral("Eksport wewn"), QStringLiteral("ExportDir"), dir);
  }
  // A stored "C:\Dane\Eksport" becomes "C:/Dane/Eksport"; mkpath then creates any missing parents
  // on every call, so an existing folder costs nothing.
  dir = QDir::fromNativeSeparators(dir);
  QDir().mkpath(dir);
  return dir;
}

// Only a stored value that parses as a non-negative integer is kept; a missing, non-numeric or
// negative value is replaced by a fresh draw from 0 up to one below the bound, which is stored so
// the next call returns it.
int ZrodloInstalacji() {
  bool ok = false;
  const int id = wartoscIni(QStringLiteral("Settings"), QStringLiteral("ID_SRC")).trimmed().toInt(&ok);
  // For example "  42 " trims and parses to 42 and is returned; "-5" parses but fails the sign
  // test, so a new number is drawn.
  if (ok && id >= 0) return id;
  const int nowy = int(QRandomGenerator::global()->bounded(1978773391));
  zapiszIni(QStringLiteral("Settings"), QStringLiteral("ID_SRC"), QString::number(nowy));
  return nowy;
}

}  // namespace WPFWymianaPlikow

namespace {

// Separator line of 44 '=' characters shown under the title on each wizard's first page.
const QString kLinia = QString(44, QLatin1Char('='));

// Shared calc-field handler: turns the dataset's numeric STATUS into text through
// TWPFWymiana::TekstStatusu. Every dataset using it must add the calc field cal_STATUS before it
// is opened.
void statusTekstem(db::Dataset& ds) {
  ds.fieldByName(QStringLiteral("cal_STATUS")).setValue(
      TWPFWymiana::TekstStatusu(ds.fieldByName(QStringLiteral("STATUS")).asInteger()));
}

// Columns are 110 wide, rows are selected whole and nothing can be edited. The later pages read
// the dataset's current record, never the grid itself.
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
  // With autoDefault off, Enter in a page's control, such as the file path edit, clicks none of
  // the wizard's buttons.
  for (QPushButton* b : {btnWstecz, btnDalej, btnZakoncz, btnAnuluj}) b->setAutoDefault(false);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  for (QPushButton* b : {btnWstecz, btnDalej, btnZakoncz, btnAnuluj}) dol->addWidget(b);
  auto* l = new QVBoxLayout(this);
  l->addWidget(Strony, 1);
  l->addLayout(dol);
  resize(642, 420);
  // Next runs the subclass's page handlers, which read the database and files, so it goes through
  // gui::runGuarded; Back runs no handler.
  connect(btnDalej, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { Dalej(); }); });
  connect(btnWstecz, &QPushButton::clicked, this, [this] { Wstecz(); });
  // Finish only accepts: the work has already been done on entering the last page, before Finish
  // becomes enabled.
  connect(btnZakoncz, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TKreatorWPF::StronaTekstu(const QStringList& linie) {
  auto* w = new QLabel(linie.join(QLatin1Char('\n')), Strony);
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return w;
}

// With five pages: index 0 enables Next and Cancel; indexes 1 to 3 enable Back, Next and Cancel;
// index 4 enables only Finish. The last page holds the result, so it cannot be backed out of or
// cancelled.
void TKreatorWPF::UstawPrzyciski() {
  const int i = Strony->currentIndex();
  const bool ostatnia = i == Strony->count() - 1;
  btnWstecz->setEnabled(i > 0 && !ostatnia);
  btnDalej->setEnabled(!ostatnia);
  btnZakoncz->setEnabled(ostatnia);
  btnAnuluj->setEnabled(!ostatnia);
}

// OpuszczaStrone can veto the move. The index and buttons change before WchodziNaStrone runs, so a
// long handler (save dialog, import) already runs behind the new page.
void TKreatorWPF::Dalej() {
  const int i = Strony->currentIndex();
  if (i >= Strony->count() - 1 || !OpuszczaStrone(i)) return;
  Strony->setCurrentIndex(i + 1);
  UstawPrzyciski();
  WchodziNaStrone(i + 1);
}

// Back calls no handler, but going forward again reruns WchodziNaStrone. For example, returning
// from the summary and pressing Next refills Plik with the now current rows.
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
  // The file header is filled once per dialog: budget year, the database version from CONF, the
  // program version and the installation's source number.
  Plik.WypelnijNaglowek(dm.RokBiezacy(), dm.ConfTekst(QStringLiteral("VerDB")), Main::WersjaProgramu(),
                        WPFWymianaPlikow::ZrodloInstalacji());
  // Lists only resolutions of types PW or KW in the current budget year; the versions query waits
  // for a chosen resolution.
  qryUCHWALY_N.setSql(
      QStringLiteral("select * from KX_UCHWALY_N where (TYPSPR ='PW' or TYPSPR ='KW') and ROKB=:ROKB order by ID_UCHWALY"));
  qryWPF_PROG.setSql(QStringLiteral("select * from KX_WPF_PROG where ID_UCHWALY=:ID_UCHWALY order by ID_WPF_PROG"));
  // Both queries need cal_STATUS declared before open, which is why the handler is attached here.
  for (db::SqlQuery* q : {&qryUCHWALY_N, &qryWPF_PROG}) {
    q->addCalcField(QStringLiteral("cal_STATUS"), db::FieldType::String, 20);
    q->onCalcFields = statusTekstem;
  }
  qryUCHWALY_N.setParam(QStringLiteral("ROKB"), dm.RokBiezacy());
  qryUCHWALY_N.open();

  // Page order is fixed: 0 intro, 1 resolutions, 2 versions, 3 summary, 4 result. WchodziNaStrone
  // depends on these indexes.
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
  // Default save dialog, proposing the file's suggested name inside the export folder; an empty
  // result means cancelled.
  WybierzPlikZapisu = [this](const QString& folder, const QString& nazwa) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz jako..."), QDir(folder).filePath(nazwa),
                                        QStringLiteral("Pliki XML (*.xml)"));
  };
}

void TfrmWPFEksport::WchodziNaStrone(int strona) {
  // Gives 0 when the dataset is closed or empty. For example, a year with no PW/KW resolution
  // yields ID_UCHWALY 0, so the versions list opens empty.
  const auto biezacy = [](db::Dataset& ds, const char* pole) {
    return ds.isActive() && !ds.isEmpty() ? ds.fieldByName(QLatin1String(pole)).asInteger() : 0;
  };
  // Close, set parameter, open on each entry, so the versions follow whichever resolution was
  // current when the user pressed Next.
  if (strona == 2) {
    qryWPF_PROG.close();
    qryWPF_PROG.setParam(QStringLiteral("ID_UCHWALY"), biezacy(qryUCHWALY_N, "ID_UCHWALY"));
    qryWPF_PROG.open();
  } else if (strona == 3) {
    // Plik is filled from the current resolution and version as the summary opens, with 0 for
    // either list that is empty.
    Plik.Wypelnij(biezacy(qryUCHWALY_N, "ID_UCHWALY"), biezacy(qryWPF_PROG, "ID_WPF_PROG"));
    // Empty lists leave the year or status blank instead of reading a field of an empty set.
    const QString rok = qryUCHWALY_N.isEmpty() ? QString() : qryUCHWALY_N.fieldByName(QStringLiteral("ROKB")).asString();
    const QString status = qryWPF_PROG.isEmpty() ? QString() : qryWPF_PROG.fieldByName(QStringLiteral("cal_STATUS")).asString();
    lblPodsumowanie->setText(QStringLiteral("Do eksportu wybrano:WPF\nRok Budżetowy:") + rok + QStringLiteral("\nStatus:") +
                             status + QStringLiteral("\n "));
  } else if (strona == 4) {
    // The export runs on entering the last page. Cancelling the save dialog shows "Błąd eksportu"
    // without a message box.
    lblStan->setText(QStringLiteral("Trwa eksport..."));
    const QString plik = WybierzPlikZapisu(WPFWymianaPlikow::FolderEksportu(), Plik.ProponowanaNazwa());
    if (plik.isEmpty()) {
      lblStan->setText(QStringLiteral("Błąd eksportu"));
      return;
    }
    // Only std::exception is caught here; the user gets one generic message, not the exception's
    // text.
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
  // Page order: 0 intro, 1 file path, 2 versions read from the file, 3 result.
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
  // Opened empty; rows are copied in from the file on entering page 2.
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
  // The open dialog starts in the export folder, the same folder exports go to.
  WybierzPlikOdczytu = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Otwórz..."), folder, QStringLiteral("Pliki XML (*.xml)"));
  };
  connect(btnPlik, &QPushButton::clicked, this, [this] { btnPlikClick(); });
}

// A cancelled dialog returns an empty string and leaves any typed path untouched.
void TfrmWPFImport::btnPlikClick() {
  const QString plik = WybierzPlikOdczytu(WPFWymianaPlikow::FolderEksportu());
  if (!plik.isEmpty()) edtPlik->setText(plik);
}

// Only leaving the path page does work: the file is read for the current budget year. An AppError
// shows its message and keeps the page so the path can be corrected; other exceptions pass up to
// runGuarded through Dalej.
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
    // Emptied on each entry, so going back and reading another file does not add its versions to
    // the old ones.
    kbmWPF_Nagl.emptyTable();
    db::MemTable& w = Plik.memWersja;
    for (w.first(); !w.eof(); w.next()) {
      kbmWPF_Nagl.append();
      // Fields are matched by name from the file's memWersja; cal_STATUS is skipped because
      // statusTekstem computes it, and null source values leave the field empty.
      for (int i = 0; i < kbmWPF_Nagl.fieldCount(); ++i) {
        db::Field& f = kbmWPF_Nagl.field(i);
        if (f.name() == QLatin1String("cal_STATUS")) continue;
        const db::Field& z = w.fieldByName(f.name());
        // an approval before 2000 is the other side's empty date
        if (!z.isNull() && !(f.name() == QLatin1String("DATAZATW") && z.asDate() < QDate(2000, 1, 1))) f.setValue(z.value());
      }
      kbmWPF_Nagl.post();
    }
    // The list starts on the first version.
    kbmWPF_Nagl.first();
    return;
  }
  // Page 3 imports Plik into the current budget year. Importuj gets only the year; this code
  // passes it no row from the version list.
  if (strona != 3) return;
  lblStan->setText(QStringLiteral("Trwa Import..."));
  try {
    // An AppError sets the result label and shows its message with the error icon; the page stays
    // on the result.
    Plik.Importuj(GlownyModulDanych().RokBiezacy());
  } catch (const AppError& e) {
    lblStan->setText(QStringLiteral("Błąd importu"));
    gui::messageBox().show(e.message(), QStringLiteral("Błąd"), gui::MsgIcon::Error);
    return;
  }
  lblStan->setText(QStringLiteral("Zakończono"));
}

// ---------------------------------------------------------------- requests

namespace WPFWnioskiWysylka {

QString Wyslij(TWPFWnioskiEksport& plik, const Ustawienia& u, const QString& folderEksportu, const QString& rokB) {
  const QString lista = uImport::PlikListyFTP();
  QString sciezka;
  // The saved path is made absolute before it goes into the list file and to the FTP program.
  try {
    sciezka = QFileInfo(plik.ZapiszWFolderze(folderEksportu, rokB)).absoluteFilePath();
  } catch (const std::exception&) {
    try {
      uImport::ZapiszListeFTP(lista, {});  // nothing to send
    } catch (...) {
      // the failed export is what the user is told
    }
    return QStringLiteral("Błąd podczas eksportu");
  }
  plik.memJB.first();
  // The remote name comes from the first unit in memJB: KOD_JB trimmed, or empty when memJB has no
  // rows. It passes through NazwaPliku with 256 and then into FolderZdalny with the FTP folders
  // and the year.
  const QString kod = plik.memJB.isEmpty() ? QString() : plik.memJB.fieldByName(QStringLiteral("KOD_JB")).asString().trimmed();
  const QString zdalny = TWPFWnioskiEksport::FolderZdalny(u.Ftp, uImport::NazwaPliku(kod, 256), rokB);
  if (!uImport::ProgramFTPDostepny(u.ProgFTP)) {
    // the list stays for a later transfer; only an existing program is started
    uImport::ZapiszListeFTP(lista, {{zdalny, sciezka}});
    return QStringLiteral("Nie znaleziono programu FTP: ") + u.ProgFTP + QStringLiteral("\nPlik zapisano: ") + sciezka;
  }
  // Exit code 0 returns an empty string, meaning success; any other code is reported, for example
  // 1 gives "...(kod 1)...".
  const int kodWyjscia = uImport::WyslijFTP(u.ProgFTP, lista, {{zdalny, sciezka}});
  if (kodWyjscia != 0)
    return QStringLiteral("Program FTP zakończył pracę z błędem (kod %1). Plik nie został wysłany.").arg(kodWyjscia);
  return {};
}

}  // namespace WPFWnioskiWysylka

TfrmWPFWnioskiEksport::TfrmWPFWnioskiEksport(QWidget* parent)
    : TKreatorWPF(QStringLiteral("Eksport wniosków WPF"), parent),
      Plik(GlownyModulDanych().DB),
      qryS_JB(GlownyModulDanych().DB),
      qryWNIOSKI_WPI(GlownyModulDanych().DB) {
  setObjectName(QStringLiteral("frmWPFWnioskiEksport"));
  TdtmMain& dm = GlownyModulDanych();
  // Units are ordered by KOD_JB and then NAZWA. The first one's ID_JB, or 0 when there are none,
  // seeds both the header and the requests query, matching the combo's first item.
  qryS_JB.setSql(QStringLiteral("select * from KX_S_JB order by KOD_JB,NAZWA"));
  qryS_JB.open();
  const int pierwsza = qryS_JB.isEmpty() ? 0 : qryS_JB.fieldByName(QStringLiteral("ID_JB")).asInteger();
  Plik.WypelnijNaglowek(dm.RokBiezacy(), dm.ConfTekst(QStringLiteral("VerDB")), Main::WersjaProgramu(),
                        WPFWymianaPlikow::ZrodloInstalacji(), pierwsza);
  // Requests of the current budget year for one unit; the unit is changed through the combo.
  qryWNIOSKI_WPI.setSql(
      QStringLiteral("select * from KX_WNIOSKI_WPI wpi where wpi.ROKB=:ROKB and wpi.ID_JB= :ID_JB order by wpi.ID_WNIOSKU"));
  qryWNIOSKI_WPI.addCalcField(QStringLiteral("cal_STATUS"), db::FieldType::String, 20);
  qryWNIOSKI_WPI.onCalcFields = statusTekstem;
  qryWNIOSKI_WPI.setParam(QStringLiteral("ROKB"), dm.RokBiezacy());
  qryWNIOSKI_WPI.setParam(QStringLiteral("ID_JB"), pierwsza);
  qryWNIOSKI_WPI.open();

  Strony->addWidget(StronaTekstu({QStringLiteral("Eksport Wniosku WPF do pliku XML"), kLinia,
                                  QStringLiteral("Eksport danych będzie dotyczył wskazanej wersji wniosku. ")}));
  auto* strWybor = new QWidget(Strony);
  cbJednostka = new QComboBox(strWybor);
  cbJednostka->setObjectName(QStringLiteral("DBLookupComboBox1"));
  // Each combo item carries its ID_JB as data; afterwards qryS_JB is moved back to its first row
  // so it matches the combo's initial item.
  for (qryS_JB.first(); !qryS_JB.eof(); qryS_JB.next())
    cbJednostka->addItem(qryS_JB.fieldByName(QStringLiteral("NAZWA")).asString().trimmed(),
                         qryS_JB.fieldByName(QStringLiteral("ID_JB")).asInteger());
  qryS_JB.first();
  gridWnioski = listaTylkoDoOdczytu(&qryWNIOSKI_WPI,
                                    {{"NR_W", "Numer"}, {"DATA_W", "Data"}, {"cal_STATUS", "Status"},
                                     {"DATAROZP", "Data rozp."}, {"DATAZATW", "Data zatw."}},
                                    strWybor);
  gridWnioski->setObjectName(QStringLiteral("gridWnioski"));
  auto* lw = new QVBoxLayout(strWybor);
  lw->addWidget(new QLabel(QStringLiteral("Jednostka"), strWybor));
  lw->addWidget(cbJednostka);
  lw->addWidget(new QLabel(QStringLiteral("Wnioski"), strWybor));
  lw->addWidget(gridWnioski, 1);
  Strony->addWidget(strWybor);
  lblPodsumowanie = new QLabel(Strony);
  lblPodsumowanie->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Strony->addWidget(lblPodsumowanie);
  lblStan = new QLabel(Strony);
  lblStan->setObjectName(QStringLiteral("lblStan"));
  Strony->addWidget(lblStan);
  UstawPrzyciski();
  // activated fires only on the user's choice. The handler reopens a query, so it runs under
  // runGuarded.
  connect(cbJednostka, &QComboBox::activated, this, [this] { gui::runGuarded([this] { DBLookupComboBox1Click(); }); });
  WybierzPlikZapisu = [this](const QString& folder, const QString& nazwa) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz jako..."), QDir(folder).filePath(nazwa),
                                        QStringLiteral("Pliki XML (*.xml)"));
  };
}

// Moves qryS_JB to the chosen unit and reopens the requests for it.
void TfrmWPFWnioskiEksport::DBLookupComboBox1Click() {
  const int idJb = cbJednostka->currentData().toInt();
  qryS_JB.locate(QStringLiteral("ID_JB"), idJb);
  qryWNIOSKI_WPI.close();
  qryWNIOSKI_WPI.setParam(QStringLiteral("ID_JB"), idJb);
  qryWNIOSKI_WPI.open();
}

// Page order: 0 intro, 1 unit and requests, 2 summary, 3 result.
void TfrmWPFWnioskiEksport::WchodziNaStrone(int strona) {
  if (strona == 2) {
    const int idJb = cbJednostka->currentData().toInt();
    const int idWniosku =
        qryWNIOSKI_WPI.isEmpty() ? 0 : qryWNIOSKI_WPI.fieldByName(QStringLiteral("ID_WNIOSKU")).asInteger();
    // Plik is filled from the combo's unit, the current request (0 when the list is empty), the
    // source number and today's date.
    Plik.Wypelnij(idJb, idWniosku, WPFWymianaPlikow::ZrodloInstalacji(), QDate::currentDate());
    const QString rok = qryWNIOSKI_WPI.isEmpty() ? QString() : qryWNIOSKI_WPI.fieldByName(QStringLiteral("ROKB")).asString();
    const QString status =
        qryWNIOSKI_WPI.isEmpty() ? QString() : qryWNIOSKI_WPI.fieldByName(QStringLiteral("cal_STATUS")).asString();
    lblPodsumowanie->setText(QStringLiteral("Do eksportu wybrano: Wniosek WPF\nRok Budżetowy:") + rok +
                             QStringLiteral("\nStatus:") + status + QStringLiteral("\n "));
    return;
  }
  if (strona != 3) return;
  lblStan->setText(QStringLiteral("Trwa eksport..."));
  TParamsKX& p = ParamsKX();
  // The settings are read again on each export, so FTP choices changed since the dialog opened
  // apply.
  p.Wczytaj();
  const QString folder = WPFWymianaPlikow::FolderEksportu();
  // With FTP sending, no save dialog appears: Wyslij saves in the export folder and reports any
  // failure as text.
  if (p.WysFTP) {
    const QString blad = WPFWnioskiWysylka::Wyslij(Plik, {p.WysFTP, p.ProgFTP, {p.FTPFolderRoot, p.FTPFolder, p.FTPFolderW}},
                                                   folder, GlownyModulDanych().RokBiezacy());
    if (!blad.isEmpty()) {
      lblStan->setText(QStringLiteral("Błąd eksportu"));
      gui::messageBox().show(blad, windowTitle());
      return;
    }
    lblStan->setText(QStringLiteral("Zakończono eksport"));
    return;
  }
  // Without FTP, this matches the forecast export: cancelling the dialog or a failed save ends
  // with "Błąd eksportu".
  const QString plik = WybierzPlikZapisu(folder, Plik.ProponowanaNazwa());
  if (plik.isEmpty()) {
    lblStan->setText(QStringLiteral("Błąd eksportu"));
    return;
  }
  try {
    Plik.Zapisz(plik);
  } catch (const std::exception&) {
    lblStan->setText(QStringLiteral("Błąd eksportu"));
    gui::messageBox().show(QStringLiteral("Błąd podczas eksportu"), windowTitle());
    return;
  }
  lblStan->setText(QStringLiteral("Zakończono eksport"));
}

// ---------------------------------------------------------------- entries

namespace fmWPFEksport {
void EksportPrognozyWPF() {
  // The dialog is built while the hourglass exists, which covers the queries opened in its
  // constructor; the inner scope ends before exec, so the modal run shows none. The parent is the
  // session window's OknoRodzica when a session window exists, else none.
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
  // Same pattern as the forecast export: built under the hourglass, then run modally and destroyed
  // by unique_ptr after exec returns.
  std::unique_ptr<TfrmWPFImport> okno;
  {
    TKlepsydra klepsydra;
    okno = std::make_unique<TfrmWPFImport>(Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  }
  okno->exec();
}
}  // namespace fmWPFImport

namespace fmWPFWnioskiEksport {
void EksportWnioskowWPF() {
  // Same pattern: the constructor's queries for units and requests run under the hourglass, the
  // modal run without it.
  std::unique_ptr<TfrmWPFWnioskiEksport> okno;
  {
    TKlepsydra klepsydra;
    okno = std::make_unique<TfrmWPFWnioskiEksport>(Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  }
  okno->exec();
}
}  // namespace fmWPFWnioskiEksport
