#pragma once
#include <functional>

#include <QString>

namespace db {
class Connection;
}

// The register's own tables in the shared database: put in when missing, checked when present.
namespace Rejestr {

using db::Connection;

// What the installation asks and tells; the start-up answers with its message boxes.
struct RozmowaInstalacji {
  // The update question with the current and the required version; true means "Tak".
  std::function<bool(const QString& biezaca, const QString& wymagana)> pytanie;
  // A refusal shown before the program ends.
  std::function<void(const QString& tekst)> komunikat;
};

enum class WynikInstalacji {
  Gotowa,  // the register's schema is at its version: go on
  Koniec,  // refused, declined or failed: the program ends
};

// Brings the register's schema of the open database to its version, or says why it cannot.
WynikInstalacji SprawdzSchematRejestru(db::Connection& polaczenie, const RozmowaInstalacji& rozmowa);

}  // namespace Rejestr
