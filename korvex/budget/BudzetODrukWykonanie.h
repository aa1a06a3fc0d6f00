#pragma once
// The print run of the overall budget: the reference of the plan-after-changes lookups, the flow
// letters a run uses, the script functions the templates call, the guard that restores the
// headers and closes the wait window however the run ends, and the working print of the plan
// page.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class QWidget;
class QTime;
struct TOpcjeDrukuBO;
class TfrmBudzetO;
class TfrmBudzetODruk;
struct TOpcjeZadan;
namespace db {
class Dataset;
}
namespace report {
class Report;
}

namespace BudzetODrukWykonanie {

// The resolution the lookups refer to.
struct TUchwalaOdniesienia {
  int id = 0;
  QDate dataUOD;
  int kolejU = 0;
  int rokB = 0;
  QString typSpr;
};
struct TOdniesienie {
  QString rok;
  QDate data;
  int id = 0;
  int kolej = 0;
};
// The current resolution, or with "układ wykonawczy do uchwały " the arrangement's resolution
// (uklad). For the plan resolution the previous year after all its changes: year ROKB - 1, date
// 31 December of ROKB, id and order -1.
TOdniesienie Odniesienie(const TUchwalaOdniesienia& biezaca, const TUchwalaOdniesienia* uklad);

// The flow letters a run sets for the kind (sub-version of kind 14).
QString PrzeplywyRunu(int rodzaj, int subVer, const QString& dotychczasowe);

// The script functions of the templates ("A_DATETOSTR", "IS_U_ON_LIST", "REPLICATE"); ids of the
// executive-arrangement resolutions of the last run.
QVariant FunkcjaUzytkownika(const QString& nazwa, const QVariantList& argumenty, const QList<int>& uchwalyUkladu);
void RejestrujFunkcje(report::Report& r, std::function<QList<int>()> uchwalyUkladu);

// Shows the wait window and replaces the header placeholders while it lives; closes the window
// and restores the headers on every way out.
class TStraznikRunu {
 public:
  TStraznikRunu(std::function<void(int)> convertNag, bool czekaj = true);
  ~TStraznikRunu();
  TStraznikRunu(const TStraznikRunu&) = delete;
  TStraznikRunu& operator=(const TStraznikRunu&) = delete;

 private:
  std::function<void(int)> convertNag_;
  bool czekaj_;
};

// The working print: the template of FRM_O.ini [Roboczy] Frf0, loaded from the reports folder,
// shows the paragraph level of the plan page as "frxRoboczy". A missing or foreign template is an
// error naming the file.
struct TDaneRoboczego {
  QString nrU, wersja, przeplyw;
  QDate dataU;
};
void WydrukRoboczy(report::Report& r, db::Dataset& qryBOrgPar, const QString& folder, const TDaneRoboczego& dane);

// The report variables of the print page's controls (headers as they stand); with the window,
// also the level of its plan page.
QVariantMap ZmienneRaportu(const TfrmBudzetODruk& s, const TfrmBudzetO* okno = nullptr);

// The task options of the page's controls, for the budget year already in o.
void OpcjeStrony(TOpcjeZadan& o, const TfrmBudzetODruk& s);

// What a run reads of the print page and the current resolution (lists through ListaWybranych).
TOpcjeDrukuBO OpcjeDrukuBO(TfrmBudzetODruk& s, const TfrmBudzetO& okno);
// The message of the first list that cannot be read, empty when all can.
QString ListaOdrzucona(const TOpcjeDrukuBO& o);
// A trace line: the label padded with "." to 20, then its start, end and duration.
QString LiniaSladu(const QString& etykieta, const QTime& start, const QTime& koniec);

// The kinds the run prints in this version.
bool RodzajDostepny(int rodzaj);
// "Drukuj" of the page for the current kind and format: builds the datasets, loads the template,
// gives it variables and functions and shows the preview (the designer when asked for).
void Drukuj(TfrmBudzetODruk& s, TfrmBudzetO& okno);

}  // namespace BudzetODrukWykonanie
