/*
 * Holds the fixed rights catalogue as one static array of 117 entries in index order and answers
 * lookups over it. PozycjaNr turns a 1-based index into a pointer to the matching slot.
 * PozycjaRejestru decides from the code alone whether an entry belongs to the register.
 * PozycjaKodu scans the array for a register entry with an exactly equal code. Every pointer
 * returned here points into the static array, so it stays valid for the whole run and must never
 * be freed; nothing here changes the array after its initialization.
 */
#include "zaangazowanie/shell/KatalogUprawnien.h"

namespace KatalogUprawnien {

namespace {

// Each entry's indeks equals its array position plus one, and PozycjaNr relies on this. Inserting
// or reordering an entry shifts every later index, and the update steps pick entries by number
// (114, 117). Only entries 1, 50, 51, 74 and 89 to 117 carry menu numbers, names and descriptions;
// the others hold zeros and null name pointers, with TYP 1 on some. PARENT values match another
// entry's ID_MENU: entry 92's 31100 is entry 91's ID_MENU, and top entries such as 50 and 89 have
// PARENT 0.
const std::array<Pozycja, LiczbaPozycji> kPozycje = {{
    {1, u"ZaImpEZD", 34200, 34000, 3, 0, 1, u"    Import z EZD E-Instytucje", u"Import dokumentów z systemu EZD E-Instytucje"},
    {2, u"P_BJ", 0, 0, 0, 0, 0, nullptr, nullptr},
    {3, u"P_BJn", 0, 0, 0, 0, 0, nullptr, nullptr},
    {4, u"P_BJz", 0, 0, 0, 0, 0, nullptr, nullptr},
    {5, u"P_BJze", 0, 0, 0, 0, 0, nullptr, nullptr},
    {6, u"P_BJa", 0, 0, 0, 0, 0, nullptr, nullptr},
    {7, u"P_BJd", 0, 0, 0, 0, 0, nullptr, nullptr},
    {8, u"P_BJw", 0, 0, 0, 0, 0, nullptr, nullptr},
    {9, u"P_BJp", 0, 0, 0, 0, 0, nullptr, nullptr},
    {10, u"P_BJr", 0, 0, 0, 0, 0, nullptr, nullptr},
    {11, u"P_BJs", 0, 0, 0, 0, 0, nullptr, nullptr},
    {12, u"P_HJ", 0, 0, 0, 0, 0, nullptr, nullptr},
    {13, u"P_HJn", 0, 0, 0, 0, 0, nullptr, nullptr},
    {14, u"P_HJz", 0, 0, 0, 0, 0, nullptr, nullptr},
    {15, u"P_HJa", 0, 0, 0, 0, 0, nullptr, nullptr},
    {16, u"P_HJze", 0, 0, 0, 0, 0, nullptr, nullptr},
    {17, u"P_WPI", 0, 0, 0, 1, 0, nullptr, nullptr},
    {18, u"P_Uchw", 0, 0, 0, 1, 0, nullptr, nullptr},
    {19, u"P_U1", 0, 0, 0, 1, 0, nullptr, nullptr},
    {20, u"P_BO", 0, 0, 0, 1, 0, nullptr, nullptr},
    {21, u"P_BO1", 0, 0, 0, 1, 0, nullptr, nullptr},
    {22, u"P_BO2", 0, 0, 0, 1, 0, nullptr, nullptr},
    {23, u"P_HO", 0, 0, 0, 1, 0, nullptr, nullptr},
    {24, u"P_HOz", 0, 0, 0, 1, 0, nullptr, nullptr},
    {25, u"Real_0", 0, 0, 0, 0, 0, nullptr, nullptr},
    {26, u"R_Zap", 0, 0, 0, 0, 0, nullptr, nullptr},
    {27, u"R_Zap1", 0, 0, 0, 0, 0, nullptr, nullptr},
    {28, u"R_Prz", 0, 0, 0, 1, 0, nullptr, nullptr},
    {29, u"R_Prz1", 0, 0, 0, 1, 0, nullptr, nullptr},
    {30, u"Kom_0", 0, 0, 0, 0, 0, nullptr, nullptr},
    {31, u"K_Imp", 0, 0, 0, 0, 0, nullptr, nullptr},
    {32, u"K_Exp", 0, 0, 0, 0, 0, nullptr, nullptr},
    {33, u"Slw_0", 0, 0, 0, 0, 0, nullptr, nullptr},
    {34, u"S_Lata", 0, 0, 0, 0, 0, nullptr, nullptr},
    {35, u"S_JB", 0, 0, 0, 0, 0, nullptr, nullptr},
    {36, u"S_JBzs", 0, 0, 0, 0, 0, nullptr, nullptr},
    {37, u"S_JBtj", 0, 0, 0, 0, 0, nullptr, nullptr},
    {38, u"S_Dec", 0, 0, 0, 0, 0, nullptr, nullptr},
    {39, u"S_KlB", 0, 0, 0, 0, 0, nullptr, nullptr},
    {40, u"S_GrP", 0, 0, 0, 0, 0, nullptr, nullptr},
    {41, u"S_Zad", 0, 0, 0, 0, 0, nullptr, nullptr},
    {42, u"S_ZadO", 0, 0, 0, 0, 0, nullptr, nullptr},
    {43, u"S_GrZ", 0, 0, 0, 0, 0, nullptr, nullptr},
    {44, u"S_ZrF", 0, 0, 0, 0, 0, nullptr, nullptr},
    {45, u"S_Kon", 0, 0, 0, 0, 0, nullptr, nullptr},
    {46, u"S_KonT", 0, 0, 0, 0, 0, nullptr, nullptr},
    {47, u"Opt_0", 0, 0, 0, 0, 0, nullptr, nullptr},
    {48, u"P_Oper", 0, 0, 0, 0, 0, nullptr, nullptr},
    {49, u"P_Par", 0, 0, 0, 0, 0, nullptr, nullptr},
    {50, u"Inne_0", 27000, 0, 0, 0, 57, u"Inne funkcje systemu", u"Inne funkcje systemu"},
    {51, u"I_JB", 28000, 27000, 1, 0, 58, u"  Wszystkie jednostki", u"Uprawnienia do wszystkich jednostek budżetowych w systemie"},
    {52, u"P_PrWPI", 0, 0, 0, 0, 0, nullptr, nullptr},
    {53, u"P_UE", 0, 0, 0, 1, 0, nullptr, nullptr},
    {54, u"S_UE", 0, 0, 0, 0, 0, nullptr, nullptr},
    {55, u"P_W", 0, 0, 0, 0, 0, nullptr, nullptr},
    {56, u"P_Wn", 0, 0, 0, 0, 0, nullptr, nullptr},
    {57, u"P_Wz", 0, 0, 0, 0, 0, nullptr, nullptr},
    {58, u"P_Wze", 0, 0, 0, 0, 0, nullptr, nullptr},
    {59, u"P_Wa", 0, 0, 0, 0, 0, nullptr, nullptr},
    {60, u"P_Wd", 0, 0, 0, 0, 0, nullptr, nullptr},
    {61, u"P_Ww", 0, 0, 0, 0, 0, nullptr, nullptr},
    {62, u"P_Wp", 0, 0, 0, 0, 0, nullptr, nullptr},
    {63, u"P_Wr", 0, 0, 0, 0, 0, nullptr, nullptr},
    {64, u"P_Ws", 0, 0, 0, 0, 0, nullptr, nullptr},
    {65, u"P_WwU", 0, 0, 0, 0, 0, nullptr, nullptr},
    {66, u"P_WuU", 0, 0, 0, 0, 0, nullptr, nullptr},
    {67, u"P_Wod", 0, 0, 0, 0, 0, nullptr, nullptr},
    {68, u"P_Wu", 0, 0, 0, 0, 0, nullptr, nullptr},
    {69, u"P_WuJST", 0, 0, 0, 0, 0, nullptr, nullptr},
    {70, u"K_ImpPW", 0, 0, 0, 0, 0, nullptr, nullptr},
    {71, u"K_ExpPW", 0, 0, 0, 0, 0, nullptr, nullptr},
    {72, u"K_ImpWn", 0, 0, 0, 0, 0, nullptr, nullptr},
    {73, u"K_ExpWn", 0, 0, 0, 0, 0, nullptr, nullptr},
    {74, u"I_JB_RW", 29000, 27000, 3, 0, 85, u"  Pokazuj tylko jednostki \"do zapisu\"", u"Pokazuj tylko jednostki, do których użytkownik ma uprawnienia \"do zapisu\""},
    {75, u"R_PW", 0, 0, 0, 0, 0, nullptr, nullptr},
    {76, u"R_PWn", 0, 0, 0, 0, 0, nullptr, nullptr},
    {77, u"R_PWz", 0, 0, 0, 0, 0, nullptr, nullptr},
    {78, u"R_PWnj", 0, 0, 0, 0, 0, nullptr, nullptr},
    {79, u"R_PWzj", 0, 0, 0, 0, 0, nullptr, nullptr},
    {80, u"R_PWoj", 0, 0, 0, 0, 0, nullptr, nullptr},
    {81, u"R_PWuj", 0, 0, 0, 0, 0, nullptr, nullptr},
    {82, u"R_PWe", 0, 0, 0, 0, 0, nullptr, nullptr},
    {83, u"R_PWez", 0, 0, 0, 0, 0, nullptr, nullptr},
    {84, u"R_PWa", 0, 0, 0, 0, 0, nullptr, nullptr},
    {85, u"P_WZad", 0, 0, 0, 0, 0, nullptr, nullptr},
    {86, u"P_WZadZ", 0, 0, 0, 0, 0, nullptr, nullptr},
    {87, u"P_BJZad", 0, 0, 0, 0, 0, nullptr, nullptr},
    {88, u"P_BJZadZ", 0, 0, 0, 0, 0, nullptr, nullptr},
    {89, u"Zaang", 30000, 0, 0, 0, 102, u"Doduduvarorez", u"Doduduvarorez"},
    {90, u"ZaDok", 31000, 30000, 1, 0, 103, u"  Dokumenty", u"Dokumenty"},
    {91, u"ZaDokW", 31100, 31000, 1, 0, 105, u"    Wszystkie", u"Wszystkie"},
    {92, u"ZaDokDo", 31101, 31100, 3, 0, 106, u"      dodaj dokument", u"dodaj dokument"},
    {93, u"ZaDokSo", 31102, 31100, 3, 0, 107, u"      status otwarty", u"status otwarty"},
    {94, u"ZaDokSza", 31103, 31100, 3, 0, 108, u"      status zaakceptowany", u"status zaakceptowany"},
    {95, u"ZaDokSzm", 31104, 31100, 3, 0, 109, u"      status zamknięty", u"status zamknięty"},
    {96, u"ZaDokSwn", 31105, 31100, 3, 0, 110, u"      status wniosek", u"status wniosek"},
    {97, u"ZaDokSpo", 31106, 31100, 3, 0, 111, u"      status poprawiany", u"status poprawiany"},
    {98, u"ZaDokSod", 31107, 31100, 3, 0, 113, u"      status odrzucony", u"status odrzucony"},
    {99, u"ZaDokSar", 31108, 31100, 3, 0, 114, u"      status archiwalny ", u"status archiwalny "},
    {100, u"ZaDokSkr", 31109, 31100, 3, 0, 115, u"      status korygowany", u"status korygowany"},
    {101, u"ZaDokAn", 31110, 31100, 3, 0, 116, u"      dodaj aneks", u"dodaj aneks"},
    {102, u"ZaDokUn", 31111, 31100, 3, 0, 117, u"      usuń dokument", u"usuń dokument"},
    {103, u"ZaGenPd", 31112, 31100, 3, 0, 131, u"      generowanie poddokumentu", u"generowanie poddokument o poziomie realizacja"},
    {104, u"ZaDokWy", 31200, 31000, 1, 0, 118, u"    Wyszukaj", u"Wyszukaj"},
    {105, u"ZaDokWyEd", 31210, 31200, 3, 0, 119, u"      edycja wyszukanych\t", u"edycja wyszukanych"},
    {106, u"ZaDokTyp", 31300, 31000, 1, 0, 121, u"    Wybrany typ  ", u"Wybrany typ  "},
    {107, u"ZaRapt", 32000, 30000, 1, 0, 122, u"  Raporty ", u"Raporty "},
    {108, u"ZaSlw", 33000, 30000, 1, 0, 123, u"  Słowniki", u"Słowniki"},
    {109, u"ZaSlwDok", 33100, 33000, 1, 0, 124, u"    Dokumenty ", u"Dokumenty "},
    {110, u"ZaSlwEty", 33200, 33000, 1, 0, 125, u"    Etykiety", u"Etykiety"},
    {111, u"ZaSlwPlnK", 33300, 33000, 1, 0, 126, u"    Plan kont ", u"Plan kont "},
    {112, u"ZaSlwOkr", 33400, 33000, 1, 0, 127, u"    Okresy", u"Okresy"},
    {113, u"ZaKom", 34000, 30000, 1, 0, 129, u"  Komunikacja", u"Komunikacja"},
    {114, u"ZaProg", 35000, 30000, 1, 0, 130, u"  Program", u"Edycja danych użytkowników, edycja uprawnień."},
    {115, u"ZaS_Zam", 33500, 33000, 1, 0, 132, u"    Słownik zamówień publicznych", u"Słownik zamówień publicznych"},
    {116, u"ZaImpLotus", 34100, 34000, 3, 0, 158, u"    Import z Lotusa", u"Import danych z Lotusa"},
    {117, u"ZaAdminist", 35100, 30000, 1, 0, 161, u"    Administracja", u"Opcje konfiguracyjne programu"},
}};

}  // namespace

// Read-only access to the whole array, for callers that walk every entry, whether it belongs to
// the register or not.
const std::array<Pozycja, LiczbaPozycji>& Pozycje() { return kPozycje; }

// Maps index n to slot n-1. PozycjaNr(1) gives the entry coded ZaImpEZD and PozycjaNr(117) gives
// the last one; 0, negative numbers and 118 give nullptr, so callers must test the result before
// using it.
const Pozycja* PozycjaNr(int indeks) {
  // Both bounds are checked before the subtraction, so the conversion to std::size_t never sees a
  // negative value.
  if (indeks < 1 || indeks > LiczbaPozycji) return nullptr;
  return &kPozycje[std::size_t(indeks - 1)];
}

// The test ignores the case of the code. "ZaDok" becomes "ZADOK" and passes by its prefix, and
// "Inne_0" becomes "INNE_0" and passes by equality. "P_BJ" and "Kom_0" fail. In this table the
// entries that pass are exactly the ones that carry a name and a description.
bool PozycjaRejestru(const Pozycja& p) {
  const QString kod = p.Kod().toUpper();
  return kod.startsWith(QLatin1String("ZA")) || kod == QLatin1String("INNE_0") || kod == QLatin1String("I_JB") ||
         kod == QLatin1String("I_JB_RW");
}

// Unlike PozycjaRejestru, the code comparison here is exact and case-sensitive: "ZaDok" finds
// entry 90, but "ZADOK" gives nullptr. A code found only among the non-register entries, such as
// "P_BJ", also gives nullptr.
const Pozycja* PozycjaKodu(const QString& kod) {
  // A linear scan in index order that returns the first entry that passes both tests.
  for (const Pozycja& p : kPozycje)
    if (PozycjaRejestru(p) && p.Kod() == kod) return &p;
  return nullptr;
}

}  // namespace KatalogUprawnien
