// Upgrade steps 1.30 to 1.68: execution against the plan, the ancestors of a task, measurement
// reports and measures, credit columns and variants, statement tables and budget parts, the
// schedules' print table, rights strings of forty bytes, the rules of the tasks dictionary, key
// triggers of all tables, the repair of duplicate task codes, the plan checker's unit mapping and
// wider task columns. There is no step 1.33 and no step 1.67.
#include <QDate>

#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/upgrade/AktualizacjaBazy080.h"
#include "korvex/upgrade/AktualizacjaBazyProcedury.h"
#include "korvex/upgrade/AktualizacjaBazyWidoki.h"
#include "korvex/upgrade/ZadaniaDuplikaty.h"
#include "korvex/upgrade/dmMainAktualizacja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/DbError.h"
#include "platform/gui/Application.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"


namespace AktualizacjaBazy168 {

namespace {

void wykonajProcedureKroku(TAktualizacjaBazy& a, const QString& nazwa) { ProceduryAktualizacji::Wykonaj(nazwa, a.dm); }

// The joined territorial codes (WK, PK, GK, GT of PARAMS) of the two installations whose
// switches of step 1.54 start on.
const QString kKodTerytorialny3717 = QStringLiteral("0264011");
const QString kKodTerytorialny3757 = QStringLiteral("1465011");

}  // namespace

// The work table of the execution procedure.
void Krok1300(TAktualizacjaBazy& a) {
  a.UtworzTabele(QStringLiteral("KX_PWYK_J_POZ_TEMP"),
                 QStringLiteral("CREATE TABLE KX_PWYK_J_POZ_TEMP (\"ID_PWYK_J_POZ\" INTEGER NOT NULL, \"ID_PWYK_J\" "
                                "INTEGER NOT NULL, \"PRZEPLYW\" CHAR(1), \"DZIAL\" CHAR(3), \"ROZDZIAL\" CHAR(5), \"PAR\" "
                                "CHAR(3), \"PAR4\" CHAR(1), \"ID_ZADANIA\" INTEGER, \"PLAN\" DOUBLE PRECISION, "
                                "\"WARTOSC\" DOUBLE PRECISION)"));
}

// Execution of a unit against its adopted plan up to a day. The task's name is returned as wide
// as the tasks dictionary holds it since 1.68.
void Krok1310(TAktualizacjaBazy& a) {
  a.Wykonaj(QStringLiteral(
      "CREATE OR ALTER PROCEDURE GET_WYKONANIE (ID_PWYK_J_IN INTEGER, ID_JB INTEGER, ROK CHAR(4), NA_DZIEN DATE)\n"
      "RETURNS (ID_PWYK_J_POZ INTEGER, ID_PWYK_J INTEGER, DZIAL CHAR(3), ROZDZIAL CHAR(5), PAR CHAR(3), PAR4 CHAR(1), "
      "ID_ZADANIA INTEGER, PRZEPLYW CHAR(1), WARTOSC DOUBLE PRECISION, BUDWARTOSC DOUBLE PRECISION, SKOD_Z "
      "VARCHAR(15), SNAZWA_ZAD VARCHAR(350))\n"
      "AS\n"
      "DECLARE VARIABLE SUMA DOUBLE PRECISION;\n"
      "BEGIN\n"
      "  INSERT INTO KX_PWYK_J_POZ_TEMP (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, "
      "WARTOSC)\n"
      "    SELECT P.ID_PWYK_J_POZ, P.ID_PWYK_J, P.PRZEPLYW, P.DZIAL, P.ROZDZIAL, P.PAR, P.PAR4, P.ID_ZADANIA, P.WARTOSC\n"
      "    FROM KX_PWYK_J_POZ P WHERE P.ID_PWYK_J = :ID_PWYK_J_IN AND P.PRZEPLYW <> 'Z'\n"
      "    GROUP BY P.ID_PWYK_J_POZ, P.ID_PWYK_J, P.PRZEPLYW, P.DZIAL, P.ROZDZIAL, P.PAR, P.PAR4, P.ID_ZADANIA, "
      "P.WARTOSC;\n"
      "  FOR SELECT BP.DZIAL, BP.ROZDZIAL, BP.PAR, BP.PAR4, BP.ID_ZADANIA, SUM(BP.WARTOSC)\n"
      "      FROM KX_BUDZET_J_POZ BP JOIN KX_BUDZET_J B ON B.IDSPRAW = BP.IDSPRAW\n"
      "      JOIN KX_UCHWALY U ON U.ID_UCHWALY = B.ID_UCHWALY\n"
      "      WHERE B.ID_JB = :ID_JB AND B.STATUS = 9 AND B.ROK = :ROK AND BP.PRZEPLYW <> 'Z' AND U.DATA_U <= :NA_DZIEN\n"
      "      GROUP BY BP.DZIAL, BP.ROZDZIAL, BP.PAR, BP.PAR4, BP.ID_ZADANIA, BP.PRZEPLYW\n"
      "      INTO :DZIAL, :ROZDZIAL, :PAR, :PAR4, :ID_ZADANIA, :SUMA DO\n"
      "    UPDATE KX_PWYK_J_POZ_TEMP T SET T.\"PLAN\" = :SUMA\n"
      "      WHERE T.ID_PWYK_J = :ID_PWYK_J_IN AND T.DZIAL = :DZIAL AND T.ROZDZIAL = :ROZDZIAL AND T.PAR = :PAR\n"
      "        AND T.PAR4 = :PAR4 AND T.ID_ZADANIA = :ID_ZADANIA;\n"
      "  FOR SELECT T.ID_PWYK_J_POZ, T.ID_PWYK_J, T.DZIAL, T.ROZDZIAL, T.PAR, T.PAR4, T.ID_ZADANIA, T.PRZEPLYW, "
      "T.WARTOSC, T.\"PLAN\",\n"
      "        (SELECT FIRST 1 Z.KOD_Z FROM KX_ZADANIA Z WHERE Z.ID_ZADANIA = T.ID_ZADANIA AND Z.ID_UCHWALY >= 0\n"
      "           AND :NA_DZIEN BETWEEN Z.DATAH_OD AND Z.DATAH_DO),\n"
      "        (SELECT FIRST 1 Z.NAZWA FROM KX_ZADANIA Z WHERE Z.ID_ZADANIA = T.ID_ZADANIA AND Z.ID_UCHWALY >= 0\n"
      "           AND :NA_DZIEN BETWEEN Z.DATAH_OD AND Z.DATAH_DO)\n"
      "      FROM KX_PWYK_J_POZ_TEMP T WHERE T.ID_PWYK_J = :ID_PWYK_J_IN\n"
      "      ORDER BY T.ROZDZIAL, T.PAR, T.PAR4, T.ID_ZADANIA, T.PRZEPLYW\n"
      "      INTO :ID_PWYK_J_POZ, :ID_PWYK_J, :DZIAL, :ROZDZIAL, :PAR, :PAR4, :ID_ZADANIA, :PRZEPLYW, :WARTOSC, "
      ":BUDWARTOSC, :SKOD_Z, :SNAZWA_ZAD DO\n"
      "    SUSPEND;\n"
      "  DELETE FROM KX_PWYK_J_POZ_TEMP WHERE ID_PWYK_J = :ID_PWYK_J_IN;\n"
      "END"));
}

// A task and at most four ancestors, nearest first; names as wide as the dictionary's.
void Krok1320(TAktualizacjaBazy& a) {
  a.Wykonaj(AktualizacjaBazy080::ProceduraZadanieIRodzice(QStringLiteral("CREATE OR ALTER"), 4, 350));
}

// Measurement reports: their key trigger, number, kind and period; the report of a goal.
void Krok1340(TAktualizacjaBazy& a) {
  const QString t = QStringLiteral("KX_SPR_MIERNIKI");
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KX_SPR_MIERNIKI"), t, QStringLiteral("ID_SPRAW"),
                          {.kiedy = PrzypisanieKlucza::GdyNullLubZero});
  a.DodajPole(t, QStringLiteral("NUMER_S"), QStringLiteral("NUMER_S INTEGER"));
  a.DodajPole(t, QStringLiteral("TYP_S"), QStringLiteral("TYP_S INTEGER"));
  a.DodajPole(t, QStringLiteral("DATA_OD"), QStringLiteral("DATA_OD DATE"));
  a.DodajPole(t, QStringLiteral("DATA_DO"), QStringLiteral("DATA_DO DATE"));
  a.DodajPole(QStringLiteral("KX_CELE"), QStringLiteral("ID_SPRAW"), QStringLiteral("ID_SPRAW INTEGER"));
}

