#pragma once
#include <functional>

#include <QString>

namespace db {
class Connection;
}

// The register's schema put into a database that has none, object by object; what exists is
// left alone, so a run that stopped completes at the next one. The start-up reaches it through
// Rejestr::SprawdzSchematRejestru, which asks first.
namespace Rejestr {

// The schema script built into the program (sql/rejestr.sql).
const char* SkryptSchematu();

// The version the register requires, as CONF VerDBZ holds it (PARNUM, no prefix).
inline constexpr int kWersjaSchematu = 83;

// Creates every missing object and fixed row, widens the rights columns of S_SEC_R, copies the
// current rights into an empty FK_SEC_R, creates the stored procedures, adds the CONF rows and
// writes VerDBZ last. Each object
// is committed as it is made; an error propagates with the object's place tag. poObiekcie,
// when set, is told the name of each object just made (a test stops the run there).
void ZainstalujSchemat(db::Connection& polaczenie, const std::function<void(const QString& obiekt)>& poObiekcie = {});

}  // namespace Rejestr
