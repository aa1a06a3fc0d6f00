#pragma once
#include <QChar>
#include <QString>

// Fixed-width text helpers (the system's unit _4passtr, a name C++ reserves) used when
// statements, report texts and export files are put together. Every argument is taken up to
// its first NUL; a blank is code 32 only.
namespace Passtr4 {

QString AllTrim(const QString& text);
QString LTrim(const QString& text);
QString RTrim(const QString& text);
QString Left(const QString& text, int count);
QString Right(const QString& text, int count);
// position 1 = first character, 0 counts as 1
QString SubStr(const QString& text, int position, int count);
QString PadL(const QString& text, int width, QChar fill);
QString PadR(const QString& text, int width, QChar fill);
QString Replicate(int count, QChar c);
// Replaces every occurrence left to right without rescanning; the result is cut to the
// argument's length (callers append blanks first when the text grows). Texts shorter than
// two characters come back unchanged.
QString StrTran(const QString& text, const QString& searched, const QString& replacement);

}  // namespace Passtr4
