// The forecast row dictionary window: the numbering and parent rules, saves committed at once and
// refusals named by what refused, deleting, copying a row, the filter, the row rules, the
// execution columns, statements and periods.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "WierszeWPF.h"
#include "korvex/forecast/SlownikWPF.h"
#include "korvex/forecast/SlownikWPFinterpHelpOkno.h"
#include "korvex/forecast/SlownikWPFokresyOkno.h"
#include "korvex/forecast/fmSlownikWPF.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLookupCombo.h"

using gui::MsgButton;

namespace {

// One row of KX_S_WPF as slownik inserts it. id serves as both ID and ID_ALIAS; by default the row
// is editable, deletable, of type 0 and valid 2011-01-01 to 2080-12-31.
struct Wiersz {
  const char* id;
  int kolej;
  int poziom;
  int parent;
  int edycja = 1;
  int usuwanie = 1;
  int typ = 0;
  const char* od = "2011-01-01";
  const char* do_ = "2080-12-31";
};

// The refusal shown when KOLEJ does not fit the level chosen under the parent.
const QString kNumeracja = QStringLiteral("Niewłaściwa wartość pola \"Kolejność\" dla tego poziomu !");

class OknoSlownikaWPF : public kxtest::KorvexDbTest {
 protected:
  void SetUp() override {
    KorvexDbTest::SetUp();
    // Errors raised by dataset handlers are collected here instead of shown, and many tests
    // require the list to stay empty.
    gui::setDataErrorHandler([this](const std::exception& e) { bledy << QString::fromUtf8(e.what()); });
  }
  void TearDown() override {
    okno.reset();
    // The window is destroyed while the handler still collects. The handler is then removed before
    // the fixture goes, so it never outlives this.
    gui::setDataErrorHandler(nullptr);
    KorvexDbTest::TearDown();
  }
  // The dictionary holds these rows only.
  void slownik(std::initializer_list<Wiersz> wiersze) {
    // Statements point at dictionary rows through ID_S_WPF, so they are deleted before the rows.
    DB().execute(QStringLiteral("DELETE FROM KX_WPF_SQL"));
    DB().execute(QStringLiteral("DELETE FROM KX_S_WPF"));
    for (const Wiersz& w : wiersze)
      DB().execute(QStringLiteral("INSERT INTO KX_S_WPF (ID, ID_ALIAS, KOLEJ, NAZWA, POZIOM, PARENT, SUMA, EDYCJA, "
                                  "USUWANIE, TYPSLOWNIKA, DATA_OD, DATA_DO) VALUES (:ID, :ID, :K, 'pozycja ' || :ID, :P, "
                                  ":R, 1, :E, :U, :T, :OD, :DO)"),
                   {{QStringLiteral("ID"), QLatin1String(w.id)},
                    {QStringLiteral("K"), w.kolej},
                    {QStringLiteral("P"), w.poziom},
                    {QStringLiteral("R"), w.parent},
                    {QStringLiteral("E"), w.edycja},
                    {QStringLiteral("U"), w.usuwanie},
                    {QStringLiteral("T"), w.typ},
                    {QStringLiteral("OD"), QDate::fromString(QLatin1String(w.od), Qt::ISODate)},
                    {QStringLiteral("DO"), QDate::fromString(QLatin1String(w.do_), Qt::ISODate)}});
    // Committed, so a window reading the dictionary finds exactly these rows.
    DB().commit();
  }
  void otworz(bool administrator = false) {
    // The old window is destroyed before the new one is built, so only one window holds the
    // dictionary at a time.
    okno.reset();
    // The second argument opens the window in its administrator mode.
    okno = std::make_unique<TfrmSlownikWPF>(nullptr, administrator);
  }
  db::Dataset& s() { return okno->qrySlownik; }
  void na(const char* id) { ASSERT_TRUE(s().locate(QStringLiteral("ID"), QLatin1String(id))) << id; }
  void ustaw(const char* pole, const QVariant& v) { s().fieldByName(QLatin1String(pole)).setValue(v); }
  int pole(const char* p) { return s().fieldByName(QLatin1String(p)).asInteger(); }
  // A new row with its own code; the parent rule runs on the parent, the rest is set after it.
  void nowy(const char* id, int parent, std::optional<int> poziom = {}, std::optional<int> kolej = {}) {
    s().append();
    ustaw("ID", QLatin1String(id));
    ustaw("NAZWA", QStringLiteral("nowa ") + QLatin1String(id));
    ustaw("SUMA", 1);
    ustaw("PARENT", parent);
    // When level or order is omitted, the values the parent rule derived from PARENT stay.
    if (poziom) ustaw("POZIOM", *poziom);
    if (kolej) ustaw("KOLEJ", *kolej);
  }
  bool wBazie(const char* id) {
    return DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_S_WPF WHERE ID = :ID"), {{QStringLiteral("ID"), QLatin1String(id)}})
               .toInt() == 1;
  }
  // What another workstation sees: only what was committed.
  bool widziInny(const char* id) {
    // A new connection for each call, so the count always reflects the latest commits.
    auto inny = db_->connect();
    return inny->value(QStringLiteral("SELECT COUNT(*) FROM KX_S_WPF WHERE ID = :ID"), {{QStringLiteral("ID"), QLatin1String(id)}})
               .toInt() == 1;
  }
  QStringList komunikaty() const {
    // Texts of every box shown since the last clear, in order.
    QStringList t;
    for (const auto& r : boxes.shown()) t << r.text;
    return t;
  }

