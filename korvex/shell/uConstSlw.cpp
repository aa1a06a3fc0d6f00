/*
 * Holds shared dictionaries: the act-kind tables that switch between resolution and decision
 * wording, paired resolution and decision words, execution type names, the catalogue of permission
 * functions, and the builders of rights strings. The act-kind arrays start empty and are filled
 * from the private kRodzaje table by UstawRodzajeAktow or, in mode 1, by UstawRodzajeDecyzji;
 * IndeksRodzajuAktu then maps a stored kind code to its slot. The catalogue is constant and is
 * addressed by 1-based number through FunkcjaUprawnienNr.
 */
#include "korvex/shell/uConstSlw.h"

#include "common/KontaUzytkownikow.h"

namespace uConstSlw {

// Names, codes and flags share one index: slot i of each array comes from kRodzaje[i], and both
// setup functions rewrite all three together.
std::array<QString, LiczbaRodzajowAktow> NazwyRodzajowAktow;
// Zero-initialised, so before any setup call every code is 0; IndeksRodzajuAktu(0) then finds slot
// 0 and every other code gives -1.
std::array<int, LiczbaRodzajowAktow> KodyRodzajowAktow{};
// Holds the flag from either the resolution column or the decision column of kRodzaje, depending
// on which setup function ran last.
std::array<int, LiczbaRodzajowAktow> FlagiRodzajowAktow{};
QStringList NazwyPoziomowZadan;

// The words come in pairs, each resolution form followed by its decision form: index 0 'Uchwała'
// goes with 1 'Decyzja', 2 'uchwalona' with 3 'podjęta', and so on, so an even index plus one
// gives the decision wording.
const std::array<QString, 18> SlowaUchwalDecyzji = {
    QStringLiteral("Uchwała"),   QStringLiteral("Decyzja"),  QStringLiteral("uchwalona"), QStringLiteral("podjęta"),
    QStringLiteral("uchwały"),   QStringLiteral("decyzji"),  QStringLiteral("uchwałę"),   QStringLiteral("decyzję"),
    QStringLiteral("Uchwały"),   QStringLiteral("Decyzje"),  QStringLiteral("uchwała"),   QStringLiteral("decyzja"),
    QStringLiteral("uchwały"),   QStringLiteral("decyzje"),  QStringLiteral("uchwalone"), QStringLiteral("podjęte"),
    QStringLiteral("uchwaloną"), QStringLiteral("podjętą")};

const std::array<QString, 3> NazwyTypowWykonania = {QStringLiteral("Przewidywane"), QStringLiteral("Rzeczywiste"),
                                                    QStringLiteral("Roczne")};

namespace {
// One act kind: its name in resolution wording and in decision wording, the code stored in the
// data, and a flag for each wording.
struct Rodzaj {
  const char16_t* uchwala;
  const char16_t* decyzja;
  int kod;
  int flagaUchwaly;
  int flagaDecyzji;
};
// The codes are not contiguous (0 to 3, then 7 to 9), so a slot has to be found by searching, not
// by indexing with the code. zarządzenie and układ wykonawczy are the only kinds whose flag is 0,
// and only in decision wording.
const Rodzaj kRodzaje[7] = {
    {u"uchwała budżetowa", u"decyzja", 0, 1, 1}, {u"autopoprawka", u"autopoprawka", 1, 1, 1},
    {u"uchwała", u"decyzja", 2, 1, 1},           {u"zarządzenie", u"zarządzenie", 3, 1, 0},
    {u"układ wykonawczy", u"układ wykonawczy", 7, 1, 0}, {u"projekt", u"projekt", 8, 1, 1},
    {u"wniosek", u"wniosek", 9, 1, 1}};
}  // namespace

// Fills the first seven slots with resolution names and flags; slots past the seventh, if the
// arrays have any, are not touched.
void UstawRodzajeAktow() {
  for (int i = 0; i < 7; ++i) {
    NazwyRodzajowAktow[i] = QString::fromUtf16(kRodzaje[i].uchwala);
    KodyRodzajowAktow[i] = kRodzaje[i].kod;
    FlagiRodzajowAktow[i] = kRodzaje[i].flagaUchwaly;
  }
}

// In mode 1 the same seven slots get the decision names and flags. The codes are identical in both
// columns, so IndeksRodzajuAktu gives the same slots in either wording.
void UstawRodzajeDecyzji(int tryb) {
  // Any other mode returns at once and keeps whatever wording was set before, so only a prior
  // UstawRodzajeAktow gives those modes their names.
  if (tryb != 1) return;
  for (int i = 0; i < 7; ++i) {
    NazwyRodzajowAktow[i] = QString::fromUtf16(kRodzaje[i].decyzja);
    KodyRodzajowAktow[i] = kRodzaje[i].kod;
    FlagiRodzajowAktow[i] = kRodzaje[i].flagaDecyzji;
  }
}

// Linear search over all LiczbaRodzajowAktow slots that returns the first index holding the code.
// For example, after setup code 7 is in slot 4.
int IndeksRodzajuAktu(int kod) {
  for (int i = 0; i < LiczbaRodzajowAktow; ++i)
    if (KodyRodzajowAktow[i] == kod) return i;
  // A code with no slot, such as 5, gives -1, and callers must handle that before indexing the
  // arrays.
  return -1;
}

// The trailing number on each line is its 1-based position for FunkcjaUprawnienNr; for example, 27
// is the line described as 'Zatwierdzanie zapotrzebowań'. Entries are not sorted by their first
// value (4500 follows 28000), so lookups go by position. The second value refers to the first
// value of the parent entry (1000 in entry 2 points to entry 1), and 0 marks a top entry. Each
// nesting level adds two leading blanks to the name. Descriptions start without blanks up to entry
// 54 and repeat the name's blanks from entry 55 on.
const std::array<FunkcjaUprawnien, LiczbaFunkcjiUprawnien> FunkcjeUprawnien = {{
    {1000, 0, 0, 0, 1, u"Plan_0", u"Planowanie", 1, 1, u"Planowanie"},  // 1
    {2000, 1000, 1, 0, 2, u"P_BJ", u"  Budżet jednostki", 1, 1, u"Planowanie budżetu jednostki"},  // 2
    {2010, 2000, 3, 0, 3, u"P_BJn", u"    tworzenie nowej wersji planu", 0, 1, u"Tworzenie nowej wersji planu jednostki"},  // 3
    {2020, 2000, 3, 0, 4, u"P_BJz", u"    zatwierdzanie wersji planu", 0, 1, u"Zatwierdzanie wersji planu jednostki"},  // 4
    {2030, 2000, 3, 0, 5, u"P_BJze", u"    edycja zatwierdzonych wersji", 0, 1, u"Edycja zatwierdzonych wersji planu jednostki"},  // 5
    {2040, 2000, 3, 0, 6, u"P_BJa", u"    wersje archiwalne", 0, 1, u"Wersje archiwalne planu jednostki"},  // 6
    {2051, 2000, 3, 0, 7, u"P_BJd", u"    wprowadzanie dochodów", 0, 1, u"Wprowadzanie dochodów do planu jednostki"},  // 7
    {2052, 2000, 3, 0, 9, u"P_BJw", u"    wprowadzanie wydatków", 0, 1, u"Wprowadzanie wydatków do planu jednostki"},  // 8
    {2053, 2000, 3, 0, 10, u"P_BJp", u"    wprowadzanie przychodów", 0, 1, u"Wprowadzanie przychodów do planu jednostki"},  // 9
    {2054, 2000, 3, 0, 11, u"P_BJr", u"    wprowadzanie rozchodów", 0, 1, u"Wprowadzanie rozchodów do planu jednostki"},  // 10
    {2055, 2000, 3, 0, 12, u"P_BJs", u"    wprowadzanie stanu środków", 0, 1, u"Wprowadzanie stanu środków do planu jednostki"},  // 11
    {3000, 1000, 1, 0, 13, u"P_HJ", u"  Harmonogram jednostki", 1, 1, u"Planowanie harmonogramu jednostki"},  // 12
    {3010, 3000, 3, 0, 14, u"P_HJn", u"    tworzenie nowej wersji harmonogramu", 0, 1, u"Tworzenie nowej wersji harmonogramu jednostki"},  // 13
    {3020, 3000, 3, 0, 15, u"P_HJz", u"    zatwierdzanie wersji harmonogramu", 0, 1, u"Zatwierdzanie wersji harmonogramu jednostki"},  // 14
    {3030, 3000, 3, 0, 17, u"P_HJa", u"    wersje archiwalne", 0, 1, u"Dostęp do wersji archiwalnych harmonogramu jednostki"},  // 15
    {3040, 3000, 3, 0, 18, u"P_HJze", u"    edycja zatwierdzonych wersji", 0, 1, u"Edycja zatwierdzonych wersji harmonogramu jednostki"},  // 16
    {4000, 1000, 1, 1, 19, u"P_WPI", u"  Zadania WPI", 1, 1, u"Planowanie wieloletnich programów inwestycyjnych"},  // 17
    {5000, 1000, 1, 1, 20, u"P_Uchw", u"  Uchwały budżetowe", 1, 1, u"Zarządzanie uchwałami budżetowymi"},  // 18
    {5010, 5000, 3, 1, 21, u"P_U1", u"    zatwierdzanie", 0, 1, u"Zatwierdzanie uchwał budżetowych (status \"uchwalona\")"},  // 19
    {6000, 1000, 1, 1, 22, u"P_BO", u"  Budżet organu", 1, 1, u"Planowanie budżetu organu"},  // 20
    {6010, 6000, 3, 1, 23, u"P_BO1", u"    zatwierdzanie", 0, 1, u"Zatwierdzanie budżetu organu"},  // 21
    {6020, 6000, 3, 1, 25, u"P_BO2", u"    usuwanie", 0, 1, u"Usuwanie wersji budżetu organu"},  // 22
    {7000, 1000, 2, 1, 26, u"P_HO", u"  Harmonogram organu", 1, 0, u"Planowanie harmonogramu organu"},  // 23
    {7010, 7000, 3, 1, 27, u"P_HOz", u"    zatwierdzanie", 0, 1, u"Zatwierdzanie harmonogramu ogranu"},  // 24
    {8000, 0, 0, 0, 28, u"Real_0", u"Realizacja", 1, 1, u"Realizacja"},  // 25
    {9000, 8000, 1, 0, 29, u"R_Zap", u"  Rejestr zapotrzebowań", 1, 1, u"Rejestr zapotrzebowań na środki"},  // 26
    {9010, 9000, 3, 0, 30, u"R_Zap1", u"    zatwierdzanie zapotrzebowań", 0, 1, u"Zatwierdzanie zapotrzebowań"},  // 27
    {10000, 8000, 1, 1, 31, u"R_Prz", u"  Rejestr przelewów", 1, 1, u"Rejestr przelewów"},  // 28
    {10010, 10000, 3, 1, 33, u"R_Prz1", u"    zatwierdzanie przelewów", 0, 1, u"Zatwierdzanie przelewów"},  // 29
    {11000, 0, 0, 0, 34, u"Kom_0", u"Komunikacja", 1, 1, u"Komunikacja"},  // 30
    {12000, 11000, 3, 0, 35, u"K_Imp", u"  Pobierz dane", 0, 1, u"Pobierz dane"},  // 31
    {13000, 11000, 3, 0, 36, u"K_Exp", u"  Wyślij plan", 0, 1, u"Wyślij plan"},  // 32
    {14000, 0, 0, 0, 37, u"Slw_0", u"Słowniki", 1, 1, u"Słowniki"},  // 33
    {15000, 14000, 1, 0, 38, u"S_Lata", u"  Lata budżetowe", 1, 1, u"Lata budżetowe"},  // 34
    {16000, 14000, 1, 0, 39, u"S_JB", u"  Jednostki", 1, 1, u"Jednostki"},  // 35
    {16010, 16000, 3, 0, 41, u"S_JBzs", u"    generowanie zadań standardowych", 0, 1, u"Generowanie zadań standardowych"},  // 36
    {16020, 16000, 3, 0, 42, u"S_JBtj", u"    edycja słownika typów jednostek", 0, 1, u"Edycja słownika typów jednostek"},  // 37
    {17000, 14000, 1, 0, 43, u"S_Dec", u"  Decydenci", 1, 1, u"Decydenci"},  // 38
    {18000, 14000, 1, 0, 44, u"S_KlB", u"  Klasyfikacja budżetowa", 1, 1, u"Klasyfikacja budżetowa"},  // 39
    {19000, 14000, 1, 0, 45, u"S_GrP", u"  Grupy paragrafów", 1, 1, u"Grupy paragrafów"},  // 40
    {20000, 14000, 1, 0, 46, u"S_Zad", u"  Zadania", 1, 1, u"Zadania"},  // 41
    {20010, 20000, 3, 0, 47, u"S_ZadO", u"    edycja części opisowej", 0, 1, u"Edycja części opisowej"},  // 42
    {21000, 14000, 1, 0, 49, u"S_GrZ", u"  Grupy zadań", 1, 1, u"Grupy zadań"},  // 43
    {22000, 14000, 1, 0, 50, u"S_ZrF", u"  Źródła finansowania", 1, 1, u"Źródła finansowania"},  // 44
    {23000, 14000, 1, 0, 51, u"S_Kon", u"  Kontrahenci", 1, 1, u"Kontrahenci"},  // 45
    {23010, 23000, 3, 0, 52, u"S_KonT", u"    edycja słownika typów kontrahentów", 0, 1, u"Edycja słownika typów kontrahentów"},  // 46
    {24000, 0, 0, 0, 53, u"Opt_0", u"Opcje", 1, 1, u"Opcje"},  // 47
    {25000, 24000, 1, 0, 54, u"P_Oper", u"  Operatorzy", 1, 1, u"Operatorzy (użytkownicy) programu"},  // 48
    {26000, 24000, 1, 0, 55, u"P_Par", u"  Parametry", 1, 1, u"Opcje i parametry programu"},  // 49
    {27000, 0, 0, 0, 57, u"Inne_0", u"Inne funkcje systemu", 1, 1, u"Inne funkcje systemu"},  // 50
    {28000, 27000, 1, 0, 58, u"I_JB", u"  Wszystkie jednostki", 1, 1, u"Uprawnienia do wszystkich jednostek budżetowych w systemie"},  // 51
    {4500, 1000, 1, 0, 59, u"P_PrWPI", u"  Programy WPI", 1, 1, u"Zarządzanie słownikiem programów WPI"},  // 52
    {4700, 1000, 1, 1, 60, u"P_UE", u"  Projekty UE", 1, 1, u"Zarządzanie projektami współfinansowanymi z funduszy strukturalnych"},  // 53
    {23500, 14000, 1, 0, 61, u"S_UE", u"  Fundusze strukturalne", 1, 1, u"Zarządzanie słownikami klasyfikacji funduszy strukturalnych"},  // 54
    {1500, 1000, 1, 0, 62, u"P_W", u"  Wnioski", 1, 1, u"  Wnioski o zmianę planu"},  // 55
    {1505, 1500, 3, 0, 63, u"P_Wn", u"    tworzenie nowego wniosku", 0, 1, u"    Tworzenie nowego wniosku o zmianę planu"},  // 56
    {1510, 1500, 3, 0, 65, u"P_Wz", u"    zatwierdzanie wniosku", 0, 1, u"    Zatwierdzanie wniosku o zmianę planu"},  // 57
    {1515, 1500, 3, 0, 66, u"P_Wze", u"    edycja zatwierdzonych wersji", 0, 1, u"    Edycja zatwierdzonych wersji wniosków"},  // 58
    {1535, 1500, 3, 0, 67, u"P_Wa", u"    wersje archiwalne", 0, 1, u"    Wersje archiwalne wniosków o zmianę planu"},  // 59
    {1551, 1500, 3, 0, 68, u"P_Wd", u"    wprowadzanie dochodów", 0, 1, u"    Wprowadzanie dochodów do wniosku"},  // 60
    {1552, 1500, 3, 0, 69, u"P_Ww", u"    wprowadzanie wydatków", 0, 1, u"    Wprowadzanie wydatków do wniosku"},  // 61
    {1553, 1500, 3, 0, 70, u"P_Wp", u"    wprowadzanie przychodów", 0, 1, u"    Wprowadzanie przychodów do wniosku"},  // 62
    {1554, 1500, 3, 0, 71, u"P_Wr", u"    wprowadzanie rozchodów", 0, 1, u"    Wprowadzanie rozchodów do wniosku"},  // 63
    {1555, 1500, 3, 0, 73, u"P_Ws", u"    wprowadzanie stanu środków", 0, 1, u"    Wprowadzanie stanu środków do wniosku"},  // 64
    {1520, 1500, 3, 0, 74, u"P_WwU", u"    włączanie do uchwały", 0, 1, u"    Włączanie wniosku do uchwały budżetowej"},  // 65
    {1525, 1500, 3, 0, 75, u"P_WuU", u"    usuwanie z uchwały", 0, 1, u"    Usuwanie wniosku z uchwały budżetowej"},  // 66
    {1530, 1500, 3, 0, 76, u"P_Wod", u"    odrzucanie", 0, 1, u"    Odrzucanie wniosku o zmianę planu"},  // 67
    {1540, 1500, 3, 0, 78, u"P_Wu", u"    wprowadzanie uwag", 0, 1, u"    Wprowadzanie uwag do wniosku"},  // 68
    {1545, 1500, 3, 0, 79, u"P_WuJST", u"    wprowadzanie uwag JST", 0, 1, u"    Wprowadzanie uwag JST do wniosku"},  // 69
    {13100, 11000, 3, 0, 81, u"K_ImpPW", u"  Pobierz przewidywane wykonanie", 0, 0, u"  Pobierz przewidywane wykonanie"},  // 70
    {13200, 11000, 3, 0, 82, u"K_ExpPW", u"  Wyślij przewidywane wykonanie", 0, 0, u"  Wyślij przewidywane wykonanie"},  // 71
    {13300, 11000, 3, 0, 83, u"K_ImpWn", u"  Pobierz wnioski", 0, 0, u"  Pobierz wnioski"},  // 72
    {13400, 11000, 3, 0, 84, u"K_ExpWn", u"  Wyślij wnioski", 0, 0, u"  Wyślij wnioski"},  // 73
    {29000, 27000, 3, 0, 85, u"I_JB_RW", u"  Pokazuj tylko jednostki \"do zapisu\"", 1, 1, u"  Pokazuj tylko jednostki, do których użytkownik ma uprawnienia \"do zapisu\""},  // 74
    {10500, 8000, 1, 0, 86, u"R_PW", u"  Przewidywane wykonanie", 1, 1, u"  Przewidywane wykonanie"},  // 75
    {10510, 10500, 3, 0, 87, u"R_PWn", u"    Inicjowanie nowego wykonania", 1, 1, u"    Inicjowanie nowego wykonania"},  // 76
    {10520, 10500, 3, 0, 89, u"R_PWz", u"    Zatwierdzanie wykonania", 1, 1, u"    Zatwierdzanie wykonania"},  // 77
    {10530, 10500, 3, 0, 90, u"R_PWnj", u"    Inicjowanie wykonania jednostkowego", 1, 1, u"    Inicjowanie wykonania jednostkowego"},  // 78
    {10540, 10500, 3, 0, 91, u"R_PWzj", u"    Zatwierdzanie wykonaina jednostkowego", 1, 1, u"    Zatwierdzanie wykonaina jednostkowego"},  // 79
    {10550, 10500, 3, 0, 92, u"R_PWoj", u"    Ustawianie wersji ostatecznej wykonania jednostkowego", 1, 1, u"    Ustawianie wersji ostatecznej wykonania jednostkowego"},  // 80
    {10560, 10500, 3, 0, 93, u"R_PWuj", u"    Usuwanie wykonania jednostkowego", 1, 1, u"    Usuwanie wykonania jednostkowego"},  // 81
    {10570, 10500, 3, 0, 94, u"R_PWe", u"    Edycja przewidywanego wykonania", 1, 1, u"    Edycja przewidywanego wykonania"},  // 82
    {10580, 10500, 3, 0, 95, u"R_PWez", u"    Edycja zatwierdzonej wersji wykonania", 1, 1, u"    Edycja zatwierdzonej wersji wykonania"},  // 83
    {10590, 10500, 3, 0, 97, u"R_PWa", u"    Wersje archiwalne", 1, 1, u"    Wersje archiwalne"},  // 84
    {1560, 1500, 1, 0, 98, u"P_WZad", u"    wnioski o zmianę zadań", 1, 1, u"    Edycja wniosków o zmianę zadań"},  // 85
    {1565, 1560, 3, 0, 99, u"P_WZadZ", u"      zatwierdzanie zadania", 1, 1, u"      zatwierdzanie zmiany w zadaniach"},  // 86
    {2060, 2000, 1, 0, 100, u"P_BJZad", u"    zmiana zadań", 1, 1, u"    Wprowadzanie zmian w zadaniach"},  // 87
    {2065, 2060, 0, 0, 101, u"P_BJZadZ", u"      zatwierdzanie zadania", 1, 1, u"      zatwierdzanie zmiany w zadaniach"},  // 88
    {37000, 0, 0, 0, 133, u"P_BZ", u"Budżet zadaniowy", 1, 1, u"Budżet zadaniowy"},  // 89
    {37010, 37000, 3, 0, 134, u"P_BZnowy", u"  Nowy dokument", 0, 1, u"  Nowy dokument"},  // 90
    {37020, 37000, 3, 0, 135, u"P_BZzatw", u"  Zatwierdzanie dokumentu", 0, 1, u"  Zatwierdzanie dokumentu"},  // 91
    {37030, 37000, 3, 0, 137, u"P_BZusun", u"  Usuwanie dokumentu", 0, 1, u"  Usuwanie dokumentu"},  // 92
    {37040, 37000, 1, 0, 138, u"P_BZpp", u"  Protokół pomiaru", 1, 1, u"  Protokół pomiaru"},  // 93
    {37050, 37000, 1, 0, 139, u"P_BZzz", u"  Plan mierników", 1, 1, u"  Plan mierników (zmiana parametrów zadania)"},  // 94
    {37060, 37000, 3, 0, 140, u"P_BZSMed", u"  Słownik mierników - edycja", 1, 1, u"  Słownik mierników - edycja"},  // 95
    {37070, 37000, 3, 0, 141, u"P_BZSMins", u"  Słownik mierników - nowe pozycje", 1, 1, u"  Słownik mierników - nowe pozycje"},  // 96
    {7100, 0, 0, 0, 142, u"WPF", u"WPF", 1, 1, u"WPF"},  // 97
    {7120, 7100, 2, 1, 143, u"WPF_p", u"  Prognozy", 1, 1, u"  Prognozy"},  // 98
    {7150, 7100, 2, 0, 145, u"WPF_wn", u"  Wnioski", 1, 1, u"  Wnioski"},  // 99
    {7140, 7100, 2, 0, 146, u"WPF_prz", u"  Przedsięwzięcia", 1, 1, u"  Przedsięwzięcia"},  // 100
    {7110, 7100, 2, 1, 147, u"WPF_u", u"  Uchwały", 1, 1, u"  Uchwały"},  // 101
    {7160, 7100, 2, 1, 148, u"WPF_slPoz", u"  Słownik pozycji", 1, 1, u"  Słownik pozycji"},  // 102
    {7900, 0, 0, 0, 149, u"DP", u"Dług publiczny", 0, 0, u"Dług publiczny"},  // 103
    {7905, 7900, 2, 1, 150, u"DP_r", u"  Rejestr zobowiązań", 0, 0, u"  Rejestr zobowiązań"},  // 104
    {7907, 7905, 3, 1, 151, u"DP_rNotA", u"    usuwanie statusu \"Aktywny\"", 0, 0, u"    usuwanie statusu \"Aktywny\""},  // 105
    {10800, 0, 0, 0, 153, u"A_A", u"Analiza", 1, 1, u"Analiza"},  // 106
    {10810, 10800, 2, 1, 154, u"A_Pp", u"  Prezentacja przekrojowa", 1, 1, u"  Prezentacja przekrojowa"},  // 107
    {10820, 10800, 2, 1, 155, u"A_Hz", u"  Historia zmian", 1, 1, u"  Historia zmian"},  // 108
    {10830, 10800, 2, 1, 156, u"A_O", u"  Opisówki", 0, 0, u"  Opisówki"},  // 109
    {10832, 10830, 3, 1, 157, u"A_Oimp", u"    import sprawozdań", 0, 0, u"    import sprawozdań"},  // 110
    {7130, 7100, 2, 0, 159, u"WPF_prg", u"  Programy", 1, 1, u"  Programy"},  // 111
}};

// numer is 1-based and matches the trailing numbers in the catalogue, so 1 gives the 'Planowanie'
// entry at index 0. The range 1 to LiczbaFunkcjiUprawnien is checked only by Q_ASSERT, so callers
// must keep to it.
const FunkcjaUprawnien& FunkcjaUprawnienNr(int numer) {
  Q_ASSERT(numer >= 1 && numer <= LiczbaFunkcjiUprawnien);
  return FunkcjeUprawnien[std::size_t(numer - 1)];
}

// Every byte is 0x80, with its top bit set and the rest clear. With bits counted from the top,
// that sets bits 0, 8, 16 and so on. XOR of two such strings gives all zeros, which is what
// ZerowePrawa returns.
QByteArray PustePrawa(int dlugosc) { return QByteArray(dlugosc, char(0x80)); }

// Every byte is zero, so no bit is set, not even the top bit of each byte that PustePrawa sets.
QByteArray ZerowePrawa(int dlugosc) { return QByteArray(dlugosc, char(0)); }

// A one-element table whose only name is computed by KontaUzytkownikow::NazwaOperacjiHistorii(1)
// when this file's statics are initialised.
const std::array<QString, 1> NazwyOperacjiHistoriiKont = {KontaUzytkownikow::NazwaOperacjiHistorii(1)};

}  // namespace uConstSlw
