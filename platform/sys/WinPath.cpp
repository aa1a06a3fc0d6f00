/*
 * Converts Windows-style path text into local form by rewriting characters only, without touching
 * the file system; join builds on toLocal.
 */
#include "platform/sys/WinPath.h"

namespace sys::WinPath {

QString toLocal(const QString& path) {
  QString out;
  out.reserve(path.size());
  for (QChar c : path) {
    if (c == u'\\') c = u'/';
    if (c == u'/' && out.endsWith(u'/')) continue;
    out += c;
  }
  return out;
}

bool hasFolder(const QString& name) {
  if (name.contains(u'/') || name.contains(u'\\')) return true;
  // A drive prefix such as "C:x" counts as a folder even without a separator.
  return name.size() >= 2 && name[1] == u':' && name[0].isLetter();
}

QString join(const QString& folder, const QString& name) {
  const QString f = toLocal(folder);
  QString n = toLocal(name);
  if (f.isEmpty()) return n;
  while (n.startsWith(u'/')) n.remove(0, 1);
  if (n.isEmpty()) return f;
  return f.endsWith(u'/') ? f + n : f + u'/' + n;
}

}  // namespace sys::WinPath
