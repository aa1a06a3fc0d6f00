// The request page of the unit-plan window: the new-request band, the state boxes and the
// actions on the selected request. The rules themselves live in BudzetJWnioski.
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "korvex/budget/BudzetJWnioski.h"
#include "korvex/budget/dtmBudzetJ.h"
#include "korvex/budget/fmBudzetJ.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/RichEdytor.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmDBRichEditor.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"

namespace {
// Treats a null field value as 0, so an absent status, decider or id compares as zero instead of
// being a special case.
int wnLiczba(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }
}  // namespace

// Builds the new-request band, hidden until ScrollNewW opens it, with a number field capped at 25
// characters, the copy box and OK/Cancel buttons. It assigns BandNewW, Ed_Numer_NEW, CB_Kopiuj_W,
// BtNewWniosek and BtCancelNew, so it must run before polaczAkcjeWnioskow connects them.
void TfrmBudzetJ::zbudujNowyWniosek(QWidget* rodzic, QVBoxLayout* l) {
  auto* band = new QGroupBox(QStringLiteral("Nowy wniosek"), rodzic);
  BandNewW = band;
  BandNewW->setObjectName(QStringLiteral("BandNewW"));
  auto* h = new QHBoxLayout(BandNewW);
  h->addWidget(new QLabel(QStringLiteral("Numer:"), BandNewW));
  Ed_Numer_NEW = new QLineEdit(BandNewW);
  Ed_Numer_NEW->setObjectName(QStringLiteral("Ed_Numer_NEW"));
  Ed_Numer_NEW->setMaxLength(25);
  h->addWidget(Ed_Numer_NEW);
  CB_Kopiuj_W = new QCheckBox(QStringLiteral("Kopiuj bieżący"), BandNewW);
  CB_Kopiuj_W->setObjectName(QStringLiteral("CB_Kopiuj_W"));
  CB_Kopiuj_W->setToolTip(QStringLiteral("Kopij dane z bieżącego wniosku"));
  h->addWidget(CB_Kopiuj_W);
  BtNewWniosek = new QPushButton(QStringLiteral("OK"), BandNewW);
  BtNewWniosek->setObjectName(QStringLiteral("BtNewWniosek"));
  BtCancelNew = new QPushButton(QStringLiteral("Anuluj"), BandNewW);
  BtCancelNew->setObjectName(QStringLiteral("BtCancelNew"));
  h->addWidget(BtNewWniosek);
  h->addWidget(BtCancelNew);
  BandNewW->hide();
  l->addWidget(BandNewW);
}

// Wires the request actions. ScrollNewW reopens the band with an empty number and the focus in it.
// Each action button in the table calls its member handler inside gui::runGuarded, so every button
// listed must already be built.
void TfrmBudzetJ::polaczAkcjeWnioskow() {
  connect(ScrollNewW, &QPushButton::clicked, this, [this] {
    Ed_Numer_NEW->clear();
    BandNewW->show();
    Ed_Numer_NEW->setFocus();
  });
  connect(BtCancelNew, &QPushButton::clicked, BandNewW, &QWidget::hide);
  const std::pair<QPushButton*, void (TfrmBudzetJ::*)()> akcje[] = {
      {BtNewWniosek, &TfrmBudzetJ::BtNewWniosekClick}, {BtZatwWniosek, &TfrmBudzetJ::BtZatwWniosekClick},
      {BtWeryfW, &TfrmBudzetJ::BtWeryfWClick},         {BtIncludeW, &TfrmBudzetJ::BtIncludeWClick},
      {BtExcludeW, &TfrmBudzetJ::BtExcludeWClick},     {BtDiscardW, &TfrmBudzetJ::BtDiscardWClick},
      {BtArchiveW, &TfrmBudzetJ::BtArchiveWClick}};
  // The init-capture copies the member pointer into the closure, because a structured binding
  // cannot be captured directly before C++20.
  for (const auto& [b, f] : akcje)
    connect(b, &QPushButton::clicked, this, [this, f = f] { gui::runGuarded([this, f] { (this->*f)(); }); });
}

