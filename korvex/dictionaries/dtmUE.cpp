/*
 * Keeps in memory the EU projects, their tasks and each task's amounts per year and funding
 * source, and saves amount changes against the resolution currently selected in the main data
 * module. The constructor wires the SQL, lookups and event handlers. OtworzZbiory opens the
 * dictionaries, projects and per-task sums, and OtworzKwoty reopens the amount queries for the
 * current task after the task, resolution or data change. Scrolling the projects rebuilds the
 * classification path in memKlas and refilters the tasks, which pass only for the current project,
 * the window's year and unit filters and the user's rights. Every post or delete of an amount
 * commits, reopens the amounts and asks the window to recount its sums.
 */
#include "korvex/dictionaries/dtmUE.h"

#include <QDateTime>
#include <memory>
#include <stdexcept>

#include "common/Klepsydra.h"
#include "common/ModulLiczony.h"
#include "korvex/dictionaries/FundStruktDane.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Built on the fund structure module, which must be there.
ModulLiczony<TdtmUE>& modulUE() {
  // One counted holder for the whole program, built on the first call, so dtmUE() and every open
  // and release reach the same instance.
  static ModulLiczony<TdtmUE> m({.nazwa = QStringLiteral("dtmUE")});
  return m;
}

// Key of an amount row. The modify and delete statements below match on the same six columns
// through their OLD_ parameters, so a row is found only by its stored values of all six.
const QString kKluczKwot = QStringLiteral("ID_ZADANIA;ROKB;ROK;ID_ZF;IDD;ID_UCHWALY");
// Column list shared by the amount queries. The third branch of qryZadaniaKUE lists its own values
// in this order, so a column added here needs a matching value there.
const QString kKolumnyKwot = QStringLiteral(
    "z.ID_ZADANIA, z.ROK, z.ID_ZF, z.KWOTA, z.RODZAJ, z.DATA, z.LASTMODIFY, z.ROKB, z.IDD, z.ID_UCHWALY, z.LASTOPERMOD");

// Shows the text as an error, then throws SilentAbort so the post in progress stops without a
// second message.
[[noreturn]] void bladUE(const QString& tekst) {
  gui::messageBox().show(tekst, QStringLiteral("BŁĄD"));
  throw SilentAbort();
}

// Builds a QString from UTF-8 bytes, for message texts with Polish letters.
QString S(const char* t) { return QString::fromUtf8(t); }

}  // namespace

// Null while the module has no users.
TdtmUE* dtmUE() { return modulUE().get(); }

