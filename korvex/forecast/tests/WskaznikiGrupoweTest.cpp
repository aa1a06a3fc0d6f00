// The group-indicator window over a loaded forecast: assigning cells to a group or back to the
// global value, the memberships saved whole or not at all, the sets and groups with their
// dependants, and the group values written into the forecast.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>

#include "WersjaWPFPomoc.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/forecast/fmWskGrupoweWPF.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Field.h"

using wpftest::kwota;

namespace {

class WskaznikiGrupoweTest : public wpftest::WersjaWPFTest {
 protected:
  void SetUp() override {
    WersjaWPFTest::SetUp();
    for (const char* t : {"KX_WPF_WSKAZNIKI_W_GRUPIE", "KX_WPF_WSKAZNIK_GRUPOWY", "KX_WPF_ZESTAWY_WSK"})
      DB().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    DB().commit();
    wersja_ = wersjaWzorcowa();
    dm = std::make_unique<TdtmWPF>(DB(), wersja_);
    dm->OtworzWersje();
    // A110 of 2026 computed from its typed amount (-2); B110 of 2027 typed (-1)
    ASSERT_TRUE(dm->UstawKwote(QStringLiteral("A110"), 2026, kwota("1100")));
    ASSERT_EQ(dm->Atrybut(QStringLiteral("A110"), 2026).toInt(), -2);
    ASSERT_EQ(dm->Atrybut(QStringLiteral("B110"), 2027).toInt(), -1);
  }

  void TearDown() override {
    dm.reset();  // before the connection goes
    WersjaWPFTest::TearDown();
  }

  std::unique_ptr<TfrmWskGrupowe> okno() {
    auto f = std::make_unique<TfrmWskGrupowe>(*dm, DB());
    f->FormShow();
    return f;
  }

  // A new set through its grid, with the two groups it gets; the set's id.
  static int nowyZestaw(TfrmWskGrupowe& f, const QString& nazwa) {
    f.qryKX_WPF_ZESTAWY_WSK.append();
    f.qryKX_WPF_ZESTAWY_WSK.fieldByName(QStringLiteral("NAZWA_ZESTAWU")).setValue(nazwa);
    f.qryKX_WPF_ZESTAWY_WSK.post();
    return f.qryKX_WPF_ZESTAWY_WSK.fieldByName(QStringLiteral("ID_ZW")).value().toInt();
  }

  // Selects the rectangle from the first to the last row (by ID) and year.
  static void zaznacz(TfrmWskGrupowe& f, const QString& odId, const QString& doId, int odRoku, int doRoku,
                      bool dodaj = false) {
    if (!dodaj) f.grdWskGrupowe->clearSelection();
    const int w1 = f.memWskGrupowe.lookup(QStringLiteral("ID"), odId, QStringLiteral("ROW")).toInt();
    const int w2 = f.memWskGrupowe.lookup(QStringLiteral("ID"), doId, QStringLiteral("ROW")).toInt();
    f.grdWskGrupowe->setRangeSelected(
        QTableWidgetSelectionRange(w1, odRoku - f.RokOd() + 2, w2, doRoku - f.RokOd() + 2), true);
  }

  QString komorka(TfrmWskGrupowe& f, const QString& id, int rok) {
    return QString::asprintf("%.2f/%d", f.Wartosc(id, rok), f.Atrybut(id, rok).toInt());
  }

  int idGrupy(const QString& nazwa) {
    return DB().value(QStringLiteral("select ID_WG from KX_WPF_WSKAZNIK_GRUPOWY where NAZWA_WSKAZNIKA = :N"),
                      {{QStringLiteral("N"), nazwa}}).toInt();
  }

