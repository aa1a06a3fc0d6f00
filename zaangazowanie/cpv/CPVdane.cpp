/*
 * Manages the vocabulary-code items of one document and the lists they are chosen from.
 * OdswiezDokument reads the current document's ID, parent ID and date from dokumenty_, and most
 * operations call it first. CPV holds the document's items, with its own insert, update and delete
 * SQL. CpvSuma and CpvSuma1 hold net totals, and either PARENT_CPV or SCPV serves as the source
 * list, chosen by CzyDokumentPodrzedny. Copying from the source list runs in one transaction and
 * is followed by refreshing CPV and the sums. The selection lists open for the document's date, or
 * for the date of the parent's latest version.
 */
#include "zaangazowanie/cpv/CPVdane.h"

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "zaangazowanie/shell/JednaTransakcja.h"

namespace {

// The kind of a vocabulary code with the dates it is valid between.
const QString kRodzajKodDaty = QStringLiteral(
    "r.KOD || ' (' || cast(r.DATA_POCZ as varchar(10)) || ' - ' || cast(r.DATA_KONC as varchar(10)) || ')'");

// Builds the item query for a given where clause, ordered by code. kRodzajKodDaty appears twice,
// as RODZAJ_KOD_DATY and through %1 as RODZAJKODDATY, so both field names exist. The left join
// keeps codes that have no kind. KATEGORIA values 1, 2 and 3 get a label; any other value gives
// null.
QString Pozycje(const QString& warunek) {
  return QStringLiteral("select c.ID, c.ID_DOKUMENT, c.ID_S_CPV, c.KWOTA_NETTO, c.OPIS, c.KATEGORIA, s.KOD, s.NAZWA, "
                        "r.KOD as RODZAJ_KOD, ") +
         kRodzajKodDaty +
         QStringLiteral(" as RODZAJ_KOD_DATY, %1 as RODZAJKODDATY,\n"
                        "case c.KATEGORIA when 3 then 'Dostawy' when 2 then 'Usługi' when 1 then 'Roboty Budowlane' end "
                        "as KATEGORIA_SHOW\n"
                        "from FK_CPV c join FK_S_CPV s on s.ID = c.ID_S_CPV left join FK_S_CPV_RODZAJ r on r.ID = s.ID_RODZAJ\n")
             .arg(kRodzajKodDaty) +
         warunek + QStringLiteral("\norder by s.KOD");
}

}  // namespace

