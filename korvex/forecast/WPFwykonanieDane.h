#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

#include "korvex/forecast/Autosumowania.h"
#include "korvex/forecast/DaneWykonaniaWPF.h"
#include "korvex/forecast/TabelaWPF.h"
#include "korvex/forecast/WPFwykonanieInterpsum.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

// The execution values of one forecast version: the years before it by period, as the
// execution columns of the resolution's kind define them. Loaded from KX_WPF_PROG_WART_WYK (or
// the old layout of the yearly values), summed and computed, fetched from stored statements
// and written back inside the caller's transaction.
class TWPFwykonanieDane : public TDaneWykonaniaWPF {
 public:
  explicit TWPFwykonanieDane(db::Connection& db);
  ~TWPFwykonanieDane() override;
  TWPFwykonanieDane(const TWPFwykonanieDane&) = delete;
  TWPFwykonanieDane& operator=(const TWPFwykonanieDane&) = delete;

  // "PW" a plan, "KW" a correction.
  virtual QString RodzajWPF() const = 0;

  // ---- what the owner gives
  std::function<Currency()> KwotaDluguWlasciciela;

  // One execution column.
  struct TZakres {
    QString NAZWA;  // the field: the year and the period ("2023k3")
    int ROK = 0;
    QString OKRES;
    QString TYTUL;
    int ID_S_KOLUM = 0;
    QString NIEDRUKOWALNA;
    int MIESIAC = 0;
    int DZIEN = 0;
  };

  TTabelaWPF MemTabela;
  QVector<TZakres> Zakres;
  // The control rows (TYPSLOWNIKA 2) with their computed values, one field per column, and the
  // rows of their print.
  TTabelaWPF Art243uofp;
  db::MemTable Art243uofpWydruk;

  // ---- opening and loading
  // The owner's dictionary rows of the resolution's date, opened by the owner before each
  // OtworzWersje, stand for the module's own query (read once).
  void UzyjSlownika(db::ReadOnlySqlQuery& slownik);
  bool OtworzWersje(int idWersji);
  void ZamknijWersje();
  void UtworzKolumny();
  void DefinicjePol();
  void Wczytaj();
  void WczytajDlugRecznie();

  // ---- state
  int IdWersji() const { return idWersji_; }
  bool JestRobocza() const;
  bool JestZmieniony() const { return zmieniony_; }
  void UstawZmieniony(bool z) { zmieniony_ = z; }
  bool SaWartosciStarejWersji() const { return stareWartosci_; }
  bool DlugRecznie() const { return dlugRecznie_; }
  void UstawDlugRecznie(bool wartosc);
  QDate DataUchwaly() const { return dataUod_; }
  int RokOd() const { return rokOd_; }

  // ---- values and columns
  QString NazwaKolumny(int rok, const QString& okres) const;
  QString TytulKolumny(const TZakres& z, const QString& tytulDefinicji, const QString& tytulOkresu) const;
  Currency Wartosc(const QString& id, const QString& kolumna);
  Currency WartoscOkresu(int rok, const QString& okres);
  QString IdPozycjiAliasu(const QString& kod) const;

  // ---- computing
  bool ObliczWzory(int rok, const QString& okres, bool cicho);
  void Przelicz();
  bool AutoSumuj() { return sumy_.AutoSumuj(); }
  // The execution formulas, for the grid's locked and coloured cells.
  const TWPFinterpsum& Silnik() const { return *silnik_; }
  // The control values of MemTabela copied into Art243uofp; after every run of the formulas.
  void KopiujWielkosciKontrolne();
  // The value of a column (empty: the first) in the current row of Art243uofp; false when
  // there is no such row or column.
  // "Oblicz kolejne „13.”…": the debt row's formula runs from the column after the given one,
  // as if the row were not typed by hand; the columns up to it keep their values.
  void ObliczKolejneKwotyDlugu(const QString& kolumna);
  bool UstawWartoscArt243(Currency wartosc, const QString& kolumna = {});
  // Whether the version stores a 0 among the execution values of S100. The version open in the
  // module stays open.
  bool MaZeroweS100(int idWersji);