// Reloads the request list after an action. It commits the main connection first, then refreshes
// and moves to idWniosku. An id of 0 skips the locate. poZmianieWniosku then updates whatever
// depends on the current request. It does nothing beyond the commit while qryWnioski is closed.
void TfrmBudzetJ::pokazWniosek(int idWniosku) {
  GlownyModulDanych().DB.commit();
  if (!qryWnioski.isActive()) return;
  qryWnioski.refresh();
  if (idWniosku) qryWnioski.locate(QStringLiteral("ID_WNIOSKU"), idWniosku);
  poZmianieWniosku();
}

// Each request button keeps its current enabled state ANDed with the request's condition, so this
// can only switch them off, never back on. The three text-edit buttons are set outright. Example:
// an empty list gives jest false, and every control here ends disabled.
void TfrmBudzetJ::UstawPrzyciskiWgStanuWniosku() {
  const bool jest = qryWnioski.isActive() && !qryWnioski.isEmpty();
  const int status = wnLiczba(wniosek("STATUS"));
  const bool otwarty = jest && BudzetJWnioski::Otwarty(status);
  FlowPanelEditWn->setEnabled(FlowPanelEditWn->isEnabled() && otwarty);
  // Decisions are blocked whenever the current resolution's STATUS is 9, whatever the request's
  // own state.
  const bool decyzje = jest && wnLiczba(uchwala("STATUS")) != 9;
  auto i = [](QPushButton* b, bool stan) { b->setEnabled(b->isEnabled() && stan); };
  i(BtZatwWniosek, decyzje && otwarty && wniosek("DATAZATW").isNull());
  i(BtIncludeW, decyzje && otwarty);
  i(BtDiscardW, decyzje && otwarty);
  i(BtArchiveW, decyzje && otwarty);
  // Exclusion depends only on the accepted status, not on otwarty.
  i(BtExcludeW, decyzje && status == BudzetJWnioski::StPrzyjety);
  // The text-edit buttons exist only after zbudujInformacjeWniosku, hence the null check.
  if (SpeedButtonTrescEdit) {
    // The remarks buttons also need the unit level to be 5, while the content button needs only
    // the full BJ right.
    const bool jednostka = FPoziomJednostki == 5;
    SpeedButtonTrescEdit->setEnabled(jest && FPrawoBJ == dmMain::DostepPelny);
    SpeedButtonUwagiEdit->setEnabled(jest && jednostka && FPrawoUwagi == dmMain::DostepTak);
    SpeedButtonUwagiJSTEdit->setEnabled(jest && jednostka && FPrawoUwagiJST == dmMain::DostepTak);
  }
}

namespace {
// The date edit's lowest date stands for a request without a date.
const QDate kBezDaty(1900, 1, 1);
}  // namespace

