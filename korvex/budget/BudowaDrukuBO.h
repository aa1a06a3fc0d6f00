#pragma once
// One print run of the overall budget as it is built: the text of every print query as lines with
// the values of the parameters its option lines bind, the pieces the format's letters give, the run
// flags, the two extra-condition lists and the plan-after-changes lookups of the main query. The
// kinds' builders write the texts; the run then binds, links and opens the datasets and gives them
// to the report under the names the templates read. Nothing typed or chosen reaches the SQL as text:
// every chosen key, code, pattern and date is a bound parameter.
#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <initializer_list>

#include "korvex/budget/BudzetODrukOpcje.h"
#include "korvex/budget/dtmBudzetODruk.h"
#include "korvex/budget/dtmBudzetODrukZapytania.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace report {
class Report;
}

// One choice of the option lines: the radio on "Wybrane" (or "Wybrany rodzaj"), its box
// "Uwzględnij w kwotach planu", and the chosen keys (a refused list carries its message).
struct TWyborDruku {
  bool wybrane = false;
  bool wKwotach = false;
  BudzetODruk::TListaWybranych lista;
  bool Aktywny() const { return wybrane && !lista.klucze.isEmpty(); }
};

// What a run reads of the print page and of the current resolution; filled from the page by
// OpcjeDrukuBO (BudzetODrukWykonanie) or directly by a test.
struct TOpcjeDrukuBO {
  int rodzaj = 0;   // print kind 0..14
  QString param;    // option letters of the format (case-sensitive)
  int subVer = 0;   // kind 14: 1..4
  bool Opcja(QChar c) const { return param.contains(c); }

  // the current resolution and overall budget version
  int rokB = 0;
  QDate dataU, dataUOD;
  int kolejU = 0, idUchwaly = 0, podtyp = 0;
  QString typSpr;  // "KX" for the plan resolution of the year
  int idSpraw = 0;
  bool Plan() const { return typSpr.trimmed() == QLatin1String("KX"); }
  // "układ wykonawczy do uchwały " and its resolution (qryUchwUW)
  bool ukladWyk = false;
  int idUchwUW = 0;
  QDate dataUW, dataUODUW;
  int kolejUW = 0;

  // the page
  QString poziom;  // caption of the chosen classification level (rgPoziomK)
  int poziomIndeks = -1;
  QString poziom1;  // the second level list (kind 14, sub-version 4)
  int poziom1Indeks = -1;
  bool poziom1J = false;     // "z podziałem na jednostki"
  bool zadaniaNadrz = false; // "wg. zadań nadrz."
  bool jbParent = false;     // "wg. jednostki nadrzędnej" shown and ticked
  bool daneUbR = false;      // "uwzględnij dane z ub.roku"
  bool ukryjZerowe = false;  // "ukryj pozycje zerowe"
  bool stany = false;        // "ze stanem środków"
  bool drukPar = false;      // "drukuj paragrafy"
  int zmW = 0;               // "Pokaż pozycje planu": 0 "Zmienione", 1 "Wszystkie "
  int jbZm = 0;              // "Jednostki": 0 "Wszystkie", 1 "Tylko ze zmianmi"
  QString czesc;             // budget part 'G' / 'P', empty for none
  QString rezWyn = QStringLiteral("REZWYN%");  // reserve task pattern (bound, never pasted)
  int zrTypZr = 0;           // "źródła" 0, "typy żródeł" 1
  bool jy = false;           // second command-line argument "j-y"
  bool trace = false;        // "trace" of the administrator band

  // the option lines' choices
  TWyborDruku zrodla;                      // O1 (list 15)
  TWyborDruku rodzajeZadD, rodzajeZadW;    // O2 (grids of "Zadania" of revenues / expenses)
  TWyborDruku rozdzialy;                   // O3 (list 12)
  TWyborDruku zadaniaNadrzWyb;             // O4 (list 13)
  TWyborDruku grupyZadD, grupyZadW;        // O5 (revenue grid; expenses list 2)
  TWyborDruku grupyParD, grupyParW;        // O7 (lists 7 and 3)
  TWyborDruku sumyD, sumyW;                // O8 (lists 5 and 6)
  TWyborDruku typyJ;                       // O9 (list 1)
  BudzetOZapytania::TOpcjeDotacji dotacje;

  // ---- kinds 4, 6, 10, 11, 12 and 14 (their builder adds what else it reads here)
  TWyborDruku rodzajeZad12;  // "Pokaż rodzaje zadań:" (list 14)
  int rodzZ = 0;             // its item index
  QMap<QString, QString> grPList;  // the eight group-id lists by report variable ("GrPListD", ...)
};

