// Bookings of the documents data module: the commitment bookings on the off-balance accounts and
// the ordinary bookings of a document; merged contracts and the sums the window needs.
#include <QDate>
#include <QScopeGuard>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/documents/UwolnienieSrodkow.h"
#include "zaangazowanie/documents/ZmianaStatusuPlan.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// Shared select list for both booking queries: each query adds its own "select" in front and its
// where clause after. The left joins keep a booking whose account is missing from the chart,
// leaving its LU_KONTA_WN or LU_KONTA_MA null.
const QString kKolumnyKsiegowania = QStringLiteral(
    "k.ID, k.ID_DOKUMENTY, k.ID_KONTA_WN, k.ID_KONTA_MA, k.DATA_KSIE, k.KWOTA, k.ROK, wn.KOD_FULL as LU_KONTA_WN, "
    "ma.KOD_FULL as LU_KONTA_MA from FK_KSIEGOWANIA k left join FK_S_PLAN_KONT wn on wn.ID = k.ID_KONTA_WN "
    "left join FK_S_PLAN_KONT ma on ma.ID = k.ID_KONTA_MA ");

// An account side counts as empty when it is null or zero. CzyScalony reuses the same test for
// ID_SCALENIA_CRU, where zero also means unset.
bool KontoPuste(const db::Field& f) { return f.isNull() || f.value().toLongLong() == 0; }

// An account of the commitment: its full code begins with "9". An account missing from the
// chart has no code and counts as an ordinary one, so its booking still shows in a list.
bool Konto9(const db::Field& kod) { return kod.asString().startsWith(u'9'); }

// Turns a single-value sum into Currency. A null gives the default Currency, a Currency variant is
// taken as is, and any other type goes through its double value.
Currency KwotaSumy(const QVariant& v) {
  if (v.isNull()) return Currency();
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
  return Currency::fromDouble(v.toDouble());
}

}  // namespace

