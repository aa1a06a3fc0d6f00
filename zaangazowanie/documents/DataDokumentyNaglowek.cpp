// Header checks, contractors and the period of the documents data module.
#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

// The columns of a contractor as the list gives them and KX_S_KONTR keeps them.
const char* const kKolumnyKontrahenta[] = {"TYP", "SKROT", "NAZWA", "MIASTO", "ULICA", "PNA", "POCZTA", "TEL1",
                                           "TEL2", "TEL3", "KONTAKT", "EMAIL", "UWAGI", "REGON", "NIP", "DPOCZ",
                                           "DKON", "KONTO", "PESEL"};

// Sets up the dataset hooks for the document list and the contractor list, and runs the checks a
// document header must pass before it is saved. InicjujNaglowek wires the events: before a
// document posts, QueryDokBeforePost checks the number, then the book number, then the period, and
// after it posts the view is synchronised, may switch period and finds the row again. The
// contractor list reads KX_S_JB and KX_S_KONTR as one union but writes only to KX_S_KONTR through
// updateKontr_. The SQL of updateKontr_ is built from kKolumnyKontrahenta, with TYP renamed to
// TYP_KONTR by KolumnaKontrahenta. okresZamkniety_ keeps the result of the last period check.
QString KolumnaKontrahenta(const QString& pole) {
  if (pole == QLatin1String("TYP")) return QStringLiteral("TYP_KONTR");
  return pole;
}

// Maps a null field to 0, the same default the lookups apply with coalesce(..., 0). A document
// without a contractor therefore matches stored rows whose ID_KONTRAHENCI is null.
qint64 Liczba(const db::Field& f) { return f.isNull() ? 0 : f.asLargeInt(); }

}  // namespace

