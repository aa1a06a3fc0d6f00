/*
 * Builds, binds and opens the statements behind the printouts of a unit's plan version or
 * correction, and hands them to a report. The constructor opens the printed version rows, their
 * resolution, the dictionaries dated to the budget year and the newest expected execution. Otworz
 * then clears every print statement, builds the plan before the printed resolution and the chosen
 * variant's statements, and binds each through UstawParametry. Przygotuj binds the opened ones to
 * report dataset names, and calculated-field handlers fill changes, previous-year plan, execution
 * and names by lookups. Builders share wybor_, dokumenty_ and pozycjeWarunki_, so their order
 * matters.
 */
#include "korvex/budget/dtmBudzetJdruk.h"

#include <memory>

#include "common/ModulLiczony.h"
#include "korvex/budget/dmBudzetJdruk.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Field.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"

namespace {

// The one counted holder behind dtmBudzetJdruk, OtworzDtmBudzetJdruk and ZwolnijDtmBudzetJdruk; as
// a function-local static it is built on the first call, whichever of the three comes first.
ModulLiczony<TdtmBudzetJdruk>& modulDrukuJ() {
  static ModulLiczony<TdtmBudzetJdruk> m({.nazwa = QStringLiteral("dtmBudzetJdruk")});
  return m;
}

// A position belongs to a paragraph group when its PAR4 occurs anywhere inside the group's
// PAR4Gset text. The test names the aliases sgrp and poz, so every statement that embeds it must
// join KX_S_GRUPY_PAR_X as sgrp and the positions as poz.
const QString kMembership = QStringLiteral("(sgrp.PAR4Gset LIKE '%'||poz.PAR4||'%')");

// The execution columns of the three documents of a format with "1".
const QStringList kWykonaniaOsobno = {QStringLiteral("Wyk_UbR"), QStringLiteral("Wyk_NaDz"), QStringLiteral("Wyk_PWyk")};

// A column of a lookup source that the statement may lack (the "1" columns): 0 then.
double wartoscZrodla(db::Dataset& zrodlo, const QString& pola, const QVariantList& klucz, const QString& pole) {
  // A closed source or a missing column gives 0 before any lookup is tried, so statements built
  // without the "1" columns still fill the calculated fields without touching a field that is not
  // there.
  if (!zrodlo.isActive() || !zrodlo.findField(pole)) return 0;
  return zrodlo.lookup(pola, klucz, pole).toDouble();
}

// A null value prints as an empty string and any other is trimmed, so a space-padded code such as
// a TYPSPR of "KX " still compares equal to "KX" in Korekta.
QString tekstDruku(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The proposals of the unit, as a sub-select: the task joins keep their meaning without a list
// of ids pasted into the text.
const QString kNoweZadania = QStringLiteral(
    "SELECT nz.ID_ZADANIA FROM KX_BUDZET_J_POZ nz JOIN KX_ZADANIA nzz ON (nzz.ID_ZADANIA = nz.ID_ZADANIA) "
    "WHERE nz.STAT_KONTR = 'N' AND NOT EXISTS(SELECT z.ID_ZADANIA FROM KX_ZADANIA z "
    "WHERE z.ID_ZADANIA=nz.ID_ZADANIA AND z.ID_UCHWALY>=0) AND nzz.ID_JB=:ID_JB");

}  // namespace

namespace BudzetJdruk {

// The labels of the classification levels, indexed by PoziomK. The Z* tests below read a level's
// structure only from the words its label contains, so a label's wording decides the columns and
// groupings of many statements.
const QStringList& PoziomyK() {
  static const QStringList p = {
      QStringLiteral("dział, rozdział, paragraf, grupa"),       QStringLiteral("dział, rozdział, paragraf"),
      QStringLiteral("dział, rozdział, grupa"),                 QStringLiteral("dział, paragraf"),
      QStringLiteral("dział, rozdział, paragraf, zadanie, grupa  "), QStringLiteral("dział, rozdział, paragraf, zadanie "),
      QStringLiteral("dział, paragraf, grupa"),                 QStringLiteral("dział, rozdział"),
      QStringLiteral("dział, rozdział, zadanie, grupa"),        QStringLiteral("dział, rozdział, grupa, zadanie")};
  return p;
}
// QStringList::value gives an empty label for an index outside the list, so an unknown level
// answers false to all three tests below.
static QString podpis(int poziom) { return PoziomyK().value(poziom); }
// Example: level 7, "dział, rozdział", has a chapter but no paragraph or task; level 8, "dział,
// rozdział, zadanie, grupa", has a chapter and a task.
bool ZRozdzialem(int poziom) { return podpis(poziom).contains(QStringLiteral("rozdział")); }
bool ZParagrafem(int poziom) { return podpis(poziom).contains(QStringLiteral("paragraf")); }
bool ZZadaniem(int poziom) { return podpis(poziom).contains(QStringLiteral("zadanie")); }

// The flow letters listed by each print variant: 0 gives D, 2 gives PR, 3 and 7 give DWS, and
// every other number, 1 included, gives W.
QString Przeplywy(int wydruk) {
  switch (wydruk) {
    case 0: return QStringLiteral("D");
    case 2: return QStringLiteral("PR");
    case 3:
    case 7: return QStringLiteral("DWS");
    default: return QStringLiteral("W");
  }
}

// Turns each letter into a quoted SQL literal for an IN list; an empty argument stands for "DW".
// Example: "PR" gives 'P','R' and "" gives 'D','W'.
QString ListaPrzeplywow(const QString& przeplywy) {
  const QString f = przeplywy.isEmpty() ? QStringLiteral("DW") : przeplywy;
  QStringList l;
  // the letters come from the program's own variant table, never from a user
  for (QChar c : f) l << QStringLiteral("'%1'").arg(c);
  return l.join(QLatin1Char(','));
}

}  // namespace BudzetJdruk

using namespace BudzetJdruk;

// Returns whatever the counted holder currently holds.
TdtmBudzetJdruk* dtmBudzetJdruk() { return modulDrukuJ().get(); }

// idSpraw names the printed version and idJB the unit; which of them drives qryMain depends on the
// current resolution's PODTYP. The overall budget of the current resolution is read first because
// the PODTYP 0 branch, and every later statement built by wyborPlanu, binds it as :ID_BUD_O.
TdtmBudzetJdruk::TdtmBudzetJdruk(int idSpraw, int idJB) : db_(GlownyModulDanych().DB), idJB_(idJB) {
  idBudzetuO_ = dmMain::WartoscSQL(QStringLiteral("SELECT IDSPRAW AS wartosc FROM KX_BUDZET_O WHERE ID_UCHWALY = :ID"),
                                   {{QStringLiteral("ID"), biezaca("ID_UCHWALY")}})
                    .toInt();
  // Both branches share this head, which joins the unit dictionary, so qryMain rows carry the
  // unit's columns too.
  const QString glowa = QStringLiteral(" SELECT * \n FROM KX_BUDZET_J bj \n JOIN KX_S_JB jb ON jb.ID_JB = bj.ID_JB \n");
  // A resolution other than the budget one prints the given version. With PODTYP 0 the unit's
  // versions included in the overall budget are printed instead, and idSpraw_ then holds the
  // overall budget's IDSPRAW, so :IDSPRAW in later statements names that budget rather than a unit
  // version.
  if (Podtyp() != 0) {
    idSpraw_ = idSpraw;
    qryMain.setSql(glowa + QStringLiteral(" WHERE bj.IDSPRAW=:IDSPRAW "));
    qryMain.setParam(QStringLiteral("IDSPRAW"), idSpraw_);
  } else {
    idSpraw_ = idBudzetuO_;
    qryMain.setSql(glowa + QStringLiteral(" WHERE bj.IDSPRAW IN ( \n   SELECT ID_BUD_J \n   FROM KX_BUDZET_O_J \n"
                                          "   WHERE IDSPRAW = :ID_BUD_O \n   AND ID_JB = :ID_JB) "));
    qryMain.setParam(QStringLiteral("ID_BUD_O"), idBudzetuO_);
    qryMain.setParam(QStringLiteral("ID_JB"), idJB_);
  }
  qryMain.open();
  qryUchwala.setSql(QStringLiteral("SELECT *\nFROM KX_UCHWALY\nWHERE\nID_UCHWALY=:ID_UCHWALY"));
  // The printed resolution comes from the printed version when one was found; otherwise, and
  // always with PODTYP 0, it is the current resolution. uchwala() and biezaca() can therefore name
  // different resolutions.
  qryUchwala.setParam(QStringLiteral("ID_UCHWALY"), Podtyp() != 0 && !qryMain.isEmpty()
                                                       ? qryMain.fieldByName(QStringLiteral("ID_UCHWALY")).value()
                                                       : biezaca("ID_UCHWALY"));
  qryUchwala.open();
  // dictionaries valid on the later of the date in force and 1 January of the budget year
  QDate d = uchwala("DATA_UOD").toDate();
  // ROKB is held as text and trimmed before the conversion; the same year sets the floor of the
  // dictionaries' day here and, below, the expected execution's year.
  const QDate styczen(uchwala("ROKB").toString().trimmed().toInt(), 1, 1);
  if (!d.isValid() || d < styczen) d = styczen;
  const QVariantMap dzien{{QStringLiteral("D"), d}};
  // Binds :D only to statements that name it; the financing-source dictionary has no :D and so
  // opens unfiltered.
  auto slownik = [&](db::SqlQuery& q, const QString& sql) {
    q.setSql(sql);
    for (auto it = dzien.begin(); it != dzien.end(); ++it)
      if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
    q.open();
  };
  // Each dated dictionary keeps only rows whose DPOCZ to DKON range contains the chosen day.
  slownik(tblDzial, QStringLiteral("SELECT DZIAL, NAZWA FROM S_DZIAL WHERE :D BETWEEN DPOCZ AND DKON"));
  slownik(tblRozdz, QStringLiteral("SELECT DZIAL, ROZDZIAL, NAZWA FROM S_ROZDZ WHERE :D BETWEEN DPOCZ AND DKON"));
  // The two paragraph dictionaries share one statement, tagged 'D' and 'W' in PRZEPLYW, so
  // obliczPozycje can look a name up by flow and paragraph.
  slownik(tblPar, QStringLiteral("SELECT 'D' AS PRZEPLYW, PAR, NAZWA FROM S_PARD WHERE :D BETWEEN DPOCZ AND DKON "
                                 "UNION ALL SELECT 'W', PAR, NAZWA FROM S_PARW WHERE :D BETWEEN DPOCZ AND DKON"));
  slownik(tblZrFin, QStringLiteral("SELECT ID_ZRFIN, KOD_ZRFIN, NAZWA, OPIS FROM KX_S_ZRFIN"));
  // Only the text is set here. The notes open whenever a variant prints positions, and keep this
  // text because ZamknijZapytania clears every other print statement but not this one.
  qryUwagiPrzep.setSql(QStringLiteral("select IDSPRAW, PRZEPLYW, KOD, UWAGI from KX_UWAGI where IDD IS NULL and "
                                      "ID_ZF IS NULL and IDSPRAW = :IDSPRAW"));
  // Newest first, so first() in DokumentyWykonania and ParametryDruku yields the latest expected
  // execution dated on or before the current resolution's DATA_UOD.
  qryPWykMain.setSql(QStringLiteral("SELECT * FROM KX_PWYK WHERE DATA_PWYK <= :DataU AND ROKB = :RokB "
                                    "ORDER BY DATA_PWYK DESC"));
  qryPWykMain.setParam(QStringLiteral("DataU"), biezaca("DATA_UOD"));
  const int rok = uchwala("ROKB").toString().trimmed().toInt();
  // A correction takes the expected execution of the budget year itself, a plan that of the year
  // before; with ROKB "2025" a plan binds "2024".
  qryPWykMain.setParam(QStringLiteral("RokB"), QString::number(Korekta() ? rok : rok - 1));
  qryPWykMain.open();

  // the positions' amounts split and the plan before the printed resolution
  for (db::Dataset* ds : {static_cast<db::Dataset*>(&qryBO), static_cast<db::Dataset*>(&qryBOZad)}) {
    ds->addCalcField(QStringLiteral("Zwiekszenie"), db::FieldType::Currency);
    ds->addCalcField(QStringLiteral("Zmniejszenie"), db::FieldType::Currency);
    ds->addCalcField(QStringLiteral("Plan"), db::FieldType::Currency);
    ds->addCalcField(QStringLiteral("PoZmianach"), db::FieldType::Currency);
  }
  // PlanUbR, PlanWyk and the names exist only on the positions, the one dataset for which
  // obliczPozycje goes on past the change columns.
  qryBO.addCalcField(QStringLiteral("PlanUbR"), db::FieldType::Currency);
  qryBO.addCalcField(QStringLiteral("PlanWyk"), db::FieldType::Currency);
  // with "1" the three execution documents print apart: PlanWyk is their sum
  for (const QString& n : kWykonaniaOsobno) qryBO.addCalcField(n, db::FieldType::Currency);
  qryBO.addCalcField(QStringLiteral("NAZWA_DZ"), db::FieldType::String, 250);
  qryBO.addCalcField(QStringLiteral("NAZWA_ROZ"), db::FieldType::String, 250);
  qryBO.addCalcField(QStringLiteral("NAZWA_PAR"), db::FieldType::String, 250);
  // Every positions record is computed through obliczPozycje, which tells this dataset from
  // qryBOZad by its address.
  qryBO.onCalcFields = [this](db::Dataset& ds) { obliczPozycje(ds); };
  // execution per paragraph group beside the plan of each group
  for (db::Dataset* ds : {static_cast<db::Dataset*>(&qryBOx), static_cast<db::Dataset*>(&qryBOxGrPSum)}) {
    ds->addCalcField(QStringLiteral("PlanWyk"), db::FieldType::Currency);
    for (const QString& n : kWykonaniaOsobno) ds->addCalcField(n, db::FieldType::Currency);
    // The per-division groups and the plan-wide group sums share obliczGrupy, which picks its
    // execution source by the dataset's address.
    ds->onCalcFields = [this](db::Dataset& d) { obliczGrupy(d); };
  }
  // the plan per source before the printed correction and after it
  qryBOZrF.addCalcField(QStringLiteral("PlanPoZ"), db::FieldType::Currency);
  qryBOZrF.addCalcField(QStringLiteral("PoZmianach"), db::FieldType::Currency);
  qryBOZrF.onCalcFields = [this](db::Dataset& ds) { obliczZrodla(ds); };
  // The task summary uses the same handler, which for it stops after the change columns.
  qryBOZad.onCalcFields = [this](db::Dataset& ds) { obliczPozycje(ds); };
}

TdtmBudzetJdruk::~TdtmBudzetJdruk() = default;

// Reads the printed resolution through a non-const reference to the member query; a closed or
// empty query gives a null value, which later reads as 0, an empty string or an invalid date.
QVariant TdtmBudzetJdruk::uchwala(const char* pole) const {
  auto& q = const_cast<db::ReadOnlySqlQuery&>(qryUchwala);
  if (!q.isActive() || q.isEmpty()) return {};
  return q.fieldByName(QString::fromLatin1(pole)).value();
}

// Reads the current resolution of the main data module, which may differ from the printed one; the
// same null rule holds.
QVariant TdtmBudzetJdruk::biezaca(const char* pole) const {
  auto& q = GlownyModulDanych().qryUchwaly;
  if (!q.isActive() || q.isEmpty()) return {};
  return q.fieldByName(QString::fromLatin1(pole)).value();
}

QString TdtmBudzetJdruk::TypSpr() const { return tekstDruku(uchwala("TYPSPR")); }
// Anything but "KX" counts as a correction, an empty type included, so a print with no resolution
// row takes the correction branches.
bool TdtmBudzetJdruk::Korekta() const { return TypSpr() != QLatin1String("KX"); }
// A missing current resolution gives 0, which selects the budget-resolution branches.
int TdtmBudzetJdruk::Podtyp() const { return biezaca("PODTYP").toInt(); }

// Splits WARTOSC into an increase (w >= 0) and a decrease held positive (w < 0). The plan is the
// value itself for a plan print; for a correction it is the before-plan sum, found by the full key
// for qryBO or by task, division and chapter for qryBOZad, and 0 while that source is closed.
// Example: a correction row of the printed resolution with WARTOSC -300 and a before-plan of 1000
// gives Zwiekszenie 0, Zmniejszenie 300, Plan 1000 and PoZmianach 700.
void TdtmBudzetJdruk::obliczPozycje(db::Dataset& ds) {
  const double w = ds.fieldByName(QStringLiteral("WARTOSC")).asFloat();
  double zw = w >= 0 ? w : 0, zm = w < 0 ? -w : 0;
  double plan = 0;
  // A null flow becomes an empty string, which below selects the 'D' paragraph rows.
  const QString przeplyw = ds.fieldByName(QStringLiteral("PRZEPLYW")).isNull()
                               ? QString()
                               : ds.fieldByName(QStringLiteral("PRZEPLYW")).asString();
  if (!Korekta()) {
    plan = w;
  } else if (&ds == &qryBO && qryBOPoZ.isActive()) {
    plan = qryBOPoZ
               .lookup(QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA"),
                       {przeplyw, ds.fieldByName(QStringLiteral("DZIAL")).value(),
                        ds.fieldByName(QStringLiteral("ROZDZIAL")).value(), ds.fieldByName(QStringLiteral("PAR")).value(),
                        ds.fieldByName(QStringLiteral("PAR4")).value(), ds.fieldByName(QStringLiteral("ID_ZADANIA")).value()},
                       QStringLiteral("PLANPOZ"))
               .toDouble();
  } else if (&ds == &qryBOZad && qryBOPoZZad.isActive()) {
    plan = qryBOPoZZad
               .lookup(QStringLiteral("ID_ZADANIA;DZIAL;ROZDZIAL"),
                       {ds.fieldByName(QStringLiteral("ID_ZADANIA")).value(), ds.fieldByName(QStringLiteral("DZIAL")).value(),
                        ds.fieldByName(QStringLiteral("ROZDZIAL")).value()},
                       QStringLiteral("PLANPOZ"))
               .toDouble();
  }
  // rows of earlier resolutions carry no change
  if (Korekta() && ds.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger() != uchwala("ID_UCHWALY").toInt()) zw = zm = 0;
  ds.fieldByName(QStringLiteral("Zwiekszenie")).setValue(zw);
  ds.fieldByName(QStringLiteral("Zmniejszenie")).setValue(zm);
  ds.fieldByName(QStringLiteral("Plan")).setValue(plan);
  // A plan row keeps PoZmianach equal to WARTOSC, while its sign still splits into Zwiekszenie and
  // Zmniejszenie.
  ds.fieldByName(QStringLiteral("PoZmianach")).setValue(Korekta() ? plan + zw - zm : w);
  // Only the positions go on to the previous year, execution and names; qryBOZad declares none of
  // those calculated fields.
  if (&ds != &qryBO) return;
  const QVariantList klucz{przeplyw, ds.fieldByName(QStringLiteral("DZIAL")).value(),
                           ds.fieldByName(QStringLiteral("ROZDZIAL")).value(), ds.fieldByName(QStringLiteral("PAR")).value(),
                           ds.fieldByName(QStringLiteral("PAR4")).value(), ds.fieldByName(QStringLiteral("ID_ZADANIA")).value()};
  const QString pola = QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA");
  // Previous-year plan and execution use the same six-part key; a closed source, as when the
  // variant never built it, gives 0.
  ds.fieldByName(QStringLiteral("PlanUbR"))
      .setValue(qryBOUbR.isActive() ? qryBOUbR.lookup(pola, klucz, QStringLiteral("PLANPOZ")).toDouble() : 0.0);
  ds.fieldByName(QStringLiteral("PlanWyk"))
      .setValue(qryBOPWyk.isActive() ? qryBOPWyk.lookup(pola, klucz, QStringLiteral("PLANWYK")).toDouble() : 0.0);
  // The separate execution columns go through wartoscZrodla because qryBOPWyk has WYK_UBR,
  // WYK_NADZ and WYK_PWYK only when built with "1".
  for (const QString& n : kWykonaniaOsobno)
    ds.fieldByName(n).setValue(wartoscZrodla(qryBOPWyk, pola, klucz, n.toUpper()));
  const QVariant dz = ds.fieldByName(QStringLiteral("DZIAL")).value();
  // Division and chapter names are looked up by their own code alone, the paragraph name by flow
  // and paragraph.
  ds.fieldByName(QStringLiteral("NAZWA_DZ")).setValue(tblDzial.lookup(QStringLiteral("DZIAL"), dz, QStringLiteral("NAZWA")));
  ds.fieldByName(QStringLiteral("NAZWA_ROZ"))
      .setValue(tblRozdz.lookup(QStringLiteral("ROZDZIAL"), ds.fieldByName(QStringLiteral("ROZDZIAL")).value(),
                                QStringLiteral("NAZWA")));
  // Flows W and R read the 'W' paragraph rows and every other flow the 'D' rows, matching how
  // tblPar tags its two halves.
  ds.fieldByName(QStringLiteral("NAZWA_PAR"))
      .setValue(tblPar.lookup(QStringLiteral("PRZEPLYW;PAR"),
                              {przeplyw == QLatin1String("W") || przeplyw == QLatin1String("R") ? QStringLiteral("W")
                                                                                                  : QStringLiteral("D"),
                               ds.fieldByName(QStringLiteral("PAR")).value()},
                              QStringLiteral("NAZWA")));
}

// Fills a paragraph group's execution. The plan-wide sums read qryBOxGrPSumPWyk by flow and group
// code; the per-division rows read qryBOxPWyk by flow, division, the chapter when that source has
// one, and group code. Taking the chapter only from the source's columns keeps the key right when
// qryBOx carries an empty ROZDZIAL column.
void TdtmBudzetJdruk::obliczGrupy(db::Dataset& ds) {
  const bool suma = &ds == &qryBOxGrPSum;
  db::ReadOnlySqlQuery& wyk = suma ? qryBOxGrPSumPWyk : qryBOxPWyk;
  // A closed source zeroes every execution column; for corrections qryBOxPWyk never opens, and
  // variants 3 and 7 build neither source.
  if (!wyk.isActive()) {
    // the investment variants reuse the query with rows of another shape
    ds.fieldByName(QStringLiteral("PlanWyk")).setValue(0.0);
    for (const QString& n : kWykonaniaOsobno) ds.fieldByName(n).setValue(0.0);
    return;
  }
  QStringList pola{QStringLiteral("PRZEPLYW")};
  if (!suma) {
    pola << QStringLiteral("DZIAL");
    if (wyk.findField(QStringLiteral("ROZDZIAL"))) pola << QStringLiteral("ROZDZIAL");
  }
  pola << QStringLiteral("KOD_GRPAR");
  QVariantList klucz;
  for (const QString& p : pola) klucz << ds.fieldByName(p).value();
  const QString p = pola.join(QLatin1Char(';'));
  // The source's WARTOSC becomes PlanWyk; the three separate columns exist there only with "1" and
  // read 0 otherwise.
  ds.fieldByName(QStringLiteral("PlanWyk")).setValue(wartoscZrodla(wyk, p, klucz, QStringLiteral("WARTOSC")));
  for (const QString& n : kWykonaniaOsobno) ds.fieldByName(n).setValue(wartoscZrodla(wyk, p, klucz, n.toUpper()));
}

// Builds the lookup key from those of seven candidate columns that qryBOPoZZrF actually has, so it
// follows the level the statement was built for. Example: level 7 gives
// PRZEPLYW;DZIAL;ROZDZIAL;ID_ZRFIN. qryBOPoZZrF opens only for corrections, so a plan's PlanPoZ
// stays 0.
void TdtmBudzetJdruk::obliczZrodla(db::Dataset& ds) {
  double plan = 0;
  if (qryBOPoZZrF.isActive()) {
    QStringList pola;
    for (const char* p : {"PRZEPLYW", "DZIAL", "ROZDZIAL", "PAR", "PAR4", "KOD_Z", "ID_ZRFIN"})
      if (qryBOPoZZrF.findField(QString::fromLatin1(p))) pola << QString::fromLatin1(p);
    QVariantList klucz;
    for (const QString& p : pola) klucz << ds.fieldByName(p).value();
    plan = qryBOPoZZrF.lookup(pola.join(QLatin1Char(';')), klucz, QStringLiteral("PLANPOZ")).toDouble();
  }
  const double kwota = ds.fieldByName(QStringLiteral("KWOTA")).asFloat();
  ds.fieldByName(QStringLiteral("PlanPoZ")).setValue(plan);
  // A plan row prints its amount as is and returns before reading Zwiekszenie and Zmniejszenie,
  // which its statement selects only for corrections.
  if (!Korekta()) {
    ds.fieldByName(QStringLiteral("PoZmianach")).setValue(kwota);
    return;
  }
  // Zmniejszenie is already positive, the SQL negating the negative amounts, so it is subtracted:
  // a before-plan of 500 with an increase of 100 and a decrease of 40 gives 560.
  ds.fieldByName(QStringLiteral("PoZmianach"))
      .setValue(plan + ds.fieldByName(QStringLiteral("Zwiekszenie")).asFloat() -
                ds.fieldByName(QStringLiteral("Zmniejszenie")).asFloat());
}

// ---------------------------------------------------------------- shared pieces

QStringList TdtmBudzetJdruk::zadaniaA() const {
  // Joins the task version valid on :DATAH: a regular task (ID_UCHWALY >= 0) that is not one of
  // the unit's proposals, or a proposal whose ID_UCHWALY is minus the IDSPRAW of the version
  // holding the position. The lines extend the join's ON clause, need the aliases poz and bj, and
  // bind :ID_JB through the proposal sub-select; a position with no matching task keeps null task
  // columns.
  return {QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA)"),
          QStringLiteral(" and ((:DATAH between zad.DATAH_OD and zad.DATAH_DO)"),
          QStringLiteral(" and ( ((zad.ID_UCHWALY>=0) and not (zad.ID_ZADANIA in (") + kNoweZadania +
              QStringLiteral(") ) )"),
          QStringLiteral("     or ((zad.ID_UCHWALY = - bj.IDSPRAW) and (zad.ID_ZADANIA in (") + kNoweZadania +
              QStringLiteral(") ) )  ) )")};
}

