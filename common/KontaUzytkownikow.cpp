/*
 * Holds the account rules shared by the users windows: state names and messages, the row filter,
 * the defaults filled before a store, the history rows written for state changes, and the mail and
 * button states derived from the current account. Functions taking a dataset act on its current
 * row. UsunKonto and PrzelaczBlokade write the history row through the connection before they edit
 * and post the new state.
 */
#include "common/KontaUzytkownikow.h"

#include <QDate>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

namespace KontaUzytkownikow {

QString NazwaStanu(int stan) {
  switch (stan) {
    case -1: return QStringLiteral("przed pierwszym logowaniem");
    case 0: return QStringLiteral("nieaktywne");
    case 1: return QStringLiteral("aktywne");
    case 2: return QStringLiteral("przekroczono limit nieudanych logowań");
    case 3: return QStringLiteral("czasowo zablokowane");
    default: return {};
  }
}

QString NazwaOperacjiHistorii(int typ) { return typ == 1 ? QStringLiteral("Zmiana stanu konta") : QString(); }

QString TekstWlasneKonto() {
  return QStringLiteral("Nie można usunąć ani zablokować konta aktualnie zalogowanego użytkownika.");
}

QString TekstLoginIstnieje() { return QStringLiteral("Wybrany identyfikator użytkownika już istnieje w bazie."); }

// accept starts true, so a row is shown when there is no hider function or when its state lies
// outside -1 to 3 (5, for instance).
void FiltrujStany(db::Dataset& konta, bool& accept, const std::function<bool(int stan)>& ukryty) {
  accept = true;
  if (!ukryty) return;
  const int stan = konta.fieldByName(QStringLiteral("ISACTIVE")).asInteger();
  if (stan >= -1 && stan <= 3) accept = !ukryty(stan);
}

void UzupelnijKonto(db::Dataset& ds, int pustyHash, const QString& login, int stan, qint64 operatorId) {
  const QDate dzis = QDate::currentDate();
  // Only null fields are filled, so values the user entered survive; OPERATOR_ and OP_DATE below
  // are overwritten on every store.
  auto jesliPuste = [&ds](const char* nazwa, const QVariant& v) {
    db::Field& f = ds.fieldByName(QLatin1String(nazwa));
    if (f.isNull()) f.setValue(v);
  };
  jesliPuste("PASS_HASH", pustyHash);
  jesliPuste("LAST_PASS_CH", dzis);
  jesliPuste("NEXT_PASS_CH", dzis);
  jesliPuste("FAIL_CNT", 0);
  jesliPuste("PTYPE", 0);
  jesliPuste("USERID", login);
  jesliPuste("FAIL_MAX", 0);
  jesliPuste("FAIL_LAST", dzis);
  jesliPuste("ISACTIVE", stan);
  jesliPuste("CREATOR", operatorId);
  jesliPuste("CR_DATE", dzis);
  ds.fieldByName(QStringLiteral("OPERATOR_")).setValue(operatorId);
  ds.fieldByName(QStringLiteral("OP_DATE")).setValue(dzis);
  // Only an inserted row gets 0; an edited row keeps its ID untouched.
  if (ds.state() == db::DatasetState::Insert) ds.fieldByName(QStringLiteral("ID")).setValue(0);
}

void DopiszHistorie(db::Connection& polaczenie, qint64 idKonta, int typOperacji, const QString& poprzednia,
                    const QString& uwagi, qint64 operatorId) {
  // The previous state's name is cut to 50 characters; ID 0 is left for the database to replace.
  polaczenie.execute(QStringLiteral("INSERT INTO USER_HIST (ID, USER_ID, OPER_TYPE, LAST_VALUE, OPER_DATE, OPERATOR, "
                                    "NOTE) VALUES (0, :U, :T, :P, :D, :O, :N)"),
                     {{QStringLiteral("U"), idKonta},
                      {QStringLiteral("T"), typOperacji},
                      {QStringLiteral("P"), poprzednia.left(50)},
                      {QStringLiteral("D"), QDate::currentDate()},
                      {QStringLiteral("O"), operatorId},
                      {QStringLiteral("N"), uwagi}});
}

void UsunKonto(db::Dataset& konta, db::Connection& polaczenie, const QString& uwagi, qint64 operatorId) {
  const int stan = konta.fieldByName(QStringLiteral("ISACTIVE")).asInteger();
  if (stan == -1) {
    konta.remove();  // never logged in: nothing to keep
    return;
  }
  // The history row records the state before the change, for instance "aktywne" when an active
  // account is deleted.
  DopiszHistorie(polaczenie, konta.fieldByName(QStringLiteral("ID")).value().toLongLong(), 1, NazwaStanu(stan), uwagi,
                 operatorId);
  konta.edit();
  konta.fieldByName(QStringLiteral("ISACTIVE")).setValue(0);
  konta.post();
}

void PrzelaczBlokade(db::Dataset& konta, db::Connection& polaczenie, const QString& uwagi, qint64 operatorId) {
  const int stan = konta.fieldByName(QStringLiteral("ISACTIVE")).asInteger();
  DopiszHistorie(polaczenie, konta.fieldByName(QStringLiteral("ID")).value().toLongLong(), 1, NazwaStanu(stan), uwagi,
                 operatorId);
  konta.edit();
  // State 3 ("czasowo zablokowane") goes back to 1; state 1, or any other state this is called on,
  // becomes 3.
  konta.fieldByName(QStringLiteral("ISACTIVE")).setValue(stan == 3 ? 1 : 3);
  konta.post();
}

QUrl AdresPoczty(const QString& kontakt, const QString& tytul, const QString& tresc) {
  // The address is trimmed and keeps its "@". The subject and body are encoded whole, so a space
  // becomes %20 and an "&" in the body becomes %26 and cannot split the query.
  auto kod = [](const QString& t, const QByteArray& zostaw = {}) { return QString::fromLatin1(QUrl::toPercentEncoding(t, zostaw)); };
  return QUrl(QStringLiteral("mailto:") + kod(kontakt.trimmed(), QByteArrayLiteral("@")) + QStringLiteral("?subject=") +
                  kod(tytul) + QStringLiteral("&body=") + kod(tresc),
              QUrl::StrictMode);
}

QUrl PocztaKonta(const db::Dataset& konta, const QString& tytul, const std::optional<QString>& haslo) {
  auto pole = [&konta](const char* nazwa) { return konta.fieldByName(QLatin1String(nazwa)).asString(); };
  QString tresc = QStringLiteral("Pan/Pani ") + pole("IMIE") + u' ' + pole("NAZWISKO") + QStringLiteral(": Login: ") +
                  pole("USERID");
  // The body reads "Pan/Pani <IMIE> <NAZWISKO>: Login: <USERID>"; the password part is added only
  // when one is given.
  if (haslo) tresc += QStringLiteral(", Hasło: ") + *haslo;
  return AdresPoczty(pole("CONTACT"), tytul, tresc);
}

PrzyciskiStanu Przyciski(bool jestKonto, int stan) {
  PrzyciskiStanu p;
  // "Usuń" is off for an inactive account (0) and when no account is current. Blocking is on only
  // for an active (1) or temporarily blocked (3) account.
  p.usun = jestKonto && stan != 0;
  p.blokuj = jestKonto && (stan == 1 || stan == 3);
  p.tekstBlokady = stan == 3 ? QStringLiteral("Odblokuj") : QStringLiteral("Czasowo zablokuj");
  p.tytulPasma = stan == 1   ? QStringLiteral("Usuń / zablokuj użytkownika")
                 : stan == 3 ? QStringLiteral("Usuń / odblokuj użytkownika")
                             : QStringLiteral("Usuń użytkownika");
  return p;
}

}  // namespace KontaUzytkownikow
