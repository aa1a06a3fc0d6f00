/*
 * Keeps the execution documents of a budget year: headers in KX_PWYK, their unit documents in
 * KX_PWYK_J, and each unit's positions in KX_PWYK_J_POZ with their funding sources in
 * KX_ZADANIA_K. OtworzDtmPrzewidWykon creates one shared instance after checking units and
 * resolutions, and ZwolnijDtmPrzewidWykon releases it. OtworzNaglowki and OtworzPoziom walk down
 * from headers to unit documents to positions. Positions and sources are copied into the memory
 * tables kbmKX_PWYK_J_POZ and kbmZadaniaK, edited there and written back by Zapis_PozWyk. New
 * documents are filled from the adopted plan that wczytajPlan reads, scaled by a percent or
 * replaced by commitment from the accounting register. FLiczeSumy mutes the sum handlers during
 * bulk loads, and g_zmianyPW marks unsaved edits.
 */
#include "korvex/budget/dtmPrzewidWykon.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <cmath>

#include "common/Klepsydra.h"
#include "common/dmUzytkownicy.h"
#include "korvex/budget/dtmBudzetJ.h"
#include "korvex/budget/fmSzacowanieObliczenia.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/Currency.h"

namespace {

// The one module instance. dtmPrzewidWykon returns it; it is null before OtworzDtmPrzewidWykon,
// after ZwolnijDtmPrzewidWykon, and after the destructor runs.
TdtmPrzewidWykon* g_modulPW = nullptr;
// The window registered through UstawOkno. The position filter, the default date of a new header
// and the sum display read it; while it is null, positions are not filtered and sums are not
// shown.
dmPrzewidWykon::TOknoPrzewidWykon* g_oknoPW = nullptr;
// Unsaved-edit flag. afterEdit of both memory tables sets it, DodajJednostke clears it after its
// save, and a failed save or a sum recount puts back the value it had before.
bool g_zmianyPW = false;

// Tags put in front of a failed save's message, so the log tells the two routines apart.
const QString kMiejsceZapisu = QStringLiteral("{5B0E7A61-3C2D-4F8E-9A14-6D2B7C9E0F31}:\n");
// zapiszPozycje wraps a source-write error with this tag. Zapis_PozWyk adds kMiejsceZapisu only
// when the message does not already begin with '{', so each shown message carries one tag.
const QString kMiejsceZrodel = QStringLiteral("{A7C3D912-8E4B-4B06-B5F2-1E9D3A6C7B48}:\n");

// Builds multi-line SQL from a list of lines.
QString wierszePW(const QStringList& l) { return l.join(QLatin1Char('\n')); }
// A null value reads as 0, so a missing count or an insert that returns no key gives 0, which
// callers treat as "none".
int calkowitaPW(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }
// The main data module, whose connection DB this module shares for reads, inserts, commits and
// rollbacks.
TdtmMain& rdzenPW() { return GlownyModulDanych(); }
// Four decimal places, as source amounts are kept.
double czteryMiejscaPW(double v) { return Currency::fromDouble(v).toDouble(); }

// Trimmed so it compares exactly with the year kept in fmPrzewidWykon::RokWykonania.
QString rokBiezacyPW() { return rdzenPW().RokBiezacy().trimmed(); }

// The budget line key without and with the flow.
QString kluczPW(db::Dataset& ds) {
  // Each text part is trimmed, so padded and unpadded codes of the same line give one key.
  auto s = [&](const char* f) { return ds.fieldByName(QString::fromLatin1(f)).asString().trimmed(); };
  // The key is division|chapter|paragraph|PAR4|task id, e.g. "750|75023|401|0|12". wczytajPlan
  // keys its sources the same way with the unit id in front.
  return s("DZIAL") + QLatin1Char('|') + s("ROZDZIAL") + QLatin1Char('|') + s("PAR") + QLatin1Char('|') + s("PAR4") +
         QLatin1Char('|') + QString::number(ds.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger());
}
// The flow is added so the same classification in two flows stays two positions, e.g.
// "750|75023|401|0|12|W". WypelnijZPlanu and zapiszPozycje match memory rows to stored rows by
// this key.
QString kluczZPrzeplywemPW(db::Dataset& ds) {
  return kluczPW(ds) + QLatin1Char('|') + ds.fieldByName(QStringLiteral("PRZEPLYW")).asString().trimmed();
}

// The register's documents counted: realisation level, the newest approved live version of a
// document in the period, terms in the year.
const QString kDokumentyRejestru = QStringLiteral(
    "  join FK_TERMINY ter on dekr.ID_TERMINY = ter.ID\n"
    "  join FK_DOKUMENTY dok on ter.ID_DOKUMENTY = dok.ID\n"
    "  join FK_S_DOKUMENTY sdok on dok.ID_S_DOKUMENTY = sdok.ID\n"
    "  join FK_S_POZIOMY spoz on sdok.ID_S_POZIOMY = spoz.ID and spoz.KOD = 'REALIZACJA'\n"
    "  join FK_S_STATUSY sst on dok.STATUS = sst.ID and sst.CZY_USUNIETY = 'N' and sst.CZY_ZATWIERDZONY = 'T'\n"
    "where dok.ID_JB = :ID_JB\n"
    "  and dok.DATA_DOK between :DATAOD and :DATADO\n"
    "  and dok.WERSJA = (select max(d.WERSJA) from FK_DOKUMENTY d join FK_S_STATUSY s on d.STATUS = s.ID\n"
    "     where d.ID_PIERWOTNY = dok.ID_PIERWOTNY and s.CZY_USUNIETY = 'N' and s.CZY_ZATWIERDZONY = 'T'\n"
    "       and d.DATA_DOK between :DATAOD and :DATADO)\n"
    "  and extract(year from ter.TERMIN) = :ROK\n");

// A refused start gives its lock back at once; a failed rollback leaves nothing worse.
void wycofajPW(db::Connection& db) {
  // Any error from the rollback is swallowed, so the caller still reaches its own return path.
  try {
    db.rollback();
  } catch (...) {
  }
}

}  // namespace

// Null until OtworzDtmPrzewidWykon has succeeded once; callers must check before use.
TdtmPrzewidWykon* dtmPrzewidWykon() { return g_modulPW; }

namespace fmPrzewidWykon {
// The execution year shared by the windows and this module. It starts empty, so the first
// OtworzDtmPrzewidWykon sets it to the current year.
QString& RokWykonania() {
  static QString rok;
  return rok;
}
}  // namespace fmPrzewidWykon

namespace dmPrzewidWykon {

// Returned by reference, so callers can both read and reset the unsaved-edit flag.
bool& ZmianyPozycji() { return g_zmianyPW; }

// Keeps the dictionaries held for the check and opens the unit query if it is closed. It returns
// true when at least one unit exists; otherwise it shows a message and returns false.
bool SaJednostki() {
  dmSlwB::Trzymanie slowniki;
  db::Dataset& jb = dtmSlwB()->qryJB;
  if (!jb.isActive()) jb.open();
  if (!jb.isEmpty()) return true;
  // Pending events are handled before the modal message is shown.
  QCoreApplication::processEvents();
  gui::messageBox().show(QStringLiteral("Brak zainicjowanych jednostek w systemie!"), QString());
  return false;
}

// Only shows the message; the caller decides to stop.
void BrakUchwal() {
  QCoreApplication::processEvents();
  gui::messageBox().show(QStringLiteral("Brak zainicjowanych uchwał dla aktywnego okresu w systemie!"), QString());
}
// The window registers itself here; passing null unregisters it.
void UstawOkno(TOknoPrzewidWykon* okno) { g_oknoPW = okno; }
TOknoPrzewidWykon* Okno() { return g_oknoPW; }

// Opens or reuses the module for the year in RokWykonania. It fails, without creating anything,
// when there are no units or no resolutions for that year.
bool OtworzDtmPrzewidWykon() {
  QString& rok = fmPrzewidWykon::RokWykonania();
  const QString biezacy = rokBiezacyPW();
  // a previous year chosen by the unit entry survives; anything else follows the current year
  if (rok != biezacy && rok != QString::number(biezacy.toInt() - 1)) rok = biezacy;
  // Units are checked before resolutions, so with neither only the unit message is shown.
  if (!SaJednostki()) return false;
  // Counts the resolutions of the chosen year; a null result reads as 0 and stops the open.
  const QVariant ile = dmMain::WartoscSQL(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_UCHWALY WHERE ROKB=:ROKB"),
                                          {{QStringLiteral("ROKB"), rok}});
  if (calkowitaPW(ile) == 0) {
    BrakUchwal();
    return false;
  }
  // A second call reuses the existing instance; the year check above still runs each time.
  if (!g_modulPW) g_modulPW = new TdtmPrzewidWykon();
  return true;
}

// Closing does nothing when the module was never opened. The global is cleared before the datasets
// are closed, so the destructor's check finds nothing left to clear.
void ZwolnijDtmPrzewidWykon() {
  if (!g_modulPW) return;
  // The unique_ptr deletes the module when this function returns, after the closes and the commit
  // below.
  std::unique_ptr<TdtmPrzewidWykon> m(g_modulPW);
  g_modulPW = nullptr;
  m->qryKX_PWYK.close();
  m->qryKX_PWYK_J.close();
  m->qryKX_PWYK_J_POZ.close();
  // Commits on the main connection, ending whatever transaction the module's reads or edits left
  // open.
  rdzenPW().DB.commit();
}

}  // namespace dmPrzewidWykon

// Maps a header or unit status to its text: 1 working, 0 final, 9 approved. A null or any other
// code gives an empty string. The approve and revert methods below write these same codes.
QString TekstStatusuWykonania(const QVariant& status) {
  if (status.isNull()) return {};
  switch (status.toInt()) {
    case 1: return QStringLiteral("robocze");
    case 0: return QStringLiteral("ostateczne");
    case 9: return QStringLiteral("zatwierdzone");
    default: return {};
  }
}

// Maps TYP_WYK to its display text; a null type reads as 0 and gives an empty string, like any
// code outside 1 to 4.
QString TekstTypuWykonania(const QVariant& typ) {
  switch (calkowitaPW(typ)) {
    case 1: return QStringLiteral("Przewidywane");
    case 2: return QStringLiteral("Rzeczywiste");
    case 3: return QStringLiteral("Roczne");
    case 4: return QStringLiteral("Doduduvarorez");
    default: return {};
  }
}

// The datasets are defined first, because the steps after it open qryZadLookup and read units. The
// allowed units are read once here, and the register check prepares the commitment SQL when a
// register exists.
TdtmPrzewidWykon::TdtmPrzewidWykon() : db_(rdzenPW().DB) {
  utworzZbiory();
  qryZadLookup.open();
  ustawJednostkiWgPraw();
  RejestrZainstalowany();
}

// Clears the global only when it still points at this object, so deleting some other instance
// leaves the registered one in place.
TdtmPrzewidWykon::~TdtmPrzewidWykon() {
  if (g_modulPW == this) g_modulPW = nullptr;
}

