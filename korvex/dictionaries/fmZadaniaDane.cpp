/*
 * Holds the tasks window's state without widgets and builds, binds and runs the SQL behind the
 * task list, the parent list, the sub-task list and the creation of new task versions. The
 * constructor registers the object with the dictionaries module and saves the list query's
 * statement. The destructor unregisters it and puts that statement back. OdswiezListeZadan turns
 * Tryb and the filter fields into a WHERE clause with named parameters, reopens qryKX_ZADANIA_GL
 * and keeps the current row by its two-part key. UtworzWersjeZadania appends a row in insert
 * state, which Zapisz later posts or Anuluj cancels. Przygotowane blocks list refreshes until the
 * window sets it.
 */
#include "korvex/dictionaries/fmZadaniaDane.h"

#include <optional>

#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/gui/MessageBox.h"

namespace {

// The end date given to DATAH_DO of a whole-copy version, and through CzlonekDo to new group
// memberships.
const QDate kKoniecWersji(2080, 12, 31);

// Reads a column of the current resolution row of the main data module. It returns an invalid
// QVariant when the module is missing, the query is closed, there is no current row or the column
// does not exist, so callers must check validity, for example toDate() followed by isValid().
QVariant poleUchwalyZadan(const QString& nazwa) {
  TdtmMain* m = dtmMain();
  if (!m || !m->qryUchwaly.isActive() || m->qryUchwaly.currentRow() < 0) return {};
  db::Field* f = m->qryUchwaly.findField(nazwa);
  return f ? f->value() : QVariant();
}

// Takes the budget year from the main module's RokBiezacy text after trimming, so a padded year
// still parses. Blank or non-numeric text gives 0 from toInt, and a missing module gives 0 too;
// both fall back to the current calendar year.
int rokBudzetuZadan() {
  TdtmMain* m = dtmMain();
  const int rok = m ? m->RokBiezacy().trimmed().toInt() : 0;
  return rok > 0 ? rok : QDate::currentDate().year();
}

// Sets the statement and its values; values whose names the statement lacks are left out.
void ustawZapytanieZadan(db::SqlQuery& q, const QString& sql, const QVariantMap& parametry) {
  // The query is closed before its statement is swapped. The values are set only after setSql, so
  // they attach to the new statement.
  q.close();
  q.setSql(sql);
  for (auto it = parametry.begin(); it != parametry.end(); ++it) q.setParam(it.key(), it.value());
}

// The columns a whole copy of a version takes from its source.
const char* const kKopiaWersji[] = {"ID_JB",     "ZAD_PARENT", "ID_DYSP", "TYP_PG",      "KOD_Z",   "NAZWA",
                                    "OPIS",      "DATA_OD",    "DATA_DO", "RODZAJ",      "PRZEPLYW", "WARTOSC_K",
                                    "STATUS_WPI", "GRUPA_WZP", "ID_INWESTOR", "ID_PROG", "CEL",     "TYP_WPF"};
// These are the identity columns that a mode 2 version copies from its source: unit, code, kind,
// flow and WPF type. All five also appear in kKopiaWersji.
const char* const kTozsamosc[] = {"ID_JB", "KOD_Z", "RODZAJ", "PRZEPLYW", "TYP_WPF"};

}  // namespace

// Proposed memberships start on 1 January of the budget year and run to kKoniecWersji, and the
// history day is today. The list query's statement is saved before any refresh rewrites it, so the
// destructor can restore it.
TZadaniaDane::TZadaniaDane(TdtmSlwB& slw) : slw_(slw) {
  CzlonekOd = QDate(rokBudzetuZadan(), 1, 1);
  CzlonekDo = kKoniecWersji;
  DataHistorii = QDate::currentDate();
  listaSql_ = slw_.qryKX_ZADANIA_GL.sql();
  // Registering lets the module read this state. The destructor clears the registration only if it
  // still points at this object.
  slw_.Zadania = this;
}

