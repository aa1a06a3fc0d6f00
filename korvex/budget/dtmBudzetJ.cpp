/*
 * Data module for unit budget versions. It works on the plan tables or, in mode 1, on the request
 * tables. The constructor names and wires every dataset, narrows the units to the user's rights,
 * opens the dictionaries and then opens the versions. qryJB, the units, is the master of the
 * versions and of the earlier-plan queries, and a change of its current row reaches
 * dsJBDataChange. The current resolution is read live from the core module's qryUchwaly, and the
 * window's choices are read from dmBudzetJ::Okno() on every filtered record, so with no window
 * most records pass. OtworzWersje rebuilds the version and position texts. UstawParametryPlanuPoZ
 * and then OtworzPlanPrzedZmianami bind and open the plan before changes.
 */
#include "korvex/budget/dtmBudzetJ.h"

#include <QHash>
#include <QStringList>

#include "common/dmUzytkownicy.h"
#include "korvex/budget/dmBudzetJdruk.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/ZQueryMakra.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"

namespace {

// Indexed by FTryb: 0 picks the plan tables, 1 the request tables. The constructor turns any mode
// other than 1 into 0, so the index never leaves 0..1.
const QString kWersje[2] = {QStringLiteral("KX_BUDZET_J"), QStringLiteral("KX_WNIOSEK_J")};
const QString kPozycje[2] = {QStringLiteral("KX_BUDZET_J_POZ"), QStringLiteral("KX_WNIOSEK_J_POZ")};

// An empty QString in the list gives an empty line, as in the qryPlanPrzew text.
QString linie(const QStringList& l) { return l.join(QLatin1Char('\n')); }

// Binds only what the text names: the same statement serves texts with and without a parameter.
void ustaw(db::SqlQuery& q, const QString& nazwa, const QVariant& wartosc) {
  if (q.hasParam(nazwa)) q.setParam(nazwa, wartosc);
}

// A null value, such as a field read when there is no resolution, becomes 0, so keys are bound as
// 0 and never as null.
int liczba(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

TdtmMain& rdzen() { return GlownyModulDanych(); }

// The current budget year of the core module (memMain ROKB); 0 when not set.
int rokBiezacy() {
  // The year text is trimmed first; text that is not a number gives 0.
  bool ok = false;
  const int rok = rdzen().RokBiezacy().trimmed().toInt(&ok);
  return ok ? rok : 0;
}

// An invalid bound leaves that side open, so two invalid bounds accept any day.
bool wOkresie(const QDate& dzien, const QDate& od, const QDate& doDnia) {
  return (!od.isValid() || od <= dzien) && (!doDnia.isValid() || dzien <= doDnia);
}

}  // namespace

// Order matters here. The datasets are named and wired first. The unit text is narrowed to the
// user's rights before qryJB opens. The task macros are set before UstawZadaniaJednostki opens
// tblZadania. qryBudzetJ opens last, with the current resolution's key (0 when there is none) and
// ID_JB taken from its master qryJB.
TdtmBudzetJ::TdtmBudzetJ(int tryb) : db_(rdzen().DB), FTryb(tryb == 1 ? 1 : 0) {
  NowyWniosek = false;
  utworzZbiory();
  ustawJednostkiWgPraw();
  qryJB.open();
  // Only a warning; construction goes on with an empty unit list.
  if (qryJB.isEmpty())
    gui::messageBox().show(QStringLiteral("Brak uprawnień do jednostek w systemie!"), QStringLiteral("OSTRZEŻENIE"));
  qryTypyJB.open();
  // Only writes the texts of qryPlanPoZ and qryZadaniaKStare; they are bound and opened later by
  // UstawParametryPlanuPoZ and OtworzPlanPrzedZmianami.
  napiszPlanPoZ();
  for (db::Dataset* t : {&tblDzial, &tblRozdz, &tblParD, &tblParD4, &tblParW, &tblParW4}) t->open();

  FMakraZadan = std::make_unique<TZQueryMakra>(tblZadania);
  // the unit is bound, never pasted into the text
  FMakraZadan->UstawMakro(QStringLiteral("Sorted_Fields"), QStringLiteral("ID_ZADANIA"));
  UstawZadaniaJednostki(true);
  tblKontr.open();
  FMakraZrodel = std::make_unique<TZQueryMakra>(tblZrFin);
  FMakraZrodel->UstawMakro(QStringLiteral("Sorted_Fields"), QStringLiteral("ID_ZRFIN"));
  // Zastosuj must run before open so that %Sorted_Fields% in the tblZrFin text is replaced.
  FMakraZrodel->Zastosuj();
  tblZrFin.open();

  // The same text as OtworzWersje writes; :ID_JB is left unbound because it comes from the master
  // qryJB.
  qryBudzetJ.setSql(linie({QStringLiteral("select * from ") + kWersje[FTryb],
                           QStringLiteral("where (ID_UCHWALY =:ID_UCHWALY) and (ID_JB=:ID_JB)"),
                           QStringLiteral("order by ID_JB, WERSJA")}));
  qryBudzetJ.setUpdateTable(kWersje[FTryb], QStringLiteral("IDSPRAW"));
  qryBudzetJ.setParam(QStringLiteral("ID_UCHWALY"), liczba(uchwala(QStringLiteral("ID_UCHWALY"))));
  qryBudzetJ.open();
}

TdtmBudzetJ::~TdtmBudzetJ() {
  try {
    // Any exception is swallowed so the destructor never throws.
    Zwolnij();
  } catch (...) {
  }
}

void TdtmBudzetJ::Zwolnij() {
  qryBudzetJ_Poz.close();
  // Commits db_, the connection taken from the core module, so pending work of other users of that
  // connection is committed too.
  db_.commit();
}

void TdtmBudzetJ::utworzZbiory() {
  struct Nazwa {
    db::Dataset* ds;
    const char* nazwa;
  };
  const Nazwa nazwy[] = {{&qryJB, "qryJB"},
                         {&qryTypyJB, "qryTypyJB"},
                         {&qryJBX, "qryJBX"},
                         {&qryBudzetJ, "qryBudzetJ"},
                         {&qryBudzetJ_Poz, "qryBudzetJ_Poz"},
                         {&qryZadaniaK, "qryZadaniaK"},
                         {&qryPlanPoZ, "qryPlanPoZ"},
                         {&qryZadaniaKStare, "qryZadaniaKStare"},
                         {&qryPlanStary, "qryPlanStary"},
                         {&qryPlanPrzew, "qryPlanPrzew"},
                         {&kbmPlanPrzepisany, "kbmPlanPrzepisany"},
                         {&qryZaangazowanie, "qryZaangazowanie"},
                         {&qryUwPrzeplyw, "qryUwPrzeplyw"},
                         {&qryUwPozycje, "qryUwPozycje"},
                         {&qryUwZRFIN, "qryUwZRFIN"},
                         {&tblDzial, "tblDzial"},
                         {&tblRozdz, "tblRozdz"},
                         {&tblParD, "tblParD"},
                         {&tblParW, "tblParW"},
                         {&tblParD4, "tblParD4"},
                         {&tblParW4, "tblParW4"},
                         {&tblZadania, "tblZadania"},
                         {&tblKontr, "tblKontr"},
                         {&tblZrFin, "tblZrFin"},
                         {&qryPomoc, "qryPomoc"},
                         {&qryRob, "qryRob"},
                         {&qryBJ_PozRob, "qryBJ_PozRob"},
                         {&qryZadaniaWn, "qryZadaniaWn"}};
  // Names come from the array, so each dataset's name matches its member.
  for (const auto& n : nazwy) n.ds->setName(QString::fromLatin1(n.nazwa));

  qryJB.setSql(linie({QStringLiteral("SELECT * FROM KX_S_JB "),
                      QStringLiteral("JOIN KX_S_JB_TYPY ON KX_S_JB.TYP_JB = KX_S_JB_TYPY.TYP_JB"),
                      QStringLiteral("ORDER BY KOD_JB")}));
  // The filter reads the window, qryTypyJB and qryJBX. The refresh hook reopens qryJBX first, so
  // the UkryjBezWersji test sees fresh counts.
  qryJB.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryJBFilterRecord(ds, a); };
  qryJB.beforeRefresh = [this](db::Dataset& ds) { qryJBBeforeRefresh(ds); };
  qryJB.setFiltered(true);
  dsJB_ = std::make_unique<db::DataChangeLink>();
  // Each data change of qryJB reaches dsJBDataChange, which does nothing until qryBudzetJ is open.
  dsJB_->onDataChange = [this](db::Field*) { dsJBDataChange(); };
  dsJB_->setDataset(&qryJB);

