/*
 * Builds and runs the queries of the strategy realization print: the strategic goals valid on the
 * print date and, under each one, its goals with tasks and measures. The plan variant carries the
 * planned values in its own statement, while the execution variant gets its values from three
 * measurement queries. The constructor sets the statements and the master links: PlanStrateg
 * follows PlanCeleObce, WykonanieStrateg follows WykonanieCeleObce by ID_CELSTRAT, and the
 * measurement queries follow WykonanieStrateg by ID_MIERNIKI. Each open restores the detail
 * statement from its stored lines, rewrites the marked lines for the unit, type and level filters,
 * sets the parameters, then opens masters before details. Closing runs details before masters; the
 * quiet variants drop errors and serve the destructor.
 */
#include "korvex/dictionaries/DrukRealizStrategDane.h"

#include <functional>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/dictionaries/BudzetZadanioDrukDane.h"
#include "platform/db/Connection.h"

namespace {

using namespace ZnacznikiDruku;

// Turns a marker constant into a QString so it can be passed to arg and the line helpers.
QString znS(const char* z) { return QString::fromLatin1(z); }

// The columns of KX_MIERNIKI_W copied into every measurement select list, in this order.
const char* const kKolumnyPomiaru[] = {"ID_MIERNIK_W", "RODZAJ", "WART_T", "WART_I", "WART_F", "WSK_F",
                                       "WSK_T",        "ROKB_P", "DATA_M", "ID_SPRAW", "TYP_SPRAW"};

// Example: alias "Pomiar" and prefix "PLAN_" give "Pomiar.ID_MIERNIK_W as PLAN_ID_MIERNIK_W,
// Pomiar.RODZAJ as PLAN_RODZAJ, ...". The prefix keeps the three sets of values under distinct
// field names.
QString kolumnyPomiaru(const QString& alias, const QString& prefiks) {
  QStringList k;
  for (const char* c : kKolumnyPomiaru) k << QStringLiteral("%1.%2 as %3%2").arg(alias, QLatin1String(c), prefiks);
  return k.join(QStringLiteral(", "));
}

// ID_MIERNIKI is selected ahead of the prefixed columns because it is the field the detail link to
// WykonanieStrateg matches on. Rows come ordered by date, then by row id.
QString tekstPomiaru(const QString& prefiks, const QString& warunek) {
  return QStringLiteral("select ID_MIERNIKI, %1 from KX_MIERNIKI_W Pomiar where %2 order by Pomiar.DATA_M, Pomiar.ID_MIERNIK_W")
      .arg(kolumnyPomiaru(QStringLiteral("Pomiar"), prefiks), warunek);
}

// Swallows any exception from f, so each step of a quiet close runs even when an earlier one
// failed.
void cichoS(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    // the quiet closes ignore errors by design
  }
}

}  // namespace

