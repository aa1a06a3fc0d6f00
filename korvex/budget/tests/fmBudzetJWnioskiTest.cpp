// The request page's edit panel and the request's "Informacje dodatkowe" in the unit-plan
// window, offscreen on a seeded database: each change written and committed at once, a taken
// number refused, the people shown and the three texts edited through the rich-text editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "korvex/budget/fmBudzetJ.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/RichEdytor.h"
#include "korvex/shell/fmDBRichEditor.h"

namespace {

using kxtest::BudzetJDbTest;

// Fixture for the request page. SetUp seeds unit A in `a`, resolution 1 and biezaca(1), and the
// window is always opened in request mode (1).
class OknoWnioskow : public BudzetJDbTest {
 protected:
  // The settings file lives in the test's temporary directory, as in OknoBJ. Seeding follows the
  // base setup so it goes into the fresh database.
  void SetUp() override {
    BudzetJDbTest::SetUp();
    UstawParamsKX(std::make_unique<TParamsKX>(katalog.filePath(QStringLiteral("Korvex.ini"))));
    a = jednostka(QStringLiteral("A"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1, 8);
    biezaca(1);
  }
  // The window is destroyed before the settings are cleared and the database is torn down.
  void TearDown() override {
    okno.reset();
    UstawParamsKX(nullptr);
    BudzetJDbTest::TearDown();
  }
  // Adds a request of unit A with subtype 2, number nr, both dates 2024-06-01 and STARTOPER set to
  // the logged account, and returns the id given by RETURNING. It also adds the request's plan
  // row, tied to it by ID_UCHWALY. Nothing is committed here.
  int wniosek(const QString& nr, int status = 1) {
    const int id = DB().value(QStringLiteral("INSERT INTO KX_WNIOSKI (ID_WNIOSKU, ID_JB, ROKB, STATUS, PODTYP, NR_W, "
                                             "DATA_W, DATAROZP, STARTOPER) VALUES (0, :JB, '2024', :S, 2, :NR, "
                                             "'2024-06-01', '2024-06-01', :O) RETURNING ID_WNIOSKU"),
                              {{QStringLiteral("JB"), a},
                               {QStringLiteral("S"), status},
                               {QStringLiteral("NR"), nr},
                               {QStringLiteral("O"), konto}})
                       .toInt();
    sql(QStringLiteral("INSERT INTO KX_WNIOSEK_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (0, :JB, "
                       "'2024', 0, 1, :W)"),
        {{QStringLiteral("JB"), a}, {QStringLiteral("W"), id}});
    return id;
  }
  TfrmBudzetJ& otworzOkno() {
    okno = fmBudzetJ::UtworzOkno(1, 0);
    okno->show();
    QApplication::processEvents();
    return *okno;
  }
  // What the database holds after the window's transaction: anything not committed is dropped.
  QVariant zapisane(int id, const char* pole) {
    // The rollback comes first, so a value the window set but never committed cannot pass the
    // check.
    DB().rollback();
    return DB().value(QStringLiteral("SELECT %1 FROM KX_WNIOSKI WHERE ID_WNIOSKU=:ID").arg(QLatin1String(pole)),
                      {{QStringLiteral("ID"), id}});
  }
  QStringList pokazane() {
    QStringList out;
    for (const auto& b : boxes.shown()) out << b.text;
    return out;
  }

  QTemporaryDir katalog;
  std::unique_ptr<TfrmBudzetJ> okno;
  int a = 0;
};

// Each field of the edit panel writes the selected request as soon as it is confirmed. Setters do
// not emit editingFinished or activated in Qt, so the test emits them to act as the user.
TEST_F(OknoWnioskow, TheEditPanelWritesEachChangeOfTheSelectedRequest) {
  zalogujZKodami({QStringLiteral("P_W"), QStringLiteral("P_Wn"), QStringLiteral("I_JB")});
  const int id = wniosek(QStringLiteral("1/2024"));
  wniosek(QStringLiteral("2/2024"));
  // The decision maker is committed and tblDecyd reopened so the combo lists it when the window
  // opens.
  const int rada =
      DB().value(QStringLiteral("INSERT INTO KX_DECYDENCI (ID_DECYD, KOD, SKROT) VALUES (0, 'RG', 'Rada') RETURNING "
                                "ID_DECYD"))
          .toInt();
  DB().commit();
  dm().tblDecyd.close();
  dm().tblDecyd.open();
  TfrmBudzetJ& o = otworzOkno();
  ASSERT_TRUE(o.qryWnioski.locate(QStringLiteral("ID_WNIOSKU"), id));
  QApplication::processEvents();
  EXPECT_TRUE(o.FlowPanelEditWn->isEnabled());
  EXPECT_EQ(o.Ed_Numer->text(), QStringLiteral("1/2024"));
  EXPECT_EQ(o.Ed_Data->date(), QDate(2024, 6, 1));
  EXPECT_EQ(o.Ed_Podtyp->currentText(), QStringLiteral("uchwała"));
  EXPECT_EQ(o.Ed_Decydent->currentText(), QString());

  // a number of another request: refused, nothing written, the stored number shown again
  boxes.answer(gui::MsgButton::Ok);
  o.Ed_Numer->setText(QStringLiteral("2/2024"));
  emit o.Ed_Numer->editingFinished();
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Wniosek o numerze \"2/2024\" już istnieje w jednostce.")});
  EXPECT_EQ(o.Ed_Numer->text(), QStringLiteral("1/2024"));
  EXPECT_EQ(zapisane(id, "NR_W").toString().trimmed(), QStringLiteral("1/2024"));

  o.Ed_Numer->setText(QStringLiteral("3/2024"));
  emit o.Ed_Numer->editingFinished();
  EXPECT_EQ(zapisane(id, "NR_W").toString().trimmed(), QStringLiteral("3/2024"));
  // After the write the current row is still this request.
  EXPECT_EQ(o.qryWnioski.fieldByName(QStringLiteral("ID_WNIOSKU")).asInteger(), id);
  EXPECT_EQ(o.Ed_Numer->text(), QStringLiteral("3/2024"));

  // The minimum date stands for an empty date: it stores NULL and the field shows blank text.
  o.Ed_Data->setDate(o.Ed_Data->minimumDate());
  emit o.Ed_Data->editingFinished();
  EXPECT_TRUE(zapisane(id, "DATA_W").isNull());
  EXPECT_EQ(o.Ed_Data->text().trimmed(), QString());

  // Index 1 stores PODTYP 3, shown as "zarządzenie"; PODTYP 2 is shown as "uchwała".
  o.Ed_Podtyp->setCurrentIndex(1);
  emit o.Ed_Podtyp->activated(1);
  EXPECT_EQ(zapisane(id, "PODTYP").toInt(), 3);
  EXPECT_EQ(o.qryWnioski.fieldByName(QStringLiteral("C_PODTYP")).asString(), QStringLiteral("zarządzenie"));

  const int i = o.Ed_Decydent->findText(QStringLiteral("Rada"));
  // The match must not be at index 0.
  ASSERT_GT(i, 0);
  o.Ed_Decydent->setCurrentIndex(i);
  emit o.Ed_Decydent->activated(i);
  EXPECT_EQ(zapisane(id, "ID_DECYD").toInt(), rada);
  // Every write also records the logged account in LASTOPERMOD. Only the duplicate-number message
  // has been shown so far.
  EXPECT_EQ(zapisane(id, "LASTOPERMOD").toInt(), konto);
  EXPECT_EQ(pokazane().size(), 1);

  // a rejected request is not edited
  sql(QStringLiteral("UPDATE KX_WNIOSKI SET STATUS=11 WHERE ID_WNIOSKU=:ID"), {{QStringLiteral("ID"), id}});
  o.CBRejectedW->setChecked(true);
  o.qryWnioski.refresh();
  ASSERT_TRUE(o.qryWnioski.locate(QStringLiteral("ID_WNIOSKU"), id));
  QApplication::processEvents();
  EXPECT_FALSE(o.FlowPanelEditWn->isEnabled());
}

