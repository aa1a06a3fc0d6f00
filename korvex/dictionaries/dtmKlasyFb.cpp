/*
 * Keeps the budget classification tables (divisions, chapters, income and expenditure paragraphs,
 * four-digit paragraphs, paragraph groups and user groups) open as datasets and applies their
 * editing rules through handlers attached once at construction. Each edit first takes a row lock
 * by a no-op update after a commit; each post checks the code length and that the versions of one
 * code do not overlap in time, then commits and reopens the dataset. Flag tables turn the GPW
 * letters into ticks and back, and the optional window is told of state changes and periods. User
 * groups are edited in two memory tables, members and candidates, and written back to the
 * paragraph tables in one transaction.
 */
#include "korvex/dictionaries/dtmKlasyFb.h"

#include <QDate>
#include <QScopeGuard>
#include <functional>
#include <utility>
#include <vector>

#include "common/Util.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace {

// The one live module, returned by dtmKlasyFb(); set in the constructor and cleared by the
// destructor or by a failed opening.
TdtmKlasyFb* g_dtmKlasyFb = nullptr;

// The end date that each new chapter and paragraph version starts with.
const QDate kKoniecWersjiKlasyfikacji(2080, 12, 31);

const QString kKomunikatUnikalna = QStringLiteral("Wartosc musi byc unikalna!");
const QString kKomunikatZablokowany = QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");

void ostrzez(const QString& tekst) { gui::messageBox().show(tekst, QStringLiteral("OSTRZEŻENIE")); }
void bladKlasyf(const QString& tekst) { gui::messageBox().show(tekst, QStringLiteral("BŁĄD")); }

// The letters of GPW and the flag fields that stand for them, in the order GPW is written.
struct LiteraGPW {
  QChar litera;
  const char* pole;
};
const LiteraGPW kLiteryGPW[] = {{u'G', "IsG"}, {u'P', "IsP"}, {u'W', "IsW"},
                                {u'Z', "IsZ"}, {u'M', "IsM"}, {u'S', "IsS"}};

// The named field of the dataset's current row as trimmed text.
QString poleS(const db::Dataset& ds, const char* pole) {
  return ds.fieldByName(QLatin1String(pole)).asString().trimmed();
}

// Parses a quarter number and throws an AppError of class EConvertError for text that is no number
// or lies outside 1..4.
int liczbaKwartalu(const QString& tekst) {
  bool ok = false;
  const int k = tekst.trimmed().toInt(&ok);
  if (!ok || k < 1 || k > 4) throw AppError(QStringLiteral("Nieprawidłowy argument kodowania daty"), QStringLiteral("EConvertError"));
  return k;
}

// Same for a year, whose range is 1..9999.
int liczbaRoku(const QString& tekst) {
  bool ok = false;
  const int r = tekst.trimmed().toInt(&ok);
  if (!ok || r < 1 || r > 9999) throw AppError(QStringLiteral("Nieprawidłowy argument kodowania daty"), QStringLiteral("EConvertError"));
  return r;
}

// MemPar (wszystkie false) gets PAR, HIST, NAZWA, UWAGI, DPOCZ, DKON, ID_GrpPar and the deletion
// mark bDel; MemParAll (wszystkie true) has no bDel but adds GRUPA, GPW and ZAWSZEGPW.
void definiujParagrafy(db::MemTable& t, bool wszystkie) {
  t.addField(QStringLiteral("PAR"), db::FieldType::String, 3);
  t.addField(QStringLiteral("HIST"), db::FieldType::Integer);
  if (wszystkie) t.addField(QStringLiteral("GRUPA"), db::FieldType::String, 1);
  t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 252);
  if (wszystkie) {
    t.addField(QStringLiteral("GPW"), db::FieldType::String, 16);
    t.addField(QStringLiteral("ZAWSZEGPW"), db::FieldType::String, 16);
  }
  t.addField(QStringLiteral("UWAGI"), db::FieldType::Memo);
  t.addField(QStringLiteral("DPOCZ"), db::FieldType::Date);
  t.addField(QStringLiteral("DKON"), db::FieldType::Date);
  t.addField(QStringLiteral("ID_GrpPar"), db::FieldType::Integer);
  if (!wszystkie) t.addField(QStringLiteral("bDel"), db::FieldType::Boolean);
}

}  // namespace

TdtmKlasyFb* dtmKlasyFb() { return g_dtmKlasyFb; }

// ------------------------------------------------------------------ unit routines

namespace DmKlasyfb {

// Reopens the dataset through the core module, so that rows committed by this or another
// workstation show.
void OdswiezZbior(db::Dataset& ds) { dmMain::OtworzPonownie(ds); }

// An invalid date is an open end: a missing start counts as 0001-01-01 and a missing end as
// 9999-12-31. The ends are inclusive, so 2020-01-01..2020-12-31 and 2020-12-31..(none) overlap on
// their shared day.
bool OkresyNakladajaSie(const QDate& od1, const QDate& do1, const QDate& od2, const QDate& do2) {
  const QDate a1 = od1.isValid() ? od1 : QDate(1, 1, 1);
  const QDate b1 = do1.isValid() ? do1 : QDate(9999, 12, 31);
  const QDate a2 = od2.isValid() ? od2 : QDate(1, 1, 1);
  const QDate b2 = do2.isValid() ? do2 : QDate(9999, 12, 31);
  return a1 <= b2 && a2 <= b1;
}

// Month 5 gives (5 - 1) / 3 + 1 = 2.
QString KwartalDaty(const QDate& data) { return QString::number((data.month() - 1) / 3 + 1); }

QString RokDatyTekst(const QDate& data) { return QString::number(data.year()); }

// Year "2024" and quarter "3" give 2024-07-01; bad text throws from the parsers.
QDate PoczatekKwartalu(const QString& rok, const QString& kwartal) {
  const int k = liczbaKwartalu(kwartal);
  return QDate(liczbaRoku(rok), k * 3 - 2, 1);
}

// The table holds the last day of the last month of each quarter, so quarter 3 of 2024 ends on
// 2024-09-30 and quarter 1 on 03-31.
QDate KoniecKwartalu(const QString& rok, const QString& kwartal) {
  static const int kDni[] = {31, 30, 30, 31};
  const int k = liczbaKwartalu(kwartal);
  return QDate(liczbaRoku(rok), k * 3, kDni[k - 1]);
}

// The letters come in the fixed order G, P, W, Z, M, S whatever the ticks, so G and W ticked give
// "GW".
QString GPWZFlag(bool g, bool p, bool w, bool z, bool m, bool s) {
  QString t;
  if (g) t += u'G';
  if (p) t += u'P';
  if (w) t += u'W';
  if (z) t += u'Z';
  if (m) t += u'M';
  if (s) t += u'S';
  return t;
}

}  // namespace DmKlasyfb

