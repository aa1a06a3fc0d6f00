// The documents window over the demo documents of the register template: the states of its
// commands and tabs, and what its commands write.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include "DokumentyPomoc.h"
#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/documents/FormDokumenty.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/testing/PrawaRejestruPomoc.h"

namespace {

using kxtest::DokumentyDbTest;

// All the rights codes the fixture grants by default. Tests narrow them with prawa or
// prawaPoziomami.
const QStringList kWszystkiePrawa = {
    QStringLiteral("ZaDok"),    QStringLiteral("ZaDokDo"),  QStringLiteral("ZaDokAn"),  QStringLiteral("ZaDokUn"),
    QStringLiteral("ZaRapt"),   QStringLiteral("ZaGenPd"),  QStringLiteral("ZaDokSo"),  QStringLiteral("ZaDokSza"),
    QStringLiteral("ZaDokSzm"), QStringLiteral("ZaDokSwn"), QStringLiteral("ZaDokSpo"), QStringLiteral("ZaDokSod"),
    QStringLiteral("ZaDokSar"), QStringLiteral("ZaDokSkr")};

// Fixture for the window's commands and tabs. otworz builds the data module, the window and the
// facade as the entry does, for a chosen unit and history mode.
class OknoDokumentow : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    prawa(true, true, kWszystkiePrawa);
  }
  void TearDown() override {
    // Reset in reverse order of construction, because the facade refers to the window and the data
    // module, and the window refers to the data module.
    fasada.reset();
    okno.reset();
    dane.reset();
    DokumentyDbTest::TearDown();
  }

  // The module as the entry builds it, the window shown (not modally).
  void otworz(int jb = 501, int tryb = 0) {
    fasada.reset();
    okno.reset();
    dane.reset();
    dane = std::make_unique<TDataDokumenty>(DB());
    okno = std::make_unique<TFormDokumenty>(*dane);
    dane->UstawRok(QStringLiteral("2024"));
    dane->UstawJednostke(jb);
    // The history mode is set on the window before the facade is built over it.
    okno->UstawTrybHistorii(tryb);
    fasada = std::make_unique<TDokumenty>(*okno, *dane, DB());
    fasada->UstawRok(QStringLiteral("2024"));
    fasada->UstawMiesiac(QStringLiteral("00"));
    dane->OtworzStrone(0);
    dane->UstawStatusy();
    okno->show();
  }
  void idzDo(int id) { ASSERT_TRUE(dane->QueryDok.locate(QStringLiteral("ID"), id)) << id; }
  // Runs the SQL and returns its first value as an integer, for example a count.
  int liczba(const QString& sql) { return DB().value(sql).toInt(); }
  // Rights by level: the codes with read only (level 3) and with read and write.
  void prawaPoziomami(const QStringList& odczyt, const QStringList& zapis) {
    // Two 40-byte rights strings start filled with the empty rights character. Every listed code
    // sets its bit in the read string, and only the codes in zapis set it in the write string as
    // well.
    QByteArray r(40, dmUzytkownicy::PustyZnakPraw), w = r;
    for (const QString& k : odczyt + zapis) {
      const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaKodu(k);
      // A code missing from the rights catalogue fails the test.
      ASSERT_NE(p, nullptr) << k.toStdString();
      dmUzytkownicy::UstawBitDopelniony(r, p->BIT_POZ, true);
      if (zapis.contains(k)) dmUzytkownicy::UstawBitDopelniony(w, p->BIT_POZ, true);
    }
    // The rights are stored for the test user, then the logged-in user's rights are reopened, so
    // windows built afterwards see them.
    kxtest::UstawPrawaRejestru(DB(), idUzytkownika, r, w);
    dmUprawnienia::OtworzPrawaZalogowanego(idUzytkownika);
  }
  // Looks up a grid column by its field name.
  gui::GridColumn kolumna(gui::DbGrid* g, const char* pole) { return g->columns().at(g->columnOf(QLatin1String(pole))); }

  std::unique_ptr<TDataDokumenty> dane;
  std::unique_ptr<TFormDokumenty> okno;
  std::unique_ptr<TDokumenty> fasada;
};

// ---------------------------------------------------------------- the list and its commands

