/*
 * Implements TdtmMain, the core data module: one database connection, DB, and the datasets of
 * users, budget years, resolutions, CONF, rights and event codes. The first instance built
 * registers itself as the global returned by dtmMain() and GlownyModulDanych(). The constructor
 * only sets SQL, keys and event handlers. Polacz then connects, makes sure CONF has a version row,
 * lets the caller upgrade, reconnects and opens the datasets, years before resolutions, because
 * resolutions follow the year as their master. CONF reads go through wartoscConf, which refreshes
 * tblConf on each call.
 */
#include "korvex/shell/dtmMain.h"

#include <QDateTime>

#include "common/Brennik.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"
#include "platform/sys/WinPath.h"

namespace {
// Holds the first instance built; only that instance clears it again.
TdtmMain* gDtmMain = nullptr;

// One column list builds both the insert and the modify statement of KX_UCHWALY, so they cannot
// drift apart.
const QString kKolumnyUchwal = QStringLiteral(
    "ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATAROZP, DATA_U, KOLEJ_U, NR_U, DATA_UOD, ID_DECYD, STATUS_H, "
    "DATAZATW, STARTOPER, LASTOPERMOD, ZATWOPER, LASTMODIFY, UWAGI, PODSTAWAP, TRESC_U");

// Turns "A, B" into ":A, :B".
QString parametry(const QString& kolumny) {
  QStringList out;
  for (const QString& k : kolumny.split(u','))
    out << u':' + k.trimmed();
  return out.join(QStringLiteral(", "));
}

// Turns "ID_UCHWALY, ROKB, STATUS" into "ROKB=:ROKB, STATUS=:STATUS". The key is left out because
// the modify statement matches on OLD_ID_UCHWALY.
QString przypisania(const QString& kolumny) {
  QStringList out;
  for (const QString& k : kolumny.split(u',')) {
    const QString c = k.trimmed();
    if (c != QLatin1String("ID_UCHWALY")) out << c + QStringLiteral("=:") + c;
  }
  return out.join(QStringLiteral(", "));
}
}  // namespace

// May be null; callers that need an instance use GlownyModulDanych.
TdtmMain* dtmMain() { return gDtmMain; }

TdtmMain& GlownyModulDanych() {
  if (!gDtmMain) Util::ZglosBlad(QStringLiteral("Brak instancji głównego modułu danych."));
  return *gDtmMain;
}

TdtmMain::TdtmMain() {
  // A later instance does not replace the registered one.
  if (!gDtmMain) gDtmMain = this;
  przygotujZbiory();
  przygotujZbioryUzytkownikow();
}

TdtmMain::~TdtmMain() {
  // Released before the datasets are closed.
  BrennikDataModule.reset();
  try {
    // Commits only when TblUser is open, that is, after Polacz got that far. Errors of the commit
    // or the closes are swallowed so the destructor does not throw.
    if (TblUser.isActive()) DB.commit();
    for (db::Dataset* ds : std::initializer_list<db::Dataset*>{
             &TblUser, &qryLata, &qryUchwaly, &qryUchwalyWPF, &memMain, &tblConf, &tblDecyd, &DBRights, &ParamsQry,
             &qryUserRights, &qryS_Sec_Menu, &qryS_Sec_LOG_S, &memSecJBUsr})
      ds->close();
  } catch (...) {
  }
  if (gDtmMain == this) gDtmMain = nullptr;
}

