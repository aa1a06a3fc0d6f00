#pragma once
#include <QStringList>

namespace db {
class Connection;
}

// Entries of the document-types dictionary.
namespace SDokumenty {

// The dictionary window of the year and month (0: the whole year); its modal result.
int UruchomTypyDokumentow(db::Connection& polaczenie, int rok, int miesiac);
// Appends the names of the types offered in the menu (CZY_MENU "T"), in the order of their codes.
void PobierzTypyDokumentow(db::Connection& polaczenie, QStringList& lista);

}  // namespace SDokumenty
