#pragma once
// The seeded database of the unit-plan tests: budget years 2023 and 2024 (current), a logged user
// with chosen rights, units, resolutions, versions and positions.
#include <QDate>
#include <QStringList>
#include <memory>
#include <stdexcept>

#include "common/dmUzytkownicy.h"
#include "korvex/budget/BudzetJPozycje.h"
#include "korvex/budget/dmBudzetJ.h"
#include "korvex/budget/dtmBudzetJ.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"

namespace kxtest {

class BudzetJDbTest : public KorvexDbTest {
 protected:
  void SetUp() override {
    KorvexDbTest::SetUp();
    sesja = std::make_unique<SesjaTestu>();
    uConstSlw::UstawRodzajeAktow();
    dmMain::TrybDokumentow = 0;
    sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd')"));
    sql(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2023')"));
    sql(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2024')"));
    dm().qryLata.open();
    dm().qryUchwaly.open();
    dm().memMain.open();
    dm().memMain.append();
    dm().memMain.post();
    dm().UstawRok(QStringLiteral("2024"));
    zaloguj(true, false);
  }
  void TearDown() override {
    while (dtmBudzetJ()) dmBudzetJ::ZwolnijDtmBudzetJ();
    dmBudzetJ::UstawOkno(nullptr);
    sesja.reset();
    KorvexDbTest::TearDown();
  }

 public:
  void sql(const QString& s, const QVariantMap& p = {}) {
    DB().execute(s, p);
    DB().commit();
  }
  // A new account with "I_JB" and "I_JB_RW" granted or not, logged in.
  int zaloguj(bool wszystkieJednostki, bool tylkoDoZapisu) {
    QByteArray bity = uzyt::Bity({});
    if (wszystkieJednostki) bity = uzyt::Bity({uzyt::BitFunkcji(QStringLiteral("I_JB"))});
    if (tylkoDoZapisu)
      bity = wszystkieJednostki ? uzyt::Bity({uzyt::BitFunkcji(QStringLiteral("I_JB")),
                                              uzyt::BitFunkcji(QStringLiteral("I_JB_RW"))})
                                : uzyt::Bity({uzyt::BitFunkcji(QStringLiteral("I_JB_RW"))});
    return zalogujZBitami(bity);
  }
  // A new account with these function bits for reading and writing, logged in.
  int zalogujZBitami(const QByteArray& bity) {
    uzyt::Konto k;
    k.login = QStringLiteral("U%1").arg(++konta_);
    konto = uzyt::DodajKonto(DB(), k);
    uzyt::UstawPrawa(DB(), konto, bity, bity);
    sesja->s().UserID = konto;
    dm().qryUserRights.close();
    dm().qryUserRights.setParam(QStringLiteral("ID"), konto);
    dm().qryUserRights.open();
    dmMain::WczytajUprawnieniaJednostek(konto);
    return konto;
  }
  // A new account with the listed function codes granted for reading and writing, logged in.
  int zalogujZKodami(const QStringList& kody) {
    QByteArray bity = uConstSlw::PustePrawa();
    for (const QString& k : kody) {
      const int b = uzyt::BitFunkcji(k);
      if (b < 0) throw std::invalid_argument("no such function code: " + k.toStdString());
      dmUzytkownicy::UstawBit(bity, b, true);
    }
    return zalogujZBitami(bity);
  }
  int jednostka(const QString& kod, const QDate& od = QDate(2001, 1, 1), const QDate& doDnia = QDate(2080, 12, 31)) {
    const int id = zasiew().jednostka({.kod = kod, .od = od, .do_ = doDnia}).idJb();
    DB().commit();
    return id;
  }
  void uchwala(int id, const char* typ, const QDate& data, int kolej, int podtyp = 2) {
    zasiew().akt({.id = id,
                  .typ = QString::fromLatin1(typ),
                  .data = data,
                  .status = 1,
                  .podtyp = podtyp,
                  .kolej = kolej,
                  .nr = QStringLiteral("U/%1").arg(id)});
    DB().commit();
  }
  // A version of the unit with one position of that amount (flow W, 75023 4210); its key.
  int wersja(int idJB, int idUchwaly, int status, int nr, double kwota, const QVariant& porownaj = {},
             const QString& tabela = QStringLiteral("KX_BUDZET_J"), const QString& rok = QStringLiteral("2024")) {
    const int id = zasiew()
                       .plan({.jb = idJB,
                              .uchwala = idUchwaly,
                              .rok = rok,
                              .status = status,
                              .wersja = nr,
                              .inne = {{QStringLiteral("ID_COMPARE"), porownaj}},
                              .tabela = tabela})
                       .idSpraw();
    if (tabela == QLatin1String("KX_BUDZET_J")) pozycja(id, kwota);
    DB().commit();
    return id;
  }
  // An adopted act of the budget (status 9, subtype 0, number "N"), committed.
  void akt(int id, const char* typ, const QDate& d, int kolej, const char* rok = "2024") {
    zasiew().akt({.id = id,
                  .typ = QString::fromLatin1(typ),
                  .data = d,
                  .rok = QString::fromLatin1(rok),
                  .podtyp = 0,
                  .kolej = kolej,
                  .nr = QStringLiteral("N")});
    DB().commit();
  }
  // An adopted version 1 of the unit under the act (status 9), committed; its key.
  int plan(int jb, int uchw, const char* rok = "2024") {
    const int v = zasiew().plan({.jb = jb, .uchwala = uchw, .rok = QString::fromLatin1(rok)}).idSpraw();
    DB().commit();
    return v;
  }
  // A position of the version with that classification (fourth digit 0), committed; its key.
  int linia(int v, const char* przeplyw, const char* dzial, const char* rozdz, const char* par, double kwota, int zad) {
    const int idd = zasiew()
                        .linia({.plan = v,
                                .zadanie = zad,
                                .dzial = QString::fromLatin1(dzial),
                                .rozdzial = QString::fromLatin1(rozdz),
                                .par = QString::fromLatin1(par),
                                .wartosc = kwota,
                                .przeplyw = QString::fromLatin1(przeplyw)})
                        .idd();
    DB().commit();
    return idd;
  }
  // A position of the version in section 750 (not committed); its key.
  int linia750(int v, const char* przeplyw, const char* rozdz, const char* par, const char* par4, double kwota,
               int zad) {
    return zasiew()
        .linia({.plan = v,
                .zadanie = zad,
                .rozdzial = QString::fromLatin1(rozdz),
                .par = QString::fromLatin1(par),
                .par4 = QString::fromLatin1(par4),
                .wartosc = kwota,
                .przeplyw = QString::fromLatin1(przeplyw)})
        .idd();
  }
  void pozycja(int idSpraw, double kwota, const QString& par = QStringLiteral("421")) {
    zasiew().linia({.plan = idSpraw, .par = par, .wartosc = kwota});
  }
  // The core module's current resolution.
  void biezaca(int id) {
    dm().qryUchwaly.close();
    dm().qryUchwaly.open();
    ASSERT_TRUE(dm().qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), id));
  }
  TdtmBudzetJ& otworz(int tryb) {
    if (!dmBudzetJ::OtworzDtmBudzetJ(tryb)) throw std::runtime_error("the unit-plan module did not open");
    return *dtmBudzetJ();
  }
  // The positions of one flow of the version, read through the module's query into a new table
  // (by task when zadanieWidoku is not 0).
  std::unique_ptr<TPozycjeBudzetuJ> wczytajPozycje(int idSpraw, bool trybZmian, const QString& przeplyw,
                                                   int zadanieWidoku = 0) {
    if (!dtmBudzetJ()) otworz(0);
    TdtmBudzetJ& m = *dtmBudzetJ();
    auto p = std::make_unique<TPozycjeBudzetuJ>(DB());
    p->U.TrybZmian = trybZmian;
    p->U.PlanKX = !trybZmian;
    p->FPrzeplyw = przeplyw;
    p->FIdSpraw = idSpraw;
    p->FWgZadania = zadanieWidoku != 0;
    p->FZadanieWidoku = zadanieWidoku;
    m.qryBudzetJ_Poz.close();
    m.qryBudzetJ_Poz.setParam(QStringLiteral("IDSPRAW"), idSpraw);
    m.qryBudzetJ_Poz.setParam(QStringLiteral("PRZEPLYW"), przeplyw);
    m.qryBudzetJ_Poz.open();
    p->Wczytaj(m.qryBudzetJ_Poz);
    return p;
  }
  // The texts "KOD_JB" of the listed units.
  QStringList jednostki(TdtmBudzetJ& m) {
    QStringList out;
    for (m.qryJB.first(); !m.qryJB.eof(); m.qryJB.next()) out << m.qryJB.fieldByName(QStringLiteral("KOD_JB")).asString();
    return out;
  }

  std::unique_ptr<SesjaTestu> sesja;
  int konto = 0;

 private:
  int konta_ = 0;
};

}  // namespace kxtest
