/*
 * Guards the register's query: each write or delete first checks that the update object carries
 * the statements it needs, then hands over to db::SqlQuery. Every guarded call, the record count
 * included, runs inside zeZnacznikiem, so an error that leaves it names the operation.
 */
#include "zaangazowanie/shell/FBZQuery.h"

#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace {

const QString kBrakObiektu = QStringLiteral(
    "We właściwości „UpdateObject” brak wskazania na objekt klasy TZUpdateSQL\r\n"
    "(„Post” nie jest w pełni kompatybilne z technologią SQL)");

// The mark goes in front of the message of an error passing one of the guarded operations.
template <class Fn>
auto zeZnacznikiem(const QString& znacznik, Fn&& fn) -> decltype(fn()) {
  // SilentAbort passes through untouched. An AppError keeps its type and gets the mark in front,
  // so mark M and message "X" give "M:\r\nX". Any other std::exception becomes an AppError with
  // that text, and other thrown types pass through unmarked.
  try {
    return fn();
  } catch (const SilentAbort&) {
    throw;
  } catch (AppError& e) {
    e.setMessage(znacznik + QStringLiteral(":\r\n") + e.message());
    throw;
  } catch (const std::exception& e) {
    throw AppError(znacznik + QStringLiteral(":\r\n") + QString::fromUtf8(e.what()));
  }
}

}  // namespace

void TFBZQuery::SprawdzZapis() {
  const db::UpdateSql* u = updateObject();
  if (!u) throw AppError(kBrakObiektu, QStringLiteral("EAbstractError"));
  // Blank or whitespace-only statements count as missing. Posting needs both modify and insert,
  // since a post may either change a row or add one.
  if (u->modifySql.trimmed().isEmpty() || u->insertSql.trimmed().isEmpty())
    throw AppError(QStringLiteral("W objekcie wskazywanym przez właściwość „UpdateObject” brak zapytań SQL.\r\n"
                                  "(„Post” nie jest w pełni kompatybilne z technologią SQL)"),
                   QStringLiteral("EAbstractError"));
}

void TFBZQuery::SprawdzUsuniecie() {
  const db::UpdateSql* u = updateObject();
  if (!u) throw AppError(kBrakObiektu, QStringLiteral("EAbstractError"));
  if (u->deleteSql.trimmed().isEmpty())
    throw AppError(QStringLiteral("W objekcie wskazywanym przez właściwość „UpdateObject” brak zapytań SQL.\r\n"
                                  "(„Delete” nie jest w pełni kompatybilne z technologią SQL)"),
                   QStringLiteral("EAbstractError"));
}

void TFBZQuery::post() {
  zeZnacznikiem(QStringLiteral("FBZQ-Post-7TQ2WX9L"), [this] {
    SprawdzZapis();
    db::SqlQuery::post();
  });
}

// remove goes through the virtual UsunSprawdzone, so a subclass that overrides it changes what
// remove does.
void TFBZQuery::remove() { UsunSprawdzone(); }

void TFBZQuery::UsunSprawdzone() {
  zeZnacznikiem(QStringLiteral("FBZQ-Delete-3KD8VN0R"), [this] {
    SprawdzUsuniecie();
    db::SqlQuery::remove();
  });
}

void TFBZQuery::DopiszRekord(const QVariantList& wartosci) {
  zeZnacznikiem(QStringLiteral("FBZQ-Append-5MB1ZC6Y"), [&] {
    SprawdzZapis();
    appendRecord(wartosci);
  });
}

void TFBZQuery::WstawRekord(const QVariantList& wartosci) {
  zeZnacznikiem(QStringLiteral("FBZQ-Insert-9PH4JS2E"), [&] {
    SprawdzZapis();
    insertRecord(wartosci);
  });
}

int TFBZQuery::recordCount() const {
  return zeZnacznikiem(QStringLiteral("FBZQ-Count-1XV7GT3N"), [this] { return db::SqlQuery::recordCount(); });
}
