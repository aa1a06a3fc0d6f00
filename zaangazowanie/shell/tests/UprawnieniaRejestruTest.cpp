/*
 * Tests the register's rights: levels computed from per-user and group read and write bit strings,
 * levels of a single unit, the match between the catalogue and the codes the sources ask for, and
 * the writers of the catalogue and of grants. Before each test the fixture logs out and builds a
 * TdtmUprawnienia on the test database, which must become the global dtmUprawnienia(). After each
 * test it logs out, closes the logged-in rights and drops the module, so no rights stay open into
 * the next test. Most checks ask twice, once for an account id read from the database and once
 * through the opened rights of the logged-in user, and expect the same answer.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "common/HasloKonta.h"
#include "common/dmUzytkownicy.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/testing/TestDatabase.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/User.h"
#include "zaangazowanie/shell/dtmUprawnienia.h"
#include "zaangazowanie/testing/PrawaRejestruPomoc.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

// The register's empty rights string with the positions of the codes set.
QByteArray prawa(std::initializer_list<const char*> kody, int dlugosc = 40) {
  // Starts from a string of dlugosc empty-rights characters and sets the catalogue bit of each
  // code. For example, prawa({"ZaDok"}) is 40 characters with only ZaDok's BIT_POZ set.
  QByteArray s(dlugosc, dmUzytkownicy::PustyZnakPraw);
  for (const char* k : kody) {
    const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaKodu(QLatin1String(k));
    // An unknown code fails the test but is skipped, so the caller still gets a usable string
    // without it.
    EXPECT_NE(p, nullptr) << k;
    if (p) dmUzytkownicy::UstawBitDopelniony(s, p->BIT_POZ, true);
  }
  return s;
}

class UprawnieniaRejestru : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    // The session is emptied before the module exists, so a user left over from an earlier test
    // cannot colour the answers.
    Session::Sesja().Wyloguj();
    modul = std::make_unique<TdtmUprawnienia>(DB());
    // The static dmUprawnienia calls in the tests reach the rights through this global, so they
    // would not use this module without it.
    ASSERT_EQ(dtmUprawnienia(), modul.get());
  }
  void TearDown() override {
    Session::Sesja().Wyloguj();
    // Closed before the module and the database go, so the static rights state never points at a
    // dropped module.
    dmUprawnienia::ZamknijPrawaZalogowanego();
    modul.reset();
    RejestrDbTest::TearDown();
  }
  // Returns the new account's id. A null grupa creates the account with no group.
  int konto(const char* login, const QVariant& grupa = QVariant(), int stan = 1) {
    return kxtest::KontoRejestru(DB(), login, stan, grupa);
  }
  // With typ 0 and idPoz 0 this writes the account's own row. LevelOfOneUnit passes typ 1 and a
  // unit id instead. A null QVariant stores a null string.
  void ustaw(int id, const QVariant& r, const QVariant& w, int typ = 0, int idPoz = 0) {
    kxtest::UstawPrawaRejestru(DB(), id, r, w, typ, idPoz);
  }
  void zaloguj(int id) {
    // After this, the overloads without an id answer from these opened rights.
    dmUprawnienia::OtworzPrawaZalogowanego(id);
  }
  std::unique_ptr<TdtmUprawnienia> modul;
};

// One row of the level table. poziom is expected from PoziomUprawnienia, which counts the group,
// and bezGrupy from PoziomUprawnieniaBezGrupy, which does not.
struct PrzypadekPoziomu {
  const char* nazwa;
  QVariant wlasneR, wlasneW, grupyR, grupyW;  // null QVariant(): no string
  const char* kod;
  int poziom;
  int bezGrupy;
};

}  // namespace

// In the table, 1 means nothing granted, 3 read, 4 write only, 5 read and write, and 0 a heading.
// ZaDokDo entries give only 1 or 2. For example, the second case has an own read and a group
// write, so it is 5 with the group and 3 without.
TEST_F(UprawnieniaRejestru, LevelsOfTheLoggedInUserAndOfAnother) {
  const QVariant nic;
  const auto b = [](std::initializer_list<const char*> k) { return QVariant(prawa(k)); };
  // Every bit of these 12 characters is set, yet the case still expects level 1 for ZaDokW, whose
  // bit lies past the end of the string.
  QByteArray krotki(12, char(0xFF));  // 12 characters: bit 105 is beyond it
  const std::vector<PrzypadekPoziomu> przypadki = {
      {"group grants reading of ZaDok", b({}), b({}), b({"ZaDok"}), b({}), "ZaDok", 3, 1},
      {"own read and group write", b({"ZaDok"}), b({}), b({}), b({"ZaDok"}), "ZaDok", 5, 3},
      {"write only", b({}), b({"ZaRapt"}), nic, nic, "ZaRapt", 4, 4},
      {"kind 3 with a write bit", b({}), b({"ZaDokDo"}), nic, nic, "ZaDokDo", 2, 2},
      {"kind 3 with only a read bit", b({"ZaDokDo"}), b({}), nic, nic, "ZaDokDo", 1, 1},
      {"kind 3 with both", b({"ZaDokDo"}), b({"ZaDokDo"}), nic, nic, "ZaDokDo", 2, 2},
      {"a heading", b({"Zaang"}), b({"Zaang"}), nic, nic, "Zaang", 0, 0},
      {"bit 105 beyond a 12-character string", QVariant(krotki), QVariant(krotki), nic, nic, "ZaDokW", 1, 1},
      {"bit 105 in a full string", b({"ZaDokW"}), b({"ZaDokW"}), nic, nic, "ZaDokW", 5, 5},
      {"null strings", nic, nic, nic, nic, "ZaDok", 1, 1},
      // the column fills a short string up with blanks, whose bit 2 must not read as I_JB (58)
      {"a short string filled up by the column", QVariant(prawa({}, 5)), QVariant(prawa({}, 5)), nic, nic, "I_JB", 1, 1},
      {"a code of Korvex is not the register's", b({}), b({}), nic, nic, "P_Oper", 1, 1},
      {"an unknown code", b({}), b({}), nic, nic, "Nieznany", 1, 1},
      {"last entry of the catalogue", b({"ZaAdminist"}), b({"ZaAdminist"}), nic, nic, "ZaAdminist", 5, 5},
  };
  // The group is created first, so its id can be given to the user's account.
  const int grupa = konto("GRUPA_T", QVariant(), -10);
  const int id = konto("KOWAL", grupa);
  // Each case rewrites both rows before it checks anything, so an earlier case's bits cannot carry
  // over into a later one.
  for (const PrzypadekPoziomu& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    ustaw(id, p.wlasneR, p.wlasneW);
    ustaw(grupa, p.grupyR, p.grupyW);
    const QString kod = QLatin1String(p.kod);
    // another user: read from the database
    EXPECT_EQ(dmUprawnienia::PoziomUprawnienia(kod, id), p.poziom);
    EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaBezGrupy(kod, id), p.bezGrupy);
    // nobody's rights open: nothing is granted but headings stay headings
    dmUprawnienia::ZamknijPrawaZalogowanego();
    // With no rights open, every code answers 1, except headings, which still answer 0.
    EXPECT_EQ(dmUprawnienia::PoziomUprawnienia(kod), p.poziom == 0 ? 0 : 1);
    // the logged-in user: the same from his opened rights
    zaloguj(id);
    // The same user's rights, now opened as the logged-in user's, must give exactly the database
    // answers.
    EXPECT_EQ(dmUprawnienia::PoziomUprawnienia(kod), p.poziom);
    EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaBezGrupy(kod), p.bezGrupy);
  }
}

// The unit's own row decides when it grants read. With no row, or with null strings, the level
// falls back to the I_JB level. A write without read counts as nothing.
TEST_F(UprawnieniaRejestru, LevelOfOneUnit) {
  struct Przypadek {
    const char* nazwa;
    bool ijbOdczyt, ijbZapis;
    int wiersz;  // 0 no unit row, 1 read, 2 read and write, 3 write without read, 4 null strings
    int poziom;
  };
  const Przypadek przypadki[] = {
      {"only read of the unit, no I_JB", false, false, 1, 3},
      {"only read of the unit, I_JB read and write", true, true, 1, 5},
      {"read and write of the unit", false, false, 2, 5},
      {"write without read grants nothing", false, false, 3, 1},
      {"no unit row: the I_JB level", true, false, 0, 3},
      {"null strings: the I_JB level", false, false, 4, 1},
  };
  const int id = konto("KOWAL");
  // SetUp logged out, and TearDown logs out again, so this session user lasts only for this test.
  Session::Sesja().UstawUzytkownika(std::make_unique<TUser>(QStringLiteral("KOWAL"), DB(), QStringLiteral("x")));
  const int jednostka = 4711;
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    QByteArray r = prawa({}), w = prawa({});
    if (p.ijbOdczyt) r = prawa({"I_JB"});
    if (p.ijbZapis) w = prawa({"I_JB"});
    ustaw(id, r, w);
    // Unit rows (TYP 1) from the previous case are removed, so the case with no unit row really
    // has none.
    DB().execute(QStringLiteral("delete from FK_SEC_R where USERID = :U and TYP = 1"), {{QStringLiteral("U"), id}});
    QByteArray jr(40, dmUzytkownicy::PustyZnakPraw), jw = jr;
    // Bit 1 of the unit's read and write strings encodes cases 1 to 3. Case 0 builds the strings
    // too but never writes them.
    dmUzytkownicy::UstawBit(jr, 1, p.wiersz == 1 || p.wiersz == 2);
    dmUzytkownicy::UstawBit(jw, 1, p.wiersz == 2 || p.wiersz == 3);
    // Case 4 writes a unit row whose strings are null. Unlike case 0, the row exists.
    if (p.wiersz == 4)
      ustaw(id, QVariant(), QVariant(), 1, jednostka);
    else if (p.wiersz > 0)
      ustaw(id, jr, jw, 1, jednostka);
    zaloguj(id);
    EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaJednostki(jednostka), p.poziom);
    // The logged-in overload and the one taking an id must agree.
    EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaJednostki(jednostka, id), p.poziom);
  }
}

// Collects a fixed list of codes, plus every string literal passed to a level check in the
// register's sources. Each code must be in the static catalogue and must have a bit of at least 1
// in the loaded one.
TEST_F(UprawnieniaRejestru, EveryCodeTheRegisterAsksIsInTheCatalogue) {
  // the codes of the main window's commands and of the users window
  QSet<QString> kody = {QStringLiteral("ZaDok"),    QStringLiteral("ZaDokW"),    QStringLiteral("ZaDokWy"),
                        QStringLiteral("ZaDokTyp"), QStringLiteral("ZaRapt"),    QStringLiteral("ZaSlw"),
                        QStringLiteral("ZaSlwDok"), QStringLiteral("ZaSlwEty"),  QStringLiteral("ZaSlwPlnK"),
                        QStringLiteral("ZaSlwOkr"), QStringLiteral("ZaS_Zam"),   QStringLiteral("ZaKom"),
                        QStringLiteral("ZaProg"),   QStringLiteral("ZaAdminist"), QStringLiteral("ZaImpLotus"),
                        QStringLiteral("ZaImpEZD"), QStringLiteral("I_JB"),      QStringLiteral("I_JB_RW")};
  // and every code written into a level check anywhere in the register's sources
  const QRegularExpression wywolanie(QStringLiteral(
      R"re(PoziomUprawnienia(?:BezGrupy)?\s*\(\s*(?:QStringLiteral|QLatin1String|QString)?\s*\(?\s*u?"([^"]*)")re"));
  // The regular expression captures the first literal of a call. For example,
  // PoziomUprawnienia(QStringLiteral("ZaDok")) yields ZaDok. Calls that pass a variable are not
  // matched.
  QDirIterator it(kxtest::sourceDir() + QStringLiteral("/zaangazowanie"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                  QDir::Files, QDirIterator::Subdirectories);
  int pliki = 0;
  while (it.hasNext()) {
    const QString sciezka = it.next();
    // Test sources are skipped, so codes written only in tests, such as the unknown ones above,
    // are not demanded from the catalogue.
    if (sciezka.contains(QLatin1String("/tests/"))) continue;
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << sciezka.toStdString();
    ++pliki;
    const QString tekst = QString::fromUtf8(f.readAll());
    for (auto m = wywolanie.globalMatch(tekst); m.hasNext();) kody.insert(m.next().captured(1));
  }
  // A wrong source directory would find no files and let the loop pass with no checks, so a
  // minimum file count is required.
  EXPECT_GT(pliki, 10);
  for (const QString& kod : kody) {
    EXPECT_NE(KatalogUprawnien::PozycjaKodu(kod), nullptr) << kod.toStdString();
    // each also answers from the loaded catalogue
    EXPECT_GE(modul->BitUprawnienia(kod), 1) << kod.toStdString();
  }
  // the catalogue's shape: 117 entries, the register's 33 loaded, bits never on a multiple of 8
  int wlasne = 0;
  for (const KatalogUprawnien::Pozycja& p : KatalogUprawnien::Pozycje()) {
    // indeks is 1-based and equals the entry's position in Pozycje().
    EXPECT_EQ(p.indeks, int(&p - KatalogUprawnien::Pozycje().data()) + 1);
    if (!KatalogUprawnien::PozycjaRejestru(p)) continue;
    ++wlasne;
    EXPECT_NE(p.BIT_POZ % 8, 0) << p.Kod().toStdString();
  }
  EXPECT_EQ(wlasne, 33);
  // The loaded catalogue holds exactly the register's own entries, one row for each entry counted
  // above.
  TdtmUprawnienia::OtworzKatalog(modul->SSecMenu);
  EXPECT_EQ(modul->SSecMenu.recordCount(), 33);
  // A code outside the register's loaded catalogue answers -1.
  EXPECT_EQ(modul->BitUprawnienia(QStringLiteral("P_BJ")), -1);
  // Even read and write strings with every bit set give false here.
  EXPECT_FALSE(modul->MaUprawnienieOrganu(QByteArray(40, char(0xFF)), QByteArray(40, char(0xFF))));
}

// Builds the catalogue table in its older form, holding one existing I_JB_RW row under key 74,
// then writes entries 1 to 117. Only 33 rows may result, so the old row must be updated rather
// than duplicated.
TEST_F(UprawnieniaRejestru, CatalogueAndGrantWritersBindTheirValues) {
  // the catalogue table of the older schema, as the update made it
  DB().execute(QStringLiteral("create table FK_SEC_MENU (ID_MENU integer not null, PARENT integer not null, TYP_U integer "
                              "not null, TYP integer not null, BIT_POZ integer not null, KOD_POZ char(15), NAZWA "
                              "char(120), UWAGI_D blob sub_type 1 segment size 80, UWAGI blob sub_type 1 segment size 80)"));
  DB().execute(QStringLiteral("insert into FK_SEC_MENU (ID_MENU, PARENT, TYP_U, TYP, BIT_POZ, KOD_POZ, NAZWA) "
                              "values (74, 0, 0, 0, 0, 'I_JB_RW', 'stara')"));
  dmUprawnienia::ZapiszKatalog(1, 117);
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_SEC_MENU")).toInt(), 33);
  // texts with quotes, a tab and trailing blanks arrive as they are in the catalogue
  db::Statement s(DB(), QStringLiteral("select ID_MENU, PARENT, TYP_U, BIT_POZ, NAZWA, UWAGI_D from FK_SEC_MENU where "
                                       "KOD_POZ = :K"));
  for (const char* kod : {"I_JB_RW", "ZaDokWyEd", "ZaProg"}) {
    const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaKodu(QLatin1String(kod));
    s.setParam(QStringLiteral("K"), QLatin1String(kod));
    s.execute();
    ASSERT_TRUE(s.next()) << kod;
    // an existing row keeps its key and takes the rest
    EXPECT_EQ(s.value(0).toInt(), QLatin1String(kod) == QLatin1String("I_JB_RW") ? 74 : p->ID_MENU);
    EXPECT_EQ(s.value(1).toInt(), p->PARENT);
    EXPECT_EQ(s.value(2).toInt(), p->TYP_U);
    EXPECT_EQ(s.value(3).toInt(), p->BIT_POZ);
    // NAZWA is a char(120) column, padded with blanks, so it is compared trimmed. UWAGI_D is a
    // blob and must match exactly.
    EXPECT_EQ(s.value(4).toString().trimmed(), p->Nazwa().trimmed());
    EXPECT_EQ(s.value(5).toString(), p->Opis());
    // Closed so the next execute with a new parameter starts a fresh result.
    s.close();
  }
  // Both ranges run outside 1..117 and must raise AppError.
  EXPECT_THROW(dmUprawnienia::ZapiszKatalog(0, 5), AppError);
  EXPECT_THROW(dmUprawnienia::ZapiszKatalog(100, 118), AppError);

  // grants: every user and group with a current row, or the one login; bits outside stay
  const int a = konto("O'BRIEN");  // an apostrophe in the login
  const int b = konto("NOWAK");
  const int bezWiersza = konto("BEZ");
  // Bit 60 is set on a's read string, and must survive a grant over a range of entries.
  QByteArray obce(40, dmUzytkownicy::PustyZnakPraw);
  dmUzytkownicy::UstawBit(obce, 60, true);  // a position no entry uses
  ustaw(a, obce, prawa({"ZaDok"}));
  // b's read string is short and its write string null. Both must come back 40 characters long
  // after the grant, as the loop below checks.
  ustaw(b, QByteArray(20, dmUzytkownicy::PustyZnakPraw), QVariant());  // short and null strings
  // Tryby is indexed by entry number minus one. Entry 114 gets read and write, and every other
  // entry of 90..117 gets zeros, which clears a's ZaDok write bit.
  TdtmUprawnienia::Tryby r{}, w{};
  r[114 - 1] = 1;
  w[114 - 1] = 1;
  r[90 - 1] = 0;
  w[90 - 1] = 0;
  // Only accounts that already have a rights row are changed. bezWiersza must still have no row
  // afterwards.
  modul->NadajWszystkim(90, 117, r, w);
  for (const int id : {a, b}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaBezGrupy(QStringLiteral("ZaProg"), id), 5);
    EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaBezGrupy(QStringLiteral("ZaDok"), id), 1);
    QByteArray br, bw;
    modul->Bity(id, br, bw);
    EXPECT_EQ(br.size(), 40);
    EXPECT_EQ(bw.size(), 40);
  }
  QByteArray br, bw;
  modul->Bity(a, br, bw);
  EXPECT_TRUE(dmUzytkownicy::CzytajBit(br, 60));  // not an entry of the range: kept
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_SEC_R where USERID = :U"), {{QStringLiteral("U"), bezWiersza}})
                .toInt(),
            0);
  // Clearing entry 114 alone brings ZaProg back to level 1.
  modul->UstawWszystkim(114, 114, 0, 0);
  EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaBezGrupy(QStringLiteral("ZaProg"), a), 1);
  TdtmUprawnienia::Tryby jeden{};
  jeden.fill(1);
  // Grants the last entry to one login only. a reaches 5 for ZaAdminist, while b stays at 1.
  modul->NadajUzytkownikowi(117, 117, jeden, jeden, QStringLiteral("O'BRIEN"));
  EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaBezGrupy(QStringLiteral("ZaAdminist"), a), 5);
  EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaBezGrupy(QStringLiteral("ZaAdminist"), b), 1);
  // A range starting at 0 is refused.
  EXPECT_THROW(modul->UstawWszystkim(0, 3, 1, 1), AppError);
  // the connection is back in auto-commit after each writer
  EXPECT_TRUE(DB().autoCommit());
}
