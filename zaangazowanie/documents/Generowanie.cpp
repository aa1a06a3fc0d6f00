/*
 * Builds a document's commitment and booking rows in FK_KSIEGOWANIA from its decree lines, and
 * copies lines of the superior plan into the document's decree. Commitment rows are the ones with
 * a Wn or Ma account missing, and bookings are the ones with both. Each generator deletes its own
 * kind and then calls Zapisz once per decree line, all inside one Rejestr::JednaTransakcja. Errors
 * are caught and marked with Util::OznaczBlad, so the generators answer false instead of throwing.
 * The copying operations work on the current rows of Wyzej, Terminy and QueryDekretacja, so those
 * must be positioned first.
 */
#include "zaangazowanie/documents/Generowanie.h"

#include <QDate>
#include <QGuiApplication>
#include <QSet>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/dictionaries/KlasB.h"
#include "zaangazowanie/dictionaries/PlanKont.h"
#include "zaangazowanie/documents/Dokumenty.h"
#include "zaangazowanie/documents/Ksiegowanie.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/Ustawienia.h"

// "+ 0" on the keys joined: a document's terms and lines are reached from the document, never by
// walking every line of the register.
namespace {

const QString kBrakTypuGenerowania = QStringLiteral("Typ bieżącego dokumentu nie istnieje w bazie.");
const QString kBladTypuGenerowania = QStringLiteral("Błąd typu dokumentu");
const QString kBrakUprawnienGenerowania = QStringLiteral("Brak uprawnień do zmiany zaangażowania i księgowań dokumentu.");

// Codes and classification values are trimmed before they are compared or collected, so a value
// with trailing spaces still matches "Wn", "Ma" or a dictionary entry.
QString tekstGen(const QVariant& v) { return v.toString().trimmed(); }

// The header values the generators need. typ stays a QVariant so that a null type and type 0 can
// be reported separately.
struct DokumentGenerowania {
  qint64 jb = 0;
  qint64 kontrahent = 0;
  QDate data;
  QVariant typ;
};

// Throws AppError when no row has this ID. Every caller catches it and only marks the error.
DokumentGenerowania czytajDokument(db::Connection& c, qint64 id) {
  db::Statement st(c, QStringLiteral("select ID_JB, ID_KONTRAHENCI, DATA_DOK, ID_S_DOKUMENTY from FK_DOKUMENTY where ID = :ID"));
  st.setParam(QStringLiteral("ID"), id);
  st.execute();
  if (!st.next())
    throw AppError(QStringLiteral("Brak bieżącego rekordu w tabeli dokumentów w trakcie generowania zaangażowania."));
  DokumentGenerowania d{st.value(0).toLongLong(), st.value(1).toLongLong(), st.value(2).toDate(), st.value(3)};
  st.close();
  return d;
}

// The decree lines of the document, term by term in date order.
struct LiniaGenerowania {
  // The year of the term's date, not of the document. It is compared with the document's year to
  // choose the account code.
  int rok;
  QString dzial, rozdzial, par, par4;
  // 0 for a line without a task, from the coalesce in the query.
  qint64 zadanie;
  QVariant kwota;
};

std::vector<LiniaGenerowania> linieGenerowania(db::Connection& c, qint64 id) {
  // An inner join, so a term with no decree lines yields nothing. The extra keys t.ID and dk.ID
  // keep the order fixed when two terms share a date.
  db::Statement st(c, QStringLiteral("select extract(year from t.TERMIN), dk.DZIAL, dk.ROZDZIAL, dk.PAR, dk.PAR4, "
                                     "coalesce(dk.ID_ZADANIA, 0), dk.KWOTA from FK_TERMINY t join FK_DEKRETACJA dk on "
                                     "dk.ID_TERMINY = t.ID + 0 where t.ID_DOKUMENTY = :ID order by t.TERMIN, t.ID, dk.ID"));
  st.setParam(QStringLiteral("ID"), id);
  st.execute();
  std::vector<LiniaGenerowania> w;
  while (st.next())
    w.push_back({st.value(0).toInt(), tekstGen(st.value(1)), tekstGen(st.value(2)), tekstGen(st.value(3)), tekstGen(st.value(4)),
                 st.value(5).toLongLong(), st.value(6)});
  st.close();
  return w;
}

}  // namespace

