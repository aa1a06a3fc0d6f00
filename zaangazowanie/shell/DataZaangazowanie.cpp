/*
 * Holds the register's connection and its shared datasets: QueryJB lists the units of KX_S_JB,
 * QueryRok the years of KX_LATA, and TestQuery runs single statements. Uruchom is the start path.
 * Polacz finds the ini file and opens the connection, then the settings are loaded and filled from
 * the ini, the schema check runs with the dialogs from RozmowaInstalacji, and the current year is
 * selected. The first instance becomes the global one returned by DataZaangazowanie(), which the
 * keep-alive starter needs. Errors reaching ObslugaWyjatku go to PrzywrocPolaczenie, which
 * reconnects after a lost connection and puts both datasets back on their rows.
 */
#include "zaangazowanie/shell/DataZaangazowanie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

#include "common/LogowanieBazy.h"
#include "common/Util.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "platform/sys/WinPath.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/InstalacjaRejestru.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"
#include "zaangazowanie/shell/Uprawnienia.h"

namespace {

// Set by the first instance constructed; the destructor clears it only when it points at that same
// instance.
TDataZaangazowanie* gDataZaangazowanie = nullptr;
// Settings created by Uruchom when none were set beforehand; owned here, so the destructor
// detaches them only if they are still the active ones.
std::unique_ptr<TUstawienia> gUstawieniaWlasne;

const QString kTytulBledu = QStringLiteral(" BŁĄD ");

// An overlap test between a unit's validity and the period, with a null start or end treated as
// open. A unit from 2024-03-01 with no end is left out of January 2024, because 03-01 is after
// 01-31.
const QString kWarunekOkresu = QStringLiteral(
    " ((coalesce(DPOCZ, '01/01/0001') <= cast(:DATA_KONC as date)) and (coalesce(DKON, '12/31/9999') >= "
    "cast(:DATA_POCZ as date))) ");

// the empty first character of a rights string: byte 0x80 of cp1250
const QString kPustyZnakPrawa = QString(QChar(0x20AC));

QString pytanieAktualizacji(const QString& biezaca, const QString& wymagana) {
  // the versions between double quotes
  return QStringLiteral("UWAGA!\r\nWersja bazy: \"") + biezaca +
         QStringLiteral("\".\r\nBaza wymaga aktualizacji do wersji: \"") + wymagana + QStringLiteral("\"") +
         QStringLiteral(
             ".\r\n\r\nZanim program wykona tę operację, WSZYSCY INNI UŻYTKOWNICY MUSZĄ SIĘ WYLOGOWAĆ.\r\n"
             "Przed aktualizacją WSKAZANE JEST ZROBIENIE KOPII BEZPIECZEŃSTWA BAZY.\r\n\r\n"
             "Czy wykonać aktualizację bazy i kontynuować program?");
}

}  // namespace

TDataZaangazowanie* DataZaangazowanie() { return gDataZaangazowanie; }

// Builds the three callbacks the schema check uses: a Yes/No question that is true only on Yes, a
// plain message, and an error message.
Rejestr::RozmowaInstalacji TDataZaangazowanie::RozmowaInstalacji() {
  Rejestr::RozmowaInstalacji rozmowa;
  rozmowa.pytanie = [](const QString& biezaca, const QString& wymagana) {
    return UtilRejestru::Komunikat(pytanieAktualizacji(biezaca, wymagana), 4, 3, gui::MsgButtons::YesNo, 2) ==
           gui::MsgButton::Yes;
  };
  rozmowa.komunikat = [](const QString& tekst) { UtilRejestru::Komunikat(tekst, 0); };
  rozmowa.blad = [](const QString& tekst) { UtilRejestru::Komunikat(tekst, 1); };
  return rozmowa;
}