  qryTypyJB.setSql(QStringLiteral("select * from KX_S_JB_TYPY order by TYP_JB"));
  // A new unit type refreshes the units, so the JedenTyp test in the unit filter uses the type now
  // current.
  qryTypyJB.afterScroll = [this](db::Dataset&) {
    if (qryJB.isActive()) qryJB.refresh();
  };

  qryBudzetJ.setMasterSource(&qryJB);
  qryBudzetJ.setKeyFields(QStringLiteral("IDSPRAW"));
  qryBudzetJ.addCalcField(QStringLiteral("c_status"), db::FieldType::String, 20);
  qryBudzetJ.addCalcField(QStringLiteral("c_TypSpr"), db::FieldType::String, 20);
  // Shows the approving operator's login: ZATWOPER is matched with ID in TblUser and USERID is
  // returned.
  qryBudzetJ.addLookupField(QStringLiteral("ZATWOPERLOGIN"), db::FieldType::String, 15, QStringLiteral("ZATWOPER"),
                            &rdzen().TblUser, QStringLiteral("ID"), QStringLiteral("USERID"));
  qryBudzetJ.onCalcFields = [this](db::Dataset& ds) { qryBudzetJCalcFields(ds); };
  qryBudzetJ.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryBudzetJFilterRecord(ds, a); };
  qryBudzetJ.setFiltered(true);
  qryBudzetJ.afterInsert = [this](db::Dataset& ds) { qryBudzetJAfterInsert(ds); };
  qryBudzetJ.beforePost = [this](db::Dataset& ds) { qryBudzetJBeforePost(ds); };
  qryBudzetJ.afterPost = [this](db::Dataset& ds) { qryBudzetJAfterPost(ds); };
  // A deleted version or position is committed at once through qryPoUsunieciu.
  qryBudzetJ.afterDelete = [this](db::Dataset& ds) { qryPoUsunieciu(ds); };
  qryBudzetJ.afterScroll = [](db::Dataset&) {
    if (auto* o = dmBudzetJ::Okno(); o && o->poPrzewinieciuWersji) o->poPrzewinieciuWersji();
  };
  // No master source here; OtworzWersje explains why and binds IDSPRAW itself.
  qryBudzetJ_Poz.setKeyFields(QStringLiteral("IDD"));
  qryBudzetJ_Poz.afterDelete = [this](db::Dataset& ds) { qryPoUsunieciu(ds); };

  qryZadaniaK.setSql(QStringLiteral("select * from KX_ZADANIA_K where IDD=:IDD"));
  qryZadaniaK.setMasterSource(&qryBudzetJ_Poz);

  qryPlanPoZ.setMasterSource(&qryJB);
  qryZadaniaKStare.setMasterSource(&qryJB);
  qryPlanStary.setMasterSource(&qryJB);
  qryPlanPrzew.setMasterSource(&qryJB);
  // Only :ID_PWYK is bound explicitly, by OtworzPrzewidywaneWykonanie; :ID_JB comes from the
  // master qryJB.
  qryPlanPrzew.setSql(linie({QStringLiteral("SELECT poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA,"),
                             QStringLiteral(" wykj.ID_JB, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanWartosc"),
                             QStringLiteral("FROM KX_PWYK_J_POZ poz JOIN KX_PWYK_J wykj ON poz.ID_PWYK_J = wykj.ID_PWYK_J"),
                             QStringLiteral("WHERE wykj.ID_PWYK = :ID_PWYK"), QStringLiteral("AND (wykj.ID_JB = :ID_JB)"),
                             QString(), QStringLiteral("GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4,"),
                             QStringLiteral("       poz.ID_ZADANIA, wykj.ID_JB, poz.PRZEPLYW")}));

  // Has the columns of qryPlanStary in the same order, so WczytajPlanPoprzedniegoRoku can append
  // each row by position.
  kbmPlanPrzepisany.addField(QStringLiteral("DZIAL"), db::FieldType::String, 3);
  kbmPlanPrzepisany.addField(QStringLiteral("ROZDZIAL"), db::FieldType::String, 5);
  kbmPlanPrzepisany.addField(QStringLiteral("PAR"), db::FieldType::String, 3);
  kbmPlanPrzepisany.addField(QStringLiteral("PAR4"), db::FieldType::String, 1);
  kbmPlanPrzepisany.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer);
  kbmPlanPrzepisany.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  kbmPlanPrzepisany.addField(QStringLiteral("PRZEPLYW"), db::FieldType::String, 1);
  kbmPlanPrzepisany.addField(QStringLiteral("WARTOSC"), db::FieldType::Float);

  // Notes of the current version only: the version's IDSPRAW limits each of them.
  const QString uwagi = QStringLiteral("select * from KX_UWAGI where IDSPRAW=:IDSPRAW and ID_UCHWALY is null and ");
  // The three queries split the notes by which keys are null: IDD and ID_ZF both null is a flow
  // note, IDD alone is a position note, both set is a source note.
  qryUwPrzeplyw.setSql(uwagi + QStringLiteral("IDD is null and ID_ZF is null"));
  qryUwPozycje.setSql(uwagi + QStringLiteral("IDD is not null and ID_ZF is null"));
  qryUwZRFIN.setSql(uwagi + QStringLiteral("IDD is not null and ID_ZF is not null"));
  for (db::SqlQuery* q : {&qryUwPrzeplyw, &qryUwPozycje, &qryUwZRFIN}) q->setMasterSource(&qryBudzetJ);
  // Only qryUwPrzeplyw gets this handler. A non-null UWAGI goes through Util::TekstPolaDoNul
  // before saving, and a null one stays null.
  qryUwPrzeplyw.beforePost = [](db::Dataset& ds) {
    db::Field& f = ds.fieldByName(QStringLiteral("UWAGI"));
    if (!f.isNull()) f.setValue(Util::TekstPolaDoNul(f));
  };

  tblDzial.setSql(QStringLiteral("select * from S_DZIAL order by DZIAL"));
  tblRozdz.setSql(QStringLiteral("select * from S_ROZDZ order by DZIAL, ROZDZIAL"));
  tblParD.setSql(QStringLiteral("select * from S_PARD order by PAR"));
  tblParW.setSql(QStringLiteral("select * from S_PARW order by PAR, PRZEPLYW"));
  tblParD4.setSql(QStringLiteral("select * from S_PARD4 order by PAR4"));
  tblParW4.setSql(QStringLiteral("select * from S_PARW4 order by PAR4"));
  // The date filter is set only on these four; tblParD4 and tblParW4 stay unfiltered.
  for (db::Dataset* t : {&tblDzial, &tblRozdz, &tblParD, &tblParW}) {
    t->onFilterRecord = [this](db::Dataset& ds, bool& a) { tblKlasyfikacjaFilterRecord(ds, a); };
    t->setFiltered(true);
  }
  // %wybranajb% and %Sorted_Fields% must be set and applied through FMakraZadan before the table
  // opens.
  tblZadania.setSql(linie({QStringLiteral("select "), QStringLiteral("  * "), QStringLiteral("from "),
                           QStringLiteral("  KX_ZADANIA  where %wybranajb%"), QStringLiteral("order by "),
                           QStringLiteral("  %Sorted_Fields%")}));
  tblZadania.onFilterRecord = [this](db::Dataset& ds, bool& a) { tblZadaniaFilterRecord(ds, a); };
  tblZadania.setFiltered(true);
  tblKontr.setSql(QStringLiteral("select * from KX_S_KONTR order by ID_KONTR"));
  tblZrFin.setSql(QStringLiteral("select * from KX_S_ZRFIN order by %Sorted_Fields%"));
}

