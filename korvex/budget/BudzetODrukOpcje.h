#pragma once
// The print options of the overall budget window that choose which rows a print covers: the
// marked lists of the selection grids, the keys they give the queries, the paragraph-group
// presets, the formats of FRM_O.ini offered for a print kind and the option tabs a format shows.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include "korvex/budget/fmBudzetJdruk.h"

namespace db {
class Connection;
}

namespace BudzetODruk {

constexpr int kLiczbaRodzajow = 15;  // print kinds 0..14

// ---- marked lists: " key, " per marked row, in marking order
bool Zaznaczony(const QString& lista, const QString& klucz);
// Marks the key, or removes its entry wherever it stands.
void Przelacz(QString& lista, const QString& klucz);

// The list kinds of the grids (1 unit types, 2..7 groups, 11 unit types of the screen filter,
// 12 chapters, 13 parent tasks, 14 the current task kind, 15 financing sources or their types).
enum class TRodzajKlucza { Liczba, TypJednostki, Rozdzial };
TRodzajKlucza RodzajKlucza(int rodzajListy);

// The keys a print restricts itself to, typed: integers, or unit-type and chapter codes found in
// their dictionaries. Callers bind them; nothing of a list is ever pasted into SQL.
struct TListaWybranych {
  bool ok = true;
  QString blad;           // why the list was refused (Polish, for the user)
  QVariantList klucze;    // empty: no restriction
  bool bezOgraniczenia() const { return ok && klucze.isEmpty(); }
  // "kolumna IN (:prefiks0, ...)" (split for long lists) and the values to bind.
  QString Warunek(const QString& kolumna, const QString& prefiks) const;
  void Wiaz(QVariantMap& parametry, const QString& prefiks) const;
};

// The keys of a marked list as it stands: every entry must parse and, for codes, exist in its
// dictionary. An empty list gives no keys.
TListaWybranych KluczeListy(int rodzajListy, const QString& lista, db::Connection& db);
// The list of a grid for the queries: nothing unless "Wybrane" (wybrane), then the marks, or the
// current row's key when none is marked; kind 14 always the current row.
TListaWybranych ListaWybranych(int rodzajListy, bool wybrane, const QString& lista, const QVariant& biezacy,
                               db::Connection& db);

// ---- paragraph-group presets "od 2019" and "sprzed 2019" (the unit-plan prints' code lists)
struct TGrupaPresetu {
  int id = 0;
  QString kod0;
};
// Marks (zaznacz) or unmarks the groups whose KOD_0 the preset names; others keep their marks.
void ZastosujPreset(QString& lista, const QList<TGrupaPresetu>& grupy, bool od2019, bool zaznacz);

// The paragraph groups listed while kinds 6 and 12 print: of the print's flows, or of the side
// shown ('D' or 'W', 0 for none), valid in the budget year (compared as text), of kind 0.
bool GrupaWidocznaDlaDruku(const QString& przeplywGrupy, const QString& przeplywy, QChar strona, const QString& rokOd,
                           const QString& rokB, const QString& rokDo, int rodzaj);

// ---- formats of FRM_O.ini
struct TFormatO : TFormatDruku {
  int SubVer = 0;
};
// The formats of the fifteen kinds for a plan ("KX", sections F<n>) or a change ("KP", zF<n>);
// the sub-version code "01".."04" of the options becomes SubVer and leaves Param.
QList<TFormatO> CzytajFormatyO(const QString& plikIni, const QString& typSpr);
// The first line of the standard header from the file: the last non-empty key Nag0_<n>.
QString PierwszaLiniaNaglowka(const QString& plikIni, const QString& typSpr);
bool FormatOferowany(const TFormatO& f, int rodzaj, bool uklWyk, const QString& typJST);
// Letter combinations whose queries the database would refuse or that no statement defines (for
// the print kind and the sub-version of kind 14, when given); the message when a format has one.
QString FormatNiewykonalny(const QString& param, int rodzaj = -1, int subVer = 0);
// Of those, the formats no statement of the kind is defined for: refused as soon as they are chosen.
QString FormatNieokreslony(const QString& param, int rodzaj, int subVer);

// ---- what a format shows (unset: the control keeps its state)
struct TWidokOpcji {
  bool parametryFormatki = false;  // "Parametry formatki": the three dates
  bool grosze = false;
  std::optional<bool> tabParametry, tabWybor, tabDochody, tabWydatki, poziomK;
  bool zadaniaNadrzedne = true;  // group box of the parent tasks
  bool wgZadanNadrz = true;      // "wg. zadań nadrz."
  bool poziomK1 = false;         // panelPoziomK1 instead of rgPoziomK
  bool rezerwaWynagrodzen = false;
  bool tylkoZadaniaWydatkow = false;  // of the expense pages only "Zadania" and "Grupy zadań"
  bool dotacjeD = false, dotacjeW = false;
  bool zrodla = false;
  bool odswiezGrupy = false;  // the paragraph-group dictionary is refreshed
  QStringList Zakladki() const;  // the tabs set visible, for tests and traces
};
TWidokOpcji WidokOpcji(int rodzaj, const QString& param, int subVer);

// The items of rgPoziomK1 with and without the units.
QStringList PozycjePoziomuK1(bool zJednostkami);

// ---- group lists of the unit statements ("przypisz")
// The eight codes: revenues GrPD, GrPDa, GrPDb, GrPDc, expenses GrPW, GrPWa, GrPWb, GrPWa1.
const QStringList& KodyGrupListy();
// The report variable of a code's id list: "GrPList" + the code less "GrP".
QString ZmiennaGrupListy(const QString& kod);
struct TPrzypisanieGrup {
  QString tekst;   // the codes shown in the edit
  QString idList;  // their ID_GRPAR
};
struct TWybranaGrupa {
  QString kod, id;
};
// Selected rows (in selection order) give ", A, B" with its first comma blanked ("  A, B"), the ids
// likewise; with none, the current row alone without a leading blank.
TPrzypisanieGrup PrzypiszGrupy(const QList<TWybranaGrupa>& wybrane, const TWybranaGrupa& biezaca);
// The id list as integers; false when an entry is not one (a stored list is never pasted).
bool IdListyGrup(const QString& idList, QList<int>* ids = nullptr);

// ---- headers
// "Załącznik nr _ ", "do <word> nr <NR_U>", "z dnia <DATA_U>".
QStringList NaglowekStd(int podtyp, int trybDokumentow, const QString& nrU, const QDate& dataU,
                        const QString& pierwszaLinia = {});
// <NR_U>, <DATA_U>, <WERSJA>, <DATA_ZATW> written exactly so; an empty approval date gives "-".
QString ZamienZnacznikiNaglowka(const QString& tekst, const QString& nrU, const QDate& dataUOD, const QString& wersja,
                                const QDate& dataZatw);

}  // namespace BudzetODruk
