/*
 * Dialog for indicator sets. The first page edits sets and their group indicators as master and
 * detail queries, committing each post and delete at once. The second page shows the forecast's
 * summed rows by year in a table widget backed by memWskGrupowe. For each year, that table holds a
 * value field and a group field; the group field holds either a group ID, if positive, or an
 * attribute marker. FormShow fills the table from the dictionary and then from the forecast.
 * Choosing a set applies its stored memberships, and the buttons assign selected cells to the
 * chosen group or the default value. BitBtn3 saves the memberships and copies the values back into
 * the forecast's indicator table.
 */
#include "korvex/forecast/fmWskGrupoweWPF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>
#include <set>

#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/forecast/KwotyWPF.h"
#include "korvex/forecast/WPFOknaDodatkowe.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"

namespace {

// These colours fill both the legend labels and the cells painted by kolorujSiatke. kFixed marks
// the header row and the code and name columns.
const QColor kLime(0, 255, 0), kAqua(0, 255, 255), kYellow(255, 255, 0), kSilver(192, 192, 192), kGray(128, 128, 128),
    kFixed(240, 240, 240);

// "%8.2f" with the system's decimal separator, and the percent sign
QString procent(double v) { return QLocale().toString(v, 'f', 2).rightJustified(8) + QLatin1Char('%'); }

}  // namespace

TfrmWskGrupowe::TfrmWskGrupowe(TdtmWPF& dm, db::Connection& db, QWidget* parent)
    : QDialog(parent), qryKX_WPF_ZESTAWY_WSK(db), qryKX_WPF_WSKAZNIK_GRUPOWY(db), qroWskaznikiGrupowe(db), dm_(dm), DB(db) {
  setObjectName(QStringLiteral("frmWskGrupowe"));
  setWindowTitle(QStringLiteral("Wskaźniki grupowe WPF"));

  qryKX_WPF_ZESTAWY_WSK.setName(QStringLiteral("qryKX_WPF_ZESTAWY_WSK"));
  qryKX_WPF_ZESTAWY_WSK.setSql(QStringLiteral("select * from KX_WPF_ZESTAWY_WSK order by NAZWA_ZESTAWU"));
  qryKX_WPF_ZESTAWY_WSK.setUpdateTable(QStringLiteral("KX_WPF_ZESTAWY_WSK"), QStringLiteral("ID_ZW"));
  qryKX_WPF_ZESTAWY_WSK.setKeyFields(QStringLiteral("ID_ZW"));
  qryKX_WPF_WSKAZNIK_GRUPOWY.setName(QStringLiteral("qryKX_WPF_WSKAZNIK_GRUPOWY"));
  qryKX_WPF_WSKAZNIK_GRUPOWY.setSql(
      QStringLiteral("select * from KX_WPF_WSKAZNIK_GRUPOWY where ID_ZW = :ID_ZW order by ID_ZW, ID_WG"));
  qryKX_WPF_WSKAZNIK_GRUPOWY.setUpdateTable(QStringLiteral("KX_WPF_WSKAZNIK_GRUPOWY"), QStringLiteral("ID_WG"));
  qryKX_WPF_WSKAZNIK_GRUPOWY.setKeyFields(QStringLiteral("ID_WG"));
  // The detail query takes :ID_ZW from the set query's current row, so the groups follow the
  // selected set.
  qryKX_WPF_WSKAZNIK_GRUPOWY.setMasterSource(&qryKX_WPF_ZESTAWY_WSK);
  qroWskaznikiGrupowe.setName(QStringLiteral("qroWskaznikiGrupowe"));
  // The left join attaches each membership's group value, so ZastosujZestaw needs no separate
  // lookup.
  qroWskaznikiGrupowe.setSql(QStringLiteral(
      "select W.ID_WWG, W.ID_ZW, W.ID_WG, W.ID_POZ_WPF, W.ROK, G.WARTOSC_WSKAZNIKA from KX_WPF_WSKAZNIKI_W_GRUPIE W "
      "left join KX_WPF_WSKAZNIK_GRUPOWY G on G.ID_WG = W.ID_WG where W.ID_ZW = :ID_ZW order by W.ID_ZW, W.ID_POZ_WPF, W.ROK"));
  qroWskaznikiGrupowe.setReadOnly(true);

  pgWskGrupowe = new QTabWidget(this);
  pgWskGrupowe->setObjectName(QStringLiteral("pgWskGrupowe"));
  auto* s1 = new QWidget(pgWskGrupowe);
  auto* s2 = new QWidget(pgWskGrupowe);
  pgWskGrupowe->addTab(s1, QStringLiteral("Zestawy i grupy wskaźników"));
  pgWskGrupowe->addTab(s2, QStringLiteral("Wskaźniki grupowe"));
  utworzStroneZestawow(s1);
  utworzStroneGrup(s2);

  BitBtn3 = OknaSlownikow::Przycisk(QStringLiteral("Aktualizuj wskaźniki i zamknij"), "BitBtn3", this);
  btnAnuluj = OknaSlownikow::Przycisk(QStringLiteral("Anuluj"), "btnAnuluj", this);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  dol->addWidget(BitBtn3);
  dol->addWidget(btnAnuluj);
  auto* l = new QVBoxLayout(this);
  l->addWidget(pgWskGrupowe, 1);
  l->addLayout(dol);
  resize(1100, 680);
  podlaczZdarzenia();
}

TfrmWskGrupowe::~TfrmWskGrupowe() = default;

