/*
 * Inserts document rows into FK_DOKUMENTY through a fixed chain of overridable steps that fill
 * parametry_ column by column, then writes the row and a first status-history entry. WstawDokument
 * fixes the order because later steps read what earlier ones stored, and Wykonaj runs it in one
 * transaction. The annex class makes a new version of a source document's chain: UstawParametry
 * reads the source row, and the date, counterparty and prefix come from it. After the row is
 * written, KopiujPola, KopiujTerminy, KopiujCPV and PrzeliczKwoty copy its dependents and
 * recompute amounts. Virtual readers of terms, lines and financing let a subclass change what is
 * copied.
 */
#include "zaangazowanie/documents/WstawianieDokumentu.h"

#include <QDateTime>
#include <QStringList>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/dictionaries/DokumentuNumer.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"
#include "zaangazowanie/shell/Ustawienia.h"

// ---- TDokumentInsert

QList<QVariantMap> TDokumentInsert::Wiersze(const QString& sql, const QVariantMap& parametry) {
  db::Statement st(db_, sql);
  // Only names the statement contains are bound, so one parameter map can serve statements that
  // use different subsets of it.
  for (auto it = parametry.begin(); it != parametry.end(); ++it)
    if (st.hasParam(it.key())) st.setParam(it.key(), it.value());
  st.execute();
  QList<QVariantMap> w;
  while (st.next()) {
    QVariantMap m;
    // Names are upper-cased so callers can look values up by upper-case names, whatever case the
    // driver reports.
    for (int i = 0; i < st.columnCount(); ++i) m.insert(st.column(i).name.toUpper(), st.value(i));
    w << m;
  }
  return w;
}

TDokumentInsert::TDokumentInsert(db::Connection& polaczenie)
    : db_(polaczenie), numer_(std::make_unique<TDokumentuNumer>(polaczenie)) {
  // Read once at construction. Without a logged user, uzytkownik_ stays 0 and the status history
  // gets a null user; without settings, no mail-book number is drawn.
  if (IUser* u = Session::Sesja().Uzytkownik()) uzytkownik_ = u->ID();
  if (const TUstawienia* u = Ustawienia()) ksiazka_ = u->KsiazkaPodawcza;
}

TDokumentInsert::~TDokumentInsert() = default;

const QStringList& TDokumentInsert::Kolumny() {
  // Built once from a space-separated list. Its order sets both the column list and the
  // placeholders in Wstaw, and each name doubles as the parameter name.
  static const QStringList k = QString::fromLatin1(
                                   "ID ID_PIERWOTNY ID_S_DOKUMENTY ID_S_PODTYPY ID_JB ID_KONTRAHENCI ID_PARENT NUMER "
                                   "DATA_DOK OPIS WERSJA STATUS KSIAZKA_POD ID_S_TYPY_WPF DATA_OD DATA_DO "
                                   "OSTATNI_ZATWIERDZONY OSTATNI_NIEUSUNIETY WARTOSC DATA_WYSTAW DATA_PLATNOSC DATA_WPLYN "
                                   "DATA_ZAPLAC KWOTA CZY_PRZEPISZ CZY_PRZEPISANY CZY_PRZEPISANYANEKS ID_ZRODLOWEGO "
                                   "CZY_ID_ZRODLOWEGO_NIEPEWNE CZY_WYNIKOWY_ZEROWANY ID_TRYBPRZETARG ID_DECYD "
                                   "ID_SCALENIA_CRU NUMER_CRU LICZNIK_NUMERU_CRU PRZEDMIOT_UMOWY_CRU KWOTA_NETTO_CRU "
                                   "KWOTA_BRUTTO_CRU WSPOLFINANSOWANIE_UE UMOWA_NIEJAWNA_CRU OPIS_NIEJAWNY "
                                   "KONTRAHENT_NIEJAWNY PRZEDMIOT_UMOWY_CRU_NIEJAWNY MIEJSCE_UMOWY_CRU "
                                   "WSPOLFINANSOWANIE_CRU WSPOLFINANSOWANIE_CRU_NIEJAWNE ZMIANA_UMOWY_CRU "
                                   "KONTRAHENT_NIEJAWNY_NOTA KWOTY_CRU_NIEJAWNE KWOTY_CRU_NIEJAWNE_NOTA "
                                   "PRZEDMIOT_UMOWY_CRU_NJAW_NOTA WSPOLFINANSOWANIE_CRU_NJ_NOTA CRU_WYKONAWCA_OSOBA "
                                   "CRU_ZAMAWIAJACY_OSOBA")
                                   .split(u' ');
  return k;
}

