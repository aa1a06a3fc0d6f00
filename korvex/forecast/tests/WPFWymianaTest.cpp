// The forecast exchange file written from a database and read back into one without forecast
// data: its checks, its rounding and its single transaction.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "korvex/forecast/WPFWymiana.h"
#include "korvex/forecast/fmWPFWymiana.h"
#include "korvex/shell/Sesja.h"
#include "platform/gui/DbGrid.h"
#include "korvex/forecast/tests/WersjaWPFPomoc.h"
#include "platform/db/Connection.h"
#include "platform/sys/AppError.h"

namespace {

using gui::MsgButton;

// Shared by the "another kind" and "another dataset" cases below.
const QString kZlyFormat = QStringLiteral("Niewłaściwy format danych w importowanym pliku");

// Version W1 of resolution U/1 (2025): row A110 rounds to whole units, A120 does not.
class WymianaWPF : public wpftest::WersjaWPFTest {
 protected:
  void SetUp() override {
    WersjaWPFTest::SetUp();
    dane();
    plik = katalog.filePath(QStringLiteral("prognoza.xml"));
  }
  // Also called again between refusal cases, so it reassigns idUchwaly and idWersji to the newly
  // created rows. A110 holds 1234.5678, 2.5 and -2.5 to test rounding, and A120 holds the
  // unrounded control value.
  void dane() {
    idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
    idWersji = wersja(idUchwaly);
    const int a110 = pozycja(idWersji, QStringLiteral("A110"));
    kwotaRoku(a110, 2025, "1234.5678");
    kwotaRoku(a110, 2026, "2.5");
    kwotaRoku(a110, 2027, "-2.5");
    kwotaRoku(pozycja(idWersji, QStringLiteral("A120")), 2025, "1234.5678");
    DB().commit();
  }
  void eksport() {
    TWPFWymiana x(DB());
    // The arguments are the budget year, two version strings and the source number 7.
    x.WypelnijNaglowek(QStringLiteral("2025"), QStringLiteral("1.2.3"), QStringLiteral("4.5"), 7);
    x.Wypelnij(idUchwaly, idWersji);
    x.Zapisz(plik);
  }
  // No forecast resolution, version, position or value left: the other installation.
  void bezPrognoz() {
    // Values go first, then positions, versions and resolutions, so each table is emptied before
    // the tables its rows point to.
    for (const char* t : {"KX_WPF_PROG_WART", "KX_WPF_PROG_POZ", "KX_WPF_PROG", "KX_UCHWALY_N"})
      DB().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    DB().commit();
  }
  void importuj(const QString& rok = QStringLiteral("2025")) {
    TWPFWymiana x(DB());
    x.Wczytaj(plik, rok);
    x.Importuj(rok);
  }
  QString bladImportu(const QString& rok = QStringLiteral("2025")) {
    try {
      // Gives the AppError message, or an empty string when the import succeeds.
      importuj(rok);
    } catch (const AppError& e) {
      return e.message();
    }
    return {};
  }
  void zamienWPliku(const QByteArray& co, const QByteArray& naCo) {
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray b = f.readAll();
    f.close();
    // An ASSERT here returns only from this helper, so the test goes on even when the pattern is
    // missing. The streamed pattern names what was missing.
    ASSERT_TRUE(b.contains(co)) << co.toStdString();
    b.replace(co, naCo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is truncated and rewritten whole, and it is closed when f leaves scope.
    f.write(b);
  }
  int ile(const char* tabela) { return kxtest::liczba(DB(), QStringLiteral("select count(*) from ") + QLatin1String(tabela)); }
  QStringList zapisaneWartosci() {
    // The join supplies the row code for each value. Rows are ordered by code, then year.
    return kxtest::rows(DB(), QStringLiteral("select p.ID_S_POZ, v.ROK, cast(v.WARTOSC as numeric(18,4)) from "
                                             "KX_WPF_PROG_WART v join KX_WPF_PROG_POZ p on p.IDD = v.IDD order by 1, 2"));
  }

  QTemporaryDir katalog;
  QString plik;
  int idWersji = 0;
};

// The statement mixes "\n", "\r\n" and a trailing "\r", so the round trip is checked for every
// line ending.
TEST_F(WymianaWPF, VersionTravelsRoundedAndIsImportedOnce) {
  // statements of several lines, ended both ways, travel in the dictionary rows of the file
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET SQL = :S WHERE ID = 'A110'"),
               {{QStringLiteral("S"), QStringLiteral("select 1\nfrom RDB$DATABASE\r\nwhere 1 = 1\r")}});
  DB().commit();
  eksport();
  bezPrognoz();
  importuj();
  // A110 is rounded half away from zero, so 1234.5678 becomes 1235, 2.5 becomes 3 and -2.5 becomes
  // -3. A120 keeps its four decimals.
  EXPECT_EQ(zapisaneWartosci(), (QStringList{"A110|2025|1235", "A110|2026|3", "A110|2027|-3", "A120|2025|1234.5678"}));
  // the number is kept; the empty dates of the file are no dates here
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select trim(NR), ROK_OD, DATAZATW, DATAROZP from KX_WPF_PROG")),
            QStringList{"W1|2025|<null>|<null>"});
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select trim(NR_U), ROKB, TYPSPR, STATUS_H, KOLEJ_U from KX_UCHWALY_N")),
            QStringList{"U/1|2025|PW  |1|1"});

  // the same file again: refused, nothing doubled
  EXPECT_EQ(bladImportu(),
            QStringLiteral("Wersja WPF o numerze W1 już istnieje w bazie i zawiera dane. Import przerwano."));
  EXPECT_EQ(ile("KX_WPF_PROG"), 1);
  EXPECT_EQ(ile("KX_WPF_PROG_WART"), 4);
}

