#pragma once
#include <QString>

namespace db {
class Connection;
}

// Entry of the accounting periods of a year.
namespace Okresy {

void UruchomOkresy(db::Connection& polaczenie, const QString& rok);

}  // namespace Okresy
