/*
 * Backs the dictionary of document types: a master query over FK_S_DOKUMENTY with detail queries
 * for subtypes, fields, the fields' enum values, parent and child links, booking schemes and a
 * hierarchy view, plus read-only lookups. UstawPolaczenie must run first, since it creates every
 * query and wires their events; Otworz then opens them, lookups and master before details. Row
 * events drop blank rows and fill keys of new ones, and after posts and deletes OdswiezWszystko
 * refreshes the open queries and tells the listener sluchacz_ whether the dictionary is empty,
 * whether the current type has a CRU contract code and how the current field may be edited. When a
 * type gains a CRU contract code, its documents in the module's period that lack a CRU number get
 * one from TCRUautonumer once the user confirms.
 */
#include "zaangazowanie/dictionaries/DataSDokumenty.h"

#include <QApplication>
#include <QCursor>

#include "common/PleaseWait2Frm.h"
#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/dictionaries/CRUautonumer.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/FmZaangazowanieProcedury.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

// PustySlownik treats a dictionary holding just one type whose trimmed KOD equals this word as
// empty.
const QString kNieokreslony = QStringLiteral("NIEOKRESLONY");
const QString kTytulCru = QStringLiteral("Operacja nadania dokumentom brakujących numerów CRU");
const QString kWstepCru = QStringLiteral(
    "Brak numeru CRU w dokumentach wystąpi wtedy, gdy w jednostkach wprowadzono dokumenty typu nie "
    "będącego umową CRU, a następnie dla tego typu dokumentu określono kod umowy CRU oraz maskę numeru CRU.");

// A null field and one holding only whitespace both count as blank; the beforePost rules below use
// this to drop rows the user left empty.
bool polePusteTypu(const db::Field& f) { return f.isNull() || f.asString().trimmed().isEmpty(); }

// Builds a named query with no update target; each caller then makes it read-only, gives it an
// update table or an update object.
std::unique_ptr<db::SqlQuery> zapytanieTypow(db::Connection& c, const QString& nazwa, const QString& sql) {
  auto q = std::make_unique<db::SqlQuery>(c);
  q->setName(nazwa);
  q->setSql(sql);
  return q;
}

// A detail of the master (its parameter :ID) stored in the table by its key ID.
std::unique_ptr<db::SqlQuery> szczegolTypu(db::Connection& c, const QString& nazwa, const QString& sql, const QString& tabela,
                                       db::Dataset* master) {
  // The update table is keyed by ID, so edited rows of the detail are written back to that table
  // by their ID.
  auto q = zapytanieTypow(c, nazwa, sql);
  q->setUpdateTable(tabela, "ID");
  q->setKeyFields("ID");
  q->setMasterSource(master);
  return q;
}

// Links of the hierarchy, stored keyed by their old pair.
std::unique_ptr<db::SqlQuery> powiazania(db::Connection& c, const QString& nazwa, const QString& sql, db::UpdateSql& zapis,
                                         db::Dataset* master) {
  // FK_S_DOK_TREE rows have no ID of their own, so a modify may change both columns and still find
  // the row by the values it had before.
  zapis.insertSql = "insert into FK_S_DOK_TREE (ID_PARENT, ID_CHILD) values (:ID_PARENT, :ID_CHILD)";
  zapis.modifySql =
      "update FK_S_DOK_TREE set ID_PARENT = :ID_PARENT, ID_CHILD = :ID_CHILD "
      "where ID_PARENT = :OLD_ID_PARENT and ID_CHILD = :OLD_ID_CHILD";
  zapis.deleteSql = "delete from FK_S_DOK_TREE where ID_PARENT = :OLD_ID_PARENT and ID_CHILD = :OLD_ID_CHILD";
  auto q = zapytanieTypow(c, nazwa, sql);
  q->setUpdateObject(&zapis);
  // Only the hierarchy query is built without a master; it gets neither key fields nor a master
  // link and is driven by its own :ID_TYPU parameter.
  if (master) {
    q->setKeyFields("ID_PARENT;ID_CHILD");
    q->setMasterSource(master);
  }
  return q;
}

// Runs a statement with parameters on the module's connection.
void wykonajDlaTypow(db::Connection& c, const QString& sql, const QVariantMap& parametry) {
  db::Statement st(c, sql);
  st.setParams(parametry);
  st.execute();
}

}  // namespace

// The year and month are kept only for the date range used when missing CRU numbers are assigned.
std::unique_ptr<IDataSDokumenty> UtworzDataSDokumenty(int rok, int miesiac) {
  return std::make_unique<TDataSDokumenty>(rok, miesiac);
}

// No query exists until UstawPolaczenie runs.
TDataSDokumenty::TDataSDokumenty(int rok, int miesiac) : rok_(rok), miesiac_(miesiac) {}

