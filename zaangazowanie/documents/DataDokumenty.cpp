/*
 * Serves a window that lists the FK_DOKUMENTY documents of one unit and keeps their display
 * fields, filters and edit state in step with a sluchacz_ object. OtworzSlowniki opens the
 * dictionaries (statuses, document types, status tree, units, document lookup) first. UstawStatusy
 * then hands the statuses to sluchacz_ and calls OtworzDokumenty, which rebuilds the list's SQL
 * from unit, period, ticked statuses and sort caption. Each move in the list runs
 * QueryDokAfterScroll, which recomputes rights and details through OdswiezStan with its own
 * handler detached. ZapiszZmiany posts open edits and commits, and the destructor calls it before
 * closing every dataset.
 */
#include "zaangazowanie/documents/DataDokumenty.h"

#include <QDate>
#include <QScopeGuard>
#include <QStringList>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "zaangazowanie/documents/UwolnienieSrodkow.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

// The columns the list reads and the update statements write, in this order.
const QStringList& KolumnyDokumentu() {
  // Built once on first call. The constructor's update and insert statements and the select in
  // OtworzDokumenty all iterate this list, so a column added here is read and written everywhere
  // at once.
  static const QStringList k = {
      QStringLiteral("ID"), QStringLiteral("ID_PIERWOTNY"), QStringLiteral("ID_S_DOKUMENTY"),
      QStringLiteral("ID_S_PODTYPY"), QStringLiteral("ID_JB"), QStringLiteral("ID_KONTRAHENCI"),
      QStringLiteral("ID_PARENT"), QStringLiteral("NUMER"), QStringLiteral("DATA_DOK"), QStringLiteral("OPIS"),
      QStringLiteral("WERSJA"), QStringLiteral("STATUS"), QStringLiteral("KSIAZKA_POD"),
      QStringLiteral("ID_S_TYPY_WPF"), QStringLiteral("DATA_OD"), QStringLiteral("DATA_DO"),
      QStringLiteral("WARTOSC"), QStringLiteral("DATA_WYSTAW"), QStringLiteral("DATA_PLATNOSC"),
      QStringLiteral("DATA_WPLYN"), QStringLiteral("DATA_ZAPLAC"), QStringLiteral("KWOTA"),
      QStringLiteral("CZY_PRZEPISZ"), QStringLiteral("CZY_PRZEPISANY"), QStringLiteral("ID_TRYBPRZETARG"),
      QStringLiteral("ID_DECYD"), QStringLiteral("ID_SCALENIA_CRU"), QStringLiteral("NUMER_CRU"),
      QStringLiteral("LICZNIK_NUMERU_CRU"), QStringLiteral("PRZEDMIOT_UMOWY_CRU"),
      QStringLiteral("KWOTA_NETTO_CRU"), QStringLiteral("KWOTA_BRUTTO_CRU"),
      QStringLiteral("WSPOLFINANSOWANIE_UE"), QStringLiteral("UMOWA_NIEJAWNA_CRU"),
      QStringLiteral("OPIS_NIEJAWNY"), QStringLiteral("KONTRAHENT_NIEJAWNY"),
      QStringLiteral("PRZEDMIOT_UMOWY_CRU_NIEJAWNY"), QStringLiteral("MIEJSCE_UMOWY_CRU"),
      QStringLiteral("WSPOLFINANSOWANIE_CRU"), QStringLiteral("WSPOLFINANSOWANIE_CRU_NIEJAWNE"),
      QStringLiteral("ZMIANA_UMOWY_CRU"), QStringLiteral("KONTRAHENT_NIEJAWNY_NOTA"),
      QStringLiteral("KWOTY_CRU_NIEJAWNE"), QStringLiteral("KWOTY_CRU_NIEJAWNE_NOTA"),
      QStringLiteral("PRZEDMIOT_UMOWY_CRU_NJAW_NOTA"), QStringLiteral("WSPOLFINANSOWANIE_CRU_NJ_NOTA"),
      QStringLiteral("CRU_WYKONAWCA_OSOBA"), QStringLiteral("CRU_ZAMAWIAJACY_OSOBA")};
  return k;
}

// The sort captions of the window and their order clauses; any other caption: no order.
QString KlauzulaSortowania(const QString& kolumna) {
  // Captions must match exactly and are case-sensitive. "Kwota" sorts by the selected KWOTA
  // column, and "Kontrahent" relies on the kontr alias joined in OtworzDokumenty, so these clauses
  // only fit that query. Each clause ends in a space so that later text can follow it.
  static const std::pair<const char*, const char*> mapa[] = {
      {"Typ", "order by D.ID_S_DOKUMENTY "},  {"Podtyp", "order by D.ID_S_PODTYPY "},
      {"Numer", "order by D.NUMER "},         {"Data", "order by D.DATA_DOK "},
      {"Data od", "order by D.DATA_OD "},     {"Data do", "order by D.DATA_DO "},
      {"Książka", "order by D.KSIAZKA_POD "}, {"Kwota", "order by KWOTA "},
      {"Kontrahent", "order by kontr.SKROT "}};
  for (const auto& [podpis, klauzula] : mapa)
    if (kolumna == QString::fromUtf8(podpis)) return QString::fromUtf8(klauzula);
  return {};
}

