/*
 * Holds the datasets of the EU structural-fund classification: a tree of items in KX_S_KLAS_UE,
 * its level kinds and its intervention categories. Three supporting sources feed them: an
 * in-memory index that orders the tree, a per-item voivodeship tick list, and the budget year. The
 * constructor wires every handler, then opens the datasets in dependency order, and only after
 * that publishes itself through dtmFundStrukt(). Posts and deletes are validated by
 * before-handlers, which throw to cancel, and committed by after-handlers. An attached window is
 * reached only through the Okno callbacks, each of which may be empty.
 */
#include "korvex/dictionaries/FundStruktDane.h"

#include <QDateTime>
#include <QStringList>

#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// The module returned by dtmFundStrukt(); it is set at the end of a successful constructor and
// cleared by that same instance's destructor.
TdtmFundStrukt* g_fundStrukt = nullptr;

const QString kKlucz = QStringLiteral("ID_KLAS_UE");
const QString kWszystkiePozycje = QStringLiteral("select * from KX_S_KLAS_UE");

// Shows the message, then throws SilentAbort, so a post or delete whose before-handler calls this
// does not go through.
[[noreturn]] void bladIPrzerwij(const QString& tekst) {
  gui::messageBox().show(tekst, QStringLiteral("BŁĄD"));
  throw SilentAbort();
}

// A NULL field and a field holding only spaces both count as empty.
bool pustyTekst(const db::Field& f) { return f.isNull() || f.asString().trimmed().isEmpty(); }

// Adds LU_INDEX, the item's tree index looked up in memIndex, and sorts on it. A parent's index is
// a prefix of its children's indexes, so the list comes out in tree order. The user and level-code
// lookups are added only when zUzytkownikiem is set; qryKlasUEParents goes without them.
void lookupPozycji(db::SqlQuery& q, TdtmFundStrukt& m, bool zUzytkownikiem) {
  q.setKeyFields(kKlucz);
  q.addLookupField(QStringLiteral("LU_INDEX"), db::FieldType::String, 240, kKlucz, &m.memIndex, kKlucz,
                   QStringLiteral("INDEX"));
  if (zUzytkownikiem) {
    q.addLookupField(QStringLiteral("LU_USERID"), db::FieldType::String, 15, QStringLiteral("LASTOPERMOD"), &m.qryUsers,
                     QStringLiteral("ID"), QStringLiteral("USERID"));
    q.addLookupField(QStringLiteral("LU_POZ_KOD"), db::FieldType::String, 15, QStringLiteral("ID_POZIOM"),
                     &m.qryPoziomy, QStringLiteral("ID_POZIOM"), QStringLiteral("KOD"));
  }
  q.setSortFields(QStringLiteral("LU_INDEX"));
}

// The query is closed before the parameter changes so that open() runs again with the new
// ID_PARENT.
void otworzPod(db::SqlQuery& q, int idParent) {
  q.close();
  q.setParam(QStringLiteral("ID_PARENT"), idParent);
  q.open();
}

}  // namespace

TdtmFundStrukt* dtmFundStrukt() { return g_fundStrukt; }

