/*
 * Sets up the datasets of a dictionary data module on the core connection: their statements, key
 * fields, write tables or update objects, master links, lookups and calculated fields. It then
 * wires their events and opens the ones this database supports. The constructor runs the prepare
 * steps, the event wiring and dtmSlwBCreate in that order. Zwolnij or the destructor closes the
 * writable datasets in reverse order of zapytania. The service methods share the single TestQuery
 * to run probe statements, turning unique-key and lock conflicts into warnings; the handler
 * patterns build on them with commits after posts, row locks before edits and count guards before
 * deletes.
 */
#include "korvex/dictionaries/dtmSlwB.h"

#include <QRegularExpression>

#include "korvex/shell/Param.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/ZQueryMakra.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/DbError.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Warning shown for a unique-key violation, both by the probe statements in wykonajTest and by
// KomunikatyBleduZapisu when a post fails.
const QString kUnikalna = QStringLiteral("Wartosc musi byc unikalna!");
// Warning shown for a lock conflict, from the same two places as kUnikalna.
const QString kZablokowany = QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");

// Every conflict warning of the module goes through this one dialog with the same caption.
void ostrzezenie(const QString& tekst) { gui::messageBox().show(tekst, QStringLiteral("OSTRZEŻENIE")); }

// The component's name, its statement, the key fields and, for a dataset that writes, its table
// (the statements are generated from the table and the key).
void zbior(db::SqlQuery& q, const QString& nazwa, const QString& sql, const QString& klucze = {},
           const QString& tabela = {}) {
  // The component name is set first, so each dataset can be told apart in the list that zapytania
  // returns.
  q.setName(nazwa);
  q.setSql(sql);
  if (!klucze.isEmpty()) q.setKeyFields(klucze);
  // Write statements are generated only when a table is given, using the same key fields as the
  // update key. Datasets given only keys, such as qryS_JSTWyk, tblJB and qryZ0, get no generated
  // write statements.
  if (!tabela.isEmpty()) q.setUpdateTable(tabela, klucze);
}

bool jestIdentyfikatorem(const QString& nazwa) {
  // An identifier must start with a letter or underscore and continue with letters, digits,
  // underscores or $. For example, "KX_S_JB" and "RDB$X" pass, while "KX S" and "1KOD" fail.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  return re.match(nazwa).hasMatch();
}

}  // namespace

// The order matters: the prepare steps must give every dataset its statement, and podlaczZdarzenia
// must install its handlers, before dtmSlwBCreate opens anything. Otherwise tblS_GrupyP, which is
// filtered, would open without its filter handler.
TdtmSlwB::TdtmSlwB() : db_(GlownyModulDanych().DB) {
  przygotujZbiory();
  przygotujZadania();
  przygotujGrupy();
  podlaczZdarzenia();
  dtmSlwBCreate();
  // the settings window reads the installation's identity here
  Param::ZbioryJST = [this] { return Param::TZbioryJST{&qryParams, &qryS_JSTWyk}; };
}

TdtmSlwB::~TdtmSlwB() {
  // Cleared first, so the settings window no longer reaches the parameter datasets of a module
  // that is being closed.
  Param::ZbioryJST = nullptr;
  // Skipped when Zwolnij already ran. Here a failure is swallowed, because an exception must not
  // leave a destructor.
  if (!zwolniony_) {
    try {
      dtmSlwBDestroy();
    } catch (...) {
    }
  }
}

// An explicit release that, unlike the destructor, lets a failure of dtmSlwBDestroy reach the
// caller.
void TdtmSlwB::Zwolnij() {
  if (zwolniony_) return;
  dtmSlwBDestroy();
  // Set only after dtmSlwBDestroy succeeded. If it throws, the flag stays false and the destructor
  // tries once more, this time quietly.
  zwolniony_ = true;
}

// ------------------------------------------------------------------ datasets

