/*
 * Builds, opens and attaches to a report the SQL datasets for a printout of one unit's
 * budget-change request. The constructor loads the request row (qryMain, then qryUchwala) and the
 * dictionaries valid on the request's date. Otworz then uses the print kind and the option letters
 * of TWyborDrukuW to choose which query families to rebuild from text fragments and open.
 * UstawParametry fills every named parameter from one shared map. Calculated-field handlers on the
 * position datasets look up the plan before the change in parallel plan queries, so each plan
 * query is opened before the dataset that reads it. wybor_ keeps the last selection for czesc()
 * and obliczPozycje.
 */
#include "korvex/budget/dtmWnioskiDruk.h"

#include <QApplication>
#include <memory>

#include "common/ModulLiczony.h"

#include "korvex/budget/dmBudzetJdruk.h"
#include "korvex/budget/dtmBudzetJdruk.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Field.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"

namespace {

// Function-local static, so the holder is built on first use and does not depend on the order in
// which static objects of other files are initialised.
ModulLiczony<TdtmWnioskiDruk>& modulDrukuWnioskow() {
  static ModulLiczony<TdtmWnioskiDruk> m({.nazwa = QStringLiteral("dtmWnioskiDruk")});
  return m;
}

// The paragraph's fourth digit belongs to the group.
const QString kWnPar4 = QStringLiteral("(sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')");

// Tasks that exist only as proposals of the unit's requests, as a sub-select bound to :ID_JB:
// the task joins keep their meaning without a list of ids pasted into the text.
const QString kWnNoweZadania = QStringLiteral(
    "SELECT nz.ID_ZADANIA FROM KX_WNIOSEK_J_POZ nz JOIN KX_ZADANIA nzz ON (nzz.ID_ZADANIA = nz.ID_ZADANIA) "
    "WHERE nz.STAT_KONTR = 'N' AND nzz.ID_JB = :ID_JB AND NOT EXISTS(SELECT z.ID_ZADANIA FROM KX_ZADANIA z "
    "WHERE z.ID_ZADANIA = nz.ID_ZADANIA AND z.ID_UCHWALY >= 0)");

// Every IN list of flows in this file goes through this call, whether it gets the letters from
// Przeplywy or just their first letter.
QString wnLista(const QString& przeplywy) { return BudzetJdruk::ListaPrzeplywow(przeplywy); }

// The paragraph group of a position: kind 0, valid on the request's date, one of the 26 codes.
QStringList wnGrupaPozycji() {
  // Returns four fragments that must follow the joins introducing poz; the second opens a
  // parenthesis that the third closes, and :DATA_U must be bound. Because the join to sgrp is
  // inner, a position without a matching group row drops out of the result.
  QStringList kody;
  // Each code is quoted for the IN list, giving 'B1400','B1100',… in table order; the order has no
  // effect on which rows match.
  for (const QString& k : WnioskiDruk::KodyGrup()) kody << QStringLiteral("'%1'").arg(k);
  return {QStringLiteral(" LEFT OUTER JOIN KX_GRUPY_PAR grp ON (grp.PAR = poz.PAR) "),
          QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 AND "
                         "poz.PRZEPLYW=sgrp.PRZEPLYW "),
          QStringLiteral(" AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND ") + kWnPar4 + QStringLiteral(") "),
          QStringLiteral(" AND sgrp.KOD_0 IN (") + kody.join(QLatin1Char(',')) + QStringLiteral(") ")};
}

}  // namespace

namespace WnioskiDruk {

// Maps the print kind to flow letters: 0 gives D, 1 gives W, 2 gives S, 3 gives SDW, and any other
// value gives PR. Otworz treats only kinds 0 and 1 as group prints.
QString Przeplywy(int wydruk) {
  switch (wydruk) {
    case 0: return QStringLiteral("D");
    case 1: return QStringLiteral("W");
    case 2: return QStringLiteral("S");
    case 3: return QStringLiteral("SDW");
    default: return QStringLiteral("PR");
  }
}

// Built once on first call and shared afterwards; it holds 26 codes, and only wnGrupaPozycji reads
// it here.
const QStringList& KodyGrup() {
  static const QStringList k = {
      QStringLiteral("B1400"), QStringLiteral("B1100"), QStringLiteral("B1200"), QStringLiteral("B1300"),
      QStringLiteral("B1401"), QStringLiteral("B1402"), QStringLiteral("B1403"), QStringLiteral("B1101"),
      QStringLiteral("B1102"), QStringLiteral("B1103"), QStringLiteral("B1201"), QStringLiteral("B1202"),
      QStringLiteral("B1203"), QStringLiteral("B1301"), QStringLiteral("B1302"), QStringLiteral("B1303"),
      QStringLiteral("B1800"), QStringLiteral("B1810"), QStringLiteral("M1600"), QStringLiteral("M1601"),
      QStringLiteral("M1602"), QStringLiteral("M1610"), QStringLiteral("M1611"), QStringLiteral("M1612"),
      QStringLiteral("M1620"), QStringLiteral("M1630")};
  return k;
}

}  // namespace WnioskiDruk

TdtmWnioskiDruk* dtmWnioskiDruk() { return modulDrukuWnioskow().get(); }