// ------------------------------------------------------------------ creation

TdtmKlasyFb::TdtmKlasyFb() : db_(GlownyModulDanych().DB) {
  // The queries and memory tables are built before any handler is attached, and both are done
  // before anything opens.
  przygotuj();
  podlacz();
  FiltrGrupy = false;
  // Set before the tables open so the module can be found while they open; if any opening throws,
  // it is cleared again because the destructor will not run for an object whose constructor
  // failed.
  g_dtmKlasyFb = this;
  try {
    // TblDzialy opens before TblRozdz, whose master source it is.
    for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&TblDzialy, &TblRozdz, &TblParDR, &TblParD, &tblParD4,
                                                               &TblParW, &TblGpParw, &tblParW4, &TblParWR, &tblGrpPar})
      ds->open();
  } catch (...) {
    g_dtmKlasyFb = nullptr;
    throw;
  }
  // the group refresh follows the user's moves, not the opening
  tblGrpPar.afterScroll = [this](db::Dataset&) { OdswiezGrupe(); };
  tblParW4.afterScroll = [this](db::Dataset&) { OdswiezGrupe(); };
  // the flags of the expenditure side could not be read before their table opened
  SrcParWDataChange(nullptr);
}

TdtmKlasyFb::~TdtmKlasyFb() {
  // Only the module that is registered clears the pointer, so a second instance's destruction
  // leaves the first one registered.
  if (g_dtmKlasyFb == this) g_dtmKlasyFb = nullptr;
  // The sources let go first so that closing the queries raises no data-change handlers into a
  // module being destroyed.
  SrcRozdz.setDataset(nullptr);
  SrcParD.setDataset(nullptr);
  SrcParW.setDataset(nullptr);
  for (db::SqlQuery* q : {&TblDzialy, &TblRozdz, &TblParD, &TblParW, &tblParD4, &tblParW4, &TblGpParw, &tblGrpPar,
                          static_cast<db::SqlQuery*>(&MaxDzHist), static_cast<db::SqlQuery*>(&MaxRozHist),
                          static_cast<db::SqlQuery*>(&MaxParDHist), static_cast<db::SqlQuery*>(&MaxParWHist),
                          static_cast<db::SqlQuery*>(&tblRozdzTest), static_cast<db::SqlQuery*>(&tblParDTest),
                          static_cast<db::SqlQuery*>(&tblParWTest)}) {
    // Events are detached before each close, and failures are swallowed so that one query's fault
    // does not stop the others from closing or escape the destructor.
    try {
      q->detachEvents();
      q->close();
    } catch (...) {
    }
  }
}

void TdtmKlasyFb::przygotuj() {
  // Each editable query gets its name, SQL, the table its changes are written to and the key
  // fields, listed with semicolons, that identify its rows there.
  auto zapytanie = [](db::SqlQuery& q, const char* nazwa, const QString& sql, const QString& tabela,
                      const QString& klucz) {
    q.setName(QLatin1String(nazwa));
    q.setSql(sql);
    q.setUpdateTable(tabela, klucz);
    q.setKeyFields(klucz);
  };
  zapytanie(TblDzialy, "TblDzialy", QStringLiteral("select * from S_DZIAL order by DZIAL, HISTORIA"),
            QStringLiteral("S_DZIAL"), QStringLiteral("DZIAL;HISTORIA"));
  zapytanie(TblRozdz, "TblRozdz", QStringLiteral("select * from S_ROZDZ where DZIAL = :DZIAL order by ROZDZIAL, HIST"),
            QStringLiteral("S_ROZDZ"), QStringLiteral("DZIAL;ROZDZIAL;HIST"));
  // TblRozdz is tied to TblDzialy as its master source, which goes with its :DZIAL parameter.
  TblRozdz.setMasterSource(&TblDzialy);
  zapytanie(TblParD, "TblParD", QStringLiteral("select * from S_PARD order by PAR, HIST"), QStringLiteral("S_PARD"),
            QStringLiteral("PAR;HIST"));
  zapytanie(TblParW, "TblParW", QStringLiteral("select * from S_PARW order by PAR, HIST"), QStringLiteral("S_PARW"),
            QStringLiteral("PAR;HIST"));
  zapytanie(tblParD4, "tblParD4", QStringLiteral("select * from S_PARD4 order by PAR4"), QStringLiteral("S_PARD4"),
            QStringLiteral("PAR4"));
  zapytanie(tblParW4, "tblParW4", QStringLiteral("select * from S_PARW4 order by PAR4"), QStringLiteral("S_PARW4"),
            QStringLiteral("PAR4"));
  zapytanie(TblGpParw, "TblGpParw", QStringLiteral("select * from S_GPARW order by GRUPA"), QStringLiteral("S_GPARW"),
            QStringLiteral("GRUPA"));
  zapytanie(tblGrpPar, "tblGrpPar", QStringLiteral("select * from S_GRPPAR order by ID_GRPPAR"),
            QStringLiteral("S_GRPPAR"), QStringLiteral("ID_GRPPAR"));

  // The two flag tables are alike: one boolean field for each GPW letter, told apart by the name
  // set from the pointer.
  for (db::MemTable* t : {&TblParDR, &TblParWR}) {
    t->setName(t == &TblParDR ? QStringLiteral("TblParDR") : QStringLiteral("TblParWR"));
    for (const LiteraGPW& l : kLiteryGPW) t->addField(QLatin1String(l.pole), db::FieldType::Boolean);
  }
  MemPar.setName(QStringLiteral("MemPar"));
  definiujParagrafy(MemPar, false);
  // Rows marked bDel stay in MemPar but are hidden; ZapiszGrupe still sees them and clears their
  // group.
  MemPar.onFilterRecord = [](db::Dataset& ds, bool& accept) {
    accept = !ds.fieldByName(QStringLiteral("bDel")).asBoolean();
  };
  MemPar.setFiltered(true);
  MemParAll.setName(QStringLiteral("MemParAll"));
  definiujParagrafy(MemParAll, true);
  MemParAll.addCalcField(QStringLiteral("Tmp"), db::FieldType::Boolean);
  // A candidate is shown only when it belongs to no group and is not a live member of MemPar. For
  // example, paragraph 421 version 0 in MemPar with bDel false is hidden, and becomes visible
  // again once bDel is set. While MemPar is closed every ungrouped row shows.
  MemParAll.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
    accept = false;
    if (!ds.fieldByName(QStringLiteral("ID_GrpPar")).isNull()) return;
    const QString par = poleS(ds, "PAR");
    const QVariant hist = ds.fieldByName(QStringLiteral("HIST")).value();
    if (!MemPar.isActive()) {
      accept = true;
      return;
    }
    const db::Field& p = MemPar.fieldByName(QStringLiteral("PAR"));
    const db::Field& h = MemPar.fieldByName(QStringLiteral("HIST"));
    const db::Field& d = MemPar.fieldByName(QStringLiteral("bDel"));
    for (int r = 0; r < MemPar.rowCount(); ++r)
      if (MemPar.valueAt(r, p).toString().trimmed() == par && MemPar.valueAt(r, h) == hist &&
          !MemPar.valueAt(r, d).toBool())
        return;
    accept = true;
  };
  MemParAll.setFiltered(true);

  // Max* queries are only given their SQL here; sprawdzWersje numbers new versions with its own
  // query.
  MaxDzHist.setSql(QStringLiteral("select max(HISTORIA) as MAKSIMUM from S_DZIAL where DZIAL = :DZIAL"));
  MaxRozHist.setSql(
      QStringLiteral("select max(HIST) as MAKSIMUM from S_ROZDZ where DZIAL = :DZIAL and ROZDZIAL = :ROZDZIAL"));
  MaxParDHist.setSql(QStringLiteral("select max(HIST) as MAKSIMUM from S_PARD where PAR = :PARAGRAF"));
  MaxParWHist.setSql(QStringLiteral("select max(HIST) as MAKSIMUM from S_PARW where PAR = :PARAGRAF"));
  // The test queries select every version of one code, for the overlap check in sprawdzWersje.
  tblRozdzTest.setSql(QStringLiteral("SELECT * FROM S_ROZDZ WHERE DZIAL = :DZIAL AND ROZDZIAL = :ROZDZIAL"));
  tblParDTest.setSql(QStringLiteral("SELECT * FROM S_PARD WHERE PAR = :PAR"));
  tblParWTest.setSql(QStringLiteral("SELECT * FROM S_PARW WHERE PAR = :PAR"));

  SrcRozdz.setDataset(&TblRozdz);
  SrcParD.setDataset(&TblParD);
  SrcParW.setDataset(&TblParW);
}

