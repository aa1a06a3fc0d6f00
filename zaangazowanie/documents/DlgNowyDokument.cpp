/*
 * Builds the two-page dialogs that start a new document or a new annex, and the lists of other
 * units' CRU contracts these can be merged with. TDialogNowyDokumentDane owns the queries. Its
 * setters give the unit, year, month and merge ID, Przygotuj assembles the list statement line by
 * line, and Otworz opens it when page 1 is first shown. TDialogNowyDokument holds the tab bar, the
 * pages and the page-1 grid, and calls the subclass's OkStrony1 when page 1 is confirmed. The
 * subclasses build page 0: one fills the caller's document row, the other only asks yes or no.
 */
#include "zaangazowanie/documents/DlgNowyDokument.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLookupCombo.h"
#include "zaangazowanie/shell/Uprawnienia.h"

namespace {

// The line of the list statement that limits it to one month; dropped for the whole year.
const QString kZnacznikMiesiaca = QStringLiteral("2c67e161-b548-4e3c-ba30-409c87f57b59");

// Columns the merging-contract page copies into the new row (the list row's ID goes to
// ID_SCALENIA_CRU first).
const char* const kKolumnyUmowy[] = {
    "NUMER_CRU", "LICZNIK_NUMERU_CRU", "ID_S_PODTYPY", "ID_S_DOKUMENTY", "ID_S_TYPY_WPF", "DATA_OD", "DATA_DO",
    "WARTOSC", "DATA_WYSTAW", "DATA_PLATNOSC", "DATA_WPLYN", "DATA_ZAPLAC", "PRZEDMIOT_UMOWY_CRU",
    "KWOTA_NETTO_CRU", "KWOTA_BRUTTO_CRU", "WSPOLFINANSOWANIE_UE", "UMOWA_NIEJAWNA_CRU", "KONTRAHENT_NIEJAWNY",
    "PRZEDMIOT_UMOWY_CRU_NIEJAWNY", "MIEJSCE_UMOWY_CRU", "WSPOLFINANSOWANIE_CRU", "WSPOLFINANSOWANIE_CRU_NIEJAWNE",
    "ZMIANA_UMOWY_CRU", "KONTRAHENT_NIEJAWNY_NOTA", "KWOTY_CRU_NIEJAWNE", "KWOTY_CRU_NIEJAWNE_NOTA",
    "PRZEDMIOT_UMOWY_CRU_NJAW_NOTA", "WSPOLFINANSOWANIE_CRU_NJ_NOTA", "CRU_WYKONAWCA_OSOBA", "CRU_ZAMAWIAJACY_OSOBA",
    "ID_KONTRAHENCI", "NUMER", "DATA_DOK", "ID_PARENT", "ID_TRYBPRZETARG", "ID_DECYD"};

// Genitive month names shown in the page-1 caption, indexed by month minus 1 and read with
// QString::fromUtf8.
const char* const kMiesiace[] = {"stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca", "lipca", "sierpnia",
                                 "wrzesnia", "października", "listopada", "grudnia"};

// The columns both lists show; a confidential contractor is never shown.
QString KolumnyListy() {
  // The text ends with a newline and has no where clause, so callers append their own conditions.
  // Only document types with a non-empty KOD_UMOWY_CRU are listed. WERSJA_NAZWA turns, for
  // example, WERSJA 2 into "Aneks 2" and WERSJA 0 into "Pierwotna".
  return QStringLiteral(
      "select SJb.KOD_JB as JB_KOD, SJb.SKROT as JB_SKROT, SJb.NAZWA as JB_NAZWA, Dokumenty.*, SDok.NAZWA as TYP, "
      "SDok.KOD_UMOWY_CRU,\n"
      "case when coalesce(Dokumenty.KONTRAHENT_NIEJAWNY, 0) = 0 then Kontr.SKROT end as KONTRAHENT,\n"
      "case when coalesce(Dokumenty.KONTRAHENT_NIEJAWNY, 0) = 0 then Kontr.NAZWA end as KONTRAHENT_NAZWA,\n"
      "Nad.NUMER as NUMER_NAD, St.NAZWA as STATUS_NAZWA,\n"
      "case when Dokumenty.WERSJA <> 0 then 'Aneks ' || Dokumenty.WERSJA else 'Pierwotna' end as WERSJA_NAZWA\n"
      "from FK_DOKUMENTY Dokumenty\n"
      "join FK_S_DOKUMENTY SDok on SDok.ID = Dokumenty.ID_S_DOKUMENTY and coalesce(SDok.KOD_UMOWY_CRU, '') <> ''\n"
      "left join KX_S_JB SJb on SJb.ID_JB = Dokumenty.ID_JB\n"
      "left join V_KONTRAHENCI Kontr on Kontr.ID = Dokumenty.ID_KONTRAHENCI\n"
      "left join FK_DOKUMENTY Nad on Nad.ID = Dokumenty.ID_PARENT\n"
      "left join FK_S_STATUSY St on St.ID = Dokumenty.STATUS\n");
}

}  // namespace

