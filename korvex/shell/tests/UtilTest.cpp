/*
 * Tests the free helpers in Util and dmMain and the TSQLMakra macro list, each test building its
 * own data without a database. Error tagging is exercised through warstwa, which nests calls n
 * deep and tags each level as the error rises. The expected messages therefore show places
 * accumulating from the innermost out. The other tests cover command-line switches, rounding, text
 * and SQL-line helpers, word forms after numbers, boundary dates, amount formats and appending to
 * files. They also cover freeing owned objects, message boxes, grid column widths and cell
 * colours, window placement and combo-box prefix matching. The administrator-word test restores
 * the default word at its end so later tests see it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>

#include "korvex/shell/SQLMakra.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Error texts separate the message from the class name with a line holding only this no-break
// space.
const QString kNbsp(QChar(0xA0));

// Raises from an inner routine and tags on the way up, as the program's handlers do.
void warstwa(int n, const std::function<void()>& zrodlo) {
  // Only level 1 calls the source, and higher levels recurse, so the throw rises through n
  // handlers, innermost first.
  try {
    if (n == 1)
      zrodlo();
    else
      warstwa(n - 1, zrodlo);
  } catch (...) {
    // OznaczBlad runs inside the catch and must rethrow the current error with this place added.
    // The tests depend on this, since otherwise the outermost warstwa would return normally.
    Util::OznaczBlad(QStringLiteral("MIEJSCE-%1").arg(n));
  }
}

}  // namespace

TEST(Util, ThreeTagsBuildTheChainOfPlacesFromTheInnermostOut) {
  try {
    // Worked case with three levels: the message, a CRLF, the no-break-space line, the class name
    // followed by ": ", then MIEJSCE-1, MIEJSCE-2 and MIEJSCE-3 each on its own line. The class
    // name itself is kept.
    warstwa(3, [] { throw AppError(QStringLiteral("Brak danych"), QStringLiteral("EDatabaseError")); });
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Brak danych\r\n") + kNbsp +
                               QStringLiteral("\r\nEDatabaseError: \r\nMIEJSCE-1\r\nMIEJSCE-2\r\nMIEJSCE-3"));
    EXPECT_EQ(e.className(), QStringLiteral("EDatabaseError"));
  }
}

TEST(Util, TaggingKeepsTheErrorKindAndLetsSilentAbortPass) {
  // a database error stays classifiable after tagging
  try {
    // Tagging does not turn a database error into an AppError. Its kind and text() survive, and
    // only message() gains the places.
    warstwa(2, [] { throw db::DbError({335544665L}, -803, QStringLiteral("23000"), QStringLiteral("violation")); });
    FAIL();
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isUniqueViolation());
    EXPECT_TRUE(e.message().endsWith(QStringLiteral("MIEJSCE-1\r\nMIEJSCE-2")));
    EXPECT_EQ(e.text(), QStringLiteral("violation"));
  }
  // SilentAbort passes through untagged, with its type unchanged.
  EXPECT_THROW(warstwa(2, [] { throw SilentAbort(); }), SilentAbort);
  // a foreign exception becomes an application error with its text
  try {
    // A standard exception comes out as an AppError whose message starts with the what() text.
    warstwa(1, [] { throw std::runtime_error("zewnętrzny"); });
    FAIL();
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("zewnętrzny\r\n")));
  }
  // an access violation marks its first place
  EXPECT_EQ(Util::TrescBleduZZnacznikiem(QStringLiteral("AV"), QStringLiteral("EAccessViolation"), QStringLiteral("X1")),
            QStringLiteral("AV\r\n") + kNbsp + QStringLiteral("\r\nEAccessViolation: \r\n_av*X1"));
}

TEST(Util, SwitchesAndTheAdministratorWord) {
  const QStringList args = {QStringLiteral("/druk:Wariant 2"), QStringLiteral("-ZQV")};
  // "/name:value" yields the text after the colon, and "-name" alone yields true. Names match
  // regardless of case, and an absent switch gives an invalid QVariant.
  EXPECT_EQ(Util::WartoscPrzelacznika(QStringLiteral("DRUK"), args), QVariant(QStringLiteral("Wariant 2")));
  EXPECT_EQ(Util::WartoscPrzelacznika(QStringLiteral("zqv"), args), QVariant(true));
  EXPECT_FALSE(Util::WartoscPrzelacznika(QStringLiteral("inny"), args).isValid());
  // The word matches a whole argument regardless of case, with or without a leading slash. A
  // longer word does not match.
  EXPECT_TRUE(Util::TrybAdministratora({QStringLiteral("RaderOz")}));
  EXPECT_TRUE(Util::TrybAdministratora({QStringLiteral("x"), QStringLiteral("/raderoz")}));
  EXPECT_FALSE(Util::TrybAdministratora({QStringLiteral("raderoz2")}));
  Util::UstawSlowoAdministratora(QStringLiteral("Inne"));
  EXPECT_FALSE(Util::TrybAdministratora({QStringLiteral("RaderOz")}));
  EXPECT_TRUE(Util::TrybAdministratora({QStringLiteral("Inne")}));
  // Restoring the default keeps the changed word from leaking into other tests.
  Util::UstawSlowoAdministratora(Util::DomyslneSlowoAdministratora);
}

TEST(Util, RoundingHalvesAwayFromZero) {
  // Halves round away from zero for both signs: 2.125 becomes 2.13 and -2.125 becomes -2.13.
  EXPECT_EQ(Util::ZaokraglijKwote(Currency::fromDouble(2.125), 2), Currency::fromDouble(2.13));
  EXPECT_EQ(Util::ZaokraglijKwote(Currency::fromDouble(-2.125), 2), Currency::fromDouble(-2.13));
  EXPECT_EQ(Util::ZaokraglijKwote(Currency::fromDouble(2.5), 0), Currency::fromInt(3));
  EXPECT_EQ(Util::ZaokraglijDoCalosci(-2.5), -3);
  EXPECT_EQ(Util::ZaokraglijDoCalosci(2.4999), 2);
  // A number is rounded to two places and returned as Currency, while a non-numeric value comes
  // back unchanged.
  EXPECT_EQ(Util::WariantZaokraglony(QVariant(1.005)).value<Currency>(), Currency::fromDouble(1.01));
  EXPECT_EQ(Util::WariantZaokraglony(QVariant(QStringLiteral("abc"))), QVariant(QStringLiteral("abc")));
  // Flag "T" rounds to whole units, and "N" leaves the amount alone.
  EXPECT_EQ(Util::ZaokraglijDoZlotych(QStringLiteral("T"), Currency::fromDouble(10.5)), Currency::fromInt(11));
  EXPECT_EQ(Util::ZaokraglijDoZlotych(QStringLiteral("N"), Currency::fromDouble(10.5)), Currency::fromDouble(10.5));
}

TEST(Util, TextAndStatementLineHelpers) {
  // Embedded apostrophes are doubled so the result is a valid SQL literal.
  EXPECT_EQ(Util::WApostrofach(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
  EXPECT_EQ(Util::PowtorzTekst(QStringLiteral("0"), 3), QStringLiteral("000"));
  // The count acts as a target length, not a repeat count: "ab" with 3 becomes "abab", and 0 gives
  // an empty string.
  EXPECT_EQ(Util::PowtorzTekst(QStringLiteral("ab"), 3), QStringLiteral("abab"));
  EXPECT_EQ(Util::PowtorzTekst(QStringLiteral("ab"), 0), QString());
  // With trimming on, " a, " becomes "a", so the spaces are removed before the one character is
  // cut from the end.
  EXPECT_EQ(Util::ObetnijKoniec(QStringLiteral(" a, "), 1, true), QStringLiteral("a"));
  QStringList sql = {QStringLiteral("SELECT *"), QStringLiteral("FROM T"),
                     QStringLiteral("WHERE ROKB = :ROKB --WARUNEK_ROK"), QStringLiteral("AND 1=1 --warunek_jb")};
  // The marker search ignores case and returns the index of the line holding it.
  EXPECT_EQ(Util::IndeksLiniiZawierajacej(sql, QStringLiteral("warunek_ROK")), 2);
  // Within the marked line, every case-insensitive occurrence of the name is replaced, including
  // the parameter after the colon, while the marker comment stays.
  Util::ZamienWLiniiSQL(sql, QStringLiteral("--WARUNEK_ROK"), QStringLiteral("rokb"), QStringLiteral("ROK_POP"));
  EXPECT_EQ(sql[2], QStringLiteral("WHERE ROK_POP = :ROK_POP --WARUNEK_ROK"));
  // The whole line holding the marker is swapped for the new text.
  Util::PodmienLinieSQL(sql, QStringLiteral("--warunek_jb"), QStringLiteral("AND ID_JB = :ID_JB --warunek_jb"));
  EXPECT_EQ(sql[3], QStringLiteral("AND ID_JB = :ID_JB --warunek_jb"));
  // Both marked lines contain WARUNEK in some case, so only the first two lines remain.
  Util::UsunLinieZawierajace(sql, QStringLiteral("WARUNEK"));
  EXPECT_EQ(sql.size(), 2);
}

TEST(SQLMakra, MacrosAreReplacedAndTheSourceKept) {
  TSQLMakra m(QStringLiteral("qryHarm"));
  m.UstawSQL({QStringLiteral("SELECT * FROM KX_HARM h"), QStringLiteral("WHERE %harm_wersje_makro% AND %Jb%"),
              QStringLiteral("ORDER BY %HARM_WERSJE_MAKRO%")});
  // Macro names are the texts between percent signs, upper-cased, listed once each in order of
  // first appearance.
  EXPECT_EQ(m.NazwyMakr(), QStringList({QStringLiteral("HARM_WERSJE_MAKRO"), QStringLiteral("JB")}));
  ASSERT_TRUE(m.UstawMakro(QStringLiteral("harm_wersje_makro"), QStringLiteral("h.WERSJA = 1")));
  ASSERT_TRUE(m.UstawMakro(QStringLiteral("JB"), QStringLiteral("h.ID_JB = :ID_JB")));
  // A name missing from the list is refused with false.
  EXPECT_FALSE(m.UstawMakro(QStringLiteral("BRAK"), QStringLiteral("x")));
  m.WstawMakra();
  EXPECT_EQ(m.Roboczy()[1], QStringLiteral("WHERE h.WERSJA = 1 AND h.ID_JB = :ID_JB"));
  // A macro used twice is replaced at both places.
  EXPECT_EQ(m.Roboczy()[2], QStringLiteral("ORDER BY h.WERSJA = 1"));
  m.UstawMakro(QStringLiteral("JB"), QStringLiteral("1=1"));
  // Roboczy is rebuilt from the source, so the new JB value replaces the earlier one.
  m.WstawMakra();  // rebuilt from the kept source
  EXPECT_EQ(m.Roboczy()[1], QStringLiteral("WHERE h.WERSJA = 1 AND 1=1"));
}

TEST(SQLMakra, AnUnclosedMacroNamesTheQuery) {
  TSQLMakra m(QStringLiteral("qryPlan"));
  try {
    // A macro opened on one line and closed on the next is an error, and its message names the
    // query.
    m.UstawSQL({QStringLiteral("SELECT * FROM T WHERE %OTWARTE"), QStringLiteral("AND X%")});
    FAIL();
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Błąd w trakcie tworzenia listy makr (\"qryPlan\").")))
        << e.message().toStdString();
  }
}

TEST(dmMain, WordFormsAfterNumbers) {
  // f holds real word forms, while the loop below uses digit labels so a failure shows the
  // expected form index.
  const QString f[4] = {QStringLiteral("uchwała"), QStringLiteral("uchwał"), QStringLiteral("uchwał"),
                        QStringLiteral("uchwały")};
  struct Case {
    qint64 n;
    int form;
  } cases[] = {{0, 2}, {1, 0}, {2, 3}, {5, 2}, {11, 1}, {12, 1}, {21, 2}, {22, 3}, {25, 2}, {112, 1}, {122, 3}};
  const QString forms[4] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
  for (const auto& c : cases) {
    EXPECT_EQ(dmMain::FormaLiczebnika(c.n, forms[0], forms[1], forms[2], forms[3]), forms[c.form]) << c.n;
  }
  EXPECT_EQ(dmMain::FormaLiczebnika(22, f[0], f[1], f[2], f[3]), QStringLiteral("uchwały"));
  EXPECT_EQ(dmMain::FormaLiczebnika(25, f[0], f[1], f[2], f[3]), QStringLiteral("uchwał"));
}

TEST(dmMain, ReplaceAllAndBoundaryDates) {
  // Replacement is one left-to-right pass over non-overlapping matches, so "aaaa" with "aa" to "a"
  // gives "aa", not "a".
  EXPECT_EQ(dmMain::ZamienWszystko(QStringLiteral("aaaa"), QStringLiteral("aa"), QStringLiteral("a")),
            QStringLiteral("aa"));
  // An empty pattern leaves the text unchanged, and matching is case-sensitive.
  EXPECT_EQ(dmMain::ZamienWszystko(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
  EXPECT_EQ(dmMain::ZamienWszystko(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("b")),
            QStringLiteral("bAb"));
  // Kind 3 gives the last day of the given year, and an unknown kind such as 7 gives an invalid
  // date.
  EXPECT_EQ(dmMain::DataGraniczna(3, 2024), QDate(2024, 12, 31));
  EXPECT_EQ(dmMain::DataGraniczna(0, 2024), QDate(2080, 12, 31));
  EXPECT_EQ(dmMain::DataGraniczna(1, 2024), QDate(2001, 1, 1));
  EXPECT_FALSE(dmMain::DataGraniczna(7, 2024).isValid());
}

TEST(Util, SecondNamesAndAmountTexts) {
  try {
    try {
      throw AppError(QStringLiteral("Błąd"));
    } catch (...) {
      // OznaczBlad2 appends its name on a new line at the end of the message.
      Util::OznaczBlad2(QStringLiteral("DRUGA"));
    }
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().endsWith(QStringLiteral("\r\nDRUGA")));
  }
  const std::tuple<const char*, double, const char*> kwoty[] = {
      {"T", 10.5, "11"}, {"T", -10.5, "-11"}, {"N", 10.5, "10,5"}, {"", 1234.56, "1234,56"}, {"T", 0.49, "0"}};
  for (const auto& [flaga, kwota, tekst] : kwoty) {
    SCOPED_TRACE(tekst);
    EXPECT_EQ(Util::KwotaDoTekstu(QString::fromUtf8(flaga), Currency::fromDouble(kwota)), QString::fromUtf8(tekst));
  }
  db::MemTable t;
  t.addField(QStringLiteral("KWOTA"), db::FieldType::Currency);
  t.open();
  t.append();
  t.fieldByName(QStringLiteral("KWOTA")).setValue(QVariant::fromValue(Currency::fromDouble(1234.5)));
  Util::UstawFormatKwot(t);
  // With true the result matches the field's display text, and with false its edit text; the two
  // differ once the amount format is set.
  EXPECT_EQ(Util::FormatujPoleLiczbowe(t.fieldByName(QStringLiteral("KWOTA")), true),
            t.fieldByName(QStringLiteral("KWOTA")).displayText());
  EXPECT_EQ(Util::FormatujPoleLiczbowe(t.fieldByName(QStringLiteral("KWOTA")), false),
            t.fieldByName(QStringLiteral("KWOTA")).editText());
  EXPECT_NE(Util::FormatujPoleLiczbowe(t.fieldByName(QStringLiteral("KWOTA")), true),
            Util::FormatujPoleLiczbowe(t.fieldByName(QStringLiteral("KWOTA")), false));
}

TEST(Util, AppendingToAFileAddsTheLineAtItsEnd) {
  QTemporaryDir dir;
  QFile plik(dir.filePath(QStringLiteral("Eksport.log")));
  // A file that is not open is refused with false.
  EXPECT_FALSE(Util::DopiszDoPliku(plik, QStringLiteral("zamknięty")));  // not open
  ASSERT_TRUE(plik.open(QIODevice::ReadWrite));
  plik.write("1");
  plik.seek(0);  // wherever the file stands, the text goes at the end
  // Each text is written at the end of the file after a CRLF, whatever the current position. The
  // result therefore starts with "1", and each appended text is on its own line.
  EXPECT_TRUE(Util::DopiszDoPliku(plik, QStringLiteral("wysłano plan")));
  EXPECT_TRUE(Util::DopiszDoPliku(plik, QStringLiteral("ż")));
  plik.close();
  ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
  EXPECT_EQ(plik.readAll(), QByteArray("1\r\nwys\xb3" "ano plan\r\n\xbf"));
}

TEST(Util, ReferencesAreClearedAroundFreeing) {
  struct Obiekt {
    std::unique_ptr<Obiekt>* ref;
    bool* widzialPusty;
    // The destructor records whether the owning pointer was already empty while the object was
    // being destroyed.
    ~Obiekt() { *widzialPusty = ref && !*ref; }
  };
  for (const bool najpierwZeruj : {true, false}) {
    bool widzialPusty = false;
    std::unique_ptr<Obiekt> p;
    p = std::make_unique<Obiekt>(Obiekt{&p, &widzialPusty});
    // Both variants are held to the same outcome: an empty pointer afterwards, and the object
    // destroyed.
    if (najpierwZeruj) Util::ZerujIZwolnij(p);
    else Util::ZwolnijIZeruj(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(widzialPusty);  // the reference is cleared before the object goes
  }
}

TEST(Util, MessageBoxOverAWindowAndTheActiveWindow) {
  gui::ScriptedMessageBoxes boxes;
  // With no active window the handle is null.
  EXPECT_EQ(Util::UchwytAktywnegoOkna(), nullptr);
  QDialog okno;
  okno.show();
  QApplication::setActiveWindow(&okno);
  EXPECT_EQ(Util::UchwytAktywnegoOkna(), &okno);
  boxes.answer(gui::MsgButton::No);
  // The title is trimmed and upper-cased, the icon is a question, and with 2 the default button is
  // No.
  EXPECT_EQ(Util::KomunikatWgTytuluOkno(&okno, QStringLiteral("Czy?"), QStringLiteral(" pytanie "), 2,
                                        gui::MsgButtons::YesNo),
            gui::MsgButton::No);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("PYTANIE"));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Question);
  EXPECT_EQ(boxes.shown()[0].defaultButton, gui::MsgButton::No);
  okno.hide();
}

TEST(Util, GridHelpers) {
  db::MemTable t;
  for (const char* n : {"KOD", "NAZWA", "KWOTA"}) t.addField(QString::fromUtf8(n), db::FieldType::String, 20);
  t.open();
  t.append();
  t.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("600"));
  t.post();
  gui::DbGrid siatka;
  siatka.resize(400, 200);
  siatka.setDataset(&t);
  for (const char* n : {"KOD", "NAZWA", "KWOTA"}) siatka.addColumn(QString::fromUtf8(n), {}, 60);
  siatka.refreshColumns();
  siatka.show();
  // Column lookup by name is case-sensitive here: "nazwa" finds no column and gives -1.
  EXPECT_EQ(Util::RozciagnijKolumne(&siatka, QStringLiteral("nazwa")), -1);
  const int szer = Util::RozciagnijKolumneNr(&siatka, 1);
  // Worked width: the stretched column takes the working width less the two other 60-pixel
  // columns, each plus one pixel when grid lines are shown.
  EXPECT_EQ(szer, Util::SzerokoscRoboczaSiatki(&siatka, 2) - 2 * (60 + (siatka.showGrid() ? 1 : 0)));
  EXPECT_EQ(Util::RozciagnijKolumne(&siatka, QStringLiteral("NAZWA")), szer);
  EXPECT_EQ(siatka.columnWidth(1), szer);
  // A column number past the last column gives -1.
  EXPECT_EQ(Util::RozciagnijKolumneNr(&siatka, 7), -1);
  EXPECT_GT(Util::SzerokoscPaskaPrzewijania(), 0);

  siatka.setCurrentIndex(siatka.model()->index(0, 1));
  struct Przypadek {
    int kolumna;
    bool podswietlona;
    bool wiersze;
    bool zmieniony;
  };
  const Przypadek przypadki[] = {
      {1, false, false, true}, {1, true, false, false}, {0, false, false, false}, {1, false, true, false}};
  for (const auto& p : przypadki) {
    siatka.setRowSelect(p.wiersze);
    QColor tlo(Qt::white);
    Util::KolorBiezacejKomorki(&siatka, p.kolumna, QColor(Qt::yellow), p.podswietlona, tlo);
    EXPECT_EQ(tlo == QColor(Qt::yellow), p.zmieniony) << p.kolumna << p.podswietlona << p.wiersze;
  }
  const QString dlugi = QStringLiteral("Wydatki bieżące jednostek budżetowych na zadania zlecone gminie");
  const QString font = QApplication::font().family();
  const int jednaLinia = Util::WysokoscTekstu(nullptr, QStringLiteral("A"), font, false, false, 10, 400);
  EXPECT_GT(jednaLinia, 0);
  // In a 60-pixel width the long text wraps to at least three times the one-line height.
  EXPECT_GE(Util::WysokoscTekstu(nullptr, dlugi, font, false, false, 10, 60), 3 * jednaLinia);
}

TEST(Util, WindowsOnTheirMonitor) {
  QScreen* ekran = QGuiApplication::primaryScreen();
  ASSERT_NE(ekran, nullptr);
  const QRect obszar = ekran->availableGeometry();
  QMainWindow glowne;
  glowne.setGeometry(obszar.left() + 100, obszar.top() + 80, 600, 400);
  glowne.show();
  QDialog okno(&glowne);
  okno.resize(200, 100);
  Util::UstawNaMonitorze(&okno);
  // With the owner fully on screen, the dialog is centred on it.
  EXPECT_EQ(okno.frameGeometry().center(), glowne.frameGeometry().center());
  glowne.move(obszar.right() - 50, obszar.bottom() - 50);  // the owner mostly off the monitor
  Util::UstawNaMonitorze(&okno);
  // With the owner near the bottom-right corner, the dialog is kept wholly inside the available
  // area instead of being centred.
  EXPECT_TRUE(obszar.contains(okno.frameGeometry())) << okno.frameGeometry().x() << "," << okno.frameGeometry().y();
  QWidget duze;
  duze.resize(300, 200);
  duze.show();
  Util::MaksymalizujNaMonitorze(&duze);
  EXPECT_TRUE(duze.isMaximized());
}

TEST(Util, ComboTextAsTheBeginningOfAnItem) {
  QComboBox lista;
  lista.setEditable(true);
  lista.addItems({QStringLiteral("Plan"), QStringLiteral("Korekta planu")});
  const std::pair<const char*, bool> przypadki[] = {
      {"Kor", true}, {"Korekta planu", true}, {"", true}, {"kor", false}, {"Korekta planu 2", false}, {"Zmiana", false}};
  for (const auto& [tekst, jest] : przypadki) {
    lista.setEditText(QString::fromUtf8(tekst));
    EXPECT_EQ(Util::TekstJestPoczatkiemPozycji(&lista), jest) << tekst;
  }
  // A null combo box gives false.
  EXPECT_FALSE(Util::TekstJestPoczatkiemPozycji(nullptr));
}

TEST(Util, AmountFormatsTakeATextHandlerAndTheStatusKeepsTheRow) {
  db::MemTable t;
  t.addField(QStringLiteral("KOD"), db::FieldType::Integer);
  t.addField(QStringLiteral("KWOTA"), db::FieldType::Currency);
  t.open();
  for (int i = 1; i <= 3; ++i) {
    t.append();
    t.fieldByName(QStringLiteral("KOD")).setValue(i);
    t.post();
  }
  QStringList wpisane;
  // The handler receives each text typed into an amount field.
  Util::UstawFormatKwot(t, [&](db::Field&, const QString& tekst) { wpisane << tekst; });
  t.edit();
  t.fieldByName(QStringLiteral("KWOTA")).setText(QStringLiteral("12,50"));
  // The handler has already run on setText, so the cancel does not undo its record.
  t.cancel();
  EXPECT_EQ(wpisane, QStringList{QStringLiteral("12,50")});
  EXPECT_EQ(t.fieldByName(QStringLiteral("KWOTA")).displayFormat(), QStringLiteral(",0.00"));

  TDataSetStatus status(t);
  t.first();
  t.next();
  // The bookmark is taken on row 2, and restoring it after moving to the last row returns there.
  status.ZapamietajZakladke();
  t.last();
  status.PrzywrocZakladke();
  EXPECT_EQ(t.fieldByName(QStringLiteral("KOD")).asInteger(), 2);
  int sprawdzone = 0;
  status.ObslugaWalidacji = [&](db::Field&) { ++sprawdzone; };
  // Attaching validation sets the KWOTA validator, and detaching clears it.
  status.PodlaczWalidacjeKwot();
  EXPECT_TRUE(bool(t.fieldByName(QStringLiteral("KWOTA")).onValidate));
  status.OdlaczWalidacjeKwot();
  EXPECT_FALSE(bool(t.fieldByName(QStringLiteral("KWOTA")).onValidate));
}
