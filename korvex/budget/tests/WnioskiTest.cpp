// Requests for plan changes: status texts and filters, numbering, the actions on every state,
// approval within free funds, acceptance into the plan versions and its withdrawal, and the
// approval of tasks proposed in versions; each action one transaction.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <functional>
#include <stdexcept>
#include <tuple>

#include "korvex/budget/BudzetJWnioski.h"
#include "korvex/budget/tests/WersjeTestowe.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace {

using kxtest::WersjeDbTest;
namespace Wn = BudzetJWnioski;
using gui::MsgButton;

// Table name passed as the last argument of dodaj whenever a position belongs to a request
// version; the checks read request positions back from KX_WNIOSEK_J_POZ and plan positions from
// KX_BUDZET_J_POZ.
const QString kPozW = QStringLiteral("KX_WNIOSEK_J_POZ");

// Fixture over the WersjeDbTest database. Its helpers insert requests, request versions and task
// history rows for unit a, and read single columns back, so each test can check what an action
// committed.
class Wnioski : public WersjeDbTest {
 protected:
  // The merge hook is cleared before the base teardown because several tests install a throwing or
  // inspecting lambda there, which would otherwise still fire in the next test.
  void TearDown() override {
    Wn::PoScaleniuPozycji() = nullptr;
    WersjeDbTest::TearDown();
  }
  // Key of the KX_WNIOSKI row and IDSPRAW of its first KX_WNIOSEK_J version; both stay 0 until
  // wniosek fills them.
  struct Wniosek {
    int id = 0, wersja = 0;
  };
  // A request of unit a with one version of that status; dates by the names given.
  Wniosek wniosek(int status, const QStringList& daty = {}, int wersjaStatus = 0, const QVariant& idUchwaly = {},
                  const QVariant& dataW = QDate(2024, 6, 1), const QString& nr = QStringLiteral("1/2024")) {
    Wniosek w;
    // The 0 given for ID_WNIOSKU is not the key: the key is read back through RETURNING, so the
    // database assigns it. PODTYP 2 is the subtype TekstPodtypu names uchwała, and ROKB is always
    // 2024, the year the visibility checks ask about.
    w.id = DB().value(QStringLiteral("INSERT INTO KX_WNIOSKI (ID_WNIOSKU, ID_JB, ROKB, STATUS, PODTYP, DATA_W, NR_W, "
                                     "ID_UCHWALY) VALUES (0, :JB, '2024', :S, 2, :D, :NR, :U) RETURNING ID_WNIOSKU"),
                      {{QStringLiteral("JB"), a},
                       {QStringLiteral("S"), status},
                       {QStringLiteral("D"), dataW},
                       {QStringLiteral("NR"), nr},
                       {QStringLiteral("U"), idUchwaly}})
               .toInt();
    // Each listed column, spliced in by name, is set to 2024-06-02 with one UPDATE per name. For
    // example, {DATAZATW, DATAWERYF} makes an approved and verified request.
    for (const QString& d : daty)
      sql(QStringLiteral("UPDATE KX_WNIOSKI SET %1=:D WHERE ID_WNIOSKU=:ID").arg(d),
          {{QStringLiteral("D"), QDate(2024, 6, 2)}, {QStringLiteral("ID"), w.id}});
    // Called last, so its commit also keeps the request row and the date updates above through the
    // rollbacks the tests run after each action.
    w.wersja = wersjaWniosku(w.id, 1, wersjaStatus);
    return w;
  }
  // Adds version nr of request idW; KX_WNIOSEK_J ties a version to its request through ID_UCHWALY,
  // which here holds the request id. The commit lets the row survive a later DB().rollback(),
  // which the tests use to drop whatever an action left uncommitted.
  int wersjaWniosku(int idW, int nr, int status) {
    const int id = DB().value(QStringLiteral("INSERT INTO KX_WNIOSEK_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, "
                                             "ID_UCHWALY) VALUES (0, :JB, '2024', :S, :W, :U) RETURNING IDSPRAW"),
                              {{QStringLiteral("JB"), a},
                               {QStringLiteral("S"), status},
                               {QStringLiteral("W"), nr},
                               {QStringLiteral("U"), idW}})
                       .toInt();
    DB().commit();
    return id;
  }
  // Reads one column of the request. The column name is spliced into the SQL, so only names
  // written in this file are passed.
  QVariant pole(int idW, const QString& p) {
    return DB().value(QStringLiteral("SELECT %1 FROM KX_WNIOSKI WHERE ID_WNIOSKU=:ID").arg(p), {{QStringLiteral("ID"), idW}});
  }
  // Status of one request version. The actions are expected to move it together with the request's
  // own STATUS, for example from 0 to 9 on acceptance.
  int statusWersji(int idS) {
    return liczba(QStringLiteral("SELECT STATUS FROM KX_WNIOSEK_J WHERE IDSPRAW=:I"), {{QStringLiteral("I"), idS}});
  }
  // The amount of the line (par) in the plan version; -1 when the version has no such position.
  double plan(int idS, const char* par = "421") {
    // Sums every row of the line, so a plan spread over rows such as 6000 and 4000 reads as 10000;
    // SUM over no rows is NULL.
    const QVariant v = DB().value(QStringLiteral("SELECT SUM(WARTOSC) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S AND PAR=:P"),
                                  {{QStringLiteral("S"), idS}, {QStringLiteral("P"), QString::fromLatin1(par)}});
    return v.isNull() ? -1 : v.toDouble();
  }
  // Sum of the split amounts of one source (ID_ZF) over all positions of the version, or -1 when
  // there are none. For example, a version split 300/700 plus a request adding 200 on source 1
  // reads 500 for source 1 after acceptance.
  double split(int idS, int idZf) {
    const QVariant v = DB().value(QStringLiteral("SELECT SUM(k.KWOTA) FROM KX_ZADANIA_K k JOIN KX_BUDZET_J_POZ p ON "
                                                 "p.IDD=k.IDD WHERE p.IDSPRAW=:S AND k.ID_ZF=:Z"),
                                  {{QStringLiteral("S"), idS}, {QStringLiteral("Z"), idZf}});
    return v.isNull() ? -1 : v.toDouble();
  }
  // Inserts one history entry of task id; DATAH_OD and DATAH_DO bound its validity. The tests put
  // the negative version IDSPRAW in ID_UCHWALY for a proposal of that version, its positive value
  // for an approved copy, and 0 for an entry outside any version. The open end defaults to
  // 2080-12-31.
  void zadanie(int id, int hist, int idUchwaly, const QDate& od, const QDate& doDnia = QDate(2080, 12, 31)) {
    sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, TYP_RF, DATA_OD, "
                       "DATA_DO, DATAH_OD, DATAH_DO, ID_UCHWALY) VALUES (:ID, :H, :JB, 'Z' || :ID, 'Zadanie', 'W', 'R', "
                       "'2001-01-01', '2080-12-31', :OD, :DO, :U)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("H"), hist},
         {QStringLiteral("JB"), a},
         {QStringLiteral("U"), idUchwaly},
         {QStringLiteral("OD"), od},
         {QStringLiteral("DO"), doDnia}});
  }
  // End of validity of one history entry; it shows entries being closed by approval and reopened
  // by withdrawal.
  QDate koniec(int id, int hist) {
    return DB()
        .value(QStringLiteral("SELECT DATAH_DO FROM KX_ZADANIA WHERE ID_ZADANIA=:Z AND ID_ZHIST=:H"),
               {{QStringLiteral("Z"), id}, {QStringLiteral("H"), hist}})
        .toDate();
  }
  // Counts task history rows matching a condition written by the caller, with named parameters
  // taken from p.
  int zadan(const QString& warunek, const QVariantMap& p = {}) {
    return liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA WHERE ") + warunek, p);
  }
  // Sets the resolution to status 9. The actions then refuse to add to it or withdraw from it,
  // showing the message that the resolution was adopted.
  void przyjmij(int idUchwaly) {
    sql(QStringLiteral("UPDATE KX_UCHWALY SET STATUS=9 WHERE ID_UCHWALY=:U"), {{QStringLiteral("U"), idUchwaly}});
  }
};

