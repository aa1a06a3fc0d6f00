#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"
#include <QHash>
#include "platform/sys/Currency.h"
#include "zaangazowanie/documents/DokumentyScaloneSynchro.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

class TSrodkowUwolnienie;

// What the documents data module may do with the current document, as told to its listener.
struct TStanDokumentu {
  bool MoznaUsunac = false;
  bool EdycjaNaglowka = false;
  bool BlokadaNaglowka = true;  // the negation of EdycjaNaglowka, sent with MaAneksy
  bool MaAneksy = false;
  bool EdycjaKwot = false;
  bool EdycjaDekretacji = false;
  bool EdycjaZaangazowania = false;
  bool EdycjaKsiegowan = false;
};

// What the documents data module asks of and tells the window: the window has it, and the
// facade passes it on.
class IWidokDokumentow {
 public:
  virtual ~IWidokDokumentow() = default;
  // --- asked
  virtual bool StatusZaznaczony(int status) = 0;
  virtual QString KolumnaSortowania() = 0;
  virtual int Strona() = 0;  // the detail page the window shows, 0-6
  // --- told
  virtual void DodajStatus(int id, const QString& nazwa, bool widoczny, const QString& opis) = 0;
  virtual void PustaLista(bool pusta) = 0;
  virtual void StanEdycji(const TStanDokumentu& stan) = 0;  // then the editors are refreshed
  virtual void DaneDokumentu(qint64 id, const QString& czyCpv, const QString& zatwierdzony, bool typZnany) = 0;
  virtual void ZmianaDokumentu() = 0;
  virtual void PrzepisanieZablokowane(bool zablokowane) = 0;
  virtual void UsunOperacjeStatusu() = 0;
  virtual void DodajOperacjeStatusu(int idDo, const QString& nazwa) = 0;
  virtual void OdrzuconoTermin() = 0;
  virtual void OdrzuconoPozycje() = 0;
  virtual void ZmienionoPozycje() = 0;
  virtual void LimitPozycji(bool ponadLimit, bool brakWyzej) = 0;
  virtual void OdswiezPlan() = 0;
};

// The facade's side of the documents data module: what the module asks and tells.
class IDataDokumentyListener : public IWidokDokumentow {
 public:
  // --- asked
  virtual bool TylkoBezPoddokumentow() = 0;
  virtual qint64 IdUzytkownika() = 0;
  // The dictionaries the window holds; nullptr when it has none. Tasks: ID_ZADANIA, KOD_Z,
  // NAZWA, TYP_PG, GRUPA_WZP; subtypes: ID, KOD, NAZWA; WPF types: ID, KOD.
  virtual db::Dataset* Zadania() = 0;
  virtual db::Dataset* Podtypy() = 0;
  virtual db::Dataset* TypyWPF() = 0;
  // The classification dictionary of a line column ("DZIAL", "ROZDZIAL", "PAR", "PAR4"): a
  // column of that name and NAZWA; the chapters follow the current division.
  virtual db::Dataset* SlownikKlasyfikacji(const QString& pole) = 0;
  // --- the facade's operations the status change calls
  // Creates the realisation sub-document of the current document; its ID, 0 or less when none.
  virtual qint64 Poddokument() = 0;
  virtual void FiltrujKlasyfikacje(bool drzewo) = 0;
  virtual void GenerujZaangazowanie(qint64 idDokumentu) = 0;
  virtual void UsunZaangazowanieDokumentu(qint64 idDokumentu) = 0;
};

// The window's side with nothing to say: no status ticked, every message ignored. Stand-ins
// derive from it (through the two below) and override only what they use.
template <class I>
class TWidokDokumentowPusty : public I {
 public:
  bool StatusZaznaczony(int) override { return false; }
  QString KolumnaSortowania() override { return {}; }
  int Strona() override { return 0; }
  void DodajStatus(int, const QString&, bool, const QString&) override {}
  void PustaLista(bool) override {}
  void StanEdycji(const TStanDokumentu&) override {}
  void DaneDokumentu(qint64, const QString&, const QString&, bool) override {}
  void ZmianaDokumentu() override {}
  void PrzepisanieZablokowane(bool) override {}
  void UsunOperacjeStatusu() override {}
  void DodajOperacjeStatusu(int, const QString&) override {}
  void OdrzuconoTermin() override {}
  void OdrzuconoPozycje() override {}
  void ZmienionoPozycje() override {}
  void LimitPozycji(bool, bool) override {}
  void OdswiezPlan() override {}
};

