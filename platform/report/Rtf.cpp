/*
 * Converts RTF text to HTML plus plain text, and writes a QTextDocument back out as RTF. The
 * Converter reads the RTF in one pass: braces push and pop a copy of State, and control words
 * change either that state or the converter's own font table, colour table, alignment and code
 * page. put() appends visible text to both outputs and opens a new paragraph or span when needed.
 * rtfToHtml and rtfFileToHtml pass text that is not RTF through as escaped text, and documentToRtf
 * builds its font and colour tables while it writes the body.
 */
#include "platform/report/Rtf.h"

#include <QHash>
#include <QStringList>
#include <vector>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include "platform/sys/Cp1250.h"

namespace report {
namespace {

// Formatting and destination of the current group; a copy is pushed at each '{' and restored at
// '}', so changes made inside a group end with it.
struct State {
  bool bold = false, italic = false, underline = false;
  int halfPoints = 0;  // 0: the default size
  // Set inside ignorable destinations; their text is dropped, but braces and control words are
  // still parsed.
  bool skip = false;
  int ucSkip = 1;
  enum class Dest { Text, Fonts, Colours } dest = Dest::Text;
  int font = -1;   // -1: the default font
  int colour = 0;  // 0: the automatic colour
};

class Converter {
 public:
  // bytes: the text holds a file's bytes as Latin-1, so a character above 0x7F written raw is a
  // byte of the text's code page
  Converter(const QString& src, bool bytes) : s_(src), bytes_(bytes) {}

  RichText run() {
    std::vector<State> stack;
    State st;
    int pendingSkip = 0;
    for (qsizetype i = 0; i < s_.size();) {
      const QChar c = s_[i];
      if (c == u'{') {
        stack.push_back(st);
        ++i;
        continue;
      }
      if (c == u'}') {
        // A '}' with nothing left to close is ignored.
        if (!stack.empty()) {
          st = stack.back();
          stack.pop_back();
        }
        ++i;
        continue;
      }
      // Line breaks in the source are not text in RTF; paragraphs come only from \par or from an
      // escaped line break.
      if (c == u'\r' || c == u'\n') {
        ++i;
        continue;
      }
      if (c != u'\\') {
        if (pendingSkip > 0) {
          --pendingSkip;
        } else if (st.skip) {
        } else if (st.dest == State::Dest::Fonts) {
          tableText(raw(c).at(0));
        } else if (st.dest == State::Dest::Colours) {
          if (c == u';') endColour();
        } else if (c.unicode() >= 0x20 || c == u'\t') {
          put(raw(c), st);
        }
        ++i;
        continue;
      }
      // control word or symbol
      ++i;
      if (i >= s_.size()) break;
      const QChar n = s_[i];
      // A control symbol: the backslash followed by one non-letter character.
      if (!n.isLetter()) {
        ++i;
        if (n == u'\'') {
          // two hexadecimal digits; anything else is no character
          const auto hex = [](QChar h) { return (h >= u'0' && h <= u'9') || (h.toLower() >= u'a' && h.toLower() <= u'f'); };
          // \'b9 gives byte 0xb9, decoded through the current code page; \'x consumes only the
          // quote and puts nothing.
          bool ok = i + 1 < s_.size() && hex(s_[i]) && hex(s_[i + 1]);
          const int byte = ok ? s_.mid(i, 2).toInt(nullptr, 16) : 0;
          i += ok ? 2 : 0;
          if (pendingSkip > 0) {
            --pendingSkip;
          } else if (ok && byte >= 0x20 && !st.skip && st.dest == State::Dest::Text) {
            put(fromCodePage(uchar(byte)), st);
          }
        } else if (n == u'*') {
          // The flag is part of the group's State, so it lasts until the group's closing brace.
          st.skip = true;  // ignorable destination
        } else if (n == u'~') {
          if (!st.skip) put(QString(QChar(0xA0)), st);
        } else if (n == u'_') {
          if (!st.skip) put(QStringLiteral("-"), st);
        } else if (n == u'\\' || n == u'{' || n == u'}') {
          if (!st.skip) put(QString(n), st);
        } else if (n == u'\n' || n == u'\r') {
          if (!st.skip) paragraph();
        }
        continue;
      }
      // A control word is a run of letters, then an optional signed number, then one optional
      // space that belongs to the word: in \fs24 Text the word is fs, the parameter is 24, and
      // Text starts right after the space.
      qsizetype e = i;
      while (e < s_.size() && s_[e].isLetter()) ++e;
      const QString word = s_.mid(i, e - i);
      qsizetype p = e;
      if (p < s_.size() && (s_[p] == u'-' || s_[p].isDigit())) {
        ++p;
        while (p < s_.size() && s_[p].isDigit()) ++p;
      }
      bool hasParam = p > e;
      // a lone '-' or a number out of range is no parameter
      const int param = hasParam ? s_.mid(e, p - e).toInt(&hasParam) : 0;
      if (p < s_.size() && s_[p] == u' ') ++p;
      i = p;
      control(word, hasParam, param, st, pendingSkip);
    }
    // Text after the last \par is still closed as a paragraph; trailing newlines are then chopped
    // from the plain text, so a final \par leaves none.
    closeParagraph();
    RichText r;
    r.html = html_;
    r.plain = plain_;
    while (r.plain.endsWith(u'\n')) r.plain.chop(1);
    return r;
  }

