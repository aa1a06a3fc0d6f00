/*
 * Builds and opens the SQL datasets behind the budget's task prints and registers them under the
 * dataset names the templates use. Buduj resets every query and the shared parameter map, then
 * runs zestawienie for kind 5 or inwestycje for any other kind; each assembles its SQL from lists
 * of lines, and ustaw binds each parameter the text names from that map. Zbiory maps template
 * names to the opened queries, and Przypisz hands them to a report. Several fragments open or
 * close parentheses that other fragments pair with, so the order in which lines are appended
 * decides the shape of each WHERE clause.
 */
#include "korvex/budget/BudzetODrukZadania.h"

#include "korvex/budget/dmBudzetJdruk.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

namespace {

// Opens the left join of the task valid at :DATAH; kZadaniePozycji2 closes its parenthesis with
// the validity conditions. The two are appended together, or the second follows a join the caller
// opened itself, as in the FROM list of the summary.
const QString kZadaniePozycji1 = QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA ");
const QString kZadaniePozycji2 =
    QStringLiteral(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) ");
// Body of a subquery listing the organ's version ids for :IDSPRAW; its trailing parenthesis closes
// an IN( the caller has already opened.
const QString kWersjeOrganu =
    QStringLiteral(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ");

// Years are bound as text: rokB 2024 gives "2024" for both :ROK and :ROKB.
QString rok(int r) { return QString::number(r); }

}  // namespace

// Every query runs on the one connection, which is also kept in db_; each query gets its member
// name as its dataset name.
TBudzetODrukZadania::TBudzetODrukZadania(db::Connection& db)
    : qryBO(db), qryBOr(db), qryBOx(db), qryBOx1(db), qryBOZad(db), qryBOZadN(db), qryBOZrF(db), qryBOZrFN(db),
      qryBOZrFSum(db), qryBOPoZZad(db), db_(db) {
  const std::pair<db::ReadOnlySqlQuery*, const char*> nazwy[] = {
      {&qryBO, "qryBO"},         {&qryBOr, "qryBOr"},       {&qryBOx, "qryBOx"},         {&qryBOx1, "qryBOx1"},
      {&qryBOZad, "qryBOZad"},   {&qryBOZadN, "qryBOZadN"}, {&qryBOZrF, "qryBOZrF"},     {&qryBOZrFN, "qryBOZrFN"},
      {&qryBOZrFSum, "qryBOZrFSum"}, {&qryBOPoZZad, "qryBOPoZZad"}};
  for (const auto& [q, n] : nazwy) q->setName(QString::fromLatin1(n));
}

// Replaces the query's text, then binds only the parameters the new text names. Each name is
// looked up upper-cased in the map Buduj filled, so ":Data_U" finds DATA_U; a name with no entry
// in the map stays unbound.
void TBudzetODrukZadania::ustaw(db::ReadOnlySqlQuery& q, const QStringList& linie, const TOpcjeZadan& o) {
  q.close();
  q.setSql(linie.join(u'\n'));
  for (const QString& n : q.paramNames()) {
    const auto it = parametry_.find(n.toUpper());
    if (it != parametry_.end()) q.setParam(n, it.value());
  }
  Q_UNUSED(o);
}

// Extra OR branch for a version list: the versions of resolutions before the current one, taken
// from dmBudzetJdruk::WhereUchwalyPrzed on aliases u and bj. That condition begins with "AND ", so
// zWhere puts "WHERE 1 = 1" in front for it to attach to. The branch must follow kWersjeOrganu
// inside the parenthesis the caller opened, and the caller closes it with " ) ".
QStringList TBudzetODrukZadania::blokWczesniejszych(bool zWhere) const {
  return {QStringLiteral(" OR bj.IDSPRAW IN(SELECT IDSPRAW FROM KX_BUDZET_J bj "),
          QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ") +
              (zWhere ? QStringLiteral("WHERE 1 = 1 ") : QString()),
          dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true) +
              QStringLiteral(") ")};
}

// AND terms for the user's choices: the task groups valid at :DATAH (only when grupy), the unit
// types and the budget part. Warunek builds the group and type terms with the prefixes GZ and TJ,
// the same prefixes Buduj passes to Wiaz, so their parameters are in the map. An empty key list
// adds no term, and then nothing is filtered by it.
QStringList TBudzetODrukZadania::warunkiWyboru(const TOpcjeZadan& o, bool grupy) const {
  QStringList l;
  if (grupy && !o.grupyZ.klucze.isEmpty())
    l << QStringLiteral(" AND zad.ID_ZADANIA IN( ")
      << QStringLiteral(" SELECT ID_ZADANIA FROM KX_GRUPY_Z WHERE (:DATAH BETWEEN DATA_OD AND DATA_DO) AND ") +
             o.grupyZ.Warunek(QStringLiteral("ID_GRZ"), QStringLiteral("GZ")) + QStringLiteral(" ) ");
  if (!o.typyJ.klucze.isEmpty())
    l << QStringLiteral("  AND ") + o.typyJ.Warunek(QStringLiteral("jb.TYP_JB"), QStringLiteral("TJ")) + u' ';
  if (!o.czesc.isEmpty()) l << QStringLiteral(" AND zad.TYP_PG=:TYP_PG ");
  return l;
}