// Must run before the datasets are used, because every check and relocation below hangs on these
// hooks.
void TDataDokumenty::InicjujNaglowek() {
  QueryDok.beforePost = [this](db::Dataset& d) { QueryDokBeforePost(d); };
  QueryDok.afterPost = [this](db::Dataset& d) { QueryDokAfterPost(d); };
  QueryDok.afterInsert = [this](db::Dataset& d) { QueryDokAfterInsert(d); };
  // After a delete both lists are refreshed, so the lookup list does not keep offering the removed
  // document as a parent.
  QueryDok.afterDelete = [this](db::Dataset&) {
    QueryDok.refresh();
    if (QueryDokLookup.isActive()) QueryDokLookup.refresh();
  };

  QueryKontrahenci.setName(QStringLiteral("QueryKontrahenci"));
  QStringList wspolne;
  // TYP and PESEL are left out of the shared list because each branch of the union supplies them
  // differently. That leaves 17 of the 19 columns.
  for (const char* k : kKolumnyKontrahenta)
    if (qstrcmp(k, "TYP") != 0 && qstrcmp(k, "PESEL") != 0) wspolne << QLatin1String(k);
  // Column 4 of the union is SKROT, the first shared column after ID, KOD and TYP, so the list is
  // ordered by SKROT. TABELA marks each row as coming from KX_S_JB ('J') or from KX_S_KONTR ('K').
  QueryKontrahenci.setSql(
      QStringLiteral("select ID_JB as ID, KOD_JB as KOD, TYP_JB as TYP, ") + wspolne.join(QStringLiteral(", ")) +
      QStringLiteral(", cast('' as varchar(11)) as PESEL, cast(REGON2 as varchar(5)) as REGON2, cast('J' as char(1)) as TABELA "
                     "from KX_S_JB\nunion all\n"
                     "select ID_KONTR, cast(KOD_KONTR as varchar(6)), TYP_KONTR, ") +
      wspolne.join(QStringLiteral(", ")) +
      QStringLiteral(", PESEL, cast(null as varchar(5)), 'K' from KX_S_KONTR\norder by 4"));
  // KOD is written to KOD_KONTR and is not part of kKolumnyKontrahenta, so it is seeded here ahead
  // of the loop.
  QStringList kolumny{QStringLiteral("KOD_KONTR")}, wartosci{QStringLiteral(":KOD")}, przypisania{QStringLiteral("KOD_KONTR = :KOD")};
  for (const char* k : kKolumnyKontrahenta) {
    const QString pole = QLatin1String(k);
    kolumny << KolumnaKontrahenta(pole);
    wartosci << QStringLiteral(":") + pole;
    przypisania << KolumnaKontrahenta(pole) + QStringLiteral(" = :") + pole;
  }
  // Gives "insert into KX_S_KONTR (ID_KONTR, KOD_KONTR, TYP_KONTR, SKROT, …, PESEL) values (0,
  // :KOD, :TYP, :SKROT, …, :PESEL)". The parameters keep the list's names while the columns use
  // the table's names.
  updateKontr_.insertSql = QStringLiteral("insert into KX_S_KONTR (ID_KONTR, ") + kolumny.join(QStringLiteral(", ")) +
                           QStringLiteral(") values (0, ") + wartosci.join(QStringLiteral(", ")) + QStringLiteral(")");
  // The row is found by its old ID, so the same statement also works when KOD or other columns
  // change.
  updateKontr_.modifySql = QStringLiteral("update KX_S_KONTR set ") + przypisania.join(QStringLiteral(", ")) +
                           QStringLiteral(" where ID_KONTR = :OLD_ID");
  updateKontr_.deleteSql = QStringLiteral("delete from KX_S_KONTR where ID_KONTR = :OLD_ID");
  // All three statements target KX_S_KONTR, whichever table the current row came from.
  QueryKontrahenci.setUpdateObject(&updateKontr_);
  // Runs on every open and clears the read-only flag of PESEL so it can be typed in and posted.
  QueryKontrahenci.afterOpen = [](db::Dataset& d) { d.fieldByName(QStringLiteral("PESEL")).setReadOnly(false); };
  QueryKontrahenci.beforePost = [this](db::Dataset& d) { QueryKontrahenciBeforePost(d); };
  // KOD and NAZWA are read before the refresh, because the refresh moves the cursor, and are then
  // used to find the saved contractor again.
  QueryKontrahenci.afterPost = [this](db::Dataset& d) {
    const QVariantList klucz{d.fieldByName(QStringLiteral("KOD")).value(), d.fieldByName(QStringLiteral("NAZWA")).value()};
    d.refresh();
    d.locate(QStringLiteral("KOD;NAZWA"), klucz);
  };
}

bool TDataDokumenty::NumerIstnieje(qint64 id, const QString& numer, qint64 idParent, qint64 idKontrahenci, int rok,
                                   qint64 idJb) {
  // NULL NUMER is compared as '' and a missing date as year 0, the same values the caller passes
  // for empty fields. The row's own ID is excluded, so re-saving an unchanged document is not a
  // conflict.
  return db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY where ID <> :ID and coalesce(NUMER, '') = :NUMER "
                                  "and ID_JB = :ID_JB and coalesce(extract(year from DATA_DOK), 0) = :ROK "
                                  "and coalesce(ID_KONTRAHENCI, 0) = :ID_KONTRAHENCI and coalesce(ID_PARENT, 0) = :ID_PARENT"),
                   {{QStringLiteral("ID"), qlonglong(id)},
                    {QStringLiteral("NUMER"), numer},
                    {QStringLiteral("ID_JB"), qlonglong(idJb)},
                    {QStringLiteral("ROK"), rok},
                    {QStringLiteral("ID_KONTRAHENCI"), qlonglong(idKontrahenci)},
                    {QStringLiteral("ID_PARENT"), qlonglong(idParent)}})
             .toInt() > 0;
}

bool TDataDokumenty::OkresZamkniety(const QDate& data) {
  if (!data.isValid()) return false;
  // Counts period rows of the date's year that have STATUS 2 and whose dictionary KOD equals the
  // month number. Any such row makes the month count as closed.
  return db_.value(QStringLiteral("select count(o.ID) as ILE from FK_OKRESY o left join FK_S_OKRESY so on "
                                  "(o.ID_S_OKRES=so.ID) where ROK=:ROK and o.STATUS=2 and so.KOD=:KOD "),
                   {{QStringLiteral("ROK"), data.year()}, {QStringLiteral("KOD"), data.month()}})
             .toInt() > 0;
}

