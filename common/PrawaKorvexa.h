#pragma once
#include <QByteArray>
#include <QString>

namespace db {
class Connection;
}

// Korvex's rule for the level of a right of an account (its rights table S_SEC_R, ID_SYS 1),
// shared so that the register's installation grants its administration to the same people.
namespace dmMain {

// Access levels of the checks.
enum TPoziomDostepu {
  DostepGrupa = 0,     // the code names a grouping entry of the catalogue
  DostepBrak = 1,      // no access
  DostepTak = 2,       // a yes/no right that is granted, or a code that is always allowed
  DostepOdczyt = 3,    // read
  DostepZapis = 4,     // write without read
  DostepPelny = 5,     // read and write
};

// The level that the four bits at a catalogue position give for a kind of right (TYP_U):
// effective read = own read XOR group read, effective write likewise.
int PoziomDostepu(int typU, int bit, const QByteArray& wlasneR, const QByteArray& wlasneW,
                  const QByteArray& grupaR, const QByteArray& grupaW);
// The account's rights strings (current function row; unit row when idJb is given), as the bytes
// stored; empty when there is no such row or the string is null.
void PrawaKonta(db::Connection& polaczenie, int konto, QByteArray& r, QByteArray& w, int idJb = -1);
// The account's own function strings and those of its group (GRUPA of its USER_ row; empty
// without a group).
void PrawaKontaIGrupy(db::Connection& polaczenie, int konto, QByteArray& wlasneR, QByteArray& wlasneW,
                      QByteArray& grupaR, QByteArray& grupaW);
// The level of the account (a user or a group) for a code of Korvex's catalogue in S_SEC_MENU;
// a code the catalogue does not hold gives no access.
int PoziomKontaWKorveksie(db::Connection& polaczenie, const QString& kod, int konto);

}  // namespace dmMain
