/*
 * Edits one document's header in a modal dialog. TDataEdycjaDok holds the document row and its
 * lookup lists: writable units, allowed types and subtypes, and candidate superiors. It validates
 * each post of an existing row in PrzedZapisem and, after every post, lets the merge synchroniser
 * copy shared columns to merged documents. TFormEdycjaDokument binds its controls to those
 * datasets and posts parent and contractor changes at once. OtworzEdycjeDokumentu builds both,
 * runs the dialog, tears them down window first, and commits the connection when it is not in
 * autocommit.
 */
#include "zaangazowanie/documents/EdycjaDokumentu.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/documents/DlgKontrahenci.h"
#include "zaangazowanie/documents/DokumentyScaloneSynchro.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

// The synchroniser is created here and attached to QueryDok at the end of the constructor, so it
// sees the field changes of the edited row.
TDataEdycjaDok::TDataEdycjaDok(db::Connection& polaczenie, bool ezd)
    : QueryDok(polaczenie), QueryJB(polaczenie), QuerySDok(polaczenie), QuerySPodtypy(polaczenie),
      QueryDokParent(polaczenie), db_(polaczenie), synchro_(std::make_unique<TDokumentyScaloneSynchro>(polaczenie)) {
  QueryDok.setSql(QStringLiteral("select D.* from FK_DOKUMENTY D where D.ID=:ID"));
  QueryDok.setUpdateTable(QStringLiteral("FK_DOKUMENTY"), QStringLiteral("ID"));
  QueryDok.setKeyFields(QStringLiteral("ID"));
  // A validation failure in PrzedZapisem throws SilentAbort, which cancels the post, so the
  // afterPost steps never run for it.
  QueryDok.beforePost = [this](db::Dataset& d) { PrzedZapisem(d); };
  // After a post the merged documents get the new header, and the superior candidates are read
  // again because the row's parent may have changed.
  QueryDok.afterPost = [this](db::Dataset&) {
    synchro_->Synchronizuj();
    if (QueryDokParent.isActive()) QueryDokParent.refresh();
  };
  // only the units whose documents the user may write are offered; the keys are numbers read
  // from the database
  QStringList jednostki;
  db::Statement st(polaczenie, QStringLiteral("select ID_JB from KX_S_JB order by ID_JB"));
  st.execute();
  while (st.next()) {
    const qint64 id = st.value(0).toLongLong();
    if (dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnieniaJednostki(id))) jednostki << QString::number(id);
  }
  // With no writable unit, the condition 1 = 0 keeps the list empty instead of producing an
  // invalid empty in ().
  QueryJB.setSql(QStringLiteral("select * from KX_S_JB where ") +
                 (jednostki.isEmpty() ? QStringLiteral("1 = 0")
                                      : QStringLiteral("ID_JB in (") + jednostki.join(QLatin1Char(',')) + QStringLiteral(")")) +
                 QStringLiteral(" order by NAZWA"));
  // Offers types at the level of the document's current type, or any type when the document has
  // neither children nor a parent. Each clause sits on its own line, with the exclusion ending in
  // and, so that dropping the ImportEZD line still leaves valid SQL.
  QStringList typy{QStringLiteral("select sd.* from FK_S_DOKUMENTY sd where"),
                   QStringLiteral("sd.KOD <> 'ImportEZD' and"),
                   QStringLiteral("(sd.ID_S_POZIOMY = (select t.ID_S_POZIOMY from FK_DOKUMENTY d join FK_S_DOKUMENTY t on "
                                  "t.ID = d.ID_S_DOKUMENTY where d.ID = :ID)"),
                   QStringLiteral("or (not exists (select 1 from FK_DOKUMENTY c where c.ID_PARENT = :ID) and exists (select 1 "
                                  "from FK_DOKUMENTY d where d.ID = :ID and d.ID_PARENT is null)))"),
                   QStringLiteral("order by sd.KOD")};
  // With ezd the line excluding the ImportEZD code is removed from the type query.
  if (ezd) Util::UsunLinieZawierajace(typy, QStringLiteral("'ImportEZD'"));
  QuerySDok.setSql(typy.join(QLatin1Char('\n')));
  QuerySPodtypy.setSql(QStringLiteral("select * from FK_S_PODTYPY where ID_S_DOKUMENTY = :ID order by ID_S_DOKUMENTY, KOD"));
  // Subtypes follow the type row selected in QuerySDok through the master link.
  QuerySPodtypy.setMasterSource(&QuerySDok);
  // Candidate superiors are other documents of the same unit and year that are not already
  // children of this one and not in a deleted status. Their type must also be one the type tree
  // allows as parent of this document's type.
  QueryDokParent.setSql(QStringLiteral(
      "select d.*, sd.CZY_SAMODZIELNY, sd.ZAANGAZOWANIE, k.SKROT as KONTRAHENT_SKROT, k.NAZWA as KONTRAHENT_NAZWA\n"
      "from FK_DOKUMENTY d join FK_S_STATUSY s on s.ID = d.STATUS join FK_S_DOKUMENTY sd on sd.ID = d.ID_S_DOKUMENTY\n"
      "left join V_KONTRAHENCI k on k.ID = d.ID_KONTRAHENCI\n"
      "join FK_DOKUMENTY e on e.ID = :ID\n"
      "where d.ID_JB = e.ID_JB and extract(year from d.DATA_DOK) = extract(year from e.DATA_DOK) and d.ID <> e.ID\n"
      "and (d.ID_PARENT is null or d.ID_PARENT <> e.ID) and s.CZY_USUNIETY = 'N'\n"
      "and d.ID_S_DOKUMENTY in (select ID_PARENT from FK_S_DOK_TREE where ID_CHILD = e.ID_S_DOKUMENTY)\n"
      "order by d.NUMER"));
  // Komunikat makes the synchroniser show its result box after each post made from this dialog.
  synchro_->UstawZbior(&QueryDok);
  synchro_->Komunikat = true;
}

