/*
 * A fixture for main-window tests. SetUp logs out, loads the settings from the test database and
 * installs them. It then clears user 1's rights and group, adds year 2024 and the units T-A and
 * T-B of type W from 2024-01-01, and places the year query on 2024. Tests call zaloguj, then
 * optionally prawa or prawoJednostki, then otworz. TearDown destroys the window first, then closes
 * the logged-in user's rights, logs out and uninstalls the settings before freeing them.
 */
#include "OknoGlowneTest.h"

#include <QDate>

#include "common/dmUzytkownicy.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/testing/PrawaRejestruPomoc.h"

namespace kxtest {

namespace {

// The register's empty rights string with the bits of those codes of the catalogue.
QByteArray ciagPraw(const QStringList& kody) {
  // Starts from the register's empty bit string. A code missing from the catalogue fails the test
  // and is skipped, so the remaining bits are still set.
  QByteArray b = BityRejestru({});
  for (const QString& k : kody) {
    const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaKodu(k);
    if (!p) ADD_FAILURE() << "no entry for " << k.toStdString();
    if (p) dmUzytkownicy::UstawBit(b, p->BIT_POZ, true);
  }
  return b;
}

// ID 1 matches the USERID 1 rows that the helpers write. The full name is a plain join, so both
// names empty give an empty full name.
class UzytkownikTestu : public IUser {
 public:
  UzytkownikTestu(QString imie, QString nazwisko) : imie_(std::move(imie)), nazwisko_(std::move(nazwisko)) {}
  qint64 ID() const override { return 1; }
  QString Login() const override { return QStringLiteral("ADM"); }
  QString PasswordHash() const override { return {}; }
  QString FullName() const override { return imie_ + nazwisko_; }

 private:
  QString imie_, nazwisko_;
};

}  // namespace

void OknoGlowneTest::SetUp() {
  RejestrDbTest::SetUp();
  Session::Sesja().Wyloguj();
  ustawienia = std::make_unique<TUstawienia>(DB());
  ustawienia->Wczytaj();
  UstawUstawienia(ustawienia.get());
  DB().execute(QStringLiteral("delete from FK_SEC_R where USERID = 1"));
  DB().execute(QStringLiteral("update USER_ set GRUPA = null where ID = 1"));
  DB().execute(QStringLiteral("update or insert into KX_LATA (ROKB) values (2024) matching (ROKB)"));
  for (const auto& [id, kod] : {std::pair{990001, "T-A"}, std::pair{990002, "T-B"}})
    DB().execute(QStringLiteral("insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA, DPOCZ) "
                                "values (:ID, :ID, :KOD, 'W', :KOD, :OD)"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("KOD"), QString::fromLatin1(kod)},
                  {QStringLiteral("OD"), QDate(2024, 1, 1)}});
  dm().QueryRok.open();
  dm().QueryRok.locate(QStringLiteral("ROKB"), 2024);
}

void OknoGlowneTest::TearDown() {
  okno.reset();
  dmUprawnienia::ZamknijPrawaZalogowanego();
  Session::Sesja().Wyloguj();
  UstawUstawienia(nullptr);
  ustawienia.reset();
  RejestrDbTest::TearDown();
}

void OknoGlowneTest::prawa(const QStringList& odczyt, const QStringList& zapis) {
  UstawPrawaRejestru(DB(), 1, ciagPraw(odczyt), ciagPraw(zapis));
}

void OknoGlowneTest::prawoJednostki(int idJb, bool zapis) {
  // Writes one unit-right row of type 1 for the unit idJb. Bit 1 is always readable, and it is
  // writable only when zapis is true.
  UstawPrawaRejestru(DB(), 1, BityRejestru({1}), zapis ? BityRejestru({1}) : BityRejestru({}), 1, idJb);
}

void OknoGlowneTest::zaloguj(const QString& imie, const QString& nazwisko) {
  Session::Sesja().UstawUzytkownika(std::make_unique<UzytkownikTestu>(imie, nazwisko));
  // what the rights module hands the unit list at login for a user without unit rights; a
  // rights module that reads the table sets it again when the window logs in
  dm().ZalogowanyUzytkownik = TDataZaangazowanie::Uzytkownik{1, 1, 1};
}

TFormZaangazowanie& OknoGlowneTest::otworz() {
  okno = std::make_unique<TFormZaangazowanie>(dm());
  return *okno;
}

}  // namespace kxtest
