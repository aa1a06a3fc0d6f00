/*
 * Drives the dialogs that create a document: the new-document window with its type list and its
 * page of contracts to merge, the annex question for a merged contract, and the document-type
 * picker. SetUp seeds contracts of several units and gives the user read rights on unit 502. Every
 * modal window is handled by a zero-delay timer that runs inside its event loop, checks what it
 * shows and clicks a button. The test then checks what the static entry point returned and what it
 * wrote into the appended row of QueryDok. Zrzut saves a picture of each window only when the
 * environment variable names a folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include "DokumentyPomoc.h"
#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/gui/DbLookupCombo.h"
#include "zaangazowanie/documents/DlgNowyDokument.h"
#include "zaangazowanie/documents/DlgTypyDok.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/testing/PrawaRejestruPomoc.h"

namespace {

using kxtest::DokumentyDbTest;

// A picture of the window for looking at it, when KX_ZRZUTY names a folder.
void Zrzut(QWidget* w, const char* nazwa) {
  // With the variable unset or empty nothing is written, so ordinary runs leave no files.
  const QString folder = qEnvironmentVariable("KX_ZRZUTY");
  if (!folder.isEmpty()) w->grab().save(folder + QLatin1Char('/') + QLatin1String(nazwa) + QStringLiteral(".png"));
}

// Contracts of other units: 3001 (March) and 3002 (May) of unit 502, 3007 of 502 with a
// confidential contractor; 3003 is the own unit's, 3004 is merged already by the own 3005,
// 3006 belongs to unit 503 the user may not read.
class DialogiNowegoDokumentu : public DokumentyDbTest {
 protected:
  // Adds unit 503, the contract type 17 and an import type 18, then seven contracts of type 17.
  void SetUp() override {
    DokumentyDbTest::SetUp();
    const char* const seed[] = {
        "INSERT INTO KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, SKROT, NAZWA) VALUES (503, 0, 'T-3', 'GM', 'Żłobek', 'Żłobek 3')",
        "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, CZY_SAMODZIELNY, KOD_UMOWY_CRU) "
        "VALUES (17, 'UC', 'Umowa CRU', 1, 'T', 'UC')",
        "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, CZY_SAMODZIELNY) VALUES (18, 'ImportEZD', 'Import', 1, 'T')",
    };
    for (const char* s : seed) DB().execute(QString::fromUtf8(s));
    struct {
      int id, jb;
      const char* data;
      int scalenie, niejawny;
    } umowy[] = {{3001, 502, "2024-03-05", 0, 0}, {3002, 502, "2024-05-05", 0, 0}, {3003, 501, "2024-03-06", 0, 0},
                 {3004, 502, "2024-03-07", 0, 0}, {3005, 501, "2024-03-08", 3004, 0}, {3006, 503, "2024-03-09", 0, 0},
                 {3007, 502, "2024-03-10", 0, 1}};
    // Each contract is its own first version (ID_PIERWOTNY = ID, WERSJA 0). ID_SCALENIA_CRU is
    // null unless the row merges another contract, as 3005 does with 3004.
    for (const auto& u : umowy)
      DB().execute(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, ID_KONTRAHENCI, NUMER, "
                                  "DATA_DOK, WERSJA, STATUS, ID_SCALENIA_CRU, KONTRAHENT_NIEJAWNY) VALUES (:ID, :ID, 17, :JB, "
                                  "601, :N, :D, 0, 0, :S, :K)"),
                   {{QStringLiteral("ID"), u.id},
                    {QStringLiteral("JB"), u.jb},
                    {QStringLiteral("N"), QStringLiteral("U/%1").arg(u.id)},
                    {QStringLiteral("D"), QDate::fromString(QLatin1String(u.data), Qt::ISODate)},
                    {QStringLiteral("S"), u.scalenie ? QVariant(u.scalenie) : QVariant()},
                    {QStringLiteral("K"), u.niejawny}});
    // read rights on unit 502 besides the own unit
    QByteArray r(40, dmUzytkownicy::PustyZnakPraw), w = r;
    dmUzytkownicy::UstawBit(r, 1, true);
    // The rights are written for unit 502 alone and then reloaded for the logged-in user, so that
    // the lists below see them.
    kxtest::UstawPrawaRejestru(DB(), idUzytkownika, r, w, 1, 502);
    dmUprawnienia::OtworzPrawaZalogowanego(idUzytkownika);
  }
};

// The list for unit 501 drops its own 3003 and 3005, 3004 because 3005 has merged it, and 3006
// because unit 503 is unreadable. That leaves 3001, 3002 and 3007 for the year and 3001 and 3007
// for March.
TEST_F(DialogiNowegoDokumentu, TheListOfMergingContracts) {
  struct Przypadek {
    const char* opis;
    int miesiac;
    QList<int> umowy;
  } przypadki[] = {
      {"month 0 lists the whole year", 0, {3001, 3002, 3007}},
      {"month 3 only March", 3, {3001, 3007}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    TDialogNowyDokumentDane d(DB(), false);
    d.UstawJednostke(501);
    d.UstawRok(2024);
    d.UstawMiesiac(p.miesiac);
    d.Otworz();
    QList<int> ids;
    for (d.UmowyCRU.first(); !d.UmowyCRU.eof(); d.UmowyCRU.next()) {
      const int id = d.UmowyCRU.fieldByName(QStringLiteral("ID")).asInteger();
      ids << id;
      // a confidential contractor is never shown
      EXPECT_EQ(d.UmowyCRU.fieldByName(QStringLiteral("KONTRAHENT")).isNull(), id == 3007);
      EXPECT_EQ(d.UmowyCRU.fieldByName(QStringLiteral("WERSJA_NAZWA")).asString(), QStringLiteral("Pierwotna"));
    }
    EXPECT_EQ(ids, p.umowy);
    // The header row holds unit 501's code.
    EXPECT_EQ(d.S_JB.fieldByName(QStringLiteral("JB_KOD")).asString(), QStringLiteral("T-1"));
  }
}

// Type 18 is stand-alone but never offered. Under a parent only its child type 12 is listed, and
// the assign button names the parent and stays disabled. A fixed type hides the list and writes
// that type.
TEST_F(DialogiNowegoDokumentu, TheNewDocumentDialog) {
  struct Przypadek {
    const char* opis;
    qint64 typStaly;
    qint64 rodzic;
    bool maRodzica;
    QStringList typy;  // the type list; empty: hidden
    bool zakladka1;
    int typ;  // of the new row
    const char* przypisz;
  } przypadki[] = {
      {"stand-alone types without the import type", 0, 0, false, {"Umowa", "Umowa CRU"}, true, 11, nullptr},
      {"under a parent only its child types", 0, 1001, true, {"Zobowiązanie"}, false, 12, "Przypisz do D/1001"},
      {"a fixed type shows only the date", 17, 0, false, {}, true, 17, nullptr},
  };
  auto m = modul();
  m->OtworzDokumenty();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // A row is appended first, because the dialog writes the chosen type and parent into
    // QueryDok's current row.
    m->QueryDok.append();
    TWyborNowegoDokumentu w;
    w.jednostka = 501;
    w.rok = 2024;
    w.miesiac = 3;
    w.typStaly = p.typStaly;
    w.rodzic = p.rodzic;
    w.maRodzica = p.maRodzica;
    QTimer::singleShot(0, [&p] {
      auto* okno = dynamic_cast<TDlgNowyDokumentLubUmowaCRU*>(QApplication::activeModalWidget());
      ASSERT_NE(okno, nullptr);
      EXPECT_EQ(okno->windowTitle(), QStringLiteral("Nowy dokument"));
      EXPECT_EQ(okno->Zakladki->tabText(0), QStringLiteral(" Wybór typu dokumentu  "));
      EXPECT_EQ(okno->TypyDok->isVisible(), !p.typy.isEmpty());
      QStringList typy;
      // A hidden list contributes no items, so it is compared with an empty list.
      for (int i = 0; okno->TypyDok->isVisible() && i < okno->TypyDok->count(); ++i) typy << okno->TypyDok->itemText(i);
      EXPECT_EQ(typy, p.typy);
      EXPECT_EQ(okno->Zakladki->isTabVisible(1), p.zakladka1);
      if (p.przypisz) {
        EXPECT_EQ(okno->Przypisz->text(), QString::fromUtf8(p.przypisz));
        EXPECT_FALSE(okno->Przypisz->isEnabled());
      }
      EXPECT_TRUE(okno->OkTypu->isEnabled());
      Zrzut(okno, p.przypisz ? "nowy-dokument-przypisz" : "nowy-dokument");
      okno->OkTypu->click();
    });
    // 1 means the type page's OK was taken; scalony stays false because no contract was merged.
    EXPECT_EQ(DlgNowyDokument::NowyDokument(m->QueryDok, DB(), w), 1);
    EXPECT_FALSE(w.scalony);
    EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).asInteger(), p.typ);
    EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("ID_PARENT")).asInteger(), p.maRodzica ? p.rodzic : 0);
    m->QueryDok.cancel();
  }
}

// In 2030 no contract exists, so page 1's OK is disabled and rejecting the dialog returns 0. In
// 2024 OK takes the list's first contract, 3001, copying its number and type into the new row and
// marking it merged.
TEST_F(DialogiNowegoDokumentu, TheMergingContractPage) {
  struct Przypadek {
    const char* opis;
    int rok;
    bool ok;  // page-1 OK enabled
  } przypadki[] = {{"an empty list disables OK", 2030, false}, {"a contract is taken over", 2024, true}};
  auto m = modul();
  m->OtworzDokumenty();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    m->QueryDok.append();
    TWyborNowegoDokumentu w;
    w.jednostka = 501;
    w.rok = p.rok;
    w.miesiac = 3;
    QTimer::singleShot(0, [&p] {
      auto* okno = dynamic_cast<TDlgNowyDokumentLubUmowaCRU*>(QApplication::activeModalWidget());
      ASSERT_NE(okno, nullptr);
      okno->Zakladki->setCurrentIndex(1);
      EXPECT_EQ(okno->OkScalajacy->isEnabled(), p.ok);
      Zrzut(okno, p.ok ? "umowy-scalajace" : "umowy-scalajace-puste");
      if (p.ok) {
        okno->OkScalajacy->click();
      } else {
        okno->reject();
      }
    });
    const int wynik = DlgNowyDokument::NowyDokument(m->QueryDok, DB(), w);
    EXPECT_EQ(wynik, p.ok ? 1 : 0);
    if (p.ok) {
      EXPECT_TRUE(w.scalony);
      EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("ID_SCALENIA_CRU")).asInteger(), 3001);
      EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("U/3001"));
      EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).asInteger(), 17);
    }
    m->QueryDok.cancel();
  }
}

TEST_F(DialogiNowegoDokumentu, TheAnnexDialogAndTheTypePicker) {
  int aneksy = 0;
  QTimer::singleShot(0, [] {
    auto* okno = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(okno, nullptr);
    EXPECT_EQ(okno->windowTitle(), QStringLiteral("Nowy aneks scalonej umowy CRU"));
    Zrzut(okno, "nowy-aneks");
    for (QPushButton* b : okno->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Tak")) b->click();
  });
  // Answering Tak makes NowyAneks return 6 and call the callback once with a null dataset.
  EXPECT_EQ(DlgNowyDokument::NowyAneks(DB(), 501, 2024, 3, 3001, [&](db::Dataset* d) {
              EXPECT_EQ(d, nullptr);
              ++aneksy;
            }),
            6);
  EXPECT_EQ(aneksy, 1);

  // Only types 11 and 17 are marked for the menu, so the picker lists exactly two.
  DB().execute(QStringLiteral("update FK_S_DOKUMENTY set CZY_MENU = 'T' where ID in (11, 17)"));
  struct Przypadek {
    const char* przycisk;
    int wynik;
  } przypadki[] = {{"OK", 1}, {"Anuluj", -1}};
  for (const Przypadek& p : przypadki) {
    QTimer::singleShot(0, [&p] {
      auto* okno = dynamic_cast<TDialogTypyDok*>(QApplication::activeModalWidget());
      ASSERT_NE(okno, nullptr);
      EXPECT_EQ(okno->windowTitle(), QStringLiteral("Wybierz typ dokumentów"));
      ASSERT_EQ(okno->ListTypyDok->count(), 2);
      okno->ListTypyDok->setCurrentRow(1);
      Zrzut(okno, "typy-dokumentow");
      for (QPushButton* b : okno->findChildren<QPushButton*>())
        if (b->text() == QLatin1String(p.przycisk)) b->click();
    });
    // With the second row chosen, OK returns 1; Anuluj returns -1.
    EXPECT_EQ(DlgTypyDok::WybierzTyp(DB()), p.wynik);
  }
}

}  // namespace
