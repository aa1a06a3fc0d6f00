/*
 * Holds the state of the task groups window and drives three datasets: the dictionaries module's
 * group list and membership list, both borrowed by reference, and its own list of tasks that can
 * be added. The constructor saves the borrowed lists' statements, group filter flag and membership
 * open state, then registers itself in the module; the destructor gives all of these back and
 * unregisters. Otworz sets the defaults and loads the groups, then both task lists. A move to
 * another group, or a membership insert or delete, reloads the task lists with the current group
 * id as their parameter. Memberships are written by direct statements that are committed at once,
 * and both lists are then reloaded.
 */
#include "korvex/dictionaries/GrupyZadanDane.h"

#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// The far end used as the open end of every default period and as the upper bound of the year
// filter on tasks.
const QDate kOtwartyKoniec(2080, 12, 31);

}  // namespace

TGrupyZadanDane::TGrupyZadanDane(TdtmSlwB& slw)
    : qryZadania(GlownyModulDanych().DB),
      slw_(slw),
      grupy_(slw.qryKX_S_GRUPYZ),
      czlonkowie_(slw.qryKX_GRUPYZ) {
  qryZadania.setName(QStringLiteral("qryZadania"));
  // Both fields are needed to tell one task version from another, because WczytajDoDodania
  // compares rows that share an ID_ZADANIA by their ID_ZHIST.
  qryZadania.setKeyFields(QStringLiteral("ID_ZADANIA;ID_ZHIST"));
  // Saved before anything changes them, so that the destructor can restore the module's own
  // statements, group filter flag and membership open state.
  grupySql_ = grupy_.sql();
  czlonkowieSql_ = czlonkowie_.sql();
  grupyFiltr_ = grupy_.isFiltered();
  czlonkowieAktywni_ = czlonkowie_.isActive();
  slw_.GrupyZadan = this;
}

TGrupyZadanDane::~TGrupyZadanDane() {
  try {
    qryZadania.close();
    // Pending edits are cancelled before the lists are closed and given back their statements.
    if (grupy_.isEditing()) grupy_.cancel();
    if (czlonkowie_.isEditing()) czlonkowie_.cancel();
    // without the window the rules take their own defaults and every group is listed again
    slw_.GrupyZadan = nullptr;
    grupy_.setFiltered(grupyFiltr_);
    grupy_.close();
    grupy_.setSql(grupySql_);
    czlonkowie_.close();
    czlonkowie_.setSql(czlonkowieSql_);
    // The membership list is reopened only if it was open at construction; the group list stays
    // closed.
    if (czlonkowieAktywni_) czlonkowie_.open();
  } catch (...) {
  }
  slw_.GrupyZadan = nullptr;
}

// ------------------------------------------------------------------ opening and groups

void TGrupyZadanDane::Otworz(int rokBudzetowy, const QDate& dataUchwaly) {
  Przeplyw = QStringLiteral("D");
  GrupyUstawy = false;
  // A budget year of 0 or less falls back to the current year. Both default periods start on 1
  // January of that year.
  const QDate poczatek(rokBudzetowy > 0 ? rokBudzetowy : QDate::currentDate().year(), 1, 1);
  CzlonekOd = GrupaOd = poczatek;
  CzlonekDo = GrupaDo = kOtwartyKoniec;
  DataUchwaly = dataUchwaly;
  // Without a resolution date, the history date is today.
  DataHistorii = dataUchwaly.isValid() ? dataUchwaly : QDate::currentDate();
  Rok = poczatek.year();
  // Groups are loaded first so that biezacaGrupa already sees a current group when the task lists
  // are built.
  WczytajGrupy();
  WczytajZadania();
}

void TGrupyZadanDane::WczytajGrupy() {
  grupy_.close();
  // TYP_GR 1 marks the statutory groups. The statutory kind lists only those groups, and the own
  // kind lists all the others.
  grupy_.setSql(GrupyUstawy ? QStringLiteral("select * from KX_S_GRUPYZ WHERE TYP_GR=:TYP_GR ORDER BY PRZEPLYW, KOD ")
                            : QStringLiteral("select * from KX_S_GRUPYZ WHERE TYP_GR<>:TYP_GR ORDER BY PRZEPLYW, KOD "));
  grupy_.setParam(QStringLiteral("TYP_GR"), 1);
  // Filtering is switched on here; the destructor sets it back to the flag saved at construction.
  grupy_.setFiltered(true);
  grupy_.open();
}