// Report numbers as text: the values go through a spare column, so a step interrupted between
// its statements finishes at the next run without losing any.
void Krok1350(TAktualizacjaBazy& a) {
  const QString t = QStringLiteral("KX_SPR_MIERNIKI");
  const QString numer = QStringLiteral("NUMER_S"), zapas = QStringLiteral("TEMP_NUMER");
  if (a.JestPole(t, numer) &&
      (a.TypPola(t, numer) != QLatin1String("VARCHAR") || a.DlugoscPola(t, numer) != 128)) {
    a.DodajPole(t, zapas, QStringLiteral("TEMP_NUMER VARCHAR(128)"));
    a.Wykonaj(QStringLiteral("UPDATE KX_SPR_MIERNIKI SET TEMP_NUMER = NUMER_S WHERE TEMP_NUMER IS NULL"));
    a.Zatwierdz();
    a.Wykonaj(QStringLiteral("ALTER TABLE KX_SPR_MIERNIKI DROP NUMER_S"));
    a.Zatwierdz();
  }
  a.DodajPole(t, numer, QStringLiteral("NUMER_S VARCHAR(128)"));
  if (a.JestPole(t, zapas)) {
    a.Wykonaj(QStringLiteral("UPDATE KX_SPR_MIERNIKI SET NUMER_S = TEMP_NUMER WHERE NUMER_S IS NULL"));
    a.Zatwierdz();
    a.Wykonaj(QStringLiteral("ALTER TABLE KX_SPR_MIERNIKI DROP TEMP_NUMER"));
    a.Zatwierdz();
  }
}

