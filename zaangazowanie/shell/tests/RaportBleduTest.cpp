/*
 * Tests the bug-report wizard TFormBugReport. The fixture creates the wizard over a temporary
 * folder with a fixed application name and version. Each test moves it through its pages with
 * ActionNext and checks the confirmation text, the actions each page enables, the saved file and
 * the message boxes shown. Message boxes come from gui::ScriptedMessageBoxes, whose answer is
 * queued before the action that shows the box. The last test calls the static entry
 * FmBugReport::PokazRaportBledu, which blocks until the wizard closes, so its steps are queued on
 * the event loop with QTimer::singleShot before the call.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/gui/MessageBox.h"
#include "platform/sys/Cp1250.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/FmBugReport.h"

namespace {

// The wizard of a report over a folder of its own, the program named and versioned.
class RaportBledu : public ::testing::Test {
 protected:
  // The folder must exist before any test saves into it. The version and display name are
  // process-wide and are saved here for TearDown to restore, because the expected first line
  // "<name> wersja <version>" depends on them.
  void SetUp() override {
    ASSERT_TRUE(katalog.isValid());
    wersja = QCoreApplication::applicationVersion();
    nazwa = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.12"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zodoradovorav"));
  }
  void TearDown() override {
    QCoreApplication::setApplicationVersion(wersja);
    QGuiApplication::setApplicationDisplayName(nazwa);
  }
  // The wizard has no parent and is owned by the returned pointer. KatalogRaportu points it at the
  // temporary folder, so saved reports land there.
  std::unique_ptr<TFormBugReport> kreator(const QString& tekstBledu) {
    auto k = std::make_unique<TFormBugReport>(nullptr);
    k->KatalogRaportu = katalog.path();
    k->TekstBledu = tekstBledu;
    k->show();
    return k;
  }
  // Fills the boxes and goes to the confirmation page.
  static void wypelnij(TFormBugReport& k, const QString& wiadomosc) {
    // Three triggers move the wizard from page 0 to the message page, the person page and the
    // confirmation page (3), as ThePagesAllowOnlyTheirActions checks. The boxes are filled between
    // the steps, so page 3's text is built from them.
    k.ActionNext->trigger();
    k.MemoMessage->setPlainText(wiadomosc);
    k.ActionNext->trigger();
    k.EditPersonName->setText(QStringLiteral("Jan Kowalski"));
    k.EditPersonCity->setText(QStringLiteral("Łódź"));
    k.EditPersonJB->setText(QStringLiteral("Wydział Finansowy"));
    k.EditPersonPhone->setText(QStringLiteral("42 600 00 00"));
    k.EditPersonEmail->setText(QStringLiteral("jan@urzad.pl"));
    k.ActionNext->trigger();
  }
  // Splitting on '\n' gives one entry per line, so an empty message contributes no entries between
  // the "--" and the empty line.
  static QStringList linie(const TFormBugReport& k) { return k.MemoConfirm->toPlainText().split(u'\n'); }
  QString plik(const QString& nazwaPliku) const { return QDir(katalog.path()).filePath(nazwaPliku); }

  QTemporaryDir katalog;
  QString wersja, nazwa;
  gui::ScriptedMessageBoxes boxes;
};

// The expected text is built in order: the header, "--", the message's own lines, an empty line
// and the error line. Then come "--", the person block with city and unit joined as "city: unit",
// two empty lines and a closing "--". An empty error text still leaves the "Komunikat o błędzie: "
// prefix.
TEST_F(RaportBledu, TheReportLinesFollowTheBoxes) {
  struct Przypadek {
    const char* tekstBledu;
    const char* wiadomosc;
    QStringList wiadomoscWRaporcie;
    const char* liniaBledu;
  } przypadki[] = {
      {"Zgłoszenie użytkownika.", "Program zamyka się\nprzy zapisie dokumentu.", {"Program zamyka się", "przy zapisie dokumentu."},
       "Komunikat o błędzie: Zgłoszenie użytkownika."},
      {"", "Jedna linia", {"Jedna linia"}, "Komunikat o błędzie: "},
      {"Access violation", "", {}, "Komunikat o błędzie: Access violation"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.tekstBledu);
    auto k = kreator(QString::fromUtf8(p.tekstBledu));
    // The error panel is hidden exactly when the error text is empty.
    EXPECT_EQ(k->PanelError->isHidden(), QString::fromUtf8(p.tekstBledu).isEmpty());
    wypelnij(*k, QString::fromUtf8(p.wiadomosc));
    QStringList oczekiwane{QStringLiteral("Zodoradovorav wersja 1.0.0.12"), QStringLiteral("--")};
    oczekiwane << p.wiadomoscWRaporcie;
    oczekiwane << QString() << QString::fromUtf8(p.liniaBledu) << QStringLiteral("--")
               << QStringLiteral("Jan Kowalski") << QStringLiteral("Łódź: Wydział Finansowy")
               << QStringLiteral("tel. 42 600 00 00") << QStringLiteral("email: jan@urzad.pl") << QString() << QString()
               << QStringLiteral("--");
    EXPECT_EQ(linie(*k), oczekiwane);
  }
}

// Page 0 allows only Next and Cancel. Pages 1 and 2 add Start and Prior. Page 3 enables Next only
// while the confirmation box is checked. Page 4 allows only Finish, and ActionStartExecute returns
// to page 0.
TEST_F(RaportBledu, ThePagesAllowOnlyTheirActions) {
  auto k = kreator(QStringLiteral("Zgłoszenie użytkownika."));
  struct Stan {
    bool start, prior, next, finish, cancel;
  };
  const auto stan = [&k] {
    return Stan{k->ActionStart->isEnabled(), k->ActionPrior->isEnabled(), k->ActionNext->isEnabled(),
                k->ActionFinish->isEnabled(), k->ActionCancel->isEnabled()};
  };
  const auto sprawdz = [&](int strona, Stan s) {
    SCOPED_TRACE(strona);
    EXPECT_EQ(k->Strona(), strona);
    const Stan j = stan();
    EXPECT_EQ(j.start, s.start);
    EXPECT_EQ(j.prior, s.prior);
    EXPECT_EQ(j.next, s.next);
    EXPECT_EQ(j.finish, s.finish);
    EXPECT_EQ(j.cancel, s.cancel);
    EXPECT_EQ(k->ButtonNext->isEnabled(), s.next);  // the buttons follow their actions
  };
  sprawdz(0, {false, false, true, false, true});
  k->ActionNext->trigger();
  sprawdz(1, {true, true, true, false, true});
  k->ActionNext->trigger();
  sprawdz(2, {true, true, true, false, true});
  k->ActionNext->trigger();
  sprawdz(3, {true, true, false, false, true});
  k->CheckboxConfirm->click();
  EXPECT_TRUE(k->ActionNext->isEnabled());
  k->CheckboxConfirm->click();
  EXPECT_FALSE(k->ActionNext->isEnabled());
  // The box is left checked before going back, so finding it unchecked on return shows that
  // reaching page 3 resets it.
  k->CheckboxConfirm->click();
  // back and forth again: the box is unchecked and the text rebuilt with the change
  k->ActionPrior->trigger();
  sprawdz(2, {true, true, true, false, true});
  k->EditPersonName->setText(QStringLiteral("Anna Nowak"));
  k->ActionNext->trigger();
  EXPECT_FALSE(k->CheckboxConfirm->isChecked());
  EXPECT_TRUE(linie(*k).contains(QStringLiteral("Anna Nowak")));
  sprawdz(3, {true, true, false, false, true});
  k->CheckboxConfirm->click();
  k->ActionNext->trigger();
  sprawdz(4, {false, false, false, true, false});
  k->ActionStartExecute();
  sprawdz(0, {false, false, true, false, true});
}

// The end page's labels must hold the native-separator path of "<name> - błąd.txt" in the report
// folder. Neither the labels nor Finish's tooltip may speak of sending.
TEST_F(RaportBledu, TheLastPageNamesTheFileAndNeverSaysSent) {
  auto k = kreator(QStringLiteral("Zgłoszenie użytkownika."));
  wypelnij(*k, QStringLiteral("x"));
  k->CheckboxConfirm->click();
  k->ActionNext->trigger();
  QStringList teksty;
  for (QLabel* l : k->PageEnd->findChildren<QLabel*>()) teksty << l->text();
  EXPECT_TRUE(teksty.contains(QDir::toNativeSeparators(plik(QStringLiteral("Zodoradovorav - błąd.txt")))));
  EXPECT_FALSE(teksty.join(u' ').contains(QStringLiteral("wysłan"))) << teksty.join(u'|').toStdString();
  EXPECT_FALSE(k->ActionFinish->toolTip().contains(QStringLiteral("wyślij"), Qt::CaseInsensitive));
}

// A file with the first name already exists. Finish must therefore choose the " (2)" name and
// leave the earlier file byte for byte. It closes with result 1, sets ZapisanyPlik and shows one
// box naming the new path.
TEST_F(RaportBledu, FinishSavesTheReportWithoutOverwritingAnEarlierOne) {
  QFile wczesniejszy(plik(QStringLiteral("Zodoradovorav - błąd.txt")));
  ASSERT_TRUE(wczesniejszy.open(QIODevice::WriteOnly));
  wczesniejszy.write("poprzedni raport\r\n");
  wczesniejszy.close();

  auto k = kreator(QStringLiteral("Zgłoszenie użytkownika."));
  wypelnij(*k, QStringLiteral("Zażółć gęślą jaźń"));
  k->CheckboxConfirm->click();
  k->ActionNext->trigger();
  // The answer is queued before Finish because Finish shows the box.
  boxes.answer(gui::MsgButton::Ok);
  k->ActionFinish->trigger();
  EXPECT_EQ(k->result(), 1);
  const QString zapisany = plik(QStringLiteral("Zodoradovorav - błąd (2).txt"));
  EXPECT_EQ(k->ZapisanyPlik, zapisany);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QDir::toNativeSeparators(zapisany)));

  ASSERT_TRUE(wczesniejszy.open(QIODevice::ReadOnly));
  EXPECT_EQ(wczesniejszy.readAll(), QByteArray("poprzedni raport\r\n"));
  QFile f(zapisany);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray tresc = f.readAll();
  // The file is CP-1250 with CRLF line ends. Decoding and splitting on "\r\n" gives the header,
  // "--", the message and an empty line, and a bare "\n--\n" would mean a line end left
  // unconverted.
  EXPECT_EQ(Cp1250::decode(tresc).split(QStringLiteral("\r\n")).mid(0, 4),
            (QStringList{QStringLiteral("Zodoradovorav wersja 1.0.0.12"), QStringLiteral("--"),
                         QStringLiteral("Zażółć gęślą jaźń"), QString()}));
  EXPECT_TRUE(tresc.contains(Cp1250::encode(QStringLiteral("Łódź"))));
  EXPECT_TRUE(tresc.endsWith("--\r\n"));
  EXPECT_FALSE(tresc.contains("\n--\n"));
}

// A folder that does not exist makes the write fail. One error box appears, starting with the
// cannot-save text. The wizard stays visible with no saved file and with Finish still enabled.
TEST_F(RaportBledu, AFailedWriteIsReportedAndTheWizardStays) {
  auto k = kreator(QStringLiteral("Zgłoszenie użytkownika."));
  k->KatalogRaportu = plik(QStringLiteral("nie-ma-takiego-folderu"));
  wypelnij(*k, QStringLiteral("x"));
  k->CheckboxConfirm->click();
  k->ActionNext->trigger();
  boxes.answer(gui::MsgButton::Ok);
  k->ActionFinish->trigger();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Nie można zapisać raportu o błędzie w pliku")));
  EXPECT_TRUE(k->isVisible());
  EXPECT_TRUE(k->ZapisanyPlik.isEmpty());
  EXPECT_TRUE(k->ActionFinish->isEnabled());
}

// PokazRaportBledu blocks until the wizard closes, so each step is a zero-delay timer that runs
// inside that wait and reaches the open wizard through RaportBledu(). Cancel and a plain reject
// both give 2, and afterwards RaportBledu() is null. Only Finish with a saved file gives 1.
TEST_F(RaportBledu, TheEntryAnswersOneAfterFinishAndTwoOtherwise) {
  QTimer::singleShot(0, [] {
    TFormBugReport* k = FmBugReport::RaportBledu();
    if (!k) return;
    k->ActionCancel->trigger();
  });
  EXPECT_EQ(FmBugReport::PokazRaportBledu(QStringLiteral("Zgłoszenie użytkownika.")), 2);
  EXPECT_EQ(FmBugReport::RaportBledu(), nullptr);

  QTimer::singleShot(0, [] {
    if (TFormBugReport* k = FmBugReport::RaportBledu()) k->reject();  // closed by its border
  });
  EXPECT_EQ(FmBugReport::PokazRaportBledu(QString()), 2);

  const QString katalogRaportu = katalog.path();
  // The folder is captured by value because the lambda runs later, inside PokazRaportBledu, on the
  // wizard the entry creates.
  QTimer::singleShot(0, [katalogRaportu] {
    TFormBugReport* k = FmBugReport::RaportBledu();
    if (!k) return;
    k->KatalogRaportu = katalogRaportu;
    EXPECT_EQ(k->EditError->text(), QStringLiteral("Zgłoszenie użytkownika."));
    for (int i = 0; i < 3; ++i) k->ActionNext->trigger();
    k->CheckboxConfirm->click();
    k->ActionNext->trigger();
    k->ActionFinish->trigger();
  });
  // Queued before the call because Finish shows its box while the entry is still blocked.
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_EQ(FmBugReport::PokazRaportBledu(QStringLiteral("Zgłoszenie użytkownika.")), 1);
  EXPECT_TRUE(QFile::exists(plik(QStringLiteral("Zodoradovorav - błąd.txt"))));
}

}  // namespace