// Builds the year query and the two booking queries and wires their events. Both booking queries
// share one update object on FK_KSIEGOWANIA, so an edit in either list writes the same table by
// the same ID key.
void TDataDokumenty::InicjujKsiegowania() {
  QueryRok.setName(QStringLiteral("QueryRok"));
  // Lists the years of the document's due dates from the working year on, as four-character text
  // that OdswiezKsiegowania turns back into an int. Example: dates in 2023 and 2025 with ROK 2024
  // give only "2025".
  QueryRok.setSql(QStringLiteral("select distinct cast(extract(year from t.TERMIN) as char(4)) as ROKB from FK_TERMINY t "
                                 "where t.ID_DOKUMENTY = :ID_DOK and extract(year from t.TERMIN) >= :ROK order by 1"));
  // another year chosen: the lists follow it
  QueryRok.afterScroll = [this](db::Dataset&) { OdswiezKsiegowania(); };
  // The insert returns the generated ID, so the zero that KsiegowanieAfterInsert writes into ID is
  // only a placeholder.
  updateKsiegowan_.insertSql = QStringLiteral(
      "insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_WN, ID_KONTA_MA, DATA_KSIE, KWOTA, ROK) values "
      "(:ID, :ID_DOKUMENTY, :ID_KONTA_WN, :ID_KONTA_MA, :DATA_KSIE, :KWOTA, :ROK) returning ID");
  updateKsiegowan_.modifySql = QStringLiteral(
      "update FK_KSIEGOWANIA set ID_DOKUMENTY = :ID_DOKUMENTY, ID_KONTA_WN = :ID_KONTA_WN, ID_KONTA_MA = :ID_KONTA_MA, "
      "DATA_KSIE = :DATA_KSIE, KWOTA = :KWOTA, ROK = :ROK where ID = :OLD_ID");
  updateKsiegowan_.deleteSql = QStringLiteral("delete from FK_KSIEGOWANIA where ID = :OLD_ID");
  QueryZaangazowanie.setName(QStringLiteral("QueryZaangazowanie"));
  // Commitment list: bookings of this very document version, for the chosen year or without any
  // year.
  QueryZaangazowanie.setSql(QStringLiteral("select ") + kKolumnyKsiegowania +
                            QStringLiteral("where k.ID_DOKUMENTY = :ID and (k.ROK = :ROKB or k.ROK is null) "
                                           "order by k.DATA_KSIE, k.ID"));
  QueryKsiegowanie.setName(QStringLiteral("QueryKsiegowanie"));
  // Ordinary list: bookings of every version sharing the document's ID_PIERWOTNY, so earlier
  // versions' bookings show as well. KsiegowanieBeforeChange refuses edits to those.
  QueryKsiegowanie.setSql(QStringLiteral("select d.ID_PIERWOTNY, ") + kKolumnyKsiegowania +
                          QStringLiteral("join FK_DOKUMENTY d on d.ID = k.ID_DOKUMENTY where d.ID_PIERWOTNY = "
                                         ":ID_PIERWOTNY and (k.ROK = :ROKB or k.ROK is null) order by k.DATA_KSIE, k.ID"));
  for (db::SqlQuery* q : {&QueryZaangazowanie, &QueryKsiegowanie}) {
    // Both lists get the same handlers; only this flag tells the filter and KsiegowanieBeforePost
    // which rules apply.
    const bool zaangazowanie = q == &QueryZaangazowanie;
    q->setKeyFields(QStringLiteral("ID"));
    q->setUpdateObject(&updateKsiegowan_);
    q->afterInsert = [this](db::Dataset& d) { KsiegowanieAfterInsert(d); };
    q->beforeEdit = [this](db::Dataset& d) { KsiegowanieBeforeChange(d); };
    q->beforeDelete = [this](db::Dataset& d) { KsiegowanieBeforeChange(d); };
    q->beforePost = [this, zaangazowanie](db::Dataset& d) { KsiegowanieBeforePost(d, zaangazowanie); };
    q->afterPost = [this](db::Dataset&) { OdswiezKsiegowania(); };
    q->onFilterRecord = [zaangazowanie](db::Dataset& d, bool& akceptuj) {
      const db::Field& wn = d.fieldByName(QStringLiteral("ID_KONTA_WN"));
      const db::Field& ma = d.fieldByName(QStringLiteral("ID_KONTA_MA"));
      const bool pusteKonto = KontoPuste(wn) || KontoPuste(ma);
      const bool wn9 = Konto9(d.fieldByName(QStringLiteral("LU_KONTA_WN")));
      const bool ma9 = Konto9(d.fieldByName(QStringLiteral("LU_KONTA_MA")));
      // Splits rows between the lists. The commitment list takes a booking with an empty side or
      // any side on a 9 account. The ordinary list takes one with both sides set and not both on 9
      // accounts. Example: Wn 9.., Ma 2.. shows in both lists; Wn 9.. with Ma 9.. shows only in
      // commitment; an empty Wn shows only in commitment.
      akceptuj = zaangazowanie ? (pusteKonto || wn9 || ma9) : (!pusteKonto && !(wn9 && ma9));
    };
    q->setFiltered(true);
  }
}

// Opens the year list for the current document, then both booking lists. Any exception is reported
// through Util::OznaczBlad instead of being passed up.
void TDataDokumenty::OtworzKsiegowania() {
  try {
    QueryRok.close();
    // Without a current document row every list is closed, so no list keeps showing the bookings
    // of an earlier document.
    if (!QueryDok.isActive() || QueryDok.isEmpty()) {
      ZamknijKsiegowania();
      return;
    }
    QueryRok.setParam(QStringLiteral("ID_DOK"), QueryDok.fieldByName(QStringLiteral("ID")).value());
    QueryRok.setParam(QStringLiteral("ROK"), Rok());
    // The scroll handler is detached while the year list opens, so no refresh runs through it
    // then. The one explicit OdswiezKsiegowania below refreshes exactly once, also when no year is
    // found.
    const db::DatasetNotify przewijanie = QueryRok.afterScroll;
    QueryRok.afterScroll = nullptr;
    QueryRok.open();
    QueryRok.afterScroll = przewijanie;
    OdswiezKsiegowania();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.OtworzKsiegowania"));
  }
}