  // ---- writing, inside the caller's transaction: the debt switch, then every value of every
  // position (positions are created as needed; true when one was). Never for a version that is
  // not working.
  void ZapiszDlugRecznie();
  bool Zapisz();
  // After the caller committed: the new positions are the version's now.
  void ZapisZatwierdzony();

  // The stored execution values of one version copied into another, in the connection's
  // transaction; the module is left open on the target.
  void KopiujZWersji(int zrodlo, int cel);

  // ---- the execution print: one row per printed row and printable column into the print
  // table (its fields are defined when it has none); with a comparison module the differences.
  // bezRokuPrzed: the whole year before the forecast is left out (the forecast carries it).
  void WypelnijWydrukWartosci(db::MemTable& wydruk, TWPFwykonanieDane* porownanie = nullptr, bool bezRokuPrzed = false);
  static QString NazwaWydruku(const QString& kod, const QString& nazwa, const QString& alias);
  // The current row of Art243uofp, one print row per printable column; with a comparison module
  // the differences to its row of the same ID.
  void WypelnijWydrukArt243(db::MemTable& wydruk, TWPFwykonanieDane* porownanie = nullptr, bool bezRokuPrzed = false);

  // ---- "Pobierz dane"
  bool PolaczZBazaWendaro(bool zglosBrak, bool zglosBlad);
  bool PobierzDane(bool postep);
  db::Connection WendaroBaza;

  // TDaneWykonaniaWPF
  db::Dataset& ZbiorWykonania() override { return MemTabela; }
  QVector<TKolumnaWykonania> KolumnyWykonania() const override;

 private:
  void WczytajWiersze();
  void WczytajWartosciWiersza(const QString& id, const QString& alias);
  bool WczytajWartoscStarejWersji(const QString& id, const QString& alias, const TZakres& z);
  void UzupelnijA120();
  bool kolumnaDrukowana(const TZakres& z, bool bezRokuPrzed) const;
  bool kolumnaBierze(int r, const QString& opcjonalna, int miesiac, int dzien) const;
  int pozycja(const QString& id) const { return pozycje_.value(id, 0); }

  db::Connection& DB;
  db::ReadOnlySqlQuery wlasnySlownik_;
  db::ReadOnlySqlQuery* slownik_;
  TAutosumowaniaWPF sumy_;
  std::unique_ptr<TWPFwykonanieInterpsum> silnik_;

  int idWersji_ = 0;
  int idUchwaly_ = 0;
  int status_ = 0;
  bool zatwierdzona_ = false;
  int rokOd_ = 0, rokDo_ = 0;
  QString rokB_;
  QDate dataUod_;
  bool zmieniony_ = false;
  bool stareWartosci_ = false;
  bool dlugRecznie_ = false;
  QHash<QString, int> pozycje_;            // dictionary ID -> position IDD
  QHash<QString, int> nowePozycje_;        // created by the save not yet committed
  QHash<QString, Currency> wartosci_;      // "IDD|ROK|OKRES" -> stored value
  QHash<QString, Currency> stareWartosci;  // "ID|ROK" -> value of the old layout
  std::vector<db::Field*> kolumnyPol_;     // the fields of Zakres while loading
};

class TWPFwykonanieDanePW : public TWPFwykonanieDane {
 public:
  using TWPFwykonanieDane::TWPFwykonanieDane;
  QString RodzajWPF() const override { return QStringLiteral("PW"); }
};

class TWPFwykonanieDaneKW : public TWPFwykonanieDane {
 public:
  using TWPFwykonanieDane::TWPFwykonanieDane;
  QString RodzajWPF() const override { return QStringLiteral("KW"); }
};
