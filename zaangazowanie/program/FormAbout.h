#pragma once
#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QGroupBox;
class QStackedWidget;
class QTabBar;
class QWidget;
class TUstawienia;
class TUstawieniaDane;
namespace db {
class Connection;
}

// The register's administration window: the switches of CONF, the administrator's tools and the
// program's version. Saves when "Zapisz" is pressed and once more when it is freed, but only
// when the user may write and a control differs from what was read.
class TFormAbout : public QDialog {
 public:
  TFormAbout(db::Connection& polaczenie, TUstawienia& ustawienia, int poziomUprawnienia, QWidget* rodzic = nullptr);
  ~TFormAbout() override;

  void UstawEdycje(bool edytowalny);
  bool Edytowalny() const { return edytowalny_; }
  // Puts the controls into the settings object and writes them to CONF.
  void Zapisz();
  // The controls differ from what was last read or saved.
  bool Zmieniono() const;

  void ZapiszButtonClick();
  void CheckBoxKsiazkaClick();
  void ComboBoxJBTypChange();
  void ResetLicznikaKsiazek_buttonClick();
  void ButtonPrzepiszDokumentyClick();
  void ButtonPrzepiszna983Click();
  void PrzepiszMiedzyLatamiTerminyButtonClick();
  void PrzepiszMiedzyLatamiTerminyBezCPV_ButtonClick();
  void PrzepiszMiedzyLatamiZaznaczoneButtonClick();
  void PrzepiszMiedzyLatamiZaznaczoneBezCPV_ButtonClick();
  void PolaczMiedzyLatamiButtonClick();

  QTabBar* TabBarAbout;
  QStackedWidget* PageListAbout;
  QWidget* PageOpcje;
  QWidget* PageNarzedzia;
  QWidget* PageaOProgramie;
  QPushButton* ButtonOK;
  QPushButton* ZapiszButton;

  QGroupBox* RadioGrpStruktura;
  QRadioButton* RadioDrzewiasta;
  QRadioButton* RadioLiniowa;
  QComboBox* ComboBoxJBTyp;
  QListWidget* CheckListBoxPar4;
  QCheckBox* CheckBoxKsiazka;
  QPushButton* ResetLicznikaKsiazek_button;
  QCheckBox* CheckBoxKsiazkaEdycja;
  QCheckBox* CheckBoxKontrahentEdycja;
  QCheckBox* CheckBoxKontrolaNIPdlaKontr;
  QCheckBox* CheckBoxNIPZnakiSpecjalne;
  QCheckBox* CheckBoxKontrlKonRoku;
  QCheckBox* CheckBoxQuellinDekr;
  QCheckBox* CheckBoxQuellin;
  QCheckBox* CheckBoxGenerRealiz;
  QCheckBox* CheckBoxGenerZaangDataDok;
  QCheckBox* CheckBoxNieokreslDokParent;
  QCheckBox* CheckBoxPodTypDokNazwa;
  QCheckBox* IsRokWNrDokCheckBox;
  QCheckBox* IsCpvProgiBezPrzepisanychCheckBox;
  QCheckBox* IsCpvProgiUstawowyBlokujCheckBox;
  QGroupBox* CpvProgiWersjaRadioGroup;
  QRadioButton* CpvProgiWersjaAneksy;
  QRadioButton* CpvProgiWersjaPierwotne;
  QCheckBox* DekretacjiPodzialkaBlokadaEdycjiCheckBox;
  QComboBox* CRUstatusAutonumeruDBLookupComboBox;
  QCheckBox* CpvDanychWymagajCheckBox;
  QCheckBox* CpvKontrolaSumyZDekretacjiCheckBox;
  QCheckBox* GrupyParagrafowWPodzialcePlanowaniaCheckBox;

  QPushButton* ButtonPrzepiszDokumenty;
  QPushButton* ButtonPrzepiszna983;
  QPushButton* PrzepiszMiedzyLatamiTerminyButton;
  QPushButton* PrzepiszMiedzyLatamiTerminyBezCPV_Button;
  QPushButton* PrzepiszMiedzyLatamiZaznaczoneButton;
  QPushButton* PrzepiszMiedzyLatamiZaznaczoneBezCPV_Button;
  QPushButton* PolaczMiedzyLatamiButton;
  QLabel* LabelWersja;

 private:
  void zbudujOkno();
  void wczytaj();
  QString stanKontrolek() const;
  void przepiszMiedzyLatami(int tryb, bool bezCPV);

  db::Connection& db_;
  TUstawienia& ustawienia_;
  std::unique_ptr<TUstawieniaDane> dane_;
  bool edytowalny_ = false;
  bool wypelnianie_ = false;
  QString zapisanyStan_;
};