// Every query is closed and unfiltered and Zbiory is emptied before the kind's builder runs,
// because each builder adds only the datasets it uses.
void TBudzetODrukZadania::Buduj(const TOpcjeZadan& o) {
  for (db::ReadOnlySqlQuery* q : {&qryBO, &qryBOr, &qryBOx, &qryBOx1, &qryBOZad, &qryBOZadN, &qryBOZrF, &qryBOZrFN,
                                  &qryBOZrFSum, &qryBOPoZZad}) {
    q->close();
    q->onFilterRecord = nullptr;
    q->setFiltered(false);
  }
  // the plan-before lookup of the last build reads nothing until the kind gives it again
  if (db::Field* f = qryBOZad.findField(QStringLiteral("PlanPoZ")); f && f->kind() == db::FieldKind::Lookup)
    f->setLookup(f->keyFields(), nullptr, f->lookupKeyFields(), f->lookupResultField());
  Zbiory.clear();
  // :DATA_U and :DATAH both carry the resolution's date. :DOD and :DDO span the budget year: rokB
  // 2024 gives 2024-01-01 and 2024-12-31 for the single-year filter.
  parametry_ = {{QStringLiteral("KOLEJ_U"), o.kolejU},
                {QStringLiteral("DATA_U"), o.dataUOD},
                {QStringLiteral("DATAH"), o.dataUOD},
                {QStringLiteral("IDSPRAW"), o.idSpraw},
                {QStringLiteral("ROK"), rok(o.rokB)},
                {QStringLiteral("ROKB"), rok(o.rokB)},
                {QStringLiteral("STATUSU"), 9},
                {QStringLiteral("ID_UCHWALY"), o.idUchwaly},
                {QStringLiteral("TYP_PG"), o.czesc},
                {QStringLiteral("DOD"), QDate(o.rokB, 1, 1)},
                {QStringLiteral("DDO"), QDate(o.rokB, 12, 31)}};
  // Adds the parameters of the type and group terms under the same prefixes warunkiWyboru uses.
  o.typyJ.Wiaz(parametry_, QStringLiteral("TJ"));
  o.grupyZ.Wiaz(parametry_, QStringLiteral("GZ"));
  // Kind 5 is the task summary; every other kind takes the investment build.
  if (o.rodzaj == 5)
    zestawienie(o);
  else
    inwestycje(o);
}

