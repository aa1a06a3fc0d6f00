/*
 * Builds forecast models from index indicators and writes them into the loaded forecast. The first
 * page edits three chained queries: sets, the indicators of the current set, and the yearly values
 * of the current indicator. The second page shows the current indicator's yearly values in a small
 * macro grid, where the user marks years and adds rows to the model grid; each row holds a
 * forecast position, a weight and one computed index per forecast year. Models are stored and
 * reloaded through direct SQL in one transaction each, and the final button copies the grid's
 * numbers into dm_.memWskazniki. Nothing is opened until FormShow runs on the first show, which
 * also sizes the year columns.
 */
#include "korvex/forecast/fmWskIndeksoweWPF.h"

#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "common/Nawigator.h"
#include "common/Util.h"
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/forecast/KwotyWPF.h"
#include "korvex/forecast/WPFOknaDodatkowe.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Text for a year cell that has no index; such cells are written without a number, so saving and
// the transfer to the forecast skip them.
const QString kX = QStringLiteral("X");
// Year columns follow these four fixed columns, so the model grid has FRokDo - FRokOd + 4 columns.
constexpr int kKolumnyStale = 4;  // the row id, "Indeksacja", "Typ wsk.", "%wskaźnika"

// Every informational message of the window goes through this helper, with the same title and
// icon.
void komunikatIndeksowe(const QString& t) { gui::messageBox().show(t, QStringLiteral("Informacja"), gui::MsgIcon::Information); }

QString komunikatLat() {
  return QStringLiteral("Wypełnij poprawnie pola \"Rok od\" i \"Rok do\"");
}

}  // namespace

// Sets up queries, the dictionary table and both pages but opens no data; FormShow does that on
// the first show, once the forecast's years are known.
TfrmWskaznikiIndeksoweWPF::TfrmWskaznikiIndeksoweWPF(TdtmWPF& dm, db::Connection& db, QWidget* parent)
    : QDialog(parent),
      qryKX_WPF_ZESTAWY_WSKIND(db),
      qryKX_WPF_WSKAZNIK_INDEKSOWY(db),
      qryKX_WPF_WSKAZNIKI_ROCZNE(db),
      qryKX_S_WPF(db),
      ztblWPF_Modele(db),
      dm_(dm),
      DB(db) {
  setObjectName(QStringLiteral("frmWskaznikiIndeksoweWPF"));
  setWindowTitle(QStringLiteral("Model prognozowania na podstawie wskaźników globalnych"));
  // Replaceable name prompt: returns nullopt when the dialog is cancelled, and ZapiszNowyModel
  // then stops before writing anything.
  PodajNazweModelu = [this](const QString& proponowana) -> std::optional<QString> {
    bool ok = false;
    const QString n = QInputDialog::getText(this, QStringLiteral("Nazwa modelu"), QStringLiteral("Podaj nazwę nowego modelu"),
                                            QLineEdit::Normal, proponowana, &ok);
    if (!ok) return std::nullopt;
    return n;
  };

  qryKX_WPF_ZESTAWY_WSKIND.setName(QStringLiteral("qryKX_WPF_ZESTAWY_WSKIND"));
  qryKX_WPF_ZESTAWY_WSKIND.setSql(QStringLiteral("select * from KX_WPF_ZESTAWY_WSKIND order by NAZWA_ZESTAWU"));
  qryKX_WPF_ZESTAWY_WSKIND.setUpdateTable(QStringLiteral("KX_WPF_ZESTAWY_WSKIND"), QStringLiteral("ID_ZWI"));
  qryKX_WPF_ZESTAWY_WSKIND.setKeyFields(QStringLiteral("ID_ZWI"));
  qryKX_WPF_WSKAZNIK_INDEKSOWY.setName(QStringLiteral("qryKX_WPF_WSKAZNIK_INDEKSOWY"));
  qryKX_WPF_WSKAZNIK_INDEKSOWY.setSql(
      QStringLiteral("select * from KX_WPF_WSKAZNIK_INDEKSOWY where ID_ZWI = :ID_ZWI order by ID_ZWI, ID_WI"));
  qryKX_WPF_WSKAZNIK_INDEKSOWY.setUpdateTable(QStringLiteral("KX_WPF_WSKAZNIK_INDEKSOWY"), QStringLiteral("ID_WI"));
  qryKX_WPF_WSKAZNIK_INDEKSOWY.setKeyFields(QStringLiteral("ID_WI"));
  // Indicators follow the current set through :ID_ZWI, and the yearly values below follow the
  // current indicator the same way, so scrolling a grid refills the ones to its right.
  qryKX_WPF_WSKAZNIK_INDEKSOWY.setMasterSource(&qryKX_WPF_ZESTAWY_WSKIND);
  qryKX_WPF_WSKAZNIKI_ROCZNE.setName(QStringLiteral("qryKX_WPF_WSKAZNIKI_ROCZNE"));
  qryKX_WPF_WSKAZNIKI_ROCZNE.setSql(
      QStringLiteral("select * from KX_WPF_WSKAZNIKI_ROCZNE where ID_WI = :ID_WI order by ID_WI, ID_WR"));
  qryKX_WPF_WSKAZNIKI_ROCZNE.setUpdateTable(QStringLiteral("KX_WPF_WSKAZNIKI_ROCZNE"), QStringLiteral("ID_WR"));
  qryKX_WPF_WSKAZNIKI_ROCZNE.setKeyFields(QStringLiteral("ID_WR"));
  qryKX_WPF_WSKAZNIKI_ROCZNE.setMasterSource(&qryKX_WPF_WSKAZNIK_INDEKSOWY);
  // :NOW is set to today's date in FormShow, so only dictionary rows valid today are listed.
  qryKX_S_WPF.setSql(QStringLiteral("select * from KX_S_WPF where :NOW between DATA_OD and DATA_DO order by KOLEJ"));
  ztblWPF_Modele.setSql(QStringLiteral("select * from KX_WPF_MODELE order by NAZWA"));
  // Models are only read through this query; every change goes through DB.execute followed by
  // refresh and wypelnijListeModeli.
  ztblWPF_Modele.setReadOnly(true);

  using db::FieldType;
  // In-memory copy of the position dictionary; KOD_PELNY and IDNazwa are filled by
  // WypelnijSlownikPozycji, and IDNazwa's text is cut to its 252-character size there.
  kbmSWPF.addField(QStringLiteral("ID"), FieldType::String, 4);
  kbmSWPF.addField(QStringLiteral("KOLEJ"), FieldType::Integer);
  kbmSWPF.addField(QStringLiteral("KOD"), FieldType::String, 25);
  kbmSWPF.addField(QStringLiteral("KOD_PELNY"), FieldType::String, 125);
  kbmSWPF.addField(QStringLiteral("NAZWA"), FieldType::String, 512);
  kbmSWPF.addField(QStringLiteral("SKROT"), FieldType::String, 56);
  kbmSWPF.addField(QStringLiteral("POZIOM"), FieldType::Integer);
  kbmSWPF.addField(QStringLiteral("PARENT"), FieldType::Integer);
  kbmSWPF.addField(QStringLiteral("IDNazwa"), FieldType::String, 252);
  kbmSWPF.open();

  pgStrony = new QTabWidget(this);
  pgStrony->setObjectName(QStringLiteral("pgStrony"));
  auto* s1 = new QWidget(pgStrony);
  auto* s2 = new QWidget(pgStrony);
  pgStrony->addTab(s1, QStringLiteral("Zestawy i grupy wskaźników globalnych"));
  pgStrony->addTab(s2, QStringLiteral("Tworzenie modelu prognozy"));
  utworzStroneZestawow(s1);
  utworzStroneModelu(s2);
  btnAnuluj = OknaSlownikow::Przycisk(QStringLiteral("Anuluj"), "btnAnuluj", this);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  dol->addWidget(btnAnuluj);
  auto* l = new QVBoxLayout(this);
  l->addWidget(pgStrony, 1);
  l->addLayout(dol);
  resize(1150, 720);
  podlaczZdarzenia();
}

