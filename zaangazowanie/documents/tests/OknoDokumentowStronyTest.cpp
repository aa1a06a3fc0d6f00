// The documents window's remaining page details over the demo documents of the register
// template: the refusal of an empty types dictionary, the decree's warning and error lists, the
// contract page's check boxes and memo panels, the task-group filter of the plan grid and the
// lookup hint list of the decree columns.
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLookupCombo.h"
#include "zaangazowanie/cpv/CPVdane.h"
#include "zaangazowanie/documents/FormDokumenty.h"
#include "zaangazowanie/shell/FmLikeData.h"

namespace {

using kxtest::DokumentyDbTest;

// Fixture for the window's pages. Before each test it calls prawa with the codes ZaDok, ZaDokDo
// and ZaDokSo, and it owns the data module, the window and the facade that zbuduj builds over
// them.
class StronyOkna : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    prawa(true, true, {QStringLiteral("ZaDok"), QStringLiteral("ZaDokDo"), QStringLiteral("ZaDokSo")});
  }
  void TearDown() override {
    // The facade is reset first, then the window, then the data module. The facade was built over
    // the window and the data module, and the window over the data module, so nothing outlives
    // what it refers to.
    fasada.reset();
    okno.reset();
    dane.reset();
    DokumentyDbTest::TearDown();
  }

  // The module as the entry builds it; shown (not modally) when asked.
  void zbuduj(bool pokaz = true) {
    // A rebuild tears the previous trio down in the same reverse order before the new data module
    // is made.
    fasada.reset();
    okno.reset();
    dane.reset();
    dane = std::make_unique<TDataDokumenty>(DB());
    // The window is built over the data module before the data module is given year 2024 and unit
    // 501. The facade comes next, set to year 2024 and month "00", and only then is page 0 opened
    // and the statuses set.
    okno = std::make_unique<TFormDokumenty>(*dane);
    dane->UstawRok(QStringLiteral("2024"));
    dane->UstawJednostke(501);
    fasada = std::make_unique<TDokumenty>(*okno, *dane, DB());
    fasada->UstawRok(QStringLiteral("2024"));
    fasada->UstawMiesiac(QStringLiteral("00"));
    dane->OtworzStrone(0);
    dane->UstawStatusy();
    // Passing false leaves the window hidden, so a test can open it through Pokaz itself.
    if (pokaz) okno->show();
  }
  // Makes the documents query's current row the document with this ID, failing the test with the
  // ID in the message when it is not in the list.
  void idzDo(int id) { ASSERT_TRUE(dane->QueryDok.locate(QStringLiteral("ID"), id)) << id; }

  std::unique_ptr<TDataDokumenty> dane;
  std::unique_ptr<TFormDokumenty> okno;
  std::unique_ptr<TDokumenty> fasada;
};

// ---------------------------------------------------------------- an empty types dictionary

TEST_F(StronyOkna, AnEmptyTypesDictionaryRefusesTheWindow) {
  // Decree lines, terms, documents and the tree rows are removed, so nothing is left over the
  // types dictionary that each case empties and reseeds.
  DB().execute(QStringLiteral("delete from FK_DEKRETACJA"));
  DB().execute(QStringLiteral("delete from FK_TERMINY"));
  DB().execute(QStringLiteral("delete from FK_DOKUMENTY"));
  DB().execute(QStringLiteral("delete from FK_S_DOK_TREE"));
  // A null typy seeds no row. Only a type other than the undetermined one lets the window open.
  struct Przypadek {
    const char* nazwa;
    const char* typy;  // the dictionary's rows seeded
    bool odmowa;
  } przypadki[] = {
      {"no type", nullptr, true},
      {"only the undetermined type",
       "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY) VALUES (21, 'NIEOKRESLONY', 'Nieokreślony', 1)", true},
      {"one real type", "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY) VALUES (22, 'UM', 'Umowa', 1)", false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    DB().execute(QStringLiteral("delete from FK_S_DOKUMENTY"));
    if (p.typy) DB().execute(QString::fromUtf8(p.typy));
    // Built hidden so that Pokaz is what opens it. The box log is cleared and Ok queued for the
    // refusal box.
    zbuduj(false);
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    // a window that does open is closed at once
    if (!p.odmowa) QTimer::singleShot(0, okno.get(), [this] { okno->done(1); });
    const int wynik = okno->Pokaz();
    if (p.odmowa) {
      // A refusal returns 3, leaves the window hidden and shows exactly one box with the message
      // below.
      EXPECT_EQ(wynik, 3);
      EXPECT_FALSE(okno->isVisible());
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text,
                QStringLiteral("Słownik dokumentów jest pusty!\r\nPrzed rozpoczęciem edycji dokumentów należy dodać "
                               "przynajmniej jeden typ dokumentu.\r\n\r\nOkno edycji dokumentów nie zostanie otwarte!"));
      // asked again, the window answers the same without a second box
      EXPECT_EQ(okno->Pokaz(), 3);
      EXPECT_EQ(boxes.shown().size(), 1u);
    } else {
      EXPECT_EQ(wynik, 1);
      EXPECT_TRUE(boxes.shown().empty());
    }
  }
}