void TGrupyZadanDane::UstawPrzeplyw(const QString& przeplyw) {
  Przeplyw = przeplyw;
  // Choosing a flow always brings the kind back to own groups. The statement is reloaded only when
  // the kind really changes; otherwise it is enough to refilter the open list.
  if (GrupyUstawy) {
    GrupyUstawy = false;
    WczytajGrupy();
  } else {
    ZastosujFiltr();
  }
}

void TGrupyZadanDane::UstawRodzaj(bool grupyUstawy) {
  // Choosing the same kind again reloads nothing.
  if (grupyUstawy == GrupyUstawy) return;
  GrupyUstawy = grupyUstawy;
  WczytajGrupy();
}

void TGrupyZadanDane::ZastosujFiltr() {
  if (grupy_.isActive()) grupy_.refilter();
}

bool TGrupyZadanDane::GrupaWidoczna(db::Dataset& ds) const {
  // The flow must match exactly, and with TylkoRok off it is the only test.
  if (ds.fieldByName(QStringLiteral("PRZEPLYW")).asString() != Przeplyw) return false;
  if (!TylkoRok) return true;
  const QDate od = ds.fieldByName(QStringLiteral("DATA_OD")).asDate();
  const QDate do_ = ds.fieldByName(QStringLiteral("DATA_DO")).asDate();
  // Null dates count as open ends. For example, with Rok 2025, DATA_OD in 2023 and DATA_DO null,
  // the group is visible; a DATA_DO in 2024 would hide it.
  return (!od.isValid() || od.year() <= Rok) && (!do_.isValid() || do_.year() >= Rok);
}

void TGrupyZadanDane::PoRuchuGrupy() {
  // The list is reloaded only when it is open, so before Otworz the list of addable tasks stays
  // closed.
  if (qryZadania.isActive()) WczytajDoDodania();
}

// ------------------------------------------------------------------ memberships

int TGrupyZadanDane::biezacaGrupa() const {
  // Returns 0 when there is no group to use: the list is closed, it has no row, or its row is a
  // new one still in insert.
  if (!grupy_.isActive() || grupy_.currentRow() < 0 || grupy_.state() == db::DatasetState::Insert) return 0;
  return grupy_.fieldByName(QStringLiteral("ID_GRZ")).asInteger();
}

void TGrupyZadanDane::WczytajZadania() {
  // Members are loaded first, then the addable tasks. Both depend only on the current group, not
  // on each other.
  WczytajCzlonkow();
  WczytajDoDodania();
}

namespace {
// Reopens a list on the row that was current, else on the row that followed it.
void otworzNaPozycji(db::SqlQuery& q, const std::function<void()>& ustaw) {
  QVariant klucz;
  int pozycja = -1;
  if (q.isActive() && q.currentRow() >= 0) {
    // The key and the row number are taken before closing, because closing drops the current row.
    klucz = q.fieldByName(QStringLiteral("ID_ZADANIA")).value();
    pozycja = q.currentRow();
  }
  // Controls are disabled so that bound widgets do not follow each step of close, reopen and
  // locate.
  q.disableControls();
  try {
    q.close();
    ustaw();
    q.open();
    // When the old task is gone, for example because it was just added to the group, pozycja + 1
    // is clamped to recordCount. So old row 4 in a list that now holds 3 rows lands on row 3, the
    // last one.
    if (klucz.isValid() && !q.locate(QStringLiteral("ID_ZADANIA"), klucz) && pozycja >= 0 && !q.isEmpty())
      q.setRecNo(std::min(pozycja + 1, q.recordCount()));
  } catch (...) {
    // Controls are enabled again on failure as well, so bound widgets are not left frozen; the
    // error then goes on to the caller.
    q.enableControls();
    throw;
  }
  q.enableControls();
}
}  // namespace

