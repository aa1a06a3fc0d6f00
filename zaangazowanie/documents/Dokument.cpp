/*
 * Reads a commitment document and its details from linked datasets into memory and writes them
 * back. kKolumny drives both steps: each entry's Rodzaj decides how the column is read into
 * wartosci_ or linie_ and whether it is written. Saving runs inside one transaction: the document
 * row is posted first and its ID read back, then the classification lines with their terms, then
 * the sources, then the CPV positions. CreatePoddokument and TAneks::CreateAneks copy a saved
 * document into a new one with a bumped version. TAneks::Zapisz switches off two settings flags
 * while it saves.
 */
#include "zaangazowanie/documents/Dokument.h"

#include <QDateTime>
#include <QScopeGuard>

#include "common/Util.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

// How a column is read and when it is written.
enum class Rodzaj {
  Klucz,         // integer, written when not 0
  Liczba,        // integer, always written
  Tekst,         // written when not empty
  TekstTrim,     // written when its trimmed text is not empty
  Linie,         // a list of lines, written when its trimmed text is not empty
  DataDok,       // today when null, always written
  Wariant,       // null kept, always written
  Kwota,         // currency, written when above 0
  KwotaNiezero,  // currency, written when not 0
  DataPo2000,    // written when later than 1 January 2000
};

// When wczytywana is false, the column is not read from the row. A Wariant column is then held as
// null and written as null. Any other kind stays out of the hash and so is never written. For
// example, NUMER_CRU is missing and reads as an empty text, so it is skipped.
struct Kolumna {
  const char* nazwa;
  Rodzaj rodzaj;
  bool wczytywana = true;
};

// ID is read like every other column but is skipped when writing. It is set only when a new row is
// appended. KWOTA is not listed here; WczytajKwote and ZapiszKwote handle it.
const Kolumna kKolumny[] = {
    {"ID", Rodzaj::Liczba},
    {"ID_PIERWOTNY", Rodzaj::Liczba},
    {"ID_S_DOKUMENTY", Rodzaj::Klucz},
    {"ID_S_PODTYPY", Rodzaj::Klucz},
    {"ID_JB", Rodzaj::Klucz},
    {"ID_KONTRAHENCI", Rodzaj::Klucz},
    {"ID_PARENT", Rodzaj::Klucz},
    {"NUMER", Rodzaj::Tekst},
    {"DATA_DOK", Rodzaj::DataDok},
    {"OPIS", Rodzaj::Linie},
    {"WERSJA", Rodzaj::Liczba},
    {"STATUS", Rodzaj::Liczba},
    {"DATA_OD", Rodzaj::Wariant},
    {"DATA_DO", Rodzaj::Wariant},
    {"WARTOSC", Rodzaj::Kwota},
    {"DATA_WYSTAW", Rodzaj::DataPo2000},
    {"DATA_PLATNOSC", Rodzaj::DataPo2000},
    {"DATA_WPLYN", Rodzaj::DataPo2000},
    {"DATA_ZAPLAC", Rodzaj::DataPo2000},
    {"ID_TRYBPRZETARG", Rodzaj::Klucz},
    {"ID_DECYD", Rodzaj::Klucz},
    {"ID_SCALENIA_CRU", Rodzaj::Wariant, false},
    {"NUMER_CRU", Rodzaj::Tekst, false},
    {"LICZNIK_NUMERU_CRU", Rodzaj::Klucz, false},
    {"PRZEDMIOT_UMOWY_CRU", Rodzaj::Linie},
    {"KWOTA_NETTO_CRU", Rodzaj::KwotaNiezero},
    {"KWOTA_BRUTTO_CRU", Rodzaj::KwotaNiezero},
    {"WSPOLFINANSOWANIE_UE", Rodzaj::Klucz},
    {"UMOWA_NIEJAWNA_CRU", Rodzaj::Klucz},
    {"OPIS_NIEJAWNY", Rodzaj::Klucz},
    {"KONTRAHENT_NIEJAWNY", Rodzaj::Klucz},
    {"PRZEDMIOT_UMOWY_CRU_NIEJAWNY", Rodzaj::Klucz},
    {"MIEJSCE_UMOWY_CRU", Rodzaj::Tekst},
    {"WSPOLFINANSOWANIE_CRU", Rodzaj::Linie},
    {"WSPOLFINANSOWANIE_CRU_NIEJAWNE", Rodzaj::Klucz},
    {"ZMIANA_UMOWY_CRU", Rodzaj::Linie},
    {"KONTRAHENT_NIEJAWNY_NOTA", Rodzaj::Linie},
    {"KWOTY_CRU_NIEJAWNE", Rodzaj::Klucz},
    {"KWOTY_CRU_NIEJAWNE_NOTA", Rodzaj::Linie},
    {"PRZEDMIOT_UMOWY_CRU_NJAW_NOTA", Rodzaj::Linie},
    {"WSPOLFINANSOWANIE_CRU_NJ_NOTA", Rodzaj::Linie},
    {"CRU_WYKONAWCA_OSOBA", Rodzaj::TekstTrim},
    {"CRU_ZAMAWIAJACY_OSOBA", Rodzaj::TekstTrim},
};