// KluczProgramu is the executable's file name without its last extension, so "Rejestr.exe" gives
// "Rejestr". When that leaves nothing, the full name is kept.
TDataZaangazowanie::TDataZaangazowanie() : QueryJB(Connection), QueryRok(Connection), TestQuery(Connection) {
  QueryJB.setName(QStringLiteral("QueryJB"));
  QueryJB.setSql(QStringLiteral("select * from KX_S_JB\norder by KOD_JB"));
  QueryRok.setName(QStringLiteral("QueryRok"));
  QueryRok.setSql(QStringLiteral("select ROKB from KX_LATA\norder by ROKB"));
  TestQuery.setName(QStringLiteral("TestQuery"));
  KatalogProgramu = QCoreApplication::applicationDirPath();
  KluczProgramu = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(u'.', 0, -2);
  if (KluczProgramu.isEmpty()) KluczProgramu = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  if (!gDataZaangazowanie) gDataZaangazowanie = this;
}

// Tears down in dependency order: the rights module and the keep-alive module before the settings,
// the queries and finally the connection. Each step is guarded so one failure does not skip the
// rest or throw out of the destructor.
TDataZaangazowanie::~TDataZaangazowanie() {
  // the rights module works on this connection
  dmUprawnienia::ZwolnijModul();
  try {
    BrennikDataModule.reset();
  } catch (...) {
  }
  // Detaches the settings only when they are this module's own, so settings set from outside stay
  // in place.
  if (gUstawieniaWlasne && Ustawienia() == gUstawieniaWlasne.get()) UstawUstawienia(nullptr);
  try {
    gUstawieniaWlasne.reset();
  } catch (...) {
  }
  try {
    QueryJB.close();
    QueryRok.close();
    TestQuery.close();
  } catch (...) {
  }
  try {
    Connection.close();
  } catch (...) {
  }
  if (gDataZaangazowanie == this) gDataZaangazowanie = nullptr;
}

// Returns false when the connection cannot be made or a std::exception is shown here.
// KoniecProgramu passes through unchanged so the caller can end with its code.
bool TDataZaangazowanie::Uruchom() {
  try {
    if (!Polacz()) return false;
    // Settings supplied beforehand are used as they are; otherwise they are created on this
    // connection.
    if (!Ustawienia()) {
      gUstawieniaWlasne = std::make_unique<TUstawienia>(Connection);
      UstawUstawienia(gUstawieniaWlasne.get());
    }
    TUstawienia& u = *Ustawienia();
    u.Wczytaj();
    // Each read moves the shared ini object to the given section and entry before taking its text.
    const auto klucz = [this](const QString& sekcja, const QString& nazwa) {
      Ini.setSection(sekcja);
      Ini.setEntry(nazwa);
      return Ini.Text();
    };
    // Only the exact text "1", after trimming, turns this on.
    u.TylkoMerrow = klucz(QStringLiteral("Settings"), QStringLiteral("MerrowOnly")).trimmed() == QLatin1String("1");
    u.JbDlaCPV = UtilRejestru::WariantJakoLiczba(klucz(QStringLiteral("Settings"), QStringLiteral("JbDlaCPV")), 0) != 0;
    u.BazaLotusa = klucz(QStringLiteral("Import"), QStringLiteral("BazaLotusa"));
    u.KatalogImportu = klucz(QStringLiteral("Import"), QStringLiteral("KatalogImportu"));
    u.Velmorz = klucz(QStringLiteral("Settings"), QStringLiteral("Velmorz"));
    u.EdycjaRaportow =
        UtilRejestru::TekstNaLogiczna(klucz(QStringLiteral("Settings"), QStringLiteral("FastReportAllowEdit")));
    u.DomyslnyOpisDokumentu =
        UtilRejestru::WariantJakoLiczba(klucz(QStringLiteral("Druk"), QStringLiteral("DomyslnyOpisDokumentu")), 2);

    // A Koniec result from the schema check ends the program with code 1.
    if (Rejestr::SprawdzSchematRejestru(Connection, RozmowaInstalacji()) == Rejestr::WynikInstalacji::Koniec)
      throw UtilRejestru::KoniecProgramu(1);

    // The year is selected only after the schema check, so QueryRok opens on an up-to-date schema.
    UstawBiezacyRok();
    return true;
  } catch (const UtilRejestru::KoniecProgramu&) {
    throw;
  } catch (const std::exception& e) {
    UtilRejestru::PokazBlad(&e, QStringLiteral("DZ-Uruchom-6WF3KQ8N"), QString(), kTytulBledu);
    return false;
  }
}

