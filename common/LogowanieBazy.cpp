/*
 * Reads the database credentials from [Config], choosing by PassType. PassType 9 takes the plain
 * password under Prosta with user SYSDBA. PassType -1 enciphers Usr0 and Pass0 once and then
 * continues as 2, and 2 deciphers them. Any other value gives SYSDBA with the default password.
 * The 3DES key comes from KluczLogowania, or from the library's default key when that is empty.
 */
#include "common/LogowanieBazy.h"

#include "common/Profile.h"
#include "platform/sys/AppError.h"
#include "platform/sys/TripleDes.h"

namespace LogowanieBazy {

namespace {

// The server's published default password and the cipher's default key are settings of
// [Config] (read, never written back); these are only their defaults.
const QString kDomyslneHaslo = QStringLiteral("plumvaxer");
const QString kKluczHaslo = QStringLiteral("KluczLogowania");
const QString kDomyslneHasloKlucz = QStringLiteral("HasloDomyslne");

}  // namespace

DaneLogowania Czytaj(TProfile& Ini) {
  // Every read first points the component at Config and the entry, because setText below writes to
  // whichever entry was selected last.
  const auto czytajIni = [&Ini](const QString& klucz) {
    Ini.setSection(QStringLiteral("Config"));
    Ini.setEntry(klucz);
    return Ini.Text();
  };
  const QString haslo = czytajIni(kDomyslneHasloKlucz);
  // An empty HasloDomyslne falls back to the built-in default, which also serves as the password
  // when PassType -1 finds no Pass0.
  const QString domyslneHaslo = haslo.isEmpty() ? kDomyslneHaslo : haslo;
  const QString kluczHex = czytajIni(kKluczHaslo);
  // A key that cannot be parsed leaves klucz empty, which turns any later enciphering or
  // deciphering into the AppError below.
  const auto klucz =
      sys::TripleDesKey::fromHex(kluczHex.isEmpty() ? QString::fromLatin1(sys::TripleDes::kDefaultKeyHex) : kluczHex);
  DaneLogowania wynik{QStringLiteral("SYSDBA"), domyslneHaslo};
  const QString typ = czytajIni(QStringLiteral("PassType"));
  if (typ == QLatin1String("9")) {
    wynik.haslo = czytajIni(QStringLiteral("Prosta"));
    return wynik;
  }
  QString rodzaj = typ;
  if (rodzaj == QLatin1String("-1")) {
    const QString usr = czytajIni(QStringLiteral("Usr0"));
    const QString pass = czytajIni(QStringLiteral("Pass0"));
    const QString u = usr.isEmpty() ? QStringLiteral("SYSDBA") : usr;
    const QString p = pass.isEmpty() ? domyslneHaslo : pass;
    const auto su = klucz ? sys::TripleDes::encipher(u, *klucz) : std::nullopt;
    const auto sp = klucz ? sys::TripleDes::encipher(p, *klucz) : std::nullopt;
    if (!su || !sp) throw AppError(QStringLiteral("Nie można zaszyfrować danych logowania do bazy."));
    czytajIni(QStringLiteral("Usr0"));
    Ini.setText(*su);
    czytajIni(QStringLiteral("Pass0"));
    Ini.setText(*sp);
    czytajIni(QStringLiteral("PassType"));
    Ini.setText(QStringLiteral("2"));
    rodzaj = QStringLiteral("2");
  }
  if (rodzaj == QLatin1String("2")) {
    const auto u = klucz ? sys::TripleDes::decipher(czytajIni(QStringLiteral("Usr0")), *klucz) : std::nullopt;
    const auto p = klucz ? sys::TripleDes::decipher(czytajIni(QStringLiteral("Pass0")), *klucz) : std::nullopt;
    if (!u || !p) throw AppError(QStringLiteral("Niepoprawne zaszyfrowane dane logowania do bazy."));
    wynik.uzytkownik = *u;
    wynik.haslo = *p;
  }
  return wynik;
}

}  // namespace LogowanieBazy
