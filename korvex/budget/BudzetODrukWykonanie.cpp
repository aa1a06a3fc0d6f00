#include "korvex/budget/BudzetODrukWykonanie.h"


#include "korvex/shell/AI_Date.h"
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

}  // namespace BudzetODrukWykonanie
