// The rules of the task, yearly-description, membership, goal, measure and value datasets. They
// hold with or without the tasks window; while the window lives they read its choices and call
// back into it.
#include <QDate>
#include <QHash>
#include <QScopeGuard>
#include <QTextDocument>
#include <cmath>

#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/fmZadaniaDane.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Rtf.h"
#include "platform/sys/SilentAbort.h"

namespace {

// The far end of validity used as the default DATA_DO and DATAH_DO of a new task, and as DATA_DO_1
// of a new membership when no tasks window is open.
const QDate kKoniecZadania(2080, 12, 31);

// Shows the message only; the caller carries on unless it throws afterwards.
void ostrzezenieZadan(const QString& tekst) { gui::messageBox().show(tekst, QStringLiteral("OSTRZEŻENIE")); }

// Shows an error box and then throws SilentAbort, so a beforePost check that calls it stops the
// post right after the message; [[noreturn]] lets the callers go on without an else branch.
[[noreturn]] void bladZadania(const QString& tekst) {
  gui::messageBox().show(tekst, QStringLiteral("BŁĄD"));
  throw SilentAbort();
}

// The same stop as bladZadania, but the box carries the warning caption.
[[noreturn]] void ostrzezenieIStop(const QString& tekst) {
  ostrzezenieZadan(tekst);
  throw SilentAbort();
}

// A Yes/No warning; No stops the operation.
void potwierdzLubStop(const QString& tekst) {
  // Only a Yes answer lets the caller go on; No, or any other result the box returns, throws.
  if (gui::messageBox().show(tekst, QStringLiteral("OSTRZEŻENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    throw SilentAbort();
}

QVariant poleZad(db::Dataset& ds, const QString& nazwa) { return ds.fieldByName(nazwa).value(); }
void ustawZad(db::Dataset& ds, const QString& nazwa, const QVariant& v) { ds.fieldByName(nazwa).setValue(v); }
// A field that is null or holds only whitespace counts as empty, so a code of "   " fails the
// required-field checks just as a null one does.
bool pustyZad(db::Dataset& ds, const QString& nazwa) {
  const db::Field& f = ds.fieldByName(nazwa);
  return f.isNull() || f.asString().trimmed().isEmpty();
}

// The current row of the core module's resolutions, when there is one.
QVariant poleUchwaly(const QString& nazwa) {
  // Gives an invalid QVariant when the core module is absent, its resolutions query is closed, it
  // has no current row, or the field is not in it; callers then see an invalid date and fall back.
  TdtmMain* m = dtmMain();
  if (!m || !m->qryUchwaly.isActive() || m->qryUchwaly.currentRow() < 0) return {};
  db::Field* f = m->qryUchwaly.findField(nazwa);
  return f ? f->value() : QVariant();
}

// The year comes from the core module's RokBiezacy text; a missing module, or a blank or
// non-numeric text (toInt gives 0), falls back to 1 January of the current calendar year.
QDate poczatekRokuZad() {
  TdtmMain* m = dtmMain();
  const int rok = m ? m->RokBiezacy().trimmed().toInt() : 0;
  return rok > 0 ? QDate(rok, 1, 1) : QDate(QDate::currentDate().year(), 1, 1);
}

// Callers test this before reading another dataset's fields, so a closed or empty dataset yields
// their fallback value rather than a read from no row.
bool maWierszZad(db::Dataset& ds) { return ds.isActive() && ds.currentRow() >= 0; }

// The access to each unit, asked once per reading of the list (thousands of versions share a few
// hundred units).
QHash<int, bool>& dostepDoJednostek() {
  // A function-local static, so one cache serves every TdtmSlwB object; the task list's beforeOpen
  // and beforeRefresh empty it, so access rights changed since the last reading are asked again.
  static QHash<int, bool> dostep;
  return dostep;
}

// The goal's text as the grids and labels show it: formatted text without its formatting.
QString tekstCelu(const QString& cel) {
  // Text that is not RTF is returned unchanged; RTF is turned into HTML and loaded into a
  // QTextDocument, whose plain text drops the markup.
  if (!report::isRtf(cel)) return cel;
  QTextDocument d;
  d.setHtml(report::rtfToHtml(cel).html);
  return d.toPlainText().trimmed();
}

// Only an open dataset is refreshed; a closed one stays closed rather than being opened here.
void odswiezOtwartyZad(db::Dataset& ds) {
  if (ds.isActive()) ds.refresh();
}

}  // namespace

// Assigns every dataset event handler the rest of this file relies on; each lambda captures this,
// so the handlers reach this object's members whenever the datasets raise their events. The three
// shared lambdas are reused by several datasets.
void TdtmSlwB::podlaczZdarzeniaZadan() {
  auto bladZapisu = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    KomunikatyBleduZapisu(ds, e, a);
  };
  auto bladEdycji = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    WycofajPrzyBledzieEdycji(ds, e, a);
  };
  auto zatwierdz = [this](db::Dataset& ds) { ZatwierdzIOtworzPonownie(ds); };

  db::SqlQuery& z = qryKX_ZADANIA_GL;
  z.setFiltered(true);
  // Rows of units the user has no access to are hidden by qryKX_ZADANIA_GLFilterRecord.
  z.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryKX_ZADANIA_GLFilterRecord(ds, a); };
  z.beforeOpen = [](db::Dataset&) { dostepDoJednostek().clear(); };
  // The same lambda is used, so a refresh also empties the access cache.
  z.beforeRefresh = z.beforeOpen;
  z.afterInsert = [this](db::Dataset& ds) { qryKX_ZADANIA_GLAfterInsert(ds); };
  z.beforeEdit = [this](db::Dataset& ds) { qryKX_ZADANIA_GLBeforeEdit(ds); };
  z.beforePost = [this](db::Dataset& ds) { qryKX_ZADANIA_GLBeforePost(ds); };
  z.afterPost = [this](db::Dataset& ds) { qryKX_ZADANIA_GLAfterPost(ds); };
  z.afterCancel = [this](db::Dataset& ds) { qryKX_ZADANIA_GLAfterCancel(ds); };
  z.beforeDelete = [this](db::Dataset& ds) { qryKX_ZADANIA_GLBeforeDelete(ds); };
  // A deleted task goes straight to ZatwierdzIOtworzPonownie, with no handler of its own.
  z.afterDelete = zatwierdz;
  z.onEditError = bladEdycji;
  z.onPostError = bladZapisu;
  z.onDeleteError = bladZapisu;
  // The link is created and given its handler before it is attached to the task list.
  dsKX_ZADANIA_GL = std::make_unique<db::DataChangeLink>();
  dsKX_ZADANIA_GL->onDataChange = [this](db::Field* f) { dsKX_ZADANIA_GLDataChange(f); };
  dsKX_ZADANIA_GL->setDataset(&z);