// The in-memory dictionary opened in the constructor is closed with the window.
TfrmWskaznikiIndeksoweWPF::~TfrmWskaznikiIndeksoweWPF() { kbmSWPF.close(); }

// First page: three grids side by side, each bound to one query of the set → indicator → yearly
// value chain.
void TfrmWskaznikiIndeksoweWPF::utworzStroneZestawow(QWidget* strona) {
  grdZestawy = new gui::DbGrid(strona);
  grdZestawy->setObjectName(QStringLiteral("grdZestawy"));
  grdZestawy->setDataset(&qryKX_WPF_ZESTAWY_WSKIND);
  grdZestawy->addColumn(QStringLiteral("NAZWA_ZESTAWU"), QStringLiteral("Nazwa zestawu"), 300);
  navZestawy = new OknaSlownikow::TNawigatory(qryKX_WPF_ZESTAWY_WSKIND, QStringLiteral("navZestawy"), strona);

  grdWskazniki = new gui::DbGrid(strona);
  grdWskazniki->setObjectName(QStringLiteral("grdWskazniki"));
  grdWskazniki->setDataset(&qryKX_WPF_WSKAZNIK_INDEKSOWY);
  grdWskazniki->addColumn(QStringLiteral("OZNACZENIE"), QStringLiteral("Oznaczenie"), 90);
  grdWskazniki->addColumn(QStringLiteral("NAZWA_WSKAZNIKA"), QStringLiteral("Nazwa wskaźnika"), 260);
  // These three columns start read-only; lataEdytowalne unlocks them only while a new indicator is
  // being entered.
  grdWskazniki->addColumn(QStringLiteral("WARTOSC_DOMYSLNA"), QStringLiteral("Wartość pocz."), 80).readOnly = true;
  grdWskazniki->addColumn(QStringLiteral("ROK_OD"), QStringLiteral("Rok od"), 60).readOnly = true;
  grdWskazniki->addColumn(QStringLiteral("ROK_DO"), QStringLiteral("Rok do"), 60).readOnly = true;
  // the years and the initial value are typed only while a new indicator is entered
  grdWskazniki->setCellStyle([this](db::Dataset&, const db::Field& f, int, gui::CellStyle& st) {
    const QString n = f.name();
    if (!nowyWskaznik_ && (n == QLatin1String("WARTOSC_DOMYSLNA") || n == QLatin1String("ROK_OD") || n == QLatin1String("ROK_DO")))
      st.background = QColor(192, 192, 192);
  });
  navWskazniki = new OknaSlownikow::TNawigatory(qryKX_WPF_WSKAZNIK_INDEKSOWY, QStringLiteral("navWskazniki"), strona);

  grdWartosciRoczne = new gui::DbGrid(strona);
  grdWartosciRoczne->setObjectName(QStringLiteral("grdWartosciRoczne"));
  grdWartosciRoczne->setDataset(&qryKX_WPF_WSKAZNIKI_ROCZNE);
  grdWartosciRoczne->addColumn(QStringLiteral("ROK"), QStringLiteral("Rok"), 60).readOnly = true;
  grdWartosciRoczne->addColumn(QStringLiteral("WARTOSC_WSKAZNIKA"), QStringLiteral("Wskaźnik"), 90);

  auto* l = new QHBoxLayout(strona);
  auto* lz = new QVBoxLayout;
  lz->addWidget(grdZestawy, 1);
  lz->addWidget(navZestawy);
  auto* lw = new QVBoxLayout;
  lw->addWidget(grdWskazniki, 1);
  lw->addWidget(navWskazniki);
  l->addLayout(lz, 2);
  l->addLayout(lw, 4);
  l->addWidget(grdWartosciRoczne, 1);
}

