/*
 * Dictionary window for the programmes in the dictionaries module's qryKX_PROGRAMY_WPI: a
 * read-only grid beside editors bound to the same query, with navigators, a unit picker and a
 * delete button that refuses while tasks name the programme. The constructor keeps the query's
 * insert, post, delete and post-error handlers and installs its own; the destructor puts the kept
 * ones back when the module still exists. FormShow sets the defaults for new rows, the title and
 * the editing rights, and opens the units list if it was closed. FormClose closes that list again
 * only in that case.
 */
#include "korvex/forecast/fmProgWPI.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/forecast/Wejscia.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Field.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

using OknaSlownikow::Edytor;

namespace {

// The programmes query shared by the handlers below.
db::SqlQuery& programy() { return dtmSlwB()->qryKX_PROGRAMY_WPI; }

bool edytowany(const db::Dataset& ds) {
  return ds.state() == db::DatasetState::Edit || ds.state() == db::DatasetState::Insert;
}

}  // namespace

TfrmProgWPI::TfrmProgWPI(QWidget* parent) : TOknoSlownika(parent) {
  setObjectName(QStringLiteral("frmProgWPI"));
  setWindowTitle(QStringLiteral("Programy WPI"));
  TdtmSlwB& s = *dtmSlwB();
  db::SqlQuery* q = &s.qryKX_PROGRAMY_WPI;

  edRok = new QLineEdit(this);
  edRok->setObjectName(QStringLiteral("edRok"));
  edRok->setReadOnly(true);
  auto* gora = new QHBoxLayout;
  gora->addWidget(new QLabel(QStringLiteral("Rok budżetowy"), this));
  gora->addWidget(edRok);
  gora->addStretch(1);

  GridProgWPI = new gui::DbGrid(this);
  GridProgWPI->setObjectName(QStringLiteral("GridProgWPI"));
  GridProgWPI->setDataset(q);
  GridProgWPI->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 70);
  GridProgWPI->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 320);
  GridProgWPI->setReadOnly(true);
  GridProgWPI->setRowSelect(true);
  // a programme not valid in the year shown is drawn on grey
  GridProgWPI->setRowStyle([this](db::Dataset& ds, gui::CellStyle& st) {
    // An empty edRok reads as year 0.
    if (PozaRokiem(ds, edRok->text().toInt())) st.background = QColor(128, 128, 128);
  });

  Ed_Kod = Edytor<gui::DbLineEdit>("Ed_Kod", q, QStringLiteral("KOD"), this);
  Ed_Nazwa = Edytor<gui::DbLineEdit>("Ed_Nazwa", q, QStringLiteral("NAZWA"), this);
  cbJB = Edytor<gui::DbLookupCombo>("cbJB", q, QStringLiteral("ID_JB"), this);
  cbJB->setList(&s.qryJB, QStringLiteral("ID_JB"), QStringLiteral("KOD_JB;SKROT"));
  cbJB->setPlaceholderText(QStringLiteral("wybierz jednostkę..."));
  btnPickJB = OknaSlownikow::Przycisk(QStringLiteral("..."), "btnPickJB", this);
  auto* jednostka = new QHBoxLayout;
  jednostka->addWidget(cbJB, 1);
  jednostka->addWidget(btnPickJB);
  auto* okres = new QGroupBox(QStringLiteral("Okres  obowiązywania\nwpisu "), this);
  Ed_Od = Edytor<gui::DbDateEdit>("Ed_Od", q, QStringLiteral("DATA_OD"), okres);
  Ed_Do = Edytor<gui::DbDateEdit>("Ed_Do", q, QStringLiteral("DATA_DO"), okres);
  auto* lo = new QHBoxLayout(okres);
  lo->addWidget(new QLabel(QStringLiteral("Od:"), okres));
  lo->addWidget(Ed_Od);
  lo->addWidget(new QLabel(QStringLiteral("Do:"), okres));
  lo->addWidget(Ed_Do);
  Ed_Opis = Edytor<gui::DbMemo>("Ed_Opis", q, QStringLiteral("OPIS"), this);
  Ed_Uwagi = Edytor<gui::DbMemo>("Ed_Uwagi", q, QStringLiteral("UWAGI"), this);
  auto* f = new QFormLayout;
  f->addRow(QStringLiteral("Kod:"), Ed_Kod);
  f->addRow(QStringLiteral("Nazwa:"), Ed_Nazwa);
  f->addRow(QStringLiteral("Koordynator programu:"), jednostka);
  f->addRow(okres);
  f->addRow(QStringLiteral("Opis:"), Ed_Opis);
  f->addRow(QStringLiteral("Uwagi:"), Ed_Uwagi);

  auto* srodek = new QHBoxLayout;
  srodek->addWidget(GridProgWPI, 1);
  srodek->addLayout(f, 1);

  Nawigatory = new OknaSlownikow::TNawigatory(*q, QStringLiteral("NavigatorProgWPI"), this);
  Nawigatory->Usun->hide();  // deleting goes through "Usuń program" alone
  BtDelete = OknaSlownikow::Przycisk(QStringLiteral("Usuń program"), "BtDelete", this);
  btnZamknij = OknaSlownikow::Przycisk(QStringLiteral("&Zamknij"), "btnZamknij", this);
  auto* dol = new QHBoxLayout;
  dol->addWidget(Nawigatory);
  dol->addStretch(1);
  dol->addWidget(BtDelete);
  dol->addWidget(btnZamknij);

  auto* l = new QVBoxLayout(this);
  l->addLayout(gora);
  l->addLayout(srodek, 1);
  l->addLayout(dol);
  resize(820, 520);

  connect(BtDelete, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { BtDeleteClick(); }); });
  connect(btnPickJB, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnPickJBClick(); }); });
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::close);
  // the date editors write the field first (connected before), then the date is remembered
  connect(Ed_Od, &QDateEdit::dateChanged, this, [this] { Ed_OdChange(); });
  connect(Ed_Do, &QDateEdit::dateChanged, this, [this] { Ed_DoChange(); });

  // The handlers in place before this window are kept here for the destructor to restore.
  staryAfterInsert_ = q->afterInsert;
  staryBeforeInsert_ = q->beforeInsert;
  staryAfterPost_ = q->afterPost;
  staryAfterDelete_ = q->afterDelete;
  staryOnPostError_ = q->onPostError;
  q->afterInsert = [this](db::Dataset& ds) {
    // A new programme starts with ID_PROG and ID_JB set to 0, and with the dates last typed or
    // FormShow's defaults.
    ds.fieldByName(QStringLiteral("ID_PROG")).setValue(0);
    ds.fieldByName(QStringLiteral("ID_JB")).setValue(0);
    ds.fieldByName(QStringLiteral("DATA_OD")).setValue(DataOdNowego);
    ds.fieldByName(QStringLiteral("DATA_DO")).setValue(DataDoNowego);
  };
  q->beforeInsert = [this](db::Dataset&) { Ed_Kod->setFocus(); };
  // a saved programme or a deletion is committed at once, so no later rollback loses it
  q->afterPost = [](db::Dataset& ds) { dtmSlwB()->ZatwierdzIOtworzPonownie(ds); };
  q->afterDelete = [](db::Dataset& ds) { dtmSlwB()->ZatwierdzIOtworzPonownie(ds); };
  // Post errors are passed to the dictionaries module, which reports them and sets the action a.
  q->onPostError = [](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    dtmSlwB()->KomunikatyBleduZapisu(ds, e, a);
  };
}

