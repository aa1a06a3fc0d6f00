#pragma once
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "common/Util.h"
#include "common/UtilOkna.h"
#include "platform/db/Dataset.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/Currency.h"

class QLineEdit;
class QWidget;
class TProfile;
namespace db {
class Connection;
class DbError;
class SqlQuery;
}  // namespace db
namespace gui {
class DbGrid;
}

// The register's own routines of its unit Util: where they behave as Korvex's, the register
// calls Util (common/Util.h); these are the ones where the register behaves otherwise or alone.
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
// The exception being handled, or none.
std::exception_ptr BiezacyWyjatek();
// The error box with the text for the exception being handled (without its own message);
// nothing for a silent abort or when no exception is being handled.
void PokazBiezacyBlad(const QString& tekst, const QString& tytul);
// A wrong date or number typed into a field: the message under "Błąd wprowadzania danych" and
// true; false for any other error.
bool BladFormatu(const std::exception& e);

// ---- message boxes

// Title kinds 0..7 (" OSTRZEŻENIE ", " BŁĄD ", " INFORMACJA ", " POTWIERDZENIE ", " PYTANIE ",
// the application's title twice, none); icon kind 6 follows the title kind.
gui::MsgButton Komunikat(const QString& tekst, int rodzajTytulu, int rodzajIkony = 6,
                         gui::MsgButtons przyciski = gui::MsgButtons::Ok, int domyslny = 1);
// The title as given (empty: the application's), icon kinds 0..4 as above, any other none.
gui::MsgButton KomunikatZTytulem(const QString& tekst, const QString& tytul, int rodzajIkony,
                                 gui::MsgButtons przyciski = gui::MsgButtons::Ok, int domyslny = 1);
enum class TypDialogu { Ostrzezenie, Blad, Informacja, Potwierdzenie, Inny };
// The answer as a dialog result: 1 OK, 2 cancel, 3 abort, 4 retry, 5 ignore, 6 yes, 7 no.
int KomunikatDlg(const QString& tekst, TypDialogu typ, gui::MsgButtons przyciski, int domyslny = 1);
// The same with a preselected button, honoured only when the set has it.
int KomunikatDlgDomyslny(const QString& tekst, TypDialogu typ, gui::MsgButtons przyciski, gui::MsgButton domyslny);

// ---- command line

// Whether a switch is given: Util::JestPrzelacznik.
// The text after the first ":" of the first argument "name:value"; empty for the bare word
// (Util::WartoscPrzelacznika gives true for it).
QString TekstPrzelacznika(const QString& nazwa, const QStringList& argumenty);
QString TekstPrzelacznika(const QString& nazwa);
bool TrybProjektowaniaRaportow();
QString NazwaProgramu();

// ---- database

// The queries of a data module or window (its container), for the routines that work on all.
using Zapytania = QList<db::SqlQuery*>;
// Gives every query (read-only ones too) the connection. An error: with pokaz the box "Błąd w
// trakcie ustawiania dostępu do danych."; with ponownieZglaszaj raised again, else false.
bool UstawPolaczenie(const Zapytania& zapytania, db::Connection& polaczenie, bool ponownieZglaszaj, bool pokaz);
// Closes every open query but the read-only ones. Unless errors are ignored, a failure shows
// "Błąd w trakcie zamykania danych." and gives false; ignored, that query is skipped.
bool ZamknijZapytania(const Zapytania& zapytania, bool ignorujBledy);

// A throw-away query on the core connection (or the one given) and the two image lists.
// Without a connection and a core data module it raises "Brak określenia właściwości
// „Connection”".
class TUtilDataModule {
  std::unique_ptr<db::SqlQuery> query_;  // before Query, which refers to it

 public:
  explicit TUtilDataModule(db::Connection* polaczenie = nullptr);
  ~TUtilDataModule();
  TUtilDataModule(const TUtilDataModule&) = delete;
  TUtilDataModule& operator=(const TUtilDataModule&) = delete;
  db::SqlQuery& Query;
  QList<QIcon> ObrazkiMale, ObrazkiDuze;
};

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

// SQL lines by marker, unlike Util's: the marker and texts compare whatever their letter case,
// a changed line keeps the marker as a comment, and with zglaszaj a marker found on no line
// raises "{marker} (ID nie znaleziono)".
void UsunLinieZeZnacznikiem(QStringList& linie, const QString& znacznik, bool zglaszaj);
void ZamienWLiniiZeZnacznikiem(QStringList& linie, const QString& znacznik, const QString& stary, const QString& nowy,
                     bool zglaszaj);
void PodmienLinieZeZnacznikiem(QStringList& linie, const QString& znacznik, const QString& nowaLinia, bool zglaszaj);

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
// Asks the event loop to end and lets pending events run; errors ignored.
void ZakonczAplikacje();
void PrzetworzKomunikaty();
void Sygnal();
// Print modules call it in their constructors; it does nothing.
inline void InicjujModulWydruku(const void* /*modul*/) {}

// ---- grids

