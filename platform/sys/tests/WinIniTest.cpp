/*
 * Tests sys::WinIni, which finds the win.ini file and resolves profile file names against it, and
 * sys::WinPath, which turns Windows-style paths into local ones and joins folders with names.
 * EnvScope sets or clears environment variables for one block and restores them at its end, so
 * each case sees a known environment. The path rules are checked as tables of input and expected
 * result.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "platform/sys/WinIni.h"
#include "platform/sys/WinPath.h"
#include "platform/sys/tests/QtPrinters.h"

namespace {

// Sets (or with a null value removes) an environment variable for the scope.
class EnvScope {
 public:
  // Records whether the variable was set, and its old value, before changing it, so the destructor
  // can tell an unset variable from an empty one.
  EnvScope(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name)),
                                                 old_(qgetenv(name)) {
    if (value) qputenv(name, value);
    else qunsetenv(name);
  }
  // Restores the old value, or unsets the variable if it was not set before.
  ~EnvScope() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

}  // namespace

// KX_WININI takes precedence over XDG_CONFIG_HOME, and an empty KX_WININI counts as unset. An
// unset, empty or relative XDG_CONFIG_HOME falls back to ~/.config.
TEST(WinIni, FileComesFromTheVariableOrTheConfigFolder) {
  {
    EnvScope own("KX_WININI", "/srv/kx/WIN.INI");
    EnvScope xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(sys::WinIni::path(), QStringLiteral("/srv/kx/WIN.INI"));
  }
  EnvScope own("KX_WININI", "");
  {
    EnvScope xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(sys::WinIni::path(), QStringLiteral("/cfg/win.ini"));
  }
  for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
    EnvScope xdg("XDG_CONFIG_HOME", xdgValue);
    EXPECT_EQ(sys::WinIni::path(), QDir::homePath() + QStringLiteral("/.config/win.ini"));
  }
}

TEST(WinIni, ProfileFileNamesResolveLikeWindows) {
  EnvScope own("KX_WININI", "/srv/kx/win.ini");
  // win.ini in any letter case maps to the KX_WININI file itself. A bare name goes into that
  // file's folder, keeping its case. A name with a folder is only converted to local form, and an
  // empty name stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"WIN.INI", "/srv/kx/win.ini"},
      {"win.ini", "/srv/kx/win.ini"},
      {"Win.Ini", "/srv/kx/win.ini"},
      {"Korvex.ini", "/srv/kx/Korvex.ini"},
      {"C:\\Talvena\\Korvex.ini", "C:/Talvena/Korvex.ini"},
      {"/opt/kx/Korvex.ini", "/opt/kx/Korvex.ini"},
      {"sub\\WIN.INI", "sub/WIN.INI"},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sys::WinIni::resolve(QString::fromUtf8(name)), QString::fromUtf8(expected));
  }
}

TEST(WinPath, BackslashesBecomeSlashesAndTrailingSeparatorStays) {
  // Backslashes become slashes, a doubled separator shrinks to one (a leading double backslash
  // included), and a trailing separator is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Talvena\\Korvex\\", "C:/Talvena/Korvex/"},
      {"/opt/kx/usr\\frm\\", "/opt/kx/usr/frm/"},
      {"/data/\\except.log", "/data/except.log"},
      {"\\\\server\\share\\", "/server/share/"},
      {"/opt/kx", "/opt/kx"},
      {"Korvex.ini", "Korvex.ini"},
      {"", ""},
  };
  for (const auto& [in, expected] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(sys::WinPath::toLocal(QString::fromUtf8(in)), QString::fromUtf8(expected));
  }
  // hasFolder is true for either separator and for a drive prefix ending in a colon.
  EXPECT_TRUE(sys::WinPath::hasFolder(QStringLiteral("a\\b.ini")));
  EXPECT_TRUE(sys::WinPath::hasFolder(QStringLiteral("a/b.ini")));
  EXPECT_TRUE(sys::WinPath::hasFolder(QStringLiteral("C:b.ini")));
  EXPECT_FALSE(sys::WinPath::hasFolder(QStringLiteral("b.ini")));
}

TEST(WinPath, FolderAndNameJoinWithOneSeparator) {
  struct Przypadek {
    const char* folder;
    const char* nazwa;
    const char* wynik;
  };
  // A leading slash on the name is dropped when the folder is not empty, so /opt/kx/ joined with
  // /temp/ gives /opt/kx/temp/. With an empty folder the name comes back unchanged. An empty name
  // gives the folder with no separator added.
  const Przypadek cases[] = {
      {"/x/dane", "except.log", "/x/dane/except.log"},
      {"/x/dane/", "except.log", "/x/dane/except.log"},
      {"C:\\Talvena\\Dane", "except.log", "C:/Talvena/Dane/except.log"},
      {"C:\\Talvena\\Dane\\", "except.log", "C:/Talvena/Dane/except.log"},
      {"/opt/kx", "usr/frm/", "/opt/kx/usr/frm/"},
      {"/opt/kx/", "/temp/", "/opt/kx/temp/"},
      {"/srv/fb", "korvex.fdb", "/srv/fb/korvex.fdb"},
      {"", "korvex.fdb", "korvex.fdb"},
      {"", "/srv/fb/korvex.fdb", "/srv/fb/korvex.fdb"},
      {"/", "korvex.fdb", "/korvex.fdb"},
      {"/x/dane", "", "/x/dane"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " + " + c.nazwa);
    EXPECT_EQ(sys::WinPath::join(QString::fromUtf8(c.folder), QString::fromUtf8(c.nazwa)), QString::fromUtf8(c.wynik));
  }
}
