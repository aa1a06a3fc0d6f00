/*
 * Shows the "Wydruk projektów UE" dialog and prints from it. The dialog edits the TdtmUEDruk it is
 * given: the variant list sets the format filter, the Parametry tab sets the unit types (variant
 * 0) or the source lists (variant 1), and the header and footer fields feed memInfo and the report
 * variables. Print fills the data for the chosen variant, binds it to a report through
 * PrzygotujRaport and opens it with PodgladWydruku. PokazWydrukUE creates the data module and the
 * dialog, runs the dialog modally, and then destroys both.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "common/Klepsydra.h"
#include "korvex/dictionaries/FundStruktDane.h"
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/UEDruk.h"
#include "korvex/dictionaries/UEDrukDane.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

namespace fmUEDruk {

// Examples: Postac 2 with Tekst 1 gives "- [Page]/[TotalPages] -"; Postac 0 with Tekst 2 gives
// "Strona: " alone.
QString WzorStopki(int postac, int tekst) {
  QString w = postac == 1 ? QStringLiteral("[Page]") : postac == 2 ? QStringLiteral("[Page]/[TotalPages]") : QString();
  if (tekst == 1) w = QStringLiteral("- ") + w + QStringLiteral(" -");
  if (tekst == 2) w = QStringLiteral("Strona: ") + w;
  return w;
}

void PrzygotujRaport(report::Report& raport, TdtmUEDruk& dane, const QString& folder, const QString& rokb,
                     const TStopka& stopka) {
  // memFrf is filtered by variant, so this takes the first format of the chosen variant; an empty
  // table or a blank file name stops with ReportError before anything is loaded.
  dane.memFrf.first();
  const QString plik = dane.memFrf.isEmpty() ? QString() : dane.memFrf.fieldByName(QStringLiteral("PLIK")).asString();
  if (plik.trimmed().isEmpty()) throw report::ReportError(QString::fromUtf8("Nie wybrano formatki wydruku."));
  raport.load(folder, plik);
  raport.setDataset(QStringLiteral("Info"), dane.memInfo);
  // Variant 0 binds the project datasets and any other variant the Wydatki tables, under the names
  // the templates use.
  if (dane.WybranyWydruk() == 0) {
    raport.setDataset(QStringLiteral("Zadania"), dane.qryZadania);
    raport.setDataset(QStringLiteral("ZadaniaK"), dane.qryZadaniaK);
    raport.setDataset(QStringLiteral("SumyK"), dane.qrySumyK);
    raport.setDataset(QStringLiteral("Sumy"), dane.memSumy);
    raport.setDataset(QStringLiteral("Klas"), dane.memKlas);
    raport.setDataset(QStringLiteral("Legenda"), dane.memLegenda);
    raport.setDataset(QStringLiteral("Programy"), dane.memProgramy);
  } else {
    raport.setDataset(QStringLiteral("WydrukUEWydatki"), dane.memRaport_1);
    raport.setDataset(QStringLiteral("WydrukUEWydatki_a"), dane.memRaport_1a);
    raport.setDataset(QStringLiteral("WydrukUEWydatki_b"), dane.memRaport_1b);
  }
  const QString wzor = WzorStopki(stopka.Postac, stopka.Tekst);
  raport.setVariable(QStringLiteral("rok"), rokb);
  raport.setVariable(QStringLiteral("FOOT"), wzor);
  raport.setVariable(QStringLiteral("FOOT_ALIGN"), stopka.Wyrownanie);
  raport.setVariable(QStringLiteral("FOOT_HLINE"), stopka.Kreska);
  // the footer pattern with the numbers put in; line breaks of the classification texts
  raport.setFunction(QStringLiteral("Stopka"), [](const QVariantList& a) {
    QString w = a.value(0).toString();
    w.replace(QStringLiteral("[Page]"), a.value(1).toString());
    w.replace(QStringLiteral("[TotalPages]"), a.value(2).toString());
    return QVariant(w);
  });
  // Turns kLinia separators into line breaks and drops trailing ones. Example: "A1\r-\r" becomes
  // "A1\n-".
  raport.setFunction(QStringLiteral("Linie"), [](const QVariantList& a) {
    QString w = a.value(0).toString();
    w.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (w.endsWith(QLatin1Char('\n'))) w.chop(1);
    return QVariant(w);
  });
}

}  // namespace fmUEDruk

namespace {

// "Wydruk projektów UE".
class TfrmUEDruk : public QDialog {
 public:
  TfrmUEDruk(TdtmUEDruk& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("frmUEDruk"));
    setWindowTitle(QString::fromUtf8("Wydruk projektów UE"));
    rgWydruki = new QListWidget(this);
    rgWydruki->addItems({QStringLiteral("Projety ue"), QStringLiteral("Wydatki")});
    rgWydruki->setMaximumWidth(140);
    auto* strony = new QTabWidget(this);
    // "Nagłówek"
    auto* nagl = new QWidget(strony);
    lblPlik = new QLabel(nagl);
    lblOpis = new QLabel(nagl);
    // Three header editors; their texts go to HEAD0, HEAD1 and HEAD2 on each print.
    for (QPlainTextEdit*& e : naglowki) {
      e = new QPlainTextEdit(nagl);
      e->setMaximumHeight(50);
    }
    cbKreska = new QCheckBox(QString::fromUtf8("Kreska oddzielająca"), nagl);
    cbKreska->setChecked(true);
    // The combo item orders match the TStopka codes, because the current indexes are copied into
    // it as they are; right alignment (index 2) is the default on both sides.
    cbPostac = new QComboBox(nagl);
    cbPostac->addItems({QStringLiteral("brak numeracji"), QStringLiteral("<nr strony>"), QStringLiteral("<nr strony> / <stron>")});
    cbTekst = new QComboBox(nagl);
    cbTekst->addItems({QStringLiteral("brak tekstu"), QStringLiteral("- ... -"), QStringLiteral("Strona: ...")});
    cbWyrownanie = new QComboBox(nagl);
    cbWyrownanie->addItems({QStringLiteral("do lewej"), QString::fromUtf8("środek"), QStringLiteral("do prawej")});
    cbWyrownanie->setCurrentIndex(2);
    auto* fFormat = new QGroupBox(QStringLiteral("Format wydruku"), nagl);
    auto* lf = new QFormLayout(fFormat);
    lf->addRow(QStringLiteral("Plik:"), lblPlik);
    lf->addRow(QStringLiteral("Opis:"), lblOpis);
    auto* fNagl = new QGroupBox(QString::fromUtf8("Nagłówek"), nagl);
    auto* ln = new QVBoxLayout(fNagl);
    for (QPlainTextEdit* e : naglowki) ln->addWidget(e);
    auto* fStopka = new QGroupBox(QStringLiteral("Numeracja stron (stopka strony)"), nagl);
    auto* ls = new QFormLayout(fStopka);
    ls->addRow(cbKreska);
    ls->addRow(QString::fromUtf8("Postać:"), cbPostac);
    ls->addRow(QStringLiteral("Tekst:"), cbTekst);
    ls->addRow(QString::fromUtf8("Wyrównanie:"), cbWyrownanie);
    auto* lnagl = new QVBoxLayout(nagl);
    lnagl->addWidget(fFormat);
    lnagl->addWidget(fNagl);
    lnagl->addWidget(fStopka);
    strony->addTab(nagl, QString::fromUtf8("Nagłówek"));
    // "Formatka"
    auto* gridFrf = new gui::DbGrid(strony);
    // Shows memFrf as filtered by the chosen variant.
    gridFrf->setDataset(&dm_.memFrf);
    gridFrf->addColumn(QStringLiteral("ID"), QStringLiteral("Lp."), 40);
    gridFrf->addColumn(QStringLiteral("PLIK"), QStringLiteral("Plik"), 180);
    gridFrf->addColumn(QStringLiteral("OPIS"), QStringLiteral("Formatka wydruku (opis)"), 320);
    gridFrf->setReadOnly(true);
    gridFrf->setRowSelect(true);
    strony->addTab(gridFrf, QStringLiteral("Formatka"));
    // "Parametry"
    auto* param = new QWidget(strony);
    panelTypow = new QWidget(param);
    cbWszystkie = new QCheckBox(QStringLiteral("Wszystkie"), panelTypow);
    cbWszystkie->setChecked(true);
    gridTypy = new gui::DbGrid(panelTypow);
    gridTypy->setDataset(&dm_.memJBGrp);
    gridTypy->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 50);
    gridTypy->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 250);
    gridTypy->setReadOnly(true);
    // Ticked unit types are drawn green; the grid stays hidden while "Wszystkie" is ticked.
    gridTypy->setRowStyle([](db::Dataset& ds, gui::CellStyle& s) {
      if (ds.fieldByName(QStringLiteral("CHECKED")).asBoolean()) s.background = QColor(0x00FF00);
    });
    gridTypy->setVisible(false);
    auto* lt = new QVBoxLayout(panelTypow);
    lt->addWidget(cbWszystkie);
    lt->addWidget(new QLabel(QString::fromUtf8("Jednostki budżetowe:"), panelTypow));
    lt->addWidget(gridTypy, 1);
    panelZrodel = new QWidget(param);
    auto* lz = new QGridLayout(panelZrodel);
    const char* tytuly[5] = {"Budżet krajowy - pożyczki i kredyty", "Budżet krajowy - obligacje",
                             "Unia europejska - pożyczki na prefinansowanie z budżetu państwa",
                             "Unia europejska - pożyczki i kredyty", "Unia europejska - obligacje"};
    // Label on row (i/2)*2 and list on the next row, in column i%2: lists 0 and 1 share rows 0–1,
    // lists 2 and 3 rows 2–3, and list 4 rows 4–5 in column 0. A double-click toggles an item's
    // check.
    for (int i = 0; i < 5; ++i) {
      zrodla[i] = new QListWidget(panelZrodel);
      lz->addWidget(new QLabel(QString::fromUtf8(tytuly[i]), panelZrodel), (i / 2) * 2, i % 2);
      lz->addWidget(zrodla[i], (i / 2) * 2 + 1, i % 2);
      connect(zrodla[i], &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* it) {
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      });
    }
    auto* lp = new QVBoxLayout(param);
    lp->addWidget(panelTypow);
    lp->addWidget(panelZrodel);
    strony->addTab(param, QStringLiteral("Parametry"));

    auto* rok = new QLabel(QString::fromUtf8("Rok budżetowy: ") + (dtmMain() ? dtmMain()->RokBiezacy() : QString()), this);
    btnProjektant = OknaSlownikow::Przycisk(QStringLiteral("Projektant"), "btnProjektant", this);
    btnProjektant->setCheckable(true);
    btnProjektant->setToolTip(QStringLiteral("Edycja szablonu wydruku"));
    auto* drukuj = OknaSlownikow::Przycisk(QStringLiteral("Drukuj"), "BtPrint", this);
    auto* zamknij = OknaSlownikow::Przycisk(QStringLiteral("Zamknij"), "btnClose", this);
    auto* gora = new QHBoxLayout;
    gora->addWidget(rok);
    gora->addStretch(1);
    gora->addWidget(btnProjektant);
    gora->addWidget(drukuj);
    gora->addWidget(zamknij);
    auto* srodek = new QHBoxLayout;
    auto* lw = new QVBoxLayout;
    lw->addWidget(new QLabel(QStringLiteral("Wydruki"), this));
    lw->addWidget(rgWydruki);
    srodek->addLayout(lw);
    srodek->addWidget(strony, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(gora);
    l->addLayout(srodek, 1);
    resize(820, 560);

    connect(rgWydruki, &QListWidget::currentRowChanged, this, [this](int w) { rgWydrukiClick(w); });
    // The box sets the data module's flag and shows the unit grid only when not all types are
    // taken.
    connect(cbWszystkie, &QCheckBox::toggled, this, [this](bool on) {
      dm_.WszystkieTypy = on;
      gridTypy->setVisible(!on);
    });
    connect(gridTypy, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
      gui::runGuarded([&] {
        // Record numbers start at 1, hence row + 1; the row's CHECKED flag is inverted and posted.
        dm_.memJBGrp.setRecNo(i.row() + 1);
        dm_.memJBGrp.edit();
        db::Field& f = dm_.memJBGrp.fieldByName(QStringLiteral("CHECKED"));
        f.setValue(!f.asBoolean());
        dm_.memJBGrp.post();
      });
    });
    connect(drukuj, &QPushButton::clicked, this, [this] { BtPrintClick(); });
    connect(zamknij, &QPushButton::clicked, this, &QDialog::close);
    WczytajZrodla();
    // Set last, since the row change calls rgWydrukiClick, which uses the panels and labels built
    // above.
    rgWydruki->setCurrentRow(0);
  }

 private:
  // Origin 1 sources fill lists 0–1 and origin 2 sources fill lists 2–4. Each source of an origin
  // appears, unticked and ordered by ID, in every list of its group, with its ID_ZRFIN in
  // UserRole.
  void WczytajZrodla() {
    for (int pochodzenie : {1, 2}) {
      db::ReadOnlySqlQuery q(GlownyModulDanych().DB);
      q.setSql(QStringLiteral("select * from KX_S_ZRFIN where POCHODZENIE=:P order by ID_ZRFIN"));
      q.setParam(QStringLiteral("P"), pochodzenie);
      q.open();
      for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
        for (int i = pochodzenie == 1 ? 0 : 2; i < (pochodzenie == 1 ? 2 : 5); ++i) {
          auto* it = new QListWidgetItem(q.fieldByName(QStringLiteral("NAZWA")).asString(), zrodla[i]);
          it->setData(Qt::UserRole, q.fieldByName(QStringLiteral("ID_ZRFIN")).asInteger());
          it->setCheckState(Qt::Unchecked);
        }
      }
    }
  }
  void rgWydrukiClick(int w) {
    dm_.UstawWydruk(w);
    // Variant 0 shows the unit-type panel and variant 1 the source panel; the labels show the
    // variant's first format, or stay empty when it has none.
    panelTypow->setVisible(w == 0);
    panelZrodel->setVisible(w == 1);
    lblPlik->setText(dm_.memFrf.isEmpty() ? QString() : dm_.memFrf.fieldByName(QStringLiteral("PLIK")).asString());
    lblOpis->setText(dm_.memFrf.isEmpty() ? QString() : dm_.memFrf.fieldByName(QStringLiteral("OPIS")).asString());
  }
  // The ID_ZRFIN values of the ticked items in list i.
  QList<int> zaznaczone(int i) const {
    QList<int> w;
    for (int k = 0; k < zrodla[i]->count(); ++k)
      if (zrodla[i]->item(k)->checkState() == Qt::Checked) w << zrodla[i]->item(k)->data(Qt::UserRole).toInt();
    return w;
  }
  void BtPrintClick() {
    gui::runGuarded([this] {
      TKlepsydra klepsydra;
      // Headers are stored before the data is prepared, so the report's Info dataset carries them.
      dm_.memInfo.edit();
      for (int i = 0; i < 3; ++i)
        dm_.memInfo.fieldByName(QStringLiteral("HEAD%1").arg(i)).setValue(naglowki[i]->toPlainText());
      dm_.memInfo.post();
      if (dm_.WybranyWydruk() == 0) {
        dm_.PrzygotujProjekty();
      } else {
        TdtmUEDruk::TListyZrodel l;
        l.BkPozyczki = zaznaczone(0);
        l.BkObligacje = zaznaczone(1);
        l.UePre = zaznaczone(2);
        l.UePozyczki = zaznaczone(3);
        l.UeObligacje = zaznaczone(4);
        dm_.PrzygotujWydatki(l);
      }
      report::Report raport;
      fmUEDruk::TStopka s;
      s.Postac = cbPostac->currentIndex();
      s.Tekst = cbTekst->currentIndex();
      s.Wyrownanie = cbWyrownanie->currentIndex();
      s.Kreska = cbKreska->isChecked();
      // A ReportError, such as a missing format, is shown as a message; other exceptions are left
      // to runGuarded.
      try {
        fmUEDruk::PrzygotujRaport(raport, dm_, Sesja().FrmPath, dtmMain() ? dtmMain()->RokBiezacy() : QString(), s);
        // the template editor only through the shared rule of every print
        PodgladWydruku::PokazWydruk(raport, this, btnProjektant->isChecked());
      } catch (const report::ReportError& e) {
        gui::messageBox().show(e.message(), QStringLiteral("BŁĄD"));
      }
      // The Projektant toggle applies to one print only.
      btnProjektant->setChecked(false);
      // Variant 0 closes its queries and empties its per-print tables; for Wydatki, memRaport_1
      // stays filled until the next print empties it.
      if (dm_.WybranyWydruk() == 0) dm_.ZamknijZbiory();
    });
  }

  TdtmUEDruk& dm_;
  QListWidget* rgWydruki;
  QLabel *lblPlik, *lblOpis;
  QPlainTextEdit* naglowki[3];
  QCheckBox *cbKreska, *cbWszystkie;
  QComboBox *cbPostac, *cbTekst, *cbWyrownanie;
  QWidget *panelTypow, *panelZrodel;
  gui::DbGrid* gridTypy;
  // In the order BkPozyczki, BkObligacje, UePre, UePozyczki, UeObligacje, matching the zaznaczone
  // indexes in BtPrintClick.
  QListWidget* zrodla[5];
  QPushButton* btnProjektant;
};

}  // namespace

namespace fmUEDruk {

void PokazWydrukUE() {
  std::unique_ptr<TdtmUEDruk> dane;
  std::unique_ptr<TfrmUEDruk> okno;
  {
    // The TKlepsydra object lives only while the data and the window are built, and is gone before
    // the dialog runs.
    TKlepsydra klepsydra;
    // Without the fund-structure module no window opens.
    if (!dtmFundStrukt()) return;
    dane = std::make_unique<TdtmUEDruk>(GlownyModulDanych().DB, *dtmFundStrukt(), Sesja().FrmPath,
                                        GlownyModulDanych().RokBiezacy().trimmed());
    okno = std::make_unique<TfrmUEDruk>(*dane, Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  }
  // Modal; on return okno is destroyed before dane (reverse declaration order), so the dialog's
  // grids never outlive the tables they show.
  okno->exec();
}

}  // namespace fmUEDruk
