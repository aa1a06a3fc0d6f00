// Terms, classification lines, their level sums and the plan check of the documents data module.
#include <QDate>
#include <QScopeGuard>
#include <QStringList>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/FmLocateData.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

// The five key columns of a line, in the order KluczWiersza builds its key list, so one key list
// serves every lookup on the sum sets.
const QString kKluczLinii = QStringLiteral("DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA");

// The counted version of every chain on the cut-off date: the highest not deleted version dated
// not after it. Only the chains with a version meeting `lancuchy` (on alias w) are grouped: the
// outer condition keeps no other chain, and grouping every chain of every unit is slow.
QString PoliczoneWersje(const QString& lancuchy) {
  // The returned text begins at "from" and ends inside the where clause, so each caller appends
  // its own conditions starting with "and"; only terms whose year equals :ROKB are summed, which
  // makes every level sum a sum of one term year.
  return QStringLiteral(
             "from FK_DEKRETACJA dekrp\n"
             "join FK_TERMINY term on term.ID = dekrp.ID_TERMINY\n"
             "join FK_DOKUMENTY dok on dok.ID = term.ID_DOKUMENTY\n"
             "join (select d.ID_PIERWOTNY, max(d.WERSJA) as WERSJA\n"
             "      from (select distinct w.ID_PIERWOTNY from FK_DOKUMENTY w where %1) lan\n"
             "      join FK_DOKUMENTY d on d.ID_PIERWOTNY = lan.ID_PIERWOTNY\n"
             "      join FK_S_STATUSY s on d.STATUS = s.ID\n"
             "      where d.DATA_DOK <= :DATA_DOK and s.CZY_USUNIETY = 'N' group by d.ID_PIERWOTNY) ost\n"
             "  on ost.ID_PIERWOTNY = dok.ID_PIERWOTNY and ost.WERSJA = dok.WERSJA\n"
             "where extract(year from term.TERMIN) = :ROKB\n")
      .arg(lancuchy);
}

// The unit's chains come through its index; the outer `dok.ID_JB + 0` keeps the engine from
// merging that index into every chain's lookup of its counted version.
const char* const kLancuchyJednostki = "w.ID_JB = :ID_JB";

// The sum statement of one level: the five key columns, the grouping column `grupa` and the summed
// amount, with the null task turned into 0. `grupa` is added to the group by only when it is a
// "dok." column, since a constant such as "0 as ID_PARENT" cannot be grouped; for example
// "dok.ID_PARENT" makes the statement end in ", dok.ID_PARENT".
QString SumaLinii(const QString& lancuchy, const QString& warunek, const QString& grupa) {
  return QStringLiteral("select dekrp.DZIAL, dekrp.ROZDZIAL, dekrp.PAR, dekrp.PAR4, coalesce(dekrp.ID_ZADANIA, 0) as ID_ZADANIA, ") +
         grupa + QStringLiteral(", sum(dekrp.KWOTA) as KWOTA\n") + PoliczoneWersje(lancuchy) + warunek +
         QStringLiteral("\ngroup by dekrp.DZIAL, dekrp.ROZDZIAL, dekrp.PAR, dekrp.PAR4, coalesce(dekrp.ID_ZADANIA, 0)") +
         (grupa.startsWith(QLatin1String("dok.")) ? QStringLiteral(", ") + grupa : QString());
}

// A member or group row valid for the document: its range is sound, begins by the cut-off date
// and ends in the document's year or later.
QString Wazny(const char* alias) {
  // A null DATA_OD counts as the earliest date and a null DATA_DO as the latest, so open-ended
  // rows are valid; the statement using it must have :DATA_DOK and :POCZATEK_ROKU set, which
  // UstawParametryPoziomu does.
  const QString a = QLatin1String(alias);
  return QStringLiteral("coalesce(%1.DATA_OD, date '0001-01-01') <= coalesce(%1.DATA_DO, date '9999-12-31') and "
                        "coalesce(%1.DATA_OD, date '0001-01-01') <= :DATA_DOK and "
                        "coalesce(%1.DATA_DO, date '9999-12-31') >= :POCZATEK_ROKU")
      .arg(a);
}

// A null task becomes 0 so the key matches the coalesce(ID_ZADANIA, 0) of the sum statements; with
// a null a line without a task would never find its sum.
QVariantList KluczWiersza(db::Dataset& d) {
  QVariant zadanie = d.fieldByName(QStringLiteral("ID_ZADANIA")).value();
  if (zadanie.isNull()) zadanie = 0;
  return {d.fieldByName(QStringLiteral("DZIAL")).value(), d.fieldByName(QStringLiteral("ROZDZIAL")).value(),
          d.fieldByName(QStringLiteral("PAR")).value(), d.fieldByName(QStringLiteral("PAR4")).value(), zadanie};
}

// A closed set yields a null QVariant just as the caller would treat a missing key, so Kwota later
// reads both as zero.
QVariant Suma(db::Dataset& zbior, const QVariantList& klucz) {
  if (!zbior.isActive()) return {};
  return zbior.lookup(kKluczLinii, klucz, QStringLiteral("KWOTA"));
}

// A null value is zero, a stored Currency is taken as it is, and any other value (such as a
// database decimal) goes through double.
Currency Kwota(const QVariant& v) {
  if (v.isNull()) return Currency();
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
  return Currency::fromDouble(v.toDouble());
}

// Unlike DataGraniczna and PlanGrupujacy, which fall back when Ustawienia() is null, the checks
// that read the register's settings through this stop with an AppError.
TUstawienia& UstawieniaRejestru() {
  TUstawienia* u = Ustawienia();
  if (!u) throw AppError(QStringLiteral("Brak ustawień programu."));
  return *u;
}

}  // namespace

// The statements of the sums of one level; the level sum of a top-level document is the unit's
// own (its plan is the unit's), a sub-document's the sum of its parent's sub-documents.
const QString& TDataDokumenty::PoziomGlowny() {
  // Built once per program run; the top-level documents of the unit dated in the document's year
  // (:ROK_DOK), with a constant 0 in the place of the parent column.
  static const QString s = SumaLinii(
      QLatin1String(kLancuchyJednostki),
      QStringLiteral("and (dok.ID_PARENT is NULL or dok.ID_PARENT = 0) and dok.ID_JB + 0 = :ID_JB "
                     "and extract(year from dok.DATA_DOK) = :ROK_DOK"),
      QStringLiteral("0 as ID_PARENT"));
  return s;
}

// Every sub-document of the same parent, the chains narrowed first by w.ID_PARENT so only that
// parent's chains are grouped.
const QString& TDataDokumenty::PoziomPodrzedny() {
  static const QString s = SumaLinii(QStringLiteral("w.ID_PARENT = :ID_PARENT"),
                                     QStringLiteral("and dok.ID_PARENT = :ID_PARENT"), QStringLiteral("dok.ID_PARENT"));
  return s;
}

