#pragma once
#include <QByteArray>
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

// ---- rights system

// One entry of the built-in catalogue of program functions: the row it gives S_SEC_MENU
// (ID_SYS 1) and the read and write bits a new function gets in existing rights rows.
struct FunkcjaUprawnien {
  int ID_MENU;
  int PARENT;
  int TYP_U;  // 0 grouping entry, 1 read/write, 2 yes/no in the read bit, 3 yes/no in the write bit
  int TYP;    // 0 standard, 1 working on the units as a whole
  int BIT_POZ;
  const char16_t* KOD_POZ;
  const char16_t* NAZWA;    // with two leading blanks per level below the top
  int R;                    // default read bit
  int W;                    // default write bit
  const char16_t* UWAGI_D;
};

constexpr int LiczbaFunkcjiUprawnien = 111;
// Entry n of the catalogue is FunkcjeUprawnien[n - 1].
extern const std::array<FunkcjaUprawnien, LiczbaFunkcjiUprawnien> FunkcjeUprawnien;
const FunkcjaUprawnien& FunkcjaUprawnienNr(int numer);

constexpr int DlugoscPrawNowych = 40;
// The empty rights string (no right; the filler bit of every byte set) and the zero string
// of the computations, as raw bytes.
QByteArray PustePrawa(int dlugosc = DlugoscPrawNowych);
QByteArray ZerowePrawa(int dlugosc = DlugoscPrawNowych);

// Names of the account-history operations, index = operation type - 1.
extern const std::array<QString, 1> NazwyOperacjiHistoriiKont;

}  // namespace uConstSlw