// All datasets share the one connection. The fund structure module is held by reference, and
// memKlas's lookup and the project checks read its queries, so it must outlive this object.
TdtmUE::TdtmUE(db::Connection& db, TdtmFundStrukt& fundusze)
    : qryProjektyUE(db), qryProjektyUEPoz1(db), qryProjektyUEPoz2(db), qryProjektyUEPoz3(db), qryZadaniaUE(db),
      qryZadaniaKUE(db), qryZadaniaKUEu(db), qryZadaniaKSum(db), qryZadaniaKSumNU(db), qryZadaniaKUEsum(db),
      qryZadaniaKSumSum(db), qryZKSumP(db), qryZKSumN(db), qryZKSumPrb(db), qryPlanJ(db), qryZrFin(db), tblJB(db),
      db_(db), fs_(fundusze) {
  // The budget year as trimmed text, empty without the main module; every query below binds it as
  // ROKB.
  rokb_ = dtmMain() ? dtmMain()->RokBiezacy().trimmed() : QString();
  // Unit rights go through the dictionaries' link when one is set, else through the core rule;
  // both this and the I_JB_RW level below are plain members that can be replaced.
  UprawnienieDoJednostki = [](int idJb) {
    const auto& p = dmSlwB::Powiazania().UprawnienieDoJednostki;
    return p ? p(idJb) : dmMain::UprawnienieDoJednostki(idJb);
  };
  UprawnienieIJbRw = [] { return dmMain::Uprawnienie(QStringLiteral("I_JB_RW")); };

  tblJB.setName(QStringLiteral("tblJB"));
  tblJB.setSql(QStringLiteral("SELECT * FROM KX_S_JB ORDER BY KOD_JB"));
  qryZrFin.setName(QStringLiteral("qryZrFin"));
  qryZrFin.setSql(QStringLiteral("SELECT * FROM KX_S_ZRFIN\nWHERE PRZEPLYW='Z'\nORDER BY ID_ZRFIN"));

  // ---- projects
  qryProjektyUE.setName(QStringLiteral("qryProjektyUE"));
  qryProjektyUE.setSql(QStringLiteral("SELECT * FROM KX_ZADANIA_UE"));
  qryProjektyUE.setSortFields(QStringLiteral("KOD"));
  qryProjektyUE.setKeyFields(QStringLiteral("ID_UE"));
  qryProjektyUE.setUpdateTable(QStringLiteral("KX_ZADANIA_UE"), QStringLiteral("ID_UE"));
  qryProjektyUE.beforePost = [this](db::Dataset& ds) { qryProjektyUEBeforePost(ds); };
  // A saved project is committed at once, and the classification path and task filter are rebuilt
  // as if the row had just been scrolled to.
  qryProjektyUE.afterPost = [this](db::Dataset& ds) {
    db_.commit();
    qryProjektyUEAfterScroll(ds);
  };
  qryProjektyUE.afterDelete = [this](db::Dataset&) { db_.commit(); };
  qryProjektyUE.afterScroll = [this](db::Dataset& ds) { qryProjektyUEAfterScroll(ds); };
  // Three read-only copies of the project list in the same order, each with its own cursor apart
  // from the edited list.
  int n = 1;
  for (db::ReadOnlySqlQuery* q : {&qryProjektyUEPoz1, &qryProjektyUEPoz2, &qryProjektyUEPoz3}) {
    q->setName(QStringLiteral("qryProjektyUEPoz%1").arg(n++));
    q->setSql(QStringLiteral("SELECT * FROM KX_ZADANIA_UE"));
    q->setSortFields(QStringLiteral("KOD"));
  }

  // memKlas holds the classification path of the current project, one row per level, sorted by
  // POZIOM; it is filled only by qryProjektyUEAfterScroll, and LU_KOD_POZIOM takes the level code
  // from the fund structure's levels.
  memKlas.setName(QStringLiteral("memKlas"));
  memKlas.addField(QStringLiteral("POZIOM"), db::FieldType::Integer);
  memKlas.addField(QStringLiteral("ID_PARENT"), db::FieldType::Integer);
  memKlas.addField(QStringLiteral("ID_POZIOM"), db::FieldType::Integer);
  memKlas.addField(QStringLiteral("KOD"), db::FieldType::String, 20);
  memKlas.addLookupField(QStringLiteral("LU_KOD_POZIOM"), db::FieldType::String, 15, QStringLiteral("ID_POZIOM"),
                         &fs_.qryPoziomy, QStringLiteral("ID_POZIOM"), QStringLiteral("KOD"));
  memKlas.setSortFields(QStringLiteral("POZIOM"));

  // ---- tasks
  qryZadaniaUE.setName(QStringLiteral("qryZadaniaUE"));
  // Only the newest history row of each task (the highest ID_ZHIST) and only tasks attached to
  // some project; the filter narrows this to the current project.
  qryZadaniaUE.setSql(
      QStringLiteral("SELECT  *\nFROM KX_ZADANIA z\nWHERE ID_UE in (select ID_UE from KX_ZADANIA_UE)\nand z.ID_ZHIST = "
                     "(select max(ID_ZHIST) from KX_ZADANIA where ID_ZADANIA=z.ID_ZADANIA)"));
  qryZadaniaUE.setKeyFields(QStringLiteral("ID_ZADANIA"));
  qryZadaniaUE.addLookupField(QStringLiteral("KodJB"), db::FieldType::String, 15, QStringLiteral("ID_JB"), &tblJB,
                              QStringLiteral("ID_JB"), QStringLiteral("KOD_JB"));
  // Calculated per row by qryZadaniaUECalcFields from the three sum queries below, so those must
  // be open before this query shows data.
  for (const char* f : {"SumNaklady", "SumPlany", "roznica", "SumRazem", "PlanRB"})
    qryZadaniaUE.addCalcField(QLatin1String(f), db::FieldType::Float).setDisplayFormat(QStringLiteral("### ### ### ### ##0.00"));
  qryZadaniaUE.setSortFields(QStringLiteral("KodJB;KOD_Z"));
  qryZadaniaUE.onCalcFields = [this](db::Dataset& ds) { qryZadaniaUECalcFields(ds); };
  qryZadaniaUE.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryZadaniaUEFilterRecord(ds, a); };
  // Filtering stays on; qryZadaniaUEFilterRecord decides each row, and a project scroll reruns it
  // through refilter.
  qryZadaniaUE.setFiltered(true);

  qryZKSumP.setName(QStringLiteral("qryZKSumP"));
  // Per task, the sum of kinds P and Z filed under the budget year with a nonzero resolution;
  // looked up as PLANY.
  qryZKSumP.setSql(QStringLiteral("SELECT ID_ZADANIA, SUM(KWOTA) AS PLANY\nFROM KX_ZADANIA_K\nWHERE ROKB=:ROKB\nAND "
                                  "(RODZAJ='P' or RODZAJ='Z')\nAND ID_UCHWALY<>0\nGROUP BY ID_ZADANIA\nORDER BY ID_ZADANIA"));
  qryZKSumN.setName(QStringLiteral("qryZKSumN"));
  // Per task, the sum of kind U in years before the budget year; looked up as NAKLADY.
  qryZKSumN.setSql(QStringLiteral("SELECT ID_ZADANIA, SUM(KWOTA) AS NAKLADY\nFROM KX_ZADANIA_K\nWHERE ROK<:ROKB\nAND "
                                  "RODZAJ='U'\nGROUP BY ID_ZADANIA\nORDER BY ID_ZADANIA"));
  qryZKSumPrb.setName(QStringLiteral("qryZKSumPrb"));
  // Per task, the kinds P and Z of the budget year that fall in that same year; looked up as
  // KORVEX into PlanRB.
  qryZKSumPrb.setSql(QStringLiteral("SELECT ID_ZADANIA, SUM(KWOTA) AS KORVEX\nFROM KX_ZADANIA_K \nWHERE ROKB=:ROKB\nAND "
                                    "ROK=ROKB\nAND (RODZAJ='P' or RODZAJ='Z') \nGROUP BY ID_ZADANIA\nORDER BY ID_ZADANIA"));

  // ---- limits: the rows of the current resolution (increases, decreases) and, as rows of 0,
  // the limits earlier resolutions set that the current one has not touched yet
  qryZadaniaKUE.setName(QStringLiteral("qryZadaniaKUE"));
  // First branch: the current resolution's non-negative amounts in C_ZW. Second: its negative
  // amounts, sign turned, in C_ZM. Third: for each year and source that resolutions begun before
  // DATAROZP set and the current one has no row for, one row of 0 with IDD and ID_UCHWALY 0 and
  // the latest dates. Example: rows +500 and -200 of one source give C_ZW 500 on one row and C_ZM
  // 200 on the other.
  qryZadaniaKUE.setSql(
      QStringLiteral("SELECT %1, z.KWOTA AS C_ZW, CAST(0 AS DOUBLE PRECISION) AS C_ZM\nFROM KX_ZADANIA_K z JOIN "
                     "KX_S_ZRFIN zr ON zr.ID_ZRFIN=z.ID_ZF\nWHERE z.ID_ZADANIA=:ID_ZADANIA AND z.ROK>=:ROKB AND "
                     "(z.RODZAJ='P' OR z.RODZAJ='Z') AND z.ID_UCHWALY=:ID_UCHWALY AND z.KWOTA>=0\n"
                     "UNION ALL\n"
                     "SELECT %1, CAST(0 AS DOUBLE PRECISION), -z.KWOTA\nFROM KX_ZADANIA_K z JOIN KX_S_ZRFIN zr ON "
                     "zr.ID_ZRFIN=z.ID_ZF\nWHERE z.ID_ZADANIA=:ID_ZADANIA AND z.ROK>=:ROKB AND (z.RODZAJ='P' OR "
                     "z.RODZAJ='Z') AND z.ID_UCHWALY=:ID_UCHWALY AND z.KWOTA<0\n"
                     "UNION ALL\n"
                     "SELECT z.ID_ZADANIA, z.ROK, z.ID_ZF, CAST(0 AS DOUBLE PRECISION), CAST('Z' AS CHAR(1)), "
                     "MAX(z.DATA), MAX(z.LASTMODIFY), z.ROKB, 0, 0, 0, CAST(0 AS DOUBLE PRECISION), CAST(0 AS DOUBLE "
                     "PRECISION)\nFROM KX_ZADANIA_K z\nWHERE z.ID_ZADANIA=:ID_ZADANIA AND z.ROK>=:ROKB AND (z.RODZAJ='P' "
                     "OR z.RODZAJ='Z') AND z.ID_UCHWALY IN (SELECT ID_UCHWALY FROM KX_UCHWALY WHERE "
                     "DATAROZP<:DATAROZP) AND NOT EXISTS (SELECT 1 FROM KX_ZADANIA_K r WHERE "
                     "r.ID_ZADANIA=z.ID_ZADANIA AND r.ROK=z.ROK AND r.ID_ZF=z.ID_ZF AND r.ID_UCHWALY=:ID_UCHWALY AND "
                     "r.ROK>=r.ROKB)\nGROUP BY z.ID_ZADANIA, z.ROKB, z.ROK, z.ID_ZF")
          .arg(kKolumnyKwot));
  qryZadaniaKUE.setKeyFields(kKluczKwot);
  qryZadaniaKUE.setSortFields(QStringLiteral("ROK;ID_ZF;ROKB"));
  qryZadaniaKUE.addCalcField(QStringLiteral("C_PRZED"), db::FieldType::Float);
  qryZadaniaKUE.addCalcField(QStringLiteral("C_PO"), db::FieldType::Float);
  qryZadaniaKUE.addLookupField(QStringLiteral("KodZrFin"), db::FieldType::String, 5, QStringLiteral("ID_ZF"), &qryZrFin,
                               QStringLiteral("ID_ZRFIN"), QStringLiteral("KOD_ZRFIN"));
  qryZadaniaKUE.addLookupField(QStringLiteral("ZrodloF"), db::FieldType::String, 120, QStringLiteral("ID_ZF"), &qryZrFin,
                               QStringLiteral("ID_ZRFIN"), QStringLiteral("NAZWA"));
  // Columns of the insert; IDD is not among them, so an inserted row gets whatever the table gives
  // it.
  const QString kol = QStringLiteral("ID_ZADANIA, ROK, ROKB, ID_ZF, KWOTA, RODZAJ, DATA, LASTMODIFY, LASTOPERMOD, ID_UCHWALY");
  const QString war = QStringLiteral(":ID_ZADANIA, :ROK, :ROKB, :ID_ZF, :KWOTA, :RODZAJ, :DATA, :LASTMODIFY, "
                                     ":LASTOPERMOD, :ID_UCHWALY");
  const QString gdzie = QStringLiteral(
      " WHERE ID_ZADANIA=:OLD_ID_ZADANIA AND ROKB=:OLD_ROKB AND ROK=:OLD_ROK AND ID_ZF=:OLD_ID_ZF AND IDD=:OLD_IDD "
      "AND ID_UCHWALY=:OLD_ID_UCHWALY");
  updZadaniaK.insertSql = QStringLiteral("INSERT INTO KX_ZADANIA_K (%1) VALUES (%2)").arg(kol, war);
  updZadaniaK.modifySql = QStringLiteral(
                              "UPDATE KX_ZADANIA_K SET ID_ZADANIA=:ID_ZADANIA, ROK=:ROK, ROKB=:ROKB, ID_ZF=:ID_ZF, "
                              "KWOTA=:KWOTA, RODZAJ=:RODZAJ, DATA=:DATA, LASTMODIFY=:LASTMODIFY, "
                              "LASTOPERMOD=:LASTOPERMOD, ID_UCHWALY=:ID_UCHWALY") +
                          gdzie;
  updZadaniaK.deleteSql = QStringLiteral("DELETE FROM KX_ZADANIA_K") + gdzie;
  // a limit shown only from earlier resolutions is stored as a new row of the current one
  updZadaniaKNowy = updZadaniaK;
  // Modify runs the insert, so posting an edited row of the third branch adds a row of the current
  // resolution instead of updating one that is not stored; its delete matches nothing.
  updZadaniaKNowy.modifySql = updZadaniaK.insertSql;
  updZadaniaKNowy.deleteSql = QStringLiteral("DELETE FROM KX_ZADANIA_K WHERE 1=0");
  // The default; qryZadaniaKUEBeforePost may swap it for one post and qryZadaniaKUEAfterPost sets
  // it back.
  qryZadaniaKUE.setUpdateObject(&updZadaniaK);

  qryZadaniaKUEu.setName(QStringLiteral("qryZadaniaKUEu"));
  // Kind U rows of years before the budget year, joined to the sources only to sort by source
  // code.
  qryZadaniaKUEu.setSql(QStringLiteral("SELECT %1\nFROM KX_ZADANIA_K z\nJOIN KX_S_ZRFIN zr ON zr.ID_ZRFIN=z.ID_ZF\nWHERE "
                                       "z.ID_ZADANIA=:ID_ZADANIA\nAND z.RODZAJ='U'\nAND z.ROK<:ROKB\nORDER BY z.ROK, "
                                       "zr.KOD_ZRFIN")
                            .arg(kKolumnyKwot));
  qryZadaniaKUEu.setKeyFields(kKluczKwot);
  qryZadaniaKUEu.addLookupField(QStringLiteral("KodZrFin"), db::FieldType::String, 5, QStringLiteral("ID_ZF"), &qryZrFin,
                                QStringLiteral("ID_ZRFIN"), QStringLiteral("KOD_ZRFIN"));
  qryZadaniaKUEu.addLookupField(QStringLiteral("ZrodloF"), db::FieldType::String, 20, QStringLiteral("ID_ZF"), &qryZrFin,
                                QStringLiteral("ID_ZRFIN"), QStringLiteral("SKROT"));
  // Shares the default update object; it is never swapped for this query, since the before-post
  // handler returns early for it.
  qryZadaniaKUEu.setUpdateObject(&updZadaniaK);

  // Both amount queries share the handlers; a delete runs the after-post handler too, so it also
  // commits, reopens the amounts and recounts.
  for (db::SqlQuery* q : {&qryZadaniaKUE, &qryZadaniaKUEu}) {
    q->afterInsert = [this](db::Dataset& ds) { qryZadaniaKUEAfterInsert(ds); };
    q->beforePost = [this](db::Dataset& ds) { qryZadaniaKUEBeforePost(ds); };
    q->afterPost = [this](db::Dataset& ds) { qryZadaniaKUEAfterPost(ds); };
    q->afterDelete = [this](db::Dataset& ds) { qryZadaniaKUEAfterPost(ds); };
    // Only database errors are handled: a unique violation or a lock conflict shows a warning and
    // aborts the post; any other error keeps the default action.
    q->onPostError = [](db::Dataset&, const std::exception& e, db::ErrorAction& a) {
      const auto* d = dynamic_cast<const db::DbError*>(&e);
      if (!d) return;
      if (d->isUniqueViolation()) {
        gui::messageBox().show(S("[Rok][Żródło finansowania] - Wartosc musi byc unikalna!"), QStringLiteral("OSTRZEŻENIE"));
        a = db::ErrorAction::Abort;
      } else if (d->isLockConflict()) {
        gui::messageBox().show(QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!"),
                               QStringLiteral("OSTRZEŻENIE"));
        a = db::ErrorAction::Abort;
      }
    };
  }
  qryZadaniaKUE.beforeDelete = [this](db::Dataset& ds) { qryZadaniaKUEBeforeDelete(ds); };
  qryZadaniaKUE.onCalcFields = [this](db::Dataset& ds) { qryZadaniaKUECalcFields(ds); };

  qryZadaniaKSum.setName(QStringLiteral("qryZadaniaKSum"));
  // Sum per year of kinds P and Z from the budget year on, under resolutions begun on or before
  // DATAROZP, for the current task.
  qryZadaniaKSum.setSql(QStringLiteral(
      "select\n  sum(KWOTA) as KWOTA,\n  ROK\nfrom\n  KX_ZADANIA_K\nwhere\n    ID_ZADANIA=:ID_ZADANIA\nand ROKB<=:ROKB\nand "
      "ROK>=:ROKB\nand (RODZAJ='P' or RODZAJ='Z')\nand ID_UCHWALY in (\n    select ID_UCHWALY\n    from KX_UCHWALY\n    "
      "where DATAROZP<=:DATAROZP\n  )\ngroup by ROK"));
  qryZadaniaKSum.addCalcField(QStringLiteral("c_PRZED"), db::FieldType::Float);
  qryZadaniaKSum.addCalcField(QStringLiteral("c_PO"), db::FieldType::Float);
  qryZadaniaKSum.onCalcFields = [this](db::Dataset& ds) { qryZadaniaKSumCalcFields(ds); };
  qryZadaniaKSum.onFilterRecord = [this](db::Dataset& ds, bool& a) {
    // ROK is compared as text, which orders like numbers only when both sides have the same number
    // of digits.
    a = ds.fieldByName(QStringLiteral("ROK")).asString() >= rokb_;
  };
  qryZadaniaKSum.setFiltered(true);
  qryZadaniaKSumNU.setName(QStringLiteral("qryZadaniaKSumNU"));
  qryZadaniaKSumNU.setSql(QStringLiteral("SELECT SUM(KWOTA) AS KWOTA, ROK\nFROM KX_ZADANIA_K \nWHERE "
                                         "ID_ZADANIA=:ID_ZADANIA\nAND ROK<:ROKB\nAND RODZAJ='U'\nGROUP BY ROK\nORDER BY ROK"));
  // Shared FROM and WHERE for kinds P and Z under resolutions begun strictly before DATAROZP; the
  // two queries group it at two levels for the calc-field lookups.
  const QString przed = QStringLiteral(
      "from KX_ZADANIA_K\nwhere ID_UCHWALY in (\n    select ID_UCHWALY\n    from KX_UCHWALY\n    where "
      "DATAROZP<:DATAROZP\n)\nand (RODZAJ='P' or RODZAJ='Z')\n");
  qryZadaniaKUEsum.setName(QStringLiteral("qryZadaniaKUEsum"));
  qryZadaniaKUEsum.setSql(QStringLiteral("select ID_ZADANIA, ROKB, ROK, ID_ZF, sum(KWOTA) as c_PRZED\n") + przed +
                          QStringLiteral("group by ID_ZADANIA, ROKB, ROK, ID_ZF"));
  qryZadaniaKSumSum.setName(QStringLiteral("qryZadaniaKSumSum"));
  qryZadaniaKSumSum.setSql(QStringLiteral("select ROKB, ID_ZADANIA, ROK, sum(KWOTA) as c_PRZED\n") + przed +
                           QStringLiteral("group by ROKB, ID_ZADANIA, ROK"));

  qryPlanJ.setName(QStringLiteral("qryPlanJ"));
  qryPlanJ.setSql(QStringLiteral(
      "SELECT poz.IDSPRAW, bj.WERSJA, bj.STATUS , zf.KOD_ZRFIN, zf.SKROT, SUM(poz.WARTOSC) AS KORVEX, zk.KWOTA\nFROM "
      "KX_BUDZET_J_POZ poz\nJOIN KX_BUDZET_J bj ON poz.IDSPRAW=bj.IDSPRAW\nJOIN KX_ZADANIA zad ON "
      "zad.ID_ZADANIA=poz.ID_ZADANIA\nJOIN (KX_ZADANIA_K zk JOIN KX_S_ZRFIN zf on zk.ID_ZF=zf.ID_ZRFIN) ON (poz.IDD= "
      "zk.IDD AND poz.ID_ZADANIA=zk.ID_ZADANIA)\nWHERE bj.ROK=:ROKB and bj.STATUS in(0,9) \nAND "
      "poz.ID_ZADANIA=:ID_ZADANIA \nGROUP BY poz.IDSPRAW, bj.WERSJA, bj.STATUS, zf.KOD_ZRFIN, zf.SKROT, zk.KWOTA\nORDER "
      "BY poz.IDSPRAW, bj.WERSJA, bj.STATUS, zf.KOD_ZRFIN, zf.SKROT, zk.KWOTA"));
  // Adds KWOTA over every row and gives the window the total with two decimals; it also runs after
  // open, so a first open shows it too.
  qryPlanJ.afterRefresh = [this](db::Dataset& ds) {
    double s = 0;
    for (int i = 0; i < ds.rowCount(); ++i) s += ds.valueAt(i, ds.fieldByName(QStringLiteral("KWOTA"))).toDouble();
    if (Okno.PokazRazemBJ) Okno.PokazRazemBJ(QString::number(s, 'f', 2));
  };
  qryPlanJ.afterOpen = qryPlanJ.afterRefresh;
}