// The synchroniser is detached before the datasets close. The datasets close details first and the
// document row last.
TDataEdycjaDok::~TDataEdycjaDok() {
  synchro_->UstawZbior(nullptr);
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&QueryDokParent, &QuerySPodtypy, &QuerySDok, &QueryJB, &QueryDok})
    d->close();
}

// The contractor list belongs to the documents module and is opened on first use. Without that
// module there is no list, and null is returned.
db::Dataset* TDataEdycjaDok::Kontrahenci() {
  if (!dokumenty_) return nullptr;
  if (!dokumenty_->QueryKontrahenci.isActive()) dokumenty_->QueryKontrahenci.open();
  return &dokumenty_->QueryKontrahenci;
}

// Each parameterised dataset is closed before its ID changes and reopened after; the unit list and
// the subtypes take no parameter here. An error is caught and passed to Util::OznaczBlad, and the
// datasets after the failing step stay closed.
void TDataEdycjaDok::Otworz(qint64 id) {
  try {
    QueryDok.close();
    QueryDok.setParam(QStringLiteral("ID"), qlonglong(id));
    QueryDok.open();
    QueryJB.open();
    QuerySDok.close();
    QuerySDok.setParam(QStringLiteral("ID"), qlonglong(id));
    QuerySDok.open();
    QuerySPodtypy.open();
    QueryDokParent.close();
    QueryDokParent.setParam(QStringLiteral("ID"), qlonglong(id));
    TUstawienia* u = Ustawienia();
    // With NadrzedneDlaNieokreslonego, only standalone documents with ZAANGAZOWANIE 'Ma' are
    // offered as superiors.
    if (u && u->NadrzedneDlaNieokreslonego) {
      QueryDokParent.setFilter(QStringLiteral(" CZY_SAMODZIELNY='T' and ZAANGAZOWANIE='Ma' "));
      QueryDokParent.setFiltered(true);
    }
    QueryDokParent.open();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataEdycjaDok.Otworz"));
  }
}

