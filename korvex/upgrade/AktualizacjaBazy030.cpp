// Upgrade steps up to 0.30: the prologue, the first views and mapping table, the accounts
// table, the flows dictionary, the first schedules and the fields of resolutions and units.
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/upgrade/AktualizacjaBazy052.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"

namespace AktualizacjaBazy052 {

namespace {

// The columns of the accounts table as 0.22 builds it; nullable for the holding table.
QString kolumnyKont(bool zWiezami) {
  // For the table proper (zWiezami true) NOT NULL follows every column except the WIN1250 text
  // columns, ID_JEDN and NOTE. For the holding table (false) every column is nullable, so rows
  // copied from an older USER_ that lacks some of these columns still fit.
  const QString nn = zWiezami ? QStringLiteral(" NOT NULL") : QString();
  // The character set and Polish collation go after each VARCHAR column, in both layouts, and
  // those columns never get NOT NULL.
  const QString pl = QStringLiteral(" CHARACTER SET WIN1250 COLLATE PXW_PLK");
  // With zWiezami true the list begins "ID INTEGER NOT NULL, USERID CHAR(15) NOT NULL, PAS
  // VARCHAR(35) CHARACTER SET WIN1250 COLLATE PXW_PLK, PTYPE SMALLINT NOT NULL, ..."; with false
  // the NOT NULL parts are empty strings.
  return QStringLiteral("ID INTEGER") + nn + QStringLiteral(", USERID CHAR(15)") + nn +
         QStringLiteral(", PAS VARCHAR(35)") + pl + QStringLiteral(", PTYPE SMALLINT") + nn +
         QStringLiteral(", PASS_HASH SMALLINT") + nn + QStringLiteral(", PREV_PASS VARCHAR(35)") + pl +
         QStringLiteral(", LAST_PASS_CH DATE") + nn + QStringLiteral(", NEXT_PASS_CH DATE") + nn +
         QStringLiteral(", FAIL_CNT SMALLINT") + nn + QStringLiteral(", FAIL_MAX SMALLINT") + nn +
         QStringLiteral(", FAIL_LAST DATE") + nn + QStringLiteral(", ISACTIVE SMALLINT") + nn +
         QStringLiteral(", CREATOR INTEGER") + nn + QStringLiteral(", CR_DATE DATE") + nn +
         QStringLiteral(", OPERATOR_ INTEGER") + nn + QStringLiteral(", OP_DATE DATE") + nn +
         QStringLiteral(", IMIE VARCHAR(15)") + pl + QStringLiteral(", NAZWISKO VARCHAR(20)") + pl +
         QStringLiteral(", TEL1 VARCHAR(15)") + pl + QStringLiteral(", TEL2 VARCHAR(15)") + pl +
         QStringLiteral(", CONTACT VARCHAR(128)") + pl + QStringLiteral(", POSITION_ VARCHAR(20)") + pl +
         QStringLiteral(", ID_JEDN INTEGER, NOTE BLOB SUB_TYPE TEXT CHARACTER SET WIN1250");
}

// The same 24 columns as kolumnyKont. Krok0220 keeps those of the old USER_ that appear here, so
// the copy into the holding table names only columns that both tables have.
const QStringList kKolumnyKont = {
    QStringLiteral("ID"),        QStringLiteral("USERID"),       QStringLiteral("PAS"),
    QStringLiteral("PTYPE"),     QStringLiteral("PASS_HASH"),    QStringLiteral("PREV_PASS"),
    QStringLiteral("LAST_PASS_CH"), QStringLiteral("NEXT_PASS_CH"), QStringLiteral("FAIL_CNT"),
    QStringLiteral("FAIL_MAX"),  QStringLiteral("FAIL_LAST"),    QStringLiteral("ISACTIVE"),
    QStringLiteral("CREATOR"),   QStringLiteral("CR_DATE"),      QStringLiteral("OPERATOR_"),
    QStringLiteral("OP_DATE"),   QStringLiteral("IMIE"),         QStringLiteral("NAZWISKO"),
    QStringLiteral("TEL1"),      QStringLiteral("TEL2"),         QStringLiteral("CONTACT"),
    QStringLiteral("POSITION_"), QStringLiteral("ID_JEDN"),      QStringLiteral("NOTE")};

// If this table exists when Krok0220 starts, an earlier run saved the accounts but did not finish
// restoring them; the step then restores from it rather than copying again.
const QString kPrzechowalniaKont = QStringLiteral("USER_0022");

// The two views of 0.2 differ only in the dictionaries of paragraphs.
QString widokPozycji(const QString& widok, const QString& slownik, const QString& slownik4, const QString& hist) {
  // A single arg call fills %1 to %4, so a name is never read again as a placeholder. %2 is
  // inner-joined, so a position whose PAR is missing from that dictionary is left out of the view,
  // while %3 is only left-joined. %4 names the view column that carries SP.HIST. The column list
  // pairs with the select list by position.
  return QStringLiteral(
             "CREATE VIEW %1 (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW, ID_UCHWALY, "
             "STATUS, BJ_PRZEPLYW, ID_GRZ, GZ_DATA_OD, GZ_DATA_DO, ID_GRPAR, GP_DATA_OD, GP_DATA_DO, SPD_DPOCZ, "
             "SPD_DKON, NAZWAPAR, NAZWAPAR4, SD_DPOCZ, SD_DKON, NAZWADZIAL, SR_DPOCZ, SR_DKON, NAZWAROZDZIAL, %4, "
             "SD_HIST, SR_HIST, NAZWASGZ, SGZ_DATA_OD, SGZ_DATA_DO) AS "
             "SELECT BJP.IDD, BJP.IDSPRAW, BJP.ID_ZADANIA, BJP.DZIAL, BJP.ROZDZIAL, BJP.PAR, BJP.PAR4, BJP.WARTOSC, "
             "BJP.PRZEPLYW, BJ.ID_UCHWALY, BJ.STATUS, BJ.PRZEPLYW, GZ.ID_GRZ, GZ.DATA_OD, GZ.DATA_DO, GP.ID_GRPAR, "
             "GP.DATA_OD, GP.DATA_DO, SP.DPOCZ, SP.DKON, SP.NAZWA, SP4.NAZWA, SD.DPOCZ, SD.DKON, SD.NAZWA, SR.DPOCZ, "
             "SR.DKON, SR.NAZWA, SP.HIST, SD.HISTORIA, SR.HIST, SGZ.NAZWA, SGZ.DATA_OD, SGZ.DATA_DO "
             "FROM KX_BUDZET_J_POZ BJP "
             "INNER JOIN KX_BUDZET_J BJ ON BJ.IDSPRAW = BJP.IDSPRAW "
             "LEFT JOIN KX_GRUPY_Z GZ ON GZ.ID_ZADANIA = BJP.ID_ZADANIA "
             "LEFT JOIN KX_S_GRUPYZ SGZ ON SGZ.ID_GRZ = GZ.ID_GRZ "
             "LEFT JOIN KX_GRUPY_PAR GP ON GP.PAR = BJP.PAR "
             "INNER JOIN %2 SP ON SP.PAR = BJP.PAR "
             "LEFT JOIN %3 SP4 ON SP4.PAR4 = BJP.PAR4 "
             "LEFT JOIN S_DZIAL SD ON SD.DZIAL = BJP.DZIAL "
             "LEFT JOIN S_ROZDZ SR ON SR.DZIAL = BJP.DZIAL AND SR.ROZDZIAL = BJP.ROZDZIAL")
      .arg(widok, slownik, slownik4, hist);
}

}  // namespace

// Resolution start dates, new columns of plans and units, the key of task amounts. Runs once,
// before 0.2 (the start dates it sets are not set again by later runs).
void Prolog(TAktualizacjaBazy& a) {
  // DATA_U is copied and committed only when DodajPole returns true. The year loop below matches
  // on DATA_UOD = DATA_U, so this copy marks the rows whose start it may still set.
  if (a.DodajPole(QStringLiteral("KX_UCHWALY"), QStringLiteral("DATA_UOD"), QStringLiteral("DATA_UOD DATE"))) {
    a.Wykonaj(QStringLiteral("UPDATE KX_UCHWALY SET DATA_UOD=DATA_U"));
    a.Zatwierdz();
  }
  // The years are gathered first, and the statement's scope closes before any update of the same
  // table runs.
  QStringList lata;
  {
    db::Statement s(a.DB(), QStringLiteral("SELECT DISTINCT ROKB FROM KX_UCHWALY"));
    s.execute();
    while (s.next())
      if (!s.isNull(0)) lata << s.value(0).toString();
  }
  // For example, ROKB "2021 " trims to 2021 and gives DATA0 = 2021-01-01. The untrimmed value is
  // bound for the match, so it compares equal to the stored text. A year that is not a number
  // throws, which fails the whole entry. Rows whose start already differs from DATA_U are never
  // overwritten.
  for (const QString& rokb : lata) {
    bool liczba = false;
    const int rok = rokb.trimmed().toInt(&liczba);
    if (!liczba) throw AppError(QStringLiteral("Rok budżetowy uchwały \"%1\" nie jest liczbą.").arg(rokb));
    // plan resolutions apply from the first day of their year
    a.Wykonaj(QStringLiteral("UPDATE KX_UCHWALY SET DATA_UOD=:DATA0 WHERE ROKB=:ROKB "
                             "AND (DATA_UOD IS NULL OR DATA_UOD = DATA_U) AND TYPSPR='KX' "),
              Parametry({{"DATA0", QDate(rok, 1, 1)}, {"ROKB", rokb}}));
  }
  // Any row still without a start takes DATA_U. This covers rows outside TYPSPR 'KX' when the
  // column existed before the run, so no row is left null.
  a.Wykonaj(QStringLiteral("UPDATE KX_UCHWALY SET DATA_UOD=DATA_U WHERE DATA_UOD IS NULL "));
  a.Zatwierdz();

  a.DodajPole(QStringLiteral("KX_BUDZET_J"), QStringLiteral("ID_COMPARE"), QStringLiteral("ID_COMPARE INTEGER"));
  a.DodajPole(QStringLiteral("KX_S_JB"), QStringLiteral("NIP"), QStringLiteral("NIP VARCHAR(13) CHARACTER SET WIN1250"));
  a.DodajPole(QStringLiteral("KX_S_JB"), QStringLiteral("BANK"),
              QStringLiteral("BANK VARCHAR(200) CHARACTER SET WIN1250"));
  a.DodajPole(QStringLiteral("KX_S_JB"), QStringLiteral("KONTO"),
              QStringLiteral("KONTO VARCHAR(50) CHARACTER SET WIN1250"));
  // Group levels that were never set become 0.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_GRUPY_PAR SET LEVEL_GRP=0 WHERE LEVEL_GRP IS NULL"));
  a.Zatwierdz();

  // amounts entered before budget years were kept belong to the year of the amount
  a.DodajPoleNotNull(QStringLiteral("KX_ZADANIA_K"), QStringLiteral("ROKB"),
                     QStringLiteral("CHAR(4) CHARACTER SET WIN1250"), QStringLiteral("''"),
                     QStringLiteral("UPDATE KX_ZADANIA_K SET ROKB = ROK WHERE ROKB = ''"));
  // The default lets existing rows read 0, so IDD can join the primary key just below.
  a.DodajPole(QStringLiteral("KX_ZADANIA_K"), QStringLiteral("IDD"), QStringLiteral("IDD INTEGER DEFAULT 0 NOT NULL"));
  // This is the key at this point of the ladder; Krok0280 sets it again with ID_UCHWALY added.
  // UstawKluczGlowny rebuilds it only when its columns differ, so a repeat leaves it alone.
  a.UstawKluczGlowny(QStringLiteral("KX_ZADANIA_K"), QStringLiteral("KX_ZADANIA_K_PRIMARY"),
                     {QStringLiteral("ID_ZADANIA"), QStringLiteral("ROKB"), QStringLiteral("ROK"),
                      QStringLiteral("ID_ZF"), QStringLiteral("IDD")});
}

void Krok0200(TAktualizacjaBazy& a) {
  // The two views differ only in their paragraph dictionaries and in the name of the history
  // column.
  a.UtworzTabele(QStringLiteral("V_BJP_PARD"), widokPozycji(QStringLiteral("V_BJP_PARD"), QStringLiteral("S_PARD"),
                                                            QStringLiteral("S_PARD4"), QStringLiteral("SPD_HIST")));
  a.UtworzTabele(QStringLiteral("V_BJP_PARW"), widokPozycji(QStringLiteral("V_BJP_PARW"), QStringLiteral("S_PARW"),
                                                            QStringLiteral("S_PARW4"), QStringLiteral("SPW_HIST")));
}

void Krok0210(TAktualizacjaBazy& a) {
  // This is the first id-mapping table of the exchange import; Krok0270 adds the second.
  a.UtworzTabeleMapowania(QStringLiteral("KX_MAPOWANIE"), QStringLiteral("ID_MAP"),
                          QStringLiteral("KX_MAPOWANIE_PRIMARY"), QStringLiteral("TRIG_KX_MAPOWANIE"));
}

// The accounts table rebuilt. Accounts of the old table are kept: they wait in a holding table
// while the table is dropped and created again, and come back with their keys.
void Krok0220(TAktualizacjaBazy& a) {
  // If USER_ already has PASS_HASH, the table has the new layout and the rebuild is skipped. Only
  // the restore, trigger and default accounts below still run.
  const QString uzytkownicy = QStringLiteral("USER_");
  const bool nowyUklad = a.JestTabela(uzytkownicy) && a.JestPole(uzytkownicy, QStringLiteral("PASS_HASH"));
  if (!nowyUklad) {
    // The copy into the holding table happens only once: a repeat that finds the holding table
    // goes straight on. An empty USER_ is dropped without a copy.
    if (a.JestTabela(uzytkownicy) && !a.JestTabela(kPrzechowalniaKont) &&
        a.JestWiersz(QStringLiteral("SELECT FIRST 1 1 FROM USER_"))) {
      QStringList wspolne;
      // If the columns of USER_ cannot be read, the entry throws before anything changes.
      if (!a.Katalog().OtworzStruktureTabeli(uzytkownicy))
        throw AppError(QStringLiteral("Nie można odczytać kolumn tabeli USER_."));
      for (const TApdejtDane::Pole& pole : a.Katalog().StrukturaTabeli())
        if (kKolumnyKont.contains(pole.Nazwa)) wspolne << pole.Nazwa;
      // The catalogue is closed before the DDL that follows.
      a.Katalog().ZamknijWszystko();
      // The holding table is committed before the insert, because Firebird needs a table's DDL
      // committed before the table can take rows.
      a.Wykonaj(QStringLiteral("CREATE TABLE %1 (%2)").arg(kPrzechowalniaKont, kolumnyKont(false)));
      a.Zatwierdz();
      // The shared columns keep the order of the old table. For example, an old USER_ with ID,
      // USERID, PAS, NAME gives "INSERT INTO USER_0022 (ID, USERID, PAS) SELECT ID, USERID, PAS
      // FROM USER_".
      a.Wykonaj(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM USER_")
                    .arg(kPrzechowalniaKont, wspolne.join(QStringLiteral(", "))));
      a.Zatwierdz();
    }
    // This test also covers a repeat after USER_ was dropped but before it was created again; in
    // that case only the create runs.
    if (a.JestTabela(uzytkownicy)) {
      a.Wykonaj(QStringLiteral("DROP TABLE USER_"));
      a.Zatwierdz();
    }
    // The new table has its key on ID and requires each USERID to be unique.
    a.Wykonaj(QStringLiteral("CREATE TABLE USER_ (%1, CONSTRAINT USER__PRIMARY PRIMARY KEY (ID), "
                             "CONSTRAINT USER__USERID UNIQUE (USERID))")
                  .arg(kolumnyKont(true)));
    a.Zatwierdz();
  }
  // One date fills every missing date column, both of restored accounts and of the default ones.
  const QDate dzis = TAktualizacjaBazy::Dzisiaj();
  // A restored row fills each NOT NULL column it lacks, for example USERID from ID: ID 7 without a
  // login becomes 'NOWY7'. Rows without an ID are dropped. NOT EXISTS skips IDs already present,
  // so a repeat after the commit but before the drop inserts nothing twice.
  if (a.JestTabela(kPrzechowalniaKont)) {
    // before the key trigger exists, so that the accounts keep their keys
    a.Wykonaj(QStringLiteral(
                  "INSERT INTO USER_ (ID, USERID, PAS, PTYPE, PASS_HASH, PREV_PASS, LAST_PASS_CH, NEXT_PASS_CH, "
                  "FAIL_CNT, FAIL_MAX, FAIL_LAST, ISACTIVE, CREATOR, CR_DATE, OPERATOR_, OP_DATE, IMIE, NAZWISKO, "
                  "TEL1, TEL2, CONTACT, POSITION_, ID_JEDN, NOTE) "
                  "SELECT H.ID, COALESCE(H.USERID, 'NOWY' || H.ID), COALESCE(H.PAS, ''), COALESCE(H.PTYPE, 0), "
                  "COALESCE(H.PASS_HASH, 0), H.PREV_PASS, COALESCE(H.LAST_PASS_CH, :DZIS), "
                  "COALESCE(H.NEXT_PASS_CH, :DZIS), COALESCE(H.FAIL_CNT, 0), COALESCE(H.FAIL_MAX, 0), "
                  "COALESCE(H.FAIL_LAST, :DZIS), COALESCE(H.ISACTIVE, -1), COALESCE(H.CREATOR, 0), "
                  "COALESCE(H.CR_DATE, :DZIS), COALESCE(H.OPERATOR_, 0), COALESCE(H.OP_DATE, :DZIS), H.IMIE, "
                  "H.NAZWISKO, H.TEL1, H.TEL2, H.CONTACT, H.POSITION_, H.ID_JEDN, H.NOTE "
                  "FROM %1 H WHERE H.ID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM USER_ U WHERE U.ID = H.ID)")
                  .arg(kPrzechowalniaKont),
              Parametry({{"DZIS", dzis}}));
    a.Zatwierdz();
    a.Wykonaj(QStringLiteral("DROP TABLE %1").arg(kPrzechowalniaKont));
    a.Zatwierdz();
  }
  // The trigger is created only once. A repeat that finds it skips both raising the generator and
  // creating the trigger.
  if (!a.JestWyzwalacz(QStringLiteral("TRIG_USER_ID"))) {
    // new keys above those of the kept accounts
    a.PodniesGenerator(QStringLiteral("GEN_KX"), uzytkownicy, QStringLiteral("ID"));
    a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_USER_ID"), uzytkownicy, QStringLiteral("ID"));
  }
  struct Konto {
    const char16_t* login;
    const char16_t* stanowisko;
  };
  // All four accounts are inserted with ID 0 under the primary key on ID, so they depend on
  // TRIG_USER_ID, created just above, to give each of them its own key.
  static const Konto kKonta[] = {{u"ADM", u"Administrator"},
                                 {u"KSIE", u"Księgowy/Księgowa"},
                                 {u"OPER", u"Operator"},
                                 {u"SKAR", u"Skarbnik"}};
  // A login that already exists is skipped, whether it was restored or added by an earlier run, so
  // the UNIQUE constraint on USERID is never hit.
  for (const Konto& k : kKonta) {
    const QString login = QString::fromUtf16(k.login);
    if (a.JestWiersz(QStringLiteral("SELECT 1 FROM USER_ WHERE USERID = :L"), Parametry({{"L", login}}))) continue;
    a.Wykonaj(QStringLiteral("INSERT INTO USER_ (ID, USERID, PAS, PTYPE, PASS_HASH, LAST_PASS_CH, NEXT_PASS_CH, "
                             "FAIL_CNT, FAIL_MAX, FAIL_LAST, ISACTIVE, CREATOR, CR_DATE, OPERATOR_, OP_DATE, POSITION_) "
                             "VALUES (0, :L, '', 0, 0, :DZIS, :DZIS, 0, 0, :DZIS, -1, 0, :DZIS, 0, :DZIS, :STANOWISKO)"),
              Parametry({{"L", login}, {"DZIS", dzis}, {"STANOWISKO", QString::fromUtf16(k.stanowisko)}}));
  }
  // A single commit covers all the default accounts inserted above.
  a.Zatwierdz();
  a.WierszKonfiguracji(QStringLiteral("UsrCap"), QStringLiteral("Caps ID użytkownika"), 1);
}

void Krok0230(TAktualizacjaBazy& a) {
  // CREATE OR ALTER needs no catalogue test, because a repeat simply redefines the view.
  a.Wykonaj(QStringLiteral(
      "CREATE OR ALTER VIEW V_BJZPOZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW, "
      "ID_ZRFIN, ID_KONTR, STAT_KONTR, TYP_PG, KOD_Z, RODZAJ, TYP_RF, STATUS_WPI, GRUPA_WZP) AS "
      "SELECT P.IDD, P.IDSPRAW, P.ID_ZADANIA, P.DZIAL, P.ROZDZIAL, P.PAR, P.PAR4, P.WARTOSC, P.PRZEPLYW, P.ID_ZRFIN, "
      "P.ID_KONTR, P.STAT_KONTR, Z.TYP_PG, Z.KOD_Z, Z.RODZAJ, Z.TYP_RF, Z.STATUS_WPI, Z.GRUPA_WZP "
      "FROM KX_BUDZET_J_POZ P LEFT OUTER JOIN KX_ZADANIA Z ON Z.ID_ZADANIA = P.ID_ZADANIA"));
}

// The order of flows; the stamp comes after the rows, so a failure among them repeats the step.
void Krok0240(TAktualizacjaBazy& a) {
  // The key is the order number, so each flow is looked up by KOLEJ1 before insert, and a repeat
  // adds only the rows that are missing.
  a.UtworzTabele(QStringLiteral("KX_S_PRZEPLYWY"),
                 QStringLiteral("CREATE TABLE KX_S_PRZEPLYWY (PRZEPLYW CHAR(1) CHARACTER SET WIN1250, "
                                "KOLEJ1 INTEGER NOT NULL, CONSTRAINT KX_S_PRZEPLYWY_PRIMARY PRIMARY KEY (KOLEJ1))"));
  static const std::pair<const char*, int> kPrzeplywy[] = {{"S", 10}, {"D", 20}, {"P", 30}, {"W", 40}, {"R", 50}};
  for (const auto& [przeplyw, kolej] : kPrzeplywy) {
    if (a.JestWiersz(QStringLiteral("SELECT 1 FROM KX_S_PRZEPLYWY WHERE KOLEJ1 = :K"), Parametry({{"K", kolej}}))) continue;
    a.Wykonaj(QStringLiteral("INSERT INTO KX_S_PRZEPLYWY (PRZEPLYW, KOLEJ1) VALUES (:P, :K)"),
              Parametry({{"P", QString::fromLatin1(przeplyw)}, {"K", kolej}}));
  }
}

void Krok0250(TAktualizacjaBazy& a) {
  // The schedule table has a generator of its own rather than GEN_KX. Its trigger fills ID_HARM
  // only when the insert leaves it null.
  a.UtworzTabele(QStringLiteral("KX_HARM_J"),
                 QStringLiteral("CREATE TABLE KX_HARM_J (ID_HARM INTEGER NOT NULL PRIMARY KEY, ID_BUDZET_J INTEGER "
                                "NOT NULL, STATUS INTEGER, WERSJA INTEGER, DATAROZP DATE, STARTOPER INTEGER, DATAZATW "
                                "DATE, ZATWOPER INTEGER, DATAWYS DATE, LASTMODIFY DATE, LASTOPERMOD INTEGER, UWAGI "
                                "BLOB)"));
  a.UtworzGenerator(QStringLiteral("GEN_KX_HARM_J"));
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIGGER_KX_HARM_J"), QStringLiteral("KX_HARM_J"), QStringLiteral("ID_HARM"),
                          {.kiedy = PrzypisanieKlucza::GdyNull, .generator = QStringLiteral("GEN_KX_HARM_J")});
  // This builds M1 to M12 as amounts and S1 to S12 as schema codes, one pair per month, joined as
  // "M1 DOUBLE PRECISION, ..., M12 DOUBLE PRECISION".
  QStringList miesiace, schematy;
  for (int m = 1; m <= 12; ++m) {
    miesiace << QStringLiteral("M%1 DOUBLE PRECISION").arg(m);
    schematy << QStringLiteral("S%1 CHAR(15) CHARACTER SET WIN1250").arg(m);
  }
  a.UtworzTabele(QStringLiteral("KX_HARM_J_POZ"),
                 QStringLiteral("CREATE TABLE KX_HARM_J_POZ (ID_HARM INTEGER NOT NULL, ID_BUDZET_J_POZ INTEGER NOT "
                                "NULL, %1, SCHEMA_ID INTEGER, %2)")
                     .arg(miesiace.join(QStringLiteral(", ")), schematy.join(QStringLiteral(", "))));
}