bool TDataDokumenty::CzyOkresZamkniety() {
  // An empty list clears okresZamkniety_ rather than keeping the value left by an earlier
  // document.
  okresZamkniety_ = !QueryDok.isEmpty() && OkresZamkniety(QueryDok.fieldByName(QStringLiteral("DATA_DOK")).asDate());
  return okresZamkniety_;
}

QDateTime TDataDokumenty::DataPoZamknieciu() {
  const QVariant m = db_.value(QStringLiteral("select max (so.KOD) as MIESIAC from FK_OKRESY o left join FK_S_OKRESY so "
                                              "on (o.ID_S_OKRES=so.ID) where ROK=:ROK and o.STATUS=2 "),
                               {{QStringLiteral("ROK"), Rok()}});
  // With no STATUS 2 period in the year there is no closing month, so the current moment is
  // returned.
  if (m.isNull()) return QDateTime::currentDateTime();
  const int miesiac = m.toInt();
  // For example, if month 3 is the highest closed month of Rok(), the result is midnight on day 1
  // of month 4.
  return QDateTime(QDate(Rok(), miesiac >= 12 ? 12 : miesiac + 1, 1), QTime(0, 0));
}

QString TDataDokumenty::NumerKsiazki() {
  // a failing generator must not hand out the number "0"
  try {
    return db_.value(QStringLiteral("SELECT NEXT VALUE FOR GEN_ZANG_KSIA FROM  RDB$DATABASE ")).toString();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.NumerKsiazki"));
  }
}

void TDataDokumenty::QueryDokBeforePost(db::Dataset& d) {
  // a new row is checked as an edited one: the database refuses only its duplicate number
  const QDate data = d.fieldByName(QStringLiteral("DATA_DOK")).asDate();
  // An invalid date gives year 0, which matches the coalesce in NumerIstnieje.
  const int rok = data.isValid() ? data.year() : 0;
  const qint64 id = Liczba(d.fieldByName(QStringLiteral("ID")));
  try {
    // The duplicate key is NUMER together with ID_PARENT, contractor, year and ID_JB. The same
    // number is accepted under another contractor, parent, unit or year.
    if (NumerIstnieje(id, d.fieldByName(QStringLiteral("NUMER")).asString(), Liczba(d.fieldByName(QStringLiteral("ID_PARENT"))),
                      Liczba(d.fieldByName(QStringLiteral("ID_KONTRAHENCI"))), rok,
                      Liczba(d.fieldByName(QStringLiteral("ID_JB"))))) {
      DlgBox::Komunikat(QStringLiteral("Dokument o tym numerze już istnieje w bazie.\nNależy zmienić numer dokumentu przed "
                                       "jego zapisaniem."),
                        QStringLiteral("Konflikt numerów dokumentów"), DlgBox::OK, 0, 2);
      throw SilentAbort();
    }
    // The book-number check runs only when KsiazkaPodawcza is on, and only within the same year of
    // DATA_DOK. A year of 0 matches no row.
    if (Ustawienia() && Ustawienia()->KsiazkaPodawcza) {
      const int ile = db_.value(QStringLiteral("select count(*) as ILE from FK_DOKUMENTY where KSIAZKA_POD = :KSIAZKA_POD "
                                               "and ID <> :ID and :ROK = extract ( year from DATA_DOK ) "),
                                {{QStringLiteral("KSIAZKA_POD"), d.fieldByName(QStringLiteral("KSIAZKA_POD")).value()},
                                 {QStringLiteral("ID"), qlonglong(id)},
                                 {QStringLiteral("ROK"), rok}})
                          .toInt();
      if (ile > 0) {
        DlgBox::Komunikat(QStringLiteral("Dokument o tym numerze książki już istnieje w bazie.\nNależy zmienić numer "
                                         "książki przed jego zapisaniem."),
                          QStringLiteral("Konflikt numerów książek"), DlgBox::OK, 0, 2);
        throw SilentAbort();
      }
    }
    // The period check comes last, so a number conflict is reported first. The result is also kept
    // in okresZamkniety_.
    okresZamkniety_ = OkresZamkniety(data);
    if (okresZamkniety_) {
      DlgBox::Komunikat(QStringLiteral("Wybrany okres rozliczeniowy jest zamknięty\nNależy zmienić datę dokumentu przed "
                                       "jego zapisaniem."),
                        QStringLiteral("Nieprawidłowa data dokumentu"), DlgBox::OK, 0, 2);
      throw SilentAbort();
    }
  } catch (const db::DbError&) {
    if (DlgBox::Komunikat(QStringLiteral("Nie można sprawdzić, czy dokument o tym numerze już istnieje w bazie.\nCzy "
                                         "kontynuować zapisywanie dokumentu?"),
                          QStringLiteral("Kontrola zakończona niepowodzeniem"), DlgBox::Tak | DlgBox::Nie, 3, 1) != 6)
      throw SilentAbort();
  }
}