void TDataDokumenty::ZamknijKsiegowania() {
  for (db::Dataset* d : {static_cast<db::Dataset*>(&QueryKsiegowanie), static_cast<db::Dataset*>(&QueryZaangazowanie),
                         static_cast<db::Dataset*>(&QueryRok)})
    d->close();
}

void TDataDokumenty::OdswiezKsiegowania() {
  // Does nothing until OtworzKsiegowania has opened the year list.
  if (!QueryRok.isActive() || QueryDok.isEmpty()) return;
  // With no year found the parameter is null; "k.ROK = null" matches nothing, so only bookings
  // without a year are listed.
  const QVariant rok = QueryRok.isEmpty() ? QVariant() : QVariant(QueryRok.fieldByName(QStringLiteral("ROKB")).asString().toInt());
  QueryZaangazowanie.close();
  QueryZaangazowanie.setParam(QStringLiteral("ID"), QueryDok.fieldByName(QStringLiteral("ID")).value());
  QueryZaangazowanie.setParam(QStringLiteral("ROKB"), rok);
  QueryZaangazowanie.open();
  QueryKsiegowanie.close();
  // The ordinary list is keyed by the first version's ID, not by the current version's ID.
  QueryKsiegowanie.setParam(QStringLiteral("ID_PIERWOTNY"), QueryDok.fieldByName(QStringLiteral("ID_PIERWOTNY")).value());
  QueryKsiegowanie.setParam(QStringLiteral("ROKB"), rok);
  QueryKsiegowanie.open();
}

void TDataDokumenty::KsiegowanieAfterInsert(db::Dataset& d) {
  // The new booking belongs to the current version and is dated today; ID 0 stands until the
  // insert returns the real ID.
  d.fieldByName(QStringLiteral("ID")).setValue(0);
  d.fieldByName(QStringLiteral("ID_DOKUMENTY")).setValue(QueryDok.fieldByName(QStringLiteral("ID")).value());
  d.fieldByName(QStringLiteral("DATA_KSIE")).setValue(QDate::currentDate());
}

void TDataDokumenty::KsiegowanieBeforeChange(db::Dataset& d) {
  // Only bookings of the current version may be edited or deleted. Rows of other versions, which
  // the ordinary list also shows, are refused, and the user is told to add a reversal instead.
  if (d.fieldByName(QStringLiteral("ID_DOKUMENTY")).value().toLongLong() ==
      QueryDok.fieldByName(QStringLiteral("ID")).value().toLongLong())
    return;
  DlgBox::Komunikat(QStringLiteral("To księgowanie dotyczy innej wersji bieżącego dokumentu.\nAby dokonać zmiany, należy dodać storno."),
                    QStringLiteral("Zmiana księgowania"), DlgBox::OK, 0, 2);
  // SilentAbort stops the edit or delete after the message has already been shown.
  throw SilentAbort();
}