TDataSDokumenty::~TDataSDokumenty() {
  // pending edits are kept, as the dictionary window promises; nothing may escape here
  for (auto* q : {QueryDok.get(), QuerySPodtypy.get(), QueryPola.get(), QueryEnum.get(), QueryParents.get(),
                  QueryChildren.get(), QueryKsiegowanie.get(), QueryDokHierarchia.get()}) {
    // A null query means UstawPolaczenie never ran; the destructor swallows every error, since it
    // must not throw.
    if (!q) continue;
    try {
      if (q->isActive() && q->isEditing()) q->post();
    } catch (...) {
    }
  }
  for (auto* q : {QueryDokHierarchia.get(), QueryHierarchLookup.get(), QueryKsiegowanie.get(), QueryChildLookup.get(),
                  QueryParentLookup.get(), QueryChildren.get(), QueryParents.get(), QueryEnum.get(), QueryPola.get(),
                  QuerySPodtypy.get(), QueryDok.get(), QueryPoziomy.get(), QueryBoolean.get(), QueryTypyDanych.get()}) {
    if (!q) continue;
    try {
      // Events are detached before closing, so a close cannot fire the handlers wired in
      // UstawPolaczenie, which reach into other queries that may already be closed.
      q->detachEvents();
      q->close();
    } catch (...) {
    }
  }
}

