// The indexed-indicator window over a loaded forecast: indicators with their yearly values, the
// model rows built from chosen years and a weight, models stored whole or not at all, and the
// model written into the forecast's indicators.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>

#include "WersjaWPFPomoc.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/forecast/fmWskIndeksoweWPF.h"
#include "platform/db/Field.h"

using wpftest::kwota;

namespace {

class WskaznikiIndeksoweTest : public wpftest::WersjaWPFTest {
 protected:
  // Each test starts with the model tables and the indexed sets emptied, the version loaded and
  // the window shown over it.
  void SetUp() override {
    WersjaWPFTest::SetUp();
    // Child tables come before their parents, so positions go before model rows, rows before
    // models, and models before sets.
    for (const char* t : {"KX_WPF_MODEL_POZ", "KX_WPF_MODEL_WIERSZE", "KX_WPF_MODELE", "KX_WPF_ZESTAWY_WSKIND"})
      DB().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    DB().commit();
    dm = std::make_unique<TdtmWPF>(DB(), wersjaWzorcowa());
    dm->OtworzWersje();
    f = std::make_unique<TfrmWskaznikiIndeksoweWPF>(*dm, DB());
    f->FormShow();
  }
  // The window goes before the data module it refers to, and both go before the base fixture drops
  // the connection.
  void TearDown() override {
    f.reset();
    dm.reset();  // before the connection goes
    WersjaWPFTest::TearDown();
  }

  // A set with one indicator over the years, its yearly values created by the post.
  void wskaznik(const QString& oznaczenie, const QString& rokOd, const QString& rokDo) {
    // Only the first call creates the set "Makro"; later indicators join it.
    if (f->qryKX_WPF_ZESTAWY_WSKIND.isEmpty()) {
      f->qryKX_WPF_ZESTAWY_WSKIND.append();
      f->qryKX_WPF_ZESTAWY_WSKIND.fieldByName(QStringLiteral("NAZWA_ZESTAWU")).setValue(QStringLiteral("Makro"));
      f->qryKX_WPF_ZESTAWY_WSKIND.post();
    }
    db::SqlQuery& w = f->qryKX_WPF_WSKAZNIK_INDEKSOWY;
    w.append();
    w.fieldByName(QStringLiteral("OZNACZENIE")).setValue(oznaczenie);
    w.fieldByName(QStringLiteral("NAZWA_WSKAZNIKA")).setValue(QStringLiteral("Wskaźnik ") + oznaczenie);
    w.fieldByName(QStringLiteral("ROK_OD")).setValue(rokOd);
    w.fieldByName(QStringLiteral("ROK_DO")).setValue(rokDo);
    // Posting the indicator is what creates its yearly values, one per year from rokOd to rokDo.
    w.post();
  }
  void wartoscRoku(const QString& rok, double v) {
    db::SqlQuery& r = f->qryKX_WPF_WSKAZNIKI_ROCZNE;
    // ASSERT_TRUE returns from the helper when the year is missing, leaving the value unchanged.
    ASSERT_TRUE(r.locate(QStringLiteral("ROK"), rok));
    r.edit();
    r.fieldByName(QStringLiteral("WARTOSC_WSKAZNIKA")).setValue(v);
    r.post();
  }
  // Chooses the years in the macro grid.
  void wybierzLata(std::initializer_list<int> lata) {
    QTableWidget* g = f->grdWskMakro;
    // Row 0 of the macro grid holds the years from column 1 on. Each match is selected alone, rows
    // 0 to 1 of its column, before ZaznaczLata, so the years are added one by one.
    for (int rok : lata)
      for (int k = 1; k < g->columnCount(); ++k)
        if (g->item(0, k)->text().toInt() == rok) {
          g->clearSelection();
          g->setRangeSelected(QTableWidgetSelectionRange(0, k, 1, k), true);
          f->ZaznaczLata(true);
        }
  }
  void dodaj(const QString& id, double waga) {
    // The forecast row is picked by its data, the row id, not by its visible text.
    f->cbPozycja->setCurrentIndex(f->cbPozycja->findData(id));
    f->edWaga->setValue(waga);
    f->DodajWiersz();
  }
  QStringList wiersz(int w) {
    QStringList t;
    // Tekst pads numbers with spaces, for example "  102,00", so cells are trimmed before
    // comparing.
    for (int k = 0; k < f->grdWskIndeksowe->columnCount(); ++k) t << f->Tekst(w, k).trimmed();
    return t;
  }
  QStringList zapisaneModele() {
    return kxtest::rows(DB(), QStringLiteral("select M.NAZWA, M.ROK, W.ID_WPF, W.ID_OZNACZENIE, W.WAGA_WSK, P.ROK, P.WSKAZNIK from "
                                             "KX_WPF_MODELE M join KX_WPF_MODEL_WIERSZE W on W.ID_MODEL = M.ID left join "
                                             "KX_WPF_MODEL_POZ P on P.ID_WIERSZ = W.ID order by M.ID, W.ID_WPF, P.ROK"));
  }
  std::optional<QString> odpowiedzNazwy;
  // The lambda reads odpowiedzNazwy when the dialog is asked, not when it is set. A nullopt answer
  // acts as a cancelled name, and proponowana keeps the suggested name.
  void nazwa(std::optional<QString> n) {
    odpowiedzNazwy = std::move(n);
    f->PodajNazweModelu = [this](const QString& p) -> std::optional<QString> {
      proponowana = p;
      return odpowiedzNazwy;
    };
  }
  QString proponowana;