// ---------------------------------------------------------------- the list

TDialogNowyDokumentDane::TDialogNowyDokumentDane(db::Connection& polaczenie, bool aneksy)
    : UmowyCRU(polaczenie), S_JB(polaczenie), DOKUMENTY(polaczenie), DokumentScalajacy(polaczenie), db_(polaczenie),
      aneksy_(aneksy) {
  // S_JB gives the caller's own unit (page 0 of a new document); DOKUMENTY gives the merged
  // contract named by the merge ID (annex mode).
  S_JB.setSql(QStringLiteral("select SJb.KOD_JB as JB_KOD, SJb.SKROT as JB_SKROT, SJb.NAZWA as JB_NAZWA from KX_S_JB SJb "
                             "where SJb.ID_JB = :ID_JB"));
  DOKUMENTY.setSql(KolumnyListy() + QStringLiteral("where Dokumenty.ID = :ID_SCALENIA_UMOWY"));
  DokumentScalajacy.setSql(QStringLiteral("select Dokumenty.* from FK_DOKUMENTY Dokumenty where Dokumenty.ID = :DOKUMENT_ID"));
}

// These values must be set before Otworz, because Przygotuj reads them when building and binding
// the list statement.
void TDialogNowyDokumentDane::UstawJednostke(qint64 id) { jednostka_ = id; }
void TDialogNowyDokumentDane::UstawRok(int rok) { rok_ = rok; }
void TDialogNowyDokumentDane::UstawMiesiac(int miesiac) { miesiac_ = miesiac; }
void TDialogNowyDokumentDane::UstawScalenie(qint64 id) { scalenie_ = id; }

