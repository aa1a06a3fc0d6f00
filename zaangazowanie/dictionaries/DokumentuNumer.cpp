/*
 * Finds a free document number. NowyNumer and NumerUnikalny both hand pierwszyWolny a base and a
 * starting counter. pierwszyWolny reads, in one query, every FK_DOKUMENTY number that begins like
 * the candidates and meets the virtual duplicate condition, then tries counters upwards in memory.
 * The base condition is the same unit with a date in the document's year or no date;
 * TDokumentuCRUnumer uses unit, year, contractor and superior document instead. UstawDateDokumentu
 * must run first, since the year and its bounds feed the query parameters.
 */
#include "zaangazowanie/dictionaries/DokumentuNumer.h"

#include <QSet>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {
// Trailing blanks do not tell two numbers apart in the database's comparison.
QString bezKoncowychSpacji(QString s) {
  while (s.endsWith(u' ')) s.chop(1);
  return s;
}
}  // namespace

TDokumentuNumer::TDokumentuNumer(db::Connection& polaczenie) : db_(polaczenie) {}
TDokumentuNumer::~TDokumentuNumer() = default;

void TDokumentuNumer::UstawDateDokumentu(const QDate& data) {
  if (data == data_) return;
  data_ = data;
  // An invalid date leaves year 0 and null year bounds.
  rok_ = data.isValid() ? data.year() : 0;
  rokPoczatek_ = data.isValid() ? QDate(rok_, 1, 1) : QDate();
  rokKoniec_ = data.isValid() ? QDate(rok_, 12, 31) : QDate();
}

int TDokumentuNumer::CzescRoku(int rok) {
  // Example: 2024 gives 24, 1999 gives 99, 2000 gives 100, and 24 stays 24.
  if (rok < 100) return rok;
  return rok > 2000 ? rok - 2000 : rok - 1900;
}

QString TDokumentuNumer::WarunekDuplikatu() const {
  return QStringLiteral(
      "dokum.ID_JB = :ID_JB and "
      "((dokum.DATA_DOK between :ROK_POCZATEK and :ROK_KONIEC) or (dokum.DATA_DOK is null))");
}

void TDokumentuNumer::UstawParametry(db::Statement& zapytanie) const {
  zapytanie.setParam(QStringLiteral("ID_JB"), IdJb);
  zapytanie.setParam(QStringLiteral("ROK_POCZATEK"), rokPoczatek_);
  zapytanie.setParam(QStringLiteral("ROK_KONIEC"), rokKoniec_);
}

int TDokumentuNumer::pierwszyWolny(const QString& podstawa, int od, bool zeroToPodstawa) {
  // every number of the unit and year that begins like the candidates, read once; a document
  // without a number holds none of them
  db::Statement q(db_);
  q.prepare(QStringLiteral("select dokum.NUMER from FK_DOKUMENTY dokum "
                           "where dokum.NUMER starting with :POCZATEK and ") +
            WarunekDuplikatu());
  // Example: with base "FV" and zeroToPodstawa false, only numbers starting "FV/" are read. When
  // the bare base itself is a candidate, numbers starting "FV" are read.
  q.setParam(QStringLiteral("POCZATEK"), zeroToPodstawa ? podstawa : podstawa + u'/');
  UstawParametry(q);
  q.execute();
  QSet<QString> zajete;
  while (q.next()) zajete.insert(bezKoncowychSpacji(q.value(0).toString()));
  q.close();
  const QString klucz = bezKoncowychSpacji(podstawa);
  auto kandydat = [&](int n) {
    // Example: taken {"FV", "FV/1"}, starting at 0 with zeroToPodstawa: 0 gives "FV" (taken), 1
    // gives "FV/1" (taken), and 2 is returned.
    return n == 0 && zeroToPodstawa ? klucz : podstawa + u'/' + QString::number(n);
  };
  for (int n = od; n <= kNajwiekszyLicznik; ++n)
    if (!zajete.contains(bezKoncowychSpacji(kandydat(n)))) return n;
  // The message names the base and the highest counter tried.
  Util::ZglosBlad(QStringLiteral("Brak wolnego numeru dokumentu: wszystkie numery „%1/…” do %2 są już zajęte "
                                 "w tej jednostce i roku.")
                      .arg(podstawa)
                      .arg(kNajwiekszyLicznik));
}

QString TDokumentuNumer::NowyNumer() {
  // A counter still at kNieUstawiony is reported as missing parameters.
  if (Licznik == kNieUstawiony)
    Util::ZglosBlad(QStringLiteral("Brak parametrów wymaganych dla utworzenia nowego numeru dokumentu"));
  try {
    const TUstawienia* u = Ustawienia();
    // the prefix keeps the year part for later calls on the same object
    if (u && u->CyfryRokuWNumerze) Prefiks += u'/' + QString::number(CzescRoku(rok_));
    // The search starts at Licznik itself, so the counter given is the first number tried.
    Licznik = pierwszyWolny(Prefiks, Licznik, false);
    Numer = Prefiks + u'/' + QString::number(Licznik);
    return Numer;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumentuNumer.NowyNumer"));
  }
}

QString TDokumentuNumer::NumerUnikalny(const QString& numer) {
  try {
    Prefiks = numer;
    // The given number becomes the prefix. After the search, Licznik holds the suffix used: 0 when
    // the bare number was free.
    Licznik = 0;
    const int n = pierwszyWolny(numer, 0, true);
    Licznik = n;
    // Example: "Z-5" taken and "Z-5/1" free gives "Z-5/1".
    Numer = n == 0 ? numer : numer + u'/' + QString::number(n);
    return Numer;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumentuNumer.NumerUnikalny"));
  }
}

QString TDokumentuCRUnumer::WarunekDuplikatu() const {
  return QStringLiteral(
      "dokum.ID_JB = :ID_JB and coalesce(extract(year from dokum.DATA_DOK), 0) = :ROK and "
      "coalesce(dokum.ID_KONTRAHENCI, 0) = :ID_KONTRAHENCI and coalesce(dokum.ID_PARENT, 0) = :ID_PARENT");
}

void TDokumentuCRUnumer::UstawParametry(db::Statement& zapytanie) const {
  zapytanie.setParam(QStringLiteral("ID_JB"), IdJb);
  // Rok() is the year set by UstawDateDokumentu; it is 0 when no valid date was given.
  zapytanie.setParam(QStringLiteral("ROK"), Rok());
  zapytanie.setParam(QStringLiteral("ID_KONTRAHENCI"), IdKontrahenci);
  zapytanie.setParam(QStringLiteral("ID_PARENT"), IdParent);
}
