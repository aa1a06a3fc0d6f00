/*
 * Keeps a document's attachments in two places: the list rows in FK_PLIKI on the register's
 * connection, and the file contents in table PLIKI of a separate database found beside the
 * register's through ParametryBazyPlikow. TDataPliki owns the second connection: Otworz attaches
 * it, creating the database and its table when needed, and opens the list query; Wczytaj, Zapisz
 * and Usun then move contents between disk and that database and keep the list in step; Zamknij
 * posts, commits and detaches. TFormPliki is the dialog over that data: its buttons call the
 * TFormPliki methods, which call the matching TDataPliki ones and show errors. The entry Pliki
 * builds both objects for one document chain, runs the dialog modally and commits the register's
 * connection afterwards.
 */
#include "zaangazowanie/documents/PlikiDokumentu.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "common/Klepsydra.h"
#include "common/SzybkieSzukanie_f.h"
#include "common/Util.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbMemo.h"
#include "zaangazowanie/documents/OknaDodatkowePomoc.h"
#include "zaangazowanie/documents/OknaDokumentowDodatkowe.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// The file name the attachments database is looked for under, in the register database's folder.
const QString kNazwaBazyPlikow = QStringLiteral("KorvexPliki.gdb");
// Contents are read from and written to disk a piece at a time.
constexpr qint64 kKawalek = 1 << 20;

// A Windows or a Unix path: both separators count.
QString Katalog(const QString& sciezka) {
  // Whichever separator comes last wins, so "C:\dane/rej.gdb" gives "C:\dane/". With no separator
  // the result is empty and the caller's bare name stays relative.
  const qsizetype i = std::max(sciezka.lastIndexOf(u'/'), sciezka.lastIndexOf(u'\\'));
  return i < 0 ? QString() : sciezka.left(i + 1);
}

// Strips any folder part and surrounding spaces, so " a/b\raport.pdf" gives "raport.pdf"; "." and
// ".." become empty rather than naming a folder.
QString NazwaBezKatalogu(const QString& nazwa) {
  const qsizetype i = std::max(nazwa.lastIndexOf(u'/'), nazwa.lastIndexOf(u'\\'));
  QString n = i < 0 ? nazwa : nazwa.mid(i + 1);
  if (n == QLatin1String(".") || n == QLatin1String("..")) n.clear();
  return n.trimmed();
}

void UtworzTabelePlikow(db::Connection& c) {
  // Looks in the system table RDB$RELATIONS, so the table, generator and trigger are made only
  // when PLIKI is missing and a database that already has them is left as it is.
  const bool jest = c.value(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'PLIKI'")).toInt() > 0;
  if (jest) return;
  c.execute(QStringLiteral("create table PLIKI (ID integer not null, NAZWA varchar(250) character set WIN1250, "
                           "PLIK blob sub_type 0, constraint PLIKI_PK primary key (ID))"));
  c.execute(QStringLiteral("create generator GEN_PLIKI"));
  // The trigger gives a row inserted with ID 0 or null the next generator value; this is what lets
  // Wczytaj insert with ID 0 and read the real key back through "returning ID".
  c.execute(QStringLiteral("create trigger TRIG_PLIKI for PLIKI active before insert position 0 as\n"
                           "begin\n"
                           "  if ((new.ID is null) or (new.ID = 0)) then new.ID = gen_id(GEN_PLIKI, 1);\n"
                           "end"));
}

// The work on the attachments database committed whole, or rolled back when it fails.
void NaBaziePlikow(db::Connection& pliki, const std::function<void()>& praca) {
  // Works only with the connection in manual commit mode, as Otworz leaves it; the work and its
  // commit succeed together or the rollback runs.
  try {
    praca();
    pliki.commit();
  } catch (...) {
    // A failing rollback is swallowed so that the exception from the work itself is the one
    // rethrown to the caller.
    try {
      pliki.rollback();
    } catch (...) {
    }
    throw;
  }
}

// Runs in a transaction of its own, so the contents are gone for good once this returns, whatever
// the register's transaction does later.
void UsunZawartosc(db::Connection& pliki, qint64 id) {
  NaBaziePlikow(pliki, [&] {
    pliki.execute(QStringLiteral("delete from PLIKI where ID = :ID"), {{QStringLiteral("ID"), qlonglong(id)}});
  });
}

}  // namespace

