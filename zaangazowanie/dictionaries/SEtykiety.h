#pragma once

namespace db {
class Connection;
}

// Entry of the labels dictionary.
namespace SEtykiety {

// The window's modal result.
int UruchomEtykiety(db::Connection& polaczenie);

}  // namespace SEtykiety