TdtmUE::~TdtmUE() {
  // Closes every dataset of the module quietly when the module is freed.
  dmFundStrukt::ZamknijCicho({
           &qryZadaniaKUE, &qryZadaniaKUEu, &qryZadaniaKSum, &qryZadaniaKSumNU, &qryZadaniaKUEsum, &qryZadaniaKSumSum,
           &qryPlanJ, &qryZadaniaUE, &qryZKSumP, &qryZKSumN, &qryZKSumPrb, &qryProjektyUE, &qryProjektyUEPoz1,
           &qryProjektyUEPoz2, &qryProjektyUEPoz3, &memKlas, &tblJB, &qryZrFin});
}

// Reads the current row of the main module's resolutions; without the main module, or with its
// query closed or empty, the default-constructed value is returned.
TdtmUE::TUchwala TdtmUE::Uchwala() const {
  TUchwala u;
  TdtmMain* m = dtmMain();
  if (!m || !m->qryUchwaly.isActive() || m->qryUchwaly.isEmpty()) return u;
  u.Id = m->qryUchwaly.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger();
  u.TypSpr = m->qryUchwaly.fieldByName(QStringLiteral("TYPSPR")).asString().trimmed();
  u.DataRozp = m->qryUchwaly.fieldByName(QStringLiteral("DATAROZP")).asDate();
  return u;
}

