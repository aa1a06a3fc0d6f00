/*
 * Shows and edits a document's procurement items in the lower grid (the CPV dataset of TCPVdane),
 * beside a read-only list to copy them from: SCPV, or PARENT_CPV for a subordinate document. The
 * host binds data with UstawCPVdane and sets rights with UstawStan. It calls Pokazana when the
 * page is shown, which opens the items, and Opuszczana when it is left, which saves and closes
 * them. User actions run through Wykonaj, which reports a failure and then calls UstawEdycje, so
 * the enabled controls follow data and rights. Change links in Powiazania keep the category
 * buttons, editability and threshold panel in step with the datasets.
 */
#include "zaangazowanie/documents/ZakladkaZamowien.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Klepsydra.h"
#include "common/SzybkieSzukanie_f.h"
#include "common/Util.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbMemo.h"
#include "zaangazowanie/cpv/CPVdane.h"
#include "zaangazowanie/documents/OknaDodatkowePomoc.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

// One change link per watched dataset: pozycje follows the items (CPV), lista follows the dataset
// chosen by WybierzListe, and sumy follows CpvSuma1. Their callbacks are set in the constructor,
// and the destructor detaches all three.
struct TZakladkaZamowien::Powiazania {
  db::DataChangeLink pozycje;
  db::DataChangeLink lista;
  db::DataChangeLink sumy;
};

namespace {

// Field names for the list's search boxes, matched by position: box i filters on entry i. The five
// entries pair with the five boxes built in the constructor; the last two boxes are visible only
// in parent mode.
const char* const kPolaListy[] = {"KOD", "NAZWA", "RODZAJKODDATY", "KWOTA_NETTO", "KATEGORIA_SHOW"};
// Field names for the item search boxes, by position. Their order (code, kind, name, amount)
// differs from the items grid's column order (code, name, kind, amount).
const char* const kPolaPozycji[] = {"KOD", "RODZAJ_KOD_DATY", "NAZWA", "KWOTA_NETTO"};

// The placeholder shows only while the box is empty, so an empty box means no filter on its field.
QLineEdit* PoleSzukania(QWidget* rodzic) {
  auto* e = new QLineEdit(rodzic);
  e->setPlaceholderText(QStringLiteral("(odfiltruj)"));
  e->setToolTip(QStringLiteral("(odfiltruj)"));
  return e;
}

QPushButton* PrzyciskCpv(const QString& nazwa, const QString& podpis, const QString& podpowiedz, QWidget* rodzic) {
  auto* b = new QPushButton(podpis, rodzic);
  b->setObjectName(nazwa);
  b->setToolTip(podpowiedz);
  return b;
}

// Reads a field value as Currency. Null gives a default-constructed Currency, a Currency variant
// is taken as it is, and any other type goes through double, e.g. QVariant(12.5) becomes
// Currency::fromDouble(12.5).
Currency KwotaCpv(const QVariant& v) {
  if (v.isNull()) return Currency();
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
  return Currency::fromDouble(v.toDouble());
}

}  // namespace