qint64 TDokumentInsert::NoweId() {
  // Keys come from the GEN_KX generator before the insert, so child rows can refer to a parent key
  // known in advance.
  const qint64 id = UtilRejestru::NastepnaWartoscGeneratora(&db_, QStringLiteral("GEN_KX"));
  // a key of 0 would let the trigger give another one and the copies would miss their rows
  if (id == 0) throw AppError(QStringLiteral("Nie udało się pobrać nowego identyfikatora dokumentu."));
  return id;
}

void TDokumentInsert::SprawdzPrawa() {
  // Both the general document right and the right in the row's unit are required. ID_JB must
  // already be in parametry_, which is why UstawParametry runs first.
  const bool dokumenty = dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaDok")));
  const bool jednostka =
      dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnieniaJednostki(parametry_.value(QStringLiteral("ID_JB")).toLongLong()));
  if (!dokumenty || !jednostka)
    throw AppError(QStringLiteral("Brak uprawnień użytkownika do zapisu dokumentów w jednostce."));
}

int TDokumentInsert::NastepnaWersja() {
  try {
    // The max covers every row of the chain, deleted versions included. A chain with no rows yet
    // gives null and so version 1; versions up to 3 give 4.
    const QVariant w = db_.value(QStringLiteral("select max(WERSJA) as WERSJA from FK_DOKUMENTY where ID_PIERWOTNY = :ID_PIERWOTNY"),
                                 {{QStringLiteral("ID_PIERWOTNY"), parametry_.value(QStringLiteral("ID_PIERWOTNY"))}});
    return w.isNull() ? 1 : w.toInt() + 1;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumentInsert.NastepnaWersja"));
  }
}

void TDokumentInsert::UstawWersje() {
  wersja_ = NastepnaWersja();
  // Kept both in wersja_ and as the WERSJA column; UstawNumer uses it as the counter.
  parametry_.insert(QStringLiteral("WERSJA"), wersja_);
}

void TDokumentInsert::UstawDate() { parametry_.insert(QStringLiteral("DATA_DOK"), Dzisiaj); }

void TDokumentInsert::UstawKontrahenta() {
  const QVariant parent = parametry_.value(QStringLiteral("ID_PARENT"));
  // Only a parent key of 1 or more is looked up. A parent with a null counterparty leaves
  // ID_KONTRAHENCI unset, so it is written as null.
  if (parent.isNull() || parent.toLongLong() < 1) return;
  const QVariant k = db_.value(QStringLiteral("select ID_KONTRAHENCI from FK_DOKUMENTY where ID = :ID_PARENT"),
                               {{QStringLiteral("ID_PARENT"), parent}});
  if (!k.isNull()) parametry_.insert(QStringLiteral("ID_KONTRAHENCI"), k);
}

void TDokumentInsert::UstawPrefiks() {
  const QString jb = db_.value(QStringLiteral("select KOD_JB from KX_S_JB where ID_JB = :ID_JB"),
                               {{QStringLiteral("ID_JB"), parametry_.value(QStringLiteral("ID_JB"))}})
                         .toString();
  const QString typ = db_.value(QStringLiteral("select KOD from FK_S_DOKUMENTY where ID = :ID"),
                                {{QStringLiteral("ID"), parametry_.value(QStringLiteral("ID_S_DOKUMENTY"))}})
                          .toString();
  // Unit code and document-type code joined by a slash; a lookup that finds no row gives an empty
  // part.
  prefiks_ = jb + u'/' + typ;
}

