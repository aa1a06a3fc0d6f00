#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/Dataset.h"

class TdtmSlwB;
namespace db {
class SqlQuery;
}

// What the paragraph groups window keeps while it lives: the kind, flow and year that choose the
// groups, the defaults of new groups and memberships, the filters of the paragraph lists, and
// the operations on memberships and on whole sets of groups. The rules of the group datasets
// stay in the dictionaries module, which reads this state while it is registered there. Built
// without widgets, so tests drive it alone.
class TGrupyParagrafowDane {
 public:
  explicit TGrupyParagrafowDane(TdtmSlwB& slw);
  ~TGrupyParagrafowDane();  // gives the datasets their own statements, filters and handlers back
  TGrupyParagrafowDane(const TGrupyParagrafowDane&) = delete;
  TGrupyParagrafowDane& operator=(const TGrupyParagrafowDane&) = delete;

  // What the rules ask of the window; empty without widgets.
  std::function<void()> FokusKodu;        // a new group: focus into the code edit
  std::function<void()> PoEdycjiGrupy;    // a group edit started
  std::function<QString()> CzwartaCyfra;  // the digits checked in the active page's list
  std::function<void()> PoRuchuGrupy;     // another group became current

  // ---- state
  int Rodzaj = 0;               // 0 print groups, 1 schedule groups, 2 subsidy groups
  int Przeplyw = 0;             // flow choice: 0 "Dochody", 1 "Wydatki"
  bool TylkoRok = false;        // "tylko dla roku budżetowego"
  int Rok = 0;                  // the year edit
  int RokBudzetowy = 0;         // the current budget year when the window was shown
  QDate CzlonekOd, CzlonekDo;   // defaults of a new membership
  QDate GrupaOd, GrupaDo;       // defaults of a new group
  bool Harmonogramy = false;    // the schedule page is the active one
  bool TylkoAktualne = true;    // "Tylko aktualne przypisania"
  int FiltrParagrafow = 1;      // "Pokaż na liście": 0 all, 1 the budget year, 2 on the date
  QDate DzienFiltru;
  bool Grupy2010Trwa = false;   // the 2010 groups are being made

  QString LiteraPrzeplywu() const { return Przeplyw == 1 ? QStringLiteral("W") : QStringLiteral("D"); }

  // The opening: defaults from 1 January of the budget year to the open end, print groups.
  void Otworz(int rokBudzetowy);

  // ---- groups
  // The groups of the flow (and of the year for "tylko dla roku budżetowego").
  void WczytajGrupy();
  // The kind filter on the group list and the parent list (both refreshed).
  void UstawRodzaj(int rodzaj);
  // The key of the current group; 0 while none is current or one is being inserted.
  int BiezacaGrupa() const;
  // A new top-level schedule group.
  void NowaGrupaHarmonogramu();
  // A new group under the current one, placed after it.
  void NowaPodgrupa();

  // ---- memberships
  void WczytajCzlonkow();
  // The paragraphs that can be added; the current paragraph stays current, else the next.
  void WczytajDoDodania();
  void WczytajParagrafy() {
    WczytajCzlonkow();
    WczytajDoDodania();
  }
  // The paragraph chosen in the list becomes a member of the current group with the default
  // dates; committed. On the schedule page a membership of the same paragraph that overlaps the
  // default window refuses it with the "BŁĄD" box. False when nothing was added.
  bool DodajParagraf(bool harmonogram);
  // The current membership is deleted; committed.
  bool UsunPrzypisanie();
  // The client filters of the two lists.
  bool ParagrafWidoczny(db::Dataset& ds) const;
  bool CzlonekWidoczny(db::Dataset& ds) const;
  void ZastosujFiltrParagrafow();
  void ZastosujFiltrCzlonkow();

  // ---- operations on whole sets of groups (the right "S_GrP" at level 5 is needed)
  // The sixteen groups of the 2009 act with the paragraphs of GrPar2010.dat in the folder. One
  // transaction; true when committed (then [Settings] GrPar2010 is "OK").
  bool Grupy2010(const QString& folder);
  // 0 "bez zmian", 1 "przywróć", 2 "wygaś" for the groups before 2019 and those from 2019. One
  // transaction; true when committed.
  bool Grupy2019(int przed2019, int od2019);
  // The subsidy groups of the descriptive reports, committed together; false after a failure,
  // rolled back and shown.
  bool GrupyOpisowki();

  // The fourth-digit set of an older PAR4G code.
  static QString ZestawCyfr(int par4g);
  // The paragraph codes of one line of GrPar2010.dat: three characters at every fifth position.
  static QStringList KodyLinii(const QString& linia);
  // The codes of the 2019 lists, kept by KOD_0.
  static const QStringList& GrupyPrzed2019();
  static const QStringList& GrupyOd2019();

 private:
  bool mozeZmieniacZbiory() const;

  TdtmSlwB& slw_;
  db::SqlQuery& grupy_;
  db::SqlQuery& czlonkowie_;
  db::SqlQuery& paragrafy_;
  db::SqlQuery& rodzice_;
  QString grupySql_, czlonkowieSql_, paragrafySql_;
  db::FilterRecordHandler czlonkowieFiltr_, paragrafyFiltr_;
  bool czlonkowieFiltrowane_ = false, paragrafyFiltrowane_ = false;
};
