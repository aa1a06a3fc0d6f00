#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "zaangazowanie/program/FormZaangazowanie.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace kxtest {

// The register's database with two units valid in 2024, the settings object, and the account
// ADM (ID 1, no group) logged into the session; the main window is the test's to make.
class OknoGlowneTest : public RejestrDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ADM's current catalogue rights: the codes' read bits and write bits (nothing else).
  void prawa(const QStringList& odczyt, const QStringList& zapis);
  // ADM's right to one unit: the read bit, and the write bit when asked.
  void prawoJednostki(int idJb, bool zapis);
  // Logs ADM into the session (login, full name).
  void zaloguj(const QString& imie = {}, const QString& nazwisko = {});
  TFormZaangazowanie& otworz();
  // The rights module answers from the rights table (ADM holds ZaDok after prawa()).

  std::unique_ptr<TUstawienia> ustawienia;
  std::unique_ptr<TFormZaangazowanie> okno;
};

}  // namespace kxtest
