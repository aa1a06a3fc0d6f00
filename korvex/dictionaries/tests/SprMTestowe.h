/*
 * Fixture for the measures tests. On top of SlownikiDbTest it logs the administrator in and seeds
 * one unit, one task, one goal and five measures, one per value type. The helpers insert documents
 * and amount values, open the module, place it on a measure and read the values it shows. Tests
 * seed first, then call otworzSprM; naMierniku and pokazane need the open module. TearDown
 * releases the module before dropping the session and running the base teardown.
 */
#pragma once
#include <QDate>
#include <QStringList>
#include <memory>
#include <stdexcept>

#include "korvex/dictionaries/dtmSprM.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/testing/SesjaTestu.h"

namespace kxtest {

// Unit 10 with task 101 and its goal 200, whose measures 401 to 405 are of the value types 1 to 5
// (dictionary entries 301 to 305); the administrator is logged in.
class SprMDbTest : public SlownikiDbTest {
 protected:
  // Created in SetUp after the base, and dropped in TearDown before the base teardown.
  std::unique_ptr<SesjaTestu> sesja;

  void SetUp() override {
    SlownikiDbTest::SetUp();
    sesja = std::make_unique<SesjaTestu>();
    // Needs the session just created, since the login stores the user id in it.
    zalogujAdministratora(dm(), *sesja);
    sql(QStringLiteral("insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON) values (10, 0, 'SP1', 'J', "
                       "'Szkoła', '2001-01-01', '2080-12-31')"));
    sql(QStringLiteral("insert into KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, ID_UCHWALY, KOD_Z, PRZEPLYW, ZAD_LEVEL, LEVEL_NO, NAZWA, "
                       "ZAD_PARENT, DATAH_OD, DATAH_DO) values (101, 0, 10, 0, 'Z1', 'W', 0, 0, 'Dowóz uczniów', 0, '2020-01-01', "
                       "'2080-12-31')"));
    sql(QStringLiteral("insert into KX_CELE (ID_CEL, ID_CHIST, ID_ZADANIA, CEL) values (200, 0, 101, 'Dostępność szkoły')"));
    // For example, typ 3 gives dictionary entry 303 with code M3 and measure 403 under goal 200.
    for (int typ = 1; typ <= 5; ++typ) {
      sql(QStringLiteral("insert into S_MIERNIKI (ID_MIERNIK, ID_MHIST, KOD, NAZWA, TYP, JMIARY, DATA_OD, DATA_DO) values (:ID, 0, "
                         ":KOD, :NAZWA, :TYP, 'szt.', '2020-01-01', '2080-12-31')"),
          {{QStringLiteral("ID"), 300 + typ},
           {QStringLiteral("KOD"), QStringLiteral("M%1").arg(typ)},
           {QStringLiteral("NAZWA"), QStringLiteral("Miernik typu %1").arg(typ)},
           {QStringLiteral("TYP"), typ}});
      sql(QStringLiteral("insert into KX_MIERNIKI (ID_MIERNIKI, ID_CEL, ID_MIERNIK) values (:ID, 200, :M)"),
          {{QStringLiteral("ID"), 400 + typ}, {QStringLiteral("M"), 300 + typ}});
    }
  }
  void TearDown() override {
    dmSprM::ZwolnijModul();
    sesja.reset();
    SlownikiDbTest::TearDown();
  }

 public:
  // A document of the kind (1 protocol, 2 plan), approved when zatw.
  void dokument(int id, int typ, const QString& numer, const QDate& data, bool zatw) {
    // DATA_OD takes the document's date too; DATA_ZATW holds that date when approved and is null
    // otherwise.
    sql(QStringLiteral("insert into KX_SPR_MIERNIKI (ID_SPRAW, TYP_S, NUMER_S, DATA_S, DATA_OD, DATA_ZATW) values (:ID, :TYP, :N, :D, "
                       ":D, :Z)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("TYP"), typ},
         {QStringLiteral("N"), numer},
         {QStringLiteral("D"), data},
         {QStringLiteral("Z"), zatw ? QVariant(data) : QVariant()}});
  }
  // A value of the amount measure 404 (rodzaj 6 plan on day, 4 execution on day).
  void wartosc(int id, int idSpraw, int rodzaj, const QDate& dzien, double w, int miernik = 404) {
    // Always tied to task 101; TYP_SPRAW is 4 for RODZAJ 6 and 3 for any other kind.
    sql(QStringLiteral("insert into KX_MIERNIKI_W (ID_MIERNIK_W, ID_MIERNIKI, ID_ZADANIA, WART_F, RODZAJ, DATA_M, ID_SPRAW, TYP_SPRAW) "
                       "values (:ID, :MI, 101, :W, :R, :D, :S, :T)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("MI"), miernik},
         {QStringLiteral("W"), w},
         {QStringLiteral("R"), rodzaj},
         {QStringLiteral("D"), dzien},
         {QStringLiteral("S"), idSpraw},
         {QStringLiteral("T"), rodzaj == 6 ? 4 : 3}});
  }
  TdtmSprM& otworzSprM(int tryb) {
    // Throws, so a test stops here instead of using a module that did not open.
    if (!dmSprM::OtworzDtmSprM(tryb)) throw std::runtime_error("the measures module did not open");
    return *dtmSprM();
  }
  // The document made current, task 101 in its list, goal 200 and the measure current.
  static void naMierniku(TdtmSprM& m, int idSpraw, int miernik = 404) {
    // Each step throws when what it looks for is missing, so a test never works on the wrong row.
    if (!m.qrySprM.locate(QStringLiteral("ID_SPRAW"), idSpraw)) throw std::runtime_error("no such document");
    m.WczytajZadaniaDokumentu();
    if (!m.kbmListZad.locate(QStringLiteral("ID_ZADANIA"), 101)) {
      // When the document has no row for task 101, the task is added from the picker and becomes
      // the last row.
      if (!m.qryListZadCB1.locate(QStringLiteral("ID_ZADANIA"), 101)) throw std::runtime_error("no task in the picker");
      m.DodajZadanie();
      m.kbmListZad.last();
    }
    // Fired by hand for the current task before goal 200 is looked for.
    m.kbmListZad.afterScroll(m.kbmListZad);
    if (!m.kbmListCel.locate(QStringLiteral("ID_CEL"), 200)) throw std::runtime_error("no goal");
    if (!m.kbmListMi.locate(QStringLiteral("ID_MIERNIKI"), miernik)) throw std::runtime_error("no measure");
    // Fired for the measure, so its values list is the one pokazane and the editors work on.
    m.kbmListMi.afterScroll(m.kbmListMi);
  }
  // The values shown: "kind|value|document" in their order.
  static QStringList pokazane(TdtmSprM& m) {
    QStringList r;
    // Walks the list from the first row, leaving the cursor at its end.
    for (m.kbmListMiW.first(); !m.kbmListMiW.eof(); m.kbmListMiW.next())
      r << m.kbmListMiW.fieldByName(QStringLiteral("RODZAJ")).asString() + QLatin1Char('|') +
               m.kbmListMiW.fieldByName(QStringLiteral("WART")).asString() + QLatin1Char('|') +
               m.kbmListMiW.fieldByName(QStringLiteral("ID_SPRAW")).asString();
    return r;
  }
};

}  // namespace kxtest
