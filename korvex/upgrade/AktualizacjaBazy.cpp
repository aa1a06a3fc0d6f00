/*
 * Brings the database schema up to the version the program needs when the program starts. It reads
 * the version stored in the CONF row with KOD 'VerDB' and compares it with the highest version
 * among the steps of the four groups that stamp their version. If the database is older and the
 * user agrees, it takes the upgrade lock on an attachment of its own, copies an embedded database
 * file, and runs every step above the stored version in group order. Each step is committed or
 * stamped on its own; the first failure rolls that step back and stops the run. When an embedded
 * database fails inside the engine, a rebuild by backup and restore is offered once and the steps
 * run again. The rest is the toolkit the steps use to add columns, tables, keys and rights.
 */
#include "korvex/upgrade/AktualizacjaBazy.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cstdio>

#include "korvex/upgrade/UprawnieniaAktualizacji.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/AppException.h"
#include "common/Klepsydra.h"
#include "common/PleaseWait2Frm.h"
#include "korvex/shell/Sesja.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/SqlText.h"
#include "platform/db/Services.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/Cp1250.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Every message built here separates its lines with CRLF.
const QString kNowaLinia = QStringLiteral("\r\n");

// The upgrade's boxes come while the start-up shows the hourglass: the normal cursor over them.
gui::MsgButton komunikat(const QString& tekst, const QString& tytul, gui::MsgButtons przyciski = gui::MsgButtons::Ok) {
  TKursorNormalny kursor;
  return Util::KomunikatWgTytulu(tekst, tytul, przyciski);
}

// The engine's system tables return names padded with trailing blanks, which must be stripped
// before comparing or quoting them.
QString przytnijKoniec(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

}  // namespace

QString WersjaWymagana() {
  // Computed on the first call and kept. Only steps with stempel set count, so a final step that
  // does not stamp never raises the required version.
  static const QString wersja = [] {
    QString w;
    for (const KrokiAktualizacji* grupa : {&KrokiDo052(), &KrokiDo080(), &KrokiDo129(), &KrokiDo168()})
      for (const KrokAktualizacji& k : *grupa)
        if (k.stempel && PorownajWersje(k.wersja, w) > 0) w = k.wersja;
    return w;
  }();
  return wersja;
}

// Keys are taken as Latin-1; a key given twice keeps its last value, because QVariantMap::insert
// replaces it.
QVariantMap Parametry(std::initializer_list<std::pair<const char*, QVariant>> lista) {
  QVariantMap m;
  for (const auto& [k, v] : lista) m.insert(QString::fromLatin1(k), v);
  return m;
}

// ---------------------------------------------------------------- upgrade lock

const QString TBlokadaAktualizacji::KodBlokady = QStringLiteral("VerUpd");

TBlokadaAktualizacji::TBlokadaAktualizacji() = default;

// Exceptions from Zwolnij are swallowed so that closing the attachment can never throw out of the
// destructor.
TBlokadaAktualizacji::~TBlokadaAktualizacji() {
  try {
    Zwolnij();
  } catch (...) {
  }
}

// Uses its own attachment, opened with the caller's parameters, so the lock is independent of the
// main attachment's commits and rollbacks. First it makes sure the CONF row exists and commits
// that. It then updates the row without committing, which keeps it locked for as long as
// transakcja_ lives. A second workstation's update of the same row gets a lock conflict, and
// Zajmij returns false there.
bool TBlokadaAktualizacji::Zajmij(const db::Connection& wzor) {
  Zwolnij();
  polaczenie_ = std::make_unique<db::Connection>();
  polaczenie_->open(wzor.params());
  const QVariantMap kod{{QStringLiteral("K"), KodBlokady}};
  try {
    const QVariant jest = polaczenie_->value(QStringLiteral("SELECT 1 FROM CONF WHERE KOD = :K AND IDPAR = 0"), kod);
    if (!jest.isValid())
      polaczenie_->execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) "
                                          "VALUES (:K, 0, 'Blokada aktualizacji bazy', 0)"),
                           kod);
    polaczenie_->commit();
  } catch (const db::DbError& e) {
    // A concurrent insert of the same row shows up as a unique violation or a lock conflict; both
    // are let through because the update below decides who holds the lock.
    polaczenie_->rollback();
    // another workstation has just created the row: the update below decides
    if (!e.isUniqueViolation() && !e.isLockConflict()) throw;
  }
  // This transaction is deliberately left open: the updated row stays locked until Zwolnij rolls
  // it back.
  transakcja_ = std::make_unique<db::Transaction>(*polaczenie_);
  try {
    db::Statement s(*polaczenie_, QStringLiteral("UPDATE CONF SET PARNUM = PARNUM WHERE KOD = :K AND IDPAR = 0"),
                    transakcja_.get());
    s.setParams(kod);
    s.execute();
  } catch (const db::DbError& e) {
    // The transaction is dropped before the attachment it belongs to; after a false return no
    // attachment is left open.
    transakcja_.reset();
    polaczenie_.reset();
    if (e.isLockConflict()) return false;
    throw;
  }
  return true;
}