// Sets the SQL, fields, masters and handlers of every dataset. It opens nothing; opening happens
// in the constructor and in the Otworz* methods.
void TdtmPrzewidWykon::utworzZbiory() {
  qryKX_PWYK.setName(QStringLiteral("qryKX_PWYK"));
  // This SQL is replaced by OtworzNaglowki, which adds the TYP_WYK filter and a second sort key.
  qryKX_PWYK.setSql(wierszePW({QStringLiteral("select* from KX_PWYK"), QStringLiteral("where ROKB=:ROKB"),
                             QStringLiteral("order by DATA_PWYK DESC")}));
  // Edits of headers go to KX_PWYK by ID_PWYK.
  qryKX_PWYK.setUpdateTable(QStringLiteral("KX_PWYK"), QStringLiteral("ID_PWYK"));
  qryKX_PWYK.setKeyFields(QStringLiteral("ID_PWYK"));
  // sStatus and sTyp are filled by qryKX_PWYKCalcFields from STATUS and TYP_WYK.
  qryKX_PWYK.addCalcField(QStringLiteral("sStatus"), db::FieldType::String, 20).setDisplayLabel(QStringLiteral("Status"));
  qryKX_PWYK.addCalcField(QStringLiteral("sTyp"), db::FieldType::String, 20);
  qryKX_PWYK.onCalcFields = [this](db::Dataset& ds) { qryKX_PWYKCalcFields(ds); };

  qryKX_PWYK_J.setName(QStringLiteral("qryKX_PWYK_J"));
  // Unit documents of one header, with the unit's name and code joined from KX_S_JB and sorted by
  // unit code.
  qryKX_PWYK_J.setSql(wierszePW({QStringLiteral("select wj.*, jb.NAZWA as sNAZWA , jb.KOD_JB as sKOD from KX_PWYK_J  wj"),
                               QStringLiteral("join KX_S_JB jb on jb.ID_JB= wj.ID_JB"), QStringLiteral("where ID_PWYK=:ID_PWYK"),
                               QStringLiteral("order by jb.KOD_JB")}));
  qryKX_PWYK_J.setUpdateTable(QStringLiteral("KX_PWYK_J"), QStringLiteral("ID_PWYK_J"));
  qryKX_PWYK_J.setKeyFields(QStringLiteral("ID_PWYK_J"));
  // With the header as master, the unit documents follow the current header row through :ID_PWYK.
  qryKX_PWYK_J.setMasterSource(&qryKX_PWYK);
  qryKX_PWYK_J.addCalcField(QStringLiteral("sStatus"), db::FieldType::String, 20).setDisplayLabel(QStringLiteral("Status"));
  qryKX_PWYK_J.onCalcFields = [this](db::Dataset& ds) { qryKX_PWYK_JCalcFields(ds); };
  // Uses the same unit-rights filter as qryJB, so a user sees only the unit documents of allowed
  // units while filtering is on.
  qryKX_PWYK_J.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryJBFilterRecord(ds, a); };
  qryKX_PWYK_J.setFiltered(true);

  qryKX_PWYK_J_POZ.setName(QStringLiteral("qryKX_PWYK_J_POZ"));
  // Positions come from the GET_WYKONANIE procedure. OtworzPoziom sets its four parameters before
  // opening it.
  qryKX_PWYK_J_POZ.setSql(QStringLiteral("select * from GET_WYKONANIE(:ID_PWYK_J, :ID_JB, :ROK, :NA_DZIEN)"));

  // positions being edited
  auto& p = kbmKX_PWYK_J_POZ;
  // The memory table in which a unit document's positions are edited. Stored rows keep their
  // database key; rows added from the plan get a temporary key until zapiszPozycje assigns the
  // stored one.
  p.setName(QStringLiteral("kbmKX_PWYK_J_POZ"));
  p.addField(QStringLiteral("ID_PWYK_J_POZ"), db::FieldType::Integer);
  p.addField(QStringLiteral("ID_PWYK_J"), db::FieldType::Integer);
  p.addField(QStringLiteral("PRZEPLYW"), db::FieldType::String, 1).setDisplayLabel(QStringLiteral("Przepływ"));
  p.addField(QStringLiteral("DZIAL"), db::FieldType::String, 3).setDisplayLabel(QStringLiteral("Dział"));
  p.addField(QStringLiteral("ROZDZIAL"), db::FieldType::String, 5).setDisplayLabel(QStringLiteral("Rozdział"));
  p.addField(QStringLiteral("PAR"), db::FieldType::String, 3).setDisplayLabel(QStringLiteral("Paragraf"));
  p.addField(QStringLiteral("PAR4"), db::FieldType::String, 1).setDisplayLabel(QStringLiteral(" "));
  p.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer).setDisplayLabel(QStringLiteral("Zadanie"));
  // WARTOSC is the executed value that the user edits and that zapiszPozycje writes.
  db::Field& wartosc = p.addField(QStringLiteral("WARTOSC"), db::FieldType::Float);
  wartosc.setDisplayLabel(QStringLiteral("Wartość "));
  wartosc.setDisplayFormat(QStringLiteral("### ### ### ##0.00"));
  wartosc.setEditFormat(QStringLiteral("#.00"));
  p.addField(QStringLiteral("sKOD_Z"), db::FieldType::String, 15).setDisplayLabel(QStringLiteral("Zadanie"));
  p.addField(QStringLiteral("sNazwa_Zad"), db::FieldType::String, 350).setDisplayLabel(QStringLiteral("Zadanie"));
  // budWARTOSC holds the plan value of the line; zmWARTOSC shows WARTOSC as a percent of it.
  p.addField(QStringLiteral("budWARTOSC"), db::FieldType::Float).setDisplayFormat(QStringLiteral("### ### ### ##0.00"));
  // sZrFin holds the sum of the position's sources, written by PrzeliczSumyZrodel.
  p.addField(QStringLiteral("sZrFin"), db::FieldType::Float);
  p.addCalcField(QStringLiteral("sPARPAR4"), db::FieldType::String, 6).setDisplayLabel(QStringLiteral("Paragraf"));
  db::Field& proc = p.addCalcField(QStringLiteral("zmWARTOSC"), db::FieldType::Float);
  proc.setDisplayLabel(QStringLiteral("% planu"));
  proc.setDisplayFormat(QStringLiteral("0.00 '%'"));
  p.onCalcFields = [this](db::Dataset& ds) { kbmKX_PWYK_J_POZCalcFields(ds); };
  // Positions are filtered by the window's page and flow; see kbmKX_PWYK_J_POZFilterRecord.
  p.onFilterRecord = [this](db::Dataset& ds, bool& a) { kbmKX_PWYK_J_POZFilterRecord(ds, a); };
  p.setFiltered(true);
  // Any edit of a position marks the document as having unsaved changes.
  p.afterEdit = [](db::Dataset&) { g_zmianyPW = true; };
  // After each post the sum bar is refreshed, except during bulk loads, which set FLiczeSumy.
  p.afterPost = [this](db::Dataset&) {
    if (!FLiczeSumy) PokazSumyZrodel();
  };
  // Moving to another position re-applies the source filter so kbmZadaniaK shows that position's
  // sources, then refreshes the sums. Nothing happens during bulk loads or while the sources are
  // closed or unfiltered.
  p.afterScroll = [this](db::Dataset&) {
    if (FLiczeSumy || !kbmZadaniaK.isActive() || !kbmZadaniaK.isFiltered()) return;
    kbmZadaniaK.refilter();
    PokazSumyZrodel();
  };

  // The memory table of funding sources. IDD links each row to a position's ID_PWYK_J_POZ;
  // WYKONANIE is the executed amount and PLAN the plan amount of the same source.
  auto& z = kbmZadaniaK;
  z.setName(QStringLiteral("kbmZadaniaK"));
  z.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer);
  z.addField(QStringLiteral("ROK"), db::FieldType::String, 4);
  z.addField(QStringLiteral("ID_ZF"), db::FieldType::Integer);
  z.addField(QStringLiteral("RODZAJ"), db::FieldType::String, 1);
  z.addField(QStringLiteral("LASTMODIFY"), db::FieldType::DateTime);
  z.addField(QStringLiteral("LASTOPERMOD"), db::FieldType::Integer);
  z.addField(QStringLiteral("ROKB"), db::FieldType::String, 4);
  z.addField(QStringLiteral("IDD"), db::FieldType::Integer);
  z.addField(QStringLiteral("ZrFin"), db::FieldType::String, 255).setDisplayLabel(QStringLiteral("Źródło finansowania"));
  for (const char* nazwa : {"PLAN", "WYKONANIE"}) {
    db::Field& f = z.addField(QString::fromLatin1(nazwa), db::FieldType::Float);
    f.setDisplayFormat(QStringLiteral("### ### ### ##0.00"));
    f.setEditFormat(QStringLiteral("#.00"));
    // Both amounts are bounded to plus or minus 10^12.
    f.setRange(-1000000000000.0, 1000000000000.0);
  }
  z.fieldByName(QStringLiteral("PLAN")).setDisplayLabel(QStringLiteral("Plan"));
  z.fieldByName(QStringLiteral("WYKONANIE")).setDisplayLabel(QStringLiteral("Wykonanie"));
  // The IndIDD index covers position key, source and task, the order of the columns used to find a
  // source of a position.
  z.addIndex(QStringLiteral("IndIDD"), QStringLiteral("IDD;ID_ZF;ID_ZADANIA"), true);
  // Shows only the sources of the current position; see kbmZadaniaKFilterRecord.
  z.onFilterRecord = [this](db::Dataset& ds, bool& a) { kbmZadaniaKFilterRecord(ds, a); };
  z.setFiltered(true);
  z.afterEdit = [](db::Dataset&) { g_zmianyPW = true; };
  // Every posted source changes the sum of its position, so the sum bar is refreshed.
  z.afterPost = [this](db::Dataset&) { PokazSumyZrodel(); };

  // Stored sources of a unit document with the line of their position. The filter on the document
  // is kept off the index, so the sources are read in one pass and their positions by key (no
  // index leads with IDD). The plan's amount of each source is added from the plan (PLAN).
  qryZadaniaK.setName(QStringLiteral("qryZadaniaK"));
  // Only sources with ID_UCHWALY = 0 belong to execution positions; rows of the 'Z' flow are left
  // out. ID_ZADANIA_POZ gives the position's own task, which Odczyt_ZrodelFinansowania needs to
  // build the plan key.
  qryZadaniaK.setSql(QStringLiteral(
      "select zk.ID_ZADANIA, zk.ROK, zk.ID_ZF, zk.KWOTA as WYKONANIE, zk.RODZAJ, zk.ROKB, zk.IDD, zf.SKROT as ZrFin,\n"
      "  wpoz.DZIAL, wpoz.ROZDZIAL, wpoz.PAR, wpoz.PAR4, wpoz.ID_ZADANIA as ID_ZADANIA_POZ\n"
      "from KX_ZADANIA_K zk\n"
      "  join KX_PWYK_J_POZ wpoz on wpoz.ID_PWYK_J_POZ = zk.IDD\n"
      "  left join KX_S_ZRFIN zf on zf.ID_ZRFIN = zk.ID_ZF\n"
      "where wpoz.ID_PWYK_J + 0 = :ID_PWYK_J and wpoz.PRZEPLYW <> 'Z' and zk.ID_UCHWALY = 0\n"
      "order by zk.ID_ZADANIA, zk.ROK, zk.ID_ZF, zk.RODZAJ, zk.ROKB"));

  // The adopted plan of a unit as of a day, with the task valid on that day.
  qryBudzet_Poz.setName(QStringLiteral("qryBudzet_Poz"));
  // Plan lines are summed per classification, task and flow over approved (status 9) unit budgets
  // of the year whose resolution is dated on or before NA_DZIEN. The task code and name are taken
  // from the task version valid on that day; when no version is valid they stay null.
  qryBudzet_Poz.setSql(QStringLiteral(
      "select g.*,\n"
      "  (select first 1 z.KOD_Z from KX_ZADANIA z where z.ID_ZADANIA = g.ID_ZADANIA and z.ID_UCHWALY >= 0\n"
      "     and :NA_DZIEN between z.DATAH_OD and z.DATAH_DO) as sKOD_Z,\n"
      "  (select first 1 z.NAZWA from KX_ZADANIA z where z.ID_ZADANIA = g.ID_ZADANIA and z.ID_UCHWALY >= 0\n"
      "     and :NA_DZIEN between z.DATAH_OD and z.DATAH_DO) as sNazwa_Zad\n"
      "from (select poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, poz.PRZEPLYW, sum(poz.WARTOSC) WARTOSC\n"
      "  from KX_BUDZET_J_POZ poz\n"
      "  join KX_BUDZET_J bj on poz.IDSPRAW = bj.IDSPRAW\n"
      "  join KX_UCHWALY u on bj.ID_UCHWALY = u.ID_UCHWALY\n"
      "  where bj.ID_JB = :ID_JB and bj.STATUS = 9 and bj.ROK = :ROK and poz.PRZEPLYW <> 'Z' and u.DATA_U <= :NA_DZIEN\n"
      "  group by poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, poz.PRZEPLYW) g\n"
      "order by g.DZIAL, g.ROZDZIAL, g.PAR, g.PAR4, g.ID_ZADANIA, g.PRZEPLYW"));

  // These two get their SQL in RejestrZainstalowany, and only when the register is present.
  qryZaangazowanie.setName(QStringLiteral("qryZaangazowanie"));
  qryZaangazowanieZF.setName(QStringLiteral("qryZaangazowanieZF"));

  qryJB.setName(QStringLiteral("qryJB"));
  // Units not yet in the header and valid on the header's date, sorted by code; the user picks
  // from them the unit to add.
  qryJB.setSql(wierszePW({QStringLiteral("select* from KX_S_JB"), QStringLiteral("where ID_JB not in"),
                        QStringLiteral("(select distinct ID_JB from KX_PWYK_J where ID_PWYK=:ID_PWYK )"),
                        QStringLiteral("and ( DPOCZ<=:DATA_PWYK)"), QStringLiteral("and ( DKON>=:DATA_PWYK)"),
                        QStringLiteral("order by KOD_JB")}));
  // With the header as master, the choice list follows the current header's ID_PWYK and DATA_PWYK.
  qryJB.setMasterSource(&qryKX_PWYK);
  qryJB.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryJBFilterRecord(ds, a); };
  qryJB.setFiltered(true);
  // Holds the chosen unit. DodajWykonJednost reads its ID_JB and then empties it.
  kbmJBLookup.setName(QStringLiteral("kbmJBLookup"));
  kbmJBLookup.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);

  qryJBRight.setName(QStringLiteral("qryJBRight"));
  // By default every unit may be read; ustawJednostkiWgPraw narrows this to the rights column when
  // one is configured.
  qryJBRight.setSql(QStringLiteral("select * from KX_S_JB"));
  qryKX_S_JB_TYPY.setName(QStringLiteral("qryKX_S_JB_TYPY"));
  qryKX_S_JB_TYPY.setSql(QStringLiteral("select* from KX_S_JB_TYPY order by TYP_JB"));
  // tasks in the version valid on the header's day; the execution export reads qryKX_ZADANIA
  for (db::ReadOnlySqlQuery* q : {&qryZadLookup, &qryKX_ZADANIA}) {
    q->setSql(wierszePW({QStringLiteral("select* from KX_ZADANIA"),
                         QStringLiteral("where (:DATA_PWYK  between DATAH_OD and DATAH_DO)"),
                         QStringLiteral("and (ID_UCHWALY>=0)")}));
    // With the header as master, DATA_PWYK comes from the current header, so the task versions
    // follow its date.
    q->setMasterSource(&qryKX_PWYK);
  }
  qryZadLookup.setName(QStringLiteral("qryZadLookup"));
  qryKX_ZADANIA.setName(QStringLiteral("qryKX_ZADANIA"));
  tblZrFin.setName(QStringLiteral("tblZrFin"));
  tblZrFin.setSql(QStringLiteral("select * from KX_S_ZRFIN order by ID_ZRFIN"));

  // Dictionary queries read the entries valid within DPOCZ to DKON; chapters follow the current
  // division through DZIAL.
  ROQryDzial.setSql(wierszePW({QStringLiteral("select DZIAL,NAZWA from S_DZIAL"), QStringLiteral("where DPOCZ <= :DPOCZ"),
                             QStringLiteral("and DKON >= :DKON"), QStringLiteral("order by DZIAL")}));
  ROQryRozdzial.setSql(wierszePW({QStringLiteral("select DZIAL,ROZDZIAL,NAZWA from S_ROZDZ"),
                                QStringLiteral("where DPOCZ <= :DPOCZ"), QStringLiteral("and DKON >= :DKON"),
                                QStringLiteral("order by ROZDZIAL")}));
  ROQryRozdzial.setMasterSource(&ROQryDzial, QStringLiteral("DZIAL"), QStringLiteral("DZIAL"));
  // Paragraphs only of the 'D' flow.
  ROQryPar.setSql(wierszePW({QStringLiteral("select PAR,NAZWA from S_PARD"), QStringLiteral("where DPOCZ <= :DPOCZ"),
                           QStringLiteral("and DKON >= :DKON"), QStringLiteral("and PRZEPLYW='D'"),
                           QStringLiteral("order by PAR")}));
  ROQryPar4.setSql(QStringLiteral("select PAR4,NAZWA from S_PARD4 order by PAR4"));
  // Tasks of one unit of the 'D' flow whose validity covers the given range, sorted by code.
  ROQryZadanie.setSql(wierszePW({QStringLiteral("select ID_ZADANIA,KOD_Z,NAZWA from KX_ZADANIA"),
                               QStringLiteral("where DATA_OD <= :DPOCZ"), QStringLiteral("and DATA_DO >= :DKON"),
                               QStringLiteral("and PRZEPLYW='D'"), QStringLiteral("and ID_JB=:ID_JB"),
                               QStringLiteral("order by KOD_Z")}));
  // Resolutions of TYPSPR 'KX' and PODTYP 8 for one year; C_STATUS gives their status as text.
  ROQryUchwaly.setSql(wierszePW({QStringLiteral("select ID_UCHWALY,NR_U,STATUS from KX_UCHWALY"),
                               QStringLiteral("where TYPSPR = 'KX'"), QStringLiteral("and PODTYP = 8"),
                               QStringLiteral("and ROKB = :ROKB")}));
  ROQryUchwaly.addCalcField(QStringLiteral("C_STATUS"), db::FieldType::String, 255);
  // A null or unlisted status leaves C_STATUS empty; 0, 1 and 9 get their texts.
  ROQryUchwaly.onCalcFields = [](db::Dataset& ds) {
    const QVariant s = ds.fieldByName(QStringLiteral("STATUS")).value();
    QString t;
    if (!s.isNull()) {
      if (s.toInt() == 0) t = QStringLiteral("zamknnięty");
      if (s.toInt() == 1) t = QStringLiteral("otwarty");
      if (s.toInt() == 9) t = QStringLiteral("uchwalona");
    }
    ds.fieldByName(QStringLiteral("C_STATUS")).setValue(t);
  };
  // Budget documents of a unit under the given resolution, or under any KX/8 resolution of the
  // year in ROK_NEXT.
  ROQryBudzetJ.setSql(wierszePW({QStringLiteral("select IDSPRAW from KX_BUDZET_J"), QStringLiteral("where ID_JB=:ID_JB"),
                               QStringLiteral("and ("), QStringLiteral("  ID_UCHWALY=:ID_UCHWALY"),
                               QStringLiteral("  or ID_UCHWALY in ("), QStringLiteral("    select ID_UCHWALY from KX_UCHWALY"),
                               QStringLiteral("    where TYPSPR = 'KX'"), QStringLiteral("    and PODTYP = 8"),
                               QStringLiteral("    and ROKB = :ROK_NEXT"), QStringLiteral("  )"), QStringLiteral(")")}));
}