// SQL text of one query as the builders write it.
struct TTekstBO {
  QStringList linie;
  QVariantMap parametry;  // values of the parameters its option lines bound (names upper case)
  void Dodaj(const QString& linia) { linie << linia; }
  void Dodaj(const QStringList& l) { linie << l; }
  void Dodaj(const QString& linia, const QVariantMap& p);  // the line and the values it binds
  void Wyczysc() { linie.clear(); parametry.clear(); }
};

class TBudowaDrukuBO {
 public:
  TBudowaDrukuBO(db::Connection& db, TdtmBudzetODruk& ref);
  TBudowaDrukuBO(const TBudowaDrukuBO&) = delete;
  TBudowaDrukuBO& operator=(const TBudowaDrukuBO&) = delete;

 private:
  db::Connection& db_;

 public:
  TdtmBudzetODruk& R;  // reference-year plan, expected execution, memParDr, qryBOxU, qryBOxPWyk
  TOpcjeDrukuBO O;

  // ---- pieces of the format's letters (set by Przygotuj)
  struct TKawalki {
    QString zadNOrder;        // "zadN.KOD_Z, " with "wg. zadań nadrz."
    QString jbKod, jbId;      // "jb.KOD_JB", "bj.ID_JB" or the parent's
    QString wartosc, kwota;   // "poz.WARTOSC" / "zk.KWOTA AS WARTOSC"; the amount without its name
    QString t;                // source-type column ", szrf.ID_TYP " with f
    QString zrOrder;          // " stzf.KOD, " with f
    QStringList zrJoins, typJoins;
    QString prefix, prefixE;  // order prefixes (R, 4, r; e)
    QString rozdzial, rozdzialKlucz;  // "poz.ROZDZIAL, ", ";ROZDZIAL" (empty without chapters)
    QString rodzZadKol, rodzZadKlucz; // ", zad.GRUPA_WZP", ";GRUPA_WZP" with r
  } P;

  // ---- run flags
  bool fGlowny = true;       // main dataset: qryBO (or qryBOPR) with the lookups
  bool fStdGrupowanie = true;
  bool fGrupy = false;       // open qryBOx after the building
  bool fLookupy = true;      // open the plan-after-changes lookups
  bool FWydrukWgZadan = false;
  bool FBezRozdzialu = false;
  bool CzyPoziomZadan() const;

  // the two extra-condition lists: to SetQryBOxPWyk, and to SetQryBOUbR / SetQryBOPWyk
  TWarunkiDodatkowe lista1, lista2;
  // reference of the lookups (year as text, date, resolution id, order)
  QString refRok;
  QDate refData;
  int refId = 0, refKolej = 0;

  // ---- the print datasets
  db::ReadOnlySqlQuery qryBO{db_}, qryBOPR{db_}, qryBOx{db_}, qryBOx1{db_}, qryBOxz{db_}, qryBOxGrP{db_},
      qryBOxGrP0{db_}, qryBOxGrPSum{db_}, qryBOxGrPSumU{db_}, qryBOr{db_}, qryBOZrF{db_}, qryBOZrFSum{db_},
      qryUWdet{db_}, qryGrZ{db_}, qryUwPozycje{db_}, qryKolumna{db_}, qryBOPWykJB{db_};
  // the plan-after-changes lookups
  db::ReadOnlySqlQuery qryBOPoZ{db_}, qryBOPoZD{db_}, qryBOPoZR{db_}, qryBOPoZRZ{db_}, qryBOPoZP{db_}, qryBOPoZPJB{db_},
      qryBOPoZJB{db_}, qryBOPoZSum{db_}, qryBOPoZKodZ{db_}, qryBOPoZKodZN{db_}, qryBOPoZZad{db_}, qryBOPoZZrF{db_};
  // dictionaries the templates read beside the rows
  db::ReadOnlySqlQuery tblJB{db_}, tblUchwaly{db_}, tblZrFin{db_}, qryTypyZrFin{db_}, tblGrPar{db_}, tblDzial{db_},
      tblRozdz{db_}, tblZadania{db_}, tblParD{db_}, tblParW{db_};

  // The text a builder writes into a query (created empty on first use).
  TTekstBO& T(db::SqlQuery& q);
  // The six lookups the option lines restrict: qryBOPoZD, R, P, JB, Sum, KodZ.
  QList<db::SqlQuery*> SzescLookupow();
  // Key fields of the main query's lookup fields: "PlanD" -> "PRZEPLYW;DZIAL", and so on (Plan,
  // PlanSum, PlanJB, PlanD, PlanR, PlanP, PlanPJB, PlanKodZ). Each looks up PlanPoZ of its
  // query; every other amount column of that query is looked up as "<field>_<column>"
  // (PlanD_PlanPoZB, PlanR_PlanPoZ_100, ...).
  QMap<QString, QString> klucze;
  // A query becomes a detail of another on the fields ("A;B": master and linked fields alike).
  void Detal(db::Dataset& detal, db::Dataset& master, const QString& pola);
  // Report dataset name -> dataset, as the templates read them ("frDBDataSet1", "frxDS5", ...).
  QMap<QString, db::Dataset*> Zbiory;