  std::unique_ptr<TdtmWPF> dm;
  std::unique_ptr<TfrmWskaznikiIndeksoweWPF> f;
};

TEST_F(WskaznikiIndeksoweTest, ANewIndicatorGetsItsYearlyValuesAndInvalidYearsAreRefused) {
  // Five yearly values, 2026 to 2030, each with the default 3.
  wskaznik(QStringLiteral("PKB"), QStringLiteral("2026"), QStringLiteral("2030"));
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select R.ROK, R.WARTOSC_WSKAZNIKA from KX_WPF_WSKAZNIKI_ROCZNE R join "
                                              "KX_WPF_WSKAZNIK_INDEKSOWY W on W.ID_WI = R.ID_WI where W.OZNACZENIE = 'PKB' "
                                              "order by R.ROK")),
            (QStringList{"2026|3", "2027|3", "2028|3", "2029|3", "2030|3"}));
  EXPECT_EQ(f->qryKX_WPF_WSKAZNIKI_ROCZNE.rowCount(), 5);

  const struct {
    const char* od;
    const char* do_;
  } zle[] = {{"1999", "2030"}, {"2026", "2151"}, {"20x6", "2030"}, {"", "2030"}};
  for (const auto& z : zle) {
    SCOPED_TRACE(std::string(z.od) + "-" + z.do_);
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    // Each refused post both throws and shows the message box answered with Ok.
    EXPECT_ANY_THROW(wskaznik(QStringLiteral("CPI"), QLatin1String(z.od), QLatin1String(z.do_)));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wypełnij poprawnie pola \"Rok od\" i \"Rok do\""));
    EXPECT_TRUE(f->qryKX_WPF_WSKAZNIK_INDEKSOWY.isEditing()) << "the post is refused, the row stays";
    f->qryKX_WPF_WSKAZNIK_INDEKSOWY.cancel();
  }
  // Only PKB was stored; every CPI attempt was cancelled.
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from KX_WPF_WSKAZNIK_INDEKSOWY")).toInt(), 1);

  // an indicator without yearly values keeps the user on the first page
  DB().execute(QStringLiteral("delete from KX_WPF_WSKAZNIKI_ROCZNE"));
  DB().commit();
  f->qryKX_WPF_WSKAZNIKI_ROCZNE.refresh();
  f->pgStrony->setCurrentIndex(1);
  EXPECT_EQ(f->pgStrony->currentIndex(), 0);
}

