/*
 * Keeps the overall budget of the current resolution: its versions (qryBudzetO, tied to the main
 * module's resolution query as master), the unit plans those versions may include, and the plan
 * page of the chosen plans at four levels. WczytajPlanyJ copies the unit plans into the memory
 * table memPlanyJ with a selection flag, and OtworzPlanOrganu builds the four level queries over
 * the IDSPRAW values WybranePlany reads from that table. Each level has three lookup queries (the
 * plan before the resolution, the previous year's plan and one execution document), and the shared
 * calculated-field handler combines them per row. Filter handlers read the window through
 * dmBudzetO::Okno() and accept every record when no window exists. Values of the current
 * resolution come from the main module's qryUchwaly.
 */
#include "korvex/budget/dtmBudzetO.h"

#include <QDateTime>
#include <QSet>
#include <cmath>

#include "korvex/budget/dmBudzetJdruk.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"

namespace {

// Shorthand for the main data module, whose connection and resolution query every method here
// uses.
TdtmMain& rdzenO() { return GlownyModulDanych(); }

// Joins statement lines with newlines to make the SQL text.
QString linieO(const QStringList& l) { return l.join(QLatin1Char('\n')); }

// Sets a parameter only when the statement names it, so one set of values can go to statements
// built from different lines without failing on an absent name.
void ustawO(db::SqlQuery& q, const QString& nazwa, const QVariant& wartosc) {
  if (q.hasParam(nazwa)) q.setParam(nazwa, wartosc);
}

// The mark WczytajPlanyJ writes to Ostat for a unit that has a status 0 (final) plan.
const QString kTick = QString(QChar(252));

// The joins of the positions of unit-plan versions with their version, unit and task.
const QString kZPozycji = QStringLiteral(
    "FROM KX_BUDZET_J_POZ poz\n"
    "JOIN KX_BUDZET_J bj ON bj.IDSPRAW = poz.IDSPRAW\n"
    "JOIN KX_S_JB jb ON jb.ID_JB = bj.ID_JB\n"
    "LEFT JOIN KX_ZADANIA zad ON zad.ID_ZADANIA = poz.ID_ZADANIA AND zad.ID_UCHWALY >= 0\n"
    "  AND zad.DATAH_OD <= :DATAH AND zad.DATAH_DO >= :DATAH");

// The level queries: columns, grouping, order, lookup key.
struct OpisPoziomu {
  // At levels 2 and 3 the columns those levels do not group by are selected as typed NULLs, so
  // every level's rows carry the same column names.
  const char* kolumny;
  const char* grupa;
  const char* porzadek;
  const char* klucz;  // lookup key of the three lookups
};
// Rows in the order of poziomy_: positions with unit and task, paragraph, division, chapter. The
// klucz list gives both the lookup key of the calculated fields and, through kolumnyKlucza, the
// SELECT and GROUP BY columns of the three lookup queries of that level.
const OpisPoziomu kPoziomy[4] = {
    {"poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, bj.ID_JB, zad.KOD_Z, jb.KOD_JB, poz.PRZEPLYW",
     "poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, bj.ID_JB, zad.KOD_Z, jb.KOD_JB, poz.PRZEPLYW",
     "poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, jb.KOD_JB, zad.KOD_Z", "DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA"},
    {"poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, CAST(NULL AS VARCHAR(15)) AS KOD_Z",
     "poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4",
     "poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4", "DZIAL;ROZDZIAL;PAR;PAR4"},
    {"poz.PRZEPLYW, poz.DZIAL, CAST(NULL AS CHAR(3)) AS PAR, CAST(NULL AS CHAR(1)) AS PAR4, "
     "CAST(NULL AS CHAR(5)) AS ROZDZIAL, CAST(NULL AS VARCHAR(15)) AS KOD_Z",
     "poz.PRZEPLYW, poz.DZIAL", "poz.PRZEPLYW, poz.DZIAL", "PRZEPLYW;DZIAL"},
    {"poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, CAST(NULL AS CHAR(3)) AS PAR, CAST(NULL AS CHAR(1)) AS PAR4, "
     "CAST(NULL AS VARCHAR(15)) AS KOD_Z",
     "poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL", "poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL", "PRZEPLYW;DZIAL;ROZDZIAL"},
};

// Turns a lookup key into prefixed columns, for example "DZIAL;ROZDZIAL" becomes "poz.DZIAL,
// poz.ROZDZIAL".
QString kolumnyKlucza(const QString& klucz) {
  QStringList out;
  for (const QString& k : klucz.split(u';')) out << QStringLiteral("poz.") + k;
  return out.join(QStringLiteral(", "));
}

// A NULL amount, such as a lookup that found no row, counts as 0.
double kwota(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

// Builds an IN condition over the named parameters prefix0..prefix(liczba-1), split into lists of
// kPaczka values joined by OR. For example, 2500 values with prefix W give three lists
// (:W0..:W999, :W1000..:W1999, :W2000..:W2499). With no values the condition is 1=0, which matches
// no row; the caller must bind every parameter it names.
QString WarunekListy(const QString& kolumna, const QString& prefiks, int liczba) {
  if (liczba <= 0) return QStringLiteral("1=0");
  constexpr int kPaczka = 1000;  // Firebird takes at most 1,500 values in one IN list
  QStringList listy;
  for (int od = 0; od < liczba; od += kPaczka) {
    QStringList p;
    for (int i = od; i < std::min(liczba, od + kPaczka); ++i) p << QStringLiteral(":%1%2").arg(prefiks).arg(i);
    listy << kolumna + QStringLiteral(" IN (") + p.join(u',') + u')';
  }
  return u'(' + listy.join(QStringLiteral(" OR ")) + u')';
}

// utworzZbiory and utworzPoziomy must run first because they give the datasets their SQL, fields
// and handlers. qryBOCountJ opens after qryBudzetO, its master.
TdtmBudzetO::TdtmBudzetO() : db_(rdzenO().DB) {
  utworzZbiory();
  utworzPoziomy();
  memPlanyJ.open();
  memOJ_Sum.open();
  // The dictionaries open once here. The classification ones are narrowed to the classification
  // day by tblKlasBFilterRecord when their records are read.
  for (db::Dataset* t : std::initializer_list<db::Dataset*>{&tblDzial, &tblRozdz, &tblParD, &tblParD4, &tblParW,
                                                            &tblParW4, &tblKontr, &tblZrFin, &tblSGrupyZ,
                                                            &tblProgWPI, &tblJB, &tblGrPar, &tblUchwaly, &qryS_GrpZ,
                                                            &qryStdT, &tblTypyJB})
    t->open();
  // Tasks in force on the current resolution's DATA_UOD. With no resolution row, the parameter is
  // a null QVariant.
  tblZadania.setParam(QStringLiteral("DATAH"), uchwala(QStringLiteral("DATA_UOD")));
  tblZadania.open();
  qryBudzetO.open();
  qryBOCountJ.open();
}

// The change link is released before qryBudzetO closes, so closing fires no dsBudzetODataChange
// into the object being destroyed. Any error from the close is swallowed so the destructor does
// not throw.
TdtmBudzetO::~TdtmBudzetO() {
  dsBudzetO_.reset();
  try {
    qryBudzetO.close();
  } catch (...) {
  }
}

// Returns a null QVariant when the main resolution query is closed or empty. Callers then get 0,
// an empty string or an invalid date from the conversions.
QVariant TdtmBudzetO::uchwala(const QString& pole) const {
  TdtmMain& m = rdzenO();
  if (!m.qryUchwaly.isActive() || m.qryUchwaly.isEmpty()) return {};
  return m.qryUchwaly.fieldByName(pole).value();
}

// True when the current resolution's TYPSPR, trimmed of CHAR padding, is "KX". This chooses the
// version-based sums in otworzSumy, the earlier execution year in OtworzPWykMain and the Plan
// column in qryBOrg0CalcFields.
bool TdtmBudzetO::planUchwaly() const {
  return uchwala(QStringLiteral("TYPSPR")).toString().trimmed() == QLatin1String("KX");
}

void TdtmBudzetO::utworzZbiory() {
  qryBudzetO.setName(QStringLiteral("qryBudzetO"));
  qryBudzetO.setSql(QStringLiteral("SELECT * FROM KX_BUDZET_O WHERE ID_UCHWALY = :ID_UCHWALY ORDER BY WERSJA"));
  // qryBudzetO is tied to the main resolution query as its master, so the version list belongs to
  // the current resolution.
  qryBudzetO.setMasterSource(&rdzenO().qryUchwaly);
  qryBudzetO.setKeyFields(QStringLiteral("IDSPRAW"));
  qryBudzetO.setUpdateTable(QStringLiteral("KX_BUDZET_O"), QStringLiteral("IDSPRAW"));
  qryBudzetO.addCalcField(QStringLiteral("c_status"), db::FieldType::String, 20);
  qryBudzetO.onCalcFields = [this](db::Dataset& ds) { qryBudzetOCalcFields(ds); };
  qryBudzetO.afterInsert = [this](db::Dataset& ds) { qryBudzetOAfterInsert(ds); };
  qryBudzetO.beforePost = [this](db::Dataset& ds) { qryBudzetOBeforePost(ds); };
  qryBudzetO.afterPost = [this](db::Dataset& ds) { qryBudzetOAfterPost(ds); };
  // Each deletion of a version is committed at once.
  qryBudzetO.afterDelete = [this](db::Dataset&) { db_.commit(); };
  // Records are filtered by the window's status and approval choices; see qryBudzetOFilterRecord.
  qryBudzetO.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryBudzetOFilterRecord(ds, a); };
  qryBudzetO.setFiltered(true);
  dsBudzetO_ = std::make_unique<db::DataChangeLink>();
  // Only dataset-level changes (a null field) refresh the window state; edits of a single field do
  // not.
  dsBudzetO_->onDataChange = [this](db::Field* f) {
    if (!f) dsBudzetODataChange();
  };
  dsBudzetO_->setDataset(&qryBudzetO);

  qryBudzetRob.setName(QStringLiteral("qryBudzetRob"));
  qryO.setName(QStringLiteral("qryO"));
  qryBOCountJ.setName(QStringLiteral("qryBOCountJ"));
  // Counts the unit plans linked to the current version. It follows qryBudzetO as master and is
  // reread by TekstZawiera.
  qryBOCountJ.setSql(QStringLiteral("SELECT COUNT(*) AS COUNT_BJ FROM KX_BUDZET_O_J WHERE IDSPRAW = :IDSPRAW"));
  qryBOCountJ.setMasterSource(&qryBudzetO);

  qryOJ_Sum.setName(QStringLiteral("qryOJ_Sum"));
  // One row per unit and status of the resolution's unit plans, with the count and the highest
  // version. WczytajPlanyJ folds these rows into memOJ_Sum.
  qryOJ_Sum.setSql(QStringLiteral(
      "SELECT COUNT(*) AS ILE, jb.KOD_JB, bj.ID_JB, bj.STATUS, MAX(bj.WERSJA) AS MAX_VER\n"
      "FROM KX_BUDZET_J bj JOIN KX_S_JB jb ON jb.ID_JB = bj.ID_JB\n"
      "WHERE bj.ID_UCHWALY = :ID_UCHWALY\n"
      "GROUP BY jb.KOD_JB, bj.ID_JB, bj.STATUS\nORDER BY jb.KOD_JB, bj.STATUS"));

  // In-memory copy of the unit plans. wybrany is the editable selection, and wybrany_o keeps the
  // selection as loaded from KX_BUDZET_O_J.
  memPlanyJ.setName(QStringLiteral("memPlanyJ"));
  memPlanyJ.addField(QStringLiteral("IDSPRAW"), db::FieldType::Integer);
  memPlanyJ.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  memPlanyJ.addField(QStringLiteral("KOD_JB"), db::FieldType::String, 15);
  memPlanyJ.addField(QStringLiteral("ROK"), db::FieldType::String, 4);
  memPlanyJ.addField(QStringLiteral("STATUS"), db::FieldType::Integer);
  memPlanyJ.addField(QStringLiteral("WERSJA"), db::FieldType::Integer);
  memPlanyJ.addField(QStringLiteral("DATAROZP"), db::FieldType::Date);
  memPlanyJ.addField(QStringLiteral("STARTOPER"), db::FieldType::String, 15);
  memPlanyJ.addField(QStringLiteral("DATAZATW"), db::FieldType::Date);
  memPlanyJ.addField(QStringLiteral("ZATWOPER"), db::FieldType::String, 15);
  memPlanyJ.addField(QStringLiteral("UWAGI"), db::FieldType::Memo);
  memPlanyJ.addField(QStringLiteral("wybrany"), db::FieldType::Boolean);
  memPlanyJ.addField(QStringLiteral("wybrany_o"), db::FieldType::Boolean);
  memPlanyJ.addCalcField(QStringLiteral("c_Status"), db::FieldType::String, 20);
  // Orders the rows by unit code, then status, then version.
  memPlanyJ.addIndex(QStringLiteral("idxKod"), QStringLiteral("KOD_JB;STATUS;WERSJA"));
  memPlanyJ.setIndexName(QStringLiteral("idxKod"));
  memPlanyJ.onCalcFields = [this](db::Dataset& ds) { memPlanyJCalcFields(ds); };
  memPlanyJ.onFilterRecord = [this](db::Dataset& ds, bool& a) { memPlanyJFilterRecord(ds, a); };
  memPlanyJ.setFiltered(true);

  memOJ_Sum.setName(QStringLiteral("memOJ_Sum"));
  memOJ_Sum.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  memOJ_Sum.addField(QStringLiteral("KOD_JB"), db::FieldType::String, 15);
  memOJ_Sum.addField(QStringLiteral("Ostat"), db::FieldType::String, 1);
  // a version number of any size (a narrower field cut 1000 to "100")
  memOJ_Sum.addField(QStringLiteral("RobVer"), db::FieldType::String, 11);
  // One row per unit, located and sorted by its code.
  memOJ_Sum.addIndex(QStringLiteral("idxKod"), QStringLiteral("KOD_JB"));
  memOJ_Sum.setIndexName(QStringLiteral("idxKod"));

  qryPWykMain.setName(QStringLiteral("qryPWykMain"));
  // Orders by date and id descending, so the first row is the latest execution document up to
  // :DataU.
  qryPWykMain.setSql(QStringLiteral(
      "SELECT * FROM KX_PWYK WHERE ROKB = :RokB AND DATA_PWYK <= :DataU ORDER BY DATA_PWYK DESC, ID_PWYK DESC"));

  tblTypyJB.setName(QStringLiteral("tblTypyJB"));
  tblTypyJB.setSql(QStringLiteral("select * from KX_S_JB_TYPY order by TYP_JB"));
  qryS_GrpZ.setName(QStringLiteral("qryS_GrpZ"));
  qryS_GrpZ.setSql(QStringLiteral("SELECT * FROM KX_S_GRUPYZ WHERE TYP_GR IS DISTINCT FROM 1 ORDER BY KOD"));
  // the groups of the screen's flow
  qryS_GrpZ.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
    const QString p = ds.fieldByName(QStringLiteral("PRZEPLYW")).asString().trimmed();
    accept = !p.isEmpty() && FPrzeplyw.contains(p);
  };
  qryS_GrpZ.setFiltered(true);
  qryStdT.setName(QStringLiteral("qryStdT"));
  // Standard texts of group BO, editable through KX_S_STD_T.
  qryStdT.setSql(QStringLiteral("SELECT * FROM KX_S_STD_T WHERE  KOD_GRP='BO'"));
  qryStdT.setUpdateTable(QStringLiteral("KX_S_STD_T"), QStringLiteral("ID_POZ"));
  // A new text starts with ID_POZ 0 and group BO.
  qryStdT.afterInsert = [](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("ID_POZ")).setValue(0);
    ds.fieldByName(QStringLiteral("KOD_GRP")).setValue(QStringLiteral("BO"));
  };
  // Each saved text is committed, and the dataset is reopened by the shell.
  qryStdT.afterPost = [this](db::Dataset& ds) {
    db_.commit();
    dmMain::OtworzPonownie(ds);
  };

  struct Slownik {
    db::ReadOnlySqlQuery* q;
    const char* nazwa;
    const char* sql;
    // A true value gives the dictionary the classification-day filter; the other dictionaries show
    // all rows.
    bool klasyfikacja;
  };
  const Slownik slowniki[] = {
      {&tblDzial, "tblDzial", "SELECT * FROM S_DZIAL ORDER BY DZIAL", true},
      {&tblRozdz, "tblRozdz", "SELECT * FROM S_ROZDZ ORDER BY ROZDZIAL", true},
      {&tblParD, "tblParD", "SELECT * FROM S_PARD ORDER BY PAR", true},
      {&tblParD4, "tblParD4", "SELECT * FROM S_PARD4", false},
      {&tblParW, "tblParW", "SELECT * FROM S_PARW ORDER BY PAR", true},
      {&tblParW4, "tblParW4", "SELECT * FROM S_PARW4", false},
      {&tblGrPar, "tblGrPar", "SELECT * FROM KX_S_GRUPY_PAR_X ORDER BY ID_GRPAR", true},
      {&tblJB, "tblJB", "SELECT * FROM KX_S_JB ORDER BY KOD_JB", false},
      {&tblUchwaly, "tblUchwaly", "SELECT * FROM KX_UCHWALY ORDER BY ID_UCHWALY", false},
      {&tblKontr, "tblKontr", "SELECT * FROM KX_S_KONTR ORDER BY ID_KONTR", false},
      {&tblZrFin, "tblZrFin", "SELECT * FROM KX_S_ZRFIN", false},
      {&tblSGrupyZ, "tblSGrupyZ", "SELECT * FROM KX_S_GRUPYZ", false},
      {&tblProgWPI, "tblProgWPI", "SELECT * FROM KX_S_PROGRAMY_WPI", false},
      {&tblZadania, "tblZadania",
       "SELECT * FROM KX_ZADANIA WHERE ID_UCHWALY >= 0 AND DATAH_OD <= :DATAH AND DATAH_DO >= :DATAH", false},
  };
  // The calculated fields are added before the loop opens nothing; tblUchwaly is not a
  // classification dictionary, so it gets no day filter.
  tblUchwaly.addCalcField(QStringLiteral("s_STATUS"), db::FieldType::String, 25);
  tblUchwaly.addCalcField(QStringLiteral("s_TYP"), db::FieldType::String, 30);
  tblUchwaly.onCalcFields = [this](db::Dataset& ds) { tblUchwalyCalcFields(ds); };
  for (const Slownik& s : slowniki) {
    s.q->setName(QString::fromLatin1(s.nazwa));
    s.q->setSql(QString::fromLatin1(s.sql));
    if (s.klasyfikacja) {
      s.q->onFilterRecord = [this](db::Dataset& ds, bool& a) { tblKlasBFilterRecord(ds, a); };
      s.q->setFiltered(true);
    }
  }
}

