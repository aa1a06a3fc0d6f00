#include <gtest/gtest.h>

#include <functional>

#include "common/dmUzytkownicy.h"
#include "korvex/upgrade/UprawnieniaAktualizacji.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Statement.h"

namespace {

QByteArray zHex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Strings written before the widening to forty bytes read back with twenty blanks.
const QByteArray kDwadziesciaSpacji(20, ' ');

class UprawnieniaPoAktualizacji : public kxtest::KorvexDbTest {
 protected:
  // RIGHTS_R and RIGHTS_W of the current function row of the login, as bytes.
  std::pair<QByteArray, QByteArray> prawa(const QString& login) {
    db::Statement s(DB(), QStringLiteral("SELECT S.RIGHTS_R, S.RIGHTS_W FROM S_SEC_R S JOIN USER_ U ON U.ID = S.USERID "
                                         "WHERE U.USERID = :L AND S.HIST = 0 AND S.TYP = 0"));
    s.setParam(QStringLiteral("L"), login);
    s.execute();
    if (!s.next()) return {};
    return {dmUzytkownicy::BajtyPraw(s.value(0).toString()), dmUzytkownicy::BajtyPraw(s.value(1).toString())};
  }
};

}  // namespace

TEST_F(UprawnieniaPoAktualizacji, DefaultAccountsAfter022) {
  struct Konto {
    const char* login;
    const char* stanowisko;
  };
  for (const Konto& k : {Konto{"ADM", "Administrator"}, Konto{"KSIE", "Księgowy/Księgowa"}, Konto{"OPER", "Operator"},
                         Konto{"SKAR", "Skarbnik"}}) {
    db::Statement s(DB(), QStringLiteral("SELECT POSITION_, ISACTIVE, PAS, PASS_HASH, PTYPE, FAIL_MAX, GRUPA, ID "
                                         "FROM USER_ WHERE USERID = :L"));
    s.setParam(QStringLiteral("L"), QString::fromUtf8(k.login));
    s.execute();
    ASSERT_TRUE(s.next()) << k.login;
    EXPECT_EQ(s.value(0).toString(), QString::fromUtf8(k.stanowisko));
    EXPECT_EQ(s.value(1).toInt(), -1);  // before the first login
    EXPECT_EQ(s.value(2).toString(), QString());
    EXPECT_EQ(s.value(3).toInt(), 0);
    EXPECT_EQ(s.value(4).toInt(), 0);
    EXPECT_EQ(s.value(5).toInt(), 0);
    EXPECT_TRUE(s.isNull(6));
    EXPECT_GT(s.value(7).toInt(), 0);
  }
  // the trigger gives new accounts their keys
  DB().execute(QStringLiteral("INSERT INTO USER_ (ID, USERID, PTYPE, PASS_HASH, LAST_PASS_CH, NEXT_PASS_CH, FAIL_CNT, "
                              "FAIL_MAX, FAIL_LAST, ISACTIVE, CREATOR, CR_DATE, OPERATOR_, OP_DATE) VALUES (0, 'NOWY', 0, "
                              "0, CURRENT_DATE, CURRENT_DATE, 0, 0, CURRENT_DATE, -1, 0, CURRENT_DATE, 0, CURRENT_DATE)"));
  EXPECT_GT(DB().value(QStringLiteral("SELECT ID FROM USER_ WHERE USERID = 'NOWY'")).toInt(), 0);
  EXPECT_EQ(dm().ConfLiczba(QStringLiteral("UsrCap")), 1);
}

TEST_F(UprawnieniaPoAktualizacji, CatalogueHoldsEntries1To111AsBuiltIn) {
  db::Statement s(DB(), QStringLiteral("SELECT ID_MENU, ID_SYS, PARENT, TYP_U, TYP, BIT_POZ, KOD_POZ, NAZWA, UWAGI_D "
                                       "FROM S_SEC_MENU ORDER BY ID_MENU"));
  s.execute();
  std::map<int, int> wiersze;  // ID_MENU -> entry checked
  while (s.next()) {
    const int id = s.value(0).toInt();
    const auto f = std::find_if(uConstSlw::FunkcjeUprawnien.begin(), uConstSlw::FunkcjeUprawnien.end(),
                                [id](const auto& e) { return e.ID_MENU == id; });
    ASSERT_NE(f, uConstSlw::FunkcjeUprawnien.end()) << id;
    const int nr = int(f - uConstSlw::FunkcjeUprawnien.begin()) + 1;
    wiersze[id] = nr;
    SCOPED_TRACE(nr);
    EXPECT_EQ(s.value(1).toInt(), 1);
    EXPECT_EQ(s.value(2).toInt(), f->PARENT);
    EXPECT_EQ(s.value(3).toInt(), f->TYP_U);
    EXPECT_EQ(s.value(4).toInt(), f->TYP);
    EXPECT_EQ(s.value(5).toInt(), f->BIT_POZ);
    EXPECT_EQ(s.value(6).toString().trimmed(), QString::fromUtf16(f->KOD_POZ));
    // CHAR(120): the name with its leading blanks, padded
    EXPECT_EQ(s.value(7).toString(), QString::fromUtf16(f->NAZWA).leftJustified(120, QLatin1Char(' ')));
    EXPECT_EQ(s.value(8).toString(), QString::fromUtf16(f->UWAGI_D));
  }
  EXPECT_EQ(wiersze.size(), 111u);
  for (const auto& [id, nr] : wiersze) EXPECT_LE(nr, 111) << id;
}

