/*
 * Keeps the process's one session: the logged-in user, owned here, and a borrowed connection
 * pointer used for logging in. Being logged in means only that a user object is held, so Wyloguj
 * and UstawUzytkownika change that state directly.
 */
#include "zaangazowanie/shell/Sesja.h"

#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/DlgLogin.h"

bool TSession::Zalogowany() const { return uzytkownik_ != nullptr; }

bool TSession::Zaloguj() {
  if (Zalogowany()) return true;
  // until the start-up hands the session its connection, the core data module's is the one
  db::Connection* polaczenie = polaczenie_;
  if (!polaczenie && DataZaangazowanie()) polaczenie = &DataZaangazowanie()->Connection;
  // With no connection from either source, no dialog runs and false is returned.
  if (polaczenie) uzytkownik_ = DlgLogin::ZalogujUzytkownika(*polaczenie);
  return Zalogowany();
}

void TSession::Wyloguj() { uzytkownik_.reset(); }

IUser* TSession::Uzytkownik() const { return uzytkownik_.get(); }

void TSession::UstawPolaczenie(db::Connection* polaczenie) { polaczenie_ = polaczenie; }

db::Connection* TSession::Polaczenie() const { return polaczenie_; }

void TSession::UstawUzytkownika(std::unique_ptr<IUser> uzytkownik) { uzytkownik_ = std::move(uzytkownik); }

namespace Session {
TSession& Sesja() {
  static TSession sesja;
  return sesja;
}
}  // namespace Session
