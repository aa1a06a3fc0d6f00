/*
 * Gives the product's display name and a file version forced into four dot-separated numbers,
 * taken from the application version or, when that is empty and KX_VERSION is defined, from that
 * macro.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>

#include "zaangazowanie/shell/DlgBox.h"

namespace VersionInfo {

QString NazwaProduktu() { return QGuiApplication::applicationDisplayName(); }

QString CzteryCzesci(const QString& wersja) {
  const QStringList czesci = wersja.trimmed().split(u'.');
  QStringList wynik;
  for (int i = 0; i < 4; ++i) {
    uint liczba = 0;
    if (i < czesci.size()) {
      const QString& c = czesci[i];
      qsizetype cyfry = 0;
      while (cyfry < c.size() && c[cyfry].isDigit() && c[cyfry].unicode() < 128) ++cyfry;
      liczba = std::min(c.left(cyfry).toUInt(), 65535u);  // a part is a 16-bit number
    }
    wynik << QString::number(liczba);
  }
  return wynik.join(u'.');
}

QString WersjaPliku() {
  QString wersja = QCoreApplication::applicationVersion();
#ifdef KX_VERSION
  if (wersja.isEmpty()) wersja = QStringLiteral(KX_VERSION);
#endif
  return CzteryCzesci(wersja);
}

}  // namespace VersionInfo