// "I_JB" gives every unit; without it, "I_JB_RW" decides whether the unit rows are read for
// their read or their write bits; a unit whose own level is "none" stays hidden either way.
void TdtmPrzewidWykon::ustawJednostkiWgPraw() {
  // When a rights column is configured, only units whose column, with the empty-rights text
  // replaced by spaces and trimmed, still holds something are read, that is units with some right
  // granted for this system and user in the current entries.
  const QString kolumna = TdtmBudzetJ::KolumnaPrawJednostek();
  if (!kolumna.isEmpty()) {
    qryJBRight.setSql(QStringLiteral("select * from KX_S_JB where ID_JB in ( select ID_POZ from S_SEC_R where "
                                     "ID_SYS=:ID_SYS and USERID=:USERID and HIST=0 and TYP=1 and "
                                     "TRIM(TRAILING FROM REPLACE(%1, :RIGHTS, ' ')) <> '')")
                          .arg(kolumna));
    qryJBRight.setParam(QStringLiteral("ID_SYS"), 1);
    qryJBRight.setParam(QStringLiteral("USERID"), Sesja().UserID);
    qryJBRight.setParam(QStringLiteral("RIGHTS"), dmUzytkownicy::TekstPraw(uConstSlw::PustePrawa(1)));
  }
  // Every read unit is then checked one by one; only units whose access is not DostepBrak enter
  // FDozwoloneJednostki, which is rebuilt from empty each time.
  qryJBRight.open();
  FDozwoloneJednostki.clear();
  for (qryJBRight.first(); !qryJBRight.eof(); qryJBRight.next()) {
    const int id = qryJBRight.fieldByName(QStringLiteral("ID_JB")).asInteger();
    if (dmMain::UprawnienieDoJednostki(id, Sesja().UserID) != dmMain::DostepBrak) FDozwoloneJednostki.insert(id);
  }
}

// Re-reads on each call whether the register is installed. The commitment SQL is built only the
// first time, so later calls cost one check.
bool TdtmPrzewidWykon::RejestrZainstalowany() {
  FRejestrZaangazowania = dmMain::JestRejestrZaangazowania();
  if (FRejestrZaangazowania && qryZaangazowanie.sql().isEmpty()) {
    // Commitment per classification and task: sums of postings of the register's documents
    // selected by kDokumentyRejestru. Its parameters are ID_JB, DATAOD, DATADO and ROK.
    qryZaangazowanie.setSql(QStringLiteral("select dekr.DZIAL, dekr.ROZDZIAL, dekr.PAR, dekr.PAR4, dekr.ID_ZADANIA,\n"
                                           "  sum(dekr.KWOTA) as REALIZACJA\nfrom FK_DEKRETACJA dekr\n") +
                            kDokumentyRejestru +
                            QStringLiteral("group by dekr.DZIAL, dekr.ROZDZIAL, dekr.PAR, dekr.PAR4, dekr.ID_ZADANIA"));
    // The same commitment split by funding source, through FK_ZR_FIN, with the source's short
    // name.
    qryZaangazowanieZF.setSql(
        QStringLiteral("select zr.ID_ZR_FIN, dekr.DZIAL, dekr.ROZDZIAL, dekr.PAR, dekr.PAR4, dekr.ID_ZADANIA,\n"
                       "  zf.SKROT as ZrFin, sum(zr.KWOTA) as REALIZACJA\nfrom FK_ZR_FIN zr\n"
                       "  join FK_DEKRETACJA dekr on zr.ID_DEKRETACJA = dekr.ID\n"
                       "  left join KX_S_ZRFIN zf on zf.ID_ZRFIN = zr.ID_ZR_FIN\n") +
        kDokumentyRejestru +
        QStringLiteral("group by zr.ID_ZR_FIN, dekr.DZIAL, dekr.ROZDZIAL, dekr.PAR, dekr.PAR4, dekr.ID_ZADANIA, zf.SKROT"));
  }
  return FRejestrZaangazowania;
}

// Mode 0 lists TYP_WYK 1 and 2, mode 1 lists 2 and 3, mode 2 lists 4; any other mode falls back to
// 0. The mode is kept in FTryb, so later reopens show the same kinds.
void TdtmPrzewidWykon::OtworzNaglowki(int tryb) {
  static const char* const kRodzaje[3] = {"1,2", "2,3", "4"};
  FTryb = (tryb >= 0 && tryb <= 2) ? tryb : 0;
  qryKX_PWYK.close();
  // the kinds come from the fixed list above, never from input
  qryKX_PWYK.setSql(QStringLiteral(" SELECT * from KX_PWYK WHERE ROKB=:ROKB AND TYP_WYK IN (%1) ORDER BY DATA_PWYK DESC, "
                                   "ID_PWYK DESC")
                        .arg(QString::fromLatin1(kRodzaje[FTryb])));
  // Always the shared year, not the header's own ROKB.
  qryKX_PWYK.setParam(QStringLiteral("ROKB"), fmPrzewidWykon::RokWykonania());
  qryKX_PWYK.open();
}

