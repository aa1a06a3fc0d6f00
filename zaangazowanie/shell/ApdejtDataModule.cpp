/*
 * Adds to the shared catalogue helper the register's own NOT NULL read and write and its
 * identifier-trigger call; the NOT NULL methods do nothing when the module is blocked.
 */
#include "zaangazowanie/shell/ApdejtDataModule.h"

#include "common/Util.h"
#include "platform/db/Connection.h"

TApdejtDataModule::TApdejtDataModule(db::Connection& polaczenie)
    : TApdejtDane(polaczenie), db_(polaczenie), konsola_(polaczenie) {}

int TApdejtDataModule::FlagaNotNull(const QString& tabela, const QString& pole) {
  if (Zablokowany()) return -1;
  try {
    // When asked, commits pending work first, so the catalogue is read in a new transaction.
    if (ZatwierdzPrzedTestem) db_.commit();
    // COALESCE turns an unset flag into 0; a column with no catalogue row gives no value, and the
    // next line turns that into -1.
    const QVariant v = db_.value(QStringLiteral("SELECT COALESCE(RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS "
                                                "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :P"),
                                 {{QStringLiteral("T"), tabela}, {QStringLiteral("P"), pole}});
    if (!v.isValid() || v.isNull()) return -1;
    return v.toInt();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("ApdejtDataModule-FlagaNotNull"));
  }
}

void TApdejtDataModule::UstawFlageNotNull(const QString& tabela, const QString& pole, bool on) {
  if (Zablokowany()) return;
  try {
    if (ZatwierdzPrzedTestem) db_.commit();
    UstawNotNull(tabela, pole, on);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("ApdejtDataModule-UstawFlageNotNull"));
  }
}

bool TApdejtDataModule::UtworzTriggerId(const QString& tabela, const QString& kolumna, bool wymagaj, bool zatwierdz,
                                        bool przyZmianie, const QString& generator, const QString& trigger) {
  // Only reorders the arguments for UtworzWyzwalaczId.
  return UtworzWyzwalaczId(tabela, kolumna, trigger, generator, przyZmianie, zatwierdz, wymagaj, 0);
}