// The queries share the connection db; db_ is kept for commits and ad-hoc queries.
TdtmFundStrukt::TdtmFundStrukt(db::Connection& db)
    : qryKlasUE(db), qryKlasUEParents(db), qryKlasUEPoz1(db), qryKlasUEPoz2(db), qryKlasUEPoz3(db),
      qryPoziomy(db), qryKategorieUE(db), qryWojewodztwa(db), qryWojewodztwo(db), qryUsers(db), db_(db) {
  memIndex.setName(QStringLiteral("memIndex"));
  memIndex.addField(kKlucz, db::FieldType::Integer);
  memIndex.addField(QStringLiteral("ID_PARENT"), db::FieldType::Integer);
  memIndex.addField(QStringLiteral("INDEX"), db::FieldType::String, 240);
  // The unique index on ID_KLAS_UE keeps one index entry per item and serves lookup() and
  // locate().
  memIndex.addIndex(QStringLiteral("IDX_ID"), kKlucz, true);

  memKlasUEWoj.setName(QStringLiteral("memKlasUEWoj"));
  memKlasUEWoj.addField(QStringLiteral("KW"), db::FieldType::String, 2);
  memKlasUEWoj.addField(QStringLiteral("NAZWA"), db::FieldType::String, 252);
  memKlasUEWoj.addField(QStringLiteral("CHECKED"), db::FieldType::Boolean);

  qryUsers.setName(QStringLiteral("qryUsers"));
  qryUsers.setSql(QStringLiteral("select ID, USERID from USER_"));
  qryPoziomy.setName(QStringLiteral("qryPoziomy"));
  qryPoziomy.setSql(QStringLiteral("select * from KX_S_POZ_KLAS_UE\norder by\nKOD"));
  qryPoziomy.setKeyFields(QStringLiteral("ID_POZIOM"));
  qryPoziomy.setUpdateTable(QStringLiteral("KX_S_POZ_KLAS_UE"), QStringLiteral("ID_POZIOM"));
  // Handlers on qryPoziomy: KOD is required, a level kind still in use cannot be deleted, and
  // every post or delete is committed at once.
  qryPoziomy.beforePost = [this](db::Dataset& ds) { qryPoziomyBeforePost(ds); };
  qryPoziomy.beforeDelete = [this](db::Dataset& ds) { qryPoziomyBeforeDelete(ds); };
  qryPoziomy.afterPost = [this](db::Dataset& ds) { Zatwierdz(ds); };
  qryPoziomy.afterDelete = [this](db::Dataset& ds) { Zatwierdz(ds); };
  // The window hook is checked before the call because no window may be attached.
  qryPoziomy.afterScroll = [this](db::Dataset&) {
    if (Okno.PoZmianiePoziomu) Okno.PoZmianiePoziomu();
  };

  qryKategorieUE.setName(QStringLiteral("qryKategorieUE"));
  qryKategorieUE.setSql(QStringLiteral("select * from KX_S_KATEGORIE_UE\norder by\nKOD, DATA_OD"));
  qryKategorieUE.setKeyFields(QStringLiteral("ID_KAT"));
  qryKategorieUE.setUpdateTable(QStringLiteral("KX_S_KATEGORIE_UE"), QStringLiteral("ID_KAT"));
  qryKategorieUE.beforePost = [this](db::Dataset& ds) { qryKategorieUEBeforePost(ds); };
  qryKategorieUE.beforeDelete = [this](db::Dataset& ds) { qryKategorieUEBeforeDelete(ds); };
  qryKategorieUE.afterPost = [this](db::Dataset& ds) { Zatwierdz(ds); };
  qryKategorieUE.afterDelete = [this](db::Dataset& ds) { Zatwierdz(ds); };
  qryKategorieUE.afterScroll = [this](db::Dataset&) {
    if (Okno.PoZmianieKategorii) Okno.PoZmianieKategorii();
  };

  qryWojewodztwa.setName(QStringLiteral("qryWojewodztwa"));
  // Lists the voivodeship-level rows (PK and GK '00') valid in the budget year :ROKB, set below
  // from rokb_.
  qryWojewodztwa.setSql(QStringLiteral(
      "select * from S_JSTWYK\nwhere PK='00'\nand GK='00'\nand ROK_R<=:ROKB\nand ROK_Z>=:ROKB\norder by WK"));
  qryWojewodztwo.setName(QStringLiteral("qryWojewodztwo"));
  qryWojewodztwo.setSql(QStringLiteral("select WK from PARAMS"));

  qryKlasUEParents.setName(QStringLiteral("qryKlasUEParents"));
  qryKlasUEParents.setSql(kWszystkiePozycje);
  lookupPozycji(qryKlasUEParents, *this, false);
  qryKlasUEPoz1.setName(QStringLiteral("qryKlasUEPoz1"));
  // Each Poz query filters on one depth; Poz2 and Poz3 also filter on the parent, which otworzPod
  // supplies.
  qryKlasUEPoz1.setSql(kWszystkiePozycje + QStringLiteral("\nwhere POZIOM =1"));
  lookupPozycji(qryKlasUEPoz1, *this, true);
  qryKlasUEPoz2.setName(QStringLiteral("qryKlasUEPoz2"));
  qryKlasUEPoz2.setSql(kWszystkiePozycje + QStringLiteral("\nwhere POZIOM = 2\nand ID_PARENT=:ID_PARENT"));
  lookupPozycji(qryKlasUEPoz2, *this, true);
  qryKlasUEPoz3.setName(QStringLiteral("qryKlasUEPoz3"));
  qryKlasUEPoz3.setSql(kWszystkiePozycje + QStringLiteral("\nwhere POZIOM = 3\nAND ID_PARENT=:ID_PARENT"));
  lookupPozycji(qryKlasUEPoz3, *this, true);

  qryKlasUE.setName(QStringLiteral("qryKlasUE"));
  qryKlasUE.setSql(kWszystkiePozycje);
  lookupPozycji(qryKlasUE, *this, true);
  qryKlasUE.addCalcField(QStringLiteral("C_NAZWA"), db::FieldType::String, 250);
  // Indents the name by two spaces for each level below the top: POZIOM 1 gives no spaces, and
  // POZIOM 3 gives 4. qMax keeps a zero or negative level from asking for a negative count.
  qryKlasUE.onCalcFields = [](db::Dataset& ds) {
    const int poziom = ds.fieldByName(QStringLiteral("POZIOM")).asInteger();
    ds.fieldByName(QStringLiteral("C_NAZWA"))
        .setValue(QString(2 * qMax(0, poziom - 1), QLatin1Char(' ')) + ds.fieldByName(QStringLiteral("NAZWA")).asString());
  };
  qryKlasUE.setUpdateTable(QStringLiteral("KX_S_KLAS_UE"), kKlucz);
  qryKlasUE.beforePost = [this](db::Dataset& ds) { qryKlasUEBeforePost(ds); };
  qryKlasUE.afterPost = [this](db::Dataset& ds) { qryKlasUEAfterPost(ds); };
  qryKlasUE.afterScroll = [this](db::Dataset& ds) { qryKlasUEAfterScroll(ds); };
  qryKlasUE.beforeDelete = [this](db::Dataset& ds) { qryKlasUEBeforeDelete(ds); };
  qryKlasUE.afterDelete = [this](db::Dataset& ds) { Zatwierdz(ds); };

  // opening, in the order the lookups need
  memIndex.open();
  // memIndex must be filled before the queries with LU_INDEX are opened, because their lookups and
  // sort read it.
  ZbudujIndeks();
  // Without the main module the year becomes 0; a non-numeric value also becomes 0 through toInt.
  rokb_ = dtmMain() ? dtmMain()->RokBiezacy().trimmed().toInt() : 0;
  qryWojewodztwa.setParam(QStringLiteral("ROKB"), rokb_);
  // qryUsers and qryPoziomy are opened before the item queries that look up USERID and KOD in
  // them.
  qryUsers.open();
  qryWojewodztwo.open();
  qryWojewodztwa.open();
  memKlasUEWoj.open();
  qryPoziomy.open();
  qryKlasUEParents.open();
  qryKlasUEPoz1.open();
  // Poz2 follows Poz1's first row and Poz3 follows Poz2's first row; 0 is used when the upper list
  // is empty.
  otworzPod(qryKlasUEPoz2, qryKlasUEPoz1.isEmpty() ? 0 : qryKlasUEPoz1.fieldByName(kKlucz).asInteger());
  otworzPod(qryKlasUEPoz3, qryKlasUEPoz2.isEmpty() ? 0 : qryKlasUEPoz2.fieldByName(kKlucz).asInteger());
  qryKlasUE.open();
  qryKategorieUE.open();
  // Published last, so that if a step above throws, no half-built module is visible.
  g_fundStrukt = this;
}

