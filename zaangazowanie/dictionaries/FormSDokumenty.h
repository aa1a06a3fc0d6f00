/*
 * Separates the document-types dialog from its owner by two interfaces. The owner implements
 * IFormSDokumentySluchacz: it supplies every dataset and the connection, answers whether the
 * current type is used, and performs deletions, default filling and CRU numbering. The dialog
 * implements IFormSDokumenty, through which the owner sets the listener, reports state flags and
 * shows the window with Pokaz. TFormSDokumenty must get its listener before Pokaz, because
 * Przygotuj builds nothing without one. The public click methods and widget accessors let tests
 * drive the window as a user would.
 */
#pragma once
#include <QDialog>
#include <QPointer>
#include <initializer_list>
#include <memory>

#include "platform/db/Dataset.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TFrameFieldDesigner;
namespace db {
class Connection;
}
namespace gui {
class DbGrid;
}

// What the document-types window asks of its owner (the facade).
class IFormSDokumentySluchacz {
 public:
  virtual ~IFormSDokumentySluchacz() = default;
  virtual db::Connection& Polaczenie() = 0;
  virtual db::Dataset& Typy() = 0;
  virtual db::Dataset& Podtypy() = 0;
  virtual db::Dataset& Pola() = 0;
  virtual db::Dataset& Wartosci() = 0;
  virtual db::Dataset& Ksiegowanie() = 0;
  virtual db::Dataset& Hierarchia() = 0;
  virtual db::Dataset& KandydaciHierarchii() = 0;
  // A false answer blocks every deletion that checks usage, with a message instead of a question.
  virtual bool TypNieuzywany() = 0;
  // pustaHierarchia is true when the hierarchy had no rows before the new row was appended.
  virtual void UstawRodzicaWHierarchii(bool pustaHierarchia) = 0;
  virtual void UsunTyp() = 0;
  virtual void UsunPodtyp() = 0;
  virtual void UsunPole() = 0;
  virtual void UsunWartosc() = 0;
  virtual void UsunKsiegowanie() = 0;
  virtual void UsunZHierarchii() = 0;
  virtual void DodajDomyslne() = 0;
  // okno is the dialog, passed as the window for the listener's own dialogs.
  virtual void NadajBrakujaceNumeryCRU(QWidget* okno) = 0;
};

// The window of the document-types dictionary, as its owner sees it.
class IFormSDokumenty {
 public:
  virtual ~IFormSDokumenty() = default;
  // The pointer is stored, not owned; it must stay valid while the window is used.
  virtual void UstawSluchacza(IFormSDokumentySluchacz* sluchacz) = 0;
  virtual int Pokaz() = 0;
  // May be called before Pokaz; the flag is stored and applied once the pages exist.
  virtual void UstawPustySlownik(bool pusty) = 0;
  // Returns the dialog itself, for owners that need it as a QWidget.
  virtual QWidget* Obiekt() = 0;
  virtual void UstawEdycjeWartosci(bool lista) = 0;
  virtual void UstawTypCRU(bool cru) = 0;
};

class TFormSDokumenty : public QDialog, public IFormSDokumenty {
  Q_OBJECT
 public:
  explicit TFormSDokumenty(QWidget* wlasciciel = nullptr);

  void UstawSluchacza(IFormSDokumentySluchacz* sluchacz) override { sluchacz_ = sluchacz; }
  int Pokaz() override;
  void UstawPustySlownik(bool pusty) override;
  QWidget* Obiekt() override { return this; }
  void UstawEdycjeWartosci(bool lista) override;
  void UstawTypCRU(bool cru) override;

  // Binds the sources; done by Pokaz before the window shows.
  void Przygotuj();

  // The commands of the buttons (tests call them as a click would).
  void UsunDokumentClick();
  void UsunPodtypClick();
  void UsunPoleClick();
  void UsunWartoscClick();
  void UsunKsiegowanieClick();
  void DodajDomyslneClick();
  void NaFormularzClick();
  void ZapiszFormularzClick();
  void SprawdzMaskeClick();
  void PomocCRUClick();
  void DodajDoHierarchiiClick();
  void UsunZHierarchiiClick();
  void StronaPolPokazana();
  void OdswiezDrzewo();

  // Except Zakladki, these give null until Przygotuj has built the pages.
  QTabWidget* Zakladki() const { return zakladki_; }
  QPushButton* DodajDomyslne() const { return btnDodajDomyslne_; }
  QPushButton* NadajBrakujace() const { return btnNadajCRU_; }
  gui::DbGrid* SiatkaWartosci() const { return gridWartosci_; }
  TFrameFieldDesigner* Projektant() const { return projektant_; }
  QTreeWidget* Drzewo() const { return drzewo_; }
  QComboBox* WyborDziecka() const { return wyborDziecka_; }

 protected:
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  struct KolumnaSiatki {
    // Names a dataset field in ASCII; Siatka converts it with fromLatin1.
    const char* pole;
    QString tytul;
    int szerokosc;
  };
  // An editable grid of the page, whose keys the window watches.
  gui::DbGrid* Siatka(QWidget* strona, db::Dataset* zrodlo, std::initializer_list<KolumnaSiatki> kolumny);
  bool PotwierdzUsuniecie(bool sprawdzUzycie);
  void ZmianaZakladki(int indeks);
  void ZapiszDziecko(int indeks);

  IFormSDokumentySluchacz* sluchacz_ = nullptr;
  bool przygotowane_ = false;
  // pusty_ starts true, so unless the owner reports otherwise, the replay in Przygotuj disables
  // every tab but the first.
  bool pusty_ = true, lista_ = false, cru_ = false;
  QTabWidget* zakladki_;
  gui::DbGrid* gridTypy_ = nullptr;
  gui::DbGrid* gridPodtypy_ = nullptr;
  gui::DbGrid* gridPola_ = nullptr;
  gui::DbGrid* gridWartosci_ = nullptr;
  gui::DbGrid* gridKsiegowanie_ = nullptr;
  QWidget* panelWartosci_ = nullptr;
  QPushButton* btnDodajDomyslne_ = nullptr;
  QPushButton* btnNadajCRU_ = nullptr;
  QComboBox* zaangazowanie_ = nullptr;
  TFrameFieldDesigner* projektant_ = nullptr;
  QTreeWidget* drzewo_ = nullptr;
  QComboBox* wyborDziecka_ = nullptr;
  // Goes null when the CRU help window is destroyed, so PomocCRUClick makes a new one.
  QPointer<QWidget> pomocCru_;
  // Owns the link that keeps the commitment combo in step with the current type; it is destroyed
  // with the dialog.
  std::unique_ptr<db::DataChangeLink> linkTypu_;
};
