/*
 * Declares the procurement page, a QWidget that is also its own IZakladkaZamowien, so Strona
 * returns the widget itself. Its widget pointers are public, while its mode flags, bound data and
 * change links are private and set by the methods in the source file.
 */
#pragma once
// The "Zamówienia publiczne" page of the documents window: the document's procurement items and
// the list they are copied from (the vocabulary, or the parent document's items).
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "zaangazowanie/documents/OknaDokumentowDodatkowe.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace db {
class Dataset;
class Field;
}  // namespace db

namespace gui {
class DbGrid;
class DbLineEdit;
class DbMemo;
}  // namespace gui

class TZakladkaZamowien : public QWidget, public OknaDokumentowDodatkowe::IZakladkaZamowien {
 public:
  explicit TZakladkaZamowien(QWidget* rodzic);
  ~TZakladkaZamowien() override;

  QWidget* Strona() override { return this; }
  void UstawCPVdane(TCPVdane* cpv) override;
  void UstawStan(const OknaDokumentowDodatkowe::TStanZamowien& stan) override;
  // Both values come from the last UstawStan: false and true before any call.
  bool Dostepna() const override { return dostepna_; }
  bool TylkoOdczyt() const override { return tylkoOdczyt_; }
  void Pokazana() override;
  void Opuszczana() override;

  // The actions of the page.
  void Przepisz(int tryb);
  void PrzepiszINastepna();
  void DopiszWszystko();
  void UsunKategorie();
  bool TrybRodzica() const { return trybRodzica_; }

  gui::DbGrid* CPV_RightGrid = nullptr;
  gui::DbGrid* CPV_BottomGrid = nullptr;
  QPushButton* ButtonPrzepiszKod = nullptr;
  QPushButton* ButtonPrzepisz = nullptr;
  QPushButton* ButtonDopiszWszystko = nullptr;
  QPushButton* ButtonUsunKategorie = nullptr;
  QPushButton* ButtonProgi = nullptr;
  QWidget* CPV_Navigator = nullptr;
  QWidget* PanelProgow = nullptr;
  gui::DbMemo* MemoOpis = nullptr;
  QButtonGroup* Kategoria = nullptr;
  std::vector<QLineEdit*> SzukajListy;   // code, name, kind, amount, category
  std::vector<QLineEdit*> SzukajPozycji;  // code, kind, name, amount

 protected:
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

 private:
  db::Dataset* Lista() const;
  bool ListaPusta() const;
  bool PozycjePuste() const;
  void WybierzListe();
  void UstawEdycje();
  void PokazPanelProgow();
  void PokazKategorie();
  void UstawKategorie(int kategoria);
  void ZaokraglijKwote(db::Field& pole);
  void Filtruj();
  void Wykonaj(const std::function<void()>& praca);

  // Not owned. It is null until UstawCPVdane, and every action checks it.
  TCPVdane* cpv_ = nullptr;
  bool dostepna_ = false;
  // The page stays read-only until UstawStan grants writing.
  bool tylkoOdczyt_ = true;
  // True when the list is the parent's items; set by WybierzListe.
  bool trybRodzica_ = false;
  // Set when Pokazana opened the items; Opuszczana saves and closes only then.
  bool otwarta_ = false;
  // Stops the nested onChange call while ZaokraglijKwote writes the rounded amount.
  bool zaokraglanie_ = false;
  gui::DbLineEdit* EditSuma = nullptr;
  gui::DbLineEdit* EditSuma1 = nullptr;
  gui::DbLineEdit* EditNazwaListy = nullptr;
  gui::DbMemo* MemoOpisListy = nullptr;
  QLabel* LabelOpisListy = nullptr;
  gui::DbLineEdit* EditNazwa = nullptr;
  QLineEdit* EditDataDok = nullptr;
  std::vector<QPushButton*> nawigator_;
  struct Powiazania;
  std::unique_ptr<Powiazania> powiazania_;
};
