#include "korvex/shell/uConstSlw.h"

namespace uConstSlw {

std::array<QString, LiczbaRodzajowAktow> NazwyRodzajowAktow;
std::array<int, LiczbaRodzajowAktow> KodyRodzajowAktow{};
std::array<int, LiczbaRodzajowAktow> FlagiRodzajowAktow{};
QStringList NazwyPoziomowZadan;

const std::array<QString, 18> SlowaUchwalDecyzji = {
    QStringLiteral("Uchwała"),   QStringLiteral("Decyzja"),  QStringLiteral("uchwalona"), QStringLiteral("podjęta"),
    QStringLiteral("uchwały"),   QStringLiteral("decyzji"),  QStringLiteral("uchwałę"),   QStringLiteral("decyzję"),
    QStringLiteral("Uchwały"),   QStringLiteral("Decyzje"),  QStringLiteral("uchwała"),   QStringLiteral("decyzja"),
    QStringLiteral("uchwały"),   QStringLiteral("decyzje"),  QStringLiteral("uchwalone"), QStringLiteral("podjęte"),
    QStringLiteral("uchwaloną"), QStringLiteral("podjętą")};

const std::array<QString, 3> NazwyTypowWykonania = {QStringLiteral("Przewidywane"), QStringLiteral("Rzeczywiste"),
                                                    QStringLiteral("Roczne")};

namespace {
struct Rodzaj {
  const char16_t* uchwala;
  const char16_t* decyzja;
  int kod;
  int flagaUchwaly;
  int flagaDecyzji;
};
const Rodzaj kRodzaje[7] = {
    {u"uchwała budżetowa", u"decyzja", 0, 1, 1}, {u"autopoprawka", u"autopoprawka", 1, 1, 1},
    {u"uchwała", u"decyzja", 2, 1, 1},           {u"zarządzenie", u"zarządzenie", 3, 1, 0},
    {u"układ wykonawczy", u"układ wykonawczy", 7, 1, 0}, {u"projekt", u"projekt", 8, 1, 1},
    {u"wniosek", u"wniosek", 9, 1, 1}};
}  // namespace

void UstawRodzajeAktow() {
  for (int i = 0; i < 7; ++i) {
    NazwyRodzajowAktow[i] = QString::fromUtf16(kRodzaje[i].uchwala);
    KodyRodzajowAktow[i] = kRodzaje[i].kod;
    FlagiRodzajowAktow[i] = kRodzaje[i].flagaUchwaly;
  }
}

void UstawRodzajeDecyzji(int tryb) {
  if (tryb != 1) return;
  for (int i = 0; i < 7; ++i) {
    NazwyRodzajowAktow[i] = QString::fromUtf16(kRodzaje[i].decyzja);
    KodyRodzajowAktow[i] = kRodzaje[i].kod;
    FlagiRodzajowAktow[i] = kRodzaje[i].flagaDecyzji;
  }
}

int IndeksRodzajuAktu(int kod) {
  for (int i = 0; i < LiczbaRodzajowAktow; ++i)
    if (KodyRodzajowAktow[i] == kod) return i;
  return -1;
}

}  // namespace uConstSlw
