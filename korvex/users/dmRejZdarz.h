#pragma once
#include <QDate>
#include <QString>

#include "platform/db/SqlQuery.h"

namespace report {
class Report;
}

// The data module of the event register viewer: the session records of every run of the
// program, the logins within the current session, the event codes and the print of the whole
// event log. Every query runs on the core connection and only reads.
class TdtmRejZdarz {
 public:
  TdtmRejZdarz();
  TdtmRejZdarz(const TdtmRejZdarz&) = delete;
  TdtmRejZdarz& operator=(const TdtmRejZdarz&) = delete;

  db::ReadOnlySqlQuery qrySEC_SESSION;  // sessions, narrowed by the filter below
  db::ReadOnlySqlQuery qrySEC_LOG;      // the logins of the current session
  db::ReadOnlySqlQuery qryS_Sec_LOG_S;  // the event codes of this program
  db::ReadOnlySqlQuery qrySecLogZ;      // the print: every event of every session

  // The viewer's filter: sessions started today only, running (not closed) sessions only.
  // Without the window every session is shown.
  bool TylkoDzisiejsze = false;
  bool TylkoNiezamkniete = false;
  // The day "today" means; the current date when not set (tests fix it).
  QDate Dzisiaj;

  // Opens (or reopens) the three queries of the viewer.
  void Otworz();
  // The sessions again after a change of the filter, on the same session where it still shows.
  void OdswiezSesje();

  // The template RptLog1 from the folder, with the print query open as "Log" and the function
  // GetImNaz answered. A missing template gives the report's own error.
  void PrzygotujWydruk(report::Report& raport, const QString& folderSzablonow);
  // "Imię Nazwisko" of the account, empty for an unknown one.
  QString GetImNaz(int idUser);

 private:
  void ustawFiltr();
};

namespace dmRejZdarz {

// The module on the core connection, created at its first use and kept until the program
// ends; every call counts one more user. On failure the error box
// "Niepowodzenie przy otwieraniu tabel bazy danych. [dtmRejZdarz]" and false.
bool OtworzDtmRejZdarz();
// The module of the live core data module; nullptr before the first opening.
TdtmRejZdarz* dtmRejZdarz();
int LicznikUzyc();
// Frees the module while its core module lives (tests; the program keeps it to the end).
void ZwolnijDtmRejZdarz();

}  // namespace dmRejZdarz
