#pragma once
#include <QMap>
#include <QString>
#include <exception>

#include "platform/db/SqlQuery.h"

// The execution part of the forecast row dictionary: the periods, the execution columns of the
// two kinds of forecast resolution and the statements of one dictionary row per column. The
// statements follow the dictionary row and show the current column's only. Every save is
// committed at once; a refused save is rolled back and stays in edit.
class TSlownikWPF {
 public:
  // Binds the statements to the dictionary and opens the statements, columns and periods.
  explicit TSlownikWPF(db::Dataset& slownik);
  // Closes them in the reverse order.
  ~TSlownikWPF();
  TSlownikWPF(const TSlownikWPF&) = delete;
  TSlownikWPF& operator=(const TSlownikWPF&) = delete;

  db::Dataset& Slownik;
  db::SqlQuery qryOkresy;
  db::SqlQuery qryKolumny;
  db::SqlQuery qrySQL;

  // The current column's key: 0 while the column is not saved yet.
  int KluczKolumny() const;

  // ---- handlers (public for tests)
  void qrySQLBeforePost(db::Dataset& ds);
  void qryKolumnyBeforePost(db::Dataset& ds);
  void qryKolumnyAfterPost(db::Dataset& ds);

 private:
  void przygotuj(db::SqlQuery& q, const QString& nazwa, const QString& sql, const QString& tabela,
                 const QMap<QString, QString>& tytuly);
  bool nowaKolumna_ = false;
};

namespace SlownikWPF {

// The core connection (an error when the core data module is not there).
db::Connection& Polaczenie();

// The message for a refused save of the forecast dictionaries' tables, by the error's code and
// the objects it names: a repeated key, a lock, a missing required value (the column's title
// from the list), a reference that blocks a delete, the database's own exception. Empty: not a
// refusal of that kind.
QString KomunikatOdmowy(const std::exception& e, const QMap<QString, QString>& tytulyPol);

// A failed save or delete: the connection rolled back; with a message, the message in an error
// box and the operation abandoned (the row kept in edit); without one, the error passes on.
void Odmowa(const QString& komunikat, db::ErrorAction& akcja);
// Odmowa with the message of KomunikatOdmowy.
void ObsluzBladZapisu(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja,
                      const QMap<QString, QString>& tytulyPol);

}  // namespace SlownikWPF
