/*
 * Keeps one shared, counted data module for the measure-report documents of one kind (TYP_S equal
 * to Tryb), together with their tasks, goals, measures and measured values. qrySprM lists the
 * documents and can be narrowed to a date period. Four in-memory tables form a chain: tasks,
 * goals, measures, values. Each filter reads the current row of the table above it, and each
 * after-scroll handler refilters the next table and moves it to its first row. Goals, measures and
 * values of every document are loaded whole by refreshZadaniaCeleMieniki, which OtworzDtmSprM runs
 * once Tryb is set; later they are filtered in memory. Values and deletions go straight to the
 * database through c_ and are committed at once, then mirrored in kbmListMiW without a reload, and
 * the window is told through the optional Okno callbacks.
 */
#include "korvex/dictionaries/dtmSprM.h"

#include <QLocale>
#include <memory>

#include "common/Klepsydra.h"
#include "common/ModulLiczony.h"
#include "common/Util.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Freed with its last user: it must not outlive the core connection. A failed opening passes its
// exception on to the window's caller.
ModulLiczony<TdtmSprM>& modulSprM() {
  // Built on the first call and kept for the program's life. The close hook closes only the
  // document query; the other datasets are left as they are.
  static ModulLiczony<TdtmSprM> m({.nazwa = QStringLiteral("dtmSprM"),
                                   .przepuszczaBlad = true,
                                   .zamknij = [](TdtmSprM& d) { d.qrySprM.close(); }});
  return m;
}

// One format serves two purposes: it writes the day into the kind labels and it parses the day
// typed in ZapiszWartosc. Both must stay the same zero-padded year-month-day pattern.
const QString kFormatDniaSprM = QStringLiteral("yyyy-MM-dd");

// Shown by qrySprMBeforePost when another document of the same kind already has the number.
const QString kDuplikatNumeruSprM = QStringLiteral("Dokument o takim numerze już istnieje - popraw!");

// The shown value: the text, then the amount with up to three decimals, then the integer.
QString PokazWartoscSprM(const QVariant& t, const QVariant& i, const QVariant& f, int typ) {
  if (typ == 2) return !i.isNull() && i.toInt() == 1 ? QStringLiteral("TAK") : QStringLiteral("NIE");
  QString s;
  if (!t.isNull()) s += t.toString();
  if (!f.isNull()) {
    QString l = QLocale::c().toString(f.toDouble(), 'f', 3);
    while (l.contains(QLatin1Char('.')) && (l.endsWith(QLatin1Char('0')) || l.endsWith(QLatin1Char('.')))) l.chop(1);
    s += l;
  }
  if (!i.isNull()) s += QString::number(i.toInt());
  return s;
}

// Works on any dataset with an ID_SPRAW field; it is used for the document query and for the
// values table.
int IdSprawSprM(const db::Dataset& ds) { return ds.fieldByName(QStringLiteral("ID_SPRAW")).asInteger(); }

}  // namespace

TdtmSprM* dtmSprM() { return modulSprM().get(); }

namespace dmSprM {

// The number of current openings, as the counted holder reports it.
int LicznikOtwarc() { return modulSprM().Licznik(); }

bool OtworzDtmSprM(int tryb) {
  // The factory puts the module on the main data module's connection. The init step sets Tryb
  // before the full load, because that load uses Tryb as the document kind parameter.
  return modulSprM().Otworz([] { return std::make_unique<TdtmSprM>(GlownyModulDanych().DB); },
                            [tryb](TdtmSprM& m) {
                              m.Tryb = tryb;
                              m.refreshZadaniaCeleMieniki();
                            });
}

bool ZwolnijDtmSprM() { return modulSprM().Zwolnij(); }

void ZwolnijModul() { modulSprM().Porzuc(); }
}  // namespace dmSprM