void TdtmMain::przygotujZbiory() {
  TblUser.setName(QStringLiteral("TblUser"));
  TblUser.setSql(QStringLiteral("SELECT * FROM USER_ ORDER BY ID"));
  TblUser.setKeyFields(QStringLiteral("ID"));
  TblUser.setUpdateTable(QStringLiteral("USER_"), QStringLiteral("ID"));

  DBRights.setName(QStringLiteral("DBRights"));
  DBRights.setSql(QStringLiteral("SELECT * FROM RIGHTS"));

  qryLata.setName(QStringLiteral("qryLata"));
  qryLata.setSql(QStringLiteral("SELECT *\nFROM KX_LATA\nORDER BY ROKB"));
  qryLata.setKeyFields(QStringLiteral("ROKB"));
  const QString kolLata = QStringLiteral("ROKB, PLAN_S, PLAN_D, PLAN_W, ZMIANY_D, ZMIANY_W");
  // Built from kolLata: "INSERT INTO KX_LATA (ROKB, PLAN_S, ...) VALUES (:ROKB, :PLAN_S, ...)".
  updLata.insertSql = QStringLiteral("INSERT INTO KX_LATA (%1) VALUES (%2)").arg(kolLata, parametry(kolLata));
  // Matches on OLD_ROKB, so the year itself can be changed.
  updLata.modifySql = QStringLiteral(
      "UPDATE KX_LATA SET ROKB=:ROKB, PLAN_S=:PLAN_S, PLAN_D=:PLAN_D, PLAN_W=:PLAN_W, ZMIANY_D=:ZMIANY_D, "
      "ZMIANY_W=:ZMIANY_W WHERE ROKB=:OLD_ROKB");
  updLata.deleteSql = QStringLiteral("DELETE FROM KX_LATA WHERE ROKB=:OLD_ROKB");
  qryLata.setUpdateObject(&updLata);

  memMain.setName(QStringLiteral("memMain"));
  // One in-memory row: ROKB holds the current budget year as text, read by RokBiezacy and set by
  // UstawRok.
  memMain.addField(QStringLiteral("ROKB"), db::FieldType::String, 4);
  memMain.addField(QStringLiteral("DATAB"), db::FieldType::Date);

  // Both resolution queries share the calculated fields and handlers; qryUchwalyCalcFields tells
  // them apart by the dataset's address.
  for (db::SqlQuery* q : {&qryUchwaly, &qryUchwalyWPF}) {
    q->addCalcField(QStringLiteral("s_STATUS"), db::FieldType::String, 25);
    q->addCalcField(QStringLiteral("s_TYP"), db::FieldType::String, 25);
    q->setKeyFields(QStringLiteral("ID_UCHWALY"));
    q->onCalcFields = [this](db::Dataset& ds) { qryUchwalyCalcFields(ds); };
    q->afterInsert = [this](db::Dataset& ds) { qryUchwalyAfterInsert(ds); };
    q->beforePost = [this](db::Dataset& ds) { qryUchwalyBeforePost(ds); };
    q->afterPost = [this](db::Dataset& ds) { qryUchwalyAfterPost(ds); };
    // The optional poZmianieUchwaly callback runs on every move of either query's cursor.
    q->afterScroll = [this](db::Dataset&) {
      if (poZmianieUchwaly) poZmianieUchwaly();
    };
  }
  qryUchwaly.setName(QStringLiteral("qryUchwaly"));
  qryUchwaly.setSql(QStringLiteral(
      "SELECT *\nFROM KX_UCHWALY\nWHERE ROKB=:ROKB\nORDER BY DATA_U DESC, KOLEJ_U DESC,  DATAROZP DESC, STATUS, "
      "ID_UCHWALY"));
  // :ROKB comes from the current row of qryLata, so moving to another year reloads the
  // resolutions.
  qryUchwaly.setMasterSource(&qryLata);
  qryUchwaly.onFilterRecord = [this](db::Dataset& ds, bool& accept) { qryUchwalyFilterRecord(ds, accept); };
  // Filtering is always on, but qryUchwalyFilterRecord accepts every row while FiltrUchwal is off.
  qryUchwaly.setFiltered(true);
  qryUchwaly.beforeDelete = [this](db::Dataset& ds) { qryUchwalyBeforeDelete(ds); };
  updUchwaly.insertSql = QStringLiteral("INSERT INTO KX_UCHWALY (%1) VALUES (%2) RETURNING ID_UCHWALY")
                             .arg(kKolumnyUchwal, parametry(kKolumnyUchwal));
  updUchwaly.modifySql =
      QStringLiteral("UPDATE KX_UCHWALY SET %1 WHERE ID_UCHWALY=:OLD_ID_UCHWALY").arg(przypisania(kKolumnyUchwal));
  // Deletes by the current ID_UCHWALY, unlike the modify statement, which uses the old value.
  updUchwaly.deleteSql = QStringLiteral("DELETE FROM KX_UCHWALY WHERE ID_UCHWALY=:ID_UCHWALY");
  qryUchwaly.setUpdateObject(&updUchwaly);

  qryUchwalyWPF.setName(QStringLiteral("qryUchwalyWPF"));
  qryUchwalyWPF.setSql(QStringLiteral(
      "SELECT *\nFROM KX_UCHWALY_N\nWHERE TYPSPR in ('PW','KW')\nORDER BY DATA_U DESC, KOLEJ_U DESC,  DATAROZP DESC, "
      "STATUS, ID_UCHWALY"));
  // Linked by the ROKB field on both sides. This query has no record filter and no delete check,
  // and it writes through setUpdateTable.
  qryUchwalyWPF.setMasterSource(&qryLata, QStringLiteral("ROKB"), QStringLiteral("ROKB"));
  qryUchwalyWPF.setUpdateTable(QStringLiteral("KX_UCHWALY_N"), QStringLiteral("ID_UCHWALY"));

  tblConf.setName(QStringLiteral("tblConf"));
  tblConf.setSql(QStringLiteral("SELECT * FROM CONF"));
  tblConf.setKeyFields(QStringLiteral("KOD;IDPAR"));
  tblConf.setUpdateTable(QStringLiteral("CONF"), QStringLiteral("KOD;IDPAR"));

  tblDecyd.setName(QStringLiteral("tblDecyd"));
  tblDecyd.setSql(QStringLiteral("SELECT * FROM KX_DECYDENCI"));

  ParamsQry.setName(QStringLiteral("ParamsQry"));
  ParamsQry.setSql(QStringLiteral("select * from PARAMS"));
}