void TdtmKlasyFb::podlacz() {
  // Each data-change handler receives the changed field, or null when the whole row changed, which
  // zmianaPola counts as a match.
  SrcRozdz.onDataChange = [this](db::Field* f) { SrcRozdzDataChange(f); };
  SrcParD.onDataChange = [this](db::Field* f) { SrcParDDataChange(f); };
  SrcParW.onDataChange = [this](db::Field* f) { SrcParWDataChange(f); };

  TblDzialy.beforeInsert = [this](db::Dataset& d) { TblDzialyBeforeInsert(d); };
  TblDzialy.onNewRecord = [this](db::Dataset& d) { TblDzialyAfterInsert(d); };
  TblDzialy.beforeEdit = [this](db::Dataset& d) { TblDzialyBeforeEdit(d); };
  TblDzialy.afterPost = [this](db::Dataset& d) { TblDzialyAfterPost(d); };
  TblDzialy.onFilterRecord = [this](db::Dataset& d, bool& a) { TblDzialyFilterRecord(d, a); };

  TblRozdz.beforeInsert = [this](db::Dataset& d) { TblRozdzBeforeInsert(d); };
  TblRozdz.onNewRecord = [this](db::Dataset& d) { TblRozdzAfterInsert(d); };
  TblRozdz.beforeEdit = [this](db::Dataset& d) { TblRozdzBeforeEdit(d); };
  TblRozdz.beforePost = [this](db::Dataset& d) { TblRozdzBeforePost(d); };
  TblRozdz.afterPost = [this](db::Dataset& d) { TblRozdzAfterPost(d); };
  TblRozdz.afterCancel = [this](db::Dataset& d) { TblRozdzAfterCancel(d); };
  // Chapters use the date filter of the divisions too.
  TblRozdz.onFilterRecord = [this](db::Dataset& d, bool& a) { TblDzialyFilterRecord(d, a); };
  TblRozdz.onPostError = [this](db::Dataset& d, const std::exception& e, db::ErrorAction& a) {
    TblRozdzPostError(d, e, a);
  };

  // Income and expenditure paragraphs share all handlers; each handler tells them apart by
  // comparing the dataset with TblParD.
  for (db::SqlQuery* q : {&TblParD, &TblParW}) {
    q->beforeInsert = [this](db::Dataset& d) { TblParDBeforeInsert(d); };
    q->onNewRecord = [this](db::Dataset& d) { TblParDAfterInsert(d); };
    q->beforeEdit = [this](db::Dataset& d) { TblParDBeforeEdit(d); };
    q->beforePost = [this](db::Dataset& d) { TblParDBeforePost(d); };
    q->afterPost = [this](db::Dataset& d) { TblParDAfterPost(d); };
    q->afterCancel = [this](db::Dataset& d) { TblParDAfterCancel(d); };
    q->onFilterRecord = [this](db::Dataset& d, bool& a) { TblParDFilterRecord(d, a); };
  }

  // the lock statements of the tables without checks of their own (values bound)
  TblGpParw.beforeEdit = [this](db::Dataset& d) {
    // Setting a column to itself changes nothing, but it makes the open transaction hold the row
    // until the next commit or rollback.
    zablokujLubPrzerwij(QStringLiteral("UPDATE S_GPARW SET NAZWA = NAZWA WHERE GRUPA = :GRUPA"),
                        {{QStringLiteral("GRUPA"), d.fieldByName(QStringLiteral("GRUPA")).value()}});
  };
  tblGrpPar.beforeEdit = [this](db::Dataset& d) {
    zablokujLubPrzerwij(QStringLiteral("UPDATE S_GRPPAR SET NAZWA = NAZWA WHERE ID_GRPPAR = :ID_GRPPAR"),
                        {{QStringLiteral("ID_GRPPAR"), d.fieldByName(QStringLiteral("ID_GRPPAR")).value()}});
  };
  tblParD4.beforeEdit = [this](db::Dataset& d) {
    zablokujLubPrzerwij(QStringLiteral("UPDATE S_PARD4 SET NAZWA = NAZWA WHERE PAR4 = :PAR4"),
                        {{QStringLiteral("PAR4"), d.fieldByName(QStringLiteral("PAR4")).value()}});
  };
  tblParW4.beforeEdit = [this](db::Dataset& d) {
    zablokujLubPrzerwij(QStringLiteral("UPDATE S_PARW4 SET NAZWA = NAZWA WHERE PAR4 = :PAR4"),
                        {{QStringLiteral("PAR4"), d.fieldByName(QStringLiteral("PAR4")).value()}});
  };
  // Commits the post and reopens the dataset, as the divisions, chapters and paragraphs do in
  // their own after-post handlers.
  auto zatwierdzIOdswiez = [this](db::Dataset& d) {
    db_.commit();
    DmKlasyfb::OdswiezZbior(d);
  };
  TblGpParw.afterPost = zatwierdzIOdswiez;
  tblParD4.afterPost = zatwierdzIOdswiez;
  for (db::SqlQuery* q : {&tblGrpPar, &tblParW4})
    q->afterPost = [this](db::Dataset& d) {
      // The group is refreshed first, so the paragraph grids follow the group row that was just
      // posted.
      OdswiezGrupe();
      db_.commit();
      DmKlasyfb::OdswiezZbior(d);
    };
  // Zero marks a new group whose number tblGrpParBeforePost still has to draw.
  tblGrpPar.onNewRecord = [](db::Dataset& d) { d.fieldByName(QStringLiteral("ID_GRPPAR")).setValue(0); };
  tblGrpPar.beforePost = [this](db::Dataset& d) { tblGrpParBeforePost(d); };

  // Each editable query commits and reopens after a delete and rolls back on an edit error.
  // TblRozdz keeps the retrying post-error handler set above.
  for (db::SqlQuery* q : {&TblDzialy, &TblRozdz, &TblParD, &TblParW, &tblParD4, &tblParW4, &TblGpParw, &tblGrpPar}) {
    q->afterDelete = [this](db::Dataset& d) { TblDzialyAfterDelete(d); };
    q->onEditError = [this](db::Dataset& d, const std::exception& e, db::ErrorAction& a) { TblDzialyEditError(d, e, a); };
    if (q != &TblRozdz)
      q->onPostError = [this](db::Dataset& d, const std::exception& e, db::ErrorAction& a) {
        TblParDPostError(d, e, a);
      };
  }
}

