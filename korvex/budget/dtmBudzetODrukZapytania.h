#pragma once
// Queries of the overall budget prints derived from what the print run has already written: the
// plan by task kind, the six dotation columns (or the dotation condition), the plan after changes
// by parent task and the binding of the plan-after-changes lookups to the main query. Every
// paragraph code of a chosen dotation group is a bound parameter.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>

namespace BudzetOUstawienia {
struct TUstawieniaDotacji;
}

namespace BudzetOZapytania {

constexpr int kRodzajeDotacji = 6;
// Task-group codes "D1Po" .. "D2C" (column suffixes) and paragraph-group codes "d1Po" .. "d2C".
const std::array<QString, kRodzajeDotacji>& KodyGrupZadan();
const std::array<QString, kRodzajeDotacji>& KodyGrupParagrafow();

struct TOpcjeDotacji {
  bool samodzielnie = true;  // rgParDot on "Samodzielnie"
  bool grupyZadan = false;   // cbGrZDot "Grupy zadań"
  // paragraphs of the chosen expense (D_W..) and revenue (D_D..) group of each kind
  std::array<QStringList, kRodzajeDotacji> parW, parD;
};
TOpcjeDotacji OpcjeDotacji(const BudzetOUstawienia::TUstawieniaDotacji& u);

// SQL text with the values of the parameters it added (names upper case).
struct TTekstSql {
  QString tekst;
  QVariantMap parametry;
};

// The six dotation columns, or for kind "F" the condition keeping positions on dotation
// paragraphs. przeplyw "D", "W" or text beginning with "Z" (then the source share zk.KWOTA and
// the print's flows fPrzeplywy); rodzaj empty, "P", "M", "wd" (the caller binds :ID_WykD) or "F".
// "Samodzielnie" with neither list of a kind filled restricts expenses to the standard dotation
// paragraph group of that kind (RODZAJ 1, the position's flow, valid at :DATAH).
TTekstSql setGrZadSQL(const QString& przeplyw, const QString& rodzaj, const TOpcjeDotacji& o,
                      const QString& fPrzeplywy);

// qryBOr: the plan by task kind from the main query's lines (from its FROM on, without ORDER);
// for a change resolution the change columns, and with "Zmienione" the earlier adopted versions.
QStringList setTypZadSQL(const QStringList& linieBO, bool zmiana, bool zmienione);

// qryBOPoZKodZN from the lines of qryBOPoZKodZ, and its key fields from those of PlanKodZ.
QStringList UstawPoZZadaniaNadrzedne(const QStringList& linieKodZ);
QString KluczeZadanNadrzednych(const QString& kluczePlanKodZ);

// The master link of a lookup: master source and its (master = linked) fields.
struct TPowiazanie {
  QString master;
  QString pola;
};
// The lookups in binding order with their lookup fields of qryBO.
const QList<QPair<QString, QString>>& LookupyPoZ();
// Binds each lookup without a master to dsBO on the key fields of its lookup field; a lookup that
// has a master keeps it.
void UstawPowiazaniaPoZ(QMap<QString, TPowiazanie>& powiazania, const QMap<QString, QString>& kluczePol);

}  // namespace BudzetOZapytania
