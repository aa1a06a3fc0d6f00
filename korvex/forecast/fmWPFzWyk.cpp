/*
 * Adds an execution page to the base forecast window, plus debt-row buttons for both parts, a copy
 * of the previous year's forecast and an admin-only editor for the statements that fill execution
 * cells. The execution grid is bound to the execution data's memory table. Below it, a read-only
 * art. 243 grid is kept on the same columns, scroll position and widths. An edit posted on the
 * execution grid recalculates the execution data and then the whole model. The wczytywanie_
 * counter makes the table callbacks skip their work while a reload, copy or export runs. The field
 * name in kolumnaWykonania_ is shared by the cell-lock check, the statement editor and the
 * debt-row calculation. Keystrokes reach eventFilter, which asks before row "13." is typed while
 * it is still summed automatically.
 */
#include "korvex/forecast/fmWPFzWyk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "korvex/forecast/KwotyWPF.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"

namespace {

// One background colour serves both the alias-marked rows of the execution grid and the value
// columns of the art. 243 grid, so the two grids match.
const QColor kTloKontroli(0xA6, 0xCA, 0xF0);  // $00F0CAA6

// Returns an empty string when the dataset has no field of that name, so callers compare codes
// like "T" or "M100" without checking for null. A missing field therefore never matches any code.
QString tekstWiersza(db::Dataset& ds, const char* pole) {
  db::Field* f = ds.findField(QLatin1String(pole));
  return f ? f->value().toString().trimmed() : QString();
}

// Every handler in this file reports through here, so each message ends with its code and the
// exception text in braces, after a blank line.
void bladWykonania(const QString& tekst, const QString& kod, const std::exception& e) {
  gui::messageBox().show(tekst + QStringLiteral("\r\n\r\n{") + kod + QStringLiteral(": ") + QString::fromUtf8(e.what()) +
                             QLatin1Char('}'),
                         QStringLiteral("BŁĄD"), gui::MsgIcon::Error);
}

// Only a single digit, comma or period counts as the start of an amount. Keys with no text, such
// as arrows or Escape, return false because their text size is not 1.
bool znakKwoty(const QKeyEvent* k) {
  const QString t = k->text();
  return t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char(',') || t[0] == QLatin1Char('.'));
}

}  // namespace

