// The administration window: who may change the switches, when they are written, the digits of
// the EU paragraphs and the reset of the mail-book counter.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QRadioButton>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <memory>

#include "OknoGlowneTest.h"
#include "zaangazowanie/program/FormAbout.h"

namespace {

// Every case logs in first. A window is built from the connection, the shared settings object and
// a rights level.
class OknoOpcji : public kxtest::OknoGlowneTest {
 protected:
  void SetUp() override {
    OknoGlowneTest::SetUp();
    zaloguj();
  }
  // The window is held by unique_ptr, so reset() in a case destroys it at a chosen point, and that
  // destruction is the close that may write.
  std::unique_ptr<TFormAbout> otworzOpcje(int poziom) {
    return std::make_unique<TFormAbout>(DB(), *ustawienia, poziom);
  }
  // The column name is spliced into the SQL text because it cannot be a bound parameter. The key
  // is bound.
  QVariant conf(const char* kod, const char* kolumna = "PARNUM") {
    return DB().value(QStringLiteral("select %1 from CONF where KOD = :KOD").arg(QString::fromLatin1(kolumna)),
                      {{QStringLiteral("KOD"), QString::fromLatin1(kod)}});
  }
  void ustawConf(const char* kod, const QVariant& wartosc, const char* kolumna = "PARNUM") {
    DB().execute(QStringLiteral("update CONF set %1 = :W where KOD = :KOD").arg(QString::fromLatin1(kolumna)),
                 {{QStringLiteral("W"), wartosc}, {QStringLiteral("KOD"), QString::fromLatin1(kod)}});
  }
  // gen_id with an increment of 0 reads the generator's current value without advancing it.
  qint64 generator() { return DB().value(QStringLiteral("select gen_id(GEN_ZANG_KSIA, 0) from RDB$DATABASE")).toLongLong(); }
};

}  // namespace

// An outside change to ZaNIP shows whether the window wrote. A write puts back the 0 the window
// read when it opened.
TEST_F(OknoOpcji, ClosingWritesOnlyAnEditableWindowWithAChangedControl) {
  ASSERT_FALSE(conf("ZaNIP").isNull()) << "the settings rows are there";
  struct Przypadek {
    const char* opis;
    int poziom;
    bool zmiana;       // the user ticks "Edycja kontrahenta"
    bool nadpisane;    // another administrator's change is overwritten by the window's state
  };
  // At level 3, save, contact edit and linking are disabled. Levels 5 and 2 may write. Ticking the
  // box in code at level 3 still writes nothing.
  const Przypadek przypadki[] = {
      {"read only", 3, false, false},
      {"read only, ticked by the program", 3, true, false},
      {"write, nothing changed", 5, false, false},
      {"write, changed", 5, true, true},
      {"granted", 2, true, true},
  };
  for (const Przypadek& p : przypadki) {
    ustawConf("ZaNIP", 0);
    ustawConf("KonhE", 0);
    auto okno = otworzOpcje(p.poziom);
    EXPECT_EQ(okno->ZapiszButton->isEnabled(), p.poziom != 3) << p.opis;
    EXPECT_EQ(okno->CheckBoxKontrahentEdycja->isEnabled(), p.poziom != 3) << p.opis;
    EXPECT_EQ(okno->PolaczMiedzyLatamiButton->isEnabled(), p.poziom != 3) << p.opis;
    // The structure radio group stays disabled at every level checked here.
    EXPECT_FALSE(okno->RadioGrpStruktura->isEnabled()) << p.opis;
    if (p.zmiana) okno->CheckBoxKontrahentEdycja->setChecked(true);
    // meanwhile another administrator switches the NIP check on
    ustawConf("ZaNIP", 1);
    okno.reset();
    // Example: at level 5 with the tick, the close writes ZaNIP 0 over the outside 1 and KonhE 1.
    // Without a write, ZaNIP keeps 1 and KonhE keeps 0.
    EXPECT_EQ(conf("ZaNIP").toInt(), p.nadpisane ? 0 : 1) << p.opis;
    EXPECT_EQ(conf("KonhE").toInt(), p.nadpisane ? 1 : 0) << p.opis;
  }
}