void TfrmWskaznikiIndeksoweWPF::utworzStroneModelu(QWidget* strona) {
  // Shares the indicator query with the first page, so choosing a row here moves the same current
  // record and its afterScroll handler refills the macro grid.
  grdListaWskaznikow = new gui::DbGrid(strona);
  grdListaWskaznikow->setObjectName(QStringLiteral("grdListaWskaznikow"));
  grdListaWskaznikow->setDataset(&qryKX_WPF_WSKAZNIK_INDEKSOWY);
  grdListaWskaznikow->addColumn(QStringLiteral("OZNACZENIE"), QStringLiteral("Oznaczenie"), 90);
  grdListaWskaznikow->addColumn(QStringLiteral("NAZWA_WSKAZNIKA"), QStringLiteral("Nazwa wskaźnika"), 260);
  grdListaWskaznikow->addColumn(QStringLiteral("WARTOSC_DOMYSLNA"), QStringLiteral("Wartość dom."), 80);
  grdListaWskaznikow->addColumn(QStringLiteral("ROK_OD"), QStringLiteral("Rok od"), 60);
  grdListaWskaznikow->addColumn(QStringLiteral("ROK_DO"), QStringLiteral("Rok do"), 60);
  grdListaWskaznikow->setReadOnly(true);
  grdListaWskaznikow->setRowSelect(true);
  grdListaWskaznikow->setMaximumHeight(150);

  // Three rows: years, values and a hidden row of marks, where "1" means the year is chosen;
  // column 0 holds the row labels.
  grdWskMakro = new QTableWidget(3, 1, strona);
  grdWskMakro->setObjectName(QStringLiteral("grdWskMakro"));
  grdWskMakro->horizontalHeader()->hide();
  grdWskMakro->verticalHeader()->hide();
  grdWskMakro->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdWskMakro->setRowHidden(2, true);
  grdWskMakro->setMaximumHeight(80);

  cbPozycja = new QComboBox(strona);
  cbPozycja->setObjectName(QStringLiteral("cbPozycja"));
  cbPozycja->setMaxVisibleItems(20);
  cbPozycja->setMinimumWidth(320);
  // Weight in percent used by DodajWiersz; 100 applies the indicator value in full.
  edWaga = new QDoubleSpinBox(strona);
  edWaga->setObjectName(QStringLiteral("edWaga"));
  edWaga->setRange(-100000, 100000);
  edWaga->setDecimals(2);
  edWaga->setValue(100);
  btnZaznacz = OknaSlownikow::Przycisk(QStringLiteral("Zaznacz"), "btnZaznacz", strona);
  btnOdznacz = OknaSlownikow::Przycisk(QStringLiteral("Odznacz"), "btnOdznacz", strona);
  btnDodajWiersz = OknaSlownikow::Przycisk(QStringLiteral("Dodaj wiersz"), "btnDodajWiersz", strona);
  btnUsunZaznaczone = OknaSlownikow::Przycisk(QStringLiteral("Usuń zaznaczone"), "btnUsunZaznaczone", strona);
  btnWyczysc = OknaSlownikow::Przycisk(QStringLiteral("Wyczyść dane"), "btnWyczysc", strona);
  auto* wybor = new QHBoxLayout;
  wybor->addWidget(new QLabel(QStringLiteral("Pozycja prognozy"), strona));
  wybor->addWidget(cbPozycja, 3);
  wybor->addWidget(new QLabel(QStringLiteral("Waga wsk. [%]"), strona));
  wybor->addWidget(edWaga);
  for (QPushButton* b : {btnZaznacz, btnOdznacz, btnDodajWiersz, btnUsunZaznaczone, btnWyczysc}) wybor->addWidget(b);

  // Starts with the four fixed columns and one row; FormShow adds the year columns.
  grdWskIndeksowe = new QTableWidget(1, kKolumnyStale, strona);
  grdWskIndeksowe->setObjectName(QStringLiteral("grdWskIndeksowe"));
  grdWskIndeksowe->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdWskIndeksowe->verticalHeader()->hide();
  grdWskIndeksowe->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdWskIndeksowe->setSelectionMode(QAbstractItemView::ExtendedSelection);

  edNazwaModelu = new QLineEdit(strona);
  edNazwaModelu->setObjectName(QStringLiteral("edNazwaModelu"));
  edNazwaModelu->setReadOnly(true);
  pnlModele = new QGroupBox(QStringLiteral("Zapisane modele - modyfikacja i wybór"), strona);
  pnlModele->setObjectName(QStringLiteral("pnlModele"));
  lstModele = new QListWidget(pnlModele);
  lstModele->setObjectName(QStringLiteral("lstModele"));
  btnZapiszZmiany = OknaSlownikow::Przycisk(QStringLiteral("Zapisz zmiany w modelu"), "btnZapiszZmiany", pnlModele);
  btnZapiszNowy = OknaSlownikow::Przycisk(QStringLiteral("Zapisz jako nowy model"), "btnZapiszNowy", pnlModele);
  btnUsunModel = OknaSlownikow::Przycisk(QStringLiteral("Usuń model"), "btnUsunModel", pnlModele);
  auto* lm = new QVBoxLayout(pnlModele);
  lm->addWidget(new QLabel(QStringLiteral("Wczytaj model:"), pnlModele));
  lm->addWidget(lstModele);
  lm->addWidget(btnZapiszZmiany);
  lm->addWidget(btnZapiszNowy);
  lm->addWidget(btnUsunModel);
  btnAktualizuj = OknaSlownikow::Przycisk(QStringLiteral("Aktualizuj wskaźniki i zamknij"), "btnAktualizuj", strona);

  auto* dolModelu = new QHBoxLayout;
  dolModelu->addWidget(new QLabel(QStringLiteral("Aktywny model prognozy"), strona));
  dolModelu->addWidget(edNazwaModelu, 1);
  dolModelu->addWidget(btnAktualizuj);
  auto* lewa = new QVBoxLayout;
  lewa->addWidget(grdListaWskaznikow);
  lewa->addWidget(grdWskMakro);
  lewa->addLayout(wybor);
  lewa->addWidget(grdWskIndeksowe, 1);
  lewa->addLayout(dolModelu);
  auto* l = new QHBoxLayout(strona);
  l->addLayout(lewa, 1);
  l->addWidget(pnlModele);
}

