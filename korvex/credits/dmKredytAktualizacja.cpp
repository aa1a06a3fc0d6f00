/*
 * Builds the credits' part of the database upgrade. The local helpers wrap TNarzedziaAktualizacji:
 * one turns a column list into a CREATE TABLE, the other pairs a generator with a key trigger.
 * UtworzTabeleOdmian lays down the variant, rate, change, repayment, tranche and bond tables in
 * that order. AktualizujTabeleKredytow runs it and then inserts dictionary rows whose numbers are
 * missing. Both open their tools with Zatwierdzanie::Wywolujacego, so nothing here commits.
 * ZarejestrujKrokiAktualizacji hands the step to ProceduryAktualizacji under its slot.
 */
#include "korvex/credits/dmKredytAktualizacja.h"

#include <QStringList>

#include "korvex/upgrade/AktualizacjaBazyProcedury.h"
#include "common/NarzedziaAktualizacji.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"

namespace dmKredyt {

namespace {

// The columns are joined with commas into one definition. A constraint can ride as the last list
// entry, as KREDYT_ODMIANA's primary key does. The table name is passed separately as well as
// inside the SQL.
void tabela(TNarzedziaAktualizacji& n, const QString& nazwa, const QStringList& kolumny) {
  n.UtworzTabele(nazwa, QStringLiteral("CREATE TABLE %1 (%2)").arg(nazwa, kolumny.join(QStringLiteral(", "))));
}

// The generator is created before the trigger that draws from it. The trigger's rule for when it
// assigns klucz is PrzypisanieKlucza::GdyNull.
void generatorIKlucz(TNarzedziaAktualizacji& n, const QString& generator, const QString& wyzwalacz,
                     const QString& tabela, const QString& klucz) {
  n.UtworzGenerator(generator);
  n.UtworzWyzwalaczKlucza(wyzwalacz, tabela, klucz, {.kiedy = PrzypisanieKlucza::GdyNull, .generator = generator});
}

// Appended to each character and text column definition, so every such column gets the WIN1250
// character set.
const QString kW = QStringLiteral(" CHARACTER SET WIN1250");

// The columns of the credit tables the variants copy (their types as the credit tables have them).
QStringList kolumnySzczegolow() {
  return {"DATA_ZACIAGNIECIA_ZOBOWIAZANIA DATE", "DATA_ROZPOCZECIA_SPLATY DATE", "DATA_ZAPADALNOSCI DATE",
          "LICZBA_RAT INTEGER", "ILOSC_RAT_ROCZNIE INTEGER", "MARZA DOUBLE PRECISION", "INNE_KOSZTY DOUBLE PRECISION",
          "ID_STOPA_PROCENTOWA INTEGER", "NR_UMOWY VARCHAR(25)" + kW, "NR_UCHWALY VARCHAR(25)" + kW,
          "KWOTA NUMERIC(18,4)", "WALUTA CHAR(3)" + kW, "KWOTA_PLN NUMERIC(18,4)", "OPIS BLOB SUB_TYPE 0 SEGMENT SIZE 80",
          // the details have no name of their own: the variant's NAZWA stands first
          "SPLATA_KONCOWA INTEGER", "KWOTA_UE NUMERIC(18,4)", "PROCENT_UE DOUBLE PRECISION",
          "DATA_ZAWARCIA_UMOWY DATE", "DNI_LICZENIE INTEGER", "DNI_ILE_ROCZNIE INTEGER", "DATA_SAME_ODSETKI DATE",
          "DATA_ODSETEK DATE", "MINIMALNA_WART_PROC NUMERIC(18,4)", "WSPOLCZYNNIK_WART_PROC NUMERIC(18,4)",
          "ILOSC_RAT_KAPITALU INTEGER", "DATA_KAPITALU DATE", "ROZDZIELENIE_SPLATY_KAPITALU INTEGER", "DATA_RAT DATE",
          "ROZDZIELENIE_SPLATY_RAT INTEGER"};
}

// Turns each name into a NUMERIC(18,4) definition. For example, {"KWOTA", "KWOTA_PLN"} gives
// "KWOTA NUMERIC(18,4)" and "KWOTA_PLN NUMERIC(18,4)".
QStringList kwoty(std::initializer_list<const char*> nazwy) {
  QStringList k;
  for (const char* n : nazwy) k << QLatin1String(n) + QStringLiteral(" NUMERIC(18,4)");
  return k;
}

}  // namespace

void UtworzTabeleOdmian(TdtmMain& dm) {
  // everything in the caller's transaction: the catalogue is read inside it, so that the objects
  // created here are seen before they are committed
  TNarzedziaAktualizacji n(dm.DB, TNarzedziaAktualizacji::Zatwierdzanie::Wywolujacego);
  // Prepended to each variant table, so the credit and variant IDs are its first two columns.
  const QStringList odmiana = {"ID_KREDYT INTEGER", "ID_ODMIANA INTEGER"};
  tabela(n, QStringLiteral("KREDYT_ODMIANA_KURS"),
         odmiana + QStringList{"KURS_KUPNA DOUBLE PRECISION", "KURS_SPRZEDAZY DOUBLE PRECISION", "DATA DATE"});
  // Columns follow the concatenation order: the IDs, KWOTA, WALUTA, KWOTA_PLN, KWOTA_UE, then TYP
  // to DATA.
  tabela(n, QStringLiteral("KREDYT_ODMIANA_ZMIANA"),
         odmiana + kwoty({"KWOTA"}) + QStringList{"WALUTA CHAR(3)" + kW} + kwoty({"KWOTA_PLN", "KWOTA_UE"}) +
             QStringList{"TYP INTEGER", "OPIS VARCHAR(250)" + kW, "STATUS INTEGER", "DATA DATE"});
  tabela(n, QStringLiteral("KREDYT_ODMIANA_OPROCENTOWANIE"),
         odmiana + QStringList{"WARTOSC_STOPY_PROCENTOWEJ DOUBLE PRECISION", "OPROCENTOWANIE DOUBLE PRECISION", "DATA DATE"});
  tabela(n, QStringLiteral("KREDYT_ODMIANA_SPLATA"),
         odmiana +
             kwoty({"KWOTA_DO_SPLATY", "KWOTA_PLN", "ODSETKI", "RATA", "SUMA", "ODSETKI_UE", "RATA_UE", "SUMA_UE",
                    "ODSETKI_PLN", "RATA_PLN", "KWOTA_POZOSTALYCH_KOSZTOW", "SUMA_PLN"}) +
             QStringList{"DATA DATE", "ROK CHAR(4)" + kW, "KWARTAL CHAR(1)" + kW, "AKTYWNY INTEGER DEFAULT 0",
                         "SPLATA_RAT INTEGER DEFAULT 1", "SPLATA_KAPITALU INTEGER DEFAULT 1"});
  // Unlike the other variant tables, here ID_KREDYT is NOT NULL.
  tabela(n, QStringLiteral("KREDYT_ODMIANA_TRANSZE"),
         QStringList{"ID_KREDYT INTEGER NOT NULL", "ID_ODMIANA INTEGER"} + kwoty({"KWOTA"}) +
             QStringList{"WALUTA CHAR(3)" + kW} + kwoty({"KWOTA_PLN", "KWOTA_UE"}) +
             QStringList{"DATA DATE", "DATA_PLANOWANA DATE", "STATUS INTEGER", "OPIS VARCHAR(250)" + kW});
  tabela(n, QStringLiteral("KREDYT_OBLIGACJE_SERIA"),
         QStringList{"ID_SERIA INTEGER NOT NULL", "ID_EMISJA INTEGER NOT NULL", "ID_KREDYT INTEGER NOT NULL",
                     "ID_ODMIANA INTEGER", "CENA_EMISYJNA NUMERIC(18,4)", "ILOSC INTEGER",
                     "WARTOSC_NOMINALNA NUMERIC(18,4)", "KWOTA NUMERIC(18,4)", "DATA_SERII DATE", "DATA_OD DATE",
                     "DATA_DO DATE", "NAZWA_SERII VARCHAR(250)" + kW});
  tabela(n, QStringLiteral("KREDYT_OBLIGACJE_EMISJA"),
         QStringList{"ID_EMISJA INTEGER NOT NULL", "GWARANT_EMISJI INTEGER", "AGENT_EMISJI INTEGER",
                     "CEL_EMISJI BLOB SUB_TYPE 0 SEGMENT SIZE 80", "KWOTA NUMERIC(18,4)", "ILOSC_SERII INTEGER",
                     "NAZWA_EMISJI VARCHAR(250)" + kW});
  // The key triggers are created after their tables, since each trigger is created for an existing
  // table.
  generatorIKlucz(n, QStringLiteral("GEN_KREDYT_EMISJA"), QStringLiteral("TRIGGER_KREDYT_EMISJA"),
                  QStringLiteral("KREDYT_OBLIGACJE_EMISJA"), QStringLiteral("ID_EMISJA"));
  generatorIKlucz(n, QStringLiteral("GEN_KREDYT_SERIA"), QStringLiteral("TRIGGER_KREDYT_SERIA"),
                  QStringLiteral("KREDYT_OBLIGACJE_SERIA"), QStringLiteral("ID_SERIA"));
  // The columns are the two IDs, NAZWA, the copied detail columns, then the composite key. The key
  // trigger fills only ID_ODMIANA, so ID_KREDYT must always be supplied.
  tabela(n, QStringLiteral("KREDYT_ODMIANA"),
         QStringList{"ID_KREDYT INTEGER NOT NULL", "ID_ODMIANA INTEGER NOT NULL", "NAZWA VARCHAR(100)" + kW} +
             kolumnySzczegolow() + QStringList{"CONSTRAINT PK_KREDYT_ODMIANA_1 PRIMARY KEY (ID_KREDYT, ID_ODMIANA)"});
  generatorIKlucz(n, QStringLiteral("GEN_KREDYT_ODMIANA"), QStringLiteral("TRIGGER_KREDYT_ODMIANA"),
                  QStringLiteral("KREDYT_ODMIANA"), QStringLiteral("ID_ODMIANA"));
  // The issue table may already exist without these two columns. They are added one by one rather
  // than placed in its CREATE list, which would not reach an existing table.
  const QString emisja = QStringLiteral("KREDYT_OBLIGACJE_EMISJA");
  n.DodajPole(emisja, QStringLiteral("NUMER_UCHWALY"), QStringLiteral("NUMER_UCHWALY VARCHAR(25)") + kW);
  n.DodajPole(emisja, QStringLiteral("DATA_UCHWALY"), QStringLiteral("DATA_UCHWALY DATE"));
}

int AktualizujTabeleKredytow(TdtmMain& dm) {
  UtworzTabeleOdmian(dm);
  db::Connection& db = dm.DB;
  // A second tool on the same connection, also not committing, so the inserts share the
  // transaction of the tables above.
  TNarzedziaAktualizacji n(db, TNarzedziaAktualizacji::Zatwierdzanie::Wywolujacego);
  // the dictionaries have no keys: a row is added only where its number is missing
  if (!n.JestWiersz(QStringLiteral("SELECT 1 FROM KREDYT_KATEGORIA WHERE ID_KATEGORIA = 7")))
    db.execute(QStringLiteral("INSERT INTO KREDYT_KATEGORIA (ID_KATEGORIA, NAZWA) VALUES (7, :N)"),
               {{QStringLiteral("N"), QStringLiteral("dług spłacany wydatkami")}});
  // Each pair is a rate ID and name. A rate is inserted with WALUTA 'PLN' only if its ID is
  // absent, and the name is bound as Latin-1.
  for (const auto& [id, nazwa] : {std::pair{7, "REDYSKONT"}, std::pair{8, "BONY SKAR"}})
    if (!n.JestWiersz(QStringLiteral("SELECT 1 FROM KREDYT_S_SPROCENTOWA WHERE ID_STOPA_PROCENTOWA = :I"),
                      {{QStringLiteral("I"), id}}))
      db.execute(QStringLiteral("INSERT INTO KREDYT_S_SPROCENTOWA (ID_STOPA_PROCENTOWA, NAZWA_STOPA_PROCENTOWA, WALUTA) "
                                "VALUES (:I, :N, 'PLN')"),
                 {{QStringLiteral("I"), id}, {QStringLiteral("N"), QLatin1String(nazwa)}});
  return 0;
}

void ZarejestrujKrokiAktualizacji() {
  // The registered callback returns nothing, so the lambda drops the step's result.
  ProceduryAktualizacji::Zarejestruj(ProceduryAktualizacji::AktualizujTabeleKredytow,
                                     [](TdtmMain& dm) { AktualizujTabeleKredytow(dm); });
}

}  // namespace dmKredyt