TdtmFundStrukt::~TdtmFundStrukt() {
  if (g_fundStrukt == this) g_fundStrukt = nullptr;
  // Closes without handlers, so that no commit or window callback fires while the members are
  // being destroyed.
  dmFundStrukt::ZamknijCicho({&qryKlasUE, &qryKlasUEPoz3, &qryKlasUEPoz2, &qryKlasUEPoz1,
                                                             &qryKlasUEParents, &qryPoziomy, &qryKategorieUE,
                                                             &qryWojewodztwa, &qryWojewodztwo, &qryUsers,
                                                             &memKlasUEWoj, &memIndex});
}

QString TdtmFundStrukt::WojewodztwoInstalacji() const {
  // Reading a row needs the query's non-const accessors, hence the const_cast.
  auto& q = const_cast<db::ReadOnlySqlQuery&>(qryWojewodztwo);
  return q.isActive() && !q.isEmpty() ? q.fieldByName(QStringLiteral("WK")).asString().trimmed() : QString();
}

QString TdtmFundStrukt::IndeksPozycji(const QString& kod, int id, int idParent) {
  // The lookup returns null when the parent has no entry yet, for example a top item whose
  // ID_PARENT matches no item.
  const QVariant rodzic = memIndex.lookup(kKlucz, idParent, QStringLiteral("INDEX"));
  // Example: for KOD "A" and id 5 with no parent entry the result is "A 5"; a child with KOD "B"
  // and id 7 under it gets "A 5 B 7".
  const QString wlasny = kod + QLatin1Char(' ') + QString::number(id);
  const QString indeks = rodzic.isNull() ? wlasny : rodzic.toString() + QLatin1Char(' ') + wlasny;
  // an index that does not fit sorts apart rather than cut into a wrong order
  return indeks.size() > 240 ? QStringLiteral("!!!") : indeks;
}