// A listener that answers emptily (no dictionaries, no sub-document) and does nothing.
class TSluchaczDanychDokumentow : public TWidokDokumentowPusty<IDataDokumentyListener> {
 public:
  bool TylkoBezPoddokumentow() override { return false; }
  qint64 IdUzytkownika() override { return 0; }
  db::Dataset* Zadania() override { return nullptr; }
  db::Dataset* Podtypy() override { return nullptr; }
  db::Dataset* TypyWPF() override { return nullptr; }
  db::Dataset* SlownikKlasyfikacji(const QString&) override { return nullptr; }
  qint64 Poddokument() override { return 0; }
  void FiltrujKlasyfikacje(bool) override {}
  void GenerujZaangazowanie(qint64) override {}
  void UsunZaangazowanieDokumentu(qint64) override {}
};

// The documents data module as the facade and the window drive it.
class IDataDokumenty {
 public:
  virtual ~IDataDokumenty() = default;
  virtual void UstawSluchacza(IDataDokumentyListener* sluchacz) = 0;
  virtual void UstawRok(const QString& rok) = 0;
  virtual void UstawMiesiac(const QString& miesiac) = 0;
  virtual void UstawJednostke(qint64 idJednostki) = 0;
  virtual void UstawBezFiltra(bool bezFiltra) = 0;
  virtual void FiltrujTyp(qint64 id) = 0;
  virtual void FiltrujNadrzedny(qint64 id) = 0;
  virtual void FiltrujDokument(qint64 id) = 0;
  virtual void FiltrujPierwotny(qint64 id) = 0;
  virtual int Rok() const = 0;
  virtual int Miesiac() const = 0;
  virtual qint64 Jednostka() const = 0;
  virtual qint64 IdPierwotny() const = 0;
  virtual void OtworzSlowniki() = 0;
  virtual void UstawStatusy() = 0;
  virtual void OtworzDokumenty() = 0;
  virtual void UtworzOperacjeStatusu() = 0;
  virtual void ZapiszZmiany(int zatwierdz) = 0;
  virtual void OdswiezDokumenty() = 0;
  virtual void OtworzStrone(int strona) = 0;
  virtual int OstatniaWersja() = 0;
  virtual bool MaAneksy() = 0;
  virtual bool MaPoddokumenty() = 0;
  virtual bool CzyPoddokument() = 0;
  virtual bool CzyNieokreslony() = 0;
  virtual bool CzyTymczasowy() = 0;
  virtual bool CzySamodzielny() = 0;
  virtual bool CzyEdycjaJednostki() const = 0;
  virtual bool CzyZobowiazanieRealizacja() = 0;
  virtual bool PrzepisanieZablokowane(db::Dataset& lista) = 0;
  virtual void OdswiezStan() = 0;
  virtual bool PozycjaPonadLimit(db::Dataset& pozycje) = 0;
  virtual void PrzeliczKwoty(qint64 idTerminu, qint64 idDokumentu) = 0;
  virtual bool CzyPodwojoneWPF() = 0;
  virtual void ZmienStatus(int docelowy) = 0;
  virtual db::Dataset& ZapytanieDokumentow() = 0;
  virtual db::Dataset& ZapytanieTypow() = 0;
  // Bookings, release of funds, merged contracts and document sums.
  virtual bool UwolnijSrodki(qint64 idPoddokumentu) = 0;
  virtual bool CzyScalony() = 0;
  virtual qint64 IdPierwotnyUmowyScalajacej() = 0;
  virtual qint64 IdUmowyScalajacej() = 0;
  virtual Currency SumaCPV(qint64 idDokumentu) = 0;
  virtual Currency SumaPoddokumentow(qint64 idParent) = 0;
  virtual void WlaczSynchronizacjeScalonych() = 0;
  virtual void WylaczSynchronizacjeScalonych() = 0;
  virtual void OznaczUmoweScalajaca(qint64 id) = 0;
  virtual void OdznaczUmoweScalajaca(qint64 id) = 0;
  virtual bool CzyUmowaScalajacaZatwierdzona() = 0;
};

