/*
 * Writes the export file for the "Bestia" folder, either from the open forecast version or from
 * the open plan of undertakings. The public functions at the end choose the mode with TrybWPF and
 * TrybPrzedsiewziec, then run the dialog modally. Each time the dialog shows, FormShow proposes a
 * document number, and EditNumerChange keeps NumerDokumentu and the shown path in step with the
 * edit field. On "Wykonaj", Eksportuj fills a TBestiaWPF from the data modules, the chosen
 * resolution and PARAMS, then writes the file. zakres_ and prognoza_ hold the tables that object
 * points to until the file is written.
 */
#include "korvex/forecast/fmWPFBestia.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Klepsydra.h"
#include "korvex/forecast/BestiaWPF.h"
#include "korvex/forecast/DanePrzedsiewziecWPI.h"
#include "korvex/forecast/Wejscia.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/WinPath.h"

TfrmWPFBestia::TfrmWPFBestia(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmWPFBestia"));
  setWindowTitle(QStringLiteral("Eksport do Bestii"));
  ComboBoxKategorie = new QComboBox(this);
  ComboBoxKategorie->setObjectName(QStringLiteral("ComboBoxKategorie"));
  ComboBoxKategorie->setEditable(true);  // a category the list lacks may be typed
  ComboBoxKategorie->addItems({QStringLiteral("ProjektWPF"), QStringLiteral("WPF"), QStringLiteral("AutopoprawkaWPF"),
                               QStringLiteral("ZmianaWPF")});
  ComboBoxKategorie->setCurrentText(QStringLiteral("ProjektWPF"));
  EditNumer = new QLineEdit(this);
  EditNumer->setObjectName(QStringLiteral("EditNumer"));
  LabelPlik = new QLabel(this);
  LabelPlik->setObjectName(QStringLiteral("LabelPlik"));
  LabelPlik->setWordWrap(true);
  btnWykonaj = new QPushButton(QStringLiteral("Wykonaj"), this);
  btnWykonaj->setObjectName(QStringLiteral("btnWykonaj"));
  btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));

  auto* pola = new QGridLayout;
  pola->addWidget(new QLabel(QStringLiteral("Kategoria"), this), 0, 0);
  pola->addWidget(ComboBoxKategorie, 0, 1);
  pola->addWidget(new QLabel(QStringLiteral("Numer"), this), 1, 0);
  pola->addWidget(EditNumer, 1, 1);
  auto* przyciski = new QHBoxLayout;
  przyciski->addStretch();
  przyciski->addWidget(btnWykonaj);
  przyciski->addWidget(btnAnuluj);
  auto* uklad = new QVBoxLayout(this);
  uklad->addLayout(pola);
  uklad->addWidget(LabelPlik, 1);
  uklad->addLayout(przyciski);
  resize(457, 219);

  // Every keystroke recomputes the target path, so the label always shows the file that "Wykonaj"
  // would write.
  connect(EditNumer, &QLineEdit::textChanged, this, [this] { EditNumerChange(); });
  connect(btnWykonaj, &QPushButton::clicked, this, [this] { btnWykonajClick(); });
  connect(btnAnuluj, &QPushButton::clicked, this, [this] { btnAnulujClick(); });
}

TfrmWPFBestia::~TfrmWPFBestia() = default;

void TfrmWPFBestia::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // FormShow runs after the base handler on every show, so a reused dialog proposes the number
  // again instead of keeping the last edit.
  FormShow();
}

// The folder comes from the first non-empty source: the "BestiaDir" key in the configuration file,
// then the start-up setting, then "Bestia" appended to the program folder. The folder is created
// if needed, and AppError is thrown when that fails.
QString TfrmWPFBestia::KatalogBestii() {
  TParamsKX& p = ParamsKX();
  // the key as the configuration file holds it now; the settings read at start-up otherwise
  QString katalog = sys::WinPath::toLocal(
      sys::IniFile(p.PlikIni).value(QStringLiteral("Eksport obcy"), QStringLiteral("BestiaDir"), QString()).trimmed());
  if (katalog.isEmpty()) katalog = p.BestiaDir;
  if (katalog.isEmpty()) katalog = p.FolderProgramu + QStringLiteral("Bestia");
  if (!QDir().mkpath(katalog)) throw AppError(QStringLiteral("Nie można utworzyć folderu %1").arg(katalog));
  return katalog;
}

// May throw through KatalogBestii; EditNumerChange and btnWykonajClick catch it.
QString TfrmWPFBestia::SciezkaPliku() const {
  return QDir(KatalogBestii()).filePath(TBestiaWPF::NazwaPliku(NumerDokumentu));
}

