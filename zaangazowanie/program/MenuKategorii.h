#pragma once
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>

class QAction;
class QToolButton;
class QVBoxLayout;

// The category-button menu of the main window: each category a header button that folds its
// items, each item a button showing its action's caption and hint.
class TMenuKategorii : public QScrollArea {
 public:
  explicit TMenuKategorii(QWidget* rodzic = nullptr);

  void DodajKategorie(const QString& nazwa, const QList<QAction*>& akcje);
  void UsunKategorie(const QString& nazwa);
  void UsunPozycje(const QString& kategoria, QAction* akcja);
  QStringList Kategorie() const;
  // The captions of the category's items in order; empty for a missing category.
  QStringList Pozycje(const QString& kategoria) const;
  // The item's button, nullptr when the action is no item (any more).
  QToolButton* Przycisk(const QAction* akcja) const;

 private:
  struct Kategoria {
    QString nazwa;
    QToolButton* naglowek = nullptr;
    QWidget* cialo = nullptr;
    QList<QAction*> akcje;
    QList<QToolButton*> przyciski;
  };
  Kategoria* znajdz(const QString& nazwa);
  const Kategoria* znajdz(const QString& nazwa) const;

  QVBoxLayout* uklad_;
  QList<Kategoria> kategorie_;
};
