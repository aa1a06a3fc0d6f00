/*
 * Gives the rest of the database layer the Firebird client's entry points and error conversion.
 * master and provider are fetched once into function-local statics and shared by every caller.
 * toError turns a failed status into a DbError carrying the gds codes, SQL code, SQLSTATE, the
 * formatted message and the string arguments decoded from CP1250.
 */
#include "platform/db/FbClient.h"

#include <ibase.h>

#include <QVector>

#include "platform/db/Connection.h"
#include "platform/sys/Cp1250.h"

namespace db::fb {

Firebird::IMaster* master() {
  static Firebird::IMaster* m = Firebird::fb_get_master_interface();
  return m;
}

// Asked from the master on every call rather than stored.
Firebird::IUtil* util() { return master()->getUtilInterface(); }

Firebird::IProvider* provider() {
  static Firebird::IProvider* p = master()->getDispatcher();
  return p;
}

DbError toError(const Firebird::IStatus* status) {
  QVector<long> codes;
  QStringList args;
  const intptr_t* v = status->getErrors();
  // vector: isc_arg_gds code, then arguments until isc_arg_end
  for (const intptr_t* p = v; *p != isc_arg_end;) {
    const intptr_t kind = *p++;
    if (kind == isc_arg_gds) {
      codes << long(*p++);
    } else if (kind == isc_arg_cstring) {
      const auto len = qsizetype(*p++);
      const char* text = reinterpret_cast<const char*>(*p++);
      if (text) args << Cp1250::decode(text, len);
    } else if (kind == isc_arg_string || kind == isc_arg_interpreted) {
      const char* text = reinterpret_cast<const char*>(*p++);
      if (text) args << Cp1250::decode(text, qsizetype(qstrlen(text)));
    } else {
      ++p;
    }
  }
  const int sqlCode = isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v));
  char state[FB_SQLSTATE_SIZE] = {};
  fb_sqlstate(state, reinterpret_cast<const ISC_STATUS*>(v));
  char buf[2048];
  // formatStatus fills buf and returns a length; qstrnlen bounds the text by both that length and
  // the first null.
  const unsigned len = util()->formatStatus(buf, sizeof buf, const_cast<Firebird::IStatus*>(status));
  DbError e(codes, sqlCode, QString::fromLatin1(state), Cp1250::decode(buf, qstrnlen(buf, len)).trimmed());
  e.setArguments(std::move(args));
  return e;
}

QByteArray encodeText(const QString& text) { return Cp1250::encode(text); }

}  // namespace db::fb

namespace db {

// A DbError raised while shutting the provider down is swallowed, so this call does not report it
// to its caller.
void shutdownClient() {
  Firebird::IProvider* p = fb::provider();
  try {
    fb::call([&](auto* st) { p->shutdown(st, 0, fb_shutrsn_app_stopped); });
  } catch (const DbError&) {
  }
}

}  // namespace db