// All widgets are built before the closing UstawPrzyciski call, because that call reads every
// button created here.
TWPFzWykForm::TWPFzWykForm(TdtmWPF& dm, QWidget* parent) : TfrmWPF(dm, parent) {
  TWPFwykonanieDane& wyk = dm_.Wykonanie();
  ButtonKopiaWPFdlaNowegoRoku = new QPushButton(QStringLiteral("Skopiuj WPF z poprzedniego roku"), this);
  ButtonKopiaWPFdlaNowegoRoku->setToolTip(
      QStringLiteral("Skopiuj uchwalony, przyjęty WPF z poprzedniego roku budżetowego…"));
  // Stays hidden until a page change; PoZmianieStrony then ties its visibility to the save button.
  ButtonKopiaWPFdlaNowegoRoku->setVisible(false);
  dolnyPanel_->insertWidget(3, ButtonKopiaWPFdlaNowegoRoku);

  // ---- "Wykonanie", the third page
  WykonanieTabSheet = new QWidget;
  {
    auto* l = new QVBoxLayout(WykonanieTabSheet);
    l->addWidget(new QLabel(QStringLiteral("WPF - wykonanie"), WykonanieTabSheet));
    WykonanieGrid = new gui::DbGrid(WykonanieTabSheet);
    WykonanieGrid->setDataset(&wyk.MemTabela);
    WykonanieGrid->titleSort = false;
    WykonanieGrid->setWordWrap(true);
    // The stretch factors 3 and 1 give the execution grid three parts of spare height for each
    // part the art. 243 grid gets.
    l->addWidget(WykonanieGrid, 3);
    edNazwaWykonania = new QLineEdit(WykonanieTabSheet);
    edNazwaWykonania->setReadOnly(true);
    l->addWidget(edNazwaWykonania);
    WykonanieSQLpanel = new QWidget(WykonanieTabSheet);
    {
      auto* p = new QHBoxLayout(WykonanieSQLpanel);
      WykonanieSQLmemo = new QPlainTextEdit(WykonanieSQLpanel);
      p->addWidget(WykonanieSQLmemo, 1);
      p->addWidget(new QLabel(QStringLiteral(" Źródło danych:  "), WykonanieSQLpanel));
      WykonanieSQLzrodlo = new QComboBox(WykonanieSQLpanel);
      WykonanieSQLzrodlo->addItems({QStringLiteral("Wendaro"), QStringLiteral("Korvex/Zaangaż.")});
      // Starting with no source selected lets the save handler refuse a statement whose source was
      // never picked. Combo index i stands for source number i + 1.
      WykonanieSQLzrodlo->setCurrentIndex(-1);
      p->addWidget(WykonanieSQLzrodlo);
    }
    // The statement panel stays hidden until an admin opens it. WczytajSQLKomorki does nothing
    // while it is hidden.
    WykonanieSQLpanel->setVisible(false);
    l->addWidget(WykonanieSQLpanel);
    l->addWidget(new QLabel(QStringLiteral("Obliczenia dla prawej strony wzoru z art. 243 uofp"), WykonanieTabSheet));
    Art243uofpWzorLabel = new QLabel(QStringLiteral("(1.a.) Dochody bieżące + (1.b-.) Sprzedaż majątku - (19.) Wydatki "
                                                    "bieżące/(1.) Dochody ogółem"),
                                     WykonanieTabSheet);
    l->addWidget(Art243uofpWzorLabel);
    Art243uofpGrid = new gui::DbGrid(WykonanieTabSheet);
    Art243uofpGrid->setDataset(&wyk.Art243uofp);
    Art243uofpGrid->setReadOnly(true);
    Art243uofpGrid->titleSort = false;
    l->addWidget(Art243uofpGrid, 1);
    auto* p = new QHBoxLayout;
    ButtonKwotaDluguWykRecznie = new QPushButton(QStringLiteral("„13.” ręcznie"), WykonanieTabSheet);
    ButtonKwotaDluguWykRecznie->setCheckable(true);
    WykonaniePobierzDaneButton = new QPushButton(QStringLiteral("Pobierz dane"), WykonanieTabSheet);
    WykonanieSQLzapiszButton = new QPushButton(QStringLiteral("Zapisz"), WykonanieTabSheet);
    WykonanieWyjdzButton = new QPushButton(QStringLiteral("Wyjdź"), WykonanieTabSheet);
    btnZbowiazanieWykonanie = new QPushButton(QStringLiteral("Pobierz zobowiązania"), WykonanieTabSheet);
    WykonanieSQLeditButton = new QPushButton(QStringLiteral("SQL Edit"), WykonanieTabSheet);
    ButtonKwotaDluguWykObliczPrawe = new QPushButton(QStringLiteral("Oblicz kolejne „13.”…"), WykonanieTabSheet);
    // Save and Exit appear only while the statement editor is open, and Exit hides them again.
    WykonanieSQLzapiszButton->setVisible(false);
    WykonanieWyjdzButton->setVisible(false);
    for (QPushButton* b : {ButtonKwotaDluguWykRecznie, ButtonKwotaDluguWykObliczPrawe, WykonaniePobierzDaneButton,
                           btnZbowiazanieWykonanie, WykonanieSQLeditButton, WykonanieSQLzapiszButton, WykonanieWyjdzButton})
      p->addWidget(b);
    p->addStretch();
    l->addLayout(p);
  }
  // The page goes in at index 2. PoZmianieStrony refreshes the execution columns for every index
  // from 2 on.
  PageControl1->insertTab(2, WykonanieTabSheet, QStringLiteral("Wykonanie"));

  // ---- the debt buttons of the forecast page
  ButtonKwotaDluguRecznie = new QPushButton(QStringLiteral("„13.” ręcznie"), TabSheet1);
  ButtonKwotaDluguRecznie->setCheckable(true);
  brnZobowiazaniaWPF = new QPushButton(QStringLiteral("Pobierz zobowiązania"), TabSheet1);
  ButtonKwotaDluguObliczPrawe = new QPushButton(QStringLiteral("Oblicz kolejne „13.”…"), TabSheet1);
  // Each debt button is inserted before the last entry of the forecast button row, so that entry
  // stays at the end.
  for (QPushButton* b : {ButtonKwotaDluguRecznie, ButtonKwotaDluguObliczPrawe, brnZobowiazaniaWPF})
    przyciskiPrognozy_->insertWidget(przyciskiPrognozy_->count() - 1, b);
  btnWyliczProg->setText(QStringLiteral("Wylicz WPF wg wskaźników"));
  WykonanieSQLeditButton->setVisible(admin_);

  // ---- the execution grid
  WykonanieGrid->setCellStyle([this](db::Dataset& ds, const db::Field& f, int, gui::CellStyle& st) {
    if (tekstWiersza(ds, "POZIOM") == QLatin1String("0")) st.bold = true;
    const TWPFwykonanieDane& w = dm_.Wykonanie();
    bool wartosc = false;
    // A column counts as a value column when its field name equals the NAZWA of any Zakres entry.
    for (const auto& z : w.Zakres) wartosc = wartosc || z.NAZWA == f.name();
    if (!wartosc) return;
    const QString alias = tekstWiersza(ds, "ID_ALIAS");
    if (tekstWiersza(ds, "CZY_PUSTE_KWOTY") == QLatin1String("T")) {
      if (!st.selected) st.background = palette().color(QPalette::Button);
      return;
    }
    QColor tlo, czcionka;
    // The engine colour is applied to selected cells as well. The alias overrides below apply only
    // to unselected ones.
    if (w.Silnik().KolorKomorki(f.name(), alias, st.selected, tlo, czcionka)) {
      st.background = tlo;
      st.foreground = czcionka;
    }
    if (st.selected) return;
    if (alias == QLatin1String("A110") || alias == QLatin1String("A130") || alias == QLatin1String("S100") ||
        alias == QLatin1String("A100")) {
      st.background = kTloKontroli;
      st.foreground = Qt::black;
    } else if (alias == QLatin1String("O100") || alias == QLatin1String("O110") || alias == QLatin1String("P100")) {
      st.background = palette().color(QPalette::Button);
      st.foreground = Qt::gray;
    } else if (alias == QLatin1String("M100") && !w.DlugRecznie() && !w.Zakres.isEmpty() &&
               f.name() != w.Zakres.first().NAZWA) {
      st.background = palette().color(QPalette::Button);
    }
  });
  // the debt row summed automatically is grey where it cannot be typed
  for (gui::DbGrid* g : {grdPrognoza, grdWskazniki}) {
    // The existing cell style is captured and run first, so the debt-row rule is layered on top of
    // it and does not replace it.
    auto baza = g->datasetModel()->onCellStyle;
    g->setCellStyle([this, baza, g](db::Dataset& ds, const db::Field& f, int kolumna, gui::CellStyle& st) {
      if (baza) baza(ds, f, kolumna, st);
      // The first two columns and selected cells keep the base style; only the debt row's value
      // cells change.
      if (kolumna < 2 || st.selected || tekstWiersza(ds, "ID_ALIAS") != QLatin1String("M100")) return;
      // When the sums are automatic, the debt row is greyed on both grids. When they are manual,
      // only the indicator grid resets the background to the default, overriding its base colour.
      if (!dm_.DlugRecznie())
        st.background = palette().color(QPalette::Button);
      else if (g == grdWskazniki)
        st.background = QColor();
    });
  }
  Art243uofpGrid->setCellStyle([](db::Dataset&, const db::Field&, int kolumna, gui::CellStyle& st) {
    st.bold = true;
    // Columns from index 2 on are the value columns, matching the two fixed columns that
    // OdswiezWykonanie puts first.
    if (kolumna >= 2 && !st.selected) {
      st.background = kTloKontroli;
      st.foreground = Qt::black;
    }
  });
  connect(WykonanieGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& c, const QModelIndex& p) {
            // Column changes during a reload are ignored, so the remembered column is not
            // overwritten by programmatic moves.
            if (!c.isValid() || wczytywanie_ > 0) return;
            const auto& k = WykonanieGrid->columns();
            // The pending edit is posted before another column becomes current, so the value lands
            // in the column it was typed in. An index past the configured columns keeps the
            // previous kolumnaWykonania_.
            if (c.column() < int(k.size()) && c.column() != p.column()) {
              if (dm_.Wykonanie().MemTabela.isEditing()) dm_.Wykonanie().MemTabela.post();
              kolumnaWykonania_ = k[size_t(c.column())].fieldName;
            }
            UstawEdycjeWykonania();
            WczytajSQLKomorki();
            // the art. 243 grid stays on the same column
            if (Art243uofpGrid->model()->columnCount() > c.column() && !Art243uofpGrid->hasFocus())
              Art243uofpGrid->horizontalScrollBar()->setValue(WykonanieGrid->horizontalScrollBar()->value());
          });
  // The two scroll bars follow each other. Setting a bar to its current value emits no
  // valueChanged, so the pair does not loop.
  connect(WykonanieGrid->horizontalScrollBar(), &QScrollBar::valueChanged, Art243uofpGrid->horizontalScrollBar(),
          &QScrollBar::setValue);
  connect(Art243uofpGrid->horizontalScrollBar(), &QScrollBar::valueChanged, WykonanieGrid->horizontalScrollBar(),
          &QScrollBar::setValue);
  connect(WykonanieGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int n) {
    // Resizing only when the widths differ stops the two resize handlers from calling each other
    // without end.
    if (Art243uofpGrid->horizontalHeader()->sectionSize(i) != n) Art243uofpGrid->horizontalHeader()->resizeSection(i, n);
  });
  connect(Art243uofpGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int n) {
    if (WykonanieGrid->horizontalHeader()->sectionSize(i) != n) WykonanieGrid->horizontalHeader()->resizeSection(i, n);
  });
  // A row change refreshes the name box, the read-only state and the statement shown, since all
  // three depend on the current row.
  wyk.MemTabela.afterScroll = [this](db::Dataset& d) {
    if (wczytywanie_ > 0) return;
    edNazwaWykonania->setText(tekstWiersza(d, "NAZWA"));
    UstawEdycjeWykonania();
    WczytajSQLKomorki();
  };
  // an edited execution value: the sums and formulas of both parts follow
  wyk.MemTabela.afterPost = [this](db::Dataset&) {
    // Posts made while the page is not shown, or during a reload, do not trigger the
    // recalculation.
    if (wczytywanie_ > 0 || PageControl1->currentWidget() != WykonanieTabSheet) return;
    // The counter stays raised for the whole recalculation, so the posts and scrolls it causes
    // skip these same callbacks.
    TWczytywanie wczytywanie(wczytywanie_);
    try {
      TWPFwykonanieDane& w = dm_.Wykonanie();
      w.UstawZmieniony(true);
      // The execution data is recalculated before the whole model.
      w.Przelicz();
      dm_.Przelicz(0, -1);
    } catch (const std::exception& e) {
      bladWykonania(QStringLiteral("Błąd w trakcie aktualizacji danych na siatce „Wykonania”"),
                    QStringLiteral("9D093DAE-DEF4-489D-B7A3-CF836C5CE032"), e);
    }
  };
  // Keystrokes on the execution grid go through eventFilter, where the debt-row question is asked.
  WykonanieGrid->installEventFilter(this);
  WykonanieGrid->setItemDelegate(fmWPF::DelegatKwot(WykonanieGrid, QStringLiteral("AUTOSUMA_TYP_W"), true, false));

  connect(WykonaniePobierzDaneButton, &QPushButton::clicked, this, &TWPFzWykForm::WykonaniePobierzDaneButtonClick);
  connect(ButtonKwotaDluguWykRecznie, &QPushButton::clicked, this, &TWPFzWykForm::ButtonKwotaDluguWykReczneClick);
  connect(ButtonKwotaDluguRecznie, &QPushButton::clicked, this, &TWPFzWykForm::ButtonKwotaDluguRecznieClick);
  connect(ButtonKwotaDluguObliczPrawe, &QPushButton::clicked, this, &TWPFzWykForm::ButtonKwotaDluguObliczPraweClick);
  connect(brnZobowiazaniaWPF, &QPushButton::clicked, this, &TWPFzWykForm::brnZobowiazaniaWPFClick);
  connect(btnZbowiazanieWykonanie, &QPushButton::clicked, this, [this] {
    // Fetching commitments can change the table, so the columns are rebuilt afterwards.
    dm_.PobierzZobowiazaniaWykonania();
    OdswiezWykonanie();
  });
  connect(ButtonKwotaDluguWykObliczPrawe, &QPushButton::clicked, this, [this] {
    // The calculation is applied to the column remembered as current.
    dm_.ObliczKolejneKwotyDluguWykonania(kolumnaWykonania_);
    OdswiezWykonanie();
  });
  connect(ButtonKopiaWPFdlaNowegoRoku, &QPushButton::clicked, this, &TWPFzWykForm::ButtonKopiaWPFdlaNowegoRokuClick);
  connect(WykonanieSQLeditButton, &QPushButton::clicked, this, &TWPFzWykForm::WykonanieSQLeditButtonClick);
  connect(WykonanieSQLzapiszButton, &QPushButton::clicked, this, &TWPFzWykForm::WykonanieSQLzapiszButtonClick);
  connect(WykonanieWyjdzButton, &QPushButton::clicked, this, &TWPFzWykForm::WykonanieWyjdzButtonClick);
  UstawPrzyciski();
}

