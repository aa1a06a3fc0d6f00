#pragma once
#include <functional>

namespace db {
class Connection;
}

namespace Rejestr {

// Runs the work as one unit on the register's connection: committed whole, or rolled back whole
// when it fails (the error goes on). On an auto-commit connection auto-commit is held off for
// the work; inside a transaction the caller keeps open, a savepoint bounds it.
void JednaTransakcja(db::Connection& polaczenie, const std::function<void()>& praca);

}  // namespace Rejestr