TEST_F(OknoDokumentow, AnEmptyListOffersNoDocumentCommand) {
  // the unit's documents move to another unit
  DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_JB = 502 where ID_JB = 501"));
  // With all of unit 501's documents moved to 502, the list is empty. Every document button and
  // every navigator button is off, and only New stays on.
  otworz();
  ASSERT_TRUE(dane->QueryDok.isEmpty());
  okno->ResetujOperacjeStatusu();
  for (QPushButton* b : {okno->ButtonEdycja, okno->ButtonEdytuj, okno->ButtonOpis, okno->ButtonCheckWPF,
                         okno->ButtonKontrahent, okno->ButtonStatusy, okno->ButtonUsun, okno->ButtonAneks})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  for (QPushButton* b : okno->NawigatorDokumentu) EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(okno->ButtonNowy->isEnabled());
}

TEST_F(OknoDokumentow, AnnexesLockTheNumberAndAClosedMergingContractLocksTheHeader) {
  // 1002 merged into 1007, a merging contract of its own that is closed (status 2)
  dokument({.id = 1007, .status = 2});
  dokument({.id = 1008});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_SCALENIA_CRU = 1007 where ID in (1007, 1008)"));
  struct Przypadek {
    int id;
    bool numer, data, kontrahent, blokada;  // read-only number, read-only date, picker on, lock text
  } przypadki[] = {
      {1002, false, false, true, false},  // a plain first version
      {1001, true, false, true, false},   // has an annex: the number stays, the date may change
      {1008, true, true, false, true},    // merged into a closed contract
  };
  otworz();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.id);
    idzDo(p.id);
    // A locked number shows in the lower number editor and in the list's NUMER column alike.
    EXPECT_EQ(okno->DolnyNumer->isReadOnly(), p.numer);
    EXPECT_EQ(kolumna(okno->GridDok, "NUMER").readOnly, p.numer);
    EXPECT_EQ(okno->DolnyData->isReadOnly(), p.data);
    EXPECT_EQ(okno->ButtonKontrahent->isEnabled(), p.kontrahent);
    EXPECT_EQ(!okno->BlokadaPolaStale->isHidden(), p.blokada);
    EXPECT_EQ(!okno->BlokadaCRU->isHidden(), p.blokada);
    // The lock texts show exactly when the fixed-fields panel is disabled.
    EXPECT_EQ(okno->PanelPolaStale->isEnabled(), !p.blokada);
  }
}

TEST_F(OknoDokumentow, InsertInTheListWithoutTheNewDocumentRightAddsNothing) {
  // With only ZaDok and ZaDokUn, New is off. Insert on the list grid must add no row, start no
  // edit, write nothing and show no box.
  prawa(true, true, {QStringLiteral("ZaDok"), QStringLiteral("ZaDokUn")});
  otworz();
  ASSERT_FALSE(okno->ButtonNowy->isEnabled());
  const int przed = liczba(QStringLiteral("select count(*) from FK_DOKUMENTY"));
  const int wiersze = dane->QueryDok.recordCount();
  QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
  QApplication::sendEvent(okno->GridDok, &insert);
  EXPECT_EQ(dane->QueryDok.recordCount(), wiersze);
  EXPECT_FALSE(dane->QueryDok.isEditing());
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_DOKUMENTY")), przed);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(OknoDokumentow, DeletingAsksAsTheDocumentDeserves) {
  dokument({.id = 1010});
  // 1010 and 1002 both merge into 1010, so 1010 merges another document.
  DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_SCALENIA_CRU = 1010 where ID in (1010, 1002)"));
  struct Przypadek {
    int id;
    const char* tytul;   // the one box shown
    bool uwaga;          // the question carries the warning on sub-documents
  } przypadki[] = {
      {1010, " OSTRZEŻENIE ", false},                // merges another document: only the warning
      {1004, "Potwierdzenie usunięcia", true},       // an annex of a document with a sub-document
      {1001, "Potwierdzenie usunięcia", false},      // the first version never warns
      {1003, "Potwierdzenie usunięcia", false},      // a first version without sub-documents
  };
  otworz();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.id);
    boxes.clear();
    idzDo(p.id);
    // The warning is answered Ok and the questions No, so no case deletes anything and each
    // document's count stays 1.
    if (QString::fromUtf8(p.tytul) != QStringLiteral(" OSTRZEŻENIE ")) boxes.answer(gui::MsgButton::No);
    else boxes.answer(gui::MsgButton::Ok);
    okno->UsunDokument();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title.trimmed(), QString::fromUtf8(p.tytul).trimmed());
    // The text about later versions appears only for the annex 1004.
    EXPECT_EQ(boxes.shown()[0].text.contains(QStringLiteral("Uwaga! Usunięcie kolejnej wersji")), p.uwaga);
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_DOKUMENTY where ID = %1").arg(p.id)), 1);
  }
}

