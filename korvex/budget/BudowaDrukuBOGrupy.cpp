// The paragraph-group family of the classification prints and the notes on positions.
#include "korvex/budget/BudowaDrukuBO.h"

#include "korvex/budget/dmBudzetJdruk.h"

namespace {

// The position counts in the group when its fourth digit is one of the group's.
const QString kCzlonek = QStringLiteral("(sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')");
// The four group columns, used both in select lists and in GROUP BY, so a query that selects them
// through this text also groups by exactly the same columns. The text ends in a space and has no
// trailing comma.
const QString kGrupy = QStringLiteral("sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ");
// The group total column counts a position's value only when its fourth paragraph digit is in the
// group's PAR4Gset. The trailing comma means the next text must be another column; here that is
// always the flow.
const QString kGlowaSumy =
    QStringLiteral(" SUM(CASE   WHEN (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')  THEN poz.WARTOSC ELSE 0 END) WARTOSC, ");
// The subselect closes its own IN parenthesis. Callers write " IN ( " before it and add nothing
// after it to close that list.
const QString kWersjeBudzetu = QStringLiteral(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ");
// Unlike kWersjeBudzetu, this subselect is left open. Callers add the KX_UCHWALY join, the
// earlier-resolution condition and the closing parenthesis themselves.
const QString kWersjeUchwal = QStringLiteral(" SELECT IDSPRAW FROM KX_BUDZET_J bj ");
// Placed inside the earlier-versions subselect, it keeps only units that also appear in the
// current overall budget. It is used only when O.jbZm is 1.
const QString kJednostkiZmian =
    QStringLiteral(" AND bj.ID_JB IN ( SELECT ID_JB FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ");

// The condition is built for resolution alias u and version alias bj. It therefore fits only after
// the " JOIN KX_UCHWALY u " line of a subselect opened by kWersjeUchwal.
QString Wczesniejsze() { return dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true); }

// The versions of the current overall budget.
QStringList ParaV() { return {QStringLiteral(" AND bj.IDSPRAW IN ( "), kWersjeBudzetu}; }

// The adopted versions of the earlier resolutions of the year.
QStringList BlokE() {
  // The subselect opens with " IN( " and is closed by the ") " added to the last element. The
  // "WHERE 1 = 1" lets the Wczesniejsze text begin with its own AND.
  return {QStringLiteral(" AND bj.IDSPRAW IN( "), kWersjeUchwal,
          QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY WHERE 1 = 1 "), Wczesniejsze() + QStringLiteral(") ")};
}

// The current versions or those of the earlier resolutions (the change columns).
QStringList WersjeIWczesniejsze() {
  // Two parentheses close on the last element: one for the earlier-versions IN list and one for
  // the OR group opened by " AND (". The first IN list was already closed by kWersjeBudzetu.
  return {QStringLiteral(" AND (bj.IDSPRAW IN ( "), kWersjeBudzetu, QStringLiteral(" OR bj.IDSPRAW IN( "), kWersjeUchwal,
          QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY WHERE 1 = 1 "), Wczesniejsze() + QStringLiteral(")) ")};
}

// The lines from the first one naming FROM, without the grouping (and the order when asked).
QStringList Ogon(const QStringList& linie, bool bezOrder = false) {
  QStringList w;
  // The flag turns on at the first line containing FROM and stays on, so each later line is kept
  // unless it holds GROUP or, with bezOrder, ORDER. Example: the lines SELECT, SUM, " FROM x", "
  // JOIN y", " GROUP BY ..." and " ORDER BY ..." give FROM, JOIN and ORDER BY, or only FROM and
  // JOIN with bezOrder.
  bool od = false;
  for (const QString& l : linie) {
    od = od || l.contains(QStringLiteral("FROM"));
    if (!od || l.contains(QStringLiteral("GROUP")) || (bezOrder && l.contains(QStringLiteral("ORDER")))) continue;
    w << l;
  }
  return w;
}

// The task-kind join goes before each line that begins with WHERE.
QStringList ZRodzajemZadan(const QStringList& linie) {
  QStringList w;
  for (const QString& l : linie) {
    // Only a WHERE within the first four characters counts. The join therefore lands right before
    // the main WHERE line (" WHERE 1=1 " has it at index 1). It is not placed before a WHERE
    // inside a subselect line such as " JOIN KX_UCHWALY u ... WHERE 1 = 1 ".
    const int i = l.indexOf(QStringLiteral("WHERE"));
    if (i >= 0 && i < 4) w << QStringLiteral(" LEFT OUTER JOIN KX_S_GRUPYZ sgrz ON zad.GRUPA_WZP = sgrz.ID_GRZ ");
    w << l;
  }
  return w;
}

