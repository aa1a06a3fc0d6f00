/*
 * Adds the predefined document types, each only when no type with its code exists yet. It then
 * attaches the contract's extra fields, the parent-child links between types and each type's
 * booking scheme. Detail rows are written into the module's detail datasets after the owning type
 * has been made current, so they belong to it. Any exception is caught and only marked by name,
 * and whatever was already posted stays.
 */
#include <QVariant>

#include "common/Util.h"
#include "platform/db/Dataset.h"
#include "zaangazowanie/dictionaries/SStandard.h"
#include "zaangazowanie/dictionaries/TypyDokumentow.h"

namespace {

// One predefined type. poziom is stored in ID_S_POZIOMY, and the three flag strings are stored as
// given.
struct TypPredefiniowany {
  const char* kod;
  const char* nazwa;
  const char* opis;
  int poziom;
  const char* samodzielny;
  const char* menu;
  const char* zaangazowanie;
};

const TypPredefiniowany kTypy[] = {
    {"U", "Umowa", "Daty rozpoczęcia i zakończenia określają czas trwania umowy.", 1, "T", "T", "Ma"},
    {"F", "Faktura", "Brak dodatkowych pól dla faktury.", 2, "N", "T", "--"},
    {"FU", "Faktura bez umowy", "Brak dodatkowych pól dla faktury.", 2, "T", "T", "Ma"},
    {"R", "Rachunek", "Brak dodatkowych pól dla rachunku.", 2, "N", "T", "--"},
    {"P", "Przelew", "Brak dodatkowych pól dla przelewu.", 3, "N", "N", "Wn"},
    {"NIEOKRESLONY", "Nieokreślony", "Dokument bez określonego typu.", 1, "T", "T", "Ma"},
};

// The ID of the type with the code, null when there is none.
QVariant idTypuPredefiniowanego(db::Dataset& typy, const QString& kod) {
  return typy.lookup(QStringLiteral("KOD"), kod, QStringLiteral("ID"));
}

void dodajPole(IDataSDokumenty& dane, const char* kod, const char* nazwa, int typDanych) {
  db::Dataset& pola = dane.Pola();
  pola.append();
  pola.fieldByName("KOD").setValue(QString::fromUtf8(kod));
  pola.fieldByName("NAZWA").setValue(QString::fromUtf8(nazwa));
  pola.fieldByName("TYP_DANYCH").setValue(typDanych);
  pola.post();
}

void dodajPowiazanie(IDataSDokumenty& dane, const QVariant& rodzic, const QVariant& dziecko) {
  // A link is added only when both types exist.
  if (rodzic.isNull() || dziecko.isNull()) return;
  db::Dataset& rodzice = dane.Rodzice();
  rodzice.append();
  rodzice.fieldByName("ID_CHILD").setValue(dziecko);
  rodzice.fieldByName("ID_PARENT").setValue(rodzic);
  rodzice.post();
}

void dodajSchemat(IDataSDokumenty& dane, const char* wn, const char* ma) {
  db::Dataset& schematy = dane.Ksiegowanie();
  schematy.append();
  schematy.fieldByName("KONTO_WN").setValue(QString::fromLatin1(wn));
  schematy.fieldByName("KONTO_MA").setValue(QString::fromLatin1(ma));
  schematy.post();
}

// Makes the type current, so that the detail datasets belong to it.
bool przejdzDoTypu(db::Dataset& typy, const QVariant& id) {
  return !id.isNull() && typy.locate(QStringLiteral("ID"), id);
}

}  // namespace

void TSStandard::DodajTypyDokumentow(IDataSDokumenty& dane) {
  try {
    db::Dataset& typy = dane.Typy();
    for (const TypPredefiniowany& t : kTypy) {
      const QString kod = QString::fromUtf8(t.kod);
      // Only the type rows are guarded this way. The fields, links and schemes below are added
      // whenever their type can be made current.
      if (!idTypuPredefiniowanego(typy, kod).isNull()) continue;
      typy.append();
      typy.fieldByName("ID").setValue(0);
      typy.fieldByName("KOD").setValue(kod);
      typy.fieldByName("NAZWA").setValue(QString::fromUtf8(t.nazwa));
      typy.fieldByName("OPIS").setValue(QString::fromUtf8(t.opis));
      typy.fieldByName("PRZEPLYW").setValue(QStringLiteral("W"));
      typy.fieldByName("ID_S_POZIOMY").setValue(t.poziom);
      typy.fieldByName("CZY_SAMODZIELNY").setValue(QString::fromLatin1(t.samodzielny));
      typy.fieldByName("CZY_RATY").setValue(QStringLiteral("N"));
      typy.fieldByName("CZY_MENU").setValue(QString::fromLatin1(t.menu));
      typy.fieldByName("ZAANGAZOWANIE").setValue(QString::fromLatin1(t.zaangazowanie));
      typy.post();
    }
    // The refresh lets the lookups below find the IDs of the types just posted.
    typy.refresh();

    const QVariant u = idTypuPredefiniowanego(typy, QStringLiteral("U"));
    const QVariant f = idTypuPredefiniowanego(typy, QStringLiteral("F"));
    const QVariant fu = idTypuPredefiniowanego(typy, QStringLiteral("FU"));
    const QVariant r = idTypuPredefiniowanego(typy, QStringLiteral("R"));
    const QVariant p = idTypuPredefiniowanego(typy, QStringLiteral("P"));
    // The resulting set: U gets three fields; F and R get U as parent; P gets F, FU and R as
    // parents. F, FU and R book 201 against 400, and P books 130 against 201.
    if (przejdzDoTypu(typy, u)) {
      dodajPole(dane, "DATA1", "Data rozpoczęcia", 2);
      dodajPole(dane, "DATA2", "Data zakończenia", 2);
      dodajPole(dane, "TYTUL", "Tytułem", 1);
    }
    if (przejdzDoTypu(typy, f)) {
      dodajPowiazanie(dane, u, f);
      dodajSchemat(dane, "201", "400");
    }
    if (przejdzDoTypu(typy, fu)) dodajSchemat(dane, "201", "400");
    if (przejdzDoTypu(typy, r)) {
      dodajPowiazanie(dane, u, r);
      dodajSchemat(dane, "201", "400");
    }
    if (przejdzDoTypu(typy, p)) {
      dodajPowiazanie(dane, f, p);
      dodajPowiazanie(dane, fu, p);
      dodajPowiazanie(dane, r, p);
      dodajSchemat(dane, "130", "201");
    }
    // Leaves the first type current.
    typy.first();
  } catch (...) {
    // The error is only marked, so no exception leaves this method.
    Util::OznaczBlad(QStringLiteral("TSStandard.DodajTypyDokumentow"));
  }
}