// ---------------------------------------------------------------- the documents lookup list

TEST_F(StronyOkna, TheDocumentsLookupHoldsTheCurrentUnitsDocumentsOfTheYear) {
  // Dated 2023-12-31, this document lies outside year 2024 and must not reach the lookup.
  dokument({.id = 1021, .data = QStringLiteral("2023-12-31")});  // another year
  zbuduj(false);
  // 1006 is of unit 502
  ASSERT_EQ(dane->QueryJB.fieldByName(QStringLiteral("ID_JB")).asInteger(), 501);
  QList<int> w;
  for (dane->QueryDokLookup.first(); !dane->QueryDokLookup.eof(); dane->QueryDokLookup.next())
    w << dane->QueryDokLookup.fieldByName(QStringLiteral("ID")).asInteger();
  // Sorted because only the set of IDs is checked, not the lookup's order.
  std::sort(w.begin(), w.end());
  EXPECT_EQ(w, (QList<int>{1001, 1002, 1003, 1004, 1005}));
}

// ---------------------------------------------------------------- the contract page

TEST_F(StronyOkna, EveryCheckBoxOfTheDetailsStoresOneAndZero) {
  // Type 12 gets the contract code UM. Every box below is then expected to be enabled on document
  // 1003.
  DB().execute(QStringLiteral("update FK_S_DOKUMENTY set KOD_UMOWY_CRU = 'UM' where ID = 12"));
  // Each name is both a column of FK_DOKUMENTY and, after the prefix "Pole", the object name of
  // its check box.
  const char* const pola[] = {"KONTRAHENT_NIEJAWNY",         "OPIS_NIEJAWNY",  "UMOWA_NIEJAWNA_CRU",
                              "WSPOLFINANSOWANIE_UE",        "KWOTY_CRU_NIEJAWNE", "PRZEDMIOT_UMOWY_CRU_NIEJAWNY",
                              "WSPOLFINANSOWANIE_CRU_NIEJAWNE"};
  zbuduj();
  idzDo(1003);  // in an open month
  okno->WybierzZakladke(TFormDokumenty::Informacje);
  for (const char* pole : pola) {
    SCOPED_TRACE(pole);
    auto* c = okno->findChild<QCheckBox*>(QStringLiteral("Pole") + QLatin1String(pole));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->isEnabled());
    // The first click must store "1" and check the box, and the second must store "0". So each box
    // starts unchecked, and ZapiszDokument writes the change each time.
    for (const char* oczekiwane : {"1", "0"}) {
      c->click();
      okno->ZapiszDokument();
      EXPECT_EQ(DB().value(QStringLiteral("select %1 from FK_DOKUMENTY where ID = 1003").arg(QLatin1String(pole)))
                    .toString()
                    .trimmed(),
                QLatin1String(oczekiwane));
      EXPECT_EQ(c->isChecked(), *oczekiwane == '1');
    }
  }
  // a header that may not change leaves the boxes and memos untouchable
  okno->UstawTylkoDoOdczytu(true, false);
  for (const char* pole : pola)
    EXPECT_FALSE(okno->findChild<QCheckBox*>(QStringLiteral("Pole") + QLatin1String(pole))->isEnabled()) << pole;
  // The three contract memos and the description memo "Opis" all become read-only with the boxes.
  for (const char* pole : {"PRZEDMIOT_UMOWY_CRU", "WSPOLFINANSOWANIE_CRU", "ZMIANA_UMOWY_CRU"})
    EXPECT_TRUE(okno->findChild<QPlainTextEdit*>(QStringLiteral("Pole") + QLatin1String(pole))->isReadOnly()) << pole;
  EXPECT_TRUE(okno->findChild<QPlainTextEdit*>(QStringLiteral("Opis"))->isReadOnly());
}