  // The descriptions and the _K query share one set of handlers; qryKX_ZADANIABeforePost tells
  // them apart by address.
  for (db::SqlQuery* r : {&qryKX_ZADANIA, &qryKX_ZADANIA_K}) {
    r->beforeInsert = [this](db::Dataset& ds) { qryKX_ZADANIABeforeInsert(ds); };
    r->afterInsert = [this](db::Dataset& ds) { qryKX_ZADANIAAfterInsert(ds); };
    r->beforeEdit = [this](db::Dataset& ds) { qryKX_ZADANIABeforeEdit(ds); };
    r->afterEdit = [this](db::Dataset& ds) { qryKX_ZADANIAAfterEdit(ds); };
    r->beforePost = [this](db::Dataset& ds) { qryKX_ZADANIABeforePost(ds); };
    r->afterDelete = [this](db::Dataset& ds) { qryKX_ZADANIAAfterDelete(ds); };
    r->onEditError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
      qryKX_ZADANIAEditError(ds, e, a);
    };
    r->onPostError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
      qryKX_ZADANIAPostError(ds, e, a);
    };
  }
  qryKX_ZADANIA_LUK.onCalcFields = [this](db::Dataset& ds) { qryKX_ZADANIA_LUKCalcFields(ds); };

  db::SqlQuery& g = qryKX_GRZ;
  g.beforeInsert = [this](db::Dataset& ds) { qryKX_GRZBeforeInsert(ds); };
  g.afterInsert = [this](db::Dataset& ds) { qryKX_GRZAfterInsert(ds); };
  g.beforeEdit = [this](db::Dataset& ds) {
    // every membership of the task is locked with it
    ZablokujWierszLubPrzerwij(
        QStringLiteral("Update KX_GRUPY_Z set ID_ZADANIA=:ID_ZADANIA where ID_ZADANIA=:ID_ZADANIA"),
        {{QStringLiteral("ID_ZADANIA"), poleZad(ds, QStringLiteral("ID_ZADANIA"))}});
  };
  // Runs on every open, because the field objects and their onChange handlers belong to that
  // opening; a field missing from the query is skipped.
  g.afterOpen = [this](db::Dataset& ds) {
    // a date typed into a membership becomes the window's proposal for the next one
    for (const QString& nazwa : {QStringLiteral("DATA_OD_1"), QStringLiteral("DATA_DO_1")}) {
      db::Field* f = ds.findField(nazwa);
      if (!f) continue;
      const bool od = nazwa == QLatin1String("DATA_OD_1");
      // Only edits of an existing row update the proposal; in Insert state the handler returns, so
      // the defaults written by qryKX_GRZAfterInsert do not feed back into the window.
      f->onChange = [this, &ds, od](db::Field& fl) {
        if (!Zadania || fl.isNull() || ds.state() != db::DatasetState::Edit) return;
        (od ? Zadania->CzlonekOd : Zadania->CzlonekDo) = fl.asDate();
      };
    }
  };
  g.afterPost = zatwierdz;
  g.afterDelete = zatwierdz;
  g.onEditError = bladEdycji;
  g.onPostError = bladZapisu;
  g.onDeleteError = bladZapisu;

  db::SqlQuery& c = qryKX_CELE;
  // A calculated field of 500 characters; left(500) below keeps the plain goal text within that
  // size.
  c.addCalcField(QStringLiteral("CelTekst"), db::FieldType::String, 500);
  c.onCalcFields = [](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("CelTekst")).setValue(tekstCelu(ds.fieldByName(QStringLiteral("CEL")).asString()).left(500));
  };
  c.afterInsert = [this](db::Dataset& ds) { qryKX_CELEAfterInsert(ds); };
  c.beforePost = [this](db::Dataset& ds) { qryKX_CELEBeforePost(ds); };
  c.afterPost = [this](db::Dataset& ds) { qryKX_CELEAfterPost(ds); };
  c.beforeDelete = [this](db::Dataset& ds) { qryKX_CELEBeforeDelete(ds); };
  c.afterDelete = [this](db::Dataset& ds) { qryKX_CELEAfterDelete(ds); };
  c.onPostError = bladZapisu;

  db::SqlQuery& m = qryKX_MIERNIKI;
  m.afterScroll = [this](db::Dataset& ds) { qryKX_MIERNIKIAfterScroll(ds); };
  // Opening the measures runs the scroll handler too, so the window's view matches the first row
  // without waiting for a scroll.
  m.afterOpen = m.afterScroll;
  m.beforePost = [this](db::Dataset& ds) { qryKX_MIERNIKIBeforePost(ds); };
  m.afterPost = [this](db::Dataset& ds) { qryKX_MIERNIKIAfterPost(ds); };
  m.beforeDelete = [this](db::Dataset& ds) { qryKX_MIERNIKIBeforeDelete(ds); };
  m.afterDelete = [this](db::Dataset& ds) { qryKX_MIERNIKIAfterDelete(ds); };
  m.onPostError = bladZapisu;

  db::SqlQuery& w = qryKX_MIERNIKI_W;
  w.afterScroll = [this](db::Dataset& ds) { qryKX_MIERNIKI_WAfterScroll(ds); };
  w.onCalcFields = [this](db::Dataset& ds) { qryKX_MIERNIKI_WCalcFields(ds); };
  w.beforePost = [this](db::Dataset& ds) { qryKX_MIERNIKI_WBeforePost(ds); };
  w.afterPost = [this](db::Dataset& ds) { qryKX_MIERNIKI_WAfterPost(ds); };
  // After the reload the scroll handler runs again, so the date label and buttons follow whatever
  // value row is current now.
  w.afterDelete = [this](db::Dataset& ds) {
    ZatwierdzIOtworzPonownie(ds);
    qryKX_MIERNIKI_WAfterScroll(ds);
  };
  w.onPostError = bladZapisu;

  qryS_MIERNIKI.beforePost = [this](db::Dataset& ds) { qryS_MIERNIKIBeforePost(ds); };
}

// The task list is opened first because the ID_ZADANIA parameter of the descriptions is read from
// its current row (0 when it has none); ROK is null when the year list has no row. The WPF types
// list is reopened with today's date as NOW.
void TdtmSlwB::OpenQryZadania() {
  qryKX_ZADANIA_GL.close();
  qryKX_ZADANIA.close();
  qryKX_ZADANIA_GL.open();
  qryKX_ZADANIA.setParam(QStringLiteral("ROK"), maWierszZad(qryLataB) ? poleZad(qryLataB, QStringLiteral("ROKB")) : QVariant());
  // The parameter is set only when the descriptions' SQL declares it.
  if (qryKX_ZADANIA.hasParam(QStringLiteral("ID_ZADANIA")))
    qryKX_ZADANIA.setParam(QStringLiteral("ID_ZADANIA"),
                           maWierszZad(qryKX_ZADANIA_GL) ? poleZad(qryKX_ZADANIA_GL, QStringLiteral("ID_ZADANIA")) : 0);
  qryKX_ZADANIA.open();
  qryKX_S_TYPY_WPF.close();
  qryKX_S_TYPY_WPF.setParam(QStringLiteral("NOW"), QDate::currentDate());
  qryKX_S_TYPY_WPF.open();
}

