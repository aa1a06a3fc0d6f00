#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "platform/db/Dataset.h"
#include "platform/db/SqlQuery.h"

class TdtmSlwB;

// What the task groups window keeps while it lives: the flow, kind and year that filter the
// groups, the task-history date, the default dates of new groups and memberships, the list of
// tasks that can be added with its search, and adding and removing memberships. The rules of the
// group datasets stay in the dictionaries module, which reads this state while it is registered
// there. Built without widgets, so tests drive it alone.
class TGrupyZadanDane {
 public:
  explicit TGrupyZadanDane(TdtmSlwB& slw);
  ~TGrupyZadanDane();  // gives the datasets their own statements back
  TGrupyZadanDane(const TGrupyZadanDane&) = delete;
  TGrupyZadanDane& operator=(const TGrupyZadanDane&) = delete;

  // What the rules ask of the window; empty without widgets.
  std::function<void()> FokusKodu;       // focus into the group's code edit
  std::function<void()> PoEdycjiGrupy;   // a group edit started

  // ---- state
  QString Przeplyw = QStringLiteral("D");  // "D" revenue, "W" expenditure
  bool GrupyUstawy = false;                // "Grupy na podst. Ustawy o f.p." (TYP_GR 1)
  bool TylkoRok = false;                   // "tylko dla roku budżetowego"
  int Rok = 0;                             // the year of the year edit
  bool HistoriaZadan = false;              // task versions shown (setting WnZad)
  bool NaDzienUchwaly = true;              // the history date is the resolution's
  bool Aktualne = true;                    // "Aktualne", else "Wszystkie "
  QDate DataHistorii;
  QDate CzlonekOd, CzlonekDo;  // defaults of the next membership
  QDate GrupaOd, GrupaDo;      // defaults of the next group

  // The opening of the window: flow "D", defaults from 1 January of the budget year to the open
  // end, the history date of the current resolution, the group list loaded.
  void Otworz(int rokBudzetowy, const QDate& dataUchwaly);
  // The resolution's date, to come back to for "Na dzień uchwały".
  QDate DataUchwaly;

  // ---- groups
  void WczytajGrupy();
  // A new flow: the kind goes back to own groups (reloading when it changed), the filter again.
  void UstawPrzeplyw(const QString& przeplyw);
  void UstawRodzaj(bool grupyUstawy);
  void ZastosujFiltr();
  // The group's flow and, for "tylko dla roku budżetowego", its years fit the choices.
  bool GrupaWidoczna(db::Dataset& ds) const;
  // Another group became current: the tasks that can be added follow it.
  void PoRuchuGrupy();

  // ---- tasks
  // Both lists of the "Zadania" page: the members of the current group and the tasks that can
  // be added; the current task stays current where it still is.
  void WczytajZadania();
  void WczytajCzlonkow();
  void WczytajDoDodania();
  // The task chosen in the list becomes a member of the current group with the default dates;
  // committed at once. False (reported) when there is nothing to add or the insert failed.
  bool Dodaj();
  // The current member leaves the group; committed at once.
  bool Usun();

  // Sorting and searching the tasks that can be added.
  QString PoleSortowania = QStringLiteral("KOD_Z");  // KOD_Z, KOD_JB or NAZWA
  bool Malejaco = false;
  // A click on a title: sorts by the field, again toggles the direction.
  void Sortuj(const QString& pole);
  // Moves to the first task whose sort column begins with the text (an empty text: the first
  // task); "Błąd wyszukiwania. Spróbuj ponownie! " when the search fails.
  void Szukaj(const QString& tekst);
  QString PodpowiedzSzukania() const;

  // A member row whose task version is not valid on the history date (painted grey).
  bool CzlonekPozaDniem(db::Dataset& ds) const;

  // The tasks that can be added.
  db::ReadOnlySqlQuery qryZadania;

 private:
  int biezacaGrupa() const;

  TdtmSlwB& slw_;
  db::SqlQuery& grupy_;
  db::SqlQuery& czlonkowie_;
  QString grupySql_, czlonkowieSql_;
  bool grupyFiltr_ = false;
  bool czlonkowieAktywni_ = false;
};
