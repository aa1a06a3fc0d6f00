/*
 * Shows and edits how one decree line of a document is split among financing sources, next to what
 * the level above allows and what its own level already uses. TDataZrFin holds the line's stored
 * source rows and read-only sums per source: the unit's plan (direct or through grouping
 * paragraphs) for a top-level document, or the parent document's sources for a lower one, plus the
 * sources of all documents of the same level. Calculated fields join these by source ID into free
 * amounts. The caller sets the level, the unit and the decree dataset, then Otworz sets parameters
 * and opens the queries in dependency order. Each post or delete of a source row refreshes them
 * and posts the decree line again. TFormZrFin binds two grids to these queries, copies rows from
 * above and shows the sum against the line's amount through hidden indicator buttons.
 */
#include "zaangazowanie/documents/ZrodlaFinansowania.h"

#include <QAbstractItemDelegate>
#include <QColor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/SzybkieSzukanie_f.h"
#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/documents/OknaDodatkowePomoc.h"
#include "zaangazowanie/documents/OknaDokumentowDodatkowe.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// The decree line's classification, as every statement of the window matches it.
const char* const kKlasyfikacjaZr =
    "dekrp.DZIAL = :DZIAL and dekrp.ROZDZIAL = :ROZDZIAL and dekrp.PAR = :PAR and dekrp.PAR4 = :PAR4 "
    "and coalesce(dekrp.ID_ZADANIA, 0) = :ID_ZADANIA";

// Sources of the decree lines of the counted versions: per chain the latest version not deleted
// and dated by the control date, as the decree page counts them, when it is the unit's and of
// that year.
QString ZrodlaWersji(const QString& warunek) {
  // Each source's amount is summed over all lines of the matched documents that have the line's
  // classification. ost keeps, for each ID_PIERWOTNY chain, only its highest WERSJA whose status
  // is not deleted and whose DATA_DOK is on or before :DATA_DOK, so older versions of a changed
  // document are not counted beside the newer one. The caller's condition is appended last and
  // picks the documents: the parent's chain, or every document under the same parent.
  return QStringLiteral(
             "select zf.ID_ZR_FIN as ID_ZF, sum(zf.KWOTA) as KWOTA\n"
             "from FK_ZR_FIN zf\n"
             "join FK_DEKRETACJA dekrp on dekrp.ID = zf.ID_DEKRETACJA\n"
             "join FK_TERMINY term on term.ID = dekrp.ID_TERMINY\n"
             "join FK_DOKUMENTY dok on dok.ID = term.ID_DOKUMENTY\n"
             "join (select d.ID_PIERWOTNY, max(d.WERSJA) as WERSJA from FK_DOKUMENTY d join FK_S_STATUSY s on s.ID = d.STATUS\n"
             "      where s.CZY_USUNIETY = 'N' and d.DATA_DOK <= :DATA_DOK group by d.ID_PIERWOTNY) ost\n"
             "  on ost.ID_PIERWOTNY = dok.ID_PIERWOTNY and ost.WERSJA = dok.WERSJA\n"
             "where dok.ID_JB = :ID_JB and extract(year from dok.DATA_DOK) = :ROKB\n"
             "  and extract(year from term.TERMIN) = :ROKB and ") +
         QLatin1String(kKlasyfikacjaZr) + QStringLiteral("\n  and ") + warunek +
         QStringLiteral("\ngroup by zf.ID_ZR_FIN\norder by zf.ID_ZR_FIN");
}

// A group or member row valid for the document (empty dates are open).
QString WaznyZr(const char* alias) {
  // Empty DATA_OD and DATA_DO become the lowest and highest dates, so an open end never excludes a
  // row. The row must be well-formed (start not after end) and its range must overlap the span
  // from :POCZATEK_ROKU to :DATA_DOK: a row that ended in spring still counts for a document
  // controlled in December, while one starting after the control date does not.
  return QStringLiteral("coalesce(%1.DATA_OD, date '0001-01-01') <= coalesce(%1.DATA_DO, date '9999-12-31') and "
                        "coalesce(%1.DATA_OD, date '0001-01-01') <= :DATA_DOK and "
                        "coalesce(%1.DATA_DO, date '9999-12-31') >= :POCZATEK_ROKU")
      .arg(QLatin1String(alias));
}

Currency KwotaZr(const QVariant& v) {
  if (v.isNull()) return Currency();
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
  return Currency::fromDouble(v.toDouble());
}

// Sum label text: rounded to two places, grouped with spaces, with a decimal comma and " zł" after
// it.
QString FormatZr(Currency k) {
  return k.rounded(2).format(2, QLatin1Char(' '), QLatin1Char(',')) + QStringLiteral(" zł");
}

}  // namespace

