/*
 * Creates the credit register's tables and dictionary rows, the forecast's tables of indexed
 * indicators and models, and widens two columns of KX_ZADANIA, all on the connection of the core
 * data module. The credit routine hands each table, generator, key trigger, constraint and index
 * to TNarzedziaAktualizacji under its name, then inserts each dictionary row only when a lookup by
 * its key finds nothing, and leaves the commit of those rows to the caller. The forecast routine
 * checks for one table and, when it is absent, runs a fixed list of statements as one transaction
 * that is committed or rolled back as a whole. The widening routine reads each column's length
 * from the catalogue, runs the alteration through ZmienZWidokami and reads the length again to
 * confirm it.
 */
#include "korvex/upgrade/dmMainAktualizacja.h"

#include <QDate>

#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/upgrade/AktualizacjaBazyWidoki.h"
#include "common/ApdejtDane.h"
#include "common/NarzedziaAktualizacji.h"
#include "common/Klepsydra.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace dmMain {

namespace {

// Appended after character columns so they get this character set; the DDL texts below take it
// through their %1 or %2 markers.
const QString kWin1250 = QStringLiteral(" CHARACTER SET WIN1250");

// The repayment tables share their amount columns.
QString kwotySplaty(bool pozostaleKoszty) {
  QStringList k = {"KWOTA_DO_SPLATY", "KWOTA_PLN", "ODSETKI",   "RATA",      "SUMA",     "ODSETKI_UE",
                   "RATA_UE",         "SUMA_UE",   "ODSETKI_PLN", "RATA_PLN"};
  // Only KREDYT_SPLATA asks for this column; it must be appended before SUMA_PLN so that SUMA_PLN
  // stays last in both tables.
  if (pozostaleKoszty) k << QStringLiteral("KWOTA_POZOSTALYCH_KOSZTOW");
  k << QStringLiteral("SUMA_PLN");
  return k.join(QStringLiteral(" NUMERIC(18,4), ")) + QStringLiteral(" NUMERIC(18,4)");
}

}  // namespace

