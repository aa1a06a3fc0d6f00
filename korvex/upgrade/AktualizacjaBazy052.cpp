// Upgrade steps 0.31 to 0.52 (demands and transfers, operators as account keys, the rights
// tables and default groups, structural funds, execution documents, requests, wider rights
// strings) and the list of the whole first group.
#include "korvex/upgrade/AktualizacjaBazy052.h"
#include "korvex/upgrade/UprawnieniaAktualizacji.h"

#include "korvex/upgrade/AktualizacjaBazy.h"
#include "common/dmUzytkownicy.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"

namespace AktualizacjaBazy052 {

namespace {

// Runs the query and returns the first column of each row, converted with toInt, in the order the
// query gives; a query with no rows gives an empty list.
QList<int> liczby(TAktualizacjaBazy& a, const QString& sql) {
  QList<int> wynik;
  db::Statement s(a.DB(), sql);
  s.execute();
  while (s.next()) wynik << s.value(0).toInt();
  return wynik;
}

// Entries of the built-in catalogue inserted with their default rights.
void wstawZPrawami(TAktualizacjaBazy& a, int pierwsza, int ostatnia) {
  // Entries are written before their default rights, and both calls get the same first and last
  // entry; one commit at the end covers the pair.
  UprawnieniaAktualizacji::WstawFunkcjeMenu(a.dm, pierwsza, ostatnia);
  UprawnieniaAktualizacji::UstawDomyslnePrawa(a.dm, pierwsza, ostatnia);
  a.Zatwierdz();
}

// Operator column of logins turned into account keys; each part skipped when done.
void operatorJakoKonto(TAktualizacjaBazy& a, const QString& tabela, const QString& kolumna) {
  // The text column is parked under its name with _OLD appended (STARTOPER becomes STARTOPER_OLD),
  // so the new INTEGER column can take the original name.
  const QString stara = kolumna + QStringLiteral("_OLD");
  // Whether the parked column exists shows how far an earlier run got: if it is present, the
  // rename was done and the copy or the drop may still be pending.
  const bool jestStara = a.JestPole(tabela, stara);
  // No parked column and an INTEGER type mean the conversion already finished, so a rerun touches
  // nothing.
  if (!jestStara && a.TypPola(tabela, kolumna) == QLatin1String("INTEGER")) return;
  if (!jestStara) {
    // The rename is committed on its own, so a failure later still leaves the _OLD column for the
    // next run to resume from, and the rename is not repeated.
    a.Wykonaj(QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3").arg(tabela, kolumna, stara));
    a.Zatwierdz();
  }
  // The INTEGER column is added after the rename, once the original name is free again.
  a.DodajPole(tabela, kolumna, kolumna + QStringLiteral(" INTEGER"));
  // a login of no account leaves the column empty
  a.Wykonaj(QStringLiteral("UPDATE %1 T SET %2 = (SELECT MIN(U.ID) FROM USER_ U WHERE U.USERID = T.%3)")
                .arg(tabela, kolumna, stara));
  // The copy is committed before the drop. MIN(U.ID) picks the lowest account key when two
  // accounts share a login: keys 5 and 9 give 5.
  a.Zatwierdz();
  // The parked column is dropped last. Once it is gone, the INTEGER check above ends every later
  // run early.
  a.Wykonaj(QStringLiteral("ALTER TABLE %1 DROP %2").arg(tabela, stara));
  a.Zatwierdz();
}

// Removes the blanks before hex decoding, so a table string of ten blank-separated pairs gives ten
// bytes; "0A 1B" becomes the bytes 0x0A and 0x1B.
QByteArray zHex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

}  // namespace

// Holds nine groups in the order Krok0400 inserts them. The index into this array matches the
// index into the list of keys returned there. Each rights string is ten hex pairs.
const GrupaDomyslna GrupyDomyslne[9] = {
    {u"Admin", u"Administrator", "A0 84 9A A5 83 9E F3 B0 80 80", "80 80 80 80 98 80 82 80 80 80"},
    {u"Zarząd", u"Wójt/burmistrz", "A0 84 9A A5 83 9E F3 B0 80 80", "80 80 8D 92 C0 81 81 80 80 80"},
    {u"Kierownik", u"Kierownik/dyrektor", "A0 84 9A A5 83 9E F3 90 80 80", "AA 85 C0 82 80 81 80 80 80 80"},
    {u"Skarbnik", u"Skarbnik", "A0 84 9A A5 83 9E F3 B0 80 80", "BF FF FF D7 C3 FF F9 B0 80 80"},
    {u"Ksie J", u"księgowy (jednostka)", "A0 84 9A A5 83 9E F3 90 80 80", "BF FF F0 87 C1 CF F9 90 80 80"},
    {u"Ksie O", u"księgowy (organ)", "A0 84 9A A5 83 9E F3 B0 80 80", "BF FF FA C1 80 8F F9 B0 80 80"},
    {u"Oper J", u"operator (jednostka)", "A0 84 9A 85 83 9E F1 90 80 80", "B3 FE D0 84 80 81 80 80 80 80"},
    {u"Oper O", u"operator (organ)", "A0 84 9A A5 83 9E F1 B0 80 80", "80 80 8A 81 81 C3 90 90 80 80"},
    {u"Radny", u"Radny", "A0 84 9A A0 81 9E F0 B0 80 80", "80 80 80 80 80 80 80 80 80 80"}};

// Demands for funds and transfers.
void Krok0310(TAktualizacjaBazy& a) {
  // Each table is created together with a trigger on its key column. UtworzTabeleZKluczem gets the
  // table name, its DDL, the trigger name and the key column.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_ZAPOTRZEB"),
                 QStringLiteral("CREATE TABLE KX_ZAPOTRZEB (ID_ZAPOTRZEB INTEGER NOT NULL PRIMARY KEY, PREFIX CHAR(15) "
                                "NOT NULL, NUMER CHAR(15) NOT NULL, POSTFIX CHAR(15) NOT NULL, ID_JB INTEGER NOT NULL, "
                                "ROK CHAR(4) NOT NULL, OKRES INTEGER, DATA_OD DATE, DATA_DO DATE, STATUS INTEGER, DATA "
                                "DATE, OPER INTEGER, WYSLANE DATE, UWAGI BLOB SUB_TYPE TEXT)"),
                 QStringLiteral("TRIG_ZAPOTRZEB_ID"), QStringLiteral("ID_ZAPOTRZEB"));
  // Positions refer to their demand through ID_ZAPOTRZEB and carry a division and chapter (DZIAL,
  // ROZDZIAL), a flow flag and an amount.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_ZAPOTRZEB_POZ"),
                 QStringLiteral("CREATE TABLE KX_ZAPOTRZEB_POZ (ID_ZAPOTRZEB_POZ INTEGER NOT NULL PRIMARY KEY, "
                                "ID_ZAPOTRZEB INTEGER NOT NULL, DZIAL CHAR(3) NOT NULL, ROZDZIAL CHAR(5) NOT NULL, "
                                "DZIEN DATE, PRZEPLYW CHAR(1) NOT NULL, WARTOSC FLOAT)"),
                 QStringLiteral("TRIG_ZAPOTRZEB_POZ_ID"), QStringLiteral("ID_ZAPOTRZEB_POZ"));
  a.UtworzTabeleZKluczem(QStringLiteral("KX_PRZELEWY"),
                 QStringLiteral("CREATE TABLE KX_PRZELEWY (ID_PRZELEW INTEGER NOT NULL PRIMARY KEY, ID_OD INTEGER NOT "
                                "NULL, ID_DO INTEGER NOT NULL, TYP_OD CHAR(1) NOT NULL, TYP_DO CHAR(1) NOT NULL, ROK "
                                "CHAR(4) NOT NULL, STATUS INTEGER, DATA DATE, OPER INTEGER, WYSLANE DATE, UWAGI BLOB "
                                "SUB_TYPE TEXT)"),
                 QStringLiteral("TRIG_PRZELEWY_ID"), QStringLiteral("ID_PRZELEW"));
  // Links a transfer (ID_PRZELEW) to demand positions (ID_ZAPOTRZEB_POZ) with the amount taken
  // from each. ID_ZAPOTRZEB_POZ is the one link column allowed to be NULL.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_PRZELEWY_ZAPOTRZEB"),
                 QStringLiteral("CREATE TABLE KX_PRZELEWY_ZAPOTRZEB (ID_PRZELEW_POZ INTEGER NOT NULL PRIMARY KEY, "
                                "ID_PRZELEW INTEGER NOT NULL, ID_ZAPOTRZEB_POZ INTEGER, WARTOSC FLOAT)"),
                 QStringLiteral("TRIG_PRZELEWY_POZ_ID"), QStringLiteral("ID_PRZELEW_POZ"));
}