TEST_F(StronyOkna, TheContractMemosAreSavedAndTheSubjectAndChangeTakeAThirdEach) {
  DB().execute(QStringLiteral("update FK_S_DOKUMENTY set KOD_UMOWY_CRU = 'UM' where ID = 12"));
  zbuduj();
  idzDo(1003);  // in an open month
  okno->WybierzZakladke(TFormDokumenty::Informacje);
  // Tab 1 of the field tabs is the contract page. The stack index proves the switch was accepted,
  // whereas a type without a contract code stays on page 0.
  okno->TabBarPola->setCurrentIndex(1);
  ASSERT_EQ(okno->StronyPol->currentIndex(), 1);
  auto* memo = okno->findChild<QPlainTextEdit*>(QStringLiteral("PolePRZEDMIOT_UMOWY_CRU"));
  ASSERT_NE(memo, nullptr);
  memo->setFocus();
  memo->setPlainText(QStringLiteral("Remont drogi gminnej"));
  // The memo's text reaches PRZEDMIOT_UMOWY_CRU of document 1003 through the save.
  okno->ZapiszDokument();
  EXPECT_EQ(DB().value(QStringLiteral("select PRZEDMIOT_UMOWY_CRU from FK_DOKUMENTY where ID = 1003")).toString(),
            QStringLiteral("Remont drogi gminnej"));
  // Two window heights show that the split follows the size. Each panel is a third of StronaCRU's
  // content height, rounded, so a content height of 800 gives qRound(266.67) = 267.
  for (const QSize rozmiar : {QSize(1000, 900), QSize(1000, 1300)}) {
    okno->resize(rozmiar);
    // Events are processed so the layout applies the resize before any height is read.
    QApplication::processEvents();
    const int trzecia = qRound(okno->StronaCRU->contentsRect().height() / 3.0);
    for (const char* panel : {"PanelPrzedmiotCRU", "PanelZmianaCRU"})
      EXPECT_EQ(okno->StronaCRU->findChild<QWidget*>(QLatin1String(panel))->height(), trzecia) << panel;
  }
}

// ---------------------------------------------------------------- editors of the type's fields