// Rolling back undoes the no-op update and releases the row; the null checks let it be called any
// number of times, including before Zajmij.
void TBlokadaAktualizacji::Zwolnij() {
  if (transakcja_) transakcja_->rollback();
  transakcja_.reset();
  if (polaczenie_) polaczenie_->close();
  polaczenie_.reset();
}

// ---------------------------------------------------------------- driver

TAktualizacjaBazy::TAktualizacjaBazy(TdtmMain& dm) : TNarzedziaAktualizacji(dm.DB), dm(dm) {}

TAktualizacjaBazy::~TAktualizacjaBazy() = default;

// Returns nullopt only when no VerDB row exists.
std::optional<QString> TAktualizacjaBazy::czytajWersje() {
  db::Statement s(DB(), QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'VerDB'"));
  s.execute();
  if (!s.next()) return std::nullopt;
  return s.value(0).toString();
}

// Every path that ends the program sets dm.ZadanieZakonczenia and returns: an unreadable version,
// a declined upgrade, a failed copy or a held lock. A database newer than required only gets a
// warning, and the program goes on.
void TAktualizacjaBazy::SprawdzWersjeBazy() {
  // the helpers of the steps work on the live core data module
  if (dtmMain() != &dm) throw AppError(QStringLiteral("Aktualizacja bazy bez głównego modułu danych."));
  przerwana_ = false;
  const std::optional<QString> wersja = czytajWersje();
  if (!wersja) {
    komunikat(QStringLiteral("Uszkodzona lub niekompletna tabela konfiguracji programu, odczyt wersji "
                                           "bazy jest niemożliwy.") +
                                kNowaLinia + kNowaLinia + QStringLiteral("Program może nie działać prawidłowo."),
                            QStringLiteral("BŁĄD"));
    dm.ZadanieZakonczenia = true;
    return;
  }
  const QString wymagana = WersjaWymagana();
  const int porownanie = PorownajWersje(*wersja, wymagana);
  if (porownanie == 0) return;
  if (porownanie > 0) {
    komunikat(QStringLiteral("UWAGA! Baza jest zaktualizowana do wersji \"%1\", to znaczy do wersji "
                                           "nowszej niż wersja \"%2\" wymagana przez program.")
                                    .arg(*wersja, wymagana) +
                                kNowaLinia + kNowaLinia + QStringLiteral("Działanie programu może być nieprawidłowe."),
                            QStringLiteral("OSTRZEŻENIE"));
    return;
  }
  const QString pytanie =
      QStringLiteral("UWAGA!") + kNowaLinia + QStringLiteral("Wersja bazy: \"%1\".").arg(*wersja) + kNowaLinia +
      QStringLiteral("Baza wymaga aktualizacji do wersji: \"%1\".").arg(wymagana) + kNowaLinia + kNowaLinia +
      QStringLiteral("Zanim program wykona tę operację, WSZYSCY INNI UŻYTKOWNICY POWINNI SIĘ WYLOGOWAĆ.") +
      kNowaLinia + QStringLiteral("Przed aktualizacją WSKAZANE JEST ZROBIENIE KOPII BEZPIECZEŃSTWA BAZY.") +
      kNowaLinia + kNowaLinia + QStringLiteral("Czy wykonać aktualizację bazy i kontynuować program?");
  if (komunikat(pytanie, QStringLiteral("OSTRZEŻENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes) {
    dm.ZadanieZakonczenia = true;
    return;
  }
  // Ends the main attachment's open transaction before the upgrade starts its own commits and
  // rollbacks and before zrobKopie closes the attachment.
  DB().commit();
  // a new database takes up to a minute here: the user sees which step runs (not in tools)
  std::unique_ptr<TPleaseWait2Frm> postep;
  // Only a GUI application (QApplication) gets the progress window; tools built on
  // QCoreApplication run without one.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    postep = std::make_unique<TPleaseWait2Frm>(nullptr);
    postep->UstawKomentarz(QStringLiteral("Aktualizacja bazy do wersji \"%1\"").arg(wymagana));
    // Counts, across all groups, the steps whose version is above the database's, which are the
    // steps wykonajGrupe will run, so the bar reaches its maximum at the end of the ladder.
    int krokow = 0;
    for (const KrokiAktualizacji* grupa : {&KrokiDo052(), &KrokiDo080(), &KrokiDo129(), &KrokiDo168()})
      krokow += int(std::count_if(grupa->begin(), grupa->end(),
                                  [&](const KrokAktualizacji& k) { return PorownajWersje(*wersja, k.wersja) < 0; }));
    postep->UstawMaksimum(krokow);
    postep->PokazPasekPostepu();
    postep->UkryjDrugiPasek();
    postep->PokazProcenty();
    postep->Pokaz();
  }
  // poSprawdzeniu is declared after postep and so is destroyed first: postep_ is cleared before
  // the window it points to is deleted.
  postep_ = postep.get();
  const auto poSprawdzeniu = qScopeGuard([this] {
    postep_ = nullptr;
    naprawaMozliwa_ = false;
  });
  // Only an embedded database file is copied; if the copy fails, no step runs.
  if (osadzona() && !zrobKopie()) {
    dm.ZadanieZakonczenia = true;
    return;
  }
  naprawaMozliwa_ = true;
  // Runs the ladder once. It runs again only after a successful rebuild, and naprawaMozliwa_
  // allows at most one rebuild.
  for (;;) {
    if (!blokada_.Zajmij(DB())) {
      ukryjPostep();
      komunikat(QStringLiteral("Bazę aktualizuje w tej chwili inne stanowisko.") + kNowaLinia +
                                  kNowaLinia +
                                  QStringLiteral("Proszę zaczekać na zakończenie aktualizacji i uruchomić program "
                                                 "ponownie."),
                              QStringLiteral("OSTRZEŻENIE"));
      dm.ZadanieZakonczenia = true;
      return;
    }
    // uruchomDrabine releases the lock when it ends, so every pass takes the lock again.
    uruchomDrabine();
    // an embedded database that an interrupted run left with pages of a table never created
    // fails in the engine at every later start; a backup and restore clears them
    if (!przerwana_ || !bladBazy_ || !osadzona() || !naprawaMozliwa_) break;
    const QString pytanieNaprawy =
        QStringLiteral("Aktualizacja bazy zatrzymała się na kroku \"%1\".").arg(krokBledu_) + kNowaLinia + kNowaLinia +
        QStringLiteral("Przyczyną mogą być pozostałości wcześniej przerwanej aktualizacji. Program może przebudować "
                       "bazę (kopia zapasowa i odtworzenie przez Firebird), co usuwa takie pozostałości, i "
                       "kontynuować aktualizację.") +
        kNowaLinia + kNowaLinia + QStringLiteral("Można też przywrócić kopię bazy sprzed aktualizacji") + kopiaZWersja() +
        kNowaLinia + kNowaLinia + QStringLiteral("Czy przebudować bazę i kontynuować aktualizację?");
    if (komunikat(pytanieNaprawy, QStringLiteral("OSTRZEŻENIE"), gui::MsgButtons::YesNo) !=
        gui::MsgButton::Yes)
      break;
    QString blad;
    if (postep_) {
      postep_->UstawKomentarz(QStringLiteral("Przebudowa bazy"));
      postep_->Pokaz();
    }
    if (!przebudujBaze(&blad)) {
      ukryjPostep();
      komunikat(QStringLiteral("Nie udało się przebudować bazy:") + kNowaLinia + blad + kNowaLinia +
                                  kNowaLinia + QStringLiteral("Proszę przywrócić kopię bazy sprzed aktualizacji") +
                                  kopiaZWersja(),
                              QStringLiteral("BŁĄD"));
      break;
    }
    naprawaMozliwa_ = false;  // once: a second failure ends the program
    // The failed step set the end request; it is cleared so that the rerun after the rebuild
    // decides it afresh.
    dm.ZadanieZakonczenia = false;
  }
  // the copy is kept until a run has finished the upgrade
  if (!przerwana_ && !dm.ZadanieZakonczenia && !kopiaBazy_.isEmpty() && QFile::remove(kopiaBazy_)) {
    kopiaBazy_.clear();
    wersjaKopii_.clear();
  }
}

void TAktualizacjaBazy::ukryjPostep() {
  if (postep_) postep_->hide();
}

QString TAktualizacjaBazy::kopiaZWersja() const {
  return QStringLiteral(" (wersja bazy \"%1\"):").arg(wersjaKopii_) + kNowaLinia + kopiaBazy_;
}

// The lock is already held here; steps at or below the version read now are skipped. onTrace is
// chained so that the last statement is recorded while any earlier hook still runs. Koniec
// restores that hook, clears wTrakcie_ and releases the lock even when a step throws.
void TAktualizacjaBazy::uruchomDrabine() {
  // the other workstation may have finished the upgrade just before
  wersjaPoczatkowa_ = czytajWersje().value_or(QString());
  przerwana_ = false;
  bladBazy_ = false;
  wTrakcie_ = true;
  // the statement a failing entry was running goes to the log
  auto sledzenie = DB().onTrace;
  DB().onTrace = [this, sledzenie](const QString& sql, const QVariantMap& parametry) {
    ostatniaInstrukcja_ = sql;
    if (sledzenie) sledzenie(sql, parametry);
  };
  struct Koniec {
    TAktualizacjaBazy& a;
    std::function<void(const QString&, const QVariantMap&)> sledzenie;
    ~Koniec() {
      a.wTrakcie_ = false;
      a.DB().onTrace = sledzenie;
      a.blokada_.Zwolnij();
    }
  } koniec{*this, sledzenie};
  AktualizujDo129();
  // AktualizujDo129 runs the 052, 080 and 129 groups in that order; the last group runs only if
  // none of them stopped.
  if (!przerwana_) wykonajGrupe(KrokiDo168());
}

bool TAktualizacjaBazy::osadzona() {
  const db::ConnectParams& p = DB().params();
  // Embedded means no host and a path naming an existing file.
  return p.host.isEmpty() && QFileInfo(p.path).isFile();
}

QString TAktualizacjaBazy::NazwaKopii(const QString& plikBazy) {
  // Example: "/d/a.b.fdb" becomes "/d/a.b-przed-aktualizacja.fdb", and "/d/baza" becomes
  // "/d/baza-przed-aktualizacja".
  const QFileInfo f(plikBazy);
  const QString rozszerzenie = f.suffix().isEmpty() ? QString() : QLatin1Char('.') + f.suffix();
  return f.dir().filePath(f.completeBaseName() + QStringLiteral("-przed-aktualizacja") + rozszerzenie);
}

std::optional<QString> TAktualizacjaBazy::czytajWersjeKopii(const QString& kopia) {
  // Same parameters with only the path changed. Any std::exception, or a missing or NULL version,
  // gives nullopt, and the caller then makes a new copy.
  db::ConnectParams p = DB().params();
  p.path = kopia;
  try {
    db::Connection c;
    c.open(p);
    const QVariant wersja = c.value(QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'VerDB'"));
    c.close();
    if (wersja.isValid() && !wersja.isNull()) return wersja.toString();
  } catch (const std::exception&) {
    // a copy that cannot be read is taken again
  }
  return std::nullopt;
}

bool TAktualizacjaBazy::zrobKopie() {
  const db::ConnectParams p = DB().params();
  const QString kopia = NazwaKopii(p.path);
  const QString wersja = czytajWersje().value_or(QString());
  // A copy left by a run that did not finish holds the database before the upgrade; the database
  // as that run left it may be damaged and is not copied over it. Below the copy's version the
  // database is not what that upgrade left (restored from elsewhere): it is copied afresh.
  if (QFileInfo::exists(kopia)) {
    const std::optional<QString> wersjaKopii = czytajWersjeKopii(kopia);
    // An existing copy is reused when its version is at or below the database's. Example: copy at
    // 1.50, database at 1.60 (a run stopped halfway) reuses it; copy at 1.60, database at 1.50 is
    // copied afresh.
    if (wersjaKopii && PorownajWersje(*wersjaKopii, wersja) <= 0) {
      kopiaBazy_ = kopia;
      wersjaKopii_ = *wersjaKopii;
      return true;
    }
  }
  if (postep_) postep_->UstawKomentarz(QStringLiteral("Kopia bazy przed aktualizacją"));
  // the program is the only user of an embedded database: detached, the file is complete
  ZamknijKatalog();
  DB().close();
  // Copying into a temporary name first means that a copy broken off partway never carries the
  // final name that the reuse check above looks for.
  const QString robocza = kopia + QStringLiteral(".tmp");
  QFile::remove(robocza);
  QFile zrodlo(p.path);
  QString blad;
  if (!zrodlo.copy(robocza))
    blad = zrodlo.errorString();
  else if (std::rename(QFile::encodeName(robocza).constData(), QFile::encodeName(kopia).constData()) != 0)
    blad = QStringLiteral("nie można nadać kopii nazwy %1").arg(kopia);
  if (!blad.isEmpty()) QFile::remove(robocza);
  // Reopened whether the copy worked or not, so the caller always gets the main attachment back.
  DB().open(p);
  if (!blad.isEmpty()) {
    ukryjPostep();
    komunikat(QStringLiteral("Nie udało się zrobić kopii bazy przed aktualizacją:") + kNowaLinia + kopia +
                                kNowaLinia + blad + kNowaLinia + kNowaLinia +
                                QStringLiteral("Aktualizacja nie zostanie wykonana."),
                            QStringLiteral("BŁĄD"));
    return false;
  }
  kopiaBazy_ = kopia;
  wersjaKopii_ = wersja;
  return true;
}

// Example for "/d/baza.fdb": backup to "/d/baza-przebudowa.fbk", restore to
// "/d/baza-przebudowa.fdb", move the current file to "/d/baza-przed-przebudowa.fdb", then move the
// restored file into place. If the second rename fails, the old file is moved back. The backup
// file is always removed and the attachment is always reopened, on whichever file then holds the
// path.
bool TAktualizacjaBazy::przebudujBaze(QString* blad) {
  const db::ConnectParams p = DB().params();
  const QFileInfo f(p.path);
  const QString rozszerzenie = f.suffix().isEmpty() ? QString() : QLatin1Char('.') + f.suffix();
  const QString fbk = f.dir().filePath(f.completeBaseName() + QStringLiteral("-przebudowa.fbk"));
  const QString nowa = f.dir().filePath(f.completeBaseName() + QStringLiteral("-przebudowa") + rozszerzenie);
  const QString stara = f.dir().filePath(f.completeBaseName() + QStringLiteral("-przed-przebudowa") + rozszerzenie);
  ZamknijKatalog();
  // Closes the lock's own attachment as well, so no attachment of this program is open while the
  // files are swapped; the loop in SprawdzWersjeBazy takes the lock again before rerunning.
  blokada_.Zwolnij();
  DB().close();
  bool udana = false;
  try {
    QFile::remove(fbk);
    QFile::remove(nowa);
    db::backupDatabase(p, fbk);
    db::ConnectParams pn = p;
    pn.path = nowa;
    db::restoreDatabase(fbk, pn, false);
    QFile::remove(stara);
    if (!QFile::rename(p.path, stara)) throw AppError(QStringLiteral("Nie można zmienić nazwy pliku %1.").arg(p.path));
    if (!QFile::rename(nowa, p.path)) {
      QFile::rename(stara, p.path);
      throw AppError(QStringLiteral("Nie można zmienić nazwy pliku %1.").arg(nowa));
    }
    // The restored file gets the permissions of the file it replaces.
    QFile::setPermissions(p.path, QFile::permissions(stara));
    QFile::remove(stara);
    udana = true;
  } catch (const std::exception& e) {
    if (blad) *blad = gui::exceptionText(e);
    QFile::remove(nowa);
  }
  QFile::remove(fbk);
  DB().open(p);
  return udana;
}

// Writes the step's version, description, last traced statement, error text and any GDS code. It
// uses the ZapiszDoLogu hook when one is set, otherwise except.log in the session's data folder.
// With no data folder it returns false and leaves gdzie empty; a failed write puts the path and
// the error in gdzie.
bool TAktualizacjaBazy::zapiszBladKroku(const KrokAktualizacji& krok, const std::exception& e, QString* gdzie) {
  QString raport = QStringLiteral("Upgrade step: ") + krok.wersja;
  if (!krok.opis.isEmpty()) raport += QStringLiteral(" (") + krok.opis + u')';
  raport += kNowaLinia + QStringLiteral("Statement: ") + ostatniaInstrukcja_.trimmed();
  raport += kNowaLinia + QStringLiteral("Error: ") + gui::exceptionText(e);
  if (const auto* b = dynamic_cast<const db::DbError*>(&e); b && b->gdsCode() != 0)
    raport += kNowaLinia + QStringLiteral("Error code: ") + QString::number(b->gdsCode());
  if (ZapiszDoLogu) return ZapiszDoLogu(raport, gdzie);
  if (Sesja().DataPath.isEmpty()) return false;
  TAppException log;
  log.setErrorLog(QDir(Sesja().DataPath).filePath(QStringLiteral("except.log")));
  QString blad;
  const bool zapisano = log.ZapiszDoLogu(raport, &blad);
  if (gdzie) *gdzie = zapisano ? log.ErrorLog() : log.ErrorLog() + kNowaLinia + blad;
  return zapisano;
}

// Outside a ladder run, for example when AktualizujDo052 is called alone, it resets the stop flag
// and reads the starting version. Inside a run it leaves both as uruchomDrabine set them.
void TAktualizacjaBazy::rozpocznijGrupe() {
  if (!wTrakcie_) {
    przerwana_ = false;
    wersjaPoczatkowa_ = czytajWersje().value_or(QString());
  }
}

void TAktualizacjaBazy::AktualizujDo052() {
  rozpocznijGrupe();
  wykonajGrupe(KrokiDo052());
}

void TAktualizacjaBazy::AktualizujDo080() {
  rozpocznijGrupe();
  // Setting wTrakcie_ around the nested call keeps the inner group from reading the version again.
  // Example: calling AktualizujDo129 alone reads the version once, and the 080 and 052 calls below
  // it reuse that reading.
  const bool wTrakcie = wTrakcie_;
  wTrakcie_ = true;
  AktualizujDo052();
  wTrakcie_ = wTrakcie;
  wykonajGrupe(KrokiDo080());
}

void TAktualizacjaBazy::AktualizujDo129() {
  rozpocznijGrupe();
  const bool wTrakcie = wTrakcie_;
  wTrakcie_ = true;
  AktualizujDo080();
  wTrakcie_ = wTrakcie;
  wykonajGrupe(KrokiDo129());
}

bool TAktualizacjaBazy::wykonajGrupe(const KrokiAktualizacji& kroki) {
  for (const KrokAktualizacji& krok : kroki) {
    if (przerwana_) return false;
    // Each step is compared with the version read at the start of the run, not with the versions
    // stamped along the way.
    if (PorownajWersje(wersjaPoczatkowa_, krok.wersja) >= 0) continue;
    if (!wykonajKrok(krok)) return false;
  }
  return !przerwana_;
}

// After a stamping step the version is written and committed; any other step is simply committed.
// On any exception the step is rolled back (errors of the rollback itself are ignored) and its
// version is recorded. The user is told, the error is logged, and both the end request and
// przerwana_ are set, which stops every later step.
bool TAktualizacjaBazy::wykonajKrok(const KrokAktualizacji& krok) {
  ZamknijKatalog();
  ostatniaInstrukcja_.clear();
  if (postep_) {
    postep_->UstawKomentarz(QStringLiteral("Aktualizacja bazy do wersji \"%1\"").arg(krok.wersja) +
                            (krok.opis.isEmpty() ? QString() : QStringLiteral(": ") + krok.opis));
    postep_->Krok(false);
    postep_->Pokaz();  // draws the new step; the user's input waits for the end
  }
  try {
    if (PrzedKrokiem) PrzedKrokiem(krok.wersja);
    krok.wykonaj(*this);
    if (PoKroku) PoKroku(krok.wersja);
    if (krok.stempel)
      stempel(krok.wersja);
    else
      DB().commit();
    ZamknijKatalog();
    return true;
  } catch (const std::exception& e) {
    ZamknijKatalog();
    try {
      DB().rollback();
    } catch (...) {
    }
    krokBledu_ = krok.wersja;
    // the engine's own failure (not a rule of the data or a lock) may come from leftovers that
    // a rebuild clears
    const auto* bladSilnika = dynamic_cast<const db::DbError*>(&e);
    // Only failures inside the engine count: user exceptions, unique, foreign-key and not-null
    // violations and lock conflicts come from the data or from other users, and a rebuild would
    // not change them.
    bladBazy_ = bladSilnika && !bladSilnika->isUserException() && !bladSilnika->isUniqueViolation() &&
                !bladSilnika->isForeignKeyViolation() && !bladSilnika->isNotNullViolation() &&
                !bladSilnika->isLockConflict();
    // an embedded database that failed in the engine is offered the rebuild next: the program
    // ends only when the user declines it
    const bool naprawa = bladBazy_ && osadzona() && naprawaMozliwa_;
    QString tekst = QStringLiteral("Błąd w czasie aktualizacji \"%1\".").arg(krok.wersja) + kNowaLinia + kNowaLinia +
                    (naprawa ? QStringLiteral("Aktualizacja została przerwana. Program zapyta, czy przebudować bazę i "
                                              "kontynuować; bez przebudowy zostanie zakończony.")
                             : QStringLiteral("Program może nie działać prawidłowo, z tego powodu zostanie zakończony."));
    // A SilentAbort adds no error text to the box.
    if (!dynamic_cast<const SilentAbort*>(&e)) {
      const auto* a = dynamic_cast<const AppError*>(&e);
      tekst += kNowaLinia + kNowaLinia + (a ? a->message() : QString::fromUtf8(e.what()));
    }
    QString gdzie;
    const bool zapisano = zapiszBladKroku(krok, e, &gdzie);
    if (zapisano)
      tekst += kNowaLinia + kNowaLinia + QStringLiteral("Opis błędu zapisano w pliku:") + kNowaLinia + gdzie;
    else if (!gdzie.isEmpty())
      tekst += kNowaLinia + kNowaLinia + QStringLiteral("Nie udało się zapisać opisu błędu w pliku:") + kNowaLinia + gdzie;
    // The copy is named only when no rebuild will be offered, because the rebuild question names
    // it itself.
    if (!kopiaBazy_.isEmpty() && !naprawa)
      tekst += kNowaLinia + kNowaLinia + QStringLiteral("W razie potrzeby można przywrócić kopię bazy sprzed aktualizacji") +
               kopiaZWersja();
    ukryjPostep();
    TKursorNormalny kursor;
    gui::messageBox().show(tekst, QStringLiteral("BŁĄD"), gui::MsgIcon::Error);
    dm.ZadanieZakonczenia = true;
    przerwana_ = true;
    return false;
  }
}

void TAktualizacjaBazy::stempel(const QString& wersja) {
  // The version update goes into the same commit as whatever the step left uncommitted, so a rerun
  // skips the step only when both its work and its version are committed.
  Wykonaj(QStringLiteral("UPDATE CONF SET PARSTR = :WERSJA WHERE KOD = 'VerDB'"), {{QStringLiteral("WERSJA"), wersja}});
  DB().commit();
}

// ---------------------------------------------------------------- toolkit of the steps

void TAktualizacjaBazy::DodajPoleNotNull(const QString& tabela, const QString& pole, const QString& typ,
                                         const QString& zastepcza, const QString& wypelnienie,
                                         const QVariantMap& parametry) {
  // Existing rows get the substitute value through the default. Only while the column still has a
  // default are the fill statement and the dropping of the default run; a column found without one
  // is left as it is, so a rerun after the drop does nothing more.
  DodajPole(tabela, pole, QStringLiteral("%1 %2 DEFAULT %3 NOT NULL").arg(pole, typ, zastepcza));
  if (Katalog().DomyslnaWartoscPola(tabela, pole).isEmpty()) return;
  Wykonaj(wypelnienie, parametry);
  Zatwierdz();
  Wykonaj(QStringLiteral("ALTER TABLE %1 ALTER %2 DROP DEFAULT").arg(tabela, pole));
  Zatwierdz();
}

void TAktualizacjaBazy::UtworzTabeleZKluczem(const QString& tabela, const QString& ddl, const QString& wyzwalacz,
                                             const QString& klucz) {
  UtworzTabele(tabela, ddl);
  UtworzWyzwalaczKlucza(wyzwalacz, tabela, klucz);
}

// Adds the menu functions of the range first, then their default rights, and commits both
// together.
void TAktualizacjaBazy::WstawZPrawami(int pierwsza, int ostatnia) {
  UprawnieniaAktualizacji::WstawFunkcjeMenu(dm, pierwsza, ostatnia);
  UprawnieniaAktualizacji::UstawDomyslnePrawa(dm, pierwsza, ostatnia);
  Zatwierdz();
}

void TAktualizacjaBazy::UtworzTabeleMapowania(const QString& tabela, const QString& klucz, const QString& kluczGlowny,
                                              const QString& wyzwalacz) {
  // The key column is an INTEGER primary key under the constraint name given, and the text columns
  // use WIN1250; the trigger that fills the key is created after the table.
  UtworzTabele(tabela, QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL, ID_ZRODLA INTEGER, ID_ZEWN INTEGER, "
                                      "ID_WLASNY INTEGER, KOD_0 CHAR(6) CHARACTER SET WIN1250, DATA_ZMIANY DATE, "
                                      "UWAGI BLOB SUB_TYPE TEXT SEGMENT SIZE 80 CHARACTER SET WIN1250, "
                                      "CONSTRAINT %3 PRIMARY KEY (%2))")
                           .arg(tabela, klucz, kluczGlowny));
  UtworzWyzwalaczKlucza(wyzwalacz, tabela, klucz);
}

QStringList TAktualizacjaBazy::KolumnyIndeksu(const QString& indeks) {
  QStringList kolumny;
  // Columns come back ordered by their position in the index, with the padding trimmed.
  db::Statement s(DB(), QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :I "
                                       "ORDER BY RDB$FIELD_POSITION"));
  s.setParam(QStringLiteral("I"), indeks);
  s.execute();
  while (s.next()) kolumny << przytnijKoniec(s.value(0).toString());
  return kolumny;
}

// Commits pending work before reading the catalog and changing the key. It does nothing when the
// key has the same name and the same columns in the same order; (A, B) against (B, A) counts as a
// change and rebuilds the key.
void TAktualizacjaBazy::UstawKluczGlowny(const QString& tabela, const QString& nazwa, const QStringList& kolumny) {
  Zatwierdz();
  QString obecny, indeks;
  {
    db::Statement s(DB(), QStringLiteral("SELECT RDB$CONSTRAINT_NAME, RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS "
                                         "WHERE RDB$RELATION_NAME = :T AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    s.setParam(QStringLiteral("T"), tabela);
    s.execute();
    if (s.next()) {
      obecny = przytnijKoniec(s.value(0).toString());
      indeks = przytnijKoniec(s.value(1).toString());
    }
  }
  if (obecny == nazwa && KolumnyIndeksu(indeks) == kolumny) return;
  if (!obecny.isEmpty()) {
    // The current name comes from the catalog and is quoted; the new name and columns are inserted
    // as given.
    Wykonaj(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(tabela, db::SqlText::quotedIdentifier(obecny)));
    Zatwierdz();
  }
  Wykonaj(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
              .arg(tabela, nazwa, kolumny.join(QStringLiteral(", "))));
  Zatwierdz();
}

// Returns the type of the last column matching the name, or an empty string when the table has no
// such column; a table whose structure cannot be read raises AppError.
QString TAktualizacjaBazy::TypPola(const QString& tabela, const QString& pole) {
  QString typ;
  if (!Katalog().OtworzStruktureTabeli(tabela))
    throw AppError(QStringLiteral("Nie można odczytać kolumn tabeli %1.").arg(tabela));
  for (const TApdejtDane::Pole& p : Katalog().StrukturaTabeli())
      if (p.Nazwa == pole) typ = p.Typ;
  Katalog().ZamknijWszystko();
  return typ;
}