// Interest instalments on their own dates; capital instalments (again, for databases that
// missed them). Only empty values are filled, so values entered since are kept.
void Krok1360(TAktualizacjaBazy& a) {
  const QString szczegoly = QStringLiteral("KREDYT_SZCZEGOLY"), splata = QStringLiteral("KREDYT_SPLATA");
  a.DodajPole(szczegoly, QStringLiteral("DATA_RAT"), QStringLiteral("DATA_RAT DATE"));
  a.DodajPole(szczegoly, QStringLiteral("ROZDZIELENIE_SPLATY_RAT"), QStringLiteral("ROZDZIELENIE_SPLATY_RAT INTEGER DEFAULT 0"));
  a.DodajPole(splata, QStringLiteral("SPLATA_RAT"), QStringLiteral("SPLATA_RAT INTEGER DEFAULT 1"));
  a.Wykonaj(QStringLiteral("UPDATE KREDYT_SPLATA SET SPLATA_RAT = 1 WHERE SPLATA_RAT IS NULL"));
  a.Zatwierdz();
  a.DodajPole(szczegoly, QStringLiteral("ILOSC_RAT_KAPITALU"), QStringLiteral("ILOSC_RAT_KAPITALU INTEGER"));
  a.DodajPole(szczegoly, QStringLiteral("DATA_KAPITALU"), QStringLiteral("DATA_KAPITALU DATE"));
  a.DodajPole(szczegoly, QStringLiteral("ROZDZIELENIE_SPLATY_KAPITALU"),
              QStringLiteral("ROZDZIELENIE_SPLATY_KAPITALU INTEGER DEFAULT 0"));
  a.DodajPole(splata, QStringLiteral("SPLATA_KAPITALU"), QStringLiteral("SPLATA_KAPITALU INTEGER DEFAULT 1"));
  a.Wykonaj(QStringLiteral("UPDATE KREDYT_SZCZEGOLY SET ILOSC_RAT_KAPITALU = ILOSC_RAT_ROCZNIE WHERE ILOSC_RAT_KAPITALU "
                           "IS NULL"));
  a.Wykonaj(QStringLiteral("UPDATE KREDYT_SZCZEGOLY SET ROZDZIELENIE_SPLATY_KAPITALU = 0 WHERE "
                           "ROZDZIELENIE_SPLATY_KAPITALU IS NULL"));
  a.Wykonaj(QStringLiteral("UPDATE KREDYT_SZCZEGOLY SET ROZDZIELENIE_SPLATY_RAT = 0 WHERE ROZDZIELENIE_SPLATY_RAT IS "
                           "NULL"));
  a.Wykonaj(QStringLiteral("UPDATE KREDYT_SPLATA SET SPLATA_KAPITALU = 1 WHERE SPLATA_KAPITALU IS NULL"));
}

