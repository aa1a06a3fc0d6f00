/*
 * Two upgrade steps for schedule printing, both registered with ProceduryAktualizacji. One creates
 * the recursive procedure HARM_DRUK_GRP_PATH. The other ensures the work table KX_HARM_DRUKTYMCZ
 * with its generator, duplicate exception, key, key trigger and two duplicate triggers, then drops
 * the retired TEMP_PAR_IN_GRP. Each step asks the catalogue first and creates only what is
 * missing. Any exception shows one error box with its cause and is rethrown as SilentAbort.
 */
#include "korvex/schedules/uHarmonogramyDruk.h"

#include <QApplication>
#include <functional>

#include "korvex/upgrade/AktualizacjaBazyProcedury.h"
#include "common/ApdejtDane.h"
#include "common/NarzedziaAktualizacji.h"
#include "common/Klepsydra.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace uHarmonogramyDruk {

namespace {

const QString kProcedura = QStringLiteral("HARM_DRUK_GRP_PATH");
// The same header serves both CREATE and ALTER, so the signature cannot differ between the stub
// and the real body.
const QString kNaglowek =
    QStringLiteral("PROCEDURE HARM_DRUK_GRP_PATH (ID_ELEMENT INTEGER) RETURNS (ID_GRPAR INTEGER, PARENT INTEGER) AS\n");

}  // namespace

void UtworzProcedureGrpPath(TdtmMain& dm) {
  TKlepsydra klepsydra;
  try {
    TApdejtDane katalog(dm.DB);
    katalog.OtworzWszystkoLubZglos();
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
      // Checked again after the commit, so a statement that ran without creating the procedure
      // still ends in the error box.
      if (!katalog.IstniejeProcedura(kProcedura))
        throw AppError(QStringLiteral("Nie utworzono procedury %1.").arg(kProcedura));
    }
  } catch (const std::exception& e) {
    // The hourglass is taken down before the modal error box appears.
    klepsydra.Zdejmij();
    // AppError supplies its own message; any other exception supplies what() read as UTF-8.
    const auto* a = dynamic_cast<const AppError*>(&e);
    gui::messageBox().show(QStringLiteral("Błąd w czasie aktualizacji procedury drukowania harmonogramów.\r\n\r\n"
                                          "7C1E5B0A-3D42-4F0E-9B61-2A8F4D6C9E13: ") +
                               (a ? a->message() : QString::fromUtf8(e.what())),
                           QApplication::applicationDisplayName(), gui::MsgIcon::Error);
    // The user has already seen the error, so the caller gets an exception meant to stop without a
    // further message.
    throw SilentAbort();
  }
}

