/*
 * Builds in-memory rows tables for forecast tests and reads them back. The constructor lays out
 * the dictionary's fixed fields, then one currency field per page column. It then opens the table,
 * which the other members work on. wiersz appends a row in call order, ustaw and ustawWszedzie
 * edit amounts of a row found by ID_ALIAS, and wartosc and pusta look them up. Wykonanie hands the
 * same kind of table and its columns to the execution-data interface.
 */
#include "WierszeWPF.h"

#include <gtest/gtest.h>

namespace wpftest {

// The text must be one Currency::parse accepts, since its result is dereferenced as is.
Currency kw(const char* kwota) { return *Currency::parse(QString::fromLatin1(kwota)); }

Wiersze::Wiersze(const QStringList& k) : kolumny(k) {
  using db::FieldType;
  t.addField(QStringLiteral("ID"), FieldType::String, 4);
  t.addField(QStringLiteral("ID_ALIAS"), FieldType::String, 4);
  t.addField(QStringLiteral("KOLEJ"), FieldType::Integer);
  t.addField(QStringLiteral("PARENT"), FieldType::Integer);
  t.addField(QStringLiteral("SUMA"), FieldType::Integer);
  t.addField(QStringLiteral("VERALG"), FieldType::Integer);
  t.addField(QStringLiteral("CZY_ZAOKRAGLAJ"), FieldType::String, 1);
  for (const char* p : {"AUTOSUMA", "AUTOSUMA_W"}) t.addField(QLatin1String(p), FieldType::Memo);
  for (const char* p : {"AUTOSUMA_TYP", "AUTOSUMA_EXCEPTNOLOCK", "AUTOSUMA_TYP_W", "AUTOSUMA_EXCEPTNOLOCK_W"})
    t.addField(QLatin1String(p), FieldType::Integer);
  // The page columns come after the fixed fields, in the order given, so field names must not
  // clash with the fixed ones.
  for (const QString& p : kolumny) t.addField(p, FieldType::Currency);
  t.addIndex(QStringLiteral("PK"), QStringLiteral("ID"), true);
  t.open();
}

void Wiersze::wiersz(const QString& kod, const QString& wzor, int typ, int poBledzie, const QString& zaokraglaj,
                     int veralg) {
  t.append();
  t.fieldByName(QStringLiteral("ID")).setValue(kod);
  t.fieldByName(QStringLiteral("ID_ALIAS")).setValue(kod);
  // KOLEJ is taken from the record count at append time, so rows are ordered as wiersz is called.
  t.fieldByName(QStringLiteral("KOLEJ")).setValue(t.recordCount() + 1);
  t.fieldByName(QStringLiteral("VERALG")).setValue(veralg);
  t.fieldByName(QStringLiteral("CZY_ZAOKRAGLAJ")).setValue(zaokraglaj);
  // With no formula the autosum fields stay null and typ and poBledzie are ignored.
  if (!wzor.isEmpty()) {
    for (const char* p : {"AUTOSUMA", "AUTOSUMA_W"}) t.fieldByName(QLatin1String(p)).setValue(wzor);
    for (const char* p : {"AUTOSUMA_TYP", "AUTOSUMA_TYP_W"}) t.fieldByName(QLatin1String(p)).setValue(typ);
    for (const char* p : {"AUTOSUMA_EXCEPTNOLOCK", "AUTOSUMA_EXCEPTNOLOCK_W"})
      t.fieldByName(QLatin1String(p)).setValue(poBledzie);
  }
  t.post();
}

void Wiersze::ustaw(const QString& kod, const QString& pole, Currency kwota) {
  // In a void helper, ASSERT_TRUE returns from ustaw on an unknown code, so nothing is edited, and
  // the failure names the code.
  ASSERT_TRUE(t.locate(QStringLiteral("ID_ALIAS"), kod)) << qPrintable(kod);
  t.edit();
  t.fieldByName(pole).setValue(QVariant::fromValue(kwota));
  t.post();
}

void Wiersze::ustawWszedzie(const QString& kod, Currency kwota) {
  for (const QString& p : kolumny) ustaw(kod, p, kwota);
}

Currency Wiersze::wartosc(const QString& kod, const QString& pole) {
  const QVariant v = t.lookup(QStringLiteral("ID_ALIAS"), kod, pole);
  // A null field reads as a default Currency, so an empty cell and a default amount look alike
  // here; pusta tells them apart.
  return v.isNull() ? Currency() : v.value<Currency>();
}

bool Wiersze::pusta(const QString& kod, const QString& pole) {
  return t.lookup(QStringLiteral("ID_ALIAS"), kod, pole).isNull();
}

// wiersze is built before kolumny is set, so the lambda reads the parameter k, taking each
// column's Pole in order as field names.
Wykonanie::Wykonanie(const QVector<TKolumnaWykonania>& k)
    : wiersze([&] {
        QStringList p;
        for (const TKolumnaWykonania& c : k) p << c.Pole;
        return p;
      }()),
      kolumny(k) {}

}  // namespace wpftest