void TDataDokumenty::KsiegowanieBeforePost(db::Dataset& d, bool zaangazowanie) {
  db::Field& rok = d.fieldByName(QStringLiteral("ROK"));
  // A booking without a year takes the year selected in QueryRok, so it still matches the list's
  // year after the refresh that follows posting.
  if (rok.isNull() && QueryRok.isActive() && !QueryRok.isEmpty())
    rok.setValue(QueryRok.fieldByName(QStringLiteral("ROKB")).asString().toInt());
  const bool wn = !KontoPuste(d.fieldByName(QStringLiteral("ID_KONTA_WN")));
  const bool ma = !KontoPuste(d.fieldByName(QStringLiteral("ID_KONTA_MA")));
  // A row with no account on either side and no amount counts as untouched. It is cancelled
  // without a message instead of being posted.
  if (!wn && !ma && d.fieldByName(QStringLiteral("KWOTA")).isNull()) {
    d.cancel();
    throw SilentAbort();
  }
  // A commitment booking needs at least one account side, while an ordinary booking below needs
  // both.
  if (zaangazowanie && !wn && !ma) {
    DlgBox::Komunikat(QStringLiteral("Księgowanie zaangażowania musi zostać dokonane na przynajmniej jednym koncie."),
                      QStringLiteral("Nieprawidłowe księgowanie"), DlgBox::OK, 0, 2);
    throw SilentAbort();
  }
  if (!zaangazowanie && !(wn && ma)) {
    DlgBox::Komunikat(QStringLiteral("Każde księgowanie musi zostać dokonane na dwóch kontach:\n - na jednym koncie po "
                                     "stronie Wn,\n - na drugim koncie po stronie Ma."),
                      QStringLiteral("Nieprawidłowe księgowanie"), DlgBox::OK, 0, 2);
    throw SilentAbort();
  }
}

// ---- release of funds

bool TDataDokumenty::UwolnijSrodki(qint64 idPoddokumentu) {
  try {
    // One release object is kept and reused; a later call points it at the new sub-document
    // instead of creating another.
    if (!uwolnienie_)
      uwolnienie_ = std::make_unique<TSrodkowUwolnienie>(db_, idPoddokumentu);
    else
      uwolnienie_->UstawPoddokument(idPoddokumentu);
    // Two checks run before anything changes: that there are funds to release, and that the
    // required approvals are in place.
    if (!uwolnienie_->SrodkiIstnieja()) {
      UtilRejestru::KomunikatDlg(QStringLiteral("Brak środków do uwolnienia"), UtilRejestru::TypDialogu::Informacja,
                                 gui::MsgButtons::Ok);
      return false;
    }
    if (!uwolnienie_->UwolnicMozna()) {
      UtilRejestru::KomunikatDlg(
          QStringLiteral("Dla utworzenia uwalniającego środki aneksu dokumentu nadrzędnego (poziomu „Doduduvarorez”) "
                         "wymagane jest zatwierdzenie tego dokumentu nadrzędnego i wszystkich jego dokumentów "
                         "podrzędnych (poziomu „Zobowiązanie”).\nZnaleziono dokument niezatwierdzony."),
          UtilRejestru::TypDialogu::Informacja, gui::MsgButtons::Ok);
      return false;
    }
    bool wykonano = false;
    {
      DlgBox::PokazCzekaj(QStringLiteral("Proszę czekać..."), QStringLiteral("Proszę czekać"), 400, 200);
      // The scope guard closes the wait window even when an exception leaves this block.
      const auto zamknij = qScopeGuard([] { DlgBox::ZamknijCzekaj(); });
      ZapiszZmiany(1);
      wykonano = uwolnienie_->Uwolnij();
      if (wykonano) {
        // On success the document list is reloaded and the cursor moved to the row whose ID Aneks
        // returns. Fields are reloaded only when MemPola has fields.
        const qint64 aneks = uwolnienie_->Aneks();
        OdswiezDokumenty();
        QueryDok.locate(QStringLiteral("ID"), aneks);
        if (MemPola.fieldCount() > 0) WczytajPola();
      }
    }
    // a refused closing tells why, in the words of the status change
    if (!wykonano && uwolnienie_->KodOdmowy() == KodZmianyStatusu::PrzekroczonyPlan)
      DlgBox::Komunikat(QStringLiteral("Nie można wykonać operacji. Przekroczono kwotę planu"),
                        QStringLiteral(" OSTRZEŻENIE "), DlgBox::OK, 0, 2);
    else if (!wykonano && uwolnienie_->KodOdmowy() == KodZmianyStatusu::PodwojoneWPF)
      DlgBox::Komunikat(QStringLiteral("Do bieżącego dokumentu WPF przypisane są zadania WPF.\n\nNie można zatwierdzić "
                                       "dokumentu."),
                        QStringLiteral("Podwojone znaczniki WPF"), DlgBox::OK, 1, 2);
    // False means nothing was released; only the two refusal codes above show their own message.
    return wykonano;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.UwolnijSrodki"));
  }
}

