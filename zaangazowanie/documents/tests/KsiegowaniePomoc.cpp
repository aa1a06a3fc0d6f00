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
  DB().execute(QStringLiteral("INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE) "
                              "VALUES (16, 'PI', 'Pismo', 1, '--')"));
  DB().execute(QStringLiteral("INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE) "
                              "VALUES (17, 'XX', 'Nieznany', 4, 'Ma')"));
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
  DB().execute(QStringLiteral("insert into KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_UCHWALY, ID_JB, LEVEL_NO, ZAD_LEVEL, KOD_Z, "
                              "NAZWA, PRZEPLYW, DATAH_OD, DATAH_DO) values (:ID, :ID, :U, 501, 0, 1, :KOD, :KOD, 'W', "
                              "'2024-01-01', '2080-12-31')"),
               {{QStringLiteral("ID"), id}, {QStringLiteral("U"), uchwala}, {QStringLiteral("KOD"), kod}});
}

void KsiegowanieDbTest::dokumentZLiniami(int id, int typ, const QString& data, const std::vector<Linia>& linie, int parent) {
  dokument({.id = id, .typ = typ, .data = data, .parent = parent});
  QMap<QString, int> terminy;
  for (const Linia& l : linie) {
    if (!terminy.contains(l.termin)) {
      terminy.insert(l.termin, ++nastepnyTermin_);
      DB().execute(QStringLiteral("INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) VALUES (:T, :D, :DATA, 0)"),
                   {{QStringLiteral("T"), nastepnyTermin_},
                    {QStringLiteral("D"), id},
                    {QStringLiteral("DATA"), QDate::fromString(l.termin, Qt::ISODate)}});
    }
    const QStringList k = l.klasyfikacja.split(QLatin1Char('/'));
    DB().execute(QStringLiteral("INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                                "VALUES (:ID, :T, :DZ, :RO, :PAR, :PAR4, :Z, :K)"),
                 {{QStringLiteral("ID"), ++nastepnaLinia_},
                  {QStringLiteral("T"), terminy.value(l.termin)},
                  {QStringLiteral("DZ"), k.value(0)},
                  {QStringLiteral("RO"), k.value(1)},
                  {QStringLiteral("PAR"), k.value(2).left(3)},
                  {QStringLiteral("PAR4"), k.value(2).mid(3, 1)},
                  {QStringLiteral("Z"), l.zadanie},
                  {QStringLiteral("K"), l.kwota}});
  }
}

QStringList KsiegowanieDbTest::ksiegowania(int idDokumentu) {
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

int KsiegowanieDbTest::liczba(const QString& sql) { return DB().value(sql).toInt(); }

}  // namespace kxtest
