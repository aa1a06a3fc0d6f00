/*
 * Tests the rich text note editor: TRichEdytor with its text widget Tresc, the field editor
 * TDBRichEdit, and the modal window run by fmDBRichEditor::EdytujTekst, which saves a text field
 * of a dataset as RTF. The EdytorTekstu fixture puts one task group row with a plain note into a
 * private database, opens an editable query on it, and replaces the URL opener with one that
 * records addresses. Modal windows are driven by zero-delay timers that act inside their event
 * loop, and message boxes are answered in advance through boxes. The cases cover the RTF round
 * trip, which links may open, finding an address under a point, overwriting on save, ruler markers
 * and the checks on opened files.
 */
#include <gtest/gtest.h>

#include <memory>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "korvex/shell/RichEdytor.h"
#include "korvex/shell/fmDBRichEditor.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Rtf.h"
#include "platform/sys/Cp1250.h"

namespace {

using gui::MsgButton;

// A task group of a private database whose notes (a text blob) the editor works on.
class EdytorTekstu : public kxtest::KorvexDbTest {
 protected:
  void SetUp() override {
    KorvexDbTest::SetUp();
    // The key comes back through RETURNING, so id is whatever the insert stored and the query
    // below selects exactly that row.
    id = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, NAZWA, UWAGI) VALUES (0, 'T1', 'Test', "
                                   ":U) RETURNING ID_GRZ"),
                    {{QStringLiteral("U"), QStringLiteral("Stara uwaga")}})
             .toInt();
    DB().commit();
    qry = std::make_unique<db::SqlQuery>(DB());
    qry->setSql(QStringLiteral("select * from KX_S_GRUPYZ where ID_GRZ = :ID"));
    qry->setParam(QStringLiteral("ID"), id);
    // The key field and update table let the editor post its change back to this one row.
    qry->setKeyFields(QStringLiteral("ID_GRZ"));
    qry->setUpdateTable(QStringLiteral("KX_S_GRUPYZ"), QStringLiteral("ID_GRZ"));
    qry->open();
    // The previous opener is kept for TearDown. The replacement records each URL in otwarte and
    // reports success without opening anything.
    otwieracz = TDBRichEdit::Otwieracz();
    TDBRichEdit::Otwieracz() = [this](const QUrl& u) {
      otwarte << u.toString();
      return true;
    };
  }
  void TearDown() override {
    TDBRichEdit::Otwieracz() = otwieracz;
    qry.reset();
    KorvexDbTest::TearDown();
  }
  QString wBazie() {
    return DB().value(QStringLiteral("select UWAGI from KX_S_GRUPYZ where ID_GRZ = :ID"), {{QStringLiteral("ID"), id}})
        .toString();
  }
  // Runs the editor window for the notes; `wOknie` acts in it, then the button closes it.
  bool edytuj(const std::function<void(TfrmRichEditor&)>& wOknie, bool zapisz = true) {
    // The timer fires while EdytujTekst is still running, so the captured references stay valid.
    // An ASSERT failing here leaves only the lambda. zapisz chooses between the save and close
    // buttons.
    QTimer::singleShot(0, [&] {
      TfrmRichEditor* o = fmDBRichEditor::frmRichEditor();
      ASSERT_NE(o, nullptr);
      wOknie(*o);
      (zapisz ? o->btnZapisz : o->btnZamknij)->click();
    });
    return fmDBRichEditor::EdytujTekst(*qry, QStringLiteral("UWAGI"), QStringLiteral("Edycja uwag do grupy"));
  }

  int id = 0;
  std::unique_ptr<db::SqlQuery> qry;
  std::function<bool(const QUrl&)> otwieracz;
  QStringList otwarte;
};