// With I_JB_RW level 1 every unit level except 1 passes; with any other level only unit level 5
// passes. Example: (1, 3) passes, (2, 3) does not, (2, 5) does.
bool TdtmUE::PrawaPrzepuszczaja(int poziomIJbRw, int poziomJednostki) {
  return poziomIJbRw == 1 ? poziomJednostki != 1 : poziomJednostki == 5;
}

// The cast is needed because the query's accessors are not const; 0 when no task row is current.
int TdtmUE::biezaceZadanie() const {
  auto& z = const_cast<db::ReadOnlySqlQuery&>(qryZadaniaUE);
  return z.isActive() && !z.isEmpty() ? z.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger() : 0;
}

// Lookup sources open first. The three sum queries open before qryZadaniaUE because its calculated
// fields look them up. Last, the project scroll handler fills memKlas and filters the tasks for
// the first project.
void TdtmUE::OtworzZbiory() {
  tblJB.open();
  qryZrFin.open();
  memKlas.open();
  qryProjektyUE.open();
  qryProjektyUEPoz1.open();
  qryProjektyUEPoz2.open();
  qryProjektyUEPoz3.open();
  for (db::ReadOnlySqlQuery* q : {&qryZKSumP, &qryZKSumN, &qryZKSumPrb}) {
    q->setParam(QStringLiteral("ROKB"), rokb_);
    q->open();
  }
  qryZadaniaUE.open();
  qryProjektyUEAfterScroll(qryProjektyUE);
}

