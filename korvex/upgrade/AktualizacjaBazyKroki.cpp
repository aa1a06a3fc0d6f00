/*
 * Helpers that let upgrade steps make or drop schema objects only when needed: each Utworz* asks
 * the catalogue whether the named object exists and hands that answer to utworz, which runs the
 * DDL and commits only when the object is absent. The Usun* helpers drop and commit only an
 * existing object. Because each change is committed at once, a step stopped midway can run again
 * and skip what it already made.
 */
#include "korvex/upgrade/AktualizacjaBazyKroki.h"
#include "korvex/upgrade/UprawnieniaAktualizacji.h"

#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/shell/dtmMain.h"

namespace AktualizacjaBazyKroki {

namespace {

// Returns true only when it ran and committed the DDL; false means the object was there and
// nothing ran.
bool utworz(TAktualizacjaBazy& a, bool jest, const QString& ddl) {
  if (jest) return false;
  a.Wykonaj(ddl);
  a.Zatwierdz();
  return true;
}

}  // namespace

// Menu functions go in before their default rights, and one commit covers both.
void WstawZPrawami(TAktualizacjaBazy& a, int pierwsza, int ostatnia) {
  UprawnieniaAktualizacji::WstawFunkcjeMenu(a.dm, pierwsza, ostatnia);
  UprawnieniaAktualizacji::UstawDomyslnePrawa(a.dm, pierwsza, ostatnia);
  a.Zatwierdz();
}

bool JestProcedura(TAktualizacjaBazy& a, const QString& nazwa) { return a.Katalog().IstniejeProcedura(nazwa); }

bool JestIndeks(TAktualizacjaBazy& a, const QString& nazwa) { return a.Katalog().IstniejeIndeks(nazwa); }

bool UtworzIndeks(TAktualizacjaBazy& a, const QString& nazwa, const QString& ddl) {
  return utworz(a, JestIndeks(a, nazwa), ddl);
}

bool UtworzOgraniczenie(TAktualizacjaBazy& a, const QString& nazwa, const QString& ddl) {
  return utworz(a, a.JestOgraniczenie(nazwa), ddl);
}

bool UtworzWyzwalacz(TAktualizacjaBazy& a, const QString& nazwa, const QString& ddl) {
  return utworz(a, a.JestWyzwalacz(nazwa), ddl);
}

bool UtworzProcedure(TAktualizacjaBazy& a, const QString& nazwa, const QString& ddl) {
  return utworz(a, JestProcedura(a, nazwa), ddl);
}

bool UtworzGenerator(TAktualizacjaBazy& a, const QString& nazwa) {
  return utworz(a, a.JestGenerator(nazwa), QStringLiteral("CREATE GENERATOR %1").arg(nazwa));
}

// The text is copied so its quotes can be doubled for the SQL literal, e.g. it's becomes it''s;
// the name goes in unquoted.
bool UtworzWyjatek(TAktualizacjaBazy& a, const QString& nazwa, const QString& tekst) {
  QString t = tekst;
  return utworz(a, a.Katalog().IstniejeWyjatek(nazwa),
                QStringLiteral("CREATE EXCEPTION %1 '%2'").arg(nazwa, t.replace(QLatin1Char('\''), QLatin1String("''"))));
}

void UsunWidok(TAktualizacjaBazy& a, const QString& nazwa) {
  if (!a.JestTabela(nazwa)) return;
  a.Wykonaj(QStringLiteral("DROP VIEW %1").arg(nazwa));
  a.Zatwierdz();
}

void UsunProcedure(TAktualizacjaBazy& a, const QString& nazwa) {
  if (!JestProcedura(a, nazwa)) return;
  a.Wykonaj(QStringLiteral("DROP PROCEDURE %1").arg(nazwa));
  a.Zatwierdz();
}

void WierszKonfiguracji(TAktualizacjaBazy& a, const QString& kod, int idpar, const QString& opis, int parnum) {
  // A row already holding the code is left untouched, so a later call with another IDPAR, OPIS or
  // PARNUM changes nothing.
  if (a.JestWiersz(QStringLiteral("SELECT 1 FROM CONF WHERE KOD = :KOD"), Parametry({{"KOD", kod}}))) return;
  a.Wykonaj(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) VALUES (:KOD, :IDPAR, :OPIS, :PARNUM)"),
            Parametry({{"KOD", kod}, {"IDPAR", idpar}, {"OPIS", opis}, {"PARNUM", parnum}}));
  a.Zatwierdz();
}

int DlugoscPola(TAktualizacjaBazy& a, const QString& tabela, const QString& pole) {
  return a.Katalog().DlugoscPola(tabela, pole);
}

}  // namespace AktualizacjaBazyKroki
