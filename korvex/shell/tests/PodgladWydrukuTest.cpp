/*
 * Tests the rule that decides whether a report opens in the template editor or in the plain
 * preview. EdycjaSzablonu grants the editor only when the arguments carry the hidden mode RaderOz
 * and the logged-in user holds both the read and the write bit of the P_Par function. PokazWydruk
 * passes whether the editor was asked and whether it was granted to the display hook set with
 * UstawPokaz, which the tests replace with a recorder.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "korvex/shell/PodgladWydruku.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/report/Report.h"

namespace {

class RegulaWydrukow : public kxtest::KorvexDbTest {
 protected:
  void SetUp() override {
    KorvexDbTest::SetUp();
    okno = std::make_unique<kxtest::SesjaTestu>();
  }
  void TearDown() override {
    // The empty hook is set first, so no recorder holding a finished test's vector stays
    // installed.
    PodgladWydruku::UstawPokaz({});
    okno.reset();
    KorvexDbTest::TearDown();
  }
  // A new account with the parameters right given by its read and write bits, logged in.
  void zalogujZPrawem(const QString& login, bool odczyt, bool zapis) {
    // Every call makes a new account, since the rights are stored per user. qryUserRights is then
    // reopened with the new ID; closing it makes the checks find no right, as the end of the first
    // test shows.
    uzyt::Konto k;
    k.login = login;
    const int id = uzyt::DodajKonto(DB(), k);
    const int bit = uzyt::BitFunkcji(QStringLiteral("P_Par"));
    uzyt::UstawPrawa(DB(), id, odczyt ? uzyt::Bity({bit}) : uzyt::Bity({}), zapis ? uzyt::Bity({bit}) : uzyt::Bity({}));
    okno->s().UserID = id;
    dm().qryUserRights.close();
    dm().qryUserRights.setParam(QStringLiteral("ID"), id);
    dm().qryUserRights.open();
  }
  std::unique_ptr<kxtest::SesjaTestu> okno;
};

TEST_F(RegulaWydrukow, TheEditorNeedsTheHiddenModeAndFullRightsToTheParameters) {
  struct Przypadek {
    const char* nazwa;
    QStringList argumenty;
    bool odczyt, zapis;
    bool edytor;
  };
  // RaderOz counts with or without a leading dash and in any position, while /zqv on its own is
  // not the hidden mode. Missing either bit withholds the editor.
  const Przypadek przypadki[] = {
      {"full right without the hidden mode", {}, true, true, false},
      {"the switch zqv alone is no hidden mode", {QStringLiteral("/zqv")}, true, true, false},
      {"hidden mode and full right", {QStringLiteral("RaderOz")}, true, true, true},
      {"hidden mode named as a later switch", {QStringLiteral("/zqv"), QStringLiteral("-RaderOz")}, true, true, true},
      {"hidden mode with read only", {QStringLiteral("RaderOz")}, true, false, false},
      {"hidden mode with write only", {QStringLiteral("RaderOz")}, false, true, false},
      {"hidden mode without the right", {QStringLiteral("RaderOz")}, false, false, false},
  };
  int n = 0;
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    // n gives each case a fresh login, U1, U2 and so on, so no case reuses another's rights.
    zalogujZPrawem(QStringLiteral("U%1").arg(++n), p.odczyt, p.zapis);
    EXPECT_EQ(PodgladWydruku::EdycjaSzablonu(p.argumenty), p.edytor);
  }
  // logged out: the checks give no right, so no editor even in the hidden mode
  dm().qryUserRights.close();
  EXPECT_FALSE(PodgladWydruku::EdycjaSzablonu({QStringLiteral("RaderOz")}));
}

TEST_F(RegulaWydrukow, AnAskedEditorWithoutTheRuleShowsThePreview) {
  zalogujZPrawem(QStringLiteral("U1"), true, true);
  report::Report r;
  r.loadXml(QStringLiteral("<report><page><reportTitle height=\"5\"><text left=\"0\" top=\"0\" width=\"50\" "
                           "height=\"5\">x</text></reportTitle></page></report>"),
            QStringLiteral("proba"));
  struct Pokazanie {
    bool zadana, edytor;
  };
  std::vector<Pokazanie> pokazane;
  // The hook stands in for the window and records, for each call, whether the editor was asked and
  // whether it was granted.
  PodgladWydruku::UstawPokaz([&](report::Report&, bool zadana, bool edytor) { pokazane.push_back({zadana, edytor}); });
  // the test program runs without the hidden mode: asking is not enough
  PodgladWydruku::PokazWydruk(r, nullptr, true);
  PodgladWydruku::PokazWydruk(r, nullptr, false);
  // without zqv on the command line the plain call does not ask
  PodgladWydruku::PokazWydruk(r);
  ASSERT_EQ(pokazane.size(), 3u);
  EXPECT_TRUE(pokazane[0].zadana);
  EXPECT_FALSE(pokazane[0].edytor);
  EXPECT_FALSE(pokazane[1].zadana);
  EXPECT_FALSE(pokazane[2].zadana);
  EXPECT_FALSE(pokazane[2].edytor);
}

}  // namespace
