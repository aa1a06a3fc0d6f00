/*
 * Holds the datasets of the task-budget printout. These are the plan of activity in a detail and a
 * summed form, a four-level master-detail chain over S_CELSTRAT, tasks, goals and measures, and
 * the unit and unit-type dictionaries. The constructor generates all SQL, putting ZnacznikiDruku
 * markers on the lines that later methods rewrite by line. Callers set the year, level, unit-list
 * and window fields, then call the Otworz* methods. Those rewrite the SQL, bind parameters and
 * open, and each step reports failures through Util::OznaczBlad. The destructor closes everything
 * quietly.
 */
#include "korvex/dictionaries/BudzetZadanioDrukDane.h"

#include <functional>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/shell/dmMain.h"
#include "platform/db/Connection.h"

namespace ZnacznikiDruku {

// Builds the placeholders of an IN list. Miejsca("JB", 3) gives ":JB_0, :JB_1, :JB_2", the same
// names UstawKody binds.
QString Miejsca(const QString& prefiks, int n) {
  if (n <= 0) return QStringLiteral("NULL");  // a list with nothing in it matches no row
  QStringList m;
  for (int i = 0; i < n; ++i) m << QStringLiteral(":%1_%2").arg(prefiks).arg(i);
  return m.join(QStringLiteral(", "));
}

// Binds code i to prefiks_i. Names the query lacks are skipped, so binding is harmless on SQL
// whose list was dropped or is shorter.
void UstawKody(db::SqlQuery& q, const QString& prefiks, const QStringList& kody) {
  for (int i = 0; i < kody.size(); ++i) {
    const QString nazwa = QStringLiteral("%1_%2").arg(prefiks).arg(i);
    if (q.hasParam(nazwa)) q.setParam(nazwa, kody[i]);
  }
}

}  // namespace ZnacznikiDruku

namespace {

using namespace ZnacznikiDruku;

// Converts a marker constant to QString as Latin-1.
QString zn(const char* z) { return QString::fromLatin1(z); }

// One value column of the plan of activity: of the documents of the measure dated last within the
// window, the highest approved one of the document type; in it the value of the kind dated last.
QString zlaczenieWartosci(const QString& alias, const char* pocz, const char* konc, int typDok, int rodzaj) {
  // The alias suffixes every inner table alias (S6, D6, W6 and so on), so the four copies of this
  // join can share one query. pocz and konc name the date parameters of its window.
  const QString data = QStringLiteral(
                           "(select max(S%1.DATA_S) from KX_MIERNIKI_W M%1 join KX_SPR_MIERNIKI S%1 on (S%1.ID_SPRAW = "
                           "M%1.ID_SPRAW) where M%1.ID_MIERNIKI = Mierniki.ID_MIERNIKI and S%1.DATA_S between :%2 and :%3)")
                           .arg(alias, QLatin1String(pocz), QLatin1String(konc));
  // Nests the date subquery: among approved documents (DATA_ZATW set) of type typDok dated exactly
  // on the latest date, the largest ID_SPRAW wins.
  const QString dok = QStringLiteral(
                          "(select max(D%1.ID_SPRAW) from KX_MIERNIKI_W N%1 join KX_SPR_MIERNIKI D%1 on (D%1.ID_SPRAW = "
                          "N%1.ID_SPRAW) where N%1.ID_MIERNIKI = Mierniki.ID_MIERNIKI and D%1.DATA_ZATW is not null "
                          "and D%1.TYP_S = %2 and D%1.DATA_S = %3)")
                          .arg(alias)
                          .arg(typDok)
                          .arg(data);
  // Of that document's values of kind rodzaj, the latest DATA_M wins, and "first 1 ... order by
  // desc" breaks ties by the highest ID_MIERNIK_W. The left join leaves the W columns null when
  // nothing matches. The trailing newline keeps each join on its own line.
  return QStringLiteral(
             "left join KX_MIERNIKI_W W%1 on (W%1.ID_MIERNIK_W = (select first 1 V%1.ID_MIERNIK_W from KX_MIERNIKI_W "
             "V%1 where V%1.ID_MIERNIKI = Mierniki.ID_MIERNIKI and V%1.RODZAJ = %2 and V%1.ID_SPRAW = %3 and "
             "V%1.DATA_M = (select max(X%1.DATA_M) from KX_MIERNIKI_W X%1 where X%1.ID_MIERNIKI = "
             "Mierniki.ID_MIERNIKI and X%1.ID_SPRAW = V%1.ID_SPRAW) order by V%1.ID_MIERNIK_W desc))\n")
      .arg(alias)
      .arg(rodzaj)
      .arg(dok);
}

// A generation of descendants: versions newest among those overlapping their own history window.
QString zlaczeniePotomka(int n, const QString& rodzic) {
  // D<n> joins rows whose ZAD_PARENT is rodzic, only when the row's LEVEL_NO is at least n, so a
  // level-0 task leaves D1 to D3 null. The history check picks the highest ID_ZHIST overlapping
  // the child's own window.
  return QStringLiteral(
             "left join KX_ZADANIA D%1 on (D%1.ZAD_PARENT = %2.ID_ZADANIA and Zadania.LEVEL_NO >= %1 and "
             "D%1.ID_UCHWALY >= 0 and D%1.ID_ZHIST = (select max(H%1.ID_ZHIST) from KX_ZADANIA H%1 where "
             "H%1.ID_ZADANIA = D%1.ID_ZADANIA and H%1.DATAH_OD <= H%1.DATAH_DO and H%1.DATAH_DO >= D%1.DATAH_OD "
             "and H%1.DATAH_OD <= D%1.DATAH_DO))\n")
      .arg(n)
      .arg(rodzic);
}

// Suffixes of the four value joins. TekstPlanu emits WART_I, WART_F and WART_T per suffix, and the
// aliases W6, W6a, W7 and W7a must match the joins it adds.
const char* const kWartosci[] = {"6", "6a", "7", "7a"};

const char* const kObceKlucze[] = {"SCelStrat.ID_CELSTRAT, SCelStrat.ID_HIST",
                                   "Zadania.ID_ZADANIA, Zadania.ID_ZHIST",
                                   "Cele.ID_CEL, Cele.ID_CHIST",
                                   "Mierniki.ID_MIERNIKI"};

// Each quiet close runs in its own call, so an exception from one close does not skip the closes
// after it.
void cicho(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    // the quiet closes ignore errors by design
  }
}

}  // namespace