TfrmProgWPI::~TfrmProgWPI() {
  if (TdtmSlwB* s = dtmSlwB()) {
    db::SqlQuery& q = s->qryKX_PROGRAMY_WPI;
    q.afterInsert = staryAfterInsert_;
    q.beforeInsert = staryBeforeInsert_;
    q.afterPost = staryAfterPost_;
    q.afterDelete = staryAfterDelete_;
    q.onPostError = staryOnPostError_;
  }
}

int TfrmProgWPI::RokWiersza() {
  TdtmMain* m = dtmMain();
  // Gives the budget year of the current qryLata row, read as trimmed text. It is 0 when the main
  // module, an active query or a current row is missing.
  if (!m || !m->qryLata.isActive() || m->qryLata.currentRow() < 0) return 0;
  return m->qryLata.fieldByName(QStringLiteral("ROKB")).asString().trimmed().toInt();
}

bool TfrmProgWPI::PozaRokiem(db::Dataset& ds, int rok) {
  const db::Field& od = ds.fieldByName(QStringLiteral("DATA_OD"));
  const db::Field& do_ = ds.fieldByName(QStringLiteral("DATA_DO"));
  // A programme is out of the year when it starts in a later year or ends in an earlier one; an
  // empty date sets no bound. For example, a programme starting in year R+1 is out for year R.
  return (!od.isNull() && od.asDate().year() > rok) || (!do_.isNull() && do_.asDate().year() < rok);
}

// Uses the same year test as the title that FormShow sets.
QString TfrmProgWPI::Skrot() const { return RokWiersza() > 2010 ? QStringLiteral("WPF") : QStringLiteral("WPI"); }