// Only builds the queries and wires their handlers; nothing is opened here. The level above, the
// unit and the decree line are given later by the caller, and the handlers read them when they
// fire.
TDataZrFin::TDataZrFin(db::Connection& polaczenie)
    : QuerySZrFin(polaczenie), QueryZrFin(polaczenie), QueryPlan(polaczenie), QueryPlanFejk(polaczenie),
      QueryWyzej(polaczenie), QueryPoziom(polaczenie), db_(polaczenie) {
  QuerySZrFin.setName(QStringLiteral("QuerySZrFin"));
  // The source dictionary, limited to PRZEPLYW = 'Z'. It only supplies the short and long source
  // names to the other queries.
  QuerySZrFin.setSql(QStringLiteral("select ID_ZRFIN, KOD_ZRFIN, SKROT, NAZWA from KX_S_ZRFIN where PRZEPLYW = 'Z' "
                                    "order by KOD_ZRFIN"));
  QueryZrFin.setName(QStringLiteral("QueryZrFin"));
  // The editable rows: one per source entry of the current decree line, keyed by ID and written
  // back to FK_ZR_FIN.
  QueryZrFin.setSql(QStringLiteral("select ID, ID_DEKRETACJA, ID_ZR_FIN, KWOTA from FK_ZR_FIN where ID_DEKRETACJA = :ID "
                                   "order by ID"));
  QueryZrFin.setKeyFields(QStringLiteral("ID"));
  QueryZrFin.setUpdateTable(QStringLiteral("FK_ZR_FIN"), QStringLiteral("ID"));
  // Calculated fields for the source's names and for the comparison amounts, filled by the
  // onCalcFields handler below.
  for (const char* pole : {"LU_ZR_FIN", "LU_NAZWA_ZR_FIN"}) QueryZrFin.addCalcField(QLatin1String(pole), db::FieldType::String, 120);
  for (const char* pole : {"LU_WYZEJ", "LU_POZIOM", "C_WOLNE", "LU_NIZEJ"})
    QueryZrFin.addCalcField(QLatin1String(pole), db::FieldType::Currency);

  QueryPlan.setName(QStringLiteral("QueryPlan"));
  // Plan per source for a top-level document: KX_ZADANIA_K positions with RODZAJ 'P' on the unit's
  // budget positions of exactly the line's classification. Only budgets in status :STATU count,
  // and only when the resolution is of year :C_ROKB and its DATA_UOD is on or before :DATA_DOK.
  QueryPlan.setSql(QStringLiteral(
      "select k.ID_ZF, sum(k.KWOTA) as KWOTA\n"
      "from KX_ZADANIA_K k\n"
      "join KX_BUDZET_J_POZ budjp on budjp.IDD = k.IDD\n"
      "join KX_BUDZET_J budj on budj.IDSPRAW = budjp.IDSPRAW\n"
      "join KX_UCHWALY uchw on uchw.ID_UCHWALY = budj.ID_UCHWALY\n"
      "where k.RODZAJ = 'P' and budj.ID_JB = :ID_JB and budj.STATUS = :STATU and budjp.PRZEPLYW = 'W'\n"
      "  and uchw.DATA_UOD <= :DATA_DOK and uchw.ROKB = :C_ROKB\n"
      "  and budjp.DZIAL = :DZIAL and budjp.ROZDZIAL = :ROZDZIAL and budjp.PAR = :PAR and budjp.PAR4 = :PAR4\n"
      "  and coalesce(budjp.ID_ZADANIA, 0) = :ID_ZADANIA\n"
      "group by k.ID_ZF\norder by k.ID_ZF"));
  // the plan written on grouping paragraphs: its position's paragraph is a member of the special
  // group G', which KX_KODY_GRUP pairs with the group G of the line's official paragraph
  QueryPlanFejk.setName(QStringLiteral("QueryPlanFejk"));
  // Differs from QueryPlan only in how the paragraph matches. PAR4 is not compared directly.
  // Instead, the position's PAR must be a member (mf) of a group gf whose PAR4GSET contains the
  // line's PAR4, and the line's PAR must be a member of the group that KX_KODY_GRUP pairs with gf.
  // Every group and member row must be valid from the year's start up to the control date.
  QueryPlanFejk.setSql(
      QStringLiteral("select k.ID_ZF, sum(k.KWOTA) as KWOTA\n"
                     "from KX_ZADANIA_K k\n"
                     "join KX_BUDZET_J_POZ budjp on budjp.IDD = k.IDD\n"
                     "join KX_BUDZET_J budj on budj.IDSPRAW = budjp.IDSPRAW\n"
                     "join KX_UCHWALY uchw on uchw.ID_UCHWALY = budj.ID_UCHWALY\n"
                     "where k.RODZAJ = 'P' and budj.ID_JB = :ID_JB and budj.STATUS = :STATU and budjp.PRZEPLYW = 'W'\n"
                     "  and uchw.DATA_UOD <= :DATA_SRODKOW and uchw.ROKB = :C_ROKB\n"
                     "  and budjp.DZIAL = :DZIAL and budjp.ROZDZIAL = :ROZDZIAL and coalesce(budjp.ID_ZADANIA, 0) = :ID_ZADANIA\n"
                     "  and exists (select 1 from KX_GRUPY_PAR mf\n"
                     "    join KX_S_GRUPY_PAR_X gf on gf.ID_GRPAR = mf.ID_GRPAR and gf.RODZAJ = 0 and ") +
      WaznyZr("gf") +
      QStringLiteral("\n    join KX_KODY_GRUP kg on kg.KOD_GRPAR_FEJK = gf.KOD_GRPAR\n"
                     "    join KX_S_GRUPY_PAR_X g on g.KOD_GRPAR = kg.KOD_GRPAR and g.RODZAJ = 0 and ") +
      WaznyZr("g") + QStringLiteral("\n    join KX_GRUPY_PAR m on m.ID_GRPAR = g.ID_GRPAR and ") + WaznyZr("m") +
      QStringLiteral("\n    where mf.PAR = budjp.PAR and ") + WaznyZr("mf") +
      QStringLiteral(" and m.PAR = :PAR and gf.PAR4GSET containing :PAR4)\n"
                     "group by k.ID_ZF\norder by k.ID_ZF"));
  QueryWyzej.setName(QStringLiteral("QueryWyzej"));
  // The parent document's own sources, taken from its whole version chain, of which ZrodlaWersji
  // keeps the latest counted version.
  QueryWyzej.setSql(ZrodlaWersji(QStringLiteral("dok.ID_PIERWOTNY = :ID_PARENT")));
  QueryPoziom.setName(QStringLiteral("QueryPoziom"));
  // Every document with the same parent, which includes the current document when its version is
  // the counted one. Top-level documents have no parent and match :ID_PARENT = 0.
  QueryPoziom.setSql(ZrodlaWersji(QStringLiteral("coalesce(dok.ID_PARENT, 0) = :ID_PARENT")));

  // The three possible upper queries get the same calculated fields: names from the dictionary,
  // the level's amount for the same source, and C_WOLNE as their amount minus the level's. A
  // source the level does not use leaves LU_POZIOM null and counts as zero, so 500 planned and
  // nothing used gives 500 free.
  for (db::ReadOnlySqlQuery* q : {&QueryPlan, &QueryPlanFejk, &QueryWyzej}) {
    q->addCalcField(QStringLiteral("LU_NAZWA_ZF"), db::FieldType::String, 120);
    q->addCalcField(QStringLiteral("LU_SKROT_ZF"), db::FieldType::String, 20);
    q->addCalcField(QStringLiteral("LU_POZIOM"), db::FieldType::Currency);
    q->addCalcField(QStringLiteral("C_WOLNE"), db::FieldType::Currency);
    q->onCalcFields = [this](db::Dataset& d) {
      const QVariant id = d.fieldByName(QStringLiteral("ID_ZF")).value();
      // A lookup with two result fields gives a list. When the dictionary is not open, the empty
      // QVariant gives an empty list and both names are set to an invalid value.
      const QVariant z = QuerySZrFin.isActive() ? QuerySZrFin.lookup(QStringLiteral("ID_ZRFIN"), id, QStringLiteral("SKROT;NAZWA"))
                                                : QVariant();
      d.fieldByName(QStringLiteral("LU_SKROT_ZF")).setValue(z.toList().value(0));
      d.fieldByName(QStringLiteral("LU_NAZWA_ZF")).setValue(z.toList().value(1));
      // QueryPoziom is read only while it is active, which is why Otworz and PoZapisie open or
      // refresh it before these queries.
      const QVariant poziom = QueryPoziom.isActive() ? QueryPoziom.lookup(QStringLiteral("ID_ZF"), id, QStringLiteral("KWOTA"))
                                                     : QVariant();
      d.fieldByName(QStringLiteral("LU_POZIOM")).setValue(poziom.isNull() ? QVariant() : QVariant::fromValue(KwotaZr(poziom)));
      d.fieldByName(QStringLiteral("C_WOLNE"))
          .setValue(QVariant::fromValue(KwotaZr(d.fieldByName(QStringLiteral("KWOTA")).value()) - KwotaZr(poziom)));
    };
  }
  // A row of the line is compared with the level above instead: C_WOLNE is the amount above minus
  // the amount the level uses, with a missing value counted as zero. 1 000 above and 1 200 used
  // give −200. wyzej_ must already point to a query, as UstawPoziom sets it, before this dataset
  // opens or refreshes.
  QueryZrFin.onCalcFields = [this](db::Dataset& d) {
    const QVariant id = d.fieldByName(QStringLiteral("ID_ZR_FIN")).value();
    const QVariant z = QuerySZrFin.isActive() ? QuerySZrFin.lookup(QStringLiteral("ID_ZRFIN"), id, QStringLiteral("SKROT;NAZWA"))
                                              : QVariant();
    d.fieldByName(QStringLiteral("LU_ZR_FIN")).setValue(z.toList().value(0));
    d.fieldByName(QStringLiteral("LU_NAZWA_ZR_FIN")).setValue(z.toList().value(1));
    const QVariant wyzej = wyzej_->isActive() ? wyzej_->lookup(QStringLiteral("ID_ZF"), id, QStringLiteral("KWOTA")) : QVariant();
    const QVariant poziom =
        QueryPoziom.isActive() ? QueryPoziom.lookup(QStringLiteral("ID_ZF"), id, QStringLiteral("KWOTA")) : QVariant();
    d.fieldByName(QStringLiteral("LU_WYZEJ")).setValue(wyzej.isNull() ? QVariant() : QVariant::fromValue(KwotaZr(wyzej)));
    d.fieldByName(QStringLiteral("LU_POZIOM")).setValue(poziom.isNull() ? QVariant() : QVariant::fromValue(KwotaZr(poziom)));
    d.fieldByName(QStringLiteral("C_WOLNE")).setValue(QVariant::fromValue(KwotaZr(wyzej) - KwotaZr(poziom)));
  };
  QueryZrFin.afterOpen = [this](db::Dataset& d) {
    // a typed amount is kept to the grosz, halves away from zero
    d.fieldByName(QStringLiteral("KWOTA")).onChange = [this](db::Field& f) {
      // zaokraglanie_ stops the handler from acting on the value it writes itself. It is cleared
      // even when setValue throws, so a failed write does not leave rounding switched off for
      // later edits.
      if (zaokraglanie_ || f.isNull()) return;
      const Currency k = UtilRejestru::ZaokraglijDoGroszy(KwotaZr(f.value()));
      // A value that is already rounded returns here without a second write.
      if (KwotaZr(f.value()) == k) return;
      zaokraglanie_ = true;
      try {
        f.setValue(k.toDouble());
      } catch (...) {
        zaokraglanie_ = false;
        throw;
      }
      zaokraglanie_ = false;
    };
    // The first sum and the indicators are computed as soon as the rows are open; afterRefresh
    // repeats this after every refresh.
    Przelicz();
  };
  QueryZrFin.afterRefresh = [this](db::Dataset&) { Przelicz(); };
  // Moving to another row only re-evaluates the indicators, which depend on the current row alone.
  QueryZrFin.afterScroll = [this](db::Dataset&) { Wskazniki(); };
  // A row gets the current decree line's ID just before it is stored. Without a decree line the
  // post is refused with an error.
  QueryZrFin.beforePost = [this](db::Dataset& d) {
    if (!dekretacja_ || dekretacja_->isEmpty()) throw AppError(QStringLiteral("Brak pozycji dekretacji."));
    d.fieldByName(QStringLiteral("ID_DEKRETACJA")).setValue(dekretacja_->fieldByName(QStringLiteral("ID")).value());
  };
  QueryZrFin.afterPost = [this](db::Dataset&) { PoZapisie(); };
  QueryZrFin.afterDelete = [this](db::Dataset&) { PoUsunieciu(); };
}

