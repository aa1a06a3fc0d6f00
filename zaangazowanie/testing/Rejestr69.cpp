/*
 * Builds a test database at register version 69. cofnijRejestrDo69 takes a version-83 register
 * apart: it drops procedures, triggers, constraints, columns and tables that the later steps
 * added, restores the three columns that step 82 dropped, sets the CONF version back to 69 and
 * inserts sample documents. rejestr69Template builds the register template first and then caches
 * the rolled-back copy through templateDatabase, passing the register template's path as the key.
 * Procedures must go first, because the tables and columns dropped later depend on them.
 */
#include "zaangazowanie/testing/Rejestr69.h"

#include <QFile>
#include <QStringList>

#include "common/WyzwalaczeKluczy.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Connection.h"
#include "platform/testing/TestDatabase.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace kxtest {

namespace {

// the key trigger that the key-trigger list gives the table
QString wyzwalaczKluczaTabeli(const QString& tabela) {
  // A linear search of the key-trigger list. A table missing from it throws, which stops
  // cofnijRejestrDo69 before its statement list runs.
  for (const KluczeTabel::WyzwalaczKlucza& w : KluczeTabel::WyzwalaczeKluczy())
    if (w.tabela == tabela) return w.wyzwalacz;
  throw std::runtime_error(("no key trigger listed for " + tabela).toStdString());
}

}  // namespace

namespace {

// The procedures that read the tables the steps change were made for version 83: a database at 69
// has none of them (step 69 makes them).
void usunProceduryTabel(db::Connection& conn) {
  // First collects the procedures (dependent type 5) that use the listed tables directly. The loop
  // below appends their callers to the same list while walking it by index, so each appended
  // caller is searched for callers in turn; contains() keeps any name from appearing twice.
  QStringList procedury = rows(conn, QStringLiteral(
      "SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES WHERE RDB$DEPENDENT_TYPE = 5 AND "
      "RDB$DEPENDED_ON_NAME IN ('FK_DOKUMENTY', 'FK_S_DOKUMENTY', 'FK_S_TRYBPRZETARG', 'FK_IMPORT_EZD', "
      "'FK_LICZNIKI_UMOW_CRU', 'FK_SEC_R', 'KX_KODY_GRUP')"));
  // and the procedures that call them
  for (int i = 0; i < procedury.size(); ++i)
    for (const QString& p : rows(conn, QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES "
                                                      "WHERE RDB$DEPENDENT_TYPE = 5 AND RDB$DEPENDED_ON_TYPE = 5 AND "
                                                      "RDB$DEPENDED_ON_NAME = '") +
                                           procedury.at(i) + QStringLiteral("'")))
      if (!procedury.contains(p)) procedury << p;
  // one may call another: drop what can be dropped until nothing is left
  while (!procedury.isEmpty()) {
    // Each pass tries every remaining procedure. A drop that fails, for example while another
    // procedure still calls it, is retried on the next pass after its caller is gone.
    QStringList zostaly;
    for (const QString& p : procedury) {
      try {
        conn.execute(QStringLiteral("DROP PROCEDURE ") + p);
        conn.commit();
      } catch (const std::exception&) {
        // The rollback clears the failed DROP, so the next attempt starts on a fresh transaction.
        conn.rollback();
        zostaly << p;
      }
    }
    // A pass that drops nothing could repeat forever, so it throws and names the procedures left.
    if (zostaly.size() == procedury.size())
      throw std::runtime_error(("cannot drop the procedures " + zostaly.join(QLatin1Char(' '))).toStdString());
    procedury = zostaly;
  }
}

}  // namespace