// Searches in order: the TALVENA section of WIN.INI under the program's key and two fixed keys,
// then a Talvena.ini beside the program whose name matches in any letter case, and finally
// Korvex.ini beside the program. It returns an empty text when none gives a file.
QString TDataZaangazowanie::ZnajdzPlikKonfiguracji() {
  QString plik;
  const QStringList klucze = {KluczProgramu, QStringLiteral("Zodoradovorav"), QStringLiteral("Korvex")};
  for (const QString& k : klucze)
    UtilRejestru::PlikKonfiguracjiZIni(Ini, QStringLiteral("WIN.INI"), QStringLiteral("TALVENA"), k, plik, false);
  if (plik.isEmpty()) {
    // "Talvena.ini" beside the program, whatever the letter case of its name
    const QDir katalog(KatalogProgramu);
    for (const QString& nazwa : katalog.entryList(QDir::Files)) {
      if (nazwa.compare(QLatin1String("Talvena.ini"), Qt::CaseInsensitive) != 0) continue;
      for (const QString& k : klucze)
        UtilRejestru::PlikKonfiguracjiZIni(Ini, katalog.filePath(nazwa), QStringLiteral("TALVENA"), k, plik, false);
      break;
    }
  }
  if (plik.isEmpty()) {
    const QString korvex = QDir(KatalogProgramu).filePath(QStringLiteral("Korvex.ini"));
    if (QFileInfo(korvex).isFile()) plik = korvex;
  }
  return plik;
}

// Remote paths are joined exactly as written. A local "C:\Dane" with base "rej.fdb" becomes
// "C:\Dane/rej.fdb" before conversion to a local path.
QString TDataZaangazowanie::SciezkaBazy(const QString& dbPath, const QString& dbBase, bool lokalna) {
  QString sciezka = dbPath;
  // a local folder written without its separator still joins the file name as a folder
  if (lokalna && !sciezka.isEmpty() && !dbBase.isEmpty() && !sciezka.endsWith(u'/') && !sciezka.endsWith(u'\\'))
    sciezka += u'/';
  sciezka += dbBase;
  return lokalna ? sys::WinPath::toLocal(sciezka) : sciezka;
}

// Without an ini file it shows the error and throws KoniecProgramu. An empty DBHost selects a
// local path. The port must parse as an integer, so an empty DBPort throws; "0" leaves the port
// empty and "3050" keeps it.
bool TDataZaangazowanie::Polacz() {
  const QString plik = ZnajdzPlikKonfiguracji();
  if (plik.isEmpty()) {
    UtilRejestru::PokazBladTresc(QStringLiteral("Nie znaleziono pliku konfiguracyjnego \"ini\".\r\n\r\nProgram \"") +
                                     TytulProgramu + QStringLiteral("\" zostanie zakończony."),
                                 QStringLiteral("KONIEC"));
    throw UtilRejestru::KoniecProgramu(1);
  }
  try {
    Ini.setFileName(plik);
    const auto klucz = [this](const QString& nazwa) {
      Ini.setSection(QStringLiteral("Config"));
      Ini.setEntry(nazwa);
      return Ini.Text().trimmed();
    };
    db::ConnectParams p;
    p.host = klucz(QStringLiteral("DBHost"));
    p.path = SciezkaBazy(klucz(QStringLiteral("DBPath")), klucz(QStringLiteral("DBBase")), p.host.isEmpty());
    const QString port = klucz(QStringLiteral("DBPort"));
    bool ok = false;
    const int numer = port.toInt(&ok);
    if (!ok)
      throw AppError(QStringLiteral("'") + port + QStringLiteral("' is not a valid integer value"),
                     QStringLiteral("EConvertError"));
    p.port = numer == 0 ? QString() : QString::number(numer);
    const LogowanieBazy::DaneLogowania login = LogowanieBazy::Czytaj(Ini);
    p.user = login.uzytkownik;
    p.password = login.haslo;
    Ini.setSection(QStringLiteral("Config"));
    Connection.open(p);
    // Auto-commit is set right after opening; the update run and ZatwierdzJesliBezAutoCommit
    // depend on knowing the mode.
    Connection.setAutoCommit(true);
    Ini.setSection(QStringLiteral("Settings"));
    Ini.setEntry(QStringLiteral("PingDoBazyOdstepMinut"));
    const int minuty = UtilRejestru::WariantJakoLiczba(Ini.Text(), 0);
    Ini.setSection(QStringLiteral("Config"));
    // The keep-alive starts only for a positive number of minutes.
    if (minuty > 0) Brennik::UruchomPodtrzymanieRejestru(minuty);
    return true;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DZ-Polacz-2PL9XV4C"));
  }
}