TEST_F(WskaznikiIndeksoweTest, AModelRowIndexesTheChosenYearsByTheWeight) {
  // The Polish locale makes the grid show commas; it is set back to C at the end of the test.
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  wskaznik(QStringLiteral("PKB"), QStringLiteral("2026"), QStringLiteral("2030"));
  wartoscRoku(QStringLiteral("2027"), 4.0);
  f->pgStrony->setCurrentIndex(1);
  ASSERT_EQ(f->pgStrony->currentIndex(), 1);
  // One label column plus the five years 2026 to 2030.
  EXPECT_EQ(f->grdWskMakro->columnCount(), 6);
  // Row 1, column 2 is the 2027 value, 4 shown padded.
  EXPECT_EQ(f->grdWskMakro->item(1, 2)->text(), QStringLiteral("    4,00"));

  // nothing chosen, then no forecast row: the messages, no row
  boxes.answer(gui::MsgButton::Ok);
  f->DodajWiersz();
  wybierzLata({2027, 2029});
  boxes.answer(gui::MsgButton::Ok);
  f->DodajWiersz();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Musisz wybrać i zaznaczyć wskaźnik makro dla jednego roku lub więcej!"));
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Musisz wybrać pozycję ze słownika prognozy!"));
  EXPECT_EQ(f->grdWskIndeksowe->rowCount(), 1);

  dodaj(QStringLiteral("B110"), 50);
  EXPECT_EQ(f->grdWskIndeksowe->rowCount(), 1) << "the empty row is filled";
  dodaj(QStringLiteral("A110"), 100);
  ASSERT_EQ(f->grdWskIndeksowe->rowCount(), 2);
  // sorted by the row id; the full code walks up the parents
  EXPECT_EQ(wiersz(0), (QStringList{"A110", "[A110] 1.a) Wiersz A110", "PKB", "100,00", "X", "104,00", "X", "103,00", "X"}));
  EXPECT_EQ(wiersz(1), (QStringList{"B110", "[B110] 2.a) Wiersz B110", "PKB", "50,00", "X", "102,00", "X", "101,50", "X"}));
  EXPECT_EQ(f->Tekst(1, f->KolumnaRoku(2027)), QStringLiteral("  102,00"));
  EXPECT_DOUBLE_EQ(f->Liczba(1, f->KolumnaRoku(2027)).toDouble(), 102.0);
  QLocale::setDefault(QLocale::c());
}