// Builds the in-memory row that TekstStatusu and Widoczny read. Each flag fills one date column
// with 2024-05-01 and the rest stay null; ID_UCHWALY is null, so the request belongs to no
// resolution.
QVariantMap wniosekW(int status, bool zatw = false, bool weryf = false, bool wys = false, bool wysJst = false) {
  const QVariant d = QDate(2024, 5, 1);
  return {{QStringLiteral("STATUS"), status},
          {QStringLiteral("ROKB"), QStringLiteral("2024")},
          {QStringLiteral("ID_UCHWALY"), QVariant()},
          {QStringLiteral("DATAZATW"), zatw ? d : QVariant()},
          {QStringLiteral("DATAWERYF"), weryf ? d : QVariant()},
          {QStringLiteral("DATAWYS"), wys ? d : QVariant()},
          {QStringLiteral("DATAWYSJST"), wysJst ? d : QVariant()}};
}

// The text depends on the status and on which dates are filled. For status 1 a verification date
// outranks a send date, so a request that is approved, verified and sent still reads "zatwierdzony
// - zweryfikowany"; for status 21 a missing approval date is called out in the text.
TEST(WnioskiTeksty, StatusAndSubtypeTexts) {
  const struct {
    QVariantMap w;
    const char* tekst;
  } przypadki[] = {
      {wniosekW(1), "otwarty"},
      {wniosekW(1, true), "zatwierdzony"},
      {wniosekW(1, true, false, true), "wysłany do rozpatrzenia"},
      {wniosekW(1, true, true), "zatwierdzony - zweryfikowany"},
      {wniosekW(1, true, true, true), "zatwierdzony - zweryfikowany"},
      {wniosekW(21, true), "wysłany"},
      {wniosekW(21), "wysłany (niezatwierdzony!)"},
      {wniosekW(9), "przyjęty"},
      {wniosekW(9, true, false, false, true), "przyjęty - decyzja wysłana"},
      {wniosekW(11, true), "odrzucony"},
      {wniosekW(11, true, false, false, true), "odrzucony - decyzja wysłana"},
      {wniosekW(10), "archiwalny"},
      {wniosekW(10, true), "zatwierdzony - archiwalny"},
      {wniosekW(10, true, true), "zweryfikowany - archiwalny"},
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(Wn::TekstStatusu(p.w), QString::fromUtf8(p.tekst)) << p.tekst;
  // Subtypes 2 and 3 have names; a null subtype gives an empty string.
  EXPECT_EQ(Wn::TekstPodtypu(2), QStringLiteral("uchwała"));
  EXPECT_EQ(Wn::TekstPodtypu(3), QStringLiteral("zarządzenie"));
  EXPECT_EQ(Wn::TekstPodtypu(QVariant()), QString());
}

TEST(WnioskiTeksty, FilterBoxes) {
  // tylko[i] is a filter with only box i ticked. The member-pointer array keeps box i in the same
  // order as the characters of each expected pattern below.
  Wn::Filtr tylko[7];
  bool Wn::Filtr::*pola[7] = {&Wn::Filtr::archiwalne, &Wn::Filtr::robocze,   &Wn::Filtr::zatwierdzone,
                              &Wn::Filtr::zweryfikowane, &Wn::Filtr::przyjete, &Wn::Filtr::odrzucone,
                              &Wn::Filtr::wyslane};
  for (int i = 0; i < 7; ++i) {
    // Every box is cleared explicitly because a default Filtr starts with four boxes ticked, as
    // checked further down.
    tylko[i] = Wn::Filtr{false, false, false, false, false, false, false};
    tylko[i].*pola[i] = true;
  }
  // which single box shows the request: archiwalne, robocze, zatwierdzone, zweryfikowane,
  // przyjęte, odrzucone, wysłane
  const struct {
    QVariantMap w;
    // One character per box, in the order of pola, with '1' where that box alone shows the
    // request. An approved and verified request shows under both zatwierdzone and zweryfikowane,
    // and a status 21 request without approval shows under every box.
    const char* widoczny;
  } przypadki[] = {
      {wniosekW(10), "1000000"},
      {wniosekW(1), "0100000"},
      {wniosekW(1, true), "0010000"},
      {wniosekW(1, true, true), "0011000"},
      {wniosekW(1, true, false, true), "0000001"},
      {wniosekW(9), "0000100"},
      {wniosekW(11, true), "0000010"},
      {wniosekW(21), "1111111"},
  };
  // The year and the two numeric arguments stay fixed here; only the filter changes from box to
  // box.
  for (const auto& p : przypadki)
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(Wn::Widoczny(p.w, QStringLiteral("2024"), 2, 1, tylko[i]), p.widoczny[i] == '1')
          << Wn::TekstStatusu(p.w).toStdString() << " box " << i;
  // A default-constructed filter, checked for which boxes it starts with.
  const Wn::Filtr start;
  EXPECT_TRUE(start.robocze && start.zatwierdzone && start.zweryfikowane && start.przyjete);
  EXPECT_FALSE(start.archiwalne || start.odrzucone || start.wyslane);
  // Wszystkie ticks every box, checked through the same member pointers.
  const Wn::Filtr wsz = Wn::Wszystkie();
  for (const auto p : pola) EXPECT_TRUE(wsz.*p);
  // another year, or accepted into another resolution: never shown
  QVariantMap inny = wniosekW(1);
  // The request's ROKB is compared with the year asked for, so 2023 hides it even with every box
  // ticked.
  inny[QStringLiteral("ROKB")] = QStringLiteral("2023");
  EXPECT_FALSE(Wn::Widoczny(inny, QStringLiteral("2024"), 2, 1, wsz));
  QVariantMap przyjety = wniosekW(9);
  // Linked to resolution 1, the accepted request stays hidden with the argument pairs 2,1 and 2,0.
  // It shows with 1,0, the pair under which an open request is hidden.
  przyjety[QStringLiteral("ID_UCHWALY")] = 1;
  EXPECT_FALSE(Wn::Widoczny(przyjety, QStringLiteral("2024"), 2, 1, wsz));
  EXPECT_FALSE(Wn::Widoczny(przyjety, QStringLiteral("2024"), 2, 0, wsz));
  EXPECT_TRUE(Wn::Widoczny(przyjety, QStringLiteral("2024"), 1, 0, wsz));
  EXPECT_FALSE(Wn::Widoczny(wniosekW(1), QStringLiteral("2024"), 1, 0, wsz));  // plan mode: accepted ones only
}

// The six actions of the state table, each mapped to one BudzetJWnioski call below.
enum class AkcjaWn { Zatwierdz, Weryfikuj, Odrzuc, Archiwizuj, Wlacz, Usun };

// Runs the whole table. Each case builds a new request in its state, queues answers for the
// dialogs, runs one action, rolls back, and compares the committed request and version with the
// expected ones.
TEST_F(Wnioski, EveryActionOnEveryState) {
  // Starting states. The two ...UchwalaPrzyjeta states also mark resolution 2, the one requests
  // are added to, as adopted.
  enum Stan { Otwarty, Zatwierdzony, Zweryfikowany, Wyslany21, Wyslany21Niezatw, Przyjety, PrzyjetyWyslany,
              PrzyjetyUchwalaPrzyjeta, Odrzucony, Archiwalny, ZatwierdzonyUchwalaPrzyjeta };
  const QString arch = QStringLiteral("Wniosek jest przeniesiony do archiwum. Nie można go ");
  const QString rozpatrzony = QStringLiteral("Wniosek rozpatrzony nie może zostać przeniesiony do archiwum.");
  const struct {
    Stan stan;
    AkcjaWn akcja;
    int status;          // of the request afterwards
    int statusWersji;    // of its version afterwards
    const char* pole;    // a date column filled afterwards, or empty
    QString ostrzezenie;  // the warning shown; empty when the action ran or nothing happened
  } przypadki[] = {
      {Otwarty, AkcjaWn::Zatwierdz, 1, 0, "DATAZATW", {}},
      {Zatwierdzony, AkcjaWn::Zatwierdz, 1, 0, "DATAZATW", {}},
      {Wyslany21Niezatw, AkcjaWn::Zatwierdz, 21, 21, "DATAZATW", {}},
      {Przyjety, AkcjaWn::Zatwierdz, 9, 9, "", {}},
      {Odrzucony, AkcjaWn::Zatwierdz, 11, 11, "", {}},
      {Archiwalny, AkcjaWn::Zatwierdz, 10, 10, "", arch + QStringLiteral("zatwierdzić.")},
      {Otwarty, AkcjaWn::Weryfikuj, 1, 0, "", QStringLiteral("Wniosek nie jest jeszcze zatwierdzony.")},
      {Zatwierdzony, AkcjaWn::Weryfikuj, 1, 0, "DATAWERYF", {}},
      {Zweryfikowany, AkcjaWn::Weryfikuj, 1, 0, "DATAWERYF", {}},
      {Wyslany21, AkcjaWn::Weryfikuj, 21, 21, "DATAWERYF", {}},
      {Przyjety, AkcjaWn::Weryfikuj, 9, 9, "", {}},
      {Odrzucony, AkcjaWn::Weryfikuj, 11, 11, "", {}},
      {Archiwalny, AkcjaWn::Weryfikuj, 10, 10, "", arch + QStringLiteral("zweryfikować.")},
      {Otwarty, AkcjaWn::Odrzuc, 1, 0, "", QStringLiteral("Wniosek nie jest zatwierdzony. Nie można go odrzucić.")},
      {Zatwierdzony, AkcjaWn::Odrzuc, 11, 11, "DECYZJAJST", {}},
      {Zweryfikowany, AkcjaWn::Odrzuc, 11, 11, "DECYZJAJST", {}},
      {Wyslany21, AkcjaWn::Odrzuc, 11, 11, "DECYZJAJST", {}},
      {Przyjety, AkcjaWn::Odrzuc, 9, 9, "", QStringLiteral("Wniosek jest włączony do uchwały. Nie można go odrzucić.")},
      {Odrzucony, AkcjaWn::Odrzuc, 11, 11, "", {}},
      {Archiwalny, AkcjaWn::Odrzuc, 10, 10, "", arch + QStringLiteral("odrzucić.")},
      {Otwarty, AkcjaWn::Archiwizuj, 10, 10, "", {}},
      {Zatwierdzony, AkcjaWn::Archiwizuj, 10, 10, "", {}},
      {Zweryfikowany, AkcjaWn::Archiwizuj, 10, 10, "", {}},
      {Wyslany21, AkcjaWn::Archiwizuj, 10, 10, "", {}},
      {Przyjety, AkcjaWn::Archiwizuj, 9, 9, "", rozpatrzony},
      {Odrzucony, AkcjaWn::Archiwizuj, 11, 11, "", rozpatrzony},
      {Archiwalny, AkcjaWn::Archiwizuj, 10, 10, "", {}},
      {Otwarty, AkcjaWn::Wlacz, 1, 0, "",
       QStringLiteral("Wniosek nie jest zatwierdzony. Nie można go włączyć do uchwały.")},
      {Zatwierdzony, AkcjaWn::Wlacz, 9, 9, "DECYZJAJST", {}},
      {Zweryfikowany, AkcjaWn::Wlacz, 9, 9, "DECYZJAJST", {}},
      {Wyslany21, AkcjaWn::Wlacz, 9, 9, "DECYZJAJST", {}},
      {Przyjety, AkcjaWn::Wlacz, 9, 9, "", {}},
      {Odrzucony, AkcjaWn::Wlacz, 11, 11, "", {}},
      {Archiwalny, AkcjaWn::Wlacz, 10, 10, "", arch + QStringLiteral("włączyć do uchwały.")},
      {ZatwierdzonyUchwalaPrzyjeta, AkcjaWn::Wlacz, 1, 0, "",
       QStringLiteral("Uchwała została przyjęta. Nie można do niej włączyć wniosku.")},
      {Zatwierdzony, AkcjaWn::Usun, 1, 0, "DATAZATW", {}},
      {Przyjety, AkcjaWn::Usun, 1, 0, "DATAZATW", {}},
      {PrzyjetyWyslany, AkcjaWn::Usun, 9, 9, "DECYZJAJST",
       QStringLiteral("Decyzja została wysłana do jednostki. Nie można jej już cofnąć.")},
      {PrzyjetyUchwalaPrzyjeta, AkcjaWn::Usun, 9, 9, "DECYZJAJST",
       QStringLiteral("Uchwała została przyjęta. Nie można już cofnąć decyzji.")},
      {Odrzucony, AkcjaWn::Usun, 11, 11, "", {}},
      {Archiwalny, AkcjaWn::Usun, 10, 10, "", arch + QStringLiteral("wyłączyć z uchwały.")},
  };
  // Case counter, also used as each request's number so that requests built across cases never
  // repeat a number in the unit.
  int n = 0;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(testing::Message() << "case " << n);
    // Resets every resolution to status 1 at the start of each case, because the cases with an
    // adopted resolution set resolution 2 to 9 and would otherwise block every case after them.
    sql(QStringLiteral("UPDATE KX_UCHWALY SET STATUS=1"));
    Wniosek r;
    const QString nr = QString::number(++n);
    const QStringList zatw{QStringLiteral("DATAZATW")};
    // The version status follows the request's: 0 for open and approved requests, and 21, 9, 11 or
    // 10 otherwise. Accepted requests are linked to resolution 2 and carry DECYZJAJST.
    switch (p.stan) {
      case Otwarty: r = wniosek(1, {}, 0, {}, QDate(2024, 6, 1), nr); break;
      case Zatwierdzony: r = wniosek(1, zatw, 0, {}, QDate(2024, 6, 1), nr); break;
      case ZatwierdzonyUchwalaPrzyjeta: r = wniosek(1, zatw, 0, {}, QDate(2024, 6, 1), nr); przyjmij(2); break;
      case Zweryfikowany: r = wniosek(1, zatw + QStringList{QStringLiteral("DATAWERYF")}, 0, {}, QDate(2024, 6, 1), nr); break;
      case Wyslany21: r = wniosek(21, zatw + QStringList{QStringLiteral("DATAWYS")}, 21, {}, QDate(2024, 6, 1), nr); break;
      case Wyslany21Niezatw: r = wniosek(21, {QStringLiteral("DATAWYS")}, 21, {}, QDate(2024, 6, 1), nr); break;
      case Przyjety: r = wniosek(9, zatw + QStringList{QStringLiteral("DECYZJAJST")}, 9, 2, QDate(2024, 6, 1), nr); break;
      case PrzyjetyWyslany:
        r = wniosek(9, zatw + QStringList{QStringLiteral("DECYZJAJST"), QStringLiteral("DATAWYSJST")}, 9, 2,
                    QDate(2024, 6, 1), nr);
        break;
      case PrzyjetyUchwalaPrzyjeta:
        r = wniosek(9, zatw + QStringList{QStringLiteral("DECYZJAJST")}, 9, 2, QDate(2024, 6, 1), nr);
        przyjmij(2);
        break;
      case Odrzucony: r = wniosek(11, zatw, 11, {}, QDate(2024, 6, 1), nr); break;
      case Archiwalny: r = wniosek(10, zatw, 10, {}, QDate(2024, 6, 1), nr); break;
    }
    // Forgets the boxes of earlier cases, so pokazane() and boxes.shown() report this case only.
    boxes.clear();
    // A refusal shows one message, answered Ok. An action that runs may ask up to two Yes/No
    // questions, so two Yes answers are queued.
    if (!p.ostrzezenie.isEmpty())
      odpowiedz(MsgButton::Ok);
    else
      odpowiedz(MsgButton::Yes, 2);
    switch (p.akcja) {
      case AkcjaWn::Zatwierdz: Wn::Zatwierdz(DB(), r.id, false, {}); break;
      case AkcjaWn::Weryfikuj: Wn::Weryfikuj(DB(), r.id); break;
      case AkcjaWn::Odrzuc: Wn::Odrzuc(DB(), r.id); break;
      case AkcjaWn::Archiwizuj: Wn::Archiwizuj(DB(), r.id); break;
      case AkcjaWn::Wlacz: Wn::WlaczDoUchwaly(DB(), r.id, 2); break;
      case AkcjaWn::Usun: Wn::UsunZUchwaly(DB(), r.id); break;
    }
    DB().rollback();  // only what was committed counts
    EXPECT_EQ(pole(r.id, QStringLiteral("STATUS")).toInt(), p.status);
    EXPECT_EQ(statusWersji(r.wersja), p.statusWersji);
    // An empty pole string means there is no date to check; testing its first character is enough.
    if (*p.pole) {
      EXPECT_FALSE(pole(r.id, QString::fromLatin1(p.pole)).isNull());
    }
    if (p.ostrzezenie.isEmpty()) {
      // When no warning is expected, every box shown must have been a Yes/No question, so any
      // unexpected message box fails the case.
      for (const auto& b : boxes.shown()) EXPECT_EQ(b.buttons, gui::MsgButtons::YesNo) << b.text.toStdString();
    } else {
      EXPECT_EQ(pokazane(), QStringList{p.ostrzezenie});
    }
  }
  // nothing happens without a request
  odpowiedz(MsgButton::Ok);
  EXPECT_FALSE(Wn::Archiwizuj(DB(), 0));
  EXPECT_EQ(pokazane().last(), QStringLiteral("Brak wniosków dla tej jednostki."));
}

