/*
 * Tests the form-layout stream and the field designer that uses it. UkladFormularza::Zapisz turns
 * a list of Pole records into a byte stream beginning with "TPF0", and Wczytaj turns it back.
 * Wczytaj skips components and properties it does not use, and throws UszkodzonyUklad on damaged
 * input. The fixture keeps a one-row types table whose FORMULARZ blob holds a layout, and a
 * one-row values table with a string, a date and an integer field. TFrameFieldDesigner saves into
 * and loads from that blob, and builds editors only once it has a values dataset.
 */
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtEndian>

#include "platform/db/MemTable.h"
#include "zaangazowanie/dictionaries/FrameFieldDesigner.h"
#include "zaangazowanie/dictionaries/UkladFormularza.h"

namespace {

using UkladFormularza::Pole;

// Beside the noted byte widths of top, left -5 adds a negative coordinate and b.required a set
// flag, so comparing after a round trip covers both.
QList<Pole> przykladowe() {
  Pole a;
  a.nazwa = "FieldEditor1";
  a.dataField = "DATA1";
  a.description = "Data rozpoczęcia";
  a.left = 8;
  a.top = 300;  // needs two bytes
  a.width = 160;
  a.height = 48;
  Pole b;
  b.nazwa = "FieldEditor2";
  b.dataField = "TYTUL";
  b.description = "Tytułem";
  b.required = true;
  b.left = -5;
  b.top = 70000;  // four bytes
  b.width = 400;
  b.height = 120;
  return {a, b};
}

// A stream written by hand as the designer of the original program could: a root container of
// another class with properties of every kind, a field editor holding an editor of its own, and
// a component of an unknown class.
QByteArray obcyStrumien() {
  // Each property below is a short-string name, a one-byte value kind and a value. krotki writes a
  // length byte and then the bytes, and int32 writes a little-endian 32-bit count. A zero byte
  // closes each property list and each child list.
  QByteArray b("TPF0");
  auto krotki = [&](const QByteArray& s) {
    b.append(char(s.size()));
    b.append(s);
  };
  auto int32 = [&](qint32 v) {
    char t[4];
    qToLittleEndian(v, t);
    b.append(t, 4);
  };
  b.append(char(0xF1));  // inherited, no position
  krotki("TJakisPanel");
  krotki("Panel1");
  krotki("Color"), b.append(char(7)), krotki("clWhite");
  krotki("Font.Height"), b.append(char(3)), b.append("\xF5\xFF", 2);
  krotki("Scale"), b.append(char(5)), b.append(QByteArray(10, '\1'));
  krotki("Anchors"), b.append(char(11)), krotki("akLeft"), krotki("akTop"), krotki("");
  krotki("Lines.Strings"), b.append(char(1)), b.append(char(6)), krotki("a"), b.append(char(12)), int32(2), b.append("bc"),
      b.append(char(0));
  krotki("Columns"), b.append(char(14)), b.append(char(2)), b.append(char(0)), b.append(char(1)), krotki("Width"),
      b.append(char(2)), b.append(char(10)), b.append(char(0)), b.append(char(0));
  krotki("Picture.Data"), b.append(char(10)), int32(3), b.append("xyz");
  krotki("Caption"), b.append(char(20)), int32(4), b.append("Zaż");  // UTF-8, 4 bytes
  b.append(char(0));  // end of the panel's properties
  // child 1: a field editor with an editor inside
  b.append(char(0xF2)), b.append(char(2)), b.append(char(1));  // child position 1
  krotki("TFieldEditor");
  krotki("FieldEditor7");
  krotki("Left"), b.append(char(2)), b.append(char(16));
  krotki("Top"), b.append(char(2)), b.append(char(24));
  krotki("Width"), b.append(char(3)), b.append("\x2C\x01", 2);  // 300
  krotki("Height"), b.append(char(2)), b.append(char(60));
  krotki("DataField"), b.append(char(6)), krotki("TYTUL");
  // A wide string: count 3, then 6 bytes at two per character, which the test expects to be read
  // as "Tyt".
  krotki("Description"), b.append(char(18)), int32(3), b.append("T\0y\0t\0", 6);
  krotki("Required"), b.append(char(9));
  krotki("Ctl3D"), b.append(char(8));
  b.append(char(0));
  // An editor nested inside the field editor, with its own DataField; the reader must not take it
  // for a second field, since only one Pole is expected.
  krotki("TDBEdit"), krotki("DBEdit1"), krotki("DataField"), b.append(char(6)), krotki("TYTUL"), b.append(char(0)),
      b.append(char(0));
  b.append(char(0));  // end of the field editor's children
  // child 2: an unknown class
  krotki("TJvDesignGrab"), krotki(""), krotki("Tag"), b.append(char(4)), int32(5), b.append(char(0)), b.append(char(0));
  b.append(char(0));  // end of the panel's children
  return b;
}

// Writing then reading gives back equal records, an empty list survives the trip, and an empty
// byte array reads as an empty list rather than an error.
TEST(UkladFormularza, RoundTrip) {
  const QList<Pole> pola = przykladowe();
  const QByteArray s = UkladFormularza::Zapisz(pola);
  EXPECT_TRUE(s.startsWith("TPF0"));
  EXPECT_EQ(UkladFormularza::Wczytaj(s), pola);
  EXPECT_TRUE(UkladFormularza::Wczytaj(UkladFormularza::Zapisz({})).isEmpty());
  EXPECT_TRUE(UkladFormularza::Wczytaj({}).isEmpty()) << "a type without a layout has an empty form";
}

TEST(UkladFormularza, UnknownClassesAreReadPast) {
  const QList<Pole> pola = UkladFormularza::Wczytaj(obcyStrumien());
  ASSERT_EQ(pola.size(), 1);
  EXPECT_EQ(pola[0].nazwa, "FieldEditor7");
  EXPECT_EQ(pola[0].dataField, "TYTUL");
  EXPECT_EQ(pola[0].description, "Tyt");
  EXPECT_TRUE(pola[0].required);
  EXPECT_EQ(QRect(pola[0].left, pola[0].top, pola[0].width, pola[0].height), QRect(16, 24, 300, 60));
}

// Every case must throw UszkodzonyUklad rather than return a partial list.
TEST(UkladFormularza, DamagedStreamsAreRefused) {
  const QByteArray dobry = UkladFormularza::Zapisz(przykladowe());
  struct Przypadek {
    const char* opis;
    QByteArray bajty;
  };
  std::vector<Przypadek> przypadki = {
      {"no signature", QByteArray("XPF0") + dobry.mid(4)},
      {"unknown value kind", [&] {
         QByteArray b = dobry;
         // The byte right after the property name Left is where the reader expects the value kind,
         // and 99 is not a kind it accepts.
         b[b.indexOf("Left") + 4] = char(99);
         return b;
       }()},
      {"huge length", [&] {
         QByteArray b = dobry;
         // Description has 11 characters, so i is the kind byte and i+1..i+4 the little-endian
         // length; 0x7f in its highest byte makes the length at least 0x7f000000, far past the end
         // of the stream.
         const int i = b.indexOf("Description") + 11;  // a wide string: its length is huge now
         b[i + 4] = char(0x7f);
         return b;
       }()},
      {"garbage after the end", dobry + "\x07zz"},
      {"only the signature", QByteArray("TPF0")},
      {"random bytes", QByteArray::fromHex("5450463001ffffffff0a0b0c0d0e0f")},
  };
  // Prefixes of a valid stream; the last drops only the final byte, so even a missing closing
  // terminator is refused.
  for (int n : {5, 10, 20, int(dobry.size()) / 2, int(dobry.size()) - 1})
    przypadki.push_back({"cut short", dobry.left(n)});
  for (const Przypadek& p : przypadki)
    EXPECT_THROW(UkladFormularza::Wczytaj(p.bajty), UkladFormularza::UszkodzonyUklad) << p.opis << " " << p.bajty.size();
}

// Both tables get one posted row in SetUp, so fieldByName reads and writes that current row.
class ProjektantPolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    typy.addField("FORMULARZ", db::FieldType::Blob);
    typy.open();
    typy.append();
    typy.post();
    wartosci.addField("TYTUL", db::FieldType::String, 250);
    wartosci.addField("DATA1", db::FieldType::Date);
    wartosci.addField("ILE", db::FieldType::Integer);
    wartosci.open();
    wartosci.append();
    wartosci.post();
  }
  // Stores raw bytes as the saved layout, so tests can feed streams the designer did not write.
  void zapiszUklad(const QByteArray& b) {
    typy.edit();
    typy.fieldByName("FORMULARZ").setAsBytes(b);
    typy.post();
  }
  db::MemTable typy, wartosci;
  TFrameFieldDesigner projektant;
};

