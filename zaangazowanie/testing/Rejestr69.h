#pragma once
#include <QString>

namespace db {
class Connection;
}

// The register's database as the earlier releases leave it at version 69, for the tests of the
// numbered update.
namespace kxtest {

// Korvex's upgraded template with the register's objects that no update step makes, the three
// columns of the former copying between years (dropped by step 82) and a few documents; CONF
// VerDBZ 69. Built once per test run from the register's template.
QString rejestr69Template();

// Takes a database holding the register at version 83 back to version 69 (committed).
void cofnijRejestrDo69(db::Connection& conn);

}  // namespace kxtest
