// The pages of the documents window: the list page and the detail tabs, with the commands of
// the detail tabs.
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbCheckBox.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/FieldLink.h"
#include "zaangazowanie/cpv/CPVdane.h"
#include "zaangazowanie/dictionaries/KlasB.h"
#include "zaangazowanie/dictionaries/SEtykiety.h"
#include "zaangazowanie/documents/FormDokumenty.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/FmLikeData.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {


// A ? button that opens a hint window with the given title and text. The texts are copied into the
// slot, and the button is its context, so the connection ends with the button.
QPushButton* PrzyciskPomocy(const QString& nazwa, const QString& tytul, const QString& tekst, QWidget* rodzic) {
  auto* b = TFormDokumenty::Przycisk(nazwa, QStringLiteral("?"), {}, rodzic);
  QObject::connect(b, &QPushButton::clicked, b, [tytul, tekst] { FmPomoc::PokazPodpowiedz(tekst, tytul, 0, 500, 400); });
  return b;
}

// A grid with sorting by title clicks turned off and the given object as its event filter, so that
// object sees the key presses of every grid built here.
gui::DbGrid* Siatka(const QString& nazwa, QWidget* rodzic, QObject* filtr) {
  auto* g = new gui::DbGrid(rodzic);
  g->setObjectName(nazwa);
  g->titleSort = false;
  g->installEventFilter(filtr);
  return g;
}

// Tab data of the current-year tab of TabBarRok; UstawBlokadeKlasyfikacji compares the current
// tab's data with it.
constexpr int kTagRokuBiezacego = 2624;

// A type field with a list of values: the items are the values.
class ComboPola : public QComboBox {
 public:
  // Shows a field that has a fixed list of values and writes the chosen text back through the
  // field link.
  ComboPola(db::Dataset* zbior, const QString& pole, const QStringList& wartosci, QWidget* rodzic)
      : QComboBox(rodzic) {
    addItems(wartosci);
    // Redraws from the field. The index is -1 when the dataset is closed, the value is null or its
    // text is not among the items, since findText returns -1 then.
    link_.onShow = [this] {
      db::Field* f = link_.field();
      setCurrentIndex(f && f->dataset().isActive() && !f->isNull() ? findText(f->asString()) : -1);
    };
    link_.setField(zbior, pole);
    // Only a user choice (activated) writes the field; index changes made by onShow do not.
    connect(this, &QComboBox::activated, this, [this](int i) {
      const QString wartosc = itemText(i);
      link_.write([&](db::Field& f) { f.setValue(wartosc); });
    });
  }

 private:
  gui::FieldLink link_;
};

// Delete empties the tender mode or decision maker of the document.
class CzyszczenieWyboru : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Takes only Delete on an enabled lookup combo that has a field; anything else goes on to the
  // target. On a closed or empty dataset the key is swallowed without a change; otherwise the
  // record enters edit mode if needed and the field becomes null.
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override {
    if (zdarzenie->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(zdarzenie)->key() != Qt::Key_Delete)
      return false;
    auto* c = qobject_cast<gui::DbLookupCombo*>(obiekt);
    if (!c || !c->isEnabled() || !c->field()) return false;
    db::Dataset& d = c->field()->dataset();
    if (!d.isActive() || d.isEmpty()) return true;
    if (!d.isEditing()) d.edit();
    c->field()->setValue(QVariant());
    return true;
  }
};

// The contract page: its subject and change panels each take a third of its height.
class StronaUmowyCRU : public QWidget {
 public:
  using QWidget::QWidget;
  // The subject and change panels, set by ZbudujInformacje; while either is null it is skipped.
  QWidget* przedmiot = nullptr;
  QWidget* zmiana = nullptr;

 protected:
  // Each set panel gets a third of the content height, rounded: 600 gives 200, and 601 also gives
  // 200. The third memo panel is left to the layout.
  void resizeEvent(QResizeEvent* zdarzenie) override {
    QWidget::resizeEvent(zdarzenie);
    const int trzecia = qRound(contentsRect().height() / 3.0);
    for (QWidget* w : {przedmiot, zmiana})
      if (w) w->setFixedHeight(trzecia);
  }
};

// Starting text of the list's search boxes, set as real text rather than a placeholder.
const QString kDomyslnySzukania = QStringLiteral("(wyszukaj)");

// One list column: the field, its caption, the search box object name (empty for no box) and the
// header button object name.
struct KolumnaStrony {
  const char* pole;
  const char* podpis;
  const char* szukanie;
  const char* naglowek;
};
// The order is the grid's column order and also the order of the header buttons and search cells.
// The width sync relies on index i meaning the same column in all three.
const KolumnaStrony kKolumnyListy[] = {
    {"LU_NAZWA_S_DOKUMENTY", "Typ", "DBFindDokTyp", "HeaderPanelDokTyp"},
    {"LU_NAZWA_S_PODTYPY", "Podtyp", "DBFindDokPodtyp", "HeaderPanelDokPodtyp"},
    {"NUMER", "Numer", "DBFindNumer", "HeaderPanelDokNumer"},
    {"DATA_DOK", "Data", "", "HeaderPanelData"},
    {"DATA_OD", "Data od", "", "HeaderPanelDataOd"},
    {"DATA_DO", "Data do", "", "HeaderPanelDataDo"},
    {"LU_NUMER", "Nadrzędny", "DBFindNadrzedny", "HeaderPanelParent"},
    {"LU_KONTRAHENT", "Kontrahent", "DBFindKontrahent", "HeaderPanelKontrahent"},
    {"C_WERSJA", "Wersja", "", "HeaderPanelWersja"},
    {"LU_STATUS", "Status", "", "HeaderPanelStatus"},
    {"KWOTA", "Kwota", "DBFindKwota", "HeaderPanelDokumentKwota"},
    {"KSIAZKA_POD", "Książka", "DBFindKsiazka", "HeaderPanelDokumentKsiazka"},
    {"LU_S_TYPY_WPF", "WPF", "", "HeaderPanelWPF"},
    {"LU_CZY_PRZEPISZ", "Przepisz", "", "CzyPrzepiszHeaderPanel"},
    {"LU_CZY_PRZEPISANY", "Przepisany", "", "CzyPrzepisanyHeaderPanel"},
};

}  // namespace

// ---------------------------------------------------------------- the list page