void TDialogNowyDokumentDane::Przygotuj() {
  UmowyCRU.close();
  // The statement is kept as separate lines so that the month condition, which carries the marker
  // in an SQL comment, can be dropped as a whole line.
  QStringList linie = (KolumnyListy() + QStringLiteral("where Dokumenty.ID_JB <> :ID_JB\n")).split(QLatin1Char('\n'));
  if (aneksy_) {
    linie << QStringLiteral("and Dokumenty.ID_PIERWOTNY <> Dokumenty.ID");
  } else {
    linie << QStringLiteral("and Dokumenty.ID = Dokumenty.ID_PIERWOTNY");
  }
  // A document already merged into another one is left out; a document that is its own merge root
  // stays in.
  linie << QStringLiteral("and ((Dokumenty.ID_SCALENIA_CRU is NULL) or (Dokumenty.ID_SCALENIA_CRU = Dokumenty.ID))")
        << QStringLiteral("and extract(year from Dokumenty.DATA_DOK) = :ROK")
        << QStringLiteral("and extract(month from Dokumenty.DATA_DOK) = :MIESIAC /* ") + kZnacznikMiesiaca +
               QStringLiteral(" */");
  if (aneksy_)
    linie << QStringLiteral("and Dokumenty.ID_PIERWOTNY in (select GrupaScalana.ID_PIERWOTNY from FK_DOKUMENTY GrupaScalana "
                            "where GrupaScalana.ID_PIERWOTNY = GrupaScalana.ID and GrupaScalana.ID_SCALENIA_CRU = "
                            ":ID_SCALENIA_UMOWY)");
  // Contracts that a document of the caller's unit is already merged with are excluded, so the
  // same contract cannot be picked twice by one unit.
  linie << QStringLiteral("and (select count(*) from FK_DOKUMENTY Sc where Sc.ID_SCALENIA_CRU = Dokumenty.ID and "
                          "Sc.ID_SCALENIA_CRU <> Sc.ID and Sc.ID_JB = :ID_JB) = 0");
  // other units' contracts and contractors only for units the user may read; the keys are
  // numbers read from the database
  QStringList jednostki;
  // The other units are read in ID order and only those with a rights level of 3 or more are kept.
  db::Statement st(db_, QStringLiteral("select ID_JB from KX_S_JB where ID_JB <> :ID_JB order by ID_JB"));
  st.setParam(QStringLiteral("ID_JB"), qlonglong(jednostka_));
  st.execute();
  while (st.next()) {
    const qint64 id = st.value(0).toLongLong();
    if (dmUprawnienia::PoziomUprawnieniaJednostki(id) >= 3) jednostki << QString::number(id);
  }
  // For example, readable units 4 and 7 give "and Dokumenty.ID_JB in (4,7)". With no readable
  // unit, "1 = 0" makes the list empty instead of producing an empty in () list.
  linie << (jednostki.isEmpty() ? QStringLiteral("and 1 = 0")
                                : QStringLiteral("and Dokumenty.ID_JB in (") + jednostki.join(QLatin1Char(',')) +
                                      QStringLiteral(")"));
  linie << QStringLiteral("order by Dokumenty.NUMER, Dokumenty.DATA_DOK, Dokumenty.NUMER_CRU");
  // Month 0 means the whole year: the month line is removed, and :MIESIAC is then neither in the
  // statement nor bound.
  if (miesiac_ == 0) Util::UsunLinieZawierajace(linie, kZnacznikMiesiaca);
  UmowyCRU.setSql(linie.join(QLatin1Char('\n')));
  UmowyCRU.setParam(QStringLiteral("ID_JB"), qlonglong(jednostka_));
  UmowyCRU.setParam(QStringLiteral("ROK"), rok_);
  if (miesiac_ != 0) UmowyCRU.setParam(QStringLiteral("MIESIAC"), miesiac_);
  if (aneksy_) UmowyCRU.setParam(QStringLiteral("ID_SCALENIA_UMOWY"), qlonglong(scalenie_));
}

// Errors are passed to Util::OznaczBlad and not propagated, so the page still shows, possibly with
// a closed list.
void TDialogNowyDokumentDane::Otworz() {
  try {
    Przygotuj();
    UmowyCRU.open();
    if (aneksy_) {
      DOKUMENTY.close();
      DOKUMENTY.setParam(QStringLiteral("ID_SCALENIA_UMOWY"), qlonglong(scalenie_));
      DOKUMENTY.open();
    } else {
      S_JB.close();
      S_JB.setParam(QStringLiteral("ID_JB"), qlonglong(jednostka_));
      S_JB.open();
    }
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDialogNowyDokumentDane.Otworz"));
  }
}

// The merging document is the current row of the list, so the list must be open and non-empty.
// Otherwise an AppError is thrown before anything is closed.
void TDialogNowyDokumentDane::OtworzDokumentScalajacy() {
  if (!UmowyCRU.isActive() || UmowyCRU.isEmpty())
    throw AppError(QStringLiteral("Nieokreślona wartość parametru dla zapytania o dokument scalający"));
  // k lives until the open returns.
  TKlepsydra k;
  DokumentScalajacy.close();
  DokumentScalajacy.setParam(QStringLiteral("DOKUMENT_ID"), UmowyCRU.fieldByName(QStringLiteral("ID")).value());
  DokumentScalajacy.open();
}

// Closes every query the list object owns.
void TDialogNowyDokumentDane::Zamknij() {
  for (db::Dataset* d : {&DokumentScalajacy, &DOKUMENTY, &S_JB, &UmowyCRU}) d->close();
}

// ---------------------------------------------------------------- the dialog base

