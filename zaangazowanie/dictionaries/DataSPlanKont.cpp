/*
 * Provides the unit list (KX_S_JB), the units and contractors merged into one list, the
 * classification positions budgeted for the current unit, and the editable chart of accounts
 * (FK_S_PLAN_KONT) of that unit. Both plan queries follow the unit list; the chart can be switched
 * to another master through UstawZrodloNadrzedne. The chart is filtered to one level: top rows
 * when rodzic_ is 0, otherwise the children of rodzic_. The unit list can be narrowed to one unit.
 * A listener hears of each unit scroll and of whether the chart is empty after its data changes.
 */
#include <QString>

#include "platform/db/Connection.h"
#include "zaangazowanie/dictionaries/PlanKont.h"

TDataSPlanKont::TDataSPlanKont(db::Connection& polaczenie)
    : QueryJednostki(polaczenie), QueryKontrahenci(polaczenie), QueryPlanKlas(polaczenie), QueryPlanKont(polaczenie) {
  QueryJednostki.setName(QStringLiteral("QueryJednostki"));
  QueryJednostki.setSql(QStringLiteral("select * from KX_S_JB order by NAZWA"));
  QueryJednostki.setKeyFields(QStringLiteral("ID_JB"));
  QueryKontrahenci.setName(QStringLiteral("QueryKontrahenci"));
  // The two branches yield one row shape: unit rows get a null NIP and contractor rows a null
  // REGON2. The casts keep the column types equal across the union, and "order by 4" sorts by
  // SKROT.
  QueryKontrahenci.setSql(QStringLiteral(
      "select ID_JB as ID, KOD_JB as KOD, TYP_JB as TYP, SKROT, NAZWA, MIASTO, ULICA, PNA, POCZTA, TEL1, TEL2, TEL3, "
      "KONTAKT, EMAIL, UWAGI, REGON, REGON2, cast(null as varchar(13)) as NIP, DPOCZ, DKON from KX_S_JB "
      "union all "
      "select ID_KONTR, cast(KOD_KONTR as varchar(15)), TYP_KONTR, SKROT, NAZWA, MIASTO, ULICA, PNA, POCZTA, TEL1, "
      "TEL2, TEL3, KONTAKT, EMAIL, UWAGI, REGON, cast(null as varchar(5)), NIP, DPOCZ, DKON from KX_S_KONTR "
      "order by 4"));
  QueryPlanKlas.setName(QStringLiteral("QueryPlanKlas"));
  QueryPlanKlas.setSql(QStringLiteral(
      "select distinct P.DZIAL, P.ROZDZIAL, P.PAR, P.PAR4, P.ID_ZADANIA from KX_BUDZET_J_POZ P "
      "join KX_BUDZET_J B on B.IDSPRAW = P.IDSPRAW where B.ID_JB = :ID_JB"));
  // :ID_JB is taken from the current unit row, so the budget positions are those of that unit.
  QueryPlanKlas.setMasterSource(&QueryJednostki);
  QueryPlanKont.setName(QStringLiteral("QueryPlanKont"));
  QueryPlanKont.setSql(QStringLiteral("select * from FK_S_PLAN_KONT where ID_JB = :ID_JB order by KOD_FULL"));
  QueryPlanKont.setKeyFields(QStringLiteral("ID"));
  QueryPlanKont.setUpdateTable(QStringLiteral("FK_S_PLAN_KONT"), QStringLiteral("ID"));
  QueryPlanKont.setMasterSource(&QueryJednostki);

  // the chosen level, as a predicate on the row
  QueryPlanKont.onFilterRecord = [this](db::Dataset& ds, bool& przyjmij) {
    // Example: with rodzic_ 0, rows of POZIOM 0 and 1 show; with rodzic_ 57, only rows whose
    // ID_PARENT is 57 show.
    if (rodzic_ == 0)
      przyjmij = ds.fieldByName(QStringLiteral("POZIOM")).value().toInt() <= 1;
    else
      przyjmij = ds.fieldByName(QStringLiteral("ID_PARENT")).value().toLongLong() == rodzic_;
  };
  // Filtering is on from the start, so the chart first shows the top level until UstawRodzica or
  // PokazWszystkie changes it.
  QueryPlanKont.setFiltered(true);

  QueryJednostki.afterScroll = [this](db::Dataset&) {
    if (!sluchacz_) return;
    try {
      sluchacz_->ZmianaJednostki();
    } catch (...) {
      // a listener's failure must not stop the unit list
    }
  };
  QueryJednostki.onFilterRecord = [this](db::Dataset& ds, bool& przyjmij) {
    // While jednostka_ is 0 every unit passes. The filter only applies once UstawJednostke has
    // switched filtering on.
    przyjmij = jednostka_ == 0 || ds.fieldByName(QStringLiteral("ID_JB")).value().toLongLong() == jednostka_;
  };
  zmianyKont_ = std::make_unique<db::DataChangeLink>();
  // ZglosPustke runs on every data change the link reports for the chart, so the listener's empty
  // flag follows refreshes and level changes.
  zmianyKont_->onDataChange = [this](db::Field*) { ZglosPustke(); };
  zmianyKont_->setDataset(&QueryPlanKont);
}