// Builds the four levels: each has the level query, the plan before the resolution, the previous
// year's plan and the execution lookup, plus the key from kPoziomy.
void TdtmBudzetO::utworzPoziomy() {
  poziomy_ = {{&qryBOrg0, &qryPlanPoZ, &qryUbR, &qryPWykZ, QString::fromLatin1(kPoziomy[0].klucz)},
              {&qryBOrgPar, &qryPlanPar, &qryUbRP, &qryPWykP, QString::fromLatin1(kPoziomy[1].klucz)},
              {&qryBOrgDzial, &qryPlanDzial, &qryUbRD, &qryPWykD, QString::fromLatin1(kPoziomy[2].klucz)},
              {&qryBOrgRozdz, &qryPlanRozdz, &qryUbRR, &qryPWykR, QString::fromLatin1(kPoziomy[3].klucz)}};
  const char* nazwy[4][4] = {{"qryBOrg0", "qryPlanPoZ", "qryUbR", "qryPWykZ"},
                             {"qryBOrgPar", "qryPlanPar", "qryUbRP", "qryPWykP"},
                             {"qryBOrgDzial", "qryPlanDzial", "qryUbRD", "qryPWykD"},
                             {"qryBOrgRozdz", "qryPlanRozdz", "qryUbRR", "qryPWykR"}};
  for (size_t i = 0; i < 4; ++i) {
    const Poziom& p = poziomy_[i];
    db::ReadOnlySqlQuery* q[4] = {p.poziom, p.plan, p.ubr, p.wyk};
    for (int k = 0; k < 4; ++k) q[k]->setName(QString::fromLatin1(nazwy[i][k]));
    const QString kol = kolumnyKlucza(p.klucz);
    // plan before the resolution: adopted unit plans of the earlier resolutions of the year
    p.plan->setSql(linieO({QStringLiteral("SELECT ") + kol + QStringLiteral(", SUM(poz.WARTOSC) AS PLANPOZ"),
                           QStringLiteral("FROM KX_BUDZET_J_POZ poz"),
                           QStringLiteral("JOIN KX_BUDZET_J bj ON bj.IDSPRAW = poz.IDSPRAW"),
                           QStringLiteral("JOIN KX_UCHWALY u ON u.ID_UCHWALY = bj.ID_UCHWALY"),
                           QStringLiteral("WHERE bj.ROK = :ROK"),
                           dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral("AND "), QStringLiteral("u"),
                                                            QStringLiteral("bj"), true),
                           QStringLiteral("GROUP BY ") + kol}));
    // previous year's plan after changes
    p.ubr->setSql(linieO({QStringLiteral("SELECT ") + kol + QStringLiteral(", SUM(poz.WARTOSC) AS PLANPOZ"),
                          QStringLiteral("FROM KX_BUDZET_J_POZ poz"),
                          QStringLiteral("JOIN KX_BUDZET_J bj ON bj.IDSPRAW = poz.IDSPRAW"),
                          QStringLiteral("WHERE bj.ROK = :ROKPOP AND bj.STATUS = 9"), QStringLiteral("GROUP BY ") + kol}));
    // expected execution of one document
    p.wyk->setSql(linieO({QStringLiteral("SELECT ") + kol + QStringLiteral(", SUM(poz.WARTOSC) AS PLANWYK"),
                          QStringLiteral("FROM KX_PWYK_J_POZ poz"),
                          QStringLiteral("JOIN KX_PWYK_J pj ON pj.ID_PWYK_J = poz.ID_PWYK_J"),
                          QStringLiteral("WHERE pj.ID_PWYK = :ID_PWYK"), QStringLiteral("GROUP BY ") + kol}));
    // The amount fields the calculated-field handler fills, shown without decimals and grouped by
    // thousands.
    for (const char* pole : {"Plan", "PlanUb", "PlanWyk", "Zwiekszenie", "Zmniejszenie", "PlanZm"})
      p.poziom->addCalcField(QString::fromLatin1(pole), db::FieldType::Float)
          .setDisplayFormat(QStringLiteral("### ### ### ### ##0"));
    // The percentage fields, left empty when their divisor is 0.
    for (const char* pole : {"Z_P", "U_B", "Wyk_P"})
      p.poziom->addCalcField(QString::fromLatin1(pole), db::FieldType::Float).setDisplayFormat(QStringLiteral("#0.00"));
    // All four levels share one calc handler and one filter handler; poziomZbioru tells which
    // level called.
    p.poziom->onCalcFields = [this](db::Dataset& ds) { qryBOrg0CalcFields(ds); };
    p.poziom->onFilterRecord = [this](db::Dataset& ds, bool& a) { qryBOrg0FilterRecord(ds, a); };
    p.poziom->setFiltered(true);
  }
  qryBOsumy.setName(QStringLiteral("qryBOsumy"));
}