void Krok0320(TAktualizacjaBazy& a) {
  // KOLEJ_U orders resolutions that share a DATA_U: the resolution procedures of 0.63 compare it
  // when dates are equal. The default 1 gives every existing resolution the same place.
  a.DodajPole(QStringLiteral("KX_UCHWALY"), QStringLiteral("KOLEJ_U"),
              QStringLiteral("KOLEJ_U INTEGER DEFAULT 1 NOT NULL"));
}

// The old kind of changes of task amounts is now planned. Runs once, before 0.33.
void Blok0330(TAktualizacjaBazy& a) {
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA_K SET RODZAJ = 'P' WHERE RODZAJ = 'Z'"));
}

void Krok0330(TAktualizacjaBazy& a) {
  a.WierszKonfiguracji(QStringLiteral("ZapHVO"), QStringLiteral("Harm. Ostateczny dla Zapotrzebowań"), 0);
}

// Operators stored as account keys instead of logins.
void Krok0340(TAktualizacjaBazy& a) {
  // Nine conversions are made, three operator columns in each of three tables. Each call resumes
  // or skips on its own, so an interrupted run continues with the column where it stopped.
  for (const char* tabela : {"KX_BUDZET_J", "KX_BUDZET_O", "KX_UCHWALY"})
    for (const char* kolumna : {"STARTOPER", "LASTOPERMOD", "ZATWOPER"})
      operatorJakoKonto(a, QString::fromLatin1(tabela), QString::fromLatin1(kolumna));
  const QString kwoty = QStringLiteral("KX_ZADANIA_K");
  // TS_ is renamed to LASTMODIFY only while TS_ exists and LASTMODIFY does not, so a second run
  // finds nothing to rename.
  if (a.JestPole(kwoty, QStringLiteral("TS_")) && !a.JestPole(kwoty, QStringLiteral("LASTMODIFY"))) {
    a.Wykonaj(QStringLiteral("ALTER TABLE KX_ZADANIA_K ALTER TS_ TO LASTMODIFY"));
    a.Zatwierdz();
  }
  // On this table the account key gets a new name, LASTOPERMOD. No parked column is needed: the
  // new column is filled straight from OPER_.
  a.DodajPole(kwoty, QStringLiteral("LASTOPERMOD"), QStringLiteral("LASTOPERMOD INTEGER"));
  // OPER_ is dropped only after the committed copy, so its presence alone marks a copy not yet
  // done. A login that matches no account gives NULL.
  if (a.JestPole(kwoty, QStringLiteral("OPER_"))) {
    a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA_K K SET LASTOPERMOD = (SELECT MIN(U.ID) FROM USER_ U WHERE "
                             "U.USERID = K.OPER_)"));
    a.Zatwierdz();
    a.Wykonaj(QStringLiteral("ALTER TABLE KX_ZADANIA_K DROP OPER_"));
    a.Zatwierdz();
  }
}

