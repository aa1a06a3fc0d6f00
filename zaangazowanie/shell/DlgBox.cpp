#include "zaangazowanie/shell/DlgBox.h"

#include "zaangazowanie/shell/UtilRejestru.h"

// Plain boxes until the register's own dialog windows come.
namespace DlgBox {
int Komunikat(const QString& tekst, const QString& tytul, std::uint16_t przyciski, int obrazek, int domyslny,
              int, int, const QString&, const QString&) {
  const gui::MsgButtons b = (przyciski & Tak) ? gui::MsgButtons::YesNo : gui::MsgButtons::Ok;
  const gui::MsgButton w = UtilRejestru::KomunikatZTytulem(tekst, tytul, obrazek, b, domyslny == 0 ? 1 : 2);
  return w == gui::MsgButton::Yes ? 6 : (w == gui::MsgButton::No ? 7 : 1);
}
void PokazCzekaj(const QString&, const QString&, int, int) {}
void PokazCzekajWlasciciel(QWidget*, const QString&, const QString&, int, int) {}
void ZmienCzekaj(const QString&, const QString&) {}
void UstawKrokiCzekaj(int) {}
void KrokCzekaj() {}
void KrokiCzekaj(int) {}
void KrokCzekajZTekstem(const QString&) {}
void ZamknijCzekaj() {}
}  // namespace DlgBox

namespace FmPomoc {
void PokazPodpowiedz(const QString&, const QString&, int, int, int) {}
}  // namespace FmPomoc

namespace Help {
void PokazPomoc(QWidget*, const QString&) {}
}  // namespace Help

namespace VersionInfo {
QString NazwaProduktu() { return {}; }
QString WersjaPliku() { return QStringLiteral("0.0.0.0"); }
}  // namespace VersionInfo

namespace FmBugReport {
int PokazRaportBledu(const QString&) { return 2; }
}  // namespace FmBugReport