void TdtmSlwB::przygotujZbiory() {
  zbior(qryLataB, QStringLiteral("qryLataB"), QStringLiteral("select * from kx_lata order by ROKB"),
        QStringLiteral("ROKB"), QStringLiteral("KX_LATA"));

  // A semicolon separates key fields, so PARAMS rows are identified by the pair IDJST and TYPJST,
  // and that pair is also the key for updates.
  zbior(qryParams, QStringLiteral("qryParams"), QStringLiteral("select * from params"), QStringLiteral("IDJST;TYPJST"),
        QStringLiteral("PARAMS"));

  // Given a key but no write table, so this list of installations is read only; the settings
  // window gets it through Param::ZbioryJST.
  zbior(qryS_JSTWyk, QStringLiteral("qryS_JSTWyk"),
        QStringLiteral("select * from s_jstwyk where data_zak > '2005-01-01' order by NAZWA"),
        QStringLiteral("ID_JST"));

  zbior(qryJB, QStringLiteral("qryJB"), QStringLiteral("select * from kx_s_jb order by KOD_JB"),
        QStringLiteral("ID_JB"), QStringLiteral("KX_S_JB"));
  // With filtering on, each row passes through qryJBFilterRecord, which podlaczZdarzenia wires.
  qryJB.setFiltered(true);

  // The same table as qryJB, but unfiltered and not written through; qryKX_ZADANIA_LUK reads SKROT
  // from it for JednRealizTxt.
  zbior(tblJB, QStringLiteral("tblJB"), QStringLiteral("select * from KX_S_JB order by KOD_JB"),
        QStringLiteral("ID_JB"));

  zbior(tblTypyJB, QStringLiteral("tblTypyJB"), QStringLiteral("select * from KX_S_JB_TYPY order by TYP_JB"),
        QStringLiteral("TYP_JB"), QStringLiteral("KX_S_JB_TYPY"));
  // The three calculated fields are filled by tblTypyJBCalcFields.
  tblTypyJB.addCalcField(QStringLiteral("t_RODZAJ"), db::FieldType::String, 30);
  tblTypyJB.addCalcField(QStringLiteral("t_BUDZET"), db::FieldType::String, 15);
  tblTypyJB.addCalcField(QStringLiteral("IsB"), db::FieldType::String, 1);

  // Both memory tables have the same two fields; their fixed rows are appended in dtmSlwBCreate
  // after they open.
  for (db::MemTable* m : {&memTypyJ, &memKatJ}) {
    m->addField(QStringLiteral("ID_TYP"), db::FieldType::Integer);
    m->addField(QStringLiteral("TYP_J"), db::FieldType::String, 40);
  }
  memTypyJ.setName(QStringLiteral("memTypyJ"));
  memKatJ.setName(QStringLiteral("memKatJ"));

  zbior(qryJO, QStringLiteral("qryJO"), QStringLiteral("select * from kx_s_jo order by ID_JB"), QStringLiteral("ID_JB"),
        QStringLiteral("KX_S_JO"));

  zbior(qryDecyd, QStringLiteral("qryDecyd"), QStringLiteral("SELECT * FROM KX_DECYDENCI order by KOD"),
        QStringLiteral("ID_DECYD"), QStringLiteral("KX_DECYDENCI"));

  zbior(qryTypyZrFin, QStringLiteral("qryTypyZrFin"), QStringLiteral("SELECT * FROM KX_S_TYPY_ZRFIN order by KOD"),
        QStringLiteral("ID_TYP"), QStringLiteral("KX_S_TYPY_ZRFIN"));

  zbior(qryZrFin, QStringLiteral("qryZrFin"), QStringLiteral("SELECT * FROM KX_S_ZRFIN order by KOD_ZRFIN"),
        QStringLiteral("ID_ZRFIN"), QStringLiteral("KX_S_ZRFIN"));
  // LU_TYP takes this row's ID_TYP, finds the qryTypyZrFin row with the same ID_TYP and shows its
  // KOD.
  qryZrFin.addLookupField(QStringLiteral("LU_TYP"), db::FieldType::String, 20, QStringLiteral("ID_TYP"), &qryTypyZrFin,
                          QStringLiteral("ID_TYP"), QStringLiteral("KOD"));
  // the qualification flag is maintained elsewhere; the dictionary never writes it
  qryZrFin.afterOpen = [](db::Dataset& ds) {
    // findField gives null when the column is absent, so a database without KWALIFIKOWANE opens
    // without error.
    if (db::Field* f = ds.findField(QStringLiteral("KWALIFIKOWANE"))) f->setReadOnly(true);
  };

  // The %Sorted_Fields% marker is replaced through makraKontr_ in dtmSlwBCreate before the first
  // open; opening earlier would send the marker itself to the server.
  zbior(qryKontr, QStringLiteral("qryKontr"), QStringLiteral("select * from kx_s_kontr order by %Sorted_Fields%"),
        QStringLiteral("ID_KONTR"), QStringLiteral("KX_S_KONTR"));

  zbior(tblTypyKontr, QStringLiteral("tblTypyKontr"),
        QStringLiteral("select * from KX_S_KONTR_TYPY order by TYP_KONTR"), QStringLiteral("TYP_KONTR"),
        QStringLiteral("KX_S_KONTR_TYPY"));

  // TestQuery gets its statement anew on every call of wykonajTest; qryRob is only named here.
  TestQuery.setName(QStringLiteral("TestQuery"));
  qryRob.setName(QStringLiteral("qryRob"));
}

