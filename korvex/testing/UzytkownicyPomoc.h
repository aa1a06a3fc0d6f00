#pragma once
// What the tests of users, rights, login and the session record share: the event-log and
// history tables (created as the schema creates them when the test database predates them),
// accounts and rights rows, and a driver that answers the password dialog while it runs.
#include <QByteArray>
#include <QDate>
#include <QDesktopServices>
#include <QUrl>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <ostream>
#include <memory>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/sys/HostInfo.h"

class TFrmPassDlg;

// Readable texts in the failures of these tests.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace uzyt {

// SEC_SESSION, SEC_LOG, S_SEC_LOG_S (with the seven event codes), GEN_SESSION and USER_HIST,
// each only when missing; committed.
void ZapewnijTabeleDziennika(db::Connection& c);

// The columns of a test account; the rest take the values of a new account.
struct Konto {
  QString login;
  QString pas;
  int passHash = 0;
  int stan = 1;
  int ptype = 0;
  QDate ostatniaZmiana = QDate::currentDate();
  QDate wymusZmiane = QDate::currentDate();
  int failMax = 0;
  int failCnt = 0;
  QVariant grupa;
  QString imie = QStringLiteral("Jan");
  QString nazwisko = QStringLiteral("Kowalski");
};
// Inserts the account (or a group with stan -10) and commits; returns its ID.
int DodajKonto(db::Connection& c, const Konto& k);
// The current function row of an account or group, replaced; committed.
void UstawPrawa(db::Connection& c, int id, const QByteArray& r, const QByteArray& w);
// The current row of one unit, replaced; committed.
void UstawPrawaJednostki(db::Connection& c, int id, int idJb, bool odczyt, bool zapis);
// The empty rights string with the given bits set.
QByteArray Bity(std::initializer_list<int> bity);
// A column of the account as it is stored now (a read of its own).
QVariant KolumnaKonta(db::Connection& c, const QString& login, const QString& kolumna);
// The bit position of a catalogue code.
int BitFunkcji(const QString& kod);

// A fixed workstation for the session record.
class StalyKomputer : public sys::HostInfo {
 public:
  QString hostName() const override { return QStringLiteral("STANOWISKO1"); }
  QString firstIPv4() const override { return QStringLiteral("10.1.2.3"); }
  QString adapterAddress() const override { return QStringLiteral("001A2B3C4D5E"); }
};

// Answers the password dialogs that open while it lives: every answer fills the boxes and
// presses OK (or cancels); a dialog without an answer left is cancelled and noted.
class OdpowiedziHasla : public QObject {
 public:
  struct Odpowiedz {
    QString user;   // the login (mode 0) or the new password (mode 2); ignored in mode 1
    QString haslo;  // the password, or the new password again
    bool anuluj = false;
    bool losuj = false;  // presses "Losuj hasło" first, then OK
  };
  OdpowiedziHasla();
  void Ok(const QString& user, const QString& haslo) { kolejka.push_back({user, haslo}); }
  void Anuluj() { kolejka.push_back({QString(), QString(), true}); }

  std::deque<Odpowiedz> kolejka;
  QList<int> tryby;          // the mode of the dialog at each answer
  QStringList nieoczekiwane;  // dialogs that found no answer
  bool losujWidoczny = false;

 private:
  void krok();
  QTimer timer_;
};

// Captures the addresses the program asks the system to open with the mail program.
class Poczta : public QObject {
  Q_OBJECT
 public:
  Poczta() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "otworz"); }
  ~Poczta() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
  QList<QUrl> adresy;
 public slots:
  void otworz(const QUrl& u) { adresy << u; }
};

}  // namespace uzyt