// Acceptance writes the resolution id and the decision's operator. Withdrawal clears both, plus
// the decision date, but keeps the approval and verification dates, so the request goes back to
// approved with status 1.
TEST_F(Wnioski, AcceptanceSetsTheDecisionAndWithdrawalClearsItKeepingTheApproval) {
  const Wniosek r = wniosek(1, {QStringLiteral("DATAZATW"), QStringLiteral("DATAWERYF")});
  // One position makes the request non-empty, so acceptance asks a single question; an empty
  // request gets an extra question first.
  dodaj(r.wersja, 100, "421", "W", 0, kPozW);
  odpowiedz(MsgButton::Yes);
  ASSERT_TRUE(Wn::WlaczDoUchwaly(DB(), r.id, 2));
  EXPECT_EQ(pole(r.id, QStringLiteral("ID_UCHWALY")).toInt(), 2);
  EXPECT_FALSE(pole(r.id, QStringLiteral("DECYZJAJST_OPER")).isNull());
  odpowiedz(MsgButton::Yes);
  ASSERT_TRUE(Wn::UsunZUchwaly(DB(), r.id));
  for (const char* p : {"ID_UCHWALY", "DECYZJAJST", "DECYZJAJST_OPER"})
    EXPECT_TRUE(pole(r.id, QString::fromLatin1(p)).isNull()) << p;
  for (const char* p : {"DATAZATW", "DATAWERYF"}) EXPECT_FALSE(pole(r.id, QString::fromLatin1(p)).isNull()) << p;
  // the version answered No: nothing
  odpowiedz(MsgButton::No);
  EXPECT_FALSE(Wn::WlaczDoUchwaly(DB(), r.id, 2));
  EXPECT_EQ(pole(r.id, QStringLiteral("STATUS")).toInt(), 1);
}