void TfrmProgWPI::FormShow() {
  TdtmSlwB& s = *dtmSlwB();
  TdtmMain* m = dtmMain();
  const int rokB = m ? m->RokBiezacy().trimmed().toInt() : 0;
  // New rows start on 1 January of the current budget year, or with no start date when that year
  // is unknown.
  DataOdNowego = rokB > 0 ? QDate(rokB, 1, 1) : QDate();
  DataDoNowego = QDate(2080, 12, 31);
  setWindowTitle(RokWiersza() > 2010 ? QStringLiteral("Programy WPF") : QStringLiteral("Programy WPI"));
  edRok->setText(RokWiersza() > 0 ? QString::number(RokWiersza()) : QString());
  // Only full access to P_PrWPI enables editing, deleting and the unit picker; otherwise the
  // editors are read-only.
  const bool zapis = dmMain::Uprawnienie(QStringLiteral("P_PrWPI")) == dmMain::DostepPelny;
  Nawigatory->Edycja->setEnabled(zapis);
  BtDelete->setEnabled(zapis);
  btnPickJB->setEnabled(zapis);
  cbJB->setEnabled(zapis);
  for (QLineEdit* e : {static_cast<QLineEdit*>(Ed_Kod), static_cast<QLineEdit*>(Ed_Nazwa)}) e->setReadOnly(!zapis);
  Ed_Od->setReadOnly(!zapis);
  Ed_Do->setReadOnly(!zapis);
  Ed_Opis->setReadOnly(!zapis);
  Ed_Uwagi->setReadOnly(!zapis);
  // Whether the units list was already open is remembered, so FormClose closes it only if this
  // window opened it.
  JednostkiOtwarte = s.qryJB.isActive();
  if (!JednostkiOtwarte) s.qryJB.open();
  cbJB->refreshList();
}

void TfrmProgWPI::FormClose() {
  // FormClose acts only once; later calls, Zamknij's included, return at once.
  if (zamkniete_) return;
  zamkniete_ = true;
  if (!JednostkiOtwarte && dtmSlwB()) dtmSlwB()->qryJB.close();
}

bool TfrmProgWPI::Zamknij() {
  if (zamkniete_) return true;
  // A pending edit is settled first. If that fails inside runGuarded, FormClose is not reached and
  // the units list stays open.
  return gui::runGuarded([this] {
    programy().checkBrowseMode();
    FormClose();
  });
}

void TfrmProgWPI::Ed_OdChange() {
  // Only a date typed while the row is being edited or inserted is kept for the next new
  // programme; null and invalid dates are not kept.
  if (!edytowany(programy())) return;
  const db::Field& f = programy().fieldByName(QStringLiteral("DATA_OD"));
  if (!f.isNull() && f.asDate().isValid()) DataOdNowego = f.asDate();
}

void TfrmProgWPI::Ed_DoChange() {
  if (!edytowany(programy())) return;
  const db::Field& f = programy().fieldByName(QStringLiteral("DATA_DO"));
  if (!f.isNull() && f.asDate().isValid()) DataDoNowego = f.asDate();
}

void TfrmProgWPI::btnPickJBClick() {
  const int id = fmWybJed::WybierzJednostke(0);
  // A result of 0 or below means no unit was chosen, and the row is left unchanged.
  if (id <= 0) return;
  db::SqlQuery& q = programy();
  if (!edytowany(q)) q.edit();
  q.fieldByName(QStringLiteral("ID_JB")).setValue(id);
}

void TfrmProgWPI::BtDeleteClick() {
  db::SqlQuery& q = programy();
  // There is nothing to delete on an inactive or empty query or on a row being inserted.
  if (!q.isActive() || q.isEmpty() || q.state() == db::DatasetState::Insert) return;
  const QString w = Skrot();
  const QVariant id = q.fieldByName(QStringLiteral("ID_PROG")).value();
  // every task counts, also those the tasks list hides: a deleted programme must not leave
  // tasks naming it
  const std::optional<qint64> n = dtmSlwB()->Licznik(
      QStringLiteral("select count(*) as wartosc from KX_ZADANIA where ID_PROG = :ID_PROG"), {{QStringLiteral("ID_PROG"), id}});
  if (!n) return;  // the count could not be read (already reported): nothing is deleted
  // Any task naming the programme blocks the deletion.
  if (*n > 0) {
    gui::messageBox().show(QStringLiteral("Istnieją zadania w tym programie ") + w + QStringLiteral(". Nie można usunąć."),
                           QStringLiteral("UWAGA"), gui::MsgButtons::Ok);
    return;
  }
  // After the Yes answer, the removal is committed at once by the afterDelete handler.
  if (gui::messageBox().show(QStringLiteral("Czy na pewno usunąć program ") + w + QStringLiteral("?"),
                             QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) == gui::MsgButton::Yes)
    q.remove();
}

namespace fmProgWPI {

void PokazProgramyWPI() {
  // The tasks query opens before the window is built. The programmes query opens after it, once
  // the window's handlers are in place.
  OknaSlownikow::PokazZeSlownikami([](TdtmSlwB& slw, QWidget* rodzic) -> std::unique_ptr<QDialog> {
    slw.OpenQryZadania();
    auto okno = std::make_unique<TfrmProgWPI>(rodzic);
    slw.qryKX_PROGRAMY_WPI.open();
    return okno;
  });
}

}  // namespace fmProgWPI
