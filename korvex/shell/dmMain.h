#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// Routines of the core data module's unit that every feature of Korvex uses.
namespace dmMain {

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