// A new request starts open (status 1), with subtype 2, today's date, and exactly one version:
// number 1 with status 0.
TEST_F(Wnioski, NewRequestsAreNumberedPerUnitAndYear) {
  const int id = Wn::NowyWniosek(DB(), a, QStringLiteral("2024"), QStringLiteral("A1"), false, 0);
  ASSERT_GT(id, 0);
  EXPECT_EQ(pole(id, QStringLiteral("STATUS")).toInt(), 1);
  EXPECT_EQ(pole(id, QStringLiteral("PODTYP")).toInt(), 2);
  EXPECT_EQ(pole(id, QStringLiteral("DATA_W")).toDate(), QDate::currentDate());
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_WNIOSEK_J WHERE ID_UCHWALY=:W AND WERSJA=1 AND STATUS=0"),
                   {{QStringLiteral("W"), id}}),
            1);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_WNIOSEK_J WHERE ID_UCHWALY=:W"), {{QStringLiteral("W"), id}}), 1);
  const int b = jednostka(QStringLiteral("B"));
  // Numbers are unique per unit and year and are compared case-sensitively, so only an identical
  // number in the same unit and year is refused.
  const struct {
    int jb;
    const char* rok;
    const char* nr;
    bool przyjety;
  } przypadki[] = {
      {a, "2024", "A1", false},  // taken
      {a, "2024", "a1", true},   // case counts
      {a, "2023", "A1", true},   // another year
      {b, "2024", "A1", true},   // another unit
  };
  for (const auto& p : przypadki) {
    boxes.clear();
    // Only the refused case shows a box, so an Ok answer is queued for that case alone.
    if (!p.przyjety) odpowiedz(MsgButton::Ok);
    const int nowy = Wn::NowyWniosek(DB(), p.jb, QString::fromLatin1(p.rok), QString::fromLatin1(p.nr), false, 0);
    EXPECT_EQ(nowy > 0, p.przyjety) << p.nr << " " << p.rok;
    if (!p.przyjety) {
      EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Wniosek o tym numerze już istnieje w jednostce.")});
    }
  }
  // The first request plus the three accepted cases.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_WNIOSKI")), 4);
  // The last argument names a request whose own number does not count as taken, so keeping a
  // request's current number passes.
  EXPECT_FALSE(Wn::NumerWolny(DB(), a, QStringLiteral("2024"), QStringLiteral("A1"), 0));
  EXPECT_TRUE(Wn::NumerWolny(DB(), a, QStringLiteral("2024"), QStringLiteral("A1"), id));  // its own number
}

// A numbering lock held elsewhere makes NowyWniosek fail at once rather than block. It shows a
// message, returns 0, and leaves neither a request nor a version behind.
TEST_F(Wnioski, ANewRequestWaitsForNoOtherWorkstationNumbering) {
  db::Transaction inna(DB());
  // The no-op UPDATE, run in a separate transaction, locks the unit's KX_S_JB row without changing
  // it.
  db::Statement s(DB(), QStringLiteral("UPDATE KX_S_JB SET ID_JB = ID_JB WHERE ID_JB = :ID"), &inna);
  s.setParam(QStringLiteral("ID"), a);
  s.execute();
  odpowiedz(MsgButton::Ok);
  // Fails while inna still holds the lock; the lock is released only after the call.
  EXPECT_EQ(Wn::NowyWniosek(DB(), a, QStringLiteral("2024"), QStringLiteral("1"), false, 0), 0);
  inna.rollback();
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_WNIOSKI")), 0);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_WNIOSEK_J")), 0);
}

// Copying needs a source version: with 0 it refuses with a message and adds nothing. With a
// source, the copy's current version receives the position amounts, their source splits, the notes
// and the proposed tasks.
TEST_F(Wnioski, ACopiedRequestCarriesTheContentOfTheCurrentVersion) {
  odpowiedz(MsgButton::Ok);
  EXPECT_EQ(Wn::NowyWniosek(DB(), a, QStringLiteral("2024"), QStringLiteral("2"), true, 0), 0);
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Nie wybrano wniosku do kopiowania. Wniosek nie został dodany.")});
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_WNIOSKI")), 0);

  const Wniosek zr = wniosek(1);
  const int idd = dodaj(zr.wersja, 1000, "421", "W", 0, kPozW);
  zrodlo(idd, 1, 1000);
  uwaga("POZW", zr.wersja, idd, {}, {}, QStringLiteral("uwaga pozycji"));
  uwaga("PRZW", zr.wersja, {}, {}, QStringLiteral("W"), QStringLiteral("uzasadnienie"));
  // A proposal of the source version, tied to it by the negative version id.
  zadanie(50, 0, -zr.wersja, QDate(2024, 1, 1));
  const int id = Wn::NowyWniosek(DB(), a, QStringLiteral("2024"), QStringLiteral("2"), true, zr.wersja);
  ASSERT_GT(id, 0);
  // The copy's content is looked up in its own current version, not in the source.
  const int v = Wn::WersjaBiezaca(DB(), id);
  const QVariantMap p{{QStringLiteral("S"), v}};
  EXPECT_EQ(kwota(QStringLiteral("SELECT SUM(WARTOSC) FROM KX_WNIOSEK_J_POZ WHERE IDSPRAW=:S"), p), 1000.0);
  EXPECT_EQ(kwota(QStringLiteral("SELECT SUM(k.KWOTA) FROM KX_ZADANIA_K k JOIN KX_WNIOSEK_J_POZ p ON p.IDD=k.IDD "
                                 "WHERE p.IDSPRAW=:S"),
                  p),
            1000.0);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_UWAGI WHERE IDSPRAW=:S"), p), 2);
  // The copied proposal points at the copy's version by its negative id.
  EXPECT_EQ(zadan(QStringLiteral("ID_UCHWALY=-:S"), p), 1);
}