// Act kind of resolutions (kind 2 for corrections, 0 for plans); final ones become adopted.
void Krok0260(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_UCHWALY"), QStringLiteral("PODTYP"), QStringLiteral("PODTYP INTEGER DEFAULT 0"));
  // only the rows the new column left empty, so that a repeated step sets the same
  a.Wykonaj(QStringLiteral("UPDATE KX_UCHWALY SET PODTYP=2 WHERE TYPSPR<>'KX' AND PODTYP IS NULL"));
  a.Wykonaj(QStringLiteral("UPDATE KX_UCHWALY SET PODTYP=0 WHERE TYPSPR='KX' AND PODTYP IS NULL"));
  // Only rows still at 0 change, so a repeat finds nothing more to set.
  a.Wykonaj(QStringLiteral("UPDATE KX_UCHWALY SET STATUS=9 WHERE STATUS = 0 "));
}

// Standard-task settings, flows of financing tasks, archive of superseded unit plans. Runs
// once, before 0.27.
void Blok0270(TAktualizacjaBazy& a) {
  // Tasks without an investor get 0, and this is committed before the configuration rows.
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("ID_INWESTOR"), QStringLiteral("ID_INWESTOR INTEGER"));
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA SET ID_INWESTOR=0 WHERE ID_INWESTOR IS NULL"));
  a.Zatwierdz();
  // The five standard-task settings are written with no value in the third argument and with their
  // default text in the fourth.
  a.WierszKonfiguracji(QStringLiteral("pzB"), QStringLiteral("prefix dla bieżących zadań standardowych"), QVariant(),
                     QStringLiteral("SB_"));
  a.WierszKonfiguracji(QStringLiteral("pzM"), QStringLiteral("prefix dla majątkowych zadań standardowych"),
                     QVariant(), QStringLiteral("SM_"));
  a.WierszKonfiguracji(QStringLiteral("ZadStd"), QStringLiteral("lista zadań standardowych"), QVariant(),
                     QStringLiteral("100, 200"));
  a.WierszKonfiguracji(QStringLiteral("ZadS_G"), QStringLiteral("nazwa zadania standardowego w części gminnej"),
                     QVariant(), QStringLiteral("(część gminna)"));
  a.WierszKonfiguracji(QStringLiteral("ZadS_P"), QStringLiteral("nazwa zadania standardowego w części powiatowej"),
                     QVariant(), QStringLiteral("(część powiatowa)"));
  a.Zatwierdz();
  a.DodajPole(QStringLiteral("KX_S_JB_TYPY"), QStringLiteral("BUDZET"), QStringLiteral("BUDZET INTEGER"));
  a.Wykonaj(QStringLiteral("UPDATE KX_S_JB_TYPY SET BUDZET=0 WHERE BUDZET IS NULL"));
  a.Zatwierdz();
  // The three VAL_R columns are amounts and the three VAL_I columns are integers, all nullable and
  // added to the unit plans.
  for (int i = 1; i <= 3; ++i) {
    a.DodajPole(QStringLiteral("KX_BUDZET_J"), QStringLiteral("VAL_R%1").arg(i),
                QStringLiteral("VAL_R%1 DOUBLE PRECISION").arg(i));
  }
  for (int i = 1; i <= 3; ++i)
    a.DodajPole(QStringLiteral("KX_BUDZET_J"), QStringLiteral("VAL_I%1").arg(i), QStringLiteral("VAL_I%1 INTEGER").arg(i));
  // For financing tasks (TYP_RF 'F'), flow D becomes P and W becomes R. A repeat finds no D or W
  // rows left among them.
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA SET PRZEPLYW='P' WHERE PRZEPLYW='D' AND TYP_RF='F' "));
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA SET PRZEPLYW='R' WHERE PRZEPLYW='W' AND TYP_RF='F' "));
  a.Zatwierdz();
  // Unit plans of resolutions whose KX_BUDZET_O row has status 9 take status 10, unless the plan
  // itself is already 9.
  a.Wykonaj(QStringLiteral("UPDATE KX_BUDZET_J SET STATUS = 10 WHERE ID_UCHWALY IN (SELECT ID_UCHWALY FROM "
                           "KX_BUDZET_O WHERE STATUS=9) AND STATUS <> 9"));
}