// In forecast mode the number comes from the current row of the version list, otherwise from the
// database by the module's version id. In undertakings mode it is a fixed word. With neither mode
// set it stays empty.
void TfrmWPFBestia::FormShow() {
  NumerDokumentu.clear();
  if (TrybWPF) {
    if (TdtmWPF* m = dtmWPF(); m && m->qryProg.isActive() && !m->qryProg.isEmpty())
      NumerDokumentu = m->qryProg.fieldByName(QStringLiteral("NR")).asString();
    else if (m && m->IdWersji() != 0)  // a module made for one version has no list of versions
      NumerDokumentu = GlownyModulDanych().DB.value(QStringLiteral("select NR from KX_WPF_PROG where ID_WPF_PROG = :ID"),
                                                    {{QStringLiteral("ID"), m->IdWersji()}}).toString();
  } else if (TrybPrzedsiewziec) {
    NumerDokumentu = QStringLiteral("przedsiewziecia");
  }
  EditNumer->setText(NumerDokumentu);
  EditNumerChange();  // also when the text was already there
}

void TfrmWPFBestia::EditNumerChange() {
  // Eksportuj and SciezkaPliku read NumerDokumentu, not the edit field, so it must be copied here
  // first.
  NumerDokumentu = EditNumer->text();
  try {
    LabelPlik->setText(QDir::toNativeSeparators(SciezkaPliku()));
  } catch (const AppError& e) {
    // When the folder cannot be made, the label shows the error text in place of a path.
    LabelPlik->setText(e.message());
  }
}

void TfrmWPFBestia::btnAnulujClick() { reject(); }

namespace {

// The version the undertakings document carries: the adopted one of the resolution, else its
// newest version that is not rejected; 0 without one.
int wersjaUchwaly(db::Connection& c, const QVariant& idUchwaly) {
  const QVariantMap p{{QStringLiteral("ID_UCHWALY"), idUchwaly}};
  QVariant v = c.value(
      QStringLiteral("select ID_WPF_PROG from KX_WPF_PROG wp where wp.ID_UCHWALY=:ID_UCHWALY  and wp.STATUS=9"), p);
  // Only when no adopted version exists does the second query run; the ordering makes the newest
  // version come first.
  if (v.isNull())
    v = c.value(QStringLiteral("select ID_WPF_PROG from KX_WPF_PROG wp where wp.ID_UCHWALY=:ID_UCHWALY  and "
                               "wp.STATUS<>11 order by WERSJA desc"),
                p);
  return v.isNull() ? 0 : v.toInt();
}

void wypelnijZakres(TTabelaWPF& t, const QVector<TWPFwykonanieDane::TZakres>& zakres) {
  // The fields are rebuilt on every call, so a second export starts from an empty table with one
  // row per range entry.
  t.UsunPola();
  t.addField(QStringLiteral("ID"), db::FieldType::Integer);
  t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 40);
  t.addField(QStringLiteral("ROK"), db::FieldType::Integer);
  t.addField(QStringLiteral("OKRES"), db::FieldType::String, 10);
  t.open();
  for (const TWPFwykonanieDane::TZakres& z : zakres) t.appendRecord({z.ID_S_KOLUM, z.NAZWA, z.ROK, z.OKRES});
}

}  // namespace