void TDataSDokumenty::UstawPolaczenie(db::Connection& c) {
  // Later statements, deletes and CRU assignment reach the connection through this pointer, so the
  // connection must outlive the module.
  polaczenie_ = &c;
  QueryTypyDanych = zapytanieTypow(c, "QueryTypyDanych", "select ID, NAZWA from FK_S_TYPY_DANYCH order by ID");
  QueryTypyDanych->setReadOnly(true);
  QueryBoolean = zapytanieTypow(c, "QueryBoolean", "select ID, NAZWA from FK_S_BOOLEAN");
  QueryBoolean->setReadOnly(true);
  QueryPoziomy = zapytanieTypow(c, "QueryPoziomy", "select ID, KOD, NAZWA from FK_S_POZIOMY order by ID");
  QueryPoziomy->setReadOnly(true);

  // The left join brings each type's CRU counter by contract code; LICZNIK_CRU is null when no
  // counter row exists, and since only FK_S_DOKUMENTY is the update table the counter is never
  // written from here.
  QueryDok = zapytanieTypow(c, "QueryDok",
                       "select D.ID, D.KOD, D.NAZWA, D.OPIS, D.PRZEPLYW, D.ID_S_POZIOMY, D.CZY_SAMODZIELNY, D.CZY_RATY, "
                       "D.CZY_MENU, D.ZAANGAZOWANIE, D.FORMULARZ, D.CZY_CPV, D.KOD_UMOWY_CRU, D.MASKA_NUMERU_CRU, "
                       "L.LICZNIK_CRU from FK_S_DOKUMENTY D "
                       "left join FK_LICZNIKI_UMOW_CRU L on L.KOD_UMOWY_CRU = D.KOD_UMOWY_CRU order by D.KOD");
  QueryDok->setUpdateTable("FK_S_DOKUMENTY", "ID");
  QueryDok->setKeyFields("ID");
  // the words the grids show and pick for the keys
  StronyZaangazowania = std::make_unique<db::MemTable>();
  StronyZaangazowania->addField("ID", db::FieldType::String, 2);
  StronyZaangazowania->open();
  for (const char* strona : {"Ma", "Wn", "--"}) StronyZaangazowania->appendRecord({QString::fromLatin1(strona)});
  // Each flag column gets a lookup named with the suffix _S, e.g. CZY_RATY shows its FK_S_BOOLEAN
  // name through CZY_RATY_S.
  QueryDok->addLookupField("POZIOM", db::FieldType::String, 250, "ID_S_POZIOMY", QueryPoziomy.get(), "ID", "NAZWA");
  for (const char* flaga : {"CZY_SAMODZIELNY", "CZY_RATY", "CZY_MENU", "CZY_CPV"})
    QueryDok->addLookupField(QString::fromLatin1(flaga) + "_S", db::FieldType::String, 5, QString::fromLatin1(flaga),
                             QueryBoolean.get(), "ID", "NAZWA");
  // Key and shown value are the same field, so ZAANGAZOWANIE_S shows the stored side itself and
  // can only pick one of the three rows.
  QueryDok->addLookupField("ZAANGAZOWANIE_S", db::FieldType::String, 2, "ZAANGAZOWANIE", StronyZaangazowania.get(), "ID",
                           "ID");

  QuerySPodtypy = szczegolTypu(c, "QuerySPodtypy",
                           "select ID, ID_S_DOKUMENTY, KOD, NAZWA from FK_S_PODTYPY where ID_S_DOKUMENTY = :ID "
                           "order by ID_S_DOKUMENTY, KOD",
                           "FK_S_PODTYPY", QueryDok.get());
  QueryPola = szczegolTypu(c, "QueryPola",
                       "select ID, ID_S_DOKUMENTY, KOD, NAZWA, TYP_DANYCH from FK_S_POZYCJE where ID_S_DOKUMENTY = :ID "
                       "order by ID_S_DOKUMENTY, KOD",
                       "FK_S_POZYCJE", QueryDok.get());
  QueryPola->addLookupField("TYP_DANYCH_S", db::FieldType::String, 15, "TYP_DANYCH", QueryTypyDanych.get(), "ID", "NAZWA");
  // The enum values follow the current field, not the type, so they sit two levels under QueryDok.
  QueryEnum = szczegolTypu(c, "QueryEnum",
                       "select ID, ID_S_POZYCJE, VAL_INT, VAL_STR from FK_S_POZYCJE_ENUM where ID_S_POZYCJE = :ID "
                       "order by ID_S_POZYCJE, VAL_STR",
                       "FK_S_POZYCJE_ENUM", QueryPola.get());
  // Parents lists links where the current type is the child and shows each parent's name;
  // QueryChildren below is the mirror, and each keeps its own UpdateSql member.
  QueryParents = powiazania(c, "QueryParents",
                            "select T.ID_PARENT, T.ID_CHILD, D.NAZWA from FK_S_DOK_TREE T "
                            "join FK_S_DOKUMENTY D on D.ID = T.ID_PARENT where T.ID_CHILD = :ID order by D.KOD",
                            updParents_, QueryDok.get());
  QueryChildren = powiazania(c, "QueryChildren",
                             "select T.ID_PARENT, T.ID_CHILD, D.NAZWA from FK_S_DOK_TREE T "
                             "join FK_S_DOKUMENTY D on D.ID = T.ID_CHILD where T.ID_PARENT = :ID order by D.KOD",
                             updChildren_, QueryDok.get());

  // Candidates are types one level above (:POZIOM - 1) or below (:POZIOM + 1) the current one;
  // OdswiezKandydatow passes -100 when the type has no level, so the queries look for levels -101
  // and -99.
  QueryParentLookup = zapytanieTypow(c, "QueryParentLookup",
                                "select ID, KOD, NAZWA from FK_S_DOKUMENTY where ID_S_POZIOMY = :POZIOM - 1 order by KOD");
  QueryParentLookup->setReadOnly(true);
  QueryChildLookup = zapytanieTypow(c, "QueryChildLookup",
                               "select ID, KOD, NAZWA from FK_S_DOKUMENTY where ID_S_POZIOMY = :POZIOM + 1 order by KOD");
  QueryChildLookup->setReadOnly(true);

  QueryKsiegowanie = szczegolTypu(c, "QueryKsiegowanie",
                              "select ID, ID_S_DOKUMENTY, KONTO_WN, KONTO_MA from FK_SCHEMATY_KSIEGOWANIA "
                              "where ID_S_DOKUMENTY = :ID order by ID",
                              "FK_SCHEMATY_KSIEGOWANIA", QueryDok.get());

  // The first branch yields a root row for the current type with ID_PARENT 0; the union adds every
  // link of the tree, not only those under that type.
  QueryDokHierarchia = powiazania(c, "QueryDokHierarchia",
                                  "select 0 as ID_PARENT, D.ID as ID_CHILD, D.NAZWA from FK_S_DOKUMENTY D where D.ID = :ID_TYPU "
                                  "union all select T.ID_PARENT, T.ID_CHILD, D.NAZWA from FK_S_DOK_TREE T "
                                  "join FK_S_DOKUMENTY D on D.ID = T.ID_CHILD",
                                  updTree_, nullptr);
  // Lists the types one level below :ID_CHILD that are not yet its children, so a link cannot be
  // added twice from here.
  QueryHierarchLookup = zapytanieTypow(c, "QueryHierarchLookup",
                                  "select D.ID, D.KOD, D.NAZWA from FK_S_DOKUMENTY D "
                                  "where D.ID_S_POZIOMY = (select P.ID_S_POZIOMY + 1 from FK_S_DOKUMENTY P where P.ID = :ID_CHILD) "
                                  "and not exists (select 1 from FK_S_DOK_TREE T where T.ID_PARENT = :ID_CHILD and T.ID_CHILD = D.ID) "
                                  "order by D.KOD");
  QueryHierarchLookup->setReadOnly(true);

  // rules of the datasets
  QueryDok->onNewRecord = [](db::Dataset& d) {
    // A new type starts with ID 0 and an empty-string CRU code instead of null.
    d.fieldByName("ID").setValue(0);
    d.fieldByName("KOD_UMOWY_CRU").setValue(QString());
  };
  QueryDok->beforeEdit = [this](db::Dataset& d) {
    // The code held before the edit lets QueryDokAfterPost tell whether this post gave the type
    // its first CRU code.
    kodCruPrzedEdycja_ = d.fieldByName("KOD_UMOWY_CRU").asString().trimmed();
    zapamietanoKodCru_ = true;
  };
  QueryDok->beforePost = [this](db::Dataset& d) { QueryDokBeforePost(d); };
  QueryDok->afterPost = [this](db::Dataset& d) { QueryDokAfterPost(d); };
  QueryDok->afterScroll = [this](db::Dataset& d) { QueryDokAfterScroll(d); };
  QueryDok->afterOpen = [this](db::Dataset&) { ZglosPustySlownik(); };
  QueryDok->afterRefresh = [this](db::Dataset&) { ZglosPustySlownik(); };
  // A deleted type takes its details with it, so everything is refreshed as well as the
  // empty-dictionary state.
  QueryDok->afterDelete = [this](db::Dataset&) {
    ZglosPustySlownik();
    OdswiezWszystko();
  };

  auto nowyWiersz = [this](db::Dataset& d) {
    // New subtypes, fields and booking rows point at the current type's ID.
    d.fieldByName("ID").setValue(0);
    d.fieldByName("ID_S_DOKUMENTY").setValue(IdTypu());
  };
  QueryPola->onNewRecord = nowyWiersz;
  QuerySPodtypy->onNewRecord = nowyWiersz;
  QueryKsiegowanie->onNewRecord = nowyWiersz;
  QueryEnum->onNewRecord = [this](db::Dataset& d) {
    d.fieldByName("ID").setValue(0);
    d.fieldByName("ID_S_POZYCJE").setValue(QueryPola->fieldByName("ID").value());
    // VAL_INT takes the row count at the time the new value is set up, so values are numbered in
    // the order they are added.
    d.fieldByName("VAL_INT").setValue(d.recordCount());
  };
  QueryParents->onNewRecord = [this](db::Dataset& d) {
    db::Field& dziecko = d.fieldByName("ID_CHILD");
    // A child already chosen (non-null and non-zero) is kept; otherwise the link is made to the
    // current type.
    if (dziecko.isNull() || dziecko.asLargeInt() == 0) dziecko.setValue(IdTypu());
  };
  QueryChildren->onNewRecord = [this](db::Dataset& d) { d.fieldByName("ID_PARENT").setValue(IdTypu()); };
  QueryDokHierarchia->beforeInsert = [this](db::Dataset& d) {
    // Remembers the node under which the new link is being added; an empty hierarchy leaves it
    // null, which UstawRodzicaWHierarchii replaces by the current type.
    wezelHierarchii_ = d.isEmpty() ? QVariant() : d.fieldByName("ID_CHILD").value();
  };

  QueryPola->beforePost = [this](db::Dataset& d) { QueryPolaBeforePost(d); };
  QuerySPodtypy->beforePost = [](db::Dataset& d) {
    // A subtype with neither code nor name is discarded: cancel drops the row and SilentAbort
    // stops the post.
    if (polePusteTypu(d.fieldByName("KOD")) && polePusteTypu(d.fieldByName("NAZWA"))) {
      d.cancel();
      throw SilentAbort();
    }
  };
  QueryEnum->beforePost = [](db::Dataset& d) {
    if (polePusteTypu(d.fieldByName("VAL_STR"))) {
      d.cancel();
      throw SilentAbort();
    }
  };
  QueryKsiegowanie->beforePost = [this](db::Dataset& d) { QueryKsiegowanieBeforePost(d); };

  // Changes to fields or links refresh all queries, since the other types' link lists and the
  // lookups depend on them.
  auto poZmianie = [this](db::Dataset&) { OdswiezWszystko(); };
  QueryPola->afterPost = poZmianie;
  QueryPola->afterDelete = poZmianie;
  QueryParents->afterPost = poZmianie;
  QueryParents->afterDelete = poZmianie;
  QueryChildren->afterPost = poZmianie;
  QueryChildren->afterDelete = poZmianie;
  // Scrolling or opening the fields reports again whether the current field's values may be
  // edited.
  QueryPola->afterScroll = [this](db::Dataset&) { ZglosTypDanych(); };
  QueryPola->afterOpen = [this](db::Dataset&) { ZglosTypDanych(); };
}