TZadaniaDane::~TZadaniaDane() {
  // The registration is cleared only when this object is the registered one, so a newer instance
  // keeps its own.
  if (slw_.Zadania == this) slw_.Zadania = nullptr;
  // Exceptions are swallowed because a destructor must not throw. A pending edit is cancelled, not
  // posted, before the saved statement is restored.
  try {
    db::SqlQuery& q = slw_.qryKX_ZADANIA_GL;
    if (q.isEditing()) q.cancel();
    q.close();
    q.setSql(listaSql_);
  } catch (...) {
  }
}

// Returns the flow letter for a kind and an index. With RodzajRF 0, index 0 gives "D" and any
// other index gives "W". With any other RodzajRF, index 0 gives "P" and the rest give "R".
QString TZadaniaDane::LiteraPrzeplywu(int indeks) const {
  if (RodzajRF == 0) return indeks == 0 ? QStringLiteral("D") : QStringLiteral("W");
  return indeks == 0 ? QStringLiteral("P") : QStringLiteral("R");
}

// Both functions read the configured ZPoz count from the main data module on every call. With ZPoz
// 2 there are 4 levels, and the highest level is 3.
int TZadaniaDane::LiczbaPoziomowZadan() { return GlownyModulDanych().ConfLiczba(QStringLiteral("ZPoz")) + 2; }
int TZadaniaDane::NajwyzszyPoziomZadan() { return GlownyModulDanych().ConfLiczba(QStringLiteral("ZPoz")) + 1; }

// Adds the history day as DATA_HIST to the caller's map and returns the clause that uses it, so
// the text and the value always arrive together. Only rows valid on that day with ID_UCHWALY >= 0
// pass. This leaves out rows written with -IdDokumentu for a positive document id.
QString TZadaniaDane::WarunekHistorii(QVariantMap& parametry) const {
  parametry[QStringLiteral("DATA_HIST")] = DataHistorii;
  return QStringLiteral("AND ( :DATA_HIST BETWEEN zad.DATAH_OD AND zad.DATAH_DO AND zad.ID_UCHWALY>=0 ) ");
}

