/*
 * Builds SQL pieces for the overall budget prints from text the print run already holds: the six
 * dotation sum columns or the dotation-paragraph condition, the plan by task kind taken from the
 * main query's lines, the plan after changes keyed by parent task, and the master links of the
 * plan-after-changes lookups. The dotation columns use one kind number 0..5 to index the
 * task-group codes, the paragraph-group codes and the option lists, so all three must keep the
 * same order. Paragraph codes chosen in the settings come back as named parameters beside the text
 * for the caller to bind.
 */
#include "korvex/budget/dtmBudzetODrukZapytania.h"

#include "korvex/budget/BudzetOUstawienia.h"
#include "korvex/budget/dmBudzetJdruk.h"

namespace BudzetOZapytania {

namespace {
// Appended after each dotation column, so the composed SQL holds one column per line.
const QString kCrLf = QStringLiteral("\r\n");
}

// Indexed by dotation kind: the code of kind k picks the task group in that column's condition and
// is also the column-name suffix, e.g. kind 0 with no rodzaj gives the column PlanPoZ_D1Po.
const std::array<QString, kRodzajeDotacji>& KodyGrupZadan() {
  static const std::array<QString, kRodzajeDotacji> k{QStringLiteral("D1Po"), QStringLiteral("D1Pr"),
                                                      QStringLiteral("D1C"),  QStringLiteral("D2Po"),
                                                      QStringLiteral("D2Pr"), QStringLiteral("D2C")};
  return k;
}

// Paragraph-group code per kind, in the same kind order as KodyGrupZadan, because setGrZadSQL
// pairs the two by index.
const std::array<QString, kRodzajeDotacji>& KodyGrupParagrafow() { return BudzetOUstawienia::KodyStandardowe(); }

// sposob 1 selects the standalone mode. For kind k the expense paragraph list is read under the
// k-th key of KodyDotacji and the revenue list under key k+6; a key absent from paragrafy yields
// an empty list.
TOpcjeDotacji OpcjeDotacji(const BudzetOUstawienia::TUstawieniaDotacji& u) {
  TOpcjeDotacji o;
  o.samodzielnie = u.sposob == 1;
  o.grupyZadan = u.grupyZadan;
  const auto& kody = BudzetOUstawienia::KodyDotacji();
  for (int k = 0; k < kRodzajeDotacji; ++k) {
    o.parW[k] = u.paragrafy.value(kody[k]);
    o.parD[k] = u.paragrafy.value(kody[k + kRodzajeDotacji]);
  }
  return o;
}

// Except for kind F, the text begins with ", " so it extends an existing select list with one SUM
// column per kind. The caller binds the DOTk_i values from parametry as well as :DATA_U, :DATAH
// and, depending on rodzaj, :ID_UCHWALY.
TTekstSql setGrZadSQL(const QString& przeplyw, const QString& rodzaj, const TOpcjeDotacji& o,
                      const QString& fPrzeplywy) {
  TTekstSql w;
  // Kind F binds nothing. A position passes when its paragraph belongs to a paragraph group coded
  // as one of the six dotation kinds and its PAR4 is listed in that group's PAR4Gset.
  if (rodzaj == QLatin1String("F")) {
    // the same in both modes of the choice
    w.tekst = QStringLiteral(
        " AND (SELECT COUNT(*) FROM KX_GRUPY_PAR grp JOIN KX_S_GRUPY_PAR_X grps ON grp.ID_GRPAR = grps.ID_GRPAR "
        "WHERE grps.KOD_0 IN ('d1Pr','d1Po', 'd1C','d2Pr','d2Po', 'd2C') "
        "AND grp.PAR=poz.PAR AND grps.PAR4Gset LIKE '%'||poz.PAR4||'%')>0 ");
    return w;
  }
  QString kwota = QStringLiteral("poz.WARTOSC");
  QString f = przeplyw;
  // For a source share the amount is the share itself, and the flow tested is the print's own
  // flows. The paragraph restriction then applies only when fPrzeplywy is exactly "W".
  if (przeplyw.startsWith(u'Z')) {
    kwota = QStringLiteral("zk.KWOTA");
    f = fPrzeplywy;
  }
  const auto& Dk = KodyGrupZadan();
  const auto& dk = KodyGrupParagrafow();
  std::array<QString, kRodzajeDotacji> P;
  for (int k = 0; k < kRodzajeDotacji; ++k) {
    // The restriction applies only to expenses in standalone mode. The expense list takes
    // precedence and the revenue list is the fallback. Example: kind 2 with two paragraphs yields
    // " AND (poz.PAR IN (:DOT2_0, :DOT2_1 ) ) " and binds DOT2_0 and DOT2_1 to the two codes.
    if (o.samodzielnie && f == QLatin1String("W")) {
      const QStringList& lista = !o.parW[k].isEmpty() ? o.parW[k] : o.parD[k];
      if (!lista.isEmpty()) {
        QStringList nazwy;
        for (int i = 0; i < lista.size(); ++i) {
          const QString n = QStringLiteral("DOT%1_%2").arg(k).arg(i);
          nazwy << u':' + n;
          w.parametry.insert(n, lista[i]);
        }
        P[k] = QStringLiteral(" AND (poz.PAR IN (") + nazwy.join(QStringLiteral(", ")) + QStringLiteral(" ) ) ");
      } else {
        // no paragraph chosen: the standard dotation paragraph group of the kind
        P[k] = QStringLiteral(
                   " AND (poz.PAR IN (SELECT grp.PAR FROM KX_GRUPY_PAR grp "
                   "JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=1 AND sgrp.PRZEPLYW = "
                   "poz.PRZEPLYW AND (:DATAH BETWEEN sgrp.DATA_OD and sgrp.DATA_DO)) WHERE sgrp.KOD_0 = '") +
               dk[k] + QStringLiteral("' ) ) ");
      }
    }
    // Always appended, even when P[k] is otherwise empty, because it closes the parenthesis that
    // the standalone column opens before the task condition.
    P[k] += QStringLiteral(" )");
  }
  QString nazwa = QStringLiteral("PlanPoZ");
  QString x;
  // Increases and decreases count only this resolution's change shares, split by sign. The
  // decrease negates the share so it prints positive: a share of -500 adds 500 to Zmniejszenie.
  // With an empty rodzaj the column is PlanPoZ and carries no extra condition.
  if (rodzaj == QLatin1String("P")) {
    nazwa = QStringLiteral("Zwiekszenie");
    x = QStringLiteral("(zk.KWOTA >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND ");
  } else if (rodzaj == QLatin1String("M")) {
    nazwa = QStringLiteral("Zmniejszenie");
    x = QStringLiteral("(zk.KWOTA < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) AND ");
    kwota = QStringLiteral("-zk.KWOTA");
  } else if (rodzaj == QLatin1String("wd")) {
    nazwa = QStringLiteral("Wyk_NaDz");
    x = QStringLiteral("(bj.ID_PWYK = :ID_WykD) AND ");
  }
  // Tasks whose task group and dictionary entry are both valid on :DATA_U. The kind's group code
  // is appended to this text separately for each column.
  const QString T = QStringLiteral(
      "SELECT ID_ZADANIA FROM KX_GRUPY_Z grz JOIN KX_S_GRUPYZ sgrz ON sgrz.ID_GRZ = grz.ID_GRZ WHERE (:DATA_U BETWEEN "
      "grz.DATA_OD AND grz.DATA_DO) AND (:DATA_U BETWEEN sgrz.DATA_OD AND sgrz.DATA_DO) AND ");
  // Whitespace only, used to align continuation lines in the composed text.
  const QString wciecie29(29, u' ');
  for (int k = 0; k < kRodzajeDotacji; ++k) {
    const QString zadania = QStringLiteral("zad.ID_ZADANIA IN (") + T + QStringLiteral(" (sgrz.KOD_0 = '") + Dk[k] +
                            QStringLiteral("')) ");
    // In standalone mode a position counts when its task is in the kind's task group and it meets
    // the paragraph restriction. Otherwise its paragraph must be in the kind's paragraph group
    // valid on :DATA_U with its PAR4 in PAR4Gset, and the task-group condition is added only when
    // grupyZadan is set.
    if (o.samodzielnie) {
      w.tekst += QStringLiteral(", SUM(CASE WHEN ") + x + u'(' + zadania + P[k] + QStringLiteral(" THEN ") + kwota +
                 QStringLiteral(" ELSE 0 END) as ") + nazwa + u'_' + Dk[k] + kCrLf;
    } else {
      const QString Tk = o.grupyZadan ? zadania + QStringLiteral("AND ") + kCrLf + wciecie29 : QString();
      w.tekst += QStringLiteral(", SUM(CASE WHEN (") + x + Tk +
                 QStringLiteral("poz.PAR IN (SELECT grp.PAR FROM KX_GRUPY_PAR grp JOIN KX_S_GRUPY_PAR_X grps ON "
                                "grp.ID_GRPAR = grps.ID_GRPAR ") +
                 kCrLf + wciecie29 + QStringLiteral("WHERE grps.KOD_0 = '") + dk[k] +
                 QStringLiteral("' AND (:DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO) AND grp.PAR=poz.PAR ") + kCrLf +
                 QString(32, u' ') + QStringLiteral("AND grps.PAR4Gset LIKE '%'||poz.PAR4||'%')  ) THEN ") + kwota +
                 QStringLiteral(" ELSE 0 END) as ") + nazwa + u'_' + Dk[k] + kCrLf;
    }
  }
  return w;
}

// Only the select list is built here. Every line from the one holding the position table's FROM
// onward is copied, so the main query's joins, filters and parameters carry over. Each line
// containing ORDER is dropped because this query sets its own order. If no line holds that FROM,
// nothing is copied.
QStringList setTypZadSQL(const QStringList& linieBO, bool zmiana, bool zmienione) {
  QStringList l{QStringLiteral(" SELECT poz.PRZEPLYW, zad.GRUPA_WZP, sgrz.NAZWA AS NAZ_WZP, ")};
  // For a change resolution the plan splits into this resolution's increases, its decreases (made
  // positive) and PlanPoZ, which sums every other version.
  if (zmiana)
    l << QStringLiteral(
             " SUM(CASE WHEN (poz.WARTOSC >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN poz.WARTOSC ELSE 0 END) AS "
             "Zwiekszenie, ")
      << QStringLiteral(
             " SUM(CASE WHEN (poz.WARTOSC < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN -poz.WARTOSC ELSE 0 END) AS "
             "Zmniejszenie, ")
      << QStringLiteral(" SUM(CASE WHEN bj.ID_UCHWALY<>:ID_UCHWALY THEN poz.WARTOSC ELSE 0 END) AS PlanPoZ, ");
  l << QStringLiteral(" SUM(poz.WARTOSC) AS \"Plan\" ");
  bool kopiuj = false, wstawiono = false;
  for (const QString& s : linieBO) {
    if (!kopiuj && s.contains(QLatin1String("FROM KX_BUDZET_J_POZ poz"))) kopiuj = true;
    if (!kopiuj || s.contains(QLatin1String("ORDER"))) continue;
    l << s;
    // Inserted once, directly after the first line holding the version subselect, so the earlier
    // versions widen that condition through an OR. WhereUchwalyPrzed supplies the
    // earlier-resolution condition.
    if (zmiana && zmienione && !wstawiono &&
        s.contains(QLatin1String("SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW="))) {
      // the earlier adopted plans of the year, which PlanPoZ needs
      l << QStringLiteral(" OR bj.IDSPRAW IN( ") << QStringLiteral(" SELECT IDSPRAW FROM KX_BUDZET_J bj ")
        << QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ")
        << dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true) +
               QStringLiteral(") ");
      wstawiono = true;
    }
  }
  l << QStringLiteral(" GROUP BY poz.PRZEPLYW, GRUPA_WZP, NAZ_WZP ")
    << QStringLiteral(" ORDER BY PRZEPLYW, GRUPA_WZP, NAZ_WZP ");
  return l;
}

