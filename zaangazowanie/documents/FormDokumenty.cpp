/*
 * A dialog for browsing and editing documents: a list grid with row navigation, a tab bar whose
 * pages show the current document's details, and the commands that act on it. The window keeps no
 * rows of its own. It reads and posts through the data module dane_ and passes document commands
 * to the listener sluchacz_. The data side reports state through the interface methods
 * (StanEdycji, PustaLista, DaneDokumentu and others). These only store flags, and OdswiezKontrolki
 * turns the flags plus the user's rights into every enabled and read-only state. Most commands,
 * moves and tab changes first post the current row with ZapiszDokument. Errors pass through
 * Wykonaj or Zglos, so they are shown without ending the window.
 */
#include "zaangazowanie/documents/FormDokumenty.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/SzybkieSzukanie_f.h"
#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/cpv/CPVdane.h"
#include "zaangazowanie/dictionaries/DataSDokumenty.h"
#include "zaangazowanie/dictionaries/KlasB.h"
#include "zaangazowanie/documents/DialogOpis.h"
#include "zaangazowanie/documents/DlgNowyDokument.h"
#include "zaangazowanie/documents/EdycjaDokumentu.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/FmLikeData.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {


// Captions that set the sort; "Nadrzędny" is kept without its Polish letter.
QString PodpisSortowania(const QString& podpis) {
  // Only these captions, plus "Nadrzędny", change the sort. Any other caption maps to an empty
  // string, which callers read as "leave the sort alone". For example, "Kwota" gives "Kwota" and
  // "Opis" gives "".
  static const QStringList dozwolone = {
      QStringLiteral("Typ"),     QStringLiteral("Podtyp"),  QStringLiteral("Numer"), QStringLiteral("Data"),
      QStringLiteral("Data od"), QStringLiteral("Data do"), QStringLiteral("Książka"), QStringLiteral("Kwota"),
      QStringLiteral("Kontrahent")};
  // The ASCII spelling is the key stored in sortowanie_. KolorujNaglowki maps the caption the same
  // way, so the highlighted header and the sort key stay equal.
  if (podpis == QStringLiteral("Nadrzędny")) return QStringLiteral("Nadrzedny");
  return dozwolone.contains(podpis) ? podpis : QString();
}

// The rights read once for the window.
const char* const kKodyPraw[] = {"ZaDok",    "ZaDokDo",  "ZaDokAn",  "ZaDokUn",  "ZaRapt",
                                 "ZaGenPd",  "ZaDokSo",  "ZaDokSza", "ZaDokSzm", "ZaDokSwn",
                                 "ZaDokSpo", "ZaDokSod", "ZaDokSar", "ZaDokSkr"};

// The right a status move of the code needs; empty: documents write.
QString PrawoStatusuOkna(int kod) {
  // Codes 1 and 31 share one right, and codes 0 to 7 each have a right. Any other code, for
  // example 8, gets an empty string, and DodajOperacjeStatusu then asks for write access to ZaDok
  // instead.
  switch (kod) {
    case 0: return QStringLiteral("ZaDokSo");
    case 1:
    case 31: return QStringLiteral("ZaDokSza");
    case 2: return QStringLiteral("ZaDokSzm");
    case 3: return QStringLiteral("ZaDokSwn");
    case 4: return QStringLiteral("ZaDokSpo");
    case 5: return QStringLiteral("ZaDokSod");
    case 6: return QStringLiteral("ZaDokSar");
    case 7: return QStringLiteral("ZaDokSkr");
    default: return {};
  }
}

}  // namespace

QPushButton* TFormDokumenty::Przycisk(const QString& nazwa, const QString& podpis, const QString& podpowiedz,
                                      QWidget* rodzic) {
  // Auto-default is turned off so that Enter pressed in a grid or field does not click a button of
  // this dialog.
  auto* b = new QPushButton(podpis, rodzic);
  b->setObjectName(nazwa);
  if (!podpowiedz.isEmpty()) b->setToolTip(podpowiedz);
  b->setAutoDefault(false);
  return b;
}