// The table's callbacks capture this window. The data module lives on, so the callbacks are
// cleared to stop it calling into a destroyed window.
TWPFzWykForm::~TWPFzWykForm() {
  TWPFwykonanieDane& w = dm_.Wykonanie();
  w.MemTabela.afterScroll = nullptr;
  w.MemTabela.afterPost = nullptr;
}

void TWPFzWykForm::UstawPrzyciski() {
  TfrmWPF::UstawPrzyciski();
  // WykonanieTabSheet is only set in this class's constructor, so until then the widgets below do
  // not exist yet.
  if (!WykonanieTabSheet) return;  // the base constructor's call
  // The execution page is shown exactly when the forecast page is.
  PageControl1->setTabVisible(PageControl1->indexOf(WykonanieTabSheet), PageControl1->isTabVisible(PageControl1->indexOf(TabSheet1)));
  // The Edycja flag of the version's state decides whether every editing button below is enabled.
  const bool robocza = fmWPF::PrzyciskiWPF(StanWersji()).Edycja;
  for (QPushButton* b : {WykonaniePobierzDaneButton, ButtonKopiaWPFdlaNowegoRoku, ButtonKwotaDluguWykRecznie,
                         ButtonKwotaDluguRecznie, btnZbowiazanieWykonanie, brnZobowiazaniaWPF})
    b->setEnabled(robocza);
  ButtonKwotaDluguRecznie->setChecked(dm_.DlugRecznie());
  ButtonKwotaDluguWykRecznie->setChecked(dm_.Wykonanie().DlugRecznie());
  // A "compute next" button needs both an editable version and its debt switch turned to manual.
  ButtonKwotaDluguObliczPrawe->setEnabled(robocza && ButtonKwotaDluguRecznie->isChecked());
  ButtonKwotaDluguWykObliczPrawe->setEnabled(robocza && ButtonKwotaDluguWykRecznie->isChecked());
}

