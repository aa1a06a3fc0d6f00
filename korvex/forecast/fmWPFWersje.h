#pragma once
#include <QString>

class QDate;

namespace db {
class Connection;
}

// The versions of a forecast resolution (KX_WPF_PROG) and their way through the states: open,
// approved, verified, adopted, archived, rejected. Each action that writes is one transaction on
// the connection: committed whole, or rolled back whole with its error shown.
namespace fmWPF {

// "Prognozy" is a yes/no right: it opens the forecast. Its changes follow the rights of the acts
// it belongs to: editing a version (amounts, indicators, debt, notes, a new version, its years,
// rejecting, archiving) needs "Uchwały budżetowe" with read and write, leading a version to its
// adoption (approving, verifying, including, excluding) needs "zatwierdzanie" of the acts.
bool PrawoZmianyWPF();
bool PrawoZatwierdzaniaWPF();
// Who may undo an adoption or an approval besides the administrator word: the users'
// administrator ("P_Oper" with read and write).
bool PrawoCofaniaWPF();

// What the buttons of the versions page depend on.
struct TStanWersjiWPF {
  bool V = false;   // a version is selected
  int S = 0;        // its STATUS
  bool Z = false;   // DATAZATW set
  bool W = false;   // DATAWERYF set
  bool U = false;   // the forecast resolution exists
  int US = 0;       // the resolution's STATUS
  int A = 0;        // adopted versions of the resolution
  bool Admin = false;
  bool Zapis = false;         // PrawoZmianyWPF
  bool Zatwierdzanie = false; // PrawoZatwierdzaniaWPF
  bool Operator = false;      // "P_Oper" with read and write
};

struct TPrzyciskiWPF {
  bool Strony = false;      // the data pages are visible
  bool Zatwierdz = false;
  bool Weryfikuj = false;
  bool Wlacz = false;       // "Włącz do uchwały"
  bool Usun = false;        // "Usuń z uchwały"
  bool Odrzuc = false;      // also "Przenieś do archiwum"
  bool EdytujWPF = false;   // the band "Edytuj WPF"
  bool CofnijZatwierdzenie = false;
  bool Edycja = false;      // every control that changes a working version
  bool operator==(const TPrzyciskiWPF&) const = default;
};
TPrzyciskiWPF PrzyciskiWPF(const TStanWersjiWPF& s);

// The check boxes of "Pokaż prognozy: ".
struct TFiltrWersjiWPF {
  bool Wszystkie = false, Robocze = true, Zatwierdzone = true, Zweryfikowane = true, Przyjete = true,
       Odrzucone = false, Archiwalne = false;
};
bool PokazWersje(const TFiltrWersjiWPF& f, int status, bool zatwierdzona, bool zweryfikowana);

enum class TAkcjaWPF {
  Zatwierdz,            // DATAZATW, ZATWOPER
  Weryfikuj,            // DATAWERYF, WERYFOPER
  Wlacz,                // STATUS 9; the other working versions 11
  Usun,                 // STATUS 1 again, the dates kept: verified
  Odrzuc,               // STATUS 11
  Archiwizuj,           // STATUS 10
  CofnijZatwierdzenie,  // administrator: open again
};
// The action on the version in one transaction, the user and date of the change stamped. False
// when the version is no longer in a state the action is for (nothing written), after a
// rollback (the error shown) or when the logged user lacks the right (refusal shown).
bool WykonajAkcje(db::Connection& db, int idWersji, TAkcjaWPF akcja, int uzytkownik);

// Administrator "!": the resolution adopted back to open and its adopted version to open, in one
// transaction. False after a rollback (the error shown) or without PrawoCofaniaWPF (refused).
bool CofnijUchwalenie(db::Connection& db, int idUchwaly);

// A new working version of the resolution numbered one above the highest WERSJA of the
// resolution (any status). The resolution's row is locked first (no wait), so two workstations
// cannot take one number; a clash shows the lock message and raises SilentAbort, as does a user
// without PrawoZmianyWPF (refusal shown). A resolution that has an adopted version refuses with
// an AppError. Not committed: the caller commits.
int NowaWersja(db::Connection& db, int idUchwaly, const QString& nr, const QString& rokB, int rokOd, int rokDo,
               int uzytkownik);

// "Edytuj WPF": number and years of a working, unapproved version, and the amounts and indicators
// of the years after the new last year deleted, in one transaction. False when refused (message
// shown, also without PrawoZmianyWPF) or rolled back (error shown).
bool EdytujWersje(db::Connection& db, int idWersji, const QString& nr, int rokOd, int rokDo);

// Versions left without a resolution by the earliest releases belong to the 2011 draft of the
// forecast. Done once per database (remembered in CONF), so versions detached later by deleting
// their resolution stay detached. True when it ran now.
bool DolaczWersjeBezUchwaly(db::Connection& db);
inline const QString KodNaprawyWersji2011 = QStringLiteral("WPF11N");

// The year of the latest end of the forecast undertakings valid on the day, 0 when none.
int RokKoncaPrzedsiewziec(db::Connection& db, const QDate& dzien);

}  // namespace fmWPF