// Only an exact uppercase "T" counts as yes. Null, "N", a lowercase "t" and any other value read
// as no.
bool Tak(const QVariant& v) { return v.toString() == QLatin1String("T"); }

// The list's controls disabled while it is rebuilt, enabled again on every way out.
struct KontrolkiWylaczone {
  // The dataset is held by reference, so it must outlive the guard. Copying is deleted because a
  // copy would enable the controls twice.
  explicit KontrolkiWylaczone(db::Dataset& d) : zbior(d) { zbior.disableControls(); }
  // The destructor also runs while an exception unwinds, so the controls come back before
  // OtworzDokumenty's catch block reports the error.
  ~KontrolkiWylaczone() { zbior.enableControls(); }
  KontrolkiWylaczone(const KontrolkiWylaczone&) = delete;
  KontrolkiWylaczone& operator=(const KontrolkiWylaczone&) = delete;
  db::Dataset& zbior;
};

}  // namespace

TDataDokumenty::TDataDokumenty(db::Connection& polaczenie)
    : QueryDok(polaczenie),
      QueryJB(polaczenie),
      QueryStatusy(polaczenie),
      SDokumenty(polaczenie),
      QueryStatusTree(polaczenie),
      QueryDokLookup(polaczenie),
      QueryTerminy(polaczenie),
      QueryLataNastepne(polaczenie),
      QueryDekretacja(polaczenie),
      QueryPlan(polaczenie),
      QueryWyzej(polaczenie),
      QueryPoziom(polaczenie),
      QueryNizej(polaczenie),
      QueryWyzejLataNast(polaczenie),
      QueryPlanLataNast(polaczenie),
      QueryPlanFejk(polaczenie),
      QueryPlanFejkPoziom(polaczenie),
      QueryPoziomFejk(polaczenie),
      QueryKontrahenci(polaczenie),
      QueryPola(polaczenie),
      QueryDokStatusy(polaczenie),
      QueryOpis(polaczenie),
      QueryPliki(polaczenie),
      QueryEtykiety(polaczenie),
      QuerySEtykiety(polaczenie),
      QueryDekretacjaAll(polaczenie),
      QuerySPodDok(polaczenie),
      QueryZrFin(polaczenie),
      QueryRok(polaczenie),
      QueryZaangazowanie(polaczenie),
      QueryKsiegowanie(polaczenie),
      db_(polaczenie) {
  QueryDok.setName(QStringLiteral("QueryDok"));
  // ID as key field lets the update object address the edited row through :OLD_ID in its modify
  // and delete statements.
  QueryDok.setKeyFields(QStringLiteral("ID"));
  // every listed column by ID; the database gives the key of a new row
  QStringList przypisania, wartosci;
  // ID is skipped so the modify statement never rewrites the key. For NUMER the assignment reads
  // "NUMER = :NUMER".
  for (const QString& k : KolumnyDokumentu()) {
    if (k == QLatin1String("ID")) continue;
    przypisania << k + QStringLiteral(" = :") + k;
  }
  // The insert binds every column, ID included, in the same order as the column list, so columns
  // and values always pair up.
  for (const QString& k : KolumnyDokumentu()) wartosci << QStringLiteral(":") + k;
  updateDok_.modifySql = QStringLiteral("update FK_DOKUMENTY set ") + przypisania.join(QStringLiteral(", ")) +
                         QStringLiteral(" where ID = :OLD_ID");
  updateDok_.insertSql = QStringLiteral("insert into FK_DOKUMENTY (") + KolumnyDokumentu().join(QStringLiteral(", ")) +
                         QStringLiteral(") values (") + wartosci.join(QStringLiteral(", ")) +
                         QStringLiteral(") returning ID, ID_PIERWOTNY");
  updateDok_.deleteSql = QStringLiteral("delete from FK_DOKUMENTY where ID = :OLD_ID");
  QueryDok.setUpdateObject(&updateDok_);
  QueryDok.addCalcField(QStringLiteral("C_WERSJA"), db::FieldType::String, 20);
  QueryDok.addCalcField(QStringLiteral("C_ROKB"), db::FieldType::String, 4);
  // Resolves STATUS to NAZWA through QueryStatusy, so the text is there only while that dataset is
  // open. CzyTymczasowy compares this text.
  QueryDok.addLookupField(QStringLiteral("LU_STATUS"), db::FieldType::String, 20, QStringLiteral("STATUS"),
                          &QueryStatusy, QStringLiteral("ID"), QStringLiteral("NAZWA"));
  // Resolves the document type name through SDokumenty. CzyNieokreslony compares this text.
  QueryDok.addLookupField(QStringLiteral("LU_NAZWA_S_DOKUMENTY"), db::FieldType::String, 250,
                          QStringLiteral("ID_S_DOKUMENTY"), &SDokumenty, QStringLiteral("ID"), QStringLiteral("NAZWA"));
  // the two yes/no tables that translate flags for display
  MemTakNieTekst.addField(QStringLiteral("KOD"), db::FieldType::String, 1);
  MemTakNieTekst.addField(QStringLiteral("NAZWA"), db::FieldType::String, 3);
  MemTakNieTekst.open();
  MemTakNieTekst.appendRecord({QStringLiteral("T"), QStringLiteral("Tak")});
  MemTakNieTekst.appendRecord({QStringLiteral("N"), QStringLiteral("Nie")});
  // The row with a null code makes a missing flag read "Nie". QueryDokCalcFields turns a null
  // value into an empty string so that it can match this row.
  MemTakNieTekst.appendRecord({QString(), QStringLiteral("Nie")});
  MemTakNieLiczba.addField(QStringLiteral("KOD"), db::FieldType::Integer);
  MemTakNieLiczba.addField(QStringLiteral("NAZWA"), db::FieldType::String, 3);
  MemTakNieLiczba.open();
  MemTakNieLiczba.appendRecord({1, QStringLiteral("Tak")});
  // Both 1 and 2 display "Tak". A code outside 0, 1, 2 and null finds no row.
  MemTakNieLiczba.appendRecord({2, QStringLiteral("Tak")});
  MemTakNieLiczba.appendRecord({0, QStringLiteral("Nie")});
  MemTakNieLiczba.appendRecord({QVariant(), QStringLiteral("Nie")});
  // These four are calculated rather than lookup fields because their sources come from sluchacz_
  // or the memory tables and are filled in QueryDokCalcFields.
  QueryDok.addCalcField(QStringLiteral("LU_NAZWA_S_PODTYPY"), db::FieldType::String, 250);
  QueryDok.addCalcField(QStringLiteral("LU_S_TYPY_WPF"), db::FieldType::String, 50);
  QueryDok.addCalcField(QStringLiteral("LU_CZY_PRZEPISZ"), db::FieldType::String, 3);
  QueryDok.addCalcField(QStringLiteral("LU_CZY_PRZEPISANY"), db::FieldType::String, 3);
  QueryDok.onCalcFields = [this](db::Dataset& d) { QueryDokCalcFields(d); };
  QueryDok.onFilterRecord = [this](db::Dataset& d, bool& akceptuj) {
    // With no sluchacz_ every row passes. Otherwise a row is kept only if sluchacz_ has its STATUS
    // ticked. This applies only while QueryDok is filtered.
    akceptuj = !sluchacz_ || sluchacz_->StatusZaznaczony(d.fieldByName(QStringLiteral("STATUS")).asInteger());
  };

  QueryStatusy.setName(QStringLiteral("QueryStatusy"));
  QueryStatusy.setSql(QStringLiteral(
      "select ID, NAZWA, OPIS, CZY_WIDOCZNY, CZY_EDYCJA_DOK, CZY_EDYCJA_KWOT, CZY_EDYCJA_DEKR, CZY_EDYCJA_ZAANG, "
      "CZY_EDYCJA_KSIE, CZY_ZATWIERDZONY, CZY_USUNIETY from FK_S_STATUSY order by ID"));
  SDokumenty.setName(QStringLiteral("SDokumenty"));
  SDokumenty.setSql(QStringLiteral(
      "select ID, KOD, NAZWA, PRZEPLYW, ID_S_POZIOMY, CZY_SAMODZIELNY, CZY_RATY, CZY_MENU, ZAANGAZOWANIE, CZY_CPV "
      "from FK_S_DOKUMENTY order by ID"));
  QueryStatusTree.setName(QStringLiteral("QueryStatusTree"));
  QueryStatusTree.setSql(
      QStringLiteral("select ID_FROM, ID_TO, NAZWA, OPIS, POTWIERDZENIE from FK_S_STATUS_TREE"));
  QueryDokLookup.setName(QStringLiteral("QueryDokLookup"));
  // ID_JB comes from the master QueryJB. ROK is set once in OtworzSlowniki, so a later change of
  // rok_ does not reach this list until it is reopened.
  QueryDokLookup.setSql(QStringLiteral(
      "select ID, NUMER, ID_JB, ID_KONTRAHENCI from FK_DOKUMENTY where ID_JB = :ID_JB and "
      "extract(year from DATA_DOK) = :ROK order by NUMER"));
  // the lookup list of documents is the current unit's, read by the unit (not the whole year's
  // documents of every unit filtered here)
  QueryDokLookup.setMasterSource(&QueryJB);
  QueryJB.setName(QStringLiteral("QueryJB"));
  // another unit of the unit list: the document list goes to its first row
  QueryJB.afterScroll = [this](db::Dataset&) {
    // Only an open list is moved, so moving in QueryJB before OtworzDokumenty does nothing here.
    if (QueryDok.isActive()) QueryDok.first();
  };
  // The default list of all units; OtworzSlowniki can replace it with a rights-limited query
  // ordered by KOD_JB.
  QueryJB.setSql(QStringLiteral("select * from KX_S_JB order by NAZWA"));

  synchro_ = std::make_unique<TDokumentyScaloneSynchro>(polaczenie);
  // The object is bound to QueryDok, so QueryDok must already have its update object and fields by
  // this point.
  synchro_->UstawZbior(&QueryDok);
  synchro_->Komunikat = true;
  InicjujDekretacje();
  InicjujNaglowek();
  InicjujPola();
  InicjujStrony();
  InicjujKsiegowania();
}

