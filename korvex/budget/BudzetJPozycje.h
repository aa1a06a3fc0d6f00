#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <functional>
#include <vector>

#include "platform/db/MemTable.h"
#include "platform/sys/Currency.h"

namespace db {
class Connection;
}
class TdtmBudzetJ;

// The positions of one flow of a plan version (or of a unit's request) while the unit-plan
// window edits them: held in memBudzet_J_POZ, written back only by an explicit save, which is
// one transaction. Keys of new rows and the marks of written rows are taken over only after the
// commit, so a failed save leaves memory as it was and can be repeated.
class TPozycjeBudzetuJ {
 public:
  // What the window decides when it opens and when the flow or version changes.
  struct Ustawienia {
    int Tryb = 0;             // 0 plans (KX_BUDZET_J_POZ), 1 requests (KX_WNIOSEK_J_POZ)
    bool TrybZmian = false;   // WARTOSC holds a signed change, shown as increase and decrease
    bool PlanKX = false;      // plan mode on a budget plan resolution ("KX")
    bool WidokSum = false;    // summary of a budget resolution: read-only sums
    bool KwotyZGroszami = true;
    bool WymDzial = true, WymRozdzial = true, WymPar = true, WymPar4 = true;
    bool ZadanieWymaganeD = false, ZadanieWymaganeW = false;
    bool PrzepDR = true;
    int IdWniosku = 0;        // request mode: the request stamped after a save
    // summary view: the budget year, the unit and the dates of the current resolution (its
    // effective date bounds the adopted versions whose splits are summed)
    QString RokB;
    int IdJB = 0;
    QVariant DataUOd, DataU;
  };

  explicit TPozycjeBudzetuJ(db::Connection& db);
  TPozycjeBudzetuJ(const TPozycjeBudzetuJ&) = delete;
  TPozycjeBudzetuJ& operator=(const TPozycjeBudzetuJ&) = delete;

  Ustawienia U;
  db::MemTable memBudzet_J_POZ;
  // The financing-source splits of the loaded positions, a detail of memBudzet_J_POZ by its idd
  // (the link number, not the stored key). Written with the positions by the save.
  db::MemTable kbmZadaniaK;

  QString FPrzeplyw;            // D, W, S, P, R
  int FIdSpraw = 0;             // the version (or request version) being edited
  bool FWgZadania = false;      // "W układzie zadań"
  int FZadanieWidoku = 0;
  int FZadanieDomyslne = 0;     // task of new expenditure rows (first "SB_" task of the unit)
  int FLicznikPozycji = 0;      // last idd handed out
  bool FPozycjeGotowe = false;  // loaded: the editing events act
  bool FZajety = false;         // a load or save runs
  bool FZmiany = false;         // changed since the last load or save
  QString FOstatniDzial, FOstatniRozdzial;
  // Stored positions deleted in memory; deleted in the database by the next save.
  std::vector<int> FDoUsuniecia;

  // The stored positions table of the mode.
  QString TabelaPozycji() const;

  // Lookups of the name columns (task, counterparty, source); any may be null.
  void UstawSlowniki(db::Dataset* tblZadania, db::Dataset* tblKontr, db::Dataset* tblZrFin);
  // Reads the plan before changes, last year's plan, the expected execution and the commitment
  // of the data module's open queries again (after they were reopened).
  void OdswiezPodstawy(TdtmBudzetJ* dtm);

  // Loads the rows of the bound, open positions query (the current flow of the version).
  void Wczytaj(db::Dataset& pozycje);
  // Writes every inserted or changed row and the queued deletions, commits and stamps the
  // version. False after a failure ("UWAGA! Wystąpił błąd zapisu...", rolled back, memory as
  // before) or a refused pending post; true also when there was nothing to write.
  bool Zapisz();
  // Deletes the current row; a stored one is queued for the save.
  void Usun();
  // Drops the queued deletions ("Zamknij bez zapisywania zmian").
  void PorzucZmiany();

  // Increase and decrease exclude each other: leaving one of them while the row is edited with
  // a non-zero amount clears the other.
  void WykluczZmiany(bool zwiekszenie);
  // Column sums of the amount fields; percentage columns from the totals.
  void PrzeliczStopki();
  // The amount columns the footers sum.
  static constexpr size_t kKolumnyKwot = 8;
  static constexpr const char* kKwotyStopki[kKolumnyKwot] = {"PLAN",     "ZMIANA_P", "ZMIANA_M", "PlanPoZm",
                                                             "PlanUb",   "WykPrzew", "PlanNowy", "Zodoradovorav"};
  QString TekstStopki(const QString& pole) const;
  QHash<QString, Currency> FSumyKolumn;
  QHash<QString, QVariant> FProcentyStopki;