// Picks the current calendar year, or the last row when it is missing. Rows are ordered by ROKB,
// so with 2022 to 2024 stored and the date in 2025, 2024 is chosen.
void TDataZaangazowanie::UstawBiezacyRok() {
  try {
    if (!QueryRok.isActive()) QueryRok.open();
    // ROKB is a text of four characters
    if (!QueryRok.locate(QStringLiteral("ROKB"), QString::number(QDate::currentDate().year()))) QueryRok.last();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DZ-Rok-8JD2MW5R"));
  }
}

// Returns false, touching nothing, unless the error or the connection reports a lost link.
// Otherwise it asks the user; No ends the program, Yes reconnects with the stored parameters and
// restores both datasets' positions.
bool TDataZaangazowanie::PrzywrocPolaczenie(const std::exception& blad) {
  const auto* b = dynamic_cast<const db::DbError*>(&blad);
  if (!(b && b->isLostConnection()) && !Connection.isLost()) return false;
  try {
    std::optional<qint64> jednostka;
    std::optional<QString> rok;
    // Each position is read in its own guard, since a dataset on a dead link may fail to answer;
    // an unread position stays empty.
    try {
      if (QueryJB.isActive() && !QueryJB.isEmpty())
        jednostka = QueryJB.fieldByName(QStringLiteral("ID_JB")).asLargeInt();
    } catch (...) {
    }
    try {
      if (QueryRok.isActive() && !QueryRok.isEmpty()) rok = QueryRok.fieldByName(QStringLiteral("ROKB")).asString();
    } catch (...) {
    }
    const gui::MsgButton odp = gui::messageBox().show(
        QStringLiteral("Wykryto nieprawidłowe działanie serwera bazy danych - połączenie z bazą zostało przerwane.\r\n"
                       "Zmiany w danych wykonane w momencie utraty połączenia zostały utracone, a dalsze działanie "
                       "programu jest nieprzewidywalne.\r\n\r\nCzy próbować przywrócić połączenie z bazą?"),
        QStringLiteral("BŁĄD"), gui::MsgIcon::Error, gui::MsgButtons::YesNo, 2);
    if (odp != gui::MsgButton::Yes) {
      UtilRejestru::PokazBladTresc(QStringLiteral("Program zostanie zakończony."), kTytulBledu);
      throw UtilRejestru::KoniecProgramu(1);
    }
    const db::ConnectParams params = Connection.params();
    // Attempts 1 and 2 retry silently; a third failure shows the error and ends the program.
    for (int proba = 1;; ++proba) {
      try {
        Connection.close();
        Connection.open(params);
        Connection.setAutoCommit(true);
        break;
      } catch (const std::exception& e) {
        if (proba < 3) continue;
        UtilRejestru::PokazBlad(&e, QStringLiteral("DZ-Przywroc-4NS7YB1K"),
                                QStringLiteral("Próba przywrócenia połączenia z bazą nie powiodła się.\r\n"
                                               "Program zostanie zakończony."),
                                kTytulBledu);
        throw UtilRejestru::KoniecProgramu(1);
      }
    }
    // Falls back to the last year and the first unit when a saved row is gone or was never read.
    if (!QueryRok.isActive()) QueryRok.open();
    if (!rok || !QueryRok.locate(QStringLiteral("ROKB"), *rok)) QueryRok.last();
    if (!QueryJB.isActive()) QueryJB.open();
    if (!jednostka || !QueryJB.locate(QStringLiteral("ID_JB"), *jednostka)) QueryJB.first();
    return true;
  } catch (const UtilRejestru::KoniecProgramu&) {
    throw;
  } catch (const std::exception& e) {
    UtilRejestru::PokazBlad(&e, QStringLiteral("DZ-Przywroc-9QE5TR3H"), QString(), kTytulBledu);
    throw;
  }
}