// Builds the inline editors for number, date, subtype and decider. Each editor writes its single
// field through zapiszPoleWniosku only when the value differs from the stored one. Every handler
// returns at once while niszczenie_ is set. The decider list is filled later, in pokazDaneWniosku.
void TfrmBudzetJ::zbudujPanelEdycjiWniosku() {
  auto* h = new QHBoxLayout(FlowPanelEditWn);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(new QLabel(QStringLiteral("Numer"), FlowPanelEditWn));
  Ed_Numer = new QLineEdit(FlowPanelEditWn);
  Ed_Numer->setObjectName(QStringLiteral("Ed_Numer"));
  Ed_Numer->setMaxLength(25);
  h->addWidget(Ed_Numer, 1);
  h->addWidget(new QLabel(QStringLiteral("Data"), FlowPanelEditWn));
  Ed_Data = new QDateEdit(FlowPanelEditWn);
  Ed_Data->setObjectName(QStringLiteral("Ed_Data"));
  Ed_Data->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // The minimum date combined with the special value text makes the editor show a blank instead of
  // 1900-01-01 when a request has no date.
  Ed_Data->setMinimumDate(kBezDaty);
  Ed_Data->setSpecialValueText(QStringLiteral(" "));
  Ed_Data->setCalendarPopup(true);
  h->addWidget(Ed_Data);
  h->addWidget(new QLabel(QStringLiteral("Podtyp"), FlowPanelEditWn));
  Ed_Podtyp = new QComboBox(FlowPanelEditWn);
  Ed_Podtyp->setObjectName(QStringLiteral("Ed_Podtyp"));
  // The item data 2 and 3 are the PODTYP values written to the field.
  Ed_Podtyp->addItem(QStringLiteral("uchwała"), 2);
  Ed_Podtyp->addItem(QStringLiteral("zarządzenie"), 3);
  h->addWidget(Ed_Podtyp);
  h->addWidget(new QLabel(QStringLiteral("Decydent"), FlowPanelEditWn));
  Ed_Decydent = new QComboBox(FlowPanelEditWn);
  Ed_Decydent->setObjectName(QStringLiteral("Ed_Decydent"));
  Ed_Decydent->setMinimumContentsLength(16);
  h->addWidget(Ed_Decydent, 1);

  connect(Ed_Numer, &QLineEdit::editingFinished, this, [this] {
    if (niszczenie_) return;
    // The comparison is trimmed, so a change in surrounding spaces alone writes nothing.
    if (Ed_Numer->text().trimmed() != wniosek("NR_W").toString().trimmed())
      zapiszPoleWniosku(QStringLiteral("NR_W"), Ed_Numer->text());
  });
  // A date at or below kBezDaty becomes a null QDate. Example: the user clears the field to the
  // blank minimum while DATA_W holds a date, so nowa is invalid, differs from stara, and null is
  // written. If DATA_W was already null, both are invalid and nothing is written.
  auto data = [this](const QDate& d) {
    if (niszczenie_) return;
    const QDate stara = wniosek("DATA_W").toDate();
    const QDate nowa = d > kBezDaty ? d : QDate();
    if (nowa != stara) zapiszPoleWniosku(QStringLiteral("DATA_W"), nowa.isValid() ? QVariant(nowa) : QVariant());
  };
  // Typed edits and picks in the popup calendar both go through the same comparison.
  connect(Ed_Data, &QDateEdit::editingFinished, this, [this, data] { data(Ed_Data->date()); });
  connect(Ed_Data->calendarWidget(), &QCalendarWidget::clicked, this, data);
  connect(Ed_Podtyp, &QComboBox::activated, this, [this] {
    if (niszczenie_) return;
    // With no current item, currentData is invalid and toInt gives 0.
    if (Ed_Podtyp->currentData().toInt() != wnLiczba(wniosek("PODTYP")))
      zapiszPoleWniosku(QStringLiteral("PODTYP"), Ed_Podtyp->currentData());
  });
  connect(Ed_Decydent, &QComboBox::activated, this, [this] {
    if (niszczenie_) return;
    // The blank first item carries a null value, which counts as 0. Picking it while ID_DECYD is
    // set therefore writes null, and picking it while ID_DECYD is already null writes nothing.
    if (wnLiczba(Ed_Decydent->currentData()) != wnLiczba(wniosek("ID_DECYD")))
      zapiszPoleWniosku(QStringLiteral("ID_DECYD"), Ed_Decydent->currentData());
  });
}