// The non-visual part of the documents window: the document list of a unit and period with its
// dictionaries, the terms and classification lines with their level sums and plan check, and the
// status moves. All statements run on the register's connection.
class TDataDokumenty : public IDataDokumenty {
 public:
  explicit TDataDokumenty(db::Connection& polaczenie);
  ~TDataDokumenty() override;
  TDataDokumenty(const TDataDokumenty&) = delete;
  TDataDokumenty& operator=(const TDataDokumenty&) = delete;

  void UstawSluchacza(IDataDokumentyListener* sluchacz) override { sluchacz_ = sluchacz; }
  void UstawRok(const QString& rok) override { rok_ = rok; }
  void UstawMiesiac(const QString& miesiac) override { miesiac_ = miesiac; }
  void UstawJednostke(qint64 idJednostki) override;
  void UstawBezFiltra(bool bezFiltra) override;
  void FiltrujTyp(qint64 id) override;
  void FiltrujNadrzedny(qint64 id) override;
  void FiltrujDokument(qint64 id) override;
  void FiltrujPierwotny(qint64 id) override;
  int Rok() const override;
  int Miesiac() const override;
  qint64 Jednostka() const override { return jednostka_; }
  qint64 IdPierwotny() const override;
  void OtworzSlowniki() override;
  void UstawStatusy() override;
  void OtworzDokumenty() override;
  void UtworzOperacjeStatusu() override;
  void ZapiszZmiany(int zatwierdz) override;
  void OdswiezDokumenty() override;
  void OtworzStrone(int strona) override;
  int OstatniaWersja() override;
  bool MaAneksy() override;
  bool MaPoddokumenty() override;
  bool CzyPoddokument() override;
  bool CzyNieokreslony() override;
  bool CzyTymczasowy() override;
  bool CzySamodzielny() override;
  bool CzyEdycjaJednostki() const override { return edycjaJednostki_; }
  bool CzyZobowiazanieRealizacja() override;
  bool PrzepisanieZablokowane(db::Dataset& lista) override;
  void OdswiezStan() override;
  bool PozycjaPonadLimit(db::Dataset& pozycje) override;
  void PrzeliczKwoty(qint64 idTerminu, qint64 idDokumentu) override;
  bool CzyPodwojoneWPF() override;
  // One status move of the current document to the target status (the handler of every
  // offered move): rights, question, plan check, approval steps, history row; one transaction.
  void ZmienStatus(int docelowy) override;
  db::Dataset& ZapytanieDokumentow() override { return QueryDok; }
  db::Dataset& ZapytanieTypow() override { return SDokumenty; }
  // Release of the funds a sub-document no longer needs: the superior's releasing annex, made
  // and closed in one transaction; true when it was made (the list then stands on it). A
  // refused closing says why and leaves no annex.
  bool UwolnijSrodki(qint64 idPoddokumentu) override;
  bool CzyScalony() override;
  qint64 IdPierwotnyUmowyScalajacej() override;
  qint64 IdUmowyScalajacej() override;
  Currency SumaCPV(qint64 idDokumentu) override;
  // The lines of the counted version of each sub-document, in terms of its own year.
  Currency SumaPoddokumentow(qint64 idParent) override;
  void WlaczSynchronizacjeScalonych() override;
  void WylaczSynchronizacjeScalonych() override;
  void OznaczUmoweScalajaca(qint64 id) override;
  void OdznaczUmoweScalajaca(qint64 id) override;
  bool CzyUmowaScalajacaZatwierdzona() override;
  virtual bool MaUmowyScalone(qint64 id);
  virtual bool PierwotnyScalony(qint64 idPierwotny);
  // The two booking lists of the current document (pages 4 and 5) and the years of its terms.
  void OtworzKsiegowania();
  void ZamknijKsiegowania();

  virtual bool TermZerowany(db::Dataset& pozycje);
  virtual bool DokumentZerowany(qint64 id);
  virtual bool PozycjaPrzekroczona(db::Dataset& pozycje);

