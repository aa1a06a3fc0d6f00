// The rules of the task-group datasets. They hold with or without the task groups window; while
// the window lives they read its choices and defaults and let it move the focus.
#include "korvex/dictionaries/GrupyZadanDane.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// End date given to a new group when no task groups window is open; with a window its GrupaDo is
// used instead.
const QDate kKoniecGrupy(2080, 12, 31);

// The message box comes first; the SilentAbort thrown after it leaves the calling handler, so
// nothing after the failed check in that handler runs.
void bladGrupy(const QString& tekst) {
  gui::messageBox().show(tekst, QStringLiteral("BŁĄD"));
  throw SilentAbort();
}

// The Yes/No warning before a change of a group the public finance act defines; No stops it.
void potwierdzGrupeUstawy(const QString& pierwszaLinia, const QString& ostatniaLinia) {
  // The text is the caller's first line, the fixed sentence about the act, then the caller's last
  // line; any answer other than Yes, not just No, throws.
  if (gui::messageBox().show(pierwszaLinia +
                                 QStringLiteral("\nTe grupy zadań są zdefiniowane w Ustawie o finansach publicznych.\n") +
                                 ostatniaLinia,
                             QStringLiteral("OSTRZEŻENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    throw SilentAbort();
}

// Shared by the insert and edit warnings; deletion passes its own pair of lines.
const QString kEdycjaUstawy = QStringLiteral("UWAGA !!! Edycja tego rodzaju grup NIE JEST ZALECANA !!!");
const QString kPytanieEdycji = QStringLiteral("Czy na pewno chcesz poprawiać te zapisy ???");

// TYP_GR 1 marks a group defined by the act; a new record gets 1 only when the window is showing
// such groups.
bool grupaUstawy(db::Dataset& ds) { return ds.fieldByName(QStringLiteral("TYP_GR")).asInteger() == 1; }

}  // namespace

// Handlers go on two datasets: qryKX_S_GRUPYZ holds the groups, and qryKX_GRUPYZ holds the rows
// tying tasks to groups. Every lambda captures this, so this object must outlive any use of the
// datasets' handlers.
void TdtmSlwB::podlaczZdarzeniaGrupZ() {
  auto bladZapisu = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    KomunikatyBleduZapisu(ds, e, a);
  };
  // The same commit-and-reopen runs after a group is posted or deleted and after a membership is
  // posted.
  auto zatwierdz = [this](db::Dataset& ds) { ZatwierdzIOtworzPonownie(ds); };

  db::SqlQuery& g = qryKX_S_GRUPYZ;
  g.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryKX_S_GRUPYZFilterRecord(ds, a); };
  g.onNewRecord = [this](db::Dataset& ds) { qryKX_S_GRUPYZNewRecord(ds); };
  g.beforeInsert = [this](db::Dataset& ds) { qryKX_S_GRUPYZBeforeInsert(ds); };
  // Both the window and its FokusKodu callback may be absent, so each is tested before the call.
  g.afterInsert = [this](db::Dataset&) {
    if (GrupyZadan && GrupyZadan->FokusKodu) GrupyZadan->FokusKodu();
  };
  g.beforeEdit = [this](db::Dataset& ds) { qryKX_S_GRUPYZBeforeEdit(ds); };
  g.afterEdit = [this](db::Dataset&) {
    if (GrupyZadan && GrupyZadan->PoEdycjiGrupy) GrupyZadan->PoEdycjiGrupy();
  };
  g.beforePost = [this](db::Dataset& ds) { qryKX_S_GRUPYZBeforePost(ds); };
  g.afterPost = zatwierdz;
  g.beforeDelete = [this](db::Dataset& ds) { qryKX_S_GRUPYZBeforeDelete(ds); };
  g.afterDelete = zatwierdz;
  g.onPostError = bladZapisu;
  g.onDeleteError = bladZapisu;
  // Lets the window follow the current group on every move of the cursor.
  g.afterScroll = [this](db::Dataset&) {
    if (GrupyZadan) GrupyZadan->PoRuchuGrupy();
  };
  // The flag picks which pair of window dates the field handlers update: true for the group dates,
  // false for the membership dates, as set further below.
  g.afterOpen = [this](db::Dataset& ds) { sledzDatyGrupZ(ds, true); };

  db::SqlQuery& c = qryKX_GRUPYZ;
  c.beforeEdit = [this](db::Dataset& ds) { qryKX_GRUPYZBeforeEdit(ds); };
  c.afterPost = zatwierdz;
  c.onPostError = bladZapisu;
  c.afterOpen = [this](db::Dataset& ds) { sledzDatyGrupZ(ds, false); };
}

void TdtmSlwB::qryKX_S_GRUPYZFilterRecord(db::Dataset& ds, bool& accept) {
  // without the window every group is listed
  accept = !GrupyZadan || GrupyZadan->GrupaWidoczna(ds);
}

// Without a window, a new group is an ordinary one (TYP_GR 0) with flow W, running from today to
// kKoniecGrupy. With a window, every default comes from its current choices.
void TdtmSlwB::qryKX_S_GRUPYZNewRecord(db::Dataset& ds) {
  const TGrupyZadanDane* okno = GrupyZadan;
  ds.fieldByName(QStringLiteral("TYP_GR")).setValue(okno && okno->GrupyUstawy ? 1 : 0);
  ds.fieldByName(QStringLiteral("DATA_OD")).setValue(okno ? okno->GrupaOd : QDate::currentDate());
  ds.fieldByName(QStringLiteral("DATA_DO")).setValue(okno ? okno->GrupaDo : kKoniecGrupy);
  ds.fieldByName(QStringLiteral("PRZEPLYW")).setValue(okno ? okno->Przeplyw : QStringLiteral("W"));
  ds.fieldByName(QStringLiteral("ID_GRZ")).setValue(0);
}