// Chooses the level above. Level 1 uses the unit's plan: through grouping paragraphs when that
// setting is on, and directly when it is off or there are no settings. Any other level uses the
// parent document's sources. This must run before the window binds its upper grid and before
// Otworz opens wyzej_.
void TDataZrFin::UstawPoziom(int poziom) {
  TUstawienia* u = Ustawienia();
  if (poziom == 1)
    wyzej_ = u && u->ParagrafyGrupujace ? &QueryPlanFejk : &QueryPlan;
  else
    wyzej_ = &QueryWyzej;
}

// Sets the classification shared by the four comparison queries from the current decree line. A
// line without a task gets 0, to match the coalesce(..., 0) in the statements.
void TDataZrFin::UstawParametry(db::SqlQuery& q) {
  for (const char* pole : {"DZIAL", "ROZDZIAL", "PAR", "PAR4"})
    q.setParam(QLatin1String(pole), dekretacja_->fieldByName(QLatin1String(pole)).asString());
  const QVariant zadanie = dekretacja_->fieldByName(QStringLiteral("ID_ZADANIA")).value();
  q.setParam(QStringLiteral("ID_ZADANIA"), zadanie.isNull() ? QVariant(0) : zadanie);
}

// Opens everything for the current decree line of a document whose parent is idParent (0 at the
// top level) and whose date is data. Failures do not leave this method: they are reported through
// Util::OznaczBlad, and whatever was not opened yet stays closed.
void TDataZrFin::Otworz(qint64 idParent, const QDate& data) {
  try {
    if (!dekretacja_ || !dekretacja_->isActive() || dekretacja_->isEmpty())
      throw AppError(QStringLiteral("Brak pozycji dekretacji."));
    TUstawienia* u = Ustawienia();
    // With KontrolaDoKoncaRoku the control date is 31 December of the document's year, so a
    // document from March is checked against everything adopted or dated up to the year's end.
    // Without it, the document's own date is used.
    const QDate kontrola = u && u->KontrolaDoKoncaRoku ? QDate(data.year(), 12, 31) : data;
    // The plan queries compare the resolution year with this text form of the year; the version
    // queries take the year as a number.
    const QString rok = QString::number(data.year());
    // All queries are closed first, so the new parameters take effect when they are opened below.
    Zamknij();
    // Both plan queries get the same date, year and unit, whichever of them wyzej_ uses.
    QueryPlan.setParam(QStringLiteral("STATU"), 9);
    QueryPlan.setParam(QStringLiteral("DATA_DOK"), kontrola);
    QueryPlan.setParam(QStringLiteral("C_ROKB"), rok);
    QueryPlan.setParam(QStringLiteral("ID_JB"), qlonglong(idJb_));
    QueryPlanFejk.setParam(QStringLiteral("STATU"), 9);
    QueryPlanFejk.setParam(QStringLiteral("DATA_DOK"), kontrola);
    QueryPlanFejk.setParam(QStringLiteral("DATA_SRODKOW"), kontrola);
    QueryPlanFejk.setParam(QStringLiteral("C_ROKB"), rok);
    QueryPlanFejk.setParam(QStringLiteral("POCZATEK_ROKU"), QDate(data.year(), 1, 1));
    QueryPlanFejk.setParam(QStringLiteral("ID_JB"), qlonglong(idJb_));
    for (db::ReadOnlySqlQuery* q : {&QueryWyzej, &QueryPoziom}) {
      q->setParam(QStringLiteral("DATA_DOK"), kontrola);
      q->setParam(QStringLiteral("ROKB"), data.year());
      q->setParam(QStringLiteral("ID_PARENT"), qlonglong(idParent));
      q->setParam(QStringLiteral("ID_JB"), qlonglong(idJb_));
    }
    for (db::SqlQuery* q : std::initializer_list<db::SqlQuery*>{&QueryPlan, &QueryPlanFejk, &QueryWyzej, &QueryPoziom})
      UstawParametry(*q);
    QueryZrFin.setParam(QStringLiteral("ID"), dekretacja_->fieldByName(QStringLiteral("ID")).value());
    // Order matters: the dictionary and QueryPoziom first, wyzej_ next and the line's rows last,
    // because each query's calculated fields look only in queries that are already active. Opening
    // QueryZrFin then runs Przelicz through afterOpen.
    QuerySZrFin.open();
    QueryPoziom.open();
    wyzej_->open();
    QueryZrFin.open();
    Wskazniki();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataZrFin.Otworz"));
  }
}