// Checks an existing row before it is stored, in this order: unit rights, duplicate identity, book
// number, closed period. Each failure shows its box and throws SilentAbort, so the post stops with
// the row still in editing. New rows skip every check.
void TDataEdycjaDok::PrzedZapisem(db::Dataset& d) {
  if (d.state() == db::DatasetState::Insert) return;
  const auto pole = [&d](const char* n) { return d.fieldByName(QLatin1String(n)).value(); };
  const QDate data = d.fieldByName(QStringLiteral("DATA_DOK")).asDateTime().date();
  // the unit list offers only writable units; the stored row is held to the same rule
  if (!dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnieniaJednostki(pole("ID_JB").toLongLong()))) {
    UtilRejestru::KomunikatZTytulem(QStringLiteral("Brak uprawnień do zapisu dokumentów wybranej jednostki."),
                                    QStringLiteral(" Kontrola poprawności wprowadzonych danych "), 0);
    throw SilentAbort();
  }
  // The duplicate and book checks use the module's year when the module is set, else the year of
  // the document date. The period check below always uses the date itself.
  const int rok = dokumenty_ ? dokumenty_->Rok() : data.year();
  // Another document with the same number, parent, contractor, year and unit blocks the post;
  // without the module this check is skipped.
  if (dokumenty_ && dokumenty_->NumerIstnieje(pole("ID").toLongLong(), pole("NUMER").toString(),
                                              pole("ID_PARENT").toLongLong(), pole("ID_KONTRAHENCI").toLongLong(), rok,
                                              pole("ID_JB").toLongLong())) {
    UtilRejestru::KomunikatZTytulem(
        QStringLiteral("Istnieje już dokument posiadający takie same dane: Jednostka/Numer/Data/Kontrahent/Dokument "
                       "nadrzędny.\r\n\r\nProszę zmienić co najmniej jedną z tych danych lub anulować wszystkie "
                       "wprowadzone zmiany."),
        QStringLiteral(" Kontrola poprawności wprowadzonych danych "), 0);
    throw SilentAbort();
  }
  TUstawienia* u = Ustawienia();
  // Only with the KsiazkaPodawcza setting: another document of the same year holding this
  // KSIAZKA_POD blocks the post.
  if (u && u->KsiazkaPodawcza &&
      db_.value(QStringLiteral("select count(*) as ILE from FK_DOKUMENTY where KSIAZKA_POD = :KSIAZKA_POD and ID <> :ID "
                               "and :ROK = extract ( year from DATA_DOK ) "),
                {{QStringLiteral("KSIAZKA_POD"), pole("KSIAZKA_POD")}, {QStringLiteral("ID"), pole("ID")},
                 {QStringLiteral("ROK"), rok}})
              .toInt() > 0) {
    UtilRejestru::KomunikatZTytulem(QStringLiteral("Dokument o tym numerze książki już istnieje w bazie.\nNależy zmienić "
                                                   "numer książki przed jego zapisaniem."),
                                    QStringLiteral("Konflikt numerów książek"), 0);
    throw SilentAbort();
  }
  // A period with status 2 for the date's year and month blocks the post. The month code is
  // unpadded, so a date in March looks for KOD '3', not '03'. An invalid date skips this check.
  if (data.isValid() &&
      db_.value(QStringLiteral("select count(o.ID) as ILE from FK_OKRESY o left join FK_S_OKRESY so on "
                               "(o.ID_S_OKRES=so.ID) where ROK=:ROK and o.STATUS=2 and so.KOD=:KOD "),
                {{QStringLiteral("ROK"), data.year()}, {QStringLiteral("KOD"), QString::number(data.month())}})
              .toInt() > 0) {
    UtilRejestru::KomunikatZTytulem(
        QStringLiteral("Wybrany okres rozliczeniowy jest zamknięty\nNależy zmienić datę dokumentu przed jego zapisaniem."),
        QStringLiteral("Nieprawidłowa data dokumentu"), 0);
    throw SilentAbort();
  }
}