void TdtmFundStrukt::ZbudujIndeks() {
  memIndex.emptyTable();
  db::ReadOnlySqlQuery qryHelp(db_);
  qryHelp.setName(QStringLiteral("qryHelp"));
  qryHelp.setSql(QStringLiteral("select ID_KLAS_UE,KOD,ID_PARENT from KX_S_KLAS_UE where POZIOM=:POZIOM"));
  // Levels are read in ascending order, so every parent's entry exists before its children are
  // indexed. The loop stops at the first depth that has no rows, so deeper levels behind an empty
  // level are not indexed.
  for (int poziom = 1;; ++poziom) {
    qryHelp.close();
    qryHelp.setParam(QStringLiteral("POZIOM"), poziom);
    qryHelp.open();
    if (qryHelp.isEmpty()) break;
    for (qryHelp.first(); !qryHelp.eof(); qryHelp.next()) {
      const int id = qryHelp.fieldByName(kKlucz).asInteger();
      const int rodzic = qryHelp.fieldByName(QStringLiteral("ID_PARENT")).asInteger();
      QString indeks;
      try {
        indeks = IndeksPozycji(qryHelp.fieldByName(QStringLiteral("KOD")).asString(), id, rodzic);
      } catch (const std::exception&) {
        indeks = QStringLiteral("!!!");
      }
      memIndex.appendRecord({id, rodzic, indeks});
    }
  }
  qryHelp.close();
}

void TdtmFundStrukt::PelnaListaPozycji() {
  qryKlasUE.close();
  qryKlasUE.setSql(kWszystkiePozycje);
  qryKlasUE.open();
}

// Switches the item list to the children of one parent at one depth; PelnaListaPozycji restores
// the unfiltered SQL.
void TdtmFundStrukt::ZawezListePozycji(int poziom, int idParent) {
  qryKlasUE.close();
  qryKlasUE.setSql(kWszystkiePozycje + QStringLiteral("\nwhere POZIOM = :POZIOM\nAND ID_PARENT=:ID_PARENT"));
  qryKlasUE.setParam(QStringLiteral("POZIOM"), poziom);
  qryKlasUE.setParam(QStringLiteral("ID_PARENT"), idParent);
  qryKlasUE.open();
}

void TdtmFundStrukt::OtworzPoz2(int idParent) { otworzPod(qryKlasUEPoz2, idParent); }
void TdtmFundStrukt::OtworzPoz3(int idParent) { otworzPod(qryKlasUEPoz3, idParent); }

bool TdtmFundStrukt::istnieje(const QString& sql, int klucz) {
  // A "select first 1 1" query returns an invalid QVariant when no row matches, so validity means
  // that at least one row exists.
  return db_.value(sql, {{QStringLiteral("ID"), klucz}}).isValid();
}