  std::unique_ptr<TfrmSlownikWPF> okno;
  QStringList bledy;
};

}  // namespace

// ------------------------------------------------------------------ numbering and the parent rule

TEST_F(OknoSlownikaWPF, TheOrderNumberMustSuitTheLevel) {
  slownik({{"A100", 1100, 0, 0}, {"A120", 1120, 1, 1100}});
  // The cases run in order against one window. N9's parent 1121 is N4, which the fourth case
  // saved, so reordering the cases would change what is accepted.
  struct Przypadek {
    const char* id;
    int parent, poziom, kolej;
    bool przyjety;
  } const przypadki[] = {
      {"N1", 1100, 1, 1110, true},  {"N2", 1100, 1, 1105, false}, {"N3", 1100, 1, 2000, false},
      {"N4", 1120, 2, 1121, true},  {"N5", 1120, 2, 1130, false}, {"N6", 0, 0, 3000, false},
      {"N7", 0, 0, 3100, true},     {"N8", 1100, 1, 1990, true},  {"N9", 1121, 3, 1125, true},
  };
  otworz();
  for (const auto& p : przypadki) {
    boxes.clear();
    nowy(p.id, p.parent, p.poziom, p.kolej);
    // Only a refusal raises a box, so only refused cases queue an Ok.
    if (!p.przyjety) boxes.answer(MsgButton::Ok);
    okno->btnZapiszClick();
    EXPECT_EQ(wBazie(p.id), p.przyjety) << p.id;
    EXPECT_FALSE(s().isEditing()) << p.id;  // a refused number cancels the new row
    if (p.przyjety) {
      EXPECT_TRUE(boxes.shown().empty()) << p.id << qPrintable(komunikaty().join(QLatin1Char('\n')));
      EXPECT_TRUE(widziInny(p.id)) << p.id << " not committed";
      EXPECT_EQ(s().fieldByName(QStringLiteral("ID")).asString(), QLatin1String(p.id));
      // A user who is not the administrator gets EDYCJA and USUWANIE set to 1 on saving, although
      // nowy never sets them.
      EXPECT_EQ(pole("EDYCJA"), 1);
      EXPECT_EQ(pole("USUWANIE"), 1);
    } else {
      EXPECT_EQ(komunikaty(), QStringList{kNumeracja}) << p.id;
    }
  }
  // the administrator numbers as he likes
  otworz(true);
  for (const auto& [id, parent, poziom, kolej] :
       {std::tuple{"M2", 1100, 1, 1105}, {"M3", 1100, 1, 2000}, {"M6", 0, 0, 3000}}) {
    nowy(id, parent, poziom, kolej);
    // The administrator must give EDYCJA and USUWANIE himself; they are among the required fields
    // named in the refusal of the saving test.
    ustaw("EDYCJA", 0);
    ustaw("USUWANIE", 0);
    okno->btnZapiszClick();
    EXPECT_TRUE(wBazie(id)) << id << qPrintable(bledy.join(QLatin1Char('\n')));
  }
  EXPECT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QLatin1Char('\n')));
}

