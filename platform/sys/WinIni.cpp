/*
 * Locates the file standing in for WIN.INI from the environment, and maps profile file names onto
 * it or onto its folder. resolve calls path for names without a folder, so both follow KX_WININI
 * the same way.
 */
#include "platform/sys/WinIni.h"

#include <QDir>
#include <QFileInfo>

#include "platform/sys/WinPath.h"

namespace sys::WinIni {

QString path() {
  const QString own = qEnvironmentVariable("KX_WININI");
  if (!own.isEmpty()) return own;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // The XDG rule: a relative value is ignored.
  if (config.isEmpty() || QDir::isRelativePath(config))
    config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/win.ini");
}

QString resolve(const QString& fileName) {
  if (fileName.isEmpty()) return {};
  if (WinPath::hasFolder(fileName)) return WinPath::toLocal(fileName);
  if (fileName.compare(QLatin1String("win.ini"), Qt::CaseInsensitive) == 0) return path();
  return QFileInfo(path()).absolutePath() + u'/' + fileName;
}

}  // namespace sys::WinIni
