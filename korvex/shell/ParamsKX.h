#pragma once
#include <QString>
#include <memory>

#include "common/Profile.h"

// The settings of Korvex gathered in one object: the local switches and folders of Korvex.ini
// and a few switches of the whole installation from CONF. Read by Wczytaj before use; the ini
// ones are written back by Zapisz.
class TParamsKX {
 public:
  // An empty path: the path WIN.INI [TALVENA] names for this program, else Korvex.ini beside
  // the executable (then written there). Without a component the object uses its own.
  explicit TParamsKX(const QString& plikIni = {}, TProfile* profil = nullptr);
  ~TParamsKX();
  TParamsKX(const TParamsKX&) = delete;
  TParamsKX& operator=(const TParamsKX&) = delete;

  QString PlikIni;
  TProfile* Profil;
  // The program folder of the defaults ("Eksport", "Bestia"); the main window's MainPath.
  QString FolderProgramu;

  // ---- [Settings] switches ("True" counts; a missing one is written with its default)
  bool RozJedRegon = true;
  bool RozUchwNazw = true;
  bool PonImpUchw = false;
  bool WymDzial = true;
  bool WymRozdzial = true;
  bool WymPar = true;
  bool WymPar4 = true;
  bool PrzepDR = true;
  bool EnterNew = true;
  bool WysFTP = false;
  QString ProgFTP;
  bool JestProgFTP = false;
  bool NadpisZad = true;
  bool PobUmZZaa = true;
  bool ZrPozBudz = false;
  bool RozZadKod = true;
  bool RozZFKod = true;
  bool RozTZFKod = true;
  bool WymZatwWn = false;
  bool EksportZatwWn = false;
  bool EksportZadaniaBestia = false;
  bool EksportGrupyBestia = false;
  bool EksportDzialyBestia = false;
  bool EksportSymbolJBBestia = false;
  bool EksportKolejnoscBestia = false;
  bool EksportDaneJBBestia = false;
  bool EksportZadaniaMajatkoweBestia = false;
  bool EksportPozycjeKodJB = false;
  bool EksportPozycjeTypJB = false;
  bool KodBestiaOdUrzedu = false;
  bool AktualizacjaWlaczona = false;  // [Settings] Morvane is "ON"
  bool SciezkaAktualizacji = false;   // [Morvane] "Morvane path" is set

  // ---- folders
  QString ExportDir;
  QString BestiaDir;
  QString FTPFolder;
  QString FTPFolderW;
  QString FTPFolderRoot;

  // ---- CONF switches
  bool BlkMin = false;
  bool WnZad = false;
  bool UsrCap = false;
  bool ZapHVO = false;
  bool ZadaniaWszystkich = false;
  bool BlokadaLimitow = false;
  bool ZadanieWymaganeD = false;
  bool ZadanieWymaganeW = false;
  bool EWHARM = false;
  bool WGroszach = false;

  // Fills every field; may insert the CONF rows Z_AllW, EWHARM and InpGr and write defaults
  // into the ini. Errors are raised tagged with the place.
  void Wczytaj();
  // Writes the ini fields back (not ProgFTP, the updater folder or the CONF fields).
  void Zapisz();

  // The login to the sibling program Wendaro's database: [Config] WendaroUser and WendaroPass,
  // read on each call and never written back; their defaults are the program's former built-in
  // ones. Neither is ever shown or traced.
  QString WendaroUzytkownik();
  QString WendaroHaslo();

  // The switch table shared by reading and writing.
  struct Przelacznik {
    const char* klucz;
    bool TParamsKX::*pole;
    bool domyslny;
  };
  static const Przelacznik Przelaczniki[];
  static const int LiczbaPrzelacznikow;

 private:
  QString czytaj(const QString& sekcja, const QString& klucz);
  void zapisz(const QString& sekcja, const QString& klucz, const QString& wartosc);
  bool zapewnijConf(const QString& kod, const QString& opis, int parnum);
  std::unique_ptr<TProfile> wlasnyProfil_;
};

// The one settings object, created on first use with the path of MainForm.Ini; never freed.
TParamsKX& ParamsKX();
// Puts another object in place (tests, or nullptr to drop it; the next use creates a new one).
void UstawParamsKX(std::unique_ptr<TParamsKX> params);
