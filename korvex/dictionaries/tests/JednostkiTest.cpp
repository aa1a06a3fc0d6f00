// The units window: the standard tasks of a unit, their settings, the picker and the hidden
// deletion of a unit with its data, on the real database and offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/fmWybJed.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbLineEdit.h"
#include <QGroupBox>
#include <map>
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// Units valid in the current year 2024, statutory task groups, and a logged user with or without
// the rights to units, their types and the standard tasks.
class Jednostki : public kxtest::SlownikiDbTest {
 protected:
  // Setup runs in a fixed order. The session comes first because zaloguj logs into it. Then comes
  // the second connection, which only sees committed rows, so every seeded row must be committed
  // before it is read. Then two units and three task groups. Group 7010 has code "10", which
  // appears inside "100, 200" as text, so it shows whether a code list is matched by whole codes.
  void SetUp() override {
    SlownikiDbTest::SetUp();
    sesja = std::make_unique<kxtest::SesjaTestu>();
    zaloguj(true);
    drugie = db_->connect();
    // ug and sp keep the generated unit keys; tests pass them as ID_JB and compare them with the
    // module's current row.
    ug = jednostka("UG", "Urząd Gminy");
    sp = jednostka("SP1", "Szkoła Podstawowa nr 1");
    grupa(7100, "100", "100", "Zadania bieżące gminy");
    grupa(7200, "200", "200", "Zadania inwestycyjne");
    grupa(7010, "10", "10", "Grupa dziesiąta");
  }
  // Teardown closes the second connection first, so its open transaction stops holding rows. Then
  // it releases the shared data module, calling ZwolnijDtmSlwB until dtmSlwB() returns null so no
  // hold outlives the test. Only then are the session and the base fixture torn down.
  void TearDown() override {
    drugie.reset();
    while (dtmSlwB()) dmSlwB::ZwolnijDtmSlwB();
    sesja.reset();
    SlownikiDbTest::TearDown();
  }

 public:
  // With rights, the read bits hold only S_JB, while the write bits hold S_JB, S_JBzs and S_JBtj.
  // Without rights, both sets are empty. The login comes from a pre-incremented counter, J1, J2
  // and so on, so a second call in one test makes a fresh account instead of reusing the first
  // one.
  void zaloguj(bool prawa) {
    auto bit = [](const char* kod) { return uzyt::BitFunkcji(QLatin1String(kod)); };
    const QByteArray r = prawa ? uzyt::Bity({bit("S_JB")}) : uzyt::Bity({});
    const QByteArray w = prawa ? uzyt::Bity({bit("S_JB"), bit("S_JBzs"), bit("S_JBtj")}) : uzyt::Bity({});
    zalogujZPrawami(*sesja, QStringLiteral("J%1").arg(++konta_), r, w);
  }
  int jednostka(const char* kod, const char* nazwa) {
    // The unit is seeded and committed at once, so the second connection can see it and the tests
    // can count or look it up.
    const int id = zasiew().jednostka({.kod = QString::fromUtf8(kod), .nazwa = QString::fromUtf8(nazwa)}).idJb();
    DB().commit();
    return id;
  }
  // Each group is valid over a wide date range with flow 'W' and type 1. A null name binds a null
  // QVariant, which gives a group without a name.
  void grupa(int id, const char* kod, const char* kod0, const char* nazwa) {
    sql(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, KOD_0, NAZWA, PRZEPLYW, TYP_GR, DATA_OD, DATA_DO) VALUES "
                       "(:ID, :K, :K0, :N, 'W', 1, '2001-01-01', '2080-12-31')"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("K"), QString::fromUtf8(kod)},
         {QStringLiteral("K0"), QString::fromUtf8(kod0)},
         {QStringLiteral("N"), nazwa ? QVariant(QString::fromUtf8(nazwa)) : QVariant()}});
  }
  void typJst(const char* typ) { sql(QStringLiteral("UPDATE PARAMS SET TYPJST = :T"), {{QStringLiteral("T"), QString::fromUtf8(typ)}}); }
  // Code -> name, TYP_PG of the unit's tasks, read by another workstation.
  std::map<QString, std::pair<QString, QString>> zadania(int idJB) {
    // Rows are keyed by KOD_Z, so two tasks with the same code would show as one entry. TYP_PG is
    // trimmed, so a blank padded value compares equal to an empty string.
    std::map<QString, std::pair<QString, QString>> out;
    db::Statement st(*drugie, QStringLiteral("SELECT KOD_Z, NAZWA, TYP_PG, GRUPA_WZP FROM KX_ZADANIA WHERE ID_JB = :JB"));
    st.setParam(QStringLiteral("JB"), idJB);
    st.execute();
    while (st.next()) out[st.value(0).toString()] = {st.value(1).toString(), st.value(2).toString().trimmed()};
    // Committing ends the second connection's read transaction, so the next read sees whatever the
    // window has committed since.
    drugie->commit();
    return out;
  }
  QString conf(const char* kod) {
    // A missing CONF row yields a null variant, which becomes an empty string.
    const QVariant v = drugie->value(QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = :K"), {{QStringLiteral("K"), QLatin1String(kod)}});
    drugie->commit();
    return v.toString();
  }
  int liczDrugim(const QString& s, const QVariantMap& p = {}) {
    // The count is read on the second connection and its transaction is then closed, so the result
    // shows only committed data. The same holds for the following call.
    const int n = drugie->value(s, p).toInt();
    drugie->commit();
    return n;
  }
  QStringList teksty() {
    QStringList t;
    // These are the texts of every message box shown since boxes was last cleared, in the order
    // they were shown.
    for (const auto& b : boxes.shown()) t << b.text;
    return t;
  }
  std::unique_ptr<kxtest::SesjaTestu> sesja;
  std::unique_ptr<db::Connection> drugie;
  int konta_ = 0;
  int ug = 0, sp = 0;
};

