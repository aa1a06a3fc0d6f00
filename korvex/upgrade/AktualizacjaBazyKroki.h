#pragma once
#include <QString>

class TAktualizacjaBazy;

// Small tools the steps from 0.53 on share: each creates an object only when the catalogue
// lacks it, and commits it, so a step can run again over its own partial work.
namespace AktualizacjaBazyKroki {

// Catalogue entries inserted with their default rights, committed.
void WstawZPrawami(TAktualizacjaBazy& a, int pierwsza, int ostatnia);

bool UtworzIndeks(TAktualizacjaBazy& a, const QString& nazwa, const QString& ddl);
bool UtworzOgraniczenie(TAktualizacjaBazy& a, const QString& nazwa, const QString& ddl);
bool UtworzWyzwalacz(TAktualizacjaBazy& a, const QString& nazwa, const QString& ddl);
bool UtworzProcedure(TAktualizacjaBazy& a, const QString& nazwa, const QString& ddl);
bool UtworzGenerator(TAktualizacjaBazy& a, const QString& nazwa);
bool UtworzWyjatek(TAktualizacjaBazy& a, const QString& nazwa, const QString& tekst);
bool JestProcedura(TAktualizacjaBazy& a, const QString& nazwa);
bool JestIndeks(TAktualizacjaBazy& a, const QString& nazwa);

// Drops the view or procedure when it exists, committed.
void UsunWidok(TAktualizacjaBazy& a, const QString& nazwa);
void UsunProcedure(TAktualizacjaBazy& a, const QString& nazwa);

// A CONF row of the given IDPAR, inserted when no row has the code.
void WierszKonfiguracji(TAktualizacjaBazy& a, const QString& kod, int idpar, const QString& opis, int parnum);

// Length in bytes of a text column (characters in the single-byte set); -1 when missing.
int DlugoscPola(TAktualizacjaBazy& a, const QString& tabela, const QString& pole);

}  // namespace AktualizacjaBazyKroki