TDataSPlanKont::~TDataSPlanKont() {
  // The link and the listener are dropped first, so closing the queries below calls back into
  // nothing.
  zmianyKont_.reset();
  sluchacz_ = nullptr;
  // Detail queries are closed before the unit list they depend on.
  for (db::SqlQuery* q : {static_cast<db::SqlQuery*>(&QueryPlanKont), static_cast<db::SqlQuery*>(&QueryPlanKlas),
                          static_cast<db::SqlQuery*>(&QueryKontrahenci), static_cast<db::SqlQuery*>(&QueryJednostki)}) {
    try {
      if (q->isEditing()) q->post();
    } catch (...) {
    }
    try {
      q->close();
    } catch (...) {
    }
  }
}

void TDataSPlanKont::UstawPolaczenie(db::Connection& polaczenie) {
  QueryJednostki.setConnection(polaczenie);
  QueryKontrahenci.setConnection(polaczenie);
  QueryPlanKlas.setConnection(polaczenie);
  QueryPlanKont.setConnection(polaczenie);
  // The unit list opens first, so the queries linked to it open against a current unit.
  QueryJednostki.open();
  QueryKontrahenci.open();
  QueryPlanKlas.open();
  QueryPlanKont.open();
}

void TDataSPlanKont::UstawJednostke(qint64 idJednostki) {
  // An id of 0 is ignored, so this method never widens the list back to all units once it has been
  // narrowed.
  if (idJednostki == 0) return;
  jednostka_ = idJednostki;
  QueryJednostki.setFiltered(true);
  if (QueryJednostki.isActive()) QueryJednostki.refresh();
}

void TDataSPlanKont::UstawZrodloNadrzedne(db::Dataset* zrodlo) {
  // A null source makes the unit list the chart's master again.
  QueryPlanKont.setMasterSource(zrodlo ? zrodlo : &QueryJednostki);
}

// true shows every account of the unit; false brings back the level filter.
void TDataSPlanKont::PokazWszystkie(bool wszystkie) { QueryPlanKont.setFiltered(!wszystkie); }

void TDataSPlanKont::UstawRodzica(qint64 idRodzica) {
  rodzic_ = idRodzica;
  if (QueryPlanKont.isFiltered())
    QueryPlanKont.refilter();
  else
    QueryPlanKont.setFiltered(true);
  // After a level change, the cursor goes to the first account that passes.
  if (QueryPlanKont.isActive()) QueryPlanKont.first();
}

void TDataSPlanKont::SprawdzPustke() { ZglosPustke(); }

void TDataSPlanKont::ZglosPustke() {
  // A closed chart also counts as empty.
  if (sluchacz_) sluchacz_->UstawPusty(!QueryPlanKont.isActive() || QueryPlanKont.isEmpty());
}