// 0 when the headers are closed or empty; the other getters use this as "no header".
int TdtmPrzewidWykon::IdNaglowka() const {
  return qryKX_PWYK.isActive() && !qryKX_PWYK.isEmpty() ? qryKX_PWYK.fieldByName(QStringLiteral("ID_PWYK")).asInteger()
                                                          : 0;
}
// -1 with no header, so it never equals a real status such as 1 or 9.
int TdtmPrzewidWykon::StatusNaglowka() const {
  return IdNaglowka() ? qryKX_PWYK.fieldByName(QStringLiteral("STATUS")).asInteger() : -1;
}
// An invalid QDate with no header; callers then fall back to today.
QDate TdtmPrzewidWykon::DataNaglowka() const {
  return IdNaglowka() ? qryKX_PWYK.fieldByName(QStringLiteral("DATA_PWYK")).asDate() : QDate();
}
QString TdtmPrzewidWykon::RokNaglowka() const {
  return IdNaglowka() ? qryKX_PWYK.fieldByName(QStringLiteral("ROKB")).asString().trimmed() : QString();
}
// 0 when the unit documents are closed or empty; IdJB and the position queries rely on it.
int TdtmPrzewidWykon::IdJednostkiDok() const {
  return qryKX_PWYK_J.isActive() && !qryKX_PWYK_J.isEmpty()
             ? qryKX_PWYK_J.fieldByName(QStringLiteral("ID_PWYK_J")).asInteger()
             : 0;
}
int TdtmPrzewidWykon::IdJB() const {
  return IdJednostkiDok() ? qryKX_PWYK_J.fieldByName(QStringLiteral("ID_JB")).asInteger() : 0;
}

// True when the year already has a header of this type on this date; NoweWykonanie refuses a
// duplicate.
bool TdtmPrzewidWykon::JestNaglowek(const QDate& data, int typ) {
  return calkowitaPW(db_.value(QStringLiteral("select count(*) from KX_PWYK where ROKB=:ROKB and DATA_PWYK=:D and TYP_WYK=:T"),
                             {{QStringLiteral("ROKB"), fmPrzewidWykon::RokWykonania()},
                              {QStringLiteral("D"), data},
                              {QStringLiteral("T"), typ}})) > 0;
}

// The date comes from the window's DataNowego when it is set and valid, otherwise today.
int TdtmPrzewidWykon::DodajWykonNagl(int typ) {
  return DodajWykonNagl(typ, g_oknoPW && g_oknoPW->DataNowego.isValid() ? g_oknoPW->DataNowego : QDate::currentDate());
}

// Inserts a working (status 1) header for the shared year and reads its key back through
// RETURNING; no returned row gives 0. It does not commit; the caller does.
int TdtmPrzewidWykon::DodajWykonNagl(int typ, const QDate& data) {
  const QDateTime teraz = QDateTime::currentDateTime();
  const int id = calkowitaPW(db_.value(
      QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS, DATAROZP, STARTOPER, LASTMODIFY, LASTOPERMOD, "
                     "TYP_WYK) VALUES (0, :ROKB, :D, 1, :DR, :U, :LM, :U, :T) RETURNING ID_PWYK"),
      {{QStringLiteral("ROKB"), fmPrzewidWykon::RokWykonania()},
       {QStringLiteral("D"), data},
       {QStringLiteral("DR"), teraz.date()},
       {QStringLiteral("U"), Sesja().UserID},
       {QStringLiteral("LM"), teraz},
       {QStringLiteral("T"), typ}}));
  // The header list is opened or refreshed so the new row is there to be located and becomes
  // current.
  if (!qryKX_PWYK.isActive()) OtworzNaglowki(FTryb);
  else qryKX_PWYK.refresh();
  qryKX_PWYK.locate(QStringLiteral("ID_PWYK"), id);
  return id;
}

// Inserts a working (status 1) unit document under the header for the shared year and returns its
// key, or 0. It does not commit.
int TdtmPrzewidWykon::WstawWykonJednost(int idPwyk, int idJB) {
  const QDateTime teraz = QDateTime::currentDateTime();
  return calkowitaPW(db_.value(
      QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK, STATUS, DATAROZP, STARTOPER, LASTMODIFY, "
                     "LASTOPERMOD) VALUES (0, :JB, :ROK, :P, 1, :DR, :U, :LM, :U) RETURNING ID_PWYK_J"),
      {{QStringLiteral("JB"), idJB},
       {QStringLiteral("ROK"), fmPrzewidWykon::RokWykonania()},
       {QStringLiteral("P"), idPwyk},
       {QStringLiteral("DR"), teraz.date()},
       {QStringLiteral("U"), Sesja().UserID},
       {QStringLiteral("LM"), teraz}}));
}

// The adopted plan of one unit or of all units: its lines by unit and the sources of each line.
struct TdtmPrzewidWykon::TPlanWykonania {
  // One summed plan line of a unit, with its flow and classification as read.
  struct Linia {
    QVariant przeplyw, dzial, rozdzial, par, par4, zadanie;
    double wartosc;
  };
  // One summed plan source of a line: task, year, source, budget year and kind, with the amount.
  struct Zrodlo {
    QVariant idZadania, rok, idZf, rokb, rodzaj;
    double kwota;
    QVariant zrFin;
  };
  // Plan lines by unit id, in the order of the query: classification, task, then flow.
  QHash<int, std::vector<Linia>> linie;
  // The key is unit|division|chapter|paragraph|PAR4|task, e.g. "7|750|75023|401|0|12".
  QHash<QString, QList<Zrodlo>> zrodla;  // by unit and line key
};

// Reads the adopted plan as of a day: approved budgets of the year whose resolution is dated on or
// before it, leaving out the 'Z' flow. An idJB of 0 reads every unit at once, which NoweWykonanie
// uses to read once for all units.
std::unique_ptr<TdtmPrzewidWykon::TPlanWykonania> TdtmPrzewidWykon::wczytajPlan(int idJB, const QString& rok,
                                                                                const QDate& dzien) {
  auto plan = std::make_unique<TPlanWykonania>();
  // the sources are read in one pass and joined to their lines by key: no index leads with IDD
  const QString jednostka = idJB ? QStringLiteral(" and bj.ID_JB = :ID_JB") : QString();
  QVariantMap p{{QStringLiteral("ROK"), rok}, {QStringLiteral("NA_DZIEN"), dzien}};
  if (idJB) p.insert(QStringLiteral("ID_JB"), idJB);
  const QString zrodlaPlanu = QStringLiteral(
      "from KX_BUDZET_J_POZ bp\n"
      "  join KX_BUDZET_J bj on bj.IDSPRAW = bp.IDSPRAW\n"
      "  join KX_UCHWALY u on u.ID_UCHWALY = bj.ID_UCHWALY\n"
      "where bj.STATUS = 9 and bj.ROK = :ROK and u.DATA_U <= :NA_DZIEN and bp.PRZEPLYW <> 'Z'");
  {
    // The lines statement is scoped so it is released before the sources statement runs.
    db::Statement st(db_, QStringLiteral("select bj.ID_JB, bp.DZIAL, bp.ROZDZIAL, bp.PAR, bp.PAR4, bp.ID_ZADANIA, "
                                         "bp.PRZEPLYW, sum(bp.WARTOSC) as WARTOSC\n") +
                              zrodlaPlanu + jednostka +
                              QStringLiteral("\ngroup by bj.ID_JB, bp.DZIAL, bp.ROZDZIAL, bp.PAR, bp.PAR4, bp.ID_ZADANIA, "
                                             "bp.PRZEPLYW\norder by 1, 2, 3, 4, 5, 6, 7"));
    st.setParams(p);
    st.execute();
    // Column 0 is the unit; the line is stored as flow, division, chapter, paragraph, PAR4, task
    // and summed value.
    while (st.next())
      plan->linie[calkowitaPW(st.value(0))].push_back(
          {st.value(6), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5), st.value(7).toDouble()});
  }
  // Sources are summed per unit, line and source. The "+ 0" terms keep the filters off the
  // indexes, as noted above, and the group by leaves out column 12, the sum.
  db::Statement st(db_, QStringLiteral("select bj.ID_JB, bp.DZIAL, bp.ROZDZIAL, bp.PAR, bp.PAR4, bp.ID_ZADANIA, "
                                       "zk.ID_ZADANIA, zk.ID_ZF, zk.ROK, zk.ROKB, zk.RODZAJ, sum(zk.KWOTA), zf.SKROT\n"
                                       "from KX_ZADANIA_K zk join KX_BUDZET_J_POZ bp on bp.IDD = zk.IDD\n"
                                       "  join KX_BUDZET_J bj on bj.IDSPRAW = bp.IDSPRAW + 0\n"
                                       "  join KX_UCHWALY u on u.ID_UCHWALY = bj.ID_UCHWALY\n"
                                       "  left join KX_S_ZRFIN zf on zf.ID_ZRFIN = zk.ID_ZF\n"
                                       "where bj.STATUS + 0 = 9 and bj.ROK = :ROK and u.DATA_U <= :NA_DZIEN and "
                                       "bp.PRZEPLYW <> 'Z'") +
                            (idJB ? QStringLiteral(" and bj.ID_JB + 0 = :ID_JB") : QString()) +
                            QStringLiteral("\ngroup by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13"));
  st.setParams(p);
  st.execute();
  while (st.next()) {
    // The key repeats kluczPW with the unit in front: unit 7, line "750|75023|401|0|12" gives
    // "7|750|75023|401|0|12".
    const QString k = QString::number(calkowitaPW(st.value(0))) + QLatin1Char('|') +
                      st.value(1).toString().trimmed() + QLatin1Char('|') + st.value(2).toString().trimmed() +
                      QLatin1Char('|') + st.value(3).toString().trimmed() + QLatin1Char('|') +
                      st.value(4).toString().trimmed() + QLatin1Char('|') + QString::number(calkowitaPW(st.value(5)));
    // Column order differs from the struct: the task is column 6, the year 8 and the source 7.
    plan->zrodla[k].append(
        {st.value(6), st.value(8), st.value(7), st.value(9), st.value(10), st.value(11).toDouble(), st.value(12)});
  }
  return plan;
}

// Uses the header's year and date, falling back to the shared year and today when there is no
// header.
void TdtmPrzewidWykon::InicjujPozycjeJednostki(int idPwykJ, int idJB, int procent, bool zaangazowanie) {
  const QString rok = RokNaglowka().isEmpty() ? fmPrzewidWykon::RokWykonania() : RokNaglowka();
  const QDate dzien = DataNaglowka().isValid() ? DataNaglowka() : QDate::currentDate();
  inicjuj(idPwykJ, idJB, procent, zaangazowanie, *wczytajPlan(idJB, rok, dzien));
}

