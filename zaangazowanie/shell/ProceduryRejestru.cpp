#include "zaangazowanie/shell/ProceduryRejestru.h"

#include <QString>

#include "common/ApdejtDane.h"
#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/sys/AppError.h"

namespace Rejestr {

namespace {

// Procedures the base database brings along; made only where they are missing, never altered.
bool pomocniczaBazy(const QString& nazwa) {
  return nazwa == QLatin1String("GET_JB_FROM_TYP") || nazwa == QLatin1String("GET_JB_FROM_LIST") ||
         nazwa == QLatin1String("CLEAN_RAPORT");
}

// The procedures reach the run's rows of one document line by line: without this index every
// such step reads the whole run.
const char* const kIndeksRaportu = "FK_RAPORT_IDX_DOKUMENT";

}  // namespace

void UtworzProcedury(db::Connection& polaczenie) {
  TApdejtDane katalog(polaczenie);
  katalog.OtworzWszystkoLubZglos();
  if (!katalog.IstniejeIndeks(QLatin1String(kIndeksRaportu))) {
    try {
      polaczenie.execute(QStringLiteral("CREATE INDEX %1 ON FK_RAPORT (ID, ID_DOKUMENTU)").arg(QLatin1String(kIndeksRaportu)));
      polaczenie.commit();
      if (!katalog.IstniejeIndeks(QLatin1String(kIndeksRaportu))) throw AppError(QLatin1String(kIndeksRaportu));
    } catch (...) {
      Util::OznaczBlad(QStringLiteral("Rejestr-Procedura-") + QLatin1String(kIndeksRaportu));
    }
  }
  for (const SkryptProcedury& skrypt : SkryptyProcedur()) {
    const QString nazwa = QLatin1String(skrypt.nazwa);
    const QString znacznik = QStringLiteral("Rejestr-Procedura-") + nazwa;
    try {
      if (pomocniczaBazy(nazwa) && katalog.IstniejeProcedura(nazwa)) continue;
      katalog.WykonajSkrypt(QString::fromUtf8(skrypt.tekst));
      polaczenie.commit();
      if (!katalog.IstniejeProcedura(nazwa)) throw AppError(znacznik);
    } catch (...) {
      Util::OznaczBlad(znacznik);
    }
  }
}

}  // namespace Rejestr
