// A second program on one database file, for the tests of programs sharing an embedded
// database. It attaches to the file named by its argument and takes commands line by line from
// standard input, each on the table T (ID, V) in its one open transaction:
//   update ID V    value ID    commit    rollback    quit
// and answers each with one line: "ok" (with the value), "conflict" (a lock conflict) or
// "error <text>". It says "ready" once attached.
#include <iostream>
#include <sstream>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace {

void answer(const std::string& line) { std::cout << line << std::endl; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kx_db_peer <database file>\n";
    return 2;
  }
  db::ConnectParams params;
  params.path = QString::fromLocal8Bit(argv[1]);
  db::Connection conn;
  try {
    conn.open(params);
  } catch (const db::DbError& e) {
    answer("error " + e.message().toStdString());
    return 1;
  }
  answer("ready");
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "quit") break;
    try {
      if (command == "update") {
        qlonglong id = 0, v = 0;
        in >> id >> v;
        conn.execute(QStringLiteral("UPDATE T SET V = :V WHERE ID = :ID"), {{QStringLiteral("V"), v}, {QStringLiteral("ID"), id}});
        answer("ok");
      } else if (command == "value") {
        qlonglong id = 0;
        in >> id;
        answer("ok " + conn.value(QStringLiteral("SELECT V FROM T WHERE ID = :ID"), {{QStringLiteral("ID"), id}}).toString().toStdString());
      } else if (command == "commit") {
        conn.commit();
        answer("ok");
      } else if (command == "rollback") {
        conn.rollback();
        answer("ok");
      } else {
        answer("error unknown command " + command);
      }
    } catch (const db::DbError& e) {
      answer(e.isLockConflict() ? std::string("conflict") : "error " + e.message().toStdString());
    }
  }
  conn.close();
  db::shutdownClient();
  return 0;
}