void TdtmMain::qryUchwalyCalcFields(db::Dataset& ds) {
  const bool wpf = &ds == &qryUchwalyWPF;
  QString status;
  switch (ds.fieldByName(QStringLiteral("STATUS")).asInteger()) {
    case 0: status = QStringLiteral("zamknnięty"); break;
    case 1: status = QStringLiteral("otwarty"); break;
    case 2: status = QStringLiteral("tymczasowy"); break;
    // Status 9 takes its word from SlowaUchwalDecyzji: index 3 when TrybDokumentow is 1, index 2
    // otherwise. Statuses not listed leave s_STATUS empty.
    case 9: status = uConstSlw::SlowaUchwalDecyzji[size_t(2 + (dmMain::TrybDokumentow == 1 ? 1 : 0))]; break;
    default: break;
  }
  ds.fieldByName(QStringLiteral("s_STATUS")).setValue(status);
  const QString typ = ds.fieldByName(QStringLiteral("TYPSPR")).asString();
  const QString plan = wpf ? QStringLiteral("PW") : QStringLiteral("KX");
  const QString korekta = wpf ? QStringLiteral("KW") : QStringLiteral("KP");
  // In qryUchwaly, TYPSPR "KP" gives "Korekta"; in the forecast query, "PW" gives "Plan". Other
  // types get no prefix, so s_TYP then starts with " - ".
  const QString prefiks = typ == plan ? QStringLiteral("Plan") : typ == korekta ? QStringLiteral("Korekta") : QString();
  int i = uConstSlw::IndeksRodzajuAktu(ds.fieldByName(QStringLiteral("PODTYP")).asInteger());
  // A subtype that IndeksRodzajuAktu does not know falls back to caption 0 for the plan type and 1
  // for any other type.
  if (i < 0) i = typ == plan ? 0 : 1;
  ds.fieldByName(QStringLiteral("s_TYP")).setValue(prefiks + QStringLiteral(" - ") + uConstSlw::NazwyRodzajowAktow[size_t(i)]);
}

void TdtmMain::qryUchwalyFilterRecord(db::Dataset& ds, bool& accept) {
  if (!FiltrUchwal.Wlaczony) {
    accept = true;
    return;
  }
  const int status = ds.fieldByName(QStringLiteral("STATUS")).asInteger();
  const int podtyp = ds.fieldByName(QStringLiteral("PODTYP")).asInteger();
  // A status must be in 0..15 and in Statusy. Subtypes 0, 1, 2, 7 and 8 count as resolutions and 3
  // as an ordinance; every other subtype is rejected. Status 1 with subtype 3 passes when
  // Zarzadzenia is set.
  const bool statusOk = status >= 0 && status <= 15 && FiltrUchwal.Statusy.contains(status);
  const bool uchwala = podtyp == 0 || podtyp == 1 || podtyp == 2 || podtyp == 7 || podtyp == 8;
  accept = statusOk && ((FiltrUchwal.Uchwaly && uchwala) || (FiltrUchwal.Zarzadzenia && podtyp == 3));
}

// New rows start with ID_UCHWALY 0, and the insert statement returns ID_UCHWALY.
void TdtmMain::qryUchwalyAfterInsert(db::Dataset& ds) { ds.fieldByName(QStringLiteral("ID_UCHWALY")).setValue(0); }

