#pragma once
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

// What both programs do with an account's password and its failed logins, so that a password
// set in Korvex logs into the register and a lockout holds in both.
namespace PassDlg {

// USER_.USERID is CHAR(15): the login boxes take no more.
inline constexpr int DlugoscLoginu = 15;

// False for a login no account can have: longer than the column, or with a character its code
// page cannot hold. Such a login is a wrong login and goes to no query.
bool LoginMozliwy(const QString& login);

// The 32 upper-case hexadecimal digits of the MD5 digest of the password's CP1250 bytes.
QString SkrotHasla(const QString& haslo);

// Writes columns of one USER_ row in a transaction of its own, committed at once, so that a
// later rollback of the caller's work cannot undo a failed try, a lock or a new password. When
// the caller's own open transaction holds the row, the change goes with that transaction.
void ZapiszKonto(db::Connection& polaczenie, qint64 id, const std::vector<std::pair<QString, QVariant>>& kolumny);

// Counts a failed login of the account with that login (FAIL_CNT, FAIL_LAST today) and locks it
// (ISACTIVE 2) when the count reaches FAIL_MAX above 0. True when the account is locked now; an
// unknown login, and one no account can have, counts nothing: there is no row to count on.
bool PoliczNieudanaProbe(db::Connection& polaczenie, const QString& login);

// The message of a lock by failed logins.
QString TekstBlokadyKonta();

}  // namespace PassDlg
