/*
 * Prepares the datasets of the expected-execution print for one unit document: the adopted plan of
 * the unit and year, the document's positions copied into an in-memory table with each position's
 * plan beside them, and the sums by paragraph group and by task group. Every query takes the
 * document, unit, year and date from the open expected-execution module and binds them by name
 * through parametry. The flows come from the print choice as literal list text. The positions step
 * reads the plan query, so the plan step must run first. The instance is held by a static
 * ModulLiczony and reached through dtmPWykDruk().
 */
#include "korvex/budget/dtmPWykDruk.h"

#include <memory>

#include "common/ModulLiczony.h"

#include "korvex/budget/dtmBudzetJdruk.h"
#include "korvex/budget/dtmPrzewidWykon.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Field.h"
#include "platform/gui/MessageBox.h"

namespace {

// The holder is a function-local static, so it is constructed on first use.
ModulLiczony<TdtmPWykDruk>& modulDrukuPWyk() {
  static ModulLiczony<TdtmPWykDruk> m({.nazwa = QStringLiteral("dtmPWykDruk")});
  return m;
}

// The task version valid on the execution date.
const QString kPWykZadanie = QStringLiteral(
    "left outer join KX_ZADANIA zad on (zad.ID_ZADANIA=wykp.ID_ZADANIA \n"
    "and (zad.ID_UCHWALY>=0) and (:DATA between zad.DATAH_OD and zad.DATAH_DO) )\n");

// Every query below writes the flow list into its IN clause as text rather than binding it as a
// parameter.
QString pwLista(const QString& przeplywy) { return BudzetJdruk::ListaPrzeplywow(przeplywy); }

}  // namespace

namespace PWykDruk {

// Print index 0 gives "D", 1 gives "W", 2 gives "DW", and any other index gives "PR".
QString Przeplywy(int wydruk) {
  switch (wydruk) {
    case 0: return QStringLiteral("D");
    case 1: return QStringLiteral("W");
    case 2: return QStringLiteral("DW");
    default: return QStringLiteral("PR");
  }
}

}  // namespace PWykDruk

TdtmPWykDruk* dtmPWykDruk() { return modulDrukuPWyk().get(); }

// Fields of the in-memory table, defined before any open. UstawPozycje copies all of them from
// WykPoz_O except ID_ZADANIA, where a null becomes 0, and PlanPierw, which is set from the plan
// lookup.
TdtmPWykDruk::TdtmPWykDruk() : db_(GlownyModulDanych().DB) {
  qryWykPoz_O.addField(QStringLiteral("PRZEPLYW"), db::FieldType::String, 1);
  qryWykPoz_O.addField(QStringLiteral("DZIAL"), db::FieldType::String, 3);
  qryWykPoz_O.addField(QStringLiteral("ROZDZIAL"), db::FieldType::String, 5);
  qryWykPoz_O.addField(QStringLiteral("PAR"), db::FieldType::String, 3);
  qryWykPoz_O.addField(QStringLiteral("PAR4"), db::FieldType::String, 1);
  qryWykPoz_O.addField(QStringLiteral("KOD_Z"), db::FieldType::String, 15);
  qryWykPoz_O.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer, 0, true);
  qryWykPoz_O.addField(QStringLiteral("NAZWA"), db::FieldType::String, 250);
  qryWykPoz_O.addField(QStringLiteral("GRUPA_WZP"), db::FieldType::Integer);
  qryWykPoz_O.addField(QStringLiteral("WARTOSC"), db::FieldType::Float);
  qryWykPoz_O.addField(QStringLiteral("PlanPierw"), db::FieldType::Float);
}

TdtmPWykDruk::~TdtmPWykDruk() = default;

// When no expected-execution module is open these return 0 or an invalid date, and those values
// are then bound as the query parameters.
int TdtmPWykDruk::IdPwykJ() const { return dtmPrzewidWykon() ? dtmPrzewidWykon()->IdJednostkiDok() : 0; }
int TdtmPWykDruk::IdJB() const { return dtmPrzewidWykon() ? dtmPrzewidWykon()->IdJB() : 0; }
QDate TdtmPWykDruk::DataWykonania() const { return dtmPrzewidWykon() ? dtmPrzewidWykon()->DataNaglowka() : QDate(); }

