/*
 * Guesses and converts the on-disk encoding of text files. Detection checks for the UTF-8 mark
 * first, then for non-ASCII bytes that decode as UTF-8. Decoding and encoding switch on the
 * result, and CP1250 is handled by the Cp1250 helpers after the switch.
 */
#include "platform/sys/TextEncoding.h"

#include <QStringDecoder>

#include "platform/sys/Cp1250.h"

namespace sys {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

bool isAscii(const QByteArray& bytes) {
  return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<uchar>(c) < 0x80; });
}

bool isValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);  // decoding happens on conversion to QString
  Q_UNUSED(text);
  return !decoder.hasError();
}

}  // namespace

TextEncoding detectEncoding(const QByteArray& bytes) {
  if (bytes.startsWith(kUtf8Bom)) return TextEncoding::Utf8Bom;
  // Pure ASCII reads the same in both encodings, so it stays CP1250, and so does an empty array.
  if (!isAscii(bytes) && isValidUtf8(bytes)) return TextEncoding::Utf8;
  return TextEncoding::Cp1250;
}

QString decodeText(const QByteArray& bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      // Bytes without the mark still decode, so the caller's stored encoding need not match the
      // bytes exactly.
      return QString::fromUtf8(bytes.startsWith(kUtf8Bom) ? bytes.mid(kUtf8Bom.size()) : bytes);
    case TextEncoding::Utf8:
      return QString::fromUtf8(bytes);
    case TextEncoding::Cp1250:
      break;
  }
  return Cp1250::decode(bytes);
}

std::optional<QByteArray> encodeText(const QString& text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      return kUtf8Bom + text.toUtf8();
    case TextEncoding::Utf8:
      return text.toUtf8();
    case TextEncoding::Cp1250:
      break;
  }
  if (!Cp1250::canEncode(text)) return std::nullopt;
  return Cp1250::encode(text);
}

}  // namespace sys