// Builds three areas: sums and the threshold panel on the left, the source list on the right, the
// items below. No dataset is bound yet, so the closing UstawEdycje finds no items and no list and
// disables every editing and copy control.
TZakladkaZamowien::TZakladkaZamowien(QWidget* rodzic) : QWidget(rodzic), powiazania_(std::make_unique<Powiazania>()) {
  setObjectName(QStringLiteral("ZakladkaZamowien"));
  auto* uklad = new QVBoxLayout(this);
  auto* gora = new QHBoxLayout;

  // left: the sums and the threshold panel
  auto* lewa = new QVBoxLayout;
  lewa->addWidget(new QLabel(QStringLiteral("Suma:"), this));
  // Read-only view of SUMANETTO from CpvSuma, bound in UstawCPVdane.
  EditSuma = new gui::DbLineEdit(this);
  EditSuma->setObjectName(QStringLiteral("EditSumaNetto"));
  EditSuma->setReadOnly(true);
  lewa->addWidget(EditSuma);
  PanelProgow = new QWidget(this);
  auto* progi = new QVBoxLayout(PanelProgow);
  progi->addWidget(new QLabel(QStringLiteral("Suma pozycji „1” uwzględnianych w progach:"), PanelProgow));
  EditSuma1 = new gui::DbLineEdit(PanelProgow);
  EditSuma1->setReadOnly(true);
  progi->addWidget(EditSuma1);
  ButtonProgi = PrzyciskCpv(QStringLiteral("CpvProgiPokazButton"), QStringLiteral("Lista progów"),
                            QStringLiteral("Lista przekroczonych progów stosowania ustawy Prawo zamówień publicznych"), PanelProgow);
  progi->addWidget(ButtonProgi);
  // Stays hidden until PokazPanelProgow finds threshold control on and the sum above the
  // threshold.
  PanelProgow->setVisible(false);
  lewa->addWidget(PanelProgow);
  lewa->addStretch(1);
  gora->addLayout(lewa);

  // right: the list the items are copied from
  auto* prawa = new QVBoxLayout;
  auto* szukajListy = new QHBoxLayout;
  // Boxes 3 and 4 (amount, category) are shown only in parent mode, by WybierzListe.
  for (int i = 0; i < 5; ++i) {
    SzukajListy.push_back(PoleSzukania(this));
    szukajListy->addWidget(SzukajListy.back());
  }
  prawa->addLayout(szukajListy);
  CPV_RightGrid = new gui::DbGrid(this);
  CPV_RightGrid->setObjectName(QStringLiteral("CPV_RightGrid"));
  CPV_RightGrid->setReadOnly(true);
  // The event filter makes Space and Enter copy-and-next here and swallows Insert and Ctrl+Delete.
  CPV_RightGrid->installEventFilter(this);
  prawa->addWidget(CPV_RightGrid, 1);
  auto* opisListy = new QHBoxLayout;
  LabelOpisListy = new QLabel(QStringLiteral("Opis: "), this);
  opisListy->addWidget(LabelOpisListy);
  MemoOpisListy = new gui::DbMemo(this);
  MemoOpisListy->setReadOnly(true);
  MemoOpisListy->setMaximumHeight(50);
  opisListy->addWidget(MemoOpisListy);
  prawa->addLayout(opisListy);
  auto* nazwaListy = new QHBoxLayout;
  nazwaListy->addWidget(new QLabel(QStringLiteral("Nazwa: "), this));
  EditNazwaListy = new gui::DbLineEdit(this);
  EditNazwaListy->setReadOnly(true);
  nazwaListy->addWidget(EditNazwaListy);
  prawa->addLayout(nazwaListy);
  auto* przyciskiListy = new QHBoxLayout;
  przyciskiListy->addWidget(new QLabel(QStringLiteral("Stan na dzień:"), this));
  EditDataDok = new QLineEdit(this);
  EditDataDok->setReadOnly(true);
  EditDataDok->setMaximumWidth(100);
  przyciskiListy->addWidget(EditDataDok);
  przyciskiListy->addStretch(1);
  ButtonPrzepiszKod = PrzyciskCpv(QStringLiteral("ButtonCPVprzepiszKod"), QStringLiteral("Przepisz kod"),
                                  QStringLiteral("Przepisuje wybraną pozycję słownika (bez kwoty, kategorii, opisów itp.) do "
                                                 "pozycji dokumentu.\r\n(Nie nadpisuje już istniejącej pozycji)."),
                                  this);
  ButtonPrzepisz = PrzyciskCpv(QStringLiteral("ButtonCPVprzepisz"), QStringLiteral("Przepisz"),
                               QStringLiteral("Przepisuje wybraną pozycję słownika do pozycji dokumentu.\r\n(Nie nadpisuje już "
                                              "istniejącej pozycji)."),
                               this);
  ButtonDopiszWszystko = PrzyciskCpv(QStringLiteral("ButtonCPVprzepiszWszystko"), QStringLiteral("Dopisz wszystko"),
                                     QStringLiteral("Dopisuje wszystkie pozycje słownika do już istniejących pozycji "
                                                    "dokumentu.\r\n(Nie nadpisuje już istniejących pozycji)."),
                                     this);
  for (QPushButton* b : {ButtonPrzepiszKod, ButtonPrzepisz, ButtonDopiszWszystko}) przyciskiListy->addWidget(b);
  prawa->addLayout(przyciskiListy);
  gora->addLayout(prawa, 1);
  uklad->addLayout(gora, 1);

  // bottom: the document's items
  auto* szukajPozycji = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    SzukajPozycji.push_back(PoleSzukania(this));
    szukajPozycji->addWidget(SzukajPozycji.back());
  }
  uklad->addLayout(szukajPozycji);
  CPV_BottomGrid = new gui::DbGrid(this);
  CPV_BottomGrid->setObjectName(QStringLiteral("CPV_BottomGrid"));
  // Editability is left to UstawEdycje, which makes the grid read-only while there are no items or
  // the page is read-only.
  CPV_BottomGrid->installEventFilter(this);
  uklad->addWidget(CPV_BottomGrid, 1);
  auto* nazwa = new QHBoxLayout;
  nazwa->addWidget(new QLabel(QStringLiteral("Nazwa: "), this));
  EditNazwa = new gui::DbLineEdit(this);
  EditNazwa->setReadOnly(true);
  nazwa->addWidget(EditNazwa);
  uklad->addLayout(nazwa);
  auto* opis = new QHBoxLayout;
  opis->addWidget(new QLabel(QStringLiteral("Opis: "), this));
  MemoOpis = new gui::DbMemo(this);
  MemoOpis->setObjectName(QStringLiteral("MemoOpisCPV"));
  MemoOpis->setMaximumHeight(60);
  opis->addWidget(MemoOpis);
  uklad->addLayout(opis);
  auto* dol = new QHBoxLayout;
  auto* kategorie = new QGroupBox(QStringLiteral("Kategoria: "), this);
  auto* kategorieUklad = new QHBoxLayout(kategorie);
  Kategoria = new QButtonGroup(this);
  // Not exclusive, so PokazKategorie can leave every button unchecked when the field matches no
  // id. A single choice is kept by redrawing from KATEGORIA after each click.
  Kategoria->setExclusive(false);
  // The button ids are the values written to KATEGORIA: 3, 2 and 1.
  const std::pair<const char*, int> kat[] = {{"Dostawy", 3}, {"Usługi", 2}, {"Roboty Budowlane", 1}};
  for (const auto& [podpis, wartosc] : kat) {
    auto* r = new QRadioButton(QString::fromUtf8(podpis), kategorie);
    Kategoria->addButton(r, wartosc);
    kategorieUklad->addWidget(r);
  }
  // A click writes the category only through UstawKategorie, which checks the rights and redraws
  // the buttons from the field.
  connect(Kategoria, &QButtonGroup::idClicked, this, [this](int id) { Wykonaj([this, id] { UstawKategorie(id); }); });
  dol->addWidget(kategorie);
  ButtonUsunKategorie = PrzyciskCpv(QStringLiteral("ButtonCpvUsunKategorie"), QStringLiteral("Usuń kategorię"), QString(), this);
  dol->addWidget(ButtonUsunKategorie);
  dol->addStretch(1);
  CPV_Navigator = new QWidget(this);
  CPV_Navigator->setObjectName(QStringLiteral("CPV_Navigator"));
  auto* nav = new QHBoxLayout(CPV_Navigator);
  nav->setContentsMargins(0, 0, 0, 0);
  const char* const nawigacja[] = {"Usuń", "Edytuj", "Zapisz", "Anuluj", "Odśwież"};
  // Button i acts on the items dataset: 0 deletes the current row, 1 edits, 2 posts, 3 cancels, 4
  // refreshes. Post and cancel act only while editing, and nothing happens while the items are
  // closed.
  for (int i = 0; i < 5; ++i) {
    auto* b = PrzyciskCpv(QStringLiteral("CPV_Navigator%1").arg(i), QString::fromUtf8(nawigacja[i]), QString(), CPV_Navigator);
    nav->addWidget(b);
    nawigator_.push_back(b);
    connect(b, &QPushButton::clicked, this, [this, i] {
      Wykonaj([this, i] {
        if (!cpv_ || !cpv_->CPV.isActive()) return;
        db::Dataset& d = cpv_->CPV;
        if (i == 0 && !d.isEmpty()) d.remove();  // no question: the items are the document's own
        if (i == 1) d.edit();
        if (i == 2 && d.isEditing()) d.post();
        if (i == 3 && d.isEditing()) d.cancel();
        if (i == 4) d.refresh();
      });
    });
  }
  dol->addWidget(CPV_Navigator);
  uklad->addLayout(dol);

  // Przepisz(0) copies the whole list row and Przepisz(1) only its code; the second is refused
  // outside parent mode.
  connect(ButtonPrzepisz, &QPushButton::clicked, this, [this] { Wykonaj([this] { Przepisz(0); }); });
  connect(ButtonPrzepiszKod, &QPushButton::clicked, this, [this] { Wykonaj([this] { Przepisz(1); }); });
  connect(ButtonDopiszWszystko, &QPushButton::clicked, this, [this] { Wykonaj([this] { DopiszWszystko(); }); });
  connect(ButtonUsunKategorie, &QPushButton::clicked, this, [this] { Wykonaj([this] { UsunKategorie(); }); });
  // A double-click copies the whole row, as the Przepisz button does.
  connect(CPV_RightGrid, &QAbstractItemView::doubleClicked, this, [this] { Wykonaj([this] { Przepisz(0); }); });
  // Any box, in either row, re-applies both filters, because Filtruj rebuilds the list and item
  // handlers together.
  for (QLineEdit* e : SzukajListy) connect(e, &QLineEdit::textChanged, this, [this] { Filtruj(); });
  for (QLineEdit* e : SzukajPozycji) connect(e, &QLineEdit::textChanged, this, [this] { Filtruj(); });

  // Without a field (null), editability and the category buttons are both refreshed. A change of
  // KATEGORIA alone redraws only the buttons, and other fields are ignored.
  powiazania_->pozycje.onDataChange = [this](db::Field* pole) {
    if (!pole) {
      UstawEdycje();
      PokazKategorie();
    } else if (pole->name() == QLatin1String("KATEGORIA")) {
      PokazKategorie();
    }
  };
  // Entering or leaving edit mode changes what may be edited.
  powiazania_->pozycje.onStateChange = [this] { UstawEdycje(); };
  // Only calls without a field refresh editability here, since they can make the list empty or
  // not; field changes of the list are ignored.
  powiazania_->lista.onDataChange = [this](db::Field* pole) {
    if (!pole) UstawEdycje();
  };
  // Every change of the threshold sum decides the threshold panel again.
  powiazania_->sumy.onDataChange = [this](db::Field*) { PokazPanelProgow(); };
  UstawEdycje();
}