void TFormDokumenty::ZbudujListe(QWidget* strona) {
  // Builds the list page from the top: header buttons, the search row, GridDok, the current
  // document's fields, the status group and the command buttons.
  auto* uklad = new QVBoxLayout(strona);
  auto* naglowki = new QWidget(strona);
  naglowki->setObjectName(QStringLiteral("PanelDokumentyHeader"));
  auto* un = new QHBoxLayout(naglowki);
  un->setContentsMargins(0, 0, 0, 0);
  un->setSpacing(0);
  auto* szukanie = new QWidget(strona);
  szukanie->setObjectName(QStringLiteral("PanelFindHeader"));
  auto* us = new QHBoxLayout(szukanie);
  us->setContentsMargins(0, 0, 0, 0);
  us->setSpacing(0);
  GridDok = Siatka(QStringLiteral("GridDok"), strona, this);
  GridDok->verticalHeader()->setDefaultSectionSize(17);

  // the years of columns 13 and 14 follow the budget year of the main window
  bool rokOk = false;
  // A year of 0 or less leaves the two copying columns without the year line.
  const int rok = dane_.Rok();
  rokOk = rok > 0;
  for (const KolumnaStrony& k : kKolumnyListy) {
    QString podpis = QString::fromUtf8(k.podpis);
    const QString pole = QLatin1String(k.pole);
    QString tytul = podpis;
    // The caption gains a second line naming the year after rok.
    if (rokOk && (pole == QLatin1String("LU_CZY_PRZEPISZ") || pole == QLatin1String("LU_CZY_PRZEPISANY")))
      tytul = podpis + QStringLiteral("\r\ndo %1r.").arg(rok + 1);
    // Every list column is read-only and starts 90 wide.
    GridDok->addColumn(pole, tytul, 90).readOnly = true;
    // The header button stands in for the grid title. A click passes the plain caption, also kept
    // in the podpis property, to KliknietoNaglowek.
    auto* h = Przycisk(QLatin1String(k.naglowek), tytul, {}, naglowki);
    h->setProperty("podpis", podpis);
    if (pole == QLatin1String("LU_CZY_PRZEPISZ")) h->setToolTip(QStringLiteral("Do przepisania na lata następne"));
    if (pole == QLatin1String("LU_CZY_PRZEPISANY"))
      h->setToolTip(QStringLiteral("Czy dokument był już przepisany na lata następne"));
    h->setFixedWidth(90);
    un->addWidget(h);
    NaglowkiListy.push_back(h);
    connect(h, &QPushButton::clicked, this, [this, podpis] { KliknietoNaglowek(podpis); });
    QWidget* komorka = nullptr;
    // A column without a search name gets an empty cell of the same width, keeping the search
    // cells under their columns.
    if (*k.szukanie) {
      auto* e = new QLineEdit(kDomyslnySzukania, szukanie);
      e->setObjectName(QLatin1String(k.szukanie));
      e->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 223);"));
      e->setProperty("poleSzukania", pole);
      e->setProperty("podpis", podpis);
      e->installEventFilter(this);
      // textEdited fires only on typing, not on setText, so resetting the box does not start a
      // search.
      connect(e, &QLineEdit::textEdited, this, [this, pole](const QString& t) { Szukaj(pole, t); });
      // Search boxes are found by field name in PolaSzukania.
      PolaSzukania.insert(pole, e);
      komorka = e;
    } else {
      komorka = new QWidget(szukanie);
      komorka->setStyleSheet(QStringLiteral("background-color: rgb(223, 255, 255);"));
    }
    komorka->setFixedWidth(90);
    us->addWidget(komorka);
  }
  un->addStretch(1);
  us->addStretch(1);
  // the header panels stand for the grid's own titles and follow its column widths
  GridDok->horizontalHeader()->hide();
  // Copies the width of grid column i to header button i and search cell i. Layout item i is cell
  // i because the stretch is added after all cells.
  const auto szerokosci = [this, us] {
    for (int i = 0; i < int(NaglowkiListy.size()); ++i) {
      const int szer = GridDok->columnWidth(i);
      NaglowkiListy[i]->setFixedWidth(szer);
      if (QLayoutItem* it = us->itemAt(i); it && it->widget()) it->widget()->setFixedWidth(szer);
    }
  };
  // Widths are synced on every section resize and on every header geometry change.
  connect(GridDok->horizontalHeader(), &QHeaderView::sectionResized, this, szerokosci);
  connect(GridDok->horizontalHeader(), &QHeaderView::geometriesChanged, this, szerokosci);
  Q_UNUSED(un);
  // Marks Tak in LU_CZY_PRZEPISZ bold, and blue unless selected. A row with ID_SCALENIA_CRU above
  // 0 gets a pale background unless selected.
  GridDok->setCellStyle([this](db::Dataset& d, const db::Field& f, int, gui::CellStyle& s) {
    if (f.name() == QLatin1String("LU_CZY_PRZEPISZ") && f.asString() == QLatin1String("Tak")) {
      s.bold = true;
      if (!s.selected) s.foreground = Qt::blue;
    }
    if (!s.selected && d.fieldByName(QStringLiteral("ID_SCALENIA_CRU")).asLargeInt() > 0)
      s.background = QColor(255, 238, 238);
  });
  auto* pomocListy =
      PrzyciskPomocy(QStringLiteral("ButtonPomocListy"), QStringLiteral("Podstawowe informacje o dokumentach:"),
            QStringLiteral("Typ - typ dokumentu\nNumer - numer dokumentu\nData - data dokumentu\nNadrzędny - dokument "
                           "nadrzędny dla danego dokumentu\nKontrahent - kontrahent lub jednostka budżetowa\nWersja - "
                           "wersja dokumentu (pierwotna lub aneks)\nStatus - formalny status dokumentu"),
            strona);
  auto* wiersz = new QHBoxLayout;
  wiersz->addWidget(naglowki, 1);
  wiersz->addWidget(pomocListy);
  uklad->addLayout(wiersz);
  uklad->addWidget(szukanie);
  uklad->addWidget(GridDok, 1);

  // the current document under the list
  auto* dolny = new QWidget(strona);
  dolny->setObjectName(QStringLiteral("PanelDokumentDolny"));
  auto* ud = new QGridLayout(dolny);
  // Puts a flat header on row 0 and an editor of the QueryDok field on row 1 of column kol. Only
  // the LU_NUMER and NUMER_CRU headers react to clicks, passing their caption.
  const auto pole = [&](int kol, const char* podpis, const char* nazwa, const char* f) {
    auto* h = Przycisk(QStringLiteral("HeaderPanelDolny%1").arg(kol), QString::fromUtf8(podpis), {}, dolny);
    h->setFlat(true);
    ud->addWidget(h, 0, kol);
    auto* e = new gui::DbLineEdit(dolny);
    e->setObjectName(QLatin1String(nazwa));
    e->setField(&dane_.QueryDok, QLatin1String(f));
    ud->addWidget(e, 1, kol);
    if (QLatin1String(f) == QLatin1String("LU_NUMER") || QLatin1String(f) == QLatin1String("NUMER_CRU")) {
      const QString s = QString::fromUtf8(podpis);
      connect(h, &QPushButton::clicked, this, [this, s] { KliknietoNaglowek(s); });
    }
    return e;
  };
  // Type, parent and CRU number are only shown; number and date stay editable.
  DolnyTyp = pole(0, "Typ", "DolnyTyp", "LU_NAZWA_S_DOKUMENTY");
  DolnyTyp->setReadOnly(true);
  DolnyNumer = pole(1, "Numer", "DolnyNumer", "NUMER");
  DolnyData = pole(2, "Data", "DolnyData", "DATA_DOK");
  DolnyData->setToolTip(QStringLiteral("Data dokumentu"));
  DolnyNadrzedny = pole(3, "Nadrzędny", "DolnyNadrzedny", "LU_NUMER");
  DolnyNadrzedny->setReadOnly(true);
  DolnyNumerCRU = pole(4, "Numer CRU", "DolnyNumerCRU", "NUMER_CRU");
  DolnyNumerCRU->setReadOnly(true);
  uklad->addWidget(dolny);

  // statuses, fixed buttons and status moves
  auto* statusy = new QGroupBox(QStringLiteral("Wyświetlaj dokumenty o statusie:"), strona);
  statusy->setObjectName(QStringLiteral("PanelDokStatusy"));
  auto* ust = new QVBoxLayout(statusy);
  // The statuses panel and the operations panel get empty layouts here; the operations panel
  // starts hidden.
  FlowPanelStatusy = new QWidget(statusy);
  FlowPanelStatusy->setObjectName(QStringLiteral("FlowPanelStatusy"));
  new QHBoxLayout(FlowPanelStatusy);
  ust->addWidget(FlowPanelStatusy);
  auto* stale = new QHBoxLayout;
  ButtonKontrahent = Przycisk(QStringLiteral("ButtonKontrahent"), QStringLiteral("Wybierz kontrahenta"), {}, statusy);
  ButtonOpis = Przycisk(QStringLiteral("ButtonOpis"), QStringLiteral("Opis dokumentu"), {}, statusy);
  SrodkiUwolnijButton = Przycisk(
      QStringLiteral("SrodkiUwolnijButton"), QStringLiteral("Uwolnij środki"),
      QStringLiteral("Tworzy aneks do zatwierdzonego dokumentu poziomu zaangażowanie, zawierający sumę zatwierdzonych "
                     "pod-dokumentów poziomu zobowiązanie."),
      statusy);
  ButtonCheckWPF = Przycisk(QStringLiteral("ButtonCheckWPF"), QStringLiteral("Sprawdź poprawność WPF"), {}, statusy);
  ButtonStatusy = Przycisk(QStringLiteral("ButtonStatusy"), QStringLiteral("Więcej operacji"), {}, statusy);
  for (QPushButton* b : {ButtonKontrahent, ButtonOpis, SrodkiUwolnijButton, ButtonCheckWPF, ButtonStatusy})
    stale->addWidget(b);
  stale->addStretch(1);
  ust->addLayout(stale);
  FlowPanelOperacjeStatus = new QWidget(statusy);
  FlowPanelOperacjeStatus->setObjectName(QStringLiteral("FlowPanelOperacjeStatus"));
  new QHBoxLayout(FlowPanelOperacjeStatus);
  FlowPanelOperacjeStatus->hide();
  ust->addWidget(FlowPanelOperacjeStatus);
  uklad->addWidget(statusy);
  connect(ButtonKontrahent, &QPushButton::clicked, this, [this] { WybierzKontrahenta(); });
  connect(ButtonOpis, &QPushButton::clicked, this, [this] { OpisDokumentu(); });
  connect(SrodkiUwolnijButton, &QPushButton::clicked, this, [this] { UwolnijSrodki(); });
  connect(ButtonCheckWPF, &QPushButton::clicked, this, [this] { SprawdzWPF(); });
  connect(ButtonStatusy, &QPushButton::clicked, this, [this] { WiecejOperacji(); });

  // navigator and commands
  auto* przyciski = new QHBoxLayout;
  ButtonEdytuj = Przycisk(QStringLiteral("DokumentyEdytuj"), QStringLiteral("Edytuj"), QStringLiteral("Edytuj dokument"), strona);
  ButtonZatwierdz = Przycisk(QStringLiteral("DokumentyZatwierdz"), QStringLiteral("Zatwierdź"),
                             QStringLiteral("Zatwierdź zmiany"), strona);
  ButtonAnuluj = Przycisk(QStringLiteral("DokumentyAnuluj"), QStringLiteral("Anuluj"), QStringLiteral("Anuluj zmiany"), strona);
  ButtonOdswiezDane = Przycisk(QStringLiteral("DokumentyOdswiez"), QStringLiteral("Odśwież dane"),
                               QStringLiteral("Odśwież dane"), strona);
  // Each command runs through Zglos with its own tag; Edytuj does nothing while pusta_ is set.
  connect(ButtonEdytuj, &QPushButton::clicked, this, [this] {
    Zglos([this] { if (!pusta_) dane_.QueryDok.edit(); }, QStringLiteral("TFormDokumenty.Edytuj"));
  });
  connect(ButtonZatwierdz, &QPushButton::clicked, this, [this] {
    Zglos([this] { ZapiszDokument(); }, QStringLiteral("TFormDokumenty.Zatwierdz"));
  });
  connect(ButtonAnuluj, &QPushButton::clicked, this, [this] {
    // Cancel acts only while the document is being edited.
    Zglos([this] { if (dane_.QueryDok.isEditing()) dane_.QueryDok.cancel(); }, QStringLiteral("TFormDokumenty.Anuluj"));
  });
  connect(ButtonOdswiezDane, &QPushButton::clicked, this, [this] {
    Zglos([this] { dane_.OdswiezDokumenty(); }, QStringLiteral("TFormDokumenty.OdswiezDane"));
  });
  for (QPushButton* b : {ButtonEdytuj, ButtonZatwierdz, ButtonAnuluj, ButtonOdswiezDane}) przyciski->addWidget(b);
  przyciski->addStretch(1);
  ButtonHistoria = Przycisk(QStringLiteral("ButtonHistoria"), QStringLiteral("Historia zmian"),
                            QStringLiteral("Pokaż historię zmian dokumentu"), strona);
  ButtonNowy = Przycisk(QStringLiteral("ButtonNowy"), QStringLiteral("Nowy dokument"), QStringLiteral("Utwórz nowy dokument"), strona);
  ButtonAneks = Przycisk(QStringLiteral("ButtonAneks"), QStringLiteral("Dodaj aneks"),
                         QStringLiteral("Utwórz aneks do dokumentu\r\n(korekta dokumentu pierwotnego)"), strona);
  ButtonPoddokumenty = Przycisk(QStringLiteral("ButtonPoddokumenty"), QStringLiteral("Poddokumenty"),
                                QStringLiteral("Wyświetl listę dokumentów podrzędnych"), strona);
  ButtonUsun = Przycisk(QStringLiteral("ButtonUsun"), QStringLiteral("Usuń dokument"), QStringLiteral("Usuń wybrany dokument"), strona);
  ButtonRaporty = Przycisk(QStringLiteral("ButtonRaporty"), QStringLiteral("Raporty"), {}, strona);
  ButtonEdycja = Przycisk(QStringLiteral("ButtonEdycja"), QStringLiteral("Edycja"), {}, strona);
  ButtonZapisz = Przycisk(QStringLiteral("ButtonZapisz"), QStringLiteral("Zapisz do Bazy"), {}, strona);
  ButtonOdswiez = Przycisk(QStringLiteral("ButtonOdswiez"), QStringLiteral("Odśwież"), {}, strona);
  for (QPushButton* b : {ButtonHistoria, ButtonNowy, ButtonAneks, ButtonPoddokumenty, ButtonUsun, ButtonRaporty,
                         ButtonEdycja, ButtonZapisz, ButtonOdswiez})
    przyciski->addWidget(b);
  uklad->addLayout(przyciski);
  // History and sub-documents save the document first; without a listener only the save happens.
  connect(ButtonHistoria, &QPushButton::clicked, this, [this] {
    Zglos([this] { ZapiszDokument(); if (sluchacz_) sluchacz_->Historia(); }, QStringLiteral("TFormDokumenty.Historia"));
  });
  connect(ButtonPoddokumenty, &QPushButton::clicked, this, [this] {
    Zglos([this] { ZapiszDokument(); if (sluchacz_) sluchacz_->Podrzedne(); }, QStringLiteral("TFormDokumenty.Podrzedne"));
  });
  connect(ButtonNowy, &QPushButton::clicked, this, [this] { NowyDokument(); });
  connect(ButtonAneks, &QPushButton::clicked, this, [this] { DodajAneks(); });
  connect(ButtonUsun, &QPushButton::clicked, this, [this] { UsunDokument(); });
  // the reports of a document are not reached from this module in this version
  connect(ButtonRaporty, &QPushButton::clicked, this, [] { Util::FunkcjaNiedostepna(); });
  connect(ButtonEdycja, &QPushButton::clicked, this, [this] { EdycjaDokumentu(); });
  // Saves the document, then asks the listener to save everything.
  connect(ButtonZapisz, &QPushButton::clicked, this, [this] {
    Zglos([this] { ZapiszDokument(); if (sluchacz_) sluchacz_->ZapiszWszystko(1); }, QStringLiteral("TFormDokumenty.Zapisz"));
  });
  connect(ButtonOdswiez, &QPushButton::clicked, this, [this] {
    // The wait window is shown before the refresh and closed after Zglos returns.
    DlgBox::PokazCzekaj(QStringLiteral("Proszę czekać..."), QStringLiteral("Proszę czekać"), 400, 200);
    Zglos([this] { dane_.OdswiezDokumenty(); }, QStringLiteral("TFormDokumenty.Odswiez"));
    DlgBox::ZamknijCzekaj();
  });
}