// Every query shares the connection kept in c_. A commit or rollback through c_ therefore also
// covers what qrySprM has posted.
TdtmSprM::TdtmSprM(db::Connection& polaczenie)
    : qrySprM(polaczenie),
      PlanMiernikowQuery(polaczenie),
      qryListZadCB1(polaczenie),
      qryListJB1(polaczenie),
      c_(polaczenie) {
  // The hook from dmSlwB is looked up on each call, not captured. If a hook is installed after
  // construction it is still used; if none is set, dmMain gives the right.
  UprawnienieDoJednostki = [](int idJb) {
    const auto& p = dmSlwB::Powiazania().UprawnienieDoJednostki;
    return p ? p(idJb) : dmMain::UprawnienieDoJednostki(idJb);
  };
  qrySprM.setName(QStringLiteral("qrySprM"));
  // :TYP_S is bound in refreshZadaniaCeleMieniki before each open; the newest document date comes
  // first within one number.
  qrySprM.setSql(QStringLiteral("SELECT *\nFROM KX_SPR_MIERNIKI\nWHERE TYP_S = :TYP_S\nORDER BY NUMER_S, DATA_S DESC"));
  qrySprM.setKeyFields(QStringLiteral("ID_SPRAW"));
  qrySprM.setUpdateTable(QStringLiteral("KX_SPR_MIERNIKI"), QStringLiteral("ID_SPRAW"));
  qrySprM.onNewRecord = [this](db::Dataset& ds) { qrySprMAfterInsert(ds); };
  qrySprM.beforePost = [this](db::Dataset& ds) { qrySprMBeforePost(ds); };
  qrySprM.afterPost = [this](db::Dataset& ds) { qrySprMAfterPost(ds); };
  qrySprM.afterScroll = [this](db::Dataset& ds) { qrySprMAfterScroll(ds); };
  // Applies only while the query is filtered. With FiltrOkresu on, a document passes only when its
  // DATA_S is valid and lies within FiltrOd..FiltrDo, both ends included, so documents without a
  // date are hidden.
  qrySprM.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
    const QDate d = ds.fieldByName(QStringLiteral("DATA_S")).asDate();
    accept = !FiltrOkresu || (d.isValid() && FiltrOd <= d && d <= FiltrDo);
  };
  // The rollback comes first, so a failed post leaves no transaction open. A lock conflict is
  // reported to the user and turns Fail into Abort; every other error keeps Fail.
  qrySprM.onPostError = [this](db::Dataset&, const std::exception& e, db::ErrorAction& akcja) {
    c_.rollback();
    const auto* de = dynamic_cast<const db::DbError*>(&e);
    akcja = db::ErrorAction::Fail;
    if (de && de->isLockConflict()) {
      gui::messageBox().show(QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!"),
                             QStringLiteral("OSTRZEŻENIE"));
      akcja = db::ErrorAction::Abort;
    }
  };

  PlanMiernikowQuery.setName(QStringLiteral("PlanMiernikowQuery"));
  // Plan documents are always TYP_S 2. The query is reopened only while the module works in mode
  // 1.
  PlanMiernikowQuery.setSql(
      QStringLiteral("SELECT * FROM KX_SPR_MIERNIKI WHERE TYP_S = 2 ORDER BY NUMER_S, DATA_S DESC"));
  PlanMiernikowQuery.setReadOnly(true);

  // every task version with its unit and its parent's code from the parent's latest version
  // overlapping it
  qryListZadCB1.setName(QStringLiteral("qryListZadCB1"));
  qryListJB1.setName(QStringLiteral("qryListJB1"));
  qryListJB1.setSql(QStringLiteral("select * from KX_S_JB order by KOD_JB"));
  // The unit list keeps only the units the user may write to. Unit 0 always passes.
  qryListJB1.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
    accept = JednostkaZapisu(ds.fieldByName(QStringLiteral("ID_JB")).asInteger());
  };
  // The task choice list reuses the same filter, because its rows also carry ID_JB.
  qryListZadCB1.onFilterRecord = qryListJB1.onFilterRecord;

  // Values are appended by position, so the order of the fields here must match the value lists in
  // WczytajZadania and DodajZadanie.
  kbmListZad.setName(QStringLiteral("kbmListZad"));
  kbmListZad.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer);
  kbmListZad.addField(QStringLiteral("NAZWA"), db::FieldType::String, 128);
  kbmListZad.addField(QStringLiteral("KOD_Z"), db::FieldType::String, 16);
  kbmListZad.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  kbmListZad.addField(QStringLiteral("KOD_JB"), db::FieldType::String, 16);
  kbmListZad.afterScroll = [this](db::Dataset& ds) { kbmListZadAfterScroll(ds); };

  kbmListCel.setName(QStringLiteral("kbmListCel"));
  kbmListCel.addField(QStringLiteral("ID_CEL"), db::FieldType::Integer);
  kbmListCel.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer);
  kbmListCel.addField(QStringLiteral("CEL"), db::FieldType::String, 256);
  kbmListCel.addField(QStringLiteral("ID_SPRAW"), db::FieldType::Integer);
  // While the task table is closed, accept is left as it came in. Otherwise a goal shows only for
  // the current task and, when TylkoCeleDokumentu is set, only if celeDokumentu_ holds its ID_CEL.
  kbmListCel.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
    if (!kbmListZad.isActive()) return;
    accept = !kbmListZad.isEmpty() && ds.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger() ==
                                          kbmListZad.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger();
    if (accept && TylkoCeleDokumentu) accept = celeDokumentu_.contains(ds.fieldByName(QStringLiteral("ID_CEL")).asInteger());
  };
  // Each move among the goals refilters the measures beneath them.
  kbmListCel.afterScroll = [this](db::Dataset&) { dsListCelDataChange(); };

  kbmListMi.setName(QStringLiteral("kbmListMi"));
  kbmListMi.addField(QStringLiteral("ID_MIERNIKI"), db::FieldType::Integer);
  kbmListMi.addField(QStringLiteral("ID_CEL"), db::FieldType::Integer);
  kbmListMi.addField(QStringLiteral("ID_MIERNIK"), db::FieldType::Integer);
  kbmListMi.addField(QStringLiteral("KOD"), db::FieldType::String, 15);
  kbmListMi.addField(QStringLiteral("NAZWA"), db::FieldType::String, 256);
  kbmListMi.addField(QStringLiteral("JMIARY"), db::FieldType::String, 15);
  kbmListMi.addField(QStringLiteral("TYP"), db::FieldType::Integer);
  kbmListMi.addField(QStringLiteral("DATA_OD"), db::FieldType::Date);
  kbmListMi.addField(QStringLiteral("DATA_DO"), db::FieldType::Date);
  // A measure shows for the current goal only if it is valid on the document date. A missing
  // DATA_OD or DATA_DO counts as an open end. Without a document date, no measure passes.
  kbmListMi.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
    if (kbmListCel.isEmpty()) {
      accept = false;
      return;
    }
    const QDate s = qrySprM.isActive() ? qrySprM.fieldByName(QStringLiteral("DATA_S")).asDate() : QDate();
    const QDate od = ds.fieldByName(QStringLiteral("DATA_OD")).asDate();
    const QDate doD = ds.fieldByName(QStringLiteral("DATA_DO")).asDate();
    accept = ds.fieldByName(QStringLiteral("ID_CEL")).asInteger() == kbmListCel.fieldByName(QStringLiteral("ID_CEL")).asInteger() &&
             s.isValid() && (!od.isValid() || od <= s) && (!doD.isValid() || s <= doD);
  };
  kbmListMi.afterScroll = [this](db::Dataset& ds) { kbmListMiAfterScroll(ds); };

  // The field order must match both appendRecord lists, in refreshZadaniaCeleMieniki and
  // DopiszWartosc. DATA_M2 and WART2 are filled only for values that belong to a document, and
  // Max_DATA_S is filled by NajnowszeZatwierdzone.
  kbmListMiW.setName(QStringLiteral("kbmListMiW"));
  kbmListMiW.addField(QStringLiteral("ID_MIERNIK_W"), db::FieldType::Integer);
  kbmListMiW.addField(QStringLiteral("ID_MIERNIKI"), db::FieldType::Integer);
  kbmListMiW.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer);
  kbmListMiW.addField(QStringLiteral("WART"), db::FieldType::String, 128);
  kbmListMiW.addField(QStringLiteral("RODZAJ"), db::FieldType::String, 24);
  kbmListMiW.addField(QStringLiteral("TYP"), db::FieldType::String, 32);
  kbmListMiW.addField(QStringLiteral("DATA_M"), db::FieldType::Date);
  kbmListMiW.addField(QStringLiteral("DATA_M2"), db::FieldType::Date);
  kbmListMiW.addField(QStringLiteral("ID_SPRAW"), db::FieldType::Integer);
  kbmListMiW.addField(QStringLiteral("TYP_S"), db::FieldType::Integer);
  kbmListMiW.addField(QStringLiteral("WART2"), db::FieldType::String, 128);
  kbmListMiW.addField(QStringLiteral("DATA_ZATW"), db::FieldType::Date);
  kbmListMiW.addField(QStringLiteral("Max_DATA_S"), db::FieldType::Date);
  kbmListMiW.addField(QStringLiteral("DATA_S"), db::FieldType::Date);
  kbmListMiW.addField(QStringLiteral("UWAGI"), db::FieldType::String, 512);
  kbmListMiW.addField(QStringLiteral("UWAGI_BOOL"), db::FieldType::String, 3);
  // A value shows for the current measure when it has no document (0), belongs to the current
  // document, or belongs to a document whose DATA_S equals the row's Max_DATA_S.
  kbmListMiW.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
    if (kbmListMi.isEmpty() || ds.fieldByName(QStringLiteral("ID_MIERNIKI")).asInteger() !=
                                   kbmListMi.fieldByName(QStringLiteral("ID_MIERNIKI")).asInteger()) {
      accept = false;
      return;
    }
    const int sp = IdSprawSprM(ds);
    const QDate m = ds.fieldByName(QStringLiteral("Max_DATA_S")).asDate();
    accept = sp == 0 || sp == IdDokumentu() || (m.isValid() && ds.fieldByName(QStringLiteral("DATA_S")).asDate() == m);
  };
  kbmListMiW.afterScroll = [this](db::Dataset& ds) { kbmListMiWAfterScroll(ds); };
  // Records the notes before a user edit, so kbmListMiWAfterPost can tell whether they changed.
  // Writes made by the module itself set wewnetrznyZapis_ and leave the saved text alone.
  kbmListMiW.beforeEdit = [this](db::Dataset& ds) {
    if (!wewnetrznyZapis_) UwagiPrzedEdycja = ds.fieldByName(QStringLiteral("UWAGI")).asString();
  };
  kbmListMiW.afterPost = [this](db::Dataset& ds) { kbmListMiWAfterPost(ds); };
  // The task table stays unfiltered and shows every task appended to it. The three lower tables
  // are filtered from the start.
  for (db::MemTable* t : {&kbmListZad, &kbmListCel, &kbmListMi, &kbmListMiW}) {
    t->open();
    t->setFiltered(t != &kbmListZad);
  }
  kbmListMiW.setSortFields(QStringLiteral("DATA_M2"));
}

