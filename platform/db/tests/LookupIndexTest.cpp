// Lookup fields read their dataset through a key index: the values they give must stay those of a
// plain scan with the normal comparison, also after the lookup dataset's rows change or it opens
// again with other rows; and a detail linked by field lists to a closed master shows no rows.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include "platform/db/MemTable.h"

using db::FieldType;
using db::MemTable;

namespace {

// The plan by flow, chapter, date and task (any of them may be null) and its amount.
struct Plan {
  MemTable t;
  Plan() {
    t.addField(QStringLiteral("PRZEPLYW"), FieldType::String, 1);
    t.addField(QStringLiteral("ROZDZIAL"), FieldType::String, 5);
    t.addField(QStringLiteral("DATA"), FieldType::Date);
    t.addField(QStringLiteral("ID_ZADANIA"), FieldType::Integer);
    t.addField(QStringLiteral("PlanPoZ"), FieldType::Currency);
  }
  void wypelnij(int ziarno, int ile) {
    t.close();
    t.open();
    for (int i = 0; i < ile; ++i) t.appendRecord(wiersz(ziarno, i));
  }
  // Keys repeat and are sometimes null; the amount tells the row.
  static QVariantList wiersz(int ziarno, int i) {
    const int k = (i * 7 + ziarno) % 23;
    return {k % 5 == 0 ? QVariant() : QVariant(QString(QChar(u'D' + k % 3))), QStringLiteral("750%1").arg(k % 4, 2, 10, QChar(u'0')),
            k % 11 == 0 ? QVariant() : QVariant(QDate(2024, 1, 1 + k % 3)), k % 7 == 0 ? QVariant() : QVariant(k % 6),
            QString::number(ziarno * 1000 + i)};
  }
};

// What the lookup must give: the first visible row whose key fields equal the row's, by the normal
// comparison (a null key finds nothing).
QVariant Skan(MemTable& z, const QStringList& pola, const QVariantList& klucz) {
  for (const QVariant& v : klucz)
    if (v.isNull() || !v.isValid()) return {};
  for (int r = 0; r < z.rowCount(); ++r) {
    bool zgodny = true;
    for (int i = 0; zgodny && i < pola.size(); ++i) {
      const QVariant w = z.valueAt(r, z.fieldByName(pola[i]));
      zgodny = !w.isNull() && w == klucz[i];
    }
    if (zgodny) return z.valueAt(r, z.fieldByName(QStringLiteral("PlanPoZ")));
  }
  return {};
}

TEST(LookupIndex, LookupsGiveWhatAScanGives) {
  Plan plan;
  plan.wypelnij(1, 60);
  MemTable bo;
  for (const char* n : {"PRZEPLYW", "ROZDZIAL"}) bo.addField(QString::fromLatin1(n), FieldType::String, 5);
  bo.addField(QStringLiteral("DATA"), FieldType::Date);
  bo.addField(QStringLiteral("ID_ZADANIA"), FieldType::Integer);
  struct Klucz {
    const char* pole;
    QStringList pola;
  };
  const Klucz klucze[] = {{"PlanR", {"PRZEPLYW", "ROZDZIAL"}},
                          {"PlanData", {"DATA"}},
                          {"PlanZ", {"ID_ZADANIA"}},
                          {"PlanPelny", {"PRZEPLYW", "ROZDZIAL", "DATA", "ID_ZADANIA"}}};
  for (const Klucz& k : klucze)
    bo.addLookupField(QString::fromLatin1(k.pole), FieldType::Currency, 0, k.pola.join(u';'), &plan.t, k.pola.join(u';'),
                      QStringLiteral("PlanPoZ"));
  bo.open();
  for (int i = 0; i < 40; ++i) {
    QVariantList w = Plan::wiersz(3, i);
    w.removeLast();
    bo.appendRecord(w);
  }
  auto porownaj = [&](const char* etap) {
    SCOPED_TRACE(etap);
    int trafienia = 0;
    for (int r = 0; r < bo.rowCount(); ++r)
      for (const Klucz& k : klucze) {
        QVariantList klucz;
        for (const QString& p : k.pola) klucz << bo.valueAt(r, bo.fieldByName(p));
        const QVariant oczekiwana = Skan(plan.t, k.pola, klucz);
        const QVariant v = bo.valueAt(r, bo.fieldByName(QString::fromLatin1(k.pole)));
        EXPECT_EQ(v.isNull(), oczekiwana.isNull()) << k.pole << " row " << r;
        if (!oczekiwana.isNull()) {
          EXPECT_EQ(v.toString(), oczekiwana.toString()) << k.pole << " row " << r;
          ++trafienia;
        }
      }
    EXPECT_GT(trafienia, 20);  // the keys do meet
  };
  porownaj("first rows");

  // the lookup dataset's rows change: a new first match, a changed key, a deleted row
  plan.t.first();
  plan.t.insertRecord(Plan::wiersz(3, 5).mid(0, 4) << QStringLiteral("-1"));
  plan.t.last();
  plan.t.edit();
  plan.t.fieldByName(QStringLiteral("ROZDZIAL")).setAsString(QStringLiteral("75001"));
  plan.t.post();
  plan.t.first();
  plan.t.next();
  plan.t.remove();
  porownaj("rows changed");

  // a filter hides rows from the lookup as from the scan
  plan.t.setFilter(QStringLiteral("PRZEPLYW = 'E'"));
  plan.t.setFiltered(true);
  porownaj("filtered");
  plan.t.setFiltered(false);

  // opened again with other rows
  plan.wypelnij(2, 30);
  porownaj("reopened");
}

TEST(LookupIndex, DetailOfAClosedMasterShowsNoRowsAndFollowsWhenItOpens) {
  MemTable master, detail;
  detail.addField(QStringLiteral("ROZDZIAL"), FieldType::String, 5);
  detail.addField(QStringLiteral("PlanPoZ"), FieldType::Currency);
  detail.setMasterSource(&master, QStringLiteral("ROZDZIAL"), QStringLiteral("ROZDZIAL"));
  detail.open();
  detail.appendRecord({QStringLiteral("75023"), QStringLiteral("10")});
  detail.appendRecord({QStringLiteral("75095"), QStringLiteral("20")});
  EXPECT_EQ(detail.recordCount(), 0);
  // the master gets its fields only now, as a query does when it opens
  master.addField(QStringLiteral("ROZDZIAL"), FieldType::String, 5);
  master.open();
  master.appendRecord({QStringLiteral("75095")});
  master.first();
  ASSERT_EQ(detail.recordCount(), 1);
  EXPECT_EQ(detail.fieldByName(QStringLiteral("PlanPoZ")).asString(), QStringLiteral("20"));
  master.close();
  EXPECT_EQ(detail.recordCount(), 0);
}

}  // namespace