// The copy keeps the register's server, login and other settings; only the path changes. Example:
// register "/data/rej.gdb" gives "/data/" plus the attachments file name.
db::ConnectParams ParametryBazyPlikow(const db::ConnectParams& rejestr) {
  db::ConnectParams p = rejestr;
  const QString katalog = Katalog(rejestr.path);
  p.path = katalog + kNazwaBazyPlikow;
  // Only without a host is the folder looked into here; on a server the path is used as built. An
  // empty folder part means the current folder.
  if (rejestr.host.isEmpty()) {
    // the file may have been copied under another letter case
    const QDir dir(katalog.isEmpty() ? QStringLiteral(".") : katalog);
    // The first directory entry matching case-insensitively is taken; with none the path keeps the
    // name in its usual case.
    for (const QString& n : dir.entryList(QDir::Files))
      if (n.compare(kNazwaBazyPlikow, Qt::CaseInsensitive) == 0) {
        p.path = katalog + n;
        break;
      }
  }
  return p;
}

// ---------------------------------------------------------------- data

TDataPliki::TDataPliki(db::Connection& rejestr) : QueryPlikiDok(rejestr), rejestr_(rejestr) {
  // The list holds no contents column, so opening it stays cheap however large the stored files
  // are; ID_PLIKI links each row to its contents in PLIKI.
  QueryPlikiDok.setName(QStringLiteral("QueryPlikiDok"));
  // the list only: the contents stay in the attachments database until one is saved
  QueryPlikiDok.setSql(QStringLiteral("select ID, ID_DOKUMENTY, ID_PLIKI, NAZWA, TYP, POZYCJA, OPIS from FK_PLIKI "
                                      "where ID_DOKUMENTY = :ID_DOKUMENTY order by POZYCJA, NAZWA, TYP, ID"));
  // Edits made through the grid and memo are written back to FK_PLIKI by ID; rows are added and
  // removed only by Wczytaj and Usun.
  QueryPlikiDok.setKeyFields(QStringLiteral("ID"));
  QueryPlikiDok.setUpdateTable(QStringLiteral("FK_PLIKI"), QStringLiteral("ID"));
}

// Errors from closing are swallowed here because an exception leaving a destructor would end the
// program.
TDataPliki::~TDataPliki() {
  try {
    Zamknij();
  } catch (...) {
  }
}

void TDataPliki::Otworz() {
  try {
    // Each opening recomputes the path from the register's current connection settings.
    const db::ConnectParams p = ParametryBazyPlikow(rejestr_.params());
    const bool lokalna = p.host.isEmpty();
    // Locally a missing file is created first, so the open below fails only for other reasons and
    // such a failure is rethrown.
    if (lokalna && !QFileInfo::exists(p.path)) {
      db::Connection::createDatabase(p);
    }
    try {
      pliki_.open(p);
    } catch (const db::DbError&) {
      // on a server the folder cannot be looked into: a database that is not there is made,
      // one that is there refuses to be made over and the first error stands
      if (lokalna) throw;
      db::Connection::createDatabase(p);
      pliki_.open(p);
    }
    // The table is set up with autocommit on, so it exists before anything uses it; autocommit is
    // turned off after so every later change goes through NaBaziePlikow's commit or rollback.
    pliki_.setAutoCommit(true);
    UtworzTabelePlikow(pliki_);
    pliki_.setAutoCommit(false);
    // The list is reopened with the key set by UstawDokument, so UstawDokument has to be called
    // before Otworz.
    QueryPlikiDok.close();
    QueryPlikiDok.setParam(QStringLiteral("ID_DOKUMENTY"), qlonglong(idDokumentu_));
    QueryPlikiDok.open();
    QueryPlikiDok.first();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataPliki.Otworz"));
  }
}

// A pending grid or memo edit is posted before the query closes, so a changed description is not
// lost. The open transaction on the attachments database is committed before disconnecting.
void TDataPliki::Zamknij() {
  if (QueryPlikiDok.isActive() && QueryPlikiDok.isEditing()) QueryPlikiDok.post();
  QueryPlikiDok.close();
  if (pliki_.isOpen()) {
    if (pliki_.inTransaction()) pliki_.commit();
    pliki_.close();
  }
}