// Rebuilds both grids' columns: two fixed read-only columns, then one per Zakres entry. The art.
// 243 grid gets only the Zakres columns it has a field for. Example: with Zakres A, B, C and art.
// 243 fields A and C, the execution grid gets KOD, SKROT, A, B, C and the art. 243 grid gets KOD,
// SKROT, A, C.
void TWPFzWykForm::OdswiezWykonanie() {
  TWPFwykonanieDane& w = dm_.Wykonanie();
  std::vector<gui::GridColumn> k;
  const auto stala = [&](const char* pole, const char* tytul, int szer) {
    gui::GridColumn c;
    c.fieldName = QLatin1String(pole);
    c.title = QString::fromUtf8(tytul);
    c.width = szer;
    c.readOnly = true;
    k.push_back(c);
  };
  stala("KOD", "Lp.", 60);
  stala("SKROT", "Nazwa", 300);
  // The fixed columns are copied before any value column is added, so both grids start with the
  // same two.
  std::vector<gui::GridColumn> a = k;
  for (const auto& z : w.Zakres) {
    gui::GridColumn c;
    c.fieldName = z.NAZWA;
    // An entry with an empty TYTUL is titled with its field name.
    c.title = z.TYTUL.isEmpty() ? z.NAZWA : z.TYTUL;
    c.width = 150;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    k.push_back(c);
    if (w.Art243uofp.findField(z.NAZWA)) {
      c.readOnly = true;
      a.push_back(c);
    }
  }
  if (w.MemTabela.isActive()) WykonanieGrid->setColumns(std::move(k));
  if (w.Art243uofp.isActive()) {
    // An art. 243 table missing KOD or SKROT gets no columns at all, rather than columns shifted
    // against the execution grid.
    if (!w.Art243uofp.findField(QStringLiteral("KOD")) || !w.Art243uofp.findField(QStringLiteral("SKROT"))) a.clear();
    Art243uofpGrid->setColumns(std::move(a));
  }
  // The first value column becomes current only when none is remembered yet.
  if (kolumnaWykonania_.isEmpty() && !w.Zakres.isEmpty()) kolumnaWykonania_ = w.Zakres.first().NAZWA;
  WykonanieGrid->viewport()->update();
  Art243uofpGrid->viewport()->update();
  UstawEdycjeWykonania();
  UstawPrzyciski();
}

