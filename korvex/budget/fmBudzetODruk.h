#pragma once
// The page "Raporty i wydruki" of the overall budget window: the print kind, the formats of
// FRM_O.ini, the option tabs with their selection grids, headers and dotation settings, and the
// print profiles. The print run itself is not part of this version: "Drukuj" says so.
#include <QGroupBox>
#include <QMap>
#include <QList>
#include <QString>
#include <QTableWidget>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <memory>

#include "korvex/budget/BudzetODrukOpcje.h"
#include "korvex/budget/BudzetOProfile.h"
#include "korvex/budget/BudzetOUstawienia.h"
#include "korvex/budget/dtmBudzetODruk.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TfrmBudzetO;

namespace BudzetODruk {

// A radio group with an item index, as the options and the profiles read it.
class TGrupaRadiowa : public QGroupBox {
  Q_OBJECT
 public:
  TGrupaRadiowa(const QString& tytul, const QStringList& pozycje, int wybrana, QWidget* rodzic = nullptr);
  int ItemIndex() const;
  void setItemIndex(int i);  // runs the click handlers as a user's click would
  QString TekstWybranej() const;
  void setPozycje(const QStringList& pozycje);  // keeps the index
 signals:
  void klik(int i);

 private:
  QButtonGroup* grupa_;
};

// A grid of dictionary rows whose rows are marked into a list (" key, " per row); marked rows
// are lime. Without a list it only has a current row.
class TSiatkaWyboru : public QTableWidget {
  Q_OBJECT
 public:
  TSiatkaWyboru(const QStringList& pola, const QStringList& tytuly, QWidget* rodzic = nullptr);
  QString* lista = nullptr;
  QString poleKlucza;  // the key field of the marked list
  void Wczytaj(db::Connection& db, const QString& sql, const QVariantMap& parametry = {});
  QVariant Biezacy(const QString& pole) const;
  QVariant BiezacyKlucz() const { return Biezacy(poleKlucza); }
  QVariant Pole(int wiersz, const QString& pole) const;
  int Wierszy() const { return int(wiersze_.size()); }
  bool Idz(const QString& pole, const QVariant& wartosc, bool poczatekBezWielkosci = false);
  void Przelacz(int wiersz);
  void Odswiez();  // repaints the marks
  // The search edit of the grid: the text finds the first row whose field begins with it (any
  // letter case); a letter or digit typed in the grid starts the search, Up and Down in the edit
  // move the grid.
  void PolaczWyszukiwanie(QLineEdit* ed, const QString& pole);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QLineEdit* szukaj_ = nullptr;
  QString poleSzukania_;
  QStringList pola_;
  QList<QVariantMap> wiersze_;
};

// A band with a title that opens and closes its contents; a closed band shows only the title.
class TPasek : public QWidget {
  Q_OBJECT
 public:
  TPasek(const QString& tytul, QWidget* rodzic = nullptr);
  QWidget* tresc() const { return tresc_; }
  bool Rozwiniety() const { return !tresc_->isHidden(); }
  // Runs the before-handlers first, so they may set the height the band opens to.
  void Rozwin(bool rozwin);
  int wysokoscRozwinieta = 0;  // of the contents when open; 0: as they need
 signals:
  void przedRozwinieciem();
  void przedZwinieciem();

 private:
  QToolButton* tytul_;
  QWidget* tresc_;
};

}  // namespace BudzetODruk

class TfrmBudzetODruk : public QWidget {
  Q_OBJECT
 public:
  TfrmBudzetODruk(TfrmBudzetO& okno, QWidget* rodzic);
  ~TfrmBudzetODruk() override;

  // Prepares the page the first time it is shown for the resolution: formats, headers, stored
  // settings, defaults of the profile parameters and the profile list.
  void Przygotuj();
  bool Przygotowana() const { return przygotowana_; }