// The task version valid on a day (bound as :DATA_ZAD): regular tasks, or the unit's proposals.
QStringList TdtmBudzetJdruk::zadaniaB() const {
  // Unlike zadaniaA, a proposal here needs no date test and no link to the version holding the
  // position.
  return {QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
          QStringLiteral(" and (((:DATA_ZAD between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0)) "),
          QStringLiteral("or (zad.ID_ZADANIA in (") + kNoweZadania + QStringLiteral(") )) )")};
}

// GrupaZadan serves both as the switch and, bound as :ID_GRZ in UstawParametry, as the group's id,
// so a zero value adds no condition.
QString TdtmBudzetJdruk::warunekGrupZadan(const TWyborDrukuJ& w) const {
  return w.GrupaZadan ? QStringLiteral(" AND zad.GRUPA_WZP = :ID_GRZ ") : QString();
}

// One placeholder per chosen paragraph group, matching the values bound as GRP_n in
// UstawParametry. Example: three groups give ":GRP_0, :GRP_1, :GRP_2".
static QString listaGrup(const TWyborDrukuJ& w) {
  QStringList l;
  for (int i = 0; i < w.GrupyPar.size(); ++i) l << QStringLiteral(":GRP_%1").arg(i);
  return l.join(QStringLiteral(", "));
}