TEST_F(OknoSlownikaWPF, ANewRowIsNumberedAfterItsParentsLastChild) {
  // S100 is the highest top row, and WK_1 is a control value, TYPSLOWNIKA 1, numbered far above
  // it.
  slownik({{"A100", 1100, 0, 0}, {"S100", 19100, 0, 0}, {"WK_1", 1000001, 0, 0, 0, 0, 1}});
  otworz();
  na("A100");
  // Inserting on A100 proposes a first child: parent 1100, level 1, order 1110, printing on, and
  // valid from the first day of a year to 2080-12-31.
  okno->btnWstawClick();
  ASSERT_EQ(s().state(), db::DatasetState::Insert);
  EXPECT_EQ(pole("PARENT"), 1100);
  EXPECT_EQ(pole("POZIOM"), 1);
  EXPECT_EQ(pole("KOLEJ"), 1110);
  EXPECT_EQ(pole("DRUKOWANIE"), 1);
  EXPECT_EQ(s().fieldByName(QStringLiteral("DATA_DO")).asDate(), QDate(2080, 12, 31));
  EXPECT_EQ(s().fieldByName(QStringLiteral("DATA_OD")).asDate().dayOfYear(), 1);
  // The grid is disabled while the new row is edited, and it is enabled again after the save.
  EXPECT_FALSE(okno->dbgSlownik->isEnabled());
  EXPECT_EQ(s().recNo(), 2);  // after the parent's subtree, before the next top row
  ustaw("ID", QStringLiteral("A110"));
  ustaw("NAZWA", QStringLiteral("dochody bieżące"));
  ustaw("SUMA", 1);
  okno->btnZapiszClick();
  ASSERT_TRUE(wBazie("A110")) << qPrintable(bledy.join(QLatin1Char('\n')));
  EXPECT_TRUE(okno->dbgSlownik->isEnabled());
  // A second child is written behind the window's back. Refreshing qryOstatnie lets the next
  // proposal see it, so the order becomes 1130 rather than 1120.
  DB().execute(QStringLiteral("INSERT INTO KX_S_WPF (ID, ID_ALIAS, KOLEJ, NAZWA, POZIOM, PARENT, SUMA, EDYCJA, USUWANIE, "
                              "DATA_OD, DATA_DO) VALUES ('A120', 'A120', 1120, 'b', 1, 1100, 1, 1, 1, '2011-01-01', "
                              "'2080-12-31')"));
  DB().commit();
  okno->qryOstatnie.refresh();

  na("A100");
  okno->btnWstawClick();
  EXPECT_EQ(pole("KOLEJ"), 1130);
  EXPECT_EQ(pole("POZIOM"), 1);
  // a top row after the highest top row (the control values are numbered apart)
  ustaw("PARENT", 0);
  EXPECT_EQ(pole("POZIOM"), 0);
  // The highest top row is S100 at 19100, so the proposal is 20100. WK_1's 1000001 is not counted.
  EXPECT_EQ(pole("KOLEJ"), 20100);
  // Cancelling returns to the row the insert started from.
  okno->btnAnulujClick();
  EXPECT_EQ(s().fieldByName(QStringLiteral("ID")).asString(), QStringLiteral("A100"));  // back where it started
}

// ------------------------------------------------------------------ saving

TEST_F(OknoSlownikaWPF, RefusedSavesSayWhatRefusedThemAndStayInEdit) {
  slownik({{"A100", 1100, 0, 0}, {"B100", 2100, 0, 0}});
  // An administrator window, so the refusals below come from the uniqueness and date checks rather
  // than from the numbering rule.
  otworz(true);
  struct Przypadek {
    const char* id;
    int kolej;
    const char* od;
    const char* komunikat;
  } const przypadki[] = {
      {"A100", 3100, "2011-01-01", "Pole „KOD unikalny” musi być unikalne!"},
      {"C100", 2100, "2011-01-01", "Pole „Kolejność” musi być unikalne!"},
      {"C100", 3100, "2090-01-01", "Data początkowa jest późniejsza od daty końcowej"},
  };
  for (const auto& p : przypadki) {
    boxes.clear();
    nowy(p.id, 0, 0, p.kolej);
    ustaw("ID_ALIAS", QStringLiteral("X100"));  // an alias of its own: its validity overlaps nothing
    ustaw("EDYCJA", 1);
    ustaw("USUWANIE", 1);
    ustaw("DATA_OD", QDate::fromString(QLatin1String(p.od), Qt::ISODate));
    boxes.answer(MsgButton::Ok);
    okno->btnZapiszClick();
    ASSERT_EQ(boxes.shown().size(), 1u) << p.komunikat;
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.komunikat));
    EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
    EXPECT_EQ(s().state(), db::DatasetState::Insert);
    // A separate connection still counts the two seeded rows, so a refused save commits nothing.
    EXPECT_EQ(db_->connect()->value(QStringLiteral("SELECT COUNT(*) FROM KX_S_WPF")).toInt(), 2);
    // Each refused case is cancelled, so the next one starts a new row.
    okno->btnAnulujClick();
  }
  // a required value missing: the administrator's wording names the rights too
  boxes.clear();
  // EDYCJA and USUWANIE are left empty, and only the administrator must supply them.
  nowy("C100", 0, 0, 3100);
  boxes.answer(MsgButton::Ok);
  okno->btnZapiszClick();
  EXPECT_EQ(komunikaty(), QStringList{QStringLiteral("Pola „KOD unikalny”, „KOD pozycji”, „Kolejność”, „Nazwa”, "
                                                     "„Poziom”, „Rodzic”, „Suma”, „Edycja”, „Usuwanie” nie mogą być "
                                                     "puste!")});
  EXPECT_EQ(s().state(), db::DatasetState::Insert);
  // filled in, the same row is saved and committed
  ustaw("EDYCJA", 1);
  ustaw("USUWANIE", 1);
  okno->btnZapiszClick();
  EXPECT_TRUE(widziInny("C100"));
  EXPECT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QLatin1Char('\n')));
}

// ------------------------------------------------------------------ deleting