// The tab's layout is cast unchecked, so it must already be a QVBoxLayout, and lblInfoWniosku must
// already exist. This adds the four person labels in a form, then one band per text field holding
// a read-only rich editor and an "Edytuj" button.
void TfrmBudzetJ::zbudujInformacjeWniosku() {
  auto* l = static_cast<QVBoxLayout*>(TabWnioskiInfo->layout());
  lblInfoWniosku->setObjectName(QStringLiteral("lblInfoWniosku"));
  auto* osoby = new QFormLayout;
  // The references in the pairs make the assignment to lbl set the member itself.
  const std::pair<QLabel*&, const char*> wiersze[] = {{lblSporzadzil, "Sporządził:"},
                                                      {lblZatwierdzil, "Zatwierdził:"},
                                                      {lblZweryfikowal, "Zweryfikował:"},
                                                      {lblZmienial, "Ostatnio zmieniał:"}};
  // These object names follow the order of wiersze, and i walks both together.
  const char* nazwy[] = {"lblSporzadzil", "lblZatwierdzil", "lblZweryfikowal", "lblZmienial"};
  int i = 0;
  for (const auto& [lbl, tekst] : wiersze) {
    lbl = new QLabel(TabWnioskiInfo);
    lbl->setObjectName(QString::fromLatin1(nazwy[i++]));
    osoby->addRow(QString::fromUtf8(tekst), lbl);
  }
  l->addLayout(osoby);
  // The reference members again let the loop assign Ed_Tresc and the other editors and buttons
  // directly.
  const struct {
    TDBRichEdit*& ed;
    QPushButton*& btn;
    const char *tytul, *nazwaEd, *nazwaBtn;
    void (TfrmBudzetJ::*klik)();
  } pasma[] = {{Ed_Tresc, SpeedButtonTrescEdit, "Treść wniosku (uzasadnienie)", "Ed_Tresc", "SpeedButtonTrescEdit",
                &TfrmBudzetJ::SpeedButtonTrescEditClick},
               {Ed_Uwagi, SpeedButtonUwagiEdit, "Uwagi", "Ed_Uwagi", "SpeedButtonUwagiEdit",
                &TfrmBudzetJ::SpeedButtonUwagiEditClick},
               {Ed_UwagiJST, SpeedButtonUwagiJSTEdit, "Uwagi JST", "Ed_UwagiJST", "SpeedButtonUwagiJSTEdit",
                &TfrmBudzetJ::SpeedButtonUwagiJSTEditClick}};
  for (const auto& p : pasma) {
    auto* band = new QGroupBox(QString::fromUtf8(p.tytul), TabWnioskiInfo);
    auto* lb = new QHBoxLayout(band);
    p.ed = new TDBRichEdit(band);
    p.ed->setObjectName(QString::fromLatin1(p.nazwaEd));
    // shown here, changed only through "Edytuj"
    p.ed->UstawTylkoDoOdczytu(true);
    lb->addWidget(p.ed, 1);
    p.btn = new QPushButton(QStringLiteral("Edytuj"), band);
    p.btn->setObjectName(QString::fromLatin1(p.nazwaBtn));
    lb->addWidget(p.btn, 0, Qt::AlignTop);
    l->addWidget(band, 1);
    connect(p.btn, &QPushButton::clicked, this, [this, f = p.klik] { gui::runGuarded([this, f] { (this->*f)(); }); });
  }
}

