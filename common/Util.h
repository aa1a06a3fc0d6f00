#pragma once
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>

namespace db {
class Connection;
class SqlQuery;
}  // namespace db

#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Currency.h"

// The toolbox both programs share: place tags on errors, switches of the command line, rounding,
// text-list helpers for statements rewritten at run time, generator values and commits.
namespace Util {

// ---- errors

// The message with the place appended: the first tag adds a line with a no-break space and
// the class name, every further tag one line with its place.
QString TrescBleduZZnacznikiem(const QString& message, const QString& className, const QString& miejsce);
QString TrescBleduZZnacznikiem(const std::exception& e, const QString& miejsce);
// Call inside a catch block: tags the exception being handled with the place and rethrows it
// (an AppError keeps its dynamic type; other exceptions become AppError). A SilentAbort passes
// untouched.
[[noreturn]] void OznaczBlad(const QString& miejsce);
// The same entry under its second name.
[[noreturn]] inline void OznaczBlad2(const QString& miejsce) { OznaczBlad(miejsce); }
// How a program treats an access violation (an AppError of class "EAccessViolation") passing a
// tagged place: the handler gets it with the place and throws. None (Korvex): the "_av*" tag.
using ObslugaNaruszeniaDostepu = std::function<void(AppError& e, const QString& miejsce)>;
void UstawObslugeNaruszeniaDostepu(ObslugaNaruszeniaDostepu obsluga);
// The error box: prefix, then (unless prefix only) the error's text, tagged with the place when
// one is given. With skip abort a SilentAbort shows nothing. Without an error: the prefix, and the
// place after it when both are given.
void PokazBlad(const std::exception* e, const QString& miejsce, const QString& prefiks, bool tylkoPrefiks,
              bool pominAbort, QWidget* okno, const QString& tytul);
// A message box whose icon follows the title keyword; returns the pressed button.
gui::MsgButton KomunikatWgTytulu(const QString& tekst, const QString& tytul,
                                 gui::MsgButtons przyciski = gui::MsgButtons::Ok, int domyslny = 1);

// The answer of a command whose window is not in this version: "Funkcja niedostępna w tej wersji
// programu." in an information box; nothing else happens.
void FunkcjaNiedostepna();

// Raises an AppError with the text (and closes one message of the wait window).
[[noreturn]] void ZglosBlad(const QString& tekst);
// What ZglosBlad does first: Korvex's wait window closes one message.
void UstawPrzedZgloszeniemBledu(std::function<void()> obsluga);

// ---- command line

QString BezZnakuPrzelacznika(const QString& slowo);
// The value after ':' of the first argument naming the switch, true for the bare switch,
// an invalid QVariant when no argument names it.
QVariant WartoscPrzelacznika(const QString& nazwa, const QStringList& argumenty);
QVariant WartoscPrzelacznika(const QString& nazwa);
// Whether an argument names the switch, bare or with a value (the name may carry its sign).
bool JestPrzelacznik(const QString& nazwa, const QStringList& argumenty);
bool JestPrzelacznik(const QString& nazwa);
// The hidden administrator mode: the first argument is the administrator word, or an
// argument names it as a switch. The word is a setting; its default is kept here.
bool TrybAdministratora();
bool TrybAdministratora(const QStringList& argumenty);
inline const QString DomyslneSlowoAdministratora = QStringLiteral("RaderOz");
void UstawSlowoAdministratora(const QString& slowo);

// ---- numbers and amounts

inline bool LiczbaNaLogiczna(int n) { return n == 1; }
inline int LogicznaNaLiczbe(bool b) { return b ? 1 : 0; }
// Halves away from zero.
qint64 ZaokraglijDoCalosci(double x);
// Rounded to the given decimals (0..4), halves away from zero.
Currency ZaokraglijKwote(Currency kwota, int miejsca);
// The value as an amount rounded to 2 decimals; the value unchanged when it is no amount.
QVariant WariantZaokraglony(const QVariant& v);
QVariant WariantJakoKwota(const QVariant& v);
Currency ZaokraglijDoZlotych(const QString& flaga, Currency kwota);
bool JestLiczbaNieMniejsza(const QString& tekst, qint64 n);

// ---- texts and lists

// The text in apostrophes for SQL literals built from trusted codes; inner apostrophes doubled.
QString WApostrofach(const QString& tekst);
QString ObetnijKoniec(const QString& tekst, int n, bool najpierwPrzytnij);
QString PowtorzTekst(const QString& tekst, int n);
QString TekstDoNul(const QString& tekst);
int IndeksLiniiZawierajacej(const QStringList& linie, const QString& tekst);
void UsunLinieZawierajace(QStringList& linie, const QString& tekst);
void ZamienWLiniiSQL(QStringList& linie, const QString& znacznik, const QString& stary, const QString& nowy);
void PodmienLinieSQL(QStringList& linie, const QString& znacznik, const QString& nowaLinia);

// Frees the object and clears the reference. The reference is cleared before the object goes
// in both, so nothing reaches a half-freed object through it.
template <class T>
void ZerujIZwolnij(std::unique_ptr<T>& obiekt) {
  std::unique_ptr<T> zwalniany = std::move(obiekt);
  zwalniany.reset();
}
template <class T>
void ZwolnijIZeruj(std::unique_ptr<T>& obiekt) {
  ZerujIZwolnij(obiekt);
}

// ---- database

// The next value of a database generator on the connection (the name is an identifier).
qint64 NastepnaWartoscGeneratora(db::Connection& polaczenie, const QString& generator);
// Opens the query; a failure gets the query's name in front of its message.
void OtworzZbior(db::SqlQuery& q, const QString& wlasciciel = {});
// Commits the connection when it does not commit by itself.
void ZatwierdzJesliTransakcja(db::Connection& c);
}  // namespace Util
