// Rights checks of the running program, the session record and the event log.
#include <QDateTime>
#include <QHash>

#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "common/dmUzytkownicy.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uMACAddress.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"

namespace dmMain {

namespace {

// Whose unit rights the cache holds. The cache serves a run of the program, which has a main
// window; without one (tools, tests) it is reloaded for every check.
int wlascicielPamieciJednostek() { return Sesja().Okno ? Sesja().UzytkownikPrawJednostek : -1; }

// Set by WczytajUprawnieniaJednostek after it has loaded the rows.
void ustawWlascicielaPamieciJednostek(int konto) { Sesja().UzytkownikPrawJednostek = konto; }

// tryb becomes the code's SEC_LOG_TRYB; ZapiszDziennik writes events only for codes with 1.
struct KodZdarzenia {
  const char16_t* kod;
  int tryb;
  const char16_t* funkcja;
  const char16_t* uwagi;
};

// Of these seven codes, V_START, V_STOP0 and V_Weryf are created with tryb 0, so their events are
// never written to SEC_LOG.
const KodZdarzenia kKodyZdarzen[] = {
    {u"V_START", 0, u"Start systemu", u"Rozpoczęcie pracy systemu (uruchomienie programu)"},
    {u"V_STOP0", 0, u"Zakończenie pracy", u"Zakończenie pracy systemu (poprawne)"},
    {u"V_STOP1", 1, u"Zakończenie pracy (błąd)", u"Zakończenie pracy systemu z błędem"},
    {u"V_STOP2", 1, u"Zakończenie pracy (rezygnacja)", u"Zakończenie pracy systemu - rezygnacja"},
    {u"V_LgIN", 1, u"Log IN", u"Logowanie użytkownika"},
    {u"V_LgOUT", 1, u"Log OUT", u"Wylogowanie użytkownika"},
    {u"V_Weryf", 0, u"Weryfikacja", u"Weryfikacja formalna budżetu"},
};

}  // namespace

bool KodZawszeDozwolony(const QString& kod) {
  return kod == QLatin1String("-x") || kod == QLatin1String("-1");
}

QString KodWKatalogu(const QString& kod) {
  // four commands of the menu have no entry of their own; the entry of the same work governs them
  static const QHash<QString, QString> kody = {{QStringLiteral("P_BW"), QStringLiteral("P_W")},
                                               {QStringLiteral("R_PWk"), QStringLiteral("R_PW")},
                                               {QStringLiteral("S_KlUE"), QStringLiteral("S_UE")},
                                               {QStringLiteral("P_LimWPF"), QStringLiteral("WPF_prz")}};
  // Codes outside the table map to themselves: "P_BW" gives "P_W", any other code comes back
  // unchanged.
  return kody.value(kod, kod);
}

void PrawaKonta(int konto, QByteArray& r, QByteArray& w, int idJb) {
  PrawaKonta(GlownyModulDanych().DB, konto, r, w, idJb);
}

int Uprawnienie(const QString& kod, int konto) {
  try {
    TdtmMain& dm = GlownyModulDanych();
    // The catalogue is opened lazily and locate moves its cursor, so BIT_POZ and TYP_U below are
    // read from the found row.
    if (!dm.qryS_Sec_Menu.isActive()) dm.qryS_Sec_Menu.open();
    if (!dm.qryS_Sec_Menu.locate(QStringLiteral("KOD_POZ"), KodWKatalogu(kod)))
      return KodZawszeDozwolony(kod) ? DostepTak : DostepBrak;
    const int bit = dm.qryS_Sec_Menu.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
    const int typ = dm.qryS_Sec_Menu.fieldByName(QStringLiteral("TYP_U")).asInteger();

    QByteArray wlR, wlW, grR, grW;
    // Account 0 reads the logged user's own and group rights from the current row of
    // qryUserRights. When that query is closed or empty, all four arrays stay empty and go to
    // PoziomDostepu as they are.
    if (konto == 0) {
      db::ReadOnlySqlQuery& q = dm.qryUserRights;
      if (q.isActive() && !q.isEmpty()) {
        wlR = q.fieldByName(QStringLiteral("RIGHTS_R")).asBytes();
        wlW = q.fieldByName(QStringLiteral("RIGHTS_W")).asBytes();
        grR = q.fieldByName(QStringLiteral("RIGHTS_R_1")).asBytes();
        grW = q.fieldByName(QStringLiteral("RIGHTS_W_1")).asBytes();
      }
    } else {
      // Any other account is read from the database on every call.
      PrawaKontaIGrupy(dm.DB, konto, wlR, wlW, grR, grW);
    }
    return PoziomDostepu(typ, bit, wlR, wlW, grR, grW);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("dmMain-Uprawnienie-P7W3"));
  }
}

