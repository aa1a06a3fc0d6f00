#include "OknoGlowneTest.h"

#include <QDate>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Field.h"
#include "platform/sys/Cp1250.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"

namespace kxtest {

namespace {

// Bit positions of the register's rights catalogue.
const QMap<QString, int> kBity = {
    {QStringLiteral("I_JB"), 58},       {QStringLiteral("I_JB_RW"), 85},   {QStringLiteral("ZaDok"), 103},
    {QStringLiteral("ZaDokW"), 105},    {QStringLiteral("ZaDokWy"), 118},  {QStringLiteral("ZaDokTyp"), 121},
    {QStringLiteral("ZaRapt"), 122},    {QStringLiteral("ZaSlw"), 123},    {QStringLiteral("ZaSlwDok"), 124},
    {QStringLiteral("ZaSlwEty"), 125},  {QStringLiteral("ZaSlwPlnK"), 126}, {QStringLiteral("ZaSlwOkr"), 127},
    {QStringLiteral("ZaKom"), 129},     {QStringLiteral("ZaProg"), 130},   {QStringLiteral("ZaS_Zam"), 132},
    {QStringLiteral("ZaImpLotus"), 158}, {QStringLiteral("ZaAdminist"), 161}, {QStringLiteral("ZaImpEZD"), 1}};

QString ciagPraw(const QStringList& kody) {
  QByteArray b(40, char(0x80));
  for (const QString& k : kody) {
    const int bit = kBity.value(k, -1);
    if (bit < 0) ADD_FAILURE() << "no bit for " << k.toStdString();
    if (bit >= 0) b[bit / 8] = char(uchar(b[bit / 8]) | (0x80 >> (bit % 8)));
  }
  return Cp1250::decode(b);
}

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
  DB().execute(QStringLiteral("delete from FK_SEC_R where USERID = 1 and TYP = 0"));
  DB().execute(QStringLiteral("insert into FK_SEC_R (USERID, HIST, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, RIGHTS_W) "
                              "values (1, 0, 1, 0, 0, :R, :W)"),
               {{QStringLiteral("R"), ciagPraw(odczyt)}, {QStringLiteral("W"), ciagPraw(zapis)}});
}

void OknoGlowneTest::prawoJednostki(int idJb, bool zapis) {
  QByteArray r(40, char(0x80)), w(40, char(0x80));
  r[0] = char(0xC0);  // bit 1
  if (zapis) w[0] = char(0xC0);
  DB().execute(QStringLiteral("insert into FK_SEC_R (USERID, HIST, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, RIGHTS_W) "
                              "values (1, 0, 1, 1, :JB, :R, :W)"),
               {{QStringLiteral("JB"), idJb},
                {QStringLiteral("R"), Cp1250::decode(r)},
                {QStringLiteral("W"), Cp1250::decode(w)}});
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

QStringList OknoGlowneTest::kodyJednostek() {
  QStringList k;
  dm().QueryJB.first();
  while (!dm().QueryJB.eof()) {
    const QString kod = dm().QueryJB.fieldByName(QStringLiteral("KOD_JB")).asString();
    if (kod.startsWith(QLatin1String("T-"))) k << kod;
    dm().QueryJB.next();
  }
  return k;
}

}  // namespace kxtest