void TDataDokumenty::QueryDokAfterPost(db::Dataset& d) {
  synchro_->Synchronizuj();
  // The composite key is taken before PrzelaczOkres, which may reopen the list and lose the
  // current row.
  const QVariantList klucz{d.fieldByName(QStringLiteral("NUMER")).value(), d.fieldByName(QStringLiteral("ID_JB")).value(),
                           d.fieldByName(QStringLiteral("DATA_DOK")).value(),
                           d.fieldByName(QStringLiteral("ID_KONTRAHENCI")).value(),
                           d.fieldByName(QStringLiteral("ID_PARENT")).value()};
  const qint64 id = Liczba(d.fieldByName(QStringLiteral("ID")));
  if (QueryDokLookup.isActive()) QueryDokLookup.refresh();
  PrzelaczOkres(d.fieldByName(QStringLiteral("DATA_DOK")).asDate());
  // A row that already has an ID of 1 or more is found by ID. Otherwise it is found by the same
  // fields the duplicate check uses.
  if (id >= 1)
    QueryDok.locate(QStringLiteral("ID"), qlonglong(id));
  else
    QueryDok.locate(QStringLiteral("NUMER;ID_JB;DATA_DOK;ID_KONTRAHENCI;ID_PARENT"), klucz);
}

void TDataDokumenty::PrzelaczOkres(const QDate& data) {
  if (!data.isValid()) return;
  // miesiac_ "00" shows the whole year, so only a change of year reopens the list. For example,
  // when month 05 is shown and a document is dated in month 7 of the same year, miesiac_ becomes
  // 07 and the list reopens.
  if (data.year() == Rok() && (miesiac_ == QLatin1String("00") || data.month() == Miesiac())) return;
  rok_ = QString::number(data.year());
  // Zero-padded to two digits, so 7 becomes "07". In the whole-year view miesiac_ stays "00".
  if (miesiac_ != QLatin1String("00")) miesiac_ = QStringLiteral("%1").arg(data.month(), 2, 10, QLatin1Char('0'));
  OtworzDokumenty();
}

// Fills the defaults of a new row, after the dataset has created it and before the user edits it.
void TDataDokumenty::QueryDokAfterInsert(db::Dataset& d) {
  if (nadrzedny_ != 0) {
    d.fieldByName(QStringLiteral("ID_PARENT")).setValue(qlonglong(nadrzedny_));
    // The parent's contractor is copied only when the parent is found in the active lookup list
    // and has a contractor set.
    if (QueryDokLookup.isActive() && QueryDokLookup.locate(QStringLiteral("ID"), qlonglong(nadrzedny_))) {
      const QVariant kontrahent = QueryDokLookup.fieldByName(QStringLiteral("ID_KONTRAHENCI")).value();
      if (!kontrahent.isNull()) d.fieldByName(QStringLiteral("ID_KONTRAHENCI")).setValue(kontrahent);
    }
  }
  // The book number is drawn from the generator as soon as the row is inserted.
  if (Ustawienia() && Ustawienia()->KsiazkaPodawcza) d.fieldByName(QStringLiteral("KSIAZKA_POD")).setValue(NumerKsiazki());
}