// Does nothing until the window sets Przygotowane.
void TZadaniaDane::OdswiezListeZadan() {
  if (!Przygotowane) return;
  db::SqlQuery& q = slw_.qryKX_ZADANIA_GL;
  // A pending edit is posted, so its changes reach the database before the query is closed and
  // reopened.
  if (q.isEditing()) q.post();
  // Keeps the current row's two-part key for relocating after the reopen. It stays empty when
  // there is no current row.
  QVariantList klucz;
  if (q.isActive() && q.currentRow() >= 0)
    klucz = {q.fieldByName(QStringLiteral("ID_ZADANIA")).value(), q.fieldByName(QStringLiteral("ID_ZHIST")).value()};
  QString sql = QStringLiteral(
      "select zad.*, jb.KOD_JB from KX_ZADANIA zad left join KX_S_JB jb on(zad.ID_JB=jb.ID_JB) WHERE 1=1 ");
  QVariantMap p;
  // Modes 0 and 5 list the dictionary with the window's filters. Modes 1 to 4 show only the
  // caller's task within its unit. The history condition applies only to the dictionary list, and
  // only when versioning is on and Aktualne is set.
  const bool slownikowy = Tryb == 0 || Tryb == 5;
  if (Wersjonowanie && slownikowy && Aktualne) sql += WarunekHistorii(p);
  if (!slownikowy) {
    // Mode 1 filters by unit alone. Modes 2 and 3 add the task id, and mode 4 also adds the
    // version.
    if (Tryb >= 2) {
      sql += QStringLiteral(" AND zad.ID_ZADANIA=:ID_ZADANIA");
      p[QStringLiteral("ID_ZADANIA")] = IdZadania;
    }
    if (Tryb == 4) {
      sql += QStringLiteral(" AND zad.ID_ZHIST=:ID_ZHIST");
      p[QStringLiteral("ID_ZHIST")] = IdWersji;
    }
    sql += QStringLiteral(" AND zad.ID_JB=:ID_JB");
    p[QStringLiteral("ID_JB")] = IdJednostki;
  } else {
    if (FiltrJB) {
      sql += QStringLiteral(" AND zad.ID_JB=:ID_JB");
      p[QStringLiteral("ID_JB")] = WybranaJB;
    }
    // Level 0 lists rows with ZAD_LEVEL 1 at LEVEL_NO 0. Any other level lists rows with ZAD_LEVEL
    // 0 at that LEVEL_NO; for example, Poziom 2 binds LEVEL_NO 2.
    if (Poziom == 0)
      sql += QStringLiteral(" AND (zad.ZAD_LEVEL=1) AND (zad.LEVEL_NO=0)");
    else {
      sql += QStringLiteral(" AND (zad.ZAD_LEVEL=0) AND (zad.LEVEL_NO=:LEVEL_NO)");
      p[QStringLiteral("LEVEL_NO")] = Poziom;
    }
    // Filter values 1 and 2 each pick a letter, and any other value adds no condition. FiltrTyp 1
    // binds "B" and 2 binds "M".
    if (FiltrTyp == 1 || FiltrTyp == 2) {
      sql += QStringLiteral(" AND zad.RODZAJ=:RODZAJ");
      p[QStringLiteral("RODZAJ")] = FiltrTyp == 1 ? QStringLiteral("B") : QStringLiteral("M");
    }
    // The kind condition is always added: RodzajRF 0 lists "R" rows and any other value lists "F"
    // rows.
    sql += QStringLiteral(" AND zad.TYP_RF=:TYP_RF");
    p[QStringLiteral("TYP_RF")] = RodzajRF == 0 ? QStringLiteral("R") : QStringLiteral("F");
    // Filter values 1 and 2 map to LiteraPrzeplywu indexes 0 and 1. For example, FiltrPrzeplyw 2
    // with RodzajRF 1 binds "R".
    if (FiltrPrzeplyw == 1 || FiltrPrzeplyw == 2) {
      sql += QStringLiteral(" AND zad.PRZEPLYW=:PRZEPLYW");
      p[QStringLiteral("PRZEPLYW")] = LiteraPrzeplywu(FiltrPrzeplyw - 1);
    }
    if (FiltrTypJedn == 1 || FiltrTypJedn == 2) {
      sql += QStringLiteral(" AND zad.TYP_PG=:TYP_PG");
      p[QStringLiteral("TYP_PG")] = FiltrTypJedn == 1 ? QStringLiteral("G") : QStringLiteral("P");
    }
    if (FiltrRodzaj) {
      sql += QStringLiteral(" AND zad.GRUPA_WZP=:GRUPA_WZP");
      p[QStringLiteral("GRUPA_WZP")] = FiltrGrupa;
    }
    if (FiltrWPI) {
      sql += QStringLiteral(" AND zad.ID_PROG=:ID_PROG");
      p[QStringLiteral("ID_PROG")] = FiltrProg;
    }
    if (FiltrUE) {
      sql += QStringLiteral(" AND zad.ID_UE=:ID_UE");
      p[QStringLiteral("ID_UE")] = FiltrProjekt;
    }
  }
  sql += QStringLiteral(" order by jb.KOD_JB, zad.KOD_Z");
  ustawZapytanieZadan(q, sql, p);
  q.open();
  // Falls back to the first row when there was no earlier row or that row is not in the new
  // result.
  if (klucz.isEmpty() || !q.locate(QStringLiteral("ID_ZADANIA;ID_ZHIST"), klucz)) q.first();
  // Opens the unit list only if it is closed. OtwartoJB records that this refresh opened it.
  if (!slw_.qryJB.isActive()) {
    slw_.qryJB.open();
    OtwartoJB = true;
  }
}

