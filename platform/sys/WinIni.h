#pragma once
#include <QString>

// The stand-in for the Windows profile WIN.INI and for the Windows folder where profile files
// named without a folder live.
namespace sys::WinIni {

// The file that plays WIN.INI: the environment variable KX_WININI when it is set and not empty
// (a full path; tests and unusual installations point it elsewhere), otherwise
// ${XDG_CONFIG_HOME:-~/.config}/win.ini.
QString path();

// The file a caller means by a profile file name: "WIN.INI" in any case and without a folder is
// path(); another name without a folder lies beside it, as Windows keeps such files in its own
// folder; a name with a folder is that path made local (WinPath::toLocal). Empty stays empty.
QString resolve(const QString& fileName);

}  // namespace sys::WinIni
