#pragma once
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// What the measures module reads of its open window and asks it to do. The window sets it while
// it lives; without a window every member keeps its default.
struct TOknoSprM {
  std::function<void()> UstawKontrolki;             // controls by the current document
  std::function<void()> PrzejdzDoCeliIMiernikow;    // the page "Cele i mierniki..." and its change
  std::function<void()> UstawWartosc;               // controls by the current value
  std::function<void(bool)> PokazCeleIMierniki;     // contents of the second page visible
  std::function<void()> NaNumer;                    // focus on the document number
};

// A value as the value editor gives it: the day and the value as typed.
struct TWartoscEdytora {
  QString dzien;   // "yyyy-MM-dd"
  QString tekst;   // text field (types 1 and 3) or the calculator's text (4 and 5)
  QString wybor;   // "TAK" / "NIE" (type 2)
  QString uwagi;   // the remark field
};

// Measure plans and measurement protocols: the documents of one kind, the tasks, goals, measures
// and values in memory, and the rules that choose which values a document shows.
class TdtmSprM {
 public:
  explicit TdtmSprM(db::Connection& polaczenie);
  virtual ~TdtmSprM();
  TdtmSprM(const TdtmSprM&) = delete;
  TdtmSprM& operator=(const TdtmSprM&) = delete;

  // 1 measurement protocols, 2 measure plans (the window's kind)
  int Tryb = 2;
  TOknoSprM Okno;

  db::SqlQuery qrySprM, PlanMiernikowQuery;
  db::ReadOnlySqlQuery qryListZadCB1, qryListJB1;
  db::MemTable kbmListZad, kbmListCel, kbmListMi, kbmListMiW;

  bool TylkoCeleDokumentu = false;
  bool FiltrOkresu = false;
  QDate FiltrOd, FiltrDo;
  bool UwagiEdytowane = false;
  QString UwagiPrzedEdycja;
  bool ZapisDoJednostki = true;
  // the unit of the task picker (0: all)
  int JednostkaWyboru = 0;
  // The user's level for a unit (the dictionaries' link when one is set, else the core rule).
  std::function<int(int idJb)> UprawnienieDoJednostki;

  void refreshZadaniaCeleMieniki();
  virtual void UstawFiltrCeliDokumentu(bool tylkoPrzypisane);
  // Writes the remark of the current value row and commits; false (shown) on a failure.
  virtual bool ZapiszUwagiWartosci();
  virtual void ZakonczEdycjeWartosci();
  virtual void OdswiezDokumenty();
  virtual bool ZakonczEdycjeDokumentu();
  virtual void KopiujDokument(int zrodlo, int nowy, int rodzaj);
  virtual void WczytajZadaniaDokumentu();
  // The picker's current task when none is given.
  virtual void DodajZadanie(db::Dataset* zrodlo = nullptr);

  // ---- the current document
  int IdDokumentu() const;
  bool DokumentMaKlucz() const { return IdDokumentu() > 0; }
  bool Zatwierdzony() const;
  // a new or not approved document
  bool DokumentOtwarty() const;
  void ZatwierdzDokument(int uzytkownik);
  void OdtwierdzDokument();
  // The values and the document in one transaction; false (shown) when nothing was deleted.
  bool UsunDokument();
  void UstawFiltrOkresu(bool wlaczony, const QDate& od, const QDate& do_);
  void WczytajWyborZadan();

  // ---- values
  // 1 add, 2 modify; true when the value was saved (with its remark, in one transaction).
  bool ZapiszWartosc(int akcja, const TWartoscEdytora& w);
  bool UsunWartosc();
  // The kind text of a value kind and day.
  static QString TekstRodzaju(int rodzaj, const QDate& dzien);
  // The value of the current measure's type parsed from the editor; false when it does not fit.
  static bool WartoscTypu(int typ, const TWartoscEdytora& w, QVariant& wartosc, QString& pokaz);
  int TypMiernika() const;

  // Runs between the deletion of a document's values and of the document (tests fail it here).
  std::function<void()> PoUsunieciuWartosci;

 private:
  void qrySprMAfterInsert(db::Dataset& ds);
  void qrySprMBeforePost(db::Dataset& ds);
  void qrySprMAfterPost(db::Dataset& ds);
  void qrySprMAfterScroll(db::Dataset& ds);
  void kbmListZadAfterScroll(db::Dataset& ds);
  void dsListCelDataChange();
  void kbmListMiAfterScroll(db::Dataset& ds);
  void kbmListMiWAfterScroll(db::Dataset& ds);
  void kbmListMiWAfterPost(db::Dataset& ds);
  void WczytajZadania(int idSpraw);
  void OdswiezCele();
  void NajnowszeZatwierdzone();
  void WczytajCeleDokumentu();
  bool JednostkaZapisu(int idJb) const;
  void DopiszWartosc(int idW, const QVariant& wart, const QString& pokaz, const QDate& dzien, const QString& uwagi);

  db::Connection& c_;
  QSet<int> celeDokumentu_;
  QString numerDoZnalezienia_;
  bool wewnetrznyZapis_ = false;
};

// The module's instance while it has users, and their count.
TdtmSprM* dtmSprM();
namespace dmSprM {
int LicznikOtwarc();
// Takes one hold in the mode and reads the lists again; a failure passes its exception on and
// holds nothing (a module this call created is freed again).
bool OtworzDtmSprM(int tryb);
bool ZwolnijDtmSprM();
// Frees the module (the program's end, and tests).
void ZwolnijModul();
}  // namespace dmSprM
