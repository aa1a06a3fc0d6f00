#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "platform/report/Rtf.h"
#include "platform/sys/Cp1250.h"
#include "platform/testing/TestDatabase.h"

namespace {

// A note as budget officers write it: a centred bold title, a justified paragraph with § and €
// in a larger italic, a right-aligned red line with letters outside code page 1250.
void napiszNotatke(QTextDocument& doc) {
  QTextCursor c(&doc);
  QTextBlockFormat b;
  b.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(b);
  QTextCharFormat f;
  f.setFontWeight(QFont::Bold);
  f.setFontPointSize(14);
  c.insertText(QStringLiteral("Uzasadnienie zmian"), f);

  b.setAlignment(Qt::AlignJustify);
  c.insertBlock(b);
  QTextCharFormat zwykly;
  zwykly.setFontPointSize(12);
  c.insertText(QStringLiteral("Zwiększenie o 1 234,56 zł – "), zwykly);
  QTextCharFormat kursywa = zwykly;
  kursywa.setFontItalic(true);
  kursywa.setFontUnderline(true);
  c.insertText(QStringLiteral("§ 4270 i 15 € {nawias} \\ ukośnik"), kursywa);
  c.insertText(QStringLiteral("\tpo tabulatorze"), zwykly);

  b.setAlignment(Qt::AlignRight);
  c.insertBlock(b);
  QTextCharFormat czerwony = zwykly;
  czerwony.setForeground(QColor(200, 0, 0));
  c.insertText(QStringLiteral("Ελλάδα ÄÖÜ ß żółć ŹŚĘ"), czerwony);
}

QTextCharFormat formatZnaku(QTextDocument& doc, int pozycja) {
  QTextCursor c(&doc);
  c.setPosition(pozycja + 1);
  return c.charFormat();
}

TEST(RtfWriter, PolishNoteSurvivesARoundTripWithItsFormatting) {
  QTextDocument doc;
  napiszNotatke(doc);
  const QString rtf = report::documentToRtf(doc);

  // only ASCII leaves the writer: the memo column keeps it whatever its character set
  for (const QChar ch : rtf) ASSERT_LT(ch.unicode(), 0x80) << rtf.toStdString();
  EXPECT_TRUE(rtf.startsWith(QLatin1String("{\\rtf1\\ansi\\ansicpg1250")));
  EXPECT_TRUE(rtf.contains(QLatin1String("\\'a7 4270")));     // §
  EXPECT_TRUE(rtf.contains(QLatin1String("15 \\'80")));       // € in code page 1250
  EXPECT_TRUE(rtf.contains(QLatin1String("\\'bf\\'f3\\'b3")));  // żół
  EXPECT_TRUE(rtf.contains(QLatin1String("\\u917?")));        // Ε has no CP1250 byte
  EXPECT_TRUE(rtf.contains(QLatin1String("\\{nawias\\} \\\\ uko")));

  const report::RichText back = report::rtfToHtml(rtf);
  EXPECT_EQ(back.plain, doc.toPlainText());

  QTextDocument znowu;
  znowu.setHtml(back.html);
  EXPECT_EQ(znowu.toPlainText(), doc.toPlainText());
  ASSERT_EQ(znowu.blockCount(), 3);
  EXPECT_TRUE(znowu.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(znowu.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignJustify);
  EXPECT_TRUE(znowu.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignRight);

  const QString tekst = znowu.toPlainText();
  const QTextCharFormat tytul = formatZnaku(znowu, 0);
  EXPECT_GE(tytul.fontWeight(), QFont::Bold);
  EXPECT_DOUBLE_EQ(tytul.fontPointSize(), 14);
  const QTextCharFormat paragraf = formatZnaku(znowu, int(tekst.indexOf(u'§')));
  EXPECT_TRUE(paragraf.fontItalic());
  EXPECT_TRUE(paragraf.fontUnderline());
  EXPECT_LT(paragraf.fontWeight(), QFont::Bold);
  EXPECT_DOUBLE_EQ(paragraf.fontPointSize(), 12);
  const QTextCharFormat zwykly = formatZnaku(znowu, int(tekst.indexOf(QLatin1String("Zwi"))));
  EXPECT_FALSE(zwykly.fontItalic());
  EXPECT_EQ(formatZnaku(znowu, int(tekst.indexOf(u'Ε'))).foreground().color(), QColor(200, 0, 0));

  // a second save of the reloaded note writes the same text: nothing drifts from save to save
  const QString drugi = report::documentToRtf(znowu);
  QTextDocument trzeci;
  trzeci.setHtml(report::rtfToHtml(drugi).html);
  EXPECT_EQ(report::documentToRtf(trzeci), drugi);
}

TEST(RtfWriter, EmptyAndPlainDocumentsGiveValidRtf) {
  QTextDocument pusty;
  const QString rtf = report::documentToRtf(pusty);
  EXPECT_TRUE(report::isRtf(rtf));
  EXPECT_EQ(report::rtfToHtml(rtf).plain, QString());

  QTextDocument linie;
  linie.setPlainText(QStringLiteral("pierwsza\n\ntrzecia"));
  EXPECT_EQ(report::rtfToHtml(report::documentToRtf(linie)).plain, QStringLiteral("pierwsza\n\ntrzecia"));
}

TEST(RtfReader, Cp1250FixtureReadsRight) {
  QFile f(kxtest::sourceDir() + QStringLiteral("/platform/report/tests/fixtures/uwagi_cp1250.rtf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const report::RichText r = report::rtfToHtml(QString::fromLatin1(f.readAll()));
  EXPECT_EQ(r.plain, QStringLiteral("Uwagi do projektu\n"
                                    "Zwiększenie wydatków na zadanie „Drogi gminne” o 12 500,00 zł – § 4270.\n"
                                    "ŚŹŁĄŻĆĘŃÓ śźłążćęńó €"));
  EXPECT_TRUE(r.html.contains(QLatin1String("text-align:center")));
  EXPECT_TRUE(r.html.contains(QLatin1String("text-align:justify")));
  EXPECT_TRUE(r.html.contains(QLatin1String("font-weight:bold;font-size:14pt;\">Uwagi do projektu")));
  // the last line names its own font and colour
  EXPECT_TRUE(r.html.contains(QStringLiteral("font-family:'Arial';color:#800000;font-size:10pt;\">ŚŹŁ")));
}

// Characters written raw in a file are bytes of the code page the text names; CP1250 when it
// names none.
TEST(RtfReader, RawBytesFollowTheCodePageOfTheFile) {
  const QString polskie = QStringLiteral("Zażółć gęślą jaźń ŚĆŹ");
  const struct {
    QByteArray naglowek;
    QString plain;
  } tabela[] = {
      {"{\\rtf1\\ansi\\ansicpg1250\\deff0 ", polskie},
      {"{\\rtf1\\ansi ", polskie},
      {"{\\rtf1\\ansi\\ansicpg1252 ", QString::fromLatin1(Cp1250::encode(polskie))},
  };
  for (const auto& p : tabela) {
    SCOPED_TRACE(p.naglowek.toStdString());
    const QByteArray plik = p.naglowek + "{\\b " + Cp1250::encode(polskie) + "}\\par}";
    EXPECT_EQ(report::rtfFileToHtml(plik).plain, p.plain);
  }
  // a font name written raw as well
  const report::RichText r = report::rtfFileToHtml("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Czcionka " +
                                                   Cp1250::encode(QStringLiteral("Łódź")) + ";}}\\f0 tekst\\par}");
  EXPECT_EQ(r.plain, QStringLiteral("tekst"));
  EXPECT_TRUE(r.html.contains(QStringLiteral("font-family:'Czcionka Łódź'"))) << r.html.toStdString();
  // not RTF: text in code page 1250
  EXPECT_EQ(report::rtfFileToHtml(Cp1250::encode(polskie)).plain, polskie);
}

// Malformed escapes and stray control bytes never put a character U+0000 (or another control)
// into the note; what stands around them is kept.
TEST(RtfReader, MalformedEscapesGiveNoCharacter) {
  const struct {
    QByteArray rtf;
    QString plain;
  } tabela[] = {
      {"{\\rtf1 a\\u b}", QStringLiteral("ab")},
      {"{\\rtf1 a\\u- b}", QStringLiteral("ab")},
      {"{\\rtf1 a\\u0?b}", QStringLiteral("ab")},
      {"{\\rtf1 a\\u99999999999?b}", QStringLiteral("a?b")},
      {"{\\rtf1 a\\u-40000?b}", QStringLiteral("a?b")},
      {"{\\rtf1 a\\u321?b}", QStringLiteral("aŁb")},
      {"{\\rtf1 a\\u-3?b}", QStringLiteral("a\uFFFDb")},
      {"{\\rtf1 a\\'}", QStringLiteral("a")},
      {"{\\rtf1 a\\'5}", QStringLiteral("a5")},
      {"{\\rtf1 a\\'01b}", QStringLiteral("ab")},
      {"{\\rtf1 a\\'zzb}", QStringLiteral("azzb")},
      {"{\\rtf1 a\\'-1b}", QStringLiteral("a-1b")},
      {"{\\rtf1 a\\'00b}", QStringLiteral("ab")},
      {"{\\rtf1 a\\'b9b}", QStringLiteral("aąb")},
      {QByteArray("{\\rtf1 a\0b\x01\x1f\tc}", 15), QStringLiteral("ab\tc")},
  };
  for (const auto& p : tabela) {
    SCOPED_TRACE(p.rtf.toStdString());
    const report::RichText r = report::rtfFileToHtml(p.rtf);
    EXPECT_EQ(r.plain, p.plain);
    EXPECT_FALSE(r.html.contains(QChar(0)));
    // the same text as the programs store it in a memo
    EXPECT_FALSE(report::rtfToHtml(QString::fromLatin1(p.rtf)).plain.contains(QChar(0)));
  }
}

// Every cut of a saved note and random files that start as RTF are read to their end without a
// control character in the result.
TEST(RtfReader, TruncatedAndRandomFilesReadWithoutControlCharacters) {
  QTextDocument doc;
  napiszNotatke(doc);
  const QByteArray pelny = report::documentToRtf(doc).toLatin1();
  const auto bezSterujacych = [](const QString& t) {
    for (const QChar c : t)
      if (c.unicode() < 0x20 && c != u'\n' && c != u'\t') return false;
    return true;
  };
  for (qsizetype n = 0; n <= pelny.size(); ++n) {
    const report::RichText r = report::rtfFileToHtml(pelny.left(n));
    ASSERT_TRUE(bezSterujacych(r.plain)) << n;
  }
  QRandomGenerator los(1250);
  for (int i = 0; i < 2000; ++i) {
    QByteArray b("{\\rtf1 ");
    const int dlugosc = int(los.bounded(200));
    // mostly the characters RTF is made of, so that escapes are hit often
    static const char kZnaki[] = "\\\\\\{}'u-0123456789abcdef? \r\n";
    for (int k = 0; k < dlugosc; ++k)
      b += los.bounded(3) == 0 ? char(los.bounded(256)) : kZnaki[los.bounded(quint32(sizeof kZnaki - 1))];
    const report::RichText r = report::rtfFileToHtml(b);
    ASSERT_TRUE(bezSterujacych(r.plain)) << b.toHex().toStdString();
  }
}

}  // namespace