// Every dataset is built on the same connection that db_ refers to.
TCPVdane::TCPVdane(db::Connection& polaczenie)
    : CPV(polaczenie), CpvSuma(polaczenie), CpvSuma1(polaczenie), SCPV(polaczenie), PARENT_CPV(polaczenie),
      S_TRYBPRZETARGwybor(polaczenie), Decydenci(polaczenie), PARENT_S_TRYBPRZETARGwybor(polaczenie),
      ParentDecydenci(polaczenie), db_(polaczenie) {
  CPV.setSql(Pozycje(QStringLiteral("where c.ID_DOKUMENT = :ID")));
  CPV.setKeyFields(QStringLiteral("ID"));
  update_.insertSql = QStringLiteral("insert into FK_CPV (ID, ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO, OPIS, KATEGORIA) "
                                     "values (0, :ID_DOKUMENT, :ID_S_CPV, :KWOTA_NETTO, :OPIS, :KATEGORIA)");
  // Only the amount, description and category can be changed; a stored item keeps its code. The
  // row is found by its old ID.
  update_.modifySql = QStringLiteral("update FK_CPV set KWOTA_NETTO = :KWOTA_NETTO, OPIS = :OPIS, KATEGORIA = :KATEGORIA "
                                     "where ID = :OLD_ID");
  update_.deleteSql = QStringLiteral("delete from FK_CPV where ID = :OLD_ID");
  CPV.setUpdateObject(&update_);
  // the sums follow every stored change of the items
  CPV.afterPost = [this](db::Dataset&) { OtworzSumy(); };
  CPV.afterDelete = [this](db::Dataset&) { OtworzSumy(); };
  // coalesce turns the sum over a document with no items into 0.
  CpvSuma.setSql(QStringLiteral("select coalesce(sum(KWOTA_NETTO), 0) as SUMANETTO from FK_CPV where ID_DOKUMENT = :ID"));
  // This sum counts only items whose code's kind has KOD '1'. The inner joins leave out codes that
  // have no kind.
  CpvSuma1.setSql(QStringLiteral("select coalesce(sum(c.KWOTA_NETTO), 0) as SUMA1NETTO from FK_CPV c "
                                 "join FK_S_CPV s on s.ID = c.ID_S_CPV join FK_S_CPV_RODZAJ r on r.ID = s.ID_RODZAJ "
                                 "where c.ID_DOKUMENT = :ID and r.KOD = '1'"));
  // Lists the codes valid on :DATA, inclusive at both ends. OPIS is a null column here.
  SCPV.setSql(QStringLiteral("select s.ID, s.KOD, s.NAZWA, ") + kRodzajKodDaty +
              QStringLiteral(" as RODZAJKODDATY, cast(null as varchar(250)) as OPIS\n"
                             "from FK_S_CPV s left join FK_S_CPV_RODZAJ r on r.ID = s.ID_RODZAJ\n"
                             "where s.DATA_POCZ <= :DATA and s.DATA_KONC >= :DATA order by s.KOD"));
  // This uses the same query as CPV, but it is bound to the parent document's ID when opened.
  PARENT_CPV.setSql(Pozycje(QStringLiteral("where c.ID_DOKUMENT = :ID")));
  const QString tryby = QStringLiteral("select ID, KOD, NAZWA from FK_S_TRYBPRZETARG where DATA_POCZ <= :DATA and "
                                       "DATA_KONC >= :DATA order by KOD");
  // A null DATA_OD or DATA_DO leaves that side of the range open.
  const QString decydenci = QStringLiteral("select ID_DECYD, SKROT from KX_DECYDENCI where (DATA_OD is null or DATA_OD <= "
                                           ":DATA) and (DATA_DO is null or DATA_DO >= :DATA) order by SKROT");
  S_TRYBPRZETARGwybor.setSql(tryby);
  PARENT_S_TRYBPRZETARGwybor.setSql(tryby);
  Decydenci.setSql(decydenci);
  ParentDecydenci.setSql(decydenci);
}

// An error while closing is caught and dropped, so the destructor never throws.
TCPVdane::~TCPVdane() {
  try {
    ZamknijWszystko();
  } catch (...) {
  }
}

void TCPVdane::OdswiezDokument() {
  // The cached values are cleared first, so with no dataset, a closed one or an empty one they
  // read as 0 and an invalid date.
  id_ = 0;
  idParent_ = 0;
  data_ = QDate();
  if (!dokumenty_ || !dokumenty_->isActive() || dokumenty_->isEmpty()) return;
  id_ = dokumenty_->fieldByName(QStringLiteral("ID")).asLargeInt();
  idParent_ = dokumenty_->fieldByName(QStringLiteral("ID_PARENT")).asLargeInt();
  data_ = dokumenty_->fieldByName(QStringLiteral("DATA_DOK")).asDateTime().date();
}

// Re-reads the document, then asks the database whether the parent's document type has CZY_CPV
// equal to T in either letter case. The answer is false when there is no parent.
bool TCPVdane::CzyDokumentPodrzedny() {
  OdswiezDokument();
  if (idParent_ == 0) return false;
  return db_
             .value(QStringLiteral("select upper(sd.CZY_CPV) from FK_DOKUMENTY d join FK_S_DOKUMENTY sd on sd.ID = "
                                   "d.ID_S_DOKUMENTY where d.ID = :ID"),
                    {{QStringLiteral("ID"), qlonglong(idParent_)}})
             .toString() == QLatin1String("T");
}

