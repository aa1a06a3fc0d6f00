#pragma once
// The documents window of one unit: the list with its sort headers, search boxes and status
// filters, the commands on the current document and the detail tabs. It holds no rules of its
// own: every change goes through the facade (the listener) or the documents data module.
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "zaangazowanie/documents/Dokumenty.h"
#include "zaangazowanie/documents/OknaDokumentowDodatkowe.h"

class QActionGroup;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWidget;
class TDataSKlasB;

namespace db {
class DataChangeLink;
class Dataset;
class Field;
class SqlQuery;
}  // namespace db

namespace gui {
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui

class TFormDokumenty : public QDialog, public IFormDokumenty {
 public:
  // The tabs of the main tab bar, in their order.
  enum Zakladka { Dokumenty = 0, Informacje, Pliki, Dekretacja, Angazowanie, Ksiegowanie, Etykiety, Zamowienia };

  TFormDokumenty(TDataDokumenty& dane, QWidget* wlasciciel = nullptr);
  ~TFormDokumenty() override;

  // --- IFormDokumenty
  void UstawSluchacza(IFormDokumentyListener* sluchacz) override { sluchacz_ = sluchacz; }
  int Pokaz() override;
  void DodajDoTytuluNiepuste(const QString& dopisek) override;
  void UstawTrybHistorii(int tryb) override;
  void UstawPelnePrawa(bool pelne) override;
  void UstawCPVdane(TCPVdane* cpv) override;
  void OtworzPozycjeCPV() override;
  void ZamknijPozycjeCPV() override;
  bool StatusZaznaczony(int status) override;
  QString KolumnaSortowania() override { return sortowanie_; }
  int Strona() override;
  void DodajStatus(int id, const QString& nazwa, bool widoczny, const QString& opis) override;
  void PustaLista(bool pusta) override;
  void StanEdycji(const TStanDokumentu& stan) override;
  void DaneDokumentu(qint64 id, const QString& czyCpv, const QString& zatwierdzony, bool typZnany) override;
  void ZmianaDokumentu() override;
  void PrzepisanieZablokowane(bool zablokowane) override;
  void UsunOperacjeStatusu() override;
  void DodajOperacjeStatusu(int idDo, const QString& nazwa) override;
  void OdrzuconoTermin() override {}
  void OdrzuconoPozycje() override {}
  void ZmienionoPozycje() override;
  void LimitPozycji(bool ponadLimit, bool brakWyzej) override;
  void OdswiezPlan() override;

  // The types dictionary is empty (or holds only the undetermined type): said once, and the
  // window is not shown (Pokaz answers 3).
  void BrakTypowDokumentow(bool brak);

  // The editors of the document type's own fields: all removed / one added for a field of the
  // module's field record (a combo box when the field has a list of values).
  void UsunEdytoryPol();
  void DodajEdytorPola(db::Field& pole, const QStringList* wartosci = nullptr);

  // Closing saves the pending procurement item, terms, lines and the document first.
  void done(int wynik) override;

  // --- the window's own operations the facade and the tests use
  // The data module entered (true) or left its editing state: the detail tabs and the list
  // commands are locked meanwhile.
  void UstawStanEdycji(bool edycja);
  // The header may not be changed (R) / the document has annexes (A).
  void UstawTylkoDoOdczytu(bool tylkoOdczyt, bool maAneksy);
  // The commands by the rights and the status's editing flags.
  void OdswiezPrzyciski();
  void ResetujOperacjeStatusu();
  void OdswiezUwolnienieSrodkow();
  void WybierzZakladke(int zakladka);
  // Posts a pending edit of the current document and comes back to its row.
  void ZapiszDokument();
  void ZapiszTerminyIDekretacje();
  void PrzepiszSumeDoTerminu();
  // The header of the column was clicked (its caption).
  void KliknietoNaglowek(const QString& podpis);
  // The sort caption applied: headers coloured, the list reopened.
  void Sortuj();

  // The level of a right as read at creation (0-5).
  int Poziom(const QString& kod) const { return prawa_.value(kod, 1); }
  bool TrybOgraniczony() const;
  static QPushButton* Przycisk(const QString& nazwa, const QString& podpis, const QString& podpowiedz, QWidget* rodzic);
  bool BlokadaScalonej() const { return blokadaScalonej_; }
  // The procurement page (none when the build has no such page).
  const OknaDokumentowDodatkowe::IZakladkaZamowien* StronaZamowien() const { return zamowienia_.get(); }