// Lists candidate parents one level above Poziom; for example, Poziom 0 binds LEVEL_NO 1.
// PrzeplywEdytora -1 lists both flows, and 0 or 1 limits the list to that flow letter.
void TZadaniaDane::OdswiezZadaniaNadrzedne() {
  QVariantMap p{{QStringLiteral("LEVEL_NO"), Poziom + 1}};
  QString sql = QStringLiteral("select * from KX_ZADANIA zad where zad.LEVEL_NO=:LEVEL_NO ");
  if (PrzeplywEdytora >= 0) {
    sql += QStringLiteral(" AND zad.PRZEPLYW=:PRZEPLYW ");
    p[QStringLiteral("PRZEPLYW")] = LiteraPrzeplywu(PrzeplywEdytora);
  }
  // Here the history condition applies whenever versioning is on, whatever Aktualne says.
  if (Wersjonowanie) sql += WarunekHistorii(p);
  sql += QStringLiteral(" order by zad.KOD_Z");
  ustawZapytanieZadan(slw_.qryZADANIA_PARENT, sql, p);
  slw_.qryZADANIA_PARENT.open();
}

void TZadaniaDane::OdswiezZadaniaPodrzedne() {
  db::SqlQuery& q = slw_.qryZADANIA_POD;
  // Below level 1 there are no sub-tasks to show, so the query is only closed.
  if (Poziom < 1) {
    q.close();
    return;
  }
  db::SqlQuery& z = slw_.qryKX_ZADANIA_GL;
  // Without a current task, ZAD_PARENT binds 0. The ZAD_PARENT<>0 condition then returns no rows,
  // so unattached tasks never appear as sub-tasks.
  QVariantMap p{{QStringLiteral("ZAD_PARENT"),
                 z.isActive() && z.currentRow() >= 0 ? z.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger() : 0}};
  QString sql =
      QStringLiteral("select * from KX_ZADANIA zad where ZAD_PARENT=:ZAD_PARENT and ZAD_PARENT<>0 ");
  if (Wersjonowanie) sql += WarunekHistorii(p);
  sql += QStringLiteral(" order by zad.KOD_Z");
  ustawZapytanieZadan(q, sql, p);
  q.open();
}

// ------------------------------------------------------------------ versions and proposals

int TZadaniaDane::UtworzWersjeZadania(int tryb, int idZadania, int idWersji) {
  // Mode 1 appends an empty task with zero keys in the caller's unit. Mode 2 appends a version
  // with only the identity columns. Any other mode appends a whole copy with a new history range.
  // Every mode sets ID_UCHWALY to -IdDokumentu and leaves the row in insert state.
  try {
    db::Connection& db = slw_.qryKX_ZADANIA_GL.connection();
    int nowa = 0;
    // Modes 2 and 3 number the new version one above the highest existing one, so versions 0 and 3
    // give 4. A task with no rows gives 1, because the null max becomes 0. Mode 1 returns 0 and
    // leaves IdWersji unchanged.
    if (tryb == 2 || tryb == 3) {
      nowa = db.value(QStringLiteral("select max(ID_ZHIST) as ID_ZHIST from KX_ZADANIA where ID_ZADANIA=:ID_ZADANIA"),
                      {{QStringLiteral("ID_ZADANIA"), idZadania}})
                 .toInt() +
             1;
      IdWersji = nowa;
    }
    db::SqlQuery& q = slw_.qryKX_ZADANIA_GL;
    // The list must be open before a row can be appended to it. Any pending edit is posted before
    // the new row starts.
    if (!q.isActive()) q.open();
    if (q.isEditing()) q.post();
    // the source version, read on its own so that the list need not show it
    db::ReadOnlySqlQuery zrodlo(db);
    // Mode 1 has no source row. In any other mode, a missing source version raises an AppError
    // that names both ids, and the catch below handles it.
    if (tryb != 1) {
      zrodlo.setSql(QStringLiteral("select * from KX_ZADANIA where ID_ZADANIA=:ID_ZADANIA and ID_ZHIST=:ID_ZHIST"));
      zrodlo.setParam(QStringLiteral("ID_ZADANIA"), idZadania);
      zrodlo.setParam(QStringLiteral("ID_ZHIST"), idWersji);
      zrodlo.open();
      if (zrodlo.isEmpty())
        throw AppError(QStringLiteral("Nie znaleziono wersji %1 zadania %2.").arg(idWersji).arg(idZadania));
    }
    // Copies a column of the same name from the source row into the new row. Mode 1, where zrodlo
    // is never opened, does not call it.
    auto kopiuj = [&](const char* pole) {
      const QString n = QString::fromLatin1(pole);
      q.fieldByName(n).setValue(zrodlo.fieldByName(n).value());
    };
    q.append();
    if (tryb == 1) {
      q.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(0);
      q.fieldByName(QStringLiteral("ID_ZHIST")).setValue(0);
      q.fieldByName(QStringLiteral("ID_UCHWALY")).setValue(-IdDokumentu);
      q.fieldByName(QStringLiteral("ID_JB")).setValue(IdJednostki);
    } else if (tryb == 2) {
      q.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(idZadania);
      q.fieldByName(QStringLiteral("ID_ZHIST")).setValue(nowa);
      q.fieldByName(QStringLiteral("ID_UCHWALY")).setValue(-IdDokumentu);
      for (const char* p : kTozsamosc) kopiuj(p);
    } else {
      q.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(idZadania);
      q.fieldByName(QStringLiteral("ID_ZHIST")).setValue(nowa);
      for (const char* p : kKopiaWersji) kopiuj(p);
      // ID_UE is copied only when the source has a non-zero project. Otherwise the new row keeps
      // whatever append gave it.
      if (zrodlo.fieldByName(QStringLiteral("ID_UE")).asInteger() != 0) kopiuj("ID_UE");
      // The new version starts on the current resolution's DATA_UOD. When that date cannot be
      // read, it starts on 1 January of the budget year. In both cases it runs to kKoniecWersji.
      const QDate uod = poleUchwalyZadan(QStringLiteral("DATA_UOD")).toDate();
      q.fieldByName(QStringLiteral("DATAH_OD")).setValue(uod.isValid() ? uod : QDate(rokBudzetuZadan(), 1, 1));
      q.fieldByName(QStringLiteral("DATAH_DO")).setValue(kKoniecWersji);
      q.fieldByName(QStringLiteral("ID_UCHWALY")).setValue(-IdDokumentu);
    }
    return nowa;
  } catch (...) {
    // Any failure, including the missing-source AppError, goes to Util::OznaczBlad with this tag.
    Util::OznaczBlad(QStringLiteral("fmZadania-UtworzWersjeZadania-K4W9"));
  }
}