// TBestiaWPF keeps only pointers to the tables. The version module built in undertakings mode
// therefore lives in prognoza_, and the range table lives in zakres_, until ZapiszDoPliku has run.
void TfrmWPFBestia::Eksportuj() {
  TdtmMain& dm = GlownyModulDanych();
  TBestiaWPF b(dm.DB);
  if (TrybWPF) {
    TdtmWPF* m = dtmWPF();
    if (!m) throw AppError(QStringLiteral("Brak otwartej prognozy WPF."));
    b.ZalacznikWPF = true;
    b.Prognoza = &m->memPrognoza;
    b.Wykonanie = &m->Wykonanie().MemTabela;
    wypelnijZakres(zakres_, m->Wykonanie().Zakres);
    b.Zakres = &zakres_;
    b.RokOd = QString::number(m->RokOd());
    // In forecast mode both last years are the forecast's end year. In undertakings mode the limit
    // year comes from the undertakings instead.
    b.OstRokLimituWydatkowWPF = b.OstRokPrognozyDluguWPF = QString::number(m->RokDo());
  } else {
    TDanePrzedsiewziecWPI* dane = DanePrzedsiewziecWPI();
    if (!dane || !dane->qryListZadWPI) throw AppError(QStringLiteral("Brak otwartego planu przedsięwzięć WPF."));
    const QVariant idUchwaly = dm.qryUchwalyWPF.isActive() && !dm.qryUchwalyWPF.isEmpty()
                                   ? dm.qryUchwalyWPF.fieldByName(QStringLiteral("ID_UCHWALY")).value()
                                   : QVariant();
    const int wersja = idUchwaly.isNull() ? 0 : wersjaUchwaly(dm.DB, idUchwaly);
    // A resolution without a usable version still exports, but with the undertakings attachment
    // only.
    b.ZalacznikWPF = wersja != 0;
    if (wersja != 0) {
      prognoza_ = std::make_unique<TdtmWPF>(dm.DB, wersja);
      prognoza_->OtworzWersje();
      b.Prognoza = &prognoza_->memPrognoza;
      b.Wykonanie = &prognoza_->Wykonanie().MemTabela;
      wypelnijZakres(zakres_, prognoza_->Wykonanie().Zakres);
      b.Zakres = &zakres_;
      b.RokOd = QString::number(prognoza_->RokOd());
      b.OstRokPrognozyDluguWPF = QString::number(prognoza_->RokDo());
    }
    b.ZalacznikPrzedsiewziec = true;
    b.UstawDanePrzedsiewziec(*dane);
    // the last year of the expenditure limits: the latest end of an undertaking
    db::Dataset& lista = *dane->qryListZadWPI;
    const db::Field& dataDo = lista.fieldByName(QStringLiteral("DATA_DO"));
    // Start value for the search for the latest end date. With DATA_DO values 2027-06-30 and
    // 2030-12-31 the year is "2030". With no valid dates it stays "1899".
    QDate ostatnia(1899, 12, 30);
    for (int r = 0; r < lista.rowCount(); ++r) {
      const QDate d = lista.valueAt(r, dataDo).toDate();
      if (d.isValid() && d > ostatnia) ostatnia = d;
    }
    b.OstRokLimituWydatkowWPF = QString::number(ostatnia.year());
  }
  // These fields are set only when a resolution row is current; otherwise they keep whatever
  // TBestiaWPF starts them with.
  if (dm.qryUchwalyWPF.isActive() && !dm.qryUchwalyWPF.isEmpty()) {
    b.RokBudzetowy = dm.qryUchwalyWPF.fieldByName(QStringLiteral("ROKB")).asString().trimmed();
    b.DataWejscia = dm.qryUchwalyWPF.fieldByName(QStringLiteral("DATA_UOD")).asDate();
    b.DataPodjecia = dm.qryUchwalyWPF.fieldByName(QStringLiteral("DATA_U")).asDate();
  }
  b.Kategoria = ComboBoxKategorie->currentText();
  b.Numer = NumerDokumentu;
  {
    db::Statement s(dm.DB, QStringLiteral("select NAZWA, TYPJST, WK, PK, GK, GT, PT, REGON from PARAMS"));
    s.execute();
    // Only the first PARAMS row is used; with no row the unit fields stay unset.
    if (s.next()) {
      b.NazwaJednostki = s.value(0).toString();
      b.TypJednostki = s.value(1).toString();
      b.WK = s.value(2).toString();
      b.PK = s.value(3).toString();
      b.GK = s.value(4).toString();
      b.GT = s.value(5).toString();
      b.PT = s.value(6).toString();
      b.Regon = s.value(7).toString();
    }
  }
  b.ZapiszDoPliku(SciezkaPliku());
}

// Errors are shown, not rethrown. The dialog is accepted whether or not the file was written.
void TfrmWPFBestia::btnWykonajClick() {
  bool zapisany = false;
  try {
    Eksportuj();
    zapisany = true;
  } catch (const std::exception& e) {
    const QString tekst =
        dynamic_cast<const AppError*>(&e) ? static_cast<const AppError&>(e).message() : QString::fromUtf8(e.what());
    Util::KomunikatWgTytuluOkno(this, QStringLiteral("Błąd podczas eksportu do bestii\r\n\r\n") + tekst,
                                QStringLiteral("BŁĄD"));
  }
  // Frees the version module loaded for undertakings mode, on success and on failure alike.
  prognoza_.reset();
  // the end is told only when the file was written
  if (zapisany)
    Util::KomunikatWgTytuluOkno(this, QStringLiteral("Zakończono eksport do bestii"), QStringLiteral("INFORMACJA"));
  accept();
}

namespace fmWPFBestia {
namespace {
// The two mode flags are always set opposite to each other. The dialog's parent is the session
// window's parent when a session window exists.
void pokaz(bool trybWPF) {
  TKlepsydra klepsydra;  // the hourglass stays while the dialog is open
  TfrmWPFBestia okno(Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  okno.TrybWPF = trybWPF;
  okno.TrybPrzedsiewziec = !trybWPF;
  okno.exec();
}
}  // namespace

void PokazEksportDoBestiiWPF() { pokaz(true); }
void PokazEksportDoBestiiPrzedsiewziec() { pokaz(false); }
}  // namespace fmWPFBestia