namespace Generowanie {

// Removes only commitment rows, the ones with a Wn or Ma account missing, and keeps full bookings.
// Write rights on the document's unit are checked first. Every failure, including a missing
// document, is only marked, so the caller gets no result.
void UsunZaangazowanie(db::Connection& polaczenie, qint64 idDokumentu) {
  try {
    const DokumentGenerowania d = czytajDokument(polaczenie, idDokumentu);
    KontaZaangazowania::SprawdzZapis(d.jb, kBrakUprawnienGenerowania);
    polaczenie.execute(QStringLiteral("delete from FK_KSIEGOWANIA where ID_DOKUMENTY = :ID and (ID_KONTA_WN is null or "
                                      "ID_KONTA_MA is null)"),
                       {{QStringLiteral("ID"), idDokumentu}});
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.UsunZaangazowanieDokumentu"));
  }
}

bool GenerujZaangazowanie(db::Connection& polaczenie, qint64 idDokumentu) {
  bool wynik = false;
  try {
    const DokumentGenerowania d = czytajDokument(polaczenie, idDokumentu);
    // A null type and a type of 0 get different messages. Both are thrown and then marked by the
    // catch below.
    if (d.typ.isNull())
      throw AppError(QStringLiteral("Brak bieżącego rekordu w tabeli dokumentów w trakcie generowania zaangażowania."));
    if (d.typ.toLongLong() == 0)
      throw AppError(QStringLiteral("Wartość typu dokumentu w tabeli dokumentów została nieokreślona w trakcie generowania "
                                    "zaangażowania."));
    db::Statement typ(polaczenie, QStringLiteral("select ZAANGAZOWANIE from FK_S_DOKUMENTY where ID = :ID"));
    typ.setParam(QStringLiteral("ID"), d.typ);
    typ.execute();
    // A type that is not in the dictionary shows a box and returns false without marking an error.
    if (!typ.next()) {
      DlgBox::Komunikat(kBrakTypuGenerowania, kBladTypuGenerowania, DlgBox::OK, 1, 0);
      return false;
    }
    const QString strona = tekstGen(typ.value(0));
    typ.close();
    // The type's ZAANGAZOWANIE column names the side. Anything else, including an empty value,
    // returns false with no message, and the old commitment rows stay.
    const bool wn = strona == QLatin1String("Wn"), ma = strona == QLatin1String("Ma");
    if (!wn && !ma) return false;
    // Rights are checked only after the type checks, so type problems are reported even to a user
    // who may not write.
    KontaZaangazowania::SprawdzZapis(d.jb, kBrakUprawnienGenerowania);

    const TUstawienia* u = Ustawienia();
    // Without settings there is no EU digit text and the current date is used.
    const QString cyfryUE = u ? u->CzwartaCyfraParagrafuUE : QString();
    // The commitment date is the document date only when the setting asks for it; otherwise it is
    // the day of generation.
    const QDate data = u && u->DataZaangazowaniaZDatyDokumentu ? d.data : QDate::currentDate();
    // The old commitment rows are deleted and the new ones written in the same transaction, so
    // they are committed together.
    Rejestr::JednaTransakcja(polaczenie, [&] {
      UsunZaangazowanie(polaczenie, idDokumentu);
      KontaZaangazowania::TZapisKsiegowan zapis(polaczenie, idDokumentu);
      for (const LiniaGenerowania& l : linieGenerowania(polaczenie, idDokumentu)) {
        // The third argument is true when the term falls in a later year than the document's date.
        // For example, a document of year Y with a term in year Y+1 gets the next-years code.
        const QString kod = KontaZaangazowania::KodKonta(l.par4, cyfryUE, l.rok > d.data.year());
        const qint64 konto = KontaZaangazowania::KontoWymagane(polaczenie, d.jb, l.dzial, l.rozdzial, l.par, l.par4,
                                                               l.zadanie, d.kontrahent, kod);
        // Only the type's side gets the account and the other side gets 0. For example, with a
        // "Ma" type each line is written as Zapisz(0, konto, …).
        zapis.Zapisz(wn ? konto : 0, ma ? konto : 0, data, l.kwota, l.rok);
      }
    });
    // Only reached when the whole transaction returned, so every early return and every caught
    // error leaves false.
    wynik = true;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.GenerujZaangazowanie"));
  }
  return wynik;
}

bool GenerujKsiegowanie(db::Connection& polaczenie, qint64 idDokumentu) {
  bool wynik = false;
  try {
    const DokumentGenerowania d = czytajDokument(polaczenie, idDokumentu);
    // A null type counts zero rows and gets the same message as an unknown type.
    if (polaczenie.value(QStringLiteral("select count(*) from FK_S_DOKUMENTY where ID = :ID"), {{QStringLiteral("ID"), d.typ}})
            .toInt() == 0) {
      DlgBox::Komunikat(kBrakTypuGenerowania, kBladTypuGenerowania, DlgBox::OK, 1, 0);
      return false;
    }
    // the type's first scheme, as its list shows it first
    db::Statement typ(polaczenie, QStringLiteral("select first 1 KONTO_WN, KONTO_MA from FK_SCHEMATY_KSIEGOWANIA where "
                                                 "ID_S_DOKUMENTY = :ID and (coalesce(trim(KONTO_WN), '') <> '' or "
                                                 "coalesce(trim(KONTO_MA), '') <> '') order by ID"));
    typ.setParam(QStringLiteral("ID"), d.typ);
    typ.execute();
    const bool jest = typ.next();
    const QString kodWn = jest ? tekstGen(typ.value(0)) : QString(), kodMa = jest ? tekstGen(typ.value(1)) : QString();
    typ.close();
    // This also covers a type with no qualifying scheme, since jest is then false and both codes
    // are empty.
    if (kodWn.isEmpty() && kodMa.isEmpty()) {
      DlgBox::Komunikat(QStringLiteral("Dla bieżącego typu dokumentu nie został określony schemat księgowania."),
                        QStringLiteral("Brak schematu księgowania"), DlgBox::OK, 0, 0);
      return false;
    }
    // Rights are checked only after the type and scheme checks, as in the commitment generator.
    KontaZaangazowania::SprawdzZapis(d.jb, kBrakUprawnienGenerowania);
    Rejestr::JednaTransakcja(polaczenie, [&] {
      // Only full bookings are deleted here, so the commitment rows survive a regeneration of
      // bookings.
      polaczenie.execute(QStringLiteral("delete from FK_KSIEGOWANIA where ID_DOKUMENTY = :ID and ID_KONTA_WN is not null "
                                        "and ID_KONTA_MA is not null"),
                         {{QStringLiteral("ID"), idDokumentu}});
      KontaZaangazowania::TZapisKsiegowan zapis(polaczenie, idDokumentu);
      for (const LiniaGenerowania& l : linieGenerowania(polaczenie, idDokumentu)) {
        // An empty scheme code gives 0 for that side instead of looking up an account. For
        // example, a scheme with only KONTO_WN writes Ma as 0.
        const auto konto = [&](const QString& kod) -> qint64 {
          if (kod.isEmpty()) return 0;
          return KontaZaangazowania::KontoWymagane(polaczenie, d.jb, l.dzial, l.rozdzial, l.par, l.par4, l.zadanie,
                                                   d.kontrahent, kod);
        };
        // the year of the term, as the commitment rows have it: the bookings list shows them
        zapis.Zapisz(konto(kodWn), konto(kodMa), QDate::currentDate(), l.kwota, l.rok);
      }
    });
    wynik = true;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.GenerujKsiegowanie"));
  }
  return wynik;
}

// Adds classification accounts under the plan accounts 983, 984, 998 and 999 for the
// classifications the document's decree uses. With drzewo they are built as a structure from
// filtered dictionaries; otherwise they are built linearly from the rows. A document with no
// decree lines returns before the plan is opened.
void UtworzKontaKlasyfikacji(db::Connection& polaczenie, qint64 idDokumentu, bool drzewo) {
  try {
    const DokumentGenerowania d = czytajDokument(polaczenie, idDokumentu);
    KontaZaangazowania::SprawdzZapis(d.jb, kBrakUprawnienGenerowania);
    // the document's classifications with the task code of its date
    db::ReadOnlySqlQuery wiersze(polaczenie);
    // KOD_Z comes from the task history entry valid on the document date with ID_UCHWALY >= 0,
    // taking the highest ID_ZHIST. It is null when no entry fits.
    wiersze.setSql(QStringLiteral(
        "select distinct dk.DZIAL, dk.ROZDZIAL, dk.PAR, dk.PAR4, coalesce(dk.ID_ZADANIA, 0) as ID_ZADANIA, "
        "(select first 1 z.KOD_Z from KX_ZADANIA z where z.ID_ZADANIA = dk.ID_ZADANIA and z.ID_UCHWALY >= 0 and "
        "d.DATA_DOK between z.DATAH_OD and z.DATAH_DO order by z.ID_ZHIST desc) as KOD_Z from FK_DOKUMENTY d join "
        "FK_TERMINY t on t.ID_DOKUMENTY = d.ID + 0 join FK_DEKRETACJA dk on dk.ID_TERMINY = t.ID + 0 where d.ID = :ID"));
    wiersze.setParam(QStringLiteral("ID"), idDokumentu);
    wiersze.open();
    if (wiersze.isEmpty()) return;

    TDataSPlanKont plan(polaczenie);
    plan.UstawJednostke(d.jb);
    plan.UstawPolaczenie(polaczenie);
    plan.PokazWszystkie(true);
    db::SqlQuery& konta = plan.Konta();

    std::unique_ptr<TDataSKlasB> klas;
    if (drzewo) {
      klas = std::make_unique<TDataSKlasB>(polaczenie);
      klas->UstawZrodloJednostek(&plan.Jednostki());
      // The dictionaries are opened on the document's date, not on today's.
      klas->OtworzNaDzien(d.data);
      // each dictionary narrowed to the values the document uses: one set per field, so lines
      // that differ keep every value
      const struct {
        db::Dataset& slownik;
        const char* pole;
      } filtry[] = {{klas->Dzialy(), "DZIAL"},
                    {klas->Rozdzialy(), "ROZDZIAL"},
                    {klas->Paragrafy(), "PAR"},
                    {klas->CzwarteCyfry(), "PAR4"},
                    {klas->Zadania(), "ID_ZADANIA"}};
      // For example, lines with DZIAL 600 and 700 give the set {600, 700}, and a section row is
      // kept only if its trimmed DZIAL is in that set. ID_ZADANIA is compared as text, and 0
      // stands for "no task".
      for (const auto& f : filtry) {
        const QString pole = QString::fromLatin1(f.pole);
        QSet<QString> wartosci;
        db::Field& kolumna = wiersze.fieldByName(pole);
        for (int r = 0; r < wiersze.rowCount(); ++r) wartosci.insert(tekstGen(wiersze.valueAt(r, kolumna)));
        klas->DodajFiltr(f.slownik, [wartosci, pole](db::Dataset& ds) {
          return wartosci.contains(tekstGen(ds.fieldByName(pole).value()));
        });
      }
    }
    // A code that is not in the unit's plan is skipped silently. Each account that is found gets
    // "/" as its separator.
    for (const char* kod : {"983", "984", "998", "999"}) {
      if (!konta.locate(QStringLiteral("KOD"), QString::fromLatin1(kod))) continue;
      TKonto konto(konta);
      konto.Separator = QStringLiteral("/");
      if (drzewo)
        konto.GenerujStrukture(konta, wiersze, *klas, false, true);
      else
        konto.GenerujLiniowoZWierszy(konta, wiersze, false, true);
    }
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.FiltrujKlasyfikacje"));
  }
}

}  // namespace Generowanie