// Finds the level by the dataset's address; returns null for any dataset that is not a level
// query.
const TdtmBudzetO::Poziom* TdtmBudzetO::poziomZbioru(const db::Dataset& ds) const {
  for (const Poziom& p : poziomy_)
    if (p.poziom == &ds) return &p;
  return nullptr;
}

// ---- versions

void TdtmBudzetO::qryBudzetOAfterInsert(db::Dataset& ds) {
  // A new version starts with IDSPRAW 0 and the current budget year.
  ds.fieldByName(QStringLiteral("IDSPRAW")).setValue(0);
  ds.fieldByName(QStringLiteral("ROK")).setValue(rdzenO().RokBiezacy());
}

void TdtmBudzetO::qryBudzetOBeforePost(db::Dataset& ds) {
  // Each post stamps the modification time and the session's user.
  ds.fieldByName(QStringLiteral("LASTMODIFY")).setValue(QDateTime::currentDateTime());
  ds.fieldByName(QStringLiteral("LASTOPERMOD")).setValue(Sesja().UserID);
}

void TdtmBudzetO::qryBudzetOAfterPost(db::Dataset& ds) {
  // While ZapisWersji is set, a post neither commits nor reopens. Otherwise each post is committed
  // and the dataset reopened.
  if (ZapisWersji) return;
  db_.commit();
  dmMain::OtworzPonownie(ds);
}