void TfrmWskGrupowe::utworzStroneZestawow(QWidget* strona) {
  grdZestawy = new gui::DbGrid(strona);
  grdZestawy->setObjectName(QStringLiteral("grdZestawy"));
  grdZestawy->setDataset(&qryKX_WPF_ZESTAWY_WSK);
  grdZestawy->addColumn(QStringLiteral("NAZWA_ZESTAWU"), QStringLiteral("Nazwa zestawu"), 360);
  navZestawy = new OknaSlownikow::TNawigatory(qryKX_WPF_ZESTAWY_WSK, QStringLiteral("navZestawy"), strona);

  grdGrupyWsk = new gui::DbGrid(strona);
  grdGrupyWsk->setObjectName(QStringLiteral("grdGrupyWsk"));
  grdGrupyWsk->setDataset(&qryKX_WPF_WSKAZNIK_GRUPOWY);
  grdGrupyWsk->addColumn(QStringLiteral("NAZWA_WSKAZNIKA"), QStringLiteral("Nazwa wskaźnika"), 360);
  grdGrupyWsk->addColumn(QStringLiteral("WARTOSC_WSKAZNIKA"), QStringLiteral("Wartość"), 90);
  navGrupyWsk = new OknaSlownikow::TNawigatory(qryKX_WPF_WSKAZNIK_GRUPOWY, QStringLiteral("navGrupyWsk"), strona);

  auto* l = new QHBoxLayout(strona);
  auto* lz = new QVBoxLayout;
  lz->addWidget(grdZestawy, 1);
  lz->addWidget(navZestawy);
  auto* lg = new QVBoxLayout;
  lg->addWidget(grdGrupyWsk, 1);
  lg->addWidget(navGrupyWsk);
  l->addLayout(lz, 1);
  l->addLayout(lg, 1);
}

void TfrmWskGrupowe::utworzStroneGrup(QWidget* strona) {
  cbZestaw = new QComboBox(strona);
  cbZestaw->setObjectName(QStringLiteral("cbZestaw"));
  cbGrupa = new QComboBox(strona);
  cbGrupa->setObjectName(QStringLiteral("cbGrupa"));
  lblWartoscGrupy = new QLabel(strona);
  lblWartoscGrupy->setObjectName(QStringLiteral("lblWartoscGrupy"));
  lblWartoscGlobalna = new QLabel(strona);
  lblWartoscGlobalna->setObjectName(QStringLiteral("lblWartoscGlobalna"));
  btnDoGrupy = OknaSlownikow::Przycisk(QStringLiteral("Przypisz do grupy"), "btnDoGrupy", strona);
  btnDoGlobalnych = OknaSlownikow::Przycisk(QStringLiteral("Wartość globalna"), "btnDoGlobalnych", strona);
  btnZapiszGrupowe = OknaSlownikow::Przycisk(QStringLiteral("Zapisz zmiany do bazy"), "btnZapiszGrupowe", strona);
  cbxNieNadpisuj = new QCheckBox(QStringLiteral("Nie nadpisuj wsk. ust. ręcznie"), strona);
  cbxNieNadpisuj->setObjectName(QStringLiteral("cbxNieNadpisuj"));
  // Ticked by default, so cells set manually survive a bulk assignment unless the user unticks the
  // box.
  cbxNieNadpisuj->setChecked(true);

  auto* wybor = new QGridLayout;
  wybor->addWidget(new QLabel(QStringLiteral("Zestaw:"), strona), 0, 0);
  wybor->addWidget(cbZestaw, 0, 1);
  wybor->addWidget(new QLabel(QStringLiteral("Grupa:"), strona), 1, 0);
  wybor->addWidget(cbGrupa, 1, 1);
  wybor->addWidget(new QLabel(QStringLiteral("Wartość wskaźnika:"), strona), 1, 2);
  wybor->addWidget(lblWartoscGrupy, 1, 3);
  wybor->addWidget(new QLabel(QStringLiteral("Wartość domyślna wskaźnika:"), strona), 2, 0);
  wybor->addWidget(lblWartoscGlobalna, 2, 1);
  auto* operacje = new QGroupBox(QStringLiteral("Operacje na zaznaczonych wskaźnikach"), strona);
  auto* lo = new QHBoxLayout(operacje);
  lo->addWidget(btnDoGrupy);
  lo->addWidget(btnDoGlobalnych);

  auto* legenda = new QHBoxLayout;
  const std::pair<const char*, QColor> opisy[] = {{"Wybrany wskaźnik", kLime},
                                                  {"Inny wskaźnik", kAqua},
                                                  {"Wskaźnik globalny", Qt::white},
                                                  {"Wskaźnik ust. ręcznie", kYellow},
                                                  {"Wskaźnik wyliczany", kSilver}};
  for (const auto& [tekst, kolor] : opisy) {
    auto* e = new QLabel(QString::fromUtf8(tekst), strona);
    e->setAutoFillBackground(true);
    e->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray; padding: 2px;").arg(kolor.name()));
    legenda->addWidget(e);
  }
  legenda->addStretch(1);

  grdWskGrupowe = new QTableWidget(strona);
  grdWskGrupowe->setObjectName(QStringLiteral("grdWskGrupowe"));
  grdWskGrupowe->horizontalHeader()->hide();
  grdWskGrupowe->verticalHeader()->hide();
  // Cells cannot be typed into; values change only through the two assignment buttons.
  grdWskGrupowe->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdWskGrupowe->setSelectionMode(QAbstractItemView::ContiguousSelection);

  auto* gora = new QHBoxLayout;
  gora->addLayout(wybor);
  auto* prawa = new QVBoxLayout;
  prawa->addWidget(operacje);
  prawa->addWidget(btnZapiszGrupowe);
  prawa->addWidget(cbxNieNadpisuj);
  gora->addLayout(prawa);
  gora->addStretch(1);
  auto* l = new QVBoxLayout(strona);
  l->addLayout(gora);
  l->addLayout(legenda);
  l->addWidget(grdWskGrupowe, 1);
}

