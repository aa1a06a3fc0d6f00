#pragma once
#include <QDialog>
#include <QString>

namespace db {
class Dataset;
}
namespace gui {
class DbGrid;
}
class QLabel;
class QPushButton;
class QToolButton;

// "Wybierz … z listy:": a value column and a description column over a dictionary; the chosen
// row is the dictionary's current row.
class TFormLocateData : public QDialog {
 public:
  explicit TFormLocateData(QWidget* owner);

  // Widths at the screen's density per design pixel (1.0 at 96 dpi).
  double Skala() const { return skala_; }
  void Ustaw(db::Dataset& zrodlo, const QString& poleWartosci, const QString& poleOpisu, const QString& podpis,
             int szerWartosci, int szerOpisu);

  gui::DbGrid* GridWartosc;
  QLabel* HeaderPanelWartosc;
  QLabel* HeaderPanelOpis;
  QToolButton* ButtonPomoc;
  QPushButton* ButtonOK;
  QPushButton* ButtonAnuluj;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  double skala_ = 1.0;
};

namespace FmLocateData {
// 1 OK, 2 cancel, 0 after an error (shown).
int WybierzZListy(db::Dataset& zrodlo, const QString& poleWartosci, const QString& poleOpisu, const QString& podpis,
                  int szerWartosci, int szerOpisu);
}  // namespace FmLocateData
