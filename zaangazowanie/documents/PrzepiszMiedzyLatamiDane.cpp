/*
 * Copies closed documents of a source year into a target year, builds zeroing annexes of marked
 * documents in the source year, and links copies made earlier to their sources.
 * TPrzepiszMiedzyLatamiDane holds the connection, the years, statements cached by SQL text, a
 * block of keys and caches of accounts, copies and lookups. The TPrzepiszDokument family writes
 * one document (header, files, terms, decrees, bookings, procurement items) through Czytaj,
 * Wartosc, Zapisz and NoweId. Wykonaj switches autocommit off and runs one mode. Each mode builds
 * a selection and hands it, with its copier objects, to PrzepiszListe, which stores each document
 * in its own JednaTransakcja. Wykonaj then commits once.
 */
#include "zaangazowanie/documents/PrzepiszMiedzyLatamiDane.h"

#include <QApplication>
#include <QScopeGuard>
#include <functional>
#include <optional>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEditor.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

// ---------------------------------------------------------------- rows

QVariant TWierszTabeli::wartosc(const QString& kolumna) const {
  // Column names are upper-cased by czytajZ, so lookups must use upper case. A column the row does
  // not have yields a null QVariant.
  const int i = kolumny.indexOf(kolumna);
  return i < 0 ? QVariant() : wartosci.at(i);
}

void TWierszTabeli::ustaw(const QString& kolumna, const QVariant& wartosc) {
  // Setting a column the row lacks does nothing, so the same header code can run on tables that do
  // not carry every column.
  const int i = kolumny.indexOf(kolumna);
  if (i >= 0) wartosci[i] = wartosc;
}

namespace {
// Reads every row into memory under the statement's own column names, upper-cased, then closes the
// statement so that a cached statement can be executed again.
std::vector<TWierszTabeli> czytajZ(db::Statement& s) {
  QStringList kolumny;
  for (int i = 0; i < s.columnCount(); ++i) kolumny << s.column(i).name.toUpper();
  std::vector<TWierszTabeli> wynik;
  while (s.next()) {
    TWierszTabeli w{kolumny, {}};
    for (int i = 0; i < s.columnCount(); ++i) w.wartosci << s.value(i);
    wynik.push_back(std::move(w));
  }
  s.close();
  return wynik;
}
}  // namespace

// Prepares a fresh statement on each call, unlike TPrzepiszMiedzyLatamiDane::Czytaj. It suits
// one-off queries.
std::vector<TWierszTabeli> CzytajWiersze(db::Connection& polaczenie, const QString& sql, const QVariantMap& parametry) {
  db::Statement s(polaczenie, sql);
  s.setParams(parametry);
  s.execute();
  return czytajZ(s);
}

namespace {

// The status must be approved and not deleted. %1 is the alias of the document row being tested.
const QString kZamkniety = QStringLiteral(
    "exists (select 1 from FK_S_STATUSY s where s.ID = %1.STATUS and s.CZY_ZATWIERDZONY = 'T' and s.CZY_USUNIETY = 'N')");

QString zamkniety(const char* alias) { return kZamkniety.arg(QLatin1String(alias)); }

// the highest closed version of the chain of d
QString wersjaAktualna(const char* alias) {
  // The caller's outer alias must be d. The subquery uses alias b, so the alias passed in must
  // differ from it.
  return QStringLiteral("%1.ID_PIERWOTNY = d.ID_PIERWOTNY and %1.WERSJA = (select max(b.WERSJA) from FK_DOKUMENTY b "
                        "where b.ID_PIERWOTNY = d.ID_PIERWOTNY and %2)")
      .arg(QLatin1String(alias), zamkniety("b"));
}

// Needs :ROKZRODLOWY bound. The test passes only for a term dated after the source year whose
// amount, rounded to two decimals, is above zero and which has at least one decree.
QString terminPrzyszlyZDekretem(const char* alias) {
  return QStringLiteral("exists (select 1 from FK_TERMINY t where t.ID_DOKUMENTY = %1.ID and extract(year from t.TERMIN) "
                        "> :ROKZRODLOWY and cast(t.KWOTA as numeric(18,2)) > 0 and exists (select 1 from FK_DEKRETACJA k "
                        "where k.ID_TERMINY = t.ID))")
      .arg(QLatin1String(alias));
}

// Any term dated after the source year, whatever its amount and whether or not it has decrees.
QString terminPrzyszly(const char* alias) {
  return QStringLiteral("exists (select 1 from FK_TERMINY t where t.ID_DOKUMENTY = %1.ID and extract(year from t.TERMIN) "
                        "> :ROKZRODLOWY)")
      .arg(QLatin1String(alias));
}

// a source with a copy is left out by the list loop (the pairs are read once: no index on
// ID_ZRODLOWEGO, and a subquery per row would read the table again for every document)
const QString kNieprzepisany = QStringLiteral("coalesce(d.CZY_PRZEPISANYANEKS, 0) <> 2");

// A source-year closed document is chosen when both it and the current closed version of its chain
// have a decreed future term, and it was not itself made as an annex. Ordering by chain and
// version puts a first version ahead of its later versions, so later ones usually find it already
// copied.
QString selekcjaWgTerminow() {
  return QStringLiteral("select d.ID from FK_DOKUMENTY d where extract(year from d.DATA_DOK) = :ROKZRODLOWY and ") +
         zamkniety("d") + QStringLiteral(" and ") + terminPrzyszlyZDekretem("d") + QStringLiteral(" and ") + kNieprzepisany +
         QStringLiteral(" and exists (select 1 from FK_DOKUMENTY a where ") + wersjaAktualna("a") + QStringLiteral(" and ") +
         terminPrzyszlyZDekretem("a") + QStringLiteral(") order by d.ID_PIERWOTNY, d.WERSJA");
}

// The opposite of the terms mode. A closed document with no term after the source year, in itself
// or in its chain's current version, is chosen when any version of its chain is marked
// CZY_PRZEPISZ = 'T'.
QString selekcjaWgZaznaczen() {
  return QStringLiteral("select d.ID from FK_DOKUMENTY d where extract(year from d.DATA_DOK) = :ROKZRODLOWY and ") +
         zamkniety("d") + QStringLiteral(" and not ") + terminPrzyszly("d") + QStringLiteral(" and ") + kNieprzepisany +
         QStringLiteral(" and not exists (select 1 from FK_DOKUMENTY a where ") + wersjaAktualna("a") +
         QStringLiteral(" and ") + terminPrzyszly("a") +
         QStringLiteral(") and exists (select 1 from FK_DOKUMENTY m where m.ID_PIERWOTNY = d.ID_PIERWOTNY and "
                        "m.CZY_PRZEPISZ = 'T') order by d.ID_PIERWOTNY, d.WERSJA");
}

// Marked documents that have a term after the source year and no copy yet. They belong to the
// terms mode, so PrzepiszWgZaznaczen counts them and clears their mark.
QString warunekBlednieZaznaczonych() {
  return QStringLiteral("d.CZY_PRZEPISZ = 'T' and extract(year from d.DATA_DOK) = :ROKZRODLOWY and ") + zamkniety("d") +
         QStringLiteral(" and not exists (select 1 from FK_DOKUMENTY c where c.ID_ZRODLOWEGO = d.ID) and ") +
         terminPrzyszly("d");
}

// The statement's columns and values go in under names of our own: nothing read is pasted
// into the text but the column names the table itself gave.
void wstawWiersz(TPrzepiszMiedzyLatamiDane& c, const QString& tabela, const TWierszTabeli& w) {
  QStringList parametry;
  QVariantMap wartosci;
  for (int i = 0; i < w.kolumny.size(); ++i) {
    const QString p = QStringLiteral("P%1").arg(i);
    parametry << QLatin1Char(':') + p;
    wartosci.insert(p, w.wartosci.at(i));
  }
  // For columns ID and NUMER this gives insert into T (ID,NUMER) values (:P0,:P1), with P0 and P1
  // bound to the row's values in order.
  c.Zapisz(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(tabela, w.kolumny.join(QLatin1Char(',')), parametry.join(QLatin1Char(','))),
            wartosci);
}

// Every number, code and side string is compared trimmed, so padded database text matches.
QString tekst(const QVariant& v) { return v.toString().trimmed(); }

}  // namespace

// ---------------------------------------------------------------- one document

class TPrzepiszDokument {
 public:
  // One instance copies many documents in turn. The per-document state lives in kopia_, idKopii_,
  // rokTerminuKopii_ and numer_, and each is rewritten by Przepisz. Copying is disabled because
  // the object holds a reference to the container and state that must not be shared.
  explicit TPrzepiszDokument(TPrzepiszMiedzyLatamiDane& d) : d_(d) {}
  virtual ~TPrzepiszDokument() = default;
  TPrzepiszDokument(const TPrzepiszDokument&) = delete;
  TPrzepiszDokument& operator=(const TPrzepiszDokument&) = delete;

  // PrzepiszListe sets these before Przepisz. The scope guard in Przepisz clears them on every
  // exit, so they apply to that one call only.
  void UstawPierwotny(qint64 k) { pierwotny_ = k; }
  void UstawNadrzedny(qint64 p) { nadrzedny_ = p; }
  void WyczyscUstawienia() {
    pierwotny_ = 0;
    nadrzedny_ = 0;
  }
  // The copy's key; none when the source was refused as a duplicate.
  std::optional<qint64> Przepisz(const TWierszTabeli& zrodlo);
  // The decrees of a source term; read once when the term is copied twice.
  const std::vector<TWierszTabeli>& DekretyTerminu(const TWierszTabeli& termin);

