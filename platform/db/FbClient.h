#pragma once
// Internal to platform/db: access to the Firebird client's master interface and errors.
#include <firebird/Interface.h>

#include <QString>
#include <memory>

#include "platform/db/DbError.h"

namespace db::fb {

// Character set ids as the server reports them.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetFss = 3;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetWin1250 = 51;

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Turns a Firebird status into our DbError.
DbError toError(const Firebird::IStatus* status);

// Runs fn with a throwing status wrapper; Firebird exceptions come out as DbError.
template <typename Fn>
auto call(Fn&& fn) {
  Firebird::ThrowStatusWrapper st(master()->getStatus());
  struct Dispose {
    Firebird::ThrowStatusWrapper& s;
    ~Dispose() { s.dispose(); }
  } guard{st};
  try {
    return fn(&st);
  } catch (const Firebird::FbException& e) {
    throw toError(e.getStatus());
  }
}

// Releases a reference-counted interface and nulls the pointer.
template <typename T>
void release(T*& p) {
  if (p) {
    p->release();
    p = nullptr;
  }
}

QByteArray encodeText(const QString& text);  // SQL text, names: CP1250

// A parameter-block builder (attach, create, service), disposed of when it goes, also when a
// call on it throws.
struct DisposeXpb {
  void operator()(Firebird::IXpbBuilder* b) const { b->dispose(); }
};
using Xpb = std::unique_ptr<Firebird::IXpbBuilder, DisposeXpb>;
inline Xpb newXpb(Firebird::ThrowStatusWrapper* st, unsigned kind) {
  return Xpb(util()->getXpbBuilder(st, kind, nullptr, 0));
}

}  // namespace db::fb
