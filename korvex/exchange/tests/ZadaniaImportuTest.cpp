/*
 * Checks how tasks from an import file are written to the database. uImport::DodajZadanie,
 * DodajWersjeZadania and DodajMapowanieZadania take an in-memory task table holding one record and
 * write rows into KX_ZADANIA or KX_MAPOWANIE of a KorvexDbTest database. Each case builds that
 * table with zadaniePliku, overriding only the fields it needs, then reads the written row back
 * through wiersz as a single string.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "korvex/exchange/uImport.h"
#include "korvex/shell/Sesja.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/MemTable.h"
#include "platform/sys/AppError.h"

namespace {

using db::FieldType;

// The file's task table with one task, as an import holds it.
void zadaniePliku(db::MemTable& z, const QVariantMap& wartosci) {
  const std::pair<const char*, FieldType> pola[] = {
      {"ID_ZADANIA", FieldType::Integer}, {"ID_JB", FieldType::Integer},     {"ZAD_PARENT", FieldType::Integer},
      {"TYP_PG", FieldType::String},      {"KOD_Z", FieldType::String},      {"KOD_SUBZ", FieldType::String},
      {"NAZWA", FieldType::String},       {"OPIS", FieldType::Memo},         {"DATA_OD", FieldType::DateTime},
      {"DATA_DO", FieldType::DateTime},   {"RODZAJ", FieldType::String},     {"PRZEPLYW", FieldType::String},
      {"WARTOSC_K", FieldType::Float},    {"TYP_RF", FieldType::String},     {"STATUS_WPI", FieldType::Integer},
      {"GRUPA_WZP", FieldType::Integer},  {"ID_PROG", FieldType::Integer},   {"ID_ZHIST", FieldType::Integer},
      {"DATAH_OD", FieldType::DateTime},  {"DATAH_DO", FieldType::DateTime}, {"ID_UCHWALY", FieldType::Integer},
      {"ZAD_LEVEL", FieldType::Integer},  {"KOD_R", FieldType::String},      {"TYP_WPF", FieldType::Integer},
      {"CEL", FieldType::Memo},           {"LEVEL_NO", FieldType::Integer},
  };
  // String columns get a width of 250 and every other type 0; the table must be open before append
  // can add its one record.
  for (const auto& [n, t] : pola) z.addField(QLatin1String(n), t, t == FieldType::String ? 250 : 0);
  z.open();
  z.append();
  // Defaults for a complete level-1 task, ID_ZADANIA 900 in version 0; the loop below overwrites
  // any of them named in wartosci, so each key has to be one of the columns declared above.
  z.fieldByName(QStringLiteral("KOD_Z")).setValue(QStringLiteral("Z1"));
  z.fieldByName(QStringLiteral("PRZEPLYW")).setValue(QStringLiteral("W"));
  z.fieldByName(QStringLiteral("ZAD_LEVEL")).setValue(1);
  z.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(900);
  z.fieldByName(QStringLiteral("ID_ZHIST")).setValue(0);
  z.fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Zadanie z pliku"));
  for (auto it = wartosci.begin(); it != wartosci.end(); ++it) z.fieldByName(it.key()).setValue(it.value());
  z.post();
}

class ZadaniaImportuTest : public kxtest::KorvexDbTest {
 protected:
  // The expected strings show the format: rows joined by '/', a row's values joined by '|', and
  // NULL written as <null>.
  QString wiersz(const QString& sql) { return kxtest::rows(DB(), sql).join(QLatin1Char('/')); }
  // Adds a version of an own task in unit 7 with KOD_Z 'W' followed by the id, the same code the
  // file task gets in NewVersionEndsTheOlderOnes.
  void wersjaWlasna(int id, int zhist, const QDate& od, const QDate& doo) {
    DB().execute(QStringLiteral("insert into KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, ID_UCHWALY, KOD_Z, PRZEPLYW, ZAD_LEVEL, "
                                "LEVEL_NO, DATAH_OD, DATAH_DO) values (:ID, :ZH, 7, 0, 'W' || :ID, 'W', 1, 0, :OD, :DO)"),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("ZH"), zhist}, {QStringLiteral("OD"), od}, {QStringLiteral("DO"), doo}});
  }
};

TEST_F(ZadaniaImportuTest, NewTaskGetsDefaultValidityAndTranslatedDictionaries) {
  // Local ids differ from the file's: type PR is 71 here and program P1 is 81, while the file
  // tables below call them 5 and 9, so a translated row must show 71 and 81, matched through the
  // code.
  DB().execute(QStringLiteral("insert into KX_S_TYPY_WPF (ID, KOD, NAZWA, DATA_OD, DATA_DO) values (71, 'PR', 'Przedsięwzięcie', "
                              "'2001-01-01', '2080-12-31')"));
  DB().execute(QStringLiteral("insert into KX_S_PROGRAMY_WPI (ID_PROG, ID_JB, KOD, NAZWA) values (81, 0, 'P1', 'Program')"));
  db::MemTable typy, programy;
  typy.addField(QStringLiteral("ID"), FieldType::Integer);
  typy.addField(QStringLiteral("KOD"), FieldType::String, 15);
  typy.open();
  typy.appendRecord({5, QStringLiteral("PR")});
  typy.appendRecord({6, QStringLiteral("XX")});
  programy.addField(QStringLiteral("ID_PROG"), FieldType::Integer);
  programy.addField(QStringLiteral("KOD"), FieldType::String, 6);
  programy.open();
  programy.appendRecord({9, QStringLiteral("P1")});
  // An empty or zero start date is expected to become 1 January of the current year, so the
  // expectation is built at run time.
  const int rok = QDate::currentDate().year();
  const struct {
    const char* opis;
    QVariantMap plik;
    bool zProgramami;
    QString oczekiwany;  // DATAH_OD|DATAH_DO|TYP_WPF|ID_PROG|STATUS_WPI|LEVEL_NO|ZAD_PARENT|ID_UCHWALY
  } tabela[] = {
      {"empty dates", {{QStringLiteral("TYP_WPF"), 5}, {QStringLiteral("ID_PROG"), 9}}, true,
       QStringLiteral("%1-01-01|2080-12-31|71|81|0|0|0|0").arg(rok)},
      {"zero dates, code missing here",
       {{QStringLiteral("DATAH_OD"), QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {QStringLiteral("DATAH_DO"), QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {QStringLiteral("TYP_WPF"), 6},
        {QStringLiteral("ID_PROG"), 9},
        {QStringLiteral("STATUS_WPI"), 1},
        {QStringLiteral("LEVEL_NO"), 2}},
       false, QStringLiteral("%1-01-01|2080-12-31|<null>|<null>|1|2|0|0").arg(rok)},
      {"dates kept",
       {{QStringLiteral("DATAH_OD"), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {QStringLiteral("DATAH_DO"), QDateTime(QDate(2025, 3, 1), QTime(0, 0))}},
       true, QStringLiteral("2024-03-01|2025-03-01|<null>|<null>|0|0|0|0")},
  };
  int kod = 0;
  for (const auto& p : tabela) {
    SCOPED_TRACE(p.opis);
    db::MemTable z;
    QVariantMap w = p.plik;
    // Each case gets its own KOD_Z (K1, K2, K3), so the three imported tasks never share a code.
    w.insert(QStringLiteral("KOD_Z"), QStringLiteral("K%1").arg(++kod));
    zadaniePliku(z, w);
    // Unit 7 is the target. In the second case no programs table is passed, so ID_PROG 9 cannot be
    // translated and stays NULL; its type 6 is XX, which has no local row.
    const int id = uImport::DodajZadanie(DB(), z, &typy, 7, p.zProgramami ? &programy : nullptr);
    EXPECT_GT(id, 0);
    EXPECT_EQ(wiersz(QStringLiteral("select DATAH_OD, DATAH_DO, TYP_WPF, ID_PROG, STATUS_WPI, LEVEL_NO, ZAD_PARENT, ID_UCHWALY "
                                    "from KX_ZADANIA where ID_ZADANIA = %1 and ID_JB = 7 and ID_ZHIST = 0")
                         .arg(id)),
              p.oczekiwany);
  }
}

TEST_F(ZadaniaImportuTest, NewVersionEndsTheOlderOnes) {
  const struct {
    const char* opis;
    int uchwala;
    QVariant od;
    QString wersje;  // ID_ZHIST|DATAH_OD|DATAH_DO of the own task's versions
  } tabela[] = {
      {"plan", 0, QDateTime(QDate(2024, 7, 1), QTime(0, 0)),
       QStringLiteral("0|2022-01-01|2022-12-31/1|2023-01-01|2024-06-30/2|2024-01-01|2024-06-30/3|2024-07-01|<null>")},
      {"request", -5, QDateTime(QDate(2024, 7, 1), QTime(0, 0)),
       QStringLiteral("0|2022-01-01|2022-12-31/1|2023-01-01|2080-12-31/2|2024-01-01|2024-12-31/3|2024-07-01|<null>")},
      {"no start", 0, QVariant(),
       QStringLiteral("0|2022-01-01|2022-12-31/1|2023-01-01|2080-12-31/2|2024-01-01|2024-12-31/3|<null>|<null>")},
  };
  // Ids from 501 up keep each case's versions apart; every case lays down versions 0 (2022), 1
  // (2023 to 2080-12-31) and 2 (2024) before importing version 3.
  int id = 500;
  for (const auto& p : tabela) {
    SCOPED_TRACE(p.opis);
    ++id;
    wersjaWlasna(id, 0, QDate(2022, 1, 1), QDate(2022, 12, 31));
    wersjaWlasna(id, 1, QDate(2023, 1, 1), QDate(2080, 12, 31));
    wersjaWlasna(id, 2, QDate(2024, 1, 1), QDate(2024, 12, 31));
    db::MemTable z;
    zadaniePliku(z, {{QStringLiteral("ID_ZHIST"), 3},
                     {QStringLiteral("KOD_Z"), QStringLiteral("W%1").arg(id)},
                     {QStringLiteral("ID_UCHWALY"), p.uchwala},
                     {QStringLiteral("DATAH_OD"), p.od}});
    // With ID_UCHWALY 0 and a start of 2024-07-01, versions 1 and 2, still valid past that day,
    // must end on 2024-06-30, while version 0, ended in 2022, stays as it is. With -5, or with no
    // start, no older version changes. Version 3 keeps the file's start (or NULL) and has no end,
    // and the call returns the own task's id.
    EXPECT_EQ(uImport::DodajWersjeZadania(DB(), z, id, nullptr, nullptr, 7), id);
    EXPECT_EQ(wiersz(QStringLiteral("select ID_ZHIST, DATAH_OD, DATAH_DO from KX_ZADANIA where ID_ZADANIA = %1 order by ID_ZHIST").arg(id))
                  .toStdString(),
              p.wersje.toStdString());
    // ID_UCHWALY is stored as 0 even in the -5 case, and ID_JB is the unit passed in.
    EXPECT_EQ(wiersz(QStringLiteral("select ZAD_PARENT, ID_UCHWALY, ID_JB from KX_ZADANIA where ID_ZADANIA = %1 and ID_ZHIST = 3").arg(id)),
              QStringLiteral("<null>|0|7"));
  }
}

TEST_F(ZadaniaImportuTest, MappingRowNamesBothSidesAndTheUser) {
  // The login feeds KOD_0 of the mapping row and is cleared at the end so later tests start
  // without it.
  Sesja().UserLogin = QStringLiteral("KOWALSKI");
  db::MemTable z;
  zadaniePliku(z, {{QStringLiteral("ID_ZADANIA"), 321}, {QStringLiteral("ID_ZHIST"), 2}});
  // 44 and 1 are the own task and its version and 123456 is the source; the file's ID_ZADANIA 321
  // and ID_ZHIST 2 are the external side.
  uImport::DodajMapowanieZadania(DB(), z, 44, 1, 123456);
  // KOD_0 is the login's first four letters followed by two spaces, and DATA_ZMIANY is today.
  EXPECT_EQ(wiersz(QStringLiteral("select ID_ZRODLA, ID_ZEWN, ID_ZHIST_Z, ID_WLASNY, ID_ZHIST_W, KOD_0, DATA_ZMIANY, UWAGI from "
                                  "KX_MAPOWANIE where ID_MAP > 0")),
            QStringLiteral("123456|321|2|44|1|KOWA  |%1|<null>").arg(QDate::currentDate().toString(Qt::ISODate)));
  Sesja().UserLogin.clear();
}

TEST_F(ZadaniaImportuTest, FailuresAreTaggedWithTheirPlace) {
  db::MemTable z;
  z.addField(QStringLiteral("ID_ZADANIA"), FieldType::Integer);
  z.open();
  z.appendRecord({1});
  try {
    // Reaching FAIL means nothing was thrown; the AppError message must carry the tag naming the
    // function it came from.
    uImport::DodajZadanie(DB(), z, nullptr, 7, nullptr);
    FAIL();
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("{uImport-DodajZadanie}"))) << e.message().toStdString();
  }
}

}  // namespace
