// The financing-source splits of plan positions and the notes of positions: their memory table,
// loading with the positions and writing inside the positions' save.
#include <QDateTime>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>

#include "korvex/budget/BudzetJPozycje.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace zrodlaPoz {

// Keeps the per-source amounts of the current plan position in kbmZadaniaK and keeps the
// position's own fields in step with them. utworzZrodla builds the table and its hooks, which
// check, fill in and validate each split; after each split is posted or deleted, the position's
// sZrFin and POSTED are updated through oznaczZmianeZrodel. wczytajZrodlaIUwagi runs after the
// positions are in memory and maps database IDD values to the positions' memory idd.
// zrodlaDoZapisu collects a position's splits and zapiszZrodlaIUwagi replaces its rows and notes.
// planZrodel_ must be filled by UstawPlanZrodel before splits are edited in change mode, since
// both the row hooks and the load read it.
const QString kZrFormat = QStringLiteral("### ### ### ##0.00");
// Every amount field made by kw in utworzZrodla only accepts values between minus and plus this
// bound.
constexpr double kZrGranica = 1000000000000.0;
const QString kZrBladWczytania = QStringLiteral("Błąd wczytywania źródeł.");

// Null is read as 0, so a missing link, source or task id compares equal to a zero id everywhere
// below.
int zrCalk(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }
QString zrTekst(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
void zrBlad(const QString& t) { gui::messageBox().show(t, QStringLiteral("BŁĄD")); }

// Joins key parts with the 0x1f character, so ("1","23") and ("12","3") give different keys as
// long as no part contains it.
QString kluczZ(const QStringList& czesci) { return czesci.join(QChar(0x1f)); }

}  // namespace zrodlaPoz

using zrodlaPoz::zrCalk;
using zrodlaPoz::zrTekst;
using zrodlaPoz::zrBlad;
using zrodlaPoz::kluczZ;

