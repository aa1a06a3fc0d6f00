/*
 * Runs an overall budget print from the print dialog: Drukuj checks the kind and format, gathers
 * the dialog's options, builds the datasets, loads the template, sets variables and functions,
 * adjusts the layout and shows the preview. Task kinds 5, 7 and 13 go through TOpcjeZadan and
 * TBudzetODrukZadania; the other kinds gather TOpcjeDrukuBO and build through TBudowaDrukuBO with
 * the reference module. TStraznikRunu brackets the build and template preparation, showing the
 * wait indicator and swapping the header edits to marker-substituted text, and undoes both on
 * leaving. Resolution fields come from the core module's current resolution row, and a ReportError
 * thrown along the way ends the run with a message.
 */
#include "korvex/budget/BudzetODrukWykonanie.h"


#include <QCheckBox>
#include <QCoreApplication>
#include <QLocale>
#include <QTime>
#include <optional>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "korvex/budget/BudowaDrukuBO.h"
#include "korvex/budget/BudzetODrukZadania.h"
#include "korvex/budget/StopkaDruku.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetO.h"
#include "korvex/budget/fmBudzetODruk.h"
#include "korvex/shell/AI_Date.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportError.h"
#include "platform/report/Template.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/report/Report.h"
#include "platform/sys/IniFile.h"

