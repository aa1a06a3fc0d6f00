#pragma once

namespace db {
class Connection;
}

// The picker of a document type for the menu command "Wybrany typ".
namespace DlgTypyDok {

// The index in the list of menu type names (SDokumenty::PobierzTypyDokumentow), -1 when cancelled.
int WybierzTyp(db::Connection& polaczenie);

}  // namespace DlgTypyDok
