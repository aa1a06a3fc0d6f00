/*
 * Month names for the month box, where index 0 stands for the whole year and indexes 1 to 12 for
 * the months, with a lookup by number.
 */
#include "zaangazowanie/shell/FmZaangazowanieProcedury.h"

namespace FmZaangazowanie {

QStringList PozycjeMiesiecy() {
  return {QStringLiteral("(cały rok)"), QStringLiteral("styczeń"),     QStringLiteral("luty"),
          QStringLiteral("marzec"),     QStringLiteral("kwiecień"),    QStringLiteral("maj"),
          QStringLiteral("czerwiec"),   QStringLiteral("lipiec"),      QStringLiteral("sierpień"),
          QStringLiteral("wrzesień"),   QStringLiteral("październik"), QStringLiteral("listopad"),
          QStringLiteral("grudzień")};
}

QString NazwaMiesiaca(int numer) {
  if (numer < 0 || numer > 12) return QStringLiteral("???");
  return PozycjeMiesiecy().at(numer);
}

}  // namespace FmZaangazowanie