// Builds the table's fields, unique index, master link and hooks; it must run before any load,
// edit or save in this file touches kbmZadaniaK.
void TPozycjeBudzetuJ::utworzZrodla() {
  db::MemTable& z = kbmZadaniaK;
  z.setName(QStringLiteral("kbmZadaniaK"));
  // Each amount made here shares the display format, a two-decimal edit format and the range set
  // by kZrGranica; PlanNowy is added separately because it is calculated and gets only the display
  // format.
  auto kw = [&z](const char* n, const char* etykieta) -> db::Field& {
    db::Field& f = z.addField(QString::fromLatin1(n), db::FieldType::Currency);
    f.setDisplayLabel(QString::fromUtf8(etykieta));
    f.setDisplayFormat(zrodlaPoz::kZrFormat);
    f.setEditFormat(QStringLiteral("#.00"));
    f.setRange(-zrodlaPoz::kZrGranica, zrodlaPoz::kZrGranica);
    return f;
  };
  z.addField(QStringLiteral("IDD"), db::FieldType::Integer);
  z.addField(QStringLiteral("ID_ZF"), db::FieldType::Integer);
  // ZrFin shows NAZWA looked up by matching ID_ZF against ID_ZRFIN.
  z.addLookupField(QStringLiteral("ZrFin"), db::FieldType::String, 255, QStringLiteral("ID_ZF"), nullptr,
                   QStringLiteral("ID_ZRFIN"), QStringLiteral("NAZWA"));
  z.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer);
  z.addField(QStringLiteral("ROK"), db::FieldType::String, 4);
  z.addField(QStringLiteral("ROKB"), db::FieldType::String, 4);
  kw("KWOTA", "Kwota");
  kw("PLAN", "Plan");
  kw("ZMIANA_P", "Zwiększenie");
  kw("ZMIANA_M", "Zmniejszenie");
  z.addCalcField(QStringLiteral("PlanNowy"), db::FieldType::Currency).setDisplayFormat(zrodlaPoz::kZrFormat);
  z.addField(QStringLiteral("RODZAJ"), db::FieldType::String, 1);
  z.addField(QStringLiteral("DATA"), db::FieldType::DateTime);
  z.addField(QStringLiteral("LASTMODIFY"), db::FieldType::DateTime);
  z.addField(QStringLiteral("LASTOPERMOD"), db::FieldType::Integer);
  z.addField(QStringLiteral("UWAGI"), db::FieldType::Memo);
  // one row per source of a position
  z.addIndex({QStringLiteral("PK"), QStringLiteral("IDD;ID_ZF"), true});
  // Links the splits to the position table, position idd to split IDD. The load and the collection
  // for the save drop this link for a while so they can reach the splits of every position.
  z.setMasterSource(&memBudzet_J_POZ, QStringLiteral("idd"), QStringLiteral("IDD"));
  // Typed text for the plan and both changes goes through FloatFieldSetText; KWOTA is not given
  // this handler.
  for (const char* n : {"PLAN", "ZMIANA_P", "ZMIANA_M"})
    z.fieldByName(QString::fromLatin1(n)).onSetText = [this](db::Field& f, const QString& s) { FloatFieldSetText(f, s); };

  // PlanNowy = PLAN + ZMIANA_P − ZMIANA_M, e.g. 100 + 30 − 0 = 130.
  z.onCalcFields = [](db::Dataset& ds) {
    auto k = [&ds](const char* n) { return ds.fieldByName(QString::fromLatin1(n)).asCurrency(); };
    ds.fieldByName(QStringLiteral("PlanNowy")).setAsCurrency(k("PLAN") + k("ZMIANA_P") - k("ZMIANA_M"));
  };
  // Does nothing while positions are not ready or FZajety is set, so the load and the internal
  // fills can write rows freely. Otherwise a read-only position blocks any change, and so does a
  // position whose splits failed to load (BLAD_ZR).
  z.beforeInsert = [this](db::Dataset&) {
    if (!FPozycjeGotowe || FZajety) return;
    // splits of a version that may not be changed stay as they are
    if (memBudzet_J_POZ.isReadOnly()) throw SilentAbort();
    WymagajZrodelPoprawnych();
  };
  // The same guard is shared by edit and delete.
  z.beforeEdit = z.beforeInsert;
  z.beforeDelete = z.beforeInsert;
  // A new split starts with the current position's idd and task, or a task of 0 when there is no
  // position, both years set to the current year (empty without dtmMain), kind P and all four
  // amounts at zero.
  z.onNewRecord = [this](db::Dataset& ds) {
    auto p = [&ds](const char* n) -> db::Field& { return ds.fieldByName(QString::fromLatin1(n)); };
    // Year comes from RokBiezacy, trimmed.
    const QString rok = dtmMain() ? dtmMain()->RokBiezacy().trimmed() : QString();
    p("ID_ZADANIA").setValue(memBudzet_J_POZ.isEmpty() ? 0 : zrCalk(f_.ID_ZADANIA->value()));
    if (!memBudzet_J_POZ.isEmpty()) p("IDD").setValue(memBudzet_J_POZ.fieldByName(QStringLiteral("idd")).value());
    p("ROKB").setValue(rok);
    p("ROK").setValue(rok);
    p("RODZAJ").setValue(QStringLiteral("P"));
    for (const char* n : {"KWOTA", "PLAN", "ZMIANA_P", "ZMIANA_M"}) p(n).setAsCurrency(Currency());
  };
  // Skipped while FZajety is set, so rows written by the load are not checked again.
  z.beforePost = [this](db::Dataset& ds) {
    if (FZajety) return;
    auto p = [&ds](const char* n) -> db::Field& { return ds.fieldByName(QString::fromLatin1(n)); };
    // a change is weighed against the source's plan before it, whatever the row showed
    if (U.TrybZmian) {
      const auto it = planZrodel_.constFind(kluczZrodla(zrCalk(p("ID_ZF").value())));
      p("PLAN").setAsCurrency(it != planZrodel_.constEnd() ? *it : Currency());
    }
    // The warning uses the plan as it now stands, e.g. PLAN 100 with ZMIANA_M 150 gives −50. The
    // post is stopped only when the configuration value BlkMin is 1; otherwise it goes on.
    if (p("PLAN").asCurrency() + p("ZMIANA_P").asCurrency() - p("ZMIANA_M").asCurrency() < Currency()) {
      gui::messageBox().show(
          QStringLiteral("[3] Plan po zmianie jest ujemny.\nPrawdopodobnie nieprawidłowe źródło finansowania."),
          QStringLiteral("OSTRZEŻENIE"));
      // The warning is shown first either way; only this configuration check decides whether
      // SilentAbort follows.
      if (TdtmMain* m = dtmMain(); m && m->ConfLiczba(QStringLiteral("BlkMin")) == 1) throw SilentAbort();
    }
    // In change mode the stored amount is the net change (30 − 0 = 30); otherwise it is the plan
    // itself.
    if (U.TrybZmian) {
      p("KWOTA").setAsCurrency(p("ZMIANA_P").asCurrency() - p("ZMIANA_M").asCurrency());
    } else {
      p("KWOTA").setAsCurrency(p("PLAN").asCurrency());
    }
    p("LASTMODIFY").setValue(QDateTime::currentDateTime());
    p("LASTOPERMOD").setValue(Sesja().UserID);
    // LASTMODIFY and LASTOPERMOD are already stamped before this check, but a missing source or
    // amount still stops the post.
    if (zrCalk(p("ID_ZF").value()) == 0 || p("KWOTA").isNull()) {
      zrBlad(QStringLiteral("Przed zapisaniem do bazy należy uzupełnić pola \"Źródło finansowania\" i \"Kwota\""));
      throw SilentAbort();
    }
    // Checked last: the source's kind must suit the window's flow, or the post is stopped.
    WymagajZrodlaPrzeplywu(zrCalk(p("ID_ZF").value()));
  };
  // Only a unique-key violation, i.e. a second row for the same IDD and ID_ZF, is turned into a
  // message and an aborted post; other errors keep their default handling.
  z.onPostError = [](db::Dataset&, const std::exception& e, db::ErrorAction& a) {
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    if (!d || !d->isUniqueViolation()) return;
    zrBlad(QStringLiteral("Nie można zapisać dwóch pozycji dla tego samego źródła finansowania."));
    a = db::ErrorAction::Abort;
  };
  // Only changes made by the user mark the position; changes made while FZajety is set leave it
  // untouched.
  z.afterPost = [this](db::Dataset&) {
    if (!FZajety) oznaczZmianeZrodel();
  };
  z.afterDelete = [this](db::Dataset&) {
    if (!FZajety) oznaczZmianeZrodel();
  };
}