// ------------------------------------------------------------------ window and locks

void TdtmKlasyFb::stan(StronaKlasyf s, TOknoKlasyfB::Stan st) {
  // Without a window the state change is dropped.
  if (Okno) Okno->StanStrony(s, st);
}

bool TdtmKlasyFb::ZablokujRekord(const QString& sql, const QVariantMap& parametry) {
  // only a probe that ran holds the row; the conflicts warn, any other failure is shown
  return dmMain::WykonajSQL(sql, true, true, parametry);
}

void TdtmKlasyFb::zablokujLubPrzerwij(const QString& sql, const QVariantMap& parametry) {
  // The commit ends any earlier transaction, so the lock is taken in a new one. When the lock
  // fails, SilentAbort stops the edit from going on without another message.
  db_.commit();
  if (!ZablokujRekord(sql, parametry)) throw SilentAbort();
}

// ------------------------------------------------------------------ divisions

void TdtmKlasyFb::TblDzialyBeforeInsert(db::Dataset&) { stan(StronaKlasyf::Dzialy, TOknoKlasyfB::Stan::Wstawianie); }

void TdtmKlasyFb::TblDzialyAfterInsert(db::Dataset& ds) {
  // A new division starts with an empty code and HISTORIA 0.
  ds.fieldByName(QStringLiteral("DZIAL")).setValue(QString());
  ds.fieldByName(QStringLiteral("HISTORIA")).setValue(0);
}

void TdtmKlasyFb::TblDzialyBeforeEdit(db::Dataset& ds) {
  zablokujLubPrzerwij(QStringLiteral("UPDATE S_DZIAL SET HISTORIA = HISTORIA WHERE DZIAL = :DZIAL AND HISTORIA = :HISTORIA"),
                      {{QStringLiteral("DZIAL"), poleS(ds, "DZIAL")},
                       {QStringLiteral("HISTORIA"), ds.fieldByName(QStringLiteral("HISTORIA")).value()}});
  stan(StronaKlasyf::Dzialy, TOknoKlasyfB::Stan::Edycja);
}

void TdtmKlasyFb::TblDzialyAfterPost(db::Dataset& ds) {
  db_.commit();
  DmKlasyfb::OdswiezZbior(ds);
  stan(StronaKlasyf::Dzialy, TOknoKlasyfB::Stan::PoZapisie);
}

// ------------------------------------------------------------------ chapters

void TdtmKlasyFb::TblRozdzBeforeInsert(db::Dataset&) { stan(StronaKlasyf::Rozdzialy, TOknoKlasyfB::Stan::Wstawianie); }

void TdtmKlasyFb::TblRozdzAfterInsert(db::Dataset& ds) {
  // the new chapter belongs to the current division, whose code starts its own
  const QString dzial = TblDzialy.isEmpty() ? QString() : poleS(TblDzialy, "DZIAL");
  ds.fieldByName(QStringLiteral("DZIAL")).setValue(dzial);
  ds.fieldByName(QStringLiteral("ROZDZIAL")).setValue(dzial);
  ds.fieldByName(QStringLiteral("DPOCZ")).setValue(QDate::currentDate());
  ds.fieldByName(QStringLiteral("DKON")).setValue(kKoniecWersjiKlasyfikacji);
}

void TdtmKlasyFb::TblRozdzBeforeEdit(db::Dataset& ds) {
  zablokujLubPrzerwij(
      QStringLiteral("UPDATE S_ROZDZ SET NAZWA = NAZWA WHERE DZIAL = :DZIAL AND ROZDZIAL = :ROZDZIAL AND HIST = :HIST"),
      {{QStringLiteral("DZIAL"), poleS(ds, "DZIAL")},
       {QStringLiteral("ROZDZIAL"), poleS(ds, "ROZDZIAL")},
       {QStringLiteral("HIST"), ds.fieldByName(QStringLiteral("HIST")).value()}});
  stan(StronaKlasyf::Rozdzialy, TOknoKlasyfB::Stan::Edycja);
}

