/*
 * Reads and edits one ini file on disk. Each read loads the whole file, checks that its bytes are
 * text, detects the encoding and parses it into an IniDocument. Each change goes through change():
 * take a lock file, load afresh, edit, skip the write when the text is unchanged, encode in the
 * file's own encoding and replace the file through QSaveFile. A missing file loads as an empty
 * CP1250 document, so the first write creates a CP1250 file.
 */
#include "platform/sys/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace sys {

namespace {
// Long enough for a slow disk, short enough that a hung writer does not freeze the program.
constexpr int kLockWaitMs = 5000;
}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

// isFile, so a folder at the path does not count as existing.
bool IniFile::exists() const { return QFileInfo(path_).isFile(); }

namespace {

// An ini file is text: no NUL and no control character besides tab, line ends, form feed and a
// closing end-of-file mark (0x1A).
bool jestTekstem(const QByteArray& bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const uchar c = uchar(bytes[i]);
    if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f') continue;
    // 0x1A is accepted only as the very last byte.
    if (c == 0x1A && i == bytes.size() - 1) continue;
    return false;
  }
  return true;
}

}  // namespace

bool IniFile::readable() const { return load().has_value(); }

std::optional<IniFile::Loaded> IniFile::load() const {
  QFile file(path_);
  // A missing file is an empty document, not a failure.
  if (!file.exists()) return Loaded{};
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  if (!jestTekstem(bytes)) return std::nullopt;
  const TextEncoding encoding = detectEncoding(bytes);
  IniDocument doc = IniDocument::parse(decodeText(bytes, encoding));
  // Text that is no ini is refused like an unreadable file, so change never overwrites it.
  if (!doc.isIni()) return std::nullopt;
  return Loaded{std::move(doc), encoding};
}

IniDocument IniFile::document() const {
  auto loaded = load();
  return loaded ? std::move(loaded->document) : IniDocument{};
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
  return document().value(section, key);
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const {
  return value(section, key).value_or(defaultValue);
}

bool IniFile::hasSection(const QString& section) const { return document().hasSection(section); }

QStringList IniFile::sections() const { return document().sections(); }

QStringList IniFile::keys(const QString& section) const { return document().keys(section); }

bool IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  return change([&](IniDocument& doc) { return doc.setValue(section, key, value); });
}

bool IniFile::removeKey(const QString& section, const QString& key) {
  // Returning early keeps a removal from creating an empty file.
  if (!exists()) return true;
  return change([&](IniDocument& doc) {
    doc.removeKey(section, key);
    return true;
  });
}

bool IniFile::removeSection(const QString& section) {
  if (!exists()) return true;
  return change([&](IniDocument& doc) {
    doc.removeSection(section);
    return true;
  });
}

bool IniFile::change(const std::function<bool(IniDocument&)>& edit) {
  if (path_.isEmpty()) return false;
  const QFileInfo info(path_);
  // Creates the parent folder so a first setValue can make the file.
  if (!QDir().mkpath(info.absolutePath())) return false;

  // Two programs of the suite may change the same file (WIN.INI) at once.
  QLockFile lock(path_ + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockWaitMs)) return false;

  // Loading after the lock is held means the edit sees any change another program committed
  // meanwhile.
  auto loaded = load();
  if (!loaded) return false;
  const QString before = loaded->document.toText();
  if (!edit(loaded->document)) return false;
  const QString after = loaded->document.toText();
  // Unchanged text is not written, so a no-op edit leaves the file untouched.
  if (after == before) return true;

  const auto bytes = encodeText(after, loaded->encoding);
  // None when the text has a character the file's encoding cannot store; the file stays as it was.
  if (!bytes) return false;
  QSaveFile out(path_);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(*bytes) != bytes->size()) {
    // A short write discards the temporary file and leaves the original in place.
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace sys