bool OdmowaUprawnien() {
  gui::messageBox().show(QStringLiteral("Brak uprawnień do wybranej opcji"), QStringLiteral("INFORMACJA"));
  return false;
}

void WczytajUprawnieniaJednostek(int konto) {
  TdtmMain& dm = GlownyModulDanych();
  if (!dm.memSecJBUsr.isActive()) dm.memSecJBUsr.open();
  // Emptied before loading, so the cache only ever holds one account's rows.
  dm.memSecJBUsr.emptyTable();
  // Only unit-rights rows (TYP 1) that are not historical (HIST 0) of system 1 are taken.
  db::Statement s(dm.DB, QStringLiteral(" SELECT ID_POZ, RIGHTS_R, RIGHTS_W  FROM S_SEC_R  WHERE ID_SYS = 1 AND "
                                        "USERID = :U AND HIST = 0  AND TYP = 1 "));
  s.setParam(QStringLiteral("U"), konto);
  s.execute();
  while (s.next()) {
    // Each stored right text is turned into bytes. Bit 1 of the read and of the write bytes
    // becomes the cache's Rights_R and Rights_W flags of that unit.
    const QByteArray r = s.isNull(1) ? QByteArray() : dmUzytkownicy::BajtyPraw(s.value(1).toString());
    const QByteArray w = s.isNull(2) ? QByteArray() : dmUzytkownicy::BajtyPraw(s.value(2).toString());
    dm.memSecJBUsr.appendRecord({QString::number(konto), s.value(0).toInt(), dmUzytkownicy::CzytajBit(r, 1),
                                 dmUzytkownicy::CzytajBit(w, 1)});
  }
  // The owner is recorded last, and UprawnienieDoJednostki compares it with the account it needs.
  ustawWlascicielaPamieciJednostek(konto);
}

int UprawnienieDoJednostki(int idJb, int konto) {
  TdtmMain& dm = GlownyModulDanych();
  // Account 0 is resolved to the session user only for the cache owner. Uprawnienie still gets the
  // raw konto, so 0 still reads qryUserRights.
  const int kto = konto == 0 ? Sesja().UserID : konto;
  // Reloaded when the cache is closed or belongs to another account. Without a main window the
  // owner reads -1, so every check reloads.
  if (!dm.memSecJBUsr.isActive() || wlascicielPamieciJednostek() != kto)
    WczytajUprawnieniaJednostek(kto);
  const int ogolne = Uprawnienie(QStringLiteral("I_JB"), konto);
  const QVariant wiersz =
      dm.memSecJBUsr.lookup(QStringLiteral("ID_JB"), idJb, QStringLiteral("Rights_R;Rights_W"));
  // A unit with no row of its own gets the right to all units alone.
  if (wiersz.isNull()) return ogolne;
  const QVariantList flagi = wiersz.toList();
  const bool r = flagi.value(0).toBool();
  const bool w = flagi.value(1).toBool();
  // Read without write gives DostepOdczyt, write gives DostepPelny. std::max then compares this
  // level with the general one by value.
  const int wlasne = !r ? DostepBrak : (w ? DostepPelny : DostepOdczyt);
  return std::max(wlasne, ogolne);
}

// ---------------------------------------------------------------- session and events

bool JestDziennikZdarzen() {
  TdtmMain& dm = GlownyModulDanych();
  // All three tables and the GEN_SESSION generator must be present; any one missing gives false.
  return dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                                    "('SEC_SESSION', 'SEC_LOG', 'S_SEC_LOG_S')"))
                 .toInt() == 3 &&
         dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_SESSION'"))
                 .toInt() == 1;
}

