/*
 * Reads and writes one ini-file key through sys::IniFile, on the path that sys::WinIni resolves.
 * The file, section, key and default are each clipped to 255 characters. State and Value interpret
 * whatever text Text returns.
 */
#include "common/Profile.h"

#include "platform/sys/IniFile.h"
#include "platform/sys/WinIni.h"

namespace {
// Values and names of the profile functions are kept to 255 characters.
QString cut(const QString& s) { return s.left(255); }
}  // namespace

void TProfile::setFileName(const QString& fileName) { fileName_ = cut(fileName); }
void TProfile::setSection(const QString& section) { section_ = cut(section); }
void TProfile::setEntry(const QString& entry) { entry_ = cut(entry); }
void TProfile::setDefaultText(const QString& text) { defaultText_ = cut(text); }

bool TProfile::complete() const { return !fileName_.isEmpty() && !section_.isEmpty() && !entry_.isEmpty(); }

QString TProfile::Text() {
  // An unset field also clears LastValue, so it never shows a value from an earlier key.
  if (!complete()) {
    last_.clear();
    return {};
  }
  const sys::IniFile ini(sys::WinIni::resolve(fileName_));
  last_ = cut(ini.value(section_, entry_, defaultText_));
  return last_;
}

void TProfile::setText(const QString& value) {
  if (!complete()) return;
  sys::IniFile ini(sys::WinIni::resolve(fileName_));
  const QString v = cut(value);
  // LastValue changes only when the write succeeds; a failed write keeps the previous value.
  if (ini.setValue(section_, entry_, v))
    last_ = v;
  else if (PrzyBledzieZapisu)
    PrzyBledzieZapisu(ini.path());
}

bool TProfile::State() {
  const QString t = Text();
  const QString u = t.toUpper();
  return u == QLatin1String("TRUE") || u == QLatin1String("YES") || t == QLatin1String("1");
}

void TProfile::setState(bool value) { setText(value ? QStringLiteral("True") : QStringLiteral("False")); }

int TProfile::Value() {
  const QString t = Text();
  bool ok = false;
  // Blanks around the number are ignored, so " 12 " gives 12; "yes" gives 1 through the same test
  // that State uses.
  const int v = t.trimmed().toInt(&ok);
  if (ok) return v;
  const QString u = t.toUpper();
  return (u == QLatin1String("TRUE") || u == QLatin1String("YES") || t == QLatin1String("1")) ? 1 : 0;
}

void TProfile::setValue(int value) { setText(QString::number(value)); }
