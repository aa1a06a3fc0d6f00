#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sys {

// The text of an ini file, read and changed the way Windows' profile functions do it: sections and
// keys match case-insensitively, the first occurrence wins, values are read trimmed (and without one
// pair of enclosing quotes), and a change touches only its own line, so the order, the comments and
// the spelling of everything else stay as they were.
class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument parse(const QString& text);
  // Every line ended by the line end the text had (CR LF for a new document).
  QString toText() const;

  std::optional<QString> value(const QString& section, const QString& key) const;
  bool hasSection(const QString& section) const;
  QStringList sections() const;
  QStringList keys(const QString& section) const;
  // False for text that is no ini: a line that is neither blank, a comment, a section nor an entry,
  // and not one section in the whole text.
  bool isIni() const;

  // Writes "key=value" into the first section of that name, appending the section when missing.
  // False (nothing changed) when a name or the value cannot be stored in an ini line.
  bool setValue(const QString& section, const QString& key, const QString& value);
  // Remove every occurrence, so that the key or section reads as missing afterwards.
  void removeKey(const QString& section, const QString& key);
  void removeSection(const QString& section);

  static bool isValidSectionName(QStringView name);
  static bool isValidKeyName(QStringView name);
  static bool isValidValue(QStringView value);

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    Kind kind = Kind::Other;
    QString text;
    QString name;  // section name or key, trimmed
  };
  struct Range {
    std::size_t header;
    std::size_t end;  // one past the section's last line
  };

  static Line classify(const QString& text);
  std::vector<Range> sectionRanges(QStringView section) const;
  std::optional<std::size_t> findEntry(QStringView section, QStringView key) const;

  std::vector<Line> lines_;
  QString lineEnd_ = QStringLiteral("\r\n");
};

}  // namespace sys
