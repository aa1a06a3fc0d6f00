#pragma once
// What the tests of the register's login and rights share: accounts with a password digest and
// the register's own rights rows.
#include <QByteArray>
#include <QVariant>

namespace db {
class Connection;
}

namespace kxtest {

// An account (stan -10: a group) whose password is "x" as Korvex stores it; returns its ID.
int KontoRejestru(db::Connection& c, const char* login, int stan, const QVariant& grupa = QVariant());
// Replaces the current rights row of FK_SEC_R (TYP 0 functions, TYP 1 one unit); strings as
// bytes, a null QVariant stays null.
void UstawPrawaRejestru(db::Connection& c, int id, const QVariant& r, const QVariant& w, int typ = 0, int idPoz = 0);
// The empty 40-character string of the register with the bits set.
QByteArray BityRejestru(std::initializer_list<int> bity);

}  // namespace kxtest
