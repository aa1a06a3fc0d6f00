/*
 * Writes a prepared report's pages to a file in the format that exportReport picks. CSV, RTF and
 * XLSX first flatten the text objects of all pages into one grid through exportTable. That
 * function clusters object left edges into columns and object tops into rows. Plain text and HTML
 * work from the page objects directly, placing them by character columns or by absolute millimetre
 * positions. The CSV, text, HTML and RTF writers build the whole output in memory and hand it to
 * saveFile. XLSX builds a zip archive in a temporary file and renames it over the target. Every
 * write failure ends in a ReportError thrown by cannotWrite.
 */
#include "platform/report/Export.h"

#include <zip.h>

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTime>
#include <cmath>
#include <list>
#include <map>

#include "platform/report/ReportError.h"
#include "platform/report/Render.h"
#include "platform/report/Value.h"
#include "platform/sys/Cp1250.h"
#include "platform/sys/Currency.h"

namespace report {

// Always throws a ReportError that carries the path, with native separators, and the reason.
// Callers rely on it never returning, so no code after a failed check runs.
void cannotWrite(const QString& path, const QString& why) {
  throw ReportError(QStringLiteral("Nie można zapisać pliku „%1”: %2").arg(QDir::toNativeSeparators(path), why));
}

namespace {

// QSaveFile writes to a temporary file and replaces the target only on commit. A failed open, a
// short write or a failed commit therefore leaves any existing file untouched and throws.
void saveFile(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) cannotWrite(path, f.errorString());
  if (f.write(bytes) != bytes.size()) cannotWrite(path, f.errorString());
  if (!f.commit()) cannotWrite(path, f.errorString());
}

// Only text and rich-text objects feed the grid. Objects flagged repeated and page-footer objects
// are left out, and lines, rectangles and pictures never appear in tabular exports.
bool inTable(const PageObject& o) {
  if (o.type != PageObject::Type::Text && o.type != PageObject::Type::Rich) return false;
  if (o.repeated || o.band == BandKind::PageFooter) return false;
  return true;
}

// Turns Windows line breaks into single newlines, so CSV quoting and RTF line escapes see one
// break per line.
QString cellText(const PageObject& o) {
  QString t = o.text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t;
}

// Escapes the markup characters of both element text and quoted attributes, so the result fits in
// either place, such as the sheet name attribute. For example, "a<b" becomes "a&lt;b".
QString xmlEscape(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    const ushort u = c.unicode();
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') continue;  // not allowed in XML
    if (c == u'&')
      out += QLatin1String("&amp;");
    else if (c == u'<')
      out += QLatin1String("&lt;");
    else if (c == u'>')
      out += QLatin1String("&gt;");
    else if (c == u'"')
      out += QLatin1String("&quot;");
    else
      out += c;
  }
  return out;
}

QString columnName(int c) {
  QString s;
  // Bijective base 26: inside the loop c counts from 1, and each step takes the last letter and
  // moves up one place. Index 0 gives "A" and 25 gives "Z". Index 26 becomes 27, which yields 'A'
  // and leaves c = 1, which yields another 'A', so the result is "AA".
  for (++c; c > 0; c = (c - 1) / 26) s.prepend(QChar(u'A' + (c - 1) % 26));
  return s;
}

}  // namespace

