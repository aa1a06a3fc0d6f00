/*
 * Resets the global session when created and when destroyed, acts as the session's window, and
 * records fatal stops before aborting silently.
 */
#include "korvex/testing/SesjaTestu.h"

#include "platform/sys/SilentAbort.h"

namespace kxtest {

SesjaTestu::SesjaTestu() {
  Sesja() = TSesja{};
  Sesja().BaseCaption = QStringLiteral("Korvex - planowanie i wykonanie budżetu");
  Sesja().Okno = this;
}

SesjaTestu::~SesjaTestu() { Sesja() = TSesja{}; }

void SesjaTestu::ZakonczProgram(const QString& tekst, int) {
  Zakonczenia << tekst;
  throw SilentAbort();
}

}  // namespace kxtest