// "I_JB" gives every unit; without it, "I_JB_RW" decides whether the user's unit rows are read
// for their read or their write bits.
QString TdtmBudzetJ::KolumnaPrawJednostek() {
  // Traced by case. Neither I_JB nor I_JB_RW gives RIGHTS_R. I_JB without I_JB_RW gives an empty
  // name, meaning every unit. I_JB_RW without full I_JB gives RIGHTS_W. Full I_JB gives an empty
  // name whatever I_JB_RW is.
  const int r = dmMain::Uprawnienie(QStringLiteral("I_JB"));
  const int rw = dmMain::Uprawnienie(QStringLiteral("I_JB_RW"));
  if (rw == dmMain::DostepBrak) return r == dmMain::DostepBrak ? QStringLiteral("RIGHTS_R") : QString();
  return r != dmMain::DostepPelny ? QStringLiteral("RIGHTS_W") : QString();
}

void TdtmBudzetJ::ustawJednostkiWgPraw() {
  const QString kolumna = KolumnaPrawJednostek();
  // An empty name keeps the text written in utworzZbiory, so every unit in force is listed.
  if (kolumna.isEmpty()) return;
  // The column name is pasted in through %1. A user's unit row counts only when its rights, with
  // the empty character replaced by a blank and trailing blanks trimmed, still leave some text.
  qryJB.setSql(linie({QStringLiteral("select * from KX_S_JB where 1=1 "),
                      QStringLiteral("and ID_JB in (select ID_POZ from S_SEC_R where  ID_SYS=:ID_SYS and USERID=:USERID "
                                     "and HIST=0 and TYP=1 and ") +
                          QStringLiteral("TRIM(TRAILING FROM REPLACE(%1, :RIGHTS, ' ')) <> '')").arg(kolumna),
                      QStringLiteral("ORDER BY KOD_JB")}));
  qryJB.setParam(QStringLiteral("ID_SYS"), 1);
  qryJB.setParam(QStringLiteral("USERID"), Sesja().UserID);
  // The empty rights character: a row whose bits are all empty, whatever its width (20 before
  // the column was widened, 40 now, padded with blanks), gives no right.
  qryJB.setParam(QStringLiteral("RIGHTS"), dmUzytkownicy::TekstPraw(uConstSlw::PustePrawa(1)));
}

void TdtmBudzetJ::napiszPlanPoZ() {
  // The mode decides the text at writing time. Plans count the resolutions strictly before the
  // current one (Przed). Requests count those up to the request's day, except the one it was taken
  // into (DoDnia). The OR branch adds one version of a KX resolution by :ID_UCHWALY and :WERSJA.
  // The prefix " AND (( " opens two parentheses; the ")" after the fragment and the "))" after
  // WERSJA close them.
  const bool plany = TrybPlanow();
  qryPlanPoZ.setSql(linie(
      {QStringLiteral("SELECT poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
       QStringLiteral("       poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW,"), QStringLiteral("       poz.ID_ZRFIN, poz.ID_KONTR,"),
       QStringLiteral("       SUM(poz.WARTOSC) as PlanPoZ "), QStringLiteral(" FROM KX_BUDZET_J_POZ poz, KX_BUDZET_J bj "),
       QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "),
       QStringLiteral(" WHERE (poz.IDSPRAW = bj.IDSPRAW) AND (bj.ID_JB=:ID_JB) "),
       (plany ? dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral(" AND (( "), QStringLiteral("u"), QStringLiteral("bj"), true)
              : dmBudzetJdruk::WhereUchwalyDoDnia(QStringLiteral(" AND (( "), QStringLiteral("u"), QStringLiteral("bj"),
                                                  true)) +
           QStringLiteral(")"),
       QStringLiteral(" OR "), QStringLiteral(" (u.TYPSPR='KX' "), QStringLiteral(" AND bj.ID_UCHWALY=:ID_UCHWALY "),
       QStringLiteral(" AND bj.WERSJA=:WERSJA)) "), QStringLiteral(" GROUP BY DZIAL, ROZDZIAL, poz.PAR, poz.PAR4, "),
       QStringLiteral(" poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW, poz.ID_ZRFIN, poz.ID_KONTR ")}));
  // The unit's own rows only: the reader looks them up by key.
  qryZadaniaKStare.setSql(linie(
      {QStringLiteral("SELECT poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
       QStringLiteral("       poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW, "),
       QStringLiteral("       zadk.ID_ZF, SUM(zadk.KWOTA) as PlanZadK "),
       QStringLiteral(" FROM KX_BUDZET_J_POZ poz, KX_ZADANIA_K zadk, "),
       QStringLiteral(" KX_BUDZET_J bj JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "),
       QStringLiteral(" WHERE (poz.IDSPRAW = bj.IDSPRAW) AND (zadk.IDD=poz.IDD) AND (bj.ID_JB=:ID_JB) "),
       (plany ? dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral(" AND ( "), QStringLiteral("u"), QStringLiteral("bj"), true)
              : dmBudzetJdruk::WhereUchwalyDoDnia(QStringLiteral(" AND ( "), QStringLiteral("u"), QStringLiteral("bj"), true)) +
           QStringLiteral(")"),
       QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW, "
                      "zadk.ID_ZF ")}));
}

