#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/sys/Currency.h"

namespace db {
class Connection;
class Dataset;
class ReadOnlySqlQuery;
}  // namespace db

// A unit's requests for changes of its plan (KX_WNIOSKI, versions in KX_WNIOSEK_J): numbering,
// approval within free funds, verification, rejection, archiving, acceptance into the plan
// versions of a resolution and its withdrawal, and the tasks proposed in versions. Every action
// reads the request's state from the database, asks its questions, and writes in one
// transaction: committed whole, or rolled back whole with the error shown.
namespace BudzetJWnioski {

// Request statuses (1 open, 21 sent, 9 accepted, 11 rejected, 10 archived).
constexpr int StOtwarty = 1, StWyslany = 21, StPrzyjety = 9, StOdrzucony = 11, StArchiwalny = 10;

bool Otwarty(int status);

// Texts of the status (columns STATUS, DATAZATW, DATAWERYF, DATAWYS, DATAWYSJST of the row) and
// of the subtype.
QString TekstStatusu(const QVariantMap& wniosek);
QString TekstPodtypu(const QVariant& podtyp);

// The state boxes "Pokaż wnioski: "; the default is the boxes ticked when the window opens.
struct Filtr {
  bool archiwalne = false, robocze = true, zatwierdzone = true, zweryfikowane = true, przyjete = true,
       odrzucone = false, wyslane = false;
};
// "Wszystkie": every box ticked, "archiwalne" included.
Filtr Wszystkie();
// Whether the list shows the request: the current budget year only; accepted into the current
// resolution or into none; in request mode (tryb 1) by the state boxes, in plan mode only the
// requests accepted into the current resolution.
bool Widoczny(const QVariantMap& wniosek, const QString& rokB, const QVariant& idUchwaly, int tryb, const Filtr& f);

// The request's current version: the accepted one, else the sent, the final, the newest working.
// 0 when the request has no live version.
int WersjaBiezaca(db::Connection& db, int idWniosku);

// "OK" of "Nowy wniosek": a request of the unit and year numbered nr, status 1, with its first
// version (number 1, status 0); with kopiuj, the content of the version idZrodla is copied into
// it. The unit's row is locked while numbering (no wait), so another workstation cannot take the
// same number meanwhile. The new request's key; 0 when refused (message shown) or failed.
int NowyWniosek(db::Connection& db, int idJB, const QString& rokB, const QString& nr, bool kopiuj, int idZrodla);
// Whether no other request of the unit and year holds the number (exact comparison).
bool NumerWolny(db::Connection& db, int idJB, const QString& rokB, const QString& nr, int idWniosku);

// One field of the request as the edit panel and the text bands change it: "NR_W", "DATA_W"
// (null: no date), "PODTYP" (2 or 3), "ID_DECYD" (null: none), "TRESC_W", "UWAGI", "UWAGIJST"
// (cut at the first NUL). Written with the last change and its author as one transaction. The
// panel's fields belong to open requests only; a number is checked under the unit's lock, and
// one that another request of the unit and year holds is refused with its message. True when
// written; false when refused (message shown) or failed (rolled back, error shown).
bool ZapiszPole(db::Connection& db, int idWniosku, const QString& pole, const QVariant& wartosc);

// "Informacje dodatkowe": who made, approved, verified and last changed the request, each as
// "name, date"; empty when not done. Names are the users' first names and surnames (the login
// when they have none).
struct Osoby {
  QString sporzadzil, zatwierdzil, zweryfikowal, zmienial;
};
Osoby OsobyWniosku(db::Connection& db, int idWniosku);

// ---- free funds
// Commitment by budget line (KluczLinii); lines not in it count as 0.
using Zaangazowanie = QHash<QString, Currency>;
QString KluczLinii(const QString& dzial, const QString& rozdzial, const QString& par, const QString& par4,
                   int idZadania);
// Reads the open per-line commitment query (DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, ZAANGAZOWANIE).
Zaangazowanie ZaangazowanieZ(db::Dataset& qryZaangazowanie);
// The check runs whenever the commitment register is installed, not only while the commitment
// column is ticked.
bool SprawdzacWolneSrodki(bool rejestrZainstalowany, bool kolumnaZaangazowania);
// One expenditure line of the request version whose plan after the change no longer covers the
// commitment: the plan after changes as of the request's date (a line without plan counts 0),
// the requested change and the commitment.
struct PrzekroczonaLinia {
  QString dzial, rozdzial, par, par4;
  int idZadania = 0;
  Currency planPoZ, zmiana, zaangazowanie;
  QString Opis() const;  // "R=75023 P=4210     10000.0000 + -3000.0000 < 8000.0000"
};
// The failing lines of the request's version idSpraw (flow "W"), the request side and the plan
// side summed separately per line before they are compared.
std::vector<PrzekroczonaLinia> PrzekroczoneLinie(db::Connection& db, int idWniosku, int idSpraw,
                                                 const Zaangazowanie& zaang);

// ---- actions; each returns true when it wrote something
// "Zatwierdź". sprawdzWolne: the free-funds check is to run; zaang gives the commitment as of
// the request's date (called only then). The failing lines go to linie when given.
bool Zatwierdz(db::Connection& db, int idWniosku, bool sprawdzWolne,
               const std::function<Zaangazowanie(int idJB, const QDate& od, const QDate& doDnia)>& zaang,
               QStringList* linie = nullptr);
// "Weryfikuj (wer. ostat.)".
bool Weryfikuj(db::Connection& db, int idWniosku);
// "Odrzuć": the request and its sent (else final) version become rejected.
bool Odrzuc(db::Connection& db, int idWniosku);
// "Przenieś do archiwum": the request and all its versions.
bool Archiwizuj(db::Connection& db, int idWniosku);
// "Włącz do uchwały": the current version's positions (task markers left out) are added into
// every plan version of the unit and resolution that is not archived (one working version is
// created when none is live), the request and its version become accepted and the tasks
// proposed in the version are approved: all in one transaction.
bool WlaczDoUchwaly(db::Connection& db, int idWniosku, int idUchwaly);
// "Usuń z uchwały": the exact counterpart, also one transaction; the approved task copies of the
// request's versions are removed and the validity of the tasks' earlier entries restored.
bool UsunZUchwaly(db::Connection& db, int idWniosku);
// Told after each position merged into a plan version (tests inject failures here).
std::function<void()>& PoScaleniuPozycji();

// ---- tasks proposed in versions (tryb 0 plan versions, 1 request versions)
// Approves the proposals of the version (one task, or all with idZadania 0) without a commit:
// each proposal without a newer history entry gets an approved copy with the next history
// number, the validity of the task's earlier entry closed on the day before.
void ZatwierdzZadaniaWersji(db::Connection& db, int tryb, int idSpraw, int idZadania);
// The same as one transaction; false after a failure (reported).
bool ZatwierdzZadania(db::Connection& db, int tryb, int idSpraw, int idZadania);
// Deletes the approved copy of the task made for the version (all tasks with idZadania 0)
// without a commit, giving the earlier entry that the approval closed its validity back.
void UsunZatwierdzoneZadaniaWersji(db::Connection& db, int idSpraw, int idZadania);
// "Odtwierdź zadanie" after the question, as one transaction; false when declined or failed.
bool OdtwierdzZadanie(db::Connection& db, int idSpraw, int idZadania);

// The proposals of the version for the kind ("R" or "F") and unit, newest history first within a
// task code, each with its status text in SSTATUS: "Nowe" or "Zmiana" by the version's marker
// position, then "-zatwierdzone" when the version has approved it, else "-wniosek".
QString SqlPropozycji(int tryb);
void OtworzPropozycje(db::ReadOnlySqlQuery& q, int tryb, int idSpraw, const QString& rodzaj, int idJB);
// The unit's dictionary tasks of the kind valid on the day (the choice of "Nowa wersja").
QString SqlZadanAktualnych();
void OtworzZadaniaAktualne(db::ReadOnlySqlQuery& q, const QDate& dzien, const QString& rodzaj, int idJB);
// Approved copies of the task made for the version.
int ZatwierdzonychKopii(db::Connection& db, int idSpraw, int idZadania);
// Proposals of the version not approved yet.
int NiezatwierdzonychPropozycji(db::Connection& db, int idSpraw);
// Whether a newer proposal of the task waits in an open request (tryb 1) or a working plan
// version (tryb 0) of the unit.
bool JestNowszaPropozycja(db::Connection& db, int tryb, int idZadania, int idZHist, int idJB);
// The marker position of a task proposed in the version ("N" a new task, "Z" a new version),
// written and committed; a marker already there is kept.
bool ZapiszZnacznikZadania(db::Connection& db, int tryb, int idSpraw, int idZadania, const QString& statKontr);
// The marker's STAT_KONTR; empty without a marker.
QString ZnacznikZadania(db::Connection& db, int tryb, int idSpraw, int idZadania);

}  // namespace BudzetJWnioski
