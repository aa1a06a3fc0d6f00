// The unit-plan print window: the format file, the choices it hands the data module, and every
// format of FRM_J.ini prepared on a seeded plan and correction.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QTemporaryDir>

#include "common/Profile.h"
#include "korvex/budget/fmBudzetJdruk.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "korvex/shell/PodgladWydruku.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

using namespace kxtest;
using namespace BudzetJdruk;

namespace {

QString zapiszIni(const QTemporaryDir& dir, const QByteArray& tresc) {
  const QString p = dir.filePath(QStringLiteral("FRM_J.ini"));
  QFile f(p);
  f.open(QIODevice::WriteOnly);
  f.write(tresc);
  return p;
}

TEST(BudzetJdrukFormaty, SectionByResolutionKind) {
  QTemporaryDir dir;
  const QString p = zapiszIni(dir, "[F0]\nFrf0=BJ/Plan0\nFrf_o0=a\nFrf_p0=xg\nFrf1=BJ/Plan0x\n\n[zF0]\nFrf0=BJ/Zmiany0\n"
                                    "Frf2=skipped\n[F3]\nFrf0=\nFrf1=never\n");
  struct Przypadek {
    const char* typ;
    QStringList fmt;
  };
  const Przypadek przypadki[] = {{"KX", {QStringLiteral("BJ/Plan0"), QStringLiteral("BJ/Plan0x")}},
                                 {"KP", {QStringLiteral("BJ/Zmiany0")}},
                                 {"UU", {}}};
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.typ);
    QStringList fmt;
    for (const TFormatDruku& f : CzytajFormaty(p, QString::fromLatin1(c.typ))) fmt << f.Fmt;
    EXPECT_EQ(fmt, c.fmt);
  }
  EXPECT_EQ(CzytajFormaty(p, QStringLiteral("KX")).value(0).Param, QStringLiteral("xg"));
}