void TfrmWskGrupowe::podlaczZdarzenia() {
  db::SqlQuery& z = qryKX_WPF_ZESTAWY_WSK;
  db::SqlQuery& g = qryKX_WPF_WSKAZNIK_GRUPOWY;
  // A new set starts at the version's first year. Its groups grid stays disabled until the set is
  // posted or cancelled, because the groups need its ID.
  z.onNewRecord = [this](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("ID_ZW")).setValue(0);
    ds.fieldByName(QStringLiteral("ROK")).setValue(QString::number(FRokOd));
    FNowyZestaw = true;
    grdGrupyWsk->setEnabled(false);
    navGrupyWsk->setEnabled(false);
  };
  z.afterCancel = [this](db::Dataset&) {
    FNowyZestaw = false;
    grdGrupyWsk->setEnabled(true);
    navGrupyWsk->setEnabled(true);
  };
  // a set is committed once posted, so a later failed save cannot take it back
  z.afterPost = [this](db::Dataset& ds) {
    // The ID is read before commit and refresh, then used to find the same set again after the
    // refresh reorders the query.
    const int id = ds.fieldByName(QStringLiteral("ID_ZW")).value().toInt();
    DB.commit();
    grdGrupyWsk->setEnabled(true);
    navGrupyWsk->setEnabled(true);
    ds.refresh();
    ds.locate(QStringLiteral("ID_ZW"), id);
    if (FNowyZestaw) {
      FNowyZestaw = false;
      // A new set gets two starting indicators. Each append takes the set's ID through the detail
      // query's onNewRecord and is committed by that query's afterPost.
      for (const auto& [nazwa, wartosc] : {std::pair{QStringLiteral("Wskaźnik PKB 2012"), 104.8},
                                           std::pair{QStringLiteral("Wskaźnik CPI 2012"), 102.5}}) {
        qryKX_WPF_WSKAZNIK_GRUPOWY.append();
        qryKX_WPF_WSKAZNIK_GRUPOWY.fieldByName(QStringLiteral("NAZWA_WSKAZNIKA")).setValue(nazwa);
        qryKX_WPF_WSKAZNIK_GRUPOWY.fieldByName(QStringLiteral("WARTOSC_WSKAZNIKA")).setValue(wartosc);
        qryKX_WPF_WSKAZNIK_GRUPOWY.post();
      }
    }
    wypelnijListy();
  };
  // a set's groups and memberships go with it, in the transaction of its own delete
  z.beforeDelete = [this](db::Dataset& ds) {
    const QVariantMap p{{QStringLiteral("ID"), ds.fieldByName(QStringLiteral("ID_ZW")).value()}};
    // Memberships are deleted before the groups they point to, both within the set's own delete.
    DB.execute(QStringLiteral("delete from \"KX_WPF_WSKAZNIKI_W_GRUPIE\" where \"ID_ZW\" = :ID"), p);
    DB.execute(QStringLiteral("delete from \"KX_WPF_WSKAZNIK_GRUPOWY\" where \"ID_ZW\" = :ID"), p);
  };
  z.afterDelete = [this](db::Dataset&) {
    DB.commit();
    wypelnijListy();
  };
  // A failure during rollback is swallowed. Fail then reports the original delete error.
  const auto wycofaj = [this](db::Dataset&, const std::exception&, db::ErrorAction& a) {
    try {
      DB.rollback();
    } catch (...) {  // the error at hand is the one to report
    }
    a = db::ErrorAction::Fail;
  };
  z.onDeleteError = wycofaj;

  // A new group takes the ID of the currently selected set.
  g.onNewRecord = [this](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("ID_WG")).setValue(0);
    ds.fieldByName(QStringLiteral("ID_ZW")).setValue(qryKX_WPF_ZESTAWY_WSK.fieldByName(QStringLiteral("ID_ZW")).value());
  };
  g.afterPost = [this](db::Dataset& ds) {
    const int id = ds.fieldByName(QStringLiteral("ID_WG")).value().toInt();
    DB.commit();
    ds.refresh();
    ds.locate(QStringLiteral("ID_WG"), id);
    wypelnijListy();
  };
  g.beforeDelete = [this](db::Dataset& ds) {
    DB.execute(QStringLiteral("delete from \"KX_WPF_WSKAZNIKI_W_GRUPIE\" where \"ID_WG\" = :ID"),
               {{QStringLiteral("ID"), ds.fieldByName(QStringLiteral("ID_WG")).value()}});
  };
  g.afterDelete = [this](db::Dataset&) {
    DB.commit();
    wypelnijListy();
  };
  g.onDeleteError = wycofaj;

  // Entering the second page rebuilds the selection and the table from the set query's current
  // row.
  connect(pgWskGrupowe, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 1) gui::runGuarded([this] { pgWskGrupoweChange(); });
  });
  connect(cbZestaw, &QComboBox::currentIndexChanged, this, [this](int i) {
    // wypelnianieList_ suppresses these handlers while wypelnijListy clears and refills the
    // combos, which emits index changes.
    if (wypelnianieList_ || i < 0) return;
    gui::runGuarded([this, i] { WybierzZestaw(cbZestaw->itemData(i).toInt()); });
  });
  connect(cbGrupa, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (wypelnianieList_ || i < 0) return;
    gui::runGuarded([this, i] { WybierzGrupe(cbGrupa->itemData(i).toInt()); });
  });
  connect(btnDoGrupy, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnDoGrupyClick(); }); });
  connect(btnDoGlobalnych, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnDoGlobalnychClick(); }); });
  connect(btnZapiszGrupowe, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnZapiszGrupoweClick(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { BitBtn3Click(); }); });
  connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmWskGrupowe::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // FormShow runs only on the first show; later shows keep the edited state.
  if (pokazane_) return;
  pokazane_ = true;
  gui::runGuarded([this] { FormShow(); });
}

