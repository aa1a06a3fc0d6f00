/*
 * Checks Polish identifier numbers by weighted digit sums and runs a contractor picker over a
 * dataset the caller owns and keeps. The dialog binds a grid and six type-to-find boxes to that
 * dataset and colours unit rows and rows with failing identifiers. After every scroll it
 * recomputes whether the current row may be edited, from settings, administrator mode and rights.
 * Editing, adding and closing all work on the same dataset. Closing posts or cancels pending
 * changes, refreshes, and returns to the row by name. The constructor hooks afterScroll and the
 * destructor unhooks it.
 */
#include "zaangazowanie/documents/DlgKontrahenci.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Util.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace KontrolaNumerow {

namespace {
// The length must match exactly and every character must be an ASCII digit 0 to 9, so blanks,
// dashes or letters fail.
bool Cyfry(const QString& s, int dlugosc) {
  if (s.size() != dlugosc) return false;
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}
// Multiplies the leading digits by the weights in order; the string must have at least as many
// characters as there are weights. For example, "123" with weights 6, 5, 7 gives 6 + 10 + 21 = 37.
int Suma(const QString& s, std::initializer_list<int> wagi) {
  int suma = 0, i = 0;
  for (int w : wagi) suma += w * s.at(i++).digitValue();
  return suma;
}
}  // namespace

// Example: for digits 123456321 the weighted sum is 118 and 118 % 11 = 8, so "1234563218" passes
// and any other last digit fails.
bool NIP(const QString& nip) {
  if (nip.isEmpty()) return true;
  const QString s = QString(nip).remove(QLatin1Char('-'));
  if (!Cyfry(s, 10)) return false;
  // a remainder of 10 never matches a digit
  return Suma(s, {6, 5, 7, 2, 3, 4, 5, 6, 7}) % 11 == s.at(9).digitValue();
}

bool PESEL(const QString& pesel) {
  if (pesel.isEmpty()) return true;
  if (!Cyfry(pesel, 11)) return false;
  // The last digit carries weight 1, so all eleven digits are summed and the total must end in 0.
  // For example, "10000000009" gives 1 + 9 = 10, which passes.
  return Suma(pesel, {1, 3, 7, 9, 1, 3, 7, 9, 1, 3, 1}) % 10 == 0;
}

bool REGON(const QString& regon) {
  QString s = regon;
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  if (s.isEmpty()) return true;
  if (!Cyfry(s, 9)) return false;
  // A remainder of 10 stands for check digit 0. For example, a weighted sum of 65 gives 65 % 11 =
  // 10, so the ninth digit must be 0.
  const int r = Suma(s, {8, 9, 2, 3, 4, 5, 6, 7}) % 11;
  return (r == 10 ? 0 : r) == s.at(8).digitValue();
}

bool REGON14(const QString& regon) {
  if (regon.isEmpty()) return true;
  if (!Cyfry(regon, 14)) return false;
  // The fifth digit has weight 0 and does not count; the 14th digit is compared with the
  // remainder, where 10 again stands for 0.
  const int r = Suma(regon, {2, 4, 8, 5, 0, 9, 7, 3, 6, 1, 2, 4, 8}) % 11;
  return (r == 10 ? 0 : r) == regon.at(13).digitValue();
}

}  // namespace KontrolaNumerow

namespace {
// The order matches the six search boxes: box i searches the column at index i.
const char* const kPolaSzukania[] = {"NAZWA", "KONTO", "NIP", "KOD", "SKROT", "PESEL"};
const QString kWyszukaj = QStringLiteral("(wyszukaj)");
}  // namespace

// Only rows whose TABELA is "K" can ever be edited. A unit row, or an empty string for an empty
// dataset, gives false whatever rights are set.
bool TDialogKontrahenci::MoznaEdytowac(const QString& tabela, bool edycjaKontrahentow, bool trybAdministratora,
                                       bool zapisAdministracji) {
  if (tabela != QLatin1String("K")) return false;
  return edycjaKontrahentow || (trybAdministratora && zapisAdministracji);
}