// Sets the statements and handlers of the level sums, the term lists and the line list; it has to
// run before any of them is opened.
void TDataDokumenty::InicjujDekretacje() {
  QueryWyzej.setName(QStringLiteral("QueryWyzej"));
  // The counted version of the superior document: the current document's ID_PARENT (filled from
  // QueryDok by UstawParametryPoziomu) is matched against the superior chain's ID_PIERWOTNY.
  QueryWyzej.setSql(SumaLinii(QStringLiteral("w.ID_PIERWOTNY = :ID_PARENT"), QStringLiteral("and dok.ID_PIERWOTNY = :ID_PARENT"), QStringLiteral("dok.ID_PIERWOTNY")));
  QueryNizej.setName(QStringLiteral("QueryNizej"));
  // The sub-documents whose ID_PARENT is the current document's chain; UstawParametryPoziomu gives
  // this set the document's own date, not the cut-off date.
  QueryNizej.setSql(SumaLinii(QStringLiteral("w.ID_PARENT = :ID_PIERWOTNY"), QStringLiteral("and dok.ID_PARENT = :ID_PIERWOTNY"), QStringLiteral("dok.ID_PARENT")));
  QueryPoziom.setName(QStringLiteral("QueryPoziom"));
  // Starts on the top-level statement; UstawParametryPoziomu swaps in the sub-document one before
  // each open or refresh when the current document has a parent.
  QueryPoziom.setSql(PoziomGlowny());
  QueryPlan.setName(QStringLiteral("QueryPlan"));
  // The unit's plan for the budget year from resolutions in force by the cut-off date; the
  // constant 0 as ID_PIERWOTNY gives it the same columns as QueryWyzej, so either can serve as the
  // superior set.
  QueryPlan.setSql(QStringLiteral(
      "select budjp.DZIAL, budjp.ROZDZIAL, budjp.PAR, budjp.PAR4, coalesce(budjp.ID_ZADANIA, 0) as ID_ZADANIA, "
      "0 as ID_PIERWOTNY, sum(budjp.WARTOSC) as KWOTA\n"
      "from KX_BUDZET_J_POZ budjp\n"
      "join KX_BUDZET_J budj on budj.IDSPRAW = budjp.IDSPRAW\n"
      "join KX_UCHWALY uchw on uchw.ID_UCHWALY = budj.ID_UCHWALY\n"
      "where budj.ID_JB = :ID_JB and budj.STATUS = :STATU and budjp.PRZEPLYW = 'W'\n"
      "  and uchw.DATA_UOD <= :DATA_DOK and uchw.ROKB = :C_ROKB\n"
      "group by budjp.DZIAL, budjp.ROZDZIAL, budjp.PAR, budjp.PAR4, coalesce(budjp.ID_ZADANIA, 0)"));
  QueryPlan.setParam(QStringLiteral("STATU"), 9);
  // the plan held in grouping paragraphs: G' the special group the plan is written on, G the
  // group of official paragraphs that KX_KODY_GRUP pairs with it
  QueryPlanFejk.setName(QStringLiteral("QueryPlanFejk"));
  // Spreads each plan row written on a paragraph of the special group onto every official
  // paragraph m.PAR of the paired group and every fourth digit p4 in the special group's PAR4GSET,
  // each member and group row checked with Wazny.
  QueryPlanFejk.setSql(
      QStringLiteral("select budjp.DZIAL, budjp.ROZDZIAL, coalesce(budjp.ID_ZADANIA, 0) as ID_ZADANIA, m.PAR, p4.PAR4, "
                     "cast(coalesce(sum(budjp.WARTOSC), 0) as decimal(18,2)) as KWOTA\n"
                     "from KX_BUDZET_J_POZ budjp\n"
                     "join KX_BUDZET_J budj on budj.IDSPRAW = budjp.IDSPRAW\n"
                     "join KX_UCHWALY uchw on uchw.ID_UCHWALY = budj.ID_UCHWALY\n"
                     "join KX_GRUPY_PAR mf on mf.PAR = budjp.PAR and ") +
      Wazny("mf") +
      QStringLiteral("\njoin KX_S_GRUPY_PAR_X gf on gf.ID_GRPAR = mf.ID_GRPAR and gf.RODZAJ = 0 and ") + Wazny("gf") +
      QStringLiteral("\njoin S_PARW4 p4 on gf.PAR4GSET containing p4.PAR4\n"
                     "join KX_KODY_GRUP kg on kg.KOD_GRPAR_FEJK = gf.KOD_GRPAR\n"
                     "join KX_S_GRUPY_PAR_X g on g.KOD_GRPAR = kg.KOD_GRPAR and g.RODZAJ = 0 and ") +
      Wazny("g") + QStringLiteral("\njoin KX_GRUPY_PAR m on m.ID_GRPAR = g.ID_GRPAR and ") + Wazny("m") +
      QStringLiteral("\nwhere budj.ID_JB = :ID_JB and budj.STATUS = :STATU and budjp.PRZEPLYW = 'W'\n"
                     "  and uchw.DATA_UOD <= :DATA_DOK and uchw.ROKB = :C_ROKB\n"
                     "group by budjp.DZIAL, budjp.ROZDZIAL, coalesce(budjp.ID_ZADANIA, 0), m.PAR, p4.PAR4\n"
                     "order by 1, 2, 3, 4, 5"));
  QueryPlanFejk.setParam(QStringLiteral("STATU"), 9);
  // the unit's top-level lines on the keys of the grouping plan: every fourth digit the special
  // group allows (the special group must have a valid member; it does not multiply the sum)
  const QString liniePoGrupach =
      PoliczoneWersje(QLatin1String(kLancuchyJednostki)) +
      QStringLiteral("and (dok.ID_PARENT is NULL or dok.ID_PARENT = 0) and dok.ID_JB + 0 = :ID_JB "
                     "and extract(year from dok.DATA_DOK) = :ROK_DOK\n"
                     "and exists (select 1 from KX_GRUPY_PAR m join KX_S_GRUPY_PAR_X g on g.ID_GRPAR = m.ID_GRPAR "
                     "and g.RODZAJ = 0 and ") +
      Wazny("g") +
      QStringLiteral(" join KX_KODY_GRUP kg on kg.KOD_GRPAR = g.KOD_GRPAR join KX_S_GRUPY_PAR_X gf on "
                     "gf.KOD_GRPAR = kg.KOD_GRPAR_FEJK and gf.RODZAJ = 0 and ") +
      Wazny("gf") + QStringLiteral(" and gf.PAR4GSET containing dekrp.PAR4 and gf.ID_GRPAR = grupa.ID_GRPAR where m.PAR = dekrp.PAR and ") +
      Wazny("m") + QStringLiteral(")\n");
  // Every valid group row of kind 0 joined as `grupa`; the exists condition of liniePoGrupach ties
  // it to the line through gf.ID_GRPAR = grupa.ID_GRPAR.
  const QString grupaFejk =
      QStringLiteral("join KX_S_GRUPY_PAR_X grupa on grupa.RODZAJ = 0 and ") + Wazny("grupa") + QStringLiteral("\n");
  QueryPlanFejkPoziom.setName(QStringLiteral("QueryPlanFejkPoziom"));
  // The replace inserts the extra joins between the joins of PoliczoneWersje and its where clause,
  // whose text begins with the searched words; if that text changed, nothing would be replaced and
  // the statement would lose these joins.
  QueryPlanFejkPoziom.setSql(
      QStringLiteral("select dekrp.DZIAL, dekrp.ROZDZIAL, dekrp.PAR, coalesce(dekrp.ID_ZADANIA, 0) as ID_ZADANIA, p4.PAR4, "
                     "cast(sum(dekrp.KWOTA) as decimal(18,2)) as KWOTA\n") +
      QString(liniePoGrupach).replace(QStringLiteral("where extract(year from term.TERMIN)"),
                                      grupaFejk + QStringLiteral("join S_PARW4 p4 on grupa.PAR4GSET containing p4.PAR4\n"
                                                                 "where exists (select 1 from KX_GRUPY_PAR mg where "
                                                                 "mg.ID_GRPAR = grupa.ID_GRPAR and ") +
                                          Wazny("mg") + QStringLiteral(") and extract(year from term.TERMIN)")) +
      QStringLiteral("group by dekrp.DZIAL, dekrp.ROZDZIAL, dekrp.PAR, coalesce(dekrp.ID_ZADANIA, 0), p4.PAR4"));
  QueryPoziomFejk.setName(QStringLiteral("QueryPoziomFejk"));
  // The same unit lines grouped onto the official paragraphs mg.PAR of the group, with the fourth
  // digit fixed to '0' instead of spread over p4.
  QueryPoziomFejk.setSql(
      QStringLiteral("select dekrp.DZIAL, dekrp.ROZDZIAL, mg.PAR, coalesce(dekrp.ID_ZADANIA, 0) as ID_ZADANIA, "
                     "cast('0' as char(1)) as PAR4, cast(sum(dekrp.KWOTA) as decimal(18,2)) as KWOTA\n") +
      QString(liniePoGrupach).replace(QStringLiteral("where extract(year from term.TERMIN)"),
                                      grupaFejk + QStringLiteral("join KX_GRUPY_PAR mg on mg.ID_GRPAR = grupa.ID_GRPAR and ") +
                                          Wazny("mg") + QStringLiteral("\nwhere extract(year from term.TERMIN)")) +
      QStringLiteral("group by dekrp.DZIAL, dekrp.ROZDZIAL, mg.PAR, coalesce(dekrp.ID_ZADANIA, 0)\n"
                     "order by 1, 2, 3, 4"));
  QueryWyzejLataNast.setName(QStringLiteral("QueryWyzejLataNast"));
  // The superior's lines of later years come from the version flagged OSTATNI_NIEUSUNIETY rather
  // than from the cut-off counting, for the term year :ROKB.
  QueryWyzejLataNast.setSql(QStringLiteral(
      "select dekrp.DZIAL, dekrp.ROZDZIAL, dekrp.PAR, dekrp.PAR4, coalesce(dekrp.ID_ZADANIA, 0) as ID_ZADANIA, "
      "dok.ID_PIERWOTNY, sum(dekrp.KWOTA) as KWOTA\n"
      "from FK_DEKRETACJA dekrp\n"
      "join FK_TERMINY term on term.ID = dekrp.ID_TERMINY\n"
      "join FK_DOKUMENTY dok on dok.ID = term.ID_DOKUMENTY\n"
      "where dok.ID_PIERWOTNY = :ID_PARENT and dok.OSTATNI_NIEUSUNIETY = 1 and extract(year from term.TERMIN) = :ROKB\n"
      "group by dekrp.DZIAL, dekrp.ROZDZIAL, dekrp.PAR, dekrp.PAR4, coalesce(dekrp.ID_ZADANIA, 0), dok.ID_PIERWOTNY"));
  QueryPlanLataNast.setName(QStringLiteral("QueryPlanLataNast"));
  // Only the keys of the plan of the year matter here: the amount is always null, and there is no
  // resolution date condition.
  QueryPlanLataNast.setSql(QStringLiteral(
      "select budjp.DZIAL, budjp.ROZDZIAL, budjp.PAR, budjp.PAR4, coalesce(budjp.ID_ZADANIA, 0) as ID_ZADANIA, "
      "0 as ID_PIERWOTNY, cast(null as double precision) as KWOTA\n"
      "from KX_BUDZET_J_POZ budjp\n"
      "join KX_BUDZET_J budj on budj.IDSPRAW = budjp.IDSPRAW\n"
      "join KX_UCHWALY uchw on uchw.ID_UCHWALY = budj.ID_UCHWALY\n"
      "where budj.ID_JB = :ID_JB and budj.STATUS = :STATU and budjp.PRZEPLYW = 'W' and uchw.ROKB = :C_ROKB\n"
      "group by budjp.DZIAL, budjp.ROZDZIAL, budjp.PAR, budjp.PAR4, coalesce(budjp.ID_ZADANIA, 0)"));
  QueryPlanLataNast.setParam(QStringLiteral("STATU"), 9);
  for (db::SqlQuery* q : std::initializer_list<db::SqlQuery*>{&QueryWyzej, &QueryPlan, &QueryWyzejLataNast,
                                                             &QueryPlanLataNast, &QueryPlanFejk}) {
    // The task filter of the superior sets: with no kind and no group set every row passes; a row
    // whose task is not in the dictionary passes only then; otherwise both set filters must match,
    // e.g. kind "X" with group 0 accepts every task of kind "X".
    q->onFilterRecord = [this](db::Dataset& d, bool& akceptuj) {
      const bool filtr = !filtrRodzaju_.isEmpty() || filtrGrupy_ != 0;
      db::Dataset* zadania = sluchacz_ ? sluchacz_->Zadania() : nullptr;
      QVariant zadanie;
      if (zadania && zadania->isActive())
        zadanie = zadania->lookup(QStringLiteral("ID_ZADANIA"), d.fieldByName(QStringLiteral("ID_ZADANIA")).value(),
                                  QStringLiteral("TYP_PG;GRUPA_WZP"));
      if (zadanie.isNull()) {
        akceptuj = !filtr;
        return;
      }
      // The two-field lookup returns its values in the order TYP_PG, GRUPA_WZP, which the indexes
      // 0 and 1 rely on.
      const QVariantList w = zadanie.toList();
      akceptuj = (filtrRodzaju_.isEmpty() || w.value(0).toString() == filtrRodzaju_) &&
                 (filtrGrupy_ == 0 || w.value(1).toInt() == filtrGrupy_);
    };
    q->setFiltered(true);
  }
  for (db::SqlQuery* q : std::initializer_list<db::SqlQuery*>{&QueryWyzej, &QueryNizej, &QueryPoziom, &QueryPlan,
                                                             &QueryWyzejLataNast, &QueryPlanLataNast, &QueryPlanFejk,
                                                             &QueryPlanFejkPoziom, &QueryPoziomFejk}) {
    // Parameters are set again before every open and refresh, so each level set follows the
    // current document and the year of the current term.
    q->beforeOpen = [this, q](db::Dataset&) { UstawParametryPoziomu(*q); };
    q->beforeRefresh = [this, q](db::Dataset&) { UstawParametryPoziomu(*q); };
  }

  QueryTerminy.setName(QStringLiteral("QueryTerminy"));
  // With :AKTYWNE = 1 every term of the document is listed, with 0 only those whose year, compared
  // as text, equals :C_ROKB.
  QueryTerminy.setSql(QStringLiteral(
      "select ID, ID_DOKUMENTY, TERMIN, KWOTA from FK_TERMINY where ID_DOKUMENTY = :ID and "
      "(:AKTYWNE = 1 or cast(extract(year from TERMIN) as varchar(4)) = :C_ROKB) order by TERMIN"));
  QueryTerminy.setKeyFields(QStringLiteral("ID"));
  QueryTerminy.setUpdateTable(QStringLiteral("FK_TERMINY"), QStringLiteral("ID"));
  // A new term has ID 0 and belongs to the current document of the list.
  QueryTerminy.onNewRecord = [this](db::Dataset& d) {
    d.fieldByName(QStringLiteral("ID")).setValue(0);
    d.fieldByName(QStringLiteral("ID_DOKUMENTY")).setValue(QueryDok.fieldByName(QStringLiteral("ID")).value());
  };
  QueryTerminy.beforePost = [this](db::Dataset& d) { QueryTerminyBeforePost(d); };
  QueryLataNastepne.setName(QStringLiteral("QueryLataNastepne"));
  QueryLataNastepne.setSql(QStringLiteral(
      "select ID, ID_DOKUMENTY, TERMIN, KWOTA from FK_TERMINY where ID_DOKUMENTY = :ID and "
      "cast(extract(year from TERMIN) as varchar(4)) <> :C_ROKB order by TERMIN"));
  QueryLataNastepne.setKeyFields(QStringLiteral("ID"));
  QueryLataNastepne.setUpdateTable(QStringLiteral("FK_TERMINY"), QStringLiteral("ID"));
  // The next-years list takes the same new-row and pre-post handlers as the year's list.
  QueryLataNastepne.onNewRecord = QueryTerminy.onNewRecord;
  QueryLataNastepne.beforePost = QueryTerminy.beforePost;
  for (db::SqlQuery* t : {&QueryTerminy, &QueryLataNastepne}) {
    t->afterOpen = [this](db::Dataset& d) {
      // Any change of a term amount sets zmianaKwotyTerminu_, which ZamknijSzczegoly reads to
      // decide on refreshing the list.
      d.fieldByName(QStringLiteral("KWOTA")).onChange = [this](db::Field&) { zmianaKwotyTerminu_ = true; };
    };
    t->afterScroll = [this, t](db::Dataset&) {
      // the sums are of the current term's year
      if (t == &Terminy() && poziomyOtwarte_) OdswiezPoziomy();
    };
    t->afterPost = [this, t](db::Dataset& d) {
      // The date is kept before the refresh so the same term is found again; with two terms on one
      // date the locate stops at the first.
      const QVariant termin = d.fieldByName(QStringLiteral("TERMIN")).value();
      t->refresh();
      t->locate(QStringLiteral("TERMIN"), termin);
    };
  }

  QueryDekretacja.setName(QStringLiteral("QueryDekretacja"));
  QueryDekretacja.setSql(QStringLiteral(
      "select ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA from FK_DEKRETACJA "
      "where ID_TERMINY = :ID order by DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA"));
  QueryDekretacja.setKeyFields(QStringLiteral("ID"));
  QueryDekretacja.setUpdateTable(QStringLiteral("FK_DEKRETACJA"), QStringLiteral("ID"));
  // The lines follow the current term through the master link; WybierzPoziomy and OtworzDekretacje
  // repoint it when the mode changes.
  QueryDekretacja.setMasterSource(&QueryTerminy);
  for (const char* pole : {"LU_WYZEJ", "LU_POZIOM", "LU_NIZEJ", "C_WOLNE"})
    QueryDekretacja.addCalcField(QLatin1String(pole), db::FieldType::Currency);
  QueryDekretacja.addCalcField(QStringLiteral("LU_ZADANIA"), db::FieldType::String, 50);
  QueryDekretacja.addCalcField(QStringLiteral("LU_NAZWA_Z"), db::FieldType::String, 250);
  // Each line gets the superior, level and lower sums of its key and its free amount; without the
  // grouping plan, superior 1000 and level 600 give C_WOLNE 400.
  QueryDekretacja.onCalcFields = [this](db::Dataset& d) {
    const QVariantList klucz = KluczWiersza(d);
    const QVariant wyzej = Suma(WyzejLinii(), klucz);
    const QVariant poziom = Suma(QueryPoziom, klucz);
    const QVariant nizej = Suma(QueryNizej, klucz);
    const auto ustaw = [&d](const char* pole, const QVariant& v) {
      d.fieldByName(QLatin1String(pole)).setValue(v.isNull() ? QVariant() : QVariant::fromValue(Kwota(v)));
    };
    ustaw("LU_WYZEJ", wyzej);
    ustaw("LU_POZIOM", poziom);
    ustaw("LU_NIZEJ", nizej);
    db::Dataset* zadania = sluchacz_ ? sluchacz_->Zadania() : nullptr;
    // Task code and name are filled only when the window's task dictionary is open and has both
    // columns; otherwise the fields keep what they had.
    if (zadania && zadania->isActive() && zadania->findField(QStringLiteral("KOD_Z")) &&
        zadania->findField(QStringLiteral("NAZWA"))) {
      const QVariant z = zadania->lookup(QStringLiteral("ID_ZADANIA"), klucz[4], QStringLiteral("KOD_Z;NAZWA"));
      d.fieldByName(QStringLiteral("LU_ZADANIA")).setValue(z.isNull() ? QVariant() : z.toList().value(0));
      d.fieldByName(QStringLiteral("LU_NAZWA_Z")).setValue(z.isNull() ? QVariant() : z.toList().value(1));
    }
    // In next-years mode a top-level document's superior set is QueryPlanLataNast, whose amounts
    // are null, so no free amount is shown.
    if (lataNastepne_ && !Podrzedny())
      d.fieldByName(QStringLiteral("C_WOLNE")).clear();
    else
      d.fieldByName(QStringLiteral("C_WOLNE")).setValue(QVariant::fromValue(WolneLinii(klucz, wyzej, poziom)));
  };
  QueryDekretacja.afterOpen = [this](db::Dataset& d) {
    // Typed classification codes pass through WpisanyKod, which checks them against the window's
    // dictionaries.
    for (const char* kolumna : {"DZIAL", "ROZDZIAL", "PAR", "PAR4"})
      d.fieldByName(QLatin1String(kolumna)).onSetText = [this](db::Field& f, const QString& t) { WpisanyKod(f, t); };
  };
  QueryDekretacja.beforeEdit = [this](db::Dataset& d) {
    // The amount before the edit is kept so the plan check counts the line's own old amount as
    // free.
    kwotaPrzedEdycja_ = Kwota(d.fieldByName(QStringLiteral("KWOTA")).value());
  };
  QueryDekretacja.onNewRecord = [this](db::Dataset& d) {
    // A new line has no old amount, so the plan check counts nothing back.
    kwotaPrzedEdycja_ = Currency();
    d.fieldByName(QStringLiteral("ID")).setValue(0);
    d.fieldByName(QStringLiteral("ID_TERMINY")).setValue(Terminy().fieldByName(QStringLiteral("ID")).value());
  };
  QueryDekretacja.beforeInsert = [this](db::Dataset&) {
    // a line needs a term: the document's date, or the next year's first day in next-years mode
    db::Dataset& t = Terminy();
    // A line needs a term: when the list has none, one is made on the document's date, or on 1
    // January of the next year in next-years mode, with amount 0.
    if (t.isEmpty()) {
      t.append();
      t.fieldByName(QStringLiteral("TERMIN"))
          .setValue(lataNastepne_ ? QVariant(QDate(Rok() + 1, 1, 1)) : QueryDok.fieldByName(QStringLiteral("DATA_DOK")).value());
      t.fieldByName(QStringLiteral("KWOTA")).setValue(0.0);
      t.post();
      // After the post and refresh the term is current, and the line's new-row handler takes its
      // ID.
      t.refresh();
    }
  };
  QueryDekretacja.beforePost = [this](db::Dataset& d) { QueryDekretacjaBeforePost(d); };
  QueryDekretacja.afterPost = [this](db::Dataset&) { QueryDekretacjaAfterChange(); };
  QueryDekretacja.afterDelete = [this](db::Dataset&) { QueryDekretacjaAfterChange(); };
  QueryDekretacja.afterScroll = [this](db::Dataset&) { QueryDekretacjaAfterScroll(); };
}