// Takes the resolution's start date for DATAROZP, refreshes the per-task sums, reopens the two
// lookup sums, then reopens each amount query for the current task, keeping its row where
// possible.
void TdtmUE::OtworzKwoty() {
  const TUchwala u = Uchwala();
  // Without a valid resolution date the comparisons get 1900-01-01, so they still have a date to
  // compare with.
  const QVariant data = u.DataRozp.isValid() ? QVariant(u.DataRozp) : QVariant(QDate(1900, 1, 1));
  for (db::ReadOnlySqlQuery* q : {&qryZKSumP, &qryZKSumN, &qryZKSumPrb}) q->refresh();
  // Closed before the parameter is set, so the new DATAROZP takes effect on open.
  for (db::ReadOnlySqlQuery* q : {&qryZadaniaKUEsum, &qryZadaniaKSumSum}) {
    q->close();
    q->setParam(QStringLiteral("DATAROZP"), data);
    q->open();
  }
  const int zad = biezaceZadanie();
  // Remembers the current row, keeps bound controls still during the reopen, binds the parameters
  // and returns to the remembered row only when it is still valid.
  const auto otworz = [&](db::SqlQuery& q, const QVariantMap& p) {
    const db::Bookmark b = q.isActive() ? q.bookmark() : db::Bookmark();
    db::ControlsDisabled off(q);
    q.close();
    for (auto it = p.begin(); it != p.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    if (!b.isNull() && q.bookmarkValid(b)) q.gotoBookmark(b);
  };
  otworz(qryZadaniaKUE, {{QStringLiteral("ID_ZADANIA"), zad},
                         {QStringLiteral("ROKB"), rokb_},
                         {QStringLiteral("ID_UCHWALY"), u.Id},
                         {QStringLiteral("DATAROZP"), data}});
  otworz(qryZadaniaKUEu, {{QStringLiteral("ID_ZADANIA"), zad}, {QStringLiteral("ROKB"), rokb_}});
  otworz(qryZadaniaKSum, {{QStringLiteral("ID_ZADANIA"), zad}, {QStringLiteral("ROKB"), rokb_}, {QStringLiteral("DATAROZP"), data}});
  otworz(qryZadaniaKSumNU, {{QStringLiteral("ID_ZADANIA"), zad}, {QStringLiteral("ROKB"), rokb_}});
  otworz(qryPlanJ, {{QStringLiteral("ID_ZADANIA"), zad}, {QStringLiteral("ROKB"), rokb_}});
  // Display format for whichever amount and sum fields each dataset has; a missing field is
  // skipped.
  for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&qryZadaniaKUE, &qryZadaniaKUEu, &qryZadaniaKSum,
                                                             &qryZadaniaKSumNU, &qryPlanJ})
    for (const char* pole : {"KWOTA", "C_PRZED", "C_PO", "c_PRZED", "c_PO"})
      if (db::Field* f = ds->findField(QLatin1String(pole))) f->setDisplayFormat(QStringLiteral("### ### ### ### ##0.00"));
  // The window shows the amounts of the row now current in qryZadaniaKUE.
  poZmianieKwoty(qryZadaniaKUE);
}

// The caller's text must start with FROM; both statements share its parameters.
double TdtmUE::suma(const QString& sql, const QVariantMap& p) {
  // the number of rows first: a sum over no rows is 0
  if (db_.value(QStringLiteral("SELECT COUNT(*) ") + sql, p).toInt() == 0) return 0;
  return db_.value(QStringLiteral("SELECT SUM(KWOTA) ") + sql, p).toDouble();
}

// Po = Limity + Przed, and Roznica = WartoscK - Naklady - Po. Example: WartoscK 1000, Naklady 200,
// Limity 300, Przed 100 give Po 400 and Roznica 400.
TdtmUE::TSumy TdtmUE::PoliczSumy() {
  TSumy s;
  const int zad = biezaceZadanie();
  const TUchwala u = Uchwala();
  const QVariantMap p{{QStringLiteral("Z"), zad}, {QStringLiteral("R"), rokb_}};
  s.Naklady = suma(QStringLiteral("FROM KX_ZADANIA_K WHERE ID_ZADANIA=:Z AND RODZAJ='U' AND ROK<:R"), p);
  s.Limity = suma(QStringLiteral("FROM KX_ZADANIA_K WHERE ID_ZADANIA=:Z AND (RODZAJ='P' OR RODZAJ='Z') AND "
                                 "ID_UCHWALY=:U AND ROK>=:R"),
                  {{QStringLiteral("Z"), zad}, {QStringLiteral("R"), rokb_}, {QStringLiteral("U"), u.Id}});
  // compared as dates, not as texts
  s.Przed = suma(QStringLiteral("FROM KX_ZADANIA_K WHERE ID_ZADANIA=:Z AND (RODZAJ='P' OR RODZAJ='Z') AND ROK>=:R AND "
                                "ID_UCHWALY IN (SELECT ID_UCHWALY FROM KX_UCHWALY WHERE DATAROZP<:D)"),
                 {{QStringLiteral("Z"), zad},
                  {QStringLiteral("R"), rokb_},
                  {QStringLiteral("D"), u.DataRozp.isValid() ? QVariant(u.DataRozp) : QVariant(QDate(1900, 1, 1))}});
  s.Po = s.Limity + s.Przed;
  // WARTOSC_K of the current task row, or 0 when no task is current.
  s.WartoscK = zad ? qryZadaniaUE.fieldByName(QStringLiteral("WARTOSC_K")).asFloat() : 0;
  s.Roznica = s.WartoscK - s.Naklady - s.Po;
  return s;
}