TDialogKontrahenci::TDialogKontrahenci(QWidget* wlasciciel, db::Dataset& dane, const QString& pytanie, qint64 id)
    : QDialog(wlasciciel), dane_(dane) {
  // Any failure while building is passed to Util::OznaczBlad instead of leaving the constructor.
  try {
    setWindowTitle(QStringLiteral("Kontrahenci"));
    resize(932, 482);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* uklad = new QVBoxLayout(this);
    Pytanie = new QLabel(this);
    Pytanie->setVisible(false);
    uklad->addWidget(Pytanie);
    auto* szukanie = new QHBoxLayout();
    for (int i = 0; i < 6; ++i) {
      Szukaj[i] = new QLineEdit(kWyszukaj, this);
      Szukaj[i]->setObjectName(QStringLiteral("Szukaj") + QLatin1String(kPolaSzukania[i]));
      // The first box (NAZWA) gets three times the width share of the others.
      szukanie->addWidget(Szukaj[i], i == 0 ? 3 : 1);
      const QString pole = QLatin1String(kPolaSzukania[i]);
      // textEdited fires only on typing, not on programmatic text changes. While a row is being
      // edited no search is done, so a search never moves the cursor off the edited row.
      connect(Szukaj[i], &QLineEdit::textEdited, this, [this, pole](const QString& t) {
        if (!t.isEmpty() && !dane_.isEditing())
          dane_.locate(pole, t, db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
      });
    }
    uklad->addLayout(szukanie);
    Siatka = new gui::DbGrid(this);
    Siatka->setDataset(&dane_);
    Siatka->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 420},
                        {QStringLiteral("SKROT"), QStringLiteral("Skrót"), 140},
                        {QStringLiteral("KONTO"), QStringLiteral("Konto"), 110},
                        {QStringLiteral("NIP"), QStringLiteral("NIP"), 100},
                        {QStringLiteral("PESEL"), QStringLiteral("PESEL"), 90},
                        {QStringLiteral("KOD"), QStringLiteral("Kod"), 50}});
    // Rows with TABELA "J" are drawn in red text, or on a dark red background when selected. A
    // failing NIP, PESEL or REGON cell gets yellow, swapped between background and text when
    // selected so the mark stays visible.
    Siatka->setCellStyle([](db::Dataset& d, const db::Field& f, int, gui::CellStyle& s) {
      const bool jednostka = d.fieldByName(QStringLiteral("TABELA")).asString() == QLatin1String("J");
      if (jednostka) {
        if (s.selected)
          s.background = QColor(128, 0, 0);
        else
          s.foreground = Qt::red;
      }
      bool zly = false;
      if (f.name() == QLatin1String("NIP")) zly = !KontrolaNumerow::NIP(f.asString());
      if (f.name() == QLatin1String("PESEL")) zly = !KontrolaNumerow::PESEL(f.asString());
      if (f.name() == QLatin1String("REGON")) zly = !KontrolaNumerow::REGON(f.asString());
      if (zly) {
        if (s.selected)
          s.foreground = QColor(255, 255, 0);
        else
          s.background = QColor(255, 255, 0);
      }
    });
    uklad->addWidget(Siatka);
    auto* dol = new QHBoxLayout();
    Edytuj = new QPushButton(QStringLiteral("Edytuj"), this);
    Zapisz = new QPushButton(QStringLiteral("Zapisz"), this);
    Cofnij = new QPushButton(QStringLiteral("Anuluj zmiany"), this);
    dol->addWidget(Edytuj);
    dol->addWidget(Zapisz);
    dol->addWidget(Cofnij);
    dol->addStretch();
    Nowy = new QPushButton(QStringLiteral("Nowy kontrahent"), this);
    Nowy->setToolTip(QStringLiteral("Dodaj nowego kontrahenta do słownika"));
    Ok = new QPushButton(QStringLiteral("OK"), this);
    Ok->setDefault(true);
    Anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    dol->addWidget(Nowy);
    dol->addWidget(Ok);
    dol->addWidget(Anuluj);
    uklad->addLayout(dol);
    connect(Edytuj, &QPushButton::clicked, this, [this] { Edycja(); });
    connect(Zapisz, &QPushButton::clicked, this, [this] {
      if (dane_.isEditing()) dane_.post();
    });
    connect(Cofnij, &QPushButton::clicked, this, [this] {
      if (dane_.isEditing()) dane_.cancel();
    });
    connect(Nowy, &QPushButton::clicked, this, [this] { NowyKontrahent(); });
    connect(Ok, &QPushButton::clicked, this, [this] { Zamknij(1); });
    connect(Anuluj, &QPushButton::clicked, this, [this] { Zamknij(2); });
    // With a question the window is a confirmation: "Nowy kontrahent" and "Anuluj" are hidden,
    // leaving "OK" as the only closing button.
    if (!pytanie.isEmpty()) {
      Nowy->hide();
      Anuluj->hide();
      Pytanie->setText(pytanie);
      Pytanie->show();
    }
    // The dataset is moved to its last row, refreshed and put on its first row before the
    // requested ID is looked for.
    dane_.last();
    dane_.refresh();
    dane_.first();
    // A missing ID, or a locate that fails or throws, leaves the first row current; id 0 or less
    // skips the search.
    if (id > 0 && dane_.findField(QStringLiteral("ID"))) {
      try {
        if (!dane_.locate(QStringLiteral("ID"), qlonglong(id))) dane_.first();
      } catch (...) {
        dane_.first();
      }
    }
    // The hook captures this, which is why the destructor clears it. The explicit call sets
    // edycjaWiersza_ and the grid's read-only state for the starting row, which no scroll has
    // reported yet.
    dane_.afterScroll = [this](db::Dataset&) { PoPrzewinieciu(); };
    PoPrzewinieciu();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDialogKontrahenci.Create"));
  }
}

