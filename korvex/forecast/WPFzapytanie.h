#pragma once
#include <QDate>
#include <QString>

#include "platform/sys/Currency.h"

namespace db {
class Connection;
}

// The statements stored with the forecast rows (the forecast page's KX_S_WPF.SQL and the
// execution cells' KX_WPF_SQL.SQL) are the users' text: they run only through here.
namespace WPFzapytanie {

// Prepares the statement, accepts one SELECT only and runs it in a read-only transaction of its
// own; the first row's column WARTOSC (else its first column) as an amount. No row or a null
// gives 0. A refused statement raises "Dozwolone jest jedynie pojedyncze zapytanie SELECT.".
Currency Wartosc(db::Connection& conn, const QString& sql);

// What the macros of an execution statement stand for; every value comes from the program.
struct TMakraWykonania {
  int Rok = 0;
  int Miesiac = 0;  // the end of the column's period; 0 when the period has none
  int Dzien = 0;
  int IdUchwaly = 0;
  QDate DataUWPF;
};
// Replaces the macros (any case); bazaWendaro: the statement runs on the sibling database,
// where #rok# is the year's last two digits and #data# stays.
QString MakraWykonania(const QString& sql, const TMakraWykonania& m, bool bazaWendaro);

// What the macros of a forecast row's statement stand for.
struct TMakraPrognozy {
  int IdUchwaly = 0;
  QDate DataU;
  int Rok = 0;
  QString RokB;
  QDate DataUWPF;
  int KolejU = 0;
  int KolejUWPF = 0;
};
QString MakraPrognozy(const QString& sql, const TMakraPrognozy& m);

// A date as the statements write it: 'yyyy-mm-dd' in apostrophes.
QString DataSQL(const QDate& d);

}  // namespace WPFzapytanie