TDialogNowyDokument::TDialogNowyDokument(QWidget* wlasciciel, db::Connection& polaczenie, bool aneksy)
    : QDialog(wlasciciel), db_(polaczenie), dane_(std::make_unique<TDialogNowyDokumentDane>(polaczenie, aneksy)) {
  // Page 0 is left empty here for the subclass to fill. Page 1 holds the list grid, the search
  // button and the OK and Anuluj buttons, and is the same for both dialogs.
  auto* uklad = new QVBoxLayout(this);
  Zakladki = new QTabBar(this);
  Zakladki->addTab(aneksy ? QStringLiteral(" Dodanie nowego aneksu CRU ") : QStringLiteral(" Wybór typu dokumentu  "));
  Zakladki->addTab(aneksy ? QStringLiteral(" Wybór scalającego aneksu CRU ") : QStringLiteral(" Wybór scalającej umowy CRU "));
  uklad->addWidget(Zakladki);
  Strony = new QStackedWidget(this);
  Strona0 = new QWidget(Strony);
  Strona0->setObjectName(QStringLiteral("Strona_0_Panel"));
  Strona1 = new QWidget(Strony);
  Strona1->setObjectName(QStringLiteral("Strona_1_Panel"));
  Strony->addWidget(Strona0);
  Strony->addWidget(Strona1);
  uklad->addWidget(Strony);

  auto* u1 = new QVBoxLayout(Strona1);
  Opis1 = new QLabel(Strona1);
  u1->addWidget(Opis1);
  Siatka = new gui::DbGrid(Strona1);
  Siatka->setReadOnly(true);
  Siatka->setRowSelect(true);
  Siatka->setDataset(&dane_->UmowyCRU);
  Siatka->setColumns({{QStringLiteral("JB_KOD"), QStringLiteral("KOD JB")},
                      {QStringLiteral("TYP"), QStringLiteral("TYP"), 320},
                      {QStringLiteral("NUMER"), QStringLiteral("NUMER"), 150},
                      {QStringLiteral("DATA_DOK"), QStringLiteral("DATA")},
                      {QStringLiteral("NUMER_NAD"), QStringLiteral("NADRZĘDNY"), 150},
                      {QStringLiteral("KONTRAHENT"), QStringLiteral("KONTRAHENT")},
                      {QStringLiteral("WERSJA_NAZWA"), QStringLiteral("WERSJA")},
                      {QStringLiteral("STATUS_NAZWA"), QStringLiteral("STATUS")},
                      {QStringLiteral("KSIAZKA_POD"), QStringLiteral("KSIĄŻKA")},
                      {QStringLiteral("NUMER_CRU"), QStringLiteral("NUMER CRU"), 150},
                      {QStringLiteral("KOD_UMOWY_CRU"), QStringLiteral("KOD CRU")}});
  u1->addWidget(Siatka);
  auto* p1 = new QHBoxLayout();
  auto* szukaj = new QPushButton(QStringLiteral("F3  Szukaj... "), Strona1);
  p1->addWidget(szukaj);
  p1->addStretch();
  OkScalajacy = new QPushButton(QStringLiteral("OK"), Strona1);
  OkScalajacy->setToolTip(aneksy ? QStringLiteral("Potwierdź wybór scalającego aneksu CRU")
                                 : QStringLiteral("Potwierdź wybór scalającej umowy CRU"));
  auto* anuluj = new QPushButton(QStringLiteral("Anuluj"), Strona1);
  anuluj->setToolTip(QStringLiteral("Anuluj tworzenie nowego dokumentu"));
  p1->addWidget(OkScalajacy);
  p1->addWidget(anuluj);
  u1->addLayout(p1);
  // OK stays disabled until OdswiezOk1 sees an open, non-empty list.
  OkScalajacy->setEnabled(false);
  // The button only forwards an F3 key press to the grid, so the search is whatever the grid does
  // on F3.
  connect(szukaj, &QPushButton::clicked, this, [this] {
    Siatka->setFocus();
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(Siatka, &f3);
  });
  // The subclass's OkStrony1 runs before the dialog closes with 1.
  connect(OkScalajacy, &QPushButton::clicked, this, [this] {
    OkStrony1();
    done(1);
  });
  connect(anuluj, &QPushButton::clicked, this, [this] { done(2); });
  connect(Zakladki, &QTabBar::currentChanged, this, [this](int i) { UstawStrone(i); });
}

// Exceptions are swallowed because closing the queries must not let an exception leave a
// destructor.
TDialogNowyDokument::~TDialogNowyDokument() {
  try {
    dane_->Zamknij();
  } catch (...) {
  }
}

// Tells the caller which page was current when the dialog closed; NowyDokument reports it as
// wybor.scalony.
bool TDialogNowyDokument::StronaScalajaca() const { return Zakladki->currentIndex() == 1; }

void TDialogNowyDokument::OdswiezOk1() {
  OkScalajacy->setEnabled(dane_->UmowyCRU.isActive() && !dane_->UmowyCRU.isEmpty());
}