TEST_F(ProjektantPolTest, LayoutSurvivesSavingAndLoading) {
  // Design mode with no values dataset: fields can be added and moved, but their editors stay
  // unbuilt.
  projektant.WlaczProjektowanie();
  projektant.DodajPole("TYTUL", "Tytułem");
  projektant.DodajPole("DATA1", "Data rozpoczęcia");
  ASSERT_EQ(projektant.Edytory().size(), 2);
  projektant.Edytory()[1]->setGeometry(200, 120, 180, 90);
  for (TFieldEditor* e : projektant.Edytory()) EXPECT_FALSE(e->Zbudowany()) << "no values in the types window";
  typy.edit();
  // Saving writes into the blob field, so the row is put in edit first and posted afterwards.
  projektant.Zapisz(typy.fieldByName("FORMULARZ"));
  typy.post();

  // A second designer given the values table rebuilds both fields from the blob; DATA1 is a date
  // field there, so its editor is a QDateEdit.
  TFrameFieldDesigner drugi;
  drugi.UstawDSPola(&wartosci);
  ASSERT_TRUE(drugi.Wczytaj(typy.fieldByName("FORMULARZ")));
  ASSERT_EQ(drugi.Edytory().size(), 2);
  TFieldEditor* data = drugi.Edytory()[1];
  EXPECT_EQ(data->geometry(), QRect(200, 120, 180, 90));
  EXPECT_EQ(data->DataField(), "DATA1");
  EXPECT_EQ(data->Description(), "Data rozpoczęcia");
  EXPECT_TRUE(qobject_cast<QDateEdit*>(data->Edytor()));
  EXPECT_FALSE(drugi.isHidden());
}