 protected:
  // The year the copy is dated in and the year duplicates are looked up in. The annex copier
  // overrides it with the source year.
  virtual int Rok() const { return d_.RokDocelowy; }
  virtual QString NumerKopii(const TWierszTabeli& z) { return tekst(z.wartosc(QStringLiteral("NUMER"))); }
  // false: refused (the number is taken)
  virtual bool SzukajNumeru(const TWierszTabeli& z);
  virtual void UstawNaglowek(TWierszTabeli& kopia, const TWierszTabeli& z);
  virtual void PrzepiszTerminy(const TWierszTabeli& z);
  // When true, only the terms after the source year that carry decrees are copied. Otherwise every
  // term is copied.
  virtual bool TerminyZDekretem() const { return false; }
  // A hook that changes a source term before it is copied.
  virtual void RegulaTerminu(TWierszTabeli&) {}
  // When true, the header amount, the terms and the decrees are all written with zero amounts.
  virtual bool ZerujKwoty() const { return false; }
  virtual void OznaczZrodlo(qint64 id);
  virtual void OznaczOdrzucony(qint64 id);
  virtual void PoliczPrzepisany() { ++d_.Licznik.przepisane; }
  virtual void PoliczOdrzucony() { ++d_.Licznik.odrzucone; }
  // Decides whether each copied decree also gets a booking in FK_KSIEGOWANIA.
  virtual bool KsiegujTermin() const { return true; }

  bool CzyDuplikatNumeru(const TWierszTabeli& z, const QString& numer);
  bool CzyDuplikatKsiazki(const TWierszTabeli& z);
  // a term with its decrees (each booked); data replaces its date, zerowanie its amounts
  void PrzepiszTermin(const TWierszTabeli& termin, const std::optional<QDate>& data, bool zerowanie);
  void Zaksieguj(const TWierszTabeli& dekret);
  qint64 KontoZaangazowania(const TWierszTabeli& dekret);
  void PrzepiszPliki(qint64 idZrodla);
  void PrzepiszCPV(qint64 idZrodla);
  qint64 SzukajKoduCPV(const TWierszTabeli& pozycja);

  TPrzepiszMiedzyLatamiDane& d_;
  // kopia_ is the header row being written. idKopii_ is its new key, and the terms, files and
  // procurement items point to it.
  TWierszTabeli kopia_;
  qint64 idKopii_ = 0;
  // The year of the last copied term. KontoZaangazowania uses it to choose 999 or 998, and
  // Zaksieguj uses it as the booking's ROK.
  int rokTerminuKopii_ = 0;
  qint64 pierwotny_ = 0;
  qint64 nadrzedny_ = 0;
  QString numer_;
  // the decrees of the last source term read
  qint64 dekretyTerminu_ = -1;
  std::vector<TWierszTabeli> dekrety_;
};

std::optional<qint64> TPrzepiszDokument::Przepisz(const TWierszTabeli& z) {
  // The guard runs on refusal, on success and on an exception, so the first version and the parent
  // never leak into the next document.
  const auto czyszczenie = qScopeGuard([this] { WyczyscUstawienia(); });
  const qint64 idZrodla = z.wartosc(QStringLiteral("ID")).toLongLong();
  dekretyTerminu_ = -1;
  // The number is chosen before SzukajNumeru, because the base check tests numer_. TNadrzedny
  // picks its own number instead.
  numer_ = NumerKopii(z);
  // A refused source is marked in the database inside the caller's transaction and counted. No
  // copy rows are written for it.
  if (!SzukajNumeru(z) || CzyDuplikatKsiazki(z)) {
    OznaczOdrzucony(idZrodla);
    PoliczOdrzucony();
    return std::nullopt;
  }
  QString opis;
  // The description is built before any write. A failure while building it is swallowed so that it
  // cannot hide the real error.
  try {
    opis = QStringLiteral(" (dokument źródłowy/powiązany nr: \"%1\", JB: \"%2\", data: \"%3\")")
               .arg(tekst(z.wartosc(QStringLiteral("NUMER"))),
                    d_.KodJednostki(z.wartosc(QStringLiteral("ID_JB"))),
                    z.wartosc(QStringLiteral("DATA_DOK")).toDate().toString(QStringLiteral("yyyy-MM-dd")));
  } catch (...) {
  }
  try {
    // The copy starts as every source column. The key, the source link and the copy flags are then
    // replaced, so the copy is not itself taken as marked or copied.
    kopia_ = z;
    idKopii_ = d_.NoweId();
    kopia_.ustaw(QStringLiteral("ID"), idKopii_);
    kopia_.ustaw(QStringLiteral("ID_ZRODLOWEGO"), idZrodla);
    for (const char* k : {"CZY_PRZEPISZ", "CZY_PRZEPISANY", "CZY_PRZEPISANYANEKS"})
      kopia_.ustaw(QString::fromLatin1(k), QVariant());
    // When KsiazkaPodawcza is set, each copy takes a new book number from a generator. Otherwise
    // the column is cleared.
    kopia_.ustaw(QStringLiteral("KSIAZKA_POD"), d_.KsiazkaPodawcza ? QVariant(d_.NumerKsiazki()) : QVariant());
    UstawNaglowek(kopia_, z);
    // A later version joins the chain of its copied first version, one above the highest version
    // there. With a maximum of 2, the copy gets WERSJA 3.
    if (pierwotny_ != 0) {
      kopia_.ustaw(QStringLiteral("ID_PIERWOTNY"), pierwotny_);
      kopia_.ustaw(QStringLiteral("WERSJA"),
                   d_.Wartosc(QStringLiteral("select max(WERSJA) from FK_DOKUMENTY where ID_PIERWOTNY = :K"),
                                  {{QStringLiteral("K"), pierwotny_}})
                           .toInt() +
                       1);
    }
    if (nadrzedny_ != 0) kopia_.ustaw(QStringLiteral("ID_PARENT"), nadrzedny_);
    // The header is inserted before the files, terms and procurement items, because each of them
    // points to idKopii_.
    wstawWiersz(d_, QStringLiteral("FK_DOKUMENTY"), kopia_);
    PrzepiszPliki(idZrodla);
    PrzepiszTerminy(z);
    if (!d_.BezCPV) PrzepiszCPV(idZrodla);
    OznaczZrodlo(idZrodla);
    PoliczPrzepisany();
    // Only the annex has ID_ZRODLOWEGO cleared, by its UstawNaglowek, so annexes are never
    // registered as copies in kopie_.
    if (!kopia_.wartosc(QStringLiteral("ID_ZRODLOWEGO")).isNull()) d_.ZapamietajKopie(idZrodla, idKopii_);
    return idKopii_;
  } catch (const std::exception& e) {
    // A std::exception is rethrown with the marker and the source's number, unit and date
    // appended, so the user sees which document failed.
    throw AppError(QString::fromUtf8(e.what()) + QStringLiteral("\r\nPMLD-Przepisz-4WQ8TB") + opis);
  }
}

bool TPrzepiszDokument::CzyDuplikatNumeru(const TWierszTabeli& z, const QString& numer) {
  // A number counts as taken in Rok() for the same unit, contractor and parent as the source row,
  // with a null contractor or parent compared as 0.
  return d_.Wartosc(QStringLiteral("select count(*) from FK_DOKUMENTY where extract(year from DATA_DOK) = :ROK and ID_JB = "
                                   ":ID_JB and coalesce(ID_KONTRAHENCI, 0) = coalesce(:ID_KONTRAHENCI, 0) and NUMER = "
                                   ":NUMER and coalesce(ID_PARENT, 0) = coalesce(:ID_PARENT, 0)"),
                    {{QStringLiteral("ROK"), Rok()},
                     {QStringLiteral("ID_JB"), z.wartosc(QStringLiteral("ID_JB"))},
                     {QStringLiteral("ID_KONTRAHENCI"), z.wartosc(QStringLiteral("ID_KONTRAHENCI"))},
                     {QStringLiteral("NUMER"), numer},
                     {QStringLiteral("ID_PARENT"), z.wartosc(QStringLiteral("ID_PARENT"))}})
             .toInt() > 0;
}

bool TPrzepiszDokument::SzukajNumeru(const TWierszTabeli& z) { return !CzyDuplikatNumeru(z, numer_); }

bool TPrzepiszDokument::CzyDuplikatKsiazki(const TWierszTabeli& z) {
  // This check runs only with KsiazkaPodawcza set. The source's book number is looked for in
  // Rok(), with the source row itself left out.
  if (!d_.KsiazkaPodawcza) return false;
  return d_.Wartosc(QStringLiteral("select count(*) from FK_DOKUMENTY where ID <> :ID and extract(year from DATA_DOK) = "
                                   ":ROK and KSIAZKA_POD = :KSIAZKA_POD"),
                    {{QStringLiteral("ID"), z.wartosc(QStringLiteral("ID"))},
                     {QStringLiteral("ROK"), Rok()},
                     {QStringLiteral("KSIAZKA_POD"), z.wartosc(QStringLiteral("KSIAZKA_POD"))}})
             .toInt() > 0;
}