// ------------------------------------------------------------------ tasks

void TdtmSlwB::qryKX_ZADANIA_GLFilterRecord(db::Dataset& ds, bool& accept) {
  // Rows without a unit (ID_JB 0) are always shown and never asked about.
  const int idJB = ds.fieldByName(QStringLiteral("ID_JB")).asInteger();
  if (idJB == 0) {
    accept = true;
    return;
  }
  QHash<int, bool>& dostep = dostepDoJednostek();
  auto it = dostep.constFind(idJB);
  // Each unit is asked at most once per reading: rows with ID_JB 7, 7, 9 ask about 7 once and 9
  // once, and the third row reads the cache. The rights callback of Powiazania is used when set,
  // otherwise the core module's check; anything but DostepBrak counts as access.
  if (it == dostep.constEnd()) {
    const auto& prawa = dmSlwB::Powiazania().UprawnienieDoJednostki;
    it = dostep.insert(idJB, (prawa ? prawa(idJB) : dmMain::UprawnienieDoJednostki(idJB)) != dmMain::DostepBrak);
  }
  accept = *it;
}

void TdtmSlwB::qryKX_ZADANIA_GLAfterInsert(db::Dataset& ds) {
  // 1. the bare defaults
  ustawZad(ds, QStringLiteral("ID_ZADANIA"), 0);
  ustawZad(ds, QStringLiteral("DATA_OD"), poczatekRokuZad());
  ustawZad(ds, QStringLiteral("DATA_DO"), kKoniecZadania);
  ustawZad(ds, QStringLiteral("WARTOSC_K"), 0);
  ustawZad(ds, QStringLiteral("ZAD_PARENT"), 0);
  ustawZad(ds, QStringLiteral("KOD_SUBZ"), QString());
  ustawZad(ds, QStringLiteral("RODZAJ"), QStringLiteral("M"));
  ustawZad(ds, QStringLiteral("TYP_RF"), QStringLiteral("R"));
  ustawZad(ds, QStringLiteral("PRZEPLYW"), QStringLiteral("W"));
  ustawZad(ds, QStringLiteral("TYP_PG"), QStringLiteral("G"));
  for (const char* p : {"STATUS_WPI", "ID_ZHIST", "ID_UCHWALY", "ZAD_LEVEL", "LEVEL_NO"})
    ustawZad(ds, QString::fromLatin1(p), 0);
  const QDate dataU = poleUchwaly(QStringLiteral("DATA_U")).toDate();
  // The version starts on the date of the current resolution, or on 1 January of the working year
  // when there is no valid one.
  ustawZad(ds, QStringLiteral("DATAH_OD"), dataU.isValid() ? dataU : poczatekRokuZad());
  ustawZad(ds, QStringLiteral("DATAH_DO"), kKoniecZadania);
  // 2. the generator of standard tasks sets its own values
  TZadaniaDane* okno = Zadania;
  if (!okno) return;
  // The ID_GRZ of the group whose KOD_0 is "100"; it stays null when the table is closed or has no
  // such row, and then none of the steps below writes it.
  const QVariant grupa100 = tblS_GrupyZ.isActive()
                                ? tblS_GrupyZ.lookup(QStringLiteral("KOD_0"), QStringLiteral("100"), QStringLiteral("ID_GRZ"))
                                : QVariant();
  // 3.
  if (okno->Poziom == 0 && okno->RodzajRF == 0 && okno->RodzajEdytora == 0 && okno->PrzeplywEdytora == 1 &&
      !grupa100.isNull())
    ustawZad(ds, QStringLiteral("GRUPA_WZP"), grupa100);
  // 4. - 7.
  if (okno->FiltrJB && maWierszZad(tblJB)) ustawZad(ds, QStringLiteral("ID_JB"), poleZad(tblJB, QStringLiteral("ID_JB")));
  if (okno->FiltrTyp == 1) ustawZad(ds, QStringLiteral("RODZAJ"), QStringLiteral("B"));
  if (okno->FiltrTyp == 2) ustawZad(ds, QStringLiteral("RODZAJ"), QStringLiteral("M"));
  // With RodzajRF 0 the task gets TYP_RF "R", otherwise "F"; typR is read back from the field just
  // written, so it matches material.
  const bool material = okno->RodzajRF == 0;
  ustawZad(ds, QStringLiteral("TYP_RF"), material ? QStringLiteral("R") : QStringLiteral("F"));
  const bool typR = ds.fieldByName(QStringLiteral("TYP_RF")).asString() == QLatin1String("R");
  // FiltrPrzeplyw 0 picks W or R by kind, 1 picks D or P, any other value W or R; e.g. RodzajRF 1
  // with FiltrPrzeplyw 1 gives TYP_RF "F" and PRZEPLYW "P".
  if (okno->FiltrPrzeplyw == 0)
    ustawZad(ds, QStringLiteral("PRZEPLYW"), material ? QStringLiteral("W") : QStringLiteral("R"));
  else if (okno->FiltrPrzeplyw == 1)
    ustawZad(ds, QStringLiteral("PRZEPLYW"), typR ? QStringLiteral("D") : QStringLiteral("P"));
  else
    ustawZad(ds, QStringLiteral("PRZEPLYW"), typR ? QStringLiteral("W") : QStringLiteral("R"));
  // 8.
  if (okno->Poziom == 0) {
    ustawZad(ds, QStringLiteral("ZAD_LEVEL"), 1);
    ustawZad(ds, QStringLiteral("LEVEL_NO"), 0);
    ustawZad(ds, QStringLiteral("KOD_R"), QString());
    if (okno->FiltrRodzaj) ustawZad(ds, QStringLiteral("GRUPA_WZP"), okno->FiltrGrupa);
    if (okno->FiltrWPI) ustawZad(ds, QStringLiteral("ID_PROG"), okno->FiltrProg);
    if (okno->FiltrUE) ustawZad(ds, QStringLiteral("ID_UE"), okno->FiltrProjekt);
    // 9.
    if (okno->FiltrTypJedn == 1) ustawZad(ds, QStringLiteral("TYP_PG"), QStringLiteral("G"));
    if (okno->FiltrTypJedn == 2) ustawZad(ds, QStringLiteral("TYP_PG"), QStringLiteral("P"));
    if (ds.fieldByName(QStringLiteral("PRZEPLYW")).asString() == QLatin1String("W") && !grupa100.isNull())
      ustawZad(ds, QStringLiteral("GRUPA_WZP"), grupa100);
  } else {
    // A sub-level task has ZAD_LEVEL 0, its level in LEVEL_NO, and KOD_R from the window's code
    // text, or empty when the window gives no callback.
    ustawZad(ds, QStringLiteral("ZAD_LEVEL"), 0);
    ustawZad(ds, QStringLiteral("LEVEL_NO"), okno->Poziom);
    ustawZad(ds, QStringLiteral("KOD_R"), okno->TekstKodu ? okno->TekstKodu() : QString());
  }
  // 10.
  if (okno->FokusKodu) okno->FokusKodu();
  // The parent list is refreshed so that the KOD_Z lookup in qryKX_ZADANIA_GLBeforePost reads
  // current codes.
  if (qryZADANIA_PARENT.isActive()) qryZADANIA_PARENT.refresh();
}