TEST_F(OknoDokumentow, OnlyTheSortableHeadersChangeTheSort) {
  struct Przypadek {
    const char* naglowek;
    const char* sortowanie;
  } przypadki[] = {
      {"Wersja", "Numer"}, {"Status", "Numer"},         {"Kwota", "Kwota"},
      {"Status", "Kwota"}, {"Nadrzędny", "Nadrzedny"}, {"Przepisz", "Nadrzedny"},
  };
  otworz();
  EXPECT_EQ(okno->KolumnaSortowania(), QStringLiteral("Numer"));
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.naglowek);
    QPushButton* h = nullptr;
    // Headers are matched by their "podpis" property rather than their text.
    for (QPushButton* b : okno->NaglowkiListy)
      if (b->property("podpis").toString() == QString::fromUtf8(p.naglowek)) h = b;
    ASSERT_NE(h, nullptr);
    h->click();
    EXPECT_EQ(okno->KolumnaSortowania(), QString::fromUtf8(p.sortowanie));
  }
  // the list follows: by amount the 100 comes before the 885
  okno->KliknietoNaglowek(QStringLiteral("Kwota"));
  // The list's SQL must then order by KWOTA.
  EXPECT_TRUE(dane->TekstListy().contains(QStringLiteral("order by KWOTA")));
}

TEST_F(OknoDokumentow, HistoryAndReducedModesHoldThroughEveryLockState) {
  // With TylkoMerrow and history mode 1, New, History and Annex stay off and four tabs stay
  // disabled through repeated edit changes. Informacje, Etykiety and Poddokumenty are on only
  // outside editing.
  ustawienia->TylkoMerrow = true;
  otworz(501, 1);
  for (bool edycja : {true, false, true, false}) {
    SCOPED_TRACE(edycja);
    okno->UstawStanEdycji(edycja);
    for (QPushButton* b : {okno->ButtonNowy, okno->ButtonHistoria, okno->ButtonAneks}) EXPECT_FALSE(b->isEnabled());
    for (int t : {TFormDokumenty::Pliki, TFormDokumenty::Dekretacja, TFormDokumenty::Angazowanie,
                  TFormDokumenty::Ksiegowanie})
      EXPECT_FALSE(okno->TabBarDok->isTabEnabled(t)) << t;
    EXPECT_EQ(okno->TabBarDok->isTabEnabled(TFormDokumenty::Informacje), !edycja);
    EXPECT_EQ(okno->TabBarDok->isTabEnabled(TFormDokumenty::Etykiety), !edycja);
    EXPECT_TRUE(okno->ButtonPoddokumenty->isEnabled() == !edycja);
  }
}

TEST_F(OknoDokumentow, StatusMovesFollowTheirRightsAndOtherCodesNeedDocumentsWrite) {
  struct Przypadek {
    const char* opis;
    QStringList odczyt, zapis;
    QList<int> wlaczone;  // of the codes 0, 1, 5, 8, 31
  } przypadki[] = {
      {"every right", {}, kWszystkiePrawa, {0, 1, 5, 8, 31}},
      {"codes only, documents read", {QStringLiteral("ZaDok")},
       {QStringLiteral("ZaDokSo"), QStringLiteral("ZaDokSza")}, {0, 1, 31}},
      {"documents write only", {}, {QStringLiteral("ZaDok")}, {8}},
      {"a code's own right without documents", {}, {QStringLiteral("ZaDokSod")}, {5}},
  };
  otworz();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    prawaPoziomami(p.odczyt, p.zapis);
    // The window and the facade are rebuilt after each change of rights, so the buttons are made
    // under the new rights.
    fasada.reset();
    okno.reset();
    okno = std::make_unique<TFormDokumenty>(*dane);
    fasada = std::make_unique<TDokumenty>(*okno, *dane, DB());
    for (int kod : {0, 1, 5, 8, 31}) {
      okno->DodajOperacjeStatusu(kod, QStringLiteral("ruch %1").arg(kod));
      // Each status move is a button named "Status" followed by its code.
      auto* b = okno->FlowPanelOperacjeStatus->findChild<QPushButton*>(QStringLiteral("Status%1").arg(kod));
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->isEnabled(), p.wlaczone.contains(kod)) << kod;
    }
  }
}