TEST_F(UprawnieniaPoAktualizacji, NineDefaultGroupsWithTheirRights) {
  // the strings of 0.40 with the default bits of entries 53 to 69 and, from 0.52, entries 70 to
  // 73 copying entries 31 and 32, all twenty bytes long; then the default bits of entries 74 to
  // 111 (89 to 94 from 1.39, 95 to 111 from 1.47, in bytes 16 to 19); the column holds forty
  // bytes from 1.47 on, so the strings read back with twenty blanks
  struct Grupa {
    const char* login;
    const char* nazwa;
    const char* r;
    const char* w;
  };
  const Grupa grupy[] = {
      {"Admin", "Administrator", "A0 84 9A A5 83 9E F3 BE 80 80 87 FF FC 80 80 80 84 BF F8 F1",
       "80 80 80 80 98 80 82 8F FF FB FF FF FC 80 80 80 87 FF F8 F1"},
      {"Zarząd", "Wójt/burmistrz", "A0 84 9A A5 83 9E F3 BE 80 80 87 FF FC 80 80 80 84 BF F8 F1",
       "80 80 8D 92 C0 81 81 8F FF FB 87 FF FC 80 80 80 87 FF F8 F1"},
      {"Kierownik", "Kierownik/dyrektor", "A0 84 9A A5 83 9E F3 9E 80 80 87 FF FC 80 80 80 84 BF F8 F1",
       "AA 85 C0 82 80 81 80 8F FF FB 87 FF FC 80 80 80 87 FF F8 F1"},
      {"Skarbnik", "Skarbnik", "A0 84 9A A5 83 9E F3 BE 80 80 87 FF FC 80 80 80 84 BF F8 F1",
       "BF FF FF D7 C3 FF F9 BF FF FB 87 FF FC 80 80 80 87 FF F8 F1"},
      {"Ksie J", "księgowy (jednostka)", "A0 84 9A A5 83 9E F3 9E 80 80 87 FF FC 80 80 80 84 BF F8 F1",
       "BF FF F0 87 C1 CF F9 9F FF FB 87 FF FC 80 80 80 87 FF F8 F1"},
      {"Ksie O", "księgowy (organ)", "A0 84 9A A5 83 9E F3 BE 80 80 87 FF FC 80 80 80 84 BF F8 F1",
       "BF FF FA C1 80 8F F9 BF FF FB 87 FF FC 80 80 80 87 FF F8 F1"},
      {"Oper J", "operator (jednostka)", "A0 84 9A 85 83 9E F1 9E 80 80 87 FF FC 80 80 80 84 BF F8 F1",
       "B3 FE D0 84 80 81 80 8F FF FB 87 FF FC 80 80 80 87 FF F8 F1"},
      {"Oper O", "operator (organ)", "A0 84 9A A5 83 9E F1 BE 80 80 87 FF FC 80 80 80 84 BF F8 F1",
       "80 80 8A 81 81 C3 90 9F FF FB 87 FF FC 80 80 80 87 FF F8 F1"},
      {"Radny", "Radny", "A0 84 9A A0 81 9E F0 BE 80 80 87 FF FC 80 80 80 84 BF F8 F1",
       "80 80 80 80 80 80 80 8F FF FB 87 FF FC 80 80 80 87 FF F8 F1"}};
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM USER_ WHERE ISACTIVE = -10")).toInt(), 9);
  for (const Grupa& g : grupy) {
    SCOPED_TRACE(g.login);
    const QString login = QString::fromUtf8(g.login);
    EXPECT_EQ(DB().value(QStringLiteral("SELECT POSITION_ FROM USER_ WHERE USERID = :L AND ISACTIVE = -10 AND "
                                        "PASS_HASH = 1"),
                         {{QStringLiteral("L"), login}})
                  .toString(),
              QString::fromUtf8(g.nazwa));
    const auto [r, w] = prawa(login);
    EXPECT_EQ(r.toHex(' ').toUpper(), (zHex(g.r) + kDwadziesciaSpacji).toHex(' ').toUpper());
    EXPECT_EQ(w.toHex(' ').toUpper(), (zHex(g.w) + kDwadziesciaSpacji).toHex(' ').toUpper());
  }
  // an account outside the groups: full rights of 0.36 with the defaults of every entry since
  const auto [r, w] = prawa(QStringLiteral("ADM"));
  EXPECT_EQ(r, zHex("E0 84 9A AD A7 9E F7 FE 80 84 87 FF FC 80 80 80 84 BF F8 F1") + kDwadziesciaSpacji);
  EXPECT_EQ(w, zHex("FF FF FF DF FF FF FF FF FF FF FF FF FC 80 80 80 87 FF F8 F1") + kDwadziesciaSpacji);
}