TEST_F(OknoSlownikaWPF, ARowUsedByAForecastIsNotDeletedAndItsFirstUseIsNamed) {
  slownik({{"A100", 1100, 0, 0}, {"B100", 2100, 0, 0}, {"WK_1", 1000001, 0, 0, 0, 0, 1}});
  // Each lambda inserts a row with key 0 and reads the real key back through RETURNING. prognoza
  // also places A100 in the version.
  auto uchwala = [&](const char* nr, const char* data) {
    return DB().value(QStringLiteral("INSERT INTO KX_UCHWALY_N (ID_UCHWALY, ROKB, STATUS, TYPSPR, NR_U, DATA_U) VALUES "
                                     "(0, '2024', 1, 'PW', :NR, :D) RETURNING ID_UCHWALY"),
                      {{QStringLiteral("NR"), QLatin1String(nr)},
                       {QStringLiteral("D"), QDate::fromString(QLatin1String(data), Qt::ISODate)}})
        .toInt();
  };
  auto prognoza = [&](int u, const char* nr, int wersja) {
    const int w = DB().value(QStringLiteral("INSERT INTO KX_WPF_PROG (ID_WPF_PROG, NR, ROK, ROK_OD, ROK_DO, STATUS, "
                                            "WERSJA, ID_UCHWALY) VALUES (0, :NR, '2024', '2024', '2030', 1, :W, :U) "
                                            "RETURNING ID_WPF_PROG"),
                             {{QStringLiteral("NR"), QLatin1String(nr)}, {QStringLiteral("W"), wersja}, {QStringLiteral("U"), u}})
                      .toInt();
    DB().execute(QStringLiteral("INSERT INTO KX_WPF_PROG_POZ (IDD, ID_WPF_PROG, ID_S_POZ) VALUES (0, :W, 'A100')"),
                 {{QStringLiteral("W"), w}});
  };
  prognoza(uchwala("XII/2024", "2024-03-01"), "2/2024", 3);
  // The message names this pair, the one inserted second, dated 2023-12-20, so the first
  // occurrence is not the row inserted first.
  prognoza(uchwala("IV/2023", "2023-12-20"), "1/2023", 2);
  DB().commit();
  otworz(true);
  na("A100");
  boxes.answer(MsgButton::Ok);
  okno->btnUsunClick();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("OSTRZEŻENIE"));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Warning);
  // The lines of the message are separated by CR LF.
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Pozycja „A100” występuje w prognozach - nie można jej usunąć!\r\n\r\n(Pierwsze wystąpienie w "
                           "prognozie nr: \"1/2023\", wersja: 2,\r\n w uchwale nr: \"IV/2023\", z dnia: 2023-12-20.)"));
  EXPECT_TRUE(wBazie("A100"));

  // a control value is deleted only when the question is answered Yes
  na("WK_1");
  boxes.clear();
  boxes.answer(MsgButton::No);
  okno->btnUsunClick();
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The question about deleting a control value defaults to No, and answering No keeps the row.
  EXPECT_EQ(boxes.shown()[0].defaultButton, MsgButton::No);
  EXPECT_TRUE(wBazie("WK_1"));
  boxes.answer(MsgButton::Yes);
  okno->btnUsunClick();
  EXPECT_FALSE(widziInny("WK_1"));

  // an unused row goes at once, committed
  na("B100");
  // No answer is queued, because an unused ordinary row is deleted without any question.
  okno->btnUsunClick();
  EXPECT_FALSE(widziInny("B100"));
  EXPECT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QLatin1Char('\n')));
}

// ------------------------------------------------------------------ a copy of a row

TEST_F(OknoSlownikaWPF, ACopyIsRefusedUntilItsDatesAndCodesDiffer) {
  slownik({{"A100", 1100, 0, 0}, {"A110", 1110, 1, 1100}});
  otworz();
  na("A110");
  // while a row is edited there is no copy
  s().edit();
  boxes.answer(MsgButton::Ok);
  // The copy is refused with a warning while the source row is in edit.
  okno->btnKopiaClick();
  EXPECT_EQ(boxes.shown().back().title, QStringLiteral("OSTRZEŻENIE"));
  s().cancel();

  const QString daty = QStringLiteral(
      "Niedopuszczalny duplikat zakresu lub części zakresu dat ważności!\r\n\r\n(Przed dodaniem nowej wersji pozycji "
      "słownikowej należy zmienić daty obowiązywania dotychczasowej wersji tej pozycji)");
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  // The copy starts an insert that already holds the source row's values, such as its name. It
  // then fails by throwing, because its dates equal the source's validity.
  EXPECT_FALSE(gui::runGuarded([&] { okno->btnKopiaClick(); }));
  EXPECT_EQ(komunikaty(), QStringList{daty});
  ASSERT_EQ(s().state(), db::DatasetState::Insert);
  EXPECT_EQ(s().fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("pozycja A110"));
  okno->btnAnulujClick();

  // the source row's validity shortened; the copy starts after it
  na("A110");
  s().edit();
  // The source is saved with its validity ending 2024-12-31. The copy, still starting in 2011,
  // overlaps it anyway.
  ustaw("DATA_DO", QDate(2024, 12, 31));
  okno->btnZapiszClick();
  ASSERT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QLatin1Char('\n')));
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(gui::runGuarded([&] { okno->btnKopiaClick(); }));
  EXPECT_EQ(komunikaty(), QStringList{daty});  // the copy still overlaps its source
  ustaw("DATA_OD", QDate(2025, 1, 1));
  ustaw("DATA_DO", QDate(2080, 12, 31));
  QStringList dalsze;
  // At most two saves. Each refusal names one clash, and the field it names is changed: ID to A111
  // or KOLEJ to 1120. The order of the two clashes is not fixed, hence the contains checks.
  for (int i = 0; i < 2 && s().isEditing(); ++i) {
    boxes.clear();
    boxes.answer(MsgButton::Ok);
    okno->btnZapiszClick();
    dalsze << komunikaty();
    if (dalsze.last().contains(QStringLiteral("KOD unikalny"))) ustaw("ID", QStringLiteral("A111"));
    if (dalsze.last().contains(QStringLiteral("Kolejność"))) ustaw("KOLEJ", 1120);
  }
  EXPECT_EQ(dalsze.size(), 2);
  EXPECT_TRUE(dalsze.contains(QStringLiteral("Pole „KOD unikalny” musi być unikalne!")));
  EXPECT_TRUE(dalsze.contains(QStringLiteral("Pole „Kolejność” musi być unikalne!")));
  boxes.clear();
  okno->btnZapiszClick();
  EXPECT_TRUE(boxes.shown().empty()) << qPrintable(komunikaty().join(QLatin1Char('\n')));
  EXPECT_TRUE(widziInny("A111"));
  // The copy keeps the source's alias A110, which ties it to the row it was copied from.
  EXPECT_EQ(DB().value(QStringLiteral("SELECT ID_ALIAS FROM KX_S_WPF WHERE ID = 'A111'")).toString(), QStringLiteral("A110"));
}