// Copies the current row whole (mode 3) and then switches Tryb to 5. Without a current row it
// returns 0 and Tryb stays as it was.
int TZadaniaDane::NowaWersja() {
  db::SqlQuery& q = slw_.qryKX_ZADANIA_GL;
  if (!q.isActive() || q.currentRow() < 0) return 0;
  const int id = q.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger();
  const int hist = q.fieldByName(QStringLiteral("ID_ZHIST")).asInteger();
  const int nowa = UtworzWersjeZadania(3, id, hist);
  Tryb = 5;
  return nowa;
}

// Finds the nearest lower version number and sets its DATAH_DO to the day before od, so the two
// ranges do not overlap. For example, versions 1, 2 and 5 with idZhist 5 pick 2. There is no
// update when no lower version exists (the max is null) or when od is invalid. No commit is made
// here.
void TZadaniaDane::ZamknijPoprzedniaWersje(int idZadania, int idZhist, const QDate& od) {
  db::Connection& db = slw_.qryKX_ZADANIA_GL.connection();
  const QVariant ponizej =
      db.value(QStringLiteral("select max(ID_ZHIST) as ID_ZHIST from KX_ZADANIA where ID_ZHIST<:ID_ZHIST and "
                              "ID_ZADANIA=:ID_ZADANIA"),
               {{QStringLiteral("ID_ZHIST"), idZhist}, {QStringLiteral("ID_ZADANIA"), idZadania}});
  if (ponizej.isNull() || !od.isValid()) return;
  db.execute(QStringLiteral("update KX_ZADANIA set DATAH_DO=:DATAH_DO where ID_ZADANIA=:ID_ZADANIA and "
                            "ID_ZHIST=:ID_ZHIST"),
             {{QStringLiteral("DATAH_DO"), od.addDays(-1)},
              {QStringLiteral("ID_ZADANIA"), idZadania},
              {QStringLiteral("ID_ZHIST"), ponizej.toInt()}});
}