void TdtmSlwB::przygotujZadania() {
  // Task versions are keyed by ID_ZADANIA together with ID_ZHIST, and both the update key and the
  // write table use that pair.
  zbior(qryKX_ZADANIA_GL, QStringLiteral("qryKX_ZADANIA_GL"),
        QStringLiteral(
            "select zad.*, jb.KOD_JB, jb.ID_JB from KX_ZADANIA zad join KX_S_JB jb on(zad.ID_JB=jb.ID_JB) order by "
            "jb.KOD_JB, zad.KOD_Z"),
        QStringLiteral("ID_ZADANIA;ID_ZHIST"), QStringLiteral("KX_ZADANIA"));

  zbior(qryKX_ZADANIA, QStringLiteral("qryKX_ZADANIA"),
        QStringLiteral("select * from KX_ZADANIA_R WHERE ID_ZADANIA=:ID_ZADANIA AND ROK=:ROK"),
        QStringLiteral("ID_ZADANIA;ROK"), QStringLiteral("KX_ZADANIA_R"));

  // Has no key and no write table; its parameters are filled from the current row of
  // qryKX_ZADANIA_GL.
  zbior(qryKX_ZADANIA_K, QStringLiteral("qryKX_ZADANIA_K"),
        QStringLiteral("select * from KX_ZADANIA_K WHERE ROKB=:ROKB AND RODZAJ='O' AND ID_ZADANIA = :ID_ZADANIA"));
  qryKX_ZADANIA_K.setMasterSource(&qryKX_ZADANIA_GL);

  zbior(qryZ0, QStringLiteral("qryZ0"),
        QStringLiteral(
            "SELECT ID_ZADANIA, COUNT(*) ZAPISY FROM KX_BUDZET_J_POZ WHERE ID_ZADANIA > 0 GROUP BY ID_ZADANIA"),
        QStringLiteral("ID_ZADANIA"));

  // :DATA_U keeps only the task versions valid on that date, and %Sorted_Fields% is set to KOD_Z
  // in dtmSlwBCreate before opening.
  zbior(qryKX_SL_ZADANIA, QStringLiteral("qryKX_SL_ZADANIA"),
        QStringLiteral(
            "select * from KX_ZADANIA where (:DATA_U between DATAH_OD and DATAH_DO) and (ID_UCHWALY>=0) order by "
            "%Sorted_Fields%"),
        QStringLiteral("ID_ZADANIA;ID_ZHIST"));
  // the list follows the current resolution of the core module
  if (TdtmMain* m = dtmMain()) qryKX_SL_ZADANIA.setMasterSource(&m->qryUchwaly);

  zbior(qryKX_PROGRAMY_WPI, QStringLiteral("qryKX_PROGRAMY_WPI"), QStringLiteral("select * from KX_S_PROGRAMY_WPI"),
        QStringLiteral("ID_PROG"), QStringLiteral("KX_S_PROGRAMY_WPI"));
  // Rows pass through qryKX_PROGRAMY_WPIFilterRecord.
  qryKX_PROGRAMY_WPI.setFiltered(true);

  zbior(qryKX_ZADANIA_LUK, QStringLiteral("qryKX_ZADANIA_LUK"),
        QStringLiteral("select * from KX_ZADANIA where ID_ZADANIA=:ID_ZADANIA and ID_ZHIST=:ID_ZHIST"));
  // :ID_ZADANIA and :ID_ZHIST come from the current row of qryKX_ZADANIA_GL, so this dataset shows
  // exactly that task version.
  qryKX_ZADANIA_LUK.setMasterSource(&qryKX_ZADANIA_GL);
  // The parent's code is found by matching KOD_SUBZ to KOD_SUBZ in qryKX_SL_ZADANIA and showing
  // its KOD_Z; the parent is found only among the versions that list keeps.
  qryKX_ZADANIA_LUK.addLookupField(QStringLiteral("SymbZadParent"), db::FieldType::String, 30,
                                   QStringLiteral("KOD_SUBZ"), &qryKX_SL_ZADANIA, QStringLiteral("KOD_SUBZ"),
                                   QStringLiteral("KOD_Z"));
  qryKX_ZADANIA_LUK.addLookupField(QStringLiteral("JednRealizTxt"), db::FieldType::String, 200, QStringLiteral("ID_JB"),
                                   &tblJB, QStringLiteral("ID_JB"), QStringLiteral("SKROT"));
  qryKX_ZADANIA_LUK.addLookupField(QStringLiteral("LU_PROG"), db::FieldType::String, 255, QStringLiteral("ID_PROG"),
                                   &qryKX_PROGRAMY_WPI, QStringLiteral("ID_PROG"), QStringLiteral("NAZWA"));
  // ZAPISY shows how many KX_BUDZET_J_POZ rows point to this task, as counted by qryZ0. A task
  // with no such rows finds no qryZ0 row.
  qryKX_ZADANIA_LUK.addLookupField(QStringLiteral("ZAPISY"), db::FieldType::Integer, 0, QStringLiteral("ID_ZADANIA"),
                                   &qryZ0, QStringLiteral("ID_ZADANIA"), QStringLiteral("ZAPISY"));
  qryKX_ZADANIA_LUK.addCalcField(QStringLiteral("CanEdit"), db::FieldType::String, 25);

  // Both datasets share one statement, key and write table; they are set up here without zbior and
  // named afterwards.
  for (db::SqlQuery* q : {&qryZADANIA_PARENT, &qryZADANIA_POD}) {
    q->setSql(QStringLiteral("select * from KX_ZADANIA"));
    q->setKeyFields(QStringLiteral("ID_ZADANIA;ID_ZHIST"));
    q->setUpdateTable(QStringLiteral("KX_ZADANIA"), QStringLiteral("ID_ZADANIA;ID_ZHIST"));
  }
  qryZADANIA_PARENT.setName(QStringLiteral("qryZADANIA_PARENT"));
  qryZADANIA_POD.setName(QStringLiteral("qryZADANIA_POD"));

  // the memberships of a task: the group's own columns come first, the membership's after them
  // (its ID_GRZ, DATA_OD, DATA_DO under the names ID_GRZ_1, DATA_OD_1, DATA_DO_1)
  zbior(qryKX_GRZ, QStringLiteral("qryKX_GRZ"),
        QStringLiteral(
            "select * from KX_S_GRUPYZ slg join KX_GRUPY_Z grz on (slg.ID_GRZ=grz.ID_GRZ) WHERE ID_ZADANIA=:ID_ZADANIA "
            "ORDER BY KOD"));
  // The insert binds the membership's columns under their _1 names, because the join returns the
  // group's own ID_GRZ, DATA_OD and DATA_DO first.
  updKX_GRZ.insertSql = QStringLiteral(
      "insert into KX_GRUPY_Z (ID_ZADANIA, ID_GRZ, DATA_OD, DATA_DO) values (:ID_ZADANIA, :ID_GRZ_1, :DATA_OD_1, "
      ":DATA_DO_1)");
  // The where clause uses the OLD_ values, so moving a task from group 5 to group 7 updates the
  // row still stored with ID_GRZ 5.
  updKX_GRZ.modifySql = QStringLiteral(
      "update KX_GRUPY_Z set ID_ZADANIA = :ID_ZADANIA, ID_GRZ = :ID_GRZ_1, DATA_OD = :DATA_OD_1, DATA_DO = :DATA_DO_1 "
      "where ID_ZADANIA = :OLD_ID_ZADANIA and ID_GRZ = :OLD_ID_GRZ_1");
  updKX_GRZ.deleteSql =
      QStringLiteral("delete from KX_GRUPY_Z where ID_ZADANIA = :OLD_ID_ZADANIA and ID_GRZ = :OLD_ID_GRZ_1");
  // The update object replaces generated statements, because the joined dataset has no single
  // table to write.
  qryKX_GRZ.setUpdateObject(&updKX_GRZ);

  zbior(
      qryKX_S_TYPY_WPF, QStringLiteral("qryKX_S_TYPY_WPF"),
      QStringLiteral(
          "select Id, kod as nazwa, nazwa as kod, data_od, data_do from KX_S_TYPY_WPF where (:NOW between DATA_OD and "
          "DATA_DO)"));

  zbior(qryProjektyUE, QStringLiteral("qryProjektyUE"), QStringLiteral("SELECT * FROM KX_ZADANIA_UE order by KOD"),
        QStringLiteral("ID_UE"));

  zbior(qryKX_CELE, QStringLiteral("qryKX_CELE"), QStringLiteral("select * from KX_CELE WHERE ID_ZADANIA=:ID_ZADANIA"),
        QStringLiteral("ID_CEL;ID_CHIST"), QStringLiteral("KX_CELE"));

  // Only measures valid on :DATAH by their S_MIERNIKI dates are shown, and writes go to
  // KX_MIERNIKI alone.
  zbior(qryKX_MIERNIKI, QStringLiteral("qryKX_MIERNIKI"),
        QStringLiteral(
            "select kxmier.*, smier.KOD, smier.NAZWA, smier.TYP from KX_MIERNIKI kxmier join S_MIERNIKI smier on "
            "kxmier.ID_MIERNIK= smier.ID_MIERNIK WHERE ID_CEL=:ID_CEL and :DATAH BETWEEN smier.DATA_OD AND "
            "smier.DATA_DO"),
        QStringLiteral("ID_MIERNIKI"), QStringLiteral("KX_MIERNIKI"));

  zbior(qryKX_MIERNIKI_W, QStringLiteral("qryKX_MIERNIKI_W"),
        QStringLiteral("select * from KX_MIERNIKI_W pw WHERE ID_MIERNIKI=:ID_MIERNIKI"), QStringLiteral("ID_MIERNIK_W"),
        QStringLiteral("KX_MIERNIKI_W"));
  // :ID_MIERNIKI is filled from the current row of qryKX_MIERNIKI.
  qryKX_MIERNIKI_W.setMasterSource(&qryKX_MIERNIKI);
  qryKX_MIERNIKI_W.addCalcField(QStringLiteral("Nazwa"), db::FieldType::String, 250);
  qryKX_MIERNIKI_W.addCalcField(QStringLiteral("WARTOSC"), db::FieldType::String, 250);

  zbior(qryS_MIERNIKI, QStringLiteral("qryS_MIERNIKI"),
        QStringLiteral(
            "select * from S_MIERNIKI sm join KX_MIERNIKI pm on sm.ID_MIERNIK=pm.ID_MIERNIK WHERE pm.ID_CEL=:ID_CEL"),
        QStringLiteral("ID_MIERNIK;ID_MHIST"), QStringLiteral("S_MIERNIKI"));

  zbior(S_CELSTRAT, QStringLiteral("S_CELSTRAT"),
        QStringLiteral("select SCelStrat.* from S_CELSTRAT SCelStrat order by SCelStrat.KOD, SCelStrat.NAZWA"),
        QStringLiteral("ID_CELSTRAT;ID_HIST"), QStringLiteral("S_CELSTRAT"));

  // the task-goal print chain: statements written by the print, links fixed here
  const std::pair<db::ReadOnlySqlQuery*, const char*> bz[] = {
      {&qryBZ, "qryBZ"},         {&qryBZlvl0, "qryBZlvl0"}, {&qryBZlvl1, "qryBZlvl1"}, {&qryBZlvl2, "qryBZlvl2"},
      {&qryBZlvl3, "qryBZlvl3"}, {&qryBZPoz, "qryBZPoz"},   {&qryBZPozW, "qryBZPozW"}, {&qryBZPozWb, "qryBZPozWb"},
      {&qryBZCel0, "qryBZCel0"}, {&qryBZCel1, "qryBZCel1"}, {&qryBZCel2, "qryBZCel2"}, {&qryBZCel3, "qryBZCel3"}};
  // The loop names each of the twelve print datasets after its member.
  for (const auto& [q, nazwa] : bz) q->setName(QString::fromLatin1(nazwa));
  db::ReadOnlySqlQuery* poziomy[] = {&qryBZlvl0, &qryBZlvl1, &qryBZlvl2, &qryBZlvl3};
  db::ReadOnlySqlQuery* cele[] = {&qryBZCel0, &qryBZCel1, &qryBZCel2, &qryBZCel3};
  // Level i takes column ID_Zi of the current qryBZ row as its ID_ZADANIA. For example, i = 2
  // links qryBZlvl2 through ID_Z2, and qryBZCel2 then follows qryBZlvl2's ID_ZADANIA.
  for (int i = 0; i < 4; ++i) {
    poziomy[i]->setMasterSource(&qryBZ, QStringLiteral("ID_Z%1").arg(i), QStringLiteral("ID_ZADANIA"));
    cele[i]->setMasterSource(poziomy[i], QStringLiteral("ID_ZADANIA"), QStringLiteral("ID_ZADANIA"));
  }
  // The plan and execution positions both follow level 0 only, while qryBZPozWb is left without a
  // master link.
  qryBZPoz.setMasterSource(&qryBZlvl0, QStringLiteral("ID_ZADANIA"), QStringLiteral("ID_ZADANIA"));
  qryBZPozW.setMasterSource(&qryBZlvl0, QStringLiteral("ID_ZADANIA"), QStringLiteral("ID_ZADANIA"));
  // the templates read the execution beside the plan amount of the same task, division and chapter
  qryBZPoz.addLookupField(QStringLiteral("WARTOSCW"), db::FieldType::Float, 0, QStringLiteral("ID_ZADANIA;DZIAL;ROZDZIAL"),
                          &qryBZPozW, QStringLiteral("ID_ZADANIA;DZIAL;ROZDZIAL"), QStringLiteral("WARTOSCW"));
}

