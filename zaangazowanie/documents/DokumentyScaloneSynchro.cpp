/*
 * Keeps the shared header columns of documents merged into one contract-register contract alike.
 * UstawZbior hooks a change link onto the document dataset; while the synchroniser is enabled, an
 * edit of any watched column sets a changed flag. Synchronizuj runs after a post and reads that
 * flag. It skips the work when the row has no merging contract or that contract is approved;
 * otherwise it copies four column groups to the other members with four separate updates. When
 * Komunikat is set, it reports the outcome in one box.
 */
#include "zaangazowanie/documents/DokumentyScaloneSynchro.h"

#include <QScopeGuard>
#include <QStringList>
#include <QVariantMap>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "zaangazowanie/shell/DlgBox.h"

namespace {

// Header columns copied in one update; a database error on any of them fails this whole group.
const QStringList& NaglowkiSynchro() {
  static const QStringList k = {
      QStringLiteral("ID_S_PODTYPY"), QStringLiteral("ID_S_DOKUMENTY"), QStringLiteral("ID_S_TYPY_WPF"),
      QStringLiteral("DATA_OD"), QStringLiteral("DATA_DO"), QStringLiteral("WARTOSC"), QStringLiteral("DATA_WYSTAW"),
      QStringLiteral("DATA_PLATNOSC"), QStringLiteral("DATA_WPLYN"), QStringLiteral("DATA_ZAPLAC"),
      QStringLiteral("PRZEDMIOT_UMOWY_CRU"), QStringLiteral("KWOTA_NETTO_CRU"), QStringLiteral("KWOTA_BRUTTO_CRU"),
      QStringLiteral("WSPOLFINANSOWANIE_UE"), QStringLiteral("UMOWA_NIEJAWNA_CRU"), QStringLiteral("KONTRAHENT_NIEJAWNY"),
      QStringLiteral("PRZEDMIOT_UMOWY_CRU_NIEJAWNY"), QStringLiteral("MIEJSCE_UMOWY_CRU"),
      QStringLiteral("WSPOLFINANSOWANIE_CRU"), QStringLiteral("WSPOLFINANSOWANIE_CRU_NIEJAWNE"),
      QStringLiteral("ZMIANA_UMOWY_CRU"), QStringLiteral("KONTRAHENT_NIEJAWNY_NOTA"), QStringLiteral("KWOTY_CRU_NIEJAWNE"),
      QStringLiteral("KWOTY_CRU_NIEJAWNE_NOTA"), QStringLiteral("PRZEDMIOT_UMOWY_CRU_NJAW_NOTA"),
      QStringLiteral("WSPOLFINANSOWANIE_CRU_NJ_NOTA"), QStringLiteral("CRU_WYKONAWCA_OSOBA"),
      QStringLiteral("CRU_ZAMAWIAJACY_OSOBA")};
  return k;
}

// Contractor, number, date and parent go in their own update guarded by kBezDuplikatu, because the
// duplicate check compares exactly these four.
const QStringList& NumerISpolkaSynchro() {
  static const QStringList k = {QStringLiteral("ID_KONTRAHENCI"), QStringLiteral("NUMER"), QStringLiteral("DATA_DOK"),
                                QStringLiteral("ID_PARENT")};
  return k;
}

// Every member of the group except the current row: rows pointing at the merging contract, and the
// merging contract itself. With ID 10 and ID_SCALENIA_CRU 7, row 7 and all other rows with
// ID_SCALENIA_CRU 7 are updated, but row 10 is not.
const QString kGrupa = QStringLiteral(
    " where Dokumenty.ID <> :ID and (Dokumenty.ID_SCALENIA_CRU = :ID_SCALENIA_CRU or Dokumenty.ID = :ID_SCALENIA_CRU)");

// No duplicate number may arise in a member's unit.
const QString kBezDuplikatu = QStringLiteral(
    " and not exists (select 1 from FK_DOKUMENTY NrDokum where NrDokum.ID_JB = Dokumenty.ID_JB and NrDokum.ID <> Dokumenty.ID"
    " and coalesce(NrDokum.NUMER, '') = coalesce(cast(:NUMER as varchar(250)), '')"
    " and coalesce(extract(year from NrDokum.DATA_DOK), 0) = coalesce(extract(year from cast(:DATA_DOK as date)), 0)"
    " and coalesce(NrDokum.ID_KONTRAHENCI, 0) = coalesce(cast(:ID_KONTRAHENCI as integer), 0)"
    " and coalesce(NrDokum.ID_PARENT, 0) = coalesce(cast(:ID_PARENT as integer), 0))");

// Null stays an empty QVariant, so the column is set to null; Memo fields are bound as strings
// rather than as their raw value.
QVariant Wartosc(const db::Field& f) {
  // long texts go as text, null kept
  if (f.isNull()) return {};
  if (f.type() == db::FieldType::Memo) return f.asString();
  return f.value();
}

}  // namespace