// Rekeys the KOD_Z lookup to the parent task. The first line selects the parent's code as KOD_ZN,
// lines from the first FROM on are copied, and GROUP and ORDER lines switch to the parent code. An
// empty input gives an empty list.
QStringList UstawPoZZadaniaNadrzedne(const QStringList& linieKodZ) {
  QStringList l;
  if (linieKodZ.isEmpty()) return l;
  QString pierwsza = linieKodZ.first();
  l << pierwsza.replace(QLatin1String("zad.KOD_Z"), QLatin1String("zadN.KOD_Z AS KOD_ZN"));
  bool od = false, zlaczono = false;
  for (const QString& s : linieKodZ) {
    if (!od && s.contains(QLatin1String("FROM"))) od = true;
    if (!od) continue;
    // only a WHERE of the statement itself, not one of a subquery further right
    const int where = s.indexOf(QLatin1String("WHERE"));
    // The parent join is inserted once, just before that WHERE, and takes the parent version valid
    // on :DATAH. If no line qualifies, no join is added.
    if (!zlaczono && where >= 0 && where <= 3) {
      l << QStringLiteral(" JOIN KX_ZADANIA zadN ON (zad.ZAD_PARENT=zadN.ID_ZADANIA ")
        << QStringLiteral(" and (:DATAH between zadN.DATAH_OD and zadN.DATAH_DO) and (zadN.ID_UCHWALY>=0) ) ");
      zlaczono = true;
    }
    QString c = s;
    if (c.contains(QLatin1String("GROUP")) || c.contains(QLatin1String("ORDER")))
      c.replace(QLatin1String("zad.KOD_Z"), QLatin1String("zadN.KOD_Z"));
    l << c;
  }
  return l;
}