  // ---- print kind and format
  void rgDrukClick();
  void pgParChange(int indeks);
  void FiltrujFormaty();
  void memFmtAfterScroll();
  const BudzetODruk::TFormatO* BiezacyFormat() const;
  void btnDrukClick();
  // ---- "?"
  void PokazParDr();
  // ---- profiles
  void SetPar(int indeks, int tryb, const QVariant& wartosc = {});  // 0 read, 1 apply value, 2 apply default
  void OdswiezProfile();
  void btnNewProfClick();
  void btnSaveProfClick();
  void btnReadProfClick();
  void btnDelProfClick();
  int BiezacyProfil() const;
  // ---- stored settings
  void WczytajDotacje(char zestaw);
  void ZapiszDotacje(char zestaw);
  void btnSetRezGrZClick();
  // ---- headers
  void WstawZnacznik(const QString& znacznik);
  void ZapiszTekstStd(int pole, int wersja);
  void CzytajTekstStd(int pole, int wersja);
  QString ZamienZnaczniki(const QString& tekst) const;
  // Brackets a print: 0 keeps the header texts of the current kind and puts the placeholders'
  // values in their place, 1 gives the kept texts back.
  void ConvertNag(int tryb);
  // ---- group lists of the unit statements
  void btnGrPDClick(const QString& kod);  // "przypisz"
  void SetGrPDLists(const QString& kod, const QString& tekst, const QString& idList);
  // The eight id lists by their report variables ("GrPListD", ...).
  QMap<QString, QString> ZmienneGrupList() const;
  // ---- the profile band: a strip beside the options, or open over the whole page
  void setscmBandProfWpar(bool pasek);
  // The keys of a grid's list for the queries (kinds of the marked-list table).
  BudzetODruk::TListaWybranych ListaWybranych(int rodzaj);

  int FRodzajWydruku = 0;
  QString FPrzeplywy = QStringLiteral("D");
  QList<BudzetODruk::TFormatO> memFmt;
  QList<int> formatyWidoczne;  // indexes into memFmt of the rows of ExDBGrid1
  struct TNaglowekDruku {
    QString nag0, nag1, nag2, nag0f;
    QString nag0_o, nag1_o, nag2_o, nag0f_o;  // the texts kept while a print runs
    int numPg = 1;
    int lastTab = 1;
  };
  std::array<TNaglowekDruku, BudzetODruk::kLiczbaRodzajow> memNag;
  QStringList FNaglowekStd;
  // marked lists
  QString FTypyJ, FGrZW, FGrParSel, FGrZ, FGrP0, FGrP, FGrParDSel, FRozdzSel, FZadNSel, FZrFSel;
  BudzetOUstawienia::TUstawieniaDotacji FDotacje;
  QMap<QString, QString> FGrPLists;  // id lists of the eight group edits, by code
  BudzetOProfile::TWartosci FDomyslne;
  std::unique_ptr<TdtmBudzetODruk> dtm;