// ---------------------------------------------------------------- Informacje dodatkowe

void TFormDokumenty::ZbudujInformacje(QWidget* strona) {
  // Builds the additional-information page: a two-tab bar over two stacked pages, one for all
  // documents and one for CRU contracts, then the save navigator and the realisation and help
  // buttons. Every editor binds to QueryDok and is collected in PolaNaglowka.
  auto* uklad = new QVBoxLayout(strona);
  TabBarPola = new QTabBar(strona);
  TabBarPola->setObjectName(QStringLiteral("TabBarPola"));
  TabBarPola->addTab(QStringLiteral(" Wszystkie dokumenty  "));
  TabBarPola->addTab(QStringLiteral(" Umowy CRU "));
  StronyPol = new QStackedWidget(strona);
  uklad->addWidget(TabBarPola);
  uklad->addWidget(StronyPol, 1);
  db::Dataset* dok = &dane_.QueryDok;
  // Label in column 0, editor of the field in column 1, object name Pole plus the field name.
  const auto edytor = [&](QGridLayout* g, int w, const QString& podpis, const char* pole, QWidget* rodzic) {
    g->addWidget(new QLabel(podpis, rodzic), w, 0);
    auto* e = new gui::DbLineEdit(rodzic);
    e->setObjectName(QStringLiteral("Pole") + QLatin1String(pole));
    e->setField(dok, QLatin1String(pole));
    g->addWidget(e, w, 1);
    PolaNaglowka.push_back(e);
    return e;
  };
  // the page's check boxes store "1" and "0"
  const auto pole = [&](QGridLayout* g, int w, const QString& podpis, const char* nazwa, QWidget* rodzic) {
    auto* c = new gui::DbCheckBox(podpis, rodzic);
    c->setObjectName(QStringLiteral("Pole") + QLatin1String(nazwa));
    c->setValues(QStringLiteral("1"), QStringLiteral("0"));
    c->setField(dok, QLatin1String(nazwa));
    g->addWidget(c, w, 1);
    PolaNaglowka.push_back(c);
  };
  // A memo of the field, appended to the given layout.
  const auto memo = [&](QLayout* l, const char* nazwa, QWidget* rodzic) {
    auto* m = new gui::DbMemo(rodzic);
    m->setObjectName(QStringLiteral("Pole") + QLatin1String(nazwa));
    m->setField(dok, QLatin1String(nazwa));
    l->addWidget(m);
    PolaNaglowka.push_back(m);
  };

  auto* wszystkie = new QWidget(StronyPol);
  auto* uw = new QHBoxLayout(wszystkie);
  PanelPolaStale = new QWidget(wszystkie);
  PanelPolaStale->setObjectName(QStringLiteral("PanelPolaStale"));
  auto* gs = new QGridLayout(PanelPolaStale);
  // Shared row counter: the lambdas take it by reference, and wybor advances it itself.
  int w = 0;
  edytor(gs, w++, QStringLiteral("Kwota: "), "WARTOSC", PanelPolaStale);
  edytor(gs, w++, QStringLiteral("Data wystawienia: "), "DATA_WYSTAW", PanelPolaStale);
  edytor(gs, w++, QStringLiteral("Data płatności: "), "DATA_PLATNOSC", PanelPolaStale);
  edytor(gs, w++, QStringLiteral("Data wpłynięcia: "), "DATA_WPLYN", PanelPolaStale);
  edytor(gs, w++, QStringLiteral("Data zapłacenia: "), "DATA_ZAPLAC", PanelPolaStale);
  // One Delete filter serves both lookup combos; the form owns it.
  auto* czyszczenie = new CzyszczenieWyboru(this);
  // Adds a labelled lookup combo on row w. It returns the label through etykieta and the combo as
  // its result, and lets Delete empty the combo's field.
  const auto wybor = [&](const QString& podpis, const char* pole, const QString& nazwa, QLabel*& etykieta) {
    etykieta = new QLabel(podpis, PanelPolaStale);
    etykieta->setObjectName(QStringLiteral("Label") + nazwa);
    gs->addWidget(etykieta, w, 0);
    auto* c = new gui::DbLookupCombo(PanelPolaStale);
    c->setObjectName(nazwa);
    c->setField(dok, QLatin1String(pole));
    c->setMaxVisibleItems(20);
    c->setToolTip(QStringLiteral("Del = Wyczyść pole wyboru trybu"));
    c->setToolTipDuration(900);
    c->installEventFilter(czyszczenie);
    gs->addWidget(c, w++, 1);
    return c;
  };
  // The labels of both lookups are kept, so that UstawDostepTrybuIDecydenta can enable them apart
  // from the combos.
  TrybZamowienia = wybor(QStringLiteral("Tryb zamówienia  \r\npublicznego: "), "ID_TRYBPRZETARG",
                         QStringLiteral("DBLookupTrybPrzetarg"), LabelTrybZamowienia);
  Decydent = wybor(QStringLiteral("Decydent: "), "ID_DECYD", QStringLiteral("DBLookupDecydent"), LabelDecydent);
  pole(gs, w++, QStringLiteral("Niejawny kontrahent."), "KONTRAHENT_NIEJAWNY", PanelPolaStale);
  edytor(gs, w++, QStringLiteral("Uzasadnienie: "), "KONTRAHENT_NIEJAWNY_NOTA", PanelPolaStale);
  // Red notice across both columns saying that the merging CRU contract is closed.
  BlokadaPolaStale = new QLabel(QStringLiteral("Umowa CRU scalająca niniejszą umowę scaloną CRU jest zamknięta.\r\nCzęść "
                                               "danych dokumentu jest niedostępna dla edycji."),
                                wszystkie);
  BlokadaPolaStale->setObjectName(QStringLiteral("BlokadaPolaStale"));
  BlokadaPolaStale->setStyleSheet(QStringLiteral("color: red;"));
  gs->addWidget(BlokadaPolaStale, w++, 0, 1, 2);
  gs->addWidget(new QLabel(QStringLiteral("Opis: "), PanelPolaStale), w, 0);
  auto* opis = new gui::DbMemo(PanelPolaStale);
  opis->setObjectName(QStringLiteral("Opis"));
  opis->setField(dok, QStringLiteral("OPIS"));
  gs->addWidget(opis, w++, 1);
  PolaNaglowka.push_back(opis);
  pole(gs, w++, QStringLiteral("Niejawny opis"), "OPIS_NIEJAWNY", PanelPolaStale);
  uw->addWidget(PanelPolaStale, 1);
  // the type's own fields (hidden: the field designer shows them)
  FlowPanelPola = new QWidget(wszystkie);
  FlowPanelPola->setObjectName(QStringLiteral("FlowPanelPola"));
  new QVBoxLayout(FlowPanelPola);
  FlowPanelPola->hide();
  auto* prawa = new QVBoxLayout;
  prawa->addWidget(new QLabel(QStringLiteral("Histora zmian dokumentu: "), wszystkie));
  // Read-only history of the document's status changes.
  GridStatusy = Siatka(QStringLiteral("GridStatusy"), wszystkie, this);
  GridStatusy->setReadOnly(true);
  GridStatusy->addColumn(QStringLiteral("CZAS_STATUSU"), QStringLiteral("Czas zmiany"), 130);
  GridStatusy->addColumn(QStringLiteral("LU_USERID"), QStringLiteral("Użytkownik"), 100);
  GridStatusy->addColumn(QStringLiteral("LU_S_STATUSY"), QStringLiteral("Status"), 120);
  prawa->addWidget(GridStatusy, 1);
  uw->addLayout(prawa, 1);
  StronyPol->addWidget(wszystkie);

  auto* cru = new StronaUmowyCRU(StronyPol);
  StronaCRU = cru;
  StronaCRU->setObjectName(QStringLiteral("StronaCRU"));
  auto* uc = new QVBoxLayout(StronaCRU);
  auto* gc = new QGridLayout;
  uc->addLayout(gc);
  // Rows restart for the CRU page's own grid.
  w = 0;
  edytor(gc, w++, QStringLiteral("Kwota netto CRU: "), "KWOTA_NETTO_CRU", StronaCRU);
  edytor(gc, w++, QStringLiteral("Kwota brutto CRU: "), "KWOTA_BRUTTO_CRU", StronaCRU);
  edytor(gc, w++, QStringLiteral("Miejsce zawarcia umowy CRU: "), "MIEJSCE_UMOWY_CRU", StronaCRU);
  edytor(gc, w++, QStringLiteral("Przedstawiciel wykonawcy: "), "CRU_WYKONAWCA_OSOBA", StronaCRU);
  edytor(gc, w++, QStringLiteral("Przedstawiciel zamawiającego: "), "CRU_ZAMAWIAJACY_OSOBA", StronaCRU);
  pole(gc, w++, QStringLiteral("Niejawna umowa CRU"), "UMOWA_NIEJAWNA_CRU", StronaCRU);
  pole(gc, w++, QStringLiteral("Przedmiot umowy CRU współfinansowany z środków UE"), "WSPOLFINANSOWANIE_UE", StronaCRU);
  pole(gc, w++, QStringLiteral("Niejawne kwoty CRU."), "KWOTY_CRU_NIEJAWNE", StronaCRU);
  edytor(gc, w++, QStringLiteral("Uzasadnienie:  "), "KWOTY_CRU_NIEJAWNE_NOTA", StronaCRU);
  BlokadaCRU = new QLabel(QStringLiteral("Umowa CRU scalająca niniejszą umowę scaloną CRU jest zamknięta.\r\nNie można "
                                         "wprowadzać zmian w danych dotyczących CRU."),
                          StronaCRU);
  BlokadaCRU->setObjectName(QStringLiteral("BlokadaCRU"));
  BlokadaCRU->setStyleSheet(QStringLiteral("color: red;"));
  gc->addWidget(BlokadaCRU, w++, 0, 1, 2);
  // the three memo panels, each with its confidentiality box and note where it has them
  struct PanelMemo {
    const char* nazwa;
    const char* tytul;
    const char* pole;
    const char* niejawne;  // check box caption and field, or none
    const char* poleNiejawne;
    const char* nota;
  };
  // Subject and co-financing have a confidentiality box and note; the change panel has none.
  const PanelMemo panele[] = {
      {"PanelPrzedmiotCRU", "Przedmiot umowy CRU:", "PRZEDMIOT_UMOWY_CRU", "Niejawny przedmiot umowy CRU.",
       "PRZEDMIOT_UMOWY_CRU_NIEJAWNY", "PRZEDMIOT_UMOWY_CRU_NJAW_NOTA"},
      {"PanelWspolfinansowanieCRU", "Współfinansowanie przedmiotu umowy CRU:", "WSPOLFINANSOWANIE_CRU",
       "Niejawne współfinansowanie przedmiotu umowy CRU.", "WSPOLFINANSOWANIE_CRU_NIEJAWNE", "WSPOLFINANSOWANIE_CRU_NJ_NOTA"},
      {"PanelZmianaCRU", "Zmiana umowy CRU:", "ZMIANA_UMOWY_CRU", nullptr, nullptr, nullptr},
  };
  // Each panel has a caption and a memo, plus a box and note where given, and takes a stretch of
  // 1.
  for (const PanelMemo& p : panele) {
    auto* panel = new QWidget(StronaCRU);
    panel->setObjectName(QLatin1String(p.nazwa));
    auto* up = new QVBoxLayout(panel);
    up->setContentsMargins(0, 0, 0, 0);
    up->addWidget(new QLabel(QString::fromUtf8(p.tytul), panel));
    memo(up, p.pole, panel);
    if (p.niejawne) {
      auto* gn = new QGridLayout;
      up->addLayout(gn);
      pole(gn, 0, QString::fromUtf8(p.niejawne), p.poleNiejawne, panel);
      edytor(gn, 1, QStringLiteral("Uzasadnienie: "), p.nota, panel);
    }
    uc->addWidget(panel, 1);
    // The panel without confidentiality becomes zmiana and the first one with it becomes
    // przedmiot, so co-financing keeps no fixed height.
    if (!p.niejawne) cru->zmiana = panel;
    else if (!cru->przedmiot) cru->przedmiot = panel;
  }
  StronyPol->addWidget(StronaCRU);

  // Navigator of this page; its Zatwierdź saves the document through ZapiszDokument.
  PanelNawigatoraPol = new QWidget(strona);
  PanelNawigatoraPol->setObjectName(QStringLiteral("DBNavigatorDokPola"));
  auto* un = new QHBoxLayout(PanelNawigatoraPol);
  auto* zatw = Przycisk(QStringLiteral("PolaZatwierdz"), QStringLiteral("Zatwierdź"), QStringLiteral("Zatwierdź zmiany"),
                        PanelNawigatoraPol);
  connect(zatw, &QPushButton::clicked, this, [this] { Zglos([this] { ZapiszDokument(); }, QStringLiteral("TFormDokumenty.PolaZapisz")); });
  un->addWidget(zatw);
  un->addStretch(1);
  ButtonGenerujPodDok = Przycisk(QStringLiteral("ButtonGenerujPodDok"), QStringLiteral("Wygeneruj realizację dla dokumentu"),
                                 {}, strona);
  connect(ButtonGenerujPodDok, &QPushButton::clicked, this, [this] { GenerujRealizacje(); });
  auto* dol = new QHBoxLayout;
  dol->addWidget(PanelNawigatoraPol, 1);
  dol->addWidget(ButtonGenerujPodDok);
  dol->addWidget(PrzyciskPomocy(QStringLiteral("ButtonPomocPola"), QStringLiteral("Informacje dodatkowe"),
                       QStringLiteral("Na tej zakładce znajduje się opis oraz dodatkowe pola dotyczące dokumentu."), strona));
  uklad->addLayout(dol);
  // Tab changes go through WybranoPodzakladke, which may refuse the CRU page.
  connect(TabBarPola, &QTabBar::currentChanged, this, [this](int i) { WybranoPodzakladke(i); });
}

