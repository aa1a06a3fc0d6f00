#pragma once
#include <QString>

namespace db {
class Connection;
}

// Entry of the export of a unit's approved documents through the FTP transfer program.
namespace EksportFTP {

void UruchomEksportFTP(db::Connection& polaczenie, const QString& rok, const QString& miesiac, qint64 idJednostki,
                       const QString& kodJednostki);

}  // namespace EksportFTP
