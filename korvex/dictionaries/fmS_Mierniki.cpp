/*
 * A dictionary dialog over S_MIERNIKI, where a measure is a set of versions keyed by ID_MIERNIK
 * and ID_MHIST, each valid from DATA_OD to DATA_DO. The dataset hooks carry the rules: BeforeEdit
 * checks the edit right, BeforePost validates the row and ends the previous version, AfterPost
 * commits and refreshes, BeforeDelete refuses measures that have values, and a post error rolls
 * back. NowaWersja sets koniecPoprzedniej_, BeforePost uses it, and AfterPost or a cancel clears
 * it. A DataChangeLink re-runs UstawDostepnosc as the dataset moves. WybierzMiernik opens the
 * data, sets the buttons, optionally starts a new measure or locates one, and returns Wynik.
 */
#include "korvex/dictionaries/fmS_Mierniki.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/dictionaries/SMiernikiJBokno.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/shell/DataWersji.h"
#include "common/Nawigator.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

const QString kNiezatwierdzoneDodanie =
    QStringLiteral("Przed dodaniem nowej pozycji musisz zatwierdzić lub anulować poprzednia akcję!");
// New measures and new versions both get this end date, so they stay valid until a later version
// ends them.
const QDate kKoniecWaznosciMiernika(2080, 12, 31);

// Builds an in-memory lookup list whose ID is the position from 0. In memTyp the empty text gets 0
// and "1 - opisowa" gets 1, so each ID matches its label's prefix.
void listaWartosci(db::MemTable& m, const char* nazwa, std::initializer_list<const char*> teksty) {
  m.setName(QLatin1String(nazwa));
  m.addField(QStringLiteral("ID"), db::FieldType::Integer);
  m.addField(QStringLiteral("TEKST"), db::FieldType::String, 60);
  m.open();
  int i = 0;
  for (const char* t : teksty) m.appendRecord({i++, QString::fromUtf8(t)});
}

// Shows the message and then throws SilentAbort, so the calling method or dataset hook is left at
// that point.
[[noreturn]] void odmowa(const QString& tekst, const char* tytul) {
  gui::messageBox().show(tekst, QLatin1String(tytul));
  throw SilentAbort();
}

}  // namespace

