#pragma once
#include <vector>

namespace db {
class Connection;
}

// The register's stored procedures, held as scripts in the program.
namespace Rejestr {

// Creates or alters every report procedure of the register (each script with its grants) and
// creates the helper procedures that are missing, and the index of FK_RAPORT by run and document
// that they need. The version-69 update step and the installation of the schema both call it.
void UtworzProcedury(db::Connection& polaczenie);

// One procedure's script: "create or alter" in the SET TERM convention followed by its grants;
// the database's own helpers (GET_JB_FROM_TYP, GET_JB_FROM_LIST, CLEAN_RAPORT) are plain
// "create" and run only when the procedure is missing.
struct SkryptProcedury {
  const char* nazwa;
  const char* tekst;
};

// The scripts in the order they are run (sql/procedury).
const std::vector<SkryptProcedury>& SkryptyProcedur();

}  // namespace Rejestr
