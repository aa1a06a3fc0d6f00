#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// The rules of the resolution register that need no window: the kinds a new act may take, its
// order among the acts of its date, saving, deleting and approving the current act of the mode
// (0 budget resolutions of qryUchwaly, 1 forecast resolutions of qryUchwalyWPF). Every change
// is one transaction on the core connection: committed whole, or rolled back whole with the
// error shown. Questions and errors go through the message-box service.
namespace db {
class SqlQuery;
}

namespace fmUchwaly {

// The wording form of the installation (resolutions or decisions).
enum class Forma { Nom, Adopted, Gen, Acc, Plural, Nom_, Plural_, AdoptedPl, AdoptedAcc };
QString Slowo(Forma f);

// The mode's dataset and table.
db::SqlQuery& ZbiorUchwal(int tryb);
QString TabelaUchwal(int tryb);

// Kinds offered to a new act, the preset one and the panel's kind label.
struct TRodzajeNowego {
  QList<int> rodzaje;
  int domyslny = 8;
  QString etykieta;
};
TRodzajeNowego RodzajeNowegoAktu(int tryb);
// Kinds offered by a kind list: those of the list whose flag is 1 in the act-kind table.
QList<int> DozwoloneRodzaje(const QList<int>& rodzaje);
// The kind list of the description page for the current act's kind.
QList<int> RodzajeOpisu(int podtyp);

// Order of a new act of that date: the highest order of the date + 1, or 100.
int KolejNowegoAktu(int tryb, const QDate& dataU);

// What the panel "Nowa uchwała" holds.
struct TNowyAkt {
  QString nr;
  int podtyp = 8;
  QDate dataU, dataUod;
};
// Saves a new act with its questions; the new key, or 0 when the save was abandoned or failed.
// The budget resolution gets its first final version with the inclusion rows of the adopted
// versions of the year's drafts and self-corrections in the same transaction.
int ZapiszNowyAkt(int tryb, const TNowyAkt& akt);

// The rights of the logged user for the register.
bool Edytor();     // "P_Uchw" read and write
bool Zatwierdzajacy();  // "P_U1" granted

// Deletes the current act of the mode after the question; true when it was deleted.
bool UsunAkt(int tryb);
// Approves the current act of the mode with its questions; true when it was approved.
bool ZatwierdzAkt(int tryb);

}  // namespace fmUchwaly
