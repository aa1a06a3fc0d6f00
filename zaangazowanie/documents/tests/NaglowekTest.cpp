/*
 * Tests header checks in TDataDokumenty. Posting QueryDok or QueryKontrahenci runs checks that
 * show a message box and throw SilentAbort. After the abort QueryDok stays in edit, so the tests
 * cancel it. Before posting, each test queues answers in boxes, then compares the shown titles or
 * texts and what reached the database. Further tests cover mail-book numbers taken from a
 * generator, the view following a posted date, the day after the last closed month, setting the
 * document's contractor, and custom fields stored as value rows.
 */
#include <gtest/gtest.h>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/sys/SilentAbort.h"

namespace {

using kxtest::DokumentyDbTest;

class Naglowek : public DokumentyDbTest {
 protected:
  // Collects the titles of the shown boxes in the order they appeared.
  QStringList teksty() {
    QStringList t;
    for (const gui::MessageRequest& r : boxes.shown()) t << r.title;
    return t;
  }
  // A new header of unit 501 through the list.
  void nowy(TDataDokumenty& m, const QString& numer, const QDate& data) {
    // Appends and fills the row without posting, so the caller chooses to post or cancel. ID 0 is
    // replaced by a positive id on post, as the free-number case checks.
    db::Dataset& d = m.QueryDok;
    d.append();
    for (const auto& [pole, wartosc] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"ID", 0}, {"ID_PIERWOTNY", 0}, {"ID_S_DOKUMENTY", 11}, {"ID_JB", 501}, {"WERSJA", 0}, {"STATUS", 0},
             {"NUMER", numer}, {"DATA_DOK", data}, {"ID_KONTRAHENCI", 601}})
      d.fieldByName(QLatin1String(pole)).setValue(wartosc);
  }
};

}  // namespace

TEST_F(Naglowek, TheNumberMustBeFreeForTheUnitYearContractorAndParent) {
  struct Przypadek {
    const char* opis;
    const char* pole;
    QVariant wartosc;
    bool konflikt;
  } przypadki[] = {
      {"the same number, contractor, parent and year", nullptr, {}, true},
      {"another contractor", "ID_KONTRAHENCI", 502, false},
      {"another parent", "ID_PARENT", 1003, false},
      {"another year", "DATA_DOK", QDate(2023, 12, 1), false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Resets 1002 before each case, because the cases without a conflict post D/1001.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = 'D/1002', DATA_DOK = '2024-04-15', ID_PARENT = null, "
                                "ID_KONTRAHENCI = 601 where ID = 1002"));
    boxes.clear();
    auto m = modul(QStringLiteral("00"));
    ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1002));
    m->QueryDok.edit();
    m->QueryDok.fieldByName(QStringLiteral("NUMER")).setValue(QStringLiteral("D/1001"));
    if (p.pole) m->QueryDok.fieldByName(QLatin1String(p.pole)).setValue(p.wartosc);
    if (p.konflikt) {
      boxes.answer(gui::MsgButton::Ok);
      EXPECT_THROW(m->QueryDok.post(), SilentAbort);
      EXPECT_EQ(teksty(), QStringList{QStringLiteral("Konflikt numerów dokumentów")});
      // After the abort the row is still in edit, and the database still holds the old number.
      EXPECT_TRUE(m->QueryDok.isEditing());
      m->QueryDok.cancel();
    } else {
      m->QueryDok.post();
      EXPECT_TRUE(boxes.shown().empty());
    }
    EXPECT_EQ(DB().value(QStringLiteral("select NUMER from FK_DOKUMENTY where ID = 1002")).toString(),
              p.konflikt ? QStringLiteral("D/1002") : QStringLiteral("D/1001"));
  }
}