// Writes the plan lines of one unit as positions of the unit document, with their sources. Each
// line's value is multiplied by procent/100, e.g. 80 with plan 1000.00 gives 800.00. In commitment
// mode the factor is 0, so lines without commitment get 0.
void TdtmPrzewidWykon::inicjuj(int idPwykJ, int idJB, int procent, bool zaangazowanie, const TPlanWykonania& plan) {
  const double w = zaangazowanie ? 0.0 : procent / 100.0;
  const QString rok = RokNaglowka().isEmpty() ? fmPrzewidWykon::RokWykonania() : RokNaglowka();
  const QDate dzien = DataNaglowka().isValid() ? DataNaglowka() : QDate::currentDate();
  // the commitment of expenditure lines and of their sources
  QHash<QString, double> zaang, zaangZF;
  // RejestrZainstalowany also builds the commitment SQL when it is still empty. Without a
  // register, commitment mode leaves both maps empty and every value is 0.
  if (zaangazowanie && RejestrZainstalowany()) {
    // The commitment is counted from 1 January of the year to the header's day.
    const QVariantMap p{{QStringLiteral("ID_JB"), idJB},
                        {QStringLiteral("DATAOD"), QDate(rok.toInt(), 1, 1)},
                        {QStringLiteral("DATADO"), dzien},
                        {QStringLiteral("ROK"), rok.toInt()}};
    db::Statement st(db_, qryZaangazowanie.sql());
    st.setParams(p);
    st.execute();
    while (st.next()) {
      const QString k = st.value(QStringLiteral("DZIAL")).toString().trimmed() + QLatin1Char('|') +
                        st.value(QStringLiteral("ROZDZIAL")).toString().trimmed() + QLatin1Char('|') +
                        st.value(QStringLiteral("PAR")).toString().trimmed() + QLatin1Char('|') +
                        st.value(QStringLiteral("PAR4")).toString().trimmed() + QLatin1Char('|') +
                        QString::number(calkowitaPW(st.value(QStringLiteral("ID_ZADANIA"))));
      // Adding rather than assigning keeps any duplicated keys summed.
      zaang[k] += st.value(QStringLiteral("REALIZACJA")).toDouble();
    }
    db::Statement zf(db_, qryZaangazowanieZF.sql());
    zf.setParams(p);
    zf.execute();
    while (zf.next()) {
      // the split by source is matched without the division
      const QString k = zf.value(QStringLiteral("ROZDZIAL")).toString().trimmed() + QLatin1Char('|') +
                        zf.value(QStringLiteral("PAR")).toString().trimmed() + QLatin1Char('|') +
                        zf.value(QStringLiteral("PAR4")).toString().trimmed() + QLatin1Char('|') +
                        QString::number(calkowitaPW(zf.value(QStringLiteral("ID_ZADANIA")))) + QLatin1Char('|') +
                        QString::number(calkowitaPW(zf.value(QStringLiteral("ID_ZR_FIN"))));
      zaangZF[k] += zf.value(QStringLiteral("REALIZACJA")).toDouble();
    }
  }

  // The inserts are prepared once and reused for every line and source.
  db::Statement wstawPoz(db_, QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, "
                                             "ROZDZIAL, PAR, PAR4, ID_ZADANIA, WARTOSC) VALUES (0, :J, :PRZ, :DZ, :RO, "
                                             ":PA, :P4, :Z, :W) RETURNING ID_PWYK_J_POZ"));
  db::Statement wstawZr(db_, QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, ROKB, IDD) "
                                            "VALUES (:Z, :ROK, :ZF, :K, :RODZ, :ROKB, :IDD)"));
  // A unit without plan lines gets no positions.
  for (const TPlanWykonania::Linia& l : plan.linie.value(idJB)) {
    const QString bezDzialu = l.rozdzial.toString().trimmed() + QLatin1Char('|') + l.par.toString().trimmed() +
                              QLatin1Char('|') + l.par4.toString().trimmed() + QLatin1Char('|') +
                              QString::number(calkowitaPW(l.zadanie));
    const QString k = l.dzial.toString().trimmed() + QLatin1Char('|') + bezDzialu;
    // Outside commitment mode both flows take the scaled plan value.
    double wartosc = l.wartosc * w;
    // commitment is written to expenditure lines only; a line without it keeps 0
    if (zaangazowanie && l.przeplyw.toString() == QLatin1String("W")) wartosc = zaang.value(k, 0.0);
    wstawPoz.setParam(QStringLiteral("J"), idPwykJ);
    wstawPoz.setParam(QStringLiteral("PRZ"), l.przeplyw);
    wstawPoz.setParam(QStringLiteral("DZ"), l.dzial);
    wstawPoz.setParam(QStringLiteral("RO"), l.rozdzial);
    wstawPoz.setParam(QStringLiteral("PA"), l.par);
    wstawPoz.setParam(QStringLiteral("P4"), l.par4);
    wstawPoz.setParam(QStringLiteral("Z"), l.zadanie);
    wstawPoz.setParam(QStringLiteral("W"), wartosc);
    wstawPoz.execute();
    // The returned key links the sources below; the statement is closed so it can be executed
    // again for the next line.
    const int idPoz = wstawPoz.next() ? calkowitaPW(wstawPoz.value(0)) : 0;
    wstawPoz.close();
    // The plan sources of this exact line of this unit.
    for (const TPlanWykonania::Zrodlo& z : plan.zrodla.value(QString::number(idJB) + QLatin1Char('|') + k)) {
      // Rounded to four places as source amounts are kept, e.g. 333.33333 times 0.8 gives
      // 266.6667.
      double kwota = czteryMiejscaPW(z.kwota * w);
      // In commitment mode every source of the line, in either flow, takes the commitment of its
      // source without the division, or 0 when there is none.
      if (zaangazowanie)
        kwota = czteryMiejscaPW(zaangZF.value(bezDzialu + QLatin1Char('|') + QString::number(calkowitaPW(z.idZf)), 0.0));
      wstawZr.setParam(QStringLiteral("Z"), z.idZadania);
      wstawZr.setParam(QStringLiteral("ROK"), z.rok);
      wstawZr.setParam(QStringLiteral("ZF"), z.idZf);
      wstawZr.setParam(QStringLiteral("K"), kwota);
      wstawZr.setParam(QStringLiteral("RODZ"), z.rodzaj);
      wstawZr.setParam(QStringLiteral("ROKB"), z.rokb);
      wstawZr.setParam(QStringLiteral("IDD"), idPoz);
      wstawZr.execute();
    }
  }
}

// Creates a header for the date and type, then, unless wybor is 2, a unit document for each unit
// valid that day, filled from the plan. Everything is one transaction, committed at the end. It
// returns the new header's key, or 0 when the lock fails or the header exists.
int TdtmPrzewidWykon::NoweWykonanie(int typ, const QDate& data, int procent, bool zaangazowanie, int wybor,
                                    const QStringList& typy, const std::function<void(int, int)>& postep) {
  // The year's row is the lock of its headers until the commit: a second workstation creating a
  // header meanwhile gets the lock message, and after the commit it counts this header.
  if (!dmMain::WykonajSQL(QStringLiteral("UPDATE KX_LATA SET ROKB = ROKB WHERE ROKB = :ROKB"), true, false,
                          {{QStringLiteral("ROKB"), fmPrzewidWykon::RokWykonania()}})) {
    // The refused lock is rolled back and the list refreshed; no message is shown here.
    wycofajPW(db_);
    if (qryKX_PWYK.isActive()) qryKX_PWYK.refresh();
    return 0;
  }
  // Checked only after the lock, so a header committed meanwhile by another workstation is
  // counted.
  if (JestNaglowek(data, typ)) {
    wycofajPW(db_);
    if (qryKX_PWYK.isActive()) qryKX_PWYK.refresh();
    gui::messageBox().show(QStringLiteral("Dokument na dzień: ") + data.toString(QStringLiteral("yyyy-MM-dd")) +
                               QStringLiteral(" już istnieje!"),
                           QString());
    return 0;
  }
  // Opening the headers first lets DodajWykonNagl refresh and locate instead of opening.
  if (!qryKX_PWYK.isActive()) OtworzNaglowki(FTryb);
  try {
    const int id = DodajWykonNagl(typ, data);
    // wybor 2 creates only the header; wybor 1 keeps only units whose TYP_JB is listed in typy;
    // any other value takes all units valid on the date.
    if (wybor != 2) {
      // units valid on the date that the user may see, by code
      db::Statement st(db_, QStringLiteral("select ID_JB, TYP_JB from KX_S_JB where DPOCZ<=:D and DKON>=:D order by KOD_JB"));
      st.setParam(QStringLiteral("D"), data);
      st.execute();
      QList<int> jednostki;
      while (st.next()) {
        const int jb = calkowitaPW(st.value(0));
        // With unit filtering on, units the user may not see are skipped.
        if (FFiltrujJednostki && !JednostkaDozwolona(jb)) continue;
        if (wybor == 1 && !typy.contains(st.value(1).toString().trimmed())) continue;
        jednostki << jb;
      }
      st.close();
      // The plan of all units is read once and shared, instead of one read per unit.
      const auto plan = wczytajPlan(0, fmPrzewidWykon::RokWykonania(), data);
      for (int i = 0; i < jednostki.size(); ++i) {
        // Progress is reported before each unit as (index from 0, count).
        if (postep) postep(i, int(jednostki.size()));
        const int dok = WstawWykonJednost(id, jednostki[i]);
        inicjuj(dok, jednostki[i], procent, zaangazowanie, *plan);
      }
    }
    // Header, unit documents, positions and sources are committed together.
    db_.commit();
    qryKX_PWYK.refresh();
    qryKX_PWYK.locate(QStringLiteral("ID_PWYK"), id);
    return id;
  } catch (...) {
    try {
      db_.rollback();
    } catch (...) {
    }
    if (qryKX_PWYK.isActive()) qryKX_PWYK.refresh();
    throw;
  }
}

// Adds the unit chosen in kbmJBLookup to the current header, only while the header is working
// (status 1). It does not commit. Whether or not a unit was added, the choice is emptied and the
// list refreshed, so a used unit drops out.
int TdtmPrzewidWykon::DodajWykonJednost() {
  int id = 0;
  if (StatusNaglowka() == 1 && kbmJBLookup.isActive() && !kbmJBLookup.isEmpty() &&
      !kbmJBLookup.fieldByName(QStringLiteral("ID_JB")).isNull()) {
    id = WstawWykonJednost(IdNaglowka(), kbmJBLookup.fieldByName(QStringLiteral("ID_JB")).asInteger());
    qryKX_PWYK_J.refresh();
    qryKX_PWYK_J.locate(QStringLiteral("ID_PWYK_J"), id);
  }
  if (kbmJBLookup.isActive()) kbmJBLookup.emptyTable();
  if (qryJB.isActive()) qryJB.refresh();
  return id;
}

// Adds the chosen unit, opens its positions, fills them from the plan, optionally loads
// commitment, recalculates them with fmSzacowanie::Przelicz by the percent, then saves. It returns
// the new key, or 0 when no unit was chosen or the save failed.
int TdtmPrzewidWykon::DodajJednostke(int procent, bool zaangazowanie) {
  int id = 0;
  try {
    id = DodajWykonJednost();
    // Nothing was inserted, so there is nothing to roll back.
    if (!id) return 0;
    OtworzPoziom(2);
    WypelnijZPlanu(false, false, {}, {}, false);
    if (zaangazowanie) OtworzZaangazowanie();
    fmSzacowanie::Przelicz(kbmKX_PWYK_J_POZ, &qryZaangazowanie, {}, {}, false, false, procent, zaangazowanie,
                           &kbmZadaniaK);
  } catch (...) {
    try {
      db_.rollback();
    } catch (...) {
    }
    if (qryKX_PWYK_J.isActive()) qryKX_PWYK_J.refresh();
    throw;
  }
  // the save commits the document with its positions, or rolls both back
  if (!Zapis_PozWyk(id)) id = 0;
  // The save either stored the edits or rolled them back, so the flag is cleared either way.
  g_zmianyPW = false;
  qryKX_PWYK_J.refresh();
  if (id) qryKX_PWYK_J.locate(QStringLiteral("ID_PWYK_J"), id);
  if (qryJB.isActive()) qryJB.refresh();
  return id;
}