// With KontrolaDoKoncaRoku the cut-off is 31 December of the document's year (a document of
// 2024-03-15 counts versions and resolutions up to 2024-12-31); otherwise the document's own date.
QDate TDataDokumenty::DataGraniczna() const {
  const QDate data = QueryDok.fieldByName(QStringLiteral("DATA_DOK")).asDate();
  if (data.isValid() && Ustawienia() && Ustawienia()->KontrolaDoKoncaRoku) return QDate(data.year(), 12, 31);
  return data;
}

// The year of the current term of the shown list, or the document date's year when there is no
// term; a term of 2025-01-01 on a 2024 document gives 2025 sums.
int TDataDokumenty::RokTerminu() {
  db::Dataset& terminy = Terminy();
  if (terminy.isActive() && !terminy.isEmpty()) {
    const QDate t = terminy.fieldByName(QStringLiteral("TERMIN")).asDate();
    if (t.isValid()) return t.year();
  }
  return QueryDok.fieldByName(QStringLiteral("DATA_DOK")).asDate().year();
}

// Parameters named like QueryDok fields take those values first; the computed ones below are set
// after and so override them, e.g. DATA_DOK becomes the cut-off date.
void TDataDokumenty::UstawParametryPoziomu(db::SqlQuery& q) {
  const QDate data = QueryDok.fieldByName(QStringLiteral("DATA_DOK")).asDate();
  const bool podrzedny = QueryDok.fieldByName(QStringLiteral("ID_PARENT")).asLargeInt() > 0;
  // QueryPoziom switches between the top-level and sub-document statements; setSql runs only on a
  // real change.
  if (&q == &QueryPoziom) {
    const QString& sql = podrzedny ? PoziomPodrzedny() : PoziomGlowny();
    if (q.sql() != sql) q.setSql(sql);
  }
  for (const QString& p : q.paramNames()) {
    if (db::Field* f = QueryDok.findField(p)) q.setParam(p, f->value());
  }
  const auto ustaw = [&q](const char* nazwa, const QVariant& v) {
    if (q.hasParam(QLatin1String(nazwa))) q.setParam(QLatin1String(nazwa), v);
  };
  ustaw("ROKB", RokTerminu());
  ustaw("ROK_DOK", data.year());
  // The lower level is counted on the document's own date, all other sets on the cut-off date.
  ustaw("DATA_DOK", &q == &QueryNizej ? data : DataGraniczna());
  ustaw("POCZATEK_ROKU", QDate(data.year(), 1, 1));
  ustaw("C_ROKB", QString::number(data.year()));
  ustaw("STATU", 9);
}