// Status 0, 1, 9 and 10 get a caption; a null or other status gets an empty one.
void TdtmBudzetO::qryBudzetOCalcFields(db::Dataset& ds) {
  QString t;
  const db::Field& s = ds.fieldByName(QStringLiteral("STATUS"));
  if (!s.isNull()) {
    switch (s.asInteger()) {
      case 0: t = QStringLiteral("ostateczna"); break;
      case 1: t = QStringLiteral("robocza"); break;
      case 9: t = QStringLiteral("uchwalona"); break;
      case 10: t = QStringLiteral("robocza archiwalna"); break;
      default: break;
    }
  }
  // The field is c_status in qryBudzetO and c_Status in memPlanyJ, which share this handler.
  ds.fieldByName(ds.findField(QStringLiteral("c_status")) ? QStringLiteral("c_status") : QStringLiteral("c_Status"))
      .setValue(t);
}

void TdtmBudzetO::memPlanyJCalcFields(db::Dataset& ds) { qryBudzetOCalcFields(ds); }

// With no window every version shows. Statuses above 15 and statuses outside the window's set are
// hidden. rgProjZak 1 keeps approved versions only (DATAZATW set), 2 keeps unapproved ones only,
// and any other value keeps both.
void TdtmBudzetO::qryBudzetOFilterRecord(db::Dataset& ds, bool& accept) {
  accept = true;
  const dmBudzetO::TOknoBudzetuO* o = dmBudzetO::Okno();
  if (!o) return;
  const int status = ds.fieldByName(QStringLiteral("STATUS")).asInteger();
  accept = status <= 15 && o->FStatusyWersji.contains(status);
  const bool zatw = !ds.fieldByName(QStringLiteral("DATAZATW")).isNull();
  if (o->rgProjZak == 1) accept = accept && zatw;
  if (o->rgProjZak == 2) accept = accept && !zatw;
}

// Reuses qryBudzetRob for a one-off MAX query and closes it again before returning.
int TdtmBudzetO::NajwyzszaWersja(int idUchwaly) {
  qryBudzetRob.close();
  qryBudzetRob.setSql(QStringLiteral("SELECT MAX(WERSJA) AS WERSJA FROM KX_BUDZET_O WHERE ID_UCHWALY = :ID_UCHWALY"));
  qryBudzetRob.setParam(QStringLiteral("ID_UCHWALY"), idUchwaly);
  qryBudzetRob.open();
  const int w = qryBudzetRob.fieldByName(QStringLiteral("WERSJA")).asInteger();
  qryBudzetRob.close();
  return w;
}

QString TdtmBudzetO::TekstZawiera() {
  qryBOCountJ.close();
  qryBOCountJ.open();
  // An empty result counts as 0 unit plans.
  const int n = qryBOCountJ.isEmpty() ? 0 : qryBOCountJ.fieldByName(QStringLiteral("COUNT_BJ")).asInteger();
  return QStringLiteral("Zawiera: ") + QString::number(n) +
         // the shell takes the form of 2-4 last
         dmMain::FormaLiczebnika(n, QStringLiteral(" budżet jednostki "), QStringLiteral(" budżetów jednostek "),
                                 QStringLiteral(" budżetów jednostek "), QStringLiteral(" budżety jednostek "));
}

