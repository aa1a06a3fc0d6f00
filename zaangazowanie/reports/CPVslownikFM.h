#pragma once

namespace db {
class Connection;
}

// Entry of the public-procurement dictionary "Zamówienia publiczne".
namespace CPVslownikFM {

void UruchomSlownikCPV(db::Connection& polaczenie);

}  // namespace CPVslownikFM