TDokumentyScaloneSynchro::TDokumentyScaloneSynchro(db::Connection& polaczenie) : db_(polaczenie) {}

TDokumentyScaloneSynchro::~TDokumentyScaloneSynchro() = default;

// The old link is dropped first, which detaches it from the previous dataset; a null dataset
// leaves no watcher at all.
void TDokumentyScaloneSynchro::UstawZbior(db::Dataset* zbior) {
  zbior_ = zbior;
  link_.reset();
  if (!zbior) return;
  link_ = std::make_unique<db::DataChangeLink>();
  // Only a change made while enabled, and only to a watched column, marks the row. ID_TRYBPRZETARG
  // and ID_DECYD are watched alongside the two lists because each has its own update.
  link_->onDataChange = [this](db::Field* pole) {
    if (!wlaczony_ || !pole) return;
    if (NaglowkiSynchro().contains(pole->name()) || NumerISpolkaSynchro().contains(pole->name()) ||
        pole->name() == QLatin1String("ID_TRYBPRZETARG") || pole->name() == QLatin1String("ID_DECYD"))
      zmieniony_ = true;
  };
  link_->setDataset(zbior);
}

// Counts other documents whose ID_SCALENIA_CRU is the current ID, which is true only when the
// current row is a merging contract with members. An unset or empty dataset answers false.
bool TDokumentyScaloneSynchro::MaScalone() {
  try {
    if (!zbior_ || zbior_->isEmpty()) return false;
    return db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY UmowyScalone where UmowyScalone.ID_SCALENIA_CRU = :ID "
                                    "and UmowyScalone.ID <> :ID"),
                     {{QStringLiteral("ID"), zbior_->fieldByName(QStringLiteral("ID")).value()}})
               .toInt() > 0;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumentyScaloneSynchro.MaScalone"));
  }
}

// Follows ID_SCALENIA_CRU to a row that points at itself and reads the approval flag of its
// status. A null answer counts as approved, just like 'T'. A row without a positive merge ID
// answers false.
bool TDokumentyScaloneSynchro::ScalajacaZatwierdzona() {
  try {
    if (!zbior_ || zbior_->isEmpty()) return false;
    const db::Field& f = zbior_->fieldByName(QStringLiteral("ID_SCALENIA_CRU"));
    if (f.isNull() || f.asLargeInt() <= 0) return false;
    const QVariant z = db_.value(
        QStringLiteral("select coalesce(upper(s.CZY_ZATWIERDZONY), '') from FK_DOKUMENTY d left join FK_S_STATUSY s on "
                       "s.ID = d.STATUS where d.ID = :ID and d.ID_SCALENIA_CRU = :ID"),
        {{QStringLiteral("ID"), f.asLargeInt()}});
    return z.isNull() || z.toString() == QLatin1String("T");
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumentyScaloneSynchro.ScalajacaZatwierdzona"));
  }
}