  // ---- option lines: the line of choice n (1..9) for the side 'D' or 'W' (O2, O5, O7, O8 have
  // two sides), with the values it binds; an empty text when the choice does not apply. O7 with
  // letter d on expenses gives the dotation condition.
  TTekstBO LiniaOpcji(int n, QChar strona) const;
  // Appends the line of choice n to the given texts (queries or the two lists).
  void Dodaj(const TTekstBO& linia, std::initializer_list<db::SqlQuery*> cele);
  void DodajDoList(const TTekstBO& linia, bool pierwsza, bool druga);
  // The usual targets: "always" and, with the choice's "Uwzględnij w kwotach planu", the lists and
  // the six lookups (the table of the option lines), in the order given ("123456789").
  void DodajOpcje(const QString& kolejnosc, QChar strona, db::SqlQuery* glowne, db::SqlQuery* grupowe);

  // ---- the run
  // Pieces, reference of the lookups, flags, closed datasets and cleared links, default texts of
  // the main query, qryBOx and the lookups; memParDr; qryUWdet with the executive arrangement.
  void Przygotuj();
  // The kind's builder (kinds 0..14; 5, 7 and 13 are built by TBudzetODrukZadania).
  void BudujRodzaj();
  // After the building: the lookups' grouping, parameters and opening, the main query's
  // parameters and order, letters r, F and u; then the report datasets.
  void PoBudowie();
  // Sets the text of the query, binds the standard parameters and those of its text.
  void Ustaw(db::SqlQuery& q);
  void Otworz(db::SqlQuery& q);  // Ustaw, then open (traced)
  void Przypisz(report::Report& r) const;

  // ---- builders (each in the file of its prints)
  // the base text of the paragraph-group query of flow 'D' or 'W' written into qryBOx (kinds 0, 2,
  // 8, 9); the kind's builder then appends its option lines
  void BazaQryBOx(QChar przeplyw);
  // paragraph-group family (qryBOx, qryBOxU, qryBOxGrP, qryBOxGrP0, qryBOxGrPSum, qryBOxGrPSumU,
  // qryBOx1) from the base text in qryBOx; mode 1 per unit, 2 without units
  void SetQryGrPar(QChar przeplyw, int tryb);
  // the notes on positions (letter u)
  void SetQryUwPozycje();
  // kinds 0, 2, 8, 9, 1 and 3
  void BudujKlasyfikacje();
  void SetZrFin();
  void SetKolumnowy(const QString& przeplywy, int rodzaj);
  void WstawDoPlanuPoZmianach(const QString& kolumny);
  // kinds 4, 6, 10, 11, 12 and 14
  void BudujInne();
  void SetQryBOxGrPJB();
  void SetQryBOxGrPKlas();

  // ---- core of the run (bo-rdzen)
  // The main query still holds the incomplete default text (its kind wrote none): never opened.
  bool QryBODomyslne();

  // ---- classification prints (kinds 0-3, 8, 9): their own helpers
  // task kinds within the paragraph groups of the expenses (kinds 2, 9)
  void SetQryBOxz();
  // a dictionary as a detail whose linked field differs from the master field
  void DetalPola(db::Dataset& detal, db::Dataset& master, const QString& poleMaster, const QString& poleDetalu);

 private:
  QHash<const db::SqlQuery*, TTekstBO> teksty_;
  QList<db::SqlQuery*> wszystkie_;  // every dataset of the run, closed and unlinked at its start
  void UstawKontekst();             // the resolution and print of O into R.K
  QVariantMap ParametryStandardowe() const;
  QStringList DomyslneQryBO() const;
  void DomyslneTeksty();
  void UstawLookup(db::SqlQuery& q);  // Ustaw, then the reference's year, date, id and order
  void StandardoweGrupowanie();
  bool PasekPoziomu() const;          // the classification level band is shown for the kind
  QList<QPair<QString, db::SqlQuery*>> LookupyPol();
  void PolaLookupow();                // the lookup fields of qryBO from klucze
  // The main query (as written so far) has these fields ("A;B"); links on others are not made.
  bool MaPolaBO(const QString& pola);
  QList<db::SqlQuery*> ZapytaniaOdniesienia();  // reference-year plan and expected execution
  QString tekstKolumn_;
  QStringList kolumnyBO_;
  static QString NazwaKolumny(const QString& nazwa);
  void ParametryDruku();              // memParDr as the one-row table "frxDSparDr"
  db::MemTable memParDr_;
  mutable db::MemTable pusty_;  // stands for a dataset the run never opened
};