// Counts this task's uses in budget plans of the current resolution whose resolution DATA_U falls
// after the given date. A count above 0 with STATUS 9 shows a message and rejects the date. The
// same count with STATUS 1 only warns, and the date is still accepted.
bool TZadaniaDane::SprawdzDateWersji(const QDate& data) {
  db::Connection& db = slw_.qryKX_ZADANIA_GL.connection();
  const QString sql = QStringLiteral(
      "select count (*) as Wartosc from KX_ZADANIA zad join KX_BUDZET_J_POZ bpoz on (zad.ID_ZADANIA=bpoz.ID_ZADANIA) "
      "join KX_BUDZET_J bj on (bpoz.IDSPRAW=bj.IDSPRAW) join KX_UCHWALY uchw on (bj.ID_UCHWALY=uchw.ID_UCHWALY) "
      "where uchw.ID_UCHWALY=:ID_UCHWALY and bj.STATUS=:STATUS and zad.ID_ZADANIA=:ID_ZADANIA and uchw.DATA_U>:DATA");
  // Without a current resolution, the invalid QVariant converts to 0 and ID_UCHWALY binds 0.
  QVariantMap p{{QStringLiteral("ID_UCHWALY"), poleUchwalyZadan(QStringLiteral("ID_UCHWALY")).toInt()},
                {QStringLiteral("ID_ZADANIA"), IdZadania},
                {QStringLiteral("DATA"), data}};
  p[QStringLiteral("STATUS")] = 9;
  if (db.value(sql, p).toLongLong() > 0) {
    gui::messageBox().show(
        QStringLiteral("Uwaga. Wybrana data obowiązywania wpisu jest wcześniejsza od daty uchwały budżetowej. "),
        QString());
    return false;
  }
  p[QStringLiteral("STATUS")] = 1;
  if (db.value(sql, p).toLongLong() > 0)
    gui::messageBox().show(
        QStringLiteral("Uwaga. Wybrana data obowiązywania wpisu jest wcześniejsza  \n\r od daty uchwały budżetowej "),
        QString());
  return true;
}

bool TZadaniaDane::Zapisz() {
  db::SqlQuery& q = slw_.qryKX_ZADANIA_GL;
  const bool jest = q.isActive() && q.currentRow() >= 0;
  // The date check runs on the current row's DATAH_OD before posting, so a rejected date leaves
  // the edit pending. Without a current row, an invalid date is checked.
  if (!SprawdzDateWersji(jest ? q.fieldByName(QStringLiteral("DATAH_OD")).asDate() : QDate())) return false;
  if (q.isEditing()) q.post();
  // In mode 1, the key is read from the row after the post and becomes the value that KluczWyniku
  // reports.
  if (Tryb == 1 && q.isActive() && q.currentRow() >= 0)
    IdZadania = q.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger();
  Wynik = true;
  return true;
}

void TZadaniaDane::Anuluj() {
  db::SqlQuery& q = slw_.qryKX_ZADANIA_GL;
  // Only a pending edit is cancelled. Wynik is cleared in every case, so KluczWyniku then gives 0.
  if (q.isEditing()) q.cancel();
  Wynik = false;
}

