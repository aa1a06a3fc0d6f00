// The main window: the rights mapping of its actions, the login state, the menu as the mode and
// settings cut it, the caption's versions and the hidden procurement switch.
#include <gtest/gtest.h>


#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "OknoGlowneTest.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/documents/DlgTypyDok.h"
#include "zaangazowanie/program/MenuKategorii.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/FmZaangazowanieProcedury.h"
#include "zaangazowanie/shell/Sesja.h"

using Polecenie = TFormZaangazowanie::Polecenie;

namespace {

// The message shown when a command lacks its right; two tests compare message box texts against
// it.
const QString kBrakUprawnien = QStringLiteral("Brak uprawnień do wybranej opcji");

// Builds a set of object names from Latin-1 literals, so expected action sets can be written as
// brace lists; a repeated name collapses into one entry.
QSet<QString> nazwy(std::initializer_list<const char*> n) {
  QSet<QString> s;
  for (const char* a : n) s.insert(QString::fromLatin1(a));
  return s;
}

}  // namespace

// Calls AkcjeBezUprawnien with only a level lookup and no window. Each case sets a few right codes
// to the given levels, and every other code gets 5. The expected sets show how the rights work. A
// parent right can block its children: ZaDok at 1 blocks all three document actions although
// ZaDokW is 5. A level of 3 blocks ZaImpLotus's import but not ZaDokTyp or ZaAdminist. ZaAdminist
// at 0 or 1 blocks ActionAbout.
TEST(UprawnieniaOknaGlownego, EachRightTakesItsActionsAndTheParentRightsOverrideTheirChildren) {
  struct Przypadek {
    const char* opis;
    QMap<QString, int> poziomy;  // the others are 5
    QSet<QString> bezUprawnien;
  };
  // Each case is independent, because the lookup lambda is rebuilt for every row, so the order of
  // rows does not matter.
  const Przypadek przypadki[] = {
      {"every right", {}, {}},
      {"ZaDok off with ZaDokW on", {{"ZaDok", 1}, {"ZaDokW", 5}},
       nazwy({"ActionDokumentyAll", "ActionDokumentySearch", "ActionDokumenty"})},
      {"ZaDokWy off", {{"ZaDokWy", 1}}, nazwy({"ActionDokumentySearch"})},
      {"ZaDokTyp read only", {{"ZaDokTyp", 3}}, {}},
      {"ZaSlw off", {{"ZaSlw", 1}},
       nazwy({"ActionSDokumenty", "ActionSEtykiety", "ActionSPlanKont", "ActionOkresy", "ActionSCPV"})},
      {"ZaSlwEty and ZaS_Zam off", {{"ZaSlwEty", 1}, {"ZaS_Zam", 1}}, nazwy({"ActionSEtykiety", "ActionSCPV"})},
      {"ZaKom off", {{"ZaKom", 1}},
       nazwy({"ActionEksport", "ActionEksportFTP", "ActionImportFTP", "ActionEksportZewnetrzny",
              "ImportZLotusaAction"})},
      {"ZaImpLotus read only", {{"ZaImpLotus", 3}}, nazwy({"ImportZLotusaAction"})},
      {"ZaImpLotus granted", {{"ZaImpLotus", 2}}, {}},
      {"ZaRapt and ZaProg off", {{"ZaRapt", 1}, {"ZaProg", 1}}, nazwy({"ActionReportZ", "ActionUzytkownicy"})},
      {"ZaAdminist 0", {{"ZaAdminist", 0}}, nazwy({"ActionAbout"})},
      {"ZaAdminist 1", {{"ZaAdminist", 1}}, nazwy({"ActionAbout"})},
      {"ZaAdminist read only", {{"ZaAdminist", 3}}, {}},
  };
  for (const Przypadek& p : przypadki) {
    // Any code that is not in the case's map answers 5, which leaves that right fully granted.
    const auto poziom = [&p](const QString& kod) { return p.poziomy.value(kod, 5); };
    EXPECT_EQ(TFormZaangazowanie::AkcjeBezUprawnien(poziom), p.bezUprawnien) << p.opis;
  }
  // nothing granted: the EZD import, the grouping paragraphs, the bug report and closing keep
  // their commands
  EXPECT_EQ(TFormZaangazowanie::AkcjeBezUprawnien([](const QString&) { return 1; }),
            nazwy({"ActionDokumentyAll", "ActionDokumentySearch", "ActionDokumenty", "ActionReportZ",
                   "ActionSDokumenty", "ActionSEtykiety", "ActionSPlanKont", "ActionOkresy", "ActionSCPV",
                   "ActionEksport", "ActionEksportFTP", "ActionImportFTP", "ActionEksportZewnetrzny",
                   "ImportZLotusaAction", "ActionUzytkownicy", "ActionAbout"}));
}

