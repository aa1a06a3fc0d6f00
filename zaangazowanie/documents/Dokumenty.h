#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/documents/DlgNowyDokument.h"

class TCPVdane;
class TDokumentuNumer;

namespace db {
class Connection;
class Dataset;
class SqlQuery;
}  // namespace db

class IFormDokumentyListener;

// The documents window as the facade drives it; the module's data never reaches it otherwise.
class IFormDokumenty : public IWidokDokumentow {
 public:
  virtual void UstawSluchacza(IFormDokumentyListener* sluchacz) = 0;
  virtual int Pokaz() = 0;  // modal result
  virtual void DodajDoTytuluNiepuste(const QString& dopisek) = 0;
  virtual void UstawTrybHistorii(int tryb) = 0;
  virtual void UstawPelnePrawa(bool pelne) = 0;
  // The procurement items of the current document; the window never frees them.
  virtual void UstawCPVdane(TCPVdane* cpv) = 0;
  virtual void OtworzPozycjeCPV() = 0;
  virtual void ZamknijPozycjeCPV() = 0;
};

// A window that shows nothing and answers emptily: stand-ins override only what they use.
class TOknoDokumentowPuste : public TWidokDokumentowPusty<IFormDokumenty> {
 public:
  void UstawSluchacza(IFormDokumentyListener*) override {}
  int Pokaz() override { return 0; }
  void DodajDoTytuluNiepuste(const QString&) override {}
  void UstawTrybHistorii(int) override {}
  void UstawPelnePrawa(bool) override {}
  void UstawCPVdane(TCPVdane*) override {}
  void OtworzPozycjeCPV() override {}
  void ZamknijPozycjeCPV() override {}
};

// What the window asks of the facade.
class IFormDokumentyListener {
 public:
  virtual ~IFormDokumentyListener() = default;
  virtual TDataDokumenty& Dane() = 0;
  virtual void NowyDokument() = 0;
  virtual qint64 Poddokument() = 0;
  virtual void Realizacja() = 0;
  virtual void Aneks() = 0;
  virtual void UsunDokument() = 0;
  virtual int Kontrahent() = 0;
  virtual void Podrzedne() = 0;
  virtual void Historia() = 0;
  virtual void ZapiszWszystko(int zatwierdz) = 0;
  virtual int Rok() = 0;
  virtual int Miesiac() = 0;
  virtual qint64 Jednostka() = 0;
  // The accounting commands of the detail tabs; each checks the user's rights and says so when
  // they are missing.
  virtual void UwolnijSrodki() = 0;
  virtual void PrzepiszPozycje(bool zKomunikatami) = 0;
  virtual void PrzepiszPodzialke() = 0;
  virtual void PrzepiszWszystko() = 0;
  virtual void GenerujZaangazowanie(qint64 idDokumentu) = 0;
  virtual void UsunZaangazowanie() = 0;
  virtual bool GenerujKsiegowanie() = 0;
  virtual void UsunKsiegowanie() = 0;
};

// A facade that does nothing and answers emptily; the data module stays the stand-in's to give.
class TFasadaDokumentowPusta : public IFormDokumentyListener {
 public:
  void NowyDokument() override {}
  qint64 Poddokument() override { return 0; }
  void Realizacja() override {}
  void Aneks() override {}
  void UsunDokument() override {}
  int Kontrahent() override { return 0; }
  void Podrzedne() override {}
  void Historia() override {}
  void ZapiszWszystko(int) override {}
  int Rok() override { return 0; }
  int Miesiac() override { return 0; }
  qint64 Jednostka() override { return 0; }
  void UwolnijSrodki() override {}
  void PrzepiszPozycje(bool) override {}
  void PrzepiszPodzialke() override {}
  void PrzepiszWszystko() override {}
  void GenerujZaangazowanie(qint64) override {}
  void UsunZaangazowanie() override {}
  bool GenerujKsiegowanie() override { return false; }
  void UsunKsiegowanie() override {}
};

// The facade of the documents module: carries the window's requests to the data module and
// back, and creates documents, sub-documents, realisations and annexes.
class TDokumenty : public IFormDokumentyListener, public IDataDokumentyListener {
 public:
  TDokumenty(IFormDokumenty& okno, TDataDokumenty& dane, db::Connection& polaczenie);
  ~TDokumenty() override;
  TDokumenty(const TDokumenty&) = delete;
  TDokumenty& operator=(const TDokumenty&) = delete;

  // The dialog of a new document on the documents dataset (its type list writes the new row);
  // the modal result. DlgNowyDokument::NowyDokument unless a test puts another.
  std::function<int(db::Dataset& dokumenty, TWyborNowegoDokumentu& wybor)> DialogNowegoDokumentu;

  // Empty: every type; a type NAZWA: that type only; an unknown name: every type.
  void UstawTyp(const QString& nazwa);
  qint64 TypStaly() const { return typStaly_; }
  void UstawRok(const QString& rok);
  void UstawMiesiac(const QString& miesiac);
  QString RokTekst() const { return rok_; }
  QString MiesiacTekst() const { return miesiac_; }
  int Uruchom();

  // --- IFormDokumentyListener
  TDataDokumenty& Dane() override { return dane_; }
  void NowyDokument() override;
  qint64 Poddokument() override;
  void Realizacja() override;
  void Aneks() override;
  // The annex taken over from another unit's merging annex (the full row of it).
  void Aneks(db::Dataset* aneksScalajacy);
  // Removes the current document (the window asked first): its merging mark and its contract
  // register counter go back when nothing uses them any more; all or nothing.
  void UsunDokument() override;
  // The contractor picker over the module's contractors; the chosen one goes into the current
  // document. 1 when one was chosen, else 2.
  int Kontrahent() override;
  void Podrzedne() override;
  void Historia() override;
  void ZapiszWszystko(int zatwierdz) override;
  int Rok() override;
  int Miesiac() override;
  qint64 Jednostka() override;

