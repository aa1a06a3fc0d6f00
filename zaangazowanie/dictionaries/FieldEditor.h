#pragma once
#include <QFrame>
#include <QString>

class QLabel;
namespace db {
class Dataset;
}

// One extra field of a document on its type's form: a label with the description at the top and,
// once built, one editor of the field's value below it.
class TFieldEditor : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kMinSzerokosc = 64;
  static constexpr int kMinWysokosc = 48;

  explicit TFieldEditor(QWidget* rodzic = nullptr);

  db::Dataset* DataSource() const { return dataSource_; }
  void UstawDataSource(db::Dataset* zrodlo) { dataSource_ = zrodlo; }
  const QString& DataField() const { return dataField_; }
  void UstawDataField(const QString& pole) { dataField_ = pole; }
  QString Description() const;
  void UstawDescription(const QString& opis);
  bool Required() const { return required_; }
  void UstawRequired(bool wymagane) { required_ = wymagane; }

  // Builds the editor of the field: a date picker for dates and times, a memo when the panel is
  // taller than its minimum, else a line edit. Without a source or a field only the label shows
  // on white.
  void Zbuduj();
  bool Zbudowany() const { return edytor_ != nullptr; }
  QWidget* Edytor() const { return edytor_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Pomaluj(bool przycisk);

  db::Dataset* dataSource_ = nullptr;
  QString dataField_;
  bool required_ = false;
  QLabel* etykieta_;
  QWidget* edytor_ = nullptr;
};