// ---------------------------------------------------------------- window

TFormEdycjaDokument::TFormEdycjaDokument(QWidget* wlasciciel, TDataEdycjaDok& dane) : QDialog(wlasciciel), dane_(dane) {
  setWindowTitle(QStringLiteral("Edycja dokumentu"));
  setFixedSize(726, 503);
  auto* uklad = new QVBoxLayout(this);
  auto* pola = new QGridLayout();
  int w = 0;
  // Adds a labelled control in the next grid row; w counts the rows and is shared by every call.
  const auto wiersz = [&](const QString& etykieta, QWidget* pole) {
    pola->addWidget(new QLabel(etykieta, this), w, 0);
    pola->addWidget(pole, w++, 1);
  };
  db::Dataset* dok = &dane_.QueryDok;
  Numer = new gui::DbLineEdit(this);
  Numer->setField(dok, QStringLiteral("NUMER"));
  wiersz(QStringLiteral("Numer: "), Numer);
  Typ = new gui::DbLookupCombo(this);
  Typ->setField(dok, QStringLiteral("ID_S_DOKUMENTY"));
  Typ->setList(&dane_.QuerySDok, QStringLiteral("ID"), QStringLiteral("NAZWA"));
  wiersz(QStringLiteral("Typ dokumentu: "), Typ);
  Podtyp = new gui::DbLookupCombo(this);
  Podtyp->setField(dok, QStringLiteral("ID_S_PODTYPY"));
  Podtyp->setList(&dane_.QuerySPodtypy, QStringLiteral("ID"), QStringLiteral("NAZWA"));
  wiersz(QStringLiteral("Podtyp dokumentu: "), Podtyp);
  Jednostka = new gui::DbLookupCombo(this);
  Jednostka->setField(dok, QStringLiteral("ID_JB"));
  Jednostka->setList(&dane_.QueryJB, QStringLiteral("ID_JB"), QStringLiteral("NAZWA"));
  wiersz(QStringLiteral("Jednostka: "), Jednostka);
  Ksiazka = new gui::DbLineEdit(this);
  Ksiazka->setField(dok, QStringLiteral("KSIAZKA_POD"));
  wiersz(QStringLiteral("Książka: "), Ksiazka);
  Data = new gui::DbDateEdit(this);
  Data->setField(dok, QStringLiteral("DATA_DOK"));
  wiersz(QStringLiteral("Data dokumentu: "), Data);
  auto* kontr = new QWidget(this);
  auto* uk = new QHBoxLayout(kontr);
  uk->setContentsMargins(0, 0, 0, 0);
  Kontrahent = new gui::DbLookupCombo(kontr);
  Kontrahent->setField(dok, QStringLiteral("ID_KONTRAHENCI"));
  // Without the documents module, the contractor combo has no list to pick from.
  if (db::Dataset* k = dane_.Kontrahenci()) Kontrahent->setList(k, QStringLiteral("ID"), QStringLiteral("NAZWA"));
  ButtonKontrahent = new QPushButton(QStringLiteral("Wybierz kontrahenta"), kontr);
  ButtonKontrahent->setToolTip(QStringLiteral("Wybierz kontrahenta przy użyciu\r\nzaawansowanej wyszukiwarki"));
  uk->addWidget(Kontrahent, 1);
  uk->addWidget(ButtonKontrahent);
  wiersz(QStringLiteral("Kontrahent: "), kontr);
  Nadrzedny = new gui::DbLineEdit(this);
  Nadrzedny->setReadOnly(true);
  // The superior's number is read once, when the window is built.
  Nadrzedny->setText(dane_.QueryDok.isEmpty() || dane_.QueryDok.fieldByName(QStringLiteral("ID_PARENT")).isNull()
                         ? QString()
                         : dane_.QueryDok.connection()
                               .value(QStringLiteral("select NUMER from FK_DOKUMENTY where ID = :ID"),
                                      {{QStringLiteral("ID"), dane_.QueryDok.fieldByName(QStringLiteral("ID_PARENT")).value()}})
                               .toString());
  wiersz(QStringLiteral("Dok nadrzędny: "), Nadrzedny);
  uklad->addLayout(pola);
  auto* parent = new QHBoxLayout();
  SiatkaParent = new gui::DbGrid(this);
  SiatkaParent->setReadOnly(true);
  SiatkaParent->setRowSelect(true);
  SiatkaParent->setDataset(&dane_.QueryDokParent);
  SiatkaParent->setColumns({{QStringLiteral("NUMER"), QStringLiteral("Numer"), 200},
                            {QStringLiteral("DATA_DOK"), QStringLiteral("Data"), 90},
                            {QStringLiteral("KONTRAHENT_SKROT"), QStringLiteral("Kontrahent"), 150}});
  auto* przyciski = new QVBoxLayout();
  ButtonParent = new QPushButton(QStringLiteral("Ustaw nadrzędny =>"), this);
  ButtonUsun = new QPushButton(QStringLiteral("<= Usuń ustawienie"), this);
  przyciski->addWidget(ButtonParent);
  przyciski->addWidget(ButtonUsun);
  przyciski->addStretch();
  parent->addWidget(SiatkaParent, 1);
  parent->addLayout(przyciski);
  uklad->addLayout(parent, 1);
  EtykietaTypu = new QLabel(QStringLiteral("Nie można zmieniać typu dokumentu scalonego lub posiadającego numer CRU"), this);
  uklad->addWidget(EtykietaTypu);
  Blokada = new QLabel(QStringLiteral("Umowa CRU scalająca niniejszą umowę scaloną CRU jest zamknięta.\r\nZmiany można "
                                      "wprowadzać tylko w nielicznych polach dokumentu."),
                       this);
  Blokada->hide();
  uklad->addWidget(Blokada);
  auto* dol = new QHBoxLayout();
  dol->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("Zamknij"), this);
  dol->addWidget(ButtonOK);
  uklad->addLayout(dol);

  // The type can't change when there is no row, or when the row belongs to a merge or already has
  // a CRU counter; the label explains why.
  const bool typZamkniety = !dok->isActive() || dok->isEmpty() ||
                            dok->fieldByName(QStringLiteral("ID_SCALENIA_CRU")).asLargeInt() >= 1 ||
                            dok->fieldByName(QStringLiteral("LICZNIK_NUMERU_CRU")).asLargeInt() >= 1;
  Typ->setEnabled(!typZamkniety);
  EtykietaTypu->setVisible(typZamkniety);

  // Writes one change to the document row and posts it at once. A SilentAbort from validation has
  // already shown its box, so it is swallowed and the row stays in editing.
  const auto zapisz = [this](const std::function<void(db::Dataset&)>& zmiana) {
    db::Dataset& d = dane_.QueryDok;
    if (d.isEmpty()) return;
    if (!d.isEditing()) d.edit();
    zmiana(d);
    try {
      d.post();
    } catch (const SilentAbort&) {
    }
  };
  // The selected candidate becomes the parent; an empty candidate list does nothing.
  connect(ButtonParent, &QPushButton::clicked, this, [this, zapisz] {
    if (dane_.QueryDokParent.isEmpty()) return;
    const QVariant id = dane_.QueryDokParent.fieldByName(QStringLiteral("ID")).value();
    zapisz([id](db::Dataset& d) { d.fieldByName(QStringLiteral("ID_PARENT")).setValue(id); });
  });
  connect(ButtonUsun, &QPushButton::clicked, this,
          [zapisz] { zapisz([](db::Dataset& d) { d.fieldByName(QStringLiteral("ID_PARENT")).setValue(QVariant()); }); });
  connect(ButtonKontrahent, &QPushButton::clicked, this, [this] { WybierzKontrahenta(); });
  // Closing posts a pending edit first, and when validation refuses it the dialog stays open.
  // Without a pending edit it closes with result 1.
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    db::Dataset& d = dane_.QueryDok;
    if (d.state() == db::DatasetState::Edit) {
      try {
        d.post();
      } catch (const SilentAbort&) {
        return;  // the row stays in editing for the user to correct
      }
    }
    done(1);
  });
}

