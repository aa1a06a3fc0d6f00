/*
 * Tests the rights-string bit routines of dmUzytkownicy. Bit n sits in byte n/8 under mask 0x80 >>
 * (n % 8), most significant bit first. Bit 0 of each byte (0x80) is a filler that stays set, so an
 * empty rights string is all 0x80 bytes. The plain routines never change a string's length and
 * ignore positions outside it. The register forms (UstawBitDopelniony, Dopelnij, JestBit) pad with
 * 0x80 bytes and read rights given as text or bytes.
 */
#include <gtest/gtest.h>

#include "common/dmUzytkownicy.h"

using namespace dmUzytkownicy;

namespace {

// Builds bytes from ints so that test values above 0x7F can be written as plain numbers.
QByteArray bajty(std::initializer_list<int> lista) {
  QByteArray b;
  for (int x : lista) b.append(char(x));
  return b;
}

// The empty rights string of 40 characters: only the filler bit of every byte set.
QByteArray pustePrawa(int dlugosc = 40) { return QByteArray(dlugosc, char(0x80)); }

}  // namespace

TEST(BityUprawnien, ReadingAndSettingBitsMostSignificantFirst) {
  const QByteArray pusty = pustePrawa();
  ASSERT_EQ(pusty.size(), 40);
  // Bit 1 is the mask 0x40 of byte 0, which is clear in 0x80; setting 0xC0 sets it.
  EXPECT_FALSE(CzytajBit(pusty, 1));
  EXPECT_TRUE(CzytajBit(pusty, 0));  // the filler bit
  QByteArray c0 = pusty;
  c0[0] = char(0xC0);
  EXPECT_TRUE(CzytajBit(c0, 1));

  struct Przypadek {
    int bit;
    int bajt;
    int wynik;  // the byte after setting the bit on the empty rights string
  };
  // Worked cases: bit 54 is byte 6, position 6, mask 0x02, so 0x80|0x02 = 0x82; bit 58 is byte 7,
  // mask 0x20, giving 0xA0; bit 9 is byte 1, mask 0x40, giving 0xC0; bit 159 is byte 19, mask
  // 0x01, giving 0x81.
  for (const Przypadek& p : {Przypadek{54, 6, 0x82}, Przypadek{58, 7, 0xA0}, Przypadek{9, 1, 0xC0},
                             Przypadek{159, 19, 0x81}}) {
    QByteArray s = pusty;
    UstawBit(s, p.bit, true);
    QByteArray oczekiwany = pusty;
    oczekiwany[p.bajt] = char(p.wynik);
    EXPECT_EQ(s, oczekiwany) << "bit " << p.bit;
    EXPECT_TRUE(CzytajBit(s, p.bit));
    // Clearing the bit must give back the empty string byte for byte, filler included.
    UstawBit(s, p.bit, false);
    EXPECT_EQ(s, pusty) << "bit " << p.bit;
  }
}

TEST(BityUprawnien, PositionsBeyondTheStringChangeNothing) {
  QByteArray s = bajty({0xFF, 0xFF});
  // Two bytes hold bits 0..15, so 16 is already outside; a negative position also reads false.
  EXPECT_FALSE(CzytajBit(s, 16));
  EXPECT_FALSE(CzytajBit(s, -1));
  UstawBit(s, 16, true);
  UstawBit(s, 200, false);
  EXPECT_EQ(s, bajty({0xFF, 0xFF}));
}

TEST(BityUprawnien, ByteOperationsOverTheShorterString) {
  EXPECT_EQ(BityXor(pustePrawa(), pustePrawa()), QByteArray(40, char(0)));
  // Results take the length of the shorter operand: 20 here.
  EXPECT_EQ(BityXor(pustePrawa(20), pustePrawa(40)).size(), 20);
  const QByteArray a = bajty({0xF0, 0x81, 0x00});
  const QByteArray b = bajty({0x3C, 0x80});
  // Byte by byte: 0xF0^0x3C = 0xCC and 0x81^0x80 = 0x01; the third byte of a has no partner and is
  // dropped.
  EXPECT_EQ(BityXor(a, b), bajty({0xCC, 0x01}));
  EXPECT_EQ(BityOr(a, b), bajty({0xFC, 0x81}));
  EXPECT_EQ(BityAnd(a, b), bajty({0x30, 0x80}));
  // BityNot keeps the full length: 0xF0, 0x81, 0x00 become 0x0F, 0x7E, 0xFF.
  EXPECT_EQ(BityNot(a), bajty({0x0F, 0x7E, 0xFF}));
}

TEST(BityUprawnien, TextFormKeepsEveryByte) {
  QByteArray wszystkie;
  for (int i = 0; i < 256; ++i) wszystkie.append(char(i));
  // Each byte becomes one character, and BajtyPraw turns the text back into the same 256 bytes.
  const QString tekst = TekstPraw(wszystkie);
  EXPECT_EQ(tekst.size(), 256);
  EXPECT_EQ(BajtyPraw(tekst), wszystkie);
}

// The register's forms of the bit routines.
TEST(BityUprawnien, RegisterPadsWithTheEmptyCharacterAndReadsTextValues) {
  struct Przypadek {
    QByteArray przed;
    int bit;
    bool wartosc;
    QByteArray po;
  };
  // Each case gives the string before, the bit and value set, and the padded string after.
  const Przypadek przypadki[] = {
      {QByteArray(), 20, true, bajty({0x80, 0x80, 0x88})},     // third character: 0x80 + 0x08
      {QByteArray(), 9, true, bajty({0x80, 0xC0})},            // position 9: 0x40 of the second
      {bajty({0xC0}), 20, false, bajty({0xC0, 0x80, 0x80})},   // clearing still pads
      {pustePrawa(40), 105, true, [] {
         QByteArray s = pustePrawa(40);
         // Bit 105 is byte 13, mask 0x40, so only that byte changes, to 0xC0.
         s[13] = char(0x80 | 0x40);
         return s;
       }()},
      {bajty({0xFF, 0xFF, 0xFF}), 1, false, bajty({0xBF, 0xFF, 0xFF})},  // long enough: only the bit
  };
  for (const Przypadek& p : przypadki) {
    QByteArray s = p.przed;
    UstawBitDopelniony(s, p.bit, p.wartosc);
    EXPECT_EQ(s, p.po) << "bit " << p.bit;
    // JestBit must give the same answer for the text form and the byte form.
    EXPECT_EQ(JestBit(QVariant(TekstPraw(s)), p.bit), p.wartosc) << "bit " << p.bit;
    EXPECT_EQ(JestBit(QVariant(s), p.bit), p.wartosc) << "bit " << p.bit;
  }
  // a 12-character string does not reach bit 105, a null value or a number grants nothing
  const QByteArray krotki = bajty({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_FALSE(JestBit(QVariant(TekstPraw(krotki)), 105));
  EXPECT_FALSE(JestBit(QVariant(QMetaType(QMetaType::QString)), 1));
  EXPECT_FALSE(JestBit(QVariant(), 1));
  EXPECT_FALSE(JestBit(QVariant(255), 1));
  // Dopelnij pads with 0x80 up to the length given and never shortens: 41 bytes stay 41.
  EXPECT_EQ(Dopelnij(bajty({0xC0}), 3), bajty({0xC0, 0x80, 0x80}));
  EXPECT_EQ(Dopelnij(pustePrawa(41), 40).size(), 41);
}
