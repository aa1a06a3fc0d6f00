#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/sys/IniDocument.h"
#include "platform/sys/TextEncoding.h"

namespace sys {

// One ini file on disk with the semantics of Windows' private profile functions. Every call reads
// the file afresh (another program may have changed it); every change is read, edited and written
// back whole through a temporary file that replaces the old one, under a lock file, so that a crash
// or a second program never leaves half a file. The file keeps its encoding (CP1250, UTF-8, UTF-8
// with a mark) and its line ends; a new file is CP1250 with CR LF.
// The path is used as given: resolve profile names with WinIni::resolve first.
class IniFile {
 public:
  explicit IniFile(QString path);
  const QString& path() const { return path_; }
  bool exists() const;
  // False when the file exists but cannot be read or is no text (binary bytes, UTF-16): such a
  // file reads like an empty one and is never written.
  bool readable() const;

  // A missing or unreadable file reads like an empty one.
  std::optional<QString> value(const QString& section, const QString& key) const;
  QString value(const QString& section, const QString& key, const QString& defaultValue) const;
  bool hasSection(const QString& section) const;
  QStringList sections() const;
  QStringList keys(const QString& section) const;

  // Creates the key, its section, the file and its folder when missing. False when nothing was
  // written: a name or value that cannot stand in an ini line, a character the file's encoding
  // lacks, or a file that cannot be read or replaced.
  bool setValue(const QString& section, const QString& key, const QString& value);
  // A key or section that is not there counts as removed; a missing file is not created.
  bool removeKey(const QString& section, const QString& key);
  bool removeSection(const QString& section);

 private:
  struct Loaded {
    IniDocument document;
    TextEncoding encoding = TextEncoding::Cp1250;
  };
  std::optional<Loaded> load() const;  // none when the file exists but cannot be read
  IniDocument document() const;
  bool change(const std::function<bool(IniDocument&)>& edit);

  QString path_;
};

}  // namespace sys