// The source list for copying depends on CzyDokumentPodrzedny, which costs one more database query
// per call.
db::ReadOnlySqlQuery& TCPVdane::Lista() { return CzyDokumentPodrzedny() ? PARENT_CPV : SCPV; }

// Reopens both sums for the cached id_. It does not re-read the document, so id_ must already be
// current.
void TCPVdane::OtworzSumy() {
  for (db::SqlQuery* q : {static_cast<db::SqlQuery*>(&CpvSuma), static_cast<db::SqlQuery*>(&CpvSuma1)}) {
    q->close();
    q->setParam(QStringLiteral("ID"), qlonglong(id_));
    q->open();
  }
}

// The TKlepsydra object lives for the whole block. Any exception is reported through
// Util::OznaczBlad under the method's name and is not rethrown, so the datasets opened before the
// failure stay open.
void TCPVdane::OtworzPozycje() {
  try {
    TKlepsydra k;
    OdswiezDokument();
    CPV.close();
    CPV.setParam(QStringLiteral("ID"), qlonglong(id_));
    CPV.open();
    OtworzSumy();
    OtworzTrybyIDecydentow();
    // the statutory threshold is not known in this version
    kontrolaProgu_ = false;
    kwotaProgu_ = Currency();
    // For a child document the parent's items are opened; otherwise the codes valid on the
    // document's date are opened.
    if (CzyDokumentPodrzedny()) {
      PARENT_CPV.close();
      PARENT_CPV.setParam(QStringLiteral("ID"), qlonglong(idParent_));
      PARENT_CPV.open();
    } else {
      SCPV.close();
      // With no valid document date, the codes valid today are listed.
      SCPV.setParam(QStringLiteral("DATA"), data_.isValid() ? data_ : QDate::currentDate());
      SCPV.open();
    }
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TCPVdane.OtworzPozycje"));
  }
}

// Sort fields are cleared too, so the next open starts without the previous sort.
void TCPVdane::ZamknijPozycje() {
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&CPV, &CpvSuma, &CpvSuma1, &SCPV, &PARENT_CPV}) {
    d->close();
    d->setSortFields(QString());
  }
  kontrolaProgu_ = false;
}

void TCPVdane::ZamknijWszystko() {
  ZamknijPozycje();
  ZamknijTrybyIDecydentow();
}

// Stores an edit in progress on CPV before rows are added and CPV is refreshed.
void TCPVdane::ZapiszPozycje() {
  if (CPV.isActive() && CPV.isEditing()) CPV.post();
}

// Counts the items of the cached document that already carry this code.
bool TCPVdane::JestPozycja(const QVariant& idSCpv) {
  return db_
             .value(QStringLiteral("select count(*) from FK_CPV where ID_DOKUMENT = :D and ID_S_CPV = :S"),
                    {{QStringLiteral("D"), qlonglong(id_)}, {QStringLiteral("S"), idSCpv}})
             .toInt() > 0;
}

// Adds the current row of lista as an item of this document. The code's ID is read from ID_S_CPV
// on the parent's items and from ID on the code list. Nothing is added without a document, without
// a code, or for a code the document already has, so copying twice adds no duplicate. Amount,
// description and category are copied only for tryb 0 from the parent's items; otherwise they stay
// empty QVariants.
void TCPVdane::Dopisz(db::Dataset& lista, int tryb) {
  const bool rodzic = &lista == &PARENT_CPV;
  const QVariant idSCpv = lista.fieldByName(rodzic ? QStringLiteral("ID_S_CPV") : QStringLiteral("ID")).value();
  if (id_ == 0 || idSCpv.isNull() || JestPozycja(idSCpv)) return;
  QVariant kwota, opis, kategoria;
  if (tryb == 0 && rodzic) {
    kwota = lista.fieldByName(QStringLiteral("KWOTA_NETTO")).value();
    opis = lista.fieldByName(QStringLiteral("OPIS")).value();
    kategoria = lista.fieldByName(QStringLiteral("KATEGORIA")).value();
  }
  db_.execute(update_.insertSql, {{QStringLiteral("ID_DOKUMENT"), qlonglong(id_)},
                                  {QStringLiteral("ID_S_CPV"), idSCpv},
                                  {QStringLiteral("KWOTA_NETTO"), kwota},
                                  {QStringLiteral("OPIS"), opis},
                                  {QStringLiteral("KATEGORIA"), kategoria}});
}