// The whole file is read into memory before anything is written to either database, so a read
// error leaves both untouched.
void TDataPliki::Wczytaj(const QString& sciezka) {
  try {
    TKlepsydra klepsydra;
    QFile plik(sciezka);
    if (!plik.open(QIODevice::ReadOnly))
      throw std::runtime_error(QStringLiteral("Nie można odczytać pliku %1: %2").arg(sciezka, plik.errorString()).toStdString());
    QByteArray tresc;
    tresc.reserve(plik.size());
    while (!plik.atEnd()) {
      const QByteArray kawalek = plik.read(kKawalek);
      // An empty piece only counts as a failure when the device reports an error; the loop
      // otherwise ends on atEnd.
      if (kawalek.isEmpty() && plik.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Nie można odczytać pliku %1: %2").arg(sciezka, plik.errorString()).toStdString());
      tresc += kawalek;
    }
    // Example: "C:\tmp\raport.v2.pdf" gives nazwa "raport.v2.pdf", sufiks "pdf", typ ".pdf" and
    // bezTypu "raport.v2"; a name with no dot gives an empty typ and the whole name.
    const QFileInfo info(NazwaBezKatalogu(sciezka));
    const QString nazwa = info.fileName();
    const QString sufiks = info.suffix();
    const QString typ = sufiks.isEmpty() ? QString() : QLatin1Char('.') + sufiks;
    const QString bezTypu = sufiks.isEmpty() ? nazwa : nazwa.left(nazwa.size() - typ.size());

    // the contents with their row in one statement, the key read back from it: another
    // workstation's file can never be taken for this one
    qint64 idPliku = 0;
    // The contents are committed in the attachments database first; the list row is written after,
    // in the register's own transaction.
    NaBaziePlikow(pliki_, [&] {
      idPliku = pliki_
                    .value(QStringLiteral("insert into PLIKI (ID, NAZWA, PLIK) values (0, :NAZWA, :PLIK) returning ID"),
                           {{QStringLiteral("NAZWA"), nazwa}, {QStringLiteral("PLIK"), tresc}})
                    .toLongLong();
    });
    // id is the key of the new list row, used below to make it the current row.
    qint64 id = 0;
    try {
      Rejestr::JednaTransakcja(rejestr_, [&] {
        id = rejestr_
                 .value(QStringLiteral("insert into FK_PLIKI (ID, ID_DOKUMENTY, ID_PLIKI, NAZWA, TYP, POZYCJA, OPIS) "
                                       "values (0, :ID_DOKUMENTY, :ID_PLIKI, :NAZWA, :TYP, 0, null) returning ID"),
                        {{QStringLiteral("ID_DOKUMENTY"), qlonglong(idDokumentu_)},
                         {QStringLiteral("ID_PLIKI"), qlonglong(idPliku)},
                         {QStringLiteral("NAZWA"), bezTypu},
                         {QStringLiteral("TYP"), typ}})
                 .toLongLong();
      });
    } catch (...) {
      // without its list row the contents would be lost to everybody
      try {
        // Undoes the contents already committed above; a failure of that undo is swallowed so the
        // register's error is what gets reported.
        UsunZawartosc(pliki_, idPliku);
      } catch (...) {
      }
      throw;
    }
    // The list is reread so the new row appears, and is then made current.
    QueryPlikiDok.refresh();
    QueryPlikiDok.locate(QStringLiteral("ID"), qlonglong(id));
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TPliki.Wczytaj"));
  }
}

// Gives an empty name when there is no current row, which leaves the save dialog without a
// proposal.
QString TDataPliki::NazwaDoZapisu() {
  if (!QueryPlikiDok.isActive() || QueryPlikiDok.isEmpty()) return {};
  const QVariant n = pliki_.value(QStringLiteral("select NAZWA from PLIKI where ID = :ID"),
                                  {{QStringLiteral("ID"), QueryPlikiDok.fieldByName(QStringLiteral("ID_PLIKI")).value()}});
  // The full name stored with the contents is preferred; without a PLIKI row the list's NAZWA and
  // TYP are joined, e.g. "raport" and ".pdf" give "raport.pdf".
  QString nazwa = n.isNull() ? QueryPlikiDok.fieldByName(QStringLiteral("NAZWA")).asString() +
                                   QueryPlikiDok.fieldByName(QStringLiteral("TYP")).asString()
                             : n.toString();
  // The folder is stripped again, so the name proposed by the save dialog never carries a folder.
  return NazwaBezKatalogu(nazwa);
}

void TDataPliki::Zapisz(const QString& sciezka) {
  try {
    TKlepsydra klepsydra;
    if (!QueryPlikiDok.isActive() || QueryPlikiDok.isEmpty()) return;
    db::Statement s(pliki_, QStringLiteral("select PLIK from PLIKI where ID = :ID"));
    s.setParam(QStringLiteral("ID"), QueryPlikiDok.fieldByName(QStringLiteral("ID_PLIKI")).value());
    s.execute();
    if (!s.next()) throw std::runtime_error("Brak zawartości pliku w bazie plików.");
    const QByteArray tresc = s.value(0).toByteArray();
    s.close();
    // The read ends its transaction on the attachments database before the slower disk write
    // begins.
    pliki_.commit();
    // written beside the target and put in its place only when whole
    QSaveFile plik(sciezka);
    if (!plik.open(QIODevice::WriteOnly))
      throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1: %2").arg(sciezka, plik.errorString()).toStdString());
    // The buffer is written in pieces of kKawalek; a short write of any piece aborts, and the
    // target then keeps its former contents because commit is never reached.
    for (qint64 od = 0; od < tresc.size(); od += kKawalek) {
      const qint64 ile = std::min<qint64>(kKawalek, tresc.size() - od);
      if (plik.write(tresc.constData() + od, ile) != ile)
        throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1: %2").arg(sciezka, plik.errorString()).toStdString());
    }
    // Only commit puts the new file in place of the target.
    if (!plik.commit())
      throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1: %2").arg(sciezka, plik.errorString()).toStdString());
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TPliki.Zapisz"));
  }
}

void TDataPliki::Usun() {
  try {
    if (!QueryPlikiDok.isActive() || QueryPlikiDok.isEmpty()) return;
    // A pending edit is cancelled so the keys read below are the stored row's.
    if (QueryPlikiDok.isEditing()) QueryPlikiDok.cancel();
    const qlonglong id = QueryPlikiDok.fieldByName(QStringLiteral("ID")).asLargeInt();
    const qlonglong idPliku = QueryPlikiDok.fieldByName(QStringLiteral("ID_PLIKI")).asLargeInt();
    // the register's row goes first: a failure later leaves unlisted contents, never a row
    // without its contents
    bool inne = false;
    // The delete and the count run in one register transaction, so the count already leaves out
    // the deleted row.
    Rejestr::JednaTransakcja(rejestr_, [&] {
      rejestr_.execute(QStringLiteral("delete from FK_PLIKI where ID = :ID"), {{QStringLiteral("ID"), id}});
      inne = rejestr_.value(QStringLiteral("select count(*) from FK_PLIKI where ID_PLIKI = :P"), {{QStringLiteral("P"), idPliku}})
                 .toInt() > 0;
    });
    // The list is reread before the contents go, so the grid no longer shows the row even when
    // removing the contents fails.
    QueryPlikiDok.refresh();
    if (!inne) {
      // a copy of the document in another year may list the same contents
      UsunZawartosc(pliki_, idPliku);
    }
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TPliki.Usun"));
  }
}

// ---------------------------------------------------------------- window

std::function<QString(QWidget*)> TFormPliki::WybierzDoWczytania = [](QWidget* w) {
  // The default answer opens the system's file chooser; an empty string, as on cancel, makes
  // Wczytaj do nothing.
  return QFileDialog::getOpenFileName(w, QStringLiteral("Wczytaj"));
};
// The proposed name comes from NazwaDoZapisu; an empty answer makes Zapisz do nothing.
std::function<QString(QWidget*, const QString&)> TFormPliki::WybierzDoZapisu = [](QWidget* w, const QString& nazwa) {
  return QFileDialog::getSaveFileName(w, QStringLiteral("Zapisz"), nazwa);
};

namespace {

QPushButton* PrzyciskPlikow(const QString& nazwa, const QString& podpis, const QString& podpowiedz, QWidget* rodzic) {
  auto* b = new QPushButton(podpis, rodzic);
  b->setObjectName(nazwa);
  b->setToolTip(podpowiedz);
  return b;
}

// The title and text are captured by value, so the help shown later does not depend on the
// caller's strings still existing.
QPushButton* PomocPlikow(const QString& tytul, const QString& tekst, QWidget* rodzic) {
  auto* b = new QPushButton(QStringLiteral("?"), rodzic);
  b->setFixedWidth(24);
  QObject::connect(b, &QPushButton::clicked, rodzic, [tytul, tekst] { FmPomoc::PokazPodpowiedz(tekst, tytul, 0); });
  return b;
}

}  // namespace

// Every child widget is parented to the dialog and destroyed with it; dane_ is only referenced and
// has to outlive the dialog.
TFormPliki::TFormPliki(TDataPliki& dane, const QString& numer, bool edycja, QWidget* wlasciciel)
    : QDialog(wlasciciel), dane_(dane), edycja_(edycja) {
  setObjectName(QStringLiteral("FormPliki"));
  setWindowTitle(QStringLiteral("Pliki"));
  Help::UstawSlowoPomocy(this, QStringLiteral("Pliki"));
  resize(560, 420);
  auto* uklad = new QVBoxLayout(this);
  auto* gora = new QHBoxLayout;
  gora->addWidget(new QLabel(QStringLiteral("Dokument:"), this));
  auto* dok = new QLineEdit(numer, this);
  dok->setObjectName(QStringLiteral("EditNumer"));
  dok->setReadOnly(true);
  gora->addWidget(dok, 1);
  gora->addWidget(PomocPlikow(QStringLiteral("Pliki"),
                              QStringLiteral("Do każdego dokumentu można dołączyć pliki, które się z nim wiążą. Każdy plik "
                                             "może być jakimś dokumentem (Word, Excel, PDF) lub obrazkiem, ale można wczytać "
                                             "każdy rodzaj pliku."),
                              this));
  uklad->addLayout(gora);

  GridPliki = new gui::DbGrid(this);
  GridPliki->setObjectName(QStringLiteral("GridPliki"));
  // Grid and memo both show and edit the current row of the same query, so moving in the grid
  // changes which description the memo shows.
  GridPliki->setDataset(&dane_.QueryPlikiDok);
  GridPliki->addColumn(QStringLiteral("POZYCJA"), QStringLiteral("Lp."), 40);
  GridPliki->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 340);
  GridPliki->addColumn(QStringLiteral("TYP"), QStringLiteral("Typ"), 70);
  // Without edycja the grid and memo only display; the buttons follow the same flag in
  // OdswiezPrzyciski.
  GridPliki->setReadOnly(!edycja_);
  // Key presses on the grid pass through eventFilter before the grid sees them.
  GridPliki->installEventFilter(this);
  uklad->addWidget(GridPliki, 1);
  uklad->addWidget(new QLabel(QStringLiteral("Opis:"), this));
  auto* opis = new gui::DbMemo(this);
  opis->setObjectName(QStringLiteral("MemoOpis"));
  opis->setField(&dane_.QueryPlikiDok, QStringLiteral("OPIS"));
  opis->setReadOnly(!edycja_);
  opis->setMaximumHeight(90);
  uklad->addWidget(opis);

  auto* akcje = new QHBoxLayout;
  ButtonWczytaj = PrzyciskPlikow(QStringLiteral("ButtonWczytaj"), QStringLiteral("Wczytaj"),
                                 QStringLiteral("Wczytaj plik z dysku"), this);
  ButtonWczytaj->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  ButtonZapisz = PrzyciskPlikow(QStringLiteral("ButtonZapisz"), QStringLiteral("Zapisz"),
                                QStringLiteral("Zapisz plik na dysku"), this);
  ButtonZapisz->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  ButtonUsun = PrzyciskPlikow(QStringLiteral("ButtonUsun"), QStringLiteral("Usuń"),
                              QStringLiteral("Usuń plik z bazy danych\r\n(operacja nieodwracalna)"), this);
  connect(ButtonWczytaj, &QPushButton::clicked, this, [this] { Wczytaj(); });
  connect(ButtonZapisz, &QPushButton::clicked, this, [this] { Zapisz(); });
  connect(ButtonUsun, &QPushButton::clicked, this, [this] { Usun(); });
  akcje->addWidget(ButtonWczytaj);
  akcje->addWidget(ButtonZapisz);
  akcje->addWidget(ButtonUsun);
  akcje->addStretch(1);
  akcje->addWidget(PomocPlikow(QStringLiteral("Zarządzanie plikami"),
                               QStringLiteral("Aby dołączyć nowy plik, należy wcisnąć przycisk \"Wczytaj\".\nAby zapisać plik z "
                                              "bazy na dysku, należy wcisnąć przycisk \"Zapisz\".\nAby usunąć plik z bazy, należy "
                                              "wcisnąć przycisk \"Usuń\"."),
                               this));
  uklad->addLayout(akcje);

  auto* dol = new QHBoxLayout;
  auto* pomoc = PrzyciskPlikow(QStringLiteral("ButtonPomoc"), QStringLiteral("Pomoc"), QString(), this);
  connect(pomoc, &QPushButton::clicked, this, [this] { Help::PokazPomoc(this); });
  auto* zamknij = PrzyciskPlikow(QStringLiteral("ButtonZamknij"), QStringLiteral("Zamknij"), QString(), this);
  // The close button always ends the dialog with result 1.
  connect(zamknij, &QPushButton::clicked, this, [this] { done(1); });
  dol->addWidget(pomoc);
  dol->addStretch(1);
  dol->addWidget(zamknij);
  uklad->addLayout(dol);
  // Called once all three buttons exist; it dereferences each of them.
  OdswiezPrzyciski();
}

