/*
 * Keeps a budget plan's positions in an in-memory table, computes their derived columns and footer
 * totals, and writes edits back to the database. Wczytaj fills the table from a dataset, numbers
 * rows with equal keys through UNI_CHK and remembers each stored row's state by its database key.
 * Edits pass through the table's event hooks, which check required fields, mark rows as POSTED and
 * move the footer sums by each row's difference. Zapisz gathers the new and posted rows, rereads
 * and locks every stored row it will touch, compares it with the loaded state, and only then
 * deletes, updates and inserts in one transaction; memory takes the new keys only after the
 * commit. The BudzetJPozycje functions add a position and its splits, multiplied by x, into
 * another version's rows.
 */
#include "korvex/budget/BudzetJPozycje.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QStringList>
#include <cmath>
#include <optional>
#include <utility>

#include "korvex/budget/dtmBudzetJ.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Index 1 is used when U.Tryb is 1 and index 0 otherwise, both for the positions table and, below,
// for the version header table.
const QString kTabelePozycji[2] = {QStringLiteral("KX_BUDZET_J_POZ"), QStringLiteral("KX_WNIOSEK_J_POZ")};
const QString kTabeleWersji[2] = {QStringLiteral("KX_BUDZET_J"), QStringLiteral("KX_WNIOSEK_J")};
const QString kFormatKwoty = QStringLiteral("### ### ### ##0.00");
// Limit for currency fields and typed amounts: anything beyond plus or minus 1e12 is refused.
constexpr double kGranica = 1000000000000.0;

QString pozT(const char* n) { return QString::fromLatin1(n); }

// Null becomes 0, so keys and parameters never carry a null integer and a stored NULL matches a 0.
int calk(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }
// Null becomes an empty string and text is trimmed, so a stored NULL, '' and trailing spaces all
// give the same key part.
QString tekst(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// A null value gives the default Currency; a QVariant already holding a Currency is taken as it
// is, anything else goes through double.
Currency kwotaZ(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.canConvert<Currency>() && v.userType() == qMetaTypeId<Currency>()) return v.value<Currency>();
  return Currency::fromDouble(v.toDouble());
}

// Another workstation changed or deleted stored positions since they were loaded.
struct KonfliktZapisuPozycji {
  // Readable names built by nazwaPozycji, one per conflicting position, shown in the save's
  // warning.
  QStringList nazwy;
};

// Builds the label used in conflict warnings: for example dział 600, rozdział 60016, par 427 and
// par4 0 give "dział 600, rozdział 60016, paragraf 4270"; the task code is appended only when it
// is not blank.
QString nazwaPozycji(const QVariant& dzial, const QVariant& rozdzial, const QVariant& par, const QVariant& par4,
                     const QString& kodZadania) {
  QString n = QStringLiteral("dział %1, rozdział %2, paragraf %3%4")
                  .arg(tekst(dzial), tekst(rozdzial), tekst(par), tekst(par4));
  if (!kodZadania.trimmed().isEmpty()) n += QStringLiteral(", zadanie ") + kodZadania.trimmed();
  return n;
}

// A stored number exactly (the columns are double precision).
QString liczbaStanu(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("-");
  // With 17 significant digits two doubles print as the same text only when they hold the same
  // number, so state strings compare values exactly.
  if (v.userType() == qMetaTypeId<Currency>()) return QString::number(v.value<Currency>().toDouble(), 'g', 17);
  return QString::number(v.toDouble(), 'g', 17);
}

// Shows an error box with the error title; ostrzezenie below does the same with the warning title.
void blad(const QString& t) { gui::messageBox().show(t, QStringLiteral("BŁĄD")); }
void ostrzezenie(const QString& t) { gui::messageBox().show(t, QStringLiteral("OSTRZEŻENIE")); }

// Sums a query's amount column by its key columns, for the calculated columns of the rows.
QHash<QString, Currency> sumyWgKlucza(db::Dataset* ds, const QStringList& pola, const QString& kwota,
                                      const QString& przeplyw) {
  QHash<QString, Currency> out;
  // A missing or inactive query gives an empty hash, which the calculated columns treat as having
  // no data.
  if (!ds || !ds->isActive()) return out;
  const std::vector<db::Field*> f = ds->fieldList(pola.join(QLatin1Char(';')));
  db::Field& k = ds->fieldByName(kwota);
  // The PRZEPLYW column is optional; when it is absent or przeplyw is empty no row is skipped.
  db::Field* p = ds->findField(QStringLiteral("PRZEPLYW"));
  for (int r = 0; r < ds->rowCount(); ++r) {
    db::Dataset::RowContext ctx(*ds, r);
    if (p && !przeplyw.isEmpty() && tekst(p->value()) != przeplyw) continue;
    QStringList czesci;
    for (db::Field* x : f) {
      const QVariant v = x->value();
      // Numeric key parts go through calk and QString::number so that they match the text klucz
      // builds from the integers the callers pass.
      czesci << (x->isNumeric() ? QString::number(calk(v)) : tekst(v));
    }
    // Parts are joined with 0x1f as in klucz, and rows with the same key add their amounts into
    // one entry.
    out[czesci.join(QChar(0x1f))] += kwotaZ(k.value());
  }
  return out;
}

}  // namespace

// The fields and the event hooks are set up here, before utworzZrodla runs.
TPozycjeBudzetuJ::TPozycjeBudzetuJ(db::Connection& db) : db_(db) {
  utworzPola();
  utworzZrodla();
}

QString TPozycjeBudzetuJ::TabelaPozycji() const { return kTabelePozycji[U.Tryb == 1 ? 1 : 0]; }

// ------------------------------------------------------------------ state of stored positions

bool TPozycjeBudzetuJ::StanPozycji::zgodny(const StanPozycji& o) const {
  QStringList z1 = zrodla, z2 = o.zrodla, u1 = uwagi, u2 = o.uwagi;
  z1.sort();
  z2.sort();
  u1.sort();
  u2.sort();
  return kolumny == o.kolumny && z1 == z2 && u1 == u2;
}

// ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, ID_ZRFIN, ID_KONTR, STAT_KONTR
QString TPozycjeBudzetuJ::kolumnyStanu(const QVariantList& v) {
  // Each value is normalised as the load normalises it and WARTOSC goes through liczbaStanu, so
  // the string built from the loaded dataset and the one built from the locked reread are equal
  // when the row is unchanged.
  return QStringList{QString::number(calk(v.value(0))), tekst(v.value(1)), tekst(v.value(2)), tekst(v.value(3)),
                     tekst(v.value(4)), liczbaStanu(v.value(5)), QString::number(calk(v.value(6))),
                     QString::number(calk(v.value(7))), tekst(v.value(8))}
      .join(QChar(0x1f));
}

// One split as text: source id, both years, the exact amount and the kind, joined with 0x1f.
QString TPozycjeBudzetuJ::zrodloStanu(const QVariant& idZf, const QVariant& rokB, const QVariant& rok,
                                      const QVariant& kwota, const QVariant& rodzaj) {
  return QStringList{QString::number(calk(idZf)), tekst(rokB), tekst(rok), liczbaStanu(kwota), tekst(rodzaj)}.join(
      QChar(0x1f));
}

// A null ID_ZF is written as "-" so it differs from 0; the note text is kept untrimmed, so a
// change in its whitespace also counts as a change.
QString TPozycjeBudzetuJ::uwagaStanu(const QVariant& idZf, const QVariant& t) {
  return (idZf.isNull() ? QStringLiteral("-") : QString::number(calk(idZf))) + QChar(0x1f) +
         (t.isNull() ? QString() : t.toString());
}