// Attaches the dataset handlers and widget signals; the three query references only shorten the
// code below.
void TfrmWskaznikiIndeksoweWPF::podlaczZdarzenia() {
  db::SqlQuery& z = qryKX_WPF_ZESTAWY_WSKIND;
  db::SqlQuery& w = qryKX_WPF_WSKAZNIK_INDEKSOWY;
  db::SqlQuery& r = qryKX_WPF_WSKAZNIKI_ROCZNE;
  // A new set gets ID_ZWI 0 and ROK from the first forecast year; the indicator grid is disabled
  // until the set is posted or cancelled, so no indicator can be added under an unsaved set.
  z.onNewRecord = [this](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("ID_ZWI")).setValue(0);
    ds.fieldByName(QStringLiteral("ROK")).setValue(QString::number(FRokOd));
    grdWskazniki->setEnabled(false);
    navWskazniki->Przegladanie->setEnabled(false);
  };
  z.afterCancel = [this](db::Dataset&) {
    grdWskazniki->setEnabled(true);
    navWskazniki->Przegladanie->setEnabled(true);
  };
  // what is posted is committed at once: a later failed model save rolls back only itself
  z.afterPost = [this](db::Dataset& ds) {
    // The id is read before refresh so the same set can be found again afterwards.
    const int id = ds.fieldByName(QStringLiteral("ID_ZWI")).value().toInt();
    DB.commit();
    grdWskazniki->setEnabled(true);
    navWskazniki->Przegladanie->setEnabled(true);
    ds.refresh();
    ds.locate(QStringLiteral("ID_ZWI"), id);
  };
  z.afterDelete = [this](db::Dataset&) { DB.commit(); };

  // A new indicator belongs to the current set, takes the forecast's years and an initial value of
  // 3.0, and unlocks the year and value columns.
  w.onNewRecord = [this](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("ID_WI")).setValue(0);
    ds.fieldByName(QStringLiteral("ID_ZWI")).setValue(qryKX_WPF_ZESTAWY_WSKIND.fieldByName(QStringLiteral("ID_ZWI")).value());
    ds.fieldByName(QStringLiteral("ROK_OD")).setValue(QString::number(FRokOd));
    ds.fieldByName(QStringLiteral("ROK_DO")).setValue(QString::number(FRokDo));
    ds.fieldByName(QStringLiteral("WARTOSC_DOMYSLNA")).setValue(3.0);
    nowyWskaznik_ = true;
    lataEdytowalne(true);
  };
  // Both years must fall in 2000..2150 (see rokZakresu); otherwise a message is shown and
  // SilentAbort abandons the post.
  w.beforePost = [this](db::Dataset& ds) {
    if (!rokZakresu(ds.fieldByName(QStringLiteral("ROK_OD")).value()) ||
        !rokZakresu(ds.fieldByName(QStringLiteral("ROK_DO")).value())) {
      komunikatIndeksowe(komunikatLat());
      throw SilentAbort();
    }
  };
  const auto tylkoOdczyt = [this] {
    nowyWskaznik_ = false;
    lataEdytowalne(false);
  };
  // The flag is read first because tylkoOdczyt clears it; after a new indicator is saved, the row
  // with the highest ID_WI in the refreshed set is taken as the new one, its columns are locked
  // again and its yearly values are created.
  w.afterPost = [this, tylkoOdczyt](db::Dataset& ds) {
    const bool nowy = nowyWskaznik_;
    DB.commit();
    if (nowy) {
      ds.refresh();
      int najwyzszy = 0;
      for (int i = 0; i < ds.rowCount(); ++i)
        najwyzszy = std::max(najwyzszy, ds.valueAt(i, ds.fieldByName(QStringLiteral("ID_WI"))).toInt());
      ds.locate(QStringLiteral("ID_WI"), najwyzszy);
      tylkoOdczyt();
      UtworzWartosciRoczne();
    }
  };
  // Cancelling a new indicator locks its years and value again.
  w.afterCancel = [tylkoOdczyt](db::Dataset&) { tylkoOdczyt(); };
  w.afterDelete = [this](db::Dataset&) { DB.commit(); };
  // The macro grid is refilled on scroll only while the model page is shown; otherwise the tab
  // change handler fills it.
  w.afterScroll = [this](db::Dataset&) {
    if (pgStrony->currentIndex() == 1) WypelnijMakro();
  };
  // yearly values come from the indicator's years, never typed in as new rows
  r.beforeInsert = [this](db::Dataset&) {
    // FBlokujWstawianie is set in FormShow and after UtworzWartosciRoczne, so rows can be added
    // only by that method's SQL inserts.
    if (FBlokujWstawianie) throw SilentAbort();
  };
  // Edited yearly values are committed at once, like sets and indicators.
  r.afterPost = [this](db::Dataset&) { DB.commit(); };

  // Leaving the first page is allowed only when the current indicator has yearly values; otherwise
  // the tab goes back to 0 with signals blocked, so this handler does not run again, and strona_
  // keeps 0.
  connect(pgStrony, &QTabWidget::currentChanged, this, [this](int i) {
    gui::runGuarded([this, i] {
      if (strona_ == 0 && i != 0 && !MoznaOpuscicPierwszaStrone()) {
        QSignalBlocker b(pgStrony);
        pgStrony->setCurrentIndex(0);
        return;
      }
      strona_ = i;
      if (i == 1) WypelnijMakro();
    });
  });
  // Double-click toggles the marks of the selected year columns.
  connect(grdWskMakro, &QTableWidget::cellDoubleClicked, this, [this] { PrzelaczLata(); });
  // idWPF follows the combo: item data is the dictionary ID, and no selection (-1) clears it.
  connect(cbPozycja, &QComboBox::currentIndexChanged, this, [this](int i) { idWPF = i < 0 ? QString() : cbPozycja->itemData(i).toString(); });
  connect(btnZaznacz, &QPushButton::clicked, this, [this] { ZaznaczLata(true); });
  connect(btnOdznacz, &QPushButton::clicked, this, [this] { ZaznaczLata(false); });
  connect(btnDodajWiersz, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { DodajWiersz(); }); });
  connect(btnUsunZaznaczone, &QPushButton::clicked, this, [this] { UsunZaznaczone(); });
  connect(btnWyczysc, &QPushButton::clicked, this, [this] { WyczyscModel(); });
  connect(btnZapiszNowy, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { ZapiszNowyModel(); }); });
  connect(btnZapiszZmiany, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { ZapiszZmianyWModelu(); }); });
  connect(btnUsunModel, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { UsunModel(); }); });
  connect(lstModele, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
    gui::runGuarded([this, it] { WczytajModel(it->data(Qt::UserRole).toInt()); });
  });
  connect(btnAktualizuj, &QPushButton::clicked, this, [this] {
    // The dialog closes only when runGuarded reports that the transfer finished without an
    // exception.
    if (gui::runGuarded([this] { PrzeniesModelDoPrognozy(); })) accept();
  });
  // Cancel closes without the transfer; changes already committed on the first page or in models
  // stay in the database.
  connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Works on a copy of the column list, flips the read-only flag of the three year and value
// columns, and hands the list back to the grid.
void TfrmWskaznikiIndeksoweWPF::lataEdytowalne(bool edytowalne) {
  std::vector<gui::GridColumn> kolumny = grdWskazniki->columns();
  for (gui::GridColumn& k : kolumny)
    if (k.fieldName == QLatin1String("WARTOSC_DOMYSLNA") || k.fieldName == QLatin1String("ROK_OD") ||
        k.fieldName == QLatin1String("ROK_DO"))
      k.readOnly = !edytowalne;
  grdWskazniki->setColumns(std::move(kolumny));
}

// Trims and parses the text; for example " 2025 " gives 2025, while "1999", "2151", "abc" or an
// empty value give nullopt.
std::optional<int> TfrmWskaznikiIndeksoweWPF::rokZakresu(const QVariant& v) {
  bool ok = false;
  const int rok = v.toString().trimmed().toInt(&ok);
  if (!ok || rok < 2000 || rok > 2150) return std::nullopt;
  return rok;
}

// FormShow runs only on the first show; it sets pokazane_ itself, so a later show does not reload
// the data.
void TfrmWskaznikiIndeksoweWPF::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (pokazane_) return;
  gui::runGuarded([this] { FormShow(); });
}

