#pragma once
#include <QDate>
#include <QString>
#include <QtGlobal>
#include <memory>

class QWidget;

namespace db {
class Connection;
}

class TCRUautonumerDane;

// The contract-register (CRU) number of one document: built from its type's mask and the counter of
// the type's contract code. Created for one document and freed at once.
// Order of use: set the keys, type, unit and date; OtworzSlowniki; when MaKodUmowy and MaMaske:
// Nadaj, then read Numer/Licznik or call Zapisz.
class TCRUautonumer {
 public:
  explicit TCRUautonumer(db::Connection& polaczenie);
  virtual ~TCRUautonumer();
  TCRUautonumer(const TCRUautonumer&) = delete;
  TCRUautonumer& operator=(const TCRUautonumer&) = delete;

  QDate Data() const;  // null: not set
  qint64 IdDokumentu() const;
  qint64 IdJb() const;
  qint64 IdSDokumenty() const;
  qint64 IdScaleniaCru() const;
  void UstawIdDokumentu(qint64 id);
  void UstawIdScaleniaCru(qint64 id);
  void UstawIdSDokumenty(qint64 id);
  void UstawIdJb(qint64 id);
  void UstawDate(const QDate& data);

  bool MaKodUmowy();
  bool MaMaske();

  QString Numer() const;
  int Licznik() const;
  void UstawLicznik(int licznik);
  QString Maska() const;
  void UstawMaske(const QString& maska);
  QString Kod() const;
  void UstawKod(const QString& kod);
  QString TypJb() const;
  void UstawTypJb(const QString& typJb);

  void Zamknij();
  void ZamknijCicho();
  void OtworzSlowniki();
  void Nadaj();
  void Zapisz();
  // A sample number of the mask set with UstawMaske (counter 12345, nothing reserved).
  void Podglad();
  void OddajLicznik();

  // How long a reservation waits for a counter another user holds, and the pause between its
  // tries (30 s and 2 s unless set).
  void UstawCzekanie(int limitMs, int krokMs);

 private:
  std::unique_ptr<TCRUautonumerDane> dane_;
};

// The list of the identifiers a CRU mask may hold: a non-modal window above the given one (none:
// the active window), freed with it. Returns the window.
namespace TSDokumentyHelpCRU {
QWidget* Pokaz(QWidget* wlasciciel);
}
