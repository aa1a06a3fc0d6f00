#pragma once
#include <QString>
#include <QVariantMap>
#include <stdexcept>

#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"

namespace kxtest {

// The core module of a private database whose current budget year is 2024, full rights to every
// unit, and the dictionaries module freed whatever a test left behind.
class SlownikiDbTest : public KorvexDbTest {
 protected:
  void SetUp() override {
    KorvexDbTest::SetUp();
    dm().memMain.open();
    dm().memMain.append();
    dm().memMain.fieldByName(QStringLiteral("ROKB")).setValue(QStringLiteral("2024"));
    dm().memMain.post();
    dmSlwB::Powiazania().UprawnienieDoJednostki = [](int) { return 5; };
  }
  void TearDown() override {
    while (dtmSlwB()) dmSlwB::ZwolnijDtmSlwB();
    dmSlwB::Powiazania() = {};
    KorvexDbTest::TearDown();
  }

 public:
  TdtmSlwB& otworz() {
    if (!dmSlwB::OtworzDtmSlwB()) throw std::runtime_error("the dictionaries module did not open");
    return *dtmSlwB();
  }
  // A new account with the read and the write rights strings (uzyt::Bity), logged in as the
  // session's user; its key.
  int zalogujZPrawami(SesjaTestu& sesja, const QString& login, const QByteArray& odczyt, const QByteArray& zapis) {
    uzyt::Konto k;
    k.login = login;
    const int id = uzyt::DodajKonto(DB(), k);
    uzyt::UstawPrawa(DB(), id, odczyt, zapis);
    sesja.s().UserID = id;
    dm().qryUserRights.close();
    dm().qryUserRights.setParam(QStringLiteral("ID"), id);
    dm().qryUserRights.open();
    return id;
  }
  void sql(const QString& s, const QVariantMap& p = {}) {
    DB().execute(s, p);
    DB().commit();
  }
};

// Logs the administrator in, as the login does it for the rights checks.
inline void zalogujAdministratora(TdtmMain& dm, SesjaTestu& sesja) {
  const int id = liczba(dm.DB, QStringLiteral("select ID from USER_ where USERID = 'ADM'"));
  sesja.s().UserID = id;
  dm.qryUserRights.close();
  dm.qryUserRights.setParam(QStringLiteral("ID"), id);
  dm.qryUserRights.open();
}

}  // namespace kxtest
