/*
 * Checks the CP1250 conversions: every byte value maps to one character and back, Polish letters
 * keep one byte each, and characters outside the code page are reported by canEncode and written
 * as '?' by encode.
 */
#include <gtest/gtest.h>

#include "platform/sys/Cp1250.h"

TEST(Cp1250, EveryByteSurvivesARoundTrip) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  const QString text = Cp1250::decode(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(Cp1250::encode(text), all);
  EXPECT_TRUE(Cp1250::canEncode(text));
}

TEST(Cp1250, PolishLettersAndUnmappedCharacters) {
  const QString polish = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ €");
  const QByteArray bytes = Cp1250::encode(polish);
  EXPECT_EQ(bytes.size(), polish.size());
  EXPECT_EQ(uchar(bytes[2]), 0xBF);  // ż
  EXPECT_EQ(Cp1250::decode(bytes), polish);
  EXPECT_EQ(Cp1250::decode(QByteArray("\x81\x98", 2)), QString(QChar(0x81)) + QChar(0x98));
  EXPECT_FALSE(Cp1250::canEncode(QStringLiteral("日本")));
  EXPECT_EQ(Cp1250::encode(QStringLiteral("a日b")), QByteArray("a?b"));
}