TdtmSprM::~TdtmSprM() {
  // no handler may run on a half-destroyed module
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&qrySprM, &kbmListMiW, &kbmListMi, &kbmListCel, &kbmListZad})
    d->detachEvents();
}

// ---- documents

int TdtmSprM::IdDokumentu() const {
  // Returns 0 when there is no current row. A new row also reads 0, because qrySprMAfterInsert
  // sets ID_SPRAW to 0, so callers treat 0 or less as "not saved yet".
  if (!qrySprM.isActive() || qrySprM.isEmpty()) return 0;
  return qrySprM.fieldByName(QStringLiteral("ID_SPRAW")).asInteger();
}

bool TdtmSprM::Zatwierdzony() const {
  // Approval means only that DATA_ZATW is not null.
  return qrySprM.isActive() && !qrySprM.isEmpty() && !qrySprM.fieldByName(QStringLiteral("DATA_ZATW")).isNull();
}

bool TdtmSprM::DokumentOtwarty() const {
  // A row being inserted counts as open even before it exists in the list.
  return qrySprM.state() == db::DatasetState::Insert || (qrySprM.isActive() && !qrySprM.isEmpty() && !Zatwierdzony());
}

void TdtmSprM::qrySprMAfterInsert(db::Dataset& ds) {
  const QDate dzis = QDate::currentDate();
  // An ID_SPRAW of 0 marks the row as unsaved. qrySprMAfterPost then finds the row again by its
  // number instead of its id.
  ds.fieldByName(QStringLiteral("ID_SPRAW")).setValue(0);
  ds.fieldByName(QStringLiteral("TYP_S")).setValue(Tryb);
  ds.fieldByName(QStringLiteral("STARTOPER")).setValue(Sesja().UserID);
  ds.fieldByName(QStringLiteral("DATA_ROZP")).setValue(QDateTime::currentDateTime());
  ds.fieldByName(QStringLiteral("DATA_S")).setValue(dzis);
  ds.fieldByName(QStringLiteral("DATA_OD")).setValue(dzis);
  // A new document has no key yet, so the goals and measures panel is hidden before the controls
  // and the number field are updated.
  if (Okno.PokazCeleIMierniki) Okno.PokazCeleIMierniki(false);
  if (Okno.UstawKontrolki) Okno.UstawKontrolki();
  if (Okno.NaNumer) Okno.NaNumer();
}

// Rejects a number already used by another document of the same kind. The row's own ID_SPRAW is
// excluded, so saving a document again under its own number passes.
void TdtmSprM::qrySprMBeforePost(db::Dataset& ds) {
  const QString numer = ds.fieldByName(QStringLiteral("NUMER_S")).asString();
  // an empty number is the empty text, as the new row is saved with it
  if (ds.fieldByName(QStringLiteral("NUMER_S")).isNull()) ds.fieldByName(QStringLiteral("NUMER_S")).setValue(QString());
  // The count runs through dmMain::WartoscSQL, not through c_.
  const int ile = dmMain::WartoscSQL(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_SPR_MIERNIKI WHERE TYP_S = :TYP AND "
                                                    "NUMER_S = :NUMER AND ID_SPRAW <> :ID"),
                                     {{QStringLiteral("TYP"), ds.fieldByName(QStringLiteral("TYP_S")).asInteger()},
                                      {QStringLiteral("NUMER"), numer},
                                      {QStringLiteral("ID"), IdSprawSprM(ds)}})
                      .toInt();
  if (ile > 0) {
    gui::messageBox().show(kDuplikatNumeruSprM, QStringLiteral("OSTRZEŻENIE"));
    if (Okno.NaNumer) Okno.NaNumer();
    // SilentAbort stops the post without a second message. ZakonczEdycjeDokumentu catches it and
    // reports false.
    throw SilentAbort();
  }
  // Kept for qrySprMAfterPost, which needs the number to find a row that was saved with ID 0.
  numerDoZnalezienia_ = numer;
}

// Reopening the query loses the cursor, so the saved row is located again afterwards. A row with
// an id is found by ID_SPRAW; a new row with 0 is found by NUMER_S, which qrySprMBeforePost keeps
// unique within the kind.
void TdtmSprM::qrySprMAfterPost(db::Dataset& ds) {
  c_.commit();
  const int id = IdSprawSprM(ds);
  dmMain::OtworzPonownie(ds);
  if (id > 0)
    ds.locate(QStringLiteral("ID_SPRAW"), id);
  else
    ds.locate(QStringLiteral("NUMER_S"), numerDoZnalezienia_);
  qrySprMAfterScroll(ds);
}

void TdtmSprM::qrySprMAfterScroll(db::Dataset&) {
  // The panel is shown only when the document has a key.
  if (Okno.PokazCeleIMierniki) Okno.PokazCeleIMierniki(DokumentMaKlucz());
  if (Okno.UstawKontrolki) Okno.UstawKontrolki();
}

// Returns false when the number check aborts the post, or when the dataset is still editing
// afterwards. Any other exception from post reaches the caller.
bool TdtmSprM::ZakonczEdycjeDokumentu() {
  try {
    if (qrySprM.isEditing()) qrySprM.post();
  } catch (const SilentAbort&) {
    return false;
  }
  return !qrySprM.isEditing();
}

void TdtmSprM::OdswiezDokumenty() {
  if (!qrySprM.isActive()) return;
  TKlepsydra k;
  // The id is taken before the refresh so the same document can be found again. If it has no id,
  // or the new filter hides it, the list goes to its first row.
  const int id = IdDokumentu();
  qrySprM.disableControls();
  try {
    qrySprM.refresh();
    qrySprM.refilter();
    if (id <= 0 || !qrySprM.locate(QStringLiteral("ID_SPRAW"), id)) qrySprM.first();
  } catch (...) {
    // Controls are enabled again before the error is rethrown, so the grids are not left frozen.
    qrySprM.enableControls();
    throw;
  }
  qrySprM.enableControls();
  qrySprMAfterScroll(qrySprM);
}

void TdtmSprM::UstawFiltrOkresu(bool wlaczony, const QDate& od, const QDate& do_) {
  // The fields are set before setFiltered, because the filter handler reads them during the
  // refilter that follows.
  FiltrOkresu = wlaczony;
  FiltrOd = od;
  FiltrDo = do_;
  qrySprM.setFiltered(wlaczony);
  OdswiezDokumenty();
}

void TdtmSprM::ZatwierdzDokument(int uzytkownik) {
  // Any pending edit is finished first; a rejected number, or a document with no key, stops the
  // approval.
  if (!ZakonczEdycjeDokumentu() || !DokumentMaKlucz()) return;
  qrySprM.edit();
  qrySprM.fieldByName(QStringLiteral("ZATWOPER")).setValue(uzytkownik);
  qrySprM.fieldByName(QStringLiteral("DATA_ZATW")).setValue(QDate::currentDate());
  // The post runs qrySprMAfterPost, which commits, reopens and relocates the row; the commit below
  // follows that.
  qrySprM.post();
  c_.commit();
}