TEST_F(StronyOkna, EachTypeFieldGetsTheEditorOfItsKindBoundToTheFieldRecord) {
  zbuduj();
  idzDo(1003);  // in an open month
  // The type fields start empty. The five cases are added at positions 1 to 5 in their order, with
  // strings 40 long and other kinds of length 0.
  dane->WyczyscPola();
  const QStringList rodzaje = {QStringLiteral("roboty"), QStringLiteral("dostawy")};
  struct Przypadek {
    const char* pole;
    db::FieldType typ;
    bool lista;
    const char* edytor;  // object name prefix, or none
  } przypadki[] = {
      {"NR_ZLECENIA", db::FieldType::String, false, "EditPole"},
      {"ILOSC", db::FieldType::Integer, false, "EditPole"},
      {"ODBIOR", db::FieldType::DateTime, false, "DatePole"},
      {"RODZAJ", db::FieldType::String, true, "ComboPole"},
      {"STAWKA", db::FieldType::Float, false, nullptr},
  };
  qint64 pozycja = 1;
  for (const Przypadek& p : przypadki)
    dane->DodajPole(QLatin1String(p.pole), p.typ, p.typ == db::FieldType::String ? 40 : 0, pozycja++);
  // The fields are loaded into MemPola before the editors are made, because each editor is bound
  // to a MemPola field.
  dane->WczytajPola();
  // Editors left from earlier are removed, so only the editors of these five fields are found.
  okno->UsunEdytoryPol();
  for (const Przypadek& p : przypadki)
    okno->DodajEdytorPola(dane->MemPola.fieldByName(QLatin1String(p.pole)), p.lista ? &rodzaje : nullptr);
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.pole);
    auto* panel = okno->FlowPanelPola->findChild<QWidget*>(QStringLiteral("PanelPole") + QLatin1String(p.pole));
    ASSERT_NE(panel, nullptr);
    // Every panel is 260×29, and its label is the field name followed by a colon.
    EXPECT_EQ(panel->size(), QSize(260, 29));
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("LabelPole") + QLatin1String(p.pole))->text(),
              QLatin1String(p.pole) + QLatin1Char(':'));
    // Editors are found by name prefix. The Float field STAWKA gets only its panel and label, with
    // no editor.
    const auto edytory = panel->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^(Edit|Date|Combo)Pole")));
    if (!p.edytor) {
      EXPECT_TRUE(edytory.isEmpty());
      continue;
    }
    ASSERT_EQ(edytory.size(), 1);
    EXPECT_EQ(edytory[0]->objectName(), QLatin1String(p.edytor) + QLatin1String(p.pole));
  }
  // what is typed or chosen goes into the field record
  auto* numer = okno->FlowPanelPola->findChild<QLineEdit*>(QStringLiteral("EditPoleNR_ZLECENIA"));
  numer->setFocus();
  // The text is sent as key presses to the focused line edit, so it goes through the editor's own
  // path into the record. Posting MemPola then commits it.
  for (const QChar z : QStringLiteral("Z/7")) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(z));
    QApplication::sendEvent(numer, &k);
  }
  dane->MemPola.post();
  EXPECT_EQ(dane->MemPola.fieldByName(QStringLiteral("NR_ZLECENIA")).asString(), QStringLiteral("Z/7"));
  auto* rodzaj = okno->FlowPanelPola->findChild<QComboBox*>(QStringLiteral("ComboPoleRODZAJ"));
  EXPECT_EQ(rodzaj->count(), 2);
  rodzaj->setCurrentIndex(1);
  // setCurrentIndex alone does not emit activated, so the signal is emitted by hand. The record
  // takes the chosen kind on activated, giving "dostawy" for index 1.
  emit rodzaj->activated(1);
  EXPECT_EQ(dane->MemPola.fieldByName(QStringLiteral("RODZAJ")).asString(), QStringLiteral("dostawy"));
  // The date editor shows "brak" when it holds its special value.
  EXPECT_EQ(okno->FlowPanelPola->findChild<QDateEdit*>(QStringLiteral("DatePoleODBIOR"))->specialValueText(),
            QStringLiteral("brak"));
  // the editors go with the type
  okno->UsunEdytoryPol();
  // After removal, FlowPanelPola has no direct child widget left.
  EXPECT_TRUE(okno->FlowPanelPola->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
}

// ---------------------------------------------------------------- the plan grid's task filter

