#pragma once
// The print settings of the overall budget kept once per installation in CONF: the paragraph
// groups of the six dotation kinds on each side, how they are chosen, whether the dotation task
// groups count, the first revenue group of the unit statements (DrO12d) and the "rezerwa" task
// group (RGrPZ). Every write binds its values and commits at once; a failure is rolled back and
// shown.
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

namespace db {
class Connection;
}

namespace BudzetOUstawienia {

constexpr int kLiczbaDotacji = 12;
// "D_W1Po", "D_W1Pr", "D_W1C", "D_W2Po", "D_W2Pr", "D_W2C", then the same six with D.
const std::array<QString, kLiczbaDotacji>& KodyDotacji();
// The standard dotation group codes of KOD_0: "d1Po", "d1Pr", "d1C", "d2Po", "d2Pr", "d2C".
const std::array<QString, 6>& KodyStandardowe();
// The description written into OPIS when the row is created (with its closing full stop).
QString OpisUstawienia(const QString& kod);

struct TDotacja {
  QString tekst;    // the group's code shown in the edit
  int idGrupy = -1; // -1: not set
  QString opis;     // the edit's hint
};

struct TUstawieniaDotacji {
  std::array<TDotacja, kLiczbaDotacji> wpisy;
  int sposob = 1;           // rgParDot: 0 "Automatycznie", 1 "Samodzielnie"
  bool grupyZadan = false;  // cbGrZDot "Grupy zadań"
  // The paragraphs of each dotation setting (by its code) and of each standard code.
  QMap<QString, QStringList> paragrafy;
  int Indeks(const QString& kod) const;  // of the twelve, -1 when not one of them
  void Ustaw(const QString& kod, const QString& tekst, int id, const QString& opis);
  // 'P1','P2',...,'Pn' as the dotation columns of the prints read it; empty for no paragraph.
  QString Lista(const QString& kod) const;
};

// Ensures the row and sets PARSTR and PARNUM; no commit (the callers commit their set at once).
void ZapiszUstawienie(db::Connection& db, const QString& kod, const QString& tekst, const QString& opis,
                      const QVariant& liczba);
// zestaw 'W' expenses, 'D' revenues, 'S' the two style settings. One transaction.
bool ZapiszZestaw(db::Connection& db, const TUstawieniaDotacji& u, char zestaw);
// Reads the six settings of 'W' or 'D', or 0 both, then rebuilds the paragraph lists for the
// resolution's date in force.
void CzytajZestaw(db::Connection& db, TUstawieniaDotacji& u, char zestaw, const QDate& dataUOD);
// The choice and the task-group box; a missing D_rgIt gives "Samodzielnie".
void CzytajStyl(db::Connection& db, TUstawieniaDotacji& u);
void UstawListyDotacji(db::Connection& db, TUstawieniaDotacji& u, const QDate& dataUOD);

// "Ustaw jako "Rezerwa"": stores the task group's code under RGrPZ.
bool ZapiszRezerwe(db::Connection& db, const QString& kodGrupy);
QString CzytajRezerwe(db::Connection& db);

// The first revenue group of the unit statements: its shown text (OPIS) and id list (PARSTR).
struct TGrupaDrO12d {
  QString tekst, idList;
  bool jest = false;
};
// Reads the row; a missing row is created (committed) and reads empty.
TGrupaDrO12d CzytajDrO12d(db::Connection& db);
bool ZapiszDrO12d(db::Connection& db, const QString& tekst, const QString& idList);

}  // namespace BudzetOUstawienia
