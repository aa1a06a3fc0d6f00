#include "zaangazowanie/shell/InstalacjaRejestru.h"

namespace Rejestr {

// Placeholder until the installation lands.
WynikInstalacji SprawdzSchematRejestru(Connection&, const RozmowaInstalacji&) { return WynikInstalacji::Gotowa; }

}  // namespace Rejestr