// With "P_Wu", the information page shows who prepared the request and when, and an empty
// approver. It shows the text read only. The text and notes buttons each open the rich-text editor
// with their own title; what it saves is stored in the matching column and shown in the matching
// field.
TEST_F(OknoWnioskow, TheInformationPageShowsThePeopleAndEditsTheTexts) {
  zalogujZKodami({QStringLiteral("P_W"), QStringLiteral("P_Wu"), QStringLiteral("I_JB")});
  const int id = wniosek(QStringLiteral("1/2024"));
  sql(QStringLiteral("UPDATE KX_WNIOSKI SET TRESC_W='stara treść' WHERE ID_WNIOSKU=:ID"), {{QStringLiteral("ID"), id}});
  TfrmBudzetJ& o = otworzOkno();
  EXPECT_EQ(o.lblSporzadzil->text(), QStringLiteral("Jan Kowalski, 2024-06-01"));
  EXPECT_EQ(o.lblZatwierdzil->text(), QString());
  EXPECT_EQ(o.Ed_Tresc->toPlainText(), QStringLiteral("stara treść"));
  EXPECT_TRUE(o.Ed_Tresc->isReadOnly());
  EXPECT_FALSE(o.SpeedButtonUwagiJSTEdit->isEnabled());  // "P_WuJST" not granted
  // Pointers to members pair each button with the field that shows its text.
  const struct {
    QPushButton* TfrmBudzetJ::*przycisk;
    TDBRichEdit* TfrmBudzetJ::*pasmo;
    const char *pole, *tytul;
  } przypadki[] = {
      {&TfrmBudzetJ::SpeedButtonTrescEdit, &TfrmBudzetJ::Ed_Tresc, "TRESC_W", "Edycja treści (uzasadnienia) wniosku"},
      {&TfrmBudzetJ::SpeedButtonUwagiEdit, &TfrmBudzetJ::Ed_Uwagi, "UWAGI", "Edycja uwag do wniosku"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.pole);
    QPushButton* b = o.*p.przycisk;
    ASSERT_TRUE(b->isEnabled());
    const QString tekst = QStringLiteral("nowy tekst ") + QLatin1String(p.pole);
    QString tytul;
    QTimer::singleShot(0, [&] {
      TfrmRichEditor* e = fmDBRichEditor::frmRichEditor();
      ASSERT_NE(e, nullptr);
      tytul = e->windowTitle();
      e->rtfDBEdit->Tresc->setPlainText(tekst);
      e->btnZapisz->click();
    });
    b->click();
    EXPECT_EQ(tytul, QString::fromUtf8(p.tytul));
    EXPECT_TRUE(zapisane(id, p.pole).toString().contains(tekst));
    EXPECT_EQ((o.*p.pasmo)->toPlainText().trimmed(), tekst);
  }
  // After the edits, the last-change label carries the editing account's name.
  EXPECT_TRUE(o.lblZmienial->text().startsWith(QStringLiteral("Jan Kowalski, ")));
  EXPECT_TRUE(boxes.shown().empty());
}