// All datasets share one connection. Nothing is opened here, only names, SQL, master links, S_JB's
// filter and S_JB_TYPY's calculated fields are set.
TBudzetZadanioDrukDane::TBudzetZadanioDrukDane(db::Connection& db)
    : PlanDzialalnosci(db),
      PlanDzialalnosciSumy(db),
      CeleObce(db),
      CeleObceZadania(db),
      CeleObceZadaniaCele(db),
      CeleObceZadaniaCeleMierniki(db),
      S_JB(db),
      S_JB_TYPY(db) {
  const std::pair<db::ReadOnlySqlQuery*, const char*> nazwy[] = {
      {&PlanDzialalnosci, "PlanDzialalnosci"},
      {&PlanDzialalnosciSumy, "PlanDzialalnosciSumy"},
      {&CeleObce, "CeleObce"},
      {&CeleObceZadania, "CeleObceZadania"},
      {&CeleObceZadaniaCele, "CeleObceZadaniaCele"},
      {&CeleObceZadaniaCeleMierniki, "CeleObceZadaniaCeleMierniki"},
      {&S_JB, "S_JB"},
      {&S_JB_TYPY, "S_JB_TYPY"}};
  for (const auto& [q, n] : nazwy) q->setName(QString::fromLatin1(n));

  // Set once. UstawFiltrJednostek later edits this text in place and keeps each marker on its
  // rewritten line, so repeated calls find the lines again.
  PlanDzialalnosci.setSql(TekstPlanu(false));
  PlanDzialalnosciSumy.setSql(TekstPlanu(true));

  // The goal chain's texts are also kept as line lists. UstawOkna deletes lines from a query's own
  // SQL for good, and OtworzCeleObce restores the full text from these lists.
  CeleObceSQL = TekstCeleObce(0).split(QLatin1Char('\n'));
  CeleObceZadaniaSQL = TekstCeleObce(1).split(QLatin1Char('\n'));
  CeleObceZadaniaCeleSQL = TekstCeleObce(2).split(QLatin1Char('\n'));
  CeleObceZadaniaCeleMiernikiSQL = TekstCeleObce(3).split(QLatin1Char('\n'));
  CeleObce.setSql(CeleObceSQL.join(QLatin1Char('\n')));
  CeleObceZadania.setSql(CeleObceZadaniaSQL.join(QLatin1Char('\n')));
  CeleObceZadaniaCele.setSql(CeleObceZadaniaCeleSQL.join(QLatin1Char('\n')));
  CeleObceZadaniaCeleMierniki.setSql(CeleObceZadaniaCeleMiernikiSQL.join(QLatin1Char('\n')));
  // each level shows the rows of the current row above it
  CeleObceZadania.setMasterSource(&CeleObce, QStringLiteral("ID_CELSTRAT;ID_HIST"),
                                  QStringLiteral("ID_CELSTRAT;ID_HIST"));
  CeleObceZadaniaCele.setMasterSource(&CeleObceZadania, QStringLiteral("ID_CELSTRAT;ID_HIST;ID_ZADANIA;ID_ZHIST"),
                                      QStringLiteral("ID_CELSTRAT;ID_HIST;ID_ZADANIA;ID_ZHIST"));
  CeleObceZadaniaCeleMierniki.setMasterSource(
      &CeleObceZadaniaCele, QStringLiteral("ID_CELSTRAT;ID_HIST;ID_ZADANIA;ID_ZHIST;ID_CEL;ID_CHIST"),
      QStringLiteral("ID_CELSTRAT;ID_HIST;ID_ZADANIA;ID_ZHIST;ID_CEL;ID_CHIST"));

  // A unit passes if its validity, with open ends read as 0001-01-01 and 9999-12-31, is not
  // inverted and overlaps :DATA_POCZ to :DATA_KONC. A unit with no DKON passes for any window
  // ending on or after its DPOCZ.
  S_JB.setSql(QStringLiteral(
      "select SJb.* from KX_S_JB SJb where (coalesce(SJb.DPOCZ, date '0001-01-01') <= coalesce(SJb.DKON, date '9999-12-31') "
      "and coalesce(SJb.DPOCZ, date '0001-01-01') <= :DATA_KONC and coalesce(SJb.DKON, date '9999-12-31') >= :DATA_POCZ) "
      "order by SJb.KOD_JB"));
  S_JB.setKeyFields(QStringLiteral("ID_JB"));
  // Once filtering is on, each fetched row also passes through S_JBFilterRecord, which drops units
  // the user has no access to.
  S_JB.onFilterRecord = [this](db::Dataset& ds, bool& a) { S_JBFilterRecord(ds, a); };
  S_JB.setFiltered(true);
  S_JB_TYPY.setSql(QStringLiteral("select SJbTypy.* from KX_S_JB_TYPY SJbTypy order by SJbTypy.TYP_JB"));
  S_JB_TYPY.setKeyFields(QStringLiteral("TYP_JB"));
  // The sizes 30, 15 and 1 hold the longest texts S_JB_TYPYCalcFields writes:
  // "wewnętrzna/organizacyjna", "pozabudżetowa" and "B".
  S_JB_TYPY.addCalcField(QStringLiteral("t_RODZAJ"), db::FieldType::String, 30);
  S_JB_TYPY.addCalcField(QStringLiteral("t_BUDZET"), db::FieldType::String, 15);
  S_JB_TYPY.addCalcField(QStringLiteral("IsB"), db::FieldType::String, 1);
  S_JB_TYPY.onCalcFields = [this](db::Dataset& ds) { S_JB_TYPYCalcFields(ds); };
}