// When called from currentChanged the bar already shows the page, so the index is not set again.
// The list is opened only on the first visit to page 1; later visits reuse it. Page 1 maximizes
// the window and page 0 restores it.
void TDialogNowyDokument::UstawStrone(int strona) {
  if (Zakladki->currentIndex() != strona) Zakladki->setCurrentIndex(strona);
  Strony->setCurrentIndex(strona);
  if (strona == 1) {
    if (!dane_->UmowyCRU.isActive()) {
      TKlepsydra k;
      dane_->Otworz();
    }
    OdswiezOk1();
    Siatka->setFocus();
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    setWindowState(windowState() & ~Qt::WindowMaximized);
  }
}

// ---------------------------------------------------------------- new document or contract

TDlgNowyDokumentLubUmowaCRU::TDlgNowyDokumentLubUmowaCRU(QWidget* wlasciciel, db::Connection& polaczenie,
                                                         qint64 typStaly, qint64 rodzic)
    : TDialogNowyDokument(wlasciciel, polaczenie, false), typy_(polaczenie), typStaly_(typStaly), rodzic_(rodzic) {
  setWindowTitle(QStringLiteral("Nowy dokument"));
  resize(560, 260);
  auto* u0 = new QVBoxLayout(Strona0);
  auto* wiersz = new QHBoxLayout();
  wiersz->addWidget(new QLabel(QStringLiteral("Data nowego dokumentu: "), Strona0));
  DataEdit = new QDateEdit(QDate::currentDate(), Strona0);
  DataEdit->setCalendarPopup(true);
  DataEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  wiersz->addWidget(DataEdit);
  wiersz->addStretch();
  u0->addLayout(wiersz);
  TypyDok = new gui::DbLookupCombo(Strona0);
  u0->addWidget(TypyDok);
  Przypisz = new QCheckBox(QStringLiteral("Przypisz do "), Strona0);
  u0->addWidget(Przypisz);
  u0->addStretch();
  auto* p0 = new QHBoxLayout();
  p0->addStretch();
  OkTypu = new QPushButton(QStringLiteral("OK"), Strona0);
  OkTypu->setToolTip(QStringLiteral("Potwierdź wybór typu dokumentu"));
  OkTypu->setDefault(true);
  OkTypu->setEnabled(false);
  auto* anuluj = new QPushButton(QStringLiteral("Anuluj"), Strona0);
  p0->addWidget(OkTypu);
  p0->addWidget(anuluj);
  u0->addLayout(p0);
  if (typStaly_ != 0) {
    TypyDok->hide();
    Przypisz->hide();
    Przypisz->setChecked(false);
  } else {
    Przypisz->setVisible(rodzic_ != 0);
    if (rodzic_ != 0)
      Przypisz->setText(QStringLiteral("Przypisz do ") +
                        polaczenie.value(QStringLiteral("select NUMER from FK_DOKUMENTY where ID = :ID"),
                                         {{QStringLiteral("ID"), qlonglong(rodzic_)}})
                            .toString());
  }
  connect(Przypisz, &QCheckBox::clicked, this, [this] { PrzypiszKlik(); });
  // The parent is written only if the checkbox is on. If writing fails, the caller's row is
  // cancelled and the exception rethrown, so done(1) is not reached.
  connect(OkTypu, &QPushButton::clicked, this, [this] {
    try {
      if (Przypisz->isChecked() && dokumenty_)
        dokumenty_->fieldByName(QStringLiteral("ID_PARENT")).setValue(qlonglong(rodzic_));
    } catch (...) {
      if (dokumenty_ && dokumenty_->isEditing()) dokumenty_->cancel();
      throw;
    }
    done(1);
  });
  connect(anuluj, &QPushButton::clicked, this, [this] { done(2); });
}

