/*
 * Changes a document's status in one transaction: permission check, a class-specific Sprawdz, the
 * PrzedZmiana hook, then a history row and the document's new STATUS. TDokumentuStanJesliPlan adds
 * a plan check for level-1 documents through TPlanuPrzekroczenie1. That checker builds one query
 * from three column templates: WYZEJ (budget positions), POZIOM (decree sums of the unit's Ma-type
 * documents) and NIZEJ (decree sums of child documents). It reports an overrun when, for any
 * decree line, WYZEJ < POZIOM or POZIOM < NIZEJ. Before running, PodstawKolumny rewrites the #...#
 * markers into plain aliases.
 */
#include "zaangazowanie/documents/ZmianaStatusuPlan.h"

#include <QDateTime>
#include <QRegularExpression>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Currency.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/User.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

// Thrown by SprawdzUprawnienia when either write-permission check fails.
const QString kBrakUprawnienStatusu = QStringLiteral("Brak uprawnień użytkownika do zmiany statusu dokumentu.");
// %1 takes the document id; thrown by SprawdzUprawnienia and by UstawParametrySQL when the
// FK_DOKUMENTY row is absent.
const QString kBrakDokumentuStatusu = QStringLiteral("Nie znaleziono dokumentu o identyfikatorze %1.");

// 0 is stored when the session has no user, so the status insert always gets a value.
qint64 uzytkownikZmiany() {
  IUser* u = Session::Sesja().Uzytkownik();
  return u ? u->ID() : 0;
}

Currency kwotaPlanu(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.canConvert<Currency>() && v.userType() == qMetaTypeId<Currency>()) return v.value<Currency>();
  return Currency::fromDouble(v.toDouble());
}

// The classification of the checked decree, shared by the three templates.
QStringList klasyfikacjaSzablonu(const QString& alias) {
  // alias names the subquery's table; PodstawKolumny later turns #Dekretacje# into the outer
  // decree alias, so each sum covers only rows matching the line's DZIAL, ROZDZIAL, PAR, PAR4 and
  // task, with two missing tasks equal via coalesce to 0.
  return {QStringLiteral("      and %1.DZIAL = #Dekretacje#.DZIAL and %1.ROZDZIAL = #Dekretacje#.ROZDZIAL").arg(alias),
          QStringLiteral("      and %1.PAR = #Dekretacje#.PAR and %1.PAR4 = #Dekretacje#.PAR4").arg(alias),
          QStringLiteral("      and coalesce(%1.ID_ZADANIA, 0) = coalesce(#Dekretacje#.ID_ZADANIA, 0)").arg(alias)};
}

// The statuses that count: not deleted and visible (an unset flag does not hide it).
QString statusyLiczace() {
  // Parenthesised so callers can append it right after "in".
  return QStringLiteral("(select st.ID from FK_S_STATUSY st where coalesce(st.CZY_USUNIETY, 'N') <> 'T' and "
                        "coalesce(st.CZY_WIDOCZNY, 'T') <> 'N')");
}

// The types whose commitment is credited.
QString typyMa() { return QStringLiteral("(select ty.ID from FK_S_DOKUMENTY ty where ty.ZAANGAZOWANIE = 'Ma')"); }

}  // namespace

// ---------------------------------------------------------------- TDokumentuStan

TDokumentuStan::TDokumentuStan(db::Connection& polaczenie, qint64 idDokumentu) : db_(polaczenie), id_(idDokumentu) {}

TDokumentuStan::~TDokumentuStan() = default;

void TDokumentuStan::UstawDokument(qint64 idDokumentu) { id_ = idDokumentu; }

// Throws AppError if the document row is missing or the user cannot write at either the "ZaDok"
// level or the level of the document's unit.
void TDokumentuStan::SprawdzUprawnienia() {
  const QVariant jb = db_.value(QStringLiteral("select ID_JB from FK_DOKUMENTY where ID = :ID"), {{QStringLiteral("ID"), id_}});
  // The count runs only for a null ID_JB, which cannot tell a missing row from a row without a
  // unit; a non-null ID_JB already proves the row exists.
  if (jb.isNull() && db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY where ID = :ID"), {{QStringLiteral("ID"), id_}})
                             .toInt() == 0)
    throw AppError(kBrakDokumentuStatusu.arg(id_));
  // A null ID_JB becomes 0 through toLongLong, so the unit check then asks about unit 0.
  if (!dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaDok"))) ||
      !dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnieniaJednostki(jb.toLongLong())))
    throw AppError(kBrakUprawnienStatusu);
}

