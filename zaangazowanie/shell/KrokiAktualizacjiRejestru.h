#pragma once

namespace db {
class Connection;
}

// The register's numbered update steps 69 to 83. Each asks the catalogue before every change
// and again after it, commits its own work, and raises an error naming the item whose change
// did not take effect; run again it completes what is missing and changes nothing else.
namespace Rejestr {

inline constexpr int kPierwszyKrok = 69;
inline constexpr int kKrokRestartu = 77;
inline constexpr int kOstatniKrok = 83;

// Runs step n (kPierwszyKrok ... kOstatniKrok) on the connection, AutoCommit off.
void WykonajKrokAktualizacji(int n, db::Connection& polaczenie);

}  // namespace Rejestr