// The quiet closes pass nothing to Util::OznaczBlad and let no exception out of the destructor.
TBudzetZadanioDrukDane::~TBudzetZadanioDrukDane() { ZamknijWszystkoCicho(); }

// Columns given an aggregate are wrapped in it when sumy is set, and the others become the group
// by keys. For example, pole(Cele.CEL, CEL_NAZWA, "min") gives "min(Cele.CEL) as CEL_NAZWA" summed
// and "Cele.CEL as CEL_NAZWA" in detail.
QString TBudzetZadanioDrukDane::TekstPlanu(bool sumy) {
  QString kolumny;
  const auto pole = [&](const QString& wyrazenie, const QString& alias, const char* agregat) {
    if (!kolumny.isEmpty()) kolumny += QStringLiteral(",\n  ");
    kolumny += sumy && agregat ? QStringLiteral("%1(%2) as %3").arg(QLatin1String(agregat), wyrazenie, alias)
                               : QStringLiteral("%1 as %2").arg(wyrazenie, alias);
  };
  pole(QStringLiteral("Cele.TYP_CELU"), QStringLiteral("CEL_TYP"), nullptr);
  pole(QStringLiteral("Cele.KOD_CELU"), QStringLiteral("CEL_KOD"), nullptr);
  pole(QStringLiteral("Cele.CEL"), QStringLiteral("CEL_NAZWA"), "min");
  pole(QStringLiteral("Zadania.KOD_Z"), QStringLiteral("ZADAN_KOD"), nullptr);
  pole(QStringLiteral("Zadania.NAZWA"), QStringLiteral("ZADAN_NAZWA"), "min");
  pole(QStringLiteral("SMierniki.KOD"), QStringLiteral("MIER_KOD"), nullptr);
  pole(QStringLiteral("SMierniki.NAZWA"), QStringLiteral("MIER_NAZWA"), "min");
  pole(QStringLiteral("SMierniki.TYP"), QStringLiteral("MIER_TYP"), nullptr);
  pole(QStringLiteral("SMierniki.JMIARY"), QStringLiteral("MIER_JMIARY"), "min");
  // The value columns follow the nine columns above, as columns 10 to 21, which makes ZADAN0_KOD
  // column 22. The order by positions rely on this: 1, 2, 4 and 6 are CEL_TYP, CEL_KOD, ZADAN_KOD
  // and MIER_KOD.
  for (const char* w : kWartosci) {
    const QString s = QString::fromLatin1(w);
    if (sumy) {
      // Summed integers become bigint and floats decimal(18,2). Text cannot be summed, so min
      // picks one.
      kolumny += QStringLiteral(",\n  cast(sum(W%1.WART_I) as bigint) as WART_I%1").arg(s);
      kolumny += QStringLiteral(",\n  cast(sum(W%1.WART_F) as decimal(18,2)) as WART_F%1").arg(s);
      kolumny += QStringLiteral(",\n  min(W%1.WART_T) as WART_T%1").arg(s);
    } else {
      kolumny += QStringLiteral(",\n  W%1.WART_I as WART_I%1").arg(s);
      kolumny += QStringLiteral(",\n  cast(W%1.WART_F as decimal(18,2)) as WART_F%1").arg(s);
      kolumny += QStringLiteral(",\n  W%1.WART_T as WART_T%1").arg(s);
    }
  }
  // LEVEL_NO 0 takes the row's own task and 1 to 3 take D1 to D3; any other level gives null. %2
  // appears twice and gets the same column both times.
  const QString poziom = QStringLiteral("case Zadania.LEVEL_NO when 0 then %1 when 1 then D1.%2 when 2 then D2.%2 when 3 then D3.%2 end");
  pole(poziom.arg(QStringLiteral("Zadania.KOD_Z"), QStringLiteral("KOD_Z")), QStringLiteral("ZADAN0_KOD"), "min");
  pole(poziom.arg(QStringLiteral("Zadania.NAZWA"), QStringLiteral("NAZWA")), QStringLiteral("ZADAN0_NAZWA"), "min");
  // Level 0 reads SJb, which the unit filter can restrict or make inner. Deeper levels read J0,
  // which is joined without the filter.
  pole(QStringLiteral("case when Zadania.LEVEL_NO = 0 then SJb.KOD_JB else J0.KOD_JB end"), QStringLiteral("JB0_KOD"), "min");
  pole(QStringLiteral("case when Zadania.LEVEL_NO = 0 then SJb.NAZWA else J0.NAZWA end"), QStringLiteral("JB0_NAZWA"), "min");

  QString t = QStringLiteral("select\n  ") + kolumny + QStringLiteral("\nfrom KX_CELE Cele\n");
  // The task version is the highest ID_ZHIST whose non-inverted history overlaps the goal's
  // DATA_OD to DATA_DO. As an inner join with the ID_UCHWALY and level conditions, it drops goals
  // with no such task.
  t += QStringLiteral(
      "inner join KX_ZADANIA Zadania on (Zadania.ID_ZADANIA = Cele.ID_ZADANIA and Zadania.ID_ZHIST = (select "
      "max(ZW.ID_ZHIST) from KX_ZADANIA ZW where ZW.ID_ZADANIA = Cele.ID_ZADANIA and ZW.DATAH_OD <= ZW.DATAH_DO and "
      "ZW.DATAH_DO >= Cele.DATA_OD and ZW.DATAH_OD <= Cele.DATA_DO) and Zadania.ID_UCHWALY >= 0 and "
      "(Zadania.LEVEL_NO between :LEVEL_POCZ and :LEVEL_KONC))\n");
  // UstawFiltrJednostek finds these three lines by their markers and must run before open, since
  // "in ()" is left unedited. It swaps this join between left and inner. An empty list turns its
  // line into the bare marker, which drops the condition.
  t += QStringLiteral("left join KX_S_JB SJb on (Zadania.ID_JB = SJb.ID_JB %1\n").arg(zn(Zlaczenie));
  t += QStringLiteral("and SJb.KOD_JB in  () %1\n").arg(zn(Jednostki));
  t += QStringLiteral("and SJb.TYP_JB in () %1\n").arg(zn(Typy));
  // The closing parenthesis stands alone so the condition lines above can be replaced or emptied
  // without unbalancing the join.
  t += QStringLiteral(")\n");
  t += QStringLiteral(
      "left join KX_MIERNIKI Mierniki on (Mierniki.ID_CEL = Cele.ID_CEL)\n"
      "left join S_MIERNIKI SMierniki on (SMierniki.ID_MIERNIK = Mierniki.ID_MIERNIK and SMierniki.ID_MHIST = "
      "(select max(MW.ID_MHIST) from S_MIERNIKI MW where MW.ID_MIERNIK = Mierniki.ID_MIERNIK and MW.DATA_OD <= "
      "MW.DATA_DO and MW.DATA_DO >= Cele.DATA_OD and MW.DATA_OD <= Cele.DATA_DO))\n");
  // 6 and 6a read the plan year's window and 7 and 7a the following year's. Within each pair, only
  // the document type and value kind passed differ.
  t += zlaczenieWartosci(QStringLiteral("6"), "DATA_POCZ", "DATA_KONC", 2, 6);
  t += zlaczenieWartosci(QStringLiteral("6a"), "DATA_POCZ", "DATA_KONC", 1, 4);
  t += zlaczenieWartosci(QStringLiteral("7"), "NAST_DATA_POCZ", "NAST_DATA_KONC", 2, 6);
  t += zlaczenieWartosci(QStringLiteral("7a"), "NAST_DATA_POCZ", "NAST_DATA_KONC", 1, 4);
  // Chained, so D2 needs a matching D1 and D3 a matching D2.
  t += zlaczeniePotomka(1, QStringLiteral("Zadania"));
  t += zlaczeniePotomka(2, QStringLiteral("D1"));
  t += zlaczeniePotomka(3, QStringLiteral("D2"));
  // J0 is the unit of the generation chosen by LEVEL_NO. It is null at level 0, where the unit
  // columns use SJb.
  t += QStringLiteral(
      "left join KX_S_JB J0 on (J0.ID_JB = case Zadania.LEVEL_NO when 1 then D1.ID_JB when 2 then D2.ID_JB when 3 "
      "then D3.ID_JB end)\n");
  t += QStringLiteral(
      "where (Cele.TYP_CELU = 1 or Cele.TYP_CELU = 3)\n"
      "and (Cele.DATA_OD <= Cele.DATA_DO and Cele.DATA_DO >= :DATA_POCZ and Cele.DATA_OD <= :DATA_KONC)\n");
  // Measures of TYP 3, 4 and 5 go only to the summed query, and all others only to the detail one.
  // Rows without a measure appear in both.
  if (sumy) {
    t += QStringLiteral(
        "and ((SMierniki.TYP is null) or (SMierniki.TYP in (3,4,5)))\n"
        "group by Cele.TYP_CELU, Cele.KOD_CELU, Zadania.KOD_Z, SMierniki.KOD, SMierniki.TYP\n"
        "order by 1, 2, 4, 6");
  } else {
    // 22 is ZADAN0_KOD.
    t += QStringLiteral(
        "and ((SMierniki.TYP is null) or (SMierniki.TYP not in (3,4,5)))\n"
        "order by 1, 2, 4, 6, 22");
  }
  return t;
}