bool TdtmBudzetJ::jestUchwala() const {
  // True only when the core module exists and qryUchwaly is open and has a current row.
  TdtmMain* m = dtmMain();
  return m && m->qryUchwaly.isActive() && !m->qryUchwaly.isEmpty();
}

QVariant TdtmBudzetJ::uchwala(const QString& pole) const {
  // Gives a null QVariant when there is no resolution; liczba turns that into 0 where a key is
  // needed.
  if (!jestUchwala()) return {};
  return dtmMain()->qryUchwaly.fieldByName(pole).value();
}

bool TdtmBudzetJ::WidokWersji() const {
  // Requests always show versions; a plan shows them only when the resolution's PODTYP is
  // non-zero, and a null PODTYP counts as 0.
  return TrybWnioskow() || liczba(uchwala(QStringLiteral("PODTYP"))) != 0;
}

void TdtmBudzetJ::OtworzWersje(bool czyWsz, bool czyRob, bool czyZatw, bool czyWys, bool czyZwer, bool czyPrzyj,
                               bool czyOdrz, bool czyArch) {
  // Read once here, so every query below is bound to the same resolution even if the core module
  // moves.
  const QVariant idUchwaly = liczba(uchwala(QStringLiteral("ID_UCHWALY")));
  qryJBX.close();
  if (TrybPlanow()) {
    qryJBX.setSql(QStringLiteral(
        "select ID_JB, count(IDSPRAW) from KX_BUDZET_J where ID_UCHWALY = :ID_UCHWALY group by ID_JB"));
  } else {
    // Requests count per unit those of the resolution or of none, in the year, whose status
    // matches a switched-on flag; czyWsz takes every status.
    qryJBX.setSql(QStringLiteral(
        "select ID_JB, count(ID_WNIOSKU) from KX_WNIOSKI where (ID_UCHWALY = :ID_UCHWALY or ID_UCHWALY is null) AND "
        "(ROKB = :ROK) AND( (:czyWsz=1) OR (:czyRob=1 AND STATUS=1) OR (:czyZatw=1 AND STATUS=:StatU)OR (:czyWys=1 AND "
        "STATUS = 21) OR (:czyZwer=1 AND STATUS=:StatU) OR (:czyPrzyj=1 AND STATUS=:StatU) OR (:czyOdrz=1 AND STATUS = "
        "11) OR (:czyArch=1 AND STATUS = 10) )group by ID_JB"));
    // czyZatw, czyZwer and czyPrzyj all compare with this same :StatU, so each of them admits the
    // same status 9.
    qryJBX.setParam(QStringLiteral("StatU"), 9);
    const std::pair<const char*, bool> przelaczniki[] = {{"czyWsz", czyWsz},   {"czyRob", czyRob},   {"czyZatw", czyZatw},
                                                         {"czyWys", czyWys},   {"czyZwer", czyZwer}, {"czyPrzyj", czyPrzyj},
                                                         {"czyOdrz", czyOdrz}, {"czyArch", czyArch}};
    for (const auto& [nazwa, wl] : przelaczniki) qryJBX.setParam(QString::fromLatin1(nazwa), wl ? 1 : 0);
  }
  qryJBX.setParam(QStringLiteral("ID_UCHWALY"), idUchwaly);
  // Bound only when named: the plan text has no :ROK.
  ustaw(qryJBX, QStringLiteral("ROK"), uchwala(QStringLiteral("ROKB")));
  try {
    // A failed open is shown and the method goes on. qryJBX may then stay closed, and in that case
    // the unit filter with UkryjBezWersji rejects every unit.
    qryJBX.open();
  } catch (const std::exception& e) {
    gui::errorBox(QString::fromUtf8(e.what()));
  }

  // Both are closed before their texts change, so neither reopens with a stale text.
  qryBudzetJ.close();
  qryBudzetJ_Poz.close();
  qryBudzetJ.setSql(linie({QStringLiteral("select * from ") + kWersje[FTryb],
                           QStringLiteral("where (ID_UCHWALY =:ID_UCHWALY) and (ID_JB=:ID_JB)"),
                           QStringLiteral("order by ID_JB, WERSJA")}));
  qryBudzetJ.setUpdateTable(kWersje[FTryb], QStringLiteral("IDSPRAW"));
  qryBudzetJ.setParam(QStringLiteral("ID_UCHWALY"), idUchwaly);
  qryBudzetJ_Poz.setSql(linie({QStringLiteral("select *"), QStringLiteral("from ") + kPozycje[FTryb],
                               QStringLiteral("where (IDSPRAW=:IDSPRAW) and ((PRZEPLYW=:PRZEPLYW) or (:PRZEPLYW='a'))"),
                               QStringLiteral("order by IDD")}));
  // no master: the version's own PRZEPLYW column would take the place of the flow the position
  // loader binds with IDSPRAW
  qryBudzetJ_Poz.setUpdateTable(kPozycje[FTryb], QStringLiteral("IDD"));
  qryBudzetJ_Poz.setReadOnly(false);

  // The summary holds sums, not rows. Its IDD and IDSPRAW are always 0, so nothing in it can be
  // saved.
  if (TrybPlanow() && jestUchwala() && !WidokWersji()) {
    // the summary of a budget resolution: the versions its overall budget takes and the
    // adopted ones of earlier resolutions; every value bound
    QVariant wersjaO;
    // A resolution without an overall budget leaves wersjaO null, which is bound below as 0.
    dmMain::WartoscSQL(QStringLiteral("SELECT IDSPRAW AS wartosc FROM KX_BUDZET_O WHERE ID_UCHWALY = :ID_UCHWALY"), true,
                       false, wersjaO, {{QStringLiteral("ID_UCHWALY"), idUchwaly}});
    // Inside the second IN, the subquery reuses the aliases bj and u, so the fragment from
    // WhereUchwalyPrzed tests the subquery's rows. The prefix of the second IN opens one
    // parenthesis and the fragment another; the ") )" after the fragment closes both.
    qryBudzetJ_Poz.setSql(linie(
        {QStringLiteral(" SELECT 0 AS IDD, 0 AS IDSPRAW, poz.ID_ZADANIA, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
         QStringLiteral("        SUM(poz.WARTOSC) AS WARTOSC, poz.PRZEPLYW, poz.ID_ZRFIN, poz.ID_KONTR, poz.STAT_KONTR "),
         QStringLiteral(" FROM KX_BUDZET_J_POZ poz "), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW"),
         QStringLiteral(" WHERE poz.PRZEPLYW=:PRZEPLYW "), QStringLiteral(" AND bj.ID_JB = :ID_JB "),
         QStringLiteral(" AND (poz.IDSPRAW IN ( "), QStringLiteral("   SELECT ID_BUD_J "), QStringLiteral("   FROM KX_BUDZET_O_J "),
         QStringLiteral("   WHERE IDSPRAW = :ID_BUD_O"), QStringLiteral("   AND ID_JB = :ID_JB) "),
         QStringLiteral(" OR bj.IDSPRAW IN(SELECT IDSPRAW FROM KX_BUDZET_J bj "),
         QStringLiteral("    JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "), QStringLiteral("    WHERE bj.STATUS = :StatusU "),
         QStringLiteral("    AND bj.ID_JB=:ID_JB "),
         dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true) +
             QStringLiteral(") )"),
         QStringLiteral(" GROUP BY ID_ZADANIA,DZIAL,ROZDZIAL,PAR,PAR4,poz.PRZEPLYW,ID_ZRFIN,ID_KONTR,STAT_KONTR ")}));
    qryBudzetJ_Poz.setReadOnly(true);  // sums, no stored rows
    TdtmMain& m = rdzen();
    // The year comes from the current row of qryLata; without one it falls back to the
    // resolution's ROKB.
    const QVariant rok = m.qryLata.isActive() && !m.qryLata.isEmpty()
                             ? m.qryLata.fieldByName(QStringLiteral("ROKB")).value()
                             : uchwala(QStringLiteral("ROKB"));
    qryBudzetJ_Poz.setParam(QStringLiteral("ID_BUD_O"), liczba(wersjaO));
    // Bound by hand because this text has no master; 0 when there is no current unit.
    qryBudzetJ_Poz.setParam(QStringLiteral("ID_JB"),
                            qryJB.isActive() && !qryJB.isEmpty() ? qryJB.fieldByName(QStringLiteral("ID_JB")).value() : 0);
    qryBudzetJ_Poz.setParam(QStringLiteral("ROK"), rok);
    // :DATA_U takes DATA_UOD, the date in force, as WhereUchwalyPrzed expects, and :KOLEJ_U takes
    // the resolution's order.
    qryBudzetJ_Poz.setParam(QStringLiteral("DATA_U"), uchwala(QStringLiteral("DATA_UOD")));
    qryBudzetJ_Poz.setParam(QStringLiteral("ID_UCHWALY"), idUchwaly);
    qryBudzetJ_Poz.setParam(QStringLiteral("StatusU"), 9);
    qryBudzetJ_Poz.setParam(QStringLiteral("KOLEJ_U"), uchwala(QStringLiteral("KOLEJ_U")));
  }

  if (TrybPlanow()) {
    qryBudzetJ.setParam(QStringLiteral("ID_UCHWALY"), idUchwaly);
  } else {
    const auto* o = dmBudzetJ::Okno();
    // Request versions keep the request's key in their ID_UCHWALY column, so the window's
    // IdWniosku is bound there; 0 with no window.
    qryBudzetJ.setParam(QStringLiteral("ID_UCHWALY"), o ? liczba(o->IdWniosku) : 0);
  }
  qryBudzetJ.open();
  qryBudzetJ_Poz.open();
}