  // controls (names as the options and profiles refer to them)
  BudzetODruk::TGrupaRadiowa *rgDruk, *rgPoziomK, *rgPoziomK1, *rgZmW, *rgPgFtNumFormat, *rgPgFtNumText, *rgPgFtNumAlign;
  BudzetODruk::TGrupaRadiowa *rgTypyJ, *rgJBZm, *rgGrZDW, *rgGrZW, *rgGrParSel, *rgGrP, *rgGrZDWD, *rgGrZDW0, *rgGrParDSel,
      *rgGrP0, *rgRozdzSel, *rgZadNSel, *rgZrFSel, *rgRodzZ, *rgGrZ, *rgParDot, *rgZrTypZr;
  QCheckBox *cbDrukZadStd, *cbDrZad0, *cbUklWyk, *cbGrosze, *cbJBparent, *cbStany, *cbDrukKodZ, *cbHidePosZero, *cbDrukPar,
      *cbDaneUbR, *cbZadN, *cbRezWyn, *cbPoziomK1_J;
  // the task list's own options: current tasks, one-year tasks by their dates, investment-plan tasks
  QCheckBox *cbBiez, *cb1Rok, *cbWPI;
  QCheckBox *cbPgFtNumSeparator, *cbPgFtText, *cbTypPG_G, *cbTypPG_P, *cbTypyJ, *cbGrZDW, *cbGrZW, *cbSumRZ, *cbSumGrP,
      *cbGrZDWD, *cbGrZDW0, *cbGrParDSel, *cbRozdzSel, *cbZadNSel, *cbZrFSel, *cbRodzZSel, *cbGrParNew, *cbGrParOld,
      *cbGrZDot, *cbFiltrSelZ;
  QCheckBox *cbProfOg, *cbProfMy, *Ed_DostProf;
  QLineEdit *edRezWyn, *edRezGrZ, *edGrPD, *Ed_KodProf, *Ed_NazwaProf;
  QLineEdit *edParamFmt, *DBEdit16;  // administrator: the format's letters and sub-version
  QMap<QString, QLineEdit*> edGrP;  // the eight group edits by code ("GrPD" is edGrPD)
  QMap<QString, QPushButton*> btnGrP;
  QMap<QString, QLabel*> lblGrP;
  std::array<QLineEdit*, BudzetOUstawienia::kLiczbaDotacji> edDotacje{};
  QSpinBox *SpinEdFontS, *NumPg;
  QPlainTextEdit *Nag0, *Nag1, *Nag2, *Nag0f, *memParDrMemo;
  QDateEdit *edParDataStan, *edParDataWyk, *edParDataPWyk;
  QTabWidget *pgPar, *pgSubPgWyd, *pgSubPgDoch, *pgParSel, *pgJedn, *pgGrP;
  QWidget *tabGrPD, *tabGrPW;
  BudzetODruk::TPasek *raPoziomKB1, *scmBandProfW, *pasekParF;
  QWidget *pnlBandProfW;  // the band's container
  QScrollArea* scrlInfoProf;
  QWidget *tabFormatka, *tabNaglowek, *tabZadania, *tabWydatki, *tabDochody, *tabParametry, *tabJednostki, *tabWybor;
  QWidget *tabZadW, *tabGrZW, *tabParW, *tabSumW, *tabDotW, *tabDotD, *tabCzesci, *pnlParDot, *scrlParF, *panelPoziomK1,
      *raPoziomK, *gbZadNSel, *gbZrFSel;
  QWidget *tabSelRozdz, *tabSelZadN, *tabSelRodzZ, *tabSelZrF;
  QTableWidget *ExDBGrid1, *gridProf;
  BudzetODruk::TSiatkaWyboru *gridTypyJ, *gridGrZW, *gridGrParSel, *gridGrZ, *gridGrP0, *gridGrP, *gridGrParDSel,
      *gridRozdzSel, *gridZadNSel, *gridZrFSel, *gridRodzZ, *gridGrZDW, *gridGrZDWD, *gridGrZDW0, *gridGrPdotW, *gridGrPdotD,
      *gridGrPd;
  QPushButton *btnDruk, *btnParDr, *btnNewProf, *btnSaveProf, *btnReadProf, *btnDelProf, *btnInfoProf, *btn1gridTypyJ,
      *btnSetRezGrZ;
  QLabel *lblInfoProf;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TfrmBudzetO& okno_;
  QWidget* kolumnaOpcji_ = nullptr;  // print kinds and option tabs beside the profile strip
  QWidget* listaProf_ = nullptr;     // what the information panel covers
  QList<int> kolejnoscGrPd_;
  bool zmianaRodzaju_ = false;  // the kind's tabs are being set: not a page the user chose         // rows of gridGrPd in the order they were selected
  void zbudujParametry();
  void ustawDrO12d(const BudzetOUstawienia::TGrupaDrO12d& g);
  void wczytajGrupyP();  // the paragraph-group grids read again, then filtered
  bool przygotowana_ = false;
  int rodzajNaglowka_ = -1;  // the header record the memos show
  QList<BudzetOProfile::TProfil> profile_;
  int trybB_ = 0;
  void zapiszNaglowek();
  void pokazNaglowek();
  void ustawKontekst();
  QVariant uchwala(const char* pole) const;
  db::Connection& db() const;
  bool planUchwaly() const;
  void zbudujFormatke();
  void zbudujNaglowek();
  void zbudujWydatki();
  void zbudujDochody();
  void zbudujJednostki();
  void zbudujWybor();
  void zbudujProfile(QWidget* pasek);
  void wczytajSlowniki();
  void otworzWybor(int ktory);
  void zastosujPreset(QCheckBox* cb);
  void zaznaczBudzetowe();
  void filtrujGrupy();
};

namespace fmBudzetODruk {
// The page of the window, created inside its tab "Raporty i wydruki".
TfrmBudzetODruk* UtworzStrone(TfrmBudzetO& okno, QWidget* zakladka);
}  // namespace fmBudzetODruk
