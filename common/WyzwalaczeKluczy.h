#pragma once
#include <QList>
#include <QString>

// The tables whose keys an identifier trigger draws from a generator: Korvex's and the
// register's, so both programs put the same trigger bodies in.
namespace KluczeTabel {

struct WyzwalaczKlucza {
  QString tabela, kolumna, wyzwalacz, generator;
};
// (table, key column, trigger, generator) of every such table.
QList<WyzwalaczKlucza> WyzwalaczeKluczy();

}  // namespace KluczeTabel