// Order matters: the dictionary query is reopened before it is copied, and the years are taken
// from dm_ before the year columns are built.
void TfrmWskaznikiIndeksoweWPF::FormShow() {
  pokazane_ = true;
  FBlokujWstawianie = true;
  pgStrony->setCurrentIndex(0);
  qryKX_S_WPF.close();
  qryKX_S_WPF.setParam(QStringLiteral("NOW"), QDate::currentDate());
  qryKX_S_WPF.open();
  FRokOd = dm_.RokOd();
  FRokDo = dm_.RokDo();
  WypelnijSlownikPozycji();
  qryKX_WPF_ZESTAWY_WSKIND.open();
  qryKX_WPF_WSKAZNIK_INDEKSOWY.open();
  qryKX_WPF_WSKAZNIKI_ROCZNE.open();
  // With years 2024..2030 this gives 6 + 4 = 10 columns titled 2025..2030; the first forecast year
  // has no column.
  grdWskIndeksowe->setColumnCount(FRokDo - FRokOd + kKolumnyStale);
  QStringList tytuly{QString(), QStringLiteral("Indeksacja"), QStringLiteral("Typ wsk."), QStringLiteral("%wskaźnika")};
  for (int rok = FRokOd + 1; rok <= FRokDo; ++rok) tytuly << QString::number(rok);
  grdWskIndeksowe->setHorizontalHeaderLabels(tytuly);
  grdWskIndeksowe->setColumnWidth(1, 400);
  // Resets the model grid to a single empty row.
  WyczyscModel();
  ztblWPF_Modele.open();
  wypelnijListeModeli();
}

// Rebuilds the position list from qryKX_S_WPF: only rows with SUMA 0 or 1 are kept, and each gets
// its full code by putting its parents' codes in front.
void TfrmWskaznikiIndeksoweWPF::WypelnijSlownikPozycji() {
  kbmSWPF.emptyTable();
  db::SqlQuery& s = qryKX_S_WPF;
  // PARENT refers to a row's KOLEJ; for a repeated KOLEJ the last row wins.
  QHash<int, int> wgKolej;  // KOLEJ -> row of the dictionary
  for (int i = 0; i < s.rowCount(); ++i) wgKolej.insert(s.valueAt(i, s.fieldByName(QStringLiteral("KOLEJ"))).toInt(), i);
  for (int i = 0; i < s.rowCount(); ++i) {
    // Inside this scope fieldByName reads row i of the query.
    db::Dataset::RowContext r(s, i);
    const int suma = s.fieldByName(QStringLiteral("SUMA")).value().toInt();
    if (suma != 0 && suma != 1) continue;
    kbmSWPF.append();
    for (const char* p : {"ID", "KOLEJ", "KOD", "NAZWA", "SKROT", "POZIOM", "PARENT"})
      kbmSWPF.fieldByName(QLatin1String(p)).setValue(s.fieldByName(QLatin1String(p)).value());
    QString pelny = s.fieldByName(QStringLiteral("KOD")).asString().trimmed();
    int parent = s.fieldByName(QStringLiteral("PARENT")).value().toInt();
    // the codes of the parents in front; a broken chain is marked and not followed
    for (int krok = 0; parent > 0 && krok <= s.rowCount(); ++krok) {
      const auto it = wgKolej.constFind(parent);
      if (it == wgKolej.constEnd()) {
        pelny.prepend(QStringLiteral("[?]"));
        break;
      }
      pelny.prepend(s.valueAt(*it, s.fieldByName(QStringLiteral("KOD"))).toString().trimmed());
      parent = s.valueAt(*it, s.fieldByName(QStringLiteral("PARENT"))).toInt();
    }
    kbmSWPF.fieldByName(QStringLiteral("KOD_PELNY")).setValue(pelny);
    // Text shown in the combo, "[ID] full code SKROT", cut to the field's 252 characters.
    kbmSWPF.fieldByName(QStringLiteral("IDNazwa"))
        .setValue((QStringLiteral("[") + s.fieldByName(QStringLiteral("ID")).asString() + QStringLiteral("] ") + pelny +
                   QLatin1Char(' ') + s.fieldByName(QStringLiteral("SKROT")).asString().trimmed())
                      .left(252));
    kbmSWPF.post();
  }
  // Signals are blocked while the combo is refilled, so idWPF is cleared by hand below.
  QSignalBlocker b(cbPozycja);
  cbPozycja->clear();
  for (int i = 0; i < kbmSWPF.rowCount(); ++i)
    cbPozycja->addItem(kbmSWPF.valueAt(i, kbmSWPF.fieldByName(QStringLiteral("IDNazwa"))).toString(),
                       kbmSWPF.valueAt(i, kbmSWPF.fieldByName(QStringLiteral("ID"))).toString());
  cbPozycja->setCurrentIndex(-1);
  idWPF.clear();
}

// Finishes any edit in both child queries first, then allows leaving the page only if the current
// indicator has yearly values.
bool TfrmWskaznikiIndeksoweWPF::MoznaOpuscicPierwszaStrone() {
  qryKX_WPF_WSKAZNIK_INDEKSOWY.checkBrowseMode();
  qryKX_WPF_WSKAZNIKI_ROCZNE.checkBrowseMode();
  return !qryKX_WPF_WSKAZNIKI_ROCZNE.isEmpty();
}

