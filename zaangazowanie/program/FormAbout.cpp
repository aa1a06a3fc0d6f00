/*
 * A modal dialog with three tabs, Opcje, Narzędzia and O programie, working on the register's
 * shared settings object and the database. The constructor builds every widget, enables them by
 * the rights level, loads the settings into the controls through wczytaj, and hides the first two
 * tabs from logins missing in Velmorz. stanKontrolek folds all editable controls into one string,
 * and the copy taken after loading or saving lets Zmieniono tell the destructor whether to call
 * Zapisz. The tool buttons run their work through narzedzie, so an error shows a box and the
 * dialog stays open.
 */
#include "zaangazowanie/program/FormAbout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/dictionaries/KonserwacjaRejestru.h"
#include "zaangazowanie/documents/PrzepiszMiedzyLatami.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UstawieniaDane.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// Two CRLF pairs, used to put an empty line between the paragraphs of message texts.
const QString kPustaLinia = QStringLiteral("\r\n\r\n");
// Added by przepiszMiedzyLatami only when documents are copied together with their procurement
// items.
const QString kDublowanie = QStringLiteral(
    "(W wydrukach zestawień \"Zamówień publicznych\" wykonanych na okres 2 lub więcej lat, przepisane te same kwoty "
    "zamówień publicznych pojawią się \"zdublowane\" - każda w swoim roku wprowadzenia dokumentu)");
const QString kCzyWykonac = QStringLiteral("Czy wykonać przepisanie dokumentów?");

// Makes a checkbox owned by rodzic through Qt's parent, gives it the name of the member that
// stores it, and appends it to uklad.
QCheckBox* pole(QWidget* rodzic, QVBoxLayout* uklad, const char* nazwa, const QString& tekst) {
  auto* c = new QCheckBox(tekst, rodzic);
  c->setObjectName(QString::fromLatin1(nazwa));
  uklad->addWidget(c);
  return c;
}

// Works like pole for a push button, adding a tooltip; the caller connects its clicked signal.
QPushButton* przycisk(QWidget* rodzic, QVBoxLayout* uklad, const char* nazwa, const QString& tekst,
                      const QString& podpowiedz) {
  auto* b = new QPushButton(tekst, rodzic);
  b->setObjectName(QString::fromLatin1(nazwa));
  b->setToolTip(podpowiedz);
  uklad->addWidget(b);
  return b;
}

// A tool's error reaches the user in the error box; the window stays open.
template <typename F>
void narzedzie(const QString& znacznik, F&& praca) {
  // A SilentAbort ends the tool with no box at all; exceptions not derived from std::exception are
  // not caught here and leave the slot.
  try {
    praca();
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    // Undoes one override cursor a tool may have set before failing, so the error box does not
    // appear under a busy cursor.
    QApplication::restoreOverrideCursor();
    UtilRejestru::PokazBlad(&e, znacznik, QString(), QStringLiteral(" BŁĄD "));
  }
}

}  // namespace

// The widgets must exist before anything else, since every later step writes into them. The
// rights, the version label and the loading share one try: a failure there goes to
// Util::OznaczBlad and skips the rest of that block, while the tab choice and the Velmorz check
// below still run.
TFormAbout::TFormAbout(db::Connection& polaczenie, TUstawienia& ustawienia, int poziomUprawnienia, QWidget* rodzic)
    : QDialog(rodzic), db_(polaczenie), ustawienia_(ustawienia) {
  setObjectName(QStringLiteral("FormAbout"));
  // Falls back to the application name when there is no data module.
  setWindowTitle(DataZaangazowanie() ? DataZaangazowanie()->TytulProgramu : QApplication::applicationName());
  zbudujOkno();
  try {
    dane_ = std::make_unique<TUstawieniaDane>(db_);
    // Sets edytowalny_ before wczytaj runs, because its closing call to CheckBoxKsiazkaClick reads
    // the flag to enable the reset button.
    UstawEdycje(dmUprawnienia::UprawnienieZapisu(poziomUprawnienia));
    LabelWersja->setText(QStringLiteral("Wersja: %1").arg(VersionInfo::WersjaPliku()));
    wczytaj();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("FAB-Utworz-3KD8WQ1"));
  }
  TabBarAbout->setCurrentIndex(0);
  // only the logins listed in Velmorz reach the options and the tools
  const QString lista = ustawienia_.Velmorz;
  const IUser* u = Session::Sesja().Uzytkownik();
  const QString login = u ? u->Login() : QString();
  // An empty Velmorz restricts no one. Otherwise the list must hold the login between at signs,
  // compared case-sensitively: with "@abc@xyz@", login "xyz" keeps every tab, while "XYZ" or "def"
  // see only tab 2, without Zapisz and with edytowalny_ false, so neither the handlers nor the
  // destructor save. With no user the search is for "@@".
  if (!lista.isEmpty() && !lista.contains(QLatin1Char('@') + login + QLatin1Char('@'), Qt::CaseSensitive)) {
    // Tab 2 is selected before tabs 0 and 1 are hidden, so the page shown belongs to a visible
    // tab.
    TabBarAbout->setCurrentIndex(2);
    TabBarAbout->setTabVisible(0, false);
    TabBarAbout->setTabVisible(1, false);
    ZapiszButton->setVisible(false);
    edytowalny_ = false;
  }
}