 private:
  // A character written raw in the text.
  QString raw(QChar c) const {
    // Only with file bytes are characters 0x80 to 0xFF treated as code-page bytes; from rtfToHtml
    // the string already holds Unicode characters.
    if (bytes_ && c.unicode() >= 0x80 && c.unicode() <= 0xFF) return fromCodePage(uchar(c.unicode()));
    return QString(c);
  }
  QString fromCodePage(uchar byte) const {
    const char b = char(byte);
    // Code page 1250 is the default; \ansicpg with any other number maps each byte to the code
    // point of the same value, which is Latin-1.
    return cp1250_ ? Cp1250::decode(&b, 1) : QString(QChar(byte));
  }

  void control(const QString& w, bool hasParam, int param, State& st, int& pendingSkip) {
    // Inside the font table, \fN only sets which number the next name is stored under; it does not
    // change the font of the text.
    if (st.dest == State::Dest::Fonts && w == QLatin1String("f")) {
      tableFont_ = param;
      return;
    }
    // Colour components accumulate until the ';' that ends the entry, which run() handles; any
    // other word inside the table is ignored.
    if (st.dest == State::Dest::Colours) {
      if (w == QLatin1String("red")) red_ = param;
      if (w == QLatin1String("green")) green_ = param;
      if (w == QLatin1String("blue")) blue_ = param;
      if (w == QLatin1String("red") || w == QLatin1String("green") || w == QLatin1String("blue")) colourSet_ = true;
      return;
    }
    if (w == QLatin1String("fonttbl")) {
      st.dest = State::Dest::Fonts;
      return;
    }
    if (w == QLatin1String("colortbl")) {
      st.dest = State::Dest::Colours;
      return;
    }
    // Destinations whose content is never shown, so the text of their whole group is dropped.
    static const char* skipDest[] = {"stylesheet", "info",   "pict",   "object",
                                     "header",  "footer",   "headerl",    "headerr", "footerl", "footerr",
                                     "listtable", "listoverridetable", "rsidtbl", "generator", "themedata",
                                     "latentstyles", "datastore", "xmlnstbl", "filetbl"};
    for (const char* d : skipDest) {
      if (w == QLatin1String(d)) {
        st.skip = true;
        return;
      }
    }
    if (w == QLatin1String("ansicpg")) {
      cp1250_ = param == 1250;
    } else if (w == QLatin1String("b")) {
      // A toggle word switches on when it has no parameter or a non-zero one; \b0 switches it off.
      st.bold = !hasParam || param != 0;
    } else if (w == QLatin1String("i")) {
      st.italic = !hasParam || param != 0;
    } else if (w == QLatin1String("ul")) {
      st.underline = !hasParam || param != 0;
    } else if (w == QLatin1String("ulnone")) {
      st.underline = false;
    } else if (w == QLatin1String("fs")) {
      st.halfPoints = param;
    } else if (w == QLatin1String("plain")) {
      st.bold = st.italic = st.underline = false;
      st.halfPoints = 0;
      st.font = -1;
      st.colour = 0;
    } else if (w == QLatin1String("f")) {
      st.font = param;
    } else if (w == QLatin1String("cf")) {
      st.colour = param;
    } else if (w == QLatin1String("par")) {
      if (!st.skip) paragraph();
    } else if (w == QLatin1String("line")) {
      if (!st.skip) {
        closeSpan();
        html_ += QLatin1String("<br/>");
        plain_ += u'\n';
      }
    } else if (w == QLatin1String("tab")) {
      if (!st.skip) put(QStringLiteral("\t"), st);
    } else if (w == QLatin1String("pard")) {
      // Alignment is read only when a paragraph opens, so a change after text has started applies
      // from the next paragraph; \pard resets it to left.
      align_ = QStringLiteral("left");
    } else if (w == QLatin1String("qc")) {
      align_ = QStringLiteral("center");
    } else if (w == QLatin1String("qr")) {
      align_ = QStringLiteral("right");
    } else if (w == QLatin1String("qj")) {
      align_ = QStringLiteral("justify");
    } else if (w == QLatin1String("ql")) {
      align_ = QStringLiteral("left");
    } else if (w == QLatin1String("uc")) {
      st.ucSkip = param;
    } else if (w == QLatin1String("u")) {
      // a signed 16-bit number; without one, or out of range, there is no character
      if (!hasParam || param < -32768 || param > 65535) return;
      const ushort kod = ushort(param < 0 ? param + 65536 : param);
      if (!st.skip && kod >= 0x20) put(QString(QChar(kod)), st);
      pendingSkip = st.ucSkip;
    } else if (w == QLatin1String("emdash")) {
      if (!st.skip) put(QString(QChar(0x2014)), st);
    } else if (w == QLatin1String("endash")) {
      if (!st.skip) put(QString(QChar(0x2013)), st);
    } else if (w == QLatin1String("bullet")) {
      if (!st.skip) put(QString(QChar(0x2022)), st);
    }
  }