// Builds the purpose-part column over two lines; wciecie only indents the second line. It always
// names poz.WARTOSC; pisz in SetQryGrPar swaps that for zk.KWOTA when the base joins financing
// sources.
QStringList ParaP(int wciecie) {
  return {QStringLiteral(", SUM(case when zad.TYP_PG = 'P' AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"),
          QString(wciecie, u' ') + QStringLiteral("then poz.WARTOSC else 0 end) as WARTOSC_P ")};
}

}  // namespace

// Writes the shared base of the classification queries into T(qryBOx): the column list without
// SELECT, the FROM part, and a WHERE with flow and date tests. It adds no version condition,
// grouping or order. SetQryGrPar copies these lines and finds some of them by their text (the
// parent-unit alias, the reserve column, the source join, FROM), so this method must run first.
void TBudowaDrukuBO::BazaQryBOx(QChar przeplyw) {
  // Flow 'D' takes the unit table in an inner join and a WHERE that repeats the version join. Any
  // other flow left-joins the units' view and starts its WHERE with 1=1.
  const bool d = przeplyw == u'D';
  // by financing source a position is joined once per share: the share is the amount
  const QString kwota = O.Opcja(u'f') ? QStringLiteral("zk.KWOTA") : QStringLiteral("poz.WARTOSC");
  // Must agree with the chapter text SetQryGrPar puts in its GROUP BY, which reads the same
  // FBezRozdzialu flag.
  const QString rozdzial = FBezRozdzialu ? QString() : QStringLiteral("poz.ROZDZIAL, ");
  TTekstBO& t = T(qryBOx);
  t.Wyczysc();
  t.Dodaj(QStringLiteral(" SUM(CASE WHEN (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"));
  t.Dodaj(QStringLiteral("  THEN ") + kwota + QStringLiteral(" ELSE 0 END) WARTOSC, poz.PRZEPLYW, "));
  t.Dodaj(QStringLiteral(" poz.DZIAL, ") + rozdzial + (d ? QStringLiteral(" ") : QString()));
  // A unit column is selected only for kind 8 with flow D, or kind 9 with any other flow. With
  // jbParent, the parent code takes the alias KOD_JB; SetQryGrPar looks for that text to group by
  // jb.KOD_PARENT instead.
  if (d && O.rodzaj == 8) t.Dodaj(QStringLiteral(" jb.KOD_JB, "));
  if (!d && O.rodzaj == 9) t.Dodaj(O.jbParent ? QStringLiteral(" jb.KOD_PARENT KOD_JB, ") : QStringLiteral(" jb.KOD_JB, "));
  t.Dodaj(QStringLiteral(" sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA "));
  if (O.Opcja(u'M')) {
    t.Dodaj(QStringLiteral(", SUM(case when zad.TYP_PG = 'P' AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"));
    t.Dodaj(QStringLiteral("      then ") + kwota + QStringLiteral(" else 0 end) as WARTOSC_P "));
  }
  // the reserve pattern is typed on the page: bound, never pasted
  t.Dodaj(QStringLiteral(", SUM(CASE WHEN ( (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%') AND zad.KOD_Z LIKE :REZWYN) "),
          {{QStringLiteral("REZWYN"), O.rezWyn}});
  // The reserve column is split so that one line holds :REZWYN and the other Plan_REZWYN.
  // SetQryGrPar copies exactly the lines carrying either marker into the group sums, and the bound
  // O.rezWyn travels in the parameters.
  t.Dodaj(QStringLiteral("      THEN ") + kwota + QStringLiteral(" ELSE 0 END) as Plan_REZWYN "));
  // KOD_0 is not in the grouping, so it has to be an aggregate; MIN picks one value per group.
  t.Dodaj(QStringLiteral(", MIN(sgrp.KOD_0) KOD_0 "));
  // the group members come first: the fourth-digit test then runs on their positions only
  t.Dodaj(QStringLiteral(" FROM KX_GRUPY_PAR grp "));
  t.Dodaj(QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON grp.PAR=poz.PAR "));
  // With sources, each position is repeated once per share row. The inner join to KX_S_ZRFIN drops
  // any row whose share finds no source, including positions with no share at all.
  if (O.Opcja(u'f')) {
    t.Dodaj(QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA_K zk ON poz.IDD = zk.IDD "));
    t.Dodaj(QStringLiteral(" JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF "));
  } else {
    // Without sources, one empty line stands where the two join lines would be.
    t.Dodaj(QString());
  }
  // Option e reads the groups of set RODZAJ 2 instead of set 0.
  t.Dodaj(O.Opcja(u'e') ? QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=2 ")
                        : QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "));
  // :DATA_U picks the group definition whose DATA_OD..DATA_DO range holds that date.
  t.Dodaj(QStringLiteral("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')) "));
  t.Dodaj(QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "));
  // Tasks join only when valid on :DATAH and carrying a non-negative resolution id. A position
  // with no such task keeps null task columns. Its TYP_PG and KOD_Z tests are then false, so it
  // adds nothing to WARTOSC_P or Plan_REZWYN.
  t.Dodaj(QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "));
  t.Dodaj(QStringLiteral(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) "));
  t.Dodaj(d ? QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")
            : QStringLiteral(" LEFT OUTER JOIN V_KX_S_JB jb ON jb.ID_JB=bj.ID_JB "));
  t.Dodaj(QStringLiteral(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY "));
  // Both forms let every following line start with AND.
  t.Dodaj(d ? QStringLiteral(" WHERE poz.IDSPRAW = bj.IDSPRAW ") : QStringLiteral(" WHERE 1=1 "));
  // :PRZEPLYW is not bound here; SetQryGrPar puts it into the parameters of every query it writes.
  t.Dodaj(QStringLiteral(" AND poz.PRZEPLYW=:PRZEPLYW "));
  t.Dodaj(QStringLiteral(" AND sgrp.PRZEPLYW=:PRZEPLYW "));
  t.Dodaj(QStringLiteral(" AND :DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO "));
}

// Builds the classification queries from the base lines of BazaQryBOx. For a plan it writes the
// positions, a comparison query, group totals per division and overall, and their comparison sums.
// For a change it writes UNION ALL queries of decreases M, increases P and state S, or with option
// x a single query with change columns. tryb 1 adds the unit to grouping, keys and order.
void TBudowaDrukuBO::SetQryGrPar(QChar przeplyw, int tryb) {
  db::SqlQuery& qryBOxU = R.qryBOxU;
  // A copy, not a reference: the lines of qryBOx are overwritten by pisz further down, while B is
  // still read after that, when b1 is built.
  const TTekstBO baza = T(qryBOx);
  const QStringList B = baza.linie;
  const bool plan = O.Plan(), x = O.Opcja(u'x'), r = O.Opcja(u'r'), M = O.Opcja(u'M'), o1 = O.Opcja(u'1');
  const QString flow(przeplyw);

  // the unit is grouped by its expression: with the parent unit the name KOD_JB is a column of
  // the units' view too, and the grouping would take that column
  QString jbWyr = QStringLiteral("jb.KOD_JB");
  // With jbParent the base selects "jb.KOD_PARENT KOD_JB". Finding that line switches the grouping
  // and order expression to jb.KOD_PARENT.
  for (const QString& l : B)
    if (l.contains(QStringLiteral("jb.KOD_PARENT KOD_JB"))) jbWyr = QStringLiteral("jb.KOD_PARENT");
  const QString jbKlucz = tryb == 1 ? QStringLiteral("KOD_JB;") : QString();
  const QString jbOrder = tryb == 1 ? u' ' + jbWyr + QStringLiteral(", ") : QString();
  const QString rozdzial = FBezRozdzialu ? QString() : QStringLiteral("poz.ROZDZIAL, ");
  const QString rozdzKlucz = FBezRozdzialu ? QString() : QStringLiteral(";ROZDZIAL");
  const QString rozdzOrder = FBezRozdzialu ? QString() : QStringLiteral(", poz.ROZDZIAL");
  // Example: tryb 1 with the parent unit and chapters gives " GROUP BY jb.KOD_PARENT,
  // poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA
  // ".
  const QString G = (tryb == 1 ? QStringLiteral(" GROUP BY ") + jbWyr + QStringLiteral(", poz.PRZEPLYW, poz.DZIAL, ")
                               : QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, ")) +
                    rozdzial + kGrupy;
  // Collects the two reserve-column lines of the base, so the group-total queries can repeat that
  // column.
  QStringList parR;
  for (const QString& l : B)
    if (l.contains(QStringLiteral("Plan_REZWYN")) || l.contains(QStringLiteral(":REZWYN"))) parR << l;

  // the dated columns: the dates are bound (:D1 state, :D2 budget act, :D3 project)
  auto D = [&](const QString& prowadz, const QString& koniec) {
    QStringList w;
    // Without option 1 no dated columns are made, and :D1 to :D3 are not bound.
    if (!o1) return w;
    const char* nazwy[] = {"Plan_UPoZ", "Plan_UUchw", "Plan_UProj"};
    // One pass covers all positions; with M a second pass covers the purpose part, giving six
    // columns in all. Example with M: Plan_UPoZ, Plan_UUchw, Plan_UProj, then the same three with
    // _P. In each case i picks :D1, :D2 or :D3.
    for (int p = 0; p < (M ? 2 : 1); ++p)
      for (int i = 0; i < 3; ++i) {
        // prowadz opens each column and koniec closes it. The caller thus decides whether the
        // comma comes before the column (", SUM(") or after it (", ").
        w << prowadz + (p ? QStringLiteral("zad.TYP_PG = 'P' AND ") : QString()) + QStringLiteral("uchw.DATA_U <= :D") +
                 QString::number(i + 1) + QStringLiteral(" AND ") + kCzlonek;
        w << QStringLiteral("         then poz.WARTOSC else 0 end) as ") + QString::fromLatin1(nazwy[i]) +
                 (p ? QStringLiteral("_P") : QString()) + koniec;
      }
    return w;
  };
  // Starts from the base parameters, which carry the REZWYN value.
  QVariantMap par = baza.parametry;
  par.insert(QStringLiteral("PRZEPLYW"), flow);
  if (o1) {
    par.insert(QStringLiteral("D1"), R.memParDr.dataStan);
    par.insert(QStringLiteral("D2"), R.memParDr.dataUchwB);
    par.insert(QStringLiteral("D3"), R.memParDr.dataProj);
  }
  QVariantMap parU = par;
  parU.insert(QStringLiteral("DATA_U"), O.dataU);
  parU.insert(QStringLiteral("DATAH"), O.dataU);
  // Option 2 takes the budget year itself; otherwise it takes the year before, so rokB of N gives
  // ROKU N-1.
  parU.insert(QStringLiteral("ROKU"), QString::number(O.Opcja(u'2') ? O.rokB : O.rokB - 1));
  // the sums of the comparison by group take the standard dates
  QVariantMap parUSum = par;
  parUSum.insert(QStringLiteral("ROKU"), parU.value(QStringLiteral("ROKU")));
  // Links a detail under its master on the given key fields, then opens it.
  auto otworzPod = [&](db::SqlQuery& q, db::Dataset& master, const QString& pola) {
    Detal(q, master, pola);
    Otworz(q);
  };
  bool zrodla = false;
  // True only when BazaQryBOx joined the financing-source shares, that is, with option f.
  for (const QString& l : B) zrodla = zrodla || l.contains(QStringLiteral("KX_ZADANIA_K zk"));
  // Replaces both the lines and the parameters of the target; the parameters it held before are
  // not merged in.
  auto pisz = [&](db::SqlQuery& q, const QStringList& linie, const QVariantMap& p) {
    TTekstBO& t = T(q);
    t.Wyczysc();
    t.linie = linie;
    // by financing source the source share is summed, never the whole position once per share
    if (zrodla)
      for (QString& l : t.linie) l.replace(QStringLiteral("poz.WARTOSC"), QStringLiteral("zk.KWOTA"));
    t.parametry = p;
  };

  // A plan tags every row '0'; the change branch below tags its rows M, P and S.
  if (plan) {
    // Plan_P40 sums positions whose fourth digit is '0'. The base follows, then the current
    // versions and the grouping; the order is appended only at the end of this branch.
    QStringList bx{QStringLiteral(" SELECT '0' AS \"Column\", "), QStringLiteral(" SUM(CASE WHEN poz.PAR4 = '0' "),
                   QStringLiteral("         THEN poz.WARTOSC ELSE 0 END) as Plan_P40, ")};
    bx << B << ParaV() << G;
    // The comparison query holds the dated columns, then the base limited to versions of year
    // :RokU with status :StatusU and resolutions up to :Data_U.
    QStringList bu{QStringLiteral(" SELECT '0' AS \"Column\", ")};
    bu << D(QStringLiteral(" SUM(case when "), QStringLiteral(", ")) << B << QStringLiteral(" AND bj.ROK = :RokU ")
       << QStringLiteral(" AND bj.STATUS = :StatusU ") << QStringLiteral(" AND uchw.DATA_U <= :Data_U ") << G;

    QStringList gp{QStringLiteral(" SELECT") + kGlowaSumy + QStringLiteral("poz.PRZEPLYW, poz.DZIAL, "), kGrupy};
    if (M)
      gp << QStringLiteral(", SUM(case when (zad.TYP_PG = 'P') AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')")
         << QStringLiteral("         then poz.WARTOSC else 0 end) as WARTOSC_P ");
    // Ogon(bx) takes bx from FROM through the version condition and drops its GROUP BY; bx has no
    // ORDER yet. With WARTOSC as column 1, the order "2, 3, 4" is PRZEPLYW, DZIAL and KOD_GRPAR.
    gp << Ogon(bx) << QStringLiteral("GROUP BY poz.PRZEPLYW, poz.DZIAL, ") << kGrupy << QStringLiteral(" ORDER BY 2, 3, 4 ");
    pisz(qryBOxGrP, gp, par);
    Zbiory[QStringLiteral("frDBDataSet4")] = &qryBOxGrP;
    // Gives one group-total row per division, linked under qryBO on DZIAL.
    otworzPod(qryBOxGrP, qryBO, QStringLiteral("DZIAL"));

    QStringList gs{QStringLiteral(" SELECT") + kGlowaSumy + QStringLiteral("poz.PRZEPLYW, "), kGrupy};
    if (r) gs << QStringLiteral(", zad.GRUPA_WZP, sgrz.NAZWA AS NAZ_WZP ");
    if (M) gs << ParaP(9);
    gs << parR << QStringLiteral(", MIN(sgrp.KOD_0) KOD_0 ");
    // The task-kind columns need the sgrz join, which ZRodzajemZadan puts before the WHERE line.
    gs << (r ? ZRodzajemZadan(Ogon(bx)) : Ogon(bx)) << QStringLiteral("GROUP BY poz.PRZEPLYW, ");
    // With r the columns are 1 WARTOSC, 2 PRZEPLYW, 3 KOD_GRPAR, 4 KOD_R, 5 LEVEL_GRP, 6 NAZWA, 7
    // GRUPA_WZP. So "7, 2, 3" sorts by task kind first, then flow and group code.
    if (r)
      gs << QStringLiteral("sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA, zad.GRUPA_WZP, sgrz.NAZWA ")
         << QStringLiteral(" ORDER BY 7, 2, 3 ");
    else
      gs << kGrupy << QStringLiteral(" ORDER BY 2, 3 ");
    pisz(qryBOxGrPSum, gs, par);

    QStringList gu{QStringLiteral(" SELECT") + kGlowaSumy + QStringLiteral("poz.PRZEPLYW, "), kGrupy};
    if (M) gu << ParaP(9);
    // The same sums over the comparison rows: Ogon(bu) brings their year, status and date tests,
    // and parUSum binds ROKU.
    gu << D(QStringLiteral(", SUM(case when "), QStringLiteral(" ")) << Ogon(bu) << QStringLiteral("GROUP BY poz.PRZEPLYW, ")
       << kGrupy << QStringLiteral(" ORDER BY 2, 3 ");
    pisz(qryBOxGrPSumU, gu, parUSum);
    Zbiory[QStringLiteral("frxDS5")] = &qryBOxGrPSum;
    Otworz(qryBOxGrPSum);
    // Each comparison sum is linked under the group-total row with the same flow and group code.
    otworzPod(qryBOxGrPSumU, qryBOxGrPSum, QStringLiteral("PRZEPLYW;KOD_GRPAR"));

    // Example: tryb 1 without chapters gives " ORDER BY  jb.KOD_JB, poz.PRZEPLYW, poz.DZIAL,
    // sgrp.KOD_GRPAR".
    const QString order = QStringLiteral(" ORDER BY ") + jbOrder + QStringLiteral("poz.PRZEPLYW, poz.DZIAL") + rozdzOrder +
                          QStringLiteral(", sgrp.KOD_GRPAR");
    // The order is appended only now because Ogon keeps ORDER lines. gp, gs and gu must therefore
    // be built from bx and bu before this point.
    pisz(qryBOx, bx << order, par);
    Detal(qryBOx, qryBO, jbKlucz + QStringLiteral("DZIAL") + rozdzKlucz);
    Zbiory[QStringLiteral("frDBDataSet2")] = &qryBOx;
    pisz(qryBOxU, bu << order, parU);
    // The comparison rows follow the position rows on unit (with tryb 1), flow, division, chapter
    // and group code.
    Detal(qryBOxU, qryBOx, jbKlucz + QStringLiteral("PRZEPLYW;DZIAL") + rozdzKlucz + QStringLiteral(";KOD_GRPAR"));
    // Neither query is opened here.
    Ustaw(qryBOx);
    Ustaw(qryBOxU);
    return;
  }

  // a change: decreases (M), increases (P) and the state before it (S)
  T(qryBOxU).Wyczysc();
  // Emptied first so that, without option 1, the size check further down finds no lines and clears
  // the comparison sums.
  qryBOxU.close();
  qryBOxU.setSql(QString());
  if (o1) {
    // Set before the call, so SetQryBOxU runs with this print's chapter setting.
    R.FBezRozdzialu = FBezRozdzialu;
    R.SetQryBOxU(tryb, B, par);
    // the unit is grouped by its expression here too
    QStringList linie = qryBOxU.sql().split(u'\n');
    // The SQL written by SetQryBOxU is read back as lines so pisz can apply the source replacement
    // and parU. Only a line beginning exactly with " GROUP BY jb.KOD_JB, " is rewritten to the
    // unit expression.
    for (QString& l : linie)
      if (l.startsWith(QStringLiteral(" GROUP BY jb.KOD_JB, "))) l.replace(QStringLiteral("jb.KOD_JB"), jbWyr);
    pisz(qryBOxU, linie, parU);
    Detal(qryBOxU, qryBOx, jbKlucz + QStringLiteral("PRZEPLYW;DZIAL") + rozdzKlucz + QStringLiteral(";KOD_GRPAR"));
    Ustaw(qryBOxU);
  }

  // When sources are joined, pisz turns these into zk.KWOTA < 0 and >= 0, so the M/P split follows
  // the sign of each share.
  const QString mniej = QStringLiteral(" AND poz.WARTOSC < 0 "), wiecej = QStringLiteral(" AND poz.WARTOSC >= 0 ");
  QStringList bx;
  // Three row sets are joined by UNION ALL. M holds the negative and P the non-negative amounts of
  // the current versions; S holds the earlier adopted versions with no sign test. Each set carries
  // the full grouping G.
  bx << QStringLiteral(" SELECT 'M' AS \"Column\", ") << B << ParaV() << mniej << G << QStringLiteral(" UNION ALL ");
  bx << QStringLiteral(" SELECT 'P' AS \"Column\", ") << B << ParaV() << wiecej << G << QStringLiteral(" UNION ALL ");
  bx << QStringLiteral(" SELECT 'S' AS \"Column\", ") << B << BlokE() << G;

  const QString grupaGrP = QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ");
  QStringList gp;
  if (!x) {
    // Each part pairs its tag with its version and sign condition; S uses BlokE alone.
    const std::pair<char, QStringList> czesci[] = {{'M', ParaV() << mniej}, {'P', ParaV() << wiecej}, {'S', BlokE()}};
    for (const auto& [k, warunek] : czesci) {
      // UNION ALL goes before every part except the first.
      if (k != 'M') gp << QStringLiteral(" UNION ALL ");
      gp << QStringLiteral(" SELECT '") + QChar::fromLatin1(k) + QStringLiteral("' AS \"Column\",") + kGlowaSumy +
                QStringLiteral("poz.PRZEPLYW, poz.DZIAL, ");
      gp << u' ' + kGrupy;
      if (M) gp << ParaP(6);
      gp << parR << QStringLiteral(", MIN(sgrp.KOD_0) KOD_0 ") << Ogon(B) << warunek << grupaGrP;
    }
    // The columns are 1 Column, 2 WARTOSC, 3 PRZEPLYW, 4 DZIAL, 5 KOD_GRPAR, so the union sorts by
    // flow, division and group code.
    gp << QStringLiteral(" ORDER BY 3, 4, 5 ");
  } else {
    // Option x builds one query with change columns. Example: in a group, +50 and -20 on the
    // current resolution plus 100 on earlier ones give Zwiekszenie 50, Zmniejszenie 20 and PlanPoZ
    // 100.
    gp << QStringLiteral(" SELECT ") << kGlowaSumy + QStringLiteral("poz.PRZEPLYW, poz.DZIAL, ") << u' ' + kGrupy;
    if (M) gp << ParaP(6);
    gp << QStringLiteral(" , SUM(CASE WHEN (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')")
       << QStringLiteral("    THEN poz.WARTOSC ELSE 0 END) AS Zwiekszenie ")
       << QStringLiteral(" , SUM(CASE WHEN (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')")
       << QStringLiteral("    THEN -poz.WARTOSC ELSE 0 END) AS Zmniejszenie ")
       << QStringLiteral(" , SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')")
       << QStringLiteral("    THEN poz.WARTOSC ELSE 0 END) AS PlanPoZ ");
    gp << Ogon(B) << WersjeIWczesniejsze() << grupaGrP << QStringLiteral(" ORDER BY  poz.PRZEPLYW, poz.DZIAL, sgrp.KOD_GRPAR");
  }

  // Builds one row per flow, division and group, with the division's name; this is the master of
  // qryBOxGrP.
  QStringList g0{QStringLiteral(" SELECT poz.PRZEPLYW, poz.DZIAL, "),
                 QStringLiteral(" sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA, dz.NAZWA DZIAL_N ")};
  bool dzial = false;
  for (const QString& l : Ogon(B)) {
    // The division join goes before the first line holding WHERE, which in the base's tail is its
    // own WHERE line; the flag limits it to one join.
    if (!dzial && l.contains(QStringLiteral("WHERE"))) {
      g0 << QStringLiteral(" JOIN S_DZIAL dz ON (poz.DZIAL = dz.DZIAL) AND (:DATAH BETWEEN dz.DPOCZ and dz.DKON)");
      dzial = true;
    }
    g0 << l;
  }
  g0 << QStringLiteral(" AND (bj.IDSPRAW IN ( ") << kWersjeBudzetu;
  // With zmW 1 the earlier adopted versions are added, limited to the overall budget's units when
  // jbZm is 1. The final " ) " ends the OR group opened by " AND (".
  if (O.zmW == 1) {
    g0 << QStringLiteral(" OR bj.IDSPRAW IN( ") << kWersjeUchwal << QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ");
    if (O.jbZm == 1) g0 << kJednostkiZmian;
    g0 << Wczesniejsze() + QStringLiteral(") ");
  }
  g0 << QStringLiteral(" ) ") << QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA, dz.NAZWA ");

  pisz(qryBOxGrP, gp, par);
  pisz(qryBOxGrP0, g0, par);
  Zbiory[QStringLiteral("frxDGrPar0")] = &qryBOxGrP0;
  Zbiory[QStringLiteral("frxDGrPar")] = &qryBOxGrP;
  // The group rows are linked under g0 by flow, division and group code before g0 itself is
  // opened.
  otworzPod(qryBOxGrP, qryBOxGrP0, QStringLiteral("PRZEPLYW;DZIAL;KOD_GRPAR"));
  Otworz(qryBOxGrP0);

  // the sums over all divisions follow the group query line by line
  QStringList gs;
  // The overall sums are derived from gp line by line. ORDER lines are dropped, and the first
  // "poz.DZIAL," (10 characters) of each line is cut. Example: " GROUP BY poz.PRZEPLYW, poz.DZIAL,
  // sgrp.KOD_GRPAR, ..." becomes " GROUP BY poz.PRZEPLYW,  sgrp.KOD_GRPAR, ...".
  for (QString l : gp) {
    if (l.contains(QStringLiteral("ORDER BY"))) continue;
    const int i = l.indexOf(QStringLiteral("poz.DZIAL,"));
    if (i >= 0) l.remove(i, 10);
    // As in ZRodzajemZadan, only a WHERE near the line start takes the join, once per UNION ALL
    // part. The GROUP BY test comes first because grouping lines also contain sgrp.NAZWA. The
    // other lines holding sgrp.NAZWA are the kGrupy select lines, which get the columns with the
    // NAZ_WZP alias.
    if (r) {
      const int w = l.indexOf(QStringLiteral("WHERE"));
      if (w >= 0 && w < 4) gs << QStringLiteral(" LEFT OUTER JOIN KX_S_GRUPYZ sgrz ON zad.GRUPA_WZP = sgrz.ID_GRZ ");
      // grouped by the expressions the names stand for
      if (l.contains(QStringLiteral("GROUP BY")))
        l += QStringLiteral(", zad.GRUPA_WZP, sgrz.NAZWA");
      else if (l.contains(QStringLiteral("sgrp.NAZWA")))
        l += QStringLiteral(", zad.GRUPA_WZP, sgrz.NAZWA AS NAZ_WZP");
    }
    gs << l;
  }
  // Once the division is cut, the columns are 1 Column, 2 WARTOSC, 3 PRZEPLYW, 4 KOD_GRPAR, 5
  // KOD_R; with r, GRUPA_WZP follows NAZWA as column 8. So "3, 5, 4, 1" sorts by flow, KOD_R,
  // group code and tag, and with r by task kind first. With x no order is added.
  if (!x) gs << (r ? QStringLiteral(" ORDER BY 8, 3, 5, 4, 1 ") : QStringLiteral(" ORDER BY 3, 5, 4, 1 "));

  // qryBOxU holds more than one line only when option 1 had it written above.
  if (T(qryBOxU).linie.size() > 1) {
    QStringList gu{QStringLiteral(" SELECT") + kGlowaSumy + QStringLiteral("poz.PRZEPLYW, "), kGrupy};
    if (M) gu << ParaP(9);
    // Ogon with bezOrder drops the ORDER BY of qryBOxU ahead of this query's own grouping. The
    // order "2, 4, 3" is flow, KOD_R, KOD_GRPAR.
    gu << D(QStringLiteral(", SUM(case when "), QStringLiteral(" ")) << Ogon(T(qryBOxU).linie, true)
       << QStringLiteral("GROUP BY poz.PRZEPLYW, ") << kGrupy << QStringLiteral(" ORDER BY 2, 4, 3 ");
    pisz(qryBOxGrPSumU, gu, parUSum);
  } else {
    T(qryBOxGrPSumU).Wyczysc();
    qryBOxGrPSumU.close();
  }
  pisz(qryBOxGrPSum, gs, par);
  Zbiory[QStringLiteral("frxDS5")] = &qryBOxGrPSum;
  Otworz(qryBOxGrPSum);
  // Cleared sums are neither linked nor opened.
  if (!T(qryBOxGrPSumU).linie.isEmpty()) otworzPod(qryBOxGrPSumU, qryBOxGrPSum, QStringLiteral("PRZEPLYW;KOD_GRPAR"));

  // With chapters and no unit column, positions 3 to 6 are PRZEPLYW, DZIAL, ROZDZIAL and
  // KOD_GRPAR, so the union sorts by those and then by the M/P/S tag.
  bx << (FBezRozdzialu ? QStringLiteral(" ORDER BY 3, 4, 6, 1 ") : QStringLiteral(" ORDER BY 3, 4, 5, 6, 1 "));
  pisz(qryBOx, bx, par);

  // The change columns come first, followed by the base's plain columns and joins; the base's own
  // sums are left out.
  QStringList b1{QStringLiteral(" SELECT "),
                 QStringLiteral("        SUM(CASE WHEN (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"),
                 QStringLiteral("          THEN poz.WARTOSC ELSE 0 END) AS Zwiekszenie, "),
                 QStringLiteral("        SUM(CASE WHEN (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"),
                 QStringLiteral("          THEN -poz.WARTOSC ELSE 0 END) AS Zmniejszenie, "),
                 QStringLiteral("        SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"),
                 QStringLiteral("          THEN poz.WARTOSC ELSE 0 END) AS PlanPoZ, ")};
  // Starting from index 1, lines with CASE or THEN in any letter case are dropped. The
  // upper-casing also catches the lower-case "case when"/"then" of WARTOSC_P, and lines naming
  // WARTOSC_ are dropped too. KOD_0 and the FROM part stay.
  for (int i = 1; i < B.size(); ++i) {
    const QString g = B[i].toUpper();
    if (g.contains(QStringLiteral("CASE")) || g.contains(QStringLiteral("THEN")) || B[i].contains(QStringLiteral("WARTOSC_")))
      continue;
    b1 << B[i];
  }
  b1 << WersjeIWczesniejsze() << G << QStringLiteral(" ORDER BY poz.DZIAL, ") + rozdzial + QStringLiteral("sgrp.KOD_GRPAR ");
  pisz(qryBOx1, b1, par);
  // With x, qryBOx1 is written but neither linked nor opened here. Otherwise qryBOx follows
  // qryBOx1 by unit, division, chapter and group, and qryBOx1 follows qryBO.
  if (!x) {
    Detal(qryBOx, qryBOx1, jbKlucz + QStringLiteral("DZIAL") + rozdzKlucz + QStringLiteral(";KOD_GRPAR"));
    Zbiory[QStringLiteral("frDBDataSet2")] = &qryBOx;
    Zbiory[QStringLiteral("frDBDataSet4")] = &qryBOx1;
    otworzPod(qryBOx1, qryBO, jbKlucz + QStringLiteral("DZIAL") + rozdzKlucz);
  }
  Ustaw(qryBOx);
}

// Reads the notes of kind POZB on positions of the printed versions: the current overall budget,
// also the earlier adopted versions for a change with zmW 1, and with daneUbR the versions of year
// :RokU with status :StatusU.
void TBudowaDrukuBO::SetQryUwPozycje() {
  TTekstBO& t = T(qryUwPozycje);
  t.Wyczysc();
  // kWersjeBudzetu closes its IN list; the OR group opened by " AND (" closes only on the last
  // line.
  t.Dodaj({QStringLiteral(" SELECT uw.IDD, uw.IDSPRAW, uw.UWAGI "), QStringLiteral(" FROM KX_UWAGI uw "),
           QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON uw.IDD = poz.IDD "),
           QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
           QStringLiteral(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY "), QStringLiteral(" WHERE uw.KOD = 'POZB' "),
           QStringLiteral(" AND (bj.IDSPRAW IN ( "), kWersjeBudzetu});
  if (!O.Plan() && O.zmW == 1) {
    t.Dodaj({QStringLiteral(" OR bj.IDSPRAW IN( "), kWersjeUchwal, QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ")});
    if (O.jbZm == 1) t.Dodaj(kJednostkiZmian);
    t.Dodaj(Wczesniejsze() + QStringLiteral(") "));
  }
  // With daneUbR, the previous-year versions join the same OR group before it closes.
  t.Dodaj(O.daneUbR ? QStringLiteral("OR (bj.ROK = :RokU AND bj.STATUS = :StatusU) ) ") : QStringLiteral(" ) "));
  Ustaw(qryUwPozycje);
}