void TFormPliki::OdswiezPrzyciski() {
  // Saving needs only a current row, so it stays available in read-only mode; deleting needs both
  // a row and edycja.
  const bool sa = dane_.QueryPlikiDok.isActive() && !dane_.QueryPlikiDok.isEmpty();
  ButtonWczytaj->setEnabled(edycja_);
  ButtonZapisz->setEnabled(sa);
  ButtonUsun->setEnabled(edycja_ && sa);
}

// Errors from the file dialog or the data are shown here; the buttons are then refreshed whether
// or not a file was added, but not after the early returns, which change nothing.
void TFormPliki::Wczytaj() {
  try {
    if (!edycja_) return;
    const QString sciezka = WybierzDoWczytania(this);
    if (sciezka.isEmpty()) return;
    dane_.Wczytaj(sciezka);
  } catch (...) {
    OknaDodatkowe::PokazBlad();
  }
  OdswiezPrzyciski();
}

void TFormPliki::Zapisz() {
  try {
    // With no rows nothing is asked or written.
    if (dane_.QueryPlikiDok.isEmpty()) return;
    const QString sciezka = WybierzDoZapisu(this, dane_.NazwaDoZapisu());
    if (sciezka.isEmpty()) return;
    dane_.Zapisz(sciezka);
  } catch (...) {
    OknaDodatkowe::PokazBlad();
  }
}