TEST(FmZaangazowanie, MonthNamesAndProgramVersions) {
  const std::pair<int, const char*> miesiace[] = {{0, "(cały rok)"}, {1, "styczeń"}, {10, "październik"},
                                                  {12, "grudzień"}, {13, "???"},     {-1, "???"}};
  for (const auto& [n, nazwa] : miesiace) EXPECT_EQ(FmZaangazowanie::NazwaMiesiaca(n), QString::fromUtf8(nazwa)) << n;
  const std::pair<const char*, const char*> wersje[] = {
      {"1.0.0.0", "1"}, {"2.3.0.7", "2.3"}, {"2.3.1.0", "2.3.1"}, {"2.0.4.0", "2.0.4"}, {"", "0"}};
  for (const auto& [plik, tytul] : wersje)
    EXPECT_EQ(TFormZaangazowanie::WersjaDoTytulu(QString::fromLatin1(plik)), QString::fromLatin1(tytul)) << plik;
}

using OknoGlowne = kxtest::OknoGlowneTest;

// The full name here is "Jan" + "Kowalski" joined without a space, which is why the label reads
// "JanKowalski". Logging out hides the unit grid, disables the category menu and swaps the login
// and logout buttons.
TEST_F(OknoGlowne, LoggingOutHidesTheUnitsAndDisablesTheMenuLoggingInRebuildsTheUnits) {
  zaloguj(QStringLiteral("Jan"), QStringLiteral("Kowalski"));
  TFormZaangazowanie& o = otworz();
  EXPECT_EQ(o.LabelUser->text(), QStringLiteral("JanKowalski"));
  EXPECT_FALSE(o.GridJB->isHidden());
  EXPECT_TRUE(o.CategoryButtonsMenu->isEnabled());
  EXPECT_TRUE(o.ButtonZaloguj->isHidden());
  EXPECT_FALSE(o.ButtonWyloguj->isHidden());
  EXPECT_EQ(kodyJednostekTestowych(), (QStringList{QStringLiteral("T-A"), QStringLiteral("T-B")}));

  o.WylogujClick();
  EXPECT_FALSE(Session::Sesja().Zalogowany());
  EXPECT_EQ(o.LabelUser->text(), QStringLiteral("NIEZALOGOWANY"));
  EXPECT_TRUE(o.GridJB->isHidden());
  EXPECT_FALSE(o.CategoryButtonsMenu->isEnabled());
  EXPECT_FALSE(o.ButtonZaloguj->isHidden());
  EXPECT_TRUE(o.ButtonWyloguj->isHidden());
  // These actions include ones outside the rights mapping (ActionReportBug, ImportEzdAction).
  // While logged out, all of them report Brak rather than BrakUprawnien, and triggering them shows
  // no box.
  for (QAction* a : {o.ActionDokumentyAll, o.ActionAbout, o.ActionReportBug, o.ImportEzdAction}) {
    EXPECT_EQ(o.StanPolecenia(a), Polecenie::Brak) << a->objectName().toStdString();
    a->trigger();
  }
  EXPECT_TRUE(boxes.shown().empty());

  // a new unit of the period appears when the next user logs in; the full name empty: the login
  DB().execute(QStringLiteral("insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA) "
                              "values (990003, 990003, 'T-C', 'W', 'T-C')"));
  zaloguj();
  o.ZalogujClick();
  EXPECT_EQ(o.LabelUser->text(), QStringLiteral("ADM"));
  EXPECT_FALSE(o.GridJB->isHidden());
  EXPECT_TRUE(o.CategoryButtonsMenu->isEnabled());
  EXPECT_EQ(kodyJednostekTestowych(), (QStringList{QStringLiteral("T-A"), QStringLiteral("T-B"), QStringLiteral("T-C")}));
  // After logging back in, the bug report has its own command again, where it reported Brak while
  // logged out.
  EXPECT_EQ(o.StanPolecenia(o.ActionReportBug), Polecenie::Wlasne);
}

