/*
 * Tells whether a configuration file is named, and holds the single program-wide session.
 */
#include "korvex/shell/Sesja.h"

bool TSesja::JestKonfiguracja() const {
  return !Ini.FileName().isEmpty() && Ini.FileName().compare(QStringLiteral("WIN.INI"), Qt::CaseInsensitive) != 0;
}

TSesja& Sesja() {
  static TSesja sesja;
  return sesja;
}
