#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/ApdejtDane.h"
#include "common/NarzedziaAktualizacji.h"
#include "common/PorownanieWersji.h"

class TdtmMain;
class TAktualizacjaBazy;
class TPleaseWait2Frm;

namespace db {
class Connection;
class Transaction;
}  // namespace db

// One entry of the upgrade ladder: a step that brings the schema to its version, or a block
// (no stamp of its own) that belongs before the step of the same version. An entry runs when
// the version stored at the start of the run is below its version. Every entry must be safe to
// run again: it tests the catalogue (and the data it fills) before it changes anything, because
// a run that stops on a failure repeats the failed entry at the next start.
struct KrokAktualizacji {
  QString wersja;  // "0.22"
  bool stempel;    // false: writes no version stamp (blocks, and steps the ladder never stamped)
  QString opis;
  std::function<void(TAktualizacjaBazy&)> wykonaj;
};
using KrokiAktualizacji = std::vector<KrokAktualizacji>;

// Named parameters written briefly: Parametry({{"KOD", kod}, {"OPIS", opis}}).
QVariantMap Parametry(std::initializer_list<std::pair<const char*, QVariant>> lista);

// The four groups of the ladder, in ascending order of version; each group lives in a file of
// its own (AktualizacjaBazy052.cpp, ...080.cpp, ...129.cpp, ...168.cpp).
const KrokiAktualizacji& KrokiDo052();
const KrokiAktualizacji& KrokiDo080();
const KrokiAktualizacji& KrokiDo129();
const KrokiAktualizacji& KrokiDo168();

// The version this build requires: the last stamped step of the ladder.
QString WersjaWymagana();

// The exclusive right to upgrade the database, held by a transaction on an attachment of its
// own (so that the reconnects of some steps do not drop it) on a CONF row that the version
// stamps never touch. A second workstation asking for it meanwhile gets a refusal at once.
class TBlokadaAktualizacji {
 public:
  static const QString KodBlokady;  // CONF.KOD of the row
  TBlokadaAktualizacji();
  ~TBlokadaAktualizacji();
  TBlokadaAktualizacji(const TBlokadaAktualizacji&) = delete;
  TBlokadaAktualizacji& operator=(const TBlokadaAktualizacji&) = delete;

  // Attaches like the given connection and locks the row; false when another holds it.
  bool Zajmij(const db::Connection& wzor);
  void Zwolnij();
  bool Zajeta() const { return transakcja_ != nullptr; }

 private:
  std::unique_ptr<db::Connection> polaczenie_;
  std::unique_ptr<db::Transaction> transakcja_;
};

// The database version check: compares the stored version with the required one, asks the
// user, takes the upgrade lock and runs the ladder. A failing entry is rolled back, reported,
// written to except.log with its statement, and ends the run and the program; the stored version
// stays at the last stamp, so the next start begins with the failed entry again. An embedded
// database is copied beside its file before the first entry of the upgrade; a later run that finds
// the database at a version an earlier run left (not below the copy's) keeps that copy, which goes
// once the required version is reached. When an entry fails in the engine there, the user may have
// the database rebuilt through backup and restore, and the run goes on. In a program the progress
// window shows the entry being run.
class TAktualizacjaBazy : public TNarzedziaAktualizacji {
 public:
  explicit TAktualizacjaBazy(TdtmMain& dm);
  ~TAktualizacjaBazy();

  void SprawdzWersjeBazy();
  // The groups: each runs the groups below it first.
  void AktualizujDo052();
  void AktualizujDo080();
  void AktualizujDo129();

  // For tests: called before each entry runs and after its work, before its stamp; an
  // exception thrown there counts as a failure of the entry.
  std::function<void(const QString& wersja)> PrzedKrokiem;
  std::function<void(const QString& wersja)> PoKroku;

  // Where a failing entry is recorded (except.log): the report, and the reason when writing
  // fails. Unset: the log of the data folder, when the session names one.
  std::function<bool(const QString& raport, QString* blad)> ZapiszDoLogu;

  bool Przerwana() const { return przerwana_; }
  // The copy of an embedded database taken before the first entry of the upgrade; it stays until a
  // run finishes the upgrade. Empty for a server's database.
  const QString& KopiaBazy() const { return kopiaBazy_; }
  // The version the copy holds.
  const QString& WersjaKopii() const { return wersjaKopii_; }
  // The copy's name beside the database file.
  static QString NazwaKopii(const QString& plikBazy);
  // The stored version read at the start of the run.
  const QString& WersjaPoczatkowa() const { return wersjaPoczatkowa_; }

  // ---- the toolkit of the steps (on the core connection; the catalogue opened afresh for each
  // entry), besides the tools of the base class
  TdtmMain& dm;
  // A NOT NULL column without a default, on a table that may hold rows: added NOT NULL with a
  // stand-in default (older rows read it), filled by the statement (its rows that still hold
  // the stand-in), then the default dropped. No row version ever holds a null there, so keys
  // built on the column later do not depend on when old versions are cleaned up. The default
  // still present marks an unfinished fill, which a repeated step completes.
  void DodajPoleNotNull(const QString& tabela, const QString& pole, const QString& typ, const QString& zastepcza,
                        const QString& wypelnienie, const QVariantMap& parametry = {});
  // A table (when missing) and its key trigger, the key always from GEN_KX.
  void UtworzTabeleZKluczem(const QString& tabela, const QString& ddl, const QString& wyzwalacz,
                            const QString& klucz);
  // One of the id-mapping tables of the exchange import, with its key trigger.
  void UtworzTabeleMapowania(const QString& tabela, const QString& klucz, const QString& kluczGlowny,
                             const QString& wyzwalacz);
  // Catalogue entries inserted with their default rights, committed.
  void WstawZPrawami(int pierwsza, int ostatnia);
  // Makes the primary key the named one on exactly these columns (dropped and added again when
  // its columns differ).
  void UstawKluczGlowny(const QString& tabela, const QString& nazwa, const QStringList& kolumny);
  QStringList KolumnyIndeksu(const QString& indeks);
  QString TypPola(const QString& tabela, const QString& pole);
  static QDate Dzisiaj() { return QDate::currentDate(); }

 private:
  void rozpocznijGrupe();
  bool wykonajGrupe(const KrokiAktualizacji& kroki);
  bool wykonajKrok(const KrokAktualizacji& krok);
  void stempel(const QString& wersja);
  std::optional<QString> czytajWersje();
  bool osadzona();
  bool zrobKopie();
  std::optional<QString> czytajWersjeKopii(const QString& kopia);
  QString kopiaZWersja() const;
  void ukryjPostep();
  void uruchomDrabine();
  bool zapiszBladKroku(const KrokAktualizacji& krok, const std::exception& e, QString* gdzie);
  bool przebudujBaze(QString* blad);

  TBlokadaAktualizacji blokada_;
  QString kopiaBazy_;
  QString wersjaKopii_;
  TPleaseWait2Frm* postep_ = nullptr;  // while SprawdzWersjeBazy runs in a program
  bool naprawaMozliwa_ = false;  // the check offers the rebuild after an engine's failure
  QString ostatniaInstrukcja_;
  QString krokBledu_;
  bool bladBazy_ = false;  // the failing entry failed in the engine
  QString wersjaPoczatkowa_;
  bool przerwana_ = false;
  bool wTrakcie_ = false;
};