void Krok1370(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_MIERNIKI_W"), QStringLiteral("UWAGI"), QStringLiteral("UWAGI VARCHAR(512)"));
}

namespace {

void wyzwalaczMiernikow(TAktualizacjaBazy& a) {
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_S_MIERNIKI"), QStringLiteral("S_MIERNIKI"), QStringLiteral("ID_MIERNIK"),
                          {.kiedy = PrzypisanieKlucza::GdyNullLubZero, .generator = QStringLiteral("GEN_MIERNIKI")});
}

}  // namespace

void Krok1380(TAktualizacjaBazy& a) {
  if (a.JestGenerator(QStringLiteral("GEN_MIERNIKI"))) return;
  a.UtworzGenerator(QStringLiteral("GEN_MIERNIKI"));
  wyzwalaczMiernikow(a);
}

void Krok1390(TAktualizacjaBazy& a) { a.WstawZPrawami(89, 94); }

// Statement tables, budget parts from CzB.dat and the subsidy groups. A part that did not
// succeed fails the step: the version stays below it and the next start tries it again.
void Krok1400(TAktualizacjaBazy& a) {
  if (std::exception_ptr przyczyna; !dmMain::UtworzTabeleSprawozdan(&przyczyna)) {
    // the engine's error goes on with the step's own words in front
    const QString tekst = QStringLiteral("Nie utworzono tabel sprawozdań.");
    try {
      if (przyczyna) std::rethrow_exception(przyczyna);
    } catch (db::DbError& e) {
      e.setMessage(tekst + QStringLiteral("\r\n") + e.message());
      throw;
    } catch (const std::exception& e) {
      throw AppError(tekst + QStringLiteral("\r\n") + gui::exceptionText(e));
    }
    throw AppError(tekst);
  }
  if (!dmMain::UtworzCzesciBudzetowe()) throw SilentAbort();  // its warning has been shown
  // groups made meanwhile in the paragraph groups window are kept without a word
  dmMain::UtworzGrupyDotacji(false);
  a.Zatwierdz();
}

void Krok1410(TAktualizacjaBazy& a) {
  if (a.DodajPole(QStringLiteral("KX_CELE"), QStringLiteral("TYP_CELU"), QStringLiteral("TYP_CELU INTEGER DEFAULT 0")))
    a.Wykonaj(QStringLiteral("UPDATE KX_CELE SET TYP_CELU = 0 WHERE TYP_CELU IS NULL"));
}

void Krok1420(TAktualizacjaBazy& a) {
  if (a.DodajPole(QStringLiteral("KX_CELE"), QStringLiteral("KOD_CELU"), QStringLiteral("KOD_CELU VARCHAR(32)")))
    a.Wykonaj(QStringLiteral("UPDATE KX_CELE SET KOD_CELU = ' ' WHERE KOD_CELU IS NULL OR KOD_CELU = ''"));
}

// Credit variants, bond issues and series, the new category and reference rates: one
// transaction, which the stamp commits or a failure rolls back whole.
void Krok1430(TAktualizacjaBazy& a) { wykonajProcedureKroku(a, ProceduryAktualizacji::AktualizujTabeleKredytow); }

