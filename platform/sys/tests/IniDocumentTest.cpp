/*
 * Tests IniDocument against the reading rules of the Windows profile reader, and against edits
 * that must leave every other line as it was. The shared text kText carries most reading cases:
 * CRLF ends, comments, spaces around keys and values, quotes, duplicate keys and a repeated
 * section. The editing cases build small texts and compare the whole output.
 */
#include <gtest/gtest.h>

#include "platform/sys/IniDocument.h"
#include "platform/sys/tests/QtPrinters.h"

using sys::IniDocument;

namespace {

const QString kText = QStringLiteral(
    "; written by hand\r\n"
    "[Config]\r\n"
    "MainPath = C:\\Talvena\\Korvex\\ \r\n"
    "DBHost=\r\n"
    "  DBBase =  daduvivor.uzu  \r\n"
    "Quoted = \"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"abc\r\n"
    "Morvane path=/opt/morvane\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "Inline=abc ; not a comment\r\n"
    "Eq=a=b\r\n"
    "Ścieżka=zażółć\r\n"
    ";Commented=1\r\n"
    "\r\n"
    "; settings of the window\r\n"
    "[settings]\r\n"
    "ROKB=2024\r\n"
    "[ Spaced ]\r\n"
    "k=v\r\n"
    "[CONFIG]\r\n"
    "Late=1\r\n"
    "Dup=third\r\n");

struct ReadCase {
  const char* section;
  const char* key;
  std::optional<const char*> expected;
};

}  // namespace

TEST(IniDocument, ReadsLikeTheWindowsProfileReader) {
  const IniDocument doc = IniDocument::parse(kText);
  // Names match ignoring case, Polish letters included, and after trimming. A value loses its
  // outer spaces and then one matching pair of quotes but keeps a lone quote. Only the first of
  // duplicate keys counts, ';' starts a comment only at the start of a line, and everything after
  // the first '=' belongs to the value.
  const ReadCase cases[] = {
      {"Config", "MainPath", "C:\\Talvena\\Korvex\\"},
      {"config", "dbhost", ""},  // present and empty is not missing
      {"CONFIG", "DBBASE", "daduvivor.uzu"},
      {"Config", "Quoted", "  spaced  "},
      {"Config", "Single", "x"},
      {"Config", "Half", "\"abc"},
      {"Config", "morvane PATH", "/opt/morvane"},
      {"Config", " Morvane path ", "/opt/morvane"},
      {"Config", "Dup", "first"},
      {"Config", "Inline", "abc ; not a comment"},
      {"Config", "Eq", "a=b"},
      {"Config", "ŚCIEŻKA", "zażółć"},
      {"Config", "Commented", std::nullopt},
      {"Config", ";Commented", std::nullopt},
      {"Settings", "rokb", "2024"},
      {"Spaced", "K", "v"},
      {"Config", "Late", "1"},  // a repeated section adds to the first
      {"Config", "Missing", std::nullopt},
      {"Nope", "ROKB", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("[%1] %2").arg(QString::fromUtf8(c.section), QString::fromUtf8(c.key)).toStdString());
    const auto v = doc.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
    ASSERT_EQ(v.has_value(), c.expected.has_value());
    if (v) {
      EXPECT_EQ(*v, QString::fromUtf8(*c.expected));
    }
  }
}

TEST(IniDocument, ListsSectionsAndKeysOnceInFileOrder) {
  const IniDocument doc = IniDocument::parse(kText);
  // Names keep their first spelling, and "[ Spaced ]" is listed trimmed; the repeated [CONFIG]
  // adds Late to Config without a new entry, and Dup appears once.
  EXPECT_EQ(doc.sections(), QStringList({"Config", "settings", "Spaced"}));
  EXPECT_EQ(doc.keys(QStringLiteral("config")),
            QStringList({"MainPath", "DBHost", "DBBase", "Quoted", "Single", "Half", "Morvane path", "Dup",
                         "Inline", "Eq", "Ścieżka", "Late"}));
  EXPECT_TRUE(doc.keys(QStringLiteral("nope")).isEmpty());
  EXPECT_TRUE(doc.hasSection(QStringLiteral("SETTINGS")));
  EXPECT_FALSE(doc.hasSection(QStringLiteral("Morvane")));
}

TEST(IniDocument, UnchangedTextRoundTripsExactly) {
  // The LF text comes back with LF, so line ends are kept as found.
  EXPECT_EQ(IniDocument::parse(kText).toText(), kText);
  const QString lf = QStringLiteral("[a]\nx=1\n\n;c\n");
  EXPECT_EQ(IniDocument::parse(lf).toText(), lf);
}

struct EditCase {
  const char* name;
  std::function<void(IniDocument&)> edit;
  const char* before;
  const char* after;
};