// Standard tasks of both kinds. Runs once, before 0.35.
void Blok0350(TAktualizacjaBazy& a) {
  // Writes the configuration row ZStdT with no value (an empty QVariant) and the text BM as the
  // fourth argument.
  a.WierszKonfiguracji(QStringLiteral("ZStdT"), QStringLiteral("zadania standardowe dla B/M"), QVariant(),
                       QStringLiteral("BM"));
}

void Krok0350(TAktualizacjaBazy& a) {
  // There is no WHERE clause: every unit, including one with its own dates, gets the same validity
  // range. Both dates are bound as parameters.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_JB SET DPOCZ = :DPOCZ, DKON = :DKON"),
            Parametry({{"DPOCZ", QDate(2001, 1, 1)}, {"DKON", QDate(2080, 12, 31)}}));
}

// Rights tables (first form) and full rights for the existing accounts.
void Krok0360(TAktualizacjaBazy& a) {
  // This first form of the catalogue has KOD_POZ as CHAR(6) and no UWAGI_D. Krok0380 checks that
  // column to decide whether to drop and rebuild the table.
  a.UtworzTabele(QStringLiteral("S_SEC_MENU"),
                 QStringLiteral("CREATE TABLE S_SEC_MENU (ID_MENU INTEGER NOT NULL, ID_SYS INTEGER NOT NULL, PARENT "
                                "INTEGER NOT NULL, TYP_U INTEGER NOT NULL, TYP INTEGER NOT NULL, BIT_POZ INTEGER NOT "
                                "NULL, KOD_POZ CHAR(6), NAZWA CHAR(120), PRIMARY KEY (ID_MENU))"));
  // Holds one row of rights per system, account, history version, kind and position. The key over
  // all five allows an account only one row for a given position.
  a.UtworzTabele(QStringLiteral("S_SEC_R"),
                 QStringLiteral("CREATE TABLE S_SEC_R (ID_SYS INTEGER NOT NULL, USERID INTEGER NOT NULL, HIST INTEGER "
                                "NOT NULL, LASTMODIFY TIMESTAMP, LASTOPERMOD INTEGER NOT NULL, TYP INTEGER NOT NULL, "
                                "ID_POZ INTEGER NOT NULL, RIGHTS_R CHAR(10), RIGHTS_W CHAR(10), "
                                "PRIMARY KEY (ID_SYS, USERID, HIST, TYP, ID_POZ))"));
  // this form of the catalogue has no UWAGI_D: the rows are refused (quietly) until 0.38
  UprawnieniaAktualizacji::WstawFunkcjeMenu(a.dm, 1, 26);
  // GRUPA is added here but not filled; Krok0400 later clears it for every account.
  a.DodajPole(QStringLiteral("USER_"), QStringLiteral("GRUPA"), QStringLiteral("GRUPA INTEGER"));
  // Ten bytes of 0xFF are turned into text form by TekstPraw. The same text is written as both the
  // read and the write rights.
  const QString wszystkie = dmUzytkownicy::TekstPraw(QByteArray(10, char(0xFF)));
  // Accounts are visited by ascending ID. An account that already has the row (1, id, 0, 0, 0) is
  // skipped, so a rerun does not break the five-column key with a second insert.
  for (const int id : liczby(a, QStringLiteral("SELECT ID FROM USER_ ORDER BY ID"))) {
    if (a.JestWiersz(QStringLiteral("SELECT 1 FROM S_SEC_R WHERE ID_SYS = 1 AND USERID = :U AND HIST = 0 AND TYP = 0 "
                                     "AND ID_POZ = 0"),
                   Parametry({{"U", id}})))
      continue;
    // Every inserted row gets LASTOPERMOD 0 and the same fixed LASTMODIFY.
    a.Wykonaj(QStringLiteral("INSERT INTO S_SEC_R (ID_SYS, USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, "
                             "RIGHTS_R, RIGHTS_W) VALUES (1, :U, 0, :LM, 0, 0, 0, :R, :W)"),
              Parametry({{"U", id}, {"LM", QDateTime(QDate(2007, 8, 1), QTime(0, 0))}, {"R", wszystkie}, {"W", wszystkie}}));
  }
  // The inserted rows are committed before the default rights of entries 1 to 26 are set.
  a.Zatwierdz();
  UprawnieniaAktualizacji::UstawDomyslnePrawa(a.dm, 1, 26);
}

