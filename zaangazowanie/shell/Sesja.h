#pragma once
#include <QString>
#include <memory>

namespace db {
class Connection;
}

// The logged-in user: a row of USER_ whose password was checked.
class IUser {
 public:
  virtual ~IUser() = default;
  virtual qint64 ID() const = 0;
  virtual QString Login() const = 0;
  virtual QString PasswordHash() const = 0;
  virtual QString FullName() const = 0;
};

// One per process: who is logged in, and the connection a login checks passwords on.
class TSession {
 public:
  bool Zalogowany() const;
  // When nobody is logged in, runs the login dialog and keeps the user it returns.
  bool Zaloguj();
  void Wyloguj();
  // nullptr when nobody is logged in.
  IUser* Uzytkownik() const;
  void UstawPolaczenie(db::Connection* polaczenie);
  db::Connection* Polaczenie() const;
  // Tests and the users window put a verified user in directly.
  void UstawUzytkownika(std::unique_ptr<IUser> uzytkownik);

 private:
  std::unique_ptr<IUser> uzytkownik_;
  db::Connection* polaczenie_ = nullptr;
};

namespace Session {
TSession& Sesja();
}  // namespace Session
