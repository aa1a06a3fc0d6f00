/*
 * Holds the static tables behind the main window's commands: the menu bar, the navigation bars,
 * the rights rows, and the keys that run without the dictionaries. Each table is built once, on
 * first call, and returned by reference. An entry's suffix links the tables, naming action "MMb_"
 * + suffix, buttons "bMb_", "JBMb_" and "oMb_" + suffix, and the rights row that enables them.
 * Order in a table is the order on screen.
 */
#include "korvex/shell/MainMenu.h"

namespace MainMenu {

namespace {
// The suffix is read as Latin-1 and the title as UTF-16, so Polish letters survive. An item has a
// click handler unless told otherwise.
Pozycja p(const char* s, const char16_t* t, bool obsluga = true) {
  return {QString::fromLatin1(s), QString::fromUtf16(t), obsluga};
}
}  // namespace

// Menus in menu-bar order. Items marked false get no click handler in budujMenu. The empty suffix
// is the exit item: budujMenu connects it to close and registers it in PozycjeMenu under no key.
// "limityWPF" is hidden once built.
const std::vector<Menu>& MenuGlowne() {
  static const std::vector<Menu> m = {
      {QStringLiteral("Zadania"),
       {p("Z_zad", u"Zadania", false), p("Z_grz", u"Grupy zadań", false),
        p("Z_protP", u"Protokół pomiaru miernika", false), p("Z_zmZad", u"Plan mierników", false)}},
      {QStringLiteral("&Planowanie"),
       {p("wnios", u"Wniosek"), p("plan_pr", u"Plan - projekt"), p("jed", u"Budżet jednostki"),
        p("harm_jed", u"Harmonogram jednostki"), p("ZadUE", u"Projekty UE"), p("uchw", u"Uchwały budżetowe"),
        p("org", u"Budżet organu"), p("harm_org", u"Harmonogram organu"), p("bil_wnios", u"Bilans wniosków"),
        p("about", u"O ..."), p("", u"Koniec")}},
      {QStringLiteral("&Wieloletni plan"),
       {p("UchwWPF", u"Uchwały"), p("ProgWPF", u"Prognozy"), p("WPIprg", u"Programy"), p("WPI", u"Zadania"),
        p("WPIwski", u"Wnioski"), p("limityWPF", u"Limity"), p("slwWPF", u"Słownik pozycji")}},
      {QStringLiteral("Dług publiczny"), {p("RejD", u"Rejestr zobowiązań", false)}},
      {QStringLiteral("&Realizacja"),
       {p("zapotrz", u"Zapotrzebowania"), p("przelewy", u"Przelewy"), p("pWyk", u"Przewidywane wykonanie")}},
      {QStringLiteral("&Analiza"),
       {p("StanD", u"Stan na dzień"), p("HistP", u"Historia zmian paragrafu"), p("Opis", u"Sprawozdania opisowe")}},
      {QStringLiteral("&Komunikacja"),
       {p("export", u"Wyślij plan"), p("PWyk_eksport", u"Wyślij wykonanie"), p("Wn_eksport", u"Wyślij Wniosek"),
        p("Hrm_eksport", u"Wyślij Harmonogram"), p("ProgWPF_eksport", u"Wyślij prognozę WPF"),
        p("Wn_WPF_eksport", u"Wyślij wniosek WPF"), p("import", u"Pobierz plan"),
        p("PWyk_import", u"Pobierz wykonanie"), p("Wn_import", u"Pobierz Wniosek"),
        p("Hrm_import", u"Pobierz Harmonogram"), p("ProgWPF_import", u"Pobierz prognozę WPF"),
        p("Wn_WPF_import", u"Pobierz wniosek WPF ")}},
      {QStringLiteral("&Słowniki"),
       {p("LataB", u"Lata budżetowe"), p("JB", u"Jednostki"), p("dec", u"Decydenci"), p("kontr", u"Kontrahenci"),
        p("klasb", u"Klasyfikacja budżetowa"), p("grp", u"Grupy paragrafów"), p("zad", u"Zadania"),
        p("grz", u"Grupy zadań"), p("KlasUE", u"Fundusze strukturalne", false), p("zrfin", u"Źródła finansowania")}},
      {QStringLiteral("&Opcje"),
       {p("pass", u"Hasło"), p("oper", u"Operatorzy"), p("options", u"Parametry"), p("RejZ", u"Rejestr zdarzeń"),
        p("InterfO", u"Interfejs opisówek", false)}},
  };
  return m;
}

// Bars in toolbox order, except "Komunikacja", which is built but never added. The handler flag
// has no effect here because budujPaski connects every button. The captions before "wnios" and
// "uchw" on "Planowanie" depend on those suffixes staying in this bar.
const std::vector<Menu>& PaskiNawigacji() {
  static const std::vector<Menu> m = {
      {QStringLiteral("Planowanie"),
       {p("wnios", u"Wniosek"), p("plan_pr", u"Plan - projekt"), p("jed", u"Budżet"), p("harm_jed", u"Harmonogram"),
        p("ZadUE", u"Projekty UE"), p("uchw", u"Uchwały"), p("org", u"Budżet"), p("harm_org", u"Harmonogram"),
        p("bil_wnios", u"Bilans wniosków")}},
      {QStringLiteral("Realizacja"),
       {p("zapotrz", u"Zapotrzebowania"), p("przelewy", u"Przelewy"), p("pWyk", u"Przewidywane wykonanie")}},
      {QStringLiteral("Komunikacja"),
       {p("import", u"Pobierz plan"), p("export", u"Wyślij plan"), p("PWyk_import", u"Pobierz wykonanie"),
        p("PWyk_eksport", u"Wyślij wykonanie"), p("Wn_import", u"Pobierz Wniosek"), p("Wn_eksport", u"Wyślij Wniosek"),
        p("Hrm_import", u"Pobierz Harmonogram"), p("Hrm_eksport", u"Wyślij Harmonogram"),
        p("Wn_WPF_eksport", u"Wyślij wniosek WPF"), p("Wn_WPF_import", u"Pobierz wniosek WPF"),
        p("ProgWPF_eksport", u"Wyślij prognozę WPF"), p("ProgWPF_import", u"Pobierz prognozę WPF")}},
      {QStringLiteral("Słowniki"),
       {p("LataB", u"Lata budżetowe"), p("JB", u"Jednostki"), p("dec", u"Decydenci"), p("kontr", u"Kontrahenci"),
        p("zad", u"Zadania"), p("grp", u"Grupy paragrafów"), p("klasb", u"Klasyfikacja budżetowa"),
        p("grz", u"Grupy zadań"), p("zrfin", u"Źródła finansowania"), p("KlasUE", u"Fundusze strukturalne")}},
      {QStringLiteral("Opcje"),
       {p("pass", u"Hasło"), p("oper", u"Operatorzy"), p("options", u"Parametry"), p("about", u"O programie ..."),
        p("RejZ", u"Rejestr zdarzeń"), p("InterfO", u"Interfejs opisówek", false)}},
      {QStringLiteral("Analiza"),
       {p("StanD", u"Prezentacja przekrojowa"), p("HistP", u"Historia zmian"), p("Opis", u"Sprawozdania opisowe")}},
      {QStringLiteral("WPF"),
       {p("UchwWPF", u"Uchwały"), p("ProgWPF", u"Prognozy"), p("WPIprg", u"Programy"), p("WPI", u"Zadania"),
        p("WPIwski", u"Wnioski"), p("limityWPF", u"Limity"), p("slwWPF", u"Słownik pozycji")}},
      {QStringLiteral("Dług publiczny"), {p("RejD", u"Rejestr zobowiązań")}},
      {QStringLiteral("Zadania"),
       {p("Z_zad", u"Zadania"), p("Z_grz", u"Grupy zadań"), p("Z_protP", u"Protokół pomiaru"),
        p("Z_zmZad", u"Plan mierników")}},
  };
  return m;
}

const std::vector<Uprawnienie>& TabelaUprawnien() {
  using W = Warunek;
  // One row per command that the rights pass governs. Suffixes missing here, such as
  // "Hrm_eksport", are handled by the login-only list instead. Checked row by row, "about" with
  // "-1" is the only code whose second character is '1', so it is the only command enabled when
  // logged out. Codes may be shared: "zad" and "Z_zad" both use "S_Zad", but only "zad" also needs
  // units.
  static const std::vector<Uprawnienie> t = {
      {"wnios", "P_W"},          {"plan_pr", "P_W"},
      {"jed", "P_BJ", W::UchwalyIJednostki},
      {"harm_jed", "P_HJ", W::UchwalyIJednostki},
      {"ZadUE", "P_UE"},         {"uchw", "P_Uchw"},
      {"org", "P_BO", W::UchwalyIJednostki},
      {"harm_org", "P_HO", W::UchwalyIJednostki},
      {"bil_wnios", "P_BW"},     {"UchwWPF", "WPF_u"},
      {"ProgWPF", "WPF_p"},      {"WPIprg", "WPF_prg"},
      {"WPI", "WPF_prz", W::Wpi},
      {"WPIwski", "WPF_wn"},     {"slwWPF", "WPF_slPoz"},
      {"RejD", "DP_r"},
      {"zapotrz", "R_Zap", W::UchwalyIJednostki},
      {"przelewy", "R_Prz", W::UchwalyIJednostki},
      {"pWyk", "R_PWk", W::UchwalyIJednostki},
      {"StanD", "A_Pp"},         {"HistP", "A_Hz"},
      {"Opis", "A_O"},           {"export", "K_Exp"},
      {"import", "K_Imp"},       {"Wn_eksport", "K_ExpWn"},
      {"Wn_import", "K_ImpWn"},  {"PWyk_eksport", "K_ExpPW"},
      {"PWyk_import", "K_ImpPW"}, {"LataB", "S_Lata"},
      {"JB", "S_JB"},            {"dec", "S_Dec"},
      {"kontr", "S_Kon"},        {"klasb", "S_KlB"},
      {"grp", "S_GrP"},
      {"zad", "S_Zad", W::Jednostki},
      {"grz", "S_GrZ", W::Jednostki},
      {"KlasUE", "S_KlUE"},      {"zrfin", "S_ZrF"},
      {"Z_zad", "S_Zad"},        {"Z_grz", "S_GrZ"},
      {"Z_protP", "P_BZpp"},     {"Z_zmZad", "P_BZzz"},
      {"pass", "-x"},            {"oper", "P_Oper"},
      {"options", "P_Par"},      {"about", "-1"},
      {"InterfO", "A_O"},
      {"limityWPF", "P_LimWPF", W::LimityWpf},
  };
  return t;
}

// Exact, case-sensitive match on four full keys, for which ItemClick neither opens nor releases
// the dictionaries. Any other key, including an unknown one, holds them.
bool BezSlownikow(const QString& klucz) {
  return klucz == QLatin1String("MMb_about") || klucz == QLatin1String("MMb_export") ||
         klucz == QLatin1String("MMb_import") || klucz == QLatin1String("MMb_LataB");
}

}  // namespace MainMenu