// Splits are handled only outside the summary view and only for flows W and D.
bool TPozycjeBudzetuJ::ZrodlaWPrzeplywie() const {
  return !U.WidokSum && (FPrzeplyw == QLatin1String("W") || FPrzeplyw == QLatin1String("D"));
}

// W and R accept only sources of kind Z; D and P accept only kind D; any other flow accepts every
// source. The kind is trimmed first.
bool TPozycjeBudzetuJ::ZrodloDlaPrzeplywu(const QString& przeplywOkna, const QString& rodzajZrodla) {
  const QString r = rodzajZrodla.trimmed();
  if (przeplywOkna == QLatin1String("W") || przeplywOkna == QLatin1String("R")) return r == QLatin1String("Z");
  if (przeplywOkna == QLatin1String("D") || przeplywOkna == QLatin1String("P")) return r == QLatin1String("D");
  return true;
}

// Reads the source's PRZEPLYW from KX_S_ZRFIN; a source with no row gives an empty kind, which
// fits only the flows that accept anything.
void TPozycjeBudzetuJ::WymagajZrodlaPrzeplywu(int idZf) const {
  const QVariant rodzaj = db_.value(QStringLiteral("SELECT PRZEPLYW FROM KX_S_ZRFIN WHERE ID_ZRFIN=:ID"),
                                    {{QStringLiteral("ID"), idZf}});
  if (ZrodloDlaPrzeplywu(FPrzeplyw, zrTekst(rodzaj))) return;
  // The message names the flow the position belongs to: D and P are the income side, everything
  // else the expense side.
  const bool dochody = FPrzeplyw == QLatin1String("D") || FPrzeplyw == QLatin1String("P");
  zrBlad(dochody ? QStringLiteral("Wybrane źródło nie jest źródłem dochodów. Pozycja dochodów przyjmuje tylko "
                                  "źródła dochodów.")
                 : QStringLiteral("Wybrane źródło nie jest źródłem finansowania wydatków. Pozycja wydatków przyjmuje "
                                  "tylko źródła finansowania."));
  throw SilentAbort();
}

// Adds up KWOTA over the rows reported by rowCount, reading each through a RowContext; an inactive
// table gives 0.
Currency TPozycjeBudzetuJ::SumaZrodel() const {
  Currency suma;
  // The const_cast lets this const method hand the table to RowContext.
  auto& z = const_cast<db::MemTable&>(kbmZadaniaK);
  if (!z.isActive()) return suma;
  const db::Field& k = z.fieldByName(QStringLiteral("KWOTA"));
  for (int r = 0; r < z.rowCount(); ++r) {
    db::Dataset::RowContext ctx(z, r);
    suma += k.asCurrency();
  }
  return suma;
}

// What the position itself holds, in the same terms KWOTA uses: the net change in change mode,
// otherwise the plan; 0 when there is no position.
Currency TPozycjeBudzetuJ::WartoscPozycji() const {
  if (!memBudzet_J_POZ.isActive() || memBudzet_J_POZ.isEmpty()) return {};
  return U.TrybZmian ? f_.ZMIANA_P->asCurrency() - f_.ZMIANA_M->asCurrency() : f_.PLAN->asCurrency();
}

// True only when the current position is flagged BLAD_ZR, which the load sets when its splits
// could not be kept in memory.
bool TPozycjeBudzetuJ::ZrodlaBledne() const {
  const db::MemTable& t = memBudzet_J_POZ;
  return t.isActive() && !t.isEmpty() && zrCalk(t.fieldByName(QStringLiteral("BLAD_ZR")).value()) != 0;
}

// Throws SilentAbort after the message, so callers stop without a further error dialog.
void TPozycjeBudzetuJ::WymagajZrodelPoprawnych() const {
  if (!ZrodlaBledne()) return;
  zrBlad(QStringLiteral("Źródła finansowania tej pozycji nie zostały wczytane. Pozycji nie można zmieniać, aby nie "
                      "utracić zapisanych źródeł."));
  throw SilentAbort();
}

