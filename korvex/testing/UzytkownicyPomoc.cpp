/*
 * Sets up a Firebird test database for the user, rights and session tests, and answers the
 * password dialog while those tests run. ZapewnijTabeleDziennika checks the system tables (RDB$)
 * and creates each log and history object only if it is missing. It commits, then passes any
 * missing event codes to dmMain, so it has to run before tests that write sessions or log rows.
 * DodajKonto, UstawPrawa and UstawPrawaJednostki each write and commit on the given connection,
 * and the rights helpers cut the strings built by Bity to the column width read from the
 * catalogue. OdpowiedziHasla checks every 5 ms for a modal TFrmPassDlg and answers it from its
 * queue, in order.
 */
#include "korvex/testing/UzytkownicyPomoc.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

#include "korvex/users/PassDlg.h"
#include "korvex/shell/dmMain.h"
#include "common/dmUzytkownicy.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"

namespace uzyt {

namespace {

// Any positive count means the object exists. Every query passed here is a COUNT(*), so a missing
// object reads 0.
bool jest(db::Connection& c, const QString& sql) { return c.value(sql).toInt() > 0; }

// The rights columns are as wide as the schema of the test database made them.
QString doKolumny(db::Connection& c, const QByteArray& prawa) {
  // Reads the declared length of S_SEC_R.RIGHTS_R. Both the read and the write strings are cut to
  // this one width, so RIGHTS_W takes the width of RIGHTS_R too.
  const int szerokosc = c.value(QStringLiteral(
                             "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                             "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'S_SEC_R' AND "
                             "RF.RDB$FIELD_NAME = 'RIGHTS_R'"))
                            .toInt();
  // left() with a width at or above the array size returns the whole array, so a shorter rights
  // string reaches TekstPraw unchanged.
  return dmUzytkownicy::TekstPraw(prawa.left(szerokosc));
}

}  // namespace

// Each object is checked separately, so a database that already has some of them gets only the
// rest. ScriptRunner runs the SET TERM blocks that wrap the trigger bodies.
void ZapewnijTabeleDziennika(db::Connection& c) {
  db::ScriptRunner s(c);
  // GEN_SESSION comes first because the SEC_SESSION and SEC_LOG triggers take their IDs from it.
  if (!jest(c, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_SESSION'")))
    s.run(QStringLiteral("CREATE GENERATOR GEN_SESSION;"));
  if (!jest(c, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SEC_SESSION'")))
    s.run(QStringLiteral(
        "CREATE TABLE SEC_SESSION (ID_SEC_SESSION INTEGER NOT NULL, MACADDRESS VARCHAR(12), IPADDRESS VARCHAR(15), "
        "DATA_START TIMESTAMP, DATA_STOP TIMESTAMP, CONSTRAINT PK_SEC_SESSION PRIMARY KEY (ID_SEC_SESSION));\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER TRIG_SEC_SESSION FOR SEC_SESSION ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
        "IF (NEW.ID_SEC_SESSION = 0 OR NEW.ID_SEC_SESSION IS NULL) THEN NEW.ID_SEC_SESSION = GEN_ID(GEN_SESSION, 1); "
        "END^\nSET TERM ; ^\n"));
  // This trigger takes IDs from GEN_KX, which this function does not create, so the test database
  // must already have it.
  if (!jest(c, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'S_SEC_LOG_S'")))
    s.run(QStringLiteral(
        "CREATE TABLE S_SEC_LOG_S (ID_SEC_LOG_S INTEGER NOT NULL, SEC_LOG_TRYB INTEGER DEFAULT 0 NOT NULL, "
        "KOD_LOG_S VARCHAR(15), SYSTEM VARCHAR(2), MODUL VARCHAR(15), FUNKCJA VARCHAR(250), UWAGI BLOB SUB_TYPE TEXT, "
        "CONSTRAINT PK_S_SEC_LOG_S PRIMARY KEY (ID_SEC_LOG_S));\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER TRIG_S_SEC_LOG_S FOR S_SEC_LOG_S ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
        "IF (NEW.ID_SEC_LOG_S = 0 OR NEW.ID_SEC_LOG_S IS NULL) THEN NEW.ID_SEC_LOG_S = GEN_ID(GEN_KX, 1); "
        "END^\nSET TERM ; ^\n"));
  // SEC_LOG is created after SEC_SESSION and S_SEC_LOG_S because its two foreign keys reference
  // them.
  if (!jest(c, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SEC_LOG'")))
    s.run(QStringLiteral(
        "CREATE TABLE SEC_LOG (ID_SEC_LOG INTEGER NOT NULL, ID_SEC_LOG_S INTEGER NOT NULL, ID_SEC_SESSION INTEGER "
        "NOT NULL, ID_OPER INTEGER, DATA_LOG TIMESTAMP, CONSTRAINT PK_SEC_LOG PRIMARY KEY (ID_SEC_LOG));\n"
        "ALTER TABLE SEC_LOG ADD CONSTRAINT FK_SEC_LOG_SEC_SESSION FOREIGN KEY (ID_SEC_SESSION) REFERENCES "
        "SEC_SESSION (ID_SEC_SESSION) ON UPDATE CASCADE;\n"
        "ALTER TABLE SEC_LOG ADD CONSTRAINT FK_SEC_LOG_S_SEC_LOG_S FOREIGN KEY (ID_SEC_LOG_S) REFERENCES "
        "S_SEC_LOG_S (ID_SEC_LOG_S) ON UPDATE CASCADE;\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER TRIG_SEC_LOG FOR SEC_LOG ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
        "IF (NEW.ID_SEC_LOG = 0 OR NEW.ID_SEC_LOG IS NULL) THEN NEW.ID_SEC_LOG = GEN_ID(GEN_SESSION, 1); "
        "END^\nSET TERM ; ^\n"));
  // Unlike the other triggers, this one always overwrites NEW.ID, even when the caller gives a
  // nonzero ID.
  if (!jest(c, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'USER_HIST'")))
    s.run(QStringLiteral(
        "CREATE TABLE USER_HIST (ID INTEGER NOT NULL PRIMARY KEY, USER_ID INTEGER NOT NULL, OPER_TYPE SMALLINT NOT "
        "NULL, LAST_VALUE VARCHAR(50), OPER_DATE DATE NOT NULL, OPERATOR INTEGER, NOTE BLOB SUB_TYPE TEXT SEGMENT "
        "SIZE 80);\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER TRIG_USER_HIST_ID FOR USER_HIST ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
        "NEW.ID = GEN_ID(GEN_KX, 1); END^\nSET TERM ; ^\n"));
  // The schema changes are committed before the loop below queries S_SEC_LOG_S.
  c.commit();
  // Only a code with no row yet is passed to UzupelnijKodyZdarzen, one call per code. A code that
  // is already present is never passed again on a later run.
  for (const char* kod : {"V_START", "V_STOP0", "V_STOP1", "V_STOP2", "V_LgIN", "V_LgOUT", "V_Weryf"})
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM S_SEC_LOG_S WHERE KOD_LOG_S = :K"),
                {{QStringLiteral("K"), QString::fromLatin1(kod)}})
            .toInt() == 0)
      dmMain::UzupelnijKodyZdarzen(QString::fromLatin1(kod));
  c.commit();
}

// ID 0 lets the database assign the key, and RETURNING reads it back. :D sets FAIL_LAST, CR_DATE
// and OP_DATE to today, and CREATOR and OPERATOR_ are fixed at 0.
int DodajKonto(db::Connection& c, const Konto& k) {
  db::Statement s(c, QStringLiteral(
                         "INSERT INTO USER_ (ID, USERID, PAS, PTYPE, PASS_HASH, LAST_PASS_CH, NEXT_PASS_CH, FAIL_CNT, "
                         "FAIL_MAX, FAIL_LAST, ISACTIVE, CREATOR, CR_DATE, OPERATOR_, OP_DATE, IMIE, NAZWISKO, GRUPA, "
                         "POSITION_) VALUES (0, :L, :P, :PT, :PH, :LPC, :NPC, :FC, :FM, :D, :S, 0, :D, 0, :D, :I, :N, "
                         ":G, :POS) RETURNING ID"));
  // POSITION_ is the login for a group and "Referent" for any other account. For example, login
  // ADM with stan -10 stores ADM, while stan 1 stores Referent.
  s.setParams({{QStringLiteral("L"), k.login},
               {QStringLiteral("P"), k.pas},
               {QStringLiteral("PT"), k.ptype},
               {QStringLiteral("PH"), k.passHash},
               {QStringLiteral("LPC"), k.ostatniaZmiana},
               {QStringLiteral("NPC"), k.wymusZmiane},
               {QStringLiteral("FC"), k.failCnt},
               {QStringLiteral("FM"), k.failMax},
               {QStringLiteral("D"), QDate::currentDate()},
               {QStringLiteral("S"), k.stan},
               {QStringLiteral("I"), k.imie},
               {QStringLiteral("N"), k.nazwisko},
               {QStringLiteral("G"), k.grupa},
               {QStringLiteral("POS"), k.stan == -10 ? k.login : QStringLiteral("Referent")}});
  // The returned ID is read before close(). The commit makes the account visible to other
  // connections, such as the one KolumnaKonta opens.
  s.execute();
  const int id = s.value(0).toInt();
  s.close();
  c.commit();
  return id;
}

// Replaces the current (HIST 0) function row, TYP 0 with ID_POZ 0, by a delete and then an insert.
// Calling it twice still leaves a single row.
void UstawPrawa(db::Connection& c, int id, const QByteArray& r, const QByteArray& w) {
  c.execute(QStringLiteral("DELETE FROM S_SEC_R WHERE USERID = :U AND HIST = 0 AND TYP = 0"), {{QStringLiteral("U"), id}});
  c.execute(QStringLiteral("INSERT INTO S_SEC_R (ID_SYS, USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, "
                           "RIGHTS_W) VALUES (1, :U, 0, :LM, 0, 0, 0, :R, :W)"),
            {{QStringLiteral("U"), id},
             {QStringLiteral("LM"), QDateTime::currentDateTime()},
             {QStringLiteral("R"), doKolumny(c, r)},
             {QStringLiteral("W"), doKolumny(c, w)}});
  c.commit();
}

// Uses the same replace pattern for one unit: TYP 1 with ID_POZ set to the unit ID. Only that
// unit's row is deleted, and access is bit 1 of the rights string, with false giving the empty
// rights.
void UstawPrawaJednostki(db::Connection& c, int id, int idJb, bool odczyt, bool zapis) {
  c.execute(QStringLiteral("DELETE FROM S_SEC_R WHERE USERID = :U AND HIST = 0 AND TYP = 1 AND ID_POZ = :J"),
            {{QStringLiteral("U"), id}, {QStringLiteral("J"), idJb}});
  c.execute(QStringLiteral("INSERT INTO S_SEC_R (ID_SYS, USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, "
                           "RIGHTS_W) VALUES (1, :U, 0, :LM, 0, 1, :J, :R, :W)"),
            {{QStringLiteral("U"), id},
             {QStringLiteral("J"), idJb},
             {QStringLiteral("LM"), QDateTime::currentDateTime()},
             {QStringLiteral("R"), doKolumny(c, odczyt ? Bity({1}) : Bity({}))},
             {QStringLiteral("W"), doKolumny(c, zapis ? Bity({1}) : Bity({}))}});
  c.commit();
}

// Starts from PustePrawa and sets each listed bit. An empty list returns the empty rights
// unchanged, and a repeated bit is just set again.
QByteArray Bity(std::initializer_list<int> bity) {
  QByteArray s = uConstSlw::PustePrawa();
  for (const int b : bity) dmUzytkownicy::UstawBit(s, b, true);
  return s;
}

// Reads through a second connection opened with c's parameters, so the value comes from a separate
// session and not from c's open transaction. The column name is put into the SQL text because a
// parameter cannot name a column.
QVariant KolumnaKonta(db::Connection& c, const QString& login, const QString& kolumna) {
  db::Connection osobne;
  osobne.open(c.params());
  const QVariant v = osobne.value(QStringLiteral("SELECT %1 FROM USER_ WHERE USERID = :L").arg(kolumna),
                                  {{QStringLiteral("L"), login}});
  osobne.close();
  return v;
}

// Searches the list in order and returns the BIT_POZ of the first KOD_POZ equal to the code, or -1
// if no code matches.
int BitFunkcji(const QString& kod) {
  for (const auto& f : uConstSlw::FunkcjeUprawnien)
    if (QString::fromUtf16(f.KOD_POZ) == kod) return f.BIT_POZ;
  return -1;
}

// The timer runs for the object's whole life. Answers queued with Ok or Anuluj before the dialog
// opens are used while the dialog's modal loop keeps the timer firing.
OdpowiedziHasla::OdpowiedziHasla() {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, [this] { krok(); });
  timer_.start();
}

// Each tick uses at most one answer, so one dialog gets one answer per 5 ms tick.
void OdpowiedziHasla::krok() {
  // Only an active modal TFrmPassDlg is answered. Any other modal widget, or none, leaves the tick
  // idle.
  auto* d = qobject_cast<TFrmPassDlg*>(QApplication::activeModalWidget());
  if (!d || !d->isVisible()) return;
  // With no answer left, the dialog's mode is recorded and the dialog is rejected, so a test does
  // not wait on a dialog it did not plan for.
  if (kolejka.empty()) {
    nieoczekiwane << QStringLiteral("tryb %1").arg(d->Tryb);
    d->reject();
    return;
  }
  const Odpowiedz o = kolejka.front();
  kolejka.pop_front();
  // The mode and the button's visibility are recorded for cancelled answers too. losujWidoczny
  // keeps only the value from the last dialog answered.
  tryby << d->Tryb;
  losujWidoczny = d->btnLosuj->isVisible();
  if (o.anuluj) {
    d->btnAnuluj->click();
    return;
  }
  // With losuj set, the boxes are not typed into: Losuj is pressed and then OK.
  if (o.losuj) {
    d->btnLosuj->click();
  } else {
    // In mode 1 the User box keeps whatever the dialog put there, so o.user is ignored.
    if (d->Tryb != 1) d->User->setText(o.user);
    d->Haslo->setText(o.haslo);
  }
  d->btnOK->click();
}

}  // namespace uzyt
