// The core data module's users and rights datasets and the session opened at connect.
#include "common/Brennik.h"
#include "common/Util.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"

void TdtmMain::przygotujZbioryUzytkownikow() {
  qryUserRights.setName(QStringLiteral("qryUserRights"));
  // the strings travel as octets: every byte as stored, trailing blanks included
  qryUserRights.setSql(QStringLiteral(
      "select U.*,\n"
      "cast(UR.RIGHTS_R as varchar(40) character set octets) as RIGHTS_R,\n"
      "cast(UR.RIGHTS_W as varchar(40) character set octets) as RIGHTS_W,\n"
      "cast(GR.RIGHTS_R as varchar(40) character set octets) as RIGHTS_R_1,\n"
      "cast(GR.RIGHTS_W as varchar(40) character set octets) as RIGHTS_W_1\n"
      "from USER_ U\nleft join S_SEC_R UR\non UR.USERID=U.ID\nand UR.HIST=0\nand UR.TYP=0\n"
      "left join S_SEC_R GR\non GR.USERID=U.GRUPA\nand GR.HIST=0\nand GR.TYP=0\nwhere U.ID=:ID"));

  qryS_Sec_Menu.setName(QStringLiteral("qryS_Sec_Menu"));
  qryS_Sec_Menu.setSql(QStringLiteral("SELECT * \nFROM S_SEC_MENU\nORDER BY KOD_POZ"));
  qryS_Sec_Menu.setKeyFields(QStringLiteral("ID_MENU"));

  qryS_Sec_LOG_S.setName(QStringLiteral("qryS_Sec_LOG_S"));
  qryS_Sec_LOG_S.setSql(QStringLiteral("SELECT *\nFROM S_SEC_LOG_S\nWHERE SYSTEM='KX'"));
  qryS_Sec_LOG_S.setKeyFields(QStringLiteral("ID_SEC_LOG_S"));
  // an edit or post that fails is shown, then goes on to the caller
  qryS_Sec_LOG_S.onEditError = qryS_Sec_LOG_S.onPostError = [](db::Dataset&, const std::exception& e,
                                                               db::ErrorAction& akcja) {
    const auto* ae = dynamic_cast<const AppError*>(&e);
    gui::messageBox().show(ae ? ae->message() : QString::fromUtf8(e.what()), QString(), gui::MsgIcon::None,
                           gui::MsgButtons::OkCancel);
    akcja = db::ErrorAction::Fail;
  };

  memSecJBUsr.setName(QStringLiteral("memSecJBUsr"));
  memSecJBUsr.addField(QStringLiteral("UserID"), db::FieldType::String, 4);
  memSecJBUsr.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  memSecJBUsr.addField(QStringLiteral("Rights_R"), db::FieldType::Boolean);
  memSecJBUsr.addField(QStringLiteral("Rights_W"), db::FieldType::Boolean);
  memSecJBUsr.addIndex(QStringLiteral("idxJB"), QStringLiteral("ID_JB"));
}

void TdtmMain::OtworzSesje(int pingMinut) {
  // a database whose upgrade has not yet created the event log keeps no traces of the run
  const bool dziennik = dmMain::JestDziennikZdarzen();
  if (dziennik) qryS_Sec_LOG_S.open();
  QString wersja;
  if (!ConfTekst(QStringLiteral("VerDB"), wersja)) return;  // a missing row: the start-up reports it
  // the session record belongs to a run of the program, which has a main window
  if (Sesja().Okno && dziennik) {
    Sesja().SessionID = int(Util::NastepnaWartoscGeneratora(DB, QStringLiteral("GEN_SESSION")));
    dmMain::ZapiszDziennik(QStringLiteral("SESSION_START"), 1);
    dmMain::ZapiszZdarzenie(QStringLiteral("V_START"));
  }
  if (pingMinut > 0) Brennik::UruchomPodtrzymanie(pingMinut);
}