void TDokumentyScaloneSynchro::Synchronizuj() {
  // Clears the changed flag on every way out, early returns and exceptions included, so one edit
  // triggers at most one synchronisation.
  const auto wyczysc = qScopeGuard([this] { zmieniony_ = false; });
  try {
    if (!wlaczony_ || !zmieniony_ || !zbior_ || zbior_->isEmpty()) return;
    const db::Field& scalenie = zbior_->fieldByName(QStringLiteral("ID_SCALENIA_CRU"));
    // Nothing is copied from a row outside any group, and nothing once the merging contract is
    // approved.
    if (scalenie.isNull() || scalenie.asLargeInt() <= 0 || ScalajacaZatwierdzona()) return;
    const QVariantMap klucze{{QStringLiteral("ID"), zbior_->fieldByName(QStringLiteral("ID")).value()},
                             {QStringLiteral("ID_SCALENIA_CRU"), scalenie.value()}};
    // Runs one update with the keys plus that group's current values. A database error is caught
    // here, so the remaining groups still run and each result is reported separately.
    const auto aktualizuj = [&](const QStringList& kolumny, const QString& dodatkowy) {
      QStringList przypisania;
      QVariantMap p = klucze;
      for (const QString& k : kolumny) {
        przypisania << QStringLiteral("%1 = :%1").arg(k);
        p.insert(k, Wartosc(zbior_->fieldByName(k)));
      }
      try {
        db_.execute(QStringLiteral("update FK_DOKUMENTY Dokumenty set ") + przypisania.join(QStringLiteral(", ")) + kGrupa +
                        dodatkowy,
                    p);
        return true;
      } catch (const db::DbError&) {
        return false;
      }
    };
    const bool naglowki = aktualizuj(NaglowkiSynchro(), QString());
    // A member where the new number, year, contractor and parent would duplicate another document
    // of its unit is left out of this update rather than failing it.
    const bool numer = aktualizuj(NumerISpolkaSynchro(), kBezDuplikatu);
    const bool tryb = aktualizuj({QStringLiteral("ID_TRYBPRZETARG")}, QString());
    const bool decydent = aktualizuj({QStringLiteral("ID_DECYD")}, QString());
    // Without Komunikat the four results are dropped silently.
    if (!Komunikat) return;
    // If all four groups succeeded, an information box is shown. If all four failed, one warning
    // is shown. Otherwise the warning lists each group that failed.
    if (naglowki && numer && tryb && decydent) {
      DlgBox::Komunikat(QStringLiteral("Zsynchronizowano nagłówki dokumentów CRU scalonych z bieżącym dokumentem"),
                        QStringLiteral(" INFORMACJA "), DlgBox::OK, 2, 2);
    } else if (!naglowki && !numer && !tryb && !decydent) {
      DlgBox::Komunikat(
          QStringLiteral("Na skutek błędu nie zsynchronizowano nagłówków dokumentów CRU scalonych z bieżącym dokumentem"),
          QStringLiteral(" OSTRZEŻENIE "), DlgBox::OK, 0, 2);
    } else {
      QString tekst = QStringLiteral("Błąd w trakcie synchronizacji nagłówków dokumentów CRU scalonych z bieżącym dokumentem");
      if (!naglowki) tekst += QStringLiteral("\nNie zsynchronizowano większości danych nagłówkowych.");
      if (!numer) tekst += QStringLiteral("\nNie zsynchronizowano daty, numeru i kontrahenta.");
      if (!tryb) tekst += QStringLiteral("\nNie zsynchronizowano danych o trybie przetargowym.");
      if (!decydent) tekst += QStringLiteral("\nNie zsynchronizowano danych o decydencie.");
      DlgBox::Komunikat(tekst, QStringLiteral(" OSTRZEŻENIE "), DlgBox::OK, 0, 2);
    }
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumentyScaloneSynchro.Synchronizuj"));
  }
}
