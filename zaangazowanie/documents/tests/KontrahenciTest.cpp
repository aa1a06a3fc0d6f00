/*
 * Tests the number checks of KontrolaNumerow, the edit rule of TDialogKontrahenci, and the modal
 * picker DlgKontrahenci::WybierzKontrahenta over the module's QueryKontrahenci. It also tests the
 * facade command that stores the chosen contractor in a document. Modal dialogs are driven by a
 * zero-delay timer that acts on the active modal widget and presses OK or Anuluj. Boxes the dialog
 * raises are answered in advance. Each picker case checks the returned code, the row left current
 * and that the dataset has left edit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/documents/DlgKontrahenci.h"
#include "zaangazowanie/documents/Dokumenty.h"

namespace {

using kxtest::DokumentyDbTest;

// Saves a picture of the dialog into the folder named by KX_ZRZUTY; with the variable unset
// nothing is written.
void ZrzutKontrahentow(QWidget* w) {
  const QString folder = qEnvironmentVariable("KX_ZRZUTY");
  if (!folder.isEmpty()) w->grab().save(folder + QStringLiteral("/kontrahenci.png"));
}

TEST(KontrolaNumerow, Identifiers) {
  struct Przypadek {
    const char* rodzaj;
    const char* wartosc;
    bool dobry;
  } przypadki[] = {
      {"NIP", "", true},
      {"NIP", "5260250995", true},
      {"NIP", "526-025-09-95", true},  // dashes between the groups
      {"NIP", "526-025-09-94", false},
      {"NIP", "1234567890", false},  // remainder 10 never passes
      {"NIP", "52602509955", false},
      {"NIP", "52602509a5", false},
      {"PESEL", "44051401359", true},
      {"PESEL", "44051401358", false},
      {"PESEL", "4405140135", false},
      {"REGON", "123456785", true},
      {"REGON", "123456785  ", true},  // trailing blanks
      {"REGON", "100000050", true},    // remainder 10 with ninth digit 0
      {"REGON", "123456784", false},
      {"REGON", "12345678", false},
      {"REGON14", "12345678512347", true},
      {"REGON14", "12345678512346", false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(std::string(p.rodzaj) + " " + p.wartosc);
    const QString w = QLatin1String(p.wartosc);
    const QString r = QLatin1String(p.rodzaj);
    // Picks the checker by kind; any kind other than NIP, PESEL or REGON goes to REGON14.
    const bool wynik = r == QLatin1String("NIP")     ? KontrolaNumerow::NIP(w)
                       : r == QLatin1String("PESEL") ? KontrolaNumerow::PESEL(w)
                       : r == QLatin1String("REGON") ? KontrolaNumerow::REGON(w)
                                                     : KontrolaNumerow::REGON14(w);
    EXPECT_EQ(wynik, p.dobry);
  }
}

TEST(KontrolaNumerow, WhoMayEditARow) {
  struct Przypadek {
    const char* opis;
    const char* tabela;
    // Rows of table "J" are never editable; "K" rows need konhE, or admin together with
    // zapisAdministracji, as the cases show.
    bool konhE, admin, zapisAdministracji, wolno;
  } przypadki[] = {
      {"a unit never", "J", true, true, true, false},
      {"contractor editing on", "K", true, false, false, true},
      {"the administrator mode alone is not enough", "K", false, true, false, false},
      {"the administrator mode with administration write", "K", false, true, true, true},
      {"administration write without the mode", "K", false, false, true, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    EXPECT_EQ(TDialogKontrahenci::MoznaEdytowac(QLatin1String(p.tabela), p.konhE, p.admin, p.zapisAdministracji), p.wolno);
  }
}

// The picker on the union of units and contractors of the documents data module.
class WyborKontrahenta : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    // Contractor 602 is added beside the base data; with an unknown ID the picker is expected to
    // leave its row "Abc spółka" current, as the first row.
    DB().execute(QStringLiteral("INSERT INTO KX_S_KONTR (ID_KONTR, KOD_KONTR, SKROT, NAZWA, NIP) "
                                "VALUES (602, 'K2', 'Abc', 'Abc spółka', '526-025-09-95')"));
    m_ = modul();
    m_->QueryKontrahenci.open();
  }
  void TearDown() override {
    m_.reset();
    DokumentyDbTest::TearDown();
  }
  db::Dataset& k() { return m_->QueryKontrahenci; }
  std::unique_ptr<TDataDokumenty> m_;
};

TEST_F(WyborKontrahenta, ChoosingAndLeaving) {
  struct Przypadek {
    const char* opis;
    qint64 id;
    const char* pytanie;
    std::function<void(TDialogKontrahenci&)> dzialanie;  // before the button
    const char* przycisk;
    int wynik;
    const char* nazwa;  // of the row left current
  } przypadki[] = {
      {"an unknown ID leaves the first row", 9999, "", nullptr, "OK", 1, "Abc spółka"},
      {"a known ID is found", 601, "", nullptr, "Anuluj", 2, "Firma sp. z o.o."},
      {"question mode: only OK", 601, "Który kontrahent?",
       [](TDialogKontrahenci& o) {
         EXPECT_TRUE(o.Pytanie->isVisible());
         EXPECT_FALSE(o.Nowy->isVisible());
         EXPECT_FALSE(o.Anuluj->isVisible());
       },
       "OK", 1, "Firma sp. z o.o."},
      {"a unit row is not edited", 501, "",
       [](TDialogKontrahenci& o) {
         // The unit row 501 makes the grid read-only; pressing Edytuj then shows one box, answered
         // Ok.
         EXPECT_TRUE(o.Siatka->isReadOnly());
         o.Edytuj->click();
       },
       "OK", 1, "Szkoła 1"},
      {"leaving with Nie discards and returns to the row", 601, "",
       [](TDialogKontrahenci& o) {
         ASSERT_TRUE(o.Siatka->dataset()->locate(QStringLiteral("ID"), 601));
         // An unsaved SKROT change; leaving with Anuluj raises a box, and the No answer discards
         // the change and keeps row 601 current.
         o.Siatka->dataset()->edit();
         o.Siatka->dataset()->fieldByName(QStringLiteral("SKROT")).setValue(QStringLiteral("Zmiana"));
       },
       "Anuluj", 2, "Firma sp. z o.o."},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    boxes.clear();
    // The case's action runs first; cases without one are saved as pictures. Then OK returns 1 and
    // Anuluj returns 2.
    QTimer::singleShot(0, [&p] {
      auto* o = dynamic_cast<TDialogKontrahenci*>(QApplication::activeModalWidget());
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->windowTitle(), QStringLiteral("Kontrahenci"));
      if (p.dzialanie) p.dzialanie(*o);
      if (!p.dzialanie) ZrzutKontrahentow(o);
      (QLatin1String(p.przycisk) == QLatin1String("OK") ? o->Ok : o->Anuluj)->click();
    });
    // Answers are queued by the case description: Ok for the unit case, No for the leaving case;
    // pendingAnswers being 0 afterwards shows each was used.
    if (QLatin1String(p.opis).startsWith(QLatin1String("a unit"))) boxes.answer(gui::MsgButton::Ok);
    if (QLatin1String(p.opis).startsWith(QLatin1String("leaving"))) boxes.answer(gui::MsgButton::No);
    EXPECT_EQ(DlgKontrahenci::WybierzKontrahenta(k(), QString::fromUtf8(p.pytanie), p.id), p.wynik);
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
    EXPECT_EQ(k().fieldByName(QStringLiteral("NAZWA")).asString(), QString::fromUtf8(p.nazwa));
    EXPECT_FALSE(k().isEditing());
  }
  // After every case, including the discarded edit, SKROT of 601 in the table is unchanged.
  EXPECT_EQ(wartosc(QStringLiteral("select SKROT from KX_S_KONTR where ID_KONTR = 601")).toString(), QStringLiteral("Firma"));
}

// The facade's command puts the chosen contractor into the current document.
TEST_F(WyborKontrahenta, TheFacadeSetsTheChosenContractor) {
  kxtest::OknoDokumentowTestowe okno;
  // The facade over the module; Kontrahent is expected to open the picker on the document's
  // contractor 601. Anuluj returns 2 and keeps 601; OK, after moving to 602, returns 1 and stores
  // 602.
  TDokumenty f(okno, *m_, DB());
  m_->OtworzDokumenty();
  struct Przypadek {
    const char* przycisk;
    int wynik, kontrahent;
  } przypadki[] = {{"Anuluj", 2, 601}, {"OK", 1, 602}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.przycisk);
    // Document 1003 is made current before each case, since Kontrahent acts on the module's
    // current document.
    ASSERT_TRUE(m_->QueryDok.locate(QStringLiteral("ID"), 1003));
    QTimer::singleShot(0, [&p] {
      auto* o = dynamic_cast<TDialogKontrahenci*>(QApplication::activeModalWidget());
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->Siatka->dataset()->fieldByName(QStringLiteral("ID")).asInteger(), 601);  // preselected
      ASSERT_TRUE(o->Siatka->dataset()->locate(QStringLiteral("ID"), 602));
      (QLatin1String(p.przycisk) == QLatin1String("OK") ? o->Ok : o->Anuluj)->click();
    });
    EXPECT_EQ(f.Kontrahent(), p.wynik);
    EXPECT_EQ(wartosc(QStringLiteral("select ID_KONTRAHENCI from FK_DOKUMENTY where ID = 1003")).toInt(), p.kontrahent);
  }
}

}  // namespace
