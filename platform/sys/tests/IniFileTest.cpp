/*
 * Tests sys::IniFile against real files in a fresh temporary folder under the test run's scratch
 * folder. Each test writes a file byte for byte with the fixture's write helper and then calls
 * value, setValue, removeKey or removeSection. It then compares the raw bytes read back with the
 * expected text, which cp() encodes in CP1250 wherever the file is meant to be CP1250. The cases
 * cover new files, keeping a file's encoding and line ends, refused writes, missing or non-text
 * files, whole-file replacement, and two objects or two threads working on one path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <thread>

#include "platform/sys/Cp1250.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/tests/QtPrinters.h"
#include "platform/testing/TestDatabase.h"

using sys::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(kxtest::testDir());
    // testDir() has already created the scratch folder when dir_ was built. This check fails the
    // test early if the temporary folder itself could not be made.
    ASSERT_TRUE(dir_.isValid());
  }
  QString path(const QString& name) const { return dir_.filePath(name); }
  // Writes the bytes as they are, with no encoding, and returns the file's path. A failed open is
  // recorded as a test failure, but the path is still returned.
  QString write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  // Returns an empty array when the file cannot be opened, so a missing file compares equal to an
  // empty one.
  static QByteArray read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Hidden is included so that a leftover dot-named temporary or lock file shows up when a test
  // checks that only the ini file is left.
  QStringList entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

  // QTemporaryDir replaces the XXXXXX with a unique name, and removes the folder and everything in
  // it along with the fixture.
  QTemporaryDir dir_{kxtest::testDir() + QStringLiteral("/ini-XXXXXX")};
};

// Turns UTF-8 source text into the CP1250 bytes the expected files hold. For example, "ż" is two
// bytes in the literal and one byte after encoding.
QByteArray cp(const char* utf8) { return Cp1250::encode(QString::fromUtf8(utf8)); }

}  // namespace

// The missing folders sub/folder are created by the first write. Keys are stored in the order they
// were set, with CRLF line ends. The final lookup spells both the section and the key in a
// different letter case, including the Ś/ś pair, and still finds the value.
TEST_F(IniFileTest, NewFileIsCp1250WithCrLfInANewFolder) {
  IniFile ini(path(QStringLiteral("sub/folder/Korvex.ini")));
  EXPECT_FALSE(ini.exists());
  ASSERT_TRUE(ini.setValue(QStringLiteral("Config"), QStringLiteral("Ścieżka"), QStringLiteral("zażółć")));
  ASSERT_TRUE(ini.setValue(QStringLiteral("Config"), QStringLiteral("DBPort"), QStringLiteral("0")));
  EXPECT_EQ(read(ini.path()), cp("[Config]\r\nŚcieżka=zażółć\r\nDBPort=0\r\n"));
  EXPECT_EQ(ini.value(QStringLiteral("CONFIG"), QStringLiteral("ścieżka")), QStringLiteral("zażółć"));
}

// Each case reads Miasto, sets Nazwa to a non-ASCII value and removes Miasto, then compares the
// exact bytes. The comment line, the UTF-8 mark and the line-end style must survive the rewrite,
// and a pure ASCII file comes out in CP1250 once a non-ASCII value is written.
TEST_F(IniFileTest, KeepsEncodingAndLineEndsOfTheFileItRewrites) {
  struct Case {
    const char* name;
    QByteArray before;
    const char* miasto;
    QByteArray after;  // after [Config] Nazwa=Łódź and [Config] Miasto removed
  };
  const QByteArray bom("\xEF\xBB\xBF");
  const Case cases[] = {
      {"cp1250", cp(";ąę\r\n[Config]\r\nMiasto=Kraków\r\nNazwa=x\r\n"), "Kraków", cp(";ąę\r\n[Config]\r\nNazwa=Łódź\r\n")},
      {"utf-8", QByteArray(";ąę\n[Config]\nMiasto=Kraków\nNazwa=x\n"), "Kraków", QByteArray(";ąę\n[Config]\nNazwa=Łódź\n")},
      {"utf-8 with mark", bom + "[Config]\r\nMiasto=Kraków\r\nNazwa=x\r\n", "Kraków", bom + "[Config]\r\nNazwa=Łódź\r\n"},
      {"ascii becomes cp1250", QByteArray("[Config]\nMiasto=x\nNazwa=x\n"), "x", cp("[Config]\nNazwa=Łódź\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own file, named after the case, so no case sees another case's result.
    IniFile ini(write(QString::fromUtf8(c.name) + QStringLiteral(".ini"), c.before));
    EXPECT_EQ(ini.value(QStringLiteral("config"), QStringLiteral("miasto")), QString::fromUtf8(c.miasto));
    ASSERT_TRUE(ini.setValue(QStringLiteral("Config"), QStringLiteral("Nazwa"), QStringLiteral("Łódź")));
    ASSERT_TRUE(ini.removeKey(QStringLiteral("Config"), QStringLiteral("Miasto")));
    EXPECT_EQ(read(ini.path()), c.after);
    EXPECT_EQ(ini.value(QStringLiteral("Config"), QStringLiteral("Nazwa")), QStringLiteral("Łódź"));
  }
}

// Three writes are refused: a character CP1250 cannot hold, a value whose line break would add a
// second key line, and a key containing '='. Each returns false and leaves the bytes untouched.
TEST_F(IniFileTest, RefusedWritesLeaveTheFileAsItWas) {
  const QByteArray before = cp("[Config]\r\nNazwa=Łódź\r\n");
  IniFile ini(write(QStringLiteral("Korvex.ini"), before));
  EXPECT_FALSE(ini.setValue(QStringLiteral("Config"), QStringLiteral("Nazwa"), QStringLiteral("日本")));
  EXPECT_FALSE(ini.setValue(QStringLiteral("Config"), QStringLiteral("Nazwa"), QStringLiteral("a\r\nDBHost=evil")));
  EXPECT_FALSE(ini.setValue(QStringLiteral("Config"), QStringLiteral("a=b"), QStringLiteral("v")));
  EXPECT_EQ(read(ini.path()), before);
  EXPECT_EQ(entries(), QStringList{QStringLiteral("Korvex.ini")});  // no temporary or lock file left
}

// A missing file answers nullopt, or the default when one is given. Removing a key or section from
// it returns true and does nothing.
TEST_F(IniFileTest, MissingOrUnreadableFileReadsAsDefaults) {
  IniFile missing(path(QStringLiteral("none.ini")));
  EXPECT_EQ(missing.value(QStringLiteral("Config"), QStringLiteral("DBBase")), std::nullopt);
  EXPECT_EQ(missing.value(QStringLiteral("Config"), QStringLiteral("DBBase"), QStringLiteral("daduvivor.uzu")),
            QStringLiteral("daduvivor.uzu"));
  EXPECT_TRUE(missing.sections().isEmpty());
  EXPECT_TRUE(missing.removeKey(QStringLiteral("Config"), QStringLiteral("DBBase")));
  EXPECT_TRUE(missing.removeSection(QStringLiteral("Config")));
  EXPECT_FALSE(missing.exists());  // removing from nothing creates nothing

  // A folder sitting at the ini path reads as defaults but cannot be written. An IniFile on an
  // empty path cannot be written either.
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.ini"))));
  IniFile folder(path(QStringLiteral("folder.ini")));
  EXPECT_EQ(folder.value(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_FALSE(folder.setValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
  EXPECT_FALSE(IniFile(QString()).setValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
}

// A file that is not text (random bytes, UTF-16) or text that is no ini (high-range bytes without
// a line break, words without a section) is refused whole: it reads as empty, nothing is written
// into it, and the caller can tell it apart from a missing file.
TEST_F(IniFileTest, AFileThatIsNotTextIsNeverWritten) {
  // Both buffers come from a fixed formula, so their content is the same on every run. wysokie
  // keeps every byte at 0x80 or above and has no line break.
  QByteArray losowe;
  for (int i = 0; i < 4096; ++i) losowe.append(char((i * 7919 + 13) % 256));
  QByteArray wysokie;
  for (int i = 0; i < 4096; ++i) wysokie.append(char(0x80 + (i * 7919 + 13) % 128));
  // The explicit length keeps the embedded zero bytes, which a plain C-string constructor would
  // stop at. The nul.ini case below does the same.
  QByteArray utf16("\xFF\xFE[\0C\0]\0\r\0\n\0", 12);
  const struct {
    const char* nazwa;
    QByteArray tresc;
    bool tekst;
  } przypadki[] = {{"losowe.ini", losowe, false},
                   {"utf16.ini", utf16, false},
                   {"nul.ini", QByteArray("[C]\r\nA=1\0\r\n", 12), false},
                   {"wysokie.ini", wysokie, false},
                   {"slowa.ini", cp("To nie jest plik ini.\r\nDruga linia\r\n"), false},
                   {"pusty.ini", QByteArray(), true},
                   {"komentarze.ini", cp("; tylko komentarz\r\n\r\n"), true},
                   {"obce-linie.ini", cp("uwaga administratora\r\n[C]\r\nA=1\r\n"), true},
                   {"tekst.ini", cp("[C]\r\nA=żółć\tx\r\n\x1a"), true},
                   {"utf8.ini", QByteArray("\xEF\xBB\xBF[C]\nA=\xC5\xBC\n"), true}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    const QString f = write(QString::fromLatin1(p.nazwa), p.tresc);
    IniFile ini(f);
    // readable() and the write result must both match tekst. A refused file must also keep its
    // bytes and hide its keys behind the default.
    EXPECT_EQ(ini.readable(), p.tekst);
    EXPECT_EQ(ini.setValue(QStringLiteral("Config"), QStringLiteral("DataPath"), QStringLiteral("/x/")), p.tekst);
    if (!p.tekst) {
      EXPECT_EQ(read(f), p.tresc);
      EXPECT_EQ(ini.value(QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("-")), QStringLiteral("-"));
    }
  }
  // A file that does not exist counts as readable, unlike the refused ones above.
  EXPECT_TRUE(IniFile(path(QStringLiteral("brak.ini"))).readable());
}

// The file is made owner-only and a handle is opened before the write. The test then checks that
// the old handle still reads the old bytes, that group and others gained no read bit, and that no
// helper file remains.
TEST_F(IniFileTest, WriteReplacesTheFileWholeAndKeepsItsPermissions) {
  const QByteArray before("[Config]\r\nPass0=abc\r\n");
  IniFile ini(write(QStringLiteral("Korvex.ini"), before));
  ASSERT_TRUE(QFile::setPermissions(ini.path(), QFile::ReadOwner | QFile::WriteOwner));
  QFile old(ini.path());
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));

  ASSERT_TRUE(ini.setValue(QStringLiteral("Config"), QStringLiteral("Pass0"), QStringLiteral("a much longer value")));
  // A reader that opened the file before still sees the old text whole: the file was replaced,
  // not overwritten in place.
  EXPECT_EQ(old.readAll(), before);
  EXPECT_EQ(read(ini.path()), QByteArray("[Config]\r\nPass0=a much longer value\r\n"));
  EXPECT_EQ(QFileInfo(ini.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  EXPECT_EQ(entries(), QStringList{QStringLiteral("Korvex.ini")});
}

// Each call reads the file anew, so a change made through one object is seen through the other.
// Section and key names still match regardless of letter case.
TEST_F(IniFileTest, EveryCallSeesWhatAnotherWriterLeft) {
  IniFile mine(path(QStringLiteral("win.ini")));
  IniFile theirs(path(QStringLiteral("win.ini")));
  ASSERT_TRUE(mine.setValue(QStringLiteral("TALVENA"), QStringLiteral("Korvex"), QStringLiteral("/a/Korvex.ini")));
  EXPECT_EQ(theirs.value(QStringLiteral("talvena"), QStringLiteral("korvex")), QStringLiteral("/a/Korvex.ini"));
  ASSERT_TRUE(theirs.removeSection(QStringLiteral("Talvena")));
  EXPECT_FALSE(mine.hasSection(QStringLiteral("TALVENA")));
}

// Two threads write 40 keys each into their own section of one file, through separate objects. If
// one rewrite were based on a read taken before the other thread's rewrite landed, that thread's
// keys would be lost. Both counts must therefore reach kPerWriter.
TEST_F(IniFileTest, ConcurrentWritersLoseNoChange) {
  const QString file = path(QStringLiteral("shared.ini"));
  constexpr int kPerWriter = 40;
  auto writer = [&](const QString& section) {
    IniFile ini(file);
    for (int i = 0; i < kPerWriter; ++i)
      EXPECT_TRUE(ini.setValue(section, QStringLiteral("k%1").arg(i), QString::number(i)));
  };
  std::thread a(writer, QStringLiteral("A"));
  std::thread b(writer, QStringLiteral("B"));
  a.join();
  b.join();
  IniFile ini(file);
  EXPECT_EQ(ini.keys(QStringLiteral("A")).size(), kPerWriter);
  EXPECT_EQ(ini.keys(QStringLiteral("B")).size(), kPerWriter);
}
