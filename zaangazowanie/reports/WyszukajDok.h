#pragma once
#include <QString>

namespace db {
class Connection;
}

// Entry of the document search "Wyszukaj dokumenty" of a period and unit.
namespace WyszukajDok {

void UruchomWyszukiwanie(db::Connection& polaczenie, const QString& rok, const QString& miesiac, qint64 idJednostki);

}  // namespace WyszukajDok