void TdtmSlwB::qryKX_ZADANIA_GLBeforeEdit(db::Dataset& ds) {
  qint64 zapisy = 0;
  // When the gap list's current row is this task, its ZAPISY count is reused and no query is run;
  // otherwise the budget rows are counted, and a failed count (empty optional) is taken as 0.
  if (maWierszZad(qryKX_ZADANIA_LUK) &&
      poleZad(qryKX_ZADANIA_LUK, QStringLiteral("ID_ZADANIA")) == poleZad(ds, QStringLiteral("ID_ZADANIA")))
    zapisy = qryKX_ZADANIA_LUK.fieldByName(QStringLiteral("ZAPISY")).value().toLongLong();
  else
    zapisy = Licznik(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_BUDZET_J_POZ WHERE ID_ZADANIA = :ID"),
                     {{QStringLiteral("ID"), poleZad(ds, QStringLiteral("ID_ZADANIA"))}})
                 .value_or(0);
  if (zapisy > 0)
    potwierdzLubStop(QStringLiteral(
        "UWAGA To zadanie jest zapisane w budżecie.\r\rZmiany mogą spowodować niezgodność danych z wcześniej "
        "wykonanymi wydrukami !\rCzy chcesz kontynuować ???"));
  // The sub-task warning applies only to window levels 1 to 3 and only while MaPodrzedne is set.
  if (Zadania && Zadania->Poziom >= 1 && Zadania->Poziom <= 3 && MaPodrzedne)
    potwierdzLubStop(QStringLiteral(
        "UWAGA Dla tego zadania istnieją zadania podrzędne .\r\rPrzed dokonaniem zmian należy usunąć przypisanie "
        "zadań !\rCzy chcesz kontynuować ???"));
  // Reached only when both confirmations passed or were not needed; a No answer throws before the
  // commit.
  db_.commit();
}

