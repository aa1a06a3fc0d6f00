#pragma once
#include <QList>
#include <QString>

namespace db {
class Connection;
}

// The versions of the organ's overall budget (KX_BUDZET_O) with their inclusion rows
// (KX_BUDZET_O_J): numbering, storing, the final version, approval, archiving, deletion and the
// administrator's undo of an adoption. Every action that writes is one transaction on the core
// connection: committed whole, or rolled back whole with the save error shown.
namespace fmBudzetO {

// The enabled state of the version buttons.
struct TPrzyciskiWersji {
  bool NowaZmiana = false;
  bool WersjaOstateczna = false;
  bool DoArchiwum = false;
  bool UsunWersje = false;
  bool Zatwierdz = false;
  bool operator==(const TPrzyciskiWersji&) const = default;
};
// From the rights ("P_BO" at 5, the yes/no "P_BO1" and "P_BO2"), whether the current version is
// adopted and whether the list is empty. Without "P_BO" at 5 the three writing buttons stay
// disabled as they were made at creation.
TPrzyciskiWersji PrzyciskiWersji(bool pbo5, bool pbo1, bool pbo2, bool uchwalona, bool pusta);
// The same from the logged user's rights.
TPrzyciskiWersji PrzyciskiWersji(bool uchwalona, bool pusta);

// An included unit-plan version.
struct TPlanJ {
  int IdBudJ = 0;
  int IdJB = 0;
};

// Stores a version with its inclusion rows. idSpraw 0: a new working version numbered one above
// the highest of the act, the act's row locked first (no wait), so a second workstation gets the
// lock message instead of a duplicate number. Otherwise the version in place: its inclusion rows
// replaced and it becomes working again; an adopted or approved version is read-only. Returns
// the key of the stored version, 0 when nothing was stored.
int ZapiszWersje(db::Connection& db, int idUchwaly, int idSpraw, const QList<TPlanJ>& plany);

// "Wersja ostateczna": a working version becomes final and every other final version of its act
// working, in one transaction. False (nothing changed) for any other status or on a failure.
bool UstawOstateczna(db::Connection& db, int idSpraw);
// "Przenieś do archiwum": a working version gets status 10.
bool Archiwizuj(db::Connection& db, int idSpraw);
// "Zatwierdź": the approval date and user of a version not adopted; an earlier approval stays.
bool Zatwierdz(db::Connection& db, int idSpraw);
// "Usuń wersję": the inclusion rows and the version row together; not for an adopted version.
bool UsunWersje(db::Connection& db, int idSpraw);
// "!": an adopted version becomes final again, its unit plans final, the schedules of every
// unit-plan version of the act working, and the act open (STATUS and STATUS_H 1, approval
// cleared). One transaction. Refused (shown, false) for a user without "P_Oper" with read and
// write.
bool CofnijUchwalenie(db::Connection& db, int idSpraw);

}  // namespace fmBudzetO