TEST(BudzetJdrukFormaty, MissingFooterCountIsWrittenAsZero) {
  QTemporaryDir dir;
  const QString p = zapiszIni(dir, "[F0]\nFrf0=BJ/Plan0\n");
  EXPECT_TRUE(CzytajWersjeStopki(p).isEmpty());
  TProfile ini;
  ini.setFileName(p);
  ini.setSection(QStringLiteral("FootVer"));
  ini.setEntry(QStringLiteral("FootVerNo"));
  EXPECT_EQ(ini.Text(), QStringLiteral("0"));
  const QString q = zapiszIni(dir, "[FootVer]\nFootVerNo=2\nFootVer0=A\nFootVer1=B\n");
  EXPECT_EQ(CzytajWersjeStopki(q), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(BudzetJdrukFormaty, CountyFormatsOnlyForKindM) {
  const struct {
    const char* param;
    const char* typJST;
    bool widoczny;
  } przypadki[] = {{"Mg", "M", true}, {"Mg", "G", false}, {"Mg", "", false}, {"xg", "G", true}};
  for (const auto& c : przypadki)
    EXPECT_EQ(FormatWidoczny(TFormatDruku{0, 0, QStringLiteral("f"), {}, QString::fromLatin1(c.param)},
                             QString::fromLatin1(c.typJST)),
              c.widoczny)
        << c.param << " " << c.typJST;
}

TEST(BudzetJdrukFormaty, GroupChoice) {
  QString w;
  PrzelaczGrupe(w, 12);
  PrzelaczGrupe(w, 3);
  EXPECT_EQ(w, QStringLiteral(" 12,  3, "));
  EXPECT_TRUE(GrupaWybrana(w, 3));
  EXPECT_FALSE(GrupaWybrana(w, 2));
  PrzelaczGrupe(w, 12);
  EXPECT_EQ(w, QStringLiteral(" 3, "));
  PrzelaczGrupe(w, 3);
  EXPECT_TRUE(w.isEmpty());
  const struct {
    bool wybrane;
    const char* grupy;
    int biezacy;
    QList<int> wynik;
  } przypadki[] = {{false, " 4, ", 7, {}}, {true, " 4,  5, ", 7, {4, 5}}, {true, "", 7, {7}}, {true, "", 0, {}}};
  for (const auto& c : przypadki)
    EXPECT_EQ(GrupyDoDruku(c.wybrane, QString::fromLatin1(c.grupy), c.biezacy), c.wynik) << c.grupy;
  const struct {
    const char* kod;
    bool stara, nowa;
  } kody[] = {{"B100", true, false}, {"B1401", false, true}, {"B000", true, true}, {"B10", false, false}, {"M1630", false, true}};
  for (const auto& k : kody) {
    EXPECT_EQ(KodStarejKlasyfikacji(QString::fromLatin1(k.kod)), k.stara) << k.kod;
    EXPECT_EQ(KodNowejKlasyfikacji(QString::fromLatin1(k.kod)), k.nowa) << k.kod;
  }
}

TEST(BudzetJdrukFormaty, InitialChoiceOfChangedOrAllPositions) {
  const struct {
    const char* typ;
    int podtyp;
    int pozycja;
    bool wlaczony;
  } przypadki[] = {{"KX", 2, 1, false}, {"KX", 8, 0, false}, {"KP", 2, 0, true}};
  for (const auto& c : przypadki) {
    bool wl = false;
    EXPECT_EQ(PoczatekZmW(QString::fromLatin1(c.typ), c.podtyp, &wl), c.pozycja) << c.typ << c.podtyp;
    EXPECT_EQ(wl, c.wlaczony);
  }
}

class BudzetJdrukOknoTest : public BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    sesja->s().FrmPath = kxtest::korvexSourceDir() + QStringLiteral("/reports/");
    jb = jednostka(QStringLiteral("JB1"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1);
    uchwala(2, "KP", QDate(2024, 3, 1), 2);
    plan = wersja(jb, 1, 9, 1, 1000);
    korekta = wersja(jb, 2, 1, 1, -200);
    pozycja(korekta, 300, QStringLiteral("430"));
    DB().commit();
    PodgladWydruku::UstawPokaz([this](report::Report& r, bool zadana, bool) {
      pokazane << r.name();
      zadane << zadana;
      strony = r.prepared().pageCount();
      teksty.clear();
      for (const auto& s : r.prepared().pages)
        for (const auto& o : s.objects) teksty << o.text;
    });
  }
  void TearDown() override {
    PodgladWydruku::UstawPokaz({});
    BudzetJDbTest::TearDown();
  }
  gui::ScriptedMessageBoxes boxes;
  int jb = 0, plan = 0, korekta = 0, strony = 0;
  QStringList pokazane, teksty;
  QList<bool> zadane;
};

// Every format of every variant prepares and shows its pages, with the sums and page numbers.
TEST_F(BudzetJdrukOknoTest, EveryFormatOfPlanAndCorrectionPrints) {
  for (const bool zKorekty : {false, true}) {
    biezaca(zKorekty ? 2 : 1);
    TfrmBudzetJdruk okno(zKorekty ? korekta : plan, jb);
    ASSERT_TRUE(okno.Otwarte());
    okno.rgPgFtNumFormat->button(2)->setChecked(true);
    okno.rgPgFtNumText->button(2)->setChecked(true);
    for (int n = 0; n < 8; ++n) {
      okno.rgDruk->button(n)->setChecked(true);
      okno.rgDrukClick();
      ASSERT_GT(okno.ExDBGrid1->count(), 0) << n;
      for (int k = 0; k < okno.ExDBGrid1->count(); ++k) {
        SCOPED_TRACE(QStringLiteral("%1 wariant %2 format %3").arg(zKorekty).arg(n).arg(k).toStdString());
        okno.ExDBGrid1->setCurrentRow(k);
        pokazane.clear();
        ASSERT_NO_THROW(okno.btnDrukClick());
        ASSERT_EQ(pokazane.size(), 1);
        EXPECT_GT(strony, 0);
        EXPECT_TRUE(teksty.contains(QStringLiteral("Strona: 1 / %1").arg(strony)));
        EXPECT_TRUE(teksty.contains(QStringLiteral("Uchwała nr U/%1 z dnia %2").arg(zKorekty ? 2 : 1).arg(
            zKorekty ? QStringLiteral("1 marca 2024 r.") : QStringLiteral("10 stycznia 2024 r."))));
        if (n == 1 || n == 3 || n == 7) {
          EXPECT_TRUE(teksty.contains(QStringLiteral("Razem dział 750"))) << teksty.join('|').toStdString();
        }
      }
    }
  }
}

// The window's starting choices by the printed resolution's kind, and the chosen groups.
TEST_F(BudzetJdrukOknoTest, StartingChoicesAndGroupsHandedToTheData) {
  const struct {
    bool korekta;
    bool wszystkie, wlaczony;
  } przypadki[] = {{false, true, false}, {true, false, true}};
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.korekta);
    biezaca(c.korekta ? 2 : 1);
    TfrmBudzetJdruk okno(c.korekta ? korekta : plan, jb);
    ASSERT_TRUE(okno.Otwarte());
    EXPECT_EQ(okno.Wybor().Wszystkie, c.wszystkie);
    EXPECT_EQ(okno.rgZmWBox->isEnabled(), c.wlaczony);
    EXPECT_EQ(okno.FPrzeplywy, QStringLiteral("D"));
    okno.rgDruk->button(3)->setChecked(true);
    okno.rgDrukClick();
    EXPECT_EQ(okno.FPrzeplywy, QStringLiteral("DWS"));
    EXPECT_EQ(okno.Wybor().DataStan, c.korekta ? QDate(2024, 3, 1) : QDate(2024, 1, 10));
    // variant 1 shows the paragraph tab: its chosen groups reach the data as bound values
    okno.rgDruk->button(1)->setChecked(true);
    okno.rgDrukClick();
    okno.rgGrParSel->button(1)->setChecked(true);
    okno.FWybraneGrupy = QStringLiteral(" 5,  7, ");
    EXPECT_EQ(okno.Wybor().GrupyPar, (QList<int>{5, 7}));
    okno.rgGrParSel->button(0)->setChecked(true);
    EXPECT_TRUE(okno.Wybor().GrupyPar.isEmpty());
  }
}