TEST_F(Wnioski, ApprovalStaysWithinFreeFunds) {
  // adopted plan of the line 10,000.00 (two rows: the plan side must not multiply the request)
  const int bj = nowaWersja(1, 1, 9);
  dodaj(bj, 6000);
  dodaj(bj, 4000);
  const struct {
    double zaang;      // on line 421
    double zaangBez;   // on line 422, which has no plan
    bool zatwierdzony;
  } przypadki[] = {
      {8000, 0, false},
      {7000, 0, true},  // equality passes
      {7000, 501, false},
      {7000, 500, true},
  };
  int n = 0;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(testing::Message() << "case " << n);
    const Wniosek r = wniosek(1, {}, 0, {}, QDate(2024, 6, 1), QString::number(++n));
    dodaj(r.wersja, -1000, "421", "W", 0, kPozW);
    dodaj(r.wersja, -2000, "421", "W", 0, kPozW);
    dodaj(r.wersja, 500, "422", "W", 0, kPozW);
    dodaj(r.wersja, 99999, "001", "D", 0, kPozW);  // revenues never take part
    // Commitment per line. The two keys are built from the same parts and differ only in the
    // paragraph, 421 or 422.
    Wn::Zaangazowanie z;
    z[Wn::KluczLinii(QStringLiteral("750"), QStringLiteral("75023"), QStringLiteral("421"), QStringLiteral("0"), 0)] =
        Currency::fromDouble(p.zaang);
    z[Wn::KluczLinii(QStringLiteral("750"), QStringLiteral("75023"), QStringLiteral("422"), QStringLiteral("0"), 0)] =
        Currency::fromDouble(p.zaangBez);
    boxes.clear();
    // A refusal shows one message, answered Ok; an approval asks one question, answered Yes.
    odpowiedz(p.zatwierdzony ? MsgButton::Yes : MsgButton::Ok);
    QDate od, doDnia;
    QStringList linie;
    // With true, Zatwierdz asks the callback for the unit's commitments over a period and compares
    // them with the free funds. The period runs from the start of the budget year to the request
    // date, here 2024-01-01 to 2024-06-01.
    Wn::Zatwierdz(DB(), r.id, true,
                  [&](int jb, const QDate& o, const QDate& d) {
                    EXPECT_EQ(jb, a);
                    od = o;
                    doDnia = d;
                    return z;
                  },
                  &linie);
    EXPECT_EQ(od, QDate(2024, 1, 1));
    EXPECT_EQ(doDnia, QDate(2024, 6, 1));
    EXPECT_EQ(pole(r.id, QStringLiteral("DATAZATW")).isNull(), !p.zatwierdzony);
    if (!p.zatwierdzony) {
      EXPECT_EQ(pokazane(),
                QStringList{QStringLiteral("Przekroczono kwotę wolnych środków. Nie można zatwierdzić tego wniosku.")});
      // On refusal linie is filled, and three entries are expected for this request.
      EXPECT_EQ(linie.size(), 3);
    }
  }
  // the register installed, the check runs whatever the column shows: WolneSrodkiOkno drives it
}

// Without DATA_W, approval is refused with the same message whether or not free funds are checked,
// and no approval date is written.
TEST_F(Wnioski, ARequestWithoutADateCannotBeApproved) {
  const Wniosek r = wniosek(1, {}, 0, {}, QVariant());
  for (const bool sprawdz : {false, true}) {
    boxes.clear();
    odpowiedz(MsgButton::Ok);
    EXPECT_FALSE(Wn::Zatwierdz(DB(), r.id, sprawdz, {}));
    EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Wniosek nie ma daty. Nie można go zatwierdzić.")});
  }
  EXPECT_TRUE(pole(r.id, QStringLiteral("DATAZATW")).isNull());
}

TEST_F(Wnioski, AcceptanceAddsTheRequestToEveryLivePlanVersionAndWithdrawalTakesItOff) {
  const int v1 = nowaWersja(2, 1, 1), v2 = nowaWersja(2, 2, 0), arch = nowaWersja(2, 3, 10);
  for (const int v : {v1, v2, arch}) {
    const int idd = dodaj(v, 5000);
    zrodlo(idd, 1, 300);
    zrodlo(idd, 2, 700);
  }
  const int marker = dodaj(v1, 0, "000", "Z", 7);
  const Wniosek r = wniosek(1, {QStringLiteral("DATAZATW")});
  const int idd = dodaj(r.wersja, 1000, "421", "W", 0, kPozW);
  zrodlo(idd, 1, 200);
  dodaj(r.wersja, 1000, "422", "W", 0, kPozW);
  dodaj(r.wersja, 0, "000", "Z", 7, kPozW);
  // an older working version of the request does not count
  const int stara = wersjaWniosku(r.id, 2, 1);
  dodaj(stara, 50, "421", "W", 0, kPozW);

  odpowiedz(MsgButton::Yes);
  ASSERT_TRUE(Wn::WlaczDoUchwaly(DB(), r.id, 2));
  for (const int v : {v1, v2}) {
    EXPECT_EQ(plan(v), 6000.0);
    EXPECT_EQ(plan(v, "422"), 1000.0);
    EXPECT_EQ(split(v, 1), 500.0);
    EXPECT_EQ(split(v, 2), 700.0);
  }
  EXPECT_EQ(plan(arch), 5000.0);
  EXPECT_EQ(plan(arch, "422"), -1.0);
  EXPECT_EQ(split(arch, 1), 300.0);
  // The accepted request version takes status 9, while the other version of the request keeps its
  // own status.
  EXPECT_EQ(statusWersji(r.wersja), 9);
  EXPECT_EQ(statusWersji(stara), 1);

  odpowiedz(MsgButton::Yes);
  // Withdrawal returns every version to its earlier amounts and splits, and the request version to
  // status 0.
  ASSERT_TRUE(Wn::UsunZUchwaly(DB(), r.id));
  for (const int v : {v1, v2, arch}) {
    EXPECT_EQ(plan(v), 5000.0);
    EXPECT_EQ(plan(v, "422"), -1.0);  // the line the request created is gone
    EXPECT_EQ(split(v, 1), 300.0);
    EXPECT_EQ(split(v, 2), 700.0);
  }
  // The marker row survives, because only what the request added is taken off.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ WHERE IDD=:I"), {{QStringLiteral("I"), marker}}), 1);
  EXPECT_EQ(statusWersji(r.wersja), 0);
}

// With only an archived version (last argument 10), acceptance must create a new working version,
// expected as number 5, in the same transaction as the merge.
TEST_F(Wnioski, AcceptanceCreatesAWorkingVersionInsideItsTransaction) {
  const int arch = nowaWersja(2, 4, 10);
  dodaj(arch, 5000);
  const Wniosek r = wniosek(1, {QStringLiteral("DATAZATW")});
  dodaj(r.wersja, 1000, "421", "W", 0, kPozW);
  dodaj(r.wersja, 2000, "422", "W", 0, kPozW);

  // a failure during the merge: no version stays, the request is as before
  Wn::PoScaleniuPozycji() = [n = 0]() mutable {
    // The counter lives in the mutable lambda: the first call passes and the second throws, so
    // part of the merge is already written when it fails.
    if (++n == 2) throw std::runtime_error("zerwane połączenie");
  };
  // Yes for the confirmation, Ok for the error message.
  odpowiedz(MsgButton::Yes);
  odpowiedz(MsgButton::Ok);
  EXPECT_FALSE(Wn::WlaczDoUchwaly(DB(), r.id, 2));
  EXPECT_TRUE(pokazane().last().startsWith(QStringLiteral("Operacja włączania do uchwały nie powiodła się.")));
  // After the rollback only the archived version remains; the version created for the merge is
  // gone too.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J")), 1);
  EXPECT_EQ(pole(r.id, QStringLiteral("STATUS")).toInt(), 1);
  EXPECT_EQ(statusWersji(r.wersja), 0);

  Wn::PoScaleniuPozycji() = nullptr;
  odpowiedz(MsgButton::Yes);
  ASSERT_TRUE(Wn::WlaczDoUchwaly(DB(), r.id, 2));
  // The new working version is found by STATUS=1.
  const int nowa = liczba(QStringLiteral("SELECT IDSPRAW FROM KX_BUDZET_J WHERE STATUS=1"));
  EXPECT_EQ(liczba(QStringLiteral("SELECT WERSJA FROM KX_BUDZET_J WHERE IDSPRAW=:I"), {{QStringLiteral("I"), nowa}}), 5);
  // It holds only the request's amounts, 1,000 and 2,000; the archived 5,000 is not carried over.
  EXPECT_EQ(plan(nowa), 1000.0);
  EXPECT_EQ(plan(nowa, "422"), 2000.0);
  EXPECT_EQ(plan(arch), 5000.0);
}