// Returns the code from Sprawdz; exceptions are reported through Util::OznaczBlad and not
// rethrown, so the result is whatever kod last held, Dozwolona if Sprawdz never returned.
int TDokumentuStan::Wykonaj() {
  int kod = KodZmianyStatusu::Dozwolona;
  try {
    Rejestr::JednaTransakcja(db_, [&] {
      SprawdzUprawnienia();
      kod = Sprawdz();
      // A refused change leaves the lambda before any write; the code reaches the caller through
      // kod, captured by reference.
      if (kod != KodZmianyStatusu::Dozwolona) return;
      PrzedZmiana();
      // The history row and the STATUS column get the same nowyStatus_, after PrzedZmiana and
      // inside the same JednaTransakcja call.
      db_.execute(QStringLiteral("insert into FK_STATUSY (ID_S_STATUSY, ID_DOKUMENTY, ID_UZYTKOWNIK, CZAS_STATUSU) "
                                 "values (:S, :D, :U, :C)"),
                  {{QStringLiteral("S"), nowyStatus_},
                   {QStringLiteral("D"), id_},
                   {QStringLiteral("U"), uzytkownikZmiany()},
                   {QStringLiteral("C"), QDateTime::currentDateTime()}});
      db_.execute(QStringLiteral("update FK_DOKUMENTY set STATUS = :STATUS where ID = :DOKUMENTU_ID"),
                  {{QStringLiteral("STATUS"), nowyStatus_}, {QStringLiteral("DOKUMENTU_ID"), id_}});
    });
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumentuStan.Wykonaj"));
  }
  return kod;
}

// ---------------------------------------------------------------- templates

QStringList TDekretacjiKolumny::PodstawKolumny(const QStringList& linie) {
  struct Znacznik {
    const char* znacznik;
    const char* slowo;
  };
  static const Znacznik kZnaczniki[] = {
      {"#Dekretacje#", "Dekretacje"}, {"#WYZEJ#", "WYZEJ"}, {"#POZIOM#", "POZIOM"}, {"#NIZEJ#", "NIZEJ"}};
  QStringList wynik;
  wynik.reserve(linie.size());
  // linia is a copy so it can be edited in place; matching ignores case. Example: "  ) as #WYZEJ#"
  // becomes "  ) as WYZEJ", the name Przekroczony looks up, and "#Dekretacje#.PAR" becomes
  // "Dekretacje.PAR", the outer FK_DEKRETACJA alias.
  for (QString linia : linie) {
    for (const Znacznik& z : kZnaczniki)
      linia.replace(QString::fromLatin1(z.znacznik), QString::fromLatin1(z.slowo), Qt::CaseInsensitive);
    wynik << linia;
  }
  return wynik;
}

// WYZEJ: sum of WARTOSC over the unit's positions with PRZEPLYW 'W', budget STATUS 9, and a
// resolution with DATA_UOD up to :DATA_SRODKOW and ROKB equal to :ROK_C, limited to the line's
// classification; NULL when nothing matches.
QStringList TDekretacjiKolumny1::SzablonWyzej() const {
  return QStringList{
             QStringLiteral("  (select cast(sum(pp.WARTOSC) as decimal(18,2)) from KX_BUDZET_J_POZ pp"),
             QStringLiteral("    join KX_BUDZET_J bj on bj.IDSPRAW = pp.IDSPRAW"),
             QStringLiteral("    join KX_UCHWALY uu on uu.ID_UCHWALY = bj.ID_UCHWALY"),
             QStringLiteral("    where pp.PRZEPLYW = 'W' and bj.ID_JB = :ID_JB and bj.STATUS = 9"),
             QStringLiteral("      and uu.DATA_UOD <= :DATA_SRODKOW and uu.ROKB = :ROK_C")} +
         klasyfikacjaSzablonu(QStringLiteral("pp")) + QStringList{QStringLiteral("  ) as #WYZEJ#")};
}

