#pragma once
#include <QString>

class QTextDocument;

namespace report {

// Rich text as the programs store it (RTF written by the rich-text editor) turned into HTML for
// display: paragraphs, alignment, bold, italic, underline, font sizes, tabs, Unicode and
// code-page characters (CP1250 unless the text says otherwise). Pictures, tables and other
// destinations are left out. Text that is not RTF is shown as plain text.
struct RichText {
  QString html;
  QString plain;
};

RichText rtfToHtml(const QString& rtf);
// An RTF file as read: characters above ASCII written raw are bytes of the code page the text
// names (\ansicpg1250 or none: CP1250). Malformed escapes give no character.
RichText rtfFileToHtml(const QByteArray& rtf);
bool isRtf(const QString& text);

// A formatted document as RTF for storing in a memo column: paragraphs with their alignment,
// bold, italic, underline, sizes, fonts and colours; letters of code page 1250 as \'xx, other
// characters as \uN. Reads back through rtfToHtml.
QString documentToRtf(const QTextDocument& doc);

}  // namespace report
