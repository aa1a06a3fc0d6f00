/*
 * Repairs task rows in KX_ZADANIA that share a key of level, code, unit and flow, with nulls
 * counted as 0 or the empty text. TZadaniaDuplikaty keeps the code of the lowest task identifier
 * in each group, gives every other task a new code with a ~ suffix, and records each change in
 * ListaZmienionychKodow, which is then shown as a report. While codes change, the duplicate
 * triggers and the unit rule trigger are switched off, then back on. The free functions share two
 * static settings, the template folder and an optional display callback.
 */
#include "korvex/upgrade/ZadaniaDuplikaty.h"

#include <memory>

#include "common/ApdejtDane.h"
#include "common/Klepsydra.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "common/PleaseWait2Frm.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/upgrade/dmMainAktualizacja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Statement.h"
#include "platform/report/Report.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace {

// The two triggers are treated as a pair: UstawWyzwalaczeDuplikatow and UaktywnijWyzwalacze act on
// them only when both exist.
const QString kWyzwalacze[] = {QStringLiteral("ZADANIA_TRIG_DUPLI"), QStringLiteral("ZADANIA_TRIG_DUPLU")};

// The key of a row compared with the parameters, empty values as 0 or the empty text.
const QString kWarunekKlucza = QStringLiteral(
    "COALESCE(Z.LEVEL_NO, 0) = :LEVEL_NO AND COALESCE(Z.KOD_Z, '') = :KOD_Z AND COALESCE(Z.ID_JB, 0) = :ID_JB AND "
    "COALESCE(Z.PRZEPLYW, '') = :PRZEPLYW");

// Parameter values for kWarunekKlucza; the key values come already coalesced, so a row with null
// columns matches its 0 or empty-text key.
QVariantMap parametry(const TZadaniaDuplikaty::Klucz& k) {
  return {{QStringLiteral("LEVEL_NO"), k.LEVEL_NO},
          {QStringLiteral("KOD_Z"), k.KOD_Z},
          {QStringLiteral("ID_JB"), k.ID_JB},
          {QStringLiteral("PRZEPLYW"), k.PRZEPLYW}};
}

// Switched off during the repair only when it exists, and turned back on only in that case.
const QString kWyzwalaczRegulyJB = QStringLiteral("ZADANIA_TRIG_JB_0");

// Sets the trigger's state when it exists and differs; true when it exists.
bool ustawWyzwalacz(TdtmMain& dm, const QString& nazwa, bool aktywny) {
  // A state of 2 is taken as absent and returns false; 1 and 0 are compared as active and
  // inactive.
  TApdejtDane katalog(dm.DB);
  const int stan = katalog.WyzwalaczAktywny(nazwa);
  if (stan == 2) return false;
  if (stan != (aktywny ? 1 : 0)) {
    dm.DB.execute(QStringLiteral("ALTER TRIGGER %1 %2").arg(nazwa, aktywny ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
    // The change is committed and read back; a state that still differs raises AppError.
    dm.DB.commit();
    if (katalog.WyzwalaczAktywny(nazwa) != (aktywny ? 1 : 0))
      throw AppError(QStringLiteral("Nie zmieniono stanu wyzwalacza %1.").arg(nazwa));
  }
  return true;
}

// Function-local statics hold the template folder and the display callback for every instance;
// they are set through UstawFolderSzablonow and UstawPokazListy.
QString& folderSzablonow() {
  static QString folder;
  return folder;
}

ZadaniaDuplikaty::PokazListy& pokazListy() {
  static ZadaniaDuplikaty::PokazListy pokaz;
  return pokaz;
}

}  // namespace

// Defines the in-memory list of changed codes; the append in Wykonaj supplies its values in this
// field order, and the Kolejnosc index orders the print by level, unit code and code.
TZadaniaDuplikaty::TZadaniaDuplikaty(TdtmMain& dm) : dm_(dm) {
  ListaZmienionychKodow.addField(QStringLiteral("LEVEL_NO"), db::FieldType::Integer);
  ListaZmienionychKodow.addField(QStringLiteral("LEVEL_NAME"), db::FieldType::String, 64);
  ListaZmienionychKodow.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  ListaZmienionychKodow.addField(QStringLiteral("KOD_JB"), db::FieldType::String, 15);
  ListaZmienionychKodow.addField(QStringLiteral("KOD_Z"), db::FieldType::String, 15);
  ListaZmienionychKodow.addField(QStringLiteral("KOD_Z_zmieniony"), db::FieldType::String, 15);
  ListaZmienionychKodow.addIndex(QStringLiteral("Kolejnosc"), QStringLiteral("LEVEL_NO;KOD_JB;KOD_Z"));
}

// The destructor closes quietly, so that no error escapes it.
TZadaniaDuplikaty::~TZadaniaDuplikaty() { ZamknijCicho(); }

// Unlike ZamknijCicho, a failed close is reported through OznaczBlad.
void TZadaniaDuplikaty::Zamknij() {
  try {
    ListaZmienionychKodow.close();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("ZadaniaDuplikaty-Zamknij-C4"));
  }
}