  void put(const QString& text, const State& st) {
    // Paragraphs open lazily at the first visible character, taking the alignment in effect at
    // that moment.
    if (!inParagraph_) {
      html_ += QStringLiteral("<p align=\"%1\" style=\"margin:0; white-space:pre-wrap; text-align:%1\">").arg(align_);
      inParagraph_ = true;
    }
    const QString style = spanStyle(st);
    // A new span is opened only when the style string differs from the open one, so a run of
    // equally formatted text shares one span.
    if (style != spanStyle_ || !inSpan_) {
      closeSpan();
      html_ += QStringLiteral("<span style=\"%1\">").arg(style);
      spanStyle_ = style;
      inSpan_ = true;
    }
    html_ += text.toHtmlEscaped();
    plain_ += text;
  }

  // A font entry's name runs up to its semicolon.
  void tableText(QChar c) {
    // For {\f1\fnil Arial;} the space after \fnil is taken as its delimiter, so font 1 is stored
    // as Arial.
    if (c == u';') {
      fonts_.insert(tableFont_, fontName_.trimmed());
      fontName_.clear();
    } else {
      fontName_ += c;
    }
  }
  void endColour() {
    // Each component is masked to one byte so it prints as two hex digits, and
    // \red255\green0\blue0; gives #ff0000. An entry with no component, such as the leading ';' of
    // a table, stays empty and stands for the automatic colour.
    colours_.append(colourSet_ ? QStringLiteral("#%1%2%3")
                                     .arg(red_ & 0xff, 2, 16, QLatin1Char('0'))
                                     .arg(green_ & 0xff, 2, 16, QLatin1Char('0'))
                                     .arg(blue_ & 0xff, 2, 16, QLatin1Char('0'))
                               : QString());
    red_ = green_ = blue_ = 0;
    colourSet_ = false;
  }