// ---- merged contracts

bool TDataDokumenty::PierwotnyScalony(qint64 idPierwotny) {
  try {
    // A document counts as merged when its ID_SCALENIA_CRU is positive; a null column gives 0 and
    // so false.
    return db_.value(QStringLiteral("select ID_SCALENIA_CRU from FK_DOKUMENTY Dokumenty where Dokumenty.ID = :ID_PIERWOTNY"),
                     {{QStringLiteral("ID_PIERWOTNY"), idPierwotny}})
               .toLongLong() > 0;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.PierwotnyScalony"));
  }
}

bool TDataDokumenty::CzyScalony() {
  if (!QueryDok.isActive() || QueryDok.isEmpty()) return false;
  // The current row is merged if it carries a merge ID itself; otherwise the row of its first
  // version decides.
  if (!KontoPuste(QueryDok.fieldByName(QStringLiteral("ID_SCALENIA_CRU")))) return true;
  return PierwotnyScalony(QueryDok.fieldByName(QStringLiteral("ID_PIERWOTNY")).value().toLongLong());
}

qint64 TDataDokumenty::IdUmowyScalajacej() {
  if (!QueryDok.isActive() || QueryDok.isEmpty()) return 0;
  // Follows the first version's ID_SCALENIA_CRU to the merging contract and returns that
  // contract's ID. A null result gives 0 through toLongLong.
  return db_.value(QStringLiteral("select s.ID from FK_DOKUMENTY p join FK_DOKUMENTY s on s.ID = p.ID_SCALENIA_CRU "
                                  "where p.ID = :ID_PIERWOTNY"),
                   {{QStringLiteral("ID_PIERWOTNY"), QueryDok.fieldByName(QStringLiteral("ID_PIERWOTNY")).value()}})
      .toLongLong();
}

qint64 TDataDokumenty::IdPierwotnyUmowyScalajacej() {
  if (!QueryDok.isActive() || QueryDok.isEmpty()) return 0;
  // Follows the same link, but returns the merging contract's own ID_PIERWOTNY.
  return db_.value(QStringLiteral("select s.ID_PIERWOTNY from FK_DOKUMENTY p join FK_DOKUMENTY s on s.ID = "
                                  "p.ID_SCALENIA_CRU where p.ID = :ID_PIERWOTNY"),
                   {{QStringLiteral("ID_PIERWOTNY"), QueryDok.fieldByName(QStringLiteral("ID_PIERWOTNY")).value()}})
      .toLongLong();
}

bool TDataDokumenty::MaUmowyScalone(qint64 id) {
  // Counts the other documents that point at this one; the contract's own self-reference is left
  // out. Example: a contract pointing only at itself gives a count of 0 and so false.
  return db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY where ID_SCALENIA_CRU = :ID and ID <> :ID"),
                   {{QStringLiteral("ID"), id}})
             .toInt() > 0;
}