TEST_F(OknoDokumentow, ReadOfDocumentsLeavesEveryChangingButtonOff) {
  // ZaDok is read only (level 3) while the other codes may write. Every changing button is off and
  // the three grids are read-only, while Reports and Description stay on.
  prawaPoziomami({QStringLiteral("ZaDok")}, {QStringLiteral("ZaDokDo"), QStringLiteral("ZaDokAn"),
                                             QStringLiteral("ZaDokUn"), QStringLiteral("ZaRapt")});
  otworz();
  idzDo(1002);
  EXPECT_EQ(okno->Poziom(QStringLiteral("ZaDok")), 3);
  for (QPushButton* b : {okno->ButtonEdycja, okno->ButtonKontrahent, okno->ButtonNowy, okno->ButtonAneks,
                         okno->ButtonUsun, okno->ButtonWyzejPrzepisz, okno->ButtonWyzejPrzepiszWszystko,
                         okno->ButtonWyzejPrzepiszPodzialke, okno->ButtonDekretacjaUsun, okno->ButtonDekretacjaSuma,
                         okno->ButtonUsunAngazowanie, okno->ButtonGenerujAngazowanie, okno->SrodkiUwolnijButton})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(okno->GridDok->isReadOnly());
  EXPECT_TRUE(okno->GridKwoty->isReadOnly());
  EXPECT_TRUE(okno->GridDekretacja->isReadOnly());
  EXPECT_TRUE(okno->ButtonRaporty->isEnabled());
  EXPECT_TRUE(okno->ButtonOpis->isEnabled());
}

TEST_F(OknoDokumentow, StatusFiltersRebuildTheList) {
  otworz();
  auto* anulowany = okno->FlowPanelStatusy->findChild<QCheckBox*>(QStringLiteral("FiltrStatus7"));
  ASSERT_NE(anulowany, nullptr);
  const bool byl = anulowany->isChecked();
  // 1005 is in the list exactly when the FiltrStatus7 box is checked. A click flips the box, and
  // the list is rebuilt to match.
  const auto jest1005 = [&] { return dane->QueryDok.locate(QStringLiteral("ID"), 1005); };
  EXPECT_EQ(jest1005(), byl);
  anulowany->click();
  EXPECT_EQ(okno->StatusZaznaczony(7), !byl);
  EXPECT_EQ(jest1005(), !byl);
  EXPECT_NE(okno->FlowPanelStatusy->findChild<QCheckBox*>(QStringLiteral("FiltrStatus987654321")), nullptr);
}

// ---------------------------------------------------------------- detail tabs

TEST_F(OknoDokumentow, TheContractTabOpensOnlyForAContractType) {
  struct Przypadek {
    const char* kod;  // the type's contract code
    int strona;
    std::size_t komunikaty;
  } przypadki[] = {{"", 0, 1}, {"UM", 1, 0}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.kod);
    // An empty code binds a null, leaving type 11 without a contract code.
    DB().execute(QStringLiteral("update FK_S_DOKUMENTY set KOD_UMOWY_CRU = :K where ID = 11"),
                 {{QStringLiteral("K"), *p.kod ? QVariant(QString::fromUtf8(p.kod)) : QVariant()}});
    otworz();
    idzDo(1002);
    boxes.clear();
    if (p.komunikaty) boxes.answer(gui::MsgButton::Ok);
    okno->WybierzZakladke(TFormDokumenty::Informacje);
    // Without a code, the request for tab 1 is refused: both the bar and the stack stay on 0 and
    // one box explains why. With "UM" both move to 1 and no box shows.
    okno->TabBarPola->setCurrentIndex(1);
    EXPECT_EQ(okno->StronyPol->currentIndex(), p.strona);
    EXPECT_EQ(okno->TabBarPola->currentIndex(), p.strona);
    ASSERT_EQ(boxes.shown().size(), p.komunikaty);
    if (p.komunikaty) {
      EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Dokument nie jest typu \"Umowa CRU\".")));
    }
  }
}