bool TdtmFundStrukt::MaPodpozycje(int idKlasUE) {
  return istnieje(QStringLiteral("select first 1 1 from KX_S_KLAS_UE where ID_PARENT = :ID"), idKlasUE);
}
bool TdtmFundStrukt::PozycjaUzytaWProjektach(int idKlasUE) {
  return istnieje(QStringLiteral("select first 1 1 from KX_ZADANIA_UE where ID_KLAS_UE = :ID"), idKlasUE);
}
bool TdtmFundStrukt::PoziomUzyty(int idPoziom) {
  return istnieje(QStringLiteral("select first 1 1 from KX_S_KLAS_UE where ID_POZIOM = :ID"), idPoziom);
}
bool TdtmFundStrukt::KategoriaUzyta(int idKat) {
  return istnieje(QStringLiteral("select first 1 1 from KX_ZADANIA_UE where ID_KAT = :ID"), idKat);
}

// Shared after-post and after-delete handler: each change is committed by itself.
void TdtmFundStrukt::Zatwierdz(db::Dataset&) { db_.commit(); }

void TdtmFundStrukt::qryKlasUEBeforePost(db::Dataset& ds) {
  db::Field& id = ds.fieldByName(kKlucz);
  db::Field& rodzic = ds.fieldByName(QStringLiteral("ID_PARENT"));
  // Id 0 or NULL is a row not yet numbered, which skips the check that an item is not its own
  // parent.
  if (!id.isNull() && id.asInteger() != 0 && !rodzic.isNull() && id.asInteger() == rodzic.asInteger())
    bladIPrzerwij(QStringLiteral("Pozycja nie może należeć sama do siebie!"));
  if (pustyTekst(ds.fieldByName(QStringLiteral("KOD")))) bladIPrzerwij(QStringLiteral("Należy wypełnić kod pozycji!"));
  if (rodzic.isNull()) bladIPrzerwij(QStringLiteral("Należy podać pozycję nadrzędną dla danej pozycji!"));
  if (ds.fieldByName(QStringLiteral("ID_POZIOM")).isNull())
    bladIPrzerwij(QStringLiteral("Należy podać nazwę poziomu pozycji!"));
  ds.fieldByName(QStringLiteral("LASTMODIFY")).setValue(QDateTime::currentDateTime());
  ds.fieldByName(QStringLiteral("LASTOPERMOD")).setValue(Sesja().UserID);

  db::Field& od = ds.fieldByName(QStringLiteral("DATA_OD"));
  db::Field& do_ = ds.fieldByName(QStringLiteral("DATA_DO"));
  db::Field& poziom = ds.fieldByName(QStringLiteral("POZIOM"));
  // Refreshed first so that a parent posted moments ago can be found.
  qryKlasUEParents.refresh();
  const QVariant r = qryKlasUEParents.lookup(kKlucz, rodzic.asInteger(), QStringLiteral("DATA_OD;DATA_DO;POZIOM"));
  // The multi-field lookup gives a three-element list when the parent exists. The depth is the
  // parent's POZIOM + 1, so a child of a level-2 item gets 3, and empty dates are inherited from
  // the parent.
  if (r.isValid() && !r.isNull() && r.toList().size() == 3) {
    const QVariantList w = r.toList();
    if (od.isNull()) od.setValue(w[0]);
    if (do_.isNull()) do_.setValue(w[1]);
    poziom.setValue(w[2].toInt() + 1);
  } else {
    if (od.isNull()) od.setValue(QDate(2014, 1, 1));
    if (do_.isNull()) do_.setValue(QDate(2080, 12, 31));
    poziom.setValue(1);
  }
  // Checked after the defaults are filled, so inherited or default dates are validated as well.
  if (do_.asDate() < od.asDate()) bladIPrzerwij(QStringLiteral("Data od nie może być późniejsza niż data do!"));
}

void TdtmFundStrukt::qryKlasUEAfterPost(db::Dataset& ds) {
  // Committed first, so the refreshes below read the saved row.
  db_.commit();
  const int id = ds.fieldByName(kKlucz).asInteger();
  const int rodzic = ds.fieldByName(QStringLiteral("ID_PARENT")).asInteger();
  QString indeks;
  try {
    indeks = IndeksPozycji(ds.fieldByName(QStringLiteral("KOD")).asString(), id, rodzic);
  } catch (const std::exception&) {
    indeks = QStringLiteral("!!!");
  }
  // Only the posted item's own entry is written: it is edited when it exists and appended for a
  // new item.
  if (memIndex.locate(kKlucz, id)) {
    memIndex.edit();
    memIndex.fieldByName(QStringLiteral("ID_PARENT")).setValue(rodzic);
    memIndex.fieldByName(QStringLiteral("INDEX")).setValue(indeks);
    memIndex.post();
  } else {
    memIndex.appendRecord({id, rodzic, indeks});
  }
  qryKlasUE.refresh();
  qryKlasUEParents.refresh();
  // Refreshing can move the cursor, so it is put back on the posted item.
  qryKlasUE.locate(kKlucz, id);
}