// A checked parent limits the types to the children of the parent's type in FK_S_DOK_TREE.
// Otherwise the list offers the standalone types, except the one with KOD "ImportEZD".
void TDlgNowyDokumentLubUmowaCRU::BudujTypy() {
  typy_.close();
  if (Przypisz->isChecked() && rodzic_ != 0) {
    typy_.setSql(QStringLiteral("select SDok.ID, SDok.NAZWA from FK_S_DOKUMENTY SDok join FK_S_DOK_TREE Tree on "
                                "(SDok.ID = Tree.ID_CHILD and Tree.ID_PARENT in (select ID_S_DOKUMENTY from FK_DOKUMENTY "
                                "where ID = :ID_PARENT)) order by SDok.NAZWA"));
    typy_.setParam(QStringLiteral("ID_PARENT"), qlonglong(rodzic_));
  } else {
    typy_.setSql(QStringLiteral("select SDok.ID, SDok.NAZWA from FK_S_DOKUMENTY SDok where SDok.CZY_SAMODZIELNY = 'T' "
                                "and SDok.KOD <> 'ImportEZD' order by SDok.NAZWA"));
  }
  // The combo is disabled while its list is reopened and only then given the new list.
  TypyDok->setEnabled(false);
  typy_.open();
  TypyDok->setEnabled(true);
  TypyDok->setList(&typy_, QStringLiteral("ID"), QStringLiteral("NAZWA"));
}

// Runs when the window is shown and on each click of the checkbox. The row's type is set to the
// fixed type, or to the first type of the rebuilt list; an empty list leaves the type unchanged.
void TDlgNowyDokumentLubUmowaCRU::PrzypiszKlik() {
  if (!dokumenty_) return;
  if (typStaly_ != 0) {
    dokumenty_->fieldByName(QStringLiteral("ID_S_DOKUMENTY")).setValue(qlonglong(typStaly_));
  } else {
    BudujTypy();
    if (!typy_.isEmpty()) {
      typy_.first();
      dokumenty_->fieldByName(QStringLiteral("ID_S_DOKUMENTY")).setValue(typy_.fieldByName(QStringLiteral("ID")).value());
    }
  }
  // a sub-document cannot be taken over from a merging contract
  Zakladki->setTabVisible(1, !Przypisz->isChecked());
  // OK needs the caller's dataset to be open and either a fixed type or a non-empty type list.
  OkTypu->setEnabled(dokumenty_->isActive() && (typStaly_ != 0 || (typy_.isActive() && !typy_.isEmpty())));
}

// Must be called instead of exec(), since it binds the combo and the row to the caller's dataset.
// When the document has a parent, the checkbox is forced on and locked. The caption names the unit
// and year, plus the month only for 1 to 12 (0 means the whole year).
int TDlgNowyDokumentLubUmowaCRU::Pokaz(db::Dataset& dokumenty, bool maRodzica) {
  dokumenty_ = &dokumenty;
  TypyDok->setField(&dokumenty, QStringLiteral("ID_S_DOKUMENTY"));
  if (maRodzica) {
    Przypisz->setChecked(true);
    Przypisz->setEnabled(false);
  }
  PrzypiszKlik();
  QString opis = QStringLiteral("Umowy dostępne dla jednostki: ") +
                 db_.value(QStringLiteral("select NAZWA from KX_S_JB where ID_JB = :ID"),
                           {{QStringLiteral("ID"), qlonglong(dane_->Jednostka())}})
                     .toString() +
                 QStringLiteral("   w roku: ") + QString::number(dane_->Rok());
  if (dane_->Miesiac() >= 1 && dane_->Miesiac() <= 12)
    opis += QStringLiteral("   z miesiąca: ") + QString::fromUtf8(kMiesiace[dane_->Miesiac() - 1]);
  Opis1->setText(opis);
  return exec();
}

// The date comes from the editor and the time of day is taken when Data is called.
QDateTime TDlgNowyDokumentLubUmowaCRU::Data() const { return QDateTime(DataEdit->date(), QTime::currentTime()); }

// The caller's row gets the list row's ID as ID_SCALENIA_CRU and then each column of kKolumnyUmowy
// it has. Columns missing from the row are skipped, but each must exist in the list. On failure
// the row's edit is cancelled and the error passed to OznaczBlad; the dialog still closes with 1.
void TDlgNowyDokumentLubUmowaCRU::OkStrony1() {
  if (!dokumenty_) return;
  try {
    db::Dataset& z = dane_->UmowyCRU;
    dokumenty_->fieldByName(QStringLiteral("ID_SCALENIA_CRU")).setValue(z.fieldByName(QStringLiteral("ID")).value());
    for (const char* k : kKolumnyUmowy) {
      const QString n = QLatin1String(k);
      if (db::Field* f = dokumenty_->findField(n)) f->setValue(z.fieldByName(n).value());
    }
  } catch (...) {
    if (dokumenty_->isEditing()) dokumenty_->cancel();
    Util::OznaczBlad(QStringLiteral("TDlgNowyDokumentLubUmowaCRU.OkStrony1"));
  }
}