// Shows page indeks of StronyPol. The CRU page (1) needs a non-blank KOD_UMOWY_CRU for the
// document's type; a blank code refuses it with a message and returns the bar to page 0. A closed
// or empty document list, or a read error, lets it open.
void TFormDokumenty::WybranoPodzakladke(int indeks) {
  if (indeks == 1) {
    bool wolno = true;
    try {
      db::Dataset& d = dane_.QueryDok;
      if (d.isActive() && !d.isEmpty()) {
        const QVariant kod = dane_.QueryDok.connection().value(
            QStringLiteral("select KOD_UMOWY_CRU from FK_S_DOKUMENTY where ID = :ID"),
            {{QStringLiteral("ID"), d.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value()}});
        // A null code reads as an empty string and so refuses the page.
        wolno = !kod.toString().trimmed().isEmpty();
      }
    } catch (...) {
      wolno = true;  // a read error lets the page open
    }
    if (!wolno) {
      UtilRejestru::KomunikatZTytulem(
          QStringLiteral("Dokument nie jest typu \"Umowa CRU\".\r\n(O typie umowy CRU decyduje zawartość kolumny \"Kod "
                         "umowy CRU\" w słowniku dokumentów)"),
          QString(), 0);
      // Signals are blocked so that resetting the bar does not call this method again.
      TabBarPola->blockSignals(true);
      TabBarPola->setCurrentIndex(0);
      TabBarPola->blockSignals(false);
      indeks = 0;
    }
  }
  StronyPol->setCurrentIndex(indeks);
}

// Turns ZaPPD off for the realisation run. The scope guard puts back its old value on every exit,
// including an exception.
void TFormDokumenty::GenerujRealizacje() {
  TUstawienia* u = Ustawienia();
  // Without a settings object there is nothing to switch off or restore.
  const bool zappd = u && u->ZaPPD;
  // the plan check while decreeing stays off only for the realisation, also when it fails
  const auto przywroc = qScopeGuard([u, zappd] {
    if (u) u->ZaPPD = zappd;
  });
  if (u) u->ZaPPD = false;
  // Marks the document as open, lets the listener generate the realisation, then shows the
  // Dokumenty tab.
  Zglos(
      [this] {
        ZaznaczOtwarty();
        if (sluchacz_) sluchacz_->Realizacja();
        WybierzZakladke(Dokumenty);
      },
      QStringLiteral("TFormDokumenty.GenerujPodDok-7HN3"));
}

// ---------------------------------------------------------------- Pliki

void TFormDokumenty::ZbudujPliki(QWidget* strona) {
  // Builds the files page: a read-only list, the current file's description, and the button that
  // opens file management.
  auto* uklad = new QVBoxLayout(strona);
  GridPliki = Siatka(QStringLiteral("GridPliki"), strona, this);
  GridPliki->setReadOnly(true);
  GridPliki->addColumn(QStringLiteral("POZYCJA"), QStringLiteral("Lp."), 40);
  GridPliki->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 300);
  GridPliki->addColumn(QStringLiteral("TYP"), QStringLiteral("Typ"), 60);
  uklad->addWidget(GridPliki, 1);
  uklad->addWidget(new QLabel(QStringLiteral("Opis:"), strona));
  auto* opis = new gui::DbMemo(strona);
  opis->setObjectName(QStringLiteral("OpisPliku"));
  opis->setReadOnly(true);
  // Shows OPIS of the current row of QueryPliki.
  opis->setField(&dane_.QueryPliki, QStringLiteral("OPIS"));
  opis->setMaximumHeight(80);
  uklad->addWidget(opis);
  auto* dol = new QHBoxLayout;
  ButtonPlikiZarzadzaj = Przycisk(QStringLiteral("ButtonPliki"), QStringLiteral("Zarządzaj plikami"),
                                  QStringLiteral("Otwórz okno zarządzania plikami"), strona);
  connect(ButtonPlikiZarzadzaj, &QPushButton::clicked, this, [this] {
    Zglos(
        [this] {
          if (pusta_) return;
          // Nothing opens while pusta_ is set. Files may be edited only with full rights on a page
          // that is not read-only.
          const bool edycja = pelnePrawa_ && !tylkoOdczyt_;
          const int wynik = OknaDokumentowDodatkowe::Pliki(dane_.QueryDok.connection(), dane_.IdPierwotny(), edycja, this);
          // A result of 8 ends the form with that code; any other result reopens the files data.
          if (wynik == 8) {
            done(8);
            return;
          }
          dane_.OtworzStrone(Pliki);
        },
        QStringLiteral("TFormDokumenty.Pliki-2KD1"));
  });
  dol->addWidget(ButtonPlikiZarzadzaj);
  dol->addStretch(1);
  dol->addWidget(PrzyciskPomocy(QStringLiteral("ButtonPomocPliki"), QStringLiteral("Pliki"),
                       QStringLiteral("Do każdego dokumentu można dołączyć pliki, które się z nim wiążą. Każdy plik może "
                                      "być jakimś dokumentem (Word, Excel, PDF) lub obrazkiem, ale można wczytać każdy "
                                      "rodzaj pliku."),
                       strona));
  uklad->addLayout(dol);
}

// ---------------------------------------------------------------- Dekretacja