TEST_F(Naglowek, ANewHeaderIsCheckedAsAnEditedOne) {
  struct Przypadek {
    const char* opis;
    const char* numer;
    QDate data;
    // Besides a taken number, a new header is refused for a date in March 2024.
    const char* okno;  // nullptr: posted
  } przypadki[] = {
      {"a number taken", "D/1002", QDate(2024, 4, 2), "Konflikt numerów dokumentów"},
      {"a closed month", "N/1", QDate(2024, 3, 20), "Nieprawidłowa data dokumentu"},
      {"a free number in an open month", "N/2", QDate(2024, 4, 2), nullptr},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    boxes.clear();
    auto m = modul(QStringLiteral("00"));
    nowy(*m, QLatin1String(p.numer), p.data);
    if (p.okno) {
      boxes.answer(gui::MsgButton::Ok);
      EXPECT_THROW(m->QueryDok.post(), SilentAbort);
      EXPECT_EQ(teksty(), QStringList{QString::fromUtf8(p.okno)});
      m->QueryDok.cancel();
    } else {
      m->QueryDok.post();
      EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("NUMER")).asString(), QLatin1String(p.numer));
      EXPECT_GT(m->QueryDok.fieldByName(QStringLiteral("ID")).asInteger(), 0);
    }
    // D/1002 already exists on document 1002, so a refused duplicate leaves a count of 1. A
    // refused N/1 leaves 0, and a posted N/2 gives 1.
    EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_DOKUMENTY where NUMER = :N"),
                         {{QStringLiteral("N"), QLatin1String(p.numer)}})
                  .toInt(),
              p.okno ? (QByteArray(p.numer) == "D/1002" ? 1 : 0) : 1);
  }
}

TEST_F(Naglowek, MailBookNumbersComeFromTheGeneratorAndAreUnique) {
  ustawienia->KsiazkaPodawcza = true;
  auto m = modul(QStringLiteral("00"));
  nowy(*m, QStringLiteral("K/1"), QDate(2024, 4, 2));
  // With KsiazkaPodawcza on, the number is already filled when the row is appended, before any
  // post.
  const QString ksiazka = m->QueryDok.fieldByName(QStringLiteral("KSIAZKA_POD")).asString();
  EXPECT_GT(ksiazka.toInt(), 0);
  m->QueryDok.post();
  nowy(*m, QStringLiteral("K/2"), QDate(2024, 4, 3));
  EXPECT_NE(m->QueryDok.fieldByName(QStringLiteral("KSIAZKA_POD")).asString(), ksiazka);
  // Forcing the first header's number onto the second must raise the book-number conflict.
  m->QueryDok.fieldByName(QStringLiteral("KSIAZKA_POD")).setValue(ksiazka);
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_THROW(m->QueryDok.post(), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Konflikt numerów książek")});
  m->QueryDok.cancel();
  // a failing generator raises instead of giving the number "0"
  DB().execute(QStringLiteral("drop sequence GEN_ZANG_KSIA"));
  EXPECT_THROW(m->QueryDok.append(), std::exception);
  // The cancel runs only if append left the row in edit before it threw.
  if (m->QueryDok.isEditing()) m->QueryDok.cancel();
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_DOKUMENTY where KSIAZKA_POD = '0'")).toInt(), 0);
}

TEST_F(Naglowek, TheViewFollowsThePostedDate) {
  struct Przypadek {
    const char* opis;
    const char* miesiac;
    QDate data;
    int rok;
    int miesiacPo;
  } przypadki[] = {
      {"March view, a May date", "04", QDate(2024, 5, 20), 2024, 5},
      {"the whole year stays", "00", QDate(2024, 5, 20), 2024, 0},
      {"another year", "00", QDate(2025, 2, 1), 2025, 0},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Resets the date of 1002 before each case, since the previous case posted a new one.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set DATA_DOK = '2024-04-15' where ID = 1002"));
    auto m = modul(QLatin1String(p.miesiac));
    ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1002));
    m->QueryDok.edit();
    m->QueryDok.fieldByName(QStringLiteral("DATA_DOK")).setValue(p.data);
    m->QueryDok.post();
    // A month view follows the posted month (5 for a May date), a whole-year view stays at 0, and
    // the year follows the date, for example 2025.
    EXPECT_EQ(m->Rok(), p.rok);
    EXPECT_EQ(m->Miesiac(), p.miesiacPo);
    // the list was rebuilt for the new period and stands on the document
    EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("ID")).asInteger(), 1002);
  }
}

TEST_F(Naglowek, TheDayAfterTheLastClosedMonth) {
  struct Przypadek {
    const char* opis;
    QList<int> zamkniete;
    QDate oczekiwana;
  } przypadki[] = {
      {"months 1-4", {1, 2, 3, 4}, QDate(2024, 5, 1)},
      {"December", {12}, QDate(2024, 12, 1)},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Clears all periods, so only the listed months of 2024 are closed with status 2.
    DB().execute(QStringLiteral("delete from FK_OKRESY"));
    for (const int miesiac : p.zamkniete)
      DB().execute(QStringLiteral("insert into FK_OKRESY (ID, ROK, ID_S_OKRES, STATUS) values (0, 2024, :M, 2)"),
                   {{QStringLiteral("M"), miesiac}});
    auto m = modul(QStringLiteral("00"));
    EXPECT_EQ(m->DataPoZamknieciu().date(), p.oczekiwana);
  }
  // With no closed month the expected date is today.
  DB().execute(QStringLiteral("delete from FK_OKRESY"));
  auto m = modul(QStringLiteral("00"));
  EXPECT_EQ(m->DataPoZamknieciu().date(), QDate::currentDate());
}