void TDokumentInsert::UstawNumer() {
  // numer_ receives the prefix, the version as counter, the unit and the date, so UstawPrefiks,
  // UstawWersje and UstawDate must have run.
  numer_->Prefiks = prefiks_;
  numer_->Licznik = parametry_.value(QStringLiteral("WERSJA")).toInt();
  numer_->IdJb = parametry_.value(QStringLiteral("ID_JB")).toLongLong();
  numer_->UstawDateDokumentu(parametry_.value(QStringLiteral("DATA_DOK")).toDate());
  parametry_.insert(QStringLiteral("NUMER"), numer_->NowyNumer());
}

// Every new row starts in status 0, matching the status-history entry written after the insert.
void TDokumentInsert::UstawStatus() { parametry_.insert(QStringLiteral("STATUS"), 0); }

QString TDokumentInsert::NumerKsiazki() {
  try {
    // The next value of the GEN_ZANG_KSIA sequence, read as text.
    return db_.value(QStringLiteral("select next value for GEN_ZANG_KSIA from RDB$DATABASE")).toString();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumentInsert.NumerKsiazki"));
  }
}

void TDokumentInsert::UstawKsiazke() {
  // Without the setting, KSIAZKA_POD stays unset and is written as null.
  if (ksiazka_) parametry_.insert(QStringLiteral("KSIAZKA_POD"), NumerKsiazki());
}

void TDokumentInsert::ZapiszHistorieStatusu() {
  // Uses the ID that UstawParametry placed in parametry_, so it must follow the insert of that
  // row.
  db_.execute(QStringLiteral("insert into FK_STATUSY (ID_S_STATUSY, ID_DOKUMENTY, ID_UZYTKOWNIK, CZAS_STATUSU) "
                             "values (0, :ID_DOKUMENTY, :ID_UZYTKOWNIK, :CZAS_STATUSU)"),
              {{QStringLiteral("ID_DOKUMENTY"), parametry_.value(QStringLiteral("ID"))},
               {QStringLiteral("ID_UZYTKOWNIK"), uzytkownik_ ? QVariant(uzytkownik_) : QVariant()},
               {QStringLiteral("CZAS_STATUSU"), QDateTime::currentDateTime()}});
}

void TDokumentInsert::Wstaw() {
  QStringList wartosci;
  QVariantMap p;
  // Every listed column is bound; a column no step put in parametry_ gets an invalid QVariant,
  // which is written as null.
  for (const QString& k : Kolumny()) {
    wartosci << u':' + k;
    p.insert(k, parametry_.value(k));
  }
  db_.execute(QStringLiteral("insert into FK_DOKUMENTY (") + Kolumny().join(QStringLiteral(", ")) +
                  QStringLiteral(") values (") + wartosci.join(QStringLiteral(", ")) + u')',
              p);
}

void TDokumentInsert::WstawDokument() {
  // UstawParametry supplies ID, ID_PIERWOTNY, ID_JB and the type used by the rights check, the
  // version and the prefix. Date and version precede UstawNumer, the rights check precedes any
  // write, and the history row follows its document row.
  UstawParametry();
  SprawdzPrawa();
  UstawWersje();
  UstawDate();
  UstawKontrahenta();
  UstawPrefiks();
  UstawNumer();
  UstawKsiazke();
  UstawStatus();
  Wstaw();
  ZapiszHistorieStatusu();
}

qint64 TDokumentInsert::Wykonaj() {
  try {
    Rejestr::JednaTransakcja(db_, [&] { WstawDokument(); });
    // The key UstawParametry put in parametry_, read once the transaction has ended.
    return parametry_.value(QStringLiteral("ID")).toLongLong();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumentInsert.Wykonaj"));
  }
}