void TdtmSlwB::qryKX_S_GRUPYZBeforeInsert(db::Dataset&) {
  // The warning depends on the window's flag, so an insert made without the window never asks.
  if (GrupyZadan && GrupyZadan->GrupyUstawy) potwierdzGrupeUstawy(kEdycjaUstawy, kPytanieEdycji);
}

void TdtmSlwB::qryKX_S_GRUPYZBeforeEdit(db::Dataset& ds) {
  // The statement writes KOD back with the value it already has, so it changes no data and only
  // claims the row keyed by ID_GRZ before the edit starts.
  ZablokujWierszLubPrzerwij(QStringLiteral("Update KX_S_GRUPYZ set KOD=:KOD where ID_GRZ=:ID_GRZ"),
                            {{QStringLiteral("KOD"), ds.fieldByName(QStringLiteral("KOD")).value()},
                             {QStringLiteral("ID_GRZ"), ds.fieldByName(QStringLiteral("ID_GRZ")).value()}});
  // Unlike insert, edit decides by the row's own TYP_GR, so the warning also appears without the
  // window.
  if (grupaUstawy(ds)) potwierdzGrupeUstawy(kEdycjaUstawy, kPytanieEdycji);
}

void TdtmSlwB::qryKX_S_GRUPYZBeforePost(db::Dataset& ds) {
  // Checks run in the order name, code, uniqueness; trimming makes a name or code of spaces count
  // as empty.
  if (ds.fieldByName(QStringLiteral("NAZWA")).asString().trimmed().isEmpty())
    bladGrupy(QStringLiteral("Należy podać nazwę grupy!"));
  if (ds.fieldByName(QStringLiteral("KOD")).asString().trimmed().isEmpty())
    bladGrupy(QStringLiteral("Należy podać kod grupy!"));
  // This handler shows no message for a duplicate code; it only moves the focus to the code before
  // stopping the post.
  if (!KodUnikalny(ds, QStringLiteral("KX_S_GRUPYZ"), QStringLiteral("KOD"))) {
    if (GrupyZadan && GrupyZadan->FokusKodu) GrupyZadan->FokusKodu();
    throw SilentAbort();
  }
}

void TdtmSlwB::qryKX_S_GRUPYZBeforeDelete(db::Dataset& ds) {
  // memberships would be left naming a group that no longer exists
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_GRUPY_Z WHERE ID_GRZ = :ID_GRZ"),
                {{QStringLiteral("ID_GRZ"), ds.fieldByName(QStringLiteral("ID_GRZ")).value()}},
                QStringLiteral("Usuniecie tej grupy nie jest mozliwe!"));
  // The count check runs first; the Yes/No warning follows only for a group of the act.
  if (grupaUstawy(ds))
    potwierdzGrupeUstawy(QStringLiteral("UWAGA !!! Usuwanie pozycji w tym rodzaju grup NIE JEST ZALECANA !!!"),
                         QStringLiteral("Czy na pewno chcesz usunąć tę pozycję???"));
}

void TdtmSlwB::qryKX_GRUPYZBeforeEdit(db::Dataset& ds) {
  // every membership of the task, in any group, is locked with it
  ZablokujWierszLubPrzerwij(
      QStringLiteral("Update KX_GRUPY_Z set ID_ZADANIA=:ID_ZADANIA where ID_ZADANIA=:ID_ZADANIA"),
      {{QStringLiteral("ID_ZADANIA"), ds.fieldByName(QStringLiteral("ID_ZADANIA")).value()}});
}

// A date typed while a row is edited (a group also while inserted) becomes the window's default
// for the next one.
void TdtmSlwB::sledzDatyGrupZ(db::Dataset& ds, bool grupa) {
  for (const QString& pole : {QStringLiteral("DATA_OD"), QStringLiteral("DATA_DO")}) {
    // A dataset lacking one of the date fields simply gets no handler for it.
    db::Field* f = ds.findField(pole);
    if (!f) continue;
    const bool od = pole == QLatin1String("DATA_OD");
    // Assigning onChange replaces any earlier handler, so reopening the dataset does not stack
    // handlers. ds is captured by reference and must outlive its field.
    f->onChange = [this, &ds, grupa, od](db::Field& fl) {
      TGrupyZadanDane* okno = GrupyZadan;
      // The window is looked up at each change, not when the dataset opens, so a window opened
      // later still gets the dates; a cleared date leaves the default as it was.
      if (!okno || fl.isNull()) return;
      const bool edycja =
          ds.state() == db::DatasetState::Edit || (grupa && ds.state() == db::DatasetState::Insert);
      if (!edycja) return;
      // For example, grupa true with DATA_DO selects GrupaDo, which the next new group then takes
      // as its DATA_DO.
      QDate& cel = grupa ? (od ? okno->GrupaOd : okno->GrupaDo) : (od ? okno->CzlonekOd : okno->CzlonekDo);
      cel = fl.asDate();
    };
  }
}
