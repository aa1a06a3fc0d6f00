/*
 * Builds and runs the SQL behind the unit assignment of one measure version. The two list
 * statements are assembled once in the constructor from shared column and filter text, kept as
 * separate lines. Before each open, przygotuj drops the filter lines whose text is empty and binds
 * IdMiernika, IdWersji and the remaining patterns, so those fields must be set before any list or
 * the header is opened. The assigning and removing methods write S_MIERNIKI_JB directly through
 * the connection and commit at once; the caller reopens the lists afterwards.
 */
#include "korvex/dictionaries/SMiernikiDane.h"

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace {

// The columns both lists show, from KX_S_JB jb.
const QString kKolumnyJB = QStringLiteral(
    "  jb.ID_JB, jb.KOD_JB, jb.TYP_JB, jb.SKROT, jb.NAZWA,\n"
    "  coalesce(jb.REGON, '') || coalesce(jb.REGON2, '') as REGON,\n"
    "  coalesce(jb.WK, '  ') || coalesce(jb.PK, '  ') || coalesce(jb.GK, '  ') || coalesce(jb.GT, ' ') || "
    "coalesce(jb.PT, ' ') as KOD_GUS,\n"
    "  jb.DPOCZ, jb.DKON\n");

// One line per filter: the upper-cased column in the Polish collation like the bound pattern.
const QString kLinieFiltrow = QStringLiteral(
    "  and upper(jb.KOD_JB collate PXW_PLK) like upper(cast(:F_KOD_JB as varchar(250) character set WIN1250) collate "
    "PXW_PLK) escape '\\' -- #KOD_JB\n"
    "  and upper(jb.TYP_JB collate PXW_PLK) like upper(cast(:F_TYP_JB as varchar(250) character set WIN1250) collate "
    "PXW_PLK) escape '\\' -- #TYP_JB\n"
    "  and upper(jb.SKROT collate PXW_PLK) like upper(cast(:F_SKROT as varchar(250) character set WIN1250) collate "
    "PXW_PLK) escape '\\' -- #SKROT\n"
    "  and upper(jb.NAZWA collate PXW_PLK) like upper(cast(:F_NAZWA as varchar(250) character set WIN1250) collate "
    "PXW_PLK) escape '\\' -- #NAZWA\n"
    "  and upper((coalesce(jb.REGON, '') || coalesce(jb.REGON2, '')) collate PXW_PLK) like upper(cast(:F_REGON as "
    "varchar(250) character set WIN1250) collate PXW_PLK) escape '\\' -- #REGON\n");

// Splits on line breaks and drops empty lines, so each element is one whole SQL line that the
// marker search in przygotuj can remove.
QStringList linie(const QString& tekst) { return tekst.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// A substring pattern for LIKE: the typed text matches itself, its % and _ included.
QString wzorzec(const QString& tekst) {
  QString t = tekst;
  // The backslash, the escape character named in the filter lines, is doubled first; doing it
  // after % and _ would double the backslashes just added. Example: 50%_a\b becomes %50\%\_a\\b%.
  t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
  t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
  return QLatin1Char('%') + t + QLatin1Char('%');
}

}  // namespace

// True only when all five texts are empty; a text of blanks counts as a filter here.
bool TFiltryJB::Puste() const {
  return FiltrKod.isEmpty() && FiltrTyp.isEmpty() && FiltrSkrot.isEmpty() && FiltrNazwa.isEmpty() &&
         FiltrRegon.isEmpty();
}

// The two list statements differ only in their source: the version's assignments joined to their
// units, or every unit left-joined to those assignments and kept where no assignment row exists.
// Both take the shared columns, the five marked filter lines and the same ordering; KOD_GUS pads
// each missing part with the blanks given in its coalesce.
TSMiernikiDane::TSMiernikiDane(db::Connection& db)
    : SMierniki(db),
      SMiernikiJB(db),
      SJBbezPrzypisanych(db),
      SMiernikiJbStrHolder(linie(QStringLiteral("select SMiernikiJB.ID,\n") + kKolumnyJB +
                                 QStringLiteral("from S_MIERNIKI_JB SMiernikiJB\n"
                                                "  left join KX_S_JB jb on jb.ID_JB = SMiernikiJB.ID_JB\n"
                                                "where SMiernikiJB.ID_MIERNIK = :ID_MIERNIK\n"
                                                "  and SMiernikiJB.ID_MHIST = :ID_MHIST\n") +
                                 kLinieFiltrow + QStringLiteral("order by jb.KOD_JB, jb.NAZWA\n"))),
      SJBbezPrzypisanychStrHolder(linie(QStringLiteral("select\n") + kKolumnyJB +
                                        QStringLiteral("from KX_S_JB jb\n"
                                                       "  left join S_MIERNIKI_JB SMiernikiJB on SMiernikiJB.ID_JB = "
                                                       "jb.ID_JB\n"
                                                       "    and SMiernikiJB.ID_MIERNIK = :ID_MIERNIK\n"
                                                       "    and SMiernikiJB.ID_MHIST = :ID_MHIST\n"
                                                       "where SMiernikiJB.ID is null\n") +
                                        kLinieFiltrow + QStringLiteral("order by jb.KOD_JB, jb.NAZWA\n"))),
      db_(db) {
  SMierniki.setName(QStringLiteral("SMierniki"));
  // The header statement is fixed; OtworzMiernik only rebinds its parameters.
  SMierniki.setSql(QStringLiteral(
      "select KOD, NAZWA, DATA_OD, DATA_DO from S_MIERNIKI where ID_MIERNIK = :ID_MIERNIK and ID_MHIST = :ID_MHIST"));
  SMiernikiJB.setName(QStringLiteral("SMiernikiJB"));
  // These key fields are the columns that OtworzPrzypisane, OtworzWolne and the dialog pass to
  // locate.
  SMiernikiJB.setKeyFields(QStringLiteral("ID"));
  SJBbezPrzypisanych.setName(QStringLiteral("SJBbezPrzypisanych"));
  SJBbezPrzypisanych.setKeyFields(QStringLiteral("ID_JB"));
}

// Uses the silent close so the destructor never lets a database error escape.
TSMiernikiDane::~TSMiernikiDane() { ZamknijZapytaniaCicho(); }

// Works on a copy of the stored lines, so a filter line removed now comes back once its text is
// filled in again.
void TSMiernikiDane::przygotuj(db::SqlQuery& q, const QStringList& tekst, const TFiltryJB& f) {
  QStringList l = tekst;
  const std::pair<const char*, const QString*> filtry[] = {{"KOD_JB", &f.FiltrKod},
                                                           {"TYP_JB", &f.FiltrTyp},
                                                           {"SKROT", &f.FiltrSkrot},
                                                           {"NAZWA", &f.FiltrNazwa},
                                                           {"REGON", &f.FiltrRegon}};
  // A line whose filter is empty is removed by its marker; an empty FiltrTyp drops the line ending
  // in #TYP_JB, so F_TYP_JB never appears in the SQL and is not bound below.
  for (const auto& [pole, wartosc] : filtry)
    if (wartosc->isEmpty()) Util::UsunLinieZawierajace(l, QStringLiteral("#") + QLatin1String(pole));
  // The query is closed before its SQL is replaced; opening is left to the caller.
  q.close();
  q.setSql(l.join(QLatin1Char('\n')));
  q.setParam(QStringLiteral("ID_MIERNIK"), IdMiernika);
  q.setParam(QStringLiteral("ID_MHIST"), IdWersji);
  for (const auto& [pole, wartosc] : filtry)
    if (!wartosc->isEmpty()) q.setParam(QStringLiteral("F_") + QLatin1String(pole), wzorzec(*wartosc));
}

void TSMiernikiDane::PrzygotujSQLPrzypisanych() { przygotuj(SMiernikiJB, SMiernikiJbStrHolder, FiltryPrzypisanych); }

void TSMiernikiDane::PrzygotujSQLWolnych() { przygotuj(SJBbezPrzypisanych, SJBbezPrzypisanychStrHolder, FiltryWolnych); }

void TSMiernikiDane::ZamknijZapytania() {
  SMierniki.close();
  SMiernikiJB.close();
  SJBbezPrzypisanych.close();
}

void TSMiernikiDane::ZamknijZapytaniaCicho() {
  // Closes the lists before the header, each in its own try, so a failure on one does not stop the
  // others.
  for (db::SqlQuery* q : {&SJBbezPrzypisanych, &SMiernikiJB, &SMierniki}) {
    try {
      q->close();
    } catch (...) {  // closing while the window goes away: nothing to tell
    }
  }
}

void TSMiernikiDane::OtworzMiernik() {
  SMierniki.close();
  SMierniki.setParam(QStringLiteral("ID_MIERNIK"), IdMiernika);
  SMierniki.setParam(QStringLiteral("ID_MHIST"), IdWersji);
  SMierniki.open();
}

void TSMiernikiDane::OtworzPrzypisane() {
  // The current key is kept only when the list is open and on a row; after reopening, the cursor
  // returns to it, or to the first row when that row is gone or filtered out.
  QVariant biezacy;
  if (SMiernikiJB.isActive() && SMiernikiJB.currentRow() >= 0)
    biezacy = SMiernikiJB.fieldByName(QStringLiteral("ID")).value();
  PrzygotujSQLPrzypisanych();
  SMiernikiJB.open();
  if (biezacy.isNull() || !SMiernikiJB.locate(QStringLiteral("ID"), biezacy)) SMiernikiJB.first();
}

void TSMiernikiDane::OtworzWolne() {
  QVariant biezacy;
  if (SJBbezPrzypisanych.isActive() && SJBbezPrzypisanych.currentRow() >= 0)
    biezacy = SJBbezPrzypisanych.fieldByName(QStringLiteral("ID_JB")).value();
  PrzygotujSQLWolnych();
  SJBbezPrzypisanych.open();
  if (biezacy.isNull() || !SJBbezPrzypisanych.locate(QStringLiteral("ID_JB"), biezacy)) SJBbezPrzypisanych.first();
}

qint64 TSMiernikiDane::PrzypiszJednostke(int idJB) {
  // Recorded even when the unit turns out to be assigned already.
  IdJednostki = idJB;
  const QVariantMap p{{QStringLiteral("ID_MIERNIK"), IdMiernika},
                      {QStringLiteral("ID_MHIST"), IdWersji},
                      {QStringLiteral("ID_JB"), idJB}};
  const QString znajdz = QStringLiteral(
      "select ID from S_MIERNIKI_JB where ID_MIERNIK = :ID_MIERNIK and ID_MHIST = :ID_MHIST and ID_JB = :ID_JB");
  // An existing assignment of this unit to this version is reused and nothing is written.
  const int jest = db_.value(QStringLiteral("select count(*) as ILOSC from S_MIERNIKI_JB where ID_MIERNIK = "
                                            ":ID_MIERNIK and ID_MHIST = :ID_MHIST and ID_JB = :ID_JB"),
                             p)
                       .toInt();
  if (jest > 0) {
    IdPrzypisania = db_.value(znajdz, p).toLongLong();
    return IdPrzypisania;
  }
  // The key is drawn from GEN_MIERNIKI before the insert so it can be returned without reading it
  // back.
  const qint64 id = db_.value(QStringLiteral("select gen_id(GEN_MIERNIKI, 1) as ID from RDB$DATABASE")).toLongLong();
  QVariantMap w = p;
  w.insert(QStringLiteral("ID"), id);
  try {
    db_.execute(QStringLiteral("insert into S_MIERNIKI_JB (ID, ID_MIERNIK, ID_MHIST, ID_JB) values (:ID, :ID_MIERNIK, "
                               ":ID_MHIST, :ID_JB)"),
                w);
    db_.commit();
    IdPrzypisania = id;
  } catch (const db::DbError& e) {
    // assigned by another workstation between the count and the insert: that assignment stands
    if (!e.isUniqueViolation()) throw;
    // Any other database error was rethrown above; here the failed insert is rolled back and the
    // key of the row that already exists is read.
    db_.rollback();
    IdPrzypisania = db_.value(znajdz, p).toLongLong();
  }
  return IdPrzypisania;
}

int TSMiernikiDane::PrzypiszWszystkie() {
  // One statement inserts every unit lacking an assignment to this version, each with 0 as ID,
  // unlike the generator key used by PrzypiszJednostke. The lambda ends the statement before the
  // commit. Filters take no part, so units hidden in the free list are assigned too.
  const qint64 n = [&] {
    db::Statement st(db_, QStringLiteral("insert into S_MIERNIKI_JB (ID, ID_MIERNIK, ID_MHIST, ID_JB)\n"
                                         "select 0, :ID_MIERNIK, :ID_MHIST, jb.ID_JB from KX_S_JB jb\n"
                                         "where not exists (select 1 from S_MIERNIKI_JB x where x.ID_MIERNIK = "
                                         ":ID_MIERNIK and x.ID_MHIST = :ID_MHIST and x.ID_JB = jb.ID_JB)\n"
                                         "order by jb.ID_JB"));
    st.setParams({{QStringLiteral("ID_MIERNIK"), IdMiernika}, {QStringLiteral("ID_MHIST"), IdWersji}});
    st.execute();
    return st.rowsAffected();
  }();
  db_.commit();
  return int(n);
}

void TSMiernikiDane::UsunPrzypisanie(qint64 id) {
  // An ID already deleted elsewhere deletes no row and raises no error; the commit still runs.
  db_.execute(QStringLiteral("delete from S_MIERNIKI_JB\nwhere\n  ID = :ID"), {{QStringLiteral("ID"), id}});
  db_.commit();
}

void TSMiernikiDane::UsunWszystkie() {
  // Removes every assignment of the version, including those hidden by the upper list's filter.
  db_.execute(QStringLiteral("delete from S_MIERNIKI_JB where ID_MIERNIK = :ID_MIERNIK and ID_MHIST = :ID_MHIST"),
              {{QStringLiteral("ID_MIERNIK"), IdMiernika}, {QStringLiteral("ID_MHIST"), IdWersji}});
  db_.commit();
}