// Reads a stored position's state inside the save's transaction, its row locked until the commit
// (the splits and notes are written only by saves that lock the row first).
class TPozycjeBudzetuJ::OdczytStanu {
 public:
  // All three statements are prepared once and reused for every IDD; the position query locks its
  // row, and the note codes are the POZ and ZRF prefixes followed by the given letter.
  OdczytStanu(db::Connection& c, const QString& tabela, bool zrodla, const QString& litera)
      : pozycja_(c, QStringLiteral("SELECT ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, ID_ZRFIN, ID_KONTR, "
                                   "STAT_KONTR FROM ") +
                        tabela + QStringLiteral(" WHERE IDD=:IDD WITH LOCK")),
        zrodla_(c, QStringLiteral("SELECT ID_ZF, ROKB, ROK, KWOTA, RODZAJ FROM KX_ZADANIA_K WHERE IDD=:IDD")),
        uwagi_(c, QStringLiteral("SELECT ID_ZF, UWAGI FROM KX_UWAGI WHERE IDD=:IDD AND ID_UCHWALY IS NULL AND "
                                 "(KOD=:KP OR KOD=:KZ)")),
        czytajZrodla_(zrodla) {
    uwagi_.setParam(QStringLiteral("KP"), QStringLiteral("POZ") + litera);
    uwagi_.setParam(QStringLiteral("KZ"), QStringLiteral("ZRF") + litera);
  }
  // Empty when the row is gone; a row another transaction holds raises its lock conflict.
  std::optional<StanPozycji> stan(int idd) {
    StanPozycji st;
    // The position row is read first; when it is missing neither splits nor notes are read.
    pozycja_.setParam(QStringLiteral("IDD"), idd);
    pozycja_.execute();
    if (!pozycja_.next()) {
      // Closing before the early return leaves the statement ready for the next IDD.
      pozycja_.close();
      return std::nullopt;
    }
    QVariantList k;
    // The nine columns come in the order kolumnyStanu expects.
    for (int i = 0; i < 9; ++i) k << pozycja_.value(i);
    pozycja_.close();
    st.kolumny = kolumnyStanu(k);
    // When splits are not read, st.zrodla stays empty.
    if (czytajZrodla_) {
      zrodla_.setParam(QStringLiteral("IDD"), idd);
      zrodla_.execute();
      while (zrodla_.next())
        st.zrodla << zrodloStanu(zrodla_.value(0), zrodla_.value(1), zrodla_.value(2), zrodla_.value(3),
                                 zrodla_.value(4));
      zrodla_.close();
    }
    uwagi_.setParam(QStringLiteral("IDD"), idd);
    uwagi_.execute();
    while (uwagi_.next()) st.uwagi << uwagaStanu(uwagi_.value(0), uwagi_.value(1));
    uwagi_.close();
    return st;
  }

 private:
  // Prepared statements owned by the reader and reused across calls.
  db::Statement pozycja_, zrodla_, uwagi_;
  // Whether stan reads the splits of each position.
  bool czytajZrodla_;
};

// Builds the memory table: stored columns, currency columns through kw, calculated columns through
// obl, lookups, the unique PK index and the event hooks; f_ keeps field pointers so the per-row
// calculation does not search fields by name.
void TPozycjeBudzetuJ::utworzPola() {
  db::MemTable& t = memBudzet_J_POZ;
  t.setName(QStringLiteral("memBudzet_J_POZ"));
  // Every editable amount gets the same label, display and edit formats and the plus or minus
  // kGranica range.
  auto kw = [&t](const char* n, const char* etykieta) -> db::Field& {
    db::Field& f = t.addField(pozT(n), db::FieldType::Currency);
    f.setDisplayLabel(QString::fromUtf8(etykieta));
    f.setDisplayFormat(kFormatKwoty);
    f.setEditFormat(QStringLiteral("#.00"));
    f.setRange(-kGranica, kGranica);
    return f;
  };
  auto obl = [&t](const char* n, db::FieldType typ, const char* format) -> db::Field& {
    // Calculated string fields get size 15, other types size 0.
    db::Field& f = t.addCalcField(pozT(n), typ, typ == db::FieldType::String ? 15 : 0);
    if (format) f.setDisplayFormat(QString::fromLatin1(format));
    return f;
  };
  t.addField(QStringLiteral("JEDNOSTKA"), db::FieldType::String, 50).setDisplayLabel(QStringLiteral("Jednostka"));
  t.addField(QStringLiteral("DZIAL"), db::FieldType::String, 3).setDisplayLabel(QStringLiteral("Dział"));
  t.addField(QStringLiteral("ROZDZIAL"), db::FieldType::String, 5).setDisplayLabel(QStringLiteral("Rozdział"));
  t.addField(QStringLiteral("PAR"), db::FieldType::String, 3).setDisplayLabel(QStringLiteral("Paragraf"));
  t.addField(QStringLiteral("PAR4"), db::FieldType::String, 1).setDisplayLabel(QStringLiteral(" "));
  kw("PLAN", "Plan");
  t.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer);
  kw("ZMIANA", "Zmiana");
  obl("PlanPoZm", db::FieldType::Currency, "### ### ### ##0.00");
  obl("PlanUb", db::FieldType::Currency, "### ### ### ##0.00");
  obl("8_10", db::FieldType::Float, "#0.00");
  obl("Wyk1", db::FieldType::Float, "#0.00");
  obl("8_12", db::FieldType::Float, "#0.00");
  obl("WykPrzew", db::FieldType::Currency, "### ### ### ##0.00");
  obl("8_14", db::FieldType::Float, "#0.00");
  kw("ZMIANA_P", "Zwiększenie");
  kw("ZMIANA_M", "Zmniejszenie");
  // The lookup dataset is left null here; UstawSlowniki binds the dictionaries later.
  t.addLookupField(QStringLiteral("NazwaZadania"), db::FieldType::String, 260, QStringLiteral("ID_ZADANIA"), nullptr,
                   QStringLiteral("ID_ZADANIA"), QStringLiteral("NAZWA"));
  obl("PlanNowy", db::FieldType::Currency, "### ### ### ##0.00");
  obl("5_6", db::FieldType::Float, "#0.00");
  t.addLookupField(QStringLiteral("KodZadania"), db::FieldType::String, 15, QStringLiteral("ID_ZADANIA"), nullptr,
                   QStringLiteral("ID_ZADANIA"), QStringLiteral("KOD_Z"));
  t.addField(QStringLiteral("ID_ZRFIN"), db::FieldType::Integer);
  t.addField(QStringLiteral("ID_KONTR"), db::FieldType::Integer);
  t.addField(QStringLiteral("STAT_KONTR"), db::FieldType::String, 1);
  t.addLookupField(QStringLiteral("Podmiot"), db::FieldType::String, 200, QStringLiteral("ID_KONTR"), nullptr,
                   QStringLiteral("ID_KONTR"), QStringLiteral("NAZWA"));
  t.addField(QStringLiteral("PRZEPLYW"), db::FieldType::String, 1);
  t.addLookupField(QStringLiteral("ZrFin"), db::FieldType::String, 240, QStringLiteral("ID_ZRFIN"), nullptr,
                   QStringLiteral("ID_ZRFIN"), QStringLiteral("NAZWA"));
  obl("KodZadFR", db::FieldType::String, nullptr);
  // idd is a key used only in memory, taken from FLicznikPozycji; IDD_SRC holds the database key,
  // 0 for a row not yet stored.
  t.addField(QStringLiteral("idd"), db::FieldType::Integer);
  t.addField(QStringLiteral("sZrFin"), db::FieldType::Currency);
  t.addField(QStringLiteral("ID_ZHIST"), db::FieldType::Integer);
  t.addField(QStringLiteral("IDD_SRC"), db::FieldType::Integer);
  // POSTED 1 marks a stored row that the next save must write.
  t.addField(QStringLiteral("POSTED"), db::FieldType::Integer);
  t.addField(QStringLiteral("UWAGI"), db::FieldType::Memo);
  // UNI_CHK numbers rows with equal keys so that they fit the unique PK index.
  t.addField(QStringLiteral("UNI_CHK"), db::FieldType::Integer);
  // 1: the stored splits could not be loaded, the position stays read-only
  t.addField(QStringLiteral("BLAD_ZR"), db::FieldType::Integer);
  obl("Zodoradovorav", db::FieldType::Currency, "### ### ### ##0.00");
  // The unique index includes UNI_CHK; a new row gets UNI_CHK 0, so it collides with a row of the
  // same key already numbered 0 and the post fails with a unique violation.
  t.addIndex({QStringLiteral("PK"),
              QStringLiteral("DZIAL;ROZDZIAL;PAR;PAR4;UNI_CHK;ID_ZADANIA;ID_ZHIST;ID_ZRFIN;ID_KONTR"), true});
  t.setIndexName(QStringLiteral("PK"));

  // Table events are routed to the methods below; the lambdas capture this, so the object must
  // outlive its table.
  t.beforeInsert = [this](db::Dataset& ds) { memBudzet_J_POZBeforeInsert(ds); };
  t.onNewRecord = [this](db::Dataset& ds) { memBudzet_J_POZNewRecord(ds); };
  t.beforePost = [this](db::Dataset& ds) { memBudzet_J_POZBeforePost(ds); };
  t.afterPost = [this](db::Dataset& ds) { memBudzet_J_POZAfterPost(ds); };
  // After a cancel the pre-edit amounts are dropped and the edit mode callback is told editing
  // ended.
  t.afterCancel = [this](db::Dataset&) {
    sumyWierszaPrzed_.reset();
    if (trybEdycjiPozycji) trybEdycjiPozycji(false);
  };
  t.afterEdit = [this](db::Dataset&) {
    // the row's amounts before the change: its post moves the footers by the difference only
    if (FPozycjeGotowe && !FZajety) sumyWierszaPrzed_ = kwotyWiersza();
    if (FPozycjeGotowe && trybEdycjiPozycji) trybEdycjiPozycji(true);
  };
  t.beforeEdit = [this](db::Dataset&) {
    // WymagajZrodelPoprawnych runs before a row is edited or deleted, but not while the table is
    // being filled or saved.
    if (FPozycjeGotowe && !FZajety) WymagajZrodelPoprawnych();
  };
  t.beforeDelete = [this](db::Dataset&) {
    if (FPozycjeGotowe && !FZajety) WymagajZrodelPoprawnych();
  };
  t.onCalcFields = [this](db::Dataset& ds) { memBudzet_J_POZCalcFields(ds); };
  // Only a unique violation is handled here, with the message and an abort; any other error keeps
  // the action the table chose.
  t.onPostError = [](db::Dataset&, const std::exception& e, db::ErrorAction& a) {
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    if (!d || !d->isUniqueViolation()) return;
    blad(QStringLiteral("BŁĄD!! W wierszach planu nie mogą się powtarzać wartości zestawu Dział, Rozdział, "
                        "Paragraf, Kod zadania."));
    a = db::ErrorAction::Abort;
  };
  // f_ is filled by position, so the order of this list decides which member of f_ points to which
  // field.
  auto f = [&t](const char* n) { return &t.fieldByName(pozT(n)); };
  f_ = {f("DZIAL"),    f("ROZDZIAL"), f("PAR"),      f("PAR4"),     f("ID_ZADANIA"), f("ID_ZRFIN"), f("ID_KONTR"),
        f("PLAN"),     f("ZMIANA_P"), f("ZMIANA_M"), f("PlanPoZm"), f("PlanUb"),     f("WykPrzew"), f("PlanNowy"),
        f("5_6"),      f("8_10"),     f("8_14"),     f("KodZadania"), f("KodZadFR"), f("Zodoradovorav")};
  // Text typed into the three editable amounts is parsed and checked by FloatFieldSetText.
  for (const char* n : {"PLAN", "ZMIANA_P", "ZMIANA_M"})
    t.fieldByName(pozT(n)).onSetText = [this](db::Field& f, const QString& s) { FloatFieldSetText(f, s); };
}

