#pragma once
#include <QByteArray>
#include <QString>

// Windows-1250 text, as the database and exchange files store it. The five undefined bytes
// map to U+0081, U+0083, U+0088, U+0090 and U+0098, so every byte string survives a round trip.
namespace Cp1250 {

QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

// Characters without a CP1250 byte become '?'.
QByteArray encode(const QString& text);
void encodeInto(const QString& text, char* out, qsizetype capacity, qsizetype* written);

// True when every character of the text has a CP1250 byte.
bool canEncode(const QString& text);

}  // namespace Cp1250
