/*
 * A bug-report wizard: five stacked pages take a description of the error and the user's contact
 * data, then build a read-only summary for confirmation. The Finish action writes that summary
 * into the data folder as a CP1250 text file with CRLF line ends. Actions carry the navigation
 * state, and the bottom buttons only mirror them. FmBugReport::PokazRaportBledu reuses or creates
 * the single wizard, runs it modally and deletes it afterwards, turning its result into 1 for a
 * saved report or 2 for anything else.
 */
#include "zaangazowanie/shell/FmBugReport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/sys/Cp1250.h"
#include "platform/sys/WinPath.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/DlgBox.h"

namespace {

// Title and text of the help hint for one wizard page, shown by the "?" button.
struct PodpowiedzStrony {
  const char* tytul;
  const char* tekst;
};

// One per page, by the page's position.
constexpr PodpowiedzStrony kPodpowiedziRaportu[] = {
    {"Kreator wysyłania raportów o błędach",
     "Niniejszy kreator pomaga w wysyłaniu raportu o błędach do producenta programu."},
    {"Wiadomość dla producenta",
     "W polu tekstowym należy wpisać wiadomość dla producenta programu. Należy zawrzeć jak najbardziej szczegółowe "
     "informacje o uzyskanym błędzie oraz sytuacji, w której błąd występuje."},
    {"Dane osobowe", "Aby pracownicy firmy mogli rozwiązać problem, należy podać dane do kontaktu."},
    {"Potwierdzenie wysyłki",
     "Należy jeszcze raz przeczytać podane informacje w celu ich weryfikacji. Jeżeli jakiekolwiek dane są "
     "niepoprawne, należy powrócić do ich edycji."},
    // nothing is sent: the last page tells where the report is saved
    {"Zapisanie raportu",
     "Przycisk „Zakończ” zapisuje raport w pliku podanym na tej stronie. Plik należy przekazać producentowi "
     "programu."},
};

// Function-local static holding the wizard while PokazRaportBledu runs it; it is returned by
// reference so callers can set and clear it.
TFormBugReport*& raportBledu() {
  static TFormBugReport* okno = nullptr;
  return okno;
}

// Page heading: the dialog's font made bold and three points larger.
QLabel* naglowekStrony(QWidget* strona, const QString& tekst) {
  auto* l = new QLabel(tekst, strona);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  l->setFont(f);
  return l;
}

QLabel* akapit(QWidget* strona, const QString& tekst) {
  auto* l = new QLabel(tekst, strona);
  l->setWordWrap(true);
  return l;
}

QLabel* obrazekStrony(QWidget* strona) {
  auto* l = new QLabel(strona);
  l->setPixmap(strona->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64));
  l->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  return l;
}

// Builds a push button bound to an action: a click triggers the action, and the action's changed
// signal copies its enabled state to the button, so enabling is done on the actions only.
// Auto-default is off so Enter goes only to the button made default explicitly.
QPushButton* przyciskAkcji(QWidget* rodzic, QAction* akcja) {
  auto* b = new QPushButton(akcja->text(), rodzic);
  b->setToolTip(akcja->toolTip());
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, akcja, &QAction::trigger);
  QObject::connect(akcja, &QAction::changed, b, [b, akcja] { b->setEnabled(akcja->isEnabled()); });
  return b;
}

QAction* akcja(QObject* rodzic, const char* nazwa, const QString& podpis, const QString& podpowiedz) {
  auto* a = new QAction(podpis, rodzic);
  a->setObjectName(QString::fromLatin1(nazwa));
  a->setToolTip(podpowiedz);
  return a;
}

}  // namespace