TfrmS_Mierniki::TfrmS_Mierniki(QWidget* parent) : QDialog(parent), S_MIERNIKI(GlownyModulDanych().DB) {
  setObjectName(QStringLiteral("frmS_Mierniki"));
  setWindowTitle(QStringLiteral("Słownik mierników"));
  S_MIERNIKI.setName(QStringLiteral("S_MIERNIKI"));
  S_MIERNIKI.setSql(QStringLiteral("select * from S_MIERNIKI order by ID_MIERNIK, ID_MHIST"));
  S_MIERNIKI.setKeyFields(QStringLiteral("ID_MIERNIK;ID_MHIST"));
  S_MIERNIKI.setUpdateTable(QStringLiteral("S_MIERNIKI"), QStringLiteral("ID_MIERNIK;ID_MHIST"));
  // A row passes when the filter date lies inside its validity. With the date 2024-05-10, a
  // version from 2020-01-01 to 2080-12-31 passes, but one that ended 2023-12-31 does not.
  S_MIERNIKI.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
    const QDate d = DataFiltru.date();
    accept = ds.fieldByName(QStringLiteral("DATA_OD")).asDate() <= d && ds.fieldByName(QStringLiteral("DATA_DO")).asDate() >= d;
  };
  S_MIERNIKI.beforeEdit = [this](db::Dataset& ds) { S_MIERNIKIBeforeEdit(ds); };
  S_MIERNIKI.beforePost = [this](db::Dataset& ds) { S_MIERNIKIBeforePost(ds); };
  S_MIERNIKI.afterPost = [this](db::Dataset& ds) { S_MIERNIKIAfterPost(ds); };
  // A cancelled insert drops the pending end, so a later insert cannot apply it.
  S_MIERNIKI.afterCancel = [this](db::Dataset&) { koniecPoprzedniej_.reset(); };
  S_MIERNIKI.beforeDelete = [this](db::Dataset& ds) { S_MIERNIKIBeforeDelete(ds); };
  // A delete is committed at once, like every post.
  S_MIERNIKI.afterDelete = [](db::Dataset&) { GlownyModulDanych().DB.commit(); };
  S_MIERNIKI.onPostError = [](db::Dataset&, const std::exception& e, db::ErrorAction& akcja) {
    // the end of the version below goes back with the failed save
    GlownyModulDanych().DB.rollback();
    const auto* de = dynamic_cast<const db::DbError*>(&e);
    // Errors other than unique and lock conflicts keep Fail. Those two are shown to the user and
    // turned into Abort.
    akcja = db::ErrorAction::Fail;
    if (de && de->isUniqueViolation()) {
      gui::messageBox().show(QStringLiteral("Wartosc musi byc unikalna!"), QStringLiteral("OSTRZEŻENIE"));
      akcja = db::ErrorAction::Abort;
    } else if (de && de->isLockConflict()) {
      gui::messageBox().show(QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!"),
                             QStringLiteral("OSTRZEŻENIE"));
      akcja = db::ErrorAction::Abort;
    }
  };
  // The blank entry at ID 0 is what a new row's TYP shows, and BeforePost rejects it.
  listaWartosci(memTyp, "memTyp",
                {"", "1 - opisowa", "2 - logiczna (1-tak, 0-nie) ", "3 - liczba naturalna", "4 - kwota", "5 - %"});
  listaWartosci(memKatPom, "memKatPom",
                {"0 - dowolna (na dzień)", "1 - miesięcznie", "2 - kwartalnie", "3 - pólrocznie", "4 - rocznie",
                 "5 - jednorazowo"});
  listaWartosci(memWskAlg, "memWskAlg", {"0 - Brak algorytmu", "1 - %", "2 - Iloraz", "3 - Różnica"});

  // ---- filters and order
  auto* filtry = new QGroupBox(QStringLiteral("Filtry i sortowanie"), this);
  btnSortId = new QPushButton(QStringLiteral("Identyfikator"), filtry);
  btnSortKod = new QPushButton(QStringLiteral("Kod"), filtry);
  btnSortNazwa = new QPushButton(QStringLiteral("Nazwa"), filtry);
  cmbKody = new QComboBox(filtry);
  cmbNazwy = new QComboBox(filtry);
  cbFiltrDaty = new QCheckBox(QStringLiteral("Filtruj dla daty:"), filtry);
  edDataFiltru = new QDateEdit(filtry);
  edDataFiltru->setCalendarPopup(true);
  edDataFiltru->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  auto* lf = new QHBoxLayout(filtry);
  for (QWidget* w : std::initializer_list<QWidget*>{btnSortId, btnSortKod, btnSortNazwa}) lf->addWidget(w);
  lf->addWidget(cmbKody, 1);
  lf->addWidget(cmbNazwy, 3);
  lf->addWidget(cbFiltrDaty);
  lf->addWidget(edDataFiltru);

  Grid = new gui::DbGrid(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setDataset(&S_MIERNIKI);
  Grid->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 110);
  Grid->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 420);
  Grid->addColumn(QStringLiteral("JMIARY"), QStringLiteral("Jedn. miary"), 80);
  Grid->setReadOnly(true);
  Grid->setRowSelect(true);

  // ---- editors
  auto* edycja = new QWidget(this);
  edKOD = new gui::DbLineEdit(edycja);
  edKOD->setField(&S_MIERNIKI, QStringLiteral("KOD"));
  edNAZWA = new gui::DbLineEdit(edycja);
  edNAZWA->setField(&S_MIERNIKI, QStringLiteral("NAZWA"));
  edTYP = new gui::DbLookupCombo(edycja);
  edTYP->setField(&S_MIERNIKI, QStringLiteral("TYP"));
  edTYP->setList(&memTyp, QStringLiteral("ID"), QStringLiteral("TEKST"));
  edKAT_POM = new gui::DbLookupCombo(edycja);
  edKAT_POM->setField(&S_MIERNIKI, QStringLiteral("KAT_POM"));
  edKAT_POM->setList(&memKatPom, QStringLiteral("ID"), QStringLiteral("TEKST"));
  edWSK_ALG = new gui::DbLookupCombo(edycja);
  edWSK_ALG->setField(&S_MIERNIKI, QStringLiteral("WSK_ALG"));
  edWSK_ALG->setList(&memWskAlg, QStringLiteral("ID"), QStringLiteral("TEKST"));
  edJMIARY = new gui::DbLineEdit(edycja);
  edJMIARY->setField(&S_MIERNIKI, QStringLiteral("JMIARY"));
  auto* jednostki = new QCompleter(QStringList{"%", "PLN", "m", "km", "kg", "t", "szt.", "os.", "m2", "m3", "log.", "ha",
                                               "km2"},
                                   edJMIARY);
  jednostki->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  edJMIARY->setCompleter(jednostki);
  edDATA_OD = new gui::DbDateEdit(edycja);
  edDATA_OD->setField(&S_MIERNIKI, QStringLiteral("DATA_OD"));
  edDATA_DO = new gui::DbDateEdit(edycja);
  edDATA_DO->setField(&S_MIERNIKI, QStringLiteral("DATA_DO"));
  edOPIS = new gui::DbMemo(edycja);
  edOPIS->setField(&S_MIERNIKI, QStringLiteral("OPIS"));
  auto* fe = new QFormLayout;
  fe->addRow(QStringLiteral("Kod"), edKOD);
  fe->addRow(QStringLiteral("Nazwa"), edNAZWA);
  fe->addRow(QStringLiteral("Typ wartości"), edTYP);
  fe->addRow(QStringLiteral("Kategoria pomiaru"), edKAT_POM);
  fe->addRow(QStringLiteral("Algorytm wskaźnika"), edWSK_ALG);
  fe->addRow(QStringLiteral("Jedn. miary"), edJMIARY);
  fe->addRow(QStringLiteral("Obowiązuje od"), edDATA_OD);
  fe->addRow(QStringLiteral("Obowiązuje do"), edDATA_DO);
  auto* le = new QHBoxLayout(edycja);
  le->setContentsMargins(0, 0, 0, 0);
  le->addLayout(fe, 1);
  le->addWidget(edOPIS, 1);

  // ---- buttons
  navPrzegladanie =
      new TNawigator(S_MIERNIKI, {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni},
                     this);
  btnUsun = new QToolButton(this);
  btnUsun->setText(QStringLiteral("-"));
  btnUsun->setToolTip(QStringLiteral("Usuń"));
  navEdycja = new TNawigator(S_MIERNIKI, {TNawigator::Zapisz, TNawigator::Anuluj}, this);
  btnNowaPozycja = new QPushButton(QStringLiteral("Dodaj nową\r\npozycję").remove(QLatin1Char('\r')), this);
  btnNowaWersja = new QPushButton(QStringLiteral("Dodaj nową\r\nwersję").remove(QLatin1Char('\r')), this);
  btnJB = new QPushButton(QStringLiteral("JB przypisane\r\ndo miernika").remove(QLatin1Char('\r')), this);
  btnJB->setToolTip(QStringLiteral("Umożliwia przyporządkowanie jednostek budżetowych do bieżącego miernika"));
  btnOK = new QPushButton(QStringLiteral("Wybierz i Zamknij"), this);
  btnAnuluj = new QPushButton(QStringLiteral("Zamknij bez wyboru"), this);
  // With auto-default off, pressing Enter in an editor does not press these buttons.
  for (QPushButton* b : {btnNowaPozycja, btnNowaWersja, btnJB, btnOK, btnAnuluj}) b->setAutoDefault(false);
  auto* dol = new QHBoxLayout;
  dol->addWidget(navPrzegladanie);
  dol->addWidget(btnUsun);
  dol->addWidget(navEdycja);
  dol->addSpacing(16);
  dol->addWidget(btnNowaPozycja);
  dol->addWidget(btnNowaWersja);
  dol->addWidget(btnJB);
  dol->addStretch(1);
  dol->addWidget(btnOK);
  dol->addWidget(btnAnuluj);

  auto* l = new QVBoxLayout(this);
  l->addWidget(filtry);
  l->addWidget(Grid, 1);
  l->addWidget(edycja);
  l->addLayout(dol);
  resize(1000, 680);
  Util::UstawNaMonitorze(this);

  connect(btnSortId, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { Sortuj(0); }); });
  connect(btnSortKod, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { Sortuj(1); }); });
  connect(btnSortNazwa, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { Sortuj(2); }); });
  connect(cmbKody, &QComboBox::activated, this, [this] {
    gui::runGuarded([this] {
      // The selected ID is read first. The list is then re-sorted by code and the first row with
      // that ID_MIERNIK becomes current.
      const QVariant id = cmbKody->currentData();
      Sortuj(1);
      S_MIERNIKI.locate(QStringLiteral("ID_MIERNIK"), id);
    });
  });
  connect(cmbNazwy, &QComboBox::activated, this, [this] {
    gui::runGuarded([this] {
      const QVariant id = cmbNazwy->currentData();
      Sortuj(2);
      S_MIERNIKI.locate(QStringLiteral("ID_MIERNIK"), id);
    });
  });
  connect(cbFiltrDaty, &QCheckBox::toggled, this, [this](bool on) { gui::runGuarded([&] { UstawFiltrDaty(on); }); });
  connect(edDataFiltru, &QDateEdit::dateChanged, this, [this] {
    // A date change refilters only while date filtering is on.
    if (cbFiltrDaty->isChecked()) gui::runGuarded([this] { UstawFiltrDaty(true); });
  });
  connect(btnUsun, &QToolButton::clicked, this, [this] {
    gui::runGuarded([this] {
      // There is nothing to delete when the dataset is closed, or when it is empty and no row is
      // being inserted.
      if (!S_MIERNIKI.isActive() || (S_MIERNIKI.isEmpty() && !S_MIERNIKI.isEditing())) return;
      if (gui::messageBox().show(QStringLiteral("Usunąć rekord?"), QStringLiteral("POTWIERDZENIE"),
                                 gui::MsgButtons::YesNo) == gui::MsgButton::Yes)
        S_MIERNIKI.remove();
    });
  });
  connect(btnNowaPozycja, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { NowaPozycja(); }); });
  connect(btnNowaWersja, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnNowaWersjaClick(); }); });
  connect(btnJB, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnJBClick(); }); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

  ruch_ = std::make_unique<db::DataChangeLink>();
  // Only a change with no field, meaning a move or a whole-record change, refreshes the enabling;
  // changes to single fields do not.
  ruch_->onDataChange = [this](db::Field* f) {
    if (!f) UstawDostepnosc();
  };
  ruch_->onStateChange = [this] { UstawDostepnosc(); };
  ruch_->setDataset(&S_MIERNIKI);
}

