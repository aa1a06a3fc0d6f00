#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Routines of the core data module's unit that every feature of Korvex uses.
namespace db {
class Dataset;
}

namespace dmMain {

// PARAMS.TYPJST of the installation: the kind of local government.
extern QString TypJST;
// CONF "TypB": 0 the acts are resolutions, 1 decisions.
extern int TrybDokumentow;

// Fills uConstSlw::NazwyPoziomowZadan with the task-level captions of CONF "ZPoz".
void WczytajPoziomyZadan();
// Today in the session's date format between apostrophes, for SQL text.
QString DzisiajSQL();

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
// A script with the SET TERM convention, no parameters.
bool WykonajSkrypt(const QString& skrypt, bool quiet, bool showError);

// Every occurrence replaced left to right, case-sensitive, without rescanning the inserted text.
QString ZamienWszystko(const QString& tekst, const QString& szukany, const QString& nowy);
QStringList ZamienWLiscie(const QStringList& lista, const QString& szukany, const QString& nowy);
// The Polish word form after a number: forma1 for 1, forma2 for ..11 to ..19, forma4 for
// numbers ending in 2, 3, 4, forma3 otherwise ("uchwała", "uchwał", "uchwał", "uchwały").
QString FormaLiczebnika(qint64 liczba, const QString& forma1, const QString& forma2, const QString& forma3,
                        const QString& forma4);
// Boundary dates: 0 open end 2080-12-31, 1 open start 2001-01-01, 2 first and 3 last day of the
// budget year; other kinds give an invalid date.
QDate DataGraniczna(int rodzaj, int rokBudzetowy);

}  // namespace dmMain
