#include "korvex/budget/BudzetODrukWykonanie.h"


#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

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
  static const char* const kLitery[] = {"D", "D", "W", "W", "PR", "W", "DWS", "W", "D S", "W", "DWS", "DWS", "DWS", "W"};
  if (rodzaj >= 0 && rodzaj <= 13) return QString::fromLatin1(kLitery[rodzaj]);
  if (rodzaj == 14) {
    if (subVer == 2) return QStringLiteral("W");
    if (subVer == 1) return QStringLiteral("DWSPR");
  }
  return dotychczasowe;
}

QVariant FunkcjaUzytkownika(const QString& nazwa, const QVariantList& a, const QList<int>& uchwalyUkladu) {
  const QString n = nazwa.toUpper();
  if (n == QLatin1String("A_DATETOSTR")) return AI_Date::DataSlownie(a.value(0).toDate());
  if (n == QLatin1String("IS_U_ON_LIST")) return uchwalyUkladu.contains(a.value(0).toInt());
  if (n == QLatin1String("REPLICATE")) {
    const QString t = a.value(1).toString();
    const int ile = qBound(0, a.value(0).toInt(), 255);  // the length is a byte
    return t.isEmpty() ? QString() : QString(ile, t.at(0));
  }
  return {};
}

void RejestrujFunkcje(report::Report& r, std::function<QList<int>()> uchwalyUkladu) {
  for (const char* n : {"A_DATETOSTR", "IS_U_ON_LIST", "REPLICATE"}) {
    const QString nazwa = QString::fromLatin1(n);
    r.setFunction(nazwa, [nazwa, uchwalyUkladu](const QVariantList& a) {
      return FunkcjaUzytkownika(nazwa, a, uchwalyUkladu ? uchwalyUkladu() : QList<int>{});
    });
  }
}

TStraznikRunu::TStraznikRunu(std::function<void(int)> convertNag, bool czekaj)
    : convertNag_(std::move(convertNag)), czekaj_(czekaj) {
  if (czekaj_) fmCzekajObliczenia::PokazCzekaj(QString{});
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
  const QString szablon =
      sys::IniFile(folder + QStringLiteral("FRM_O.ini")).value(QStringLiteral("Roboczy"), QStringLiteral("Frf0"), {}).trimmed();
  // the name resolves inside the reports folder; a missing file is an error naming it
  r.load(folder, szablon);
  r.clearVariables();
  r.setVariable(QStringLiteral("UchwalaNr"), dane.nrU.trimmed());
  r.setVariable(QStringLiteral("UchwalaData"), dane.dataU);
  r.setVariable(QStringLiteral("Wersja"), dane.wersja);
  r.setVariable(QStringLiteral("Przeplyw"), dane.przeplyw);
  r.setDataset(QStringLiteral("frxRoboczy"), qryBOrgPar);
}

QVariantMap ZmienneRaportu(const TfrmBudzetODruk& s, const TfrmBudzetO* okno) {
  const BudzetOUstawienia::TUstawieniaDotacji& d = s.FDotacje;
  const bool automat = d.sposob == 0;
  const BudzetODruk::TFormatO* f = s.BiezacyFormat();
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
    v.insert(kody[i], wydatki && automat ? d.Lista(standard[i]) : d.Lista(kody[i]));
  }
  const QMap<QString, QString> grupy = s.ZmienneGrupList();
  for (auto it = grupy.begin(); it != grupy.end(); ++it) v.insert(it.key(), it.value());
  v.insert(QStringLiteral("PrefixStdM"), StopkaDruku::PrefiksStd(QStringLiteral("pzM")));
  v.insert(QStringLiteral("PrefixStdB"), StopkaDruku::PrefiksStd(QStringLiteral("pzB")));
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

bool RodzajDostepny(int rodzaj) { return rodzaj == 5 || rodzaj == 7 || rodzaj == 13; }