void TdtmBudzetJ::UstawParametryPlanuPoZ(bool trybZmian) {
  // Without a resolution the year falls back to the core module's year as text, for example "0"
  // when that is not set.
  QVariant rok = uchwala(QStringLiteral("ROKB"));
  if (rok.isNull()) rok = QString::number(rokBiezacy());
  // Only binds; OtworzPlanPrzedZmianami opens, and for requests it also binds :ID_W_UCHWALY, which
  // this method never sets.
  qryPlanPoZ.close();
  qryPlanPoZ.setParam(QStringLiteral("ROK"), rok);
  if (TrybPlanow()) {
    qryPlanPoZ.setParam(QStringLiteral("ID_UCHWALY"), liczba(uchwala(QStringLiteral("ID_UCHWALY"))));
    qryPlanPoZ.setParam(QStringLiteral("DATA_U"), uchwala(QStringLiteral("DATA_UOD")));
    // Changes bind a null WERSJA, and a comparison with null matches no row of the OR branch.
    // Otherwise 9999 is bound.
    qryPlanPoZ.setParam(QStringLiteral("WERSJA"), trybZmian ? QVariant() : QVariant(9999));
  } else {
    const auto* o = dmBudzetJ::Okno();
    qryPlanPoZ.setParam(QStringLiteral("ID_UCHWALY"), o ? liczba(o->IdWniosku) : 0);
    qryPlanPoZ.setParam(QStringLiteral("DATA_U"), o ? QVariant(o->DataW) : QVariant());
  }
  // Bound only when named: the request text from WhereUchwalyDoDnia has no :KOLEJ_U.
  ustaw(qryPlanPoZ, QStringLiteral("KOLEJ_U"), uchwala(QStringLiteral("KOLEJ_U")));
}

void TdtmBudzetJ::OtworzPlanPrzedZmianami() {
  qryPlanPoZ.close();
  qryZadaniaKStare.close();
  // ID_JB comes from the current version row; null when there is no version.
  const bool wersja = qryBudzetJ.isActive() && !qryBudzetJ.isEmpty();
  const QVariant idJB = wersja ? qryBudzetJ.fieldByName(QStringLiteral("ID_JB")).value() : QVariant();
  if (TrybWnioskow()) {
    // the request chosen now, not the one current when the window opened: its date is the base
    const auto* o = dmBudzetJ::Okno();
    // The request's key and day are read again from the window each time, so a request picked
    // after opening is used.
    qryPlanPoZ.setParam(QStringLiteral("ID_UCHWALY"), o ? liczba(o->IdWniosku) : 0);
    qryPlanPoZ.setParam(QStringLiteral("DATA_U"), o && o->DataW.isValid() ? QVariant(o->DataW) : QVariant());
    // the resolution the request was taken into, once it is accepted
    const bool przyjety = o && !o->IdUchwalyWniosku.isNull() && liczba(o->StatusWniosku) == 9;
    // With no window, no resolution of the request, or a status other than 9, the key is 0.
    qryPlanPoZ.setParam(QStringLiteral("ID_W_UCHWALY"), przyjety ? liczba(o->IdUchwalyWniosku) : 0);
  }
  // Requests and non-KX resolutions count the earlier adopted versions through the first branch,
  // with :StatusU 9.
  if (TrybWnioskow() || uchwala(QStringLiteral("TYPSPR")).toString().trimmed() != QLatin1String("KX")) {
    qryPlanPoZ.setParam(QStringLiteral("ID_JB"), idJB);
    qryPlanPoZ.setParam(QStringLiteral("StatusU"), 9);
  } else {
    // the budget plan: the base is the compared version alone
    qryPlanPoZ.setParam(QStringLiteral("StatusU"), QVariant());
    // ID_COMPARE of the current version, 0 when there is none.
    const int porownywana = wersja ? liczba(qryBudzetJ.fieldByName(QStringLiteral("ID_COMPARE")).value()) : 0;
    const QVariant zwiazana = qryPlanPoZ.param(QStringLiteral("WERSJA"));
    // Rebinds only when the bound version differs. Example: WERSJA 9999 from
    // UstawParametryPlanuPoZ and ID_COMPARE 3 gives a rebind to 3; a second call with 3 still
    // bound keeps both parameters.
    if (zwiazana.isNull() || zwiazana.toInt() != porownywana) {
      qryPlanPoZ.setParam(QStringLiteral("ID_JB"), idJB);
      qryPlanPoZ.setParam(QStringLiteral("WERSJA"), porownywana);
    }
  }
  qryPlanPoZ.open();
  // the sources' plan before the change: the same resolutions (or request date) as the positions'
  for (const char* n : {"ID_JB", "ROK", "StatusU", "ID_UCHWALY", "ID_W_UCHWALY", "DATA_U", "KOLEJ_U"})
    ustaw(qryZadaniaKStare, QString::fromLatin1(n), qryPlanPoZ.param(QString::fromLatin1(n)));
  qryZadaniaKStare.open();
}