// Velmorz lists logins each wrapped in @, and an empty list lets anyone in. The logged-in user
// passes with @ADM@ but not with @adm@, so the match is case-sensitive.
TEST_F(OknoOpcji, VelmorzLetsOnlyTheListedLoginsReachTheOptions) {
  struct Przypadek {
    const char* lista;
    bool wpuszczony;
  };
  const Przypadek przypadki[] = {
      {"", true},
      {"@jan@@ewa@", false},
      {"@jan@@ADM@", true},
      {"@adm@", false},  // letter case counts
  };
  for (const Przypadek& p : przypadki) {
    // ustawienia is shared, so each case overwrites the previous list. KonhE goes back to 0 so the
    // write check starts clean.
    ustawienia->Velmorz = QString::fromLatin1(p.lista);
    ustawConf("KonhE", 0);
    auto okno = otworzOpcje(5);
    EXPECT_EQ(okno->TabBarAbout->isTabVisible(0), p.wpuszczony) << p.lista;
    EXPECT_EQ(okno->TabBarAbout->isTabVisible(1), p.wpuszczony) << p.lista;
    EXPECT_TRUE(okno->TabBarAbout->isTabVisible(2)) << p.lista;
    // A login kept out sees only tab 2, which becomes current, and gets no save button.
    EXPECT_EQ(okno->TabBarAbout->currentIndex(), p.wpuszczony ? 0 : 2) << p.lista;
    // isVisibleTo is relative to the window, because the window itself is never shown.
    EXPECT_EQ(okno->ZapiszButton->isVisibleTo(okno.get()), p.wpuszczony) << p.lista;
    // a login kept out writes nothing when the window closes
    okno->CheckBoxKontrahentEdycja->setChecked(true);
    okno.reset();
    EXPECT_EQ(conf("KonhE").toInt(), p.wpuszczony ? 1 : 0) << p.lista;
  }
}

// Za4Par stores the ticked digits as single-quoted, comma-separated text. Item i carries the digit
// i, so ticking items 1 and 3 gives '1','3'.
TEST_F(OknoOpcji, TheEuDigitsAreReadFromAndWrittenAsAQuotedList) {
  ustawConf("Za4Par", QStringLiteral("'0','5'"), "PARSTR");
  auto okno = otworzOpcje(5);
  QStringList zaznaczone;
  for (int i = 0; i < okno->CheckListBoxPar4->count(); ++i)
    if (okno->CheckListBoxPar4->item(i)->checkState() == Qt::Checked) zaznaczone << okno->CheckListBoxPar4->item(i)->text();
  EXPECT_EQ(zaznaczone, (QStringList{QStringLiteral("0"), QStringLiteral("5")}));
  for (int i = 0; i < okno->CheckListBoxPar4->count(); ++i)
    okno->CheckListBoxPar4->item(i)->setCheckState(i == 1 || i == 3 ? Qt::Checked : Qt::Unchecked);
  // Save writes at once, both to CONF and to the settings object, without closing the window.
  okno->ZapiszButton->click();
  EXPECT_EQ(conf("Za4Par", "PARSTR").toString(), QStringLiteral("'1','3'"));
  EXPECT_EQ(ustawienia->CzwartaCyfraParagrafuUE, QStringLiteral("'1','3'"));
  // nothing ticked writes an empty text
  for (int i = 0; i < okno->CheckListBoxPar4->count(); ++i) okno->CheckListBoxPar4->item(i)->setCheckState(Qt::Unchecked);
  okno->ZapiszButton->click();
  EXPECT_EQ(conf("Za4Par", "PARSTR").toString(), QString());
}

// Three switches changed in one window are written when it leaves scope. A level-3 window still
// shows them ticked, so reading them back does not depend on the level.
TEST_F(OknoOpcji, SavedSwitchesAreReadBackByANewWindow) {
  ustawConf("KsiazP", 0);
  ustawConf("ZaPPln", 0);
  {
    auto okno = otworzOpcje(5);
    okno->CheckBoxKsiazka->setChecked(true);
    okno->CheckBoxQuellin->setChecked(true);
    okno->CpvProgiWersjaPierwotne->setChecked(true);
  }
  EXPECT_EQ(conf("KsiazP").toInt(), 1);
  EXPECT_EQ(conf("ZaPPln").toInt(), 1);
  EXPECT_EQ(conf("Cpv003").toInt(), 1);
  auto okno = otworzOpcje(3);
  EXPECT_TRUE(okno->CheckBoxKsiazka->isChecked());
  EXPECT_TRUE(okno->CheckBoxQuellin->isChecked());
  EXPECT_TRUE(okno->CpvProgiWersjaPierwotne->isChecked());
}