void Drukuj(TfrmBudzetODruk& s, TfrmBudzetO& okno) {
  const int k = s.FRodzajWydruku;
  if (!RodzajDostepny(k)) {
    gui::messageBox().show(QStringLiteral("Funkcja niedostępna w tej wersji programu."), QStringLiteral("INFORMACJA"));
    return;
  }
  const BudzetODruk::TFormatO* f = s.BiezacyFormat();
  if (!f || f->Fmt.trimmed().isEmpty()) return;
  const QString param = f->Param;
  if (k == 5 && param.contains(u'_') && param.contains(u'F') && param.contains(u'R')) {
    gui::messageBox().show(QStringLiteral("Tej formatki nie można wydrukować: zestawienie zadań ze źródłami "
                                          "finansowania nie łączy pochodzenia źródeł z podziałem na część bieżącą i "
                                          "majątkową. Wybierz inną formatkę."),
                           QStringLiteral("UWAGA"));
    return;
  }
  QString folder = Sesja().FrmPath;
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  TdtmMain& main = GlownyModulDanych();
  db::SqlQuery& u = main.qryUchwaly;
  auto pole = [&u](const char* n) {
    return u.isActive() && !u.isEmpty() ? u.fieldByName(QString::fromLatin1(n)).value() : QVariant();
  };
  report::Report r;
  TBudzetODrukZadania zbiory(main.DB);
  try {
    // a missing template is reported before anything is built
    report::Report::templatePath(folder, f->Fmt);
    s.FPrzeplywy = PrzeplywyRunu(k, f->SubVer, s.FPrzeplywy);
    QPlainTextEdit* naglowki[] = {s.Nag0, s.Nag1, s.Nag2, s.Nag0f};
    QStringList kopie;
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
    {
      TStraznikRunu straznik(convertNag);
      TOpcjeZadan o;
      o.rodzaj = k;
      o.param = param;
      o.rokB = pole("ROKB").toString().trimmed().toInt();
      o.dataUOD = pole("DATA_UOD").toDate();
      o.kolejU = pole("KOLEJ_U").toInt();
      o.idUchwaly = pole("ID_UCHWALY").toInt();
      o.idSpraw = okno.BiezacaWersja();
      o.zmiana = pole("TYPSPR").toString().trimmed() != QLatin1String("KX");
      OpcjeStrony(o, s);
      if (dmMain::TypJST == QLatin1String("M") && s.cbTypPG_G->isChecked() != s.cbTypPG_P->isChecked())
        o.czesc = s.cbTypPG_G->isChecked() ? QStringLiteral("G") : QStringLiteral("P");
      o.grupyZ = s.rgGrZ->ItemIndex() == 1 ? s.ListaWybranych(4) : BudzetODruk::TListaWybranych{};
      o.typyJ = s.rgTypyJ->ItemIndex() == 1 ? s.ListaWybranych(1) : BudzetODruk::TListaWybranych{};
      for (const BudzetODruk::TListaWybranych* l : {&o.grupyZ, &o.typyJ})
        if (!l->ok) throw report::ReportError(l->blad);
      zbiory.Buduj(o);
      r.load(folder, f->Fmt);
      r.clearVariables();
      const QVariantMap zmienne = ZmienneRaportu(s, &okno);
      for (auto it = zmienne.begin(); it != zmienne.end(); ++it) r.setVariable(it.key(), it.value());
      r.setVariable(QStringLiteral("Korekta"), o.zmiana);
      r.setVariable(QStringLiteral("UchwalaNr"), pole("NR_U").toString().trimmed());
      r.setVariable(QStringLiteral("UchwalaData"), pole("DATA_U"));
      r.setVariable(QStringLiteral("RokB"), o.rokB);
      zbiory.Przypisz(r);
      RejestrujFunkcje(r, {});
      report::Template& t = r.layout();
      if (param.contains(u'p')) t.scaleToPage = true;
      const bool grosze = param.contains(u'g');
      const int zmiana = s.SpinEdFontS->value();
      t.forEachObject([&](report::ReportObject& ob) {
        if (grosze && ob.tag == 1)
          ob.format = report::DisplayFormat::parse(s.cbGrosze->isChecked() ? QStringLiteral("%2.2n")
                                                                           : QStringLiteral("%2.0n"));
        if (zmiana) ob.font.size = std::max(1.0, ob.font.size + zmiana);
      });
      r.prepare();
    }
    PodgladWydruku::PokazWydruk(r, &s, okno.FProjektant.ZadanoProjektanta());
  } catch (const report::ReportError& e) {
    gui::messageBox().show(e.message(), QStringLiteral("BŁĄD"));
  }
}

}  // namespace BudzetODrukWykonanie