bool TDataDokumenty::PlanGrupujacy() const {
  return Ustawienia() && Ustawienia()->ParagrafyGrupujace && !Podrzedny() && !lataNastepne_;
}

// With the grouping plan the superior amounts come from the spread plan; otherwise from the set
// ZbiorWyzej chooses.
db::SqlQuery& TDataDokumenty::WyzejLinii() { return PlanGrupujacy() ? static_cast<db::SqlQuery&>(QueryPlanFejk) : ZbiorWyzej(); }

Currency TDataDokumenty::WolneLinii(const QVariantList& klucz, const QVariant& wyzej, const QVariant& poziom) {
  // with the grouping plan: the free amount of its row (its plan less the lines of its group)
  if (PlanGrupujacy()) {
    const QVariant plan = Suma(QueryPlanFejk, klucz);
    if (!plan.isNull()) return Kwota(plan) - Kwota(Suma(QueryPlanFejkPoziom, klucz));
  }
  return Kwota(wyzej) - Kwota(poziom);
}

// A closed or empty list counts as top-level.
bool TDataDokumenty::Podrzedny() const {
  return QueryDok.isActive() && !QueryDok.isEmpty() && QueryDok.fieldByName(QStringLiteral("ID_PARENT")).asLargeInt() > 0;
}

