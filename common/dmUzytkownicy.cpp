/*
 * Byte-string helpers: bitwise combination of two strings, reading and setting single bits,
 * padding, and conversion between text and bytes through code page 1250. Bits count from the most
 * significant bit of the first byte, so bit 0 is 0x80 of byte 0 and bit 9 is 0x40 of byte 1.
 */
#include "common/dmUzytkownicy.h"

#include "platform/sys/Cp1250.h"

namespace dmUzytkownicy {

namespace {

template <typename Op>
QByteArray poBajtach(const QByteArray& a, const QByteArray& b, Op op) {
  // The result is cut to the shorter input, so "ab" with "xyz" yields two bytes.
  const qsizetype n = std::min(a.size(), b.size());
  QByteArray out(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) out[i] = char(op(uchar(a[i]), uchar(b[i])));
  return out;
}

}  // namespace

QByteArray BityXor(const QByteArray& a, const QByteArray& b) {
  return poBajtach(a, b, [](uchar x, uchar y) { return x ^ y; });
}

QByteArray BityOr(const QByteArray& a, const QByteArray& b) {
  return poBajtach(a, b, [](uchar x, uchar y) { return x | y; });
}

QByteArray BityAnd(const QByteArray& a, const QByteArray& b) {
  return poBajtach(a, b, [](uchar x, uchar y) { return x & y; });
}

QByteArray BityNot(const QByteArray& a) {
  QByteArray out(a.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < a.size(); ++i) out[i] = char(~uchar(a[i]));
  return out;
}

bool CzytajBit(const QByteArray& s, int bit) {
  // A negative bit, or one past the end, reads as clear instead of failing.
  if (bit < 0 || bit / 8 >= s.size()) return false;
  return (uchar(s[bit / 8]) & (0x80 >> (bit % 8))) != 0;
}

void UstawBit(QByteArray& s, int bit, bool wartosc) {
  // A bit out of range is ignored without notice; UstawBitDopelniony grows the string first
  // instead.
  if (bit < 0 || bit / 8 >= s.size()) return;
  const uchar maska = uchar(0x80 >> (bit % 8));
  uchar b = uchar(s[bit / 8]);
  b = wartosc ? uchar(b | maska) : uchar(b & ~maska);
  s[bit / 8] = char(b);
}

bool JestBit(const QVariant& wartosc, int bit) {
  if (wartosc.isNull() || !wartosc.isValid()) return false;
  if (wartosc.typeId() == QMetaType::QByteArray) return CzytajBit(wartosc.toByteArray(), bit);
  if (wartosc.typeId() != QMetaType::QString) return false;
  return CzytajBit(BajtyPraw(wartosc.toString()), bit);
}

void UstawBitDopelniony(QByteArray& s, int bit, bool wartosc) {
  if (bit < 0) return;
  // Padding to bit/8+1 bytes makes sure the byte exists: bit 17 needs 3 bytes.
  s = Dopelnij(s, bit / 8 + 1);
  UstawBit(s, bit, wartosc);
}

QByteArray Dopelnij(const QByteArray& s, int dlugosc) {
  if (s.size() >= dlugosc) return s;
  // A string already long enough is returned as is, never cut.
  return s + QByteArray(dlugosc - s.size(), PustyZnakPraw);
}

QByteArray BajtyPraw(const QString& tekst) { return Cp1250::encode(tekst); }

QString TekstPraw(const QByteArray& bajty) { return Cp1250::decode(bajty); }

QByteArray PrawaDoZapisu(const QByteArray& prawa, int szerokosc, bool biezace) {
  QByteArray s = prawa.left(szerokosc);
  // Cuts or pads to the width. With biezace, the padding bytes are 0x80 and every byte gets its
  // top bit set, so bits 0, 8, 16 and so on read as set.
  if (s.size() < szerokosc) s.append(QByteArray(szerokosc - s.size(), biezace ? char(0x80) : char(0x00)));
  if (biezace)
    for (char& b : s) b = char(uchar(b) | 0x80);
  return s;
}

}  // namespace dmUzytkownicy
