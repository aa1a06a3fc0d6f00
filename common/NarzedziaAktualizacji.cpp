/*
 * Builds and runs the schema steps of an update on one connection. Existence tests for tables,
 * columns, triggers, generators, constraints, procedures, indexes and exceptions go through a
 * catalogue that is opened on first use. The Utworz and Dodaj methods run their DDL only when that
 * test says the object is missing. WyzwalaczKluczaDDL writes a before-insert trigger that fills a
 * key from a generator, in one of three layouts. The commit mode given to the constructor decides
 * whether each DDL is committed at once and how column tests are answered.
 */
#include "common/NarzedziaAktualizacji.h"

#include "common/ApdejtDane.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/sys/AppError.h"

namespace {

}  // namespace

// Example: GdyNullLubZero with nawiasy, the script layout and no quoting, for column ID, gives the
// condition "(new.ID is null) or (new.ID = 0)". With Zawsze the condition stays empty, so the body
// is the bare assignment with no if.
QString WyzwalaczKluczaDDL(const QString& wyzwalacz, const QString& tabela, const QString& kolumna,
                           const OpcjeKlucza& o) {
  // Only keywords pass through s(), so identifiers keep their case in every layout.
  const bool skrypt = o.zapis == ZapisWyzwalacza::Skrypt;
  // keywords: the script layout writes them in lower case
  auto s = [skrypt](const char* slowa) {
    const QString t = QLatin1String(slowa);
    return skrypt ? t.toLower() : t;
  };
  // Identifiers are quoted only when o.cudzyslow is set; otherwise they are written exactly as
  // given.
  auto nazwa = [&o](const QString& n) { return o.cudzyslow ? db::SqlText::quotedIdentifier(n) : n; };
  const QString klucz = s("NEW.") + nazwa(kolumna);
  QString warunek;
  switch (o.kiedy) {
    case PrzypisanieKlucza::Zawsze: break;
    case PrzypisanieKlucza::GdyNull: warunek = klucz + s(" IS NULL"); break;
    case PrzypisanieKlucza::GdyZero: warunek = klucz + QStringLiteral(" = 0"); break;
    case PrzypisanieKlucza::GdyNullLubZero: {
      const QString brak = klucz + s(" IS NULL"), zero = klucz + QStringLiteral(" = 0");
      warunek = o.nawiasy ? QLatin1Char('(') + brak + QStringLiteral(") ") + s("OR") + QStringLiteral(" (") + zero +
                                QLatin1Char(')')
                          : brak + QLatin1Char(' ') + s("OR") + QLatin1Char(' ') + zero;
      break;
    }
  }
  // Each firing takes the next value from the generator, a step of 1.
  const QString przypisanie = klucz + QStringLiteral(" = ") + s("GEN_ID(") + nazwa(o.generator) + QStringLiteral(", 1);");
  const QString naglowek = s(o.utworzLubZmien ? "CREATE OR ALTER TRIGGER " : "CREATE TRIGGER ") + nazwa(wyzwalacz) +
                           s(" FOR ") + nazwa(tabela);
  // The POSITION number orders this trigger among the table's other triggers; WstawienieLubZmiana
  // also fires it on update.
  const QString kiedy = s("ACTIVE BEFORE INSERT") +
                        (o.zdarzenie == ZdarzenieKlucza::WstawienieLubZmiana ? s(" OR UPDATE") : QString()) +
                        s(" POSITION ") + QString::number(o.pozycja);
  // Script layout: the header and timing are on separate lines, then as/begin/end on lines of
  // their own, with the body indented and the if body on its own line.
  if (skrypt) {
    const QString cialo = warunek.isEmpty() ? QStringLiteral("  ") + przypisanie
                                            : QStringLiteral("  if (%1) then\n    %2").arg(warunek, przypisanie);
    return naglowek + QLatin1Char('\n') + kiedy + QStringLiteral("\nas\nbegin\n") + cialo + QStringLiteral("\nend");
  }
  const QString cialo = warunek.isEmpty() ? przypisanie : QStringLiteral("IF (%1) THEN %2").arg(warunek, przypisanie);
  // Wiersze keeps the header on one line with the body alone between BEGIN and END; any other
  // layout writes everything on a single line.
  if (o.zapis == ZapisWyzwalacza::Wiersze)
    return naglowek + QLatin1Char(' ') + kiedy + QStringLiteral(" AS\nBEGIN\n  ") + cialo + QStringLiteral("\nEND");
  return naglowek + QLatin1Char(' ') + kiedy + QStringLiteral(" AS BEGIN ") + cialo + QStringLiteral(" END");
}

// ---------------------------------------------------------------- the tools

TNarzedziaAktualizacji::TNarzedziaAktualizacji(db::Connection& polaczenie, Zatwierdzanie zatwierdzanie)
    : db_(polaczenie), zatwierdzanie_(zatwierdzanie) {}

TNarzedziaAktualizacji::~TNarzedziaAktualizacji() = default;