void TPrzepiszDokument::UstawNaglowek(TWierszTabeli& kopia, const TWierszTabeli&) {
  kopia.ustaw(QStringLiteral("ID_PIERWOTNY"), 0);
  // With Rok() 2025 the copy is dated 2025-01-01. The chain key is reset to 0, and Przepisz
  // overwrites it when a first version was set.
  kopia.ustaw(QStringLiteral("DATA_DOK"), QDate(Rok(), 1, 1));
  kopia.ustaw(QStringLiteral("NUMER"), numer_);
  if (ZerujKwoty()) {
    kopia.ustaw(QStringLiteral("CZY_WYNIKOWY_ZEROWANY"), QStringLiteral("T"));
    kopia.ustaw(QStringLiteral("KWOTA"), 0.0);
  }
}

void TPrzepiszDokument::PrzepiszTerminy(const TWierszTabeli& z) {
  QVariantMap p{{QStringLiteral("ID"), z.wartosc(QStringLiteral("ID"))}};
  QString sql = QStringLiteral("select t.* from FK_TERMINY t where t.ID_DOKUMENTY = :ID order by t.TERMIN, t.ID");
  // In the terms mode the query also binds :ROK to the source year and keeps only terms that have
  // decrees.
  if (TerminyZDekretem()) {
    sql = QStringLiteral("select t.* from FK_TERMINY t where t.ID_DOKUMENTY = :ID and extract(year from t.TERMIN) > :ROK "
                         "and exists (select 1 from FK_DEKRETACJA k where k.ID_TERMINY = t.ID) order by t.TERMIN, t.ID");
    p.insert(QStringLiteral("ROK"), d_.RokZrodlowy);
  }
  // Each term is taken as a mutable copy from the returned vector, so RegulaTerminu can change its
  // date before the write.
  for (TWierszTabeli& t : d_.Czytaj(sql, p)) {
    RegulaTerminu(t);
    PrzepiszTermin(t, std::nullopt, ZerujKwoty());
  }
}

void TPrzepiszDokument::PrzepiszTermin(const TWierszTabeli& termin, const std::optional<QDate>& data, bool zerowanie) {
  // The new term takes a fresh key and the copy's key. When data is given it replaces the date,
  // and when zerowanie is set the amount becomes 0.
  TWierszTabeli t = termin;
  const qint64 idTerminu = d_.NoweId();
  t.ustaw(QStringLiteral("ID"), idTerminu);
  t.ustaw(QStringLiteral("ID_DOKUMENTY"), idKopii_);
  if (data) t.ustaw(QStringLiteral("TERMIN"), *data);
  if (zerowanie) t.ustaw(QStringLiteral("KWOTA"), 0.0);
  wstawWiersz(d_, QStringLiteral("FK_TERMINY"), t);
  // Set from the copy's possibly moved date before any decree is booked, since Zaksieguj and
  // KontoZaangazowania both read it.
  rokTerminuKopii_ = t.wartosc(QStringLiteral("TERMIN")).toDate().year();
  // Decrees are read by the source term's key, not by t, which already holds the new key. Each is
  // copied by value, so the cached list stays intact.
  for (TWierszTabeli k : DekretyTerminu(termin)) {
    k.ustaw(QStringLiteral("ID"), d_.NoweId());
    k.ustaw(QStringLiteral("ID_TERMINY"), idTerminu);
    if (zerowanie) k.ustaw(QStringLiteral("KWOTA"), 0.0);
    wstawWiersz(d_, QStringLiteral("FK_DEKRETACJA"), k);
    if (KsiegujTermin()) Zaksieguj(k);
  }
}

const std::vector<TWierszTabeli>& TPrzepiszDokument::DekretyTerminu(const TWierszTabeli& termin) {
  const qint64 id = termin.wartosc(QStringLiteral("ID")).toLongLong();
  // The annex copies the same source term twice in a row, and the second call reuses the decrees
  // read by the first.
  if (id != dekretyTerminu_) {
    // "+ 0": ordering by the bare key would walk the whole primary key instead of the term's index
    dekrety_ = d_.Czytaj(QStringLiteral("select * from FK_DEKRETACJA where ID_TERMINY = :ID order by ID + 0"),
                         {{QStringLiteral("ID"), id}});
    dekretyTerminu_ = id;
  }
  return dekrety_;
}

void TPrzepiszDokument::Zaksieguj(const TWierszTabeli& dekret) {
  // The side comes from the copy's document type. An empty side or "--" means the type books
  // nothing.
  const QString strona = d_.StronaZaangazowania(kopia_.wartosc(QStringLiteral("ID_S_DOKUMENTY")));
  if (strona.isEmpty() || strona == QLatin1String("--")) return;
  const qint64 konto = KontoZaangazowania(dekret);
  // 0 means no account was found and no base account exists, so the decree is left unbooked.
  if (konto == 0) return;
  // Any side other than Wn or Ma leaves both account columns null.
  const bool wn = strona.compare(QLatin1String("Wn"), Qt::CaseInsensitive) == 0;
  const bool ma = strona.compare(QLatin1String("Ma"), Qt::CaseInsensitive) == 0;
  d_.Zapisz(
      QStringLiteral("insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_WN, ID_KONTA_MA, DATA_KSIE, KWOTA, ROK) values "
                     "(0, :ID_DOKUMENTY, :ID_KONTA_WN, :ID_KONTA_MA, :DATA_KSIE, :KWOTA, :ROK)"),
      {{QStringLiteral("ID_DOKUMENTY"), idKopii_},
       {QStringLiteral("ID_KONTA_WN"), wn ? QVariant(konto) : QVariant()},
       {QStringLiteral("ID_KONTA_MA"), ma ? QVariant(konto) : QVariant()},
       {QStringLiteral("DATA_KSIE"), d_.DataZaangazowaniaZDatyDokumentu ? kopia_.wartosc(QStringLiteral("DATA_DOK"))
                                                                        : QVariant(QDate::currentDate())},
       {QStringLiteral("KWOTA"), dekret.wartosc(QStringLiteral("KWOTA"))},
       {QStringLiteral("ROK"), rokTerminuKopii_}});
}

qint64 TPrzepiszDokument::KontoZaangazowania(const TWierszTabeli& dekret) {
  // A term after Rok() is booked under 999, and one in Rok() or earlier under 998. With Rok()
  // 2025, a 2026 term gives 999 and a 2025 term gives 998.
  const QString kod = rokTerminuKopii_ > Rok() ? QStringLiteral("999") : QStringLiteral("998");
  const qint64 jb = kopia_.wartosc(QStringLiteral("ID_JB")).toLongLong();
  const qint64 kontrahent = kopia_.wartosc(QStringLiteral("ID_KONTRAHENCI")).toLongLong();
  const qint64 zadanie = dekret.wartosc(QStringLiteral("ID_ZADANIA")).toLongLong();
  // The cache key joins unit, code, classification, task and contractor with '|'. A null task or
  // contractor becomes 0.
  const QString klucz = QStringList{QString::number(jb), kod, tekst(dekret.wartosc(QStringLiteral("DZIAL"))),
                                    tekst(dekret.wartosc(QStringLiteral("ROZDZIAL"))), tekst(dekret.wartosc(QStringLiteral("PAR"))),
                                    tekst(dekret.wartosc(QStringLiteral("PAR4"))), QString::number(zadanie),
                                    QString::number(kontrahent)}
                            .join(QLatin1Char('|'));
  // Known accounts, including those created earlier in this run, are reused without a query.
  if (const qint64 znane = d_.ZnaneKonto(klucz)) return znane;
  // the deepest account of the unit whose classification fits the line (an empty element fits
  // any); a document without a contractor takes any account
  const QVariant konto = d_.Wartosc(
      QStringLiteral("select first 1 ID from FK_S_PLAN_KONT where ID_JB = :ID_JB and KOD_FULL starting with :KOD and "
                     "(DZIAL = :DZIAL or DZIAL is null) and (ROZDZIAL = :ROZDZIAL or ROZDZIAL is null) and (PAR = :PAR or "
                     "PAR is null) and (PAR4 = :PAR4 or PAR4 is null) and ((ID_ZADANIA = :ID_ZADANIA) or (0 = "
                     ":ID_ZADANIA and ID_ZADANIA is null)) and (ID_KONTRAHENCI = :ID_KONTRAHENCI or ID_KONTRAHENCI is "
                     "null or 0 = :ID_KONTRAHENCI) order by POZIOM desc, ID"),
      {{QStringLiteral("ID_JB"), jb},
       {QStringLiteral("KOD"), kod},
       {QStringLiteral("DZIAL"), dekret.wartosc(QStringLiteral("DZIAL"))},
       {QStringLiteral("ROZDZIAL"), dekret.wartosc(QStringLiteral("ROZDZIAL"))},
       {QStringLiteral("PAR"), dekret.wartosc(QStringLiteral("PAR"))},
       {QStringLiteral("PAR4"), dekret.wartosc(QStringLiteral("PAR4"))},
       {QStringLiteral("ID_ZADANIA"), zadanie},
       {QStringLiteral("ID_KONTRAHENCI"), kontrahent}});
  if (!konto.isNull()) {
    d_.ZapamietajKonto(klucz, konto.toLongLong());
    return konto.toLongLong();
  }
  // When nothing fits, a new child of the unit's base 999 or 998 account is created. Its level is
  // the parent's plus one, its code comes from KodKonta, and its full code is the parent's full
  // code, Separator and that code.
  const std::vector<TWierszTabeli> baza = d_.Czytaj(
      QStringLiteral("select first 1 ID, NAZWA, POZIOM, ROKB, KOD_FULL from FK_S_PLAN_KONT where KOD = :KOD and ID_JB = "
                     ":ID_JB order by ID + 0"),
      {{QStringLiteral("KOD"), kod}, {QStringLiteral("ID_JB"), jb}});
  if (baza.empty()) return 0;
  const TWierszTabeli& b = baza.front();
  const qint64 id = d_.NoweId();
  const QString kodKonta = d_.KodKonta(dekret, kopia_.wartosc(QStringLiteral("DATA_DOK")).toDate());
  const QString pelny = tekst(b.wartosc(QStringLiteral("KOD_FULL")));
  d_.Zapisz(
      QStringLiteral("insert into FK_S_PLAN_KONT (ID, ID_JB, NAZWA, ID_PARENT, POZIOM, CZY_KLAS_B, ROKB, ID_KONTRAHENCI, "
                     "ID_ZADANIA, DZIAL, ROZDZIAL, PAR4, PAR, KOD, KOD_FULL) values (:ID, :ID_JB, :NAZWA, :ID_PARENT, "
                     ":POZIOM, 'T', :ROKB, :ID_KONTRAHENCI, :ID_ZADANIA, :DZIAL, :ROZDZIAL, :PAR4, :PAR, :KOD, :KOD_FULL)"),
      {{QStringLiteral("ID"), id},
       {QStringLiteral("ID_JB"), jb},
       {QStringLiteral("NAZWA"), b.wartosc(QStringLiteral("NAZWA"))},
       {QStringLiteral("ID_PARENT"), b.wartosc(QStringLiteral("ID"))},
       {QStringLiteral("POZIOM"), b.wartosc(QStringLiteral("POZIOM")).toInt() + 1},
       {QStringLiteral("ROKB"), b.wartosc(QStringLiteral("ROKB"))},
       {QStringLiteral("ID_KONTRAHENCI"), kopia_.wartosc(QStringLiteral("ID_KONTRAHENCI"))},
       {QStringLiteral("ID_ZADANIA"), dekret.wartosc(QStringLiteral("ID_ZADANIA"))},
       {QStringLiteral("DZIAL"), dekret.wartosc(QStringLiteral("DZIAL"))},
       {QStringLiteral("ROZDZIAL"), dekret.wartosc(QStringLiteral("ROZDZIAL"))},
       {QStringLiteral("PAR4"), dekret.wartosc(QStringLiteral("PAR4"))},
       {QStringLiteral("PAR"), dekret.wartosc(QStringLiteral("PAR"))},
       {QStringLiteral("KOD"), kodKonta},
       {QStringLiteral("KOD_FULL"), pelny.isEmpty() ? kodKonta : pelny + d_.Separator + kodKonta}});
  // The key is also recorded in noweKonta_, so PrzepiszListe can forget the account if the
  // document's transaction is undone.
  d_.ZapamietajKonto(klucz, id);
  return id;
}

