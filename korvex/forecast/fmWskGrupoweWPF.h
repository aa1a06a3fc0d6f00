#pragma once
#include <QDialog>
#include <QString>

#include "korvex/forecast/TabelaWPF.h"
#include "platform/db/SqlQuery.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TdtmWPF;
namespace db {
class Connection;
}
namespace gui {
class DbGrid;
}
namespace OknaSlownikow {
class TNawigatory;
}

// "Wskaźniki grupowe WPF": named sets of group indicators (a GDP or CPI index...), the
// assignment of the forecast's indicator cells to the groups of a set, kept in the database,
// and the group values written into the loaded forecast's indicator table.
class TfrmWskGrupowe : public QDialog {
 public:
  // Cell attributes besides a group id above 0.
  static constexpr int AttrGlobalny = 0, AttrReczny = -1, AttrWyliczany = -2, AttrBrak = -3;

  TfrmWskGrupowe(TdtmWPF& dm, db::Connection& db, QWidget* parent = nullptr);
  ~TfrmWskGrupowe() override;

  db::SqlQuery qryKX_WPF_ZESTAWY_WSK;
  db::SqlQuery qryKX_WPF_WSKAZNIK_GRUPOWY;  // the groups of the current set
  db::SqlQuery qroWskaznikiGrupowe;         // the stored memberships of the set, with the group's value
  TTabelaWPF memWskGrupowe;

  QTabWidget* pgWskGrupowe;
  gui::DbGrid* grdZestawy;
  gui::DbGrid* grdGrupyWsk;
  OknaSlownikow::TNawigatory* navZestawy;
  OknaSlownikow::TNawigatory* navGrupyWsk;
  QComboBox* cbZestaw;
  QComboBox* cbGrupa;
  QLabel* lblWartoscGrupy;
  QLabel* lblWartoscGlobalna;
  QPushButton* btnDoGrupy;
  QPushButton* btnDoGlobalnych;
  QPushButton* btnZapiszGrupowe;
  QCheckBox* cbxNieNadpisuj;
  QTableWidget* grdWskGrupowe;
  QPushButton* BitBtn3;  // "Aktualizuj wskaźniki i zamknij"
  QPushButton* btnAnuluj;

  // The set and group chosen on the group page, and the global (default) value.
  int memWybranaGrupaZestaw = 0;
  int memWybranaGrupaGrupa = 0;
  double memWybranaGrupaGlobal = 100;

  void FormShow();
  void PrzygotujTabele();
  void WczytajZPrognozy();
  void ZastosujZestaw();
  void OdswiezSiatke();
  // The group page became active: its set is the current set, its group the set's first.
  void pgWskGrupoweChange();
  // Chooses a set or a group on the group page.
  void WybierzZestaw(int idZw);
  void WybierzGrupe(int idWg);
  // The grid's selection to the chosen group, or back to the global value.
  void btnDoGrupyClick();
  void btnDoGlobalnychClick();
  // Replaces the memberships of the chosen set in one transaction; false (reported) when it
  // failed and was rolled back.
  bool btnZapiszGrupoweClick();
  void PrzeniesDoPrognozy();
  // Save, then the group cells into the forecast, then close.
  void BitBtn3Click();
  bool ZmienionoPrognoze() const { return zmienionoPrognoze_; }

  // A cell of the window's table: value and attribute (attribute null: no such cell).
  double Wartosc(const QString& id, int rok);
  QVariant Atrybut(const QString& id, int rok);
  int RokOd() const { return FRokOd; }
  int RokDo() const { return FRokDo; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void utworzStroneZestawow(QWidget* strona);
  void utworzStroneGrup(QWidget* strona);
  void podlaczZdarzenia();
  void wypelnijListy();
  double wartoscGrupy(int idWg);
  void ustawKomorki(bool doGrupy);
  void kolorujSiatke();
  static QString PoleGrupy(int rok) { return QString::number(rok) + QStringLiteral("Grupa"); }

  TdtmWPF& dm_;
  db::Connection& DB;
  int FRokOd = 0, FRokDo = 0;
  int FZestaw = 0, FGrupa = 0;
  bool FNowyZestaw = false;
  bool pokazane_ = false;
  bool zmienionoPrognoze_ = false;
  bool wypelnianieList_ = false;
};
