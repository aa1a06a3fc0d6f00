/*
 * Builds and runs stored SQL statements for the forecast. MakraWykonania and MakraPrognozy replace
 * macro tokens, ignoring case, with quoted years and dates or plain numbers. Wartosc runs the
 * resulting text as a single read-only SELECT and turns the first row's value into Currency. No
 * step here escapes or checks the substituted text beyond these conversions.
 */
#include "korvex/forecast/WPFzapytanie.h"

#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/AppError.h"

namespace WPFzapytanie {

namespace {

QString zamien(QString sql, const QString& makro, const QString& wartosc) {
  return sql.replace(makro, wartosc, Qt::CaseInsensitive);
}

QString wApostrofach(const QString& t) { return QLatin1Char('\'') + t + QLatin1Char('\''); }

}  // namespace

QString DataSQL(const QDate& d) { return wApostrofach(d.toString(QStringLiteral("yyyy-MM-dd"))); }

// A missing row, an empty row or a NULL value gives a default-constructed Currency. The value is
// taken as Currency when it already has that type, otherwise parsed from its trimmed text, and
// only then read as a double.
Currency Wartosc(db::Connection& conn, const QString& sql) {
  // a transaction of its own that cannot write: a stored statement never changes data
  db::Transaction tra(conn, db::TransactionOptions{true, true, false});
  db::Statement st(conn, &tra);
  st.prepare(sql);
  if (st.kind() != db::StatementKind::Select)
    throw AppError(QStringLiteral("Dozwolone jest jedynie pojedyncze zapytanie SELECT."));
  st.execute();
  Currency wynik;
  if (st.next() && st.columnCount() > 0) {
    // The column named WARTOSC wins; without it the first column is used.
    int i = st.columnIndex(QStringLiteral("WARTOSC"));
    if (i < 0) i = 0;
    if (!st.isNull(i)) {
      const QVariant v = st.value(i);
      if (v.metaType() == QMetaType::fromType<Currency>())
        wynik = v.value<Currency>();
      else if (const auto k = Currency::parse(v.toString().trimmed()))
        wynik = *k;
      else
        wynik = Currency::fromDouble(v.toDouble());
    }
  }
  st.close();
  tra.commit();
  return wynik;
}

QString MakraWykonania(const QString& sql, const TMakraWykonania& m, bool bazaWendaro) {
  const QString rok = QString::number(m.Rok);
  // With bazaWendaro the year keeps two digits, so 2024 becomes '24'.
  QString s = zamien(sql, QStringLiteral("#rok#"), wApostrofach(bazaWendaro ? rok.right(2) : rok));
  // #data# is filled only when month and day are positive, without zero padding: 2024, 3, 5 gives
  // '2024-3-5'.
  if (!bazaWendaro && m.Miesiac > 0 && m.Dzien > 0)
    s = zamien(s, QStringLiteral("#data#"),
               wApostrofach(QStringLiteral("%1-%2-%3").arg(m.Rok).arg(m.Miesiac).arg(m.Dzien)));
  s = zamien(s, QStringLiteral("#ID_UCHWALY#"), QString::number(m.IdUchwaly));
  s = zamien(s, QStringLiteral("#ROK-01-01#"), wApostrofach(rok + QStringLiteral("-01-01")));
  s = zamien(s, QStringLiteral("#ROK-12-31#"), wApostrofach(rok + QStringLiteral("-12-31")));
  s = zamien(s, QStringLiteral("#ROK-09-30#"), wApostrofach(rok + QStringLiteral("-09-30")));
  // An invalid date leaves #DataUWPF# in the text.
  if (m.DataUWPF.isValid()) s = zamien(s, QStringLiteral("#DataUWPF#"), DataSQL(m.DataUWPF));
  return s;
}

QString MakraPrognozy(const QString& sql, const TMakraPrognozy& m) {
  QString s = zamien(sql, QStringLiteral("#idUchwaly#"), QString::number(m.IdUchwaly));
  s = zamien(s, QStringLiteral("#dataU#"), DataSQL(m.DataU));
  s = zamien(s, QStringLiteral("#DataURok#"), wApostrofach(QString::number(m.DataU.year())));
  s = zamien(s, QStringLiteral("#DataUPoczatekRoku#"), DataSQL(QDate(m.DataU.year(), 1, 1)));
  s = zamien(s, QStringLiteral("#rok#"), wApostrofach(QString::number(m.Rok)));
  // ROKB is four digits; anything else would be pasted into the text
  bool liczba = false;
  // A RokB such as "20x4" fails to parse, so the macro gets 0.
  m.RokB.trimmed().toInt(&liczba);
  s = zamien(s, QStringLiteral("#RokB#"), liczba ? m.RokB.trimmed() : QStringLiteral("0"));
  s = zamien(s, QStringLiteral("#DataUWPF#"), DataSQL(m.DataUWPF));
  s = zamien(s, QStringLiteral("#KolejUWPF#"), QString::number(m.KolejUWPF));
  s = zamien(s, QStringLiteral("#KolejU#"), QString::number(m.KolejU));
  return s;
}

}  // namespace WPFzapytanie