TEST_F(StronyOkna, TheTaskFilterMenuOffersTheGroupsAndFiltersThePlan) {
  // The groups table is emptied and two groups are seeded, 9001 and 9002, both valid from 2011 to
  // 2080. :K fills both KOD and KOD_0.
  DB().execute(QStringLiteral("delete from KX_S_GRUPYZ"));
  for (const auto& [id, kod, nazwa] : {std::tuple{9001, "ZW", "Zadania własne"}, {9002, "ZZ", "Zadania zlecone"}})
    DB().execute(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, KOD_0, NAZWA, DATA_OD, DATA_DO, PRZEPLYW, TYP_GR) "
                                "VALUES (:ID, :K, :K, :N, '2011-01-01', '2080-12-31', 'W', 2)"),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("K"), QString::fromUtf8(kod)},
                  {QStringLiteral("N"), QString::fromUtf8(nazwa)}});
  zbuduj();
  idzDo(1002);
  okno->WybierzZakladke(TFormDokumenty::Dekretacja);
  QStringList podpisy, zaznaczone;
  QList<QVariant> znaczniki;
  // Only checkable actions are collected. Any other action in the menu is skipped.
  for (QAction* a : okno->PopupZadFilter->actions()) {
    if (!a->isCheckable()) continue;
    podpisy << a->text();
    znaczniki << a->data();
    if (a->isChecked()) zaznaczone << a->text();
  }
  EXPECT_EQ(podpisy, (QStringList{QStringLiteral("Całość"), QStringLiteral("Gmina"), QStringLiteral("Powiat"),
                                  QStringLiteral("Wszystkie"), QStringLiteral("Zadania własne"),
                                  QStringLiteral("Zadania zlecone")}));
  // The first three captions are the parts (Całość, Gmina, Powiat). From index 3 come Wszystkie
  // with data 0, then the groups with their IDs.
  EXPECT_EQ(znaczniki.mid(3), (QList<QVariant>{0, 9001, 9002}));
  // By default the whole (Całość) and all groups (Wszystkie) are the checked entries.
  EXPECT_EQ(zaznaczone, (QStringList{QStringLiteral("Całość"), QStringLiteral("Wszystkie")}));

  // the plan's lines have no task the filter could match: any part or group hides them
  const auto pozycja = [&](const QString& podpis) {
    for (QAction* a : okno->PopupZadFilter->actions())
      if (a->text() == podpis) return a;
    return static_cast<QAction*>(nullptr);
  };
  // The plan row count with the default filter. Every case then expects either none or this many.
  const int wszystkie = dane->Wyzej().recordCount();
  ASSERT_GT(wszystkie, 0);
  struct Przypadek {
    const char* klikniety;
    int wiersze;
  } przypadki[] = {{"Gmina", 0}, {"Całość", wszystkie}, {"Zadania zlecone", 0}, {"Wszystkie", wszystkie}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.klikniety);
    QAction* a = pozycja(QString::fromUtf8(p.klikniety));
    ASSERT_NE(a, nullptr);
    a->trigger();
    EXPECT_TRUE(a->isChecked());
    EXPECT_EQ(dane->Wyzej().recordCount(), p.wiersze);
  }
}

// ---------------------------------------------------------------- the decree's lookup hint list

class PodobneDekretacji : public StronyOkna {
 protected:
  void SetUp() override {
    StronyOkna::SetUp();
    // Sections 600, 801 and 803 are in force, 802 ended in 2010, and there are chapters 60014
    // under 600 and 80101 under 801.
    for (const char* s :
         {"INSERT INTO S_DZIAL (DZIAL, NAZWA, DPOCZ, DKON) VALUES ('600', 'Transport', '2000-01-01', '2099-12-31')",
          "INSERT INTO S_DZIAL (DZIAL, NAZWA, DPOCZ, DKON) VALUES ('801', 'Oświata', '2000-01-01', '2099-12-31')",
          "INSERT INTO S_DZIAL (DZIAL, NAZWA, DPOCZ, DKON) VALUES ('803', 'Szkolnictwo wyższe', '2000-01-01', '2099-12-31')",
          // a section no longer in force on the document's date
          "INSERT INTO S_DZIAL (DZIAL, NAZWA, DPOCZ, DKON) VALUES ('802', 'Dawny', '2000-01-01', '2010-12-31')",
          "INSERT INTO S_ROZDZ (DZIAL, ROZDZIAL, NAZWA, DPOCZ, DKON) VALUES ('600', '60014', 'Drogi', '2000-01-01', "
          "'2099-12-31')",
          "INSERT INTO S_ROZDZ (DZIAL, ROZDZIAL, NAZWA, DPOCZ, DKON) VALUES ('801', '80101', 'Szkoły', '2000-01-01', "
          "'2099-12-31')"})
      DB().execute(QString::fromUtf8(s));
    zbuduj();
    idzDo(1002);
    okno->WybierzZakladke(TFormDokumenty::Dekretacja);
    // The decree lines of 1002 must not be empty, so row 0 exists for wejdz.
    ASSERT_FALSE(dane->QueryDekretacja.isEmpty());
  }
  void TearDown() override {
    // The hint list is closed before the window and the data module go.
    FmLikeData::ZamknijPodobne();
    StronyOkna::TearDown();
  }
  void wejdz(int kolumna) {
    // Makes row 0 of the column the grid's current cell. Processing events lets the window's
    // handling of the entered column run.
    okno->GridDekretacja->setCurrentIndex(okno->GridDekretacja->model()->index(0, kolumna));
    QApplication::processEvents();
  }
  // The values the open list shows for the typed text.
  QStringList podobne(const QString& tekst) {
    // Filters the open list by the text and returns column 0 of every row, trimmed. With no open
    // list the result is empty.
    FmLikeData::FiltrujPodobne(tekst);
    QStringList w;
    TFormLikeData* l = FmLikeData::Podobne();
    if (!l) return w;
    for (int r = 0; r < l->GridLikeData->model()->rowCount(); ++r)
      w << l->GridLikeData->model()->index(r, 0).data().toString().trimmed();
    return w;
  }
};