void TdtmMain::qryUchwalyBeforePost(db::Dataset& ds) {
  // Time and user are stamped on every post, whether it inserts or edits.
  ds.fieldByName(QStringLiteral("LASTMODIFY")).setValue(QDateTime::currentDateTime());
  ds.fieldByName(QStringLiteral("LASTOPERMOD")).setValue(Sesja().UserID);
  for (const QString& memo : {QStringLiteral("PODSTAWAP"), QStringLiteral("TRESC_U"), QStringLiteral("UWAGI")}) {
    db::Field* f = ds.findField(memo);
    if (f && !f->isNull()) {
      // The value is written back only when TekstDoNul changed it.
      const QString cut = Util::TekstDoNul(f->asString());
      if (cut != f->asString()) f->setValue(cut);
    }
  }
}

void TdtmMain::qryUchwalyAfterPost(db::Dataset& ds) {
  // Each post is committed at once, then the query is reopened and goes back to the same row by
  // bookmark.
  DB.commit();
  dmMain::OtworzPonownie(ds);
}

void TdtmMain::qryUchwalyBeforeDelete(db::Dataset& ds) {
  // Strict form, so a failed count raises instead of allowing the delete.
  const QVariant n = dmMain::WartoscSQL(
      QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_BUDZET_J WHERE ID_UCHWALY = :ID"),
      {{QStringLiteral("ID"), ds.fieldByName(QStringLiteral("ID_UCHWALY")).value()}});
  if (n.toInt() > 0) {
    gui::messageBox().show(QStringLiteral("Usuniecie uchwały nie jest mozliwe!\rIstnieją projekty do tej uchwały."),
                           QString(), gui::MsgIcon::Warning);
    // SilentAbort ends the delete after the warning without a second error box.
    throw SilentAbort();
  }
}