void TPrzepiszDokument::PrzepiszPliki(qint64 idZrodla) {
  // Each attached file row is copied whole, with a new key and the copy's key.
  for (TWierszTabeli& p : d_.Czytaj(
                                        QStringLiteral("select * from FK_PLIKI where ID_DOKUMENTY = :ID order by ID + 0"),
                                        {{QStringLiteral("ID"), idZrodla}})) {
    p.ustaw(QStringLiteral("ID"), d_.NoweId());
    p.ustaw(QStringLiteral("ID_DOKUMENTY"), idKopii_);
    wstawWiersz(d_, QStringLiteral("FK_PLIKI"), p);
  }
}

void TPrzepiszDokument::PrzepiszCPV(qint64 idZrodla) {
  for (TWierszTabeli& p : d_.Czytaj(
                                        QStringLiteral("select * from FK_CPV where ID_DOKUMENT = :ID order by ID_S_CPV + 0, ID"),
                                        {{QStringLiteral("ID"), idZrodla}})) {
    // Each procurement item is pointed at a dictionary entry valid on the copy's date. The key is
    // set to 0 before the insert.
    p.ustaw(QStringLiteral("ID_S_CPV"), SzukajKoduCPV(p));
    p.ustaw(QStringLiteral("ID"), 0);
    p.ustaw(QStringLiteral("ID_DOKUMENT"), idKopii_);
    wstawWiersz(d_, QStringLiteral("FK_CPV"), p);
  }
}

qint64 TPrzepiszDokument::SzukajKoduCPV(const TWierszTabeli& pozycja) {
  const QDate data = kopia_.wartosc(QStringLiteral("DATA_DOK")).toDate();
  const std::vector<TWierszTabeli> wpis = d_.Czytaj(
      QStringLiteral("select s.TYP, s.KOD, s.PARENT, s.NAZWA, s.ID_RODZAJ, r.KOD as RODZAJ_KOD, r.NAZWA as RODZAJ_NAZWA "
                     "from FK_S_CPV s left join FK_S_CPV_RODZAJ r on r.ID = s.ID_RODZAJ where s.ID = :ID"),
      {{QStringLiteral("ID"), pozycja.wartosc(QStringLiteral("ID_S_CPV"))}});
  // When the source item's dictionary entry is missing, the item keeps its old reference.
  if (wpis.empty()) return pozycja.wartosc(QStringLiteral("ID_S_CPV")).toLongLong();
  const TWierszTabeli& w = wpis.front();
  const QVariant biezacy =
      d_.Wartosc(QStringLiteral("select first 1 ID from FK_S_CPV where KOD = :KOD and DATA_POCZ <= :D and DATA_KONC >= :D "
                             "order by ID + 0"),
              {{QStringLiteral("KOD"), w.wartosc(QStringLiteral("KOD"))}, {QStringLiteral("D"), data}});
  // An entry with the same code valid on the copy's date is used as it is.
  if (!biezacy.isNull()) return biezacy.toLongLong();
  QVariant rodzaj;
  // The kind is looked up only when the source entry has one. Otherwise the new entry gets a null
  // kind.
  if (!w.wartosc(QStringLiteral("ID_RODZAJ")).isNull()) {
    rodzaj = d_.Wartosc(QStringLiteral("select first 1 ID from FK_S_CPV_RODZAJ where KOD = :KOD and DATA_POCZ <= :D and "
                                    "DATA_KONC >= :D order by ID"),
                     {{QStringLiteral("KOD"), w.wartosc(QStringLiteral("RODZAJ_KOD"))}, {QStringLiteral("D"), data}});
    if (rodzaj.isNull()) {
      // A missing kind is created valid for that single day, with start and end both set to the
      // copy's date.
      rodzaj = d_.NoweId();
      d_.Zapisz(QStringLiteral("insert into FK_S_CPV_RODZAJ (ID, KOD, NAZWA, DATA_POCZ, DATA_KONC) values (:ID, :KOD, "
                               ":NAZWA, :D, :D)"),
                {{QStringLiteral("ID"), rodzaj},
                 {QStringLiteral("KOD"), w.wartosc(QStringLiteral("RODZAJ_KOD"))},
                 {QStringLiteral("NAZWA"), w.wartosc(QStringLiteral("RODZAJ_NAZWA"))},
                 {QStringLiteral("D"), data}});
    }
  }
  const qint64 id = d_.NoweId();
  // The new dictionary entry copies the source entry's type, code, parent and name, and is valid
  // only on the copy's date.
  d_.Zapisz(QStringLiteral("insert into FK_S_CPV (ID, TYP, KOD, PARENT, NAZWA, DATA_POCZ, DATA_KONC, ID_RODZAJ) values "
                           "(:ID, :TYP, :KOD, :PARENT, :NAZWA, :D, :D, :ID_RODZAJ)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("TYP"), w.wartosc(QStringLiteral("TYP"))},
             {QStringLiteral("KOD"), w.wartosc(QStringLiteral("KOD"))},
             {QStringLiteral("PARENT"), w.wartosc(QStringLiteral("PARENT"))},
             {QStringLiteral("NAZWA"), w.wartosc(QStringLiteral("NAZWA"))},
             {QStringLiteral("D"), data},
             {QStringLiteral("ID_RODZAJ"), rodzaj}});
  return id;
}

void TPrzepiszDokument::OznaczZrodlo(qint64 id) {
  // A mark 'T' becomes 'N'. CZY_PRZEPISANY is set to 2 in the marks mode and to 1 otherwise, and
  // kBezPowiazania later picks up any value above 0.
  d_.Zapisz(QStringLiteral("update FK_DOKUMENTY set CZY_PRZEPISZ = iif(CZY_PRZEPISZ = 'T', 'N', CZY_PRZEPISZ), "
                                         "CZY_PRZEPISANY = :P where ID = :ID"),
                          {{QStringLiteral("P"), d_.Tryb == 2 ? 2 : 1}, {QStringLiteral("ID"), id}});
}

void TPrzepiszDokument::OznaczOdrzucony(qint64 id) {
  // A refused source keeps its mark cleared and gets CZY_PRZEPISANY -1, which kBezPowiazania does
  // not select.
  d_.Zapisz(QStringLiteral("update FK_DOKUMENTY set CZY_PRZEPISZ = iif(CZY_PRZEPISZ = 'T', 'N', CZY_PRZEPISZ), "
                                         "CZY_PRZEPISANY = -1 where ID = :ID"),
                          {{QStringLiteral("ID"), id}});
}

