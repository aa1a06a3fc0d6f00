/*
 * Builds the shared database state for the document tests: two units, a contractor, five document
 * types and their tree, plan versions, a closed month and demo documents. It then adds settings,
 * rights and a logged-in user. dokument turns a Dok into a document row, with one term and one
 * line when an amount is given. prawa writes the user's rights rows and then reopens the logged
 * user's rights. modul returns a data module tied to the shared listener, and TearDown undoes
 * SetUp in reverse.
 */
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

// Starts from 40 empty marker bytes and sets each code's catalogue bit; an unknown code fails the
// test but is skipped so the others still apply.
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
  ZasiewRejestru& z = zasiew();
  z.typJednostki(QStringLiteral("GM"), QStringLiteral("Gmina"), 0)
      .jednostka({.id = 501,
                  .kod = QStringLiteral("T-1"),
                  .nazwa = QStringLiteral("Szkoła 1"),
                  .typ = QStringLiteral("GM"),
                  .od = {},
                  .do_ = {},
                  .inne = {{QStringLiteral("SKROT"), QStringLiteral("Szkoła")},
                           {QStringLiteral("NIP"), QStringLiteral("111-222-33-44")}}})
      .jednostka({.id = 502,
                  .kod = QStringLiteral("T-2"),
                  .nazwa = QStringLiteral("Przedszkole 2"),
                  .typ = QStringLiteral("GM"),
                  .od = {},
                  .do_ = {},
                  .inne = {{QStringLiteral("SKROT"), QStringLiteral("Przedszkole")}}});
  DB().execute(
      QStringLiteral("INSERT INTO KX_S_KONTR (ID_KONTR, KOD_KONTR, SKROT, NAZWA, NIP) VALUES (601, 'K1', 'Firma', "
                     "'Firma sp. z o.o.', '555-66-77-888')"));
  // types: 11 top level, 12 obligation with a realisation type below, 13 obligation that is its
  // own realisation, 14 realisation, 15 obligation without children
  z.rodzajDokumentu({.id = 11,
                     .kod = QStringLiteral("UM"),
                     .nazwa = QStringLiteral("Umowa"),
                     .inne = {{QStringLiteral("CZY_SAMODZIELNY"), QStringLiteral("T")},
                              {QStringLiteral("CZY_CPV"), QStringLiteral("N")}}})
      .rodzajDokumentu({.id = 12, .kod = QStringLiteral("ZB"), .nazwa = QStringLiteral("Zobowiązanie"), .poziom = 2})
      .rodzajDokumentu({.id = 13,
                        .kod = QStringLiteral("ZW"),
                        .nazwa = QStringLiteral("Faktura"),
                        .poziom = 2,
                        .zaangazowanie = QStringLiteral("Wn")})
      .rodzajDokumentu({.id = 14,
                        .kod = QStringLiteral("RE"),
                        .nazwa = QStringLiteral("Realizacja"),
                        .poziom = 3,
                        .zaangazowanie = QStringLiteral("Wn")})
      .rodzajDokumentu({.id = 15, .kod = QStringLiteral("ZX"), .nazwa = QStringLiteral("Zlecenie"), .poziom = 2});
  // Tree edges: 11 over 12, and both 12 and 13 over 14; type 15 gets no child.
  for (auto [rodzic, dziecko] : {std::pair{11, 12}, std::pair{12, 14}, std::pair{13, 14}})
    z.wiersz(QStringLiteral("FK_S_DOK_TREE"),
             {{QStringLiteral("ID_PARENT"), rodzic}, {QStringLiteral("ID_CHILD"), dziecko}});
  // the plan of unit 501 for 2024: status 9 under a resolution in force from 1 January; a version
  // in status 0 and one under a resolution in force only from July do not count now
  const auto akt = [&](int id, const QDate& od) { z.akt({.id = id, .data = {}, .status = {}, .dataUod = od}); };
  akt(701, QDate(2024, 1, 1));
  akt(702, QDate(2024, 7, 1));
  // Each plan version gets one line under 600/60014/430 with the given amount.
  const auto plan = [&](int id, int status, int uchwala, int idd, double kwota) {
    z.plan({.id = id, .jb = 501, .uchwala = uchwala, .status = status, .wersja = {}})
        .linia({.idd = idd,
                .dzial = QStringLiteral("600"),
                .rozdzial = QStringLiteral("60014"),
                .par = QStringLiteral("430"),
                .wartosc = kwota});
  };
  plan(801, 9, 701, 901, 1000);
  plan(802, 0, 701, 902, 5000);
  plan(803, 9, 702, 903, 7000);
  // a closed month: March 2024
  DB().execute(QStringLiteral("INSERT INTO FK_OKRESY (ID, ROK, ID_S_OKRES, STATUS) VALUES (951, 2024, 3, 2)"));
  // the demo documents of unit 501: a commitment (885) with its annex and a sub-document, a
  // second commitment (100), a deleted one, and one of unit 502 with the same line key
  dokument({.id = 1001, .data = QStringLiteral("2024-03-10"), .kwota = 885});
  // The annex of 1001: version 1 in its chain, dated May.
  dokument({.id = 1004, .data = QStringLiteral("2024-05-01"), .pierwotny = 1001, .wersja = 1, .kwota = 885});
  // Uses Dok's defaults: type 11, unit 501, dated 2024-03-15.
  dokument({.id = 1002, .kwota = 100});
  dokument({.id = 1003, .typ = 12, .data = QStringLiteral("2024-04-01"), .parent = 1001, .kwota = 200});
  dokument({.id = 1005, .status = 7, .data = QStringLiteral("2024-01-05"), .kwota = 10000});
  dokument({.id = 1006, .data = QStringLiteral("2024-03-01"), .jb = 502, .kwota = 5000});

  // The settings are created in place so UstawUstawienia can take their address; TearDown clears
  // that pointer before resetting them.
  ustawienia.emplace(DB());
  UstawUstawienia(&*ustawienia);
  uprawnienia = std::make_unique<TdtmUprawnienia>(DB());
  idUzytkownika = KontoRejestru(DB(), "KOWAL", 1);
  prawa(true, true,
        {QStringLiteral("ZaDokSo"), QStringLiteral("ZaDokSza"), QStringLiteral("ZaDokSzm"), QStringLiteral("ZaDokSwn"),
         QStringLiteral("ZaDokSkr")});
  // Logs in as the same KOWAL account whose rights were just written.
  Session::Sesja().UstawUzytkownika(std::make_unique<TUser>(QStringLiteral("KOWAL"), DB(), QStringLiteral("x")));
  sluchacz.uzytkownik = idUzytkownika;
  // Statuses 0, 1, 2, 3, 7 and 8 count as ticked for the module.
  sluchacz.zaznaczone = {0, 1, 2, 3, 7, 8};
}

