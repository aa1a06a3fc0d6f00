#pragma once
#include <QStringList>

namespace db {
class Connection;
}

namespace Rejestr {

// Copies the approved documents of the year before rok whose terms reach into rok as new
// documents of rok (dated 1 January, status 0): their extra fields, the terms of rok and later
// with their lines and financing sources, and their bookings on 999 moved to the matching 998
// account. A document whose number is already in rok is skipped. Each document is one
// transaction; one that fails (a 999 booking without its 998 account among others) leaves
// nothing behind and is described in the list returned. Copied parents get their copied
// children relinked at the end.
QStringList PrzepiszNaKolejnyRok(db::Connection& polaczenie, int rok);

}  // namespace Rejestr