TFormDokumenty::TFormDokumenty(TDataDokumenty& dane, QWidget* wlasciciel) : QDialog(wlasciciel), dane_(dane) {
  // The whole build runs inside one try. Any exception is passed to Util::OznaczBlad with this
  // tag, after whatever controls were already made.
  try {
    setObjectName(QStringLiteral("FormDokumenty"));
    setWindowTitle(QStringLiteral("Dokumenty"));
    setMinimumSize(800, 600);
    resize(972, 668);
    Help::UstawSlowoPomocy(this, QStringLiteral("FmDokumenty"));
    // Each right code is read once and stored in prawa_ under its code.
    for (const char* kod : kKodyPraw)
      prawa_.insert(QLatin1String(kod), dmUprawnienia::PoziomUprawnienia(QLatin1String(kod)));

    auto* uklad = new QVBoxLayout(this);
    auto* gorny = new QHBoxLayout;
    gorny->addWidget(new QLabel(QStringLiteral("Jednostka:"), this));
    DBJB = new QLineEdit(this);
    DBJB->setObjectName(QStringLiteral("DBJB"));
    // Read-only. ZakladkaWybrana enables it only while the Dokumenty tab is current.
    DBJB->setReadOnly(true);
    gorny->addWidget(DBJB, 1);
    auto* pomocOkna = Przycisk(QStringLiteral("ButtonPomocOkna"), QStringLiteral("?"), {}, this);
    connect(pomocOkna, &QPushButton::clicked, this, [] {
      FmPomoc::PokazPodpowiedz(QStringLiteral("Niniejszy moduł służy do edycji danych dotyczących dokumentów."),
                               QStringLiteral("Dokumenty"), 0);
    });
    gorny->addWidget(pomocOkna);
    uklad->addLayout(gorny);

    auto* panel5 = new QHBoxLayout;
    panel5->addWidget(new QLabel(QStringLiteral("Dokument:"), this));
    auto* dbDokument = new gui::DbLineEdit(this);
    dbDokument->setObjectName(QStringLiteral("DBDokument"));
    dbDokument->setReadOnly(true);
    // Bound to NUMER of QueryDok, so it follows the current list row.
    dbDokument->setField(&dane_.QueryDok, QStringLiteral("NUMER"));
    panel5->addWidget(dbDokument, 1);
    const char* const ruchy[][2] = {{"|<", "Pierwszy"}, {"<", "Poprzedni"}, {">", "Następny"}, {">|", "Ostatni"}};
    // The four buttons are, in order, first, prior, next and last, and the captured i picks the
    // move. They are kept in NawigatorDokumentu so OdswiezKontrolki can disable them on an empty
    // list or while a row is being inserted.
    for (int i = 0; i < 4; ++i) {
      auto* b = Przycisk(QStringLiteral("DokumentyNawigacja%1").arg(i), QLatin1String(ruchy[i][0]),
                         QString::fromUtf8(ruchy[i][1]), this);
      NawigatorDokumentu.push_back(b);
      panel5->addWidget(b);
      connect(b, &QPushButton::clicked, this, [this, i] {
        Wykonaj(
            [this, i] {
              // The current row is posted before the cursor moves. If the post is refused it
              // throws, Wykonaj shows the error, and the cursor stays where it was.
              ZapiszDokument();
              db::Dataset& d = dane_.QueryDok;
              if (i == 0) d.first();
              else if (i == 1) d.prior();
              else if (i == 2) d.next();
              else d.last();
            },
            QStringLiteral("TFormDokumenty.Nawigacja"));
      });
    }
    uklad->addLayout(panel5);

    TabBarDok = new QTabBar(this);
    TabBarDok->setObjectName(QStringLiteral("TabBarDok"));
    StronyDok = new QStackedWidget(this);
    // Pages are added in the same order as the tab captions, so tab i shows page i. The page
    // constants such as Dokumenty or Zamowienia index both the tabs and the pages.
    for (const char* podpis : {"Dokumenty", "Informacje dodatkowe", "Pliki", "Dekretacja", "Angażowanie",
                               "Księgowanie", "Etykiety", "Zamówienia publiczne"}) {
      TabBarDok->addTab(QString::fromUtf8(podpis));
      auto* s = new QWidget(StronyDok);
      StronyDok->addWidget(s);
    }
    uklad->addWidget(TabBarDok);
    uklad->addWidget(StronyDok, 1);
    ZbudujListe(StronyDok->widget(Dokumenty));
    ZbudujInformacje(StronyDok->widget(Informacje));
    ZbudujPliki(StronyDok->widget(Pliki));
    ZbudujDekretacje(StronyDok->widget(Dekretacja));
    // The same builder makes both accounting pages; the flag picks the engagement variant (true)
    // or the accounting variant (false).
    ZbudujKsiegowania(StronyDok->widget(Angazowanie), true);
    ZbudujKsiegowania(StronyDok->widget(Ksiegowanie), false);
    ZbudujEtykiety(StronyDok->widget(Etykiety));
    zamowienia_ = OknaDokumentowDodatkowe::UtworzZakladkeZamowien(StronyDok->widget(Zamowienia));
    // The procurement tab may be missing. Its page then stays empty, and OdswiezKontrolki keeps
    // the tab disabled because zamowienia_ is null.
    if (zamowienia_) {
      auto* u = new QVBoxLayout(StronyDok->widget(Zamowienia));
      u->addWidget(zamowienia_->Strona());
    }

    auto* dolny = new QHBoxLayout;
    auto* pomoc = Przycisk(QStringLiteral("ButtonPomoc"), QStringLiteral("Pomoc"), QStringLiteral("Otwórz pomoc"), this);
    connect(pomoc, &QPushButton::clicked, this, [this] { Help::PokazPomoc(this); });
    dolny->addWidget(pomoc);
    dolny->addStretch(1);
    ButtonZamknijWszystko = Przycisk(QStringLiteral("ButtonZamknijWszystko"), QStringLiteral("Zamknij wszystko"),
                                     QStringLiteral("Zamknij wszystkie okna edycji dokumentów"), this);
    // Both close buttons go through the overridden done, which saves everything before the dialog
    // closes.
    connect(ButtonZamknijWszystko, &QPushButton::clicked, this, [this] { done(8); });
    ButtonZamknij = Przycisk(QStringLiteral("ButtonZamknij"), QStringLiteral("Zamknij"), QStringLiteral("Zamknij okno"), this);
    connect(ButtonZamknij, &QPushButton::clicked, this, [this] { done(1); });
    dolny->addWidget(ButtonZamknijWszystko);
    dolny->addWidget(ButtonZamknij);
    uklad->addLayout(dolny);

    connect(TabBarDok, &QTabBar::currentChanged, this, [this](int i) {
      // While przelaczanie_ is set, tab changes are ignored. Otherwise the order is: leave the old
      // tab (posting its data), remember the new index, show the page, then open the new tab's
      // data.
      if (przelaczanie_) return;
      ZakladkaOpuszczana(poprzedniaZakladka_);
      poprzedniaZakladka_ = i;
      StronyDok->setCurrentIndex(i);
      ZakladkaWybrana(i);
    });

    linkDok_ = std::make_unique<db::DataChangeLink>();
    // a new row is being made: the details of the old one must not be worked on meanwhile (a
    // field edited on a detail tab is no reason to leave it)
    linkDok_->onStateChange = [this] {
      // The edit flag follows only the Insert state of QueryDok. Comparing with edycja_ first
      // keeps UstawStanEdycji, and its forced return to the Dokumenty tab, from running on every
      // state change.
      const bool nowy = dane_.QueryDok.state() == db::DatasetState::Insert;
      if (nowy != edycja_) UstawStanEdycji(nowy);
    };
    linkDok_->setDataset(&dane_.QueryDok);

    // The window starts outside insert mode with the sorted header coloured, and then every
    // control is set from the initial flags.
    UstawStanEdycji(false);
    KolorujNaglowki();
    OdswiezKontrolki();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TFormDokumenty.Create-K7Q2"));
  }
}

// Null when the listener does not implement IDataDokumentyListener.
IDataDokumentyListener* TFormDokumenty::SluchaczDanych() const { return dynamic_cast<IDataDokumentyListener*>(sluchacz_); }

TFormDokumenty::~TFormDokumenty() {
  // the hint list points into this window's datasets; nothing may reopen it while the
  // controls are taken down
  disconnect(qApp, nullptr, this, nullptr);
  // Guarded because the decree grid pointer may be null.
  if (GridDekretacja) disconnect(GridDekretacja->selectionModel(), nullptr, this, nullptr);
  FmLikeData::ZamknijPodobne();
  linkDok_.reset();
  if (cpv_) {
    // Errors while closing CPV are swallowed, because an exception must not leave a destructor.
    try {
      cpv_->ZamknijWszystko();
    } catch (...) {
    }
    cpv_ = nullptr;
  }
}


qint64 TFormDokumenty::IdBiezacego() const {
  const db::Dataset& d = dane_.QueryDok;
  // Returns 0 for a closed or empty list. Callers treat 0 as "no row to find again".
  if (!d.isActive() || d.isEmpty()) return 0;
  return d.fieldByName(QStringLiteral("ID")).asLargeInt();
}

bool TFormDokumenty::TrybOgraniczony() const {
  TUstawienia* u = Ustawienia();
  // With no settings object the window is not in the reduced mode.
  return u && u->TylkoMerrow;
}

void TFormDokumenty::Wykonaj(const std::function<void()>& polecenie, const QString& znacznik) {
  // SilentAbort ends the command with no message. AppError and std::exception are shown with the
  // tag. Exceptions of any other type are not caught here.
  try {
    polecenie();
  } catch (const SilentAbort&) {
  } catch (const AppError& e) {
    UtilRejestru::PokazBladTresc(e.message(), e.className(), znacznik);
  } catch (const std::exception& e) {
    UtilRejestru::PokazBladTresc(QString::fromLocal8Bit(e.what()), QStringLiteral("Exception"), znacznik);
  }
}

void TFormDokumenty::Zglos(const std::function<void()>& polecenie, const QString& znacznik) {
  // the same box as the application's handler, so a command never ends the window
  Wykonaj(
      [&] {
        // The inner catch takes every type of exception, including non-standard ones, and passes
        // it to Util::OznaczBlad with the tag. Whatever that raises is caught by Wykonaj with an
        // empty tag.
        try {
          polecenie();
        } catch (...) {
          Util::OznaczBlad(znacznik);
        }
      },
      QString());
}

// ---------------------------------------------------------------- interface

int TFormDokumenty::Pokaz() {
  // the facade has opened the dictionaries by now
  if (!brakTypow_ && dane_.SDokumenty.isActive() && TDataSDokumenty::PustySlownik(dane_.SDokumenty))
    BrakTypowDokumentow(true);
  // When the type dictionary is empty, the dialog is never run and 3 is returned instead of an
  // exec result.
  if (brakTypow_) return 3;
  return exec();
}