  int wersja_ = 0;
  std::unique_ptr<TdtmWPF> dm;
};

TEST_F(WskaznikiGrupoweTest, ANewSetGetsTheTwoDefaultGroupsAndIsCommittedAtOnce) {
  auto f = okno();
  const int zw = nowyZestaw(*f, QStringLiteral("Zestaw A"));
  DB().rollback();  // what is posted survives a later rollback
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select Z.NAZWA_ZESTAWU, Z.ROK, G.NAZWA_WSKAZNIKA, G.WARTOSC_WSKAZNIKA from "
                                              "KX_WPF_ZESTAWY_WSK Z join KX_WPF_WSKAZNIK_GRUPOWY G on G.ID_ZW = Z.ID_ZW "
                                              "order by G.ID_WG")),
            (QStringList{QStringLiteral("Zestaw A|2025|Wskaźnik PKB 2012|104.8"),
                         QStringLiteral("Zestaw A|2025|Wskaźnik CPI 2012|102.5")}));
  // the group page takes the set and its first group
  f->pgWskGrupowe->setCurrentIndex(1);
  EXPECT_EQ(f->memWybranaGrupaZestaw, zw);
  EXPECT_EQ(f->memWybranaGrupaGrupa, idGrupy(QStringLiteral("Wskaźnik PKB 2012")));
}