// ------------------------------------------------------------------ what the window shows

TEST_F(OknoSlownikaWPF, ControlValuesAndRowsOfOtherDatesAreHidden) {
  // A110 is valid until 2019 and A111 from 2020, while WK_1 is a control value.
  slownik({{"A100", 1100, 0, 0},
           {"A110", 1110, 1, 1100, 1, 1, 0, "2011-01-01", "2019-12-31"},
           {"A111", 1120, 1, 1100, 1, 1, 0, "2020-01-01", "2080-12-31"},
           {"WK_1", 1000001, 0, 0, 0, 0, 1}});
  otworz();
  // Three rows: the control value is hidden from a user who is not the administrator.
  EXPECT_EQ(s().recordCount(), 3);
  okno->edtDataFiltra->setDate(QDate(2018, 6, 30));
  okno->btnFiltrDaty->setChecked(true);
  // On 2018-06-30, A111 is not yet valid, so two rows remain.
  okno->btnFiltrDatyClick(true);
  EXPECT_EQ(s().recordCount(), 2);
  EXPECT_FALSE(s().locate(QStringLiteral("ID"), QStringLiteral("A111")));
  // The filter date is locked while the filter is on.
  EXPECT_FALSE(okno->edtDataFiltra->isEnabled());
  EXPECT_FALSE(okno->lblFiltr->isHidden());
  EXPECT_EQ(okno->lblFiltr->text(), QStringLiteral(" FILTROWANE WG DATY: 2018-06-30"));
  okno->btnFiltrDatyClick(false);
  EXPECT_EQ(s().recordCount(), 3);
  EXPECT_TRUE(okno->lblFiltr->isHidden());
  otworz(true);
  // The administrator also sees the control value, which makes four rows.
  EXPECT_EQ(s().recordCount(), 4);
}

TEST_F(OknoSlownikaWPF, TheRowRulesFollowTheCurrentRow) {
  slownik({{"A100", 1100, 0, 0, 0, 0}, {"A110", 1110, 1, 1100}, {"A111", 1111, 2, 1110}, {"WK_1", 1000001, 0, 0, 0, 0, 1}});
  // SUMA 3 is what the combo shows as "Wyliczana", and VERALG gives A100 an algorithm version.
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET VERALG = 2, SUMA = 3 WHERE ID = 'A100'"));
  DB().commit();
  otworz();
  na("A100");  // not editable, not deletable, computed, with an algorithm version
  EXPECT_FALSE(okno->pnlGlowne->isEnabled());
  EXPECT_FALSE(gui::runGuarded([&] { s().edit(); }));  // not through the notes either
  EXPECT_FALSE(s().isEditing());
  // Deleting is disabled for a row marked as not deletable, while inserting below it stays
  // enabled.
  EXPECT_FALSE(okno->btnUsun->isEnabled());
  EXPECT_TRUE(okno->btnWstaw->isEnabled());
  EXPECT_FALSE(okno->pnlVERALG->isHidden());
  EXPECT_EQ(okno->cbSUMA->currentText(), QStringLiteral("Wyliczana"));
  na("A110");
  EXPECT_TRUE(okno->pnlGlowne->isEnabled());
  EXPECT_TRUE(okno->btnUsun->isEnabled());
  EXPECT_TRUE(okno->pnlVERALG->isHidden());
  // For a row that is not computed, the combo does not even offer "Wyliczana".
  EXPECT_EQ(okno->cbSUMA->findText(QStringLiteral("Wyliczana")), -1);
  EXPECT_FALSE(okno->pnlID->isEnabled());  // the unique code is given once
  na("A111");
  EXPECT_FALSE(okno->btnWstaw->isEnabled());  // not a possible parent
  // For an ordinary row in an ordinary window, both panels stay hidden, while the administrator
  // sees them on the control value.
  EXPECT_TRUE(okno->bandPascal->isHidden());
  EXPECT_TRUE(okno->gbUmozliwienie->isHidden());

  otworz(true);
  na("WK_1");
  EXPECT_TRUE(okno->pnlGlowne->isEnabled());
  EXPECT_FALSE(okno->btnWstaw->isEnabled());  // no rows under a control value
  EXPECT_FALSE(okno->bandPascal->isHidden());
  EXPECT_FALSE(okno->gbUmozliwienie->isHidden());
  // an algorithm version typed as 0 is refused
  na("A100");
  s().edit();
  bledy.clear();
  // Typing 0 raises a data error, and the field keeps its previous value of 2.
  EXPECT_FALSE(gui::runGuarded([&] { s().fieldByName(QStringLiteral("VERALG")).setText(QStringLiteral("0")); }));
  EXPECT_EQ(bledy, QStringList{QStringLiteral("Wartość pola musi być większa od 0")});
  EXPECT_EQ(pole("VERALG"), 2);
  s().cancel();
}

