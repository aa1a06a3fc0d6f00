/*
 * Seeds the database for the booking tests. SetUp grants the rights, fixes the settings and adds
 * two document types, the commitment accounts of unit 501 and task 4001. dokumentZLiniami writes a
 * document with one term per distinct date and one line per Linia, taking ids from two counters on
 * the fixture. ksiegowania reads the bookings back as sorted text rows, so tests compare them
 * without relying on row order.
 */
#include "KsiegowaniePomoc.h"

#include <QMap>
#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace kxtest {

void KsiegowanieDbTest::SetUp() {
  DokumentyDbTest::SetUp();
  // every test here writes documents: the documents right and the status codes
  prawa(true, true, {QStringLiteral("ZaDok"), QStringLiteral("ZaDokSzm")});
  ustawienia->ZaPPln = false;
  ustawienia->KontrolaDoKoncaRoku = false;
  ustawienia->CzwartaCyfraParagrafuUE = QStringLiteral("78");
  ustawienia->DataZaangazowaniaZDatyDokumentu = true;
  // Type 16 carries the commitment code "--" and type 17 carries level 4; both sit beside the
  // types that the base fixture seeds.
  zasiew()
      .rodzajDokumentu({.id = 16,
                        .kod = QStringLiteral("PI"),
                        .nazwa = QStringLiteral("Pismo"),
                        .zaangazowanie = QStringLiteral("--")})
      .rodzajDokumentu({.id = 17, .kod = QStringLiteral("XX"), .nazwa = QStringLiteral("Nieznany"), .poziom = 4});
  // With base 3000 the class row is 3000 and accounts 983, 984, 998 and 999 get keys 3001 to 3004,
  // all in unit 501.
  kontaZaangazowania(501, 3000);
  zadanie(4001, QStringLiteral("ZAD1"));
}

void KsiegowanieDbTest::kontaZaangazowania(int jb, int baza) {
  DB().execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, POZIOM, CZY_KLAS_B, ROKB) "
                              "VALUES (:ID, :JB, '9', 'Konta pozabilansowe', '9', 0, 'N', 2024)"),
               {{QStringLiteral("ID"), baza}, {QStringLiteral("JB"), jb}});
  int i = 0;
  for (const char* kod : {"983", "984", "998", "999"})
    DB().execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, ID_PARENT, POZIOM, CZY_KLAS_B, "
                                "ROKB) VALUES (:ID, :JB, :KOD, :N, :KOD, :P, 1, 'N', 2024)"),
                 {{QStringLiteral("ID"), baza + ++i},
                  {QStringLiteral("JB"), jb},
                  {QStringLiteral("KOD"), QString::fromLatin1(kod)},
                  {QStringLiteral("N"), QStringLiteral("Konto ") + QString::fromLatin1(kod)},
                  {QStringLiteral("P"), baza}});
}

void KsiegowanieDbTest::zadanie(int id, const QString& kod, int uchwala) {
  // The task is always created in unit 501, whatever unit the test's accounts use.
  zasiew().zadanieOdRoku2024(id, kod, 501, uchwala);
}

void KsiegowanieDbTest::dokumentZLiniami(int id, int typ, const QString& data, const std::vector<Linia>& linie, int parent) {
  dokument({.id = id, .typ = typ, .data = data, .parent = parent});
  // Maps a date string to its term id for this call only. Two lines dated "2024-03-01" share one
  // term, while term ids keep counting across calls from nastepnyTermin_, so the first term is
  // 50001 and each term is seeded with amount 0.
  QMap<QString, int> terminy;
  for (const Linia& l : linie) {
    if (!terminy.contains(l.termin)) {
      terminy.insert(l.termin, ++nastepnyTermin_);
      zasiew().termin(
          {.id = nastepnyTermin_, .dokument = id, .termin = QDate::fromString(l.termin, Qt::ISODate), .kwota = 0});
    }
    // "801/80101/4210" gives dzial 801, rozdzial 80101, par "421" and par4 "0". A missing part
    // becomes an empty string through value(), and line ids start at 60001.
    const QStringList k = l.klasyfikacja.split(QLatin1Char('/'));
    zasiew().dekretacja({.id = ++nastepnaLinia_,
                         .termin = terminy.value(l.termin),
                         .dzial = k.value(0),
                         .rozdzial = k.value(1),
                         .par = k.value(2).left(3),
                         .par4 = k.value(2).mid(3, 1),
                         .zadanie = l.zadanie,
                         .kwota = l.kwota});
  }
}

QStringList KsiegowanieDbTest::ksiegowania(int idDokumentu) {
  // Left joins keep a booking whose account is not in the plan, with an empty code in its place.
  db::Statement st(DB(), QStringLiteral("select wn.KOD_FULL, ma.KOD_FULL, k.KWOTA, k.ROK from FK_KSIEGOWANIA k "
                                        "left join FK_S_PLAN_KONT wn on wn.ID = k.ID_KONTA_WN left join FK_S_PLAN_KONT "
                                        "ma on ma.ID = k.ID_KONTA_MA where k.ID_DOKUMENTY = :D"));
  st.setParam(QStringLiteral("D"), idDokumentu);
  st.execute();
  QStringList w;
  while (st.next())
    w << QStringLiteral("%1|%2|%3|%4")
             .arg(st.value(0).toString(), st.value(1).toString(), QString::number(st.value(2).toDouble(), 'f', 2),
                  st.value(3).toString());
  std::sort(w.begin(), w.end());
  return w;
}

// Takes the first column of the query's result through toInt, so tests can count rows with one
// line.
int KsiegowanieDbTest::liczba(const QString& sql) { return DB().value(sql).toInt(); }

}  // namespace kxtest