void TFormDokumenty::BrakTypowDokumentow(bool brak) {
  // Only true acts: it warns, marks brakTypow_ so Pokaz will not run the dialog, sets result 0 and
  // hides the window.
  if (!brak) return;
  UtilRejestru::KomunikatDlg(
      QStringLiteral("Słownik dokumentów jest pusty!\r\nPrzed rozpoczęciem edycji dokumentów należy dodać przynajmniej "
                     "jeden typ dokumentu.\r\n\r\nOkno edycji dokumentów nie zostanie otwarte!"),
      UtilRejestru::TypDialogu::Ostrzezenie, gui::MsgButtons::Ok);
  brakTypow_ = true;
  setResult(0);
  hide();
}

void TFormDokumenty::DodajDoTytuluNiepuste(const QString& dopisek) {
  // An empty addition leaves the title unchanged. "ABC" turns "Dokumenty" into "Dokumenty - ABC".
  if (!dopisek.isEmpty()) setWindowTitle(windowTitle() + QStringLiteral(" - ") + dopisek);
}

void TFormDokumenty::UstawTrybHistorii(int tryb) {
  // Any non-zero mode counts as history. In history mode the new, annex and history buttons are
  // disabled.
  historia_ = tryb != 0;
  OdswiezKontrolki();
}

void TFormDokumenty::UstawPelnePrawa(bool pelne) {
  pelnePrawa_ = pelne;
  OdswiezKontrolki();
}

void TFormDokumenty::UstawCPVdane(TCPVdane* cpv) {
  try {
    // Passing the same pointer again does nothing. A new pointer, null included, is handed on to
    // the procurement tab, and a non-null one is first told this window.
    if (cpv == cpv_) return;
    cpv_ = cpv;
    if (cpv_) cpv_->UstawOkno(this);
    if (zamowienia_) zamowienia_->UstawCPVdane(cpv_);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TFormDokumenty.UstawCPVdane (TFormDokumenty.CPVdane <> nil?)"));
  }
}

void TFormDokumenty::OtworzPozycjeCPV() {
  if (cpv_) cpv_->OtworzPozycje();
}

void TFormDokumenty::ZamknijPozycjeCPV() {
  if (cpv_) cpv_->ZamknijPozycje();
}

bool TFormDokumenty::StatusZaznaczony(int status) {
  // Boxes are found by the object name "FiltrStatus<id>" that DodajStatus gives them. An id with
  // no box reads as unchecked.
  auto* pole = FlowPanelStatusy->findChild<QCheckBox*>(QStringLiteral("FiltrStatus%1").arg(status));
  return pole && pole->isChecked();
}

int TFormDokumenty::Strona() { return TabBarDok ? TabBarDok->currentIndex() : 0; }

void TFormDokumenty::DodajStatus(int id, const QString& nazwa, bool widoczny, const QString& opis) {
  auto* pole = new QCheckBox(nazwa, FlowPanelStatusy);
  pole->setObjectName(QStringLiteral("FiltrStatus%1").arg(id));
  // The status id is also kept in the "tag" property. Clicking the box runs KliknietoFiltr, which
  // reopens the list with the new filter.
  pole->setProperty("tag", id);
  pole->setToolTip(opis);
  pole->setChecked(widoczny);
  FlowPanelStatusy->layout()->addWidget(pole);
  connect(pole, &QCheckBox::clicked, this, [this, pole] { KliknietoFiltr(pole); });
}

void TFormDokumenty::KliknietoFiltr(QCheckBox* pole) {
  try {
    // When clicked fires, the box has already toggled. If the post fails, the box is toggled back
    // and the list is not reopened.
    ZapiszDokument();
  } catch (...) {
    // the row stays in edit: the filter stays as it was
    pole->setChecked(!pole->isChecked());
    // The bare throw inside the lambda rethrows the exception still being handled in this catch,
    // so Wykonaj shows it with the filter tag.
    Wykonaj([] { throw; }, QStringLiteral("TFormDokumenty.Filtr"));
    return;
  }
  Zglos(
      [this] {
        // The state of the box with this status id is passed to the facade before the list is
        // reopened under the new filter.
        if (auto* f = dynamic_cast<TDokumenty*>(sluchacz_)) f->UstawBezPoddokumentow(StatusZaznaczony(987654321));
        dane_.OtworzDokumenty();
        OdswiezUwolnienieSrodkow();
      },
      QStringLiteral("TFormDokumenty.FiltrStatusu-3JX8"));
}

void TFormDokumenty::ZaznaczOtwarty() {
  for (QCheckBox* pole : FlowPanelStatusy->findChildren<QCheckBox*>()) {
    // Only the first box captioned "otwarty" counts. setChecked does not emit clicked, so the
    // filter is applied by calling KliknietoFiltr directly, and only when the box was unchecked.
    if (pole->text() != QStringLiteral("otwarty")) continue;
    if (!pole->isChecked()) {
      pole->setChecked(true);
      KliknietoFiltr(pole);
    }
    return;
  }
}

void TFormDokumenty::PustaLista(bool pusta) {
  pusta_ = pusta;
  // An empty list resets the document state to its defaults and makes everything read-only. A
  // non-empty list only clears the flag and keeps the last state it was told.
  if (pusta) {
    stan_ = TStanDokumentu();
    tylkoOdczyt_ = true;
    maAneksy_ = false;
    blokadaScalonej_ = false;
  }
  OdswiezKontrolki();
}

void TFormDokumenty::StanEdycji(const TStanDokumentu& stan) {
  stan_ = stan;
  // The empty flag is taken from QueryDok itself, not from the caller. The lock of a merged
  // document is then worked out again in UstawTylkoDoOdczytu.
  pusta_ = !dane_.QueryDok.isActive() || dane_.QueryDok.isEmpty();
  edycjaDekretacji_ = stan.EdycjaDekretacji;
  UstawTylkoDoOdczytu(stan.BlokadaNaglowka, stan.MaAneksy);
}

void TFormDokumenty::DaneDokumentu(qint64 id, const QString& czyCpv, const QString& zatwierdzony, bool /*typZnany*/) {
  if (zamowienia_) {
    // recomputed on every change: a status or type change of the same document counts too
    OknaDokumentowDodatkowe::TStanZamowien s;
    s.idDokumentu = id;
    s.czyCpv = czyCpv;
    s.zatwierdzony = zatwierdzony;
    s.poziomZaDok = Poziom(QStringLiteral("ZaDok"));
    TUstawienia* u = Ustawienia();
    s.wymuszonaEdycja = u && u->SilowaEdycjaCPV;
    stanZamowien_ = s;
    WyslijStanZamowien();
  }
  idCpv_ = id;
  OdswiezKontrolki();
}

void TFormDokumenty::ZmianaDokumentu() {
  // The status operations of the previous row are hidden. CPV refresh errors are ignored.
  // Accounting data is reopened only if one of the two accounting tabs is current.
  ResetujOperacjeStatusu();
  OdswiezUwolnienieSrodkow();
  if (cpv_) {
    try {
      cpv_->OdswiezDokument();
    } catch (...) {
    }
  }
  if (TabBarDok->currentIndex() == Angazowanie || TabBarDok->currentIndex() == Ksiegowanie) OtworzKsiegowania();
}

void TFormDokumenty::PrzepisanieZablokowane(bool zablokowane) {
  // An unchanged value skips the full refresh of the controls.
  if (przepisanieZablokowane_ == zablokowane) return;
  przepisanieZablokowane_ = zablokowane;
  OdswiezKontrolki();
}