TEST_F(OknoDokumentow, ClassificationIsLockedOnTheCurrentYearOnly) {
  struct Przypadek {
    bool dekBlo;
    int rok;  // tab of the year bar
    bool tylkoOdczyt;
  } przypadki[] = {{true, 0, true}, {true, 1, false}, {true, 0, true}, {false, 0, false}};
  otworz();
  idzDo(1002);
  okno->WybierzZakladke(TFormDokumenty::Dekretacja);
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(testing::Message() << p.dekBlo << " " << p.rok);
    ustawienia->BlokadaPodzialki = p.dekBlo;
    okno->TabBarRok->setCurrentIndex(p.rok);
    okno->WybierzRok(p.rok);
    for (const char* pole : {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "LU_ZADANIA"})
      EXPECT_EQ(kolumna(okno->GridDekretacja, pole).readOnly, p.tylkoOdczyt) << pole;
    EXPECT_FALSE(kolumna(okno->GridDekretacja, "KWOTA").readOnly);
  }
}

TEST_F(OknoDokumentow, EnterInTheAmountPostsTheLineAndStartsTheNext) {
  otworz();
  idzDo(1002);
  okno->WybierzZakladke(TFormDokumenty::Dekretacja);
  db::Dataset& d = dane->QueryDekretacja;
  ASSERT_TRUE(d.isActive());
  ASSERT_FALSE(d.isEmpty());
  ASSERT_FALSE(okno->GridDekretacja->isReadOnly());
  d.edit();
  d.fieldByName(QStringLiteral("KWOTA")).setValue(60.0);
  auto* g = okno->GridDekretacja;
  g->setCurrentIndex(g->model()->index(0, g->columnOf(QStringLiteral("KWOTA"))));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(g, &enter);
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("select KWOTA from FK_DEKRETACJA where ID = 21002")).toDouble(), 60.0);
  EXPECT_EQ(d.state(), db::DatasetState::Insert);
  EXPECT_EQ(g->currentIndex().column(), 0);
  d.cancel();
}