TfrmS_Mierniki::~TfrmS_Mierniki() {
  // The link and the bound controls are detached before the dataset closes, so closing cannot call
  // back into this half-destroyed window.
  ruch_.reset();
  Grid->setDataset(nullptr);
  for (gui::DbLineEdit* e : {edKOD, edNAZWA, edJMIARY}) e->setField(nullptr, QString());
  for (gui::DbLookupCombo* c : {edTYP, edKAT_POM, edWSK_ALG}) c->setField(nullptr, QString());
  for (gui::DbDateEdit* d : {edDATA_OD, edDATA_DO}) d->setField(nullptr, QString());
  edOPIS->setField(nullptr, QString());
  try {
    S_MIERNIKI.close();
  } catch (...) {  // the window goes away: nothing left to tell
  }
}

void TfrmS_Mierniki::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!pokazany_) {
    pokazany_ = true;
    // The setup runs on the first show only; later shows, such as after a minimise, skip it.
    gui::runGuarded([this] { FormShow(); });
  }
}

void TfrmS_Mierniki::FormShow() {
  // Any level other than DostepBrak counts as having the right.
  prawoEdycji_ = dmMain::Uprawnienie(QStringLiteral("P_BZSMed")) != dmMain::DostepBrak;
  prawoDodawania_ = dmMain::Uprawnienie(QStringLiteral("P_BZSMins")) != dmMain::DostepBrak;
  // WybierzMiernik sets DataFiltru to now; without it the filter date starts at today.
  edDataFiltru->setDate(DataFiltru.date().isValid() ? DataFiltru.date() : QDate::currentDate());
  wypelnijListy();
  UstawDostepnosc();
  Util::MaksymalizujNaMonitorze(this);
}