void Krok0370(TAktualizacjaBazy& a) {
  // Creates two mapping tables. Each call gets the table, its key column, the primary-key
  // constraint name and the key trigger name.
  a.UtworzTabeleMapowania(QStringLiteral("KX_MAPOWANIE_UCHWALY"), QStringLiteral("ID_MAPUCH"),
                          QStringLiteral("KX_MAPOWANIE_PRIMARY_UCHWALY"), QStringLiteral("TRIG_KX_MAPOWANIE_UCHWALY"));
  a.UtworzTabeleMapowania(QStringLiteral("KX_MAPOWANIE_JED"), QStringLiteral("ID_MAPJED"),
                          QStringLiteral("KX_MAPOWANIE_PRIMARY_JED"), QStringLiteral("TRIG_KX_MAPOWANIE_JED"));
}

// The catalogue in its second form, with entries 1 to 51.
void Krok0380(TAktualizacjaBazy& a) {
  const QString menu = QStringLiteral("S_SEC_MENU");
  // A catalogue without UWAGI_D is the first form from Krok0360 and is dropped. One that already
  // has the column is kept, so a rerun does not lose the entries it holds.
  if (a.JestTabela(menu) && !a.JestPole(menu, QStringLiteral("UWAGI_D"))) {
    a.Wykonaj(QStringLiteral("DROP TABLE S_SEC_MENU"));
    a.Zatwierdz();
  }
  // In the second form KOD_POZ is widened to fifteen characters and two text columns are added.
  // The drop above was committed before this.
  a.UtworzTabele(menu, QStringLiteral("CREATE TABLE S_SEC_MENU (ID_MENU INTEGER NOT NULL, ID_SYS INTEGER NOT NULL, "
                                      "PARENT INTEGER NOT NULL, TYP_U INTEGER NOT NULL, TYP INTEGER NOT NULL, BIT_POZ "
                                      "INTEGER NOT NULL, KOD_POZ CHAR(15), NAZWA CHAR(120), UWAGI_D BLOB SUB_TYPE TEXT, "
                                      "UWAGI BLOB SUB_TYPE TEXT, PRIMARY KEY (ID_MENU))"));
  // Writes entries 1 to 51 with their default rights, covering the 26 of the first form and more.
  wstawZPrawami(a, 1, 51);
}

// Investment programmes.
void Krok0390(TAktualizacjaBazy& a) {
  a.UtworzTabeleZKluczem(QStringLiteral("KX_S_PROGRAMY_WPI"),
                 QStringLiteral("CREATE TABLE KX_S_PROGRAMY_WPI (ID_PROG INTEGER NOT NULL, KOD VARCHAR(6), NAZWA "
                                "VARCHAR(150), DATA_OD DATE, DATA_DO DATE, OPIS BLOB SUB_TYPE TEXT SEGMENT SIZE 80, "
                                "UWAGI BLOB SUB_TYPE TEXT SEGMENT SIZE 80, "
                                "CONSTRAINT KX_S_PROGRAMY_WPI_PRIMARY PRIMARY KEY (ID_PROG))"),
                 QStringLiteral("TRIG_KX_S_PROGRAMY_WPI"), QStringLiteral("ID_PROG"));
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("ID_PROG"), QStringLiteral("ID_PROG INTEGER"));
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("ID_UE"), QStringLiteral("ID_UE INTEGER"));
  // Entry 17 of the catalogue is updated in place before the new entry 52 gets its default rights.
  UprawnieniaAktualizacji::AktualizujFunkcjeMenu(a.dm, 17, 17);
  wstawZPrawami(a, 52, 52);
}

// The nine default rights groups; older groups go, accounts keep their own rights.
void Krok0400(TAktualizacjaBazy& a) {
  // Every account loses its group before the groups are replaced, so no account keeps the key of a
  // deleted group.
  a.Wykonaj(QStringLiteral("UPDATE USER_ SET GRUPA=NULL"));
  a.Zatwierdz();
  // The group rows written below all carry ISACTIVE -10. This delete therefore removes the groups
  // of an earlier run before new ones are written.
  a.Wykonaj(QStringLiteral("DELETE FROM USER_ WHERE ISACTIVE=-10"));
  a.Zatwierdz();
  // Rights rows whose key no longer exists in USER_ go as well. This removes the rights of the
  // deleted groups, while real accounts keep theirs.
  a.Wykonaj(QStringLiteral("DELETE FROM S_SEC_R WHERE NOT (USERID IN (SELECT ID FROM USER_))"));
  a.Zatwierdz();
  // dzis fills every date column of the group rows; teraz becomes the LASTMODIFY of their rights
  // rows.
  const QDate dzis = TAktualizacjaBazy::Dzisiaj();
  const QDateTime teraz = QDateTime::currentDateTime();
  QList<int> klucze;
  for (const GrupaDomyslna& g : GrupyDomyslne) {
    // ID is given as 0, and the key actually stored is read back through RETURNING ID. Keys are
    // collected in klucze in the order of GrupyDomyslne.
    db::Statement s(a.DB(), QStringLiteral("INSERT INTO USER_ (ID, USERID, PTYPE, PASS_HASH, LAST_PASS_CH, NEXT_PASS_CH, "
                                           "FAIL_CNT, FAIL_MAX, FAIL_LAST, ISACTIVE, CREATOR, CR_DATE, OPERATOR_, "
                                           "OP_DATE, POSITION_) VALUES (0, :U, 0, 1, :D, :D, 0, 0, :D, -10, 0, :D, 0, "
                                           ":D, :P) RETURNING ID"));
    // USERID and POSITION_ come from the UTF-16 literals of the table. The same date is bound to
    // every :D marker.
    s.setParams(Parametry({{"U", QString::fromUtf16(g.USERID)}, {"D", dzis}, {"P", QString::fromUtf16(g.POSITION_)}}));
    s.execute();
    // Reads the key that RETURNING ID produced from the executed statement.
    klucze << s.value(0).toInt();
  }
  // The nine group accounts are committed before their rights rows are inserted.
  a.Zatwierdz();
  // Index i pairs the i-th returned key with the i-th group; the bound 9 matches the size of
  // GrupyDomyslne. Each hex string goes through zHex to ten bytes, then through TekstPraw to the
  // rights text.
  for (int i = 0; i < 9; ++i)
    a.Wykonaj(QStringLiteral("INSERT INTO S_SEC_R (ID_SYS, USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, "
                             "RIGHTS_R, RIGHTS_W) VALUES (1, :U, 0, :LM, 0, 0, 0, :R, :W)"),
              Parametry({{"U", klucze[i]},
                 {"LM", teraz},
                 {"R", dmUzytkownicy::TekstPraw(zHex(GrupyDomyslne[i].RIGHTS_R))},
                 {"W", dmUzytkownicy::TekstPraw(zHex(GrupyDomyslne[i].RIGHTS_W))}}));
}