void TZadaniaDuplikaty::ZamknijCicho() {
  try {
    ListaZmienionychKodow.close();
  } catch (...) {
  }
}

// The inner select groups rows by the coalesced key and keeps keys held by more than one distinct
// task; the outer one returns each task of those keys, e.g. tasks 5 and 9 sharing a key give two
// entries, ordered by identifier.
std::vector<TZadaniaDuplikaty::Duplikat> TZadaniaDuplikaty::listaDuplikatow() {
  // the keys shared by several tasks, then the task rows of those keys
  db::Statement s(dm_.DB, QStringLiteral(
      "SELECT DISTINCT Z.ID_ZADANIA, COALESCE(Z.LEVEL_NO, 0), COALESCE(Z.KOD_Z, ''), COALESCE(Z.ID_JB, 0), "
      "COALESCE(Z.PRZEPLYW, '') FROM KX_ZADANIA Z JOIN (SELECT COALESCE(LEVEL_NO, 0) AS L, COALESCE(KOD_Z, '') AS K, "
      "COALESCE(ID_JB, 0) AS J, COALESCE(PRZEPLYW, '') AS P FROM KX_ZADANIA GROUP BY 1, 2, 3, 4 "
      "HAVING COUNT(DISTINCT ID_ZADANIA) > 1) D ON D.L = COALESCE(Z.LEVEL_NO, 0) AND D.K = COALESCE(Z.KOD_Z, '') "
      "AND D.J = COALESCE(Z.ID_JB, 0) AND D.P = COALESCE(Z.PRZEPLYW, '') ORDER BY 1, 2, 3, 4, 5"));
  s.execute();
  std::vector<Duplikat> wynik;
  while (s.next())
    wynik.push_back({s.value(0).toInt(), {s.value(1).toInt(), s.value(2).toString(), s.value(3).toInt(), s.value(4).toString()}});
  return wynik;
}

// Returns the other tasks with exactly this key in ascending identifier order, so front() is the
// lowest of them.
std::vector<int> TZadaniaDuplikaty::duplikatyDanegoZadania(int idZadania, const Klucz& klucz) {
  db::Statement s(dm_.DB, QStringLiteral("SELECT DISTINCT Z.ID_ZADANIA FROM KX_ZADANIA Z WHERE Z.ID_ZADANIA <> "
                                         ":ID_ZADANIA AND ") +
                              kWarunekKlucza + QStringLiteral(" ORDER BY Z.ID_ZADANIA"));
  QVariantMap p = parametry(klucz);
  p.insert(QStringLiteral("ID_ZADANIA"), idZadania);
  s.setParams(p);
  s.execute();
  std::vector<int> wynik;
  while (s.next()) wynik.push_back(s.value(0).toInt());
  return wynik;
}

// Checks the candidate against the other tasks with the same level, unit and flow; no row gives an
// invalid or null value, which means the code is free.
bool TZadaniaDuplikaty::KodZajety(int idZadania, const Klucz& klucz, const QString& kandydat) {
  Klucz k = klucz;
  k.KOD_Z = kandydat;
  QVariantMap p = parametry(k);
  p.insert(QStringLiteral("ID_ZADANIA"), idZadania);
  const QVariant v = dm_.DB.value(QStringLiteral("SELECT FIRST 1 Z.ID_ZADANIA FROM KX_ZADANIA Z WHERE Z.ID_ZADANIA <> "
                                                 ":ID_ZADANIA AND ") +
                                      kWarunekKlucza,
                                  p);
  return v.isValid() && !v.isNull();
}

// Tries the code with suffix ~, then ~1, ~2 and so on up to ~10000, cutting the base code so the
// result fits SzerokoscKodu; e.g. width 15 and a 15-character code give its first 14 characters
// plus ~. If every candidate is taken, the last one tried is returned.
QString TZadaniaDuplikaty::WyznaczKod(int idZadania, const Klucz& klucz) {
  try {
    QString kandydat;
    for (int n = 0; n <= 10000; ++n) {
      const QString przyrostek = n == 0 ? QStringLiteral("~") : QStringLiteral("~%1").arg(n);
      QString kod = klucz.KOD_Z;
      if (kod.size() + przyrostek.size() > SzerokoscKodu) kod.truncate(qMax(0, SzerokoscKodu - int(przyrostek.size())));
      kandydat = kod + przyrostek;
      if (!KodZajety(idZadania, klucz, kandydat)) break;
    }
    return kandydat;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("ZadaniaDuplikaty-WyznaczKod-K2"));
  }
}