// by terms: the terms after the source year that carry decrees
class TPrzepiszDokumentZTerminami : public TPrzepiszDokument {
 public:
  using TPrzepiszDokument::TPrzepiszDokument;

 protected:
  // Makes PrzepiszTerminy keep only the decreed terms after the source year.
  bool TerminyZDekretem() const override { return true; }
};

// a parent copied for its child: a free number with ".*", zero amounts
template <typename Baza>
class TNadrzedny : public Baza {
 public:
  using Baza::Baza;

 protected:
  // A parent copy carries zero amounts on its header, terms and decrees.
  bool ZerujKwoty() const override { return true; }
  // Tries the plain number first, then number.*, number.*1 and so on up to number.*99. For "12/A"
  // with "12/A" and "12/A.*" taken, the result is "12/A.*1". After 100 failed attempts the parent
  // is refused. this-> is needed because Baza is a dependent base.
  bool SzukajNumeru(const TWierszTabeli& z) override {
    const QString numer = tekst(z.wartosc(QStringLiteral("NUMER")));
    if (!this->CzyDuplikatNumeru(z, numer)) {
      this->numer_ = numer;
      return true;
    }
    for (int licznik = 0; licznik < 100; ++licznik) {
      const QString proba = numer + QStringLiteral(".*") + (licznik == 0 ? QString() : QString::number(licznik));
      if (!this->CzyDuplikatNumeru(z, proba)) {
        this->numer_ = proba;
        return true;
      }
    }
    return false;
  }
};

class TPrzepiszDokumentZTerminamiNadrzedny : public TNadrzedny<TPrzepiszDokumentZTerminami> {
 public:
  using TNadrzedny::TNadrzedny;
};

// by marks: every term, those before the target year moved to its first day
class TPrzepiszDokumentZaznaczony : public TPrzepiszDokument {
 public:
  using TPrzepiszDokument::TPrzepiszDokument;

 protected:
  // A term dated 2024-06-30, with Rok() 2025, moves to 2025-01-01. Null or invalid dates and dates
  // in Rok() or later stay as they are.
  void RegulaTerminu(TWierszTabeli& t) override {
    const QDate d = t.wartosc(QStringLiteral("TERMIN")).toDate();
    if (d.isValid() && d.year() < Rok()) t.ustaw(QStringLiteral("TERMIN"), QDate(Rok(), 1, 1));
  }
};

class TPrzepiszDokumentZaznaczonyNadrzedny : public TNadrzedny<TPrzepiszDokumentZaznaczony> {
 public:
  using TNadrzedny::TNadrzedny;
};

// the zeroing annex of a marked document, in the source year
class TAneksujDokumentZaznaczony : public TPrzepiszDokumentZaznaczony {
 public:
  using TPrzepiszDokumentZaznaczony::TPrzepiszDokumentZaznaczony;

  // Reads the chain's highest version of any status. NumerKopii calls it.
  int MaksymalnaWersja(const TWierszTabeli& z) {
    return d_.Wartosc(QStringLiteral("select max(WERSJA) from FK_DOKUMENTY where ID_PIERWOTNY = :K"),
               {{QStringLiteral("K"), z.wartosc(QStringLiteral("ID_PIERWOTNY"))}})
        .toInt();
  }

 protected:
  // The annex stays in the source year, so its duplicate checks run there.
  int Rok() const override { return d_.RokZrodlowy; }
  QString NumerKopii(const TWierszTabeli& z) override {
    // With a highest version of 3, the annex gets version 4 and the number NUMBER/4.pa. wersja_
    // must be set here before UstawNaglowek reads it, and Przepisz calls them in that order.
    wersja_ = MaksymalnaWersja(z) + 1;
    return tekst(z.wartosc(QStringLiteral("NUMER"))) + QStringLiteral("/%1.pa").arg(wersja_);
  }
  void UstawNaglowek(TWierszTabeli& kopia, const TWierszTabeli& z) override {
    // The annex stays in the source's chain and is dated 31 December of the source year. Flag 2
    // keeps it out of later selections through kNieprzepisany.
    kopia.ustaw(QStringLiteral("ID_PIERWOTNY"), z.wartosc(QStringLiteral("ID_PIERWOTNY")));
    kopia.ustaw(QStringLiteral("ID_ZRODLOWEGO"), QVariant());
    kopia.ustaw(QStringLiteral("CZY_PRZEPISANYANEKS"), 2);
    kopia.ustaw(QStringLiteral("DATA_DOK"), QDate(d_.RokZrodlowy, 12, 31));
    kopia.ustaw(QStringLiteral("NUMER"), numer_);
    kopia.ustaw(QStringLiteral("WERSJA"), wersja_);
  }
  void PrzepiszTerminy(const TWierszTabeli& z) override {
    for (const TWierszTabeli& t :
         d_.Czytaj(QStringLiteral("select * from FK_TERMINY where ID_DOKUMENTY = :ID order by TERMIN, ID"),
                       {{QStringLiteral("ID"), z.wartosc(QStringLiteral("ID"))}})) {
      // A source-year term is written twice. The first copy moves it to 1 January of the next year
      // with its amount. The second keeps its own date with a zero amount. A 2024-05-10 term of
      // 100, with source year 2024, gives 2025-01-01 at 100 and 2024-05-10 at 0. Later terms are
      // copied once, unchanged.
      const bool wRokuZrodlowym = t.wartosc(QStringLiteral("TERMIN")).toDate().year() == d_.RokZrodlowy;
      if (wRokuZrodlowym) PrzepiszTermin(t, QDate(d_.RokZrodlowy + 1, 1, 1), false);
      PrzepiszTermin(t, std::nullopt, wRokuZrodlowym);
    }
  }
  // Only the moved term and the later terms are booked. The zeroed term stays in the source year
  // and is not booked.
  bool KsiegujTermin() const override { return rokTerminuKopii_ > d_.RokZrodlowy; }
  void OznaczZrodlo(qint64 id) override {
    // Only the annex flag is set on the source. Its CZY_PRZEPISANY and its mark are left
    // untouched.
    d_.Zapisz(QStringLiteral("update FK_DOKUMENTY set CZY_PRZEPISANYANEKS = 1 where ID = :ID"),
                            {{QStringLiteral("ID"), id}});
  }
  void OznaczOdrzucony(qint64 id) override {
    d_.Zapisz(QStringLiteral("update FK_DOKUMENTY set CZY_PRZEPISZ = iif(CZY_PRZEPISZ = 'T', 'N', "
                                           "CZY_PRZEPISZ), CZY_PRZEPISANYANEKS = -1 where ID = :ID"),
                            {{QStringLiteral("ID"), id}});
  }
  void PoliczPrzepisany() override { ++d_.Licznik.aneksy; }
  void PoliczOdrzucony() override { ++d_.Licznik.odrzuconeAneksy; }

 private:
  int wersja_ = 0;
};

// ---------------------------------------------------------------- the container

TPrzepiszMiedzyLatamiDane::TPrzepiszMiedzyLatamiDane(db::Connection& polaczenie, QWidget* wlasciciel, int rokZrodlowy,
                                                     int rokDocelowy)
    : RokZrodlowy(rokZrodlowy), RokDocelowy(rokDocelowy), db_(polaczenie), wlasciciel_(wlasciciel) {
  // Without the settings object, both flags keep their initial values.
  if (TUstawienia* u = Ustawienia()) {
    DataZaangazowaniaZDatyDokumentu = u->DataZaangazowaniaZDatyDokumentu;
    KsiazkaPodawcza = u->KsiazkaPodawcza;
  }
  // Years passed as 0 are filled in from the main window here.
  UstawRokZrodlowy();
}

// Used by the linking entry point. Both years come from the main window.
TPrzepiszMiedzyLatamiDane::TPrzepiszMiedzyLatamiDane(db::Connection& polaczenie, QWidget* wlasciciel)
    : TPrzepiszMiedzyLatamiDane(polaczenie, wlasciciel, 0, 0) {}

TPrzepiszMiedzyLatamiDane::~TPrzepiszMiedzyLatamiDane() = default;

TPrzepiszMiedzyLatamiBezCPV::TPrzepiszMiedzyLatamiBezCPV(db::Connection& polaczenie, QWidget* wlasciciel, int rokZrodlowy,
                                                         int rokDocelowy)
    : TPrzepiszMiedzyLatamiDane(polaczenie, wlasciciel, rokZrodlowy, rokDocelowy) {
  BezCPV = true;
}

TPrzepiszMiedzyLatamiBezCPV::TPrzepiszMiedzyLatamiBezCPV(db::Connection& polaczenie, QWidget* wlasciciel)
    : TPrzepiszMiedzyLatamiBezCPV(polaczenie, wlasciciel, 0, 0) {}

void TPrzepiszMiedzyLatamiDane::UstawRokZrodlowy() {
  // 0: the main window's year and the one before it
  if (RokDocelowy != 0 && RokZrodlowy != 0) return;
  TDataZaangazowanie* dz = DataZaangazowanie();
  int rok = 0;
  if (dz && dz->QueryRok.isActive() && !dz->QueryRok.isEmpty())
    rok = dz->QueryRok.fieldByName(QStringLiteral("ROKB")).asInteger();
  // Without a window year, a 0 year stays 0, and Wykonaj reports it.
  if (rok <= 0) return;
  if (RokDocelowy == 0) RokDocelowy = rok;
  if (RokZrodlowy == 0) RokZrodlowy = rok - 1;
}