void TFormPliki::Usun() {
  try {
    if (!edycja_ || dane_.QueryPlikiDok.isEmpty()) return;
    // Only an answer of 6 goes on to delete; any other answer leaves the attachment as it is.
    if (DlgBox::Komunikat(QStringLiteral("Czy na pewno chcesz usunąć plik z bazy?\nTa operacja jest nieodwracalna."),
                          QStringLiteral("Usuń plik"), DlgBox::Tak | DlgBox::Nie, 3, 1) != 6)
      return;
    dane_.Usun();
  } catch (...) {
    OknaDodatkowe::PokazBlad();
  }
  // After a deletion the last row may be gone, which disables Zapisz and Usuń.
  OdswiezPrzyciski();
}

bool TFormPliki::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  if (obiekt == GridPliki && zdarzenie->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(zdarzenie);
    int klawisz = k->key();
    // Quick search gets the key first; a key it consumes goes no further.
    if (SzybkieSzukanie_f::KlawiszSiatki(this, GridPliki, klawisz, k->modifiers())) return true;
    // rows come and go only through the buttons
    if (k->key() == Qt::Key_Insert) return true;
    // Ctrl+Delete is swallowed for the same reason as Insert, while a plain Delete still reaches
    // the grid.
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return true;
  }
  return QDialog::eventFilter(obiekt, zdarzenie);
}