TEST_F(WymianaWPF, BadFilesAreRefusedWithNothingWritten) {
  struct Przypadek {
    const char* opis;
    QByteArray co, naCo;
    const char* rok;
    QString komunikat;
  };
  const Przypadek przypadki[] = {
      {"another kind", "\nWPFPg\r", "\nWPFWn\r", "2025", kZlyFormat},
      {"another dataset", "\"KX_S_WPF\"", "\"KX_S_WPX\"", "2025", kZlyFormat},
      {"another year", {}, {}, "2026",
       QStringLiteral("Uwaga! Wybrany plik zawiera WPF na rok 2025\rZmień rok budżetowy na zgodny z importowanym "
                      "dokumentem!")},
      {"unknown row", "\nA120\r", "\nQ999\r", "2025",
       QStringLiteral("Importowany plik zawiera pozycje WPF nieznane w słowniku: Q999")},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    eksport();
    if (!p.co.isEmpty()) zamienWPliku(p.co, p.naCo);
    bezPrognoz();
    EXPECT_EQ(bladImportu(QLatin1String(p.rok)), p.komunikat);
    // Every refusal must leave all four tables empty, with no partial writes.
    EXPECT_EQ(ile("KX_UCHWALY_N") + ile("KX_WPF_PROG") + ile("KX_WPF_PROG_POZ") + ile("KX_WPF_PROG_WART"), 0);
    // the fixture's data back for the next case
    dane();
  }
}

TEST_F(WymianaWPF, FileWithNulBytesImportsAndStaysAsItWas) {
  eksport();
  // The explicit length 20 keeps both NUL bytes: the 18 characters of the declaration end plus two
  // zeros. Without it, the char* constructor would stop at the first NUL.
  zamienWPliku("standalone=\"yes\"?>", QByteArray("standalone=\"yes\"?>\0\0", 20));
  QFile f(plik);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray przed = f.readAll();
  f.close();
  bezPrognoz();
  importuj();
  EXPECT_EQ(ile("KX_WPF_PROG_WART"), 4);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Importing must not rewrite or clean the file it reads.
  EXPECT_EQ(f.readAll(), przed);
}

TEST_F(WymianaWPF, FailingValueUndoesTheWholeImport) {
  eksport();
  bezPrognoz();
  // The trigger blanks IDD only for the 2027 value. The import therefore fails after earlier
  // values were inserted, and the empty tables below show that it all ran as one transaction.
  DB().execute(QStringLiteral("CREATE TRIGGER TEST_WART_BLAD FOR KX_WPF_PROG_WART BEFORE INSERT POSITION 99 AS BEGIN IF "
                              "(NEW.ROK = '2027') THEN NEW.IDD = NULL; END"));
  DB().commit();
  const QString blad = bladImportu();
  EXPECT_TRUE(blad.startsWith(QStringLiteral("Błąd podczas importu prognozy WPF "))) << blad.toStdString();
  EXPECT_EQ(ile("KX_UCHWALY_N") + ile("KX_WPF_PROG") + ile("KX_WPF_PROG_POZ") + ile("KX_WPF_PROG_WART"), 0);
}

TEST_F(WymianaWPF, ProposedNameAndEmptyVersion) {
  // The proposed name is built from this number and date: "12/2024" and 2024-03-05 give
  // "ProgWPF_12_2024_2024_03_05.xml".
  DB().execute(QStringLiteral("UPDATE KX_WPF_PROG SET NR = '12/2024', DATAROZP = '2024-03-05'"));
  DB().commit();
  TWPFWymiana x(DB());
  x.WypelnijNaglowek(QStringLiteral("2025"), {}, {}, 1);
  x.Wypelnij(idUchwaly, idWersji);
  EXPECT_EQ(x.ProponowanaNazwa(), QStringLiteral("ProgWPF_12_2024_2024_03_05.xml"));
  x.Wypelnij(idUchwaly, 0);  // no version chosen: one empty version row, no positions
  EXPECT_EQ(x.memWersja.recordCount(), 1);
  EXPECT_EQ(x.memPozycje.recordCount(), 0);
  // Status 9 maps to a label; 11 has none and gives an empty string.
  EXPECT_EQ(TWPFWymiana::TekstStatusu(9), QStringLiteral("zatwierdzony"));
  EXPECT_EQ(TWPFWymiana::TekstStatusu(11), QString());
}