// Each level's columns start with the keys its master link matches, and levels 0 to 2 use select
// distinct. The goal and measure joins repeat rows for them, while level 3 keeps every measure
// row.
QString TBudzetZadanioDrukDane::TekstCeleObce(int poziom) {
  QString kolumny;
  switch (poziom) {
    case 0:
      kolumny = QStringLiteral(
          "SCelStrat.ID_CELSTRAT, SCelStrat.ID_HIST, SCelStrat.KOD as KOD_CELSTRAT, SCelStrat.NAZWA as NAZWA_CELSTRAT");
      break;
    case 1:
      kolumny = QStringLiteral(
          "SCelStrat.ID_CELSTRAT, SCelStrat.ID_HIST, Zadania.ID_ZADANIA, Zadania.ID_ZHIST, Zadania.KOD_Z as "
          "KOD_ZADANIA, Zadania.NAZWA as NAZWA_ZADANIA");
      break;
    case 2:
      kolumny = QStringLiteral(
          "SCelStrat.ID_CELSTRAT, SCelStrat.ID_HIST, Zadania.ID_ZADANIA, Zadania.ID_ZHIST, Cele.ID_CEL, "
          "Cele.ID_CHIST, Cele.KOD_CELU, Cele.CEL as NAZWA_CELU");
      break;
    default: {
      kolumny = QStringLiteral(
          "SCelStrat.ID_CELSTRAT, SCelStrat.ID_HIST, Zadania.ID_ZADANIA, Zadania.ID_ZHIST, Cele.ID_CEL, "
          "Cele.ID_CHIST, Mierniki.ID_MIERNIKI, SMierniki.KOD as KOD_MIERNIKA, SMierniki.NAZWA as NAZWA_MIERNIKA, "
          "SMierniki.JMIARY as JMIARY_MIERNIKA, SMierniki.TYP as TYP_MIERNIKA");
      // Twelve columns per measurement alias, named POMIAR<alias>_<column>, for example
      // POMIARPLA_WART_I.
      for (const char* p : {"PLA", "WYK"}) {
        const QString a = QString::fromLatin1(p);
        for (const char* c : {"ID_MIERNIK_W", "ID_ZADANIA", "RODZAJ", "WART_T", "WART_I", "WART_F", "WSK_F", "WSK_T",
                              "ROKB_P", "DATA_M", "ID_SPRAW", "TYP_SPRAW"})
          kolumny += QStringLiteral(", Pomiar%1.%2 as POMIAR%1_%2").arg(a, QLatin1String(c));
      }
      break;
    }
  }
  QString t = (poziom == 3 ? QStringLiteral("select ") : QStringLiteral("select distinct ")) + kolumny +
              QStringLiteral("\nfrom S_CELSTRAT SCelStrat\n");
  // The goal version is the highest ID_CHIST. UstawOkna deletes the three marked window lines
  // whole when OknoCelow is off, leaving only the ID match. The closing parentheses sit on their
  // own line so the deletion keeps the SQL balanced.
  t += QStringLiteral(
      "inner join KX_CELE Cele on (SCelStrat.ID_CELSTRAT = Cele.ID_CELSTRAT and Cele.ID_CHIST = (select "
      "max(CelMaks.ID_CHIST) from KX_CELE CelMaks where CelMaks.ID_CEL = Cele.ID_CEL\n");
  t += QStringLiteral(
           "and coalesce(CelMaks.DATA_OD, date '0001-01-01') <= coalesce(CelMaks.DATA_DO, date '9999-12-31') %1\n"
           "and coalesce(CelMaks.DATA_OD, date '0001-01-01') <= :DATA_CEL_KONC %1\n"
           "and coalesce(CelMaks.DATA_DO, date '9999-12-31') >= :DATA_CEL_POCZ %1\n")
           .arg(zn(ZnacznikiDruku::OknoCelow));
  t += QStringLiteral("))\n");
  // The task version must overlap the goal's dates, with open ends read as the far dates. As an
  // inner join, it drops goals with no such task.
  t += QStringLiteral(
      "inner join KX_ZADANIA Zadania on (Cele.ID_ZADANIA = Zadania.ID_ZADANIA and Zadania.ID_ZHIST = (select "
      "max(ZadMaks.ID_ZHIST) from KX_ZADANIA ZadMaks where ZadMaks.ID_ZADANIA = Zadania.ID_ZADANIA and "
      "coalesce(ZadMaks.DATAH_OD, date '0001-01-01') <= coalesce(ZadMaks.DATAH_DO, date '9999-12-31') and "
      "coalesce(ZadMaks.DATAH_OD, date '0001-01-01') <= coalesce(Cele.DATA_DO, date '9999-12-31') and "
      "coalesce(ZadMaks.DATAH_DO, date '9999-12-31') >= coalesce(Cele.DATA_OD, date '0001-01-01')))\n");
  t += QStringLiteral("left join KX_MIERNIKI Mierniki on (Mierniki.ID_CEL = Cele.ID_CEL)\n");
  // Same layout as the goal window: the marked lines carry OknoMiernikow's marker and can be
  // deleted whole, and the parentheses close on a separate line.
  t += QStringLiteral(
      "left join S_MIERNIKI SMierniki on (SMierniki.ID_MIERNIK = Mierniki.ID_MIERNIK and SMierniki.ID_MHIST = "
      "(select max(MierMaks.ID_MHIST) from S_MIERNIKI MierMaks where MierMaks.ID_MIERNIK = Mierniki.ID_MIERNIK\n");
  t += QStringLiteral(
           "and coalesce(MierMaks.DATA_OD, date '0001-01-01') <= coalesce(MierMaks.DATA_DO, date '9999-12-31') %1\n"
           "and coalesce(MierMaks.DATA_OD, date '0001-01-01') <= :DATA_MIER_KONC %1\n"
           "and coalesce(MierMaks.DATA_DO, date '9999-12-31') >= :DATA_MIER_POCZ %1\n")
           .arg(zn(ZnacznikiDruku::OknoMiernikow));
  t += QStringLiteral("))\n");
  // Only the measure level joins measurements, for the days bound as DATA_M_PLANU and
  // DATA_M_WYKONANIA with RODZAJ 6 and 4 respectively.
  if (poziom == 3) {
    t += QStringLiteral(
        "left join KX_MIERNIKI_W PomiarPLA on (PomiarPLA.ID_MIERNIKI = Mierniki.ID_MIERNIKI and PomiarPLA.DATA_M = "
        ":DATA_M_PLANU and PomiarPLA.RODZAJ = 6)\n"
        "left join KX_MIERNIKI_W PomiarWYK on (PomiarWYK.ID_MIERNIKI = Mierniki.ID_MIERNIKI and PomiarWYK.DATA_M = "
        ":DATA_M_WYKONANIA and PomiarWYK.RODZAJ = 4)\n");
  }
  if (poziom >= 1) t += QStringLiteral("where Cele.ID_CELSTRAT is not null\n");
  // Positions follow each level's column list. Level 0 sorts by KOD_CELSTRAT and NAZWA_CELSTRAT,
  // level 1 by the two keys then the task's code and name, and level 2 by four keys then KOD_CELU
  // and NAZWA_CELU.
  switch (poziom) {
    case 0:
      t += QStringLiteral("order by 3, 4");
      break;
    case 1:
      t += QStringLiteral("order by 1, 2, 5, 6");
      break;
    case 2:
      t += QStringLiteral("order by 1, 2, 3, 4, 7, 8");
      break;
    default:
      t += QStringLiteral("order by 1, 2, 3, 4, 5, 6, SMierniki.KOD, SMierniki.NAZWA, PomiarPLA.ID_MIERNIK_W, PomiarWYK.ID_MIERNIK_W");
      break;
  }
  return t;
}