void TdtmBudzetJ::UstawZadaniaJednostki(bool tylkoJednostki) {
  // 0 when qryJB is closed or empty.
  const int idJB = qryJB.isActive() && !qryJB.isEmpty() ? qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger() : 0;
  // the unit is bound, never pasted into the text
  const QString warunek = tylkoJednostki ? QStringLiteral("ID_JB=:WYBRANAJB") : QStringLiteral("1=1");
  // Skips reopening when the table is already open with the same condition and, for one unit, with
  // the same unit. FWarunekZadan and FJednostkaZadan record the last values applied.
  if (tblZadania.isActive() && warunek == FWarunekZadan && (!tylkoJednostki || FJednostkaZadan == idJB)) return;
  FMakraZadan->UstawMakro(QStringLiteral("wybranajb"), warunek);
  FMakraZadan->Zastosuj();
  if (tylkoJednostki) tblZadania.setParam(QStringLiteral("WYBRANAJB"), idJB);
  tblZadania.open();
  FWarunekZadan = warunek;
  FJednostkaZadan = idJB;
}

void TdtmBudzetJ::WczytajPlanPoprzedniegoRoku(int status) {
  // Without a resolution nothing happens, and kbmPlanPrzepisany keeps its earlier rows.
  if (!jestUchwala()) return;
  qryPlanStary.close();
  qryPlanStary.setSql(linie({QStringLiteral("SELECT poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
                             QStringLiteral("       poz.ID_ZADANIA, bj.ID_JB, poz.PRZEPLYW, SUM(poz.WARTOSC) as PlanWartosc "),
                             QStringLiteral(" FROM KX_BUDZET_J_POZ poz, KX_BUDZET_J bj "),
                             QStringLiteral(" WHERE (poz.IDSPRAW = bj.IDSPRAW) AND (bj.ID_JB=:ID_JB) "),
                             QStringLiteral(" AND (bj.ROK =:ROK) "), QStringLiteral(" AND (bj.STATUS=:STATUS) "),
                             QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, "
                                            "bj.ID_JB, poz.PRZEPLYW ")}));
  // The previous year is bound as text, and ID_JB comes from the master qryJB. When the core year
  // is unset this gives "-1".
  qryPlanStary.setParam(QStringLiteral("ROK"), QString::number(rokBiezacy() - 1));
  qryPlanStary.setParam(QStringLiteral("STATUS"), status);
  qryPlanStary.open();
  qryPlanStary.refresh();
  if (!kbmPlanPrzepisany.isActive()) kbmPlanPrzepisany.open();
  // Emptied before filling, so each call leaves only this year's copy.
  kbmPlanPrzepisany.emptyTable();
  for (qryPlanStary.first(); !qryPlanStary.eof(); qryPlanStary.next()) {
    auto pole = [this](const char* n) { return qryPlanStary.fieldByName(QString::fromLatin1(n)).value(); };
    const QString zadanie = pole("ID_ZADANIA").toString().trimmed();
    // An empty ID_ZADANIA or "0" becomes 0; otherwise the trimmed text is converted, so " 17 "
    // gives 17.
    kbmPlanPrzepisany.appendRecord({pole("DZIAL"), pole("ROZDZIAL"), pole("PAR"), pole("PAR4"),
                                    zadanie.isEmpty() || zadanie == QLatin1String("0") ? 0 : zadanie.toInt(),
                                    pole("ID_JB"), pole("PRZEPLYW"), pole("PlanWartosc")});
  }
}

void TdtmBudzetJ::OtworzPrzewidywaneWykonanie() {
  if (!jestUchwala()) return;
  // 0 when qryJB is closed or empty.
  const int idJB = qryJB.isActive() && !qryJB.isEmpty() ? qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger() : 0;
  db::Statement st(db_, QStringLiteral("SELECT pw.DATA_PWYK, pw.ID_PWYK FROM KX_PWYK pw join KX_PWYK_J wykj_a ON "
                                       "pw.ID_PWYK = wykj_a.ID_PWYK WHERE (pw.ROKB =:RokB) and (wykj_a.ID_JB = :ID_JB) "
                                       "ORDER BY pw.DATA_PWYK DESC"));
  st.setParam(QStringLiteral("RokB"), QString::number(rokBiezacy() - 1));
  st.setParam(QStringLiteral("ID_JB"), idJB);
  st.execute();
  // Rows come newest DATA_PWYK first, so the first row is the latest header of the previous year
  // for this unit; with no row the key is 0.
  const int idPwyk = st.next() ? liczba(st.value(QStringLiteral("ID_PWYK"))) : 0;
  st.close();
  qryPlanPrzew.close();
  qryPlanPrzew.setParam(QStringLiteral("ID_PWYK"), idPwyk);
  qryPlanPrzew.open();
}

