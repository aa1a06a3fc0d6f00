/*
 * Exercises TCRUautonumer, which builds a CRU contract number from a document type's mask and
 * reserves counter values in FK_LICZNIKI_UMOW_CRU, one row per contract code. Each test makes
 * types with typ(), may seed a counter with ustawLicznik(), and gets an object from autonumer(),
 * which sets keys, type, unit and date before OtworzSlowniki(). The cases cover mask tokens and
 * mask errors, a counter shared by one code, merged documents and saving, giving a counter back,
 * waiting on a row locked by a second connection, the preview and the help window. Error paths
 * show as a recorded message box, answered in advance, followed by SilentAbort.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QScreen>
#include <QTextBrowser>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/dictionaries/CRUautonumer.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

// Unit key inserted in SetUp with type GM; every document and autonumber here uses it, which is
// why ^TYPJB^ gives "GM".
constexpr int kJbCru = 77;
// The date given to every document and autonumber; from it ^ROK^ gives 2025 and ^ROK2^ gives 25.
const QDate k2025(2025, 3, 14);
// Text expected when the counter row stays locked past the waiting limit.
const QString kBlokada =
    QStringLiteral("Inny użytkownik blokuje możliwość aktualizacji licznika umów CRU dla wybranego typu dokumentu.");

// Document types with contract codes and masks, a unit of type "GM" and the counters of a
// private register database.
class AutonumerCRU : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    // UPDATE OR INSERT ... MATCHING lets the unit type go in whether or not the database already
    // has a GM row.
    DB().execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ, BUDZET) "
                                "VALUES ('GM', 'Gmina', 0, 0) MATCHING (TYP_JB)"));
    DB().execute(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, ID_PARENT) VALUES (:ID, 'T-CRU', 'GM', 0)"),
                 {{QStringLiteral("ID"), kJbCru}});
  }
  // A type (its key) with the code FV unless given.
  int typ(const QString& kodUmowy, const QString& maska, const QString& kod = QStringLiteral("FV")) {
    // Keys start at 601, and each call takes a new one, so types made inside a loop never collide.
    ++idTypu_;
    // A null mask is stored as SQL NULL rather than as an empty string; that is the type for which
    // MaMaske() is false.
    DB().execute(QStringLiteral("INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, KOD_UMOWY_CRU, MASKA_NUMERU_CRU) "
                                "VALUES (:ID, :KOD, 'typ', :KU, :M)"),
                 {{QStringLiteral("ID"), idTypu_},
                  {QStringLiteral("KOD"), kod},
                  {QStringLiteral("KU"), kodUmowy},
                  {QStringLiteral("M"), maska.isNull() ? QVariant() : QVariant(maska)}});
    return idTypu_;
  }
  void ustawLicznik(const QString& kodUmowy, int wartosc) {
    // LICZNIK_CRU holds the last value given out: a row at 6 makes the next number 7.
    DB().execute(QStringLiteral("INSERT INTO FK_LICZNIKI_UMOW_CRU (ID, KOD_UMOWY_CRU, LICZNIK_CRU) VALUES (0, :K, :L)"),
                 {{QStringLiteral("K"), kodUmowy}, {QStringLiteral("L"), wartosc}});
  }
  // -1: no counter row
  int licznik(const QString& kodUmowy) {
    const QVariant v = DB().value(QStringLiteral("SELECT LICZNIK_CRU FROM FK_LICZNIKI_UMOW_CRU WHERE KOD_UMOWY_CRU = :K"),
                                  {{QStringLiteral("K"), kodUmowy}});
    // A missing row reads as null, so a case can tell "never reserved" apart from a counter of 0.
    return v.isNull() ? -1 : v.toInt();
  }
  void dokument(int id, int typ, const QVariant& licznikCru = {}, const QVariant& scalenie = {},
                const QVariant& numerCru = {}) {
    // A first version (ID_PIERWOTNY equal to ID, WERSJA 1) in unit 77, dated k2025 and numbered
    // D/<id>; the CRU counter, merging key and CRU number stay NULL unless given.
    DB().execute(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, NUMER, "
                                "DATA_DOK, LICZNIK_NUMERU_CRU, ID_SCALENIA_CRU, NUMER_CRU) "
                                "VALUES (:ID, :ID, :T, :JB, 1, :N, :D, :L, :S, :NC)"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("T"), typ},
                  {QStringLiteral("JB"), kJbCru},
                  {QStringLiteral("N"), QStringLiteral("D/%1").arg(id)},
                  {QStringLiteral("D"), k2025},
                  {QStringLiteral("L"), licznikCru},
                  {QStringLiteral("S"), scalenie},
                  {QStringLiteral("NC"), numerCru}});
  }
  // An object set up as every caller does, for a new document (keys 0).
  std::unique_ptr<TCRUautonumer> autonumer(int typ, db::Connection* c = nullptr, qint64 idDok = 0,
                                           qint64 idScalenia = 0) {
    // A second connection can be passed in; otherwise the fixture's database is used.
    auto a = std::make_unique<TCRUautonumer>(c ? *c : DB());
    a->UstawIdDokumentu(idDok);
    a->UstawIdScaleniaCru(idScalenia);
    a->UstawIdSDokumenty(typ);
    a->UstawIdJb(kJbCru);
    a->UstawDate(k2025);
    // Called last, after the type is set; without a type it raises AppError.
    a->OtworzSlowniki();
    return a;
  }
  // Empty QString when no box was shown.
  QString ostatniKomunikat() const { return boxes.shown().empty() ? QString() : boxes.shown().back().text; }

  int idTypu_ = 600;
};

// Traced case: mask "UM/^KOD^/^LICZNIK:4^/^ROK^" with the counter at 6 takes 7, pads it to 0007
// and gives UM/FV/0007/2025, leaving the row at 7. A lower-case "^licznik:2^" at 122 gives 123 in
// full despite the width of 2. A code without a row starts at 1. A mask without a counter gives
// counter 0 and leaves the row alone. In every error case the number stays empty and the row keeps
// its value.
TEST_F(AutonumerCRU, MasksGiveTheirNumbersAndReserveOnlyWhatTheyUse) {
  struct Przypadek {
    const char* maska;
    int licznikPrzed;  // -1: the code has no counter row yet
    const char* numer;
    int licznikNumeru;
    int licznikPo;
    const char* blad;  // the error box, nullptr for none
  } przypadki[] = {
      {"UM/^KOD^/^LICZNIK:4^/^ROK^", 6, "UM/FV/0007/2025", 7, 7, nullptr},
      {"^licznik:2^", 122, "123", 123, 123, nullptr},  // lower case; a longer counter is kept whole
      {"^TYPJB^-^LICZNIK^/^rok2^", -1, "GM-1/25", 1, 1, nullptr},  // the first number of a code
      {"K/^KOD^/^ROK2^", 5, "K/FV/25", 0, 5, nullptr},              // no counter: nothing reserved
      {"A^LICZNIK:3", 5, "", 0, 5, "Błędna formuła \"^LICZNIK:nn^\" w masce autonumeru CRU: brak zamykającego \"^\"."},
      {"^LICZNIK:0^", 5, "", 0, 5,
       "Błędna formuła \"^LICZNIK:nn^\" w masce autonumeru CRU: \"0\" nie jest dodatnią liczbą naturalną."},
      {"X/^LICZNIK:-2^", 5, "", 0, 5,
       "Błędna formuła \"^LICZNIK:nn^\" w masce autonumeru CRU: \"-2\" nie jest dodatnią liczbą naturalną."},
      {"^LICZNIK:3^/^LICZNIK:x^", 5, "", 0, 5,
       "Błędna formuła \"^LICZNIK:nn^\" w masce autonumeru CRU: \"x\" nie jest dodatnią liczbą naturalną."},
  };
  int i = 0;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.maska);
    // Each case gets its own contract code, so no counter carries over from an earlier case.
    const QString kodUmowy = QStringLiteral("UMOWA%1").arg(++i);
    if (p.licznikPrzed >= 0) ustawLicznik(kodUmowy, p.licznikPrzed);
    auto a = autonumer(typ(kodUmowy, QString::fromUtf8(p.maska)));
    ASSERT_TRUE(a->MaKodUmowy());
    ASSERT_TRUE(a->MaMaske());
    // Cleared after setup so that only boxes raised by Nadaj() are checked.
    boxes.clear();
    if (p.blad) {
      // An Ok answer is queued so the error box returns; Nadaj() then throws SilentAbort.
      boxes.answer(gui::MsgButton::Ok);
      EXPECT_THROW(a->Nadaj(), SilentAbort);
      EXPECT_EQ(ostatniKomunikat(), QString::fromUtf8(p.blad));
    } else {
      a->Nadaj();
      EXPECT_TRUE(boxes.shown().empty());
    }
    // Checked on both paths, so an error must leave no number and a counter of 0.
    EXPECT_EQ(a->Numer(), QString::fromUtf8(p.numer));
    EXPECT_EQ(a->Licznik(), p.licznikNumeru);
    EXPECT_EQ(licznik(kodUmowy), p.licznikPo);
  }
}

// A type without a contract code gets an empty number, and one without a mask creates no counter
// row. Two types with the code WSP draw from one counter, while each keeps its own mask's text:
// A/1, B/2, A/3.
TEST_F(AutonumerCRU, TypesWithoutCodeOrMaskGetNothingAndTypesSharingACodeShareTheCounter) {
  auto bezKodu = autonumer(typ(QString(), QStringLiteral("^LICZNIK^")));
  EXPECT_FALSE(bezKodu->MaKodUmowy());
  bezKodu->Nadaj();
  EXPECT_EQ(bezKodu->Numer(), QString());
  auto bezMaski = autonumer(typ(QStringLiteral("WSP"), QString()));
  EXPECT_FALSE(bezMaski->MaMaske());
  bezMaski->Nadaj();
  EXPECT_EQ(licznik(QStringLiteral("WSP")), -1);

  // WSP still has no row here, because the type without a mask reserved nothing, so the shared
  // count starts at 1.
  const int a = typ(QStringLiteral("WSP"), QStringLiteral("A/^LICZNIK^"), QStringLiteral("A"));
  const int b = typ(QStringLiteral("WSP"), QStringLiteral("B/^LICZNIK^"), QStringLiteral("B"));
  QStringList numery;
  for (int t : {a, b, a}) {
    auto n = autonumer(t);
    n->Nadaj();
    numery << n->Numer();
  }
  EXPECT_EQ(numery, (QStringList{"A/1", "B/2", "A/3"}));
}

// Document 900 carries S/12 with counter 12, and 901 points to it through ID_SCALENIA_CRU. An
// autonumber for 901 with merging key 900 copies S/12 and 12 and leaves the counter at 40.
TEST_F(AutonumerCRU, AMergedDocumentTakesTheMergingContractsNumberAndSavingReachesBoth) {
  const int t = typ(QStringLiteral("SCAL"), QStringLiteral("S/^LICZNIK^"));
  ustawLicznik(QStringLiteral("SCAL"), 40);
  dokument(900, t, 12, {}, QStringLiteral("S/12"));
  dokument(901, t, {}, 900);
  auto scalony = autonumer(t, nullptr, 901, 900);
  scalony->Nadaj();
  EXPECT_EQ(scalony->Numer(), QStringLiteral("S/12"));
  EXPECT_EQ(scalony->Licznik(), 12);
  EXPECT_EQ(licznik(QStringLiteral("SCAL")), 40);  // nothing reserved

  // the merging contract's new number goes to the documents merged into it as well
  auto glowny = autonumer(t, nullptr, 900, 0);
  // With merging key 0, document 900 takes a fresh number: 40 becomes 41, giving S/41. Zapisz()
  // writes it both to 900 and to 901, which is merged into it.
  glowny->Nadaj();
  glowny->Zapisz();
  for (int id : {900, 901})
    EXPECT_EQ(DB().value(QStringLiteral("SELECT NUMER_CRU || '|' || LICZNIK_NUMERU_CRU FROM FK_DOKUMENTY WHERE ID = :ID"),
                         {{QStringLiteral("ID"), id}})
                  .toString(),
              QStringLiteral("S/41|41"));

  // a number for a document not yet in the database, or without its key
  auto nowy = autonumer(t, nullptr, 555, 0);
  nowy->Nadaj();
  try {
    nowy->Zapisz();
    ADD_FAILURE() << "saved";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Próba zapisu autonumeru CRU w nowym jeszcze niezapisanym dokumencie")));
  }
  // Given only a type and a zero merging key, with no document key and no OtworzSlowniki(),
  // Nadaj() raises AppError.
  TCRUautonumer bezKlucza(DB());
  bezKlucza.UstawIdSDokumenty(t);
  bezKlucza.UstawIdScaleniaCru(0);
  EXPECT_THROW(bezKlucza.Nadaj(), AppError);
  TCRUautonumer bezTypu(DB());
  EXPECT_THROW(bezTypu.OtworzSlowniki(), AppError);
}

// OddajLicznik() lowers the counter by one only if the value given back equals the stored one and
// no document with the same contract code still carries it. So 6/6 gives 5, 6/5 stays 6, and 5/5
// stays 5 when another type's document holds 5. No box is shown in any case.
TEST_F(AutonumerCRU, AGiveBackChangesNothingWhenTheCounterMovedOnOrIsStillCarried) {
  struct Przypadek {
    const char* opis;
    int licznik;       // in the table
    int oddawany;      // the counter given back
    bool nosiDokument;  // a document of another type with the same code carries it
    int po;
  } przypadki[] = {
      {"the last one given and free", 6, 6, false, 5},
      {"another was given since", 6, 5, false, 6},
      {"a document still carries it", 5, 5, true, 5},
  };
  int i = 0;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    const QString kodUmowy = QStringLiteral("ZWROT%1").arg(++i);
    const int t = typ(kodUmowy, QStringLiteral("Z/^LICZNIK^"));
    ustawLicznik(kodUmowy, p.licznik);
    // The carrying document has a second type with the same code, so the check is by contract
    // code, not by type.
    if (p.nosiDokument) dokument(700 + i, typ(kodUmowy, QStringLiteral("Y/^LICZNIK^")), p.oddawany);
    auto a = autonumer(t);
    a->UstawLicznik(p.oddawany);
    a->OddajLicznik();
    EXPECT_EQ(licznik(kodUmowy), p.po);
    EXPECT_TRUE(boxes.shown().empty());
  }
}

// A second connection raises RAZEM from 6 to 7 in an open transaction, which locks the row, and a
// thread commits it after 400 ms. Nadaj() must wait, see the committed 7 and take 8.
TEST_F(AutonumerCRU, TheSecondAttachmentWaitsForTheCounterAndGetsTheNextOne) {
  const int t = typ(QStringLiteral("RAZEM"), QStringLiteral("R/^LICZNIK^"));
  ustawLicznik(QStringLiteral("RAZEM"), 6);
  // another workstation has taken 7 and not yet committed
  auto inny = db_->connect();
  db::Transaction jegoTr(*inny);
  db::Statement zajmij(*inny,
                       QStringLiteral("UPDATE FK_LICZNIKI_UMOW_CRU SET LICZNIK_CRU = LICZNIK_CRU + 1 WHERE KOD_UMOWY_CRU = 'RAZEM'"),
                       &jegoTr);
  zajmij.execute();
  // The commit runs on its own thread because Nadaj() blocks the test thread while it waits.
  std::thread zatwierdza([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    jegoTr.commit();
  });
  auto a = autonumer(t);
  // The first argument is the waiting limit in ms, which is well above the 400 ms hold here.
  a->UstawCzekanie(20000, 50);
  QElapsedTimer zegar;
  zegar.start();
  a->Nadaj();
  const qint64 czekal = zegar.elapsed();
  // Joined before the checks; a joinable std::thread that is destroyed calls std::terminate.
  zatwierdza.join();
  EXPECT_EQ(a->Numer(), QStringLiteral("R/8"));
  EXPECT_EQ(licznik(QStringLiteral("RAZEM")), 8);
  // 350 rather than 400 leaves room for timer granularity and still proves that Nadaj() waited.
  EXPECT_GE(czekal, 350);
  EXPECT_TRUE(boxes.shown().empty());
}

// With the row held longer than the 300 ms limit, Nadaj() gives up after at least 300 ms. It shows
// kBlokada under the title " BŁĄD ", throws SilentAbort and leaves no number. After the other side
// rolls back, the row is still at 3.
TEST_F(AutonumerCRU, ALockHeldPastTheLimitGivesTheMessageAndReservesNothing) {
  const int t = typ(QStringLiteral("BLOK"), QStringLiteral("B/^LICZNIK^"));
  ustawLicznik(QStringLiteral("BLOK"), 3);
  auto inny = db_->connect();
  db::Transaction jegoTr(*inny);
  db::Statement zajmij(
      *inny, QStringLiteral("UPDATE FK_LICZNIKI_UMOW_CRU SET LICZNIK_CRU = 50 WHERE KOD_UMOWY_CRU = 'BLOK'"), &jegoTr);
  zajmij.execute();
  auto a = autonumer(t);
  a->UstawCzekanie(300, 50);
  boxes.answer(gui::MsgButton::Ok);
  QElapsedTimer zegar;
  zegar.start();
  EXPECT_THROW(a->Nadaj(), SilentAbort);
  EXPECT_GE(zegar.elapsed(), 300);
  EXPECT_EQ(ostatniKomunikat(), kBlokada);
  EXPECT_EQ(boxes.shown().back().title, QStringLiteral(" BŁĄD "));
  EXPECT_EQ(a->Numer(), QString());
  jegoTr.rollback();
  EXPECT_EQ(licznik(QStringLiteral("BLOK")), 3);
}

// Podglad() fills in sample values without a type or a counter row. With an empty code, ^KOD^ and
// ^TYPJB^ become JakisKod and JakisTypJB. The sample counter 12345 is padded to 7 digits as
// 0012345. With the code FV, ^KOD^ gives FV, and an empty mask gives an empty number.
TEST_F(AutonumerCRU, APreviewShowsASampleAndReservesNothing) {
  struct Przypadek {
    const char* maska;
    const char* kod;
    const char* oczekiwany;
  } przypadki[] = {
      {"UM/^KOD^/^TYPJB^/^LICZNIK:7^/^ROK^", "", "UM/JakisKod/JakisTypJB/0012345/2025"},
      {"^KOD^-^LICZNIK^", "FV", "FV-12345"},
      {"", "FV", ""},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.maska);
    TCRUautonumer a(DB());
    a.UstawMaske(QString::fromUtf8(p.maska));
    a.UstawKod(QString::fromUtf8(p.kod));
    a.UstawDate(k2025);
    a.Podglad();
    EXPECT_EQ(a.Numer(), QString::fromUtf8(p.oczekiwany));
  }
  // No test here seeds a counter, so any row would have come from the preview.
  EXPECT_EQ(DB().value(QStringLiteral("SELECT count(*) FROM FK_LICZNIKI_UMOW_CRU")).toInt(), 0);
}

// TSDokumentyHelpCRU::Pokaz() returns a shown, non-modal child of the owner, at least 613×447 and
// at most 700 tall. Its top lies within the screen's available area.
TEST_F(AutonumerCRU, TheHelpWindowStaysOpenAboveItsOwner) {
  QWidget wlasciciel;
  wlasciciel.show();
  QWidget* okno = TSDokumentyHelpCRU::Pokaz(&wlasciciel);
  ASSERT_NE(okno, nullptr);
  EXPECT_EQ(okno->parentWidget(), &wlasciciel);
  EXPECT_TRUE(okno->isVisible());
  // The cast relies on the returned widget being a QDialog.
  EXPECT_FALSE(static_cast<QDialog*>(okno)->isModal());
  EXPECT_EQ(okno->windowTitle(), QStringLiteral("Lista identyfikatorów w masce autonumeru umowy CRU"));
  EXPECT_GE(okno->width(), 613);
  EXPECT_GE(okno->height(), 447);
  // sized to its text, which fits a window of the least size a little taller, and on the screen
  EXPECT_LE(okno->height(), 700);
  const QRect ekran = okno->screen()->availableGeometry();
  EXPECT_GE(okno->y(), ekran.top());
  // The max allows the bottom to pass the screen's edge only when the window is taller than the
  // available area.
  EXPECT_LE(okno->geometry().bottom(), std::max(ekran.bottom(), ekran.top() + okno->height()));
  const QString tekst = okno->findChild<QTextBrowser*>()->toPlainText();
  for (const char* t : {"TO OKNO MOŻESZ POZOSTAWIĆ OTWARTE", "^KOD^", "^TYPJB^", "^ROK2^", "^LICZNIK:nn^",
                        "4-cyfrowy rok z daty dokumentu nadanej w momencie utworzenia dokumentu."})
    EXPECT_TRUE(tekst.contains(QString::fromUtf8(t))) << t;
}

}  // namespace
