#pragma once

// Entry routines of this folder that the main menu calls.
// Credits, loans and bonds.
// Each shows its window modally and frees what it created, also when an exception passes.

namespace fmKredyt {
// the register "Rejestr zobowiązań"
void PokazRejestrZobowiazan();
}  // namespace fmKredyt

// ---- the dialog "Sumy zobowiązań" of debt sums, as the forecast uses it
#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

#include "platform/sys/Currency.h"

namespace fmKredyt {

// One range of the sums: its name (the column it fills) and its dates.
struct TZakresSumy {
  QString NAZWA;
  QDate DATA_POCZ;
  QDate DATA_KON;
};

// One row of the sums: the forecast row's ID and an amount per range name.
struct TSumaWiersza {
  QString ID;
  QString ID_ALIAS;
  QHash<QString, Currency> Kwoty;
};

enum class TWynikSum { OK, Anuluj, Niedostepne };

// The modal dialog over the forecast rows valid on dataSlownikaWPF, for active credits.
class TSumyZobowiazan {
 public:
  virtual ~TSumyZobowiazan() = default;
  virtual TWynikSum Pokaz(const QDate& dataSlownikaWPF, const QVector<TZakresSumy>& zakresy,
                          QVector<TSumaWiersza>& sumy) = 0;
};

// The dialog; until the credits register's sums are built, one that says so and gives nothing.
std::unique_ptr<TSumyZobowiazan> UtworzSumyZobowiazan();
// Tests put their own in place; an empty function brings the program's back.
void UstawSumyZobowiazan(std::function<std::unique_ptr<TSumyZobowiazan>()> fabryka);

}  // namespace fmKredyt