void TFormDokumenty::UsunOperacjeStatusu() {
  // Only buttons that are direct children are deleted; the panel's own nested widgets stay.
  for (QPushButton* b : FlowPanelOperacjeStatus->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) delete b;
}

void TFormDokumenty::DodajOperacjeStatusu(int idDo, const QString& nazwa) {
  // Code 0 is not offered when dane_.CzyNieokreslony() holds.
  if (idDo == 0 && dane_.CzyNieokreslony()) return;
  auto* b = Przycisk(QStringLiteral("Status%1").arg(idDo), nazwa, {}, FlowPanelOperacjeStatus);
  b->setProperty("tag", idDo);
  b->setContentsMargins(4, 2, 2, 4);
  const QString prawo = PrawoStatusuOkna(idDo);
  // a status without a right of its own is a document change like any other
  b->setEnabled(prawo.isEmpty() ? dmUprawnienia::UprawnienieZapisu(Poziom(QStringLiteral("ZaDok")))
                                : dmUprawnienia::JakiekolwiekUprawnienie(Poziom(prawo)));
  FlowPanelOperacjeStatus->layout()->addWidget(b);
  connect(b, &QPushButton::clicked, this, [this, idDo] {
    Zglos(
        [this, idDo] {
          // The row is posted before the status change, so the change applies to stored data.
          ZapiszDokument();
          dane_.ZmienStatus(idDo);
        },
        QStringLiteral("TFormDokumenty.Status-Z4M1"));
  });
}

void TFormDokumenty::ZmienionoPozycje() {
  // Only a repaint is done, and only while the decree tab is visible.
  if (TabBarDok->currentIndex() == Dekretacja) GridDekretacja->viewport()->update();
}

void TFormDokumenty::LimitPozycji(bool ponadLimit, bool brakWyzej) {
  // Over the limit, only the error button shows. Otherwise the warning shows when brakWyzej is
  // set. For example, (false, true) shows the warning only, and (false, false) shows neither
  // button.
  ButtonBladDekretacja->setVisible(ponadLimit);
  ButtonUwagaDekretacja->setVisible(!ponadLimit && brakWyzej);
}

void TFormDokumenty::OdswiezPlan() {
  if (GridWyzej) GridWyzej->viewport()->update();
}

// ---------------------------------------------------------------- states

void TFormDokumenty::UstawStanEdycji(bool edycja) {
  edycja_ = edycja;
  // Entering insert mode forces the Dokumenty tab. That switch goes through the tab handler, which
  // posts the data of the tab being left.
  if (edycja && TabBarDok->currentIndex() != Dokumenty) WybierzZakladke(Dokumenty);
  OdswiezKontrolki();
}

void TFormDokumenty::UstawTylkoDoOdczytu(bool tylkoOdczyt, bool maAneksy) {
  tylkoOdczyt_ = tylkoOdczyt;
  maAneksy_ = maAneksy;
  blokadaScalonej_ = false;
  // The merged-document lock is asked of the sync object only for an editable, non-empty row whose
  // ID_SCALENIA_CRU is positive. In every other case it stays false.
  if (!tylkoOdczyt && !pusta_ && dane_.QueryDok.fieldByName(QStringLiteral("ID_SCALENIA_CRU")).asLargeInt() > 0)
    blokadaScalonej_ = dane_.Synchro().ScalajacaZatwierdzona();
  OdswiezKontrolki();
}

void TFormDokumenty::OdswiezPrzyciski() { OdswiezKontrolki(); }

void TFormDokumenty::ResetujOperacjeStatusu() {
  // Hides the operations panel and re-enables the "more operations" button for the next row.
  operacjePokazane_ = false;
  FlowPanelOperacjeStatus->hide();
  OdswiezKontrolki();
}

bool TFormDokumenty::WiecejOperacjiDostepne() {
  // True only for a non-empty list, outside insert mode, with the panel not yet shown, full rights
  // and an open period. After WiecejOperacji shows the panel, this turns false and the button
  // disables.
  return !pusta_ && !edycja_ && !operacjePokazane_ && pelnePrawa_ && !dane_.CzyOkresZamkniety();
}

void TFormDokumenty::WyslijStanZamowien() {
  // Nothing is sent until DaneDokumentu has filled stanZamowien_. The two flags are refreshed at
  // each send.
  if (!zamowienia_ || !stanZamowien_) return;
  stanZamowien_->pelnePrawa = pelnePrawa_;
  stanZamowien_->wiecejOperacji = WiecejOperacjiDostepne();
  zamowienia_->UstawStan(*stanZamowien_);
}

void TFormDokumenty::OdswiezUwolnienieSrodkow() {
  try {
    // The button needs full rights and write access to ZaDok, both datasets open and a current
    // row. The row must have a positive ID and parent, an approved status ("T"), and a type whose
    // ID_S_POZIOMY is 2. Any unmet condition or error disables it. The locate calls also move the
    // cursors of QueryStatusy and SDokumenty.
    bool wolno = pelnePrawa_ && dmUprawnienia::UprawnienieZapisu(Poziom(QStringLiteral("ZaDok")));
    db::Dataset& d = dane_.QueryDok;
    if (wolno) wolno = d.isActive() && dane_.QueryStatusy.isActive() && !d.isEmpty();
    if (wolno) {
      const db::Field& id = d.fieldByName(QStringLiteral("ID"));
      wolno = !id.isNull() && id.asLargeInt() > 0 && d.fieldByName(QStringLiteral("ID_PARENT")).asLargeInt() > 0 &&
              dane_.QueryStatusy.locate(QStringLiteral("ID"), d.fieldByName(QStringLiteral("STATUS")).value()) &&
              dane_.QueryStatusy.fieldByName(QStringLiteral("CZY_ZATWIERDZONY")).asString() == QLatin1String("T") &&
              dane_.SDokumenty.locate(QStringLiteral("ID"), d.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value()) &&
              dane_.SDokumenty.fieldByName(QStringLiteral("ID_S_POZIOMY")).asInteger() == 2;
    }
    SrodkiUwolnijButton->setEnabled(wolno);
  } catch (...) {
    SrodkiUwolnijButton->setEnabled(false);
    Util::OznaczBlad(QStringLiteral("TFormDokumenty.OdswiezUwolnienieSrodkow-P0L3"));
  }
}