// ---------------------------------------------------------------- annex

TDlgNowyDokumentLubAneksCRU::TDlgNowyDokumentLubAneksCRU(QWidget* wlasciciel, db::Connection& polaczenie)
    : TDialogNowyDokument(wlasciciel, polaczenie, true) {
  // "Tak" closes with 6 and "Nie" with 7. Confirming a merging annex on page 1 closes with 1.
  setWindowTitle(QStringLiteral("Nowy aneks scalonej umowy CRU"));
  resize(560, 260);
  auto* u0 = new QVBoxLayout(Strona0);
  auto* tekst = new QLabel(Strona0);
  tekst->setTextFormat(Qt::RichText);
  tekst->setWordWrap(true);
  tekst->setText(QStringLiteral(
      "<b>Czy na pewno chcesz utworzyć aneks do tego dokumentu?</b><br><br>Zostanie utworzony nowy aneks merytoryczny. "
      "Aneks scalony z aneksem utworzonym już w innej jednostce należy wybrać na zakładce „Wybór scalającego aneksu CRU ”."));
  u0->addWidget(tekst);
  u0->addStretch();
  auto* p0 = new QHBoxLayout();
  p0->addStretch();
  auto* tak = new QPushButton(QStringLiteral("Tak"), Strona0);
  auto* nie = new QPushButton(QStringLiteral("Nie"), Strona0);
  nie->setToolTip(QStringLiteral("Anuluj tworzenie nowego dokumentu"));
  p0->addWidget(tak);
  p0->addWidget(nie);
  u0->addLayout(p0);
  connect(tak, &QPushButton::clicked, this, [this] { done(6); });
  connect(nie, &QPushButton::clicked, this, [this] { done(7); });
}

// Only opens the merging document of the chosen list row; NowyAneks hands it to the callback.
void TDlgNowyDokumentLubAneksCRU::OkStrony1() { dane_->OtworzDokumentScalajacy(); }

// ---------------------------------------------------------------- entries

namespace DlgNowyDokument {

// A missing date is replaced by the current one. After the window closes, wybor receives the
// chosen date and whether the merging page was current. The result is 1 for OK and 2 for Anuluj.
int NowyDokument(db::Dataset& dokumenty, db::Connection& polaczenie, TWyborNowegoDokumentu& wybor) {
  try {
    if (!wybor.data.isValid()) wybor.data = QDateTime::currentDateTime();
    TDlgNowyDokumentLubUmowaCRU okno(QApplication::activeWindow(), polaczenie, wybor.typStaly, wybor.rodzic);
    okno.DataEdit->setDate(wybor.data.date());
    okno.Dane().UstawJednostke(wybor.jednostka);
    okno.Dane().UstawRok(wybor.rok);
    okno.Dane().UstawMiesiac(wybor.miesiac);
    const int wynik = okno.Pokaz(dokumenty, wybor.maRodzica);
    wybor.data = okno.Data();
    wybor.scalony = okno.StronaScalajaca();
    return wynik;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DlgNowyDokument.NowyDokument"));
  }
}

// The callback runs while the window still exists, because the window's destructor closes
// DokumentScalajacy. A result of 1 passes the open merging document, 6 passes nullptr, and 7 or 2
// does not call the callback.
int NowyAneks(db::Connection& polaczenie, qint64 jednostka, int rok, int miesiac, qint64 idScalenia,
              const std::function<void(db::Dataset*)>& aneks) {
  try {
    TDlgNowyDokumentLubAneksCRU okno(QApplication::activeWindow(), polaczenie);
    okno.Dane().UstawJednostke(jednostka);
    okno.Dane().UstawRok(rok);
    okno.Dane().UstawMiesiac(miesiac);
    okno.Dane().UstawScalenie(idScalenia);
    const int wynik = okno.exec();
    if (wynik == 1) aneks(&okno.Dane().DokumentScalajacy);
    if (wynik == 6) aneks(nullptr);
    return wynik;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("DlgNowyDokument.NowyAneks"));
  }
}

}  // namespace DlgNowyDokument