void TFormDokumenty::ZbudujDekretacje(QWidget* strona) {
  // Builds the decree page: a year tab bar, the payment terms, the plan or parent list to copy
  // from with its task filter, then the decree lines and their buttons.
  auto* uklad = new QVBoxLayout(strona);
  TabBarRok = new QTabBar(strona);
  TabBarRok->setObjectName(QStringLiteral("TabBarRok"));
  TabBarRok->addTab(QStringLiteral("Rok bieżący "));
  // Only tab 0 carries data. Tab 1 has none, so its data reads as 0 and never equals the tag.
  TabBarRok->setTabData(0, kTagRokuBiezacego);
  TabBarRok->addTab(QStringLiteral("Lata następne"));
  uklad->addWidget(TabBarRok);
  connect(TabBarRok, &QTabBar::currentChanged, this, [this](int i) { WybierzRok(i); });

  auto* gora = new QHBoxLayout;
  auto* kwoty = new QVBoxLayout;
  // Terms grid: the date is typed and the amount is read-only.
  GridKwoty = Siatka(QStringLiteral("GridKwoty"), strona, this);
  GridKwoty->addColumn(QStringLiteral("TERMIN"), QStringLiteral("Termin"), 90);
  GridKwoty->addColumn(QStringLiteral("KWOTA"), QStringLiteral("Kwota"), 110).readOnly = true;
  GridKwoty->appendsRows = true;  // terms and lines are typed in row after row
  kwoty->addWidget(GridKwoty, 1);
  auto* pk = new QHBoxLayout;
  ButtonTerminUsun = Przycisk(QStringLiteral("ButtonTerminUsun"), QStringLiteral("Usuń termin"),
                              QStringLiteral("Usuń termin płatności"), strona);
  ButtonDekretacjaSuma = Przycisk(QStringLiteral("ButtonDekretacjaSuma"), QStringLiteral("Przepisz sumę"),
                                  QStringLiteral("Przepisz sumę pozycji z dekretacji do terminu płatności"), strona);
  pk->addWidget(ButtonTerminUsun);
  pk->addWidget(ButtonDekretacjaSuma);
  pk->addWidget(PrzyciskPomocy(QStringLiteral("ButtonPomocKwoty"), QStringLiteral("Kwoty i terminy płatności"),
                      QStringLiteral("Dla każdego dokumentu należy utworzyć listę kwot i terminów płatności."), strona));
  kwoty->addLayout(pk);
  gora->addLayout(kwoty, 1);

  auto* wyzej = new QVBoxLayout;
  // Read-only plan or parent positions with their free funds, the source of the copy actions.
  GridWyzej = Siatka(QStringLiteral("GridWyzej"), strona, this);
  GridWyzej->setReadOnly(true);
  // Classification, task, amount and free funds, in the same order as the first seven decree
  // columns.
  for (const auto& [pole, podpis, szer] : {std::tuple{"DZIAL", "Dział", 45}, {"ROZDZIAL", "Rozdział", 60},
                                           {"PAR", "Paragraf", 50}, {"PAR4", "...", 20}, {"LU_ZADANIA", "Zadanie", 80},
                                           {"KWOTA", "Kwota", 100}, {"C_WOLNE", "Wolne środki", 100}})
    GridWyzej->addColumn(QLatin1String(pole), QString::fromUtf8(podpis), szer);
  // The task filter's header row goes above the grid.
  ZbudujFiltrZadan(strona, wyzej);
  wyzej->addWidget(GridWyzej, 1);
  auto* pw = new QHBoxLayout;
  ButtonWyzejPrzepisz = Przycisk(QStringLiteral("ButtonWyzejPrzepisz"), QStringLiteral("Przepisz"),
                                 QStringLiteral("Przepisz pozycję do dekretacji"), strona);
  ButtonWyzejPrzepiszWszystko = Przycisk(QStringLiteral("ButtonWyzejPrzepiszWszystko"), QStringLiteral("Dopisz wszystko"),
                                         QStringLiteral("Przepisz wszystkie pozycje do dekretacji"), strona);
  ButtonWyzejPrzepiszPodzialke = Przycisk(QStringLiteral("ButtonWyzejPrzepiszPodzialke"), QStringLiteral("Przepisz podziałkę"),
                                          QStringLiteral("Przepisz podziałkę pozycji do dekretacji"), strona);
  for (QPushButton* b : {ButtonWyzejPrzepisz, ButtonWyzejPrzepiszWszystko, ButtonWyzejPrzepiszPodzialke}) pw->addWidget(b);
  connect(ButtonWyzejPrzepisz, &QPushButton::clicked, this, [this] { PrzepiszZWyzej(); });
  connect(ButtonWyzejPrzepiszWszystko, &QPushButton::clicked, this, [this] { PrzepiszWszystkoZWyzej(); });
  connect(ButtonWyzejPrzepiszPodzialke, &QPushButton::clicked, this, [this] { PrzepiszPodzialkeZWyzej(); });
  // A double-click copies the classification, not the whole position.
  connect(GridWyzej, &QAbstractItemView::doubleClicked, this, [this] { PrzepiszPodzialkeZWyzej(); });
  pw->addWidget(PrzyciskPomocy(QStringLiteral("ButtonPomocWyzej"), QStringLiteral("Plan"),
                      QStringLiteral("Do dekretacji można przepisać kwoty z planu lub dokumentu nadrzędnego. Aby przepisać "
                                     "jedną pozycję, należy kliknąć na przycisku \"Przepisz\" lub dwukrotnie kliknąć na "
                                     "wybranej pozycji. Aby przepisać wszystkie pozycje, należy kliknąć na przycisku "
                                     "\"Przepisz wszystko\"."),
                      strona));
  wyzej->addLayout(pw);
  // The caption follows KontrolaDoKoncaRoku as it is while the page is built.
  auto* stan = new QLabel(Ustawienia() && Ustawienia()->KontrolaDoKoncaRoku
                              ? QStringLiteral(" Stan względem końca roku budżetowego:")
                              : QStringLiteral("Stan na dzień:"),
                          strona);
  stan->setObjectName(QStringLiteral("LabelStanNaDzien"));
  wyzej->addWidget(stan);
  gora->addLayout(wyzej, 2);
  uklad->addLayout(gora, 1);

  GridDekretacja = Siatka(QStringLiteral("GridDekretacja"), strona, this);
  GridDekretacja->appendsRows = true;
  // Columns 0 to 3 are the classification keys that the hint list serves, and column 5 is the
  // amount, past which the cursor may not go. The last four columns are read-only.
  for (const auto& [pole, podpis, szer, tylko] :
       {std::tuple{"DZIAL", "Dział", 45, false}, {"ROZDZIAL", "Rozdział", 60, false}, {"PAR", "Paragraf", 50, false},
        {"PAR4", "...", 20, false}, {"LU_ZADANIA", "Zadanie", 80, false}, {"KWOTA", "Kwota", 100, false},
        {"C_WOLNE", "Wolne środki", 100, true}, {"LU_WYZEJ", "Poziom nadrzędny", 100, true},
        {"LU_POZIOM", "Bieżący poziom", 100, true}, {"LU_NIZEJ", "Poziom podrzędny", 100, true}})
    GridDekretacja->addColumn(QLatin1String(pole), QString::fromUtf8(podpis), szer).readOnly = tylko;
  // Colours each row, the same for every cell. In the current-year tab or for a sub-document, a
  // line over its limit is red and one with no parent level is olive; errors of that check are
  // ignored. An unmarked line is also red when a key is blank outside edit mode, or when its
  // section, chapter or paragraph is not valid on the document's date.
  GridDekretacja->setCellStyle([this](db::Dataset& d, const db::Field&, int, gui::CellStyle& s) {
    // Red text, or a dark red background on a selected cell.
    const auto czerwony = [&s] {
      if (s.selected) s.background = QColor(128, 0, 0);
      else s.foreground = Qt::red;
    };
    if (d.isEmpty()) return;
    const bool biezacy = TabBarRok->currentIndex() == 0;
    bool zaznaczony = false;
    if (biezacy || dane_.CzyPoddokument()) {
      try {
        if (dane_.PozycjaPonadLimit(d)) {
          czerwony();
          zaznaczony = true;
        } else if (d.fieldByName(QStringLiteral("LU_WYZEJ")).isNull()) {
          if (s.selected) s.background = QColor(128, 128, 0);
          else s.foreground = QColor(128, 128, 0);
        }
      } catch (...) {
      }
    }
    if (zaznaczony) return;
    bool brak = false;
    // Blank keys are not flagged while the line is being typed, and WSlowniku treats blank values
    // as valid too.
    if (!d.isEditing())
      for (const char* p : {"DZIAL", "ROZDZIAL", "PAR", "PAR4"})
        if (d.fieldByName(QLatin1String(p)).asString().trimmed().isEmpty()) brak = true;
    // a key missing from its dictionary is as wrong as an empty one
    if (!brak)
      brak = !WSlowniku(QStringLiteral("DZIAL"), d.fieldByName(QStringLiteral("DZIAL")).asString()) ||
             !WSlowniku(QStringLiteral("ROZDZIAL"), d.fieldByName(QStringLiteral("ROZDZIAL")).asString()) ||
             !WSlowniku(QStringLiteral("PAR"), d.fieldByName(QStringLiteral("PAR")).asString());
    if (brak) czerwony();
  });
  uklad->addWidget(GridDekretacja, 1);
  // Connects the hint list to the decree grid's cursor and to focus.
  PodlaczPodobne();
  auto* pd = new QHBoxLayout;
  ButtonDekretacjaUsun = Przycisk(QStringLiteral("ButtonDekretacjaUsun"), QStringLiteral("Usuń pozycję"),
                                  QStringLiteral("Usuń pozycję w dekteracji"), strona);
  ButtonZrFin = Przycisk(QStringLiteral("ButtonZrFin"), QStringLiteral("Źr. finansowania"), {}, strona);
  ButtonBladDekretacja = Przycisk(QStringLiteral("ButtonBladDekretacja"), QStringLiteral("!"),
                                  QStringLiteral("Kliknij, aby uzyskać informacje o błędzie"), strona);
  ButtonUwagaDekretacja = Przycisk(QStringLiteral("ButtonUwagaDekretacja"), QStringLiteral("?"),
                                   QStringLiteral("Kliknij, aby uzyskać informacje o ostrzeżeniu"), strona);
  // The error and warning buttons start hidden.
  ButtonBladDekretacja->hide();
  ButtonUwagaDekretacja->hide();
  connect(ButtonBladDekretacja, &QPushButton::clicked, this, [] {
    FmPomoc::PokazPodpowiedz(QStringLiteral("Na tej pozycji został przekroczony plan jednostki."), QStringLiteral("Błąd"), 1);
  });
  connect(ButtonUwagaDekretacja, &QPushButton::clicked, this, [] {
    FmPomoc::PokazPodpowiedz(QStringLiteral("Ta pozycja nie występuje w planie jednostki."), QStringLiteral("Ostrzeżenie"), 2);
  });
  for (QWidget* b : {static_cast<QWidget*>(ButtonDekretacjaUsun), static_cast<QWidget*>(ButtonZrFin),
                     static_cast<QWidget*>(ButtonBladDekretacja), static_cast<QWidget*>(ButtonUwagaDekretacja)})
    pd->addWidget(b);
  pd->addStretch(1);
  pd->addWidget(PrzyciskPomocy(QStringLiteral("ButtonPomocDekretacja"), QStringLiteral("Dekretacja na podziałkę klasyfikacyjną"),
                      QStringLiteral("Każdą kwotę należy rozpisać na pozycje w budżecie jednostki."), strona));
  uklad->addLayout(pd);

  connect(ButtonTerminUsun, &QPushButton::clicked, this, [this] { UsunTermin(); });
  connect(ButtonDekretacjaUsun, &QPushButton::clicked, this, [this] { UsunPozycjeDekretacji(); });
  connect(ButtonDekretacjaSuma, &QPushButton::clicked, this, [this] {
    Zglos([this] { PrzepiszSumeDoTerminu(); }, QStringLiteral("TFormDokumenty.PrzepiszSume-1PL0"));
  });
  // Terms and lines are saved first, so the sources dialog sees them; edycjaDekretacji_ decides
  // whether it may edit.
  connect(ButtonZrFin, &QPushButton::clicked, this, [this] {
    Zglos(
        [this] {
          ZapiszTerminyIDekretacje();
          OknaDokumentowDodatkowe::ZrodlaFinansowania(dane_, edycjaDekretacji_, this);
        },
        QStringLiteral("TFormDokumenty.ZrFin-6GG2"));
  });
}