void TdtmSlwB::qryKX_ZADANIA_GLBeforePost(db::Dataset& ds) {
  // The checks run in order and the first failure stops the post, so the user sees one message at
  // a time.
  TZadaniaDane* okno = Zadania;
  // 1.
  if (pustyZad(ds, QStringLiteral("KOD_Z"))) bladZadania(QStringLiteral("Należy podać kod zadania!"));
  if (pustyZad(ds, QStringLiteral("NAZWA"))) bladZadania(QStringLiteral("Należy podać nazwę zadania!"));
  if (ds.fieldByName(QStringLiteral("DATA_OD")).isNull())
    bladZadania(QStringLiteral("Należy podać datę obowiązywania \"od\" zadania!"));
  if (ds.fieldByName(QStringLiteral("DATA_DO")).isNull())
    bladZadania(QStringLiteral("Należy podać datę obowiązywania \"do\" zadania!"));
  if (ds.fieldByName(QStringLiteral("ZAD_PARENT")).isNull())
    bladZadania(QStringLiteral("Należy wskazać zadanie nadrzędne!"));
  // 4. (before the code check, which reads the level it sets)
  if (okno) {
    // TYP_RF and the level fields follow the window at every post, not only at insert.
    ustawZad(ds, QStringLiteral("TYP_RF"), okno->RodzajRF == 0 ? QStringLiteral("R") : QStringLiteral("F"));
    if (okno->Poziom == 0) {
      ustawZad(ds, QStringLiteral("ZAD_LEVEL"), 1);
      ustawZad(ds, QStringLiteral("LEVEL_NO"), 0);
      // the superior task's code, as the parent list holds it
      QString kodR;
      const int rodzic = ds.fieldByName(QStringLiteral("ZAD_PARENT")).asInteger();
      // With no parent (0), a closed parent list or a parent not in it, KOD_R is saved empty.
      if (rodzic != 0 && qryZADANIA_PARENT.isActive()) {
        const QVariant k = qryZADANIA_PARENT.lookup(QStringLiteral("ID_ZADANIA"), rodzic, QStringLiteral("KOD_Z"));
        if (!k.isNull()) kodR = k.toString();
      }
      ustawZad(ds, QStringLiteral("KOD_R"), kodR);
    } else {
      ustawZad(ds, QStringLiteral("ZAD_LEVEL"), 0);
      ustawZad(ds, QStringLiteral("LEVEL_NO"), okno->Poziom);
      ustawZad(ds, QStringLiteral("KOD_R"),
            okno->TekstKodu ? okno->TekstKodu() : ds.fieldByName(QStringLiteral("KOD_Z")).asString());
    }
  }
  // 2. the code of a new task is unique in its unit, flow and level
  if (ds.state() == db::DatasetState::Insert && okno && ds.fieldByName(QStringLiteral("ID_ZHIST")).asInteger() == 0) {
    const std::optional<qint64> n = Licznik(
        QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_ZADANIA WHERE KOD_Z = :KOD_Z AND ID_JB = :ID_JB AND "
                       "PRZEPLYW = :PRZEPLYW AND ID_ZADANIA <> :ID_ZADANIA AND LEVEL_NO = :LEVEL_NO"),
        {{QStringLiteral("KOD_Z"), ds.fieldByName(QStringLiteral("KOD_Z")).asString()},
         {QStringLiteral("ID_JB"), ds.fieldByName(QStringLiteral("ID_JB")).asInteger()},
         {QStringLiteral("PRZEPLYW"), ds.fieldByName(QStringLiteral("PRZEPLYW")).asString()},
         {QStringLiteral("ID_ZADANIA"), ds.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger()},
         {QStringLiteral("LEVEL_NO"), ds.fieldByName(QStringLiteral("LEVEL_NO")).asInteger()}});
    if (!n) throw SilentAbort();  // the check itself failed and has been reported
    if (*n > 0) {
      ostrzezenieZadan(QStringLiteral("Taki kod już istnieje - popraw!"));
      if (okno->FokusKodu) okno->FokusKodu();
      throw SilentAbort();
    }
  }
  // 3. versions of a task do not overlap
  if (okno && okno->Tryb != 3 && okno->Tryb != 5 && ds.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger() >= 0) {
    const std::optional<qint64> n = Licznik(
        QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_ZADANIA zad WHERE (zad.ID_ZADANIA=:ID_ZADANIA AND "
                       "zad.ID_ZHIST<>:ZHIST) AND (zad.DATAH_OD BETWEEN :DATAH_OD AND :DATAH_DO OR zad.DATAH_DO "
                       "BETWEEN :DATAH_OD AND :DATAH_DO) AND (zad.ID_UCHWALY>=0)"),
        {{QStringLiteral("ID_ZADANIA"), ds.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger()},
         {QStringLiteral("ZHIST"), ds.fieldByName(QStringLiteral("ID_ZHIST")).asInteger()},
         {QStringLiteral("DATAH_OD"), poleZad(ds, QStringLiteral("DATAH_OD"))},
         {QStringLiteral("DATAH_DO"), poleZad(ds, QStringLiteral("DATAH_DO"))}});
    if (!n) throw SilentAbort();
    if (*n > 0) {
      gui::messageBox().show(QStringLiteral("Uwaga. Daty obowiązywania wpisu wersji zadania nakładaja się. Zmień "
                                            "daty obowiązywania zadania "),
                             QString());
      throw SilentAbort();
    }
  }
  // 4. (the rest) a level-0 task names its unit and kind
  if (okno && okno->Poziom == 0) {
    // 0 in ID_JB or GRUPA_WZP means nothing was chosen.
    if (ds.fieldByName(QStringLiteral("ID_JB")).asInteger() == 0)
      bladZadania(QStringLiteral("Należy wybrać jednostkę realizującą!"));
    if (ds.fieldByName(QStringLiteral("GRUPA_WZP")).asInteger() == 0)
      bladZadania(QStringLiteral("Należy wybrać  rodzaj  zadania!"));
  }
  // 5. the EU project's period
  const int idUE = ds.fieldByName(QStringLiteral("ID_UE")).asInteger();
  // locate moves the current row of qryProjektyUE to the project; a project missing from the list,
  // or a closed list, skips the check.
  if (idUE != 0 && qryProjektyUE.isActive() && qryProjektyUE.locate(QStringLiteral("ID_UE"), idUE)) {
    const QDate pOd = qryProjektyUE.fieldByName(QStringLiteral("DATA_OD")).asDate();
    const QDate pDo = qryProjektyUE.fieldByName(QStringLiteral("DATA_DO")).asDate();
    const QDate zOd = ds.fieldByName(QStringLiteral("DATA_OD")).asDate();
    const QDate zDo = ds.fieldByName(QStringLiteral("DATA_DO")).asDate();
    // Outside means the project starts after the task or ends before it; an invalid date on either
    // side drops that half of the test.
    const bool poza = (pOd.isValid() && zOd.isValid() && pOd > zOd) || (pDo.isValid() && zDo.isValid() && pDo < zDo);
    if (poza && gui::messageBox().show(
                    QStringLiteral("Czas realizacji zadania wykracza poza czas realizacji projektu UE!\rCzy zapisać "
                                   "mimo to?"),
                    QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
      throw SilentAbort();
  }
  // 6.
  for (const char* p : {"OPIS", "CEL"}) {
    // Non-null OPIS and CEL are rewritten through Util::TekstPolaDoNul before saving; null fields
    // stay null.
    db::Field& f = ds.fieldByName(QString::fromLatin1(p));
    if (!f.isNull()) f.setValue(Util::TekstPolaDoNul(f));
  }
}

void TdtmSlwB::qryKX_ZADANIA_GLAfterPost(db::Dataset& ds) {
  TZadaniaDane* okno = Zadania;
  // the key the database gave comes back from the insert itself
  const int id = ds.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger();
  const int hist = ds.fieldByName(QStringLiteral("ID_ZHIST")).asInteger();
  const QDate odWersji = ds.fieldByName(QStringLiteral("DATAH_OD")).asDate();
  const int poziom = ds.fieldByName(QStringLiteral("LEVEL_NO")).asInteger();
  const QString kod = ds.fieldByName(QStringLiteral("KOD_Z")).asString();
  // The pending descriptions, the code update of sub-tasks and the closing of the previous version
  // are all committed together, or all rolled back.
  try {
    // the yearly descriptions, the sub-tasks' code and the end of the version below are saved
    // with the task, in its transaction
    for (db::SqlQuery* r : {&qryKX_ZADANIA, &qryKX_ZADANIA_K})
      if (r->isActive() && r->isEditing()) r->post();
    // For a task at LEVEL_NO 1, every task whose ZAD_PARENT is this one gets the new code in
    // KOD_R.
    if (okno && poziom == 1)
      Wykonaj(QStringLiteral("Update KX_ZADANIA SET KOD_R=:KOD_Z where ZAD_PARENT=:ID_ZADANIA"),
              {{QStringLiteral("KOD_Z"), kod}, {QStringLiteral("ID_ZADANIA"), id}});
    if (okno && okno->Tryb == 5) okno->ZamknijPoprzedniaWersje(id, hist, odWersji);
    db_.commit();
  } catch (...) {
    // The rollback and reopen drop the half-saved state; their own failures are swallowed, so the
    // first exception is the one rethrown.
    try {
      db_.rollback();
      ds.close();
      ds.open();
    } catch (...) {
    }
    throw;
  }
  ds.close();
  ds.open();
  // The saved row is found again by its two-part key, since the reopen moves the current row.
  ds.locate(QStringLiteral("ID_ZADANIA;ID_ZHIST"), {id, hist});
  if (okno) {
    if (qryZADANIA_PARENT.isActive()) qryZADANIA_PARENT.refresh();
    // Version mode 5 is left only after a successful save; after a failure it stays set.
    if (okno->Tryb == 5) {
      okno->Tryb = 0;
      if (okno->PoWersji) okno->PoWersji();
    }
  }
}

void TdtmSlwB::qryKX_ZADANIA_GLAfterCancel(db::Dataset&) {
  // Pending description rows are cancelled with the task, since they would otherwise be posted
  // with a later task save.
  for (db::SqlQuery* r : {&qryKX_ZADANIA, &qryKX_ZADANIA_K})
    if (r->isActive() && r->isEditing()) r->cancel();
  // Mode 5 is reset, and PoWersji is called in any mode, unlike in AfterPost, where it follows
  // mode 5 only.
  if (Zadania) {
    if (Zadania->Tryb == 5) Zadania->Tryb = 0;
    if (Zadania->PoWersji) Zadania->PoWersji();
  }
}

void TdtmSlwB::qryKX_ZADANIA_GLBeforeDelete(db::Dataset& ds) {
  // Two guards share the one key: budget rows of the task, then tasks that name it as parent.
  const QVariantMap klucz{{QStringLiteral("ID"), poleZad(ds, QStringLiteral("ID_ZADANIA"))}};
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_BUDZET_J_POZ WHERE ID_ZADANIA = :ID"), klucz,
                QStringLiteral("Usuniecie tego zadania nie jest mozliwe!"));
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_ZADANIA WHERE ZAD_PARENT = :ID"), klucz,
                QStringLiteral("Usuniecie tego zadania nie jest mozliwe! Dla wybranego zadania\n\r istnieją zadania "
                               "podrzędne. "));
}