void TGrupyZadanDane::WczytajCzlonkow() {
  otworzNaPozycji(czlonkowie_, [this] {
    QString sql = QStringLiteral(
        " SELECT grz.*, zad.KOD_Z, zad.NAZWA, zad.ID_ZHIST, zad.DATAH_OD, zad.DATAH_DO, jb.KOD_JB, jb.SKROT \n"
        " FROM KX_GRUPY_Z grz \n"
        " JOIN KX_ZADANIA zad ON (grz.ID_ZADANIA=zad.ID_ZADANIA) \n"
        " JOIN KX_S_JB jb ON jb.ID_JB=zad.ID_JB \n"
        " WHERE grz.ID_GRZ=:ID_GRZ \n");
    // This applies only with task history shown and the current view chosen. Members are then
    // limited to task versions valid on the history date, or versions with no history dates at
    // all.
    if (HistoriaZadan && Aktualne)
      sql += QStringLiteral("AND ((:DATAHIST BETWEEN DATAH_OD AND DATAH_DO)\n OR (DATAH_OD is Null AND DATAH_DO is Null) )\n");
    sql += QStringLiteral("order by KOD_Z");
    czlonkowie_.setSql(sql);
    // The parameter is set only when the clause that uses it was added.
    if (HistoriaZadan && Aktualne) czlonkowie_.setParam(QStringLiteral("DATAHIST"), DataHistorii);
  });
}

void TGrupyZadanDane::WczytajDoDodania() {
  otworzNaPozycji(qryZadania, [this] {
    QString sql = QStringLiteral(
        "select SL.*, jb.KOD_JB, jb.SKROT from KX_ZADANIA SL\n"
        " JOIN KX_S_JB jb ON jb.ID_JB=SL.ID_JB \n"
        "WHERE NOT EXISTS(select * from KX_GRUPY_Z grz \n"
        "WHERE grz.ID_GRZ=:ID_GRZ AND grz.ID_ZADANIA=SL.ID_ZADANIA)\n");
    // With history on and the current view chosen, a version qualifies only if it is valid on the
    // history date and no later version of the same task (higher ID_ZHIST) is also valid then. As
    // a result, each task appears at most once.
    if (HistoriaZadan && Aktualne)
      sql += QStringLiteral(
          "AND NOT EXISTS (select * from KX_ZADANIA zad \n"
          "WHERE zad.ID_ZADANIA=SL.ID_ZADANIA and zad.ID_ZHIST>SL.ID_ZHIST\n"
          "AND :DATAHIST BETWEEN zad.DATAH_OD and zad.DATAH_DO )\n"
          "AND (:DATAHIST BETWEEN SL.DATAH_OD AND SL.DATAH_DO)\n");
    // Only tasks whose DATA_DO falls between 1 January of Rok and the open end are offered. A task
    // that ended in an earlier year is left out.
    if (TylkoRok) sql += QStringLiteral("AND SL.DATA_DO BETWEEN :DATAOD AND :DATADO\n");
    sql += QStringLiteral("AND SL.PRZEPLYW = :PRZEPLYW \norder by SL.kod_z");
    qryZadania.setSql(sql);
    // biezacaGrupa gives 0 when no group is current, and the NOT EXISTS then tests the memberships
    // of id 0.
    qryZadania.setParam(QStringLiteral("ID_GRZ"), biezacaGrupa());
    if (HistoriaZadan && Aktualne) qryZadania.setParam(QStringLiteral("DATAHIST"), DataHistorii);
    if (TylkoRok) {
      qryZadania.setParam(QStringLiteral("DATAOD"), QDate(Rok, 1, 1));
      qryZadania.setParam(QStringLiteral("DATADO"), kOtwartyKoniec);
    }
    qryZadania.setParam(QStringLiteral("PRZEPLYW"), Przeplyw);
    // The client-side sort is applied again on every reload, so the order chosen with Sortuj
    // survives reopening.
    qryZadania.setSortFields(PoleSortowania + (Malejaco ? QStringLiteral(" DESC") : QString()));
  });
}

namespace {
// Runs a membership statement and commits it at once, so that a membership made or removed is
// kept whatever happens to the transaction later. A failure is rolled back and shown.
bool zmienCzlonkostwo(const QString& sql, const QVariantMap& parametry) {
  // The statement runs on the main connection, outside the datasets, so callers must reload the
  // lists to see the change.
  db::Connection& db = GlownyModulDanych().DB;
  try {
    db.execute(sql, parametry);
    db.commit();
    return true;
  } catch (const db::DbError& e) {
    db.rollback();
    // Lock conflicts and unique violations get their own warnings; any other DbError shows the
    // driver's text. Exceptions of other types are not caught here.
    if (e.isLockConflict())
      gui::messageBox().show(QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!"),
                             QStringLiteral("OSTRZEŻENIE"));
    else if (e.isUniqueViolation())
      gui::messageBox().show(QStringLiteral("Wartosc musi byc unikalna!"), QStringLiteral("OSTRZEŻENIE"));
    else
      gui::messageBox().show(QString::fromUtf8(e.what()), QStringLiteral("BŁĄD"));
    return false;
  }
}
}  // namespace