TEST_F(OknoDokumentow, TermsAndLinesAreTypedInRowAfterRow) {
  otworz();
  idzDo(1002);
  okno->WybierzZakladke(TFormDokumenty::Dekretacja);
  const int terminow = DB().value(QStringLiteral("select count(*) from FK_TERMINY where ID_DOKUMENTY = 1002")).toInt();
  // On both grids, Down past the last row and Insert each start an insert. Only the term with
  // TERMIN set is posted, so the term count rises by exactly one.
  for (gui::DbGrid* g : {okno->GridKwoty, okno->GridDekretacja}) {
    SCOPED_TRACE(g->objectName().toStdString());
    ASSERT_FALSE(g->isReadOnly());
    db::Dataset& d = *g->dataset();
    d.last();
    QKeyEvent dol(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(g, &dol);
    EXPECT_EQ(d.state(), db::DatasetState::Insert);
    d.cancel();
    QKeyEvent wstaw(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(g, &wstaw);
    EXPECT_EQ(d.state(), db::DatasetState::Insert);
    if (g == okno->GridKwoty) {
      d.fieldByName(QStringLiteral("TERMIN")).setValue(QDate(2024, 11, 30));
      d.post();
    } else {
      d.cancel();
    }
  }
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_TERMINY where ID_DOKUMENTY = 1002")).toInt(), terminow + 1);
}

TEST_F(OknoDokumentow, ALineOutsideTheDictionariesIsRed) {
  for (const char* s : {"INSERT INTO S_DZIAL (DZIAL, NAZWA, DPOCZ, DKON) VALUES ('600', 'Transport', '2000-01-01', '2099-12-31')",
                        "INSERT INTO S_ROZDZ (DZIAL, ROZDZIAL, NAZWA, DPOCZ, DKON) VALUES ('600', '60014', 'Drogi', "
                        "'2000-01-01', '2099-12-31')",
                        "INSERT INTO S_PARW (PAR, NAZWA, DPOCZ, DKON) VALUES ('430', 'Usługi', '2000-01-01', '2099-12-31')"})
    DB().execute(QString::fromUtf8(s));
  // 1011's classification uses paragraph 4990, which is absent from S_PARW, so its line is
  // expected red. 1002's line is not.
  dokument({.id = 1011, .kwota = 10, .par = QStringLiteral("4990")});
  struct Przypadek {
    int id;
    bool czerwony;
  } przypadki[] = {{1011, true}, {1002, false}};
  otworz();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.id);
    okno->WybierzZakladke(TFormDokumenty::Dokumenty);
    idzDo(p.id);
    okno->WybierzZakladke(TFormDokumenty::Dekretacja);
    ASSERT_FALSE(dane->QueryDekretacja.isEmpty());
    auto* g = okno->GridDekretacja;
    // another row is current, so the colour is the font's
    const QVariant kolor = g->datasetModel()->data(g->model()->index(0, 0), Qt::ForegroundRole);
    // The red foreground counts only when the row is not current. A current row shows the maroon
    // background (128, 0, 0), so either one marks the line.
    const bool czerwony = kolor.isValid() && kolor.value<QBrush>().color() == QColor(Qt::red);
    // the current row is painted with the maroon background instead
    const QVariant tlo = g->datasetModel()->data(g->model()->index(0, 0), Qt::BackgroundRole);
    const bool bordowy = tlo.isValid() && tlo.value<QBrush>().color() == QColor(128, 0, 0);
    EXPECT_EQ(czerwony || bordowy, p.czerwony);
  }
}

TEST_F(OknoDokumentow, CopyingTheSumReachesTheTermAndTheList) {
  otworz();
  idzDo(1002);
  okno->WybierzZakladke(TFormDokumenty::Dekretacja);
  // Term 11002's existing lines add up to 100. With this 25-line the Sum button writes 125 to the
  // term, and the list's KWOTA shows it after 1002 is found again.
  DB().execute(QStringLiteral("INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                              "VALUES (21102, 11002, '600', '60014', '430', '0', 0, 25)"));
  dane->QueryDekretacja.refresh();
  okno->ButtonDekretacjaSuma->click();
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("select KWOTA from FK_TERMINY where ID = 11002")).toDouble(), 125.0);
  okno->WybierzZakladke(TFormDokumenty::Dokumenty);
  idzDo(1002);
  EXPECT_DOUBLE_EQ(dane->QueryDok.fieldByName(QStringLiteral("KWOTA")).asFloat(), 125.0);
}

TEST_F(OknoDokumentow, AutomaticCommitmentOfATypeWithoutASideOnlySaysSo) {
  // The side "--" on type 11 makes automatic commitment only show one box with this title and
  // text.
  DB().execute(QStringLiteral("update FK_S_DOKUMENTY set ZAANGAZOWANIE = '--' where ID = 11"));
  otworz();
  idzDo(1002);
  boxes.answer(gui::MsgButton::Ok);
  okno->GenerujZaangazowanie();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title.trimmed(), QStringLiteral("Brak zaangażowania"));
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Dla bieżącego typu dokumentu nie zostało określone zaangażowanie."));
}

// A facade whose realisation the test decides, to see the window around it.
class FasadaRealizacji : public TFasadaDokumentowPusta {
 public:
  // A listener with fixed answers: contractor 2, year 2024, unit 501. Realizacja runs the test's
  // function, which must be set before the button is clicked.
  explicit FasadaRealizacji(TDataDokumenty& d) : d_(d) {}
  std::function<void()> realizacja;
  TDataDokumenty& Dane() override { return d_; }
  void Realizacja() override { realizacja(); }
  int Kontrahent() override { return 2; }
  int Rok() override { return 2024; }
  qint64 Jednostka() override { return 501; }

 private:
  TDataDokumenty& d_;
};