// Execution documents (expected execution).
void Krok0420(TAktualizacjaBazy& a) {
  // Builds three levels: the document KX_PWYK, unit parts KX_PWYK_J pointing to it by ID_PWYK, and
  // positions KX_PWYK_J_POZ pointing to a part by ID_PWYK_J.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_PWYK"),
                 QStringLiteral("CREATE TABLE KX_PWYK (ID_PWYK INTEGER NOT NULL, ROKB CHAR(4), DATA_PWYK DATE, STATUS "
                                "INTEGER, DATAROZP DATE, STARTOPER INTEGER, DATAZATW DATE, ZATWOPER INTEGER, "
                                "LASTMODIFY TIMESTAMP, LASTOPERMOD INTEGER, UWAGI BLOB SUB_TYPE TEXT, "
                                "CONSTRAINT KX_PWYK_PRIMARY PRIMARY KEY (ID_PWYK))"),
                 QStringLiteral("TRIG_KX_PWYK"), QStringLiteral("ID_PWYK"));
  a.UtworzTabeleZKluczem(QStringLiteral("KX_PWYK_J"),
                 QStringLiteral("CREATE TABLE KX_PWYK_J (ID_PWYK_J INTEGER NOT NULL, ID_JB INTEGER, ROK CHAR(4), "
                                "ID_PWYK INTEGER NOT NULL, STATUS INTEGER, DATAROZP DATE, STARTOPER INTEGER, DATAZATW "
                                "DATE, ZATWOPER INTEGER, LASTMODIFY TIMESTAMP, LASTOPERMOD INTEGER, UWAGI BLOB "
                                "SUB_TYPE TEXT, CONSTRAINT KX_PWYK_J_PRIMARY PRIMARY KEY (ID_PWYK_J))"),
                 QStringLiteral("TRIG_KX_PWYK_J"), QStringLiteral("ID_PWYK_J"));
  a.UtworzTabeleZKluczem(QStringLiteral("KX_PWYK_J_POZ"),
                 QStringLiteral("CREATE TABLE KX_PWYK_J_POZ (ID_PWYK_J_POZ INTEGER NOT NULL, ID_PWYK_J INTEGER NOT "
                                "NULL, PRZEPLYW CHAR(1), DZIAL CHAR(3), ROZDZIAL CHAR(5), PAR CHAR(3), PAR4 CHAR(1), "
                                "ID_ZADANIA INTEGER, WARTOSC DOUBLE PRECISION, "
                                "CONSTRAINT KX_PWYK_J_POZ_PRIMARY PRIMARY KEY (ID_PWYK_J_POZ))"),
                 QStringLiteral("TRIG_KX_PWYK_J_POZ"), QStringLiteral("ID_PWYK_J_POZ"));
  // Resolutions point to an execution document through ID_PWYK, and unit plans point to a unit
  // part through ID_PWYKJ.
  a.DodajPole(QStringLiteral("KX_UCHWALY"), QStringLiteral("ID_PWYK"), QStringLiteral("ID_PWYK INTEGER"));
  a.DodajPole(QStringLiteral("KX_BUDZET_J"), QStringLiteral("ID_PWYKJ"), QStringLiteral("ID_PWYKJ INTEGER"));
}