// Before each case the three settings are changed, and then a fresh window is opened, so the menu
// is rebuilt from them. The expected lists show the effects. Reduced mode drops the Komunikacja
// category, Plan kont and Użytkownicy, and it also drops the Lotus import and the grouping
// paragraphs even when they are set. In the other cases the Lotus import and the grouping
// paragraphs appear only when their setting is on.
TEST_F(OknoGlowne, TheMenuFollowsTheReducedModeAndTheSettings) {
  struct Przypadek {
    const char* opis;
    bool tylkoMerrow;
    const char* bazaLotusa;
    bool paragrafyGrupujace;
    QStringList kategorie, slowniki, komunikacja, program;
  };
  const QStringList wszystkieKategorie = {QStringLiteral("Dokumenty"), QStringLiteral("Raporty"),
                                          QStringLiteral("Słowniki"), QStringLiteral("Komunikacja"),
                                          QStringLiteral("Program")};
  const QStringList slowniki = {QStringLiteral("Dokumenty"), QStringLiteral("Etykiety"), QStringLiteral("Plan kont"),
                                QStringLiteral("Okresy"), QStringLiteral("Zamówienia publiczne")};
  const QStringList eksporty = {QStringLiteral("Eksport do systemu Wendaro"), QStringLiteral("Eksport"),
                                QStringLiteral("Import"), QStringLiteral("Eksport do systemów zewnętrznych")};
  const Przypadek przypadki[] = {
      {"plain settings", false, "", false, wszystkieKategorie, slowniki,
       eksporty + QStringList{QStringLiteral("Import z EZD E-Instytucje")},
       {QStringLiteral("Administracja"), QStringLiteral("Użytkownicy")}},
      {"office mail and grouping paragraphs", false, "lotus/baza.nsf", true, wszystkieKategorie,
       slowniki + QStringList{QStringLiteral("Paragrafy grupujące")},
       eksporty + QStringList{QStringLiteral("Import z Lotusa"), QStringLiteral("Import z EZD E-Instytucje")},
       {QStringLiteral("Administracja"), QStringLiteral("Użytkownicy")}},
      {"reduced mode", true, "lotus/baza.nsf", true,
       {QStringLiteral("Dokumenty"), QStringLiteral("Raporty"), QStringLiteral("Słowniki"), QStringLiteral("Program")},
       {QStringLiteral("Dokumenty"), QStringLiteral("Etykiety"), QStringLiteral("Okresy"),
        QStringLiteral("Zamówienia publiczne")},
       {},
       {QStringLiteral("Administracja")}},
  };
  zaloguj();
  for (const Przypadek& p : przypadki) {
    ustawienia->TylkoMerrow = p.tylkoMerrow;
    ustawienia->BazaLotusa = QString::fromLatin1(p.bazaLotusa);
    ustawienia->ParagrafyGrupujace = p.paragrafyGrupujace;
    TFormZaangazowanie& o = otworz();
    const TMenuKategorii& m = *o.CategoryButtonsMenu;
    EXPECT_EQ(m.Kategorie(), p.kategorie) << p.opis;
    EXPECT_EQ(m.Pozycje(QStringLiteral("Dokumenty")),
              (QStringList{QStringLiteral("Wszystkie"), QStringLiteral("Wyszukaj"), QStringLiteral("Wybrany typ")}))
        << p.opis;
    EXPECT_EQ(m.Pozycje(QStringLiteral("Raporty")), QStringList{QStringLiteral("Doduduvarorez")}) << p.opis;
    EXPECT_EQ(m.Pozycje(QStringLiteral("Słowniki")), p.slowniki) << p.opis;
    EXPECT_EQ(m.Pozycje(QStringLiteral("Komunikacja")), p.komunikacja) << p.opis;
    EXPECT_EQ(m.Pozycje(QStringLiteral("Program")), p.program) << p.opis;
    // The close action gets no button in the category menu in any case.
    EXPECT_EQ(m.Przycisk(o.ActionClose), nullptr) << p.opis;
    // The window is destroyed before the next case, so the next otworz builds its menu from the
    // changed settings.
    okno.reset();
  }
}