// Return in the new-number field creates request 5/2024 and closes the band. Return in the edit
// panel's number field stores 6/2024 for that new request, which is now the current row. No
// message is shown.
TEST_F(OknoWnioskow, EnterConfirmsTheNumberFieldsNotTheUnitSearch) {
  zalogujZKodami({QStringLiteral("P_W"), QStringLiteral("P_Wn"), QStringLiteral("I_JB")});
  TfrmBudzetJ& o = otworzOkno();
  // The window is activated first, because Qt gives keyboard focus only within the active window.
  o.activateWindow();
  QApplication::processEvents();
  // Asserts that focus reached the widget before sending Return, so a failure points at focus and
  // not at the key handling. sendEvent delivers the key directly to the widget.
  auto enter = [](QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w);
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &k);
    QApplication::processEvents();
  };
  o.ScrollNewW->click();
  o.Ed_Numer_NEW->setText(QStringLiteral("5/2024"));
  enter(o.Ed_Numer_NEW);
  ASSERT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_WNIOSKI WHERE NR_W='5/2024'")).toInt(), 1);
  EXPECT_FALSE(o.BandNewW->isVisible());
  const int id = o.qryWnioski.fieldByName(QStringLiteral("ID_WNIOSKU")).asInteger();
  o.Ed_Numer->setText(QStringLiteral("6/2024"));
  enter(o.Ed_Numer);
  EXPECT_EQ(zapisane(id, "NR_W").toString().trimmed(), QStringLiteral("6/2024"));
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