void TdtmBudzetO::dsBudzetODataChange() {
  // StanWyboru is reset on each dataset-level change. The window's callbacks run only when it has
  // set them.
  StanWyboru = 0;
  dmBudzetO::TOknoBudzetuO* o = dmBudzetO::Okno();
  if (!o) return;
  if (o->UstawPrzyciskiWersji) o->UstawPrzyciskiWersji();
  if (o->PokazLiczbeWybranych) o->PokazLiczbeWybranych();
}

void TdtmBudzetO::UsunPlanyWersji(int idSpraw) {
  qryO.close();
  // Removes a version's links to unit plans without committing; the caller's transaction decides.
  qryO.setSql(QStringLiteral("DELETE FROM KX_BUDZET_O_J WHERE IDSPRAW = :OLD_IDSPRAW"));
  qryO.setParam(QStringLiteral("OLD_IDSPRAW"), idSpraw);
  qryO.execSql();
}

// ---- unit-plan list

void TdtmBudzetO::WczytajPlanyJ() {
  // Reloads memPlanyJ and memOJ_Sum for the current resolution and version; WybranePlany and the
  // plan page depend on it.
  const int idUchwaly = uchwala(QStringLiteral("ID_UCHWALY")).toInt();
  // PODTYP must be both 0 and non-null, because toInt turns a null into 0 as well.
  const bool budzetowa = uchwala(QStringLiteral("PODTYP")).toInt() == 0 && !uchwala(QStringLiteral("PODTYP")).isNull();
  // The current version's IDSPRAW, or 0 when there is none, which links no unit plan.
  const QVariant wersja = qryBudzetO.isActive() && !qryBudzetO.isEmpty()
                              ? qryBudzetO.fieldByName(QStringLiteral("IDSPRAW")).value()
                              : QVariant(0);
  const QString rok = rdzenO().RokBiezacy();
  qryO.close();
  // For the budget resolution the list holds only plans linked to the version. Otherwise it holds
  // every plan of the resolution, and the LEFT JOIN marks the linked ones.
  qryO.setSql(linieO(
      {QStringLiteral("SELECT bj.IDSPRAW, bj.ID_JB, jb.KOD_JB, bj.ROK, bj.STATUS, bj.WERSJA, bj.DATAROZP, "
                      "bj.STARTOPER, bj.DATAZATW, bj.ZATWOPER, bj.UWAGI, oj.ID_BUD_J"),
       QStringLiteral("FROM KX_BUDZET_J bj JOIN KX_S_JB jb ON jb.ID_JB = bj.ID_JB"),
       QStringLiteral("LEFT JOIN KX_BUDZET_O_J oj ON oj.ID_BUD_J = bj.IDSPRAW AND oj.IDSPRAW = :IDSPRAW_O"),
       budzetowa ? QStringLiteral("WHERE bj.ROK = :ROK AND oj.ID_BUD_J IS NOT NULL")
                 : QStringLiteral("WHERE bj.ROK = :ROK AND bj.ID_UCHWALY = :ID_UCHWALY"),
       QStringLiteral("ORDER BY jb.KOD_JB, bj.STATUS, bj.WERSJA")}));
  // Only one of ROK and ID_UCHWALY appears in the budget branch; ustawO skips the absent name.
  ustawO(qryO, QStringLiteral("IDSPRAW_O"), wersja);
  ustawO(qryO, QStringLiteral("ROK"), rok);
  ustawO(qryO, QStringLiteral("ID_UCHWALY"), idUchwaly);
  qryO.open();
  // Controls are disabled during the refill so bound views do not redraw for each appended row.
  memPlanyJ.disableControls();
  memPlanyJ.emptyTable();
  FLiczbaWybranych = 0;
  for (qryO.first(); !qryO.eof(); qryO.next()) {
    // A plan counts as chosen when its link row exists.
    const bool wybrany = !qryO.fieldByName(QStringLiteral("ID_BUD_J")).isNull();
    memPlanyJ.append();
    for (const char* pole : {"IDSPRAW", "ID_JB", "KOD_JB", "ROK", "STATUS", "WERSJA", "DATAROZP", "STARTOPER",
                             "ZATWOPER", "UWAGI"})
      memPlanyJ.fieldByName(QString::fromLatin1(pole)).setValue(qryO.fieldByName(QString::fromLatin1(pole)).value());
    // DATAZATW is copied only when set, so unapproved plans keep an empty date.
    if (!qryO.fieldByName(QStringLiteral("DATAZATW")).isNull())
      memPlanyJ.fieldByName(QStringLiteral("DATAZATW")).setValue(qryO.fieldByName(QStringLiteral("DATAZATW")).value());
    memPlanyJ.fieldByName(QStringLiteral("wybrany")).setValue(wybrany);
    memPlanyJ.fieldByName(QStringLiteral("wybrany_o")).setValue(wybrany);
    memPlanyJ.post();
    if (wybrany) ++FLiczbaWybranych;
  }
  qryO.close();
  memPlanyJ.first();
  memPlanyJ.enableControls();

  // Distinct units with any plan in this resolution and year.
  FLiczbaJednostek = db_.value(QStringLiteral("SELECT COUNT(DISTINCT ID_JB) FROM KX_BUDZET_J WHERE ID_UCHWALY = :U "
                                              "AND ROK = :ROK"),
                               {{QStringLiteral("U"), idUchwaly}, {QStringLiteral("ROK"), rok}})
                         .toInt();

  qryOJ_Sum.close();
  qryOJ_Sum.setParam(QStringLiteral("ID_UCHWALY"), idUchwaly);
  qryOJ_Sum.open();
  memOJ_Sum.disableControls();
  memOJ_Sum.emptyTable();
  for (qryOJ_Sum.first(); !qryOJ_Sum.eof(); qryOJ_Sum.next()) {
    const int idJb = qryOJ_Sum.fieldByName(QStringLiteral("ID_JB")).asInteger();
    // qryOJ_Sum gives one row per unit and status, so a unit's later rows edit the row made by its
    // first one. For example, a unit with rows for status 0 and status 1 (highest version 3) first
    // gets the mark in Ostat and "-" in RobVer, and then, because rows come ordered by status,
    // RobVer becomes "3". Other statuses only create the unit's row.
    if (memOJ_Sum.locate(QStringLiteral("ID_JB"), idJb)) {
      memOJ_Sum.edit();
    } else {
      memOJ_Sum.append();
      memOJ_Sum.fieldByName(QStringLiteral("ID_JB")).setValue(idJb);
      memOJ_Sum.fieldByName(QStringLiteral("KOD_JB")).setValue(qryOJ_Sum.fieldByName(QStringLiteral("KOD_JB")).value());
    }
    const int status = qryOJ_Sum.fieldByName(QStringLiteral("STATUS")).asInteger();
    if (status == 0) {
      memOJ_Sum.fieldByName(QStringLiteral("Ostat")).setValue(kTick);
      memOJ_Sum.fieldByName(QStringLiteral("RobVer")).setValue(QStringLiteral("-"));
    } else if (status == 1) {
      memOJ_Sum.fieldByName(QStringLiteral("RobVer"))
          .setValue(QString::number(qryOJ_Sum.fieldByName(QStringLiteral("MAX_VER")).asInteger()));
    }
    memOJ_Sum.post();
  }
  qryOJ_Sum.close();
  memOJ_Sum.first();
  memOJ_Sum.enableControls();
}