TEST_F(Naglowek, ContractorsTaxNumbersAreUniqueInContractorsAndUnits) {
  struct Przypadek {
    const char* opis;
    const char* nip;
    const char* pesel;
    bool kontrolaNip;  // ZaNIP
    const char* blad;  // nullptr: saved
  } przypadki[] = {
      {"a contractor's number stored as 3-2-2-3", "5556677888", "", false, "NIP nie jest unikalny."},
      {"a unit's number stored as 3-3-2-2", "1112223344", "", false, "NIP nie jest unikalny."},
      {"typed with dashes", "111-22-23-344", "", false, "NIP nie jest unikalny."},
      {"a quote in the number is only text", "1' or '1'='1", "", false, nullptr},
      {"a new number", "9998887766", "", false, nullptr},
      {"no number and no personal number with ZaNIP off", "", "", false, nullptr},
      {"no number and no personal number with ZaNIP on", "", "", true, "NIP i PESEL nie mogą być jednocześnie puste."},
      {"a personal number instead", "", "80010112345", true, nullptr},
  };
  // n gives each case its own code, N1, N2 and so on, so the count below sees only this case's
  // row.
  int n = 0;
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    ustawienia->KontrolaNIP = p.kontrolaNip;
    boxes.clear();
    // A fresh module is built and only its contractor dataset is opened.
    TDataDokumenty m(DB());
    m.QueryKontrahenci.open();
    db::Dataset& k = m.QueryKontrahenci;
    k.append();
    const QString kod = QStringLiteral("N%1").arg(++n);
    k.fieldByName(QStringLiteral("KOD")).setValue(kod);
    k.fieldByName(QStringLiteral("SKROT")).setValue(QStringLiteral("Nowy"));
    k.fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Nowy kontrahent"));
    k.fieldByName(QStringLiteral("TABELA")).setValue(QStringLiteral("K"));
    k.fieldByName(QStringLiteral("NIP")).setValue(QString::fromUtf8(p.nip));
    k.fieldByName(QStringLiteral("PESEL")).setValue(QString::fromUtf8(p.pesel));
    // The first box is answered Yes. When a check then fails, a second box titled "Kontrahent"
    // with the error text is dismissed with Ok, so two boxes are shown.
    boxes.answer(gui::MsgButton::Yes);
    if (p.blad) {
      boxes.answer(gui::MsgButton::Ok);
      EXPECT_THROW(k.post(), SilentAbort);
      ASSERT_EQ(boxes.shown().size(), 2u);
      EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8(p.blad));
      EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Kontrahent"));
    } else {
      k.post();
      EXPECT_EQ(k.fieldByName(QStringLiteral("KOD")).asString(), kod);
    }
    // A refused contractor leaves no row behind, and a saved one leaves exactly one.
    EXPECT_EQ(DB().value(QStringLiteral("select count(*) from KX_S_KONTR where KOD_KONTR = :K"), {{QStringLiteral("K"), kod}})
                  .toInt(),
              p.blad ? 0 : 1);
  }
  // "Nie" writes nothing
  TDataDokumenty m(DB());
  m.QueryKontrahenci.open();
  ASSERT_TRUE(m.QueryKontrahenci.locate(QStringLiteral("ID"), 601));
  m.QueryKontrahenci.edit();
  m.QueryKontrahenci.fieldByName(QStringLiteral("SKROT")).setValue(QStringLiteral("Zmieniona"));
  // Answering No also ends the post with SilentAbort, and SKROT keeps "Firma".
  boxes.answer(gui::MsgButton::No);
  EXPECT_THROW(m.QueryKontrahenci.post(), SilentAbort);
  EXPECT_EQ(DB().value(QStringLiteral("select SKROT from KX_S_KONTR where ID_KONTR = 601")).toString(), QStringLiteral("Firma"));
}