TZakladkaZamowien::~TZakladkaZamowien() {
  // Detaching first stops the datasets from calling callbacks that capture this page after it is
  // gone.
  powiazania_->pozycje.setDataset(nullptr);
  powiazania_->lista.setDataset(nullptr);
  powiazania_->sumy.setDataset(nullptr);
}

// Binds the page to cpv or, with null, unbinds every view. The list is bound later by
// WybierzListe, since which list applies depends on the document.
void TZakladkaZamowien::UstawCPVdane(TCPVdane* cpv) {
  cpv_ = cpv;
  db::Dataset* pozycje = cpv_ ? &cpv_->CPV : nullptr;
  CPV_BottomGrid->setDataset(pozycje);
  if (pozycje) {
    CPV_BottomGrid->setColumns({{QStringLiteral("KOD"), QStringLiteral("Kod"), 90, true},
                                {QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 320, true},
                                {QStringLiteral("RODZAJ_KOD_DATY"), QStringLiteral("Rodzaj"), 160, true},
                                {QStringLiteral("KWOTA_NETTO"), QStringLiteral("Kwota netto"), 110, false}});
    // a typed net amount is kept to the grosz; chained after what the module does itself
    auto poOtwarciu = cpv_->CPV.afterOpen;
    // Runs the handler that was there before, then hangs rounding on KWOTA_NETTO, so every open of
    // the items gets it; a missing field is skipped.
    cpv_->CPV.afterOpen = [this, poOtwarciu](db::Dataset& d) {
      if (poOtwarciu) poOtwarciu(d);
      if (db::Field* f = d.findField(QStringLiteral("KWOTA_NETTO"))) f->onChange = [this](db::Field& p) { ZaokraglijKwote(p); };
    };
    // The items are already open and afterOpen will not run before the next open, so the handler
    // is attached at once.
    if (cpv_->CPV.isActive())
      cpv_->CPV.fieldByName(QStringLiteral("KWOTA_NETTO")).onChange = [this](db::Field& p) { ZaokraglijKwote(p); };
  }
  EditSuma->setField(cpv_ ? &cpv_->CpvSuma : nullptr, QStringLiteral("SUMANETTO"));
  EditSuma1->setField(cpv_ ? &cpv_->CpvSuma1 : nullptr, QStringLiteral("SUMA1NETTO"));
  EditNazwa->setField(pozycje, QStringLiteral("NAZWA"));
  MemoOpis->setField(pozycje, QStringLiteral("OPIS"));
  // Only the items and the threshold sum are watched from here; the list link follows
  // WybierzListe.
  powiazania_->pozycje.setDataset(pozycje);
  powiazania_->sumy.setDataset(cpv_ ? &cpv_->CpvSuma1 : nullptr);
  UstawEdycje();
}