  // Builds the CSS of a run from State and the two tables; an unknown font number or colour index
  // adds nothing. Single quotes are removed from the font name so it cannot end the quoted CSS
  // string, and \fs24 becomes font-size:12pt.
  QString spanStyle(const State& st) const {
    QString s;
    // only a font the text chooses itself; the document's default stays the viewer's
    if (st.font >= 0 && fonts_.contains(st.font) && !fonts_.value(st.font).isEmpty())
      s += QStringLiteral("font-family:'%1';").arg(fonts_.value(st.font).toHtmlEscaped().remove(QLatin1Char('\'')));
    if (st.colour > 0 && st.colour < colours_.size() && !colours_.at(st.colour).isEmpty())
      s += QStringLiteral("color:%1;").arg(colours_.at(st.colour));
    if (st.bold) s += QLatin1String("font-weight:bold;");
    if (st.italic) s += QLatin1String("font-style:italic;");
    if (st.underline) s += QLatin1String("text-decoration:underline;");
    if (st.halfPoints > 0) s += QStringLiteral("font-size:%1pt;").arg(st.halfPoints / 2.0);
    return s;
  }

  void closeSpan() {
    if (inSpan_) html_ += QLatin1String("</span>");
    inSpan_ = false;
  }
  void closeParagraph() {
    closeSpan();
    if (inParagraph_) html_ += QLatin1String("</p>");
    inParagraph_ = false;
  }
  void paragraph() {
    // An empty paragraph gets a non-breaking space so it keeps one line of height. In every case
    // the paragraph is closed and the plain text gets a newline, so two \par in a row give an
    // empty line.
    if (!inParagraph_) html_ += QStringLiteral("<p align=\"%1\" style=\"margin:0; white-space:pre-wrap; text-align:%1\">&nbsp;").arg(align_);
    inParagraph_ = true;
    closeParagraph();
    plain_ += u'\n';
  }