void TDataSDokumenty::Otworz() {
  try {
    // Lookups open before QueryDok so its lookup fields resolve, and the master before its
    // details; any error goes to Util::OznaczBlad and is not rethrown.
    QueryTypyDanych->open();
    QueryBoolean->open();
    QueryPoziomy->open();
    QueryDok->open();
    OdswiezKandydatow();
    for (auto* q : {QuerySPodtypy.get(), QueryPola.get(), QueryEnum.get(), QueryParents.get(), QueryChildren.get(),
                    QueryKsiegowanie.get()})
      q->open();
    // The TYP_DANYCH handler is attached here, after the fields query is open, so changing a
    // field's type reports at once.
    QueryPola->fieldByName("TYP_DANYCH").onChange = [this](db::Field&) { ZglosTypDanych(); };
    OtworzHierarchie();
    // Runs the scroll handler by hand so the listener, candidates and hierarchy match the first
    // type right after opening.
    QueryDokAfterScroll(*QueryDok);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataSDokumenty.Otworz"));
  }
}

QVariant TDataSDokumenty::IdTypu() const {
  // Null when the master is closed or empty; callers turn null into -1 or -100 parameters or
  // return early.
  if (!QueryDok->isActive() || QueryDok->isEmpty()) return QVariant();
  return QueryDok->fieldByName("ID").value();
}

bool TDataSDokumenty::PustySlownik(db::Dataset& typy) {
  if (typy.isEmpty()) return true;
  // With exactly one row, the check is its trimmed KOD, e.g. "NIEOKRESLONY " counts as empty; two
  // or more rows never do.
  if (typy.recordCount() != 1) return false;
  return typy.valueAt(0, typy.fieldByName("KOD")).toString().trimmed() == kNieokreslony;
}