// ---------------------------------------------------------------- the facade's operations

void TDokumenty::GenerujZaangazowanie(qint64 idDokumentu) {
  // The stored choice is cleared before use, so the accounts are built only for the first
  // generation after it was set, even if building them fails. The generator's result is not passed
  // on.
  if (drzewoKont_) {
    const bool drzewo = *drzewoKont_;
    drzewoKont_.reset();
    Generowanie::UtworzKontaKlasyfikacji(db_, idDokumentu, drzewo);
  }
  Generowanie::GenerujZaangazowanie(db_, idDokumentu);
}

void TDokumenty::UsunZaangazowanieDokumentu(qint64 idDokumentu) { Generowanie::UsunZaangazowanie(db_, idDokumentu); }

// Needs an open, non-empty list and the ZaDok right. Pending edits are saved first so the
// generator reads the stored decree lines. The bookings are reopened whether or not generation
// succeeded.
bool TDokumenty::GenerujKsiegowanie() {
  if (!dane_.QueryDok.isActive() || dane_.QueryDok.isEmpty()) return false;
  if (!Wolno(QStringLiteral("ZaDok"), kBrakUprawnienGenerowania)) return false;
  dane_.ZapiszZmiany(0);
  const bool zrobiono =
      Generowanie::GenerujKsiegowanie(db_, dane_.QueryDok.fieldByName(QStringLiteral("ID")).value().toLongLong());
  dane_.OtworzKsiegowania();
  return zrobiono;
}