// Copies the sum of the splits into the position. Returns false without changes when there is no
// position, it is read-only, or the user declines to zero an unsplit position.
bool TPozycjeBudzetuJ::PrzepiszSumeZrodel() {
  db::MemTable& t = memBudzet_J_POZ;
  if (!t.isActive() || t.isEmpty() || t.isReadOnly()) return false;
  WymagajZrodelPoprawnych();
  // A split still being edited is posted first so its amount is part of the sum.
  if (kbmZadaniaK.isEditing()) kbmZadaniaK.post();
  // With no splits the sum is 0, so confirming here zeroes the position.
  if (!kbmZadaniaK.isActive() || kbmZadaniaK.isEmpty()) {
    if (gui::messageBox().show(QStringLiteral("Pozycja nie została rozpisana na źródła finansowania. Czy wyzerować "
                                              "pozycję planu?"),
                               QStringLiteral("Pytanie"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
      return false;
  }
  // The sum feeds the same fields WartoscPozycji reads, so they agree after the post.
  const Currency suma = SumaZrodel();
  if (!t.isEditing()) t.edit();
  // Outside change mode the sum becomes the plan.
  if (!U.TrybZmian) {
    f_.PLAN->setAsCurrency(suma);
  } else {
    f_.ZMIANA_P->setAsCurrency(Currency());
    f_.ZMIANA_M->setAsCurrency(Currency());
    // In change mode a positive sum goes to ZMIANA_P and anything else to ZMIANA_M, negated: a sum
    // of −40 gives ZMIANA_M 40 and ZMIANA_P 0.
    if (suma > Currency())
      f_.ZMIANA_P->setAsCurrency(suma);
    else
      f_.ZMIANA_M->setAsCurrency(-suma);
  }
  t.post();
  // The listener is told after the position is posted.
  if (poZmianieZrodel) poZmianieZrodel();
  return true;
}

// Builds a key to look up planZrodel_ for the current position and a given source.
QString TPozycjeBudzetuJ::kluczZrodla(int idZf) const {
  const db::MemTable& t = memBudzet_J_POZ;
  // Without a current position the key is empty.
  if (!t.isActive() || t.isEmpty()) return {};
  // Seven parts in the same order UstawPlanZrodel uses: classification, task, window flow, source.
  return kluczZ({zrTekst(f_.DZIAL->value()), zrTekst(f_.ROZDZIAL->value()), zrTekst(f_.PAR->value()),
                 zrTekst(f_.PAR4->value()), QString::number(zrCalk(f_.ID_ZADANIA->value())), FPrzeplyw,
                 QString::number(idZf)});
}

// Rebuilds planZrodel_ from q; a null or closed dataset leaves the map empty.
void TPozycjeBudzetuJ::UstawPlanZrodel(db::Dataset* q) {
  planZrodel_.clear();
  if (!q || !q->isActive()) return;
  const std::vector<db::Field*> f =
      q->fieldList(QStringLiteral("DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA;PRZEPLYW;ID_ZF;PlanZadK"));
  for (int r = 0; r < q->rowCount(); ++r) {
    db::Dataset::RowContext ctx(*q, r);
    // Rows with the same key add their PlanZadK, so several rows of one position and source give
    // one total.
    planZrodel_[kluczZ({zrTekst(f[0]->value()), zrTekst(f[1]->value()), zrTekst(f[2]->value()), zrTekst(f[3]->value()),
                        QString::number(zrCalk(f[4]->value())), zrTekst(f[5]->value()),
                        QString::number(zrCalk(f[6]->value()))})] += f[7]->asCurrency();
  }
}

// Called when a source is chosen in a split being edited; copies that source's earlier plan into
// PLAN.
void TPozycjeBudzetuJ::WybranoZrodlo() {
  db::MemTable& z = kbmZadaniaK;
  if (!z.isEditing()) return;
  const auto it = planZrodel_.constFind(kluczZrodla(zrCalk(z.fieldByName(QStringLiteral("ID_ZF")).value())));
  // An unknown source leaves PLAN as it was.
  if (it != planZrodel_.constEnd()) z.fieldByName(QStringLiteral("PLAN")).setAsCurrency(*it);
}

// Five-part key (classification and task) matching the keys built in sumyZrodelWidoku.
QString TPozycjeBudzetuJ::kluczWidoku() const {
  return kluczZ({zrTekst(f_.DZIAL->value()), zrTekst(f_.ROZDZIAL->value()), zrTekst(f_.PAR->value()),
                 zrTekst(f_.PAR4->value()), QString::number(zrCalk(f_.ID_ZADANIA->value()))});
}

// Sums KWOTA per classification, task and source over the versions of unit U.IdJB whose resolution
// and version both have status 9 for year U.RokB and the window's flow. warunekDaty is inserted
// into the SQL text as given and may use :DATA_U.
TPozycjeBudzetuJ::SumyZrodel TPozycjeBudzetuJ::sumyZrodelWidoku(const QString& warunekDaty) const {
  SumyZrodel out;
  db::Statement s(db_, QStringLiteral("select bjpoz.DZIAL, bjpoz.ROZDZIAL, bjpoz.PAR, bjpoz.PAR4, bjpoz.ID_ZADANIA, "
                                      "zadk.ID_ZF, sum(zadk.KWOTA) from KX_UCHWALY u join KX_BUDZET_J bj on "
                                      "bj.ID_UCHWALY = u.ID_UCHWALY join KX_BUDZET_J_POZ bjpoz on bjpoz.IDSPRAW = "
                                      "bj.IDSPRAW join KX_ZADANIA_K zadk on zadk.IDD = bjpoz.IDD and zadk.ID_ZADANIA = "
                                      "bjpoz.ID_ZADANIA where u.ROKB = :ROKB and u.STATUS = :STAT_U and ") +
                           warunekDaty +
                           QStringLiteral(" and bj.STATUS = :STAT_U and bj.ID_JB = :ID_JB and bjpoz.PRZEPLYW = "
                                          ":PRZEPLYW group by bjpoz.DZIAL, bjpoz.ROZDZIAL, bjpoz.PAR, bjpoz.PAR4, "
                                          "bjpoz.ID_ZADANIA, zadk.ID_ZF order by zadk.ID_ZF"));
  // DATA_U is bound from U.DataUOd for either date condition.
  s.setParams({{QStringLiteral("ROKB"), U.RokB},
               {QStringLiteral("STAT_U"), 9},
               {QStringLiteral("DATA_U"), U.DataUOd},
               {QStringLiteral("ID_JB"), U.IdJB},
               {QStringLiteral("PRZEPLYW"), FPrzeplyw}});
  s.execute();
  // Rows come ordered by ID_ZF, so each key's list keeps that order; amounts are rounded to two
  // places.
  while (s.next())
    out[kluczZ({zrTekst(s.value(0)), zrTekst(s.value(1)), zrTekst(s.value(2)), zrTekst(s.value(3)),
                QString::number(zrCalk(s.value(4)))})]
        .append({zrCalk(s.value(5)), Currency::fromDouble(s.value(6).toDouble()).rounded(2)});
  return out;
}

// The summary of a resolution has no splits of its own: each row shows the sources of the
// unit's adopted versions for its classification and task.
void TPozycjeBudzetuJ::wczytajSumyWidoku() {
  // Cleared first, so a flow other than W or D leaves no sources to show.
  zrodlaWidoku_.clear();
  // Only W and D have sources in the summary.
  if (FPrzeplyw != QLatin1String("W") && FPrzeplyw != QLatin1String("D")) return;
  // The sums of sources use resolutions dated up to the date; the sources shown use those in force
  // from DATA_UOD up to it.
  const SumyZrodel przyjete = sumyZrodelWidoku(QStringLiteral("u.DATA_U <= :DATA_U"));
  zrodlaWidoku_ = sumyZrodelWidoku(QStringLiteral("u.DATA_UOD <= :DATA_U"));
  db::MemTable& t = memBudzet_J_POZ;
  db::DetachedEvents bez(t);
  db::Field& suma = t.fieldByName(QStringLiteral("sZrFin"));
  // Every row is edited and posted, with t's events detached by bez; a row with no key in przyjete
  // gets 0.
  for (t.first(); !t.eof(); t.next()) {
    Currency s;
    for (const auto& [idZf, k] : przyjete.value(kluczWidoku())) s += k;
    t.edit();
    suma.setAsCurrency(s);
    t.post();
  }
}

// Fills kbmZadaniaK, only in the summary view, with the summed sources of the current row, then
// sets that row's sZrFin to their total.
void TPozycjeBudzetuJ::PokazZrodlaWidoku() {
  db::MemTable& t = memBudzet_J_POZ;
  db::MemTable& z = kbmZadaniaK;
  if (!U.WidokSum || !t.isActive()) return;
  if (!z.isActive()) z.open();
  db::DetachedEvents bezZ(z);
  // Emptied each time, so a row with no sources shows none.
  z.emptyTable();
  if (t.isEmpty()) return;
  const int idd = zrCalk(t.fieldByName(QStringLiteral("idd")).value());
  const int zadanie = zrCalk(f_.ID_ZADANIA->value());
  const std::vector<db::Field*> f =
      z.fieldList(QStringLiteral("IDD;ID_ZF;ID_ZADANIA;ROKB;ROK;KWOTA;PLAN;ZMIANA_P;ZMIANA_M;RODZAJ;DATA"));
  // Each source becomes one split with its amount as both KWOTA and PLAN and no changes.
  for (const auto& [idZf, k] : zrodlaWidoku_.value(kluczWidoku())) {
    try {
      z.append();
      f[0]->setValue(idd);
      f[1]->setValue(idZf);
      f[2]->setValue(zadanie);
      f[3]->setValue(U.RokB);
      f[4]->setValue(U.RokB);
      f[5]->setAsCurrency(k);
      f[6]->setAsCurrency(k);
      f[7]->setAsCurrency(Currency());
      f[8]->setAsCurrency(Currency());
      f[9]->setValue(QStringLiteral("P"));
      f[10]->setValue(U.DataU);
      z.post();
    } catch (const std::exception&) {
      // A split that fails to post is dropped and the rest still load.
      if (z.isEditing()) z.cancel();
    }
  }
  // the row's sum of sources follows the rows shown; the read-only summary is changed in memory only
  const bool tylkoOdczyt = t.isReadOnly();
  const bool edytowana = t.isEditing();
  db::DetachedEvents bezT(t);
  // The guard puts read-only back even if setting sZrFin throws.
  t.setReadOnly(false);
  const auto przywroc = qScopeGuard([&t, tylkoOdczyt] { t.setReadOnly(tylkoOdczyt); });
  if (!edytowana) t.edit();
  t.fieldByName(QStringLiteral("sZrFin")).setAsCurrency(SumaZrodel());
  if (!edytowana) t.post();
}

// The current position was changed through its splits: the next save writes it.
void TPozycjeBudzetuJ::oznaczZmianeZrodel() {
  // FZmiany is set even when there is no position row, so the next save still runs.
  FZmiany = true;
  db::MemTable& t = memBudzet_J_POZ;
  if (t.isActive() && !t.isEmpty()) {
    const bool edytowana = t.isEditing();
    // the row's own checks and edit lock stay out; its calculated fields must still follow
    const auto bez = qScopeGuard([&t, be = t.beforeEdit, ae = t.afterEdit, bp = t.beforePost, ap = t.afterPost] {
      t.beforeEdit = be;
      t.afterEdit = ae;
      t.beforePost = bp;
      t.afterPost = ap;
    });
    // Cleared on the position for the length of the edit and put back by bez on leaving, even on a
    // throw.
    t.beforeEdit = t.afterEdit = t.beforePost = t.afterPost = nullptr;
    if (!edytowana) t.edit();
    t.fieldByName(QStringLiteral("sZrFin")).setAsCurrency(SumaZrodel());
    t.fieldByName(QStringLiteral("POSTED")).setValue(1);
    if (!edytowana) t.post();
  }
  // The listener is told in every case, with or without a position row.
  if (poZmianieZrodel) poZmianieZrodel();
}

// ------------------------------------------------------------------ load

void TPozycjeBudzetuJ::wczytajZrodlaIUwagi() {
  // The summary view has no splits of its own and only loads sums.
  db::MemTable& t = memBudzet_J_POZ;
  if (U.WidokSum) {
    wczytajSumyWidoku();
    return;
  }
  // The letter chooses which note codes (POZ and ZRF plus letter) belong to this window.
  const QString litera = LiteraUwag();
  // stored key -> link number, and the key of the plan before the change of its sources
  QHash<int, int> linki;
  QHash<int, QString> kluczePlanu;
  {
    const std::vector<db::Field*> f = t.fieldList(QStringLiteral("IDD_SRC;idd;DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA"));
    for (int r = 0; r < t.rowCount(); ++r) {
      db::Dataset::RowContext ctx(t, r);
      // Rows without a database IDD are new positions with nothing stored to load.
      const int iddBazy = zrCalk(f[0]->value());
      if (!iddBazy) continue;
      linki.insert(iddBazy, zrCalk(f[1]->value()));
      kluczePlanu.insert(iddBazy, kluczZ({zrTekst(f[2]->value()), zrTekst(f[3]->value()), zrTekst(f[4]->value()),
                                          zrTekst(f[5]->value()), QString::number(zrCalk(f[6]->value())), FPrzeplyw}));
    }
  }
  // With no stored positions no query runs, and no row has its note, error flag or sum touched.
  if (linki.isEmpty()) return;
  const QVariantMap wersja{{QStringLiteral("S"), FIdSpraw}, {QStringLiteral("F"), FPrzeplyw}};
  const QString pozycje = QStringLiteral(" join ") + TabelaPozycji() +
                          QStringLiteral(" p on p.IDD=u.IDD where p.IDSPRAW=:S and p.PRZEPLYW=:F ");

  QHash<int, QString> uwagiPoz;
  QHash<QPair<int, int>, QString> uwagiZr;
  {
    // Notes of both codes in one query, limited to this version and flow and to rows without a
    // resolution.
    db::Statement s(db_, QStringLiteral("select u.IDD, u.ID_ZF, u.UWAGI from KX_UWAGI u") + pozycje +
                             QStringLiteral("and u.ID_UCHWALY is null and (u.KOD=:KP or u.KOD=:KZ)"));
    s.setParams(wersja);
    s.setParam(QStringLiteral("KP"), QStringLiteral("POZ") + litera);
    s.setParam(QStringLiteral("KZ"), QStringLiteral("ZRF") + litera);
    s.execute();
    while (s.next()) {
      const QVariant zf = s.value(1);
      stanWczytany_[zrCalk(s.value(0))].uwagi << uwagaStanu(zf, s.value(2));
      // A note without ID_ZF belongs to the position; one with ID_ZF belongs to that source of the
      // position.
      if (zf.isNull())
        uwagiPoz.insert(zrCalk(s.value(0)), s.value(2).toString());
      else
        uwagiZr.insert({zrCalk(s.value(0)), zrCalk(zf)}, s.value(2).toString());
    }
  }
  const bool zrodla = ZrodlaWPrzeplywie();
  QSet<int> bledne;
  QHash<int, Currency> sumy;
  // Splits are read only where ZrodlaWPrzeplywie allows; otherwise the row update below leaves
  // sZrFin alone.
  if (zrodla) {
    db::MemTable& z = kbmZadaniaK;
    if (!z.isActive()) z.open();
    db::Dataset* master = z.masterSource();
    // The master link is dropped so rows of every position can be appended; przywroc puts it back
    // on any exit.
    z.setMasterSource(nullptr);
    const auto przywroc = qScopeGuard([&z, master] { z.setMasterSource(master, QStringLiteral("idd"), QStringLiteral("IDD")); });
    db::DetachedEvents bez(z);
    db::Statement s(db_, QStringLiteral("select z.IDD, z.ID_ZF, z.ID_ZADANIA, z.ROKB, z.ROK, z.KWOTA, z.RODZAJ, "
                                        "z.LASTMODIFY, z.LASTOPERMOD from KX_ZADANIA_K z join ") +
                             TabelaPozycji() +
                             QStringLiteral(" p on p.IDD=z.IDD where p.IDSPRAW=:S and p.PRZEPLYW=:F order by z.IDD"));
    s.setParams(wersja);
    s.execute();
    const std::vector<db::Field*> f = z.fieldList(QStringLiteral(
        "IDD;ID_ZF;ID_ZADANIA;ROKB;ROK;KWOTA;RODZAJ;LASTMODIFY;LASTOPERMOD;PLAN;ZMIANA_P;ZMIANA_M;UWAGI"));
    while (s.next()) {
      const int iddBazy = zrCalk(s.value(0));
      const int idZf = zrCalk(s.value(1));
      // The loaded state records every stored split of a known position, including those of
      // positions that end up flagged.
      if (linki.contains(iddBazy))
        stanWczytany_[iddBazy].zrodla << zrodloStanu(s.value(1), s.value(3), s.value(4), s.value(5), s.value(6));
      // Once a position fails, its later rows are not appended.
      if (bledne.contains(iddBazy) || !linki.contains(iddBazy)) continue;
      try {
        z.append();
        f[0]->setValue(linki.value(iddBazy));
        f[1]->setValue(idZf);
        f[2]->setValue(zrCalk(s.value(2)));
        f[3]->setValue(zrTekst(s.value(3)));
        f[4]->setValue(zrTekst(s.value(4)));
        // A missing amount is thrown so the catch below flags the position like any other failed
        // row.
        if (s.value(5).isNull()) throw db::DbError(QStringLiteral("Brak kwoty źródła."));
        const Currency k = Currency::fromDouble(s.value(5).toDouble()).rounded(2);
        f[5]->setAsCurrency(k);
        f[6]->setValue(zrTekst(s.value(6)));
        f[7]->setValue(s.value(7));
        f[8]->setValue(s.value(8).isNull() ? QVariant() : QVariant(zrCalk(s.value(8))));
        for (size_t i = 9; i <= 11; ++i) f[i]->setAsCurrency(Currency());
        if (!U.TrybZmian) {
          f[9]->setAsCurrency(k);
        } else {
          // In change mode a stored amount of −25 loads as ZMIANA_M 25, and PLAN comes from
          // planZrodel_ (0 when no entry).
          if (k > Currency())
            f[10]->setAsCurrency(k);
          else
            f[11]->setAsCurrency(-k);
          // The stored six-part position key plus separator and source gives the same layout as
          // kluczZrodla.
          const auto it = planZrodel_.constFind(kluczePlanu.value(iddBazy) + QChar(0x1f) + QString::number(idZf));
          if (it != planZrodel_.constEnd()) f[9]->setAsCurrency(*it);
        }
        f[12]->setValue(uwagiZr.value({iddBazy, idZf}));
        z.post();
        sumy[iddBazy] += k;
      } catch (const std::exception&) {
        // a split that does not fit memory (a second row of one source, no amount) would be
        // lost by the next save: the whole position is kept away from editing instead
        if (z.isEditing()) z.cancel();
        bledne.insert(iddBazy);
      }
    }
    // Rows already appended for a flagged position are removed by its memory link, so none of its
    // splits stay editable.
    for (int idd : std::as_const(bledne)) {
      const int link = linki.value(idd);
      while (z.locate(QStringLiteral("IDD"), link)) z.remove();
    }
  }

  // the plan before the change of each source and the sum of the position
  db::DetachedEvents bez(t);
  const std::vector<db::Field*> f = t.fieldList(QStringLiteral("IDD_SRC;UWAGI;BLAD_ZR;sZrFin"));
  for (t.first(); !t.eof(); t.next()) {
    const int iddBazy = zrCalk(f[0]->value());
    // the load gave every row no note, no error and a sum of 0: only the others are touched
    if (!uwagiPoz.contains(iddBazy) && !bledne.contains(iddBazy) && !sumy.contains(iddBazy)) continue;
    t.edit();
    f[1]->setValue(uwagiPoz.value(iddBazy));
    f[2]->setValue(bledne.contains(iddBazy) ? 1 : 0);
    // A flagged position shows a sum of 0, not a partial one.
    if (zrodla) f[3]->setAsCurrency(bledne.contains(iddBazy) ? Currency() : sumy.value(iddBazy));
    t.post();
  }
  // One message covers all flagged positions.
  if (!bledne.isEmpty()) zrBlad(zrodlaPoz::kZrBladWczytania);
}

// ------------------------------------------------------------------ save

std::vector<TPozycjeBudzetuJ::ZrodloDoZapisu> TPozycjeBudzetuJ::zrodlaDoZapisu(int idd) {
  // Returns the splits whose IDD equals idd (the memory link), with missing kind, time or user
  // filled in.
  std::vector<ZrodloDoZapisu> out;
  db::MemTable& z = kbmZadaniaK;
  const std::vector<db::Field*> f =
      z.fieldList(QStringLiteral("IDD;ID_ZF;ROKB;ROK;KWOTA;RODZAJ;LASTMODIFY;LASTOPERMOD;UWAGI"));
  db::Dataset* master = z.masterSource();
  // Dropped so rows of positions other than the current one are reachable, then restored below.
  z.setMasterSource(nullptr);
  for (int r = 0; r < z.rowCount(); ++r) {
    db::Dataset::RowContext ctx(z, r);
    // idd is the memory link number, not the database key.
    if (zrCalk(f[0]->value()) != idd) continue;
    ZrodloDoZapisu w;
    w.idZf = zrCalk(f[1]->value());
    // KWOTA is passed as a double; a blank kind becomes P, a missing LASTMODIFY the current time
    // and a missing LASTOPERMOD the current user.
    w.p = {{QStringLiteral("ROKB"), zrTekst(f[2]->value())},
           {QStringLiteral("ROK"), zrTekst(f[3]->value())},
           {QStringLiteral("ID_ZF"), w.idZf},
           {QStringLiteral("KWOTA"), f[4]->asCurrency().toDouble()},
           {QStringLiteral("RODZAJ"), zrTekst(f[5]->value()).isEmpty() ? QStringLiteral("P") : zrTekst(f[5]->value())},
           {QStringLiteral("LASTMODIFY"), f[6]->isNull() ? QVariant(QDateTime::currentDateTime()) : f[6]->value()},
           {QStringLiteral("LASTOPERMOD"), f[7]->isNull() ? QVariant(Sesja().UserID) : f[7]->value()}};
    w.uwagi = f[8]->asString();
    out.push_back(std::move(w));
  }
  z.setMasterSource(master, QStringLiteral("idd"), QStringLiteral("IDD"));
  return out;
}

void TPozycjeBudzetuJ::zapiszZrodlaIUwagi(int iddBazy, const std::vector<ZrodloDoZapisu>& zrodla,
                                          const QString& uwagiPoz, bool zrodlaTez) {
  // The position's note is deleted and written again on every call, even when zrodlaTez is false.
  const QString litera = LiteraUwag();
  const QVariantMap klucz{{QStringLiteral("IDD"), iddBazy}};
  // a note emptied in the editor (blanks only) is deleted, not stored
  db_.execute(QStringLiteral("DELETE FROM KX_UWAGI WHERE IDD=:IDD AND ID_ZF IS NULL AND ID_UCHWALY IS NULL AND KOD=:K"),
              {{QStringLiteral("IDD"), iddBazy}, {QStringLiteral("K"), QStringLiteral("POZ") + litera}});
  // A note of blanks only is not inserted, so it ends up deleted.
  if (!uwagiPoz.trimmed().isEmpty())
    db_.execute(QStringLiteral("INSERT INTO KX_UWAGI (IDD, IDSPRAW, ID_ZF, ID_UCHWALY, KOD, PRZEPLYW, UWAGI) VALUES "
                               "(:IDD, :S, NULL, NULL, :K, NULL, :U)"),
                {{QStringLiteral("IDD"), iddBazy},
                 {QStringLiteral("S"), FIdSpraw},
                 {QStringLiteral("K"), QStringLiteral("POZ") + litera},
                 {QStringLiteral("U"), uwagiPoz}});
  // When zrodlaTez is false the stored splits and their notes stay as they are.
  if (!zrodlaTez) return;
  // All splits of the position are replaced, so what is kept in memory is exactly what stays in
  // the database.
  db_.execute(QStringLiteral("DELETE FROM KX_ZADANIA_K WHERE IDD=:IDD"), klucz);
  // the notes of deleted sources go with the save, not before it
  db_.execute(QStringLiteral("DELETE FROM KX_UWAGI WHERE IDD=:IDD AND ID_ZF IS NOT NULL AND ID_UCHWALY IS NULL AND "
                             "KOD=:K"),
              {{QStringLiteral("IDD"), iddBazy}, {QStringLiteral("K"), QStringLiteral("ZRF") + litera}});
  // An empty list leaves the position with no splits and no source notes.
  if (zrodla.empty()) return;
  // One statement is reused for each split; ID_UCHWALY is written as 0.
  db::Statement dodaj(db_, QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, IDD, ID_UCHWALY, "
                                          "KWOTA, RODZAJ, LASTMODIFY, LASTOPERMOD) VALUES (:ID_ZADANIA, :ROKB, :ROK, "
                                          ":ID_ZF, :IDD, 0, :KWOTA, :RODZAJ, :LASTMODIFY, :LASTOPERMOD)"));
  // IDD is set after the split's own parameters, so the database key passed in is always the one
  // written.
  for (const ZrodloDoZapisu& z : zrodla) {
    dodaj.setParams(z.p);
    dodaj.setParam(QStringLiteral("IDD"), iddBazy);
    dodaj.execute();
    // A split's note is written only when it has text other than blanks.
    if (z.uwagi.trimmed().isEmpty()) continue;
    db_.execute(QStringLiteral("INSERT INTO KX_UWAGI (IDD, IDSPRAW, ID_ZF, ID_UCHWALY, KOD, PRZEPLYW, UWAGI) VALUES "
                               "(:IDD, :S, :ZF, NULL, :K, NULL, :U)"),
                {{QStringLiteral("IDD"), iddBazy},
                 {QStringLiteral("S"), FIdSpraw},
                 {QStringLiteral("ZF"), z.idZf},
                 {QStringLiteral("K"), QStringLiteral("ZRF") + litera},
                 {QStringLiteral("U"), z.uwagi}});
  }
}