// Double clicks on the printer arm the designer only for the administrator; a user's next print
// shows the preview.
TEST_F(BudzetJdrukOknoTest, DoubleClicksOfAUserDoNotOpenTheDesigner) {
  biezaca(2);
  TfrmBudzetJdruk okno(korekta, jb);
  ASSERT_TRUE(okno.Otwarte());
  for (int i = 0; i < 4; ++i) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(okno.Image1, &e);
  }
  EXPECT_TRUE(pokazane.isEmpty());
  okno.btnDrukClick();
  ASSERT_EQ(zadane.size(), 1);
  EXPECT_FALSE(zadane[0]);
}

// A format naming a template outside the reports folder, or a missing one, shows no preview.
TEST_F(BudzetJdrukOknoTest, BadTemplateNameOpensNoPreview) {
  biezaca(2);
  TfrmBudzetJdruk okno(korekta, jb);
  ASSERT_TRUE(okno.Otwarte());
  for (const char* fmt : {"../../etc/passwd", "BJ/NieMa"}) {
    okno.memFmt = {TFormatDruku{0, 0, QString::fromLatin1(fmt), QStringLiteral("zły"), {}}};
    okno.rgDruk->button(0)->setChecked(true);
    okno.rgDrukClick();
    EXPECT_THROW(okno.btnDrukClick(), report::ReportError) << fmt;
  }
  EXPECT_TRUE(pokazane.isEmpty());
}

// No version and no adopted earlier one: the warning, and the window does not stay open.
TEST_F(BudzetJdrukOknoTest, NothingToPrint) {
  biezaca(1);
  boxes.answer(gui::MsgButton::Ok);
  TfrmBudzetJdruk okno(0, jb);
  EXPECT_FALSE(okno.Otwarte());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral(" Nie ma nic do drukowania !!! "));
}

}  // namespace

// The SQL viewer stays hidden outside the administrator mode; it shows a statement read-only and
// whether it is open, and an unknown name clears it.
TEST_F(BudzetJdrukOknoTest, SqlViewerIsHiddenAndReadOnly) {
  biezaca(2);
  TfrmBudzetJdruk okno(korekta, jb);
  ASSERT_TRUE(okno.Otwarte());
  EXPECT_TRUE(okno.scrlMaxSQL->isHidden());
  EXPECT_TRUE(okno.Memo1->isReadOnly());
  EXPECT_EQ(okno.cbqq->count(), 12);
  okno.PokazSQL(QStringLiteral("qryMain"));
  EXPECT_TRUE(okno.Memo1->toPlainText().startsWith(dtmBudzetJdruk()->qryMain.sql()));
  EXPECT_EQ(okno.Label51->text(), QStringLiteral("ACTIVE"));
  okno.PokazSQL(QStringLiteral("qryBOr"));
  EXPECT_EQ(okno.Label51->text(), QString());
  okno.PokazSQL(QStringLiteral("nieznane"));
  EXPECT_TRUE(okno.Memo1->toPlainText().isEmpty());
  EXPECT_EQ(okno.Label51->text(), QString());
}