  const QString& s_;
  const bool bytes_;
  QString html_, plain_;
  QString align_ = QStringLiteral("left");
  QString spanStyle_;
  bool inSpan_ = false, inParagraph_ = false;
  // True until \ansicpg names a different code page.
  bool cp1250_ = true;
  QHash<int, QString> fonts_;
  // Number of the font-table entry whose name is being read.
  int tableFont_ = 0;
  QString fontName_;
  QStringList colours_;  // entry 0 is the automatic colour
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colourSet_ = false;
};

}  // namespace

// Whitespace before {\rtf is allowed.
bool isRtf(const QString& text) { return text.trimmed().startsWith(QLatin1String("{\\rtf")); }

RichText rtfToHtml(const QString& text) {
  if (!isRtf(text)) {
    RichText r;
    r.plain = text;
    // Text that is not RTF is kept as it is, escaped for HTML, with each newline written as <br/>.
    r.html = text.toHtmlEscaped().replace(u'\n', QLatin1String("<br/>"));
    return r;
  }
  return Converter(text, false).run();
}

RichText rtfFileToHtml(const QByteArray& bytes) {
  // Latin-1 maps each byte to one character of the same value, so the Converter sees the file's
  // bytes unchanged and, with bytes set, decodes those above 0x7F through the code page.
  const QString text = QString::fromLatin1(bytes);
  if (!isRtf(text)) {
    // not RTF: the bytes are text in the code page of the programs' other files
    return rtfToHtml(Cp1250::decode(bytes));
  }
  return Converter(text, true).run();
}

namespace {

// Text of a fragment in RTF: ASCII as it is, other letters of code page 1250 as \'xx (what
// older readers of these notes expect), the rest as \uN with '?' for readers without Unicode.
void appendRtfText(QString& out, const QString& text) {
  for (const QChar c : text) {
    const ushort u = c.unicode();
    // Braces and backslashes are escaped so that they stay text.
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += u'\\';
      out += c;
    } else if (c == u'\t') {
      out += QLatin1String("\\tab ");
    } else if (u == 0x2028 || c == u'\n') {
      out += QLatin1String("\\line ");
    } else if (u == 0xFFFC || u == 0x2029) {
      // an embedded object or a stray paragraph mark: the block loop writes paragraphs
    } else if (u >= 0x20 && u < 0x80) {
      out += c;
    } else if (u < 0x20) {
      // control characters have no place in a note
    } else if (Cp1250::canEncode(QString(c))) {
      // The two lowercase hex digits of the single byte the code page gives, in the form \'b9.
      out += QStringLiteral("\\'%1").arg(uchar(Cp1250::encode(QString(c)).at(0)), 2, 16, QLatin1Char('0'));
    } else {
      out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
  }
}

}  // namespace

QString documentToRtf(const QTextDocument& doc) {
  // Font 0 is the document's default font, which \deff0 in the header makes the default; other
  // families are numbered in order of first use.
  QStringList fonts{doc.defaultFont().family()};
  QStringList colours;  // without the automatic entry 0
  QString body;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    body += QLatin1String("\\pard");
    // Centre is tested first, then right, then justify; anything else is written as left.
    const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
      body += QLatin1String("\\qc");
    else if (a & Qt::AlignRight)
      body += QLatin1String("\\qr");
    else if (a & Qt::AlignJustify)
      body += QLatin1String("\\qj");
    else
      body += QLatin1String("\\ql");
    body += u' ';
    if (b.textList()) body += QLatin1String("\\bullet\\tab ");
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      const QTextCharFormat cf = f.charFormat();
      // Each fragment is its own group, so its font, size, style and colour end with it and need
      // no reset words.
      body += u'{';
      // The first of the font families, or the font's own family when none is set.
      const QString family = cf.fontFamilies().toStringList().value(0, cf.font().family());
      if (!family.isEmpty()) {
        qsizetype n = fonts.indexOf(family);
        if (n < 0) {
          fonts.append(family);
          n = fonts.size() - 1;
        }
        body += QStringLiteral("\\f%1").arg(n);
      }
      // The size is written in half points, rounded, so 10.5 pt becomes \fs21.
      const double pt = cf.fontPointSize() > 0 ? cf.fontPointSize() : cf.font().pointSizeF();
      if (pt > 0) body += QStringLiteral("\\fs%1").arg(qRound(pt * 2));
      if (cf.fontWeight() >= QFont::Bold) body += QLatin1String("\\b");
      if (cf.fontItalic()) body += QLatin1String("\\i");
      if (cf.fontUnderline()) body += QLatin1String("\\ul");
      if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush) {
        const QString rgb = cf.foreground().color().name();
        qsizetype n = colours.indexOf(rgb);
        if (n < 0) {
          colours.append(rgb);
          n = colours.size() - 1;
        }
        // Colour numbers start at 1 because entry 0 of the written table is the automatic colour,
        // the leading ';'.
        body += QStringLiteral("\\cf%1").arg(n + 1);
      }
      // The space ends the last control word, so text that starts with a letter or digit is not
      // read as part of it.
      body += u' ';
      appendRtfText(body, f.text());
      body += u'}';
    }
    body += QLatin1String("\\par\r\n");
  }

  // The header is put together after the body because the font and colour tables are complete only
  // once every fragment has been seen.
  QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl");
  for (qsizetype i = 0; i < fonts.size(); ++i) {
    out += QStringLiteral("{\\f%1\\fnil\\fcharset238 ").arg(i);
    QString name;
    // Semicolons are removed because ';' ends a font entry, and the name is escaped the same way
    // as text.
    appendRtfText(name, QString(fonts.at(i)).remove(u';'));
    out += name + QLatin1String(";}");
  }
  out += u'}';
  // No colour table is written when no fragment set a colour; the fragments then carry no \cf.
  if (!colours.isEmpty()) {
    out += QLatin1String("{\\colortbl ;");
    for (const QString& c : colours) {
      const QColor k(c);
      out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(k.red()).arg(k.green()).arg(k.blue());
    }
    out += u'}';
  }
  // The CRLF line ends in the body are ignored when read back, as run() above does.
  out += QLatin1String("\r\n") + body + u'}';
  return out;
}

}  // namespace report