// Deletes the current unit document with its positions and their execution sources, in that
// child-first order and in one transaction. It does nothing with no unit document or when the
// header is approved.
void TdtmPrzewidWykon::UsunWykonJednost() {
  const int id = IdJednostkiDok();
  // the documents of an approved header stay as approved
  if (!id || StatusNaglowka() == 9) return;
  wTransakcji([&] {
    const QVariantMap p{{QStringLiteral("ID"), id}};
    db_.execute(QStringLiteral("delete from KX_ZADANIA_K where IDD in (select ID_PWYK_J_POZ from KX_PWYK_J_POZ where "
                               "ID_PWYK_J=:ID) and ID_UCHWALY=0"),
                p);
    db_.execute(QStringLiteral("delete from KX_PWYK_J_POZ where ID_PWYK_J=:ID"), p);
    db_.execute(QStringLiteral("delete from KX_PWYK_J where ID_PWYK_J=:ID"), p);
  });
  qryKX_PWYK_J.refresh();
  if (qryJB.isActive()) qryJB.refresh();
}

// Approves the header with today's date and the user, and every unit document of the header not
// yet approved, in one transaction.
void TdtmPrzewidWykon::ZatwierdzWykonNagl() {
  const int id = IdNaglowka();
  if (!id) return;
  const QVariantMap p{{QStringLiteral("ID"), id},
                      {QStringLiteral("D"), QDate::currentDate()},
                      {QStringLiteral("U"), Sesja().UserID}};
  wTransakcji([&] {
    db_.execute(QStringLiteral("update KX_PWYK set DATAZATW=:D, STATUS=9, ZATWOPER=:U where ID_PWYK=:ID"), p);
    // every unit document of the header, also those the user does not see
    db_.execute(QStringLiteral("update KX_PWYK_J set DATAZATW=:D, STATUS=9, ZATWOPER=:U where ID_PWYK=:ID and "
                               "STATUS is distinct from 9"),
                p);
  });
  qryKX_PWYK.refresh();
  if (qryKX_PWYK_J.isActive()) qryKX_PWYK_J.refresh();
}

// Status 1 reverts only a final (status 0) unit document to working; any other status is written
// with today's date and the user, except over a document already approved (9).
void TdtmPrzewidWykon::zatwierdzJednostke(int idPwykJ, int status) {
  wTransakcji([&] {
    if (status == 1)
      db_.execute(QStringLiteral("update KX_PWYK_J set DATAZATW=null, ZATWOPER=null, STATUS=1 where ID_PWYK_J=:ID and "
                                 "STATUS=0"),
                  {{QStringLiteral("ID"), idPwykJ}});
    else
      db_.execute(QStringLiteral("update KX_PWYK_J set DATAZATW=:D, STATUS=:S, ZATWOPER=:U where ID_PWYK_J=:ID and "
                                 "STATUS is distinct from 9"),
                  {{QStringLiteral("ID"), idPwykJ},
                   {QStringLiteral("S"), status},
                   {QStringLiteral("D"), QDate::currentDate()},
                   {QStringLiteral("U"), Sesja().UserID}});
  });
  qryKX_PWYK_J.refresh();
}

// 9 approves the unit document; any other value makes it final (status 0).
void TdtmPrzewidWykon::ZatwierdzWykonJednost(int status) {
  if (!qryKX_PWYK_J.isActive()) qryKX_PWYK_J.open();
  if (const int id = IdJednostkiDok()) zatwierdzJednostke(id, status == 9 ? 9 : 0);
}

// Reverts only a final unit document; an approved one is left as it is by the STATUS=0 condition.
void TdtmPrzewidWykon::CofnijZatwierdzJedn() {
  if (const int id = IdJednostkiDok()) zatwierdzJednostke(id, 1);
  else if (qryKX_PWYK_J.isActive()) qryKX_PWYK_J.refresh();
}

// Puts the header and every one of its unit documents back to working (status 1), whatever their
// status.
void TdtmPrzewidWykon::CofnijZatwierdzenieNaglowka() {
  const int id = IdNaglowka();
  if (!id) return;
  wTransakcji([&] {
    const QVariantMap p{{QStringLiteral("ID"), id}};
    db_.execute(QStringLiteral("update KX_PWYK set STATUS=1, DATAZATW=null, ZATWOPER=null where ID_PWYK=:ID"), p);
    db_.execute(QStringLiteral("update KX_PWYK_J set STATUS=1, DATAZATW=null, ZATWOPER=null where ID_PWYK=:ID"), p);
  });
  qryKX_PWYK.refresh();
  if (qryKX_PWYK_J.isActive()) qryKX_PWYK_J.refresh();
}

// Statements of one action: committed together, or rolled back together and the error raised.
void TdtmPrzewidWykon::wTransakcji(const std::function<void()>& dzialanie) {
  try {
    dzialanie();
    db_.commit();
  } catch (...) {
    try {
      db_.rollback();
    } catch (...) {
    }
    throw;
  }
}

// ------------------------------------------------------------------ positions

// The unit documents follow the current header; a header made or refreshed since they were read
// does not always move the list, so they are read again whenever the header differs.
void TdtmPrzewidWykon::otworzJednostki() {
  // FNaglowekJednostek remembers the header for which the unit documents were read.
  if (qryKX_PWYK_J.isActive() && FNaglowekJednostek == IdNaglowka()) return;
  qryKX_PWYK_J.close();
  qryKX_PWYK_J.open();
  FNaglowekJednostek = IdNaglowka();
}

// Level 0 shows headers only, level 1 unit documents, and any other level the positions and
// sources of the current unit document, loaded into memory. A closed header list is reopened in
// the saved mode.
void TdtmPrzewidWykon::OtworzPoziom(int poziom) {
  if (poziom == 0) {
    qryKX_PWYK_J_POZ.close();
    qryKX_PWYK_J.close();
    if (!qryKX_PWYK.isActive()) OtworzNaglowki(FTryb);
    return;
  }
  if (poziom == 1) {
    qryKX_PWYK_J_POZ.close();
    otworzJednostki();
    return;
  }
  if (!qryKX_PWYK.isActive()) OtworzNaglowki(FTryb);
  otworzJednostki();
  // The year comes from the unit document, or the header when there is none; the day is the
  // header's date, or today.
  const QVariantMap p{{QStringLiteral("ID_PWYK_J"), IdJednostkiDok()},
                      {QStringLiteral("ID_JB"), IdJB()},
                      {QStringLiteral("ROK"), IdJednostkiDok() ? qryKX_PWYK_J.fieldByName(QStringLiteral("ROK")).asString()
                                                               : RokNaglowka()},
                      {QStringLiteral("NA_DZIEN"), DataNaglowka().isValid() ? DataNaglowka() : QDate::currentDate()}};
  // Each parameter is set only where the query declares it: GET_WYKONANIE takes all four,
  // qryZadaniaK only ID_PWYK_J.
  for (db::SqlQuery* q : {static_cast<db::SqlQuery*>(&qryKX_PWYK_J_POZ), static_cast<db::SqlQuery*>(&qryZadaniaK)}) {
    q->close();
    for (auto it = p.begin(); it != p.end(); ++it)
      if (q->hasParam(it.key())) q->setParam(it.key(), it.value());
    q->open();
  }
  // FPlan is kept for Odczyt_ZrodelFinansowania, which fills the PLAN column from it.
  FPlan = wczytajPlan(IdJB(), p.value(QStringLiteral("ROK")).toString().trimmed(), p.value(QStringLiteral("NA_DZIEN")).toDate());
  if (!kbmZadaniaK.isActive()) kbmZadaniaK.open();
  // Positions are loaded first because the source filter compares with the current position.
  Odczyt_PozWyk();
  Odczyt_ZrodelFinansowania();
}

// Replaces the memory positions with the stored ones and resets the temporary key counter to 0.
// FLiczeSumy stays set while loading, so afterPost does not redraw sums for each row.
void TdtmPrzewidWykon::Odczyt_PozWyk() {
  FOstatniKluczTymczasowy = 0;
  FLiczeSumy = true;
  if (!kbmKX_PWYK_J_POZ.isActive()) kbmKX_PWYK_J_POZ.open();
  kbmKX_PWYK_J_POZ.disableControls();
  kbmKX_PWYK_J_POZ.emptyTable();
  // These fields are copied as stored; the calculated fields are worked out by the handlers.
  static const char* const kPola[] = {"ID_PWYK_J_POZ", "ID_PWYK_J", "DZIAL",      "ROZDZIAL", "PAR",      "PAR4",
                                      "PRZEPLYW",      "WARTOSC",   "budWARTOSC", "ID_ZADANIA", "sKOD_Z", "sNazwa_Zad"};
  try {
    for (qryKX_PWYK_J_POZ.first(); !qryKX_PWYK_J_POZ.eof(); qryKX_PWYK_J_POZ.next()) {
      kbmKX_PWYK_J_POZ.append();
      for (const char* f : kPola) {
        const QString n = QString::fromLatin1(f);
        kbmKX_PWYK_J_POZ.fieldByName(n).setValue(qryKX_PWYK_J_POZ.fieldByName(n).value());
      }
      kbmKX_PWYK_J_POZ.post();
    }
  } catch (...) {
    FLiczeSumy = false;
    kbmKX_PWYK_J_POZ.enableControls();
    throw;
  }
  FLiczeSumy = false;
  kbmKX_PWYK_J_POZ.first();
  kbmKX_PWYK_J_POZ.enableControls();
}

// Replaces the memory sources with the stored ones of the unit document. The filter is off while
// loading so appended rows are not hidden, and it is switched back on after.
void TdtmPrzewidWykon::Odczyt_ZrodelFinansowania() {
  if (!kbmZadaniaK.isActive()) kbmZadaniaK.open();
  kbmZadaniaK.disableControls();
  kbmZadaniaK.setFiltered(false);
  kbmZadaniaK.emptyTable();
  static const char* const kPola[] = {"ID_ZADANIA", "ROK", "ID_ZF", "WYKONANIE", "RODZAJ", "ROKB", "IDD", "ZrFin"};
  for (qryZadaniaK.first(); !qryZadaniaK.eof(); qryZadaniaK.next()) {
    kbmZadaniaK.append();
    for (const char* f : kPola) {
      const QString n = QString::fromLatin1(f);
      kbmZadaniaK.fieldByName(n).setValue(qryZadaniaK.fieldByName(n).value());
    }
    // the adopted plan of the same line and source
    double plan = 0;
    bool jest = false;
    // The key is unit|division|chapter|paragraph|PAR4|position task; plan sources of that line
    // with the same source id are summed, e.g. 400 and 100 give PLAN 500.
    if (FPlan) {
      QString k = QString::number(IdJB());
      for (const char* f : {"DZIAL", "ROZDZIAL", "PAR", "PAR4"})
        k += QLatin1Char('|') + qryZadaniaK.fieldByName(QString::fromLatin1(f)).asString().trimmed();
      k += QLatin1Char('|') + QString::number(qryZadaniaK.fieldByName(QStringLiteral("ID_ZADANIA_POZ")).asInteger());
      const int zf = qryZadaniaK.fieldByName(QStringLiteral("ID_ZF")).asInteger();
      for (const TPlanWykonania::Zrodlo& z : FPlan->zrodla.value(k))
        if (calkowitaPW(z.idZf) == zf) {
          plan += z.kwota;
          jest = true;
        }
    }
    // PLAN stays null when the plan has no such source, which tells it apart from a plan of 0.
    kbmZadaniaK.fieldByName(QStringLiteral("PLAN")).setValue(jest ? QVariant(plan) : QVariant());
    kbmZadaniaK.post();
  }
  kbmZadaniaK.setFiltered(true);
  kbmZadaniaK.first();
  kbmZadaniaK.enableControls();
}