// Every enabled and read-only state of the window from the flags it was told.
void TFormDokumenty::OdswiezKontrolki() {
  // Returns until the list grid exists, because every control below is used unguarded.
  if (!GridDok) return;
  // R means read-only; E, an empty list; L, a merged document locked while the row is otherwise
  // editable; A, a document with annexes; W, full rights plus write access to ZaDok.
  const bool R = tylkoOdczyt_;
  const bool E = pusta_;
  const bool L = !R && blokadaScalonej_;
  const bool A = maAneksy_;
  const bool W = pelnePrawa_ && dmUprawnienia::UprawnienieZapisu(Poziom(QStringLiteral("ZaDok")));
  const auto dowolne = [this](const char* kod) {
    return dmUprawnienia::JakiekolwiekUprawnienie(Poziom(QLatin1String(kod)));
  };
  TUstawienia* u = Ustawienia();

  // list columns
  auto& kolumny = const_cast<std::vector<gui::GridColumn>&>(GridDok->columns());
  // The column list is changed in place and applied by refreshColumns. NUMER is editable only
  // without R, A and L; KSIAZKA_POD follows the setting and R; LU_CZY_PRZEPISZ follows the rewrite
  // lock; every other column is read-only.
  for (gui::GridColumn& k : kolumny) {
    const QString& f = k.fieldName;
    if (f == QLatin1String("NUMER")) k.readOnly = R || A || L;
    else if (f == QLatin1String("KSIAZKA_POD")) k.readOnly = !(u && u->EdycjaKsiazkiPodawczej) || R;
    else if (f == QLatin1String("LU_CZY_PRZEPISZ")) k.readOnly = przepisanieZablokowane_;
    else k.readOnly = true;
  }
  GridDok->refreshColumns();
  // the list itself stays usable while a row is edited in it; its columns follow W
  GridDok->setReadOnly(!W);
  DolnyNumer->setReadOnly(R || E || A || L);
  DolnyNumer->setEnabled(!(R || E || A || L));
  DolnyData->setReadOnly(R || E || L);
  DolnyData->setEnabled(!(R || E || L));

  // The same condition as the edit button: a non-empty, writable list with full rights.
  const bool navig = !E && !R && W;
  ButtonEdycja->setEnabled(!E && !R && W);
  for (QPushButton* b : {ButtonEdytuj, ButtonZatwierdz, ButtonAnuluj}) b->setEnabled(navig);
  ButtonOpis->setEnabled(!E);
  ButtonCheckWPF->setEnabled(!E);
  ButtonKontrahent->setEnabled(!E && !R && !L && W);
  // New and annex are also closed in history mode and while a row is being inserted, and each
  // needs its own right code.
  ButtonNowy->setEnabled(!historia_ && !edycja_ && W && dowolne("ZaDokDo"));
  ButtonAneks->setEnabled(!historia_ && !edycja_ && !E && W && dowolne("ZaDokAn"));
  ButtonHistoria->setEnabled(!historia_ && !edycja_ && !E);
  ButtonPoddokumenty->setEnabled(!edycja_ && !E);
  ButtonUsun->setEnabled(!E && stan_.MoznaUsunac && W && dowolne("ZaDokUn"));
  ButtonRaporty->setEnabled(dowolne("ZaRapt"));
  const bool wiecejOperacji = WiecejOperacjiDostepne();
  ButtonStatusy->setEnabled(wiecejOperacji);
  // forced procurement editing lasts while "Więcej operacji" may be used
  if (stanZamowien_ && (stanZamowien_->pelnePrawa != pelnePrawa_ || stanZamowien_->wiecejOperacji != wiecejOperacji))
    WyslijStanZamowien();
  for (QPushButton* b : NawigatorDokumentu) b->setEnabled(!E && !edycja_);

  // header fields of the detail pages
  for (QWidget* w : PolaNaglowka) {
    // Each header field is handled by its widget type. A type not listed here keeps its state.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(R);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setReadOnly(R);
    // a check box has no read-only state of its own
    if (auto* c = qobject_cast<QCheckBox*>(w)) c->setEnabled(!R);
  }
  PanelNawigatoraPol->setEnabled(!R);
  PanelPolaStale->setEnabled(!L);
  StronaCRU->setEnabled(!L);
  BlokadaPolaStale->setVisible(L);
  BlokadaCRU->setVisible(L);
  ButtonGenerujPodDok->setEnabled(pelnePrawa_ && dowolne("ZaGenPd") && !E);

  // detail tabs: locked while editing; the reduced mode never offers the accounting ones
  const bool ograniczony = TrybOgraniczony();
  // Covers the tabs from Informacje to Etykiety. For example, in the reduced mode Pliki stays
  // disabled even outside insert mode, while Informacje and Etykiety are enabled. The Dokumenty
  // tab is never disabled here.
  for (int i = Informacje; i <= Etykiety; ++i) {
    const bool ksiegowa = i == Pliki || i == Dekretacja || i == Angazowanie || i == Ksiegowanie;
    TabBarDok->setTabEnabled(i, !edycja_ && !(ograniczony && ksiegowa));
  }
  TabBarDok->setTabEnabled(Zamowienia, !edycja_ && zamowienia_ && zamowienia_->Dostepna() &&
                                           dmUprawnienia::JakiekolwiekUprawnienie(Poziom(QStringLiteral("ZaDok"))));
  UstawDostepTrybuIDecydenta();

  // the decree page
  const bool planGy = u && u->ParagrafyGrupujace;
  // The parent is read only for a non-empty list.
  const bool maRodzica = !E && dane_.QueryDok.fieldByName(QStringLiteral("ID_PARENT")).asLargeInt() != 0;
  GridKwoty->setReadOnly(!(stan_.EdycjaKwot && W));
  ButtonTerminUsun->setEnabled(stan_.EdycjaKwot);
  ButtonDekretacjaSuma->setEnabled(stan_.EdycjaKwot && W);
  GridDekretacja->setReadOnly(!(stan_.EdycjaDekretacji && W));
  ButtonDekretacjaUsun->setEnabled(stan_.EdycjaDekretacji && W);
  // With the grouping plan on and no parent, both copy-from-above buttons are off. The split copy
  // still follows the decree edit right alone.
  const bool przepisz = stan_.EdycjaDekretacji && (!planGy || maRodzica) && W;
  ButtonWyzejPrzepisz->setEnabled(przepisz);
  ButtonWyzejPrzepiszWszystko->setEnabled(przepisz);
  ButtonWyzejPrzepiszPodzialke->setEnabled(stan_.EdycjaDekretacji && W);
  ButtonUsunAngazowanie->setEnabled(stan_.EdycjaZaangazowania && W);
  ButtonGenerujAngazowanie->setEnabled(stan_.EdycjaZaangazowania && W);
  GridAngazowanie->setEnabled(stan_.EdycjaZaangazowania);
  ButtonUsunKsiegowanie->setEnabled(stan_.EdycjaKsiegowan);
  ButtonGenerujKsiegowanie->setEnabled(stan_.EdycjaKsiegowan);
  GridKsiegowanie->setEnabled(stan_.EdycjaKsiegowan);
  ButtonEtykietyPrzypisz->setEnabled(!R && !E);
  ButtonEtykietyUsun->setEnabled(!R && !E);
  ButtonPlikiZarzadzaj->setEnabled(!E);
  ButtonZrFin->setEnabled(!E);
}

// ---------------------------------------------------------------- posting

void TFormDokumenty::ZapiszDokument() {
  db::Dataset& d = dane_.QueryDok;
  // Nothing happens unless the row is open and being edited. After the post, the cursor is moved
  // back to the row's ID if the dataset emptied or the post moved the cursor. A new row whose ID
  // was still null is not looked for again.
  if (!d.isActive() || !d.isEditing()) return;
  const QVariant id = d.fieldByName(QStringLiteral("ID")).value();
  d.post();
  if (!id.isNull() && (d.isEmpty() || d.fieldByName(QStringLiteral("ID")).value() != id))
    d.locate(QStringLiteral("ID"), id);
}

void TFormDokumenty::ZapiszTerminyIDekretacje() {
  // The due-dates dataset is posted before the decree, and each is skipped when not being edited.
  // Unlike ZapiszDokument, an empty dataset after the post is not searched.
  for (db::Dataset* d : {static_cast<db::Dataset*>(&dane_.Terminy()), static_cast<db::Dataset*>(&dane_.QueryDekretacja)}) {
    if (!d->isActive() || !d->isEditing()) continue;
    const QVariant id = d->fieldByName(QStringLiteral("ID")).value();
    d->post();
    if (!id.isNull() && !d->isEmpty() && d->fieldByName(QStringLiteral("ID")).value() != id)
      d->locate(QStringLiteral("ID"), id);
  }
}