// Fills the request panel from the current record. It is skipped outside request mode or before
// the panel is built. The editors are filled under QSignalBlocker so loading them triggers no save
// handlers.
void TfrmBudzetJ::pokazDaneWniosku() {
  if (!TrybWnioskow() || !Ed_Numer) return;
  const bool jest = qryWnioski.isActive() && !qryWnioski.isEmpty();
  {
    const QSignalBlocker c1(Ed_Numer), c2(Ed_Data), c3(Ed_Podtyp), c4(Ed_Decydent);
    Ed_Numer->setText(wniosek("NR_W").toString().trimmed());
    const QDate d = wniosek("DATA_W").toDate();
    // A null date is shown as kBezDaty, which appears as a blank.
    Ed_Data->setDate(d.isValid() ? d : kBezDaty);
    // An unknown subtype makes findData return -1, which leaves the combo with no selection.
    Ed_Podtyp->setCurrentIndex(Ed_Podtyp->findData(wnLiczba(wniosek("PODTYP"))));
    // The decider list is rebuilt on every call from tblDecyd, with a blank first item that stands
    // for no decider.
    Ed_Decydent->clear();
    Ed_Decydent->addItem(QString(), QVariant());
    db::Dataset& decydenci = GlownyModulDanych().tblDecyd;
    if (decydenci.isActive())
      for (decydenci.first(); !decydenci.eof(); decydenci.next())
        Ed_Decydent->addItem(decydenci.fieldByName(QStringLiteral("SKROT")).asString(),
                             decydenci.fieldByName(QStringLiteral("ID_DECYD")).asInteger());
    // A null or unlisted ID_DECYD makes findData return -1. std::max turns that into 0, which
    // selects the blank item.
    Ed_Decydent->setCurrentIndex(std::max(0, Ed_Decydent->findData(wnLiczba(wniosek("ID_DECYD")))));
  }
  for (const auto& [ed, pole] : {std::pair{Ed_Tresc, "TRESC_W"}, {Ed_Uwagi, "UWAGI"}, {Ed_UwagiJST, "UWAGIJST"}})
    if (ed->dataSource() != &qryWnioski) {
      ed->setField(&qryWnioski, QString::fromLatin1(pole));
      ed->UstawTylkoDoOdczytu(true);
    }
  lblInfoWniosku->setText(jest ? QStringLiteral("Jednostka: %1\nStatus: %2")
                                     .arg(dtm_ && dtm_->qryJB.isActive() && !dtm_->qryJB.isEmpty()
                                              ? dtm_->qryJB.fieldByName(QStringLiteral("NAZWA")).asString()
                                              : QString(),
                                          wniosek("C_STATUS").toString())
                               : QString());
  // With no request, or if the lookup fails inside runGuarded, the labels get whatever a default
  // Osoby holds.
  BudzetJWnioski::Osoby o;
  if (jest)
    gui::runGuarded([&] { o = BudzetJWnioski::OsobyWniosku(GlownyModulDanych().DB, wnLiczba(wniosek("ID_WNIOSKU"))); });
  lblSporzadzil->setText(o.sporzadzil);
  lblZatwierdzil->setText(o.zatwierdzil);
  lblZweryfikowal->setText(o.zweryfikowal);
  lblZmienial->setText(o.zmienial);
}

namespace {
// Returns the ID_WNIOSKU of the current request, or 0 when the list is closed or empty. Every
// action uses it to pick its target.
int wnBiezacy(const TfrmBudzetJ& o) {
  return o.qryWnioski.isActive() && !o.qryWnioski.isEmpty()
             ? o.qryWnioski.fieldByName(QStringLiteral("ID_WNIOSKU")).asInteger()
             : 0;
}
}  // namespace

// Saves one field of the current request and reloads the list. Nothing happens when no request is
// selected.
void TfrmBudzetJ::zapiszPoleWniosku(const QString& pole, const QVariant& wartosc) {
  // a message box taking the focus ends the editing once more
  if (zapisujeWniosek_) return;
  const int id = wnBiezacy(*this);
  if (!id) return;
  zapisujeWniosek_ = true;
  gui::runGuarded([&] {
    BudzetJWnioski::ZapiszPole(GlownyModulDanych().DB, id, pole, wartosc);
    // the stored values, also after a refusal
    pokazWniosek(id);
  });
  // The flag is cleared only after the reload, so the editingFinished that the reload or a message
  // box causes cannot start a second save.
  zapisujeWniosek_ = false;
}

// Confirms whatever request field holds the focus. In the new-number field it clicks OK; in the
// number or date editor it emits editingFinished, so the usual compare-and-save path runs. It
// returns false when no such field has the focus.
bool TfrmBudzetJ::PotwierdzPoleWniosku() {
  QWidget* f = QApplication::focusWidget();
  if (!f) return false;
  if (f == Ed_Numer_NEW) {
    BtNewWniosek->click();
    return true;
  }
  if (f == Ed_Numer) {
    emit Ed_Numer->editingFinished();
    return true;
  }
  // A child of the date edit may hold the focus instead of the edit itself.
  if (f == Ed_Data || f->parentWidget() == Ed_Data) {
    emit Ed_Data->editingFinished();
    return true;
  }
  return false;
}

