/*
 * Builds the contractors window as three tabs over the shared qryKontr query and tblTypyKontr
 * table of the TdtmSlwB module: a searchable list, editors bound to the list's current row, and
 * the contractor types with their editors. FormShow opens the query when needed and applies the
 * user's rights. Search boxes and letters typed in the grid drive locate on qryKontr, and the
 * "Sorted_Fields" macro holds the sort order and decides which search box is highlighted.
 * FormClose records the current ID_KONTR, and WybierzKontrahenta runs the window modally and
 * returns that ID only on accept.
 */
#include "korvex/dictionaries/fmKontr.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwBOkna.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "common/Klepsydra.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/ZQueryMakra.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/MessageBox.h"

using OknaSlownikow::Edytor;
using OknaSlownikow::TOknoSlownika;

namespace {

// The columns the list can be sorted by, in the grid's order.
const char* const kKolumnySortowania[] = {"KOD_KONTR", "NIP", "NAZWA"};

// Creates a search box parented to rodzic, so Qt's parent chain deletes it, and gives it an object
// name.
QLineEdit* poleSzukania(const char* nazwa, QWidget* rodzic) {
  auto* e = new QLineEdit(rodzic);
  e->setObjectName(QLatin1String(nazwa));
  return e;
}

}  // namespace