void TdtmMain::Polacz(const TUstawieniaPolaczenia& u, const std::function<void(const QString&)>& zapiszRokIni,
                      const std::function<void(TdtmMain&)>& sprawdzWersje) {
  db::ConnectParams p;
  p.host = u.DBHost;
  // Port "0" is passed as an empty port.
  p.port = u.DBPort == QLatin1String("0") ? QString() : u.DBPort;
  p.path = sys::WinPath::join(u.DBPath, u.DBBase);
  p.user = u.DBUser;
  p.password = u.DBPassword;
  DB.close();
  DB.open(p);
  // The version row is added before sprawdzWersje runs, so the check always finds a row to read.
  ZapewnijWersjeBazy();
  if (sprawdzWersje) sprawdzWersje(*this);
  // When a shutdown has been requested, Polacz returns with the first connection open and no
  // dataset opened.
  if (ZadanieZakonczenia) return;
  DB.close();  // every dataset sees the upgraded schema
  DB.open(p);

  // A missing TypB row gives -1, which is non-zero, so UstawRodzajeDecyzji also gets that value.
  dmMain::TrybDokumentow = ConfLiczba(QStringLiteral("TypB"));
  if (dmMain::TrybDokumentow != 0) uConstSlw::UstawRodzajeDecyzji(dmMain::TrybDokumentow);

  TblUser.open();
  tblDecyd.open();
  // qryLata opens before qryUchwaly because it is qryUchwaly's master.
  qryLata.open();
  qryUchwaly.open();
  memMain.open();
  // memMain gets its single row here; it is posted once ROKB is set.
  memMain.append();
  QString rok = u.ROKB;
  // With no configured year, the last row of qryLata is taken, which is the highest year since the
  // query orders by ROKB. That year is written back through zapiszRokIni; an empty KX_LATA leaves
  // ROKB empty.
  if (rok.isEmpty() && !qryLata.isEmpty()) {
    qryLata.last();
    rok = qryLata.fieldByName(QStringLiteral("ROKB")).asString();
    if (zapiszRokIni) zapiszRokIni(rok);
  }
  memMain.fieldByName(QStringLiteral("ROKB")).setValue(rok);
  memMain.post();
  // memMain already holds rok, so UstawRok only positions qryLata on that year.
  UstawRok(rok);
  // the forecast resolutions come with the forecast's schema steps
  if (DB.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'KX_UCHWALY_N'")).toInt() > 0)
    qryUchwalyWPF.open();
  DBRights.open();
  tblConf.open();
  // The session is opened last, after all datasets, with the configured ping interval.
  OtworzSesje(u.PingDoBazyOdstepMinut);
}

QString TdtmMain::RokBiezacy() const {
  if (!memMain.isActive() || memMain.isEmpty()) return {};
  return memMain.fieldByName(QStringLiteral("ROKB")).asString();
}

void TdtmMain::UstawRok(const QString& rokb) {
  // memMain is edited only when the year differs. The locate below moves qryLata, which reloads
  // qryUchwaly through the master link.
  if (memMain.isActive() && !memMain.isEmpty() && RokBiezacy() != rokb) {
    memMain.edit();
    memMain.fieldByName(QStringLiteral("ROKB")).setValue(rokb);
    memMain.post();
  }
  if (qryLata.isActive()) qryLata.locate(QStringLiteral("ROKB"), rokb);
}

// Returns nullopt when CONF has no row for the code; a row whose column is null gives a null
// QVariant inside.
std::optional<QVariant> TdtmMain::wartoscConf(const QString& kod, const QString& kolumna) {
  if (!tblConf.isActive()) tblConf.open();
  const auto zWiersza = [&]() -> std::optional<QVariant> { return tblConf.fieldByName(kolumna).value(); };
  const auto naWierszu = [&] { return !tblConf.isEmpty() && tblConf.fieldByName(QStringLiteral("KOD")).asString() == kod; };
  if (tblConf.isEditing()) {
    // the row being edited answers as it stands; the cursor must not leave it
    if (naWierszu()) return zWiersza();
    // Other codes are read by a separate statement while tblConf is being edited; the column name
    // goes into the SQL text as given.
    db::Statement s(DB, QStringLiteral("SELECT %1 FROM CONF WHERE KOD = :KOD").arg(kolumna));
    s.setParam(QStringLiteral("KOD"), kod);
    s.execute();
    if (!s.next()) return std::nullopt;
    return s.value(0);
  }
  // read again: statements of this connection write CONF too, and a stale answer is a wrong one
  tblConf.refresh();
  // The current row is checked first, so a hit there needs no locate; locate otherwise leaves
  // tblConf's cursor on the found row.
  if (naWierszu() || tblConf.locate(QStringLiteral("KOD"), kod)) return zWiersza();
  return std::nullopt;
}

bool TdtmMain::ConfTekst(const QString& kod, QString& tekst) {
  const auto v = wartoscConf(kod, QStringLiteral("PARSTR"));
  // A missing row gives empty text and false; an existing row with empty PARSTR gives empty text
  // and true.
  tekst = v ? v->toString() : QString();
  return v.has_value();
}

QString TdtmMain::ConfTekst(const QString& kod) {
  QString tekst;
  ConfTekst(kod, tekst);
  return tekst;
}

int TdtmMain::ConfLiczba(const QString& kod) {
  const auto v = wartoscConf(kod, QStringLiteral("PARNUM"));
  // Missing gives -1; a row whose PARNUM is null gives 0.
  return v ? v->toInt() : -1;
}

void TdtmMain::ZapewnijWersjeBazy() {
  // only a missing row is added: a row with an empty version is the version check's to report
  QString wersja;
  if (ConfTekst(QStringLiteral("VerDB"), wersja)) return;
  dmMain::WykonajSQL(QStringLiteral("insert into CONF (KOD, IDPAR, OPIS, PARSTR) values ('VerDB', 0, 'Wersja bazy "
                                    "Korvex', '0.1') "),
                     true, false);
  // Committed even when the quiet insert failed.
  DB.commit();
}

void TdtmMain::JednorazoweCzyszczenie(const std::function<QString(const QString&)>& czytaj,
                                      const std::function<void(const QString&, const QString&)>& zapisz) {
  const std::pair<QString, QString> czyszczenia[] = {
      {QStringLiteral("CleanZadUE"), QStringLiteral("DELETE FROM KX_ZADANIA_UE")},
      {QStringLiteral("CleanPrgWPI"), QStringLiteral("DELETE FROM KX_S_PROGRAMY_WPI")}};
  for (const auto& [klucz, sql] : czyszczenia) {
    // Only keys set to "T" run. Each is then marked "DONE", so a later call skips it.
    if (czytaj(klucz) != QLatin1String("T")) continue;
    dmMain::WykonajSQL(sql, true, false);
    zapisz(klucz, QStringLiteral("DONE"));
  }
  // One commit after all clean-ups, which also covers a run where none applied.
  DB.commit();
}

namespace Brennik {

void UruchomPodtrzymanie(int minuty) {
  try {
    TdtmMain* dm = &GlownyModulDanych();
    if (!dm->BrennikDataModule) dm->BrennikDataModule = std::make_unique<TBrennikDataModule>(dm->DB);
    // The interval is in milliseconds: 5 minutes give 300000. Any failure here is tagged with the
    // routine's place.
    dm->BrennikDataModule->Stoper.setInterval(minuty * 60000);
    dm->BrennikDataModule->Stoper.start();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Brennik-UruchomPodtrzymanie-H2Q8"));
  }
}

}  // namespace Brennik
