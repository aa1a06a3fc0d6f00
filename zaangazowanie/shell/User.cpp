#include "zaangazowanie/shell/User.h"

#include <QVariant>

#include "common/HasloKonta.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

QString TPlainTextPasswordHash::Hash(const IUser& uzytkownik) const { return uzytkownik.PasswordHash(); }

QString TMD5PasswordHash::Hash(const IUser& uzytkownik) const { return PassDlg::SkrotHasla(uzytkownik.PasswordHash()); }

namespace PasswordHash {
std::unique_ptr<IPasswordHash> DlaRodzaju(int passHash) {
  switch (passHash) {
    case 0: return std::make_unique<TPlainTextPasswordHash>();
    case 1: return std::make_unique<TMD5PasswordHash>();
    default: return nullptr;
  }
}
}  // namespace PasswordHash

QString TUser::TekstDaneNieprawidlowe() { return QStringLiteral("Dane użytkownika są nieprawidłowe."); }

QString TUser::TekstKontoNieaktywne() { return QStringLiteral("Konto użytkownika nie jest aktywne!"); }

TUser::TUser(const QString& login, db::Connection& polaczenie, const QString& haslo) : login_(login), hash_(haslo) {
  QVariant id, pas, rodzaj, stan, imie, nazwisko;
  // the column could not hold it: no account has it, and the query would only fail
  if (!PassDlg::LoginMozliwy(login)) throw EAuthentication(TekstDaneNieprawidlowe());
  {
    db::Statement s(polaczenie, QStringLiteral("SELECT ID, PAS, PASS_HASH, ISACTIVE, IMIE, NAZWISKO FROM USER_ "
                                               "WHERE USERID = :USERID"));
    s.setParam(QStringLiteral("USERID"), login);
    s.execute();
    if (!s.next()) throw EAuthentication(TekstDaneNieprawidlowe());
    id = s.value(0);
    pas = s.value(1);
    rodzaj = s.value(2);
    stan = s.value(3);
    imie = s.value(4);
    nazwisko = s.value(5);
  }
  if (stan.isNull() || stan.toInt() != 1) throw EAuthentication(TekstKontoNieaktywne());
  const std::unique_ptr<IPasswordHash> skrot = PasswordHash::DlaRodzaju(rodzaj.isNull() ? -1 : rodzaj.toInt());
  // an unknown kind of stored password cannot be checked: the account cannot log in here
  if (!skrot) throw EAuthentication(TekstDaneNieprawidlowe());
  hash_ = skrot->Hash(*this);
  if (pas.isNull() || hash_ != pas.toString()) {
    // counted as in Korvex, committed on its own, so a lockout holds in both programs
    if (PassDlg::PoliczNieudanaProbe(polaczenie, login)) throw EAuthentication(PassDlg::TekstBlokadyKonta());
    throw EAuthentication(TekstDaneNieprawidlowe());
  }
  id_ = id.toLongLong();
  pelnaNazwa_ = imie.toString() + nazwisko.toString();
}
