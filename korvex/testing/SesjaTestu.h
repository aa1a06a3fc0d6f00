#pragma once
#include <QString>
#include <QStringList>

#include "korvex/shell/Sesja.h"

namespace kxtest {

// The session of a program run, for a test that needs a logged user without building the main
// window: it stands for the window side of the session and records what the window was asked.
// The session is reset when it starts and when it ends.
class SesjaTestu : public TOknoSesji {
 public:
  SesjaTestu();
  ~SesjaTestu() override;
  SesjaTestu(const SesjaTestu&) = delete;
  SesjaTestu& operator=(const SesjaTestu&) = delete;

  TSesja& s() { return Sesja(); }

  QWidget* OknoRodzica() override { return nullptr; }
  void PokazUzytkownika(const QString& login) override { PokazanyLogin = login; }
  void UstawTytul(const QString& tytul) override { Tytul = tytul; }
  void PokazZalogowanie(bool zalogowany) override { Zalogowany = zalogowany; }
  void UstawUzytkownika(const QString& login) override { UprawnieniaDla << login; }
  // Records the stop and aborts silently, as the window's fatal stop does after its box.
  void ZakonczProgram(const QString& tekst, int powod) override;
  void ZapiszPrzyczyne(const QString& raport) override { Przyczyny << raport; }

  QString PokazanyLogin;
  QString Tytul;
  bool Zalogowany = false;
  QStringList UprawnieniaDla;   // the logins whose rights the commands were told to follow
  QStringList Zakonczenia;      // the texts of fatal stops
  QStringList Przyczyny;        // what was written to the log
};

}  // namespace kxtest
