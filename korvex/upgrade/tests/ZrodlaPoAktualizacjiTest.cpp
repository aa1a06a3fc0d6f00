// The texts of the triggers and procedures after the whole chain: the catalogue keeps a text as
// its step wrote it, so the databases upgraded in the past hold exactly these.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Statement.h"

namespace {

// "| " before every line of a text, "|" alone for an empty one.
QString wiersze(const QString& zrodlo) {
  QString w;
  for (const QString& l : zrodlo.split(QLatin1Char('\n')))
    w += QStringLiteral("\n|") + (l.isEmpty() ? QString() : QStringLiteral(" ") + l);
  return w;
}

// Each trigger ("TRIGGER name ON relation TYPE t POSITION p ACTIVE") and procedure ("PROCEDURE
// name") of the database with its text, by its first line's first two words.
QMap<QString, QString> zrodla(db::Connection& db) {
  QMap<QString, QString> m;
  db::Statement w(db, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, "
                                     "RDB$TRIGGER_SEQUENCE, COALESCE(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE "
                                     "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
  w.execute();
  while (w.next()) {
    const QString klucz = QStringLiteral("TRIGGER ") + w.value(0).toString();
    m.insert(klucz, QStringLiteral("%1 ON %2 TYPE %3 POSITION %4 %5")
                            .arg(klucz, w.value(1).toString(), w.value(2).toString(), w.value(3).toString(),
                                 w.value(4).toInt() == 0 ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")) +
                        wiersze(w.value(5).toString()));
  }
  db::Statement p(db, QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
  p.execute();
  while (p.next()) {
    const QString klucz = QStringLiteral("PROCEDURE ") + p.value(0).toString();
    m.insert(klucz, klucz + wiersze(p.value(1).toString()));
  }
  return m;
}

// The entries of the expected file: a line starting with TRIGGER or PROCEDURE begins one, the
// lines starting with "|" after it are its text; others are comments.
QMap<QString, QString> oczekiwane() {
  QFile f(kxtest::korvexSourceDir() + QStringLiteral("/korvex/upgrade/tests/ZrodlaPoAktualizacji.txt"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QMap<QString, QString> m;
  QString klucz;
  for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
    if (l.startsWith(QLatin1String("TRIGGER ")) || l.startsWith(QLatin1String("PROCEDURE "))) {
      klucz = l.section(QLatin1Char(' '), 0, 1);
      m.insert(klucz, l);
    } else if (l.startsWith(QLatin1Char('|')) && !klucz.isEmpty()) {
      m[klucz] += QLatin1Char('\n') + l;
    } else {
      klucz.clear();
    }
  }
  return m;
}

}  // namespace

// Every trigger and procedure of the file is in a new database after the whole chain with the
// same relation, kind, position, state and text, blanks and line breaks included.
TEST(ZrodlaPoAktualizacji, EveryTriggerAndProcedureKeepsTheTextItsStepWrote) {
  const QMap<QString, QString> wzor = oczekiwane();
  ASSERT_GT(wzor.size(), 100) << "the expected texts are missing";
  kxtest::TestDatabase baza(kxtest::korvexTemplate());
  auto db = baza.connect();
  const QMap<QString, QString> jest = zrodla(*db);
  for (auto it = wzor.cbegin(); it != wzor.cend(); ++it)
    EXPECT_EQ(jest.value(it.key(), QStringLiteral("(missing)")).toStdString(), it.value().toStdString());
}