  // Another row of the unit with the number, parent, contractor and year of DATA_DOK exists.
  virtual bool NumerIstnieje(qint64 id, const QString& numer, qint64 idParent, qint64 idKontrahenci, int rok, qint64 idJb);
  // The month of the current document's date is closed (also kept in the module).
  bool CzyOkresZamkniety();
  // The first day after the latest closed month of the view year; now when none is closed.
  QDateTime DataPoZamknieciu();
  // The current contractor of the contractor list becomes the current document's (posted).
  void UstawKontrahenta();
  // Custom fields: WyczyscPola drops the record's fields, DodajPole adds one standing for the
  // type's field definition (ID_S_POZYCJE), WczytajPola fills the record from the current
  // version; every change of a field is written to its value row at once.
  void WyczyscPola();
  void DodajPole(const QString& nazwa, db::FieldType typ, int rozmiar, qint64 idSPozycje);
  void WczytajPola();
  // The merged-contract synchroniser over the document list.
  TDokumentyScaloneSynchro& Synchro() { return *synchro_; }
  // Filters of the superior list: the task kind and the task group (empty and 0: none).
  void UstawFiltrWyzej(const QString& rodzajZadania, int grupaZadan);
  // Back to page 0; the list is refreshed when a term amount was changed meanwhile.
  void ZamknijSzczegoly();
  // Opens every detail dataset without closing any (terms, lines, sums, custom fields, all lines).
  void OtworzSzczegoly();
  // The types a sub-document of the current document may have.
  void OtworzPodtypyPoddokumentu();
  // The next-years mode: terms and lines of the years after the document's.
  void UstawLataNastepne(bool wlacz);
  bool CzyLataNastepne() const { return lataNastepne_; }
  // Bulk writes of the facade: the line handlers detached, then attached and run once.
  void OdlaczDekretacje();
  void PodlaczDekretacje();
  // Closed queries of a document's terms and of a term's lines, their parameter set.
  std::unique_ptr<db::SqlQuery> ZapytanieTerminow(qint64 idDokumentu);
  std::unique_ptr<db::SqlQuery> ZapytanieDekretacji(qint64 idTerminu);
  // The terms the window shows: of the document's year, or of the next years in that mode.
  db::SqlQuery& Terminy();
  // The superior level's lines the window shows: the unit's plan or the superior document's lines.
  db::SqlQuery& Wyzej() { return ZbiorWyzej(); }
  // Only the terms of the document's year (true) or all of them.
  void TylkoTerminyRoku(bool tylkoRoku);
  // The statement of the list as last built.
  QString TekstListy() const { return QueryDok.sql(); }

  // Yes/no words of the text flags ('T', 'N', empty) and of the number flags (1, 2, 0, empty).
  db::MemTable MemTakNieTekst;
  db::MemTable MemTakNieLiczba;
  // Datasets (names as the window binds them).
  db::SqlQuery QueryDok;
  db::ReadOnlySqlQuery QueryJB;
  db::ReadOnlySqlQuery QueryStatusy;
  db::ReadOnlySqlQuery SDokumenty;
  db::ReadOnlySqlQuery QueryStatusTree;
  db::ReadOnlySqlQuery QueryDokLookup;
  db::SqlQuery QueryTerminy;
  db::SqlQuery QueryLataNastepne;
  db::SqlQuery QueryDekretacja;
  db::ReadOnlySqlQuery QueryPlan;
  db::ReadOnlySqlQuery QueryWyzej;
  db::ReadOnlySqlQuery QueryPoziom;
  db::ReadOnlySqlQuery QueryNizej;
  db::ReadOnlySqlQuery QueryWyzejLataNast;
  db::ReadOnlySqlQuery QueryPlanLataNast;
  db::ReadOnlySqlQuery QueryPlanFejk;
  db::ReadOnlySqlQuery QueryPlanFejkPoziom;
  db::ReadOnlySqlQuery QueryPoziomFejk;
  db::SqlQuery QueryKontrahenci;
  db::SqlQuery QueryPola;
  db::ReadOnlySqlQuery QueryDokStatusy;
  db::SqlQuery QueryOpis;
  db::SqlQuery QueryPliki;
  db::ReadOnlySqlQuery QueryEtykiety;
  db::ReadOnlySqlQuery QuerySEtykiety;
  db::ReadOnlySqlQuery QueryDekretacjaAll;
  db::ReadOnlySqlQuery QuerySPodDok;
  db::SqlQuery QueryZrFin;
  db::ReadOnlySqlQuery QueryRok;
  db::SqlQuery QueryZaangazowanie;
  db::SqlQuery QueryKsiegowanie;
  // The one-row record of the custom fields.
  class TPola : public db::MemTable {
   public:
    void UsunPola() { clearFields(); }
  } MemPola;

