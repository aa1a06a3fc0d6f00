#pragma once
#include <QDate>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <optional>

#include "common/Util.h"
#include "platform/db/Dataset.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/Currency.h"

class QWidget;
class TProfile;
namespace db {
class Connection;
class DbError;
class SqlQuery;
}  // namespace db

// The register's own routines of its unit Util: where they behave as Korvex's, the register
// calls Util (common/Util.h); these are the ones the register specifies otherwise or alone.
namespace UtilRejestru {

// The program ends with the exit code: the program block (or the event loop's handler) catches
// it, so that the data module and the engine close in order.
struct KoniecProgramu : std::exception {
  explicit KoniecProgramu(int k) : kod(k) {}
  const char* what() const noexcept override { return "KoniecProgramu"; }
  int kod;
};

// ---- error marks and boxes

// The register's rule for an access violation passing a mark: the mark gets " (EAV->EAbort)",
// the error box shows it once and a silent abort goes on in its place. Set at start.
void WlaczRegulyBledow();
// The annotated message (the first mark adds the no-break-space line and the class name).
QString TrescBleduZZnacznikiem(const std::exception& e, const QString& znacznik);
// The text before (po false) or after the message, separated by a line break.
void DopiszDoBledu(AppError& e, const QString& tekst, bool po);
// Raises a program error with the text; the message of the error being handled follows after
// an empty line.
[[noreturn]] void ZglosBladZPrzyczyna(const QString& tekst);
// The error box: the text, then the exception's message (annotated with the mark when one is
// given); characters 0 shown as "#0".
void PokazBlad(const std::exception* e, const QString& znacznik, const QString& tekst, const QString& tytul,
               bool pominAbort = true, bool bezTresciWyjatku = false);
void PokazBladTresc(const QString& tekst, const QString& tytul, const QString& znacznik = {});
// Unhandled exceptions other than a lost connection: wrong date and number formats get their
// own text, a silent abort shows nothing, anything else the error box " BŁĄD ".
void DomyslnaObslugaWyjatku(const std::exception_ptr& blad);
QString ZamienZnakiZero(const QString& tekst, const QString& zamiennik);

// ---- message boxes

// Title kinds 0..7 (" OSTRZEŻENIE ", " BŁĄD ", " INFORMACJA ", " POTWIERDZENIE ", " PYTANIE ",
// the application's title twice, none); icon kind 6 follows the title kind.
gui::MsgButton Komunikat(const QString& tekst, int rodzajTytulu, int rodzajIkony = 6,
                         gui::MsgButtons przyciski = gui::MsgButtons::Ok, int domyslny = 1);
enum class TypDialogu { Ostrzezenie, Blad, Informacja, Potwierdzenie, Inny };
// The answer as a dialog result: 1 OK, 2 cancel, 3 abort, 4 retry, 5 ignore, 6 yes, 7 no.
int KomunikatDlg(const QString& tekst, TypDialogu typ, gui::MsgButtons przyciski, int domyslny = 1);

// ---- command line

bool JestPrzelacznik(const QString& nazwa, const QStringList& argumenty);
bool JestPrzelacznik(const QString& nazwa);
// The text after the first ":" of the first argument "name:value"; empty for the bare word.
QString WartoscPrzelacznika(const QString& nazwa, const QStringList& argumenty);
QString WartoscPrzelacznika(const QString& nazwa);
bool TrybProjektowaniaRaportow();
QString NazwaProgramu();

// ---- database

// The next value of one of the register's generators (a fixed list); the core connection when
// none is given.
qint64 NastepnaWartoscGeneratora(db::Connection* polaczenie, const QString& generator);
void ZatwierdzPrzywracajacAutoCommit(db::Connection& c);
void ZatwierdzWszystko(db::Connection& c);
void ZatwierdzIWlaczAutoCommit(db::Connection& c);

// Dated dictionaries (codes valid from DATA_POCZ to DATA_KONC).
void PrzedZapisemSlownikaDatowanego(db::Dataset& ds, db::Connection& c, const QString& poleKlucza,
                                    bool pokazOstrzezenie);
// 1 when the database's own exception was recognised (shown, action Abort), else 0.
int BladZapisuSlownikaDatowanego(db::Dataset& ds, const db::DbError& blad, db::ErrorAction& akcja);

// Datasets.
// Re-reads the rows and comes back to the row with the same key (when above 0).
void OdswiezZachowajPozycje(db::Dataset& ds, const QString& poleKlucza);
// The same for a dictionary of dated codes: by the key, else by KOD, DATA_POCZ and DATA_KONC.
void OdswiezSlownikDatowany(db::Dataset& ds, const QString& poleKlucza, bool usunSortowanie);
// Posts an edited or inserted row with the handlers that are not kept detached meanwhile.
void ZapiszBezZdarzen(db::Dataset& ds, bool zachowajPrzedZapisem, bool zachowajPoZapisie);
// A T/N field holds "T"; a closed dataset raises.
bool PoleJestTak(const db::Field& pole);
void KopiujPole(db::Field& cel, const db::Field& zrodlo);
void PoleDoParametru(db::SqlQuery& zapytanie, const QString& parametr, const db::Field& pole);
void PoleDoListy(QStringList& lista, const db::Field& pole);
void WyczyscParametry(db::SqlQuery& zapytanie);
// A script of several statements (SET TERM changes the terminator); commits when asked.
int WykonajSkrypt(db::Connection& c, const QString& skrypt, bool zatwierdz);

// SQL lines by marker; the marker and texts compare whatever their letter case. With
// zglaszaj a marker found on no line raises "{marker} (ID nie znaleziono)".
void UsunLinieZawierajace(QStringList& linie, const QString& znacznik, bool zglaszaj);
void ZamienWLiniiSQL(QStringList& linie, const QString& znacznik, const QString& stary, const QString& nowy,
                     bool zglaszaj);
void PodmienLinieSQL(QStringList& linie, const QString& znacznik, const QString& nowaLinia, bool zglaszaj);

// ---- files and the program

QString KatalogTymczasowy();
// A name in the folder that no file has yet; with utworz the empty file is created. Empty
// when the folder is empty or no name could be had.
QString NazwaPlikuTymczasowego(const QString& katalog, const QString& prefiks, bool utworz);
// Reads a file path from the ini file's key into wynik (only when wynik is empty); a value
// naming no existing file empties it (with pokaz, after the message). The component's file,
// section and key are restored.
void PlikKonfiguracjiZIni(TProfile& ini, const QString& plik, const QString& sekcja, const QString& klucz,
                          QString& wynik, bool pokaz);
// The folder with a trailing separator (the kind it already uses).
QString ZBackslashem(const QString& katalog);
// Optionally "Program \"{title}\" zostanie zakończony." under "KONIEC"; with natychmiast the
// program ends with exit code 1 (KoniecProgramu).
void ZakonczProgram(bool pokaz, bool natychmiast);
[[noreturn]] void ZakonczProgramNatychmiast(bool pokaz);

// ---- windows

// Where the "monitor" switch puts a window: monitor N (from 1, clamped to the first and the
// last), the window at most as wide as the monitor and as high as the bottom of its work area,
// centred. None for one monitor or a value that is no number.
struct Monitor {
  QRect obszar;   // the whole monitor
  QRect roboczy;  // its work area
};
std::optional<QRect> PolozenieZPrzelacznika(const QList<Monitor>& monitory, const QRect& okno, const QString& wartosc);
// Places the window by the switch; false when it was not placed and should be fitted to its
// own monitor (DopasujDoMonitora). With several monitors and no switch it stays (true).
bool UstawNaMonitorzeZPrzelacznika(QWidget* okno);
void DopasujDoMonitora(QWidget* okno);

// ---- texts, numbers and dates

QString UzupelnijZLewej(const QString& tekst, int dlugosc, const QString& wypelnienie);
QString UzupelnijZPrawej(const QString& tekst, const QString& wypelnienie, int dlugosc);
// 1 .. granica-1, left-padded with "0" to the digits of granica.
QString LosowyNumer(qint64 granica);
bool TekstNaLogiczna(const QString& tekst);
Currency ZaokraglijDoGroszy(Currency kwota);
int WariantJakoLiczba(const QVariant& v, int domyslna);
Currency WariantJakoKwotaDomyslna(const QVariant& v, Currency domyslna);
// A day, a month and a year from the groups of digits: day first ("5.3.2024"), or, when the
// text starts with the year, the program's own "yyyy-MM-dd".
bool TekstNaDate(const QString& tekst, QDate& data);
// Periods: 0 the year, 1..12 months, 13..16 quarters; above 16 an invalid date.
QDate PoczatekOkresu(int rok, int okres);
QDate KoniecOkresu(int rok, int okres);

}  // namespace UtilRejestru