// q and t point at members of the shared data module, so the grids, editors and navigators all
// move the same cursors. With tryb 0 the window works as a picker.
TfrmKontr::TfrmKontr(int tryb, QWidget* parent) : TOknoSlownika(parent) {
  setObjectName(QStringLiteral("frmKontr"));
  setWindowTitle(QStringLiteral("Wybierz kontrahenta ..."));
  TdtmSlwB& s = *dtmSlwB();
  db::SqlQuery* q = &s.qryKontr;
  db::SqlQuery* t = &s.tblTypyKontr;

  pgCtrl = new QTabWidget(this);
  pgCtrl->setObjectName(QStringLiteral("pgCtrl"));

  // ---- list
  auto* strLista = new QWidget(pgCtrl);
  auto* szukaj = new QGroupBox(QStringLiteral("Wyszukaj..."), strLista);
  edLocateID = poleSzukania("edLocateID", szukaj);
  edLocateNazwa = poleSzukania("edLocateNazwa", szukaj);
  edLocateNIP = poleSzukania("edLocateNIP", szukaj);
  edLocateKonto = poleSzukania("edLocateKonto", szukaj);
  edLocateKonto->setPlaceholderText(QStringLiteral("[Konto]"));
  auto* ls = new QHBoxLayout(szukaj);
  ls->addWidget(edLocateID, 1);
  ls->addWidget(edLocateNazwa, 3);
  ls->addWidget(edLocateNIP, 1);
  ls->addWidget(edLocateKonto, 2);
  gridKontr = new gui::DbGrid(strLista);
  gridKontr->setObjectName(QStringLiteral("gridKontr"));
  gridKontr->setDataset(q);
  gridKontr->addColumn(QStringLiteral("KOD_KONTR"), QStringLiteral("Identyfikator"), 110);
  gridKontr->addColumn(QStringLiteral("NIP"), QStringLiteral("NIP"), 110);
  gridKontr->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 360);
  gridKontr->setReadOnly(true);
  gridKontr->setRowSelect(true);
  // The title click goes through gui::runGuarded, as the other database-touching handlers here do.
  gridKontr->onTitleClick = [this](int k) { gui::runGuarded([this, k] { gridKontrTitleBtnClick(k); }); };
  auto* ll = new QVBoxLayout(strLista);
  ll->addWidget(szukaj);
  ll->addWidget(gridKontr, 1);
  pgCtrl->addTab(strLista, QStringLiteral("&Kontrahenci"));

  // ---- description
  auto* strOpis = new QWidget(pgCtrl);
  // Every editor on this page is bound to q, the same query as gridKontr, so the editors show and
  // change the row selected on the list page.
  edKOD_KONTR = Edytor<gui::DbLineEdit>("edKOD_KONTR", q, QStringLiteral("KOD_KONTR"), strOpis);
  edSKROT = Edytor<gui::DbLineEdit>("edSKROT", q, QStringLiteral("SKROT"), strOpis);
  edNAZWA = Edytor<gui::DbLineEdit>("edNAZWA", q, QStringLiteral("NAZWA"), strOpis);
  edTYP_KONTR = Edytor<gui::DbLookupCombo>("edTYP_KONTR", q, QStringLiteral("TYP_KONTR"), strOpis);
  // The combo takes its choices from t, so types entered on the third page appear in this list.
  edTYP_KONTR->setList(t, QStringLiteral("TYP_KONTR"), QStringLiteral("TYP_KONTR;NAZWA"));
  edKONTO = Edytor<gui::DbLineEdit>("edKONTO", q, QStringLiteral("KONTO"), strOpis);
  edREGON = Edytor<gui::DbLineEdit>("edREGON", q, QStringLiteral("REGON"), strOpis);
  edNIP = Edytor<gui::DbLineEdit>("edNIP", q, QStringLiteral("NIP"), strOpis);
  edBANK = Edytor<gui::DbLineEdit>("edBANK", q, QStringLiteral("BANK"), strOpis);
  auto* fo = new QFormLayout;
  fo->addRow(QStringLiteral("Kod"), edKOD_KONTR);
  fo->addRow(QStringLiteral("Skrót nazwy"), edSKROT);
  fo->addRow(QStringLiteral("Pełna nazwa"), edNAZWA);
  fo->addRow(QStringLiteral("Typ kontrahenta"), edTYP_KONTR);
  fo->addRow(QStringLiteral("Numer konta"), edKONTO);
  fo->addRow(QStringLiteral("REGON"), edREGON);
  fo->addRow(QStringLiteral("NIP"), edNIP);
  fo->addRow(QStringLiteral("Bank"), edBANK);
  bandAdres = new QGroupBox(QStringLiteral("Informacje adresowe"), strOpis);
  edMIASTO = Edytor<gui::DbLineEdit>("edMIASTO", q, QStringLiteral("MIASTO"), bandAdres);
  edULICA = Edytor<gui::DbLineEdit>("edULICA", q, QStringLiteral("ULICA"), bandAdres);
  edPNA = Edytor<gui::DbLineEdit>("edPNA", q, QStringLiteral("PNA"), bandAdres);
  edPOCZTA = Edytor<gui::DbLineEdit>("edPOCZTA", q, QStringLiteral("POCZTA"), bandAdres);
  auto* fa = new QFormLayout(bandAdres);
  fa->addRow(QStringLiteral("Miejscowość"), edMIASTO);
  fa->addRow(QStringLiteral("Ulica"), edULICA);
  fa->addRow(QStringLiteral("Kod pocztowy"), edPNA);
  fa->addRow(QStringLiteral("Poczta"), edPOCZTA);
  auto* bandKontakt = new QGroupBox(QStringLiteral("Informacje dodatkowe - kontakt"), strOpis);
  edTEL1 = Edytor<gui::DbLineEdit>("edTEL1", q, QStringLiteral("TEL1"), bandKontakt);
  edTEL2 = Edytor<gui::DbLineEdit>("edTEL2", q, QStringLiteral("TEL2"), bandKontakt);
  edTEL3 = Edytor<gui::DbLineEdit>("edTEL3", q, QStringLiteral("TEL3"), bandKontakt);
  edKONTAKT = Edytor<gui::DbLineEdit>("edKONTAKT", q, QStringLiteral("KONTAKT"), bandKontakt);
  edEMAIL = Edytor<gui::DbLineEdit>("edEMAIL", q, QStringLiteral("EMAIL"), bandKontakt);
  auto* fk = new QFormLayout(bandKontakt);
  fk->addRow(QStringLiteral("Telefon 1"), edTEL1);
  fk->addRow(QStringLiteral("Telefon 2"), edTEL2);
  fk->addRow(QStringLiteral("Telefon 3"), edTEL3);
  fk->addRow(QStringLiteral("Kontakt"), edKONTAKT);
  fk->addRow(QStringLiteral("E-mail"), edEMAIL);
  auto* bandUwagi = new QGroupBox(QStringLiteral("Uwagi"), strOpis);
  edUWAGI = Edytor<gui::DbMemo>("edUWAGI", q, QStringLiteral("UWAGI"), bandUwagi);
  (new QVBoxLayout(bandUwagi))->addWidget(edUWAGI);
  auto* lo = new QHBoxLayout(strOpis);
  lo->addLayout(fo, 1);
  auto* lp = new QVBoxLayout;
  lp->addWidget(bandAdres);
  lp->addWidget(bandKontakt);
  lp->addWidget(bandUwagi, 1);
  lo->addLayout(lp, 1);
  pgCtrl->addTab(strOpis, QStringLiteral("&Opis ..."));

  // ---- types
  auto* strTypy = new QWidget(pgCtrl);
  gridTypy = new gui::DbGrid(strTypy);
  gridTypy->setObjectName(QStringLiteral("gridTypy"));
  gridTypy->setDataset(t);
  gridTypy->addColumn(QStringLiteral("TYP_KONTR"), QStringLiteral("Kod"), 60);
  gridTypy->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 300);
  gridTypy->setReadOnly(true);
  gridTypy->setRowSelect(true);
  edTYP_KONTR_T = Edytor<gui::DbLineEdit>("edTYP_KONTR_T", t, QStringLiteral("TYP_KONTR"), strTypy);
  edNAZWA_T = Edytor<gui::DbLineEdit>("edNAZWA_T", t, QStringLiteral("NAZWA"), strTypy);
  auto* ft = new QFormLayout;
  ft->addRow(QStringLiteral("Kod"), edTYP_KONTR_T);
  ft->addRow(QStringLiteral("Nazwa"), edNAZWA_T);
  auto* lt = new QHBoxLayout(strTypy);
  lt->addWidget(gridTypy, 1);
  lt->addLayout(ft, 1);
  pgCtrl->addTab(strTypy, QStringLiteral("&Typy kontrahentów"));

  // ---- bottom panel
  nawKontr = new OknaSlownikow::TNawigatory(*q, QStringLiteral("nawKontr"), this);
  nawTypy = new OknaSlownikow::TNawigatory(*t, QStringLiteral("nawTypy"), this);
  btnYes = OknaSlownikow::Przycisk(QStringLiteral("&Tak"), "btnYes", this);
  btnCancel = OknaSlownikow::Przycisk(QStringLiteral("&Anuluj"), "btnCancel", this);
  btnClose = OknaSlownikow::Przycisk(QStringLiteral("&Zamknij"), "btnClose", this);
  connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  // In picker mode Tak accepts, so WybierzKontrahenta returns the chosen ID. In any other mode
  // only Zamknij is shown; close() makes exec return Rejected, so the result is 0.
  const bool wybor = tryb == 0;
  btnYes->setVisible(wybor);
  btnCancel->setVisible(wybor);
  btnClose->setVisible(!wybor);
  auto* dol = new QHBoxLayout;
  dol->addWidget(nawKontr);
  dol->addWidget(nawTypy);
  dol->addStretch(1);
  dol->addWidget(btnYes);
  dol->addWidget(btnCancel);
  dol->addWidget(btnClose);
  auto* l = new QVBoxLayout(this);
  l->addWidget(pgCtrl, 1);
  l->addLayout(dol);
  resize(860, 560);

  for (QLineEdit* e : {edLocateID, edLocateNazwa, edLocateNIP, edLocateKonto}) {
    // textEdited is used instead of textChanged, so the setText in gridKontrKeyPress and the clear
    // in edLocateExit do not start a locate; gridKontrKeyPress calls edLocateChange itself.
    connect(e, &QLineEdit::textEdited, this, [this, e](const QString& tekst) { edLocateChange(e, tekst); });
    // The filter clears a box when it loses focus and hands Up and Down on to the grid.
    e->installEventFilter(this);
  }
  gridKontr->installEventFilter(this);
  connect(pgCtrl, &QTabWidget::currentChanged, this, [this] { pgCtrlChange(); });

  // The shared dmSlwB::Okna() registry gets lambdas that capture this. The destructor resets them,
  // so the registry never calls into a deleted window.
  dmSlwB::TOknaSlownikow& o = dmSlwB::Okna();
  o.KontrFokusKodu = [this] {
    pgCtrl->setCurrentIndex(1);
    edKOD_KONTR->setFocus();
  };
  o.TypKontrFokusKodu = [this] { edTYP_KONTR_T->setFocus(); };
}