// Still null after writing: 0.
const char* const kZeroZamiastNull[] = {"ID", "ID_PIERWOTNY", "ID_S_DOKUMENTY", "ID_JB", "WERSJA",
                                        "WSPOLFINANSOWANIE_UE", "UMOWA_NIEJAWNA_CRU", "OPIS_NIEJAWNY",
                                        "KONTRAHENT_NIEJAWNY", "PRZEDMIOT_UMOWY_CRU_NIEJAWNY",
                                        "WSPOLFINANSOWANIE_CRU_NIEJAWNE", "KWOTY_CRU_NIEJAWNE"};

// Turns CRLF into LF and drops one trailing newline, so "a\r\nb\r\n" becomes ["a","b"]. ZLinii
// then rebuilds exactly that text. An empty text gives an empty list.
QStringList NaLinie(const QString& tekst) {
  if (tekst.isEmpty()) return {};
  QString t = tekst;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
  return t.split(QLatin1Char('\n'));
}

// Each line, the last one included, ends with CRLF, so an empty list gives an empty text.
QString ZLinii(const QStringList& linie) {
  QString t;
  for (const QString& l : linie) t += l + QStringLiteral("\r\n");
  return t;
}

db::Field& Pole(db::Dataset& d, const char* nazwa) { return d.fieldByName(QLatin1String(nazwa)); }

qint64 Calkowita(const db::Field& f) { return f.isNull() ? 0 : f.asLargeInt(); }

// The wait box of a long step, closed on every way out.
struct Czekaj {
  // The box is shown in the constructor and closed in the destructor, so an exception inside the
  // step still closes it.
  Czekaj(const QString& tekst, int maksimum) {
    DlgBox::PokazCzekaj(tekst, QStringLiteral("Proszę czekać"), 400, 200);
    DlgBox::UstawKrokiCzekaj(maksimum);
  }
  ~Czekaj() { DlgBox::ZamknijCzekaj(); }
  Czekaj(const Czekaj&) = delete;
  Czekaj& operator=(const Czekaj&) = delete;
};

}  // namespace

TPole::TPole(const db::Field& pole) : Nazwa(pole.name()), Wartosc(pole.value()) {}

void TPole::Zapisz(db::Field& pole) const {
  if (pole.name() == Nazwa) pole.setValue(Wartosc);
}

// Reads whichever term and line rows are current, so the caller positions both datasets first. A
// null term date becomes today, and a null amount becomes 0.
TPozycjaDekretacji::TPozycjaDekretacji(db::Dataset& terminy, db::Dataset& dekretacje) {
  if (terminy.isEmpty() || dekretacje.isEmpty()) return;
  const db::Field& termin = Pole(terminy, "TERMIN");
  Termin = termin.isNull() ? QDate::currentDate() : termin.asDate();
  KluczWczytany = Calkowita(Pole(dekretacje, "ID"));
  Zadanie = Calkowita(Pole(dekretacje, "ID_ZADANIA"));
  DZIAL = Pole(dekretacje, "DZIAL").asString();
  ROZDZIAL = Pole(dekretacje, "ROZDZIAL").asString();
  PAR = Pole(dekretacje, "PAR").asString();
  PAR4 = Pole(dekretacje, "PAR4").asString();
  Kwota = Pole(dekretacje, "KWOTA").isNull() ? 0 : Pole(dekretacje, "KWOTA").asFloat();
}

