#pragma once
#include <QString>

class TProfile;

// The database login kept in [Config] of the configuration file that the programs share:
// PassType chooses plain, enciphered or default credentials. Both programs read and rewrite
// the keys alike, so a file one of them enciphered opens in the other.
namespace LogowanieBazy {

struct DaneLogowania {
  QString uzytkownik;
  QString haslo;
};

// Reads the login through the entry component (its section becomes Config). PassType "-1"
// enciphers Usr0 and Pass0 in the file and turns PassType into "2". The server's default
// password and the cipher key are settings of [Config] (HasloDomyslne, KluczLogowania), read and
// never written back. Raises an AppError when the keys cannot be enciphered or deciphered.
DaneLogowania Czytaj(TProfile& ini);

}  // namespace LogowanieBazy
