/*
 * Holds four queries on the main module's connection: the sessions filtered by day and open state,
 * the logins of the current session as its detail, the event codes of system KX, and a report
 * query over all events. Otworz closes and reopens them in master and detail order after setting
 * the filter, and OdswiezSesje reapplies the filter to the sessions alone. The one instance is
 * kept by a static ModulLiczony tied to dtmMain and reached through the free functions at the end.
 */
#include "korvex/users/dmRejZdarz.h"

#include <memory>

#include "common/ModulLiczony.h"
#include "korvex/shell/dtmMain.h"
#include "platform/report/Report.h"

namespace {

// The dates of the filter are parameters: no date is ever written into the statement.
const QString kSqlSesjiRejZdarz = QStringLiteral(
    "SELECT *\n"
    "FROM SEC_SESSION\n"
    "WHERE (:TYLKO_DZISIEJSZE = 0 OR DATA_START >= :POCZATEK_DNIA)\n"
    "  AND (:TYLKO_NIEZAMKNIETE = 0 OR DATA_STOP IS NULL)\n"
    "ORDER BY DATA_START");

// Runs as the detail of qrySEC_SESSION and keeps only V_LgIN events of one session; the LEFT JOIN
// keeps events with no matching user, their user columns null.
const QString kSqlLogowanRejZdarz = QStringLiteral(
    "SELECT l.*, u.USERID, u.IMIE, u.NAZWISKO\n"
    "FROM SEC_LOG l\n"
    "JOIN S_SEC_LOG_S s ON s.ID_SEC_LOG_S = l.ID_SEC_LOG_S\n"
    "LEFT JOIN USER_ u ON u.ID = l.ID_OPER\n"
    "WHERE s.KOD_LOG_S = 'V_LgIN' AND l.ID_SEC_SESSION = :ID_SEC_SESSION\n"
    "ORDER BY l.ID_SEC_SESSION, l.DATA_LOG");

const QString kSqlKodowRejZdarz = QStringLiteral("SELECT *\nFROM S_SEC_LOG_S\nWHERE SYSTEM='KX'");

// The LEFT JOIN keeps events without a matching user, with USERID null; only codes of system KX
// are printed.
const QString kSqlWydrukuRejZdarz = QStringLiteral(
    " SELECT ses.DATA_START, ses.DATA_STOP\n"
    " , l.DATA_LOG, l.ID_SEC_SESSION\n"
    " , ls.KOD_LOG_S, ls.MODUL, ls.FUNKCJA, ls.UWAGI\n"
    " , usr.USERID \n"
    " FROM SEC_LOG l \n"
    " JOIN SEC_SESSION ses ON l.ID_SEC_SESSION = ses.ID_SEC_SESSION \n"
    " JOIN S_SEC_LOG_S ls ON l.ID_SEC_LOG_S = ls.ID_SEC_LOG_S \n"
    " LEFT JOIN USER_ usr ON usr.ID = l.ID_OPER \n"
    " WHERE ls.SYSTEM = 'KX' \n"
    " ORDER BY DATA_START, ID_SEC_SESSION, DATA_LOG ");

// Built on the core module: a new core module (a new connection) needs queries of its own, and
// when the core module went first, the module's queries lie on a closed attachment and are left
// to the end of the process.
ModulLiczony<TdtmRejZdarz>& modulRejZdarz() {
  // Built on the first call and kept until the process ends; .podstawa ties it to the current
  // dtmMain.
  static ModulLiczony<TdtmRejZdarz> m({.nazwa = QStringLiteral("dtmRejZdarz"),
                                       .zPrzyczyna = true,
                                       .podstawa = [] { return static_cast<const void*>(dtmMain()); }});
  return m;
}

}  // namespace

