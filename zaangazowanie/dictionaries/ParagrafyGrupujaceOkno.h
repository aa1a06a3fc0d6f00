#pragma once
#include <QDialog>
#include <memory>

class QPushButton;
class QToolButton;
class TNawigator;
namespace db {
class Connection;
class Dataset;
class SqlQuery;
class UpdateSql;
}  // namespace db
namespace gui {
class DbGrid;
}

// The dictionary of grouping paragraphs (TParagrafyGrupujaceOkno), shown modally in front of
// the window given (none: the active window).
namespace ParagrafyGrupujace {

void PokazOkno(QWidget* okno);

}  // namespace ParagrafyGrupujace

// The pairs of a special group code and a paragraph group code, each with the details of its
// group when there is one.
class TParagrafyGrupujaceDane {
 public:
  explicit TParagrafyGrupujaceDane(db::Connection& polaczenie);
  // closes the dataset, errors ignored
  virtual ~TParagrafyGrupujaceDane();
  TParagrafyGrupujaceDane(const TParagrafyGrupujaceDane&) = delete;
  TParagrafyGrupujaceDane& operator=(const TParagrafyGrupujaceDane&) = delete;

  void Otworz();
  // Close the dataset: the first tags an error with its place and raises it again, the second
  // ignores errors.
  virtual void Zamknij();
  virtual void ZamknijCicho();

  std::unique_ptr<db::SqlQuery> qryKodyGrup;

 private:
  std::unique_ptr<db::UpdateSql> zapis_;
};

class TParagrafyGrupujaceOkno : public QDialog {
 public:
  TParagrafyGrupujaceOkno(QWidget* wlasciciel, QWidget* okno, db::Connection& polaczenie);
  ~TParagrafyGrupujaceOkno() override;

  TParagrafyGrupujaceDane& Dane() { return *dane_; }

  gui::DbGrid* GridKody = nullptr;
  TNawigator* NawigatorEdycji = nullptr;
  QToolButton* btnNowy = nullptr;
  QToolButton* btnUsun = nullptr;
  QToolButton* btnOdswiez = nullptr;
  QPushButton* btnZamknij = nullptr;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void btnUsunClick();
  std::unique_ptr<TParagrafyGrupujaceDane> dane_;
};
