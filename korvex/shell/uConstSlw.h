#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The shared vocabulary: act kinds and their two wordings, resolution/decision word pairs,
// execution kinds, task-level captions.
namespace uConstSlw {

constexpr int LiczbaRodzajowAktow = 9;
extern std::array<QString, LiczbaRodzajowAktow> NazwyRodzajowAktow;
extern std::array<int, LiczbaRodzajowAktow> KodyRodzajowAktow;
extern std::array<int, LiczbaRodzajowAktow> FlagiRodzajowAktow;

// Element 2k + TrybDokumentow (0 resolutions, 1 decisions) is the word of pair k.
extern const std::array<QString, 18> SlowaUchwalDecyzji;
extern const std::array<QString, 3> NazwyTypowWykonania;
extern QStringList NazwyPoziomowZadan;

void UstawRodzajeAktow();
// Mode 1 switches entries 0..6 to the decision wording and flags; other modes change nothing.
void UstawRodzajeDecyzji(int tryb);
// First index whose code equals the argument, or -1.
int IndeksRodzajuAktu(int kod);

}  // namespace uConstSlw
