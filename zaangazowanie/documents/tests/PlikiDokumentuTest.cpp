/*
 * Tests the attachments module TDataPliki and its window TFormPliki against a private copy of the
 * register database. Loading a file writes its contents into a separate attachments database
 * beside the register, which the module creates when it is missing, and adds an FK_PLIKI list row
 * with the name and extension under one document. A chain's files are listed, saved back byte for
 * byte, and deleted only as far as no other list row still uses the contents. modul binds a module
 * to a chain key and opens it, which comes before any Wczytaj, Zapisz or Usun, and the window
 * tests replace the static file chooser with a lambda.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/testing/TestDatabase.h"
#include "zaangazowanie/documents/PlikiDokumentu.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

// The register's database in a folder of its own, so its attachments database is the test's
// alone: a chain of two versions (1 and 2, ID_PIERWOTNY 1) and a document 3.
class PlikiDokumentu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    sciezkaBazy = dir.filePath(QStringLiteral("Rejestr.fdb"));
    ASSERT_TRUE(QFile::copy(kxtest::rejestrTemplate(), sciezkaBazy));
    // Owner read/write so the embedded database opens for writing whatever the template's
    // permissions were.
    QFile::setPermissions(sciezkaBazy, QFile::ReadOwner | QFile::WriteOwner);
    rejestr = polacz();
    // Documents 1 and 2 form chain 1 (both with ID_PIERWOTNY 1); document 3 is a chain of its own.
    // UPDATE OR INSERT … MATCHING leaves the template's own GM row in place instead of failing.
    const char* const seed[] = {
        "UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('GM', 'Gmina', 0) MATCHING (TYP_JB)",
        "INSERT INTO KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, SKROT, NAZWA) VALUES (501, 0, 'T-1', 'GM', 'S', 'Szkoła')",
        "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, CZY_CPV) VALUES (11, 'UM', 'Umowa', 1, 'N')",
        "INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, STATUS) "
        "VALUES (1, 1, 11, 501, 'U/1', '2024-03-01', 0, 0)",
        "INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, STATUS) "
        "VALUES (2, 1, 11, 501, 'U/1/A1', '2024-04-01', 1, 0)",
        "INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, STATUS) "
        "VALUES (3, 3, 11, 501, 'U/3', '2024-03-05', 0, 0)",
    };
    for (const char* s : seed) rejestr->execute(QString::fromUtf8(s));
    zrodla.setPath(dir.filePath(QStringLiteral("zrodla")));
    ASSERT_TRUE(QDir().mkpath(zrodla.path()));
  }
  void TearDown() override {
    // The connection is closed before the database files, of either extension case, are removed
    // from the folder.
    rejestr.reset();
    for (const QString& n : QDir(dir.path()).entryList({QStringLiteral("*.fdb"), QStringLiteral("*.gdb"), QStringLiteral("*.GDB")}, QDir::Files))
      QFile::remove(dir.filePath(n));
  }
  // Each call opens a separate connection to the same file; the two-workstation test relies on
  // that.
  std::unique_ptr<db::Connection> polacz() {
    auto c = std::make_unique<db::Connection>();
    c->open(kxtest::embeddedParams(sciezkaBazy));
    c->setAutoCommit(true);
    return c;
  }
  // Each file goes into a subfolder, so the same name can exist twice, as skan.png in a and b.
  // EXPECT rather than ASSERT, since ASSERT needs a void function.
  QString plik(const QString& podkatalog, const QString& nazwa, const QByteArray& tresc) {
    QDir().mkpath(zrodla.filePath(podkatalog));
    const QString p = zrodla.filePath(podkatalog + QLatin1Char('/') + nazwa);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tresc);
    return p;
  }
  static QByteArray czytaj(const QString& p) {
    QFile f(p);
    // "<brak>" instead of empty bytes, so a missing file shows up in a failed comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<brak>");
  }
  int ile(db::Connection& c, const QString& tabela) {
    return c.value(QStringLiteral("select count(*) from ") + tabela).toInt();
  }
  // Takes the chain key (ID_PIERWOTNY), not a document id; UstawDokument must come before Otworz.
  std::unique_ptr<TDataPliki> modul(qint64 idPierwotny, db::Connection* c = nullptr) {
    auto m = std::make_unique<TDataPliki>(c ? *c : *rejestr);
    m->UstawDokument(idPierwotny);
    m->Otworz();
    return m;
  }

  QTemporaryDir dir;
  QDir zrodla;
  QString sciezkaBazy;
  std::unique_ptr<db::Connection> rejestr;
  gui::ScriptedMessageBoxes boxes;
};

TEST_F(PlikiDokumentu, ALoadedFileIsListedByNameAndTypeAndSavedBackWhole) {
  // binary contents larger than one piece, with every byte value
  QByteArray tresc;
  // 3 MiB plus 17 bytes; as 7 is odd, i*7%256 runs through all 256 values every 256 bytes.
  for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i) tresc.append(char(i * 7 % 256));
  const QString zrodlo = plik(QStringLiteral("a"), QStringLiteral("umowa.pdf"), tresc);
  auto m = modul(1);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("KorvexPliki.gdb")))) << "made when missing";
  m->Wczytaj(zrodlo);
  db::Dataset& lista = m->QueryPlikiDok;
  ASSERT_EQ(lista.recordCount(), 1);
  EXPECT_EQ(lista.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("umowa"));
  EXPECT_EQ(lista.fieldByName(QStringLiteral("TYP")).asString(), QStringLiteral(".pdf"));
  EXPECT_EQ(lista.fieldByName(QStringLiteral("ID_DOKUMENTY")).asLargeInt(), 1);
  // Contents are read only when saving, never by the list.
  EXPECT_FALSE(lista.findField(QStringLiteral("PLIK"))) << "the list reads no contents";
  // Name and extension together again: "umowa" plus ".pdf".
  EXPECT_EQ(m->NazwaDoZapisu(), QStringLiteral("umowa.pdf"));
  const QString cel = zrodla.filePath(QStringLiteral("umowa.pdf"));
  m->Zapisz(cel);
  EXPECT_EQ(czytaj(cel), tresc);
  // a file that is there is replaced whole
  m->Zapisz(cel);
  // The second save over an existing file gives the same size, so the file is replaced, not
  // appended to.
  EXPECT_EQ(czytaj(cel).size(), tresc.size());
}

TEST_F(PlikiDokumentu, EveryVersionSeesTheChainsFilesAndNamesRepeat) {
  {
    auto m = modul(1);
    m->Wczytaj(plik(QStringLiteral("a"), QStringLiteral("skan.png"), "pierwszy"));
    m->Wczytaj(plik(QStringLiteral("b"), QStringLiteral("skan.png"), "drugi"));
    m->Wczytaj(plik(QStringLiteral("c"), QStringLiteral("bez_rozszerzenia"), "trzeci"));
  }
  // the window of the annex asks with the chain's key; document 3 has none
  auto m = modul(rejestr->value(QStringLiteral("select ID_PIERWOTNY from FK_DOKUMENTY where ID = 2")).toLongLong());
  ASSERT_EQ(m->QueryPlikiDok.recordCount(), 3);
  QStringList widziane;
  for (m->QueryPlikiDok.first(); !m->QueryPlikiDok.eof(); m->QueryPlikiDok.next()) {
    const QString cel = zrodla.filePath(QStringLiteral("wynik"));
    // Each row is saved to the same path, and its contents show which load it was.
    m->Zapisz(cel);
    widziane << m->QueryPlikiDok.fieldByName(QStringLiteral("NAZWA")).asString() + QLatin1Char('|') +
                    m->QueryPlikiDok.fieldByName(QStringLiteral("TYP")).asString() + QLatin1Char('|') +
                    QString::fromLatin1(czytaj(cel));
  }
  // Sorted because the list's order is not fixed.
  widziane.sort();
  // A file without extension gets an empty TYP, and both skan.png rows stay apart.
  EXPECT_EQ(widziane, (QStringList{"bez_rozszerzenia||trzeci", "skan|.png|drugi", "skan|.png|pierwszy"}));
  EXPECT_EQ(modul(3)->QueryPlikiDok.recordCount(), 0);
}

TEST_F(PlikiDokumentu, TwoWorkstationsKeepTheirOwnContents) {
  auto drugie = polacz();
  auto a = modul(1);
  // A second connection with its own module on chain 3 acts as another workstation.
  auto b = modul(3, drugie.get());
  // interleaved: the second row is the newest when the first one's key would be looked for
  for (int i = 0; i < 3; ++i) {
    a->Wczytaj(plik(QStringLiteral("a%1").arg(i), QStringLiteral("a.txt"), QByteArray("A") + QByteArray::number(i)));
    b->Wczytaj(plik(QStringLiteral("b%1").arg(i), QStringLiteral("b.txt"), QByteArray("B") + QByteArray::number(i)));
  }
  for (TDataPliki* m : {a.get(), b.get()}) {
    // Each module rereads, since the other connection wrote rows while it was open.
    m->QueryPlikiDok.refresh();
    ASSERT_EQ(m->QueryPlikiDok.recordCount(), 3);
    const QByteArray litera = m == a.get() ? "A" : "B";
    for (m->QueryPlikiDok.first(); !m->QueryPlikiDok.eof(); m->QueryPlikiDok.next()) {
      const QString cel = zrodla.filePath(QStringLiteral("wynik"));
      m->Zapisz(cel);
      // Every row of a module must give its own contents, never the other workstation's.
      EXPECT_TRUE(czytaj(cel).startsWith(litera)) << czytaj(cel).constData();
    }
  }
}

TEST_F(PlikiDokumentu, AFailedLoadLeavesNoRowAnywhere) {
  auto m = modul(1);
  struct Przypadek {
    const char* opis;
    std::function<QString()> przygotuj;
  } przypadki[] = {
      {"an unreadable file", [&] { return zrodla.filePath(QStringLiteral("nie-ma-takiego.pdf")); }},
      {"the register refuses the list row",
       [&] {
         // Created inside the second case, so the first case runs without it; the trigger rejects
         // every list row, so the load fails after reading the file.
         rejestr->execute(QStringLiteral("create exception E_TEST_PLIKI 'odmowa'"));
         rejestr->execute(QStringLiteral("create trigger T_TEST_PLIKI for FK_PLIKI before insert as begin "
                                         "exception E_TEST_PLIKI; end"));
         return plik(QStringLiteral("x"), QStringLiteral("umowa.pdf"), "tresc");
       }},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    const QString sciezka = p.przygotuj();
    EXPECT_THROW(m->Wczytaj(sciezka), std::exception);
    // Neither a list row in the register nor a contents row in the attachments database may
    // remain.
    EXPECT_EQ(ile(*rejestr, QStringLiteral("FK_PLIKI")), 0);
    EXPECT_EQ(ile(m->PolaczeniePlikow(), QStringLiteral("PLIKI")), 0);
  }
}

TEST_F(PlikiDokumentu, DeletingRemovesTheListRowAndContentsNoOtherRowNeeds) {
  auto m = modul(1);
  m->Wczytaj(plik(QStringLiteral("a"), QStringLiteral("jeden.doc"), "1"));
  m->Wczytaj(plik(QStringLiteral("b"), QStringLiteral("dwa.doc"), "2"));
  // a copy of document 3 lists the contents of "dwa" as well
  rejestr->execute(QStringLiteral("insert into FK_PLIKI (ID, ID_DOKUMENTY, ID_PLIKI, NAZWA, TYP, POZYCJA) select 0, 3, "
                                  "ID_PLIKI, NAZWA, TYP, 0 from FK_PLIKI where NAZWA = 'dwa'"));
  ASSERT_TRUE(m->QueryPlikiDok.locate(QStringLiteral("NAZWA"), QStringLiteral("dwa")));
  m->Usun();
  ASSERT_TRUE(m->QueryPlikiDok.locate(QStringLiteral("NAZWA"), QStringLiteral("jeden")));
  m->Usun();
  EXPECT_EQ(m->QueryPlikiDok.recordCount(), 0);
  // Only document 3's copied row is left in the list.
  EXPECT_EQ(ile(*rejestr, QStringLiteral("FK_PLIKI")), 1);
  auto kopia = modul(3);
  ASSERT_EQ(kopia->QueryPlikiDok.recordCount(), 1);
  const QString cel = zrodla.filePath(QStringLiteral("wynik"));
  kopia->Zapisz(cel);
  EXPECT_EQ(czytaj(cel), QByteArray("2"));
  // "jeden"'s contents are gone while "dwa"'s remain, since document 3 still needs them.
  EXPECT_EQ(ile(m->PolaczeniePlikow(), QStringLiteral("PLIKI")), 1);
}

TEST_F(PlikiDokumentu, TheAttachmentsDatabaseIsFoundWhateverItsLetterCase) {
  struct Przypadek {
    const char* nazwa;
  } przypadki[] = {{"KorvexPliki.gdb"}, {"korvexpliki.gdb"}, {"KORVEXPLIKI.GDB"}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    // Removes the previous case's database, so only this spelling exists.
    for (const QString& n : QDir(dir.path()).entryList({QStringLiteral("*.gdb"), QStringLiteral("*.GDB")}, QDir::Files))
      QFile::remove(dir.filePath(n));
    const QString sciezka = dir.filePath(QString::fromLatin1(p.nazwa));
    db::Connection::createDatabase(kxtest::embeddedParams(sciezka));
    {
      // made elsewhere, with its own key trigger and one file
      db::Connection c;
      c.open(kxtest::embeddedParams(sciezka));
      c.setAutoCommit(true);
      // A PLIKI table made outside the module, with file 7 stored under a full Windows path.
      c.execute(QStringLiteral("create table PLIKI (ID integer not null primary key, NAZWA varchar(250), PLIK blob)"));
      c.execute(QStringLiteral("insert into PLIKI (ID, NAZWA, PLIK) values (7, 'C:\\Dokumenty\\stary.xls', 'x')"));
    }
    rejestr->execute(QStringLiteral("delete from FK_PLIKI"));
    rejestr->execute(QStringLiteral("insert into FK_PLIKI (ID, ID_DOKUMENTY, ID_PLIKI, NAZWA, TYP, POZYCJA) values "
                                    "(0, 1, 7, 'stary', '.xls', 0)"));
    // The path resolved from the register's parameters must be the existing file's exact spelling.
    EXPECT_EQ(ParametryBazyPlikow(rejestr->params()).path, sciezka);
    auto m = modul(1);
    ASSERT_EQ(m->QueryPlikiDok.recordCount(), 1);
    // the stored name carries a folder: only its base name is proposed
    EXPECT_EQ(m->NazwaDoZapisu(), QStringLiteral("stary.xls"));
    // Still one attachments database: the module found the existing one and made no other.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.gdb"), QStringLiteral("*.GDB")}, QDir::Files).size(), 1);
  }
}

TEST_F(PlikiDokumentu, TheWindowAsksBeforeDeletingAndKeysDeleteNothing) {
  auto m = modul(1);
  struct Przypadek {
    const char* opis;
    bool edycja;
    std::optional<gui::MsgButton> odpowiedz;  // the question's answer, none: not asked
    int zostaje;
  } przypadki[] = {
      {"read-only: no loading, no deleting", false, std::nullopt, 1},
      {"\"Nie\" keeps the file", true, gui::MsgButton::No, 1},
      {"\"Tak\" removes it", true, gui::MsgButton::Yes, 0},
  };
  m->Wczytaj(plik(QStringLiteral("a"), QStringLiteral("umowa.pdf"), "x"));
  // The static chooser is saved here and restored at the end, so later tests get the real dialog
  // back.
  const auto wybor = TFormPliki::WybierzDoWczytania;
  // Loading takes this file without opening a dialog.
  TFormPliki::WybierzDoWczytania = [&](QWidget*) { return plik(QStringLiteral("b"), QStringLiteral("nowy.txt"), "y"); };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    boxes.clear();
    TFormPliki okno(*m, QStringLiteral("U/1"), p.edycja, nullptr);
    EXPECT_EQ(okno.ButtonWczytaj->isEnabled(), p.edycja);
    EXPECT_EQ(okno.ButtonUsun->isEnabled(), p.edycja);
    EXPECT_TRUE(okno.ButtonZapisz->isEnabled());
    // Ctrl+Insert and Ctrl+Delete on the grid must neither load nor delete, as the unchanged count
    // shows.
    for (int klawisz : {int(Qt::Key_Insert), int(Qt::Key_Delete)}) {
      QKeyEvent k(QEvent::KeyPress, klawisz, Qt::ControlModifier);
      QApplication::sendEvent(okno.GridPliki, &k);
    }
    EXPECT_EQ(m->QueryPlikiDok.recordCount(), 1);
    if (p.odpowiedz) boxes.answer(*p.odpowiedz);
    // Read-only shows no question and keeps the file; otherwise the answer decides.
    okno.Usun();
    EXPECT_EQ(boxes.shown().size(), p.odpowiedz ? 1u : 0u);
    if (p.odpowiedz) {
      EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Czy na pewno chcesz usunąć plik z bazy?\nTa operacja jest nieodwracalna."));
    }
    // After "Tak" the list is empty, so the final load below starts from nothing.
    EXPECT_EQ(m->QueryPlikiDok.recordCount(), p.zostaje);
  }
  TFormPliki okno(*m, QStringLiteral("U/1"), true, nullptr);
  okno.Wczytaj();
  EXPECT_EQ(m->QueryPlikiDok.recordCount(), 1);
  // The new row is current after loading, with the name minus its extension.
  EXPECT_EQ(m->QueryPlikiDok.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("nowy"));
  TFormPliki::WybierzDoWczytania = wybor;
}

}  // namespace
