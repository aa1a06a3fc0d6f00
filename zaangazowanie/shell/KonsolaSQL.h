#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <exception>

namespace db {
class Connection;
}

// The update steps' console on the register's connection: one statement, a script with SET TERM,
// a row count or a single value (the column WARTOSC). Values go in as parameters (":NAME" in
// the text, set through Parametr), never pasted into the text.
class TKonsolaSQL {
 public:
  explicit TKonsolaSQL(db::Connection& polaczenie);
  TKonsolaSQL(const TKonsolaSQL&) = delete;
  TKonsolaSQL& operator=(const TKonsolaSQL&) = delete;

  // the statement or script being built, line by line
  QStringList Tekst;
  // the parameters of Tekst (upper-case names) and their values
  QVariantMap Parametry;

  bool ParamCheck = true;       // read the parameters of the text
  bool ZatwierdzPrzed = false;  // commit before a run
  bool ZatwierdzPo = false;     // commit after a run
  bool PokazujBledy = false;    // show the error box
  bool ZglaszajBledy = true;    // pass the error on
  bool CzyscTekst = true;       // clear Tekst after each run
  bool CzyscParametry = true;   // clear Parametry after each run
  bool Blad = false;            // the last run failed

  void Zatwierdz();
  void Wyczysc();
  // Runs Tekst as a script (";" appended when it does not end with one); false when empty.
  bool WykonajSkrypt();
  // The text (or, when empty, the lines already in Tekst) as one statement; false when there was
  // nothing to run or it failed quietly.
  bool Wykonaj(const QString& tekst = {});
  // Rows of the select; -1 when empty or failed quietly.
  int LiczbaRekordow(const QString& tekst = {});
  // The column WARTOSC of the first row; invalid when empty or failed quietly.
  QVariant Wartosc(const QString& tekst = {});
  // WARTOSC as an amount of four decimals rounded to a whole number, halves to even; 0 when
  // empty or failed quietly.
  qint64 WartoscCalkowita(const QString& tekst = {});
  // The value of a parameter of Tekst, to set before the run; a name the text lacks is an error.
  QVariant& Parametr(const QString& nazwa);

 private:
  void Przygotuj(const QString& tekst);
  void ObsluzBlad(const std::exception& e);
  void sprzatnij();
  QString tekstZapytania() const;
  QVariantMap parametryZapytania() const;

  db::Connection& db_;
};