// A line is added to the term with the same date if one exists, by raising its amount (100 already
// there plus a line of 50 gives 150). Otherwise a new term with ID 0 is appended. Posting,
// refreshing and locating again puts the dataset on the stored term so its ID can be read. The
// ID_DOKUMENTY check then moves an existing term over to this document.
void TPozycjaDekretacji::Zapisz(db::Dataset& terminy, db::Dataset& dekretacje, qint64 idDokumentu) {
  const Currency kwota = Currency::fromDouble(Kwota);
  if (terminy.locate(QStringLiteral("TERMIN"), Termin)) {
    terminy.edit();
    const db::Field& k = Pole(terminy, "KWOTA");
    Pole(terminy, "KWOTA").setValue((Currency::fromDouble(k.isNull() ? 0 : k.asFloat()) + kwota).toDouble());
  } else {
    terminy.append();
    Pole(terminy, "ID").setValue(0);
    Pole(terminy, "ID_DOKUMENTY").setValue(qlonglong(idDokumentu));
    Pole(terminy, "TERMIN").setValue(Termin);
    Pole(terminy, "KWOTA").setValue(kwota.toDouble());
  }
  terminy.post();
  terminy.refresh();
  if (!terminy.locate(QStringLiteral("TERMIN"), Termin))
    throw AppError(QStringLiteral("Nie znaleziono terminu ") + Termin.toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral("."));
  if (Calkowita(Pole(terminy, "ID_DOKUMENTY")) != idDokumentu) {
    terminy.edit();
    Pole(terminy, "ID_DOKUMENTY").setValue(qlonglong(idDokumentu));
    terminy.post();
    terminy.locate(QStringLiteral("TERMIN"), Termin);
  }
  db::Connection* polaczenie = nullptr;
  // The generator needs a connection, and the only way to get one here is from a dataset backed by
  // db::SqlQuery. Any other dataset throws.
  if (auto* q = dynamic_cast<db::SqlQuery*>(&dekretacje)) polaczenie = &q->connection();
  if (!polaczenie) throw AppError(QStringLiteral("Brak połączenia z bazą danych dekretacji."));
  // KluczNowy is kept so that ZapiszWiersze can attach this line's sources to the new key.
  KluczNowy = Util::NastepnaWartoscGeneratora(*polaczenie, QStringLiteral("GEN_KX"));
  dekretacje.append();
  Pole(dekretacje, "ID").setValue(qlonglong(KluczNowy));
  Pole(dekretacje, "ID_TERMINY").setValue(Pole(terminy, "ID").value());
  Pole(dekretacje, "ID_ZADANIA").setValue(qlonglong(Zadanie));
  Pole(dekretacje, "DZIAL").setValue(DZIAL);
  Pole(dekretacje, "ROZDZIAL").setValue(ROZDZIAL);
  Pole(dekretacje, "PAR").setValue(PAR);
  Pole(dekretacje, "PAR4").setValue(PAR4);
  Pole(dekretacje, "KWOTA").setValue(kwota.toDouble());
  dekretacje.post();
}

// KluczDekretacji is later compared with TPozycjaDekretacji::KluczWczytany to find the line a
// source belongs to.
TPozycjaZrodla::TPozycjaZrodla(db::Dataset& zrodla) {
  if (zrodla.isEmpty()) return;
  Klucz = Calkowita(Pole(zrodla, "ID"));
  KluczDekretacji = Calkowita(Pole(zrodla, "ID_DEKRETACJA"));
  Zrodlo = Calkowita(Pole(zrodla, "ID_ZR_FIN"));
  Kwota = Pole(zrodla, "KWOTA").isNull() ? 0 : Pole(zrodla, "KWOTA").asFloat();
}