  // --- controls (names as the users and the tests know them)
  QTabBar* TabBarDok = nullptr;
  QStackedWidget* StronyDok = nullptr;
  gui::DbGrid* GridDok = nullptr;
  std::vector<QPushButton*> NaglowkiListy;  // one per list column
  QHash<QString, QLineEdit*> PolaSzukania;  // by the column's field
  QWidget* FlowPanelStatusy = nullptr;
  QWidget* FlowPanelOperacjeStatus = nullptr;
  QPushButton* ButtonKontrahent = nullptr;
  QPushButton* ButtonOpis = nullptr;
  QPushButton* SrodkiUwolnijButton = nullptr;
  QPushButton* ButtonCheckWPF = nullptr;
  QPushButton* ButtonStatusy = nullptr;
  QPushButton* ButtonEdytuj = nullptr;  // document navigator: edit, post, cancel, refresh
  QPushButton* ButtonZatwierdz = nullptr;
  QPushButton* ButtonAnuluj = nullptr;
  QPushButton* ButtonOdswiezDane = nullptr;
  std::vector<QPushButton*> NawigatorDokumentu;  // first, prior, next, last
  QPushButton* ButtonHistoria = nullptr;
  QPushButton* ButtonNowy = nullptr;
  QPushButton* ButtonAneks = nullptr;
  QPushButton* ButtonPoddokumenty = nullptr;
  QPushButton* ButtonUsun = nullptr;
  QPushButton* ButtonRaporty = nullptr;
  QPushButton* ButtonEdycja = nullptr;
  QPushButton* ButtonZapisz = nullptr;
  QPushButton* ButtonOdswiez = nullptr;
  QPushButton* ButtonZamknijWszystko = nullptr;
  QPushButton* ButtonZamknij = nullptr;
  gui::DbLineEdit* DolnyTyp = nullptr;
  gui::DbLineEdit* DolnyNumer = nullptr;
  gui::DbLineEdit* DolnyData = nullptr;
  gui::DbLineEdit* DolnyNadrzedny = nullptr;
  gui::DbLineEdit* DolnyNumerCRU = nullptr;
  QLineEdit* DBJB = nullptr;

  // detail tabs
  QTabBar* TabBarPola = nullptr;  // " Wszystkie dokumenty  ", " Umowy CRU "
  QStackedWidget* StronyPol = nullptr;
  QWidget* PanelPolaStale = nullptr;
  QWidget* StronaCRU = nullptr;
  QLabel* BlokadaPolaStale = nullptr;
  QLabel* BlokadaCRU = nullptr;
  gui::DbLookupCombo* TrybZamowienia = nullptr;  // over the procurement module's lists
  gui::DbLookupCombo* Decydent = nullptr;
  QLabel* LabelTrybZamowienia = nullptr;
  QLabel* LabelDecydent = nullptr;
  std::vector<QWidget*> PolaNaglowka;  // the field editors that follow R
  QWidget* PanelNawigatoraPol = nullptr;
  QWidget* FlowPanelPola = nullptr;
  gui::DbGrid* GridStatusy = nullptr;
  QPushButton* ButtonGenerujPodDok = nullptr;
  gui::DbGrid* GridPliki = nullptr;
  QPushButton* ButtonPlikiZarzadzaj = nullptr;
  gui::DbGrid* GridKwoty = nullptr;
  gui::DbGrid* GridDekretacja = nullptr;
  gui::DbGrid* GridWyzej = nullptr;
  QTabBar* TabBarRok = nullptr;  // "Rok bieżący ", "Lata następne"
  QPushButton* ButtonTerminUsun = nullptr;
  QPushButton* ButtonDekretacjaUsun = nullptr;
  QPushButton* ButtonDekretacjaSuma = nullptr;
  QPushButton* ButtonWyzejPrzepisz = nullptr;
  QPushButton* ButtonWyzejPrzepiszWszystko = nullptr;
  QPushButton* ButtonWyzejPrzepiszPodzialke = nullptr;
  QPushButton* ButtonZrFin = nullptr;
  QToolButton* ButtonFiltrZadan = nullptr;  // on the plan grid's task header
  QMenu* PopupZadFilter = nullptr;
  QPushButton* ButtonBladDekretacja = nullptr;
  QPushButton* ButtonUwagaDekretacja = nullptr;
  gui::DbGrid* GridAngazowanie = nullptr;
  QPushButton* ButtonUsunAngazowanie = nullptr;
  QPushButton* ButtonGenerujAngazowanie = nullptr;
  gui::DbGrid* GridKsiegowanie = nullptr;
  QPushButton* ButtonUsunKsiegowanie = nullptr;
  QPushButton* ButtonGenerujKsiegowanie = nullptr;
  gui::DbGrid* GridEtykietyDok = nullptr;
  gui::DbGrid* GridEtykiety = nullptr;
  QPushButton* ButtonEtykietyPrzypisz = nullptr;
  QPushButton* ButtonEtykietyUsun = nullptr;
  QPushButton* ButtonEtykietyEdytuj = nullptr;

  // the years of the document's terms beside the commitment and booking lists
  gui::DbGrid* GridRokListaZaang = nullptr;
  gui::DbGrid* GridRokListaKsie = nullptr;