// Tells whether a classification key is valid on the document's date, or on today's while pusta_
// is set; blank values count as valid. Results are cached under level, value and ISO date, e.g.
// level DZIAL and value 600 give DZIAL|600| followed by the date, so a new document date asks
// again.
bool TFormDokumenty::WSlowniku(const QString& poziom, const QString& wartosc) {
  if (wartosc.trimmed().isEmpty()) return true;
  const QDate data = pusta_ ? QDate::currentDate() : dane_.QueryDok.fieldByName(QStringLiteral("DATA_DOK")).asDateTime().date();
  const QString klucz = poziom + QLatin1Char('|') + wartosc + QLatin1Char('|') + data.toString(Qt::ISODate);
  auto it = slownikKlasyfikacji_.constFind(klucz);
  if (it != slownikKlasyfikacji_.constEnd()) return *it;
  // the classification valid on the document's date; the table follows from a fixed list
  static const QHash<QString, QString> sql = {
      {QStringLiteral("DZIAL"), QStringLiteral("select first 1 1 from S_DZIAL where DZIAL = :K and DPOCZ <= :D and DKON >= :D")},
      {QStringLiteral("ROZDZIAL"),
       QStringLiteral("select first 1 1 from S_ROZDZ where ROZDZIAL = :K and DPOCZ <= :D and DKON >= :D")},
      {QStringLiteral("PAR"), QStringLiteral("select first 1 1 from S_PARW where PAR = :K and DPOCZ <= :D and DKON >= :D")}};
  // A row whose DPOCZ to DKON span holds the date gives 1; no row gives null and so false.
  bool jest = true;
  try {
    jest = !dane_.QueryDok.connection()
                .value(sql.value(poziom), {{QStringLiteral("K"), wartosc}, {QStringLiteral("D"), data}})
                .isNull();
  } catch (...) {
    return true;  // a dictionary that cannot be read marks nothing
  }
  // Read errors return before this point, so they are not cached and the next paint asks again.
  slownikKlasyfikacji_.insert(klucz, jest);
  return jest;
}

// Locks the five classification columns of the decree grid when BlokadaPodzialki is on and the
// current-year tab is shown, and unlocks them otherwise. refreshColumns applies the changed flags.
void TFormDokumenty::UstawBlokadeKlasyfikacji() {
  TUstawienia* u = Ustawienia();
  const bool blokada = u && u->BlokadaPodzialki && TabBarRok->tabData(TabBarRok->currentIndex()).toInt() == kTagRokuBiezacego;
  auto& kolumny = const_cast<std::vector<gui::GridColumn>&>(GridDekretacja->columns());
  for (gui::GridColumn& k : kolumny)
    for (const char* p : {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "LU_ZADANIA"})
      if (k.fieldName == QLatin1String(p)) k.readOnly = blokada;
  GridDekretacja->refreshColumns();
}

// Switching to the next-years tab saves terms and lines first; returning to tab 0 does not. The
// terms grid is rebound to Terminy() after the year switch, and the column lock follows the tab.
void TFormDokumenty::WybierzRok(int indeks) {
  DlgBox::PokazCzekaj(QStringLiteral("Pobieranie dekretacji..."), QStringLiteral("Proszę czekać"), 400, 200);
  Zglos(
      [this, indeks] {
        if (indeks != 0) ZapiszTerminyIDekretacje();
        // Tab 1 switches the data to the next years, tab 0 back to the current one.
        dane_.UstawLataNastepne(indeks == 1);
        GridKwoty->setDataset(&dane_.Terminy());
        UstawBlokadeKlasyfikacji();
      },
      QStringLiteral("TFormDokumenty.Rok-0QX5"));
  // Closed after Zglos returns.
  DlgBox::ZamknijCzekaj();
}

// Saves first so the recount sees posted lines, then recounts the current term from the decree,
// refreshes the terms and returns to the same term by ID. Without a term, or while pusta_ is set,
// nothing is recounted, but the save still happens.
void TFormDokumenty::PrzepiszSumeDoTerminu() {
  ZapiszTerminyIDekretacje();
  db::Dataset& t = dane_.Terminy();
  if (!t.isActive() || t.isEmpty() || pusta_) return;
  // The ID is taken before the refresh, so the same term can be found again afterwards.
  const QVariant id = t.fieldByName(QStringLiteral("ID")).value();
  dane_.PrzeliczKwoty(id.toLongLong(), IdBiezacego());
  t.refresh();
  t.locate(QStringLiteral("ID"), id);
  kwotyZmienione_ = true;
}

// True only when the question returns 6, the same value the other yes/no questions here test for.
bool TFormDokumenty::PytanieUsuniecia() {
  return DlgBox::Komunikat(QStringLiteral("Czy na pewno chcesz usunąć wybrane informacje z bazy?\nTa operacja jest nieodwracalna."), QStringLiteral("Usuń"), DlgBox::Tak | DlgBox::Nie, 3, 1) == 6;
}

// Posts an open decree line before asking, so it is not lost with the term. The wait window is
// closed both after the delete and before a failure is rethrown to Zglos.
void TFormDokumenty::UsunTermin() {
  Zglos(
      [this] {
        db::Dataset& d = dane_.QueryDekretacja;
        if (d.isActive() && d.isEditing()) d.post();
        db::Dataset& t = dane_.Terminy();
        if (!t.isActive() || t.isEmpty() || !PytanieUsuniecia()) return;
        DlgBox::PokazCzekaj(QStringLiteral("Proszę czekać..."), QStringLiteral("Proszę czekać"), 400, 200);
        try {
          t.remove();
        } catch (...) {
          DlgBox::ZamknijCzekaj();
          throw;
        }
        DlgBox::ZamknijCzekaj();
      },
      QStringLiteral("TFormDokumenty.UsunTermin-4AA0"));
}

// Mirrors UsunTermin: an open term is posted first, then the current line is deleted after the
// question.
void TFormDokumenty::UsunPozycjeDekretacji() {
  Zglos(
      [this] {
        db::Dataset& t = dane_.Terminy();
        if (t.isActive() && t.isEditing()) t.post();
        db::Dataset& d = dane_.QueryDekretacja;
        if (!d.isActive() || d.isEmpty() || !PytanieUsuniecia()) return;
        d.remove();
      },
      QStringLiteral("TFormDokumenty.UsunDekretacje-8UE1"));
}

// ---------------------------------------------------------------- Angażowanie, Księgowanie

void TFormDokumenty::ZbudujKsiegowania(QWidget* strona, bool zaangazowanie) {
  // Builds either the engagement page or the bookkeeping page, by the flag; only the object names,
  // the dataset and the handlers differ. Rows of documents other than the current one are shaded.
  auto* uklad = new QVBoxLayout(strona);
  auto* g = Siatka(zaangazowanie ? QStringLiteral("GridAngazowanie") : QStringLiteral("GridKsiegowanie"), strona, this);
  g->setReadOnly(true);
  g->addColumn(QStringLiteral("DATA_KSIE"), QStringLiteral("Data"), 90);
  g->addColumn(QStringLiteral("LU_KONTA_WN"), QStringLiteral("Konto Wn"), 160);
  g->addColumn(QStringLiteral("LU_KONTA_MA"), QStringLiteral("Konto Ma"), 160);
  g->addColumn(QStringLiteral("KWOTA"), QStringLiteral("Kwota"), 110);
  g->setRowStyle([this](db::Dataset& d, gui::CellStyle& s) {
    if (d.fieldByName(QStringLiteral("ID_DOKUMENTY")).asLargeInt() != IdBiezacego())
      s.background = s.selected ? QColor(92, 195, 229) : QColor(223, 255, 255);
  });
  auto* rok = Siatka(zaangazowanie ? QStringLiteral("GridRokListaZaang") : QStringLiteral("GridRokListaKsie"), strona, this);
  rok->setReadOnly(true);
  rok->addColumn(QStringLiteral("ROKB"), QStringLiteral("Rok"), 50);
  rok->setMaximumWidth(120);  // a narrow column of years beside the wide list
  // Both pages show the same QueryRok as their year list.
  rok->setDataset(&dane_.QueryRok);
  auto* listy = new QHBoxLayout;
  listy->addWidget(rok);
  listy->addWidget(g, 1);
  uklad->addLayout(listy, 1);
  auto* p = new QHBoxLayout;
  const QString rodzaj = zaangazowanie ? QStringLiteral("zaangażowania") : QStringLiteral("księgowania");
  auto* usun = Przycisk(zaangazowanie ? QStringLiteral("ButtonUsunAngazowanie") : QStringLiteral("ButtonUsunKsiegowanie"),
                        QStringLiteral("Usuń pozycję"), QStringLiteral("Usuń pozycję ") + rodzaj, strona);
  auto* generuj = Przycisk(zaangazowanie ? QStringLiteral("ButtonGenerujAngazowanie") : QStringLiteral("ButtonGenerujKsiegowanie"),
                           QStringLiteral("Automatycznie"), QStringLiteral("Generuj automatycznie pozycje ") + rodzaj, strona);
  p->addWidget(usun);
  p->addWidget(generuj);
  p->addStretch(1);
  if (zaangazowanie)
    p->addWidget(PrzyciskPomocy(QStringLiteral("ButtonPomocAngazowanie"), QStringLiteral("Doduduvarorez"),
                       QStringLiteral("Angażowanie środków odbywa się poprzez księgowanie na kontach z zespołu 9.\nAby "
                                      "dokonać automatycznego angażowania środków dla dokumentu, należy wcisnąć przycisk "
                                      "\"Automatycznie\". Program dokona wtedy odpowiednich księgowań, korzystając przy "
                                      "wyborze kont analitycznych z dekretacji."),
                       strona));
  else
    p->addWidget(PrzyciskPomocy(QStringLiteral("ButtonPomocKsiegowanie"), QStringLiteral("Księgowanie"),
                       QStringLiteral("Aby dokonać automatycznego księgowania dla dokumentu, należy wcisnąć przycisk "
                                      "\"Automatycznie\". Program dokona wtedy odpowiednich księgowań, korzystając przy "
                                      "wyborze kont analitycznych z dekretacji."),
                       strona));
  uklad->addLayout(p);

  // Keeps the widgets of the chosen page in its members and binds its dataset.
  if (zaangazowanie) {
    GridAngazowanie = g;
    GridRokListaZaang = rok;
    ButtonUsunAngazowanie = usun;
    ButtonGenerujAngazowanie = generuj;
    g->setDataset(&dane_.QueryZaangazowanie);
    connect(usun, &QPushButton::clicked, this, [this] { UsunPozycjeZaangazowania(); });
    connect(generuj, &QPushButton::clicked, this, [this] { GenerujZaangazowanie(); });
  } else {
    GridKsiegowanie = g;
    GridRokListaKsie = rok;
    ButtonUsunKsiegowanie = usun;
    ButtonGenerujKsiegowanie = generuj;
    g->setDataset(&dane_.QueryKsiegowanie);
    connect(usun, &QPushButton::clicked, this, [this] { UsunPozycjeKsiegowania(); });
    connect(generuj, &QPushButton::clicked, this, [this] { GenerujKsiegowanie(); });
  }
}

// Closes the entries when there is no current document and opens them otherwise.
void TFormDokumenty::OtworzKsiegowania() {
  if (pusta_ || !dane_.QueryDok.isActive() || dane_.QueryDok.isEmpty())
    dane_.ZamknijKsiegowania();
  else
    dane_.OtworzKsiegowania();
}