namespace BudzetODrukWykonanie {

TOdniesienie Odniesienie(const TUchwalaOdniesienia& biezaca, const TUchwalaOdniesienia* uklad) {
  const TUchwalaOdniesienia& u = uklad ? *uklad : biezaca;
  // For a plan (TYPSPR "KX") the reference is the previous year, 31 December of the budget year
  // and ids -1, whatever the arrangement act; e.g. budget year 2024 gives "2023" and 2024-12-31.
  // Otherwise date, id and sequence come from the arrangement act if given, else the current act,
  // while the year always comes from the current act.
  TOdniesienie o{QString::number(biezaca.rokB), u.dataUOD, u.id, u.kolejU};
  if (biezaca.typSpr.trimmed() == QLatin1String("KX")) {
    o.rok = QString::number(biezaca.rokB - 1);
    o.data = QDate(biezaca.rokB, 12, 31);
    o.id = -1;
    o.kolej = -1;
  }
  return o;
}

QString PrzeplywyRunu(int rodzaj, int subVer, const QString& dotychczasowe) {
  // Entries are the flows of kinds 0..13 in order; kind 8 has "D S" with a blank.
  static const char* const kLitery[] = {"D", "D", "W", "W", "PR", "W", "DWS", "W", "D S", "W", "DWS", "DWS", "DWS", "W"};
  if (rodzaj >= 0 && rodzaj <= 13) return QString::fromLatin1(kLitery[rodzaj]);
  // Kind 14 sets flows only for sub-versions 1 and 2; its other sub-versions, and kinds outside
  // 0..14, keep the previous value, which the caller stores back.
  if (rodzaj == 14) {
    if (subVer == 2) return QStringLiteral("W");
    if (subVer == 1) return QStringLiteral("DWSPR");
  }
  return dotychczasowe;
}

QVariant FunkcjaUzytkownika(const QString& nazwa, const QVariantList& a, const QList<int>& uchwalyUkladu) {
  // Names match case-insensitively; a missing argument reads as null through value(), and an
  // unknown name gives a null QVariant.
  const QString n = nazwa.toUpper();
  if (n == QLatin1String("A_DATETOSTR")) return AI_Date::DataSlownie(a.value(0).toDate());
  if (n == QLatin1String("IS_U_ON_LIST")) return uchwalyUkladu.contains(a.value(0).toInt());
  if (n == QLatin1String("REPLICATE")) {
    const QString t = a.value(1).toString();
    // Arguments are count, then text: REPLICATE(300, "ab") gives 255 copies of 'a', and a negative
    // count or empty text gives an empty string.
    const int ile = qBound(0, a.value(0).toInt(), 255);  // the length is a byte
    return t.isEmpty() ? QString() : QString(ile, t.at(0));
  }
  return {};
}

void RejestrujFunkcje(report::Report& r, std::function<QList<int>()> uchwalyUkladu) {
  // Each function captures the provider rather than a list, so the act ids are read again at every
  // call, from the state at report evaluation; an empty provider makes IS_U_ON_LIST always false.
  for (const char* n : {"A_DATETOSTR", "IS_U_ON_LIST", "REPLICATE"}) {
    const QString nazwa = QString::fromLatin1(n);
    r.setFunction(nazwa, [nazwa, uchwalyUkladu](const QVariantList& a) {
      return FunkcjaUzytkownika(nazwa, a, uchwalyUkladu ? uchwalyUkladu() : QList<int>{});
    });
  }
}

TStraznikRunu::TStraznikRunu(std::function<void(int)> convertNag, bool czekaj)
    : convertNag_(std::move(convertNag)), czekaj_(czekaj) {
  // The wait indicator appears before the headers are converted with mode 0.
  if (czekaj_) fmCzekajObliczenia::PokazCzekaj(QString{});
  // If the conversion throws, the object is never constructed and its destructor will not run, so
  // the indicator is withdrawn here before rethrowing.
  try {
    if (convertNag_) convertNag_(0);
  } catch (...) {
    if (czekaj_) fmCzekajObliczenia::CofnijCzekaj();
    throw;
  }
}

TStraznikRunu::~TStraznikRunu() {
  if (czekaj_) fmCzekajObliczenia::CofnijCzekaj();
  try {
    if (convertNag_) convertNag_(1);
  } catch (...) {
    // a destructor must not throw; the headers stay as they were
  }
}

void WydrukRoboczy(report::Report& r, db::Dataset& qryBOrgPar, const QString& folder, const TDaneRoboczego& dane) {
  // The folder is joined straight to the file name, so it must end with a separator, as Drukuj
  // ensures.
  const QString szablon =
      sys::IniFile(folder + QStringLiteral("FRM_O.ini")).value(QStringLiteral("Roboczy"), QStringLiteral("Frf0"), {}).trimmed();
  // the name resolves inside the reports folder; a missing file is an error naming it
  r.load(folder, szablon);
  // Variables from an earlier load are dropped before this print's own are set.
  r.clearVariables();
  r.setVariable(QStringLiteral("UchwalaNr"), dane.nrU.trimmed());
  r.setVariable(QStringLiteral("UchwalaData"), dane.dataU);
  r.setVariable(QStringLiteral("Wersja"), dane.wersja);
  r.setVariable(QStringLiteral("Przeplyw"), dane.przeplyw);
  r.setDataset(QStringLiteral("frxRoboczy"), qryBOrgPar);
}

QVariantMap ZmienneRaportu(const TfrmBudzetODruk& s, const TfrmBudzetO* okno) {
  const BudzetOUstawienia::TUstawieniaDotacji& d = s.FDotacje;
  // Mode 0 is the automatic one: it feeds IsDotOpis and picks the standard lists for the expense
  // dotations below.
  const bool automat = d.sposob == 0;
  const BudzetODruk::TFormatO* f = s.BiezacyFormat();
  // IsRezWyn is false whenever its checkbox is hidden, whatever its state; PgFtNum_IsNum is true
  // for any number format but the first.
  QVariantMap v{{QStringLiteral("dataParStan"), s.edParDataStan->date()},
                {QStringLiteral("dataParWyk"), s.edParDataWyk->date()},
                {QStringLiteral("dataParPWyk"), s.edParDataPWyk->date()},
                {QStringLiteral("IsZadN"), s.cbZadN->isChecked()},
                {QStringLiteral("IsDotOpis"), automat},
                {QStringLiteral("IsDotZad"), s.cbGrZDot->isChecked()},
                {QStringLiteral("RezGrZ"), s.edRezGrZ->text()},
                {QStringLiteral("IsRezWyn"), !s.cbRezWyn->isHidden() && s.cbRezWyn->isChecked()},
                {QStringLiteral("ParFRF"), f ? f->Param : QString()},
                {QStringLiteral("Przeplyw"), s.FPrzeplywy},
                {QStringLiteral("Grosze"), s.cbGrosze->isChecked()},
                {QStringLiteral("UkryjPozZerowe"), s.cbHidePosZero->isChecked()},
                {QStringLiteral("DrukujKodZ"), s.cbDrukKodZ->isChecked()},
                {QStringLiteral("DrukujPar"), s.cbDrukPar->isChecked()},
                {QStringLiteral("UkladWyk"), s.cbUklWyk->isChecked()},
                {QStringLiteral("DrukZadPuste"), s.cbDrZad0->isChecked()},
                {QStringLiteral("PgFtIsText"), s.cbPgFtText->isChecked()},
                {QStringLiteral("PgFtNum_Start"), s.NumPg->value()},
                {QStringLiteral("PgFtNum_IsNum"), s.rgPgFtNumFormat->ItemIndex() != 0},
                {QStringLiteral("PgFtNum_IsSep"), s.cbPgFtNumSeparator->isChecked()},
                {QStringLiteral("PgFtNum_Format"), s.rgPgFtNumFormat->ItemIndex()},
                {QStringLiteral("PgFtNum_Text"), s.rgPgFtNumText->ItemIndex()},
                {QStringLiteral("PgFtNum_Align"), s.rgPgFtNumAlign->ItemIndex()},
                {QStringLiteral("TylkoZmiany"), s.rgZmW->ItemIndex() == 1},
                {QStringLiteral("PoziomK"), s.rgPoziomK->ItemIndex()},
                {QStringLiteral("PoziomKt"), s.rgPoziomK->TekstWybranej()},
                {QStringLiteral("PoziomK1"), s.rgPoziomK1->ItemIndex()},
                {QStringLiteral("PoziomKt1"), s.rgPoziomK1->TekstWybranej()},
                {QStringLiteral("grupa_zadanie"), s.rgPoziomK->TekstWybranej().contains(QLatin1String("grupa, zadanie"))},
                {QStringLiteral("DrukZadStd"), s.cbDrukZadStd->isChecked()},
                {QStringLiteral("TypJed"), s.rgTypyJ->ItemIndex()},
                {QStringLiteral("TypPG_JST"), dmMain::TypJST == QLatin1String("M")},
                {QStringLiteral("IsSumZad"), s.cbSumRZ->isChecked()},
                {QStringLiteral("IsSumGrP"), s.cbSumGrP->isChecked()},
                {QStringLiteral("Nag0"), s.Nag0->toPlainText()},
                {QStringLiteral("Nag1"), s.Nag1->toPlainText()},
                {QStringLiteral("Nag2"), s.Nag2->toPlainText()},
                {QStringLiteral("Nag0f"), s.Nag0f->toPlainText()}};
  const auto& kody = BudzetOUstawienia::KodyDotacji();
  const auto& standard = BudzetOUstawienia::KodyStandardowe();
  for (int i = 0; i < BudzetOUstawienia::kLiczbaDotacji; ++i) {
    // expenses "Automatycznie": the standard group of the same kind
    const bool wydatki = i < 6;
    // The first six dotation codes are expenses; revenue codes read their own list in either mode.
    v.insert(kody[i], wydatki && automat ? d.Lista(standard[i]) : d.Lista(kody[i]));
  }
  const QMap<QString, QString> grupy = s.ZmienneGrupList();
  // Inserted after the fixed entries, so a group-list variable of the same name would replace a
  // fixed one.
  for (auto it = grupy.begin(); it != grupy.end(); ++it) v.insert(it.key(), it.value());
  v.insert(QStringLiteral("PrefixStdM"), StopkaDruku::PrefiksStd(QStringLiteral("pzM")));
  v.insert(QStringLiteral("PrefixStdB"), StopkaDruku::PrefiksStd(QStringLiteral("pzB")));
  // Without the main window no Poziom is set; otherwise the first checked of Z, D and R decides,
  // and P is the fallback.
  if (okno)
    v.insert(QStringLiteral("Poziom"), okno->rbZ->isChecked()   ? QStringLiteral("Z")
                                       : okno->rbD->isChecked() ? QStringLiteral("D")
                                       : okno->rbR->isChecked() ? QStringLiteral("R")
                                                                : QStringLiteral("P"));
  // the task-kind choice of the kind's own tab; other kinds leave it unset
  const int k = s.FRodzajWydruku;
  const BudzetODruk::TGrupaRadiowa* rodzajeZadan = k == 0 || k == 8   ? s.rgGrZDWD
                                                  : k == 2 || k == 9 ? s.rgGrZDW
                                                  : k == 12          ? s.rgRodzZ
                                                                     : nullptr;
  if (rodzajeZadan) v.insert(QStringLiteral("IsGrupaZ"), rodzajeZadan->ItemIndex());
  // Outside JST type "M" TypPG is always empty; in "M" it is set only when exactly one of G and P
  // is ticked, and stays unset when both or neither are.
  if (dmMain::TypJST != QLatin1String("M"))
    v.insert(QStringLiteral("TypPG"), QString());
  else if (s.cbTypPG_G->isChecked() != s.cbTypPG_P->isChecked())
    v.insert(QStringLiteral("TypPG"), s.cbTypPG_G->isChecked() ? QStringLiteral("G") : QStringLiteral("P"));
  return v;
}

void OpcjeStrony(TOpcjeZadan& o, const TfrmBudzetODruk& s) {
  o.zmienione = s.rgZmW->ItemIndex() == 0;
  o.zadaniaNadrz = s.cbZadN->isChecked();
  // the investment-plan flag tells the tasks apart only before 2011; later all tasks count
  o.wpi = o.rokB > 2010 || s.cbWPI->isChecked();
  o.biezace = s.cbBiez->isChecked();
  o.jednoroczne = s.cb1Rok->isChecked();
}

// Kinds 0..14 are printable.
bool RodzajDostepny(int rodzaj) { return rodzaj >= 0 && rodzaj < BudzetODruk::kLiczbaRodzajow; }

namespace {

// The act an executive arrangement belongs to: of the adopted acts of kind below 3 of the year,
// the latest dated before the current act's date.
std::optional<TUchwalaOdniesienia> UchwalaUkladu(db::Connection& db, int rokB, const QDate& dataUOD) {
  db::ReadOnlySqlQuery q(db);
  // FIRST 1 with both descending keys takes the latest act, the sequence breaking ties of equal
  // dates; the strict < leaves out acts of the current act's own date.
  q.setSql(QStringLiteral("SELECT FIRST 1 ID_UCHWALY, DATA_U, DATA_UOD, KOLEJ_U FROM KX_UCHWALY WHERE ROKB = :ROK AND "
                          "STATUS = 9 AND PODTYP < 3 AND DATA_UOD < :D ORDER BY DATA_UOD DESC, KOLEJ_U DESC"));
  // The year is bound as text.
  q.setParam(QStringLiteral("ROK"), QString::number(rokB));
  q.setParam(QStringLiteral("D"), dataUOD);
  q.open();
  // No earlier act means no arrangement reference.
  if (q.isEmpty()) return std::nullopt;
  TUchwalaOdniesienia u;
  u.id = q.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger();
  u.dataUOD = q.fieldByName(QStringLiteral("DATA_UOD")).asDate();
  u.kolejU = q.fieldByName(QStringLiteral("KOLEJ_U")).asInteger();
  u.rokB = rokB;
  return u;
}

// A field of the current resolution of the core module (null without one).
QVariant PoleUchwaly(const char* n) {
  db::SqlQuery& u = GlownyModulDanych().qryUchwaly;
  // An inactive or empty query gives null, so callers get 0 from toInt and an invalid date from
  // toDate.
  return u.isActive() && !u.isEmpty() ? u.fieldByName(QString::fromLatin1(n)).value() : QVariant();
}

// "G" or "P" when the installation has both parts and only one is ticked; empty for none.
QString CzescBudzetu(const TfrmBudzetODruk& s) {
  // Both or neither ticked means the whole budget and gives an empty part.
  if (dmMain::TypJST != QLatin1String("M") || s.cbTypPG_G->isChecked() == s.cbTypPG_P->isChecked()) return {};
  return s.cbTypPG_G->isChecked() ? QStringLiteral("G") : QStringLiteral("P");
}

QStringList Argumenty() {
  const std::optional<QStringList>& a = fmBudzetO::ArgumentyTestowe();
  // Test arguments, when set, replace the command line; otherwise the program name is dropped, so
  // value(1) is the second real argument.
  return a ? *a : QCoreApplication::arguments().mid(1);
}

QString Kropki(const QString& etykieta) {
  QString t = etykieta;
  while (t.size() < 20) t += u'.';
  return t;
}

QString Czas(const QTime& t) { return QLocale().toString(t, QLocale::LongFormat); }

}  // namespace

QString LiniaSladu(const QString& etykieta, const QTime& start, const QTime& koniec) {
  // msecsTo is negative when the run passes midnight and addMSecs wraps round, so 23:59:59 to
  // 00:00:01 gives 00:00:02.
  const QTime trwanie = QTime(0, 0).addMSecs(start.msecsTo(koniec));
  return Kropki(etykieta) + QStringLiteral(" START: ") + Czas(start) + QStringLiteral(" END: ") + Czas(koniec) +
         QStringLiteral(" DURATION: ") + Czas(trwanie);
}

TOpcjeDrukuBO OpcjeDrukuBO(TfrmBudzetODruk& s, const TfrmBudzetO& okno) {
  TOpcjeDrukuBO o;
  o.rodzaj = s.FRodzajWydruku;
  if (const BudzetODruk::TFormatO* f = s.BiezacyFormat()) {
    o.param = f->Param;
    o.subVer = f->SubVer;
  }
  TdtmMain& main = GlownyModulDanych();
  auto pole = PoleUchwaly;
  // ROKB is read as text, trimmed and parsed; a non-number or a missing row gives 0.
  o.rokB = pole("ROKB").toString().trimmed().toInt();
  o.dataU = pole("DATA_U").toDate();
  o.dataUOD = pole("DATA_UOD").toDate();
  o.kolejU = pole("KOLEJ_U").toInt();
  o.idUchwaly = pole("ID_UCHWALY").toInt();
  o.podtyp = pole("PODTYP").toInt();
  o.typSpr = pole("TYPSPR").toString().trimmed();
  o.idSpraw = okno.BiezacaWersja();
  // The executive arrangement applies only when ticked, for subtypes from 3 up where o.Plan() is
  // false, and only when an earlier adopted act exists; otherwise the arrangement fields keep
  // their defaults.
  if (s.cbUklWyk->isChecked() && o.podtyp >= 3 && !o.Plan())
    if (const auto uw = UchwalaUkladu(main.DB, o.rokB, o.dataUOD)) {
      o.ukladWyk = true;
      o.idUchwUW = uw->id;
      // The arrangement's DATA_U and DATA_UOD both take the act's DATA_UOD.
      o.dataUW = o.dataUODUW = uw->dataUOD;
      o.kolejUW = uw->kolejU;
    }
  o.poziom = s.rgPoziomK->TekstWybranej();
  o.poziomIndeks = s.rgPoziomK->ItemIndex();
  o.poziom1 = s.rgPoziomK1->TekstWybranej();
  o.poziom1Indeks = s.rgPoziomK1->ItemIndex();
  o.poziom1J = s.cbPoziomK1_J->isChecked();
  o.zadaniaNadrz = s.cbZadN->isChecked();
  // A hidden checkbox counts as unticked.
  o.jbParent = !s.cbJBparent->isHidden() && s.cbJBparent->isChecked();
  o.daneUbR = s.cbDaneUbR->isChecked();
  o.ukryjZerowe = s.cbHidePosZero->isChecked();
  o.stany = s.cbStany->isChecked();
  o.drukPar = s.cbDrukPar->isChecked();
  o.zmW = s.rgZmW->ItemIndex();
  o.jbZm = s.rgJBZm->ItemIndex();
  o.czesc = CzescBudzetu(s);
  // An empty reserve text leaves rezWyn at its default.
  if (!s.edRezWyn->text().trimmed().isEmpty()) o.rezWyn = s.edRezWyn->text().trimmed();
  o.zrTypZr = s.rgZrTypZr->ItemIndex();
  // The second argument is compared with "j-y" ignoring case.
  o.jy = Argumenty().value(1).compare(QLatin1String("j-y"), Qt::CaseInsensitive) == 0;
  o.trace = okno.cbTrace->isChecked();

  // Marked lists come from the dialog's own ListaWybranych for the given list kind; a missing
  // amount checkbox gives wKwotach false.
  auto lista = [&s](TWyborDruku& w, BudzetODruk::TGrupaRadiowa* rg, QCheckBox* cb, int rodzaj) {
    w.wybrane = rg->ItemIndex() == 1;
    w.wKwotach = cb && cb->isChecked();
    w.lista = s.ListaWybranych(rodzaj);
  };
  // the task-kind and revenue task-group grids keep no marked list: their current row
  auto siatka = [&s, &main](TWyborDruku& w, BudzetODruk::TGrupaRadiowa* rg, QCheckBox* cb, BudzetODruk::TSiatkaWyboru* g) {
    w.wybrane = rg->ItemIndex() == 1;
    w.wKwotach = cb && cb->isChecked();
    // List kind 4 parses integer keys and falls back to the grid's current key when nothing is
    // marked or the grid has no list.
    w.lista = BudzetODruk::ListaWybranych(4, w.wybrane, g->lista ? *g->lista : QString(), g->BiezacyKlucz(), main.DB);
  };
  lista(o.zrodla, s.rgZrFSel, s.cbZrFSel, 15);
  siatka(o.rodzajeZadD, s.rgGrZDWD, s.cbGrZDWD, s.gridGrZDWD);
  siatka(o.rodzajeZadW, s.rgGrZDW, s.cbGrZDW, s.gridGrZDW);
  lista(o.rozdzialy, s.rgRozdzSel, s.cbRozdzSel, 12);
  lista(o.zadaniaNadrzWyb, s.rgZadNSel, s.cbZadNSel, 13);
  siatka(o.grupyZadD, s.rgGrZDW0, s.cbGrZDW0, s.gridGrZDW0);
  lista(o.grupyZadW, s.rgGrZW, s.cbGrZW, 2);
  lista(o.grupyParD, s.rgGrParDSel, s.cbGrParDSel, 7);
  // Lists 3, 5 and 6 have no amount checkbox.
  lista(o.grupyParW, s.rgGrParSel, nullptr, 3);
  lista(o.sumyD, s.rgGrP0, nullptr, 5);
  lista(o.sumyW, s.rgGrP, nullptr, 6);
  lista(o.typyJ, s.rgTypyJ, s.cbTypyJ, 1);
  lista(o.rodzajeZad12, s.rgRodzZ, s.cbRodzZSel, 14);
  o.rodzZ = s.rgRodzZ->ItemIndex();
  o.dotacje = BudzetOZapytania::OpcjeDotacji(s.FDotacje);
  o.grPList = s.ZmienneGrupList();
  return o;
}

QString ListaOdrzucona(const TOpcjeDrukuBO& o) {
  // Checked in this fixed order; the first refusal's message is returned, and empty means every
  // list was read.
  for (const TWyborDruku* w : {&o.zrodla, &o.rodzajeZadD, &o.rodzajeZadW, &o.rozdzialy, &o.zadaniaNadrzWyb, &o.grupyZadD,
                               &o.grupyZadW, &o.grupyParD, &o.grupyParW, &o.sumyD, &o.sumyW, &o.typyJ, &o.rodzajeZad12})
    if (!w->lista.ok) return w->lista.blad;
  return {};
}

void Drukuj(TfrmBudzetODruk& s, TfrmBudzetO& okno) {
  const int k = s.FRodzajWydruku;
  if (!RodzajDostepny(k)) {
    gui::messageBox().show(QStringLiteral("Funkcja niedostępna w tej wersji programu."), QStringLiteral("INFORMACJA"));
    return;
  }
  const BudzetODruk::TFormatO* f = s.BiezacyFormat();
  // No format, or one without a template name, ends the run silently.
  if (!f || f->Fmt.trimmed().isEmpty()) return;
  const QString param = f->Param;
  // Kind 5 with '_', 'F' and 'R' together is refused before anything is built.
  if (k == 5 && param.contains(u'_') && param.contains(u'F') && param.contains(u'R')) {
    gui::messageBox().show(QStringLiteral("Tej formatki nie można wydrukować: zestawienie zadań ze źródłami "
                                          "finansowania nie łączy pochodzenia źródeł z podziałem na część bieżącą i "
                                          "majątkową. Wybierz inną formatkę."),
                           QStringLiteral("UWAGA"));
    return;
  }
  // Kinds 5, 7 and 13 are task statements with their own builder and options.
  const bool zadania = k == 5 || k == 7 || k == 13;
  const QTime startRunu = QTime::currentTime();
  const bool slad = okno.cbTrace->isChecked();
  auto sladz = [&](const QString& linia) {
    if (slad) okno.Slad(linia);
  };
  QString folder = Sesja().FrmPath;
  // A trailing '/' is added once because file names are joined straight to the folder; an empty
  // path stays empty.
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  TdtmMain& main = GlownyModulDanych();
  auto pole = PoleUchwaly;
  report::Report r;
  TBudzetODrukZadania zbiory(main.DB);
  TdtmBudzetODruk ref(main.DB);
  TBudowaDrukuBO budowa(main.DB, ref);
  try {
    // a missing template is reported before anything is built
    report::Report::templatePath(folder, f->Fmt);
    // Stored back on the dialog because ZmienneRaportu reads it as Przeplyw, so kinds that give no
    // flows keep the previous run's.
    s.FPrzeplywy = PrzeplywyRunu(k, f->SubVer, s.FPrzeplywy);
    if (!zadania) {
      // Gathered before the guard, so a refused list ends the run before any header is touched or
      // the wait indicator is shown.
      budowa.O = OpcjeDrukuBO(s, okno);
      // a list that cannot be read builds nothing
      const QString blad = ListaOdrzucona(budowa.O);
      if (!blad.isEmpty()) throw report::ReportError(blad);
    }
    sladz(QString());
    sladz(QString(70, u'-'));
    sladz(Kropki(QStringLiteral("START PRINT")) + QStringLiteral(" START: ") + Czas(startRunu));
    QPlainTextEdit* naglowki[] = {s.Nag0, s.Nag1, s.Nag2, s.Nag0f};
    QStringList kopie;
    // Mode 0 saves the four header texts and replaces their markers; mode 1 restores them only if
    // all four copies were saved.
    auto convertNag = [&](int tryb) {
      if (tryb == 0) {
        kopie.clear();
        for (QPlainTextEdit* n : naglowki) {
          kopie << n->toPlainText();
          n->setPlainText(s.ZamienZnaczniki(n->toPlainText()));
        }
      } else if (kopie.size() == int(std::size(naglowki))) {
        for (int i = 0; i < kopie.size(); ++i) naglowki[i]->setPlainText(kopie[i]);
      }
    };
    // Any TYPSPR other than "KX" counts as a change, an empty one included when there is no
    // current resolution.
    const bool zmiana = pole("TYPSPR").toString().trimmed() != QLatin1String("KX");
    const int rokB = pole("ROKB").toString().trimmed().toInt();
    {
      // Until this block ends the header edits hold substituted text; ZmienneRaportu reads them
      // inside the block, so Nag0..Nag0f reach the report substituted, and the originals return
      // before the preview.
      TStraznikRunu straznik(convertNag);
      if (zadania) {
        TOpcjeZadan o;
        o.rodzaj = k;
        o.param = param;
        o.rokB = rokB;
        o.dataUOD = pole("DATA_UOD").toDate();
        o.kolejU = pole("KOLEJ_U").toInt();
        o.idUchwaly = pole("ID_UCHWALY").toInt();
        o.idSpraw = okno.BiezacaWersja();
        o.zmiana = zmiana;
        // OpcjeStrony reads o.rokB, which is set above.
        OpcjeStrony(o, s);
        o.czesc = CzescBudzetu(s);
        // An unselected list is a default one, meaning no restriction.
        o.grupyZ = s.rgGrZ->ItemIndex() == 1 ? s.ListaWybranych(4) : BudzetODruk::TListaWybranych{};
        o.typyJ = s.rgTypyJ->ItemIndex() == 1 ? s.ListaWybranych(1) : BudzetODruk::TListaWybranych{};
        for (const BudzetODruk::TListaWybranych* l : {&o.grupyZ, &o.typyJ})
          if (!l->ok) throw report::ReportError(l->blad);
        zbiory.Buduj(o);
        sladz(LiniaSladu(QStringLiteral("CASE sequence"), startRunu, QTime::currentTime()));
      } else {
        // the expected-execution version and the dates of "Parametry formatki"
        db::ReadOnlySqlQuery& w = okno.M().qryPWykMain;
        const bool jestW = w.isActive() && !w.isEmpty();
        // Without an expected-execution row the id is 0 and the date invalid.
        ref.K.idPWyk = jestW ? w.fieldByName(QStringLiteral("ID_PWYK")).asInteger() : 0;
        ref.K.dataPWyk = jestW ? w.fieldByName(QStringLiteral("DATA_PWYK")).value().toDate() : QDate();
        ref.K.parDataStan = s.edParDataStan->date();
        ref.K.parDataWyk = s.edParDataWyk->date();
        ref.K.parDataPWyk = s.edParDataPWyk->date();
        // Preparation, kind build and post-build run in this order; the timing splits the kind
        // build ("CASE") from the post-build ("SQL").
        budowa.Przygotuj();
        budowa.BudujRodzaj();
        sladz(LiniaSladu(QStringLiteral("CASE sequence"), startRunu, QTime::currentTime()));
        const QTime startSql = QTime::currentTime();
        budowa.PoBudowie();
        // Trace lines gathered by the reference module are emitted and cleared, so they are not
        // shown twice.
        for (const QString& l : std::as_const(ref.TraceLinie)) sladz(l);
        ref.TraceLinie.clear();
        sladz(LiniaSladu(QStringLiteral("SQL sequence"), startSql, QTime::currentTime()));
      }
      r.load(folder, f->Fmt);
      r.clearVariables();
      const QVariantMap zmienne = ZmienneRaportu(s, &okno);
      for (auto it = zmienne.begin(); it != zmienne.end(); ++it) r.setVariable(it.key(), it.value());
      // Set after ZmienneRaportu, so these values win over any of the same name.
      r.setVariable(QStringLiteral("Korekta"), zmiana);
      r.setVariable(QStringLiteral("UchwalaNr"), pole("NR_U").toString().trimmed());
      r.setVariable(QStringLiteral("UchwalaData"), pole("DATA_U"));
      r.setVariable(QStringLiteral("RokB"), rokB);
      if (zadania) {
        zbiory.Przypisz(r);
        // Task prints pass no act ids, so IS_U_ON_LIST is always false for them.
        RejestrujFunkcje(r, {});
      } else {
        budowa.Przypisz(r);
        // the executive-arrangement acts of this run
        RejestrujFunkcje(r, [&budowa] {
          QList<int> ids;
          db::SqlQuery& q = budowa.qryUWdet;
          // ID_UCHWALY of every row is read at call time; an inactive query gives no ids.
          if (!q.isActive()) return ids;
          for (int i = 0; i < q.rowCount(); ++i) ids << q.valueAt(i, q.fieldByName(QStringLiteral("ID_UCHWALY"))).toInt();
          return ids;
        });
      }
      report::Template& t = r.layout();
      // 'p' scales the page to fit; 'g' reformats objects tagged 1 with two decimals or none,
      // following the Grosze checkbox.
      if (param.contains(u'p')) t.scaleToPage = true;
      const bool grosze = param.contains(u'g');
      const int zmianaCzcionki = s.SpinEdFontS->value();
      t.forEachObject([&](report::ReportObject& ob) {
        if (grosze && ob.tag == 1)
          ob.format = report::DisplayFormat::parse(s.cbGrosze->isChecked() ? QStringLiteral("%2.2n")
                                                                           : QStringLiteral("%2.0n"));
        // The font change is added to every object's size with a floor of 1: size 8 with change
        // -10 gives 1.
        if (zmianaCzcionki) ob.font.size = std::max(1.0, ob.font.size + zmianaCzcionki);
      });
      r.prepare();
    }
    // The preview runs after the guard, with the headers restored and the wait indicator
    // withdrawn.
    const QTime startRaportu = QTime::currentTime();
    sladz(LiniaSladu(QStringLiteral("after CASE sequence"), startRunu, startRaportu));
    PodgladWydruku::PokazWydruk(r, &s, okno.FProjektant.ZadanoProjektanta());
    const QTime koniec = QTime::currentTime();
    sladz(LiniaSladu(QStringLiteral("ShowReport sequence"), startRaportu, koniec));
    sladz(LiniaSladu(QStringLiteral("T O T A L"), startRunu, koniec));
    sladz(Kropki(QStringLiteral("END PRINT")) + Czas(koniec).rightJustified(30, u' '));
  } catch (const report::ReportError& e) {
    gui::messageBox().show(e.message(), QStringLiteral("BŁĄD"));
  }
}

}  // namespace BudzetODrukWykonanie
