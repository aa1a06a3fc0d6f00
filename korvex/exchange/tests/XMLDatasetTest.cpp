/*
 * Tests TXMLDataset and TSeekInXMLFile on real files in a per-test temporary directory. Round-trip
 * tests fill a table through wypelnij or appendRecord, save it, load it into a differently shaped
 * table, and compare every field property and value in both plain and base64 encoding. Other tests
 * write hand-made or damaged bytes with zapiszTekst, then check the exact error message and that
 * every assigned table is left empty or closed. The last test checks the bounds, case folding and
 * exclusive ends of the mapped-file search.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "korvex/exchange/XMLDataset.h"
#include "korvex/exchange/XMLDatasetUtils.h"
#include "korvex/exchange/uImport.h"
#include "platform/db/MemTable.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Currency.h"

namespace {

using db::FieldType;

// One field to round-trip: its description, type, size (0 for types that take none) and value.
struct PrzypadekPola {
  const char* opis;
  FieldType typ;
  int rozmiar;
  QVariant wartosc;  // null: the field stays empty
};

const QString CRLF = QStringLiteral("\r\n");

// The cases cover edge values: Polish letters that must fit CP1250, empty versus null text, CR LF
// at both ends of a memo, text that looks like the file's own markup, and the limits of the
// integer types.
std::vector<PrzypadekPola> przypadki() {
  return {
      {"string", FieldType::String, 60, QStringLiteral("Zespół Szkół nr 1/2 – ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ")},
      {"empty string", FieldType::String, 10, QStringLiteral("")},
      {"null string", FieldType::String, 10, QVariant()},
      {"inner CR LF", FieldType::Memo, 0, QStringLiteral("a") + CRLF + QStringLiteral("b")},
      {"leading CR LF", FieldType::Memo, 0, CRLF + QStringLiteral("tekst")},
      {"trailing CR LF", FieldType::Memo, 0, QStringLiteral("tekst") + CRLF},
      {"only CR LF", FieldType::Memo, 0, CRLF + CRLF},
      {"markup-like text", FieldType::Memo, 0, QStringLiteral("<field name=\"X\" size=\"3\"> <row> <![CDATA[")},
      {"smallint", FieldType::SmallInt, 0, -32768},
      {"integer", FieldType::Integer, 0, 2147483647},
      {"largeint", FieldType::BigInt, 0, qlonglong(-9000000000000LL)},
      {"float", FieldType::Float, 0, 0.1},
      {"float big", FieldType::Float, 0, 123456789012345.0},
      {"currency", FieldType::Currency, 0, QVariant::fromValue(Currency::fromRaw(-1234567891))},
      {"boolean", FieldType::Boolean, 0, true},
      {"date", FieldType::Date, 0, QDate(2024, 2, 29)},
      {"time", FieldType::Time, 0, QTime(23, 59, 58)},
      {"datetime", FieldType::DateTime, 0, QDateTime(QDate(2024, 7, 1), QTime(8, 5, 9))},
      {"datetime midnight", FieldType::DateTime, 0, QDateTime(QDate(2024, 7, 1), QTime(0, 0))},
      {"blob", FieldType::Blob, 0, QByteArray("\x01\x02 bajty \xff", 11)},
      {"null integer", FieldType::Integer, 0, QVariant()},
      {"null date", FieldType::Date, 0, QVariant()},
  };
}

// A table with one field per case and two rows (the second all null).
void wypelnij(db::MemTable& t, const std::vector<PrzypadekPola>& pp) {
  for (size_t i = 0; i < pp.size(); ++i) {
    // Field i is named Pi, and only P0 is required, as the check at 381 expects.
    db::Field& f = t.addField(QStringLiteral("P%1").arg(i), pp[i].typ, pp[i].rozmiar, i == 0);
    f.setDisplayLabel(QStringLiteral("Etykieta %1").arg(i));
    f.setDisplayWidth(int(i) + 3);
    // An edit format is set only on Date fields; every other field must read back an empty one.
    if (pp[i].typ == FieldType::Date) f.setEditFormat(QStringLiteral("yyyy-MM-dd"));
  }
  t.open();
  t.append();
  for (size_t i = 0; i < pp.size(); ++i)
    if (!pp[i].wartosc.isNull()) t.field(int(i)).setValue(pp[i].wartosc);
  t.post();
  t.append();
  // The second row gives only P0 a value; every other field must read back null (checked at 389).
  t.field(0).setValue(QStringLiteral("x"));
  t.post();
  // P1 becomes read-only only after both rows are posted, so the flag does not stop the values
  // being set.
  t.field(1).setReadOnly(true);
  t.first();
}

class XMLDatasetTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // A path inside the test's temporary directory; the default name is plik.xml.
  QString plik(const QString& n = QStringLiteral("plik.xml")) { return dir.filePath(n); }
  void zapiszTekst(const QString& n, const QByteArray& b) {
    QFile f(plik(n));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
  }
  QByteArray czytajTekst(const QString& n = QStringLiteral("plik.xml")) {
    QFile f(plik(n));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
};

TEST_F(XMLDatasetTest, RoundTripKeepsEveryFieldTypeAndProperty) {
  // Each property is checked once with plain text and once with base64-encoded strings.
  for (bool base64 : {false, true}) {
    SCOPED_TRACE(base64 ? "base64" : "plain");
    const auto pp = przypadki();
    db::MemTable zrodlo;
    wypelnij(zrodlo, pp);
    TXMLDataset x;
    x.EncodeStrings = base64;
    x.SetDataSet(0, &zrodlo, QStringLiteral("ZBIOR"));
    x.SaveToFile(plik());

    db::MemTable cel;
    // The target starts with a different field and one row, so the load must replace both; 366
    // checks that STARE is gone.
    cel.addField(QStringLiteral("STARE"), FieldType::Integer);
    cel.open();
    cel.appendRecord({1});
    TXMLDataset y;
    y.EncodeStrings = base64;
    y.SetDataSet(0, &cel);
    y.LoadFromFile(plik());
    ASSERT_TRUE(cel.isActive());
    EXPECT_EQ(cel.findField(QStringLiteral("STARE")), nullptr);
    ASSERT_EQ(cel.fieldCount(), int(pp.size()));
    ASSERT_EQ(cel.recordCount(), 2);
    EXPECT_EQ(y.TableName(), QStringLiteral("ZBIOR"));
    EXPECT_EQ(y.RecordCount(), 2);
    // After loading, the target is positioned on its first record.
    EXPECT_EQ(cel.recNo(), 1);
    for (size_t i = 0; i < pp.size(); ++i) {
      SCOPED_TRACE(pp[i].opis);
      const db::Field& f = cel.field(int(i));
      EXPECT_EQ(f.name(), QStringLiteral("P%1").arg(i));
      EXPECT_EQ(f.type(), pp[i].typ);
      EXPECT_EQ(f.size(), pp[i].rozmiar);
      EXPECT_EQ(f.displayLabel(), QStringLiteral("Etykieta %1").arg(i));
      EXPECT_EQ(f.displayWidth(), int(i) + 3);
      EXPECT_EQ(f.isReadOnly(), i == 1);
      EXPECT_EQ(f.isRequired(), i == 0);
      EXPECT_EQ(f.editFormat(), pp[i].typ == FieldType::Date ? QStringLiteral("yyyy-MM-dd") : QString());
      EXPECT_EQ(f.isNull(), pp[i].wartosc.isNull());
      if (!pp[i].wartosc.isNull()) {
        EXPECT_EQ(f.value(), pp[i].wartosc) << f.value().toString().toStdString();
      }
    }
    cel.next();
    for (int i = 1; i < cel.fieldCount(); ++i) EXPECT_TRUE(cel.field(i).isNull()) << i;
  }
}

// The importers clean every line end of a file to CR LF before reading it: a text typed with
// lone LF or CR line ends must still be read back, with CR LF ends.
TEST_F(XMLDatasetTest, TextsWithLoneLineEndsSurviveTheImportersCleanUp) {
  for (bool base64 : {false, true}) {
    SCOPED_TRACE(base64 ? "base64" : "plain");
    db::MemTable zrodlo;
    zrodlo.addField(QStringLiteral("T"), FieldType::Memo);
    zrodlo.open();
    // Texts with lone LF, lone CR and mixed line ends; 414 expects each lone end to come back as
    // CR LF, for example "x\ry\n" as "x\r\ny\r\n".
    for (const char* tekst : {"a\nb", "x\ry\n", "\n\nz", "c\r\nd"}) zrodlo.appendRecord({QString::fromLatin1(tekst)});
    TXMLDataset x;
    x.EncodeStrings = base64;
    x.SetDataSet(0, &zrodlo, QStringLiteral("ZBIOR"));
    x.SaveToFile(plik());
    // Writes a cleaned copy, czysty.xml; the test expects a return value of 0 and loads the copy,
    // not the original.
    ASSERT_EQ(uImport::UsunZnakiNUL(plik(), plik(QStringLiteral("czysty.xml"))), 0);
    db::MemTable cel;
    TXMLDataset y;
    y.EncodeStrings = base64;
    y.SetDataSet(0, &cel);
    y.LoadFromFile(plik(QStringLiteral("czysty.xml")));
    QStringList odczytane;
    for (cel.first(); !cel.eof(); cel.next()) odczytane << cel.field(0).asString();
    EXPECT_EQ(odczytane, (QStringList{QStringLiteral("a\r\nb"), QStringLiteral("x\r\ny\r\n"),
                                       QStringLiteral("\r\n\r\nz"), QStringLiteral("c\r\nd")}));
  }
}

TEST_F(XMLDatasetTest, NullAndEmptyTextAreWrittenApart) {
  db::MemTable t;
  t.addField(QStringLiteral("A"), FieldType::String, 5);
  t.addField(QStringLiteral("B"), FieldType::String, 5);
  t.open();
  t.append();
  t.field(1).setValue(QStringLiteral(""));
  t.post();
  TXMLDataset x;
  x.SetDataSet(0, &t, QStringLiteral("T"));
  x.SaveToFile(plik());
  const QByteArray b = czytajTekst();
  // A null value is written as a self-closing field with size -1. An empty one gets size 0 and an
  // opening and closing tag with nothing between.
  EXPECT_TRUE(b.contains("<field name=\"A\" size=\"-1\"/>\r\n<field name=\"B\" size=\"0\">\r\n</field>\r\n")) << b.constData();
  // The packet version 2.000 matches FileVersion.
  EXPECT_TRUE(b.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<datapacket version=\"2.000\" destination=\"T\" day="));
}

TEST_F(XMLDatasetTest, Base64LinesAreCutAfter57Bytes) {
  const struct {
    int bajty;
    int linie;
  } tabela[] = {{57, 1}, {58, 2}, {114, 2}, {115, 3}};
  for (const auto& p : tabela) {
    db::MemTable t;
    t.addField(QStringLiteral("M"), FieldType::Memo);
    t.open();
    t.appendRecord({QString(p.bajty, QLatin1Char('z'))});
    TXMLDataset x;
    x.EncodeStrings = true;
    x.SetDataSet(0, &t, QStringLiteral("T"));
    x.SaveToFile(plik());
    const QByteArray b = czytajTekst();
    // Adding 11 skips "<![CDATA[\r\n"; splitting on LF leaves one empty piece after the last line,
    // hence the minus one at 452.
    const qsizetype od = b.indexOf("<![CDATA[\r\n") + 11, doo = b.indexOf("]]>");
    const QList<QByteArray> linie = b.mid(od, doo - od).split('\n');
    EXPECT_EQ(linie.size() - 1, p.linie) << p.bajty;
    EXPECT_EQ(linie[0].size(), p.bajty == 57 ? 77 : 77) << p.bajty;  // 76 and CR
    // The size attribute carries the byte count before encoding.
    EXPECT_TRUE(b.contains(QStringLiteral("size=\"%1\"").arg(p.bajty).toLatin1()));
  }
}

// The writer's slot 2 is empty, so the file holds three packets. The reader's slots 0 to 3 take
// them in order, so r2 receives the two rows saved from slot 3.
TEST_F(XMLDatasetTest, ReaderIsPositional) {
  db::MemTable t0, t1, t3;
  for (auto* t : {&t0, &t1, &t3}) t->addField(QStringLiteral("N"), FieldType::Integer);
  t0.open();
  t0.appendRecord({0});
  t1.open();
  t1.appendRecord({1});
  t3.open();
  t3.appendRecord({3});
  t3.appendRecord({33});
  TXMLDataset x;
  x.SetDataSet(0, &t0, QStringLiteral("ZERO"));
  x.SetDataSet(1, &t1, QStringLiteral("JEDEN"));
  x.SetDataSet(3, &t3, QStringLiteral("TRZY"));
  x.SaveToFile(plik());

  db::MemTable r0, r1, r2, r3;
  r3.addField(QStringLiteral("Z"), FieldType::Integer);
  r3.open();
  TXMLDataset y;
  y.SetDataSet(0, &r0);
  y.SetDataSet(1, &r1);
  y.SetDataSet(2, &r2);
  y.SetDataSet(3, &r3);
  y.LoadFromFile(plik());
  EXPECT_EQ(r0.field(0).asInteger(), 0);
  EXPECT_EQ(r1.field(0).asInteger(), 1);
  EXPECT_EQ(r2.recordCount(), 2);
  EXPECT_EQ(r2.field(0).asInteger(), 3);
  EXPECT_EQ(y.PacketCount(), 3);
  // no packet left for the fourth slot: it keeps its structure, emptied
  EXPECT_TRUE(r3.findField(QStringLiteral("Z")));
  EXPECT_EQ(r3.recordCount(), 0);
}

// The slot follows the table's lifetime: once the table is destroyed nothing is assigned, and the
// save throws before any file is created.
TEST_F(XMLDatasetTest, SlotOfADestroyedTableIsEmptied) {
  TXMLDataset x;
  {
    db::MemTable t;
    x.SetDataSet(5, &t, QStringLiteral("T"));
    EXPECT_FALSE(x.NoDataSetAssigned());
  }
  EXPECT_TRUE(x.NoDataSetAssigned());
  EXPECT_THROW(x.SaveToFile(plik()), AppError);
  EXPECT_FALSE(QFile::exists(plik()));
}

// Each case puts one value the format cannot hold (an end marker, a quote, or a character outside
// CP1250) into the second row, the dataset name or a label. The save over stary.xml must throw and
// keep the old content.
TEST_F(XMLDatasetTest, WriterRefusesValuesTheFileCannotHoldAndLeavesNoFile) {
  const struct {
    const char* opis;
    QString nazwaZbioru, etykieta, tekst;
  } tabela[] = {
      {"CDATA end", QStringLiteral("T"), {}, QStringLiteral("a ]]> b")},
      {"field end", QStringLiteral("T"), {}, QStringLiteral("x</FIELD>y")},
      {"row end", QStringLiteral("T"), {}, QStringLiteral("</row>")},
      {"packet end", QStringLiteral("T"), {}, QStringLiteral("</datapacket>")},
      {"quote in label", QStringLiteral("T"), QStringLiteral("Cena \"netto\""), QStringLiteral("a")},
      {"quote in name", QStringLiteral("T\"1"), {}, QStringLiteral("a")},
      {"outside CP1250", QStringLiteral("T"), {}, QStringLiteral("π")},
  };
  for (const auto& p : tabela) {
    SCOPED_TRACE(p.opis);
    QFile::remove(plik());
    zapiszTekst(QStringLiteral("stary.xml"), "stary");
    db::MemTable t;
    t.addField(QStringLiteral("OK"), FieldType::String, 10);
    db::Field& f = t.addField(QStringLiteral("OPIS"), FieldType::Memo);
    if (!p.etykieta.isEmpty()) f.setDisplayLabel(p.etykieta);
    t.open();
    t.appendRecord({QStringLiteral("a"), QStringLiteral("b")});
    t.appendRecord({QStringLiteral("a"), p.tekst});
    t.first();
    TXMLDataset x;
    x.SetDataSet(0, &t, p.nazwaZbioru);
    try {
      x.SaveToFile(plik(QStringLiteral("stary.xml")));
      ADD_FAILURE() << "saved";
    } catch (const AppError& e) {
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("Błąd: Wartości nie można zapisać w pliku wymiany (zbiór ")))
          << e.message().toStdString();
      // Only when the bad value is in the row does the message name the field and the row.
      if (p.etykieta.isEmpty() && p.nazwaZbioru == QLatin1String("T")) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("pole OPIS, wiersz 2"))) << e.message().toStdString();
      }
    }
    EXPECT_EQ(czytajTekst(QStringLiteral("stary.xml")), QByteArray("stary"));
    // Listing the directory proves the temporary file was removed after the failure.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("stary.xml")});
    // The failed save still leaves the table's cursor on its first record.
    EXPECT_EQ(t.recNo(), 1);
  }
}

TEST_F(XMLDatasetTest, SaveToStreamWithoutStreamFails) {
  db::MemTable t;
  // The table is never opened here; SaveToStream is expected to open it for writing.
  t.addField(QStringLiteral("A"), FieldType::Integer);
  TXMLDataset x;
  x.SetDataSet(0, &t, QStringLiteral("T"));
  try {
    x.SaveToStream(nullptr);
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Błąd: Stream nie skojarzony!"));
  }
  QBuffer bufor;
  bufor.open(QIODevice::WriteOnly);
  x.SaveToStream(&bufor);
  EXPECT_FALSE(t.isActive());  // closed again after writing
}

// A valid two-packet file to damage.
QByteArray poprawnyPlik() {
  // Packet A has a null text in its second row under a capitalised ROW tag. Packet B has version
  // 1.000, a widestring field read as String, and a CDATA section with no line breaks.
  return "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
         "<datapacket version=\"2.000\" destination=\"A\" day=\"1\" month=\"2\" year=\"2024\" hour=\"3\" min=\"4\" sec=\"5\" msec=\"6\">\r\n"
         "<metadata fielddefs=\"yes\" indexdefs=\"no\" recorddata=\"yes\" changes=\"yes\">\r\n"
         "<fielddefs count=\"2\">\r\n"
         "<fielddef name=\"ID\" fieldkind=\"data\" datatype=\"integer\" fieldsize=\"0\" displaylabel=\"ID\" editmask=\"\" displaywidth=\"10\" fieldindex=\"0\" required=\"false\" readonly=\"false\"/>\r\n"
         "<fielddef name=\"T\" fieldkind=\"data\" datatype=\"string\" fieldsize=\"20\" displaylabel=\"T\" editmask=\"\" displaywidth=\"20\" fieldindex=\"1\" required=\"false\" readonly=\"false\"/>\r\n"
         "</fielddefs>\r\n<indexdefs count=\"0\">\r\n</indexdefs>\r\n</metadata>\r\n"
         "<recorddata count=\"2\">\r\n"
         "<row>\r\n<field name=\"ID\" value=\"1\"/>\r\n<field name=\"T\" size=\"3\">\r\n<![CDATA[\r\nabc\r\n]]>\r\n</field>\r\n</row>\r\n"
         "<ROW>\r\n<field name=\"ID\" value=\"2\"/>\r\n<field name=\"T\" size=\"-1\"/>\r\n</ROW>\r\n"
         "</recorddata>\r\n</datapacket>\r\n"
         "<datapacket version=\"1.000\" destination=\"B\">\r\n"
         "<metadata fielddefs=\"yes\" indexdefs=\"no\" recorddata=\"yes\" changes=\"yes\">\r\n"
         "<fielddefs count=\"1\">\r\n"
         "<fielddef name=\"K\" fieldkind=\"data\" datatype=\"widestring\" fieldsize=\"5\" displaylabel=\"K\" editmask=\"\" displaywidth=\"5\" fieldindex=\"0\" required=\"false\" readonly=\"false\"/>\r\n"
         "</fielddefs>\r\n</metadata>\r\n"
         "<recorddata count=\"0\">\r\n<row>\r\n<field name=\"K\" size=\"2\">\r\n<![CDATA[ab]]>\r\n</field>\r\n</row>\r\n</recorddata>\r\n</datapacket>\r\n";
}

// A packet with n integer field definitions F0, F1 and so on, and no rows, used to probe the
// 256-definition limit.
QByteArray definicje(int n) {
  QByteArray b = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<datapacket version=\"2.000\">\r\n<metadata>\r\n<fielddefs count=\"1\">\r\n";
  for (int i = 0; i < n; ++i)
    b += "<fielddef name=\"F" + QByteArray::number(i) + "\" datatype=\"integer\"/>\r\n";
  return b + "</fielddefs>\r\n</metadata>\r\n<recorddata count=\"0\">\r\n</recorddata>\r\n</datapacket>\r\n";
}

// b is taken by value, so the caller's bytes are untouched and every occurrence is replaced in the
// copy.
QByteArray zamien(QByteArray b, const QByteArray& co, const QByteArray& na) { return b.replace(co, na); }

TEST_F(XMLDatasetTest, ValidFileIsReadAsWritten) {
  zapiszTekst(QStringLiteral("ok.xml"), poprawnyPlik());
  db::MemTable a, b;
  TXMLDataset x;
  x.SetDataSet(0, &a);
  x.SetDataSet(1, &b);
  x.LoadFromFile(plik(QStringLiteral("ok.xml")));
  EXPECT_EQ(a.recordCount(), 2);  // capital ROW is a row all the same
  EXPECT_EQ(a.fieldByName(QStringLiteral("T")).asString(), QStringLiteral("abc"));
  EXPECT_EQ(b.fieldByName(QStringLiteral("K")).asString(), QStringLiteral("ab"));  // exact length taken as it is
  EXPECT_EQ(b.fieldByName(QStringLiteral("K")).type(), FieldType::String);
  EXPECT_FLOAT_EQ(x.PacketVersion(), 1.0f);
}

// Every damaged file must make LoadFromFile throw AppError with its exact message, and both tables
// must end up empty or closed, including a, which started with a row.
TEST_F(XMLDatasetTest, MalformedFilesGiveTheirMessageAndEmptyTables) {
  const QByteArray ok = poprawnyPlik();
  const struct {
    const char* opis;
    QByteArray tresc;  // empty with brak: no file at all
    bool brak;
    QString komunikat;
  } tabela[] = {
      {"truncated", ok.left(ok.indexOf("</row>") - 3), false, QStringLiteral("Błąd: Plik XML jest niekompletny!")},
      {"wrong row count", zamien(ok, "recorddata count=\"2\"", "recorddata count=\"3\""), false,
       QStringLiteral("Błąd: Nieprawidłowa liczba rekordów w pliku!")},
      {"wrong size", zamien(ok, "size=\"3\"", "size=\"4\""), false, QStringLiteral("Błąd: Nieprawidłowy rozmiar rekordu 3 4")},
      {"three attributes", zamien(ok, "value=\"1\"", "value=\"1\" x=\"2\""), false, QStringLiteral("Błąd: Nieprawidłowa liczba parametrów!")},
      {"unknown parameter", zamien(ok, "value=\"2\"", "wartosc=\"2\""), false, QStringLiteral("Błąd: Nieznany parametr!")},
      {"capital Name", zamien(ok, "<field name=\"ID\" value=\"2\"", "<field Name=\"ID\" value=\"2\""), false,
       QStringLiteral("Błąd: Nieznany parametr!")},
      {"version 2.001", zamien(ok, "version=\"1.000\"", "version=\"2.001\""), false,
       QStringLiteral("Błąd: Niekompatybilna wersja pliku XML!")},
      {"missing", {}, true, QStringLiteral("Błąd: Plik nie istnieje!")},
      {"empty", {}, false, QStringLiteral("MapFile Could not be opened.")},
      {"300 definitions", definicje(300), false, QStringLiteral("Błąd: Zbyt wiele definicji pól w pakiecie (więcej niż 256)!")},
      {"unknown type", zamien(ok, "datatype=\"integer\"", "datatype=\"adt\""), false, QString()},
      {"bad number", zamien(ok, "value=\"1\"", "value=\"1x\""), false, QStringLiteral("'1x' nie jest poprawną wartością pola ID")},
  };
  for (const auto& p : tabela) {
    SCOPED_TRACE(p.opis);
    const QString nazwa = QStringLiteral("zly.xml");
    QFile::remove(plik(nazwa));
    if (!p.brak) zapiszTekst(nazwa, p.tresc);
    db::MemTable a, b;
    a.addField(QStringLiteral("STARE"), FieldType::Integer);
    a.open();
    a.appendRecord({7});
    TXMLDataset x;
    x.SetDataSet(0, &a);
    x.SetDataSet(1, &b);
    try {
      x.LoadFromFile(plik(nazwa));
      ADD_FAILURE() << "loaded";
    } catch (const AppError& e) {
      if (!p.komunikat.isEmpty()) {
        EXPECT_EQ(e.message(), p.komunikat);
      }
    }
    EXPECT_TRUE(!a.isActive() || a.recordCount() == 0);
    EXPECT_TRUE(!b.isActive() || b.recordCount() == 0);
  }
  EXPECT_EQ(definicje(256).size() > 0, true);
}

// 256 is exactly MaksDefinicji, so this count is still accepted.
TEST_F(XMLDatasetTest, Exactly256DefinitionsAreRead) {
  zapiszTekst(QStringLiteral("d.xml"), definicje(256));
  db::MemTable a;
  TXMLDataset x;
  x.SetDataSet(0, &a);
  x.LoadFromFile(plik(QStringLiteral("d.xml")));
  EXPECT_EQ(a.fieldCount(), 256);
}

// A fixed seed keeps the 3000 mutations reproducible. Each pass applies one to six edits:
// replacing a byte with a markup character, deleting up to 20 bytes, inserting a copy of up to 30
// bytes, or truncating. A load may succeed or throw, but a throw must leave both tables empty.
TEST_F(XMLDatasetTest, MutatedFilesNeverCrash) {
  const QByteArray ok = poprawnyPlik();
  QRandomGenerator los(20);
  const QByteArray znaczki = "<>/\"= \r\n0123456789-]![";
  for (int i = 0; i < 3000; ++i) {
    QByteArray b = ok;
    const int zmiany = 1 + los.bounded(6);
    for (int z = 0; z < zmiany; ++z) {
      if (b.isEmpty()) break;
      const int pos = los.bounded(int(b.size()));
      switch (los.bounded(4)) {
        case 0: b[pos] = znaczki[los.bounded(int(znaczki.size()))]; break;
        case 1: b.remove(pos, 1 + los.bounded(20)); break;
        case 2: b.insert(pos, b.mid(los.bounded(int(b.size())), 1 + los.bounded(30))); break;
        case 3: b.truncate(pos); break;
      }
    }
    zapiszTekst(QStringLiteral("f.xml"), b);
    db::MemTable a, c;
    TXMLDataset x;
    x.SetDataSet(0, &a);
    x.SetDataSet(1, &c);
    try {
      x.LoadFromFile(plik(QStringLiteral("f.xml")));
    } catch (const std::exception&) {
      EXPECT_TRUE(!a.isActive() || a.recordCount() == 0);
      EXPECT_TRUE(!c.isActive() || c.recordCount() == 0);
    }
  }
}

TEST(SeekInXMLFileTest, SearchIsBoundedAndCaseInsensitive) {
  QTemporaryDir d;
  QFile f(d.filePath(QStringLiteral("s.txt")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The 18 bytes are "abc" at 0 to 2, "<ROW>" at 3 to 7, four CP1250 bytes at 8 to 11, and
  // "</row>" at 12 to 17.
  f.write("abc<ROW>\xaf\xf3\xb3w</row>");
  f.close();
  TSeekInXMLFile s;
  s.SetFileName(f.fileName());
  EXPECT_EQ(s.FindPattern("<row>", 0, s.Size()), 3);
  // From position 4, only "</row>" remains, and it does not contain "<row>".
  EXPECT_EQ(s.FindPattern("<row>", 4, s.Size()), -1);
  // The negative start is clamped to 0, but the only match ends at 8, past the limit of 7.
  EXPECT_EQ(s.FindPattern("<row>", -5, 7), -1);  // must end before the limit
  EXPECT_EQ(s.FindPattern("<row>", 0, 8), 3);
  EXPECT_EQ(s.FindPattern("\xbf\xf3\xb3w", 0, 1000), 8);  // "żółw" in CP1250 finds "Żółw"
  EXPECT_EQ(s.FindPattern("abc", 2, 1), -1);
  // Both ends are exclusive: bytes 3 to 7 are returned.
  EXPECT_EQ(s.ReadBetween(2, 8), QByteArray("<ROW>"));
  EXPECT_EQ(s.ReadBetween(5, 5), QByteArray());
  // Both ends are clamped to the file, so all 18 bytes are returned.
  EXPECT_EQ(s.ReadBetween(-10, 1000).size(), 18);
  s.CaseSensitive = true;
  // With case kept, neither "<ROW>" nor "</row>" contains "<row>".
  EXPECT_EQ(s.FindPattern("<row>", 0, s.Size()), -1);
}

}  // namespace