// A closed or empty source list does nothing. Otherwise the current row is copied in one
// transaction, and then CPV and the sums are refreshed.
void TCPVdane::PrzepiszPozycje(int tryb) {
  try {
    db::ReadOnlySqlQuery& lista = Lista();
    if (!lista.isActive() || lista.isEmpty()) return;
    ZapiszPozycje();
    Rejestr::JednaTransakcja(db_, [&] { Dopisz(lista, tryb); });
    CPV.refresh();
    OtworzSumy();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TCPVdane.PrzepiszPozycje"));
  }
}

// Every row is copied with tryb 0, so a parent's items bring their amounts with them. The walk
// leaves the list positioned past its last row.
void TCPVdane::PrzepiszWszystkiePozycje(QWidget*) {
  try {
    db::ReadOnlySqlQuery& lista = Lista();
    if (!lista.isActive() || lista.isEmpty()) return;
    ZapiszPozycje();
    TKlepsydra k;
    Rejestr::JednaTransakcja(db_, [&] {
      for (lista.first(); !lista.eof(); lista.next()) Dopisz(lista, 0);
    });
    CPV.refresh();
    OtworzSumy();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TCPVdane.PrzepiszWszystkiePozycje"));
  }
}

void TCPVdane::ZamknijTrybyIDecydentow() {
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&S_TRYBPRZETARGwybor, &Decydenci, &PARENT_S_TRYBPRZETARGwybor,
                                                            &ParentDecydenci})
    d->close();
}

// Sort fields are cleared, and the lists open for the document's date, or today when the document
// has none.
void TCPVdane::OtworzTrybyIDecydentow() {
  TKlepsydra k;
  OdswiezDokument();
  for (db::SqlQuery* q : {static_cast<db::SqlQuery*>(&S_TRYBPRZETARGwybor), static_cast<db::SqlQuery*>(&Decydenci)}) {
    q->close();
    q->setSortFields(QString());
    q->setParam(QStringLiteral("DATA"), data_.isValid() ? data_ : QDate::currentDate());
    q->open();
  }
}

// Finds the parent's original through ID_PIERWOTNY and takes the date of its highest WERSJA. When
// there is no such row, today's date is used.
QDate TCPVdane::DataNadrzednego() {
  // the date of the parent's latest version
  const QVariant d = db_.value(QStringLiteral("select first 1 v.DATA_DOK from FK_DOKUMENTY v where v.ID_PIERWOTNY = (select "
                                              "p.ID_PIERWOTNY from FK_DOKUMENTY p where p.ID = :ID) order by v.WERSJA desc"),
                               {{QStringLiteral("ID"), qlonglong(idParent_)}});
  return d.isNull() ? QDate::currentDate() : d.toDate();
}

// The parent lists are reopened for that date. Their sort fields are left as they were.
void TCPVdane::OtworzTrybyIDecydentowNadrzednego() {
  OdswiezDokument();
  const QDate data = DataNadrzednego();
  for (db::SqlQuery* q :
       {static_cast<db::SqlQuery*>(&PARENT_S_TRYBPRZETARGwybor), static_cast<db::SqlQuery*>(&ParentDecydenci)}) {
    q->close();
    q->setParam(QStringLiteral("DATA"), data);
    q->open();
  }
}