// Points the four lookup columns at the task, counterparty and funding source dictionaries passed
// in.
void TPozycjeBudzetuJ::UstawSlowniki(db::Dataset* tblZadania, db::Dataset* tblKontr, db::Dataset* tblZrFin) {
  db::MemTable& t = memBudzet_J_POZ;
  t.fieldByName(QStringLiteral("NazwaZadania"))
      .setLookup(QStringLiteral("ID_ZADANIA"), tblZadania, QStringLiteral("ID_ZADANIA"), QStringLiteral("NAZWA"));
  t.fieldByName(QStringLiteral("KodZadania"))
      .setLookup(QStringLiteral("ID_ZADANIA"), tblZadania, QStringLiteral("ID_ZADANIA"), QStringLiteral("KOD_Z"));
  t.fieldByName(QStringLiteral("Podmiot"))
      .setLookup(QStringLiteral("ID_KONTR"), tblKontr, QStringLiteral("ID_KONTR"), QStringLiteral("NAZWA"));
  t.fieldByName(QStringLiteral("ZrFin"))
      .setLookup(QStringLiteral("ID_ZRFIN"), tblZrFin, QStringLiteral("ID_ZRFIN"), QStringLiteral("NAZWA"));
}

// Rebuilds the sums behind the calculated columns: PlanPoZ by the full seven-part key, the old
// plan and the transferred execution by a four-part key without DZIAL, commitments by a five-part
// key and without the flow filter.
void TPozycjeBudzetuJ::OdswiezPodstawy(TdtmBudzetJ* dtm) {
  const QStringList pelny = {QStringLiteral("DZIAL"),      QStringLiteral("ROZDZIAL"), QStringLiteral("PAR"),
                             QStringLiteral("PAR4"),       QStringLiteral("ID_ZADANIA"), QStringLiteral("ID_ZRFIN"),
                             QStringLiteral("ID_KONTR")};
  const QStringList krotki = {QStringLiteral("ROZDZIAL"), QStringLiteral("PAR"), QStringLiteral("PAR4"),
                              QStringLiteral("ID_ZADANIA")};
  const QStringList zaang = {QStringLiteral("DZIAL"), QStringLiteral("ROZDZIAL"), QStringLiteral("PAR"),
                             QStringLiteral("PAR4"), QStringLiteral("ID_ZADANIA")};
  planPoZ_ = sumyWgKlucza(dtm ? &dtm->qryPlanPoZ : nullptr, pelny, QStringLiteral("PlanPoZ"), FPrzeplyw);
  planUb_ = sumyWgKlucza(dtm ? &dtm->qryPlanStary : nullptr, krotki, QStringLiteral("PlanWartosc"), FPrzeplyw);
  wykPrzew_ = sumyWgKlucza(dtm ? &dtm->qryPlanPrzew : nullptr, krotki, QStringLiteral("PlanWartosc"), FPrzeplyw);
  // zaangWl_ records whether commitments are available, so the calculation leaves their column
  // null rather than zero when they are not.
  zaangWl_ = dtm && dtm->qryZaangazowanie.isActive();
  zaang_ = sumyWgKlucza(zaangWl_ ? &dtm->qryZaangazowanie : nullptr, zaang, QStringLiteral("ZAANGAZOWANIE"), {});
  // Calculated columns depend on the sums just rebuilt, so the table is refiltered and the footers
  // recounted.
  if (memBudzet_J_POZ.isActive()) {
    memBudzet_J_POZ.refilter();
    PrzeliczStopki();
  }
}

// Joins values with 0x1f: integer variants as whole numbers, anything else as trimmed text; for
// example "600", "60016", "427", "0" and 15 become those five texts joined by 0x1f.
QString TPozycjeBudzetuJ::klucz(const QVariantList& wartosci) {
  QString k;
  k.reserve(32);
  for (const QVariant& v : wartosci) {
    // A separator goes before every value but the first; comparing addresses with the front
    // element finds the first even when its text is empty.
    if (!k.isEmpty() || &v != &wartosci.front()) k += QChar(0x1f);
    k += db::isIntegerVariant(v) ? QString::number(v.toLongLong()) : tekst(v);
  }
  return k;
}

// ------------------------------------------------------------------ load

