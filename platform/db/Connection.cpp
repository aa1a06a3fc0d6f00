/*
 * Holds one Firebird attachment. open builds a parameter block from ConnectParams and attaches
 * through the provider. Statements and transactions record themselves in the two private sets, so
 * releaseAll can invalidate them or end them before a detach or drop. The default transaction is
 * created on first use and destroyed only after close in the destructor. Errors reported through
 * noteError set lost_ once and fire onConnectionLost; after that, close skips rollback and detach
 * and only releases the interface.
 */
#include "platform/db/Connection.h"

#include <ibase.h>

#include <QRegularExpression>

#include "platform/db/FbClient.h"
#include "platform/db/Statement.h"
#include "platform/sys/TerminationSignals.h"

namespace db {

using namespace Firebird;

// Example: host "srv", port "3050" and path "/db/a.fdb" give "srv/3050:/db/a.fdb"; with port "0"
// or empty they give "srv:/db/a.fdb"; with an empty host only the path is returned.
QString ConnectParams::databaseString() const {
  if (host.isEmpty()) return path;
  if (port.isEmpty() || port == QLatin1String("0")) return host + u':' + path;
  return host + u'/' + port + u':' + path;
}

ConnectParams ConnectParams::fromDatabaseString(const QString& database) {
  ConnectParams p;
  // A host must have at least two characters or contain a dot, so "C:\data\x.fdb" fails to match
  // and stays a plain path, while "srv/3050:/db/a.fdb" splits into srv, 3050 and /db/a.fdb.
  static const QRegularExpression re(QStringLiteral("^([^/:\\\\]{2,}|[^/:\\\\]*\\.[^/:\\\\]*)(?:/(\\d+))?:(.+)$"));
  const auto m = re.match(database);
  if (m.hasMatch()) {
    p.host = m.captured(1);
    p.port = m.captured(2);
    p.path = m.captured(3);
  } else {
    // With no match the whole text is the path and the host stays empty, which databaseString
    // turns back into the same text.
    p.path = database;
  }
  return p;
}

namespace {

// A positive pageSize marks database creation and adds the page size, the database charset and
// dialect 3; attaching passes 0 and sends only the identity and the connection charset. The
// charset name is converted with toLatin1, while user, password and role go through encodeText.
fb::Xpb buildDpb(ThrowStatusWrapper* st, const ConnectParams& params, int pageSize) {
  fb::Xpb dpb = fb::newXpb(st, IXpbBuilder::DPB);
  dpb->insertString(st, isc_dpb_user_name, fb::encodeText(params.user).constData());
  if (!params.password.isEmpty()) dpb->insertString(st, isc_dpb_password, fb::encodeText(params.password).constData());
  if (!params.role.isEmpty()) dpb->insertString(st, isc_dpb_sql_role_name, fb::encodeText(params.role).constData());
  dpb->insertString(st, isc_dpb_lc_ctype, params.charset.toLatin1().constData());
  if (pageSize > 0) {
    dpb->insertInt(st, isc_dpb_page_size, pageSize);
    dpb->insertString(st, isc_dpb_set_db_charset, params.charset.toLatin1().constData());
    dpb->insertInt(st, isc_dpb_sql_dialect, 3);
  }
  return dpb;
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() {
  // close is wrapped because a destructor must not throw; its errors are dropped here.
  try {
    close();
  } catch (...) {
  }
  default_.reset();  // before the registries it unregisters from
}

void Connection::createDatabase(const ConnectParams& params, int pageSize) {
  fb::call([&](ThrowStatusWrapper* st) {
    const fb::Xpb dpb = buildDpb(st, params, pageSize);
    const QByteArray name = fb::encodeText(params.databaseString());
    // The new attachment is detached at once, so this only creates the file; callers use open to
    // work with it.
    IAttachment* att =
        fb::provider()->createDatabase(st, name.constData(), dpb->getBufferLength(st), dpb->getBuffer(st));
    att->detach(st);  // a successful detach releases the interface
  });
}

void Connection::dropDatabase(const ConnectParams& params) {
  // A temporary connection does the drop; its own destructor runs close afterwards.
  Connection c;
  c.open(params);
  fb::call([&](ThrowStatusWrapper* st) {
    c.releaseAll();
    c.att_->dropDatabase(st);  // releases the interface on success
    // With att_ cleared, the destructor's close returns at its first check and does not touch the
    // dropped interface.
    c.att_ = nullptr;
  });
}

void Connection::open(const ConnectParams& params) {
  // Any earlier attachment is closed first, and lost_ is reset so a reopened connection can report
  // loss again.
  close();
  params_ = params;
  lost_ = false;
  att_ = fb::call([&](ThrowStatusWrapper* st) {
    const fb::Xpb dpb = buildDpb(st, params, 0);
    const QByteArray name = fb::encodeText(params.databaseString());
    return fb::provider()->attachDatabase(st, name.constData(), dpb->getBufferLength(st), dpb->getBuffer(st));
  });
  // the client puts its own SIGTERM handler in at its first attachment; the program's stays first
  sys::TerminationSignals::reassert();
}

void Connection::releaseAll() {
  // The loops walk copies of the sets so they stay valid even if the called methods change the
  // registries. Active transactions are rolled back; when the rollback fails, or the connection is
  // lost, they are abandoned instead.
  for (Statement* s : std::set<Statement*>(statements_)) s->invalidate();
  for (Transaction* t : std::set<Transaction*>(transactions_)) {
    if (t->isActive() && !lost_) {
      try {
        t->rollback();
      } catch (const DbError&) {
        t->abandon();
      }
    } else {
      t->abandon();
    }
  }
}

void Connection::close() {
  if (!att_) return;
  releaseAll();
  try {
    // A lost attachment is not detached; att_ then stays set and is handed to fb::release below.
    if (!lost_) {
      fb::call([&](ThrowStatusWrapper* st) { att_->detach(st); });
      att_ = nullptr;  // released by the detach
    }
  } catch (const DbError&) {
    // a dead attachment cannot be detached; releasing it is all that is left
  }
  fb::release(att_);
}

bool Connection::isOpen() const { return att_ != nullptr; }

IAttachment* Connection::attachment() const {
  if (!att_) throw DbError(QStringLiteral("Brak połączenia z bazą danych."));
  return att_;
}

Transaction& Connection::defaultTransaction() {
  if (!default_) default_ = std::make_unique<Transaction>(*this);
  return *default_;
}

void Connection::commit() {
  if (default_ && default_->isActive()) default_->commit();
}

void Connection::rollback() {
  if (default_ && default_->isActive()) default_->rollback();
}

bool Connection::inTransaction() const { return default_ && default_->isActive(); }

void Connection::execute(const QString& sql, const QVariantMap& params) {
  Statement s(*this, sql);
  s.setParams(params);
  s.execute();
}

QVariant Connection::value(const QString& sql, const QVariantMap& params) {
  Statement s(*this, sql);
  s.setParams(params);
  s.execute();
  // With no row, or a result without columns, the caller gets a null QVariant.
  if (!s.next() || s.columnCount() == 0) return {};
  return s.value(0);
}

qint64 Connection::generatorValue(const QString& generator, qint64 increment) {
  // The name is spliced into the SQL text with arg(), so only letter-led identifiers pass.
  // Example: "GEN_ORDERS" with increment 1 runs SELECT GEN_ID(GEN_ORDERS, 1) FROM RDB$DATABASE; an
  // increment of 0 reads the current value without changing it.
  static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  if (!ident.match(generator).hasMatch()) throw DbError(QStringLiteral("Niepoprawna nazwa generatora: ") + generator);
  return value(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(increment)).toLongLong();
}

bool Connection::ping() {
  if (!att_) return false;
  try {
    fb::call([&](ThrowStatusWrapper* st) { att_->ping(st); });
    return true;
  } catch (const DbError& e) {
    noteError(e);
    return !lost_;
  }
}

void Connection::noteError(const std::exception& e) {
  const auto* de = dynamic_cast<const DbError*>(&e);
  // Only a DbError that reports a lost connection counts, and only the first one fires the
  // callback, because lost_ stays set until the next open.
  if (!de || !de->isLostConnection() || lost_) return;
  lost_ = true;
  if (onConnectionLost) onConnectionLost();
}

}  // namespace db