void Krok0430(TAktualizacjaBazy& a) {
  // CREATE OR ALTER lets a rerun replace the view. The LEFT OUTER JOIN keeps positions without a
  // task, with the task columns NULL.
  a.Wykonaj(QStringLiteral(
      "CREATE OR ALTER VIEW V_PWYKZ_POZ (ID_PWYK_J_POZ, ID_PWYK_J, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
      "PRZEPLYW, TYP_PG, KOD_Z, RODZAJ, TYP_RF, STATUS_WPI, GRUPA_WZP) AS "
      "SELECT P.ID_PWYK_J_POZ, P.ID_PWYK_J, P.ID_ZADANIA, P.DZIAL, P.ROZDZIAL, P.PAR, P.PAR4, P.WARTOSC, P.PRZEPLYW, "
      "Z.TYP_PG, Z.KOD_Z, Z.RODZAJ, Z.TYP_RF, Z.STATUS_WPI, Z.GRUPA_WZP "
      "FROM KX_PWYK_J_POZ P LEFT OUTER JOIN KX_ZADANIA Z ON Z.ID_ZADANIA = P.ID_ZADANIA"));
}

void Krok0440(TAktualizacjaBazy& a) {
  // RODZAJ is stored in the WIN1250 character set.
  a.DodajPole(QStringLiteral("KX_S_TYPY_ZRFIN"), QStringLiteral("RODZAJ"),
              QStringLiteral("RODZAJ CHAR(1) CHARACTER SET WIN1250"));
  // The two updates complement each other: the code Niekwalifikowane gets C and every other code
  // gets V. A row with a NULL KOD matches neither comparison and keeps a NULL RODZAJ.
  a.Wykonaj(QStringLiteral("update KX_S_TYPY_ZRFIN set RODZAJ='V' where KOD<>'Niekwalifikowane'"));
  a.Wykonaj(QStringLiteral("update KX_S_TYPY_ZRFIN set RODZAJ='C' where KOD='Niekwalifikowane'"));
}

void Krok0450(TAktualizacjaBazy& a) {
  a.UtworzTabeleMapowania(QStringLiteral("KX_MAPOWANIE_TYP_ZF"), QStringLiteral("ID_MAPTZF"),
                          QStringLiteral("KX_MAPOWANIE_PRIMARY_TYP_ZF"), QStringLiteral("TRIG_KX_MAPOWANIE_TYP_ZF"));
}

// Requests for plan changes.
void Krok0460(TAktualizacjaBazy& a) {
  // QString::arg fills every %1 in the three DDL strings with this text type, since it replaces
  // all occurrences of the lowest marker.
  const QString tekst = QStringLiteral("BLOB SUB_TYPE TEXT SEGMENT SIZE 80 CHARACTER SET WIN1250");
  a.UtworzTabeleZKluczem(QStringLiteral("KX_WNIOSKI"),
                 QStringLiteral("CREATE TABLE KX_WNIOSKI (ID_WNIOSKU INTEGER NOT NULL, ID_JB INTEGER, ROKB CHAR(4), "
                                "STATUS INTEGER, PODTYP INTEGER, UWAGI %1, UWAGIJST %1, DATA_W DATE, NR_W CHAR(25), "
                                "TRESC_W %1, ID_DECYD INTEGER, ID_UCHWALY INTEGER, DATAROZP DATE, STARTOPER INTEGER, "
                                "LASTMODIFY TIMESTAMP, LASTOPERMOD INTEGER, DATAZATW DATE, ZATWOPER INTEGER, "
                                "DECYZJAJST TIMESTAMP, DECYZJAJST_OPER INTEGER, "
                                "CONSTRAINT KX_WNIOSKI_PRIMARY PRIMARY KEY (ID_WNIOSKU))")
                     .arg(tekst),
                 QStringLiteral("TRIG_KX_WNIOSKI"), QStringLiteral("ID_WNIOSKU"));
  // the key's name has a blank after the prefix
  a.UtworzTabeleZKluczem(QStringLiteral("KX_WNIOSEK_J"),
                 QStringLiteral("CREATE TABLE KX_WNIOSEK_J (IDSPRAW INTEGER NOT NULL, ID_JB INTEGER, ROK CHAR(4), "
                                "STATUS INTEGER, WERSJA INTEGER, DATAROZP DATE, DATAZATW DATE, DATAWYS DATE, LASTMODIFY "
                                "TIMESTAMP, UWAGI %1, PRZEPLYW CHAR(1), ID_UCHWALY INTEGER NOT NULL, ID_COMPARE "
                                "INTEGER, VAL_R1 DOUBLE PRECISION, VAL_R2 DOUBLE PRECISION, VAL_R3 DOUBLE PRECISION, "
                                "VAL_I1 INTEGER, VAL_I2 INTEGER, VAL_I3 INTEGER, STARTOPER INTEGER, LASTOPERMOD "
                                "INTEGER, ZATWOPER INTEGER, ID_PWYKJ INTEGER, "
                                "CONSTRAINT \"KX_ WNIOSEK_J_PRIMARY\" PRIMARY KEY (IDSPRAW))")
                     .arg(tekst),
                 QStringLiteral("TRIG_KX_WNIOSEK_J"), QStringLiteral("IDSPRAW"));
  // Each request position names the task and classification it changes, plus a required source
  // ID_ZRFIN, a contractor ID_KONTR and its status.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_WNIOSEK_J_POZ"),
                 QStringLiteral("CREATE TABLE KX_WNIOSEK_J_POZ (IDD INTEGER NOT NULL, IDSPRAW INTEGER, ID_ZADANIA "
                                "INTEGER, DZIAL CHAR(3), ROZDZIAL CHAR(5), PAR CHAR(3), PAR4 CHAR(1), WARTOSC DOUBLE "
                                "PRECISION, PRZEPLYW CHAR(1), UWAGI %1, ID_ZRFIN INTEGER NOT NULL, ID_KONTR INTEGER NOT "
                                "NULL, STAT_KONTR CHAR(1) NOT NULL, "
                                "CONSTRAINT KX_WNIOSEK_J_POZ_PRIMARY PRIMARY KEY (IDD))")
                     .arg(tekst),
                 QStringLiteral("TRIG_KX_WNIOSEK_J_POZ"), QStringLiteral("IDD"));
}