TfrmKontr::~TfrmKontr() {
  dmSlwB::TOknaSlownikow& o = dmSlwB::Okna();
  o.KontrFokusKodu = nullptr;
  o.TypKontrFokusKodu = nullptr;
}

void TfrmKontr::FormShow() {
  db::SqlQuery& q = dtmSlwB()->qryKontr;
  // This records whether the window itself had to open the query, so FormClose closes it only in
  // that case.
  BylOtwarty = q.isActive();
  if (!BylOtwarty) q.open();
  bandAdres->setVisible(true);
  pgCtrl->setCurrentIndex(0);
  // Contractor fields need full access to "S_Kon". Type fields need "S_KonT" to be exactly
  // DostepTak.
  prawoKon_ = OknaSlownikow::PelnyDostep(QStringLiteral("S_Kon"));
  prawoTypy_ = dmMain::Uprawnienie(QStringLiteral("S_KonT")) == dmMain::DostepTak;
  // without the right to write nothing of a contractor can be changed here
  for (QWidget* w : {edKOD_KONTR, edSKROT, edNAZWA, edKONTO, edREGON, edNIP, edBANK, edMIASTO, edULICA, edPNA,
                     edPOCZTA, edTEL1, edTEL2, edTEL3, edKONTAKT, edEMAIL})
    w->setEnabled(prawoKon_);
  edTYP_KONTR->setEnabled(prawoKon_);
  edUWAGI->setEnabled(prawoKon_);
  edTYP_KONTR_T->setEnabled(prawoTypy_);
  edNAZWA_T->setEnabled(prawoTypy_);
  kolorySzukania(PoleSzukaniaSortowania());
  // Called directly because setCurrentIndex(0) emits currentChanged only when the index actually
  // changes, so a window reopened on page 0 would otherwise keep stale navigator settings.
  pgCtrlChange();
}

