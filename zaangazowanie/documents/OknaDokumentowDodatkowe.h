#pragma once
// What the documents window opens for the current document but what is built apart from it:
// the attached files, the financing sources of a decree line and the public-procurement page.
#include <QString>
#include <QtGlobal>
#include <memory>

class QWidget;
class TCPVdane;
class TDataDokumenty;

namespace db {
class Connection;
}  // namespace db

namespace OknaDokumentowDodatkowe {

// The attachments of a document; every version shares them, so the key is the chain's
// ID_PIERWOTNY. edycja: files may be added and removed. The modal result; 8 closes the documents
// window as well.
int Pliki(db::Connection& polaczenie, qint64 idPierwotny, bool edycja, QWidget* wlasciciel);

// The financing sources of the module's current decree line; edycja: decree editing is allowed
// (else the window opens read-only). The modal result.
int ZrodlaFinansowania(TDataDokumenty& dane, bool edycja, QWidget* wlasciciel);

// What decides whether the procurement page may be used and its items changed.
struct TStanZamowien {
  qint64 idDokumentu = 0;
  QString czyCpv;           // the type's CZY_CPV ('T', 'N', empty)
  QString zatwierdzony;     // the status's CZY_ZATWIERDZONY
  int poziomZaDok = 1;      // the user's level of "ZaDok"
  bool wymuszonaEdycja = false;  // the main window's forced procurement editing
  bool pelnePrawa = true;        // the window's full-rights flag
  bool wiecejOperacji = true;    // "Więcej operacji" is enabled (forced editing needs it)
};

// The page of the "Zamówienia publiczne" tab; the documents window owns it and places Strona()
// in the tab.
class IZakladkaZamowien {
 public:
  virtual ~IZakladkaZamowien() = default;
  virtual QWidget* Strona() = 0;
  // Not owned; nullptr allowed.
  virtual void UstawCPVdane(TCPVdane* cpv) = 0;
  // Called for every change of the current document, its type or its status.
  virtual void UstawStan(const TStanZamowien& stan) = 0;
  virtual bool Dostepna() const = 0;    // the tab may be enabled
  virtual bool TylkoOdczyt() const = 0;  // the items may not be changed
  virtual void Pokazana() = 0;           // the tab was entered
  virtual void Opuszczana() = 0;         // the tab is left: a pending item is posted
};

// nullptr while the page is not in this version: the tab then stays disabled.
std::unique_ptr<IZakladkaZamowien> UtworzZakladkeZamowien(QWidget* rodzic);

}  // namespace OknaDokumentowDodatkowe
