#pragma once
#include <QString>
#include <memory>

#include "platform/sys/AppError.h"
#include "zaangazowanie/shell/Sesja.h"

namespace db {
class Connection;
}

// A login that failed; its message is shown to the user.
class EAuthentication : public AppError {
 public:
  explicit EAuthentication(const QString& tekst) : AppError(tekst, QStringLiteral("EAuthentication")) {}
};

// A kind of stored password (USER_.PASS_HASH): what the typed password becomes before it is
// compared with PAS.
class IPasswordHash {
 public:
  virtual ~IPasswordHash() = default;
  // The hash of the text the user's PasswordHash() holds at that moment.
  virtual QString Hash(const IUser& uzytkownik) const = 0;
};

// Kind 0: the password as typed.
class TPlainTextPasswordHash : public IPasswordHash {
 public:
  QString Hash(const IUser& uzytkownik) const override;
};

// Kind 1: Korvex's digest (MD5 of the CP1250 bytes, upper-case hex).
class TMD5PasswordHash : public IPasswordHash {
 public:
  QString Hash(const IUser& uzytkownik) const override;
};

namespace PasswordHash {
// The hash of a PASS_HASH kind; none for a kind other than 0 and 1.
std::unique_ptr<IPasswordHash> DlaRodzaju(int passHash);
}  // namespace PasswordHash

// A user of USER_ whose password was checked.
class TUser : public IUser {
 public:
  // Reads the login's row, checks the account and the password; raises EAuthentication.
  TUser(const QString& login, db::Connection& polaczenie, const QString& haslo);

  qint64 ID() const override { return id_; }
  QString Login() const override { return login_; }
  QString PasswordHash() const override { return hash_; }
  QString FullName() const override { return pelnaNazwa_; }

  static QString TekstDaneNieprawidlowe();
  static QString TekstKontoNieaktywne();

 private:
  qint64 id_ = 0;
  QString login_;
  QString hash_;
  QString pelnaNazwa_;
};