// An archived (status 10) or approved version shows exactly the plans it included when loaded
// (wybrany_o). Otherwise the window's status set and rgJedZak choose, as for versions; with no
// window every plan shows.
void TdtmBudzetO::memPlanyJFilterRecord(db::Dataset& ds, bool& accept) {
  accept = true;
  // an archived or approved version shows exactly what it includes
  if (qryBudzetO.isActive() && !qryBudzetO.isEmpty() &&
      (qryBudzetO.fieldByName(QStringLiteral("STATUS")).asInteger() == 10 ||
       !qryBudzetO.fieldByName(QStringLiteral("DATAZATW")).isNull())) {
    accept = ds.fieldByName(QStringLiteral("wybrany_o")).asBoolean();
    return;
  }
  const dmBudzetO::TOknoBudzetuO* o = dmBudzetO::Okno();
  if (!o) return;
  accept = o->FStatusyPlanowJ.contains(ds.fieldByName(QStringLiteral("STATUS")).asInteger());
  const bool zatw = !ds.fieldByName(QStringLiteral("DATAZATW")).isNull();
  if (o->rgJedZak == 1) accept = accept && zatw;
  if (o->rgJedZak == 2) accept = accept && !zatw;
}

// Collects the IDSPRAW of every row whose wybrany is true, in table order. OtworzPlanOrganu binds
// them as W0, W1, ...
QVariantList TdtmBudzetO::WybranePlany() {
  QVariantList out;
  for (int r = 0; r < memPlanyJ.rowCount(); ++r)
    if (memPlanyJ.valueAt(r, memPlanyJ.fieldByName(QStringLiteral("wybrany"))).toBool())
      out << memPlanyJ.valueAt(r, memPlanyJ.fieldByName(QStringLiteral("IDSPRAW")));
  return out;
}

// ---- plan page

void TdtmBudzetO::AddQryFiltr(db::SqlQuery& q, QStringList& linie) const {
  // The level queries other than qryBOrg0 filter the classification in SQL; qryBOrg0 does it in
  // qryBOrg0FilterRecord. Each condition is off when its Is flag is 0.
  if (&q != &qryBOrg0) {
    linie << QStringLiteral(" AND (0=:IsFD OR poz.DZIAL=:filtrD) ") << QStringLiteral(" AND (0=:IsFR OR poz.ROZDZIAL=:filtrR) ")
          << QStringLiteral(" AND (0=:IsFP OR poz.PAR=:filtrP) ") << QStringLiteral(" AND (0=:IsFP4 OR poz.PAR4=:filtrP4) ")
          << QStringLiteral(" AND (0=:IsFZ OR zad.KOD_Z=:filtrZ) ");
  }
  linie << QStringLiteral(" AND (0=:IsFZwzp OR zad.GRUPA_WZP=:filtrZwzp) ")
        << QStringLiteral(" AND (0=:IsFGrpZ OR poz.ID_ZADANIA IN( SELECT ID_ZADANIA FROM KX_GRUPY_Z ")
        << QStringLiteral(" WHERE ID_GRZ IN (:filtrGrpZ) ) ) ")
        // the chosen unit types travel as one bound text ",A,B,"
        << QStringLiteral(" AND (0=:IsFTypyJ OR POSITION(',' || TRIM(jb.TYP_JB) || ',' IN :filtrTypyJ) > 0 ) ");
}

// First turns off every filter the statement names. Then, only with tryb 1 and a window, it
// applies the window's choices. OtworzPlanOrganu passes 0, so its level queries open unfiltered.
void TdtmBudzetO::SetQryFiltr(db::SqlQuery& q, int tryb) const {
  const bool klas = &q != &qryBOrg0;
  for (const char* s : {"IsFZwzp", "IsFGrpZ", "IsFTypyJ"}) ustawO(q, QString::fromLatin1(s), 0);
  ustawO(q, QStringLiteral("filtrZwzp"), 0);
  ustawO(q, QStringLiteral("filtrGrpZ"), 0);
  ustawO(q, QStringLiteral("filtrTypyJ"), QString());
  if (klas) {
    for (const char* s : {"IsFD", "IsFR", "IsFP", "IsFP4", "IsFZ"}) ustawO(q, QString::fromLatin1(s), 0);
    for (const char* s : {"filtrD", "filtrR", "filtrP", "filtrP4", "filtrZ"}) ustawO(q, QString::fromLatin1(s), QString());
  }
  const dmBudzetO::TOknoBudzetuO* o = dmBudzetO::Okno();
  if (tryb != 1 || !o) return;
  if (klas) {
    ustawO(q, QStringLiteral("IsFD"), o->cbDzial ? 1 : 0);
    ustawO(q, QStringLiteral("IsFR"), o->cbRozdz ? 1 : 0);
    ustawO(q, QStringLiteral("IsFP"), o->cbPar ? 1 : 0);
    ustawO(q, QStringLiteral("IsFP4"), o->cbPar4 ? 1 : 0);
    ustawO(q, QStringLiteral("IsFZ"), o->cbKodZ ? 1 : 0);
    ustawO(q, QStringLiteral("filtrD"), o->filtrD);
    ustawO(q, QStringLiteral("filtrR"), o->filtrR);
    ustawO(q, QStringLiteral("filtrP"), o->filtrP);
    ustawO(q, QStringLiteral("filtrP4"), o->filtrP4);
    ustawO(q, QStringLiteral("filtrZ"), o->filtrZ);
  }
  if (o->WydatkiNaStronie) {
    ustawO(q, QStringLiteral("IsFZwzp"), 1);
    ustawO(q, QStringLiteral("filtrZwzp"), o->filtrZwzp);
  }
  // The group filter is on only when its box is ticked and a group id above 0 is chosen.
  ustawO(q, QStringLiteral("IsFGrpZ"), o->cbGrpZ && o->filtrGrpZ > 0 ? 1 : 0);
  ustawO(q, QStringLiteral("filtrGrpZ"), o->filtrGrpZ);
  if (o->cbTypyJ && !o->filtrTypyJ.isEmpty()) {
    ustawO(q, QStringLiteral("IsFTypyJ"), 1);
    // For example, types A and B become ",A,B,", in which POSITION finds ",A," for a unit of type
    // A but not for a type such as AB.
    ustawO(q, QStringLiteral("filtrTypyJ"), u',' + o->filtrTypyJ.join(u',') + u',');
  }
}

void TdtmBudzetO::OtworzPWykMain() {
  const QString rok = uchwala(QStringLiteral("ROKB")).toString().trimmed();
  const int r = rok.toInt();
  qryPWykMain.close();
  // For a plan resolution the execution documents come from the year before ROKB (year r becomes
  // r-1); otherwise from ROKB itself. Only documents up to the resolution's DATA_U count.
  qryPWykMain.setParam(QStringLiteral("RokB"), QString::number(planUchwaly() ? r - 1 : r));
  qryPWykMain.setParam(QStringLiteral("DataU"), uchwala(QStringLiteral("DATA_U")));
  qryPWykMain.open();
}