// Keeps a position when at least one chosen group lists its paragraph and holds its PAR4 in the
// group's set; with no chosen group no condition is added.
QString TdtmBudzetJdruk::warunekGrupPoz(const TWyborDrukuJ& w) const {
  if (w.GrupyPar.isEmpty()) return {};
  return QStringLiteral(" AND (SELECT COUNT(*) FROM KX_GRUPY_PAR grp JOIN KX_S_GRUPY_PAR_X grps ON grp.ID_GRPAR = "
                        "grps.ID_GRPAR WHERE grp.ID_GRPAR IN (") +
         listaGrup(w) + QStringLiteral(") AND grp.PAR=poz.PAR AND grps.PAR4Gset LIKE '%'||poz.PAR4||'%')>0 ");
}

// The same group choice for statements that already join the group dictionary as sgrp.
QString TdtmBudzetJdruk::warunekGrupSum(const TWyborDrukuJ& w) const {
  if (w.GrupyPar.isEmpty()) return {};
  return QStringLiteral(" AND sgrp.ID_GRPAR IN( ") + listaGrup(w) + QStringLiteral(") ");
}

// An empty TypPG adds no filter; otherwise the task's TYP_PG must equal the bound :TYP_PG.
QString TdtmBudzetJdruk::warunekCzesci(const TWyborDrukuJ& w) const {
  return w.TypPG.isEmpty() ? QString() : QStringLiteral(" AND zad.TYP_PG = :TYP_PG ");
}

// The printed version, or for the budget resolution the unit's versions in the overall budget.
QString TdtmBudzetJdruk::wyborPlanu(const QString& poczatek, const QString& kolumna) const {
  // Mirrors the two branches of qryMain, so each statement takes the same versions as the header:
  // :IDSPRAW alone, or :ID_BUD_O with :ID_JB. The caller supplies the opening text and closes any
  // parenthesis it opened.
  if (Podtyp() != 0) return poczatek + kolumna + QStringLiteral(" =:IDSPRAW ");
  return poczatek + kolumna +
         QStringLiteral(" IN ( \n   SELECT ID_BUD_J \n   FROM KX_BUDZET_O_J \n   WHERE IDSPRAW = :ID_BUD_O \n"
                        "   AND ID_JB = :ID_JB) ");
}

QString TdtmBudzetJdruk::wczesniejsze(const QString& prefiks) const {
  // Delegates the test on earlier resolutions to dmBudzetJdruk::WhereUchwalyPrzed with the aliases
  // u and bj, so callers join KX_UCHWALY as u and the versions as bj.
  return dmBudzetJdruk::WhereUchwalyPrzed(prefiks, QStringLiteral("u"), QStringLiteral("bj"), true);
}

void TdtmBudzetJdruk::ustawSQL(db::SqlQuery& q, const QStringList& linie) {
  // Closing first makes the next open run the new text; the lines join with newlines, which also
  // keeps the text readable in TekstSQL.
  q.close();
  q.setSql(linie.join(QLatin1Char('\n')));
}

// Binds every parameter whose name matches a key without regard to case, so :Data_U receives
// DATA_U and :ROKU receives RokU, ROKB minus one; parameters with no key are left unset. planPrzed
// picks the before-plan dates: DATA_U from the printed resolution's DATA_U instead of its
// DATA_UOD, and DATAH from the current resolution's DATA_UOD. Years go in as text and StatusU as
// 9.
void TdtmBudzetJdruk::UstawParametry(db::SqlQuery& q, bool planPrzed) {
  const int rok = uchwala("ROKB").toString().trimmed().toInt();
  QVariantMap p{{QStringLiteral("ROK"), QString::number(rok)},
                {QStringLiteral("ROKB"), QString::number(rok)},
                {QStringLiteral("StatusU"), 9},
                {QStringLiteral("ID_UCHWALY"), uchwala("ID_UCHWALY")},
                {QStringLiteral("ID_JB"), idJB_},
                {QStringLiteral("IDSPRAW"), idSpraw_},
                {QStringLiteral("ID_BUD_O"), idBudzetuO_},
                {QStringLiteral("DATA_U"), planPrzed ? uchwala("DATA_U") : uchwala("DATA_UOD")},
                {QStringLiteral("DATAH"), planPrzed ? biezaca("DATA_UOD") : uchwala("DATA_UOD")},
                {QStringLiteral("KOLEJ_U"), uchwala("KOLEJ_U")},
                {QStringLiteral("RokU"), QString::number(rok - 1)},
                {QStringLiteral("ID_GRZ"), wybor_.GrupaZadan},
                {QStringLiteral("TYP_PG"), wybor_.TypPG}};
  // ParametryDruku runs several lookups, so it is called only for a "1" print whose statement
  // names :DATA_STAN; every other statement gets the default-constructed dates.
  const TParametryDrukuJ pd = wybor_.Litera('1') && q.sql().contains(QStringLiteral(":DATA_STAN"), Qt::CaseInsensitive)
                                  ? ParametryDruku(wybor_)
                                  : TParametryDrukuJ{};
  p.insert(QStringLiteral("DATA_STAN"), pd.dataStan);
  p.insert(QStringLiteral("DATA_UCHWB"), pd.dataUchwB);
  p.insert(QStringLiteral("DATA_PROJ"), pd.dataProj);
  // GRP_n and PWYK_n follow the placeholders of listaGrup and of the execution builders, so
  // dokumenty_ must be set before a statement naming :PWYK_n is opened.
  for (int i = 0; i < wybor_.GrupyPar.size(); ++i) p.insert(QStringLiteral("GRP_%1").arg(i), wybor_.GrupyPar[i]);
  for (int i = 0; i < dokumenty_.size(); ++i) p.insert(QStringLiteral("PWYK_%1").arg(i), dokumenty_[i]);
  // the previous year's plan takes tasks valid on the current date in force, execution on its date
  p.insert(QStringLiteral("DATA_ZAD"), &q == &qryBOPWyk || &q == &qryBOPWykD || &q == &qryBOPWykR || &q == &qryBOPWykP ||
                                               &q == &qryBOPWykKodZ || &q == &qryBOPWykSum || &q == &qryBOxPWyk ||
                                               &q == &qryBOxGrPSumPWyk
                                           ? biezaca("DATA_U")
                                           : biezaca("DATA_UOD"));
  for (const QString& n : q.paramNames())
    for (auto it = p.begin(); it != p.end(); ++it)
      if (n.compare(it.key(), Qt::CaseInsensitive) == 0) q.setParam(n, it.value());
}

// ---------------------------------------------------------------- positions