void TdtmSlwB::przygotujGrupy() {
  // The RODZAJ=0 filter set below keeps only groups of that kind, on top of the sort by KOD_R and
  // KOD_GRPAR.
  zbior(qryKX_S_GRUPYP, QStringLiteral("qryKX_S_GRUPYP"),
        QStringLiteral("select * from KX_S_GRUPY_PAR_X order by KX_S_GRUPY_PAR_X.KOD_R, KX_S_GRUPY_PAR_X.KOD_GRPAR"),
        QStringLiteral("ID_GRPAR"), QStringLiteral("KX_S_GRUPY_PAR_X"));
  qryKX_S_GRUPYP.setFilter(QStringLiteral("RODZAJ=0"));
  qryKX_S_GRUPYP.setFiltered(true);
  qryKX_S_GRUPYP.addCalcField(QStringLiteral("Kod_X"), db::FieldType::String, 12);

  zbior(
      qryKX_GRUPY_P, QStringLiteral("qryKX_GRUPY_P"),
      QStringLiteral(
          "select KX_GRUPY_PAR.par,KX_GRUPY_PAR.ID_GRPAR,KX_GRUPY_PAR.DATA_OD,KX_GRUPY_PAR.DATA_DO,KX_GRUPY_PAR.HIST, "
          "SL.Nazwa from KX_GRUPY_PAR INNER JOIN S_PARW SL on (SL.par=KX_GRUPY_PAR.par)and(SL.HIST=KX_GRUPY_PAR.HIST) "
          "order by KX_GRUPY_PAR.par"),
      QStringLiteral("PAR;ID_GRPAR;HIST"));
  // Only KX_GRUPY_PAR columns are written; the joined paragraph name is read only.
  updKX_GRUPY_P.insertSql = QStringLiteral(
      "insert into KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) values (:PAR, :ID_GRPAR, :DATA_OD, :DATA_DO, "
      ":HIST)");
  // An update changes only the validity dates; the paragraph, group and version that identify the
  // row stay as they were.
  updKX_GRUPY_P.modifySql = QStringLiteral(
      "update KX_GRUPY_PAR set DATA_OD = :DATA_OD, DATA_DO = :DATA_DO where PAR = :OLD_PAR and ID_GRPAR = "
      ":OLD_ID_GRPAR and HIST = :OLD_HIST");
  updKX_GRUPY_P.deleteSql =
      QStringLiteral("delete from KX_GRUPY_PAR where PAR = :OLD_PAR and ID_GRPAR = :OLD_ID_GRPAR and HIST = :OLD_HIST");
  qryKX_GRUPY_P.setUpdateObject(&updKX_GRUPY_P);

  zbior(qryKX_SL_PARAGRAFY, QStringLiteral("qryKX_SL_PARAGRAFY"),
        QStringLiteral("select PAR,NAZWA,DPOCZ,DKON,HIST from S_PARD order by PAR"));

  zbior(tblS_GrupyP, QStringLiteral("tblS_GrupyP"),
        QStringLiteral("select * from KX_S_GRUPY_PAR_X order by KOD_R, LEVEL_GRP, KOD_GRPAR"),
        QStringLiteral("ID_GRPAR"));
  tblS_GrupyP.setFilter(QStringLiteral("RODZAJ=0"));
  tblS_GrupyP.setFiltered(true);
  tblS_GrupyP.addCalcField(QStringLiteral("Kod_X"), db::FieldType::String, 12);

  // :TYP_GR is bound elsewhere and excludes the groups of that type.
  zbior(qryKX_S_GRUPYZ, QStringLiteral("qryKX_S_GRUPYZ"),
        QStringLiteral("select * from KX_S_GRUPYZ WHERE TYP_GR<>:TYP_GR order by KOD"), QStringLiteral("ID_GRZ"),
        QStringLiteral("KX_S_GRUPYZ"));
  qryKX_S_GRUPYZ.setFiltered(true);

  zbior(qryKX_GRUPYZ, QStringLiteral("qryKX_GRUPYZ"),
        QStringLiteral("select * from KX_GRUPY_Z grz join KX_ZADANIA zad on (grz.ID_ZADANIA=zad.ID_ZADANIA) WHERE "
                       "grz.ID_GRZ=:ID_GRZ "
                       "order by KOD_Z"),
        QStringLiteral("ID_ZADANIA;ID_GRZ"));
  updKX_GRUPYZ.insertSql = QStringLiteral(
      "insert into KX_GRUPY_Z (ID_ZADANIA, ID_GRZ, DATA_OD, DATA_DO) values (:ID_ZADANIA, :ID_GRZ, :DATA_OD, "
      ":DATA_DO)");
  updKX_GRUPYZ.modifySql = QStringLiteral(
      "update KX_GRUPY_Z set ID_ZADANIA = :ID_ZADANIA, ID_GRZ = :ID_GRZ, DATA_OD = :DATA_OD, DATA_DO = :DATA_DO "
      "where ID_ZADANIA = :OLD_ID_ZADANIA and ID_GRZ = :OLD_ID_GRZ");
  updKX_GRUPYZ.deleteSql =
      QStringLiteral("delete from KX_GRUPY_Z where ID_ZADANIA = :OLD_ID_ZADANIA and ID_GRZ = :OLD_ID_GRZ");
  qryKX_GRUPYZ.setUpdateObject(&updKX_GRUPYZ);
  // :ID_GRZ is filled from the current group of qryKX_S_GRUPYZ, so only that group's tasks show.
  qryKX_GRUPYZ.setMasterSource(&qryKX_S_GRUPYZ);

  // This selection list always leaves out groups of TYP_GR 1.
  zbior(qryKX_SL_GRZ, QStringLiteral("qryKX_SL_GRZ"),
        QStringLiteral("select * from KX_S_GRUPYZ WHERE TYP_GR <> 1 order by kod"), QStringLiteral("ID_GRZ"));
  qryKX_SL_GRZ.setFiltered(true);

  zbior(tblS_GrupyZ, QStringLiteral("tblS_GrupyZ"), QStringLiteral("select * from KX_S_GRUPYZ order by KOD"),
        QStringLiteral("ID_GRZ"));
  tblS_GrupyZ.setFiltered(true);

  // The last three lists are given no key and no write table.
  zbior(qryKX_S_GRUPY_PAR, QStringLiteral("qryKX_S_GRUPY_PAR"),
        QStringLiteral("select * from KX_S_GRUPY_PAR order by KOD_R"));
  zbior(qryKX_GRUPY_PAR, QStringLiteral("qryKX_GRUPY_PAR"), QStringLiteral("select * from KX_GRUPY_PAR"));
  zbior(qryPar, QStringLiteral("qryPar"), QStringLiteral("select * from S_PARW order by PAR"));
}