// Klucz is written as held. Copies made for an annex carry 0.
void TPozycjaZrodla::Zapisz(db::Dataset& zrodla, qint64 idDekretacji) const {
  zrodla.append();
  Pole(zrodla, "ID").setValue(qlonglong(Klucz));
  Pole(zrodla, "ID_DEKRETACJA").setValue(qlonglong(idDekretacji));
  Pole(zrodla, "ID_ZR_FIN").setValue(qlonglong(Zrodlo));
  Pole(zrodla, "KWOTA").setValue(Currency::fromDouble(Kwota).toDouble());
  zrodla.post();
}

// The copy takes every value but gets ID 0. A null pointer gives an empty position, also with ID
// 0.
TPozycjaCPV::TPozycjaCPV(const TPozycjaCPV* pozycja) {
  Kopiuj(pozycja);
  ID = 0;
}

void TPozycjaCPV::Kopiuj(const TPozycjaCPV* pozycja) {
  if (!pozycja) return;
  ID = pozycja->ID;
  ID_DOKUMENT = pozycja->ID_DOKUMENT;
  ID_S_CPV = pozycja->ID_S_CPV;
  KWOTA_NETTO = pozycja->KWOTA_NETTO;
  OPIS = pozycja->OPIS;
  KATEGORIA = pozycja->KATEGORIA;
}

// An empty dataset leaves every member unchanged. A null net amount becomes an empty Currency.
void TPozycjaCPV::Wczytaj(db::Dataset& cpv) {
  if (cpv.isEmpty()) return;
  ID = Calkowita(Pole(cpv, "ID"));
  ID_DOKUMENT = Calkowita(Pole(cpv, "ID_DOKUMENT"));
  ID_S_CPV = Calkowita(Pole(cpv, "ID_S_CPV"));
  KWOTA_NETTO = Pole(cpv, "KWOTA_NETTO").isNull() ? Currency() : Pole(cpv, "KWOTA_NETTO").asCurrency();
  OPIS = NaLinie(Pole(cpv, "OPIS").asString());
  KATEGORIA = Pole(cpv, "KATEGORIA").asInteger();
}

void TPozycjaCPV::Zapisz(db::Dataset& cpv, qint64 idDokumentu) const {
  cpv.append();
  Pole(cpv, "ID").setValue(qlonglong(ID));
  Pole(cpv, "ID_DOKUMENT").setValue(qlonglong(idDokumentu));
  Pole(cpv, "ID_S_CPV").setValue(qlonglong(ID_S_CPV));
  Pole(cpv, "KWOTA_NETTO").setValue(QVariant::fromValue(KWOTA_NETTO));
  Pole(cpv, "OPIS").setValue(ZLinii(OPIS));
  Pole(cpv, "KATEGORIA").setValue(KATEGORIA);
  cpv.post();
}

TDokument::TDokument(const TZbioryDokumentu& zbiory) { Wczytaj(zbiory); }