void Krok0270(TAktualizacjaBazy& a) {
  // The second mapping table, for the financing side, with its own key and trigger names.
  a.UtworzTabeleMapowania(QStringLiteral("KX_MAPOWANIE_ZF"), QStringLiteral("ID_MAPF"),
                          QStringLiteral("KX_MAPOWANIE_PRIMARY_ZF"), QStringLiteral("TRIG_KX_MAPOWANIE_ZF"));
  // the state-of-funds paragraphs replaced whole
  a.Wykonaj(QStringLiteral("DELETE FROM S_PARD WHERE PRZEPLYW='S' "));
  static const std::pair<const char16_t*, const char16_t*> kParagrafy[] = {
      {u"S01", u"Stan środków pieniężnych na początek roku"},
      {u"S02", u"Zobowiązania (saldo)"},
      {u"S03", u"Należności (saldo)"}};
  for (const auto& [par, nazwa] : kParagrafy)
    a.Wykonaj(QStringLiteral("INSERT INTO S_PARD (PAR, HIST, NAZWA, GPW, DPOCZ, DKON, PRZEPLYW) "
                             "VALUES (:PAR, 0, :NAZWA, 'GPWZM', :DPOCZ, :DKON, 'S')"),
              Parametry({{"PAR", QString::fromUtf16(par)},
                 {"NAZWA", QString::fromUtf16(nazwa)},
                 {"DPOCZ", QDate(2005, 1, 1)},
                 {"DKON", QDate(2080, 12, 31)}}));
  // After the dictionary is replaced, every state-of-funds position points to S01.
  a.Wykonaj(QStringLiteral("UPDATE KX_BUDZET_J_POZ SET PAR='S01' WHERE PRZEPLYW='S' "));
}

