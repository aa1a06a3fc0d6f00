#include "zaangazowanie/shell/Uprawnienia.h"

#include "zaangazowanie/shell/UtilRejestru.h"

// Nothing is granted until the rights module is built.
namespace dmUprawnienia {
void UtworzModul() {}
void OtworzPrawaZalogowanego(qint64) {}
void ZamknijPrawaZalogowanego() {}
int PoziomUprawnienia(const QString&, qint64) { return 1; }
int PoziomUprawnieniaBezGrupy(const QString&, qint64) { return 1; }
int PoziomUprawnieniaJednostki(qint64, qint64) { return 1; }
}  // namespace dmUprawnienia

namespace Rejestr::fmUzytkownicy {
void PokazUzytkownikow() { UtilRejestru::KomunikatZTytulem(QStringLiteral("Funkcja niedostępna w tej wersji programu."), QStringLiteral(" INFORMACJA "), 2); }
}  // namespace Rejestr::fmUzytkownicy