// ---------------------------------------------------------------- entry

namespace OknaDokumentowDodatkowe {

// Returns the dialog's result; 0 when anything failed, after the error has been shown.
int Pliki(db::Connection& polaczenie, qint64 idPierwotny, bool edycja, QWidget* wlasciciel) {
  int wynik = 0;
  try {
    TDataPliki dane(polaczenie);
    dane.UstawDokument(idPierwotny);
    // The number shown is the one on the chain's version with the highest WERSJA; an empty string
    // when the chain has no rows.
    const QString numer =
        polaczenie
            .value(QStringLiteral("select first 1 NUMER from FK_DOKUMENTY where ID_PIERWOTNY = :ID order by WERSJA desc"),
                   {{QStringLiteral("ID"), qlonglong(idPierwotny)}})
            .toString();
    dane.Otworz();
    // okno is declared after dane, so it is destroyed first and its grid never outlives the query
    // it shows.
    TFormPliki okno(dane, numer, edycja, wlasciciel);
    wynik = okno.exec();
    dane.Zamknij();
  } catch (...) {
    OknaDodatkowe::PokazBlad();
    wynik = 0;
  }
  try {
    // Ends the register transaction left by the list queries even after a failure; an error here
    // is swallowed so that the result above is still returned.
    if (!polaczenie.autoCommit()) polaczenie.commit();
  } catch (...) {
  }
  return wynik;
}

}  // namespace OknaDokumentowDodatkowe