TDrukRealizStrategDane::TDrukRealizStrategDane(db::Connection& db)
    : PlanCeleObce(db),
      PlanStrateg(db),
      WykonanieCeleObce(db),
      WykonanieStrateg(db),
      WykonanieStrategPlan(db),
      WykonanieStrategWykon(db),
      WykonanieStrategWykonNara(db) {
  const std::pair<db::ReadOnlySqlQuery*, const char*> nazwy[] = {{&PlanCeleObce, "PlanCeleObce"},
                                                                 {&PlanStrateg, "PlanStrateg"},
                                                                 {&WykonanieCeleObce, "WykonanieCeleObce"},
                                                                 {&WykonanieStrateg, "WykonanieStrateg"},
                                                                 {&WykonanieStrategPlan, "WykonanieStrategPlan"},
                                                                 {&WykonanieStrategWykon, "WykonanieStrategWykon"},
                                                                 {&WykonanieStrategWykonNara, "WykonanieStrategWykonNara"}};
  for (const auto& [q, n] : nazwy) q->setName(QString::fromLatin1(n));
  // Both strategic goal lists use the same statement and differ only in which detail query follows
  // them.
  PlanCeleObce.setSql(TekstCeleObce());
  WykonanieCeleObce.setSql(TekstCeleObce());
  // The detail statements are kept as lines because UstawFiltrJednostek deletes marked lines
  // outright. Restoring from these lists before each open gives the filters back the markers a
  // previous print removed.
  PlanStrateg_SQL = TekstStrateg(false).split(QLatin1Char('\n'));
  WykonanieStrateg_SQL = TekstStrateg(true).split(QLatin1Char('\n'));
  PlanStrateg.setSql(PlanStrateg_SQL.join(QLatin1Char('\n')));
  WykonanieStrateg.setSql(WykonanieStrateg_SQL.join(QLatin1Char('\n')));
  // Plan values are the rows with RODZAJ 6 on DATA_PLAN, and execution values are RODZAJ 4 on
  // DATA_WYKON. The accumulated query takes every RODZAJ 4 row up to DATA_DRUKU, so it can yield
  // several rows per measure.
  WykonanieStrategPlan.setSql(tekstPomiaru(QStringLiteral("PLAN_"), QStringLiteral("Pomiar.DATA_M = :DATA_PLAN and Pomiar.RODZAJ = 6")));
  WykonanieStrategWykon.setSql(
      tekstPomiaru(QStringLiteral("WYKON_"), QStringLiteral("Pomiar.DATA_M = :DATA_WYKON and Pomiar.RODZAJ = 4")));
  WykonanieStrategWykonNara.setSql(
      tekstPomiaru(QStringLiteral("WYKON_NARA_"), QStringLiteral("Pomiar.DATA_M <= :DATA_DRUKU and Pomiar.RODZAJ = 4")));

  // the goals of a strategic goal, and the values of a measure, follow their master row
  const QString celStrat = QStringLiteral("ID_CELSTRAT");
  // Setting these links is what makes each detail query show only the rows of the current master
  // row.
  PlanStrateg.setMasterSource(&PlanCeleObce, celStrat, celStrat);
  WykonanieStrateg.setMasterSource(&WykonanieCeleObce, celStrat, celStrat);
  const QString miernik = QStringLiteral("ID_MIERNIKI");
  for (db::ReadOnlySqlQuery* q : {&WykonanieStrategPlan, &WykonanieStrategWykon, &WykonanieStrategWykonNara})
    q->setMasterSource(&WykonanieStrateg, miernik, miernik);
}

// Uses the quiet close so that a failing close cannot throw out of the destructor.
TDrukRealizStrategDane::~TDrukRealizStrategDane() { ZamknijWszystkoCicho(); }

// For each strategic goal, keeps the version with the highest ID_HIST among those whose
// DATA_POCZ..DATA_KONC range contains DATA_DRUKU. A goal with no such version is left out.
QString TDrukRealizStrategDane::TekstCeleObce() {
  return QStringLiteral(
      "select SCelStrat.ID_CELSTRAT, SCelStrat.ID_HIST, SCelStrat.KOD as KOD_CELSTRAT, SCelStrat.NAZWA as "
      "NAZWA_CELSTRAT from S_CELSTRAT SCelStrat where SCelStrat.ID_HIST = (select max(WersjaSCelStrat.ID_HIST) as "
      "WERSJA_ID from S_CELSTRAT WersjaSCelStrat where WersjaSCelStrat.ID_CELSTRAT = SCelStrat.ID_CELSTRAT and "
      "(cast(:DATA_DRUKU as date) between WersjaSCelStrat.DATA_POCZ and WersjaSCelStrat.DATA_KONC)) order by "
      "SCelStrat.KOD, SCelStrat.NAZWA");
}