void TZadaniaDuplikaty::Wykonaj() {
  try {
    // The progress window is optional: if it cannot be created, the repair runs without it.
    std::unique_ptr<TPleaseWait2Frm> postep;
    try {
      postep = std::make_unique<TPleaseWait2Frm>(nullptr);
      postep->UstawKomentarz(QStringLiteral("Aktualizacja bazy: modyfikacja kodów zadań będących duplikatami..."));
    } catch (...) {
      postep.reset();
    }
    {
      TKlepsydra klepsydra;
      // The list is reopened and emptied so a repeated run shows only its own changes.
      ListaZmienionychKodow.close();
      ListaZmienionychKodow.open();
      ListaZmienionychKodow.emptyTable();
      // The duplicate triggers are switched off for the whole repair, before any code changes.
      ZadaniaDuplikaty::UstawWyzwalaczeDuplikatow(false);
      // older top tasks without a unit break the unit rule: a new code must not be refused for it
      const bool regulaJB = ustawWyzwalacz(dm_, kWyzwalaczRegulyJB, false);
      {
        // Only the column metadata is used: the width of KOD_Z becomes SzerokoscKodu for
        // WyznaczKod.
        db::Statement s(dm_.DB, QStringLiteral("SELECT FIRST 1 * FROM KX_ZADANIA WHERE ID_ZADANIA = -1"));
        for (const db::ColumnInfo& c : s.columns())
          if (c.name.compare(QLatin1String("KOD_Z"), Qt::CaseInsensitive) == 0) SzerokoscKodu = c.length;
      }
      const std::vector<Duplikat> lista = listaDuplikatow();
      if (postep) {
        postep->UstawMaksimum(int(lista.size()));
        postep->PokazPasekPostepu();
        postep->Pokaz();
      }
      // The level name comes from the configuration key ZPoz followed by scheme and level, e.g.
      // scheme 2 and level 3 read ZPoz23; a negative scheme leaves it empty.
      const int schemat = dm_.ConfLiczba(QStringLiteral("ZPoz"));
      for (const Duplikat& d : lista) {
        const std::vector<int> inne = duplikatyDanegoZadania(d.ID_ZADANIA, d.klucz);
        // the lowest identifier keeps its code; a task already recoded matches its old key no more
        if (!inne.empty() && d.ID_ZADANIA < inne.front()) {
          const QString kodJB =
              dm_.DB.value(QStringLiteral("SELECT KOD_JB FROM KX_S_JB WHERE ID_JB = :ID_JB"),
                           {{QStringLiteral("ID_JB"), d.klucz.ID_JB}})
                  .toString();
          const QString poziom =
              schemat >= 0 ? dm_.ConfTekst(QStringLiteral("ZPoz%1%2").arg(schemat).arg(d.klucz.LEVEL_NO)) : QString();
          // Each other task's code is replaced; the update repeats the key condition, so it
          // touches the row only while it still has that key.
          for (const int duplikat : inne) {
            const QString nowy = WyznaczKod(duplikat, d.klucz);
            QVariantMap p = parametry(d.klucz);
            p.insert(QStringLiteral("ID_ZADANIA_duplikatu"), duplikat);
            p.insert(QStringLiteral("KOD_Z_zmieniony"), nowy);
            dm_.DB.execute(QStringLiteral("UPDATE KX_ZADANIA Z SET Z.KOD_Z = :KOD_Z_zmieniony WHERE Z.ID_ZADANIA = "
                                          ":ID_ZADANIA_duplikatu AND ") +
                               kWarunekKlucza,
                           p);
            // The record's values follow the constructor's field order.
            ListaZmienionychKodow.appendRecord(
                {d.klucz.LEVEL_NO, poziom, d.klucz.ID_JB, kodJB, d.klucz.KOD_Z, nowy});
          }
        }
        // Progress advances once per listed entry, including entries that changed nothing.
        if (postep) postep->Krok(false);
      }
      // both rules go back on even when one of them fails; a failure here or of the commit is
      // reported, never followed by the list of changes as if the repair had been saved
      std::exception_ptr blad;
      try {
        ZadaniaDuplikaty::UstawWyzwalaczeDuplikatow(true);
      } catch (...) {
        blad = std::current_exception();
      }
      try {
        if (regulaJB) ustawWyzwalacz(dm_, kWyzwalaczRegulyJB, true);
      } catch (...) {
        if (!blad) blad = std::current_exception();
      }
      if (blad) std::rethrow_exception(blad);
      // The commit is reached only after both triggers are back on without error.
      dm_.DB.commit();
    }
    postep.reset();
    // The list is shown only when some code changed, and after the progress window is gone.
    if (ListaZmienionychKodow.recordCount() > 0) pokazListe();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("ZadaniaDuplikaty-Wykonaj-W9"));
  }
}

