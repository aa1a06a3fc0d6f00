#pragma once
#include <QDate>
#include <QDialog>
#include <QString>

#include "korvex/dictionaries/dtmKlasyFb.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
namespace gui {
class DbCheckBox;
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui

// The budget classification window: divisions, chapters, revenue and expenditure paragraphs in
// dated versions, and the descriptions of the fourth digits. Everything is read and written
// through the classification data module; the window keeps the filter, the rights, the guard
// against leaving an unfinished operation and the defaults of new entries.
class TFrmKlasyfB : public QDialog, public TOknoKlasyfB {
 public:
  // tryb 1: the main menu's classification window
  explicit TFrmKlasyfB(int tryb, QWidget* parent = nullptr);
  ~TFrmKlasyfB() override;

  // An insert or edit was started and is neither saved nor cancelled.
  bool OperacjaWToku = false;

  // The first day of the quarter of the day: where a new version starts.
  static QDate PoczatekOkresu(const QDate& dzis);

  // Applies the record filters again.
  void OdswiezListy();

  // ---- what the data module reaches
  bool Widoczne() const override { return isVisible(); }
  int FiltrIndeks() const override;
  QString FiltrRok() const override { return rokFiltru_; }
  QDate FiltrData() const override;
  void StanStrony(StronaKlasyf strona, Stan stan) override;
  void FokusDatyOd(StronaKlasyf strona) override;
  void Okres(StronaKlasyf strona, const QString& rokPocz, int kwPocz, const QString& rokKon, int kwKon) override;

  // ---- controls
  QTabWidget* PageCtrl;
  QWidget *TabD, *TabR, *TabPD, *TabPW, *TabPW4, *TabPD4;
  QLabel* lblHint;
  QComboBox* filterBox;
  QLineEdit* edRokBKB;
  QDateEdit* edDataFiltrKB;
  QPushButton* btnZamknij;
  // divisions
  gui::DbGrid* gridd;
  gui::DbLineEdit *EdDz, *EdNazDz;
  gui::DbDateEdit *DBDateEdit1, *DBDateEdit2;
  gui::DbMemo* DBMemo5;
  // chapters
  gui::DbGrid* GridR;
  gui::DbLineEdit *EdRoz, *EdNazR, *EdDzR, *EdNazDzR;
  gui::DbDateEdit *DBDateEdit3, *DBDateEdit4;
  gui::DbMemo* DBMemoR;
  QPushButton *btnNowyRozdz, *btnEdytujRozdz, *btnUsunRozdz, *btnAnulujRozdz, *ZatwierdzBtnR;
  QPushButton *btnDzialPoprzedni, *btnDzialNastepny;
  QLineEdit *eRokPoczRozdz, *eRokKonRozdz;
  QComboBox *cKwartPoczRozdz, *cKwartKonRozdz;
  // revenue paragraphs
  gui::DbGrid* GridPD;
  gui::DbLineEdit *EdParD, *EdNazD;
  gui::DbCheckBox *CheckDG, *CheckDP, *CheckDW, *CheckDM, *CheckDZ, *CheckDS;
  QGroupBox* rgPrzeplywD;
  gui::DbDateEdit *DBDateEdit5, *DBDateEdit6;
  gui::DbMemo* DBMemoD;
  QPushButton *btnNowyParD, *btnEdytujParD, *btnUsunParD, *btnAnulujParD, *ZatwierdzBtnParD;
  QLineEdit *eRokPoczParD, *eRokKonParD;
  QComboBox *cKwartPoczParD, *cKwartKonParD;
  // expenditure paragraphs
  gui::DbGrid* GridPW;
  gui::DbLineEdit *EdParW, *EdNazW;
  gui::DbCheckBox *CheckWG, *CheckWP, *CheckWW, *CheckWM, *CheckWZ, *CheckWS;
  gui::DbLookupCombo* CmbGrupaParW;
  QGroupBox* rgPrzeplywW;
  gui::DbDateEdit *DBDateEdit7, *DBDateEdit8;
  gui::DbMemo* DBMemoW;
  QPushButton *btnNowyParW, *btnEdytujParW, *btnUsunParW, *BtnAnulujParW, *ZatwierdzBtnParW;
  QLineEdit *eRokPoczParW, *eRokKonParW;
  QComboBox *cKwartPoczParW, *cKwartKonParW;
  // fourth digits
  gui::DbGrid *GridPW4, *GridPD4;
  gui::DbMemo *DBMemoPW4, *DBMemoPD4;

  // ---- handlers
  void FormCreate();
  void FormActivate();
  void PageCtrlChange();
  void filterBoxChange();
  void edRokBKBChange();
  void edDataFiltrKBChange();
  void DBDateEdit1Exit();
  void btnNowyRozdzClick();
  void btnNowyParDClick();
  void btnNowyParWClick();
  void btnEdytujRozdzClick();
  void btnEdytujParDClick();
  void btnEdytujParWClick();
  void btnUsunRozdzClick();
  void btnUsunParDClick();
  void btnUsunParWClick();
  void ZatwierdzBtnRClick();
  void ZatwierdzBtnParDClick();
  void ZatwierdzBtnParWClick();
  void btnAnulujRozdzClick();
  void btnAnulujParDClick();
  void BtnAnulujParWClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // What the state handlers switch on one page.
  struct StronaUI {
    db::Dataset* ds = nullptr;
    gui::DbGrid* grid = nullptr;
    QWidget* kod = nullptr;   // holds the code editor: writable only while inserting
    QWidget* pola = nullptr;  // the other fields: writable while inserting or editing
    QWidget* edKod = nullptr;
    QWidget* edNazwa = nullptr;
    QWidget* dataOd = nullptr;
    QPushButton *nowy = nullptr, *edytuj = nullptr, *usun = nullptr, *anuluj = nullptr, *zatwierdz = nullptr;
    QLineEdit *rokPocz = nullptr, *rokKon = nullptr;
    QComboBox *kwPocz = nullptr, *kwKon = nullptr;
  };
  StronaUI& strona(StronaKlasyf s) { return strony_[int(s)]; }
  QWidget* budujDzialy();
  QWidget* budujRozdzialy();
  QWidget* budujParagrafy(bool dochody);
  QWidget* budujCzwarta(bool wydatki);
  QWidget* budujOkres(StronaUI& u, const char* rokPocz, const char* kwPocz, const char* rokKon, const char* kwKon,
                      QWidget* rodzic);
  QWidget* budujPrzyciski(StronaUI& u, const char* nowy, const char* edytuj, const char* usun, const char* anuluj,
                          const char* zatwierdz, QWidget* rodzic);
  gui::DbGrid* budujSiatke(const char* nazwa, db::Dataset* ds, const QString& kod, const QString& tytulKodu,
                           QWidget* rodzic);
  StronaUI strony_[4];
  void nowyParagraf(db::MemTable& flagi, db::SqlQuery& ds, gui::DbGrid* grid);
  void rozpocznij(db::Dataset& ds, gui::DbGrid* grid);
  void usun(db::Dataset& ds, const QString& pytanie);
  void zatwierdz(db::Dataset& ds, gui::DbGrid* grid);
  void anuluj(db::Dataset& ds, gui::DbGrid* grid);
  bool mozeZamknac();

  TdtmKlasyFb& dm_;
  int tryb_;
  bool prawo_ = false;
  QString rokFiltru_;
  int stronaBiezaca_ = 0;
  bool aktywowane_ = false;
};

// The live classification window, or nullptr.
TFrmKlasyfB* FrmKlasyfB();