// Does nothing unless both a document and a contractor are current.
void TDataDokumenty::UstawKontrahenta() {
  if (QueryDok.isEmpty() || !QueryKontrahenci.isActive() || QueryKontrahenci.isEmpty()) return;
  QueryDok.edit();
  QueryDok.fieldByName(QStringLiteral("ID_KONTRAHENCI")).setValue(QueryKontrahenci.fieldByName(QStringLiteral("ID")).value());
  QueryDok.fieldByName(QStringLiteral("LU_KONTRAHENT")).setValue(QueryKontrahenci.fieldByName(QStringLiteral("SKROT")).value());
  // The post runs QueryDokBeforePost, so a contractor change can still be refused by the number or
  // period checks.
  QueryDok.post();
}

// Each refusal cancels the edit before throwing SilentAbort, so the row falls back to its stored
// values.
void TDataDokumenty::QueryKontrahenciBeforePost(db::Dataset& d) {
  if (DlgBox::Komunikat(QStringLiteral("Czy na pewno chcesz zapisać zmiany w pozycji kontrahenta? "),
                        QStringLiteral("Potwierdzenie zmian kontrahenta"), DlgBox::Tak | DlgBox::Nie, 3, 1) != 6) {
    d.cancel();
    throw SilentAbort();
  }
  // Dashes are removed so that differently typed NIPs compare equal.
  const QString p = d.fieldByName(QStringLiteral("NIP")).asString().remove(QLatin1Char('-'));
  // For example, p "1234567890" gives a "123-456-78-90" and b "123-45-67-890". Together with p,
  // three stored spellings are searched.
  const QString a = p.left(3) + QLatin1Char('-') + p.mid(3, 3) + QLatin1Char('-') + p.mid(6, 2) + QLatin1Char('-') + p.mid(8);
  const QString b = p.left(3) + QLatin1Char('-') + p.mid(3, 2) + QLatin1Char('-') + p.mid(5, 2) + QLatin1Char('-') + p.mid(7);
  const qlonglong id = Liczba(d.fieldByName(QStringLiteral("ID")));
  int ile = 0;
  if (!p.isEmpty()) {
    // the typed number is bound, never written into the statement
    for (const QString& forma : {p, a, b}) {
      const QVariantMap par{{QStringLiteral("NIP"), forma}, {QStringLiteral("ID"), id}};
      // For each of the three spellings both tables are counted. The row's own ID is excluded in
      // both tables.
      ile += db_.value(QStringLiteral("select count(NIP) as wartosc from KX_S_KONTR where NIP = cast(:NIP as varchar(60)) and ID_KONTR <> :ID"), par)
                 .toInt();
      ile += db_.value(QStringLiteral("select count(NIP) as wartosc from KX_S_JB where NIP = cast(:NIP as varchar(60)) and ID_JB <> :ID"), par).toInt();
    }
  }
  if (!p.isEmpty() && ile > 0) {
    DlgBox::Komunikat(QStringLiteral("NIP nie jest unikalny."), QStringLiteral("Kontrahent"), DlgBox::OK, 1, 2);
    d.cancel();
    throw SilentAbort();
  }
  // With KontrolaNIP on, a contractor needs either a NIP or a PESEL.
  if (p.isEmpty() && Ustawienia() && Ustawienia()->KontrolaNIP && d.fieldByName(QStringLiteral("PESEL")).asString().isEmpty()) {
    DlgBox::Komunikat(QStringLiteral("NIP i PESEL nie mogą być jednocześnie puste."), QStringLiteral("Kontrahent"),
                      DlgBox::OK, 1, 2);
    d.cancel();
    throw SilentAbort();
  }
}
