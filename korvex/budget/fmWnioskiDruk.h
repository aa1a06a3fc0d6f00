#pragma once
// The request print window ("Wydruki"): one unit's version of a request for changes printed in
// one of five variants, a format of the print-format file FRM_W.ini, a header the user edits,
// keeps as standard texts and fills with the request's number and date, and the page footer.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <QStringList>
#include <memory>

#include "korvex/budget/StopkaDruku.h"
#include "korvex/budget/fmBudzetJdruk.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;
namespace report {
class Report;
}

namespace WnioskiDruk {
// What the placeholders of the header texts stand for.
struct TPolaNaglowka {
  QString NrU;     // the current resolution's number
  QDate DataU;     // its date in force
  QString NrW;     // the request's number
  QDate DataW;     // the request's date (invalid: none)
};
// "<NR_U>", "<DATA_U>", "<NR_W>" and "<DATA_W>" replaced where written exactly so.
QString WstawWartosciPol(const QString& tekst, const TPolaNaglowka& pola);
// "z dnia " and the date in words, or 28 dots after "z dnia " without a date.
QString LiniaDaty(const QDate& data);
// The default text of a header part (0, 1, 2).
QString TekstDomyslny(int czesc, const QString& nrW, const QDate& dataW);
// The formats of the five variants: sections zF0 to zF6 of FRM_W.ini.
QList<TFormatDruku> CzytajFormaty(const QString& plikIni);
}  // namespace WnioskiDruk

class TfrmWnioskiDruk : public QDialog {
 public:
  TfrmWnioskiDruk(int idSpraw, int idJB, QWidget* rodzic = nullptr);
  ~TfrmWnioskiDruk() override;

  bool Otwarte() const { return otwarte_; }
  // Prepares the chosen format and shows it (preview, or the designer by the shared rule).
  // False when nothing was shown. The header texts are as before afterwards, also after a failure.
  bool btnDrukClick();
  void rgDrukClick();
  // Replaces the placeholders before a print (0) and restores the texts after it (1).
  void PrzygotujNaglowek(int tryb);
  // The standard texts of a header part (0..2): version 1..3 stored in the database, 0 the default.
  void WriteStdNag(int czesc, int wersja);
  void ReadStdNag(int czesc, int wersja);
  // The three parts; one message names the codes that have no stored text.
  void ReadStdNagWszystkie(int wersja);
  // The part's header memo.
  QPlainTextEdit* Memo(int czesc) const;
  void UstawZmienne(report::Report& r) const;
  QString TypPG() const;

  int FIdSpraw = 0, FIdJB = 0, FWydruk = 0;
  QString FPrzeplywy = QStringLiteral("D");
  QString FTypPG, FTypJB, FNazwaTypuJB, FPrefixStdM, FPrefixStdB;
  QList<TFormatDruku> memFmt;
  std::unique_ptr<report::Report> frReport1;

  QLabel* lblNaglowek = nullptr;
  QButtonGroup* rgDruk = nullptr;
  QPushButton* btnDruk = nullptr;
  QLabel* Image1 = nullptr;
  QPlainTextEdit *DBMemoNag0 = nullptr, *DBMemoNag1 = nullptr, *DBMemoNag2 = nullptr;
  QLabel *lblFormat = nullptr;
  QComboBox* cbFootVer = nullptr;
  TNumeracjaStron Numeracja;
  QListWidget* ExDBGrid1 = nullptr;
  QCheckBox *cbGrosze = nullptr, *cbDrukKodZ = nullptr;
  QWidget* grpCB = nullptr;
  QCheckBox *cbTypPG_G = nullptr, *cbTypPG_P = nullptr;
  // Administrator's SQL viewer (hidden administrator mode only): the module's statements, read-only.
  QLineEdit* edRob_ = nullptr;  // Param of the current format
  QWidget* scrlMaxSQL = nullptr;
  QComboBox* cbqq = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label51 = nullptr;
  // Shows the named statement of the print data module; an unknown name clears the viewer.
  void PokazSQL(const QString& nazwa);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  const TFormatDruku* formatBiezacy() const;
  QWidget* stronaNaglowka();
  QWidget* stronaFormatki();
  QWidget* stronaParametrow();
  QWidget* ramkaSQL();
  void menuNaglowka(QPlainTextEdit* memo, int czesc);
  WnioskiDruk::TPolaNaglowka pola() const;
  // False, with the memo unchanged, when the code has no stored text.
  bool wczytajTekst(int czesc, int wersja);
  void brakTekstu(const QStringList& kody);

  bool otwarte_ = false;
  int licznikProjektanta_ = 0;
  QStringList kopie_;  // the header texts while a print is prepared
};

namespace fmWnioskiDruk {
// Entry from the unit-plan window in request mode: the request version and its unit.
void DrukujWniosek(int idSpraw, int idJB);
// What shows the window instead of its modal loop (tests); empty restores the loop.
void UstawPokaz(std::function<void(TfrmWnioskiDruk&)> pokaz);
}  // namespace fmWnioskiDruk