void TfrmS_Mierniki::UstawDostepnosc() {
  const bool prawo = prawoEdycji_ || prawoDodawania_;
  // "Empty" also covers a closed dataset. A row being inserted into an empty dataset does not
  // count as empty, so its editors stay enabled.
  const bool pusty = !S_MIERNIKI.isActive() || (S_MIERNIKI.isEmpty() && !S_MIERNIKI.isEditing());
  for (QWidget* w : std::initializer_list<QWidget*>{edKOD, edNAZWA, edTYP, edKAT_POM, edWSK_ALG, edDATA_OD, edDATA_DO,
                                                     edOPIS, edJMIARY, cbFiltrDaty, edDataFiltru})
    w->setEnabled(prawo && !pusty);
  if (pusty) {
    cbFiltrDaty->setEnabled(false);
    edDataFiltru->setEnabled(false);
  }
  btnUsun->setEnabled(prawo);
  navEdycja->setEnabled(prawo);
  btnNowaWersja->setEnabled(prawo);
  // Adding a measure needs only the add right, while the other actions accept either right.
  btnNowaPozycja->setEnabled(prawoDodawania_);
}

void TfrmS_Mierniki::wypelnijListy() {
  cmbKody->clear();
  cmbNazwy->clear();
  if (!S_MIERNIKI.isActive()) return;
  const db::Field& id = S_MIERNIKI.fieldByName(QStringLiteral("ID_MIERNIK"));
  const db::Field& kod = S_MIERNIKI.fieldByName(QStringLiteral("KOD"));
  const db::Field& nazwa = S_MIERNIKI.fieldByName(QStringLiteral("NAZWA"));
  // Each combo keeps one entry per ID_MIERNIK, taken from its first row in dataset order, and both
  // combos are filled in step so their indexes match.
  for (int r = 0; r < S_MIERNIKI.rowCount(); ++r) {
    const QVariant k = S_MIERNIKI.valueAt(r, id);
    if (cmbKody->findData(k) < 0) {
      cmbKody->addItem(S_MIERNIKI.valueAt(r, kod).toString(), k);
      cmbNazwy->addItem(S_MIERNIKI.valueAt(r, nazwa).toString(), k);
    }
  }
}