TEST_F(EdytorTekstu, FormattedNoteWithParagraphAndEuroIsStoredAsRtfAndReadBack) {
  QString tytul;
  ASSERT_TRUE(edytuj([&](TfrmRichEditor& o) {
    tytul = o.windowTitle();
    QTextEdit* t = o.rtfDBEdit->Tresc;
    EXPECT_EQ(t->toPlainText(), QStringLiteral("Stara uwaga"));  // plain text of older rows shows as it is
    QTextCursor c(t->document());
    c.select(QTextCursor::Document);
    c.insertText(QStringLiteral("Podstawa: "));
    // The cursor holding the new text is handed to the widget, so the paragraph button inserts
    // after Podstawa: and the bold text follows it.
    t->setTextCursor(c);
    o.btnParagraf->click();
    QTextCharFormat gruby;
    gruby.setFontWeight(QFont::Bold);
    t->textCursor().insertText(QStringLiteral(" 12 ust. 3 – kwota 100 "), gruby);
    o.btnEuro->click();
  }));
  EXPECT_EQ(tytul, QStringLiteral("Edycja uwag do grupy"));
  EXPECT_EQ(fmDBRichEditor::frmRichEditor(), nullptr);  // freed after closing
  // The query is no longer in edit mode once the window has saved and closed.
  EXPECT_FALSE(qry->isEditing());

  const QString rtf = wBazie();
  ASSERT_TRUE(report::isRtf(rtf)) << rtf.toStdString();
  // The paragraph sign is written as the escape \'a7 and the euro sign after 100 as \'80, so both
  // are stored as single-byte escapes.
  EXPECT_TRUE(rtf.contains(QLatin1String("\\'a7"))) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains(QLatin1String("100 \\'80"))) << rtf.toStdString();
  EXPECT_EQ(report::rtfToHtml(rtf).plain, QStringLiteral("Podstawa: § 12 ust. 3 – kwota 100 €"));

  // a second session shows the same formatted text; closing without changes writes nothing new
  bool pogrubione = false;
  ASSERT_TRUE(edytuj(
      [&](TfrmRichEditor& o) {
        QTextEdit* t = o.rtfDBEdit->Tresc;
        EXPECT_EQ(t->toPlainText(), QStringLiteral("Podstawa: § 12 ust. 3 – kwota 100 €"));
        QTextCursor c(t->document());
        // The position one character into ust falls inside the bold run, so its weight shows
        // whether bold survived the round trip.
        c.setPosition(int(t->toPlainText().indexOf(QLatin1String("ust"))) + 1);
        pogrubione = c.charFormat().fontWeight() >= QFont::Bold;
      },
      false));
  EXPECT_TRUE(pogrubione);
  // Closing without saving leaves the stored RTF exactly as before.
  EXPECT_EQ(wBazie(), rtf);
}

// Only http, https and mailto addresses with something after the colon lead to a question. file,
// javascript, UNC paths, ftp and a bare mailto are refused without one. The opener runs only after
// Yes; No returns false.
TEST_F(EdytorTekstu, OnlyWebAndMailAddressesOpenAndOnlyAfterYes) {
  struct Przypadek {
    const char* adres;
    bool pytanie;  // a question is asked
    MsgButton odpowiedz;
    bool otwarty;
  } przypadki[] = {
      {"https://bip.gmina.pl/uchwaly?rok=2024", true, MsgButton::Yes, true},
      {"http://www.gmina.pl", true, MsgButton::Yes, true},
      {"mailto:skarbnik@gmina.pl", true, MsgButton::Yes, true},
      {"https://bip.gmina.pl", true, MsgButton::No, false},
      {"file:///etc/passwd", false, MsgButton::Yes, false},
      {"javascript:alert(1)", false, MsgButton::Yes, false},
      {"\\\\serwer\\udzial\\plik.exe", false, MsgButton::Yes, false},
      {"ftp://serwer/plik", false, MsgButton::Yes, false},
      {"mailto:", false, MsgButton::Yes, false},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.adres);
    boxes.clear();
    otwarte.clear();
    if (p.pytanie) boxes.answer(p.odpowiedz);
    EXPECT_EQ(TDBRichEdit::OtworzAdres(QString::fromUtf8(p.adres)), p.otwarty);
    EXPECT_EQ(boxes.shown().size(), p.pytanie ? 1u : 0u);
    EXPECT_EQ(otwarte.size(), p.otwarty ? 1 : 0);
  }
}