// Rounds a typed net amount to the grosz with UtilRejestru::ZaokraglijDoGroszy. Writing the
// rounded value fires onChange again; zaokraglanie_ stops that nested call, and an already rounded
// value returns before any write, so the change ends after one write.
void TZakladkaZamowien::ZaokraglijKwote(db::Field& pole) {
  if (zaokraglanie_ || pole.isNull()) return;
  const Currency k = UtilRejestru::ZaokraglijDoGroszy(KwotaCpv(pole.value()));
  if (k == KwotaCpv(pole.value())) return;
  zaokraglanie_ = true;
  try {
    // The value is written in the field's own type: Currency for a Currency field, otherwise a
    // double.
    pole.setValue(pole.type() == db::FieldType::Currency ? QVariant::fromValue(k) : QVariant(k.toDouble()));
  } catch (...) {
    // The flag is reset before rethrowing, or every later change would be skipped as nested.
    zaokraglanie_ = false;
    throw;
  }
  zaokraglanie_ = false;
}

void TZakladkaZamowien::UstawStan(const OknaDokumentowDodatkowe::TStanZamowien& stan) {
  // computed again for every call: a status or type change of the same document counts too
  const bool pelne = stan.pelnePrawa;
  // Available only when czyCpv is T in either letter case, the user has full rights, and there is
  // some right for the document's level.
  dostepna_ = stan.czyCpv.toUpper() == QLatin1String("T") && pelne && dmUprawnienia::JakiekolwiekUprawnienie(stan.poziomZaDok);
  // Read-only unless available with write rights. Then an unapproved document is editable, and an
  // approved one only under forced edit without wiecejOperacji. E.g. zatwierdzony T,
  // wymuszonaEdycja true and wiecejOperacji false give editable; with wiecejOperacji true the page
  // is read-only.
  if (!dostepna_ || !pelne || !dmUprawnienia::UprawnienieZapisu(stan.poziomZaDok))
    tylkoOdczyt_ = true;
  else if (stan.zatwierdzony.toUpper() != QLatin1String("T"))
    tylkoOdczyt_ = false;
  else
    tylkoOdczyt_ = stan.wymuszonaEdycja ? !stan.wiecejOperacji : true;
  UstawEdycje();
}

