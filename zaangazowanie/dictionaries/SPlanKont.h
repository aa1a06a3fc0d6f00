#pragma once
#include <QtGlobal>

namespace db {
class Connection;
}

// Entry of the chart of accounts.
namespace SPlanKont {

// The chart of accounts of the unit (ID_JB); the window's modal result.
int UruchomPlanKont(db::Connection& polaczenie, qint64 idJednostki);

}  // namespace SPlanKont