// ---------------------------------------------------------------- sort and search

void TFormDokumenty::KliknietoNaglowek(const QString& podpis) {
  // Clicks on captions that do not sort are ignored. Any other caption becomes the sort key.
  const QString nowy = PodpisSortowania(podpis);
  if (nowy.isEmpty()) return;
  sortowanie_ = nowy;
  Sortuj();
}

void TFormDokumenty::Sortuj() {
  // The wait cursor is restored after Zglos returns. Zglos catches the command's errors, so a
  // failure still reaches the restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Zglos(
      [this] {
        ZapiszDokument();
        KolorujNaglowki();
        // The current ID is kept so the reopened, re-sorted list returns to the same document. An
        // empty list gives no ID and no locate.
        const QVariant id = IdBiezacego() ? QVariant(qlonglong(IdBiezacego())) : QVariant();
        dane_.OtworzDokumenty();
        if (!id.isNull()) dane_.QueryDok.locate(QStringLiteral("ID"), id);
      },
      QStringLiteral("TFormDokumenty.Sortuj-8VN2"));
  QApplication::restoreOverrideCursor();
}

void TFormDokumenty::KolorujNaglowki() {
  for (QPushButton* b : NaglowkiListy) {
    // Each header button carries its caption in the "podpis" property. It is mapped like
    // PodpisSortowania before being compared with the sort key.
    QString podpis = b->property("podpis").toString();
    if (podpis == QStringLiteral("Nadrzędny")) podpis = QStringLiteral("Nadrzedny");
    const bool sort = podpis == sortowanie_;
    b->setProperty("sortowana", sort);
    b->setStyleSheet(sort ? QStringLiteral("background-color: palette(highlight); color: palette(highlighted-text);")
                          : QStringLiteral("background-color: rgb(92, 195, 229);"));
  }
}

void TFormDokumenty::Szukaj(const QString& pole, const QString& tekst) {
  // The empty text and the "(wyszukaj)" placeholder search nothing. Otherwise the cursor goes to
  // the first row whose column begins with the text, ignoring case.
  if (tekst.isEmpty() || tekst == QStringLiteral("(wyszukaj)")) return;
  try {
    dane_.QueryDok.locate(pole, tekst, db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
  } catch (...) {
    // a text that is no value of the column finds nothing
  }
}

// ---------------------------------------------------------------- events

bool TFormDokumenty::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  if (zdarzenie->type() == QEvent::KeyPress) {
    auto* siatka = qobject_cast<gui::DbGrid*>(obiekt);
    auto* k = static_cast<QKeyEvent*>(zdarzenie);
    if (siatka) {
      int klawisz = k->key();
      // Quick search gets the key first, and a key it takes ends handling.
      if (SzybkieSzukanie_f::KlawiszSiatki(this, siatka, klawisz, k->modifiers())) return true;
      const bool insert = k->key() == Qt::Key_Insert;
      const bool ctrlDelete = k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier);
      // On the list, Insert adds a document and Ctrl+Delete deletes one, each only while its
      // button is enabled.
      if (siatka == GridDok) {
        if (insert && ButtonNowy->isEnabled()) NowyDokument();
        if (ctrlDelete && ButtonUsun->isEnabled()) UsunDokument();
      }
      if (siatka == GridDekretacja && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        // in the amount column Enter posts the line and starts the next one at the section
        const int kol = siatka->currentIndex().column();
        // Past column 4, Enter posts the decree line, moves to the next one (appending at the end)
        // and returns to column 0. In columns 0 to 4 it only moves one column right.
        if (kol > 4) {
          Zglos(
              [this] {
                db::Dataset& d = dane_.QueryDekretacja;
                if (d.isEditing()) d.post();
                d.next();
                if (d.eof()) d.append();
                GridDekretacja->setCurrentIndex(GridDekretacja->model()->index(GridDekretacja->currentIndex().row(), 0));
              },
              QStringLiteral("TFormDokumenty.DekretacjaEnter-2WQ9"));
        } else {
          siatka->setCurrentIndex(siatka->model()->index(siatka->currentIndex().row(), kol + 1));
        }
        return true;
      }
      // the entry grids add their own rows on Insert
      if ((insert && siatka != GridKwoty && siatka != GridDekretacja) || ctrlDelete) return true;
    }
  }
  if (zdarzenie->type() == QEvent::FocusIn) {
    // A search field is cleared without signals when it gets focus. The list moves to that field's
    // column, and the sort switches to its caption when that caption sorts.
    if (auto* e = qobject_cast<QLineEdit*>(obiekt); e && e->property("poleSzukania").isValid()) {
      const QString pole = e->property("poleSzukania").toString();
      const QString podpis = PodpisSortowania(e->property("podpis").toString());
      e->blockSignals(true);
      e->clear();
      e->blockSignals(false);
      const int kol = GridDok->columnOf(pole);
      if (kol >= 0 && GridDok->model()->rowCount() > 0)
        GridDok->setCurrentIndex(GridDok->model()->index(qMax(0, GridDok->currentIndex().row()), kol));
      if (!podpis.isEmpty() && podpis != sortowanie_) {
        sortowanie_ = podpis;
        Sortuj();
      }
    }
    // Entering the decree, amounts or plan grid posts pending due dates and decree lines first.
    if (obiekt == GridDekretacja) Zglos([this] { ZapiszTerminyIDekretacje(); }, QStringLiteral("TFormDokumenty.GridDekretacjaEnter"));
    if (obiekt == GridKwoty || obiekt == GridWyzej)
      Zglos([this] { ZapiszTerminyIDekretacje(); }, QStringLiteral("TFormDokumenty.GridKwotyEnter"));
  }
  return QDialog::eventFilter(obiekt, zdarzenie);
}

void TFormDokumenty::showEvent(QShowEvent* zdarzenie) {
  QDialog::showEvent(zdarzenie);
  // Runs only at the first show: it maximizes the window, calls Powiaz, and closes the wait box.
  if (!powiazane_) {
    setWindowState(windowState() | Qt::WindowMaximized);
    Powiaz();
    powiazane_ = true;
    DlgBox::ZamknijCzekaj();
  }
}

void TFormDokumenty::done(int wynik) {
  try {
    // CPV positions, due dates, decree lines and the listener's data are saved in that order. Any
    // failure shows the error and leaves the dialog open, so the result is not set.
    if (cpv_) cpv_->ZapiszPozycje();
    ZapiszTerminyIDekretacje();
    if (sluchacz_) sluchacz_->ZapiszWszystko(1);
  } catch (...) {
    // a refused post keeps the window open with the row in edit
    Wykonaj([] { throw; }, QStringLiteral("TFormDokumenty.FormClose"));
    return;
  }
  QDialog::done(wynik);
}

void TFormDokumenty::WybierzZakladke(int zakladka) { TabBarDok->setCurrentIndex(zakladka); }

void TFormDokumenty::ZakladkaOpuszczana(int indeks) {
  // Leaving a tab saves what that tab edits. Leaving procurement notifies it, leaving Informacje
  // closes CPV modes and decision makers, leaving the decree posts its lines, and leaving
  // Dokumenty posts the row.
  Zglos(
      [this, indeks] {
        if (indeks == Zamowienia && zamowienia_) zamowienia_->Opuszczana();
        if (indeks == Informacje && cpv_) cpv_->ZamknijTrybyIDecydentow();
        if (indeks == Dekretacja) ZapiszTerminyIDekretacje();
        if (indeks == Dokumenty) ZapiszDokument();
      },
      QStringLiteral("TFormDokumenty.TabSelecting-6RD0"));
}