  // ---- financing sources (revenue and expenditure positions only) and notes
  // Whether the current flow keeps splits: "W" or "D", outside the summary view.
  bool ZrodlaWPrzeplywie() const;
  // Sum of the current position's splits; its own amount (the plan, or increase minus decrease
  // in change mode).
  Currency SumaZrodel() const;
  Currency WartoscPozycji() const;
  // "Przepisz sumę": the sum of the splits becomes the position's amount. Without splits it
  // asks first; false when the user said No.
  bool PrzepiszSumeZrodel();
  // Whether the current position's stored splits could not be loaded: it stays read-only, so the
  // next save cannot delete them.
  bool ZrodlaBledne() const;
  // Raises SilentAbort (after a message) while the current position may not be edited.
  void WymagajZrodelPoprawnych() const;
  // Which sources the picker offers for the window's flow: expenditures and outflows those of
  // kind "Z", revenues and inflows those of kind "D", other flows all.
  static bool ZrodloDlaPrzeplywu(const QString& przeplywOkna, const QString& rodzajZrodla);
  // Raises SilentAbort (after a message) when the source belongs to the other flow.
  void WymagajZrodlaPrzeplywu(int idZf) const;
  // Kind letter of notes: "B" plan versions, "W" request versions.
  QString LiteraUwag() const { return U.Tryb == 1 ? QStringLiteral("W") : QStringLiteral("B"); }
  // Told when the current position's splits or their sum changed (the window's labels).
  std::function<void()> poZmianieZrodel;
  // The sources' plan before the change (change mode), by classification, task, flow and source.
  void UstawPlanZrodel(db::Dataset* qryZadaniaKStare);
  // A source chosen in the picker for the edited split: its plan before the change comes in at
  // once (unchanged when the source had none).
  void WybranoZrodlo();
  // Summary view: the current position's sums per source, read-only, into kbmZadaniaK; the
  // position's sum of sources follows them.
  void PokazZrodlaWidoku();

  // Told after a save committed, before the marks are taken over (the window stamps and
  // refreshes); and after each stored row was written inside the save (tests, progress).
  std::function<void(int wiersz)> poZapisieWiersza;

  // ---- handlers (public for the window and the tests)
  void memBudzet_J_POZBeforeInsert(db::Dataset& ds);
  void memBudzet_J_POZNewRecord(db::Dataset& ds);
  void memBudzet_J_POZBeforePost(db::Dataset& ds);
  void memBudzet_J_POZAfterPost(db::Dataset& ds);
  void memBudzet_J_POZCalcFields(db::Dataset& ds);
  void FloatFieldSetText(db::Field& f, const QString& tekst);
  // Window hooks: the lock of position editing and its release, the footers changed.
  std::function<void(bool)> trybEdycjiPozycji;
  std::function<void()> poPrzeliczeniuStopek;

 private:
  void utworzPola();
  void utworzZrodla();
  void wczytajZrodlaIUwagi();
  // Inside the save's transaction: the position's splits and notes in place of the stored ones.
  struct ZrodloDoZapisu {
    int idZf;
    QVariantMap p;
    QString uwagi;
  };
  std::vector<ZrodloDoZapisu> zrodlaDoZapisu(int idd);
  void zapiszZrodlaIUwagi(int iddBazy, const std::vector<ZrodloDoZapisu>& zrodla, const QString& uwagiPoz,
                          bool zrodlaTez);
  void oznaczZmianeZrodel();
  QString kluczZrodla(int idZf) const;
  QHash<QString, Currency> planZrodel_;
  // the footers' amounts of the row being edited, as they were before (zeros for a new row)
  std::optional<std::array<Currency, kKolumnyKwot>> sumyWierszaPrzed_;
  std::array<Currency, kKolumnyKwot> kwotyWiersza() const;
  void przeliczProcentyStopki();
  // summary view: sums per source of the adopted versions by classification and task
  using SumyZrodel = QHash<QString, QList<QPair<int, Currency>>>;
  SumyZrodel sumyZrodelWidoku(const QString& warunekDaty) const;
  void wczytajSumyWidoku();
  QString kluczWidoku() const;
  SumyZrodel zrodlaWidoku_;
  static QString klucz(const QVariantList& wartosci);
  Currency kwota(const char* pole) const;
  Currency planPrzed() const;

  // What a stored position held when it was loaded (its columns, its splits and notes): the
  // save writes or deletes it only while the database holds the same, so that a change another
  // workstation committed meanwhile is never overwritten.
  struct StanPozycji {
    QString kolumny;
    QStringList zrodla, uwagi;  // sorted by the comparison
    QString nazwa;              // for messages, not compared
    bool zgodny(const StanPozycji& o) const;
  };
  static QString kolumnyStanu(const QVariantList& wartosci);
  static QString zrodloStanu(const QVariant& idZf, const QVariant& rokB, const QVariant& rok, const QVariant& kwota,
                             const QVariant& rodzaj);
  static QString uwagaStanu(const QVariant& idZf, const QVariant& tekst);
  class OdczytStanu;
  QHash<int, StanPozycji> stanWczytany_;

  // the fields the calculation reads and writes, found once
  struct Pola {
    db::Field *DZIAL, *ROZDZIAL, *PAR, *PAR4, *ID_ZADANIA, *ID_ZRFIN, *ID_KONTR, *PLAN, *ZMIANA_P, *ZMIANA_M;
    db::Field *PlanPoZm, *PlanUb, *WykPrzew, *PlanNowy, *P5_6, *P8_10, *P8_14, *KodZadania, *KodZadFR, *Zaang;
  } f_{};

  db::Connection& db_;
  QHash<QString, Currency> planPoZ_, planUb_, wykPrzew_, zaang_;
  bool zaangWl_ = false;
};

namespace BudzetJPozycje {

// Adds one request position (the current row of zrodlo, factor +1 or -1) into the plan version
// idSprawCel: the target is the position with the same flow, classification, task, financing
// source and counterparty; its sources are merged by ID_ZF. A target left with no amount and no
// source is deleted. Nothing is committed: the caller commits.
void DolaczPozycje(db::Connection& db, int idSprawCel, db::Dataset& zrodlo, int x);
// Merges the sources of the request position into those of the target; true when the target
// has a source afterwards.
bool DolaczZrodlaPozycji(db::Connection& db, int iddCel, int iddZrodla, int x);
// Whether the task has a history version newer than the given one.
bool JestNowszaWersjaZadania(db::Connection& db, int idZadania, int idZHist);

}  // namespace BudzetJPozycje