// Plan resolutions become drafts (kind 8) unless their year has acts of a kind above 1 and none
// of kind 1.
void Krok0470(TAktualizacjaBazy& a) {
  // A year with PODTYP 2 rows and no PODTYP 1 row keeps its PODTYP 0 rows. A year with only PODTYP
  // 0 rows, or with any PODTYP 1 row, has them set to 8. Rows with a PODTYP other than 0 never
  // change.
  a.Wykonaj(QStringLiteral("UPDATE KX_UCHWALY SET PODTYP = 8 WHERE PODTYP = 0 AND NOT (ROKB IN (SELECT DISTINCT ROKB "
                           "FROM KX_UCHWALY WHERE PODTYP > 1)           AND ROKB NOT IN (SELECT DISTINCT ROKB FROM "
                           "KX_UCHWALY WHERE PODTYP = 1)) "));
}

void Krok0490(TAktualizacjaBazy& a) {
  // Positions of flows D and W get a blank contractor status; positions of other flows keep
  // theirs.
  a.Wykonaj(QStringLiteral("UPDATE KX_BUDZET_J_POZ SET STAT_KONTR='' WHERE PRZEPLYW IN ('D', 'W') "));
}

void Krok0500(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_WNIOSKI"), QStringLiteral("DATAWYS"), QStringLiteral("DATAWYS DATE"));
  a.DodajPole(QStringLiteral("KX_WNIOSKI"), QStringLiteral("DATAWYSJST"), QStringLiteral("DATAWYSJST DATE"));
}

// Writes entries 55 to 69 with their default rights.
void Krok0510(TAktualizacjaBazy& a) { wstawZPrawami(a, 55, 69); }

// Rights strings widened from 10 to 20 bytes: every value keeps its bytes and gets ten bytes
// of no right; the copy is done by the engine, so nothing passes through a text conversion.
void Krok0520(TAktualizacjaBazy& a) {
  a.PolaczPonownie();
  const QString prawa = QStringLiteral("S_SEC_R");
  // BUF_R existing means an earlier run already created the buffers, so they are added only when
  // missing.
  const bool bufory = a.JestPole(prawa, QStringLiteral("BUF_R"));
  // A RIGHTS_R of length 10 means either the widening has not begun or it stopped before the old
  // columns were dropped. After widening the length is 20, and this part is skipped.
  if (a.Katalog().DlugoscPola(prawa, QStringLiteral("RIGHTS_R")) == 10) {
    if (!bufory) {
      a.Wykonaj(QStringLiteral("alter table S_SEC_R add BUF_R char(10)"));
      a.Wykonaj(QStringLiteral("alter table S_SEC_R add BUF_W char(10)"));
      a.Zatwierdz();
    }
    // The old values are committed into the buffers before the old columns are dropped, so a run
    // that stops in between still finds them in BUF_R and BUF_W.
    a.Wykonaj(QStringLiteral("UPDATE S_SEC_R SET BUF_R = RIGHTS_R, BUF_W = RIGHTS_W"));
    a.Zatwierdz();
    a.Wykonaj(QStringLiteral("alter table S_SEC_R drop RIGHTS_R"));
    a.Wykonaj(QStringLiteral("alter table S_SEC_R drop RIGHTS_W"));
    a.Zatwierdz();
  }
  // After the drop, or in a rerun that stopped after it, RIGHTS_R is missing and is added back as
  // CHAR(20).
  if (!a.JestPole(prawa, QStringLiteral("RIGHTS_R"))) {
    a.Wykonaj(QStringLiteral("alter table S_SEC_R add RIGHTS_R char(20)"));
    a.Wykonaj(QStringLiteral("alter table S_SEC_R add RIGHTS_W char(20)"));
    a.Zatwierdz();
  }
  // While the buffers exist, values still wait to be moved back; RIGHTS_R IS NULL picks only rows
  // not yet filled. The filler is ten 0x80 bytes through TekstPraw, cast to CHAR(10), so a 10-byte
  // value plus the filler fills the 20 bytes. The buffers are dropped only after the committed
  // copy.
  if (a.JestPole(prawa, QStringLiteral("BUF_R"))) {
    a.Wykonaj(QStringLiteral("UPDATE S_SEC_R SET RIGHTS_R = BUF_R || CAST(:DOPELNIENIE AS CHAR(10)), "
                             "RIGHTS_W = BUF_W || CAST(:DOPELNIENIE AS CHAR(10)) WHERE RIGHTS_R IS NULL"),
              Parametry({{"DOPELNIENIE", dmUzytkownicy::TekstPraw(QByteArray(10, char(0x80)))}}));
    a.Zatwierdz();
    a.Wykonaj(QStringLiteral("alter table S_SEC_R drop BUF_R"));
    a.Wykonaj(QStringLiteral("alter table S_SEC_R drop BUF_W"));
    a.Zatwierdz();
  }
  // the exchange entries of plans take the rights of the general import and export
  UprawnieniaAktualizacji::WstawFunkcjeMenu(a.dm, 70, 73);
  // The four new entries are inserted before the copies, so the copies have targets. The pairs
  // passed are (70, 31), (72, 31), (71, 32) and (73, 32).
  UprawnieniaAktualizacji::KopiujPrawo(a.dm, 70, 31);
  UprawnieniaAktualizacji::KopiujPrawo(a.dm, 72, 31);
  UprawnieniaAktualizacji::KopiujPrawo(a.dm, 71, 32);
  UprawnieniaAktualizacji::KopiujPrawo(a.dm, 73, 32);
}

}  // namespace AktualizacjaBazy052