// The expected captions show that the program requires version 83. A PARNUM of 83 shows just "83"
// and hides the label. A PARNUM of 82, or a PARSTR prefix such as "A" giving "A83", shows
// "required/database" and the warning. With no VerDBZ row the database part and the warning's
// version are empty.
TEST_F(OknoGlowne, TheCaptionShowsTheDatabaseVersionBesideTheRequiredOneWhenTheyDiffer) {
  struct Przypadek {
    const char* wiersz;  // the VerDBZ row; nullptr: none
    const char* baza;    // what the caption shows after "baza: "
    const char* etykieta;  // the warning label, nullptr: hidden
  };
  const Przypadek przypadki[] = {
      {"insert into CONF (KOD, IDPAR, OPIS, PARNUM) values ('VerDBZ', 0, 'x', 83)", "83", nullptr},
      {"insert into CONF (KOD, IDPAR, OPIS, PARNUM) values ('VerDBZ', 0, 'x', 82)", "83/82",
       " UWAGA - niezgodna z programem wersja bazy: 82 "},
      {"insert into CONF (KOD, IDPAR, OPIS, PARNUM, PARSTR) values ('VerDBZ', 0, 'x', 83, 'A')", "83/A83",
       " UWAGA - niezgodna z programem wersja bazy: A83 "},
      {nullptr, "83/", " UWAGA - niezgodna z programem wersja bazy:  "},
  };
  zaloguj();
  // The program part of the caption is the file version shortened by WersjaDoTytulu, the function
  // checked in the second test.
  const QString program = TFormZaangazowanie::WersjaDoTytulu(VersionInfo::WersjaPliku());
  for (const Przypadek& p : przypadki) {
    // Every case starts from zero or one VerDBZ row, because the previous case's row is deleted
    // first.
    DB().execute(QStringLiteral("delete from CONF where KOD = 'VerDBZ'"));
    if (p.wiersz) DB().execute(QString::fromLatin1(p.wiersz));
    TFormZaangazowanie& o = otworz();
    EXPECT_EQ(o.windowTitle(), dm().TytulProgramu + QStringLiteral(" (wersja: ") + program + QStringLiteral(" baza: ") +
                                   QString::fromLatin1(p.baza) + u')')
        << p.baza;
    EXPECT_EQ(!o.NiezgodnaBazaInfoLabel->isHidden(), p.etykieta != nullptr) << p.baza;
    if (p.etykieta) {
      EXPECT_EQ(o.NiezgodnaBazaInfoLabel->text(), QString::fromLatin1(p.etykieta));
    }
    okno.reset();
  }
  // A version mismatch only shows the warning label and never opens a message box.
  EXPECT_TRUE(boxes.shown().empty());
}