// A failure halfway through withdrawal rolls it back whole. Both versions keep the request's 1,000
// (6,000 each), and the request and its version stay at 9.
TEST_F(Wnioski, AFailedWithdrawalLeavesEverythingAccepted) {
  const int v1 = nowaWersja(2, 1, 1), v2 = nowaWersja(2, 2, 1);
  dodaj(v1, 5000);
  dodaj(v2, 5000);
  const Wniosek r = wniosek(1, {QStringLiteral("DATAZATW")});
  dodaj(r.wersja, 1000, "421", "W", 0, kPozW);
  odpowiedz(MsgButton::Yes);
  ASSERT_TRUE(Wn::WlaczDoUchwaly(DB(), r.id, 2));
  // As in the acceptance test, the second call throws, after part of the withdrawal has been
  // written.
  Wn::PoScaleniuPozycji() = [n = 0]() mutable {
    if (++n == 2) throw std::runtime_error("blokada");
  };
  odpowiedz(MsgButton::Yes);
  odpowiedz(MsgButton::Ok);
  EXPECT_FALSE(Wn::UsunZUchwaly(DB(), r.id));
  EXPECT_EQ(plan(v1), 6000.0);
  EXPECT_EQ(plan(v2), 6000.0);
  EXPECT_EQ(pole(r.id, QStringLiteral("STATUS")).toInt(), 9);
  EXPECT_EQ(statusWersji(r.wersja), 9);
}

// Task 7 has a closed entry, an open one, and a proposal of v starting 2024-04-01; task 8 exists
// only as a proposal.
TEST_F(Wnioski, ApprovedProposalsCloseAndUnapprovalRestoresTheEarlierEntry) {
  const int v = nowaWersja(2, 1, 1);
  zadanie(7, 1, 0, QDate(2001, 1, 1), QDate(2023, 12, 31));
  zadanie(7, 2, 0, QDate(2024, 1, 1));
  zadanie(7, 3, -v, QDate(2024, 4, 1));  // the proposal of version 3
  zadanie(8, 0, -v, QDate(2024, 1, 1));  // a new task
  DB().commit();
  // Run twice: the second run must find the copies made by the first and add none. With 0 as the
  // last argument, both proposals are approved.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Wn::ZatwierdzZadania(DB(), 0, v, 0));
  const QVariantMap p{{QStringLiteral("S"), v}};
  EXPECT_EQ(zadan(QStringLiteral("ID_UCHWALY=:S"), p), 2);  // approving twice inserts once
  // The approved copy of task 7 takes history number 4, one past its highest existing entry.
  EXPECT_EQ(zadan(QStringLiteral("ID_UCHWALY=:S AND ID_ZADANIA=7 AND ID_ZHIST=4"), p), 1);
  // The open entry closes on 2024-03-31, the day before the approved proposal starts; the entry
  // that was already closed keeps its end.
  EXPECT_EQ(koniec(7, 2), QDate(2024, 3, 31));
  EXPECT_EQ(koniec(7, 1), QDate(2023, 12, 31));

  odpowiedz(MsgButton::Yes);
  // Unapproving task 7 removes its approved copy, keeps the proposal, and reopens entry 2 to
  // 2080-12-31; task 8 is left alone.
  ASSERT_TRUE(Wn::OdtwierdzZadanie(DB(), v, 7));
  EXPECT_EQ(zadan(QStringLiteral("ID_ZADANIA=7 AND ID_UCHWALY=:S"), p), 0);
  EXPECT_EQ(zadan(QStringLiteral("ID_ZADANIA=7 AND ID_UCHWALY=-:S"), p), 1);  // the proposal stays
  EXPECT_EQ(koniec(7, 2), QDate(2080, 12, 31));
  EXPECT_EQ(zadan(QStringLiteral("ID_ZADANIA=8 AND ID_UCHWALY=:S"), p), 1);  // another task's copy stays
  // Answering No cancels the unapproval: the call returns false and task 8's copy remains.
  odpowiedz(MsgButton::No);
  EXPECT_FALSE(Wn::OdtwierdzZadanie(DB(), v, 8));
  EXPECT_EQ(zadan(QStringLiteral("ID_ZADANIA=8 AND ID_UCHWALY=:S"), p), 1);
}

// A live plan version is set up so acceptance has a version to merge into.
TEST_F(Wnioski, AcceptanceApprovesTheProposedTasksAndWithdrawalRemovesThem) {
  nowaWersja(2, 1, 1);
  const Wniosek r = wniosek(1, {QStringLiteral("DATAZATW")});
  zadanie(7, 1, 0, QDate(2024, 1, 1));
  zadanie(7, 2, -r.wersja, QDate(2024, 5, 1));
  DB().commit();
  // an empty request asks first
  odpowiedz(MsgButton::Yes, 2);
  ASSERT_TRUE(Wn::WlaczDoUchwaly(DB(), r.id, 2));
  EXPECT_EQ(pokazane().first(), QStringLiteral("Wniosek jest pusty. Czy na pewno chcesz go włączyć do uchwały?"));
  const QVariantMap p{{QStringLiteral("S"), r.wersja}};
  // The copy of proposal 2 takes history number 3, and entry 1 closes on 2024-04-30, the day
  // before the proposal starts.
  EXPECT_EQ(zadan(QStringLiteral("ID_UCHWALY=:S AND ID_ZHIST=3"), p), 1);
  EXPECT_EQ(koniec(7, 1), QDate(2024, 4, 30));
  odpowiedz(MsgButton::Yes);
  ASSERT_TRUE(Wn::UsunZUchwaly(DB(), r.id));
  EXPECT_EQ(zadan(QStringLiteral("ID_UCHWALY=:S"), p), 0);
  // Withdrawal reopens entry 1 to its earlier end.
  EXPECT_EQ(koniec(7, 1), QDate(2080, 12, 31));
}