TEST_F(PodobneDekretacji, EachClassificationColumnListsItsDictionaryOfTheDocumentsDate) {
  struct Przypadek {
    int kolumna;
    const char* tekst;
    QStringList wartosci;  // none: no list
  } przypadki[] = {
      {0, "80", {QStringLiteral("801"), QStringLiteral("803")}},
      {1, "60", {QStringLiteral("60014")}},  // the chapters of the line's section 600 only
      {1, "80", {}},
      {4, "", {}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.kolumna);
    // The column is entered from another one, 0 for column 1 and 1 otherwise, so every case is a
    // fresh entry.
    wejdz(p.kolumna == 1 ? 0 : 1);  // from another column
    wejdz(p.kolumna);
    // Columns past 3 open no list at all.
    if (p.kolumna > 3) {
      EXPECT_EQ(FmLikeData::Podobne(), nullptr);
      continue;
    }
    ASSERT_NE(FmLikeData::Podobne(), nullptr);
    EXPECT_EQ(podobne(QString::fromUtf8(p.tekst)), p.wartosci);
  }
  // a picked value goes into the line
  wejdz(1);
  wejdz(0);
  ASSERT_EQ(podobne(QStringLiteral("801")), QStringList{QStringLiteral("801")});
  // Clicking the only row of the filter "801" writes DZIAL into the current line. The cancel
  // afterwards drops that unposted edit.
  FmLikeData::Podobne()->GridLikeDataCellClick(0, 0);
  EXPECT_EQ(dane->QueryDekretacja.fieldByName(QStringLiteral("DZIAL")).asString().trimmed(), QStringLiteral("801"));
  dane->QueryDekretacja.cancel();
}

TEST_F(PodobneDekretacji, ColumnsPastTheAmountAreNeverEnteredAndLockedColumnsListNothing) {
  // Asking for column 7 leaves the current cell in column 5.
  wejdz(7);
  EXPECT_EQ(okno->GridDekretacja->currentIndex().column(), 5);
  // the classification locked on the current year
  ustawienia->BlokadaPodzialki = true;
  okno->WybierzZakladke(TFormDokumenty::Dokumenty);
  okno->WybierzZakladke(TFormDokumenty::Dekretacja);
  wejdz(1);
  wejdz(0);
  EXPECT_EQ(FmLikeData::Podobne(), nullptr);
}

// ---------------------------------------------------------------- tender mode and decision maker