// Any exception, including the empty-list check, is passed to Util::OznaczBlad.
void TDokument::Wczytaj(const TZbioryDokumentu& zbiory) {
  try {
    db::Dataset& d = zbiory.dokumenty;
    if (d.isEmpty()) throw AppError(QStringLiteral("Lista dokumentów jest pusta."));
    for (const Kolumna& k : kKolumny) {
      const QString nazwa = QLatin1String(k.nazwa);
      if (!k.wczytywana) {
        if (k.rodzaj == Rodzaj::Wariant) wartosci_.insert(nazwa, QVariant());
        continue;
      }
      if (nazwa == QLatin1String("KWOTA")) continue;
      const db::Field& f = d.fieldByName(nazwa);
      switch (k.rodzaj) {
        case Rodzaj::Linie: linie_.insert(nazwa, NaLinie(f.asString())); break;
        // A null document date becomes today, so the document is always saved with a date.
        case Rodzaj::DataDok: wartosci_.insert(nazwa, f.isNull() ? QDate::currentDate() : f.asDate()); break;
        case Rodzaj::Wariant: wartosci_.insert(nazwa, f.value()); break;
        case Rodzaj::Kwota:
        case Rodzaj::KwotaNiezero:
          wartosci_.insert(nazwa, QVariant::fromValue(f.isNull() ? Currency() : Currency::fromDouble(f.asFloat())));
          break;
        case Rodzaj::Tekst:
        case Rodzaj::TekstTrim: wartosci_.insert(nazwa, f.isNull() ? QString() : f.asString()); break;
        default:
          // Klucz, Liczba and DataPo2000 columns are held only when not null. An absent one reads
          // back as an invalid QVariant: 0 for a key, which is then not written, and an invalid
          // date, which is also not written.
          if (!f.isNull()) wartosci_.insert(nazwa, f.value());
          break;
      }
    }
    WczytajKwote(d);
    Pola.clear();
    // One TPole is made per field of the current custom-field record, and only when that dataset
    // was given, is open and has a row.
    if (zbiory.pola && zbiory.pola->isActive() && !zbiory.pola->isEmpty()) {
      Czekaj czekaj(QStringLiteral("Wczytywanie dodatkowych informacji o dokumencie..."), zbiory.pola->fieldCount());
      for (int i = 0; i < zbiory.pola->fieldCount(); ++i) {
        Pola.push_back(std::make_shared<TPole>(zbiory.pola->field(i)));
        DlgBox::KrokCzekaj();
      }
    }
    db::Dataset& t = zbiory.terminy;
    db::Dataset& dk = zbiory.dekretacje;
    // With fewer than two terms the progress counts lines, so 1 term with 5 lines gives 5 steps.
    // With more terms it counts terms, so 3 terms give 3 steps.
    const bool jedenTermin = t.recordCount() < 2;
    Czekaj czekaj(QStringLiteral("Wczytywanie dekretacji..."), jedenTermin ? dk.recordCount() : t.recordCount());
    // The lines follow the current term and the sources follow the current line. Refreshing zrodla
    // inside the loop makes it show the sources of each line in turn.
    for (t.first(); !t.eof(); t.next()) {
      for (dk.first(); !dk.eof(); dk.next()) {
        Dekretacje.push_back(std::make_shared<TPozycjaDekretacji>(t, dk));
        zbiory.zrodla.refresh();
        for (zbiory.zrodla.first(); !zbiory.zrodla.eof(); zbiory.zrodla.next())
          Zrodla.push_back(std::make_shared<TPozycjaZrodla>(zbiory.zrodla));
        if (jedenTermin) DlgBox::KrokCzekaj();
      }
      if (!jedenTermin) DlgBox::KrokCzekaj();
    }
    PozycjeCPV.clear();
    for (zbiory.cpv.first(); !zbiory.cpv.eof(); zbiory.cpv.next())
      PozycjeCPV.push_back(std::make_unique<TPozycjaCPV>(zbiory.cpv));
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokument.Wczytaj"));
  }
}

// The raw value of KWOTA is kept as it is and written back unchanged by ZapiszKwote.
void TDokument::WczytajKwote(db::Dataset& dokumenty) { wartosci_.insert(QStringLiteral("KWOTA"), dokumenty.fieldByName(QStringLiteral("KWOTA")).value()); }

void TDokument::ZapiszKwote(db::Dataset& dokumenty) const {
  dokumenty.fieldByName(QStringLiteral("KWOTA")).setValue(wartosci_.value(QStringLiteral("KWOTA")));
}