TEST_F(WskaznikiIndeksoweTest, ModelsAreStoredWholeAndACancelledNameStoresNothing) {
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  wskaznik(QStringLiteral("PKB"), QStringLiteral("2026"), QStringLiteral("2030"));
  wartoscRoku(QStringLiteral("2027"), 4.25);
  f->pgStrony->setCurrentIndex(1);
  // an empty grid is not stored
  boxes.answer(gui::MsgButton::Ok);
  // With an empty grid nothing is asked or stored, only the message.
  f->ZapiszNowyModel();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak danych do zapisu modelu"));

  wybierzLata({2027, 2028});
  dodaj(QStringLiteral("A110"), 50);
  // A cancelled name stores nothing and leaves the model unnamed.
  nazwa(std::nullopt);
  f->ZapiszNowyModel();
  EXPECT_TRUE(proponowana.startsWith(QStringLiteral("Nowy model ")));
  EXPECT_TRUE(zapisaneModele().isEmpty());
  EXPECT_TRUE(f->nazwaModelu.isEmpty());

  nazwa(QStringLiteral("Model bazowy"));
  f->ZapiszNowyModel();
  // the values are the numbers computed, whatever the separator shown
  const QStringList zapisany{"Model bazowy|2025|A110|PKB|50|2027|102.125", "Model bazowy|2025|A110|PKB|50|2028|101.5"};
  EXPECT_EQ(zapisaneModele(), zapisany);
  EXPECT_EQ(f->nazwaModelu, QStringLiteral("Model bazowy"));
  const int id = f->IdModelu();

  // the changes fail half-way: the stored model stays as it was
  DB().execute(QStringLiteral("create exception E_TEST 'zepsuty zapis'"));
  DB().commit();
  DB().execute(QStringLiteral("create trigger T_TEST for KX_WPF_MODEL_POZ before insert as begin "
                              "if (new.ROK = '2030') then exception E_TEST; end"));
  DB().commit();
  wybierzLata({2030});
  dodaj(QStringLiteral("B110"), 100);
  EXPECT_ANY_THROW(f->ZapiszZmianyWModelu());
  EXPECT_EQ(zapisaneModele(), zapisany);

  // an emptied grid is refused before anything is deleted
  f->WyczyscModel();
  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  f->ZapiszZmianyWModelu();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak danych do zapisu modelu"));
  EXPECT_EQ(zapisaneModele(), zapisany);

  // loaded back as stored; changed; deleted with its rows
  f->WczytajModel(id);
  // Loaded back, 102.125 shows as 102,13 at two decimals. Only 2027 and 2028 have values, and the
  // other years show X.
  EXPECT_EQ(wiersz(0), (QStringList{"A110", "[A110] 1.a) Wiersz A110", "PKB", "50,00", "X", "102,13", "101,50", "X", "X"}));
  DB().execute(QStringLiteral("drop trigger T_TEST"));
  DB().commit();
  wybierzLata({2030});
  dodaj(QStringLiteral("B110"), 100);
  f->ZapiszZmianyWModelu();
  // The three chosen years are 2027, 2028 and 2030, which stay selected from earlier calls.
  EXPECT_EQ(zapisaneModele().size(), 5) << "A110 two years, B110 the three chosen";
  f->UsunModel();
  EXPECT_TRUE(zapisaneModele().isEmpty());
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from KX_WPF_MODEL_WIERSZE")).toInt(), 0);
  QLocale::setDefault(QLocale::c());
}

TEST_F(WskaznikiIndeksoweTest, ApplyingTheModelTypesTheIndexesAndLeavesXYearsAlone) {
  wskaznik(QStringLiteral("PKB"), QStringLiteral("2026"), QStringLiteral("2030"));
  wartoscRoku(QStringLiteral("2027"), 4.0);
  f->pgStrony->setCurrentIndex(1);
  wybierzLata({2027});
  dodaj(QStringLiteral("B110"), 50);
  // a model row of a forecast row the version lacks changes nothing
  f->grdWskIndeksowe->setRowCount(2);
  f->grdWskIndeksowe->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Z999")));
  const QVariant b110_2026 = dm->Wskaznik(QStringLiteral("B110"), 2026);
  dm->UstawZmieniony(false);
  f->PrzeniesModelDoPrognozy();
  EXPECT_TRUE(f->ZmienionoPrognoze());
  EXPECT_TRUE(dm->JestZmieniony());
  // B110 at weight 50 with value 4 gives 102, written as a typed value (-1).
  EXPECT_EQ(dm->Wskaznik(QStringLiteral("B110"), 2027).value<Currency>(), kwota("102"));
  EXPECT_EQ(dm->Atrybut(QStringLiteral("B110"), 2027).toInt(), -1);
  // Years with X, 2026 and 2028, keep their value and attribute.
  EXPECT_EQ(dm->Wskaznik(QStringLiteral("B110"), 2026), b110_2026);
  EXPECT_EQ(dm->Atrybut(QStringLiteral("B110"), 2026).toInt(), 3);
  EXPECT_EQ(dm->Atrybut(QStringLiteral("B110"), 2028).toInt(), 0);
}

}  // namespace