// A recovered connection ends the handling. Any other error goes to the default handler.
// KoniecProgramu from either one exits the application with its code. A std::exception escaping
// PrzywrocPolaczenie is dropped, since it was shown there.
void TDataZaangazowanie::ObslugaWyjatku(QObject*, std::exception_ptr blad) {
  try {
    try {
      std::rethrow_exception(blad);
    } catch (const std::exception& e) {
      if (PrzywrocPolaczenie(e)) return;
    }
    UtilRejestru::DomyslnaObslugaWyjatku(blad);
  } catch (const UtilRejestru::KoniecProgramu& k) {
    QCoreApplication::exit(k.kod);
  } catch (const std::exception&) {
    // PrzywrocPolaczenie has shown it
  }
}

// Reopens with the parameters of the last open, as Polacz or PrzywrocPolaczenie set them.
void TDataZaangazowanie::Polaczenie() { Connection.open(Connection.params()); }

void TDataZaangazowanie::Rozlaczenie() { Connection.close(); }

// Commits only in manual mode and only when a transaction is open; with auto-commit on, it does
// nothing.
void TDataZaangazowanie::ZatwierdzJesliBezAutoCommit() {
  if (!Connection.autoCommit() && Connection.inTransaction()) Connection.commit();
}

// Every new identifier comes from the one generator GEN_KX, on whatever connection is passed.
qint64 TDataZaangazowanie::NoweIdNaPolaczeniu(db::Connection& polaczenie) {
  return UtilRejestru::NastepnaWartoscGeneratora(&polaczenie, QStringLiteral("GEN_KX"));
}

qint64 TDataZaangazowanie::NoweId() { return NoweIdNaPolaczeniu(Connection); }

// Lists every unit valid in the period, with no check of the user's rights.
void TDataZaangazowanie::otworzJednostkiWszystkie(const QDate& od, const QDate& doDaty) {
  QueryJB.close();
  QueryJB.setSql(QStringLiteral("select * from KX_S_JB where ") + kWarunekOkresu + QStringLiteral(" order by KOD_JB"));
  QueryJB.setParam(QStringLiteral("DATA_POCZ"), od);
  QueryJB.setParam(QStringLiteral("DATA_KONC"), doDaty);
  QueryJB.open();
}

// Month 0 means the whole year; 2024 with month 2 gives 2024-02-01 to 2024-02-29. The type filter
// is cleared while QueryJB is reopened and set again afterwards. Both levels equal to 1 choose
// units by read rights; poziomIJBRW 1 alone, or poziomIJB 5, shows all units; anything else
// chooses by write rights. Without a logged-in user, QueryJB is only opened if closed, keeping its
// current SQL.
void TDataZaangazowanie::OtworzJednostki(int rok, int miesiac) {
  try {
    const QDate od = miesiac == 0 ? QDate(rok, 1, 1) : QDate(rok, miesiac, 1);
    const QDate doDaty = miesiac == 0 ? QDate(rok, 12, 31) : od.addDays(od.daysInMonth() - 1);
    const QString typ = typJednostek_;
    FiltrujTypJednostek(QString());
    if (ZalogowanyUzytkownik) {
      tylkoJednostkiUzytkownika_ = false;
      const Uzytkownik& u = *ZalogowanyUzytkownik;
      bool wszystkie = false, doZapisu = true;
      if (u.poziomIJBRW == 1 && u.poziomIJB == 1)
        doZapisu = false;
      else if (u.poziomIJBRW == 1 || u.poziomIJB == 5)
        wszystkie = true;
      if (wszystkie) {
        otworzJednostkiWszystkie(od, doDaty);
      } else {
        QueryJB.close();
        // A unit counts as granted when the first character of its rights string differs from the
        // empty marker.
        QueryJB.setSql(QStringLiteral("select * from KX_S_JB where ID_JB in (select ID_POZ from FK_SEC_R where "
                                      "USERID=:USERID and HIST=0 and TYP=1\n") +
                       (doZapisu ? QStringLiteral(" and not substring(RIGHTS_W from 1 for 1) = :PUSTY\n")
                                 : QStringLiteral(" and not substring(RIGHTS_R from 1 for 1) = :PUSTY\n")) +
                       QStringLiteral(") and ") + kWarunekOkresu + QStringLiteral(" order by KOD_JB"));
        QueryJB.setParam(QStringLiteral("USERID"), u.id);
        QueryJB.setParam(QStringLiteral("PUSTY"), kPustyZnakPrawa);
        QueryJB.setParam(QStringLiteral("DATA_POCZ"), od);
        QueryJB.setParam(QStringLiteral("DATA_KONC"), doDaty);
        QueryJB.open();
        tylkoJednostkiUzytkownika_ = true;
        // A user with no granted unit in the period sees all units, and the flag records that the
        // list is not limited.
        if (QueryJB.isEmpty()) {
          otworzJednostkiWszystkie(od, doDaty);
          tylkoJednostkiUzytkownika_ = false;
        }
      }
    } else if (!QueryJB.isActive()) {
      QueryJB.open();
    }
    FiltrujTypJednostek(typ);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DZ-Jednostki-5GX1PZ7W"));
  }
}

