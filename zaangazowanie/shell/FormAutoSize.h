#pragma once
#include <QDialog>
#include <QString>

class QLabel;

// A window sized to its message text: the label wraps within half the maximum width (at least
// as wide as the frame control and the margin), the client area is the label plus the extras.
class TFormAutoSize : public QDialog {
 public:
  explicit TFormAutoSize(QWidget* owner, Qt::WindowFlags flagi = {});

  void Dopasuj(const QString& tekst, const QString& tytul, int maxSzerokosc, int maxWysokosc);

  int MarginesBoczny = 0;
  int DodatekSzerokosci = 0;
  int DodatekWysokosci = 0;

 protected:
  // The programs' texts break lines with CR LF or CR alone.
  static QString ZLiniami(QString tekst);
  virtual void UstawTytul(const QString& tytul) = 0;
  virtual void UstawTekst(const QString& tekst) = 0;
  virtual QWidget* KontrolkaRamki() = 0;
  virtual QLabel* KontrolkaTekstu() = 0;
};
