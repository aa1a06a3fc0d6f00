#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

// Routines of the users unit on rights bit strings. A string is read as a sequence of bits:
// bit n lies in byte n div 8, and bit 0 of a byte is its most significant bit (mask 0x80).
// The database carries the strings as WIN1250 text; the QString forms map every character to
// its byte through the lossless CP1250 table, so nothing is trimmed or re-encoded on the way.
namespace dmUzytkownicy {

// Byte by byte over the shorter length of the two.
QByteArray BityXor(const QByteArray& a, const QByteArray& b);
QByteArray BityOr(const QByteArray& a, const QByteArray& b);
QByteArray BityAnd(const QByteArray& a, const QByteArray& b);
// Every bit of every byte complemented.
QByteArray BityNot(const QByteArray& a);
// False for a position beyond the end of the string.
bool CzytajBit(const QByteArray& s, int bit);
// Sets or clears one bit in place; a position beyond the end changes nothing.
void UstawBit(QByteArray& s, int bit, bool wartosc);

// The register's forms. A current rights string keeps the top bit of every byte set, so the
// byte 0x80 grants nothing and fills a string up.
constexpr char PustyZnakPraw = char(0x80);
// True when the value is a rights text (or bytes) long enough for the bit and the bit is set;
// a null or non-text value is false.
bool JestBit(const QVariant& wartosc, int bit);
// Pads the string with 0x80 up to the bit's byte when shorter, then sets or clears the bit.
void UstawBitDopelniony(QByteArray& s, int bit, bool wartosc);
// The string filled up with 0x80 to the length (never cut).
QByteArray Dopelnij(const QByteArray& s, int dlugosc);

// The bytes of a rights string read from the database, and back.
QByteArray BajtyPraw(const QString& tekst);
QString TekstPraw(const QByteArray& bajty);

// A string as it is written into a rights column of that width: cut to the width or filled up
// with bytes that grant nothing. A current row keeps the most significant bit of every byte set
// (that bit carries no right), so none of its bytes is zero or an apostrophe.
QByteArray PrawaDoZapisu(const QByteArray& prawa, int szerokosc, bool biezace);

}  // namespace dmUzytkownicy