bool TGrupyZadanDane::Dodaj() {
  const int grupa = biezacaGrupa();
  // With no current group or no chosen task this returns false without running a statement.
  if (grupa == 0 || !qryZadania.isActive() || qryZadania.currentRow() < 0) return false;
  const bool ok = zmienCzlonkostwo(
      QStringLiteral("insert into KX_GRUPY_Z (ID_ZADANIA,ID_GRZ,DATA_OD,DATA_DO) "
                     "values (:ID_ZADANIA,:ID_GRZ,:DATA_OD,:DATA_DO)"),
      {{QStringLiteral("ID_ZADANIA"), qryZadania.fieldByName(QStringLiteral("ID_ZADANIA")).value()},
       {QStringLiteral("ID_GRZ"), grupa},
       {QStringLiteral("DATA_OD"), CzlonekOd},
       {QStringLiteral("DATA_DO"), CzlonekDo}});
  // The lists are reloaded even after a failure, so both show the database as it is after the
  // rollback.
  WczytajZadania();
  return ok;
}

bool TGrupyZadanDane::Usun() {
  const int grupa = biezacaGrupa();
  if (grupa == 0 || !czlonkowie_.isActive() || czlonkowie_.currentRow() < 0) return false;
  // A pending edit of the member row is cancelled before its key is read for the delete.
  if (czlonkowie_.isEditing()) czlonkowie_.cancel();
  const bool ok = zmienCzlonkostwo(
      QStringLiteral("delete from  KX_GRUPY_Z where ID_GRZ=:ID_GRZ and ID_ZADANIA=:ID_ZADANIA"),
      {{QStringLiteral("ID_GRZ"), grupa},
       {QStringLiteral("ID_ZADANIA"), czlonkowie_.fieldByName(QStringLiteral("ID_ZADANIA")).value()}});
  WczytajZadania();
  return ok;
}

bool TGrupyZadanDane::CzlonekPozaDniem(db::Dataset& ds) const {
  if (!HistoriaZadan) return false;
  const QDate od = ds.fieldByName(QStringLiteral("DATAH_OD")).asDate();
  const QDate do_ = ds.fieldByName(QStringLiteral("DATAH_DO")).asDate();
  // This applies only when HistoriaZadan is on, and null version dates count as open ends. For
  // example, with the history date in 2025 and DATAH_DO in 2024, the version ended earlier, so the
  // result is true.
  return (od.isValid() && od > DataHistorii) || (do_.isValid() && do_ < DataHistorii);
}

// ------------------------------------------------------------------ sort and search

void TGrupyZadanDane::Sortuj(const QString& pole) {
  // Clicking the same field again flips the direction, while a new field starts ascending. For
  // example, KOD_Z then KOD_Z gives descending, and then NAZWA gives ascending.
  Malejaco = pole == PoleSortowania ? !Malejaco : false;
  PoleSortowania = pole;
  // A closed list gets this sort when WczytajDoDodania next opens it.
  if (qryZadania.isActive())
    qryZadania.setSortFields(PoleSortowania + (Malejaco ? QStringLiteral(" DESC") : QString()));
}

void TGrupyZadanDane::Szukaj(const QString& tekst) {
  if (!qryZadania.isActive()) return;
  try {
    // The search runs on the current sort column, case-insensitive and by prefix. For example,
    // when sorting by NAZWA, the text "bud" moves to the first name that begins with it.
    if (tekst.isEmpty())
      qryZadania.first();
    else
      qryZadania.locate(PoleSortowania, tekst,
                        db::LocateOptions(db::LocateOption::CaseInsensitive) | db::LocateOption::PartialKey);
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception&) {
    gui::messageBox().show(QStringLiteral("Błąd wyszukiwania. Spróbuj ponownie! "), QStringLiteral("BŁĄD"));
  }
}

QString TGrupyZadanDane::PodpowiedzSzukania() const {
  // The hint follows the sort column; any column other than KOD_JB or NAZWA counts as the task
  // code.
  if (PoleSortowania == QLatin1String("KOD_JB")) return QStringLiteral("[Kod jednostki]");
  if (PoleSortowania == QLatin1String("NAZWA")) return QStringLiteral("[Nazwa zadania]");
  return QStringLiteral("[Kod zadania]");
}