// Whole calendar years. The following year's bounds feed NAST_DATA_POCZ and NAST_DATA_KONC, the
// windows of the 7 and 7a columns.
void TBudzetZadanioDrukDane::UstawRokPlanu(int rok) {
  RokPlanu = rok;
  PlanPocz = QDate(rok, 1, 1);
  PlanKonc = QDate(rok, 12, 31);
  NastPocz = QDate(rok + 1, 1, 1);
  NastKonc = QDate(rok + 1, 12, 31);
}

// These bounds are used only as S_JB's window in OtworzJednostki.
void TBudzetZadanioDrukDane::UstawRokBudzetu(int rok) {
  RokBudzetu = rok;
  BudzetPocz = QDate(rok, 1, 1);
  BudzetKonc = QDate(rok, 12, 31);
}

// The SQL is rewritten by marked lines, so q is closed first. With either list non-empty the unit
// join becomes inner, and tasks whose unit is not listed drop out. With both lists empty it goes
// back to left.
void TBudzetZadanioDrukDane::UstawFiltrJednostek(db::SqlQuery& q) {
  try {
    q.close();
    QStringList l = q.sql().split(QLatin1Char('\n'));
    if (!ListaJednostek.isEmpty() || !ListaTypow.isEmpty())
      Util::ZamienWLiniiSQL(l, zn(Zlaczenie), QStringLiteral("left"), QStringLiteral("inner"));
    else
      Util::ZamienWLiniiSQL(l, zn(Zlaczenie), QStringLiteral("inner"), QStringLiteral("left"));
    // Two codes give "and SJb.KOD_JB in (:JB_0, :JB_1)" followed by the marker, so a later call
    // finds the line again. An empty list leaves only the marker.
    Util::PodmienLinieSQL(l, zn(Jednostki),
                          ListaJednostek.isEmpty()
                              ? zn(Jednostki)
                              : QStringLiteral("and SJb.KOD_JB in (%1) %2").arg(Miejsca(QStringLiteral("JB"), int(ListaJednostek.size())), zn(Jednostki)));
    Util::PodmienLinieSQL(l, zn(Typy),
                          ListaTypow.isEmpty()
                              ? zn(Typy)
                              : QStringLiteral("and SJb.TYP_JB in (%1) %2").arg(Miejsca(QStringLiteral("TYP"), int(ListaTypow.size())), zn(Typy)));
    q.setSql(l.join(QLatin1Char('\n')));
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-UstawFiltrJednostek-K2F7"));
  }
}