void TdtmBudzetJdruk::UstawSQLPozycji(const TWyborDrukuJ& w, const QString& f) {
  QStringList l{QStringLiteral(" SELECT bj.ID_UCHWALY, poz.IDD, "), QStringLiteral(" poz.WARTOSC, "),
                QStringLiteral(" poz.PRZEPLYW, "), QStringLiteral(" poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
                QStringLiteral(" zad.KOD_Z, zad.GRUPA_WZP, poz.ID_ZADANIA, zad.NAZWA "),
                QStringLiteral(" , uwP.KOD KOD_UP, uwP.UWAGI UWAGI_P ")};
  QStringList warunki{QStringLiteral(" FROM KX_BUDZET_J_POZ poz "),
                      QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                      QStringLiteral(" JOIN KX_S_PRZEPLYWY prze ON prze.PRZEPLYW=poz.PRZEPLYW ")};
  warunki << zadaniaA();
  // A position's note joins through its IDD with no source and no resolution, and only when the
  // version's year equals :ROK.
  warunki << QStringLiteral(" LEFT OUTER JOIN KX_UWAGI uwP ON (bj.ROK = :ROK AND uwP.IDD = poz.IDD AND uwP.ID_ZF IS "
                            "NULL AND uwP.ID_UCHWALY IS NULL) ")
          << QStringLiteral(" WHERE poz.PRZEPLYW IN ( ") + ListaPrzeplywow(f) + QStringLiteral(") ")
          << QStringLiteral(" AND bj.ID_JB = :ID_JB ") << warunekGrupZadan(w) << warunekGrupPoz(w)
          << wyborPlanu(QStringLiteral(" AND ("), QStringLiteral("poz.IDSPRAW"));
  // The OR sits inside the parenthesis opened by wyborPlanu and closed below, so the unit and flow
  // conditions hold for both alternatives.
  if (w.Wszystkie)
    warunki << QStringLiteral(" OR bj.IDSPRAW IN(SELECT IDSPRAW FROM KX_BUDZET_J bj ")
            << QStringLiteral("    JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ")
            << QStringLiteral("    WHERE bj.STATUS = :StatusU ") << QStringLiteral("    AND bj.ID_JB=:ID_JB ")
            << wczesniejsze() + QStringLiteral(") ");
  warunki << QStringLiteral(" ) ") << warunekCzesci(w);
  // The optional conditions return empty strings, dropped here so no blank line enters the text.
  warunki.removeAll(QString());
  // Kept without the select list and the order for UstawSQLZrodelFinansowania, which therefore has
  // to run after this builder for the same choice.
  pozycjeWarunki_ = warunki;
  QString order = w.Litera('Z') || w.PoziomK == 8 || w.PoziomK == 9
                      ? QStringLiteral(" ORDER BY prze.KOLEJ1, poz.DZIAL, poz.ROZDZIAL, zad.KOD_Z, poz.PAR, poz.PAR4 ")
                      : QStringLiteral(" ORDER BY prze.KOLEJ1, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z ");
  // Without a chapter level the chapter leaves the order; the text is uppercased first so the
  // removal matches. Example: the plain order becomes " ORDER BY PRZE.KOLEJ1, POZ.DZIAL, POZ.PAR,
  // POZ.PAR4, ZAD.KOD_Z ".
  if (!ZRozdzialem(w.PoziomK)) order = order.toUpper().remove(QStringLiteral("POZ.ROZDZIAL, "));
  ustawSQL(qryBO, l + warunki + QStringList{order});
}

// ---------------------------------------------------------------- paragraph groups

// The plan of the previous year's adopted versions up to the state date and the two resolution
// dates of the print parameters (plans with "1").
QStringList TdtmBudzetJdruk::kolumnyStanu(const TWyborDrukuJ& w) const {
  QStringList l;
  // Corrections and prints without "1" get no columns; each column sums the group's positions
  // whose resolution date is on or before its own date.
  if (Korekta() || !w.Litera('1')) return l;
  for (const char* n : {"DATA_STAN|Plan_UPoZ", "DATA_UCHWB|Plan_UUchw", "DATA_PROJ|Plan_UProj"}) {
    const QStringList para = QString::fromLatin1(n).split(QLatin1Char('|'));
    l << QStringLiteral(" SUM(case when uchw.DATA_U <= :%1 AND ").arg(para[0]) + kMembership +
             QStringLiteral("         then poz.WARTOSC else 0 end) as %1, ").arg(para[1]);
  }
  return l;
}

// Builds qryBOx with the group amounts, qryBOx1 with the distinct group rows and qryBOxU with the
// previous year's adopted plan per group. Without 'x' the amounts come as rows tagged by "Column":
// for a correction 'M' the printed version's negative amounts, 'P' its non-negative ones and 'S'
// the earlier versions, for a plan '0'. With 'x' each group is one row with its own increase,
// decrease and before-plan columns, and qryBOx1 stays empty.
void TdtmBudzetJdruk::UstawSQLGrupParagrafow(const TWyborDrukuJ& w, const QString& f) {
  const bool ch = ZRozdzialem(w.PoziomK);
  const bool m = w.Litera('M');
  const QString poziom = ch ? QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, ")
                            : QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, ");
  const QString grupy = QStringLiteral(" sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ");
  // without the chapter level the rows still name an (empty) chapter, so one template serves both
  const QString grupyWyboru = ch ? grupy : grupy + QStringLiteral(", CAST('' AS VARCHAR(5)) AS ROZDZIAL ");
  // Each position pairs with every group that shares its paragraph and holds its PAR4, both group
  // tables taken at RODZAJ 0 and valid on :DATA_U.
  QStringList zrodlo{QStringLiteral(" FROM KX_GRUPY_PAR grp "), QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON grp.PAR=poz.PAR "),
                     QStringLiteral(" JOIN KX_BUDZET_J bj ON bj.IDSPRAW=poz.IDSPRAW "),
                     QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "),
                     QStringLiteral("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND ") + kMembership +
                         QStringLiteral(") ")};
  zrodlo << zadaniaA() << QStringLiteral(" JOIN KX_UCHWALY uchw ON bj.ID_UCHWALY = uchw.ID_UCHWALY ")
         << QStringLiteral(" WHERE poz.IDSPRAW = bj.IDSPRAW ") << warunekGrupZadan(w) << warunekGrupSum(w)
         << QStringLiteral(" AND poz.PRZEPLYW IN ( ") + ListaPrzeplywow(f) + QStringLiteral(") ")
         << QStringLiteral(" AND sgrp.PRZEPLYW IN ( ") + ListaPrzeplywow(f) + QStringLiteral(") ")
         << QStringLiteral(" AND :DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO ") << warunekCzesci(w);
  zrodlo.removeAll(QString());
  const QString group = QStringLiteral(" GROUP BY") + poziom + grupy;
  const QString wczesniejszeWersje = QStringLiteral(" SELECT IDSPRAW FROM KX_BUDZET_J bj JOIN KX_UCHWALY u ON "
                                                    "bj.ID_UCHWALY=u.ID_UCHWALY WHERE bj.ID_JB=:ID_JB ") +
                                     wczesniejsze();
  // Cleared first so that on the 'x' path qryBOx1 has no text, which otworzWariant skips and
  // Przygotuj leaves unbound.
  qryBOx1.close();
  qryBOx1.setSql({});
  if (!w.Litera('x')) {
    QStringList b{QStringLiteral(" SUM(CASE WHEN ") + kMembership + QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) WARTOSC, ")};
    // With 'M' an extra sum covers only tasks of TYP_PG 'P'.
    if (m)
      b << QStringLiteral(" SUM(CASE WHEN zad.TYP_PG = 'P' AND ") + kMembership +
               QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) WARTOSC_P, ");
    // With 'K' five more sums split the plan by the KOD_0 of the task's group, one column per
    // listed code.
    if (w.Litera('K'))
      for (const char* k : {"100", "200", "300", "400", "600"})
        b << QStringLiteral("  SUM(CASE WHEN (zad.GRUPA_WZP IN (SELECT ID_GRZ FROM KX_S_GRUPYZ WHERE KOD_0 = '%1') AND ")
                     .arg(QLatin1String(k)) +
                 kMembership + QStringLiteral(") THEN poz.WARTOSC ELSE 0 END) as PlanPoZ_%1, ").arg(QLatin1String(k));
    b << poziom + grupyWyboru;
    b << zrodlo;
    const QString order = ch ? QStringLiteral(" ORDER BY 3, 4, 5, 7, 8, 6, 1 ") : QStringLiteral(" ORDER BY 3, 4, 7, 8, 6, 1 ");
    QStringList x;
    // The three parts share the select list and grouping and differ only in the versions and the
    // sign of amounts they take.
    if (Korekta()) {
      x << QStringLiteral(" SELECT 'M' AS \"Column\", ") << b << QStringLiteral(" AND bj.IDSPRAW = :IDSPRAW ")
        << QStringLiteral(" AND poz.WARTOSC < 0 ") << group << QStringLiteral(" UNION ALL ")
        << QStringLiteral(" SELECT 'P' AS \"Column\", ") << b << QStringLiteral(" AND bj.IDSPRAW = :IDSPRAW ")
        << QStringLiteral(" AND poz.WARTOSC >= 0 ") << group << QStringLiteral(" UNION ALL ")
        << QStringLiteral(" SELECT 'S' AS \"Column\", ") << b << QStringLiteral(" AND bj.IDSPRAW IN( ") + wczesniejszeWersje + QStringLiteral(") ")
        << group << order;
    } else {
      x << QStringLiteral(" SELECT '0' AS \"Column\", ") << b << wyborPlanu(QStringLiteral(" AND "), QStringLiteral("bj.IDSPRAW"))
        << group << order;
    }
    ustawSQL(qryBOx, x);
    QStringList x1{QStringLiteral(" SELECT distinct ")};
    // The distinct list drops the first sum, WARTOSC, and keeps the rest of the select list.
    x1 << b.mid(1);
    // For a correction the list spans the versions of the overall budget of :IDSPRAW and the
    // unit's versions of the printed or earlier resolutions, so a group with only an earlier plan
    // still appears.
    if (Korekta())
      x1 << QStringLiteral(" AND (bj.IDSPRAW IN ( SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ")
         << QStringLiteral(" OR bj.IDSPRAW IN( SELECT IDSPRAW FROM KX_BUDZET_J bj JOIN KX_UCHWALY u ON "
                           "bj.ID_UCHWALY=u.ID_UCHWALY WHERE bj.ID_JB=:ID_JB ")
         << QStringLiteral(" AND ((bj.ID_UCHWALY = :ID_UCHWALY) OR ( ") + wczesniejsze(QString()) + QStringLiteral(")) ))");
    else
      x1 << wyborPlanu(QStringLiteral(" AND "), QStringLiteral("bj.IDSPRAW"));
    x1 << group << (ch ? QStringLiteral(" ORDER BY 1, 2, 4, 5, 3 ") : QStringLiteral(" ORDER BY 1, 2, 4, 3 "));
    ustawSQL(qryBOx1, x1);
    // The unit's versions of year :RokU with status :StatusU and resolution date up to :Data_U,
    // which UstawParametry fills from DATA_U.
    QStringList u{QStringLiteral(" SELECT '0' AS \"Column\", ")};
    u << kolumnyStanu(w) << b << QStringLiteral(" AND bj.ID_JB = :ID_JB ") << QStringLiteral(" AND bj.ROK = :RokU ")
      << QStringLiteral(" AND bj.STATUS = :StatusU ") << QStringLiteral(" AND uchw.DATA_U <= :Data_U ") << group << order;
    ustawSQL(qryBOxU, u);
    return;
  }
  // For a correction i limits a sum to the printed resolution and e to every other; for a plan
  // both are empty and every sum takes all rows. Example: +200 and -50 in the printed version and
  // 1000 earlier give Zwiekszenie 200, Zmniejszenie -50 (the sign kept here), PlanPoZ 1000 and
  // WARTOSC 1150.
  const QString i = Korekta() ? QStringLiteral("(bj.ID_UCHWALY = :ID_UCHWALY) AND ") : QString();
  const QString e = Korekta() ? QStringLiteral("(bj.ID_UCHWALY <> :ID_UCHWALY) AND ") : QString();
  QStringList c{QStringLiteral(" SUM(CASE WHEN (poz.WARTOSC >= 0) AND ") + i + kMembership +
                    QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) Zwiekszenie, "),
                QStringLiteral(" SUM(CASE WHEN (poz.WARTOSC < 0) AND ") + i + kMembership +
                    QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) Zmniejszenie, "),
                QStringLiteral(" SUM(CASE WHEN ") + e + kMembership + QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) PlanPoZ, ")};
  if (m) {
    const QString p = QStringLiteral("(zad.TYP_PG = 'P') AND ");
    c << QStringLiteral(" SUM(CASE WHEN ") + p + kMembership + QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) WARTOSC_P, ")
      << QStringLiteral(" SUM(CASE WHEN ") + p + QStringLiteral("(poz.WARTOSC >= 0) AND ") + i + kMembership +
             QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) Zwiekszenie_P, ")
      << QStringLiteral(" SUM(CASE WHEN ") + p + QStringLiteral("(poz.WARTOSC < 0) AND ") + i + kMembership +
             QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) Zmniejszenie_P, ")
      << QStringLiteral(" SUM(CASE WHEN ") + p + e + kMembership + QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) PlanPoZ_P, ");
  }
  c << QStringLiteral(" SUM(CASE WHEN ") + kMembership + QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) WARTOSC ");
  c << zrodlo;
  // In this shape the select list opens with the level and group columns, followed by the sums.
  const QStringList h{QStringLiteral(" SELECT "), poziom, grupyWyboru + QStringLiteral(", ")};
  const QString order = ch ? QStringLiteral("ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.KOD_GRPAR")
                           : QStringLiteral("ORDER BY poz.PRZEPLYW, poz.DZIAL, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.KOD_GRPAR");
  // The printed versions or, inside the same parenthesis, the unit's versions of earlier
  // resolutions, so PlanPoZ has rows to sum.
  ustawSQL(qryBOx, h + c +
                       QStringList{wyborPlanu(QStringLiteral(" AND ("), QStringLiteral("bj.IDSPRAW")),
                                   QStringLiteral(" OR (bj.IDSPRAW IN( ") + wczesniejszeWersje + QStringLiteral(")) "),
                                   QStringLiteral(" ) "), group, order});
  QStringList u = h;
  u << kolumnyStanu(w) << c << QStringLiteral(" AND bj.ID_JB = :ID_JB ") << QStringLiteral(" AND bj.ROK = :RokU ")
    << QStringLiteral(" AND bj.STATUS = :StatusU ") << QStringLiteral(" AND uchw.DATA_U <= :Data_U ") << group << order;
  ustawSQL(qryBOxU, u);
}