void TDataSDokumenty::ZglosPustySlownik() {
  if (sluchacz_) sluchacz_->UstawPustySlownik(PustySlownik(*QueryDok));
}

void TDataSDokumenty::ZglosTypDanych() {
  if (!sluchacz_) return;
  // Value editing is allowed only for an open, non-empty fields query whose current TYP_DANYCH is
  // set and equals 3.
  const bool lista = QueryPola->isActive() && !QueryPola->isEmpty() &&
                     !QueryPola->fieldByName("TYP_DANYCH").isNull() && QueryPola->fieldByName("TYP_DANYCH").asInteger() == 3;
  sluchacz_->UstawEdycjeWartosci(lista);
}

void TDataSDokumenty::QueryDokBeforePost(db::Dataset& d) {
  try {
    // A row whose code, name, level and three flags are all blank is discarded silently, like the
    // detail rows.
    if (polePusteTypu(d.fieldByName("KOD")) && polePusteTypu(d.fieldByName("NAZWA")) && d.fieldByName("ID_S_POZIOMY").isNull() &&
        polePusteTypu(d.fieldByName("CZY_SAMODZIELNY")) && polePusteTypu(d.fieldByName("CZY_RATY")) && polePusteTypu(d.fieldByName("CZY_MENU"))) {
      d.cancel();
      throw SilentAbort();
    }
    // A null CRU code is stored as an empty string, matching what onNewRecord sets.
    if (d.fieldByName("KOD_UMOWY_CRU").isNull()) d.fieldByName("KOD_UMOWY_CRU").setValue(QString());
    const QString maska = d.fieldByName("MASKA_NUMERU_CRU").asString();
    if (!maska.trimmed().isEmpty()) {
      // The check is case-insensitive through toUpper, so a mask such as "CRU/^Licznik" passes and
      // one with no counter token is refused.
      if (!maska.toUpper().contains(QStringLiteral("^LICZNIK"))) {
        gui::messageBox().show(QStringLiteral("Brak licznika w masce numeru CRU!"), QStringLiteral(" BŁĄD "));
        throw SilentAbort();
      }
      // A trial number with today's date exercises the mask without reserving a counter;
      // SilentAbort is rethrown so the post stops, other errors go to Util::OznaczBlad.
      TCRUautonumer probny(*polaczenie_);
      probny.UstawDate(QDate::currentDate());
      probny.UstawMaske(maska);
      probny.Podglad();  // an error of the mask stops the save with its message
    }
  } catch (const SilentAbort&) {
    throw;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataSDokumenty.QueryDokBeforePost"));
  }
}

void TDataSDokumenty::QueryDokAfterPost(db::Dataset& d) {
  const QString kod = d.fieldByName("KOD_UMOWY_CRU").asString().trimmed();
  // Only a change from no code to some code counts: "" to "U1" assigns numbers, "U1" to "U2" does
  // not; the flag is cleared so a later post without beforeEdit cannot reuse the stale code.
  const bool nowyKod = zapamietanoKodCru_ && kodCruPrzedEdycja_.isEmpty() && !kod.isEmpty();
  zapamietanoKodCru_ = false;
  if (nowyKod) NadajBrakujaceNumeryCRU(nullptr);
  OdswiezWszystko();
  ZglosPustySlownik();
}

void TDataSDokumenty::QueryDokAfterScroll(db::Dataset& d) {
  // While OdswiezWszystko refreshes QueryDok this handler does nothing; OdswiezWszystko does the
  // same work itself once the refresh ends.
  if (odswiezanie_) return;
  if (sluchacz_) sluchacz_->UstawTypCRU(!d.isEmpty() && !d.fieldByName("KOD_UMOWY_CRU").asString().trimmed().isEmpty());
  // A new type starts on its first field, then its link candidates and hierarchy are reloaded for
  // it.
  if (QueryPola->isActive()) QueryPola->first();
  OdswiezKandydatow();
  OtworzHierarchie();
}

void TDataSDokumenty::QueryPolaBeforePost(db::Dataset& d) {
  db::Field& typ = d.fieldByName("TYP_DANYCH");
  // A field with no code, no name and no data type is discarded; otherwise a missing data type is
  // stored as 0.
  if (polePusteTypu(d.fieldByName("KOD")) && polePusteTypu(d.fieldByName("NAZWA")) && typ.isNull()) {
    d.cancel();
    throw SilentAbort();
  }
  if (typ.isNull()) typ.setValue(0);
}

void TDataSDokumenty::QueryKsiegowanieBeforePost(db::Dataset& d) {
  const bool brakWn = polePusteTypu(d.fieldByName("KONTO_WN"));
  const bool brakMa = polePusteTypu(d.fieldByName("KONTO_MA"));
  if (brakWn && brakMa) {
    d.cancel();
    throw SilentAbort();
  }
  // With one account given, the message is shown and the post stopped without cancel, so the row
  // stays open with what the user typed.
  if (brakWn || brakMa) {
    DlgBox::Komunikat(QStringLiteral("Każde księgowanie musi zostać dokonane na dwóch kontach:\r\n"
                                     " - na jednym koncie po stronie Wn,\r\n - na drugim koncie po stronie Ma."),
                      QStringLiteral(" INFORMACJA "), DlgBox::OK, 2, 2, 500, 400);
    throw SilentAbort();
  }
}

