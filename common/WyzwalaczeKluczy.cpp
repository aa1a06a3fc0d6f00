/*
 * Holds a fixed table of the tables whose key a trigger fills from a generator, and builds from it
 * the list that WyzwalaczeKluczy returns. Each row gives the table and key column as literal text.
 * The generator and trigger names are optional in a row and get default names when the list is
 * built. The list keeps the array's order, one element per row, and passes every name through
 * exactly as written; nothing here checks for duplicates.
 */
#include "common/WyzwalaczeKluczy.h"

namespace KluczeTabel {

namespace {

// Every member points at a string literal, so the array needs no construction at run time.
struct Klucz {
  const char* tabela;
  const char* kolumna;
  const char* generator;  // nullptr: GEN_KX
  const char* wyzwalacz;  // nullptr: "TRIG_" + table
};

// Rows may share a generator (SEC_LOG and SEC_SESSION both use GEN_SESSION), and most rows use the
// default one. Key column names such as ID or IDSPRAW repeat across tables. To add a table, add
// one row here and leave the last two members nullptr when the default names fit.
const Klucz kKlucze[] = {
    {"KX_BUDZET_J", "IDSPRAW", nullptr, nullptr},
    {"KX_BUDZET_J_POZ", "IDD", nullptr, nullptr},
    {"KX_HARMONOGRAMY", "ID_HARMONOGRAMY", nullptr, "TRIG_KX_HARMONOGRAMY_ID"},
    {"KX_HARM_J", "ID_HARM", "GEN_KX_HARM_J", "TRIGGER_KX_HARM_J"},
    {"KX_HARM_POS", "ID_HARM_POS", nullptr, "TRIG_KX_HARM_POS_ID"},
    {"KX_HARM_WERSJE", "ID_HARM_WERSJE", nullptr, "TRIG_KX_HARM_WERSJE_ID"},
    {"KX_MIERNIKI", "ID_MIERNIKI", nullptr, "TRIG_KX_MIERNIKI_1"},
    {"KX_MIERNIKI_W", "ID_MIERNIK_W", nullptr, "TRIG_KX_MIERNIKI_W_1"},
    {"KX_PWYK", "ID_PWYK", nullptr, nullptr},
    {"KX_PWYK_J", "ID_PWYK_J", nullptr, nullptr},
    {"KX_S_GRUPY_PAR_X", "ID_GRPAR", nullptr, nullptr},
    {"KX_S_JB", "ID_JB", nullptr, nullptr},
    {"KX_S_PROGRAMY_WPI", "ID_PROG", nullptr, nullptr},
    {"KX_S_TYPY_ZRFIN", "ID_TYP", nullptr, nullptr},
    {"KX_S_ZRFIN", "ID_ZRFIN", nullptr, nullptr},
    {"KX_UCHWALY_N", "ID_UCHWALY", nullptr, nullptr},
    {"KX_WNIOSEK_J", "IDSPRAW", nullptr, nullptr},
    {"KX_WNIOSEK_J_POZ", "IDD", nullptr, nullptr},
    {"KX_WNIOSKI", "ID_WNIOSKU", nullptr, nullptr},
    {"KX_WNIOSKI_WPI", "ID_WNIOSKU", nullptr, nullptr},
    {"KX_WPF_PROG", "ID_WPF_PROG", nullptr, nullptr},
    {"KX_WPF_PROG_POZ", "IDD", nullptr, nullptr},
    {"KX_ZADANIA", "ID_ZADANIA", nullptr, nullptr},
    {"KX_ZADANIA_UE", "ID_UE", nullptr, nullptr},
    {"FK_OKRESY", "ID", nullptr, nullptr},
    {"FK_POZYCJE", "ID", nullptr, nullptr},
    {"FK_SCHEMATY_KSIEGOWANIA", "ID", nullptr, nullptr},
    {"FK_S_DOKUMENTY", "ID", nullptr, nullptr},
    {"FK_S_ETYKIETY", "ID", nullptr, nullptr},
    {"FK_S_OKRESY", "ID", nullptr, nullptr},
    {"FK_S_PODTYPY", "ID", nullptr, nullptr},
    {"FK_S_POZIOMY", "ID", nullptr, "FKSPOZIOMY_T_ID"},
    {"FK_S_POZYCJE", "ID", nullptr, nullptr},
    {"FK_S_POZYCJE_ENUM", "ID", nullptr, nullptr},
    {"FK_S_STATUSY", "ID", nullptr, "FKSSTATUSY_T_ID"},
    {"FK_ZR_FIN", "ID", nullptr, nullptr},
    {"KREDYT", "ID_KREDYT", "GEN_KREDYT", "TRIG_KREDYT_1"},
    {"KREDYT_OBLIGACJE_EMISJA", "ID_EMISJA", "GEN_KREDYT_EMISJA", "TRIGGER_KREDYT_EMISJA"},
    {"KREDYT_OBLIGACJE_SERIA", "ID_SERIA", "GEN_KREDYT_SERIA", "TRIGGER_KREDYT_SERIA"},
    {"KREDYT_ODMIANA", "ID_ODMIANA", "GEN_KREDYT_ODMIANA", "TRIGGER_KREDYT_ODMIANA"},
    {"KX_BUDZET_O", "IDSPRAW", nullptr, nullptr},
    {"KX_BUDZET_O_POZ", "IDD", nullptr, nullptr},
    {"KX_CELE", "ID_CEL", nullptr, "TRIG_KX_CELE_1"},
    {"KX_DANE_FORMATKI", "ID_DF", nullptr, "TRIG_KX_DANE_FORMATKI_1"},
    {"KX_DECYDENCI", "ID_DECYD", nullptr, nullptr},
    {"KX_DRUK", "ID_DRUK", nullptr, nullptr},
    {"KX_MAPOWANIE", "ID_MAP", nullptr, nullptr},
    {"KX_MAPOWANIE_GPAR", "ID_MAP", nullptr, nullptr},
    {"KX_MAPOWANIE_JED", "ID_MAPJED", nullptr, nullptr},
    {"KX_MAPOWANIE_TYP_ZF", "ID_MAPTZF", nullptr, nullptr},
    {"KX_MAPOWANIE_UCHWALY", "ID_MAPUCH", nullptr, nullptr},
    {"KX_MAPOWANIE_UE", "ID_MAPUE", nullptr, nullptr},
    {"KX_MAPOWANIE_WPI", "ID_MAPWPI", nullptr, nullptr},
    {"KX_MAPOWANIE_ZF", "ID_MAPF", nullptr, nullptr},
    {"KX_PRZELEWY", "ID_PRZELEW", nullptr, "TRIG_PRZELEWY_ID"},
    {"KX_PRZELEWY_ZAPOTRZEB", "ID_PRZELEW_POZ", nullptr, "TRIG_PRZELEWY_POZ_ID"},
    {"KX_PWYK_J_POZ", "ID_PWYK_J_POZ", nullptr, nullptr},
    {"KX_SPR_MIERNIKI", "ID_SPRAW", nullptr, nullptr},
    {"KX_S_GRUPYZ", "ID_GRZ", nullptr, nullptr},
    {"KX_S_KATEGORIE_UE", "ID_KAT", nullptr, nullptr},
    {"KX_S_KLAS_UE", "ID_KLAS_UE", nullptr, nullptr},
    {"KX_S_KONTR", "ID_KONTR", nullptr, nullptr},
    {"KX_S_POZ_KLAS_UE", "ID_POZIOM", nullptr, nullptr},
    {"KX_S_SPR_COL", "COL_ID", nullptr, nullptr},
    {"KX_S_STD_T", "ID_POZ", nullptr, nullptr},
    {"KX_S_TYPY_WPF", "ID", nullptr, nullptr},
    {"KX_WPF_MODEL_POZ", "ID", nullptr, "TRIG_KX_WPF_MODEL_POZ_1"},
    {"KX_WPF_PROG_WART", "IDD_W", nullptr, nullptr},
    {"KX_WPF_PROG_WART_WYK", "ID", nullptr, "KX_WPF_PROG_WART_WYK_TRIG"},
    {"KX_WPF_PROG_WSK", "IDD_WSK", nullptr, nullptr},
    {"KX_WPF_WSKAZNIKI_ROCZNE", "ID_WR", nullptr, nullptr},
    {"KX_WPF_WSKAZNIKI_W_GRUPIE", "ID_WWG", nullptr, nullptr},
    {"KX_WPF_WSKAZNIK_GRUPOWY", "ID_WG", nullptr, nullptr},
    {"KX_WPF_WSKAZNIK_INDEKSOWY", "ID_WI", nullptr, nullptr},
    {"KX_WPF_ZESTAWY_WSK", "ID_ZW", nullptr, nullptr},
    {"KX_WPF_ZESTAWY_WSKIND", "ID_ZWI", nullptr, nullptr},
    {"KX_WYDRUKI", "ID", nullptr, nullptr},
    {"KX_WYDRUKI_PARAM", "ID", nullptr, nullptr},
    {"KX_WYDRUKI_PROFIL", "ID", nullptr, nullptr},
    {"KX_ZAPOTRZEB", "ID_ZAPOTRZEB", nullptr, "TRIG_ZAPOTRZEB_ID"},
    {"KX_ZAPOTRZEB_POZ", "ID_ZAPOTRZEB_POZ", nullptr, "TRIG_ZAPOTRZEB_POZ_ID"},
    {"SEC_LOG", "ID_SEC_LOG", "GEN_SESSION", "TRIG_SEC_LOG"},
    {"SEC_SESSION", "ID_SEC_SESSION", "GEN_SESSION", "TRIG_SEC_SESSION"},
    {"S_MIERNIKI", "ID_MIERNIK", "GEN_MIERNIKI", "TRIG_S_MIERNIKI"},
    {"S_SEC_LOG_S", "ID_SEC_LOG_S", nullptr, nullptr},
    {"USER_", "ID", nullptr, "TRIG_USER_ID"},
    {"USER_HIST", "ID", nullptr, "TRIG_USER_HIST_ID"},
};

}  // namespace

// Builds a fresh list on each call.
QList<WyzwalaczKlucza> WyzwalaczeKluczy() {
  QList<WyzwalaczKlucza> lista;
  for (const Klucz& k : kKlucze) {
    // QLatin1String is enough because every name in the table is plain ASCII.
    const QString tabela = QLatin1String(k.tabela);
    // The braces follow WyzwalaczKlucza's order: table, column, trigger, generator. Klucz puts the
    // generator before the trigger. A row with no trigger gets "TRIG_" + table, so KX_PWYK gives
    // TRIG_KX_PWYK. A row with no generator gets GEN_KX.
    lista << WyzwalaczKlucza{tabela, QLatin1String(k.kolumna),
                             k.wyzwalacz ? QLatin1String(k.wyzwalacz) : QStringLiteral("TRIG_") + tabela,
                             k.generator ? QLatin1String(k.generator) : QStringLiteral("GEN_KX")};
  }
  return lista;
}

}  // namespace KluczeTabel