void TdtmSlwB::dsKX_ZADANIA_GLDataChange(db::Field* f) {
  // A static guard against re-entry, since the callbacks below can change the task list and raise
  // this handler again; the scope guard clears it even when a callback throws.
  static bool wTrakcie = false;
  TZadaniaDane* okno = Zadania;
  // Only calls with no field go on; a call naming a field returns at once, as do calls while no
  // window is open.
  if (f || !okno || wTrakcie) return;
  db::Dataset& z = qryKX_ZADANIA_GL;
  if (z.state() == db::DatasetState::Insert || z.state() == db::DatasetState::Edit) return;
  wTrakcie = true;
  const auto koniec = qScopeGuard([] { wTrakcie = false; });
  if (okno->OdswiezSzczegolyOkna) okno->OdswiezSzczegolyOkna();
  const bool jest = maWierszZad(z);
  // Descriptions being edited are left open so their pending changes are not lost.
  if (!qryKX_ZADANIA.isEditing()) {
    const QVariant id = jest ? poleZad(z, QStringLiteral("ID_ZADANIA")) : QVariant(0);
    const QVariant rok = maWierszZad(qryLataB) ? poleZad(qryLataB, QStringLiteral("ROKB")) : QVariant();
    // The descriptions are reopened only when the task or the year differs from the current
    // parameters, so scrolling that keeps both avoids a new query.
    if (!qryKX_ZADANIA.isActive() || qryKX_ZADANIA.param(QStringLiteral("ID_ZADANIA")) != id ||
        qryKX_ZADANIA.param(QStringLiteral("ROK")) != rok) {
      qryKX_ZADANIA.close();
      qryKX_ZADANIA.setParam(QStringLiteral("ROK"), rok);
      qryKX_ZADANIA.setParam(QStringLiteral("ID_ZADANIA"), id);
      qryKX_ZADANIA.open();
    }
  }
  // The account is shown only for a current task with a non-null ID_DYSP.
  if (okno->PokazKonto) okno->PokazKonto(jest && !z.fieldByName(QStringLiteral("ID_DYSP")).isNull());
  if (okno->OdswiezPodrzedneOkna) okno->OdswiezPodrzedneOkna();
}

// ------------------------------------------------------------------ yearly descriptions

void TdtmSlwB::qryKX_ZADANIABeforeInsert(db::Dataset&) {
  // Putting the task into edit makes qryKX_ZADANIA_GLAfterPost post this description with the
  // task, in one transaction.
  if (qryKX_ZADANIA_GL.isActive() && !qryKX_ZADANIA_GL.isEditing()) qryKX_ZADANIA_GL.edit();
}

// A placeholder; BeforePost writes the current task's key.
void TdtmSlwB::qryKX_ZADANIAAfterInsert(db::Dataset& ds) { ustawZad(ds, QStringLiteral("ID_ZADANIA"), 0); }

void TdtmSlwB::qryKX_ZADANIABeforeEdit(db::Dataset&) {
  // a task being inserted or edited keeps its pending row; the commit would not touch it anyway
  if (!qryKX_ZADANIA_GL.isEditing()) db_.commit();
}

// Editing a description also puts the task into edit, for the same reason as an insert.
void TdtmSlwB::qryKX_ZADANIAAfterEdit(db::Dataset& ds) { qryKX_ZADANIABeforeInsert(ds); }

void TdtmSlwB::qryKX_ZADANIABeforePost(db::Dataset& ds) {
  // The year is null when the year list has no current row.
  const QVariant rok = maWierszZad(qryLataB) ? poleZad(qryLataB, QStringLiteral("ROKB")) : QVariant();
  // The field is named ROK in the descriptions and ROKB in the _K query; the address test keeps
  // each write to its own dataset.
  if (ds.findField(QStringLiteral("ROK")) && &ds == &qryKX_ZADANIA) ustawZad(ds, QStringLiteral("ROK"), rok);
  if (db::Field* f = ds.findField(QStringLiteral("ROKB")); f && &ds == &qryKX_ZADANIA_K) f->setValue(rok);
  // Without a current task row the ID_ZADANIA written at insert (0) is kept.
  if (maWierszZad(qryKX_ZADANIA_GL)) ustawZad(ds, QStringLiteral("ID_ZADANIA"), poleZad(qryKX_ZADANIA_GL, QStringLiteral("ID_ZADANIA")));
  for (const char* p : {"STAN_FP", "STAN_DT", "ZAAWANS", "ZAKRES_RB", "ZAKRES_N"})
    if (db::Field* f = ds.findField(QString::fromLatin1(p)); f && !f->isNull()) f->setValue(Util::TekstPolaDoNul(*f));
}

void TdtmSlwB::qryKX_ZADANIAAfterDelete(db::Dataset& ds) { ZatwierdzIOtworzPonownie(ds); }

void TdtmSlwB::qryKX_ZADANIAEditError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja) {
  WycofajPrzyBledzieEdycji(ds, e, akcja);
}

void TdtmSlwB::qryKX_ZADANIAPostError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja) {
  KomunikatyBleduZapisu(ds, e, akcja);
}

void TdtmSlwB::qryKX_ZADANIA_LUKCalcFields(db::Dataset& ds) {
  // A missing, null or zero ZAPISY leaves CanEdit empty; any other count shows the marker text.
  const db::Field* zapisy = ds.findField(QStringLiteral("ZAPISY"));
  ustawZad(ds, QStringLiteral("CanEdit"),
        zapisy && !zapisy->isNull() && zapisy->asInteger() != 0 ? QStringLiteral("są wpisy") : QString());
}

// ------------------------------------------------------------------ memberships

void TdtmSlwB::qryKX_GRZBeforeInsert(db::Dataset&) {
  // A membership needs a saved task; while the task is still being inserted the membership is
  // refused.
  if (qryKX_ZADANIA_GL.state() == db::DatasetState::Insert) {
    gui::messageBox().show(QStringLiteral("Zpisz zadanie !!"), QStringLiteral("INFORMACJA"));
    throw SilentAbort();
  }
}

void TdtmSlwB::qryKX_GRZAfterInsert(db::Dataset& ds) {
  const TZadaniaDane* okno = Zadania;
  // The window's CzlonekOd and CzlonekDo hold the last dates typed into an edited membership;
  // without a window the row starts today and ends on kKoniecZadania.
  ustawZad(ds, QStringLiteral("DATA_OD_1"), okno ? okno->CzlonekOd : QDate::currentDate());
  ustawZad(ds, QStringLiteral("DATA_DO_1"), okno ? okno->CzlonekDo : kKoniecZadania);
}

// ------------------------------------------------------------------ goals