// Logs out and closes the logged user's rights before dropping the objects they use, then tears
// down the base.
void DokumentyDbTest::TearDown() {
  Session::Sesja().Wyloguj();
  dmUprawnienia::ZamknijPrawaZalogowanego();
  uprawnienia.reset();
  UstawUstawienia(nullptr);
  ustawienia.reset();
  RejestrDbTest::TearDown();
}

// The number is "D/" plus the ID (1002 gives "D/1002"); a parent of 0 is written as NULL.
void DokumentyDbTest::dokument(const Dok& d) {
  const QDate data = QDate::fromString(d.data, Qt::ISODate);
  zasiew().dokument({.id = d.id,
                     .pierwotny = d.pierwotny,
                     .rodzaj = d.typ,
                     .jb = d.jb,
                     .numer = QStringLiteral("D/%1").arg(d.id),
                     .data = data,
                     .wersja = d.wersja,
                     .status = d.status,
                     .parent = d.parent ? QVariant(d.parent) : QVariant(),
                     .kontrahent = 601});
  // Without an amount the document gets no term and no line.
  if (!d.kwota) return;
  zasiew()
      .termin({.id = d.id + 10000, .termin = data, .kwota = *d.kwota})
      .dekretacja({.id = d.id + 20000, .par = d.par.left(3), .par4 = d.par.mid(3, 1), .kwota = *d.kwota});
}

// The write bits are the codes' bits plus I_JB when ijbZapis is set; the read bits are the codes'
// bits alone.
void DokumentyDbTest::prawa(bool odczytJednostki, bool zapisJednostki, const QStringList& kody, bool ijbZapis) {
  QByteArray w = PrawaKodow(kody);
  if (ijbZapis) {
    const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaKodu(QStringLiteral("I_JB"));
    dmUzytkownicy::UstawBitDopelniony(w, p->BIT_POZ, true);
  }
  UstawPrawaRejestru(DB(), idUzytkownika, PrawaKodow(kody), w);
  // Unit rights use bit 1 of separate read and write strings, stored for unit 501.
  QByteArray jr(40, dmUzytkownicy::PustyZnakPraw), jw = jr;
  dmUzytkownicy::UstawBit(jr, 1, odczytJednostki);
  dmUzytkownicy::UstawBit(jw, 1, zapisJednostki);
  // With neither unit right, the user's unit rows (TYP 1) are deleted instead of written with both
  // bits off.
  if (odczytJednostki || zapisJednostki)
    UstawPrawaRejestru(DB(), idUzytkownika, jr, jw, 1, 501);
  else
    DB().execute(QStringLiteral("delete from FK_SEC_R where USERID = :U and TYP = 1"), {{QStringLiteral("U"), idUzytkownika}});
  // Called after every rights row is written.
  dmUprawnienia::OtworzPrawaZalogowanego(idUzytkownika);
}

// Sets the listener, year 2024, month and unit, and only then opens the dictionaries and sets the
// statuses.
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