TEST_F(OknoSlownikaWPF, TheHelpExplainsEveryNameOfTheFormulas) {
  const QString t = TSlownikWPFinterpHelpOkno::TrescPomocy();
  // Each name must appear somewhere in the help text as a substring, trailing spaces and brackets
  // included.
  for (const char* n : {"R ", "K ", "Rok ", "Okres ", "RECZNIE", "Rok(rok", "A110(rok", "CzyKwotaDluguRecznie",
                        "KwotaDlugu", "Istnieje(", "Kolejnosc(", "BEZZMIAN", "VERALG", "Pole(", "ObliczArt243",
                        "RokStart", "OkresStart", "Wykonanie(", "A110+A120", "begin", "end;", "Result",
                        "samego komentarza"})
    EXPECT_TRUE(t.contains(QLatin1String(n))) << n;
  TSlownikWPFinterpHelpOkno okno;
  EXPECT_EQ(okno.windowTitle(), QStringLiteral("Słownik WPF - pomoc dla interpretera"));
}

// ------------------------------------------------------------------ execution columns, statements, periods

TEST_F(OknoSlownikaWPF, AStatementOfAColumnNotYetSavedIsRefused) {
  otworz(true);
  na("A110");
  // Expanding creates okno->SlownikWPF, which holds the column, statement and period datasets;
  // collapsing destroys it again.
  okno->RozwinSQLWykonania(true);
  ASSERT_TRUE(okno->SlownikWPF);
  TSlownikWPF& m = *okno->SlownikWPF;
  // The seeded database holds 33 execution columns.
  EXPECT_EQ(m.qryKolumny.recordCount(), 33);
  // the statements of the row shown are those of the current column
  ASSERT_TRUE(m.qryKolumny.locate(QStringLiteral("ID"), 17));  // PW, -1, k3: the statement from SQLKORVEX
  // The statement list follows the current column: column 17 has one statement with ZRODLO 2, and
  // column 16 has one with ZRODLO 1.
  EXPECT_EQ(m.qrySQL.recordCount(), 1);
  EXPECT_EQ(m.qrySQL.fieldByName(QStringLiteral("ZRODLO")).asInteger(), 2);
  ASSERT_TRUE(m.qryKolumny.locate(QStringLiteral("ID"), 16));
  EXPECT_EQ(m.qrySQL.recordCount(), 1);
  EXPECT_EQ(m.qrySQL.fieldByName(QStringLiteral("ZRODLO")).asInteger(), 1);
  // a new column, not saved yet
  m.qryKolumny.append();
  m.qryKolumny.fieldByName(QStringLiteral("TYPSPR")).setValue(QStringLiteral("PW"));
  m.qryKolumny.fieldByName(QStringLiteral("R")).setValue(-5);
  m.qryKolumny.fieldByName(QStringLiteral("WAZNY_OD")).setValue(QDate(2030, 1, 1));
  // A column not yet posted has key 0, and a statement for it is refused.
  EXPECT_EQ(m.KluczKolumny(), 0);
  m.qrySQL.append();
  m.qrySQL.fieldByName(QStringLiteral("SQL")).setValue(QStringLiteral("select 1 as wartosc from rdb$database"));
  m.qrySQL.fieldByName(QStringLiteral("ZRODLO")).setValue(2);
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(gui::runGuarded([&] { m.qrySQL.post(); }));
  EXPECT_EQ(komunikaty(), QStringList{QStringLiteral(
                              "Przed dodaniem nowego rekordu z poleceniem SQL odśwież listę „ KOLUMNY WPF WYKONANIE ”!")});
  m.qrySQL.cancel();
  // the column saved shows the key the database gave it; now the statement goes in
  ASSERT_TRUE(gui::runGuarded([&] { m.qryKolumny.post(); })) << qPrintable(bledy.join(QLatin1Char('\n')));
  const int klucz = m.KluczKolumny();
  EXPECT_GT(klucz, 33);
  EXPECT_EQ(m.qryKolumny.fieldByName(QStringLiteral("WAZNY_DO")).asDate(), QDate(2100, 12, 31));
  boxes.clear();
  m.qrySQL.append();
  m.qrySQL.fieldByName(QStringLiteral("SQL")).setValue(QStringLiteral("select 1 as wartosc from rdb$database"));
  boxes.answer(MsgButton::Ok);
  // The statement is refused until its ZRODLO is given.
  EXPECT_FALSE(gui::runGuarded([&] { m.qrySQL.post(); }));
  EXPECT_EQ(komunikaty(), QStringList{QStringLiteral("Podaj źródło danych dla wpisanego polecenia SQL!")});
  m.qrySQL.fieldByName(QStringLiteral("ZRODLO")).setValue(2);
  ASSERT_TRUE(gui::runGuarded([&] { m.qrySQL.post(); })) << qPrintable(bledy.join(QLatin1Char('\n')));
  // The statement, seen from another connection, points at the current row A110, so it was
  // committed.
  auto inny = db_->connect();
  EXPECT_EQ(inny->value(QStringLiteral("SELECT ID_S_WPF FROM KX_WPF_SQL WHERE ID_S_KOLUM = :K"), {{QStringLiteral("K"), klucz}})
                .toString()
                .trimmed(),
            QStringLiteral("A110"));
  // the same column and row twice: refused by its unique index, and the row stays in edit
  boxes.clear();
  // Column and row repeat the statement just saved, so the unique index refuses it.
  m.qrySQL.append();
  m.qrySQL.fieldByName(QStringLiteral("SQL")).setValue(QStringLiteral("select 2 as wartosc from rdb$database"));
  m.qrySQL.fieldByName(QStringLiteral("ZRODLO")).setValue(1);
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(gui::runGuarded([&] { m.qrySQL.post(); }));
  EXPECT_EQ(komunikaty(), QStringList{QStringLiteral("Wartosc musi byc unikalna!")});
  EXPECT_TRUE(m.qrySQL.isEditing());
  m.qrySQL.cancel();
  okno->RozwinSQLWykonania(false);
  // Collapsing leaves the pointer null.
  EXPECT_FALSE(okno->SlownikWPF);
}