// A document with annexes keeps its number; repeated calls with the same flag do nothing.
void TFormEdycjaDokument::UstawMaAneksy(bool maAneksy) {
  if (maAneksy == maAneksy_) return;
  maAneksy_ = maAneksy;
  Numer->setEnabled(!maAneksy_);
}

// Locks every header control except the book number and the close button, and shows the notice.
// Switching the flag off again records it but re-enables nothing.
void TFormEdycjaDokument::UstawBlokade(bool blokada) {
  if (blokada == blokada_) return;
  blokada_ = blokada;
  if (!blokada_) return;
  for (QWidget* w : std::initializer_list<QWidget*>{Numer, Jednostka, Typ, Podtyp, Data, Kontrahent, ButtonKontrahent,
                                                    Nadrzedny, ButtonParent, ButtonUsun, SiatkaParent})
    w->setEnabled(false);
  Blokada->show();
}

// The picker starts on the current contractor. On result 1 the picker's current row is written
// into the document and posted at once. Any error, a refused post included, is swallowed without a
// message.
void TFormEdycjaDokument::WybierzKontrahenta() {
  try {
    db::Dataset* k = dane_.Kontrahenci();
    db::Dataset& d = dane_.QueryDok;
    if (!k || d.isEmpty()) return;
    if (DlgKontrahenci::WybierzKontrahenta(*k, QString(), d.fieldByName(QStringLiteral("ID_KONTRAHENCI")).asLargeInt()) != 1)
      return;
    if (!d.isEditing()) d.edit();
    d.fieldByName(QStringLiteral("ID_KONTRAHENCI")).setValue(k->fieldByName(QStringLiteral("ID")).value());
    d.post();
  } catch (...) {
  }
}