void TdtmSlwB::qryKX_CELEAfterInsert(db::Dataset& ds) {
  // Placeholder keys; the goal belongs to the current task, or to 0 when there is no task row.
  ustawZad(ds, QStringLiteral("ID_CEL"), 0);
  ustawZad(ds, QStringLiteral("ID_CHIST"), 0);
  // the column's own default, which an insert naming every column would not apply
  if (db::Field* typ = ds.findField(QStringLiteral("TYP_CELU"))) typ->setValue(0);
  ustawZad(ds, QStringLiteral("ID_ZADANIA"),
        maWierszZad(qryKX_ZADANIA_GL) ? poleZad(qryKX_ZADANIA_GL, QStringLiteral("ID_ZADANIA")) : QVariant(0));
}

void TdtmSlwB::qryKX_CELEBeforePost(db::Dataset& ds) {
  // An empty goal text is refused only while the tasks window is open.
  if (Zadania && pustyZad(ds, QStringLiteral("CEL")))
    ostrzezenieIStop(QStringLiteral("Nie można zapisać nieokreślonego celu."));
  const QDate od = ds.fieldByName(QStringLiteral("DATA_OD")).asDate();
  const QDate do_ = ds.fieldByName(QStringLiteral("DATA_DO")).asDate();
  // The end must be later than the start; equal dates are refused, and a missing date skips the
  // test.
  if (od.isValid() && do_.isValid() && od >= do_)
    ostrzezenieIStop(QStringLiteral("Nie można zapisać celu. Źle określona data końcowa."));
}

void TdtmSlwB::qryKX_CELEAfterPost(db::Dataset& ds) { ZatwierdzIOtworzPonownie(ds); }

void TdtmSlwB::qryKX_CELEBeforeDelete(db::Dataset& ds) {
  StrazUsuwania(QStringLiteral("select count(ID_MIERNIKI) as wartosc from KX_MIERNIKI where ID_CEL = :ID_CEL"),
                {{QStringLiteral("ID_CEL"), poleZad(ds, QStringLiteral("ID_CEL"))}},
                QStringLiteral("Nie można usunąć tego celu. Są do niego przypisane mierniki."));
}

void TdtmSlwB::qryKX_CELEAfterDelete(db::Dataset& ds) { ZatwierdzIOtworzPonownie(ds); }

// ------------------------------------------------------------------ measures and values

void TdtmSlwB::OdswiezMierniki() {
  // Only open datasets are refreshed, in this order; closed ones stay closed.
  odswiezOtwartyZad(qryS_MIERNIKI);
  odswiezOtwartyZad(qryKX_MIERNIKI);
  odswiezOtwartyZad(qryS_MIERNIKI);
  odswiezOtwartyZad(qryKX_MIERNIKI_W);
}

void TdtmSlwB::qryKX_MIERNIKIBeforePost(db::Dataset& ds) {
  // 0 in ID_CEL means no goal was chosen.
  if (ds.fieldByName(QStringLiteral("ID_CEL")).asInteger() == 0)
    ostrzezenieIStop(QStringLiteral("Miernik musi być przypisany do konkretnego celu."));
}

void TdtmSlwB::qryKX_MIERNIKIBeforeDelete(db::Dataset& ds) {
  StrazUsuwania(
      QStringLiteral("select count(ID_MIERNIK_W) as wartosc from KX_MIERNIKI_W where ID_MIERNIKI = :ID_MIERNIKI"),
      {{QStringLiteral("ID_MIERNIKI"), poleZad(ds, QStringLiteral("ID_MIERNIKI"))}},
      QStringLiteral("Nie można usunąć tego miernika. Są do niego przypisane wartości."));
}

namespace {
// After a measure was posted or deleted: the value grid only for a goal with measures; the value
// buttons off for values that protocols bring (kinds 4 and 6).
void poZmianieMiernika(TdtmSlwB& s) {
  TZadaniaDane* okno = s.Zadania;
  if (!okno) return;
  // With the measures summary closed or empty the value grid is hidden and the value buttons get
  // 0.
  const bool brak = !s.qryS_MIERNIKI.isActive() || s.qryS_MIERNIKI.isEmpty();
  okno->Widok.SiatkaWartosci = !brak;
  int przyciski = 0;
  if (!brak) {
    const int rodzaj = maWierszZad(s.qryKX_MIERNIKI_W)
                           ? s.qryKX_MIERNIKI_W.fieldByName(QStringLiteral("RODZAJ")).asInteger()
                           : 0;
    // E.g. a current value of kind 4 gives 0, kind 2 gives 1; no current value counts as kind 0
    // and gives 1.
    przyciski = rodzaj == 4 || rodzaj == 6 ? 0 : 1;
  }
  if (okno->UstawPrzyciskiWartosci) okno->UstawPrzyciskiWartosci(przyciski);
  if (okno->WidokWartosciZmieniony) okno->WidokWartosciZmieniony();
}

QString etykietaDatyWartosci(int rodzaj) {
  // Kinds 0, 1, 6 and any other value fall to the default label.
  switch (rodzaj) {
    case 2: return QStringLiteral("Rok");
    case 3: return QStringLiteral("Termin realizacji");
    case 4:
    case 5: return QStringLiteral("Data wykonania");
    default: return QStringLiteral("Data pomiaru");
  }
}
}  // namespace

void TdtmSlwB::qryKX_MIERNIKIAfterPost(db::Dataset& ds) {
  // The reload and the refresh come first, so poZmianieMiernika reads whether qryS_MIERNIKI is
  // empty after the change.
  ZatwierdzIOtworzPonownie(ds);
  OdswiezMierniki();
  poZmianieMiernika(*this);
}

void TdtmSlwB::qryKX_MIERNIKIAfterDelete(db::Dataset& ds) { qryKX_MIERNIKIAfterPost(ds); }

void TdtmSlwB::qryKX_MIERNIKIAfterScroll(db::Dataset& ds) {
  // the values follow the measure through their master link
  TZadaniaDane* okno = Zadania;
  if (!okno) return;
  // Without a current measure the view type is 0.
  okno->Widok.Typ = maWierszZad(ds) ? ds.fieldByName(QStringLiteral("TYP")).asInteger() : 0;
  // The value handler runs on the values dataset, whose current row may have changed with the
  // measure.
  qryKX_MIERNIKI_WAfterScroll(qryKX_MIERNIKI_W);
}

void TdtmSlwB::qryKX_MIERNIKI_WAfterScroll(db::Dataset& ds) {
  TZadaniaDane* okno = Zadania;
  if (!okno) return;
  // Kind 4 gives the label "Data wykonania", Realizacja on, Rok off and buttons 1; kind 5 gives
  // the same label and flags but buttons 0.
  const int rodzaj = maWierszZad(ds) ? ds.fieldByName(QStringLiteral("RODZAJ")).asInteger() : 0;
  okno->Widok.EtykietaDaty = etykietaDatyWartosci(rodzaj);
  okno->Widok.Realizacja = rodzaj == 4 || rodzaj == 5;
  okno->Widok.Rok = rodzaj == 2;
  if (okno->UstawPrzyciskiWartosci) okno->UstawPrzyciskiWartosci(rodzaj == 5 || rodzaj == 6 ? 0 : 1);
  if (okno->WidokWartosciZmieniony) okno->WidokWartosciZmieniony();
}

