#pragma once
// Print profiles of the overall budget: named sets of the print page's options in KX_DRUK with
// their parameters in KX_DRUK_PAR, general (USER_ID 0) or a user's own, for the plan resolution
// (class BOP) or for changes (BOZ). A profile stores only the parameters that differ from the
// window's defaults, and always the three header parts.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

namespace db {
class Connection;
}

namespace BudzetOProfile {

constexpr int kLiczbaParametrow = 69;

struct TOpisParametru {
  int id;
  char rodzaj;          // 'I' integer, 'B' yes/no, 'S' text, 'M' memo (header parts)
  int lista;            // the marked-list kind of a chosen-item list, 0 for other parameters
  const char* linia;    // the line of the information panel
};
// Index 1..69 as the window numbers them; entry 0 is empty.
const std::array<TOpisParametru, kLiczbaParametrow + 1>& Parametry();
int IndeksParametru(int id);  // 0 when no parameter has the id

// Values by index 1..69 (0 unused).
using TWartosci = std::array<QVariant, kLiczbaParametrow + 1>;
struct TNaglowki {
  QString nag0, nag1, nag2;
};

struct TProfil {
  int id = 0;  // 0 for a new profile
  QString kod, nazwa;
  int userId = 0;  // 0: general
};

QString KlasaW(bool planUchwaly);  // "BOP" / "BOZ"
// The listed profiles of the class: general ones (ogolne), the user's own (moje); by code.
QList<TProfil> ListaProfili(db::Connection& db, bool planUchwaly, bool ogolne, bool moje, int userId);

// Saves the profile row and replaces its parameters in one transaction; the new or kept id, or 0
// after a rollback (the reason shown). A text longer than 250 characters goes whole into the
// memo column.
int ZapiszProfil(db::Connection& db, TProfil& p, bool planUchwaly, int rokB, const TWartosci& biezace,
                 const TWartosci& domyslne, const TNaglowki& nag);

struct TOdczytProfilu {
  bool ok = false;
  TWartosci wartosci;        // stored values, the defaults for the rest
  std::array<bool, kLiczbaParametrow + 1> zapisany{};  // the profile holds the parameter
  TNaglowki nag;
  std::array<bool, 3> maNaglowek{};
  QStringList bledy;         // stored lists that did not parse: their defaults are kept
};
TOdczytProfilu CzytajProfil(db::Connection& db, int id, const TWartosci& domyslne);

// Deletes the profile with its parameters in one transaction; false after a rollback.
bool UsunProfil(db::Connection& db, int id);
// The profile current after a delete: the previous one, or the next when it was the first.
int Sasiad(const QList<int>& ids, int id);

// The information panel: what a profile remembers, by tab.
QString InfoProfilu(const QString& typJST);

}  // namespace BudzetOProfile