namespace EdycjaDokument {

// Builds the data and the window over the active window, runs the window modally and returns its
// result. After a standard exception the error is shown and the result is 0. The window is
// destroyed before the data because its controls are bound to the datasets, and each teardown step
// swallows its own errors.
int OtworzEdycjeDokumentu(db::Connection& polaczenie, qint64 id, bool maAneksy, bool blokada, TDataDokumenty* dokumenty,
                          bool ezd) {
  int wynik = 0;
  std::unique_ptr<TDataEdycjaDok> dane;
  std::unique_ptr<TFormEdycjaDokument> okno;
  try {
    dane = std::make_unique<TDataEdycjaDok>(polaczenie, ezd);
    dane->UstawDokumenty(dokumenty);
    if (id != 0) dane->Otworz(id);
    okno = std::make_unique<TFormEdycjaDokument>(QApplication::activeWindow(), *dane);
    okno->UstawMaAneksy(maAneksy);
    okno->UstawBlokade(blokada);
    wynik = okno->exec();
  } catch (const std::exception& e) {
    UtilRejestru::PokazBlad(&e, QString(), QString(), QStringLiteral(" BŁĄD "));
    wynik = 0;
  }
  try {
    okno.reset();
  } catch (...) {
  }
  try {
    if (dane) dane->UstawDokumenty(nullptr);
    dane.reset();
  } catch (...) {
  }
  // Whatever the dialog posted is committed here when the connection is not in autocommit,
  // whatever the modal result was.
  if (!polaczenie.autoCommit()) {
    try {
      polaczenie.commit();
    } catch (...) {
    }
  }
  return wynik;
}

}  // namespace EdycjaDokument