// A saved document is found by its ID. An unsaved one (ID 0) is found by five columns, with a zero
// contractor or parent key passed as null so it matches a null column.
bool TDokument::Znajdz(db::Dataset& dokumenty) const {
  if (ID() != 0) return dokumenty.locate(QStringLiteral("ID"), qlonglong(ID()));
  const auto kluczLubNull = [this](const char* k) {
    const qint64 v = Wartosc(QLatin1String(k)).toLongLong();
    return v == 0 ? QVariant() : QVariant(qlonglong(v));
  };
  return dokumenty.locate(QStringLiteral("ID_JB;DATA_DOK;NUMER;ID_KONTRAHENCI;ID_PARENT"),
                          {Wartosc(QStringLiteral("ID_JB")), Wartosc(QStringLiteral("DATA_DOK")),
                           Wartosc(QStringLiteral("NUMER")), kluczLubNull("ID_KONTRAHENCI"), kluczLubNull("ID_PARENT")});
}

// Only fields that pola has under the same name are written; any other held value is ignored.
void TDokument::ZapiszPola(db::Dataset& pola) const {
  pola.append();
  for (const auto& p : Pola)
    if (db::Field* f = pola.findField(p->Nazwa)) p->Zapisz(*f);
  pola.post();
}

void TDokument::Zapisz(const TZbioryDokumentu& zbiory) {
  try {
    auto* q = dynamic_cast<db::SqlQuery*>(&zbiory.dokumenty);
    // The transaction needs the connection of the documents query, so a dataset not backed by
    // db::SqlQuery fails at once.
    if (!q) throw AppError(QStringLiteral("Brak połączenia z bazą danych dokumentów."));
    // what was written before a failure must not stay behind
    try {
      Rejestr::JednaTransakcja(q->connection(), [&] { ZapiszWiersze(zbiory); });
    } catch (...) {
      // After a failure, each dataset drops its pending edit and re-reads. Errors in this cleanup
      // are swallowed so the first error is the one rethrown.
      for (db::Dataset* d : {&zbiory.cpv, &zbiory.zrodla, &zbiory.dekretacje, &zbiory.terminy, &zbiory.dokumenty}) {
        try {
          if (d->isEditing()) d->cancel();
          if (d->isActive()) d->refresh();
        } catch (...) {
        }
      }
      throw;
    }
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokument.Zapisz"));
  }
}

// An existing row is edited. For a new document the row is appended with the held ID, which is 0
// for a copy.
void TDokument::ZapiszWiersze(const TZbioryDokumentu& zbiory) {
  db::Dataset& d = zbiory.dokumenty;
  if (Znajdz(d)) {
    d.edit();
  } else {
    d.append();
    d.fieldByName(QStringLiteral("ID")).setValue(qlonglong(ID()));
  }
  const QDate rok2000(2000, 1, 1);
  for (const Kolumna& k : kKolumny) {
    const QString nazwa = QLatin1String(k.nazwa);
    if (nazwa == QLatin1String("ID")) continue;
    db::Field& f = d.fieldByName(nazwa);
    const QVariant v = wartosci_.value(nazwa);
    switch (k.rodzaj) {
      case Rodzaj::Klucz:
        if (v.toLongLong() != 0) f.setValue(v);
        break;
      case Rodzaj::Liczba:
      case Rodzaj::DataDok:
      case Rodzaj::Wariant: f.setValue(v); break;
      case Rodzaj::Tekst:
        if (!v.toString().isEmpty()) f.setValue(v.toString());
        break;
      case Rodzaj::TekstTrim:
        if (!v.toString().trimmed().isEmpty()) f.setValue(v.toString());
        break;
      case Rodzaj::Linie: {
        const QString tekst = ZLinii(linie_.value(nazwa));
        if (!tekst.trimmed().isEmpty()) f.setValue(tekst);
        break;
      }
      case Rodzaj::Kwota:
        // Kwota is written as a double and only when above 0. KwotaNiezero is written as a
        // Currency whenever it is not 0, negative values included.
        if (v.value<Currency>() > Currency()) f.setValue(v.value<Currency>().toDouble());
        break;
      case Rodzaj::KwotaNiezero:
        if (v.value<Currency>() != Currency()) f.setValue(QVariant::fromValue(v.value<Currency>()));
        break;
      case Rodzaj::DataPo2000:
        // A date must be strictly later than 2000-01-01, so that day itself and an invalid date
        // are not written.
        if (v.toDate() > rok2000) f.setValue(v);
        break;
    }
  }
  ZapiszKwote(d);
  // Runs after all columns are written, so a new document with no type key stores 0 in
  // ID_S_DOKUMENTY, not null.
  for (const char* k : kZeroZamiastNull)
    if (d.fieldByName(QLatin1String(k)).isNull()) d.fieldByName(QLatin1String(k)).setValue(0);
  try {
    d.post();
  } catch (...) {
    // Cancelling before rethrowing keeps the dataset from being left in insert or edit state.
    try {
      d.cancel();
    } catch (...) {
    }
    throw;
  }
  // For a new document ID() is still 0, so Znajdz looks the row up by its five columns, and the ID
  // is read back from the stored row.
  d.first();
  d.refresh();
  if (Znajdz(d) && ID() == 0) wartosci_.insert(QStringLiteral("ID"), d.fieldByName(QStringLiteral("ID")).value());
  const qint64 klucz = ID();
  // The terms and lines are re-read so they follow the document row before the details are
  // written.
  zbiory.terminy.refresh();
  zbiory.dekretacje.refresh();
  {
    Czekaj czekaj(QStringLiteral("Zapisywanie dekretacji..."), int(Dekretacje.size()));
    for (const auto& p : Dekretacje) {
      p->Zapisz(zbiory.terminy, zbiory.dekretacje, klucz);
      for (const auto& z : Zrodla)
        if (z->KluczDekretacji == p->KluczWczytany) z->Zapisz(zbiory.zrodla, p->KluczNowy);
      DlgBox::KrokCzekaj();
    }
  }
  for (const auto& c : PozycjeCPV) c->Zapisz(zbiory.cpv, klucz);
  // Leaves the documents dataset positioned on the saved document.
  d.first();
  d.refresh();
  Znajdz(d);
}