void TWPFzWykForm::UstawTylkoOdczytWykonania(bool tylkoOdczyt) { WykonanieGrid->setReadOnly(tylkoOdczyt); }

// Returns without change while the table is inactive or editing, so typing in progress is not
// interrupted. The grid is read-only for a non-working version, a user without change rights, an
// empty table or an empty-amount row. Otherwise the engine decides for the current column and the
// row's alias.
void TWPFzWykForm::UstawEdycjeWykonania() {
  TWPFwykonanieDane& w = dm_.Wykonanie();
  if (!w.MemTabela.isActive() || w.MemTabela.isEditing()) return;
  try {
    if (!w.JestRobocza() || !dm_.PrawoZmiany() || w.MemTabela.isEmpty() || tekstWiersza(w.MemTabela, "CZY_PUSTE_KWOTY") == QLatin1String("T")) {
      UstawTylkoOdczytWykonania(true);
      return;
    }
    UstawTylkoOdczytWykonania(w.Silnik().KomorkaZablokowana(kolumnaWykonania_, tekstWiersza(w.MemTabela, "ID_ALIAS")));
  } catch (const std::exception& e) {
    bladWykonania(QStringLiteral("Błąd w trakcie ustawiania właściwości siatki danych „Wykonania”"),
                  QStringLiteral("679BD6AC-4987-497B-93CD-6DD836497BAF"), e);
  }
}