// ---------------------------------------------------------------- copying the superior lines

namespace {

// The key fields shared by the duplicate check and the copying, in the order the locate key string
// expects after ID_TERMINY.
const char* const kPolaKopiowane[] = {"ID_ZADANIA", "DZIAL", "ROZDZIAL", "PAR", "PAR4"};
const QString kBrakUprawnienDekretacji = QStringLiteral("Brak uprawnień do zmiany dekretacji dokumentu.");

// Controls of a list held off while lines are written, given back whatever happens.
struct BezKontrolek {
  // Controls are disabled on construction and enabled again in the destructor, so an exception
  // still gives them back. Copying is deleted so they are never enabled twice.
  explicit BezKontrolek(std::initializer_list<db::Dataset*> zbiory) : zbiory_(zbiory) {
    for (db::Dataset* z : zbiory_) z->disableControls();
  }
  ~BezKontrolek() {
    for (db::Dataset* z : zbiory_) z->enableControls();
  }
  BezKontrolek(const BezKontrolek&) = delete;
  BezKontrolek& operator=(const BezKontrolek&) = delete;
  std::vector<db::Dataset*> zbiory_;
};

}  // namespace

// Checks whether the current superior line already exists on the current term. KWOTA is not part
// of the key, so the same classification with a different amount counts as present. The box shows
// the matching decree row's values, with the task taken from LU_ZADANIA.
bool TDokumenty::PozycjaWDekretacji(bool zKomunikatami) {
  db::SqlQuery& wyzej = dane_.Wyzej();
  db::SqlQuery& dekr = dane_.QueryDekretacja;
  QVariantList klucz{dane_.Terminy().fieldByName(QStringLiteral("ID")).value()};
  for (const char* pole : kPolaKopiowane) klucz << wyzej.fieldByName(QString::fromLatin1(pole)).value();
  if (!dekr.locate(QStringLiteral("ID_TERMINY;ID_ZADANIA;DZIAL;ROZDZIAL;PAR;PAR4"), klucz)) return false;
  if (zKomunikatami) {
    const auto w = [&](const char* pole) { return tekstGen(dekr.fieldByName(QString::fromLatin1(pole)).value()); };
    // "%3%4" joins the paragraph and its fourth digit into one quoted value.
    DlgBox::Komunikat(QStringLiteral("Pozycja: \"%1\"+\"%2\"+\"%3%4\"+\"%5\" jest już w dekretacji dokumentu.")
                          .arg(w("DZIAL"), w("ROZDZIAL"), w("PAR"), w("PAR4"), w("LU_ZADANIA")),
                      QStringLiteral(" INFORMACJA "), DlgBox::OK, 2, 0);
  }
  return true;
}