// The sums run from the unit's documents: the type and the status as lists of keys, and "+ 0" on
// the keys joined keeps the optimizer from walking every decree of the register once a line.
QStringList TDekretacjiKolumny1::SzablonPoziom() const {
  // POZIOM: decree KWOTA of the unit's top-level (ID_PARENT null or 0) Ma-type documents with
  // counting status and terms in :ROK. Only the highest WERSJA counts among versions sharing
  // ID_PIERWOTNY and unit that are also Ma-type, counting and dated between :DATA_POCZ_ROKU and
  // :DATA_SRODKOW.
  return QStringList{
             QStringLiteral("  (select cast(sum(dp.KWOTA) as decimal(18,2)) from FK_DOKUMENTY op"),
             QStringLiteral("    join FK_TERMINY tp on tp.ID_DOKUMENTY = op.ID + 0"),
             QStringLiteral("    join FK_DEKRETACJA dp on dp.ID_TERMINY = tp.ID + 0"),
             QStringLiteral("    where op.ID_JB = :ID_JB and extract(year from tp.TERMIN) = :ROK"),
             QStringLiteral("      and coalesce(op.ID_PARENT, 0) = 0 and op.ID_S_DOKUMENTY in ") + typyMa(),
             QStringLiteral("      and op.STATUS in ") + statusyLiczace(),
             QStringLiteral("      and op.WERSJA = (select max(ov.WERSJA) from FK_DOKUMENTY ov"),
             QStringLiteral("        where ov.ID_PIERWOTNY = op.ID_PIERWOTNY and ov.ID_JB = op.ID_JB"),
             QStringLiteral("          and ov.ID_S_DOKUMENTY in ") + typyMa() + QStringLiteral(" and ov.STATUS in ") +
                 statusyLiczace(),
             QStringLiteral("          and ov.DATA_DOK between :DATA_POCZ_ROKU and :DATA_SRODKOW)")} +
         klasyfikacjaSzablonu(QStringLiteral("dp")) + QStringList{QStringLiteral("  ) as #POZIOM#")};
}

// NIZEJ: the same latest-version sum over documents whose ID_PARENT is the checked document's
// ID_PIERWOTNY, without a type filter.
QStringList TDekretacjiKolumny1::SzablonNizej() const {
  return QStringList{
             QStringLiteral("  (select cast(sum(dn.KWOTA) as decimal(18,2)) from FK_DOKUMENTY onn"),
             QStringLiteral("    join FK_TERMINY tn on tn.ID_DOKUMENTY = onn.ID + 0"),
             QStringLiteral("    join FK_DEKRETACJA dn on dn.ID_TERMINY = tn.ID + 0"),
             QStringLiteral("    where onn.ID_JB = :ID_JB and extract(year from tn.TERMIN) = :ROK"),
             QStringLiteral("      and onn.ID_PARENT = :DOKUMENTU_ID_PIERWOTNY and onn.STATUS in ") + statusyLiczace(),
             QStringLiteral("      and onn.WERSJA = (select max(nv.WERSJA) from FK_DOKUMENTY nv"),
             QStringLiteral("        where nv.ID_PIERWOTNY = onn.ID_PIERWOTNY and nv.ID_JB = onn.ID_JB and nv.STATUS in ") +
                 statusyLiczace(),
             QStringLiteral("          and nv.DATA_DOK between :DATA_POCZ_ROKU and :DATA_SRODKOW)")} +
         klasyfikacjaSzablonu(QStringLiteral("dn")) + QStringList{QStringLiteral("  ) as #NIZEJ#")};
}

// ---------------------------------------------------------------- TPlanuPrzekroczenie

TPlanuPrzekroczenie::TPlanuPrzekroczenie(db::Connection& polaczenie, qint64 idDokumentu)
    : db_(polaczenie), id_(idDokumentu), kolumny_(std::make_unique<TDekretacjiKolumny1>()) {}

TPlanuPrzekroczenie::~TPlanuPrzekroczenie() = default;

// The parent flag sits in the join condition, so paren.ID is non-null only when the parent has
// CZY_WYNIKOWY_ZEROWANY 'T'.
bool TPlanuPrzekroczenie::CzyZerowany() {
  return db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY dokum left join FK_DOKUMENTY paren "
                                  "on dokum.ID_PARENT = paren.ID and paren.CZY_WYNIKOWY_ZEROWANY = 'T' "
                                  "where dokum.ID = :ID and (paren.ID is not null or dokum.CZY_WYNIKOWY_ZEROWANY = 'T')"),
                   {{QStringLiteral("ID"), id_}})
             .toInt() > 0;
}

