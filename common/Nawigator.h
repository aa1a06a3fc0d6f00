/*
 * Declares a navigator widget where a Przycisk value selects a button, and przycisk() returns null
 * for a button the constructor did not build.
 */
#pragma once
#include <QToolButton>
#include <QWidget>
#include <array>
#include <initializer_list>

namespace db {
class Dataset;
}

// Buttons that move through a dataset and edit it.
class TNawigator : public QWidget {
 public:
  enum Przycisk { Pierwszy, Poprzedni, Nastepny, Ostatni, Wstaw, Edytuj, Zapisz, Anuluj };

  TNawigator(db::Dataset& ds, std::initializer_list<Przycisk> przyciski, QWidget* parent);

  QToolButton* przycisk(Przycisk p) const { return przyciski_[p]; }
  void pokaz(Przycisk p, bool widoczny);

 private:
  void wykonaj(Przycisk p);

  db::Dataset& ds_;
  // Eight slots, one for each Przycisk value, starting null.
  std::array<QToolButton*, 8> przyciski_{};
};