void TDataSDokumenty::OdswiezKandydatow() {
  const QVariant poziom = QueryDok->isEmpty() ? QVariant() : QueryDok->fieldByName("ID_S_POZIOMY").value();
  for (auto* q : {QueryParentLookup.get(), QueryChildLookup.get()}) {
    q->close();
    // A type without a level gets -100 instead of null for the candidate queries.
    q->setParam("POZIOM", poziom.isNull() ? QVariant(-100) : poziom);
    q->open();
  }
}

void TDataSDokumenty::OtworzHierarchie() {
  QueryDokHierarchia->close();
  // With no current type, -1 is passed to both hierarchy queries.
  QueryDokHierarchia->setParam("ID_TYPU", IdTypu().isNull() ? QVariant(-1) : IdTypu());
  QueryDokHierarchia->open();
  QueryHierarchLookup->close();
  QueryHierarchLookup->setParam("ID_CHILD", IdTypu().isNull() ? QVariant(-1) : IdTypu());
  QueryHierarchLookup->open();
}

void TDataSDokumenty::OdswiezWszystko() {
  // The flag blocks re-entry from events fired by the refreshes and silences QueryDokAfterScroll;
  // it is cleared on both paths before the follow-up steps.
  if (odswiezanie_) return;
  odswiezanie_ = true;
  try {
    // Queries in edit are skipped so a refresh cannot drop what the user is typing.
    for (auto* q : {QueryDok.get(), QueryPola.get(), QueryEnum.get(), QueryParents.get(), QueryChildren.get(),
                    QuerySPodtypy.get(), QueryKsiegowanie.get()})
      if (q->isActive() && !q->isEditing()) q->refresh();
    odswiezanie_ = false;
  } catch (...) {
    odswiezanie_ = false;
    Util::OznaczBlad(QStringLiteral("TDataSDokumenty.OdswiezWszystko"));
  }
  // Candidates, hierarchy and listener are updated even after a failed refresh.
  OdswiezKandydatow();
  OtworzHierarchie();
  if (sluchacz_ && !QueryDok->isEmpty())
    sluchacz_->UstawTypCRU(!QueryDok->fieldByName("KOD_UMOWY_CRU").asString().trimmed().isEmpty());
  ZglosTypDanych();
}

bool TDataSDokumenty::TypNieuzywany() {
  if (IdTypu().isNull()) return true;
  db::Statement st(*polaczenie_, "select count(ID) from FK_DOKUMENTY where ID_S_DOKUMENTY = :ID");
  st.setParam("ID", IdTypu());
  st.execute();
  // True when there is no current type or no document in FK_DOKUMENTY uses it; an empty result
  // also counts as unused.
  return !st.next() || st.value(0).toLongLong() == 0;
}

void TDataSDokumenty::PrzejdzDoNadrzednego() {
  // Moves the master to the selected parent; QueryDokAfterScroll then reloads everything for it.
  // PrzejdzDoPodrzednego does the same for a child.
  if (!QueryParents->isEmpty()) QueryDok->locate("ID", QueryParents->fieldByName("ID_PARENT").value());
}

void TDataSDokumenty::PrzejdzDoPodrzednego() {
  if (!QueryChildren->isEmpty()) QueryDok->locate("ID", QueryChildren->fieldByName("ID_CHILD").value());
}

void TDataSDokumenty::UstawRodzicaWHierarchii(bool pustaHierarchia) {
  // The new link hangs under the current type when the hierarchy is empty or no node was
  // remembered, else under the node held by beforeInsert.
  const QVariant rodzic = pustaHierarchia || wezelHierarchii_.isNull() ? IdTypu() : wezelHierarchii_;
  if (QueryDokHierarchia->isEditing()) QueryDokHierarchia->fieldByName("ID_PARENT").setValue(rodzic);
  QueryHierarchLookup->close();
  // Reopening the lookup for that parent offers only its next-level types not yet linked to it.
  QueryHierarchLookup->setParam("ID_CHILD", rodzic.isNull() ? QVariant(-1) : rodzic);
  QueryHierarchLookup->open();
}

QStringList TDataSDokumenty::ListaWartosci() {
  QStringList lista;
  // Reads VAL_STR of every row by index, then returns the query to its first row.
  for (int i = 0; i < QueryEnum->rowCount(); ++i) lista << QueryEnum->valueAt(i, QueryEnum->fieldByName("VAL_STR")).toString();
  if (QueryEnum->isActive()) QueryEnum->first();
  return lista;
}

