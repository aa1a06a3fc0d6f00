#pragma once
#include <QString>

namespace db {
class Connection;
}

// Entry of the reports window "Raport z zaangażowania".
namespace Raporty {

// idDokumentu 0: no single document. The window's result.
int UruchomRaporty(db::Connection& polaczenie, const QString& rok, const QString& miesiac, qint64 idDokumentu);

}  // namespace Raporty