TEST_F(ProjektantPolTest, DamagedLayoutHidesTheDesigner) {
  // The first 30 bytes of a valid stream: loading fails, the designer hides itself and drops all
  // its editors.
  zapiszUklad(UkladFormularza::Zapisz(przykladowe()).left(30));
  projektant.show();
  EXPECT_FALSE(projektant.Wczytaj(typy.fieldByName("FORMULARZ")));
  EXPECT_TRUE(projektant.isHidden());
  EXPECT_TRUE(projektant.Edytory().isEmpty());
  // An empty blob counts as a valid empty layout, so the same designer shows again.
  zapiszUklad({});
  EXPECT_TRUE(projektant.Wczytaj(typy.fieldByName("FORMULARZ")));
  EXPECT_FALSE(projektant.isHidden()) << "an empty layout shows an empty form";
}

TEST_F(ProjektantPolTest, EditorKindFollowsFieldAndHeight) {
  struct Przypadek {
    const char* pole;
    int wysokosc;
    const char* rodzaj;  // "memo", "linia", "data", "" (not built)
  };
  // From these cases, a string or integer field gets a one-line editor at height 48 and a
  // multi-line one at 49 or 120. A date field gets a date editor at both heights tried. A name
  // absent from the values table, or an empty one, builds no editor, though the field editor
  // itself exists.
  const Przypadek przypadki[] = {
      {"TYTUL", 48, "linia"}, {"TYTUL", 49, "memo"}, {"ILE", 120, "memo"}, {"ILE", 48, "linia"},
      {"DATA1", 48, "data"},  {"DATA1", 200, "data"}, {"BRAK", 48, ""},    {"", 48, ""},
  };
  for (const Przypadek& p : przypadki) {
    Pole pole;
    pole.dataField = QString::fromLatin1(p.pole);
    pole.description = "Opis";
    pole.width = 200;
    pole.height = p.wysokosc;
    zapiszUklad(UkladFormularza::Zapisz({pole}));
    projektant.UstawDSPola(&wartosci);
    // The designer is reused; each load replaces the previous case's editors, leaving exactly one.
    ASSERT_TRUE(projektant.Wczytaj(typy.fieldByName("FORMULARZ")));
    ASSERT_EQ(projektant.Edytory().size(), 1);
    QWidget* e = projektant.Edytory()[0]->Edytor();
    const QString rodzaj = !e                              ? ""
                           : qobject_cast<QDateEdit*>(e)      ? "data"
                           : qobject_cast<QPlainTextEdit*>(e) ? "memo"
                           : qobject_cast<QLineEdit*>(e)      ? "linia"
                                                              : "?";
    EXPECT_EQ(rodzaj, QString::fromLatin1(p.rodzaj)) << p.pole << " " << p.wysokosc;
  }
}

}  // namespace