void TdtmBudzetO::OtworzPlanOrganu() {
  const QVariantList wybrane = WybranePlany();
  const QVariant dataUod = uchwala(QStringLiteral("DATA_UOD"));
  const QString rok = uchwala(QStringLiteral("ROKB")).toString().trimmed();
  if (!qryPWykMain.isActive()) OtworzPWykMain();
  // The latest execution document, or 0 when there is none, so the execution lookups find no rows.
  const QVariant idPwyk =
      qryPWykMain.isEmpty() ? QVariant(0) : qryPWykMain.fieldByName(QStringLiteral("ID_PWYK")).value();
  for (size_t i = 0; i < poziomy_.size(); ++i) {
    const Poziom& p = poziomy_[i];
    // Each level sums the chosen versions' positions. With nothing chosen the condition is 1=0 and
    // every level is empty.
    QStringList linie{QStringLiteral("SELECT ") + QString::fromLatin1(kPoziomy[i].kolumny) +
                          QStringLiteral(", SUM(poz.WARTOSC) AS WARTOSC"),
                      kZPozycji, QStringLiteral("WHERE ") + WarunekListy(QStringLiteral("poz.IDSPRAW"),
                                                                          QStringLiteral("W"), int(wybrane.size()))};
    AddQryFiltr(*p.poziom, linie);
    linie << QStringLiteral("GROUP BY ") + QString::fromLatin1(kPoziomy[i].grupa)
          << QStringLiteral("ORDER BY ") + QString::fromLatin1(kPoziomy[i].porzadek);
    p.poziom->close();
    p.poziom->setSql(linieO(linie));
    // Binds W0..Wn-1 to the chosen IDSPRAW in the order WarunekListy numbered them.
    for (int k = 0; k < wybrane.size(); ++k) p.poziom->setParam(QStringLiteral("W%1").arg(k), wybrane[k]);
    p.poziom->setParam(QStringLiteral("DATAH"), dataUod);
    SetQryFiltr(*p.poziom, 0);

    p.plan->close();
    p.plan->setParam(QStringLiteral("ROK"), rok);
    p.plan->setParam(QStringLiteral("StatusU"), 9);
    p.plan->setParam(QStringLiteral("ID_UCHWALY"), uchwala(QStringLiteral("ID_UCHWALY")));
    p.plan->setParam(QStringLiteral("DATA_U"), uchwala(QStringLiteral("DATA_U")));
    p.plan->setParam(QStringLiteral("KOLEJ_U"), uchwala(QStringLiteral("KOLEJ_U")));
    p.plan->open();
    p.ubr->close();
    // The previous year is the trimmed ROKB minus 1.
    p.ubr->setParam(QStringLiteral("ROKPOP"), QString::number(rok.toInt() - 1));
    p.ubr->open();
    p.wyk->close();
    p.wyk->setParam(QStringLiteral("ID_PWYK"), idPwyk);
    p.wyk->open();
    // The level query opens after its three lookups, so they are already active when its
    // calculated fields are computed.
    p.poziom->open();
  }
  otworzSumy(wybrane);
}

// Sums values per unit type, flow and row kind. WARTOSC_B adds only the paragraphs that some group
// of kind 0 with code B000 or DB00 covers on DATAH.
void TdtmBudzetO::otworzSumy(const QVariantList& wybrane) {
  // a paragraph of a group of the current part counts once however many such groups hold it
  const QString czescBiezaca = QStringLiteral(
      "SUM(CASE WHEN EXISTS (SELECT 1 FROM KX_GRUPY_PAR gp JOIN KX_S_GRUPY_PAR_X g ON g.ID_GRPAR = gp.ID_GRPAR\n"
      "  WHERE gp.PAR = poz.PAR AND g.RODZAJ = 0 AND g.PRZEPLYW = poz.PRZEPLYW AND g.KOD_0 IN ('B000', 'DB00')\n"
      "  AND COALESCE(g.DATA_OD, :DATAH) <= :DATAH AND COALESCE(g.DATA_DO, :DATAH) >= :DATAH)\n"
      "  THEN poz.WARTOSC ELSE 0 END) AS WARTOSC_B");
  const QString zrodlo = QStringLiteral(
      "FROM KX_BUDZET_J_POZ poz JOIN KX_BUDZET_J bj ON bj.IDSPRAW = poz.IDSPRAW JOIN KX_S_JB jb ON jb.ID_JB = bj.ID_JB");
  qryBOsumy.close();
  QVariantMap parametry{{QStringLiteral("DATAH"), uchwala(QStringLiteral("DATA_UOD"))}};
  // For a plan resolution, one block of kind P sums the plans linked to the current version.
  // Otherwise kind Z sums the act's own chosen versions, and kind P sums the adopted plans before
  // the act.
  if (planUchwaly()) {
    parametry.insert(QStringLiteral("IDSPRAW_O"), qryBudzetO.isActive() && !qryBudzetO.isEmpty()
                                                      ? qryBudzetO.fieldByName(QStringLiteral("IDSPRAW")).value()
                                                      : QVariant(0));
    qryBOsumy.setSql(linieO({QStringLiteral("SELECT jb.TYP_JB, poz.PRZEPLYW, CAST('P' AS CHAR(1)) AS TYP, "
                                            "SUM(poz.WARTOSC) AS WARTOSC,"),
                             czescBiezaca, zrodlo,
                             QStringLiteral("WHERE bj.IDSPRAW IN (SELECT ID_BUD_J FROM KX_BUDZET_O_J WHERE IDSPRAW = "
                                            ":IDSPRAW_O)"),
                             QStringLiteral("GROUP BY 1, 2, 3 ORDER BY 1, 2, 3")}));
  } else {
    const dmBudzetJdruk::TWarunekUchwal w = dmBudzetJdruk::WhereUchwalyPrzed(
        QStringLiteral("AND "), rdzenO().qryUchwaly, QStringLiteral("u"), QStringLiteral("bj"), false);
    qryBOsumy.setSql(linieO({QStringLiteral("SELECT jb.TYP_JB, poz.PRZEPLYW, CAST('Z' AS CHAR(1)) AS TYP, "
                                            "SUM(poz.WARTOSC) AS WARTOSC,"),
                             czescBiezaca, zrodlo,
                             // the act's own versions: only those the plan counts, not the archived or
                             // rejected ones beside them
                             QStringLiteral("WHERE bj.ID_UCHWALY = :ID_UCHWALY AND ") +
                                 WarunekListy(QStringLiteral("bj.IDSPRAW"), QStringLiteral("W"), int(wybrane.size())),
                             QStringLiteral("GROUP BY 1, 2, 3"), QStringLiteral("UNION ALL"),
                             QStringLiteral("SELECT jb.TYP_JB, poz.PRZEPLYW, CAST('P' AS CHAR(1)) AS TYP, "
                                            "SUM(poz.WARTOSC) AS WARTOSC,"),
                             czescBiezaca, zrodlo, QStringLiteral("JOIN KX_UCHWALY u ON u.ID_UCHWALY = bj.ID_UCHWALY"),
                             QStringLiteral("WHERE bj.ROK = :ROK ") + w.sql, QStringLiteral("GROUP BY 1, 2, 3"),
                             QStringLiteral("ORDER BY 1, 2, 3")}));
    // The parameters of the earlier-resolutions condition join the others; all are bound through
    // ustawO, which skips any name the chosen statement lacks.
    parametry.insert(w.parametry);
    parametry.insert(QStringLiteral("ID_UCHWALY"), uchwala(QStringLiteral("ID_UCHWALY")));
    parametry.insert(QStringLiteral("ROK"), uchwala(QStringLiteral("ROKB")).toString().trimmed());
    for (int k = 0; k < wybrane.size(); ++k) parametry.insert(QStringLiteral("W%1").arg(k), wybrane[k]);
  }
  for (auto it = parametry.cbegin(); it != parametry.cend(); ++it) ustawO(qryBOsumy, it.key(), it.value());
  qryBOsumy.open();
}