// Closes all six queries, whichever one wyzej_ is. It runs both before reopening and, through the
// caller, after the window ends.
void TDataZrFin::Zamknij() {
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&QueryZrFin, &QueryPlan, &QueryPlanFejk, &QueryWyzej,
                                                            &QueryPoziom, &QuerySZrFin})
    d->close();
}

// The decree line's amount, or zero when there is no open, non-empty line. PokazSume compares the
// sum with it.
Currency TDataZrFin::KwotaDekretacji() const {
  if (!dekretacja_ || !dekretacja_->isActive() || dekretacja_->isEmpty()) return Currency();
  return KwotaZr(dekretacja_->fieldByName(QStringLiteral("KWOTA")).value());
}

// Recomputes suma_ from the line's stored rows and announces it through onSuma, then refreshes the
// indicators. A closed dataset gives a zero sum.
void TDataZrFin::Przelicz() {
  Currency suma;
  if (QueryZrFin.isActive()) {
    // summed over the stored rows, each step kept to four places
    const QVariant biezacy = QueryZrFin.isEmpty() ? QVariant() : QueryZrFin.fieldByName(QStringLiteral("ID")).value();
    db::ControlsDisabled wylaczone(QueryZrFin);
    for (QueryZrFin.first(); !QueryZrFin.eof(); QueryZrFin.next())
      suma = (suma + KwotaZr(QueryZrFin.fieldByName(QStringLiteral("KWOTA")).value())).rounded(4);
    if (!biezacy.isNull()) QueryZrFin.locate(QStringLiteral("ID"), biezacy);
  }
  suma_ = suma;
  if (onSuma) onSuma(suma_);
  Wskazniki();
}

