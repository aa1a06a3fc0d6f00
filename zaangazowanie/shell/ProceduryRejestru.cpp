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

}  // namespace

void UtworzProcedury(db::Connection& polaczenie) {
  TApdejtDane katalog(polaczenie);
  katalog.OtworzWszystkoLubZglos();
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