// Empty when no module or no document is open. The year is bound as trimmed text.
QString TdtmPWykDruk::Rok() const {
  TdtmPrzewidWykon* pw = dtmPrzewidWykon();
  if (!pw || !IdPwykJ()) return {};
  return pw->qryKX_PWYK_J.fieldByName(QStringLiteral("ROK")).asString().trimmed();
}

// Sets only the parameters the query names, matched case-insensitively, so one map serves every
// query here. DATA and DATA_PWYK both receive the execution date. A parameter named in the query
// but absent from the map stays unset.
void TdtmPWykDruk::parametry(db::SqlQuery& q, const TWyborDrukuPW& w) {
  const QVariantMap p{{QStringLiteral("ID_PWYK_J"), IdPwykJ()},
                      {QStringLiteral("ID_JB"), IdJB()},
                      {QStringLiteral("ROK"), Rok()},
                      {QStringLiteral("DATA"), DataWykonania()},
                      {QStringLiteral("DATA_PWYK"), DataWykonania()},
                      {QStringLiteral("TYP_PG"), w.TypPG}};
  for (const QString& n : q.paramNames())
    for (auto it = p.begin(); it != p.end(); ++it)
      if (n.compare(it.key(), Qt::CaseInsensitive) == 0) q.setParam(n, it.value());
}

// Sums the unit's plan for the year over adopted versions (STATUS 9) of resolutions dated on or
// before the execution date, giving one row per DZIAL, ROZDZIAL, PAR, PAR4, task and flow.
void TdtmPWykDruk::UstawPlan(const TWyborDrukuPW& w) {
  qryPlanPierw.close();
  qryPlanPierw.setSql(QStringList{QStringLiteral("select poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4,poz.ID_ZADANIA,"),
                                  QStringLiteral(" poz.PRZEPLYW,sum(poz.WARTOSC) WARTOSC "),
                                  QStringLiteral("from KX_BUDZET_J_POZ poz, KX_BUDZET_J bj "),
                                  QStringLiteral("JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "),
                                  QStringLiteral("where (poz.IDSPRAW = bj.IDSPRAW)"), QStringLiteral("and (bj.ID_JB=:ID_JB) "),
                                  QStringLiteral("and  (bj.STATUS = 9)"), QStringLiteral("and  (bj.ROK=:ROK)"),
                                  QStringLiteral("and poz.PRZEPLYW in(") + pwLista(w.Przeplywy) + QStringLiteral(")"),
                                  QStringLiteral("and u.DATA_U<=:DATA_PWYK"),
                                  QStringLiteral("GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, poz.PRZEPLYW ")}
                          .join(QLatin1Char('\n')));
  parametry(qryPlanPierw, w);
  qryPlanPierw.open();
}