using ZadaniaJednostki = std::map<QString, std::pair<QString, QString>>;

}  // namespace

// ------------------------------------------------------------------ the generator

TEST_F(Jednostki, StandardTasksFollowTheKindOfLocalGovernmentAndASecondRunAddsNothing) {
  // Both suffixes start with a space because the expected task name is the group name followed
  // directly by the suffix.
  const QString g = QStringLiteral(" (część gminna)"), p = QStringLiteral(" (część powiatowa)");
  const QString n100 = QStringLiteral("Zadania bieżące gminy"), n200 = QStringLiteral("Zadania inwestycyjne");
  // Each case gives the kind of local government, the kinds of tasks to make and the exact tasks
  // expected. For kind M with "BM", two kinds times two parts (G and P) times two groups gives 8
  // tasks, such as SB_G100 named with the gmina suffix. Kind G has no parts, so "BM" gives 2×2=4
  // tasks with bare codes and names, and "M" alone gives 2.
  struct Przypadek {
    const char* typJst;
    const char* rodzaje;
    ZadaniaJednostki oczekiwane;
  } przypadki[] = {
      {"M",
       "BM",
       {{"SB_G100", {n100 + g, "G"}},
        {"SM_G100", {n100 + g, "G"}},
        {"SB_P100", {n100 + p, "P"}},
        {"SM_P100", {n100 + p, "P"}},
        {"SB_G200", {n200 + g, "G"}},
        {"SM_G200", {n200 + g, "G"}},
        {"SB_P200", {n200 + p, "P"}},
        {"SM_P200", {n200 + p, "P"}}}},
      {"G", "BM", {{"SB_100", {n100, ""}}, {"SM_100", {n100, ""}}, {"SB_200", {n200, ""}}, {"SM_200", {n200, ""}}}},
      {"G", "M", {{"SM_100", {n100, ""}}, {"SM_200", {n200, ""}}}},
  };
  TdtmSlwB& s = otworz();
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(std::string(c.typJst) + " " + c.rodzaje);
    // Every case starts with no tasks at all, so the count returned by the generator equals the
    // number of rows it added.
    sql(QStringLiteral("DELETE FROM KX_ZADANIA"));
    typJst(c.typJst);
    // "10" is a piece of "100, 200" but not one of its codes
    EXPECT_EQ(s.GenerujZadaniaStandardowe(ug, QStringLiteral("100, 200"), QStringLiteral("(część powiatowa)"),
                                          QStringLiteral("(część gminna)"), QLatin1String(c.rodzaje)),
              int(c.oczekiwane.size()));
    // The generator takes the codes, then the powiat suffix, then the gmina suffix, then the
    // kinds. The "G" tasks must therefore end in the gmina text and the "P" tasks in the powiat
    // text.
    EXPECT_EQ(zadania(ug), c.oczekiwane);
    // A second run with the same arguments adds nothing and returns 0. The number of stored tasks
    // stays the same.
    EXPECT_EQ(s.GenerujZadaniaStandardowe(ug, QStringLiteral("100, 200"), QStringLiteral("(część powiatowa)"),
                                          QStringLiteral("(część gminna)"), QLatin1String(c.rodzaje)),
              0);
    EXPECT_EQ(zadania(ug).size(), c.oczekiwane.size());
    // Only the unit passed to the generator gets tasks; the other unit has none.
    EXPECT_TRUE(zadania(sp).empty());
  }
  // the tasks are level-0 current expenditure of the group, valid from the budget year
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA WHERE KOD_Z = 'SM_100' AND GRUPA_WZP = 7100 "
                                      "AND RODZAJ = 'B' AND PRZEPLYW = 'W' AND TYP_RF = 'R' AND ZAD_LEVEL = 1 AND "
                                      "LEVEL_NO = 0 AND ID_ZHIST = 0 AND ID_UCHWALY = 0 AND DATA_OD = '2024-01-01' AND "
                                      "DATA_DO = '2080-12-31' AND DATAH_DO = '2080-12-31'")),
            1);
}