// One of four sets: the superior document's lines or the unit's plan, each for this year or for
// the next years.
db::SqlQuery& TDataDokumenty::ZbiorWyzej() {
  if (Podrzedny()) return lataNastepne_ ? static_cast<db::SqlQuery&>(QueryWyzejLataNast) : QueryWyzej;
  return lataNastepne_ ? static_cast<db::SqlQuery&>(QueryPlanLataNast) : QueryPlan;
}

db::SqlQuery& TDataDokumenty::Terminy() { return lataNastepne_ ? QueryLataNastepne : QueryTerminy; }

// Closes the superior sets not chosen for the current document and mode, leaving QueryPoziom and
// QueryNizej as they are, and points the lines at the shown term list.
void TDataDokumenty::WybierzPoziomy() {
  for (db::SqlQuery* q : std::initializer_list<db::SqlQuery*>{&QueryPlan, &QueryWyzej, &QueryWyzejLataNast, &QueryPlanLataNast})
    if (q != &ZbiorWyzej()) q->close();
  if (QueryDekretacja.masterSource() != &Terminy()) QueryDekretacja.setMasterSource(&Terminy());
}

// Both term lists open with the current document's ID and year; with an empty document list
// everything stays closed.
void TDataDokumenty::OtworzDekretacje() {
  ZamknijDekretacje();
  if (QueryDok.isEmpty()) return;
  for (db::SqlQuery* t : {&QueryTerminy, &QueryLataNastepne}) {
    t->setParam(QStringLiteral("ID"), QueryDok.fieldByName(QStringLiteral("ID")).value());
    t->setParam(QStringLiteral("C_ROKB"), QueryDok.fieldByName(QStringLiteral("C_ROKB")).value());
    t->open();
  }
  if (QueryDekretacja.masterSource() != &Terminy()) QueryDekretacja.setMasterSource(&Terminy());
  QueryDekretacja.open();
}

