/*
 * Puts the register's schema into the shared database or routes an older one to the update steps.
 * SprawdzSchematRejestru checks the other program's schema version and reads the register's stored
 * version. It refuses a database that has documents but no version, asks the user, and then runs
 * ZainstalujSchemat with autocommit off. ZainstalujSchemat walks the built-in script statement by
 * statement and skips objects the catalogue already has. It then adds the missing key triggers,
 * widens and copies the rights, creates the procedures and CONF rows, and writes the version row
 * last so that an interrupted run resumes at the next start.
 */
#include "zaangazowanie/shell/InstalacjaRejestru.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "common/ApdejtDane.h"
#include "common/PorownanieWersji.h"
#include "common/PrawaKorvexa.h"
#include "common/Util.h"
#include "common/WyzwalaczeKluczy.h"
#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/shell/AktualizacjaRejestru.h"
#include "zaangazowanie/shell/InstalacjaSchematu.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/ProceduryRejestru.h"
#include "zaangazowanie/shell/Uprawnienia.h"

namespace Rejestr {

namespace {

// Korvex's schema must hold what the register's triggers and views read.
const QString kWersjaKorvexa = QStringLiteral("1.68");

QString tekstKorvexZaStary() {
  return QStringLiteral("Bazę należy najpierw zaktualizować do wersji \"%1\" programem Korvex, a następnie "
                        "kontynuować aktualizację bazy tą wersją programu.")
      .arg(kWersjaKorvexa);
}

// ---- one statement of the script: the catalogue test of the object it makes

enum class RodzajObiektu { Tabela, Indeks, Generator, Wyjatek, Wyzwalacz, Ograniczenie, Zawsze };

struct Obiekt {
  RodzajObiektu rodzaj;
  QString nazwa;
};

// Drops only whole lines starting with "--" after trimming; a comment after code on the same line
// stays. The result is trimmed so the ^ anchors in the patterns meet the first keyword.
QString bezKomentarzy(const QString& tekst) {
  QStringList wiersze;
  for (const QString& w : tekst.split(QLatin1Char('\n')))
    if (!w.trimmed().startsWith(QLatin1String("--"))) wiersze << w;
  return wiersze.join(QLatin1Char('\n')).trimmed();
}

Obiekt obiektInstrukcji(const QString& instrukcja) {
  struct Wzor {
    const char* wzor;
    RodzajObiektu rodzaj;
  };
  // The first matching pattern wins. The name is uppercased so it can be looked up in the
  // catalogue; for example "create unique desc index fk_x_i on ..." gives Indeks FK_X_I.
  static const Wzor kWzory[] = {
      {"^CREATE\\s+(?:TABLE|VIEW)\\s+(\\w+)", RodzajObiektu::Tabela},
      {"^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+(\\w+)", RodzajObiektu::Indeks},
      {"^CREATE\\s+(?:GENERATOR|SEQUENCE)\\s+(\\w+)", RodzajObiektu::Generator},
      {"^CREATE\\s+EXCEPTION\\s+(\\w+)", RodzajObiektu::Wyjatek},
      {"^CREATE\\s+TRIGGER\\s+(\\w+)", RodzajObiektu::Wyzwalacz},
      {"^ALTER\\s+TABLE\\s+\\w+\\s+ADD\\s+CONSTRAINT\\s+(\\w+)", RodzajObiektu::Ograniczenie},
      // the rows test for themselves, a comment may be set again
      {"^(INSERT|COMMENT)\\b", RodzajObiektu::Zawsze},
  };
  const QString tekst = bezKomentarzy(instrukcja);
  for (const Wzor& w : kWzory) {
    const QRegularExpression re(QLatin1String(w.wzor), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = re.match(tekst); m.hasMatch()) return {w.rodzaj, m.captured(1).toUpper()};
  }
  // Any statement the patterns do not know stops the installation, with the first 60 characters of
  // the statement in the message.
  throw AppError(QStringLiteral("Rejestr-Instalacja: nieznana instrukcja skryptu: ") + tekst.left(60));
}

bool istnieje(TApdejtDane& k, const Obiekt& o) {
  switch (o.rodzaj) {
    case RodzajObiektu::Tabela: return k.IstniejeTabela(o.nazwa);
    case RodzajObiektu::Indeks: return k.IstniejeIndeks(o.nazwa);
    case RodzajObiektu::Generator: return k.IstniejeGenerator(o.nazwa);
    case RodzajObiektu::Wyjatek: return k.IstniejeWyjatek(o.nazwa);
    case RodzajObiektu::Wyzwalacz: return k.IstniejeWyzwalacz(o.nazwa);
    case RodzajObiektu::Ograniczenie: return k.IstniejeOgraniczenie(o.nazwa);
    // Always reported as missing, so INSERT and COMMENT statements run on every installation.
    case RodzajObiektu::Zawsze: return false;
  }
  return false;
}

// ---- key triggers

// Korvex's key triggers (its schema step 1.60) for the register's tables and for the
// contractors, which the register inserts with key 0.
bool kluczRejestru(const KluczeTabel::WyzwalaczKlucza& w) {
  // Matches every table with the FK_ prefix plus the contractors' table in the shared list.
  return w.tabela.startsWith(QLatin1String("FK_")) || w.tabela == QLatin1String("KX_S_KONTR");
}

// The register's other tables that get their keys from GEN_KX, built the same way.
struct KluczWlasny {
  const char* tabela;
  const char* kolumna;
  const char* wyzwalacz;
  bool przyZmianie;  // before insert or update
};
// The ones with przyZmianie true also fire before an update; the others fire only before an
// insert.
const KluczWlasny kKluczeWlasne[] = {
    {"FK_DOKUMENTY", "ID", "TRIG_FK_DOKUMENTY", false},
    {"FK_TERMINY", "ID", "TRIG_FK_TERMINY", false},
    {"FK_DEKRETACJA", "ID", "TRIG_FK_DEKRETACJA", false},
    {"FK_KSIEGOWANIA", "ID", "TRIG_FK_KSIEGOWANIA", false},
    {"FK_PLIKI", "ID", "TRIG_FK_PLIKI", false},
    {"FK_S_PLAN_KONT", "ID", "TRIG_FK_S_PLAN_KONT", false},
    {"FK_CPV", "ID", "TRIG_FK_CPV", false},
    {"FK_S_TRYBPRZETARG", "ID", "TRIG_FK_S_TRYBPRZETARG", false},
    {"FK_LICZNIKI_UMOW_CRU", "ID", "FK_LICZNIKIUMOWCRU_TRIG_ID", true},
    {"FK_IMPORT_EZD", "ID_IMPORT_EZD", "FK_IMPORT_EZD_ID_TRIGER", true},
    {"FK_CPV_PROGI", "ID_CPV_PROG", "CPVPROGI_ID_TRIG", true},
    {"KX_KODY_GRUP", "ID_KODY_GRUP", "KX_KODY_GRUP_ID_TRIG", true},
};

void wyzwalaczKlucza(TApdejtDane& k, const QString& tabela, const QString& kolumna, const QString& wyzwalacz,
                     const QString& generator, bool przyZmianie, const std::function<void(const QString&)>& po) {
  // An existing trigger is left as it is and is not reported to the callback.
  if (k.IstniejeWyzwalacz(wyzwalacz)) return;
  k.UtworzWyzwalaczId(tabela, kolumna, wyzwalacz, generator, przyZmianie, true, true, 0);
  if (po) po(wyzwalacz);
}

// ---- rows

int ile(db::Connection& polaczenie, const QString& sql) { return polaczenie.value(sql).toInt(); }

void poszerzPrawaKorvexa(TApdejtDane& k, db::Connection& polaczenie) {
  for (const QString& pole : {QStringLiteral("RIGHTS_R"), QStringLiteral("RIGHTS_W")}) {
    // The widening happens only when a column is shorter than 40. That width is what
    // NadajAdministracjeRejestru pads and cuts the rights to.
    if (k.DlugoscPola(QStringLiteral("S_SEC_R"), pole) >= 40) continue;
    polaczenie.execute(QStringLiteral("ALTER TABLE S_SEC_R ALTER COLUMN %1 TYPE CHAR(40)").arg(pole));
    // The ALTER is committed before the length is read again, and a column still under 40 stops
    // the installation with the column's name as its tag.
    polaczenie.commit();
    if (k.DlugoscPola(QStringLiteral("S_SEC_R"), pole) < 40) throw AppError(QStringLiteral("Rejestr-Instalacja-S_SEC_R.") + pole);
  }
}

// The current rights of the users and groups, once: the register's rights start as Korvex's.
// An empty table has never been filled, since no register has run on this database yet. The copy
// and the grants are committed together.
void przepiszPrawa(db::Connection& polaczenie) {
  // Any row at all counts as already copied, so a later run never copies the rights again.
  if (ile(polaczenie, QStringLiteral("SELECT COUNT(*) FROM FK_SEC_R")) > 0) return;
  // Only current rows (HIST 0) of positive user ids are copied, stamped with the current time and
  // operator -1.
  polaczenie.execute(QStringLiteral(
      "INSERT INTO FK_SEC_R (USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, RIGHTS_W) "
      "SELECT USERID, HIST, CURRENT_TIMESTAMP, -1, TYP, ID_POZ, RIGHTS_R, RIGHTS_W FROM S_SEC_R "
      "WHERE USERID > 0 AND HIST = 0 ORDER BY USERID"));
  NadajAdministracjeRejestru(polaczenie, {114, 117});
  polaczenie.commit();
}

// Updates the VerDBZ row or inserts it. PARSTR is set to NULL so that wersjaRejestru reads the
// plain number, for example "83".
void zapiszWersje(db::Connection& polaczenie) {
  const QString kod = QStringLiteral("VerDBZ");
  if (polaczenie.value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = :KOD"), {{QStringLiteral("KOD"), kod}}).toInt() > 0)
    polaczenie.execute(QStringLiteral("UPDATE CONF SET PARNUM = :NR, PARSTR = NULL WHERE KOD = :KOD"),
                       {{QStringLiteral("KOD"), kod}, {QStringLiteral("NR"), kWersjaSchematu}});
  else
    polaczenie.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM, PARSTR) VALUES (:KOD, 0, :OPIS, :NR, NULL)"),
                       {{QStringLiteral("KOD"), kod},
                        {QStringLiteral("OPIS"), QStringLiteral("Wersja bazy Zaangażowania")},
                        {QStringLiteral("NR"), kWersjaSchematu}});
  polaczenie.commit();
}

// ---- the stored version

struct WersjaRejestru {
  bool jest = false;  // a row, and not version 0
  QString tekst = QStringLiteral("0");
};

// With no row the result is "0" and not present. Otherwise PARSTR is prefixed to PARNUM: NULL and
// 83 give "83". NULL and 0 give "0", which also counts as no version.
WersjaRejestru wersjaRejestru(db::Connection& polaczenie) {
  db::Statement s(polaczenie, QStringLiteral("SELECT PARNUM, PARSTR FROM CONF WHERE KOD = 'VerDBZ'"));
  s.execute();
  WersjaRejestru w;
  if (!s.next()) return w;
  const QString prefiks = s.value(1).toString();
  w.tekst = prefiks + QString::number(s.value(0).toInt());
  w.jest = w.tekst != QLatin1String("0");
  return w;
}

bool saDokumenty(db::Connection& polaczenie) {
  TApdejtDane k(polaczenie);
  k.OtworzWszystkoLubZglos();
  if (!k.IstniejeTabela(QStringLiteral("FK_DOKUMENTY"))) return false;
  // Counts as documents when the query yields a value, that is, when the table has at least one
  // row.
  return polaczenie.value(QStringLiteral("SELECT FIRST 1 1 FROM FK_DOKUMENTY")).isValid();
}

}  // namespace