TEST_F(Jednostki, TheGroupCodesAreWholeBoundValues) {
  TdtmSlwB& s = otworz();
  typJst("G");
  // In these cases, "10" selects group 7010. Quotes and a trailing comma are tolerated, so two
  // codes still give two tasks. Text meant to widen an SQL condition matches nothing. "1" is a
  // prefix of other codes but is no code itself. Only kind "B" is asked for, so every code gets
  // just its SB_ task.
  struct Przypadek {
    const char* kody;
    QStringList oczekiwane;
  } przypadki[] = {
      {"10", {"SB_10"}},
      {"'100','200',", {"SB_100", "SB_200"}},
      {"100) OR (1=1", {}},
      {"1", {}},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.kody);
    sql(QStringLiteral("DELETE FROM KX_ZADANIA"));
    s.GenerujZadaniaStandardowe(ug, QString::fromUtf8(c.kody), {}, {}, QStringLiteral("B"));
    QStringList kody;
    for (const auto& [kod, reszta] : zadania(ug)) kody << kod;
    EXPECT_EQ(kody, c.oczekiwane);
  }
  // KodyZadStd splits the list at commas and drops the blanks around each code.
  EXPECT_EQ(TdtmSlwB::KodyZadStd(QStringLiteral("100, 200")), (QStringList{"100", "200"}));
}

