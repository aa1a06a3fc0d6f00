#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <QVariant>
#include <functional>
#include <optional>

class TdtmSlwB;

// What the print wizard of the task budget hands the window's report: its header lines, chosen
// units and unit types, dates and switches.
struct TParametryWydrukuZadan {
  QString TitleText, TitleText2, TitleText3;
  QString Jb, TypJb;
  int TypDaty = 0;  // index of the date-kind choice
  QDate DataWydruku;
  bool MiernikaZeraUkryj = false, MiernikiBezWartosciUkryj = false;  // false while the box is disabled
  QDate PlanNaDzien, WykonanieNaDzien;
  bool MiernikiKodUkryj = false, MiernikiNazweUkryj = false;  // switches of the print data
};

// What the tasks window keeps while it lives: the caller's mode and keys, the level, kind, flow
// and filter choices, the history day, and the work on the list, versions and proposals. The
// rules of the task datasets stay in the dictionaries module, which reads this state while it is
// registered there. Built without widgets, so tests drive it alone.
class TZadaniaDane {
 public:
  // Registers itself with the module (slw.Zadania) until destroyed.
  explicit TZadaniaDane(TdtmSlwB& slw);
  ~TZadaniaDane();
  TZadaniaDane(const TZadaniaDane&) = delete;
  TZadaniaDane& operator=(const TZadaniaDane&) = delete;

  // ---- the caller
  // 0 dictionary, 1 new task proposed, 2 new version with the identity only, 3 new version copied
  // whole, 4 a version edited, 5 a version made by "Nowa wersja" waits to be saved.
  int Tryb = 0;
  int IdZadania = 0, IdWersji = 0, IdDokumentu = 0, IdJednostki = 0;
  QString StatusKontrahenta;  // kept, not used
  bool Slownik = true;        // opened in mode 0
  bool Wynik = true;          // set on creation and by Zapisz, cleared by Anuluj
  bool Wersjonowanie = false; // WnZad
  bool Przygotowane = false;  // the list may be rebuilt (the window has been prepared)
  bool OtwartoJB = false;     // the list opened the units itself (the window closes them)

  // ---- choices of the window that the rules read
  int Poziom = 0;            // level choice 0..3
  int RodzajRF = 0;          // 0 material ("R"), 1 financial ("F")
  int RodzajEdytora = 0;     // type radio of the edited task: 0 "M", 1 "B"
  int PrzeplywEdytora = 1;   // flow radio: 0 "D"/"P", 1 "W"/"R"; -1 none
  int FiltrTyp = 0;          // "Typ:" 0 all, 1 "B", 2 "M"
  int FiltrPrzeplyw = 0;     // "Przepływ:" 0 all, 1 "D"/"P", 2 "W"/"R"
  int FiltrTypJedn = 0;      // "Typ jedn.:" 0 all, 1 "G", 2 "P"
  bool FiltrJB = false;      // the unit filter at "Wybrana"
  int WybranaJB = 0;         // its unit
  bool FiltrRodzaj = false, FiltrWPI = false, FiltrUE = false;  // at "Wybrany"
  int FiltrGrupa = 0, FiltrProg = 0, FiltrProjekt = 0;          // their chosen values
  bool Aktualne = true;      // history "Aktualne", else "Wszystkie "
  QDate DataHistorii;
  QDate CzlonekOd, CzlonekDo;  // proposed dates of the next membership

  // ---- what the rules ask of the window; empty without widgets
  std::function<QString()> TekstKodu;         // the code field's text (else the row's code)
  std::function<void()> FokusKodu;
  std::function<void()> OdswiezSzczegolyOkna;  // after a move in the list
  std::function<void()> OdswiezPodrzedneOkna;
  std::function<void()> PoWersji;              // symbol and flow enabled again (after a post or cancel)
  std::function<void(bool)> PokazKonto;        // the account shown
  std::function<void(int)> UstawPrzyciskiWartosci;
  std::function<void()> WidokWartosciZmieniony;  // the value editors follow Widok

  // The value editors as the measure and value rules set them.
  struct TWidokWartosci {
    int Typ = 0;            // TYP of the measure: 1 text, 2 yes/no, 3 whole, 4 and 5 number
    QString EtykietaDaty;   // "Data pomiaru", "Rok", "Termin realizacji", "Data wykonania"
    bool Realizacja = false;  // realisation level and remarks
    bool Rok = false;         // the year editor instead of the date
    bool SiatkaWartosci = true;
  } Widok;

  // The flow letter of an index by the kind.
  QString LiteraPrzeplywu(int indeks) const;  // 0 "D"/"P", 1 "W"/"R"

  // ---- the list, the parent list and the sub-task list (statements written here, values bound)
  void OdswiezListeZadan();
  void OdswiezZadaniaNadrzedne();
  void OdswiezZadaniaPodrzedne();
  // Levels: 2 + ZPoz (1 without it), the highest level 1 + ZPoz.
  static int LiczbaPoziomowZadan();
  static int NajwyzszyPoziomZadan();

  // ---- versions and proposals
  // A new row of the list in insert state for the mode (1 new task, 2 identity only, 3 whole
  // copy); the new version number (0 in mode 1). Errors are tagged and raised.
  int UtworzWersjeZadania(int tryb, int idZadania, int idWersji);
  // "Nowa wersja": a whole copy of the current version, mode 5 until it is saved.
  int NowaWersja();
  // Ends the version below the given one on the day before od (in the caller's transaction).
  void ZamknijPoprzedniaWersje(int idZadania, int idZhist, const QDate& od);
  // The start date of a version against the plans of the current resolution: false (after the
  // message) when adopted plans dated after it use the task; working ones only warn.
  bool SprawdzDateWersji(const QDate& data);
  // "Zapisz" of modes 1 to 4: the date check, the post, the key of a new task, the result flag.
  bool Zapisz();
  // The undertaking type of the current task cleared, and its programme with it: false (after
  // the message) while the task is split into undertakings of the forecast.
  bool UsunTypWPF();
  // "Anuluj": the pending edit cancelled, the result flag cleared.
  void Anuluj();
  // A variable of the window's report as the print wizard's choices answer it; none for a name the
  // report does not know. The first eight names are compared as written, the others in capitals.
  static std::optional<QVariant> WartoscZmiennejRaportu(const QString& nazwa, const TParametryWydrukuZadan& p,
                                                        const QString& rokUchwaly);
  // The key the window reports: the task's when the result flag is set, else 0.
  int KluczWyniku() const { return Wynik ? IdZadania : 0; }

 private:
  QString WarunekHistorii(QVariantMap& parametry) const;

  TdtmSlwB& slw_;
  QString listaSql_;
};
