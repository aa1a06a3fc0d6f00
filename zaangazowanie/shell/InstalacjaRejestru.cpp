#include "zaangazowanie/shell/InstalacjaRejestru.h"

namespace Rejestr {

// Placeholder until the installation lands.
WynikInstalacji SprawdzSchematRejestru(db::Connection&, const RozmowaInstalacji&) { return WynikInstalacji::Gotowa; }

}  // namespace Rejestr
