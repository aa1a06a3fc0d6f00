/*
 * Recalculates position values and builds the task and paragraph lists that drive the
 * recalculation. Przelicz walks the positions table, either multiplying WARTOSC by a percentage or
 * replacing it with commitment summed per classification line, and then scales the
 * financing-source rows of the multiplied positions. The list functions run parameterised
 * statements, once per group or once with optional conditions.
 */
#include "korvex/budget/fmSzacowanieObliczenia.h"

#include <QHash>
#include <QSet>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Statement.h"

namespace {

// Joins trimmed fields so padded values match. Example: DZIAL " 600", ROZDZIAL "60014", PAR
// "4300", PAR4 "" and task 12 give "600|60014|4300||12".
QString kluczLiniiSzacowania(db::Dataset& ds) {
  auto s = [&](const char* f) { return ds.fieldByName(QString::fromLatin1(f)).asString().trimmed(); };
  return s("DZIAL") + QLatin1Char('|') + s("ROZDZIAL") + QLatin1Char('|') + s("PAR") + QLatin1Char('|') + s("PAR4") +
         QLatin1Char('|') + QString::number(ds.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger());
}

// The integer column of every row of the statement run once per group key.
QList<QVariant> kolumnaGrup(db::Connection& db, const QString& sql, const QList<int>& grupy) {
  QList<QVariant> out;
  // One statement is reused for every group and closed after each run before it is bound again.
  // Duplicates across groups are kept.
  db::Statement st(db, sql);
  for (int g : grupy) {
    st.setParam(QStringLiteral("ID"), g);
    st.execute();
    while (st.next()) out << st.value(0);
    st.close();
  }
  return out;
}

}  // namespace

namespace fmSzacowanie {

// Replaces the last character with a space and keeps the length. Example: "1,2," becomes "1,2 ".
// Empty input is returned as it is.
QString ObetnijPrzecinek(const QString& tekst) {
  if (tekst.isEmpty()) return tekst;
  QString t = tekst;
  t[t.size() - 1] = QLatin1Char(' ');
  return t;
}

void Przelicz(db::Dataset& tabela, db::Dataset* zaangazowanie, const QList<int>& zadania, const QStringList& paragrafy,
              bool wgZadan, bool wgParagrafow, int procent, bool zaangazowanieWybrane, db::Dataset* zrodla,
              QChar przeplywGrup) {
  // Example: procent 150 gives k = 1.5, so WARTOSC 200 becomes 300.
  const double k = procent / 100.0;
  QHash<QString, double> realizacja;
  // REALIZACJA is summed per line key, so several commitment rows of one line add up.
  if (zaangazowanieWybrane && zaangazowanie && zaangazowanie->isActive())
    for (zaangazowanie->first(); !zaangazowanie->eof(); zaangazowanie->next())
      realizacja[kluczLiniiSzacowania(*zaangazowanie)] +=
          zaangazowanie->fieldByName(QStringLiteral("REALIZACJA")).asFloat();
  const QSet<QString> pary(paragrafy.begin(), paragrafy.end());
  const QSet<int> zad(zadania.begin(), zadania.end());
  // Filters are switched off so every row is visited. They are restored afterwards, also before an
  // exception is rethrown.
  const bool filtrTabeli = tabela.isFiltered();
  const bool filtrZrodel = zrodla && zrodla->isFiltered();
  tabela.setFiltered(false);
  if (zrodla) zrodla->setFiltered(false);
  db::Field* klucz = tabela.findField(QStringLiteral("ID_PWYK_J_POZ"));
  QSet<int> pomnozone;  // keys whose sources follow the percent
  try {
    for (tabela.first(); !tabela.eof(); tabela.next()) {
      // In paragraph scope a row needs a listed PAR and the flow of the groups.
      if (wgParagrafow && (!pary.contains(tabela.fieldByName(QStringLiteral("PAR")).asString().trimmed()) ||
                           tabela.fieldByName(QStringLiteral("PRZEPLYW")).asString() != QString(przeplywGrup)))
        continue;
      if (wgZadan) {
        const int z = tabela.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger();
        // In task scope a row with task id 0 is always skipped.
        if (z == 0 || !zad.contains(z)) continue;
      }
      tabela.edit();
      db::Field& w = tabela.fieldByName(QStringLiteral("WARTOSC"));
      if (zaangazowanieWybrane) {
        // the register commits expenditure: a revenue line of the same classification gets none
        const bool wydatek = tabela.fieldByName(QStringLiteral("PRZEPLYW")).asString() == QLatin1String("W");
        w.setValue(wydatek ? realizacja.value(kluczLiniiSzacowania(tabela), 0.0) : 0.0);
      } else {
        w.setValue(w.asFloat() * k);
        // Only multiplied rows with a non-zero key are remembered. A commitment replacement leaves
        // the sources untouched.
        if (klucz && !klucz->isNull() && klucz->asInteger() != 0) pomnozone.insert(klucz->asInteger());
      }
      tabela.post();
    }
    if (zrodla && !pomnozone.isEmpty())
      for (zrodla->first(); !zrodla->eof(); zrodla->next()) {
        // Source rows link to positions through IDD.
        if (!pomnozone.contains(zrodla->fieldByName(QStringLiteral("IDD")).asInteger())) continue;
        zrodla->edit();
        db::Field& w = zrodla->fieldByName(QStringLiteral("WYKONANIE"));
        w.setValue(w.asFloat() * k);
        zrodla->post();
      }
  } catch (...) {
    tabela.setFiltered(filtrTabeli);
    if (zrodla) zrodla->setFiltered(filtrZrodel);
    throw;
  }
  tabela.setFiltered(filtrTabeli);
  // The cursor goes back to the first row, and the sources are refreshed after their filter is
  // restored.
  tabela.first();
  if (zrodla) {
    zrodla->setFiltered(filtrZrodel);
    zrodla->refresh();
  }
}

QStringList ListaParagrafow(db::Connection& db, const QList<int>& grupy) {
  QStringList out;
  for (const QVariant& v :
       kolumnaGrup(db, QStringLiteral("select PAR from KX_GRUPY_PAR where ID_GRPAR = :ID"), grupy))
    out << v.toString().trimmed();
  return out;
}

QList<int> ListaZadanGrup(db::Connection& db, const QList<int>& grupy) {
  QList<int> out;
  for (const QVariant& v :
       kolumnaGrup(db, QStringLiteral("select ID_ZADANIA from KX_GRUPY_Z grz where ID_GRZ = :ID"), grupy))
    out << v.toInt();
  return out;
}

// An empty rodzaj adds no RODZAJ condition. wpi adds STATUS_WPI=1.
QList<int> ListaZadanWgRodzaju(db::Connection& db, const QString& przeplyw, const QString& rodzaj, bool wpi) {
  QString sql = QStringLiteral("select ID_ZADANIA from KX_ZADANIA where PRZEPLYW=:PRZEPLYW ");
  if (!rodzaj.isEmpty()) sql += QStringLiteral("and RODZAJ=:RODZAJ ");
  if (wpi) sql += QStringLiteral("and STATUS_WPI=1 ");
  db::Statement st(db, sql);
  st.setParam(QStringLiteral("PRZEPLYW"), przeplyw);
  if (!rodzaj.isEmpty()) st.setParam(QStringLiteral("RODZAJ"), rodzaj);
  st.execute();
  QList<int> out;
  while (st.next()) out << st.value(0).toInt();
  return out;
}

}  // namespace fmSzacowanie