TFormBugReport::TFormBugReport(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FormBugReport"));
  setWindowTitle(QStringLiteral("Wyślij raport o błędzie"));
  Help::UstawSlowoPomocy(this, QStringLiteral("FmBugReport"));
  setFont(QFont(QStringLiteral("Tahoma"), font().pointSize()));
  setMinimumSize(600, 400);
  resize(594, 375);
  // Read once here, not at save time, so a value set after construction is the one PlikRaportu
  // uses.
  KatalogRaportu = FmBugReport::KatalogDanych();

  PageListBugReport = new QStackedWidget(this);

  PageStart = new QWidget(PageListBugReport);
  {
    auto* u = new QHBoxLayout(PageStart);
    u->addWidget(obrazekStrony(PageStart));
    auto* t = new QVBoxLayout;
    t->addWidget(naglowekStrony(PageStart, QStringLiteral("Kreator wysyłania raportu o błędzie\ndo producenta programu")));
    t->addWidget(akapit(PageStart, QStringLiteral("Niniejszy kreator pomaga przygotować szczegółowe informacje o "
                                                  "błędzie dla producenta programu i zapisać je w pliku.")));
    t->addWidget(akapit(PageStart, QStringLiteral(
                                       "Prosimy o postępowanie zgodnie ze wskazówkami. W razie jakichkolwiek "
                                       "wątpliwości, można kliknąć na przycisk z symbolem \"?\" w prawym dolnym rogu "
                                       "tego okna, w celu uzyskania podpowiedzi.")));
    t->addStretch();
    u->addLayout(t, 1);
  }

  PageMessage = new QWidget(PageListBugReport);
  {
    auto* u = new QVBoxLayout(PageMessage);
    u->addWidget(naglowekStrony(PageMessage, QStringLiteral("Wprowadź informacje o błędzie")));
    MemoMessage = new QPlainTextEdit(PageMessage);
    MemoMessage->setObjectName(QStringLiteral("MemoMessage"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    MemoMessage->setFont(f);
    u->addWidget(MemoMessage, 1);
    // Shown only when an error text was passed in; see FormShow.
    PanelError = new QFrame(PageMessage);
    auto* p = new QHBoxLayout(PanelError);
    p->setContentsMargins(0, 0, 0, 0);
    p->addWidget(new QLabel(QStringLiteral("Komunikat o błędzie:"), PanelError));
    EditError = new QLineEdit(PanelError);
    EditError->setReadOnly(true);
    p->addWidget(EditError, 1);
    u->addWidget(PanelError);
  }

  PagePerson = new QWidget(PageListBugReport);
  {
    auto* u = new QVBoxLayout(PagePerson);
    u->addWidget(naglowekStrony(PagePerson, QStringLiteral("Wprowadź swoje dane kontaktowe")));
    auto* f = new QFormLayout;
    const auto pole = [this, f](const QString& etykieta) {
      auto* e = new QLineEdit(PagePerson);
      f->addRow(etykieta, e);
      return e;
    };
    EditPersonName = pole(QStringLiteral("Imię i nazwisko:"));
    EditPersonCity = pole(QStringLiteral("Miejscowość:"));
    EditPersonJB = pole(QStringLiteral("Jednostka:"));
    EditPersonPhone = pole(QStringLiteral("Telefon:"));
    EditPersonEmail = pole(QStringLiteral("Email:"));
    EditPersonAddress = pole(QStringLiteral("Adres:"));
    EditPersonAddress2 = pole(QStringLiteral("Adres (c.d.):"));
    u->addLayout(f);
    u->addStretch();
  }

  PageConfirm = new QWidget(PageListBugReport);
  {
    auto* u = new QVBoxLayout(PageConfirm);
    u->addWidget(naglowekStrony(PageConfirm, QStringLiteral("Sprawdź poprawność informacji")));
    MemoConfirm = new QPlainTextEdit(PageConfirm);
    MemoConfirm->setReadOnly(true);
    u->addWidget(MemoConfirm, 1);
    CheckboxConfirm = new QCheckBox(QStringLiteral("Wszystkie informacje są poprawne"), PageConfirm);
    // clicked fires only for user clicks, not for the setChecked(false) in PageConfirmShow.
    connect(CheckboxConfirm, &QCheckBox::clicked, this, [this] { CheckboxConfirmClick(); });
    u->addWidget(CheckboxConfirm);
    ProgressBarConfirm = new QProgressBar(PageConfirm);
    ProgressBarConfirm->setValue(0);
    u->addWidget(ProgressBarConfirm);
  }

  PageEnd = new QWidget(PageListBugReport);
  {
    auto* u = new QHBoxLayout(PageEnd);
    u->addWidget(obrazekStrony(PageEnd));
    auto* t = new QVBoxLayout;
    t->addWidget(naglowekStrony(PageEnd, QStringLiteral("Kreator przygotował\nraport o błędzie")));
    t->addWidget(akapit(PageEnd, QStringLiteral("Po kliknięciu przycisku „Zakończ” raport zostanie zapisany w "
                                                "pliku:")));
    LabelPlikRaportu = akapit(PageEnd, QString());
    LabelPlikRaportu->setObjectName(QStringLiteral("LabelPlikRaportu"));
    LabelPlikRaportu->setTextInteractionFlags(Qt::TextSelectableByMouse);
    t->addWidget(LabelPlikRaportu);
    t->addWidget(akapit(PageEnd, QStringLiteral("Plik należy przekazać producentowi programu.")));
    t->addStretch();
    u->addLayout(t, 1);
  }
  // The order added here is the page index: 0 start, 1 message, 2 contact data, 3 confirmation, 4
  // end, the same order as kPodpowiedziRaportu.
  for (QWidget* s : {PageStart, PageMessage, PagePerson, PageConfirm, PageEnd}) PageListBugReport->addWidget(s);

  ActionStart = akcja(this, "ActionStart", QStringLiteral("Od &nowa"), QStringLiteral("Zacznij od początku"));
  ActionPrior = akcja(this, "ActionPrior", QStringLiteral("&Wstecz"), QStringLiteral("Cofnij o jedną stronę"));
  ActionNext = akcja(this, "ActionNext", QStringLiteral("&Dalej"), QStringLiteral("Przejdź do następnej strony"));
  ActionFinish = akcja(this, "ActionFinish", QStringLiteral("&Zakończ"), QStringLiteral("Zakończ i zapisz raport"));
  ActionCancel = akcja(this, "ActionCancel", QStringLiteral("&Anuluj"), QStringLiteral("Anuluj wysyłanie raportu"));
  connect(ActionStart, &QAction::triggered, this, [this] { ActionStartExecute(); });
  connect(ActionPrior, &QAction::triggered, this, [this] { ActionPriorExecute(); });
  connect(ActionNext, &QAction::triggered, this, [this] { ActionNextExecute(); });
  connect(ActionFinish, &QAction::triggered, this, [this] { ActionFinishExecute(); });
  // Cancel closes with 2, the same result PokazRaportBledu gives for a window closed any other
  // way.
  connect(ActionCancel, &QAction::triggered, this, [this] { done(2); });

  auto* PanelDolny = new QFrame(this);
  auto* d = new QHBoxLayout(PanelDolny);
  d->setContentsMargins(4, 4, 4, 4);
  ButtonPomoc = new QPushButton(QStringLiteral("Pomoc"), PanelDolny);
  ButtonPomoc->setToolTip(QStringLiteral("Otwórz pomoc"));
  ButtonPomoc->setAutoDefault(false);
  connect(ButtonPomoc, &QPushButton::clicked, this, [this] { Help::PokazPomoc(this); });
  d->addWidget(ButtonPomoc);
  d->addStretch();
  ButtonStart = przyciskAkcji(PanelDolny, ActionStart);
  ButtonPrior = przyciskAkcji(PanelDolny, ActionPrior);
  ButtonNext = przyciskAkcji(PanelDolny, ActionNext);
  ButtonFinish = przyciskAkcji(PanelDolny, ActionFinish);
  ButtonCancel = przyciskAkcji(PanelDolny, ActionCancel);
  for (QPushButton* b : {ButtonStart, ButtonPrior, ButtonNext, ButtonFinish, ButtonCancel}) d->addWidget(b);
  ButtonPomocBugReport = new QToolButton(PanelDolny);
  ButtonPomocBugReport->setText(QStringLiteral("?"));
  ButtonPomocBugReport->setToolTip(QStringLiteral("Kliknij, aby uzyskać pomoc o tym elemencie"));
  connect(ButtonPomocBugReport, &QToolButton::clicked, this, [this] { ButtonPomocBugReportClick(); });
  d->addWidget(ButtonPomocBugReport);

  auto* uklad = new QVBoxLayout(this);
  uklad->addWidget(PageListBugReport, 1);
  uklad->addWidget(PanelDolny);
}

// Spontaneous show events come from the window system, such as restoring a minimized window; only
// shows the program asks for reset the wizard.
void TFormBugReport::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// Each show starts again at page 0 with the navigation reset, and the error panel appears only for
// a non-empty TekstBledu.
void TFormBugReport::FormShow() {
  ActionStartExecute();
  EditError->setText(TekstBledu);
  PanelError->setVisible(!TekstBledu.isEmpty());
}

int TFormBugReport::Strona() const { return PageListBugReport->currentIndex(); }

// Switching page also runs that page's entry work: focus goes to the message box, the confirmation
// page gets a fresh summary, and the end page gets the target file name.
void TFormBugReport::pokazStrone(int strona) {
  PageListBugReport->setCurrentIndex(strona);
  QWidget* s = PageListBugReport->currentWidget();
  if (s == PageMessage) MemoMessage->setFocus();
  if (s == PageConfirm) PageConfirmShow();
  if (s == PageEnd) LabelPlikRaportu->setText(QDir::toNativeSeparators(PlikRaportu()));
}

// The start page allows only Next and Cancel; Next becomes the default so Enter moves forward.
void TFormBugReport::ActionStartExecute() {
  pokazStrone(0);
  ActionNext->setEnabled(true);
  ActionFinish->setEnabled(false);
  ActionStart->setEnabled(false);
  ActionPrior->setEnabled(false);
  ActionCancel->setEnabled(true);
  ButtonNext->setDefault(true);
}

// Moves forward one page and does nothing on the last. Reaching the last page leaves only Finish
// enabled, so the user can neither go back nor cancel there. On the confirmation page Next stays
// off until the checkbox is ticked.
void TFormBugReport::ActionNextExecute() {
  if (Strona() + 1 >= PageListBugReport->count()) return;
  pokazStrone(Strona() + 1);
  ActionStart->setEnabled(true);
  ActionPrior->setEnabled(true);
  if (Strona() == PageListBugReport->count() - 1) {
    ActionStart->setEnabled(false);
    ActionPrior->setEnabled(false);
    ActionNext->setEnabled(false);
    ActionCancel->setEnabled(false);
    ActionFinish->setEnabled(true);
    ButtonFinish->setDefault(true);
  }
  if (PageListBugReport->currentWidget() == PageConfirm) ActionNext->setEnabled(false);
}

// Moves back one page; Finish turns off again, and back on page 0 Start and Prior turn off too.
void TFormBugReport::ActionPriorExecute() {
  if (Strona() == 0) return;
  pokazStrone(Strona() - 1);
  ActionNext->setEnabled(true);
  ActionFinish->setEnabled(false);
  if (Strona() == 0) {
    ActionStart->setEnabled(false);
    ActionPrior->setEnabled(false);
  }
}

// Next follows the checkbox, so the end page is reachable only after confirming.
void TFormBugReport::CheckboxConfirmClick() { ActionNext->setEnabled(CheckboxConfirm->isChecked()); }

// Rebuilds the summary from the current fields each time the confirmation page is entered and
// clears the checkbox, so any change needs confirming again.
void TFormBugReport::PageConfirmShow() {
  CheckboxConfirm->setChecked(false);
  QStringList linie;
  linie << QStringLiteral("%1 wersja %2").arg(VersionInfo::NazwaProduktu(), VersionInfo::WersjaPliku());
  linie << QStringLiteral("--");
  // as typed, line by line (an empty box gives no line)
  QString wiadomosc = MemoMessage->toPlainText();
  // One trailing newline is dropped so it adds no empty line: "a\nb\n" gives the lines "a" and
  // "b". The emptiness check uses the unchopped text, so a box holding only "\n" still gives one
  // empty line.
  if (wiadomosc.endsWith(u'\n')) wiadomosc.chop(1);
  if (!MemoMessage->toPlainText().isEmpty()) linie << wiadomosc.split(u'\n');
  linie << QString();
  linie << QStringLiteral("Komunikat o błędzie: ") + EditError->text();
  linie << QStringLiteral("--");
  linie << EditPersonName->text();
  linie << EditPersonCity->text() + QStringLiteral(": ") + EditPersonJB->text();
  linie << QStringLiteral("tel. ") + EditPersonPhone->text();
  linie << QStringLiteral("email: ") + EditPersonEmail->text();
  linie << EditPersonAddress->text();
  linie << EditPersonAddress2->text();
  linie << QStringLiteral("--");
  MemoConfirm->setPlainText(linie.join(u'\n'));
}

// The product name serves as a file name, so slashes become underscores: "A/B" gives "A_B -
// błąd.txt", then "A_B - błąd (2).txt" if that exists, then "(3)" and so on. The name is searched
// again at each call, so it can change between showing the end page and saving.
QString TFormBugReport::PlikRaportu() const {
  QString produkt = VersionInfo::NazwaProduktu();
  produkt.replace(u'/', u'_').replace(u'\\', u'_');  // a name, never a path
  const QDir katalog(KatalogRaportu);
  QString plik = katalog.filePath(produkt + QStringLiteral(" - błąd.txt"));
  for (int n = 2; QFileInfo::exists(plik); ++n)
    plik = katalog.filePath(produkt + QStringLiteral(" - błąd (%1).txt").arg(n));
  return plik;
}

void TFormBugReport::ActionFinishExecute() {
  const QString plik = PlikRaportu();
  QFile f(plik);
  QByteArray tresc;
  // What gets saved is the summary, not the fields: each line is encoded to CP1250 and ended with
  // CRLF, the last one included.
  for (const QString& linia : MemoConfirm->toPlainText().split(u'\n')) tresc += Cp1250::encode(linia) + "\r\n";
  // an earlier report is never overwritten
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(tresc) != tresc.size() || !f.flush()) {
    // Opening fails if the file appeared in the meantime, and a short write or a failed flush also
    // counts as failure. The reason is read before close, and a file that was created but not
    // fully written is removed so its name can be reused.
    const QString przyczyna = f.errorString();
    const bool utworzony = f.isOpen();
    f.close();
    if (utworzony) f.remove();
    DlgBox::Komunikat(QStringLiteral("Nie można zapisać raportu o błędzie w pliku\r\n%1\r\n%2")
                          .arg(QDir::toNativeSeparators(plik), przyczyna),
                      QStringLiteral(" BŁĄD "), DlgBox::OK, 1, 2);
    // The window stays on the end page with the name recomputed, so Finish can be tried again.
    LabelPlikRaportu->setText(QDir::toNativeSeparators(PlikRaportu()));
    return;
  }
  f.close();
  // ZapisanyPlik is set only on success, just before the window closes with 1.
  ZapisanyPlik = plik;
  DlgBox::Komunikat(QStringLiteral("Raport o błędzie zapisano w pliku\r\n%1").arg(QDir::toNativeSeparators(plik)),
                    QStringLiteral(" INFORMACJA "), DlgBox::OK, 2, 2);
  done(1);
}

void TFormBugReport::ButtonPomocBugReportClick() {
  // Clamped so the index always falls within the table's five entries.
  const int s = std::clamp(Strona(), 0, 4);
  FmPomoc::PokazPodpowiedz(QString::fromUtf8(kPodpowiedziRaportu[s].tekst),
                           QString::fromUtf8(kPodpowiedziRaportu[s].tytul), 0, 500, 400);
}

// F1 opens help for this window instead of reaching QDialog.
void TFormBugReport::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    Help::PokazPomoc(this);
    return;
  }
  QDialog::keyPressEvent(e);
}