void TDokumenty::PrzepiszPozycje(bool zKomunikatami) {
  if (!Wolno(QStringLiteral("ZaDok"), kBrakUprawnienDekretacji)) return;
  KopiujPozycje(zKomunikatami);
}

// Does nothing when the superior list is empty, the decree is closed or the document has no terms.
// A duplicate is skipped, with a box only when zKomunikatami is set. Controls are held off only
// for a single interactive copy, because PrzepiszWszystko already holds them off.
void TDokumenty::KopiujPozycje(bool zKomunikatami) {
  try {
    db::SqlQuery& wyzej = dane_.Wyzej();
    db::SqlQuery& dekr = dane_.QueryDekretacja;
    if (!wyzej.isActive() || wyzej.isEmpty() || !dekr.isActive() || dane_.Terminy().isEmpty()) return;
    if (PozycjaWDekretacji(zKomunikatami)) return;
    std::optional<BezKontrolek> bez;
    if (zKomunikatami) bez.emplace(std::initializer_list<db::Dataset*>{&dekr});
    dekr.append();
    dekr.fieldByName(QStringLiteral("ID_TERMINY")).setValue(dane_.Terminy().fieldByName(QStringLiteral("ID")).value());
    for (const char* pole : kPolaKopiowane)
      dekr.fieldByName(QString::fromLatin1(pole)).setValue(wyzej.fieldByName(QString::fromLatin1(pole)).value());
    dekr.fieldByName(QStringLiteral("KWOTA")).setValue(wyzej.fieldByName(QStringLiteral("KWOTA")).value());
    dekr.post();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.PrzepiszPozycje"));
  }
}