// Runs before each chapter or paragraph post. An end before the start is refused first; a missing
// end passes. Then the test query is reopened with the key of the code. An inserted row gets the
// next HIST number of the code, and finally no other version of the same code may overlap the
// row's period.
void TdtmKlasyFb::sprawdzWersje(db::Dataset& ds, db::ReadOnlySqlQuery& test, const QString& tabela,
                                const QVariantMap& klucz, StronaKlasyf strona, const QString& komunikatNakladania) {
  const db::Field& fOd = ds.fieldByName(QStringLiteral("DPOCZ"));
  const db::Field& fDo = ds.fieldByName(QStringLiteral("DKON"));
  if (!fDo.isNull() && fDo.asDate() < fOd.asDate()) {
    if (Okno) Okno->FokusDatyOd(strona);
    gui::messageBox().show(QStringLiteral("Bląd zakresu daty początkowej i daty końcowej!"), QStringLiteral("Popraw dane"),
                           gui::MsgIcon::Error);
    // Every refusal here throws SilentAbort after its own message, and the post does not go on.
    throw SilentAbort();
  }
  test.close();
  for (auto it = klucz.begin(); it != klucz.end(); ++it) test.setParam(it.key(), it.value());
  test.open();
  const bool wstawianie = ds.state() == db::DatasetState::Insert;
  db::Field& fHist = ds.fieldByName(QStringLiteral("HIST"));
  if (wstawianie) {
    int hist = 0;
    // With no version yet the new one gets HIST 0; with versions 0 and 1 the highest is 1 and the
    // new one gets 2. For chapters the maximum is taken by ROZDZIAL alone.
    if (!test.isEmpty()) {
      // the code column is the last key; tabela is one of the module's own table names
      const QString kodPole = tabela == QLatin1String("S_ROZDZ") ? QStringLiteral("ROZDZIAL") : QStringLiteral("PAR");
      const QVariant max = dmMain::WartoscSQL(
          QStringLiteral("SELECT MAX(HIST) AS WARTOSC FROM %1 WHERE %2 = :KOD").arg(tabela, kodPole),
          {{QStringLiteral("KOD"), klucz.value(kodPole)}});
      hist = max.toInt() + 1;
    }
    fHist.setValue(hist);
  }
  // An edited row is compared with its old HIST, so it is not checked against its own stored
  // version even when HIST was edited.
  const QVariant wlasny = wstawianie ? QVariant() : fHist.oldValue();
  const db::Field& tOd = test.fieldByName(QStringLiteral("DPOCZ"));
  const db::Field& tDo = test.fieldByName(QStringLiteral("DKON"));
  const db::Field& tHist = test.fieldByName(QStringLiteral("HIST"));
  for (int r = 0; r < test.rowCount(); ++r) {
    if (!wstawianie && test.valueAt(r, tHist).toInt() == wlasny.toInt()) continue;  // not with itself
    // For example, an existing version 2020-01-01..2080-12-31 and a new one starting today
    // overlap, so the new version is refused until the old one's end is moved before it.
    if (DmKlasyfb::OkresyNakladajaSie(fOd.asDate(), fDo.asDate(), test.valueAt(r, tOd).toDate(),
                                      test.valueAt(r, tDo).toDate())) {
      test.close();
      bladKlasyf(komunikatNakladania);
      throw SilentAbort();
    }
  }
  test.close();
}

void TdtmKlasyFb::TblRozdzBeforePost(db::Dataset& ds) {
  // Each new post starts with a fresh retry budget for TblRozdzPostError.
  ponowienia_ = 0;
  const QString rozdzial = poleS(ds, "ROZDZIAL");
  // Only the length is tested: any code of five or more characters passes here.
  if (rozdzial.length() < 5) {
    bladKlasyf(QStringLiteral("Poprawny identyfikator rozdziału składa się z pięciu cyfr!"));
    throw SilentAbort();
  }
  sprawdzWersje(ds, tblRozdzTest, QStringLiteral("S_ROZDZ"),
                {{QStringLiteral("DZIAL"), poleS(ds, "DZIAL")}, {QStringLiteral("ROZDZIAL"), rozdzial}},
                StronaKlasyf::Rozdzialy,
                QStringLiteral("Różne wpisy dla tego samego rozdziału nie mogą mieć pokrywających się okresów "
                               "obowiązywania!"));
}

void TdtmKlasyFb::TblRozdzAfterPost(db::Dataset& ds) {
  db_.commit();
  DmKlasyfb::OdswiezZbior(ds);
  stan(StronaKlasyf::Rozdzialy, TOknoKlasyfB::Stan::PoZapisie);
}

void TdtmKlasyFb::TblRozdzAfterCancel(db::Dataset&) { stan(StronaKlasyf::Rozdzialy, TOknoKlasyfB::Stan::PoAnulowaniu); }

void TdtmKlasyFb::TblRozdzPostError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja) {
  // another workstation took the number meanwhile: the next one, a few times at most
  const auto* de = dynamic_cast<const db::DbError*>(&e);
  // Only a unique violation during an insert is retried. Each retry bumps HIST by one, up to
  // MaksPonowien times since the last BeforePost, and sets Retry so the post runs again. Any other
  // case is handled as for paragraphs.
  if (de && de->isUniqueViolation() && ds.state() == db::DatasetState::Insert && ponowienia_ < MaksPonowien) {
    ++ponowienia_;
    db::Field& h = ds.fieldByName(QStringLiteral("HIST"));
    h.setValue(h.asInteger() + 1);
    akcja = db::ErrorAction::Retry;
    return;
  }
  TblParDPostError(ds, e, akcja);
}

// ------------------------------------------------------------------ paragraphs

void TdtmKlasyFb::TblParDBeforeInsert(db::Dataset& ds) { stan(stronaParagrafu(ds), TOknoKlasyfB::Stan::Wstawianie); }

void TdtmKlasyFb::TblParDAfterInsert(db::Dataset& ds) {
  ds.fieldByName(QStringLiteral("DPOCZ")).setValue(QDate::currentDate());
  ds.fieldByName(QStringLiteral("DKON")).setValue(kKoniecWersjiKlasyfikacji);
  // PRZEPLYW is D on the income table and W on the expenditure one.
  ds.fieldByName(QStringLiteral("PRZEPLYW")).setValue(&ds == &TblParD ? QStringLiteral("D") : QStringLiteral("W"));
}

void TdtmKlasyFb::TblParDBeforeEdit(db::Dataset& ds) {
  const QString tabela = &ds == &TblParD ? QStringLiteral("S_PARD") : QStringLiteral("S_PARW");
  zablokujLubPrzerwij(QStringLiteral("UPDATE %1 SET NAZWA = NAZWA WHERE PAR = :PAR AND HIST = :HIST").arg(tabela),
                      {{QStringLiteral("PAR"), poleS(ds, "PAR")},
                       {QStringLiteral("HIST"), ds.fieldByName(QStringLiteral("HIST")).value()}});
  stan(stronaParagrafu(ds), TOknoKlasyfB::Stan::Edycja);
}

