// Inflows and outgoings (kind 4), unit statements (6, 10, 11), revenues and expenses together (12)
// and the other statements (14).
#include "korvex/budget/BudowaDrukuBO.h"
#include "korvex/budget/dmBudzetJdruk.h"

// named, not anonymous: the files of the print run may be compiled as one
namespace BudowaInne {

using BudzetODruk::TListaWybranych;

// A function-local static, built once and shared by every caller. The join names only poz, so it
// may stand before or after the bj join, and it needs :DATAH bound.
const QStringList& ZadaniePozycji() {
  static const QStringList l{QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
                             QStringLiteral(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) ")};
  return l;
}

// Builds the earlier-resolution condition for resolution alias u and version alias bj, so it fits
// only after a " JOIN KX_UCHWALY u " line.
QString UchwalyPrzed() { return dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true); }

// Closes its own IN parenthesis, as the callers' " IN ( " expects.
const QString kOJ = QStringLiteral(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ");
// Keeps only units that appear in the current overall budget; it is added inside the
// earlier-versions subselect when jbZm is 1.
const QString kJBZm = QStringLiteral(" AND bj.ID_JB IN ( SELECT ID_JB FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ");

// " AND <column> IN (:P0, ...) " with its values; empty when the list restricts nothing.
TTekstBO LiniaListy(const TListaWybranych& l, const QString& kolumna, const QString& prefiks) {
  TTekstBO t;
  // A list with no keys gives no line and no parameters, so Dolacz adds nothing and the query
  // stays unrestricted.
  if (l.klucze.isEmpty()) return t;
  QVariantMap p;
  // Parameter names come from the prefix. Each option uses its own prefix (I_RZ, I_TJ, I_RD, I_ZN,
  // I_ZRT), so their values cannot overwrite each other within one query.
  l.Wiaz(p, prefiks);
  t.Dodaj(QStringLiteral(" AND ") + l.Warunek(kolumna, prefiks) + u' ', p);
  return t;
}

// The paragraph groups of the list as the condition on the position's paragraph, bound.
TTekstBO LiniaGrup(const QVariantList& grupy, const QString& prefiks) {
  TTekstBO t;
  QVariantMap p;
  // One parameter per group, named by prefix plus index: two groups with prefix I_GRD give I_GRD0
  // and I_GRD1.
  for (int i = 0; i < grupy.size(); ++i) p.insert(prefiks + QString::number(i), grupy[i]);
  t.Dodaj(TdtmBudzetODruk::WarunekGrupParagrafow(int(grupy.size()), prefiks), p);
  return t;
}

// Lines are appended in order; a parameter whose name is already present takes the new value.
void Dolacz(TTekstBO& cel, const TTekstBO& linia) {
  for (const QString& l : linia.linie) cel.linie << l;
  for (auto it = linia.parametry.begin(); it != linia.parametry.end(); ++it) cel.parametry.insert(it.key(), it.value());
}

// Removes every occurrence of the text from the query's first line.
void UsunZPierwszej(TTekstBO& t, const QString& kawalek) {
  // Does nothing on an empty text, and removes every occurrence in the first line.
  if (!t.linie.isEmpty()) t.linie[0].remove(kawalek);
}

void WstawDruga(TTekstBO& t, const QString& linia, const QVariantMap& p = {}) {
  // Puts the line after the first, SELECT, line, or first when the text is empty. Because every
  // call inserts at the same place, a later line ends up before an earlier one.
  t.linie.insert(qMin(qsizetype(1), t.linie.size()), linia);
  for (auto it = p.begin(); it != p.end(); ++it) t.parametry.insert(it.key(), it.value());
}

QVariantList IdGrup(const QString& idList) {
  QList<int> ids;
  QVariantList l;
  // A list that cannot be parsed gives an empty result, which Jednostki writes as a zero column.
  if (!BudzetODruk::IdListyGrup(idList, &ids)) return l;
  for (int id : ids) l << id;
  return l;
}


// The dictionaries the templates read names from follow the rows of the master on their key.
void SlownikiZa(TBudowaDrukuBO& b, db::SqlQuery& master, std::initializer_list<db::SqlQuery*> tabele) {
  // Each dictionary is keyed on the field named after its table. Any table not named here is keyed
  // on PAR, as tblParD and tblParW are.
  for (db::SqlQuery* t : tabele) {
    QString pole;
    if (t == &b.tblJB) pole = QStringLiteral("ID_JB");
    else if (t == &b.tblZadania) pole = QStringLiteral("ID_ZADANIA");
    else if (t == &b.tblDzial) pole = QStringLiteral("DZIAL");
    else if (t == &b.tblRozdz) pole = QStringLiteral("ROZDZIAL");
    else pole = QStringLiteral("PAR");
    // The qryBOPR of kinds 4 and 12 selects jb.KOD_JB but no unit id, so under it the unit
    // dictionary is keyed on the code.
    if (t == &b.tblJB && &master == &b.qryBOPR) pole = QStringLiteral("KOD_JB");
    b.Detal(*t, master, pole);
  }
}

// The version condition of the summed statements: the versions of the overall budget and, for a
// change with "Wszystkie ", the earlier adopted versions of the year.
void WersjeSum(const TOpcjeDrukuBO& O, TTekstBO& t) {
  // The outer parenthesis stays open so the OR can join it; the closing " ) " at the end ends it.
  // For a plan only the current versions are read, whatever zmW is.
  t.Dodaj(QStringLiteral(" AND (bj.IDSPRAW IN ( SELECT ID_BUD_J FROM KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) "));
  if (!O.Plan() && O.zmW == 1) {
    t.Dodaj(QStringLiteral(" OR bj.IDSPRAW IN(SELECT IDSPRAW FROM KX_BUDZET_J bj "));
    t.Dodaj(QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "));
    t.Dodaj(UchwalyPrzed() + QStringLiteral(") "));
  }
  t.Dodaj(QStringLiteral(" ) "));
}

// The change columns: increases and decreases of the current resolution, the plan before it.
QStringList KolumnyZmian(const TOpcjeDrukuBO& O) {
  // Zmniejszenie is negated into a positive figure, so a position of -30 on the current resolution
  // gives 30. "Plan" sums everything for a plan; for a change it sums only resolutions other than
  // the current one.
  return {QStringLiteral(", SUM(CASE WHEN (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN poz.WARTOSC ELSE 0 END) AS Zwiekszenie "),
          QStringLiteral(", SUM(CASE WHEN (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN -poz.WARTOSC ELSE 0 END) AS Zmniejszenie "),
          O.Plan() ? QStringLiteral(", SUM(poz.WARTOSC) AS \"Plan\" ")
                   : QStringLiteral(", SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY THEN poz.WARTOSC ELSE 0 END) AS \"Plan\" ")};
}

// Letter x of kinds 4 and 12: the positions by paragraph group, with G their totals by flow,
// division and chapter.
void GrupyParagrafowPR(TBudowaDrukuBO& b) {
  // Writes qryBOxGrP, one row per position key in each paragraph group, and with G also
  // qryBOxGrPSum. Both take their joins and conditions from the same zlaczenia and warunki, so the
  // sums cover the same positions. A record filter is then attached for kind 12.
  const TOpcjeDrukuBO& O = b.O;
  const bool G = O.Opcja(u'G');
  // The fourth-digit membership test, used in the group join and in every summed column.
  const QString grupa = QStringLiteral("(sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')");
  TTekstBO& g = b.T(b.qryBOxGrP);
  g.Wyczysc();
  g.Dodaj(QStringLiteral(" SELECT "));
  // the parent task's code has a name of its own: two columns named KOD_Z cannot both be read
  g.Dodaj(QStringLiteral(" poz.PAR, poz.PAR4, poz.ID_ZADANIA, zad.KOD_Z, zadN.KOD_Z AS KOD_ZN, "));
  g.Dodaj(QStringLiteral(" SUM(CASE   WHEN ") + grupa +
          QStringLiteral("  THEN poz.WARTOSC ELSE 0 END) WARTOSC, poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, "));
  // KOD_0 and ID_GRPAR are grouped on directly here, not taken through MIN.
  g.Dodaj(QStringLiteral(" sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA, sgrp.KOD_0, sgrp.ID_GRPAR "));
  if (O.Opcja(u'M')) {
    g.Dodaj(QStringLiteral(", SUM(case when zad.TYP_PG = 'P' AND ") + grupa);
    g.Dodaj(QStringLiteral("      then poz.WARTOSC else 0 end) as WARTOSC_P "));
  }
  // The same change columns as KolumnyZmian, each also carrying the fourth-digit test.
  g.Dodaj(QStringLiteral(" , SUM(CASE WHEN (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND ") + grupa);
  g.Dodaj(QStringLiteral("    THEN poz.WARTOSC ELSE 0 END) AS Zwiekszenie "));
  g.Dodaj(QStringLiteral(" , SUM(CASE WHEN (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND ") + grupa);
  g.Dodaj(QStringLiteral("    THEN -poz.WARTOSC ELSE 0 END) AS Zmniejszenie "));
  g.Dodaj(QStringLiteral(" , SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY AND ") + grupa);
  g.Dodaj(QStringLiteral("    THEN poz.WARTOSC ELSE 0 END) AS PlanPoZ "));
  g.Dodaj(QStringLiteral(" FROM KX_GRUPY_PAR grp "));
  g.Dodaj(QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON grp.PAR=poz.PAR "));
  g.Dodaj(QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "));
  g.Dodaj(QStringLiteral("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND ") + grupa + QStringLiteral(") "));

  // Built once and added to both queries, so their rows come from the same tables.
  TTekstBO zlaczenia;
  zlaczenia.Dodaj(QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "));
  zlaczenia.Dodaj(QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "));
  // The task is taken as valid on :DATA_U, while its parent, zadN, is taken as valid on :DATAH.
  zlaczenia.Dodaj(QStringLiteral(" and (:DATA_U between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) "));
  zlaczenia.Dodaj(QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zadN ON (zadN.ID_ZADANIA=zad.ZAD_PARENT "));
  zlaczenia.Dodaj(QStringLiteral(" and (:DATAH between zadN.DATAH_OD and zadN.DATAH_DO) and (zadN.ID_UCHWALY>=0) ) "));
  zlaczenia.Dodaj(QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "));
  zlaczenia.Dodaj(QStringLiteral(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY "));

  TTekstBO warunki;
  // Each option adds its line only when active, under its own parameter prefix.
  if (O.rodzajeZad12.Aktywny()) {
    const TTekstBO l = LiniaListy(O.rodzajeZad12.lista, QStringLiteral("zad.GRUPA_WZP"), QStringLiteral("I_RZ"));
    Dolacz(warunki, l);
  }
  if (O.typyJ.Aktywny()) Dolacz(warunki, LiniaListy(O.typyJ.lista, QStringLiteral("jb.TYP_JB"), QStringLiteral("I_TJ")));
  // The budget part is bound under I_TYP_PG.
  if (!O.czesc.isEmpty()) warunki.Dodaj(QStringLiteral(" AND zad.TYP_PG=:I_TYP_PG "), {{QStringLiteral("I_TYP_PG"), O.czesc}});
  if (O.rozdzialy.Aktywny())
    Dolacz(warunki, LiniaListy(O.rozdzialy.lista, QStringLiteral("poz.ROZDZIAL"), QStringLiteral("I_RD")));
  if (O.zadaniaNadrzWyb.Aktywny())
    Dolacz(warunki, LiniaListy(O.zadaniaNadrzWyb.lista, QStringLiteral("zad.ZAD_PARENT"), QStringLiteral("I_ZN")));
  if (G && O.grupyParD.Aktywny() && O.grupyParW.Aktywny()) {
    // both lists: a row is matched by the groups of its own flow (the two conditions at once
    // would ask a revenue paragraph to be in an expense group too)
    const TTekstBO d = LiniaGrup(O.grupyParD.lista.klucze, QStringLiteral("I_GRD"));
    const TTekstBO w = LiniaGrup(O.grupyParW.lista.klucze, QStringLiteral("I_GRW"));
    TTekstBO oba;
    Dolacz(oba, d);
    Dolacz(oba, w);
    // Dolacz has already merged the parameters of both lists into oba; only its lines are then
    // replaced by one combined line. Example: " AND ((poz.PRZEPLYW = 'D'" + the D group condition
    // + ") OR (poz.PRZEPLYW = 'W'" + the W condition + ")) ".
    oba.linie = QStringList{QStringLiteral(" AND ((poz.PRZEPLYW = 'D'") + d.linie.join(QLatin1Char(' ')) +
                            QStringLiteral(") OR (poz.PRZEPLYW = 'W'") + w.linie.join(QLatin1Char(' ')) +
                            QStringLiteral(")) ")};
    Dolacz(warunki, oba);
  } else if (G) {
    // With only one list active, its condition applies to every row, whatever the row's flow.
    if (O.grupyParD.Aktywny()) Dolacz(warunki, LiniaGrup(O.grupyParD.lista.klucze, QStringLiteral("I_GRD")));
    if (O.grupyParW.Aktywny()) Dolacz(warunki, LiniaGrup(O.grupyParW.lista.klucze, QStringLiteral("I_GRW")));
  }
  // This version condition has no zmW test: the current versions and the earlier adopted versions
  // are always both read, and the change columns then tell them apart.
  warunki.Dodaj(QStringLiteral(" AND (bj.IDSPRAW IN ( "));
  warunki.Dodaj(kOJ);
  warunki.Dodaj(QStringLiteral(" OR bj.IDSPRAW IN( "));
  warunki.Dodaj(QStringLiteral(" SELECT IDSPRAW FROM KX_BUDZET_J bj "));
  warunki.Dodaj(QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY WHERE 1 = 1 "));
  warunki.Dodaj(UchwalyPrzed() + QStringLiteral(")) "));

  Dolacz(g, zlaczenia);
  // The group's flow must equal the position's, so each row pairs a position only with groups of
  // its own flow.
  g.Dodaj(QStringLiteral(" WHERE :DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO "));
  g.Dodaj(QStringLiteral(" AND poz.PRZEPLYW=sgrp.PRZEPLYW "));
  Dolacz(g, warunki);
  // Lists every selected column that is not a sum.
  g.Dodaj(QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.KOD_0, sgrp.LEVEL_GRP, sgrp.NAZWA, "
                         "sgrp.ID_GRPAR, poz.PRZEPLYW, poz.PAR, poz.PAR4, poz.ID_ZADANIA, zad.KOD_Z, zadN.KOD_Z "));
  // Without G the rows run by division, chapter, flow and paragraph. With G the group code comes
  // right after the flow, so the rows of one group stay together under their sums.
  if (!G) {
    g.Dodaj(QStringLiteral(" ORDER BY poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW, poz.PAR, poz.PAR4, zadN.KOD_Z, sgrp.KOD_GRPAR "));
  } else {
    // The sums read KX_BUDZET_J_POZ without the group join, so each position counts once even when
    // its paragraph belongs to several groups.
    TTekstBO& s = b.T(b.qryBOxGrPSum);
    s.Wyczysc();
    s.Dodaj(QStringLiteral(" SELECT poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, "));
    s.Dodaj(QStringLiteral(" SUM(poz.WARTOSC) WARTOSC "));
    s.Dodaj(KolumnyZmian(O));
    s.Dodaj(QStringLiteral(" FROM KX_BUDZET_J_POZ poz "));
    Dolacz(s, zlaczenia);
    s.Dodaj(QStringLiteral(" WHERE 1=1 "));
    Dolacz(s, warunki);
    s.Dodaj(QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW "));
    s.Dodaj(QStringLiteral(" ORDER BY poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW "));
    // The sums are linked under the group rows by flow, division and chapter.
    b.Detal(b.qryBOxGrPSum, b.qryBOxGrP, QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL"));
    g.Dodaj(QStringLiteral(" ORDER BY poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW, sgrp.KOD_GRPAR, poz.PAR, poz.PAR4, zadN.KOD_Z "));
  }
  // kind 12 showing the changed positions: only the groups this resolution changes (the filter
  // stays on the dataset and lets every row through in the other prints)
  b.qryBOxGrP.onFilterRecord = [&b](db::Dataset& ds, bool& accept) {
    // The test reads b.O each time a record is filtered, not when the lambda is set. Outside kind
    // 12 with zmW 0 and option x, accept is left as it came.
    if (b.O.rodzaj != 12 || b.O.zmW != 0 || !b.O.Opcja(u'x')) return;
    // Example: Zwiekszenie 0 with Zmniejszenie 15 keeps the row, while both 0 drops it.
    accept = ds.fieldByName(QStringLiteral("Zwiekszenie")).asFloat() > 0 ||
             ds.fieldByName(QStringLiteral("Zmniejszenie")).asFloat() > 0;
  };
  b.qryBOxGrP.setFiltered(true);
  b.Zbiory.insert(QStringLiteral("frxDGrPar"), &b.qryBOxGrP);
  // The dictionaries follow the group rows on DZIAL, ROZDZIAL, ID_ZADANIA and PAR.
  SlownikiZa(b, b.qryBOxGrP, {&b.tblDzial, &b.tblRozdz, &b.tblZadania, &b.tblParD, &b.tblParW});
  b.Otworz(b.qryBOxGrP);
  // The sums exist only with G, so they are opened only then.
  if (G) b.Otworz(b.qryBOxGrPSum);
}

// Unit statements: kinds 6, 10 and 11.
void Jednostki(TBudowaDrukuBO& b) {
  // Writes the main unit query into T(qryBO) and reshapes the lookup queries: their first line is
  // replaced and the option lines and grouping are appended. For kinds other than 10 and 11, the
  // group and flow columns are also inserted as second lines. The lookups' keys and details are
  // set last. The rest of each lookup's text is kept as it was.
  const TOpcjeDrukuBO& O = b.O;
  const int k = O.rodzaj;
  const bool trzy = O.Opcja(u'3');
  const bool J = O.Opcja(u'J');
  b.fGrupy = false;
  TTekstBO& m = b.T(b.qryBO);
  m.Wyczysc();
  // Without option 3 there is one row per position. With it, positions are summed per division,
  // chapter, unit and flow, and the detail columns become empty or zero constants so the template
  // reads the same names.
  if (!trzy) {
    m.Dodaj({QStringLiteral(" SELECT bj.ID_UCHWALY, poz.WARTOSC, poz.PRZEPLYW, "), QStringLiteral(" poz.DZIAL, poz.ROZDZIAL, "),
             QStringLiteral(" poz.PAR, poz.PAR4, "), QStringLiteral(" poz.IDD as IDD, "), QStringLiteral(" zad.RODZAJ, "),
             QStringLiteral(" zad.KOD_Z as KOD_ZN, zad.KOD_Z, zad.GRUPA_WZP, jb.KOD_JB, poz.ID_ZADANIA, bj.ID_JB, zad.NAZWA ")});
  } else {
    m.Dodaj(QStringLiteral(" SELECT 0 AS ID_UCHWALY, "));
    // In the summed form, a change with zmW 1 counts only the current resolution; the earlier
    // versions are still read but add 0.
    if (!O.Plan() && O.zmW == 1)
      m.Dodaj(QStringLiteral(" sum(CASE WHEN (bj.ID_UCHWALY=:ID_UCHWALY) THEN poz.WARTOSC ELSE 0 END) AS WARTOSC, "));
    else
      m.Dodaj(QStringLiteral(" sum(poz.WARTOSC) AS WARTOSC, "));
    m.Dodaj({QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, "), QStringLiteral(" '' AS PAR, '' AS PAR4, "),
             QStringLiteral(" 0 as IDD, "), QStringLiteral(" '' AS RODZAJ, "),
             QStringLiteral(" '' AS KOD_ZN, '' AS KOD_Z, 0 AS GRUPA_WZP, jb.KOD_JB, 0 AS ID_ZADANIA, bj.ID_JB, '' AS NAZWA ")});
  }
  // prze is joined for its KOLEJ1, which the orders below use.
  m.Dodaj({QStringLiteral(" FROM KX_BUDZET_J_POZ poz "), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
           QStringLiteral(" JOIN KX_S_PRZEPLYWY prze ON prze.PRZEPLYW=poz.PRZEPLYW "),
           QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")});
  m.Dodaj(ZadaniePozycji());
  // The OR group stays open until the " ) " that follows the optional earlier versions.
  m.Dodaj(QStringLiteral(" WHERE (bj.IDSPRAW IN ( "));
  m.Dodaj(kOJ);
  if (!O.Plan() && O.zmW == 1) {
    m.Dodaj({QStringLiteral(" OR bj.IDSPRAW IN( "), QStringLiteral(" SELECT IDSPRAW FROM KX_BUDZET_J bj "),
             QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY WHERE 1 = 1 ")});
    if (O.jbZm == 1) m.Dodaj(kJBZm);
    m.Dodaj(UchwalyPrzed() + QStringLiteral(") "));
  }
  m.Dodaj(QStringLiteral(" ) "));

  // first lines of the lookups, by unit
  const QString U = QStringLiteral("bj.ID_JB");
  auto pierwsza = [&](db::SqlQuery& q, const QString& linia) {
    TTekstBO& t = b.T(q);
    if (t.linie.isEmpty())
      t.linie << linia;
    else
      t.linie[0] = linia;
  };
  pierwsza(b.qryBOPoZP, QStringLiteral(" SELECT ") + U +
                            QStringLiteral(", poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ "));
  // Kind 6 without J gives the chapter and division lookups the constant 0 as ID_JB, so they total
  // all units; their grouping below leaves the unit out.
  const QString UR = (k == 6 && !J) ? QStringLiteral("0 as ID_JB") : U;
  pierwsza(b.qryBOPoZR, QStringLiteral(" SELECT ") + UR + QStringLiteral(", poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ "));
  pierwsza(b.qryBOPoZD, QStringLiteral(" SELECT ") + UR + QStringLiteral(", poz.DZIAL, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ "));
  pierwsza(b.qryBOPoZKodZ, QStringLiteral(" SELECT ") + U +
                               QStringLiteral(", poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ "));

  // option lines: unit types and the budget part
  const QList<db::SqlQuery*> szesc = b.SzescLookupow();
  if (O.typyJ.Aktywny()) {
    const TTekstBO l = LiniaListy(O.typyJ.lista, QStringLiteral("jb.TYP_JB"), QStringLiteral("I_TJ"));
    Dolacz(m, l);
    // With wKwotach, the unit-type condition also goes to DodajDoList and into every lookup, not
    // only into the main rows.
    if (O.typyJ.wKwotach) {
      b.DodajDoList(l, false, true);
      for (db::SqlQuery* q : szesc) Dolacz(b.T(*q), l);
    }
  }
  // The budget part goes to the main rows, DodajDoList and the lookups whenever it is set, with no
  // wKwotach test.
  if (!O.czesc.isEmpty()) {
    TTekstBO l;
    l.Dodaj(QStringLiteral(" AND zad.TYP_PG=:I_TYP_PG "), {{QStringLiteral("I_TYP_PG"), O.czesc}});
    Dolacz(m, l);
    b.DodajDoList(l, false, true);
    for (db::SqlQuery* q : szesc) Dolacz(b.T(*q), l);
  }
  // Only the summed form has a grouping, and it lists every selected column that is not a
  // constant.
  if (trzy) m.Dodaj(QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, jb.KOD_JB, bj.ID_JB, poz.PRZEPLYW "));

  // Appends the grouping line at the end of the lookup's text.
  auto grupuj = [&](db::SqlQuery& q, const QString& linia) { b.T(q).Dodaj(linia); };
  // Kind 10 orders by unit first; its lookups keep the flow as the last group column.
  if (k == 10) {
    m.Dodaj(trzy ? QStringLiteral(" ORDER BY jb.KOD_JB, poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW ")
                 : QStringLiteral(" ORDER BY jb.KOD_JB, prze.KOLEJ1, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z "));
    // the unit is named with its table: the lookups join three tables that have ID_JB
    grupuj(b.qryBOPoZSum, QStringLiteral(" GROUP BY poz.PRZEPLYW "));
    grupuj(b.qryBOPoZJB, QStringLiteral(" GROUP BY bj.ID_JB, poz.PRZEPLYW "));
    grupuj(b.qryBOPoZD, QStringLiteral(" GROUP BY bj.ID_JB, poz.DZIAL, poz.PRZEPLYW "));
    grupuj(b.qryBOPoZR, QStringLiteral(" GROUP BY bj.ID_JB, poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW "));
    grupuj(b.qryBOPoZP, QStringLiteral(" GROUP BY bj.ID_JB, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.PRZEPLYW "));
    grupuj(b.qryBOPoZKodZ, QStringLiteral(" GROUP BY bj.ID_JB, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, poz.PRZEPLYW "));
  } else if (k == 11) {
    // Kind 11 runs by paragraph within the unit, without division and chapter. Its paragraph and
    // task lookups select the constants '000' and '00000' under those names and group without
    // them.
    m.Dodaj(QStringLiteral(" ORDER BY jb.KOD_JB, poz.PRZEPLYW, poz.PAR, poz.PAR4, zad.KOD_Z "));
    pierwsza(b.qryBOPoZP, QStringLiteral(" SELECT bj.ID_JB, '000' DZIAL, '00000' ROZDZIAL, poz.PAR, poz.PAR4, poz.PRZEPLYW, "
                                         "SUM(poz.WARTOSC) as PlanPoZ "));
    pierwsza(b.qryBOPoZKodZ, QStringLiteral(" SELECT bj.ID_JB, poz.PAR, poz.PAR4, zad.KOD_Z, poz.PRZEPLYW, '000' DZIAL, "
                                            "'00000' ROZDZIAL, SUM(poz.WARTOSC) as PlanPoZ "));
    grupuj(b.qryBOPoZSum, QStringLiteral(" GROUP BY poz.PRZEPLYW "));
    grupuj(b.qryBOPoZJB, QStringLiteral(" GROUP BY bj.ID_JB, poz.PRZEPLYW "));
    grupuj(b.qryBOPoZD, QStringLiteral(" GROUP BY bj.ID_JB, poz.PRZEPLYW, poz.DZIAL "));
    grupuj(b.qryBOPoZR, QStringLiteral(" GROUP BY bj.ID_JB, poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL "));
    grupuj(b.qryBOPoZP, QStringLiteral(" GROUP BY bj.ID_JB, poz.PRZEPLYW, poz.PAR, poz.PAR4 "));
    grupuj(b.qryBOPoZKodZ, QStringLiteral(" GROUP BY bj.ID_JB, poz.PRZEPLYW, poz.PAR, poz.PAR4, zad.KOD_Z "));
  } else {
    // Every kind other than 10 and 11 comes to this branch. Without J the rows run by division and
    // chapter before the unit; with J the unit comes first.
    if (!J)
      m.Dodaj(trzy ? QStringLiteral(" ORDER BY poz.DZIAL, poz.ROZDZIAL, jb.KOD_JB, poz.PRZEPLYW ")
                   : QStringLiteral(" ORDER BY poz.DZIAL, poz.ROZDZIAL, jb.KOD_JB, prze.KOLEJ1, poz.PAR, poz.PAR4, poz.PRZEPLYW, zad.KOD_Z "));
    else
      m.Dodaj(trzy ? QStringLiteral(" ORDER BY jb.KOD_JB, poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW ")
                   : QStringLiteral(" ORDER BY jb.KOD_JB, poz.DZIAL, poz.ROZDZIAL, prze.KOLEJ1, poz.PAR, poz.PAR4, poz.PRZEPLYW, zad.KOD_Z "));
    // the plan after changes of the eight paragraph-group edits and by flow
    static const struct {
      const char* zmienna;
      char przeplyw;
      const char* kolumna;
    } kGrupy[] = {{"GrPListD", 'D', "PlanPoZGD"},   {"GrPListDa", 'D', "PlanPoZGDa"}, {"GrPListDb", 'D', "PlanPoZGDb"},
                  {"GrPListDc", 'D', "PlanPoZGDc"}, {"GrPListW", 'W', "PlanPoZGW"},   {"GrPListWa", 'W', "PlanPoZGWa"},
                  {"GrPListWa1", 'W', "PlanPoZGWa1"}, {"GrPListWb", 'W', "PlanPoZGWb"}};
    // Eight group columns, four on flow D and four on W, each reading its own list from O.grPList.
    for (const auto& g : kGrupy) {
      // A missing or unparsable list gives 0 for that column.
      const QVariantList ids = IdGrup(O.grPList.value(QString::fromLatin1(g.zmienna)));
      const QString kol = QString::fromLatin1(g.kolumna);
      TTekstBO l;
      if (ids.isEmpty()) {
        l.Dodaj(QStringLiteral(", 0 AS ") + kol);
      } else {
        // The prefix comes from the column name: PlanPoZGDa gives I_PLANPOZGDA_ and a first
        // parameter I_PLANPOZGDA_0. This keeps the eight columns' parameters apart within one
        // lookup.
        const TTekstBO w = LiniaGrup(ids, QStringLiteral("I_") + kol.toUpper() + u'_');
        // Sums only positions of the column's flow whose paragraph meets the group condition.
        l.Dodaj(QStringLiteral(", SUM(CASE WHEN (poz.PRZEPLYW = '") + QLatin1Char(g.przeplyw) + QStringLiteral("') ") +
                    w.linie.join(QString()) + QStringLiteral(" THEN poz.WARTOSC  ELSE 0 END) as ") + kol,
                w.parametry);
      }
      // Each column goes in as the second line of every lookup. After all eight they stand in
      // reverse order, PlanPoZGWb first and PlanPoZGD last.
      for (db::SqlQuery* q : szesc) WstawDruga(b.T(*q), l.linie.first(), l.parametry);
    }
    // The division, chapter and unit lookups drop the flow from their first line and show it split
    // into three columns instead.
    for (db::SqlQuery* q : {&b.qryBOPoZD, &b.qryBOPoZR, &b.qryBOPoZJB}) {
      UsunZPierwszej(b.T(*q), QStringLiteral(", poz.PRZEPLYW"));
      // Inserted after the group columns, so in these three lookups this line comes right after
      // SELECT, ahead of those columns.
      WstawDruga(b.T(*q), QStringLiteral(", SUM(CASE WHEN (poz.PRZEPLYW = 'D') THEN poz.WARTOSC  ELSE 0 END) as PlanPoZ_D , "
                                         "SUM(CASE WHEN (poz.PRZEPLYW = 'W') THEN poz.WARTOSC  ELSE 0 END) as PlanPoZ_W , "
                                         "SUM(CASE WHEN (poz.PRZEPLYW = 'S') THEN poz.WARTOSC  ELSE 0 END) as PlanPoZ_S "));
    }
    grupuj(b.qryBOPoZSum, QStringLiteral(" GROUP BY poz.PRZEPLYW "));
    grupuj(b.qryBOPoZP, QStringLiteral(" GROUP BY bj.ID_JB, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.PRZEPLYW "));
    grupuj(b.qryBOPoZKodZ, QStringLiteral(" GROUP BY bj.ID_JB, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, poz.PRZEPLYW "));
    // Without J, the division and chapter lookups total all units. The unit lookup gets division
    // and chapter inserted after its first line and groups by them.
    if (!J) {
      grupuj(b.qryBOPoZD, QStringLiteral(" GROUP BY poz.DZIAL "));
      grupuj(b.qryBOPoZR, QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL "));
      WstawDruga(b.T(b.qryBOPoZJB), QStringLiteral(", poz.DZIAL, poz.ROZDZIAL"));
      grupuj(b.qryBOPoZJB, QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, bj.ID_JB "));
    } else {
      grupuj(b.qryBOPoZD, QStringLiteral(" GROUP BY bj.ID_JB, poz.DZIAL "));
      grupuj(b.qryBOPoZR, QStringLiteral(" GROUP BY bj.ID_JB, poz.DZIAL, poz.ROZDZIAL "));
      grupuj(b.qryBOPoZJB, QStringLiteral(" GROUP BY bj.ID_JB "));
    }
  }

  // keys of the lookups, by unit
  b.klucze.insert(QStringLiteral("PlanD"), QStringLiteral("ID_JB;PRZEPLYW;DZIAL"));
  // These keys are by unit; kinds 6 and 11 overwrite some of them below, since insert replaces an
  // existing key.
  b.klucze.insert(QStringLiteral("PlanR"), QStringLiteral("ID_JB;PRZEPLYW;DZIAL;ROZDZIAL"));
  b.klucze.insert(QStringLiteral("PlanP"), QStringLiteral("ID_JB;PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4"));
  b.klucze.insert(QStringLiteral("PlanKodZ"), QStringLiteral("ID_JB;PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;KOD_Z"));
  b.fStdGrupowanie = false;
  if (k == 6) {
    b.klucze.insert(QStringLiteral("PlanJB"), QStringLiteral("ID_JB"));
    // Without J the division and chapter lookups carry no unit, so their keys leave it out. This
    // matches "0 as ID_JB" and the groupings above.
    b.klucze.insert(QStringLiteral("PlanD"), J ? QStringLiteral("ID_JB;DZIAL") : QStringLiteral("DZIAL"));
    b.klucze.insert(QStringLiteral("PlanR"), J ? QStringLiteral("ID_JB;DZIAL;ROZDZIAL") : QStringLiteral("DZIAL;ROZDZIAL"));
    // Each detail key matches its lookup's grouping. With J the unit lookup groups by ID_JB alone;
    // without J it groups by division, chapter and unit.
    b.Detal(b.qryBOPoZJB, b.qryBO, J ? QStringLiteral("ID_JB") : QStringLiteral("DZIAL;ROZDZIAL;ID_JB"));
    b.Detal(b.qryBOPoZD, b.qryBO, J ? QStringLiteral("ID_JB;DZIAL") : QStringLiteral("DZIAL"));
    b.Detal(b.qryBOPoZR, b.qryBO, J ? QStringLiteral("ID_JB;DZIAL;ROZDZIAL") : QStringLiteral("DZIAL;ROZDZIAL"));
    b.Detal(b.qryBOPoZP, b.qryBO, QStringLiteral("ID_JB;PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4"));
  } else if (k == 11) {
    // Kind 11's lookups carry no real division or chapter, so their keys skip both.
    b.klucze.insert(QStringLiteral("PlanKodZ"), QStringLiteral("ID_JB;PRZEPLYW;PAR;PAR4;KOD_Z"));
    b.klucze.insert(QStringLiteral("PlanP"), QStringLiteral("ID_JB;PRZEPLYW;PAR;PAR4"));
  }
  // The paragraph-group table follows the main rows on PAR and is handed to the template as
  // frDBDataSet4.
  b.Detal(b.tblGrPar, b.qryBO, QStringLiteral("PAR"));
  b.Zbiory.insert(QStringLiteral("frDBDataSet4"), &b.tblGrPar);
}

// The value on paragraphs of the current-spending groups.
QStringList CzescBiezaca(const QString& kwota, const QString& nazwa) {
  // The column sums kwota only when the position's paragraph is in a set-0 group that has KOD_0
  // 'B000' or 'DB00', matches the position's own flow and is valid on :DATAH. nazwa carries any
  // trailing comma, so the caller decides: "WARTOSC_B, " is followed by another column,
  // "WARTOSC_zr_B " by FROM.
  return {QStringLiteral(" SUM(CASE WHEN poz.PAR IN (SELECT PAR FROM KX_GRUPY_PAR grp "),
          QStringLiteral("                       JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 AND "
                         "sgrp.PRZEPLYW = poz.PRZEPLYW "),
          QStringLiteral("                                                 AND (:DATAH BETWEEN sgrp.DATA_OD and sgrp.DATA_DO)) "),
          QStringLiteral("                       WHERE sgrp.KOD_0 in ('B000', 'DB00')) "),
          QStringLiteral("      THEN ") + kwota + QStringLiteral(" ELSE 0 END) AS ") + nazwa};
}

// Kind 14, sub-version 2: expenses by classification, task and financing source.
void ZrodlaWydatkow(TBudowaDrukuBO& b) {
  const TOpcjeDrukuBO& O = b.O;
  b.fGlowny = b.fGrupy = false;
  b.qryBOZrF.close();
  TTekstBO& t = b.T(b.qryBOZrF);
  t.Wyczysc();
  // Each position is repeated once per financing-source share. Grouped by source, WARTOSC adds the
  // whole position value on each of its rows, while WARTOSC_zr adds only the share. Example: a
  // position of 100 with shares 60 and 40 from two sources gives rows 100/60 and 100/40.
  t.Dodaj({QStringLiteral(" SELECT "), QStringLiteral(" poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
           QStringLiteral(" zad.KOD_Z, poz.ID_ZADANIA, zad.NAZWA, "), QStringLiteral(" szrf.KOD_ZRFIN, zk.ID_ZF AS ID_ZRFIN,"),
           QStringLiteral(" SUM(poz.WARTOSC) AS WARTOSC, ")});
  t.Dodaj(CzescBiezaca(QStringLiteral("poz.WARTOSC"), QStringLiteral("WARTOSC_B, ")));
  t.Dodaj(QStringLiteral(" SUM(zk.KWOTA) AS WARTOSC_zr, "));
  t.Dodaj(CzescBiezaca(QStringLiteral("zk.KWOTA"), QStringLiteral("WARTOSC_zr_B ")));
  t.Dodaj({QStringLiteral(" FROM KX_BUDZET_J_POZ poz "), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
           QStringLiteral(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY ")});
  t.Dodaj(ZadaniePozycji());
  // The share is a left join but the source an inner join, so a position with no share finds no
  // source row and is left out.
  t.Dodaj({QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA_K zk ON poz.IDD = zk.IDD "),
           QStringLiteral(" LEFT OUTER JOIN V_KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
           QStringLiteral(" JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF "), QStringLiteral(" WHERE (bj.IDSPRAW IN ( "), kOJ});
  if (!O.Plan() && O.zmW == 1) {
    t.Dodaj({QStringLiteral(" OR bj.IDSPRAW IN( "), QStringLiteral(" SELECT IDSPRAW FROM KX_BUDZET_J bj "),
             QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ")});
    if (O.jbZm == 1) t.Dodaj(kJBZm);
    t.Dodaj(UchwalyPrzed() + QStringLiteral(") "));
  }
  // Closes the version OR group; only expense positions, flow W, are read.
  t.Dodaj({QStringLiteral(" ) "), QStringLiteral(" AND poz.PRZEPLYW = 'W' ")});
  if (O.typyJ.Aktywny()) Dolacz(t, LiniaListy(O.typyJ.lista, QStringLiteral("jb.TYP_JB"), QStringLiteral("I_TJ")));
  // the source is grouped by its column: ID_ZRFIN alone names columns of three tables
  t.Dodaj({QStringLiteral(" GROUP BY "), QStringLiteral(" poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
           QStringLiteral(" zad.KOD_Z, poz.ID_ZADANIA, zad.NAZWA, "), QStringLiteral(" szrf.KOD_ZRFIN, zk.ID_ZF "),
           QStringLiteral(" ORDER BY "), QStringLiteral(" poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
           QStringLiteral(" zad.KOD_Z, "), QStringLiteral(" szrf.KOD_ZRFIN ")});
  // tblZrFin is keyed on ID_ZRFIN, the alias given to zk.ID_ZF.
  SlownikiZa(b, b.qryBOZrF, {&b.tblDzial, &b.tblRozdz, &b.tblParD, &b.tblParW});
  b.Detal(b.tblZrFin, b.qryBOZrF, QStringLiteral("ID_ZRFIN"));
  b.Zbiory.insert(QStringLiteral("frxDsZrFin"), &b.qryBOZrF);
  b.Otworz(b.qryBOZrF);
}

// Kind 14, sub-version 1: revenues and expenses by paragraph group, inflows and outgoings by paragraph.
void GrupyIPrzeplywy(TBudowaDrukuBO& b) {
  const TOpcjeDrukuBO& O = b.O;
  b.fGlowny = b.fGrupy = false;
  // Built once and added to both queries; each query carries its own copy of the I_TJ parameters.
  TTekstBO typy;
  if (O.typyJ.Aktywny()) typy = LiniaListy(O.typyJ.lista, QStringLiteral("jb.TYP_JB"), QStringLiteral("I_TJ"));

  // Closed before its text is rewritten.
  b.qryBOxGrP.close();
  TTekstBO& g = b.T(b.qryBOxGrP);
  g.Wyczysc();
  g.Dodaj({QStringLiteral(" SELECT poz.PRZEPLYW, "),
           QStringLiteral(" sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA, sgrp.KOD_0, sgrp.ID_GRPAR, "),
           QStringLiteral(" SUM(poz.WARTOSC) WARTOSC ")});
  // The change columns as in KolumnyZmian, with no group test; group membership here comes from
  // the join alone.
  g.Dodaj(KolumnyZmian(O));
  g.Dodaj({QStringLiteral(" FROM KX_GRUPY_PAR grp "), QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON grp.PAR=poz.PAR "),
           QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "),
           QStringLiteral("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')) "),
           QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "), QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
           QStringLiteral(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY "),
           QStringLiteral(" WHERE :DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO "), QStringLiteral(" AND poz.PRZEPLYW=sgrp.PRZEPLYW ")});
  // The unit-type line, then the version condition, both ANDed onto the WHERE.
  Dolacz(g, typy);
  WersjeSum(O, g);
  g.Dodaj({QStringLiteral(" GROUP BY poz.PRZEPLYW, sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA, sgrp.KOD_0, sgrp.ID_GRPAR "),
           QStringLiteral(" ORDER BY poz.PRZEPLYW, sgrp.KOD_GRPAR ")});

  // Flows P and R are read per paragraph, with no group join.
  TTekstBO& pr = b.T(b.qryBOPR);
  pr.Wyczysc();
  pr.Dodaj({QStringLiteral(" SELECT SUM(poz.WARTOSC) WARTOSC, "), QStringLiteral(" poz.PRZEPLYW, poz.PAR ")});
  pr.Dodaj(KolumnyZmian(O));
  pr.Dodaj(QStringLiteral(" FROM KX_BUDZET_J_POZ poz "));
  pr.Dodaj(ZadaniePozycji());
  pr.Dodaj({QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "), QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
            QStringLiteral(" WHERE (poz.PRZEPLYW='P' OR poz.PRZEPLYW='R') ")});
  Dolacz(pr, typy);
  WersjeSum(O, pr);
  pr.Dodaj({QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.PAR "), QStringLiteral(" ORDER BY poz.PRZEPLYW, poz.PAR ")});

  b.Zbiory.insert(QStringLiteral("frxDGrPar"), &b.qryBOxGrP);
  // Both paragraph dictionaries follow qryBOPR on PAR.
  SlownikiZa(b, b.qryBOPR, {&b.tblParD, &b.tblParW});
  b.Zbiory.insert(QStringLiteral("frDBDataSet1"), &b.qryBOPR);
  b.Otworz(b.qryBOxGrP);
  b.Otworz(b.qryBOPR);
}

}  // namespace BudowaInne

// Chooses the query builder by O.rodzaj. Kinds 4 and 12 build qryBOPR and its lookups here, kind
// 14 dispatches on O.subVer, and every other kind goes to Jednostki.
void TBudowaDrukuBO::BudujInne() {
  const int k = O.rodzaj;
  if (k == 4 || k == 12) {
    // With f each amount is a financing-source share, zk.KWOTA, instead of the position value.
    const bool f = O.Opcja(u'f');
    const QString A = f ? QStringLiteral("zk.KWOTA") : QStringLiteral("poz.WARTOSC");
    TTekstBO& pr = T(qryBOPR);
    pr.Wyczysc();
    pr.Dodaj(QStringLiteral(" SELECT SUM(") + A + QStringLiteral(") WARTOSC "));
    // The sign tests use the same amount as the sums, so with f the split follows each share's
    // sign.
    pr.Dodaj(QStringLiteral(", SUM(CASE WHEN (") + A + QStringLiteral(" >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN ") + A +
             QStringLiteral(" ELSE 0 END) AS Zwiekszenie "));
    pr.Dodaj(QStringLiteral(", SUM(CASE WHEN (") + A + QStringLiteral(" < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN -") + A +
             QStringLiteral(" ELSE 0 END) AS Zmniejszenie "));
    // Both forms end with ", " because further plain or source-type columns follow.
    if (!O.Plan())
      pr.Dodaj(QStringLiteral(", SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY THEN ") + A +
               QStringLiteral(" ELSE 0 END) AS \"Plan\", "));
    else
      pr.Dodaj(QStringLiteral(", SUM(") + A + QStringLiteral(") AS \"Plan\", "));
    // With f the rows carry the source type, which then also leads the grouping, the order and the
    // lookup keys.
    if (f) pr.Dodaj(QStringLiteral(" stzf.KOD KOD_TZRF, stzf.NAZWA NAZ_TZRF, stzf.ID_TYP, "));
    pr.Dodaj(QStringLiteral(" bj.ID_UCHWALY, poz.DZIAL, poz.ROZDZIAL, prze.KOLEJ1, poz.PRZEPLYW, "));
    pr.Dodaj(QStringLiteral(" poz.PAR, poz.PAR4, poz.ID_ZADANIA, zadN.KOD_Z as KOD_ZN, zad.KOD_Z, poz.ID_ZRFIN, jb.KOD_JB "));
    pr.Dodaj(QStringLiteral(" FROM KX_BUDZET_J_POZ poz "));
    pr.Dodaj(BudowaInne::ZadaniePozycji());
    pr.Dodaj(QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "));
    pr.Dodaj(QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "));
    pr.Dodaj(QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zadN ON (zadN.ID_ZADANIA=zad.ZAD_PARENT "));
    pr.Dodaj(QStringLiteral(" and (:DATAH between zadN.DATAH_OD and zadN.DATAH_DO) and (zadN.ID_UCHWALY>=0) ) "));
    pr.Dodaj(QStringLiteral(" LEFT OUTER JOIN KX_S_PRZEPLYWY prze ON prze.PRZEPLYW=poz.PRZEPLYW "));
    // All three source joins are left outer, so positions without a share stay, with null source
    // columns.
    if (f) {
      pr.Dodaj(QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA_K zk ON poz.IDD = zk.IDD "));
      pr.Dodaj(QStringLiteral(" LEFT OUTER JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF "));
      pr.Dodaj(QStringLiteral(" LEFT OUTER JOIN KX_S_TYPY_ZRFIN stzf ON stzf.ID_TYP = szrf.ID_TYP "));
    }
    // Kind 4 reads inflows and outgoings, P and R. Kind 12 reads revenues and expenses, and with
    // stany also flow S.
    if (k == 4)
      pr.Dodaj(QStringLiteral(" WHERE (poz.PRZEPLYW='P' OR poz.PRZEPLYW='R') "));
    else if (O.stany)
      pr.Dodaj(QStringLiteral(" WHERE poz.PRZEPLYW IN ('D', 'W', 'S') "));
    else
      pr.Dodaj(QStringLiteral(" WHERE poz.PRZEPLYW IN ('D', 'W') "));

    // option lines: sources (by their type in both modes), task kinds, unit types, budget part,
    // chapters and parent tasks
    const QList<db::SqlQuery*> szesc = SzescLookupow();
    auto doLookupow = [&](const TTekstBO& l) {
      for (db::SqlQuery* q : szesc) BudowaInne::Dolacz(T(*q), l);
    };
    // The source-type condition names szrf, which is joined only with f, so the condition is added
    // only then.
    if (f && O.zrodla.Aktywny()) {
      const TTekstBO l = BudowaInne::LiniaListy(O.zrodla.lista, QStringLiteral("szrf.ID_TYP"), QStringLiteral("I_ZRT"));
      BudowaInne::Dolacz(pr, l);
      if (O.zrodla.wKwotach) doLookupow(l);
    }
    // Task kinds and unit types are handled alike: always on the rows, and with wKwotach also
    // passed to DodajDoList and the lookups.
    for (const auto& [wybor, kolumna, prefiks] :
         {std::tuple{&O.rodzajeZad12, QStringLiteral("zad.GRUPA_WZP"), QStringLiteral("I_RZ")},
          std::tuple{&O.typyJ, QStringLiteral("jb.TYP_JB"), QStringLiteral("I_TJ")}}) {
      if (!wybor->Aktywny()) continue;
      const TTekstBO l = BudowaInne::LiniaListy(wybor->lista, kolumna, prefiks);
      BudowaInne::Dolacz(pr, l);
      if (wybor->wKwotach) {
        DodajDoList(l, false, true);
        doLookupow(l);
      }
    }
    DodajOpcje(QStringLiteral("634"), u'W', &qryBOPR, nullptr);

    // Unlike WersjeSum, this version condition tests zmW alone, with no plan test.
    pr.Dodaj(QStringLiteral(" AND ( bj.IDSPRAW IN ( SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW) "));
    if (O.zmW == 1) {
      pr.Dodaj(QStringLiteral(" OR bj.IDSPRAW IN(SELECT IDSPRAW FROM KX_BUDZET_J bj "));
      pr.Dodaj(QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "));
      if (O.jbZm == 1) pr.Dodaj(BudowaInne::kJBZm);
      pr.Dodaj(BudowaInne::UchwalyPrzed() + QStringLiteral(") "));
    }
    pr.Dodaj(QStringLiteral(" ) "));
    // With f the rows are ordered by source-type code first.
    const QString S = f ? QStringLiteral(" stzf.KOD, ") : QString();
    pr.Dodaj(QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL,prze.KOLEJ1, poz.PRZEPLYW, poz.PAR, poz.PAR4, poz.ID_ZADANIA, "
                            "zadN.KOD_Z, zad.KOD_Z, poz.ID_ZRFIN, bj.ID_UCHWALY, jb.KOD_JB ") +
             (f ? QStringLiteral(", stzf.KOD, stzf.NAZWA, stzf.ID_TYP ") : QString()));
    const QString N = P.zadNOrder;
    // With J the unit leads the order; otherwise the unit code closes it, after the resolution.
    const QString wgJB = O.Opcja(u'J') ? QStringLiteral("jb.KOD_JB, ") : QString();
    const QString ogon = O.Opcja(u'J') ? QStringLiteral("bj.ID_UCHWALY ") : QStringLiteral("bj.ID_UCHWALY, jb.KOD_JB ");
    // With the task level, the task comes before the paragraph in the order; otherwise it comes
    // after.
    if (CzyPoziomZadan())
      pr.Dodaj(QStringLiteral(" ORDER BY ") + wgJB + S + QStringLiteral("poz.DZIAL, poz.ROZDZIAL,prze.KOLEJ1, poz.PRZEPLYW, ") +
               N + QStringLiteral("zad.KOD_Z, poz.ID_ZADANIA, poz.PAR, poz.PAR4, poz.ID_ZRFIN, ") + ogon);
    else
      pr.Dodaj(QStringLiteral(" ORDER BY ") + wgJB + S +
               QStringLiteral("poz.DZIAL, poz.ROZDZIAL,prze.KOLEJ1, poz.PRZEPLYW, poz.PAR, poz.PAR4, ") + N +
               QStringLiteral("zad.KOD_Z, poz.ID_ZADANIA, poz.ID_ZRFIN, ") + ogon);

    // the dictionaries and the lookups follow the summed rows
    BudowaInne::SlownikiZa(*this, qryBOPR, {&tblParD, &tblParW, &tblZadania, &tblJB, &tblDzial, &tblRozdz});
    // The source dictionary follows qryBOPR on its ID_ZRFIN column.
    Detal(tblZrFin, qryBOPR, QStringLiteral("ID_ZRFIN"));
    // With f every lookup key starts with the source type. Example: without f and with L, the
    // division lookup is keyed on DZIAL alone; with f and without L, it is keyed on
    // ID_TYP;PRZEPLYW;DZIAL.
    const QString K = f ? QStringLiteral("ID_TYP;") : QString();
    Detal(qryBOPoZD, qryBOPR, K + (O.Opcja(u'L') ? QStringLiteral("DZIAL") : QStringLiteral("PRZEPLYW;DZIAL")));
    Detal(qryBOPoZR, qryBOPR, K + QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL"));
    Detal(qryBOPoZP, qryBOPR, K + QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4"));
    Detal(qryBOPoZ, qryBOPR, K + QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA"));
    Zbiory.insert(QStringLiteral("frDBDataSet2"), &qryBOPR);

    // Option x adds the paragraph-group queries once qryBOPR has been set up.
    if (O.Opcja(u'x')) BudowaInne::GrupyParagrafowPR(*this);
    return;
  }
  if (k == 14) {
    switch (O.subVer) {
      // Sub-versions 3 and 4 clear the four flags, then build their own single group query.
      case 4:
      case 3:
        fGlowny = fStdGrupowanie = fGrupy = fLookupy = false;
        if (O.subVer == 4)
          SetQryBOxGrPKlas();
        else
          SetQryBOxGrPJB();
        return;
      case 2:
        BudowaInne::ZrodlaWydatkow(*this);
        return;
      case 1:
        BudowaInne::GrupyIPrzeplywy(*this);
        return;
      default:
        // refused when the format is chosen; nothing to open should it come here anyway
        fGlowny = fStdGrupowanie = fGrupy = fLookupy = false;
        return;
    }
  }
  // Every kind not handled above.
  BudowaInne::Jednostki(*this);
}

// Per unit by paragraph group: the plan on three dates, the changes and the expected execution.
void TBudowaDrukuBO::SetQryBOxGrPJB() {
  // Builds four queries. Groups per unit, qryBOxGrP, is the master. The others are plan totals per
  // unit (qryBOPoZJB), expected execution per unit and group (R.qryBOxPWyk) and per unit
  // (qryBOPWykJB). All share the option lines and the task join, and the details follow the master
  // on unit, flow and, for execution by group, the group id.
  const TParDr& d = R.memParDr;
  const QString grupa = QStringLiteral("(sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')");
  // the dates and the execution versions are bound
  const QVariantMap daty{{QStringLiteral("I_DATA_A"), d.dataStan.isValid() ? QVariant(d.dataStan) : QVariant()},
                         {QStringLiteral("I_DATA_B"), d.dataUchwB.isValid() ? QVariant(d.dataUchwB) : QVariant()},
                         {QStringLiteral("I_DATA_C"), d.dataProj.isValid() ? QVariant(d.dataProj) : QVariant()}};
  const QVariantMap wersje{{QStringLiteral("I_WYK_UBR"), d.idWykUbR},
                           {QStringLiteral("I_WYK_NADZ"), d.idWykNaDz},
                           {QStringLiteral("I_PWYK"), d.idPWyk}};
  // The same three version parameters feed the columns and the IN list that limits rows to those
  // versions.
  const QString listaWersji = QStringLiteral(":I_WYK_UBR, :I_WYK_NADZ, :I_PWYK");

  // the optional conditions name the task: the four queries join it
  TTekstBO opcje;
  if (O.rodzajeZad12.Aktywny())
    BudowaInne::Dolacz(opcje, BudowaInne::LiniaListy(O.rodzajeZad12.lista, QStringLiteral("zad.GRUPA_WZP"), QStringLiteral("I_RZ")));
  if (O.typyJ.Aktywny()) BudowaInne::Dolacz(opcje, BudowaInne::LiniaListy(O.typyJ.lista, QStringLiteral("jb.TYP_JB"), QStringLiteral("I_TJ")));
  if (!O.czesc.isEmpty()) opcje.Dodaj(QStringLiteral(" AND zad.TYP_PG=:I_TYP_PG "), {{QStringLiteral("I_TYP_PG"), O.czesc}});
  // The task join is added to every query because the option lines may name zad.
  const QStringList zadanie{QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
                            QStringLiteral(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) ")};

  // Holds the current and earlier adopted versions, with no zmW test; the change columns separate
  // them.
  TTekstBO wersjeBO;
  wersjeBO.Dodaj({QStringLiteral(" AND (bj.IDSPRAW IN ( "), BudowaInne::kOJ, QStringLiteral(" OR bj.IDSPRAW IN( "),
                  QStringLiteral(" SELECT IDSPRAW FROM KX_BUDZET_J bj "),
                  QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY WHERE 1 = 1 "),
                  BudowaInne::UchwalyPrzed() + QStringLiteral(")) ")});

  // Adds three dated columns of two lines each and merges the date parameters into the target.
  // warunekGrupy is empty for the unit totals, which have no group join. An invalid date is bound
  // as null, and uchw.DATA_U <= null is never true in SQL, so that column sums to 0.
  auto dataneKolumny = [&](TTekstBO& t, const QString& warunekGrupy) {
    for (const auto& [param, nazwa] : {std::pair{QStringLiteral("I_DATA_A"), QStringLiteral("Plan_UPoZ")},
                                       std::pair{QStringLiteral("I_DATA_B"), QStringLiteral("Plan_UUchw")},
                                       std::pair{QStringLiteral("I_DATA_C"), QStringLiteral("Plan_UProj")}}) {
      t.Dodaj(QStringLiteral(", SUM(CASE WHEN uchw.DATA_U <= :") + param + u' ' + warunekGrupy);
      t.Dodaj(QStringLiteral("           THEN poz.WARTOSC else 0 end) as ") + nazwa + u' ');
    }
    for (auto it = daty.begin(); it != daty.end(); ++it) t.parametry.insert(it.key(), it.value());
  };

  TTekstBO& g = T(qryBOxGrP);
  g.Wyczysc();
  // KOD_0 is not grouped on, so it comes through MIN.
  g.Dodaj(QStringLiteral(" SELECT  JB.KOD_JB, jb.ID_JB, poz.PRZEPLYW, sgrp.ID_GRPAR, sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, "
                         "sgrp.NAZWA, MIN(sgrp.KOD_0) KOD_0 "));
  dataneKolumny(g, QStringLiteral("AND ") + grupa + u' ');
  g.Dodaj({QStringLiteral(", SUM(CASE WHEN ") + grupa + u' ', QStringLiteral("           THEN poz.WARTOSC ELSE 0 END) WARTOSC "),
           QStringLiteral(", SUM(CASE WHEN (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND ") + grupa + u' ',
           QStringLiteral("           THEN poz.WARTOSC ELSE 0 END) AS Zwiekszenie "),
           QStringLiteral(", SUM(CASE WHEN (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND ") + grupa + u' ',
           QStringLiteral("           THEN -poz.WARTOSC ELSE 0 END) AS Zmniejszenie "),
           QStringLiteral(", SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY AND ") + grupa + u' ',
           QStringLiteral("           THEN poz.WARTOSC ELSE 0 END) AS PlanPoZ "),
           QStringLiteral(" FROM KX_GRUPY_PAR grp "), QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON grp.PAR=poz.PAR "),
           QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "),
           QStringLiteral("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND ") + grupa + QStringLiteral(") "),
           QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "), QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
           QStringLiteral(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY ")});
  g.Dodaj(zadanie);
  // The group's flow must equal the position's.
  g.Dodaj({QStringLiteral(" WHERE :DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO "), QStringLiteral(" AND poz.PRZEPLYW = sgrp.PRZEPLYW ")});
  BudowaInne::Dolacz(g, opcje);
  BudowaInne::Dolacz(g, wersjeBO);
  g.Dodaj({QStringLiteral(" GROUP BY JB.KOD_JB, jb.ID_JB, poz.PRZEPLYW, sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA, "
                          "sgrp.ID_GRPAR "),
           QStringLiteral(" ORDER BY JB.KOD_JB, PRZEPLYW, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.KOD_GRPAR ")});

  // With no group join, the unit totals take every position of the unit, whether it is in a group
  // or not.
  TTekstBO& jb = T(qryBOPoZJB);
  jb.Wyczysc();
  jb.Dodaj(QStringLiteral(" SELECT  JB.KOD_JB, jb.ID_JB, poz.PRZEPLYW "));
  dataneKolumny(jb, QString());
  jb.Dodaj({QStringLiteral(", SUM(CASE WHEN (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) "),
            QStringLiteral("           THEN poz.WARTOSC ELSE 0 END) AS Zwiekszenie "),
            QStringLiteral(", SUM(CASE WHEN (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) "),
            QStringLiteral("           THEN -poz.WARTOSC ELSE 0 END) AS Zmniejszenie "),
            QStringLiteral(", SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY "), QStringLiteral("           THEN poz.WARTOSC ELSE 0 END) AS PlanPoZ "),
            QStringLiteral(" FROM KX_BUDZET_J_POZ poz "), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
            QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
            QStringLiteral(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY ")});
  jb.Dodaj(zadanie);
  // WHERE 1=1 lets the option and version lines, which start with AND, follow directly.
  jb.Dodaj(QStringLiteral(" WHERE 1=1 "));
  BudowaInne::Dolacz(jb, opcje);
  BudowaInne::Dolacz(jb, wersjeBO);
  jb.Dodaj({QStringLiteral(" GROUP BY JB.KOD_JB, jb.ID_JB, poz.PRZEPLYW "), QStringLiteral(" ORDER BY JB.KOD_JB, PRZEPLYW ")});

  // expected execution: each column sums the positions of its own version
  auto kolumnyWyk = [&](TTekstBO& t, const QString& warunekGrupy) {
    for (const auto& [param, nazwa] : {std::pair{QStringLiteral("I_WYK_UBR"), QStringLiteral("Wyk_UbR")},
                                       std::pair{QStringLiteral("I_WYK_NADZ"), QStringLiteral("Wyk_NaDz")},
                                       std::pair{QStringLiteral("I_PWYK"), QStringLiteral("Wyk_PWyk")}}) {
      t.Dodaj(QStringLiteral(" , SUM(CASE WHEN (pwyk.ID_PWYK = :") + param + QStringLiteral(") ") + warunekGrupy);
      t.Dodaj(QStringLiteral("            THEN poz.WARTOSC else 0 end) as ") + nazwa + u' ');
    }
    for (auto it = wersje.begin(); it != wersje.end(); ++it) t.parametry.insert(it.key(), it.value());
  };
  // the execution query belongs to the data module: a run before this one may have left it open
  R.qryBOxPWyk.close();
  TTekstBO& xw = T(R.qryBOxPWyk);
  xw.Wyczysc();
  xw.Dodaj(QStringLiteral(" SELECT  jb.ID_JB, poz.PRZEPLYW, sgrp.KOD_GRPAR, sgrp.ID_GRPAR "));
  kolumnyWyk(xw, QStringLiteral("AND ") + grupa + u' ');
  // The execution positions also take the alias poz and the unit the alias jb, so the task join
  // and option lines fit without change.
  xw.Dodaj({QStringLiteral(" FROM KX_GRUPY_PAR grp "), QStringLiteral(" JOIN KX_PWYK_J_POZ poz ON grp.PAR=poz.PAR "),
            QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "),
            QStringLiteral("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND ") + grupa + QStringLiteral(") "),
            QStringLiteral(" JOIN KX_PWYK_J pwyk ON poz.ID_PWYK_J = pwyk.ID_PWYK_J "),
            QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=pwyk.ID_JB "), QStringLiteral(" JOIN KX_PWYK u ON pwyk.ID_PWYK=u.ID_PWYK ")});
  xw.Dodaj(zadanie);
  // Rows are limited to the three versions that the columns read.
  xw.Dodaj({QStringLiteral(" WHERE :DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO "), QStringLiteral(" AND poz.PRZEPLYW = sgrp.PRZEPLYW "),
            QStringLiteral(" AND pwyk.ID_PWYK IN (") + listaWersji + QStringLiteral(") ")});
  BudowaInne::Dolacz(xw, opcje);
  xw.Dodaj(QStringLiteral(" GROUP BY jb.ID_JB, poz.PRZEPLYW, sgrp.KOD_GRPAR, sgrp.ID_GRPAR "));

  TTekstBO& wj = T(qryBOPWykJB);
  wj.Wyczysc();
  wj.Dodaj(QStringLiteral(" SELECT  jb.ID_JB, poz.PRZEPLYW "));
  kolumnyWyk(wj, QString());
  wj.Dodaj({QStringLiteral(" FROM KX_PWYK_J_POZ poz "), QStringLiteral(" JOIN KX_PWYK_J pwyk ON poz.ID_PWYK_J = pwyk.ID_PWYK_J "),
            QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=pwyk.ID_JB "), QStringLiteral(" JOIN KX_PWYK u ON pwyk.ID_PWYK=u.ID_PWYK ")});
  wj.Dodaj(zadanie);
  wj.Dodaj(QStringLiteral(" WHERE pwyk.ID_PWYK IN (") + listaWersji + QStringLiteral(") "));
  BudowaInne::Dolacz(wj, opcje);
  wj.Dodaj(QStringLiteral(" GROUP BY jb.ID_JB, poz.PRZEPLYW "));

  // Execution by group follows the master on unit, flow and group id; the two unit-level queries
  // follow it on unit and flow.
  Detal(R.qryBOxPWyk, qryBOxGrP, QStringLiteral("ID_JB;PRZEPLYW;ID_GRPAR"));
  Detal(qryBOPoZJB, qryBOxGrP, QStringLiteral("ID_JB;PRZEPLYW"));
  Detal(qryBOPWykJB, qryBOxGrP, QStringLiteral("ID_JB;PRZEPLYW"));
  Zbiory.insert(QStringLiteral("frxDGrPar"), &qryBOxGrP);
  Detal(tblJB, qryBOxGrP, QStringLiteral("ID_JB"));
  // the rows first: the details are linked on their fields
  Otworz(qryBOxGrP);
  Otworz(qryBOPWykJB);
  Otworz(R.qryBOxPWyk);
  Otworz(qryBOPoZJB);
}

// Expenses by classification level and paragraph group.
void TBudowaDrukuBO::SetQryBOxGrPKlas() {
  // The levels are found as substrings of O.poziom1.
  const bool par = O.poziom1.contains(QStringLiteral("paragraf"));
  const bool zadanie = O.poziom1.contains(QStringLiteral("zadanie"));
  const bool e = O.Opcja(u'e');
  const bool nadrzJB = O.jbParent;
  const bool zJB = O.poziom1J;
  const bool zadN = O.zadaniaNadrz;
  // Maps KOD_0 codes to order digits, and any unlisted code to '0', so those sort first. Example:
  // 'd1C' becomes '3'.
  const QString kolejG = QStringLiteral(" case sgrp.KOD_0    when 'd1Pr' then '1'    when 'd1Po' then '2'    when 'd1C' then '3'  "
                                        "  when 'd2Pr' then '4'    when 'd2Po' then '5'    when 'd2C' then '6'    else '0'    end");
  TTekstBO& t = T(qryBOxGrP);
  t.Wyczysc();
  // Here Zmniejszenie keeps its negative sign, unlike in KolumnyZmian.
  t.Dodaj({QStringLiteral(" SELECT "),
           QStringLiteral(" SUM(CASE WHEN (uchw.ID_UCHWALY <> :ID_UCHWALY) THEN poz.WARTOSC ELSE 0 END) PlanPoZ, "),
           QStringLiteral(" SUM(CASE WHEN (uchw.ID_UCHWALY = :ID_UCHWALY) AND (poz.WARTOSC < 0) THEN poz.WARTOSC ELSE 0 END) Zmniejszenie, "),
           QStringLiteral(" SUM(CASE WHEN (uchw.ID_UCHWALY = :ID_UCHWALY) AND (poz.WARTOSC >= 0) THEN poz.WARTOSC ELSE 0 END) Zwiekszenie, "),
           QStringLiteral(" SUM(poz.WARTOSC) WARTOSC, ")});
  if (e) t.Dodaj(kolejG + QStringLiteral(" as KOLEJ_G, "));
  t.Dodaj(QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, "));
  // above the paragraph or task level the columns are empty, so that one template serves every level
  t.Dodaj(par ? QStringLiteral(" poz.PAR, poz.PAR4, ") : QStringLiteral(" '' AS PAR, '' AS PAR4, "));
  // The parent unit takes precedence over the unit itself. With neither, constants keep the column
  // names, so one template reads every variant.
  if (nadrzJB)
    t.Dodaj({QStringLiteral(" jb.KOD_PARENT KOD_JB, "), QStringLiteral(" jb.ID_PARENT ID_JB, ")});
  else if (zJB)
    t.Dodaj({QStringLiteral(" jb.KOD_JB, "), QStringLiteral(" jb.ID_JB, ")});
  else
    t.Dodaj({QStringLiteral(" '' AS KOD_JB, "), QStringLiteral(" 0 AS ID_JB, ")});
  if (zadanie) {
    // Parent-task columns appear only with both the task level and zadN.
    if (zadN) t.Dodaj({QStringLiteral(" zadN.KOD_Z as KOD_ZN, "), QStringLiteral(" zadN.ID_ZADANIA ID_ZN, ")});
    t.Dodaj({QStringLiteral(" zad.KOD_Z, "), QStringLiteral(" zad.ID_ZADANIA, ")});
  } else {
    t.Dodaj(QStringLiteral(" '' AS KOD_Z, "));
  }
  t.Dodaj({QStringLiteral(" sgrp.KOD_GRPAR, sgrp.KOD_0 "), QStringLiteral(" ")});
  t.Dodaj({QStringLiteral(" FROM KX_BUDZET_J_POZ poz "), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
           QStringLiteral(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY ")});
  t.Dodaj(BudowaInne::ZadaniePozycji());
  // The parent-task join depends on zadN alone, so it is present even without the task level.
  if (zadN)
    t.Dodaj({QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zadN ON (zadN.ID_ZADANIA=zad.ZAD_PARENT "),
             QStringLiteral(" and (:DATAH between zadN.DATAH_OD and zadN.DATAH_DO) and (zadN.ID_UCHWALY>=0) ) ")});
  // Option e reads group set RODZAJ 2 and adds KOLEJ_G above; group validity is tested on :DATAH.
  t.Dodaj({QStringLiteral(" LEFT OUTER JOIN V_KX_S_JB jb ON jb.ID_JB=bj.ID_JB "), QStringLiteral(" JOIN KX_GRUPY_PAR grp ON grp.PAR=poz.PAR "),
           e ? QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=2 ")
             : QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "),
           QStringLiteral("   AND (:DATAH BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')) "),
           QStringLiteral(" ")});
  // Two parentheses are opened. The inner one holds the version alternatives and closes on the
  // daneUbR line; the outer one closes right after. Example without daneUbR: " WHERE ((bj.IDSPRAW
  // IN ( ... ) ) ) AND poz.PRZEPLYW = 'W' ".
  t.Dodaj({QStringLiteral(" WHERE ((bj.IDSPRAW IN ( "), BudowaInne::kOJ});
  if (!O.Plan() && O.zmW == 1) {
    t.Dodaj({QStringLiteral(" OR bj.IDSPRAW IN( "), QStringLiteral(" SELECT IDSPRAW FROM KX_BUDZET_J bj "),
             QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ")});
    if (O.jbZm == 1) t.Dodaj(BudowaInne::kJBZm);
    t.Dodaj(BudowaInne::UchwalyPrzed() + QStringLiteral(") "));
  }
  t.Dodaj(O.daneUbR ? QStringLiteral("OR (bj.ROK = :RokU AND bj.STATUS = :StatusU) ) ") : QStringLiteral(" ) "));
  t.Dodaj({QStringLiteral(" ) "), QStringLiteral(" AND poz.PRZEPLYW = 'W' ")});
  if (O.typyJ.Aktywny()) BudowaInne::Dolacz(t, BudowaInne::LiniaListy(O.typyJ.lista, QStringLiteral("jb.TYP_JB"), QStringLiteral("I_TJ")));
  if (O.rodzajeZadW.Aktywny())
    BudowaInne::Dolacz(t, BudowaInne::LiniaListy(O.rodzajeZadW.lista, QStringLiteral("zad.GRUPA_WZP"), QStringLiteral("I_RZ")));
  // Keeps only positions whose task belongs, on :DATAH, to one of the selected task groups; the
  // values are bound under I_GZ.
  if (O.grupyZadW.Aktywny()) {
    QVariantMap p;
    O.grupyZadW.lista.Wiaz(p, QStringLiteral("I_GZ"));
    t.Dodaj(QStringLiteral(" AND poz.ID_ZADANIA IN( SELECT ID_ZADANIA FROM KX_GRUPY_Z WHERE (:DATAH BETWEEN DATA_OD AND DATA_DO) AND ") +
                O.grupyZadW.lista.Warunek(QStringLiteral("ID_GRZ"), QStringLiteral("I_GZ")) + QStringLiteral(" ) "),
            p);
  }
  if (O.rozdzialy.Aktywny())
    BudowaInne::Dolacz(t, BudowaInne::LiniaListy(O.rozdzialy.lista, QStringLiteral("poz.ROZDZIAL"), QStringLiteral("I_RD")));
  t.Dodaj(QStringLiteral(" "));
  // grouped by the expressions: the database does not group by the names of the select list
  QString grupuj = e ? QStringLiteral(" GROUP BY") + kolejG + QStringLiteral(", poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, ")
                     : QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, ");
  // The grouping repeats the selected expressions; the constant columns of absent levels need no
  // grouping.
  if (par) grupuj += QStringLiteral(" poz.PAR, poz.PAR4, ");
  if (nadrzJB)
    grupuj += QStringLiteral(" jb.KOD_PARENT,  jb.ID_PARENT, ");
  else if (zJB)
    grupuj += QStringLiteral(" jb.KOD_JB,  jb.ID_JB, ");
  if (zadanie) {
    if (zadN) grupuj += QStringLiteral(" zadN.KOD_Z,  zadN.ID_ZADANIA, ");
    grupuj += QStringLiteral(" zad.KOD_Z,  zad.ID_ZADANIA, ");
  }
  t.Dodaj(grupuj + QStringLiteral(" sgrp.KOD_GRPAR, sgrp.KOD_0 "));
  // The order may use select-list names such as KOLEJ_G, KOD_JB and KOD_ZN alongside the table
  // columns.
  QString kolejnosc = e ? QStringLiteral(" ORDER BY KOLEJ_G, poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, ")
                        : QStringLiteral(" ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, ");
  if (nadrzJB) kolejnosc += QStringLiteral(" jb.KOD_PARENT, ");
  kolejnosc += QStringLiteral(" KOD_JB, ");
  if (par) kolejnosc += QStringLiteral(" poz.PAR, poz.PAR4, ");
  if (zadanie) {
    if (zadN) kolejnosc += QStringLiteral(" KOD_ZN, ");
    kolejnosc += QStringLiteral(" zad.KOD_Z, ");
  }
  t.Dodaj(kolejnosc + QStringLiteral(" sgrp.KOD_GRPAR "));

  Zbiory.insert(QStringLiteral("frxDGrPar"), &qryBOxGrP);
  // The dictionaries follow the group rows; the task and paragraph dictionaries only when those
  // levels are selected.
  BudowaInne::SlownikiZa(*this, qryBOxGrP, {&tblJB, &tblDzial, &tblRozdz});
  if (zadanie) BudowaInne::SlownikiZa(*this, qryBOxGrP, {&tblZadania});
  if (par) BudowaInne::SlownikiZa(*this, qryBOxGrP, {&tblParD, &tblParW});
  Otworz(qryBOxGrP);
}
