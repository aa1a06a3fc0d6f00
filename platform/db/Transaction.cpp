/*
 * Wraps one Firebird transaction on a Connection's attachment and starts it lazily: handle() calls
 * start(), which builds a parameter buffer from TransactionOptions and asks the attachment for a
 * transaction. Statements register their open cursors here, and commit, rollback and abandon tell
 * each of them first that its cursor has ended. Every server error is passed to the connection's
 * noteError before it is rethrown.
 */
#include "platform/db/Transaction.h"

#include <ibase.h>

#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/FbClient.h"
#include "platform/db/Statement.h"

namespace db {

using namespace Firebird;

Transaction::Transaction(Connection& conn, TransactionOptions options) : conn_(conn), options_(options) {
  conn_.registerTransaction(this);
}

Transaction::~Transaction() {
  if (tra_) {
    try {
      rollback();
    } catch (...) {
      abandon();
    }
  }
  conn_.unregisterTransaction(this);
}

void Transaction::start() {
  if (tra_) return;
  // With default options the buffer is version3, write, read_committed, rec_version, nowait.
  std::vector<unsigned char> tpb = {isc_tpb_version3};
  tpb.push_back(options_.readOnly ? isc_tpb_read : isc_tpb_write);
  if (options_.readCommitted) {
    tpb.push_back(isc_tpb_read_committed);
    tpb.push_back(isc_tpb_rec_version);
  } else {
    tpb.push_back(isc_tpb_concurrency);
  }
  tpb.push_back(options_.wait ? isc_tpb_wait : isc_tpb_nowait);
  IAttachment* att = conn_.attachment();
  try {
    tra_ = fb::call([&](ThrowStatusWrapper* st) { return att->startTransaction(st, unsigned(tpb.size()), tpb.data()); });
  } catch (const DbError& e) {
    conn_.noteError(e);
    throw;
  }
}

ITransaction* Transaction::handle() {
  start();
  return tra_;
}

void Transaction::endCursors() {
  // Iterates a copy so the loop stays valid if cursorEnded changes cursors_.
  for (Statement* s : std::set<Statement*>(cursors_)) s->cursorEnded();
  cursors_.clear();
}

void Transaction::commit() {
  if (!tra_) return;
  endCursors();
  try {
    fb::call([&](ThrowStatusWrapper* st) { tra_->commit(st); });
    tra_ = nullptr;  // commit released the interface
  } catch (const DbError& e) {
    conn_.noteError(e);
    // Unless the attachment is lost, the handle is kept so the caller can still roll back.
    if (conn_.isLost()) abandon();
    throw;
  }
}

void Transaction::rollback() {
  if (!tra_) return;
  endCursors();
  try {
    fb::call([&](ThrowStatusWrapper* st) { tra_->rollback(st); });
    tra_ = nullptr;
  } catch (const DbError& e) {
    conn_.noteError(e);
    abandon();
    throw;
  }
}

// The retaining forms keep tra_ and leave the registered cursors untouched.
void Transaction::commitRetaining() {
  if (!tra_) return;
  try {
    fb::call([&](ThrowStatusWrapper* st) { tra_->commitRetaining(st); });
  } catch (const DbError& e) {
    conn_.noteError(e);
    throw;
  }
}

void Transaction::rollbackRetaining() {
  if (!tra_) return;
  try {
    fb::call([&](ThrowStatusWrapper* st) { tra_->rollbackRetaining(st); });
  } catch (const DbError& e) {
    conn_.noteError(e);
    throw;
  }
}

void Transaction::abandon() {
  endCursors();
  fb::release(tra_);
}

}  // namespace db