// ---- TDokumentuAneks

TDokumentuAneks::TDokumentuAneks(db::Connection& polaczenie) : TDokumentInsert(polaczenie) {}

TDokumentuAneks::TDokumentuAneks(db::Connection& polaczenie, qint64 idZrodla) : TDokumentInsert(polaczenie) {
  UstawZrodlo(idZrodla);
}

TDokumentuAneks::~TDokumentuAneks() = default;

QVariantMap TDokumentuAneks::OtworzZrodlo() {
  const QList<QVariantMap> w =
      Wiersze(
              QStringLiteral("select d.*, p.NUMER as PIERWOTNY_NUMER from FK_DOKUMENTY d left join FK_DOKUMENTY p "
                             "on p.ID = d.ID_PIERWOTNY where d.ID = :DOKUMENTY_ID_zrodlo"),
              {{QStringLiteral("DOKUMENTY_ID_zrodlo"), zrodlo_}});
  // The left join keeps the source row even when its chain's first version is missing;
  // PIERWOTNY_NUMER is null then.
  return w.isEmpty() ? QVariantMap() : w.first();
}

void TDokumentuAneks::UstawParametry() {
  wierszZrodla_ = OtworzZrodlo();
  // an annex of nothing would be a row without a chain
  if (wierszZrodla_.isEmpty()) throw AppError(QStringLiteral("Nie znaleziono dokumentu, do którego ma zostać dodany aneks."));
  // The annex key is drawn here, before the row exists, so the copies can refer to it.
  aneks_ = NoweId();
  parametry_.insert(QStringLiteral("ID"), aneks_);
  // These three are converted to integers, so a null in the source becomes 0; the keys below are
  // copied as they are, nulls included.
  for (const char* k : {"ID_PIERWOTNY", "ID_S_DOKUMENTY", "ID_JB"})
    parametry_.insert(QLatin1String(k), wierszZrodla_.value(QLatin1String(k)).toLongLong());
  for (const char* k : {"ID_S_PODTYPY", "ID_PARENT", "DATA_OD", "DATA_DO", "WARTOSC", "DATA_WYSTAW", "DATA_PLATNOSC",
                        "DATA_WPLYN", "DATA_ZAPLAC", "ID_TRYBPRZETARG", "ID_DECYD"})
    parametry_.insert(QLatin1String(k), wierszZrodla_.value(QLatin1String(k)));
  const QVariant opis = wierszZrodla_.value(QStringLiteral("OPIS"));
  // OPIS is set only when the source has one; otherwise parametry_ keeps what it held, which on a
  // fresh object means null is written.
  if (!opis.isNull()) parametry_.insert(QStringLiteral("OPIS"), opis);
}

void TDokumentuAneks::UstawDate() {
  // Example: a source dated in an earlier year gets 31 December of that year. An invalid date, or
  // one in the current year or later, gives today.
  const QDate data = wierszZrodla_.value(QStringLiteral("DATA_DOK")).toDate();
  // an annex of a past year stays in that year
  if (data.isValid() && data.year() < Dzisiaj.year())
    parametry_.insert(QStringLiteral("DATA_DOK"), QDate(data.year(), 12, 31));
  else
    parametry_.insert(QStringLiteral("DATA_DOK"), Dzisiaj);
}

void TDokumentuAneks::UstawKontrahenta() {
  // Copied as it is, null included, instead of being looked up through ID_PARENT as in the base
  // step.
  parametry_.insert(QStringLiteral("ID_KONTRAHENCI"), wierszZrodla_.value(QStringLiteral("ID_KONTRAHENCI")));
}

// Numbers of one chain share the first version's number as prefix and differ by the version
// counter.
void TDokumentuAneks::UstawPrefiks() { prefiks_ = wierszZrodla_.value(QStringLiteral("PIERWOTNY_NUMER")).toString(); }