void TDataSDokumenty::UsunTyp() {
  const QVariant id = IdTypu();
  if (id.isNull()) return;
  try {
    Rejestr::JednaTransakcja(*polaczenie_, [&] {
      const QVariantMap p{{"ID", id}};
      // Enum values go before fields because their delete selects the type's fields; links are
      // removed in both directions; the type row goes last. All run inside
      // Rejestr::JednaTransakcja, and an error is reported before the refresh.
      wykonajDlaTypow(*polaczenie_, "delete from FK_S_PODTYPY where ID_S_DOKUMENTY = :ID", p);
      wykonajDlaTypow(*polaczenie_,
              "delete from FK_S_POZYCJE_ENUM where ID_S_POZYCJE in (select ID from FK_S_POZYCJE where ID_S_DOKUMENTY = :ID)", p);
      wykonajDlaTypow(*polaczenie_, "delete from FK_S_POZYCJE where ID_S_DOKUMENTY = :ID", p);
      wykonajDlaTypow(*polaczenie_, "delete from FK_S_DOK_TREE where ID_CHILD = :ID or ID_PARENT = :ID", p);
      // the type's booking schemes would be left without a type
      wykonajDlaTypow(*polaczenie_, "delete from FK_SCHEMATY_KSIEGOWANIA where ID_S_DOKUMENTY = :ID", p);
      wykonajDlaTypow(*polaczenie_, "delete from FK_S_DOKUMENTY where ID = :ID", p);
    });
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataSDokumenty.UsunTyp"));
  }
  OdswiezWszystko();
  ZglosPustySlownik();
}

void TDataSDokumenty::UsunPole() {
  if (QueryPola->isEmpty()) return;
  const QVariant id = QueryPola->fieldByName("ID").value();
  try {
    Rejestr::JednaTransakcja(*polaczenie_, [&] {
      // The field's enum values are deleted before the field itself.
      wykonajDlaTypow(*polaczenie_, "delete from FK_S_POZYCJE_ENUM where ID_S_POZYCJE = :ID", {{"ID", id}});
      wykonajDlaTypow(*polaczenie_, "delete from FK_S_POZYCJE where ID = :ID", {{"ID", id}});
    });
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataSDokumenty.UsunPole"));
  }
  OdswiezWszystko();
}

// A month outside 1 to 12 means the whole year: the period starts on 1 January.
QDate TDataSDokumenty::PoczatekOkresu() const { return QDate(rok_, miesiac_ >= 1 && miesiac_ <= 12 ? miesiac_ : 1, 1); }

QDate TDataSDokumenty::KoniecOkresu() const {
  // Such a month ends the period on 31 December; otherwise the month's last day is used, e.g.
  // month 2 of a leap year ends on day 29.
  if (miesiac_ < 1 || miesiac_ > 12) return QDate(rok_, 12, 31);
  const QDate p(rok_, miesiac_, 1);
  return QDate(rok_, miesiac_, p.daysInMonth());
}

void TDataSDokumenty::NadajBrakujaceNumeryCRU(QWidget* okno) {
  NadajBrakujaceNumeryCRU(okno, [this](db::Dataset& d) {
    // One numberer per document in the order its header sets: keys and date, OtworzSlowniki,
    // Nadaj, read number and counter, Zamknij.
    TCRUautonumer numer(*polaczenie_);
    numer.UstawIdDokumentu(d.fieldByName("ID").asLargeInt());
    numer.UstawIdScaleniaCru(d.fieldByName("ID_SCALENIA_CRU").asLargeInt());
    numer.UstawIdSDokumenty(d.fieldByName("ID_S_DOKUMENTY").asLargeInt());
    numer.UstawIdJb(d.fieldByName("ID_JB").asLargeInt());
    numer.UstawDate(d.fieldByName("DATA_DOK").asDate());
    numer.OtworzSlowniki();
    numer.Nadaj();
    NumerCRU wynik{numer.Numer(), numer.Licznik()};
    numer.Zamknij();
    return wynik;
  });
}

