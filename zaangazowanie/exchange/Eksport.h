#pragma once
#include <QString>

namespace db {
class Connection;
}

// Entries of the export wizards.
namespace Eksport {

// The export to the sibling budget-reporting system.
void UruchomEksport(db::Connection& polaczenie, const QString& rok, const QString& miesiac);
// The export to outside systems (the kind chosen in the wizard).
void UruchomEksportZewnetrzny(db::Connection& polaczenie, const QString& rok, const QString& miesiac);

}  // namespace Eksport
