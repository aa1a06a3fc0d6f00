/*
 * Converts between QString and a one-byte code page. Bytes below 128 map to the same code unit and
 * bytes 128–255 map through kHigh. Encoding looks up a 65536-entry reverse table built on first
 * use. A code unit without a byte becomes '?' in encode and encodeInto and makes canEncode false.
 */
#include "platform/sys/Cp1250.h"

#include <array>

namespace {

constexpr std::array<char16_t, 128> kHigh = {
    8364, 129,  8218, 131,  8222, 8230, 8224, 8225, 136,  8240, 352,  8249, 346,  356,  381,  377,
    144,  8216, 8217, 8220, 8221, 8226, 8211, 8212, 152,  8482, 353,  8250, 347,  357,  382,  378,
    160,  711,  728,  321,  164,  260,  166,  167,  168,  169,  350,  171,  172,  173,  174,  379,
    176,  177,  731,  322,  180,  181,  182,  183,  184,  261,  351,  187,  317,  733,  318,  380,
    340,  193,  194,  258,  196,  313,  262,  199,  268,  201,  280,  203,  282,  205,  206,  270,
    272,  323,  327,  211,  212,  336,  214,  215,  344,  366,  218,  368,  220,  221,  354,  223,
    341,  225,  226,  259,  228,  314,  263,  231,  269,  233,  281,  235,  283,  237,  238,  271,
    273,  324,  328,  243,  244,  337,  246,  247,  345,  367,  250,  369,  252,  253,  355,  729};

// Reverse map, built once: Unicode code unit -> byte, 0 where there is none (NUL maps to itself).
struct Reverse {
  // Zero-initialised, so every code unit without a byte reads 0.
  std::array<unsigned char, 65536> map{};
  Reverse() {
    for (int b = 0; b < 128; ++b) map[b] = static_cast<unsigned char>(b);
    for (int b = 0; b < 128; ++b) map[kHigh[b]] = static_cast<unsigned char>(b + 128);
  }
};

const Reverse& reverse() {
  // A function-local static, built on the first call, with initialisation that C++ makes
  // thread-safe.
  static const Reverse r;
  return r;
}

inline bool toByte(char16_t u, unsigned char* out) {
  const unsigned char b = reverse().map[u];
  // 0 also means "no byte", so only U+0000 is accepted when the table gives 0.
  if (b == 0 && u != 0) return false;
  *out = b;
  return true;
}

}  // namespace

namespace Cp1250 {

QString decode(const char* data, qsizetype size) {
  // One code unit per byte, so the string's length equals size.
  QString s(size, Qt::Uninitialized);
  QChar* out = s.data();
  for (qsizetype i = 0; i < size; ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    out[i] = QChar(b < 128 ? char16_t(b) : kHigh[b - 128]);
  }
  return s;
}

void encodeInto(const QString& text, char* out, qsizetype capacity, qsizetype* written) {
  // At most capacity bytes, one per UTF-16 code unit: a longer text is cut, and a surrogate pair
  // becomes two '?'.
  const qsizetype n = std::min(capacity, text.size());
  const QChar* in = text.constData();
  for (qsizetype i = 0; i < n; ++i) {
    unsigned char b;
    out[i] = toByte(in[i].unicode(), &b) ? static_cast<char>(b) : '?';
  }
  // Reports how many bytes were written, which is fewer than text.size() when the text was cut.
  if (written) *written = n;
}

QByteArray encode(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  encodeInto(text, bytes.data(), bytes.size(), nullptr);
  return bytes;
}

bool canEncode(const QString& text) {
  unsigned char b;
  for (QChar c : text)
    if (!toByte(c.unicode(), &b)) return false;
  return true;
}

}  // namespace Cp1250