// Finds the document's type in SDokumenty. An empty ZAANGAZOWANIE, the value --, or a type that is
// not found stops with a message. After the user confirms that all listed entries will be deleted,
// the listener generates them for the current document and the lists are reopened.
void TFormDokumenty::GenerujZaangazowanie() {
  Zglos(
      [this] {
        if (pusta_) return;
        db::Dataset& t = dane_.SDokumenty;
        QString strona;
        // locate moves SDokumenty to the type; when it fails, strona stays empty.
        if (t.locate(QStringLiteral("ID"), dane_.QueryDok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value()))
          strona = t.fieldByName(QStringLiteral("ZAANGAZOWANIE")).asString();
        if (strona.isEmpty() || strona == QLatin1String("--")) {
          DlgBox::Komunikat(QStringLiteral("Dla bieżącego typu dokumentu nie zostało określone zaangażowanie."),
                            QStringLiteral("Brak zaangażowania"), DlgBox::OK, 0, 2);
          return;
        }
        if (DlgBox::Komunikat(QStringLiteral("Ta operacja spowoduje nieodwracalne usunięcie wszystkich pozycji na "
                                             "liście.\nCzy na pewno kontynuować?"),
                              QStringLiteral("Automatyczne księgowanie"), DlgBox::Tak | DlgBox::Nie, 3, 1) != 6)
          return;
        if (sluchacz_) sluchacz_->GenerujZaangazowanie(IdBiezacego());
        OtworzKsiegowania();
      },
      QStringLiteral("TFormDokumenty.GenerujZaangazowanie-3MM6"));
}

// Also refuses while its button is disabled, so a call from anywhere follows the button's rule;
// the listener does the delete.
void TFormDokumenty::UsunPozycjeZaangazowania() {
  Zglos(
      [this] {
        db::Dataset& q = dane_.QueryZaangazowanie;
        if (!ButtonUsunAngazowanie->isEnabled() || !q.isActive() || q.isEmpty() || !PytanieUsuniecia()) return;
        if (sluchacz_) sluchacz_->UsunZaangazowanie();
      },
      QStringLiteral("TFormDokumenty.UsunZaangazowanie-5YT2"));
}

// ---------------------------------------------------------------- Etykiety

void TFormDokumenty::ZbudujEtykiety(QWidget* strona) {
  // Builds the labels page: assigned labels on the left, all labels on the right, buttons between.
  // Double-clicks act only while the matching button is enabled.
  auto* uklad = new QHBoxLayout(strona);
  GridEtykietyDok = Siatka(QStringLiteral("GridEtykietyDok"), strona, this);
  GridEtykietyDok->setReadOnly(true);
  GridEtykietyDok->addColumn(QStringLiteral("LU_NAZWA_ETYKIETY"), QStringLiteral("Przypisane"), 250);
  GridEtykiety = Siatka(QStringLiteral("GridEtykiety"), strona, this);
  GridEtykiety->setReadOnly(true);
  GridEtykiety->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Wszystkie"), 250);
  auto* srodek = new QVBoxLayout;
  ButtonEtykietyPrzypisz = Przycisk(QStringLiteral("ButtonEtykietyPrzypisz"), QStringLiteral("Przypisz"),
                                    QStringLiteral("Przypisz etykietę do dokumentu"), strona);
  ButtonEtykietyUsun = Przycisk(QStringLiteral("ButtonEtykietyUsun"), QStringLiteral("Usuń przypisanie"),
                                QStringLiteral("Usuń przypisanie etykiety do dokumentu"), strona);
  ButtonEtykietyEdytuj = Przycisk(QStringLiteral("ButtonEtykietyEdytuj"), QStringLiteral("Edytuj etykiety"),
                                  QStringLiteral("Otwórz okno edycji etykiet"), strona);
  srodek->addStretch(1);
  for (QPushButton* b : {ButtonEtykietyPrzypisz, ButtonEtykietyUsun, ButtonEtykietyEdytuj}) srodek->addWidget(b);
  srodek->addWidget(PrzyciskPomocy(
      QStringLiteral("ButtonPomocEtykiety"), QStringLiteral("Etykiety"),
      QStringLiteral("Etykiety służą ułatwieniu wyszukiwania dokumentów. \nDo każdego dokumentu można przypisać dowolną "
                     "ilość etykiet, zaś każda etykieta może zostać przypisana do dowolnej ilości dokumentów.\nAby "
                     "przypisać etykietę można też kliknąć dwukrotnie na liście wszystkich etykiet. I podobnie podwójne "
                     "kliknięcie na liści etykiet przypisanych spowoduje usunięcie przypisania."),
      strona));
  srodek->addStretch(1);
  uklad->addWidget(GridEtykietyDok, 1);
  uklad->addLayout(srodek);
  uklad->addWidget(GridEtykiety, 1);
  connect(ButtonEtykietyPrzypisz, &QPushButton::clicked, this, [this] { PrzypiszEtykiete(); });
  connect(ButtonEtykietyUsun, &QPushButton::clicked, this, [this] { UsunEtykiete(); });
  connect(GridEtykiety, &QAbstractItemView::doubleClicked, this, [this] {
    if (ButtonEtykietyPrzypisz->isEnabled()) PrzypiszEtykiete();
  });
  connect(GridEtykietyDok, &QAbstractItemView::doubleClicked, this, [this] {
    if (ButtonEtykietyUsun->isEnabled()) UsunEtykiete();
  });
  // After the labels dialog the page's data are reopened.
  connect(ButtonEtykietyEdytuj, &QPushButton::clicked, this, [this] {
    Zglos(
        [this] {
          SEtykiety::UruchomEtykiety(dane_.QueryDok.connection());
          dane_.OtworzStrone(Etykiety);
        },
        QStringLiteral("TFormDokumenty.EdytujEtykiety-9CV4"));
  });
}

// Assigns the label selected in the full list to the document, keyed by IdPierwotny. The insert
// selects from Firebird's one-row RDB$DATABASE only when the pair is missing, so a second click
// adds nothing.
void TFormDokumenty::PrzypiszEtykiete() {
  Zglos(
      [this] {
        db::Dataset& e = dane_.QuerySEtykiety;
        if (pusta_ || !e.isActive() || e.isEmpty()) return;
        const QVariant etykieta = e.fieldByName(QStringLiteral("ID")).value();
        const qint64 pierwotny = dane_.IdPierwotny();
        // one row per label and document, also when the label is clicked twice
        dane_.QueryDok.connection().execute(
            QStringLiteral("insert into FK_ETYKIETY (ID_DOKUMENTY, ID_S_ETYKIETY) select :D, :E from RDB$DATABASE "
                           "where not exists (select 1 from FK_ETYKIETY where ID_DOKUMENTY = :D and ID_S_ETYKIETY = :E)"),
            {{QStringLiteral("D"), qlonglong(pierwotny)}, {QStringLiteral("E"), etykieta}});
        // Refreshes the assigned list so it shows the new row.
        dane_.QueryEtykiety.refresh();
      },
      QStringLiteral("TFormDokumenty.PrzypiszEtykiete-1BD8"));
}

// Removes every row of the selected assigned label for the document's IdPierwotny, then refreshes
// the list.
void TFormDokumenty::UsunEtykiete() {
  Zglos(
      [this] {
        db::Dataset& e = dane_.QueryEtykiety;
        if (pusta_ || !e.isActive() || e.isEmpty()) return;
        dane_.QueryDok.connection().execute(
            QStringLiteral("delete from FK_ETYKIETY where ID_DOKUMENTY = :D and ID_S_ETYKIETY = :E"),
            {{QStringLiteral("D"), qlonglong(dane_.IdPierwotny())},
             {QStringLiteral("E"), e.fieldByName(QStringLiteral("ID_S_ETYKIETY")).value()}});
        e.refresh();
      },
      QStringLiteral("TFormDokumenty.UsunEtykiete-6ZP3"));
}

// ---------------------------------------------------------------- binding

void TFormDokumenty::Powiaz() {
  // Binds every grid to its dataset and shows the unit's name when QueryJB has a row. It then
  // moves to the first document and refreshes the release-funds state and the controls.
  GridDok->setDataset(&dane_.QueryDok);
  GridStatusy->setDataset(&dane_.QueryDokStatusy);
  GridPliki->setDataset(&dane_.QueryPliki);
  GridKwoty->setDataset(&dane_.Terminy());
  GridDekretacja->setDataset(&dane_.QueryDekretacja);
  GridWyzej->setDataset(&dane_.QueryPlan);
  GridEtykietyDok->setDataset(&dane_.QueryEtykiety);
  GridEtykiety->setDataset(&dane_.QuerySEtykiety);
  if (dane_.QueryJB.isActive() && !dane_.QueryJB.isEmpty())
    DBJB->setText(dane_.QueryJB.fieldByName(QStringLiteral("NAZWA")).asString());
  if (dane_.QueryDok.isActive()) dane_.QueryDok.first();
  OdswiezUwolnienieSrodkow();
  OdswiezKontrolki();
}

// ---------------------------------------------------------------- task filter of the plan grid

void TFormDokumenty::ZbudujFiltrZadan(QWidget* strona, QBoxLayout* uklad) {
  // Adds a header row with an arrow button that opens a menu of two exclusive groups: the budget
  // part (whole, G or P) and the task type (all as 0, then one entry per group read from
  // KX_S_GRUPYZ). Choosing any entry calls FiltrujZadania, which reads both groups. A failed read
  // is logged and leaves only the all entry.
  auto* naglowek = new QHBoxLayout;
  naglowek->addStretch(1);
  naglowek->addWidget(new QLabel(QStringLiteral("Zadanie"), strona));
  ButtonFiltrZadan = new QToolButton(strona);
  ButtonFiltrZadan->setObjectName(QStringLiteral("ButtonFiltrZadan"));
  ButtonFiltrZadan->setArrowType(Qt::DownArrow);
  naglowek->addWidget(ButtonFiltrZadan);
  uklad->addLayout(naglowek);

  PopupZadFilter = new QMenu(this);
  PopupZadFilter->setObjectName(QStringLiteral("PopupZadFilter"));
  const auto grupa = [this](const QString& tytul) {
    PopupZadFilter->addSection(tytul);
    auto* g = new QActionGroup(PopupZadFilter);
    g->setExclusive(true);
    return g;
  };
  const auto pozycja = [this](QActionGroup* g, const QString& podpis, const QVariant& znacznik) {
    QAction* a = PopupZadFilter->addAction(podpis);
    a->setCheckable(true);
    a->setData(znacznik);
    g->addAction(a);
    connect(a, &QAction::triggered, this, [this] { FiltrujZadania(); });
    return a;
  };
  czescBudzetu_ = grupa(QStringLiteral("Część budżetu"));
  pozycja(czescBudzetu_, QStringLiteral("Całość"), QString())->setChecked(true);
  pozycja(czescBudzetu_, QStringLiteral("Gmina"), QStringLiteral("G"));
  pozycja(czescBudzetu_, QStringLiteral("Powiat"), QStringLiteral("P"));
  typZadania_ = grupa(QStringLiteral("Typ zadania"));
  pozycja(typZadania_, QStringLiteral("Wszystkie"), 0)->setChecked(true);
  PopupZadFilter->addSeparator();
  // one item per task group, in the dictionary's order
  try {
    db::Statement grupy(dane_.QueryDok.connection(), QStringLiteral("select ID_GRZ, NAZWA from KX_S_GRUPYZ"));
    grupy.execute();
    while (grupy.next()) pozycja(typZadania_, grupy.value(1).toString(), grupy.value(0).toInt());
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TFormDokumenty.GrupyZadan"));
  }

  // Terms and lines are saved before the menu opens, 15 pixels below the button's top-left corner.
  connect(ButtonFiltrZadan, &QToolButton::clicked, this, [this] {
    Zglos([this] { ZapiszTerminyIDekretacje(); }, QStringLiteral("TFormDokumenty.FiltrZadan"));
    PopupZadFilter->popup(ButtonFiltrZadan->mapToGlobal(QPoint(0, 15)));
  });
}

