#pragma once
#include <QString>
#include <QStringList>

class TAktualizacjaBazy;

// A table whose rows move into a new table, the old name becoming a view over it. The move is
// one transaction: the rows the new table lacks are copied, the copy is compared with the old
// table (every row, every copied column), and only then the old table is dropped and the view
// created. The procedures that read the old table keep their bodies (parked meanwhile, then
// restored), views over it are created again, foreign keys to it are pointed at the new table.
// A copy that differs, or an object that depends on the old table in another way, fails the
// step with a message: nothing is dropped then.
struct PrzeniesienieDoWidoku {
  QString tabela;       // the old table, later the view
  QString nowaTabela;   // created and committed before
  QString klucz;        // a one-column key of both
  QStringList kolumny;  // copied as they are; the view shows them in this order
  // Further columns of the new table and the expressions over the old table ("S." prefix) that
  // fill them.
  QStringList dodatkoweKolumny;
  QStringList dodatkoweWartosci;
  QString warunekWidoku;  // over the new table, may be empty
};

// Whether the relation is a table (not a view, not missing).
bool JestTabelaBazowa(TAktualizacjaBazy& a, const QString& nazwa);

// Runs the move when the old name is still a table; false when it is a view already.
bool PrzeniesDoWidoku(TAktualizacjaBazy& a, const PrzeniesienieDoWidoku& p);

// Runs the DDL (a change of a column of the table) with the views over the table dropped
// before and created again after, as they were; committed.
void ZmienZWidokami(TAktualizacjaBazy& a, const QString& tabela, const QString& ddl);
