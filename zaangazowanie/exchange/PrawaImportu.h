#pragma once
#include <QString>

// Used only by the import entries of this folder.
namespace PrawaImportu {

// True when the logged-in user may write both "ZaKom" and the import's own right; otherwise
// the message is shown and false returned.
bool MaPrawoImportu(const QString& kodPrawa, const QString& komunikatBraku);

}  // namespace PrawaImportu