TDataDokumenty::~TDataDokumenty() {
  try {
    // Exceptions are swallowed because a destructor that throws during unwinding ends the program;
    // unsaved edits are lost silently in that case.
    ZapiszZmiany(1);
  } catch (...) {
  }
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&QueryKsiegowanie, &QueryZaangazowanie, &QueryRok, &QueryZrFin, &QuerySPodDok, &QueryDekretacjaAll, &QuerySEtykiety, &QueryEtykiety, &QueryPliki, &QueryOpis, &QueryDokStatusy, &MemPola, &QueryPola, &QueryKontrahenci, &QueryDekretacja, &QueryLataNastepne, &QueryTerminy, &QueryWyzejLataNast, &QueryPlanLataNast, &QueryPlanFejk, &QueryPlanFejkPoziom, &QueryPoziomFejk, &QueryNizej, &QueryPoziom,
                                                           &QueryWyzej, &QueryPlan, &QueryDok, &QueryDokLookup,
                                                           &QueryStatusTree, &SDokumenty, &QueryStatusy, &QueryJB}) {
    // Each close has its own try, so one failing dataset does not leave the rest open. QueryJB
    // comes last, after QueryDokLookup, which uses it as master.
    try {
      d->close();
    } catch (...) {
    }
  }
}

void TDataDokumenty::QueryDokCalcFields(db::Dataset& d) {
  const int wersja = d.fieldByName(QStringLiteral("WERSJA")).asInteger();
  // WERSJA 0 shows "Pierwotna"; WERSJA 3 shows "Aneks 3".
  d.fieldByName(QStringLiteral("C_WERSJA"))
      .setValue(wersja == 0 ? QStringLiteral("Pierwotna") : QStringLiteral("Aneks ") + QString::number(wersja));
  const QDate data = d.fieldByName(QStringLiteral("DATA_DOK")).asDate();
  // A null or invalid date gives a null year rather than a number.
  d.fieldByName(QStringLiteral("C_ROKB")).setValue(data.isValid() ? QString::number(data.year()) : QVariant());
  // the subtype by its code, or by its name when the settings ask for names
  db::Dataset* podtypy = sluchacz_ ? sluchacz_->Podtypy() : nullptr;
  // Ustawienia() may be null, and then the subtype code is shown.
  const bool nazwa = Ustawienia() && Ustawienia()->NazwaPodtypu;
  // Stays null when sluchacz_ is missing or its subtype dataset is closed.
  d.fieldByName(QStringLiteral("LU_NAZWA_S_PODTYPY"))
      .setValue(podtypy && podtypy->isActive()
                    ? podtypy->lookup(QStringLiteral("ID"), d.fieldByName(QStringLiteral("ID_S_PODTYPY")).value(),
                                      nazwa ? QStringLiteral("NAZWA") : QStringLiteral("KOD"))
                    : QVariant());
  db::Dataset* wpf = sluchacz_ ? sluchacz_->TypyWPF() : nullptr;
  d.fieldByName(QStringLiteral("LU_S_TYPY_WPF"))
      .setValue(wpf && wpf->isActive()
                    ? wpf->lookup(QStringLiteral("ID"), d.fieldByName(QStringLiteral("ID_S_TYPY_WPF")).value(), QStringLiteral("KOD"))
                    : QVariant());
  const QVariant przepisz = d.fieldByName(QStringLiteral("CZY_PRZEPISZ")).value();
  d.fieldByName(QStringLiteral("LU_CZY_PRZEPISZ"))
      .setValue(MemTakNieTekst.lookup(QStringLiteral("KOD"), przepisz.isNull() ? QVariant(QString()) : przepisz,
                                      QStringLiteral("NAZWA")));
  d.fieldByName(QStringLiteral("LU_CZY_PRZEPISANY"))
      .setValue(MemTakNieLiczba.lookup(QStringLiteral("KOD"), d.fieldByName(QStringLiteral("CZY_PRZEPISANY")).value(),
                                       QStringLiteral("NAZWA")));
}