// ------------------------------------------------------------------ the statement editor of the cells

void TWPFzWykForm::WczytajSQLKomorki() {
  // With the panel hidden, nothing is read, so moving around the grid costs no queries.
  if (WykonanieSQLpanel->isHidden()) return;
  try {
    const auto s = dm_.WczytajSQLWykonania(kolumnaWykonania_);
    WykonanieSQLmemo->setPlainText(s.sql);
    // Sources 1 and 2 map to combo indexes 0 and 1. Any other value clears the selection.
    WykonanieSQLzrodlo->setCurrentIndex(s.zrodlo == 1 || s.zrodlo == 2 ? s.zrodlo - 1 : -1);
  } catch (const std::exception& e) {
    bladWykonania(QStringLiteral("Błąd w trakcie wczytywania składni SQL"), QStringLiteral("5DC4F65F-8E57-479C-A4E2-D565C09B8981"),
                  e);
  }
}

void TWPFzWykForm::WykonanieSQLeditButtonClick() {
  // The button is hidden for non-admins, and this check also stops a direct call.
  if (!admin_) return;
  WykonanieSQLeditButton->setVisible(false);
  WykonanieSQLzapiszButton->setVisible(true);
  WykonanieWyjdzButton->setVisible(true);
  WykonanieSQLpanel->setVisible(true);
  WczytajSQLKomorki();
}

void TWPFzWykForm::WykonanieSQLzapiszButtonClick() {
  if (!admin_) return;
  const QString sql = WykonanieSQLmemo->toPlainText();
  // An empty or blank statement may be saved with no source. Its source is then passed as -1 + 1 =
  // 0.
  if (!sql.trimmed().isEmpty() && WykonanieSQLzrodlo->currentIndex() < 0) {
    gui::messageBox().show(QStringLiteral("Podaj źródło danych dla wpisanego polecenia SQL!"), QStringLiteral("BŁĄD"),
                           gui::MsgIcon::Error);
    return;
  }
  try {
    // stored at once: a statement the editor saved is never lost with the window
    dm_.ZapiszSQLWykonania(kolumnaWykonania_, sql, WykonanieSQLzrodlo->currentIndex() + 1);
  } catch (const std::exception& e) {
    bladWykonania(QStringLiteral("Błąd przy zapisie podanego polecenia SQL"), QStringLiteral("7B375C78-EE5A-4E83-BA00-769B4AF36006"),
                  e);
  }
}

void TWPFzWykForm::WykonanieWyjdzButtonClick() {
  WykonanieSQLpanel->setVisible(false);
  WykonanieSQLzapiszButton->setVisible(false);
  WykonanieWyjdzButton->setVisible(false);
  // The edit button comes back only for admins, as in the constructor.
  WykonanieSQLeditButton->setVisible(admin_);
  WykonanieGrid->setFocus();
}

// ------------------------------------------------------------------ fetching and the debt row

void TWPFzWykForm::WykonaniePobierzDaneButtonClick() {
  TWPFwykonanieDane& w = dm_.Wykonanie();
  // The wait window counts one step per row of the execution table.
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Pobieranie danych..."), true);
  fmCzekajObliczenia::UstawKrokiCzekaj(w.MemTabela.rowCount());
  try {
    // The recalculations run only when PobierzDane returns true.
    if (w.PobierzDane(true)) {
      w.Przelicz();
      dm_.Przelicz(0, -1);
    }
  } catch (const std::exception& e) {
    bladWykonania(QStringLiteral("Błąd w czasie pobierania danych dla WPF-wykonanie"),
                  QStringLiteral("B477B325-0CC6-4184-9B99-C4767B6C3ADC"), e);
  }
  // The columns are refreshed even after an error, so the grid matches whatever the table now
  // holds.
  OdswiezWykonanie();
}

bool TWPFzWykForm::PytajODlugu(bool wykonanie) {
  // When the debt row is already manual, typing goes on without a question.
  const bool reczny = wykonanie ? dm_.Wykonanie().DlugRecznie() : dm_.DlugRecznie();
  if (reczny) return true;
  // Default button 2 makes No the default. Answering No keeps the automatic sums and blocks the
  // keystroke.
  if (gui::messageBox().show(QStringLiteral("Czy wyłączyć automatyczne sumowanie pozycji „13. Kwota długu”?"),
                             QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo, 2) != gui::MsgButton::Yes)
    return false;
  if (wykonanie)
    dm_.Wykonanie().UstawDlugRecznie(true);
  else
    dm_.UstawDlugRecznie(true);
  UstawPrzyciski();
  return true;
}