// Measure values as double precision; whole values of percentage measures move to the
// fractional column.
void Krok1440(TAktualizacjaBazy& a) {
  const QString t = QStringLiteral("KX_MIERNIKI_W");
  for (const char* pole : {"WART_F", "WSK_F"})
    if (a.TypPola(t, QLatin1String(pole)) != QLatin1String("DOUBLE"))
      ZmienZWidokami(a, t, QStringLiteral("ALTER TABLE KX_MIERNIKI_W ALTER %1 TYPE DOUBLE PRECISION").arg(QLatin1String(pole)));
  a.Wykonaj(QStringLiteral("UPDATE KX_MIERNIKI_W W SET W.WART_F = W.WART_I, W.WART_I = NULL WHERE W.WART_I IS NOT NULL "
                           "AND EXISTS (SELECT 1 FROM KX_MIERNIKI M JOIN S_MIERNIKI S ON S.ID_MIERNIK = M.ID_MIERNIK "
                           "WHERE M.ID_MIERNIKI = W.ID_MIERNIKI AND S.TYP = 5)"));
}

void Krok1450(TAktualizacjaBazy& a) {
  const char16_t* const nazwy[][2] = {
      {u"zad.inw.", u"pozostałe"}, {u"ue", u"ue"}, {u"ppp", u"ppp"}, {u"umowy", u"umowy"}, {u"gwarancje", u"gwarancje"}};
  for (const auto& n : nazwy)
    a.Wykonaj(QStringLiteral("UPDATE KX_S_TYPY_WPF SET NAZWA = :NAZWA WHERE KOD = :KOD"),
              Parametry({{"NAZWA", QString::fromUtf16(n[1])}, {"KOD", QString::fromUtf16(n[0])}}));
}

void Krok1460(TAktualizacjaBazy& a) { wykonajProcedureKroku(a, ProceduryAktualizacji::UtworzTabeleDrukTymcz); }

// Rights strings of forty bytes: only the column type changes, so an older value reads back as
// its twenty bytes and twenty blanks.
void Krok1470(TAktualizacjaBazy& a) {
  a.PolaczPonownie();
  for (const char* pole : {"RIGHTS_R", "RIGHTS_W"})
    if (a.DlugoscPola(QStringLiteral("S_SEC_R"), QLatin1String(pole)) < 40) {
      a.Wykonaj(QStringLiteral("ALTER TABLE S_SEC_R ALTER %1 TYPE CHAR(40)").arg(QLatin1String(pole)));
      a.Zatwierdz();
    }
  a.WstawZPrawami(95, 111);
}

// The measures' generator above every key in use and their key trigger, where missing; an empty
// dictionary starts from 1.
void Krok1480(TAktualizacjaBazy& a) {
  if (!a.JestGenerator(QStringLiteral("GEN_MIERNIKI"))) {
    a.UtworzGenerator(QStringLiteral("GEN_MIERNIKI"));
    if (a.PodniesGenerator(QStringLiteral("GEN_MIERNIKI"), QStringLiteral("S_MIERNIKI"), QStringLiteral("ID_MIERNIK"), 1))
      a.Zatwierdz();
  }
  wyzwalaczMiernikow(a);
}

void Krok1490(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("KOD_RADIX"), QStringLiteral("KOD_RADIX VARCHAR(8)"));
}

void Krok1500(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_MIERNIKI"), QStringLiteral("ID_JB"), QStringLiteral("ID_JB INTEGER DEFAULT 0"));
  a.Wykonaj(QStringLiteral("UPDATE KX_MIERNIKI SET ID_JB = 0 WHERE ID_JB IS NULL"));
}

void Krok1510(TAktualizacjaBazy& a) {
  a.UtworzIndeks(QStringLiteral("IDX_S_MIERNIKI_1"),
                 QStringLiteral("CREATE INDEX IDX_S_MIERNIKI_1 ON S_MIERNIKI (ID_MIERNIK)"));
  a.UtworzIndeks(QStringLiteral("IDX_KX_MIERNIKI_W_1"),
                 QStringLiteral("CREATE INDEX IDX_KX_MIERNIKI_W_1 ON KX_MIERNIKI_W (ID_MIERNIKI)"));
  a.UtworzIndeks(QStringLiteral("IDX_KX_MIERNIKI_1"),
                 QStringLiteral("CREATE INDEX IDX_KX_MIERNIKI_1 ON KX_MIERNIKI (ID_CEL)"));
}