void TDataDokumenty::ZamknijDekretacje() {
  QueryDekretacja.close();
  QueryLataNastepne.close();
  QueryTerminy.close();
}

void TDataDokumenty::TylkoTerminyRoku(bool tylkoRoku) {
  QueryTerminy.close();
  // Setting the parameter alone does not reopen the set, so it is closed first and
  // OtworzDekretacje reopens it with the new value.
  QueryTerminy.setParam(QStringLiteral("AKTYWNE"), tylkoRoku ? 0 : 1);
  OtworzDekretacje();
}

// Reopens the level, superior and lower sums, and the three grouping sets only in grouping mode;
// the lines are refreshed last so their calculated fields read the new sums.
void TDataDokumenty::OtworzPoziomy() {
  WybierzPoziomy();
  QueryPoziom.close();
  QueryNizej.close();
  ZbiorWyzej().close();
  QueryPoziom.open();
  ZbiorWyzej().open();
  QueryNizej.open();
  for (db::SqlQuery* q : std::initializer_list<db::SqlQuery*>{&QueryPlanFejk, &QueryPlanFejkPoziom, &QueryPoziomFejk}) {
    q->close();
    if (PlanGrupujacy()) q->open();
  }
  poziomyOtwarte_ = true;
  if (QueryDekretacja.isActive()) QueryDekretacja.refresh();
}

void TDataDokumenty::ZamknijPoziomy() {
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&QueryPlan, &QueryWyzej, &QueryPoziom, &QueryNizej,
                                                           &QueryWyzejLataNast, &QueryPlanLataNast, &QueryPlanFejk,
                                                           &QueryPlanFejkPoziom, &QueryPoziomFejk})
    d->close();
  poziomyOtwarte_ = false;
}

void TDataDokumenty::OdswiezPoziomy() {
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&QueryPoziom, &QueryNizej, &QueryWyzej, &QueryPlan,
                                                           &QueryWyzejLataNast, &QueryPlanLataNast, &QueryPlanFejk,
                                                           &QueryPlanFejkPoziom, &QueryPoziomFejk})
    if (d->isActive()) d->refresh();
}

// Pending changes are saved before the page changes; pages 3 to 5 need the terms and lines, page 3
// also the sums. The wait box is closed by the guard even when opening fails.
void TDataDokumenty::OtworzStrone(int strona) {
  try {
    ZapiszZmiany(1);
    WybierzPoziomy();
    DlgBox::PokazCzekaj(QStringLiteral("Pobieranie danych..."), QStringLiteral("Proszę czekać"), 400, 200);
    const auto zamknij = qScopeGuard([] { DlgBox::ZamknijCzekaj(); });
    OtworzStronyDodatkowe(strona);
    if (strona >= 3 && strona <= 5) DlgBox::ZmienCzekaj(QStringLiteral("Pobieranie dekretacji..."), QStringLiteral("Proszę czekać"));
    if (strona >= 3 && strona <= 5)
      OtworzDekretacje();
    else
      ZamknijDekretacje();
    if (strona == 3) {
      if (sluchacz_) sluchacz_->OdswiezPlan();
      DlgBox::ZmienCzekaj(QStringLiteral("Pobieranie planu..."), QStringLiteral("Proszę czekać"));
      OtworzPoziomy();
    } else {
      ZamknijPoziomy();
    }
  } catch (const SilentAbort&) {
    // SilentAbort passes up untouched; any other error is shown, and the page stays as far as it
    // got.
    throw;
  } catch (const std::exception& e) {
    // the page stays as far as it got
    const auto* blad = dynamic_cast<const AppError*>(&e);
    DlgBox::Komunikat(QString::fromUtf8(e.what()), blad ? blad->className() : QStringLiteral("Exception"), DlgBox::OK, 1,
                      2);
  }
}

// Counts other lines of the same term (the row's own ID excluded, 0 for a new row) with equal
// chapter, paragraph, fourth digit and task.
bool TDataDokumenty::PodzialkaIstnieje(db::Dataset& d) {
  const QVariantList k = KluczWiersza(d);
  return db_.value(QStringLiteral("select count(ID) as WARTOSC  from FK_DEKRETACJA  where ID_TERMINY=:ID_TERMINY and "
                                  "ID<>:ID and ROZDZIAL=:ROZDZIAL and PAR=:PAR and PAR4=:PAR4 and ID_ZADANIA=:ID_ZADANIA"),
                   {{QStringLiteral("ID_TERMINY"), d.fieldByName(QStringLiteral("ID_TERMINY")).value()},
                    {QStringLiteral("ID"), d.fieldByName(QStringLiteral("ID")).isNull() ? QVariant(0)
                                                                                       : d.fieldByName(QStringLiteral("ID")).value()},
                    {QStringLiteral("ROZDZIAL"), k[1]},
                    {QStringLiteral("PAR"), k[2]},
                    {QStringLiteral("PAR4"), k[3]},
                    {QStringLiteral("ID_ZADANIA"), k[4]}})
             .toInt() > 0;
}