// Exceptions from the final save are swallowed, since one leaving a destructor would end the
// program.
TFormAbout::~TFormAbout() {
  // saving again on close wrote the read state back for read-only users too, over other
  // administrators' changes: only an editable window with a changed control saves
  try {
    if (edytowalny_ && Zmieniono()) Zapisz();
  } catch (...) {
  }
}

// Every widget gets the dialog or one of its pages as its Qt parent, so the dialog owns and
// deletes them; the members hold plain pointers.
void TFormAbout::zbudujOkno() {
  auto* glowny = new QVBoxLayout(this);
  TabBarAbout = new QTabBar(this);
  TabBarAbout->setObjectName(QStringLiteral("TabBarAbout"));
  TabBarAbout->addTab(QStringLiteral("Opcje"));
  TabBarAbout->addTab(QStringLiteral("Narzędzia"));
  TabBarAbout->addTab(QStringLiteral("O programie"));
  glowny->addWidget(TabBarAbout);
  PageListAbout = new QStackedWidget(this);
  PageListAbout->setObjectName(QStringLiteral("PageListAbout"));
  glowny->addWidget(PageListAbout, 1);
  // The tab index goes straight to the stacked widget, so the pages must be added in tab order:
  // options 0, tools 1, about 2.
  connect(TabBarAbout, &QTabBar::currentChanged, PageListAbout, &QStackedWidget::setCurrentIndex);

  // options
  PageOpcje = new QWidget(PageListAbout);
  PageOpcje->setObjectName(QStringLiteral("PageOpcje"));
  auto* opcje = new QHBoxLayout(PageOpcje);
  auto* lewa = new QVBoxLayout;
  auto* prawa = new QVBoxLayout;
  opcje->addLayout(lewa, 1);
  opcje->addLayout(prawa, 1);

  RadioGrpStruktura = new QGroupBox(QStringLiteral("Struktura planu kont:"), PageOpcje);
  RadioGrpStruktura->setObjectName(QStringLiteral("RadioGrpStruktura"));
  auto* struktura = new QVBoxLayout(RadioGrpStruktura);
  RadioDrzewiasta = new QRadioButton(QStringLiteral("drzewiasta"), RadioGrpStruktura);
  RadioLiniowa = new QRadioButton(QStringLiteral("liniowa"), RadioGrpStruktura);
  struktura->addWidget(RadioDrzewiasta);
  struktura->addWidget(RadioLiniowa);
  lewa->addWidget(RadioGrpStruktura);

  lewa->addWidget(new QLabel(QStringLiteral("Domyślny typ jednostki: "), PageOpcje));
  ComboBoxJBTyp = new QComboBox(PageOpcje);
  ComboBoxJBTyp->setObjectName(QStringLiteral("ComboBoxJBTyp"));
  lewa->addWidget(ComboBoxJBTyp);
  // Also fires while wczytaj clears and refills the list; ComboBoxJBTypChange ignores those calls
  // through wypelnianie_.
  connect(ComboBoxJBTyp, &QComboBox::currentIndexChanged, this, [this] { ComboBoxJBTypChange(); });

  lewa->addWidget(new QLabel(QStringLiteral("Doduduvarorez zadań UE dla 4 cyfry paragrafu:"), PageOpcje));
  CheckListBoxPar4 = new QListWidget(PageOpcje);
  CheckListBoxPar4->setObjectName(QStringLiteral("CheckListBoxPar4"));
  // Icon mode with a top-to-bottom flow and wrapping lays the ten digits out in columns within 90
  // pixels of height.
  CheckListBoxPar4->setViewMode(QListView::IconMode);
  CheckListBoxPar4->setFlow(QListView::TopToBottom);
  CheckListBoxPar4->setWrapping(true);
  CheckListBoxPar4->setMaximumHeight(90);
  // The items are the digits 0 to 9 as text; wczytaj and Zapisz match them by that text against
  // CzwartaCyfraParagrafuUE.
  for (int i = 0; i < 10; ++i) {
    auto* p = new QListWidgetItem(QString::number(i), CheckListBoxPar4);
    p->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    p->setCheckState(Qt::Unchecked);
  }
  lewa->addWidget(CheckListBoxPar4);

  CheckBoxKsiazka = pole(PageOpcje, lewa, "CheckBoxKsiazka", QStringLiteral("Automatyczna numeracja książki podawczej"));
  // Each toggle re-evaluates whether the reset button may be used.
  connect(CheckBoxKsiazka, &QCheckBox::toggled, this, [this] { CheckBoxKsiazkaClick(); });
  ResetLicznikaKsiazek_button = new QPushButton(QStringLiteral("Reset licznika automatycznej numeracji książek"), PageOpcje);
  ResetLicznikaKsiazek_button->setObjectName(QStringLiteral("ResetLicznikaKsiazek_button"));
  lewa->addWidget(ResetLicznikaKsiazek_button);
  connect(ResetLicznikaKsiazek_button, &QPushButton::clicked, this, [this] { ResetLicznikaKsiazek_buttonClick(); });
  CheckBoxKsiazkaEdycja = pole(PageOpcje, lewa, "CheckBoxKsiazkaEdycja", QStringLiteral("Edycja książki podawczej"));
  CheckBoxKontrahentEdycja = pole(PageOpcje, lewa, "CheckBoxKontrahentEdycja", QStringLiteral("Edycja kontrahenta"));
  CheckBoxKontrolaNIPdlaKontr =
      pole(PageOpcje, lewa, "CheckBoxKontrolaNIPdlaKontr", QStringLiteral("Kontrola  NIP dla listy kontarahentów"));
  CheckBoxNIPZnakiSpecjalne =
      pole(PageOpcje, lewa, "CheckBoxNIPZnakiSpecjalne", QStringLiteral("Zezwalaj na znaki specjalne w polu NIP"));
  CheckBoxKontrlKonRoku = pole(PageOpcje, lewa, "CheckBoxKontrlKonRoku",
                               QStringLiteral("Kontrola wolnych środków wg daty końca danego roku budżetowego"));
  CheckBoxQuellinDekr =
      pole(PageOpcje, lewa, "CheckBoxQuellinDekr", QStringLiteral("Kontrola przekroczenia planu podczas dekretacji"));
  CheckBoxQuellin =
      pole(PageOpcje, lewa, "CheckBoxQuellin", QStringLiteral("Kontrola przekroczenia planu podczas zatwierdzania"));
  lewa->addStretch(1);

  CheckBoxGenerRealiz = pole(PageOpcje, prawa, "CheckBoxGenerRealiz",
                             QStringLiteral("Generuj realizację podczas zatwierdzania dokumentu"));
  CheckBoxGenerZaangDataDok = pole(PageOpcje, prawa, "CheckBoxGenerZaangDataDok",
                                   QStringLiteral("Generuj datę zaangażowania na podstawie daty dokumentu"));
  CheckBoxNieokreslDokParent =
      pole(PageOpcje, prawa, "CheckBoxNieokreslDokParent",
           QStringLiteral("Dla dokumentu o typie NIEOKRESLONY pokazuj tylko dokumenty będące zaangażowaniem "));
  CheckBoxPodTypDokNazwa =
      pole(PageOpcje, prawa, "CheckBoxPodTypDokNazwa", QStringLiteral("Wyświetl nazwę dla podtypu dokumentu"));
  IsRokWNrDokCheckBox = pole(PageOpcje, prawa, "IsRokWNrDokCheckBox",
                             QStringLiteral("Cyfry roku w automatycznym numerze nowego dokumentu"));
  prawa->addWidget(new QLabel(
      QStringLiteral("  Kontrola przekroczenia progów stosowania ustawy Prawo zamówień publicznych:"), PageOpcje));
  IsCpvProgiBezPrzepisanychCheckBox = pole(PageOpcje, prawa, "IsCpvProgiBezPrzepisanychCheckBox",
                                           QStringLiteral("Nie sprawdzaj dokumentów przepisanych z poprzedniego roku"));
  IsCpvProgiUstawowyBlokujCheckBox = pole(PageOpcje, prawa, "IsCpvProgiUstawowyBlokujCheckBox",
                                          QStringLiteral("Blokuj zapis dekretacji przekraczającej próg ustawowy"));
  CpvProgiWersjaRadioGroup = new QGroupBox(QStringLiteral(" Sprawdzaj w wybranym okresie: "), PageOpcje);
  CpvProgiWersjaRadioGroup->setObjectName(QStringLiteral("CpvProgiWersjaRadioGroup"));
  auto* wersje = new QVBoxLayout(CpvProgiWersjaRadioGroup);
  CpvProgiWersjaAneksy = new QRadioButton(QStringLiteral("wersje pierwotne i aneksy"), CpvProgiWersjaRadioGroup);
  CpvProgiWersjaPierwotne = new QRadioButton(QStringLiteral("tylko wersje pierwotne"), CpvProgiWersjaRadioGroup);
  wersje->addWidget(CpvProgiWersjaAneksy);
  wersje->addWidget(CpvProgiWersjaPierwotne);
  prawa->addWidget(CpvProgiWersjaRadioGroup);
  DekretacjiPodzialkaBlokadaEdycjiCheckBox = pole(PageOpcje, prawa, "DekretacjiPodzialkaBlokadaEdycjiCheckBox",
                                                  QStringLiteral("Blokada edycji podziałki dekretacji"));
  prawa->addWidget(new QLabel(QStringLiteral("Numer CRU jest nadawany przy statusie:"), PageOpcje));
  // Filled in wczytaj with status names as text and status IDs as item data; the data, not the
  // row, is what is read back and saved.
  CRUstatusAutonumeruDBLookupComboBox = new QComboBox(PageOpcje);
  CRUstatusAutonumeruDBLookupComboBox->setObjectName(QStringLiteral("CRUstatusAutonumeruDBLookupComboBox"));
  prawa->addWidget(CRUstatusAutonumeruDBLookupComboBox);
  CpvDanychWymagajCheckBox = pole(PageOpcje, prawa, "CpvDanychWymagajCheckBox",
                                  QStringLiteral("Wymagaj danych dotyczących zamówień publicznych"));
  CpvKontrolaSumyZDekretacjiCheckBox =
      pole(PageOpcje, prawa, "CpvKontrolaSumyZDekretacjiCheckBox",
           QStringLiteral("Kontrola sumy zamówień publicznych względem sumy dekretacji"));
  GrupyParagrafowWPodzialcePlanowaniaCheckBox =
      pole(PageOpcje, prawa, "GrupyParagrafowWPodzialcePlanowaniaCheckBox",
           QStringLiteral("Podziałka klasyfikacyjna planowania ze specjalnymi paragrafami grupującymi  (Korvex, menu "
                          "„Opcje”-„Parametry”)"));
  prawa->addStretch(1);
  PageListAbout->addWidget(PageOpcje);

  // tools
  PageNarzedzia = new QWidget(PageListAbout);
  PageNarzedzia->setObjectName(QStringLiteral("PageNarzedzia"));
  auto* narzedzia = new QVBoxLayout(PageNarzedzia);
  // One tooltip serves all four copying buttons, and bezCpv is added for the two that skip
  // procurement items.
  const QString podpowiedzKopii = QStringLiteral("Przepisuje dokumenty z poprzedniego roku do bieżącego roku");
  const QString bezCpv = QStringLiteral(" POMIJAJĄC pozycje zamówień publicznych");
  ButtonPrzepiszDokumenty =
      przycisk(PageNarzedzia, narzedzia, "ButtonPrzepiszDokumenty",
               QStringLiteral("Przepisz dokumenty z poprzedniego  roku budżetowego"),
               QStringLiteral("Przepisuje dokumenty na nowy rok budżetowy"));
  ButtonPrzepiszna983 = przycisk(PageNarzedzia, narzedzia, "ButtonPrzepiszna983",
                                 QStringLiteral("Przepisz zaangazowanie na konta 983.984"),
                                 QStringLiteral("Przepisuje zaangażowanie na konto 983"));
  PrzepiszMiedzyLatamiTerminyButton =
      przycisk(PageNarzedzia, narzedzia, "PrzepiszMiedzyLatamiTerminyButton",
               QStringLiteral("Przepisz dokumenty między latami wg terminów "), podpowiedzKopii);
  PrzepiszMiedzyLatamiTerminyBezCPV_Button =
      przycisk(PageNarzedzia, narzedzia, "PrzepiszMiedzyLatamiTerminyBezCPV_Button",
               QStringLiteral("Przepisz dokumenty między latami wg terminów POMIJAJĄC pozycje CPV"),
               podpowiedzKopii + bezCpv);
  PrzepiszMiedzyLatamiZaznaczoneButton =
      przycisk(PageNarzedzia, narzedzia, "PrzepiszMiedzyLatamiZaznaczoneButton",
               QStringLiteral("Przepisz dokumenty między latami wg zaznaczeń"), podpowiedzKopii);
  PrzepiszMiedzyLatamiZaznaczoneBezCPV_Button =
      przycisk(PageNarzedzia, narzedzia, "PrzepiszMiedzyLatamiZaznaczoneBezCPV_Button",
               QStringLiteral("Przepisz dokumenty między latami wg zaznaczeń POMIJAJĄC pozycje CPV"),
               podpowiedzKopii + bezCpv);
  PolaczMiedzyLatamiButton = przycisk(
      PageNarzedzia, narzedzia, "PolaczMiedzyLatamiButton",
      QStringLiteral("Przyporządkuj dokumenty przepisane z wcześniejszych lat do dokumentów źródłowych"),
      QStringLiteral("Wyszukuje pary: numer dokumentu źródłowego - numer dokumentu przepisanego, aby wydruki mogły "
                     "odwoływać się do dokumentów z wcześniejszych lat"));
  narzedzia->addStretch(1);
  PageListAbout->addWidget(PageNarzedzia);
  // Every tool handler checks edytowalny_ itself, so a click cannot run a tool in a read-only
  // window even if a button were enabled.
  connect(ButtonPrzepiszDokumenty, &QPushButton::clicked, this, [this] { ButtonPrzepiszDokumentyClick(); });
  connect(ButtonPrzepiszna983, &QPushButton::clicked, this, [this] { ButtonPrzepiszna983Click(); });
  connect(PrzepiszMiedzyLatamiTerminyButton, &QPushButton::clicked, this,
          [this] { PrzepiszMiedzyLatamiTerminyButtonClick(); });
  connect(PrzepiszMiedzyLatamiTerminyBezCPV_Button, &QPushButton::clicked, this,
          [this] { PrzepiszMiedzyLatamiTerminyBezCPV_ButtonClick(); });
  connect(PrzepiszMiedzyLatamiZaznaczoneButton, &QPushButton::clicked, this,
          [this] { PrzepiszMiedzyLatamiZaznaczoneButtonClick(); });
  connect(PrzepiszMiedzyLatamiZaznaczoneBezCPV_Button, &QPushButton::clicked, this,
          [this] { PrzepiszMiedzyLatamiZaznaczoneBezCPV_ButtonClick(); });
  connect(PolaczMiedzyLatamiButton, &QPushButton::clicked, this, [this] { PolaczMiedzyLatamiButtonClick(); });

  // about
  PageaOProgramie = new QWidget(PageListAbout);
  PageaOProgramie->setObjectName(QStringLiteral("PageaOProgramie"));
  auto* oProgramie = new QVBoxLayout(PageaOProgramie);
  auto* nazwa = new QLabel(QStringLiteral("<b>Zodoradovorav</b><br>rejestr zaangażowania środków budżetowych"),
                           PageaOProgramie);
  oProgramie->addWidget(nazwa);
  LabelWersja = new QLabel(PageaOProgramie);
  LabelWersja->setObjectName(QStringLiteral("LabelWersja"));
  oProgramie->addWidget(LabelWersja);
  oProgramie->addStretch(1);
  PageListAbout->addWidget(PageaOProgramie);

  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  // Hidden for logins outside Velmorz; Zamknij only accepts the dialog, and saving on close is
  // left to the destructor.
  ZapiszButton = new QPushButton(QStringLiteral("Zapisz"), this);
  ZapiszButton->setObjectName(QStringLiteral("ZapiszButton"));
  ButtonOK = new QPushButton(QStringLiteral("Zamknij"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  dol->addWidget(ZapiszButton);
  dol->addWidget(ButtonOK);
  glowny->addLayout(dol);
  connect(ZapiszButton, &QPushButton::clicked, this, [this] { ZapiszButtonClick(); });
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

  // shown only: the plan's structure, the procurement requirement and the planning switch of Korvex
  RadioGrpStruktura->setEnabled(false);
  CpvDanychWymagajCheckBox->setEnabled(false);
  GrupyParagrafowWPodzialcePlanowaniaCheckBox->setEnabled(false);
}

// Enables or disables every editable control and tool button together, and stores the flag that
// every handler checks. The reset button also needs CheckBoxKsiazka ticked: an editable window
// with the box clear leaves it disabled.
void TFormAbout::UstawEdycje(bool edytowalny) {
  edytowalny_ = edytowalny;
  for (QWidget* w : std::initializer_list<QWidget*>{
           ZapiszButton, ComboBoxJBTyp, CheckListBoxPar4, CheckBoxKsiazka, CheckBoxKsiazkaEdycja,
           CheckBoxKontrahentEdycja, CheckBoxKontrolaNIPdlaKontr, CheckBoxNIPZnakiSpecjalne, CheckBoxKontrlKonRoku,
           CheckBoxQuellinDekr, CheckBoxQuellin, CheckBoxGenerRealiz, CheckBoxGenerZaangDataDok,
           CheckBoxNieokreslDokParent, CheckBoxPodTypDokNazwa, IsRokWNrDokCheckBox, IsCpvProgiBezPrzepisanychCheckBox,
           IsCpvProgiUstawowyBlokujCheckBox, CpvProgiWersjaRadioGroup, DekretacjiPodzialkaBlokadaEdycjiCheckBox,
           CRUstatusAutonumeruDBLookupComboBox, CpvKontrolaSumyZDekretacjiCheckBox, ButtonPrzepiszDokumenty,
           ButtonPrzepiszna983, PrzepiszMiedzyLatamiTerminyButton, PrzepiszMiedzyLatamiTerminyBezCPV_Button,
           PrzepiszMiedzyLatamiZaznaczoneButton, PrzepiszMiedzyLatamiZaznaczoneBezCPV_Button,
           PolaczMiedzyLatamiButton})
    w->setEnabled(edytowalny);
  ResetLicznikaKsiazek_button->setEnabled(edytowalny && CheckBoxKsiazka->isChecked());
}

void TFormAbout::wczytaj() {
  // While this is set, signals raised by refilling the combo box do not write into the settings.
  wypelnianie_ = true;
  ComboBoxJBTyp->clear();
  // Index 0 is the fallback when the stored default type is not found.
  ComboBoxJBTyp->addItem(QStringLiteral("Wszystkie"));
  {
    // The statement lives in its own block, so it is destroyed before the settings are read; the
    // values are trimmed so that findText can match the stored default.
    db::Statement s(db_, QStringLiteral("select TYP_JB from KX_S_JB_TYPY order by TYP_JB"));
    s.execute();
    while (s.next()) ComboBoxJBTyp->addItem(s.value(0).toString().trimmed());
  }
  // The settings are read through Wczytaj only after the type list exists, so the default type
  // found below can be selected.
  ustawienia_.Wczytaj();
  const TUstawienia& u = ustawienia_;
  (u.StrukturaPlanuKont == 1 ? RadioLiniowa : RadioDrzewiasta)->setChecked(true);
  // A StrukturaPlanuKont of 1 selects linear and any other value selects tree; a default type not
  // among the listed ones falls back to index 0, Wszystkie.
  const int typ = ComboBoxJBTyp->findText(u.DomyslnyTypJednostki);
  ComboBoxJBTyp->setCurrentIndex(typ >= 0 ? typ : 0);
  for (int i = 0; i < CheckListBoxPar4->count(); ++i) {
    QListWidgetItem* p = CheckListBoxPar4->item(i);
    // A digit is ticked when its text occurs in the stored string: with "'2','7'" items 2 and 7
    // are ticked, and an empty string clears all ten.
    p->setCheckState(u.CzwartaCyfraParagrafuUE.contains(p->text()) ? Qt::Checked : Qt::Unchecked);
  }
  CheckBoxKsiazka->setChecked(u.KsiazkaPodawcza);
  CheckBoxKsiazkaEdycja->setChecked(u.EdycjaKsiazkiPodawczej);
  CheckBoxKontrahentEdycja->setChecked(u.EdycjaKontrahentow);
  CheckBoxKontrolaNIPdlaKontr->setChecked(u.KontrolaNIP);
  CheckBoxNIPZnakiSpecjalne->setChecked(u.ZnakiSpecjalneNIP);
  CheckBoxKontrlKonRoku->setChecked(u.KontrolaDoKoncaRoku);
  CheckBoxQuellinDekr->setChecked(u.ZaPPD);
  CheckBoxQuellin->setChecked(u.ZaPPln);
  CheckBoxGenerRealiz->setChecked(u.GenerujRealizacje);
  CheckBoxGenerZaangDataDok->setChecked(u.DataZaangazowaniaZDatyDokumentu);
  CheckBoxNieokreslDokParent->setChecked(u.NadrzedneDlaNieokreslonego);
  CheckBoxPodTypDokNazwa->setChecked(u.NazwaPodtypu);
  IsRokWNrDokCheckBox->setChecked(u.CyfryRokuWNumerze);
  IsCpvProgiBezPrzepisanychCheckBox->setChecked(u.ProgiCPVBezPrzepisanych);
  // The next line selects originals only for a WersjaKontroliProgowCPV of 1, and originals with
  // annexes for any other value.
  IsCpvProgiUstawowyBlokujCheckBox->setChecked(u.BlokujProgCPV);
  (u.WersjaKontroliProgowCPV == 1 ? CpvProgiWersjaPierwotne : CpvProgiWersjaAneksy)->setChecked(true);
  DekretacjiPodzialkaBlokadaEdycjiCheckBox->setChecked(u.BlokadaPodzialki);
  CpvKontrolaSumyZDekretacjiCheckBox->setChecked(u.KontrolaSumyCPV);
  GrupyParagrafowWPodzialcePlanowaniaCheckBox->setChecked(u.ParagrafyGrupujace);

  CRUstatusAutonumeruDBLookupComboBox->clear();
  db::Dataset& statusy = dane_->CRUnazwyStatusowDokumentow;
  // Only an open dataset fills the list; a closed one leaves it empty, and then no status can be
  // selected.
  if (statusy.isActive()) {
    for (statusy.first(); !statusy.eof(); statusy.next())
      CRUstatusAutonumeruDBLookupComboBox->addItem(statusy.fieldByName(QStringLiteral("NAZWA")).asString(),
                                                   statusy.fieldByName(QStringLiteral("ID")).asInteger());
  }
  // The CRU status comes from the settings unless the config dataset is open and has a row, in
  // which case its PARNUM wins.
  int status = u.StatusNumeruCRU;
  db::Dataset& conf = dane_->CRU_CONFstatusAutonumeru;
  if (conf.isActive() && !conf.isEmpty()) status = conf.fieldByName(QStringLiteral("PARNUM")).asInteger();
  // findData gives -1 for an ID not in the list, which leaves no item selected; Zapisz then finds
  // no valid data and leaves the CRU status untouched.
  CRUstatusAutonumeruDBLookupComboBox->setCurrentIndex(CRUstatusAutonumeruDBLookupComboBox->findData(status));
  wypelnianie_ = false;
  // setChecked signals only on a change, so the reset button's state is set explicitly once more.
  CheckBoxKsiazkaClick();
  // This snapshot is what Zmieniono compares against; it is taken last, so the fill itself never
  // counts as a change.
  zapisanyStan_ = stanKontrolek();
}

// The characters come in this order: the linear radio, the combo text and a bar, ten digit flags,
// seventeen checkbox flags, the originals-only radio, then a bar and the CRU status ID. Example:
// linear, Wszystkie, digits 2 and 7, all boxes clear, annexes and status 3 give
// "1Wszystkie|0010000100" followed by eighteen zeros and "|3". The string is only compared, never
// parsed.
QString TFormAbout::stanKontrolek() const {
  QString s;
  const auto znak = [&s](bool b) { s += b ? QLatin1Char('1') : QLatin1Char('0'); };
  znak(RadioLiniowa->isChecked());
  s += ComboBoxJBTyp->currentText() + QLatin1Char('|');
  for (int i = 0; i < CheckListBoxPar4->count(); ++i) znak(CheckListBoxPar4->item(i)->checkState() == Qt::Checked);
  for (const QCheckBox* c :
       {CheckBoxKsiazka, CheckBoxKsiazkaEdycja, CheckBoxKontrahentEdycja, CheckBoxKontrolaNIPdlaKontr,
        CheckBoxNIPZnakiSpecjalne, CheckBoxKontrlKonRoku, CheckBoxQuellinDekr, CheckBoxQuellin, CheckBoxGenerRealiz,
        CheckBoxGenerZaangDataDok, CheckBoxNieokreslDokParent, CheckBoxPodTypDokNazwa, IsRokWNrDokCheckBox,
        IsCpvProgiBezPrzepisanychCheckBox, IsCpvProgiUstawowyBlokujCheckBox, DekretacjiPodzialkaBlokadaEdycjiCheckBox,
        CpvKontrolaSumyZDekretacjiCheckBox})
    znak(c->isChecked());
  znak(CpvProgiWersjaPierwotne->isChecked());
  s += QLatin1Char('|') + CRUstatusAutonumeruDBLookupComboBox->currentData().toString();
  return s;
}

// True as soon as any control differs from the state after the last load or successful save.
bool TFormAbout::Zmieniono() const { return stanKontrolek() != zapisanyStan_; }

// Copies every editable control into the shared settings, writes the CRU status into the config
// dataset, then stores the settings through their own Zapisz. The snapshot is renewed only after
// all of that succeeds; on any exception Util::OznaczBlad receives it and Zmieniono stays true.
void TFormAbout::Zapisz() {
  try {
    TUstawienia& u = ustawienia_;
    u.StrukturaPlanuKont = RadioLiniowa->isChecked() ? 1 : 0;
    u.DomyslnyTypJednostki = ComboBoxJBTyp->currentText();
    u.KsiazkaPodawcza = CheckBoxKsiazka->isChecked();
    u.EdycjaKsiazkiPodawczej = CheckBoxKsiazkaEdycja->isChecked();
    u.EdycjaKontrahentow = CheckBoxKontrahentEdycja->isChecked();
    u.KontrolaNIP = CheckBoxKontrolaNIPdlaKontr->isChecked();
    u.ZnakiSpecjalneNIP = CheckBoxNIPZnakiSpecjalne->isChecked();
    u.KontrolaDoKoncaRoku = CheckBoxKontrlKonRoku->isChecked();
    u.ZaPPD = CheckBoxQuellinDekr->isChecked();
    u.ZaPPln = CheckBoxQuellin->isChecked();
    u.GenerujRealizacje = CheckBoxGenerRealiz->isChecked();
    u.DataZaangazowaniaZDatyDokumentu = CheckBoxGenerZaangDataDok->isChecked();
    u.NadrzedneDlaNieokreslonego = CheckBoxNieokreslDokParent->isChecked();
    u.NazwaPodtypu = CheckBoxPodTypDokNazwa->isChecked();
    u.CyfryRokuWNumerze = IsRokWNrDokCheckBox->isChecked();
    u.ProgiCPVBezPrzepisanych = IsCpvProgiBezPrzepisanychCheckBox->isChecked();
    u.BlokujProgCPV = IsCpvProgiUstawowyBlokujCheckBox->isChecked();
    u.WersjaKontroliProgowCPV = CpvProgiWersjaPierwotne->isChecked() ? 1 : 0;
    u.BlokadaPodzialki = DekretacjiPodzialkaBlokadaEdycjiCheckBox->isChecked();
    const QVariant status = CRUstatusAutonumeruDBLookupComboBox->currentData();
    // With no status selected the data is invalid, and then neither StatusNumeruCRU nor the config
    // row is touched.
    if (status.isValid()) {
      u.StatusNumeruCRU = status.toInt();
      db::Dataset& conf = dane_->CRU_CONFstatusAutonumeru;
      if (!conf.isActive()) conf.open();
      // The config holds one row: it is appended when the dataset is empty and edited otherwise,
      // then posted in both cases.
      if (conf.isEmpty())
        conf.append();
      else
        conf.edit();
      conf.fieldByName(QStringLiteral("PARNUM")).setValue(status.toInt());
      conf.post();
    }
    // The procurement sum control goes through a setter instead of a field assignment like the
    // others.
    u.UstawKontroleSumyCPV(CpvKontrolaSumyZDekretacjiCheckBox->isChecked());
    QStringList cyfry;
    for (int i = 0; i < CheckListBoxPar4->count(); ++i) {
      const QListWidgetItem* p = CheckListBoxPar4->item(i);
      // Each ticked digit is quoted, so items 2 and 7 give "'2','7'" and no ticks give an empty
      // string, which is the form wczytaj reads back.
      if (p->checkState() == Qt::Checked) cyfry << QLatin1Char('\'') + p->text() + QLatin1Char('\'');
    }
    u.CzwartaCyfraParagrafuUE = cyfry.join(QLatin1Char(','));
    u.Zapisz();
    zapisanyStan_ = stanKontrolek();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("FAB-Zapisz-6PL2XN4"));
  }
}

void TFormAbout::ZapiszButtonClick() {
  // Covers a call that reaches the handler in a read-only window; a hidden or disabled button
  // alone would not stop a direct call.
  if (!edytowalny_) return;
  Zapisz();
}

// Called on each toggle of CheckBoxKsiazka and once at the end of wczytaj; applies the same rule
// as UstawEdycje.
void TFormAbout::CheckBoxKsiazkaClick() {
  ResetLicznikaKsiazek_button->setEnabled(edytowalny_ && CheckBoxKsiazka->isChecked());
}

void TFormAbout::ComboBoxJBTypChange() {
  // Writes the pick into the shared settings at once, before any Zapisz; during wczytaj's refill
  // the flag stops the combo's own signals from overwriting the stored default.
  if (wypelnianie_) return;
  ustawienia_.DomyslnyTypJednostki = ComboBoxJBTyp->currentText();
}

void TFormAbout::ResetLicznikaKsiazek_buttonClick() {
  if (!edytowalny_) return;
  // The counter is reset to the highest book number of the current calendar year, taken from the
  // computer's date.
  const int rok = QDate::currentDate().year();
  const QString pytanie =
      QStringLiteral("Czy na pewno zresetować licznik automatycznej numeracji \"Książek podawczych\" do maksymalnego "
                     "numeru \"Książki\" w roku %1?")
          .arg(rok) +
      kPustaLinia + QStringLiteral("(Zmiana będzie miała wpływ na wszystkie lata!)");
  const gui::MsgButton odp = gui::messageBox().show(pytanie, QStringLiteral("Potwierdzenie"), gui::MsgIcon::Question,
                                                    gui::MsgButtons::YesNoCancel, 2);
  // Only Yes goes on; No and Cancel both leave the counter as it was.
  if (odp != gui::MsgButton::Yes) return;
  narzedzie(QStringLiteral("FAB-Reset-9TQ4MB7"), [&] {
    // the generator's name is fixed and the value an integer we format ourselves: nothing
    // read from the database goes into the statement as text
    bool ok = false;
    // A result that does not parse as an integer, or is negative, throws, and narzedzie shows the
    // error; for "57" the statement becomes "set generator GEN_ZANG_KSIA to 57".
    const qint64 numer = Rejestr::NajwyzszyNumerKsiazki(db_, rok).toLongLong(&ok);
    if (!ok || numer < 0) throw std::runtime_error("Niepoprawny numer książki podawczej.");
    db_.execute(QStringLiteral("set generator GEN_ZANG_KSIA to ") + QString::number(numer));
    Util::ZatwierdzJesliTransakcja(db_);
  });
}

void TFormAbout::ButtonPrzepiszDokumentyClick() {
  // Without a data module the click does nothing.
  if (!edytowalny_ || !DataZaangazowanie()) return;
  narzedzie(QStringLiteral("FAB-Przepisz-2WS8NJ5"), [this] {
    // Returns the documents that were left out, and each is listed on its own line after
    // Zakończono.
    const QStringList pominiete = DataZaangazowanie()->PrzepiszNaKolejnyRok();
    QString tekst = QStringLiteral("Zakończono.");
    if (!pominiete.isEmpty())
      tekst += kPustaLinia + QStringLiteral("Nie przepisano dokumentów:\r\n") + pominiete.join(QStringLiteral("\r\n"));
    UtilRejestru::Komunikat(tekst, 2);
    // Disabled only after success, so the copy cannot be repeated in this window; after a failure
    // narzedzie leaves the button enabled, and a new window enables it again through UstawEdycje.
    ButtonPrzepiszDokumenty->setEnabled(false);
  });
}

void TFormAbout::ButtonPrzepiszna983Click() {
  if (!edytowalny_) return;
  // Runs with no confirmation; errors reach the box through narzedzie.
  narzedzie(QStringLiteral("FAB-983-5HV7RC3"), [this] { Rejestr::PrzepiszZaangazowanieUE(db_); });
}

// tryb 2 copies by selection and tryb 1 by terms; bezCPV picks the copier that leaves out
// procurement items.
void TFormAbout::przepiszMiedzyLatami(int tryb, bool bezCPV) {
  if (!edytowalny_) return;
  QString pytanie = tryb == 2 ? QStringLiteral("Zaznaczone dokumenty z poprzedniego roku (nie posiadające pozycji "
                                               "dekretacji na lata następne) zostaną przepisane do bieżącego roku, ")
                              : QStringLiteral("Dokumenty z poprzedniego roku posiadające pozycje dekretacji na lata "
                                               "następne zostaną przepisane do bieżącego roku, ");
  // Because + binds tighter than ?:, the blank line and the duplication note are added only when
  // documents are copied with their procurement items.
  pytanie += bezCPV ? QStringLiteral("ich pozycje zamówień publicznych nie zostaną przepisane.")
                    : QStringLiteral("łącznie z ich pozycjami zamówień publicznych.") + kPustaLinia + kDublowanie;
  pytanie += kPustaLinia + kCzyWykonac;
  // Only Yes starts the copy.
  if (UtilRejestru::Komunikat(pytanie, 3, 6, gui::MsgButtons::YesNo) != gui::MsgButton::Yes) return;
  narzedzie(QStringLiteral("FAB-Kopia-8MX3DW6"), [&] {
    // Both variants receive the dialog as this and 0 for the last two arguments.
    if (bezCPV)
      PrzepiszMiedzyLatamiBezCPV_d::PrzepiszDokumentyBezCPV(this, tryb, 0, 0);
    else
      PrzepiszMiedzyLatami::PrzepiszDokumenty(this, tryb, 0, 0);
  });
}

// The four buttons map as follows: by terms is 1 and by selection is 2, each with and without
// procurement items.
void TFormAbout::PrzepiszMiedzyLatamiTerminyButtonClick() { przepiszMiedzyLatami(1, false); }

void TFormAbout::PrzepiszMiedzyLatamiTerminyBezCPV_ButtonClick() { przepiszMiedzyLatami(1, true); }

void TFormAbout::PrzepiszMiedzyLatamiZaznaczoneButtonClick() { przepiszMiedzyLatami(2, false); }

void TFormAbout::PrzepiszMiedzyLatamiZaznaczoneBezCPV_ButtonClick() { przepiszMiedzyLatami(2, true); }

void TFormAbout::PolaczMiedzyLatamiButtonClick() {
  if (!edytowalny_) return;
  narzedzie(QStringLiteral("FAB-Polacz-4BN6YT8"), [this] {
    // Zdejmij is called before the result box, so klepsydra is not kept up while the box is shown.
    TKlepsydra klepsydra;
    const bool wynik = PrzepiszMiedzyLatami::PowiazKopie(this);
    klepsydra.Zdejmij();
    // False means no pairs were made, for the reason the message names: duplicate document
    // numbers.
    UtilRejestru::KomunikatZTytulem(
        wynik ? QStringLiteral("Zakończono przyporządkowanie dokumentów przepisanych do dokumentów źródłowych.")
              : QStringLiteral("Przyporządkowanie dokumentów przepisanych do dokumentów źródłowych nie zostało "
                               "wykonane z powodu istnienia duplikatów numerów dokumentów.\r\nProszę skorygować "
                               "tabele dokumentów."),
        QString(), 2);
  });
}