// Each marked part is built on a line of its own, because the filter replaces or deletes whole
// lines by their markers. In the execution variant only Mierniki.ID_MIERNIKI is selected, and its
// values come from the linked measurement queries.
QString TDrukRealizStrategDane::TekstStrateg(bool wykonanie) {
  QString t = QStringLiteral(
      "select Cele.ID_CELSTRAT, Cele.ID_CEL, Cele.ID_CHIST, Cele.CEL as CEL_NAZWA, Cele.KOD_CELU as CEL_KOD,\n"
      "  Zadania.ID_ZADANIA, Zadania.ID_ZHIST, Zadania.KOD_Z as ZADANIE_KOD, Zadania.NAZWA as ZADANIE_NAZWA,\n"
      "  SMierniki.ID_MIERNIK, SMierniki.ID_MHIST, SMierniki.KOD as MIERNIK_KOD, SMierniki.NAZWA as MIERNIK_NAZWA,\n"
      "  SMierniki.JMIARY as MIERNIK_JMIARY, SMierniki.TYP as MIERNIK_TYP,\n  ");
  t += wykonanie ? QStringLiteral("Mierniki.ID_MIERNIKI\n")
                 : kolumnyPomiaru(QStringLiteral("PlanW"), QStringLiteral("PLAN_")) + QStringLiteral("\n");
  t += QStringLiteral(
      "from KX_CELE Cele\n"
      "inner join KX_ZADANIA Zadania on (Cele.ID_ZADANIA = Zadania.ID_ZADANIA and Zadania.ID_ZHIST = (select "
      "max(ZadMaks.ID_ZHIST) from KX_ZADANIA ZadMaks where ZadMaks.ID_ZADANIA = Zadania.ID_ZADANIA and "
      "coalesce(ZadMaks.DATAH_OD, date '0001-01-01') <= coalesce(ZadMaks.DATAH_DO, date '9999-12-31') and "
      "coalesce(ZadMaks.DATAH_OD, date '0001-01-01') <= coalesce(Cele.DATA_DO, date '9999-12-31') and "
      "coalesce(ZadMaks.DATAH_DO, date '9999-12-31') >= coalesce(Cele.DATA_OD, date '0001-01-01'))\n");
  // The level condition sits inside the join of Zadania, so a task outside the range also drops
  // its goal row.
  t += QStringLiteral("and (Zadania.LEVEL_NO between :LEVEL_POCZ and :LEVEL_KONC) %1\n").arg(znS(Poziomy));
  t += QStringLiteral(
      ")\n"
      "left join KX_MIERNIKI Mierniki on (Mierniki.ID_CEL = Cele.ID_CEL)\n"
      "left join S_MIERNIKI SMierniki on (SMierniki.ID_MIERNIK = Mierniki.ID_MIERNIK and SMierniki.ID_MHIST = "
      "(select max(MierMaks.ID_MHIST) from S_MIERNIKI MierMaks where MierMaks.ID_MIERNIK = Mierniki.ID_MIERNIK and "
      "coalesce(MierMaks.DATA_OD, date '0001-01-01') <= coalesce(MierMaks.DATA_DO, date '9999-12-31') and "
      "coalesce(MierMaks.DATA_OD, date '0001-01-01') <= coalesce(Cele.DATA_DO, date '9999-12-31') and "
      "coalesce(MierMaks.DATA_DO, date '9999-12-31') >= coalesce(Cele.DATA_OD, date '0001-01-01')))\n");
  // Only the plan variant joins the planned values directly, as a left join, so a measure without
  // a plan row still prints.
  if (!wykonanie)
    t += QStringLiteral(
        "left join KX_MIERNIKI_W PlanW on (PlanW.ID_MIERNIKI = Mierniki.ID_MIERNIKI and PlanW.DATA_M = :DATA_PLAN and "
        "PlanW.RODZAJ = 6)\n");
  // Takes the goal version valid on DATA_DRUKU (a null date counts as open-ended), only TYP_CELU 1
  // or 3, and only goals tied to a strategic goal.
  t += QStringLiteral(
      "where Cele.ID_CHIST = (select max(CelMaks.ID_CHIST) from KX_CELE CelMaks where CelMaks.ID_CEL = Cele.ID_CEL "
      "and cast(:DATA_DRUKU as date) between coalesce(CelMaks.DATA_OD, date '0001-01-01') and coalesce(CelMaks.DATA_DO, "
      "date '9999-12-31'))\n"
      "and ((Cele.TYP_CELU = 1) or (Cele.TYP_CELU = 3))\n"
      "and (Cele.ID_CELSTRAT is not null)\n");
  // Every line of the unit condition carries this marker, so the whole count(*) > 0 condition can
  // be dropped when neither list restricts. The empty "in ()" lines are always rewritten or
  // removed before an open.
  const QString blok = znS(BlokJednostek);
  t += QStringLiteral(
           "and (select count(*) as ILOSC from KX_S_JB SJb inner join S_MIERNIKI_JB SMiernikiJB on (SJb.ID_JB = "
           "SMiernikiJB.ID_JB and SMiernikiJB.ID_MIERNIK = SMierniki.ID_MIERNIK and SMiernikiJB.ID_MHIST = "
           "SMierniki.ID_MHIST) where %1\n")
           .arg(blok);
  t += QStringLiteral("SJb.KOD_JB in () %1 %2\n").arg(blok, znS(Jednostki));
  t += QStringLiteral("and %1 %2\n").arg(blok, znS(Spojnik));
  t += QStringLiteral("SJb.TYP_JB in () %1 %2\n").arg(blok, znS(Typy));
  t += QStringLiteral(") > 0 %1\n").arg(blok);
  t += QStringLiteral("order by Cele.KOD_CELU, Zadania.KOD_Z, SMierniki.KOD");
  return t;
}