void TdtmFundStrukt::WczytajWojewodztwa() {
  const bool jest = qryKlasUE.isActive() && !qryKlasUE.isEmpty();
  // WOJEWODZTWA holds comma-separated codes; "02, 14" becomes the codes 02 and 14 once trimmed. An
  // empty value gives no codes, and that ticks every row below.
  const QStringList zaznaczone =
      jest ? qryKlasUE.fieldByName(QStringLiteral("WOJEWODZTWA")).asString().split(QLatin1Char(','), Qt::SkipEmptyParts)
           : QStringList();
  QStringList kody;
  for (const QString& k : zaznaczone) kody << k.trimmed();
  // Grid updates are suspended while the table is emptied and rebuilt.
  db::ControlsDisabled wstrzymaj(memKlasUEWoj);
  memKlasUEWoj.emptyTable();
  for (qryWojewodztwa.first(); !qryWojewodztwa.isEmpty() && !qryWojewodztwa.eof(); qryWojewodztwa.next()) {
    const QString wk = qryWojewodztwa.fieldByName(QStringLiteral("WK")).asString().trimmed();
    memKlasUEWoj.appendRecord(
        {wk, qryWojewodztwa.fieldByName(QStringLiteral("NAZWA")).asString(), kody.isEmpty() || kody.contains(wk)});
  }
  memKlasUEWoj.first();
  // The list is read-only when there is no current item or the item is at the top level.
  wojTylkoOdczyt_ = !jest || qryKlasUE.fieldByName(QStringLiteral("POZIOM")).asInteger() == 1;
}

void TdtmFundStrukt::qryKlasUEAfterScroll(db::Dataset&) {
  // Without the StronaKlasyfikacji hook the voivodeships are always reloaded; with it, they are
  // reloaded only while that page is shown.
  if (!Okno.StronaKlasyfikacji || Okno.StronaKlasyfikacji()) WczytajWojewodztwa();
  if (Okno.PoZmianieKlasyfikacji) Okno.PoZmianieKlasyfikacji();
}

bool TdtmFundStrukt::PrzelaczWojewodztwo(int wiersz) {
  if (wojTylkoOdczyt_ || wiersz < 0 || wiersz >= memKlasUEWoj.recordCount()) return false;
  // setRecNo counts from 1, while wiersz counts from 0.
  memKlasUEWoj.setRecNo(wiersz + 1);
  db::Field& zazn = memKlasUEWoj.fieldByName(QStringLiteral("CHECKED"));
  const bool bylo = zazn.asBoolean();
  memKlasUEWoj.edit();
  zazn.setValue(!bylo);
  memKlasUEWoj.post();

  QStringList kody;
  bool wszystkie = true;
  // Rebuilds the code list from every row after the toggle and notes whether any row is unticked.
  for (int i = 0; i < memKlasUEWoj.rowCount(); ++i) {
    if (memKlasUEWoj.valueAt(i, zazn).toBool())
      kody << memKlasUEWoj.valueAt(i, memKlasUEWoj.fieldByName(QStringLiteral("KW"))).toString();
    else
      wszystkie = false;
  }
  if (kody.isEmpty()) {
    // the tick stays as stored: the item keeps its voivodeships
    memKlasUEWoj.edit();
    zazn.setValue(bylo);
    memKlasUEWoj.post();
    gui::messageBox().show(QStringLiteral("Należy wybrać przynajmniej jedno województwo!"), QStringLiteral("OSTRZEŻENIE"));
    return false;
  }
  if (!qryKlasUE.isEditing()) qryKlasUE.edit();
  // When all rows are ticked, an empty string is stored, which WczytajWojewodztwa reads back as
  // all ticked. The item is left in edit mode unposted.
  qryKlasUE.fieldByName(QStringLiteral("WOJEWODZTWA")).setValue(wszystkie ? QString() : kody.join(QStringLiteral(", ")));
  memKlasUEWoj.setRecNo(wiersz + 1);
  return true;
}