TEST_F(EdytorTekstu, AnAddressWrittenInTheTextIsFoundUnderTheClick) {
  // The widget is sized and shown so that cursorRect maps text positions to real points.
  TRichEdytor e(nullptr);
  e.resize(500, 300);
  e.show();
  e.Tresc->setPlainText(QStringLiteral("Zob. www.gmina.pl/bip, oraz tekst zwykły"));
  QTextCursor c(e.Tresc->document());
  c.setPosition(8);
  const QPoint naAdresie = e.Tresc->cursorRect(c).center();
  EXPECT_EQ(e.Tresc->AdresW(naAdresie), QStringLiteral("http://www.gmina.pl/bip"));
  c.setPosition(30);
  // Position 30 lies in the word tekst, which is plain text, so no address is found.
  EXPECT_EQ(e.Tresc->AdresW(e.Tresc->cursorRect(c).center()), QString());
}

// No and Cancel both leave the old file untouched, and only Yes overwrites it after a question
// naming the file. WyborPlikuZapisu is replaced so that no file dialog appears, and the original
// is put back at the end.
TEST_F(EdytorTekstu, SavingOverAnExistingFileNeedsYes) {
  QTemporaryDir dir;
  const QString plik = dir.filePath(QStringLiteral("notatka.rtf"));
  {
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("stara");
  }
  TRichEdytor e(nullptr);
  e.Tresc->setPlainText(QStringLiteral("Żółć § €"));
  auto wybor = TRichEdytor::WyborPlikuZapisu();
  TRichEdytor::WyborPlikuZapisu() = [&](QWidget*) { return plik; };
  auto czytaj = [&] {
    QFile f(plik);
    f.open(QIODevice::ReadOnly);
    // The file is read as Latin-1, so every byte becomes one character before rtfToHtml parses it.
    return QString::fromLatin1(f.readAll());
  };
  for (MsgButton odp : {MsgButton::No, MsgButton::Cancel}) {
    boxes.answer(odp);
    e.FileSaveAs();
    EXPECT_EQ(czytaj(), QStringLiteral("stara"));
  }
  boxes.answer(MsgButton::Yes);
  e.FileSaveAs();
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Czy nadpisać plik %1").arg(plik));
  EXPECT_EQ(report::rtfToHtml(czytaj()).plain, QStringLiteral("Żółć § €"));

  // the file loads back into the editor
  TRichEdytor drugi(nullptr);
  ASSERT_TRUE(drugi.WczytajPlik(plik));
  EXPECT_EQ(drugi.Tresc->toPlainText(), QStringLiteral("Żółć § €"));
  TRichEdytor::WyborPlikuZapisu() = wybor;
}

// UpuscZnacznik drops marker 0, the first-line marker, or marker 1, the left indent, at an x
// position. Dropping the first-line marker left of the left indent must not move the left marker,
// and it gives a negative textIndent.
TEST_F(EdytorTekstu, DraggingTheFirstLineMarkerKeepsTheLeftMarkerInPlace) {
  TRichEdytor e(nullptr);
  e.resize(600, 300);
  e.show();
  e.RulerButton->click();
  e.Tresc->setPlainText(QStringLiteral("Akapit z wcięciem"));
  e.UpuscZnacznik(1, 80);  // left indent
  const int lewy = e.LeftInd->x();
  e.UpuscZnacznik(0, 40);  // first line
  EXPECT_EQ(e.LeftInd->x(), lewy);
  EXPECT_NEAR(e.FirstInd->x(), 40, 1);
  const QTextBlockFormat b = e.Tresc->textCursor().blockFormat();
  EXPECT_LT(b.textIndent(), 0);  // the first line starts left of the others
  // with the ruler hidden the markers still follow the paragraph
  e.RulerButton->click();
  QTextCursor c = e.Tresc->textCursor();
  QTextBlockFormat zero;
  c.setBlockFormat(zero);
  e.Tresc->setTextCursor(c);
  e.Tresc->insertPlainText(QStringLiteral("x"));
  // Once text is typed into a paragraph with no indents, both markers sit at x = 8 even while the
  // ruler is hidden.
  EXPECT_EQ(e.FirstInd->x(), 8);
  EXPECT_EQ(e.LeftInd->x(), 8);
}

}  // namespace