TEST_F(OknoDokumentow, GeneratingARealisationPutsThePlanCheckBack) {
  otworz();
  idzDo(1002);
  FasadaRealizacji f(*dane);
  okno->UstawSluchacza(&f);
  for (bool blad : {false, true}) {
    for (bool zappd : {true, false}) {
      SCOPED_TRACE(testing::Message() << blad << " " << zappd);
      ustawienia->ZaPPD = zappd;
      // During the realisation, ZaPPD must read false. Afterwards it is back at its earlier value,
      // including when the realisation throws AppError, and only the error shows a box.
      std::optional<bool> wTrakcie;
      f.realizacja = [&] {
        wTrakcie = ustawienia->ZaPPD;
        if (blad) throw AppError(QStringLiteral("nie wyszło"));
      };
      boxes.clear();
      if (blad) boxes.answer(gui::MsgButton::Ok);
      okno->WybierzZakladke(TFormDokumenty::Informacje);
      okno->ButtonGenerujPodDok->click();
      ASSERT_TRUE(wTrakcie.has_value());
      EXPECT_FALSE(*wTrakcie);
      EXPECT_EQ(ustawienia->ZaPPD, zappd);
      EXPECT_EQ(boxes.shown().size(), blad ? 1u : 0u);
    }
  }
  // The real facade is restored as listener before the local one goes out of scope.
  okno->UstawSluchacza(fasada.get());
}

TEST_F(OknoDokumentow, LabelsAreAssignedToTheWholeChainOnce) {
  DB().execute(QStringLiteral("INSERT INTO FK_S_ETYKIETY (ID, KOD, NAZWA) VALUES (41, 'P', 'Pilne')"));
  otworz();
  // Labels of annex 1004 are stored on the first version, 1001. A second assignment adds no row,
  // and removing the label leaves FK_ETYKIETY empty.
  idzDo(1004);  // an annex: labels hang on the first version
  okno->WybierzZakladke(TFormDokumenty::Etykiety);
  ASSERT_TRUE(dane->QuerySEtykiety.locate(QStringLiteral("ID"), 41));
  okno->PrzypiszEtykiete();
  okno->PrzypiszEtykiete();
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_ETYKIETY where ID_DOKUMENTY = 1001 and ID_S_ETYKIETY = 41")), 1);
  EXPECT_EQ(dane->QueryEtykiety.recordCount(), 1);
  okno->UsunEtykiete();
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_ETYKIETY")), 0);
}

TEST_F(OknoDokumentow, ClosingKeepsWhatWasTypedAndAFieldEditKeepsItsTab) {
  otworz();
  idzDo(1002);
  okno->WybierzZakladke(TFormDokumenty::Informacje);
  dane->QueryDok.edit();
  // Editing the list row keeps the Informacje tab current.
  EXPECT_EQ(okno->TabBarDok->currentIndex(), TFormDokumenty::Informacje);
  dane->QueryDok.cancel();
  okno->WybierzZakladke(TFormDokumenty::Dekretacja);
  db::Dataset& d = dane->QueryDekretacja;
  d.edit();
  d.fieldByName(QStringLiteral("KWOTA")).setValue(70.0);
  okno->ButtonZamknij->click();
  EXPECT_FALSE(d.isEditing());
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("select KWOTA from FK_DEKRETACJA where ID = 21002")).toDouble(), 70.0);
  EXPECT_EQ(okno->result(), 1);
}

TEST_F(OknoDokumentow, RegisteredWindowAnswersTheEntry) {
  FormDokumenty::ZarejestrujOkno();
  int wynik = -1;
  // the window is modal: closed as soon as it shows
  QTimer zamykanie;
  // Every 50 ms the timer closes any visible FormDokumenty dialog with 1, which is what
  // UruchomDokumenty must return.
  QObject::connect(&zamykanie, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* o = qobject_cast<QDialog*>(w); o && o->objectName() == QStringLiteral("FormDokumenty") && o->isVisible())
        o->done(1);
  });
  zamykanie.start(50);
  wynik = Dokumenty::UruchomDokumenty(DB(), QStringLiteral("2024"), QStringLiteral("0"), 501, QString(), QString(), 0, 0,
                                      0, 0);
  // The window factory is set back to empty after the run.
  Dokumenty::UstawFabrykeOkna({});
  EXPECT_EQ(wynik, 1);
}

}  // namespace
