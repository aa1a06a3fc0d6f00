#pragma once
#include <QSet>
#include <QVariant>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "common/ModulDanych.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

class TBrennikDataModule;

// Where to connect, as the main window read it from the configuration file.
struct TUstawieniaPolaczenia {
  QString DBUser, DBPassword, DBHost, DBPath, DBBase, DBPort;
  QString ROKB;  // [Settings] ROKB of the configuration file; empty: the highest year
  int PingDoBazyOdstepMinut = 0;  // [Settings] PingDoBazyOdstepMinut; 0: no keep-alive
};

// The resolution filter of the main window (its "Filtruj" item, type boxes and statuses).
struct TFiltrUchwal {
  bool Wlaczony = false;
  bool Uchwaly = true;
  bool Zarzadzenia = true;
  QSet<int> Statusy = {0, 1, 2, 9};
};

// The core data module of Korvex: it lives from start-up to exit and owns the one connection
// through which every query of the program runs, the budget years, the current budget year,
// the resolutions and the configuration rows.
class TdtmMain {
 public:
  TdtmMain();
  ~TdtmMain();
  TdtmMain(const TdtmMain&) = delete;
  TdtmMain& operator=(const TdtmMain&) = delete;

  TModulDanych Modul{QStringLiteral("dtmMain")};
  db::Connection DB;

  db::SqlQuery TblUser{DB};
  db::SqlQuery DBRights{DB};
  db::SqlQuery qryLata{DB};
  db::UpdateSql updLata;
  db::MemTable memMain;
  db::SqlQuery qryUchwaly{DB};
  db::UpdateSql updUchwaly;
  db::SqlQuery qryUchwalyWPF{DB};
  db::SqlQuery tblConf{DB};
  db::SqlQuery tblDecyd{DB};
  db::ReadOnlySqlQuery ParamsQry{DB};

  // ---- users and rights
  // The logged user's account with his own (RIGHTS_R, RIGHTS_W) and his group's (RIGHTS_R_1,
  // RIGHTS_W_1) current function rights as raw bytes; opened by the login.
  db::ReadOnlySqlQuery qryUserRights{DB};
  db::ReadOnlySqlQuery qryS_Sec_Menu{DB};  // the rights catalogue
  db::SqlQuery qryS_Sec_LOG_S{DB};         // the event codes of this program
  db::MemTable memSecJBUsr;                // one account's unit rights
  // The keep-alive, created by its first start.
  std::unique_ptr<TBrennikDataModule> BrennikDataModule;

  TFiltrUchwal FiltrUchwal;
  // Told whenever the current resolution changes (the resolutions register refreshes its buttons).
  std::function<void()> poZmianieUchwaly;

  // Set by the version check when the program must end before the main window is used
  // (the user declined the upgrade, the version row is broken, a late step failed).
  bool ZadanieZakonczenia = false;

  // The connect routine: connection, version check and upgrade (sprawdzWersje, when given),
  // basic datasets, current year. The year written to [Settings] ROKB goes through zapiszRokIni.
  void Polacz(const TUstawieniaPolaczenia& ustawienia, const std::function<void(const QString&)>& zapiszRokIni,
              const std::function<void(TdtmMain&)>& sprawdzWersje = nullptr);
  // Connect step 9: the event codes, then (with the version row) the session record, the start
  // event and the keep-alive.
  void OtworzSesje(int pingMinut);
  // The current budget year (memMain ROKB).
  QString RokBiezacy() const;
  // Chooses the budget year: positions qryLata on it; the resolutions follow.
  void UstawRok(const QString& rokb);

  // The one-time clean-ups that [Settings] CleanZadUE and CleanPrgWPI switch on ("T"), each
  // marked "DONE" afterwards; reading and writing the settings goes through the two functions.
  void JednorazoweCzyszczenie(const std::function<QString(const QString&)>& czytaj,
                              const std::function<void(const QString&, const QString&)>& zapisz);

  // ---- configuration rows (CONF), answered from tblConf (opened when closed, read again unless a
  // row is being edited; the current row when it has the code, else the row whose KOD equals
  // the code exactly)
  // PARSTR of the code; false (and empty) when there is no such row, true for an empty PARSTR.
  bool ConfTekst(const QString& kod, QString& tekst);
  // PARSTR of the code; empty when there is no such row.
  QString ConfTekst(const QString& kod);
  // PARNUM of the code; -1 when there is no such row.
  int ConfLiczba(const QString& kod);

  // ---- database version
  // Inserts the "VerDB" row with "0.1" when it is missing, and commits.
  void ZapewnijWersjeBazy();

  // Handlers of the resolution queries (public for tests).
  void qryUchwalyCalcFields(db::Dataset& ds);
  void qryUchwalyFilterRecord(db::Dataset& ds, bool& accept);
  void qryUchwalyAfterInsert(db::Dataset& ds);
  void qryUchwalyBeforePost(db::Dataset& ds);
  void qryUchwalyAfterPost(db::Dataset& ds);
  void qryUchwalyBeforeDelete(db::Dataset& ds);

 private:
  // The column of the code's CONF row; none when there is no such row.
  std::optional<QVariant> wartoscConf(const QString& kod, const QString& kolumna);
  void przygotujZbiory();
  void przygotujZbioryUzytkownikow();
};

// The live core data module, or nullptr before start-up created it and after exit freed it.
TdtmMain* dtmMain();
// The live core data module for code that cannot work without it: raises the application error
// "Brak instancji głównego modułu danych." when there is none.
TdtmMain& GlownyModulDanych();

namespace Brennik {

// Starts the keep-alive on the core data module with that many minutes between queries, or
// restarts it with the new interval.
void UruchomPodtrzymanie(int minuty);

}  // namespace Brennik