void TDataDokumenty::UstawJednostke(qint64 idJednostki) {
  // jednostka_ is stored even when it is 0, and OtworzDokumenty then queries ID_JB = 0. With 0 the
  // QueryJB filter set earlier is left as it was.
  jednostka_ = idJednostki;
  if (idJednostki != 0) {
    QueryJB.setFilter(QStringLiteral("ID_JB=") + QString::number(idJednostki));
    QueryJB.setFiltered(true);
  }
  // the register's edit right of the unit: granted (2) or read and write (5)
  const int poziom = dmUprawnienia::PoziomUprawnieniaJednostki(idJednostki);
  edycjaJednostki_ = poziom == 2 || poziom == 5;
}

// Passing true switches off the client filter as a whole: the status check and every DodajFiltr
// condition. The filter text itself is kept.
void TDataDokumenty::UstawBezFiltra(bool bezFiltra) { QueryDok.setFiltered(!bezFiltra); }

// Conditions only accumulate; nothing here removes one. FiltrujTyp(7) followed by
// FiltrujNadrzedny(12) gives "ID_S_DOKUMENTY=7 and ID_PARENT=12". A closed dataset applies the
// filter when it opens.
void TDataDokumenty::DodajFiltr(const QString& warunek) {
  const QString f = QueryDok.filter();
  QueryDok.setFilter(f.isEmpty() ? warunek : f + QStringLiteral(" and ") + warunek);
  QueryDok.setFiltered(true);
  if (QueryDok.isActive()) QueryDok.refilter();
}

