#pragma once
// What the print windows of the unit plan, the requests and the execution share: their framed
// groups and radio groups, the format list, the header memos, the page-number controls of the
// footer with the report variables they give, and the showing of the print.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QEvent;
class QGroupBox;
class QLabel;
class QLayout;
class QListWidget;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QWidget;
struct TFormatDruku;
namespace db {
class Dataset;
}
namespace report {
class Report;
}

// "Kreska oddzielająca", "Postać", "Tekst" and "Wyrównanie" of the page footer.
struct TNumeracjaStron {
  QGroupBox* ramka = nullptr;
  QCheckBox* cbPgFtNumSeparator = nullptr;
  QButtonGroup *rgPgFtNumFormat = nullptr, *rgPgFtNumText = nullptr, *rgPgFtNumAlign = nullptr;
};

namespace StopkaDruku {
QGroupBox* Ramka(const QString& tytul, QWidget* rodzic);
// Radio buttons of the items, numbered from 0, added to the layout; the given one chosen.
QButtonGroup* GrupaRadiowa(QWidget* rodzic, QLayout* l, const QStringList& pozycje, int wybrana);
// The controls in a frame of that title: separator ticked, no numbering, no text, to the right.
TNumeracjaStron NumeracjaStron(const QString& tytul, QWidget* rodzic);
// PgFtNum_IsNum, PgFtNum_IsSep, PgFtNum_Format, PgFtNum_Text and PgFtNum_Align.
void UstawZmienne(report::Report& r, const TNumeracjaStron& n);
// Display formats of the loaded template: objects tagged 1 (amounts) "%2.2n" with grosze, else
// "%2.0n"; objects tagged 2 (percentage indicators) the given format when there is one.
void FormatujKwoty(report::Report& r, bool grosze, const QString& formatWskaznikow = {});
// Prepares the report and shows it: the designer when the printer picture's counter reached 4
// (the counter starts again), else the preview.
void Pokaz(report::Report& r, QWidget* okno, int& licznikProjektanta);

// The folder of the print formats and templates: the session's FrmPath, else the program's
// folder; it ends with a slash.
QString Folder();
// "Wersja stopki:" with its list, put at the top of the page-number frame.
QComboBox* WersjaStopki(const TNumeracjaStron& n);
// The footer versions of the format file, the first chosen. Every show starts with version 0
// under the key of the [Druk] section; a change of the choice is written there.
void WczytajWersjeStopki(QComboBox* cb, const QString& plikIni, const QString& kluczIni);
// The grosze switch kept as bIsGrosze ("T"/"N") of the section; a missing one is written "N".
bool CzytajGrosze(const QString& sekcja);
void ZapiszGrosze(const QString& sekcja, bool grosze);
// "Części budżetu": the municipal and the county part, both ticked; shown only in a local
// government of kind M.
QGroupBox* CzesciBudzetu(QWidget* rodzic, QCheckBox*& gminna, QCheckBox*& powiatowa);
// "G" or "P" when only that part is ticked in a local government of kind M, else empty.
QString TypPG(const QCheckBox* gminna, const QCheckBox* powiatowa);

// PARSTR of the CONF code (pzM, pzB: the prefixes of the standard tasks).
QString PrefiksStd(const QString& kod);

// "Formatka wydruku (opis)" and the list of formats under it, added to the layout.
QListWidget* ListaFormatek(QWidget* strona, QLayout* l);
// "w groszach", hidden until a format with "g" is chosen; the caller places it.
QCheckBox* WGroszach(QWidget* strona);
// Which formats of the variant the list shows; empty: all of them.
using TWidocznosc = std::function<bool(const TFormatDruku&)>;
// The variant's formats listed as "LP  description", the first chosen.
void PokazFormaty(QListWidget* lista, const QList<TFormatDruku>& formaty, int wydruk, const TWidocznosc& widoczny = {});
// The format of the chosen row; null when none is chosen.
const TFormatDruku* FormatBiezacy(const QListWidget* lista, const QList<TFormatDruku>& formaty, int wydruk,
                                  const TWidocznosc& widoczny = {});

// The three header memos (Nag0, Nag1, Nag2) of that height, added to the layout.
std::array<QPlainTextEdit*, 3> Naglowki(QWidget* rodzic, QLayout* l, int wysokosc);
void UstawNaglowki(report::Report& r, const std::array<QPlainTextEdit*, 3>& memo);
// JednostkaKod, JednostkaNazwa and Wersja of the printed unit version (empty without a row).
void UstawJednostke(report::Report& r, const db::Dataset& wersja);
// GetImNaz(id): the user's first name and surname.
void DodajImieNazwisko(report::Report& r);

// A click on a variant runs `wybor` (run once now for the first one), the print button runs
// `drukuj` with its errors shown, the close button accepts the window.
void PolaczPrzyciski(QDialog* okno, QButtonGroup* wydruk, QPushButton* druk, QPushButton* zamknij,
                     const std::function<void()>& wybor, const std::function<void()>& drukuj);

// The printer picture beside the print button; its double clicks go to the window's filter.
QLabel* ObrazekDrukarki(QWidget* okno);
// For the window's event filter: a double click on the picture arms the designer (only where
// the shared rule allows editing templates) and prints. True when the event was that click.
bool KlikniecieDrukarki(QObject* o, QEvent* e, const QLabel* obrazek, int& licznikProjektanta,
                        const std::function<void()>& drukuj);

// What shows a print window instead of its modal loop (tests); empty: the modal loop.
template <class Okno>
std::function<void(Okno&)>& PokazOkna() {
  static std::function<void(Okno&)> p;
  return p;
}
template <class Okno>
void PokazOkno(Okno& okno) {
  if (PokazOkna<Okno>())
    PokazOkna<Okno>()(okno);
  else
    okno.exec();
}
}  // namespace StopkaDruku
