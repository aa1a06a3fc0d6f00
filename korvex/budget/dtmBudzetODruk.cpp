/*
 * Builds the print queries of the overall budget and opens most of them: the previous year's plan
 * from KX_BUDZET_J_POZ, the expected execution from KX_PWYK_J_POZ, and their breakdowns by
 * paragraph group. SetmemParDr first fills memParDr with the reference dates and the
 * execution-version ids. SetQryBOUbR then sets FBezRozdzialu, which SetQryBOPWyk, SetQryBOxPWyk,
 * SetQryBOxU and BezRozdzialu read afterwards. Every builder assembles its SQL from line lists and
 * passes it to ustawZapytanie, which records the query's key list in klucze_ and binds parameters.
 * OtworzZapytanie opens a query and can write a timing line to TraceLinie.
 */
#include "korvex/budget/dtmBudzetODruk.h"

#include <QDateTime>

#include "korvex/shell/uConstSlw.h"
#include "platform/db/Connection.h"

namespace {

// Both strings close a SUM(CASE WHEN ...) column that an earlier condition line began, and the
// caller appends the alias. They differ only in leading spaces, so the SQL is the same.
const QString kKoniec = QStringLiteral("         then poz.WARTOSC else 0 end) as ");
const QString kKoniecWyk = QStringLiteral("           then poz.WARTOSC else 0 end) as ");
// Appended to a CASE condition, it keeps only rows whose kind-0 group code is one of the two
// listed. It refers to sgrp, so the query must also contain the join from liniePodzialuR.
const QString kBiezace = QStringLiteral(" AND sgrp.KOD_0 in ('B000', 'DB00')");

// The join to the paragraph groups of kind 0 of the current and property parts.
QStringList liniePodzialuR() {
  // The plain JOIN after the outer join makes the group row required. A position whose paragraph
  // has no kind-0 group of the same flow, with one of the four codes and valid on :DATAH, drops
  // out of the whole query, not only out of the columns that use kBiezace.
  return {QStringLiteral(" LEFT OUTER JOIN KX_GRUPY_PAR grp on poz.PAR = grp.PAR"),
          QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 AND sgrp.PRZEPLYW = "
                         "poz.PRZEPLYW"),
          QStringLiteral("                          AND sgrp.KOD_0 in ('M000', 'DM00', 'B000', 'DB00')"),
          QStringLiteral("                          AND (:DATAH BETWEEN sgrp.DATA_OD and sgrp.DATA_DO))")};
}

// An invalid date gives an empty string rather than text, so callers decide what to print for a
// missing date.
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

}  // namespace

// Builds the six header lines of a print. Missing top dates print "BRAK". The three execution
// dates print "brak" unless their version id is positive and the date is valid, so a version found
// with no readable date still prints "brak". trybDokumentow 1 selects word 1 of
// SlowaUchwalDecyzji, and any other value selects word 0.
QStringList MemoParDr(const TParDr& p, int trybDokumentow) {
  auto duza = [](const QDate& d) { return d.isValid() ? data(d) : QStringLiteral("BRAK"); };
  auto mala = [](const QDate& d, int id) { return id > 0 && d.isValid() ? data(d) : QStringLiteral("brak"); };
  return {QStringLiteral("Stan na dzień:            ") + duza(p.dataStan),
          uConstSlw::SlowaUchwalDecyzji[trybDokumentow == 1 ? 1 : 0] + QStringLiteral(" budżetowa z dnia: ") +
              duza(p.dataUchwB),
          QStringLiteral("Projekt z dnia:           ") + duza(p.dataProj),
          QStringLiteral("Wykonanie za ub. rok: z dnia     ") + mala(p.dataWykUbR, p.idWykUbR),
          QStringLiteral("Wykonanie na dzień:              ") + mala(p.dataWykNaDz, p.idWykNaDz),
          QStringLiteral("Przewidywane wykonanie na dzień: ") + mala(p.dataPWyk, p.idPWyk)};
}

// Each query gets its own name so that the timing lines written by OtworzZapytanie can tell the
// queries apart.
TdtmBudzetODruk::TdtmBudzetODruk(db::Connection& db) : db_(db) {
  const std::pair<db::ReadOnlySqlQuery*, const char*> nazwy[] = {
      {&qryBOUbR, "qryBOUbR"},       {&qryBOUbRJB, "qryBOUbRJB"},       {&qryBOUbRD, "qryBOUbRD"},
      {&qryBOUbRR, "qryBOUbRR"},     {&qryBOUbRP, "qryBOUbRP"},         {&qryBOUbRKodZ, "qryBOUbRKodZ"},
      {&qryBOUbRSum, "qryBOUbRSum"}, {&qryBOUbRZrF, "qryBOUbRZrF"},     {&qryBOPWyk, "qryBOPWyk"},
      {&qryBOPWykJB, "qryBOPWykJB"}, {&qryBOPWykD, "qryBOPWykD"},       {&qryBOPWykR, "qryBOPWykR"},
      {&qryBOPWykP, "qryBOPWykP"},   {&qryBOPWykKodZ, "qryBOPWykKodZ"}, {&qryBOPWykSum, "qryBOPWykSum"},
      {&qryBOxPWyk, "qryBOxPWyk"},   {&qryBOxGrPSumPWyk, "qryBOxGrPSumPWyk"}, {&qryBOxU, "qryBOxU"}};
  for (const auto& [q, n] : nazwy) q->setName(QString::fromLatin1(n));
}

// With option '2' the reference year is the budget year, otherwise the year before. For example,
// rokB 2024 gives 2024 with '2' and 2023 without it.
int TdtmBudzetODruk::RokOdniesienia() const { return K.Opcja(u'2') ? K.rokB : K.rokB - 1; }

// Queries are grouped by task code instead of by paragraph when option 'Z' is on or when
// poziomIndeks is 10 or 11.
bool TdtmBudzetODruk::CzyPoziomZadan() const {
  return K.Opcja(u'Z') || K.poziomIndeks == 10 || K.poziomIndeks == 11;
}