void TFormDokumenty::ZakladkaWybrana(int indeks) {
  Zglos(
      [this, indeks] {
        DBJB->setEnabled(indeks == Dokumenty);
        // Tabs up to Etykiety have their data opened by the data module. The year tab is set back
        // to 0 with its signals blocked, so the reset starts no handler.
        if (indeks <= Etykiety) dane_.OtworzStrone(indeks);
        if (TabBarRok->currentIndex() != 0) {
          TabBarRok->blockSignals(true);
          TabBarRok->setCurrentIndex(0);
          TabBarRok->blockSignals(false);
        }
        if (dane_.CzyLataNastepne()) dane_.UstawLataNastepne(false);
        switch (indeks) {
          // The procurement tab returns early, after notifying the tab.
          case Zamowienia:
            if (zamowienia_) zamowienia_->Pokazana();
            return;
          case Informacje:
            TabBarPola->setCurrentIndex(0);
            OtworzTrybyIDecydentow();
            break;
          case Dekretacja:
            GridKwoty->setDataset(&dane_.Terminy());
            // A sub-document shows the lines above it (QueryWyzej), and any other document shows
            // the plan (QueryPlan).
            GridWyzej->setDataset(dane_.CzyPoddokument() ? static_cast<db::Dataset*>(&dane_.QueryWyzej)
                                                          : static_cast<db::Dataset*>(&dane_.QueryPlan));
            UstawBlokadeKlasyfikacji();
            break;
          case Angazowanie:
          case Ksiegowanie:
            OtworzKsiegowania();
            break;
          case Dokumenty:
            // When amounts were changed on another tab, the list is refreshed once on return, and
            // the cursor goes back to the same ID.
            if (kwotyZmienione_) {
              kwotyZmienione_ = false;
              const QVariant id = IdBiezacego() ? QVariant(qlonglong(IdBiezacego())) : QVariant();
              dane_.OdswiezDokumenty();
              if (!id.isNull()) dane_.QueryDok.locate(QStringLiteral("ID"), id);
            }
            break;
          default:
            break;
        }
      },
      QStringLiteral("TFormDokumenty.TabSelected-1UC5"));
}

// ---------------------------------------------------------------- commands of the list

void TFormDokumenty::NowyDokument() {
  // Without a listener nothing happens. Everything is saved and the "otwarty" filter ticked (which
  // may reopen the list) before the listener makes the new document.
  if (!sluchacz_) return;
  Wykonaj(
      [this] {
        sluchacz_->ZapiszWszystko(1);
        ZaznaczOtwarty();
        sluchacz_->NowyDokument();
      },
      QStringLiteral("TFormDokumenty.NowyDokument"));
}

void TFormDokumenty::DodajAneks() {
  if (!sluchacz_ || pusta_) return;
  Zglos(
      [this] {
        ZapiszDokument();
        db::Dataset& d = dane_.QueryDok;
        const qint64 scalenie = d.fieldByName(QStringLiteral("ID_SCALENIA_CRU")).asLargeInt();
        auto* fasada = dynamic_cast<TDokumenty*>(sluchacz_);
        // A merged document with the facade listener opens the annex dialog, and the facade
        // receives the new annex in a callback after saving. Any other document asks for
        // confirmation, and only result 6 goes on.
        if (scalenie > 0 && fasada) {
          DlgNowyDokument::NowyAneks(dane_.QueryDok.connection(), sluchacz_->Jednostka(), sluchacz_->Rok(), sluchacz_->Miesiac(),
                                     scalenie, [this, fasada](db::Dataset* aneks) {
                                       sluchacz_->ZapiszWszystko(1);
                                       fasada->Aneks(aneks);
                                     });
        } else if (UtilRejestru::KomunikatDlgDomyslny(QStringLiteral("Czy na pewno chcesz utworzyć aneks do tego dokumentu?"),
                                                      UtilRejestru::TypDialogu::Potwierdzenie, gui::MsgButtons::YesNo,
                                                      gui::MsgButton::No) == 6) {
          sluchacz_->ZapiszWszystko(1);
          sluchacz_->Aneks();
        }
      },
      QStringLiteral("TFormDokumenty.DodajAneks-9FF4"));
  // Focus goes back to the list, whether or not an annex was made.
  GridDok->setFocus();
}

void TFormDokumenty::UsunDokument() {
  if (!sluchacz_ || pusta_) return;
  Wykonaj(
      [this] {
        ZapiszDokument();
        db::Dataset& d = dane_.QueryDok;
        const qint64 id = IdBiezacego();
        // Counts other documents whose ID_SCALENIA_CRU points to this one, leaving out the row
        // itself. Any count above 0 blocks the deletion with a warning.
        const int scalone =
            dane_.QueryDok.connection()
                .value(QStringLiteral("select count(*) as ILOSC from FK_DOKUMENTY UmowyScalone where "
                                      "UmowyScalone.ID_SCALENIA_CRU = :ID_DOKUMENTY and UmowyScalone.ID_SCALENIA_CRU <> "
                                      "UmowyScalone.ID"),
                       {{QStringLiteral("ID_DOKUMENTY"), qlonglong(id)}})
                .toInt();
        if (scalone > 0) {
          UtilRejestru::KomunikatZTytulem(
              QStringLiteral("Nie można usunąć dokumentu scalającego inne dokumenty scalone.\r\nProszę najpierw usunąć "
                             "dokumenty scalone z tym dokumentem."),
              QStringLiteral(" OSTRZEŻENIE "), 0);
          return;
        }
        QString pytanie = QStringLiteral("Czy na pewno chcesz usunąć wybrany dokument?");
        // A row whose ID_PIERWOTNY is not its own ID gets an extra warning when the data module
        // reports sub-documents. For example, ID 15 with ID_PIERWOTNY 12 gets it.
        if (d.fieldByName(QStringLiteral("ID_PIERWOTNY")).asLargeInt() != id && dane_.MaPoddokumenty())
          pytanie += QStringLiteral("\r\n\r\nUwaga! Usunięcie kolejnej wersji dokumentu (aneksu) może spowodować zmianę: "
                                    "stanu wolnych środków, zaangażowania lub zobowiązania!");
        if (DlgBox::Komunikat(pytanie, QStringLiteral("Potwierdzenie usunięcia"), DlgBox::Tak | DlgBox::Nie, 3, 1) == 6)
          sluchacz_->UsunDokument();
      },
      QStringLiteral("TFormDokumenty.UsunDokument"));
}

void TFormDokumenty::EdycjaDokumentu() {
  if (!sluchacz_ || pusta_) return;
  Zglos(
      [this] {
        ZapiszDokument();
        const qint64 id = IdBiezacego();
        // The header dialog is told the document is of the import type when the row's type has the
        // code "ImportEZD". A type not found in the dictionary counts as not that type.
        const bool ezd = dane_.SDokumenty.locate(QStringLiteral("ID"),
                                                 dane_.QueryDok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value()) &&
                         dane_.SDokumenty.fieldByName(QStringLiteral("KOD")).asString() == QLatin1String("ImportEZD");
        EdycjaDokument::OtworzEdycjeDokumentu(dane_.QueryDok.connection(), id, dane_.MaAneksy(), blokadaScalonej_, &dane_,
                                              ezd);
        // After the modal edit, the list is refreshed, the listener's data is saved, contractors
        // are reread, and the list is refreshed again. The cursor then returns to the edited ID.
        dane_.OdswiezDokumenty();
        sluchacz_->ZapiszWszystko(1);
        if (dane_.QueryKontrahenci.isActive()) dane_.QueryKontrahenci.refresh();
        dane_.OdswiezDokumenty();
        dane_.QueryDok.locate(QStringLiteral("ID"), qlonglong(id));
      },
      QStringLiteral("TFormDokumenty.Edycja-4TT8"));
}