// Edits one text field of the current request in the rich editor dialog. The text is copied into a
// one-record in-memory table with a TEKST memo field. A cancelled dialog writes nothing. An
// unchanged text also writes nothing. The list is reloaded only when ZapiszPole succeeds.
void TfrmBudzetJ::edytujTekstWniosku(const QString& pole, const QString& tytul) {
  const int id = wnBiezacy(*this);
  if (!id) return;
  const QString dotad = qryWnioski.fieldByName(pole).asString();
  db::MemTable t;
  t.addField(QStringLiteral("TEKST"), db::FieldType::Memo);
  t.open();
  t.appendRecord({dotad});
  if (!fmDBRichEditor::EdytujTekst(t, QStringLiteral("TEKST"), tytul)) return;
  const QString nowy = t.fieldByName(QStringLiteral("TEKST")).asString();
  if (nowy != dotad && BudzetJWnioski::ZapiszPole(GlownyModulDanych().DB, id, pole, nowy)) pokazWniosek(id);
}

void TfrmBudzetJ::SpeedButtonTrescEditClick() {
  edytujTekstWniosku(QStringLiteral("TRESC_W"), QStringLiteral("Edycja treści (uzasadnienia) wniosku"));
}

void TfrmBudzetJ::SpeedButtonUwagiEditClick() {
  edytujTekstWniosku(QStringLiteral("UWAGI"), QStringLiteral("Edycja uwag do wniosku"));
}

void TfrmBudzetJ::SpeedButtonUwagiJSTEditClick() {
  edytujTekstWniosku(QStringLiteral("UWAGIJST"), QStringLiteral("Edycja uwag JST do wniosku"));
}

// Creates a request for the current unit and year with the trimmed number. With the copy box
// ticked, the source is the current version of the selected request. A returned id of 0 keeps the
// band open so the number can be corrected.
void TfrmBudzetJ::BtNewWniosekClick() {
  db::Connection& db = GlownyModulDanych().DB;
  db.commit();
  const bool kopiuj = CB_Kopiuj_W->isChecked();
  const int zrodlo = kopiuj ? BudzetJWnioski::WersjaBiezaca(db, wnBiezacy(*this)) : 0;
  const int id = BudzetJWnioski::NowyWniosek(db, biezacaJednostka(), GlownyModulDanych().RokBiezacy().trimmed(),
                                             Ed_Numer_NEW->text().trimmed(), kopiuj, zrodlo);
  if (!id) return;
  BandNewW->hide();
  pokazWniosek(id);
}

// Approves the current request. Whether free funds are checked depends on the commitment register
// and cbZaang. Messages collected into linie go to Memo1 whether or not the approval succeeds, and
// the list is reloaded only on success.
void TfrmBudzetJ::BtZatwWniosekClick() {
  db::Connection& db = GlownyModulDanych().DB;
  const int id = wnBiezacy(*this);
  const bool sprawdz = BudzetJWnioski::SprawdzacWolneSrodki(dmMain::JestRejestrZaangazowania(), cbZaang->isChecked());
  QStringList linie;
  const bool ok = BudzetJWnioski::Zatwierdz(
      db, id, sprawdz,
      [this](int jb, const QDate& od, const QDate& doDnia) {
        BudzetJWnioski::Zaangazowanie z;
        // If dtm_ is absent, or building or opening the query fails, z stays default-constructed.
        if (dtm_ && dtm_->ZbudujZaangazowanie() && dtm_->OtworzZaangazowanie(jb, od, doDnia))
          z = BudzetJWnioski::ZaangazowanieZ(dtm_->qryZaangazowanie);
        // the positions page's commitment as it was
        if (dtm_ && cbZaang->isChecked() && dtm_->ZbudujZaangazowanie()) UstawParametryZaangazowania();
        return z;
      },
      &linie);
  for (const QString& l : linie) Memo1->appendPlainText(l);
  if (ok) pokazWniosek(id);
}

// Like the other action handlers below, it passes the current id, which is 0 when nothing is
// selected, and reloads only when the call returns true.
void TfrmBudzetJ::BtWeryfWClick() {
  const int id = wnBiezacy(*this);
  if (BudzetJWnioski::Weryfikuj(GlownyModulDanych().DB, id)) pokazWniosek(id);
}