namespace {
// The same two questions for either debt switch; true when the user changed it.
bool przelaczDlug(bool reczny) {
  // The question follows the current state: a manual row is offered the automatic sums, an
  // automatic row is offered manual entry.
  const QString pytanie = reczny ? QStringLiteral("Czy włączyć automatyczne sumowanie pozycji „13. Kwota długu”?")
                                 : QStringLiteral("Czy wyłączyć automatyczne sumowanie pozycji „13. Kwota długu”?");
  return gui::messageBox().show(pytanie, QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo, 2) == gui::MsgButton::Yes;
}
}  // namespace

void TWPFzWykForm::ButtonKwotaDluguWykReczneClick() {
  TWPFwykonanieDane& w = dm_.Wykonanie();
  // The switch flips only on Yes. The refresh runs either way, so the grid shows the current
  // state.
  if (przelaczDlug(w.DlugRecznie())) w.UstawDlugRecznie(!w.DlugRecznie());
  OdswiezWykonanie();
}

void TWPFzWykForm::ButtonKwotaDluguRecznieClick() {
  if (przelaczDlug(dm_.DlugRecznie())) dm_.UstawDlugRecznie(!dm_.DlugRecznie());
  UstawPrzyciski();
  grdPrognoza->viewport()->update();
}

void TWPFzWykForm::ButtonKwotaDluguObliczPraweClick() {
  dm_.ObliczKolejneKwotyDlugu();
  grdPrognoza->viewport()->update();
}

void TWPFzWykForm::brnZobowiazaniaWPFClick() {
  dm_.PobierzZobowiazania();
  grdPrognoza->viewport()->update();
}

void TWPFzWykForm::ButtonKopiaWPFdlaNowegoRokuClick() {
  // Only a working version can be overwritten.
  if (!dm_.JestRobocza()) return;
  if (gui::messageBox().show(QStringLiteral("Czy zastąpić dane w bieżącej WPF danymi skopiowanymi z poprzedniego roku "
                                            "budżetowego?"),
                             QStringLiteral("Potwierdź"), gui::MsgIcon::Warning, gui::MsgButtons::YesNo, 2) !=
      gui::MsgButton::Yes)
    return;
  // The counter is raised so that the copy's posts and scrolls do not run the recalculation
  // callbacks.
  TWczytywanie wczytywanie(wczytywanie_);
  dm_.KopiujZPoprzedniegoRoku(false);
  OdswiezSiatki();
  OdswiezWykonanie();
}

// ------------------------------------------------------------------ pages, keys, the print panel

void TWPFzWykForm::PrzedZmianaStrony(int strona) {
  QWidget* w = PageControl1->widget(strona);
  // The copy button is hidden when the page at index strona is TabSheet3 or TabSheet4.
  if (w == TabSheet3 || w == TabSheet4) ButtonKopiaWPFdlaNowegoRoku->setVisible(false);
}

void TWPFzWykForm::PoZmianieStrony(int strona) {
  QWidget* w = PageControl1->widget(strona);
  // After each page change, the copy button's visibility follows the save button's.
  ButtonKopiaWPFdlaNowegoRoku->setVisible(!btnZapisz->isHidden());
  if (strona >= 2) OdswiezWykonanie();
  QWidget* siatka = w == WykonanieTabSheet ? static_cast<QWidget*>(WykonanieGrid)
                    : w == TabSheet1       ? grdPrognoza
                    : w == TabSheet5       ? grdWskazniki
                    : w == TabSheet2       ? grdWKontr
                    : w == TabSheet3       ? JvDBUltimGrid1
                                           : nullptr;
  if (siatka) siatka->setFocus();
}

