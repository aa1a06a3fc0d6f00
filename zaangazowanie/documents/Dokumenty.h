#pragma once
#include <QString>

namespace db {
class Connection;
}

// Entry of the documents module: the documents window of a period and unit, run modally.
namespace Dokumenty {

// A one-character month gets a leading "0"; nazwaTypu empty: every type, else that type only;
// the three filters 0: none (parent ID, document ID, first version ID); tryb 1: history window.
// The window's modal result, 0 without a unit or after an error.
int UruchomDokumenty(db::Connection& polaczenie, const QString& rok, const QString& miesiac, qint64 idJednostki,
                     const QString& dopisekTytulu, const QString& nazwaTypu, qint64 filtrRodzica, qint64 filtrId,
                     qint64 filtrPierwotnego, int tryb);

}  // namespace Dokumenty