// Markers chosen for proposed tasks are stored as rows with PRZEPLYW 'Z' among the request's
// positions, one row per task. The proposal list shows them together with the approval state.
TEST_F(Wnioski, TheProposalsListShowsTheirStatusAndKind) {
  const Wniosek r = wniosek(1);
  zadanie(7, 1, 0, QDate(2024, 1, 1));
  zadanie(7, 2, -r.wersja, QDate(2024, 5, 1));  // a new version of task 7
  zadanie(8, 0, -r.wersja, QDate(2024, 1, 1));  // a new task
  zadanie(9, 0, -r.wersja, QDate(2024, 1, 1));
  // Task 9 becomes kind F, so it appears only in the F list.
  sql(QStringLiteral("UPDATE KX_ZADANIA SET TYP_RF='F' WHERE ID_ZADANIA=9"));
  DB().commit();
  ASSERT_TRUE(Wn::ZapiszZnacznikZadania(DB(), 1, r.wersja, 7, QStringLiteral("Z")));
  ASSERT_TRUE(Wn::ZapiszZnacznikZadania(DB(), 1, r.wersja, 8, QStringLiteral("N")));
  // Writing the same marker again keeps a single row, so there are two rows in all, for tasks 7
  // and 8.
  ASSERT_TRUE(Wn::ZapiszZnacznikZadania(DB(), 1, r.wersja, 8, QStringLiteral("N")));  // kept once
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_WNIOSEK_J_POZ WHERE PRZEPLYW='Z'")), 2);
  EXPECT_EQ(Wn::ZnacznikZadania(DB(), 1, r.wersja, 8), QStringLiteral("N"));
  // Reads the proposal list of one kind as "task-id status" strings, in query order.
  auto lista = [&](const char* rodzaj) {
    db::ReadOnlySqlQuery q(DB());
    Wn::OtworzPropozycje(q, 1, r.wersja, QString::fromLatin1(rodzaj), a);
    QStringList out;
    for (q.first(); !q.eof(); q.next())
      out << q.fieldByName(QStringLiteral("ID_ZADANIA")).asString() + QLatin1Char(' ') +
                 q.fieldByName(QStringLiteral("SSTATUS")).asString().trimmed();
    return out;
  };
  // Task 7's marker Z shows as Zmiana and task 8's N as Nowe; task 9 has no marker, so only the
  // suffix shows.
  EXPECT_EQ(lista("R"), (QStringList{QStringLiteral("7 Zmiana-wniosek"), QStringLiteral("8 Nowe-wniosek")}));
  EXPECT_EQ(lista("F"), QStringList{QStringLiteral("9 -wniosek")});
  EXPECT_EQ(Wn::NiezatwierdzonychPropozycji(DB(), r.wersja), 3);
  // With a task id as the last argument only that task's proposal is approved: 8 turns to
  // zatwierdzone, one approved copy exists, and two proposals remain unapproved.
  ASSERT_TRUE(Wn::ZatwierdzZadania(DB(), 1, r.wersja, 8));
  EXPECT_EQ(lista("R"), (QStringList{QStringLiteral("7 Zmiana-wniosek"), QStringLiteral("8 Nowe-zatwierdzone")}));
  EXPECT_EQ(Wn::ZatwierdzonychKopii(DB(), r.wersja, 8), 1);
  EXPECT_EQ(Wn::NiezatwierdzonychPropozycji(DB(), r.wersja), 2);
  // the dictionary's choice on a day: approved entries valid then
  db::ReadOnlySqlQuery q(DB());
  // On 2024-06-01 task 7 is offered through entry 1, since its proposal is not approved, and task
  // 8 through its approved copy; task 9 is of kind F.
  Wn::OtworzZadaniaAktualne(q, QDate(2024, 6, 1), QStringLiteral("R"), a);
  QStringList wybor;
  for (q.first(); !q.eof(); q.next()) wybor << q.fieldByName(QStringLiteral("ID_ZADANIA")).asString();
  EXPECT_EQ(wybor, (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
  // a newer proposal of task 7 waits in this open request
  EXPECT_TRUE(Wn::JestNowszaPropozycja(DB(), 1, 7, 1, a));
  // Entry 2 is the proposal itself, so nothing newer exists after it; 0 as the first argument also
  // gives false.
  EXPECT_FALSE(Wn::JestNowszaPropozycja(DB(), 1, 7, 2, a));
  EXPECT_FALSE(Wn::JestNowszaPropozycja(DB(), 0, 7, 1, a));
}

// ZapiszPole writes one column of one request and commits it. The cases run in order on the same
// rows, so an expected value may be what an earlier case wrote: the refused empty number leaves
// the 8 written just before.
TEST_F(Wnioski, TheEditPanelWritesOneFieldCheckingTheNumber) {
  const Wniosek r = wniosek(1, {}, 0, {}, QDate(2024, 6, 1), QStringLiteral("1/2024"));
  wniosek(1, {}, 0, {}, QDate(2024, 6, 1), QStringLiteral("A1"));
  const int b = jednostka(QStringLiteral("B"));
  // A request numbered 7 in unit B and one numbered 8 in unit a for 2023; the edit must accept
  // both numbers, since uniqueness is per unit and year.
  for (const auto& [jb, rok, nr] : {std::tuple{b, "2024", "7"}, std::tuple{a, "2023", "8"}})
    sql(QStringLiteral("INSERT INTO KX_WNIOSKI (ID_WNIOSKU, ID_JB, ROKB, STATUS, NR_W) VALUES (0, :JB, :R, 1, :NR)"),
        {{QStringLiteral("JB"), jb}, {QStringLiteral("R"), QString::fromLatin1(rok)}, {QStringLiteral("NR"), QString::fromLatin1(nr)}});
  const int decydent = DB().value(QStringLiteral("INSERT INTO KX_DECYDENCI (ID_DECYD, KOD, SKROT) VALUES (0, 'RG', "
                                                 "'Rada') RETURNING ID_DECYD"))
                           .toInt();
  DB().commit();
  // An accepted request: its number and date are locked, while the organ's notes stay editable.
  const Wniosek przyjety = wniosek(9, {QStringLiteral("DATAZATW")}, 9, 2, QDate(2024, 6, 1), QStringLiteral("9/2024"));
  const QString kNaglowek = QStringLiteral("Wniosek jest już rozpatrzony lub przeniesiony do archiwum. Nie można go zmienić.");
  const struct {
    const char* opis;
    int id;
    const char* pole;
    QVariant wartosc, zapisane;  // zapisane: what the column holds afterwards
    QString komunikat;           // empty: written
  } przypadki[] = {
      {"a free number", r.id, "NR_W", QStringLiteral(" 2/2024 "), QStringLiteral("2/2024"), {}},
      {"its own number", r.id, "NR_W", QStringLiteral("2/2024"), QStringLiteral("2/2024"), {}},
      {"another request's number", r.id, "NR_W", QStringLiteral("A1"), QStringLiteral("2/2024"),
       QStringLiteral("Wniosek o numerze \"A1\" już istnieje w jednostce.")},
      {"the number in lower case", r.id, "NR_W", QStringLiteral("a1"), QStringLiteral("a1"), {}},
      {"another unit's number", r.id, "NR_W", QStringLiteral("7"), QStringLiteral("7"), {}},
      {"another year's number", r.id, "NR_W", QStringLiteral("8"), QStringLiteral("8"), {}},
      {"no number", r.id, "NR_W", QStringLiteral("  "), QStringLiteral("8"), QStringLiteral("Numer wniosku nie może być pusty.")},
      {"no date", r.id, "DATA_W", QVariant(), QVariant(), {}},
      {"a date", r.id, "DATA_W", QDate(2024, 7, 3), QDate(2024, 7, 3), {}},
      {"order", r.id, "PODTYP", 3, 3, {}},
      {"decision maker", r.id, "ID_DECYD", decydent, decydent, {}},
      {"no decision maker", r.id, "ID_DECYD", QVariant(), QVariant(), {}},
      {"justification cut at NUL", r.id, "TRESC_W", QStringLiteral("uzasadnienie") + QChar(0) + QStringLiteral("śmieci"),
       QStringLiteral("uzasadnienie"), {}},
      {"number of an accepted request", przyjety.id, "NR_W", QStringLiteral("10/2024"), QStringLiteral("9/2024"),
       kNaglowek},
      {"date of an accepted request", przyjety.id, "DATA_W", QDate(2024, 8, 1), QDate(2024, 6, 1), kNaglowek},
      {"organ's notes of an accepted request", przyjety.id, "UWAGIJST", QStringLiteral("uwagi JST"),
       QStringLiteral("uwagi JST"), {}},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    const QString kolumna = QString::fromLatin1(p.pole);
    boxes.clear();
    // Clears the audit columns before each case, so a filled LASTOPERMOD afterwards proves that
    // this case wrote.
    sql(QStringLiteral("UPDATE KX_WNIOSKI SET LASTMODIFY=NULL, LASTOPERMOD=NULL"));
    if (!p.komunikat.isEmpty()) odpowiedz(MsgButton::Ok);
    // Returns true exactly when no message is expected. Spaces around a number are trimmed, and
    // text is cut at a NUL character.
    EXPECT_EQ(Wn::ZapiszPole(DB(), p.id, kolumna, p.wartosc), p.komunikat.isEmpty());
    EXPECT_EQ(pokazane(), p.komunikat.isEmpty() ? QStringList{} : QStringList{p.komunikat});
    DB().rollback();  // what was written is committed
    const QVariant v = pole(p.id, kolumna);
    EXPECT_EQ(v.isNull(), p.zapisane.isNull());
    if (!p.zapisane.isNull()) {
      EXPECT_EQ(v.toString().trimmed(), p.zapisane.toString());
    }
    // LASTOPERMOD is set on each written case and stays null on each refused one.
    EXPECT_EQ(pole(p.id, QStringLiteral("LASTOPERMOD")).isNull(), !p.komunikat.isEmpty());
  }
}

TEST_F(Wnioski, ANumberEditIsWholeOrNothing) {
  const Wniosek r = wniosek(1);
  // too long for the column: the database refuses, the edit is rolled back
  odpowiedz(MsgButton::Ok);
  // 26 characters exceed the column. The database error becomes one message, the number stays, and
  // LASTMODIFY is not stamped, so no part of the edit is committed.
  EXPECT_FALSE(Wn::ZapiszPole(DB(), r.id, QStringLiteral("NR_W"), QString(26, QLatin1Char('9'))));
  EXPECT_EQ(pokazane().size(), 1);
  EXPECT_EQ(pole(r.id, QStringLiteral("NR_W")).toString().trimmed(), QStringLiteral("1/2024"));
  EXPECT_TRUE(pole(r.id, QStringLiteral("LASTMODIFY")).isNull());
  // another workstation numbering in the unit: refused at once, nothing written
  db::Transaction inna(DB());
  db::Statement s(DB(), QStringLiteral("UPDATE KX_S_JB SET ID_JB = ID_JB WHERE ID_JB = :ID"), &inna);
  s.setParam(QStringLiteral("ID"), a);
  s.execute();
  odpowiedz(MsgButton::Ok);
  EXPECT_FALSE(Wn::ZapiszPole(DB(), r.id, QStringLiteral("NR_W"), QStringLiteral("2/2024")));
  inna.rollback();
  EXPECT_EQ(pole(r.id, QStringLiteral("NR_W")).toString().trimmed(), QStringLiteral("1/2024"));
  // STATUS cannot be written through ZapiszPole, and PODTYP accepts 3 but not 5; both calls throw
  // rather than show a message.
  EXPECT_THROW(Wn::ZapiszPole(DB(), r.id, QStringLiteral("STATUS"), 9), std::invalid_argument);
  EXPECT_THROW(Wn::ZapiszPole(DB(), r.id, QStringLiteral("PODTYP"), 5), std::invalid_argument);
}

// OsobyWniosku turns operator ids and dates into texts: the full name when the account has one,
// otherwise its trimmed login, followed by the date. A time is shown to the minute, and a missing
// operator leaves only the date.
TEST_F(Wnioski, ThePeopleOfARequest) {
  const Wniosek r = wniosek(1);
  // The fixture's logged-in account, which has a first and last name.
  const int jan = konto;
  const int bezNazwiska = zaloguj(true, false);
  sql(QStringLiteral("UPDATE USER_ SET IMIE=NULL, NAZWISKO=NULL WHERE ID=:I"), {{QStringLiteral("I"), bezNazwiska}});
  // With no operator or date filled, the author text is empty.
  EXPECT_EQ(Wn::OsobyWniosku(DB(), r.id).sporzadzil, QString());
  sql(QStringLiteral("UPDATE KX_WNIOSKI SET STARTOPER=:J, DATAROZP='2024-06-01', ZATWOPER=:B, DATAZATW='2024-06-02', "
                     "WERYFOPER=NULL, DATAWERYF='2024-06-03 10:15:00', LASTOPERMOD=:J, LASTMODIFY='2024-06-04 08:00:00' "
                     "WHERE ID_WNIOSKU=:ID"),
      {{QStringLiteral("J"), jan}, {QStringLiteral("B"), bezNazwiska}, {QStringLiteral("ID"), r.id}});
  const Wn::Osoby o = Wn::OsobyWniosku(DB(), r.id);
  EXPECT_EQ(o.sporzadzil, QStringLiteral("Jan Kowalski, 2024-06-01"));
  const QString login = DB().value(QStringLiteral("SELECT TRIM(USERID) FROM USER_ WHERE ID=:I"),
                                   {{QStringLiteral("I"), bezNazwiska}})
                            .toString();
  EXPECT_EQ(o.zatwierdzil, login + QStringLiteral(", 2024-06-02"));
  // WERYFOPER is null, so only the date and time show, with the seconds dropped.
  EXPECT_EQ(o.zweryfikowal, QStringLiteral("2024-06-03 10:15"));
  EXPECT_EQ(o.zmienial, QStringLiteral("Jan Kowalski, 2024-06-04 08:00"));
}

// Acceptance and withdrawal keep the wait window open while merging, with 3 and 2 steps, and close
// it and empty its stack before returning; on failure it closes before the error box.
TEST_F(Wnioski, AcceptanceAndWithdrawalShowTheWaitWindowUntilTheyEnd) {
  const int v = nowaWersja(2, 1, 1);
  dodaj(v, 5000);
  const Wniosek r = wniosek(1, {QStringLiteral("DATAZATW")});
  dodaj(r.wersja, 1000, "421", "W", 0, kPozW);
  QStringList wTrakcie;
  // The hook runs during the merge, so it sees the window while it is open and records its text
  // and maximum.
  Wn::PoScaleniuPozycji() = [&] {
    TfrmCzekajObliczenia* c = fmCzekajObliczenia::frmCzekajObliczenia();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    wTrakcie << c->lblKomunikat->text() + QStringLiteral(" /%1").arg(c->pbPostep->maximum());
  };
  // Closed means either no window has been made yet, or the window is hidden with nothing left on
  // Stos.
  auto zamkniete = [] {
    TfrmCzekajObliczenia* c = fmCzekajObliczenia::frmCzekajObliczenia();
    return !c || (!c->isVisible() && c->Stos.isEmpty());
  };
  odpowiedz(MsgButton::Yes);
  ASSERT_TRUE(Wn::WlaczDoUchwaly(DB(), r.id, 2));
  EXPECT_TRUE(zamkniete());
  // After closing, the window keeps its last step text and progress: 3 of 3 for acceptance, 2 of 2
  // for withdrawal.
  EXPECT_EQ(fmCzekajObliczenia::frmCzekajObliczenia()->lblKomunikat->text(), QStringLiteral("Zatwierdzanie zadań ..."));
  EXPECT_EQ(fmCzekajObliczenia::frmCzekajObliczenia()->pbPostep->value(), 3);
  odpowiedz(MsgButton::Yes);
  ASSERT_TRUE(Wn::UsunZUchwaly(DB(), r.id));
  EXPECT_TRUE(zamkniete());
  EXPECT_EQ(fmCzekajObliczenia::frmCzekajObliczenia()->pbPostep->value(), 2);
  EXPECT_EQ(wTrakcie, (QStringList{QStringLiteral("Włącznie wniosku do uchwały ... /3"),
                                   QStringLiteral("Usuwanie wniosku z uchwały ... /2")}));
  // a failure: the window is gone before the error is shown
  class Skrzynki : public gui::ScriptedMessageBox {
   public:
    std::function<bool()> zamkniete;
    QList<bool> czekanie;

   protected:
    // Before each box is answered, records whether the wait window was still open, then answers
    // from the queued buttons.
    MsgButton present(const gui::MessageRequest& r) override {
      czekanie << !zamkniete();
      return ScriptedMessageBox::present(r);
    }
  } skrzynki;
  skrzynki.zamkniete = zamkniete;
  // While zakres lives, boxes go through skrzynki, so its queued answers and records apply.
  const gui::MessageBoxScope zakres(skrzynki);
  Wn::PoScaleniuPozycji() = [] { throw std::runtime_error("blokada"); };
  skrzynki.answer(MsgButton::Yes);
  skrzynki.answer(MsgButton::Ok);
  EXPECT_FALSE(Wn::WlaczDoUchwaly(DB(), r.id, 2));
  // Both the confirmation and the error box were shown with the window closed.
  EXPECT_EQ(skrzynki.czekanie, (QList<bool>{false, false}));
  EXPECT_TRUE(zamkniete());
  // The failed acceptance leaves the plan at 5,000.
  EXPECT_EQ(plan(v), 5000.0);
}

}  // namespace
