#pragma once
#include <functional>
#include <initializer_list>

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
  // An error shown before the program ends; without it the refusal's box shows it.
  std::function<void(const QString& tekst)> blad;
};

enum class WynikInstalacji {
  Gotowa,  // the register's schema is at its version: go on
  Koniec,  // refused, declined or failed: the program ends
};

// Brings the register's schema of the open database to its version, or says why it cannot.
// A database without the register's version gets the whole schema; one at an earlier version
// goes through the update steps (AktualizacjaRejestru.h).
WynikInstalacji SprawdzSchematRejestru(db::Connection& polaczenie, const RozmowaInstalacji& rozmowa);

// The register's administration entries (114 ZaProg, 117 ZaAdminist; read and write) go only to
// the accounts and groups that administer Korvex's users: full access to "Operatorzy" (P_Oper) by
// Korvex's own rule. Everyone else keeps what he has. Not committed.
void NadajAdministracjeRejestru(db::Connection& polaczenie, std::initializer_list<int> pozycje);

}  // namespace Rejestr