// Example: on page 0, nawKontr is shown with its Edycja part hidden. On page 1, Edycja is shown
// and enabled only with prawoKon_. On page 2, only nawTypy is visible.
void TfrmKontr::pgCtrlChange() {
  const int strona = pgCtrl->currentIndex();
  const bool typy = strona == 2;
  nawKontr->setVisible(!typy);
  nawTypy->setVisible(typy);
  nawKontr->Edycja->setVisible(strona != 0);
  nawKontr->Edycja->setEnabled(prawoKon_);
  nawTypy->Edycja->setEnabled(prawoTypy_);
}

QLineEdit* TfrmKontr::PoleSzukaniaSortowania() {
  // A missing macro gives an empty string, which falls through to the name box. Example: "NIP
  // Desc" gives edLocateNIP, while "NAZWA Asc" or no macro gives edLocateNazwa.
  const QString* m = dtmSlwB()->MakraKontr().MakroWgNazwy(QStringLiteral("Sorted_Fields"));
  const QString sort = m ? *m : QString();
  if (sort.startsWith(QLatin1String("KOD_KONTR"))) return edLocateID;
  if (sort.startsWith(QLatin1String("NIP"))) return edLocateNIP;
  return edLocateNazwa;
}

void TfrmKontr::kolorySzukania(QLineEdit* posortowane) {
  for (QLineEdit* e : {edLocateID, edLocateNazwa, edLocateNIP, edLocateKonto})
    e->setStyleSheet(e == posortowane ? QStringLiteral("background-color: yellow;")
                                      : QStringLiteral("background-color: #ffffe0;"));
}

void TfrmKontr::gridKontrTitleBtnClick(int kolumna) {
  // Only 0 to 2 map into kKolumnySortowania; any other column is ignored.
  if (kolumna < 0 || kolumna > 2) return;
  TdtmSlwB& s = *dtmSlwB();
  // The direction flips on every click, whatever the column. Example: with SortRosnaco true, a
  // click on column 1 writes "NIP Desc" and leaves SortRosnaco false, so the next click on any
  // column writes "Asc".
  const QString kierunek = SortRosnaco ? QStringLiteral("Desc") : QStringLiteral("Asc");
  SortRosnaco = !SortRosnaco;
  const bool otwarty = s.qryKontr.isActive();
  s.qryKontr.checkBrowseMode();
  s.MakraKontr().UstawMakro(QStringLiteral("Sorted_Fields"),
                            QLatin1String(kKolumnySortowania[kolumna]) + QLatin1Char(' ') + kierunek);
  s.MakraKontr().Zastosuj();
  // The query is reopened only if it was active before the macro was applied, so a closed query
  // stays closed.
  if (otwarty) s.qryKontr.open();
  kolorySzukania(PoleSzukaniaSortowania());
}