// Unlike the first test, the rights come from the rights table for user 1 through prawa. The
// rights are written as read and write bit strings, and the window works out each action's state
// from them. A missing write bit alone blocks the Lotus import, the same result as level 3 in the
// lookup test.
TEST_F(OknoGlowne, RightsOfTheTableDecideWhichCommandsRun) {
  struct Przypadek {
    const char* opis;
    QStringList odczyt, zapis;
    QSet<QString> bezUprawnien;
  };
  const QStringList pelne = {QStringLiteral("ZaDok"),    QStringLiteral("ZaDokW"),   QStringLiteral("ZaDokWy"),
                             QStringLiteral("ZaDokTyp"), QStringLiteral("ZaRapt"),   QStringLiteral("ZaSlw"),
                             QStringLiteral("ZaSlwDok"), QStringLiteral("ZaSlwEty"), QStringLiteral("ZaSlwPlnK"),
                             QStringLiteral("ZaSlwOkr"), QStringLiteral("ZaS_Zam"),  QStringLiteral("ZaKom"),
                             QStringLiteral("ZaProg"),   QStringLiteral("ZaImpLotus"), QStringLiteral("ZaAdminist")};
  // Each of these lists is the full list with exactly one code removed, so every case switches off
  // a single right.
  QStringList bezZaDok = pelne;
  bezZaDok.removeAll(QStringLiteral("ZaDok"));
  QStringList bezAdministracji = pelne;
  bezAdministracji.removeAll(QStringLiteral("ZaAdminist"));
  QStringList bezZapisuLotusa = pelne;
  bezZapisuLotusa.removeAll(QStringLiteral("ZaImpLotus"));
  const Przypadek przypadki[] = {
      {"everything", pelne, pelne, {}},
      {"ZaDok off, ZaDokW on", bezZaDok, bezZaDok,
       nazwy({"ActionDokumentyAll", "ActionDokumentySearch", "ActionDokumenty"})},
      {"ZaAdminist off", bezAdministracji, bezAdministracji, nazwy({"ActionAbout"})},
      {"ZaImpLotus read only", pelne, bezZapisuLotusa, nazwy({"ImportZLotusaAction"})},
  };
  zaloguj();
  for (const Przypadek& p : przypadki) {
    prawa(p.odczyt, p.zapis);
    TFormZaangazowanie& o = otworz();
    QSet<QString> bez;
    // Every QAction child of the window is scanned, and those whose state is BrakUprawnien are
    // collected by object name.
    for (QAction* a : o.findChildren<QAction*>())
      if (o.StanPolecenia(a) == Polecenie::BrakUprawnien) bez.insert(a->objectName());
    EXPECT_EQ(bez, p.bezUprawnien) << p.opis;
    okno.reset();
  }
  // a command without the right answers with the message and runs nothing
  prawa(bezZaDok, bezZaDok);
  TFormZaangazowanie& o = otworz();
  // The OK answer is queued before the trigger, so the no-rights box that the command shows gets
  // answered.
  boxes.answer(gui::MsgButton::Ok);
  o.ActionDokumentyAll->trigger();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, kBrakUprawnien);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Information);
}

// prawoJednostki(990002, false) gives user 1 a read-only right on T-B alone. This limits the list
// to that unit and makes the chosen-type command return silently, with no box and no picker.
TEST_F(OknoGlowne, TheChosenTypeCommandDoesNothingWhileTheUnitsAreTheUsersOwn) {
  zaloguj();
  prawa({QStringLiteral("ZaDok"), QStringLiteral("ZaDokTyp")}, {QStringLiteral("ZaDok"), QStringLiteral("ZaDokTyp")});
  prawoJednostki(990002, false);
  TFormZaangazowanie& o = otworz();
  EXPECT_TRUE(dm().TylkoJednostkiUzytkownika());
  EXPECT_EQ(kodyJednostekTestowych(), QStringList{QStringLiteral("T-B")});
  o.ActionDokumenty->trigger();
  EXPECT_TRUE(boxes.shown().empty());

  // with every unit the type picker opens; cancelled, nothing more happens
  okno.reset();
  // Deleting user 1's rows of type 1, the type prawoJednostki writes, lifts the unit restriction.
  DB().execute(QStringLiteral("delete from FK_SEC_R where USERID = 1 and TYP = 1"));
  TFormZaangazowanie& o2 = otworz();
  EXPECT_FALSE(dm().TylkoJednostkiUzytkownika());
  QString tytul;
  // A zero-delay timer runs once the picker's modal loop is running. It checks that the active
  // modal widget is the type dialog, records its title and rejects it, so that trigger() returns.
  QTimer::singleShot(0, [&tytul] {
    auto* picker = dynamic_cast<TDialogTypyDok*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    tytul = picker->windowTitle();
    picker->reject();
  });
  o2.ActionDokumenty->trigger();
  EXPECT_EQ(tytul, QStringLiteral("Wybierz typ dokumentów"));
  EXPECT_TRUE(boxes.shown().empty());
}