// Builds a grid that spans all pages. The columns are shared by every page, so each row has the
// same number of cells. Rows are formed per page and tagged with their one-based page number.
ExportTable exportTable(const PreparedReport& report) {
  ExportTable t;
  // columns: left edges that lie within a millimetre of one another are one column
  std::vector<double> lefts;
  for (const Page& p : report.pages)
    for (const PageObject& o : p.objects)
      if (inTable(o)) lefts.push_back(o.rect.left());
  // Each sorted left edge is compared with the first edge of the current column, not with the
  // previous edge, so a slow drift can't merge everything. Lefts 10, 10.6, 11.8 and 40 give
  // columns at 10, 11.8 and 40.
  std::sort(lefts.begin(), lefts.end());
  for (double l : lefts)
    if (t.columnLefts.empty() || l - t.columnLefts.back() > 1.0) t.columnLefts.push_back(l);
  // Picks the last column whose left edge is at most one millimetre right of the object's edge,
  // clamped to column 0. With the columns above, an edge of 10.6 searches for 11.6; upper_bound
  // stops at 11.8, which gives column 0.
  const auto columnOf = [&](double left) {
    auto it = std::upper_bound(t.columnLefts.begin(), t.columnLefts.end(), left + 1.0);
    return int(std::max<std::ptrdiff_t>(0, (it - t.columnLefts.begin()) - 1));
  };
  // A column's starting width is the gap to the next column's left edge, and the last column
  // starts at zero. The loop below widens each column to the widest object placed in it.
  t.columnWidths.assign(t.columnLefts.size(), 0);
  for (size_t i = 0; i < t.columnLefts.size(); ++i)
    t.columnWidths[i] = i + 1 < t.columnLefts.size() ? t.columnLefts[i + 1] - t.columnLefts[i] : 0;
  for (size_t pi = 0; pi < report.pages.size(); ++pi) {
    std::vector<const PageObject*> objs;
    for (const PageObject& o : report.pages[pi].objects)
      if (inTable(o)) objs.push_back(&o);
    // Tops within half a millimetre count as the same line, and order then falls back to the left
    // edge, so the objects of one visual row come out left to right.
    std::stable_sort(objs.begin(), objs.end(), [](const PageObject* a, const PageObject* b) {
      if (std::abs(a->rect.top() - b->rect.top()) > 0.5) return a->rect.top() < b->rect.top();
      return a->rect.left() < b->rect.left();
    });
    // The sentinel lies far above any top, so the first object always opens a new row.
    double rowTop = -1e9;
    for (const PageObject* o : objs) {
      // A new row starts when the top moves more than half a millimetre from the top of the object
      // that opened the current row.
      if (std::abs(o->rect.top() - rowTop) > 0.5) {
        ExportRow row;
        row.page = int(pi) + 1;
        row.cells.resize(t.columnLefts.size());
        t.rows.push_back(std::move(row));
        rowTop = o->rect.top();
      }
      const int c = columnOf(o->rect.left());
      ExportCell& cell = t.rows.back().cells[size_t(c)];
      t.columnWidths[size_t(c)] = std::max(t.columnWidths[size_t(c)], o->rect.width());
      // The first object in a cell keeps its typed value, decimals and boldness. An object with
      // empty text and a null value leaves the cell looking empty, so the next object still counts
      // as first.
      if (cell.text.isEmpty() && value::isNull(cell.value)) {
        cell.text = cellText(*o);
        cell.value = o->value;
        cell.decimals = o->decimals;
        cell.bold = o->font.bold;
      } else {
        // Later objects that land in the same cell append their text after a space and clear the
        // value. XLSX then writes the merged cell as text rather than as the first object's
        // number.
        if (!o->text.isEmpty()) cell.text += (cell.text.isEmpty() ? QString() : QStringLiteral(" ")) + cellText(*o);
        cell.value = QVariant();
      }
    }
  }
  return t;
}

// Writes semicolon-separated fields, one line per grid row with every column present, each line
// ended by CR LF.
void writeCsv(const PreparedReport& report, const QString& path) {
  const ExportTable t = exportTable(report);
  QString out;
  for (const ExportRow& row : t.rows) {
    QStringList fields;
    for (const ExportCell& c : row.cells) {
      QString f = c.text;
      // A field that contains the separator, a quote or a line break is wrapped in quotes, with
      // inner quotes doubled: a"b;c becomes "a""b;c".
      if (f.contains(u';') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r')) {
        f.replace(u'"', QLatin1String("\"\""));
        f = u'"' + f + u'"';
      }
      fields << f;
    }
    out += fields.join(u';');
    out += QLatin1String("\r\n");
  }
  saveFile(path, QByteArray("\xEF\xBB\xBF") + out.toUtf8());
}

