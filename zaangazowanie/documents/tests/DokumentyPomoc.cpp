#include "DokumentyPomoc.h"

#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/User.h"
#include "zaangazowanie/testing/PrawaRejestruPomoc.h"

namespace kxtest {

namespace {

QByteArray PrawaKodow(const QStringList& kody) {
  QByteArray s(40, dmUzytkownicy::PustyZnakPraw);
  for (const QString& k : kody) {
    const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaKodu(k);
    EXPECT_NE(p, nullptr) << k.toStdString();
    if (p) dmUzytkownicy::UstawBitDopelniony(s, p->BIT_POZ, true);
  }
  return s;
}

}  // namespace

void DokumentyDbTest::SetUp() {
  RejestrDbTest::SetUp();
  const char* const seed[] = {
      "UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('GM', 'Gmina', 0) MATCHING (TYP_JB)",
      "INSERT INTO KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, SKROT, NAZWA, NIP) VALUES (501, 0, 'T-1', 'GM', 'Szkoła', 'Szkoła 1', '111-222-33-44')",
      "INSERT INTO KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, SKROT, NAZWA) VALUES (502, 0, 'T-2', 'GM', 'Przedszkole', 'Przedszkole 2')",
      "INSERT INTO KX_S_KONTR (ID_KONTR, KOD_KONTR, SKROT, NAZWA, NIP) VALUES (601, 'K1', 'Firma', 'Firma sp. z o.o.', '555-66-77-888')",
      // types: 11 top level, 12 obligation with a realisation type below, 13 obligation that is
      // its own realisation, 14 realisation, 15 obligation without children
      "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE, CZY_SAMODZIELNY, CZY_CPV) "
      "VALUES (11, 'UM', 'Umowa', 1, 'Ma', 'T', 'N')",
      "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE) VALUES (12, 'ZB', 'Zobowiązanie', 2, 'Ma')",
      "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE) VALUES (13, 'ZW', 'Faktura', 2, 'Wn')",
      "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE) VALUES (14, 'RE', 'Realizacja', 3, 'Wn')",
      "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE) VALUES (15, 'ZX', 'Zlecenie', 2, 'Ma')",
      "INSERT INTO FK_S_DOK_TREE (ID_PARENT, ID_CHILD) VALUES (11, 12)",
      "INSERT INTO FK_S_DOK_TREE (ID_PARENT, ID_CHILD) VALUES (12, 14)",
      "INSERT INTO FK_S_DOK_TREE (ID_PARENT, ID_CHILD) VALUES (13, 14)",
      // the plan of unit 501 for 2024: status 9 under a resolution in force from 1 January; a
      // version in status 0 and one under a resolution in force only from July do not count now
      "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, TYPSPR, DATA_UOD) VALUES (701, '2024', 'KX', '2024-01-01')",
      "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, TYPSPR, DATA_UOD) VALUES (702, '2024', 'KX', '2024-07-01')",
      "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, ID_UCHWALY) VALUES (801, 501, '2024', 9, 701)",
      "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, ID_UCHWALY) VALUES (802, 501, '2024', 0, 701)",
      "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, ID_UCHWALY) VALUES (803, 501, '2024', 9, 702)",
      "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
      "VALUES (901, 801, 0, '600', '60014', '430', '0', 1000, 'W')",
      "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
      "VALUES (902, 802, 0, '600', '60014', '430', '0', 5000, 'W')",
      "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
      "VALUES (903, 803, 0, '600', '60014', '430', '0', 7000, 'W')",
      // a closed month: March 2024
      "INSERT INTO FK_OKRESY (ID, ROK, ID_S_OKRES, STATUS) VALUES (951, 2024, 3, 2)",
  };
  for (const char* s : seed) DB().execute(QString::fromUtf8(s));
  // the demo documents of unit 501: a commitment (885) with its annex and a sub-document, a
  // second commitment (100), a deleted one, and one of unit 502 with the same line key
  dokument({.id = 1001, .data = QStringLiteral("2024-03-10"), .kwota = 885});
  dokument({.id = 1004, .data = QStringLiteral("2024-05-01"), .pierwotny = 1001, .wersja = 1, .kwota = 885});
  dokument({.id = 1002, .kwota = 100});
  dokument({.id = 1003, .typ = 12, .data = QStringLiteral("2024-04-01"), .parent = 1001, .kwota = 200});
  dokument({.id = 1005, .status = 7, .data = QStringLiteral("2024-01-05"), .kwota = 10000});
  dokument({.id = 1006, .data = QStringLiteral("2024-03-01"), .jb = 502, .kwota = 5000});

  ustawienia.emplace(DB());
  UstawUstawienia(&*ustawienia);
  uprawnienia = std::make_unique<TdtmUprawnienia>(DB());
  idUzytkownika = KontoRejestru(DB(), "KOWAL", 1);
  prawa(true, true,
        {QStringLiteral("ZaDokSo"), QStringLiteral("ZaDokSza"), QStringLiteral("ZaDokSzm"), QStringLiteral("ZaDokSwn"),
         QStringLiteral("ZaDokSkr")});
  Session::Sesja().UstawUzytkownika(std::make_unique<TUser>(QStringLiteral("KOWAL"), DB(), QStringLiteral("x")));
  sluchacz.uzytkownik = idUzytkownika;
  sluchacz.zaznaczone = {0, 1, 2, 3, 7, 8};
}

void DokumentyDbTest::TearDown() {
  Session::Sesja().Wyloguj();
  dmUprawnienia::ZamknijPrawaZalogowanego();
  uprawnienia.reset();
  UstawUstawienia(nullptr);
  ustawienia.reset();
  RejestrDbTest::TearDown();
}

void DokumentyDbTest::dokument(const Dok& d) {
  const int pierwotny = d.pierwotny ? d.pierwotny : d.id;
  DB().execute(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, ID_KONTRAHENCI, ID_PARENT, "
                              "NUMER, DATA_DOK, WERSJA, STATUS) VALUES (:ID, :P, :T, :JB, 601, :PAR, :N, :D, :W, :S)"),
               {{QStringLiteral("ID"), d.id},
                {QStringLiteral("P"), pierwotny},
                {QStringLiteral("T"), d.typ},
                {QStringLiteral("JB"), d.jb},
                {QStringLiteral("PAR"), d.parent ? QVariant(d.parent) : QVariant()},
                {QStringLiteral("N"), QStringLiteral("D/%1").arg(d.id)},
                {QStringLiteral("D"), QDate::fromString(d.data, Qt::ISODate)},
                {QStringLiteral("W"), d.wersja},
                {QStringLiteral("S"), d.status}});
  if (!d.kwota) return;
  DB().execute(QStringLiteral("INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) VALUES (:T, :D, :DATA, :K)"),
               {{QStringLiteral("T"), d.id + 10000},
                {QStringLiteral("D"), d.id},
                {QStringLiteral("DATA"), QDate::fromString(d.data, Qt::ISODate)},
                {QStringLiteral("K"), *d.kwota}});
  DB().execute(QStringLiteral("INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                              "VALUES (:ID, :T, '600', '60014', :PAR, :PAR4, 0, :K)"),
               {{QStringLiteral("ID"), d.id + 20000},
                {QStringLiteral("T"), d.id + 10000},
                {QStringLiteral("PAR"), d.par.left(3)},
                {QStringLiteral("PAR4"), d.par.mid(3, 1)},
                {QStringLiteral("K"), *d.kwota}});
}

void DokumentyDbTest::prawa(bool odczytJednostki, bool zapisJednostki, const QStringList& kody, bool ijbZapis) {
  QByteArray w = PrawaKodow(kody);
  if (ijbZapis) {
    const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaKodu(QStringLiteral("I_JB"));
    dmUzytkownicy::UstawBitDopelniony(w, p->BIT_POZ, true);
  }
  UstawPrawaRejestru(DB(), idUzytkownika, PrawaKodow(kody), w);
  QByteArray jr(40, dmUzytkownicy::PustyZnakPraw), jw = jr;
  dmUzytkownicy::UstawBit(jr, 1, odczytJednostki);
  dmUzytkownicy::UstawBit(jw, 1, zapisJednostki);
  if (odczytJednostki || zapisJednostki)
    UstawPrawaRejestru(DB(), idUzytkownika, jr, jw, 1, 501);
  else
    DB().execute(QStringLiteral("delete from FK_SEC_R where USERID = :U and TYP = 1"), {{QStringLiteral("U"), idUzytkownika}});
  dmUprawnienia::OtworzPrawaZalogowanego(idUzytkownika);
}

std::unique_ptr<TDataDokumenty> DokumentyDbTest::modul(const QString& miesiac, int jb) {
  auto m = std::make_unique<TDataDokumenty>(DB());
  m->UstawSluchacza(&sluchacz);
  m->UstawRok(QStringLiteral("2024"));
  m->UstawMiesiac(miesiac);
  m->UstawJednostke(jb);
  m->OtworzSlowniki();
  m->UstawStatusy();
  return m;
}

QVariant DokumentyDbTest::wartosc(const QString& sql) { return DB().value(sql); }

}  // namespace kxtest