TEST_F(Jednostki, AGenerationThatStopsAddsNoTaskAtAll) {
  grupa(7300, "300", "300", nullptr);  // a group without a name, after two named ones
  typJst("G");
  TdtmSlwB& s = otworz();
  // One Ok is queued for the single message shown before the generation stops.
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(s.GenerujZadaniaStandardowe(ug, QStringLiteral("100, 200, 300"), {}, {}, QStringLiteral("BM")), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Należy podać nazwę zadania!")});
  // Groups 100 and 200 come before the nameless 300 in the list, yet no task of theirs is stored,
  // so the whole generation is taken back.
  EXPECT_TRUE(zadania(ug).empty());
  // a failure in the database (a property code too long for its column) takes back the current
  // tasks made before it as well
  sql(QStringLiteral("UPDATE KX_S_GRUPYZ SET NAZWA = 'Trzysta' WHERE ID_GRZ = 7300"));
  sql(QStringLiteral("UPDATE CONF SET PARSTR = 'MAJATKOWE_ZADANIE_' WHERE KOD = 'pzM'"));
  EXPECT_ANY_THROW(s.GenerujZadaniaStandardowe(ug, QStringLiteral("100, 200, 300"), {}, {}, QStringLiteral("BM")));
  EXPECT_TRUE(zadania(ug).empty());
  // With kind B only, the overlong M property code is not used, and one task is stored for each of
  // the three groups, 300 now having a name.
  EXPECT_EQ(s.GenerujZadaniaStandardowe(ug, QStringLiteral("100, 200, 300"), {}, {}, QStringLiteral("B")), 3);
}

// ------------------------------------------------------------------ the window

TEST_F(Jednostki, TheBandChoosesTheWholeCodesAndSavesItsSettingsBound) {
  // The powiat suffix row is removed, so saving the settings must create it instead of only
  // updating it.
  sql(QStringLiteral("DELETE FROM CONF WHERE KOD = 'ZadS_P'"));
  typJst("M");
  otworz();
  TfrmWybJed okno(1);
  okno.show();
  QStringList wybrane;
  db::MemTable& m = okno.memZadS;
  for (int r = 0; r < m.rowCount(); ++r)
    if (m.valueAt(r, m.fieldByName(QStringLiteral("IsStd"))).toBool())
      wybrane << m.valueAt(r, m.fieldByName(QStringLiteral("KOD_Z"))).toString();
  // Of the three groups, only 100 and 200 are marked as standard; 10 is not.
  EXPECT_EQ(wybrane, (QStringList{"100", "200"}));
  EXPECT_FALSE(okno.gbUzupelnienie->isHidden());
  EXPECT_EQ(okno.edNazG->text(), QStringLiteral("(część gminna)"));
  // The powiat suffix box is empty because its CONF row was deleted above.
  EXPECT_EQ(okno.edNazP->text(), QString());

  // Unticking 200 and the current kind leaves code 100 and kind M to be saved.
  ASSERT_TRUE(m.locate(QStringLiteral("KOD_Z"), QStringLiteral("200")));
  m.edit();
  m.fieldByName(QStringLiteral("IsStd")).setValue(false);
  m.post();
  okno.cbBiezace->setChecked(false);
  okno.edNazP->setText(QStringLiteral("(część ' powiatowa)"));
  okno.btnSaveParClick();
  // The saved code list keeps a comma after each code, so a single code is stored as "100,".
  EXPECT_EQ(conf("ZadStd"), QStringLiteral("100,"));
  EXPECT_EQ(conf("ZStdT"), QStringLiteral("M"));
  // The apostrophe comes back unchanged, which shows the value was bound and not spliced into the
  // statement.
  EXPECT_EQ(conf("ZadS_P"), QStringLiteral("(część ' powiatowa)"));  // the missing row is there now
  EXPECT_EQ(conf("ZadS_G"), QStringLiteral("(część gminna)"));
}

TEST_F(Jednostki, GeneratingFromTheWindowNeedsAGroupAndAKind) {
  typJst("G");
  TdtmSlwB& s = otworz();
  TfrmWybJed okno(1);
  okno.show();
  // Making sp the current row of the module's units query decides which unit the window generates
  // for.
  ASSERT_TRUE(s.qryJB.locate(QStringLiteral("ID_JB"), sp));
  okno.cbBiezace->setChecked(false);
  okno.cbMajatkowe->setChecked(false);
  boxes.answer(MsgButton::Ok);
  okno.btnZadStdClick();
  // With both kinds unticked, the window shows this message, with its leading space, and adds
  // nothing.
  EXPECT_EQ(teksty(), QStringList{QStringLiteral(" Wybierz rodzaje zadań!")});
  EXPECT_TRUE(zadania(sp).empty());
  okno.cbMajatkowe->setChecked(true);
  okno.btnZadStdClick();
  EXPECT_EQ(zadania(sp).size(), 2u);  // SM_100, SM_200 for the current unit
  EXPECT_TRUE(zadania(ug).empty());
}

TEST_F(Jednostki, ThePickerGivesTheChosenUnitOrNothing) {
  struct Przypadek {
    const char* nazwa;
    int tryb;
    bool tak;
    int wynik;
  };
  // Mode 0 is the picker: a double click returns the current unit's key and cancelling returns 0.
  // Mode 1 is the dictionary, and closing it returns 0.
  const Przypadek przypadki[] = {
      {"picker, double click", 0, true, sp},
      {"picker, cancelled", 0, false, 0},
      {"dictionary, closed", 1, false, 0},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    bool widoczneTak = false, generowanie = false;
    QString tytul;
    // A zero-delay timer runs inside the modal loop that WybierzJednostke starts. It finds the
    // window as the active modal widget, reads what it shows, moves the shared module to sp and
    // ends the dialog the way the case says.
    QTimer::singleShot(0, [&] {
      auto* okno = dynamic_cast<TfrmWybJed*>(QApplication::activeModalWidget());
      if (!okno) {
        ADD_FAILURE() << "no window";
        return;
      }
      widoczneTak = okno->btnYes->isVisible();
      generowanie = okno->bandZadStd->isVisible();
      tytul = okno->windowTitle();
      dtmSlwB()->qryJB.locate(QStringLiteral("ID_JB"), sp);
      if (p.tak)
        okno->gridJBDblClick();
      else if (p.tryb == 0)
        okno->btnCancel->click();
      else
        okno->btnClose->click();
    });
    // The picker shows the Yes button and the picker title, while the dictionary shows the
    // standard-task band and its own title.
    EXPECT_EQ(fmWybJed::WybierzJednostke(p.tryb), p.wynik);
    EXPECT_EQ(widoczneTak, p.tryb == 0);
    EXPECT_EQ(generowanie, p.tryb == 1);
    EXPECT_EQ(tytul, p.tryb == 0 ? QStringLiteral("Wybierz jednostkę ...") : QStringLiteral("Słownik jednostek"));
    // After the window closes, no hold on the shared module remains.
    EXPECT_EQ(dtmSlwB(), nullptr);  // the hold was given back
  }
}

TEST_F(Jednostki, TheSearchBoxesFindByTheBeginningIgnoringCase) {
  TdtmSlwB& s = otworz();
  TfrmWybJed okno(0);
  okno.show();
  // The edit widget passed in decides what is searched: the name box searches names and the ID box
  // searches unit codes. Both match from the start of the value and ignore case, so "szkoła" finds
  // SP1 and "ug" finds UG.
  okno.edLocateNameChange(okno.edLocateName, QStringLiteral("szkoła"));
  EXPECT_EQ(s.qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger(), sp);
  okno.edLocateNameChange(okno.edLocateID, QStringLiteral("ug"));
  EXPECT_EQ(s.qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger(), ug);
  okno.edLocateNameChange(okno.edLocateName, QStringLiteral("podstawowa"));  // not a beginning
  // "podstawowa" is found only in the middle of a name, so the cursor stays on the unit found
  // last.
  EXPECT_EQ(s.qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger(), ug);
}

TEST_F(Jednostki, AssigningTerritorialCodesKeepsAFilledRegon) {
  // Territorial codes and a REGON are set in PARAMS, and sp gets a REGON of its own.
  sql(QStringLiteral("UPDATE PARAMS SET WK = '02', PK = '64', GK = '01', GT = '1', PT = '1', REGON = '931934644'"));
  sql(QStringLiteral("UPDATE KX_S_JB SET REGON = '111111111' WHERE ID_JB = :J"), {{QStringLiteral("J"), sp}});
  otworz();
  TfrmWybJed okno(1);
  okno.show();
  okno.edPrzypiszKodyClick();
  // Both units receive all five territorial codes.
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_S_JB WHERE WK = '02' AND PK = '64' AND GK = '01' AND "
                                      "GT = '1' AND PT = '1'")),
            2);
  // sp keeps the REGON it already had, while ug takes the one from PARAMS.
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_S_JB WHERE ID_JB = :J AND REGON = '111111111'"),
                       {{QStringLiteral("J"), sp}}),
            1);
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_S_JB WHERE ID_JB = :J AND REGON = '931934644'"),
                       {{QStringLiteral("J"), ug}}),
            1);
}