void NadajAdministracjeRejestru(db::Connection& polaczenie, std::initializer_list<int> pozycje) {
  std::vector<int> konta;
  {
    // All ids are read and the statement is closed at the end of the block, before any per-account
    // statement runs.
    db::Statement s(polaczenie, QStringLiteral("SELECT USERID FROM FK_SEC_R WHERE HIST = 0 AND TYP = 0 ORDER BY USERID"));
    s.execute();
    while (s.next()) konta.push_back(s.value(0).toInt());
  }
  for (const int konto : konta) {
    // Accounts without full access to the operators' entry are skipped, so their rights stay
    // unchanged.
    if (dmMain::PoziomKontaWKorveksie(polaczenie, QStringLiteral("P_Oper"), konto) != dmMain::DostepPelny) continue;
    db::Statement s(polaczenie, QStringLiteral("SELECT RIGHTS_R, RIGHTS_W FROM FK_SEC_R WHERE USERID = :U AND HIST = 0 AND TYP = 0"));
    s.setParam(QStringLiteral("U"), konto);
    s.execute();
    if (!s.next()) continue;
    QByteArray r = dmUzytkownicy::BajtyPraw(dmUprawnienia::TekstPrawZBazy(s.value(0)).toString());
    QByteArray w = dmUzytkownicy::BajtyPraw(dmUprawnienia::TekstPrawZBazy(s.value(1)).toString());
    // The read statement is closed before the UPDATE on the same row runs.
    s.close();
    // The rights bytes are padded to 40 so that any bit number from the catalogue can be set; the
    // write-back keeps the first 40 bytes.
    r = dmUzytkownicy::Dopelnij(r, 40);
    w = dmUzytkownicy::Dopelnij(w, 40);
    // Each position's bit from the catalogue is set in both read and write rights; setting a bit
    // that is already set changes nothing.
    for (const int indeks : pozycje) {
      const int bit = KatalogUprawnien::PozycjaNr(indeks)->BIT_POZ;
      dmUzytkownicy::UstawBitDopelniony(r, bit, true);
      dmUzytkownicy::UstawBitDopelniony(w, bit, true);
    }
    polaczenie.execute(QStringLiteral("UPDATE FK_SEC_R SET RIGHTS_R = :R, RIGHTS_W = :W WHERE USERID = :U AND HIST = 0 AND TYP = 0"),
                       {{QStringLiteral("R"), dmUzytkownicy::TekstPraw(r.left(40))},
                        {QStringLiteral("W"), dmUzytkownicy::TekstPraw(w.left(40))},
                        {QStringLiteral("U"), konto}});
  }
}