// The order is fixed: qryMain supplies ID_UCHWALY for qryUchwala, and qryUchwala must be open
// before DataWniosku and Rok are read for the dictionary date.
TdtmWnioskiDruk::TdtmWnioskiDruk(int idSpraw, int idJB) : db_(GlownyModulDanych().DB), idSpraw_(idSpraw), idJB_(idJB) {
  qryMain.setSql(QStringLiteral("SELECT * FROM KX_WNIOSEK_J bj JOIN KX_S_JB jb ON jb.ID_JB = bj.ID_JB "
                                "WHERE bj.IDSPRAW = :IDSPRAW"));
  qryMain.setParam(QStringLiteral("IDSPRAW"), idSpraw_);
  qryMain.open();
  // the request whose version is printed (a version's ID_UCHWALY holds its request)
  qryUchwala.setSql(QStringLiteral("SELECT * FROM KX_WNIOSKI WHERE ID_WNIOSKU = :ID_WNIOSKU"));
  qryUchwala.setParam(QStringLiteral("ID_WNIOSKU"),
                      qryMain.isEmpty() ? QVariant(0) : qryMain.fieldByName(QStringLiteral("ID_UCHWALY")).value());
  qryUchwala.open();

  // dictionaries valid on the later of the request's date and 1 January of its year
  QDate c = DataWniosku();
  const QDate styczen(Rok().toInt(), 1, 1);
  // A request dated in December for the next year therefore reads the dictionaries valid on 1
  // January of that next year. A missing date falls back to 1 January.
  if (!c.isValid() || c < styczen) c = styczen;
  // Binds :D only if the SQL has it. tblSGrupyZ and tblZrFin have no date condition, so they are
  // opened unfiltered.
  auto slownik = [&](db::SqlQuery& q, const QString& sql) {
    q.setSql(sql);
    if (q.hasParam(QStringLiteral("D"))) q.setParam(QStringLiteral("D"), c);
    q.open();
  };
  slownik(tblDzial, QStringLiteral("SELECT DZIAL, NAZWA FROM S_DZIAL WHERE :D BETWEEN DPOCZ AND DKON ORDER BY DZIAL"));
  slownik(tblRozdz, QStringLiteral("SELECT DZIAL, ROZDZIAL, NAZWA FROM S_ROZDZ WHERE :D BETWEEN DPOCZ AND DKON "
                                   "ORDER BY DZIAL, ROZDZIAL"));
  slownik(tblParD, QStringLiteral("SELECT PAR, NAZWA FROM S_PARD WHERE :D BETWEEN DPOCZ AND DKON ORDER BY PAR"));
  slownik(tblParW, QStringLiteral("SELECT PAR, NAZWA FROM S_PARW WHERE :D BETWEEN DPOCZ AND DKON ORDER BY PAR"));
  slownik(tblSGrupyZ, QStringLiteral("select * from KX_S_GRUPYZ order by ID_GRZ"));
  slownik(tblZrFin, QStringLiteral("SELECT * FROM KX_S_ZRFIN ORDER BY ID_ZRFIN"));

  // The name is what the administrator's viewer looks up through Zapytanie.
  qryStdT.setName(QStringLiteral("qryStdT"));
  qryStdT.setSql(QStringLiteral("SELECT * FROM KX_S_STD_T WHERE  KOD_GRP='Wn'"));
  qryStdT.setUpdateTable(QStringLiteral("KX_S_STD_T"), QStringLiteral("ID_POZ"));
  // Setting KOD_GRP to 'Wn' keeps a new row inside this query's own WHERE filter, so it is still
  // visible after a reopen.
  qryStdT.afterInsert = [](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("ID_POZ")).setValue(0);
    ds.fieldByName(QStringLiteral("KOD_GRP")).setValue(QStringLiteral("Wn"));
  };
  // Each successful post is committed on the main connection right away, and the dataset is then
  // reopened through dmMain::OtworzPonownie. ZapiszTekstStd relies on this and only handles the
  // failure path.
  qryStdT.afterPost = [this](db::Dataset& ds) {
    db_.commit();
    dmMain::OtworzPonownie(ds);
  };
  qryStdT.open();

  // Only remarks about whole flows are selected: rows tied to no position (IDD) and no financing
  // source (ID_ZF). Otworz opens it for every print.
  qryUwagiPrzep.setSql(QStringLiteral("select IDSPRAW, PRZEPLYW, KOD, UWAGI from KX_UWAGI where IDD IS NULL and "
                                      "ID_ZF IS NULL and IDSPRAW = :IDSPRAW"));

  // increases and decreases, and the plan before the change at every level
  qryBO.addCalcField(QStringLiteral("Zwiekszenie"), db::FieldType::Currency);
  qryBO.addCalcField(QStringLiteral("Zmniejszenie"), db::FieldType::Currency);
  // These six are filled by obliczPozycje from the plan-before queries; each one's key set matches
  // the grouping of its query.
  for (const char* n : {"Plan", "PlanJB", "PlanD", "PlanR", "PlanP", "PlanKodZ"})
    qryBO.addCalcField(QString::fromLatin1(n), db::FieldType::Currency);
  for (const char* n : {"NAZWA_DZ", "NAZWA_ROZ", "NAZWA_PAR"})
    qryBO.addCalcField(QString::fromLatin1(n), db::FieldType::String, 250);
  // Runs for every record of qryBO. It reads the plan queries, so those must already be open when
  // qryBO opens, or the plan fields come out 0.
  qryBO.onCalcFields = [this](db::Dataset& ds) { obliczPozycje(ds); };
  qryBOgrpar.addCalcField(QStringLiteral("Zwiekszenie"), db::FieldType::Currency);
  qryBOgrpar.addCalcField(QStringLiteral("Zmniejszenie"), db::FieldType::Currency);
  qryBOgrpar.addCalcField(QStringLiteral("PlanP"), db::FieldType::Currency);
  qryBOgrpar.addCalcField(QStringLiteral("NAZWA_PAR"), db::FieldType::String, 250);
  // Reads gryBOgrparPlan, which OtworzPozycjeWgGrup opens before qryBOgrpar.
  qryBOgrpar.onCalcFields = [this](db::Dataset& ds) { obliczGrupy(ds); };
  qryBOxSum.addCalcField(QStringLiteral("PlanPoZ"), db::FieldType::Currency);
  // Reads qryBOxSumPoZ, opened first in OtworzSumyGrupParagrafow.
  qryBOxSum.onCalcFields = [this](db::Dataset& ds) { obliczSumy(ds); };
  qryBOZrF.addCalcField(QStringLiteral("PlanPoZ"), db::FieldType::Currency);
  qryBOZrF.addCalcField(QStringLiteral("KOD_ZRFIN"), db::FieldType::String, 20);
  qryBOZrF.addCalcField(QStringLiteral("NAZWA_ZRFIN"), db::FieldType::String, 250);
  // Reads qryBOPoZZrF and tblZrFin; UstawSQLZrodelFinansowania opens the plan query before this
  // one.
  qryBOZrF.onCalcFields = [this](db::Dataset& ds) { obliczZrodla(ds); };
}

TdtmWnioskiDruk::~TdtmWnioskiDruk() = default;

// Returns a null QVariant when qryUchwala is closed or empty. The getters below then give 0, an
// empty string or an invalid date. The const_cast only lets the const getters read the current
// field.
QVariant TdtmWnioskiDruk::wniosek(const char* pole) const {
  auto& q = const_cast<db::ReadOnlySqlQuery&>(qryUchwala);
  if (!q.isActive() || q.isEmpty()) return {};
  return q.fieldByName(QString::fromLatin1(pole)).value();
}

int TdtmWnioskiDruk::IdWniosku() const { return wniosek("ID_WNIOSKU").toInt(); }
QString TdtmWnioskiDruk::NrWniosku() const { return wniosek("NR_W").toString().trimmed(); }
QDate TdtmWnioskiDruk::DataWniosku() const { return wniosek("DATA_W").toDate(); }
QString TdtmWnioskiDruk::Rok() const { return wniosek("ROKB").toString().trimmed(); }

// Gives the resolution id only for a request with STATUS 9, and 0 otherwise or when the field is
// null. UstawParametry passes it as ID_W_UCHWALY to the plan queries only.
int TdtmWnioskiDruk::UchwalaPrzyjecia() const {
  if (wniosek("STATUS").toInt() != 9) return 0;
  const QVariant u = wniosek("ID_UCHWALY");
  return u.isNull() ? 0 : u.toInt();
}

QString TdtmWnioskiDruk::czesc() const {
  // The fragment and its :TYP_PG appear together. When TypPG is empty the SQL has no such
  // parameter, and UstawParametry ignores the map entry.
  return wybor_.TypPG.isEmpty() ? QString() : QStringLiteral(" AND zad.TYP_PG = :TYP_PG ");
}

// A position is printed when it has no task, or its task's version is valid on the request's
// date, or the task is a proposal.
QStringList TdtmWnioskiDruk::warunekZadan(const QString& data) const {
  // data is pasted as SQL text, such as "wn.DATA_W", so it compares to a column and not to a
  // parameter. The caller must have joined zad, and kWnNoweZadania brings in :ID_JB.
  return {QStringLiteral(" and (zad.DATAH_OD is null or ( "), QStringLiteral(" (zad.DATAH_OD <= %1 ").arg(data),
          QStringLiteral(" and zad.DATAH_DO >= %1 ").arg(data), QStringLiteral(" and zad.ID_UCHWALY >= 0) "),
          QStringLiteral("or ( zad.ID_ZADANIA in (") + kWnNoweZadania + QStringLiteral(") ))) ")};
}