std::vector<TWierszTabeli> TPrzepiszMiedzyLatamiDane::Czytaj(const QString& sql, const QVariantMap& parametry) {
  // Statements are prepared once per distinct SQL text and then re-executed with new parameters.
  // czytajZ closes each one after reading it.
  std::shared_ptr<db::Statement>& s = zapytania_[sql];
  if (!s) s = std::make_shared<db::Statement>(db_, sql);
  s->setParams(parametry);
  s->execute();
  return czytajZ(*s);
}

QVariant TPrzepiszMiedzyLatamiDane::Wartosc(const QString& sql, const QVariantMap& parametry) {
  const std::vector<TWierszTabeli> w = Czytaj(sql, parametry);
  // Returns the first column of the first row. It is null when there are no rows or no columns.
  return w.empty() || w.front().wartosci.isEmpty() ? QVariant() : w.front().wartosci.front();
}

void TPrzepiszMiedzyLatamiDane::Zapisz(const QString& sql, const QVariantMap& parametry) {
  // Shares the statement cache with Czytaj, keyed by SQL text.
  std::shared_ptr<db::Statement>& s = zapytania_[sql];
  if (!s) s = std::make_shared<db::Statement>(db_, sql);
  s->setParams(parametry);
  s->execute();
}

qint64 TPrzepiszMiedzyLatamiDane::NoweId() {
  // keys are taken from GEN_KX fifty at a time: the generator is atomic, so no other
  // workstation gets one of them
  constexpr int kBlok = 50;
  // Once the block is used up, one generator call reserves the next 50. A generator returning 150
  // yields keys 101 to 150.
  if (nastepneId_ > ostatnieId_) {
    ostatnieId_ = Wartosc(QStringLiteral("select gen_id(GEN_KX, 50) from RDB$DATABASE"), {}).toLongLong();
    nastepneId_ = ostatnieId_ - kBlok + 1;
  }
  return nastepneId_++;
}

QString TPrzepiszMiedzyLatamiDane::StronaZaangazowania(const QVariant& typ) {
  const qint64 id = typ.toLongLong();
  auto i = strony_.find(id);
  // Each document type's side is read once per run.
  if (i == strony_.end())
    i = strony_.insert(id, tekst(Wartosc(QStringLiteral("select ZAANGAZOWANIE from FK_S_DOKUMENTY where ID = :ID"),
                                         {{QStringLiteral("ID"), typ}})));
  return i.value();
}

QString TPrzepiszMiedzyLatamiDane::KodJednostki(const QVariant& jb) {
  const qint64 id = jb.toLongLong();
  auto i = jednostki_.find(id);
  // The unit code, used only in error descriptions, is read once per unit.
  if (i == jednostki_.end())
    i = jednostki_.insert(
        id, tekst(Wartosc(QStringLiteral("select KOD_JB from KX_S_JB where ID_JB = :ID"), {{QStringLiteral("ID"), jb}})));
  return i.value();
}

void TPrzepiszMiedzyLatamiDane::ZapamietajKonto(const QString& klucz, qint64 id) {
  // The first account stored for a key is kept. Only new keys are recorded for rollback.
  if (konta_.contains(klucz)) return;
  konta_.insert(klucz, id);
  noweKonta_.push_back(klucz);
}

QString TPrzepiszMiedzyLatamiDane::NumerKsiazki() {
  // Each call advances the generator by one.
  return QString::number(Wartosc(QStringLiteral("select gen_id(GEN_ZANG_KSIA, 1) from RDB$DATABASE"), {}).toLongLong());
}

QString TPrzepiszMiedzyLatamiDane::KodKonta(const TWierszTabeli& dekret, const QDate& data) {
  // The task code comes from the newest history row valid on the date with ID_UCHWALY >= 0. It is
  // empty when there is none.
  const QString kodZ = tekst(Wartosc(
      QStringLiteral("select first 1 KOD_Z from KX_ZADANIA where ID_ZADANIA = :ID and coalesce(DATA_OD, :D) <= :D and "
                     "coalesce(DATA_DO, :D) >= :D and ID_UCHWALY >= 0 order by ID_ZHIST desc"),
      {{QStringLiteral("ID"), dekret.wartosc(QStringLiteral("ID_ZADANIA"))}, {QStringLiteral("D"), data}}));
  // Gives DZIAL, ROZDZIAL, PAR joined directly to PAR4, and the task code, separated by Separator.
  // With separator s: 801s80101s4210s followed by the task code.
  return tekst(dekret.wartosc(QStringLiteral("DZIAL"))) + Separator + tekst(dekret.wartosc(QStringLiteral("ROZDZIAL"))) +
         Separator + tekst(dekret.wartosc(QStringLiteral("PAR"))) + tekst(dekret.wartosc(QStringLiteral("PAR4"))) +
         Separator + kodZ;
}

qint64 TPrzepiszMiedzyLatamiDane::DokumentAktualny(qint64 idPierwotny) {
  const std::vector<TWierszTabeli> w = Czytaj(
      QStringLiteral("select first 1 d.ID, iif(") + zamkniety("d") +
          QStringLiteral(", 1, 0) as ZAMKNIETY from FK_DOKUMENTY d where d.ID_PIERWOTNY = :K order by d.WERSJA desc"),
      {{QStringLiteral("K"), idPierwotny}});
  // Returns 0 when the chain's highest version is not closed, and the ID of that version
  // otherwise.
  if (w.empty() || w.front().wartosc(QStringLiteral("ZAMKNIETY")).toInt() != 1) return 0;
  return w.front().wartosc(QStringLiteral("ID")).toLongLong();
}

// 0 when no copy of the source is known in this run.
qint64 TPrzepiszMiedzyLatamiDane::DokumentDocelowy(qint64 idZrodla) { return kopie_.value(idZrodla, 0); }

void TPrzepiszMiedzyLatamiDane::ZapamietajKopie(qint64 idZrodla, qint64 idKopii) {
  // The first copy stored for a source is kept. Only new sources are recorded in noweKopie_ for
  // rollback.
  if (kopie_.contains(idZrodla)) return;
  kopie_.insert(idZrodla, idKopii);
  noweKopie_.push_back(idZrodla);
}

std::optional<TWierszTabeli> TPrzepiszMiedzyLatamiDane::OtworzDokument(qint64 id) {
  std::vector<TWierszTabeli> w = Czytaj(QStringLiteral("select * from FK_DOKUMENTY where ID = :ID"), {{QStringLiteral("ID"), id}});
  if (w.empty()) return std::nullopt;
  return std::move(w.front());
}

bool TPrzepiszMiedzyLatamiDane::ZapewnijPowiazany(qint64& wynik, qint64 idZrodla, TPrzepiszDokument& kopiujacy) {
  // An existing copy is reused. Otherwise the related source is copied with the given copier,
  // whose own first version and parent stay unset.
  if (const qint64 kopia = DokumentDocelowy(idZrodla)) {
    wynik = kopia;
    return true;
  }
  const std::optional<TWierszTabeli> zrodlo = OtworzDokument(idZrodla);
  // Fails when the related source row is missing or its copy is refused.
  if (!zrodlo) return false;
  const std::optional<qint64> kopia = kopiujacy.Przepisz(*zrodlo);
  if (!kopia) return false;
  wynik = *kopia;
  return true;
}

int TPrzepiszMiedzyLatamiDane::PoliczBlednieZaznaczone() {
  // Counted before the marks run so that Podsumowanie can report it.
  return db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY d where ") + warunekBlednieZaznaczonych(),
                   {{QStringLiteral("ROKZRODLOWY"), RokZrodlowy}})
      .toInt();
}

void TPrzepiszMiedzyLatamiDane::OdznaczBlednieZaznaczone() {
  db_.execute(QStringLiteral("update FK_DOKUMENTY d set d.CZY_PRZEPISZ = 'N' where ") + warunekBlednieZaznaczonych(),
              {{QStringLiteral("ROKZRODLOWY"), RokZrodlowy}});
}