bool TPlanuPrzekroczenie::CzySprawdzac() {
  const TUstawienia* u = Ustawienia();
  // Short-circuit skips the zeroing query when settings are absent or ZaPPln is off.
  return u && u->ZaPPln && !CzyZerowany();
}

// One row per decree of the checked document's terms in :ROK, ordered by classification. The
// commas are separate lines because each template ends with its own "as" line. Markers are
// replaced once at the end, so templates and outer query share the alias Dekretacje.
QString TPlanuPrzekroczenie::ZbudujSQL() const {
  QStringList linie{QStringLiteral("select"), QStringLiteral("  #Dekretacje#.*,")};
  linie << kolumny_->SzablonWyzej() << QStringLiteral(",") << kolumny_->SzablonPoziom() << QStringLiteral(",")
        << kolumny_->SzablonNizej();
  linie << QStringLiteral("from FK_DOKUMENTY Dokumenty")
        << QStringLiteral("  join FK_TERMINY Terminy on Terminy.ID_DOKUMENTY = Dokumenty.ID + 0 and "
                          "extract(year from Terminy.TERMIN) = :ROK")
        << QStringLiteral("  join FK_DEKRETACJA #Dekretacje# on #Dekretacje#.ID_TERMINY = Terminy.ID + 0")
        << QStringLiteral("where Dokumenty.ID = :DOKUMENTU_ID")
        << QStringLiteral("order by #Dekretacje#.DZIAL, #Dekretacje#.ROZDZIAL, #Dekretacje#.PAR, #Dekretacje#.PAR4");
  return TDekretacjiKolumny::PodstawKolumny(linie).join(QLatin1Char('\n'));
}

// Stops at the first offending row. Example: WYZEJ 1000, POZIOM 1200 gives an overrun; WYZEJ 1000,
// POZIOM 800, NIZEJ 900 gives one too (800 < 900); 1000/800/500 passes.
bool TPlanuPrzekroczenie::Przekroczony() {
  try {
    if (!CzySprawdzac()) return false;
    db::Statement st(db_, ZbudujSQL());
    st.setParams(UstawParametrySQL());
    st.execute();
    // Found by name, since the three columns follow however many columns Dekretacje.* yields.
    const int wyzej = st.columnIndex(QStringLiteral("WYZEJ"));
    const int poziom = st.columnIndex(QStringLiteral("POZIOM"));
    const int nizej = st.columnIndex(QStringLiteral("NIZEJ"));
    bool przekroczony = false;
    while (!przekroczony && st.next()) {
      const Currency w = kwotaPlanu(st.value(wyzej)), p = kwotaPlanu(st.value(poziom)), n = kwotaPlanu(st.value(nizej));
      przekroczony = w < p || p < n;
    }
    st.close();
    return przekroczony;
  } catch (...) {
    // Reported under this method's name.
    Util::OznaczBlad(QStringLiteral("TPlanuPrzekroczenie.Przekroczony"));
  }
}

TPlanuPrzekroczenie1::TPlanuPrzekroczenie1(db::Connection& polaczenie, qint64 idDokumentu)
    : TPlanuPrzekroczenie(polaczenie, idDokumentu) {}

// ROK filters term years: rok_ when non-zero, else the document's year. All other dates use the
// document's year. DATA_POCZ_ROKU is 1 January, and DATA_SRODKOW is 31 December with
// KontrolaDoKoncaRoku, otherwise DATA_DOK itself.
QVariantMap TPlanuPrzekroczenie1::UstawParametrySQL() {
  db::Statement st(db_, QStringLiteral("select DATA_DOK, ID_JB, ID_PIERWOTNY from FK_DOKUMENTY where ID = :ID"));
  st.setParam(QStringLiteral("ID"), id_);
  st.execute();
  if (!st.next()) throw AppError(kBrakDokumentuStatusu.arg(id_));
  const QDate data = st.value(0).toDate();
  const int rokDokumentu = data.year();
  const int rok = rok_ != 0 ? rok_ : rokDokumentu;
  const TUstawienia* u = Ustawienia();
  const QDate srodki = u && u->KontrolaDoKoncaRoku ? QDate(rokDokumentu, 12, 31) : data;
  // ROK_C is passed as text for the comparison with uu.ROKB.
  QVariantMap p{{QStringLiteral("ROK"), rok},
                {QStringLiteral("ROK_C"), QString::number(rokDokumentu)},
                {QStringLiteral("DATA_POCZ_ROKU"), QDate(rokDokumentu, 1, 1)},
                {QStringLiteral("DATA_SRODKOW"), srodki},
                {QStringLiteral("ID_JB"), st.value(1)},
                {QStringLiteral("DOKUMENTU_ID_PIERWOTNY"), st.value(2)},
                {QStringLiteral("DOKUMENTU_ID"), id_}};
  // Closed only after every st.value read the map needs.
  st.close();
  return p;
}