// Lays each page out on a character grid of 2.2 mm per character, with pages separated by a form
// feed and lines ended by CR LF.
void writeText(const PreparedReport& report, const QString& path) {
  constexpr double kCharMm = 2.2;
  QString out;
  for (size_t pi = 0; pi < report.pages.size(); ++pi) {
    if (pi > 0) out += QLatin1String("\f\r\n");
    std::vector<const PageObject*> objs;
    for (const PageObject& o : report.pages[pi].objects)
      if (o.type == PageObject::Type::Text || o.type == PageObject::Type::Rich) objs.push_back(&o);
    std::stable_sort(objs.begin(), objs.end(), [](const PageObject* a, const PageObject* b) {
      if (std::abs(a->rect.top() - b->rect.top()) > 0.5) return a->rect.top() < b->rect.top();
      return a->rect.left() < b->rect.left();
    });
    double rowTop = -1e9;
    QString line;
    // Emits the collected line only once a row has begun, trimming trailing spaces. The final call
    // after the loop writes the page's last row.
    const auto flush = [&] {
      if (rowTop > -1e9) {
        while (line.endsWith(u' ')) line.chop(1);
        out += line + QLatin1String("\r\n");
      }
      line.clear();
    };
    for (const PageObject* o : objs) {
      if (std::abs(o->rect.top() - rowTop) > 0.5) {
        flush();
        rowTop = o->rect.top();
      }
      QString text = o->text;
      text.replace(u'\n', u' ');
      // An empty text is skipped only after it may already have opened a row, so a row made only
      // of empty objects still yields an empty line.
      if (text.isEmpty()) continue;
      // Width and start are rounded to whole characters. A right-aligned "12" at 22 mm, 22 mm
      // wide, gets width 10 and column 10. It then shifts by 8 to column 18, so it ends at the
      // box's right edge.
      const int width = std::max(1, int(std::lround(o->rect.width() / kCharMm)));
      int col = int(std::lround(o->rect.left() / kCharMm));
      if (o->align & Qt::AlignRight && text.size() < width) col += width - int(text.size());
      if (o->align & Qt::AlignHCenter && text.size() < width) col += (width - int(text.size())) / 2;
      // When earlier text already reaches past the wanted column, the new text goes after it with
      // one space, so overlapping objects never overwrite each other.
      if (line.size() > col) col = int(line.size()) + (line.isEmpty() ? 0 : 1);
      line = line.leftJustified(col, u' ') + text;
    }
    flush();
  }
  saveFile(path, out.toUtf8());
}