// The resolution of each financing-plan row: the earliest resolution of the row's budget year
// in whose unit plans the row's task has positions; 0 when there is none.
void Krok0280(TAktualizacjaBazy& a) {
  // The default gives existing rows 0, and 0 also means no resolution was found.
  a.DodajPole(QStringLiteral("KX_ZADANIA_K"), QStringLiteral("ID_UCHWALY"),
              QStringLiteral("ID_UCHWALY INTEGER DEFAULT 0 NOT NULL"));
  // one pass over the plans instead of a search per row: a large database upgrades in seconds
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA_K SET ID_UCHWALY = 0 WHERE ID_UCHWALY <> 0"));
  // Rows are numbered per task and budget year by DATAROZP, then by ID_UCHWALY, and only N = 1 is
  // kept. For example, resolutions 12 and 9 dated 2020-03-01 and resolution 4 dated 2020-06-01
  // give 9. Every ROK and ID_ZF row of that task and year takes that value.
  a.Wykonaj(QStringLiteral("MERGE INTO KX_ZADANIA_K K USING ("
                           "SELECT X.ID_ZADANIA, X.ROKB, X.ID_UCHWALY FROM ("
                           "SELECT P.ID_ZADANIA, U.ROKB, U.ID_UCHWALY, ROW_NUMBER() OVER (PARTITION BY P.ID_ZADANIA, "
                           "U.ROKB ORDER BY U.DATAROZP, U.ID_UCHWALY) AS N FROM KX_UCHWALY U "
                           "JOIN KX_BUDZET_J B ON B.ID_UCHWALY = U.ID_UCHWALY "
                           "JOIN KX_BUDZET_J_POZ P ON P.IDSPRAW = B.IDSPRAW) X WHERE X.N = 1) S "
                           "ON K.ID_ZADANIA = S.ID_ZADANIA AND K.ROKB = S.ROKB "
                           "WHEN MATCHED THEN UPDATE SET K.ID_UCHWALY = S.ID_UCHWALY"));
  a.Zatwierdz();
  // ID_UCHWALY is added to the key last, after every row holds its final value.
  a.UstawKluczGlowny(QStringLiteral("KX_ZADANIA_K"), QStringLiteral("KX_ZADANIA_K_PRIMARY"),
                     {QStringLiteral("ID_ZADANIA"), QStringLiteral("ROKB"), QStringLiteral("ROK"),
                      QStringLiteral("ID_ZF"), QStringLiteral("IDD"), QStringLiteral("ID_UCHWALY")});
}

