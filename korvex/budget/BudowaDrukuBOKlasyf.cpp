// The prints by budget classification: revenues and expenses (kinds 0, 2), by unit (8, 9), by
// paragraph or financing source (1, 3); the source breakdown and the column layout.
#include "korvex/budget/BudowaDrukuBO.h"
#include "korvex/budget/dmBudzetJdruk.h"

namespace klasyf {

// Turns a UTF-8 literal into a QString. Every SQL fragment and option letter in this file goes
// through it, so literals such as "rozdział" keep their Polish letters.
QString L(const char* s) { return QString::fromUtf8(s); }

// The position's task valid on the date.
const QStringList& zadaniePozycji() {
  // The list is a function-local static, built on the first call and then returned by reference.
  // The left outer join keeps positions that have no task valid at :DATAH; their zad columns then
  // come out null.
  static const QStringList l{L(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
                             L(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) ")};
  return l;
}

// Current ('B') or property ('M') part by the paragraph groups of kind 0.
QStringList kolumnaRodzaju(bool r) {
  // Without R, the kind is the task's own RODZAJ. With R, a position gets 'B' when its paragraph
  // belongs to a kind-0 group of the same flow, valid at :DATAH, whose KOD_0 is one of the two
  // listed codes; any other position gets 'M'. Both variants end in a comma, so the next column
  // list can follow directly.
  if (!r) return {L(" zad.RODZAJ, ")};
  return {L(" CASE WHEN poz.PAR IN (SELECT PAR FROM KX_GRUPY_PAR grp "),
          L("                       JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 AND "
            "sgrp.PRZEPLYW = poz.PRZEPLYW "),
          L("                                       AND (:DATAH BETWEEN sgrp.DATA_OD and sgrp.DATA_DO)) "),
          L("                       WHERE sgrp.KOD_0 in ('B000', 'DB00')) "), L("      THEN 'B' ELSE 'M' END AS RODZAJ, ")};
}

// The versions of the current overall budget version (opening two brackets).
QStringList wersjeBudzetu() {
  // The first line opens three brackets and the subquery line closes only the IN, so two stay
  // open. Callers must close both: revenues close them at the " ) " after the versions and then in
  // the previous-year text; expenses close them in the previous-year text and then in the final "
  // ) ".
  return {L(" WHERE ((bj.IDSPRAW IN ( "), L(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ")};
}

// The versions of the earlier adopted resolutions of the year ("Wszystkie "), without the closing bracket.
QStringList wczesniejszeWersje(bool tylkoZeZmianami, const QString& prefiks = L("AND ")) {
  // Continues the open IN list with a second IN over KX_BUDZET_J, and the last line closes that
  // IN. The inner SELECT reuses the alias bj, so the conditions after it filter the subquery's own
  // rows. With tylkoZeZmianami, only versions of units present in the current overall version
  // (:IDSPRAW) are kept. The prefix is handed to dmBudzetJdruk::WhereUchwalyPrzed together with
  // the aliases u and bj.
  QStringList l{L(" OR bj.IDSPRAW IN( "), L(" SELECT IDSPRAW FROM KX_BUDZET_J bj "),
                L(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ")};
  if (tylkoZeZmianami) l << L(" AND bj.ID_JB IN ( SELECT ID_JB FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ");
  l << dmBudzetJdruk::WhereUchwalyPrzed(prefiks, L("u"), L("bj"), true) + L(") ");
  return l;
}

// The adopted versions of the executive arrangement's resolutions.
const QStringList& ukladWykonawczy() {
  // Every bracket is closed within the list, so it can be ORed in at any depth. The caller binds
  // IdUchw, DataUod, KolejU0, DataUdo, KolejU and StatusU. The range compares the date first and
  // KOLEJ_U second, and both ends are inclusive: with DataUod = DataUdo, KolejU0 = 2 and KolejU =
  // 4, resolutions 2 to 4 of that date pass.
  static const QStringList l{L("  OR (uchw.ID_UCHWALY = :IdUchw) "),
                             L("  OR ((uchw.DATA_U > :DataUod "),
                             L("   OR (uchw.DATA_U = :DataUod AND uchw.KOLEJ_U >= :KolejU0)) "),
                             L(" AND (uchw.DATA_U < :DataUdo "),
                             L("   OR (uchw.DATA_U = :DataUdo AND uchw.KOLEJ_U <= :KolejU)) "),
                             L(" AND uchw.PODTYP >= 3 "),
                             L(" AND bj.STATUS = :StatusU) ")};
  return l;
}

// The flow letters the run gives the kind.
QString przeplywyRodzaju(int rodzaj) {
  // Kinds 0 and 1 give "D" and kind 8 gives "D S". Every other kind, including 2, 3 and 9, gives
  // "W". The space in "D S" is skipped when SetKolumnowy turns the letters into parameters.
  switch (rodzaj) {
    case 0:
    case 1: return L("D");
    case 8: return L("D S");
    default: return L("W");
  }
}

// The unit id as an expression, without its column name: grouped by it, ID_JB never reads as the
// column of another joined table.
QString wyrazenie(const QString& kolumna) {
  // Cuts at the first space. For example, "bj.ID_JB ID_JB" becomes "bj.ID_JB", and text without a
  // space comes back whole. The argument must therefore start with the expression itself.
  const int i = kolumna.indexOf(u' ');
  return i < 0 ? kolumna : kolumna.left(i);
}

// The task-kind columns of the plan after changes (letter K) over the given amount.
QString kolumnyRodzajowZadan(const QString& kwota) {
  QString t;
  // Yields five SUM columns, each starting with a comma so they follow an existing column. For
  // example, code "100" gives PlanPoZ_100, which sums the amount over tasks whose GRUPA_WZP is a
  // group with KOD_0 '100'. A position without a task has a null GRUPA_WZP and adds to none of the
  // five.
  for (const char* kod : {"100", "200", "300", "400", "600"})
    t += L(", SUM(CASE WHEN (zad.GRUPA_WZP IN (SELECT ID_GRZ FROM KX_S_GRUPYZ WHERE KOD_0 = '") + L(kod) +
         L("') )") + L(" THEN ") + kwota + L(" ELSE 0 END) as PlanPoZ_") + L(kod);
  return t;
}

}  // namespace klasyf

// Inserts the column text as the second line of the six plan-after-changes lookups.
void TBudowaDrukuBO::WstawDoPlanuPoZmianach(const QString& kolumny) {
  // The task lookup qryBOPoZZad is not in this list, so it never gets the extra columns.
  for (db::SqlQuery* q : {&qryBOPoZD, &qryBOPoZR, &qryBOPoZP, &qryBOPoZKodZ, &qryBOPoZJB, &qryBOPoZSum}) {
    auto& l = T(*q).linie;
    // Index 1 puts the columns right after the SELECT line, whose last item is the PlanPoZ
    // aggregate. In an empty query the text becomes the only line.
    l.insert(qMin(1, int(l.size())), kolumny);
  }
}

// Builds the main query and its plan lookups for kinds 0, 1, 2, 3, 8 and 9. Kinds 1 and 3 take a
// branch of their own that ends in a return. The other kinds go on to the order, the
// plan-after-changes lookups, the group queries, the source tables and the column layout.
void TBudowaDrukuBO::BudujKlasyfikacje() {
  using namespace klasyf;
  const int k = O.rodzaj;
  // Kinds 0 and 8 count as revenues, and kinds 2 and 9 as expenses.
  const bool dochody = k == 0 || k == 8;
  const bool wydatki = k == 2 || k == 9;
  // Any other kind leaves every query as it was.
  if (!dochody && !wydatki && k != 1 && k != 3) return;
  const bool f = O.Opcja(u'f');
  const bool poziomZadan = CzyPoziomZadan();
  const QString t = P.t;
  auto& bo = T(qryBO);

  if (k == 1 || k == 3) {
    // ---- by paragraph or financing source
    const QString przeplyw = przeplywyRodzaju(k);
    const QChar strona = k == 1 ? u'D' : u'W';
    // A change print (O.Plan() false) adds the earlier versions and the increase and decrease
    // columns. A plan print keeps only the current version.
    const bool zmiana = !O.Plan();
    // Both option lines are built once and appended to several queries, so each of those queries
    // filters on the same conditions.
    const TTekstBO o9 = LiniaOpcji(9, strona), o6 = LiniaOpcji(6, strona);
    // these kinds build no plan on dates nor expected execution by group: what an earlier print
    // left there (linked to its own group rows) is not theirs to open
    for (db::SqlQuery* q : {static_cast<db::SqlQuery*>(&R.qryBOxU), static_cast<db::SqlQuery*>(&R.qryBOxPWyk)}) {
      q->close();
      q->setMasterSource(nullptr);
      q->setSql(QString());
    }
    // With F, the print runs on the source query alone: fGlowny is cleared, and the return at the
    // end of this block leaves qryBO unbuilt.
    if (O.Opcja(u'F')) {
      fGlowny = false;
      auto& zrf = T(qryBOZrF);
      zrf.Wyczysc();
      zrf.Dodaj({L(" SELECT poz.PRZEPLYW, "), L("        zk.ID_ZF AS ID_ZRFIN, szrf.KOD_ZRFIN, ")});
      // IsZmiana counts the rows of resolution :ID_UCHWALY. Zwiekszenie sums that resolution's
      // positive amounts, and Zmniejszenie negates its negative ones, so both come out
      // non-negative. PlanPoZ sums all other resolutions. For example, rows of +100 and -30 in the
      // resolution plus 500 earlier give 100, 30, 500 and a KWOTA of 570.
      if (zmiana)
        zrf.Dodaj({L("        SUM(CASE WHEN (bj.ID_UCHWALY<>:ID_UCHWALY) THEN 0 ELSE 1 END) AS IsZmiana, "),
                   L("        SUM(CASE WHEN (zk.KWOTA >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) "),
                   L("          THEN zk.KWOTA ELSE 0 END) AS Zwiekszenie, "),
                   L("        SUM(CASE WHEN (zk.KWOTA < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) "),
                   L("          THEN -zk.KWOTA ELSE 0 END) AS Zmniejszenie, "),
                   L("        SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY "), L("          THEN zk.KWOTA ELSE 0 END) AS PlanPoZ, ")});
      else  // one template serves the plan and the changes: the change columns are there, empty
        zrf.Dodaj(L("        0 AS IsZmiana, 0 AS Zwiekszenie, 0 AS Zmniejszenie, 0 AS PlanPoZ, "));
      // This is an inner join, unlike zadaniePozycji, so sources of positions with no task valid
      // at :DATAH drop out.
      const QStringList zadanieZrF{L("  JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
                                   L("  AND (:DATAH BETWEEN zad.DATAH_OD AND zad.DATAH_DO) AND (zad.ID_UCHWALY>=0) ) ")};
      zrf.Dodaj({L("        SUM(zk.KWOTA) AS KWOTA "), L("  FROM KX_BUDZET_J_POZ poz "),
                 L("  JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW ")});
      zrf.Dodaj(zadanieZrF);
      zrf.Dodaj({L("  JOIN KX_ZADANIA_K zk ON poz.IDD = zk.IDD "), L(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
                 L("  JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF "), L("  WHERE zk.RODZAJ='P' AND zk.ROK=:ROK "),
                 L(" AND (bj.IDSPRAW IN ( "),
                 L("      SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ORDER BY ID_BUD_J) ")});
      // The earlier versions are added only to a change print. Their ") " closes the second IN,
      // and the following " ) " closes the bracket opened before the first IN.
      if (zmiana)
        zrf.Dodaj({L(" OR bj.IDSPRAW IN( "), L("    SELECT IDSPRAW FROM KX_BUDZET_J bj "),
                   L("    JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "),
                   dmBudzetJdruk::WhereUchwalyPrzed(L("            AND "), L("u"), L("bj"), true) + L(") ")});
      zrf.Dodaj(L(" ) "));
      // The option lines come after the version bracket is closed, so they are ANDed with the
      // whole version condition.
      Dodaj(o9, {&qryBOZrF});
      Dodaj(o6, {&qryBOZrF});
      // PRZEPLYW is bound to "D" for kind 1 and to "W" for kind 3.
      zrf.Dodaj(L(" AND poz.PRZEPLYW=:PRZEPLYW "), {{L("PRZEPLYW"), przeplyw}});
      zrf.Dodaj({L(" GROUP BY poz.PRZEPLYW, "), L("          zk.ID_ZF, szrf.KOD_ZRFIN "),
                 L(" ORDER BY poz.PRZEPLYW, szrf.KOD_ZRFIN ")});
      // tblZrFin is tied to qryBOZrF on ID_ZRFIN, the alias given to zk.ID_ZF in the select.
      Detal(tblZrFin, qryBOZrF, L("ID_ZRFIN"));
      // The report reaches this query under the dataset name frxDsZrFin.
      Zbiory[L("frxDsZrFin")] = &qryBOZrF;
      Otworz(qryBOZrF);

      // The total per flow is built over the positions' WARTOSC itself, without the source split,
      // so it has no IsZmiana column.
      auto& sum = T(qryBOZrFSum);
      sum.Wyczysc();
      sum.Dodaj(L(" SELECT poz.PRZEPLYW, "));
      if (zmiana)
        sum.Dodaj({L("        SUM(CASE WHEN (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) "),
                   L("          THEN poz.WARTOSC ELSE 0 END) AS Zwiekszenie, "),
                   L("        SUM(CASE WHEN (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) "),
                   L("          THEN -poz.WARTOSC ELSE 0 END) AS Zmniejszenie, "),
                   L("        SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY "), L("          THEN poz.WARTOSC ELSE 0 END) AS PlanPoZ, ")});
      sum.Dodaj({L("        SUM(poz.WARTOSC) AS KWOTA "), L("  FROM KX_BUDZET_J_POZ poz "),
                 L("  JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "), L(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")});
      // the budget part needs the task
      if (!o6.linie.isEmpty()) sum.Dodaj(zadanieZrF);
      sum.Dodaj({L(" WHERE (bj.IDSPRAW IN ( "), L(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ  WHERE OJ.IDSPRAW=:IDSPRAW ) ")});
      // Uses the default "AND " prefix, and the " ) " that follows closes the WHERE bracket.
      if (zmiana) sum.Dodaj(wczesniejszeWersje(false));
      sum.Dodaj(L(" ) "));
      Dodaj(o9, {&qryBOZrFSum});
      Dodaj(o6, {&qryBOZrFSum});
      sum.Dodaj(L(" AND poz.PRZEPLYW=:PRZEPLYW "), {{L("PRZEPLYW"), przeplyw}});
      sum.Dodaj({L(" GROUP BY poz.PRZEPLYW "), L(" ORDER BY poz.PRZEPLYW ")});
      Otworz(qryBOZrFSum);
      // qryBO, the plan lookups and the group query are not rebuilt for this print.
      return;
    }

    bo.Wyczysc();
    bo.Dodaj({L(" SELECT bj.ID_UCHWALY, poz.WARTOSC, poz.PRZEPLYW, "), L(" poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
              L(" poz.IDD as IDD, ")});
    // The option letter R picks the computed B/M kind instead of the task's RODZAJ.
    bo.Dodaj(kolumnaRodzaju(O.Opcja(u'R')));
    // With jbParent, the parent unit's code and id are aliased as KOD_JB and ID_JB, so the keys
    // and the order further on use the same names.
    bo.Dodaj(O.jbParent ? L(" zad.KOD_Z as KOD_ZN, zad.KOD_Z, zad.GRUPA_WZP, jb.KOD_PARENT KOD_JB, poz.ID_ZADANIA, "
                            "jb.ID_PARENT ID_JB, zad.NAZWA ")
                        : L(" zad.KOD_Z as KOD_ZN, zad.KOD_Z, zad.GRUPA_WZP, jb.KOD_JB, poz.ID_ZADANIA, bj.ID_JB, zad.NAZWA "));
    bo.Dodaj(L(" FROM KX_BUDZET_J_POZ poz "));
    bo.Dodaj(zadaniePozycji());
    bo.Dodaj({L(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "), L(" LEFT OUTER JOIN V_KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
              L(" WHERE (bj.IDSPRAW IN ( "), L(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ")});
    // Earlier versions join only a change print with zmW equal to 1.
    if (zmiana && O.zmW == 1) bo.Dodaj(wczesniejszeWersje(false));
    bo.Dodaj(L(" ) "));
    Dodaj(o9, {&qryBO});
    Dodaj(o6, {&qryBO});
    const bool d = O.Opcja(u'D'), r = O.Opcja(u'R'), j = O.Opcja(u'J');
    // D orders by division, R by division then chapter, and otherwise paragraph comes first. J
    // moves the unit code ahead of the paragraph. For example, D with J gives flow, division,
    // unit, PAR, PAR4, chapter, task.
    if (d)
      bo.Dodaj(j ? L(" ORDER BY poz.PRZEPLYW, poz.DZIAL, jb.KOD_JB, poz.PAR, poz.PAR4, poz.ROZDZIAL, zad.KOD_Z ")
                 : L(" ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.PAR, poz.PAR4, poz.ROZDZIAL, jb.KOD_JB, zad.KOD_Z "));
    else if (r)
      bo.Dodaj(j ? L(" ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, jb.KOD_JB, poz.PAR, poz.PAR4, zad.KOD_Z ")
                 : L(" ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, jb.KOD_JB, zad.KOD_Z "));
    else
      bo.Dodaj(j ? L(" ORDER BY poz.PRZEPLYW, jb.KOD_JB, poz.PAR, poz.PAR4, poz.DZIAL, poz.ROZDZIAL, zad.KOD_Z ")
                 : L(" ORDER BY poz.PRZEPLYW, poz.PAR, poz.PAR4, poz.DZIAL, poz.ROZDZIAL, jb.KOD_JB, zad.KOD_Z "));

    // These kinds use their own GROUP BY lines, appended below.
    fStdGrupowanie = false;
    // Option 9 reaches the lookups only when typyJ is active and counted in amounts. qryBOPoZZad
    // gets it here as well.
    if (O.typyJ.Aktywny() && O.typyJ.wKwotach)
      Dodaj(o9, {&qryBOPoZD, &qryBOPoZR, &qryBOPoZP, &qryBOPoZZad, &qryBOPoZJB, &qryBOPoZSum, &qryBOPoZKodZ});
    auto& p = T(qryBOPoZP).linie;
    // Zeroing ID_JB and blanking DZIAL and ROZDZIAL makes the lookup sum per paragraph and flow,
    // which matches the PlanP key set on the next line. If the query has no lines, nothing is
    // replaced.
    if (!p.isEmpty())
      p[0] = L(" SELECT 0 ID_JB, '' DZIAL, '' ROZDZIAL, poz.PAR, poz.PAR4, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ");
    klucze[L("PlanP")] = L("PRZEPLYW;PAR;PAR4");
    T(qryBOPoZP).Dodaj(L(" GROUP BY poz.PAR, poz.PAR4, poz.PRZEPLYW "));
    T(qryBOPoZSum).Dodaj(L(" GROUP BY poz.PRZEPLYW "));
    // The unit id is grouped by its bare expression; see wyrazenie.
    T(qryBOPoZJB).Dodaj(L(" GROUP BY ") + wyrazenie(P.jbId) + L(", poz.PRZEPLYW "));
    T(qryBOPoZD).Dodaj(L(" GROUP BY poz.DZIAL, poz.PRZEPLYW "));
    T(qryBOPoZR).Dodaj(L(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW "));
    T(qryBOPoZKodZ).Dodaj(L(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, poz.PRZEPLYW "));

    // plan by paragraph group
    auto& x = T(qryBOx);
    x.Wyczysc();
    // A position is counted only when its PAR4 occurs as a substring of the group's PAR4Gset. The
    // same test appears in the join condition.
    x.Dodaj({L(" SELECT SUM(CASE WHEN (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"), L("  THEN poz.WARTOSC ELSE 0 END) WARTOSC, "),
             L(" sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA "),
             // the versions are joined, not listed beside the groups: an ON clause sees only its own join
             L(" FROM KX_GRUPY_PAR grp "), L(" JOIN KX_BUDZET_J_POZ poz ON grp.PAR=poz.PAR "),
             L(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW ")});
    x.Dodaj(P.zrJoins);
    x.Dodaj({L(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "),
             L("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')) ")});
    x.Dodaj(zadaniePozycji());
    x.Dodaj({L(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "), L(" WHERE 1=1 ")});
    x.Dodaj(L(" AND poz.PRZEPLYW=:PRZEPLYW "), {{L("PRZEPLYW"), przeplyw}});
    // Both flow conditions use the single :PRZEPLYW parameter bound on the line before.
    x.Dodaj({L(" AND sgrp.PRZEPLYW=:PRZEPLYW "), L(" AND :DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO ")});
    Dodaj(o9, {&qryBOx});
    Dodaj(o6, {&qryBOx});
    // The group plan takes only the current overall version, never the earlier ones.
    x.Dodaj({L(" AND bj.IDSPRAW IN ( "), L(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) "),
             L(" GROUP BY sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA "), L(" ORDER BY sgrp.KOD_GRPAR ")});
    // The report reads the group plan as frDBDataSet2.
    Zbiory[L("frDBDataSet2")] = &qryBOx;
    fGrupy = true;
    return;
  }

  // ---- kinds 0, 8 (revenues) and 2, 9 (expenses) by classification
  const QChar strona = dochody ? u'D' : u'W';
  const QString przeplyw = przeplywyRodzaju(k);
  const bool jednostki = k == 8 || k == 9;
  const bool e = wydatki && O.Opcja(u'e');
  const bool r = O.Opcja(u'r');
  const bool zadN = O.zadaniaNadrz;

  bo.Wyczysc();
  // With f, the ID_UCHWALY column carries stzf.ID_TYP, so the source-type table tied on ID_UCHWALY
  // further down receives the type id.
  bo.Dodaj(f ? L(" SELECT stzf.ID_TYP AS ID_UCHWALY, ") : L(" SELECT bj.ID_UCHWALY, "));
  // With daneUbR, rows from another year keep their place in the result but add 0 to WARTOSC.
  bo.Dodaj(O.daneUbR ? L(" CASE WHEN bj.ROK = :ROK THEN ") + P.kwota + L(" ELSE 0 END AS WARTOSC, ")
                     : L(" ") + P.wartosc + L(", "));
  bo.Dodaj({L(" poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "), L(" poz.IDD as IDD, ")});
  // This column reads sgrp.KOD_0, and the sgrp join is added below only when e holds. With R, the
  // computed B/M kind is used instead.
  if (e && !O.Opcja(u'R'))
    bo.Dodaj({L(" case sgrp.KOD_0 "), L("   when 'd1Pr' then '1' "), L("   when 'd1Po' then '2' "),
              L("   when 'd1C' then '3' "), L("   when 'd2Pr' then '4' "), L("   when 'd2Po' then '5' "),
              L("   when 'd2C' then '6' "), L("   else '0' "), L("   end as RODZAJ, ")});
  else
    bo.Dodaj(kolumnaRodzaju(O.Opcja(u'R')));
  const QString jbKolumny = O.jbParent ? L(" zad.KOD_Z, zad.GRUPA_WZP, jb.KOD_PARENT KOD_JB, poz.ID_ZADANIA, jb.ID_PARENT ID_JB, zad.NAZWA ")
                                       : L(" zad.KOD_Z, zad.GRUPA_WZP, jb.KOD_JB, poz.ID_ZADANIA, bj.ID_JB, zad.NAZWA ");
  // Revenues always take KOD_ZN from zadN, which is always joined for them. Expenses take it from
  // zadN only with zadaniaNadrz, the same condition under which zadN is joined.
  if (dochody)
    bo.Dodaj(L(" zadN.KOD_Z as KOD_ZN,") + jbKolumny);
  else
    bo.Dodaj({zadN ? L(" zadN.KOD_Z as KOD_ZN, ") : L(" zad.KOD_Z as KOD_ZN, "), jbKolumny});

  const QStringList zadanieNadrz{L(" LEFT OUTER JOIN KX_ZADANIA zadN ON (zadN.ID_ZADANIA=zad.ZAD_PARENT "),
                                 L(" and (:DATAH between zadN.DATAH_OD and zadN.DATAH_DO) and (zadN.ID_UCHWALY>=0) ) ")};
  const QStringList wersjaUchwala{L(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                                  L(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY ")};
  const QString jbJoin = L(" LEFT OUTER JOIN V_KX_S_JB jb ON jb.ID_JB=bj.ID_JB ");
  const QString rodzajJoin = L(" LEFT OUTER JOIN KX_S_GRUPYZ sgrz ON zad.GRUPA_WZP = sgrz.ID_GRZ ");
  bo.Dodaj(L(" FROM KX_BUDZET_J_POZ poz "));
  // Both join orders finish before wersjeBudzetu adds the WHERE. Revenues put P.typJoins first,
  // while expenses put it after the unit join.
  if (dochody) {
    bo.Dodaj(P.typJoins);
    bo.Dodaj(zadaniePozycji());
    bo.Dodaj(zadanieNadrz);
    bo.Dodaj(wersjaUchwala);
    bo.Dodaj(jbJoin);
    if (r) bo.Dodaj(rodzajJoin);
  } else {
    bo.Dodaj(wersjaUchwala);
    if (e)
      bo.Dodaj({L(" JOIN KX_GRUPY_PAR grp ON grp.PAR=poz.PAR "),
                L(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=2 "),
                L("   AND (:DATAH BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')) ")});
    bo.Dodaj(zadaniePozycji());
    if (zadN) bo.Dodaj(zadanieNadrz);
    bo.Dodaj(jbJoin);
    bo.Dodaj(P.typJoins);
    if (r) bo.Dodaj(rodzajJoin);
  }
  bo.Dodaj(wersjeBudzetu());
  // kinds 0 and 8 show the earlier versions for the plan resolution too
  if (O.zmW == 1 && (dochody || !O.Plan())) bo.Dodaj(wczesniejszeWersje(O.jbZm == 1));
  // Bracket trace for revenues: two brackets are open after the versions, and this line closes the
  // inner one. ukladWykonawczy is balanced, and ubR closes the last one.
  if (dochody) bo.Dodaj(L(" ) "));
  // The executive arrangement applies only when zmW is 0.
  const bool wykonawczy = O.zmW == 0 && O.ukladWyk;
  const QString ubR = O.daneUbR ? L("OR (bj.ROK = :RokU AND bj.STATUS = :StatusU) ) ") : L(" ) ");
  if (dochody) {
    if (wykonawczy) bo.Dodaj(ukladWykonawczy());
    bo.Dodaj(ubR);
  } else {
    // For expenses, ubR closes the inner bracket, the executive lines are ORed at the outer level,
    // and the " ) " closes the outer bracket.
    bo.Dodaj(ubR);
    if (wykonawczy) bo.Dodaj(ukladWykonawczy());
    bo.Dodaj(L(" ) "));
  }

  // option lines; the group query starts from its base text
  BazaQryBOx(strona);
  if (dochody) {
    // Revenues and expenses pass the same nine option numbers, but the expense list puts 7, 8 and
    // 9 before 6.
    DodajOpcje(L("123456789"), strona, &qryBO, &qryBOx);
    if (O.typyJ.Aktywny() && O.typyJ.wKwotach) Dodaj(LiniaOpcji(9, strona), {&qryBOPoZZad});
  } else {
    DodajOpcje(L("123457896"), strona, &qryBO, &qryBOx);
  }

  // order
  const QString nadrz = P.zadNOrder;
  QString ogon;
  // The executive arrangement puts the resolution date and sequence before the unit code. Without
  // it, J moves KOD_JB before the task and paragraph. At the task level, zad.KOD_Z comes before
  // the paragraph.
  if (O.ukladWyk)
    ogon = poziomZadan ? nadrz + L("zad.KOD_Z, poz.PAR, poz.PAR4, uchw.DATA_U, uchw.KOLEJ_U, KOD_JB ")
                       : L("poz.PAR, poz.PAR4, uchw.DATA_U, uchw.KOLEJ_U, KOD_JB, ") + nadrz + L("zad.KOD_Z ");
  else if (!O.Opcja(u'J'))
    ogon = poziomZadan ? nadrz + L("zad.KOD_Z, poz.PAR, poz.PAR4, KOD_JB, uchw.DATA_U, uchw.KOLEJ_U ")
                       : L("poz.PAR, poz.PAR4, ") + nadrz + L("zad.KOD_Z, KOD_JB, uchw.DATA_U, uchw.KOLEJ_U ");
  else
    ogon = poziomZadan ? L("KOD_JB, ") + nadrz + L("zad.KOD_Z, poz.PAR, poz.PAR4, uchw.DATA_U, uchw.KOLEJ_U ")
                       : L("poz.PAR, poz.PAR4, KOD_JB, ") + nadrz + L("zad.KOD_Z, uchw.DATA_U, uchw.KOLEJ_U ");
  QString porzadek;
  // Unit prints sort by KOD_JB before the flow, so each unit's rows stay together.
  if (jednostki)
    porzadek = L(" ORDER BY ") + P.zrOrder +
               (poziomZadan ? L("KOD_JB, poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, zad.KOD_Z, poz.PAR, poz.PAR4, uchw.DATA_U, uchw.KOLEJ_U ")
                            : L("KOD_JB, poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, uchw.DATA_U, uchw.KOLEJ_U "));
  else if (dochody)
    porzadek = L(" ORDER BY poz.PRZEPLYW, ") + P.zrOrder + L("poz.DZIAL, ") +
               (O.Opcja(u'4') ? P.prefix + L("poz.ROZDZIAL, ") : L("poz.ROZDZIAL, ") + P.prefix) + ogon;
  else
    porzadek = L(" ORDER BY ") + P.prefixE + P.zrOrder + L("poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, ") + P.prefix + ogon;
  // Expenses below the paragraph level drop the paragraph from the order. For example,
  // "…zad.KOD_Z, poz.PAR, poz.PAR4, uchw.DATA_U…" becomes "…zad.KOD_Z, uchw.DATA_U…".
  if (wydatki && !O.poziom.contains(L("paragraf"))) porzadek.remove(L(", poz.PAR, poz.PAR4"));
  bo.Dodaj(porzadek);

  // plan after changes: by the whole budget (kinds 0, 2) or per unit (8, 9)
  const QString jbId = jednostki ? L(" SELECT ") + P.jbId : L(" SELECT 0 as ID_JB");
  const QString grJb = L(" GROUP BY ") + wyrazenie(P.jbId);
  const QString rk = P.rodzZadKol;
  // Replaces the first line, which is the SELECT, or adds it when the query is empty.
  auto pierwsza = [this](db::SqlQuery& q, const QString& linia) {
    auto& l = T(q).linie;
    if (l.isEmpty()) l << linia;
    else l[0] = linia;
  };
  const QString kluczJb = jednostki ? L("ID_JB;") : QString();
  // at the task level the task code comes before the paragraph, and the lookup by task code has
  // no paragraph
  const QString kolP = poziomZadan ? L(", zad.KOD_Z, poz.PAR, poz.PAR4") : L(", poz.PAR, poz.PAR4");
  const QString kolKodZ = poziomZadan ? L(", zad.KOD_Z") : L(", poz.PAR, poz.PAR4, zad.KOD_Z");
  // For example, kind 2 below the task level gives " SELECT 0 as ID_JB, poz.DZIAL, poz.ROZDZIAL" +
  // rk + ", poz.PAR, poz.PAR4, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ " followed by t.
  pierwsza(qryBOPoZP, jbId + L(", poz.DZIAL, poz.ROZDZIAL") + rk + kolP + L(", poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ") + t);
  pierwsza(qryBOPoZKodZ, jbId + L(", poz.DZIAL, poz.ROZDZIAL") + kolKodZ + L(", poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ") + t);
  // Only the unit kinds get these two GROUP BY lines here.
  if (jednostki) {
    T(qryBOPoZP).Dodaj(grJb + L(", poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL") + rk + kolP + L(" ") + t);
    T(qryBOPoZKodZ).Dodaj(grJb + L(", poz.DZIAL, poz.ROZDZIAL") + kolKodZ + L(", poz.PRZEPLYW ") + t);
  }
  // Each key lists the fields in the same order as the lookup's select. For example, kind 9 at the
  // task level gives "ID_JB;PRZEPLYW;DZIAL;ROZDZIAL", then P.rodzZadKlucz, then ";KOD_Z;PAR;PAR4".
  klucze[L("PlanP")] = kluczJb + L("PRZEPLYW;DZIAL;ROZDZIAL") + P.rodzZadKlucz + (poziomZadan ? L(";KOD_Z;PAR;PAR4") : L(";PAR;PAR4"));
  klucze[L("PlanKodZ")] = kluczJb + L("PRZEPLYW;DZIAL;ROZDZIAL") + (poziomZadan ? L(";KOD_Z") : L(";PAR;PAR4;KOD_Z"));
  if (jednostki) {
    // Per-unit sums replace the standard grouping, so the division, chapter, unit and total
    // lookups all get the unit id in their select and their grouping.
    fStdGrupowanie = false;
    pierwsza(qryBOPoZR, L(" SELECT ") + P.jbId + L(", poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ") + t);
    pierwsza(qryBOPoZD, L(" SELECT ") + P.jbId + L(", poz.DZIAL, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ") + t);
    T(qryBOPoZD).Dodaj(grJb + L(", poz.PRZEPLYW, poz.DZIAL ") + t);
    T(qryBOPoZR).Dodaj(grJb + L(", poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL ") + t);
    T(qryBOPoZJB).Dodaj(grJb + L(", poz.PRZEPLYW ") + t);
    T(qryBOPoZSum).Dodaj(L(" GROUP BY poz.PRZEPLYW ") + t);
    klucze[L("PlanD")] = L("ID_JB;PRZEPLYW;DZIAL");
    klucze[L("PlanR")] = L("ID_JB;PRZEPLYW;DZIAL;ROZDZIAL");
  }

  // the group query: chapters and parent tasks whenever chosen
  Dodaj(LiniaOpcji(3, strona), {&qryBOx});
  Dodaj(LiniaOpcji(4, strona), {&qryBOx});
  // Units pass 1 and whole-budget prints pass 2.
  SetQryGrPar(strona, jednostki ? 1 : 2);
  R.SetQryBOxPWyk(strona, lista1);

  // columns of the plan after changes
  if (O.Opcja(u'K') || O.Opcja(u'M')) {
    QString kolumny;
    QVariantMap parametry;
    // With d, the dotacje text from setGrZadSQL replaces the five task-kind columns and brings its
    // own parameters.
    if (O.Opcja(u'K')) {
      kolumny = kolumnyRodzajowZadan(L("poz.WARTOSC"));
      if (O.Opcja(u'd')) {
        const auto dot = BudzetOZapytania::setGrZadSQL(QString(strona), QString(), O.dotacje, przeplyw);
        kolumny = dot.tekst;
        parametry = dot.parametry;
      }
    }
    // M overrides any K columns and drops their parameters, so with both letters only PlanPoZ_P is
    // inserted.
    if (O.Opcja(u'M')) {
      kolumny = L(", SUM(CASE WHEN (zad.TYP_PG = 'P') THEN poz.WARTOSC ELSE 0 END) as PlanPoZ_P");
      parametry.clear();
    }
    // The same column text goes into all six lookups.
    WstawDoPlanuPoZmianach(kolumny);
    const std::pair<db::SqlQuery*, const char*> lookupy[] = {{&qryBOPoZJB, "PlanJB"}, {&qryBOPoZD, "PlanD"},
                                                             {&qryBOPoZR, "PlanR"},   {&qryBOPoZP, "PlanP"},
                                                             {&qryBOPoZKodZ, "PlanKodZ"}, {&qryBOPoZSum, "PlanSum"}};
    for (const auto& [q, pole] : lookupy) {
      // Every lookup receives the same parameters and is then tied to qryBO on the key stored for
      // it under its name.
      for (auto it = parametry.begin(); it != parametry.end(); ++it) T(*q).parametry.insert(it.key(), it.value());
      Detal(*q, qryBO, klucze.value(L(pole)));
    }
  }
  // With R, the division, chapter and total lookups are tied to qryBO even when no K or M columns
  // were added.
  if (O.Opcja(u'R')) {
    Detal(qryBOPoZD, qryBO, klucze.value(L("PlanD")));
    Detal(qryBOPoZR, qryBO, klucze.value(L("PlanR")));
    Detal(qryBOPoZSum, qryBO, klucze.value(L("PlanSum")));
  }

  // Expenses show groups only when the level names "grupa". Revenues always do.
  if (wydatki) {
    fGrupy = O.poziom.contains(L("grupa"));
    SetQryBOxz();
  } else {
    fGrupy = true;
    Otworz(tblJB);
  }
  Detal(tblUchwaly, qryBO, L("ID_UCHWALY"));
  // With f, the source table, or the source-type query when zrTypZr is not 0, follows qryBO
  // through its ID_UCHWALY column, which the select filled with stzf.ID_TYP.
  if (f) {
    if (O.zrTypZr == 0) {
      DetalPola(tblZrFin, qryBO, L("ID_UCHWALY"), L("ID_ZRFIN"));
      Otworz(tblZrFin);
    } else {
      DetalPola(qryTypyZrFin, qryBO, L("ID_UCHWALY"), L("ID_TYP"));
      Otworz(qryTypyZrFin);
    }
  }
  // Runs last because, with C, it rewrites qryBO's lines; the lookups above have been tied to
  // qryBO by then.
  SetKolumnowy(przeplyw, k);
}

// Task kinds within the paragraph groups of the expenses (kinds 2 and 9).
void TBudowaDrukuBO::SetQryBOxz() {
  using namespace klasyf;
  // K adds the group columns and the change split, and the result is tied through qryBOx by
  // KOD_GRPAR.
  const bool kk = O.Opcja(u'K');
  const QString rozdz = P.rozdzial;
  auto& z = T(qryBOxz);
  z.Wyczysc();
  // P.rozdzial follows "poz.DZIAL, " directly and also appears in GROUP BY and ORDER BY, so when
  // it is not empty it must end with a comma.
  z.Dodaj({L(" SELECT SUM(CASE WHEN (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"), L("  THEN poz.WARTOSC ELSE 0 END) WARTOSC, poz.PRZEPLYW, "),
           L(" poz.DZIAL, ") + rozdz});
  if (kk)
    z.Dodaj({L(" sgrp.KOD_GRPAR, "), L(" sgrp.NAZWA AS NAZ_GRPAR, sgrp.LEVEL_GRP "),
             L(" , SUM(CASE WHEN (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"),
             L("    THEN poz.WARTOSC ELSE 0 END) AS Zwiekszenie "),
             L(" , SUM(CASE WHEN (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"),
             L("    THEN -poz.WARTOSC ELSE 0 END) AS Zmniejszenie "),
             L(" , SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"),
             L("    THEN poz.WARTOSC ELSE 0 END) AS PlanPoZ, ")});
  // Groups here are of kind 0. The main expense query joins kind 2 for its RODZAJ column.
  z.Dodaj({L(" grz.KOD, grz.NAZWA, grz.KOD_0 "), L(" FROM KX_GRUPY_PAR grp "), L(" JOIN KX_BUDZET_J_POZ poz ON grp.PAR=poz.PAR "),
           L(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "),
           L("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')) "),
           L(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW ")});
  z.Dodaj(zadaniePozycji());
  z.Dodaj({L(" LEFT OUTER JOIN KX_S_GRUPYZ grz ON zad.GRUPA_WZP=grz.ID_GRZ "), L(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
           L(" WHERE 1=1 ")});
  // These groups belong to the expenses, so the flow is fixed to "W".
  z.Dodaj(L(" AND poz.PRZEPLYW=:PRZEPLYW "), {{L("PRZEPLYW"), L("W")}});
  z.Dodaj({L(" AND sgrp.PRZEPLYW=:PRZEPLYW "), L(" AND :DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO "),
           L(" AND (bj.IDSPRAW IN ( "), L(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ")});
  // the earlier adopted versions always count here
  z.Dodaj(wczesniejszeWersje(O.jbZm == 1));
  z.Dodaj(L(" ) "));
  // The option lines are always those of the expense side, whatever the print's own side.
  Dodaj(LiniaOpcji(2, u'W'), {&qryBOxz});
  Dodaj(LiniaOpcji(8, u'W'), {&qryBOxz});
  Dodaj(LiniaOpcji(6, u'W'), {&qryBOxz});
  Dodaj(LiniaOpcji(9, u'W'), {&qryBOxz});
  if (kk)
    z.Dodaj({L(" GROUP BY poz.PRZEPLYW, poz.DZIAL, ") + rozdz + L("sgrp.KOD_GRPAR, sgrp.NAZWA, sgrp.LEVEL_GRP, grz.KOD, grz.NAZWA, grz.KOD_0 "),
             L(" ORDER BY poz.PRZEPLYW, poz.DZIAL, ") + rozdz + L("sgrp.KOD_GRPAR, grz.KOD ")});
  else
    z.Dodaj({L(" GROUP BY poz.PRZEPLYW, poz.DZIAL, ") + rozdz + L("grz.KOD, grz.NAZWA, grz.KOD_0 "),
             L(" ORDER BY poz.PRZEPLYW, poz.DZIAL, ") + rozdz + L("grz.KOD ")});
  Zbiory[L("frDBDataSet3")] = &qryBOxz;
  const QString pola = L("DZIAL") + P.rozdzialKlucz;
  // Without K, the rows follow qryBO on division and chapter. With K, they follow qryBOx on a plan
  // print and qryBOx1 otherwise, with KOD_GRPAR added to the key.
  if (!kk) Detal(qryBOxz, qryBO, pola);
  else Detal(qryBOxz, O.Plan() ? qryBOx : qryBOx1, pola + L(";KOD_GRPAR"));
  // built on every run (the report may name it), opened only for a level with groups
  if (O.poziom.contains(L("grupa"))) Otworz(qryBOxz);
  else Ustaw(qryBOxz);
}

// The source breakdown of the main rows (letter F).
void TBudowaDrukuBO::SetZrFin() {
  using namespace klasyf;
  const int k = O.rodzaj;
  // Kinds outside the list, for example 3, or 14 with subVer 1, count as hidden: then chapter,
  // paragraph and task are all grouped, whatever O.poziom says.
  const bool ukryty = !(k == 0 || k == 2 || k == 8 || k == 9 || (k == 14 && (O.subVer == 2 || O.subVer == 4)));
  const bool rozdzial = ukryty || O.poziom.contains(L("rozdział"));
  const bool paragraf = ukryty || O.poziom.contains(L("paragraf"));
  const bool zadanie = ukryty || O.poziom.contains(L("zadanie"));
  const bool jednostki = k == 8 || k == 9;
  const bool zmiana = !O.Plan();
  const bool kk = O.Opcja(u'K'), d = O.Opcja(u'd');
  const QString przeplywy = przeplywyRodzaju(k);

  auto& s = T(qryBOZrFSum);
  s.Wyczysc();
  s.Dodaj(L(" SELECT poz.PRZEPLYW, poz.DZIAL, "));
  // Only unit prints carry the unit code. It goes into g and pola below but not into g2 and pola2.
  if (jednostki) s.Dodaj(O.jbParent ? L(" jb.KOD_PARENT KOD_JB, ") : L(" jb.KOD_JB, "));
  // The same level columns go into both queries, so their rows line up on the shared key.
  QStringList poziomy;
  if (rozdzial) poziomy << L("        poz.ROZDZIAL, ");
  if (paragraf) poziomy << L("        poz.PAR, poz.PAR4, ");
  if (zadanie) poziomy << L("        zad.KOD_Z, ");
  s.Dodaj(poziomy);
  s.Dodaj(L("        zk.ID_ZF ID_ZRFIN, "));
  if (zmiana)
    s.Dodaj({L("        SUM(CASE WHEN (zk.KWOTA >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) "),
             L("            THEN zk.KWOTA ELSE 0 END) AS Zwiekszenie, "),
             L("        SUM(CASE WHEN (zk.KWOTA < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) "),
             L("            THEN -zk.KWOTA ELSE 0 END) AS Zmniejszenie, ")});
  s.Dodaj(L("        SUM(zk.KWOTA) KWOTA "));
  // With both K and d, a change print adds dotacje columns for "P" and then for "M", and a plan
  // print adds them once with an empty kind.
  if (kk && d) {
    for (const QString& rodzaj : zmiana ? QStringList{L("P"), L("M")} : QStringList{QString()}) {
      const auto dot = BudzetOZapytania::setGrZadSQL(L("Z"), rodzaj, O.dotacje, przeplywy);
      s.Dodaj(dot.tekst, dot.parametry);
    }
  }
  s.Dodaj({L(" FROM KX_ZADANIA_K zk "), L(" JOIN KX_BUDZET_J_POZ poz ON poz.IDD = zk.IDD "),
           L(" JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF ")});
  // the joins and conditions of the main rows
  const TTekstBO& bo = T(qryBO);
  // The search skips a line holding both FROM and SELECT, such as the R kind subquery, and stops
  // at the main FROM. The lines after it are copied, and the FROM itself is left out because this
  // query already starts from zk and poz.
  int od = -1;
  for (int i = 0; i < bo.linie.size(); ++i)
    if (bo.linie[i].contains(L("FROM"), Qt::CaseInsensitive) && !bo.linie[i].contains(L("SELECT"), Qt::CaseInsensitive)) {
      od = i;
      break;
    }
  if (od >= 0)
    for (int i = od + 1; i < bo.linie.size(); ++i)
      if (!bo.linie[i].contains(L("ORDER BY"), Qt::CaseInsensitive)) s.Dodaj(bo.linie[i]);
  // The main query's parameters come along with its conditions.
  for (auto it = bo.parametry.begin(); it != bo.parametry.end(); ++it) s.parametry.insert(it.key(), it.value());
  if (d) {
    const auto war = BudzetOZapytania::setGrZadSQL(L("Z"), L("F"), O.dotacje, przeplywy);
    s.Dodaj(war.tekst, war.parametry);
  }
  // The copied conditions end with their brackets closed, so this AND applies to all of them.
  s.Dodaj(L(" AND zk.RODZAJ='P' AND zk.ROK=:ROK "));
  // For example, kind 9 at the chapter level gives g = "poz.PRZEPLYW, poz.DZIAL, jb.KOD_JB,
  // poz.ROZDZIAL" and g2 = "poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL". pola and pola2 are built in
  // the same order.
  QString g = L("poz.PRZEPLYW, poz.DZIAL");
  QString g2 = g;
  QString pola = L("PRZEPLYW;DZIAL"), pola2 = pola;
  const QString kodJb = O.jbParent ? L("jb.KOD_PARENT") : L("jb.KOD_JB");
  if (jednostki) {
    g += L(", ") + kodJb;
    pola += L(";KOD_JB");
  }
  auto poziom = [&](bool jest, const char* kol, const char* pole) {
    if (!jest) return;
    g += L(kol);
    g2 += L(kol);
    pola += L(pole);
    pola2 += L(pole);
  };
  poziom(rozdzial, ", poz.ROZDZIAL", ";ROZDZIAL");
  poziom(paragraf, ", poz.PAR, poz.PAR4", ";PAR;PAR4");
  poziom(zadanie, ", zad.KOD_Z", ";KOD_Z");
  s.Dodaj(L(" GROUP BY ") + g + L(", zk.ID_ZF "));
  s.Dodaj(L(" ORDER BY ") + g + L(", zk.ID_ZF "));
  // The source sums follow qryBO on the same fields they are grouped by, and tblZrFin follows them
  // on ID_ZRFIN.
  Detal(qryBOZrFSum, qryBO, pola);
  Detal(tblZrFin, qryBOZrFSum, L("ID_ZRFIN"));
  Zbiory[L("frxDsZrFin")] = &qryBOZrFSum;

  auto& z = T(qryBOPoZZrF);
  z.Wyczysc();
  z.Dodaj(L(" SELECT poz.PRZEPLYW, poz.DZIAL, "));
  z.Dodaj(poziomy);
  z.Dodaj({L("        zk.ID_ZF ID_ZRFIN, "), L("        SUM(zk.KWOTA) PlanPoZ ")});
  if (kk) {
    if (!d) {
      z.Dodaj(kolumnyRodzajowZadan(L("zk.KWOTA")));
    } else {
      const auto dot = BudzetOZapytania::setGrZadSQL(L("Z"), QString(), O.dotacje, przeplywy);
      z.Dodaj(dot.tekst, dot.parametry);
    }
  }
  // The text ends with a bare WHERE, and the conditions copied from the task-code lookup complete
  // it.
  z.Dodaj({L(" FROM KX_ZADANIA_K zk "), L(" JOIN KX_BUDZET_J_POZ poz ON poz.IDD = zk.IDD "),
           L(" JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF "), L(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
           L(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "), L(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
           L(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
           L(" AND (:DATA_U BETWEEN zad.DATAH_OD AND zad.DATAH_DO) AND (zad.ID_UCHWALY>=0) ) "), L(" WHERE ")});
  // the conditions of the plan after changes by task code
  const TTekstBO& kodZ = T(qryBOPoZKodZ);
  bool w = false;
  // Copying starts after the first WHERE line that has no FROM and stops at GROUP or ORDER BY. For
  // example, " WHERE poz.X=1 " adds " poz.X=1 ". When nothing follows WHERE on that line, the next
  // line starts the condition.
  for (const QString& l : kodZ.linie) {
    if (w) {
      if (l.contains(L("GROUP"), Qt::CaseInsensitive) || l.contains(L("ORDER BY"), Qt::CaseInsensitive)) break;
      z.Dodaj(l);
    } else if (l.contains(L("WHERE"), Qt::CaseInsensitive) && !l.contains(L("FROM"), Qt::CaseInsensitive)) {
      w = true;
      // the first condition may stand on the WHERE line itself
      const QString reszta = l.mid(l.indexOf(L("WHERE"), 0, Qt::CaseInsensitive) + 5);
      if (!reszta.trimmed().isEmpty()) z.Dodaj(L(" ") + reszta);
    }
  }
  for (auto it = kodZ.parametry.begin(); it != kodZ.parametry.end(); ++it) z.parametry.insert(it.key(), it.value());
  if (d) {
    const auto war = BudzetOZapytania::setGrZadSQL(L("Z"), L("F"), O.dotacje, przeplywy);
    z.Dodaj(war.tekst, war.parametry);
  }
  z.Dodaj(L(" AND zk.RODZAJ='P' AND zk.ROK=:ROK "));
  z.Dodaj(L(" GROUP BY ") + g2 + L(", zk.ID_ZF "));
  z.Dodaj(L(" ORDER BY ") + g2 + L(", zk.ID_ZF "));
  // The plan-after-changes per source follows the source sums on the level fields and the source
  // id. It is opened only for a change print.
  Detal(qryBOPoZZrF, qryBOZrFSum, pola2 + L(";ID_ZRFIN"));
  if (zmiana) Otworz(qryBOPoZZrF);
  Otworz(qryBOZrFSum);
}

// The column layout (letter C): one row per position key and unit with the summed value.
void TBudowaDrukuBO::SetKolumnowy(const QString& przeplywy, int) {
  using namespace klasyf;
  if (!O.Opcja(u'C')) return;
  // An empty flow gives "DW". For example, "D S" binds PRZEPLYW_K0 to 'D' and PRZEPLYW_K1 to 'S',
  // and the condition becomes IN (:PRZEPLYW_K0, :PRZEPLYW_K1).
  const QString fl = przeplywy.isEmpty() ? L("DW") : przeplywy;
  QVariantMap parametry;
  QStringList znaczniki;
  int i = 0;
  for (QChar c : fl) {
    if (c == u' ') continue;
    const QString n = L("PRZEPLYW_K") + QString::number(i++);
    znaczniki << u':' + n;
    parametry.insert(n, QString(c));
  }
  auto& bo = T(qryBO);
  QStringList zostaja;
  int od = -1;
  // the kind column's subquery (letter R) has a FROM of its own
  for (int j = 0; j < bo.linie.size(); ++j)
    if (bo.linie[j].contains(L("FROM"), Qt::CaseInsensitive) && !bo.linie[j].contains(L("SELECT"), Qt::CaseInsensitive)) {
      od = j;
      break;
    }
  if (od >= 0)
    for (int j = od; j < bo.linie.size(); ++j)
      if (!bo.linie[j].contains(L("ORDER BY"), Qt::CaseInsensitive)) zostaja << bo.linie[j];
  const bool r = O.Opcja(u'R');
  const QString kodZN = O.zadaniaNadrz ? L("zadN.KOD_Z") : L("zad.KOD_Z");
  // One row is summed per position key and unit. ID_UCHWALY and IDD stay as columns but are always
  // 0.
  QStringList l{L(" SELECT SUM(poz.WARTOSC) AS WARTOSC, poz.PRZEPLYW "), L(" , poz.DZIAL "), L(" , poz.ROZDZIAL "),
                L(" , poz.PAR, poz.PAR4, poz.ID_ZADANIA, "), L(" ") + kodZN + L(" as KOD_ZN, "),
                L(" zad.KOD_Z, zad.GRUPA_WZP, zad.NAZWA "), L(" , jb.KOD_JB, bj.ID_JB "), L(" , 0 as ID_UCHWALY "),
                L(" , 0 as IDD, ")};
  if (!r)
    l << L(" '-' AS RODZAJ ");
  else
    l << L(" CASE WHEN poz.PAR IN (SELECT PAR FROM KX_GRUPY_PAR grp ")
      << L("                       JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 AND sgrp.PRZEPLYW = poz.PRZEPLYW ")
      << L("                                       AND (:DATAH BETWEEN sgrp.DATA_OD and sgrp.DATA_DO)) ")
      << L("                       WHERE sgrp.KOD_0 in ('B000', 'DB00')) ") << L("      THEN 'B' ELSE 'M' END AS RODZAJ ");
  // The copied lines carry the original joins and the WHERE with its brackets closed, so the flow
  // and zero-value conditions are ANDed after them.
  l << zostaja;
  l << L(" AND poz.PRZEPLYW IN ( ") + znaczniki.join(L(", ")) + L(")");
  // Zero positions are dropped before summing, so a key whose positions cancel out still gets a
  // row with 0.
  if (O.ukryjZerowe) l << L(" AND poz.WARTOSC <> 0 ");
  // grouped by the expressions, not by the select names (the kind follows from
  // the paragraph and flow, which are grouped)
  l << L(" GROUP BY ") << L("  poz.PRZEPLYW ") << L(" , poz.DZIAL ") << L(" , poz.ROZDZIAL ") << L(" , poz.PAR, poz.PAR4 ")
    << L(" , poz.ID_ZADANIA, ") + kodZN + L(", zad.KOD_Z, zad.GRUPA_WZP, zad.NAZWA ") << L(" , jb.KOD_JB, bj.ID_JB");
  // The computed kind is sorted by its select name, and only when R defines it.
  l << L(" ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, ") + (r ? L("RODZAJ, ") : QString()) +
           L("poz.PAR, poz.PAR4, zad.KOD_Z, jb.KOD_JB ");
  // The whole text is replaced. The parameters are added to those already set, so the copied
  // conditions keep theirs.
  bo.linie = l;
  for (auto it = parametry.begin(); it != parametry.end(); ++it) bo.parametry.insert(it.key(), it.value());
}

// Ties detal to master, matching master field poleMaster to detail field poleDetalu, which may
// differ in name.
void TBudowaDrukuBO::DetalPola(db::Dataset& detal, db::Dataset& master, const QString& poleMaster,
                               const QString& poleDetalu) {
  detal.setMasterSource(&master, poleMaster, poleDetalu);
}