// Without option '1' only the state date and the single execution version are taken from K, and
// the other dates and ids stay empty or zero.
void TdtmBudzetODruk::SetmemParDr() {
  TParDr p;
  p.dataStan = K.dataU;
  p.dataPWyk = K.dataPWyk;
  p.idPWyk = K.idPWyk;
  if (K.Opcja(u'1')) {
    // Resolutions whose typSpr is not "KX" look up acts of the budget year itself. "KX"
    // resolutions use the reference year.
    const int rok = K.typSpr.trimmed() != QLatin1String("KX") ? K.rokB : RokOdniesienia();
    // Returns a DATA_U of a KX resolution with the given subtype and year. When no row matches,
    // the empty QVariant converts to an invalid date.
    auto dataAktu = [&](int podtyp) {
      return db_
          .value(QStringLiteral("SELECT FIRST (1) DATA_U FROM KX_UCHWALY WHERE TYPSPR = 'KX' AND PODTYP = :P AND "
                                "ROKB = :R"),
                 {{QStringLiteral("P"), podtyp}, {QStringLiteral("R"), QString::number(rok)}})
          .toDate();
    };
    // Takes the latest status-9 execution version dated on or before d. An invalid d, or no
    // matching row, yields 0, and 0 later means "brak" in MemoParDr and matches no ID_PWYK in the
    // version IN lists.
    auto wersja = [&](const QDate& d) {
      if (!d.isValid()) return 0;
      return db_
          .value(QStringLiteral("SELECT FIRST (1) ID_PWYK FROM KX_PWYK WHERE STATUS = 9 AND DATA_PWYK <= :D ORDER BY "
                                "DATA_PWYK DESC"),
                 {{QStringLiteral("D"), d}})
          .toInt();
    };
    auto dataWersji = [&](int id) {
      return db_.value(QStringLiteral("SELECT DATA_PWYK FROM KX_PWYK WHERE ID_PWYK = :ID"), {{QStringLiteral("ID"), id}})
          .toDate();
    };
    p.dataStan = K.parDataStan;
    p.dataUchwB = dataAktu(0);
    p.dataProj = dataAktu(8);
    // The previous year's execution is the version valid on the last day of the year before the
    // reference year. For example, rokB 2024 without option '2' gives a reference year of 2023 and
    // looks up 2022-12-31.
    p.idWykUbR = wersja(QDate(RokOdniesienia() - 1, 12, 31));
    p.idWykNaDz = wersja(K.parDataWyk);
    p.idPWyk = wersja(K.parDataPWyk);
    // The dates are read back from the chosen versions, so the memo shows the date of the version
    // actually used, not the requested date. A zero id skips the lookup and leaves the date
    // invalid.
    p.dataPWyk = p.idPWyk > 0 ? dataWersji(p.idPWyk) : QDate();
    p.dataWykUbR = p.idWykUbR > 0 ? dataWersji(p.idWykUbR) : QDate();
    p.dataWykNaDz = p.idWykNaDz > 0 ? dataWersji(p.idWykNaDz) : QDate();
  }
  // parametryDat and parametryWersji read memParDr, so this must run before the query builders for
  // the current settings.
  memParDr = p;
}

// Binds the standard parameters by name, ignoring case. For example, a query that uses :StatusU
// looks up "STATUSU" and gets 9, and :RokU gets the reference year as a string. Parameters the map
// does not know are left as they were.
void TdtmBudzetODruk::SetParamsSQL(db::SqlQuery& q) const {
  const QVariantMap std{{QStringLiteral("KOLEJ_U"), K.kolejU},
                        {QStringLiteral("DATA_U"), K.dataUOD},
                        {QStringLiteral("DATAH"), K.dataUOD},
                        {QStringLiteral("IDSPRAW"), K.idSpraw},
                        {QStringLiteral("ROK"), QString::number(K.rokB)},
                        {QStringLiteral("ROKB"), QString::number(K.rokB)},
                        {QStringLiteral("STATUSU"), 9},
                        {QStringLiteral("ID_UCHWALY"), K.idUchwaly},
                        {QStringLiteral("ROKU"), QString::number(RokOdniesienia())}};
  for (const QString& n : q.paramNames()) {
    // The map keys are upper case, so a mixed-case name only matches after toUpper.
    const auto it = std.find(n.toUpper());
    if (it != std.end()) q.setParam(n, it.value());
  }
}

// These are the three cut-off dates of the plan columns, bound as :D1, :D2 and :D3.
QVariantMap TdtmBudzetODruk::parametryDat() const {
  return {{QStringLiteral("D1"), memParDr.dataStan},
          {QStringLiteral("D2"), memParDr.dataUchwB},
          {QStringLiteral("D3"), memParDr.dataProj}};
}

// Without option '1' only :V0 is needed, because the builders then put just ":V0" in their IN
// list. With it, the three versions fill :V0, :V1 and :V2.
QVariantMap TdtmBudzetODruk::parametryWersji() const {
  if (!K.Opcja(u'1')) return {{QStringLiteral("V0"), K.idPWyk}};
  return {{QStringLiteral("V0"), memParDr.idWykUbR},
          {QStringLiteral("V1"), memParDr.idWykNaDz},
          {QStringLiteral("V2"), memParDr.idPWyk}};
}

// The query is closed before its SQL is replaced. The standard parameters are bound first and the
// given ones after, so a given value wins. SetQryBOUbR relies on this to bind ROK to the reference
// year instead of rokB. klucze_ keeps the key list per query address, so a rebuilt query replaces
// its old entry.
void TdtmBudzetODruk::ustawZapytanie(db::ReadOnlySqlQuery& q, const QStringList& linie, const QString& klucze,
                                     const QVariantMap& parametry) {
  q.close();
  q.setSql(linie.join(u'\n'));
  klucze_[&q] = klucze;
  SetParamsSQL(q);
  for (auto it = parametry.begin(); it != parametry.end(); ++it)
    if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
}

