#pragma once
// The commitment accounts of unit 501, tasks with their history rows and documents with terms and
// lines of the test's choosing, for the tests of commitment, booking and closing.
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "DokumentyPomoc.h"

namespace kxtest {

class KsiegowanieDbTest : public DokumentyDbTest {
 protected:
  void SetUp() override;

  // Accounts 983, 984, 998, 999 of a unit (keys base+1..base+4, under class "9" at base).
  void kontaZaangazowania(int jb, int baza);
  // A task with one history row valid in 2024-2080 (uchwala < 0: a row that does not count).
  void zadanie(int id, const QString& kod, int uchwala = 701);
  struct Linia {
    QString termin;  // ISO date
    QString klasyfikacja;  // "801/80101/4210"
    int zadanie = 0;
    double kwota = 100;
  };
  // A document version with its terms (one per distinct date) and lines.
  void dokumentZLiniami(int id, int typ, const QString& data, const std::vector<Linia>& linie, int parent = 0);
  // Rows "WN|MA|KWOTA|ROK" of the document's bookings with the accounts' full codes, sorted.
  QStringList ksiegowania(int idDokumentu);
  int liczba(const QString& sql);

 private:
  int nastepnyTermin_ = 50000;
  int nastepnaLinia_ = 60000;
};

}  // namespace kxtest