TEST_F(OknoSlownikaWPF, TheColumnGridsKeysSetTheKindsFlagsAndPeriod) {
  otworz(true);
  okno->RozwinSQLWykonania(true);
  TSlownikWPF& m = *okno->SlownikWPF;
  ASSERT_TRUE(m.qryKolumny.locate(QStringLiteral("ID"), 12));
  // Moves the grid's current cell to the named field of the current column row.
  auto kolumna = [&](const char* pole) {
    okno->dbgKolumny->setCurrentIndex(
        okno->dbgKolumny->model()->index(m.qryKolumny.currentRow(), okno->dbgKolumny->columnOf(QLatin1String(pole))));
  };
  QStringList menu;
  // The menu is replaced so the test records what is offered and always picks the second item.
  okno->WybierzZMenu = [&](const QStringList& p, const QPoint&) {
    menu = p;
    return 1;
  };
  kolumna("OPCJONALNA");
  // Typing "t" on the TAK/NIE field sets "T" directly, while any other key opens the menu, whose
  // second item gives "N".
  EXPECT_TRUE(okno->KlawiszKolumny(Qt::Key_T, QStringLiteral("t")));
  EXPECT_EQ(m.qryKolumny.fieldByName(QStringLiteral("OPCJONALNA")).asString(), QStringLiteral("T"));
  EXPECT_TRUE(okno->KlawiszKolumny(Qt::Key_X, QStringLiteral("x")));
  EXPECT_EQ(menu, (QStringList{QStringLiteral("TAK"), QStringLiteral("NIE")}));
  EXPECT_EQ(m.qryKolumny.fieldByName(QStringLiteral("OPCJONALNA")).asString(), QStringLiteral("N"));
  kolumna("TYPSPR");
  // On TYPSPR, Delete opens the PW/KW menu, and the second item gives "KW".
  EXPECT_TRUE(okno->KlawiszKolumny(Qt::Key_Delete, QString()));
  EXPECT_EQ(menu, (QStringList{QStringLiteral("PW"), QStringLiteral("KW")}));
  EXPECT_EQ(m.qryKolumny.fieldByName(QStringLiteral("TYPSPR")).asString(), QStringLiteral("KW"));
  kolumna("OKRES");
  QString podany;
  // The period picker is replaced. It is handed the column's current period, empty here, and
  // answers "k2".
  okno->WybierzOkresOkno = [&](const QString& okres, const QPoint&) -> std::optional<QString> {
    podany = okres;
    return QStringLiteral("k2");
  };
  EXPECT_TRUE(okno->KlawiszKolumny(Qt::Key_A, QStringLiteral("a")));
  EXPECT_EQ(podany, QString());
  EXPECT_EQ(m.qryKolumny.fieldByName(QStringLiteral("OKRES")).asString(), QStringLiteral("k2"));
  kolumna("KOLEJNOSC");
  EXPECT_FALSE(okno->KlawiszKolumny(Qt::Key_5, QStringLiteral("5")));  // typed into the cell as usual
  ASSERT_TRUE(gui::runGuarded([&] { m.qryKolumny.post(); })) << qPrintable(bledy.join(QLatin1Char('\n')));
  auto inny = db_->connect();
  // kxtest::rows joins the fields with "|", so the committed row reads "KW|k2|N".
  EXPECT_EQ(kxtest::rows(*inny, QStringLiteral("SELECT TRIM(TYPSPR), TRIM(OKRES), OPCJONALNA FROM KX_S_WPF_KOLUM WHERE ID = 12")),
            QStringList{QStringLiteral("KW|k2|N")});
}