void TPrzepiszMiedzyLatamiDane::PrzepiszListe(const QString& selekcja, TPrzepiszDokument& glowny,
                                              TPrzepiszDokument* aneksujacy, TPrzepiszDokument& pierwszaWersja,
                                              TPrzepiszDokument& nadrzedny) {
  // Every copy in the database is loaded as a source-to-copy pair once, at the start of the list.
  kopie_.clear();
  {
    db::Statement s(db_, QStringLiteral("select ID_ZRODLOWEGO, ID from FK_DOKUMENTY where ID_ZRODLOWEGO is not null "
                                        "order by ID desc"));
    s.execute();
    while (s.next()) kopie_.insert(s.value(0).toLongLong(), s.value(1).toLongLong());
  }
  std::vector<qint64> lista;
  for (const TWierszTabeli& w : CzytajWiersze(db_, selekcja, {{QStringLiteral("ROKZRODLOWY"), RokZrodlowy}})) {
    const qint64 id = w.wartosc(QStringLiteral("ID")).toLongLong();
    // Sources that already have a copy are left out before the loop starts.
    if (!kopie_.contains(id)) lista.push_back(id);
  }
  DlgBox::UstawKrokiCzekaj(static_cast<int>(lista.size()));
  for (const qint64 id : lista) {
    // a row copied meanwhile as another one's first version or parent is done
    if (DokumentDocelowy(id) != 0) {
      DlgBox::KrokCzekaj();
      continue;
    }
    // Counters are snapshotted so that a failed document's partial counts can be undone.
    const Liczniki przed = Licznik;
    noweKopie_.clear();
    noweKonta_.clear();
    try {
      // one document, with the related ones it needs, is stored whole or not at all
      Rejestr::JednaTransakcja(db_, [&] {
        glowny.WyczyscUstawienia();
        const std::optional<TWierszTabeli> wiersz = OtworzDokument(id);
        if (!wiersz) throw AppError(QStringLiteral("PMLD-Lista-7YC2RM:\r\nNie znaleziono bieżącego dokumentu."));
        const qint64 pierwotny = wiersz->wartosc(QStringLiteral("ID_PIERWOTNY")).toLongLong();
        const QVariant parent = wiersz->wartosc(QStringLiteral("ID_PARENT"));
        // A later version needs its first version copied into the target year first. A refused
        // first version makes the later one count as refused without being copied, and the refusal
        // mark stays.
        if (pierwotny != id) {
          qint64 k = 0;
          if (!ZapewnijPowiazany(k, pierwotny, pierwszaWersja)) {
            ++Licznik.odrzucone;
            return;
          }
          glowny.UstawPierwotny(k);
        }
        if (!parent.isNull()) {
          qint64 p = 0;
          if (!ZapewnijPowiazany(p, parent.toLongLong(), nadrzedny)) {
            // Clears the first version set above, so the next document does not inherit it.
            glowny.WyczyscUstawienia();
            ++Licznik.odrzucone;
            return;
          }
          glowny.UstawNadrzedny(p);
        }
        // a related copy may have changed the row: read it again then
        const std::optional<TWierszTabeli> biezacy =
            pierwotny != id || !parent.isNull() ? OtworzDokument(id) : wiersz;
        if (!biezacy) throw AppError(QStringLiteral("PMLD-Lista-7YC2RM:\r\nNie znaleziono bieżącego dokumentu."));
        const std::optional<qint64> kopia = glowny.Przepisz(*biezacy);
        // The annex is made only when the copy succeeded and this source is its chain's current
        // closed version.
        if (kopia && aneksujacy && DokumentAktualny(pierwotny) == id) aneksujacy->Przepisz(*biezacy);
      });
    } catch (...) {
      // The rethrow ends the whole list. Documents finished earlier stay in the run's transaction,
      // and Wykonaj still commits them.
      Licznik = przed;
      // what the failed document made is gone: forget its copies and accounts too
      for (const qint64 z : noweKopie_) kopie_.remove(z);
      for (const QString& k : noweKonta_) konta_.remove(k);
      throw;
    }
    DlgBox::KrokCzekaj();
  }
}

void TPrzepiszMiedzyLatamiDane::PrzepiszWgTerminow() {
  DlgBox::ZmienCzekaj(QStringLiteral("Tworzę listę dokumentów wg terminów..."), QStringLiteral("Proszę czekać..."));
  // Separate copiers for the main document, for first versions and for parents. Copying a related
  // document inside the main one then cannot disturb the main copier's settings. No annex is made
  // in this mode.
  TPrzepiszDokumentZTerminami glowny(*this);
  TPrzepiszDokumentZTerminami pierwszaWersja(*this);
  TPrzepiszDokumentZTerminamiNadrzedny nadrzedny(*this);
  DlgBox::ZmienCzekaj(QStringLiteral("Przepisuję dokumenty wg terminów..."), QStringLiteral("Proszę czekać..."));
  PrzepiszListe(selekcjaWgTerminow(), glowny, nullptr, pierwszaWersja, nadrzedny);
}

void TPrzepiszMiedzyLatamiDane::PrzepiszWgZaznaczen() {
  DlgBox::ZmienCzekaj(QStringLiteral("Tworzę listę dokumentów wg zaznaczeń..."), QStringLiteral("Proszę czekać..."));
  TPrzepiszDokumentZaznaczony glowny(*this);
  TAneksujDokumentZaznaczony aneksujacy(*this);
  TPrzepiszDokumentZaznaczony pierwszaWersja(*this);
  TPrzepiszDokumentZaznaczonyNadrzedny nadrzedny(*this);
  // Documents marked wrongly are unmarked before the selection is built, so the selection does not
  // pick them up.
  Licznik.blednieZaznaczone = PoliczBlednieZaznaczone();
  if (Licznik.blednieZaznaczone > 0) OdznaczBlednieZaznaczone();
  DlgBox::ZmienCzekaj(QStringLiteral("Przepisuję dokumenty wg zaznaczeń..."), QStringLiteral("Proszę czekać..."));
  PrzepiszListe(selekcjaWgZaznaczen(), glowny, &aneksujacy, pierwszaWersja, nadrzedny);
}

// Commits with autocommit off, then restores the caller's autocommit setting.
void TPrzepiszMiedzyLatamiDane::Zatwierdz() {
  const bool autoCommit = db_.autoCommit();
  db_.setAutoCommit(false);
  db_.commit();
  db_.setAutoCommit(autoCommit);
}

QString TPrzepiszMiedzyLatamiDane::Podsumowanie() const {
  const QString nl = QStringLiteral("\r\n");
  // Tryb 1 and 2 name the mode in the summary. Any other value leaves the mode out.
  QString t = QStringLiteral("Zakończono przepisywanie dokumentów") +
              (Tryb == 1 ? QStringLiteral(" wg terminów") : Tryb == 2 ? QStringLiteral(" zaznaczonych") : QString()) +
              QStringLiteral(" z roku %1 do roku %2.").arg(RokZrodlowy).arg(RokDocelowy) + nl + nl +
              QStringLiteral("Ilość dokumentów przepisanych: %1").arg(Licznik.przepisane) + nl +
              QStringLiteral("Ilość dokumentów pominiętych z powodu duplikatu/niezgodności: %1").arg(Licznik.odrzucone) +
              nl + nl + QStringLiteral("Ilość aneksów dokumentów przepisanych: %1").arg(Licznik.aneksy) + nl +
              QStringLiteral("Ilość aneksów pominiętych z powodu duplikatu/niezgodności: %1").arg(Licznik.odrzuconeAneksy);
  if (Licznik.blednieZaznaczone > 0)
    t += nl + nl + QStringLiteral("Ilość dokumentów błędnie zaznaczonych: %1").arg(Licznik.blednieZaznaczone);
  return t;
}

