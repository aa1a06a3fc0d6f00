#include "korvex/schedules/uHarmonogramyDruk.h"

#include <QApplication>

#include "korvex/shell/AktualizacjaBazyProcedury.h"
#include "korvex/shell/ApdejtDane.h"
#include "korvex/shell/Util.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace uHarmonogramyDruk {

namespace {

const QString kProcedura = QStringLiteral("HARM_DRUK_GRP_PATH");
const QString kNaglowek =
    QStringLiteral("PROCEDURE HARM_DRUK_GRP_PATH (ID_ELEMENT INTEGER) RETURNS (ID_GRPAR INTEGER, PARENT INTEGER) AS\n");

}  // namespace

void UtworzProcedureGrpPath(TdtmMain& dm) {
  if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    TApdejtDane katalog(dm.DB);
    if (!katalog.OtworzWszystko()) throw AppError(QStringLiteral("Nie można odczytać katalogu bazy danych."));
    if (!katalog.IstniejeProcedura(kProcedura)) {
      // the body calls the procedure itself, so it comes after the procedure exists
      dm.DB.execute(QStringLiteral("CREATE ") + kNaglowek + QStringLiteral("BEGIN\n  SUSPEND;\nEND"));
      dm.DB.commit();
      // a group that is its own parent ends the path
      dm.DB.execute(QStringLiteral("ALTER ") + kNaglowek +
                    QStringLiteral("DECLARE VARIABLE NADRZEDNA INTEGER;\n"
                                   "BEGIN\n"
                                   "  FOR SELECT G.ID_GRPAR, G.PARENT FROM KX_S_GRUPY_PAR_X G\n"
                                   "      WHERE G.RODZAJ = 1 AND G.ID_GRPAR = :ID_ELEMENT\n"
                                   "      INTO :ID_GRPAR, :PARENT DO\n"
                                   "  BEGIN\n"
                                   "    SUSPEND;\n"
                                   "    NADRZEDNA = PARENT;\n"
                                   "    IF (NADRZEDNA IS NOT NULL AND NADRZEDNA <> ID_ELEMENT) THEN\n"
                                   "      FOR SELECT P.ID_GRPAR, P.PARENT FROM HARM_DRUK_GRP_PATH(:NADRZEDNA) P\n"
                                   "          INTO :ID_GRPAR, :PARENT DO\n"
                                   "        SUSPEND;\n"
                                   "  END\n"
                                   "END"));
      dm.DB.commit();
      if (!katalog.IstniejeProcedura(kProcedura))
        throw AppError(QStringLiteral("Nie utworzono procedury %1.").arg(kProcedura));
    }
  } catch (const std::exception& e) {
    if (qApp) QApplication::restoreOverrideCursor();
    const auto* a = dynamic_cast<const AppError*>(&e);
    gui::messageBox().show(QStringLiteral("Błąd w czasie aktualizacji procedury drukowania harmonogramów.\r\n\r\n"
                                          "7C1E5B0A-3D42-4F0E-9B61-2A8F4D6C9E13: ") +
                               (a ? a->message() : QString::fromUtf8(e.what())),
                           QApplication::applicationDisplayName(), gui::MsgIcon::Error);
    throw SilentAbort();
  }
  if (qApp) QApplication::restoreOverrideCursor();
}

void ZarejestrujKrokiAktualizacji() {
  ProceduryAktualizacji::Zarejestruj(ProceduryAktualizacji::UtworzProcedureGrpPath, UtworzProcedureGrpPath);
}

}  // namespace uHarmonogramyDruk