// The unit codes are bound after the dates and levels through UstawKody. It skips placeholders the
// text lacks, so this must follow UstawFiltrJednostek or the new JB_ and TYP_ names stay unbound.
void TBudzetZadanioDrukDane::UstawParametry(db::SqlQuery& q) {
  try {
    q.setParam(QStringLiteral("DATA_POCZ"), PlanPocz);
    q.setParam(QStringLiteral("DATA_KONC"), PlanKonc);
    q.setParam(QStringLiteral("NAST_DATA_POCZ"), NastPocz);
    q.setParam(QStringLiteral("NAST_DATA_KONC"), NastKonc);
    q.setParam(QStringLiteral("LEVEL_POCZ"), PoziomPocz);
    q.setParam(QStringLiteral("LEVEL_KONC"), PoziomKonc);
    UstawKody(q, QStringLiteral("JB"), ListaJednostek);
    UstawKody(q, QStringLiteral("TYP"), ListaTypow);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-UstawParametry-P8W1"));
  }
}

// Lines deleted here are gone from q's SQL. A window turned back on needs the full text restored
// first, as OtworzCeleObce does.
void TBudzetZadanioDrukDane::UstawOkna(db::SqlQuery& q) {
  try {
    q.close();
    QStringList l = q.sql().split(QLatin1Char('\n'));
    if (!OknoCelow) Util::UsunLinieZawierajace(l, zn(ZnacznikiDruku::OknoCelow));
    if (!OknoMiernikow) Util::UsunLinieZawierajace(l, zn(ZnacznikiDruku::OknoMiernikow));
    q.setSql(l.join(QLatin1Char('\n')));
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-UstawOkna-O4C9"));
  }
}

