#pragma once
#include <QString>
#include <QVariant>

// The register's rights: levels of a right for a user, and of a user for one unit.
// 0 heading, 1 none, 2 granted, 3 read, 4 write, 5 read and write.
namespace dmUprawnienia {

// Creates the rights module once, on the core data module's connection; the main window calls it
// at start. The core data module frees it with its connection (ZwolnijModul).
void UtworzModul();
void ZwolnijModul();
// Opens the rights of the logged-in user (after every login) and closes them (logout).
void OtworzPrawaZalogowanego(qint64 idUzytkownika);
void ZamknijPrawaZalogowanego();
// A rights string as a CHAR column gives it, without the blanks that fill the column up: a
// blank is no rights character (it would read as bit 2 of its character).
QVariant TekstPrawZBazy(const QVariant& wartosc);
// The level of read and write bits (own or group) for a kind of right (TYP_U).
int PoziomZBitow(bool odczyt, bool zapis, int typU);
// User 0: the logged-in user. A code missing from the catalogue answers 1 (no right).
int PoziomUprawnienia(const QString& kod, qint64 uzytkownik = 0);
int PoziomUprawnieniaBezGrupy(const QString& kod, qint64 uzytkownik = 0);
int PoziomUprawnieniaJednostki(qint64 idJednostki, qint64 uzytkownik = 0);
// Writes the register's entries of the catalogue range (1..117) into FK_SEC_MENU: updated when
// their code is there, inserted otherwise.
void ZapiszKatalog(int pierwszy, int ostatni);
// A range outside the catalogue is refused before anything is written.
void SprawdzZakres(int pierwszy, int ostatni);
// "Any" right: level 2 to 5; "write": 2, 4 or 5.
inline bool JakiekolwiekUprawnienie(int poziom) { return poziom >= 2 && poziom <= 5; }
inline bool UprawnienieZapisu(int poziom) { return poziom == 2 || poziom == 4 || poziom == 5; }

}  // namespace dmUprawnienia

namespace Rejestr::fmUzytkownicy {
// The users and rights window of the register.
void PokazUzytkownikow();
}  // namespace Rejestr::fmUzytkownicy