// Double-clicking the user label with Shift, Alt and Ctrl toggles the forced editing of public
// procurement. Only the write bit of ZaAdminist allows this, and read alone gives the no-rights
// message. Each toggle shows one box. The state shows up in four places: the window, its label,
// the settings object and the CONF row CpvEdy, whose PARNUM is 1 when on and 0 when off.
TEST_F(OknoGlowne, TheHiddenProcurementSwitchNeedsTheWriteOfAdministration) {
  struct Przypadek {
    const char* opis;
    QStringList odczyt, zapis;
    bool wlacza;
  };
  const QStringList admin = {QStringLiteral("ZaAdminist")};
  const Przypadek przypadki[] = {
      {"no right", {}, {}, false},
      {"read only", admin, {}, false},
      {"write", {}, admin, true},
      {"read and write", admin, admin, true},
  };
  zaloguj();
  for (const Przypadek& p : przypadki) {
    prawa(p.odczyt, p.zapis);
    TFormZaangazowanie& o = otworz();
    // Any boxes shown while the window opened are cleared, so index 0 is the box from the switch.
    boxes.clear();
    // Shift and Ctrl alone do nothing
    o.LabelUserDblClick(Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(boxes.shown().empty()) << p.opis;
    boxes.answer(gui::MsgButton::Ok);
    o.LabelUserDblClick(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    ASSERT_EQ(boxes.shown().size(), 1u) << p.opis;
    EXPECT_EQ(o.SilowaEdycjaCPV(), p.wlacza) << p.opis;
    EXPECT_EQ(!o.CpvEdycjaNaSileLabel->isHidden(), p.wlacza) << p.opis;
    EXPECT_EQ(ustawienia->SilowaEdycjaCPV, p.wlacza) << p.opis;
    EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select PARNUM from CONF where KOD = 'CpvEdy'")),
              QStringList{QString::number(p.wlacza ? 1 : 0)})
        << p.opis;
    if (p.wlacza) {
      EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Włączono siłową edycję „Zamówień publicznych”"));
      EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Informacja"));
      EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Information);
      // and back
      boxes.answer(gui::MsgButton::Ok);
      o.LabelUserDblClick(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
      EXPECT_FALSE(o.SilowaEdycjaCPV());
      EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Wyłączono siłową edycję „Zamówień publicznych”"));
      EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select PARNUM from CONF where KOD = 'CpvEdy'")),
                QStringList{QStringLiteral("0")});
    } else {
      EXPECT_EQ(boxes.shown()[0].text, kBrakUprawnien) << p.opis;
    }
    okno.reset();
  }
}