void TdtmFundStrukt::WojewodztwaJakWyzej() {
  const int rodzic = qryKlasUE.fieldByName(QStringLiteral("ID_PARENT")).asInteger();
  // locate also moves qryKlasUEParents onto the parent, which is the row read next.
  if (!qryKlasUEParents.locate(kKlucz, rodzic)) {
    gui::messageBox().show(QStringLiteral("Nie udało się znaleźć pozycji nadrzędnej."), QStringLiteral("INFORMACJA"));
    return;
  }
  const QVariant woj = qryKlasUEParents.fieldByName(QStringLiteral("WOJEWODZTWA")).value();
  if (!qryKlasUE.isEditing()) qryKlasUE.edit();
  qryKlasUE.fieldByName(QStringLiteral("WOJEWODZTWA")).setValue(woj);
  // Posting runs qryKlasUEBeforePost and qryKlasUEAfterPost, so the copy is validated and
  // committed.
  qryKlasUE.post();
  WczytajWojewodztwa();
}

void TdtmFundStrukt::qryKlasUEBeforeDelete(db::Dataset& ds) {
  const int id = ds.fieldByName(kKlucz).asInteger();
  // Children are checked before project use; either one cancels the delete.
  if (MaPodpozycje(id)) bladIPrzerwij(QStringLiteral("Pozycja ma pozycje podrzędne i nie może zostać usunięta."));
  if (PozycjaUzytaWProjektach(id)) bladIPrzerwij(QStringLiteral("Pozycja użyta w programach UE"));
}

void TdtmFundStrukt::qryPoziomyBeforePost(db::Dataset& ds) {
  if (pustyTekst(ds.fieldByName(QStringLiteral("KOD")))) bladIPrzerwij(QStringLiteral("Należy wypełnić kod poziomu!"));
}

void TdtmFundStrukt::qryPoziomyBeforeDelete(db::Dataset& ds) {
  if (PoziomUzyty(ds.fieldByName(QStringLiteral("ID_POZIOM")).asInteger()))
    bladIPrzerwij(QStringLiteral("Poziom użyty w klasyfikacji"));
}

void TdtmFundStrukt::qryKategorieUEBeforePost(db::Dataset& ds) {
  if (pustyTekst(ds.fieldByName(QStringLiteral("KOD")))) bladIPrzerwij(QStringLiteral("Należy wypełnić kod kategorii!"));
  db::Field& od = ds.fieldByName(QStringLiteral("DATA_OD"));
  db::Field& do_ = ds.fieldByName(QStringLiteral("DATA_DO"));
  // Empty category dates take fixed defaults before the range check.
  if (od.isNull()) od.setValue(QDate(2004, 1, 1));
  if (do_.isNull()) do_.setValue(QDate(2080, 12, 31));
  if (do_.asDate() < od.asDate()) bladIPrzerwij(QStringLiteral("Data od nie może być późniejsza niż data do!"));
}

void TdtmFundStrukt::qryKategorieUEBeforeDelete(db::Dataset& ds) {
  if (KategoriaUzyta(ds.fieldByName(QStringLiteral("ID_KAT")).asInteger()))
    bladIPrzerwij(QStringLiteral("Kategoria użyta w programach UE"));
}

namespace dmFundStrukt {

void ZamknijCicho(std::initializer_list<db::Dataset*> zbiory) {
  // Each dataset is handled in its own try, so one failure does not stop the others from closing.
  for (db::Dataset* ds : zbiory) {
    try {
      ds->detachEvents();
      ds->close();
    } catch (...) {
    }
  }
}

Trzymanie::Trzymanie() {
  // When a module already exists, modul_ stays empty and this holder frees nothing; only the
  // holder that created the module destroys it.
  if (!g_fundStrukt) modul_ = std::make_unique<TdtmFundStrukt>(GlownyModulDanych().DB);
}

Trzymanie::~Trzymanie() = default;

}  // namespace dmFundStrukt
