#pragma once
#include <QString>

// Paths as the Windows programs and their settings write them ("C:\Talvena\", "usr\frm\").
namespace sys::WinPath {

// The path for this machine: every "\" becomes "/" and runs of separators become one (settings
// are often glued from a folder ending in "\" and a name starting with one); a trailing separator
// stays, since the programs append file names to folders.
QString toLocal(const QString& path);

// True when the name has a folder part (a separator or a drive letter), not just a file name.
bool hasFolder(const QString& name);

// A configured folder and a name below it, joined with exactly one separator whether or not
// the folder ends in one ("/x/dane" + "except.log" is "/x/dane/except.log"); an empty folder
// gives the name as it is. Both parts may use "\".
QString join(const QString& folder, const QString& name);

}  // namespace sys::WinPath
