#pragma once
#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
}

// The register's switches: rows of CONF (added with their defaults when missing) and the keys
// of the configuration file that the core data module reads in at start. One per process
// (Ustawienia()); the database update and the chart of accounts may make their own.
class TUstawienia {
 public:
  explicit TUstawienia(db::Connection& polaczenie);
  virtual ~TUstawienia() = default;
  TUstawienia(const TUstawienia&) = delete;
  TUstawienia& operator=(const TUstawienia&) = delete;

  // Loads every CONF setting; codes whose rows are missing keep their values.
  void Wczytaj();
  // Writes the settings of the options window back to their existing rows and commits.
  void Zapisz();
  // Writes 705901 at once when the value changes (the row is added when missing).
  void UstawKontroleSumyCPV(bool wartosc);
  void ZapiszSilowaEdycjeCPV();
  virtual void ZapewnijBlokadePodzialki();
  virtual void WczytajBlokadePodzialki();
  virtual void ZapiszBlokadePodzialki();

  bool Zmieniono = false;  // a CONF row was added or changed by this object

  // CONF
  int StrukturaPlanuKont = 0;  // 0 tree ("drzewo"), 1 flat list ("linia")
  bool KsiazkaPodawcza = false;
  bool EdycjaKsiazkiPodawczej = false;
  bool EdycjaKontrahentow = false;
  bool NadrzedneDlaNieokreslonego = false;
  QString DomyslnyTypJednostki;
  QString CzwartaCyfraParagrafuUE;
  bool KontrolaDoKoncaRoku = false;
  bool ZaPPln = false;
  bool NazwaPodtypu = false;
  bool GenerujRealizacje = false;
  bool ZaPPD = false;
  bool KontrolaNIP = false;
  bool ZnakiSpecjalneNIP = false;
  bool DataZaangazowaniaZDatyDokumentu = false;
  bool CyfryRokuWNumerze = false;
  bool SilowaEdycjaCPV = false;
  bool ProgiCPVBezPrzepisanych = false;
  bool BlokujProgCPV = false;
  int WersjaKontroliProgowCPV = 0;
  bool BlokadaPodzialki = false;
  bool LoginWielkimiLiterami = false;
  int StatusNumeruCRU = 0;
  bool ParagrafyGrupujace = false;
  bool KontrolaSumyCPV = false;

  // the configuration file (read at start, never written back)
  bool TylkoMerrow = false;
  bool JbDlaCPV = false;
  QString BazaLotusa;
  QString KatalogImportu;
  QString Velmorz;
  bool EdycjaRaportow = false;
  int DomyslnyOpisDokumentu = 2;

 private:
  bool dodajGdyBrak(const QString& kod, int idpar, const QString& opis, const QVariant& parnum, const QVariant& parstr);
  void zapiszPrzelacznik(const QString& kod, bool wartosc);
  void zapiszRazem(const std::function<void()>& zapis, const QString& znacznik, const QString& tekstBledu);
  db::Connection& db_;
};

// The process-wide settings object, or nullptr before the core data module made it.
TUstawienia* Ustawienia();
void UstawUstawienia(TUstawienia* ustawienia);