// Builds the list once, on the first call, as a function-local static, and returns it by reference
// on every call. Each entry holds a version, a flag, a description and the step function.
const KrokiAktualizacji& KrokiDo052() {
  using namespace AktualizacjaBazy052;
  // Entries appear in version order. Where two share a version, as at 0.27, 0.33 and 0.35, the
  // Blok entry with the flag false comes first. Version 0.48 has an empty description and a step
  // that does nothing. Steps up to 0.30 are declared in the header and listed here with the rest.
  static const KrokiAktualizacji kroki = {
      {QStringLiteral("0.2"), false, QStringLiteral("daty obowiązywania uchwał, klucz kwot zadań"), Prolog},
      {QStringLiteral("0.2"), false, QStringLiteral("widoki pozycji planów"), Krok0200},
      {QStringLiteral("0.21"), false, QStringLiteral("mapowanie zadań"), Krok0210},
      {QStringLiteral("0.22"), true, QStringLiteral("konta użytkowników"), Krok0220},
      {QStringLiteral("0.23"), true, QStringLiteral("widok pozycji z zadaniami"), Krok0230},
      {QStringLiteral("0.24"), true, QStringLiteral("kolejność przepływów"), Krok0240},
      {QStringLiteral("0.25"), true, QStringLiteral("harmonogramy"), Krok0250},
      {QStringLiteral("0.26"), true, QStringLiteral("rodzaje aktów"), Krok0260},
      {QStringLiteral("0.27"), false, QStringLiteral("zadania standardowe, przepływy, archiwum planów"), Blok0270},
      {QStringLiteral("0.27"), true, QStringLiteral("mapowanie źródeł, stan środków"), Krok0270},
      {QStringLiteral("0.28"), true, QStringLiteral("uchwały planów finansowania zadań"), Krok0280},
      {QStringLiteral("0.29"), true, QStringLiteral("hierarchia jednostek"), Krok0290},
      {QStringLiteral("0.30"), true, QStringLiteral("status uchwał"), Krok0300},
      {QStringLiteral("0.31"), true, QStringLiteral("zapotrzebowania i przelewy"), Krok0310},
      {QStringLiteral("0.32"), true, QStringLiteral("kolejność uchwał"), Krok0320},
      {QStringLiteral("0.33"), false, QStringLiteral("rodzaj kwot zadań"), Blok0330},
      {QStringLiteral("0.33"), true, QStringLiteral("harmonogram zapotrzebowań"), Krok0330},
      {QStringLiteral("0.34"), true, QStringLiteral("operatorzy jako konta"), Krok0340},
      {QStringLiteral("0.35"), false, QStringLiteral("zadania standardowe B/M"), Blok0350},
      {QStringLiteral("0.35"), true, QStringLiteral("okres obowiązywania jednostek"), Krok0350},
      {QStringLiteral("0.36"), true, QStringLiteral("tabele uprawnień"), Krok0360},
      {QStringLiteral("0.37"), true, QStringLiteral("mapowanie uchwał i jednostek"), Krok0370},
      {QStringLiteral("0.38"), true, QStringLiteral("katalog funkcji"), Krok0380},
      {QStringLiteral("0.39"), true, QStringLiteral("programy WPI"), Krok0390},
      {QStringLiteral("0.40"), true, QStringLiteral("domyślne grupy uprawnień"), Krok0400},
      {QStringLiteral("0.41"), true, QStringLiteral("fundusze strukturalne"), Krok0410},
      {QStringLiteral("0.42"), true, QStringLiteral("przewidywane wykonanie"), Krok0420},
      {QStringLiteral("0.43"), true, QStringLiteral("widok pozycji wykonania"), Krok0430},
      {QStringLiteral("0.44"), true, QStringLiteral("rodzaje typów źródeł"), Krok0440},
      {QStringLiteral("0.45"), true, QStringLiteral("mapowanie typów źródeł"), Krok0450},
      {QStringLiteral("0.46"), true, QStringLiteral("wnioski o zmianę planu"), Krok0460},
      {QStringLiteral("0.47"), true, QStringLiteral("projekty uchwał"), Krok0470},
      {QStringLiteral("0.48"), true, QString(), [](TAktualizacjaBazy&) {}},
      {QStringLiteral("0.49"), true, QStringLiteral("status kontrahenta pozycji"), Krok0490},
      {QStringLiteral("0.50"), true, QStringLiteral("daty wysłania wniosków"), Krok0500},
      {QStringLiteral("0.51"), true, QStringLiteral("funkcje wniosków"), Krok0510},
      {QStringLiteral("0.52"), true, QStringLiteral("dłuższe ciągi uprawnień"), Krok0520},
  };
  return kroki;
}