// Each copy has ID 0, so the positions are written as new rows.
void TDokument::KopiujPozycjeCPV(const TDokument& zrodlo) {
  for (const auto& c : zrodlo.PozycjeCPV) PozycjeCPV.push_back(std::make_unique<TPozycjaCPV>(c.get()));
}

// The copy gets ID 0, ID_PIERWOTNY 0 and the next version, and its number has the version
// appended: NUMER "Z-5" with WERSJA 1 gives WERSJA 2 and NUMER "Z-5/2".
std::unique_ptr<TDokument> TDokument::CreatePoddokument(const TDokument& zrodlo) {
  try {
    if (zrodlo.ID() == 0) throw AppError(QStringLiteral("Dane dokumentu pierwotnego nie zostały zapisane w bazie."));
    std::unique_ptr<TDokument> d(new TDokument());
    d->KopiujWartosci(zrodlo);
    d->wartosci_.insert(QStringLiteral("ID"), 0);
    d->wartosci_.insert(QStringLiteral("ID_PIERWOTNY"), 0);
    const int wersja = zrodlo.Wartosc(QStringLiteral("WERSJA")).toInt() + 1;
    d->wartosci_.insert(QStringLiteral("WERSJA"), wersja);
    d->wartosci_.insert(QStringLiteral("NUMER"),
                        zrodlo.Wartosc(QStringLiteral("NUMER")).toString() + QLatin1Char('/') + QString::number(wersja));
    d->wartosci_.insert(QStringLiteral("DATA_DOK"), QDate::currentDate());
    d->wartosci_.insert(QStringLiteral("STATUS"), 0);
    d->wartosci_.insert(QStringLiteral("DATA_ZAPLAC"), QDateTime::currentDateTime());
    // Removed keys are not written. DATA_WYSTAW and DATA_WPLYN become invalid dates, and NUMER_CRU
    // becomes an empty text. DATA_OD, DATA_DO and ID_SCALENIA_CRU are put back as null so they are
    // written as null.
    for (const char* k : {"DATA_OD", "DATA_DO", "DATA_WYSTAW", "DATA_WPLYN", "ID_SCALENIA_CRU", "NUMER_CRU",
                          "LICZNIK_NUMERU_CRU"})
      d->wartosci_.remove(QLatin1String(k));
    d->wartosci_.insert(QStringLiteral("DATA_OD"), QVariant());
    d->wartosci_.insert(QStringLiteral("DATA_DO"), QVariant());
    d->wartosci_.insert(QStringLiteral("ID_SCALENIA_CRU"), QVariant());
    // A zero CRU amount is not written, so the new row keeps these columns empty.
    d->wartosci_.insert(QStringLiteral("KWOTA_NETTO_CRU"), QVariant::fromValue(Currency()));
    d->wartosci_.insert(QStringLiteral("KWOTA_BRUTTO_CRU"), QVariant::fromValue(Currency()));
    d->Pola = zrodlo.Pola;
    d->Dekretacje = zrodlo.Dekretacje;
    // the items are shared: the source sees the new dates too
    for (const auto& p : d->Dekretacje) p->Termin = QDate::currentDate();
    // Sources are not copied, so a sub-document is written without financing sources.
    d->KopiujPozycjeCPV(zrodlo);
    return d;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokument.CreatePoddokument"));
  }
}