// The column count covers both the indicator's year span plus the label column and the stored
// rows; for example ROK_OD 2025 and ROK_DO 2030 give 7 columns, at least 1 even for invalid years,
// and the marks row is emptied.
void TfrmWskaznikiIndeksoweWPF::WypelnijMakro() {
  db::SqlQuery& r = qryKX_WPF_WSKAZNIKI_ROCZNE;
  const int od = rokZakresu(qryKX_WPF_WSKAZNIK_INDEKSOWY.fieldByName(QStringLiteral("ROK_OD")).value()).value_or(0);
  const int do_ = rokZakresu(qryKX_WPF_WSKAZNIK_INDEKSOWY.fieldByName(QStringLiteral("ROK_DO")).value()).value_or(0);
  grdWskMakro->clear();
  grdWskMakro->setColumnCount(std::max(1, std::max(do_ - od + 2, r.rowCount() + 1)));
  const auto komorka = [this](int w, int k, const QString& t) {
    auto* it = new QTableWidgetItem(t);
    it->setTextAlignment((k == 0 || w == 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    grdWskMakro->setItem(w, k, it);
  };
  komorka(0, 0, QStringLiteral("Rok"));
  komorka(1, 0, QStringLiteral("Wskaźnik"));
  komorka(2, 0, QString());
  for (int i = 0; i < r.rowCount(); ++i) {
    db::Dataset::RowContext c(r, i);
    komorka(0, i + 1, r.fieldByName(QStringLiteral("ROK")).asString().trimmed());
    const double v = r.fieldByName(QStringLiteral("WARTOSC_WSKAZNIKA")).value().toDouble();
    komorka(1, i + 1, FormatIndeksu(v));
    // The exact value is kept in UserRole so DodajWiersz computes from the number and not from the
    // formatted text.
    grdWskMakro->item(1, i + 1)->setData(Qt::UserRole, v);
    komorka(2, i + 1, QString());
  }
  grdWskMakro->setRowHidden(2, true);
}

// Uses the selected columns, or the current column when nothing is selected, skips the label
// column, then paints each marked value yellow and the others white.
void TfrmWskaznikiIndeksoweWPF::ZaznaczLata(bool zaznacz) {
  std::set<int> kolumny;
  for (const QModelIndex& i : grdWskMakro->selectionModel()->selectedIndexes()) kolumny.insert(i.column());
  if (kolumny.empty() && grdWskMakro->currentColumn() >= 0) kolumny.insert(grdWskMakro->currentColumn());
  for (int k : kolumny)
    if (k > 0 && grdWskMakro->item(2, k)) grdWskMakro->item(2, k)->setText(zaznacz ? QStringLiteral("1") : QString());
  for (int k = 1; k < grdWskMakro->columnCount(); ++k)
    if (QTableWidgetItem* it = grdWskMakro->item(1, k))
      it->setBackground(grdWskMakro->item(2, k) && grdWskMakro->item(2, k)->text() == QLatin1String("1") ? QColor(255, 255, 0)
                                                                                                          : QColor(Qt::white));
}

// Flips the mark of each selected year column, skipping column 0 and columns without a marks cell.
void TfrmWskaznikiIndeksoweWPF::PrzelaczLata() {
  std::set<int> kolumny;
  for (const QModelIndex& i : grdWskMakro->selectionModel()->selectedIndexes()) kolumny.insert(i.column());
  for (int k : kolumny) {
    if (k < 1 || !grdWskMakro->item(2, k)) continue;
    QTableWidgetItem* z = grdWskMakro->item(2, k);
    z->setText(z->text() == QLatin1String("1") ? QString() : QStringLiteral("1"));
  }
  ZaznaczLata(true);  // repaint; the marks were set above
}

// Inserts one yearly row per year from ROK_OD to ROK_DO, each with the indicator's initial value,
// in one transaction; for example 2025..2030 gives 6 rows of 3.0, and invalid years give only a
// message.
void TfrmWskaznikiIndeksoweWPF::UtworzWartosciRoczne() {
  db::SqlQuery& w = qryKX_WPF_WSKAZNIK_INDEKSOWY;
  const auto od = rokZakresu(w.fieldByName(QStringLiteral("ROK_OD")).value());
  const auto do_ = rokZakresu(w.fieldByName(QStringLiteral("ROK_DO")).value());
  if (!od || !do_) {
    komunikatIndeksowe(komunikatLat());
    return;
  }
  const QVariant idWi = w.fieldByName(QStringLiteral("ID_WI")).value();
  const QVariant wartosc = w.fieldByName(QStringLiteral("WARTOSC_DOMYSLNA")).value();
  jednaTransakcja([&] {
    for (int rok = *od; rok <= *do_; ++rok)
      DB.execute(QStringLiteral("insert into KX_WPF_WSKAZNIKI_ROCZNE (ID_WR, ID_WI, ROK, WARTOSC_WSKAZNIKA) values (0, :WI, :R, :W)"),
                 {{QStringLiteral("WI"), idWi}, {QStringLiteral("R"), QString::number(rok)}, {QStringLiteral("W"), wartosc}});
  });
  FBlokujWstawianie = true;
  qryKX_WPF_WSKAZNIKI_ROCZNE.refresh();
}

// Columns 0..2 are left-aligned text; the others right-aligned, with the number stored in UserRole
// only when one is given, which Liczba reads back.
void TfrmWskaznikiIndeksoweWPF::ustawKomorke(int w, int k, const QString& tekst, const QVariant& liczba) {
  auto* it = new QTableWidgetItem(tekst);
  it->setTextAlignment((k < 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  if (liczba.isValid()) it->setData(Qt::UserRole, liczba);
  grdWskIndeksowe->setItem(w, k, it);
}

// Two decimals with the locale's separator, padded on the left to 8 characters, so 103.5 becomes "
// 103.50" or "  103,50".
QString TfrmWskaznikiIndeksoweWPF::FormatIndeksu(double v) { return QLocale().toString(v, 'f', 2).rightJustified(8); }

QString TfrmWskaznikiIndeksoweWPF::Tekst(int wiersz, int kolumna) const {
  const QTableWidgetItem* it = grdWskIndeksowe->item(wiersz, kolumna);
  return it ? it->text() : QString();
}

QVariant TfrmWskaznikiIndeksoweWPF::Liczba(int wiersz, int kolumna) const {
  const QTableWidgetItem* it = grdWskIndeksowe->item(wiersz, kolumna);
  return it ? it->data(Qt::UserRole) : QVariant();
}

// The first row whose ID is blank, or -1 when every row is used.
int TfrmWskaznikiIndeksoweWPF::pustyWiersz() const {
  for (int w = 0; w < grdWskIndeksowe->rowCount(); ++w)
    if (Tekst(w, 0).trimmed().isEmpty()) return w;
  return -1;
}

// True when no row has a position ID, which is what save refuses.
bool TfrmWskaznikiIndeksoweWPF::siatkaPusta() const {
  for (int w = 0; w < grdWskIndeksowe->rowCount(); ++w)
    if (!Tekst(w, 0).trimmed().isEmpty()) return false;
  return true;
}

void TfrmWskaznikiIndeksoweWPF::DodajWiersz() {
  std::vector<std::pair<int, double>> lata;  // chosen years of the macro grid
  for (int k = 1; k < grdWskMakro->columnCount(); ++k) {
    const QTableWidgetItem* z = grdWskMakro->item(2, k);
    if (z && z->text() == QLatin1String("1"))
      lata.emplace_back(grdWskMakro->item(0, k)->text().toInt(), grdWskMakro->item(1, k)->data(Qt::UserRole).toDouble());
  }
  if (lata.empty()) {
    komunikatIndeksowe(QStringLiteral("Musisz wybrać i zaznaczyć wskaźnik makro dla jednego roku lub więcej!"));
    return;
  }
  if (idWPF.trimmed().isEmpty()) {
    komunikatIndeksowe(QStringLiteral("Musisz wybrać pozycję ze słownika prognozy!"));
    return;
  }
  int w = pustyWiersz();
  if (w < 0) {
    w = grdWskIndeksowe->rowCount();
    grdWskIndeksowe->setRowCount(w + 1);
  }
  const double waga = edWaga->value();
  ustawKomorke(w, 0, idWPF);
  ustawKomorke(w, 1, cbPozycja->currentText());
  ustawKomorke(w, 2, qryKX_WPF_WSKAZNIK_INDEKSOWY.fieldByName(QStringLiteral("OZNACZENIE")).asString().trimmed());
  ustawKomorke(w, 3, QLocale().toString(waga, 'f', 2), waga);
  for (int rok = FRokOd + 1; rok <= FRokDo; ++rok) {
    const auto it = std::find_if(lata.begin(), lata.end(), [rok](const auto& p) { return p.first == rok; });
    if (it == lata.end()) {
      ustawKomorke(w, KolumnaRoku(rok), kX);
    } else {
      const double indeks = waga / 100.0 * it->second + 100.0;
      ustawKomorke(w, KolumnaRoku(rok), FormatIndeksu(indeks), indeks);
    }
  }
  // Rows are kept ordered by the position ID text.
  grdWskIndeksowe->sortItems(0, Qt::AscendingOrder);
}

// Rows are removed from the highest index down so the lower indexes stay valid; the last remaining
// row is emptied instead of removed, so the grid keeps one row.
void TfrmWskaznikiIndeksoweWPF::UsunZaznaczone() {
  std::set<int> wiersze;
  for (const QModelIndex& i : grdWskIndeksowe->selectionModel()->selectedIndexes()) wiersze.insert(i.row());
  for (auto it = wiersze.rbegin(); it != wiersze.rend(); ++it) {
    if (grdWskIndeksowe->rowCount() > 1)
      grdWskIndeksowe->removeRow(*it);
    else
      for (int k = 0; k < grdWskIndeksowe->columnCount(); ++k) grdWskIndeksowe->setItem(0, k, nullptr);
  }
}

void TfrmWskaznikiIndeksoweWPF::WyczyscModel() {
  grdWskIndeksowe->clearContents();
  grdWskIndeksowe->setRowCount(1);
}

// Commits any open transaction first so this one holds only the work; on any exception it rolls
// back and rethrows the work's own error, ignoring a failing rollback.
void TfrmWskaznikiIndeksoweWPF::jednaTransakcja(const std::function<void()>& praca) {
  try {
    if (DB.inTransaction()) DB.commit();
    praca();
    DB.commit();
  } catch (...) {
    try {
      DB.rollback();
    } catch (...) {  // the work's own error is the one to report
    }
    throw;
  }
}

// Rows without a position ID are skipped; each row's ID comes from GEN_KX so its year rows can
// refer to it, and only year cells with a number become KX_WPF_MODEL_POZ rows.
void TfrmWskaznikiIndeksoweWPF::zapiszWierszeModelu(int idModelu) {
  for (int w = 0; w < grdWskIndeksowe->rowCount(); ++w) {
    if (Tekst(w, 0).trimmed().isEmpty()) continue;
    const qint64 idWiersza = DB.generatorValue(QStringLiteral("GEN_KX"));
    DB.execute(QStringLiteral("insert into KX_WPF_MODEL_WIERSZE (ID, ID_MODEL, ID_WPF, ID_OZNACZENIE, WPF_NAZWA, WAGA_WSK) "
                              "values (:ID, :M, :WPF, :OZN, :NAZWA, :WAGA)"),
               {{QStringLiteral("ID"), idWiersza},
                {QStringLiteral("M"), idModelu},
                {QStringLiteral("WPF"), Tekst(w, 0)},
                {QStringLiteral("OZN"), Tekst(w, 2)},
                {QStringLiteral("NAZWA"), Tekst(w, 1).left(250)},
                {QStringLiteral("WAGA"), Liczba(w, 3).toDouble()}});
    for (int rok = FRokOd + 1; rok <= FRokDo; ++rok) {
      const QVariant v = Liczba(w, KolumnaRoku(rok));
      if (!v.isValid()) continue;
      DB.execute(QStringLiteral("insert into KX_WPF_MODEL_POZ (ID, ID_WIERSZ, ROK, WSKAZNIK) values (0, :W, :R, :V)"),
                 {{QStringLiteral("W"), idWiersza}, {QStringLiteral("R"), QString::number(rok)}, {QStringLiteral("V"), v.toDouble()}});
    }
  }
}

// Year rows are deleted before the rows they refer to.
void TfrmWskaznikiIndeksoweWPF::usunWierszeModelu(int idModelu) {
  const QVariantMap p{{QStringLiteral("M"), idModelu}};
  DB.execute(QStringLiteral("delete from KX_WPF_MODEL_POZ where ID_WIERSZ in (select ID from KX_WPF_MODEL_WIERSZE where ID_MODEL = :M)"), p);
  DB.execute(QStringLiteral("delete from KX_WPF_MODEL_WIERSZE where ID_MODEL = :M"), p);
}

// The new ID is taken before the name prompt so the proposed name can contain it; on success the
// saved model becomes the active one and the list is reloaded.
void TfrmWskaznikiIndeksoweWPF::ZapiszNowyModel() {
  if (siatkaPusta()) {
    komunikatIndeksowe(QStringLiteral("Brak danych do zapisu modelu"));
    return;
  }
  const int id = int(Util::NastepnaWartoscGeneratora(DB, QStringLiteral("GEN_KX")));
  const std::optional<QString> nazwa = PodajNazweModelu(QStringLiteral("Nowy model ") + QString::number(id));
  if (!nazwa) return;
  jednaTransakcja([&] {
    DB.execute(QStringLiteral("insert into KX_WPF_MODELE (ID, NAZWA, ROK) values (:ID, :N, :R)"),
               {{QStringLiteral("ID"), id}, {QStringLiteral("N"), nazwa->left(252)}, {QStringLiteral("R"), FRokOd}});
    zapiszWierszeModelu(id);
  });
  idModelu_ = id;
  nazwaModelu = nazwa->left(252);
  edNazwaModelu->setText(nazwaModelu);
  ztblWPF_Modele.refresh();
  wypelnijListeModeli();
}

void TfrmWskaznikiIndeksoweWPF::ZapiszZmianyWModelu() {
  // Without an active model the changes are saved as a new one.
  if (nazwaModelu.isEmpty() || idModelu_ <= 0) return ZapiszNowyModel();
  // an empty grid would leave the model without rows: refused before anything is deleted
  if (siatkaPusta()) {
    komunikatIndeksowe(QStringLiteral("Brak danych do zapisu modelu"));
    return;
  }
  // The model's rows are replaced as a whole; if an insert fails, the deletion is rolled back with
  // it.
  jednaTransakcja([&] {
    usunWierszeModelu(idModelu_);
    zapiszWierszeModelu(idModelu_);
  });
}

// Does nothing when no model is active; afterwards no model is active and the grid keeps its rows.
void TfrmWskaznikiIndeksoweWPF::UsunModel() {
  if (idModelu_ <= 0) return;
  jednaTransakcja([&] {
    usunWierszeModelu(idModelu_);
    DB.execute(QStringLiteral("delete from KX_WPF_MODELE where ID = :M"), {{QStringLiteral("M"), idModelu_}});
  });
  idModelu_ = 0;
  nazwaModelu.clear();
  edNazwaModelu->clear();
  ztblWPF_Modele.refresh();
  wypelnijListeModeli();
}

// Rows are read in ID order; each year cell starts as X and is overwritten by the stored year
// values, while years outside the forecast's columns are skipped.
void TfrmWskaznikiIndeksoweWPF::WczytajModel(int idModelu) {
  const QString nazwa =
      DB.value(QStringLiteral("select NAZWA from KX_WPF_MODELE where ID = :M"), {{QStringLiteral("M"), idModelu}}).toString();
  WyczyscModel();
  db::SqlQuery wiersze(DB);
  wiersze.setSql(QStringLiteral("select * from KX_WPF_MODEL_WIERSZE where ID_MODEL = :M order by ID"));
  wiersze.setParam(QStringLiteral("M"), idModelu);
  wiersze.open();
  db::SqlQuery lata(DB);
  lata.setSql(QStringLiteral("select ROK, WSKAZNIK from KX_WPF_MODEL_POZ where ID_WIERSZ = :W order by ROK"));
  int w = 0;
  for (int i = 0; i < wiersze.rowCount(); ++i) {
    db::Dataset::RowContext c(wiersze, i);
    grdWskIndeksowe->setRowCount(w + 1);
    for (int rok = FRokOd + 1; rok <= FRokDo; ++rok) ustawKomorke(w, KolumnaRoku(rok), kX);
    ustawKomorke(w, 0, wiersze.fieldByName(QStringLiteral("ID_WPF")).asString().trimmed());
    ustawKomorke(w, 1, wiersze.fieldByName(QStringLiteral("WPF_NAZWA")).asString());
    ustawKomorke(w, 2, wiersze.fieldByName(QStringLiteral("ID_OZNACZENIE")).asString().trimmed());
    const double waga = wiersze.fieldByName(QStringLiteral("WAGA_WSK")).value().toDouble();
    ustawKomorke(w, 3, QLocale().toString(waga, 'f', 2), waga);
    // The year query is reused for every row by closing it and changing its parameter.
    lata.close();
    lata.setParam(QStringLiteral("W"), wiersze.fieldByName(QStringLiteral("ID")).value());
    lata.open();
    for (int j = 0; j < lata.rowCount(); ++j) {
      db::Dataset::RowContext cl(lata, j);
      // a year the version does not have has no column
      const int rok = lata.fieldByName(QStringLiteral("ROK")).asString().trimmed().toInt();
      if (rok <= FRokOd || rok > FRokDo) continue;
      const double v = lata.fieldByName(QStringLiteral("WSKAZNIK")).value().toDouble();
      ustawKomorke(w, KolumnaRoku(rok), FormatIndeksu(v), v);
    }
    ++w;
  }
  idModelu_ = idModelu;
  nazwaModelu = nazwa;
  edNazwaModelu->setText(nazwa);
}

// Each grid row is found by ID in dm_.memWskazniki and rows without a match are skipped; each year
// with a number is written as Currency with attribute -1, the same value as
// TfrmWskGrupowe::AttrReczny. Controls are disabled meanwhile and enabled again before any
// exception is rethrown.
void TfrmWskaznikiIndeksoweWPF::PrzeniesModelDoPrognozy() {
  db::MemTable& f = dm_.memWskazniki;
  f.disableControls();
  try {
    for (int w = 0; w < grdWskIndeksowe->rowCount(); ++w) {
      const QString id = Tekst(w, 0).trimmed();
      if (id.isEmpty() || !f.locate(QStringLiteral("ID"), id)) continue;
      f.edit();
      for (int rok = FRokOd + 1; rok <= FRokDo; ++rok) {
        const QVariant v = Liczba(w, KolumnaRoku(rok));
        if (!v.isValid() || !f.findField(KwotyWPF::PoleRoku(rok))) continue;
        f.fieldByName(KwotyWPF::PoleRoku(rok)).setValue(QVariant::fromValue(Currency::fromDouble(v.toDouble())));
        f.fieldByName(KwotyWPF::PoleAtrybutu(rok)).setValue(-1);
        zmienionoPrognoze_ = true;
      }
      f.post();
    }
  } catch (...) {
    f.enableControls();
    throw;
  }
  // The forecast is marked changed only when at least one cell was written.
  if (zmienionoPrognoze_) dm_.UstawZmieniony(true);
  f.first();
  f.enableControls();
}

// Each item carries its model ID in UserRole, which the itemClicked handler passes to
// WczytajModel.
void TfrmWskaznikiIndeksoweWPF::wypelnijListeModeli() {
  lstModele->clear();
  if (!ztblWPF_Modele.isActive()) return;
  for (int i = 0; i < ztblWPF_Modele.rowCount(); ++i) {
    auto* it = new QListWidgetItem(ztblWPF_Modele.valueAt(i, ztblWPF_Modele.fieldByName(QStringLiteral("NAZWA"))).toString(), lstModele);
    it->setData(Qt::UserRole, ztblWPF_Modele.valueAt(i, ztblWPF_Modele.fieldByName(QStringLiteral("ID"))));
  }
}

namespace WPFOknaDodatkowe {

// Shows the dialog modally on the main data module's connection and returns whether it wrote
// anything into the forecast.
bool PokazWskaznikiIndeksowe(TdtmWPF& dm, QWidget* okno) {
  TfrmWskaznikiIndeksoweWPF f(dm, GlownyModulDanych().DB, okno);
  f.exec();
  return f.ZmienionoPrognoze();
}

}  // namespace WPFOknaDodatkowe