void TPozycjeBudzetuJ::Wczytaj(db::Dataset& pozycje) {
  db::MemTable& t = memBudzet_J_POZ;
  // FZajety keeps the event hooks from validating, marking or summing while rows are appended;
  // FPozycjeGotowe stays false until the end.
  FZajety = true;
  FPozycjeGotowe = false;
  // a read-only table (the summary, a closed version) is filled all the same
  const auto koniec = qScopeGuard([this, tylkoOdczyt = t.isReadOnly()] {
    FZajety = false;
    memBudzet_J_POZ.setReadOnly(tylkoOdczyt);
  });
  t.setReadOnly(false);
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Wczytuję dane ..."), true);
  {
    db::ControlsDisabled bez(t);
    db::DetachedEvents zdarzenia(t);
    if (!t.isActive()) t.open();
    // Old rows, queued deletions and remembered states are dropped, so nothing of an earlier load
    // survives.
    t.emptyTable();
    if (kbmZadaniaK.isActive()) kbmZadaniaK.emptyTable();
    FDoUsuniecia.clear();
    stanWczytany_.clear();
    fmCzekajObliczenia::UstawKrokiCzekaj(pozycje.recordCount());
    // wej fills v[0..9] and wyj is written by index 0..16; changing either list shifts every index
    // used below.
    const std::vector<db::Field*> wej =
        pozycje.fieldList(QStringLiteral("IDD;ID_ZADANIA;DZIAL;ROZDZIAL;PAR;PAR4;WARTOSC;ID_ZRFIN;ID_KONTR;STAT_KONTR"));
    const std::vector<db::Field*> wyj = t.fieldList(QStringLiteral(
        "IDD_SRC;ID_ZADANIA;DZIAL;ROZDZIAL;PAR;PAR4;PLAN;ZMIANA_P;ZMIANA_M;ID_ZRFIN;ID_KONTR;STAT_KONTR;idd;POSTED;"
        "UNI_CHK;BLAD_ZR;sZrFin"));
    const bool zrodlaWPrzeplywie = ZrodlaWPrzeplywie();
    // equal keys are numbered 0, 1, 2 ... so that they fit the unique index, however many
    QHash<QString, int> liczniki;
    for (int r = 0; r < pozycje.rowCount(); ++r) {
      QVariant v[10];
      {
        db::Dataset::RowContext ctx(pozycje, r);
        for (int i = 0; i < 10; ++i) v[i] = wej[size_t(i)]->value();
      }
      // In a view by task, rows of other tasks are not loaded at all.
      if (FWgZadania && calk(v[1]) != FZadanieWidoku) continue;
      t.append();
      wyj[0]->setValue(calk(v[0]));
      wyj[1]->setValue(calk(v[1]));
      for (int i = 2; i <= 5; ++i) wyj[size_t(i)]->setValue(tekst(v[i]));
      const Currency w = kwotaZ(v[6]);
      Currency plan, zw, zm;
      // In plan mode the whole value goes to PLAN; in change mode a positive value becomes an
      // increase and any other becomes a decrease with its sign turned, so -250 gives ZMIANA_M
      // 250.
      if (!U.TrybZmian)
        plan = w;
      else if (w > Currency())
        zw = w;
      else
        zm = -w;
      wyj[6]->setAsCurrency(plan);
      wyj[7]->setAsCurrency(zw);
      wyj[8]->setAsCurrency(zm);
      wyj[9]->setValue(calk(v[7]));
      wyj[10]->setValue(calk(v[8]));
      wyj[11]->setValue(tekst(v[9]));
      // The in-memory key keeps counting across loads, so an idd is never given twice.
      wyj[12]->setValue(++FLicznikPozycji);
      // Loaded rows start unmarked and are written only if edited later.
      wyj[13]->setValue(0);
      // The counter key leaves out ID_ZRFIN and ID_KONTR; three rows sharing dział, rozdział,
      // paragraf, par4 and task get UNI_CHK 0, 1 and 2.
      int& n = liczniki[klucz({v[2], v[3], v[4], v[5], calk(v[1])})];
      wyj[14]->setValue(n++);
      // what the loading of splits and notes leaves on a row without them
      wyj[15]->setValue(0);
      if (zrodlaWPrzeplywie) wyj[16]->setAsCurrency(Currency());
      try {
        t.post();
      } catch (const db::DbError& e) {
        if (!e.isUniqueViolation()) throw;
        t.cancel();
        blad(QStringLiteral("BŁĄD!! W wierszach planu nie mogą się powtarzać wartości zestawu Dział, Rozdział, "
                            "Paragraf, Kod zadania."));
        throw SilentAbort();
      }
      // Only stored rows, those with a nonzero IDD, get a remembered state, kept under that IDD
      // for the save's conflict check.
      if (calk(v[0]) != 0) {
        StanPozycji& st = stanWczytany_[calk(v[0])];
        // The arguments follow the column order kolumnyStanu expects, which differs from the
        // dataset's field order.
        st.kolumny = kolumnyStanu({v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
        // The task code comes from the lookup of the row just posted.
        st.nazwa = nazwaPozycji(v[2], v[3], v[4], v[5], f_.KodZadania->asString());
      }
      fmCzekajObliczenia::KrokCzekaj();
    }
    // Splits and notes are loaded once every position row exists.
    wczytajZrodlaIUwagi();
    t.first();
  }
  // The table now matches the database: no changes, rows ready, footers counted in full.
  FZmiany = false;
  FPozycjeGotowe = true;
  FZajety = false;
  PrzeliczStopki();
}

// ------------------------------------------------------------------ save

bool TPozycjeBudzetuJ::Zapisz() {
  db::MemTable& t = memBudzet_J_POZ;
  if (!t.isActive()) return true;
  // A row still in edit is posted first; a validation abort keeps it in edit and cancels the whole
  // save.
  if (t.isEditing()) {
    try {
      t.post();
    } catch (const SilentAbort&) {
      return false;
    }
  }
  // Nothing is written when nothing changed, in the sums view, or when the table is read-only.
  if (!FZmiany || U.WidokSum || t.isReadOnly()) return true;

  // A snapshot of each row to write, taken before the transaction so the table is not read while
  // writing.
  struct DoZapisu {
    int idd, iddSrc;
    QVariantMap p;
    QString uwagi;
    bool zrodla;
    std::vector<ZrodloDoZapisu> zr;
    QString nazwa;
  };
  std::vector<DoZapisu> wiersze;
  {
    const std::vector<db::Field*> f = t.fieldList(QStringLiteral(
        "idd;IDD_SRC;POSTED;ID_ZADANIA;DZIAL;ROZDZIAL;PAR;PAR4;ID_KONTR;ID_ZRFIN;STAT_KONTR;PLAN;ZMIANA_P;ZMIANA_M;"
        "UWAGI;BLAD_ZR"));
    for (int r = 0; r < t.rowCount(); ++r) {
      db::Dataset::RowContext ctx(t, r);
      const int iddSrc = calk(f[1]->value());
      // a new row is written whatever its mark; a stored one when it was posted since
      if (iddSrc != 0 && calk(f[2]->value()) != 1) continue;
      // In change mode the stored value is the increase minus the decrease, the reverse of the
      // load: ZMIANA_P 0 and ZMIANA_M 250 store -250.
      const Currency wartosc = U.TrybZmian ? f[12]->asCurrency() - f[13]->asCurrency() : f[11]->asCurrency();
      QVariantMap p{{QStringLiteral("ID_ZADANIA"), calk(f[3]->value())},
                    {QStringLiteral("DZIAL"), tekst(f[4]->value())},
                    {QStringLiteral("ROZDZIAL"), tekst(f[5]->value())},
                    {QStringLiteral("PAR"), tekst(f[6]->value())},
                    {QStringLiteral("PAR4"), tekst(f[7]->value())},
                    {QStringLiteral("ID_KONTR"), calk(f[8]->value())},
                    {QStringLiteral("ID_ZRFIN"), calk(f[9]->value())},
                    {QStringLiteral("STAT_KONTR"), tekst(f[10]->value())},
                    {QStringLiteral("WARTOSC"), wartosc.toDouble()},
                    {QStringLiteral("PRZEPLYW"), FPrzeplyw}};
      // splits that failed to load are never rewritten: the save would delete them
      const bool zrodla = ZrodlaWPrzeplywie() && kbmZadaniaK.isActive() && calk(f[15]->value()) == 0;
      // f[15] is BLAD_ZR and f[14] the notes; the name is built for possible conflict messages.
      wiersze.push_back({calk(f[0]->value()), iddSrc, std::move(p), f[14]->asString(), zrodla, {},
                         nazwaPozycji(f[4]->value(), f[5]->value(), f[6]->value(), f[7]->value(),
                                      f_.KodZadania->asString())});
    }
  }
  // Splits are gathered before the transaction, and each takes the task id of its position.
  for (DoZapisu& w : wiersze) {
    if (!w.zrodla) continue;
    w.zr = zrodlaDoZapisu(w.idd);
    for (ZrodloDoZapisu& z : w.zr) z.p.insert(QStringLiteral("ID_ZADANIA"), w.p.value(QStringLiteral("ID_ZADANIA")));
  }

  const QString tabela = TabelaPozycji();
  QHash<int, int> noweKlucze;  // idd -> IDD given by the database
  QHash<int, StanPozycji> zapisane;  // IDD -> the state written
  // FZajety keeps the event hooks quiet while the save runs.
  FZajety = true;
  try {
    fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Zapisuję dane ..."), true);
    // One wait step per row written and per deletion.
    fmCzekajObliczenia::UstawKrokiCzekaj(int(wiersze.size() + FDoUsuniecia.size()));
    // every stored row written or deleted must still hold what was loaded; a row deleted
    // meanwhile is gone as its deletion wanted
    OdczytStanu odczyt(db_, tabela, ZrodlaWPrzeplywie(), LiteraUwag());
    QStringList konflikty;
    // A lock held by another transaction counts as a conflict; a missing row is accepted only for
    // a deletion; otherwise the current state must match the loaded one.
    const auto sprawdz = [&](int iddBazy, bool usuwana) {
      const StanPozycji wczytany = stanWczytany_.value(iddBazy);
      std::optional<StanPozycji> teraz;
      try {
        teraz = odczyt.stan(iddBazy);
      } catch (const db::DbError& e) {
        if (!e.isLockConflict()) throw;
        konflikty << wczytany.nazwa;
        return;
      }
      if (teraz ? !teraz->zgodny(wczytany) : !usuwana) konflikty << wczytany.nazwa;
    };
    // Every check runs before any write, so a conflict leaves the database untouched; new rows
    // have nothing to check.
    for (int idd : FDoUsuniecia) sprawdz(idd, true);
    for (const DoZapisu& w : wiersze)
      if (w.iddSrc) sprawdz(w.iddSrc, false);
    // All conflicts are collected first and reported together.
    if (!konflikty.isEmpty()) throw KonfliktZapisuPozycji{konflikty};
    if (!FDoUsuniecia.empty()) {
      db::Statement usunPoz(db_, QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE (IDD=:IDD)"));
      db::Statement usunZrodla(db_, QStringLiteral("DELETE FROM KX_ZADANIA_K WHERE IDD=:IDD"));
      db::Statement usunUwagi(db_, QStringLiteral("DELETE FROM KX_UWAGI WHERE IDD=:IDD"));
      for (int idd : FDoUsuniecia) {
        // Splits and notes go before the position row itself.
        for (db::Statement* s : {&usunZrodla, &usunUwagi, &usunPoz}) {
          s->setParam(QStringLiteral("IDD"), idd);
          s->execute();
        }
        fmCzekajObliczenia::KrokCzekaj();
      }
    }
    const QString pola = QStringLiteral("ID_ZADANIA=:ID_ZADANIA, DZIAL=:DZIAL, ROZDZIAL=:ROZDZIAL, PAR=:PAR, PAR4=:PAR4, "
                                        "ID_KONTR=:ID_KONTR, ID_ZRFIN=:ID_ZRFIN, STAT_KONTR=:STAT_KONTR, "
                                        "WARTOSC=:WARTOSC, PRZEPLYW=:PRZEPLYW");
    // IDSPRAW in the WHERE keeps the update inside this version; a key not found there affects no
    // row.
    db::Statement zmien(db_, QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + pola +
                                 QStringLiteral(" WHERE IDD=:IDD AND IDSPRAW=:IDSPRAW"));
    // The row is inserted with IDD 0 and the key the database returns is read back.
    db::Statement dodaj(db_, QStringLiteral("INSERT INTO ") + tabela +
                                 QStringLiteral(" (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, ID_KONTR, "
                                                "ID_ZRFIN, STAT_KONTR, WARTOSC, PRZEPLYW) VALUES (0, :IDSPRAW, "
                                                ":ID_ZADANIA, :DZIAL, :ROZDZIAL, :PAR, :PAR4, :ID_KONTR, :ID_ZRFIN, "
                                                ":STAT_KONTR, :WARTOSC, :PRZEPLYW) RETURNING IDD"));
    int n = 0;
    for (const DoZapisu& w : wiersze) {
      // Both prepared statements are reused for every row; an update also binds the stored key.
      db::Statement& s = w.iddSrc ? zmien : dodaj;
      s.setParams(w.p);
      s.setParam(QStringLiteral("IDSPRAW"), FIdSpraw);
      if (w.iddSrc) s.setParam(QStringLiteral("IDD"), w.iddSrc);
      s.execute();
      int iddBazy = w.iddSrc;
      if (!w.iddSrc) {
        // A missing returned key is raised as a database error, so the generic branch rolls back.
        if (!s.next()) throw db::DbError(QStringLiteral("Brak klucza nowej pozycji."));
        iddBazy = calk(s.value(0));
        noweKlucze.insert(w.idd, iddBazy);
        s.close();
      } else if (s.rowsAffected() != 1) {
        // the stored row is gone (deleted elsewhere): nothing may be reported as saved
        throw db::DbError(QStringLiteral("Pozycja planu nie istnieje w bazie danych."));
      }
      zapiszZrodlaIUwagi(iddBazy, w.zr, w.uwagi, w.zrodla);
      // The row is reread after its splits and notes are written; that state becomes the loaded
      // one after the commit.
      if (std::optional<StanPozycji> st = odczyt.stan(iddBazy)) {
        st->nazwa = w.nazwa;
        zapisane.insert(iddBazy, *st);
      }
      fmCzekajObliczenia::KrokCzekaj();
      // The callback gets the zero-based number of the row just written.
      if (poZapisieWiersza) poZapisieWiersza(n);
      ++n;
    }
    // the header shows who changed the plan last
    const QVariantMap znacznik{{QStringLiteral("T"), QDateTime::currentDateTime()},
                               {QStringLiteral("O"), Sesja().UserID},
                               {QStringLiteral("ID"), FIdSpraw}};
    // The version header is chosen the same way as the positions table; with Tryb 1 and a request
    // id the request is stamped as well.
    db_.execute(QStringLiteral("UPDATE ") + kTabeleWersji[U.Tryb == 1 ? 1 : 0] +
                    QStringLiteral(" SET LASTMODIFY=:T, LASTOPERMOD=:O WHERE IDSPRAW=:ID"),
                znacznik);
    if (U.Tryb == 1 && U.IdWniosku > 0)
      db_.execute(QStringLiteral("UPDATE KX_WNIOSKI SET LASTMODIFY=:T, LASTOPERMOD=:O WHERE ID_WNIOSKU=:ID"),
                  {{QStringLiteral("T"), znacznik.value(QStringLiteral("T"))},
                   {QStringLiteral("O"), Sesja().UserID},
                   {QStringLiteral("ID"), U.IdWniosku}});
    db_.commit();
  } catch (const KonfliktZapisuPozycji& k) {
    FZajety = false;
    try {
      db_.rollback();
    } catch (...) {
    }
    QStringList lista = k.nazwy.mid(0, 10);
    if (k.nazwy.size() > 10) lista << QStringLiteral("… i %1 innych").arg(k.nazwy.size() - 10);
    ostrzezenie(QStringLiteral("Zmian nie zapisano: od ich wczytania inny użytkownik zmienił lub usunął %1:\r\n%2\r\n\r\n"
                               "Nic nie zostało zapisane do bazy danych, wprowadzone dane pozostały w oknie.")
                    .arg(k.nazwy.size() == 1 ? QStringLiteral("pozycję") : QStringLiteral("pozycje"),
                         lista.join(QStringLiteral("\r\n"))));
    return false;
  } catch (const std::exception&) {
    FZajety = false;
    try {
      db_.rollback();
    } catch (...) {
    }
    gui::messageBox().show(QStringLiteral("UWAGA! Wystąpił błąd zapisu. Zmiany nie zostały zapisane do bazy danych"),
                           QString());
    return false;
  }

  // committed: only now the keys and marks of memory follow the database
  {
    db::ControlsDisabled bez(t);
    db::DetachedEvents zdarzenia(t);
    // The cursor position is restored once the rows are updated.
    const db::Bookmark b = t.bookmark();
    for (const DoZapisu& w : wiersze) {
      // Rows are found by their in-memory idd; one no longer in the table is skipped.
      if (!t.locate(QStringLiteral("idd"), w.idd)) continue;
      t.edit();
      // A new row takes its database key, so the next save updates it instead of inserting it
      // again; FZajety is still set, so the post hook does not mark it again.
      if (!w.iddSrc) t.fieldByName(QStringLiteral("IDD_SRC")).setValue(noweKlucze.value(w.idd));
      t.fieldByName(QStringLiteral("POSTED")).setValue(0);
      t.post();
    }
    if (t.bookmarkValid(b)) t.gotoBookmark(b);
  }
  // Remembered states now follow the committed data: deleted rows are forgotten, written rows take
  // their reread state.
  for (int idd : FDoUsuniecia) stanWczytany_.remove(idd);
  for (auto it = zapisane.cbegin(); it != zapisane.cend(); ++it) stanWczytany_.insert(it.key(), it.value());
  FDoUsuniecia.clear();
  FZmiany = false;
  FZajety = false;
  return true;
}

// Removes the current row; a row not yet stored, or one still being inserted, queues no deletion.
void TPozycjeBudzetuJ::Usun() {
  db::MemTable& t = memBudzet_J_POZ;
  if (!t.isActive() || t.isEmpty()) return;
  const int idd = t.state() == db::DatasetState::Insert ? 0 : calk(t.fieldByName(QStringLiteral("IDD_SRC")).value());
  t.remove();
  if (idd != 0) FDoUsuniecia.push_back(idd);
  FZmiany = true;
  if (trybEdycjiPozycji) trybEdycjiPozycji(false);
  PrzeliczStopki();
}

// Forgets the queued deletions and the change flag; the rows in memory stay as they are.
void TPozycjeBudzetuJ::PorzucZmiany() {
  FDoUsuniecia.clear();
  FZmiany = false;
}

// ------------------------------------------------------------------ editing

void TPozycjeBudzetuJ::memBudzet_J_POZBeforeInsert(db::Dataset& ds) {
  if (!FPozycjeGotowe) return;
  if (!ds.isEmpty()) {
    FOstatniDzial = ds.fieldByName(QStringLiteral("DZIAL")).asString();
    FOstatniRozdzial = ds.fieldByName(QStringLiteral("ROZDZIAL")).asString();
  }
}

// Gives a new row zero ids and amounts, a fresh idd and UNI_CHK 0; flows P and R start with empty
// dział and rozdział, others may copy the last ones when U.PrzepDR is set.
void TPozycjeBudzetuJ::memBudzet_J_POZNewRecord(db::Dataset& ds) {
  auto p = [&ds](const char* n) -> db::Field& { return ds.fieldByName(pozT(n)); };
  p("PAR4").setValue(QString());
  for (const char* n : {"ID_ZADANIA", "ID_ZRFIN", "ID_KONTR", "IDD_SRC", "POSTED", "UNI_CHK"}) p(n).setValue(0);
  for (const char* n : {"PLAN", "ZMIANA_P", "ZMIANA_M"}) p(n).setAsCurrency(Currency());
  p("idd").setValue(++FLicznikPozycji);
  const bool przychodyRozchody = FPrzeplyw == QLatin1String("P") || FPrzeplyw == QLatin1String("R");
  if (przychodyRozchody) {
    p("DZIAL").setValue(QString());
    p("ROZDZIAL").setValue(QString());
  } else if (FPozycjeGotowe && !FOstatniDzial.isEmpty() && U.PrzepDR) {
    p("DZIAL").setValue(FOstatniDzial);
    p("ROZDZIAL").setValue(FOstatniRozdzial);
  }
  // a new row had nothing in the footers
  if (FPozycjeGotowe && !FZajety) sumyWierszaPrzed_ = std::array<Currency, kKolumnyKwot>{};
  // A view by task fixes the task; otherwise flow W takes the default task when one is set.
  if (FWgZadania)
    p("ID_ZADANIA").setValue(FZadanieWidoku);
  else if (FPrzeplyw == QLatin1String("W") && FZadanieDomyslne > 0)
    p("ID_ZADANIA").setValue(FZadanieDomyslne);
  if (FPozycjeGotowe && trybEdycjiPozycji) trybEdycjiPozycji(true);
}

// Reads an amount of the current row by field name.
Currency TPozycjeBudzetuJ::kwota(const char* pole) const {
  return memBudzet_J_POZ.fieldByName(pozT(pole)).asCurrency();
}

// Looks up PlanPoZ for the current row with the same seven-part key the calculated columns use.
Currency TPozycjeBudzetuJ::planPrzed() const {
  const db::MemTable& t = memBudzet_J_POZ;
  auto v = [&t](const char* n) { return t.fieldByName(pozT(n)).value(); };
  return planPoZ_.value(klucz({v("DZIAL"), v("ROZDZIAL"), v("PAR"), v("PAR4"), calk(v("ID_ZADANIA")),
                               calk(v("ID_ZRFIN")), calk(v("ID_KONTR"))}));
}

// Checks a row before it is posted and marks it for the next save.
void TPozycjeBudzetuJ::memBudzet_J_POZBeforePost(db::Dataset& ds) {
  auto p = [&ds](const char* n) -> db::Field& { return ds.fieldByName(pozT(n)); };
  // every row posted outside a load is written by the next save
  if (!FZajety) p("POSTED").setValue(1);
  if (FZajety) return;
  // Flow S skips the negative plan check and the fourth-digit requirement; flows D, W and S form
  // side [1], which also requires dział and rozdział.
  const bool stan = FPrzeplyw == QLatin1String("S");
  const bool strona1 = FPrzeplyw == QLatin1String("D") || FPrzeplyw == QLatin1String("W") || stan;
  if (!stan) {
    // In change mode the base is the stored plan from PlanPoZ: a base of 1000 with a decrease of
    // 1200 gives -200 and the warning.
    const Currency podstawa = U.TrybZmian ? planPrzed() : kwota("PLAN");
    if (podstawa + kwota("ZMIANA_P") - kwota("ZMIANA_M") < Currency()) {
      ostrzezenie(QStringLiteral("%1 Plan po zmianie jest ujemny.\nPrawdopodobnie nieprawidłowa podziałka "
                                 "klasyfikacyjna lub zadanie.")
                      .arg(strona1 ? QStringLiteral("[1]") : QStringLiteral("[2]")));
      // With the BlkMin setting equal to 1 the warning also stops the post.
      if (TdtmMain* m = dtmMain(); m && m->ConfLiczba(QStringLiteral("BlkMin")) == 1) throw SilentAbort();
    }
  }
  // Required fields are checked only once loading is finished; every missing field is reported
  // before the post stops.
  if (FPozycjeGotowe) {
    bool brak = false;
    auto wymagaj = [&](bool warunek, const char* pole, const char* etykieta) {
      if (!warunek || !tekst(p(pole).value()).isEmpty()) return;
      blad(QStringLiteral("Przed zapisaniem do bazy należy uzupełnić pole \"%1\"").arg(QString::fromUtf8(etykieta)));
      brak = true;
    };
    wymagaj(U.WymDzial && strona1, "DZIAL", "Dział");
    wymagaj(U.WymRozdzial && strona1, "ROZDZIAL", "Rozdział");
    wymagaj(U.WymPar, "PAR", "Paragraf");
    wymagaj(U.WymPar4 && !stan, "PAR4", "Paragraf 4-ta cyfra");
    if (brak) throw SilentAbort();
    const bool zadanie = (FPrzeplyw == QLatin1String("D") && U.ZadanieWymaganeD) ||
                         (FPrzeplyw == QLatin1String("W") && U.ZadanieWymaganeW);
    if (zadanie && calk(p("ID_ZADANIA").value()) == 0) {
      blad(QStringLiteral("Przed zapisaniem do bazy należy uzupełnić pole \"zadanie\""));
      throw SilentAbort();
    }
  }
  // Nulls become empty text or 0, so keys and the unique index compare rows the same way the load
  // does.
  for (const char* n : {"DZIAL", "ROZDZIAL", "PAR", "PAR4"})
    if (p(n).isNull()) p(n).setValue(QString());
  for (const char* n : {"ID_ZADANIA", "ID_ZRFIN", "ID_KONTR", "UNI_CHK"})
    if (p(n).isNull()) p(n).setValue(0);
}

// Marks the table changed and moves the footers by the posted row's difference, or recounts them
// when there is no snapshot.
void TPozycjeBudzetuJ::memBudzet_J_POZAfterPost(db::Dataset&) {
  FZmiany = true;
  // The snapshot is cleared on every post, even during a load, so a stale one never carries over
  // to the next edit.
  const std::optional<std::array<Currency, kKolumnyKwot>> przed = std::exchange(sumyWierszaPrzed_, std::nullopt);
  if (!FPozycjeGotowe || FZajety) return;
  if (trybEdycjiPozycji) trybEdycjiPozycji(false);
  if (!przed) {
    PrzeliczStopki();
    return;
  }
  // one row changed: reading every row's calculated columns again would cost the whole table
  const std::array<Currency, kKolumnyKwot> po = kwotyWiersza();
  // Each footer moves by the row's difference: PLAN going from 100 to 150 adds 50 to its sum.
  for (size_t i = 0; i < kKolumnyKwot; ++i) FSumyKolumn[pozT(kKwotyStopki[i])] += po[i] - (*przed)[i];
  przeliczProcentyStopki();
}

// Reads the current row's footer columns in the order of kKwotyStopki, as used for the snapshot
// and its difference.
std::array<Currency, TPozycjeBudzetuJ::kKolumnyKwot> TPozycjeBudzetuJ::kwotyWiersza() const {
  std::array<Currency, kKolumnyKwot> out{};
  for (size_t i = 0; i < kKolumnyKwot; ++i) out[i] = memBudzet_J_POZ.fieldByName(pozT(kKwotyStopki[i])).asCurrency();
  return out;
}

// Fills the current row's calculated columns from the sums OdswiezPodstawy built.
void TPozycjeBudzetuJ::memBudzet_J_POZCalcFields(db::Dataset&) {
  const Pola& p = f_;
  const QVariant dzial = p.DZIAL->value(), rozdzial = p.ROZDZIAL->value(), par = p.PAR->value(),
                 par4 = p.PAR4->value();
  const int zadanie = calk(p.ID_ZADANIA->value());
  const Currency planPoZm =
      planPoZ_.isEmpty() ? Currency()
                         : planPoZ_.value(klucz({dzial, rozdzial, par, par4, zadanie, calk(p.ID_ZRFIN->value()),
                                                 calk(p.ID_KONTR->value())}));
  Currency planUb, wykPrzew;
  // The old plan and the transferred execution share the four-part key without DZIAL.
  if (!planUb_.isEmpty() || !wykPrzew_.isEmpty()) {
    const QString kluczUb = klucz({rozdzial, par, par4, zadanie});
    planUb = planUb_.value(kluczUb);
    wykPrzew = wykPrzew_.value(kluczUb);
  }
  const Currency plan = p.PLAN->asCurrency(), zw = p.ZMIANA_P->asCurrency(), zm = p.ZMIANA_M->asCurrency();
  // With PlanKX the new value is PLAN minus the stored plan; otherwise it is the stored plan plus
  // the changes: 1000 + 200 - 50 = 1150.
  const Currency nowy = U.PlanKX ? plan - planPoZm : planPoZm + zw - zm;
  p.PlanPoZm->setAsCurrency(planPoZm);
  p.PlanUb->setAsCurrency(planUb);
  p.WykPrzew->setAsCurrency(wykPrzew);
  p.PlanNowy->setAsCurrency(nowy);
  // A zero divisor gives null, shown as an empty cell instead of a division by zero.
  auto procent = [](Currency a, Currency b) -> QVariant {
    return b.isZero() ? QVariant() : QVariant(a.toDouble() * 100.0 / b.toDouble());
  };
  p.P5_6->setValue(procent(U.PlanKX ? nowy : zw - zm, planPoZm));
  p.P8_10->setValue(U.PlanKX ? procent(plan, planUb) : QVariant());
  p.P8_14->setValue(nowy.isZero() ? QVariant() : procent(nowy, wykPrzew));
  const QString kod = p.KodZadania->asString();
  // The code is hidden when it starts with SB_ and has no SM_, or starts with SM_ and has no SB_:
  // "SB_12" shows empty, "SB_SM_1" stays.
  const bool sb = kod.startsWith(QLatin1String("SB_")) && !kod.contains(QLatin1String("SM_"));
  const bool sm = kod.startsWith(QLatin1String("SM_")) && !kod.contains(QLatin1String("SB_"));
  p.KodZadFR->setValue(sb || sm ? QString() : kod);
  p.Zaang->setValue(zaangWl_ ? QVariant::fromValue(zaang_.value(klucz({dzial, rozdzial, par, par4, zadanie})))
                             : QVariant());
}

// Parses typed text into a currency amount; spaces and non-breaking spaces used as thousand
// separators are removed first, and empty text sets zero.
void TPozycjeBudzetuJ::FloatFieldSetText(db::Field& f, const QString& wpisany) {
  QString s = wpisany.trimmed();
  s.remove(QLatin1Char(' '));
  s.remove(QChar(0xa0));
  if (s.isEmpty()) {
    f.setAsCurrency(Currency());
    return;
  }
  // Without grosze a typed fraction is refused unless it is whole: "12,50" fails, "12,00" is
  // accepted.
  const bool ulamek = s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('.'));
  const std::optional<Currency> k = Currency::parse(s);
  if (!k) {
    blad(QStringLiteral("Wpisana wartość nie jest liczbą."));
    throw SilentAbort();
  }
  if (ulamek && !U.KwotyZGroszami && k->rounded(0) != *k) {
    // without grosze a fraction is refused, never read without its point
    blad(QStringLiteral("Kwoty wpisuje się w pełnych złotych, bez groszy."));
    throw SilentAbort();
  }
  if (std::fabs(k->toDouble()) > kGranica) {
    ostrzezenie(QStringLiteral("Wartość wykracza poza dopuszczalny zakres."));
    throw SilentAbort();
  }
  // The stored value is rounded to two decimal places.
  f.setAsCurrency(k->rounded(2));
}

// A nonzero increase clears the decrease and the reverse, so a row being edited never holds both;
// outside edit mode nothing happens.
void TPozycjeBudzetuJ::WykluczZmiany(bool zwiekszenie) {
  db::MemTable& t = memBudzet_J_POZ;
  if (!t.isEditing()) return;
  db::Field& ta = t.fieldByName(zwiekszenie ? QStringLiteral("ZMIANA_P") : QStringLiteral("ZMIANA_M"));
  db::Field& druga = t.fieldByName(zwiekszenie ? QStringLiteral("ZMIANA_M") : QStringLiteral("ZMIANA_P"));
  if (!ta.asCurrency().isZero()) druga.setAsCurrency(Currency());
}

// Recounts every footer sum over all rows and drops any pre-edit snapshot.
void TPozycjeBudzetuJ::PrzeliczStopki() {
  FSumyKolumn.clear();
  sumyWierszaPrzed_.reset();
  db::MemTable& t = memBudzet_J_POZ;
  if (t.isActive()) {
    std::vector<db::Field*> f;
    for (const char* n : kKwotyStopki) f.push_back(&t.fieldByName(pozT(n)));
    for (int r = 0; r < t.rowCount(); ++r) {
      db::Dataset::RowContext ctx(t, r);
      for (db::Field* x : f) FSumyKolumn[x->name()] += x->asCurrency();
    }
  }
  // Every footer column gets an entry even on an empty table, so its text is 0,00 and not empty.
  for (const char* n : kKwotyStopki) FSumyKolumn[pozT(n)] += Currency();
  przeliczProcentyStopki();
}

// Recomputes the footer percentages from the current sums and notifies the view.
void TPozycjeBudzetuJ::przeliczProcentyStopki() {
  FProcentyStopki.clear();
  auto s = [this](const char* n) { return FSumyKolumn.value(pozT(n)); };
  // the percentage of the totals, not a sum of the rows' percentages
  auto procent = [](Currency a, Currency b) -> QVariant {
    return b.isZero() ? QVariant() : QVariant(a.toDouble() * 100.0 / b.toDouble());
  };
  FProcentyStopki[QStringLiteral("5_6")] =
      procent(U.PlanKX ? s("PlanNowy") : s("ZMIANA_P") - s("ZMIANA_M"), s("PlanPoZm"));
  FProcentyStopki[QStringLiteral("8_10")] = U.PlanKX ? procent(s("PLAN"), s("PlanUb")) : QVariant();
  FProcentyStopki[QStringLiteral("8_14")] = procent(s("PlanNowy"), s("WykPrzew"));
  if (poPrzeliczeniuStopek) poPrzeliczeniuStopek();
}

// Sums are shown with space-grouped thousands and a decimal comma, percentages with two decimals
// and a comma; an unknown column or a null percentage shows empty text.
QString TPozycjeBudzetuJ::TekstStopki(const QString& pole) const {
  if (FSumyKolumn.contains(pole)) return FSumyKolumn.value(pole).format(2, QLatin1Char(' '), QLatin1Char(','));
  if (FProcentyStopki.contains(pole)) {
    const QVariant v = FProcentyStopki.value(pole);
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
  }
  return {};
}

// ------------------------------------------------------------------ merging into a version

namespace BudzetJPozycje {

// Adds the source position's splits, multiplied by x, into the target's splits matched by ID_ZF; a
// split whose sum becomes zero is deleted; returns whether the target still has any split.
bool DolaczZrodlaPozycji(db::Connection& db, int iddCel, int iddZrodla, int x) {
  struct Zrodlo {
    QVariantMap kolumny;
    Currency kwota;
  };
  auto czytaj = [&db](int idd) {
    std::vector<Zrodlo> out;
    db::Statement s(db, QStringLiteral("select ID_ZADANIA, ROKB, ROK, ID_ZF, IDD, ID_UCHWALY, RODZAJ, KWOTA from "
                                       "KX_ZADANIA_K where IDD=:IDD order by IDD"));
    s.setParam(QStringLiteral("IDD"), idd);
    s.execute();
    while (s.next()) {
      Zrodlo z;
      for (const char* n : {"ID_ZADANIA", "ROKB", "ROK", "ID_ZF", "IDD", "ID_UCHWALY", "RODZAJ"})
        z.kolumny.insert(pozT(n), s.value(pozT(n)));
      z.kwota = kwotaZ(s.value(QStringLiteral("KWOTA")));
      out.push_back(std::move(z));
    }
    return out;
  };
  std::vector<Zrodlo> cel = czytaj(iddCel);
  const std::vector<Zrodlo> wniosek = czytaj(iddZrodla);
  // The WHERE uses the target split's own column values, so only that split changes.
  const QString pk = QStringLiteral(
      " WHERE ID_ZADANIA=:ID_ZADANIA AND ROKB=:ROKB AND ROK=:ROK AND ID_ZF=:ID_ZF AND IDD=:IDD AND "
      "ID_UCHWALY=:ID_UCHWALY");
  for (const Zrodlo& w : wniosek) {
    const int idZf = calk(w.kolumny.value(QStringLiteral("ID_ZF")));
    auto it = std::find_if(cel.begin(), cel.end(),
                           [idZf](const Zrodlo& c) { return calk(c.kolumny.value(QStringLiteral("ID_ZF"))) == idZf; });
    if (it != cel.end()) {
      const Currency nowa = it->kwota + w.kwota * std::int64_t(x);
      QVariantMap p = it->kolumny;
      // RODZAJ is not in this WHERE and is dropped from the parameters.
      p.remove(QStringLiteral("RODZAJ"));
      if (nowa.isZero()) {
        db.execute(QStringLiteral("DELETE FROM KX_ZADANIA_K") + pk, p);
        cel.erase(it);
      } else {
        p.insert(QStringLiteral("KWOTA"), nowa.toDouble());
        db.execute(QStringLiteral("UPDATE KX_ZADANIA_K SET KWOTA=:KWOTA") + pk, p);
        it->kwota = nowa;
      }
    } else {
      QVariantMap p = w.kolumny;
      // A source split with no match is copied onto the target with ID_UCHWALY 0 and DATA null.
      p.insert(QStringLiteral("IDD"), iddCel);
      p.insert(QStringLiteral("ID_UCHWALY"), 0);
      p.insert(QStringLiteral("KWOTA"), (w.kwota * std::int64_t(x)).toDouble());
      p.insert(QStringLiteral("T"), QDateTime::currentDateTime());
      p.insert(QStringLiteral("O"), Sesja().UserID);
      db.execute(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ID_ZF, RODZAJ, ROK, KWOTA, DATA, "
                                "LASTMODIFY, IDD, ID_UCHWALY, LASTOPERMOD) VALUES (:ID_ZADANIA, :ROKB, :ID_ZF, "
                                ":RODZAJ, :ROK, :KWOTA, NULL, :T, :IDD, :ID_UCHWALY, :O)"),
                 p);
      // The new split is tracked, so a later source split with the same ID_ZF merges into it.
      Zrodlo z{w.kolumny, w.kwota * std::int64_t(x)};
      cel.push_back(std::move(z));
    }
  }
  return !cel.empty();
}

// Adds a source position, its value multiplied by x, into the first target row with the same
// version, flow and full key, NULLs matching '' and 0; a target that falls to zero with no splits
// left is deleted with its notes, and a missing one is inserted.
void DolaczPozycje(db::Connection& db, int idSprawCel, db::Dataset& zrodlo, int x) {
  auto v = [&zrodlo](const char* n) { return zrodlo.fieldByName(pozT(n)).value(); };
  const QVariantMap klucz{{QStringLiteral("IDSPRAW"), idSprawCel},
                          {QStringLiteral("PRZEPLYW"), tekst(v("PRZEPLYW"))},
                          {QStringLiteral("DZIAL"), tekst(v("DZIAL"))},
                          {QStringLiteral("ROZDZIAL"), tekst(v("ROZDZIAL"))},
                          {QStringLiteral("PAR"), tekst(v("PAR"))},
                          {QStringLiteral("PAR4"), tekst(v("PAR4"))},
                          {QStringLiteral("ID_ZADANIA"), calk(v("ID_ZADANIA"))},
                          {QStringLiteral("ID_ZRFIN"), calk(v("ID_ZRFIN"))},
                          {QStringLiteral("ID_KONTR"), calk(v("ID_KONTR"))}};
  // the whole key: rows of one line split by source or counterparty stay apart
  db::Statement szukaj(db, QStringLiteral(
                               "SELECT FIRST 1 IDD, WARTOSC FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:IDSPRAW AND "
                               "PRZEPLYW=:PRZEPLYW AND COALESCE(DZIAL,'')=:DZIAL AND COALESCE(ROZDZIAL,'')=:ROZDZIAL AND "
                               "COALESCE(PAR,'')=:PAR AND COALESCE(PAR4,'')=:PAR4 AND COALESCE(ID_ZADANIA,0)=:ID_ZADANIA "
                               "AND COALESCE(ID_ZRFIN,0)=:ID_ZRFIN AND COALESCE(ID_KONTR,0)=:ID_KONTR ORDER BY IDD"));
  szukaj.setParams(klucz);
  szukaj.execute();
  const int iddZrodla = calk(v("IDD"));
  // With a target of 500, a source of 200 and x -1 the target becomes 300.
  const Currency zmiana = kwotaZ(v("WARTOSC")) * std::int64_t(x);
  if (szukaj.next()) {
    const int iddCel = calk(szukaj.value(0));
    const Currency nowa = kwotaZ(szukaj.value(1)) + zmiana;
    szukaj.close();
    // Splits are merged before the zero check, so a row with splits left is kept even at value
    // zero.
    const bool zrodla = DolaczZrodlaPozycji(db, iddCel, iddZrodla, x);
    if (!zrodla && nowa.isZero()) {
      db.execute(QStringLiteral("DELETE FROM KX_UWAGI WHERE IDD=:IDD"), {{QStringLiteral("IDD"), iddCel}});
      db.execute(QStringLiteral("DELETE FROM KX_BUDZET_J_POZ WHERE IDD=:IDD"), {{QStringLiteral("IDD"), iddCel}});
    } else {
      db.execute(QStringLiteral("UPDATE KX_BUDZET_J_POZ SET WARTOSC=:W WHERE IDD=:IDD"),
                 {{QStringLiteral("W"), nowa.toDouble()}, {QStringLiteral("IDD"), iddCel}});
    }
    return;
  }
  szukaj.close();
  QVariantMap p = klucz;
  p.insert(QStringLiteral("WARTOSC"), zmiana.toDouble());
  p.insert(QStringLiteral("STAT_KONTR"), tekst(v("STAT_KONTR")));
  const int iddCel = db.value(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, "
                                             "PAR, PAR4, WARTOSC, PRZEPLYW, ID_ZRFIN, ID_KONTR, STAT_KONTR) VALUES (0, "
                                             ":IDSPRAW, :ID_ZADANIA, :DZIAL, :ROZDZIAL, :PAR, :PAR4, :WARTOSC, "
                                             ":PRZEPLYW, :ID_ZRFIN, :ID_KONTR, :STAT_KONTR) RETURNING IDD"),
                             p)
                        .toInt();
  // A new target row receives the source's splits, each multiplied by x.
  DolaczZrodlaPozycji(db, iddCel, iddZrodla, x);
}

// True when KX_ZADANIA has a row of this task with a larger ID_ZHIST.
bool JestNowszaWersjaZadania(db::Connection& db, int idZadania, int idZHist) {
  return db.value(QStringLiteral("select count(ID_ZADANIA) as WARTOSC from KX_ZADANIA where ID_ZADANIA=:ID_ZADANIA "
                                 "and ID_ZHIST>:ID_ZHIST "),
                  {{QStringLiteral("ID_ZADANIA"), idZadania}, {QStringLiteral("ID_ZHIST"), idZHist}})
             .toInt() > 0;
}

}  // namespace BudzetJPozycje