void TDataZaangazowanie::FiltrujTypJednostek(const QString& typ) {
  typJednostek_ = typ;
  // a predicate on the row, so the chosen type never becomes part of an expression
  if (typ.isEmpty()) {
    QueryJB.onFilterRecord = nullptr;
    QueryJB.setFiltered(false);
    return;
  }
  // The type is captured by value, so a later call with another type cannot change this predicate.
  QueryJB.onFilterRecord = [typ](db::Dataset& ds, bool& przyjmij) {
    przyjmij = ds.fieldByName(QStringLiteral("TYP_JB")).asString() == typ;
  };
  QueryJB.setFiltered(true);
  QueryJB.refilter();
}

// Types come back trimmed, in the table's order.
QStringList TDataZaangazowanie::ListaTypowJednostek() {
  QStringList lista;
  db::Statement st(Connection, QStringLiteral("select TYP_JB from KX_S_JB_TYPY order by TYP_JB"));
  st.execute();
  while (st.next()) lista << st.value(0).toString().trimmed();
  return lista;
}

// Tries RAPORTY beside the program, then the program folder, then the FrmUsrPath and FrmPath
// folders from the ini. For "Zest.fr3" each place is checked for Zest.fr3 first and then Zest.xml.
// The name is returned unchanged when no file is found.
QString TDataZaangazowanie::SciezkaRaportu(const QString& nazwa) {
  QStringList kandydaci = {UtilRejestru::ZBackslashem(KatalogProgramu) + QStringLiteral("RAPORTY/") + nazwa,
                           UtilRejestru::ZBackslashem(KatalogProgramu) + nazwa};
  for (const QString& k : {QStringLiteral("FrmUsrPath"), QStringLiteral("FrmPath")}) {
    Ini.setSection(QStringLiteral("Config"));
    Ini.setEntry(k);
    const QString folder = Ini.Text().trimmed();
    if (!folder.isEmpty()) kandydaci << sys::WinPath::toLocal(UtilRejestru::ZBackslashem(folder) + nazwa);
  }
  // our templates are the ".xml" files of the names the print-format files give as ".fr3"
  const bool fr3 = nazwa.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive);
  for (const QString& k : kandydaci) {
    if (QFileInfo(k).isFile()) return k;
    if (fr3) {
      const QString xml = k.left(k.size() - 4) + QStringLiteral(".xml");
      if (QFileInfo(xml).isFile()) return xml;
    }
  }
  return nazwa;
}

// The statement must name its column WARTOSC. An empty result gives an invalid QVariant, and the
// query is closed again before returning.
QVariant TDataZaangazowanie::WartoscZapytania(const QString& sql, bool pokazBlad) {
  try {
    TestQuery.close();
    TestQuery.setSql(sql);
    TestQuery.open();
    QVariant v;
    if (!TestQuery.isEmpty()) v = TestQuery.fieldByName(QStringLiteral("WARTOSC")).value();
    TestQuery.close();
    return v;
  } catch (const std::exception& e) {
    if (pokazBlad) UtilRejestru::PokazBlad(&e, QStringLiteral("DZ-Wartosc-3YK6NB0Q"), QString(), kTytulBledu);
    Util::OznaczBlad(QStringLiteral("DZ-Wartosc-3YK6NB0Q"));
  }
}