void TPrzepiszMiedzyLatamiDane::Wykonaj(int tryb) {
  // Years still 0 after UstawRokZrodlowy stop the run before any write.
  if (RokZrodlowy == 0 || RokDocelowy == 0) {
    DlgBox::ZamknijCzekaj();
    UtilRejestru::PokazBladTresc(QStringLiteral("Nie określono roku źródłowego i/lub roku docelowego dla operacji "
                                                "przepisania dokumentów z poprzedniego roku."),
                                 QStringLiteral(" BŁĄD "));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Tryb = tryb;
  Licznik = {};
  // the run is one transaction of its own; each document a savepoint inside it
  const bool autoCommit = db_.autoCommit();
  // Pending work is committed first, so the run's own transaction holds only the copies.
  if (autoCommit) db_.commit();
  db_.setAutoCommit(false);
  try {
    OtworzCPV();
    if (tryb == 1)
      PrzepiszWgTerminow();
    else if (tryb == 2)
      PrzepiszWgZaznaczen();
    ZamknijCPV();
  } catch (const std::exception& e) {
    DlgBox::ZamknijCzekaj();
    QApplication::restoreOverrideCursor();
    UtilRejestru::PokazBladTresc(
        (tryb == 1 ? QStringLiteral("Błąd w trakcie przepisywania dokumentów według termiów.")
                   : QStringLiteral("Błąd w trakcie przepisywania dokumentów zaznaczonych do przepisania.")) +
            QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what()),
        QStringLiteral(" BŁĄD "), QStringLiteral("PMLD-Wykonaj-3RF6VK"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  DlgBox::ZmienCzekaj(QStringLiteral("Zapisuję zmiany do bazy..."), QStringLiteral("Proszę czekać..."));
  try {
    // A failed commit restores autocommit and the cursor, closes the wait box and rethrows.
    db_.commit();
  } catch (...) {
    db_.setAutoCommit(autoCommit);
    DlgBox::ZamknijCzekaj();
    QApplication::restoreOverrideCursor();
    throw;
  }
  db_.setAutoCommit(autoCommit);
  DlgBox::ZamknijCzekaj();
  QApplication::restoreOverrideCursor();
  UtilRejestru::Komunikat(Podsumowanie(), 2);
}

// ---------------------------------------------------------------- linking and prints

namespace {

const QString kDuplikatyNumeru = QStringLiteral(
    "select d.ID, d.NUMER, d.DATA_DOK, d.ID_JB, d.ID_KONTRAHENCI, d.ID_PARENT, j.KOD_JB, j.NAZWA as JB_NAZWA, "
    "k.SKROT as KONTRAHENT_SKROT, k.NAZWA as KONTRAHENT_NAZWA from FK_DOKUMENTY d left join KX_S_JB j on j.ID_JB = d.ID_JB "
    "left join V_KONTRAHENCI k on k.ID = d.ID_KONTRAHENCI where exists (select 1 from FK_DOKUMENTY e where e.ID <> d.ID "
    "and extract(year from e.DATA_DOK) = extract(year from d.DATA_DOK) and e.ID_JB = d.ID_JB and "
    "coalesce(e.ID_KONTRAHENCI, 0) = coalesce(d.ID_KONTRAHENCI, 0) and e.NUMER = d.NUMER and coalesce(e.ID_PARENT, 0) = "
    "coalesce(d.ID_PARENT, 0)) order by d.NUMER, d.DATA_DOK, d.ID_JB, d.ID_KONTRAHENCI");

const QString kBezPowiazania = QStringLiteral(
    "d.CZY_PRZEPISANY > 0 and not exists (select 1 from FK_DOKUMENTY c where c.ID_ZRODLOWEGO = d.ID and "
    "extract(year from c.DATA_DOK) = extract(year from d.DATA_DOK) + 1)");

const QString kKopiePrawdopodobne = QStringLiteral(
    "select d.ID, d.NUMER, d.DATA_DOK, j.KOD_JB, j.NAZWA as JB_NAZWA, k.SKROT as KONTRAHENT_SKROT, k.NAZWA as "
    "KONTRAHENT_NAZWA, c.ID as K_ID, c.NUMER as K_NUMER, c.DATA_DOK as K_DATA_DOK, cj.KOD_JB as K_KOD_JB, cj.NAZWA as "
    "K_JB_NAZWA, ck.SKROT as K_KONTRAHENT_SKROT, ck.NAZWA as K_KONTRAHENT_NAZWA from FK_DOKUMENTY d "
    "left join KX_S_JB j on j.ID_JB = d.ID_JB left join V_KONTRAHENCI k on k.ID = d.ID_KONTRAHENCI "
    "left join FK_DOKUMENTY c on c.ID_JB = d.ID_JB and extract(year from c.DATA_DOK) = extract(year from d.DATA_DOK) + 1 "
    "and c.NUMER containing d.NUMER left join KX_S_JB cj on cj.ID_JB = c.ID_JB left join V_KONTRAHENCI ck on ck.ID = "
    "c.ID_KONTRAHENCI where ") +
                                      kBezPowiazania + QStringLiteral(" order by d.NUMER, d.DATA_DOK, d.ID_PIERWOTNY, c.NUMER");

}  // namespace

void TPrzepiszMiedzyLatamiDane::zaladuj(report::Report& raport, const QString& nazwa, const QString& zbior,
                                        const QString& sql) {
  TDataZaangazowanie* dz = DataZaangazowanie();
  // Without the main window data, the template name is used as the path.
  raport.loadFile(dz ? dz->SciezkaRaportu(nazwa) : nazwa);
  auto dane = std::make_unique<db::ReadOnlySqlQuery>(db_);
  dane->setName(zbior);
  dane->setSql(sql);
  dane->open();
  // The dataset is kept in zbiory_ so it stays alive for as long as the container, while the
  // report refers to it.
  raport.setDataset(zbior, *dane);
  zbiory_.push_back(std::move(dane));
}

void TPrzepiszMiedzyLatamiDane::pokaz(report::Report& raport) {
  // the designer writes templates: the switch alone does not open it
  if (UtilRejestru::TrybProjektowaniaRaportow() &&
      dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaAdminist")))) {
    report::ReportEditor projektant(raport, wlasciciel_);
    projektant.exec();
  } else {
    raport.showPreview(wlasciciel_);
  }
}

void TPrzepiszMiedzyLatamiDane::DrukujDuplikaty(report::Report& raport) {
  zaladuj(raport, QStringLiteral("DuplikatyNumerowDokumentow.fr3"), QStringLiteral("DuplikatyNumeru"), kDuplikatyNumeru);
}

void TPrzepiszMiedzyLatamiDane::DrukujNiepowiazane(report::Report& raport) {
  zaladuj(raport, QStringLiteral("DokumentyPrzepisaneBezPrzyporzadkowania.fr3"),
          QStringLiteral("DokumentyKopiePrawdopodobne"), kKopiePrawdopodobne);
}

bool TPrzepiszMiedzyLatamiDane::PowiazKopieDanych() {
  Powiazane = 0;
  Niepowiazane = 0;
  // Any duplicate number stops the linking with false, because a number match would then be
  // ambiguous. The user may print the list of duplicates.
  const bool duplikaty = db_.value(QStringLiteral("select count(*) from (") + kDuplikatyNumeru + QStringLiteral(")")).toInt() > 0;
  if (duplikaty) {
    if (UtilRejestru::Komunikat(QStringLiteral("Znaleziono duplikaty numerów dokumentów w obrębie roku, JB i kontrahenta.\r\n"
                                               "Czy wydrukować listę duplikatów?"),
                                3, 6, gui::MsgButtons::YesNo) == gui::MsgButton::Yes) {
      report::Report raport;
      DrukujDuplikaty(raport);
      pokaz(raport);
    }
    return false;
  }
  const bool autoCommit = db_.autoCommit();
  // The whole linking is one transaction.
  Rejestr::JednaTransakcja(db_, [&] {
    const std::vector<TWierszTabeli> zrodla = CzytajWiersze(
        db_, QStringLiteral("select d.ID, d.ID_JB, d.ID_KONTRAHENCI, d.NUMER, d.ID_PARENT, d.DATA_DOK from FK_DOKUMENTY d "
                            "where ") +
                 kBezPowiazania + QStringLiteral(" order by d.NUMER, d.DATA_DOK, d.ID_PIERWOTNY"));
    // Each copied source without a copy in the next year is looked up there by unit, contractor,
    // number and parent.
    for (const TWierszTabeli& z : zrodla) {
      const int rok = z.wartosc(QStringLiteral("DATA_DOK")).toDate().year();
      QVariantMap p{{QStringLiteral("ID_JB"), z.wartosc(QStringLiteral("ID_JB"))},
                    {QStringLiteral("ID_KONTRAHENCI"), z.wartosc(QStringLiteral("ID_KONTRAHENCI"))},
                    {QStringLiteral("NUMER"), z.wartosc(QStringLiteral("NUMER"))},
                    {QStringLiteral("ID_PARENT"), z.wartosc(QStringLiteral("ID_PARENT"))},
                    {QStringLiteral("DATA"), QDate(rok + 1, 1, 1)}};
      // The first lookup wants a document dated 1 January of the next year. Here a null contractor
      // or parent matches only null.
      std::vector<TWierszTabeli> kopie = CzytajWiersze(
          db_,
          QStringLiteral("select first 1 ID, ID_ZRODLOWEGO from FK_DOKUMENTY where ID_JB = :ID_JB and ID_KONTRAHENCI is "
                         "not distinct from :ID_KONTRAHENCI and NUMER = :NUMER and ID_PARENT is not distinct from "
                         ":ID_PARENT and DATA_DOK = :DATA order by ID + 0"),
          p);
      if (kopie.empty()) {
        p.remove(QStringLiteral("DATA"));
        p.insert(QStringLiteral("ID"), z.wartosc(QStringLiteral("ID")));
        p.insert(QStringLiteral("ROK"), rok + 1);
        // The fallback takes any next-year document that has no source yet. Null and 0 are treated
        // as equal here, and exactly one match is required.
        kopie = CzytajWiersze(
            db_,
            QStringLiteral("select ID, ID_ZRODLOWEGO from FK_DOKUMENTY where coalesce(ID_ZRODLOWEGO, 0) < 1 and ID <> :ID "
                           "and extract(year from DATA_DOK) = :ROK and ID_JB = :ID_JB and coalesce(ID_KONTRAHENCI, 0) = "
                           "coalesce(:ID_KONTRAHENCI, 0) and NUMER = :NUMER and coalesce(ID_PARENT, 0) = "
                           "coalesce(:ID_PARENT, 0)"),
            p);
        if (kopie.size() != 1) {
          ++Niepowiazane;
          continue;
        }
      }
      // A 1 January match that already has a source is not relinked and counts as unlinked.
      if (kopie.front().wartosc(QStringLiteral("ID_ZRODLOWEGO")).toLongLong() > 0) {
        ++Niepowiazane;
        continue;
      }
      // The link is flagged as uncertain, because it rests only on the number match.
      db_.execute(QStringLiteral("update FK_DOKUMENTY set ID_ZRODLOWEGO = :Z, CZY_ID_ZRODLOWEGO_NIEPEWNE = 'T' where ID = :ID"),
                  {{QStringLiteral("Z"), z.wartosc(QStringLiteral("ID"))},
                   {QStringLiteral("ID"), kopie.front().wartosc(QStringLiteral("ID"))}});
      ++Powiazane;
    }
  });
  // With autocommit off, the linking is committed here explicitly.
  if (!autoCommit) Zatwierdz();
  const QString tekstKonca = QStringLiteral("Zakończono przyporządkowywanie dokumentów przepisanych z wcześniejszych lat do "
                                            "dokumentów źródłowych.\r\nIlość dokumentów przyporządkowanych: %1\r\nIlość "
                                            "dokumentów nie przyporządkowanych: %2")
                                 .arg(Powiazane)
                                 .arg(Niepowiazane);
  if (Niepowiazane == 0) {
    UtilRejestru::Komunikat(tekstKonca, 2);
  } else if (UtilRejestru::Komunikat(tekstKonca + QStringLiteral("\r\n\r\nCzy wydrukować listę dokumentów nie "
                                                                 "przyporządkowanych?"),
                                     3, 6, gui::MsgButtons::YesNo) == gui::MsgButton::Yes) {
    report::Report raport;
    DrukujNiepowiazane(raport);
    pokaz(raport);
  }
  return true;
}
