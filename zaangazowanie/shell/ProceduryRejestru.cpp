#include "zaangazowanie/shell/ProceduryRejestru.h"

namespace Rejestr {

void UtworzProcedury(db::Connection&) {}

}  // namespace Rejestr
