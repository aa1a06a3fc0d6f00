#include "platform/report/Rtf.h"

#include <vector>

#include "platform/sys/Cp1250.h"

namespace report {
namespace {

struct State {
  bool bold = false, italic = false, underline = false;
  int halfPoints = 0;  // 0: the default size
  bool skip = false;
  int ucSkip = 1;
};

class Converter {
 public:
  explicit Converter(const QString& src) : s_(src) {}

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
        if (!stack.empty()) {
          st = stack.back();
          stack.pop_back();
        }
        ++i;
        continue;
      }
      if (c == u'\r' || c == u'\n') {
        ++i;
        continue;
      }
      if (c != u'\\') {
        if (pendingSkip > 0) {
          --pendingSkip;
        } else if (!st.skip) {
          put(QString(c), st);
        }
        ++i;
        continue;
      }
      // control word or symbol
      ++i;
      if (i >= s_.size()) break;
      const QChar n = s_[i];
      if (!n.isLetter()) {
        ++i;
        if (n == u'\'') {
          const bool ok = i + 1 < s_.size();
          const int byte = ok ? s_.mid(i, 2).toInt(nullptr, 16) : 0;
          i += 2;
          if (pendingSkip > 0) {
            --pendingSkip;
          } else if (!st.skip) {
            const char b = char(byte);
            put(cp1250_ ? Cp1250::decode(&b, 1) : QString(QChar(byte)), st);
          }
        } else if (n == u'*') {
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
      qsizetype e = i;
      while (e < s_.size() && s_[e].isLetter()) ++e;
      const QString word = s_.mid(i, e - i);
      qsizetype p = e;
      if (p < s_.size() && (s_[p] == u'-' || s_[p].isDigit())) {
        ++p;
        while (p < s_.size() && s_[p].isDigit()) ++p;
      }
      const bool hasParam = p > e;
      const int param = hasParam ? s_.mid(e, p - e).toInt() : 0;
      if (p < s_.size() && s_[p] == u' ') ++p;
      i = p;
      control(word, hasParam, param, st, pendingSkip);
    }
    closeParagraph();
    RichText r;
    r.html = html_;
    r.plain = plain_;
    while (r.plain.endsWith(u'\n')) r.plain.chop(1);
    return r;
  }

 private:
  void control(const QString& w, bool hasParam, int param, State& st, int& pendingSkip) {
    static const char* skipDest[] = {"fonttbl", "colortbl", "stylesheet", "info",   "pict",   "object",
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
      if (!st.skip) put(QString(QChar(ushort(param < 0 ? param + 65536 : param))), st);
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
    if (!inParagraph_) {
      html_ += QStringLiteral("<p style=\"margin:0; text-align:%1\">").arg(align_);
      inParagraph_ = true;
    }
    const QString style = spanStyle(st);
    if (style != spanStyle_ || !inSpan_) {
      closeSpan();
      html_ += QStringLiteral("<span style=\"%1\">").arg(style);
      spanStyle_ = style;
      inSpan_ = true;
    }
    html_ += text.toHtmlEscaped().replace(u'\t', QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;"));
    plain_ += text;
  }

  static QString spanStyle(const State& st) {
    QString s;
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
    if (!inParagraph_) html_ += QStringLiteral("<p style=\"margin:0; text-align:%1\">&nbsp;").arg(align_);
    inParagraph_ = true;
    closeParagraph();
    plain_ += u'\n';
  }

  const QString& s_;
  QString html_, plain_;
  QString align_ = QStringLiteral("left");
  QString spanStyle_;
  bool inSpan_ = false, inParagraph_ = false;
  bool cp1250_ = true;
};

}  // namespace

bool isRtf(const QString& text) { return text.trimmed().startsWith(QLatin1String("{\\rtf")); }

RichText rtfToHtml(const QString& text) {
  if (!isRtf(text)) {
    RichText r;
    r.plain = text;
    r.html = text.toHtmlEscaped().replace(u'\n', QLatin1String("<br/>"));
    return r;
  }
  return Converter(text).run();
}

}  // namespace report