 private:
  static const QString& PoziomGlowny();
  static const QString& PoziomPodrzedny();
  void InicjujDekretacje();
  void InicjujNaglowek();
  void InicjujPola();
  void InicjujStrony();
  void InicjujKsiegowania();
  void OdswiezKsiegowania();
  void KsiegowanieAfterInsert(db::Dataset& d);
  void KsiegowanieBeforeChange(db::Dataset& d);
  void KsiegowanieBeforePost(db::Dataset& d, bool zaangazowanie);
  void OtworzZParametrem(db::SqlQuery& q, const char* pole);
  void OtworzStronyDodatkowe(int strona);
  void MemPoleChange(db::Field& pole);
  bool OkresZamkniety(const QDate& data);
  QString NumerKsiazki();
  void QueryDokBeforePost(db::Dataset& d);
  void QueryDokAfterPost(db::Dataset& d);
  void QueryDokAfterInsert(db::Dataset& d);
  void PrzelaczOkres(const QDate& data);
  void QueryKontrahenciBeforePost(db::Dataset& d);
  void UstawZdarzeniaListy(bool wlacz);
  void QueryDokAfterScroll();
  void QueryDokCalcFields(db::Dataset& d);
  void DodajFiltr(const QString& warunek);
  void WybierzPoziomy();
  void OtworzDekretacje();
  void ZamknijDekretacje();
  void OtworzPoziomy();
  void ZamknijPoziomy();
  void OdswiezPoziomy();
  void UstawParametryPoziomu(db::SqlQuery& q);
  db::SqlQuery& ZbiorWyzej();
  bool Podrzedny() const;
  // The plan is held in grouping paragraphs and the document is a top-level one.
  bool PlanGrupujacy() const;
  db::SqlQuery& WyzejLinii();
  Currency WolneLinii(const QVariantList& klucz, const QVariant& wyzej, const QVariant& poziom);
  void QueryDekretacjaBeforePost(db::Dataset& d);
  void QueryDekretacjaAfterChange();
  void QueryDekretacjaAfterScroll();
  void WpisanyKod(db::Field& pole, const QString& tekst);
  void QueryTerminyBeforePost(db::Dataset& d);
  bool PodzialkaIstnieje(db::Dataset& d);
  bool SprawdzPlanDokumentu();
  void ZapiszStatus(int docelowy, qint64 idDokumentu);
  void ZmienStatusWTransakcji(int docelowy, qint64 id);
  QDate DataGraniczna() const;
  int RokTerminu();

  db::Connection& db_;
  IDataDokumentyListener* sluchacz_ = nullptr;
  QString rok_;
  QString miesiac_;
  qint64 jednostka_ = 0;
  qint64 nadrzedny_ = 0;
  bool edycjaJednostki_ = false;
  Currency kwotaPrzedEdycja_;
  bool zdarzeniaListy_ = false;
  bool poziomyOtwarte_ = false;
  bool lataNastepne_ = false;
  bool zmianaKwotyTerminu_ = false;
  QString filtrRodzaju_;
  int filtrGrupy_ = 0;
  bool okresZamkniety_ = false;
  db::UpdateSql updateDok_;
  db::UpdateSql updateKontr_;
  QHash<QString, qint64> polaPozycji_;
  db::UpdateSql updateKsiegowan_;
  std::unique_ptr<TSrodkowUwolnienie> uwolnienie_;
  std::unique_ptr<TDokumentyScaloneSynchro> synchro_;  // custom field name -> ID_S_POZYCJE
};