  // --- commands (the buttons' handlers)
  void NowyDokument();
  void DodajAneks();
  void UsunDokument();
  void EdycjaDokumentu();
  void WybierzKontrahenta();
  void OpisDokumentu();
  void SprawdzWPF();
  void WiecejOperacji();
  void ZaznaczOtwarty();
  void UsunTermin();
  void UsunPozycjeDekretacji();
  void GenerujZaangazowanie();
  void UsunPozycjeZaangazowania();
  void GenerujKsiegowanie();
  void UsunPozycjeKsiegowania();
  void UwolnijSrodki();
  // "Przepisz", "Dopisz wszystko", "Przepisz podziałkę" of the superior plan.
  void PrzepiszZWyzej();
  void PrzepiszWszystkoZWyzej();
  void PrzepiszPodzialkeZWyzej();
  void PrzypiszEtykiete();
  void UsunEtykiete();
  void GenerujRealizacje();
  void WybierzRok(int indeks);
  // The plan grid filtered by the checked budget part and task group.
  void FiltrujZadania();

 protected:
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;
  void showEvent(QShowEvent* zdarzenie) override;

 private:
  void ZbudujListe(QWidget* strona);
  void ZbudujInformacje(QWidget* strona);
  void ZbudujPliki(QWidget* strona);
  void ZbudujDekretacje(QWidget* strona);
  void ZbudujKsiegowania(QWidget* strona, bool zaangazowanie);
  void ZbudujEtykiety(QWidget* strona);
  void ZbudujFiltrZadan(QWidget* strona, QBoxLayout* uklad);
  // The lookup hint list over the classification column of the decree grid.
  void PodlaczPodobne();
  void PokazPodobneKolumny(int kolumna);
  db::Dataset* SlownikPodobnych(const QString& pole);
  // The tender-mode and decision-maker lists of the document (or of its parent), and whether
  // they may be chosen.
  void OtworzTrybyIDecydentow();
  void UstawDostepTrybuIDecydenta();
  void Powiaz();
  void KolorujNaglowki();
  void ZakladkaOpuszczana(int indeks);
  void ZakladkaWybrana(int indeks);
  void KliknietoFiltr(QCheckBox* pole);
  void Szukaj(const QString& pole, const QString& tekst);
  void UstawBlokadeKlasyfikacji();
  // The section, chapter or paragraph is in its dictionary on the document's date (kept).
  bool WSlowniku(const QString& poziom, const QString& wartosc);
  void OtworzKsiegowania();
  void WybranoPodzakladke(int indeks);
  void OdswiezKontrolki();
  bool PytanieUsuniecia();
  qint64 IdBiezacego() const;
  // Runs a command and shows its error with the exception's class name; the window goes on.
  void Wykonaj(const std::function<void()>& polecenie, const QString& znacznik);
  // A command's error: marked and passed on to the caller's box.
  void Zglos(const std::function<void()>& polecenie, const QString& znacznik);
  // The procurement tab's state of the current document, sent again when the rights or
  // "Więcej operacji" change.
  void WyslijStanZamowien();
  bool WiecejOperacjiDostepne();

  TDataDokumenty& dane_;
  IFormDokumentyListener* sluchacz_ = nullptr;
  // the facade also answers the data module's questions (the classification dictionaries)
  IDataDokumentyListener* SluchaczDanych() const;
  TCPVdane* cpv_ = nullptr;
  std::unique_ptr<OknaDokumentowDodatkowe::IZakladkaZamowien> zamowienia_;
  std::unique_ptr<db::DataChangeLink> linkDok_;
  QHash<QString, int> prawa_;
  QString sortowanie_ = QStringLiteral("Numer");
  bool historia_ = false;
  bool pelnePrawa_ = false;
  bool powiazane_ = false;
  bool edycja_ = false;  // the lock state
  bool pusta_ = true;
  bool tylkoOdczyt_ = true;
  bool maAneksy_ = false;
  bool blokadaScalonej_ = false;
  bool edycjaDekretacji_ = false;
  bool przepisanieZablokowane_ = false;
  bool kwotyZmienione_ = false;
  bool operacjePokazane_ = false;
  bool brakTypow_ = false;
  QActionGroup* czescBudzetu_ = nullptr;
  QActionGroup* typZadania_ = nullptr;
  std::unique_ptr<TDataSKlasB> klasyfikacja_;  // when the facade gives no dictionaries
  QDate dzienKlasyfikacji_;
  TStanDokumentu stan_;
  std::optional<OknaDokumentowDodatkowe::TStanZamowien> stanZamowien_;
  qint64 idCpv_ = -1;
  int poprzedniaZakladka_ = 0;
  bool przelaczanie_ = false;
  QHash<QString, bool> slownikKlasyfikacji_;
};

namespace FormDokumenty {
// Registers the window as the documents module's window (the dispatcher calls it once).
void ZarejestrujOkno();
}  // namespace FormDokumenty