// The source list: PARENT_CPV in parent mode, else SCPV, and null without bound data. trybRodzica_
// is set only by WybierzListe, so before the first Pokazana this is SCPV.
db::Dataset* TZakladkaZamowien::Lista() const {
  if (!cpv_) return nullptr;
  return trybRodzica_ ? static_cast<db::Dataset*>(&cpv_->PARENT_CPV) : static_cast<db::Dataset*>(&cpv_->SCPV);
}

// A missing or closed list counts as empty, which disables the copy actions.
bool TZakladkaZamowien::ListaPusta() const {
  db::Dataset* l = Lista();
  return !l || !l->isActive() || l->isEmpty();
}

bool TZakladkaZamowien::PozycjePuste() const { return !cpv_ || !cpv_->CPV.isActive() || cpv_->CPV.isEmpty(); }

// Chooses the list by whether the document is subordinate and rebinds the grid, name, description
// and list link to it. Parent mode adds amount and category columns, shows the description and
// shows search boxes 3 and 4; with five boxes the loop toggles indexes 3 and 4.
void TZakladkaZamowien::WybierzListe() {
  trybRodzica_ = cpv_ && cpv_->CzyDokumentPodrzedny();
  db::Dataset* lista = Lista();
  CPV_RightGrid->setDataset(lista);
  std::vector<gui::GridColumn> kolumny = {{QStringLiteral("KOD"), QStringLiteral("Kod"), 90, true},
                                          {QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 300, true},
                                          {QStringLiteral("RODZAJKODDATY"), QStringLiteral("Rodzaj"), 160, true}};
  if (trybRodzica_) {
    kolumny.push_back({QStringLiteral("KWOTA_NETTO"), QStringLiteral("KWOTA"), 110, true});
    kolumny.push_back({QStringLiteral("KATEGORIA_SHOW"), QStringLiteral("Kategoria"), 120, true});
  }
  CPV_RightGrid->setColumns(kolumny);
  EditNazwaListy->setField(lista, QStringLiteral("NAZWA"));
  MemoOpisListy->setField(trybRodzica_ ? lista : nullptr, QStringLiteral("OPIS"));
  MemoOpisListy->setVisible(trybRodzica_);
  LabelOpisListy->setVisible(trybRodzica_);
  for (std::size_t i = 3; i < SzukajListy.size(); ++i) SzukajListy[i]->setVisible(trybRodzica_);
  powiazania_->lista.setDataset(lista);
}