TEST_F(Naglowek, TheContractorOfTheListBecomesTheDocuments) {
  DB().execute(QStringLiteral("update FK_DOKUMENTY set DATA_DOK = '2024-04-15' where ID = 1002"));
  auto m = modul(QStringLiteral("00"));
  m->QueryKontrahenci.open();
  ASSERT_TRUE(m->QueryKontrahenci.locate(QStringLiteral("ID"), 502));
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1002));
  // Copies the contractor at the current row of QueryKontrahenci (502) onto the current document.
  // The database is checked without a post, and the lookup refreshes to that contractor's short
  // name.
  m->UstawKontrahenta();
  EXPECT_EQ(DB().value(QStringLiteral("select ID_KONTRAHENCI from FK_DOKUMENTY where ID = 1002")).toInt(), 502);
  EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("LU_KONTRAHENT")).asString(), QStringLiteral("Przedszkole"));
}

TEST_F(Naglowek, CustomFieldsAreReadAndWrittenAsValueRows) {
  // Three fields are defined for type 11 with data types 0, 1 and 2. Document 1002 holds values
  // for the first two only, and 1001 holds its own value for ILE.
  for (const char* s : {"insert into FK_S_POZYCJE (ID, ID_S_DOKUMENTY, KOD, NAZWA, TYP_DANYCH) values (9001, 11, 'ILE', 'Ilość', 0)",
                        "insert into FK_S_POZYCJE (ID, ID_S_DOKUMENTY, KOD, NAZWA, TYP_DANYCH) values (9002, 11, 'UW', 'Uwagi', 1)",
                        "insert into FK_S_POZYCJE (ID, ID_S_DOKUMENTY, KOD, NAZWA, TYP_DANYCH) values (9003, 11, 'DT', 'Odbiór', 2)",
                        "insert into FK_POZYCJE (ID, ID_DOKUMENTY, ID_S_POZYCJE, VAL_INT) values (0, 1002, 9001, 7)",
                        "insert into FK_POZYCJE (ID, ID_DOKUMENTY, ID_S_POZYCJE, VAL_STR) values (0, 1002, 9002, 'pilne')",
                        "insert into FK_POZYCJE (ID, ID_DOKUMENTY, ID_S_POZYCJE, VAL_INT) values (0, 1001, 9001, 99)"})
    DB().execute(QString::fromUtf8(s));
  auto m = modul(QStringLiteral("00"));
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1002));
  // The fields are cleared and redefined with their ids, then WczytajPola fills MemPola from the
  // rows of 1002. DT has no row there, so it reads null.
  m->WyczyscPola();
  m->DodajPole(QStringLiteral("ILE"), db::FieldType::Integer, 0, 9001);
  m->DodajPole(QStringLiteral("UW"), db::FieldType::String, 250, 9002);
  m->DodajPole(QStringLiteral("DT"), db::FieldType::DateTime, 0, 9003);
  m->WczytajPola();
  db::Dataset& p = m->MemPola;
  EXPECT_EQ(p.fieldByName(QStringLiteral("ILE")).asInteger(), 7);
  EXPECT_EQ(p.fieldByName(QStringLiteral("UW")).asString(), QStringLiteral("pilne"));
  EXPECT_TRUE(p.fieldByName(QStringLiteral("DT")).isNull());
  p.edit();
  p.fieldByName(QStringLiteral("UW")).setValue(QStringLiteral("bez zmian"));
  // Clearing ILE must store a null VAL_INT. DT had no row before the post and must have one after
  // it.
  p.fieldByName(QStringLiteral("ILE")).clear();
  p.fieldByName(QStringLiteral("DT")).setValue(QDateTime(QDate(2024, 6, 1), QTime(10, 30)));
  p.post();
  const auto wiersz = [this](int pozycja, const char* kolumna) {
    // The column and id are formatted into the statement from the fixed arguments passed in this
    // test.
    return DB().value(QStringLiteral("select %1 from FK_POZYCJE where ID_DOKUMENTY = 1002 and ID_S_POZYCJE = %2")
                          .arg(QLatin1String(kolumna))
                          .arg(pozycja));
  };
  EXPECT_EQ(wiersz(9002, "VAL_STR").toString(), QStringLiteral("bez zmian"));
  EXPECT_TRUE(wiersz(9001, "VAL_INT").isNull());
  EXPECT_EQ(wiersz(9003, "VAL_DATE").toDateTime(), QDateTime(QDate(2024, 6, 1), QTime(10, 30)));
  // another document's values are its own
  EXPECT_EQ(DB().value(QStringLiteral("select VAL_INT from FK_POZYCJE where ID_DOKUMENTY = 1001")).toInt(), 99);
}
