#pragma once
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QMap>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

#include "korvex/shell/AppException.h"
#include "korvex/shell/MainProcedury.h"
#include "common/Profile.h"
#include "korvex/shell/SQLMonitor.h"
#include "korvex/shell/Sesja.h"

class QAbstractButton;
class QAction;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QMenu;
class QToolBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QStackedWidget;
class QTimer;
class QFrame;
class TdtmMain;
namespace gui {
class DbGrid;
class EndOnSignal;
}

// The main window of Korvex: its start-up reads the configuration, connects the core data
// module and logs the user in; afterwards it is the hub that dispatches every command.
class TMainForm : public QMainWindow, public TOknoSesji {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The start-up sequence (the window's create handler). Afterwards Stopped tells whether the
  // program must end without entering the event loop.
  void FormCreate();

  // Reads [Config] of Korvex.ini; raises an AppError of class "EIniNotExists" when it is missing.
  void CzytajKonfiguracje();
  // The fatal stop: shows text + " Program zakończy teraz pracę!", writes the stop event and the
  // session's end, frees the core data module and marks the program stopped (at start the caller
  // then never enters the event loop; with the window up its handler closes it).
  void ZakonczProgram(const QString& tekst, int powod) override;
  void ZapiszPrzyczyne(const QString& raport) override { zapiszPrzyczyne(raport); }
  void UruchomAktualizacje();

  // The exit status of a run that a fatal stop ended (at start or with the window up), by cause,
  // for scripts; 0 after a normal end (also after SIGTERM or SIGINT at the main window).
  enum : int {
    WyjscieKonfiguracja = 2,  // Korvex.ini missing or unreadable
    WyjscieBaza = 3,          // the database or its basic tables cannot be opened
    WyjscieAktualizacja = 4,  // the version check or the upgrade ended the program
    WyjscieLogowanie = 5,     // the login was given up
  };
  int KodWyjscia = 0;

  // SIGTERM or SIGINT: before the database is connected the program just ends; afterwards every
  // open dialog is closed as by Esc and the program ends as "Zamknij program" does.
  void ZakonczNaSygnal(int sygnal);
  bool ZakonczonySygnalem() const { return zamykaczPoSygnale_ != nullptr; }

  // The configuration file found through WIN.INI [TALVENA] or beside the executable.
  static QString SciezkaKonfiguracji();

  // Lays the window out by [Settings] Interface: "0" full page, "1" unit page, "2" the
  // descriptive-reports panel.
  void UstawInterfejs();
  // Applies the rights of a logged user, or of nobody, to the commands.
  void UstawUzytkownika(const QString& login) override;
  void UsunUzytkownika();
  // An operator button pressed (SetUser, SetUserO or SpeedButton1): down logs a user in, up
  // logs him out. Without an argument: SetUser.
  void SetUserClick();
  void SetUserClick(QToolButton* przycisk);
  // "Wyloguj" / "Zaloguj" of the full page and the unit page: toggles SetUser and runs its
  // handler; that of the descriptive-reports panel does the same with SetUserO.
  void bMb_logoutClick();
  void oMb_logoutClick();
  // Shows the login in the user boxes.
  void PokazUzytkownika(const QString& login) override;
  // ---- the rest of what the session asks of the window
  QWidget* OknoRodzica() override { return this; }
  void UstawTytul(const QString& tytul) override { setWindowTitle(tytul); }
  void PokazZalogowanie(bool zalogowany) override;
  // The budget year chosen in the year box.
  void rlcRokChange();

  // ---- commands: every menu item and navigation button ends in the one dispatcher
  // The system's _ItemClick (a name C++ reserves). Runs the command of the key ("MMb_jed"):
  // holds the dictionaries around it (except four commands), runs its action, applies the
  // rights again; an error goes to the exception logger.
  void ItemClick(const QString& klucz);
  void MenuButtonClick(QAction* pozycja);
  void JvNavPanelButtonClick(QAbstractButton* przycisk);
  // Mode "1": a user is logged in, "0": nobody.
  void UstawUprawnieniaMenu(const QString& tryb, const QString& login);
  // The actions of the commands, by key; the program fills them from its features.
  std::map<QString, std::function<void()>> Polecenia;
  // Holding the dictionaries around a command: false when they could not be opened (the command
  // does not run then). Set by the program.
  std::function<bool()> OtworzSlowniki;
  std::function<void()> ZwolnijSlowniki;
  // Menu items ("MMb_...") and the navigation buttons of the full page ("bMb_..."), the unit
  // page ("JBMb_...") and the descriptive-reports panel ("oMb_...").
  QMap<QString, QAction*> PozycjeMenu;
  QMap<QString, QAbstractButton*> Przyciski;

  // The resolution filter (its state is read by the core data module's filter).
  void FiltrujUchwaly(bool wlaczony);
  void OdswiezUchwaly();
  void UstawStatusyFiltru();
  void CzyscFiltr();
  // "Stan na dzień": the resolutions move to the first one not after the chosen day.
  void BtnCalClick();
  // The temporary plan resolution of "Plan - projekt".
  void ZapewnijUchwaleTymczasowa();

  // The login dialog (mode 0) with the proposed login; set by the program from the login
  // feature. Returns false when the user gave up. Without it start-up logs nobody in.
  std::function<bool(const QString& proponowany)> Zaloguj;
  // The version check and upgrade of the database, run by the connect routine; set by the
  // program. Without it the database is used at the version it has.
  std::function<void(TdtmMain&)> SprawdzWersjeBazy;

  // The core data module, created by the start-up and freed at exit.
  TdtmMain* dm() const { return dtmMain_.get(); }

  // ---- components
  QStackedWidget* pcMenu = nullptr;  // pages: full menu, unit
  QFrame* pnlPelny = nullptr;
  QFrame* pnlJednostka = nullptr;
  QFrame* pnlOpisowki = nullptr;     // the descriptive-reports layout
  QFrame* pnlNawigacja = nullptr;    // navigation bars of the full page
  QLabel* lblTytul = nullptr;
  QLabel* lblWersja = nullptr;
  QLabel* lblBaza = nullptr;
  QComboBox* rlcRok = nullptr;
  QComboBox* rlcRokJ = nullptr;         // the year box of the unit page
  QComboBox* rlcRokO = nullptr;         // the year box of the descriptive-reports panel
  gui::DbGrid* gridU = nullptr;
  QGroupBox* bandUchwWPF = nullptr;
  gui::DbGrid* gridWPF = nullptr;
  QToolButton* SetUser = nullptr;      // "Aktualny użytkownik": down while a user is logged in
  QLineEdit* ActiveUser = nullptr;     // the login of the logged user
  QLabel* ActiveUserScroll = nullptr;  // the same under the year box
  QPushButton* bMb_logout = nullptr;   // "Wyloguj <login>" / "Zaloguj"
  QToolButton* SpeedButton1 = nullptr; // the operator button of the unit page
  QLabel* ActiveUserJ = nullptr;       // the login on the unit page
  QPushButton* JBMb_logout = nullptr;  // "Wyloguj" of the unit page
  QToolButton* SetUserO = nullptr;     // the operator button of the descriptive-reports panel
  QLabel* ActiveUserO = nullptr;       // the login on the descriptive-reports panel
  QPushButton* oMb_logout = nullptr;   // takes the caption of bMb_logout
  QToolBox* tbNawigacja = nullptr;     // the navigation bars
  QMenu* mnuWieloletni = nullptr;      // "&WPF" / "&WPI"
  QMenu* pmUchwaly = nullptr;          // pop-up menu of gridU
  QAction* mnuF = nullptr;             // "Filtruj" (checkable)
  QGroupBox* bandFiltr = nullptr;      // "Parametry filtrowania"
  QCheckBox* cbUchwaly = nullptr;
  QCheckBox* cbZarzadzenia = nullptr;
  QCheckBox* cbZamkniety = nullptr;
  QCheckBox* cbUchwalona = nullptr;
  QCheckBox* cbOtwarty = nullptr;
  QCheckBox* cbTymczasowy = nullptr;
  QCalendarWidget* Kalendarz = nullptr;
  QPushButton* BtnCal = nullptr;
  TSQLMonitor ZSQLMonitor1;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 public:

  // ---- the session under the window's names: the window writes it, everyone else reads Sesja()
  QString& MainPath = Sesja().MainPath;
  QString& RootPath = Sesja().RootPath;
  QString& DataPath = Sesja().DataPath;
  QString& FrmPath = Sesja().FrmPath;
  QString& FrmUsrPath = Sesja().FrmUsrPath;
  QString& VerHarm = Sesja().VerHarm;
  QString& UserLogin = Sesja().UserLogin;
  QString& UserName = Sesja().UserName;
  QString& LoginPassword = Sesja().LoginPassword;
  QString& BaseCaption = Sesja().BaseCaption;
  int& UserID = Sesja().UserID;
  QString& HostName = Sesja().HostName;
  QString& HostIP = Sesja().HostIP;
  QString& DBVersion = Sesja().DBVersion;
  int& SessionID = Sesja().SessionID;
  int& UzytkownikPrawJednostek = Sesja().UzytkownikPrawJednostek;
  TProfile& Ini = Sesja().Ini;

  // ---- the window's own configuration and state
  QString DBType, DBPath, DBHost, DBBase, DBPort, SQLMonitor, DBUser, DBPassword;
  int ExitReason = 0;
  int Stopped = 0;
  QSet<int> FiltrStatusow;

  TAppException AppException1;
  std::unique_ptr<TdtmMain> dtmMain_;

 private:
  QString czytajIni(const QString& klucz, const QString& domyslna, bool zapiszPuste = true);
  // except.log gets the report; when it cannot, the user is told where and why.
  void zapiszPrzyczyne(const QString& raport);
  void zglosBladZapisuIni(const QString& plik);
  void zamknijPoSygnale();
  gui::EndOnSignal* zamykaczPoSygnale_ = nullptr;
  bool zgloszonoBladIni_ = false;
  QString bladIniDoLogu_;
  void czytajLogowanie();
  void budujWidok();
  void budujUzytkownika(QVBoxLayout* nawigacja);
  // An operator button with the login beside it and a year box, for the unit page and the panel.
  QComboBox* budujOperatora(QVBoxLayout* l, QWidget* rodzic, const QString& nazwa, const QString& przyrostek,
                            QToolButton*& przycisk, QLabel*& login);
  QList<QComboBox*> rokBoxy() const;
  QList<QToolButton*> operatorzy() const;
  void ustawNapisWylogowania(const QString& napis);
  void budujMenu();
  QWidget* budujPaski(QWidget* rodzic);
  QWidget* budujStroneJednostki(QWidget* rodzic);
  QWidget* budujPanelOpisowek(QWidget* rodzic);
  QGroupBox* budujFiltr(QWidget* rodzic);
  void przelaczInterfejs(const QString& interfejs);
  void wlaczPolecenia(bool zalogowany);
  void OtworzDtmMain();
  void wypelnijLata();
  void wyborHarmonogramow();
  QString ustawienie(const QString& klucz);
  void zapiszUstawienie(const QString& klucz, const QString& wartosc);
  bool pokazanoRaz_ = false;
};

// The live main window, or nullptr.
TMainForm* MainForm();