// Each handler forwards to a member function of the same name; the other dataset groups are wired
// by the four calls at the end.
void TdtmSlwB::podlaczZdarzenia() {
  qryJB.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryJBFilterRecord(ds, a); };
  qryJB.beforeInsert = [this](db::Dataset& ds) { qryJBBeforeInsert(ds); };
  qryJB.afterInsert = [this](db::Dataset& ds) { qryJBAfterInsert(ds); };
  qryJB.beforePost = [this](db::Dataset& ds) { qryJBBeforePost(ds); };
  qryJB.afterPost = [this](db::Dataset& ds) { qryJBAfterPost(ds); };
  qryJB.beforeDelete = [this](db::Dataset& ds) { qryJBBeforeDelete(ds); };
  qryJO.afterPost = [this](db::Dataset& ds) { qryJOAfterPost(ds); };
  tblTypyJB.onCalcFields = [this](db::Dataset& ds) { tblTypyJBCalcFields(ds); };
  tblTypyJB.beforePost = [this](db::Dataset& ds) { tblTypyJBBeforePost(ds); };
  tblTypyJB.beforeDelete = [this](db::Dataset& ds) { tblTypyJBBeforeDelete(ds); };
  tblS_GrupyP.onFilterRecord = [this](db::Dataset& ds, bool& a) { tblS_GrupyPFilterRecord(ds, a); };
  tblS_GrupyZ.onFilterRecord = [this](db::Dataset& ds, bool& a) { tblS_GrupyZFilterRecord(ds, a); };
  qryKX_SL_GRZ.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryKX_SL_GRZFilterRecord(ds, a); };
  qryKX_PROGRAMY_WPI.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryKX_PROGRAMY_WPIFilterRecord(ds, a); };
  qryKX_PROGRAMY_WPI.beforePost = [this](db::Dataset& ds) { qryKX_PROGRAMY_WPIBeforePost(ds); };
  qryParams.afterPost = [this](db::Dataset& ds) { qryParamsAfterPost(ds); };
  podlaczZdarzeniaSlownikow();
  podlaczZdarzeniaGrupZ();
  podlaczZdarzeniaGrupP();
  podlaczZdarzeniaZadan();
}

