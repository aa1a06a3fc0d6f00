/*
 * Holds an ini text as a vector of lines, each keeping its exact text plus a kind (section header,
 * entry or other) and its trimmed name. Lookups go through sectionRanges, which finds each
 * occurrence of a section name with its lines up to the next header, and findEntry, which returns
 * the first matching entry across those ranges. Edits rewrite, insert or erase whole lines, so
 * toText reproduces all other lines unchanged, joined with the line end parse detected.
 */
#include "platform/sys/IniDocument.h"

namespace sys {

namespace {

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimBlanks(QStringView s) {
  qsizetype b = 0;
  qsizetype e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.sliced(b, e - b);
}

bool hasLineBreakOrNul(QStringView s) {
  return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(u'\0'));
}

// The profile reader drops blanks around the value and then one pair of enclosing quotes.
QString readValue(QStringView raw) {
  QStringView v = trimBlanks(raw);
  // Quotes are stripped only when the same quote character opens and closes the value, so a value
  // stored with surrounding blanks or quotes reads back without them.
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\''))
    v = v.sliced(1, v.size() - 2);
  return v.toString();
}

}  // namespace

IniDocument::Line IniDocument::classify(const QString& text) {
  Line line{Kind::Other, text, {}};
  const QStringView t = trimBlanks(text);
  // Blank lines and lines starting with ';' stay Other.
  if (t.isEmpty() || t.front() == u';') return line;
  if (t.front() == u'[') {
    // The last ']' closes the name, so "[a]b]" names "a]b"; a '[' without any later ']' stays
    // Other.
    const qsizetype close = t.lastIndexOf(u']');
    if (close > 0) {
      line.kind = Kind::Section;
      line.name = trimBlanks(t.sliced(1, close - 1)).toString();
    }
    return line;
  }
  const qsizetype eq = t.indexOf(u'=');
  // Splits at the first '=', which must not be the first character and must leave a non-blank key;
  // "  =x" stays Other.
  if (eq > 0) {
    const QStringView key = trimBlanks(t.first(eq));
    if (!key.isEmpty()) {
      line.kind = Kind::Entry;
      line.name = key.toString();
    }
  }
  return line;
}

bool IniDocument::isIni() const {
  bool obce = false;
  for (const Line& l : lines_) {
    // Any section header makes it ini; without one, a single non-blank, non-comment line that is
    // not an entry rejects it, while an empty text counts as ini.
    if (l.kind == Kind::Section) return true;
    const QStringView t = trimBlanks(l.text);
    if (l.kind == Kind::Other && !t.isEmpty() && t.front() != u';') obce = true;
  }
  return !obce;
}

IniDocument IniDocument::parse(const QString& text) {
  IniDocument doc;
  const qsizetype firstBreak = text.indexOf(u'\n');
  // Only the first line break decides: if it lacks a CR the document writes bare LF, otherwise it
  // keeps the CR LF default.
  if (firstBreak > 0 && text[firstBreak - 1] != u'\r') doc.lineEnd_ = QStringLiteral("\n");
  QStringList lines = text.split(u'\n');
  // "a=1\r\nb=2\r\n" splits into "a=1\r", "b=2\r" and an empty element; dropping that element
  // keeps the document at two lines.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();  // the final line end
  doc.lines_.reserve(lines.size());
  for (QString& l : lines) {
    if (l.endsWith(u'\r')) l.chop(1);
    doc.lines_.push_back(classify(l));
  }
  return doc;
}

QString IniDocument::toText() const {
  QString out;
  for (const Line& l : lines_) {
    out += l.text;
    // Every line gets a line end, so the output always ends with one even if the input did not.
    out += lineEnd_;
  }
  return out;
}

std::vector<IniDocument::Range> IniDocument::sectionRanges(QStringView section) const {
  std::vector<Range> ranges;
  const QStringView wanted = trimBlanks(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || !sameName(lines_[i].name, wanted)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
    ranges.push_back({i, end});
    // Skips to the next header, so each occurrence of the section gives one range.
    i = end - 1;
  }
  return ranges;
}