// Renames every occurrence of KOD_Z in the key text to KOD_ZN, matching the alias that
// UstawPoZZadaniaNadrzedne gives the parent code.
QString KluczeZadanNadrzednych(const QString& kluczePlanKodZ) {
  QString k = kluczePlanKodZ;
  return k.replace(QLatin1String("KOD_Z"), QLatin1String("KOD_ZN"));
}

// Each pair holds a lookup query name and the qryBO lookup field whose key fields link that query
// to its master.
const QList<QPair<QString, QString>>& LookupyPoZ() {
  static const QList<QPair<QString, QString>> l{
      {QStringLiteral("qryBOPoZD"), QStringLiteral("PlanD")},     {QStringLiteral("qryBOPoZR"), QStringLiteral("PlanR")},
      {QStringLiteral("qryBOPoZP"), QStringLiteral("PlanP")},     {QStringLiteral("qryBOPoZKodZ"), QStringLiteral("PlanKodZ")},
      {QStringLiteral("qryBOPoZJB"), QStringLiteral("PlanJB")},   {QStringLiteral("qryBOPoZPJB"), QStringLiteral("PlanPJB")},
      {QStringLiteral("qryBOPoZSum"), QStringLiteral("PlanSum")}, {QStringLiteral("qryBOPoZ"), QStringLiteral("Plan")}};
  return l;
}

// operator[] adds an entry for any lookup not yet in the map. A lookup field missing from
// kluczePol leaves pola empty.
void UstawPowiazaniaPoZ(QMap<QString, TPowiazanie>& powiazania, const QMap<QString, QString>& kluczePol) {
  for (const auto& [zapytanie, pole] : LookupyPoZ()) {
    TPowiazanie& p = powiazania[zapytanie];
    if (!p.master.isEmpty()) continue;
    p.master = QStringLiteral("dsBO");
    p.pola = kluczePol.value(pole);
  }
}

}  // namespace BudzetOZapytania