// Refuses without a current row, or when the count fails because Licznik returns no value. It also
// refuses when any KX_ZADANIA_K row of the task has IDD 0 and is either RODZAJ 'U' or 'P'/'Z'
// under a PW or KW resolution. Otherwise it puts the row into edit and clears TYP_WPF and ID_PROG,
// leaving the post to Zapisz.
bool TZadaniaDane::UsunTypWPF() {
  db::SqlQuery& q = slw_.qryKX_ZADANIA_GL;
  if (!q.isActive() || q.currentRow() < 0) return false;
  const std::optional<qint64> n = slw_.Licznik(
      QStringLiteral("SELECT count(1) as wartosc FROM KX_ZADANIA_K zad WHERE zad.ID_ZADANIA=:ID_ZADANIA and "
                     "(zad.RODZAJ='U' or (zad.RODZAJ in ('P','Z') AND zad.ID_UCHWALY in (select w.ID_UCHWALY from "
                     "KX_UCHWALY_N w where w.TYPSPR in ('PW','KW')))) AND zad.IDD=0"),
      {{QStringLiteral("ID_ZADANIA"), q.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger()}});
  if (!n) return false;  // reported; the type stays
  if (*n > 0) {
    gui::messageBox().show(
        QStringLiteral("To zadanie jest rozpisane w przedsięwzieciach i nie można usunąć typu WPF."),
        QStringLiteral("Info"), gui::MsgIcon::Information);
    return false;
  }
  if (!q.isEditing()) q.edit();
  q.fieldByName(QStringLiteral("TYP_WPF")).clear();
  q.fieldByName(QStringLiteral("ID_PROG")).clear();
  return true;
}

// The first eight names match case-sensitively and the rest are matched after upper-casing, so
// "plan_na_dzien" and "PLAN_NA_DZIEN" both match. Dates come as a QDate, except under the S_ names
// and data_wydruku, where they come as yyyy-MM-dd text that is empty for an invalid date.
std::optional<QVariant> TZadaniaDane::WartoscZmiennejRaportu(const QString& nazwa, const TParametryWydrukuZadan& p,
                                                              const QString& rokUchwaly) {
  const auto tekstDaty = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); };
  if (nazwa == QLatin1String("rokb")) return QVariant(rokUchwaly);
  if (nazwa == QLatin1String("titleText")) return QVariant(p.TitleText);
  if (nazwa == QLatin1String("titleText2")) return QVariant(p.TitleText2);
  if (nazwa == QLatin1String("titleText3")) return QVariant(p.TitleText3);
  if (nazwa == QLatin1String("jb")) return QVariant(p.Jb);
  if (nazwa == QLatin1String("typ_jb")) return QVariant(p.TypJb);
  if (nazwa == QLatin1String("typ_daty")) return QVariant(p.TypDaty);
  if (nazwa == QLatin1String("data_wydruku")) return QVariant(tekstDaty(p.DataWydruku));
  // Because of the upper-casing, "datawydruku" returns the QDate, while the exact "data_wydruku"
  // above returns text.
  const QString n = nazwa.toUpper();
  if (n == QLatin1String("DATAWYDRUKU")) return QVariant(p.DataWydruku);
  // These three names are known but always answer an empty string.
  if (n == QLatin1String("CO_ZADANIA_OTWORZ") || n == QLatin1String("CO_CELE_OTWORZ") ||
      n == QLatin1String("CO_MIERNIKI_OTWORZ"))
    return QVariant(QString());
  if (n == QLatin1String("CO_MIERNIKI_KOD_UKRYJ")) return QVariant(p.MiernikiKodUkryj);
  if (n == QLatin1String("CO_MIERNIKI_NAZWE_UKRYJ")) return QVariant(p.MiernikiNazweUkryj);
  if (n == QLatin1String("MIERNIKA_ZERA_UKRYJ")) return QVariant(p.MiernikaZeraUkryj);
  if (n == QLatin1String("MIERNIKI_BEZ_WARTOSCI_UKRYJ")) return QVariant(p.MiernikiBezWartosciUkryj);
  if (n == QLatin1String("PLAN_NA_DZIEN")) return QVariant(p.PlanNaDzien);
  if (n == QLatin1String("WYKONANIE_NA_DZIEN")) return QVariant(p.WykonanieNaDzien);
  if (n == QLatin1String("ROK_Z_WYKONANIA_NA_DZIEN"))
    return QVariant(p.WykonanieNaDzien.isValid() ? p.WykonanieNaDzien.year() : 0);
  if (n == QLatin1String("S_PLANNADZIEN")) return QVariant(tekstDaty(p.PlanNaDzien));
  if (n == QLatin1String("S_WYKONANIENADZIEN")) return QVariant(tekstDaty(p.WykonanieNaDzien));
  // No value is returned for an unknown name, which keeps it apart from a known name whose value
  // is empty.
  return std::nullopt;
}