// The base units T-A and T-B start on 2024-01-01 and have type W. T-D has type G, no start date,
// and ends on 2024-02-29. For the whole of 2024 all three are listed. In March (index 3) T-D has
// ended, so it drops out. In 2023 only T-D, which has no start date, is listed.
TEST_F(OknoGlowne, TheUnitListFollowsThePeriodTheTypeBoxAndTheFindBoxes) {
  DB().execute(QStringLiteral("update or insert into KX_LATA (ROKB) values (2023) matching (ROKB)"));
  DB().execute(QStringLiteral("update or insert into KX_S_JB_TYPY (TYP_JB, NAZWA) values ('G', 'Gminne') "
                              "matching (TYP_JB)"));
  DB().execute(QStringLiteral("insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA, DKON) "
                              "values (990004, 990004, 'T-D', 'G', 'Dawna jednostka', '2024-02-29')"));
  zaloguj();
  // QueryRok is reopened so it includes the 2023 row inserted above, and it is then placed back on
  // 2024.
  dm().QueryRok.close();
  dm().QueryRok.open();
  dm().QueryRok.locate(QStringLiteral("ROKB"), 2024);
  TFormZaangazowanie& o = otworz();
  o.JvComboMonth->setCurrentIndex(0);
  EXPECT_EQ(kodyJednostekTestowych(),
            (QStringList{QStringLiteral("T-A"), QStringLiteral("T-B"), QStringLiteral("T-D")}));
  ASSERT_TRUE(dm().QueryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("T-B")));
  // another month: the same unit stays chosen; a unit gone in that month leaves the list
  o.JvComboMonth->setCurrentIndex(3);
  EXPECT_EQ(dm().QueryJB.fieldByName(QStringLiteral("KOD_JB")).asString(), QStringLiteral("T-B"));
  EXPECT_EQ(kodyJednostekTestowych(), (QStringList{QStringLiteral("T-A"), QStringLiteral("T-B")}));
  // the year before: none of the units yet but T-D
  o.DBRok->setCurrentText(QStringLiteral("2023"));
  EXPECT_EQ(dm().QueryRok.fieldByName(QStringLiteral("ROKB")).asInteger(), 2023);
  EXPECT_EQ(kodyJednostekTestowych(), QStringList{QStringLiteral("T-D")});
  o.DBRok->setCurrentText(QStringLiteral("2024"));
  o.JvComboMonth->setCurrentIndex(0);

  // the type box: one type, then all
  o.ComboBoxJBTyp->setCurrentText(QStringLiteral("G"));
  ASSERT_EQ(o.ComboBoxJBTyp->currentText(), QStringLiteral("G"));
  EXPECT_EQ(kodyJednostekTestowych(), QStringList{QStringLiteral("T-D")});
  o.ComboBoxJBTyp->setCurrentIndex(0);
  EXPECT_EQ(o.ComboBoxJBTyp->currentText(), QStringLiteral("Wszystkie"));
  EXPECT_EQ(kodyJednostekTestowych(), (QStringList{QStringLiteral("T-A"), QStringLiteral("T-B"), QStringLiteral("T-D")}));

  // the find boxes locate by the beginning of the code or the name, whatever the letter case
  EXPECT_EQ(o.EditSzukajNazwa->text(), QStringLiteral("(wyszukaj)"));
  // Focus-in clears the "(wyszukaj)" placeholder so the user types into an empty box.
  QFocusEvent wejscie(QEvent::FocusIn);
  QApplication::sendEvent(o.EditSzukajNazwa, &wejscie);
  EXPECT_EQ(o.EditSzukajNazwa->text(), QString());
  // textEdited is emitted directly, as typing would emit it. "dawna" matches the start of the name
  // "Dawna jednostka" and "t-a" matches the code T-A, with letter case ignored in both.
  emit o.EditSzukajNazwa->textEdited(QStringLiteral("dawna"));
  EXPECT_EQ(dm().QueryJB.fieldByName(QStringLiteral("KOD_JB")).asString(), QStringLiteral("T-D"));
  emit o.EditSzukajKod->textEdited(QStringLiteral("t-a"));
  EXPECT_EQ(dm().QueryJB.fieldByName(QStringLiteral("KOD_JB")).asString(), QStringLiteral("T-A"));

  // the settings' unit type is chosen when the window opens
  okno.reset();
  // The default unit type from the settings is picked when the window is built, so the type box
  // shows G before any user action.
  ustawienia->DomyslnyTypJednostki = QStringLiteral("G");
  TFormZaangazowanie& o2 = otworz();
  EXPECT_EQ(o2.ComboBoxJBTyp->currentText(), QStringLiteral("G"));
  o2.JvComboMonth->setCurrentIndex(0);
  EXPECT_EQ(kodyJednostekTestowych(), QStringList{QStringLiteral("T-D")});
}

// Enter on the unit grid produces exactly one box, which shows the command ran once. The tooltip
// stays empty and the unit cursor stays on T-B.
TEST_F(OknoGlowne, EnterOnTheUnitGridRunsTheAllDocumentsCommandOnce) {
  zaloguj();
  TFormZaangazowanie& o = otworz();
  ASSERT_TRUE(dm().QueryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("T-B")));
  boxes.answer(gui::MsgButton::Ok);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(o.GridJB, &enter);
  // the command answers in one box (no right, or not built yet); the cursor stays
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(o.GridJB->toolTip(), QString());
  EXPECT_EQ(dm().QueryJB.fieldByName(QStringLiteral("KOD_JB")).asString(), QStringLiteral("T-B"));
}