TEST(IniDocument, ChangesTouchOnlyTheirOwnLines) {
  // After an edit, a changed line becomes key=value with the stored key spelling. A new key goes
  // after the section's last entry, and a new section goes at the end after a blank line. An empty
  // document gets CRLF ends. Setting a duplicate key changes only the first, while removing a key
  // or a section removes every match, across repeated sections too.
  const EditCase cases[] = {
      {"existing value, key keeps its spelling",
       [](IniDocument& d) { EXPECT_TRUE(d.setValue("config", "dbbase", "x.fdb")); },
       ";top\n[Config]\n  DBBase = a \nDBPort=0\n", ";top\n[Config]\nDBBase=x.fdb\nDBPort=0\n"},
      {"new key after the section's last entry, before the next section's comment",
       [](IniDocument& d) { EXPECT_TRUE(d.setValue("Config", "Morvane path temp", "/tmp/")); },
       "[Config]\na=1\n;c\nb=2\n\n; next\n[Next]\nz=9\n",
       "[Config]\na=1\n;c\nb=2\nMorvane path temp=/tmp/\n\n; next\n[Next]\nz=9\n"},
      {"new key in an empty section", [](IniDocument& d) { EXPECT_TRUE(d.setValue("Empty", "k", "v")); },
       "[Empty]\n[Next]\n", "[Empty]\nk=v\n[Next]\n"},
      {"new section at the end after a blank line",
       [](IniDocument& d) { EXPECT_TRUE(d.setValue("VerInfo", "VerNo", "1.2.8")); }, "[Config]\na=1\n",
       "[Config]\na=1\n\n[VerInfo]\nVerNo=1.2.8\n"},
      {"new section into an empty document",
       [](IniDocument& d) { EXPECT_TRUE(d.setValue(" TALVENA ", " Korvex ", "/opt/k.ini")); }, "",
       "[TALVENA]\r\nKorvex=/opt/k.ini\r\n"},
      {"a value of the first of duplicate keys",
       [](IniDocument& d) { EXPECT_TRUE(d.setValue("s", "k", "new")); }, "[s]\nk=1\nk=2\n[S]\nk=3\n",
       "[s]\nk=new\nk=2\n[S]\nk=3\n"},
      {"key removed everywhere", [](IniDocument& d) { d.removeKey("S", "K"); }, "[s]\nk=1\nx=0\nk=2\n[S]\nk=3\n",
       "[s]\nx=0\n[S]\n"},
      {"missing key or section: nothing", [](IniDocument& d) {
         // Removing what does not exist is no error and changes nothing.
         d.removeKey("s", "nope");
         d.removeKey("nope", "k");
         d.removeSection("nope");
       },
       "[s]\nk=1\n", "[s]\nk=1\n"},
      {"section removed, the comment of the next one stays", [](IniDocument& d) { d.removeSection("config"); },
       ";top\n\n[Config]\na=1\n;inner\nb=2\n\n; next\n[Next]\nz=9\n", ";top\n\n; next\n[Next]\nz=9\n"},
      {"last section removed", [](IniDocument& d) { d.removeSection("B"); }, "[A]\na=1\n\n[B]\nb=1\n",
       "[A]\na=1\n"},
      {"first section removed", [](IniDocument& d) { d.removeSection("A"); }, "[A]\na=1\n\n[B]\nb=1\n",
       "[B]\nb=1\n"},
      {"repeated section removed whole", [](IniDocument& d) { d.removeSection("a"); },
       "[A]\na=1\n[B]\nb=1\n[a]\nc=1\n", "[B]\nb=1\n"},
      {"no final line end: one is added", [](IniDocument& d) { EXPECT_TRUE(d.setValue("s", "k", "2")); },
       "[s]\nk=1", "[s]\nk=2\n"},
  };
  // A removed section also takes the blank line after its entries, while a comment before the next
  // section stays; setting a value adds a missing final line end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IniDocument doc = IniDocument::parse(QString::fromUtf8(c.before));
    c.edit(doc);
    EXPECT_EQ(doc.toText(), QString::fromUtf8(c.after));
  }
}

TEST(IniDocument, RefusesNamesAndValuesThatWouldBreakTheFile) {
  struct Bad {
    const char* section;
    const char* key;
    const char* value;
  };
  // Refused: an empty or blank section, a line break in any part, and a key that is empty, starts
  // with ';' or '[', or contains '='; a refused call must leave the text unchanged.
  const Bad cases[] = {
      {"", "k", "v"},        {"  ", "k", "v"},      {"a\nb", "k", "v"},  {"s", "", "v"},
      {"s", "a=b", "v"},     {"s", ";k", "v"},      {"s", "[k", "v"},    {"s", "k\r", "v"},
      {"s", "k", "a\r\nb"},  {"s", "k", "a\nX=1"},
  };
  const QString text = QStringLiteral("[s]\r\nk=1\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("[%1] %2=%3").arg(c.section, c.key, c.value).toStdString());
    IniDocument doc = IniDocument::parse(text);
    EXPECT_FALSE(doc.setValue(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)));
    EXPECT_EQ(doc.toText(), text);
  }
  IniDocument doc = IniDocument::parse(text);
  // A NUL character in a value is refused as well.
  EXPECT_FALSE(doc.setValue("s", "k", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")));
}

// Written values must read back as the Windows reader sees them: outer spaces are lost and a
// quoted value comes back unquoted, while ']' is allowed in keys and section names.
TEST(IniDocument, WrittenValuesReadBackTheWayWindowsDoes) {
  IniDocument doc;
  ASSERT_TRUE(doc.setValue("s", "spaces", "  v  "));
  ASSERT_TRUE(doc.setValue("s", "quoted", "'q'"));
  ASSERT_TRUE(doc.setValue("s", "section]in", "x"));
  ASSERT_TRUE(doc.setValue("a]b", "k", "y"));
  EXPECT_EQ(doc.value("s", "spaces"), QStringLiteral("v"));
  EXPECT_EQ(doc.value("s", "quoted"), QStringLiteral("q"));
  EXPECT_EQ(doc.value("s", "section]in"), QStringLiteral("x"));
  EXPECT_EQ(doc.value("A]B", "k"), QStringLiteral("y"));
}