// The background of the current cell, and the start colours of a sorted column's header panel
// and of the others.
inline const QColor KolorWybranejKomorki{202, 223, 247};
inline const QColor KolorNaglowkaAktywnego{0, 78, 152};
inline const QColor KolorNaglowkaNieaktywnego{92, 195, 229};
// The width of a vertical scroll bar; 26 when the style gives none.
int SzerokoscPaskaPrzewijaniaLubDomyslna();
// The column showing the field, names compared whatever their letter case; -1 when none.
int IndeksKolumnyPola(const gui::DbGrid* siatka, const QString& pole);
// NAZWA (or LU_NAZWA) takes the working width less the other visible columns, each counted
// one pixel wider; the new width, -1 without such a column.
int RozciagnijKolumneNazwa(gui::DbGrid* siatka);
// The same, and the header panel over the column gets its width.
int RozciagnijKolumneNazwaZNaglowkiem(gui::DbGrid* siatka, QWidget* naglowek);
// The visible columns whose upper-case field name occurs in the text share the width the
// others leave; that width, -1 when no column matched.
int RozciagnijKolumnyZListy(gui::DbGrid* siatka, const QString& pola);
// The current column's cell gets KolorWybranejKomorki unless it is highlighted.
void KolorWybranejBiezacejKomorki(const gui::DbGrid* siatka, int kolumna, bool podswietlona, QColor& tlo);

// A header panel over a grid column: a gradient from its start colour to white.
class TPanelNaglowka : public QFrame {
 public:
  explicit TPanelNaglowka(QWidget* rodzic = nullptr);
  QColor KolorPoczatkowy = KolorNaglowkaNieaktywnego;

 protected:
  void paintEvent(QPaintEvent* e) override;
};
// A click on a header panel: the grid's data sorted by the field, ascending, then descending
// on the next click; the clicked panel gets the active colour, its sibling panels the other.
void SortujWgKolumny(QWidget* panel, gui::DbGrid* siatka, const QString& pole);
void WyczyscPoleSzukania(QLineEdit* pole);

// ---- windows and controls

// Every child widget, each before its own children, recursively.
void DlaKazdejKontrolki(QWidget* kontrolka, const std::function<void(QWidget*)>& f);
// A size designed at 96 DPI in the screen's pixels, rounded.
int SkalujDoDPI(int piksele);
int SkalujDoDPI(int piksele, qreal dpi);

// The application's hint pause and hint-hide pause in milliseconds, the register's popup
// hints follow them.
struct CzasPodpowiedzi {
  int pauza = 500;
  int ukrycie = 2500;
};
CzasPodpowiedzi BiezacyCzasPodpowiedzi();
void UstawCzasPodpowiedzi(int pauza, int ukrycie, CzasPodpowiedzi& zapis);
void PrzywrocCzasPodpowiedzi(const CzasPodpowiedzi& zapis);

// The fonts a tab bar paints its normal, selected and disabled tabs with.
struct TMalarzZakladek {
  QFont Normalna, Wybrana, Wylaczona;
  QColor KolorNormalnej, KolorWybranej, KolorWylaczonej;
};
// The three fonts become the window's font, each keeping its style; their size is the window
// font's plus the increase for the window's resolution (up to 96 DPI, above).
void UstawCzcionkiZakladek(const QWidget* okno, TMalarzZakladek& malarz, int doDPI96, int powyzejDPI96);

// A report of a print module: its preview lets the report be edited, and shows the edit
// button, as the register's setting says.
class TKomponentRaportu : public QObject {
 public:
  using QObject::QObject;
  bool EdycjaWPodgladzie = false;
  bool PrzyciskEdycji = false;
};
// Every report component the container owns (its direct children).
void UstawEdycjeRaportowKomponentu(QObject* kontener, bool pozwol);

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
// The currency type keeps 4 decimal places already: the amount as it is.
inline Currency ZaokraglijDo4Miejsc(Currency kwota) { return kwota.rounded(4); }
int SekundyOdPolnocy();
// How amounts are written: "." as decimal separator, the given thousand separator and decimals,
// the amount before an empty symbol.
struct FormatKwot {
  int miejsca = 2;
  QChar separatorTysiecy;
  QChar separatorDziesietny = u'.';
};
void UstawieniaFormatuKwot(int miejsca, QChar separatorTysiecy, FormatKwot& format);
// The amount in fixed notation: minus, digits, the decimal separator and that many decimals.
QString KwotaJakoTekst(const FormatKwot& format, int miejsca, Currency kwota);
// Qt's date-time format ("yyyy-MM-dd hh:mm:ss").
QString DataCzasJakoTekst(const QString& format, const QDateTime& czas);
int WariantJakoLiczba(const QVariant& v, int domyslna);
Currency WariantJakoKwotaDomyslna(const QVariant& v, Currency domyslna);
// A day, a month and a year from the groups of digits: day first ("5.3.2024"), or, when the
// text starts with the year, the program's own "yyyy-MM-dd".
bool TekstNaDate(const QString& tekst, QDate& data);
// Periods: 0 the year, 1..12 months, 13..16 quarters; above 16 an invalid date.
QDate PoczatekOkresu(int rok, int okres);
QDate KoniecOkresu(int rok, int okres);

}  // namespace UtilRejestru