void TDataDokumenty::FiltrujTyp(qint64 id) {
  if (id != 0) DodajFiltr(QStringLiteral("ID_S_DOKUMENTY=") + QString::number(id));
}

void TDataDokumenty::FiltrujNadrzedny(qint64 id) {
  // Stored even when it is 0. Any non-zero value widens the date range in OtworzDokumenty to the
  // whole year.
  nadrzedny_ = id;
  if (id != 0) DodajFiltr(QStringLiteral("ID_PARENT=") + QString::number(id));
}

void TDataDokumenty::FiltrujDokument(qint64 id) {
  if (id != 0) DodajFiltr(QStringLiteral("ID=") + QString::number(id));
}

void TDataDokumenty::FiltrujPierwotny(qint64 id) {
  if (id != 0) DodajFiltr(QStringLiteral("ID_PIERWOTNY=") + QString::number(id));
}

int TDataDokumenty::Rok() const {
  bool ok = false;
  const int r = rok_.toInt(&ok);
  // An empty or non-numeric rok_ falls back to the current year.
  return ok ? r : QDate::currentDate().year();
}

int TDataDokumenty::Miesiac() const {
  bool ok = false;
  const int m = miesiac_.toInt(&ok);
  // "03" gives 3. Empty or non-numeric text gives 0, which makes the dates in OtworzDokumenty
  // invalid.
  return ok ? m : 0;
}

qint64 TDataDokumenty::IdPierwotny() const {
  // Returns 0 with no current row, so OstatniaWersja then asks about ID_PIERWOTNY 0.
  if (!QueryDok.isActive() || QueryDok.isEmpty()) return 0;
  return QueryDok.fieldByName(QStringLiteral("ID_PIERWOTNY")).asLargeInt();
}

void TDataDokumenty::OtworzSlowniki() {
  try {
    IUser* uzytkownik = Session::Sesja().Uzytkownik();
    if (uzytkownik) {
      const int jb = dmUprawnienia::PoziomUprawnienia(QStringLiteral("I_JB"));
      const int jbRw = dmUprawnienia::PoziomUprawnienia(QStringLiteral("I_JB_RW"));
      // 0: the full list, 1: by read rights, 2: by write rights
      int ograniczenie = 0;
      // Worked cases: I_JB_RW 1 with I_JB 1 gives 1 (RIGHTS_R); I_JB_RW 1 with I_JB 2 gives 0;
      // I_JB_RW 0 with I_JB 5 gives 0; I_JB_RW 0 with I_JB 1 gives 2 (RIGHTS_W).
      if (jbRw == 1)
        ograniczenie = jb == 1 ? 1 : 0;
      else
        ograniczenie = jb == 5 ? 0 : 2;
      if (ograniczenie != 0) {
        // Only one of two fixed column names is spliced into the SQL; the user's ID goes through
        // the :USERID parameter. A unit is left out when the first character of its rights string
        // equals :ZNAK.
        const QString kolumna = ograniczenie == 2 ? QStringLiteral("RIGHTS_W") : QStringLiteral("RIGHTS_R");
        QueryJB.setSql(QStringLiteral("select * from KX_S_JB where ID_JB in (select ID_POZ from FK_SEC_R where "
                                      "USERID=:USERID and HIST=0 and TYP=1 and not substring(") +
                       kolumna + QStringLiteral(" from 1 for 1) = :ZNAK)\norder by KOD_JB"));
        QueryJB.setParam(QStringLiteral("USERID"), qlonglong(uzytkownik->ID()));
        // the character of code 128 in the register's rights strings
        QueryJB.setParam(QStringLiteral("ZNAK"), QString(QChar(0x20AC)));
      }
    }
    // Statuses and types open before the list, because its lookups and OdswiezStan locate in them.
    // QueryJB opens before QueryDokLookup, its detail. A failure is reported and swallowed, and
    // the opens after it are skipped.
    QueryStatusy.open();
    SDokumenty.open();
    QueryStatusTree.open();
    QueryJB.open();
    QueryDokLookup.setParam(QStringLiteral("ROK"), Rok());
    QueryDokLookup.open();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.OtworzSlowniki"));
  }
}