// Any of the five fields empty cancels the line, tells the listener and ends the post silently.
void TDataDokumenty::QueryDekretacjaBeforePost(db::Dataset& d) {
  for (const char* pole : {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "KWOTA"}) {
    const db::Field& f = d.fieldByName(QLatin1String(pole));
    if (f.isNull() || f.asString().trimmed().isEmpty()) {
      d.cancel();
      if (sluchacz_) sluchacz_->OdrzuconoPozycje();
      throw SilentAbort();
    }
  }
  // OK keeps the edit for a correction, Cancel drops it; the post stops either way
  const auto odmowa = [this, &d](const QString& tekst, const QString& tytul) {
    if (DlgBox::Komunikat(tekst, tytul, DlgBox::OK | DlgBox::Anuluj, 0, 2) == 1) {
      if (sluchacz_) sluchacz_->OdrzuconoPozycje();
    } else {
      d.cancel();
    }
    throw SilentAbort();
  };
  if (PodzialkaIstnieje(d))
    odmowa(QStringLiteral("Wybrana podziałka dekretacyjna już istnieje!"), QStringLiteral("Podziałka dekretacyjna"));
  // The plan check runs only with ZaPPD on, outside next-years mode and when the term's document
  // or its parent is not zeroed; free 100 plus the old amount 50 against a new amount 160 refuses
  // the line.
  if (UstawieniaRejestru().ZaPPD && !lataNastepne_ && !TermZerowany(d)) {
    const QVariantList klucz = KluczWiersza(d);
    const QVariant plan = Suma(WyzejLinii(), klucz);
    // a key missing from the superior list passes
    if (!plan.isNull()) {
      const Currency wolne = WolneLinii(klucz, plan, Suma(QueryPoziom, klucz));
      if (wolne + kwotaPrzedEdycja_ < Kwota(d.fieldByName(QStringLiteral("KWOTA")).value()))
        odmowa(QStringLiteral("Przekroczenie planu w dekretacji. Proszę poprawić pozycję."),
               QStringLiteral("Przekroczenie Planu"));
    }
  }
  // A null task is stored as 0, as the key and the duplicate check expect.
  if (d.fieldByName(QStringLiteral("ID_ZADANIA")).isNull()) d.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(0);
}

// Sums are refreshed before the lines so their calculated fields read the new totals; the current
// line is found again by its ID.
void TDataDokumenty::QueryDekretacjaAfterChange() {
  OdswiezPoziomy();
  const QVariant id = QueryDekretacja.isEmpty() ? QVariant() : QueryDekretacja.fieldByName(QStringLiteral("ID")).value();
  QueryDekretacja.refresh();
  if (!id.isNull()) QueryDekretacja.locate(QStringLiteral("ID"), id);
  if (sluchacz_) sluchacz_->ZmienionoPozycje();
}

// In next-years mode a top-level document has no limits; otherwise the listener hears whether the
// line is over its limit and whether the superior level lacks its key.
void TDataDokumenty::QueryDekretacjaAfterScroll() {
  if (!sluchacz_ || QueryDekretacja.isEmpty()) return;
  if (lataNastepne_ && !Podrzedny()) {
    sluchacz_->LimitPozycji(false, false);
    return;
  }
  sluchacz_->LimitPozycji(PozycjaPonadLimit(QueryDekretacja),
                          QueryDekretacja.fieldByName(QStringLiteral("LU_WYZEJ")).isNull());
}

void TDataDokumenty::QueryTerminyBeforePost(db::Dataset& d) {
  // A term with neither a date nor an amount is dropped and the post stops silently.
  if (d.fieldByName(QStringLiteral("TERMIN")).isNull() && d.fieldByName(QStringLiteral("KWOTA")).isNull()) {
    d.cancel();
    if (sluchacz_) sluchacz_->OdrzuconoTermin();
    throw SilentAbort();
  }
}

// Missing sums count as zero. Over the limit when the level exceeds a non-negative superior or the
// lower level exceeds a non-negative level: superior 1000 with level 1200 is over; in grouping
// mode, when the free amount is negative.
bool TDataDokumenty::PozycjaPrzekroczona(db::Dataset& pozycje) {
  const QVariantList klucz = KluczWiersza(pozycje);
  if (PlanGrupujacy()) return WolneLinii(klucz, Suma(WyzejLinii(), klucz), Suma(QueryPoziom, klucz)) < Currency();
  const Currency wyzej = Kwota(Suma(ZbiorWyzej(), klucz));
  const Currency poziom = Kwota(Suma(QueryPoziom, klucz));
  const Currency nizej = Kwota(Suma(QueryNizej, klucz));
  return (wyzej >= Currency() && poziom > wyzej) || (poziom >= Currency() && nizej > poziom);
}

// A line over its limit is let through when its term's document or that document's parent is
// zeroed.
bool TDataDokumenty::PozycjaPonadLimit(db::Dataset& pozycje) {
  return PozycjaPrzekroczona(pozycje) && !TermZerowany(pozycje);
}

// True when the document itself or its parent has CZY_WYNIKOWY_ZEROWANY = 'T'.
bool TDataDokumenty::DokumentZerowany(qint64 id) {
  return db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY dokum left join FK_DOKUMENTY paren "
                                  "on dokum.ID_PARENT = paren.ID and paren.CZY_WYNIKOWY_ZEROWANY = 'T' "
                                  "where dokum.ID = :ID and (paren.ID is not null or dokum.CZY_WYNIKOWY_ZEROWANY = 'T')"),
                   {{QStringLiteral("ID"), qlonglong(id)}})
             .toInt() > 0;
}

// The same test reached through the term of the line.
bool TDataDokumenty::TermZerowany(db::Dataset& pozycje) {
  return db_.value(QStringLiteral("select count(*) from FK_TERMINY termi join FK_DOKUMENTY dokum on dokum.ID = termi.ID_DOKUMENTY "
                                  "left join FK_DOKUMENTY paren on dokum.ID_PARENT = paren.ID and paren.CZY_WYNIKOWY_ZEROWANY = 'T' "
                                  "where termi.ID = :ID_TERMINY and (paren.ID is not null or dokum.CZY_WYNIKOWY_ZEROWANY = 'T')"),
                   {{QStringLiteral("ID_TERMINY"), pozycje.fieldByName(QStringLiteral("ID_TERMINY")).value()}})
             .toInt() > 0;
}

// The term is summed first because the document's sum reads the updated term amounts; an error is
// only marked, not passed up.
void TDataDokumenty::PrzeliczKwoty(qint64 idTerminu, qint64 idDokumentu) {
  try {
    db_.execute(QStringLiteral("update FK_TERMINY Terminy set KWOTA = (select sum(Dekretacje.KWOTA) from FK_DEKRETACJA "
                               "Dekretacje where Dekretacje.ID_TERMINY = Terminy.ID) where Terminy.ID = :ID_TERMINY"),
                {{QStringLiteral("ID_TERMINY"), qlonglong(idTerminu)}});
    db_.execute(QStringLiteral("update FK_DOKUMENTY Dokumenty set KWOTA = (select sum(T.KWOTA) from FK_TERMINY T "
                               "where T.ID_DOKUMENTY = Dokumenty.ID) where Dokumenty.ID = :ID_DOKUMENTY"),
                {{QStringLiteral("ID_DOKUMENTY"), qlonglong(idDokumentu)}});
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.PrzeliczKwoty"));
  }
}