// Files opened in the note editor: a file larger than a note holds is refused at once with its
// size and the limit, the note unchanged; a CP1250 RTF with its letters written raw reads right;
// cut and random files load without a control character.
TEST_F(EdytorTekstu, OpenedFilesAreCheckedBeforeTheyReachTheNote) {
  QTemporaryDir dir;
  // plik writes the bytes and, when rozmiar is given, resizes the file to it. The large files
  // therefore hold only the RTF header at their start.
  const auto plik = [&](const QString& nazwa, const QByteArray& tresc, qint64 rozmiar = -1) {
    const QString sciezka = dir.filePath(nazwa);
    QFile f(sciezka);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tresc);
    if (rozmiar >= 0) f.resize(rozmiar);
    return sciezka;
  };
  TRichEdytor e(nullptr);
  e.Tresc->setPlainText(QStringLiteral("moja notatka"));

  const QByteArray naglowek = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ";
  // Both sizes must be refused within two seconds, with one message and the note left as it was.
  // The size is shown with one decimal and a comma: one byte over the limit shows 2,0, and 43 MB
  // shows 43,0.
  for (const qint64 rozmiar : {TRichEdytor::MaksRozmiarPliku + 1, qint64(43) * 1024 * 1024}) {
    SCOPED_TRACE(rozmiar);
    boxes.clear();
    boxes.answer(MsgButton::Ok);
    const QString duzy = plik(QStringLiteral("duzy.rtf"), naglowek, rozmiar);
    QElapsedTimer czas;
    czas.start();
    EXPECT_FALSE(e.WczytajPlik(duzy));
    EXPECT_LT(czas.elapsed(), 2000);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Plik %1 jest za duży (%2 MB).\nNotatka może mieć najwyżej 2 MB.")
                                         .arg(duzy, rozmiar > 40 * 1024 * 1024 ? QStringLiteral("43,0")
                                                                               : QStringLiteral("2,0")));
    EXPECT_EQ(e.Tresc->toPlainText(), QStringLiteral("moja notatka"));
  }

  boxes.clear();
  const QString polskie = QStringLiteral("Zażółć gęślą jaźń – § 4270");
  // The letters follow a header that declares ansicpg1250 and are written as raw CP1250 bytes, not
  // escapes, yet must read back as the same Polish text.
  ASSERT_TRUE(e.WczytajPlik(plik(QStringLiteral("polskie.rtf"), naglowek + Cp1250::encode(polskie) + "\\par}")));
  EXPECT_EQ(e.Tresc->toPlainText(), polskie);

  QTextDocument doc;
  doc.setPlainText(polskie + QStringLiteral("\nDruga linia"));
  const QByteArray pelny = report::documentToRtf(doc).toLatin1();
  QRandomGenerator los(43);
  std::vector<QByteArray> pliki;
  // Prefixes of a valid RTF are taken every seven bytes from six up, and 50 random 300-byte tails
  // follow an RTF opening. The fixed seed makes any failing file repeat from run to run.
  for (qsizetype n = 6; n < pelny.size(); n += 7) pliki.push_back(pelny.left(n));
  for (int i = 0; i < 50; ++i) {
    QByteArray b = "{\\rtf1 ";
    for (int k = 0; k < 300; ++k) b += char(los.bounded(256));
    pliki.push_back(b);
  }
  // Each file must load, and the text may hold no control character other than newline, tab and
  // the paragraph and line separators. On failure the file's bytes are printed in hex.
  for (const QByteArray& tresc : pliki) {
    ASSERT_TRUE(e.WczytajPlik(plik(QStringLiteral("inny.rtf"), tresc)));
    for (const QChar c : e.Tresc->toPlainText())
      ASSERT_TRUE(c.unicode() >= 0x20 || c == u'\n' || c == u'\t' || c == QChar::ParagraphSeparator ||
                  c == QChar::LineSeparator)
          << tresc.toHex().toStdString();
  }
  // None of these files, cut or random, shows a message.
  EXPECT_TRUE(boxes.shown().empty());
}