void TDataDokumenty::UstawStatusy() {
  try {
    if (sluchacz_) {
      QueryStatusy.first();
      while (!QueryStatusy.eof()) {
        // Every status row is passed with its visibility flag, in ID order.
        sluchacz_->DodajStatus(QueryStatusy.fieldByName(QStringLiteral("ID")).asInteger(),
                               QueryStatusy.fieldByName(QStringLiteral("NAZWA")).asString(),
                               Tak(QueryStatusy.fieldByName(QStringLiteral("CZY_WIDOCZNY")).value()),
                               QueryStatusy.fieldByName(QStringLiteral("OPIS")).asString());
        QueryStatusy.next();
      }
      // An extra entry that is not in FK_S_STATUSY is appended with its visible flag false.
      sluchacz_->DodajStatus(987654321, QStringLiteral("Bez PodDokum."), false,
                             QStringLiteral("dokumenty bez poddokumentów"));
    }
    // The list opens even with no sluchacz_, and then it has no status condition and no sort
    // order.
    OtworzDokumenty();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.UstawStatusy"));
  }
}

void TDataDokumenty::OtworzDokumenty() {
  try {
    // Created first so the controls come back on every exit, including the catch path.
    KontrolkiWylaczone wylaczone(QueryDok);
    // Scroll handling is switched off so that close and open do not run QueryDokAfterScroll
    // against a half-built list.
    UstawZdarzeniaListy(false);
    QueryDok.close();
    QStringList kolumny;
    for (const QString& k : KolumnyDokumentu())
      kolumny << (k == QLatin1String("CZY_PRZEPISZ") ? QStringLiteral("coalesce(d.CZY_PRZEPISZ, 'N') as CZY_PRZEPISZ")
                                                     : QStringLiteral("d.") + k);
    QString sql = QStringLiteral("select ") + kolumny.join(QStringLiteral(", ")) +
                  QStringLiteral(", sd.ID_S_POZIOMY, sd.CZY_SAMODZIELNY, sd.KOD_UMOWY_CRU, sd.CZY_CPV, "
                                 "kontr.SKROT as LU_KONTRAHENT, parent.NUMER as LU_NUMER\n"
                                 "from FK_DOKUMENTY d\n"
                                 "left join FK_S_DOKUMENTY sd on d.ID_S_DOKUMENTY = sd.ID\n"
                                 "left join V_KONTRAHENCI kontr on D.ID_KONTRAHENCI=kontr.ID\n"
                                 "left join FK_DOKUMENTY parent on D.ID_PARENT=parent.ID\n"
                                 "where\nD.ID_JB = :ID_JB\n");
    QVariantMap parametry{{QStringLiteral("ID_JB"), qlonglong(jednostka_)}};
    // Months are limited only when rok_ has four characters and miesiac_ two. "02" limits the list
    // to that month of Rok(); "00" or a parent filter gives the whole year. "13" or "ab" makes a
    // date invalid, so no date condition is added.
    if (rok_.size() == 4 && miesiac_.size() == 2) {
      const int rok = Rok();
      QDate od, do_;
      if (nadrzedny_ != 0 || miesiac_ == QLatin1String("00")) {
        od = QDate(rok, 1, 1);
        do_ = QDate(rok, 12, 31);
      } else {
        od = QDate(rok, Miesiac(), 1);
        do_ = QDate(rok, Miesiac(), od.daysInMonth());
      }
      if (od.isValid() && do_.isValid()) {
        sql += QStringLiteral("and D.DATA_DOK >= :DATA_OD\nand D.DATA_DOK <= :DATA_DO\n");
        parametry.insert(QStringLiteral("DATA_OD"), od);
        parametry.insert(QStringLiteral("DATA_DO"), do_);
      }
    }
    if (sluchacz_) {
      // the identifiers come from the statuses table as numbers, never from typed text
      QStringList zaznaczone;
      QueryStatusy.first();
      while (!QueryStatusy.eof()) {
        const int id = QueryStatusy.fieldByName(QStringLiteral("ID")).asInteger();
        if (sluchacz_->StatusZaznaczony(id)) zaznaczone << QString::number(id);
        QueryStatusy.next();
      }
      if (zaznaczone.isEmpty()) zaznaczone << QStringLiteral("-1");
      sql += QStringLiteral("and D.STATUS in (") + zaznaczone.join(QLatin1Char(',')) + QStringLiteral(")\n");
      if (sluchacz_->TylkoBezPoddokumentow())
        sql += QStringLiteral(" and not exists (select * FROM FK_DOKUMENTY child where child.ID_PARENT= D.ID_PIERWOTNY ) ");
      sql += KlauzulaSortowania(sluchacz_->KolumnaSortowania());
    }
    QueryDok.setSql(sql);
    // Parameters are set after setSql because they must match the new text.
    for (auto it = parametry.cbegin(); it != parametry.cend(); ++it) QueryDok.setParam(it.key(), it.value());
    QueryDok.open();
    UstawZdarzeniaListy(true);
    // Called once by hand, because the scroll of the open happened while events were off.
    QueryDokAfterScroll();
    UtworzOperacjeStatusu();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.OtworzDokumenty"));
  }
}

void TDataDokumenty::UstawZdarzeniaListy(bool wlacz) {
  // The flag is needed besides the handler because QueryDokAfterScroll is also called directly,
  // not only through afterScroll.
  zdarzeniaListy_ = wlacz;
  if (wlacz)
    QueryDok.afterScroll = [this](db::Dataset&) { QueryDokAfterScroll(); };
  else
    QueryDok.afterScroll = nullptr;
}