TEST_F(UprawnieniaPoAktualizacji, RightsStringsAreFortyBytes) {
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM S_SEC_R")).toInt(), 13);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE OCTET_LENGTH(RIGHTS_R) = 40 AND "
                                      "OCTET_LENGTH(RIGHTS_W) = 40")).toInt(),
            13);
  // the bits of every function lie in the first twenty bytes; the widened rest is blank
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE SUBSTRING(RIGHTS_R FROM 21) = '' AND "
                                      "SUBSTRING(RIGHTS_W FROM 21) = ''")).toInt(),
            13);
}

// The catalogue routines keep the rows of groups and of accounts in a group apart, and leave the
// bits of other entries alone.
TEST_F(UprawnieniaPoAktualizacji, DefaultRightsOnlyForRowsOutsideGroupsAndCopiesPerRow) {
  const int grupa = DB().value(QStringLiteral("SELECT ID FROM USER_ WHERE USERID = 'Radny'")).toInt();
  DB().execute(QStringLiteral("UPDATE USER_ SET GRUPA = :G WHERE USERID = 'OPER'"), {{QStringLiteral("G"), grupa}});
  DB().commit();
  const auto [operR, operW] = prawa(QStringLiteral("OPER"));
  const auto [radnyR, radnyW] = prawa(QStringLiteral("Radny"));
  // entry 22 P_BO2 (bit 25): default read 0, write 1; the group Radny has neither
  UprawnieniaAktualizacji::UstawDomyslnePrawa(dm(), 22, 22);
  const auto [r2, w2] = prawa(QStringLiteral("Radny"));
  QByteArray oczekiwaneR = radnyR, oczekiwaneW = radnyW;
  dmUzytkownicy::UstawBit(oczekiwaneR, 25, false);
  dmUzytkownicy::UstawBit(oczekiwaneW, 25, true);
  EXPECT_NE(oczekiwaneW, radnyW);
  EXPECT_EQ(r2, oczekiwaneR);
  EXPECT_EQ(w2, oczekiwaneW);
  EXPECT_EQ(prawa(QStringLiteral("OPER")), std::make_pair(operR, operW));  // in a group: untouched

  // a copy takes the source bit, set or clear, into every row
  UprawnieniaAktualizacji::KopiujPrawo(dm(), 74, 48);  // bit 85 from bit 54
  for (const char* login : {"OPER", "Radny", "Skarbnik"}) {
    const auto [r, w] = prawa(QString::fromUtf8(login));
    EXPECT_EQ(dmUzytkownicy::CzytajBit(r, 85), dmUzytkownicy::CzytajBit(r, 54)) << login;
    EXPECT_EQ(dmUzytkownicy::CzytajBit(w, 85), dmUzytkownicy::CzytajBit(w, 54)) << login;
    EXPECT_EQ(r.size(), 40) << login;
  }

  // the catalogue: an entry already there is neither doubled nor warned about; a rewrite
  // brings a changed row back to the built-in one
  UprawnieniaAktualizacji::WstawFunkcjeMenu(dm(), 1, 2);
  EXPECT_TRUE(boxes.shown().empty());
  DB().execute(QStringLiteral("UPDATE S_SEC_MENU SET NAZWA = 'x', BIT_POZ = 0 WHERE ID_MENU = 4000"));
  UprawnieniaAktualizacji::AktualizujFunkcjeMenu(dm(), 17, 17);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT BIT_POZ FROM S_SEC_MENU WHERE ID_MENU = 4000")).toInt(), 19);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT TRIM(NAZWA) FROM S_SEC_MENU WHERE ID_MENU = 4000")).toString(),
            QStringLiteral("Zadania WPI"));
}

// A rights fill that cannot read the rights rows fails, so its step stops unstamped instead of
// passing over every account. The base schema lacks the columns the reads name.
class UprawnieniaBezKolumn : public kxtest::KorvexBaseDbTest {};

TEST_F(UprawnieniaBezKolumn, ARightsFillThatCannotReadTheRowsFails) {
  const std::pair<const char*, std::function<void()>> przypadki[] = {
      {"UstawDomyslnePrawa", [this] { UprawnieniaAktualizacji::UstawDomyslnePrawa(dm(), 1, 1); }},
      {"KopiujPrawo", [this] { UprawnieniaAktualizacji::KopiujPrawo(dm(), 2, 1); }},
  };
  for (const auto& [nazwa, wywolanie] : przypadki) {
    EXPECT_ANY_THROW(wywolanie()) << nazwa;
    DB().rollback();
  }
}
