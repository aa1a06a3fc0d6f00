// The request print window: placeholders of the header, standard texts, every format of
// FRM_W.ini printed on the seeded request, and a failed build that shows no preview.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QButtonGroup>
#include <QListWidget>
#include <QPlainTextEdit>

#include "common/dmUzytkownicy.h"
#include "korvex/budget/dtmWnioskiDruk.h"
#include "korvex/budget/fmBudzetJ.h"
#include "korvex/budget/fmWnioskiDruk.h"
#include "korvex/budget/tests/WnioskiDrukTestowe.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/PodgladWydruku.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"

using namespace kxtest;

namespace {

TEST(WnioskiDrukNaglowek, PlaceholdersAreReplacedOnlyAsWritten) {
  const WnioskiDruk::TPolaNaglowka p{QStringLiteral("U/2"), QDate(2024, 3, 1), QStringLiteral("7/2024"), QDate(2024, 4, 1)};
  WnioskiDruk::TPolaNaglowka bezDaty = p;
  bezDaty.DataW = QDate();
  const struct {
    const char* tekst;
    bool zData;
    const char* wynik;
  } przypadki[] = {
      {"Wniosek nr <NR_W>", true, "Wniosek nr 7/2024"},
      {"<NR_W>/<NR_W>", true, "7/2024/7/2024"},
      {"<nr_w> <Nr_W>", true, "<nr_w> <Nr_W>"},
      {"z dnia <DATA_W>", true, "z dnia 1 kwietnia 2024 r."},
      {"z dnia <DATA_W>", false, "z dnia ............................"},
      {"uchwała <NR_U> z <DATA_U>\n<NR_W>", true, "uchwała U/2 z 2024-03-01\n7/2024"},
  };
  for (const auto& c : przypadki)
    EXPECT_EQ(WnioskiDruk::WstawWartosciPol(QString::fromUtf8(c.tekst), c.zData ? p : bezDaty), QString::fromUtf8(c.wynik))
        << c.tekst;
  EXPECT_EQ(WnioskiDruk::TekstDomyslny(0, QStringLiteral("7"), QDate()), QStringLiteral("Wniosek nr 7\nz dnia ............................"));
  EXPECT_EQ(WnioskiDruk::TekstDomyslny(2, {}, {}), QStringLiteral("...................................\n       znak sprawy"));
  EXPECT_TRUE(WnioskiDruk::TekstDomyslny(1, QStringLiteral("7"), QDate(2024, 4, 1)).isEmpty());
}

class WnioskiDrukOknoTest : public WnioskiDrukDbTest {
 protected:
  void SetUp() override {
    WnioskiDrukDbTest::SetUp();
    sesja->s().FrmPath = kxtest::korvexSourceDir() + QStringLiteral("/reports/");
    PodgladWydruku::UstawPokaz([this](report::Report& r, bool, bool) {
      pokazane << r.name();
      strony = r.prepared().pageCount();
      teksty.clear();
      for (const auto& s : r.prepared().pages)
        for (const auto& o : s.objects) teksty << o.text;
    });
  }
  void TearDown() override {
    PodgladWydruku::UstawPokaz({});
    while (dtmWnioskiDruk()) dmWnioskiDruk::ZwolnijDtmWnioskiDruk();
    WnioskiDrukDbTest::TearDown();
  }
  gui::ScriptedMessageBoxes boxes;
  int strony = 0;
  QStringList pokazane, teksty;
};

// Every format of the five variants prints with the filled header, sums and page numbers; the
// memo shows its placeholders again afterwards.
TEST_F(WnioskiDrukOknoTest, EveryFormatPrintsWithTheFilledHeader) {
  TfrmWnioskiDruk okno(wn, jb);
  ASSERT_TRUE(okno.Otwarte());
  EXPECT_EQ(okno.rgDruk->button(3)->text(), QStringLiteral("Urząd"));
  okno.Numeracja.rgPgFtNumFormat->button(2)->setChecked(true);
  okno.Numeracja.rgPgFtNumText->button(2)->setChecked(true);
  okno.DBMemoNag1->setPlainText(QStringLiteral("Nr <NR_W>, nie <nr_w>"));
  const QString przeplywy[] = {QStringLiteral("D"), QStringLiteral("W"), QStringLiteral("S"), QStringLiteral("SDW"),
                               QStringLiteral("PR")};
  for (int n = 0; n < 5; ++n) {
    okno.rgDruk->button(n)->setChecked(true);
    okno.rgDrukClick();
    EXPECT_EQ(okno.FPrzeplywy, przeplywy[n]);
    ASSERT_GT(okno.ExDBGrid1->count(), 0) << n;
    for (int k = 0; k < okno.ExDBGrid1->count(); ++k) {
      SCOPED_TRACE(QStringLiteral("wariant %1 format %2").arg(n).arg(k).toStdString());
      okno.ExDBGrid1->setCurrentRow(k);
      pokazane.clear();
      ASSERT_TRUE(okno.btnDrukClick());
      ASSERT_EQ(pokazane.size(), 1);
      EXPECT_TRUE(teksty.contains(QStringLiteral("Wniosek nr 7/2024\nz dnia 1 kwietnia 2024 r.")));
      EXPECT_TRUE(teksty.contains(QStringLiteral("Nr 7/2024, nie <nr_w>")));
      EXPECT_TRUE(teksty.contains(QStringLiteral("Strona: 1 / %1").arg(strony)));
      EXPECT_EQ(okno.DBMemoNag1->toPlainText(), QStringLiteral("Nr <NR_W>, nie <nr_w>"));
      if (n == 1 && k == 0) {
        // the decrease of 421 beside its plan before the change, and the chapter with the plan of 75023
        EXPECT_TRUE(teksty.contains(QStringLiteral("Razem rozdział 75023"))) << teksty.join('|').toStdString();
        EXPECT_TRUE(teksty.contains(QStringLiteral("1 600"))) << teksty.join('|').toStdString();
        EXPECT_TRUE(teksty.contains(QStringLiteral("1 470")));
      }
    }
  }
}

// Standard texts through the window: saved as "wersja 1" and read back after reopening; a code
// never stored leaves the memo and says so; "standard" gives the defaults.
TEST_F(WnioskiDrukOknoTest, StandardHeaderComesBackAfterReopening) {
  {
    TfrmWnioskiDruk okno(wn, jb);
    ASSERT_TRUE(okno.Otwarte());
    okno.DBMemoNag0->setPlainText(QStringLiteral("Wniosek <NR_W>\nna rok 2024"));
    okno.WriteStdNag(0, 1);
  }
  TfrmWnioskiDruk okno(wn, jb);
  ASSERT_TRUE(okno.Otwarte());
  EXPECT_EQ(okno.DBMemoNag0->toPlainText(), QStringLiteral("Wniosek nr 7/2024\nz dnia 1 kwietnia 2024 r."));
  okno.ReadStdNag(0, 1);
  EXPECT_EQ(okno.DBMemoNag0->toPlainText(), QStringLiteral("Wniosek <NR_W>\nna rok 2024"));
  okno.DBMemoNag2->setPlainText(QStringLiteral("własny"));
  boxes.answer(gui::MsgButton::Ok);
  okno.ReadStdNag(2, 3);
  EXPECT_EQ(okno.DBMemoNag2->toPlainText(), QStringLiteral("własny"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Nag2_3")));
  // all three parts of a version with one part stored: one message names the two missing
  okno.DBMemoNag2->setPlainText(QStringLiteral("własny"));
  boxes.answer(gui::MsgButton::Ok);
  okno.ReadStdNagWszystkie(1);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[1].text.endsWith(QStringLiteral("Nag1_1, Nag2_1")));
  EXPECT_EQ(okno.DBMemoNag2->toPlainText(), QStringLiteral("własny"));
  okno.ReadStdNag(2, 0);
  EXPECT_EQ(okno.DBMemoNag2->toPlainText(), QStringLiteral("...................................\n       znak sprawy"));
  okno.DBMemoNag1->setPlainText(QStringLiteral("x"));
  okno.ReadStdNag(1, 0);
  EXPECT_TRUE(okno.DBMemoNag1->toPlainText().isEmpty());
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_S_STD_T")).toInt(), 1);
}

// A request without a date: dots in the default header.
TEST_F(WnioskiDrukOknoTest, RequestWithoutDateGetsDots) {
  sql(QStringLiteral("UPDATE KX_WNIOSKI SET DATA_W = NULL"));
  TfrmWnioskiDruk okno(wn, jb);
  ASSERT_TRUE(okno.Otwarte());
  EXPECT_EQ(okno.DBMemoNag0->toPlainText(), QStringLiteral("Wniosek nr 7/2024\nz dnia ............................"));
}

// A failure while the data are built shows the error, no preview, and restores the header.
TEST_F(WnioskiDrukOknoTest, FailedBuildShowsNoPreview) {
  TfrmWnioskiDruk okno(wn, jb);
  ASSERT_TRUE(okno.Otwarte());
  okno.DBMemoNag0->setPlainText(QStringLiteral("<NR_W>"));
  sql(QStringLiteral("ALTER TABLE KX_UWAGI DROP KOD"));
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(okno.btnDrukClick());
  EXPECT_TRUE(pokazane.isEmpty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("BŁĄD"));
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Bład przy tworzeniu wydruku wniosku")));
  EXPECT_EQ(okno.DBMemoNag0->toPlainText(), QStringLiteral("<NR_W>"));
}

TEST_F(WnioskiDrukOknoTest, NothingToPrint) {
  boxes.answer(gui::MsgButton::Ok);
  fmWnioskiDruk::DrukujWniosek(0, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral(" Nie ma nic do drukowania !!! "));
  EXPECT_EQ(dtmWnioskiDruk(), nullptr);
}

// "Drukuj" of the unit-plan window in request mode opens the request print for the current
// request version and its unit.
TEST_F(WnioskiDrukOknoTest, UnitPlanWindowPrintsTheCurrentRequestVersion) {
  QTemporaryDir katalog;
  UstawParamsKX(std::make_unique<TParamsKX>(katalog.filePath(QStringLiteral("Korvex.ini"))));
  QByteArray bity = uConstSlw::PustePrawa();
  for (const char* k : {"P_W", "P_Wn", "I_JB"}) dmUzytkownicy::UstawBit(bity, uzyt::BitFunkcji(QString::fromLatin1(k)), true);
  zalogujZBitami(bity);
  int wersja = 0, jednostka = 0;
  fmWnioskiDruk::UstawPokaz([&](TfrmWnioskiDruk& d) {
    wersja = d.FIdSpraw;
    jednostka = d.FIdJB;
  });
  {
    std::unique_ptr<TfrmBudzetJ> o = fmBudzetJ::UtworzOkno(1, 0);
    o->show();
    QApplication::processEvents();
    o->btnPrint->click();
  }
  fmWnioskiDruk::UstawPokaz({});
  UstawParamsKX(nullptr);
  EXPECT_EQ(wersja, wn);
  EXPECT_EQ(jednostka, jb);
  EXPECT_TRUE(boxes.shown().empty());
}

// The SQL viewer stays hidden outside the administrator mode; it shows a statement read-only with
// its parameters, whether it is open, and nothing for an unknown name.
TEST_F(WnioskiDrukOknoTest, SqlViewerIsHiddenAndReadOnly) {
  TfrmWnioskiDruk okno(wn, jb);
  ASSERT_TRUE(okno.Otwarte());
  EXPECT_TRUE(okno.scrlMaxSQL->isHidden());
  EXPECT_TRUE(okno.Memo1->isReadOnly());
  EXPECT_EQ(okno.cbqq->count(), 7);
  okno.rgDruk->button(1)->setChecked(true);
  okno.rgDrukClick();
  ASSERT_TRUE(okno.btnDrukClick());
  okno.PokazSQL(QStringLiteral("qryBOPoZ"));
  EXPECT_TRUE(okno.Memo1->toPlainText().startsWith(dtmWnioskiDruk()->qryBOPoZ.sql()));
  EXPECT_TRUE(okno.Memo1->toPlainText().contains(QStringLiteral("ID_W_UCHWALY:=0\n*/")));
  EXPECT_EQ(okno.Label51->text(), QStringLiteral("ACTIVE"));
  okno.PokazSQL(QStringLiteral("qryBOZrF"));
  EXPECT_EQ(okno.Label51->text(), QString());
  okno.PokazSQL(QStringLiteral("nieznane"));
  EXPECT_TRUE(okno.Memo1->toPlainText().isEmpty());
}

}  // namespace