// Task summary. qryBOZad is filtered to expense rows, and the plan-after-changes query qryBOPoZZad
// is always built. With option "_" the build adds sums by source of financing per task, per parent
// task and overall. Without it, the task rows go down to paragraph level and take their plan after
// changes from qryBOPoZZad by lookup.
void TBudzetODrukZadania::zestawienie(const TOpcjeZadan& o) {
  // Without o.wpi, tasks with STATUS_WPI 1 are left out; with it the term is empty and is not
  // appended.
  const QString wpi = o.wpi ? QString() : QStringLiteral(" AND zad.STATUS_WPI <> 1 ");
  const QStringList wybor = warunkiWyboru(o);
  // Columns shared by the task queries: the increases and decreases of the current resolution,
  // IsActu counting its rows, and Plan summing the other resolutions' values. Decreases are turned
  // positive, so a value of -500 adds 500 to Zmniejszenie.
  const QString zw = QStringLiteral(
      ", SUM(CASE WHEN (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN poz.WARTOSC ELSE 0 END) AS Zwiekszenie ");
  const QString zm = QStringLiteral(
      ", SUM(CASE WHEN (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN -poz.WARTOSC ELSE 0 END) AS Zmniejszenie ");
  const QString isActu = QStringLiteral(", SUM(CASE WHEN bj.ID_UCHWALY=:ID_UCHWALY THEN 1 ELSE 0 END) AS \"IsActu\" ");
  const QString planPrzed =
      QStringLiteral(", SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY THEN poz.WARTOSC ELSE 0 END) AS \"Plan\" ");
  // Plan after changes per task and flow over all resolutions before the current one. The branches
  // below add the grouping, and the paragraph columns where the lookup needs them.
  QStringList pozZad{QStringLiteral(" SELECT poz.DZIAL, poz.ROZDZIAL, poz.ID_ZADANIA, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ "),
                     QStringLiteral(" FROM KX_BUDZET_J_POZ poz "),
                     QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                     QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "),
                     QStringLiteral(" WHERE ") + dmBudzetJdruk::WhereUchwalyPrzed({}, QStringLiteral("u"),
                                                                                 QStringLiteral("bj"), true)};
  // With parent tasks on, their code leads the ordering of the task queries in the "_" branch.
  const QString N = o.zadaniaNadrz ? QStringLiteral("zadN.KOD_Z, ") : QString();

  // Paragraph-level rows per unit, task, parent and flow; PRZEPLYW is selected so the record
  // filter below can keep the expenses.
  if (!o.Opcja(u'_')) {
    QStringList l{QStringLiteral(" SELECT "),
                  QStringLiteral(" bj.ID_JB, jb.KOD_JB, jb.NAZWA AS NAZWA_JB, "),
                  QStringLiteral(" zad.ID_ZADANIA, zad.KOD_Z, zad.NAZWA, "),
                  QStringLiteral(" zad.ZAD_PARENT, zp.KOD_Z AS KOD_ZP, "),
                  QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
                  QStringLiteral(" sum(poz.WARTOSC) AS WARTOSC "),
                  zw, zm, planPrzed, isActu,
                  QStringLiteral("  FROM KX_ZADANIA zad "),
                  QStringLiteral("  LEFT OUTER JOIN KX_BUDZET_J_POZ poz ON (zad.ID_ZADANIA=poz.ID_ZADANIA) "),
                  QStringLiteral("  JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                  QStringLiteral("  JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
                  QStringLiteral("  LEFT OUTER JOIN KX_ZADANIA zp ON (zad.ZAD_PARENT = zp.ID_ZADANIA "),
                  QStringLiteral("     and (:DATAH between zp.DATAH_OD and zp.DATAH_DO) and (zp.ID_UCHWALY>=0) ) "),
                  QStringLiteral("   WHERE (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ")};
    if (!wpi.isEmpty()) l << wpi;
    // Opens the version list. The appends below close it as (organ's versions [OR earlier acts'
    // versions]).
    l << wybor << QStringLiteral(" AND (bj.IDSPRAW IN (") + kWersjeOrganu;
    // The earlier acts' versions come in for a change print unless only changed tasks are printed;
    // in that case the rows hold the act's versions only.
    if (o.zmiana && !o.zmienione) l << blokWczesniejszych();
    l << QStringLiteral(" ) ") << QStringLiteral("  GROUP BY ") << QStringLiteral(" bj.ID_JB, jb.KOD_JB, jb.NAZWA, ")
      << QStringLiteral(" zad.ID_ZADANIA, zad.KOD_Z, zad.NAZWA, ") << QStringLiteral(" zad.ZAD_PARENT,zp.KOD_Z, ")
      << QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4 ")
      << QStringLiteral("  ORDER BY poz.PRZEPLYW, zp.KOD_Z, zad.KOD_Z, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4 ");
    ustaw(qryBOZad, l, o);
    // grouped by paragraph, so the paragraph is selected too: rows without it could not be told apart
    pozZad[0] = QStringLiteral(
        " SELECT poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ");
    pozZad << QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, poz.PRZEPLYW ");
  } else {
    // R adds the sums of rows whose view kind is 'M'; F adds the source's origin to the source
    // summaries.
    const bool R = o.Opcja(u'R'), F = o.Opcja(u'F');
    // For a change print Plan sums the other resolutions, otherwise it sums all rows.
    QStringList C{zw, zm, o.zmiana ? planPrzed : QStringLiteral(", SUM(poz.WARTOSC) AS \"Plan\" ")};
    if (R)
      C << QStringLiteral(
               ", SUM(CASE WHEN (vbm.RODZAJ = 'M') AND (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN "
               "poz.WARTOSC ELSE 0 END) AS ZwiekszenieM ")
        << QStringLiteral(
               ", SUM(CASE WHEN (vbm.RODZAJ = 'M') AND (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN "
               "-poz.WARTOSC ELSE 0 END) AS ZmniejszenieM ")
        << (o.zmiana ? QStringLiteral(", SUM(CASE WHEN (vbm.RODZAJ = 'M') AND (bj.ID_UCHWALY<>:ID_UCHWALY) THEN "
                                      "poz.WARTOSC ELSE 0 END) AS \"PlanM\" ")
                     : QStringLiteral(", SUM(CASE WHEN (vbm.RODZAJ = 'M') THEN poz.WARTOSC ELSE 0 END) AS \"PlanM\" "));
    C << isActu;
    // FROM part shared by the task, parent and source queries. The task join is closed by
    // kZadaniePozycji2, and zadN is the parent task valid at :DATAH.
    const QStringList Fr{QStringLiteral(" FROM KX_BUDZET_J_POZ poz "),
                         QStringLiteral(" JOIN V_GRPAR_BM vbm ON poz.IDD = vbm.IDd "),
                         QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                         QStringLiteral(" LEFT JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
                         kZadaniePozycji2,
                         QStringLiteral(" LEFT JOIN KX_S_GRUPYZ sgrz ON sgrz.ID_GRZ=zad.GRUPA_WZP "),
                         QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zp ON zad.ZAD_PARENT = zp.ID_ZADANIA "),
                         QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zadN ON (zadN.ID_ZADANIA=zad.ZAD_PARENT "),
                         QStringLiteral(" and (:DATAH between zadN.DATAH_OD and zadN.DATAH_DO) and (zadN.ID_UCHWALY>=0) ) "),
                         QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")};
    // Expenses of kind 'M' tasks only, or of kinds 'M' and 'B' when biezace is set.
    QStringList Q{o.biezace ? QStringLiteral(" poz.PRZEPLYW= 'W' AND zad.RODZAJ IN ('M', 'B') ")
                            : QStringLiteral(" poz.PRZEPLYW= 'W' AND zad.RODZAJ='M' ")};
    // Single-year tasks: only those that start and end inside the budget year bounds :DOD and
    // :DDO.
    if (o.jednoroczne) Q << QStringLiteral(" AND (zad.DATA_OD >= :DOD) AND (zad.DATA_DO <= :DDO) ");
    if (!wpi.isEmpty()) Q << wpi;
    Q << wybor << QStringLiteral(" AND (bj.IDSPRAW IN (") + kWersjeOrganu;
    // Unlike the paragraph-level branch, a change print here always takes in the earlier acts'
    // versions.
    if (o.zmiana) Q << blokWczesniejszych();
    Q << QStringLiteral(" ) ");

    const bool r = o.Opcja(u'r'), Z = o.Opcja(u'Z');
    // Per division, chapter and task. r adds the task's group (GRUPA_WZP) with its name and code;
    // Z orders by task and unit before division, instead of division first.
    QStringList zad{QStringLiteral(" SELECT sum(poz.WARTOSC) AS WARTOSC, poz.DZIAL, poz.ROZDZIAL, "),
                    r ? QStringLiteral(" poz.ID_ZADANIA, jb.KOD_JB, zad.KOD_Z, zad.GRUPA_WZP, sgrz.NAZWA NAZWA_WZP, "
                                       "sgrz.KOD KOD_WZP, zad.NAZWA ")
                      : QStringLiteral(" poz.ID_ZADANIA, jb.KOD_JB, zad.KOD_Z, zad.NAZWA "),
                    QStringLiteral(", zadN.KOD_Z as KOD_ZN, zad.ID_JB, zad.ZAD_PARENT ")};
    zad << C << Fr << QStringLiteral(" WHERE ") << Q;
    zad << (r ? QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.ID_ZADANIA, zadN.KOD_Z, zad.KOD_Z, zad.GRUPA_WZP, "
                               "sgrz.KOD, zad.NAZWA, sgrz.NAZWA, zad.ID_JB, jb.KOD_JB, zad.ZAD_PARENT ")
              : QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.ID_ZADANIA, zadN.KOD_Z, jb.KOD_JB, zad.KOD_Z, "
                               "zad.NAZWA, zad.ID_JB, zad.ZAD_PARENT "));
    if (!Z)
      zad << QStringLiteral(" ORDER BY ") + (r ? QStringLiteral("sgrz.KOD, ") : QString()) +
                 QStringLiteral("poz.DZIAL, poz.ROZDZIAL, ") + N + QStringLiteral("zad.KOD_Z ");
    else
      zad << QStringLiteral(" ORDER BY ") + N + QStringLiteral("zad.KOD_Z, jb.KOD_JB, ") +
                 (r ? QStringLiteral("sgrz.KOD, ") : QString()) + QStringLiteral("poz.DZIAL, poz.ROZDZIAL ");
    ustaw(qryBOZad, zad, o);

    // The same sums per parent task, keyed by the parent's id and code.
    QStringList zadN{QStringLiteral(" SELECT sum(poz.WARTOSC) AS WARTOSC, poz.DZIAL, poz.ROZDZIAL, "),
                     QStringLiteral(" zadN.ID_ZADANIA, zadN.KOD_Z, jb.KOD_JB, zadN.NAZWA "),
                     QStringLiteral(", zadN.KOD_Z as KOD_ZN, zadN.ID_JB, zad.ZAD_PARENT ")};
    zadN << C << Fr << QStringLiteral(" WHERE ") << Q
         << QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, zadN.ID_ZADANIA, zadN.KOD_Z, jb.KOD_JB, zadN.KOD_Z, "
                           "zadN.NAZWA, zadN.ID_JB, zad.ZAD_PARENT ")
         << QStringLiteral(" ORDER BY zadN.KOD_Z, jb.KOD_JB, poz.DZIAL, poz.ROZDZIAL ");

    // Cumulative planned amounts by year, counting only rows with IDD 0. For Y = 2024, KWOTA_Pu
    // takes the years up to 2023; KWOTA_P0, P1 and P2 take the years up to 2024, 2025 and 2026;
    // KWOTA_Pn takes the years from 2027.
    const int Y = o.rokB;
    // a task's sources are summed per task apart and joined once, so that several positions of
    // the task do not multiply them; only the shares of a position follow the position
    QString zs = QStringLiteral(" JOIN (SELECT ID_ZADANIA, ID_ZF, "
                                " SUM(CASE WHEN RODZAJ='U' THEN KWOTA ELSE 0 END) AS KWOTA_U, "
                                " SUM(CASE WHEN RODZAJ='P' THEN KWOTA ELSE 0 END) AS KWOTA_P, "
                                " SUM(CASE WHEN (IDD = 0) AND (RODZAJ='P') AND (ROK<=%1) THEN KWOTA ELSE 0 END) "
                                "AS KWOTA_Pu, ")
                     .arg(Y - 1);
    // Each .arg fills the lowest remaining placeholder, so the year goes into %1 and the suffix 0
    // to 2 into %2.
    for (int n = 0; n <= 2; ++n)
      zs += QStringLiteral(" SUM(CASE WHEN (IDD = 0) AND (RODZAJ='P') AND (ROK<=%1) THEN KWOTA ELSE 0 END) AS KWOTA_P%2, ")
                .arg(Y + n)
                .arg(n);
    zs += QStringLiteral(" SUM(CASE WHEN (IDD = 0) AND (RODZAJ='P') AND (ROK>=%1) THEN KWOTA ELSE 0 END) AS KWOTA_Pn "
                         " FROM KX_ZADANIA_K WHERE ROKB = :ROKB GROUP BY ID_ZADANIA, ID_ZF) zs "
                         " ON zs.ID_ZADANIA = zad.ID_ZADANIA ")
              .arg(Y + 3);
    // zk brings in the shares of the position's own IDD for the task and source in the budget
    // year. The trailing WHERE takes the conditions Q.
    const QStringList Sz{zs, QStringLiteral(" JOIN KX_S_ZRFIN zr ON zr.ID_ZRFIN=zs.ID_ZF "),
                         QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA_K zk ON zk.ID_ZADANIA = zs.ID_ZADANIA AND "
                                        "zk.ID_ZF = zs.ID_ZF AND zk.ROKB = :ROKB AND zk.IDD = poz.IDD "),
                         QStringLiteral(" WHERE ")};
    const QStringList zadaniowe{QStringLiteral("KWOTA_U"),  QStringLiteral("KWOTA_P"),  QStringLiteral("KWOTA_Pu"),
                                QStringLiteral("KWOTA_P0"), QStringLiteral("KWOTA_P1"), QStringLiteral("KWOTA_P2"),
                                QStringLiteral("KWOTA_Pn")};
    const QStringList pozycyjne{QStringLiteral("KWOTA_POZ_Zw"), QStringLiteral("KWOTA_POZ_ZwM"),
                                QStringLiteral("KWOTA_POZ_Zm"), QStringLiteral("KWOTA_POZ_ZmM"),
                                QStringLiteral("KWOTA_POZ"),    QStringLiteral("KWOTA_POZ_M")};
    const QString rodz = R ? QStringLiteral("vbm.RODZAJ, ") : QString();
    const QString poch = F ? QStringLiteral("zr.POCHODZENIE, ") : QString();
    // one row per division, chapter, task and source; the prints sum these rows
    QStringList W{QStringLiteral(" SELECT poz.DZIAL, poz.ROZDZIAL, poz.ID_ZADANIA, zad.KOD_Z, zadN.ID_ZADANIA AS ID_ZN, "
                                 "zadN.KOD_Z AS KOD_ZN, zr.KOD_ZRFIN, zr.ID_ZRFIN, zr.NAZWA, ") +
                  poch + (R ? QStringLiteral("vbm.RODZAJ, ") : QString())};
    // The task-level sums repeat on every joined position row, so MAX takes each one once within a
    // group instead of adding up the repeats.
    for (const QString& k : zadaniowe) W << QStringLiteral(" MAX(zs.%1) AS %1, ").arg(k);
    W << QStringLiteral(" SUM(CASE WHEN (zk.RODZAJ='P') AND (zk.KWOTA >= 0) AND "
                        "(bj.ID_UCHWALY=:ID_UCHWALY) THEN zk.KWOTA ELSE 0 END) AS KWOTA_POZ_Zw, ")
      << QStringLiteral(" SUM(CASE WHEN (zk.RODZAJ='P') AND (zk.KWOTA >= 0) AND "
                        "(bj.ID_UCHWALY=:ID_UCHWALY AND (vbm.RODZAJ = 'M')) THEN zk.KWOTA ELSE 0 END) AS KWOTA_POZ_ZwM, ")
      << QStringLiteral(" SUM(CASE WHEN (zk.RODZAJ='P') AND (zk.KWOTA < 0) AND "
                        "(bj.ID_UCHWALY=:ID_UCHWALY) THEN -zk.KWOTA ELSE 0 END) AS KWOTA_POZ_Zm, ")
      << QStringLiteral(" SUM(CASE WHEN (zk.RODZAJ='P') AND (zk.KWOTA < 0) AND "
                        "(bj.ID_UCHWALY=:ID_UCHWALY AND (vbm.RODZAJ = 'M')) THEN -zk.KWOTA ELSE 0 END) AS KWOTA_POZ_ZmM, ");
    // As with Plan: for a change print the shares from before the act, otherwise all shares.
    if (o.zmiana)
      W << QStringLiteral(" SUM(CASE WHEN zk.RODZAJ='P' AND bj.ID_UCHWALY<>:ID_UCHWALY THEN "
                          "zk.KWOTA ELSE 0 END) AS KWOTA_POZ, ")
        << QStringLiteral(" SUM(CASE WHEN zk.RODZAJ='P' AND (vbm.RODZAJ = 'M') AND "
                          "bj.ID_UCHWALY<>:ID_UCHWALY THEN zk.KWOTA ELSE 0 END) AS KWOTA_POZ_M ");
    else
      W << QStringLiteral(" SUM(CASE WHEN zk.RODZAJ='P' THEN zk.KWOTA ELSE 0 END) AS KWOTA_POZ, ")
        << QStringLiteral(" SUM(CASE WHEN zk.RODZAJ='P' AND (vbm.RODZAJ = 'M') THEN zk.KWOTA ELSE "
                          "0 END) AS KWOTA_POZ_M ");
    W << Fr << Sz << Q
      << QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.ID_ZADANIA, zad.KOD_Z, zadN.ID_ZADANIA, zadN.KOD_Z, ") +
             rodz + poch + QStringLiteral("zr.KOD_ZRFIN, zr.ID_ZRFIN, zr.NAZWA ");
    const QString wiersze = W.join(u'\n');
    const QString dRodz = R ? QStringLiteral("d.RODZAJ, ") : QString();
    const QString dPoch = F ? QStringLiteral("d.POCHODZENIE, ") : QString();
    // Wraps the row query as d and sums every amount column under the given key plus kind (R),
    // origin (F) and source. An empty key gives one row per source, as used for frxDS5.
    auto zsumuj = [&](const QString& klucz, const QString& grupa, const QString& porzadek) {
      QStringList l{QStringLiteral(" SELECT ") + klucz + QStringLiteral("d.KOD_ZRFIN, d.ID_ZRFIN, d.NAZWA, ") + dPoch};
      QStringList k;
      for (const QString& n : zadaniowe + pozycyjne) k << QStringLiteral(" SUM(d.%1) AS %1").arg(n);
      l << k.join(QStringLiteral(", \n"));
      if (R) l << QStringLiteral(", d.RODZAJ ");
      l << QStringLiteral(" FROM ( ") << wiersze << QStringLiteral(" ) d ")
        << QStringLiteral(" GROUP BY ") + grupa + dRodz + dPoch + QStringLiteral("d.KOD_ZRFIN, d.ID_ZRFIN, d.NAZWA ")
        << QStringLiteral(" ORDER BY ") + porzadek + dRodz + dPoch + QStringLiteral("d.KOD_ZRFIN ");
      return l;
    };
    // the parent's sources carry the division and chapter they select: summed per division and chapter
    ustaw(qryBOZrF,
          zsumuj(QStringLiteral("d.DZIAL, d.ROZDZIAL, d.ID_ZADANIA, d.KOD_Z, "),
                 QStringLiteral("d.DZIAL, d.ROZDZIAL, d.ID_ZADANIA, d.KOD_Z, "),
                 QStringLiteral("d.DZIAL, d.ROZDZIAL, d.ID_ZADANIA, ")),
          o);
    qryBOZrF.open();
    Zbiory.insert(QStringLiteral("frxDsZrFin"), &qryBOZrF);
    // the template prints the parent tasks with "wg. zadań nadrz." only; it names them always
    ustaw(qryBOZadN, zadN, o);
    qryBOZadN.open();
    // Parent-level sums are renamed to ID_ZADANIA and KOD_Z, so the template reads the same field
    // names as for tasks.
    ustaw(qryBOZrFN,
          zsumuj(QStringLiteral("d.DZIAL, d.ROZDZIAL, d.ID_ZN AS ID_ZADANIA, d.KOD_ZN AS KOD_Z, "),
                 QStringLiteral("d.DZIAL, d.ROZDZIAL, d.ID_ZN, d.KOD_ZN, "),
                 QStringLiteral("d.ID_ZN, d.DZIAL, d.ROZDZIAL, ")),
          o);
    qryBOZrFN.open();
    Zbiory.insert(QStringLiteral("frDBDataSet3"), &qryBOZadN);
    Zbiory.insert(QStringLiteral("frDBDataSet4"), &qryBOZrFN);
    // Totals per source over all tasks, with no task key.
    ustaw(qryBOZrFSum, zsumuj(QString(), QString(), QString()), o);
    qryBOZrFSum.open();
    Zbiory.insert(QStringLiteral("frxDS5"), &qryBOZrFSum);
    pozZad << QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.ID_ZADANIA, poz.PRZEPLYW ");
  }
  // "Zmienione" prints only the tasks with a position of the current resolution; the print is
  // of expenses
  const bool tylkoZmiany = o.zmiana && o.zmienione;
  // Keeps expense rows, or every row when the query has no PRZEPLYW column, as in the "_" branch,
  // whose SQL already limits the flow. With tylkoZmiany it keeps only tasks that have a row of the
  // current resolution: IsActu 0 drops a task the act did not touch.
  qryBOZad.onFilterRecord = [tylkoZmiany](db::Dataset& ds, bool& a) {
    const db::Field* f = ds.findField(QStringLiteral("PRZEPLYW"));
    a = (!f || f->asString().trimmed() == QLatin1String("W")) &&
        (!tylkoZmiany || ds.fieldByName(QStringLiteral("IsActu")).asInteger() > 0);
  };
  qryBOZad.setFiltered(true);
  ustaw(qryBOPoZZad, pozZad, o);
  qryBOPoZZad.open();
  // the plan before the act by task: with "Zmienione" the rows hold the act's versions only, so
  // their own "Plan" is 0 and the plan after the change must come from the earlier acts
  const QString klucz = QStringLiteral("DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA;PRZEPLYW");
  db::Field* planPoZ = qryBOZad.findField(QStringLiteral("PlanPoZ"));
  // The lookup matches on all six columns of klucz, and only the paragraph-level qryBOPoZZad
  // selects PAR and PAR4. A field left by an earlier build is rebound, otherwise one is added.
  // Both happen before qryBOZad opens, and qryBOPoZZad is already open for the lookup to read.
  if (!o.Opcja(u'_')) {
    if (planPoZ)
      planPoZ->setLookup(klucz, &qryBOPoZZad, klucz, QStringLiteral("PlanPoZ"));
    else
      qryBOZad.addLookupField(QStringLiteral("PlanPoZ"), db::FieldType::Float, 0, klucz, &qryBOPoZZad, klucz,
                              QStringLiteral("PlanPoZ"));
  }
  // Opened after the filter and the lookup are set, so both apply to its rows.
  qryBOZad.open();
  Zbiory.insert(QStringLiteral("frDBDataSet2"), &qryBOZad);
  Zbiory.insert(QStringLiteral("qryBOPoZZad"), &qryBOPoZZad);
}