// With the mail-book switch on, the reset button follows the checkbox live. This year's document
// has book number '17/K'.
TEST_F(OknoOpcji, TheCounterResetFollowsTheMailBookSwitchAndTheAnswer) {
  ustawConf("KsiazP", 1);
  const int rok = QDate::currentDate().year();
  DB().execute(QStringLiteral("insert into FK_S_DOKUMENTY (ID, KOD, NAZWA) values (77, 'UM', 'Umowa')"));
  DB().execute(QStringLiteral("insert into FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, "
                              "KSIAZKA_POD) values (7001, 7001, 77, 990001, 'A/1', :D, 0, '17/K')"),
               {{QStringLiteral("D"), QDate(rok, 2, 1)}});
  auto okno = otworzOpcje(5);
  EXPECT_TRUE(okno->ResetLicznikaKsiazek_button->isEnabled());
  okno->CheckBoxKsiazka->setChecked(false);
  EXPECT_FALSE(okno->ResetLicznikaKsiazek_button->isEnabled());
  okno->CheckBoxKsiazka->setChecked(true);
  EXPECT_TRUE(okno->ResetLicznikaKsiazek_button->isEnabled());

  struct Przypadek {
    gui::MsgButton odpowiedz;
    qint64 wartosc;
  };
  // Only Yes moves GEN_ZANG_KSIA from 5 to 17, the highest book number this year. No, the default
  // button, and Cancel both leave 5.
  for (const Przypadek& p : {Przypadek{gui::MsgButton::No, 5}, Przypadek{gui::MsgButton::Cancel, 5},
                             Przypadek{gui::MsgButton::Yes, 17}}) {
    // The generator is set back to 5 before each answer, so each case checks only its own effect.
    DB().execute(QStringLiteral("set generator GEN_ZANG_KSIA to 5"));
    boxes.clear();
    boxes.answer(p.odpowiedz);
    okno->ResetLicznikaKsiazek_button->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const gui::MessageRequest& b = boxes.shown()[0];
    EXPECT_EQ(b.title, QStringLiteral("Potwierdzenie"));
    EXPECT_EQ(b.icon, gui::MsgIcon::Question);
    EXPECT_EQ(b.buttons, gui::MsgButtons::YesNoCancel);
    EXPECT_EQ(b.defaultButton, gui::MsgButton::No);
    EXPECT_EQ(b.text, QStringLiteral("Czy na pewno zresetować licznik automatycznej numeracji \"Książek podawczych\" do "
                                     "maksymalnego numeru \"Książki\" w roku %1?\r\n\r\n(Zmiana będzie miała wpływ na "
                                     "wszystkie lata!)")
                          .arg(rok));
    EXPECT_EQ(generator(), p.wartosc);
  }
}

TEST_F(OknoOpcji, TheCarryOverRunsForTheChosenYearAndListsWhatItLeftOut) {
  struct Przypadek {
    QStringList pominiete;
    const char* komunikat;
  };
  const Przypadek przypadki[] = {
      {{}, "Zakończono."},
      {{QStringLiteral("D/7 z dnia 2023-05-10: brak konta")},
       "Zakończono.\r\n\r\nNie przepisano dokumentów:\r\nD/7 z dnia 2023-05-10: brak konta"},
  };
  for (const Przypadek& p : przypadki) {
    int rok = 0;
    // The carry-over is swapped for a lambda that records the year and returns the documents left
    // out. Those documents are listed after "Nie przepisano dokumentów:".
    TDataZaangazowanie::UstawPrzepisanieNaKolejnyRok([&](db::Connection&, int r) {
      rok = r;
      return p.pominiete;
    });
    auto okno = otworzOpcje(5);
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    okno->ButtonPrzepiszDokumenty->click();
    EXPECT_EQ(rok, 2024);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.komunikat));
    // After one run, the carry-over button stays disabled.
    EXPECT_FALSE(okno->ButtonPrzepiszDokumenty->isEnabled());
  }
  // The setting is static and the lambda held references to this loop, so it is cleared before
  // later cases run.
  TDataZaangazowanie::UstawPrzepisanieNaKolejnyRok({});
}

// Each copy button asks Yes/No first. The text tells terms from marked documents, and "zdublowane"
// appears only in the with-CPV variants.
TEST_F(OknoOpcji, TheCopyButtonsAskFirstAndNoLeavesTheDocuments) {
  auto okno = otworzOpcje(5);
  struct Przypadek {
    QPushButton* przycisk;
    const char* poczatek;
    bool dublowanie;
  };
  const Przypadek przypadki[] = {
      {okno->PrzepiszMiedzyLatamiTerminyButton, "Dokumenty z poprzedniego roku posiadające", true},
      {okno->PrzepiszMiedzyLatamiTerminyBezCPV_Button, "Dokumenty z poprzedniego roku posiadające", false},
      {okno->PrzepiszMiedzyLatamiZaznaczoneButton, "Zaznaczone dokumenty z poprzedniego roku", true},
      {okno->PrzepiszMiedzyLatamiZaznaczoneBezCPV_Button, "Zaznaczone dokumenty z poprzedniego roku", false},
  };
  const int dokumenty = DB().value(QStringLiteral("select count(*) from FK_DOKUMENTY")).toInt();
  for (const Przypadek& p : przypadki) {
    boxes.clear();
    boxes.answer(gui::MsgButton::No);
    p.przycisk->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const gui::MessageRequest& b = boxes.shown()[0];
    EXPECT_EQ(b.title, QStringLiteral(" POTWIERDZENIE "));
    EXPECT_EQ(b.buttons, gui::MsgButtons::YesNo);
    EXPECT_TRUE(b.text.startsWith(QString::fromUtf8(p.poczatek))) << b.text.toStdString();
    EXPECT_TRUE(b.text.endsWith(QStringLiteral("\r\n\r\nCzy wykonać przepisanie dokumentów?")));
    EXPECT_EQ(b.text.contains(QStringLiteral("\"zdublowane\"")), p.dublowanie);
  }
  // Every answer was No, so the document count must not change.
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_DOKUMENTY")).toInt(), dokumenty);
}
