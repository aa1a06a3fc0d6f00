#include "zaangazowanie/shell/Sesja.h"

#include "zaangazowanie/shell/DlgLogin.h"

bool TSession::Zalogowany() const { return uzytkownik_ != nullptr; }

bool TSession::Zaloguj() {
  if (!Zalogowany() && polaczenie_) uzytkownik_ = DlgLogin::ZalogujUzytkownika(*polaczenie_);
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