// Investment prints of the kinds other than 5: qryBO lists each expense position of kind 'M'
// tasks. Without option "_" the build adds each task's financing by source and year, plus totals
// per source. With "_" it adds the sums per unit and task, plus the task and position financing
// rows.
void TBudzetODrukZadania::inwestycje(const TOpcjeZadan& o) {
  // For budget years before 2011, kind 7 keeps only WPI tasks and the other kinds leave them out.
  // From 2011 there is no WPI term. For example, rokB 2010 with kind 7 gives " AND
  // zad.STATUS_WPI=1 ".
  const bool przed2011 = o.rokB < 2011;
  const QString flaga = !przed2011      ? QString()
                        : o.rodzaj == 7 ? QStringLiteral(" AND zad.STATUS_WPI=1 ")
                                        : QStringLiteral(" AND zad.STATUS_WPI<>1 ");
  const QStringList wybor = warunkiWyboru(o);
  QStringList bo{QStringLiteral(" SELECT bj.ID_UCHWALY, poz.WARTOSC, poz.PRZEPLYW, "),
                 QStringLiteral(" poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
                 QStringLiteral(" poz.IDD as IDD, "),
                 QStringLiteral(" zad.RODZAJ, "),
                 QStringLiteral(" zad.KOD_Z as KOD_ZN, zad.KOD_Z, zad.GRUPA_WZP, jb.KOD_JB, poz.ID_ZADANIA, bj.ID_JB, "
                                "zad.NAZWA "),
                 QStringLiteral(" FROM KX_BUDZET_J_POZ poz "),
                 QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                 QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
                 kZadaniePozycji1,
                 kZadaniePozycji2,
                 QStringLiteral(" WHERE (bj.IDSPRAW IN ( "),
                 kWersjeOrganu};
  if (o.zmiana && !o.zmienione) bo << blokWczesniejszych();
  bo << QStringLiteral(" ) ") << QStringLiteral(" AND poz.PRZEPLYW= 'W' AND zad.RODZAJ='M' ");
  if (!flaga.isEmpty()) bo << flaga;
  bo << wybor
     << QStringLiteral(" ORDER BY poz.PRZEPLYW, jb.KOD_JB, zad.KOD_Z, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4 ");
  ustaw(qryBO, bo, o);

  // Financing per task and source from the rows with IDD 0 of every budget year up to :ROKB. It
  // uses the same year columns as the summary: Y = 2024 gives Pu up to 2023 and Pn from 2027.
  if (!o.Opcja(u'_')) {
    const int Y = o.rokB;
    QStringList r{QStringLiteral(" SELECT pWPI.KOD AS KOD_WPI, jb.KOD_JB, zad.KOD_Z, zad.ID_ZADANIA, zad.ID_JB, "
                                 "zad.ZAD_PARENT, zad.NAZWA AS NAZWA_Z, "),
                  QStringLiteral("        zp.KOD_Z AS KOD_PARENT, zr.ID_ZRFIN, zr.KOD_ZRFIN, zr.NAZWA, "),
                  QStringLiteral(" sum(case when zk.RODZAJ='U' then zk.KWOTA else 0 end) as KWOTA_U, "),
                  QStringLiteral(" sum(case when zk.RODZAJ='P' then zk.KWOTA else 0 end) as KWOTA_P, "),
                  QStringLiteral(" sum(case when (zk.RODZAJ='P') and (rok<=%1) then zk.KWOTA else 0 end) as KWOTA_Pu, ")
                      .arg(Y - 1)};
    for (int n = 0; n <= 2; ++n)
      r << QStringLiteral(" sum(case when (zk.RODZAJ='P') and (rok<=%1) then zk.KWOTA else 0 end) as KWOTA_P%2, ")
               .arg(Y + n)
               .arg(n);
    r << QStringLiteral(" sum(case when (zk.RODZAJ='P') and (rok>=%1) then zk.KWOTA else 0 end) as KWOTA_Pn, ").arg(Y + 3)
      << QStringLiteral(" sum(zk.KWOTA) KWOTA_RAZEM ") << QStringLiteral(" FROM KX_ZADANIA zad ")
      << QStringLiteral(" JOIN KX_S_JB jb ON zad.ID_JB=jb.ID_JB ")
      << QStringLiteral(" LEFT OUTER JOIN KX_S_PROGRAMY_WPI pWPI on zad.ID_PROG = pWPI.ID_PROG ")
      << QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zp ON zad.ZAD_PARENT = zp.ID_ZADANIA ")
      << QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA_K zk ON zad.ID_ZADANIA = zk.ID_ZADANIA ")
      << QStringLiteral(" JOIN KX_S_ZRFIN zr ON zr.ID_ZRFIN=zk.ID_ZF ") << QStringLiteral(" WHERE ");
    // Ends with AND because the date condition follows.
    if (przed2011) r << (o.rodzaj == 7 ? QStringLiteral(" zad.STATUS_WPI=1 AND ") : QStringLiteral(" zad.STATUS_WPI<>1 AND "));
    r << QStringLiteral(" (:DATA_U between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ") << wybor
      << QStringLiteral(" AND zk.RODZAJ IN ('U', 'P') ") << QStringLiteral(" AND zk.IDD = 0 ")
      << QStringLiteral(" AND zk.ROKB <= :ROKB ");
    // Copied before r gets its GROUP BY, so the copy can take its own grouping. Replacing the
    // first line and clearing the second drops the task columns, which leaves the same sums per
    // source across all tasks.
    QStringList zrf = r;
    zrf[0] = QStringLiteral(" SELECT zr.KOD_ZRFIN, zr.ID_ZRFIN, zr.NAZWA, ");
    zrf[1].clear();
    zrf << QStringLiteral(" GROUP BY zr.KOD_ZRFIN, zr.ID_ZRFIN, zr.NAZWA ") << QStringLiteral(" ORDER BY zr.KOD_ZRFIN ");
    r << QStringLiteral(" GROUP BY pWPI.KOD, jb.KOD_JB, zad.KOD_Z, zad.ID_ZADANIA, zad.ID_JB, zad.ZAD_PARENT, zad.NAZWA, "
                        "zp.KOD_Z, ")
      << QStringLiteral("          zr.KOD_ZRFIN, zr.ID_ZRFIN, zr.NAZWA ")
      << QStringLiteral(" ORDER BY pWPI.KOD, zp.KOD_Z, zad.KOD_Z, jb.KOD_JB, zr.KOD_ZRFIN ");
    ustaw(qryBOr, r, o);
    ustaw(qryBOZrF, zrf, o);
    qryBOr.open();
    qryBOZrF.open();
    Zbiory.insert(QStringLiteral("frxDsZrFin"), &qryBOZrF);
  } else {
    // Sum of the expense positions per unit and task; option "P" puts the WPI program code first
    // in the ordering.
    QStringList r{QStringLiteral(" SELECT jb.KOD_JB, zad.KOD_Z, zad.NAZWA AS NAZWA_Z, poz.ID_ZADANIA, bj.ID_JB, SUM(poz.WARTOSC) "
                                 "WARTOSC, pWPI.KOD AS KOD_WPI "),
                  QStringLiteral(" FROM KX_BUDZET_J_POZ poz "),
                  QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                  QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
                  kZadaniePozycji1,
                  kZadaniePozycji2,
                  QStringLiteral(" LEFT OUTER JOIN KX_S_PROGRAMY_WPI pWPI on zad.ID_PROG = pWPI.ID_PROG "),
                  QStringLiteral(" WHERE (bj.IDSPRAW IN ( "),
                  kWersjeOrganu};
    // Here the earlier block carries its own WHERE for its AND term.
    if (o.zmiana && !o.zmienione) r << blokWczesniejszych(true);
    r << QStringLiteral(" ) ") << QStringLiteral(" AND poz.PRZEPLYW= 'W' AND zad.RODZAJ='M' ");
    if (!flaga.isEmpty()) r << flaga;
    r << wybor << QStringLiteral(" GROUP BY jb.KOD_JB, zad.KOD_Z, zad.NAZWA, poz.ID_ZADANIA, bj.ID_JB, pWPI.KOD ")
      << (o.Opcja(u'P') ? QStringLiteral(" ORDER BY pWPI.KOD, jb.KOD_JB, zad.KOD_Z ")
                        : QStringLiteral(" ORDER BY jb.KOD_JB, zad.KOD_Z "));
    ustaw(qryBOr, r, o);
    // Every U and P amount of tasks from resolutions dated up to the current one; :Data_U is bound
    // through the upper-cased lookup in ustaw.
    ustaw(qryBOx,
          {QStringLiteral(" SELECT "), QStringLiteral(" zad.KWOTA, "),
           QStringLiteral(" zad.ID_ZADANIA, zad.ROK, zad.RODZAJ, zad.DATA, zad.ROKB, zad.ID_UCHWALY, zad.ID_ZF, "),
           QStringLiteral(" zr.ID_ZRFIN, zr.PRZEPLYW, zr.KOD_ZRFIN, zr.SKROT, zr.NAZWA, zr.OPIS "),
           QStringLiteral(" FROM KX_ZADANIA_K zad "), QStringLiteral(" JOIN KX_S_ZRFIN zr ON zr.ID_ZRFIN=zad.ID_ZF "),
           QStringLiteral(" LEFT OUTER JOIN KX_UCHWALY u ON zad.ID_UCHWALY=u.ID_UCHWALY "),
           QStringLiteral(" WHERE zad.RODZAJ IN ('U', 'P') "), QStringLiteral(" AND u.DATA_UOD <= :Data_U "),
           QStringLiteral(" ORDER BY zr.KOD_ZRFIN, zad.ROK ")},
          o);
    // Planned amounts tied to expense positions of status-9 versions in the budget year, ordered
    // by classification and source.
    ustaw(qryBOx1,
          {QStringLiteral(" SELECT "), QStringLiteral(" poz.IDD, poz.DZIAL,poz.ROZDZIAL,poz.PAR,poz.PAR4, "),
           QStringLiteral("  zad.ID_ZADANIA, zad.ROK, zad.KWOTA, zad.RODZAJ, zad.DATA, zad.ROKB, zad.ID_UCHWALY, zad.ID_ZF, "),
           QStringLiteral("  zr.ID_ZRFIN, zr.PRZEPLYW, zr.KOD_ZRFIN, zr.SKROT, zr.NAZWA, zr.OPIS "),
           QStringLiteral(" FROM KX_ZADANIA_K zad "), QStringLiteral(" JOIN KX_S_ZRFIN zr ON zr.ID_ZRFIN=zad.ID_ZF "),
           QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON zad.idd=poz.IDD "),
           QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "), QStringLiteral(" WHERE zad.ROKB=:ROKB "),
           QStringLiteral(" AND bj.STATUS=9 "), QStringLiteral(" AND zad.RODZAJ IN ('P') "),
           QStringLiteral(" AND poz.PRZEPLYW= 'W' "),
           QStringLiteral(" ORDER BY poz.DZIAL,poz.ROZDZIAL,poz.PAR,poz.PAR4,zr.KOD_ZRFIN ")},
          o);
    qryBOr.open();
    qryBOx.open();
    qryBOx1.open();
    Zbiory.insert(QStringLiteral("frDBDataSet2"), &qryBOx);
    Zbiory.insert(QStringLiteral("frxDS5"), &qryBOx1);
  }
  // qryBO is opened after the branch's queries; it and qryBOr are registered whichever branch ran.
  qryBO.open();
  Zbiory.insert(QStringLiteral("frDBDataSet3"), &qryBOr);
  Zbiory.insert(QStringLiteral("frDBDataSet1"), &qryBO);
}

// Hands the report each dataset the last Buduj registered, under its template name.
void TBudzetODrukZadania::Przypisz(report::Report& r) const {
  for (auto it = Zbiory.begin(); it != Zbiory.end(); ++it) r.setDataset(it.key(), *it.value());
}