void Krok1520(TAktualizacjaBazy& a) {
  const QString t = QStringLiteral("KX_ZADANIA_K");
  const bool od = a.JestPole(t, QStringLiteral("DATA_OD")), do_ = a.JestPole(t, QStringLiteral("DATA_DO"));
  if (!od && !do_)
    a.Wykonaj(QStringLiteral("ALTER TABLE KX_ZADANIA_K ADD DATA_OD DATE, ADD DATA_DO DATE"));
  else if (!od || !do_)
    a.Wykonaj(QStringLiteral("ALTER TABLE KX_ZADANIA_K ADD %1 DATE").arg(od ? QStringLiteral("DATA_DO") : QStringLiteral("DATA_OD")));
  a.Zatwierdz();
}

void Krok1530(TAktualizacjaBazy&) { dmMain::UsunStareIndeksy(); }

// Two switches of the investment plan and the forecast, on for two particular installations.
void Krok1540(TAktualizacjaBazy& a) {
  const QString kod = a.Wartosc(QStringLiteral("SELECT FIRST 1 COALESCE(WK, '') || COALESCE(PK, '') || COALESCE(GK, "
                                               "'') || COALESCE(GT, '') FROM PARAMS"))
                          .toString();
  a.WierszKonfiguracji(QStringLiteral("3717"), QStringLiteral("mantis 3717: Przedsięwzięcia, formuła limitu"),
                       kod == kKodTerytorialny3717 ? 1 : 0);
  a.WierszKonfiguracji(QStringLiteral("3757"), QStringLiteral("mantis 3757: Przedsięwzięcia, pobieranie nakładów"),
                       kod == kKodTerytorialny3757 ? 1 : 0);
}

// Unit 0 of tasks becomes empty; a column that is NOT NULL already (the rules of 1.59 are in
// place) holds 0 as its empty value and is left alone.
void Krok1550(TAktualizacjaBazy& a) {
  if (a.Katalog().CzyNotNull(QStringLiteral("KX_ZADANIA"), QStringLiteral("ID_JB"))) return;
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA SET ID_JB = NULL WHERE ID_JB = 0"));
}

void Krok1560(TAktualizacjaBazy& a) { wykonajProcedureKroku(a, ProceduryAktualizacji::AktualizujS_MIERNIKI_JB); }
void Krok1570(TAktualizacjaBazy& a) { wykonajProcedureKroku(a, ProceduryAktualizacji::AktualizujS_CELSTRAT); }
void Krok1580(TAktualizacjaBazy&) { dmMain::ZablokujZeroJBZadan(); }
void Krok1590(TAktualizacjaBazy&) { dmMain::UstawJBZadanNotNull(); }
void Krok1600(TAktualizacjaBazy&) { dmMain::UtworzWyzwalaczeKluczy(); }
void Krok1610(TAktualizacjaBazy&) { dmMain::OdnowWyzwalaczeDuplikatowZadan(); }
void Krok1620(TAktualizacjaBazy&) { dmMain::OdnowWyzwalaczJBZadan(); }
void Krok1630(TAktualizacjaBazy&) { dmMain::AktualizujUprawnieniaBZ(); }
void Krok1640(TAktualizacjaBazy&) { ZadaniaDuplikaty::UaktywnijWyzwalacze(); }
void Krok1650(TAktualizacjaBazy&) { ZadaniaDuplikaty::PoprawDuplikaty(); }
void Krok1660(TAktualizacjaBazy&) { dmMain::UtworzTabeleMapowaniaJB(); }
void Krok1680(TAktualizacjaBazy&) { dmMain::PoszerzKolumnyZadan(); }

}  // namespace AktualizacjaBazy168