// Sets the two indicators from the current row only. brak is set when its source is not found
// above. przekroczenie is set when the level uses more than is above, e.g. 1 200 against 1 000.
// With no rows both are hidden.
void TDataZrFin::Wskazniki() {
  bool przekroczenie = false, brak = false;
  if (QueryZrFin.isActive() && !QueryZrFin.isEmpty()) {
    const db::Field& wyzej = QueryZrFin.fieldByName(QStringLiteral("LU_WYZEJ"));
    brak = wyzej.isNull();
    przekroczenie = !brak && KwotaZr(wyzej.value()) < KwotaZr(QueryZrFin.fieldByName(QStringLiteral("LU_POZIOM")).value());
  }
  if (onPrzekroczenie) onPrzekroczenie(przekroczenie);
  if (onBrakWyzej) onBrakWyzej(brak);
}

void TDataZrFin::DotknijDekretacji() {
  // the documents module's checks and sums of the line run again
  if (!dekretacja_ || !dekretacja_->isActive() || dekretacja_->isEmpty()) return;
  // A line that is not being edited is put into edit first, so the post has a pending change to
  // store.
  if (!dekretacja_->isEditing()) dekretacja_->edit();
  dekretacja_->post();
}

// Runs after a source row is stored. The level is refreshed first, then the level above whose
// calculated fields read it, then the line's rows, whose calculated fields read both and whose
// refresh recomputes the sum. Last, the decree line is posted again.
void TDataZrFin::PoZapisie() {
  QueryPoziom.refresh();
  wyzej_->refresh();
  QueryZrFin.refresh();
  DotknijDekretacji();
}

// Runs after a source row is deleted, in the same order as PoZapisie.
void TDataZrFin::PoUsunieciu() {
  QueryPoziom.refresh();
  if (wyzej_ != &QueryWyzej) wyzej_->refresh();
  QueryZrFin.refresh();
  DotknijDekretacji();
}

// Copies the current source above into a new row of the line, either with its full amount or with
// zero when zero is set, so that only the source is taken over. It does not look for an existing
// row of the same source before appending. The post runs PoZapisie, which refreshes wyzej_ and
// moves its cursor.
void TDataZrFin::Przepisz(bool zero) {
  if (!wyzej_->isActive() || wyzej_->isEmpty()) return;
  // A row still being edited is posted first, which also refreshes the queries through PoZapisie.
  if (QueryZrFin.isEditing()) QueryZrFin.post();
  const QVariant id = wyzej_->fieldByName(QStringLiteral("ID_ZF")).value();
  const Currency kwota = zero ? Currency() : KwotaZr(wyzej_->fieldByName(QStringLiteral("KWOTA")).value());
  QueryZrFin.append();
  QueryZrFin.fieldByName(QStringLiteral("ID_ZR_FIN")).setValue(id);
  QueryZrFin.fieldByName(QStringLiteral("KWOTA")).setValue(kwota.toDouble());
  QueryZrFin.post();
}

void TDataZrFin::PrzepiszWszystko() {
  if (!wyzej_->isActive() || wyzej_->isEmpty()) return;
  // the level above is refreshed after every post: go by its sources, not by its rows
  QVariantList zrodla;
  for (wyzej_->first(); !wyzej_->eof(); wyzej_->next()) zrodla << wyzej_->fieldByName(QStringLiteral("ID_ZF")).value();
  // A source that is no longer found above after a refresh is skipped.
  for (const QVariant& id : zrodla)
    if (wyzej_->locate(QStringLiteral("ID_ZF"), id)) Przepisz(false);
}

// Writes the current sum of the sources into the decree line's KWOTA, so the line's amount matches
// its split. Posting a pending source row first re-sums through PoZapisie and afterRefresh, so
// suma_ includes that row.
void TDataZrFin::PrzepiszSume() {
  if (!dekretacja_ || !dekretacja_->isActive() || dekretacja_->isEmpty()) return;
  if (QueryZrFin.isEditing()) QueryZrFin.post();
  if (!dekretacja_->isEditing()) dekretacja_->edit();
  dekretacja_->fieldByName(QStringLiteral("KWOTA")).setValue(suma_.toDouble());
  dekretacja_->post();
}

// Deletes the current source row; the window asks for confirmation beforehand. A row being edited
// is cancelled first. Cancelling an appended row can leave the set empty, so emptiness is checked
// again before remove, whose afterDelete runs PoUsunieciu.
void TDataZrFin::Usun() {
  if (!QueryZrFin.isActive() || QueryZrFin.isEmpty()) return;
  if (QueryZrFin.isEditing()) QueryZrFin.cancel();
  if (QueryZrFin.isEmpty()) return;
  QueryZrFin.remove();
}

// ---------------------------------------------------------------- window

namespace {

QPushButton* PrzyciskZr(const QString& nazwa, const QString& podpis, QWidget* rodzic) {
  auto* b = new QPushButton(podpis, rodzic);
  b->setObjectName(nazwa);
  return b;
}

// An indicator: a narrow, hidden "!" button that shows its text and title through FmPomoc with the
// given kind when clicked. The window shows or hides it as its condition changes.
QPushButton* WskaznikZr(const QString& nazwa, const QString& tekst, const QString& tytul, int rodzaj, QWidget* rodzic) {
  auto* b = new QPushButton(QStringLiteral("!"), rodzic);
  b->setObjectName(nazwa);
  b->setFixedWidth(24);
  b->setVisible(false);
  QObject::connect(b, &QPushButton::clicked, rodzic, [tekst, tytul, rodzaj] { FmPomoc::PokazPodpowiedz(tekst, tytul, rodzaj); });
  return b;
}

}  // namespace

