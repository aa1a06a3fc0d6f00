/*
 * Runs Firebird service-manager actions (backup, restore, write mode) and waits until each one
 * finishes. Each public function passes a lambda that adds its action to the start SPB.
 * uruchomUsluge attaches to the service manager with the user and password, lets the lambda fill
 * the buffer, starts the action and polls its text output until the engine reports the end. The
 * output lines are read only to know when the action is done; they are discarded. All calls go
 * through fb::call with a throwing status wrapper.
 */
#include "platform/db/Services.h"

#include <ibase.h>

#include <vector>

#include "platform/db/FbClient.h"

namespace db {

using namespace Firebird;

namespace {

// The service manager of the database's host: "service_mgr" for the embedded engine.
QByteArray nazwaMenedzera(const ConnectParams& p) {
  // The params are copied with only the path replaced, so the host part of the connect string
  // stays the database's.
  ConnectParams m = p;
  m.path = QStringLiteral("service_mgr");
  return fb::encodeText(m.databaseString());
}

// Runs one service action and reads its output until the engine says it has finished; the
// action's failure arrives as the error of a query.
void uruchomUsluge(const ConnectParams& p, const std::function<void(ThrowStatusWrapper*, IXpbBuilder*)>& akcja) {
  fb::call([&](ThrowStatusWrapper* st) {
    const fb::Xpb spb = fb::newXpb(st, IXpbBuilder::SPB_ATTACH);
    spb->insertString(st, isc_spb_user_name, fb::encodeText(p.user).constData());
    // An empty password is left out of the SPB rather than sent empty.
    if (!p.password.isEmpty()) spb->insertString(st, isc_spb_password, fb::encodeText(p.password).constData());
    const QByteArray nazwa = nazwaMenedzera(p);
    IService* svc = fb::provider()->attachServiceManager(st, nazwa.constData(), spb->getBufferLength(st),
                                                         spb->getBuffer(st));
    // The guard detaches on every exit from the lambda, including exceptions from start or query.
    // It uses its own status object so the destructor never throws.
    struct S {
      IService* s;
      ~S() {
        if (!s) return;
        // a failing detach still leaves the service to be released
        CheckStatusWrapper cs(fb::master()->getStatus());
        s->detach(&cs);
        // When the detach fails, the interface is still released.
        if (cs.getState() & IStatus::STATE_ERRORS) s->release();
        cs.dispose();
      }
    } sg{svc};
    const fb::Xpb start = fb::newXpb(st, IXpbBuilder::SPB_START);
    akcja(st, start.get());
    svc->start(st, start->getBufferLength(st), start->getBuffer(st));
    // Each query asks only for the next line of the action's output.
    const unsigned char pytanie[] = {isc_info_svc_line};
    std::vector<unsigned char> bufor(16384);
    // The loop repeats while the reply holds a non-empty line or says the output is truncated, not
    // ready or timed out. A reply whose line is empty ends it.
    for (bool dalej = true; dalej;) {
      svc->query(st, 0, nullptr, sizeof(pytanie), pytanie, unsigned(bufor.size()), bufor.data());
      dalej = false;
      // Parsing stops at isc_info_end or at the end of the buffer, whichever comes first.
      for (const unsigned char* q = bufor.data(); q < bufor.data() + bufor.size() && *q != isc_info_end;) {
        const unsigned char pozycja = *q++;
        if (pozycja == isc_info_svc_line) {
          // The length is two bytes, least significant first: bytes 0x05 0x01 give 5 + 256 = 261
          // bytes of text, which are skipped.
          const unsigned dlugosc = unsigned(q[0]) | (unsigned(q[1]) << 8);
          q += 2 + dlugosc;
          if (dlugosc > 0) dalej = true;
        } else if (pozycja == isc_info_truncated || pozycja == isc_info_data_not_ready ||
                   pozycja == isc_info_svc_timeout) {
          dalej = true;
        } else {
          // Any other item ends the parse of this reply; dalej keeps whatever earlier items set it
          // to.
          break;
        }
      }
    }
  });
}

}  // namespace

void backupDatabase(const ConnectParams& database, const QString& backupFile) {
  uruchomUsluge(database, [&](ThrowStatusWrapper* st, IXpbBuilder* b) {
    b->insertTag(st, isc_action_svc_backup);
    b->insertString(st, isc_spb_dbname, fb::encodeText(database.path).constData());
    b->insertString(st, isc_spb_bkp_file, fb::encodeText(backupFile).constData());
    // Verbose mode makes the engine report progress as lines, which the polling loop consumes
    // until the action ends.
    b->insertTag(st, isc_spb_verbose);
  });
}

void restoreDatabase(const QString& backupFile, const ConnectParams& database, bool replace) {
  uruchomUsluge(database, [&](ThrowStatusWrapper* st, IXpbBuilder* b) {
    b->insertTag(st, isc_action_svc_restore);
    b->insertString(st, isc_spb_bkp_file, fb::encodeText(backupFile).constData());
    b->insertString(st, isc_spb_dbname, fb::encodeText(database.path).constData());
    // Replace overwrites an existing database file; create is used otherwise.
    b->insertInt(st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    b->insertTag(st, isc_spb_verbose);
  });
}

void setForcedWrites(const ConnectParams& database, bool on) {
  uruchomUsluge(database, [&](ThrowStatusWrapper* st, IXpbBuilder* b) {
    b->insertTag(st, isc_action_svc_properties);
    b->insertString(st, isc_spb_dbname, fb::encodeText(database.path).constData());
    // The write mode is sent as a single byte: sync when on, async when off.
    const unsigned char tryb = on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async;
    b->insertBytes(st, isc_spb_prp_write_mode, &tryb, 1);
  });
}

}  // namespace db
