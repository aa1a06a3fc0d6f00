#pragma once
#include <QString>
#include <cstdint>

class QWidget;

// The register's message dialog, wait box, popup hint and help.
namespace DlgBox {

// Button bits of the message dialog.
enum Przycisk : std::uint16_t {
  Tak = 1u << 0,
  Nie = 1u << 1,
  OK = 1u << 2,
  Anuluj = 1u << 3,
  Przerwij = 1u << 4,
  Ponow = 1u << 5,
  Ignoruj = 1u << 6,
  Wszystkie = 1u << 7,
  ZawszeNie = 1u << 8,
  ZawszeTak = 1u << 9,
  PomocDialog = 1u << 10,
};

// The modal result of the button that closed it (1 OK, 2 cancel, … 6 yes, 7 no).
// Picture 0-4; domyslny is the bit number of the default button.
int Komunikat(const QString& tekst, const QString& tytul, std::uint16_t przyciski, int obrazek,
              int domyslny, int maxSzerokosc = 500, int maxWysokosc = 400,
              const QString& trescPodpowiedzi = {}, const QString& tytulPodpowiedzi = {});

void PokazCzekaj(const QString& tekst, const QString& tytul, int szerokosc, int wysokosc);
void PokazCzekajWlasciciel(QWidget* wlasciciel, const QString& tekst, const QString& tytul,
                           int szerokosc, int wysokosc);
void ZmienCzekaj(const QString& tekst, const QString& tytul);
void UstawKrokiCzekaj(int maksimum);
void KrokCzekaj();
void KrokiCzekaj(int kroki);
void KrokCzekajZTekstem(const QString& tekst);
void ZamknijCzekaj();

}  // namespace DlgBox

namespace FmPomoc {
// Kind 0 help, 1 warning, 2 error.
void PokazPodpowiedz(const QString& tekst, const QString& tytul, int rodzaj, int maxSzerokosc = 500,
                     int maxWysokosc = 400);
}  // namespace FmPomoc

namespace Help {
// An empty keyword takes the window's own help keyword.
void PokazPomoc(QWidget* okno, const QString& slowoKluczowe = {});
}  // namespace Help

namespace VersionInfo {
QString NazwaProduktu();
QString WersjaPliku();
}  // namespace VersionInfo

namespace FmBugReport {
// 1 after "Zakończ", 2 otherwise.
int PokazRaportBledu(const QString& tekstBledu);
}  // namespace FmBugReport
