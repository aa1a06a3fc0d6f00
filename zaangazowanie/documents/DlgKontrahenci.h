#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Dataset;
}
namespace gui {
class DbGrid;
}

// Checks of the contractor identifiers; an empty value passes each.
namespace KontrolaNumerow {
bool NIP(const QString& nip);        // dashes are ignored
bool PESEL(const QString& pesel);
bool REGON(const QString& regon);    // 9 digits; trailing blanks ignored
bool REGON14(const QString& regon);  // the 14-digit form
}  // namespace KontrolaNumerow

// "Kontrahenci": the union of units and contractors of the caller's dataset; a row is found by
// typing, a contractor (never a unit) may be corrected or added, "OK" confirms the current row.
class TDialogKontrahenci : public QDialog {
 public:
  TDialogKontrahenci(QWidget* wlasciciel, db::Dataset& dane, const QString& pytanie, qint64 id);
  ~TDialogKontrahenci() override;

  // A contractor row may be edited with contractor editing on, or in the administrator mode
  // when the user also has write rights of the register's administration.
  static bool MoznaEdytowac(const QString& tabela, bool edycjaKontrahentow, bool trybAdministratora,
                            bool zapisAdministracji);

  gui::DbGrid* Siatka;
  QLabel* Pytanie;
  QPushButton* Nowy;
  QPushButton* Ok;
  QPushButton* Anuluj;
  QPushButton* Edytuj;
  QPushButton* Zapisz;
  QPushButton* Cofnij;
  QLineEdit* Szukaj[6];

 private:
  void PoPrzewinieciu();
  void Zamknij(int wynik);
  void NowyKontrahent();
  void Edycja();

  db::Dataset& dane_;
  bool edycjaWiersza_ = false;
};

namespace DlgKontrahenci {
// The modal result: 1 after "OK", 2 after "Anuluj"; the dataset stays on the chosen row. With a
// question given only "OK" closes it by a button.
int WybierzKontrahenta(db::Dataset& dane, const QString& pytanie, qint64 id);
}  // namespace DlgKontrahenci