// Each page becomes a fixed-size block in millimetres, and every object an absolutely positioned
// element inside it, so both the browser view and the print follow the report layout. The print
// rules break the page after each block.
void writeHtml(const PreparedReport& report, const QString& path) {
  QString h;
  h += QLatin1String("<!DOCTYPE html>\n<html lang=\"pl\"><head><meta charset=\"utf-8\"><title>");
  h += report.title.toHtmlEscaped();
  h += QLatin1String(
      "</title>\n<style>body{background:#888;margin:0;padding:8mm}"
      ".page{position:relative;background:#fff;margin:0 auto 8mm auto;overflow:hidden}"
      ".o{position:absolute;box-sizing:border-box;overflow:hidden;white-space:pre-wrap;line-height:1.15}"
      "@media print{body{background:none;padding:0}.page{margin:0;page-break-after:always}}</style>"
      "</head><body>\n");
  const auto mm = [](double v) { return QString::number(v, 'f', 2) + QLatin1String("mm"); };
  for (const Page& p : report.pages) {
    h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(p.size.width()), mm(p.size.height()));
    for (const PageObject& o : p.objects) {
      const QString box = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                              .arg(mm(o.rect.left()), mm(o.rect.top()), mm(o.rect.width()), mm(o.rect.height()));
      switch (o.type) {
        case PageObject::Type::Text:
        case PageObject::Type::Rich: {
          QString style = box + QStringLiteral("padding:%1 %2;font-family:'%3';font-size:%4pt;color:%5;")
                                    .arg(mm(o.padY), mm(o.padX), o.font.family)
                                    .arg(o.font.size)
                                    .arg(o.color.name());
          if (o.font.bold) style += QLatin1String("font-weight:bold;");
          if (o.font.italic) style += QLatin1String("font-style:italic;");
          if (o.font.underline) style += QLatin1String("text-decoration:underline;");
          if (o.fill.isValid()) style += QStringLiteral("background:%1;").arg(o.fill.name());
          if (o.align & Qt::AlignRight) style += QLatin1String("text-align:right;");
          if (o.align & Qt::AlignHCenter) style += QLatin1String("text-align:center;");
          if (!o.wrap) style += QLatin1String("white-space:pre;");
          const QString border = QStringLiteral("%1 solid %2").arg(mm(o.frame.width), o.frame.color.name());
          if (o.frame.left) style += QLatin1String("border-left:") + border + u';';
          if (o.frame.top) style += QLatin1String("border-top:") + border + u';';
          if (o.frame.right) style += QLatin1String("border-right:") + border + u';';
          if (o.frame.bottom) style += QLatin1String("border-bottom:") + border + u';';
          // Rich objects carry ready HTML and go in unescaped. Plain text is escaped, and the
          // pre-wrap in the class keeps its line breaks.
          const QString body = o.type == PageObject::Type::Rich ? o.html : o.text.toHtmlEscaped();
          h += QStringLiteral("<div class=\"o\" style=\"%1\">%2</div>\n").arg(style, body);
          break;
        }
        // A line becomes a zero-height box whose top border is as long as the segment, rotated
        // about its start point. A line from (0,0) to (10,10) gives a length of 14.14 mm at 45
        // degrees.
        case PageObject::Type::Line: {
          const QLineF l = o.line;
          const double len = std::hypot(l.dx(), l.dy());
          const double angle = std::atan2(l.dy(), l.dx()) * 180 / M_PI;
          h += QStringLiteral(
                   "<div style=\"position:absolute;left:%1;top:%2;width:%3;border-top:%4 solid %5;"
                   "transform-origin:0 0;transform:rotate(%6deg)\"></div>\n")
                   .arg(mm(l.x1()), mm(l.y1()), mm(len), mm(o.weight), o.color.name())
                   .arg(angle);
          break;
        }
        case PageObject::Type::Rect:
          h += QStringLiteral("<div style=\"position:absolute;box-sizing:border-box;%1border:%2 solid %3;%4\"></div>\n")
                   .arg(box, mm(o.weight), o.color.name(),
                        o.fill.isValid() ? QStringLiteral("background:%1;").arg(o.fill.name()) : QString());
          break;
        case PageObject::Type::Picture: {
          // Null images are skipped. Other images are embedded as PNG data URIs, so the file needs
          // no companion images.
          if (o.image.isNull()) break;
          QByteArray png;
          QBuffer buf(&png);
          buf.open(QIODevice::WriteOnly);
          o.image.save(&buf, "PNG");
          h += QStringLiteral("<img style=\"position:absolute;%1object-fit:%2\" src=\"data:image/png;base64,%3\">\n")
                   .arg(box, o.keepAspect ? QStringLiteral("contain") : QStringLiteral("fill"),
                        QString::fromLatin1(png.toBase64()));
          break;
        }
      }
    }
    h += QLatin1String("</div>\n");
  }
  h += QLatin1String("</body></html>\n");
  saveFile(path, h.toUtf8());
}

namespace {

// Backslash and braces are RTF syntax and get a leading backslash. Newlines and tabs become
// control words, ASCII passes through, and every other character becomes a Unicode escape.
QString rtfEscape(const QString& s) {
  QString out;
  for (QChar c : s) {
    const ushort u = c.unicode();
    if (c == u'\\' || c == u'{' || c == u'}')
      out += u'\\' + QString(c);
    else if (c == u'\n')
      out += QLatin1String("\\line ");
    else if (c == u'\t')
      out += QLatin1String("\\tab ");
    else if (u < 0x80)
      out += c;
    else {
      // the code page's byte ('?' when it has none) as the fallback of readers without
      // Unicode, written as an escape: some readers skip a whole word after a plain '?'
      const char b = Cp1250::encode(QString(c)).at(0);
      // The Unicode control takes a signed 16-bit number, hence the short cast: code 0x8000 is
      // written as -32768. The fallback byte is padded to two hex digits.
      out += QStringLiteral("\\u%1\\'%2").arg(short(u)).arg(uchar(b), 2, 16, QLatin1Char('0'));
    }
  }
  return out;
}

}  // namespace

