/*
 * Drives the TfrmSprM window over the measures module. It checks which edit controls a read-only
 * account gets, withdrawal of approval in the administrator mode and filling and approving a plan
 * through buttons and editors. It also checks that a duplicate number keeps the window open and
 * that an exported document imports into a second database. pokaz opens the module in a mode,
 * builds the window on it, sets its mode and captions and shows it. Message box answers are queued
 * before the click that shows the box. TearDown destroys the window before the base teardown
 * releases the module it was built on.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <vector>

#include "korvex/dictionaries/dmMiernikiEksportImport.h"
#include "korvex/dictionaries/fmSprM.h"
#include "korvex/dictionaries/tests/SprMTestowe.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"

namespace {

using kxtest::rows;

class SprMOkno : public kxtest::SprMDbTest {
 protected:
  // Owned here, so a test can destroy the window before releasing the module.
  std::unique_ptr<TfrmSprM> okno;

  void TearDown() override {
    // The window goes first, before SprMDbTest::TearDown releases the module and session.
    okno.reset();
    SprMDbTest::TearDown();
  }
  TfrmSprM& pokaz(int tryb) {
    TdtmSprM& m = otworzSprM(tryb);
    okno = std::make_unique<TfrmSprM>(m);
    okno->UstawTryb(tryb);
    okno->UstawPodpisy();
    okno->show();
    return *okno;
  }
  // An account that may read the plans and only read them, with the three document rights.
  void kontoTylkoDoOdczytu() {
    // Bit numbers of four function rights, looked up by name.
    const int zz = uzyt::BitFunkcji(QStringLiteral("P_BZzz")), zatw = uzyt::BitFunkcji(QStringLiteral("P_BZzatw")),
              nowy = uzyt::BitFunkcji(QStringLiteral("P_BZnowy")), usun = uzyt::BitFunkcji(QStringLiteral("P_BZusun"));
    zalogujZPrawami(*sesja, QStringLiteral("KONTO"), uzyt::Bity({zz, zatw, nowy, usun}), uzyt::Bity({zatw, nowy, usun}));
  }
};

// The edit controls of an open plan: all enabled for the administrator, none for a user who may
// only read the plans, even though the document is not approved.
TEST_F(SprMOkno, ReadOnlyUserSeesEveryEditControlDisabled) {
  dokument(1, 2, QStringLiteral("P"), QDate(2024, 3, 10), false);
  wartosc(11, 1, 6, QDate(2024, 6, 30), 5);
  // First pass as the administrator, second as the read-only account.
  for (const bool tylkoOdczyt : {false, true}) {
    SCOPED_TRACE(tylkoOdczyt);
    if (tylkoOdczyt) kontoTylkoDoOdczytu();
    ASSERT_EQ(dmMain::Uprawnienie(QStringLiteral("P_BZzz")), tylkoOdczyt ? 3 : 5);
    TfrmSprM& o = pokaz(2);
    naMierniku(*dtmSprM(), 1);
    o.JvPageControl1->setCurrentIndex(1);
    // The measure is made current again after the switch to the second page.
    naMierniku(*dtmSprM(), 1);
    const std::vector<QWidget*> kontrolki{o.btnNewD, o.btnDelS, o.BtZatw, o.edNumer, o.edDataS, o.ButtonImpDok,
                                          o.KopiaJakoPlanMiernikaButton, o.cmbZadania, o.btnZadWnOK, o.WartoscDodajButton,
                                          o.WartoscUsunButton};
    // Each edit control is enabled exactly when the user is not read-only; a failure names the
    // control's class and object name.
    for (QWidget* w : kontrolki) EXPECT_EQ(w->isEnabled(), !tylkoOdczyt) << w->metaObject()->className() << ' ' << w->objectName().toStdString();
    EXPECT_EQ(o.UwagiDoWartosciEdit->isReadOnly(), tylkoOdczyt);
    // Export stays available to a read-only user.
    EXPECT_TRUE(o.ButtonEksDok->isEnabled());
    // Window and module are freed, so the next pass opens with the new account's rights.
    okno.reset();
    dmSprM::ZwolnijDtmSprM();
  }
}

// "Odtwierdź" needs the hidden administrator mode, an approved document and the approval right.
TEST_F(SprMOkno, ApprovalIsWithdrawnOnlyInTheAdministratorMode) {
  dokument(1, 2, QStringLiteral("P"), QDate(2024, 3, 10), true);
  dokument(2, 2, QStringLiteral("Q"), QDate(2024, 3, 11), false);
  const struct {
    bool administrator;
    int dokument;
    bool widoczny, dostepny;
  } przypadki[] = {{false, 1, true, false}, {true, 1, true, true}, {true, 2, false, false}};
  TfrmSprM& o = pokaz(2);
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.administrator);
    o.TrybAdministratora = p.administrator;
    // The button is read right after the locate, so its state follows the current document.
    ASSERT_TRUE(dtmSprM()->qrySprM.locate(QStringLiteral("ID_SPRAW"), p.dokument));
    EXPECT_EQ(o.btnOdtwierdz->isVisible(), p.widoczny);
    EXPECT_EQ(o.btnOdtwierdz->isEnabled(), p.dostepny);
  }
  o.TrybAdministratora = true;
  ASSERT_TRUE(dtmSprM()->qrySprM.locate(QStringLiteral("ID_SPRAW"), 1));
  // The click withdraws the approval: both documents are then unapproved and approval is possible
  // again.
  o.btnOdtwierdz->click();
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_SPR_MIERNIKI where DATA_ZATW is null")), 2);
  EXPECT_TRUE(o.BtZatw->isEnabled());
}

// Through the window: a new plan gets a value for a day with its remark and is approved.
TEST_F(SprMOkno, PlanIsFilledAndApprovedThroughTheWindow) {
  TfrmSprM& o = pokaz(2);
  // A new document is appended and given a number before the second page is opened.
  o.btnNewD->click();
  dtmSprM()->qrySprM.fieldByName(QStringLiteral("NUMER_S")).setValue(QStringLiteral("PM/1/2024"));
  o.JvPageControl1->setCurrentIndex(1);
  ASSERT_EQ(o.JvPageControl1->currentIndex(), 1);
  // After the switch to the second page the new document has a positive key.
  const int id = dtmSprM()->IdDokumentu();
  ASSERT_GT(id, 0);
  EXPECT_TRUE(o.zawartoscCele->isVisibleTo(&o));
  // Picks the task whose picker text starts with Z1, and OK adds it to the document.
  o.cmbZadania->setCurrentIndex(o.cmbZadania->findText(QStringLiteral("Z1"), Qt::MatchStartsWith));
  o.btnZadWnOK->click();
  ASSERT_EQ(dtmSprM()->kbmListZad.recordCount(), 1);
  // Measure 404 has type 4; after its afterScroll is fired by hand, the label names the amount
  // editor.
  ASSERT_TRUE(dtmSprM()->kbmListMi.locate(QStringLiteral("ID_MIERNIKI"), 404));
  dtmSprM()->kbmListMi.afterScroll(dtmSprM()->kbmListMi);
  EXPECT_EQ(o.lblTypWartosci->text(), QStringLiteral("Wartość (kwota)"));
  o.WartoscDodajButton->click();
  EXPECT_TRUE(o.panelEdytora->isVisibleTo(&o));
  o.edDzien->setText(QStringLiteral("2024-06-30"));
  // Amount with a decimal comma, stored as 12.5.
  o.edKwota->setText(QStringLiteral("12,5"));
  o.edUwagiNowej->setText(QStringLiteral("wstępnie"));
  // Saving closes the editor and stores a plan-on-day row (RODZAJ 6, TYP_SPRAW 4) for task 101.
  o.WartoscZapiszButton->click();
  EXPECT_FALSE(o.panelEdytora->isVisibleTo(&o));
  EXPECT_EQ(rows(DB(), QStringLiteral("select ID_SPRAW, RODZAJ, TYP_SPRAW, WART_F, DATA_M, UWAGI, ID_ZADANIA from KX_MIERNIKI_W")),
            QStringList{QStringLiteral("%1|6|4|12.5|2024-06-30|wstępnie|101").arg(id)});

  o.JvPageControl1->setCurrentIndex(0);
  // Yes is queued for the confirmation the approve button asks for.
  boxes.answer(gui::MsgButton::Yes);
  o.BtZatw->click();
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_SPR_MIERNIKI where DATA_ZATW is not null")), 1);
  // Once approved, the approve button is hidden, the number can no longer be edited and the header
  // names the document and its approval.
  EXPECT_FALSE(o.BtZatw->isVisible());
  EXPECT_FALSE(o.edNumer->isEnabled());
  EXPECT_TRUE(o.lblNaglowek->text().startsWith(QStringLiteral("Dokument nr  PM/1/2024  z dnia  ")));
  EXPECT_TRUE(o.lblNaglowek->text().contains(QStringLiteral("zatwierdzony ")));
}

TEST_F(SprMOkno, ClosingWithADuplicateNumberKeepsTheWindowOpen) {
  dokument(1, 2, QStringLiteral("A"), QDate(2024, 3, 10), false);
  dokument(2, 2, QStringLiteral("B"), QDate(2024, 3, 11), false);
  TfrmSprM& o = pokaz(2);
  ASSERT_TRUE(dtmSprM()->qrySprM.locate(QStringLiteral("ID_SPRAW"), 2));
  dtmSprM()->qrySprM.edit();
  // Document 2 is given document 1's number.
  dtmSprM()->qrySprM.fieldByName(QStringLiteral("NUMER_S")).setValue(QStringLiteral("A"));
  boxes.answer(gui::MsgButton::Ok);
  // The close is refused with the duplicate-number box and the window stays shown; after the
  // cancel the close goes through.
  EXPECT_FALSE(o.close());
  EXPECT_TRUE(o.isVisible());
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Dokument o takim numerze już istnieje - popraw!"));
  dtmSprM()->qrySprM.cancel();
  EXPECT_TRUE(o.close());
}

// "Eksport" writes the document under its safe name; the measures module brings it into a second
// installation with its values and the dictionary rows they need.
TEST_F(SprMOkno, DocumentExportedFromTheWindowIsImportedIntoAnotherDatabase) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("Korvex.ini"));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The ini gives ID_SRC and the export folder for the export.
  f.write("[Settings]\r\nID_SRC=4711\r\n[Eksport wewn]\r\nExportDir=" + dir.filePath(QStringLiteral("Eksport")).toUtf8() + "\r\n");
  f.close();
  Sesja().Ini.setFileName(ini);
  Sesja().MainPath = dir.path();
  Sesja().DataPath = dir.path();
  // Session paths and parameters point at the temporary ini for this test.
  UstawParamsKX(std::make_unique<TParamsKX>(ini));
  // The destructor restores the session and parameters even when an ASSERT returns from the test
  // early.
  struct Sprzatanie {
    ~Sprzatanie() {
      UstawParamsKX(nullptr);
      Sesja().Ini.setFileName(QStringLiteral("WIN.INI"));
      Sesja().MainPath.clear();
      Sesja().DataPath.clear();
    }
  } sprzatanie;

  // The number has a slash, a space and Polish letters; the file name becomes
  // "Mierniki_Dokument_PM_1_ae".
  dokument(1, 2, QStringLiteral("PM/1 ąę"), QDate(2024, 3, 10), true);
  wartosc(11, 1, 6, QDate(2024, 6, 30), 12.5);
  wartosc(12, 1, 6, QDate(2024, 9, 30), 20);
  TfrmSprM& o = pokaz(2);
  ASSERT_TRUE(dtmSprM()->qrySprM.locate(QStringLiteral("ID_SPRAW"), 1));
  QString plik;
  // Replaces the save dialog with one that records and returns folder/name.xml.
  o.PrzygotujWymiane = [&](TdtmMiernikiEksportImport& m) {
    m.WybierzPlikZapisu = [&](const QString& folder, const QString& nazwa) {
      return plik = QDir(folder).filePath(nazwa + QStringLiteral(".xml"));
    };
  };
  boxes.answer(gui::MsgButton::Ok);
  o.ButtonEksDok->click();
  EXPECT_EQ(QFileInfo(plik).fileName(), QStringLiteral("Mierniki_Dokument_PM_1_ae.xml"));
  ASSERT_TRUE(QFile::exists(plik));
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Zakończono eksport mierników "));

  // A fresh database from the template with only unit SP1, under key 20 instead of 10.
  kxtest::TestDatabase bazaB(kxtest::korvexTemplate());
  auto B = bazaB.connect();
  B->execute(QStringLiteral("insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON) values (20, 0, 'SP1', 'J', "
                            "'Szkoła', '2001-01-01', '2080-12-31')"));
  B->commit();
  {
    // Scoped, so the import module is destroyed before the second database is read.
    TdtmMiernikiEksportImport i(*B);
    boxes.answer(gui::MsgButton::Ok);
    i.ImportujDokument(plik);
  }
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Zakończono import mierników dla dokumentu "));
  // Both values arrive under the task Z1 tied to unit 20, matched by the code SP1, and under
  // measure code M4.
  EXPECT_EQ(rows(*B, QStringLiteral("select s.NUMER_S, s.TYP_S, w.RODZAJ, w.WART_F, w.DATA_M, z.KOD_Z, z.ID_JB, sm.KOD from KX_MIERNIKI_W w "
                                    "join KX_SPR_MIERNIKI s on s.ID_SPRAW = w.ID_SPRAW join KX_ZADANIA z on z.ID_ZADANIA = w.ID_ZADANIA "
                                    "join KX_MIERNIKI m on m.ID_MIERNIKI = w.ID_MIERNIKI join S_MIERNIKI sm on sm.ID_MIERNIK = m.ID_MIERNIK "
                                    "order by w.DATA_M")),
            (QStringList{QStringLiteral("PM/1 ąę|2|6|12.5|2024-06-30|Z1|20|M4"), QStringLiteral("PM/1 ąę|2|6|20|2024-09-30|Z1|20|M4")}));
}

}  // namespace
