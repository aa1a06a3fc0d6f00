/*
 * Pins the MD5 and Triple DES helpers to fixed outputs and checks their failure paths. MD5 digests
 * are compared as upper-case hex, including for CP1250-encoded input. The Triple DES tests build
 * keys from hex, compare ciphers with fixed base64 texts, round-trip a range of texts under both
 * key sizes, and feed malformed or foreign cipher texts to decipher.
 */
#include <gtest/gtest.h>

#include "platform/sys/Cp1250.h"
#include "platform/sys/Md5.h"
#include "platform/sys/TripleDes.h"
#include "platform/sys/tests/QtPrinters.h"

using sys::TripleDesKey;
namespace TripleDes = sys::TripleDes;

TEST(Md5, KnownDigestsInUpperCaseHex) {
  const std::pair<QByteArray, const char*> cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      // Passwords are hashed over their CP1250 bytes, not UTF-8.
      {Cp1250::encode(QStringLiteral("zażółć")), "9CEA8C9328255B093805B4313D1C543D"},
      {Cp1250::encode(QStringLiteral("hasło")), "F39BFE1E6901E9CC87CA44E435F5671B"},
  };
  for (const auto& [bytes, digest] : cases) {
    SCOPED_TRACE(bytes.toStdString());
    EXPECT_EQ(sys::Md5::upperHex(bytes), QString::fromLatin1(digest));
  }
}

namespace {

// Both helpers dereference fromHex directly; their hex has 48 and 32 valid digits, so the optional
// is always filled.
TripleDesKey defaultKey() { return *TripleDesKey::fromHex(QString::fromLatin1(TripleDes::kDefaultKeyHex)); }
TripleDesKey twoPartKey() { return *TripleDesKey::fromHex(QStringLiteral("00112233445566778899aabbccddeeff")); }

}  // namespace

TEST(TripleDes, KeysComeFromHexText) {
  EXPECT_TRUE(TripleDesKey::fromHex(QString::fromLatin1(TripleDes::kDefaultKeyHex)).has_value());
  EXPECT_EQ(twoPartKey().bytes().size(), 16);
  EXPECT_EQ(TripleDesKey::fromHex(QStringLiteral("00112233445566778899AABBCCDDEEFF0011223344556677"))->bytes().size(), 24);
  // The rejected inputs are: empty, too short, 31 digits, 32 characters with a non-hex 'g', and
  // two halves joined by a space, which makes 33 characters and so already fails the length check.
  for (const char16_t* bad : {u"", u"0011", u"00112233445566778899aabbccddeef",
                              u"00112233445566778899aabbccddeefg", u"0011223344556677 8899aabbccddeeff"}) {
    SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
    EXPECT_FALSE(TripleDesKey::fromHex(QString::fromUtf16(bad)).has_value());
  }
}

TEST(TripleDes, KnownCipherTextsInBase64) {
  // Pinned so that enciphered values in existing configuration files stay readable.
  EXPECT_EQ(TripleDes::encipher(QStringLiteral("SYSDBA"), defaultKey()), QStringLiteral("8QWmGhZqiik="));
  EXPECT_EQ(TripleDes::encipher(QStringLiteral("plumvaxer"), defaultKey()),
            QStringLiteral("NXaXa35CkRF12CK3fSxdoQ=="));
  EXPECT_EQ(TripleDes::encipher(QStringLiteral("Zażółć"), defaultKey()), QStringLiteral("9UVedI/ih/U="));
  // The same text under the two-part key gives a different cipher, so the key size really does
  // select another cipher.
  EXPECT_EQ(TripleDes::encipher(QStringLiteral("SYSDBA"), twoPartKey()), QStringLiteral("4VEKCcPhiTE="));
}

TEST(TripleDes, RoundTripsEveryText) {
  const QString texts[] = {
      QString(), QStringLiteral("SYSDBA"), QStringLiteral("1234567"), QStringLiteral("12345678"),
      QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ"), QStringLiteral(" spaces and = signs ; "),
      QString(300, u'x'),
  };
  for (const auto& key : {defaultKey(), twoPartKey()}) {
    for (const QString& text : texts) {
      SCOPED_TRACE(text.toStdString());
      const auto cipher = TripleDes::encipher(text, key);
      ASSERT_TRUE(cipher.has_value());
      // Base64 comes in groups of four characters; even the empty text enciphers to one full
      // padding block, so the cipher is never empty.
      EXPECT_EQ(cipher->size() % 4, 0);
      EXPECT_NE(*cipher, text);
      EXPECT_EQ(TripleDes::decipher(*cipher, key), text);
    }
  }
}

TEST(TripleDes, TextsOutsideCp1250AreNotEnciphered) {
  EXPECT_EQ(TripleDes::encipher(QStringLiteral("hasło日本"), defaultKey()), std::nullopt);
}

TEST(TripleDes, BadInputDeciphersToNothing) {
  // Its nine CP1250 bytes pad to sixteen, which lets the cases below cut off or reorder whole
  // blocks.
  const QString good = *TripleDes::encipher(QStringLiteral("plumvaxer"), defaultKey());  // two blocks
  const std::pair<const char*, QString> cases[] = {
      {"empty", QString()},
      {"not base64", QStringLiteral("no base64 at all!")},
      {"base64 with a stray character", good.left(8) + u'*' + good.mid(8)},
      {"not whole blocks", QString::fromLatin1(QByteArray("1234567").toBase64())},
      {"last block cut off", QString::fromLatin1(QByteArray::fromBase64(good.toLatin1()).left(8).toBase64())},
      {"blocks swapped", QString::fromLatin1([&] {
         // Swapping the blocks keeps the base64 valid and the length whole, which leaves only the
         // padding check to reject it.
         const QByteArray raw = QByteArray::fromBase64(good.toLatin1());
         return (raw.mid(8) + raw.left(8)).toBase64();
       }())},
      {"non-Latin text", QStringLiteral("żółćżółćżółć")},
  };
  for (const auto& [name, input] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TripleDes::decipher(input, defaultKey()), std::nullopt);
  }
  // A key of the other size garbles the last block, and for this pinned pair the padding check
  // fails.
  EXPECT_EQ(TripleDes::decipher(good, twoPartKey()), std::nullopt);  // wrong key: broken padding
}
