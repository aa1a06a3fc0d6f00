#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "common/Brennik.h"
#include "common/Profile.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

class QObject;
class QWidget;
namespace Rejestr {
struct RozmowaInstalacji;
}
class TUstawienia;

// The register's core data module: finds the configuration file it shares with Korvex, holds
// the one connection (auto-commit), keeps it alive and recovers it, loads the settings, puts
// the register's tables in, and serves the budget years, the units and new keys.
class TDataZaangazowanie {
 public:
  TDataZaangazowanie();
  virtual ~TDataZaangazowanie();
  TDataZaangazowanie(const TDataZaangazowanie&) = delete;
  TDataZaangazowanie& operator=(const TDataZaangazowanie&) = delete;

  db::Connection Connection;
  db::ReadOnlySqlQuery QueryJB;
  db::ReadOnlySqlQuery QueryRok;
  db::SqlQuery TestQuery;
  TProfile Ini;
  std::unique_ptr<TBrennikDataModule> BrennikDataModule;

  // Where the program looks for its configuration: its folder and its name without the
  // extension (tests point them elsewhere).
  QString KatalogProgramu;
  QString KluczProgramu;
  QString TytulProgramu = QStringLiteral("Zodoradovorav - rejestr zaangażowania");

  // What the unit list needs of the logged-in user (set by the session; none: nobody).
  struct Uzytkownik {
    qint64 id = 0;
    int poziomIJB = 1;    // level of the right I_JB
    int poziomIJBRW = 1;  // level of the right I_JB_RW
  };
  std::optional<Uzytkownik> ZalogowanyUzytkownik;

  // The whole start: connection, settings, the register's tables, the current year. False
  // when the program must not go on (the error box has been shown). KoniecProgramu passes.
  virtual bool Uruchom();
  // The boxes of the installation of the register's tables: the update question (Yes and No,
  // No the default) and a warning before the program ends.
  static Rejestr::RozmowaInstalacji RozmowaInstalacji();
  // The configuration file and the connection; the KONIEC box and KoniecProgramu(1) when no
  // configuration file is found.
  virtual bool Polacz();
  // The configuration file the lookup finds, or empty.
  QString ZnajdzPlikKonfiguracji();
  // The database file (or server path) from [Config] DBPath and DBBase.
  static QString SciezkaBazy(const QString& dbPath, const QString& dbBase, bool lokalna);
  virtual void UstawBiezacyRok();
  // True when the error meant a lost connection and the connection was restored.
  virtual bool PrzywrocPolaczenie(const std::exception& blad);
  // The application's exception handler.
  void ObslugaWyjatku(QObject* sender, std::exception_ptr blad);
  virtual void Polaczenie();
  virtual void Rozlaczenie();
  virtual void ZatwierdzJesliBezAutoCommit();
  virtual qint64 NoweIdNaPolaczeniu(db::Connection& polaczenie);
  virtual qint64 NoweId();
  virtual void OtworzJednostki(int rok, int miesiac);
  bool TylkoJednostkiUzytkownika() const { return tylkoJednostkiUzytkownika_; }
  // An empty type shows every unit.
  void FiltrujTypJednostek(const QString& typ);
  QStringList ListaTypowJednostek();
  QString SciezkaRaportu(const QString& nazwa);
  // Column WARTOSC of the statement's first row; null without a row.
  QVariant WartoscZapytania(const QString& sql, bool pokazBlad);
  bool WykonajZapytanie(const QString& sql, bool pokazBlad);
  // The report components of the container let their preview edit the report, and show the
  // edit button, as the setting FastReportAllowEdit says. Print modules call it when made.
  void UstawEdycjeRaportow(QObject* kontener);
  // Every data grid of the window gets white column titles on the register's blue.
  void KolorujNaglowkiSiatek(QWidget* okno);
  // Carries the approved documents of the year before the chosen one whose terms reach into it
  // over into the chosen year, under the wait box; gives the documents left uncopied. The work
  // belongs to the documents module, which the program hands in at start.
  using PracaPrzepisania = std::function<QStringList(db::Connection& polaczenie, int rok)>;
  static void UstawPrzepisanieNaKolejnyRok(PracaPrzepisania praca);
  virtual QStringList PrzepiszNaKolejnyRok();

 private:
  void otworzJednostkiWszystkie(const QDate& od, const QDate& doDaty);
  bool tylkoJednostkiUzytkownika_ = false;
  QString typJednostek_;
};

// The live core data module, or nullptr.
TDataZaangazowanie* DataZaangazowanie();

namespace Brennik {

// (Re)starts the keep-alive of the register: a new module on the core connection with that
// many minutes between its queries.
void UruchomPodtrzymanieRejestru(int minuty);

}  // namespace Brennik