namespace FmBugReport {

// The Ini object's default text is cleared for the read, so a missing DataPath entry comes back
// empty rather than as that default; the default is then restored, but the section and entry stay
// set to Config and DataPath. A non-blank value goes through sys::WinPath::toLocal. Otherwise the
// data module's program folder is used, and without a data module or a folder, the application's
// folder.
QString KatalogDanych() {
  if (TDataZaangazowanie* dm = DataZaangazowanie()) {
    if (!dm->Ini.FileName().isEmpty()) {
      const QString domyslny = dm->Ini.DefaultText();
      dm->Ini.setDefaultText(QString());
      dm->Ini.setSection(QStringLiteral("Config"));
      dm->Ini.setEntry(QStringLiteral("DataPath"));
      const QString katalog = dm->Ini.Text().trimmed();
      dm->Ini.setDefaultText(domyslny);
      if (!katalog.isEmpty()) return sys::WinPath::toLocal(katalog);
    }
    if (!dm->KatalogProgramu.isEmpty()) return dm->KatalogProgramu;
  }
  return QCoreApplication::applicationDirPath();
}

// A wizard already held is hidden and reused with the new error text; otherwise one is made over
// the active window. After exec it is deleted and the holder cleared, so RaportBledu gives nullptr
// again. Only a successful save gives 1; Cancel, closing the window or any other result gives 2.
int PokazRaportBledu(const QString& tekstBledu) {
  if (raportBledu())
    raportBledu()->hide();
  else
    raportBledu() = new TFormBugReport(QApplication::activeWindow());
  TFormBugReport* okno = raportBledu();
  okno->TekstBledu = tekstBledu;
  int wynik = okno->exec();
  delete std::exchange(raportBledu(), nullptr);
  return wynik == 1 ? 1 : 2;
}

TFormBugReport* RaportBledu() { return raportBledu(); }

}  // namespace FmBugReport