// Unlike a sub-document, ID_PIERWOTNY, the dates and the CRU amounts are kept, and the sources are
// copied.
std::unique_ptr<TAneks> TAneks::CreateAneks(const TDokument& zrodlo) {
  try {
    if (zrodlo.ID() == 0) throw AppError(QStringLiteral("Dane dokumentu pierwotnego nie zostały zapisane w bazie."));
    std::unique_ptr<TAneks> d(new TAneks());
    d->KopiujWartosci(zrodlo);
    d->wartosci_.insert(QStringLiteral("ID"), 0);
    const int wersja = zrodlo.Wartosc(QStringLiteral("WERSJA")).toInt() + 1;
    d->wartosci_.insert(QStringLiteral("WERSJA"), wersja);
    d->wartosci_.insert(QStringLiteral("NUMER"),
                        zrodlo.Wartosc(QStringLiteral("NUMER")).toString() + QLatin1Char('/') + QString::number(wersja));
    const QDate data = zrodlo.Wartosc(QStringLiteral("DATA_DOK")).toDate();
    // A source dated in an earlier year gets 31 December of that year. A source from this year, or
    // one with an invalid date, gets today.
    d->wartosci_.insert(QStringLiteral("DATA_DOK"), data.isValid() && data.year() < QDate::currentDate().year()
                                                        ? QDate(data.year(), 12, 31)
                                                        : QDate::currentDate());
    d->wartosci_.insert(QStringLiteral("STATUS"), 0);
    d->wartosci_.insert(QStringLiteral("ID_SCALENIA_CRU"), QVariant());
    d->wartosci_.remove(QStringLiteral("NUMER_CRU"));
    d->wartosci_.remove(QStringLiteral("LICZNIK_NUMERU_CRU"));
    d->Pola = zrodlo.Pola;
    d->Dekretacje = zrodlo.Dekretacje;
    d->Zrodla = zrodlo.Zrodla;
    // The sources are shared pointers, so zeroing their keys also zeroes them in the source
    // document.
    for (const auto& z : d->Zrodla) z->Klucz = 0;
    d->KopiujPozycjeCPV(zrodlo);
    return d;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TAneks.CreateAneks"));
  }
}

void TAneks::Zapisz(const TZbioryDokumentu& zbiory) {
  // the plan checks that posting would start do not run while an annex is written
  TUstawienia* u = Ustawienia();
  // The flags are saved so the scope guard can restore them on every way out, exceptions included.
  // A null Ustawienia() is allowed and leaves both flags untouched.
  const bool zaPPln = u ? u->ZaPPln : false, zaPPD = u ? u->ZaPPD : false;
  const auto przywroc = qScopeGuard([u, zaPPln, zaPPD] {
    if (u) {
      u->ZaPPln = zaPPln;
      u->ZaPPD = zaPPD;
    }
  });
  if (u) u->ZaPPln = u->ZaPPD = false;
  TDokument::Zapisz(zbiory);
}