// The wizards over the same data: the current budget year 2025 and a private configuration file.
class KreatoryWPF : public WymianaWPF {
 protected:
  void SetUp() override {
    WymianaWPF::SetUp();
    // memMain supplies 2025 as the current budget year the wizards read.
    dm().memMain.open();
    dm().memMain.append();
    dm().memMain.fieldByName(QStringLiteral("ROKB")).setValue(QStringLiteral("2025"));
    dm().memMain.post();
    // The settings file is redirected to the temporary folder so the wizard's settings do not
    // reach a shared file. TearDown restores "WIN.INI".
    Sesja().Ini.setFileName(katalog.filePath(QStringLiteral("Korvex.ini")));
    Sesja().DataPath = katalog.path();
  }
  void TearDown() override {
    Sesja().Ini.setFileName(QStringLiteral("WIN.INI"));
    Sesja().DataPath.clear();
    WymianaWPF::TearDown();
  }
  // The export wizard walked to its last page, the save dialog answering with the file.
  QString eksportKreatorem(const QString& doPliku) {
    TfrmWPFEksport k;
    // The dialog is replaced. The suggested name "ProgWPF_W1_.xml" shows version W1 followed by an
    // empty date part, because no date is set in this data.
    k.WybierzPlikZapisu = [&](const QString& folder, const QString& nazwa) {
      EXPECT_EQ(folder, katalog.filePath(QStringLiteral("Eksport")));
      EXPECT_EQ(nazwa, QStringLiteral("ProgWPF_W1_.xml"));
      return doPliku;
    };
    // Four steps take the wizard from page 0 to its last page, index 4.
    for (int i = 0; i < 4; ++i) k.Dalej();
    EXPECT_EQ(k.Strony->currentIndex(), 4);
    return k.lblStan->text();
  }
};

TEST_F(KreatoryWPF, ExportTellsTheEndOnlyWhenTheFileIsWritten) {
  struct Przypadek {
    const char* opis;
    QString plik;
    const char* stan;
    int komunikaty;
  };
  // A cancelled dialog (empty path) ends in error without a message box. A path into a missing
  // folder shows exactly one box.
  const Przypadek przypadki[] = {
      {"written", plik, "Zakończono eksport", 0},
      {"cancelled", QString(), "Błąd eksportu", 0},
      {"no such folder", katalog.filePath(QStringLiteral("brak/brak/p.xml")), "Błąd eksportu", 1},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    boxes.clear();
    // An Ok answer is queued only for the case that expects a box.
    if (p.komunikaty) boxes.answer(MsgButton::Ok);
    EXPECT_EQ(eksportKreatorem(p.plik), QString::fromUtf8(p.stan));
    ASSERT_EQ(int(boxes.shown().size()), p.komunikaty);
    if (p.komunikaty) {
      EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Błąd podczas eksportu"));
    }
  }
  // Only the first case's file must exist once the loop ends.
  EXPECT_TRUE(QFile::exists(plik));
}

TEST_F(KreatoryWPF, ImportChecksTheFileThenStoresTheVersion) {
  eksportKreatorem(plik);
  bezPrognoz();
  TfrmWPFImport k;
  // The first step reaches the file page. The second, with no file chosen, shows one box and stays
  // on page 1.
  k.Dalej();
  boxes.answer(MsgButton::Ok);
  k.Dalej();  // no file chosen
  EXPECT_EQ(k.Strony->currentIndex(), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wybierz plik do importu!"));
  k.WybierzPlikOdczytu = [&](const QString&) { return plik; };
  // The button takes its path from the replaced open dialog.
  k.btnPlikClick();
  k.Dalej();  // the file is read and its versions listed
  EXPECT_EQ(k.kbmWPF_Nagl.recordCount(), 1);
  // The status column holds a computed label, "roboczy" for this version, and the empty approval
  // date of the file stays null.
  EXPECT_EQ(k.kbmWPF_Nagl.fieldByName(QStringLiteral("cal_STATUS")).asString(), QStringLiteral("roboczy"));
  EXPECT_TRUE(k.kbmWPF_Nagl.fieldByName(QStringLiteral("DATAZATW")).isNull());
  // This step runs the import itself.
  k.Dalej();
  EXPECT_EQ(k.lblStan->text(), QStringLiteral("Zakończono"));
  EXPECT_EQ(ile("KX_WPF_PROG_WART"), 4);
}

}  // namespace