// The session template path wins over the folder set by UstawFolderSzablonow; the index is set
// before first() so the report reads the rows in Kolejnosc order.
void TZadaniaDuplikaty::PrzygotujWydruk(report::Report& r) {
  r.load(!Sesja().FrmPath.isEmpty() ? Sesja().FrmPath : folderSzablonow(), ZadaniaDuplikaty::SzablonListy);
  ListaZmienionychKodow.setIndexName(QStringLiteral("Kolejnosc"));
  ListaZmienionychKodow.first();
  r.setDataset(QStringLiteral("ListaZmienionychKodow"), ListaZmienionychKodow);
}

void TZadaniaDuplikaty::pokazListe() {
  // the codes are changed and committed: a print that fails is told, the repair stands
  try {
    report::Report r;
    PrzygotujWydruk(r);
    // A callback installed through UstawPokazListy receives the prepared report instead of the
    // standard preview.
    if (pokazListy())
      pokazListy()(r);
    else
      PodgladWydruku::PokazWydruk(r);
  } catch (const std::exception& e) {
    Util::PokazBlad(&e, QString(), QStringLiteral("Nie można pokazać listy zmienionych kodów zadań."), false, true,
                    nullptr, QStringLiteral("BŁĄD"));
  }
}

namespace ZadaniaDuplikaty {

void UstawFolderSzablonow(const QString& folder) { folderSzablonow() = folder; }

void UstawPokazListy(PokazListy pokaz) { pokazListy() = std::move(pokaz); }

// Returns -1 without changing anything when either trigger is missing, otherwise the requested
// state as 1 or 0; it works on the connection of GlownyModulDanych.
int UstawWyzwalaczeDuplikatow(bool aktywne) {
  try {
    TdtmMain& dm = GlownyModulDanych();
    TApdejtDane katalog(dm.DB);
    katalog.OtworzWszystkoLubZglos();
    for (const QString& w : kWyzwalacze)
      if (!katalog.IstniejeWyzwalacz(w)) return -1;
    for (const QString& w : kWyzwalacze) ustawWyzwalacz(dm, w, aktywne);
    return aktywne ? 1 : 0;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("ZadaniaDuplikaty-UstawWyzwalacze-U3"));
  }
}

// Recreates the triggers through dmMain when either is missing, otherwise activates both; failures
// other than SilentAbort are shown and turned into SilentAbort so callers stop.
void UaktywnijWyzwalacze() {
  try {
    TKlepsydra klepsydra;
    TdtmMain& dm = GlownyModulDanych();
    TApdejtDane katalog(dm.DB);
    katalog.OtworzWszystkoLubZglos();
    dm.DB.commit();
    bool oba = true;
    for (const QString& w : kWyzwalacze) oba = oba && katalog.IstniejeWyzwalacz(w);
    if (!oba) {
      dmMain::OdnowWyzwalaczeDuplikatowZadan();
      return;
    }
    for (const QString& w : kWyzwalacze) ustawWyzwalacz(dm, w, true);
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    Util::PokazBlad(&e, QStringLiteral("ZadaniaDuplikaty-Uaktywnij-A7"),
                    QStringLiteral("Błąd w czasie aktualizacji tabeli słownika zadań."), false, true, nullptr,
                    QStringLiteral("BŁĄD"));
    throw SilentAbort();
  }
}

// Runs one repair on the main data module, with the same handling as UaktywnijWyzwalacze: a shown
// failure becomes SilentAbort.
void PoprawDuplikaty() {
  try {
    TZadaniaDuplikaty naprawa(GlownyModulDanych());
    naprawa.Wykonaj();
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    Util::PokazBlad(&e, QString(), QStringLiteral("Błąd w czasie modyfikacji duplikatów zadań."), false, true, nullptr,
                    QStringLiteral("BŁĄD"));
    throw SilentAbort();
  }
}

}  // namespace ZadaniaDuplikaty