// Builds and opens the previous-year plan queries at seven levels from the same column, join and
// WHERE lists, plus a funding-source query when option 'F' is on. Kinds 8, 9 and 10 add ID_JB to
// the grouping and as the first key.
void TdtmBudzetODruk::SetQryBOUbR(const TWarunkiDodatkowe& extra) {
  const int k = K.rodzaj;
  const bool jedn = k == 8 || k == 9 || k == 10;
  const QString U1 = jedn ? QStringLiteral("bj.ID_JB, ") : QString();
  const QString U2 = jedn ? QStringLiteral("ID_JB;") : QString();
  // FBezRozdzialu is set only here, and the later builders and BezRozdzialu read it, so this
  // method must run before them.
  FBezRozdzialu = !K.poziom.contains(QStringLiteral("rozdział"));
  const QString R2 = FBezRozdzialu ? QString() : QStringLiteral("poz.ROZDZIAL, ");
  const QString R3 = FBezRozdzialu ? QString() : QStringLiteral(";ROZDZIAL");
  const bool zPar = K.poziom.contains(QStringLiteral("paragraf"));
  const bool zad = K.poziom.contains(QStringLiteral("zadanie"));
  const QString P2 = zPar ? QStringLiteral("poz.PAR, poz.PAR4, ") : QString();
  const QString P3 = zPar ? QStringLiteral(";PAR;PAR4") : QString();
  const QString Z2 = zad ? QStringLiteral("zad.KOD_Z, ") : QString();
  const QString Z3 = zad ? QStringLiteral(";KOD_Z") : QString();
  const bool f = K.Opcja(u'f'), R = K.Opcja(u'R'), M = K.Opcja(u'M'), o1 = K.Opcja(u'1');
  // Option 'f' joins the funding source of each position and adds its type as ID_UCHWALY, both to
  // the columns and to the grouping and key lists. An inner JOIN to KX_S_ZRFIN drops positions
  // with no matching source.
  const QStringList Jf = f ? QStringList{QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA_K zk ON poz.IDD = zk.IDD "),
                                         QStringLiteral(" JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF ")}
                           : QStringList{};
  const QString Gf = f ? QStringLiteral(", szrf.ID_TYP ") : QString();
  const QString Lf = f ? QStringLiteral(";ID_UCHWALY") : QString();
  const QStringList liniaF = f ? QStringList{QStringLiteral(", szrf.ID_TYP AS ID_UCHWALY ")} : QStringList{};
  QString S0 = QStringLiteral(", SUM(poz.WARTOSC) as PlanPoZ ");
  if (M) S0 += QStringLiteral(", SUM(CASE WHEN zad.TYP_PG = 'P' THEN poz.WARTOSC ELSE 0 END) AS PlanPoZ_P ");
  // Without option 'R' the column still exists as a constant 0, so the column set stays the same
  // either way.
  const QStringList B = R ? QStringList{QStringLiteral(", SUM(case when sgrp.KOD_0 in ('B000', 'DB00')"),
                                        kKoniecWyk + QStringLiteral("PlanPoZ_B ")}
                          : QStringList{QStringLiteral(", 0 AS PlanPoZ_B ")};
  QStringList D;
  if (o1) {
    const QString d[] = {QStringLiteral(":D1"), QStringLiteral(":D2"), QStringLiteral(":D3")};
    // Each column becomes two lines: the condition, then the closing text with the alias. The
    // minus form sums the negated values, so a reduction comes out positive.
    auto kol = [&](const QString& warunek, const QString& nazwa, bool minus = false) {
      D << QStringLiteral(", SUM(case when ") + warunek;
      D << (minus ? QStringLiteral("         then -poz.WARTOSC else 0 end) as ") : kKoniec) + nazwa + u' ';
    };
    kol(QStringLiteral("U.DATA_U <= ") + d[0], QStringLiteral("Plan_UPoZ"));
    kol(QStringLiteral("(poz.WARTOSC > 0) AND (U.DATA_U <= ") + d[0] + u')', QStringLiteral("Plan_UPoZzw"));
    // For example, positions of +100 and -30 dated on or before :D1 give Plan_UPoZ 70, Plan_UPoZzw
    // 100 and Plan_UPoZzm 30.
    kol(QStringLiteral("(poz.WARTOSC < 0) AND (U.DATA_U <= ") + d[0] + u')', QStringLiteral("Plan_UPoZzm"), true);
    kol(QStringLiteral("U.DATA_U <= ") + d[1], QStringLiteral("Plan_UUchw"));
    kol(QStringLiteral("U.DATA_U <= ") + d[2], QStringLiteral("Plan_UProj"));
    const char* nazwy[] = {"Plan_UPoZ", "Plan_UUchw", "Plan_UProj"};
    // The '_B' columns add the group-code condition and need the group join that F gets below when
    // option 'R' is on.
    if (R)
      for (int i = 0; i < 3; ++i) kol(QStringLiteral("U.DATA_U <= ") + d[i] + kBiezace, QString::fromLatin1(nazwy[i]) + QStringLiteral("_B"));
    if (M)
      for (int i = 0; i < 3; ++i)
        kol(QStringLiteral("zad.TYP_PG = 'P' AND U.DATA_U <= ") + d[i], QString::fromLatin1(nazwy[i]) + QStringLiteral("_P"));
    if (M && R)
      for (int i = 0; i < 3; ++i)
        kol(QStringLiteral("zad.TYP_PG = 'P' AND U.DATA_U <= ") + d[i] + kBiezace,
            QString::fromLatin1(nazwy[i]) + QStringLiteral("_P_B"));
  }
  QStringList F{QStringLiteral(" FROM KX_BUDZET_J_POZ poz "), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ")};
  F << Jf;
  F << QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")
    << QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA ")
    << QStringLiteral(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) ");
  if (R) F << liniePodzialuR();
  // :StatusU is bound to 9 by SetParamsSQL. The caller's extra lines follow and must each begin
  // with AND.
  QStringList W{QStringLiteral(" WHERE "), QStringLiteral(" bj.STATUS = :StatusU "), QStringLiteral(" AND bj.ROK = :ROK "),
                QStringLiteral(" AND U.DATA_U <= :DATA_U ")};
  W << extra.linie;

  QVariantMap par = extra.parametry;
  // ROK is inserted after the caller's parameters and overrides the standard rokB, so bj.ROK is
  // compared with the reference year. For example, rokB 2024 without option '2' gives "2023".
  par.insert(parametryDat());
  par.insert(QStringLiteral("ROK"), QString::number(RokOdniesienia()));
  // The line order is head, source type, current part, date columns, joins, WHERE, then GROUP BY.
  // The column fragments each start with a comma, so they only fit after a head whose last column
  // has no trailing comma.
  auto zbuduj = [&](db::ReadOnlySqlQuery& q, const QString& glowa, const QString& grupa, const QString& porzadek,
                    const QString& klucze) {
    QStringList l{glowa};
    l << liniaF << B << D << F << W << grupa + Gf + u' ';
    if (!porzadek.isEmpty()) l << porzadek;
    ustawZapytanie(q, l, klucze, par);
  };
  const bool zadania = CzyPoziomZadan();
  zbuduj(qryBOUbR,
         QStringLiteral(" SELECT poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW") + S0,
         QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW"), {},
         QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA;ID_JB") + Lf);
  zbuduj(qryBOUbRJB, QStringLiteral(" SELECT bj.ID_JB, poz.PRZEPLYW") + S0, QStringLiteral(" GROUP BY bj.ID_JB, poz.PRZEPLYW"),
         {}, QStringLiteral("ID_JB;PRZEPLYW") + Lf);
  zbuduj(qryBOUbRD, QStringLiteral(" SELECT ") + U1 + QStringLiteral("poz.DZIAL, poz.PRZEPLYW") + S0,
         QStringLiteral(" GROUP BY ") + U1 + QStringLiteral("poz.DZIAL, poz.PRZEPLYW"), {},
         U2 + QStringLiteral("PRZEPLYW;DZIAL") + Lf);
  zbuduj(qryBOUbRR, QStringLiteral(" SELECT ") + U1 + QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW") + S0 + Gf + u' ',
         QStringLiteral(" GROUP BY ") + U1 + QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW"), {},
         U2 + QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL") + Lf);
  if (zadania)
    zbuduj(qryBOUbRP,
           QStringLiteral(" SELECT ") + U1 + QStringLiteral("poz.DZIAL, ") + R2 + QStringLiteral("zad.KOD_Z, poz.PAR, poz.PAR4, poz.PRZEPLYW") + S0,
           QStringLiteral(" GROUP BY ") + U1 + QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, ") + R2 +
               QStringLiteral("zad.KOD_Z, poz.PAR, poz.PAR4"),
           {}, U2 + QStringLiteral("PRZEPLYW;DZIAL") + R3 + QStringLiteral(";KOD_Z;PAR;PAR4") + Lf);
  else
    zbuduj(qryBOUbRP, QStringLiteral(" SELECT ") + U1 + QStringLiteral("poz.DZIAL, ") + R2 + QStringLiteral("poz.PAR, poz.PAR4, poz.PRZEPLYW") + S0,
           QStringLiteral(" GROUP BY ") + U1 + QStringLiteral("poz.DZIAL, ") + R2 + QStringLiteral("poz.PAR, poz.PAR4, poz.PRZEPLYW"), {},
           U2 + QStringLiteral("PRZEPLYW;DZIAL") + R3 + QStringLiteral(";PAR;PAR4") + Lf);
  // At the task level the paragraphs are left out of the grouping, so the task-code query sums
  // over them.
  const QString p2 = zadania ? QString() : P2;
  const QString p3 = zadania ? QString() : P3;
  zbuduj(qryBOUbRKodZ, QStringLiteral(" SELECT ") + U1 + QStringLiteral("poz.PRZEPLYW, poz.DZIAL, ") + R2 + p2 + QStringLiteral("zad.KOD_Z") + S0,
         QStringLiteral(" GROUP BY ") + U1 + QStringLiteral("poz.PRZEPLYW, poz.DZIAL, ") + R2 + p2 + QStringLiteral("zad.KOD_Z"),
         QStringLiteral(" ORDER BY ") + U1 + QStringLiteral("poz.PRZEPLYW, poz.DZIAL, ") + R2 + p2 + QStringLiteral("zad.KOD_Z "),
         U2 + QStringLiteral("PRZEPLYW;DZIAL") + R3 + p3 + QStringLiteral(";KOD_Z") + Lf);
  {
    // the sum by flow: no source-type column, the source join stays
    QStringList l{QStringLiteral(" SELECT poz.PRZEPLYW") + S0};
    l << B << D << F << W << QStringLiteral(" GROUP BY poz.PRZEPLYW ");
    ustawZapytanie(qryBOUbRSum, l, QStringLiteral("PRZEPLYW"), par);
  }
  QList<db::ReadOnlySqlQuery*> otwierane{&qryBOUbR, &qryBOUbRJB, &qryBOUbRD, &qryBOUbRR, &qryBOUbRP, &qryBOUbRKodZ, &qryBOUbRSum};
  if (K.Opcja(u'F')) {
    // Swaps the position value for the source amount in the column lines, so the current-part and
    // date columns of this query sum zk.KWOTA.
    auto zk = [](QStringList l) {
      for (QString& s : l) s.replace(QStringLiteral("poz.WARTOSC"), QStringLiteral("zk.KWOTA"));
      return l;
    };
    QStringList l{QStringLiteral(" SELECT ") + U1 + QStringLiteral("poz.PRZEPLYW, poz.DZIAL, ") + R2 + p2 + Z2 +
                  QStringLiteral("szrf.KOD_ZRFIN")};
    l << liniaF << zk(B) << zk(D);
    // The query starts from KX_ZADANIA_K, so only positions that have source rows appear. Its
    // :DATA_U and the :DATAH of the other queries are both bound to K.dataUOD.
    l << QStringLiteral(" FROM KX_ZADANIA_K zk ") << QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON poz.IDD = zk.IDD ")
      << QStringLiteral(" JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF ")
      << QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW ")
      << QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ") << QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")
      << QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA ")
      << QStringLiteral(" AND (:DATA_U BETWEEN zad.DATAH_OD AND zad.DATAH_DO) AND (zad.ID_UCHWALY>=0) ) ");
    // the current-part columns need the groups' join, and the source type its grouping
    if (R) l << liniePodzialuR();
    l << W;
    if (zadania) {
      l << QStringLiteral(" GROUP BY ") + U1 + QStringLiteral("poz.PRZEPLYW, poz.DZIAL, ") + R2 + Z2 + QStringLiteral("szrf.KOD_ZRFIN ") + Gf;
      l << QStringLiteral(" ORDER BY ") + U1 + QStringLiteral("poz.PRZEPLYW, poz.DZIAL, ") + R2 + QStringLiteral("zad.KOD_Z, szrf.KOD_ZRFIN ");
    } else {
      const QString lista = U1 + QStringLiteral("poz.PRZEPLYW, poz.DZIAL, ") + R2 + P2 + Z2 + QStringLiteral("szrf.KOD_ZRFIN ");
      l << QStringLiteral(" GROUP BY ") + lista + Gf << QStringLiteral(" ORDER BY ") + lista;
    }
    // The source code column is not part of the keys, so several rows can share one key.
    ustawZapytanie(qryBOUbRZrF, l, U2 + QStringLiteral("PRZEPLYW;DZIAL") + R3 + (zadania ? QString() : P3) + Z3, par);
    otwierane << &qryBOUbRZrF;
  }
  // Queries are opened in list order and only after all have been built.
  for (db::ReadOnlySqlQuery* q : otwierane) OtworzZapytanie(*q);
}

// Builds and opens the expected-execution queries at the same levels as SetQryBOUbR, taking each
// level's sum over the versions in the IN list. It reads FBezRozdzialu as SetQryBOUbR left it.
void TdtmBudzetODruk::SetQryBOPWyk(const TWarunkiDodatkowe& extra) {
  const int k = K.rodzaj;
  const bool jedn = k == 8 || k == 9 || k == 10;
  const QString U1 = jedn ? QStringLiteral("bj.ID_JB, ") : QString();
  const QString U2 = jedn ? QStringLiteral("ID_JB;") : QString();
  const QString R2 = FBezRozdzialu ? QString() : QStringLiteral("poz.ROZDZIAL, ");
  const QString R3 = FBezRozdzialu ? QString() : QStringLiteral(";ROZDZIAL");
  const bool f = K.Opcja(u'f'), R = K.Opcja(u'R'), M = K.Opcja(u'M'), o1 = K.Opcja(u'1'), o4 = K.Opcja(u'4');
  const QString Gf = f ? QStringLiteral(", szrf.ID_TYP ") : QString();
  const QString Lf = f ? QStringLiteral(";ID_UCHWALY") : QString();
  const QStringList liniaF = f ? QStringList{QStringLiteral(", szrf.ID_TYP AS ID_UCHWALY ")} : QStringList{};
  const QStringList B = R ? QStringList{QStringLiteral(", SUM(case when sgrp.KOD_0 in ('B000', 'DB00')"),
                                        QStringLiteral("           then poz.WARTOSC else 0 end) as PlanWyk_B ")}
                          : QStringList{QStringLiteral(", 0 AS PlanWyk_B ")};
  QStringList body;
  const QString v[] = {QStringLiteral(":V0"), QStringLiteral(":V1"), QStringLiteral(":V2")};
  const char* nazwy[] = {"Wyk_UbR", "Wyk_NaDz", "Wyk_PWyk"};
  auto kol = [&](const QString& poczatek, const QString& koniec) { body << poczatek << koniec; };
  // Under option '1' each version gets its own column set, selected by bj.ID_PWYK, so one pass
  // returns the previous year's execution, the execution to date and the expected execution
  // together.
  if (o1) {
    for (int i = 0; i < 3; ++i)
      kol(QStringLiteral(", SUM(case when bj.ID_PWYK = ") + v[i], kKoniecWyk + QString::fromLatin1(nazwy[i]) + u' ');
    // Option '4' adds columns limited to positions whose PAR4 is '0', both in total and for the
    // listed group codes.
    if (o4)
      for (int i = 0; i < 3; ++i) {
        kol(QStringLiteral(", SUM(case when bj.ID_PWYK = ") + v[i] + kBiezace + QStringLiteral(" AND poz.PAR4 = '0' "),
            kKoniecWyk + QString::fromLatin1(nazwy[i]) + QStringLiteral("_B4 "));
        kol(QStringLiteral(", SUM(CASE WHEN bj.ID_PWYK = ") + v[i] + QStringLiteral(" AND poz.PAR4 = '0' "),
            QStringLiteral("      THEN poz.WARTOSC ELSE 0 END) AS ") + QString::fromLatin1(nazwy[i]) + QStringLiteral("4 "));
      }
    if (R)
      for (int i = 0; i < 3; ++i)
        kol(QStringLiteral(", SUM(case when bj.ID_PWYK = ") + v[i] + kBiezace, kKoniecWyk + QString::fromLatin1(nazwy[i]) + QStringLiteral("_B "));
    if (M)
      for (int i = 0; i < 3; ++i)
        kol(QStringLiteral(", SUM(case when zad.TYP_PG = 'P' AND bj.ID_PWYK = ") + v[i],
            kKoniecWyk + QString::fromLatin1(nazwy[i]) + QStringLiteral("_P "));
    if (M && R)
      for (int i = 0; i < 3; ++i)
        kol(QStringLiteral(", SUM(case when zad.TYP_PG = 'P' AND bj.ID_PWYK = ") + v[i] + kBiezace,
            kKoniecWyk + QString::fromLatin1(nazwy[i]) + QStringLiteral("_P_B "));
  }
  body << QStringLiteral(" FROM KX_PWYK_J_POZ poz ") << QStringLiteral(" JOIN KX_PWYK_J bj on poz.ID_PWYK_J = bj.ID_PWYK_J ")
       << QStringLiteral(" JOIN KX_PWYK u ON bj.ID_PWYK=u.ID_PWYK ");
  // The source join here goes from the position id ID_PWYK_J_POZ to zk.IDD, whereas the plan
  // queries use poz.IDD.
  if (f)
    body << QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA_K zk ON poz.ID_PWYK_J_POZ = zk.IDD ")
         << QStringLiteral(" JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF ");
  body << QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")
       << QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA ")
       << QStringLiteral(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) ");
  // the fourth-digit current columns read the groups as the current-part columns do
  if (R || (o1 && o4)) body << liniePodzialuR();
  // The IN list must match parametryWersji. Without option '1' only :V0 exists, so both depend on
  // the same option test.
  body << QStringLiteral(" WHERE bj.ID_PWYK IN (") + (o1 ? QStringLiteral(":V0, :V1, :V2") : QStringLiteral(":V0")) +
              QStringLiteral(") ");
  body << extra.linie;

  QVariantMap par = extra.parametry;
  par.insert(parametryWersji());
  const bool zadania = CzyPoziomZadan();
  // The qryBOPWykSum call passes false, so that query gets no source-type column, which matches
  // its grouping without Gf.
  auto zbuduj = [&](db::ReadOnlySqlQuery& q, const QString& glowa, const QString& grupa, const QString& porzadek,
                    const QString& klucze, bool zLiniaF = true) {
    QStringList l{glowa};
    l << B;
    if (zLiniaF) l << liniaF;
    l << body << grupa;
    if (!porzadek.isEmpty()) l << porzadek;
    ustawZapytanie(q, l, klucze, par);
  };
  const QString suma = QStringLiteral(", SUM(poz.WARTOSC) as PlanWyk ");
  zbuduj(qryBOPWykJB, QStringLiteral(" SELECT bj.ID_JB, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanWyk "),
         QStringLiteral(" GROUP BY bj.ID_JB,poz.PRZEPLYW ") + Gf, {}, QStringLiteral("ID_JB;PRZEPLYW") + Lf);
  zbuduj(qryBOPWyk,
         QStringLiteral(" SELECT poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW") + suma,
         QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW ") + Gf, {},
         QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA;ID_JB") + Lf);
  zbuduj(qryBOPWykSum, QStringLiteral(" SELECT poz.PRZEPLYW") + suma, QStringLiteral(" GROUP BY poz.PRZEPLYW "), {},
         QStringLiteral("PRZEPLYW"), false);
  zbuduj(qryBOPWykD, QStringLiteral(" SELECT ") + U1 + QStringLiteral("poz.DZIAL, poz.PRZEPLYW") + suma,
         QStringLiteral(" GROUP BY ") + U1 + QStringLiteral("poz.DZIAL, poz.PRZEPLYW ") + Gf, {}, U2 + QStringLiteral("PRZEPLYW;DZIAL") + Lf);
  zbuduj(qryBOPWykR, QStringLiteral(" SELECT ") + U1 + QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW") + suma,
         QStringLiteral(" GROUP BY ") + U1 + QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW ") + Gf, {},
         U2 + QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL") + Lf);
  if (zadania)
    zbuduj(qryBOPWykP, QStringLiteral(" SELECT ") + U1 + QStringLiteral("poz.DZIAL, ") + R2 + QStringLiteral("zad.KOD_Z, poz.PAR, poz.PAR4, poz.PRZEPLYW") + suma,
           QStringLiteral(" GROUP BY ") + U1 + QStringLiteral("poz.DZIAL, ") + R2 + QStringLiteral("zad.KOD_Z, poz.PAR, poz.PAR4, poz.PRZEPLYW ") + Gf, {},
           U2 + QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;KOD_Z") + Lf);
  else
    zbuduj(qryBOPWykP, QStringLiteral(" SELECT ") + U1 + QStringLiteral("poz.DZIAL, ") + R2 + QStringLiteral("poz.PAR, poz.PAR4, poz.PRZEPLYW") + suma,
           QStringLiteral(" GROUP BY ") + U1 + QStringLiteral("poz.DZIAL, ") + R2 + QStringLiteral("poz.PAR, poz.PAR4, poz.PRZEPLYW ") + Gf, {},
           U2 + QStringLiteral("PRZEPLYW;DZIAL") + R3 + QStringLiteral(";PAR;PAR4") + Lf);
  const QString kz = zadania ? QStringLiteral("poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, zad.KOD_Z")
                             : QStringLiteral("poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z");
  zbuduj(qryBOPWykKodZ, QStringLiteral(" SELECT ") + U1 + kz + QStringLiteral(", sum(poz.WARTOSC) as PlanWyk "),
         QStringLiteral(" GROUP BY ") + U1 + kz + u' ' + Gf, QStringLiteral(" ORDER BY ") + U1 + kz + u' ',
         U2 + (zadania ? QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;KOD_Z") : QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;KOD_Z")) + Lf);
  for (db::ReadOnlySqlQuery* q : {&qryBOPWyk, &qryBOPWykSum, &qryBOPWykJB, &qryBOPWykD, &qryBOPWykR, &qryBOPWykP, &qryBOPWykKodZ})
    OtworzZapytanie(*q);
}

// Prepares the execution query for one flow broken down by paragraph group, and builds and opens a
// per-group sum across divisions. A position counts for a group when its PAR4 appears in the
// group's PAR4Gset. tryb is 1 for kinds 8, 9 and 10, which adds the unit code. It is 2 for kinds 0
// and 2. Any other kind adds no GROUP BY or ORDER BY tail.
void TdtmBudzetODruk::SetQryBOxPWyk(QChar przeplyw, const TWarunkiDodatkowe& extra) {
  const int k = K.rodzaj;
  const int tryb = (k == 8 || k == 9 || k == 10) ? 1 : (k == 0 || k == 2) ? 2 : 0;
  const QString R2 = FBezRozdzialu ? QString() : QStringLiteral("poz.ROZDZIAL, ");
  const QString R3 = FBezRozdzialu ? QString() : QStringLiteral("; ROZDZIAL");
  // The membership test is a substring match built with LIKE and concatenation. It is also part of
  // the group join, so positions outside every group's set are dropped.
  const QString czlonek = QStringLiteral("(sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')");
  QStringList glowa{QStringLiteral(" SELECT SUM(CASE WHEN ") + czlonek, QStringLiteral("  THEN poz.WARTOSC ELSE 0 END) WARTOSC, poz.PRZEPLYW, "),
                    QStringLiteral(" poz.DZIAL, ") + R2};
  if (tryb == 1) glowa << QStringLiteral(" jb.KOD_JB, ");
  glowa << QStringLiteral(" sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ");
  QStringList body;
  const QString v[] = {QStringLiteral(":V0"), QStringLiteral(":V1"), QStringLiteral(":V2")};
  const char* nazwy[] = {"Wyk_UbR", "Wyk_NaDz", "Wyk_PWyk"};
  if (K.Opcja(u'1')) {
    for (int i = 0; i < 3; ++i)
      body << QStringLiteral(", SUM(case when bj.ID_PWYK = ") + v[i] << QStringLiteral("  AND ") + czlonek
           << kKoniecWyk + QString::fromLatin1(nazwy[i]) + u' ';
    if (K.Opcja(u'M'))
      for (int i = 0; i < 3; ++i)
        body << QStringLiteral(", SUM(case when zad.TYP_PG = 'P' AND bj.ID_PWYK = ") + v[i] + (i == 0 ? QStringLiteral("  AND ") : QStringLiteral(" AND ")) + czlonek
             << kKoniecWyk + QString::fromLatin1(nazwy[i]) + QStringLiteral("_P ");
  }
  body << QStringLiteral(" FROM KX_GRUPY_PAR grp ") << QStringLiteral(" JOIN KX_PWYK_J_POZ poz ON grp.PAR=poz.PAR ")
       << QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 ")
       << QStringLiteral("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND ") + czlonek + QStringLiteral(") ")
       << QStringLiteral(" JOIN KX_PWYK_J bj ON poz.ID_PWYK_J = bj.ID_PWYK_J ")
       << QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA ")
       << QStringLiteral(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) ")
       << QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ") << QStringLiteral(" WHERE 1=1 ")
       << QStringLiteral(" AND poz.PRZEPLYW=:PRZEPLYW ")
       << QStringLiteral(" AND bj.ID_PWYK IN (") + (K.Opcja(u'1') ? QStringLiteral(":V0, :V1, :V2") : QStringLiteral(":V0")) +
              QStringLiteral(") ");
  body << extra.linie;
  QStringList ogon;
  const QString grupy = QStringLiteral("sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ");
  if (tryb == 1)
    ogon << QStringLiteral(" GROUP BY jb.KOD_JB, poz.PRZEPLYW, poz.DZIAL, ") + R2 + grupy
         << QStringLiteral(" ORDER BY jb.KOD_JB, poz.PRZEPLYW, poz.DZIAL, ") + R2 + QStringLiteral("sgrp.KOD_GRPAR ");
  else if (tryb == 2)
    ogon << QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, ") + R2 + grupy
         << QStringLiteral(" ORDER BY poz.PRZEPLYW, poz.DZIAL, ") + R2 + QStringLiteral("sgrp.KOD_GRPAR ");
  QVariantMap par = extra.parametry;
  par.insert(parametryWersji());
  // The flow character is bound as a one-character string to :PRZEPLYW.
  par.insert(QStringLiteral("PRZEPLYW"), QString(przeplyw));
  const QString klucze = (tryb == 1 ? QStringLiteral(" KOD_JB; PRZEPLYW; DZIAL") : QStringLiteral(" PRZEPLYW; DZIAL")) + R3 +
                         QStringLiteral("; KOD_GRPAR");
  ustawZapytanie(qryBOxPWyk, glowa + body + ogon, klucze, par);
  // This sum reuses the same body and so keeps the same filters and version columns, but it drops
  // division and chapter. ORDER BY 2, 3 sorts by PRZEPLYW and then KOD_GRPAR, the second and third
  // columns of this head.
  QStringList suma{QStringLiteral("SELECT SUM(poz.WARTOSC) WARTOSC, poz.PRZEPLYW, "), QStringLiteral("sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ")};
  suma << body << QStringLiteral("GROUP BY poz.PRZEPLYW, ") << QStringLiteral("sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ")
       << QStringLiteral(" ORDER BY 2, 3 ");
  ustawZapytanie(qryBOxGrPSumPWyk, suma, QStringLiteral("PRZEPLYW;KOD_GRPAR"), par);
  // Of the two queries built here, only the sum query is opened. qryBOxPWyk is left prepared.
  OtworzZapytanie(qryBOxGrPSumPWyk);
}

// Builds the plan query by paragraph group around a body given by the caller. That body must bring
// the remaining columns, the FROM part with the uchw, bj, poz, sgrp, zad and jb aliases, and a
// WHERE clause that the following AND lines extend. tryb 1 adds the unit code to the grouping and
// keys.
void TdtmBudzetODruk::SetQryBOxU(int tryb, const QStringList& body, const QVariantMap& parametryBody) {
  const QString R2 = FBezRozdzialu ? QString() : QStringLiteral("poz.ROZDZIAL, ");
  const QString R3 = FBezRozdzialu ? QString() : QStringLiteral("; ROZDZIAL");
  const QString grupy = QStringLiteral("sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ");
  const QString grupa = tryb == 1 ? QStringLiteral(" GROUP BY jb.KOD_JB, poz.PRZEPLYW, poz.DZIAL, ") + R2 + grupy
                                  : QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, ") + R2 + grupy;
  // The quoted alias keeps its case in SQL. The constant '0' is column 1, the last sort key.
  QStringList l{QStringLiteral(" SELECT '0' AS \"Column\", ")};
  int kolumny = 0;
  if (K.Opcja(u'1')) {
    const QString d[] = {QStringLiteral(":D1"), QStringLiteral(":D2"), QStringLiteral(":D3")};
    const char* nazwy[] = {"Plan_UPoZ", "Plan_UUchw", "Plan_UProj"};
    for (int i = 0; i < 3; ++i)
      l << QStringLiteral(" SUM(case when uchw.DATA_U <= ") + d[i] + QStringLiteral(" AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')")
        << kKoniec + QString::fromLatin1(nazwy[i]) + QStringLiteral(", ");
    kolumny = 3;
    if (K.Opcja(u'M')) {
      for (int i = 0; i < 3; ++i)
        l << QStringLiteral(" SUM(case when zad.TYP_PG = 'P' AND uchw.DATA_U <= ") + d[i] +
                 QStringLiteral(" AND (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')")
          << kKoniec + QString::fromLatin1(nazwy[i]) + QStringLiteral("_P, ");
      kolumny = 6;
    }
  }
  // :RokU gets the reference year and :StatusU gets 9 from SetParamsSQL, and :Data_U gets
  // K.dataUOD.
  l << body << QStringLiteral(" AND bj.ROK = :RokU ") << QStringLiteral(" AND bj.STATUS = :StatusU ")
    << QStringLiteral(" AND uchw.DATA_U <= :Data_U ") << grupa;
  // For example, option '1' without 'M' gives n = 3, so ORDER BY is 6, 7, 8, 9, 1 with chapters
  // and 6, 7, 9, 1 without them. With 'M' as well, n is 6 and the positions become 9, 10, 11, 12.
  const int n = kolumny;  // the columns before the body's own shift its ORDER BY positions
  if (FBezRozdzialu)
    l << QStringLiteral(" ORDER BY %1, %2, %3, 1 ").arg(3 + n).arg(4 + n).arg(6 + n);
  else
    l << QStringLiteral(" ORDER BY %1, %2, %3, %4, 1 ").arg(3 + n).arg(4 + n).arg(5 + n).arg(6 + n);
  QVariantMap par = parametryBody;
  par.insert(parametryDat());
  const QString klucze = (tryb == 1 ? QStringLiteral(" KOD_JB; PRZEPLYW; DZIAL") : QStringLiteral(" PRZEPLYW; DZIAL")) + R3 +
                         QStringLiteral("; KOD_GRPAR");
  // The query is prepared but not opened here.
  ustawZapytanie(qryBOxU, l, klucze, par);
}

// Strips the chapter from a SQL line list and its key list when the print has no chapter level.
// "poz.ROZDZIAL," is removed from every line before the first line containing FROM, and from any
// GROUP or ORDER line. ";ROZDZIAL" is removed from ORDER lines and from the keys. Lines in
// between, such as WHERE conditions, are left unchanged.
void TdtmBudzetODruk::BezRozdzialu(QStringList& linie, QString& klucze) const {
  if (!FBezRozdzialu) return;
  bool przedFrom = true;
  for (QString& l : linie) {
    // The flag is cleared before the check, so the FROM line itself is only edited if it also
    // contains GROUP or ORDER.
    if (l.contains(QStringLiteral("FROM"))) przedFrom = false;
    if (przedFrom || l.contains(QStringLiteral("GROUP")) || l.contains(QStringLiteral("ORDER")))
      l.remove(QStringLiteral("poz.ROZDZIAL,"));
    if (l.contains(QStringLiteral("ORDER"))) l.remove(QStringLiteral(";ROZDZIAL"));
  }
  klucze.remove(QStringLiteral(";ROZDZIAL"));
}

// Produces an AND condition that keeps a position when its paragraph belongs to one of the groups
// bound as :prefix0, :prefix1 and so on, and its PAR4 is in that group's PAR4Gset. For example, 2
// groups with the prefix G give IN (:G0, :G1). With zero groups the list is NULL, IN (NULL) is
// never true, and the count is 0, so no row passes.
QString TdtmBudzetODruk::WarunekGrupParagrafow(int liczbaGrup, const QString& prefiks) {
  QStringList p;
  for (int i = 0; i < liczbaGrup; ++i) p << u':' + prefiks + QString::number(i);
  if (p.isEmpty()) p << QStringLiteral("NULL");
  return QStringLiteral(" AND (SELECT COUNT(*) FROM KX_GRUPY_PAR grp JOIN KX_S_GRUPY_PAR_X grps ON grp.ID_GRPAR = "
                        "grps.ID_GRPAR WHERE grp.ID_GRPAR IN (") +
         p.join(QStringLiteral(", ")) +
         QStringLiteral(") AND grp.PAR=poz.PAR AND grps.PAR4Gset LIKE '%'||poz.PAR4||'%')>0 ");
}

// The open is timed whether or not tracing is on. When tracing is on, the name is padded with dots
// to 18 characters and the record count with spaces to 15, so the lines line up. For example, "
// qryBOUbR" gets 8 dots.
void TdtmBudzetODruk::OtworzZapytanie(db::SqlQuery& q) {
  const QTime start = QTime::currentTime();
  q.open();
  const QTime koniec = QTime::currentTime();
  if (!Trace) return;
  QString nazwa = QStringLiteral("  ") + q.name();
  while (nazwa.size() < 18) nazwa += u'.';
  QString liczba = QString::number(q.recordCount());
  while (liczba.size() < 15) liczba += u' ';
  TraceLinie << nazwa + QStringLiteral(" START: ") + start.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" END: ") +
                    koniec.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" DURATION: ") +
                    QTime(0, 0).addMSecs(start.msecsTo(koniec)).toString(QStringLiteral("HH:mm:ss.zzz")) +
                    QStringLiteral(" Records: ") + liczba;
}