void TdtmKlasyFb::TblParDBeforePost(db::Dataset& ds) {
  // flagiDla gives the flag table of this side.
  db::MemTable& flagi = flagiDla(ds);
  auto flaga = [&](const char* pole) {
    // A closed or empty flag table reads as no ticks, and GPW then becomes empty.
    return flagi.isActive() && !flagi.isEmpty() && flagi.fieldByName(QLatin1String(pole)).asBoolean();
  };
  // A tick still being edited is posted first, so it is included in the GPW written below.
  if (flagi.isActive() && flagi.isEditing()) flagi.post();
  ds.fieldByName(QStringLiteral("GPW"))
      .setValue(DmKlasyfb::GPWZFlag(flaga("IsG"), flaga("IsP"), flaga("IsW"), flaga("IsZ"), flaga("IsM"), flaga("IsS")));
  const QString par = poleS(ds, "PAR");
  // As with chapters, only a length under three characters is refused.
  if (par.length() < 3) {
    bladKlasyf(QStringLiteral("Poprawny identyfikator paragrafu składa się z trzech cyfr!"));
    throw SilentAbort();
  }
  const bool dochody = &ds == &TblParD;
  sprawdzWersje(ds, dochody ? tblParDTest : tblParWTest, dochody ? QStringLiteral("S_PARD") : QStringLiteral("S_PARW"),
                {{QStringLiteral("PAR"), par}}, stronaParagrafu(ds),
                QStringLiteral("Różne wpisy dla tego samego paragrafu nie mogą mieć pokrywających się okresów "
                               "obowiązywania!"));
}

void TdtmKlasyFb::TblParDAfterPost(db::Dataset& ds) {
  db_.commit();
  DmKlasyfb::OdswiezZbior(ds);
  stan(stronaParagrafu(ds), TOknoKlasyfB::Stan::PoZapisie);
}

void TdtmKlasyFb::TblParDAfterCancel(db::Dataset& ds) { stan(stronaParagrafu(ds), TOknoKlasyfB::Stan::PoAnulowaniu); }

// ------------------------------------------------------------------ shared handlers

void TdtmKlasyFb::TblDzialyFilterRecord(db::Dataset& ds, bool& accept) {
  // Rows pass when there is no window, when the filter index is neither 1 nor 2, or when reading a
  // field or the window throws.
  accept = true;
  if (!Okno) return;
  try {
    const QDate od = ds.fieldByName(QStringLiteral("DPOCZ")).asDate();
    const QDate do_ = ds.fieldByName(QStringLiteral("DKON")).asDate();
    switch (Okno->FiltrIndeks()) {
      case 1: {
        bool ok = false;
        const int rok = Okno->FiltrRok().trimmed().toInt(&ok);
        if (!ok) return;  // a year that is no number keeps every row
        // A row passes when its period touches the year: with year 2023, 2020-01-01..2022-12-31 is
        // dropped and 2022-06-01..(none) is kept.
        accept = (!od.isValid() || od.year() <= rok) && (!do_.isValid() || rok <= do_.year());
        break;
      }
      case 2: {
        const QDate d = Okno->FiltrData();
        if (!d.isValid()) return;
        // A row passes when its period, open at any missing end, contains the date.
        accept = (!od.isValid() || od <= d) && (!do_.isValid() || d <= do_);
        break;
      }
      default: break;
    }
  } catch (...) {
    accept = true;
  }
}

void TdtmKlasyFb::TblParDFilterRecord(db::Dataset& ds, bool& accept) {
  // While the group filter is on, only rows of the current user group pass. Without an open,
  // non-empty group table the ID compared with is 0. The rows that pass then go through the date
  // filter.
  if (FiltrGrupy) {
    const int grupa = ds.fieldByName(QStringLiteral("ID_GRPPAR")).asInteger();
    const int biezaca = tblGrpPar.isActive() && !tblGrpPar.isEmpty()
                            ? tblGrpPar.fieldByName(QStringLiteral("ID_GRPPAR")).asInteger()
                            : 0;
    if (grupa != biezaca) {
      accept = false;
      return;
    }
  }
  TblDzialyFilterRecord(ds, accept);
}

void TdtmKlasyFb::TblDzialyAfterDelete(db::Dataset& ds) {
  db_.commit();
  DmKlasyfb::OdswiezZbior(ds);
}

void TdtmKlasyFb::TblDzialyEditError(db::Dataset&, const std::exception&, db::ErrorAction& akcja) {
  // The edit's transaction is rolled back, which gives up the lock taken in BeforeEdit.
  db_.rollback();
  akcja = db::ErrorAction::Fail;
}

void TdtmKlasyFb::TblParDPostError(db::Dataset&, const std::exception& e, db::ErrorAction& akcja) {
  const auto* de = dynamic_cast<const db::DbError*>(&e);
  // Unique violations and lock conflicts get a warning and Abort; any other error is left to Fail.
  if (de && de->isUniqueViolation()) {
    ostrzez(kKomunikatUnikalna);
    akcja = db::ErrorAction::Abort;
  } else if (de && de->isLockConflict()) {
    ostrzez(kKomunikatZablokowany);
    akcja = db::ErrorAction::Abort;
  } else {
    akcja = db::ErrorAction::Fail;
  }
}

// ------------------------------------------------------------------ data sources

void TdtmKlasyFb::czytajFlagi(db::Dataset& par, db::MemTable& flagi) {
  // The flag table holds one row: it is appended the first time and edited after that. A closed
  // flag table is left alone.
  if (!flagi.isActive()) return;
  const QString gpw = par.isActive() && par.currentRow() >= 0 ? poleS(par, "GPW") : QString();
  if (flagi.isEmpty())
    flagi.append();
  else
    flagi.edit();
  // With GPW "PZ" only IsP and IsZ end up ticked. With no current paragraph row the GPW is empty
  // and every tick is cleared.
  for (const LiteraGPW& l : kLiteryGPW) flagi.fieldByName(QLatin1String(l.pole)).setValue(gpw.contains(l.litera));
  flagi.post();
}

void TdtmKlasyFb::pokazOkres(StronaKlasyf s, db::Dataset& ds) {
  // Only a visible window is updated, and only from a current row.
  if (!Okno || !Okno->Widoczne() || !ds.isActive() || ds.currentRow() < 0) return;
  const QDate od = ds.fieldByName(QStringLiteral("DPOCZ")).asDate();
  const QDate do_ = ds.fieldByName(QStringLiteral("DKON")).asDate();
  // The window gets the year and quarter of each end, with an empty year and quarter 0 for a
  // missing date. For example, DPOCZ 2024-05-10 shows as "2024" and 2.
  Okno->Okres(s, od.isValid() ? DmKlasyfb::RokDatyTekst(od) : QString(),
              od.isValid() ? DmKlasyfb::KwartalDaty(od).toInt() : 0, do_.isValid() ? DmKlasyfb::RokDatyTekst(do_) : QString(),
              do_.isValid() ? DmKlasyfb::KwartalDaty(do_).toInt() : 0);
}