bool TdtmBudzetJ::ZbudujZaangazowanie() {
  qryZaangazowanie.close();
  // the register's tables exist only where it is installed
  if (!dmMain::JestRejestrZaangazowania()) {
    // An empty text marks a missing register; OtworzZaangazowanie checks for it.
    qryZaangazowanie.setSql(QString());
    return false;
  }
  // Sums KWOTA by classification for the unit. It takes only the highest WERSJA of each
  // ID_PIERWOTNY among documents not deleted and dated in the range. Both the document date and
  // the term must fall in [:DATAOD, :DATADO], and the document type's ZAANGAZOWANIE must be like
  // 'Ma'.
  qryZaangazowanie.setSql(linie(
      {QStringLiteral("select dekr.DZIAL, dekr.ROZDZIAL, dekr.PAR, dekr.PAR4,dekr.ID_ZADANIA,sum(dekr.KWOTA) as ZAANGAZOWANIE "),
       QStringLiteral("  from FK_DEKRETACJA dekr "), QStringLiteral("  join FK_TERMINY ter on dekr.ID_TERMINY = ter.ID "),
       QStringLiteral("  join FK_DOKUMENTY dok on ter.ID_DOKUMENTY = dok.ID "),
       QStringLiteral("  join FK_S_DOKUMENTY sdok on dok.ID_S_DOKUMENTY = sdok.ID and sdok.ZAANGAZOWANIE like 'Ma' "),
       QStringLiteral("  join ( "), QStringLiteral("    select d.ID_PIERWOTNY as IDP, max(d.WERSJA) WER "),
       QStringLiteral("    from FK_DOKUMENTY d "), QStringLiteral("    join FK_S_STATUSY s on d.STATUS = s.ID "),
       QStringLiteral("    where s.CZY_USUNIETY = 'N' "),
       QStringLiteral("    and d.DATA_DOK >= :DATAOD and d.DATA_DOK <= :DATADO "),
       QStringLiteral("    group by d.ID_PIERWOTNY) on (IDP=dok.ID_PIERWOTNY and WER=dok.WERSJA) "), QStringLiteral("  where "),
       QStringLiteral("  dok.DATA_DOK >= :DATAOD and dok.DATA_DOK <= :DATADO and "),
       QStringLiteral("  ter.TERMIN >= :DATAOD and ter.TERMIN <= :DATADO "), QStringLiteral("  and dok.ID_JB = :ID_JB "),
       QStringLiteral("  group by  dekr.DZIAL, dekr.ROZDZIAL, dekr.PAR, dekr.PAR4, dekr.ID_ZADANIA "),
       QStringLiteral("  order by  dekr.DZIAL, dekr.ROZDZIAL, dekr.PAR, dekr.PAR4, dekr.ID_ZADANIA ")}));
  return true;
}

bool TdtmBudzetJ::OtworzZaangazowanie(int idJB, const QDate& od, const QDate& doDnia) {
  qryZaangazowanie.close();
  // ZbudujZaangazowanie must run first; until it does, or when there is no register, this gives
  // false and opens nothing.
  if (qryZaangazowanie.sql().isEmpty()) return false;
  qryZaangazowanie.setParam(QStringLiteral("ID_JB"), idJB);
  qryZaangazowanie.setParam(QStringLiteral("DATAOD"), od);
  qryZaangazowanie.setParam(QStringLiteral("DATADO"), doDnia);
  qryZaangazowanie.open();
  return true;
}

bool TdtmBudzetJ::ZadanieWniosku(const QVariant& idZadania) {
  // False while qryZadaniaWn is closed; otherwise true when the lookup finds the task.
  if (!qryZadaniaWn.isActive()) return false;
  return !qryZadaniaWn.lookup(QStringLiteral("ID_ZADANIA"), idZadania, QStringLiteral("ID_ZADANIA")).isNull();
}

QDate TdtmBudzetJ::DzienSlownikow() const {
  // With no resolution the day is today.
  if (!jestUchwala()) return QDate::currentDate();
  QDate dzien;
  if (TrybPlanow()) {
    dzien = uchwala(QStringLiteral("DATA_U")).toDate();
  } else if (const auto* o = dmBudzetJ::Okno()) {
    dzien = o->DataW;
  }
  const QDate poczatek(uchwala(QStringLiteral("ROKB")).toString().trimmed().toInt(), 1, 1);
  // A missing day, or one before 1 January of ROKB, becomes that 1 January. Example: a resolution
  // dated in the December before the budget year gives 1 January. When ROKB is not a number,
  // poczatek is invalid and the day stays as found.
  if (!dzien.isValid() || (poczatek.isValid() && dzien < poczatek)) dzien = poczatek;
  return dzien;
}

// ------------------------------------------------------------------ filters

void TdtmBudzetJ::qryJBFilterRecord(db::Dataset& ds, bool& accept) {
  // Starts rejected, so each early return hides the unit.
  accept = false;
  const int rok = rokBiezacy();
  // With no current year every unit is hidden.
  if (rok <= 0) return;
  // a unit that exists for the whole budget year; an empty end is open
  if (!wOkresie(QDate(rok, 1, 1), ds.fieldByName(QStringLiteral("DPOCZ")).asDate(), QDate()) ||
      !wOkresie(QDate(rok, 12, 31), QDate(), ds.fieldByName(QStringLiteral("DKON")).asDate()))
    return;
  // With no window only the year test applies.
  const auto* o = dmBudzetJ::Okno();
  const int idJB = ds.fieldByName(QStringLiteral("ID_JB")).asInteger();
  if (o) {
    // With FPrawoJednostek 1, a unit is hidden when the user has no right to it.
    if (o->FPrawoJednostek == 1 && dmMain::UprawnienieDoJednostki(idJB) == dmMain::DostepBrak) return;
    if (o->JedenTyp && qryTypyJB.isActive() && !qryTypyJB.isEmpty() &&
        ds.fieldByName(QStringLiteral("TYP_JB")).asString() != qryTypyJB.fieldByName(QStringLiteral("TYP_JB")).asString())
      return;
    // With UkryjBezWersji, a unit is hidden when it has no row in qryJBX, or when qryJBX is
    // closed.
    if (o->UkryjBezWersji &&
        (!qryJBX.isActive() || qryJBX.lookup(QStringLiteral("ID_JB"), idJB, QStringLiteral("ID_JB")).isNull()))
      return;
  }
  accept = true;
}

void TdtmBudzetJ::qryBudzetJFilterRecord(db::Dataset& ds, bool& accept) {
  accept = true;
  const auto* o = dmBudzetJ::Okno();
  if (!o) return;
  // Archived rows follow chkArch for plans and CBArchiveW for requests.
  const bool archiwum = TrybPlanow() ? o->chkArch : o->CBArchiveW;
  const int status = ds.fieldByName(QStringLiteral("STATUS")).asInteger();
  const bool zatwierdzona = !ds.fieldByName(QStringLiteral("DATAZATW")).isNull();
  // An approved working version (status 1 with DATAZATW) does not depend on chkRob; chkZamk alone
  // decides it. Example: chkRob off and chkZamk on still shows it.
  if ((!o->chkRob && status == 1 && !zatwierdzona) || (!o->chkOst && status == 0) || (!archiwum && status == 10) ||
      (!o->chkZamk && zatwierdzona))
    accept = false;
}

void TdtmBudzetJ::tblKlasyfikacjaFilterRecord(db::Dataset& ds, bool& accept) {
  // Recomputed for each record, so a change of resolution or request day takes effect on the next
  // refresh.
  const QDate dzien = DzienSlownikow();
  accept = wOkresie(dzien, ds.fieldByName(QStringLiteral("DPOCZ")).asDate(), ds.fieldByName(QStringLiteral("DKON")).asDate());
  if (!accept || (&ds != &tblParD && &ds != &tblParW)) return;
  // Only tblParD and tblParW test the flow, and only when a window is set: their trimmed PRZEPLYW
  // must equal the window's Przeplyw.
  if (const auto* o = dmBudzetJ::Okno())
    accept = ds.fieldByName(QStringLiteral("PRZEPLYW")).asString().trimmed() == o->Przeplyw;
}

