#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "common/PrawaKorvexa.h"

// Routines of the core data module's unit that every feature of Korvex uses.
namespace db {
class Dataset;
}
namespace gui {
class DbGrid;
}

namespace dmMain {

// PARAMS.TYPJST of the installation: the kind of local government.
extern QString TypJST;
// CONF "TypB": 0 the acts are resolutions, 1 decisions.
extern int TrybDokumentow;

// Fills uConstSlw::NazwyPoziomowZadan with the task-level captions of CONF "ZPoz".
void WczytajPoziomyZadan();

// Posts a pending edit, reopens the dataset and goes back to the row it was on (the first row
// when that one is gone).
void OtworzPonownie(db::Dataset& ds);

// ---- single values and statements on the core connection (none of them commits)
// Failures: a unique-key violation shows "Wartosc musi byc unikalna!", a lock conflict
// "Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!" (also when quiet); other
// errors show the error box when showError; then quiet gives false, else the error is raised
// tagged with the routine's place.

// value := column "wartosc" of the first row (null when there is none). Returns false when quiet
// and the select failed (value then unassigned, or false for the two known conflicts).
bool WartoscSQL(const QString& sql, bool quiet, bool showError, QVariant& value, const QVariantMap& params = {});
// Strict form: the value, or the error raised.
QVariant WartoscSQL(const QString& sql, const QVariantMap& params = {});
bool WykonajSQL(const QString& sql, bool quiet, bool showError, const QVariantMap& params = {});
// A script with the SET TERM convention, no parameters. Either conflict warning is shown when it
// occurs; then, with showError, the database's message in an error box.
bool WykonajSkrypt(const QString& skrypt, bool quiet, bool showError);

// True when the commitment register's tables are installed (FK_DOKUMENTY exists and CONF
// "VerDBZ" is above 0).
bool JestRejestrZaangazowania();
// The key of the account with that login; null when there is none, 0 when the read failed.
QVariant IdUzytkownika(const QString& login);
// Copies the grid's dataset to the clipboard: a line of the field names of all its columns, then
// one line per row of the trimmed texts, cells ended by a tab and lines by CR LF. The dataset is
// left on its first row. Nothing happens without a dataset.
void KopiujSiatkeDoSchowka(gui::DbGrid* siatka);

// Every occurrence replaced left to right, case-sensitive, without rescanning the inserted text.
QString ZamienWszystko(const QString& tekst, const QString& szukany, const QString& nowy);
QStringList ZamienWLiscie(const QStringList& lista, const QString& szukany, const QString& nowy);
// The Polish word form after a number: forma1 for 1, forma2 for ..11 to ..19, forma4 for
// numbers ending in 2, 3, 4, forma3 otherwise ("uchwała", "uchwał", "uchwał", "uchwały").
QString FormaLiczebnika(qint64 liczba, const QString& forma1, const QString& forma2, const QString& forma3,
                        const QString& forma4);

// ---- rights checks (account 0 = the logged user)

// Access levels of the checks: TPoziomDostepu and PoziomDostepu in common/PrawaKorvexa.h.
// Codes outside the catalogue that every logged user may use ("Hasło", "O programie ...").
bool KodZawszeDozwolony(const QString& kod);
// The catalogue entry whose right governs a code of the menu: the code itself, or for the four
// codes without an entry of their own ("P_BW", "R_PWk", "S_KlUE", "P_LimWPF") the entry of the
// same work ("P_W", "R_PW", "S_UE", "WPF_prz").
QString KodWKatalogu(const QString& kod);
// The access level to a function code of the rights catalogue. A code the catalogue does not
// know gives no access, unless it is one of the codes that are always allowed.
int Uprawnienie(const QString& kod, int konto = 0);
// The refusal of a routine called without its right (the button may be stale, or the routine
// called from elsewhere): the information "Brak uprawnień do wybranej opcji" shown, false returned.
bool OdmowaUprawnien();
// The access level to a budget unit: the better of the right to all units ("I_JB") and the
// account's own right to that unit.
int UprawnienieDoJednostki(int idJb, int konto = 0);
// Loads the account's unit rights into the cache of the core data module.
void WczytajUprawnieniaJednostek(int konto);
// PrawaKonta on the core connection.
void PrawaKonta(int konto, QByteArray& r, QByteArray& w, int idJb = -1);

// ---- session record and event log

// Writes the event of the code when the code is logged (its SEC_LOG_TRYB is 1); commits.
// Returns 1 when a row was written.
int ZapiszZdarzenie(const QString& kod);
// Mode 1 with "SESSION_START" or "SESSION_STOP" opens or closes the session record; mode 0
// writes the event of that code. Every statement is committed at once.
int ZapiszDziennik(const QString& nazwa, int tryb);
// Inserts the S_SEC_LOG_S row of one of the main window's seven event codes and commits; false
// for any other code or when the insert fails.
bool UzupelnijKodyZdarzen(const QString& kod);
// True when the session and event tables are in the schema (the upgrade creates them).
bool JestDziennikZdarzen();

// ---- dates

// Boundary dates: 0 open end 2080-12-31, 1 open start 2001-01-01, 2 first and 3 last day of the
// budget year; other kinds give an invalid date.
QDate DataGraniczna(int rodzaj, int rokBudzetowy);

}  // namespace dmMain