// Builds the plan-wide group sums by running the group builder in its 'x' shape on a copy of the
// choice, then copying its texts with the division and chapter cut from the select, group and
// order lists. It overwrites qryBOx, qryBOx1 and qryBOxU, so the per-division build has to come
// after it.
void TdtmBudzetJdruk::UstawSQLSumGrupParagrafow(const TWyborDrukuJ& w, const QString& f) {
  // the groups of the whole plan, without division and chapter
  TWyborDrukuJ x = w;
  x.Param += QLatin1Char('x');
  UstawSQLGrupParagrafow(x, f);
  // The four replacements cover the select and group lists, which start with a space, and the
  // order lists, which run on into sgrp; each longer pattern goes first so the chapter leaves with
  // the division.
  auto bezDzialow = [](QString s) {
    s.replace(QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, "), QStringLiteral(" poz.PRZEPLYW, "));
    s.replace(QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, "), QStringLiteral(" poz.PRZEPLYW, "));
    s.replace(QStringLiteral("poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, sgrp"), QStringLiteral("poz.PRZEPLYW, sgrp"));
    s.replace(QStringLiteral("poz.PRZEPLYW, poz.DZIAL, sgrp"), QStringLiteral("poz.PRZEPLYW, sgrp"));
    return s;
  };
  qryBOxGrPSum.close();
  qryBOxGrPSum.setSql(bezDzialow(qryBOx.sql()));
  qryBOxGrPSumU.close();
  qryBOxGrPSumU.setSql(bezDzialow(qryBOxU.sql()));
  // the groups per division are built again by the variant itself
}

// ---------------------------------------------------------------- plan before the printed resolution

void TdtmBudzetJdruk::UstawSQLPlanuPrzed(const TWyborDrukuJ& w) {
  const bool ch = ZRozdzialem(w.PoziomK);
  // Task codes join the level with 'Z' or with levels 8 and 9, the same test as in UstawSQLPozycji
  // and szescPoziomow.
  const bool zad = w.Litera('Z') || w.PoziomK == 8 || w.PoziomK == 9;
  const QString sumaM = w.Litera('M') ? QStringLiteral("        , SUM(CASE WHEN (zad.TYP_PG = 'P') THEN poz.WARTOSC ELSE 0 END) as PlanPoZ_P")
                                      : QString();
  QStringList zrodlo{QStringLiteral(" FROM KX_BUDZET_J_POZ poz"), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW"),
                     QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY")};
  zrodlo << zadaniaA() << QStringLiteral(" WHERE bj.ID_JB = :ID_JB") << warunekGrupZadan(w) << warunekGrupPoz(w)
         << wczesniejsze() << warunekCzesci(w);
  zrodlo.removeAll(QString());
  // Each statement selects its level columns, the before-plan sum and, with 'M', the TYP_PG 'P'
  // part; an empty sumaM entry is dropped.
  auto buduj = [&](db::SqlQuery& q, const QString& poziomy) {
    QStringList l{QStringLiteral("SELECT ") + poziomy + QStringLiteral(", SUM(poz.WARTOSC) as PlanPoZ"), sumaM};
    l << zrodlo << QStringLiteral(" GROUP BY ") + poziomy;
    l.removeAll(QString());
    ustawSQL(q, l);
  };
  buduj(qryBOPoZ, QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, poz.PRZEPLYW"));
  buduj(qryBOPoZP, QStringLiteral("poz.DZIAL, ") + (ch ? QStringLiteral("poz.ROZDZIAL, ") : QString()) +
                       QStringLiteral("poz.PAR, poz.PAR4, ") + (zad ? QStringLiteral("zad.KOD_Z, ") : QString()) +
                       QStringLiteral("poz.PRZEPLYW"));
  buduj(qryBOPoZR, QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW"));
  buduj(qryBOPoZD, QStringLiteral("poz.DZIAL, poz.PRZEPLYW"));
  buduj(qryBOPoZKodZ, QStringLiteral("poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, ") +
                          (zad ? QString() : QStringLiteral("poz.PAR, poz.PAR4, ")) + QStringLiteral("zad.KOD_Z"));
  buduj(qryBOPoZJB, QStringLiteral("poz.PRZEPLYW"));
  // One ungrouped row of before-plan totals for the flows S, D and W.
  QStringList s{QStringLiteral("SELECT SUM(CASE WHEN poz.PRZEPLYW='S' THEN poz.WARTOSC ELSE 0 END) as S_PlanPoZ"),
                QStringLiteral(" ,SUM(CASE WHEN poz.PRZEPLYW='D' THEN poz.WARTOSC ELSE 0 END) as D_PlanPoZ"),
                QStringLiteral(" ,SUM(CASE WHEN poz.PRZEPLYW='W' THEN poz.WARTOSC ELSE 0 END) as W_PlanPoZ"), sumaM};
  s << zrodlo;
  s.removeAll(QString());
  ustawSQL(qryBOPoZPsum, s);
}

// ---------------------------------------------------------------- task groups, lists, summary

void TdtmBudzetJdruk::UstawSQLGrupZadan(const TWyborDrukuJ& w, const QString& f) {
  QStringList z{QStringLiteral(" SUM(poz.WARTOSC) WARTOSC, "), QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, "),
                QStringLiteral(" sgrz.KOD, sgrz.NAZWA "), QStringLiteral(" FROM KX_BUDZET_J_POZ poz "),
                QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW ")};
  z << zadaniaA() << QStringLiteral(" LEFT OUTER JOIN KX_S_GRUPYZ sgrz ON zad.GRUPA_WZP=sgrz.ID_GRZ ")
    << QStringLiteral(" WHERE poz.PRZEPLYW IN ( ") + ListaPrzeplywow(f) + QStringLiteral(") ") << warunekGrupZadan(w)
    << warunekGrupPoz(w) << warunekCzesci(w);
  z.removeAll(QString());
  const QString group = QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, sgrz.KOD, sgrz.NAZWA ");
  const QString wczesniejszeWersje = QStringLiteral(" SELECT IDSPRAW FROM KX_BUDZET_J bj JOIN KX_UCHWALY u ON "
                                                    "bj.ID_UCHWALY=u.ID_UCHWALY WHERE bj.ID_JB=:ID_JB ") +
                                     wczesniejsze();
  QStringList x;
  if (Korekta())
    x << QStringLiteral(" SELECT 'M' AS \"Column\", ") << z << QStringLiteral(" AND bj.IDSPRAW = :IDSPRAW AND poz.WARTOSC < 0 ")
      << group << QStringLiteral(" UNION ALL ") << QStringLiteral(" SELECT 'P' AS \"Column\", ") << z
      << QStringLiteral(" AND bj.IDSPRAW = :IDSPRAW AND poz.WARTOSC >= 0 ") << group << QStringLiteral(" UNION ALL ")
      << QStringLiteral(" SELECT 'S' AS \"Column\", ") << z
      << QStringLiteral(" AND bj.IDSPRAW IN( ") + wczesniejszeWersje + QStringLiteral(") ") << group;
  else
    x << QStringLiteral(" SELECT '0' AS \"Column\", ") << z << wyborPlanu(QStringLiteral(" AND "), QStringLiteral("bj.IDSPRAW"))
      << group;
  x << QStringLiteral(" ORDER BY 2, 3, 4, 5 ");
  ustawSQL(qryBOxz, x);
  QStringList x1{QStringLiteral(" SELECT distinct ")};
  // z.mid(1) drops the WARTOSC sum, leaving flow, division, chapter and group columns for the
  // distinct list.
  x1 << z.mid(1);
  // A correction lists groups from the overall budget of :IDSPRAW and from the unit's adopted
  // versions of the same year with resolutions dated before the printed one.
  if (Korekta())
    x1 << QStringLiteral(" AND (bj.IDSPRAW IN ( SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ")
       << QStringLiteral(" OR bj.IDSPRAW IN( SELECT IDSPRAW FROM KX_BUDZET_J bj JOIN KX_UCHWALY u ON "
                         "bj.ID_UCHWALY=u.ID_UCHWALY WHERE bj.STATUS = :StatusU AND bj.ROK=:ROK AND bj.ID_JB=:ID_JB "
                         "AND bj.ID_UCHWALY<>:ID_UCHWALY AND u.DATA_U < :DATA_U)) ");
  else
    x1 << wyborPlanu(QStringLiteral(" AND "), QStringLiteral("bj.IDSPRAW"));
  x1 << QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, sgrz.KOD, sgrz.NAZWA ")
     << QStringLiteral(" ORDER BY 1, 2, 3 ");
  ustawSQL(qryBOxz1, x1);
}

// Task filters of the list variants: 6 filters by RODZAJ when just one of Majatkowe and Biezace is
// chosen, both or neither adding nothing, and without ZadaniaWPI drops STATUS_WPI 1; 5 keeps only
// STATUS_WPI 1; other variants get no filter.
static QString rodzajeZadan(const TWyborDrukuJ& w) {
  QString s;
  if (w.Wydruk == 6) {
    if (w.Majatkowe && !w.Biezace) s += QStringLiteral(" AND zad.RODZAJ='M' ");
    if (w.Biezace && !w.Majatkowe) s += QStringLiteral(" AND zad.RODZAJ='B' ");
    if (!w.ZadaniaWPI) s += QStringLiteral(" AND zad.STATUS_WPI<>1 ");
  }
  if (w.Wydruk == 5) s += QStringLiteral(" AND zad.STATUS_WPI=1 ");
  return s;
}

// Lists the tasks of flow 'W' with their value summed per task and unit, ordered by task code. The
// version choice opens a parenthesis that the optional OR shares and that closes after it.
void TdtmBudzetJdruk::UstawSQLListyZadan(const TWyborDrukuJ& w) {
  QStringList l{QStringLiteral(" SELECT zad.KOD_Z, poz.ID_ZADANIA, bj.ID_JB, MAX(zad.NAZWA) NAZWA, SUM(poz.WARTOSC) WARTOSC "),
                QStringLiteral(" FROM KX_BUDZET_J_POZ poz "), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")};
  l << zadaniaA() << wyborPlanu(QStringLiteral(" WHERE ("), QStringLiteral("poz.IDSPRAW")) << warunekCzesci(w);
  // With Wszystkie the unit's adopted versions of the same year, from resolutions dated before the
  // printed one, join the list.
  if (w.Wszystkie)
    l << QStringLiteral(" OR bj.IDSPRAW IN(SELECT IDSPRAW FROM KX_BUDZET_J bj JOIN KX_UCHWALY u ON "
                        "bj.ID_UCHWALY=u.ID_UCHWALY WHERE bj.STATUS = :StatusU AND bj.ID_JB=:ID_JB AND bj.ROK=:ROK "
                        "AND bj.ID_UCHWALY<>:ID_UCHWALY AND u.DATA_U < :DATA_U) ");
  l << QStringLiteral(" ) ") << QStringLiteral(" AND poz.PRZEPLYW IN ( 'W') ") << warunekGrupZadan(w) << warunekGrupPoz(w)
    << rodzajeZadan(w) << QStringLiteral(" GROUP BY zad.KOD_Z, poz.ID_ZADANIA, bj.ID_JB ")
    << QStringLiteral(" ORDER BY zad.KOD_Z ");
  l.removeAll(QString());
  ustawSQL(qryBOr, l);
}

// Financing rows of the budget year :ROKB: qryBOx takes every U and P row ordered by year and
// source code, qryBOx1 the P rows with the classification of their position.
void TdtmBudzetJdruk::UstawSQLFinansowaniaZadan() {
  ustawSQL(qryBOx, {QStringLiteral(" SELECT * FROM KX_ZADANIA_K zad "), QStringLiteral(" JOIN KX_S_ZRFIN zr ON zr.ID_ZRFIN=zad.ID_ZF "),
                    QStringLiteral(" WHERE zad.ROKB=:ROKB "), QStringLiteral(" AND zad.RODZAJ IN ('U', 'P') "),
                    QStringLiteral(" ORDER BY zad.ROK, zr.KOD_ZRFIN ")});
  ustawSQL(qryBOx1, {QStringLiteral(" SELECT "), QStringLiteral(" poz.DZIAL,poz.ROZDZIAL,poz.PAR,poz.PAR4, "),
                     QStringLiteral("  zad.ID_ZADANIA, zad.ROK, zad.KWOTA, zad.RODZAJ, zad.DATA, zad.ROKB, zad.ID_UCHWALY, zad.ID_ZF, "),
                     QStringLiteral("  zr.ID_ZRFIN, zr.PRZEPLYW, zr.KOD_ZRFIN, zr.SKROT, zr.NAZWA, zr.OPIS "),
                     QStringLiteral(" FROM KX_ZADANIA_K zad "), QStringLiteral(" JOIN KX_S_ZRFIN zr ON zr.ID_ZRFIN=zad.ID_ZF "),
                     QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON zad.idd=poz.IDD "), QStringLiteral(" WHERE zad.ROKB=:ROKB "),
                     QStringLiteral(" AND zad.RODZAJ IN ('P') "),
                     QStringLiteral(" ORDER BY poz.DZIAL,poz.ROZDZIAL,poz.PAR,poz.PAR4,zr.KOD_ZRFIN ")});
}

// Builds the task summary qryBOZad, one row per task, division, chapter and resolution, so
// obliczPozycje can zero changes of rows from other resolutions, and qryBOPoZZad, the before-plan
// per task that it looks up.
void TdtmBudzetJdruk::UstawSQLZestawieniaZadan(const TWyborDrukuJ& w) {
  QStringList l{QStringLiteral(" SELECT bj.ID_UCHWALY, sum(poz.WARTOSC) AS WARTOSC, poz.DZIAL, poz.ROZDZIAL, "),
                QStringLiteral(" poz.ID_ZADANIA, zad.KOD_Z, zad.GRUPA_WZP, sgrz.NAZWA NAZWA_WZP, sgrz.KOD KOD_WZP, zad.NAZWA, "
                               "MAX(poz.PRZEPLYW) PRZEPLYW "),
                QStringLiteral(" FROM KX_BUDZET_J_POZ poz "), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW ")};
  l << zadaniaA() << QStringLiteral(" LEFT JOIN KX_S_GRUPYZ sgrz ON sgrz.ID_GRZ=zad.GRUPA_WZP ")
    << QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ") << QStringLiteral(" WHERE 1=1 ") << warunekGrupZadan(w);
  if (!w.ZadaniaWPI) l << QStringLiteral(" AND zad.STATUS_WPI <> 1 ");
  // rodzajeZadan is asked as variant 6 with ZadaniaWPI set, so it adds only the RODZAJ filter; the
  // WPI filter is decided just above from the caller's own choice.
  TWyborDrukuJ r = w;
  r.Wydruk = 6;
  r.ZadaniaWPI = true;
  l << rodzajeZadan(r) << QStringLiteral(" AND poz.PRZEPLYW IN ( 'W') ") << warunekCzesci(w)
    << wyborPlanu(QStringLiteral(" AND ("), QStringLiteral("bj.IDSPRAW"));
  if (w.Wszystkie)
    l << QStringLiteral(" OR bj.IDSPRAW IN(SELECT IDSPRAW FROM KX_BUDZET_J bj JOIN KX_UCHWALY u ON "
                        "bj.ID_UCHWALY=u.ID_UCHWALY WHERE bj.ID_JB=:ID_JB ") +
             wczesniejsze() + QStringLiteral(") ");
  l << QStringLiteral(" ) ")
    << QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.ID_ZADANIA, zad.KOD_Z, zad.GRUPA_WZP, sgrz.KOD, zad.NAZWA, "
                      "sgrz.NAZWA, bj.ID_UCHWALY ")
    << QStringLiteral(" ORDER BY sgrz.KOD, poz.DZIAL, poz.ROZDZIAL, zad.KOD_Z, bj.ID_UCHWALY ");
  l.removeAll(QString());
  ustawSQL(qryBOZad, l);
  QStringList p{QStringLiteral(" SELECT poz.DZIAL, poz.ROZDZIAL, poz.ID_ZADANIA, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanPoZ "),
                QStringLiteral(" FROM KX_BUDZET_J_POZ poz JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ")};
  p << zadaniaA() << QStringLiteral(" WHERE 1=1 ") << warunekGrupZadan(w) << warunekCzesci(w)
    << QStringLiteral(" AND bj.ID_JB = :ID_JB ") << wczesniejsze()
    << QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.ID_ZADANIA, poz.PRZEPLYW ");
  p.removeAll(QString());
  ustawSQL(qryBOPoZZad, p);
}

// ---------------------------------------------------------------- financing sources

void TdtmBudzetJdruk::UstawSQLZrodelFinansowania(const TWyborDrukuJ& w) {
  const bool ch = ZRozdzialem(w.PoziomK), pa = ZParagrafem(w.PoziomK), za = ZZadaniem(w.PoziomK);
  // Example: level 3, "dział, paragraf", gives " poz.PRZEPLYW, poz.DZIAL, poz.PAR, poz.PAR4, ".
  const QString lv = QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, ") + (ch ? QStringLiteral("poz.ROZDZIAL, ") : QString()) +
                     (pa ? QStringLiteral("poz.PAR, poz.PAR4, ") : QString()) + (za ? QStringLiteral("zad.KOD_Z, ") : QString());
  QStringList l{QStringLiteral(" SELECT") + lv, QStringLiteral("        zk.ID_ZF ID_ZRFIN, szrf.KOD_ZRFIN, szrf.NAZWA NAZWA_ZRFIN, "),
                QStringLiteral("        uwZ.KOD KOD_UZ, uwZ.UWAGI UWAGI_Z, ")};
  if (Korekta())
    l << QStringLiteral("        SUM(CASE WHEN (zk.KWOTA >= 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN zk.KWOTA ELSE 0 END) AS Zwiekszenie, ")
      << QStringLiteral("        SUM(CASE WHEN (zk.KWOTA < 0) AND (bj.ID_UCHWALY=:ID_UCHWALY) THEN -zk.KWOTA ELSE 0 END) AS Zmniejszenie, ");
  l << QStringLiteral("        SUM(zk.KWOTA) KWOTA ") << QStringLiteral(" FROM KX_ZADANIA_K zk ")
    << QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON poz.IDD = zk.IDD ")
    << QStringLiteral(" JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF ")
    << QStringLiteral(" LEFT OUTER JOIN KX_UWAGI uwZ ON (uwZ.IDD = zk.IDD AND uwZ.ID_ZF = zk.ID_ZF AND uwZ.ID_UCHWALY IS NULL) ");
  // the positions' joins and conditions without their sort clause
  l << pozycjeWarunki_.mid(1);
  l << QStringLiteral(" AND zk.RODZAJ='P' AND zk.ROK=:ROK ")
    << QStringLiteral(" GROUP BY") + lv + QStringLiteral(" zk.ID_ZF, szrf.KOD_ZRFIN, szrf.NAZWA, uwZ.KOD, uwZ.UWAGI ")
    << QStringLiteral(" ORDER BY") + lv + QStringLiteral(" zk.ID_ZF ");
  ustawSQL(qryBOZrF, l);
  QStringList p{QStringLiteral(" SELECT") + lv, QStringLiteral("        zk.ID_ZF ID_ZRFIN, "),
                QStringLiteral("        SUM(zk.KWOTA) PlanPoZ "), QStringLiteral(" FROM KX_ZADANIA_K zk "),
                QStringLiteral(" JOIN KX_BUDZET_J_POZ poz ON poz.IDD = zk.IDD "),
                QStringLiteral(" JOIN KX_S_ZRFIN szrf ON szrf.ID_ZRFIN = zk.ID_ZF "),
                QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
                QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "),
                QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")};
  p << zadaniaA() << QStringLiteral(" WHERE bj.ID_JB = :ID_JB ") << warunekGrupZadan(w) << warunekGrupPoz(w)
    << wczesniejsze() << warunekCzesci(w) << QStringLiteral(" AND zk.RODZAJ='P' AND zk.ROK=:ROK ")
    << QStringLiteral(" GROUP BY") + lv + QStringLiteral(" zk.ID_ZF ") << QStringLiteral(" ORDER BY") + lv + QStringLiteral(" zk.ID_ZF ");
  p.removeAll(QString());
  ustawSQL(qryBOPoZZrF, p);
}

// ---------------------------------------------------------------- previous year and execution

void TdtmBudzetJdruk::szescPoziomow(const TWyborDrukuJ& w, const std::array<db::ReadOnlySqlQuery*, 6>& q,
                                    const QString& suma, const QStringList& dodatkowe, const QStringList& zrodlo) {
  const bool ch = ZRozdzialem(w.PoziomK);
  const bool zad = w.Litera('Z') || w.PoziomK == 8 || w.PoziomK == 9;
  const QStringList poziomy{
      QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, poz.PRZEPLYW, bj.ID_JB"),
      QStringLiteral("poz.DZIAL, poz.PRZEPLYW"), QStringLiteral("poz.DZIAL, poz.ROZDZIAL, poz.PRZEPLYW"),
      QStringLiteral("poz.DZIAL, ") + (ch ? QStringLiteral("poz.ROZDZIAL, ") : QString()) +
          (zad ? QStringLiteral("zad.KOD_Z, ") : QString()) + QStringLiteral("poz.PAR, poz.PAR4, poz.PRZEPLYW"),
      QStringLiteral("poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, ") + (zad ? QString() : QStringLiteral("poz.PAR, poz.PAR4, ")) +
          QStringLiteral("zad.KOD_Z"),
      QStringLiteral("poz.PRZEPLYW")};
  for (size_t i = 0; i < q.size(); ++i) {
    QStringList l{QStringLiteral("SELECT ") + poziomy[int(i)] + QStringLiteral(", ") + suma};
    l << dodatkowe << zrodlo << QStringLiteral(" GROUP BY ") + poziomy[int(i)];
    if (i == 4) l << QStringLiteral(" ORDER BY ") + poziomy[int(i)];
    ustawSQL(*q[i], l);
    UstawParametry(*q[i]);
    q[i]->open();
  }
}

// The previous year's plan: the unit's versions of year :ROKU with status :StatusU whose
// resolution took force no later than :DATA_U, which without planPrzed is the printed resolution's
// DATA_UOD. With "1" three more sums cut the same rows at the print parameters' dates.
void TdtmBudzetJdruk::UstawSQLPlanuUbR(const TWyborDrukuJ& w) {
  QStringList stan;
  if (w.Litera('1'))
    for (const char* n : {"DATA_STAN|Plan_UPoZ", "DATA_UCHWB|Plan_UUchw", "DATA_PROJ|Plan_UProj"}) {
      const QStringList para = QString::fromLatin1(n).split(QLatin1Char('|'));
      stan << QStringLiteral(", SUM(case when U.DATA_U <= :%1 then poz.WARTOSC else 0 end) as %2 ").arg(para[0], para[1]);
    }
  QStringList z{QStringLiteral(" FROM KX_BUDZET_J_POZ poz "), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW=bj.IDSPRAW "),
                QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "),
                QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")};
  z << zadaniaB() << QStringLiteral(" WHERE bj.ID_JB = :ID_JB") << warunekGrupZadan(w) << warunekGrupPoz(w)
    << QStringLiteral(" AND bj.STATUS = :StatusU ") << QStringLiteral(" AND bj.ROK = :ROKU ")
    << QStringLiteral(" AND U.DATA_UOD <= :DATA_U ") << warunekCzesci(w);
  z.removeAll(QString());
  szescPoziomow(w, {&qryBOUbR, &qryBOUbRD, &qryBOUbRR, &qryBOUbRP, &qryBOUbRKodZ, &qryBOUbRSum},
                QStringLiteral("SUM(poz.WARTOSC) as PlanPoZ"), stan, z);
}

// With "1" the three documents of ParametryDruku, in the order of kWykonaniaOsobno; otherwise the
// newest expected execution, or {0} when there is none, so the IN list built from it never
// empties.
QList<int> TdtmBudzetJdruk::DokumentyWykonania(const TWyborDrukuJ& w) {
  if (w.Litera('1')) {
    const TParametryDrukuJ p = ParametryDruku(w);
    return {p.idWykUbR, p.idWykNaDz, p.idPWyk};
  }
  if (qryPWykMain.isActive() && !qryPWykMain.isEmpty()) {
    qryPWykMain.first();
    return {qryPWykMain.fieldByName(QStringLiteral("ID_PWYK")).asInteger()};
  }
  return {0};
}

void TdtmBudzetJdruk::UstawSQLWykonania(const TWyborDrukuJ& w) {
  const QList<int> dok = DokumentyWykonania(w);
  QStringList stan;
  if (w.Litera('1')) {
    const char* nazwy[] = {"Wyk_UbR", "Wyk_NaDz", "Wyk_PWyk"};
    // Each column sums only the positions of its own document.
    for (int i = 0; i < 3; ++i)
      stan << QStringLiteral(", SUM(case when bj.ID_PWYK = :PWYK_%1 then poz.WARTOSC else 0 end) as %2 ")
                  .arg(i)
                  .arg(QLatin1String(nazwy[i]));
  }
  QStringList ids;
  for (int i = 0; i < dok.size(); ++i) ids << QStringLiteral(":PWYK_%1").arg(i);
  QStringList z{QStringLiteral(" FROM KX_PWYK_J_POZ poz "), QStringLiteral(" JOIN KX_PWYK_J bj ON poz.ID_PWYK_J = bj.ID_PWYK_J "),
                QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")};
  z << zadaniaB() << QStringLiteral(" WHERE bj.ID_PWYK IN (") + ids.join(QStringLiteral(", ")) + QStringLiteral(") ")
    << QStringLiteral(" AND bj.ID_JB = :ID_JB ") << warunekGrupZadan(w) << warunekGrupPoz(w) << warunekCzesci(w);
  z.removeAll(QString());
  // Set before szescPoziomow, which opens the statements and binds :PWYK_n from this list.
  dokumenty_ = dok;
  szescPoziomow(w, {&qryBOPWyk, &qryBOPWykD, &qryBOPWykR, &qryBOPWykP, &qryBOPWykKodZ, &qryBOPWykSum},
                QStringLiteral("SUM(poz.WARTOSC) as PlanWyk"), stan, z);
}

// Execution per paragraph group for the chosen documents: qryBOxPWyk by flow, division and, at a
// chapter level, chapter, and qryBOxGrPSumPWyk by flow alone. Both give WARTOSC and, with "1", the
// three per-document columns obliczGrupy reads; the groups are dated to :DATA_U like the plan's.
void TdtmBudzetJdruk::UstawSQLWykonaniaGrup(const TWyborDrukuJ& w, const QString& f) {
  const QList<int> dok = DokumentyWykonania(w);
  // Stored before any open, since otworzWariant opens these statements later and UstawParametry
  // binds :PWYK_n from it.
  dokumenty_ = dok;
  const bool ch = ZRozdzialem(w.PoziomK);
  const QString grupy = QStringLiteral(" sgrp.KOD_GRPAR, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.NAZWA ");
  QStringList sumy{QStringLiteral(" SUM(CASE WHEN ") + kMembership + QStringLiteral(" THEN poz.WARTOSC ELSE 0 END) WARTOSC ")};
  if (w.Litera('1')) {
    const char* nazwy[] = {"Wyk_UbR", "Wyk_NaDz", "Wyk_PWyk"};
    for (int i = 0; i < 3; ++i)
      sumy << QStringLiteral(" , SUM(CASE WHEN (bj.ID_PWYK = :PWYK_%1) ").arg(i)
           << QStringLiteral("  AND ") + kMembership
           << QStringLiteral("   THEN poz.WARTOSC ELSE 0 END) %1 ").arg(QLatin1String(nazwy[i]));
  }
  QStringList ids;
  for (int i = 0; i < dok.size(); ++i) ids << QStringLiteral(":PWYK_%1").arg(i);
  // The groups pair with every execution header first and are narrowed to its positions by the
  // WHERE test on ID_PWYK_J.
  QStringList z{QStringLiteral(" FROM KX_PWYK_J bj join KX_GRUPY_PAR grp on 1=1 "),
                QStringLiteral(" JOIN KX_PWYK_J_POZ poz ON grp.PAR=poz.PAR "),
                QStringLiteral(" JOIN KX_S_GRUPY_PAR_X sgrp ON (sgrp.ID_GRPAR=grp.ID_GRPAR AND sgrp.RODZAJ=0 "),
                QStringLiteral("   AND (:DATA_U BETWEEN sgrp.DATA_OD and sgrp.DATA_DO) AND ") + kMembership +
                    QStringLiteral(") ")};
  z << zadaniaB() << QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB ")
    << QStringLiteral(" WHERE poz.ID_PWYK_J = bj.ID_PWYK_J ")
    << QStringLiteral(" AND poz.PRZEPLYW IN ( ") + ListaPrzeplywow(f) + QStringLiteral(") ")
    << QStringLiteral(" AND sgrp.PRZEPLYW IN ( ") + ListaPrzeplywow(f) + QStringLiteral(") ")
    << QStringLiteral(" AND :DATA_U BETWEEN grp.DATA_OD AND grp.DATA_DO ")
    << QStringLiteral(" AND bj.ID_PWYK IN (") + ids.join(QStringLiteral(", ")) + QStringLiteral(") ")
    << QStringLiteral(" AND bj.ID_JB = :ID_JB ") << warunekGrupZadan(w) << warunekGrupSum(w) << warunekCzesci(w);
  z.removeAll(QString());
  const QString poziom = QStringLiteral(" poz.PRZEPLYW, poz.DZIAL, ") + (ch ? QStringLiteral("poz.ROZDZIAL, ") : QString());
  QStringList d{QStringLiteral(" SELECT") + poziom, grupy + QStringLiteral(", ")};
  d << sumy << z << QStringLiteral(" GROUP BY") + poziom + grupy
    << QStringLiteral(" ORDER BY") + poziom + QStringLiteral("sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.KOD_GRPAR ");
  ustawSQL(qryBOxPWyk, d);
  QStringList s{QStringLiteral(" SELECT poz.PRZEPLYW, ") + grupy + QStringLiteral(", ")};
  s << sumy << z << QStringLiteral(" GROUP BY poz.PRZEPLYW, ") + grupy
    << QStringLiteral(" ORDER BY poz.PRZEPLYW, sgrp.KOD_R, sgrp.LEVEL_GRP, sgrp.KOD_GRPAR ");
  ustawSQL(qryBOxGrPSumPWyk, s);
}

// ---------------------------------------------------------------- print parameters

TParametryDrukuJ TdtmBudzetJdruk::ParametryDruku(const TWyborDrukuJ& w) {
  TParametryDrukuJ p;
  p.dataStan = biezaca("DATA_U").toDate();
  if (qryPWykMain.isActive() && !qryPWykMain.isEmpty()) {
    qryPWykMain.first();
    p.dataPWyk = qryPWykMain.fieldByName(QStringLiteral("DATA_PWYK")).value().toDate();
    p.idPWyk = qryPWykMain.fieldByName(QStringLiteral("ID_PWYK")).asInteger();
  }
  if (!w.Litera('1')) return p;
  const int rok = biezaca("ROKB").toString().trimmed().toInt();
  auto dataUchwaly = [&](int podtyp) {
    return dmMain::WartoscSQL(QStringLiteral("SELECT FIRST (1) DATA_U AS WARTOSC FROM KX_UCHWALY WHERE TYPSPR = 'KX' "
                                             "AND PODTYP = :Podtyp AND ROKB = :ROKB"),
                              {{QStringLiteral("Podtyp"), podtyp}, {QStringLiteral("ROKB"), QString::number(rok - 1)}})
        .toDate();
  };
  auto wykonanie = [&](const QDate& dzien) {
    // An invalid day finds no document and gives 0, so the matching date below is never read.
    if (!dzien.isValid()) return 0;
    return dmMain::WartoscSQL(QStringLiteral("SELECT FIRST (1) wyk.ID_PWYK AS WARTOSC FROM KX_PWYK wyk JOIN KX_PWYK_J "
                                             "wykj ON wyk.ID_PWYK = wykj.ID_PWYK WHERE DATA_PWYK <= :DataU AND "
                                             "wykj.ID_JB = :ID_JB") +
                                  (w.TylkoUchwalone ? QStringLiteral(" AND wyk.STATUS = 9") : QString()) +
                                  QStringLiteral(" ORDER BY DATA_PWYK DESC"),
                              {{QStringLiteral("DataU"), dzien}, {QStringLiteral("ID_JB"), idJB_}})
        .toInt();
  };
  auto dataWyk = [](int id) {
    return dmMain::WartoscSQL(QStringLiteral("SELECT DATA_PWYK AS WARTOSC FROM KX_PWYK WHERE ID_PWYK = :ID"),
                              {{QStringLiteral("ID"), id}})
        .toDate();
  };
  // the previous year's execution: its last day, the year before the budget year
  p.idWykUbR = wykonanie(QDate(rok - 1, 12, 31));
  p.idWykNaDz = wykonanie(w.DataWyk);
  const int pwyk = wykonanie(w.DataPWyk);
  // The state date comes from the choice, replacing the default set above.
  p.dataStan = w.DataStan;
  p.dataUchwB = dataUchwaly(0);
  p.dataProj = dataUchwaly(8);
  // Dates are read only for documents found; a missing one leaves its date default.
  if (p.idWykUbR > 0) p.dataWykUbR = dataWyk(p.idWykUbR);
  if (p.idWykNaDz > 0) p.dataWykNaDz = dataWyk(p.idWykNaDz);
  if (pwyk > 0) p.dataPWyk = dataWyk(pwyk);
  p.idPWyk = pwyk;
  return p;
}

// ---------------------------------------------------------------- variants

void TdtmBudzetJdruk::ZamknijZapytania() {
  for (db::ReadOnlySqlQuery* q : {&qryBO, &qryBOx, &qryBOx1, &qryBOxU, &qryBOxz, &qryBOxz1, &qryBOr, &qryBOZad, &qryBOPoZ,
                                  &qryBOPoZD, &qryBOPoZR, &qryBOPoZP, &qryBOPoZJB, &qryBOPoZKodZ, &qryBOPoZPsum,
                                  &qryBOPoZZad, &qryBOxGrPSum, &qryBOxGrPSumU, &qryBOxPWyk, &qryBOxGrPSumPWyk, &qryBOZrF,
                                  &qryBOPoZZrF, &qryUwagiPrzep, &qryBOUbR,
                                  &qryBOUbRD, &qryBOUbRR, &qryBOUbRP, &qryBOUbRKodZ, &qryBOUbRSum, &qryBOPWyk, &qryBOPWykD,
                                  &qryBOPWykR, &qryBOPWykP, &qryBOPWykKodZ, &qryBOPWykSum}) {
    q->close();
    // The notes keep the text set once in the constructor.
    if (q != &qryUwagiPrzep) q->setSql({});
  }
}

// Every report dataset name a print may bind; Przygotuj removes them all first so no binding of an
// earlier variant survives.
QStringList TdtmBudzetJdruk::NazwyZbiorowRaportu() {
  return {QStringLiteral("frDBDataSet1"), QStringLiteral("frDBDataSet2"), QStringLiteral("frDBDataSet3"),
          QStringLiteral("frDBDataSet4"), QStringLiteral("frDBDataSet5"), QStringLiteral("frxDsGrP"),
          QStringLiteral("frxDsZrFin"),   QStringLiteral("frBO"),         QStringLiteral("frBOZad"),
          QStringLiteral("frDSmain"),     QStringLiteral("frDBUwagiPrzep")};
}

// Pairs report names with datasets, after the four bound for every print. Variants 0, 1, 3 and 7
// add the positions and both group kinds, the plan-wide group sums only for 0 and 1 and the
// sources only there with 'F'; 2 adds the positions, 4 the task summary, and every other number
// the task list with its financing rows.
QList<QPair<QString, db::Dataset*>> TdtmBudzetJdruk::ZbioryRaportu(int wydruk) {
  QList<QPair<QString, db::Dataset*>> l{{QStringLiteral("frBO"), &qryBO},
                                         {QStringLiteral("frBOZad"), &qryBOZad},
                                         {QStringLiteral("frDSmain"), &qryMain},
                                         {QStringLiteral("frDBUwagiPrzep"), &qryUwagiPrzep}};
  switch (wydruk) {
    case 0:
    case 1:
    case 3:
    case 7:
      l << qMakePair(QStringLiteral("frDBDataSet1"), static_cast<db::Dataset*>(&qryBO))
        << qMakePair(QStringLiteral("frDBDataSet2"), static_cast<db::Dataset*>(&qryBOx))
        << qMakePair(QStringLiteral("frDBDataSet4"), static_cast<db::Dataset*>(&qryBOx1))
        << qMakePair(QStringLiteral("frDBDataSet3"), static_cast<db::Dataset*>(&qryBOxz))
        << qMakePair(QStringLiteral("frDBDataSet5"), static_cast<db::Dataset*>(&qryBOxz1));
      if (wydruk < 2) l << qMakePair(QStringLiteral("frxDsGrP"), static_cast<db::Dataset*>(&qryBOxGrPSum));
      if (wydruk < 2 && wybor_.Litera('F'))
        l << qMakePair(QStringLiteral("frxDsZrFin"), static_cast<db::Dataset*>(&qryBOZrF));
      break;
    case 2: l << qMakePair(QStringLiteral("frDBDataSet1"), static_cast<db::Dataset*>(&qryBO)); break;
    case 4: l << qMakePair(QStringLiteral("frDBDataSet2"), static_cast<db::Dataset*>(&qryBOZad)); break;
    default:
      l << qMakePair(QStringLiteral("frDBDataSet3"), static_cast<db::Dataset*>(&qryBOr))
        << qMakePair(QStringLiteral("frDBDataSet2"), static_cast<db::Dataset*>(&qryBOx))
        << qMakePair(QStringLiteral("frDBDataSet4"), static_cast<db::Dataset*>(&qryBOx1))
        << qMakePair(QStringLiteral("frDBDataSet1"), static_cast<db::Dataset*>(&qryBO));
  }
  return l;
}

// The choice is stored first because UstawParametry and ZbioryRaportu read wybor_; everything is
// closed and cleared before the before-plan set and the variant are built, so nothing of the
// previous print remains.
void TdtmBudzetJdruk::Otworz(const TWyborDrukuJ& w) {
  wybor_ = w;
  ZamknijZapytania();
  UstawSQLPlanuPrzed(w);
  otworzWariant(w);
}

void TdtmBudzetJdruk::otworzWariant(const TWyborDrukuJ& w) {
  // Opens a statement only when this print built its text, binding its parameters just before.
  auto otworz = [this](db::SqlQuery& q, bool planPrzed = false) {
    if (q.sql().isEmpty()) return;
    UstawParametry(q, planPrzed);
    q.open();
  };
  // The before-plan statements open for every variant, with the printed resolution's DATA_U.
  for (db::ReadOnlySqlQuery* q : {&qryBOPoZ, &qryBOPoZD, &qryBOPoZR, &qryBOPoZP, &qryBOPoZJB, &qryBOPoZKodZ, &qryBOPoZPsum})
    otworz(*q, true);
  const int n = w.Wydruk;
  QString f = Przeplywy(n);
  auto pozycje = [&](const QString& przeplywy) {
    UstawSQLPozycji(w, przeplywy);
    otworz(qryUwagiPrzep);
    otworz(qryBO);
  };
  switch (n) {
    case 0:
    case 1: {
      UstawSQLPlanuUbR(w);
      UstawSQLWykonania(w);
      // Variant 0 with ZeStanemSrodkow prints flows D and S ('D','S' in the lists); the plan-wide
      // sums and task groups keep the variant's own flows.
      if (n == 0 && w.ZeStanemSrodkow) f = QStringLiteral("DS");
      // The positions come before the sources because UstawSQLZrodelFinansowania reuses their
      // conditions.
      pozycje(f);
      UstawSQLWykonaniaGrup(w, f);
      // The plan-wide sums are built before the per-division groups, which then rebuild qryBOx,
      // qryBOx1 and qryBOxU.
      if (w.Litera('s')) {
        UstawSQLSumGrupParagrafow(w, Przeplywy(n));
        otworz(qryBOxGrPSumPWyk);
        otworz(qryBOxGrPSum);
        otworz(qryBOxGrPSumU);
      }
      UstawSQLGrupParagrafow(w, f);
      otworz(qryBOx1);
      // execution per group is printed for a plan only
      if (!Korekta()) otworz(qryBOxPWyk);
      otworz(qryBOx);
      if (!Korekta()) otworz(qryBOxU);
      UstawSQLGrupZadan(w, Przeplywy(n));
      otworz(qryBOxz1);
      otworz(qryBOxz);
      if (w.Litera('F')) {
        UstawSQLZrodelFinansowania(w);
        // The before-plan per source is needed only for a correction's PoZmianach.
        if (Korekta()) otworz(qryBOPoZZrF, true);
        otworz(qryBOZrF);
      }
      break;
    }
    case 2: pozycje(f); break;
    case 3:
    case 7:
      UstawSQLPlanuUbR(w);
      UstawSQLWykonania(w);
      pozycje(f);
      // Variants 3 and 7 group paragraphs and tasks over flows D and W while their positions list
      // D, W and S.
      UstawSQLGrupParagrafow(w, QStringLiteral("DW"));
      otworz(qryBOx1);
      otworz(qryBOx);
      if (!Korekta()) otworz(qryBOxU);
      UstawSQLGrupZadan(w, QStringLiteral("DW"));
      otworz(qryBOxz1);
      otworz(qryBOxz);
      break;
    case 4:
      UstawSQLZestawieniaZadan(w);
      // Opened before the summary, whose handler looks it up.
      otworz(qryBOPoZZad, true);
      otworz(qryBOZad);
      break;
    default:
      UstawSQLListyZadan(w);
      otworz(qryBOr);
      UstawSQLFinansowaniaZadan();
      // Here qryBOx and qryBOx1 hold financing rows; qryBOxPWyk was cleared and stays closed, so
      // obliczGrupy writes zeros for them.
      otworz(qryBOx);
      otworz(qryBOx1);
      pozycje(QStringLiteral("W"));
      break;
  }
}

// Opens the choice, removes from the report every name this module may bind, then binds the
// variant's datasets and the printed resolution.
void TdtmBudzetJdruk::Przygotuj(const TWyborDrukuJ& w, report::Report& raport) {
  Otworz(w);
  for (const QString& n : NazwyZbiorowRaportu()) raport.removeDataset(n);
  // a query this print did not build stays unbound too
  for (const auto& [n, ds] : ZbioryRaportu(w.Wydruk))
    if (auto* q = dynamic_cast<db::SqlQuery*>(ds); !q || !q->sql().isEmpty()) raport.setDataset(n, *ds);
  raport.setDataset(QStringLiteral("frDSuchwala"), qryUchwala);
}

// ---------------------------------------------------------------- counted open

namespace dmBudzetJdruk {

// Hands the counted holder a factory that builds the module for the version and unit; the result
// is the holder's.
bool OtworzDtmBudzetJdruk(int idSpraw, int idJB) {
  return modulDrukuJ().Otworz([=] { return std::make_unique<TdtmBudzetJdruk>(idSpraw, idJB); });
}

bool ZwolnijDtmBudzetJdruk() { return modulDrukuJ().Zwolnij(); }

}  // namespace dmBudzetJdruk

// ------------------------------------------------------------------ administrator's SQL viewer

namespace {
// The statements of the module by their component names; the viewer reaches no others.
struct TNazwaZapytania {
  const char* nazwa;
  db::ReadOnlySqlQuery TdtmBudzetJdruk::* pole;
};
// Name to member table for Zapytanie and NazwyZapytanSQL. Order matters: the first
// kZapytaniaWLiscie entries, qryBO through qryBOPoZKodZ, form the viewer's list, and the rest are
// reached by name only.
constexpr TNazwaZapytania kZapytania[] = {
    {"qryBO", &TdtmBudzetJdruk::qryBO},
    {"qryBOx", &TdtmBudzetJdruk::qryBOx},
    {"qryBOxU", &TdtmBudzetJdruk::qryBOxU},
    {"qryBOxPWyk", &TdtmBudzetJdruk::qryBOxPWyk},
    {"qryBOxz", &TdtmBudzetJdruk::qryBOxz},
    {"qryBOx1", &TdtmBudzetJdruk::qryBOx1},
    {"qryBOPoZ", &TdtmBudzetJdruk::qryBOPoZ},
    {"qryBOPoZD", &TdtmBudzetJdruk::qryBOPoZD},
    {"qryBOPoZR", &TdtmBudzetJdruk::qryBOPoZR},
    {"qryBOPoZP", &TdtmBudzetJdruk::qryBOPoZP},
    {"qryBOPoZJB", &TdtmBudzetJdruk::qryBOPoZJB},
    {"qryBOPoZKodZ", &TdtmBudzetJdruk::qryBOPoZKodZ},
    {"qryMain", &TdtmBudzetJdruk::qryMain},
    {"qryUchwala", &TdtmBudzetJdruk::qryUchwala},
    {"qryUwagiPrzep", &TdtmBudzetJdruk::qryUwagiPrzep},
    {"qryPWykMain", &TdtmBudzetJdruk::qryPWykMain},
    {"qryBOxz1", &TdtmBudzetJdruk::qryBOxz1},
    {"qryBOr", &TdtmBudzetJdruk::qryBOr},
    {"qryBOZad", &TdtmBudzetJdruk::qryBOZad},
    {"qryBOPoZPsum", &TdtmBudzetJdruk::qryBOPoZPsum},
    {"qryBOPoZZad", &TdtmBudzetJdruk::qryBOPoZZad},
    {"qryBOxGrPSum", &TdtmBudzetJdruk::qryBOxGrPSum},
    {"qryBOxGrPSumU", &TdtmBudzetJdruk::qryBOxGrPSumU},
    {"qryBOxGrPSumPWyk", &TdtmBudzetJdruk::qryBOxGrPSumPWyk},
    {"qryBOZrF", &TdtmBudzetJdruk::qryBOZrF},
    {"qryBOPoZZrF", &TdtmBudzetJdruk::qryBOPoZZrF},
    {"qryBOUbR", &TdtmBudzetJdruk::qryBOUbR},
    {"qryBOUbRD", &TdtmBudzetJdruk::qryBOUbRD},
    {"qryBOUbRR", &TdtmBudzetJdruk::qryBOUbRR},
    {"qryBOUbRP", &TdtmBudzetJdruk::qryBOUbRP},
    {"qryBOUbRKodZ", &TdtmBudzetJdruk::qryBOUbRKodZ},
    {"qryBOUbRSum", &TdtmBudzetJdruk::qryBOUbRSum},
    {"qryBOPWyk", &TdtmBudzetJdruk::qryBOPWyk},
    {"qryBOPWykD", &TdtmBudzetJdruk::qryBOPWykD},
    {"qryBOPWykR", &TdtmBudzetJdruk::qryBOPWykR},
    {"qryBOPWykP", &TdtmBudzetJdruk::qryBOPWykP},
    {"qryBOPWykKodZ", &TdtmBudzetJdruk::qryBOPWykKodZ},
    {"qryBOPWykSum", &TdtmBudzetJdruk::qryBOPWykSum},
    {"tblDzial", &TdtmBudzetJdruk::tblDzial},
    {"tblRozdz", &TdtmBudzetJdruk::tblRozdz},
    {"tblPar", &TdtmBudzetJdruk::tblPar},
    {"tblZrFin", &TdtmBudzetJdruk::tblZrFin},
};
constexpr int kZapytaniaWLiscie = 12;  // the first ones are offered in the viewer's list
}  // namespace

// Matches the trimmed name without regard to case; an unknown name gives nullptr.
const db::SqlQuery* TdtmBudzetJdruk::Zapytanie(const QString& nazwa) const {
  const QString n = nazwa.trimmed();
  for (const auto& z : kZapytania)
    if (n.compare(QLatin1String(z.nazwa), Qt::CaseInsensitive) == 0) return &(this->*z.pole);
  return nullptr;
}

// The first twelve names of the table, in table order.
QStringList TdtmBudzetJdruk::NazwyZapytanSQL() {
  QStringList l;
  for (int i = 0; i < kZapytaniaWLiscie; ++i) l << QLatin1String(kZapytania[i].nazwa);
  return l;
}

// Appends the values of the listed parameters the statement has, one "NAME:=value" line each,
// inside an SQL block comment so the text stays one statement. Example: a statement naming :ID_JB
// bound to 15 adds the line "ID_JB:=15".
QString TdtmBudzetJdruk::TekstSQL(const db::SqlQuery& q) {
  QString t = q.sql() + QStringLiteral("\n/*\n--------------------\n\n");
  for (const char* p : {"ROKu", "ROK", "ID_UCHWALY", "IDSPRAW", "DATA_U", "KOLEJ_U", "StatusU", "DataUod", "DataH",
                        "DataUdo", "IdUchw", "PRZEPLYW", "ID_JB", "ID_PWYK"}) {
    const QString n = QString::fromLatin1(p);
    if (q.hasParam(n)) t += n + QStringLiteral(":=") + q.param(n).toString() + QLatin1Char('\n');
  }
  return t + QStringLiteral("*/");
}