void TfrmS_Mierniki::Sortuj(int wedlug) {
  static const char* const pola[] = {"ID_MIERNIK;ID_MHIST", "KOD;ID_MHIST", "NAZWA;ID_MHIST"};
  S_MIERNIKI.checkBrowseMode();
  // An out-of-range choice is clamped, so 5 sorts by name and -1 by identifier. ID_MHIST as the
  // second key keeps a measure's versions in order.
  S_MIERNIKI.setSortFields(QLatin1String(pola[std::clamp(wedlug, 0, 2)]));
  S_MIERNIKI.first();
}

void TfrmS_Mierniki::UstawFiltrDaty(bool wlaczony) {
  if (cbFiltrDaty->isChecked() != wlaczony) {
    // The signal is blocked so that checking the box from code does not re-enter this method
    // through toggled.
    const QSignalBlocker b(cbFiltrDaty);
    cbFiltrDaty->setChecked(wlaczony);
  }
  // Only the date matters, because the filter compares DATA_OD and DATA_DO with DataFiltru's date.
  if (wlaczony) DataFiltru = QDateTime(edDataFiltru->date(), QTime());
  S_MIERNIKI.setFiltered(wlaczony);
  S_MIERNIKI.refilter();
}

void TfrmS_Mierniki::NowaPozycja() {
  if (S_MIERNIKI.isEditing()) odmowa(kNiezatwierdzoneDodanie, "OSTRZEŻENIE");
  db::Connection& db = GlownyModulDanych().DB;
  // the first measure takes its key from the insert trigger
  const bool puste = db.value(QStringLiteral("SELECT COUNT(*) FROM S_MIERNIKI")).toInt() == 0;
  // When rows exist, the key comes from the GEN_MIERNIKI generator.
  const QVariant klucz = puste ? QVariant(0)
                               : QVariant(Util::NastepnaWartoscGeneratora(db, QStringLiteral("GEN_MIERNIKI")));
  S_MIERNIKI.append();
  S_MIERNIKI.fieldByName(QStringLiteral("ID_MIERNIK")).setValue(klucz);
  // A new measure starts at version 0 with the types at 0, so the user must pick a TYP before the
  // save passes.
  S_MIERNIKI.fieldByName(QStringLiteral("ID_MHIST")).setValue(0);
  S_MIERNIKI.fieldByName(QStringLiteral("TYP")).setValue(0);
  S_MIERNIKI.fieldByName(QStringLiteral("WSK_ALG")).setValue(0);
  S_MIERNIKI.fieldByName(QStringLiteral("KAT_POM")).setValue(0);
  S_MIERNIKI.fieldByName(QStringLiteral("DATA_OD")).setValue(QDate::currentDate());
  S_MIERNIKI.fieldByName(QStringLiteral("DATA_DO")).setValue(kKoniecWaznosciMiernika);
  edKOD->setFocus();
}