// Fills the memory positions from the plan of the current unit. By paragraphs or tasks it resets
// only the chosen lines and leaves sources alone. Otherwise it rebuilds everything, or with
// tylkoPlan only refreshes plan values and adds missing lines.
void TdtmPrzewidWykon::WypelnijZPlanu(bool wgParagrafow, bool wgZadan, const QList<int>& zadania,
                                      const QStringList& paragrafy, bool tylkoPlan, QChar przeplywGrup) {
  auto& p = kbmKX_PWYK_J_POZ;
  auto& z = kbmZadaniaK;
  if (!p.isActive()) p.open();
  if (!z.isActive()) z.open();
  // The plan year is the unit document's own year when one is open.
  const QString rokDok = IdJednostkiDok() ? qryKX_PWYK_J.fieldByName(QStringLiteral("ROK")).asString().trimmed()
                                          : RokNaglowka();
  const QDate dzien = DataNaglowka();
  // A local query reuses the plan SQL, so qryBudzet_Poz itself is never opened here.
  db::ReadOnlySqlQuery plan(db_);
  plan.setSql(qryBudzet_Poz.sql());
  plan.setParam(QStringLiteral("ID_JB"), IdJB());
  plan.setParam(QStringLiteral("ROK"), rokDok);
  plan.setParam(QStringLiteral("NA_DZIEN"), dzien);
  plan.open();

  // stored keys of the document by line key with flow
  QHash<QString, int> zapisane;
  // Stored keys are taken only while the position query is open; otherwise every added line gets a
  // temporary key.
  if (qryKX_PWYK_J_POZ.isActive())
    for (qryKX_PWYK_J_POZ.first(); !qryKX_PWYK_J_POZ.eof(); qryKX_PWYK_J_POZ.next())
      zapisane.insert(kluczZPrzeplywemPW(qryKX_PWYK_J_POZ),
                      qryKX_PWYK_J_POZ.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).asInteger());

  // the plan's sources of the unit, by unit and line key
  const auto planZrodel = wczytajPlan(IdJB(), RokNaglowka(), dzien);

  FLiczeSumy = true;
  p.disableControls();
  z.disableControls();
  p.setFiltered(false);
  z.setFiltered(false);
  // Appends a plan line with key k; WARTOSC and budWARTOSC both start at the plan value.
  auto dopiszPozycje = [&](int k) {
    p.append();
    p.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).setValue(k);
    p.fieldByName(QStringLiteral("ID_PWYK_J")).setValue(IdJednostkiDok());
    for (const char* f : {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "ID_ZADANIA", "PRZEPLYW", "sKOD_Z", "sNazwa_Zad"})
      p.fieldByName(QString::fromLatin1(f)).setValue(plan.fieldByName(QString::fromLatin1(f)).value());
    const double w = plan.fieldByName(QStringLiteral("WARTOSC")).asFloat();
    p.fieldByName(QStringLiteral("WARTOSC")).setValue(w);
    p.fieldByName(QStringLiteral("budWARTOSC")).setValue(w);
    p.post();
  };
  // Scans the memory positions for the key and leaves the cursor on the match, so the edit that
  // follows changes that row; without a match the cursor ends past the last row.
  auto znajdzWPamieci = [&](const QString& kl) {
    for (p.first(); !p.eof(); p.next())
      if (kluczZPrzeplywemPW(p) == kl) return true;
    return false;
  };
  try {
    if (wgParagrafow || wgZadan) {
      // the sources are left as they are
      for (plan.first(); !plan.eof(); plan.next()) {
        // In paragraph mode a line must have a listed paragraph and the given flow.
        if (wgParagrafow && (!paragrafy.contains(plan.fieldByName(QStringLiteral("PAR")).asString().trimmed()) ||
                             plan.fieldByName(QStringLiteral("PRZEPLYW")).asString() != QString(przeplywGrup)))
          continue;
        if (wgZadan && !zadania.contains(plan.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger())) continue;
        // A line already in memory is reset to the plan value; a missing one is added with its
        // stored key, or a temporary one.
        if (znajdzWPamieci(kluczZPrzeplywemPW(plan))) {
          p.edit();
          const double w = plan.fieldByName(QStringLiteral("WARTOSC")).asFloat();
          p.fieldByName(QStringLiteral("WARTOSC")).setValue(w);
          p.fieldByName(QStringLiteral("budWARTOSC")).setValue(w);
          p.post();
        } else {
          dopiszPozycje(zapisane.value(kluczZPrzeplywemPW(plan), KluczTymczasowy()));
        }
      }
    } else {
      // A full refill empties positions and sources first; with tylkoPlan the memory rows are
      // kept.
      if (!tylkoPlan) {
        p.emptyTable();
        z.emptyTable();
      }
      for (plan.first(); !plan.eof(); plan.next()) {
        const QString kl = kluczZPrzeplywemPW(plan);
        int k = 0;
        bool istnieje = false;
        // With tylkoPlan an existing position gets only its new plan value; its executed value
        // stays.
        if (tylkoPlan && znajdzWPamieci(kl)) {
          istnieje = true;
          k = p.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).asInteger();
          p.edit();
          p.fieldByName(QStringLiteral("budWARTOSC")).setValue(plan.fieldByName(QStringLiteral("WARTOSC")).value());
          p.post();
        } else {
          k = zapisane.contains(kl) ? zapisane.value(kl) : KluczTymczasowy();
          dopiszPozycje(k);
        }
        for (const TPlanWykonania::Zrodlo& zr :
             planZrodel->zrodla.value(QString::number(IdJB()) + QLatin1Char('|') + kluczPW(plan))) {
          // For an existing position a matching source gets only PLAN; otherwise the plan source
          // is added with WYKONANIE and PLAN both at the plan amount.
          if (istnieje && z.locate(QStringLiteral("ID_ZADANIA;ROK;ID_ZF;IDD"), {zr.idZadania, zr.rok, zr.idZf, k})) {
            z.edit();
            z.fieldByName(QStringLiteral("PLAN")).setValue(zr.kwota);
            z.post();
            continue;
          }
          z.append();
          z.fieldByName(QStringLiteral("IDD")).setValue(k);
          z.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(zr.idZadania);
          z.fieldByName(QStringLiteral("ROK")).setValue(zr.rok);
          z.fieldByName(QStringLiteral("ID_ZF")).setValue(zr.idZf);
          z.fieldByName(QStringLiteral("RODZAJ")).setValue(zr.rodzaj);
          z.fieldByName(QStringLiteral("ROKB")).setValue(zr.rokb);
          z.fieldByName(QStringLiteral("ZrFin")).setValue(zr.zrFin);
          z.fieldByName(QStringLiteral("WYKONANIE")).setValue(zr.kwota);
          z.fieldByName(QStringLiteral("PLAN")).setValue(zr.kwota);
          z.post();
        }
      }
    }
  } catch (...) {
    FLiczeSumy = false;
    p.setFiltered(true);
    z.setFiltered(true);
    p.enableControls();
    z.enableControls();
    throw;
  }
  FLiczeSumy = false;
  p.setFiltered(true);
  p.first();
  z.setFiltered(true);
  p.enableControls();
  z.enableControls();
}

// Writes the memory positions and sources of a unit document and commits. Each memory row reuses a
// stored row, by its own key or by line key, or is inserted. Its execution sources are replaced by
// the memory ones, and stored rows left unused are deleted with their sources.
void TdtmPrzewidWykon::zapiszPozycje(int idPwykJ) {
  auto& p = kbmKX_PWYK_J_POZ;
  auto& z = kbmZadaniaK;
  // stored positions of the document: key by line key with flow
  QHash<QString, int> zapisane;
  QSet<int> klucze;
  {
    db::Statement st(db_, QStringLiteral("select ID_PWYK_J_POZ, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, PRZEPLYW from "
                                         "KX_PWYK_J_POZ where ID_PWYK_J=:J and PRZEPLYW is distinct from 'Z'"));
    st.setParam(QStringLiteral("J"), idPwykJ);
    st.execute();
    while (st.next()) {
      QString kl;
      // Builds the same key as kluczZPrzeplywemPW, e.g. "750|75023|401|0|12|W", so memory rows
      // match stored rows.
      for (int i = 1; i <= 4; ++i) kl += st.value(i).toString().trimmed() + QLatin1Char('|');
      kl += QString::number(calkowitaPW(st.value(5))) + QLatin1Char('|') + st.value(6).toString().trimmed();
      zapisane.insert(kl, calkowitaPW(st.value(0)));
      klucze.insert(calkowitaPW(st.value(0)));
    }
  }
  db::Statement zmien(db_, QStringLiteral("update KX_PWYK_J_POZ set WARTOSC=:W where ID_PWYK_J_POZ=:K"));
  db::Statement wstaw(db_, QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, "
                                          "ROZDZIAL, PAR, PAR4, ID_ZADANIA, WARTOSC) VALUES (0, :J, :PRZ, :DZ, :RO, "
                                          ":PA, :P4, :Z, :W) RETURNING ID_PWYK_J_POZ"));
  db::Statement usunZr(db_, QStringLiteral("delete from KX_ZADANIA_K where IDD=:K and ID_UCHWALY=0"));
  db::Statement wstawZr(db_, QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, ROKB, IDD, "
                                            "ID_UCHWALY) VALUES (:Z, :ROK, :ZF, :K, :RODZ, :ROKB, :IDD, 0)"));
  // the sources of each in-memory position key
  QHash<int, QList<int>> zrodla;
  // Source rows are grouped by their position key and read by row index.
  for (int r = 0; r < z.rowCount(); ++r) {
    const QVariant idd = z.valueAt(r, z.fieldByName(QStringLiteral("IDD")));
    zrodla[calkowitaPW(idd)].append(r);
  }
  QSet<int> uzyte;
  QHash<int, int> noweKlucze;  // temporary -> stored
  for (p.first(); !p.eof(); p.next()) {
    const int pamiec = p.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).asInteger();
    int k = 0;
    // The memory key is used when it is a stored key not taken yet. Otherwise a stored row with
    // the same line key is reused, and only then is a row inserted. uzyte keeps two memory rows
    // from writing the same stored row.
    if (pamiec > 0 && klucze.contains(pamiec) && !uzyte.contains(pamiec)) {
      k = pamiec;
    } else if (const int zap = zapisane.value(kluczZPrzeplywemPW(p), 0); zap && !uzyte.contains(zap)) {
      k = zap;
    }
    if (k) {
      zmien.setParam(QStringLiteral("W"), p.fieldByName(QStringLiteral("WARTOSC")).value());
      zmien.setParam(QStringLiteral("K"), k);
      zmien.execute();
    } else {
      wstaw.setParam(QStringLiteral("J"), idPwykJ);
      wstaw.setParam(QStringLiteral("PRZ"), p.fieldByName(QStringLiteral("PRZEPLYW")).value());
      wstaw.setParam(QStringLiteral("DZ"), p.fieldByName(QStringLiteral("DZIAL")).value());
      wstaw.setParam(QStringLiteral("RO"), p.fieldByName(QStringLiteral("ROZDZIAL")).value());
      wstaw.setParam(QStringLiteral("PA"), p.fieldByName(QStringLiteral("PAR")).value());
      wstaw.setParam(QStringLiteral("P4"), p.fieldByName(QStringLiteral("PAR4")).value());
      wstaw.setParam(QStringLiteral("Z"), p.fieldByName(QStringLiteral("ID_ZADANIA")).value());
      wstaw.setParam(QStringLiteral("W"), p.fieldByName(QStringLiteral("WARTOSC")).value());
      wstaw.execute();
      // A missing returned key gives 0.
      k = wstaw.next() ? calkowitaPW(wstaw.value(0)) : 0;
      wstaw.close();
    }
    uzyte.insert(k);
    // Records changed keys, e.g. a temporary key mapped to the key returned by the insert, so
    // memory can take them after the commit.
    if (pamiec != k) noweKlucze.insert(pamiec, k);
    // the stored sources of the position become those in memory
    try {
      // Only execution sources (ID_UCHWALY 0) are deleted before the memory rows of the position
      // are written.
      usunZr.setParam(QStringLiteral("K"), k);
      usunZr.execute();
      for (int r : zrodla.value(pamiec)) {
        auto v = [&](const char* f) { return z.valueAt(r, z.fieldByName(QString::fromLatin1(f))); };
        wstawZr.setParam(QStringLiteral("Z"), v("ID_ZADANIA"));
        wstawZr.setParam(QStringLiteral("ROK"), v("ROK"));
        wstawZr.setParam(QStringLiteral("ZF"), v("ID_ZF"));
        // Amounts are rounded to four places as sources are kept.
        wstawZr.setParam(QStringLiteral("K"), czteryMiejscaPW(v("WYKONANIE").toDouble()));
        wstawZr.setParam(QStringLiteral("RODZ"), v("RODZAJ"));
        wstawZr.setParam(QStringLiteral("ROKB"), v("ROKB"));
        wstawZr.setParam(QStringLiteral("IDD"), k);
        wstawZr.execute();
      }
    } catch (const std::exception& e) {
      // The tag marks the failure as one in the source writes.
      throw std::runtime_error((kMiejsceZrodel + QString::fromUtf8(e.what())).toStdString());
    }
  }
  // stored positions no longer in memory go with their sources
  for (int k : klucze) {
    if (uzyte.contains(k)) continue;
    usunZr.setParam(QStringLiteral("K"), k);
    usunZr.execute();
    db_.execute(QStringLiteral("delete from KX_PWYK_J_POZ where ID_PWYK_J_POZ=:K"), {{QStringLiteral("K"), k}});
  }
  // One commit covers all updates, inserts and deletes; an earlier error leaves the rollback to
  // Zapis_PozWyk.
  db_.commit();
  // memory takes the stored keys, so a second save updates instead of inserting again
  if (!noweKlucze.isEmpty()) {
    for (p.first(); !p.eof(); p.next()) {
      const int pamiec = p.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).asInteger();
      if (!noweKlucze.contains(pamiec)) continue;
      p.edit();
      p.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).setValue(noweKlucze.value(pamiec));
      p.post();
    }
    for (z.first(); !z.eof(); z.next()) {
      const int idd = z.fieldByName(QStringLiteral("IDD")).asInteger();
      if (!noweKlucze.contains(idd)) continue;
      z.edit();
      z.fieldByName(QStringLiteral("IDD")).setValue(noweKlucze.value(idd));
      z.post();
    }
  }
}