void TdtmSprM::OdtwierdzDokument() {
  if (!ZakonczEdycjeDokumentu() || !DokumentMaKlucz()) return;
  qrySprM.edit();
  // Clearing DATA_ZATW makes Zatwierdzony false again. qrySprMAfterPost commits the change.
  qrySprM.fieldByName(QStringLiteral("ZATWOPER")).clear();
  qrySprM.fieldByName(QStringLiteral("DATA_ZATW")).clear();
  qrySprM.post();
}

// Returns false for an unsaved document, or when the deletion fails and everything is rolled back.
bool TdtmSprM::UsunDokument() {
  const int id = IdDokumentu();
  if (id <= 0) return false;
  try {
    const QVariantMap p{{QStringLiteral("ID"), id}};
    // The values go first and the document last. The PoUsunieciuWartosci hook runs between the two
    // steps, in the same transaction.
    c_.execute(QStringLiteral("delete from KX_MIERNIKI_W where ID_SPRAW = :ID"), p);
    if (PoUsunieciuWartosci) PoUsunieciuWartosci();
    c_.execute(QStringLiteral("delete from KX_SPR_MIERNIKI where ID_SPRAW = :ID"), p);
    c_.commit();
  } catch (const std::exception& e) {
    try {
      c_.rollback();
    } catch (...) {
    }
    // A SilentAbort thrown by the hook still rolls back, but shows no message.
    if (!dynamic_cast<const SilentAbort*>(&e))
      gui::messageBox().show(QStringLiteral("Nie usunięto dokumentu:\r\n") + QString::fromUtf8(e.what()), QStringLiteral("BŁĄD"));
    return false;
  }
  dmMain::OtworzPonownie(qrySprM);
  // the values of the deleted document go from memory too
  kbmListMiW.setFiltered(false);
  for (kbmListMiW.first(); !kbmListMiW.eof();)
    if (IdSprawSprM(kbmListMiW) == id)
      kbmListMiW.remove();
    else
      kbmListMiW.next();
  kbmListMiW.setFiltered(true);
  qrySprMAfterScroll(qrySprM);
  return true;
}

// ---- loading

bool TdtmSprM::JednostkaZapisu(int idJb) const {
  // A task with no unit (0) is always writable. Otherwise only the rights 2, 4 and 5 allow
  // writing.
  if (idJb == 0) return true;
  const int p = UprawnienieDoJednostki(idJb);
  return p == 2 || p == 4 || p == 5;
}

void TdtmSprM::WczytajWyborZadan() {
  // The coalesce calls turn a missing DATAH_OD into the earliest date and a missing DATAH_DO into
  // the latest. The child version must have a start strictly before its end; the parent version
  // may last a single day.
  QString sql = QStringLiteral(
      "select z.ID_ZADANIA, z.ID_ZHIST, z.KOD_Z, z.NAZWA, z.ID_JB, z.DATAH_OD, z.DATAH_DO, j.KOD_JB, j.ID_PARENT, "
      "(select first 1 p.KOD_Z from KX_ZADANIA p where p.ID_ZADANIA = z.ZAD_PARENT and z.ZAD_PARENT <> 0 "
      "and coalesce(z.DATAH_OD, date '0001-01-01') < coalesce(z.DATAH_DO, date '9999-12-31') "
      "and coalesce(p.DATAH_OD, date '0001-01-01') <= coalesce(p.DATAH_DO, date '9999-12-31') "
      "and coalesce(p.DATAH_OD, date '0001-01-01') <= coalesce(z.DATAH_DO, date '9999-12-31') "
      "and coalesce(z.DATAH_OD, date '0001-01-01') <= coalesce(p.DATAH_DO, date '9999-12-31') "
      "order by p.ID_ZHIST desc) as NADKOD_Z "
      "from KX_ZADANIA z left join KX_S_JB j on j.ID_JB = z.ID_JB where z.ID_UCHWALY >= 0 ");
  if (JednostkaWyboru > 0) sql += QStringLiteral("and z.ID_JB = :ID_JB ");
  // The trailing 10 is the tenth selected column, NADKOD_Z.
  sql += QStringLiteral("order by z.KOD_Z collate PXW_PLK, z.NAZWA collate PXW_PLK, j.KOD_JB, 10");
  // The query is closed before its SQL is replaced. The :ID_JB parameter is bound only when that
  // clause was added.
  qryListZadCB1.close();
  qryListZadCB1.setSql(sql);
  if (JednostkaWyboru > 0) qryListZadCB1.setParam(QStringLiteral("ID_JB"), JednostkaWyboru);
  qryListZadCB1.open();
  qryListZadCB1.setFiltered(true);
}

// Rebuilds the task table from the tasks that have values in the given document. When idSpraw is 0
// or less, the table is left empty.
void TdtmSprM::WczytajZadania(int idSpraw) {
  kbmListZad.disableControls();
  kbmListZad.emptyTable();
  if (idSpraw > 0) {
    db::ReadOnlySqlQuery q(c_);
    q.setSql(QStringLiteral(
        "select distinct z.ID_ZADANIA, z.NAZWA, z.KOD_Z, z.ID_JB, j.KOD_JB, w.ID_SPRAW from KX_ZADANIA z "
        "join KX_CELE c on c.ID_ZADANIA = z.ID_ZADANIA join KX_MIERNIKI m on m.ID_CEL = c.ID_CEL "
        "join KX_MIERNIKI_W w on w.ID_MIERNIKI = m.ID_MIERNIKI and w.ID_SPRAW = :ID_SPRAW "
        "left join KX_S_JB j on j.ID_JB = z.ID_JB"));
    q.setParam(QStringLiteral("ID_SPRAW"), idSpraw);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
      const int jb = q.fieldByName(QStringLiteral("ID_JB")).asInteger();
      // only the units the user may not see at all are hidden
      if (jb != 0 && UprawnienieDoJednostki(jb) == 1) continue;
      kbmListZad.appendRecord({q.fieldByName(QStringLiteral("ID_ZADANIA")).value(), q.fieldByName(QStringLiteral("NAZWA")).asString().left(128),
                               q.fieldByName(QStringLiteral("KOD_Z")).value(), jb, q.fieldByName(QStringLiteral("KOD_JB")).value()});
    }
  }
  kbmListZad.first();
  kbmListZad.enableControls();
}