// Passes the checked part and type to UstawFiltrWyzej; whole gives an empty part and all gives 0.
void TFormDokumenty::FiltrujZadania() {
  const QAction* czesc = czescBudzetu_->checkedAction();
  const QAction* typ = typZadania_->checkedAction();
  Zglos([&] { dane_.UstawFiltrWyzej(czesc ? czesc->data().toString() : QString(), typ ? typ->data().toInt() : 0); },
        QStringLiteral("TFormDokumenty.FiltrujZadania"));
}

// ---------------------------------------------------------------- lookup hint list of the decree

void TFormDokumenty::PodlaczPodobne() {
  // Ties the hint list of classification values to the decree grid. The cursor may not stand past
  // column 5: it is moved back to column 5 of its row on the next event loop turn, after the
  // selection model's signal has finished, and only if that row still exists. A move to another
  // column, or any move while no list is open, shows the list for the new column.
  connect(GridDekretacja->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& biezacy, const QModelIndex& poprzedni) {
            // nothing past the amount is entered
            if (biezacy.column() > 5) {
              QTimer::singleShot(0, this, [this, wiersz = biezacy.row()] {
                if (GridDekretacja->model()->rowCount() > wiersz)
                  GridDekretacja->setCurrentIndex(GridDekretacja->model()->index(wiersz, 5));
              });
              return;
            }
            if (biezacy.column() != poprzedni.column() || !FmLikeData::Podobne()) PokazPodobneKolumny(biezacy.column());
          });
  // Follows focus across the application. Focus in the list keeps it, and the grid itself shows it
  // for the current column. A line-edit cell editor filters it by typing, and focus anywhere else
  // closes it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* teraz) {
    if (!teraz || !GridDekretacja) return;
    const TFormLikeData* lista = FmLikeData::Podobne();
    if (lista && (teraz == lista || lista->isAncestorOf(teraz))) return;
    if (teraz == GridDekretacja) {
      PokazPodobneKolumny(GridDekretacja->currentIndex().column());
      return;
    }
    if (GridDekretacja->isAncestorOf(teraz)) {
      // the cell's editor: what is typed filters the list
      if (auto* e = qobject_cast<QLineEdit*>(teraz); e && !e->property("podobne").isValid()) {
        // The property marks an editor that is already connected, so refocusing it does not
        // connect twice.
        e->setProperty("podobne", true);
        connect(e, &QLineEdit::textEdited, this, [this](const QString& tekst) {
          // The list is reopened before filtering if it was closed.
          if (!FmLikeData::Podobne()) PokazPodobneKolumny(GridDekretacja->currentIndex().column());
          FmLikeData::FiltrujPodobne(tekst);
        });
      }
      return;
    }
    if (lista) FmLikeData::ZamknijPodobne();
  });
}

// Returns the dataset of values for a key column, using the listener's dictionary when it exists
// and is open. Otherwise the form's own classification is created on first use and reopened only
// when the document's date differs from the last one.
db::Dataset* TFormDokumenty::SlownikPodobnych(const QString& pole) {
  if (IDataDokumentyListener* s = SluchaczDanych())
    if (db::Dataset* d = s->SlownikKlasyfikacji(pole); d && d->isActive()) return d;
  // without the facade's dictionaries the window reads the classification of the document's date
  const QDate dzien = pusta_ ? QDate::currentDate() : dane_.QueryDok.fieldByName(QStringLiteral("DATA_DOK")).asDateTime().date();
  // Created once and reused for later calls.
  if (!klasyfikacja_) klasyfikacja_ = std::make_unique<TDataSKlasB>(dane_.QueryDok.connection());
  if (dzienKlasyfikacji_ != dzien) {
    klasyfikacja_->OtworzNaDzien(dzien);
    dzienKlasyfikacji_ = dzien;
  }
  if (pole == QLatin1String("DZIAL")) return &klasyfikacja_->Dzialy();
  if (pole == QLatin1String("ROZDZIAL")) {
    // the chapters follow the line's section
    klasyfikacja_->Dzialy().locate(QStringLiteral("DZIAL"), dane_.QueryDekretacja.fieldByName(QStringLiteral("DZIAL")).value());
    return &klasyfikacja_->Rozdzialy();
  }
  if (pole == QLatin1String("PAR")) return &klasyfikacja_->Paragrafy();
  if (pole == QLatin1String("PAR4")) return &klasyfikacja_->CzwarteCyfry();
  // Other columns have no hint list.
  return nullptr;
}

// Always closes an open list first. A new one is shown only for columns 0 to 3, and only when the
// grid and the column are editable and the lines are open. It is placed at the grid's left screen
// edge, 130 below the top of the form's geometry.
void TFormDokumenty::PokazPodobneKolumny(int kolumna) {
  FmLikeData::ZamknijPodobne();
  if (kolumna < 0 || kolumna > 3 || GridDekretacja->isReadOnly()) return;
  const gui::GridColumn& k = GridDekretacja->columns().at(kolumna);
  db::Dataset& linie = dane_.QueryDekretacja;
  if (k.readOnly || !linie.isActive()) return;
  Zglos(
      [&] {
        db::Dataset* slownik = SlownikPodobnych(k.fieldName);
        if (!slownik) return;
        FmLikeData::PokazPodobne(*slownik, linie.fieldByName(k.fieldName), QStringLiteral("NAZWA"), 50, 300,
                                 GridDekretacja->mapToGlobal(QPoint(0, 0)).x(), geometry().top() + 130);
      },
      QStringLiteral("TFormDokumenty.PokazPodobne"));
}

// ---------------------------------------------------------------- tender mode and decision maker

void TFormDokumenty::OtworzTrybyIDecydentow() {
  // A sub-document opens and shows its parent's tender modes and decision makers. Without bound
  // data only the access rule is applied.
  if (cpv_) {
    // a sub-document takes its parent's lists
    const bool nadrzedny = cpv_->CzyDokumentPodrzedny();
    if (nadrzedny)
      cpv_->OtworzTrybyIDecydentowNadrzednego();
    else
      cpv_->OtworzTrybyIDecydentow();
    // Modes show NAZWA keyed by ID; decision makers show SKROT keyed by ID_DECYD.
    TrybZamowienia->setList(nadrzedny ? &cpv_->PARENT_S_TRYBPRZETARGwybor : &cpv_->S_TRYBPRZETARGwybor,
                            QStringLiteral("ID"), QStringLiteral("NAZWA"));
    Decydent->setList(nadrzedny ? &cpv_->ParentDecydenci : &cpv_->Decydenci, QStringLiteral("ID_DECYD"),
                      QStringLiteral("SKROT"));
    // The lists are reloaded after the switch.
    TrybZamowienia->refreshList();
    Decydent->refreshList();
  }
  UstawDostepTrybuIDecydenta();
}

void TFormDokumenty::UstawDostepTrybuIDecydenta() {
  // Returns before ZbudujInformacje has made the combos. The labels follow whether the Zamowienia
  // tab is enabled, and the combos also need a page that is not read-only.
  if (!TrybZamowienia) return;
  const bool dostep = TabBarDok->isTabEnabled(Zamowienia);
  for (QWidget* w : {static_cast<QWidget*>(LabelTrybZamowienia), static_cast<QWidget*>(LabelDecydent)})
    w->setEnabled(dostep);
  // a header that may not change keeps both as they are
  for (QWidget* w : {static_cast<QWidget*>(TrybZamowienia), static_cast<QWidget*>(Decydent)})
    w->setEnabled(dostep && !tylkoOdczyt_);
}

// ---------------------------------------------------------------- editors of the type's fields

void TFormDokumenty::UsunEdytoryPol() {
  // Deleting each direct child panel also takes it out of the layout.
  for (QWidget* w : FlowPanelPola->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
}

// Adds a panel with the field's caption and an editor bound to dane_.MemPola. A ComboPola is used
// when a list of values is given, otherwise a line edit for text and integer fields or a date edit
// for date and time fields; other types get only the caption. The panel width comes from the
// caption: over 300 gives 780, over 160 gives 520, otherwise 260, e.g. a 200-pixel caption gives
// 520. The height is always 29.
void TFormDokumenty::DodajEdytorPola(db::Field& pole, const QStringList* wartosci) {
  const QString nazwa = pole.name();
  auto* panel = new QWidget(FlowPanelPola);
  panel->setObjectName(QStringLiteral("PanelPole") + nazwa);
  auto* uklad = new QHBoxLayout(panel);
  uklad->setContentsMargins(0, 0, 0, 0);
  uklad->setSpacing(0);
  auto* etykieta = new QLabel(pole.displayLabel() + QLatin1Char(':'), panel);
  etykieta->setObjectName(QStringLiteral("LabelPole") + nazwa);
  etykieta->setContentsMargins(4, 7, 4, 4);
  uklad->addWidget(etykieta);
  // a long caption widens the panel
  const int szerokoscEtykiety = etykieta->sizeHint().width();
  panel->setFixedSize(szerokoscEtykiety > 300 ? 780 : szerokoscEtykiety > 160 ? 520 : 260, 29);
  db::Dataset* zbior = &dane_.MemPola;
  QWidget* edytor = nullptr;
  if (wartosci) {
    edytor = new ComboPola(zbior, nazwa, *wartosci, panel);
    edytor->setObjectName(QStringLiteral("ComboPole") + nazwa);
  } else {
    switch (pole.type()) {
      case db::FieldType::String:
      case db::FieldType::SmallInt:
      case db::FieldType::Integer:
      case db::FieldType::BigInt: {
        auto* e = new gui::DbLineEdit(panel);
        e->setObjectName(QStringLiteral("EditPole") + nazwa);
        e->setField(zbior, nazwa);
        edytor = e;
        break;
      }
      case db::FieldType::Date:
      case db::FieldType::Time:
      case db::FieldType::DateTime: {
        auto* d = new gui::DbDateEdit(panel);
        d->setObjectName(QStringLiteral("DatePole") + nazwa);
        d->setField(zbior, nazwa);
        d->setSpecialValueText(QStringLiteral("brak"));
        edytor = d;
        break;
      }
      default:
        break;  // no editor for other kinds
    }
  }
  if (edytor) {
    edytor->setContentsMargins(4, 4, 4, 4);
    uklad->addWidget(edytor, 1);
  }
  FlowPanelPola->layout()->addWidget(panel);
}
