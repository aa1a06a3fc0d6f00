/*
 * Seeds the request-print database described below through direct inserts and keeps the keys the
 * tests need in jb, wn, idWniosku and zrf. The order in SetUp matters: the request row must exist
 * before its version, which takes idWniosku as its resolution key. Request lines are added once wn
 * exists, and splits use the IDD that linia or the plan lookup returns. Everything is committed
 * once, after the paragraph groups, before biezaca(2).
 */
#pragma once
// The seeded database of the request print tests (budget year 2024, unit JB1):
//   adopted plan of resolution 1 (KX, 10 Jan): W 75023 421 1000 (sources 1: 800, 2: 200),
//     W 75023 430 400, D 75615 031 5000;
//   adopted correction of resolution 2 (KP, 1 Mar): W 75023 421 +200;
//   adopted correction of resolution 3 (KP, 1 May, after the request): W 75023 421 +50;
//   request 7/2024 of 1 April, one version:
//     W 421 -300 (sources 1: -200, 2: -100), W 430 +100, W 421 task T1 +70,
//     W 421 task T2 +999 (T2 ended in 2023: never printed), D 031 +250, P 950 +10;
//   paragraph groups of kind 0: B1100 (one of the 26 codes) holds 421, B000 holds 430.
#include <QDate>

#include "korvex/budget/tests/BudzetJTestowe.h"

namespace kxtest {

class WnioskiDrukDbTest : public BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    jb = jednostka(QStringLiteral("JB1"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1);
    uchwala(2, "KP", QDate(2024, 3, 1), 2);
    uchwala(3, "KP", QDate(2024, 5, 1), 3);
    zrf[1] = zrodloFin(1);
    zrf[2] = zrodloFin(2);
    const int plan = wersja(jb, 1, 9, 1, 1000);
    // At this point the plan has only its 421 line, so the lookup by version finds that line's
    // IDD.
    const int idd421 = DB().value(QStringLiteral("SELECT IDD FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"), {{QStringLiteral("S"), plan}}).toInt();
    kwotaZrodla(idd421, zrf[1], 800);
    kwotaZrodla(idd421, zrf[2], 200);
    pozycja(plan, 400, QStringLiteral("430"));
    linia(plan, "KX_BUDZET_J_POZ", "D", "75615", "031", 5000);
    wersja(jb, 2, 9, 1, 200);
    wersja(jb, 3, 9, 1, 50);
    zadanie(500, QDate(2080, 12, 31), "T1");
    zadanie(501, QDate(2023, 12, 31), "T2");
    idWniosku = DB().value(QStringLiteral("INSERT INTO KX_WNIOSKI (ID_WNIOSKU, ID_JB, ROKB, NR_W, DATA_W, STATUS) VALUES "
                                          "(0, :JB, '2024', '7/2024', '2024-04-01', 1) RETURNING ID_WNIOSKU"),
                           {{QStringLiteral("JB"), jb}})
                    .toInt();
    // The request version goes into KX_WNIOSEK_J with idWniosku in the resolution-key slot.
    wn = wersja(jb, idWniosku, 1, 1, 0, {}, QStringLiteral("KX_WNIOSEK_J"));
    const int zm = linia(wn, "KX_WNIOSEK_J_POZ", "W", "75023", "421", -300);
    kwotaZrodla(zm, zrf[1], -200);
    kwotaZrodla(zm, zrf[2], -100);
    linia(wn, "KX_WNIOSEK_J_POZ", "W", "75023", "430", 100);
    // The last argument ties the line to task 500 (T1); the next line uses 501 (T2, which ended on
    // 31 Dec 2023).
    linia(wn, "KX_WNIOSEK_J_POZ", "W", "75023", "421", 70, 500);
    linia(wn, "KX_WNIOSEK_J_POZ", "W", "75023", "421", 999, 501);
    linia(wn, "KX_WNIOSEK_J_POZ", "D", "75615", "031", 250);
    linia(wn, "KX_WNIOSEK_J_POZ", "P", "75023", "950", 10);
    grupa("B1100", "421");
    grupa("B000", "430");
    DB().commit();
    biezaca(2);
  }