void cofnijRejestrDo69(db::Connection& conn) {
  usunProceduryTabel(conn);
  QStringList sql;
  // what the steps 72 to 83 make, triggers first (they name the columns)
  for (const char* w : {"DOKUMENTY_WERSJA_TRIGI", "DOKUMENTY_WERSJA_TRIGU", "DOKUM_SCALENIA_CRU_TRIG_BD",
                        "TRIG_FK_DOKUMENTY_PIERWOTNY", "TRIG_FK_DOKUMENTY_INSERT", "TRIG_FK_DOKUMENTY_UPDATE",
                        "TRIG_FK_DOKUMENTY_DELETE", "TRIG_TERMINY", "FK_S_DOKUMENTY_TRIG_KUC"})
    sql << QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(w));
  // The key triggers of these tables are dropped under the names the key-trigger list gives.
  for (const char* t : {"FK_OKRESY", "FK_POZYCJE", "FK_SCHEMATY_KSIEGOWANIA", "FK_S_DOKUMENTY", "FK_S_ETYKIETY",
                        "FK_S_OKRESY", "FK_S_PODTYPY", "FK_S_POZIOMY", "FK_S_POZYCJE", "FK_S_POZYCJE_ENUM",
                        "FK_S_STATUSY", "FK_ZR_FIN", "KX_S_KONTR"})
    sql << QStringLiteral("DROP TRIGGER ") + wyzwalaczKluczaTabeli(QLatin1String(t));
  // The foreign key on ID_SCALENIA_CRU is dropped before the column loop below removes that
  // column.
  sql << QStringLiteral("ALTER TABLE FK_DOKUMENTY DROP CONSTRAINT DOKUM_ID_SCALENIA_CRU_FK")
      << QStringLiteral("DROP INDEX FK_DOKUMENTY_IDX_WERSJE")
      << QStringLiteral("DROP EXCEPTION DOKUMENT_WERSJA_EXCEPT")
      << QStringLiteral("DROP EXCEPTION USUNIECIE_NIEMOZLIWE_5413");
  for (const char* p :
       {"ID_SCALENIA_CRU", "NUMER_CRU", "LICZNIK_NUMERU_CRU", "PRZEDMIOT_UMOWY_CRU", "KWOTA_NETTO_CRU", "KWOTA_BRUTTO_CRU",
        "WSPOLFINANSOWANIE_UE", "UMOWA_NIEJAWNA_CRU", "OPIS_NIEJAWNY", "KONTRAHENT_NIEJAWNY", "PRZEDMIOT_UMOWY_CRU_NIEJAWNY",
        "MIEJSCE_UMOWY_CRU", "WSPOLFINANSOWANIE_CRU", "WSPOLFINANSOWANIE_CRU_NIEJAWNE", "ZMIANA_UMOWY_CRU",
        "KONTRAHENT_NIEJAWNY_NOTA", "KWOTY_CRU_NIEJAWNE", "KWOTY_CRU_NIEJAWNE_NOTA", "PRZEDMIOT_UMOWY_CRU_NJAW_NOTA",
        "WSPOLFINANSOWANIE_CRU_NJ_NOTA", "CRU_WYKONAWCA_OSOBA", "CRU_ZAMAWIAJACY_OSOBA"})
    sql << QStringLiteral("ALTER TABLE FK_DOKUMENTY DROP %1").arg(QLatin1String(p));
  sql << QStringLiteral("ALTER TABLE FK_S_DOKUMENTY DROP KOD_UMOWY_CRU")
      << QStringLiteral("ALTER TABLE FK_S_DOKUMENTY DROP MASKA_NUMERU_CRU")
      << QStringLiteral("ALTER TABLE FK_S_TRYBPRZETARG DROP PONIZEJ_PROGU_CPV");
  // These tables can be dropped because the procedures reading them are already gone.
  for (const char* t : {"FK_IMPORT_EZD", "FK_LICZNIKI_UMOW_CRU", "FK_SEC_R", "KX_KODY_GRUP"})
    sql << QStringLiteral("DROP TABLE %1").arg(QLatin1String(t));
  // the columns of the former copying between years, dropped by step 82
  sql << QStringLiteral("ALTER TABLE FK_DOKUMENTY ADD ID_PRZEPISANEGO INTEGER")
      << QStringLiteral("ALTER TABLE FK_DOKUMENTY ADD CZY_ID_PRZEPISANEGO_NIEPEWNE CHAR(1) CHARACTER SET WIN1250")
      << QStringLiteral("ALTER TABLE FK_DOKUMENTY ADD CZY_PRZEPISANY_ZEROWANY CHAR(1) CHARACTER SET WIN1250");
  // Each statement is committed on its own. A failure is rethrown with the statement text in front
  // of the error, and the statements before it stay committed.
  for (const QString& s : sql) {
    try {
      conn.execute(s);
      conn.commit();
    } catch (const std::exception& e) {
      throw std::runtime_error((s + QStringLiteral(": ") + QString::fromUtf8(e.what())).toStdString());
    }
  }
  // the rows of the steps: the tender modes of 2021 and the CRU status row
  conn.execute(QStringLiteral("DELETE FROM FK_S_TRYBPRZETARG WHERE KOD IN ('PI', 'TP')"));
  conn.execute(QStringLiteral("UPDATE FK_S_TRYBPRZETARG SET DATA_KONC = '2100-12-31' WHERE KOD IN ('ZODSZ', 'ZoC', 'LE', 'W4', 'ND')"));
  conn.execute(QStringLiteral("DELETE FROM CONF WHERE KOD = '541301'"));
  conn.execute(QStringLiteral("UPDATE CONF SET PARNUM = 69, PARSTR = NULL WHERE KOD = 'VerDBZ'"));
  // documents: a contract with two versions, an annex under it and an order of another unit
  conn.execute(QStringLiteral("INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY) VALUES (9001, 'UMOWA', 'Umowa', 1)"));
  // UNION ALL over RDB$DATABASE gives one row per branch, and the first branch casts its strings
  // and nulls to explicit types. 9102 is version 1 of chain 9101 and has ID_PRZEPISANEGO 9101.
  // 9103 is a separate chain with ID_PARENT 9101. 9104 belongs to unit 2. All four rows use kind
  // 9001 and CZY_PRZEPISANY_ZEROWANY 'N'.
  conn.execute(QStringLiteral(
      "INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, WERSJA, ID_S_DOKUMENTY, ID_JB, STATUS, NUMER, KSIAZKA_POD, DATA_DOK, "
      "OPIS, DATA_OD, WARTOSC, ID_PARENT, ID_PRZEPISANEGO, CZY_PRZEPISANY_ZEROWANY) "
      "SELECT ID, ID_PIERWOTNY, WERSJA, 9001, ID_JB, STATUS, NUMER, KSIAZKA_POD, DATA_DOK, OPIS, DATA_OD, WARTOSC, "
      "ID_PARENT, ID_PRZEPISANEGO, 'N' FROM (SELECT 9101 ID, 9101 ID_PIERWOTNY, 0 WERSJA, 1 ID_JB, 2 STATUS, "
      "CAST('U/1/2020' AS VARCHAR(250)) NUMER, CAST('12/2020' AS VARCHAR(250)) KSIAZKA_POD, DATE '2020-03-02' DATA_DOK, "
      "CAST('umowa' AS VARCHAR(50)) OPIS, DATE '2020-03-01' DATA_OD, 1500.5 WARTOSC, CAST(NULL AS INTEGER) ID_PARENT, "
      "CAST(NULL AS INTEGER) ID_PRZEPISANEGO FROM RDB$DATABASE "
      "UNION ALL SELECT 9102, 9101, 1, 1, 0, 'U/1/2020/A', '12/2020', DATE '2020-03-02', 'umowa po zmianie', "
      "DATE '2020-03-01', 1700, NULL, 9101 FROM RDB$DATABASE "
      "UNION ALL SELECT 9103, 9103, 0, 1, 0, 'A/1', '7', DATE '2020-05-10', 'aneks', NULL, 200, 9101, NULL FROM RDB$DATABASE "
      "UNION ALL SELECT 9104, 9104, 0, 2, 2, 'Z/3', NULL, DATE '2021-01-15', 'zlecenie', NULL, 80, NULL, NULL FROM RDB$DATABASE)"));
  conn.commit();
}

QString rejestr69Template() {
  // Builds or reuses the register template, whose path is then the key of this one.
  const QString rejestr = rejestrTemplate();
  return templateDatabase(QStringLiteral("rejestr69"), rejestr, [rejestr](db::Connection& conn) {
    const db::ConnectParams params = conn.params();
    // The connection is closed so its file can be replaced by a copy of the register template, and
    // then reopened with the same parameters.
    conn.close();
    QFile::remove(params.path);
    if (!QFile::copy(rejestr, params.path)) throw std::runtime_error("cannot copy the register's template");
    // Owner read/write is set so the copy is writable whatever permissions the template file had.
    QFile::setPermissions(params.path, QFile::ReadOwner | QFile::WriteOwner);
    conn.open(params);
    // Runs on the reopened copy, so the rollback is stored in the cached template.
    cofnijRejestrDo69(conn);
  });
}

}  // namespace kxtest
