#pragma once
#include <QString>

// The right a move of a document to the status needs (1 and 31 share one); empty: the status has
// none of its own, the documents write right is enough. The window and the module ask the same.
inline QString PrawoStatusu(int status) {
  switch (status) {
    case 0: return QStringLiteral("ZaDokSo");
    case 1:
    case 31: return QStringLiteral("ZaDokSza");
    case 2: return QStringLiteral("ZaDokSzm");
    case 3: return QStringLiteral("ZaDokSwn");
    case 4: return QStringLiteral("ZaDokSpo");
    case 5: return QStringLiteral("ZaDokSod");
    case 6: return QStringLiteral("ZaDokSar");
    case 7: return QStringLiteral("ZaDokSkr");
    default: return {};
  }
}
