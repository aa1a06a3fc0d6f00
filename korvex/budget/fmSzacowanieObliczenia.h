#pragma once
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
class Dataset;
}  // namespace db

// The recalculation of positions from the plan, without the dialog: the execution window's unit
// "Dodaj" runs it directly. Lists are exact values, so task 12 never selects task 112.
namespace fmSzacowanie {

// The text with its last character (the list's trailing comma) replaced by a blank.
QString ObetnijPrzecinek(const QString& tekst);

// Recalculates the rows of the table: every row, or with wgParagrafow the rows of a listed
// paragraph and the flow przeplywGrup, or with wgZadan the rows of a listed task other than 0.
// Commitment: WARTOSC of an expenditure line becomes its commitment (REALIZACJA of the dataset, 0 when
// none; sources unchanged). Percent: WARTOSC and the sources of the row (IDD = the row's
// ID_PWYK_J_POZ, when the table has it and it is not 0) are multiplied by procent / 100.
void Przelicz(db::Dataset& tabela, db::Dataset* zaangazowanie, const QList<int>& zadania,
              const QStringList& paragrafy, bool wgZadan, bool wgParagrafow, int procent, bool zaangazowanieWybrane,
              db::Dataset* zrodla, QChar przeplywGrup = QLatin1Char('D'));

// The paragraphs of the chosen paragraph groups; nothing when none is chosen.
QStringList ListaParagrafow(db::Connection& db, const QList<int>& grupy);
// The tasks of the chosen task groups; nothing when none is chosen.
QList<int> ListaZadanGrup(db::Connection& db, const QList<int>& grupy);
// The tasks of a flow, of a kind ('M' or 'B'; none when empty), only of the investment plan when wpi.
QList<int> ListaZadanWgRodzaju(db::Connection& db, const QString& przeplyw, const QString& rodzaj, bool wpi);

}  // namespace fmSzacowanie