// Saves the memory of a unit document under a busy cursor. Filters are off while saving, so every
// position and source is written. On failure it rolls back, restores the unsaved-edit flag, shows
// the message and returns false; on success the position and source queries are refreshed.
bool TdtmPrzewidWykon::Zapis_PozWyk(int idPwykJ) {
  TKlepsydra klepsydra;
  auto& p = kbmKX_PWYK_J_POZ;
  auto& z = kbmZadaniaK;
  if (!p.isActive()) p.open();
  if (!z.isActive()) z.open();
  p.checkBrowseMode();
  z.checkBrowseMode();
  // Kept so a failed save leaves the document still marked as changed.
  const bool zmiany = g_zmianyPW;
  FLiczeSumy = true;
  p.disableControls();
  z.disableControls();
  p.setFiltered(false);
  z.setFiltered(false);
  bool ok = true;
  try {
    zapiszPozycje(idPwykJ);
  } catch (const std::exception& e) {
    ok = false;
    try {
      db_.rollback();
    } catch (...) {
    }
    QString tekst = QString::fromUtf8(e.what());
    // A message already tagged by zapiszPozycje keeps only that tag.
    if (!tekst.startsWith(QLatin1Char('{'))) tekst = kMiejsceZapisu + tekst;
    g_zmianyPW = zmiany;
    FLiczeSumy = false;
    p.setFiltered(true);
    z.setFiltered(true);
    p.enableControls();
    z.enableControls();
    gui::messageBox().show(
        QStringLiteral("Błąd podczas zapisu do bazy danych. Zmiany nie zostały zapisne!\r\n\r\n") + tekst, QString());
    return false;
  }
  FLiczeSumy = false;
  p.setFiltered(true);
  z.setFiltered(true);
  p.first();
  p.enableControls();
  z.enableControls();
  // Re-reads the stored rows so the queries show the saved state.
  if (qryKX_PWYK_J_POZ.isActive()) qryKX_PWYK_J_POZ.refresh();
  if (qryZadaniaK.isActive()) qryZadaniaK.refresh();
  return ok;
}

// ------------------------------------------------------------------ sums of sources

double TdtmPrzewidWykon::SumaZrodel() {
  // Sums WYKONANIE over the rows the table reports; a closed table gives 0.
  if (!kbmZadaniaK.isActive()) return 0;
  double s = 0;
  const db::Field& f = kbmZadaniaK.fieldByName(QStringLiteral("WYKONANIE"));
  for (int r = 0; r < kbmZadaniaK.rowCount(); ++r) s += kbmZadaniaK.valueAt(r, f).toDouble();
  return s;
}

bool TdtmPrzewidWykon::RoznicaWidoczna(double wartosc, double suma) {
  // counted in tenths of a millionth, so 0.00001 itself stays hidden whatever the binary noise
  return std::llround(std::fabs(wartosc - suma) * 1e7) > 100;
}

// Shows the current position's value, the sum of its sources and their difference, each rounded
// through Currency. Visibility is judged on the unrounded values, so a difference too small to
// count stays hidden.
void TdtmPrzewidWykon::PokazSumyZrodel() {
  FSumaZrodel = Currency::fromDouble(SumaZrodel()).toDouble();
  const double wartosc = kbmKX_PWYK_J_POZ.isActive() && !kbmKX_PWYK_J_POZ.isEmpty()
                             ? kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("WARTOSC")).asFloat()
                             : 0.0;
  FWartoscPozycji = Currency::fromDouble(wartosc).toDouble();
  FRoznicaZrodel = FWartoscPozycji - FSumaZrodel;
  if (g_oknoPW && g_oknoPW->PokazSumy)
    g_oknoPW->PokazSumy(FWartoscPozycji, FSumaZrodel, FRoznicaZrodel, RoznicaWidoczna(wartosc, SumaZrodel()));
}

// Writes into each position's sZrFin the sum of WYKONANIE of all its sources, counted with the
// source filter off, then returns to the row that was current. FLiczeSumy keeps it from
// re-entering through the handlers it triggers.
void TdtmPrzewidWykon::PrzeliczSumyZrodel() {
  if (FLiczeSumy) return;
  FLiczeSumy = true;
  // the sums are shown, not typed: they leave the flag of unsaved edits as it was
  const bool zmiany = g_zmianyPW;
  auto& p = kbmKX_PWYK_J_POZ;
  auto& z = kbmZadaniaK;
  p.disableControls();
  z.disableControls();
  try {
    QHash<int, double> sumy;
    const bool filtr = z.isFiltered();
    z.setFiltered(false);
    // A position with no sources gets 0 from the empty hash value.
    for (int r = 0; r < z.rowCount(); ++r)
      sumy[calkowitaPW(z.valueAt(r, z.fieldByName(QStringLiteral("IDD"))))] +=
          z.valueAt(r, z.fieldByName(QStringLiteral("WYKONANIE"))).toDouble();
    z.setFiltered(filtr);
    const db::Bookmark b = p.bookmark();
    for (p.first(); !p.eof(); p.next()) {
      p.edit();
      p.fieldByName(QStringLiteral("sZrFin")).setValue(sumy.value(p.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).asInteger()));
      p.post();
    }
    // The bookmark is used only when it is still valid.
    if (!b.isNull() && p.bookmarkValid(b)) p.gotoBookmark(b);
  } catch (...) {
    FLiczeSumy = false;
    g_zmianyPW = zmiany;
    p.enableControls();
    z.enableControls();
    throw;
  }
  FLiczeSumy = false;
  g_zmianyPW = zmiany;
  p.enableControls();
  z.enableControls();
}

// Copies the last shown source sum into the current position's value. The edit marks unsaved
// changes and the post refreshes the sums.
void TdtmPrzewidWykon::PrzepiszSumeZrodel() {
  if (kbmKX_PWYK_J_POZ.isEmpty()) return;
  kbmKX_PWYK_J_POZ.edit();
  kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("WARTOSC")).setValue(FSumaZrodel);
  kbmKX_PWYK_J_POZ.post();
}

// Opens the commitment of the current unit from 1 January of the header's year to the header's
// date. Without a register the query stays closed.
void TdtmPrzewidWykon::OtworzZaangazowanie() {
  qryZaangazowanie.close();
  if (!RejestrZainstalowany()) return;
  const QString rok = RokNaglowka();
  qryZaangazowanie.setParam(QStringLiteral("DATAOD"), QDate(rok.toInt(), 1, 1));
  qryZaangazowanie.setParam(QStringLiteral("DATADO"), DataNaglowka());
  qryZaangazowanie.setParam(QStringLiteral("ROK"), rok.toInt());
  qryZaangazowanie.setParam(QStringLiteral("ID_JB"), IdJB());
  qryZaangazowanie.open();
}

// ------------------------------------------------------------------ handlers

void TdtmPrzewidWykon::qryKX_PWYKCalcFields(db::Dataset& ds) {
  ds.fieldByName(QStringLiteral("sStatus")).setValue(TekstStatusuWykonania(ds.fieldByName(QStringLiteral("STATUS")).value()));
  ds.fieldByName(QStringLiteral("sTyp")).setValue(TekstTypuWykonania(ds.fieldByName(QStringLiteral("TYP_WYK")).value()));
}

void TdtmPrzewidWykon::qryKX_PWYK_JCalcFields(db::Dataset& ds) {
  ds.fieldByName(QStringLiteral("sStatus")).setValue(TekstStatusuWykonania(ds.fieldByName(QStringLiteral("STATUS")).value()));
}

void TdtmPrzewidWykon::kbmKX_PWYK_J_POZCalcFields(db::Dataset& ds) {
  ds.fieldByName(QStringLiteral("sPARPAR4"))
      .setValue(ds.fieldByName(QStringLiteral("PAR")).asString() + QStringLiteral("  ") +
                ds.fieldByName(QStringLiteral("PAR4")).asString());
  const double plan = ds.fieldByName(QStringLiteral("budWARTOSC")).asFloat();
  db::Field& proc = ds.fieldByName(QStringLiteral("zmWARTOSC"));
  // Percent of plan: WARTOSC 800 with plan 1000 gives 80; a plan of 0 leaves it empty.
  if (plan != 0.0) proc.setValue(ds.fieldByName(QStringLiteral("WARTOSC")).asFloat() / plan * 100.0);
  else proc.clear();
}

void TdtmPrzewidWykon::kbmKX_PWYK_J_POZFilterRecord(db::Dataset& ds, bool& accept) {
  // With no window registered, accept is left as passed.
  if (!g_oknoPW) return;
  // Page 0 hides every position; otherwise only the window's flow is shown.
  if (g_oknoPW->StronaPozycji == 0) {
    accept = false;
    return;
  }
  accept = ds.fieldByName(QStringLiteral("PRZEPLYW")).asString() == QString(g_oknoPW->Przeplyw);
}

void TdtmPrzewidWykon::kbmZadaniaKFilterRecord(db::Dataset& ds, bool& accept) {
  auto& p = kbmKX_PWYK_J_POZ;
  // With no current position no source is shown.
  if (!p.isActive() || p.isEmpty()) {
    accept = false;
    return;
  }
  accept = ds.fieldByName(QStringLiteral("IDD")).asInteger() == p.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).asInteger();
}

void TdtmPrzewidWykon::qryJBFilterRecord(db::Dataset& ds, bool& accept) {
  // With filtering off, accept is left as passed, so every unit is shown.
  if (FFiltrujJednostki) accept = JednostkaDozwolona(ds.fieldByName(QStringLiteral("ID_JB")).asInteger());
}
