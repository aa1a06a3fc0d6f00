#pragma once
#include <QString>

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
bool isRtf(const QString& text);

}  // namespace report