void ZainstalujSchemat(db::Connection& polaczenie, const std::function<void(const QString& obiekt)>& poObiekcie) {
  TApdejtDane k(polaczenie);
  k.OtworzWszystkoLubZglos();
  for (const db::SqlText::ScriptStatement& s : db::SqlText::splitScript(QString::fromUtf8(SkryptSchematu()))) {
    // An unknown statement throws here, before anything runs.
    const Obiekt o = obiektInstrukcji(s.text);
    if (istnieje(k, o)) continue;
    polaczenie.execute(s.text);
    // Each statement is committed alone, so an error later keeps the objects already made; the
    // next run skips them through the catalogue test.
    polaczenie.commit();
    if (o.rodzaj == RodzajObiektu::Zawsze) continue;
    // The object is checked again after it is made; a missing object throws with its name as the
    // tag.
    if (!istnieje(k, o)) throw AppError(QStringLiteral("Rejestr-Instalacja-") + o.nazwa);
    if (poObiekcie) poObiekcie(o.nazwa);
  }
  for (const KluczeTabel::WyzwalaczKlucza& w : KluczeTabel::WyzwalaczeKluczy())
    if (kluczRejestru(w)) wyzwalaczKlucza(k, w.tabela, w.kolumna, w.wyzwalacz, w.generator, true, poObiekcie);
  for (const KluczWlasny& w : kKluczeWlasne)
    wyzwalaczKlucza(k, QLatin1String(w.tabela), QLatin1String(w.kolumna), QLatin1String(w.wyzwalacz),
                    QStringLiteral("GEN_KX"), w.przyZmianie, poObiekcie);
  // The rights columns are widened before the copy, whose rows then carry the full 40-byte rights.
  poszerzPrawaKorvexa(k, polaczenie);
  przepiszPrawa(polaczenie);
  UtworzProcedury(polaczenie);
  // the status at which a CRU contract number is given: 0, at creation
  if (ile(polaczenie, QStringLiteral("SELECT COUNT(KOD) FROM CONF WHERE KOD = '541301'")) == 0) {
    // The row is added only when the code is missing, so an existing setting is kept.
    polaczenie.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) VALUES (:KOD, 0, :OPIS, 0)"),
                       {{QStringLiteral("KOD"), QStringLiteral("541301")}, {QStringLiteral("OPIS"), QStringLiteral("mantis 5413")}});
    polaczenie.commit();
  }
  // last: until this row is written the next start installs what is still missing
  zapiszWersje(polaczenie);
}