// Closes the query first because its statement is about to change. Example: codes {"A","B"} and no
// types: the code line becomes "SJb.KOD_JB in (:JB_0, :JB_1)" and keeps both markers, while the
// joining "and" and the type line are deleted. With only types, the code line and the "and" go
// instead.
void TDrukRealizStrategDane::UstawFiltrJednostek(db::SqlQuery& q) {
  try {
    q.close();
    QStringList l = q.sql().split(QLatin1Char('\n'));
    if (!ListaJednostek.isEmpty()) {
      Util::PodmienLinieSQL(l, znS(Jednostki),
                            QStringLiteral("SJb.KOD_JB in (%1) %2 %3")
                                .arg(Miejsca(QStringLiteral("JB"), int(ListaJednostek.size())), znS(BlokJednostek), znS(Jednostki)));
    } else {
      Util::UsunLinieZawierajace(l, znS(Jednostki));
      Util::UsunLinieZawierajace(l, znS(Spojnik));
    }
    if (!ListaTypow.isEmpty()) {
      Util::PodmienLinieSQL(l, znS(Typy),
                            QStringLiteral("SJb.TYP_JB in (%1) %2 %3")
                                .arg(Miejsca(QStringLiteral("TYP"), int(ListaTypow.size())), znS(BlokJednostek), znS(Typy)));
    } else {
      Util::UsunLinieZawierajace(l, znS(Spojnik));
      Util::UsunLinieZawierajace(l, znS(Typy));
    }
    // With both lists empty, the opening "and (select ..." line and the closing ") > 0" line go
    // too.
    if (ListaJednostek.isEmpty() && ListaTypow.isEmpty()) Util::UsunLinieZawierajace(l, znS(BlokJednostek));
    // The range 0..NajwyzszyPoziom covers every level, so the condition is dropped. Any narrower
    // range writes the condition back in case the line had lost it.
    if (PoziomPocz == 0 && PoziomKonc == NajwyzszyPoziom)
      Util::UsunLinieZawierajace(l, znS(Poziomy));
    else
      Util::PodmienLinieSQL(l, znS(Poziomy),
                            QStringLiteral("and (Zadania.LEVEL_NO between :LEVEL_POCZ and :LEVEL_KONC) %1").arg(znS(Poziomy)));
    q.setSql(l.join(QLatin1Char('\n')));
  } catch (...) {
    // Errors are recorded under this tag and not rethrown, so the caller's open still goes ahead.
    Util::OznaczBlad(QStringLiteral("DrukRealizStrateg-UstawFiltrJednostek-H4S2"));
  }
}

// Sets only the parameters the statement contains, because one method serves statements with
// different sets. For example, the goal list has only DATA_DRUKU and the measurement queries lack
// the level bounds. The codes are bound as JB_n and TYP_n to match the placeholders built by
// Miejsca.
void TDrukRealizStrategDane::UstawParametry(db::SqlQuery& q) {
  try {
    const std::pair<const char*, QVariant> wartosci[] = {{"DATA_DRUKU", DataDruku},  {"DATA_PLAN", DzienPlanu},
                                                         {"DATA_WYKON", DzienWykonania}, {"LEVEL_POCZ", PoziomPocz},
                                                         {"LEVEL_KONC", PoziomKonc}};
    for (const auto& [nazwa, w] : wartosci)
      if (q.hasParam(QString::fromLatin1(nazwa))) q.setParam(QString::fromLatin1(nazwa), w);
    UstawKody(q, QStringLiteral("JB"), ListaJednostek);
    UstawKody(q, QStringLiteral("TYP"), ListaTypow);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DrukRealizStrateg-UstawParametry-W7E5"));
  }
}

