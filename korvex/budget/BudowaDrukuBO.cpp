/*
 * Builds and opens the SQL datasets of one budget-execution print run. Each query's text is held
 * in teksty_ as a TTekstBO (lines plus named parameters), keyed by the query's address. Przygotuj
 * resets state from the options O and writes default texts. BudujRodzaj picks the builder for the
 * print kind, and DodajOpcje appends option conditions to chosen queries and to lista1/lista2.
 * PoBudowie derives the dependent lookup texts, binds parameters through R (the TdtmBudzetODruk
 * the builder works with), links details to qryBO by the key lists in klucze, opens what has text
 * and filters qryBO by flow. Przypisz then hands the datasets named in Zbiory to the report,
 * giving an empty dataset for any query left without usable text.
 */
#include "korvex/budget/BudowaDrukuBO.h"

#include "korvex/budget/BudzetODrukWykonanie.h"
#include "korvex/budget/dmBudzetJdruk.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/report/Report.h"

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// The position's task valid on the print date.
QStringList ZadaniePozycji() {
  return {S(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
          S(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) ")};
}

// The paragraph is current (B) rather than property (M).
QStringList TestBM() {
  return {S("                       JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 AND "
            "sgrp.PRZEPLYW = poz.PRZEPLYW "),
          S("                                       AND (:DATAH BETWEEN sgrp.DATA_OD and sgrp.DATA_DO)) "),
          S("                       WHERE sgrp.KOD_0 in ('B000', 'DB00')) ")};
}

// Keys are upper-cased on the way in, and insert replaces an existing key, so a later value for
// the same name wins whatever its case.
void Scal(QVariantMap& cel, const QVariantMap& z) {
  for (auto it = z.begin(); it != z.end(); ++it) cel.insert(it.key().toUpper(), it.value());
}

}  // namespace

// Lines pile up in call order; parameters merge through Scal.
void TTekstBO::Dodaj(const QString& linia, const QVariantMap& p) {
  linie << linia;
  Scal(parametry, p);
}

// Each query gets a name for the trace and error messages, and is collected in wszystkie_ so that
// Przygotuj can close and detach all of them.
TBudowaDrukuBO::TBudowaDrukuBO(db::Connection& db, TdtmBudzetODruk& ref) : db_(db), R(ref) {
  // names for the trace and for error messages
  const std::initializer_list<std::pair<db::SqlQuery*, const char*>> nazwy{
      {&qryBO, "qryBO"},
      {&qryBOPR, "qryBOPR"},
      {&qryBOx, "qryBOx"},
      {&qryBOx1, "qryBOx1"},
      {&qryBOxz, "qryBOxz"},
      {&qryBOxGrP, "qryBOxGrP"},
      {&qryBOxGrP0, "qryBOxGrP0"},
      {&qryBOxGrPSum, "qryBOxGrPSum"},
      {&qryBOxGrPSumU, "qryBOxGrPSumU"},
      {&qryBOr, "qryBOr"},
      {&qryBOZrF, "qryBOZrF"},
      {&qryBOZrFSum, "qryBOZrFSum"},
      {&qryUWdet, "qryUWdet"},
      {&qryGrZ, "qryGrZ"},
      {&qryUwPozycje, "qryUwPozycje"},
      {&qryKolumna, "qryKolumna"},
      {&qryBOPWykJB, "qryBOPWykJB"},
      {&qryBOPoZ, "qryBOPoZ"},
      {&qryBOPoZD, "qryBOPoZD"},
      {&qryBOPoZR, "qryBOPoZR"},
      {&qryBOPoZRZ, "qryBOPoZRZ"},
      {&qryBOPoZP, "qryBOPoZP"},
      {&qryBOPoZPJB, "qryBOPoZPJB"},
      {&qryBOPoZJB, "qryBOPoZJB"},
      {&qryBOPoZSum, "qryBOPoZSum"},
      {&qryBOPoZKodZ, "qryBOPoZKodZ"},
      {&qryBOPoZKodZN, "qryBOPoZKodZN"},
      {&qryBOPoZZad, "qryBOPoZZad"},
      {&qryBOPoZZrF, "qryBOPoZZrF"},
      {&tblJB, "tblJB"},
      {&tblUchwaly, "tblUchwaly"},
      {&tblZrFin, "tblZrFin"},
      {&qryTypyZrFin, "qryTypyZrFin"},
      {&tblGrPar, "tblGrPar"},
      {&tblDzial, "tblDzial"},
      {&tblRozdz, "tblRozdz"},
      {&tblZadania, "tblZadania"},
      {&tblParD, "tblParD"},
      {&tblParW, "tblParW"}};
  for (const auto& [q, n] : nazwy) {
    q->setName(QString::fromLatin1(n));
    wszystkie_ << q;
  }
}

// operator[] creates an empty text the first time a query is asked for, so every query has one; an
// empty text makes Otworz skip the query.
TTekstBO& TBudowaDrukuBO::T(db::SqlQuery& q) { return teksty_[&q]; }

// The lookups whose amounts follow an option when that option's selection applies to amounts
// (wKwotach).
QList<db::SqlQuery*> TBudowaDrukuBO::SzescLookupow() {
  return {&qryBOPoZD, &qryBOPoZR, &qryBOPoZP, &qryBOPoZJB, &qryBOPoZSum, &qryBOPoZKodZ};
}

// R's reference-year plan and expected-execution queries; Przygotuj detaches them and PoBudowie
// links the active ones to qryBO.
QList<db::SqlQuery*> TBudowaDrukuBO::ZapytaniaOdniesienia() {
  return {&R.qryBOUbR,  &R.qryBOUbRJB,  &R.qryBOUbRD,  &R.qryBOUbRR,  &R.qryBOUbRP,    &R.qryBOUbRKodZ,
          &R.qryBOUbRSum, &R.qryBOUbRZrF, &R.qryBOPWyk, &R.qryBOPWykJB, &R.qryBOPWykD, &R.qryBOPWykR,
          &R.qryBOPWykP, &R.qryBOPWykKodZ, &R.qryBOPWykSum};
}

// The task level holds with option Z or level index 10 or 11; it decides how qryBOPoZP and
// qryBOPoZKodZ group.
bool TBudowaDrukuBO::CzyPoziomZadan() const { return O.Opcja(u'Z') || O.poziomIndeks == 10 || O.poziomIndeks == 11; }

void TBudowaDrukuBO::Detal(db::Dataset& detal, db::Dataset& master, const QString& pola) {
  // The same key list serves as both master and detail fields, so the names must match in both
  // queries.
  detal.setMasterSource(&master, pola, pola);
}

// ---- binding and opening

void TBudowaDrukuBO::UstawKontekst() {
  // Ustaw calls this before R.SetParamsSQL, so the context R holds matches O at each binding.
  TKontekstDrukuO& k = R.K;
  k.rokB = O.rokB;
  k.dataU = O.dataU;
  k.dataUOD = O.dataUOD;
  k.kolejU = O.kolejU;
  k.idUchwaly = O.idUchwaly;
  k.typSpr = O.typSpr;
  k.idSpraw = O.idSpraw;
  k.rodzaj = O.rodzaj;
  k.poziom = O.poziom;
  k.poziomIndeks = O.poziomIndeks;
  k.param = O.param;
  R.Trace = O.trace;
  R.FBezRozdzialu = FBezRozdzialu;
}

// ROKU is the year before rokB, as text; the other entries bind the executive arrangement's
// resolution (date, id, order) and the current order number.
QVariantMap TBudowaDrukuBO::ParametryStandardowe() const {
  // names beyond those of SetParamsSQL: the executive arrangement's resolution and the year before
  return {{S("ROKU"), QString::number(O.rokB - 1)}, {S("DATAUOD"), O.dataUW},   {S("DATAUDO"), O.dataU},
          {S("IDUCHW"), O.idUchwUW},                {S("KOLEJU0"), O.kolejUW}, {S("KOLEJU"), O.kolejU}};
}

// Parameters are set in three layers, each overriding the one before: R.SetParamsSQL, then the
// standard names below, then the text's own parameters.
void TBudowaDrukuBO::Ustaw(db::SqlQuery& q) {
  UstawKontekst();
  const TTekstBO& t = T(q);
  q.close();
  q.setSql(t.linie.join(u'\n'));
  R.SetParamsSQL(q);
  const QVariantMap std = ParametryStandardowe();
  // Standard values go only to names the SQL actually uses.
  for (const QString& n : q.paramNames()) {
    const auto it = std.find(n);
    if (it != std.end()) q.setParam(n, it.value());
  }
  for (auto it = t.parametry.begin(); it != t.parametry.end(); ++it)
    if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
}

void TBudowaDrukuBO::Otworz(db::SqlQuery& q) {
  Ustaw(q);
  // a text no builder wrote (or the incomplete default) never reaches the database
  if (T(q).linie.isEmpty()) return;
  R.OtworzZapytanie(q);
}

// ---- option lines

TTekstBO TBudowaDrukuBO::LiniaOpcji(int n, QChar strona) const {
  // Builds the condition of option n (1..9) for side D or W; an inactive selection or an unknown n
  // gives an empty text, which every caller skips.
  TTekstBO t;
  const bool D = strona == u'D';
  auto lista = [&t](const QString& poczatek, const TWyborDruku& w, const QString& kolumna, const QString& prefiks,
                    const QString& koniec) {
    // The lambda binds the selection's keys under a prefix per option and side (O2D_, O3_ and so
    // on), so conditions of different options never share parameter names.
    if (!w.Aktywny()) return;
    QVariantMap p;
    w.lista.Wiaz(p, prefiks);
    t.Dodaj(poczatek + w.lista.Warunek(kolumna, prefiks) + koniec, p);
  };
  switch (n) {
    case 1:
      if (O.Opcja(u'f'))
        lista(S("  AND "), O.zrodla, O.zrTypZr == 1 ? S("szrf.ID_TYP") : S("szrf.ID_ZRFIN"), S("O1_"), S(" "));
      break;
    case 2:
      lista(S(" AND "), D ? O.rodzajeZadD : O.rodzajeZadW, S("zad.GRUPA_WZP"), D ? S("O2D_") : S("O2W_"), S(" "));
      break;
    case 3:
      lista(S(" AND "), O.rozdzialy, S("poz.ROZDZIAL"), S("O3_"), S(" "));
      break;
    case 4:
      lista(S(" AND "), O.zadaniaNadrzWyb, S("zad.ZAD_PARENT"), S("O4_"), S(" "));
      break;
    case 5: {
      const TWyborDruku& w = D ? O.grupyZadD : O.grupyZadW;
      if (!w.Aktywny()) break;
      const QString prefiks = D ? S("O5D_") : S("O5W_");
      QVariantMap p;
      w.lista.Wiaz(p, prefiks);
      const QString warunek = S(" WHERE (:DATAH BETWEEN DATA_OD AND DATA_DO) AND ") + w.lista.Warunek(S("ID_GRZ"), prefiks) + S(" ) ");
      // Side D puts the subquery head and its condition on two lines, side W on one.
      if (D) {
        t.Dodaj(S(" AND poz.ID_ZADANIA IN( SELECT ID_ZADANIA FROM KX_GRUPY_Z "));
        t.Dodaj(warunek, p);
      } else {
        t.Dodaj(S(" AND poz.ID_ZADANIA IN( SELECT ID_ZADANIA FROM KX_GRUPY_Z") + warunek, p);
      }
      break;
    }
    case 6:
      if (!O.czesc.trimmed().isEmpty())
        t.Dodaj(S(" AND zad.TYP_PG=:O6_TYP_PG "), {{S("O6_TYP_PG"), O.czesc.trimmed()}});
      break;
    case 7: {
      const TWyborDruku& w = D ? O.grupyParD : O.grupyParW;
      const QString prefiks = D ? S("O7D_") : S("O7W_");
      if (w.Aktywny()) {
        QVariantMap p;
        w.lista.Wiaz(p, prefiks);
        t.Dodaj(TdtmBudzetODruk::WarunekGrupParagrafow(int(w.lista.klucze.size()), prefiks), p);
      } else if (!D && O.Opcja(u'd')) {
        const BudzetOZapytania::TTekstSql d = BudzetOZapytania::setGrZadSQL(
            S("Z"), S("F"), O.dotacje, BudzetODrukWykonanie::PrzeplywyRunu(O.rodzaj, O.subVer, S("W")));
        if (!d.tekst.trimmed().isEmpty()) t.Dodaj(d.tekst, d.parametry);
      }
      break;
    }
    case 8: {
      const TWyborDruku& sumy = D ? O.sumyD : O.sumyW;
      const TWyborDruku& grupy = D ? O.grupyParD : O.grupyParW;
      // Option 8 prefers the sums selection and uses the paragraph-group selection only when the
      // sums selection is inactive.
      lista(S(" AND "), sumy.Aktywny() ? sumy : grupy, S("sgrp.ID_GRPAR"), D ? S("O8D_") : S("O8W_"), S(" "));
      break;
    }
    case 9:
      lista(S("  AND "), O.typyJ, S("jb.TYP_JB"), S("O9_"), S(" "));
      break;
    default:
      break;
  }
  return t;
}

void TBudowaDrukuBO::Dodaj(const TTekstBO& linia, std::initializer_list<db::SqlQuery*> cele) {
  // An empty condition changes nothing, not even the parameters.
  if (linia.linie.isEmpty()) return;
  for (db::SqlQuery* q : cele) {
    // Null targets are skipped, so a caller may pass a missing grouped query.
    if (!q) continue;
    TTekstBO& t = T(*q);
    t.linie << linia.linie;
    Scal(t.parametry, linia.parametry);
  }
}

void TBudowaDrukuBO::DodajDoList(const TTekstBO& linia, bool pierwsza, bool druga) {
  if (linia.linie.isEmpty()) return;
  // Picks lista1 and/or lista2; a false flag contributes nullptr, which the loop skips.
  for (TWarunkiDodatkowe* l : {pierwsza ? &lista1 : nullptr, druga ? &lista2 : nullptr}) {
    if (!l) continue;
    l->linie << linia.linie;
    Scal(l->parametry, linia.parametry);
  }
}

// Each character of kolejnosc is an option digit, applied in that order; a non-digit gives -1,
// which yields an empty line and is skipped.
void TBudowaDrukuBO::DodajOpcje(const QString& kolejnosc, QChar strona, db::SqlQuery* glowne, db::SqlQuery* grupowe) {
  const bool D = strona == u'D';
  for (const QChar c : kolejnosc) {
    const int n = c.digitValue();
    const TTekstBO linia = LiniaOpcji(n, strona);
    if (linia.linie.isEmpty()) continue;
    auto szesc = [&] {
      for (db::SqlQuery* q : SzescLookupow()) Dodaj(linia, {q});
    };
    bool wKwotach = false;
    switch (n) {
      // Routing by option: the main query always gets the condition; the grouped query, the six
      // lookups and the lists get it only as each case below allows.
      case 1:
        Dodaj(linia, {glowne});
        if (O.zrodla.wKwotach) {
          // The source choice reaches the grouped query and the lookups only when it applies to
          // amounts.
          Dodaj(linia, {grupowe});
          szesc();
        }
        break;
      case 2:
      case 5:
        Dodaj(linia, {grupowe, glowne});
        wKwotach = n == 2 ? (D ? O.rodzajeZadD : O.rodzajeZadW).wKwotach : (D ? O.grupyZadD : O.grupyZadW).wKwotach;
        if (wKwotach) {
          DodajDoList(linia, true, true);
          szesc();
        }
        break;
      case 3:
      case 4:
      case 9:
        Dodaj(linia, {glowne});
        if (n == 9) Dodaj(linia, {grupowe});
        wKwotach = n == 3 ? O.rozdzialy.wKwotach : n == 4 ? O.zadaniaNadrzWyb.wKwotach : O.typyJ.wKwotach;
        if (wKwotach) {
          DodajDoList(linia, true, true);
          szesc();
        }
        break;
      case 6:
        // Option 6 restricts every target, with no wKwotach test.
        Dodaj(linia, {glowne, grupowe});
        DodajDoList(linia, true, true);
        szesc();
        break;
      case 7:
        Dodaj(linia, {glowne});
        // the expense condition (a chosen group or the dotation paragraphs) restricts the amounts too
        if (!D || O.grupyParD.wKwotach) {
          DodajDoList(linia, false, true);
          szesc();
          Dodaj(linia, {grupowe});
          if (D) DodajDoList(linia, true, false);
        }
        break;
      case 8:
        // Option 8 touches the grouped query only.
        Dodaj(linia, {grupowe});
        break;
      default:
        break;
    }
  }
}

// ---- preparation

void TBudowaDrukuBO::Przygotuj() {
  // Everything an earlier run set is reset here; P must be filled before DomyslneTeksty, which
  // reads its pieces.
  const bool f = O.Opcja(u'f');
  // pieces of the letters
  P = {};
  P.zadNOrder = O.zadaniaNadrz ? S("zadN.KOD_Z, ") : QString();
  P.jbKod = O.jbParent ? S("jb.KOD_PARENT KOD_JB") : S("jb.KOD_JB");
  P.jbId = O.jbParent ? S("jb.ID_PARENT ID_JB") : S("bj.ID_JB");
  // With option f, amounts come from the position's source share (zk.KWOTA), joined through
  // KX_ZADANIA_K and KX_S_ZRFIN.
  P.wartosc = f ? S("zk.KWOTA AS WARTOSC") : S("poz.WARTOSC");
  P.kwota = f ? S("zk.KWOTA") : S("poz.WARTOSC");
  if (f) {
    P.t = S(", szrf.ID_TYP ");
    P.zrOrder = S(" stzf.KOD, ");
    P.zrJoins = {S(" LEFT OUTER JOIN KX_ZADANIA_K zk ON poz.IDD = zk.IDD "),
                 S(" JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF ")};
    P.typJoins = P.zrJoins;
    P.typJoins << S(" JOIN KX_S_TYPY_ZRFIN stzf ON stzf.ID_TYP = szrf.ID_TYP ");
  }
  if (O.Opcja(u'R')) P.prefix = S("RODZAJ, ");
  if (O.Opcja(u'e')) P.prefixE = S("RODZAJ, ");
  if (O.Opcja(u'4')) P.prefix += S("CASE WHEN POZ.PAR4='0' THEN '0' ELSE '1' END, ");
  if (O.Opcja(u'r')) {
    // Option r puts the task-kind code in front of any earlier prefix.
    P.prefix = S("sgrz.KOD_0, ") + P.prefix;
    P.rodzZadKol = S(", zad.GRUPA_WZP");
    P.rodzZadKlucz = S(";GRUPA_WZP");
  }
  // The level text decides whether chapters are printed; FBezRozdzialu later makes R strip the
  // chapter from lookups.
  FBezRozdzialu = !O.poziom.contains(S("rozdział"));
  if (!FBezRozdzialu) {
    P.rozdzial = S("poz.ROZDZIAL, ");
    P.rozdzialKlucz = S(";ROZDZIAL");
  }

  // reference of the lookups
  const BudzetODrukWykonanie::TUchwalaOdniesienia biezaca{O.idUchwaly, O.dataUOD, O.kolejU, O.rokB, O.typSpr};
  const BudzetODrukWykonanie::TUchwalaOdniesienia uklad{O.idUchwUW, O.dataUODUW, O.kolejUW, O.rokB, O.typSpr};
  // The lookups' reference resolution comes from Odniesienie, which is given the executive
  // arrangement only when ukladWyk is set.
  const BudzetODrukWykonanie::TOdniesienie ref = BudzetODrukWykonanie::Odniesienie(biezaca, O.ukladWyk ? &uklad : nullptr);
  refRok = ref.rok;
  refData = ref.data;
  refId = ref.id;
  refKolej = ref.kolej;

  // run flags
  fGlowny = true;
  fStdGrupowanie = true;
  fGrupy = false;
  fLookupy = true;
  FWydrukWgZadan = false;
  lista1 = {};
  lista2 = {};

  // nothing of an earlier run decides this one
  for (db::SqlQuery* q : wszystkie_) {
    q->close();
    q->setMasterSource(nullptr);
  }
  for (db::SqlQuery* q : ZapytaniaOdniesienia()) q->setMasterSource(nullptr);
  // the group kinds rebuild these; another kind must not open what an earlier print left there
  for (db::SqlQuery* q : {static_cast<db::SqlQuery*>(&R.qryBOxU), static_cast<db::SqlQuery*>(&R.qryBOxPWyk),
                          static_cast<db::SqlQuery*>(&R.qryBOxGrPSumPWyk)}) {
    q->close();
    q->setMasterSource(nullptr);
    // Clearing the SQL means PoBudowie opens these only if this run's builder gave them new text.
    q->setSql(QString());
  }
  qryBO.setFiltered(false);
  // The flow filter of the last run is dropped; PoBudowie sets a new one only when qryBO opens.
  qryBO.onFilterRecord = nullptr;
  teksty_.clear();
  Zbiory.clear();
  // The main dataset is always registered for the report under this name.
  Zbiory.insert(S("frDBDataSet1"), &qryBO);
  UstawKontekst();

  // ParametryDruku reads R.memParDr, so it must follow R.SetmemParDr.
  DomyslneTeksty();
  R.SetmemParDr();
  ParametryDruku();

  if (O.ukladWyk) {
    T(qryUWdet).Dodaj(QStringList{
        S(" SELECT DISTINCT bj.ID_UCHWALY "), S("  FROM KX_BUDZET_J_POZ poz "),
        S("  JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "), S(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY "),
        S(" WHERE uchw.ID_UCHWALY = :IdUchw "), S("  OR ((uchw.DATA_U > :DataUod "),
        S("     OR (uchw.DATA_U = :DataUod AND uchw.KOLEJ_U >= :KolejU0)) "), S(" AND (uchw.DATA_U < :DataUdo "),
        S("     OR (uchw.DATA_U = :DataUdo AND uchw.KOLEJ_U <= :KolejU)) "), S(" AND uchw.PODTYP >= 3 "),
        S(" AND uchw.STATUS = :StatusU) "), S(" ORDER BY uchw.DATA_U, uchw.KOLEJ_U ")});
    // Opened at once, with the resolutions of the executive arrangement in the range the standard
    // parameters give.
    Otworz(qryUWdet);
  }
}

// The default main text ends inside an open "IN ( SELECT … FROM KX_BUDZET_O_J OJ", so the kind
// builders must append the rest; while qryBO still equals this text it is never opened.
QStringList TBudowaDrukuBO::DomyslneQryBO() const {
  QStringList l{S(" SELECT bj.ID_UCHWALY, poz.WARTOSC, poz.PRZEPLYW, "), S(" poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
                S(" poz.IDD as IDD, ")};
  if (O.Opcja(u'R')) {
    l << S(" CASE WHEN poz.PAR IN (SELECT PAR FROM KX_GRUPY_PAR grp ") << TestBM()
      << S("      THEN 'B' ELSE 'M' END AS RODZAJ, ");
  } else {
    l << S(" zad.RODZAJ, ");
  }
  l << S(" zadN.KOD_Z as KOD_ZN, zad.KOD_Z, zad.GRUPA_WZP, jb.KOD_JB, poz.ID_ZADANIA, bj.ID_JB, zad.NAZWA ")
    << S(" FROM KX_BUDZET_J_POZ poz ") << ZadaniePozycji() << S(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")
    << S(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW ") << S(" JOIN KX_S_PRZEPLYWY prze ON prze.PRZEPLYW=poz.PRZEPLYW ")
    << S(" WHERE bj.IDSPRAW IN ( ") << S(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ ");
  return l;
}

// An exact comparison of lines: any added or changed line makes it false.
bool TBudowaDrukuBO::QryBODomyslne() { return T(qryBO).linie == DomyslneQryBO(); }

void TBudowaDrukuBO::DomyslneTeksty() {
  const bool R_ = O.Opcja(u'R'), cz4 = O.Opcja(u'4'), L = O.Opcja(u'L');
  T(qryBO).linie = DomyslneQryBO();

  // The paragraph-group query sums only positions whose PAR4 appears in the group's PAR4Gset.
  T(qryBOx).Dodaj(QStringList{S(" SELECT SUM(CASE WHEN (sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')"),
                              S("  THEN poz.WARTOSC ELSE 0 END) WARTOSC, poz.PRZEPLYW, "), S(" poz.DZIAL, poz.ROZDZIAL, "),
                              S(" sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA "), S(" FROM KX_GRUPY_PAR grp "),
                              S(" JOIN KX_BUDZET_J_POZ poz ON grp.PAR=poz.PAR ")});
  T(qryBOx).Dodaj(P.zrJoins);
  T(qryBOx).Dodaj(QStringList{
      S(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR "),
      S("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND sgrp.RODZAJ=0 AND (sgrp.PAR4Gset LIKE "
        "'%'||poz.PAR4||'%')) "),
      S(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "), S(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "), S(" WHERE 1=1 "),
      S(" AND poz.PRZEPLYW=:PRZEPLYW "), S(" AND bj.IDSPRAW IN ( "),
      S(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ")});

  // the current-part columns
  QStringList biezace;
  // Option R adds a current-part sum (PlanPoZB), and option 4 with it adds PAR4='0' sums; without
  // R the column is a constant 0 so that the field exists.
  if (R_) {
    biezace << S(", SUM(CASE WHEN poz.PAR IN (SELECT PAR FROM KX_GRUPY_PAR grp ") << TestBM()
            << S("      THEN poz.WARTOSC ELSE 0 END) AS PlanPoZB ");
    if (cz4)
      biezace << S(", SUM(CASE WHEN poz.PAR4 = '0' AND ") << S("                poz.PAR IN (SELECT PAR FROM KX_GRUPY_PAR grp ")
              << TestBM() << S("      THEN poz.WARTOSC ELSE 0 END) AS PlanPoZB4 ") << S(", SUM(CASE WHEN poz.PAR4 = '0' ")
              << S("      THEN poz.WARTOSC ELSE 0 END) AS PlanPoZ4 ");
  } else {
    biezace << S(", 0 AS PlanPoZB ");
  }
  const QString warunek = S(" WHERE ") + dmBudzetJdruk::WhereUchwalyPrzed(QString(), S("u"), S("bj"), true);
  // Shape of a lookup: head line, extra columns, position/unit/resolution joins, source joins,
  // optional unit and task joins, the WHERE for resolutions before the reference, and an optional
  // GROUP BY.
  auto lookup = [&](db::SqlQuery& q, const QString& pierwsza, const QStringList& kolumny, bool jednostkaIZadanie,
                    const QString& grupa) {
    TTekstBO& t = T(q);
    t.Dodaj(pierwsza);
    t.Dodaj(kolumny);
    t.Dodaj(QStringList{S(" FROM KX_BUDZET_J_POZ poz "), S(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                        S(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ")});
    t.Dodaj(P.zrJoins);
    if (jednostkaIZadanie) {
      t.Dodaj(S(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "));
      t.Dodaj(ZadaniePozycji());
    }
    t.Dodaj(warunek);
    if (!grupa.isEmpty()) t.Dodaj(grupa);
  };
  QStringList biezaceT = biezace;
  if (!P.t.isEmpty()) biezaceT << P.t;
  // Only this lookup gets its GROUP BY here; the others get theirs from StandardoweGrupowanie or
  // PoBudowie.
  lookup(qryBOPoZ, S(" SELECT poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ") + P.t,
         {}, false, S(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW ") + P.t);
  lookup(qryBOPoZP,
         S(" SELECT 0 as ID_JB, poz.DZIAL, poz.ROZDZIAL") + P.rodzZadKol + S(", poz.PAR, poz.PAR4, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ") + P.t,
         {}, true, {});
  lookup(qryBOPoZR, S(" SELECT 0 as ID_JB, poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ "), biezaceT, true, {});
  // Option L sums by chapter only and spreads the amount over flow columns, e.g. PlanPoZ_D for
  // PRZEPLYW 'D'; StandardoweGrupowanie then groups it by DZIAL alone.
  if (L) {
    QStringList kol = biezaceT;
    for (const char* p : {"D", "W", "P", "R", "S"})
      kol << S(" , SUM(CASE WHEN poz.PRZEPLYW = '%1' THEN poz.WARTOSC ELSE 0 END) PlanPoZ_%1 ").arg(QLatin1String(p));
    lookup(qryBOPoZD, S(" SELECT 0 as ID_JB, poz.DZIAL, SUM(poz.WARTOSC) as PlanPoZ "), kol, true, {});
  } else {
    lookup(qryBOPoZD, S(" SELECT 0 as ID_JB, poz.DZIAL, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ "), biezaceT, true, {});
  }
  lookup(qryBOPoZZad, S(" SELECT poz.DZIAL, poz.ROZDZIAL, poz.ID_ZADANIA, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ") + P.t, {},
         false, {});
  lookup(qryBOPoZJB, S(" SELECT ") + P.jbId + S(", poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ") + P.t, biezace, true, {});
  lookup(qryBOPoZSum, S(" SELECT poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ") + P.t, biezace, true, {});
  lookup(qryBOPoZKodZ,
         S(" SELECT 0 as ID_JB, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ ") + P.t,
         {}, true, {});

  // by financing source: the position's source share
  T(qryBOPoZZrF).Dodaj(QStringList{
      S(" SELECT poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, poz.PRZEPLYW, bj.ID_JB, zadk.ID_ZF ID_ZRFIN, "
        "SUM(zadk.KWOTA) as PlanPoZ "),
      S(" FROM KX_BUDZET_J_POZ poz "), S(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
      S(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "), S(" JOIN KX_ZADANIA_K zadk ON zadk.IDD=poz.IDD "),
      S(" WHERE poz.IDSPRAW = bj.IDSPRAW ") + dmBudzetJdruk::WhereUchwalyPrzed(S("AND "), S("u"), S("bj"), true),
      S(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW, zadk.ID_ZF ")});

  // Field name to key fields, separated by semicolons; PolaLookupow and the detail links read the
  // key lists from here, and later steps may rewrite them.
  klucze.clear();
  klucze.insert(S("Plan"), S("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA;ID_JB"));
  klucze.insert(S("PlanSum"), S("PRZEPLYW"));
  klucze.insert(S("PlanJB"), S("ID_JB;PRZEPLYW"));
  klucze.insert(S("PlanD"), S("PRZEPLYW;DZIAL"));
  klucze.insert(S("PlanR"), S("PRZEPLYW;DZIAL;ROZDZIAL"));
  klucze.insert(S("PlanP"), S("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4"));
  klucze.insert(S("PlanPJB"), S("ID_JB;PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4"));
  klucze.insert(S("PlanKodZ"), S("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;KOD_Z"));
}

void TBudowaDrukuBO::BudujRodzaj() {
  // The print kind picks the builder.
  switch (O.rodzaj) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 8:
    case 9:
      BudujKlasyfikacje();
      break;
    case 4:
    case 6:
    case 10:
    case 11:
    case 12:
    case 14:
      BudujInne();
      break;
    default:
      break;  // 5, 7 and 13 have their own run; others build nothing
  }
}

// ---- after the building

namespace {

// Replaces in the first and the last line only.
void ZamienSkrajne(QStringList& l, const QString& co, const QString& na) {
  // An empty list has nothing to change.
  if (l.isEmpty()) return;
  l.first().replace(co, na);
  // A single line is replaced once, not twice.
  if (l.size() > 1) l.last().replace(co, na);
}

}  // namespace

void TBudowaDrukuBO::UstawLookup(db::SqlQuery& q) {
  Ustaw(q);
  // Reference values come last, overriding any same-named value that Ustaw bound; STATUSU is
  // always 9.
  const QVariantMap ref{{S("ROK"), refRok},     {S("ID_UCHWALY"), refId}, {S("DATA_U"), refData},
                        {S("DATAH"), refData},  {S("KOLEJ_U"), refKolej}, {S("STATUSU"), 9}};
  for (auto it = ref.begin(); it != ref.end(); ++it)
    if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
}

// Appends the GROUP BY that the DomyslneTeksty lookups lack, and keeps each field's key list in
// klucze in step with it.
void TBudowaDrukuBO::StandardoweGrupowanie() {
  const QString& t = P.t;
  T(qryBOPoZSum).Dodaj(S(" GROUP BY poz.PRZEPLYW ") + t);
  T(qryBOPoZJB).Dodaj(S(" GROUP BY ID_JB, poz.PRZEPLYW ") + t);
  T(qryBOPoZD).Dodaj(O.Opcja(u'L') ? S(" GROUP BY poz.DZIAL ") + t : S(" GROUP BY poz.DZIAL, poz.PRZEPLYW ") + t);
  T(qryBOPoZR).Dodaj(S(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW ") + t);
  TTekstBO& kodZ = T(qryBOPoZKodZ);
  if (CzyPoziomZadan()) {
    T(qryBOPoZP).Dodaj(S(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL") + P.rodzZadKol + S(", zad.KOD_Z, poz.PAR, poz.PAR4 ") + t);
    klucze[S("PlanP")] = S("PRZEPLYW;DZIAL;ROZDZIAL") + P.rodzZadKlucz + S(";KOD_Z;PAR;PAR4");
    if (!kodZ.linie.isEmpty()) {
      // ", poz.PAR4" is removed before ", poz.PAR"; in the other order the second removal would
      // leave a stray "4" behind.
      kodZ.linie.first().remove(S(", poz.PAR4"));
      kodZ.linie.first().remove(S(", poz.PAR"));
    }
    // At the task level, qryBOPoZKodZ sums over the task code without paragraphs, and its key
    // follows.
    kodZ.Dodaj(S(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, zad.KOD_Z "));
    kodZ.Dodaj(S(" ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, zad.KOD_Z "));
    klucze[S("PlanKodZ")] = S("PRZEPLYW;DZIAL;ROZDZIAL;KOD_Z");
  } else {
    T(qryBOPoZP).Dodaj(S(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL") + P.rodzZadKol + S(", poz.PAR, poz.PAR4 ") + t);
    klucze[S("PlanP")] = S("PRZEPLYW;DZIAL;ROZDZIAL") + P.rodzZadKlucz + S(";PAR;PAR4");
    kodZ.Dodaj(S(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z ") + t);
    kodZ.Dodaj(S(" ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z "));
    klucze[S("PlanKodZ")] = S("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;KOD_Z");
  }
}

// Kinds 0, 2, 8 and 9, and kind 14 with subVer 2 or 4, drop unprinted levels from qryBO's ORDER
// BY.
bool TBudowaDrukuBO::PasekPoziomu() const {
  return O.rodzaj == 0 || O.rodzaj == 2 || O.rodzaj == 8 || O.rodzaj == 9 ||
         (O.rodzaj == 14 && (O.subVer == 2 || O.subVer == 4));
}

// Each pair is a klucze name and the lookup that fills fields of that name.
QList<QPair<QString, db::SqlQuery*>> TBudowaDrukuBO::LookupyPol() {
  return {{S("Plan"), &qryBOPoZ},     {S("PlanSum"), &qryBOPoZSum}, {S("PlanJB"), &qryBOPoZJB},
          {S("PlanD"), &qryBOPoZD},   {S("PlanR"), &qryBOPoZR},     {S("PlanP"), &qryBOPoZP},
          {S("PlanPJB"), &qryBOPoZPJB}, {S("PlanKodZ"), &qryBOPoZKodZ}};
}

void TBudowaDrukuBO::PolaLookupow() {
  // every lookup field of an earlier run reads nothing until it is given again
  for (int i = 0; i < qryBO.fieldCount(); ++i) {
    db::Field& f = qryBO.field(i);
    // The lookup field is kept with its keys and result, but with no source query it reads
    // nothing.
    if (f.kind() == db::FieldKind::Lookup) f.setLookup(f.keyFields(), nullptr, f.lookupKeyFields(), f.lookupResultField());
  }
  for (const auto& [pole, q] : LookupyPol()) {
    if (!q->isActive()) continue;
    const QString k = klucze.value(pole);
    // A lookup is used only if it is open, has a key list, and its keys exist both in qryBO and in
    // the lookup itself.
    if (k.isEmpty() || !MaPolaBO(k)) continue;
    bool kluczeSa = true;
    for (const QString& n : k.split(u';', Qt::SkipEmptyParts)) kluczeSa = kluczeSa && q->findField(n);
    if (!kluczeSa) continue;
    const QStringList kl = k.toUpper().split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < q->fieldCount(); ++i) {
      const db::Field& kol = q->field(i);
      const QString nazwa = kol.name();
      // Key columns and columns not starting with PLAN are skipped.
      if (kl.contains(nazwa.toUpper()) || !nazwa.startsWith(S("PLAN"), Qt::CaseInsensitive)) continue;
      // PlanPoZ takes the bare name (e.g. "PlanD"); another column such as PlanPoZB becomes
      // "PlanD_PlanPoZB".
      const QString pelna = nazwa.compare(S("PlanPoZ"), Qt::CaseInsensitive) == 0
                                ? pole
                                : pole + u'_' + NazwaKolumny(nazwa);
      if (db::Field* f = qryBO.findField(pelna)) {
        // A field of that name that is not a lookup is left as it is.
        if (f->kind() == db::FieldKind::Lookup) f->setLookup(k, q, k, nazwa);
      } else {
        qryBO.addLookupField(pelna, kol.type(), kol.size(), k, q, k, nazwa);
      }
    }
  }
}

// Returns the spelling the templates use for a column name, whatever case the database reported,
// e.g. "PLANPOZB" → "PlanPoZB"; task-group codes from KodyGrupZadan are matched the same way, and
// an unknown name comes back unchanged.
QString TBudowaDrukuBO::NazwaKolumny(const QString& nazwa) {
  // the amount columns keep the spelling the templates use
  static const QStringList znane{S("PlanPoZB"), S("PlanPoZB4"), S("PlanPoZ4"), S("PlanPoZ_D"), S("PlanPoZ_W"),
                                 S("PlanPoZ_P"), S("PlanPoZ_R"), S("PlanPoZ_S"), S("PlanPoZ_100"), S("PlanPoZ_200"),
                                 S("PlanPoZ_300"), S("PlanPoZ_400"), S("PlanPoZ_600")};
  for (const QString& z : znane)
    if (z.compare(nazwa, Qt::CaseInsensitive) == 0) return z;
  for (const QString& kod : BudzetOZapytania::KodyGrupZadan())
    if (nazwa.compare(S("PlanPoZ_") + kod, Qt::CaseInsensitive) == 0) return S("PlanPoZ_") + kod;
  return nazwa;
}

// Tells whether qryBO's current text has every semicolon-separated column in pola, compared
// upper-case and trimmed; an empty list gives true.
bool TBudowaDrukuBO::MaPolaBO(const QString& pola) {
  if (QryBODomyslne()) return true;  // never opened: its links show nothing
  const QString tekst = T(qryBO).linie.join(u'\n');
  // The column list is cached per text and read again only when qryBO's lines change.
  if (tekst != tekstKolumn_) {
    // the columns of the kind's main query, known before it runs
    tekstKolumn_ = tekst;
    kolumnyBO_.clear();
    try {
      db::Statement st(db_);
      // Preparing the statement gives the result columns without running the query.
      st.prepare(tekst);
      for (const db::ColumnInfo& c : st.columns()) kolumnyBO_ << c.name.toUpper();
    } catch (const db::DbError&) {
      kolumnyBO_.clear();  // opening the query tells what is wrong with it
      // A text that does not prepare answers true for this call, so the links stay and opening the
      // query reports the error.
      return true;
    }
  }
  for (const QString& p : pola.split(u';', Qt::SkipEmptyParts))
    if (!kolumnyBO_.contains(p.trimmed().toUpper())) return false;
  return true;
}

void TBudowaDrukuBO::PoBudowie() {
  // Runs after the kind builder and the options: derives dependent texts, binds, links and opens
  // in numbered steps.
  UstawKontekst();
  // 3. plan after changes by paragraph and unit
  {
    TTekstBO pjb;
    pjb.parametry = T(qryBOPoZP).parametry;
    // The unit lookup takes qryBOPoZP's lines and conditions without its GROUP lines; a new head
    // replaces the first line and a unit-level GROUP BY is appended.
    for (const QString& l : T(qryBOPoZP).linie)
      if (!l.toUpper().contains(S("GROUP"))) pjb.linie << l;
    const QString jb = O.jbParent ? S("jb.ID_PARENT") : S("bj.ID_JB");
    const QString kol = S("poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.PRZEPLYW");
    const QString pierwsza = S(" SELECT ") + (O.jbParent ? S("jb.ID_PARENT ID_JB") : S("bj.ID_JB")) + S(", ") + kol +
                             S(", SUM(poz.WARTOSC) as PlanPoZ ") + P.t;
    if (pjb.linie.isEmpty()) pjb.linie << pierwsza;
    else pjb.linie.first() = pierwsza;
    pjb.linie << S(" GROUP BY ") + jb + S(", ") + kol + u' ' + P.t;
    T(qryBOPoZPJB) = pjb;
  }
  // 4. standard grouping
  if (fStdGrupowanie) StandardoweGrupowanie();
  // 5. by chapter and task kind
  {
    TTekstBO rz = T(qryBOPoZR);
    // Needs the GROUP BY from step 4 as the last line: " GROUP BY poz.DZIAL, poz.ROZDZIAL,
    // poz.PRZEPLYW " becomes " … poz.ROZDZIAL, zad.GRUPA_WZP, poz.PRZEPLYW ".
    ZamienSkrajne(rz.linie, S("poz.ROZDZIAL"), S("poz.ROZDZIAL, zad.GRUPA_WZP"));
    T(qryBOPoZRZ) = rz;
    const QString k = QString(klucze.value(S("PlanR"))).replace(S(";ROZDZIAL"), S(";ROZDZIAL;GRUPA_WZP"));
    if (MaPolaBO(k)) Detal(qryBOPoZRZ, qryBO, k);
  }
  // 6. the paragraph-group dataset
  if (O.Opcja(u'x')) fGrupy = false;
  if (fGrupy) {
    Otworz(qryBOx);
    // Przygotuj cleared these queries' SQL, so only text this run's builder wrote is opened.
    if (O.Plan() || O.Opcja(u'1'))
      for (db::SqlQuery* q : {static_cast<db::SqlQuery*>(&R.qryBOxU), static_cast<db::SqlQuery*>(&R.qryBOxPWyk)})
        if (!q->sql().trimmed().isEmpty()) R.OtworzZapytanie(*q);
  }
  // 7. reference-year plan and expected execution
  if (O.Plan() || O.Opcja(u'2')) {
    R.SetQryBOUbR(lista2);
    R.SetQryBOPWyk(lista2);
    // details of the main query on their key lists; the templates read them by their names
    for (db::SqlQuery* q : ZapytaniaOdniesienia()) {
      if (!q->isActive()) continue;
      const QString k = R.Klucze(*q);
      // A detail link is made only when there is a main dataset and it has the key columns;
      // otherwise the query stays whole.
      if (fGlowny && !k.isEmpty() && MaPolaBO(k)) Detal(*q, qryBO, k);
      Zbiory.insert(q->name(), q);
    }
  }
  // 8. the main dataset
  if (!fGlowny) return;
  {
    const QList<db::SqlQuery*> lookupy{&qryBOPoZ,   &qryBOPoZP,   &qryBOPoZPJB, &qryBOPoZR,    &qryBOPoZRZ,
                                       &qryBOPoZD,  &qryBOPoZJB,  &qryBOPoZSum, &qryBOPoZKodZ};
    if (fLookupy && FBezRozdzialu) {
      QString kp = klucze.value(S("PlanP")), kz = klucze.value(S("PlanKodZ"));
      // R.BezRozdzialu rewrites the text and the key list together, so both are stored back.
      R.BezRozdzialu(T(qryBOPoZP).linie, kp);
      R.BezRozdzialu(T(qryBOPoZKodZ).linie, kz);
      klucze[S("PlanP")] = kp;
      klucze[S("PlanKodZ")] = kz;
    }
    TTekstBO kodZN;
    // The parent-task lookup is derived from qryBOPoZKodZ after its grouping and chapter handling,
    // so it inherits both.
    kodZN.linie = BudzetOZapytania::UstawPoZZadaniaNadrzedne(T(qryBOPoZKodZ).linie);
    kodZN.parametry = T(qryBOPoZKodZ).parametry;
    T(qryBOPoZKodZN) = kodZN;
    for (db::SqlQuery* q : lookupy) UstawLookup(*q);
    UstawLookup(qryBOPoZKodZN);
    // Overrides the DATAH that UstawLookup set from the reference with the resolution start date.
    if (qryBOPoZPJB.hasParam(S("DATAH"))) qryBOPoZPJB.setParam(S("DATAH"), O.dataUOD);
  }
  if (fLookupy) {
    if (O.jy || O.Opcja(u'~')) {
      QMap<QString, BudzetOZapytania::TPowiazanie> pow;
      QHash<QString, db::SqlQuery*> poNazwie;
      for (const auto& [pole, q] : LookupyPol()) {
        poNazwie.insert(q->name(), q);
        // Lookups already linked are entered with "dsBO" so that UstawPowiazaniaPoZ sees them;
        // only lookups without a master get new links below.
        if (q->masterSource()) pow[q->name()] = {S("dsBO"), QString()};
      }
      BudzetOZapytania::UstawPowiazaniaPoZ(pow, klucze);
      for (auto it = pow.begin(); it != pow.end(); ++it) {
        db::SqlQuery* q = poNazwie.value(it.key());
        // a key the main query lacks leaves the lookup whole
        if (q && !q->masterSource() && !it.value().pola.isEmpty() && MaPolaBO(it.value().pola))
          Detal(*q, qryBO, it.value().pola);
      }
    }
    for (db::SqlQuery* q : {&qryBOPoZ, &qryBOPoZD, &qryBOPoZR, &qryBOPoZRZ, &qryBOPoZP, &qryBOPoZPJB, &qryBOPoZJB,
                            &qryBOPoZSum, &qryBOPoZKodZ, &qryBOPoZKodZN}) {
      // Lookups without text stay closed.
      if (T(*q).linie.isEmpty()) continue;
      R.OtworzZapytanie(*q);
    }
  }
  if (O.Opcja(u'F')) SetZrFin();
  // the task groups of the row's task
  T(qryGrZ).linie = {S(" SELECT gz.ID_ZADANIA, gz.ID_GRZ, g.KOD, g.KOD_0, g.NAZWA "), S(" FROM KX_GRUPY_Z gz "),
                     S(" JOIN KX_S_GRUPYZ g ON g.ID_GRZ = gz.ID_GRZ "),
                     S(" WHERE (:DATA_U BETWEEN gz.DATA_OD AND gz.DATA_DO) "), S(" ORDER BY gz.ID_ZADANIA, g.KOD ")};
  Ustaw(qryGrZ);
  qryGrZ.setParam(S("DATA_U"), O.dataUOD);
  if (MaPolaBO(S("ID_ZADANIA"))) {
    Detal(qryGrZ, qryBO, S("ID_ZADANIA"));
    R.OtworzZapytanie(qryGrZ);
    Zbiory.insert(S("frxDSqryGrZ"), &qryGrZ);
  }
  if (O.Opcja(u'u')) {
    SetQryUwPozycje();
    if (MaPolaBO(S("IDD"))) {
      Detal(qryUwPozycje, qryBO, S("IDD"));
      Zbiory.insert(S("frxDSUwagiPoz"), &qryUwPozycje);
      Otworz(qryUwPozycje);
    }
  }
  const QString przeplywy = BudzetODrukWykonanie::PrzeplywyRunu(O.rodzaj, O.subVer, QString());
  // Runs of the "PR" flows and kind 12 print from qryBOPR instead of qryBO.
  if (przeplywy != QLatin1String("PR") && O.rodzaj != 12) {
    TTekstBO& bo = T(qryBO);
    if (PasekPoziomu())
      for (QString& l : bo.linie)
        if (l.toUpper().contains(S("ORDER"))) {
          // The line is upper-cased first, because the removed column names are written in upper
          // case.
          l = l.toUpper();
          if (!O.poziom.contains(S("rozdział"))) l.remove(S("POZ.ROZDZIAL, "));
          if (!O.poziom.contains(S("zadanie"))) l.remove(S("ZAD.KOD_Z, "));
        }
    // the incomplete default text never reaches the database
    if (QryBODomyslne()) return;
    // Lookup fields are defined before qryBO opens.
    PolaLookupow();
    Otworz(qryBO);
    // the print keeps the rows of its flows only ("D S" of kind 8 keeps the start-of-year state)
    qryBO.onFilterRecord = [przeplywy](db::Dataset& ds, bool& accept) {
      const QString p = ds.fieldByName(QStringLiteral("PRZEPLYW")).asString().trimmed();
      // A row is kept when its trimmed PRZEPLYW is not empty and occurs in the run's flow string;
      // for "D S" both "D" and "S" pass.
      accept = !p.isEmpty() && przeplywy.contains(p);
    };
    // Without a PRZEPLYW column the filter stays off, since it could not read the field.
    if (MaPolaBO(S("PRZEPLYW"))) qryBO.setFiltered(true);
    if (O.Opcja(u'r')) {
      // The task-kind query is derived from qryBO's final lines and shares its parameters.
      T(qryBOr).linie = BudzetOZapytania::setTypZadSQL(bo.linie, !O.Plan(), O.zmW == 0);
      T(qryBOr).parametry = bo.parametry;
      // by task kind within the paragraph-group sums
      if (qryBOxGrPSum.isActive()) Detal(qryBOr, qryBOxGrPSum, S("PRZEPLYW;GRUPA_WZP"));
      Otworz(qryBOr);
    }
  } else {
    Otworz(qryBOPR);
  }
}

// Fills the single-record parameter dataset from R.memParDr; the fields are added only the first
// time, when the dataset has none.
void TBudowaDrukuBO::ParametryDruku() {
  const TParDr& p = R.memParDr;
  memParDr_.close();
  if (memParDr_.fieldCount() == 0) {
    for (const char* n : {"dataStan", "dataUchwB", "dataProj", "dataWykUbR", "dataWykNaDz", "dataPWyk"})
      memParDr_.addField(QString::fromLatin1(n), db::FieldType::Date);
    for (const char* n : {"idWykUbR", "idWykNaDz", "idPWyk"}) memParDr_.addField(QString::fromLatin1(n), db::FieldType::Integer);
  }
  memParDr_.open();
  // An invalid date becomes a null value rather than an invalid QDate.
  auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
  memParDr_.appendRecord({data(p.dataStan), data(p.dataUchwB), data(p.dataProj), data(p.dataWykUbR),
                          data(p.dataWykNaDz), data(p.dataPWyk), p.idWykUbR, p.idWykNaDz, p.idPWyk});
  memParDr_.first();
  Zbiory.insert(S("frxDSparDr"), &memParDr_);
}

void TBudowaDrukuBO::Przypisz(report::Report& r) const {
  // the report opens a closed dataset when it reads it: one with no text, or the incomplete
  // default main query, shows no rows instead
  if (!pusty_.isActive()) {
    if (pusty_.fieldCount() == 0) pusty_.addField(QStringLiteral("ID"), db::FieldType::Integer);
    pusty_.open();
  }
  for (auto it = Zbiory.begin(); it != Zbiory.end(); ++it) {
    if (!it.value()) continue;
    // Datasets that are not SQL queries, such as the parameter dataset, are passed as they are.
    const auto* q = dynamic_cast<const db::SqlQuery*>(it.value());
    const bool bezTekstu =
        q && !q->isActive() &&
        (q->sql().trimmed().isEmpty() || (q == &qryBO && teksty_.value(&qryBO).linie == DomyslneQryBO()));
    r.setDataset(it.key(), bezTekstu ? static_cast<db::Dataset&>(pusty_) : *it.value());
  }
}
