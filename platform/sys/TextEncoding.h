#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace sys {

// How a settings or text file is stored on disk. Files written by the Windows programs are CP1250;
// files edited here may be UTF-8, with or without a byte-order mark.
enum class TextEncoding { Cp1250, Utf8, Utf8Bom };

// A UTF-8 mark wins; otherwise text with non-ASCII bytes that is valid UTF-8 is UTF-8;
// anything else (plain ASCII included) is CP1250.
TextEncoding detectEncoding(const QByteArray& bytes);

// The text of the bytes (without the byte-order mark).
QString decodeText(const QByteArray& bytes, TextEncoding encoding);

// The bytes of the text in the encoding (with the mark for Utf8Bom); none when a character has no
// CP1250 byte, so that nothing is silently replaced.
std::optional<QByteArray> encodeText(const QString& text, TextEncoding encoding);

}  // namespace sys