int UtworzTabeleKredytow() {
  db::Connection& db = GlownyModulDanych().DB;
  TNarzedziaAktualizacji t(db);
  t.UtworzTabele(QStringLiteral("KREDYT"),
                 QStringLiteral("CREATE TABLE KREDYT (ID_KREDYT INTEGER NOT NULL, NAZWA VARCHAR(120)%1, ID_KONTR "
                                "INTEGER, DATA DATE, ID_KATEGORIA INTEGER, AKTYWNY INTEGER, UKRYTY INTEGER, WERSJA "
                                "INTEGER, CONSTRAINT PK_KREDYT_1 PRIMARY KEY (ID_KREDYT))")
                     .arg(kWin1250));
  t.UtworzGenerator(QStringLiteral("GEN_KREDYT"));
  // The key trigger gives ID_KREDYT a value from GEN_KREDYT on insert or update when the column is
  // null; its body names the generator, so the generator is created on the line before it.
  t.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KREDYT_1"), QStringLiteral("KREDYT"), QStringLiteral("ID_KREDYT"),
                          {.zdarzenie = ZdarzenieKlucza::WstawienieLubZmiana,
                           .kiedy = PrzypisanieKlucza::GdyNull,
                           .generator = QStringLiteral("GEN_KREDYT")});
  t.UtworzTabele(QStringLiteral("KREDYT_OPROCENTOWANIE"),
                 QStringLiteral("CREATE TABLE KREDYT_OPROCENTOWANIE (ID_KREDYT INTEGER, WARTOSC_STOPY_PROCENTOWEJ "
                                "DOUBLE PRECISION, OPROCENTOWANIE DOUBLE PRECISION, DATA DATE)"));
  // Added after both tables exist. ON UPDATE CASCADE carries a changed ID_KREDYT into the rate
  // rows; no delete rule is given, so the engine's default applies to deleting a credit that still
  // has rate rows.
  t.UtworzOgraniczenie(QStringLiteral("FK_KREDYT_OPROCENTOWANIE_1"),
                       QStringLiteral("ALTER TABLE KREDYT_OPROCENTOWANIE ADD CONSTRAINT FK_KREDYT_OPROCENTOWANIE_1 "
                                      "FOREIGN KEY (ID_KREDYT) REFERENCES KREDYT (ID_KREDYT) ON UPDATE CASCADE"));
  // The two-argument arg fills %1 with the amount columns and both %2 markers with the character
  // set in one pass, so the text put in for %1 is never searched again for markers.
  t.UtworzTabele(QStringLiteral("KREDYT_SPLATA"),
                 QStringLiteral("CREATE TABLE KREDYT_SPLATA (ID_KREDYT INTEGER, %1, DATA DATE, ROK CHAR(4)%2, KWARTAL "
                                "CHAR(1)%2, AKTYWNY INTEGER DEFAULT 0)")
                     .arg(kwotySplaty(true), kWin1250));
  t.UtworzTabele(QStringLiteral("KREDYT_SPLATA_WYKONANA"),
                 QStringLiteral("CREATE TABLE KREDYT_SPLATA_WYKONANA (ID_KREDYT INTEGER, %1, DATA DATE, DATA_SPLATY "
                                "DATE, ROK CHAR(4)%2, KWARTAL CHAR(1)%2)")
                     .arg(kwotySplaty(false), kWin1250));
  t.UtworzTabele(QStringLiteral("KREDYT_S_SPROCENTOWA"),
                 QStringLiteral("CREATE TABLE KREDYT_S_SPROCENTOWA (ID_STOPA_PROCENTOWA INTEGER, "
                                "NAZWA_STOPA_PROCENTOWA VARCHAR(9), WALUTA CHAR(3))"));
  t.UtworzTabele(QStringLiteral("KREDYT_SPROCENTOWA"),
                 QStringLiteral("CREATE TABLE KREDYT_SPROCENTOWA (ID_STOPA_PROCENTOWA INTEGER, WARTOSC DOUBLE "
                                "PRECISION, DATA DATE)"));
  t.UtworzTabele(QStringLiteral("KREDYT_SZCZEGOLY"),
                 QStringLiteral("CREATE TABLE KREDYT_SZCZEGOLY (ID_KREDYT INTEGER NOT NULL, WERSJA INTEGER DEFAULT 0 "
                                "NOT NULL, DATA_ZACIAGNIECIA_ZOBOWIAZANIA DATE, DATA_ROZPOCZECIA_SPLATY DATE, "
                                "DATA_ZAPADALNOSCI DATE, LICZBA_RAT INTEGER, ILOSC_RAT_ROCZNIE INTEGER, MARZA DOUBLE "
                                "PRECISION, INNE_KOSZTY DOUBLE PRECISION, ID_STOPA_PROCENTOWA INTEGER, NR_UMOWY "
                                "VARCHAR(25), NR_UCHWALY VARCHAR(25), KWOTA NUMERIC(18,4), WALUTA CHAR(3)%1, KWOTA_PLN "
                                "NUMERIC(18,4), OPIS BLOB SUB_TYPE 0 SEGMENT SIZE 80, SPLATA_KONCOWA INTEGER DEFAULT "
                                "0, KWOTA_UE NUMERIC(18,4), PROCENT_UE DOUBLE PRECISION, DATA_ZAWARCIA_UMOWY DATE, "
                                "CONSTRAINT PK_KREDYT_SZCZEGOLY_1 PRIMARY KEY (ID_KREDYT, WERSJA))")
                     .arg(kWin1250));
  // Indexes the category column of KREDYT, by which credits are grouped into KREDYT_KATEGORIA's
  // kinds.
  t.UtworzIndeks(QStringLiteral("IDX_KREDYT_1"), QStringLiteral("CREATE INDEX IDX_KREDYT_1 ON KREDYT (ID_KATEGORIA)"));
  t.UtworzTabele(QStringLiteral("KREDYT_TRANSZE"),
                 QStringLiteral("CREATE TABLE KREDYT_TRANSZE (ID_KREDYT INTEGER NOT NULL, KWOTA NUMERIC(18,4), WALUTA "
                                "CHAR(3)%1, KWOTA_PLN NUMERIC(18,4), KWOTA_UE NUMERIC(18,4), DATA DATE, DATA_PLANOWANA "
                                "DATE, STATUS INTEGER, OPIS VARCHAR(250)%1)")
                     .arg(kWin1250));
  t.UtworzTabele(QStringLiteral("KREDYT_KURS_OFICJALNY"),
                 QStringLiteral("CREATE TABLE KREDYT_KURS_OFICJALNY (WALUTA CHAR(3), KURS DOUBLE PRECISION, DATA "
                                "DATE)"));
  t.UtworzTabele(QStringLiteral("KREDYT_KURS"),
                 QStringLiteral("CREATE TABLE KREDYT_KURS (ID_KREDYT INTEGER, KURS_KUPNA DOUBLE PRECISION, "
                                "KURS_SPRZEDAZY DOUBLE PRECISION, DATA DATE)"));
  t.UtworzTabele(QStringLiteral("KREDYT_ZMIANA"),
                 QStringLiteral("CREATE TABLE KREDYT_ZMIANA (ID_KREDYT INTEGER, KWOTA NUMERIC(18,4), WALUTA CHAR(3)%1, "
                                "KWOTA_PLN NUMERIC(18,4), KWOTA_UE NUMERIC(18,4), TYP INTEGER, OPIS VARCHAR(250)%1, "
                                "STATUS INTEGER, DATA DATE)")
                     .arg(kWin1250));
  // Each child table keyed by ID_KREDYT gets an index on that column, named from the table:
  // KREDYT_ZMIANA gives IDX_KREDYT_ZMIANA_1. The single arg fills both %1 markers of the
  // statement.
  for (const char* tabela : {"KREDYT_SPLATA", "KREDYT_SPLATA_WYKONANA", "KREDYT_KURS", "KREDYT_ZMIANA", "KREDYT_TRANSZE"}) {
    const QString t1 = QString::fromLatin1(tabela);
    t.UtworzIndeks(QStringLiteral("IDX_%1_1").arg(t1),
                   QStringLiteral("CREATE INDEX IDX_%1_1 ON %1 (ID_KREDYT)").arg(t1));
  }
  t.UtworzTabele(QStringLiteral("KREDYT_KATEGORIA"),
                 QStringLiteral("CREATE TABLE KREDYT_KATEGORIA (ID_KATEGORIA INTEGER, KWOTA_DLUGU INTEGER DEFAULT 0 "
                                "NOT NULL, NAZWA VARCHAR(50)%1)")
                     .arg(kWin1250));

  // dictionary rows, each only when its key is missing; the caller commits them
  const QDate wrzesien(2011, 9, 1);
  // Each currency's rate row is inserted only when that currency has no row at all, so a rerun
  // neither duplicates nor overwrites a rate edited since.
  for (const auto& [waluta, kurs] : {std::pair{"EUR", 4.1452}, std::pair{"USD", 2.8996}})
    if (!t.JestWiersz(QStringLiteral("SELECT 1 FROM KREDYT_KURS_OFICJALNY WHERE WALUTA = :W"),
                      {{QStringLiteral("W"), waluta}}))
      db.execute(QStringLiteral("INSERT INTO KREDYT_KURS_OFICJALNY (WALUTA, KURS, DATA) VALUES (:W, :K, :D)"),
                 {{QStringLiteral("W"), waluta}, {QStringLiteral("K"), kurs}, {QStringLiteral("D"), wrzesien}});
  // One row of the interest-rate dictionary; the id is its lookup key, so a second run skips every
  // id already present.
  struct Stopa {
    int id;
    const char* nazwa;
    const char* waluta;
  };
  for (const Stopa& s : {Stopa{1, "WIBOR 1M", "PLN"}, Stopa{2, "WIBOR 3M", "PLN"}, Stopa{3, "WIBOR 6M", "PLN"},
                         Stopa{4, "EURIBOR1M", "EUR"}, Stopa{5, "EURIBOR3M", "EUR"}, Stopa{6, "EURIBOR6M", "EUR"}})
    if (!t.JestWiersz(QStringLiteral("SELECT 1 FROM KREDYT_S_SPROCENTOWA WHERE ID_STOPA_PROCENTOWA = :I"),
                      {{QStringLiteral("I"), s.id}}))
      db.execute(QStringLiteral("INSERT INTO KREDYT_S_SPROCENTOWA (ID_STOPA_PROCENTOWA, NAZWA_STOPA_PROCENTOWA, "
                                "WALUTA) VALUES (:I, :N, :W)"),
                 {{QStringLiteral("I"), s.id}, {QStringLiteral("N"), s.nazwa}, {QStringLiteral("W"), s.waluta}});
  // A single default rate row for rate id 1, written only when that id has no value yet.
  if (!t.JestWiersz(QStringLiteral("SELECT 1 FROM KREDYT_SPROCENTOWA WHERE ID_STOPA_PROCENTOWA = 1"), {}))
    db.execute(QStringLiteral("INSERT INTO KREDYT_SPROCENTOWA (ID_STOPA_PROCENTOWA, WARTOSC, DATA) VALUES (1, 4.61, "
                              ":D)"),
               {{QStringLiteral("D"), wrzesien}});
  // dlug goes into KWOTA_DLUGU; the names are UTF-16 literals so the Polish letters reach the
  // database through QString::fromUtf16 without any source-encoding step.
  struct Kategoria {
    int id;
    int dlug;
    const char16_t* nazwa;
  };
  for (const Kategoria& k : {Kategoria{1, 1, u"kredyt"}, Kategoria{2, 0, u"pożyczka udzielona"},
                             Kategoria{3, 1, u"pożyczka zaciągnięta"}, Kategoria{4, 0, u"leasing"},
                             Kategoria{5, 1, u"obligacje"}})
    if (!t.JestWiersz(QStringLiteral("SELECT 1 FROM KREDYT_KATEGORIA WHERE ID_KATEGORIA = :I"),
                      {{QStringLiteral("I"), k.id}}))
      db.execute(QStringLiteral("INSERT INTO KREDYT_KATEGORIA (ID_KATEGORIA, KWOTA_DLUGU, NAZWA) VALUES (:I, :D, :N)"),
                 {{QStringLiteral("I"), k.id}, {QStringLiteral("D"), k.dlug},
                  {QStringLiteral("N"), QString::fromUtf16(k.nazwa)}});
  // Nothing in this routine catches, so a failing statement leaves by an exception and the only
  // value it ever returns is 0.
  return 0;
}