// The catalogue is stored only after OtworzWszystkoLubZglos returns, so when opening throws,
// katalog_ stays empty and the next test tries again.
TApdejtDane& TNarzedziaAktualizacji::Katalog() {
  if (!katalog_) {
    auto k = std::make_unique<TApdejtDane>(db_);
    k->ZatwierdzPrzedTestem = zatwierdzanie_ == Zatwierdzanie::KazdyObiekt;
    k->OtworzWszystkoLubZglos();
    katalog_ = std::move(k);
  }
  return *katalog_;
}

void TNarzedziaAktualizacji::ZamknijKatalog() { katalog_.reset(); }

void TNarzedziaAktualizacji::Wykonaj(const QString& sql, const QVariantMap& parametry) { db_.execute(sql, parametry); }

QVariant TNarzedziaAktualizacji::Wartosc(const QString& sql, const QVariantMap& parametry) {
  return db_.value(sql, parametry);
}

// A row counts as found only when the first value is valid and not null, so a query whose first
// column is NULL reads as no row.
bool TNarzedziaAktualizacji::JestWiersz(const QString& sql, const QVariantMap& parametry) {
  const QVariant v = Wartosc(sql, parametry);
  return v.isValid() && !v.isNull();
}

void TNarzedziaAktualizacji::Zatwierdz() { db_.commit(); }

// The catalogue is dropped first and the connection parameters copied before close, so the
// connection reopens with the same parameters and the next test builds a fresh catalogue.
void TNarzedziaAktualizacji::PolaczPonownie() {
  katalog_.reset();
  const db::ConnectParams parametry = db_.params();
  db_.close();
  db_.open(parametry);
}

// In KazdyObiekt mode every object is committed as soon as it is made; otherwise the caller
// commits.
void TNarzedziaAktualizacji::wykonajDDL(const QString& ddl, const QVariantMap& parametry) {
  db_.execute(ddl, parametry);
  if (zatwierdzanie_ == Zatwierdzanie::KazdyObiekt) db_.commit();
}

// ---------------------------------------------------------------- catalogue tests

bool TNarzedziaAktualizacji::JestTabela(const QString& nazwa) { return Katalog().IstniejeTabela2(nazwa); }

bool TNarzedziaAktualizacji::JestPole(const QString& tabela, const QString& pole) {
  // a table created in the open transaction is known to the catalogue rows only
  if (zatwierdzanie_ == Zatwierdzanie::Wywolujacego) return Katalog().DlugoscPola(tabela, pole) >= 0;
  // Once the catalogue has reported itself blocked, the test throws instead of returning false, so
  // DodajPole never tries ALTER TABLE on a table whose columns could not be read.
  const bool jest = Katalog().IstniejePole(tabela, pole);
  if (Katalog().Zablokowany()) throw AppError(QStringLiteral("Nie można odczytać kolumn tabeli %1.").arg(tabela));
  return jest;
}

bool TNarzedziaAktualizacji::JestWyzwalacz(const QString& nazwa) { return Katalog().IstniejeWyzwalacz(nazwa); }
bool TNarzedziaAktualizacji::JestGenerator(const QString& nazwa) { return Katalog().IstniejeGenerator(nazwa); }
bool TNarzedziaAktualizacji::JestOgraniczenie(const QString& nazwa) { return Katalog().IstniejeOgraniczenie(nazwa); }
bool TNarzedziaAktualizacji::JestProcedura(const QString& nazwa) { return Katalog().IstniejeProcedura(nazwa); }
bool TNarzedziaAktualizacji::JestIndeks(const QString& nazwa) { return Katalog().IstniejeIndeks(nazwa); }
bool TNarzedziaAktualizacji::JestWyjatek(const QString& nazwa) { return Katalog().IstniejeWyjatek(nazwa); }

int TNarzedziaAktualizacji::DlugoscPola(const QString& tabela, const QString& pole) {
  return Katalog().DlugoscPola(tabela, pole);
}

// ---------------------------------------------------------------- created when missing

bool TNarzedziaAktualizacji::UtworzGdyBrak(bool jest, const QString& ddl) {
  // Returns true only when the DDL was run; a DDL failure propagates.
  if (jest) return false;
  wykonajDDL(ddl);
  return true;
}

bool TNarzedziaAktualizacji::UtworzTabele(const QString& tabela, const QString& ddl) {
  return UtworzGdyBrak(JestTabela(tabela), ddl);
}

bool TNarzedziaAktualizacji::DodajPole(const QString& tabela, const QString& pole, const QString& definicja) {
  // pole serves only the test; definicja must name the column itself, as in "NOTE VARCHAR(40)".
  return UtworzGdyBrak(JestPole(tabela, pole), QStringLiteral("ALTER TABLE %1 ADD %2").arg(tabela, definicja));
}

bool TNarzedziaAktualizacji::UtworzIndeks(const QString& nazwa, const QString& ddl) {
  return UtworzGdyBrak(JestIndeks(nazwa), ddl);
}

