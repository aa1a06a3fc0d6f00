#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The one road from the main window to the register's modules: a menu category and a position
// within it, with the connection and the year, month and unit the main window has chosen.
namespace DLLInterface {

// Categories: 0 dictionaries, 1 documents, 2 reports, 3 exchange. An error leaving a module is
// shown in one box titled with its class and goes no further; the main window gets the focus
// back in every case. zarezerwowane is not used.
void UruchomModul(db::Connection& polaczenie, int kategoria, int pozycja, const QString& rok, const QString& miesiac,
                  int zarezerwowane, qint64 idJednostki, const QString& kodJednostki);
// The document types the type picker offers; category 1, position 4 + i opens type i.
QStringList ListaTypowDokumentow(db::Connection& polaczenie);

}  // namespace DLLInterface