// Unit hierarchy: a unit without a parent is its own parent.
void Krok0290(TAktualizacjaBazy& a) {
  // After the fill, a unit with no parent holds its own ID_JB, so no unit keeps the placeholder 0.
  a.DodajPoleNotNull(QStringLiteral("KX_S_JB"), QStringLiteral("ID_PARENT"), QStringLiteral("INTEGER"),
                     QStringLiteral("0"), QStringLiteral("UPDATE KX_S_JB SET ID_PARENT = ID_JB WHERE ID_PARENT = 0"));
  // The parent is inner-joined, so a unit appears in the view only when the unit its ID_PARENT
  // names exists. Root units name themselves after the fill above.
  a.UtworzTabele(
      QStringLiteral("V_KX_S_JB"),
      QStringLiteral("CREATE VIEW V_KX_S_JB (ID_JB, KOD_JB, TYP_JB, SKROT, NAZWA, MIASTO, ULICA, PNA, POCZTA, TEL1, "
                     "TEL2, TEL3, KONTAKT, EMAIL, UWAGI, REGON, REGON2, WK, PK, GK, GT, PT, KIEROWNIK, KSIEGOWY, "
                     "KIEROWNIK_F, KSIEGOWY_F, DPOCZ, DKON, NIP, BANK, KONTO, ID_PARENT, KOD_PARENT) AS "
                     "SELECT jb.ID_JB, jb.KOD_JB, jb.TYP_JB, jb.SKROT, jb.NAZWA, jb.MIASTO, jb.ULICA, jb.PNA, "
                     "jb.POCZTA, jb.TEL1, jb.TEL2, jb.TEL3, jb.KONTAKT, jb.EMAIL, jb.UWAGI, jb.REGON, jb.REGON2, "
                     "jb.WK, jb.PK, jb.GK, jb.GT, jb.PT, jb.KIEROWNIK, jb.KSIEGOWY, jb.KIEROWNIK_F, jb.KSIEGOWY_F, "
                     "jb.DPOCZ, jb.DKON, jb.NIP, jb.BANK, jb.KONTO, jb.ID_PARENT, jb1.KOD_JB "
                     "FROM KX_S_JB jb INNER JOIN KX_S_JB jb1 ON jb1.ID_JB = jb.ID_PARENT"));
}

void Krok0300(TAktualizacjaBazy& a) {
  // The default gives existing rows 1, so the column is NOT NULL from the start and needs no fill.
  a.DodajPole(QStringLiteral("KX_UCHWALY"), QStringLiteral("STATUS_H"),
              QStringLiteral("STATUS_H INTEGER DEFAULT 1 NOT NULL"));
}

}  // namespace AktualizacjaBazy052