void TDataDokumenty::QueryDokAfterScroll() {
  // a row being inserted has no status yet
  if (!zdarzeniaListy_ || QueryDok.state() == db::DatasetState::Insert) return;
  // The handler is detached while this runs so that first() and locate below do not re-enter it.
  // The scope guard restores it even when something throws.
  const db::DatasetNotify zapisany = QueryDok.afterScroll;
  QueryDok.afterScroll = nullptr;
  const auto przywroc = qScopeGuard([this, zapisany] { QueryDok.afterScroll = zapisany; });
  // The current ID is remembered because the calls below may move the cursor. The end of this
  // method returns to that row, or to the first row if the row is gone.
  const QVariant id = QueryDok.isEmpty() ? QVariant() : QueryDok.fieldByName(QStringLiteral("ID")).value();
  OdswiezStan();
  if (QueryTerminy.isActive()) QueryTerminy.first();
  // Postings are reopened only if one of the two datasets is already open, so they stay closed
  // until something opens them.
  if (QueryZaangazowanie.isActive() || QueryKsiegowanie.isActive()) OtworzKsiegowania();
  if (sluchacz_) {
    sluchacz_->ZmianaDokumentu();
    if (!QueryDok.isEmpty()) sluchacz_->PrzepisanieZablokowane(PrzepisanieZablokowane(QueryDok));
  }
  if (!QueryDok.isEmpty() && QueryDok.fieldByName(QStringLiteral("ID")).value() != id) {
    if (!QueryDok.locate(QStringLiteral("ID"), id)) QueryDok.first();
  }
}

void TDataDokumenty::OdswiezStan() {
  if (!sluchacz_) return;
  const bool pusta = !QueryDok.isActive() || QueryDok.isEmpty();
  sluchacz_->PustaLista(pusta);
  if (pusta) return;
  const QVariant status = QueryDok.fieldByName(QStringLiteral("STATUS")).value();
  // When the status is missing from the dictionary, the message is shown and sluchacz_ keeps its
  // previous edit state.
  if (!QueryStatusy.locate(QStringLiteral("ID"), status)) {
    DlgBox::Komunikat(QStringLiteral("Brak informacji o aktualnym statusie tego dokumentu."),
                      QStringLiteral("Brak statusu"), DlgBox::OK, 1, 2);
    return;
  }
  const auto flaga = [this](const char* pole) { return Tak(QueryStatusy.fieldByName(QLatin1String(pole)).value()); };
  TStanDokumentu s;
  const bool aneksy = MaAneksy();
  // The first version is the row whose ID equals its ID_PIERWOTNY.
  const bool pierwsza = QueryDok.fieldByName(QStringLiteral("ID")).value() ==
                        QueryDok.fieldByName(QStringLiteral("ID_PIERWOTNY")).value();
  s.MaAneksy = aneksy;
  // An original version with subdocuments cannot be deleted. A later version can be, if it is not
  // approved or deleted and has no annexes of its own.
  s.MoznaUsunac = !flaga("CZY_ZATWIERDZONY") && !flaga("CZY_USUNIETY") && !aneksy && (!MaPoddokumenty() || !pierwsza);
  s.EdycjaNaglowka = flaga("CZY_EDYCJA_DOK");
  s.EdycjaKwot = flaga("CZY_EDYCJA_KWOT");
  s.EdycjaDekretacji = flaga("CZY_EDYCJA_DEKR");
  s.EdycjaZaangazowania = flaga("CZY_EDYCJA_ZAANG");
  s.EdycjaKsiegowan = flaga("CZY_EDYCJA_KSIE");
  // Missing unit rights override every status flag.
  if (!edycjaJednostki_) {
    s.MoznaUsunac = s.EdycjaNaglowka = s.EdycjaKwot = s.EdycjaDekretacji = s.EdycjaZaangazowania =
        s.EdycjaKsiegowan = false;
  }
  s.BlokadaNaglowka = !s.EdycjaNaglowka;
  sluchacz_->StanEdycji(s);
  // An unknown type reports CZY_CPV as "N".
  const bool typZnany = SDokumenty.locate(QStringLiteral("ID"), QueryDok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value());
  sluchacz_->DaneDokumentu(QueryDok.fieldByName(QStringLiteral("ID")).asLargeInt(),
                           typZnany ? SDokumenty.fieldByName(QStringLiteral("CZY_CPV")).asString() : QStringLiteral("N"),
                           QueryStatusy.fieldByName(QStringLiteral("CZY_ZATWIERDZONY")).asString(), typZnany);
}

bool TDataDokumenty::PrzepisanieZablokowane(db::Dataset& lista) {
  // Blocked when already copied, when STATUS is not 2, or when a higher version exists. With
  // versions 0, 1 and 2, WERSJA 1 is blocked (1 < 2) and WERSJA 2 is not.
  if (lista.fieldByName(QStringLiteral("CZY_PRZEPISANY")).asInteger() > 0) return true;
  if (lista.fieldByName(QStringLiteral("STATUS")).asInteger() != 2) return true;
  const int najwyzsza =
      db_.value(QStringLiteral("select max(WERSJA) from FK_DOKUMENTY where ID_PIERWOTNY = :P"),
                {{QStringLiteral("P"), lista.fieldByName(QStringLiteral("ID_PIERWOTNY")).value()}})
          .toInt();
  return lista.fieldByName(QStringLiteral("WERSJA")).asInteger() < najwyzsza;
}