// These queries follow WykonanieStrateg, so they are opened only after it, as
// OtworzWykonanieStrategii does.
void TDrukRealizStrategDane::OtworzPomiary() {
  try {
    ZamknijPomiary();
    for (db::ReadOnlySqlQuery* q : {&WykonanieStrategPlan, &WykonanieStrategWykon, &WykonanieStrategWykonNara}) {
      UstawParametry(*q);
      q->open();
    }
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DrukRealizStrateg-OtworzPomiary-A1F6"));
  }
}

// Closes in the reverse of the opening order.
void TDrukRealizStrategDane::ZamknijPomiary() {
  try {
    WykonanieStrategWykonNara.close();
    WykonanieStrategWykon.close();
    WykonanieStrategPlan.close();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DrukRealizStrateg-ZamknijPomiary-B3G7"));
  }
}

void TDrukRealizStrategDane::ZamknijPomiaryCicho() {
  cichoS([this] { WykonanieStrategWykonNara.close(); });
  cichoS([this] { WykonanieStrategWykon.close(); });
  cichoS([this] { WykonanieStrategPlan.close(); });
}

// Each part closes its details before its master.
void TDrukRealizStrategDane::ZamknijWszystko() {
  try {
    ZamknijPlanStrategii();
    ZamknijWykonanieStrategii();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DrukRealizStrateg-ZamknijWszystko-C8K2"));
  }
}

void TDrukRealizStrategDane::ZamknijWszystkoCicho() {
  ZamknijPlanStrategiiCicho();
  ZamknijWykonanieStrategiiCicho();
}

// Parameters are set after UstawFiltrJednostek because the filter decides which placeholders
// exist. The master opens before its detail, and first() then puts the goal list on its first row,
// which the detail follows.
void TDrukRealizStrategDane::OtworzPlanStrategii() {
  TKlepsydra k;
  try {
    ZamknijPlanStrategii();
    UstawParametry(PlanCeleObce);
    PlanStrateg.setSql(PlanStrateg_SQL.join(QLatin1Char('\n')));
    UstawFiltrJednostek(PlanStrateg);
    UstawParametry(PlanStrateg);
    PlanCeleObce.open();
    PlanStrateg.open();
    PlanCeleObce.first();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DrukRealizStrateg-OtworzPlanStrategii-D5N1"));
  }
}

void TDrukRealizStrategDane::ZamknijPlanStrategii() {
  try {
    PlanStrateg.close();
    PlanCeleObce.close();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DrukRealizStrateg-ZamknijPlanStrategii-E2P9"));
  }
}

void TDrukRealizStrategDane::ZamknijPlanStrategiiCicho() {
  cichoS([this] { PlanStrateg.close(); });
  cichoS([this] { PlanCeleObce.close(); });
}

// Same order as the plan, with the measurement queries opened last, since they depend on the open
// WykonanieStrateg.
void TDrukRealizStrategDane::OtworzWykonanieStrategii() {
  TKlepsydra k;
  try {
    ZamknijWykonanieStrategii();
    UstawParametry(WykonanieCeleObce);
    WykonanieStrateg.setSql(WykonanieStrateg_SQL.join(QLatin1Char('\n')));
    UstawFiltrJednostek(WykonanieStrateg);
    UstawParametry(WykonanieStrateg);
    WykonanieCeleObce.open();
    WykonanieStrateg.open();
    OtworzPomiary();
    WykonanieCeleObce.first();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DrukRealizStrateg-OtworzWykonanieStrategii-F6Q3"));
  }
}

// The measurement queries close first, then the goal details, then the strategic goals.
void TDrukRealizStrategDane::ZamknijWykonanieStrategii() {
  try {
    ZamknijPomiary();
    WykonanieStrateg.close();
    WykonanieCeleObce.close();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DrukRealizStrateg-ZamknijWykonanieStrategii-G9R4"));
  }
}

// Quiet counterpart of ZamknijWykonanieStrategii, keeping the same order.
void TDrukRealizStrategDane::ZamknijWykonanieStrategiiCicho() {
  ZamknijPomiaryCicho();
  cichoS([this] { WykonanieStrateg.close(); });
  cichoS([this] { WykonanieCeleObce.close(); });
}