void TdtmSlwB::qryKX_MIERNIKI_WCalcFields(db::Dataset& ds) {
  // Index 0 is unused; kinds 1 to 6 pick their name, and any other kind gets an empty name.
  static const char* const nazwy[] = {"",
                                      "Wartość bazowa",
                                      "Plan na rok",
                                      "Plan (globalnie)",
                                      "Wykonanie na dzień ",
                                      "Wskaźnik wykonania",
                                      "Plan na dzień"};
  const int rodzaj = ds.fieldByName(QStringLiteral("RODZAJ")).asInteger();
  ustawZad(ds, QStringLiteral("Nazwa"), rodzaj >= 1 && rodzaj <= 6 ? QString::fromUtf8(nazwy[rodzaj]) : QString());
  // the value as the measure's type holds it
  const int typ = maWierszZad(qryKX_MIERNIKI) ? qryKX_MIERNIKI.fieldByName(QStringLiteral("TYP")).asInteger() : 0;
  QString w;
  // Type 1 shows WART_T, 2 shows TAK for WART_I 1 and NIE for any other non-null value, 3 shows
  // WART_I as text, and other types show WART_F with two decimals, e.g. 3.456 as "3.46"; null
  // shows nothing.
  switch (typ) {
    case 1: w = ds.fieldByName(QStringLiteral("WART_T")).asString(); break;
    case 2:
      if (!ds.fieldByName(QStringLiteral("WART_I")).isNull())
        w = ds.fieldByName(QStringLiteral("WART_I")).asInteger() == 1 ? QStringLiteral("TAK") : QStringLiteral("NIE");
      break;
    case 3: w = ds.fieldByName(QStringLiteral("WART_I")).asString(); break;
    default:
      if (!ds.fieldByName(QStringLiteral("WART_F")).isNull())
        w = QString::number(ds.fieldByName(QStringLiteral("WART_F")).asFloat(), 'f', 2);
  }
  ustawZad(ds, QStringLiteral("WARTOSC"), w);
}

void TdtmSlwB::qryKX_MIERNIKI_WBeforePost(db::Dataset& ds) {
  const bool nowy = ds.state() == db::DatasetState::Insert;
  // A new value gets its keys from the current measure and task, or null when either has no row.
  if (nowy) {
    ustawZad(ds, QStringLiteral("ID_MIERNIK_W"), 0);
    ustawZad(ds, QStringLiteral("ID_MIERNIKI"),
          maWierszZad(qryKX_MIERNIKI) ? poleZad(qryKX_MIERNIKI, QStringLiteral("ID_MIERNIKI")) : QVariant());
    ustawZad(ds, QStringLiteral("ID_ZADANIA"),
          maWierszZad(qryKX_ZADANIA_GL) ? poleZad(qryKX_ZADANIA_GL, QStringLiteral("ID_ZADANIA")) : QVariant());
  }
  // one value of a kind per measure; an edited value is not counted against itself
  const std::optional<qint64> n = Licznik(
      QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_MIERNIKI_W WHERE ID_MIERNIKI = :ID_MIERNIKI AND RODZAJ = "
                     ":RODZAJ AND ID_MIERNIK_W <> :ID_MIERNIK_W"),
      {{QStringLiteral("ID_MIERNIKI"), ds.fieldByName(QStringLiteral("ID_MIERNIKI")).asInteger()},
       {QStringLiteral("RODZAJ"), ds.fieldByName(QStringLiteral("RODZAJ")).asInteger()},
       {QStringLiteral("ID_MIERNIK_W"), nowy ? 0 : ds.fieldByName(QStringLiteral("ID_MIERNIK_W")).asInteger()}});
  // An empty count means the check failed; the post stops without a further message.
  if (!n) throw SilentAbort();
  if (*n > 0) ostrzezenieIStop(QStringLiteral("Nie można dodać dwóch pól tego samego typu!"));
  const int typ = maWierszZad(qryKX_MIERNIKI) ? qryKX_MIERNIKI.fieldByName(QStringLiteral("TYP")).asInteger() : 0;
  const db::Field& wartI = ds.fieldByName(QStringLiteral("WART_I"));
  const db::Field& wartF = ds.fieldByName(QStringLiteral("WART_F"));
  if (typ == 3 && !wartI.isNull() && wartI.asInteger() < 0)
    ostrzezenieIStop(QStringLiteral("Wartość nie może być ujemna!"));
  // a percentage is held in the number column
  if (typ == 5 && !wartF.isNull() && wartF.asFloat() < 0)
    ostrzezenieIStop(QStringLiteral("Wartość nie może być mniejsza od 0% !"));
  const db::Field& wsk = ds.fieldByName(QStringLiteral("WSK_F"));
  if (ds.fieldByName(QStringLiteral("RODZAJ")).asInteger() == 4 && !wsk.isNull()) {
    // The level is rounded before the range test: 100.4 gives 100 and passes, 100.6 gives 101 and
    // is refused, -0.4 rounds to -0 and passes.
    const double poziom = std::round(wsk.asFloat());
    if (poziom < 0 || poziom > 100)
      ostrzezenieIStop(QStringLiteral("Poziom realizacji nie może być mniejszy od 0% ani większy od 100% !"));
  }
  if (ds.fieldByName(QStringLiteral("ID_MIERNIKI")).asInteger() == 0)
    ostrzezenieIStop(QStringLiteral("Wartości muszą być przypisane do konkretnego miernika."));
  // A null kind stops the post with no message.
  if (ds.fieldByName(QStringLiteral("RODZAJ")).isNull()) throw SilentAbort();
}

void TdtmSlwB::qryKX_MIERNIKI_WAfterPost(db::Dataset& ds) {
  // After the reload and refresh, the scroll handler updates the label and buttons for the current
  // value.
  ZatwierdzIOtworzPonownie(ds);
  OdswiezMierniki();
  qryKX_MIERNIKI_WAfterScroll(ds);
}

void TdtmSlwB::qryS_MIERNIKIBeforePost(db::Dataset& ds) {
  const QDate od = ds.fieldByName(QStringLiteral("DATA_OD")).asDate();
  const QDate do_ = ds.fieldByName(QStringLiteral("DATA_DO")).asDate();
  // The same rule as for goals: the end must be later than the start, and a missing date skips the
  // test.
  if (od.isValid() && do_.isValid() && od >= do_)
    ostrzezenieIStop(QStringLiteral("Nie można zapisać celu. Źle określona data końcowa."));
}