// The queries open before the tables are built. PrzygotujTabele must run before WczytajZPrognozy,
// because the latter finds rows in the table the former creates.
void TfrmWskGrupowe::FormShow() {
  pokazane_ = true;
  FRokOd = dm_.RokOd();
  FRokDo = dm_.RokDo();
  qryKX_WPF_ZESTAWY_WSK.open();
  qryKX_WPF_WSKAZNIK_GRUPOWY.open();
  memWybranaGrupaGlobal = dm_.WskaznikDomyslny().toDouble();
  lblWartoscGlobalna->setText(procent(memWybranaGrupaGlobal).trimmed());
  PrzygotujTabele();
  WczytajZPrognozy();
  wypelnijListy();
}

// Rebuilds memWskGrupowe from the dictionary KX_S_WPF, with one record per dictionary row. ROW
// numbers 1 to n give the table widget row; row 0 is the header.
void TfrmWskGrupowe::PrzygotujTabele() {
  using db::FieldType;
  memWskGrupowe.UsunPola();
  FRokOd = dm_.RokOd();
  FRokDo = dm_.RokDo();
  memWskGrupowe.addField(QStringLiteral("ROW"), FieldType::Integer);
  memWskGrupowe.addField(QStringLiteral("ID"), FieldType::String, 4);
  memWskGrupowe.addField(QStringLiteral("KOLEJ"), FieldType::Integer);
  memWskGrupowe.addField(QStringLiteral("KOD"), FieldType::String, 30);
  memWskGrupowe.addField(QStringLiteral("NAZWA"), FieldType::String, 512);
  for (const char* p : {"POZIOM", "PARENT", "SUMA", "EDYCJA", "USUWANIE"})
    memWskGrupowe.addField(QLatin1String(p), FieldType::Integer);
  memWskGrupowe.addField(QStringLiteral("DATA_OD"), FieldType::Date);
  memWskGrupowe.addField(QStringLiteral("DATA_DO"), FieldType::Date);
  memWskGrupowe.addField(QStringLiteral("UWAGI"), FieldType::Memo);
  // Each year gets a value field and a group field. Example: FRokOd = R and FRokDo = R + 3 give
  // four pairs.
  for (int rok = FRokOd; rok <= FRokDo; ++rok) {
    memWskGrupowe.addField(KwotyWPF::PoleRoku(rok), FieldType::Float);
    memWskGrupowe.addField(PoleGrupy(rok), FieldType::Integer);
  }
  memWskGrupowe.addIndex(QStringLiteral("KeyRow"), QStringLiteral("ROW"), true);
  memWskGrupowe.open();

  db::Dataset& s = dm_.KX_S_WPF;
  int n = 0;
  for (int i = 0; i < s.rowCount(); ++i) {
    db::Dataset::RowContext r(s, i);
    memWskGrupowe.append();
    memWskGrupowe.fieldByName(QStringLiteral("ROW")).setValue(++n);
    const int poziom = s.fieldByName(QStringLiteral("POZIOM")).value().toInt();
    const QString kod = s.fieldByName(QStringLiteral("KOD")).asString().trimmed();
    // Codes at level 1 are indented by five spaces so they show as sub-items.
    memWskGrupowe.fieldByName(QStringLiteral("KOD")).setValue(poziom == 1 ? QStringLiteral("     ") + kod : kod);
    for (const char* p : {"ID", "KOLEJ", "NAZWA", "POZIOM", "PARENT", "SUMA", "USUWANIE", "EDYCJA", "DATA_OD", "DATA_DO", "UWAGI"})
      memWskGrupowe.fieldByName(QLatin1String(p)).setValue(s.fieldByName(QLatin1String(p)).value());
    // Rows with SUMA 1 start every year at the default value with the global marker. Other rows
    // get no value and the "none" marker.
    const bool reczny = s.fieldByName(QStringLiteral("SUMA")).value().toInt() == 1;
    for (int rok = FRokOd; rok <= FRokDo; ++rok) {
      if (reczny) memWskGrupowe.fieldByName(KwotyWPF::PoleRoku(rok)).setValue(memWybranaGrupaGlobal);
      memWskGrupowe.fieldByName(PoleGrupy(rok)).setValue(reczny ? AttrGlobalny : AttrBrak);
    }
    memWskGrupowe.post();
  }

  grdWskGrupowe->clear();
  grdWskGrupowe->setRowCount(n + 1);
  // Code, name, then one column per year. The first year sits at column 2, and year y at column y
  // - FRokOd + 2.
  grdWskGrupowe->setColumnCount(FRokDo - FRokOd + 3);
  grdWskGrupowe->setColumnWidth(1, 500);
  const auto komorka = [this](int w, int k, const QString& t) {
    auto* it = new QTableWidgetItem(t);
    it->setTextAlignment((k >= 2 && w > 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    grdWskGrupowe->setItem(w, k, it);
  };
  komorka(0, 0, QStringLiteral("Kod"));
  komorka(0, 1, QStringLiteral("Nazwa pozycji prognozy"));
  for (int rok = FRokOd; rok <= FRokDo; ++rok) komorka(0, rok - FRokOd + 2, QString::number(rok));
  for (int k = 3; k < grdWskGrupowe->columnCount(); ++k) komorka(0, k, grdWskGrupowe->item(0, k)->text());
  memWskGrupowe.first();
  while (!memWskGrupowe.eof()) {
    const int w = memWskGrupowe.fieldByName(QStringLiteral("ROW")).value().toInt();
    komorka(w, 0, memWskGrupowe.fieldByName(QStringLiteral("KOD")).asString());
    komorka(w, 1, memWskGrupowe.fieldByName(QStringLiteral("NAZWA")).asString());
    // The first year's column always reads "100,00%". OdswiezSiatke writes only from column 3 on.
    komorka(w, 2, QStringLiteral("100,00%"));
    for (int k = 3; k < grdWskGrupowe->columnCount(); ++k) komorka(w, k, QString());
    memWskGrupowe.next();
  }
  OdswiezSiatke();
}

void TfrmWskGrupowe::WczytajZPrognozy() {
  // rows pair by their dictionary ID: the forecast's table may filter or lack rows
  db::MemTable& f = dm_.memWskazniki;
  // Controls are disabled on both tables for the bulk edit.
  memWskGrupowe.disableControls();
  f.disableControls();
  for (int i = 0; i < f.rowCount(); ++i) {
    QString id;
    int suma = 0;
    {
      // The row context is scoped so it is released before locate moves memWskGrupowe.
      db::Dataset::RowContext r(f, i);
      id = f.fieldByName(QStringLiteral("ID")).asString();
      suma = f.fieldByName(QStringLiteral("SUMA")).value().toInt();
    }
    // Only summed rows that exist in both tables are overlaid.
    if (suma != 1 || !memWskGrupowe.locate(QStringLiteral("ID"), id)) continue;
    memWskGrupowe.edit();
    // Starts from the second year. Only years whose forecast attribute is manual or computed copy
    // their value and attribute; other years keep the defaults.
    for (int rok = FRokOd + 1; rok <= FRokDo; ++rok) {
      db::Field* a = f.findField(KwotyWPF::PoleAtrybutu(rok));
      if (!a) continue;
      const QVariant atr = f.valueAt(i, *a);
      if (atr.isNull() || (atr.toInt() != AttrReczny && atr.toInt() != AttrWyliczany)) continue;
      memWskGrupowe.fieldByName(KwotyWPF::PoleRoku(rok))
          .setValue(KwotyWPF::Kwota(f.valueAt(i, f.fieldByName(KwotyWPF::PoleRoku(rok)))).toDouble());
      memWskGrupowe.fieldByName(PoleGrupy(rok)).setValue(atr.toInt());
    }
    memWskGrupowe.post();
  }
  f.enableControls();
  memWskGrupowe.enableControls();
  OdswiezSiatke();
}

// Reloads the selected set's memberships. For each summed row, every year holding a group ID first
// falls back to the default value. Then memberships matching the row's ID are written, with their
// group's value and ID.
void TfrmWskGrupowe::ZastosujZestaw() {
  qroWskaznikiGrupowe.close();
  qroWskaznikiGrupowe.setParam(QStringLiteral("ID_ZW"), memWybranaGrupaZestaw);
  qroWskaznikiGrupowe.open();
  memWskGrupowe.disableControls();
  memWskGrupowe.first();
  while (!memWskGrupowe.eof()) {
    if (memWskGrupowe.fieldByName(QStringLiteral("SUMA")).value().toInt() == 1) {
      memWskGrupowe.edit();
      for (int rok = FRokOd; rok <= FRokDo; ++rok) {
        if (memWskGrupowe.fieldByName(PoleGrupy(rok)).value().toInt() > 0) {
          memWskGrupowe.fieldByName(KwotyWPF::PoleRoku(rok)).setValue(memWybranaGrupaGlobal);
          memWskGrupowe.fieldByName(PoleGrupy(rok)).setValue(AttrGlobalny);
        }
      }
      const QString id = memWskGrupowe.fieldByName(QStringLiteral("ID")).asString();
      for (int i = 0; i < qroWskaznikiGrupowe.rowCount(); ++i) {
        db::Dataset::RowContext r(qroWskaznikiGrupowe, i);
        if (qroWskaznikiGrupowe.fieldByName(QStringLiteral("ID_POZ_WPF")).asString().trimmed() != id) continue;
        // a membership of a year the version does not have is left alone
        const int rok = qroWskaznikiGrupowe.fieldByName(QStringLiteral("ROK")).asString().trimmed().toInt();
        // The first year is skipped, along with any year outside the version's range.
        if (rok <= FRokOd || rok > FRokDo) continue;
        db::Field& a = memWskGrupowe.fieldByName(PoleGrupy(rok));
        // A year with a negative marker keeps its value even when the set has a membership for it.
        if (a.value().toInt() < 0) continue;
        memWskGrupowe.fieldByName(KwotyWPF::PoleRoku(rok))
            .setValue(qroWskaznikiGrupowe.fieldByName(QStringLiteral("WARTOSC_WSKAZNIKA")).value().toDouble());
        a.setValue(qroWskaznikiGrupowe.fieldByName(QStringLiteral("ID_WG")).value().toInt());
      }
      memWskGrupowe.post();
    }
    memWskGrupowe.next();
  }
  memWskGrupowe.enableControls();
}

// Writes the percent text for summed rows. Each column's year is read from its header cell, so
// headers must hold plain year numbers.
void TfrmWskGrupowe::OdswiezSiatke() {
  if (!memWskGrupowe.isActive()) return;
  for (int i = 0; i < memWskGrupowe.rowCount(); ++i) {
    db::Dataset::RowContext r(memWskGrupowe, i);
    if (memWskGrupowe.fieldByName(QStringLiteral("SUMA")).value().toInt() != 1) continue;
    const int w = memWskGrupowe.fieldByName(QStringLiteral("ROW")).value().toInt();
    for (int k = 3; k < grdWskGrupowe->columnCount(); ++k) {
      const int rok = grdWskGrupowe->item(0, k)->text().toInt();
      if (QTableWidgetItem* it = grdWskGrupowe->item(w, k))
        it->setText(procent(memWskGrupowe.fieldByName(KwotyWPF::PoleRoku(rok)).value().toDouble()));
    }
  }
  kolorujSiatke();
}

// Finds the table record whose ROW equals the grid row by a linear scan. Header cells, code and
// name cells get kFixed. The first year and rows not summed are silver, as are markers below
// manual. The selected group is lime, manual is yellow, other groups are aqua and the rest are
// white. Example: a cell in the selected group FGrupa = 7 turns lime.
void TfrmWskGrupowe::kolorujSiatke() {
  for (int w = 0; w < grdWskGrupowe->rowCount(); ++w) {
    int suma = 0;
    int idx = -1;
    if (w > 0) {
      for (int i = 0; i < memWskGrupowe.rowCount() && idx < 0; ++i)
        if (memWskGrupowe.valueAt(i, memWskGrupowe.fieldByName(QStringLiteral("ROW"))).toInt() == w) idx = i;
      if (idx >= 0) suma = memWskGrupowe.valueAt(idx, memWskGrupowe.fieldByName(QStringLiteral("SUMA"))).toInt();
    }
    for (int k = 0; k < grdWskGrupowe->columnCount(); ++k) {
      QTableWidgetItem* it = grdWskGrupowe->item(w, k);
      if (!it) continue;
      QColor c = Qt::white;
      if (w == 0 || k < 2) c = kFixed;
      else if (k == 2 || suma != 1) c = kSilver;
      else if (idx >= 0) {
        const int rok = grdWskGrupowe->item(0, k)->text().toInt();
        const int a = memWskGrupowe.valueAt(idx, memWskGrupowe.fieldByName(PoleGrupy(rok))).toInt();
        if (a < AttrReczny) c = kSilver;
        else if (a == FGrupa && a > 0) c = kLime;
        else if (a == AttrReczny) c = kYellow;
        else if (a > 0) c = kAqua;
      }
      it->setBackground(c);
    }
  }
}

void TfrmWskGrupowe::wypelnijListy() {
  if (!qryKX_WPF_ZESTAWY_WSK.isActive()) return;
  wypelnianieList_ = true;
  cbZestaw->clear();
  for (int i = 0; i < qryKX_WPF_ZESTAWY_WSK.rowCount(); ++i) {
    db::Dataset::RowContext r(qryKX_WPF_ZESTAWY_WSK, i);
    cbZestaw->addItem(qryKX_WPF_ZESTAWY_WSK.fieldByName(QStringLiteral("NAZWA_ZESTAWU")).asString(),
                      qryKX_WPF_ZESTAWY_WSK.fieldByName(QStringLiteral("ID_ZW")).value().toInt());
  }
  // When the remembered set is not in the list, findData gives -1 and the combo shows no
  // selection.
  cbZestaw->setCurrentIndex(cbZestaw->findData(memWybranaGrupaZestaw));
  cbGrupa->clear();
  if (qryKX_WPF_WSKAZNIK_GRUPOWY.isActive()) {
    for (int i = 0; i < qryKX_WPF_WSKAZNIK_GRUPOWY.rowCount(); ++i) {
      db::Dataset::RowContext r(qryKX_WPF_WSKAZNIK_GRUPOWY, i);
      cbGrupa->addItem(qryKX_WPF_WSKAZNIK_GRUPOWY.fieldByName(QStringLiteral("NAZWA_WSKAZNIKA")).asString(),
                       qryKX_WPF_WSKAZNIK_GRUPOWY.fieldByName(QStringLiteral("ID_WG")).value().toInt());
    }
  }
  cbGrupa->setCurrentIndex(cbGrupa->findData(memWybranaGrupaGrupa));
  // No value is shown until a group is chosen.
  lblWartoscGrupy->setText(memWybranaGrupaGrupa > 0 ? procent(wartoscGrupy(memWybranaGrupaGrupa)).trimmed() : QString());
  wypelnianieList_ = false;
}

double TfrmWskGrupowe::wartoscGrupy(int idWg) {
  return qryKX_WPF_WSKAZNIK_GRUPOWY.lookup(QStringLiteral("ID_WG"), idWg, QStringLiteral("WARTOSC_WSKAZNIKA")).toDouble();
}

void TfrmWskGrupowe::pgWskGrupoweChange() {
  // Pending edits on both queries are posted before the selection is taken from them.
  qryKX_WPF_ZESTAWY_WSK.checkBrowseMode();
  qryKX_WPF_WSKAZNIK_GRUPOWY.checkBrowseMode();
  FZestaw = qryKX_WPF_ZESTAWY_WSK.isEmpty() ? 0 : qryKX_WPF_ZESTAWY_WSK.fieldByName(QStringLiteral("ID_ZW")).value().toInt();
  memWybranaGrupaZestaw = FZestaw;
  // The first group of the current set becomes the selected one. A set with no groups selects 0.
  if (!qryKX_WPF_WSKAZNIK_GRUPOWY.isEmpty()) {
    qryKX_WPF_WSKAZNIK_GRUPOWY.first();
    FGrupa = qryKX_WPF_WSKAZNIK_GRUPOWY.fieldByName(QStringLiteral("ID_WG")).value().toInt();
  } else {
    FGrupa = 0;
  }
  memWybranaGrupaGrupa = FGrupa;
  ZastosujZestaw();
  OdswiezSiatke();
  wypelnijListy();
}

void TfrmWskGrupowe::WybierzZestaw(int idZw) {
  // Locating the set moves the master query, so the detail query switches to that set's groups. A
  // set with no groups does not get its memberships applied.
  if (idZw == FZestaw || !qryKX_WPF_ZESTAWY_WSK.locate(QStringLiteral("ID_ZW"), idZw)) return;
  FZestaw = idZw;
  memWybranaGrupaZestaw = idZw;
  if (!qryKX_WPF_WSKAZNIK_GRUPOWY.isEmpty()) {
    qryKX_WPF_WSKAZNIK_GRUPOWY.first();
    FGrupa = memWybranaGrupaGrupa = qryKX_WPF_WSKAZNIK_GRUPOWY.fieldByName(QStringLiteral("ID_WG")).value().toInt();
    ZastosujZestaw();
    OdswiezSiatke();
  } else {
    FGrupa = memWybranaGrupaGrupa = 0;
  }
  wypelnijListy();
}

void TfrmWskGrupowe::WybierzGrupe(int idWg) {
  if (!qryKX_WPF_WSKAZNIK_GRUPOWY.locate(QStringLiteral("ID_WG"), idWg)) return;
  memWybranaGrupaGrupa = idWg;
  // The grid is repainted only when the group actually changes.
  if (idWg != FGrupa) {
    FGrupa = idWg;
    OdswiezSiatke();
  }
  wypelnijListy();
}

void TfrmWskGrupowe::ustawKomorki(bool doGrupy) {
  const double wartosc = doGrupy ? wartoscGrupy(memWybranaGrupaGrupa) : memWybranaGrupaGlobal;
  const int atrybut = doGrupy ? memWybranaGrupaGrupa : AttrGlobalny;
  // Assigning to a group needs a selected group; assigning the default value does not.
  if (doGrupy && atrybut <= 0) return;
  // the selected cells by row, each row with its own columns
  std::map<int, std::set<int>> komorki;
  for (const QTableWidgetSelectionRange& z : grdWskGrupowe->selectedRanges())
    for (int w = z.topRow(); w <= z.bottomRow(); ++w)
      for (int k = z.leftColumn(); k <= z.rightColumn(); ++k) komorki[w].insert(k);
  for (const auto& [w, kolumny] : komorki) {
    // The header row and rows not found are skipped. Only summed rows are written.
    if (w < 1 || !memWskGrupowe.locate(QStringLiteral("ROW"), w)) continue;
    if (memWskGrupowe.fieldByName(QStringLiteral("SUMA")).value().toInt() != 1) continue;
    memWskGrupowe.edit();
    for (int k : kolumny) {
      // the first year is the base of the indicators: never written
      if (k < 3) continue;
      const int rok = grdWskGrupowe->item(0, k)->text().toInt();
      db::Field& a = memWskGrupowe.fieldByName(PoleGrupy(rok));
      // Markers below manual are left alone. A manual cell is overwritten only when the checkbox
      // is unticked.
      if (a.value().toInt() < AttrReczny) continue;
      if (a.value().toInt() == AttrReczny && cbxNieNadpisuj->isChecked()) continue;
      a.setValue(atrybut);
      memWskGrupowe.fieldByName(KwotyWPF::PoleRoku(rok)).setValue(wartosc);
    }
    memWskGrupowe.post();
  }
  OdswiezSiatke();
}

void TfrmWskGrupowe::btnDoGrupyClick() { ustawKomorki(true); }
void TfrmWskGrupowe::btnDoGlobalnychClick() { ustawKomorki(false); }

bool TfrmWskGrupowe::btnZapiszGrupoweClick() {
  // With no set selected, nothing is saved and the call returns false.
  if (memWybranaGrupaZestaw <= 0) return false;
  qryKX_WPF_ZESTAWY_WSK.checkBrowseMode();
  qryKX_WPF_WSKAZNIK_GRUPOWY.checkBrowseMode();
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Obliczenia..."), true);
  // One step for the delete and one per table row.
  fmCzekajObliczenia::UstawKrokiCzekaj(memWskGrupowe.rowCount() + 1);
  // the set's memberships are replaced whole or not at all
  try {
    // Anything already pending is committed first, so the rollback below undoes only this save.
    if (DB.inTransaction()) DB.commit();
    // the years the window shows are replaced; memberships of other years stay for the
    // versions that have them
    DB.execute(QStringLiteral("delete from \"KX_WPF_WSKAZNIKI_W_GRUPIE\" where \"ID_ZW\" = :ZW and \"ROK\" between :OD and :DO"),
               {{QStringLiteral("ZW"), memWybranaGrupaZestaw},
                {QStringLiteral("OD"), QString::number(FRokOd + 1)},
                {QStringLiteral("DO"), QString::number(FRokDo)}});
    fmCzekajObliczenia::KrokCzekaj();
    for (int i = 0; i < memWskGrupowe.rowCount(); ++i) {
      db::Dataset::RowContext r(memWskGrupowe, i);
      if (memWskGrupowe.fieldByName(QStringLiteral("SUMA")).value().toInt() == 1) {
        const QString id = memWskGrupowe.fieldByName(QStringLiteral("ID")).asString();
        for (int rok = FRokOd + 1; rok <= FRokDo; ++rok) {
          const int a = memWskGrupowe.fieldByName(PoleGrupy(rok)).value().toInt();
          // Only years holding a group ID become membership rows.
          if (a <= 0) continue;
          DB.execute(QStringLiteral("insert into KX_WPF_WSKAZNIKI_W_GRUPIE (ID_WWG, ID_ZW, ID_WG, ID_POZ_WPF, ROK) "
                                    "values (0, :ZW, :WG, :POZ, :ROK)"),
                     {{QStringLiteral("ZW"), memWybranaGrupaZestaw},
                      {QStringLiteral("WG"), a},
                      {QStringLiteral("POZ"), id},
                      {QStringLiteral("ROK"), QString::number(rok)}});
        }
      }
      fmCzekajObliczenia::KrokCzekaj();
    }
    DB.commit();
  } catch (const std::exception& e) {
    try {
      DB.rollback();
    } catch (...) {  // the save's own error is the one to report
    }
    gui::messageBox().show(QStringLiteral("Nie zapisano przypisania wskaźników do grup.\n\n") + QString::fromUtf8(e.what()),
                           QStringLiteral("Błąd"), gui::MsgIcon::Error);
    // The message has already been shown; false tells BitBtn3Click to keep the dialog open.
    return false;
  }
  return true;
}

// Copies the group-assigned years of summed rows into memWskazniki, as Currency values along with
// their attributes. Rows or years missing from the forecast are skipped. On failure, controls are
// re-enabled before the exception is rethrown.
void TfrmWskGrupowe::PrzeniesDoPrognozy() {
  db::MemTable& f = dm_.memWskazniki;
  f.disableControls();
  memWskGrupowe.disableControls();
  try {
    for (int i = 0; i < memWskGrupowe.rowCount(); ++i) {
      QString id;
      std::vector<std::pair<int, double>> grupowe;
      // The years are gathered first, and the row context is released before memWskazniki is
      // located.
      std::vector<int> atrybuty;
      {
        db::Dataset::RowContext r(memWskGrupowe, i);
        if (memWskGrupowe.fieldByName(QStringLiteral("SUMA")).value().toInt() != 1) continue;
        id = memWskGrupowe.fieldByName(QStringLiteral("ID")).asString();
        for (int rok = FRokOd + 1; rok <= FRokDo; ++rok) {
          const int a = memWskGrupowe.fieldByName(PoleGrupy(rok)).value().toInt();
          if (a <= 0) continue;
          grupowe.emplace_back(rok, memWskGrupowe.fieldByName(KwotyWPF::PoleRoku(rok)).value().toDouble());
          atrybuty.push_back(a);
        }
      }
      if (grupowe.empty() || !f.locate(QStringLiteral("ID"), id)) continue;
      f.edit();
      for (size_t j = 0; j < grupowe.size(); ++j) {
        const int rok = grupowe[j].first;
        if (!f.findField(KwotyWPF::PoleRoku(rok))) continue;
        f.fieldByName(KwotyWPF::PoleRoku(rok)).setValue(QVariant::fromValue(Currency::fromDouble(grupowe[j].second)));
        f.fieldByName(KwotyWPF::PoleAtrybutu(rok)).setValue(atrybuty[j]);
      }
      f.post();
      zmienionoPrognoze_ = true;
    }
  } catch (...) {
    memWskGrupowe.enableControls();
    f.enableControls();
    throw;
  }
  // The data module is marked changed only when at least one forecast row was posted.
  if (zmienionoPrognoze_) dm_.UstawZmieniony(true);
  f.first();
  memWskGrupowe.enableControls();
  f.enableControls();
}

void TfrmWskGrupowe::BitBtn3Click() {
  // Without a set, saving is skipped. A failed save stops here, so nothing is copied and the
  // dialog stays open.
  if (memWybranaGrupaZestaw > 0 && !btnZapiszGrupoweClick()) return;
  PrzeniesDoPrognozy();
  accept();
}

double TfrmWskGrupowe::Wartosc(const QString& id, int rok) {
  const QVariant v = memWskGrupowe.lookup(QStringLiteral("ID"), id, KwotyWPF::PoleRoku(rok));
  return v.toDouble();
}

QVariant TfrmWskGrupowe::Atrybut(const QString& id, int rok) {
  return memWskGrupowe.lookup(QStringLiteral("ID"), id, PoleGrupy(rok));
}

namespace WPFOknaDodatkowe {

// Runs the dialog modally and returns whether it changed the forecast's indicators.
bool PokazWskaznikiGrupowe(TdtmWPF& dm, QWidget* okno) {
  TfrmWskGrupowe f(dm, GlownyModulDanych().DB, okno);
  f.exec();
  return f.ZmienionoPrognoze();
}

}  // namespace WPFOknaDodatkowe