TEST_F(WskaznikiGrupoweTest, AssigningASelectionSparesTheFirstYearComputedCellsAndTypedOnesOnRequest) {
  struct Przypadek {
    bool nieNadpisuj;
    bool doGrupy;
    const char* b110_2027;  // typed by hand
  } przypadki[] = {
      {true, true, "101.50/-1"},
      {false, true, "104.80/G"},
      {true, false, "101.50/-1"},
      {false, false, "100.00/0"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(testing::Message() << "nie nadpisuj " << p.nieNadpisuj << ", do grupy " << p.doGrupy);
    auto f = okno();
    if (f->qryKX_WPF_ZESTAWY_WSK.isEmpty()) nowyZestaw(*f, QStringLiteral("Zestaw A"));
    f->pgWskGrupowe->setCurrentIndex(1);
    f->pgWskGrupoweChange();
    const QString g = QString::number(f->memWybranaGrupaGrupa);
    f->cbxNieNadpisuj->setChecked(p.nieNadpisuj);
    if (!p.doGrupy) {
      // everything in the group first, so the global value has something to undo
      f->cbxNieNadpisuj->setChecked(false);
      zaznacz(*f, QStringLiteral("A100"), QStringLiteral("B110"), 2025, 2028);
      f->btnDoGrupyClick();
      f->cbxNieNadpisuj->setChecked(p.nieNadpisuj);
      // a typed cell again, as the user left it
      f->memWskGrupowe.locate(QStringLiteral("ID"), QStringLiteral("B110"));
      f->memWskGrupowe.edit();
      f->memWskGrupowe.fieldByName(QStringLiteral("2027")).setValue(101.5);
      f->memWskGrupowe.fieldByName(QStringLiteral("2027Grupa")).setValue(-1);
      f->memWskGrupowe.post();
    }
    zaznacz(*f, QStringLiteral("A100"), QStringLiteral("B110"), 2025, 2028);
    p.doGrupy ? f->btnDoGrupyClick() : f->btnDoGlobalnychClick();
    const QString wGrupie = p.doGrupy ? QStringLiteral("104.80/") + g : QStringLiteral("100.00/0");
    EXPECT_EQ(komorka(*f, QStringLiteral("B110"), 2027), QString::fromLatin1(p.b110_2027).replace(QLatin1Char('G'), g));
    EXPECT_EQ(komorka(*f, QStringLiteral("A110"), 2026), QStringLiteral("110.00/-2")) << "a computed cell never changes";
    EXPECT_EQ(komorka(*f, QStringLiteral("A110"), 2027), wGrupie);
    EXPECT_EQ(komorka(*f, QStringLiteral("A120"), 2028), wGrupie);
    EXPECT_EQ(komorka(*f, QStringLiteral("A110"), 2025), QStringLiteral("100.00/0")) << "the first year is never written";
    EXPECT_EQ(komorka(*f, QStringLiteral("A100"), 2027), QStringLiteral("0.00/-3")) << "a sum row has no indicators";
    EXPECT_EQ(komorka(*f, QStringLiteral("A110"), 2029), QStringLiteral("100.00/0")) << "outside the selection";
    EXPECT_EQ(f->grdWskGrupowe->item(f->memWskGrupowe.lookup(QStringLiteral("ID"), QStringLiteral("A110"), QStringLiteral("ROW")).toInt(), 2)
                  ->text(),
              QStringLiteral("100,00%"));
  }
}

TEST_F(WskaznikiGrupoweTest, TheSavedMembershipsComeBackWithTheSetAndAFailedSaveKeepsTheOldOnes) {
  int zw = 0;
  QString g;
  {
    auto f = okno();
    zw = nowyZestaw(*f, QStringLiteral("Zestaw A"));
    f->pgWskGrupowe->setCurrentIndex(1);
    f->pgWskGrupoweChange();
    g = QString::number(f->memWybranaGrupaGrupa);
    zaznacz(*f, QStringLiteral("A110"), QStringLiteral("A120"), 2027, 2028);
    f->btnDoGrupyClick();
    ASSERT_TRUE(f->btnZapiszGrupoweClick());
  }
  const QString zapytanie = QStringLiteral("select ID_WG, ID_POZ_WPF, ROK from KX_WPF_WSKAZNIKI_W_GRUPIE order by ID_POZ_WPF, ROK");
  const QStringList zapisane = kxtest::rows(DB(), zapytanie);
  EXPECT_EQ(zapisane, (QStringList{g + QStringLiteral("|A110|2027"), g + QStringLiteral("|A110|2028"),
                                   g + QStringLiteral("|A120|2027"), g + QStringLiteral("|A120|2028")}));
  // stored memberships of a year the version lacks and of the first year are left alone
  for (const char* rok : {"2040", "2025"})
    DB().execute(QStringLiteral("insert into KX_WPF_WSKAZNIKI_W_GRUPIE (ID_WWG, ID_ZW, ID_WG, ID_POZ_WPF, ROK) values (0, :Z, :G, 'D100', :R)"),
                 {{QStringLiteral("Z"), zw}, {QStringLiteral("G"), g}, {QStringLiteral("R"), QLatin1String(rok)}});
  DB().commit();

  auto f = okno();
  f->pgWskGrupowe->setCurrentIndex(1);
  f->pgWskGrupoweChange();
  EXPECT_EQ(komorka(*f, QStringLiteral("A120"), 2028), QStringLiteral("104.80/") + g);
  EXPECT_EQ(komorka(*f, QStringLiteral("D100"), 2025), QStringLiteral("100.00/0"));
  // a save that fails on its last insert rolls back whole and closes the wait window
  DB().execute(QStringLiteral("create exception E_TEST 'zepsuty zapis'"));
  DB().commit();
  DB().execute(QStringLiteral("create trigger T_TEST for KX_WPF_WSKAZNIKI_W_GRUPIE before insert as begin "
                              "if (new.ID_POZ_WPF = 'D100') then exception E_TEST; end"));
  DB().commit();
  zaznacz(*f, QStringLiteral("D100"), QStringLiteral("D100"), 2029, 2029);
  f->btnDoGrupyClick();
  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(f->btnZapiszGrupoweClick());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Nie zapisano przypisania wskaźników do grup.")));
  EXPECT_TRUE(fmCzekajObliczenia::frmCzekajObliczenia() == nullptr || !fmCzekajObliczenia::frmCzekajObliczenia()->isVisible());
  const QStringList poBledzie = kxtest::rows(DB(), zapytanie);
  EXPECT_EQ(poBledzie.size(), zapisane.size() + 2) << qPrintable(poBledzie.join(QLatin1Char(' ')));

  // every cell global: the save deletes the set's memberships of the version's years and
  // inserts none; those of the years it does not show stay
  zaznacz(*f, QStringLiteral("A100"), QStringLiteral("X100"), 2025, 2030);
  f->cbxNieNadpisuj->setChecked(true);
  f->btnDoGlobalnychClick();
  ASSERT_TRUE(f->btnZapiszGrupoweClick());
  EXPECT_EQ(kxtest::rows(DB(), zapytanie), (QStringList{g + QStringLiteral("|D100|2025"), g + QStringLiteral("|D100|2040")}));
}

TEST_F(WskaznikiGrupoweTest, DeletingASetTakesItsGroupsAndMembershipsAndAGroupItsMemberships) {
  auto f = okno();
  const int zw1 = nowyZestaw(*f, QStringLiteral("Zestaw A"));
  const int zw2 = nowyZestaw(*f, QStringLiteral("Zestaw B"));
  for (int zw : {zw1, zw2}) {
    ASSERT_TRUE(f->qryKX_WPF_ZESTAWY_WSK.locate(QStringLiteral("ID_ZW"), zw));
    f->pgWskGrupowe->setCurrentIndex(1);
    f->pgWskGrupoweChange();
    zaznacz(*f, QStringLiteral("A120"), QStringLiteral("A120"), 2026, 2027);
    f->btnDoGrupyClick();
    ASSERT_TRUE(f->btnZapiszGrupoweClick());
    f->pgWskGrupowe->setCurrentIndex(0);
  }
  const auto liczby = [this] {
    return kxtest::rows(DB(), QStringLiteral("select (select count(*) from KX_WPF_ZESTAWY_WSK), (select count(*) from "
                                             "KX_WPF_WSKAZNIK_GRUPOWY), (select count(*) from KX_WPF_WSKAZNIKI_W_GRUPIE) "
                                             "from RDB$DATABASE"))
        .join(QString());
  };
  EXPECT_EQ(liczby(), QStringLiteral("2|4|4"));
  // the first group of set B and its memberships
  ASSERT_TRUE(f->qryKX_WPF_ZESTAWY_WSK.locate(QStringLiteral("ID_ZW"), zw2));
  f->qryKX_WPF_WSKAZNIK_GRUPOWY.first();
  f->qryKX_WPF_WSKAZNIK_GRUPOWY.remove();
  DB().rollback();
  EXPECT_EQ(liczby(), QStringLiteral("2|3|2"));
  // set A with all that hangs on it
  ASSERT_TRUE(f->qryKX_WPF_ZESTAWY_WSK.locate(QStringLiteral("ID_ZW"), zw1));
  f->qryKX_WPF_ZESTAWY_WSK.remove();
  DB().rollback();
  EXPECT_EQ(liczby(), QStringLiteral("1|1|0"));
}

TEST_F(WskaznikiGrupoweTest, UpdatingTheForecastWritesOnlyGroupCellsPairedByRowId) {
  // the forecast's table in another order than the window's
  dm->memWskazniki.setSortFields(QStringLiteral("KOLEJ DESC"));
  auto f = okno();
  nowyZestaw(*f, QStringLiteral("Zestaw A"));
  f->pgWskGrupowe->setCurrentIndex(1);
  f->pgWskGrupoweChange();
  const int g = f->memWybranaGrupaGrupa;
  zaznacz(*f, QStringLiteral("A110"), QStringLiteral("A120"), 2026, 2027);
  zaznacz(*f, QStringLiteral("B110"), QStringLiteral("B120"), 2027, 2027, true);
  f->cbxNieNadpisuj->setChecked(true);
  f->btnDoGrupyClick();
  dm->UstawZmieniony(false);
  f->BitBtn3Click();
  EXPECT_TRUE(f->ZmienionoPrognoze());
  EXPECT_TRUE(dm->JestZmieniony());
  const struct {
    const char* id;
    int rok;
    const char* wartosc;
    int atrybut;  // 1: the chosen group
  } oczekiwane[] = {
      {"A110", 2027, "104.8", 1}, {"A120", 2026, "104.8", 1}, {"B120", 2027, "104.8", 1},
      {"A110", 2026, "110", -2},   // computed: kept
      {"B110", 2027, "101.5", -1},  // typed: kept
      {"B110", 2026, "98", 3},      // a group earlier, global in the window now: the forecast keeps it
      {"A110", 2028, "100", 0},     // not selected
  };
  for (const auto& o : oczekiwane) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(o.id)).arg(o.rok).toStdString());
    EXPECT_EQ(dm->Wskaznik(QLatin1String(o.id), o.rok).value<Currency>(), kwota(o.wartosc));
    EXPECT_EQ(dm->Atrybut(QLatin1String(o.id), o.rok).toInt(), o.atrybut == 1 ? g : o.atrybut);
  }
}

}  // namespace