bool TNarzedziaAktualizacji::UtworzOgraniczenie(const QString& nazwa, const QString& ddl) {
  return UtworzGdyBrak(JestOgraniczenie(nazwa), ddl);
}

bool TNarzedziaAktualizacji::UtworzWyzwalacz(const QString& nazwa, const QString& ddl) {
  return UtworzGdyBrak(JestWyzwalacz(nazwa), ddl);
}

bool TNarzedziaAktualizacji::UtworzProcedure(const QString& nazwa, const QString& ddl) {
  return UtworzGdyBrak(JestProcedura(nazwa), ddl);
}

bool TNarzedziaAktualizacji::UtworzGenerator(const QString& nazwa) {
  return UtworzGdyBrak(JestGenerator(nazwa), QStringLiteral("CREATE GENERATOR %1").arg(nazwa));
}

bool TNarzedziaAktualizacji::PodniesGenerator(const QString& generator, const QString& tabela,
                                              const QString& kolumna, int zapas) {
  // Example: MAX = 120 and zapas = 10 give the target 130. A generator already at 130 or more is
  // left alone; otherwise it is set to 130. An empty table (NULL) or a maximum of 0 or less
  // returns false.
  const QVariant najwyzszy = Wartosc(QStringLiteral("SELECT MAX(%1) FROM %2").arg(kolumna, tabela));
  if (najwyzszy.isNull() || najwyzszy.toLongLong() <= 0) return false;
  const qint64 cel = najwyzszy.toLongLong() + zapas;
  if (Wartosc(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(generator)).toLongLong() >= cel) return false;
  Wykonaj(QStringLiteral("SET GENERATOR %1 TO %2").arg(generator).arg(cel));
  return true;
}

bool TNarzedziaAktualizacji::UtworzWyjatek(const QString& nazwa, const QString& tekst) {
  // Apostrophes are doubled, so the text it's is written as 'it''s' inside the statement.
  QString t = tekst;
  return UtworzGdyBrak(JestWyjatek(nazwa), QStringLiteral("CREATE EXCEPTION %1 '%2'")
                                               .arg(nazwa, t.replace(QLatin1Char('\''), QLatin1String("''"))));
}

bool TNarzedziaAktualizacji::UtworzWyzwalaczKlucza(const QString& wyzwalacz, const QString& tabela,
                                                   const QString& kolumna, const OpcjeKlucza& opcje) {
  return UtworzGdyBrak(JestWyzwalacz(wyzwalacz), WyzwalaczKluczaDDL(wyzwalacz, tabela, kolumna, opcje));
}

void TNarzedziaAktualizacji::WierszKonfiguracji(const QString& kod, const QString& opis, const QVariant& parnum,
                                                const QVariant& parstr, int idpar) {
  // Inserts only when no row with that KOD exists. An invalid parnum or parstr is stored as a
  // typed NULL, and the insert goes through wykonajDDL, so KazdyObiekt commits it.
  if (JestWiersz(QStringLiteral("SELECT 1 FROM CONF WHERE KOD = :KOD"), {{QStringLiteral("KOD"), kod}})) return;
  wykonajDDL(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM, PARSTR) VALUES (:KOD, :IDPAR, :OPIS, :PARNUM, "
                            ":PARSTR)"),
             {{QStringLiteral("KOD"), kod},
              {QStringLiteral("IDPAR"), idpar},
              {QStringLiteral("OPIS"), opis},
              {QStringLiteral("PARNUM"), parnum.isValid() ? parnum : QVariant(QMetaType::fromType<int>())},
              {QStringLiteral("PARSTR"), parstr.isValid() ? parstr : QVariant(QMetaType::fromType<QString>())}});
}

// A view is looked up with the same test as a table before it is dropped.
void TNarzedziaAktualizacji::UsunWidok(const QString& nazwa) {
  if (JestTabela(nazwa)) wykonajDDL(QStringLiteral("DROP VIEW %1").arg(nazwa));
}

void TNarzedziaAktualizacji::UsunProcedure(const QString& nazwa) {
  if (JestProcedura(nazwa)) wykonajDDL(QStringLiteral("DROP PROCEDURE %1").arg(nazwa));
}

// Runs the DDL only when the object is missing, then tests again and throws AppError carrying
// miejsce if it still does not exist.
void TNarzedziaAktualizacji::Zapewnij(const std::function<bool()>& jest, const QString& ddl, const QString& miejsce) {
  if (jest()) return;
  wykonajDDL(ddl);
  if (!jest()) throw AppError(miejsce);
}

// Always runs the DDL, even over an existing object, then throws AppError with miejsce when the
// test afterwards fails.
void TNarzedziaAktualizacji::Zastap(const std::function<bool()>& jest, const QString& ddl, const QString& miejsce) {
  wykonajDDL(ddl);
  if (!jest()) throw AppError(miejsce);
}