std::optional<std::size_t> IniDocument::findEntry(QStringView section, QStringView key) const {
  const QStringView wanted = trimBlanks(key);
  for (const Range& r : sectionRanges(section)) {
    for (std::size_t i = r.header + 1; i < r.end; ++i)
      if (lines_[i].kind == Kind::Entry && sameName(lines_[i].name, wanted)) return i;
  }
  return std::nullopt;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
  const auto i = findEntry(section, key);
  if (!i) return std::nullopt;
  const QString& text = lines_[*i].text;
  // Entries never have '=' in their key, so everything after the first '=' is the value.
  return readValue(QStringView(text).sliced(text.indexOf(u'=') + 1));
}

bool IniDocument::hasSection(const QString& section) const { return !sectionRanges(section).empty(); }

QStringList IniDocument::sections() const {
  QStringList names;
  for (const Line& l : lines_)
    if (l.kind == Kind::Section && !names.contains(l.name, Qt::CaseInsensitive)) names << l.name;
  return names;
}

QStringList IniDocument::keys(const QString& section) const {
  QStringList names;
  for (const Range& r : sectionRanges(section)) {
    for (std::size_t i = r.header + 1; i < r.end; ++i)
      if (lines_[i].kind == Kind::Entry && !names.contains(lines_[i].name, Qt::CaseInsensitive))
        names << lines_[i].name;
  }
  return names;
}

bool IniDocument::isValidSectionName(QStringView name) {
  return !trimBlanks(name).isEmpty() && !hasLineBreakOrNul(name);
}

bool IniDocument::isValidKeyName(QStringView name) {
  const QStringView k = trimBlanks(name);
  // A key cannot start with ';' or '[' or contain '=', since classify would read the line as a
  // comment, a header or a different key.
  return !k.isEmpty() && !hasLineBreakOrNul(k) && !k.contains(u'=') && k.front() != u';' &&
         k.front() != u'[';
}

bool IniDocument::isValidValue(QStringView value) { return !hasLineBreakOrNul(value); }

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
  if (!isValidSectionName(section) || !isValidKeyName(key) || !isValidValue(value)) return false;
  if (const auto i = findEntry(section, key)) {
    Line& line = lines_[*i];
    // The whole line is rewritten, so spacing around '=' and any text after the value are dropped.
    line.text = line.name + u'=' + value;  // the key keeps the spelling the file has
    return true;
  }
  const QString keyName = trimBlanks(key).toString();
  Line entry{Kind::Entry, keyName + u'=' + value, keyName};
  const auto ranges = sectionRanges(section);
  if (!ranges.empty()) {
    // After the section's last entry, so that comments before the next section stay with it.
    std::size_t at = ranges.front().header + 1;
    // With no entries yet, the new one goes straight after the header.
    for (std::size_t i = at; i < ranges.front().end; ++i)
      if (lines_[i].kind == Kind::Entry) at = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    return true;
  }
  // A blank line separates the appended section from non-blank text before it.
  if (!lines_.empty() && !trimBlanks(lines_.back().text).isEmpty()) lines_.push_back(Line{});
  const QString sectionName = trimBlanks(section).toString();
  lines_.push_back(Line{Kind::Section, u'[' + sectionName + u']', sectionName});
  lines_.push_back(std::move(entry));
  return true;
}

void IniDocument::removeKey(const QString& section, const QString& key) {
  // Repeats until findEntry finds none, clearing duplicates within one section and in repeated
  // sections.
  while (const auto i = findEntry(section, key))
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*i));
}

void IniDocument::removeSection(const QString& section) {
  const auto ranges = sectionRanges(section);
  // Going from the last range back keeps the indexes of earlier ranges valid after each erase.
  for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
    // Blank and comment lines at the end belong to whatever follows; they stay.
    std::size_t last = r->header;
    for (std::size_t i = r->header + 1; i < r->end; ++i) {
      const QStringView t = trimBlanks(lines_[i].text);
      if (!t.isEmpty() && t.front() != u';') last = i;
    }
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(r->header);
    lines_.erase(first, lines_.begin() + static_cast<std::ptrdiff_t>(last + 1));
    // Do not leave two blank lines (or a leading one) where the section was.
    const std::size_t at = r->header;
    const auto blank = [this](std::size_t i) { return trimBlanks(lines_[i].text).isEmpty(); };
    if (at < lines_.size() && blank(at) && (at == 0 || blank(at - 1)))
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
    else if (at == lines_.size() && at > 0 && blank(at - 1))
      lines_.pop_back();
  }
}

}  // namespace sys
