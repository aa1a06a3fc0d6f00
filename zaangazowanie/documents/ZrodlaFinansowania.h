#pragma once
// The financing sources of one decree line: what is assigned, what the level above offers (the
// unit's plan by source, or the superior document's sources), what this level has used.
#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/SqlQuery.h"
#include "platform/sys/Currency.h"

class QLabel;
class QPushButton;

namespace gui {
class DbGrid;
}  // namespace gui

class TDataZrFin {
 public:
  explicit TDataZrFin(db::Connection& polaczenie);
  TDataZrFin(const TDataZrFin&) = delete;
  TDataZrFin& operator=(const TDataZrFin&) = delete;

  void UstawJednostke(qint64 idJb) { idJb_ = idJb; }
  // The decree lines; their current row is the line whose sources are shown.
  void UstawDekretacje(db::Dataset* dekretacja) { dekretacja_ = dekretacja; }
  // 1: the level above is the plan (in grouping paragraphs when the setting says so); any other:
  // the superior document's sources.
  void UstawPoziom(int poziom);
  void Otworz(qint64 idParent, const QDate& data);
  void Zamknij();

  db::ReadOnlySqlQuery& Wyzej() { return *wyzej_; }
  Currency Suma() const { return suma_; }
  Currency KwotaDekretacji() const;

  // The level-above row as a source of the line: with its amount, or with 0.
  void Przepisz(bool zero = false);
  void PrzepiszWszystko();
  // The line's amount becomes the sum of its sources.
  void PrzepiszSume();
  void Usun();

  // What the window shows: the sum, the plan overrun and the source absent from the level above.
  std::function<void(Currency)> onSuma;
  std::function<void(bool)> onPrzekroczenie;
  std::function<void(bool)> onBrakWyzej;

  db::ReadOnlySqlQuery QuerySZrFin;
  db::SqlQuery QueryZrFin;
  db::ReadOnlySqlQuery QueryPlan;
  db::ReadOnlySqlQuery QueryPlanFejk;
  db::ReadOnlySqlQuery QueryWyzej;
  db::ReadOnlySqlQuery QueryPoziom;

 private:
  void UstawParametry(db::SqlQuery& q);
  void Przelicz();
  void Wskazniki();
  void PoZapisie();
  void PoUsunieciu();
  void DotknijDekretacji();
  QVariant Wolne(db::Dataset& d, const QVariant& kwota, const QVariant& idZf);

  db::Connection& db_;
  db::Dataset* dekretacja_ = nullptr;
  db::ReadOnlySqlQuery* wyzej_ = &QueryPlan;
  qint64 idJb_ = 0;
  Currency suma_;
  bool zaokraglanie_ = false;
};

class TFormZrFin : public QDialog {
 public:
  // nazwyPoziomow: the level above, this level and the one below.
  TFormZrFin(TDataZrFin& dane, db::Dataset& dekretacja, const QStringList& nazwyPoziomow, bool edycja, QWidget* wlasciciel);

  void PokazSume(Currency suma);
  QLabel* LabelSuma = nullptr;
  QPushButton* ButtonSumaBlad = nullptr;
  QPushButton* ButtonSumaUwaga = nullptr;
  QPushButton* ButtonPrzekroczenie = nullptr;
  QPushButton* ButtonBrakWPlanie = nullptr;
  QPushButton* ButtonPrzepisz = nullptr;
  QPushButton* ButtonPrzepiszPodzialke = nullptr;
  QPushButton* ButtonPrzepiszWszystko = nullptr;
  QPushButton* ButtonPrzepiszSume = nullptr;
  QPushButton* ButtonUsun = nullptr;
  gui::DbGrid* GridWyzej = nullptr;
  gui::DbGrid* GridZrFin = nullptr;

 protected:
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

 private:
  void Wykonaj(const std::function<void()>& praca);
  TDataZrFin& dane_;
  db::Dataset& dekretacja_;
  bool edycja_;
};
