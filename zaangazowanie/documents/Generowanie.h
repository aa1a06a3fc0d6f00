#pragma once
#include <QtGlobal>

namespace db {
class Connection;
}

// Account entries of a stored document in FK_KSIEGOWANIA: its commitment on the off-balance
// accounts and its bookings by the type's scheme, and the analytic accounts they need. Each
// operation checks that the user may write documents and the document's unit, writes in the
// caller's transaction (or its own savepoint) and leaves nothing behind when it fails: a line
// without an account is refused with the unit and the account code.
namespace Generowanie {

// The document's commitment rows (one side only) out.
void UsunZaangazowanie(db::Connection& polaczenie, qint64 idDokumentu);

// One row per decree line on 998 (999 for a term of a later year; 983/984 for an EU fourth
// digit), debit or credit by the type's side, with the term's year; the old rows go first. False
// when the type makes no commitment ("--" or empty; nothing changes) or is missing (its box is
// shown).
bool GenerujZaangazowanie(db::Connection& polaczenie, qint64 idDokumentu);

// One row per decree line between the accounts of the type's booking scheme (a side without a
// scheme code stays empty), with the term's year; the document's old two-sided rows go first.
// False with the box "Brak schematu księgowania" when the type has no scheme.
bool GenerujKsiegowanie(db::Connection& polaczenie, qint64 idDokumentu);

// The analytic accounts of the document's classifications under the unit's 983, 984, 998 and
// 999: as a tree (section, chapter, paragraph, task) from the classification dictionaries
// narrowed to the values the document uses, or one account per classification.
void UtworzKontaKlasyfikacji(db::Connection& polaczenie, qint64 idDokumentu, bool drzewo);

}  // namespace Generowanie