void TDokumentuAneks::KopiujPola() {
  // Copies every extra-field row of the source onto the annex, in key order.
  db_.execute(QStringLiteral("insert into FK_POZYCJE (ID_S_POZYCJE, ID_DOKUMENTY, VAL_INT, VAL_STR, VAL_DATE) "
                             "select ID_S_POZYCJE, :DOKUMENTY_ID_cel, VAL_INT, VAL_STR, VAL_DATE from FK_POZYCJE "
                             "where ID_DOKUMENTY = :DOKUMENTY_ID_zrodlo order by ID"),
              {{QStringLiteral("DOKUMENTY_ID_cel"), aneks_}, {QStringLiteral("DOKUMENTY_ID_zrodlo"), zrodlo_}});
}

QList<TDokumentuAneks::TerminZrodla> TDokumentuAneks::OtworzTerminyZrodla() {
  QList<TerminZrodla> t;
  // Each term keeps the source term's key, which OtworzDekretacjeZrodla uses to find that term's
  // lines.
  for (const QVariantMap& w : Wiersze(QStringLiteral("select ID, TERMIN, KWOTA from FK_TERMINY where ID_DOKUMENTY = :ID "
                                                          "order by TERMIN, ID"),
                                      {{QStringLiteral("ID"), zrodlo_}}))
    t << TerminZrodla{w.value(QStringLiteral("ID")), w.value(QStringLiteral("TERMIN")), w.value(QStringLiteral("KWOTA"))};
  return t;
}

QList<TDokumentuAneks::DekretacjaZrodla> TDokumentuAneks::OtworzDekretacjeZrodla(const TerminZrodla& termin) {
  QList<DekretacjaZrodla> d;
  for (const QVariantMap& w :
       Wiersze(QStringLiteral("select ID, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, KWOTA from FK_DEKRETACJA "
                                   "where ID_TERMINY = :TERMINY_ID_zrodlo order by ID"),
               {{QStringLiteral("TERMINY_ID_zrodlo"), termin.klucz}}))
    d << DekretacjaZrodla{w.value(QStringLiteral("ID")),       w.value(QStringLiteral("ID_ZADANIA")),
                          w.value(QStringLiteral("DZIAL")),    w.value(QStringLiteral("ROZDZIAL")),
                          w.value(QStringLiteral("PAR")),      w.value(QStringLiteral("PAR4")),
                          w.value(QStringLiteral("KWOTA"))};
  return d;
}

void TDokumentuAneks::UstawZrodloFinansowania(const TerminZrodla&, const DekretacjaZrodla& dekretacja,
                                              qint64 idDekretacji) {
  // Copies the financing rows of one source line to the new line; the term is not needed here.
  db_.execute(QStringLiteral("insert into FK_ZR_FIN (ID_DEKRETACJA, ID_ZR_FIN, KWOTA) select :DEKRETACJE_ID_cel, "
                             "ID_ZR_FIN, KWOTA from FK_ZR_FIN where ID_DEKRETACJA = :DEKRETACJE_ID_zrodlo order by ID"),
              {{QStringLiteral("DEKRETACJE_ID_cel"), idDekretacji},
               {QStringLiteral("DEKRETACJE_ID_zrodlo"), dekretacja.klucz}});
}