// Builds the dialog over data that is already prepared. dane.UstawPoziom must have run, because
// the upper grid binds to dane.Wyzej() here. nazwyPoziomow gives the captions of the level above,
// this level and the one below, with defaults for missing entries. edycja decides whether sources
// can be changed. The handlers set on dane_ at the end point into this window.
TFormZrFin::TFormZrFin(TDataZrFin& dane, db::Dataset& dekretacja, const QStringList& nazwyPoziomow, bool edycja,
                       QWidget* wlasciciel)
    : QDialog(wlasciciel), dane_(dane), dekretacja_(dekretacja), edycja_(edycja) {
  setObjectName(QStringLiteral("FormZrFin"));
  setWindowTitle(QStringLiteral("Źródła finansowania"));
  Help::UstawSlowoPomocy(this, QStringLiteral("ZrFin"));
  resize(760, 560);
  const QString wyzej = nazwyPoziomow.value(0, QStringLiteral("Wyżej"));
  const QString poziom = nazwyPoziomow.value(1, QStringLiteral("Poziom"));
  const QString nizej = nazwyPoziomow.value(2, QStringLiteral("Niżej"));
  auto* uklad = new QVBoxLayout(this);

  // the decree line
  auto* linia = new QGridLayout;
  int kolumna = 0;
  // Adds a caption and a read-only field of the decree line in the next column. The optional
  // fields below appear only when the decree dataset has them.
  const auto pole = [&](const QString& podpis, const QString& nazwa) {
    linia->addWidget(new QLabel(podpis, this), 0, kolumna);
    auto* e = new gui::DbLineEdit(this);
    e->setObjectName(QStringLiteral("Edit") + nazwa);
    e->setField(&dekretacja_, nazwa);
    e->setReadOnly(true);
    linia->addWidget(e, 1, kolumna++);
  };
  pole(QStringLiteral("Dział"), QStringLiteral("DZIAL"));
  pole(QStringLiteral("Rozdział"), QStringLiteral("ROZDZIAL"));
  pole(QStringLiteral("Paragraf"), QStringLiteral("PAR"));
  pole(QString(), QStringLiteral("PAR4"));
  if (dekretacja_.findField(QStringLiteral("LU_ZADANIA"))) pole(QStringLiteral("Zadanie"), QStringLiteral("LU_ZADANIA"));
  pole(QStringLiteral("Kwota"), QStringLiteral("KWOTA"));
  if (dekretacja_.findField(QStringLiteral("C_WOLNE"))) pole(QStringLiteral("Wolne środki"), QStringLiteral("C_WOLNE"));
  if (dekretacja_.findField(QStringLiteral("LU_WYZEJ"))) pole(wyzej, QStringLiteral("LU_WYZEJ"));
  if (dekretacja_.findField(QStringLiteral("LU_POZIOM"))) pole(poziom, QStringLiteral("LU_POZIOM"));
  if (dekretacja_.findField(QStringLiteral("LU_NIZEJ"))) pole(nizej, QStringLiteral("LU_NIZEJ"));
  uklad->addLayout(linia);

  // the level above
  GridWyzej = new gui::DbGrid(this);
  GridWyzej->setObjectName(QStringLiteral("GridWyzej"));
  GridWyzej->setDataset(&dane_.Wyzej());
  GridWyzej->addColumn(QStringLiteral("LU_SKROT_ZF"), QStringLiteral("Źródło finansowania"), 300);
  GridWyzej->addColumn(QStringLiteral("KWOTA"), QStringLiteral("Kwota"), 130);
  GridWyzej->addColumn(QStringLiteral("C_WOLNE"), QStringLiteral("Wolne środki"), 130);
  GridWyzej->setReadOnly(true);
  GridWyzej->setToolTip(QStringLiteral("Do dekretacji można przepisać kwoty z planu. Aby przepisać jedno źródło, należy kliknąć "
                                       "na przycisku \"Przepisz\" lub dwukrotnie kliknąć na wybranym źródle. Aby przepisać "
                                       "wszystkie źródła, należy kliknąć na przycisku \"Przepisz wszystko\"."));
  GridWyzej->installEventFilter(this);
  uklad->addWidget(GridWyzej, 1);
  auto* akcjeWyzej = new QHBoxLayout;
  ButtonPrzepisz = PrzyciskZr(QStringLiteral("ButtonPrzepisz"), QStringLiteral("Przepisz"), this);
  ButtonPrzepiszPodzialke = PrzyciskZr(QStringLiteral("ButtonPrzepiszPodzialke"), QStringLiteral("Przepisz podziałkę"), this);
  ButtonPrzepiszWszystko = PrzyciskZr(QStringLiteral("ButtonPrzepiszWszystko"), QStringLiteral("Przepisz wszystko"), this);
  for (QPushButton* b : {ButtonPrzepisz, ButtonPrzepiszPodzialke, ButtonPrzepiszWszystko}) akcjeWyzej->addWidget(b);
  akcjeWyzej->addStretch(1);
  uklad->addLayout(akcjeWyzej);
  // Each action runs through Wykonaj, so an error is shown instead of leaving the slot. "Przepisz
  // podziałkę" copies the source with a zero amount.
  connect(ButtonPrzepisz, &QPushButton::clicked, this, [this] { Wykonaj([this] { dane_.Przepisz(false); }); });
  connect(ButtonPrzepiszPodzialke, &QPushButton::clicked, this, [this] { Wykonaj([this] { dane_.Przepisz(true); }); });
  connect(ButtonPrzepiszWszystko, &QPushButton::clicked, this, [this] { Wykonaj([this] { dane_.PrzepiszWszystko(); }); });
  // A double click copies like Przepisz, but only while that button is enabled, so a read-only
  // window ignores it.
  connect(GridWyzej, &QAbstractItemView::doubleClicked, this, [this] {
    if (ButtonPrzepisz->isEnabled()) Wykonaj([this] { dane_.Przepisz(false); });
  });

  // the line's sources
  GridZrFin = new gui::DbGrid(this);
  GridZrFin->setObjectName(QStringLiteral("GridZrFin"));
  GridZrFin->setDataset(&dane_.QueryZrFin);
  GridZrFin->addColumn(QStringLiteral("LU_ZR_FIN"), QStringLiteral("Źródło"), 200);
  GridZrFin->addColumn(QStringLiteral("KWOTA"), QStringLiteral("Kwota"), 110);
  GridZrFin->addColumn(QStringLiteral("C_WOLNE"), QStringLiteral("Wolne środki"), 110);
  GridZrFin->addColumn(QStringLiteral("LU_WYZEJ"), wyzej, 100);
  GridZrFin->addColumn(QStringLiteral("LU_POZIOM"), poziom, 100);
  GridZrFin->addColumn(QStringLiteral("LU_NIZEJ"), nizej, 100);
  GridZrFin->setReadOnly(!edycja_);
  GridZrFin->setToolTip(QStringLiteral("Każdą kwotę należy rozpisać na źródła w budżecie jednostki."));
  // Row colour: red when the level's amount, rounded to the grosz, exceeds the amount above, e.g.
  // 1 200.00 against 1 000.00; olive when the source is not above at all; the default colour
  // otherwise.
  GridZrFin->setCellStyle([](db::Dataset& d, const db::Field&, int, gui::CellStyle& styl) {
    const db::Field& w = d.fieldByName(QStringLiteral("LU_WYZEJ"));
    if (!w.isNull() && UtilRejestru::ZaokraglijDoGroszy(KwotaZr(d.fieldByName(QStringLiteral("LU_POZIOM")).value())) >
                           UtilRejestru::ZaokraglijDoGroszy(KwotaZr(w.value())))
      styl.foreground = QColor(Qt::red);
    else if (w.isNull())
      styl.foreground = QColor(128, 128, 0);
  });
  GridZrFin->installEventFilter(this);
  // Enter that ends typing in a cell posts the row as well
  connect(GridZrFin->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint wskazowka) {
            // Only an editor closed with SubmitModelCache posts; any other end leaves the row in
            // edit. The post is queued on a zero timer, so it runs after the delegate has finished
            // closing the editor.
            if (wskazowka != QAbstractItemDelegate::SubmitModelCache) return;
            QTimer::singleShot(0, this, [this] {
              Wykonaj([this] {
                if (dane_.QueryZrFin.isEditing()) dane_.QueryZrFin.post();
              });
            });
          });
  uklad->addWidget(GridZrFin, 1);
  auto* nazwa = new gui::DbLineEdit(this);
  nazwa->setObjectName(QStringLiteral("EditNazwaZrodla"));
  nazwa->setField(&dane_.QueryZrFin, QStringLiteral("LU_NAZWA_ZR_FIN"));
  nazwa->setReadOnly(true);
  uklad->addWidget(nazwa);

  auto* suma = new QHBoxLayout;
  ButtonUsun = PrzyciskZr(QStringLiteral("ButtonUsun"), QStringLiteral("Usuń źródło"), this);
  ButtonPrzepiszSume = PrzyciskZr(QStringLiteral("ButtonPrzepiszSume"), QStringLiteral("Przepisz sumę"), this);
  // Deletion goes on only when the confirmation dialog returns 6.
  connect(ButtonUsun, &QPushButton::clicked, this, [this] {
    Wykonaj([this] {
      if (DlgBox::Komunikat(QStringLiteral("Czy na pewno chcesz usunąć wybrane informacje z bazy?\nTa operacja jest "
                                           "nieodwracalna."),
                            QStringLiteral("Usuń"), DlgBox::Tak | DlgBox::Nie, 3, 1) == 6)
        dane_.Usun();
    });
  });
  connect(ButtonPrzepiszSume, &QPushButton::clicked, this, [this] { Wykonaj([this] { dane_.PrzepiszSume(); }); });
  // Four indicators, all hidden at first. The first two follow the current row through
  // onPrzekroczenie and onBrakWyzej; the last two follow the sum through PokazSume.
  ButtonPrzekroczenie = WskaznikZr(QStringLiteral("ButtonPrzekroczenie"), QStringLiteral("Na tym źródle został przekroczony plan jednostki."),
                                   QStringLiteral("Błąd"), 1, this);
  ButtonBrakWPlanie = WskaznikZr(QStringLiteral("ButtonBrakWPlanie"), QStringLiteral("To źródło nie występuje w planie jednostki."),
                                 QStringLiteral("Ostrzeżenie"), 2, this);
  ButtonSumaBlad = WskaznikZr(QStringLiteral("ButtonSumaBlad"), QStringLiteral("Suma źródeł jest większa niż kwota w dekretacji."),
                              QStringLiteral("Błąd"), 1, this);
  ButtonSumaUwaga = WskaznikZr(QStringLiteral("ButtonSumaUwaga"), QStringLiteral("Suma źródeł jest mniejsza niż kwota w dekretacji."),
                               QStringLiteral("Ostrzeżenie"), 2, this);
  suma->addWidget(ButtonUsun);
  suma->addWidget(ButtonPrzepiszSume);
  suma->addWidget(ButtonPrzekroczenie);
  suma->addWidget(ButtonBrakWPlanie);
  suma->addStretch(1);
  suma->addWidget(new QLabel(QStringLiteral("Suma"), this));
  LabelSuma = new QLabel(this);
  LabelSuma->setObjectName(QStringLiteral("LabelSuma"));
  suma->addWidget(LabelSuma);
  suma->addWidget(ButtonSumaBlad);
  suma->addWidget(ButtonSumaUwaga);
  uklad->addLayout(suma);

  auto* dol = new QHBoxLayout;
  auto* pomoc = PrzyciskZr(QStringLiteral("ButtonPomoc"), QStringLiteral("Pomoc"), this);
  connect(pomoc, &QPushButton::clicked, this, [this] { Help::PokazPomoc(this); });
  auto* zamknij = PrzyciskZr(QStringLiteral("ButtonZamknij"), QStringLiteral("Zamknij"), this);
  // A pending source row is stored before closing. If the post fails, the error is shown, the row
  // stays in edit and the window stays open. done(1) gives the result that ZrodlaFinansowania
  // returns.
  connect(zamknij, &QPushButton::clicked, this, [this] {
    Wykonaj([this] {
      if (dane_.QueryZrFin.isEditing()) dane_.QueryZrFin.post();
    });
    if (!dane_.QueryZrFin.isEditing()) done(1);
  });
  dol->addWidget(pomoc);
  dol->addStretch(1);
  dol->addWidget(zamknij);
  uklad->addLayout(dol);

  // Without edycja the window offers no copying, summing or deleting, and the sources grid is
  // read-only.
  for (QPushButton* b :
       {ButtonPrzepisz, ButtonPrzepiszPodzialke, ButtonPrzepiszWszystko, ButtonPrzepiszSume, ButtonUsun})
    b->setEnabled(edycja_);
  // From here on the data module drives the sum label and the indicators. The first sum is shown
  // right away, before Otworz has run.
  dane_.onSuma = [this](Currency s) { PokazSume(s); };
  dane_.onPrzekroczenie = [this](bool p) { ButtonPrzekroczenie->setVisible(p); };
  dane_.onBrakWyzej = [this](bool b) { ButtonBrakWPlanie->setVisible(b); };
  PokazSume(dane_.Suma());
}