bool TfrmKontr::gridKontrKeyPress(const QString& tekst) {
  // Only a single ASCII letter or digit is taken. Other keys, including Polish letters, space and
  // navigation keys, return false and reach the grid normally.
  if (tekst.size() != 1) return false;
  const QChar c = tekst.at(0);
  const bool litera = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
  if (!litera && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return false;
  QLineEdit* pole = PoleSzukaniaSortowania();
  pole->setFocus();
  pole->setText(tekst);
  // Putting the cursor after the first character lets the following keystrokes, now typed in the
  // box, append to it.
  pole->setCursorPosition(1);
  // Called explicitly because setText does not emit textEdited.
  edLocateChange(pole, tekst);
  return true;
}

void TfrmKontr::edLocateChange(QLineEdit* pole, const QString& tekst) {
  db::SqlQuery& q = dtmSlwB()->qryKontr;
  const QString kolumna = pole == edLocateID      ? QStringLiteral("KOD_KONTR")
                          : pole == edLocateNIP   ? QStringLiteral("NIP")
                          : pole == edLocateKonto ? QStringLiteral("KONTO")
                                                  : QStringLiteral("NAZWA");
  try {
    // An empty box goes back to the first row. Otherwise the locate is case-insensitive and
    // matches a prefix, so "ab" finds "ABC".
    if (tekst.isEmpty())
      q.first();
    else
      q.locate(kolumna, tekst, db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
  } catch (const std::exception&) {
    // A failed locate shows an error box instead of letting the exception leave the Qt callback.
    gui::messageBox().show(QStringLiteral("Błąd wyszukiwania. Spróbuj ponownie! "), QStringLiteral("BŁĄD"));
  }
}

// The box is cleared on focus-out, so the next search starts from an empty box.
void TfrmKontr::edLocateExit(QLineEdit* pole) { pole->clear(); }

bool TfrmKontr::eventFilter(QObject* o, QEvent* e) {
  if (o == gridKontr && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    // Keys pressed with Ctrl or Alt are never redirected and stay with the grid.
    if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && gridKontrKeyPress(k->text())) return true;
  }
  auto* pole = qobject_cast<QLineEdit*>(o);
  if (pole && (pole == edLocateID || pole == edLocateNazwa || pole == edLocateNIP || pole == edLocateKonto)) {
    if (e->type() == QEvent::FocusOut) edLocateExit(pole);
    if (e->type() == QEvent::KeyPress) {
      const auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        gridKontr->setFocus();
        // The copy carries only the key and its modifiers. Returning true keeps the arrow key away
        // from the search box.
        QKeyEvent kopia(QEvent::KeyPress, k->key(), k->modifiers());
        QApplication::sendEvent(gridKontr, &kopia);
        return true;
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

void TfrmKontr::FormClose() {
  // The zamkniete_ flag makes a second call a no-op, so the result is read and the query closed
  // only once.
  if (zamkniete_) return;
  db::SqlQuery& q = dtmSlwB()->qryKontr;
  // The result is 0 when the query is inactive or has no current row.
  WynikKontrahent = q.isActive() && q.currentRow() >= 0 ? q.fieldByName(QStringLiteral("ID_KONTR")).asInteger() : 0;
  if (!BylOtwarty) q.close();
  zamkniete_ = true;
}

bool TfrmKontr::Zamknij() {
  if (zamkniete_) return true;
  TdtmSlwB& s = *dtmSlwB();
  // a pending change is saved first; a refused one keeps the window open
  return gui::runGuarded([&] {
    s.qryKontr.checkBrowseMode();
    s.tblTypyKontr.checkBrowseMode();
    FormClose();
  });
}

namespace fmKontr {

int WybierzKontrahenta(int tryb) {
  std::optional<dmSlwB::Trzymanie> trzymanie;
  std::unique_ptr<TfrmKontr> okno;  // freed before the hold is given back
  {
    // The hourglass lives only for this block, so it is shown while the hold is taken and the
    // window built, not during exec.
    TKlepsydra klepsydra;
    trzymanie.emplace();
    // When the hold cannot be opened, no window is created and the result is 0.
    if (!trzymanie->Otwarty()) return 0;
    okno = std::make_unique<TfrmKontr>(tryb, MainForm());
  }
  const int wynik = okno->exec();
  // WynikKontrahent is read after exec, once FormClose has set it. Anything other than Accepted
  // returns 0.
  return wynik == QDialog::Accepted ? okno->WynikKontrahent : 0;
}

}  // namespace fmKontr