// Opens the items first, because the list choice, the filters, the editability and the rounding
// handler all need them open. otwarta_ is set right after the open, so Opuszczana saves even if a
// later step throws; a failure is reported, not rethrown.
void TZakladkaZamowien::Pokazana() {
  if (!cpv_) return;
  TKlepsydra k;
  try {
    cpv_->OtworzPozycje();
    otwarta_ = true;
    WybierzListe();
    // Clearing fires textChanged, and so Filtruj, for each box that had text. The explicit Filtruj
    // also covers the case where all were empty, turning filtering off.
    for (QLineEdit* e : SzukajListy) e->clear();
    for (QLineEdit* e : SzukajPozycji) e->clear();
    Filtruj();
    UstawEdycje();
    PokazPanelProgow();
    PokazKategorie();
    // Attaches rounding to the freshly opened items, as the afterOpen wrapper also does.
    if (cpv_->CPV.isActive() && cpv_->CPV.findField(QStringLiteral("KWOTA_NETTO")))
      cpv_->CPV.fieldByName(QStringLiteral("KWOTA_NETTO")).onChange = [this](db::Field& p) { ZaokraglijKwote(p); };
    const QDate data = cpv_->DataDokumentu();
    // Shown as yyyy-MM-dd, or empty when the document's date is not valid.
    EditDataDok->setText(data.isValid() ? data.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    CPV_RightGrid->setFocus();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TFormDokumenty.OdswiezZakladkeCPV"));
  }
}

void TZakladkaZamowien::Opuszczana() {
  // Does nothing unless Pokazana opened the items. Saving comes first; if it throws, the rest is
  // skipped and otwarta_ stays true, so the next call tries again.
  if (!cpv_ || !otwarta_) return;
  try {
    cpv_->ZapiszPozycje();
    // The filter, its handler and the sort are taken off both the items and the list before
    // closing; a missing list is skipped.
    for (db::Dataset* d : {static_cast<db::Dataset*>(&cpv_->CPV), Lista()}) {
      if (!d) continue;
      d->setFiltered(false);
      d->onFilterRecord = nullptr;
      if (!d->sortFields().isEmpty()) d->setSortFields(QString());
    }
    cpv_->ZamknijPozycje();
    otwarta_ = false;
    for (QLineEdit* e : SzukajListy) e->clear();
    for (QLineEdit* e : SzukajPozycji) e->clear();
    UstawEdycje();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TFormDokumenty.ZamknijZakladkeCPV"));
  }
}

// Sets every control's enabled state from tylkoOdczyt_, item emptiness, list emptiness and parent
// mode. E.g. an editable page with no items, a non-empty list and no parent mode gives a read-only
// items grid, categories and navigator off, Przepisz and Dopisz wszystko on, and Przepisz kod off.
void TZakladkaZamowien::UstawEdycje() {
  const bool ro = tylkoOdczyt_;
  const bool puste = PozycjePuste();
  // the items: only the net amount is typed, and only while they may change
  CPV_BottomGrid->setReadOnly(puste || ro);  // its other columns are read-only of their own
  MemoOpis->setReadOnly(puste || ro);
  // Categories and their removal need a current item that may change.
  for (QAbstractButton* b : Kategoria->buttons()) b->setEnabled(!(puste || ro));
  ButtonUsunKategorie->setEnabled(!(puste || ro));
  const bool lista = !ListaPusta();
  ButtonPrzepisz->setEnabled(lista && !ro);
  ButtonDopiszWszystko->setEnabled(lista && !ro);
  // Copying only the code needs parent mode, as Przepisz(1) does.
  ButtonPrzepiszKod->setEnabled(lista && trybRodzica_ && !ro);
  CPV_Navigator->setEnabled(!puste && !ro);
}

// Shows the panel only under threshold control and when SUMA1NETTO is strictly above KwotaProgu. A
// sum equal to the threshold, or a closed or empty CpvSuma1, hides it.
void TZakladkaZamowien::PokazPanelProgow() {
  if (!cpv_ || !cpv_->KontrolaProgu()) {
    PanelProgow->setVisible(false);
    return;
  }
  const bool powyzej = cpv_->CpvSuma1.isActive() && !cpv_->CpvSuma1.isEmpty() &&
                       KwotaCpv(cpv_->CpvSuma1.fieldByName(QStringLiteral("SUMA1NETTO")).value()) > cpv_->KwotaProgu();
  PanelProgow->setVisible(powyzej);
}

void TZakladkaZamowien::PokazKategorie() {
  // Checks the button whose id equals KATEGORIA, and none when there are no items (k is 0) or the
  // value matches no id; e.g. KATEGORIA 2 checks only the second button. Each button's signals are
  // blocked while it is set.
  const int k = PozycjePuste() ? 0 : cpv_->CPV.fieldByName(QStringLiteral("KATEGORIA")).asInteger();
  for (QAbstractButton* b : Kategoria->buttons()) {
    const QSignalBlocker blokada(b);
    b->setChecked(Kategoria->id(b) == k);
  }
}

void TZakladkaZamowien::UstawKategorie(int kategoria) {
  // Outside rights or without items the click is undone on screen by redrawing from the field.
  // Otherwise the current item enters edit mode if needed and stays in it after the write.
  if (tylkoOdczyt_ || PozycjePuste()) {
    PokazKategorie();
    return;
  }
  db::Dataset& d = cpv_->CPV;
  if (!d.isEditing()) d.edit();
  d.fieldByName(QStringLiteral("KATEGORIA")).setValue(kategoria);
  PokazKategorie();
}

void TZakladkaZamowien::UsunKategorie() {
  // Empties KATEGORIA of the current item; the redraw then leaves every button unchecked.
  if (tylkoOdczyt_ || PozycjePuste()) return;
  db::Dataset& d = cpv_->CPV;
  if (!d.isEditing()) d.edit();
  d.fieldByName(QStringLiteral("KATEGORIA")).clear();
  PokazKategorie();
}

void TZakladkaZamowien::Przepisz(int tryb) {
  // Refused without data, with an empty list or on a read-only page; tryb 1 is also refused
  // outside parent mode. Focus then goes to the items to show the new row.
  if (!cpv_ || ListaPusta() || tylkoOdczyt_) return;
  if (tryb == 1 && !trybRodzica_) return;
  cpv_->PrzepiszPozycje(tryb);
  CPV_BottomGrid->setFocus();
}

void TZakladkaZamowien::PrzepiszINastepna() {
  // Copies the whole current row and moves the list one row on, so repeated Space or Enter walks
  // down the list.
  if (!cpv_ || ListaPusta() || tylkoOdczyt_) return;
  cpv_->PrzepiszPozycje(0);
  if (db::Dataset* l = Lista()) l->next();
}

void TZakladkaZamowien::DopiszWszystko() {
  if (!cpv_ || ListaPusta() || tylkoOdczyt_) return;
  // the grids let go of their data while the rows are added, and take them back also after an error
  db::ControlsDisabled a(cpv_->CPV);
  // Lista() is not null here, since ListaPusta returned false.
  db::ControlsDisabled b(*Lista());
  cpv_->PrzepiszWszystkiePozycje(window());
  CPV_BottomGrid->setFocus();
}

// Installs or removes a record filter on the list and on the items from their search boxes. A
// record passes when, for every visible non-empty box, the matching field contains the trimmed
// text in any case; a field the dataset lacks does not block it. E.g. bud in list box 1 keeps rows
// whose NAZWA contains Bud or bud.
void TZakladkaZamowien::Filtruj() {
  if (!cpv_) return;
  const auto filtr = [](const std::vector<QLineEdit*>& pola, const char* const* nazwy, std::size_t ile) {
    // The handler keeps a reference to the member vector and reads the boxes at filter time, so a
    // refilter sees their current text.
    return [&pola, nazwy, ile](db::Dataset& d, bool& akceptuj) {
      akceptuj = true;
      for (std::size_t i = 0; i < ile && i < pola.size(); ++i) {
        const QString t = pola[i]->text().trimmed();
        // Hidden boxes (3 and 4 outside parent mode) are ignored even if they hold text.
        if (t.isEmpty() || !pola[i]->isVisibleTo(pola[i]->parentWidget())) continue;
        const db::Field* f = d.findField(QLatin1String(nazwy[i]));
        if (f && !f->asString().contains(t, Qt::CaseInsensitive)) {
          akceptuj = false;
          return;
        }
      }
    };
  };
  // Filtering is on when any box holds text. setFiltered covers switching it on or off; when it
  // stays on, refilter applies the new text.
  const auto ustaw = [](db::Dataset* d, const std::vector<QLineEdit*>& pola, db::FilterRecordHandler h) {
    if (!d || !d->isActive()) return;
    bool jest = false;
    for (QLineEdit* e : pola) jest = jest || !e->text().trimmed().isEmpty();
    d->onFilterRecord = jest ? std::move(h) : nullptr;
    if (d->isFiltered() != jest) d->setFiltered(jest);
    else if (jest) d->refilter();
  };
  ustaw(Lista(), SzukajListy, filtr(SzukajListy, kPolaListy, 5));
  ustaw(&cpv_->CPV, SzukajPozycji, filtr(SzukajPozycji, kPolaPozycji, 4));
}

// Runs one user action and shows an error for any exception instead of letting it leave the slot.
// It then always refreshes the controls, also after a failure.
void TZakladkaZamowien::Wykonaj(const std::function<void()>& praca) {
  try {
    praca();
  } catch (...) {
    OknaDodatkowe::PokazBlad();
  }
  UstawEdycje();
}

bool TZakladkaZamowien::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  // Handles key presses of both grids. The quick search goes first, and Insert is swallowed in
  // both, so rows are never added by keyboard. In the list, Ctrl+Delete is swallowed and Space,
  // Return or Enter copy the row and move on.
  auto* siatka = qobject_cast<gui::DbGrid*>(obiekt);
  if (siatka && zdarzenie->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(zdarzenie);
    int klawisz = k->key();
    if (SzybkieSzukanie_f::KlawiszSiatki(window(), siatka, klawisz, k->modifiers())) return true;
    const bool ctrlDelete = k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier);
    if (k->key() == Qt::Key_Insert) return true;
    if (siatka == CPV_RightGrid) {
      if (ctrlDelete) return true;
      if (k->key() == Qt::Key_Space || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        Wykonaj([this] { PrzepiszINastepna(); });
        return true;
      }
    }
    // Ctrl+Delete removes the current item without a question, except on a read-only page, without
    // items, or in the amount column; the key is swallowed in every case.
    if (siatka == CPV_BottomGrid && ctrlDelete) {
      // never in the amount column, where the key belongs to the typing
      if (!tylkoOdczyt_ && !PozycjePuste() &&
          siatka->currentIndex().column() != siatka->columnOf(QStringLiteral("KWOTA_NETTO")))
        Wykonaj([this] { cpv_->CPV.remove(); });
      return true;
    }
  }
  return QWidget::eventFilter(obiekt, zdarzenie);
}

// ---------------------------------------------------------------- entry

namespace OknaDokumentowDodatkowe {

// Returns the page as the interface the documents window works with.
std::unique_ptr<IZakladkaZamowien> UtworzZakladkeZamowien(QWidget* rodzic) {
  return std::make_unique<TZakladkaZamowien>(rodzic);
}

}  // namespace OknaDokumentowDodatkowe
