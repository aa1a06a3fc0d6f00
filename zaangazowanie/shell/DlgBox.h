#pragma once
#include <QString>
#include <cstdint>

class QWidget;
class TDialogBox;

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

// The modal result of the button that closed it (1 OK, 2 cancel, … 6 yes, 7 no, 8 all, 9 no to
// all, 10 yes to all; 2 when closed by its border). Picture 0 warning, 1 error, 2 information,
// 3 question, 4 the program's emblem; domyslny is the bit number of the default button.
// With a scripted message-box service in place (tests) the box goes to it instead: {OK},
// {OK, Anuluj}, {Tak, Nie}, {Tak, Nie, Anuluj}, {Tak, Nie, Ignoruj}, {Ponów próbę, Anuluj} and
// {Przerwij, Ponów próbę, Ignoruj} (the "?" bit aside) can be answered there.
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

// The wait box while it exists, or nullptr.
TDialogBox* Czekaj();

}  // namespace DlgBox

namespace FmPomoc {
// Kind 0 help, 1 error, 2 warning.
void PokazPodpowiedz(const QString& tekst, const QString& tytul, int rodzaj, int maxSzerokosc = 500,
                     int maxWysokosc = 400);
}  // namespace FmPomoc

namespace Help {
// Opens help/WebContent/<keyword>.html beside the program in the system's viewer. An empty
// keyword takes the window's own help keyword, else "index"; a keyword naming another folder
// opens nothing.
void PokazPomoc(QWidget* okno, const QString& slowoKluczowe = {});
// The window's help keyword (a property of the window).
void UstawSlowoPomocy(QWidget* okno, const QString& slowo);
QString SlowoPomocy(const QWidget* okno);
// The file PokazPomoc opens, or empty when the keyword is refused.
QString PlikPomocy(const QWidget* okno, const QString& slowoKluczowe = {});
}  // namespace Help

// The program's own name and version: the application's display name and version (the
// build's version when the application sets none).
namespace VersionInfo {
QString NazwaProduktu();
// "1.2.8.0": four numbers; 0.0.0.0 when there is no version.
QString WersjaPliku();
// A version text as four numbers: missing parts are 0, a part keeps its leading digits.
QString CzteryCzesci(const QString& wersja);
}  // namespace VersionInfo

namespace FmBugReport {
// The wizard of a report about an error, saved as a text file in the data folder: 1 after
// "Zakończ", 2 otherwise.
int PokazRaportBledu(const QString& tekstBledu);
}  // namespace FmBugReport