// Reads the document's positions together with the task version valid on the execution date, then
// rebuilds qryWykPoz_O from them and adds each position's plan.
void TdtmPWykDruk::UstawPozycje(const TWyborDrukuPW& w) {
  QStringList l{QStringLiteral("select wykp.WARTOSC,wykp.PRZEPLYW,wykp.DZIAL, wykp.ROZDZIAL,"),
                QStringLiteral("wykp.PAR,wykp.PAR4,zad.KOD_Z,zad.ID_ZADANIA, zad.NAZWA,zad.GRUPA_WZP, "),
                QStringLiteral("wykp.ID_ZADANIA AS ID_ZAD_POZ "),
                QStringLiteral("from KX_PWYK_J_POZ wykp "),
                QStringLiteral("join KX_PWYK_J wykj on (wykp.ID_PWYK_J=wykj.ID_PWYK_J) "), kPWykZadanie,
                QStringLiteral("where (wykp.ID_PWYK_J=:ID_PWYK_J) "),
                QStringLiteral(" and wykp.PRZEPLYW in (") + pwLista(w.Przeplywy) + QStringLiteral(") ")};
  // The filter tests a column of the left-joined task. A position without a valid task version has
  // a null TYP_PG, the comparison is not true, and the position drops out.
  if (!w.TypPG.isEmpty()) l << QStringLiteral(" AND zad.TYP_PG = :TYP_PG ");
  // Option Z sorts by task code before paragraph; without it the task code comes last.
  l << (w.Param.contains(QLatin1Char('Z'))
            ? QStringLiteral(" ORDER BY wykp.PRZEPLYW, wykp.DZIAL, wykp.ROZDZIAL, zad.KOD_Z, wykp.PAR, wykp.PAR4 ")
            : QStringLiteral(" ORDER BY wykp.PRZEPLYW, wykp.DZIAL, wykp.ROZDZIAL, wykp.PAR, wykp.PAR4, zad.KOD_Z "));
  WykPoz_O.close();
  WykPoz_O.setSql(l.join(QLatin1Char('\n')));
  parametry(WykPoz_O, w);
  WykPoz_O.open();

  // Closing, reopening and emptying remove the rows of an earlier print before the new rows are
  // appended.
  qryWykPoz_O.close();
  qryWykPoz_O.open();
  qryWykPoz_O.emptyTable();
  const QStringList pola{QStringLiteral("PRZEPLYW"), QStringLiteral("DZIAL"), QStringLiteral("ROZDZIAL"),
                         QStringLiteral("PAR"),      QStringLiteral("PAR4"),  QStringLiteral("KOD_Z"),
                         QStringLiteral("NAZWA"),    QStringLiteral("GRUPA_WZP"), QStringLiteral("WARTOSC")};
  for (WykPoz_O.first(); !WykPoz_O.eof(); WykPoz_O.next()) {
    qryWykPoz_O.append();
    for (const QString& p : pola) qryWykPoz_O.fieldByName(p).setValue(WykPoz_O.fieldByName(p).value());
    // a task with no version valid on the execution date prints as no task
    const QVariant zad = WykPoz_O.fieldByName(QStringLiteral("ID_ZADANIA")).value();
    qryWykPoz_O.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(zad.isNull() ? 0 : zad.toInt());
    // the plan of the position's own line: the flow is part of the key (a revenue line and an
    // expenditure line of one paragraph keep their own plans), and so is the position's task also
    // when no version of it is valid on the execution date
    const QVariant plan = qryPlanPierw.lookup(
        QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA"),
        {WykPoz_O.fieldByName(QStringLiteral("PRZEPLYW")).value(), WykPoz_O.fieldByName(QStringLiteral("DZIAL")).value(),
         WykPoz_O.fieldByName(QStringLiteral("ROZDZIAL")).value(), WykPoz_O.fieldByName(QStringLiteral("PAR")).value(),
         WykPoz_O.fieldByName(QStringLiteral("PAR4")).value(), WykPoz_O.fieldByName(QStringLiteral("ID_ZAD_POZ")).value()},
        QStringLiteral("WARTOSC"));
    // When a position has no matching plan line, PlanPierw is not written.
    if (!plan.isNull()) qryWykPoz_O.fieldByName(QStringLiteral("PlanPierw")).setValue(plan.toDouble());
    qryWykPoz_O.post();
  }
  // Leaves the table positioned on its first row for the print.
  qryWykPoz_O.first();
}

