#pragma once
#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TDataZaangazowanie;
class TMenuKategorii;
namespace gui {
class DbGrid;
}

// The register's main window: the logged-in user and the menu on the left, the budget year,
// the month and the units on the right. Every command goes to the module dispatcher with the
// connection and these choices, after the user's rights have decided which commands may run.
class TFormZaangazowanie : public QMainWindow {
 public:
  explicit TFormZaangazowanie(TDataZaangazowanie& dm, QWidget* rodzic = nullptr);
  ~TFormZaangazowanie() override;

  // What an action does when triggered: nothing (nobody logged in), its own command, or the
  // no-rights message.
  enum class Polecenie { Brak, Wlasne, BrakUprawnien };

  void UruchomPozycjeMenu(int kategoria, int pozycja);
  // Logs in (when nobody is) and opens the user's rights; whether somebody is logged in.
  bool Zaloguj();
  void PokazStanLogowania();
  void UprawnieniaOknaGlownego();
  virtual void UstawSilowaEdycjeCPV(bool wlacz);
  virtual void OdswiezJednostki();
  virtual void OtworzDokumentyJednostki();
  virtual void PrzytnijMenu();

  Polecenie StanPolecenia(const QAction* akcja) const;
  bool SilowaEdycjaCPV() const { return silowaEdycjaCPV_; }
  // The names of the actions that get the no-rights command for these levels of the rights.
  static QSet<QString> AkcjeBezUprawnien(const std::function<int(const QString&)>& poziom);
  // The program version of the caption: major, then minor and release when not 0 (the minor
  // kept when the release follows).
  static QString WersjaDoTytulu(const QString& wersjaPliku);

  // Handlers.
  void ZalogujClick();
  void WylogujClick();
  void LabelUserDblClick(Qt::KeyboardModifiers klawisze);
  void ComboBoxJBTypChange();

  // Components.
  QFrame* PanelUser;
  QLabel* LabelUser;
  QPushButton* ButtonZaloguj;
  QPushButton* ButtonWyloguj;
  TMenuKategorii* CategoryButtonsMenu;
  QComboBox* JvComboMonth;
  QComboBox* DBRok;
  QLabel* NiezgodnaBazaInfoLabel;
  QLineEdit* EditSzukajKod;
  QLineEdit* EditSzukajNazwa;
  QComboBox* ComboBoxJBTyp;
  gui::DbGrid* GridJB;
  QPushButton* ButtonPomoc;
  QPushButton* ButtonZamknij;
  QLabel* CpvEdycjaNaSileLabel;

  QAction* ActionDokumentyAll;
  QAction* ActionDokumentySearch;
  QAction* ActionDokumenty;
  QAction* ActionReportZ;
  QAction* ActionReportPZR;
  QAction* ActionReportPZR_W;
  QAction* ActionReport998;
  QAction* ActionSDokumenty;
  QAction* ActionSEtykiety;
  QAction* ActionSPlanKont;
  QAction* ActionOkresy;
  QAction* ActionSCPV;
  QAction* ParagrafyGrupujaceAction;
  QAction* ActionEksport;
  QAction* ActionEksportFTP;
  QAction* ActionImportFTP;
  QAction* ActionEksportZewnetrzny;
  QAction* ImportZLotusaAction;
  QAction* ImportEzdAction;
  QAction* ActionAbout;
  QAction* ActionUzytkownicy;
  QAction* ActionReportBug;
  QAction* ActionClose;
  QAction* UprawnienBrakAction;

 protected:
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;
  void showEvent(QShowEvent* e) override;

 private:
  QAction* akcja(const char* nazwa, const QString& tekst, const QString& podpowiedz, std::function<void()> polecenie);
  void zbudujOkno();
  void zbudujMenu();
  void ustawTytul();
  void wypelnijLata();
  void wybierzRok(const QString& rok);
  void uruchomAkcje(QAction* a);
  void brakUprawnien();
  void wybranyTyp();
  void szukaj(const QString& pole, const QString& tekst);
  QString wybranyRok() const;

  TDataZaangazowanie& dm_;
  QHash<const QAction*, std::function<void()>> wlasne_;
  QHash<const QAction*, Polecenie> stan_;
  bool silowaEdycjaCPV_ = false;
  bool wypelnianie_ = false;
  QList<QWidget*> naglowki_;
};

// The live main window, or nullptr.
TFormZaangazowanie* FormZaangazowanie();
