/*
 * Checks TDataZrFin, the module for the sources of one document line, and its window TFormZrFin on
 * the seeded sources. otworz rebuilds the module for a line: it reopens dekretacja on ID =
 * document id + 20000, then sets the level, unit 501 and that query before calling Otworz with the
 * superior id and the date. Wyzej holds the level above by source, with the free part in C_WOLNE.
 * QueryZrFin edits the line's FK_ZR_FIN rows, and onSuma, onPrzekroczenie and onBrakWyzej report
 * the sum and the two indicators. The window tests check colours, buttons and the posting of a
 * typed cell.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/documents/ZrodlaFinansowania.h"

namespace {

using kxtest::DokumentyDbTest;

// The demo documents with sources: the plan line of unit 501 (600/60014/4300) is split over
// sources 71 (600) and 72 (400); the plan in force from July adds 50 to 71; a top-level
// document 1002 uses 100 of 71; the chain 1001 has 999 of 71 on its first version and 300 on its
// annex 1004, whose sub-document 1003 uses 120 of 71.
class ZrodlaFinansowania : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    // Source 73 has only a row of RODZAJ 'Z', and the copying test treats it as a source the plan
    // does not know.
    const char* const seed[] = {
        "INSERT INTO KX_S_ZRFIN (ID_ZRFIN, ID_TYP, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA) VALUES (71, 0, 'Z', '01', 'Dochody', 'Dochody własne')",
        "INSERT INTO KX_S_ZRFIN (ID_ZRFIN, ID_TYP, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA) VALUES (72, 0, 'Z', '02', 'Dotacja', 'Dotacja celowa')",
        "INSERT INTO KX_S_ZRFIN (ID_ZRFIN, ID_TYP, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA) VALUES (73, 0, 'Z', '03', 'Kredyt', 'Kredyt')",
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, KWOTA, RODZAJ, IDD, ID_UCHWALY) VALUES (0, '2024', '2024', 71, 600, 'P', 901, 701)",
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, KWOTA, RODZAJ, IDD, ID_UCHWALY) VALUES (0, '2024', '2024', 72, 400, 'P', 901, 701)",
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, KWOTA, RODZAJ, IDD, ID_UCHWALY) VALUES (0, '2024', '2024', 71, 80, 'P', 902, 701)",
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, KWOTA, RODZAJ, IDD, ID_UCHWALY) VALUES (0, '2024', '2024', 71, 50, 'P', 903, 702)",
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, KWOTA, RODZAJ, IDD, ID_UCHWALY) VALUES (0, '2024', '2024', 73, 9, 'Z', 901, 701)",
        "INSERT INTO FK_ZR_FIN (ID, ID_DEKRETACJA, ID_ZR_FIN, KWOTA) VALUES (0, 21002, 71, 100)",
        "INSERT INTO FK_ZR_FIN (ID, ID_DEKRETACJA, ID_ZR_FIN, KWOTA) VALUES (0, 21001, 71, 999)",
        "INSERT INTO FK_ZR_FIN (ID, ID_DEKRETACJA, ID_ZR_FIN, KWOTA) VALUES (0, 21004, 71, 300)",
        "INSERT INTO FK_ZR_FIN (ID, ID_DEKRETACJA, ID_ZR_FIN, KWOTA) VALUES (0, 21003, 71, 120)",
    };
    for (const char* s : seed) DB().execute(QString::fromUtf8(s));
    // The update table lets the line be written back to FK_DEKRETACJA, which the PrzepiszSume
    // check reads.
    dekretacja = std::make_unique<db::SqlQuery>(DB());
    dekretacja->setSql(QStringLiteral("select * from FK_DEKRETACJA where ID = :ID"));
    dekretacja->setKeyFields(QStringLiteral("ID"));
    dekretacja->setUpdateTable(QStringLiteral("FK_DEKRETACJA"), QStringLiteral("ID"));
  }
  void TearDown() override {
    // The module holds a raw pointer to dekretacja, so it must go first.
    zr.reset();
    dekretacja.reset();
    DokumentyDbTest::TearDown();
  }
  // The window's module for the line of a document: level 1 for a top-level one.
  TDataZrFin& otworz(int idDokumentu, int poziom = 1, int idParent = 0, const QString& data = QStringLiteral("2024-03-15")) {
    zr.reset();
    dekretacja->close();
    dekretacja->setParam(QStringLiteral("ID"), idDokumentu + 20000);
    dekretacja->open();
    zr = std::make_unique<TDataZrFin>(DB());
    zr->UstawPoziom(poziom);
    zr->UstawJednostke(501);
    zr->UstawDekretacje(dekretacja.get());
    zr->Otworz(idParent, QDate::fromString(data, Qt::ISODate));
    return *zr;
  }
  // Lists each row as "ID_ZF=amount", with kwota naming the amount column, such as C_WOLNE; the
  // cursor is left at the end.
  static QStringList wiersze(db::Dataset& d, const char* kwota = "KWOTA") {
    QStringList w;
    for (d.first(); !d.eof(); d.next())
      w << QStringLiteral("%1=%2").arg(d.fieldByName(QStringLiteral("ID_ZF")).asString(),
                                      QString::number(d.fieldByName(QLatin1String(kwota)).asFloat()));
    return w;
  }
  // The stored sources of a line as "ID_ZR_FIN=KWOTA" in ID order, read from the table rather than
  // through the module.
  QStringList zrodla(qint64 dekr) {
    QStringList w;
    db::ReadOnlySqlQuery q(DB());
    q.setSql(QStringLiteral("select ID_ZR_FIN, KWOTA from FK_ZR_FIN where ID_DEKRETACJA = :D order by ID"));
    q.setParam(QStringLiteral("D"), dekr);
    q.open();
    for (; !q.eof(); q.next())
      w << QStringLiteral("%1=%2").arg(q.fieldByName(QStringLiteral("ID_ZR_FIN")).asString(),
                                      QString::number(q.fieldByName(QStringLiteral("KWOTA")).asFloat()));
    return w;
  }

  std::unique_ptr<db::SqlQuery> dekretacja;
  std::unique_ptr<TDataZrFin> zr;
};

TEST_F(ZrodlaFinansowania, TheLevelAboveIsThePlanOrTheSuperiorsLatestVersion) {
  struct Przypadek {
    const char* opis;
    int dokument, poziom, parent;
    bool doKoncaRoku;
    QStringList wyzej, wolne;
  } przypadki[] = {
      // the level counts 1002 and the chain 1001 by its version on the date: 999 in March, the
      // annex's 300 by the year's end
      {"a top-level document: the plan by source, less what this level used", 1002, 1, 0, false,
       {"71=600", "72=400"}, {"71=-499", "72=400"}},
      {"the plan in force by the year's end counts with the setting", 1002, 1, 0, true,
       {"71=650", "72=400"}, {"71=250", "72=400"}},
      {"a sub-document after the annex: the annex's sources", 1003, 2, 1001, false, {"71=300"}, {"71=180"}},
      {"a sub-document before the annex: the first version's", 1003, 2, 1001, false, {"71=999"}, {"71=999"}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    ustawienia->KontrolaDoKoncaRoku = p.doKoncaRoku;
    // 2024-03-15 for the top-level document; for 1003, 2024-05-15 when the case expects the annex
    // and 2024-03-20 when it does not.
    const QString data = p.dokument != 1003 ? QStringLiteral("2024-03-15")
                         : p.wyzej.first() == QLatin1String("71=300") ? QStringLiteral("2024-05-15")
                                                                       : QStringLiteral("2024-03-20");
    TDataZrFin& m = otworz(p.dokument, p.poziom, p.parent, data);
    // Traced for source 71: 600 - 100 (1002) - 999 (1001 in March) = -499; by the year's end 650 -
    // 100 - 300 = 250; after the annex 300 - 120 = 180.
    EXPECT_EQ(wiersze(m.Wyzej()), p.wyzej);
    EXPECT_EQ(wiersze(m.Wyzej(), "C_WOLNE"), p.wolne);
  }
}

TEST_F(ZrodlaFinansowania, CopiedAndTypedAmountsWithTheirSumAndIndicators) {
  TDataZrFin& m = otworz(1002);
  std::vector<Currency> sumy;
  std::optional<bool> przekroczenie, brak;
  m.onSuma = [&](Currency s) { sumy.push_back(s); };
  m.onPrzekroczenie = [&](bool b) { przekroczenie = b; };
  m.onBrakWyzej = [&](bool b) { brak = b; };
  ASSERT_TRUE(m.Wyzej().locate(QStringLiteral("ID_ZF"), 72));
  // With upper row 72 current, Przepisz(true) adds 72 with 0 beside the existing 71=100.
  m.Przepisz(true);
  EXPECT_EQ(zrodla(21002), (QStringList{"71=100", "72=0"}));
  // Copies every upper row with its amount, so the sum is 100 + 0 + 600 + 400 = 1100.
  m.PrzepiszWszystko();
  EXPECT_EQ(zrodla(21002), (QStringList{"71=100", "72=0", "71=600", "72=400"}));
  EXPECT_EQ(m.Suma(), Currency::fromInt(1100));
  // this level now uses 700 of source 71 against 600 planned
  ASSERT_TRUE(m.QueryZrFin.locate(QStringLiteral("KWOTA"), 600.0));
  // Source 71 now holds 100 + 600 = 700 against 600, so the excess indicator is on, while the
  // source is known to the plan.
  EXPECT_EQ(przekroczenie, true);
  EXPECT_EQ(brak, false);

  struct Wpis {
    double wpisana, zapisana;
  } wpisy[] = {{12.345, 12.35}, {-12.345, -12.35}, {0.0049, 0}, {0.004999, 0.01}, {7.1, 7.1}};
  for (const Wpis& w : wpisy) {
    SCOPED_TRACE(w.wpisana);
    ASSERT_TRUE(m.QueryZrFin.locate(QStringLiteral("ID_ZR_FIN"), 72));
    m.QueryZrFin.edit();
    m.QueryZrFin.fieldByName(QStringLiteral("KWOTA")).setValue(w.wpisana);
    m.QueryZrFin.post();
    EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("select first 1 KWOTA from FK_ZR_FIN where ID_DEKRETACJA = 21002 and "
                                               "ID_ZR_FIN = 72 order by ID"))
                         .toDouble(),
                     w.zapisana);
  }
  // a source the plan does not know
  m.QueryZrFin.append();
  m.QueryZrFin.fieldByName(QStringLiteral("ID_ZR_FIN")).setValue(73);
  m.QueryZrFin.fieldByName(QStringLiteral("KWOTA")).setValue(1.0);
  m.QueryZrFin.post();
  // Locating the new row reports onBrakWyzej(true); the row took its line id 21002 from
  // dekretacja.
  ASSERT_TRUE(m.QueryZrFin.locate(QStringLiteral("ID_ZR_FIN"), 73));
  EXPECT_EQ(brak, true);
  EXPECT_EQ(m.QueryZrFin.fieldByName(QStringLiteral("ID_DEKRETACJA")).asLargeInt(), 21002);

  // The line's KWOTA in FK_DEKRETACJA becomes the module's sum.
  m.PrzepiszSume();
  EXPECT_EQ(Currency::fromDouble(DB().value(QStringLiteral("select KWOTA from FK_DEKRETACJA where ID = 21002")).toDouble()),
            m.Suma());
  // Deletes the current row, the one of source 73, leaving the four earlier rows.
  m.Usun();
  EXPECT_EQ(zrodla(21002).size(), 4);
  EXPECT_FALSE(sumy.empty());
  EXPECT_EQ(sumy.back(), m.Suma());
}

TEST_F(ZrodlaFinansowania, TheWindowColoursTheSumAndOpensReadOnly) {
  struct Przypadek {
    const char* opis;
    bool edycja;
    double zrodlo;  // the one source of line 21002 (amount 100)
    const char* kolor;
    bool blad, uwaga;
  } przypadki[] = {
      {"more than the line: red with the error", true, 150, "rgb(255, 0, 0)", true, false},
      {"less: olive with the warning", true, 99.99, "rgb(128, 128, 0)", false, true},
      {"equal to the grosz: plain", false, 100.004, "", false, false},
  };
  // The one source of 21002 is compared with the line's 100: 150 gives red with the error button,
  // 99.99 olive with the warning, 100.004 counts as equal to the grosz.
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    DB().execute(QStringLiteral("update FK_ZR_FIN set KWOTA = :K where ID_DEKRETACJA = 21002"), {{QStringLiteral("K"), p.zrodlo}});
    TDataZrFin& m = otworz(1002);
    // The second column title, Umowy, is expected as the header of grid column 4.
    TFormZrFin okno(m, *dekretacja, {QStringLiteral("Plan"), QStringLiteral("Umowy"), QStringLiteral("Zobowiązania")}, p.edycja,
                    nullptr);
    // The module is reopened once the window exists; the checks below read the window's state
    // after this load.
    m.Otworz(0, QDate(2024, 3, 15));
    EXPECT_EQ(okno.LabelSuma->styleSheet().contains(QLatin1String(p.kolor)), true) << okno.LabelSuma->styleSheet().toStdString();
    EXPECT_EQ(okno.ButtonSumaBlad->isVisibleTo(&okno), p.blad);
    EXPECT_EQ(okno.ButtonSumaUwaga->isVisibleTo(&okno), p.uwaga);
    EXPECT_TRUE(okno.LabelSuma->text().endsWith(QStringLiteral(" zł")));
    // All five copy and delete buttons follow edycja, and the grid is read-only when it is off.
    for (QPushButton* b : {okno.ButtonPrzepisz, okno.ButtonPrzepiszPodzialke, okno.ButtonPrzepiszWszystko,
                           okno.ButtonPrzepiszSume, okno.ButtonUsun})
      EXPECT_EQ(b->isEnabled(), p.edycja) << b->objectName().toStdString();
    EXPECT_EQ(okno.GridZrFin->isReadOnly(), !p.edycja);
    EXPECT_EQ(okno.GridZrFin->datasetModel()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Umowy"));
  }
}

TEST_F(ZrodlaFinansowania, EnterThatEndsTypingInACellPostsTheSource) {
  TDataZrFin& m = otworz(1002);
  TFormZrFin okno(m, *dekretacja, {}, true, nullptr);
  m.Otworz(0, QDate(2024, 3, 15));
  okno.show();
  // The row is already in edit with 77 before the cell editor opens, so the Enter must be what
  // posts it.
  m.QueryZrFin.edit();
  m.QueryZrFin.fieldByName(QStringLiteral("KWOTA")).setValue(77.0);
  gui::DbGrid* g = okno.GridZrFin;
  const QModelIndex kwota = g->model()->index(0, g->columnOf(QStringLiteral("KWOTA")));
  g->setCurrentIndex(kwota);
  g->edit(kwota);
  // the cell's editor, the one the delegate watches
  QWidget* edytor = nullptr;
  // The editor is taken as the last visible direct child of the viewport.
  for (QWidget* w : g->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisibleTo(g)) edytor = w;
  ASSERT_NE(edytor, nullptr);
  g->removeEventFilter(&okno);  // only the editor's own handling counts here
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edytor, &enter);
  // the delegate ends the typing from the event loop, then the row is posted
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(m.QueryZrFin.isEditing());
  // The one source of 21002 went from 100 to 77, and the sum follows.
  EXPECT_EQ(zrodla(21002), (QStringList{"71=77"}));
  EXPECT_EQ(m.Suma(), Currency::fromInt(77));
}

}  // namespace