// Shows the sum and compares it with the decree line's amount, both rounded to the grosz. A sum
// above the amount gives red text and the error indicator, a sum below gives olive text and the
// warning, and an equal sum clears the style and hides both. Sources of 120 on a line of 100 turn
// the label red.
void TFormZrFin::PokazSume(Currency suma) {
  LabelSuma->setText(FormatZr(suma));
  const Currency s = UtilRejestru::ZaokraglijDoGroszy(suma);
  const Currency k = UtilRejestru::ZaokraglijDoGroszy(dane_.KwotaDekretacji());
  QString kolor;
  if (s > k) kolor = QStringLiteral("color: rgb(255, 0, 0);");
  else if (s < k) kolor = QStringLiteral("color: rgb(128, 128, 0);");
  LabelSuma->setStyleSheet(kolor);
  ButtonSumaBlad->setVisible(s > k);
  ButtonSumaUwaga->setVisible(s < k);
}

// Runs one action of the window. Any exception is shown through OknaDodatkowe::PokazBlad and goes
// no further, so a failed post or delete leaves the window open and its datasets as the action
// left them.
void TFormZrFin::Wykonaj(const std::function<void()>& praca) {
  try {
    praca();
  } catch (...) {
    OknaDodatkowe::PokazBlad();
  }
}