  // --- IDataDokumentyListener
  bool StatusZaznaczony(int status) override { return okno_.StatusZaznaczony(status); }
  bool TylkoBezPoddokumentow() override { return bezPoddokumentow_; }
  void UstawBezPoddokumentow(bool bez) { bezPoddokumentow_ = bez; }
  QString KolumnaSortowania() override { return okno_.KolumnaSortowania(); }
  qint64 IdUzytkownika() override;
  int Strona() override { return okno_.Strona(); }
  db::Dataset* Zadania() override { return nullptr; }
  db::Dataset* Podtypy() override { return nullptr; }
  db::Dataset* TypyWPF() override { return nullptr; }
  db::Dataset* SlownikKlasyfikacji(const QString&) override { return nullptr; }
  void DodajStatus(int id, const QString& nazwa, bool widoczny, const QString& opis) override {
    okno_.DodajStatus(id, nazwa, widoczny, opis);
  }
  void PustaLista(bool pusta) override { okno_.PustaLista(pusta); }
  void StanEdycji(const TStanDokumentu& stan) override { okno_.StanEdycji(stan); }
  void DaneDokumentu(qint64 id, const QString& czyCpv, const QString& zatwierdzony, bool typZnany) override {
    okno_.DaneDokumentu(id, czyCpv, zatwierdzony, typZnany);
  }
  void ZmianaDokumentu() override { okno_.ZmianaDokumentu(); }
  void PrzepisanieZablokowane(bool z) override { okno_.PrzepisanieZablokowane(z); }
  void UsunOperacjeStatusu() override { okno_.UsunOperacjeStatusu(); }
  void DodajOperacjeStatusu(int idDo, const QString& nazwa) override { okno_.DodajOperacjeStatusu(idDo, nazwa); }
  void OdrzuconoTermin() override { okno_.OdrzuconoTermin(); }
  void OdrzuconoPozycje() override { okno_.OdrzuconoPozycje(); }
  void ZmienionoPozycje() override { okno_.ZmienionoPozycje(); }
  void LimitPozycji(bool p, bool b) override { okno_.LimitPozycji(p, b); }
  void OdswiezPlan() override { okno_.OdswiezPlan(); }
  // The analytic accounts of the document whose commitment is generated next (the status change
  // asks for them just before), as a tree or one per classification.
  void FiltrujKlasyfikacje(bool drzewo) override { drzewoKont_ = drzewo; }
  void GenerujZaangazowanie(qint64 idDokumentu) override;
  void UsunZaangazowanieDokumentu(qint64 idDokumentu) override;
  // The bookings of the current document by its type's scheme; false when none were made.
  bool GenerujKsiegowanie() override;
  // The current row of the commitment or booking list out (a row of another version is refused
  // by the list); the lists are read again.
  void UsunZaangazowanie() override;
  void UsunKsiegowanie() override;
  // The current sub-document's superior gets its releasing annex.
  void UwolnijSrodki() override;
  // The current superior line into the current term's lines (a line of the same classification
  // and task is not copied twice: with messages the box says so).
  void PrzepiszPozycje(bool zKomunikatami) override;
  // The same classification with the amount 0; with grouping paragraphs at the top level the new
  // line is left open for its paragraph.
  void PrzepiszPodzialke() override;
  // Every superior line into the current term, silently past those it has; one transaction.
  void PrzepiszWszystko() override;

  // Runs a nested module (sub-documents or versions) on the same connection; set by the entry.
  std::function<int(const QString& dopisek, qint64 filtrRodzica, qint64 filtrPierwotnego, int tryb)> ModulZagniezdzony;

 private:
  // The copy of the current document (sub-document or annex) written with its details, its
  // numbers and its history row as one unit.
  qint64 ZapiszKopie(bool aneks, db::Dataset* aneksScalajacy);
  void NumerCRU(db::Dataset& d, qint64 idScalenia);
  void WierszHistorii(int status, qint64 id);
  qint64 NoweId();
  // The user may do this to documents of the unit (full rights, documents write, the code).
  bool Wolno(const QString& kod, const QString& odmowa);

  IFormDokumenty& okno_;
  TDataDokumenty& dane_;
  db::Connection& db_;
  std::unique_ptr<TDokumentuNumer> numer_;
  QString rok_, miesiac_;
  qint64 typStaly_ = 0;
  bool bezPoddokumentow_ = false;
  std::optional<bool> drzewoKont_;
  // The current term's line of the superior line's classification; with messages the box says so.
  bool PozycjaWDekretacji(bool zKomunikatami);
  // The copying itself, for one line and for all of them without asking for the rights again.
  void KopiujPozycje(bool zKomunikatami);
  void UsunBiezacy(db::SqlQuery& lista);
};

// Entry of the documents module: the documents window of a period and unit, run modally.
namespace Dokumenty {

// The window of the module over its data module; until one is set the entry says the module is
// not available in this version.
using FabrykaOkna = std::function<std::unique_ptr<IFormDokumenty>(TDataDokumenty& dane)>;
void UstawFabrykeOkna(FabrykaOkna fabryka);

// A one-character month gets a leading "0"; nazwaTypu empty: every type, else that type only;
// the three filters 0: none (parent ID, document ID, first version ID); tryb 1: history window.
// The window's modal result, 0 without a unit or after an error.
int UruchomDokumenty(db::Connection& polaczenie, const QString& rok, const QString& miesiac, qint64 idJednostki,
                     const QString& dopisekTytulu, const QString& nazwaTypu, qint64 filtrRodzica, qint64 filtrId,
                     qint64 filtrPierwotnego, int tryb);

}  // namespace Dokumenty
