#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

#include "zaangazowanie/dictionaries/FieldEditor.h"

class QScrollArea;
class QTableWidget;
namespace db {
class Dataset;
class Field;
}  // namespace db

// The form of a document type's extra fields: field editors on a panel that an administrator
// moves and sizes with the mouse while design is on, with an inspector of the selected one.
class TFrameFieldDesigner : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameFieldDesigner(QWidget* rodzic = nullptr);

  // The document's extra-field values (none in the types window).
  void UstawDSPola(db::Dataset* zrodlo) { dsPola_ = zrodlo; }
  db::Dataset* DSPola() const { return dsPola_; }

  void WlaczProjektowanie();
  void WylaczProjektowanie();
  bool Projektowanie() const { return projektowanie_; }
  void Wyczysc();
  // Loads the layout of a binary blob field; a damaged layout hides the frame: false.
  bool Wczytaj(const db::Field& pole);
  // Writes the layout into a binary blob field (the caller puts its row into edit and posts it).
  void Zapisz(db::Field& pole);
  void DodajPole(const QString& kod, const QString& nazwa);

  QList<TFieldEditor*> Edytory() const;
  QWidget* PanelProjektu() const { return panel_; }
  TFieldEditor* Wybrany() const { return wybrany_; }
  void Wybierz(TFieldEditor* edytor);

 protected:
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

 private:
  TFieldEditor* NowyEdytor();
  void PokazWlasciwosci();
  void ZmienWlasciwosc(int wiersz);
  void UstawMyszDzieci(TFieldEditor* e);

  db::Dataset* dsPola_ = nullptr;
  bool projektowanie_ = false;
  QTableWidget* inspektor_;
  QScrollArea* przewijanie_;
  QWidget* panel_;
  QPointer<TFieldEditor> wybrany_;
  bool pokazywanie_ = false;
  // dragging: the press point and the editor's geometry at the press; resizing near the corner
  QPoint start_;
  QRect geometriaStartu_;
  bool zmianaRozmiaru_ = false;
  bool ciagniecie_ = false;
};