// Sums by flow, DZIAL, ROZDZIAL and paragraph group. The join on grp.PAR places a position in
// every group that holds its paragraph, whatever that group's flow, so group sums can overlap.
// Within a ROZDZIAL the groups sort by KOD_R, then LEVEL_GRP, then code.
void TdtmPWykDruk::UstawGrupyParagrafow(const TWyborDrukuPW& w) {
  const QString lista = pwLista(w.Przeplywy);
  QStringList l{QStringLiteral("select sum (wykp.WARTOSC) WARTOSC, wykp.PRZEPLYW, wykp.DZIAL, wykp.ROZDZIAL,"),
                QStringLiteral("sgrp.KOD_GRPAR KOD_GRPAR,sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA "),
                QStringLiteral("from KX_PWYK_J wykj ,KX_GRUPY_PAR grp "),
                QStringLiteral("join KX_S_GRUPY_PAR sgrp on (sgrp.ID_GRPAR=grp.ID_GRPAR) "),
                QStringLiteral("join KX_PWYK_J_POZ wykp on (wykp.PAR=grp.PAR) "), kPWykZadanie,
                QStringLiteral("where (wykp.ID_PWYK_J=wykj.ID_PWYK_J) "),
                QStringLiteral("and (wykp.PRZEPLYW in (") + lista + QStringLiteral(") ) and (wykj.ID_PWYK_J=:ID_PWYK_J)  ")};
  if (!w.TypPG.isEmpty()) l << QStringLiteral(" AND zad.TYP_PG = :TYP_PG ");
  l << QStringLiteral("group by wykp.PRZEPLYW, wykp.DZIAL, wykp.ROZDZIAL,sgrp.KOD_GRPAR,")
    << QStringLiteral("sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA  ")
    << QStringLiteral("order by wykp.PRZEPLYW, wykp.DZIAL, wykp.ROZDZIAL, sgrp.KOD_R,  ")
    << QStringLiteral("sgrp.LEVEL_GRP,sgrp.KOD_GRPAR");
  qryWykPoz_P.close();
  qryWykPoz_P.setSql(l.join(QLatin1Char('\n')));
  parametry(qryWykPoz_P, w);
  qryWykPoz_P.open();
}

// Sums by flow, DZIAL, ROZDZIAL and task group. Only positions whose paragraph lies in some group
// of the print's flows are kept. Both joins are outer, so positions without a valid task version
// or task group fall into a row with a null KOD.
void TdtmPWykDruk::UstawGrupyZadan(const TWyborDrukuPW& w) {
  const QString lista = pwLista(w.Przeplywy);
  // a position counts once, however many paragraph groups hold its paragraph
  QStringList l{QStringLiteral("select  sum(wykp.WARTOSC) WARTOSC, wykp.PRZEPLYW, "),
                QStringLiteral("wykp.DZIAL, wykp.ROZDZIAL,grz.KOD, grz.NAZWA "),
                QStringLiteral("from KX_PWYK_J_POZ wykp "), kPWykZadanie,
                QStringLiteral("left outer join KX_S_GRUPYZ grz on (zad.GRUPA_WZP=grz.ID_GRZ) "),
                QStringLiteral("where wykp.ID_PWYK_J=:ID_PWYK_J "),
                QStringLiteral("and wykp.PRZEPLYW in(") + lista + QStringLiteral(")"),
                QStringLiteral("and exists (select grp.PAR from KX_GRUPY_PAR grp join KX_S_GRUPY_PAR sgrp on "
                               "(sgrp.ID_GRPAR=grp.ID_GRPAR) where grp.PAR=wykp.PAR and sgrp.PRZEPLYW in(") +
                    lista + QStringLiteral(")) ")};
  if (!w.TypPG.isEmpty()) l << QStringLiteral(" AND zad.TYP_PG = :TYP_PG ");
  l << QStringLiteral("group by wykp.PRZEPLYW, wykp.DZIAL, wykp.ROZDZIAL, grz.KOD, grz.NAZWA ")
    << QStringLiteral("order by  wykp.PRZEPLYW, wykp.DZIAL, wykp.ROZDZIAL, grz.KOD ");
  qryWykPoz_Z.close();
  qryWykPoz_Z.setSql(l.join(QLatin1Char('\n')));
  parametry(qryWykPoz_Z, w);
  qryWykPoz_Z.open();
}

// Each step closes and reopens its own query, so calling this again with another choice replaces
// all four datasets. UstawPlan must stay first because UstawPozycje looks plans up in
// qryPlanPierw.
void TdtmPWykDruk::Otworz(const TWyborDrukuPW& w) {
  UstawPlan(w);
  UstawPozycje(w);
  UstawGrupyParagrafow(w);
  UstawGrupyZadan(w);
}

namespace dmPWykDruk {

bool OtworzDtmPWykDruk() {
  return modulDrukuPWyk().Otworz([] { return std::make_unique<TdtmPWykDruk>(); });
}

bool ZwolnijDtmPWykDruk() { return modulDrukuPWyk().Zwolnij(); }

}  // namespace dmPWykDruk