// Skipped when ZaPPln is off or the document is zeroed. Every term of the year is visited and the
// sums reopened for each, because they follow the current term's year; all lines are checked even
// after the first one over its limit.
bool TDataDokumenty::SprawdzPlanDokumentu() {
  if (!UstawieniaRejestru().ZaPPln) return true;
  if (DokumentZerowany(QueryDok.fieldByName(QStringLiteral("ID")).asLargeInt())) return true;
  const int strona = sluchacz_ ? sluchacz_->Strona() : 0;
  bool wynik = true;
  // The guard puts the window's page back and closes the lines however the check ends, swallowing
  // any error of that step.
  const auto koniec = qScopeGuard([this, strona] {
    try {
      if (strona != 3) OtworzStrone(strona);
      ZamknijDekretacje();
    } catch (...) {
    }
  });
  // Next-years mode off so QueryTerminy is the walked list and the sums follow the document's
  // year.
  UstawLataNastepne(false);
  OtworzDekretacje();
  QueryTerminy.first();
  while (!QueryTerminy.eof()) {
    // the sums are of the term's year
    OtworzPoziomy();
    QueryDekretacja.first();
    while (!QueryDekretacja.eof()) {
      if (PozycjaPrzekroczona(QueryDekretacja)) wynik = false;
      QueryDekretacja.next();
    }
    QueryTerminy.next();
  }
  return wynik;
}

void TDataDokumenty::UstawLataNastepne(bool wlacz) {
  // Nothing happens when the mode does not change; errors of the switch are marked, not passed up.
  if (wlacz == lataNastepne_) return;
  try {
    lataNastepne_ = wlacz;
    const bool otwarte = poziomyOtwarte_;
    WybierzPoziomy();
    if (otwarte) {
      ZbiorWyzej().close();
      ZbiorWyzej().open();
    }
    if (QueryLataNastepne.isActive()) QueryLataNastepne.first();
    // A top-level document with a status not approved and no term of the next years gets one on 1
    // January of the next year with amount 0.
    if (wlacz && QueryLataNastepne.isActive() && !Podrzedny() && QueryStatusy.isActive() &&
        QueryStatusy.locate(QStringLiteral("ID"), QueryDok.fieldByName(QStringLiteral("STATUS")).value()) &&
        QueryStatusy.fieldByName(QStringLiteral("CZY_ZATWIERDZONY")).asString() != QLatin1String("T") &&
        QueryLataNastepne.isEmpty()) {
      // a document still open for changes gets its first term of the next year at once
      const QDate data = QueryDok.fieldByName(QStringLiteral("DATA_DOK")).asDate();
      QueryLataNastepne.append();
      QueryLataNastepne.fieldByName(QStringLiteral("TERMIN")).setValue(QDate(data.year() + 1, 1, 1));
      QueryLataNastepne.fieldByName(QStringLiteral("KWOTA")).setValue(0.0);
      QueryLataNastepne.post();
    }
    if (otwarte) OdswiezPoziomy();
    if (QueryDekretacja.isActive()) QueryDekretacja.refresh();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.UstawLataNastepne"));
  }
}

// Bulk writes then post and delete lines without refreshing the sums after every row.
void TDataDokumenty::OdlaczDekretacje() {
  QueryDekretacja.afterPost = nullptr;
  QueryDekretacja.afterDelete = nullptr;
  QueryDekretacja.afterScroll = nullptr;
}

// Attaching runs the change handler once so sums and lines catch up with the bulk write.
void TDataDokumenty::PodlaczDekretacje() {
  QueryDekretacja.afterPost = [this](db::Dataset&) { QueryDekretacjaAfterChange(); };
  QueryDekretacja.afterDelete = [this](db::Dataset&) { QueryDekretacjaAfterChange(); };
  QueryDekretacja.afterScroll = [this](db::Dataset&) { QueryDekretacjaAfterScroll(); };
  if (QueryDekretacja.isActive()) QueryDekretacjaAfterChange();
}

// The caller owns the query, which is returned unopened.
std::unique_ptr<db::SqlQuery> TDataDokumenty::ZapytanieTerminow(qint64 idDokumentu) {
  auto q = std::make_unique<db::SqlQuery>(db_);
  q->setSql(QStringLiteral("select * from FK_TERMINY where ID_DOKUMENTY = :ID order by TERMIN "));
  q->setParam(QStringLiteral("ID"), qlonglong(idDokumentu));
  return q;
}

// The caller owns the query, which is returned unopened.
std::unique_ptr<db::SqlQuery> TDataDokumenty::ZapytanieDekretacji(qint64 idTerminu) {
  auto q = std::make_unique<db::SqlQuery>(db_);
  q->setSql(QStringLiteral("select * from FK_DEKRETACJA where ID_TERMINY =:ID "));
  q->setParam(QStringLiteral("ID"), qlonglong(idTerminu));
  return q;
}

// The superior set is refiltered and the lines refreshed so their sums and free amounts follow the
// filter.
void TDataDokumenty::UstawFiltrWyzej(const QString& rodzajZadania, int grupaZadan) {
  filtrRodzaju_ = rodzajZadania;
  filtrGrupy_ = grupaZadan;
  if (ZbiorWyzej().isActive()) ZbiorWyzej().refilter();
  if (QueryDekretacja.isActive()) QueryDekretacja.refresh();
}

// Empty text clears the field; with no open dictionary the text is stored as typed; a code found
// in the dictionary is stored; otherwise a pick list is shown.
void TDataDokumenty::WpisanyKod(db::Field& pole, const QString& tekst) {
  db::Dataset* slownik = sluchacz_ ? sluchacz_->SlownikKlasyfikacji(pole.name()) : nullptr;
  if (tekst.isEmpty() || !slownik || !slownik->isActive()) {
    pole.setValue(tekst.isEmpty() ? QVariant() : QVariant(tekst));
    return;
  }
  // The chapter dictionary follows the current division, so the line's division is located first.
  if (pole.name() == QLatin1String("ROZDZIAL")) {
    // the chapters follow the division of the line
    if (db::Dataset* dzialy = sluchacz_->SlownikKlasyfikacji(QStringLiteral("DZIAL")))
      if (dzialy->isActive()) dzialy->locate(QStringLiteral("DZIAL"), pole.dataset().fieldByName(QStringLiteral("DZIAL")).value());
  }
  if (slownik->locate(pole.name(), tekst)) {
    pole.setValue(tekst);
    return;
  }
  // Caption and width of the pick list for each classification column.
  static const struct {
    const char* pole;
    const char* podpis;
    int szerokosc;
  } kOkna[] = {{"DZIAL", "Dział", 30}, {"ROZDZIAL", "Rozdział", 50}, {"PAR", "Paragraf", 50}, {"PAR4", "4. cyf.", 50}};
  for (const auto& o : kOkna) {
    if (pole.name() != QLatin1String(o.pole)) continue;
    // Closing the pick list without a choice ends the edit silently; a choice stores the code the
    // dictionary stands on.
    if (FmLocateData::WybierzZListy(*slownik, pole.name(), QStringLiteral("NAZWA"), QString::fromUtf8(o.podpis), 300,
                                    o.szerokosc) != 1)
      throw SilentAbort();
    pole.setValue(slownik->fieldByName(pole.name()).value());
    return;
  }
  pole.setValue(tekst);
}