// Writes the grid as one RTF table row per grid row, all sharing the same cell edges. A page break
// is inserted whenever a row's page number changes.
void writeRtf(const PreparedReport& report, const QString& path) {
  const ExportTable t = exportTable(report);
  // The factor is 1440 twips per inch divided by 25.4 mm per inch.
  constexpr double kTwipsPerMm = 1440 / 25.4;
  QString r = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\fs18\n");
  std::vector<int> rights;
  double x = 0;
  // Cell right edges are measured from the first column's left edge. Each cell is at least 5 mm
  // wide and never ends before the previous edge. Lefts 10 and 30 with widths 20 and 0 give 20 mm
  // and 25 mm, that is 1134 and 1417 twips.
  for (size_t c = 0; c < t.columnLefts.size(); ++c) {
    const double w = std::max(t.columnWidths[c], 5.0);
    x = std::max(x, t.columnLefts[c] - (t.columnLefts.empty() ? 0 : t.columnLefts[0])) + w;
    rights.push_back(int(std::lround(x * kTwipsPerMm)));
  }
  int page = 1;
  for (const ExportRow& row : t.rows) {
    if (row.page != page) {
      r += QLatin1String("\\page\n");
      page = row.page;
    }
    r += QLatin1String("\\trowd\\trgaph60");
    for (int right : rights) r += QStringLiteral("\\cellx%1").arg(right);
    r += u'\n';
    for (const ExportCell& c : row.cells) {
      r += QLatin1String("\\pard\\intbl ");
      if (c.bold) r += QLatin1String("\\b ");
      r += rtfEscape(c.text);
      if (c.bold) r += QLatin1String("\\b0");
      r += QLatin1String("\\cell ");
    }
    r += QLatin1String("\\row\n");
  }
  r += QLatin1String("}\n");
  // rtfEscape escaped every non-ASCII character and the fixed markup is ASCII, so the Latin-1
  // conversion loses nothing.
  saveFile(path, r.toLatin1());
}

namespace {

// Wraps a libzip archive whose contents are written only by close. If close is never reached, for
// example because add or close throws, the destructor discards the archive.
class Zip {
 public:
  explicit Zip(const QString& path) : path_(path) {
    int err = 0;
    // ZIP_TRUNCATE starts an empty archive even if the file exists. When opening fails, libzip's
    // error code goes into the message.
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!zip_) cannotWrite(path, QStringLiteral("błąd archiwum (%1)").arg(err));
  }
  ~Zip() {
    if (zip_) zip_discard(zip_);
  }
  // libzip reads a buffer source only when the archive is closed, and this source is created
  // without taking ownership of the bytes. The bytes must therefore stay in parts_ until close. A
  // list is used because its elements never move when more are added.
  void add(const char* name, const QString& text) {
    parts_.push_back(text.toUtf8());
    const QByteArray& data = parts_.back();
    zip_source_t* src = zip_source_buffer(zip_, data.constData(), zip_uint64_t(data.size()), 0);
    if (!src || zip_file_add(zip_, name, src, ZIP_FL_ENC_UTF_8) < 0) {
      // libzip takes ownership of a source only when zip_file_add succeeds, so on failure the
      // source is freed here before throwing.
      if (src) zip_source_free(src);
      cannotWrite(path_, QString::fromUtf8(zip_strerror(zip_)));
    }
  }
  void close() {
    if (zip_close(zip_) < 0) cannotWrite(path_, QString::fromUtf8(zip_strerror(zip_)));
    // The handle is cleared only after a successful close, so the destructor never discards a
    // finished archive.
    zip_ = nullptr;
  }

 private:
  QString path_;
  zip_t* zip_ = nullptr;
  std::list<QByteArray> parts_;  // the buffers live until the archive is written
};

// Builds a thousands-grouped format with the given decimal places: 2 gives "#,##0.00", and 0 or
// less gives "#,##0".
QString numberFormat(int decimals) {
  return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0') : QStringLiteral("#,##0");
}

}  // namespace