void TfrmBudzetJ::BtIncludeWClick() {
  const int id = wnBiezacy(*this);
  // The request is joined to the currently selected resolution; its id is 0 when there is none.
  if (BudzetJWnioski::WlaczDoUchwaly(GlownyModulDanych().DB, id, wnLiczba(uchwala("ID_UCHWALY")))) pokazWniosek(id);
}

void TfrmBudzetJ::BtExcludeWClick() {
  const int id = wnBiezacy(*this);
  if (BudzetJWnioski::UsunZUchwaly(GlownyModulDanych().DB, id)) pokazWniosek(id);
}

void TfrmBudzetJ::BtDiscardWClick() {
  const int id = wnBiezacy(*this);
  if (BudzetJWnioski::Odrzuc(GlownyModulDanych().DB, id)) pokazWniosek(id);
}

void TfrmBudzetJ::BtArchiveWClick() {
  const int id = wnBiezacy(*this);
  if (BudzetJWnioski::Archiwizuj(GlownyModulDanych().DB, id)) pokazWniosek(id);
}

// Creates the six state boxes and inserts them at the front of filtr in table order. Their
// starting state is set before any connection, so building them triggers no refilter. CBArchiveW
// and CBSentW must already be built here, since they are connected but not created by this method.
void TfrmBudzetJ::zbudujFiltrWnioskow(QWidget* rodzic, QHBoxLayout* filtr) {
  const struct {
    QCheckBox*& box;
    const char *nazwa, *tekst;
    bool start;
  } boxy[] = {{CBAllW, "CBAllW", "Wszystkie", false},         {CBRobW, "CBRobW", "robocze", true},
              {CBZatwW, "CBZatwW", "zatwierdzone", true},     {CBWeryfW, "CBWeryfW", "zweryfikowane", true},
              {CBAcceptedW, "CBAcceptedW", "przyjęte", true}, {CBRejectedW, "CBRejectedW", "odrzucone", false}};
  int i = 0;
  for (const auto& b : boxy) {
    b.box = new QCheckBox(QString::fromUtf8(b.tekst), rodzic);
    b.box->setObjectName(QString::fromLatin1(b.nazwa));
    b.box->setChecked(b.start);
    filtr->insertWidget(i++, b.box);
  }
  for (QCheckBox* b : {CBArchiveW, CBRobW, CBZatwW, CBWeryfW, CBAcceptedW, CBRejectedW, CBSentW})
    connect(b, &QCheckBox::toggled, this, [this, b] { gui::runGuarded([this, b] { RadioGroupFilterWClick(b); }); });
  // Ticking "Wszystkie" ticks all seven boxes with their signals blocked, so the list is
  // refiltered once instead of once per box.
  connect(CBAllW, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) return;  // unticking "Wszystkie" changes nothing else
    for (QCheckBox* b : {CBArchiveW, CBRobW, CBZatwW, CBWeryfW, CBAcceptedW, CBRejectedW, CBSentW}) {
      const QSignalBlocker cisza(b);
      b->setChecked(true);
    }
    // okno_.CBArchiveW records that archived requests are now included.
    okno_.CBArchiveW = true;
    gui::runGuarded([this] { RadioGroupFilterWClick(nullptr); });
  });
}

// Handles a toggle of any state box, or a call with nullptr after "Wszystkie". Unticking a box
// silently unticks "Wszystkie". The list is then refiltered, and the current request is relocated
// if it is still visible. Example: unticking "robocze" with "Wszystkie" ticked clears "Wszystkie"
// and hides working requests.
void TfrmBudzetJ::RadioGroupFilterWClick(QCheckBox* box) {
  if (box && !box->isChecked()) {
    const QSignalBlocker cisza(CBAllW);
    CBAllW->setChecked(false);
  }
  if (!qryWnioski.isActive()) return;
  // A pending edit is posted before the record set changes under it.
  if (qryWnioski.isEditing()) qryWnioski.post();
  const int id = wnBiezacy(*this);
  qryWnioski.refilter();
  if (id) qryWnioski.locate(QStringLiteral("ID_WNIOSKU"), id);
  poZmianieWniosku();
}