TDialogKontrahenci::~TDialogKontrahenci() { dane_.afterScroll = nullptr; }

void TDialogKontrahenci::PoPrzewinieciu() {
  TUstawienia* u = Ustawienia();
  // The administration right is read through PoziomUprawnienia of "ZaAdminist" on every scroll, so
  // rights changed meanwhile take effect on the next row change.
  edycjaWiersza_ = MoznaEdytowac(dane_.isEmpty() ? QString() : dane_.fieldByName(QStringLiteral("TABELA")).asString(),
                                 u && u->EdycjaKontrahentow, Util::TrybAdministratora(),
                                 dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaAdminist"))));
  Siatka->setReadOnly(!edycjaWiersza_);
}

void TDialogKontrahenci::Edycja() {
  if (dane_.isEmpty()) return;
  // Unit rows get a message even when editing is otherwise allowed. A contractor row without
  // rights is silently ignored by the next check.
  if (dane_.fieldByName(QStringLiteral("TABELA")).asString() != QLatin1String("K")) {
    DlgBox::Komunikat(QStringLiteral("Nie można edytować danych jednostki."), QStringLiteral("Jednostka"), DlgBox::OK, 0, 2);
    return;
  }
  if (!edycjaWiersza_) return;
  dane_.edit();
}

void TDialogKontrahenci::NowyKontrahent() {
  if (dane_.isEditing()) {
    DlgBox::Komunikat(QStringLiteral("Najpierw należy zapisać lub anulować zmiany."), QStringLiteral("Niezapisane zmiany"),
                      DlgBox::OK, 0, 2);
    return;
  }
  // New rows are added only when the dataset is an SqlQuery; for any other dataset the button does
  // nothing.
  if (!dynamic_cast<db::SqlQuery*>(&dane_)) return;
  dane_.append();
  // ID 0 and TABELA "K" mark the appended row as a new contractor, so MoznaEdytowac accepts it.
  // The grid is made writable here directly because the current row has changed to the new one.
  dane_.fieldByName(QStringLiteral("ID")).setValue(0);
  dane_.fieldByName(QStringLiteral("TABELA")).setValue(QStringLiteral("K"));
  Siatka->setReadOnly(false);
}

void TDialogKontrahenci::Zamknij(int wynik) {
  // The name is read before posting or cancelling, because a cancelled new row would be gone. An
  // empty dataset with no pending row gives no name, and then no locate is done after the refresh.
  const QString nazwa = dane_.isEmpty() && !dane_.isEditing() ? QString() : dane_.fieldByName(QStringLiteral("NAZWA")).asString();
  if (dane_.isEditing()) {
    // A result of 6 from the message posts the row; any other result cancels it.
    if (DlgBox::Komunikat(QStringLiteral("Czy zapisać zmiany kontrahenta?"), QStringLiteral("Niezapisane zmiany"),
                          DlgBox::Tak | DlgBox::Nie, 3, 0) == 6)
      dane_.post();  // a failed post leaves the window open
    else
      dane_.cancel();
  }
  // After the refresh the cursor is brought back to the row with the remembered NAZWA, so the
  // caller finds the chosen contractor current.
  dane_.refresh();
  if (!nazwa.isEmpty()) dane_.locate(QStringLiteral("NAZWA"), nazwa);
  done(wynik);
}

namespace DlgKontrahenci {

// The window is parented to the active window and returns the done() value given by Zamknij.
int WybierzKontrahenta(db::Dataset& dane, const QString& pytanie, qint64 id) {
  TDialogKontrahenci okno(QApplication::activeWindow(), dane, pytanie, id);
  return okno.exec();
}

}  // namespace DlgKontrahenci