// Checks run from the cheapest: year, then unit, then project, then rights, and the first failing
// one rejects the row.
void TdtmUE::qryZadaniaUEFilterRecord(db::Dataset& ds, bool& accept) {
  accept = true;
  if (!Okno.PrzeliczSumy) return;  // nothing is filtered without the window
  const int rok = rokb_.toInt();
  // Rejects a task starting after the budget year or ending before it; a missing date never
  // rejects. Example: for budget year Y, a task whose DATA_OD falls in Y+1 is hidden.
  if (Okno.TylkoBiezacyRok && Okno.TylkoBiezacyRok()) {
    const QDate od = ds.fieldByName(QStringLiteral("DATA_OD")).asDate();
    const QDate do_ = ds.fieldByName(QStringLiteral("DATA_DO")).asDate();
    if ((od.isValid() && od.year() > rok) || (do_.isValid() && do_.year() < rok)) {
      accept = false;
      return;
    }
  }
  const int idJb = ds.fieldByName(QStringLiteral("ID_JB")).asInteger();
  // Only when the window reports a chosen unit and gives its id does a different ID_JB hide the
  // row.
  if (Okno.JednostkaWybrana && Okno.JednostkaWybrana() && Okno.IdJednostki && Okno.IdJednostki() != idJb) {
    accept = false;
    return;
  }
  // Without a current project every task is rejected.
  const QVariant ue = qryProjektyUE.isActive() && !qryProjektyUE.isEmpty()
                          ? qryProjektyUE.fieldByName(QStringLiteral("ID_UE")).value()
                          : QVariant();
  if (ue.isNull() || ds.fieldByName(QStringLiteral("ID_UE")).asInteger() != ue.toInt()) {
    accept = false;
    return;
  }
  // The last check: the user's I_JB_RW level against the level for the task's unit.
  accept = PrawaPrzepuszczaja(UprawnienieIJbRw(), UprawnienieDoJednostki(idJb));
}

// Each sum is looked up by ID_ZADANIA; a closed query, a missing task or a null sum counts as 0.
void TdtmUE::qryZadaniaUECalcFields(db::Dataset& ds) {
  const int id = ds.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger();
  const auto wartosc = [id](db::Dataset& q, const char* pole) {
    if (!q.isActive()) return 0.0;
    const QVariant v = q.lookup(QStringLiteral("ID_ZADANIA"), id, QLatin1String(pole));
    return v.isNull() ? 0.0 : v.toDouble();
  };
  const double naklady = wartosc(qryZKSumN, "NAKLADY");
  const double plany = wartosc(qryZKSumP, "PLANY");
  ds.fieldByName(QStringLiteral("SumNaklady")).setValue(naklady);
  ds.fieldByName(QStringLiteral("SumPlany")).setValue(plany);
  ds.fieldByName(QStringLiteral("PlanRB")).setValue(wartosc(qryZKSumPrb, "KORVEX"));
  // Example: WARTOSC_K 1000, plany 300, naklady 200 give roznica 500 and SumRazem 500.
  ds.fieldByName(QStringLiteral("roznica")).setValue(ds.fieldByName(QStringLiteral("WARTOSC_K")).asFloat() - plany - naklady);
  ds.fieldByName(QStringLiteral("SumRazem")).setValue(plany + naklady);
}

// Walks from the project's class up through ID_PARENT, appending one memKlas row per level, then
// refilters the tasks.
void TdtmUE::qryProjektyUEAfterScroll(db::Dataset& ds) {
  if (!memKlas.isActive()) return;
  memKlas.emptyTable();
  if (ds.isActive() && !ds.isEmpty()) {
    QVariant id = ds.fieldByName(QStringLiteral("ID_KLAS_UE")).value();
    // the walk ends at a key that names no item, and never goes round a loop
    for (int krok = 0; !id.isNull() && krok < 100; ++krok) {
      const QVariant r = fs_.qryKlasUEParents.lookup(QStringLiteral("ID_KLAS_UE"), id,
                                                     QStringLiteral("POZIOM;ID_PARENT;ID_POZIOM;KOD"));
      if (r.isNull()) break;
      const QVariantList w = r.toList();
      memKlas.appendRecord({w[0], w[1], w[2], w[3]});
      // The parent becomes the next key; a null parent ends the walk.
      id = w[1];
    }
  }
  memKlas.first();
  // The task filter reads the current project, so a new project needs a refilter.
  if (qryZadaniaUE.isActive()) qryZadaniaUE.refilter();
}