// Marks a contract as merging by setting its ID_SCALENIA_CRU to its own ID, then calls
// UtilRejestru::ZatwierdzWszystko on the same connection. A contract already marked is left as it
// is.
void TDataDokumenty::OznaczUmoweScalajaca(qint64 id) {
  try {
    // the count of merged rows is part of the statement, so it decides on the state it sees
    db_.execute(QStringLiteral("update FK_DOKUMENTY set ID_SCALENIA_CRU = :ID where ID = :ID and (ID_SCALENIA_CRU is "
                               "null or ID_SCALENIA_CRU = 0) and exists (select 1 from FK_DOKUMENTY s where "
                               "s.ID_SCALENIA_CRU = :ID and s.ID <> :ID)"),
                {{QStringLiteral("ID"), id}});
    UtilRejestru::ZatwierdzWszystko(db_);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.OznaczUmoweScalajaca"));
  }
}

void TDataDokumenty::OdznaczUmoweScalajaca(qint64 id) {
  try {
    // Clears the self-mark only once no other document points at the contract. Rows whose
    // ID_SCALENIA_CRU is null fail "<> 0" and are left untouched.
    db_.execute(QStringLiteral("update FK_DOKUMENTY set ID_SCALENIA_CRU = null where ID = :ID and ID_SCALENIA_CRU <> 0 "
                               "and not exists (select 1 from FK_DOKUMENTY s where s.ID_SCALENIA_CRU = :ID and s.ID <> :ID)"),
                {{QStringLiteral("ID"), id}});
    UtilRejestru::ZatwierdzWszystko(db_);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.OdznaczUmoweScalajaca"));
  }
}

void TDataDokumenty::WlaczSynchronizacjeScalonych() {
  // Without a synchronisation object, turning synchronisation on or off does nothing.
  if (synchro_) synchro_->Wlacz();
}

void TDataDokumenty::WylaczSynchronizacjeScalonych() {
  if (synchro_) synchro_->Wylacz();
}

bool TDataDokumenty::CzyUmowaScalajacaZatwierdzona() {
  if (!QueryDok.isActive() || QueryDok.isEmpty()) return false;
  if (QueryDok.fieldByName(QStringLiteral("ID_SCALENIA_CRU")).value().toLongLong() <= 0) return false;
  // Without a synchronisation object, a row carrying a merge ID counts as approved.
  return !synchro_ || synchro_->ScalajacaZatwierdzona();
}

// ---- sums

Currency TDataDokumenty::SumaCPV(qint64 idDokumentu) {
  try {
    // Sums the net CPV amounts of one document, giving 0 when there are none, cast to two
    // decimals.
    return KwotaSumy(db_.value(QStringLiteral("select cast(coalesce(sum(KWOTA_NETTO), 0) as decimal(18,2)) from FK_CPV "
                                          "where ID_DOKUMENT = :ID"),
                           {{QStringLiteral("ID"), idDokumentu}}));
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.SumaCPV"));
  }
}

// Sums the booking amounts of a parent's sub-documents, counting only due dates in the year of
// each sub-document's own document date. Example: versions 1 and 2 where 2 is not deleted count
// only version 2; if version 2 is deleted, version 1 counts.
Currency TDataDokumenty::SumaPoddokumentow(qint64 idParent) {
  try {
    // one version per sub-document: the highest one not deleted; an annex replaces its first
    // version instead of adding to it
    return KwotaSumy(db_.value(
        QStringLiteral("select cast(coalesce(sum(dk.KWOTA), 0) as decimal(18,2)) from FK_DOKUMENTY d "
                       "join FK_TERMINY t on t.ID_DOKUMENTY = d.ID join FK_DEKRETACJA dk on dk.ID_TERMINY = t.ID "
                       "where d.ID_PARENT = :ID_PARENT and extract(year from t.TERMIN) = extract(year from d.DATA_DOK) "
                       "and d.WERSJA = (select max(v.WERSJA) from FK_DOKUMENTY v left join FK_S_STATUSY s on s.ID = "
                       "v.STATUS where v.ID_PIERWOTNY = d.ID_PIERWOTNY and coalesce(s.CZY_USUNIETY, 'N') <> 'T')"),
        {{QStringLiteral("ID_PARENT"), idParent}}));
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.SumaPoddokumentow"));
  }
}