int UtworzTabeleWskaznikowWPF() {
  db::Connection& db = GlownyModulDanych().DB;
  // The first table stands for the whole set: when it exists the routine returns 1 at once and
  // none of the other tables is checked or created.
  if (TNarzedziaAktualizacji(db).JestWiersz(
          QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'KX_WPF_ZESTAWY_WSKIND'")))
    return 1;
  // Each table comes before the foreign key and the key trigger that refer to it, and each
  // referenced table before the table that refers to it; KX_WPF_MODELE and KX_WPF_MODEL_WIERSZE
  // get no key trigger here.
  const QStringList polecenia = {
      QStringLiteral("CREATE TABLE KX_WPF_ZESTAWY_WSKIND (ID_ZWI INTEGER NOT NULL, NAZWA_ZESTAWU CHAR(252)%1, ROK "
                     "CHAR(4)%1, CONSTRAINT PK_KX_WPF_ZESTAWY_WSKIND PRIMARY KEY (ID_ZWI))")
          .arg(kWin1250),
      WyzwalaczKluczaDDL(QStringLiteral("TRIG_KX_WPF_ZESTAWY_WSKIND"), QStringLiteral("KX_WPF_ZESTAWY_WSKIND"),
                         QStringLiteral("ID_ZWI")),
      QStringLiteral("CREATE TABLE KX_WPF_WSKAZNIK_INDEKSOWY (ID_WI INTEGER NOT NULL, ID_ZWI INTEGER NOT NULL, "
                     "NAZWA_WSKAZNIKA VARCHAR(252)%1, WARTOSC_DOMYSLNA DOUBLE PRECISION, ROK_OD VARCHAR(4)%1, ROK_DO "
                     "VARCHAR(4)%1, OZNACZENIE VARCHAR(10)%1 NOT NULL, "
                     "CONSTRAINT PK_KX_WPF_WSKAZNIK_INDEKSOWY PRIMARY KEY (ID_WI))")
          .arg(kWin1250),
      QStringLiteral("ALTER TABLE KX_WPF_WSKAZNIK_INDEKSOWY ADD CONSTRAINT FK_KX_WPF_WSKAZNIK_INDEKSOW_1 FOREIGN KEY "
                     "(ID_ZWI) REFERENCES KX_WPF_ZESTAWY_WSKIND (ID_ZWI) ON UPDATE CASCADE ON DELETE CASCADE"),
      WyzwalaczKluczaDDL(QStringLiteral("TRIG_KX_WPF_WSKAZNIK_INDEKSOWY"), QStringLiteral("KX_WPF_WSKAZNIK_INDEKSOWY"),
                         QStringLiteral("ID_WI")),
      QStringLiteral("CREATE TABLE KX_WPF_WSKAZNIKI_ROCZNE (ID_WR INTEGER NOT NULL, ID_WI INTEGER NOT NULL, ROK "
                     "VARCHAR(4)%1, WARTOSC_WSKAZNIKA DOUBLE PRECISION, "
                     "CONSTRAINT PK_KX_WPF_WSKAZNIKI_ROCZNE PRIMARY KEY (ID_WR))")
          .arg(kWin1250),
      QStringLiteral("ALTER TABLE KX_WPF_WSKAZNIKI_ROCZNE ADD CONSTRAINT FK_KX_WPF_WSKAZNIKI_ROCZNE_1 FOREIGN KEY "
                     "(ID_WI) REFERENCES KX_WPF_WSKAZNIK_INDEKSOWY (ID_WI) ON UPDATE CASCADE ON DELETE CASCADE"),
      WyzwalaczKluczaDDL(QStringLiteral("TRIG_KX_WPF_WSKAZNIKI_ROCZNE"), QStringLiteral("KX_WPF_WSKAZNIKI_ROCZNE"),
                         QStringLiteral("ID_WR")),
      QStringLiteral("CREATE TABLE KX_WPF_MODELE (ID INTEGER NOT NULL, NAZWA VARCHAR(252)%1 NOT NULL, ROK INTEGER NOT "
                     "NULL, CONSTRAINT PK_KX_WPF_MODELE PRIMARY KEY (ID))")
          .arg(kWin1250),
      QStringLiteral("CREATE TABLE KX_WPF_MODEL_WIERSZE (ID INTEGER NOT NULL, ID_MODEL INTEGER NOT NULL, ID_WPF "
                     "VARCHAR(4)%1 NOT NULL, ID_OZNACZENIE VARCHAR(10)%1 NOT NULL, WPF_NAZWA VARCHAR(250)%1 NOT "
                     "NULL, WAGA_WSK DOUBLE PRECISION NOT NULL, CONSTRAINT PK_KX_WPF_MODEL_WIERSZE PRIMARY KEY (ID))")
          .arg(kWin1250),
      QStringLiteral("CREATE TABLE KX_WPF_MODEL_POZ (ID INTEGER NOT NULL, ID_WIERSZ INTEGER NOT NULL, ROK VARCHAR(4)%1 "
                     "NOT NULL, WSKAZNIK DOUBLE PRECISION NOT NULL, CONSTRAINT PK_KX_WPF_MODEL_POZ PRIMARY KEY (ID))")
          .arg(kWin1250),
      WyzwalaczKluczaDDL(QStringLiteral("TRIG_KX_WPF_MODEL_POZ_1"), QStringLiteral("KX_WPF_MODEL_POZ"),
                         QStringLiteral("ID")),
  };
  // The statements run in list order and the first failure stops the rest; they share one
  // transaction, so the commit keeps all of them together.
  try {
    for (const QString& p : polecenia) db.execute(p);
    db.commit();
    return 1;
  } catch (const std::exception&) {
    // Undoes the statements that ran before the failure, together with anything else still
    // uncommitted on this connection; only std::exception is caught, and any other exception
    // passes through unhandled.
    db.rollback();
    return 0;
  }
}

void PoszerzKolumnyZadan() {
  TKlepsydra klepsydra;
  try {
    TAktualizacjaBazy narzedzia(GlownyModulDanych());
    struct Kolumna {
      const char* nazwa;
      int dlugosc;
    };
    // Target lengths per column; a column may be widened only, never shortened.
    for (const Kolumna& k : {Kolumna{"NAZWA", 350}, Kolumna{"KOD_RADIX", 12}}) {
      const QString pole = QLatin1String(k.nazwa);
      // A column already at or beyond its target is left alone: NAZWA at 400 stays at 400, and a
      // run over an already widened table does nothing.
      if (narzedzia.Katalog().DlugoscPola(QStringLiteral("KX_ZADANIA"), pole) >= k.dlugosc) continue;
      ZmienZWidokami(narzedzia, QStringLiteral("KX_ZADANIA"),
                     QStringLiteral("ALTER TABLE KX_ZADANIA ALTER %1 TYPE VARCHAR(%2) CHARACTER SET WIN1250")
                         .arg(pole)
                         .arg(k.dlugosc));
      // The length is read again after the alteration; if it is still short, the AppError carries
      // the column's name in its place text and lands in the handler below like any other failure.
      if (narzedzia.Katalog().DlugoscPola(QStringLiteral("KX_ZADANIA"), pole) < k.dlugosc)
        throw AppError(QStringLiteral("dmMain-PoszerzKolumnyZadan-%1").arg(pole));
    }
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    // Shows the box first, then turns the failure into a silent abort, so the caller sees only the
    // abort and never the original exception.
    Util::PokazBlad(&e, QStringLiteral("dmMain-PoszerzKolumnyZadan-P1"),
                    QStringLiteral("Błąd w czasie zwiększania rozmiaru pól w tabeli zadań (#8462, #8454)."), false, true,
                    nullptr, QStringLiteral("BŁĄD"));
    throw SilentAbort();
  }
}

}  // namespace dmMain