void TFormDokumenty::WybierzKontrahenta() {
  if (!sluchacz_ || pusta_) return;
  Wykonaj(
      [this] {
        // The row is posted before the listener's contractor choice, and the list is refreshed
        // after it to show the change.
        ZapiszDokument();
        sluchacz_->Kontrahent();
        sluchacz_->ZapiszWszystko(1);
        if (dane_.QueryKontrahenci.isActive()) dane_.QueryKontrahenci.refresh();
        dane_.OdswiezDokumenty();
      },
      QStringLiteral("TFormDokumenty.WybierzKontrahenta"));
}

void TFormDokumenty::OpisDokumentu() {
  if (pusta_) return;
  Wykonaj(
      [this] {
        ZapiszDokument();
        db::Dataset& d = dane_.QueryDok;
        // The description can be edited only while decree editing is allowed. Otherwise the dialog
        // only shows it. When editable, result 1 posts the change and any other result cancels it.
        const bool edycja = edycjaDekretacji_;
        if (edycja) d.edit();
        const int wynik = DialogOpis::PokazOpis(d, edycja);
        if (!edycja) return;
        if (wynik == 1)
          ZapiszDokument();
        else
          d.cancel();
      },
      QStringLiteral("TFormDokumenty.Opis"));
}

void TFormDokumenty::SprawdzWPF() {
  Zglos(
      [this] {
        // Only reports the check; nothing is changed.
        if (dane_.CzyPodwojoneWPF())
          DlgBox::Komunikat(QStringLiteral("Do bieżącego dokumentu WPF przypisane są zadania WPF."),
                            QStringLiteral("Podwojone znaczniki WPF"), DlgBox::OK, 0, 2);
        else
          DlgBox::Komunikat(QStringLiteral("Brak podwojonych znaczników WPF w dokumencie."),
                            QStringLiteral("Dokument prawidłowy"), DlgBox::OK, 2, 2);
      },
      QStringLiteral("TFormDokumenty.CheckWPF-0AS1"));
}

void TFormDokumenty::WiecejOperacji() {
  Zglos(
      [this] {
        ZapiszDokument();
        // The data module fills the operations panel. Setting operacjePokazane_ then disables the
        // "more operations" button until ResetujOperacjeStatusu.
        dane_.UtworzOperacjeStatusu();
        FlowPanelOperacjeStatus->show();
        operacjePokazane_ = true;
        OdswiezKontrolki();
      },
      QStringLiteral("TFormDokumenty.Statusy-5KB7"));
}

// ---------------------------------------------------------------- accounting commands

void TFormDokumenty::UwolnijSrodki() {
  Zglos(
      [this] {
        // The button's state is checked again, so a call that does not come from the button still
        // follows the rules of OdswiezUwolnienieSrodkow. The state is refreshed afterwards.
        if (!SrodkiUwolnijButton->isEnabled() || !sluchacz_) return;
        ZapiszDokument();
        sluchacz_->UwolnijSrodki();
        OdswiezUwolnienieSrodkow();
      },
      QStringLiteral("TFormDokumenty.UwolnijSrodki-2UW5"));
}

void TFormDokumenty::PrzepiszZWyzej() {
  Zglos(
      [this] {
        // Pending lines are posted first. The copy runs only while its button is enabled, and
        // focus goes back to the decree grid either way.
        ZapiszTerminyIDekretacje();
        if (ButtonWyzejPrzepisz->isEnabled() && sluchacz_) sluchacz_->PrzepiszPozycje(true);
        GridDekretacja->setFocus();
      },
      QStringLiteral("TFormDokumenty.WyzejPrzepisz-4PZ1"));
}

void TFormDokumenty::PrzepiszWszystkoZWyzej() {
  Zglos(
      [this] {
        // Posts first and checks the button, as with single-line copying.
        ZapiszTerminyIDekretacje();
        if (ButtonWyzejPrzepiszWszystko->isEnabled() && sluchacz_) sluchacz_->PrzepiszWszystko();
        GridDekretacja->setFocus();
      },
      QStringLiteral("TFormDokumenty.WyzejPrzepiszWszystko-4PZ2"));
}

void TFormDokumenty::PrzepiszPodzialkeZWyzej() {
  Zglos(
      [this] {
        ZapiszTerminyIDekretacje();
        if (ButtonWyzejPrzepiszPodzialke->isEnabled() && sluchacz_) {
          sluchacz_->PrzepiszPodzialke();
          // the grouping plan's line waits for its paragraph
          const TUstawienia* u = Ustawienia();
          // With the grouping plan and a document without a parent, the cursor goes to the PAR
          // column of the current decree row, or of row 0 when there is no current row.
          if (u && u->ParagrafyGrupujace && !pusta_ &&
              dane_.QueryDok.fieldByName(QStringLiteral("ID_PARENT")).asLargeInt() == 0 && GridDekretacja->model()) {
            const QModelIndex biezacy = GridDekretacja->currentIndex();
            GridDekretacja->setCurrentIndex(
                GridDekretacja->model()->index(biezacy.isValid() ? biezacy.row() : 0, GridDekretacja->columnOf(QStringLiteral("PAR"))));
          }
        }
        GridDekretacja->setFocus();
      },
      QStringLiteral("TFormDokumenty.WyzejPrzepiszPodzialke-4PZ3"));
}

void TFormDokumenty::GenerujKsiegowanie() {
  Zglos(
      [this] {
        if (pusta_ || !sluchacz_) return;
        // Only result 6 goes on to regenerate. The pages are then reopened to show the new lines.
        if (DlgBox::Komunikat(QStringLiteral("Ta operacja spowoduje nieodwracalne usunięcie wszystkich pozycji na "
                                             "liście.\nCzy na pewno kontynuować?"),
                              QStringLiteral("Automatyczne księgowanie"), DlgBox::Tak | DlgBox::Nie, 3, 1) != 6)
          return;
        sluchacz_->GenerujKsiegowanie();
        OtworzKsiegowania();
      },
      QStringLiteral("TFormDokumenty.GenerujKsiegowanie-7KG4"));
}

void TFormDokumenty::UsunPozycjeKsiegowania() {
  Zglos(
      [this] {
        db::Dataset& q = dane_.QueryKsiegowanie;
        // The confirmation is asked last, only when the button is enabled and the dataset has
        // rows.
        if (!ButtonUsunKsiegowanie->isEnabled() || !q.isActive() || q.isEmpty() || !PytanieUsuniecia()) return;
        if (sluchacz_) sluchacz_->UsunKsiegowanie();
      },
      QStringLiteral("TFormDokumenty.UsunKsiegowanie-7KG5"));
}

// ---------------------------------------------------------------- registration

namespace FormDokumenty {

void ZarejestrujOkno() {
  // Each window is built from the given data module alone, so it has no parent widget.
  Dokumenty::UstawFabrykeOkna(
      [](TDataDokumenty& dane) -> std::unique_ptr<IFormDokumenty> { return std::make_unique<TFormDokumenty>(dane); });
}

}  // namespace FormDokumenty