// A dataset added to the module must be listed here, or dtmSlwBDestroy will not close it.
std::vector<db::SqlQuery*> TdtmSlwB::zapytania() {
  // in the order of the components; the destruction closes them from the last
  return {&qryLataB,
          &qryParams,
          &qryS_JSTWyk,
          &qryJB,
          &tblJB,
          &tblTypyJB,
          &qryJO,
          &qryKX_ZADANIA_GL,
          &qryKX_ZADANIA,
          &qryKX_ZADANIA_K,
          &qryKX_ZADANIA_LUK,
          &qryZ0,
          &qryKX_SL_ZADANIA,
          &qryZADANIA_PARENT,
          &qryZADANIA_POD,
          &qryKX_GRZ,
          &qryKX_S_TYPY_WPF,
          &qryKX_PROGRAMY_WPI,
          &qryProjektyUE,
          &qryKX_CELE,
          &qryKX_MIERNIKI,
          &qryKX_MIERNIKI_W,
          &qryS_MIERNIKI,
          &S_CELSTRAT,
          &qryBZ,
          &qryBZlvl0,
          &qryBZlvl1,
          &qryBZlvl2,
          &qryBZlvl3,
          &qryBZPoz,
          &qryBZPozW,
          &qryBZPozWb,
          &qryBZCel0,
          &qryBZCel1,
          &qryBZCel2,
          &qryBZCel3,
          &qryKX_S_GRUPYP,
          &qryKX_GRUPY_P,
          &qryKX_SL_PARAGRAFY,
          &tblS_GrupyP,
          &qryKX_S_GRUPYZ,
          &qryKX_GRUPYZ,
          &qryKX_SL_GRZ,
          &tblS_GrupyZ,
          &qryKX_S_GRUPY_PAR,
          &qryKX_GRUPY_PAR,
          &qryPar,
          &qryDecyd,
          &qryZrFin,
          &qryTypyZrFin,
          &qryKontr,
          &tblTypyKontr,
          &TestQuery,
          &qryRob};
}

// ------------------------------------------------------------------ creation and destruction

bool TdtmSlwB::JestWBazie(const QString& tabela, const QStringList& kolumny) {
  // The table must exist in the server's relation catalogue before any column is checked. These
  // queries run on the connection directly, so their errors reach the caller.
  const QVariantMap t{{QStringLiteral("T"), tabela}};
  if (db_.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"), t).toInt() == 0)
    return false;
  // Stops at the first missing column. For example, KX_ZADANIA with three columns costs one table
  // query and at most three column queries.
  for (const QString& k : kolumny)
    if (db_.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND "
                                 "RDB$FIELD_NAME = :K"),
                  {{QStringLiteral("T"), tabela}, {QStringLiteral("K"), k}})
            .toInt() == 0)
      return false;
  return true;
}

