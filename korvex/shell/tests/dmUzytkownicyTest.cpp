/*
 * Checks the rights-string helpers of dmUzytkownicy and the permission catalogue of uConstSlw:
 * reading and setting bits, byte-wise logic, the text form of a rights string, and the shape of
 * the catalogue entries. None of these tests touch a database.
 */
#include <gtest/gtest.h>

#include "korvex/shell/dmUzytkownicy.h"
#include "korvex/shell/uConstSlw.h"

using namespace dmUzytkownicy;

namespace {

// Builds a byte array from int values, each cut down to one char, so that test bytes such as 0xFF
// can be written as numbers.
QByteArray bajty(std::initializer_list<int> lista) {
  QByteArray b;
  for (int x : lista) b.append(char(x));
  return b;
}

}  // namespace

TEST(BityUprawnien, ReadingAndSettingBitsMostSignificantFirst) {
  const QByteArray pusty = uConstSlw::PustePrawa();
  ASSERT_EQ(pusty.size(), 40);
  EXPECT_FALSE(CzytajBit(pusty, 1));
  // PustePrawa fills every byte with 0x80, so bit 0, which is the top bit of byte 0, is already
  // set.
  EXPECT_TRUE(CzytajBit(pusty, 0));  // the filler bit
  QByteArray c0 = pusty;
  c0[0] = char(0xC0);
  EXPECT_TRUE(CzytajBit(c0, 1));

  struct Przypadek {
    int bit;
    int bajt;
    int wynik;  // the byte after setting the bit on the empty rights string
  };
  // Bits count from the top bit of byte 0. Bit 54 is in byte 6 with mask 0x80>>6 = 0x02, so 0x80
  // becomes 0x82; bit 159 is in byte 19 with mask 0x01, giving 0x81. Clearing the bit again must
  // restore the empty string.
  for (const Przypadek& p : {Przypadek{54, 6, 0x82}, Przypadek{58, 7, 0xA0}, Przypadek{9, 1, 0xC0},
                             Przypadek{159, 19, 0x81}}) {
    QByteArray s = pusty;
    UstawBit(s, p.bit, true);
    QByteArray oczekiwany = pusty;
    oczekiwany[p.bajt] = char(p.wynik);
    EXPECT_EQ(s, oczekiwany) << "bit " << p.bit;
    EXPECT_TRUE(CzytajBit(s, p.bit));
    UstawBit(s, p.bit, false);
    EXPECT_EQ(s, pusty) << "bit " << p.bit;
  }
}

TEST(BityUprawnien, PositionsBeyondTheStringChangeNothing) {
  // A 2-byte string holds bits 0 to 15; reads outside that range, including negative ones, return
  // false, and writes outside it leave the bytes as they were.
  QByteArray s = bajty({0xFF, 0xFF});
  EXPECT_FALSE(CzytajBit(s, 16));
  EXPECT_FALSE(CzytajBit(s, -1));
  UstawBit(s, 16, true);
  UstawBit(s, 200, false);
  EXPECT_EQ(s, bajty({0xFF, 0xFF}));
}

TEST(BityUprawnien, ByteOperationsOverTheShorterString) {
  EXPECT_EQ(BityXor(uConstSlw::PustePrawa(), uConstSlw::PustePrawa()), uConstSlw::ZerowePrawa());
  EXPECT_EQ(BityXor(uConstSlw::PustePrawa(20), uConstSlw::PustePrawa(40)).size(), 20);
  // Results are as long as the shorter input: 0xF0 XOR 0x3C is 0xCC and 0x81 XOR 0x80 is 0x01,
  // while the third byte of a is dropped. BityNot keeps all three bytes.
  const QByteArray a = bajty({0xF0, 0x81, 0x00});
  const QByteArray b = bajty({0x3C, 0x80});
  EXPECT_EQ(BityXor(a, b), bajty({0xCC, 0x01}));
  EXPECT_EQ(BityOr(a, b), bajty({0xFC, 0x81}));
  EXPECT_EQ(BityAnd(a, b), bajty({0x30, 0x80}));
  EXPECT_EQ(BityNot(a), bajty({0x0F, 0x7E, 0xFF}));
}

TEST(BityUprawnien, TextFormKeepsEveryByte) {
  QByteArray wszystkie;
  for (int i = 0; i < 256; ++i) wszystkie.append(char(i));
  // One character per byte, and the round trip must restore all 256 values.
  const QString tekst = TekstPraw(wszystkie);
  EXPECT_EQ(tekst.size(), 256);
  EXPECT_EQ(BajtyPraw(tekst), wszystkie);
}

TEST(FunkcjeUprawnien, NamesCarryTheirLevelAndDescriptionsFollowTheirRule) {
  ASSERT_EQ(uConstSlw::FunkcjeUprawnien.size(), 111u);
  // a top entry, and entries on levels 1 to 3 below it
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(1).NAZWA), QStringLiteral("Planowanie"));
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(55).NAZWA), QStringLiteral("  Wnioski"));
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(85).NAZWA), QStringLiteral("    wnioski o zmianę zadań"));
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(86).NAZWA), QStringLiteral("      zatwierdzanie zadania"));
  // description as the name: capitalised and without blanks up to 54, with the name's blanks after
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(27).UWAGI_D), QStringLiteral("Zatwierdzanie zapotrzebowań"));
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(70).UWAGI_D),
            QStringLiteral("  Pobierz przewidywane wykonanie"));
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(86).UWAGI_D),
            QStringLiteral("      zatwierdzanie zmiany w zadaniach"));
  // every parent is an entry of the catalogue, and no bit lies in the second half of a string
  for (const auto& f : uConstSlw::FunkcjeUprawnien) {
    // 160 bits fill the first 20 bytes, which is half of a 40-byte empty rights string.
    EXPECT_LT(f.BIT_POZ, 160);
    if (f.PARENT == 0) continue;
    // A nonzero PARENT must equal the ID_MENU of some entry in the catalogue.
    EXPECT_TRUE(std::any_of(uConstSlw::FunkcjeUprawnien.begin(), uConstSlw::FunkcjeUprawnien.end(),
                            [&](const auto& r) { return r.ID_MENU == f.PARENT; }))
        << f.ID_MENU;
  }
}