// Sets up the request list: three calculated display fields, the row colouring, and a filter that
// reads the state boxes for each record. setFiltered(true) makes the filter take effect.
void TfrmBudzetJ::ustawFiltrWnioskow() {
  qryWnioski.addCalcField(QStringLiteral("C_STATUS"), db::FieldType::String, 30);
  qryWnioski.addCalcField(QStringLiteral("C_PODTYP"), db::FieldType::String, 15);
  qryWnioski.addCalcField(QStringLiteral("LU_UCHWALA"), db::FieldType::String, 40);
  qryWnioski.onCalcFields = [](db::Dataset& ds) {
    // LU_UCHWALA stays null when the request belongs to no resolution or the resolution list is
    // not open.
    const QVariant idUchwaly = ds.fieldByName(QStringLiteral("ID_UCHWALY")).value();
    TdtmMain* m = dtmMain();
    ds.fieldByName(QStringLiteral("LU_UCHWALA"))
        .setValue(idUchwaly.isNull() || !m || !m->qryUchwaly.isActive()
                      ? QVariant()
                      : m->qryUchwaly.lookup(QStringLiteral("ID_UCHWALY"), idUchwaly, QStringLiteral("NR_U")));
    QVariantMap w;
    for (const char* p : {"STATUS", "DATAZATW", "DATAWERYF", "DATAWYS", "DATAWYSJST"})
      w.insert(QString::fromLatin1(p), ds.fieldByName(QString::fromLatin1(p)).value());
    ds.fieldByName(QStringLiteral("C_STATUS")).setValue(BudzetJWnioski::TekstStatusu(w));
    ds.fieldByName(QStringLiteral("C_PODTYP"))
        .setValue(BudzetJWnioski::TekstPodtypu(ds.fieldByName(QStringLiteral("PODTYP")).value()));
  };
  // Rows in a resolution are only made bold and get no colour. Otherwise, rejected rows get red
  // text, or a dark red background when selected. A verification date then sets a green
  // background, and a missing approval date sets blue text or a cyan background. Example: a
  // rejected, unapproved, unselected row gets red and then blue, so it shows blue.
  GridWnioski->setCellStyle([](db::Dataset& ds, const db::Field&, int, gui::CellStyle& st) {
    if (!ds.fieldByName(QStringLiteral("ID_UCHWALY")).value().isNull()) {
      st.bold = true;
      return;
    }
    if (ds.fieldByName(QStringLiteral("STATUS")).asInteger() == BudzetJWnioski::StOdrzucony) {
      if (st.selected)
        st.background = QColor(0x80, 0, 0);
      else
        st.foreground = Qt::red;
    }
    if (!ds.fieldByName(QStringLiteral("DATAWERYF")).value().isNull()) {
      st.background = st.selected ? QColor(Qt::darkGreen) : QColor(Qt::green);
    } else if (ds.fieldByName(QStringLiteral("DATAZATW")).value().isNull()) {
      if (st.selected)
        st.background = Qt::cyan;
      else
        st.foreground = Qt::blue;
    }
  });
  // The boxes are read again for each record, so RadioGroupFilterWClick only needs to call
  // refilter. Visibility also depends on the current year, the selected resolution and FTryb.
  qryWnioski.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
    QVariantMap w;
    for (const char* p : {"STATUS", "ROKB", "ID_UCHWALY", "DATAZATW", "DATAWERYF", "DATAWYS"})
      w.insert(QString::fromLatin1(p), ds.fieldByName(QString::fromLatin1(p)).value());
    BudzetJWnioski::Filtr f;
    f.archiwalne = CBArchiveW->isChecked();
    f.robocze = CBRobW->isChecked();
    f.zatwierdzone = CBZatwW->isChecked();
    f.zweryfikowane = CBWeryfW->isChecked();
    f.przyjete = CBAcceptedW->isChecked();
    f.odrzucone = CBRejectedW->isChecked();
    f.wyslane = CBSentW->isChecked();
    accept = BudzetJWnioski::Widoczny(w, GlownyModulDanych().RokBiezacy(), uchwala("ID_UCHWALY"), FTryb, f);
  };
  qryWnioski.setFiltered(true);
}
