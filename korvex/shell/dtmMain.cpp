#include "korvex/shell/dtmMain.h"

#include "korvex/shell/dmMain.h"
#include "platform/db/Statement.h"

namespace {
TdtmMain* gDtmMain = nullptr;
}  // namespace

TdtmMain* dtmMain() { return gDtmMain; }

TdtmMain::TdtmMain() {
  if (!gDtmMain) gDtmMain = this;
}

TdtmMain::~TdtmMain() {
  if (gDtmMain == this) gDtmMain = nullptr;
}

QString TdtmMain::ConfTekst(const QString& kod) {
  return DB.value(QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = :KOD"), {{QStringLiteral("KOD"), kod}})
      .toString();
}

int TdtmMain::ConfLiczba(const QString& kod) {
  db::Statement s(DB, QStringLiteral("SELECT PARNUM FROM CONF WHERE KOD = :KOD"));
  s.setParam(QStringLiteral("KOD"), kod);
  s.execute();
  if (!s.next()) return -1;
  return s.value(0).toInt();
}

void TdtmMain::ZapewnijWersjeBazy() {
  if (!ConfTekst(QStringLiteral("VerDB")).isEmpty()) return;
  dmMain::WykonajSQL(QStringLiteral("insert into CONF (KOD, IDPAR, OPIS, PARSTR) values ('VerDB', 0, 'Wersja bazy "
                                    "Korvex', '0.1') "),
                     true, false);
  DB.commit();
}