namespace {
// The whole row changed, or the field is one of the names.
bool zmianaPola(const db::Field* pole, std::initializer_list<const char*> nazwy) {
  // A null field means the whole row changed, which matches any name; names are compared without
  // regard to case.
  if (!pole) return true;
  for (const char* n : nazwy)
    if (pole->name().compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

void TdtmKlasyFb::SrcRozdzDataChange(db::Field* pole) {
  if (!zmianaPola(pole, {"DPOCZ", "DKON"})) return;
  try {
    pokazOkres(StronaKlasyf::Rozdzialy, TblRozdz);
  } catch (...) {
    // the chapter's period display is a courtesy; its faults are ignored
  }
}

void TdtmKlasyFb::SrcParDDataChange(db::Field* pole) {
  // the flags follow the row and its GPW, never another field, so ticks survive typing
  if (zmianaPola(pole, {"GPW"})) czytajFlagi(TblParD, TblParDR);
  if (zmianaPola(pole, {"DPOCZ", "DKON"})) pokazOkres(StronaKlasyf::ParD, TblParD);
}

void TdtmKlasyFb::SrcParWDataChange(db::Field* pole) {
  // While a new expenditure row is being inserted, the ticks are not read back from the row, so
  // ticks already made for it stay.
  if (TblParW.state() != db::DatasetState::Insert && zmianaPola(pole, {"GPW"})) czytajFlagi(TblParW, TblParWR);
  if (zmianaPola(pole, {"DPOCZ", "DKON"})) pokazOkres(StronaKlasyf::ParW, TblParW);
}

// ------------------------------------------------------------------ user groups

void TdtmKlasyFb::tblGrpParBeforePost(db::Dataset& ds) {
  db::Field& id = ds.fieldByName(QStringLiteral("ID_GRPPAR"));
  // Only an insert still holding the 0 from onNewRecord draws the next GEN_KX value; a number that
  // is set already is kept.
  if (ds.state() == db::DatasetState::Insert && id.asInteger() == 0)
    id.setValue(Util::NastepnaWartoscGeneratora(db_, QStringLiteral("GEN_KX")));
}

void TdtmKlasyFb::OdswiezGrupe() {
  // The group type picks the grid the window shows: D the income paragraphs and W the expenditure
  // ones. Any other type leaves the grid as it is.
  const QString typ = tblGrpPar.isActive() && !tblGrpPar.isEmpty() ? poleS(tblGrpPar, "TYP") : QString();
  if (Okno && Okno->Widoczne()) {
    if (typ == QLatin1String("D")) Okno->GridParNa(&TblParD);
    if (typ == QLatin1String("W")) Okno->GridParNa(&TblParW);
  }
  // Once any group has been shown, the group filter stays on, and both paragraph tables are
  // refiltered against the new current group.
  FiltrGrupy = true;
  TblParD.refilter();
  TblParW.refilter();
}

db::Dataset& TdtmKlasyFb::paragrafyGrupy() {
  // Any type other than D gives the expenditure table; the callers first make sure through
  // grupaMaRodzaj that it is D or W.
  return poleS(tblGrpPar, "TYP") == QLatin1String("D") ? static_cast<db::Dataset&>(TblParD) : TblParW;
}

namespace {
// The group operations run only on a current group of type D or W.
bool grupaMaRodzaj(db::Dataset& grupy) {
  if (!grupy.isActive() || grupy.isEmpty()) return false;
  const QString typ = poleS(grupy, "TYP");
  return typ == QLatin1String("D") || typ == QLatin1String("W");
}
}  // namespace

// Fills the candidate list with every version of the group type's paragraphs, the filtered-out
// ones included. The final refilter hides those already grouped or already in MemPar, so
// WczytajParagrafyGrupy has to run first for its members to be left out.
void TdtmKlasyFb::WczytajParagrafyWszystkie() {
  if (!grupaMaRodzaj(tblGrpPar)) return;
  db::Dataset& par = paragrafyGrupy();
  if (!MemParAll.isActive()) MemParAll.open();
  MemParAll.emptyTable();
  db::ControlsDisabled wstrzymane(par);
  const bool filtr = par.isFiltered();
  // The filter is turned off for the copy and restored afterwards, also when the copy throws.
  par.setFiltered(false);
  try {
    db::ControlsDisabled wstrzymaneAll(MemParAll);
    for (int r = 0; r < par.rowCount(); ++r) {
      MemParAll.append();
      for (int i = 0; i < MemParAll.fieldCount(); ++i) {
        db::Field& cel = MemParAll.field(i);
        // Calculated fields such as Tmp are not copied.
        if (cel.kind() != db::FieldKind::Data) continue;
        // copied by name; ID_GRPPAR is the one column spelt otherwise
        const db::Field* zr = par.findField(cel.name());
        if (zr) cel.setValue(par.valueAt(r, *zr));
      }
      MemParAll.post();
    }
  } catch (...) {
    par.setFiltered(filtr);
    throw;
  }
  par.setFiltered(filtr);
  MemParAll.refilter();
  MemParAll.first();
}

// Copies the rows the paragraph table currently lets through, which with the group filter on are
// the current group's members, into MemPar as live members with the group's ID.
void TdtmKlasyFb::WczytajParagrafyGrupy() {
  if (!grupaMaRodzaj(tblGrpPar)) return;
  db::Dataset& par = paragrafyGrupy();
  const QVariant grupa = tblGrpPar.fieldByName(QStringLiteral("ID_GRPPAR")).value();
  if (!MemPar.isActive()) MemPar.open();
  // Emptying drops any membership changes not saved by ZapiszGrupe.
  MemPar.emptyTable();
  db::ControlsDisabled wstrzymane(MemPar);
  for (int r = 0; r < par.rowCount(); ++r) {
    MemPar.append();
    for (const char* p : {"PAR", "HIST", "NAZWA", "UWAGI", "DPOCZ", "DKON"})
      MemPar.fieldByName(QLatin1String(p)).setValue(par.valueAt(r, par.fieldByName(QLatin1String(p))));
    MemPar.fieldByName(QStringLiteral("ID_GrpPar")).setValue(grupa);
    MemPar.fieldByName(QStringLiteral("bDel")).setValue(false);
    MemPar.post();
  }
}

// Moves the current candidate into the group. A member marked deleted is revived rather than added
// a second time, which is why MemPar's filter is off while it is searched.
void TdtmKlasyFb::DodajParagrafDoGrupy() {
  if (!grupaMaRodzaj(tblGrpPar) || !MemParAll.isActive() || MemParAll.isEmpty()) return;
  const QString par = poleS(MemParAll, "PAR");
  if (par.isEmpty()) return;
  if (!MemPar.isActive()) MemPar.open();
  MemPar.setFiltered(false);
  // the neighbour the list stays on once the paragraph has left it
  const int wiersz = MemParAll.currentRow();
  // The row after the current one, or the one before when the current row is last. With rows 0..4
  // and row 4 current this gives 3; with a single row it gives -1 and the list is not moved.
  const int sasiad = wiersz + 1 < MemParAll.rowCount() ? wiersz + 1 : wiersz - 1;
  QVariantList kluczSasiada;
  if (sasiad >= 0)
    kluczSasiada = {MemParAll.valueAt(sasiad, MemParAll.fieldByName(QStringLiteral("PAR"))),
                    MemParAll.valueAt(sasiad, MemParAll.fieldByName(QStringLiteral("HIST")))};
  const QVariant hist = MemParAll.fieldByName(QStringLiteral("HIST")).value();
  if (MemPar.locate(QStringLiteral("PAR;HIST"), {par, hist})) {
    MemPar.edit();
    MemPar.fieldByName(QStringLiteral("bDel")).setValue(false);
    MemPar.post();
  } else {
    MemPar.append();
    for (const char* p : {"PAR", "HIST", "NAZWA", "UWAGI", "DPOCZ", "DKON"})
      MemPar.fieldByName(QLatin1String(p)).setValue(MemParAll.fieldByName(QLatin1String(p)).value());
    MemPar.fieldByName(QStringLiteral("ID_GrpPar")).setValue(tblGrpPar.fieldByName(QStringLiteral("ID_GRPPAR")).value());
    MemPar.fieldByName(QStringLiteral("bDel")).setValue(false);
    MemPar.post();
  }
  // Refiltering drops the added paragraph from the candidates, because it is now a live member of
  // MemPar.
  MemParAll.refilter();
  if (!kluczSasiada.isEmpty()) MemParAll.locate(QStringLiteral("PAR;HIST"), kluczSasiada);
  // The filter comes back on so the member list again hides the rows marked deleted.
  MemPar.setFiltered(true);
}

// Writes the memberships of MemPar into the paragraph table of the group's type. A row marked
// deleted gets a null group and any other row the group's ID. Rows that no longer exist in the
// table are skipped. Everything is committed once at the end.
void TdtmKlasyFb::ZapiszGrupe() {
  if (!grupaMaRodzaj(tblGrpPar) || !MemPar.isActive()) return;
  db::Dataset& par = paragrafyGrupy();
  // The data source of the table being written, whose change handler is kept out of the loop.
  db::DataChangeLink& zrodlo = &par == &TblParD ? SrcParD : SrcParW;
  const bool filtr = par.isFiltered();
  try {
    {
      // the memberships are written as they are: no lock, checks or commit per row
      db::DetachedEvents bezZdarzen(par);
      // The handler is taken out of the source and put back by the guard, also when the loop
      // throws.
      const auto odlaczone = qScopeGuard([&zrodlo, f = std::exchange(zrodlo.onDataChange, nullptr)]() mutable { zrodlo.onDataChange = std::move(f); });
      db::ControlsDisabled wstrzymane(par);
      db::ControlsDisabled wstrzymaneMem(MemPar);
      par.setFiltered(false);
      MemPar.setFiltered(false);
      const db::Field& p = MemPar.fieldByName(QStringLiteral("PAR"));
      const db::Field& h = MemPar.fieldByName(QStringLiteral("HIST"));
      const db::Field& g = MemPar.fieldByName(QStringLiteral("ID_GrpPar"));
      const db::Field& d = MemPar.fieldByName(QStringLiteral("bDel"));
      for (int r = 0; r < MemPar.rowCount(); ++r) {
        // PAR is trimmed to match the stored code, as in the candidate filter.
        if (!par.locate(QStringLiteral("PAR;HIST"), {MemPar.valueAt(r, p).toString().trimmed(), MemPar.valueAt(r, h)}))
          continue;
        par.edit();
        par.fieldByName(QStringLiteral("ID_GRPPAR"))
            .setValue(MemPar.valueAt(r, d).toBool() ? QVariant() : MemPar.valueAt(r, g));
        par.post();
      }
    }
    db_.commit();
  } catch (...) {
    // the save is one transaction: nothing of it stays
    try {
      // The rollback undoes the rows already posted, the filters are restored, and the reopen
      // drops the posted values from the dataset before the error goes on.
      db_.rollback();
      par.setFiltered(filtr);
      MemPar.setFiltered(true);
      DmKlasyfb::OdswiezZbior(par);
    } catch (...) {
    }
    throw;
  }
  // Refiltering lets the group filter show the new membership.
  par.setFiltered(filtr);
  par.refilter();
  MemPar.setFiltered(true);
}

// Clears the group from all its member paragraphs and then deletes the group row; the paragraphs
// remain.
void TdtmKlasyFb::UsunGrupe() {
  if (!grupaMaRodzaj(tblGrpPar)) return;
  db::Dataset& par = paragrafyGrupy();
  const int grupa = tblGrpPar.fieldByName(QStringLiteral("ID_GRPPAR")).asInteger();
  const bool filtr = par.isFiltered();
  try {
    {
      db::DetachedEvents bezZdarzen(par);
      db::ControlsDisabled wstrzymane(par);
      par.setFiltered(false);
      const db::Field& fg = par.fieldByName(QStringLiteral("ID_GRPPAR"));
      const db::Field& fp = par.fieldByName(QStringLiteral("PAR"));
      const db::Field& fh = par.fieldByName(QStringLiteral("HIST"));
      // The members' keys are gathered before anything is changed, so that the locate and edit of
      // each row do not disturb a scan by row number.
      std::vector<QVariantList> czlonkowie;
      for (int r = 0; r < par.rowCount(); ++r)
        if (!par.valueAt(r, fg).isNull() && par.valueAt(r, fg).toInt() == grupa)
          czlonkowie.push_back({par.valueAt(r, fp), par.valueAt(r, fh)});
      for (const QVariantList& k : czlonkowie) {
        if (!par.locate(QStringLiteral("PAR;HIST"), k)) continue;
        par.edit();
        par.fieldByName(QStringLiteral("ID_GRPPAR")).clear();
        par.post();
      }
    }
    // The filter is restored before the delete, so the table shows its rows again as before.
    par.setFiltered(filtr);
    par.refilter();
    tblGrpPar.remove();  // its after-delete handler commits the whole
  } catch (...) {
    // the members keep their group when the group itself stays
    try {
      // The rollback also brings back the group of each member that was already cleared, and the
      // reopen shows them again.
      db_.rollback();
      par.setFiltered(filtr);
      DmKlasyfb::OdswiezZbior(par);
    } catch (...) {
    }
    throw;
  }
}