void UtworzTabeleDrukTymcz(TdtmMain& dm) {
  TKlepsydra klepsydra;
  try {
    TNarzedziaAktualizacji narzedzia(dm.DB);
    TApdejtDane& katalog = narzedzia.Katalog();
    dm.DB.commit();
    const QString tabela = QStringLiteral("KX_HARM_DRUKTYMCZ");
    // Each Zapewnij pairs a catalogue check with the DDL to run when the check is false, plus a
    // tag. Order matters: generator and exception come before the triggers that name them, and the
    // table before its key and triggers.
    narzedzia.Zapewnij([&] { return katalog.IstniejeGenerator(QStringLiteral("KX_HARM_DRUKTYMCZ_GEN")); },
                       QStringLiteral("CREATE GENERATOR KX_HARM_DRUKTYMCZ_GEN"), QStringLiteral("3F9A2C61-DT-GEN"));
    narzedzia.Zapewnij([&] { return katalog.IstniejeWyjatek(QStringLiteral("KX_HARM_DRUKTYMCZ_DUPL")); },
                       QStringLiteral("CREATE EXCEPTION KX_HARM_DRUKTYMCZ_DUPL 'Wykryto duplikat danych dla wydruku "
                                      "harmonogramu.'"),
                       QStringLiteral("3F9A2C61-DT-EXC"));
    narzedzia.Zapewnij([&] { return katalog.IstniejeTabela(tabela); },
                       QStringLiteral("CREATE TABLE KX_HARM_DRUKTYMCZ (ID BIGINT NOT NULL, ID_DRUK BIGINT NOT NULL, "
                                      "ID_GRP BIGINT NOT NULL, ID_SUB BIGINT NOT NULL)"),
                       QStringLiteral("3F9A2C61-DT-TAB"));
    narzedzia.Zapewnij([&] { return katalog.IstniejeKluczGlowny(QStringLiteral("KX_HARM_DRUKTYMCZ_PK")); },
                       QStringLiteral("ALTER TABLE KX_HARM_DRUKTYMCZ ADD CONSTRAINT KX_HARM_DRUKTYMCZ_PK PRIMARY KEY "
                                      "(ID)"),
                       QStringLiteral("3F9A2C61-DT-PK"));
    // Shared trigger body: raises KX_HARM_DRUKTYMCZ_DUPL when a stored row already has the same
    // ID_DRUK, ID_GRP and ID_SUB.
    const QString taSamaTrojka = QStringLiteral(
        "    IF (EXISTS (SELECT 1 FROM KX_HARM_DRUKTYMCZ D WHERE D.ID_DRUK = NEW.ID_DRUK AND D.ID_GRP = NEW.ID_GRP "
        "AND D.ID_SUB = NEW.ID_SUB)) THEN\n      EXCEPTION KX_HARM_DRUKTYMCZ_DUPL;\n");
    // Key trigger on insert and update that takes ID from KX_HARM_DRUKTYMCZ_GEN when ID is null or
    // zero.
    narzedzia.Zapewnij([&] { return katalog.IstniejeWyzwalacz(QStringLiteral("KX_HARM_DRUKTYMCZ_TID")); },
                       WyzwalaczKluczaDDL(QStringLiteral("KX_HARM_DRUKTYMCZ_TID"), tabela, QStringLiteral("ID"),
                                          {.zdarzenie = ZdarzenieKlucza::WstawienieLubZmiana,
                                           .kiedy = PrzypisanieKlucza::GdyNullLubZero,
                                           .generator = QStringLiteral("KX_HARM_DRUKTYMCZ_GEN"),
                                           .utworzLubZmien = true,
                                           .zapis = ZapisWyzwalacza::Wiersze,
                                           .nawiasy = true}),
                       QStringLiteral("3F9A2C61-DT-TID"));
    narzedzia.Zapewnij([&] { return katalog.IstniejeWyzwalacz(QStringLiteral("KX_HARM_DRUKTYMCZ_TDUPI")); },
                       QStringLiteral("CREATE OR ALTER TRIGGER KX_HARM_DRUKTYMCZ_TDUPI FOR KX_HARM_DRUKTYMCZ ACTIVE "
                                      "BEFORE INSERT POSITION 10 AS\nBEGIN\n") +
                           taSamaTrojka + QStringLiteral("END"),
                       QStringLiteral("3F9A2C61-DT-TDUPI"));
    // The update trigger runs the duplicate check only when a column changes, because an unchanged
    // row would otherwise match itself.
    narzedzia.Zapewnij([&] { return katalog.IstniejeWyzwalacz(QStringLiteral("KX_HARM_DRUKTYMCZ_TDUPU")); },
                       QStringLiteral("CREATE OR ALTER TRIGGER KX_HARM_DRUKTYMCZ_TDUPU FOR KX_HARM_DRUKTYMCZ ACTIVE "
                                      "BEFORE UPDATE POSITION 10 AS\nBEGIN\n  IF (NEW.ID_DRUK <> OLD.ID_DRUK OR "
                                      "NEW.ID_GRP <> OLD.ID_GRP OR NEW.ID_SUB <> OLD.ID_SUB) THEN\n") +
                           taSamaTrojka + QStringLiteral("END"),
                       QStringLiteral("3F9A2C61-DT-TDUPU"));
    // The retired relation may exist as a view or as a table, so both drops are tried and their
    // errors ignored; the catalogue then decides.
    const QString dawna = QStringLiteral("TEMP_PAR_IN_GRP");
    if (katalog.IstniejeTabela(dawna)) {
      for (const char* rodzaj : {"VIEW", "TABLE"}) {
        try {
          dm.DB.execute(QStringLiteral("DROP %1 TEMP_PAR_IN_GRP").arg(QLatin1String(rodzaj)));
        } catch (const std::exception&) {
        }
      }
      dm.DB.commit();
      // A relation that is still present after both drops ends the step with the tag as the error
      // text.
      if (katalog.IstniejeTabela(dawna)) throw AppError(QStringLiteral("3F9A2C61-DT-TEMP"));
    }
  } catch (const std::exception& e) {
    const auto* a = dynamic_cast<const AppError*>(&e);
    gui::messageBox().show(QStringLiteral("Błąd w czasie aktualizacji danych dla drukowania harmonogramów.\r\n\r\n"
                                          "3F9A2C61-5E7D-4B28-A0C4-D61B7E2F9A35:\r\n") +
                               (a ? a->message() : QString::fromUtf8(e.what())),
                           QApplication::applicationDisplayName(), gui::MsgIcon::Error);
    throw SilentAbort();
  }
}

// Both steps are entered under their keys in the upgrade procedure registry.
void ZarejestrujKrokiAktualizacji() {
  ProceduryAktualizacji::Zarejestruj(ProceduryAktualizacji::UtworzProcedureGrpPath, UtworzProcedureGrpPath);
  ProceduryAktualizacji::Zarejestruj(ProceduryAktualizacji::UtworzTabeleDrukTymcz, UtworzTabeleDrukTymcz);
}

}  // namespace uHarmonogramyDruk