 public:
  int zrodloFin(int nr) {
    return DB().value(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP) "
                                     "VALUES (0, 'W', :K, :K, :K, 1) RETURNING ID_ZRFIN"),
                      {{QStringLiteral("K"), QStringLiteral("ZF%1").arg(nr)}})
        .toInt();
  }
  // Writes a 2024 split with task 0 and RODZAJ 'P'; unlike the version fixture, no resolution key
  // is given.
  void kwotaZrodla(int idd, int zf, double kwota) {
    DB().execute(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, ROKB, IDD) VALUES "
                                "(0, '2024', :ZF, :K, 'P', '2024', :IDD)"),
                 {{QStringLiteral("ZF"), zf}, {QStringLiteral("K"), kwota}, {QStringLiteral("IDD"), idd}});
  }
  // For tables whose name contains WNIOSEK, %2 and %3 add ID_ZRFIN, ID_KONTR and STAT_KONTR as 0,
  // 0 and ''. DZIAL is the first three characters of rozdzial ("75023" gives "750"), PAR4 is '0',
  // and the new IDD is returned.
  int linia(int idSpraw, const char* tabela, const char* przeplyw, const char* rozdzial, const char* par, double kwota,
            int zadanie = 0) {
    return DB().value(QStringLiteral("INSERT INTO %1 (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                                     "PRZEPLYW%2) VALUES (0, :S, :Z, :DZ, :R, :P, '0', :K, :F%3) RETURNING IDD")
                          .arg(QString::fromLatin1(tabela),
                               QString::fromLatin1(tabela).contains(QLatin1String("WNIOSEK")) ? QStringLiteral(", ID_ZRFIN, ID_KONTR, STAT_KONTR") : QString(),
                               QString::fromLatin1(tabela).contains(QLatin1String("WNIOSEK")) ? QStringLiteral(", 0, 0, ''") : QString()),
                      {{QStringLiteral("S"), idSpraw},
                       {QStringLiteral("Z"), zadanie},
                       {QStringLiteral("DZ"), QString::fromLatin1(rozdzial).left(3)},
                       {QStringLiteral("R"), QString::fromLatin1(rozdzial)},
                       {QStringLiteral("P"), QString::fromLatin1(par)},
                       {QStringLiteral("K"), kwota},
                       {QStringLiteral("F"), QString::fromLatin1(przeplyw)}})
        .toInt();
  }
  // Adds a history-0 task entry of unit jb with resolution key 0, valid from 2001 to doDnia and
  // typed by typPG.
  void zadanie(int id, const QDate& doDnia, const char* kod, const char* typPG = "G") {
    sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO, "
                       "DATAH_OD, DATAH_DO, ID_UCHWALY, TYP_PG) VALUES (:ID, 0, :JB, :KOD, :KOD, 'W', '2001-01-01', :DO, "
                       "'2001-01-01', :DO, 0, :PG)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("JB"), jb},
         {QStringLiteral("KOD"), QString::fromLatin1(kod)},
         {QStringLiteral("DO"), doDnia},
         {QStringLiteral("PG"), QString::fromLatin1(typPG)}});
  }
  // Creates a kind-0 group that uses kod0 as its code, name, KOD_R and KOD_0 over 2001 to 2080,
  // then links paragraph par to it over the same dates.
  void grupa(const char* kod0, const char* par) {
    const int g = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, "
                                            "DATA_DO, PARENT, KOD_R, LEVEL_GRP, KOD_0, ROK_OD, ROK_DO, RODZAJ, PAR4G, PAR4GSET, "
                                            "WPF) VALUES (0, 'W', :K, :K, '2001-01-01', '2080-12-31', 0, :K, 0, :K, '2001', "
                                            "'2080', 0, 0, '0123456789', 'N') RETURNING ID_GRPAR"),
                             {{QStringLiteral("K"), QString::fromLatin1(kod0)}})
                      .toInt();
    DB().execute(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :G, "
                                "'2001-01-01', '2080-12-31', 0)"),
                 {{QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("G"), g}});
  }

  // jb is the unit, wn the request version's IDSPRAW and idWniosku the request key.
  int jb = 0, wn = 0, idWniosku = 0;
  // Indexed by the number passed to zrodloFin, so the sources are zrf[1] and zrf[2].
  int zrf[3] = {0, 0, 0};
};

}  // namespace kxtest