// Reads the row's key fields and takes the three amounts from the level's lookups (0 when a lookup
// is closed or has no row). For example, WARTOSC -200 with plan 1000 and previous-year plan 800
// gives Zwiekszenie 0, Zmniejszenie 200, Z_P 20, PlanZm 800 and U_B 100.
void TdtmBudzetO::qryBOrg0CalcFields(db::Dataset& ds) {
  const Poziom* p = poziomZbioru(ds);
  if (!p) return;
  QVariantList klucz;
  for (const QString& k : p->klucz.split(u';')) klucz << ds.fieldByName(k).value();
  auto szukaj = [&](db::ReadOnlySqlQuery* q, const char* kolumna) {
    if (!q->isActive()) return 0.0;
    return kwota(q->lookup(p->klucz, klucz, QString::fromLatin1(kolumna)));
  };
  const double plan = szukaj(p->plan, "PLANPOZ");
  const double planUb = szukaj(p->ubr, "PLANPOZ");
  const double planWyk = szukaj(p->wyk, "PLANWYK");
  const double wartosc = kwota(ds.fieldByName(QStringLiteral("WARTOSC")).value());
  ds.fieldByName(QStringLiteral("Zwiekszenie")).setValue(wartosc >= 0 ? wartosc : 0.0);
  ds.fieldByName(QStringLiteral("Zmniejszenie")).setValue(wartosc >= 0 ? 0.0 : -wartosc);
  if (plan != 0) ds.fieldByName(QStringLiteral("Z_P")).setValue(std::fabs(wartosc / plan) * 100.0);
  // For a plan resolution the Plan column shows the row's own value rather than the plan before
  // it.
  ds.fieldByName(QStringLiteral("Plan")).setValue(planUchwaly() ? wartosc : plan);
  ds.fieldByName(QStringLiteral("PlanUb")).setValue(planUb);
  ds.fieldByName(QStringLiteral("PlanWyk")).setValue(planWyk);
  if (planUb != 0) ds.fieldByName(QStringLiteral("U_B")).setValue(std::fabs((plan + wartosc) / planUb) * 100.0);
  if (planWyk != 0) ds.fieldByName(QStringLiteral("Wyk_P")).setValue(std::fabs((plan + wartosc) / planWyk) * 100.0);
  ds.fieldByName(QStringLiteral("PlanZm")).setValue(plan + wartosc);
}

// A row shows only when its flow equals FPrzeplyw. Only qryBOrg0, with the window's filter
// switched on, also needs each ticked field to equal its filter text exactly.
void TdtmBudzetO::qryBOrg0FilterRecord(db::Dataset& ds, bool& accept) {
  accept = ds.fieldByName(QStringLiteral("PRZEPLYW")).asString() == FPrzeplyw;
  const dmBudzetO::TOknoBudzetuO* o = dmBudzetO::Okno();
  if (!accept || &ds != &qryBOrg0 || !o || !o->FiltrWlaczony) return;
  const struct {
    bool on;
    const char* pole;
    const QString& wartosc;
  } filtry[] = {{o->cbDzial, "DZIAL", o->filtrD},
                {o->cbRozdz, "ROZDZIAL", o->filtrR},
                {o->cbPar, "PAR", o->filtrP},
                {o->cbPar4, "PAR4", o->filtrP4},
                {o->cbKodZ, "KOD_Z", o->filtrZ}};
  for (const auto& f : filtry)
    if (f.on && ds.fieldByName(QString::fromLatin1(f.pole)).asString() != f.wartosc) accept = false;
}

// ---- dictionaries

void TdtmBudzetO::tblUchwalyCalcFields(db::Dataset& ds) {
  // Status 0, 1 and 9 get a caption; any other gets an empty one.
  QString status;
  switch (ds.fieldByName(QStringLiteral("STATUS")).asInteger()) {
    case 0: status = QStringLiteral("zamknnięty"); break;
    case 1: status = QStringLiteral("otwarty"); break;
    case 9: status = QStringLiteral("uchwalona"); break;
    default: break;
  }
  ds.fieldByName(QStringLiteral("s_STATUS")).setValue(status);
  // The kind caption comes from PODTYP. When the index is negative, TYPSPR "KX" picks item 0 and
  // anything else item 1.
  int i = uConstSlw::IndeksRodzajuAktu(ds.fieldByName(QStringLiteral("PODTYP")).asInteger());
  if (i < 0) i = ds.fieldByName(QStringLiteral("TYPSPR")).asString().trimmed() == QLatin1String("KX") ? 0 : 1;
  ds.fieldByName(QStringLiteral("s_TYP")).setValue(uConstSlw::NazwyRodzajowAktow[size_t(i)]);
}

// The later of 1 January of ROKB and DATA_UOD. For example, a DATA_UOD in the year before ROKB
// gives 1 January of ROKB. Without a DATA_UOD the result is 1 January, which is invalid when ROKB
// is missing.
QDate TdtmBudzetO::DzienKlasyfikacji() const {
  const QDate uod = uchwala(QStringLiteral("DATA_UOD")).toDate();
  const QDate poczatek(uchwala(QStringLiteral("ROKB")).toString().trimmed().toInt(), 1, 1);
  if (!uod.isValid()) return poczatek;
  return poczatek.isValid() && poczatek > uod ? poczatek : uod;
}

// Checks both bound pairs the dictionary has. A null bound is open, and a row is hidden when it
// starts after the day or ends before it. With no valid day every row shows.
void TdtmBudzetO::tblKlasBFilterRecord(db::Dataset& ds, bool& accept) {
  const QDate dzien = DzienKlasyfikacji();
  accept = true;
  if (!dzien.isValid()) return;
  for (const auto& [od, doDnia] : {std::pair{"DPOCZ", "DKON"}, std::pair{"DATA_OD", "DATA_DO"}}) {
    const db::Field* f1 = ds.findField(QString::fromLatin1(od));
    const db::Field* f2 = ds.findField(QString::fromLatin1(doDnia));
    if (!f1 || !f2) continue;
    if (!f1->isNull() && f1->value().toDate() > dzien) accept = false;
    if (!f2->isNull() && f2->value().toDate() < dzien) accept = false;
  }
}