void TdtmBudzetJ::tblZadaniaFilterRecord(db::Dataset& ds, bool& accept) {
  const auto* o = dmBudzetJ::Okno();
  accept = true;
  if (!o) return;
  accept = false;
  auto tekst = [&ds](const char* n) { return ds.fieldByName(QString::fromLatin1(n)).asString().trimmed(); };
  auto data = [&ds](const char* n) { return ds.fieldByName(QString::fromLatin1(n)).asDate(); };
  // Only top-level tasks (LEVEL_NO 0) pass.
  if (ds.fieldByName(QStringLiteral("LEVEL_NO")).asInteger() != 0) return;
  static const QHash<QString, std::pair<QString, QString>> rodzaje = {
      {QStringLiteral("D"), {QStringLiteral("D"), QStringLiteral("R")}},
      {QStringLiteral("S"), {QStringLiteral("D"), QStringLiteral("R")}},
      {QStringLiteral("W"), {QStringLiteral("W"), QStringLiteral("R")}},
      {QStringLiteral("P"), {QStringLiteral("P"), QStringLiteral("F")}},
      {QStringLiteral("R"), {QStringLiteral("R"), QStringLiteral("F")}}};
  // The window's flow picks the task's PRZEPLYW and TYP_RF: D and S need D and R, W needs W and R,
  // P needs P and F, and R needs R and F. Any other flow skips this test.
  if (const auto it = rodzaje.constFind(o->Przeplyw); it != rodzaje.constEnd())
    if (tekst("PRZEPLYW") != it->first || tekst("TYP_RF") != it->second) return;
  const QDate dzien = DzienSlownikow();
  const QDate od = data("DATA_OD"), koniec = data("DATA_DO");
  if (od.isValid() && od > dzien) return;
  // The whole year of DATA_DO counts: a task ending mid-year still passes for a later day of the
  // same year.
  if (koniec.isValid() && dzien > QDate(koniec.year(), 12, 31)) return;
  const QVariant id = ds.fieldByName(QStringLiteral("ID_ZADANIA")).value();
  const int idUchwaly = ds.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger();
  // A task of the request passes only when its ID_UCHWALY is minus the current version's IDSPRAW,
  // so IDSPRAW 42 needs -42. Other tasks need the day within DATAH_OD..DATAH_DO and a non-negative
  // ID_UCHWALY.
  if (ZadanieWniosku(id)) {
    const int idSpraw = qryBudzetJ.isActive() && !qryBudzetJ.isEmpty()
                            ? qryBudzetJ.fieldByName(QStringLiteral("IDSPRAW")).asInteger()
                            : 0;
    if (idUchwaly != -idSpraw) return;
  } else {
    if (!wOkresie(dzien, data("DATAH_OD"), data("DATAH_DO")) || idUchwaly < 0) return;
  }
  // With ZadaniaJednostki, the task must belong to the current unit, taken as 0 when there is
  // none.
  if (o->ZadaniaJednostki) {
    const int idJB = qryJB.isActive() && !qryJB.isEmpty() ? qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger() : 0;
    if (ds.fieldByName(QStringLiteral("ID_JB")).asInteger() != idJB) return;
  }
  accept = true;
}

// ------------------------------------------------------------------ handlers

void TdtmBudzetJ::qryBudzetJAfterInsert(db::Dataset& ds) {
  // A new version gets key 0, the core module's year as text, the current user as STARTOPER and
  // today as DATAROZP.
  ds.fieldByName(QStringLiteral("IDSPRAW")).setValue(0);
  ds.fieldByName(QStringLiteral("ROK")).setValue(rdzen().RokBiezacy());
  ds.fieldByName(QStringLiteral("STARTOPER")).setValue(Sesja().UserID);
  ds.fieldByName(QStringLiteral("DATAROZP")).setValue(QDate::currentDate());
}

void TdtmBudzetJ::qryBudzetJBeforePost(db::Dataset& ds) {
  db::Field& f = ds.fieldByName(QStringLiteral("UWAGI"));
  // A null UWAGI stays null; only text goes through Util::TekstPolaDoNul.
  if (!f.isNull()) f.setValue(Util::TekstPolaDoNul(f));
}

void TdtmBudzetJ::qryBudzetJAfterPost(db::Dataset& ds) {
  // The key is read before the commit, and locate then brings the cursor back to the posted
  // version.
  const QVariant id = ds.fieldByName(QStringLiteral("IDSPRAW")).value();
  db_.commit();
  ds.locate(QStringLiteral("IDSPRAW"), id);
}

// Serves the deletes of both versions and positions.
void TdtmBudzetJ::qryPoUsunieciu(db::Dataset&) { db_.commit(); }

void TdtmBudzetJ::qryBudzetJCalcFields(db::Dataset& ds) {
  static const QHash<int, QString> statusy = {{0, QStringLiteral("ostateczna")},
                                              {1, QStringLiteral("robocza")},
                                              {9, QStringLiteral("uchwalona")},
                                              {10, QStringLiteral("robocza archiwalna")},
                                              {11, QStringLiteral("odrzucona")}};
  static const QHash<QString, QString> rodzaje = {{QStringLiteral("KX"), QStringLiteral("Plan")},
                                                  {QStringLiteral("KP"), QStringLiteral("Korekta")},
                                                  {QStringLiteral("SP"), QStringLiteral("Szkic planu")}};
  const db::Field& status = ds.fieldByName(QStringLiteral("STATUS"));
  // A status missing from the map, or a null status, gives an empty text.
  ds.fieldByName(QStringLiteral("c_status")).setValue(status.isNull() ? QString() : statusy.value(status.asInteger()));
  // The kind comes from the current resolution's TYPSPR, not from the row, so every row shows the
  // same kind; an unknown kind shows empty.
  ds.fieldByName(QStringLiteral("c_TypSpr")).setValue(rodzaje.value(uchwala(QStringLiteral("TYPSPR")).toString().trimmed()));
}

void TdtmBudzetJ::qryJBBeforeRefresh(db::Dataset&) {
  const auto* o = dmBudzetJ::Okno();
  // Reopens the versions only when the window hides units without versions, so qryJBX is fresh
  // before the unit filter reads it.
  if (!o || !o->UkryjBezWersji) return;
  // CBZatwW fills czyZatw, czyZwer and czyPrzyj, which all compare with the same status 9. This
  // also reopens qryBudzetJ and qryBudzetJ_Poz.
  OtworzWersje(o->CBAllW, o->CBRobW, o->CBZatwW, o->CBSentW, o->CBZatwW, o->CBZatwW, o->CBRejectedW, o->CBArchiveW);
}

void TdtmBudzetJ::dsJBDataChange() {
  // Does nothing until qryBudzetJ is open, which includes the opening of qryJB inside the
  // constructor.
  if (!qryBudzetJ.isActive()) return;
  const auto* o = dmBudzetJ::Okno();
  // Order: the window hears of the new unit, then expected execution is reopened for it, then the
  // version scroll is announced.
  if (o && o->poZmianieJednostki) o->poZmianieJednostki();
  OtworzPrzewidywaneWykonanie();
  if (o && o->poPrzewinieciuWersji) o->poPrzewinieciuWersji();
}