TEST_F(StronyOkna, TenderModeAndDecisionMakerFollowTheProcurementTabAndDeleteEmptiesThem) {
  // Three modes are seeded, with 33 out of force by its end date, plus decision maker 41. Document
  // 1003 is set to mode 32 and maker 41.
  for (const char* s :
       {"INSERT INTO FK_S_TRYBPRZETARG (ID, KOD, NAZWA, DATA_POCZ, DATA_KONC) VALUES (31, 'PN', 'Przetarg "
        "nieograniczony', '2000-01-01', '2099-12-31')",
        "INSERT INTO FK_S_TRYBPRZETARG (ID, KOD, NAZWA, DATA_POCZ, DATA_KONC) VALUES (32, 'ZW', 'Zamówienie z wolnej "
        "ręki', '2000-01-01', '2099-12-31')",
        // a mode no longer in force on the document's date
        "INSERT INTO FK_S_TRYBPRZETARG (ID, KOD, NAZWA, DATA_POCZ, DATA_KONC) VALUES (33, 'ST', 'Stary', '2000-01-01', "
        "'2010-12-31')",
        "INSERT INTO KX_DECYDENCI (ID_DECYD, KOD, SKROT) VALUES (41, 'W', 'Wójt')",
        "UPDATE FK_DOKUMENTY SET ID_TRYBPRZETARG = 32, ID_DECYD = 41 WHERE ID = 1003"})
    DB().execute(QString::fromUtf8(s));
  // Only the code ZaDok is granted for this test.
  prawa(true, true, {QStringLiteral("ZaDok")});
  struct Przypadek {
    const char* czyCpv;  // of the document's type
    bool dostep;
  } przypadki[] = {{"N", false}, {"T", true}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.czyCpv);
    // Types 11 and 12 get CZY_CPV. "N" must disable the mode combo, the decision maker combo and
    // the label, and "T" must enable them.
    DB().execute(QStringLiteral("update FK_S_DOKUMENTY set CZY_CPV = :C where ID in (11, 12)"),
                 {{QStringLiteral("C"), QString::fromLatin1(p.czyCpv)}});
    zbuduj();
    // The CPV data is local to each pass, so the window is given null at the end of the pass
    // before the object is destroyed.
    TCPVdane cpv(DB());
    cpv.UstawZrodloDokumentow(&dane->QueryDok);
    okno->UstawCPVdane(&cpv);
    idzDo(1003);  // in an open month
    okno->WybierzZakladke(TFormDokumenty::Informacje);
    EXPECT_EQ(okno->TrybZamowienia->isEnabled(), p.dostep);
    EXPECT_EQ(okno->Decydent->isEnabled(), p.dostep);
    EXPECT_EQ(okno->LabelTrybZamowienia->isEnabled(), p.dostep);
    QStringList tryby;
    for (int i = 0; i < okno->TrybZamowienia->count(); ++i) tryby << okno->TrybZamowienia->itemText(i);
    // Whether enabled or not, the combos list only modes in force on the date and show the stored
    // mode 32 and maker 41.
    EXPECT_TRUE(tryby.contains(QStringLiteral("Zamówienie z wolnej ręki"))) << tryby.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(tryby.contains(QStringLiteral("Stary")));
    EXPECT_EQ(okno->TrybZamowienia->currentText(), QStringLiteral("Zamówienie z wolnej ręki"));
    EXPECT_EQ(okno->Decydent->currentText(), QStringLiteral("Wójt"));
    if (p.dostep) {
      // Delete in the mode combo empties it. Saving then writes NULL to ID_TRYBPRZETARG and leaves
      // ID_DECYD at 41.
      QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QApplication::sendEvent(okno->TrybZamowienia, &del);
      okno->ZapiszDokument();
      EXPECT_TRUE(DB().value(QStringLiteral("select ID_TRYBPRZETARG from FK_DOKUMENTY where ID = 1003")).isNull());
      EXPECT_EQ(DB().value(QStringLiteral("select ID_DECYD from FK_DOKUMENTY where ID = 1003")).toInt(), 41);
    }
    okno->WybierzZakladke(TFormDokumenty::Dokumenty);
    okno->UstawCPVdane(nullptr);
  }
}

}  // namespace
