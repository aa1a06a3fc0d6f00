#pragma once

namespace db {
class Connection;
}

// The register's stored procedures, held as scripts in the program.
namespace Rejestr {

// Creates or alters every report procedure of the register (each script with its grants) and
// creates the helper procedures that are missing. The version-69 update step and the installation
// of the schema both call it.
void UtworzProcedury(db::Connection& polaczenie);

}  // namespace Rejestr