// qrySprM is opened first, because the measure filter and NajnowszeZatwierdzone read its DATA_S.
// The task table is emptied later by WczytajZadania.
void TdtmSprM::refreshZadaniaCeleMieniki() {
  TKlepsydra k;
  qrySprM.close();
  qrySprM.setParam(QStringLiteral("TYP_S"), Tryb);
  qrySprM.setFiltered(FiltrOkresu);
  qrySprM.open();
  if (Tryb == 1) {
    PlanMiernikowQuery.close();
    PlanMiernikowQuery.open();
  }
  WczytajWyborZadan();
  qryListJB1.close();
  qryListJB1.open();
  qryListJB1.setFiltered(true);

  for (db::MemTable* t : {&kbmListZad, &kbmListCel, &kbmListMi, &kbmListMiW}) t->disableControls();
  kbmListCel.emptyTable();
  kbmListMi.emptyTable();
  kbmListMiW.emptyTable();
  {
    db::ReadOnlySqlQuery q(c_);
    q.setSql(QStringLiteral("select ID_CEL, ID_ZADANIA, CEL, ID_SPRAW from KX_CELE"));
    q.open();
    for (q.first(); !q.eof(); q.next())
      kbmListCel.appendRecord({q.field(0).value(), q.field(1).value(), q.field(2).asString().left(256), q.field(3).value()});
  }
  {
    db::ReadOnlySqlQuery q(c_);
    q.setSql(QStringLiteral("select distinct m.ID_MIERNIKI, m.ID_CEL, m.ID_MIERNIK, s.KOD, s.NAZWA, s.JMIARY, s.TYP, s.DATA_OD, "
                            "s.DATA_DO from KX_MIERNIKI m join S_MIERNIKI s on s.ID_MIERNIK = m.ID_MIERNIK"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
      QVariantList r;
      // The nine columns are copied by position; only column 4, NAZWA, is cut to the 256
      // characters of its field.
      for (int i = 0; i < 9; ++i) r << (i == 4 ? QVariant(q.field(i).asString().left(256)) : q.field(i).value());
      kbmListMi.appendRecord(r);
    }
  }
  {
    db::ReadOnlySqlQuery q(c_);
    q.setSql(QStringLiteral(
        "select distinct w.ID_MIERNIK_W, w.WART_T, w.WART_I, w.WART_F, w.RODZAJ, w.DATA_M, w.ID_SPRAW, w.ID_ZADANIA, w.UWAGI, "
        "w.ID_MIERNIKI, s.TYP, spr.DATA_ZATW, spr.DATA_S, spr.TYP_S from KX_MIERNIKI_W w "
        "join KX_MIERNIKI m on m.ID_MIERNIKI = w.ID_MIERNIKI join S_MIERNIKI s on s.ID_MIERNIK = m.ID_MIERNIK "
        "left join KX_SPR_MIERNIKI spr on spr.ID_SPRAW = w.ID_SPRAW"));
    q.open();
    // Loads the values of every document. The document's approval date, document date and kind
    // come from a left join, so values without a document still load, with those fields null.
    for (q.first(); !q.eof(); q.next()) {
      const int typ = q.fieldByName(QStringLiteral("TYP")).asInteger();
      const QDate dzien = q.fieldByName(QStringLiteral("DATA_M")).asDate();
      const int sp = q.fieldByName(QStringLiteral("ID_SPRAW")).asInteger();
      const QString wart = PokazWartoscSprM(q.fieldByName(QStringLiteral("WART_T")).value(), q.fieldByName(QStringLiteral("WART_I")).value(),
                                        q.fieldByName(QStringLiteral("WART_F")).value(), typ);
      const QString uwagi = q.fieldByName(QStringLiteral("UWAGI")).asString();
      kbmListMiW.appendRecord({q.fieldByName(QStringLiteral("ID_MIERNIK_W")).value(), q.fieldByName(QStringLiteral("ID_MIERNIKI")).value(),
                               q.fieldByName(QStringLiteral("ID_ZADANIA")).value(), wart.left(128),
                               TekstRodzaju(q.fieldByName(QStringLiteral("RODZAJ")).asInteger(), dzien),
                               QString::number(typ), dzien.isValid() ? QVariant(dzien) : QVariant(),
                               sp > 0 && dzien.isValid() ? QVariant(dzien) : QVariant(), sp,
                               q.fieldByName(QStringLiteral("TYP_S")).value(), sp > 0 ? QVariant(wart.left(128)) : QVariant(),
                               q.fieldByName(QStringLiteral("DATA_ZATW")).value(), QVariant(), q.fieldByName(QStringLiteral("DATA_S")).value(),
                               uwagi, uwagi.isEmpty() ? QStringLiteral("NIE") : QStringLiteral("TAK")});
    }
  }
  for (db::MemTable* t : {&kbmListZad, &kbmListCel, &kbmListMi, &kbmListMiW}) t->enableControls();
  // Controls come back before the cascade starts. The cascade then fills tasks, goals, measures
  // and values for the current document.
  WczytajZadania(IdDokumentu());
  WczytajCeleDokumentu();
  OdswiezCele();
  qrySprMAfterScroll(qrySprM);
}

void TdtmSprM::WczytajCeleDokumentu() {
  // The set stays empty unless goals are restricted to the document and the document has a key.
  // When the restriction is off, the goal filter never looks at the set.
  celeDokumentu_.clear();
  if (!TylkoCeleDokumentu || !DokumentMaKlucz()) return;
  db::ReadOnlySqlQuery q(c_);
  q.setSql(QStringLiteral("select distinct c.ID_CEL, c.ID_CHIST from KX_CELE c join KX_MIERNIKI m on m.ID_CEL = c.ID_CEL "
                          "join KX_MIERNIKI_W w on w.ID_MIERNIKI = m.ID_MIERNIKI where w.ID_SPRAW = :ID_SPRAW"));
  q.setParam(QStringLiteral("ID_SPRAW"), IdDokumentu());
  q.open();
  for (q.first(); !q.eof(); q.next()) celeDokumentu_.insert(q.field(0).asInteger());
}

void TdtmSprM::UstawFiltrCeliDokumentu(bool tylkoPrzypisane) {
  // Returns at once when nothing changes, so no query runs.
  if (tylkoPrzypisane == TylkoCeleDokumentu) return;
  TylkoCeleDokumentu = tylkoPrzypisane;
  WczytajCeleDokumentu();
  OdswiezCele();
}

void TdtmSprM::WczytajZadaniaDokumentu() {
  WczytajZadania(IdDokumentu());
  WczytajCeleDokumentu();
  OdswiezCele();
}

void TdtmSprM::DodajZadanie(db::Dataset* zrodlo) {
  // With no source, the current row of the task choice list is used. An empty or closed source
  // adds nothing.
  db::Dataset& z = zrodlo ? *zrodlo : static_cast<db::Dataset&>(qryListZadCB1);
  if (!z.isActive() || z.isEmpty()) return;
  kbmListZad.appendRecord({z.fieldByName(QStringLiteral("ID_ZADANIA")).value(), z.fieldByName(QStringLiteral("NAZWA")).asString().left(128),
                           z.fieldByName(QStringLiteral("KOD_Z")).value(), z.fieldByName(QStringLiteral("ID_JB")).value(),
                           z.fieldByName(QStringLiteral("KOD_JB")).value()});
  OdswiezCele();
}

// the current task: its unit's right, its goals from the first
void TdtmSprM::kbmListZadAfterScroll(db::Dataset&) { OdswiezCele(); }

void TdtmSprM::OdswiezCele() {
  // An empty task list counts as writable.
  ZapisDoJednostki = kbmListZad.isEmpty() || JednostkaZapisu(kbmListZad.fieldByName(QStringLiteral("ID_JB")).asInteger());
  kbmListCel.refilter();
  kbmListCel.first();
  dsListCelDataChange();
}

void TdtmSprM::dsListCelDataChange() {
  // The measures refilter for the goal that has just become current, and the value cascade is
  // started by hand, since first() alone need not fire a scroll.
  kbmListMi.refilter();
  kbmListMi.first();
  kbmListMiAfterScroll(kbmListMi);
}

void TdtmSprM::kbmListMiAfterScroll(db::Dataset&) {
  // Max_DATA_S must be set before the refilter, because the value filter compares against it.
  NajnowszeZatwierdzone();
  kbmListMiW.refilter();
  kbmListMiW.first();
  kbmListMiWAfterScroll(kbmListMiW);
}

// For each day of the measure's values, the date of the latest approved document of the window's
// kind dated not after the current one; a value of another document shows only when its document
// has that date.
void TdtmSprM::NajnowszeZatwierdzone() {
  // Without a current document date the map stays empty, so every Max_DATA_S of the measure is
  // cleared and only values with no document or of the current document show.
  if (kbmListMi.isEmpty()) return;
  const int idMi = kbmListMi.fieldByName(QStringLiteral("ID_MIERNIKI")).asInteger();
  QHash<QDate, QDate> najnowsze;
  const QDate s = qrySprM.isActive() && !qrySprM.isEmpty() ? qrySprM.fieldByName(QStringLiteral("DATA_S")).asDate() : QDate();
  if (s.isValid()) {
    db::ReadOnlySqlQuery q(c_);
    q.setSql(QStringLiteral("select w.DATA_M, max(spr.DATA_S) as wartosc from KX_MIERNIKI m "
                            "join S_MIERNIKI s on s.ID_MIERNIK = m.ID_MIERNIK join KX_MIERNIKI_W w on w.ID_MIERNIKI = m.ID_MIERNIKI "
                            "left join KX_SPR_MIERNIKI spr on spr.ID_SPRAW = w.ID_SPRAW "
                            "where spr.DATA_ZATW is not null and spr.DATA_S <= :DATA_S and m.ID_MIERNIKI = :ID_MIERNIKI "
                            "and spr.TYP_S = :TYP_S group by w.DATA_M"));
    q.setParam(QStringLiteral("DATA_S"), s);
    q.setParam(QStringLiteral("ID_MIERNIKI"), idMi);
    q.setParam(QStringLiteral("TYP_S"), Tryb);
    q.open();
    for (q.first(); !q.eof(); q.next()) najnowsze.insert(q.field(0).asDate(), q.field(1).asDate());
  }
  // These prefixes are the starts of TekstRodzaju kinds 6 and 4. In mode 1 per-day plans get no
  // maximum; in other modes per-day executions get none.
  const QString wykluczony = Tryb == 1 ? QStringLiteral("Plan na d") : QStringLiteral("Wyk. na d");
  // Events are detached so these edits do not run beforeEdit or afterPost, which would treat them
  // as a notes edit. The filter is turned off so hidden rows are updated too.
  const db::DatasetEvents e = kbmListMiW.detachEvents();
  kbmListMiW.setFiltered(false);
  kbmListMiW.disableControls();
  for (kbmListMiW.first(); !kbmListMiW.eof(); kbmListMiW.next()) {
    if (kbmListMiW.fieldByName(QStringLiteral("ID_MIERNIKI")).asInteger() != idMi) continue;
    QVariant max;
    const auto it = najnowsze.constFind(kbmListMiW.fieldByName(QStringLiteral("DATA_M")).asDate());
    // only values of approved documents of the window's kind
    if (!kbmListMiW.fieldByName(QStringLiteral("DATA_ZATW")).isNull() &&
        kbmListMiW.fieldByName(QStringLiteral("TYP_S")).asInteger() == Tryb &&
        !kbmListMiW.fieldByName(QStringLiteral("RODZAJ")).asString().startsWith(wykluczony) && it != najnowsze.constEnd())
      max = *it;
    // A row whose value already matches is left alone, so no edit or post is made.
    if (kbmListMiW.fieldByName(QStringLiteral("Max_DATA_S")).value() == max) continue;
    kbmListMiW.edit();
    kbmListMiW.fieldByName(QStringLiteral("Max_DATA_S")).setValue(max);
    kbmListMiW.post();
  }
  kbmListMiW.attachEvents(e);
  kbmListMiW.setFiltered(true);
  kbmListMiW.enableControls();
}

void TdtmSprM::kbmListMiWAfterScroll(db::Dataset&) {
  // The window updates its value editor from the current row.
  if (Okno.UstawWartosc) Okno.UstawWartosc();
}

int TdtmSprM::TypMiernika() const {
  // Returns 0 when there is no current measure, and WartoscTypu then stores plain text.
  return kbmListMi.isEmpty() ? 0 : kbmListMi.fieldByName(QStringLiteral("TYP")).asInteger();
}

// ---- values

QString TdtmSprM::TekstRodzaju(int rodzaj, const QDate& dzien) {
  switch (rodzaj) {
    case 1: return QStringLiteral("Wartość bazowa");
    case 2: return QStringLiteral("Plan na rok");
    case 3: return QStringLiteral("Plan (globalnie)");
    case 4: return QStringLiteral("Wyk. na dzień ") + dzien.toString(kFormatDniaSprM);
    case 5: return QStringLiteral("Wskaźnik wykonania");
    case 6: return QStringLiteral("Plan na dzień ") + dzien.toString(kFormatDniaSprM);
    default: return {};
  }
}

// Type 2 reads the choice: TAK stores 1, anything else stores 0. Type 3 needs a whole number after
// trimming. Types 4 and 5 drop spaces and no-break spaces and read a comma as the decimal point,
// so "1 234,5" becomes 1234.5 while the trimmed text is shown. Any other type keeps the raw text.
bool TdtmSprM::WartoscTypu(int typ, const TWartoscEdytora& w, QVariant& wartosc, QString& pokaz) {
  switch (typ) {
    case 2: {
      const bool tak = w.wybor == QStringLiteral("TAK");
      wartosc = tak ? 1 : 0;
      pokaz = tak ? QStringLiteral("TAK") : QStringLiteral("NIE");
      return true;
    }
    case 3: {
      bool ok = false;
      const QString t = w.tekst.trimmed();
      const int n = t.toInt(&ok);
      if (!ok) return false;
      wartosc = n;
      pokaz = t;
      return true;
    }
    case 4:
    case 5: {
      QString t = w.tekst;
      t.remove(QLatin1Char(' '));
      t.remove(QChar(0x00A0));
      bool ok = false;
      const double d = QLocale::c().toDouble(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
      if (!ok || t.isEmpty()) return false;
      wartosc = d;
      pokaz = w.tekst.trimmed();
      return true;
    }
    default:
      wartosc = w.tekst;
      pokaz = w.tekst;
      return true;
  }
}

// akcja 1 checks for a clash with a value already counted for the day. Any other akcja in plan
// mode checks only this document's plans, and in execution mode it checks against the values shown
// in this document.
bool TdtmSprM::ZapiszWartosc(int akcja, const TWartoscEdytora& w) {
  // an approved document takes no values
  if (kbmListMi.isEmpty() || kbmListZad.isEmpty() || !DokumentMaKlucz() || Zatwierdzony()) return false;
  // The day must match kFormatDniaSprM exactly after trimming; anything else is refused with a
  // message.
  const QDate dzien = QDate::fromString(w.dzien.trimmed(), kFormatDniaSprM);
  if (!dzien.isValid()) {
    gui::messageBox().show(QStringLiteral("Nieprawidłowa data!"), QStringLiteral("OSTRZEŻENIE"));
    return false;
  }
  const int idMi = kbmListMi.fieldByName(QStringLiteral("ID_MIERNIKI")).asInteger();
  const int dok = IdDokumentu();
  // Mode 2 writes day plans (kind 6, TYP_SPRAW 4); every other mode writes day executions (kind 4,
  // TYP_SPRAW 3).
  const bool plan = Tryb == 2;
  const QDate s = qrySprM.fieldByName(QStringLiteral("DATA_S")).asDate();
  const QVariantMap p{{QStringLiteral("MI"), idMi}, {QStringLiteral("D"), dzien}, {QStringLiteral("DOK"), dok},
                      {QStringLiteral("RODZ"), plan ? 6 : 4}, {QStringLiteral("TYP_S"), Tryb}, {QStringLiteral("S"), s}};
  // a value shown in this document: its own, one of no document, or of an approved earlier
  // document of the same kind
  const QString pokazana = QStringLiteral(
      "select count(*) from KX_MIERNIKI_W w left join KX_SPR_MIERNIKI spr on spr.ID_SPRAW = w.ID_SPRAW "
      "where w.ID_MIERNIKI = :MI and w.DATA_M = :D and w.RODZAJ = :RODZ and (coalesce(w.ID_SPRAW, 0) = 0 or w.ID_SPRAW = :DOK "
      "or (spr.DATA_ZATW is not null and spr.TYP_S = :TYP_S and spr.DATA_S <= :S))");
  QString odmowa;
  if (plan && akcja == 1) {
    if (c_.value(pokazana, p).toInt() > 0) odmowa = QStringLiteral("Nie można dodać dwóch planów z tą samą datą!");
  } else if (!plan && akcja == 1) {
    // A new execution is refused if any kind-4 value for that measure and day exists, in any
    // document.
    if (c_.value(QStringLiteral("select count(*) from KX_MIERNIKI_W where ID_MIERNIKI = :MI and DATA_M = :D and RODZAJ = 4"),
                 {{QStringLiteral("MI"), idMi}, {QStringLiteral("D"), dzien}})
            .toInt() > 0)
      odmowa = QStringLiteral("Nie można dodać dwóch wykonań z tą samą datą!");
  } else if (plan) {
    if (c_.value(QStringLiteral("select count(*) from KX_MIERNIKI_W where ID_MIERNIKI = :MI and DATA_M = :D and RODZAJ = 6 "
                                "and ID_SPRAW = :DOK"),
                 {{QStringLiteral("MI"), idMi}, {QStringLiteral("D"), dzien}, {QStringLiteral("DOK"), dok}})
            .toInt() > 0)
      odmowa = QStringLiteral("Nie można dodać więcej niż jednego planu na ten dzień dla tego dokumentu!");
  } else if (c_.value(pokazana, p).toInt() > 0) {
    odmowa = QStringLiteral("Nie można dodać więcej niż jednego wykonania na ten dzień!");
  }
  if (!odmowa.isEmpty()) {
    gui::messageBox().show(odmowa, QStringLiteral("OSTRZEŻENIE"));
    return false;
  }
  const int typ = TypMiernika();
  QVariant wartosc;
  QString pokaz;
  if (!WartoscTypu(typ, w, wartosc, pokaz)) {
    gui::messageBox().show(QStringLiteral("Użyto niewłaściwego typu wartości!"), QStringLiteral("OSTRZEŻENIE"));
    return false;
  }
  // Types 2 and 3 go to WART_I, types 4 and 5 to WART_F, and every other type to WART_T.
  const QString kolumna = typ == 2 || typ == 3 ? QStringLiteral("WART_I") : typ == 4 || typ == 5 ? QStringLiteral("WART_F")
                                                                                                  : QStringLiteral("WART_T");
  int idW = 0;
  try {
    db::Statement st(c_);
    // The id is read from the returning clause and used to mirror the row in memory. Empty notes
    // are stored as NULL.
    st.prepare(QStringLiteral("insert into KX_MIERNIKI_W (ID_MIERNIK_W, ID_MIERNIKI, ID_ZADANIA, %1, RODZAJ, DATA_M, ID_SPRAW, "
                              "TYP_SPRAW, UWAGI) values (0, :MI, :ZAD, :W, :RODZ, :D, :DOK, :TYP_SPRAW, :UWAGI) "
                              "returning ID_MIERNIK_W")
                   .arg(kolumna));
    st.setParam(QStringLiteral("MI"), idMi);
    st.setParam(QStringLiteral("ZAD"), kbmListZad.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger());
    st.setParam(QStringLiteral("W"), wartosc);
    st.setParam(QStringLiteral("RODZ"), plan ? 6 : 4);
    st.setParam(QStringLiteral("D"), dzien);
    st.setParam(QStringLiteral("DOK"), dok);
    st.setParam(QStringLiteral("TYP_SPRAW"), plan ? 4 : 3);
    st.setParam(QStringLiteral("UWAGI"), w.uwagi.isEmpty() ? QVariant() : QVariant(w.uwagi));
    st.execute();
    idW = st.value(0).toInt();
    c_.commit();
  } catch (const std::exception& e) {
    try {
      c_.rollback();
    } catch (...) {
    }
    const auto* de = dynamic_cast<const db::DbError*>(&e);
    if (de && de->isLockConflict())
      gui::messageBox().show(QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!"), QStringLiteral("OSTRZEŻENIE"));
    else
      gui::messageBox().show(QStringLiteral("Nie zapisano wartości:\r\n") + QString::fromUtf8(e.what()), QStringLiteral("BŁĄD"));
    return false;
  }
  // The value is shown without reloading all values.
  DopiszWartosc(idW, wartosc, pokaz, dzien, w.uwagi);
  return true;
}

// Builds the memory row in the field order of kbmListMiW. The day goes into both DATA_M and
// DATA_M2, and the shown text into WART and WART2. Approval date and Max_DATA_S stay empty,
// because ZapiszWartosc admits only unapproved documents.
void TdtmSprM::DopiszWartosc(int idW, const QVariant&, const QString& pokaz, const QDate& dzien, const QString& uwagi) {
  // The flag and the detached events keep the append from being taken as a notes edit. Both are
  // restored on error too.
  wewnetrznyZapis_ = true;
  const db::DatasetEvents e = kbmListMiW.detachEvents();
  try {
    kbmListMiW.appendRecord({idW, kbmListMi.fieldByName(QStringLiteral("ID_MIERNIKI")).value(),
                             kbmListZad.fieldByName(QStringLiteral("ID_ZADANIA")).value(), pokaz.left(128),
                             TekstRodzaju(Tryb == 2 ? 6 : 4, dzien), QString::number(TypMiernika()), dzien, dzien, IdDokumentu(), Tryb,
                             pokaz.left(128), QVariant(), QVariant(), qrySprM.fieldByName(QStringLiteral("DATA_S")).value(), uwagi,
                             uwagi.isEmpty() ? QStringLiteral("NIE") : QStringLiteral("TAK")});
  } catch (...) {
    kbmListMiW.attachEvents(e);
    wewnetrznyZapis_ = false;
    throw;
  }
  kbmListMiW.attachEvents(e);
  wewnetrznyZapis_ = false;
  // The new row passes the filter because its ID_SPRAW is the current document's, and the cursor
  // is then moved onto it.
  kbmListMiW.refilter();
  kbmListMiW.locate(QStringLiteral("ID_MIERNIK_W"), idW);
  kbmListMiWAfterScroll(kbmListMiW);
}

bool TdtmSprM::UsunWartosc() {
  // Only values tied to a document can be removed.
  if (kbmListMiW.isEmpty() || kbmListMiW.fieldByName(QStringLiteral("DATA_M2")).isNull()) return false;
  // The check is made against the value's own document, which may not be the current one.
  const int dok = IdSprawSprM(kbmListMiW);
  const int zatw = c_.value(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_SPR_MIERNIKI WHERE ID_SPRAW = :ID AND DATA_ZATW is not null"),
                            {{QStringLiteral("ID"), dok}})
                       .toInt();
  if (zatw != 0) {
    gui::messageBox().show(QStringLiteral("Nie można usunąć wartości jeśli jest zatwierdzona w innym dokumencie!"),
                           QStringLiteral("OSTRZEŻENIE"));
    return false;
  }
  const int idW = kbmListMiW.fieldByName(QStringLiteral("ID_MIERNIK_W")).asInteger();
  // Deletion goes through dmMain::WykonajSQL; when it reports failure, c_ is rolled back and the
  // memory row stays.
  if (!dmMain::WykonajSQL(QStringLiteral("delete from KX_MIERNIKI_W where ID_MIERNIK_W = :ID"), true, true, {{QStringLiteral("ID"), idW}})) {
    c_.rollback();
    return false;
  }
  c_.commit();
  kbmListMiW.remove();
  kbmListMiWAfterScroll(kbmListMiW);
  return true;
}

void TdtmSprM::ZakonczEdycjeWartosci() {
  // Posting runs kbmListMiWAfterPost, which may save edited notes.
  if (kbmListMiW.isEditing()) kbmListMiW.post();
}

void TdtmSprM::kbmListMiWAfterPost(db::Dataset& ds) {
  // Nothing is saved for the module's own writes or when UwagiEdytowane is unset. The flag is
  // cleared before comparing, so one edit leads to at most one save, and unchanged notes are not
  // written.
  if (wewnetrznyZapis_ || !UwagiEdytowane) return;
  UwagiEdytowane = false;
  if (ds.fieldByName(QStringLiteral("UWAGI")).asString() == UwagiPrzedEdycja) return;
  ZapiszUwagiWartosci();
}

// Writes the current row's notes to the database, storing empty text as NULL. On failure it rolls
// back, shows the error and returns false.
bool TdtmSprM::ZapiszUwagiWartosci() {
  if (kbmListMiW.isEmpty()) return false;
  const QString uwagi = kbmListMiW.fieldByName(QStringLiteral("UWAGI")).asString();
  try {
    c_.execute(QStringLiteral("update KX_MIERNIKI_W set UWAGI = :UWAGI where ID_MIERNIK_W = :ID"),
               {{QStringLiteral("UWAGI"), uwagi.isEmpty() ? QVariant() : QVariant(uwagi)},
                {QStringLiteral("ID"), kbmListMiW.fieldByName(QStringLiteral("ID_MIERNIK_W")).asInteger()}});
    c_.commit();
  } catch (const std::exception& e) {
    try {
      c_.rollback();
    } catch (...) {
    }
    gui::messageBox().show(QStringLiteral("Nie zapisano uwag:\r\n") + QString::fromUtf8(e.what()), QStringLiteral("BŁĄD"));
    return false;
  }
  // UWAGI_BOOL is updated with events detached, so this post does not run kbmListMiWAfterPost
  // again.
  wewnetrznyZapis_ = true;
  const db::DatasetEvents e = kbmListMiW.detachEvents();
  kbmListMiW.edit();
  kbmListMiW.fieldByName(QStringLiteral("UWAGI_BOOL")).setValue(uwagi.isEmpty() ? QStringLiteral("NIE") : QStringLiteral("TAK"));
  kbmListMiW.post();
  kbmListMiW.attachEvents(e);
  wewnetrznyZapis_ = false;
  return true;
}

// ---- copy

void TdtmSprM::KopiujDokument(int zrodlo, int nowy, int rodzaj) {
  if (!ZakonczEdycjeDokumentu()) return;
  c_.execute(QStringLiteral("insert into KX_SPR_MIERNIKI (ID_SPRAW, TYP_S, STARTOPER, DATA_ROZP, DATA_S, DATA_OD, NUMER_S) "
                            "values (:ID, :TYP, :OPER, cast('Now' as date), cast('Now' as date), cast('Now' as date), '')"),
             {{QStringLiteral("ID"), nowy}, {QStringLiteral("TYP"), rodzaj}, {QStringLiteral("OPER"), Sesja().UserID}});
  c_.commit();
  // Read after the commit; the source date picks which history version of each task is taken.
  const QDate dataZrodla =
      c_.value(QStringLiteral("select DATA_S from KX_SPR_MIERNIKI where ID_SPRAW = :ID"), {{QStringLiteral("ID"), zrodlo}}).toDate();
  qrySprM.disableControls();
  qrySprM.refresh();
  qrySprM.locate(QStringLiteral("ID_SPRAW"), nowy);
  qrySprM.enableControls();
  qrySprMAfterScroll(qrySprM);
  // If the window gives no PrzejdzDoCeliIMiernikow, the tasks of the new document are loaded
  // directly.
  if (Okno.NaNumer) Okno.NaNumer();
  if (Okno.PrzejdzDoCeliIMiernikow)
    Okno.PrzejdzDoCeliIMiernikow();
  else
    WczytajZadaniaDokumentu();

  db::ReadOnlySqlQuery q(c_);
  // For each task, the latest history version valid on the source date is used; open ends count as
  // the earliest or latest date.
  q.setSql(QStringLiteral(
      "select d.ID_ZADANIA, z.ID_ZHIST, z.ID_JB, z.KOD_Z, z.NAZWA, j.KOD_JB from "
      "(select distinct ID_ZADANIA from KX_MIERNIKI_W where ID_SPRAW = :ID) d "
      "join KX_ZADANIA z on z.ID_ZADANIA = d.ID_ZADANIA and z.ID_ZHIST = (select max(z2.ID_ZHIST) from KX_ZADANIA z2 "
      "where z2.ID_ZADANIA = d.ID_ZADANIA and coalesce(z2.DATAH_OD, date '0001-01-01') <= :DATA_S "
      "and :DATA_S <= coalesce(z2.DATAH_DO, date '9999-12-31')) "
      "left join KX_S_JB j on j.ID_JB = z.ID_JB order by z.KOD_Z"));
  q.setParam(QStringLiteral("ID"), zrodlo);
  // A source without a valid date uses today.
  q.setParam(QStringLiteral("DATA_S"), dataZrodla.isValid() ? dataZrodla : QDate::currentDate());
  // Only tasks of writable units are copied. The handler is set before filtering is switched on.
  q.onFilterRecord = [this](db::Dataset& ds, bool& accept) { accept = JednostkaZapisu(ds.fieldByName(QStringLiteral("ID_JB")).asInteger()); };
  q.open();
  q.setFiltered(true);
  for (q.first(); !q.eof(); q.next()) DodajZadanie(&q);
}