// Closes first so the text can be replaced. Empty fragments, such as an empty czesc() or groupBy,
// are removed so they leave no blank lines. Passing {} leaves the query with no SQL.
void TdtmWnioskiDruk::ustawSQL(db::SqlQuery& q, const QStringList& linie) {
  q.close();
  QStringList l = linie;
  l.removeAll(QString());
  q.setSql(l.join(QLatin1Char('\n')));
}

// Fills only the parameters the query actually has, comparing names case-insensitively, so :Id_Jb
// receives ID_JB. Parameters not in the map keep whatever value they had.
void TdtmWnioskiDruk::UstawParametry(db::SqlQuery& q) {
  const int rok = Rok().toInt();
  auto& u = GlownyModulDanych().qryUchwaly;
  // Taken from the main module's resolution query. When that query is closed or empty, ID_UCHWALY
  // and KOLEJ_U are bound as 0.
  const bool jestU = u.isActive() && !u.isEmpty();
  // ID_W_UCHWALY gets UchwalaPrzyjecia() only for these ten plan queries; every other query gets
  // 0.
  const bool plan = &q == &qryBOPoZ || &q == &qryBOPoZP || &q == &qryBOPoZR || &q == &qryBOPoZD || &q == &qryBOPoZKodZ ||
                    &q == &qryBOPoZJB || &q == &qryBOPoZPsum || &q == &qryBOPoZG || &q == &qryBOPoZGZ ||
                    &q == &qryBOPoZZrF;
  const QVariantMap p{
      {QStringLiteral("ROK"), Rok()},
      {QStringLiteral("ROKB"), Rok()},
      {QStringLiteral("StatusU"), 9},
      {QStringLiteral("ID_UCHWALY"), jestU ? u.fieldByName(QStringLiteral("ID_UCHWALY")).value() : QVariant(0)},
      {QStringLiteral("KOLEJ_U"), jestU ? u.fieldByName(QStringLiteral("KOLEJ_U")).value() : QVariant(0)},
      {QStringLiteral("ID_WNIOSKU"), IdWniosku()},
      {QStringLiteral("ID_JB"), idJB_},
      {QStringLiteral("IDSPRAW"), idSpraw_},
      {QStringLiteral("DATA_U"), DataWniosku()},
      // the task versions of the plan by source are those valid on the request's date
      {QStringLiteral("DATAH"), DataWniosku()},
      {QStringLiteral("RokU"), QString::number(rok - 1)},
      {QStringLiteral("ID_W_UCHWALY"), plan ? UchwalaPrzyjecia() : 0},
      {QStringLiteral("TYP_PG"), wybor_.TypPG}};
  for (const QString& n : q.paramNames())
    for (auto it = p.begin(); it != p.end(); ++it)
      if (n.compare(it.key(), Qt::CaseInsensitive) == 0) q.setParam(n, it.value());
}

// Closes every query that Otworz may open, so each print starts from closed datasets. qryMain,
// qryUchwala, the dictionaries and qryStdT stay open.
void TdtmWnioskiDruk::ZamknijZapytania() {
  for (db::ReadOnlySqlQuery* q : {&qryBO, &qryBOPoZ, &qryBOPoZP, &qryBOPoZR, &qryBOPoZD, &qryBOPoZKodZ, &qryBOPoZJB,
                                  &qryBOPoZPsum, &qryBOPoZG, &qryBOPoZGZ, &qryBOgrpar, &gryBOgrparPlan, &qryBOx, &qryBOx1,
                                  &qryBOxSum, &qryBOxSumPoZ, &qryBOZrF, &qryBOPoZZrF, &qryUwagiPrzep})
    q->close();
  qryBO.setSql({});
}

// ---------------------------------------------------------------- plan before the change

QStringList TdtmWnioskiDruk::planPrzed(const QStringList& kolumny, const QString& groupBy, bool zGrupami) const {
  // Sums positions of the unit's budget versions, which are not the request itself. The task join
  // keeps a task version valid on :DATA_U with ID_UCHWALY >= 0, or a proposal task. An empty
  // groupBy gives a single total row.
  QStringList l{QStringLiteral(" SELECT ") + kolumny.join(QStringLiteral(", ")),
                QStringLiteral(" FROM KX_BUDZET_J_POZ poz"), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW"),
                QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY"),
                QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA"),
                QStringLiteral(" and (((:DATA_U between zad.DATAH_OD and zad.DATAH_DO)"),
                QStringLiteral(" and (zad.ID_UCHWALY>=0))"),
                QStringLiteral(" or (zad.ID_ZADANIA in (") + kWnNoweZadania + QStringLiteral(") )) )")};
  // The group joins have to come before WHERE, and they are needed whenever the columns use sgrp.
  if (zGrupami) l << wnGrupaPozycji();
  l << QStringLiteral(" WHERE bj.ID_JB = :ID_JB")
    << dmBudzetJdruk::WhereUchwalyDoDnia(QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true)
    << czesc() << groupBy;
  return l;
}