int TfrmS_Mierniki::ZnajdzMiernik(int idMiernika) {
  const QVariant h = GlownyModulDanych().DB.value(
      QStringLiteral("SELECT MAX(ID_MHIST) AS wartosc FROM S_MIERNIKI WHERE ID_MIERNIK = :ID"),
      {{QStringLiteral("ID"), idMiernika}});
  // MAX gives null when the measure has no rows. Otherwise, for versions 0, 1 and 2 of measure 7,
  // the row (7, 2) is located.
  if (h.isNull()) return -1;
  return S_MIERNIKI.locate(QStringLiteral("ID_MIERNIK;ID_MHIST"), {idMiernika, h}) ? idMiernika : -1;
}

void TfrmS_Mierniki::btnNowaWersjaClick() {
  if (S_MIERNIKI.isEditing()) odmowa(kNiezatwierdzoneDodanie, "OSTRZEŻENIE");
  // The date filter is turned off so every version is visible and the latest one can be located.
  UstawFiltrDaty(false);
  if (S_MIERNIKI.isEmpty()) return;
  // Only a result of 1 from the date dialog goes on. The date is read before the dialog is
  // released.
  if (fmDataWersji::PokazDateWersji(QDate::currentDate()) != 1) return;
  const QDate od = fmDataWersji::DataWersji();
  fmDataWersji::ZwolnijDateWersji();
  NowaWersja(od);
}