// Copies the classification of the current superior line with an amount of 0. With grouping
// paragraphs on a document that is not a subdocument, duplicates are allowed and PAR is left
// empty. In that case the row is left appended and unposted, so the user can pick the paragraph
// and post it.
void TDokumenty::PrzepiszPodzialke() {
  if (!Wolno(QStringLiteral("ZaDok"), kBrakUprawnienDekretacji)) return;
  try {
    db::SqlQuery& wyzej = dane_.Wyzej();
    db::SqlQuery& dekr = dane_.QueryDekretacja;
    if (!wyzej.isActive() || wyzej.isEmpty() || !dekr.isActive() || dane_.Terminy().isEmpty()) return;
    const TUstawienia* u = Ustawienia();
    const bool grupujace = u && u->ParagrafyGrupujace && !dane_.CzyPoddokument();
    if (!grupujace && PozycjaWDekretacji(true)) return;
    dekr.append();
    dekr.fieldByName(QStringLiteral("ID_TERMINY")).setValue(dane_.Terminy().fieldByName(QStringLiteral("ID")).value());
    for (const char* pole : kPolaKopiowane) {
      // the grouping plan's paragraph is the user's choice
      if (grupujace && QLatin1String(pole) == QLatin1String("PAR")) continue;
      dekr.fieldByName(QString::fromLatin1(pole)).setValue(wyzej.fieldByName(QString::fromLatin1(pole)).value());
    }
    dekr.fieldByName(QStringLiteral("KWOTA")).setValue(0.0);
    if (!grupujace) dekr.post();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.PrzepiszPodzialke"));
  }
}

// Copies every superior line onto the current term, with an hourglass and the controls of both
// lists held off throughout. Duplicates are skipped without messages.
void TDokumenty::PrzepiszWszystko() {
  db::SqlQuery& wyzej = dane_.Wyzej();
  db::SqlQuery& dekr = dane_.QueryDekretacja;
  if (!wyzej.isActive() || !dekr.isActive()) return;
  if (!Wolno(QStringLiteral("ZaDok"), kBrakUprawnienDekretacji)) return;
  TKlepsydra kursor;
  BezKontrolek bez{&wyzej, &dekr};
  try {
    // the lines of the plan are copied whole or not at all
    Rejestr::JednaTransakcja(db_, [&] {
      wyzej.first();
      // The decree is detached while the loop runs and attached again afterwards, on both the
      // failure and the success path.
      dane_.OdlaczDekretacje();
      while (!wyzej.eof()) {
        KopiujPozycje(false);
        wyzej.next();
      }
    });
  } catch (...) {
    // On failure the pending append is cancelled and the decree reloaded. Errors during this
    // recovery are swallowed so the original error is still the one marked.
    try {
      dekr.cancel();
      dekr.refresh();
      dane_.PodlaczDekretacje();
    } catch (...) {
    }
    Util::OznaczBlad(QStringLiteral("TDokumenty.PrzepiszWszystko"));
  }
  if (!dekr.isEditing()) {
    try {
      dane_.PodlaczDekretacje();
    } catch (...) {
    }
  }
  // The superior list is rewound every time. The decree is moved only when no row is left in
  // editing, so an unposted row is not moved off.
  wyzej.first();
  if (!dekr.isEditing()) dekr.first();
}
