#pragma once
#include <QString>

namespace db {
class Connection;
}

// Entry of the import of one document file through the FTP transfer program.
namespace ImportFTP {

void UruchomImportFTP(db::Connection& polaczenie, const QString& rok, const QString& miesiac, qint64 idJednostki);

}  // namespace ImportFTP