// "Sumuj wg. grup paragrafów" decides whether the pages end with the paragraph-group sums.
TEST_F(BudzetJdrukOknoTest, GroupSumsPrintOnlyWhenChosen) {
  const QString naglowek = QStringLiteral("Sumy według grup paragrafów");
  // one paragraph group holding the plan's and the correction's paragraphs
  const int grupa = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, "
                                              "DATA_DO, PARENT, KOD_R, LEVEL_GRP, KOD_0, ROK_OD, ROK_DO, RODZAJ, PAR4G, "
                                              "PAR4GSET, WPF) VALUES (0, 'W', 'G1', 'Zakupy', '2001-01-01', '2080-12-31', 0, "
                                              "'G1', 0, 'B100', '2001', '2080', 0, 0, '0123456789', 'N') RETURNING ID_GRPAR"))
                        .toInt();
  for (const char* par : {"421", "430"})
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :G, '2001-01-01', "
                       "'2080-12-31', 0)"),
        {{QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("G"), grupa}});
  DB().commit();
  for (const bool zKorekty : {false, true}) {
    biezaca(zKorekty ? 2 : 1);
    TfrmBudzetJdruk okno(zKorekty ? korekta : plan, jb);
    ASSERT_TRUE(okno.Otwarte());
    okno.rgDruk->button(1)->setChecked(true);
    okno.rgDrukClick();
    for (int k = 0; k < okno.ExDBGrid1->count(); ++k)
      for (const bool sumy : {true, false}) {
        SCOPED_TRACE(QStringLiteral("%1 format %2 sumy %3").arg(zKorekty).arg(k).arg(sumy).toStdString());
        okno.ExDBGrid1->setCurrentRow(k);
        okno.cbSumGrP->setChecked(sumy);
        pokazane.clear();
        ASSERT_NO_THROW(okno.btnDrukClick());
        ASSERT_EQ(pokazane.size(), 1);
        EXPECT_EQ(teksty.contains(naglowek), sumy) << teksty.join('|').toStdString();
      }
  }
}

// A format with "M" adds the county part under each paragraph group and its division total.
TEST_F(BudzetJdrukOknoTest, CountyFormatsPrintTheCountyPartOfTheGroups) {
  // one paragraph group holding the plan's and the correction's paragraphs
  const int grupa = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, "
                                              "DATA_DO, PARENT, KOD_R, LEVEL_GRP, KOD_0, ROK_OD, ROK_DO, RODZAJ, PAR4G, "
                                              "PAR4GSET, WPF) VALUES (0, 'W', 'G1', 'Zakupy', '2001-01-01', '2080-12-31', 0, "
                                              "'G1', 0, 'B100', '2001', '2080', 0, 0, '0123456789', 'N') RETURNING ID_GRPAR"))
                        .toInt();
  for (const char* par : {"421", "430"})
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :G, '2001-01-01', "
                       "'2080-12-31', 0)"),
        {{QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("G"), grupa}});
  DB().commit();
  const QString typ = dmMain::TypJST;
  dmMain::TypJST = QStringLiteral("M");
  for (const bool zKorekty : {false, true}) {
    biezaca(zKorekty ? 2 : 1);
    TfrmBudzetJdruk okno(zKorekty ? korekta : plan, jb);
    ASSERT_TRUE(okno.Otwarte());
    okno.rgDruk->button(1)->setChecked(true);
    okno.rgDrukClick();
    QList<TFormatDruku> widoczne;
    for (const TFormatDruku& f : okno.memFmt)
      if (f.IdPos == 1) widoczne << f;
    ASSERT_EQ(widoczne.size(), okno.ExDBGrid1->count());
    bool bylPowiat = false;
    QString litery;
    for (int k = 0; k < widoczne.size(); ++k) {
      SCOPED_TRACE(QStringLiteral("%1 format %2").arg(zKorekty).arg(k).toStdString());
      okno.ExDBGrid1->setCurrentRow(k);
      pokazane.clear();
      ASSERT_NO_THROW(okno.btnDrukClick());
      ASSERT_EQ(pokazane.size(), 1);
      // the x and F layouts with "M" print the county part too
      const bool powiat = widoczne[k].Param.contains(QLatin1Char('M'));
      EXPECT_EQ(teksty.count(QStringLiteral("w tym część powiatowa")) >= 2, powiat) << teksty.join('|').toStdString();
      bylPowiat |= powiat;
      if (powiat) litery += widoczne[k].Param;
    }
    EXPECT_TRUE(bylPowiat);
    EXPECT_TRUE(litery.contains(QLatin1Char('x')) && litery.contains(QLatin1Char('F'))) << litery.toStdString();
  }
  dmMain::TypJST = typ;
}