// Each query's GROUP BY must equal its lookup keys in obliczPozycje. For example, qryBOPoZ groups
// by exactly PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4 and ID_ZADANIA. Letter Z moves the task code
// KOD_Z into the grouping.
void TdtmWnioskiDruk::UstawSQLPlanuPrzed(const TWyborDrukuW& w) {
  wybor_ = w;
  const bool z = w.Litera('Z');
  const QString plan = QStringLiteral("SUM(poz.WARTOSC) AS PlanPoZ");
  ustawSQL(qryBOPoZ, planPrzed({QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, poz.PRZEPLYW"), plan},
                               QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, poz.PRZEPLYW"),
                               false));
  ustawSQL(qryBOPoZP,
           planPrzed({z ? QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, poz.PRZEPLYW")
                        : QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.PRZEPLYW"),
                      plan},
                     z ? QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, zad.KOD_Z, poz.PAR, poz.PAR4, poz.PRZEPLYW")
                       : QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.PRZEPLYW"),
                     false));
  ustawSQL(qryBOPoZR, planPrzed({QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW"), plan},
                                QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW"), false));
  ustawSQL(qryBOPoZD, planPrzed({QStringLiteral("poz.DZIAL, poz.PRZEPLYW"), plan},
                                QStringLiteral(" GROUP BY poz.DZIAL, poz.PRZEPLYW"), false));
  ustawSQL(qryBOPoZKodZ,
           planPrzed({z ? QStringLiteral("poz.DZIAL, poz.ROZDZIAL, zad.KOD_Z, poz.PRZEPLYW")
                        : QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, poz.PRZEPLYW"),
                      plan},
                     z ? QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, zad.KOD_Z")
                       : QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z"),
                     false));
  // Splits the total by flow. For rows S 100, D 40 and W -10, the results are S_PlanPoZ 100,
  // D_PlanPoZ 40 and W_PlanPoZ -10.
  const QStringList przeplywowe{QStringLiteral("SUM(CASE WHEN poz.PRZEPLYW='S' THEN poz.WARTOSC ELSE 0 END) as S_PlanPoZ"),
                                QStringLiteral("SUM(CASE WHEN poz.PRZEPLYW='D' THEN poz.WARTOSC ELSE 0 END) as D_PlanPoZ"),
                                QStringLiteral("SUM(CASE WHEN poz.PRZEPLYW='W' THEN poz.WARTOSC ELSE 0 END) as W_PlanPoZ")};
  ustawSQL(qryBOPoZJB, planPrzed(QStringList{QStringLiteral("poz.PRZEPLYW"), plan} + przeplywowe,
                                 QStringLiteral(" GROUP BY poz.PRZEPLYW"), false));
  // With no GROUP BY this yields one row for all flows together.
  ustawSQL(qryBOPoZPsum, planPrzed(przeplywowe, QString(), false));
  // Without G the group queries get empty SQL, so no text is left over from an earlier print, and
  // OtworzPlanPrzed does not open them.
  if (w.Litera('G')) {
    ustawSQL(qryBOPoZGZ,
             planPrzed({QStringLiteral("poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_GRPAR, sgrp.KOD_0, poz.ID_ZADANIA, poz.PRZEPLYW"), plan},
                       QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_GRPAR, sgrp.KOD_0, poz.ID_ZADANIA, poz.PRZEPLYW"),
                       true));
    ustawSQL(qryBOPoZG, planPrzed({QStringLiteral("poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_GRPAR, sgrp.KOD_0, poz.PRZEPLYW"), plan},
                                  QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_GRPAR, sgrp.KOD_0, poz.PRZEPLYW"),
                                  true));
  } else {
    ustawSQL(qryBOPoZGZ, {});
    ustawSQL(qryBOPoZG, {});
  }
}

// Must follow UstawSQLPlanuPrzed with the same selection, because the G check here has to match
// the SQL that was set.
void TdtmWnioskiDruk::OtworzPlanPrzed(const TWyborDrukuW& w) {
  for (db::ReadOnlySqlQuery* q : {&qryBOPoZ, &qryBOPoZP, &qryBOPoZR, &qryBOPoZD, &qryBOPoZJB, &qryBOPoZPsum, &qryBOPoZKodZ}) {
    UstawParametry(*q);
    q->open();
  }
  if (w.Litera('G'))
    for (db::ReadOnlySqlQuery* q : {&qryBOPoZGZ, &qryBOPoZG}) {
      UstawParametry(*q);
      q->open();
    }
}

// ---------------------------------------------------------------- positions

void TdtmWnioskiDruk::UstawSQLPozycji(const TWyborDrukuW& w, const QString& przeplywy) {
  wybor_ = w;
  const bool g = w.Litera('G'), r = w.Litera('r'), z = w.Litera('Z');
  // Without G, empty-string columns stand in for the group columns, so the dataset always has
  // KOD_GRPAR, KOD_0 and NAZWA_GRP for the report.
  QStringList l{QStringLiteral(" SELECT bj.ID_UCHWALY, poz.IDD, poz.WARTOSC, poz.PRZEPLYW, "),
                QStringLiteral(" poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
                g ? QStringLiteral(" sgrp.KOD_GRPAR, sgrp.KOD_0, sgrp.NAZWA AS NAZWA_GRP, ")
                  : QStringLiteral(" '' AS KOD_GRPAR, '' AS KOD_0, '' AS NAZWA_GRP, "),
                QStringLiteral(" zad.KOD_Z, zad.GRUPA_WZP, poz.ID_ZADANIA, zad.NAZWA, "),
                QStringLiteral(" zf.NAZWA as ZF, k.NAZWA as KONTR "),
                QStringLiteral(" , uwP.KOD KOD_UP, uwP.UWAGI UWAGI_P "),
                QStringLiteral(" , uwZ.KOD KOD_UZ, uwZ.UWAGI UWAGI_Z "),
                QStringLiteral(" FROM KX_WNIOSEK_J_POZ poz "),
                QStringLiteral(" JOIN KX_WNIOSEK_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                QStringLiteral(" JOIN KX_WNIOSKI wn ON bj.ID_UCHWALY = wn.ID_WNIOSKU "),
                QStringLiteral(" JOIN KX_S_PRZEPLYWY prze ON prze.PRZEPLYW=poz.PRZEPLYW "),
                QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON zad.ID_ZADANIA=poz.ID_ZADANIA "),
                QStringLiteral(" LEFT OUTER JOIN KX_S_ZRFIN zf ON zf.ID_ZRFIN=poz.ID_ZRFIN"),
                QStringLiteral(" LEFT OUTER JOIN KX_S_KONTR k ON k.ID_KONTR=poz.ID_KONTR"),
                QStringLiteral(" LEFT OUTER JOIN KX_UWAGI uwP ON (uwP.IDD = poz.IDD AND uwP.ID_ZF IS NULL AND uwP.ID_UCHWALY IS NULL) "),
                QStringLiteral(" LEFT OUTER JOIN KX_UWAGI uwZ ON (uwZ.IDD = poz.IDD AND uwZ.ID_ZF = poz.ID_ZRFIN AND "
                               "uwZ.ID_UCHWALY IS NULL) ")};
  if (r) l << QStringLiteral(" LEFT OUTER JOIN KX_S_GRUPYZ sgrz ON zad.GRUPA_WZP = sgrz.ID_GRZ ");
  if (g) l << wnGrupaPozycji();
  l << QStringLiteral(" WHERE poz.PRZEPLYW IN ( ") + wnLista(przeplywy) + QStringLiteral(")")
    << warunekZadan(QStringLiteral("wn.DATA_W")) << QStringLiteral(" AND (poz.IDSPRAW =:IDSPRAW ") << QStringLiteral(" ) ")
    << czesc();
  QString order = QStringLiteral(" ORDER BY prze.KOLEJ1, poz.DZIAL, poz.ROZDZIAL");
  // Example with G and r but no Z: prze.KOLEJ1, DZIAL, ROZDZIAL, sgrp.KOD_GRPAR, PAR, PAR4,
  // GRUPA_WZP, KOD_Z. With Z, the task group and code come before the paragraph group and
  // paragraph.
  if (!z)
    order += (g ? QStringLiteral(", sgrp.KOD_GRPAR") : QString()) + QStringLiteral(", poz.PAR, poz.PAR4") +
             (r ? QStringLiteral(", zad.GRUPA_WZP") : QString()) + QStringLiteral(", zad.KOD_Z ");
  else
    order += (r ? QStringLiteral(", zad.GRUPA_WZP") : QString()) + QStringLiteral(", zad.KOD_Z") +
             (g ? QStringLiteral(", sgrp.KOD_GRPAR") : QString()) + QStringLiteral(", poz.PAR, poz.PAR4 ");
  l << order;
  ustawSQL(qryBO, l);
}

// Otworz calls this after OtworzPlanPrzed, because the calculated fields read the plan queries
// while qryBO opens.
void TdtmWnioskiDruk::OtworzPozycje() {
  UstawParametry(qryBO);
  qryBO.open();
}

// Values come out in the same order as the names, because lookup pairs keys and values by
// position.
static QVariantList wnWartosci(db::Dataset& ds, const QStringList& pola) {
  QVariantList v;
  for (const QString& p : pola) v << ds.fieldByName(p).value();
  return v;
}

// Splits the signed amount: -250 gives Zwiekszenie 0 and Zmniejszenie 250, while 0 counts as an
// increase of 0. Each plan field is 0 when its query is closed or has no row for the key.
void TdtmWnioskiDruk::obliczPozycje(db::Dataset& ds) {
  const double w = ds.fieldByName(QStringLiteral("WARTOSC")).asFloat();
  ds.fieldByName(QStringLiteral("Zwiekszenie")).setValue(w >= 0 ? w : 0.0);
  ds.fieldByName(QStringLiteral("Zmniejszenie")).setValue(w < 0 ? -w : 0.0);
  // The key string both names lookup's key fields and, split on ';', gives the record's values in
  // the same order.
  auto plan = [&](const char* pole, db::ReadOnlySqlQuery& q, const QString& klucze) {
    QVariant v;
    if (q.isActive()) {
      const QStringList pola = klucze.split(QLatin1Char(';'));
      v = q.lookup(klucze, wnWartosci(ds, pola), QStringLiteral("PLANPOZ"));
    }
    ds.fieldByName(QString::fromLatin1(pole)).setValue(v.isNull() ? 0.0 : v.toDouble());
  };
  plan("Plan", qryBOPoZ, QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA"));
  plan("PlanJB", qryBOPoZJB, QStringLiteral("PRZEPLYW"));
  plan("PlanD", qryBOPoZD, QStringLiteral("PRZEPLYW;DZIAL"));
  plan("PlanR", qryBOPoZR, QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL"));
  plan("PlanP", qryBOPoZP, QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4"));
  // The key set follows the same Z choice that UstawSQLPlanuPrzed made for the grouping of
  // qryBOPoZKodZ.
  plan("PlanKodZ", qryBOPoZKodZ,
       wybor_.Litera('Z') ? QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;KOD_Z") : QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;KOD_Z"));
  ds.fieldByName(QStringLiteral("NAZWA_DZ"))
      .setValue(tblDzial.lookup(QStringLiteral("DZIAL"), ds.fieldByName(QStringLiteral("DZIAL")).value(), QStringLiteral("NAZWA")));
  ds.fieldByName(QStringLiteral("NAZWA_ROZ"))
      .setValue(tblRozdz.lookup(QStringLiteral("ROZDZIAL"), ds.fieldByName(QStringLiteral("ROZDZIAL")).value(),
                                QStringLiteral("NAZWA")));
  const QString f = ds.fieldByName(QStringLiteral("PRZEPLYW")).asString();
  // Paragraph names come from tblParW for flows W and R, and from tblParD for every other flow.
  db::ReadOnlySqlQuery& par = f == QLatin1String("W") || f == QLatin1String("R") ? tblParW : tblParD;
  ds.fieldByName(QStringLiteral("NAZWA_PAR"))
      .setValue(par.lookup(QStringLiteral("PAR"), ds.fieldByName(QStringLiteral("PAR")).value(), QStringLiteral("NAZWA")));
}

// ---------------------------------------------------------------- positions under paragraph groups

void TdtmWnioskiDruk::UstawSQLPozycjiWgGrup(const TWyborDrukuW& w, const QString& przeplywy) {
  wybor_ = w;
  const QString lista = wnLista(przeplywy);
  const QStringList zrodlo{QStringLiteral(" FROM KX_WNIOSEK_J_POZ poz "),
                           QStringLiteral(" JOIN KX_WNIOSEK_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                           QStringLiteral(" JOIN KX_WNIOSKI wn ON bj.ID_UCHWALY = wn.ID_WNIOSKU "),
                           QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON zad.ID_ZADANIA=poz.ID_ZADANIA ")};
  const QStringList warunki = QStringList{QStringLiteral(" WHERE poz.PRZEPLYW IN ( ") + lista + QStringLiteral(")")} +
                              warunekZadan(QStringLiteral("wn.DATA_W")) +
                              QStringList{QStringLiteral("AND (poz.IDSPRAW =:IDSPRAW) ")};
  QStringList l{QStringLiteral(" SELECT bj.ID_UCHWALY, poz.WARTOSC, poz.PRZEPLYW, sgrp.KOD_GRPAR, sgrp.LEVEL_GRP, sgrp.NAZWA, "
                               "poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, zad.GRUPA_WZP, poz.ID_ZADANIA, "
                               "zad.NAZWA AS NAZWAZ ")};
  // The first branch keeps positions with a valid group. The second adds positions whose paragraph
  // is in no group, under code 'ZZZ' with level 0. A paragraph listed in KX_GRUPY_PAR but lacking
  // a valid sgrp row for the date or flow appears in neither branch.
  l << zrodlo << QStringLiteral(" JOIN KX_GRUPY_PAR grp ON (grp.PAR = poz.PAR) ")
    << QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "
                      "AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND ") +
           kWnPar4 + QStringLiteral(" AND sgrp.PRZEPLYW IN (") + lista + QStringLiteral(")) ")
    << warunki << QStringLiteral(" UNION ALL ")
    << QStringLiteral(" SELECT bj.ID_UCHWALY, poz.WARTOSC, poz.PRZEPLYW, CAST('ZZZ' AS CHAR(6)), 0, CAST('' AS VARCHAR(250)), "
                      "poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, zad.GRUPA_WZP, poz.ID_ZADANIA, zad.NAZWA ")
    << zrodlo << warunki << QStringLiteral("AND poz.PAR NOT IN (select par.PAR from KX_GRUPY_PAR par  ) ")
    << QStringLiteral("ORDER BY  4 ,7,8,9,10 ");
  ustawSQL(qryBOgrpar, l);

  const QStringList planZrodlo{QStringLiteral(" FROM KX_BUDZET_J_POZ poz "),
                               QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                               QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY = u.ID_UCHWALY "),
                               QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA and "
                                              "(((:DATA_U between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0)) "
                                              "or (zad.ID_ZADANIA in (") +
                                   kWnNoweZadania + QStringLiteral(")))) ")};
  // Plan rows come only from approved versions (STATUS 9) of the request's year with a resolution
  // dated no later than the request.
  const QString planWarunki = QStringLiteral(" WHERE bj.ID_JB = :ID_JB AND bj.STATUS = 9 AND u.ROKB = :ROKB AND u.DATA_U <= "
                                             ":DATA_U AND poz.PRZEPLYW IN (") +
                              lista + QStringLiteral(") ");
  QStringList p{QStringLiteral(" SELECT sgrp.KOD_GRPAR, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, "
                               "SUM(poz.WARTOSC) AS PlanPoZ ")};
  p << planZrodlo << QStringLiteral(" JOIN KX_GRUPY_PAR grp ON (grp.PAR = poz.PAR) ")
    << QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "
                      "AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND ") +
           kWnPar4 + QStringLiteral(" AND sgrp.PRZEPLYW IN (") + lista + QStringLiteral(")) ")
    << planWarunki
    << QStringLiteral(" GROUP BY sgrp.KOD_GRPAR, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA ")
    << QStringLiteral(" UNION ALL ")
    << QStringLiteral(" SELECT CAST('ZZZ' AS CHAR(6)), poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, "
                      "SUM(poz.WARTOSC) ")
    << planZrodlo << planWarunki << QStringLiteral(" AND poz.PAR NOT IN (select par.PAR from KX_GRUPY_PAR par) ")
    << QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA ");
  ustawSQL(gryBOgrparPlan, p);
}

// The plan is opened first because qryBOgrpar's calculated fields read it.
void TdtmWnioskiDruk::OtworzPozycjeWgGrup() {
  UstawParametry(gryBOgrparPlan);
  gryBOgrparPlan.open();
  UstawParametry(qryBOgrpar);
  qryBOgrpar.open();
}

// Works like obliczPozycje, but takes a single plan figure keyed by group, position and task.
void TdtmWnioskiDruk::obliczGrupy(db::Dataset& ds) {
  const double w = ds.fieldByName(QStringLiteral("WARTOSC")).asFloat();
  ds.fieldByName(QStringLiteral("Zwiekszenie")).setValue(w >= 0 ? w : 0.0);
  ds.fieldByName(QStringLiteral("Zmniejszenie")).setValue(w < 0 ? -w : 0.0);
  QVariant v;
  if (gryBOgrparPlan.isActive()) {
    const QString klucze = QStringLiteral("KOD_GRPAR;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA");
    v = gryBOgrparPlan.lookup(klucze, wnWartosci(ds, klucze.split(QLatin1Char(';'))), QStringLiteral("PLANPOZ"));
  }
  ds.fieldByName(QStringLiteral("PlanP")).setValue(v.isNull() ? 0.0 : v.toDouble());
  const QString f = ds.fieldByName(QStringLiteral("PRZEPLYW")).asString();
  db::ReadOnlySqlQuery& par = f == QLatin1String("W") || f == QLatin1String("R") ? tblParW : tblParD;
  ds.fieldByName(QStringLiteral("NAZWA_PAR"))
      .setValue(par.lookup(QStringLiteral("PAR"), ds.fieldByName(QStringLiteral("PAR")).value(), QStringLiteral("NAZWA")));
}

// ---------------------------------------------------------------- sums by paragraph group

void TdtmWnioskiDruk::UstawSQLGrupParagrafow(const TWyborDrukuW& w, const QString& przeplywy) {
  wybor_ = w;
  const QString lista = wnLista(przeplywy);
  const QStringList grupy{QStringLiteral(" FROM KX_GRUPY_PAR grp "),
                          QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "
                                         "AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO)) ")};
  // Both the group and its set entry must be valid on :DATA_U, and both the position and the set
  // entry must belong to the listed flows. The tail string is added last.
  auto warunki = [&](const QString& dalej) {
    return QStringList{QStringLiteral(" WHERE ") + kWnPar4,
                       QStringLiteral(" AND (:DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO) "),
                       QStringLiteral(" AND poz.PRZEPLYW IN (") + lista + QStringLiteral(") "),
                       QStringLiteral(" AND sgrp.PRZEPLYW IN (") + lista + QStringLiteral(") "), dalej};
  };
  // Zmniejszenie here stays negative. Values 300, -120 and -30 give WARTOSC 150, Zwiekszenie 300
  // and Zmniejszenie -150, unlike the positive decreases of obliczPozycje and the financing query.
  const QString sumy = QStringLiteral(" SUM(poz.WARTOSC) AS WARTOSC, "
                                      " SUM(CASE WHEN poz.WARTOSC >= 0 THEN poz.WARTOSC ELSE 0 END) AS Zwiekszenie, "
                                      " SUM(CASE WHEN poz.WARTOSC < 0 THEN poz.WARTOSC ELSE 0 END) AS Zmniejszenie ");
  // Takes the version whose ID_UCHWALY is this request, together with approved versions of the
  // year whose resolution date is strictly earlier.
  const QString planWersje = QStringLiteral(
      " AND bj.IDSPRAW IN (SELECT b.IDSPRAW FROM KX_BUDZET_J b JOIN KX_UCHWALY u ON u.ID_UCHWALY = b.ID_UCHWALY "
      "WHERE b.ID_JB = :ID_JB AND (b.ID_UCHWALY = :ID_WNIOSKU OR (b.STATUS = 9 AND u.ROKB = :ROK AND u.DATA_U < :DATA_U))) ");
  QStringList x{QStringLiteral(" SELECT 'S' AS KOLUMNA, poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_GRPAR, sgrp.KOD_R, "
                               "sgrp.LEVEL_GRP, sgrp.NAZWA, ") +
                sumy};
  x << grupy << QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON poz.PAR = grp.PAR ")
    << QStringLiteral(" JOIN KX_BUDZET_J bj ON bj.IDSPRAW = poz.IDSPRAW ") << warunki(planWersje)
    << QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ")
    << QStringLiteral(" ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_GRPAR ");
  ustawSQL(qryBOx, x);

  QStringList x1{QStringLiteral(" SELECT distinct  poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_GRPAR, sgrp.KOD_R, "
                                "sgrp.LEVEL_GRP, sgrp.NAZWA ")};
  x1 << grupy << QStringLiteral(" JOIN KX_WNIOSEK_J_POZ poz ON poz.PAR = grp.PAR ")
     << QStringLiteral(" JOIN KX_WNIOSEK_J bj ON bj.IDSPRAW = poz.IDSPRAW ")
     << QStringLiteral(" JOIN KX_WNIOSKI wn ON bj.ID_UCHWALY = wn.ID_WNIOSKU ")
     << QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON zad.ID_ZADANIA=poz.ID_ZADANIA ")
     << warunki(QStringLiteral(" AND bj.ID_UCHWALY = :ID_WNIOSKU ")) << warunekZadan(QStringLiteral("wn.DATA_W"))
     << QStringLiteral(" ORDER BY 1, 2, 4, 5, 3  ");
  ustawSQL(qryBOx1, x1);

  QStringList s{QStringLiteral(" SELECT poz.PRZEPLYW, sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA, ") + sumy};
  s << grupy << QStringLiteral(" JOIN KX_WNIOSEK_J_POZ poz ON poz.PAR = grp.PAR ")
    << QStringLiteral(" JOIN KX_WNIOSEK_J bj ON bj.IDSPRAW = poz.IDSPRAW ")
    << warunki(QStringLiteral(" AND bj.ID_JB = :ID_JB AND bj.ID_UCHWALY = :ID_WNIOSKU "))
    << QStringLiteral(" GROUP BY poz.PRZEPLYW, sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ")
    << QStringLiteral(" ORDER BY poz.PRZEPLYW, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.KOD_GRPAR ");
  ustawSQL(qryBOxSum, s);

  QStringList sp{QStringLiteral(" SELECT poz.PRZEPLYW, sgrp.KOD_GRPAR, SUM(poz.WARTOSC) AS WARTOSC ")};
  sp << grupy << QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON poz.PAR = grp.PAR ")
     << QStringLiteral(" JOIN KX_BUDZET_J bj ON bj.IDSPRAW = poz.IDSPRAW ")
     << QStringLiteral(" JOIN KX_UCHWALY u ON u.ID_UCHWALY = bj.ID_UCHWALY ")
     << warunki(QStringLiteral(" AND bj.ID_JB = :ID_JB AND bj.STATUS = 9 AND u.ROKB = :ROK AND u.DATA_U < :DATA_U "))
     << QStringLiteral(" GROUP BY poz.PRZEPLYW, sgrp.KOD_GRPAR ");
  ustawSQL(qryBOxSumPoZ, sp);
}

// The plan is opened before the sums because obliczSumy reads it.
void TdtmWnioskiDruk::OtworzSumyGrupParagrafow() {
  UstawParametry(qryBOxSumPoZ);
  qryBOxSumPoZ.open();
  UstawParametry(qryBOxSum);
  qryBOxSum.open();
}

// Looks up by flow and group code; a missing key or a closed query gives 0.
void TdtmWnioskiDruk::obliczSumy(db::Dataset& ds) {
  QVariant v;
  if (qryBOxSumPoZ.isActive())
    v = qryBOxSumPoZ.lookup(QStringLiteral("PRZEPLYW;KOD_GRPAR"),
                            wnWartosci(ds, {QStringLiteral("PRZEPLYW"), QStringLiteral("KOD_GRPAR")}), QStringLiteral("WARTOSC"));
  ds.fieldByName(QStringLiteral("PlanPoZ")).setValue(v.isNull() ? 0.0 : v.toDouble());
}

// ---------------------------------------------------------------- financing sources

void TdtmWnioskiDruk::UstawSQLZrodelFinansowania(const TWyborDrukuW& w, const QString& przeplyw) {
  wybor_ = w;
  QStringList l{
      QStringLiteral(" SELECT poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, zad.KOD_Z, "
                     "zk.ID_ZF AS ID_ZRFIN, uwZ.KOD KOD_UZ, CAST(uwZ.UWAGI AS VARCHAR(2000)) UWAGI_Z, "),
      QStringLiteral(" SUM(CASE WHEN zk.KWOTA >= 0 THEN zk.KWOTA ELSE 0 END) AS Zwiekszenie, "),
      QStringLiteral(" -SUM(CASE WHEN zk.KWOTA < 0 THEN zk.KWOTA ELSE 0 END) AS Zmniejszenie, "),
      QStringLiteral(" SUM(zk.KWOTA) AS KWOTA "),
      QStringLiteral(" FROM KX_ZADANIA_K zk "),
      QStringLiteral(" JOIN KX_WNIOSEK_J_POZ poz ON poz.IDD = zk.IDD "),
      QStringLiteral(" JOIN KX_WNIOSEK_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
      QStringLiteral(" JOIN KX_WNIOSKI wn ON bj.ID_UCHWALY = wn.ID_WNIOSKU "),
      QStringLiteral(" JOIN KX_S_ZRFIN zf ON zf.ID_ZRFIN = zk.ID_ZF "),
      QStringLiteral(" LEFT OUTER JOIN KX_UWAGI uwZ ON (uwZ.IDD = poz.IDD AND uwZ.ID_ZF = zk.ID_ZF AND uwZ.ID_UCHWALY IS NULL) "),
      QStringLiteral(" JOIN KX_S_PRZEPLYWY prze ON prze.PRZEPLYW=poz.PRZEPLYW "),
      QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON zad.ID_ZADANIA=poz.ID_ZADANIA "),
      QStringLiteral(" WHERE poz.PRZEPLYW IN ( ") + wnLista(przeplyw.left(1)) + QStringLiteral(")")};
  l << warunekZadan(QStringLiteral("wn.DATA_W")) << QStringLiteral(" AND poz.IDSPRAW =:IDSPRAW ") << czesc()
    << QStringLiteral(" AND zk.RODZAJ='P' AND zk.ROK=:ROK ")
    << QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, zk.ID_ZF, uwZ.KOD, "
                      "CAST(uwZ.UWAGI AS VARCHAR(2000)), poz.ID_ZADANIA ")
    << QStringLiteral(" ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, zk.ID_ZF ");
  ustawSQL(qryBOZrF, l);

  // The plan side binds task versions through :DATAH, which UstawParametry sets to the request
  // date.
  QStringList p{QStringLiteral(" SELECT poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, zad.KOD_Z, "
                               "zk.ID_ZF AS ID_ZRFIN, SUM(zk.KWOTA) AS PlanPoZ "),
                QStringLiteral(" FROM KX_ZADANIA_K zk "), QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON poz.IDD = zk.IDD "),
                QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "),
                QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB = bj.ID_JB "),
                QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA and (((:DATAH between "
                               "zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0)) or (zad.ID_ZADANIA in (") +
                    kWnNoweZadania + QStringLiteral(")))) "),
                QStringLiteral(" WHERE bj.ID_JB = :ID_JB "),
                dmBudzetJdruk::WhereUchwalyDoDnia(QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true),
                czesc(), QStringLiteral(" AND zk.RODZAJ='P' AND zk.ROK=:ROK "),
                QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, zad.KOD_Z, zk.ID_ZF ")};
  ustawSQL(qryBOPoZZrF, p);
  UstawParametry(qryBOPoZZrF);
  qryBOPoZZrF.open();
  UstawParametry(qryBOZrF);
  qryBOZrF.open();
}

// The seven keys match the GROUP BY of qryBOPoZZrF. The source code and name come from tblZrFin,
// which is opened without a date condition.
void TdtmWnioskiDruk::obliczZrodla(db::Dataset& ds) {
  QVariant v;
  if (qryBOPoZZrF.isActive()) {
    const QString klucze = QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA;ID_ZRFIN");
    v = qryBOPoZZrF.lookup(klucze, wnWartosci(ds, klucze.split(QLatin1Char(';'))), QStringLiteral("PLANPOZ"));
  }
  ds.fieldByName(QStringLiteral("PlanPoZ")).setValue(v.isNull() ? 0.0 : v.toDouble());
  const QVariant zf = ds.fieldByName(QStringLiteral("ID_ZRFIN")).value();
  ds.fieldByName(QStringLiteral("KOD_ZRFIN")).setValue(tblZrFin.lookup(QStringLiteral("ID_ZRFIN"), zf, QStringLiteral("KOD_ZRFIN")));
  ds.fieldByName(QStringLiteral("NAZWA_ZRFIN")).setValue(tblZrFin.lookup(QStringLiteral("ID_ZRFIN"), zf, QStringLiteral("NAZWA")));
}

// ---------------------------------------------------------------- one print

QStringList TdtmWnioskiDruk::NazwyZbiorowRaportu() {
  return {QStringLiteral("frDBDataSet1"), QStringLiteral("frDBDataSet2"), QStringLiteral("frDBDataSet3"),
          QStringLiteral("frDBDataSet4"), QStringLiteral("frDBDataSet5"), QStringLiteral("frBO"),
          QStringLiteral("frDBUwagiPrze"), QStringLiteral("frxDsZrFin"), QStringLiteral("frBOPoZPsum")};
}

// Kind 0 or 1 with P opens only the grouped positions. Otherwise it opens qryBO with its plan
// queries, and for kinds 0 and 1 also the group sums. Letter X adds the group totals and F adds
// financing sources. Remarks and the request header are attached in every case.
void TdtmWnioskiDruk::Otworz(const TWyborDrukuW& w) {
  wybor_ = w;
  zbiory_.clear();
  ZamknijZapytania();
  const QString f = WnioskiDruk::Przeplywy(w.Wydruk);
  // Only the SQL is set here. The plan queries are opened by OtworzPlanPrzed, and only in the
  // second branch.
  UstawSQLPlanuPrzed(w);
  zbiory_ << qMakePair(QStringLiteral("frDBDataSet5"), static_cast<db::Dataset*>(&qryUchwala));
  const bool grupowe = w.Wydruk == 0 || w.Wydruk == 1;
  if (grupowe && w.Litera('P')) {
    UstawSQLPozycjiWgGrup(w, f);
    OtworzPozycjeWgGrup();
    zbiory_ << qMakePair(QStringLiteral("frDBDataSet1"), static_cast<db::Dataset*>(&qryBOgrpar));
  } else {
    UstawSQLPozycji(w, f);
    if (grupowe) {
      UstawSQLGrupParagrafow(w, f);
      UstawParametry(qryBOx);
      UstawParametry(qryBOx1);
      qryBOx.open();
      qryBOx1.open();
    }
    // This must come before OtworzPozycje because qryBO's calculated fields read these queries.
    OtworzPlanPrzed(w);
    OtworzPozycje();
    // qryBO is attached under two report names.
    zbiory_ << qMakePair(QStringLiteral("frDBDataSet1"), static_cast<db::Dataset*>(&qryBO))
            << qMakePair(QStringLiteral("frBO"), static_cast<db::Dataset*>(&qryBO))
            << qMakePair(QStringLiteral("frBOPoZPsum"), static_cast<db::Dataset*>(&qryBOPoZPsum));
    if (grupowe) {
      zbiory_ << qMakePair(QStringLiteral("frDBDataSet2"), static_cast<db::Dataset*>(&qryBOx))
              << qMakePair(QStringLiteral("frDBDataSet4"), static_cast<db::Dataset*>(&qryBOx1));
      if (w.Litera('X')) {
        OtworzSumyGrupParagrafow();
        zbiory_ << qMakePair(QStringLiteral("frDBDataSet3"), static_cast<db::Dataset*>(&qryBOxSum));
      }
      if (w.Litera('F')) {
        UstawSQLZrodelFinansowania(w, f);
        zbiory_ << qMakePair(QStringLiteral("frxDsZrFin"), static_cast<db::Dataset*>(&qryBOZrF));
      }
    }
  }
  UstawParametry(qryUwagiPrzep);
  qryUwagiPrzep.open();
  zbiory_ << qMakePair(QStringLiteral("frDBUwagiPrze"), static_cast<db::Dataset*>(&qryUwagiPrzep));
}

// Removes every known name, opens the data, then attaches what Otworz collected in zbiory_.
void TdtmWnioskiDruk::Przygotuj(const TWyborDrukuW& w, report::Report& raport) {
  for (const QString& n : NazwyZbiorowRaportu()) raport.removeDataset(n);
  Otworz(w);
  for (const auto& [n, ds] : zbiory_) raport.setDataset(n, *ds);
}

// ---------------------------------------------------------------- administrator's SQL viewer

namespace {
// Holds a pointer to member, so one constexpr table serves every instance.
struct TZapytanieWn {
  const char* nazwa;
  db::ReadOnlySqlQuery TdtmWnioskiDruk::* pole;
};
// The first seven are the viewer's list; the others are reached by name.
constexpr TZapytanieWn kWnZapytania[] = {
    {"qryBO", &TdtmWnioskiDruk::qryBO},           {"qryBOPoZ", &TdtmWnioskiDruk::qryBOPoZ},
    {"qryBOPoZD", &TdtmWnioskiDruk::qryBOPoZD},   {"qryBOPoZR", &TdtmWnioskiDruk::qryBOPoZR},
    {"qryBOPoZP", &TdtmWnioskiDruk::qryBOPoZP},   {"qryBOPoZJB", &TdtmWnioskiDruk::qryBOPoZJB},
    {"qryBOPoZKodZ", &TdtmWnioskiDruk::qryBOPoZKodZ}, {"qryMain", &TdtmWnioskiDruk::qryMain},
    {"qryUchwala", &TdtmWnioskiDruk::qryUchwala}, {"qryBOPoZPsum", &TdtmWnioskiDruk::qryBOPoZPsum},
    {"qryBOPoZG", &TdtmWnioskiDruk::qryBOPoZG},   {"qryBOPoZGZ", &TdtmWnioskiDruk::qryBOPoZGZ},
    {"qryBOgrpar", &TdtmWnioskiDruk::qryBOgrpar}, {"gryBOgrparPlan", &TdtmWnioskiDruk::gryBOgrparPlan},
    {"qryBOx", &TdtmWnioskiDruk::qryBOx},         {"qryBOx1", &TdtmWnioskiDruk::qryBOx1},
    {"qryBOxSum", &TdtmWnioskiDruk::qryBOxSum},   {"qryBOxSumPoZ", &TdtmWnioskiDruk::qryBOxSumPoZ},
    {"qryBOZrF", &TdtmWnioskiDruk::qryBOZrF},     {"qryBOPoZZrF", &TdtmWnioskiDruk::qryBOPoZZrF},
    {"qryUwagiPrzep", &TdtmWnioskiDruk::qryUwagiPrzep}};
}  // namespace

// Trims the name and ignores case. qryStdT is checked separately because it is not in the table,
// and an unknown name gives nullptr.
const db::SqlQuery* TdtmWnioskiDruk::Zapytanie(const QString& nazwa) const {
  const QString n = nazwa.trimmed();
  if (n.compare(QLatin1String("qryStdT"), Qt::CaseInsensitive) == 0) return &qryStdT;
  for (const auto& z : kWnZapytania)
    if (n.compare(QLatin1String(z.nazwa), Qt::CaseInsensitive) == 0) return &(this->*z.pole);
  return nullptr;
}

// Reads the first seven table entries, so reordering the table changes which queries the viewer
// lists.
QStringList TdtmWnioskiDruk::NazwyZapytanSQL() {
  QStringList l;
  for (int i = 0; i < 7; ++i) l << QLatin1String(kWnZapytania[i].nazwa);
  return l;
}

// Appends a block comment with lines such as IDSPRAW:=123 for each listed parameter the query has,
// so the SQL can still be run as it stands.
QString TdtmWnioskiDruk::TekstSQL(const db::SqlQuery& q) {
  QString t = q.sql() + QStringLiteral("\n/*\n\n");
  for (const char* p : {"ROKu", "ROK", "ID_UCHWALY", "IDSPRAW", "DATA_U", "KOLEJ_U", "StatusU", "DataUod", "DataUdo", "IdUchw",
                        "PRZEPLYW", "ID_JB", "ID_PWYK", "ID_W_UCHWALY"}) {
    const QString n = QString::fromLatin1(p);
    if (q.hasParam(n)) t += n + QStringLiteral(":=") + q.param(n).toString() + QLatin1Char('\n');
  }
  return t + QStringLiteral("*/");
}

// ---------------------------------------------------------------- standard header texts

QString TdtmWnioskiDruk::KodTekstu(int czesc, int wersja) { return QStringLiteral("Nag%1_%2").arg(czesc).arg(wersja); }

// KodTekstu(2, 1) gives "Nag2_1". An existing row is edited; otherwise a new row is appended.
// afterPost commits, and on failure the edit is cancelled, the connection rolled back and the
// exception rethrown.
void TdtmWnioskiDruk::ZapiszTekstStd(int czesc, int wersja, const QString& tresc) {
  const QString kod = KodTekstu(czesc, wersja);
  if (qryStdT.locate(QStringLiteral("KOD_STD"), kod)) {
    qryStdT.edit();
  } else {
    qryStdT.append();
    qryStdT.fieldByName(QStringLiteral("KOD_STD")).setValue(kod);
    qryStdT.fieldByName(QStringLiteral("NAZWA_STD"))
        .setValue(QStringLiteral("standardowa treść nagłówka część %1. wersja %2").arg(czesc).arg(wersja));
  }
  qryStdT.fieldByName(QStringLiteral("TRESC_STD")).setValue(tresc);
  try {
    qryStdT.post();
  } catch (...) {
    if (qryStdT.isEditing()) qryStdT.cancel();
    db_.rollback();
    throw;
  }
}

// Gives nullopt when no row has the code, and an empty string for a row saved empty. locate also
// moves qryStdT's current record.
std::optional<QString> TdtmWnioskiDruk::CzytajTekstStd(int czesc, int wersja) {
  if (!qryStdT.locate(QStringLiteral("KOD_STD"), KodTekstu(czesc, wersja))) return std::nullopt;
  return qryStdT.fieldByName(QStringLiteral("TRESC_STD")).asString();
}

// ---------------------------------------------------------------- counted open

namespace dmWnioskiDruk {

// Gives the holder a factory for an instance bound to this case and unit; the result is whatever
// ModulLiczony::Otworz reports.
bool OtworzDtmWnioskiDruk(int idSpraw, int idJB) {
  return modulDrukuWnioskow().Otworz([=] { return std::make_unique<TdtmWnioskiDruk>(idSpraw, idJB); });
}

bool ZwolnijDtmWnioskiDruk() { return modulDrukuWnioskow().Zwolnij(); }

}  // namespace dmWnioskiDruk