void TDataSDokumenty::NadajBrakujaceNumeryCRU(QWidget* okno, const NumeratorCRU& numerator) {
  Q_UNUSED(okno);
  try {
    // Without settings the value is 0; as the messages say, 0 numbers documents of any status and
    // 2 only closed ones, and every other value only shows a message.
    const int ustawienie = Ustawienia() ? Ustawienia()->StatusNumeruCRU : 0;
    if (ustawienie != 0 && ustawienie != 2) {
      DlgBox::Komunikat(kWstepCru + QStringLiteral(
                                        "\r\n\r\nNumer CRU nadawany jest w programie w chwili utworzenia dokumentu albo "
                                        "w chwili jego zatwierdzenia; obecne ustawienie programu nie wskazuje żadnej z tych chwil."
                                        "\r\n\r\nOpcjonalnie brakujące numery CRU w dokumentach nie zostaną uzupełnione!"),
                        kTytulCru, DlgBox::OK, 2, 2, 500, 400);
      return;
    }
    // A current type without a CRU code, or no type at all, ends the call without a message.
    const QString kod = QueryDok->isEmpty() ? QString() : QueryDok->fieldByName("KOD_UMOWY_CRU").asString().trimmed();
    if (kod.isEmpty()) return;
    const QString objasnienie =
        ustawienie == 0 ? QStringLiteral("Brakujący numer CRU zostanie nadany dokumentom bez względu na ich status.")
                        : QStringLiteral("Brakujący numer CRU zostanie nadany tylko dokumentom o statusie \"zamknięty\".");
    const QString pytanie = kWstepCru + QStringLiteral("\r\n") + objasnienie +
                            QStringLiteral("\r\nNumery zostaną nadane dokumentom typów o kodzie umowy CRU:\r\n\r\n\"") + kod +
                            QStringLiteral("\"\r\n\r\ndatowanych w przedziale czasowym określonym w oknie głównym programu: \r\n\r\n"
                                           "Rok: ") +
                            QString::number(rok_) + QStringLiteral("\r\nOkres: ") + FmZaangazowanie::NazwaMiesiaca(miesiac_) +
                            QStringLiteral("\r\n\r\nOperacja jest nieodwracalna! Czy kontynuować???");
    // The dialog must return 6 for the run to continue; any other answer ends it.
    if (DlgBox::Komunikat(pytanie, kTytulCru, DlgBox::Tak | DlgBox::Nie, 3, 1, 500, 400) != 6) return;

    db::SqlQuery DokumentyBezNumeruCRU(*polaczenie_);
    DokumentyBezNumeruCRU.setName("DokumentyBezNumeruCRU");
    // The code, not the current type, selects documents: every type with this code and a non-blank
    // mask counts; ordering by date, then ID, hands out counters in document order.
    DokumentyBezNumeruCRU.setSql(
        "select D.ID, D.ID_JB, D.ID_S_DOKUMENTY, D.DATA_DOK, D.STATUS, D.NUMER_CRU, D.LICZNIK_NUMERU_CRU, D.ID_SCALENIA_CRU "
        "from FK_DOKUMENTY D join FK_S_DOKUMENTY S on S.ID = D.ID_S_DOKUMENTY "
        "where S.KOD_UMOWY_CRU = :KOD_UMOWY_CRU and coalesce(trim(S.MASKA_NUMERU_CRU), '') <> '' "
        "and D.DATA_DOK between :DATA_POCZ and :DATA_KONC and coalesce(trim(D.NUMER_CRU), '') = '' "
        "order by D.DATA_DOK, D.ID");
    db::UpdateSql zmiana;
    // the number is written only where none was given meanwhile
    zmiana.modifySql =
        "update FK_DOKUMENTY set NUMER_CRU = :NUMER_CRU, LICZNIK_NUMERU_CRU = :LICZNIK_NUMERU_CRU "
        "where ID = :OLD_ID and coalesce(trim(NUMER_CRU), '') = ''";
    DokumentyBezNumeruCRU.setUpdateObject(&zmiana);
    DokumentyBezNumeruCRU.setKeyFields("ID");
    DokumentyBezNumeruCRU.setParam("KOD_UMOWY_CRU", kod);
    DokumentyBezNumeruCRU.setParam("DATA_POCZ", PoczatekOkresu());
    DokumentyBezNumeruCRU.setParam("DATA_KONC", KoniecOkresu());

    // The wait cursor is restored on both paths below; the inner catch closes the query and
    // rethrows to the outer one, which reports the error.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TPleaseWait2Frm postep(okno, nullptr, okno, TPleaseWait2Frm::Odmiana::Rejestr);
    try {
      postep.UstawKomentarz(QStringLiteral("Nadawanie brakujących numerów CRU..."));
      postep.Pokaz();
      DokumentyBezNumeruCRU.open();
      postep.UstawMaksimum(DokumentyBezNumeruCRU.recordCount());
      for (DokumentyBezNumeruCRU.first(); !DokumentyBezNumeruCRU.eof(); DokumentyBezNumeruCRU.next()) {
        // With setting 2 only documents of STATUS 2 are numbered; the blank check repeats the
        // query's own filter on the row in hand.
        const bool wolno = ustawienie == 0 || DokumentyBezNumeruCRU.fieldByName("STATUS").asInteger() == 2;
        if (wolno && polePusteTypu(DokumentyBezNumeruCRU.fieldByName("NUMER_CRU"))) {
          const NumerCRU numer = numerator(DokumentyBezNumeruCRU);
          DokumentyBezNumeruCRU.edit();
          DokumentyBezNumeruCRU.fieldByName("NUMER_CRU").setValue(numer.numer);
          DokumentyBezNumeruCRU.fieldByName("LICZNIK_NUMERU_CRU").setValue(numer.licznik);
          DokumentyBezNumeruCRU.post();
        }
        // The progress steps for every row, numbered or skipped, so it reaches the maximum set
        // from recordCount.
        postep.Krok(false);
      }
    } catch (...) {
      try {
        DokumentyBezNumeruCRU.close();
      } catch (...) {
      }
      QGuiApplication::restoreOverrideCursor();
      throw;
    }
    try {
      DokumentyBezNumeruCRU.close();
    } catch (...) {
    }
    QGuiApplication::restoreOverrideCursor();
    // The refresh lets the master show the counters the run has used.
    OdswiezWszystko();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataSDokumenty.NadajBrakujaceNumeryCRU"));
  }
}