// Each numbered step opens only what the database supports. The datasets that depend on a table's
// presence are checked through JestWBazie first.
void TdtmSlwB::dtmSlwBCreate() {
  // 1. the width of task names as this database declares it
  const QVariant szer = Wartosc(QStringLiteral(
      "SELECT fd.RDB$FIELD_LENGTH AS wartosc FROM RDB$RELATION_FIELDS f JOIN RDB$FIELDS fd ON F.RDB$FIELD_SOURCE = "
      "fd.RDB$FIELD_NAME WHERE F.RDB$RELATION_NAME = 'KX_ZADANIA' AND f.RDB$FIELD_NAME='NAZWA'"));
  // Wartosc gives a bool only when the probe failed, so a failed probe yields width 0 and the
  // column keeps its default width.
  const int szerokosc = szer.typeId() == QMetaType::Bool ? 0 : szer.toInt();
  // The width is captured by value into the afterOpen handler of qryKX_ZADANIA_GL and applies at
  // each of its opens.
  if (szerokosc > 0)
    qryKX_ZADANIA_GL.afterOpen = [szerokosc](db::Dataset& ds) {
      if (db::Field* f = ds.findField(QStringLiteral("NAZWA"))) f->setDisplayWidth(szerokosc);
    };
  // 2.
  if (JestWBazie(QStringLiteral("KX_ZADANIA_UE"))) qryProjektyUE.open();
  // Reset before anything that could read it.
  MaPodrzedne = false;
  // 3.
  qryLataB.open();
  qryKX_GRUPYZ.open();
  // Checked once and reused in step 9 for tblS_GrupyP, which reads the same table.
  const bool grupyParX = JestWBazie(QStringLiteral("KX_S_GRUPY_PAR_X"));
  if (grupyParX) qryKX_S_GRUPYP.open();
  // 4.
  makraZadan_ = std::make_unique<TZQueryMakra>(qryKX_SL_ZADANIA);
  makraZadan_->UstawMakro(QStringLiteral("Sorted_Fields"), QStringLiteral("KOD_Z"));
  makraZadan_->Zastosuj();
  if (JestWBazie(QStringLiteral("KX_ZADANIA"),
                 {QStringLiteral("DATAH_OD"), QStringLiteral("DATAH_DO"), QStringLiteral("ID_UCHWALY")}))
    qryKX_SL_ZADANIA.open();
  // 5.
  qryDecyd.open();
  // 6.
  makraKontr_ = std::make_unique<TZQueryMakra>(qryKontr);
  makraKontr_->UstawMakro(QStringLiteral("Sorted_Fields"), QStringLiteral("KOD_KONTR"));
  makraKontr_->Zastosuj();
  qryKontr.open();
  // 7.
  qryTypyZrFin.open();
  // The types open first, so the LU_TYP lookup of qryZrFin has rows to match when it opens.
  qryZrFin.open();
  // 8.
  memTypyJ.open();
  // Fixed choices: 0 is internal/organizational and 1 is external for the unit type; step 8 also
  // fills 0 budgetary and 1 extra-budgetary for the category.
  memTypyJ.appendRecord({0, QStringLiteral("wewnętrzna/organizacyjna")});
  memTypyJ.appendRecord({1, QStringLiteral("zewnętrzna")});
  memKatJ.open();
  memKatJ.appendRecord({0, QStringLiteral("budżetowa")});
  memKatJ.appendRecord({1, QStringLiteral("pozabudżetowa")});
  // 9.
  tblTypyJB.open();
  tblTypyKontr.open();
  if (grupyParX) tblS_GrupyP.open();
  tblS_GrupyZ.open();
}

void TdtmSlwB::dtmSlwBDestroy() {
  // changes made in the decision makers window reach the resolutions
  if (TdtmMain* m = dtmMain(); m && m->tblDecyd.isActive()) m->tblDecyd.refresh();
  // Closing runs from the last entry of zapytania to the first, and read-only datasets are left as
  // they are.
  const std::vector<db::SqlQuery*> q = zapytania();
  for (auto it = q.rbegin(); it != q.rend(); ++it)
    if (!(*it)->isReadOnly()) (*it)->close();
  // The macro objects are freed only after their datasets are closed.
  makraZadan_.reset();
  makraKontr_.reset();
}

// ------------------------------------------------------------------ service methods

TdtmSlwB::Konflikt TdtmSlwB::wykonajTest(const QString& sql, const QVariantMap& parametry, bool select, QVariant* wynik,
                                         std::exception_ptr* blad) {
  // Every probe reuses TestQuery: it is closed, given the new statement and cleared of earlier
  // parameters before the new values are bound.
  try {
    TestQuery.close();
    TestQuery.setSql(sql);
    TestQuery.clearParams();
    for (auto it = parametry.begin(); it != parametry.end(); ++it) TestQuery.setParam(it.key(), it.value());
    if (select) {
      TestQuery.open();
      // A select must name its result column wartosc, as the width probe and KodUnikalny do; the
      // value is read before the query closes.
      if (wynik) *wynik = TestQuery.fieldByName(QStringLiteral("wartosc")).value();
      TestQuery.close();
    } else {
      TestQuery.execSql();
    }
    return Konflikt::Brak;
  } catch (const SilentAbort&) {
    // A silent abort passes through unchanged, so it still cancels the caller's operation.
    throw;
  } catch (const db::DbError& e) {
    // The query is closed quietly, so a failure while closing cannot hide the original error.
    try {
      TestQuery.close();
    } catch (...) {
    }
    // Unique-key and lock conflicts are warned here, and callers only see the outcome.
    if (e.isUniqueViolation()) {
      ostrzezenie(kUnikalna);
      return Konflikt::Unikalny;
    }
    if (e.isLockConflict()) {
      ostrzezenie(kZablokowany);
      return Konflikt::Blokada;
    }
    // Any other failure is handed back when the caller asked for it, so Licznik and ZablokujWiersz
    // can show it.
    if (blad) *blad = std::current_exception();
    return Konflikt::Inny;
  } catch (...) {
    if (blad) *blad = std::current_exception();
    return Konflikt::Inny;
  }
}

// Starts as true, so a failure other than a conflict returns the bool true. A unique or lock
// conflict returns false, and only a success returns the read value.
QVariant TdtmSlwB::Wartosc(const QString& sql, const QVariantMap& parametry) {
  QVariant wynik = true;
  switch (wykonajTest(sql, parametry, true, &wynik, nullptr)) {
    case Konflikt::Brak:
      return wynik;
    case Konflikt::Inny:
      return true;
    default:
      return false;
  }
}