void TDokumentuAneks::KopiujTerminy() {
  for (const TerminZrodla& t : OtworzTerminyZrodla()) {
    // Keys are drawn before each insert so that the term's lines, and each line's financing, can
    // point at them.
    const qint64 idTerminu = NoweId();
    db_.execute(QStringLiteral("insert into FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) values (:ID, :ID_DOKUMENTY, "
                               ":TERMIN, :KWOTA)"),
                {{QStringLiteral("ID"), idTerminu},
                 {QStringLiteral("ID_DOKUMENTY"), aneks_},
                 {QStringLiteral("TERMIN"), t.termin},
                 {QStringLiteral("KWOTA"), t.kwota}});
    for (const DekretacjaZrodla& d : OtworzDekretacjeZrodla(t)) {
      const qint64 idDekretacji = NoweId();
      // Amounts are copied as read; PrzeliczKwoty brings the term and document totals in line with
      // the lines afterwards.
      db_.execute(QStringLiteral("insert into FK_DEKRETACJA (ID, ID_TERMINY, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, KWOTA) "
                                 "values (:ID, :ID_TERMINY, :ID_ZADANIA, :DZIAL, :ROZDZIAL, :PAR, :PAR4, :KWOTA)"),
                  {{QStringLiteral("ID"), idDekretacji},
                   {QStringLiteral("ID_TERMINY"), idTerminu},
                   {QStringLiteral("ID_ZADANIA"), d.idZadania},
                   {QStringLiteral("DZIAL"), d.dzial},
                   {QStringLiteral("ROZDZIAL"), d.rozdzial},
                   {QStringLiteral("PAR"), d.par},
                   {QStringLiteral("PAR4"), d.par4},
                   {QStringLiteral("KWOTA"), d.kwota}});
      // Goes through the virtual, so a subclass that reshapes terms and lines also decides how
      // their financing is built.
      UstawZrodloFinansowania(t, d, idDekretacji);
    }
  }
}

void TDokumentuAneks::KopiujCPV() {
  // Procurement-code rows are copied whole from the source to the annex.
  db_.execute(QStringLiteral("insert into FK_CPV (ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO, OPIS, KATEGORIA) select "
                             ":DOKUMENTY_ID_cel, ID_S_CPV, KWOTA_NETTO, OPIS, KATEGORIA from FK_CPV "
                             "where ID_DOKUMENT = :DOKUMENTY_ID_zrodlo order by ID"),
              {{QStringLiteral("DOKUMENTY_ID_cel"), aneks_}, {QStringLiteral("DOKUMENTY_ID_zrodlo"), zrodlo_}});
}

void TDokumentuAneks::PrzeliczKwoty() {
  const QVariantMap p{{QStringLiteral("ANEKSU_ID"), aneks_}};
  // Each term of the annex gets the sum of its lines: lines of 120.50 and 79.50 give 200.00. A
  // term without lines gets null.
  db_.execute(QStringLiteral("update FK_TERMINY t set t.KWOTA = (select cast(sum(dekretacje.KWOTA) as decimal(18,2)) "
                             "from FK_DEKRETACJA dekretacje where dekretacje.ID_TERMINY = t.ID) "
                             "where t.ID_DOKUMENTY = :ANEKSU_ID"),
              p);
  // The annex amount sums all lines of all its terms, read straight from the lines rather than
  // from the updated terms.
  db_.execute(QStringLiteral("update FK_DOKUMENTY d set d.KWOTA = (select cast(sum(dekretacje.KWOTA) as decimal(18,2)) "
                             "from FK_DEKRETACJA dekretacje join FK_TERMINY t on t.ID = dekretacje.ID_TERMINY "
                             "where t.ID_DOKUMENTY = d.ID) where d.ID = :ANEKSU_ID"),
              p);
}

qint64 TDokumentuAneks::Wykonaj() {
  try {
    // Cleared so that a failure never leaves an earlier run's key visible through Aneks.
    aneks_ = -1;
    // the annex row and everything copied into it are kept together or not at all
    Rejestr::JednaTransakcja(db_, [&] {
      // The copies need aneks_, which UstawParametry sets inside WstawDokument, so they must
      // follow it.
      WstawDokument();
      KopiujPola();
      KopiujTerminy();
      KopiujCPV();
      PrzeliczKwoty();
    });
    return aneks_;
  } catch (...) {
    // After an error Aneks reads -1, and the failure is reported through Util::OznaczBlad.
    aneks_ = -1;
    Util::OznaczBlad(QStringLiteral("TDokumentuAneks.Wykonaj"));
  }
}
