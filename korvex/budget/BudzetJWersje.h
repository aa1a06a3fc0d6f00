#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
class Dataset;
class MemTable;
}  // namespace db

// The versions of a unit's plan (mode 0, KX_BUDZET_J) or of a request (mode 1, KX_WNIOSEK_J):
// numbering, approval, archiving, the final version, and new versions filled by copying. Each
// action that writes more than one row is one transaction on the core connection: committed
// whole, or rolled back whole with "UWAGA! Wystąpił błąd zapisu..." shown.
namespace BudzetJWersje {

// Runs the work as one transaction on the connection: committed, or rolled back with the error
// shown (the save error when none is given); false after a rollback. SilentAbort rolls back
// without a message.
bool JednaTransakcja(db::Connection& db, const std::function<void()>& praca, const QString& blad = {});
QString TabelaWersji(int tryb);
QString TabelaPozycji(int tryb);

// A new working version of the unit under the resolution (in request mode: the request),
// numbered one above the highest number there, archived versions included. The unit's row of
// KX_S_JB is locked first (no wait), so two workstations cannot take one number: a clash shows
// the lock message and raises SilentAbort. Nothing is committed: the caller commits.
int NowaWersja(db::Connection& db, int tryb, int idJB, int idUchwaly);

// "Zatwierdź": a version of status 0 or 1 not yet approved gets its approval date and user;
// the status stays. False (nothing written) otherwise. Commits.
bool Zatwierdz(db::Connection& db, int tryb, int idSpraw);
// "Przenieś do archiwum": a version of status 0 or 1 becomes 10. Commits.
bool Archiwizuj(db::Connection& db, int tryb, int idSpraw);
// "Wersja ostateczna": the final version of its unit and resolution becomes working again and
// this one final, in one commit. Only for a working version (status 1 or 2): a final, adopted,
// archived or rejected one is refused (false, nothing written).
bool UstawOstateczna(db::Connection& db, int tryb, int idSpraw);

// Adds the positions of the unit's requests accepted into the resolution (their accepted
// versions, task markers left out) into the plan version. No commit.
void DodajWnioskiUchwalyDoWersji(db::Connection& db, int idUchwaly, int idJB, int idCel);

// The tasks proposed by the source version (approved entries, and proposals without one) become
// proposals of the target, each with the next history number of its task. No commit.
void KopiujZadaniaWersji(db::Connection& db, int idZrodla, int idCel);
// Copies task rows of the statement's result: mode 0 as proposals of the target (ID_UCHWALY
// minus the target), mode 1 as approved entries (plus the target), closing the validity of the
// task's previous entry. No commit.
void KopiujZadania(db::Connection& db, const QString& selectZadan, const QVariantMap& parametry, int tryb, int idCel);

// Copies the positions of the version (plan mode 0 or request mode 1) onto the target; the
// table of old to new position keys. No commit.
QHash<int, int> KopiujPozycje(db::Connection& db, int tryb, int idZrodla, int idCel);
// Copies the version's notes (flows, positions, sources; each keeps its kind letter), the splits
// and the proposed tasks onto the target, positions mapped by the table of old to new keys.
// No commit.
void KopiujZawartosc(db::Connection& db, int tryb, int idZrodla, int idCel, const QHash<int, int>& nowePozycje);
// A request version's content into another request version (the new request copied from the
// current one): positions with their notes, splits, notes and proposed tasks. No commit.
void KopiujWersjeWniosku(db::Connection& db, int idZrodla, int idCel);

// The justification of a flow of the version ("PRZB" / "PRZW"); empty when there is none.
QString Uzasadnienie(db::Connection& db, int tryb, int idSpraw, const QString& przeplyw);
// Stores the justification and commits; a text with nothing but blanks (also as rich text) is
// not stored, and an existing one emptied so is deleted.
void ZapiszUzasadnienie(db::Connection& db, int tryb, int idSpraw, const QString& przeplyw, const QString& tekst);

// New empty version with the accepted requests merged in; its key, 0 after a failure (reported).
int NowaPustaWersja(db::Connection& db, int idJB, int idUchwaly);
// New version holding a copy of the plan version: positions (in every flow), their splits and
// notes, the flow notes, the version's notes and its proposed tasks. 0 after a failure: then
// nothing is left, not even the version. The connection's auto-commit setting is restored.
int KopiujWersje(db::Connection& db, int idZrodla, int idJB, int idUchwaly);

// The recalculation of the previous year's plan before it is copied (rows of kbmPlanPrzepisany);
// whatever it does, the copy goes on with the rows as they then stand. The default leaves them.
std::function<void(db::MemTable&)>& PrzeliczeniePlanuPoprzedniegoRoku();

// New version from the previous year's plan (the rows given, task markers of flow "Z" left
// out), the previous year's splits of adopted versions put on the matching new positions (kind
// "P", this year, ID_UCHWALY 0), then the accepted requests merged in. Splits without a
// matching position are skipped and listed in one message. 0 after a failure (reported).
int PrzepiszPlanPoprzedniegoRoku(db::Connection& db, int idJB, int idUchwaly, int rokB, db::Dataset& wiersze);

}  // namespace BudzetJWersje
