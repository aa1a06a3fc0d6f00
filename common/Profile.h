#pragma once
#include <QString>
#include <functional>
#include <optional>

// One entry of an ini file: set the file, section and key, then read or write the value as
// text, yes/no or integer. The only way the programs touch Korvex.ini and WIN.INI.
class TProfile {
 public:
  TProfile() = default;

  // "WIN.INI" (the default) or a name without a folder: the profile files of the WIN.INI
  // stand-in's folder; a path with a folder: that file.
  void setFileName(const QString& fileName);
  const QString& FileName() const { return fileName_; }
  void setSection(const QString& section);
  const QString& Section() const { return section_; }
  void setEntry(const QString& entry);
  const QString& Entry() const { return entry_; }
  void setDefaultText(const QString& text);
  const QString& DefaultText() const { return defaultText_; }

  // Empty while the file, section or key is not set; DefaultText for a missing key.
  QString Text();
  // Writes the key (creating section and file); nothing when any of the three is not set.
  void setText(const QString& value);
  // "TRUE", "YES" (any case) and "1" are true.
  bool State();
  void setState(bool value);
  // The text as an integer; when it is no number, 1 for a true State, else 0.
  int Value();
  void setValue(int value);

  // The last value read or successfully written.
  const QString& LastValue() const { return last_; }

  // Called with the file's path when a write fails (a read-only folder, a file that is not
  // text); the owner tells the user. Unset: the failure stays silent.
  std::function<void(const QString& plik)> PrzyBledzieZapisu;

 private:
  bool complete() const;
  QString fileName_ = QStringLiteral("WIN.INI");
  QString section_;
  QString entry_;
  QString defaultText_;
  QString last_;
};