const KrokiAktualizacji& KrokiDo168() {
  using namespace AktualizacjaBazy168;
  static const KrokiAktualizacji kroki = {
      {QStringLiteral("1.30"), true, QStringLiteral("tabela robocza wykonania"), Krok1300},
      {QStringLiteral("1.31"), true, QStringLiteral("procedura wykonania"), Krok1310},
      {QStringLiteral("1.32"), true, QStringLiteral("zadanie i zadania nadrzędne"), Krok1320},
      {QStringLiteral("1.34"), true, QStringLiteral("sprawozdania mierników"), Krok1340},
      {QStringLiteral("1.35"), true, QStringLiteral("numery sprawozdań mierników"), Krok1350},
      {QStringLiteral("1.36"), true, QStringLiteral("raty odsetek i kapitału"), Krok1360},
      {QStringLiteral("1.37"), true, QStringLiteral("uwagi do wartości mierników"), Krok1370},
      {QStringLiteral("1.38"), true, QStringLiteral("generator mierników"), Krok1380},
      {QStringLiteral("1.39"), true, QStringLiteral("funkcje budżetu zadaniowego"), Krok1390},
      {QStringLiteral("1.40"), true, QStringLiteral("sprawozdania, części budżetowe, grupy dotacji"), Krok1400},
      {QStringLiteral("1.41"), true, QStringLiteral("typy celów"), Krok1410},
      {QStringLiteral("1.42"), true, QStringLiteral("kody celów"), Krok1420},
      {QStringLiteral("1.43"), true, QStringLiteral("odmiany kredytów i obligacje"), Krok1430},
      {QStringLiteral("1.44"), true, QStringLiteral("wartości mierników"), Krok1440},
      {QStringLiteral("1.45"), true, QStringLiteral("nazwy rodzajów przedsięwzięć"), Krok1450},
      {QStringLiteral("1.46"), true, QStringLiteral("dane wydruku harmonogramów"), Krok1460},
      {QStringLiteral("1.47"), true, QStringLiteral("uprawnienia, ciągi czterdziestobajtowe"), Krok1470},
      {QStringLiteral("1.48"), true, QStringLiteral("naprawa generatora mierników"), Krok1480},
      {QStringLiteral("1.49"), true, QStringLiteral("kod zadania w systemie Ministerstwa"), Krok1490},
      {QStringLiteral("1.50"), true, QStringLiteral("jednostka miernika celu"), Krok1500},
      {QStringLiteral("1.51"), true, QStringLiteral("indeksy mierników"), Krok1510},
      {QStringLiteral("1.52"), true, QStringLiteral("daty kwot zadań"), Krok1520},
      {QStringLiteral("1.53"), true, QStringLiteral("stare indeksy"), Krok1530},
      {QStringLiteral("1.54"), true, QStringLiteral("przełączniki przedsięwzięć"), Krok1540},
      {QStringLiteral("1.55"), true, QStringLiteral("zadania bez jednostki"), Krok1550},
      {QStringLiteral("1.56"), true, QStringLiteral("jednostki mierników"), Krok1560},
      {QStringLiteral("1.57"), true, QStringLiteral("cele strategiczne"), Krok1570},
      {QStringLiteral("1.58"), true, QStringLiteral("zadania z jednostką zero"), Krok1580},
      {QStringLiteral("1.59"), true, QStringLiteral("jednostka zadania wymagana"), Krok1590},
      {QStringLiteral("1.60"), true, QStringLiteral("wyzwalacze kluczy"), Krok1600},
      {QStringLiteral("1.61"), true, QStringLiteral("duplikaty zadań"), Krok1610},
      {QStringLiteral("1.62"), true, QStringLiteral("reguła jednostki zadania"), Krok1620},
      {QStringLiteral("1.63"), true, QStringLiteral("uprawnienia budżetu zadaniowego"), Krok1630},
      {QStringLiteral("1.64"), true, QStringLiteral("wyzwalacze duplikatów zadań"), Krok1640},
      {QStringLiteral("1.65"), true, QStringLiteral("kody zadań będących duplikatami"), Krok1650},
      {QStringLiteral("1.66"), true, QStringLiteral("mapowanie jednostek planu"), Krok1660},
      {QStringLiteral("1.68"), true, QStringLiteral("dłuższe nazwy i kody zadań"), Krok1680},
  };
  return kroki;
}