TEST_F(OknoSlownikaWPF, ThePeriodPickerEditsOnlyInItsEditModeAndGivesTheChosenCode) {
  otworz(true);
  okno->RozwinSQLWykonania(true);
  TSlownikWPF& m = *okno->SlownikWPF;
  // Opening the picker on "k3" places the period dataset on that code.
  TSlownikWPFokresyOkno wybor(okno.get(), QStringLiteral("k3"), m);
  EXPECT_EQ(m.qryOkresy.fieldByName(QStringLiteral("OKRES")).asString(), QStringLiteral("k3"));
  EXPECT_TRUE(wybor.dbgOkresy->isReadOnly());
  // The grid is read-only and adding is disabled until edit mode is switched on.
  EXPECT_FALSE(wybor.btnDodaj->isEnabled());
  wybor.btnEdycja->setChecked(true);
  EXPECT_FALSE(wybor.dbgOkresy->isReadOnly());
  // a day the month does not have, and a predefined period: refused with the database's words
  m.qryOkresy.append();
  m.qryOkresy.fieldByName(QStringLiteral("OKRES")).setValue(QStringLiteral("m2"));
  m.qryOkresy.fieldByName(QStringLiteral("MIESIAC")).setValue(2);
  // February 30 is refused with the database's message, and February 29 is then accepted.
  m.qryOkresy.fieldByName(QStringLiteral("DZIEN")).setValue(30);
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(gui::runGuarded([&] { m.qryOkresy.post(); }));
  EXPECT_EQ(komunikaty(), QStringList{QStringLiteral("Nieprawidłowa kombinacja wartości miesiąc/dzień.")});
  m.qryOkresy.fieldByName(QStringLiteral("DZIEN")).setValue(29);
  wybor.btnEdycja->setChecked(false);  // saves the pending edit
  EXPECT_TRUE(wybor.dbgOkresy->isReadOnly());
  EXPECT_EQ(DB().value(QStringLiteral("SELECT DZIEN FROM KX_S_WPF_OKRES WHERE OKRES = 'm2'")).toInt(), 29);
  // "pw" is a predefined period, and the database refuses to delete it.
  ASSERT_TRUE(m.qryOkresy.locate(QStringLiteral("OKRES"), QStringLiteral("pw")));
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(gui::runGuarded([&] { m.qryOkresy.remove(); }));
  EXPECT_EQ(komunikaty(), QStringList{QStringLiteral("Rekord predefiniowany, niemożliwy do usunięcia.")});
  ASSERT_TRUE(m.qryOkresy.locate(QStringLiteral("OKRES"), QStringLiteral("m2")));
  // OK returns the code of the current period, here "m2". Cancel returns an empty code.
  wybor.btnOKClick();
  EXPECT_EQ(wybor.result(), QDialog::Accepted);
  EXPECT_EQ(wybor.Wynik(), QStringLiteral("m2"));
  TSlownikWPFokresyOkno anulowany(okno.get(), QStringLiteral("k1"), m);
  anulowany.btnAnulujClick();
  EXPECT_EQ(anulowany.result(), QDialog::Rejected);
  EXPECT_TRUE(anulowany.Wynik().isEmpty());
}

TEST_F(OknoSlownikaWPF, ClosingSavesAPendingEditOrStaysOpen) {
  slownik({{"A100", 1100, 0, 0}});
  otworz();
  na("A100");
  s().edit();
  s().fieldByName(QStringLiteral("NAZWA")).clear();  // NAZWA is required
  boxes.answer(MsgButton::Ok);
  // Closing tries to save the pending edit. When the save is refused, Zamknij returns false and
  // the dataset stays open.
  EXPECT_FALSE(okno->Zamknij());
  EXPECT_TRUE(s().isActive());
  ustaw("NAZWA", QStringLiteral("Dochody ogółem"));
  // Once the name is filled in, closing saves it, closes the dataset and commits, which a new
  // connection then sees.
  EXPECT_TRUE(okno->Zamknij());
  EXPECT_FALSE(okno->qrySlownik.isActive());
  EXPECT_EQ(db_->connect()->value(QStringLiteral("SELECT NAZWA FROM KX_S_WPF WHERE ID = 'A100'")).toString(),
            QStringLiteral("Dochody ogółem"));
}