int TDataDokumenty::OstatniaWersja() {
  // A null max over no rows converts to 0.
  return db_.value(QStringLiteral("select max(WERSJA) from FK_DOKUMENTY where ID_PIERWOTNY = :P"),
                   {{QStringLiteral("P"), qlonglong(IdPierwotny())}})
      .toInt();
}

bool TDataDokumenty::MaAneksy() {
  if (QueryDok.isEmpty()) return false;
  // Counts rows other than itself that name this row's ID as their ID_PIERWOTNY.
  return db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY where ID_PIERWOTNY = :ID and ID <> :ID"),
                   {{QStringLiteral("ID"), QueryDok.fieldByName(QStringLiteral("ID")).value()}})
             .toInt() > 0;
}

bool TDataDokumenty::MaPoddokumenty() {
  if (QueryDok.isEmpty()) return false;
  // Keyed on ID_PIERWOTNY, so every version of a document shares the answer.
  return db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY where ID_PARENT = :P"),
                   {{QStringLiteral("P"), QueryDok.fieldByName(QStringLiteral("ID_PIERWOTNY")).value()}})
             .toInt() > 0;
}

bool TDataDokumenty::CzyPoddokument() {
  // Only a positive ID_PARENT counts.
  return !QueryDok.isEmpty() && QueryDok.fieldByName(QStringLiteral("ID_PARENT")).asLargeInt() > 0;
}

bool TDataDokumenty::CzyNieokreslony() {
  // The test depends on the dictionary name matching exactly, diacritics included.
  return !QueryDok.isEmpty() &&
         QueryDok.fieldByName(QStringLiteral("LU_NAZWA_S_DOKUMENTY")).asString() == QLatin1String("Nieokreślony");
}

bool TDataDokumenty::CzyTymczasowy() {
  return !QueryDok.isEmpty() && QueryDok.fieldByName(QStringLiteral("LU_STATUS")).asString() == QLatin1String("tymczasowy");
}

bool TDataDokumenty::CzySamodzielny() {
  // CZY_SAMODZIELNY comes from the joined type table in the list's select, not from FK_DOKUMENTY.
  return !QueryDok.isEmpty() && Tak(QueryDok.fieldByName(QStringLiteral("CZY_SAMODZIELNY")).value());
}

bool TDataDokumenty::CzyZobowiazanieRealizacja() {
  // Gives false when the type is not found in SDokumenty.
  if (QueryDok.isEmpty() || !SDokumenty.locate(QStringLiteral("ID"), QueryDok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value()))
    return false;
  return SDokumenty.fieldByName(QStringLiteral("ID_S_POZIOMY")).asInteger() == 2 &&
         SDokumenty.fieldByName(QStringLiteral("ZAANGAZOWANIE")).asString() == QLatin1String("Wn");
}

void TDataDokumenty::ZapiszZmiany(int zatwierdz) {
  // The header is posted before the detail datasets, and only datasets that are open and editing
  // are posted.
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&QueryDok, &QueryTerminy, &QueryLataNastepne, &QueryDekretacja, &QueryKontrahenci, &QueryPola, &QueryOpis, &QueryPliki, &QueryZrFin, &QueryZaangazowanie, &QueryKsiegowanie})
    if (d->isActive() && d->isEditing()) d->post();
  // Only 1 commits, and only inside an open transaction. Auto-commit is switched off around the
  // commit and then restored.
  if (zatwierdz == 1 && db_.inTransaction()) {
    const bool auto_ = db_.autoCommit();
    db_.setAutoCommit(false);
    db_.commit();
    db_.setAutoCommit(auto_);
  }
}

void TDataDokumenty::ZamknijSzczegoly() {
  OtworzStrone(0);
  // the list shows the document's amount, which follows its terms
  if (zmianaKwotyTerminu_) {
    // The flag is cleared before the reload, so a failing reload is not repeated on the next
    // close.
    zmianaKwotyTerminu_ = false;
    OdswiezDokumenty();
  }
}

// Reopens the same SQL and parameters without rebuilding them, unlike OtworzDokumenty. Edits are
// saved first so the reopen does not drop them.
void TDataDokumenty::OdswiezDokumenty() {
  ZapiszZmiany(1);
  const QVariant id = QueryDok.isActive() && !QueryDok.isEmpty() ? QueryDok.fieldByName(QStringLiteral("ID")).value() : QVariant();
  KontrolkiWylaczone wylaczone(QueryDok);
  UstawZdarzeniaListy(false);
  QueryDok.close();
  QueryDok.open();
  // If the row is gone, the list stays where open left it.
  if (!id.isNull()) QueryDok.locate(QStringLiteral("ID"), id);
  UstawZdarzeniaListy(true);
  QueryDokAfterScroll();
}