// All four queries use the main module's connection as it is when the module is built.
TdtmRejZdarz::TdtmRejZdarz()
    : qrySEC_SESSION(GlownyModulDanych().DB),
      qrySEC_LOG(GlownyModulDanych().DB),
      qryS_Sec_LOG_S(GlownyModulDanych().DB),
      qrySecLogZ(GlownyModulDanych().DB) {
  qrySEC_SESSION.setName(QStringLiteral("qrySEC_SESSION"));
  qrySEC_SESSION.setSql(kSqlSesjiRejZdarz);
  qrySEC_SESSION.setKeyFields(QStringLiteral("ID_SEC_SESSION"));
  qrySEC_LOG.setName(QStringLiteral("qrySEC_LOG"));
  qrySEC_LOG.setSql(kSqlLogowanRejZdarz);
  // Makes qrySEC_LOG follow the current row of qrySEC_SESSION.
  qrySEC_LOG.setMasterSource(&qrySEC_SESSION);
  qryS_Sec_LOG_S.setName(QStringLiteral("qryS_Sec_LOG_S"));
  qryS_Sec_LOG_S.setSql(kSqlKodowRejZdarz);
  // Gets its SQL only in PrzygotujWydruk.
  qrySecLogZ.setName(QStringLiteral("qrySecLogZ"));
}

void TdtmRejZdarz::ustawFiltr() {
  // A valid Dzisiaj overrides the current date; POCZATEK_DNIA is that day at 00:00, so sessions
  // started from midnight on pass the day filter.
  const QDate dzien = Dzisiaj.isValid() ? Dzisiaj : QDate::currentDate();
  qrySEC_SESSION.setParam(QStringLiteral("TYLKO_DZISIEJSZE"), TylkoDzisiejsze ? 1 : 0);
  qrySEC_SESSION.setParam(QStringLiteral("POCZATEK_DNIA"), QDateTime(dzien, QTime(0, 0)));
  qrySEC_SESSION.setParam(QStringLiteral("TYLKO_NIEZAMKNIETE"), TylkoNiezamkniete ? 1 : 0);
}

void TdtmRejZdarz::Otworz() {
  // The detail is closed before its master and opened after it.
  qrySEC_LOG.close();
  qrySEC_SESSION.close();
  qryS_Sec_LOG_S.close();
  ustawFiltr();
  qrySEC_SESSION.open();
  qrySEC_LOG.open();
  qryS_Sec_LOG_S.open();
}

void TdtmRejZdarz::OdswiezSesje() {
  ustawFiltr();
  if (qrySEC_SESSION.isActive())
    qrySEC_SESSION.refresh();
  else
    qrySEC_SESSION.open();
}

// The report query is reopened on each call, so the print shows the events as they are at that
// moment.
void TdtmRejZdarz::PrzygotujWydruk(report::Report& raport, const QString& folderSzablonow) {
  qrySecLogZ.close();
  qrySecLogZ.setSql(kSqlWydrukuRejZdarz);
  qrySecLogZ.open();
  raport.load(folderSzablonow, QStringLiteral("RptLog1.fr3"));
  raport.setDataset(QStringLiteral("Log"), qrySecLogZ);
  raport.setFunction(QStringLiteral("GetImNaz"),
                     [this](const QVariantList& a) { return QVariant(GetImNaz(a.value(0).toInt())); });
}

// Empty when no USER_ row has the ID; a null IMIE or NAZWISKO makes the SQL concatenation null,
// which also gives an empty text.
QString TdtmRejZdarz::GetImNaz(int idUser) {
  const QVariant v = qrySEC_SESSION.connection().value(
      QStringLiteral("SELECT IMIE||' '||NAZWISKO AS wartosc FROM USER_ WHERE ID = :ID"), {{QStringLiteral("ID"), idUser}});
  return v.isNull() ? QString() : v.toString();
}

namespace dmRejZdarz {

bool OtworzDtmRejZdarz() {
  // The factory is passed on so that ModulLiczony can build the module when it needs one.
  return modulRejZdarz().Otworz([] { return std::make_unique<TdtmRejZdarz>(); });
}

TdtmRejZdarz* dtmRejZdarz() { return modulRejZdarz().get(); }

int LicznikUzyc() { return modulRejZdarz().Licznik(); }

void ZwolnijDtmRejZdarz() { modulRejZdarz().Porzuc(); }

}  // namespace dmRejZdarz