WynikInstalacji SprawdzSchematRejestru(Connection& polaczenie, const RozmowaInstalacji& rozmowa) {
  const auto powiedz = [&](const QString& tekst) {
    if (rozmowa.komunikat) rozmowa.komunikat(tekst);
  };
  // The other program's schema version is compared first; an older one ends the start with a
  // message that names the version it needs.
  const QString korvex = polaczenie.value(QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'VerDB'")).toString();
  if (PorownajWersje(korvex, kWersjaKorvexa) < 0) {
    powiedz(tekstKorvexZaStary());
    return WynikInstalacji::Koniec;
  }
  const WersjaRejestru wersja = wersjaRejestru(polaczenie);
  const QString wymagana = QString::number(kWersjaSchematu);
  // A stored version that is present goes to the update steps instead of the full installation.
  if (wersja.jest) return AktualizujBaze(polaczenie, rozmowa);
  // documents without a version: an older register whose version row was lost
  if (saDokumenty(polaczenie)) {
    // Documents without a version row are refused rather than installed over.
    powiedz(TekstBazaPrzed69());
    return WynikInstalacji::Koniec;
  }
  // Commits what the preceding reads opened, before the user is asked.
  polaczenie.commit();
  // Without a question callback, or when the answer is no, the program ends with nothing
  // installed.
  if (!rozmowa.pytanie || !rozmowa.pytanie(wersja.tekst, wymagana)) return WynikInstalacji::Koniec;

  const bool autoCommit = polaczenie.autoCommit();
  // Autocommit is off for the installation so each step's explicit commit decides what stays; the
  // previous mode is restored on both the error and the success path.
  polaczenie.setAutoCommit(false);
  try {
    ZainstalujSchemat(polaczenie);
  } catch (const std::exception& e) {
    try {
      // A failing rollback is ignored so that the original error is still reported.
      polaczenie.rollback();
    } catch (...) {
    }
    polaczenie.setAutoCommit(autoCommit);
    // The message joins the general update-error text with the error and this function's tag.
    powiedz(TekstBleduAktualizacji() + Util::TrescBleduZZnacznikiem(e, QStringLiteral("Rejestr-SprawdzSchematRejestru")));
    return WynikInstalacji::Koniec;
  }
  polaczenie.setAutoCommit(autoCommit);
  return WynikInstalacji::Gotowa;
}

}  // namespace Rejestr