// Runs a statement that returns no rows through the shared TestQuery, which any open result on it
// loses.
bool TDataZaangazowanie::WykonajZapytanie(const QString& sql, bool pokazBlad) {
  try {
    TestQuery.close();
    TestQuery.setSql(sql);
    TestQuery.execSql();
    return true;
  } catch (const std::exception& e) {
    if (pokazBlad) UtilRejestru::PokazBlad(&e, QStringLiteral("DZ-Wykonaj-7CW2HF5M"), QString(), kTytulBledu);
    Util::OznaczBlad(QStringLiteral("DZ-Wykonaj-7CW2HF5M"));
  }
}

namespace Brennik {

// Replaces any running keep-alive with a new one on the main connection; the interval is in
// milliseconds, so 5 minutes gives 300000.
void UruchomPodtrzymanieRejestru(int minuty) {
  try {
    TDataZaangazowanie* dm = DataZaangazowanie();
    if (!dm) throw AppError(QStringLiteral("Brak instancji głównego modułu danych."));
    try {
      dm->BrennikDataModule.reset();
    } catch (...) {
    }
    dm->BrennikDataModule = std::make_unique<TBrennikDataModule>(dm->Connection);
    dm->BrennikDataModule->Stoper.setInterval(minuty * 60000);
    dm->BrennikDataModule->Stoper.start();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Brennik-Rejestr-W4T8QN"));
  }
}

}  // namespace Brennik

// Report editing is allowed only when settings exist and have EdycjaRaportow set.
void TDataZaangazowanie::UstawEdycjeRaportow(QObject* kontener) {
  try {
    UtilRejestru::UstawEdycjeRaportowKomponentu(kontener, Ustawienia() && Ustawienia()->EdycjaRaportow);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DZ-EdycjaRap-5KQ1WM"));
  }
}

// Applies the same header colours to every DbGrid found under the window.
void TDataZaangazowanie::KolorujNaglowkiSiatek(QWidget* okno) {
  UtilRejestru::DlaKazdejKontrolki(okno, [](QWidget* w) {
    if (auto* siatka = qobject_cast<gui::DbGrid*>(w))
      siatka->horizontalHeader()->setStyleSheet(
          QStringLiteral("QHeaderView::section { background-color: rgb(95, 144, 169); color: white; }"));
  });
}

namespace {
// A function-local static, so the work is built on first use and set by
// UstawPrzepisanieNaKolejnyRok before PrzepiszNaKolejnyRok reads it.
TDataZaangazowanie::PracaPrzepisania& pracaPrzepisania() {
  static TDataZaangazowanie::PracaPrzepisania praca;
  return praca;
}
}  // namespace

void TDataZaangazowanie::UstawPrzepisanieNaKolejnyRok(PracaPrzepisania praca) { pracaPrzepisania() = std::move(praca); }

// Without installed work it only calls Util::FunkcjaNiedostepna. Without a selected year it
// returns an empty list. Otherwise it runs the work for QueryRok's current year inside a wait box
// that closes on success and on error, and returns the list the work gives.
QStringList TDataZaangazowanie::PrzepiszNaKolejnyRok() {
  if (!pracaPrzepisania()) {
    Util::FunkcjaNiedostepna();
    return {};
  }
  if (!QueryRok.isActive() || QueryRok.isEmpty()) return {};
  const int rok = QueryRok.fieldByName(QStringLiteral("ROKB")).asInteger();
  DlgBox::PokazCzekaj(QStringLiteral("Trwa przepisanie dokumentów na kolejny rok."), QStringLiteral("Proszę czekać"),
                      400, 200);
  try {
    QStringList pominiete = pracaPrzepisania()(Connection, rok);
    DlgBox::ZamknijCzekaj();
    return pominiete;
  } catch (...) {
    DlgBox::ZamknijCzekaj();
    Util::OznaczBlad(QStringLiteral("DZ-NaKolejnyRok-8TB3QK"));
  }
}