int ZapiszDziennik(const QString& nazwa, int tryb) {
  TdtmMain& dm = GlownyModulDanych();
  // without a session record of this run there is nothing to stamp or to attach events to
  if (Sesja().SessionID == 0) return 0;
  // Mode 1 with any other name does nothing and returns 0.
  if (tryb == 1) {
    if (nazwa == QLatin1String("SESSION_START")) {
      dm.DB.execute(QStringLiteral("INSERT INTO SEC_SESSION (\"ID_SEC_SESSION\", \"MACADDRESS\", \"IPADDRESS\", "
                                   "\"DATA_START\") VALUES (:ID_SEC_SESSION, :MACADDRESS, :IPADDRESS, :DATA_START)"),
                    {{QStringLiteral("ID_SEC_SESSION"), Sesja().SessionID},
                     {QStringLiteral("MACADDRESS"), uMACAddress::AdresMAC()},
                     {QStringLiteral("IPADDRESS"), Sesja().HostIP},
                     {QStringLiteral("DATA_START"), QDateTime::currentDateTime()}});
      // Committed at once, so the session row survives a later rollback of other work.
      dm.DB.commit();
    } else if (nazwa == QLatin1String("SESSION_STOP")) {
      dm.DB.execute(QStringLiteral(" UPDATE SEC_SESSION SET DATA_STOP = :DATA_STOP WHERE ID_SEC_SESSION = "
                                   ":ID_SEC_SESSION "),
                    {{QStringLiteral("DATA_STOP"), QDateTime::currentDateTime()},
                     {QStringLiteral("ID_SEC_SESSION"), Sesja().SessionID}});
      dm.DB.commit();
    }
    // Session records return 0 even when written; only event rows give 1.
    return 0;
  }
  db::SqlQuery& kody = dm.qryS_Sec_LOG_S;
  // The codes query must already be open. When it is closed or the code is unknown, nothing is
  // written; locate also moves its cursor to the code's row.
  if (!kody.isActive() || !kody.locate(QStringLiteral("KOD_LOG_S"), nazwa)) return 0;
  if (kody.fieldByName(QStringLiteral("SEC_LOG_TRYB")).asInteger() != 1) return 0;
  dm.DB.execute(QStringLiteral("INSERT INTO SEC_LOG (\"ID_SEC_LOG\", \"ID_SEC_LOG_S\", \"ID_SEC_SESSION\", "
                               "\"ID_OPER\", \"DATA_LOG\") VALUES (:ID_SEC_LOG, :ID_SEC_LOG_S, :ID_SEC_SESSION, "
                               ":ID_OPER, :DATA_LOG)"),
                {{QStringLiteral("ID_SEC_LOG"), 0},
                 {QStringLiteral("ID_SEC_LOG_S"), kody.fieldByName(QStringLiteral("ID_SEC_LOG_S")).value()},
                 {QStringLiteral("ID_SEC_SESSION"), Sesja().SessionID},
                 {QStringLiteral("ID_OPER"), Sesja().UserID},
                 {QStringLiteral("DATA_LOG"), QDateTime::currentDateTime()}});
  dm.DB.commit();
  return 1;
}

// The same as mode 0 of ZapiszDziennik, including the need for a session record.
int ZapiszZdarzenie(const QString& kod) { return ZapiszDziennik(kod, 0); }

bool UzupelnijKodyZdarzen(const QString& kod) {
  for (const KodZdarzenia& k : kKodyZdarzen) {
    // Exact, case-sensitive match against the table.
    if (kod != QString::fromUtf16(k.kod)) continue;
    // Quiet and with no error box, so a failed insert only shows as a false result.
    const bool wynik = WykonajSQL(
        QStringLiteral("insert into S_SEC_LOG_S (ID_SEC_LOG_S, KOD_LOG_S, SYSTEM, SEC_LOG_TRYB, MODUL, FUNKCJA, "
                       "UWAGI) values (0, :KOD, 'KX', :TRYB, 'V_Main', :FUNKCJA, :UWAGI)"),
        true, false,
        {{QStringLiteral("KOD"), kod},
         {QStringLiteral("TRYB"), k.tryb},
         {QStringLiteral("FUNKCJA"), QString::fromUtf16(k.funkcja)},
         {QStringLiteral("UWAGI"), QString::fromUtf16(k.uwagi)}});
    // The commit runs whether or not the insert succeeded.
    GlownyModulDanych().DB.commit();
    return wynik;
  }
  return false;
}

}  // namespace dmMain
