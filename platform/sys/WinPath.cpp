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
  return name.size() >= 2 && name[1] == u':' && name[0].isLetter();
}

}  // namespace sys::WinPath