// Returns true on success and also when the statement failed for another reason. It returns false
// only after a unique-key or lock warning.
bool TdtmSlwB::Wykonaj(const QString& sql, const QVariantMap& parametry) {
  const Konflikt k = wykonajTest(sql, parametry, false, nullptr, nullptr);
  return k == Konflikt::Brak || k == Konflikt::Inny;
}

namespace {
// Shows the error of a failed dictionary statement with its place.
void pokazBladInstrukcji(std::exception_ptr blad, const QString& miejsce) {
  // Rethrowing recovers the std::exception to pass to the error dialog; an exception of another
  // type is dropped without a message.
  try {
    std::rethrow_exception(blad);
  } catch (const std::exception& e) {
    Util::PokazBlad(&e, miejsce, QString(), false, true, nullptr, QStringLiteral("BŁĄD"));
  } catch (...) {
  }
}
}  // namespace

// Any failed probe gives nullopt; only an "other" failure is shown here, because conflicts were
// already warned in wykonajTest.
std::optional<qint64> TdtmSlwB::Licznik(const QString& sql, const QVariantMap& parametry) {
  QVariant wynik;
  std::exception_ptr e;
  const Konflikt k = wykonajTest(sql, parametry, true, &wynik, &e);
  if (k == Konflikt::Inny) pokazBladInstrukcji(e, QStringLiteral("dtmSlwB-Licznik-W2K8"));
  if (k != Konflikt::Brak) return std::nullopt;
  bool ok = false;
  const qint64 n = wynik.toLongLong(&ok);
  // A count of 3 returns 3 and a null result returns 0, while text that is not a number returns
  // nullopt.
  if (!ok && !wynik.isNull()) return std::nullopt;
  return n;
}

bool TdtmSlwB::KodUnikalny(db::Dataset& ds, const QString& tabela, const QString& pole) {
  // Only a row being inserted is checked, so editing an existing row never triggers the duplicate
  // warning.
  if (ds.state() != db::DatasetState::Insert) return true;
  // The names are put into the statement text, so only identifiers are allowed, while the code
  // itself is bound as :KOD.
  if (!jestIdentyfikatorem(tabela) || !jestIdentyfikatorem(pole))
    throw AppError(QStringLiteral("Niepoprawna nazwa tabeli lub pola: %1.%2").arg(tabela, pole));
  // For example, table KX_S_JB and field KOD_JB give SELECT COUNT(*) AS wartosc FROM KX_S_JB WHERE
  // KOD_JB = :KOD. A count of 1 then warns and returns false.
  const std::optional<qint64> n =
      Licznik(QStringLiteral("SELECT COUNT(*) AS wartosc FROM %1 WHERE %2 = :KOD").arg(tabela, pole),
              {{QStringLiteral("KOD"), ds.fieldByName(pole).asString()}});
  if (!n) return false;  // the check itself failed and has been reported
  // False asks the caller to keep the row open for correction; this method throws nothing for a
  // duplicate.
  if (*n > 0) {
    ostrzezenie(QStringLiteral("Taki kod już istnieje - popraw!"));
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ handler patterns

void TdtmSlwB::ZatwierdzPoZapisie(db::Dataset&) { db_.commit(); }

// The commit comes before the reopen, so the reopened dataset reads the committed rows.
void TdtmSlwB::ZatwierdzIOtworzPonownie(db::Dataset& ds) {
  db_.commit();
  dmMain::OtworzPonownie(ds);
}

// The whole transaction is rolled back, and Fail lets the edit error reach the caller.
void TdtmSlwB::WycofajPrzyBledzieEdycji(db::Dataset&, const std::exception&, db::ErrorAction& akcja) {
  db_.rollback();
  akcja = db::ErrorAction::Fail;
}

void TdtmSlwB::KomunikatyBleduZapisu(db::Dataset&, const std::exception& e, db::ErrorAction& akcja) {
  // Only database errors can be recognised as conflicts; any other exception fails the post with
  // its own message.
  const auto* de = dynamic_cast<const db::DbError*>(&e);
  if (de && de->isUniqueViolation()) {
    ostrzezenie(kUnikalna);
    // Abort ends the post quietly, because the warning has already been shown.
    akcja = db::ErrorAction::Abort;
  } else if (de && de->isLockConflict()) {
    ostrzezenie(kZablokowany);
    akcja = db::ErrorAction::Abort;
  } else {
    akcja = db::ErrorAction::Fail;
  }
}

bool TdtmSlwB::ZablokujWiersz(const QString& sql, const QVariantMap& parametry) {
  // Pending work on the connection is committed before the lock statement runs, so the lock
  // belongs to a fresh transaction.
  db_.commit();
  std::exception_ptr e;
  const Konflikt k = wykonajTest(sql, parametry, false, nullptr, &e);
  // only a probe that ran holds the lock; any failure keeps the edit from starting
  if (k == Konflikt::Inny) pokazBladInstrukcji(e, QStringLiteral("dtmSlwB-ZablokujWiersz-B5N3"));
  return k == Konflikt::Brak;
}

void TdtmSlwB::ZablokujWierszLubPrzerwij(const QString& sql, const QVariantMap& parametry) {
  // The silent abort cancels the edit without a second message, because the cause was already
  // warned or shown.
  if (!ZablokujWiersz(sql, parametry)) throw SilentAbort();
}

void TdtmSlwB::StrazUsuwania(const QString& sql, const QVariantMap& parametry, const QString& tekst) {
  const std::optional<qint64> n = Licznik(sql, parametry);
  if (!n) throw SilentAbort();  // a count that cannot be read refuses the delete
  if (*n > 0) {
    QString t = tekst;
    // Every %1 in the text becomes the count. For example, "Ma %1 pozycji" with 4 becomes "Ma 4
    // pozycji", and the delete is then refused.
    ostrzezenie(t.replace(QStringLiteral("%1"), QString::number(*n)));
    throw SilentAbort();
  }
}