// The code and class are required and stop the post with a message; missing dates get defaults
// before the order of the dates is checked.
void TdtmUE::qryProjektyUEBeforePost(db::Dataset& ds) {
  if (ds.fieldByName(QStringLiteral("KOD")).asString().trimmed().isEmpty())
    bladUE(S("Należy wypełnić kod projektu!"));
  db::Field& klas = ds.fieldByName(QStringLiteral("ID_KLAS_UE"));
  if (klas.isNull()) bladUE(S("Należy podać pozycję klasyfikacji funduszy strukturalnych!"));
  db::Field& od = ds.fieldByName(QStringLiteral("DATA_OD"));
  db::Field& do_ = ds.fieldByName(QStringLiteral("DATA_DO"));
  // DATA_OD defaults to January 1 of the budget year; DATA_DO defaults to the fixed end date on
  // the next line.
  if (od.isNull()) od.setValue(QDate(rokb_.toInt(), 1, 1));
  if (do_.isNull()) do_.setValue(QDate(2080, 12, 31));
  if (do_.asDate() < od.asDate()) bladUE(S("Data od nie może być późniejsza niż data do!"));
  // Checked only when the classification query is open and has the class: a project outside the
  // class's period is saved only after the user says Yes.
  if (fs_.qryKlasUE.isActive()) {
    const QVariant r = fs_.qryKlasUE.lookup(QStringLiteral("ID_KLAS_UE"), klas.value(), QStringLiteral("DATA_OD;DATA_DO"));
    if (!r.isNull()) {
      const QVariantList w = r.toList();
      if (w[0].toDate() > od.asDate() || w[1].toDate() < do_.asDate()) {
        if (gui::messageBox().show(S("Czas realizacji projektu UE wykracza poza okres obowiązywania programu "
                                     "operacyjnego!\rCzy zapisać mimo to?"),
                                   QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
          throw SilentAbort();
      }
    }
  }
}

// A new amount row gets the current task and budget year and IDD 0; its kind and resolution depend
// on whether it is a kind U row, from the kind U query or the window's page for them.
void TdtmUE::qryZadaniaKUEAfterInsert(db::Dataset& ds) {
  const TUchwala u = Uchwala();
  const bool naklad = &ds == &qryZadaniaKUEu || (Okno.StronaNakladow && Okno.StronaNakladow());
  ds.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(biezaceZadanie());
  ds.fieldByName(QStringLiteral("ROKB")).setValue(rokb_);
  ds.fieldByName(QStringLiteral("IDD")).setValue(0);
  if (naklad) {
    ds.fieldByName(QStringLiteral("RODZAJ")).setValue(QStringLiteral("U"));
    // Kind U rows go under the budget year's first resolution by DATA_U, or 0 when it has none.
    const QVariant pierwsza = db_.value(
        QStringLiteral("select first 1 ID_UCHWALY from KX_UCHWALY where ROKB=:ROKB order by DATA_U"),
        {{QStringLiteral("ROKB"), rokb_}});
    ds.fieldByName(QStringLiteral("ID_UCHWALY")).setValue(pierwsza.isValid() ? pierwsza.toInt() : 0);
  } else {
    // Other rows get kind P under a budgetary resolution, else Z, and the current resolution's id.
    ds.fieldByName(QStringLiteral("RODZAJ")).setValue(u.Budzetowa() ? QStringLiteral("P") : QStringLiteral("Z"));
    ds.fieldByName(QStringLiteral("ID_UCHWALY")).setValue(u.Id);
  }
  if (ds.fieldByName(QStringLiteral("KWOTA")).isNull()) ds.fieldByName(QStringLiteral("KWOTA")).setValue(0.0);
}

// Stamps each post with the time and user. For qryZadaniaKUE it also picks the update object for
// this one post.
void TdtmUE::qryZadaniaKUEBeforePost(db::Dataset& ds) {
  if (ds.fieldByName(QStringLiteral("KWOTA")).isNull()) ds.fieldByName(QStringLiteral("KWOTA")).setValue(0.0);
  ds.fieldByName(QStringLiteral("LASTMODIFY")).setValue(QDateTime::currentDateTime());
  ds.fieldByName(QStringLiteral("LASTOPERMOD")).setValue(Sesja().UserID);
  if (&ds != &qryZadaniaKUE) return;
  const int r = Uchwala().Id;
  // An edited row whose stored resolution differs from the current one is a row shown from earlier
  // resolutions, such as one of the third branch's rows of 0.
  const bool pokazanyZWczesniejszych =
      ds.state() == db::DatasetState::Edit && ds.fieldByName(QStringLiteral("ID_UCHWALY")).oldValue().toInt() != r;
  qryZadaniaKUE.setUpdateObject(pokazanyZWczesniejszych ? &updZadaniaKNowy : &updZadaniaK);
  // Such a row is moved to the current resolution, so the swapped update object inserts it as that
  // resolution's row.
  if (pokazanyZWczesniejszych) {
    ds.fieldByName(QStringLiteral("ID_UCHWALY")).setValue(r);
    ds.fieldByName(QStringLiteral("IDD")).setValue(0);
    ds.fieldByName(QStringLiteral("RODZAJ")).setValue(Uchwala().Budzetowa() ? QStringLiteral("P") : QStringLiteral("Z"));
  }
}

// Sets the default update object back, commits, and remembers ROK and ID_ZF because the reopen
// moves the cursor; the row is then found again by those two values.
void TdtmUE::qryZadaniaKUEAfterPost(db::Dataset& ds) {
  qryZadaniaKUE.setUpdateObject(&updZadaniaK);
  db_.commit();
  const QVariant rok = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(QStringLiteral("ROK")).value() : QVariant();
  const QVariant zf = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(QStringLiteral("ID_ZF")).value() : QVariant();
  OtworzKwoty();
  if (rok.isValid()) ds.locate(QStringLiteral("ROK;ID_ZF"), {rok, zf});
  if (Okno.PrzeliczSumy) Okno.PrzeliczSumy();
}

void TdtmUE::qryZadaniaKUEBeforeDelete(db::Dataset& ds) {
  if (ds.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger() != Uchwala().Id) throw SilentAbort();  // not a stored row
  // With PytajPrzedUsunieciem set, the delete goes on only after the user says Yes.
  if (PytajPrzedUsunieciem &&
      gui::messageBox().show(QStringLiteral("Czy na pewno usunąć tę pozycję z tabeli?"), QStringLiteral("POTWIERDZENIE"),
                             gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    throw SilentAbort();
}

// C_PRZED is what earlier resolutions set for the same task, budget year, year and source; C_PO
// adds this row's amount. Example: KWOTA 300 and C_PRZED 1000 give C_PO 1300.
void TdtmUE::qryZadaniaKUECalcFields(db::Dataset& ds) {
  double przed = 0;
  if (qryZadaniaKUEsum.isActive()) {
    const QVariant v = qryZadaniaKUEsum.lookup(
        QStringLiteral("ID_ZADANIA;ROKB;ROK;ID_ZF"),
        {ds.fieldByName(QStringLiteral("ID_ZADANIA")).value(), ds.fieldByName(QStringLiteral("ROKB")).value(),
         ds.fieldByName(QStringLiteral("ROK")).value(), ds.fieldByName(QStringLiteral("ID_ZF")).value()},
        QStringLiteral("c_PRZED"));
    if (!v.isNull()) przed = v.toDouble();
  }
  ds.fieldByName(QStringLiteral("C_PRZED")).setValue(przed);
  ds.fieldByName(QStringLiteral("C_PO")).setValue(ds.fieldByName(QStringLiteral("KWOTA")).asFloat() + przed);
}

// c_PRZED comes from the per-year lookup for the current task and budget year; 0 when the lookup
// query is closed or has no match.
void TdtmUE::qryZadaniaKSumCalcFields(db::Dataset& ds) {
  double przed = 0;
  if (qryZadaniaKSumSum.isActive()) {
    const QVariant v = qryZadaniaKSumSum.lookup(
        QStringLiteral("ROK;ID_ZADANIA;ROKB"),
        {ds.fieldByName(QStringLiteral("ROK")).value(), biezaceZadanie(), rokb_}, QStringLiteral("c_PRZED"));
    if (!v.isNull()) przed = v.toDouble();
  }
  ds.fieldByName(QStringLiteral("c_PRZED")).setValue(przed);
  ds.fieldByName(QStringLiteral("c_PO")).setValue(ds.fieldByName(QStringLiteral("KWOTA")).asFloat());
}

// Gives the window the current row's C_ZM, C_ZW and C_PO, or three zeros on a closed or empty
// query.
void TdtmUE::poZmianieKwoty(db::Dataset& ds) {
  if (!Okno.PokazKwoty) return;
  if (!ds.isActive() || ds.isEmpty()) {
    Okno.PokazKwoty(0, 0, 0);
    return;
  }
  Okno.PokazKwoty(ds.fieldByName(QStringLiteral("C_ZM")).asFloat(), ds.fieldByName(QStringLiteral("C_ZW")).asFloat(),
                  ds.fieldByName(QStringLiteral("C_PO")).asFloat());
}

// The change is -v for a decrease, v for an increase, else the target v minus C_PRZED. Example:
// C_PRZED 1000 and target 1200 give a change of 200. It is written as KWOTA on a new row or on a
// row of the current resolution; any other row gets a new kind Z row of the current resolution.
void TdtmUE::ZastosujZmiane(TEdycja rodzaj, double v) {
  db::SqlQuery& q = qryZadaniaKUE;
  // Nothing to change on a closed query, or on an empty one with no row being inserted.
  if (!q.isActive() || (q.isEmpty() && !q.isEditing())) return;
  const double przed = q.fieldByName(QStringLiteral("C_PRZED")).asFloat();
  const double zmiana = rodzaj == TEdycja::Zmniejszenie ? -v : rodzaj == TEdycja::Zwiekszenie ? v : v - przed;
  const TUchwala u = Uchwala();
  const QVariant rok = q.fieldByName(QStringLiteral("ROK")).value();
  const QVariant zf = q.fieldByName(QStringLiteral("ID_ZF")).value();
  if (q.state() == db::DatasetState::Insert || q.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger() == u.Id) {
    if (!q.isEditing()) q.edit();
    q.fieldByName(QStringLiteral("KWOTA")).setValue(zmiana);
    q.post();
  } else {
    // The key values are read before cancel, which drops the row's unposted edits.
    const QVariantList w{q.fieldByName(QStringLiteral("ID_ZADANIA")).value(), rok, zf,
                         q.fieldByName(QStringLiteral("ROKB")).value()};
    q.cancel();
    q.append();
    q.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(w[0]);
    q.fieldByName(QStringLiteral("ROK")).setValue(w[1]);
    q.fieldByName(QStringLiteral("ID_ZF")).setValue(w[2]);
    q.fieldByName(QStringLiteral("ROKB")).setValue(w[3]);
    q.fieldByName(QStringLiteral("KWOTA")).setValue(zmiana);
    q.fieldByName(QStringLiteral("RODZAJ")).setValue(QStringLiteral("Z"));
    q.fieldByName(QStringLiteral("ID_UCHWALY")).setValue(u.Id);
    q.post();
  }
  // The post reopens the amounts, so the row is found again by year and source.
  q.locate(QStringLiteral("ROK;ID_ZF"), {rok, zf});
}

// Replaces the current resolution's budget-year rows with IDD 0 by one kind Z row per source,
// summing the kind P rows linked to plan positions of that resolution's plans; it commits once,
// and on any failure rolls back.
void TdtmUE::PobierzDaneZPlanu() {
  TKlepsydra klepsydra;
  const int zad = biezaceZadanie();
  const TUchwala u = Uchwala();
  // Without a current task nothing is deleted or added.
  if (!zad) return;
  try {
    db_.execute(QStringLiteral("DELETE FROM KX_ZADANIA_K WHERE ID_ZADANIA=:Z AND ROK=:R AND ROKB=:R AND IDD=0 AND "
                               "(RODZAJ='P' OR RODZAJ='Z') AND ID_UCHWALY=:U"),
                {{QStringLiteral("Z"), zad}, {QStringLiteral("R"), rokb_}, {QStringLiteral("U"), u.Id}});
    db::ReadOnlySqlQuery qryZadaniaKBJ(db_);
    qryZadaniaKBJ.setName(QStringLiteral("qryZadaniaKBJ"));
    qryZadaniaKBJ.setSql(QStringLiteral(
        "select K.ID_ZF, sum(K.KWOTA) as KWOTA\nfrom KX_ZADANIA_K K\ninner join KX_BUDZET_J_POZ P\non P.IDD=K.IDD\ninner "
        "join KX_BUDZET_J B\non B.IDSPRAW=P.IDSPRAW\nwhere K.ROK=:ROK\nand K.ROKB=:ROK\nand K.ID_ZADANIA=:ID_ZADANIA\nand "
        "K.IDD>0\nand K.RODZAJ='P'\nand B.ID_UCHWALY=:ID_UCHWALY\ngroup by K.ID_ZF"));
    qryZadaniaKBJ.setParam(QStringLiteral("ROK"), rokb_);
    qryZadaniaKBJ.setParam(QStringLiteral("ID_ZADANIA"), zad);
    qryZadaniaKBJ.setParam(QStringLiteral("ID_UCHWALY"), u.Id);
    qryZadaniaKBJ.open();
    // The isEmpty check ends the loop at once when no row matched.
    for (qryZadaniaKBJ.first(); !qryZadaniaKBJ.isEmpty() && !qryZadaniaKBJ.eof(); qryZadaniaKBJ.next()) {
      db_.execute(updZadaniaK.insertSql,
                  {{QStringLiteral("ID_ZADANIA"), zad},
                   {QStringLiteral("ROK"), rokb_},
                   {QStringLiteral("ROKB"), rokb_},
                   {QStringLiteral("ID_ZF"), qryZadaniaKBJ.fieldByName(QStringLiteral("ID_ZF")).value()},
                   {QStringLiteral("KWOTA"), qryZadaniaKBJ.fieldByName(QStringLiteral("KWOTA")).value()},
                   {QStringLiteral("RODZAJ"), QStringLiteral("Z")},
                   {QStringLiteral("DATA"), QVariant()},
                   {QStringLiteral("LASTMODIFY"), QDateTime::currentDateTime()},
                   {QStringLiteral("LASTOPERMOD"), Sesja().UserID},
                   {QStringLiteral("ID_UCHWALY"), u.Id}});
    }
    qryZadaniaKBJ.close();
    db_.commit();
  } catch (...) {
    // the hand-entered limits stay as they were
    try {
      // A failing rollback is ignored so that the first exception is the one passed on.
      db_.rollback();
    } catch (...) {
    }
    // Reopened so the shown amounts match the database after the rollback.
    OtworzKwoty();
    throw;
  }
  OtworzKwoty();
  if (Okno.PrzeliczSumy) Okno.PrzeliczSumy();
}

namespace dmUE {

// The factory runs only when the module must be built, and throws when no fund structure module
// exists.
bool OtworzDtmUE() {
  return modulUE().Otworz([] {
    if (!dtmFundStrukt()) throw std::runtime_error("dtmFundStrukt");
    return std::make_unique<TdtmUE>(GlownyModulDanych().DB, *dtmFundStrukt());
  });
}

// Gives back one hold on the shared module.
bool ZwolnijDtmUE() { return modulUE().Zwolnij(); }

}  // namespace dmUE