bool TWPFzWykForm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // "e" and "E" are swallowed on every widget this filter watches.
    if (k->text() == QLatin1String("e") || k->text() == QLatin1String("E")) return true;
    // Keys on the execution grid stop here; they do not reach the base filter.
    if (o == WykonanieGrid) {
      TWPFwykonanieDane& w = dm_.Wykonanie();
      // The question comes only when an amount is typed into row M100, outside the first value
      // column, in a working version. Answering No swallows the key.
      if (w.JestRobocza() && znakKwoty(k) && tekstWiersza(w.MemTabela, "ID_ALIAS") == QLatin1String("M100") &&
          !w.Zakres.isEmpty() && kolumnaWykonania_ != w.Zakres.first().NAZWA && !PytajODlugu(true))
        return true;
      return false;
    }
    if (o == grdPrognoza || o == grdWskazniki) {
      // A digit on the forecast grid sets the indicator recalculation flag, and Escape clears it.
      if (o == grdPrognoza && k->text().size() == 1 && k->text()[0].isDigit()) dm_.UstawPrzeliczWskaznik(true);
      if (o == grdPrognoza && k->key() == Qt::Key_Escape) dm_.UstawPrzeliczWskaznik(false);
      db::Dataset& t = o == grdPrognoza ? static_cast<db::Dataset&>(dm_.memPrognoza) : dm_.memWskazniki;
      if (dm_.JestRobocza() && znakKwoty(k) && tekstWiersza(t, "ID_ALIAS") == QLatin1String("M100") && !PytajODlugu(false))
        return true;
      // On the indicator grid, the first amount key on a SUMA "1" row that is not yet being edited
      // puts the row into edit and sets the current year's attribute field to -1.
      if (o == grdWskazniki && tekstWiersza(t, "SUMA") == QLatin1String("1") && !t.isEditing() && znakKwoty(k) &&
          dm_.JestRobocza()) {
        // the first keystroke marks the cell typed by the user
        const QString rok = dm_.KolumnaWskaznikow();
        if (db::Field* a = t.findField(KwotyWPF::PoleAtrybutu(rok.toInt()))) {
          t.edit();
          a->setValue(-1);
        }
      }
    }
  }
  return TfrmWPF::eventFilter(o, e);
}

// Places the panel so its right edge lines up with the button's right edge and its bottom sits 5
// pixels above the button. Returns false when the button sits directly in this window.
bool TWPFzWykForm::UstawPanelWydruku() {
  QWidget* rodzic = sbtnUstawWydruk->parentWidget();
  if (!rodzic || rodzic == this) return false;
  const QPoint p = sbtnUstawWydruk->mapTo(this, QPoint(sbtnUstawWydruk->width(), 0));
  pnlUstDruk->move(p.x() - pnlUstDruk->width(), p.y() - 5 - pnlUstDruk->height());
  return true;
}

void TWPFzWykForm::sbtnUstawWydrukClick() {
  const bool pokaz = pnlUstDruk->isHidden();
  if (pokaz) {
    // The checkbox is available only for years above the one in the comparison. For earlier years
    // it is also unticked.
    const bool po2011 = dm_.Rok().toInt() > 2011;
    if (!po2011) WykonanieR_1NaWPFcheckbox->setChecked(false);
    WykonanieR_1NaWPFcheckbox->setEnabled(po2011);
    // The panel is sized first, so the height used for placing it is its final one.
    pnlUstDruk->adjustSize();
    if (!UstawPanelWydruku()) {
      // the bottom panel is the window's own layout: the panel stands above the button
      const QPoint p = sbtnUstawWydruk->mapTo(this, QPoint(0, 0));
      pnlUstDruk->move(qMax(0, p.x()), qMax(0, p.y() - 5 - pnlUstDruk->height()));
    }
    pnlUstDruk->setVisible(true);
    // The panel is raised above its sibling widgets, since it overlaps them.
    pnlUstDruk->raise();
  } else {
    pnlUstDruk->setVisible(false);
    pnlUstDruk->lower();
  }
}

void TWPFzWykForm::resizeEvent(QResizeEvent* e) {
  TfrmWPF::resizeEvent(e);
  // Keeps an open panel attached to the button as the window resizes.
  if (pnlUstDruk && !pnlUstDruk->isHidden()) UstawPanelWydruku();
}

void TWPFzWykForm::btnEksportBestiaClick() {
  // the dialog reads the tables: afterwards the pages stand where they stood
  TWPFwykonanieDane& w = dm_.Wykonanie();
  // The current column and the row IDs of both tables are captured before the export.
  const QString kolumna = kolumnaWykonania_;
  const QString wiersz = w.MemTabela.isActive() && !w.MemTabela.isEmpty() ? tekstWiersza(w.MemTabela, "ID") : QString();
  const QString wierszPrognozy =
      dm_.memPrognoza.isActive() && !dm_.memPrognoza.isEmpty() ? tekstWiersza(dm_.memPrognoza, "ID") : QString();
  {
    // The counter is raised only for the base export, so its dataset moves skip the callbacks.
    TWczytywanie wczytywanie(wczytywanie_);
    TfrmWPF::btnEksportBestiaClick();
  }
  kolumnaWykonania_ = kolumna;
  // Rows are found again by ID. A table that was empty or inactive has an empty ID and is left
  // where the export put it.
  if (!wiersz.isEmpty()) w.MemTabela.locate(QStringLiteral("ID"), wiersz);
  if (!wierszPrognozy.isEmpty()) dm_.memPrognoza.locate(QStringLiteral("ID"), wierszPrognozy);
}