// Window dates are bound only while the window is on, matching UstawOkna deleting their lines
// otherwise. The measurement days are bound only where the text has them, that is on level 3.
void TBudzetZadanioDrukDane::UstawParametryOkien(db::SqlQuery& q) {
  try {
    if (OknoCelow) {
      q.setParam(QStringLiteral("DATA_CEL_POCZ"), CelePocz);
      q.setParam(QStringLiteral("DATA_CEL_KONC"), CeleKonc);
    }
    if (OknoMiernikow) {
      q.setParam(QStringLiteral("DATA_MIER_POCZ"), MiernikiPocz);
      q.setParam(QStringLiteral("DATA_MIER_KONC"), MiernikiKonc);
    }
    if (q.hasParam(QStringLiteral("DATA_M_PLANU"))) q.setParam(QStringLiteral("DATA_M_PLANU"), DzienPlanu);
    if (q.hasParam(QStringLiteral("DATA_M_WYKONANIA"))) q.setParam(QStringLiteral("DATA_M_WYKONANIA"), DzienWykonania);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-UstawParametryOkien-Q5N2"));
  }
}

// Each Zamknij* catches its own errors, so this handler sees only what escapes them.
void TBudzetZadanioDrukDane::ZamknijWszystko() {
  try {
    ZamknijPlan();
    ZamknijCeleObce();
    ZamknijJednostki();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-ZamknijWszystko-Z1A4"));
  }
}

// Used by the destructor. Every dataset gets its own close attempt even if another fails.
void TBudzetZadanioDrukDane::ZamknijWszystkoCicho() {
  ZamknijPlanCicho();
  ZamknijCeleObceCicho();
  ZamknijJednostkiCicho();
}

// Binds the budget year's bounds, not the plan year's. Rows for units without access are then
// dropped by the filter.
void TBudzetZadanioDrukDane::OtworzJednostki() {
  TKlepsydra k;
  try {
    S_JB.close();
    S_JB.setParam(QStringLiteral("DATA_POCZ"), BudzetPocz);
    S_JB.setParam(QStringLiteral("DATA_KONC"), BudzetKonc);
    S_JB.open();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-OtworzJednostki-J6B3"));
  }
}

void TBudzetZadanioDrukDane::OtworzTypyJednostek() {
  TKlepsydra k;
  try {
    S_JB_TYPY.close();
    S_JB_TYPY.open();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-OtworzTypyJednostek-T7H1"));
  }
}

// The order is close, rewrite the unit lines, bind, open. The close must come before the SQL
// change, and binding needs the rewritten placeholders.
void TBudzetZadanioDrukDane::OtworzPlanDzialalnosci() {
  TKlepsydra k;
  try {
    PlanDzialalnosci.close();
    UstawFiltrJednostek(PlanDzialalnosci);
    UstawParametry(PlanDzialalnosci);
    PlanDzialalnosci.open();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-OtworzPlanDzialalnosci-D3L8"));
  }
}

void TBudzetZadanioDrukDane::OtworzPlanDzialalnosciSumy() {
  TKlepsydra k;
  try {
    PlanDzialalnosciSumy.close();
    UstawFiltrJednostek(PlanDzialalnosciSumy);
    UstawParametry(PlanDzialalnosciSumy);
    PlanDzialalnosciSumy.open();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-OtworzPlanDzialalnosciSumy-S2M5"));
  }
}

void TBudzetZadanioDrukDane::OtworzPlan() {
  try {
    OtworzPlanDzialalnosci();
    OtworzPlanDzialalnosciSumy();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-OtworzPlan-N4R6"));
  }
}