bool TfrmS_Mierniki::NowaWersja(const QDate& od) {
  if (S_MIERNIKI.isEditing()) odmowa(kNiezatwierdzoneDodanie, "OSTRZEŻENIE");
  UstawFiltrDaty(false);
  // Nothing starts on an empty dataset or without a valid start date.
  if (S_MIERNIKI.isEmpty() || !od.isValid()) return false;
  const int id = S_MIERNIKI.fieldByName(QStringLiteral("ID_MIERNIK")).asInteger();
  ZnajdzMiernik(id);  // the new version follows the latest one
  // For versions 0 to 2 and a start of 2025-03-01, the new row gets ID_MHIST 3, and version 2 is
  // set to end 2025-02-28.
  const int ostatnia = S_MIERNIKI.fieldByName(QStringLiteral("ID_MHIST")).asInteger();
  // ending the latest version is an edit of it: the edit right and the confirmation apply
  if (!prawoEdycji_) return false;
  if (gui::messageBox().show(QStringLiteral("Edytujesz istniejący miernik!\rCzy chcesz kontynuować?"),
                             QStringLiteral("OSTRZEŻENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return false;
  // The values are copied before append because append makes the new row current.
  QVariantList wartosci;
  const QStringList pola{QStringLiteral("KOD"),    QStringLiteral("NAZWA"),   QStringLiteral("OPIS"),
                         QStringLiteral("JMIARY"), QStringLiteral("TYP"),     QStringLiteral("WSK_ALG"),
                         QStringLiteral("KAT_POM")};
  for (const QString& p : pola) wartosci << S_MIERNIKI.fieldByName(p).value();
  S_MIERNIKI.append();
  S_MIERNIKI.fieldByName(QStringLiteral("ID_MIERNIK")).setValue(id);
  S_MIERNIKI.fieldByName(QStringLiteral("ID_MHIST")).setValue(ostatnia + 1);
  for (int i = 0; i < pola.size(); ++i) S_MIERNIKI.fieldByName(pola.at(i)).setValue(wartosci.at(i));
  S_MIERNIKI.fieldByName(QStringLiteral("DATA_OD")).setValue(od);
  S_MIERNIKI.fieldByName(QStringLiteral("DATA_DO")).setValue(kKoniecWaznosciMiernika);
  koniecPoprzedniej_ = TKoniecWersji{id, ostatnia, od.addDays(-1)};
  return true;
}

void TfrmS_Mierniki::S_MIERNIKIBeforeEdit(db::Dataset&) {
  // Without the edit right, the edit stops silently.
  if (!prawoEdycji_) throw SilentAbort();
}

void TfrmS_Mierniki::S_MIERNIKIBeforePost(db::Dataset& ds) {
  const QString kod = ds.fieldByName(QStringLiteral("KOD")).asString();
  // The code must be non-blank, and the type must be nonzero.
  if (kod.trimmed().isEmpty()) odmowa(QStringLiteral("Należy podać kod miernika!"), "BŁĄD");
  const db::Field& typ = ds.fieldByName(QStringLiteral("TYP"));
  // 0 is what a new row starts with; a measure needs one of the types 1 to 5
  if (typ.isNull() || typ.asInteger() == 0) odmowa(QStringLiteral("Należy podać typ miernika!"), "BŁĄD");
  db::Connection& db = GlownyModulDanych().DB;
  QVariantMap p{{QStringLiteral("KOD"), kod}, {QStringLiteral("H"), ds.fieldByName(QStringLiteral("ID_MHIST")).value()}};
  // Codes must be unique within one version number. A new version 3 of measure "A1" therefore
  // collides only with another row "A1" at version 3, never with its own earlier versions.
  QString sql = QStringLiteral("SELECT COUNT(*) FROM S_MIERNIKI WHERE KOD = :KOD AND ID_MHIST = :H");
  if (ds.state() != db::DatasetState::Insert) {
    if (gui::messageBox().show(QStringLiteral("Edytujesz istniejący miernik!\rCzy chcesz kontynuować?"),
                               QStringLiteral("OSTRZEŻENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
      throw SilentAbort();
    // An edit asks for confirmation and leaves out the measure's own rows from the count.
    sql += QStringLiteral(" AND ID_MIERNIK <> :ID");
    p.insert(QStringLiteral("ID"), ds.fieldByName(QStringLiteral("ID_MIERNIK")).value());
  }
  if (db.value(sql, p).toInt() > 0) odmowa(QStringLiteral("Taki kod już istnieje - popraw!"), "OSTRZEŻENIE");
  // The pending end applies only to the insert it was made for: the same measure and the next
  // version number.
  if (ds.state() == db::DatasetState::Insert && koniecPoprzedniej_ &&
      koniecPoprzedniej_->idMiernika == ds.fieldByName(QStringLiteral("ID_MIERNIK")).asInteger() &&
      ds.fieldByName(QStringLiteral("ID_MHIST")).asInteger() == koniecPoprzedniej_->idWersji + 1) {
    // the version below ends in the transaction that saves this one
    db.execute(QStringLiteral("UPDATE S_MIERNIKI SET DATA_DO = :DO WHERE ID_MIERNIK = :ID AND ID_MHIST = :H"),
               {{QStringLiteral("DO"), koniecPoprzedniej_->koniec},
                {QStringLiteral("ID"), koniecPoprzedniej_->idMiernika},
                {QStringLiteral("H"), koniecPoprzedniej_->idWersji}});
  }
}

void TfrmS_Mierniki::S_MIERNIKIAfterPost(db::Dataset& ds) {
  // Every save is committed at once. Then, if a previous version was ended, the pending end is
  // cleared and the data re-read. The code lists are refilled so a new or changed code appears in
  // them.
  GlownyModulDanych().DB.commit();
  if (koniecPoprzedniej_) {
    koniecPoprzedniej_.reset();
    ds.refresh();  // the version below shows its new end
  }
  wypelnijListy();
}

void TfrmS_Mierniki::S_MIERNIKIBeforeDelete(db::Dataset& ds) {
  db::Connection& db = GlownyModulDanych().DB;
  qint64 n = 0;
  try {
    // A measure that has any row in KX_MIERNIKI is kept. If counting fails, the error is shown and
    // the delete is refused.
    n = db.value(QStringLiteral("select count(ID_MIERNIKI) as wartosc from KX_MIERNIKI where ID_MIERNIK = :ID"),
                 {{QStringLiteral("ID"), ds.fieldByName(QStringLiteral("ID_MIERNIK")).value()}})
            .toLongLong();
  } catch (const std::exception& e) {
    // a guard that cannot count refuses
    Util::PokazBlad(&e, QStringLiteral("fmS_Mierniki-Usun-4K8P"), QString(), false, true, nullptr, QStringLiteral("BŁĄD"));
    throw SilentAbort();
  }
  if (n > 0)
    odmowa(QStringLiteral("Nie można usunąć tego miernika ze słownika. Są do niego przypisane wartości."), "OSTRZEŻENIE");
}

void TfrmS_Mierniki::btnJBClick() {
  if (!S_MIERNIKI.isActive() || S_MIERNIKI.isEmpty()) return;
  // A pending edit is posted first, so the assignment window receives a saved measure and version.
  if (S_MIERNIKI.isEditing()) S_MIERNIKI.post();
  TSMiernikiJBokno okno(this);
  okno.UstawIdMiernika(S_MIERNIKI.fieldByName(QStringLiteral("ID_MIERNIK")).asInteger());
  okno.UstawIdWersji(S_MIERNIKI.fieldByName(QStringLiteral("ID_MHIST")).asInteger());
  // The window is given the current row's measure and version.
  okno.exec();
}

void TfrmS_Mierniki::UstawPrzyciski(bool zWyborem) {
  btnOK->setText(zWyborem ? QStringLiteral("Wybierz i Zamknij") : QStringLiteral("Zamknij"));
  // Without a choice, OK only closes the dialog and the cancel button is hidden.
  btnAnuluj->setVisible(zWyborem);
}

bool TfrmS_Mierniki::mozna_zamknac() {
  // Closing by any path, whether OK, cancel or the window frame, is refused while a row is being
  // edited.
  if (S_MIERNIKI.isEditing()) {
    gui::messageBox().show(QStringLiteral("Przed zamknięciem formatki musisz zatwierdzić lub anulować poprzednia akcję!"),
                           QStringLiteral("OSTRZEŻENIE"));
    return false;
  }
  return true;
}

void TfrmS_Mierniki::accept() {
  if (!mozna_zamknac()) return;
  const bool pusty = !S_MIERNIKI.isActive() || S_MIERNIKI.isEmpty();
  // When the dialog is opened to choose a measure, OK needs at least one measure. Otherwise Wynik
  // is the current ID_MIERNIK, or -1 when the dataset is empty.
  if (pusty && btnAnuluj->isVisible()) {
    gui::messageBox().show(QStringLiteral("Przed zamknięciem formatki przyciskiem \"Wybierz i Zamknij\" musisz "
                                          "wprowadzić przynajmniej jeden wpis do słownika mierników!"),
                           QStringLiteral("OSTRZEŻENIE"));
    return;
  }
  Wynik = pusty ? -1 : S_MIERNIKI.fieldByName(QStringLiteral("ID_MIERNIK")).asInteger();
  QDialog::accept();
}

void TfrmS_Mierniki::reject() {
  if (!mozna_zamknac()) return;
  Wynik = -1;
  QDialog::reject();
}

void TfrmS_Mierniki::closeEvent(QCloseEvent* e) {
  if (!mozna_zamknac()) {
    e->ignore();
    return;
  }
  // Closing through the window frame counts as no choice.
  Wynik = -1;
  QDialog::closeEvent(e);
}

namespace fmS_Mierniki {

int WybierzMiernik(QWidget* wlasciciel, bool nowy, int idMiernika) {
  try {
    // The hourglass is optional so it can be dropped before a message box or the modal loop.
    std::optional<TKlepsydra> klepsydra(std::in_place);
    TfrmS_Mierniki okno(wlasciciel);
    okno.DataFiltru = QDateTime::currentDateTime();
    okno.S_MIERNIKI.open();
    // A new measure or any given ID other than -1 shows the choice buttons.
    okno.UstawPrzyciski(nowy || idMiernika != -1);
    if (nowy) okno.NowaPozycja();
    // Only IDs of 1 or more are searched. A missing measure gives a message and -1 without the
    // dialog being shown.
    if (idMiernika >= 1 && okno.ZnajdzMiernik(idMiernika) == -1) {
      klepsydra.reset();
      gui::messageBox().show(QStringLiteral("Brak szukanej pozycji w słowniku mierników!"), QStringLiteral("OSTRZEŻENIE"));
      return -1;
    }
    klepsydra.reset();
    return okno.exec() == QDialog::Accepted ? okno.Wynik : -1;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("fmS_Mierniki-WybierzMiernik-9T3C"));
  }
}

}  // namespace fmS_Mierniki
