/*
 * Orders two version strings byte by byte after encoding both to code page 1250.
 */
#include "common/PorownanieWersji.h"

#include <QByteArray>
#include <algorithm>

#include "platform/sys/Cp1250.h"

int PorownajWersje(const QString& a, const QString& b) {
  const QByteArray x = Cp1250::encode(a);
  const QByteArray y = Cp1250::encode(b);
  const qsizetype n = std::min(x.size(), y.size());
  for (qsizetype i = 0; i < n; ++i)
    if (x[i] != y[i]) return uchar(x[i]) < uchar(y[i]) ? -1 : 1;
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}