// Key handling for both grids. Quick search gets the key first. Insert and Ctrl+Delete are
// swallowed, so rows are added and removed only through the buttons. Enter on the sources grid
// posts the row being edited and is consumed. Everything else goes to QDialog.
bool TFormZrFin::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  auto* siatka = qobject_cast<gui::DbGrid*>(obiekt);
  if (siatka && zdarzenie->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(zdarzenie);
    int klawisz = k->key();
    if (SzybkieSzukanie_f::KlawiszSiatki(this, siatka, klawisz, k->modifiers())) return true;
    if (k->key() == Qt::Key_Insert) return true;
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return true;
    if (siatka == GridZrFin && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      Wykonaj([this] {
        if (dane_.QueryZrFin.isEditing()) dane_.QueryZrFin.post();
      });
      return true;
    }
  }
  return QDialog::eventFilter(obiekt, zdarzenie);
}

// ---------------------------------------------------------------- entry

namespace OknaDokumentowDodatkowe {

// Opens the sources window for the current decree line of the documents module. It returns 2
// without a document or a decree line, 0 after an error, which is shown, and otherwise the
// dialog's result.
int ZrodlaFinansowania(TDataDokumenty& dane, bool edycja, QWidget* wlasciciel) {
  try {
    db::Dataset& dok = dane.QueryDok;
    db::Dataset& dekretacja = dane.QueryDekretacja;
    if (dok.isEmpty() || !dekretacja.isActive() || dekretacja.isEmpty()) return 2;
    // A pending edit of the decree line is stored first, so its ID and amount match the database.
    if (dekretacja.isEditing()) dekretacja.post();
    db::Connection& db = dane.QueryDok.connection();
    const qint64 idParent = dok.fieldByName(QStringLiteral("ID_PARENT")).asLargeInt();
    const QVariant typ = dok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value();
    // A document without a parent is level 1. One with a parent takes the level of its type,
    // raised to 2 when that is 1 or less, so it is never compared with the plan.
    int poziom = 1;
    if (idParent != 0) {
      poziom = db.value(QStringLiteral("select ID_S_POZIOMY from FK_S_DOKUMENTY where ID = :ID"), {{QStringLiteral("ID"), typ}})
                   .toInt();
      if (poziom <= 1) poziom = 2;
    }
    // the names of the level above, this one and the one below
    QStringList nazwy;
    // Captions of the level above, this level and the one below. Level 0 is "Plan"; the others are
    // names from FK_S_POZIOMY. For level 2 these are the names of levels 1, 2 and 3; for level 1
    // they are "Plan" and the names of levels 1 and 2.
    for (int p : {poziom - 1, poziom, poziom + 1}) {
      const QString n = p < 1 ? QStringLiteral("Plan")
                              : db.value(QStringLiteral("select NAZWA from FK_S_POZIOMY where ID = :ID"), {{QStringLiteral("ID"), p}})
                                    .toString();
      nazwy << n;
    }
    // A level without a name in FK_S_POZIOMY gets the generic caption.
    if (nazwy[0].isEmpty()) nazwy[0] = QStringLiteral("Wyżej");
    if (nazwy[1].isEmpty()) nazwy[1] = QStringLiteral("Poziom");
    if (nazwy[2].isEmpty()) nazwy[2] = QStringLiteral("Niżej");
    // The setup order is required. The level comes before the window, whose upper grid binds to
    // wyzej_. The decree line comes before Otworz. The window is also built before Otworz, so
    // onSuma and the indicator handlers are connected when afterOpen runs Przelicz.
    TDataZrFin zr(db);
    zr.UstawPoziom(poziom);
    zr.UstawJednostke(dok.fieldByName(QStringLiteral("ID_JB")).asLargeInt());
    zr.UstawDekretacje(&dekretacja);
    TFormZrFin okno(zr, dekretacja, nazwy, edycja, wlasciciel);
    zr.Otworz(idParent, dok.fieldByName(QStringLiteral("DATA_DOK")).asDateTime().date());
    const int wynik = okno.exec();
    // The queries are closed when the dialog ends; zr and the window live only for this call.
    zr.Zamknij();
    return wynik;
  } catch (...) {
    OknaDodatkowe::PokazBlad();
    return 0;
  }
}

}  // namespace OknaDokumentowDodatkowe