// ---------------------------------------------------------------- TDokumentuStanJesliPlan

TDokumentuStanJesliPlan::TDokumentuStanJesliPlan(db::Connection& polaczenie, qint64 idDokumentu)
    : TDokumentuStan(polaczenie, idDokumentu) {
  // Only positive ids pick a checker; the qualified call runs this class's version, the same one a
  // virtual call from a constructor reaches.
  if (idDokumentu > 0) TDokumentuStanJesliPlan::UstawDokument(idDokumentu);
}

TDokumentuStanJesliPlan::~TDokumentuStanJesliPlan() = default;

// The left join and toInt give 0 when the type or the document is missing.
int TDokumentuStanJesliPlan::PoziomDokumentu() {
  return db_.value(QStringLiteral("select t.ID_S_POZIOMY from FK_DOKUMENTY d left join FK_S_DOKUMENTY t on "
                                  "t.ID = d.ID_S_DOKUMENTY where d.ID = :ID"),
                   {{QStringLiteral("ID"), IdDokumentu()}})
      .toInt();
}

// The old checker is dropped first, so levels 2 and 3 end with none. Level 1 gets
// TPlanuPrzekroczenie1; any other level, including 0, is reported through Util::ZglosBlad and also
// leaves none.
void TDokumentuStanJesliPlan::UstawDokument(qint64 idDokumentu) {
  TDokumentuStan::UstawDokument(idDokumentu);
  plan_.reset();
  const int poziom = PoziomDokumentu();
  if (poziom == 1)
    plan_ = std::make_unique<TPlanuPrzekroczenie1>(db_, idDokumentu);
  else if (poziom != 2 && poziom != 3)
    Util::ZglosBlad(QStringLiteral("Nieznany poziom dokumentu!"));
}

// The plan check runs only when the base check allows the change and a checker exists. The checker
// is re-pointed to the current document, and the year is reset to 0 so UstawParametrySQL falls
// back to the document's year.
int TDokumentuStanJesliPlan::Sprawdz() {
  const int kod = TDokumentuStan::Sprawdz();
  if (kod != KodZmianyStatusu::Dozwolona || !plan_) return kod;
  plan_->UstawDokument(IdDokumentu());
  plan_->UstawRok(0);
  return plan_->Przekroczony() ? KodZmianyStatusu::PrzekroczonyPlan : KodZmianyStatusu::Dozwolona;
}

// ---------------------------------------------------------------- TDokumentuWpfPodwojony

bool TDokumentuWpfPodwojony::SaPodwojone() {
  // True when some decree line of a document with ID_S_TYPY_WPF set has a task whose latest
  // history entry (highest ID_ZHIST, ID_UCHWALY >= 0, date range covering DATA_DOK) carries a
  // non-null TYP_WPF.
  return db_.value(QStringLiteral(
                       "select count(*) from FK_DOKUMENTY d join FK_TERMINY t on t.ID_DOKUMENTY = d.ID + 0 "
                       "join FK_DEKRETACJA dk on dk.ID_TERMINY = t.ID + 0 "
                       "where d.ID = :ID and d.ID_S_TYPY_WPF is not null and "
                       "(select first 1 z.TYP_WPF from KX_ZADANIA z where z.ID_ZADANIA = dk.ID_ZADANIA and "
                       "z.ID_UCHWALY >= 0 and d.DATA_DOK between z.DATAH_OD and z.DATAH_DO order by z.ID_ZHIST desc) "
                       "is not null"),
                   {{QStringLiteral("ID"), id_}})
             .toInt() > 0;
}