// The chain is closed from the details up, then each level gets its full text back from its line
// list. That way a window switched on again regains the lines an earlier UstawOkna removed.
void TBudzetZadanioDrukDane::OtworzCeleObce() {
  TKlepsydra k;
  try {
    ZamknijCeleObce();
    const std::pair<db::ReadOnlySqlQuery*, const QStringList*> poziomy[] = {
        {&CeleObce, &CeleObceSQL},
        {&CeleObceZadania, &CeleObceZadaniaSQL},
        {&CeleObceZadaniaCele, &CeleObceZadaniaCeleSQL},
        {&CeleObceZadaniaCeleMierniki, &CeleObceZadaniaCeleMiernikiSQL}};
    for (const auto& [q, tekst] : poziomy) {
      q->setSql(tekst->join(QLatin1Char('\n')));
      UstawOkna(*q);
      UstawParametryOkien(*q);
    }
    // masters first: a level finds its link fields in the level above
    CeleObce.open();
    CeleObceZadania.open();
    CeleObceZadaniaCele.open();
    CeleObceZadaniaCeleMierniki.open();
    // With all four open, each detail level is moved to its first row.
    OtworzZadaniaCelu();
    OtworzCeleZadania();
    OtworzMiernikiCelu();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-OtworzCeleObce-C9E2"));
  }
}

void TBudzetZadanioDrukDane::OtworzZadaniaCelu() {
  try {
    CeleObceZadania.first();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-OtworzZadaniaCelu-Z5K1"));
  }
}

void TBudzetZadanioDrukDane::OtworzCeleZadania() {
  try {
    CeleObceZadaniaCele.first();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-OtworzCeleZadania-C6W3"));
  }
}

void TBudzetZadanioDrukDane::OtworzMiernikiCelu() {
  try {
    CeleObceZadaniaCeleMierniki.first();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-OtworzMiernikiCelu-M2P7"));
  }
}

void TBudzetZadanioDrukDane::ZamknijPlan() {
  try {
    PlanDzialalnosci.close();
    PlanDzialalnosciSumy.close();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-ZamknijPlan-X3Y8"));
  }
}

void TBudzetZadanioDrukDane::ZamknijPlanCicho() {
  cicho([this] { PlanDzialalnosci.close(); });
  cicho([this] { PlanDzialalnosciSumy.close(); });
}

// Details are closed before their masters, the reverse of the opening order.
void TBudzetZadanioDrukDane::ZamknijCeleObce() {
  try {
    CeleObceZadaniaCeleMierniki.close();
    CeleObceZadaniaCele.close();
    CeleObceZadania.close();
    CeleObce.close();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-ZamknijCeleObce-V8J4"));
  }
}

void TBudzetZadanioDrukDane::ZamknijCeleObceCicho() {
  cicho([this] { CeleObceZadaniaCeleMierniki.close(); });
  cicho([this] { CeleObceZadaniaCele.close(); });
  cicho([this] { CeleObceZadania.close(); });
  cicho([this] { CeleObce.close(); });
}

void TBudzetZadanioDrukDane::ZamknijJednostki() {
  try {
    S_JB.close();
    S_JB_TYPY.close();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BudzetZadanioDruk-ZamknijJednostki-G1U6"));
  }
}

void TBudzetZadanioDrukDane::ZamknijJednostkiCicho() {
  cicho([this] { S_JB.close(); });
  cicho([this] { S_JB_TYPY.close(); });
}

// The access level comes from the UprawnienieDoJednostki hook of dmSlwB::Powiazania() when one is
// set, otherwise from dmMain. Only dmMain::DostepBrak hides a unit, and every other level shows
// it.
void TBudzetZadanioDrukDane::S_JBFilterRecord(db::Dataset& ds, bool& accept) {
  const int id = ds.fieldByName(QStringLiteral("ID_JB")).asInteger();
  const auto& zPowiazan = dmSlwB::Powiazania().UprawnienieDoJednostki;
  const int poziom = zPowiazan ? zPowiazan(id) : dmMain::UprawnienieDoJednostki(id);
  accept = poziom != dmMain::DostepBrak;
}

// RODZAJ 0 and 1 map to texts, while null or other values leave t_RODZAJ empty. BUDZET equal to 0
// gives "budżetowa" and IsB "B"; null or any other value gives "pozabudżetowa" and an empty IsB.
void TBudzetZadanioDrukDane::S_JB_TYPYCalcFields(db::Dataset& ds) {
  QString rodzaj;
  const db::Field& r = ds.fieldByName(QStringLiteral("RODZAJ"));
  switch (r.isNull() ? -1 : r.asInteger()) {
    case 0:
      rodzaj = QStringLiteral("wewnętrzna/organizacyjna");
      break;
    case 1:
      rodzaj = QStringLiteral("zewnętrzna");
      break;
    default:
      break;
  }
  ds.fieldByName(QStringLiteral("t_RODZAJ")).setValue(rodzaj);
  const db::Field& b = ds.fieldByName(QStringLiteral("BUDZET"));
  const bool budzetowa = !b.isNull() && b.asInteger() == 0;
  ds.fieldByName(QStringLiteral("t_BUDZET"))
      .setValue(budzetowa ? QStringLiteral("budżetowa") : QStringLiteral("pozabudżetowa"));
  ds.fieldByName(QStringLiteral("IsB")).setValue(budzetowa ? QStringLiteral("B") : QString());
}