// ------------------------------------------------------------------ the hidden deletion

TEST_F(Jednostki, KasujRemovesTheUnitWithItsDataOrNothing) {
  typJst("G");
  TdtmSlwB& s = otworz();
  // Kind G with "BM" and group 100 gives sp two tasks, SB_100 and SM_100.
  s.GenerujZadaniaStandardowe(sp, QStringLiteral("100"), {}, {}, QStringLiteral("BM"));
  const int zad = liczDrugim(QStringLiteral("SELECT MIN(ID_ZADANIA) FROM KX_ZADANIA WHERE ID_JB = :J"), {{QStringLiteral("J"), sp}});
  sql(QStringLiteral("INSERT INTO KX_GRUPY_Z (ID_ZADANIA, ID_GRZ) VALUES (:Z, 7100)"), {{QStringLiteral("Z"), zad}});
  sql(QStringLiteral("INSERT INTO KX_ZADANIA_R (ID_ZADANIA, ROK) VALUES (:Z, '2024')"), {{QStringLiteral("Z"), zad}});
  auto ileDanych = [&] {
    const QVariantMap p{{QStringLiteral("J"), sp}};
    return liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA WHERE ID_JB = :J"), p) +
           liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_GRUPY_Z"), {}) +
           liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA_R"), {}) +
           liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_S_JB WHERE ID_JB = :J"), p);
  };
  // The expected total is 2 tasks, 1 group membership, 1 yearly row and the unit row itself, which
  // makes 5.
  ASSERT_EQ(ileDanych(), 5);

  TfrmWybJed okno(1);
  okno.show();
  // Three double clicks on the panel reveal the hidden delete button.
  for (int i = 0; i < 3; ++i) okno.Panel1DblClick();
  EXPECT_TRUE(okno.Button1->isVisible());
  ASSERT_TRUE(s.qryJB.locate(QStringLiteral("ID_JB"), sp));
  // the answer No keeps everything
  boxes.answer(MsgButton::No);
  okno.Button1Click();
  // Answering No hides the button again. The question names the unit by its code and name.
  EXPECT_FALSE(okno.Button1->isVisible());
  ASSERT_EQ(teksty(), QStringList{QStringLiteral(" Skasować SP1 (Szkoła Podstawowa nr 1)")});
  EXPECT_EQ(ileDanych(), 5);
  // a task held by another workstation stops the deletion, and nothing of it stays done
  drugie->execute(QStringLiteral("UPDATE KX_ZADANIA SET NAZWA = NAZWA WHERE ID_ZADANIA = :Z"), {{QStringLiteral("Z"), zad}});
  boxes.clear();
  boxes.answer(MsgButton::Yes);
  boxes.answer(MsgButton::Ok);
  okno.Button1Click();
  drugie->rollback();
  // Two boxes are shown, the Yes question and then the error, and every count is still 5. The
  // deletion is either done whole or not at all.
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(ileDanych(), 5);
  // Yes removes the unit with its tasks, their memberships and yearly descriptions
  boxes.clear();
  boxes.answer(MsgButton::Yes);
  // Once the row is free, Yes removes the unit, its two tasks, the membership and the yearly row.
  // The unit disappears from the module's query, and ug is left as it was.
  okno.Button1Click();
  EXPECT_EQ(ileDanych(), 0);
  EXPECT_FALSE(s.qryJB.locate(QStringLiteral("ID_JB"), sp));
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_S_JB WHERE ID_JB = :J"), {{QStringLiteral("J"), ug}}), 1);
}

TEST_F(Jednostki, WithoutTheRightsTheUnitsAreReadOnlyAndKasujNeverShows) {
  // This logs in a fresh account with no rights at all.
  zaloguj(false);
  otworz();
  TfrmWybJed okno(1);
  okno.show();
  EXPECT_FALSE(okno.edKOD_JB->isEnabled());
  EXPECT_FALSE(okno.edTYP_JB_T->isEnabled());
  EXPECT_FALSE(okno.pnlZadStd->isEnabled());
  EXPECT_FALSE(okno.edPrzypiszKody->isEnabled());
  // Even five double clicks do not reveal the delete button for a user without write rights.
  for (int i = 0; i < 5; ++i) okno.Panel1DblClick();
  EXPECT_FALSE(okno.Button1->isVisible());
  okno.Button1Click();  // even when called, nothing is asked or removed
  EXPECT_TRUE(boxes.shown().empty());
  // Both seeded units are still in the table.
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_S_JB")), 2);
}