// Builds a single-sheet workbook with inline strings, so no shared-string part is needed. Styles
// are collected while the sheet is written, so the style part can only be built after the sheet.
void writeXlsx(const PreparedReport& report, const QString& path) {
  const ExportTable t = exportTable(report);
  // styles: 0 default, 1 bold, then one per number format (plain and bold): the decimals of
  // amounts, dates, dates with a time of day
  std::map<QString, int> numFmtIds;  // format code -> numFmtId
  // Each distinct format code gets the next id counted from 164: the first new code gets 164, the
  // second 165, and a repeated code reuses its id.
  const auto numFmt = [&](const QString& code) {
    auto it = numFmtIds.find(code);
    if (it == numFmtIds.end()) it = numFmtIds.emplace(code, 164 + int(numFmtIds.size())).first;
    return it->second;
  };
  std::map<std::pair<int, bool>, int> styleOf;  // (numFmtId, bold) -> xf index
  QString xfs = QStringLiteral("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                               "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>");
  int xfCount = 2;
  // Format 0 maps to the two fixed entries. Every other (format, bold) pair gets one appended
  // entry, so the first added style is index 2 and xfCount always equals the number of entries in
  // xfs.
  const auto style = [&](int numFmt, bool bold) {
    if (numFmt == 0) return bold ? 1 : 0;
    auto it = styleOf.find({numFmt, bold});
    if (it != styleOf.end()) return it->second;
    xfs += QStringLiteral("<xf numFmtId=\"%1\" fontId=\"%2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"%3/>")
               .arg(numFmt)
               .arg(bold ? 1 : 0)
               .arg(bold ? QStringLiteral(" applyFont=\"1\"") : QString());
    styleOf.emplace(std::make_pair(numFmt, bold), xfCount);
    return xfCount++;
  };

  QString sheet = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
  if (!t.columnLefts.empty()) {
    sheet += QLatin1String("<cols>");
    // Each column's width is its millimetre width halved, but at least 4: a 30 mm column gets
    // 15.0.
    for (size_t c = 0; c < t.columnLefts.size(); ++c)
      sheet += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                   .arg(c + 1)
                   .arg(std::max(4.0, t.columnWidths[c] / 2.0), 0, 'f', 1);
    sheet += QLatin1String("</cols>");
  }
  sheet += QLatin1String("<sheetData>");
  int r = 0;
  for (const ExportRow& row : t.rows) {
    ++r;
    sheet += QStringLiteral("<row r=\"%1\">").arg(r);
    for (size_t c = 0; c < row.cells.size(); ++c) {
      const ExportCell& cell = row.cells[c];
      const QString ref = columnName(int(c)) + QString::number(r);
      const QVariant& v = cell.value;
      // Numbers are written without a type attribute. A cell with negative decimals gets the
      // default style; otherwise it gets a grouped format with that many decimals.
      if (value::isNumber(v)) {
        QString num;
        if (value::isCurrency(v))
          num = v.value<Currency>().toString();
        else if (value::isInteger(v))
          num = QString::number(v.toLongLong());
        else
          num = QString::number(v.toDouble(), 'g', 15);
        const int s = style(cell.decimals >= 0 ? numFmt(numberFormat(cell.decimals)) : 0, cell.bold);
        sheet += QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>")
                     .arg(ref, s ? QStringLiteral(" s=\"%1\"").arg(s) : QString(), num);
      } else if (value::isDateLike(v) && !cell.text.isEmpty()) {
        // a serial day number; the time of day is its fraction
        const bool isDate = v.metaType().id() == QMetaType::QDate;
        const QDate d = isDate ? v.toDate() : v.toDateTime().date();
        const QTime time = isDate ? QTime(0, 0) : v.toDateTime().time();
        const int msecs = time.msecsSinceStartOfDay();
        // Days are counted from 1899-12-30, the usual spreadsheet serial origin: 1900-01-01 is 2,
        // and noon on that day is 2.5.
        const double serial = double(QDate(1899, 12, 30).daysTo(d)) + msecs / 86400000.0;
        // Midnight keeps format 14. A time of whole minutes gets a minutes format, and any seconds
        // or milliseconds get a seconds format.
        int fmt = 14;
        if (msecs != 0)
          fmt = numFmt(msecs % 60000 == 0 ? QStringLiteral("yyyy-mm-dd hh:mm") : QStringLiteral("yyyy-mm-dd hh:mm:ss"));
        sheet += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>")
                     .arg(ref)
                     .arg(style(fmt, cell.bold))
                     .arg(QString::number(serial, 'g', 15));
      } else if (!cell.text.isEmpty()) {
        // Remaining text is written inline, with xml:space keeping leading and trailing blanks.
        // Cells with no text and no number are omitted entirely.
        const int s = cell.bold ? 1 : 0;
        sheet += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"%2><is><t xml:space=\"preserve\">%3</t></is></c>")
                     .arg(ref, s ? QStringLiteral(" s=\"1\"") : QString(), xmlEscape(cell.text));
      }
    }
    sheet += QLatin1String("</row>");
  }
  sheet += QLatin1String("</sheetData></worksheet>");

  QString numFmts;
  if (!numFmtIds.empty()) {
    // The map is ordered by format code, so the list comes out in code order rather than id order,
    // with each entry still carrying its own id.
    numFmts = QStringLiteral("<numFmts count=\"%1\">").arg(numFmtIds.size());
    for (const auto& [code, id] : numFmtIds)
      numFmts += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(id).arg(code);
    numFmts += QLatin1String("</numFmts>");
  }
  const QString styles = QStringLiteral(
                             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">%1"
                             "<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"Arial\"/></font>"
                             "<font><b/><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
                             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                             "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                             "<cellXfs count=\"%2\">%3</cellXfs>"
                             "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                             "</styleSheet>")
                             .arg(numFmts)
                             .arg(xfCount)
                             .arg(xfs);
  // Spreadsheet sheet names are limited to 31 characters and may not contain these characters. A
  // blank name falls back to a default.
  QString title = report.title.left(31);
  for (const char* bad : {"\\", "/", "?", "*", "[", "]", ":"}) title.replace(QLatin1String(bad), QLatin1String("_"));
  if (title.trimmed().isEmpty()) title = QStringLiteral("Wydruk");

  // The archive is built beside the target and renamed over it only after close succeeds, so a
  // failed write never leaves a half-written workbook at the path. Any leftover temporary file is
  // removed first.
  const QString tmp = path + QStringLiteral(".tmp");
  QFile::remove(tmp);
  {
    // The scope makes the Zip destructor run before the rename.
    Zip zip(tmp);
    zip.add("[Content_Types].xml",
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "<Override PartName=\"/xl/styles.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                "</Types>"));
    zip.add("_rels/.rels",
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                           "Target=\"xl/workbook.xml\"/></Relationships>"));
    zip.add("xl/workbook.xml",
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<sheets><sheet name=\"%1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
                .arg(xmlEscape(title)));
    zip.add("xl/_rels/workbook.xml.rels",
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                           "Target=\"worksheets/sheet1.xml\"/>"
                           "<Relationship Id=\"rId2\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                           "Target=\"styles.xml\"/></Relationships>"));
    zip.add("xl/worksheets/sheet1.xml", sheet);
    zip.add("xl/styles.xml", styles);
    zip.close();
  }
  // QFile::rename does not overwrite, so the old file is removed first. If renaming still fails,
  // the temporary file is deleted before throwing.
  QFile::remove(path);
  if (!QFile::rename(tmp, path)) {
    QFile::remove(tmp);
    cannotWrite(path, QStringLiteral("nie można zastąpić pliku"));
  }
}

// Returns the paths written: the PNG writer returns its own list, and every other format returns
// the single given path.
QStringList exportReport(const PreparedReport& report, ExportFormat format, const QString& path) {
  switch (format) {
    case ExportFormat::Pdf:
      writePdf(report, path);
      break;
    case ExportFormat::Html:
      writeHtml(report, path);
      break;
    case ExportFormat::Csv:
      writeCsv(report, path);
      break;
    case ExportFormat::Xlsx:
      writeXlsx(report, path);
      break;
    case ExportFormat::Rtf:
      writeRtf(report, path);
      break;
    case ExportFormat::Text:
      writeText(report, path);
      break;
    case ExportFormat::Png:
      return writePng(report, path);
  }
  return {path};
}

}  // namespace report
