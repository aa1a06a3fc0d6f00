/*
 * Lays out a report template into a PreparedReport of positioned page objects. compile() runs
 * first. It resolves every field, variable and aggregate node of the template's expressions
 * against the bound datasets, and it gives each aggregate its own Slot over a data band. pass()
 * then walks the pages, data bands, groups and detail bands, reading rows from DataSource objects
 * and placing each evaluated band through place(). It breaks pages, moves keep-together blocks and
 * repeats headers as needed. When TotalPages is used, run() performs one pass only to count pages
 * and then a second pass for the output.
 */
#include "platform/report/Engine.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QDateTime>
#include <QTextDocument>
#include <cmath>
#include <unordered_map>

#include "platform/report/ReportError.h"
#include "platform/report/Rtf.h"
#include "platform/report/TextMeasure.h"
#include "platform/report/Value.h"

namespace report {
namespace {

// Tolerance for height comparisons, so a band ending exactly on the limit still fits despite
// rounding.
constexpr double kEps = 1e-6;

// One dataset bound to the report. byUpper maps upper-cased field names to the real names for
// case-insensitive lookup. While snapshotOn is set, value() answers from the last captured row.
// runData uses this so group and data footers, printed after the dataset has moved to the next row
// or past the end, still see the row they close.
struct Binding {
  QString name;
  DataSource* src = nullptr;
  QStringList fields;
  QHash<QString, QString> byUpper;
  bool snapshotOn = false;
  QHash<QString, QVariant> snapshot;

  // At eof with no snapshot, every field reads as null.
  QVariant value(const QString& field) const {
    if (snapshotOn) return snapshot.value(field);
    if (src->eof()) return {};
    return src->value(field);
  }
  // Copies all fields of the current row. At eof the snapshot is left empty, so every field then
  // reads as null.
  void capture() {
    snapshot.clear();
    if (src->eof()) return;
    for (const QString& f : fields) snapshot.insert(f, src->value(f));
  }
};

// Link field values sort into kinds the way value::compare does: values of one kind are equal
// exactly when their keys below are, so one kind per field lets a hash find the detail rows.
enum class KeyKind { Null, Int, Cur, Dbl, Date, Time, Bool, Text, Mixed };

// Currency is tested before integers, so a Currency value is never keyed as Int.
KeyKind keyKind(const QVariant& v) {
  if (value::isNull(v)) return KeyKind::Null;
  if (value::isCurrency(v)) return KeyKind::Cur;
  if (value::isInteger(v)) return KeyKind::Int;
  const int t = v.metaType().id();
  // A NaN double is classed as Mixed, which turns hashing off for its field in buildIndex.
  if (t == QMetaType::Double || t == QMetaType::Float) return std::isnan(v.toDouble()) ? KeyKind::Mixed : KeyKind::Dbl;
  if (value::isDateLike(v)) return KeyKind::Date;
  if (t == QMetaType::QTime) return KeyKind::Time;
  if (t == QMetaType::Bool) return KeyKind::Bool;
  return KeyKind::Text;
}

// Appends the hash key of a value of kind k (not Mixed).
void appendKey(QString& key, KeyKind k, const QVariant& v) {
  QString part;
  switch (k) {
    case KeyKind::Null:
      break;
    case KeyKind::Int:
      part = QString::number(v.toLongLong());
      break;
    case KeyKind::Cur:
      part = QString::number(v.value<Currency>().raw());
      break;
    case KeyKind::Dbl: {
      const double d = v.toDouble();
      // Zero is written as "0", so 0.0 and -0.0 give the same key.
      part = d == 0 ? QStringLiteral("0") : QString::number(d, 'g', 17);
      break;
    }
    case KeyKind::Date: {
      // A QDate counts as the start of its day, so a QDate and a QDateTime at midnight of that day
      // give the same key. An invalid date gives an empty part.
      const QDateTime dt = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
      part = dt.isValid() ? QString::number(dt.toMSecsSinceEpoch()) : QString();
      break;
    }
    case KeyKind::Time:
      part = QString::number(v.toTime().msecsSinceStartOfDay());
      break;
    case KeyKind::Bool:
      part = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
      break;
    case KeyKind::Text:
    case KeyKind::Mixed:
      part = v.toString();
      break;
  }
  // Each part is written as kind, '.', length, ':', text. The length prefix keeps field boundaries
  // unambiguous. The integer 7 appends "1.1:7", since Int is the second enumerator.
  key += QString::number(int(k)) + u'.' + QString::number(part.size()) + u':' + part;
}

// Running state for one aggregate. sum collects only numeric values. min and max compare any
// non-null values through value::compare.
struct Accum {
  QVariant sum;
  qlonglong count = 0;  // rows for COUNT, values for AVG
  QVariant min, max;

  void add(AggFunc f, const QVariant& v) {
    // COUNT counts every row, null values included.
    if (f == AggFunc::Count) {
      ++count;
      return;
    }
    // Other functions skip nulls. The counter still counts non-numeric values, which AVG later
    // divides by.
    if (value::isNull(v)) return;
    ++count;
    if (value::isNumber(v)) sum = value::isNull(sum) ? v : value::add(sum, v);
    if (value::isNull(min) || value::compare(v, min) < 0) min = v;
    if (value::isNull(max) || value::compare(v, max) > 0) max = v;
  }
  QVariant result(AggFunc f) const {
    switch (f) {
      case AggFunc::Sum:
        // A SUM that saw no numeric value gives integer 0, not null.
        return value::isNull(sum) ? QVariant(qlonglong(0)) : sum;
      case AggFunc::Count:
        return count;
      case AggFunc::Min:
        return min;
      case AggFunc::Max:
        return max;
      case AggFunc::Avg:
        // AVG with no values, or with no numeric value, gives null.
        if (count == 0 || value::isNull(sum)) return {};
        return value::divide(sum, count);
    }
    return {};
  }
};

// Where an aggregate's running value restarts. Group slots restart when their group opens and Data
// slots when their data band starts. Page slots are summed from the bands on the current page.
// Report slots are only reset at the start of a pass.
enum class ScopeKind { Report, Page, Group, Data };

// group and scopeData identify the owner that resetSlots compares against. defaultData is the data
// band an aggregate without a named band counts over.
struct Scope {
  ScopeKind kind = ScopeKind::Report;
  const GroupDef* group = nullptr;
  const DataDef* scopeData = nullptr;
  const DataDef* defaultData = nullptr;
};

// One aggregate node of the template. A null arg counts 1 per row.
struct Slot {
  AggFunc func = AggFunc::Sum;
  const ExprNode* arg = nullptr;
  const DataDef* data = nullptr;
  Scope scope;
  // Bit 1 lets rows whose band was not printed still count. Bit 2 keeps the value across resets
  // and, for page scope, across pages through pageCarried_.
  int flags = 0;
  Accum acc;
};

using Contribs = std::vector<std::pair<int, QVariant>>;

// One row of a cross-tab grid, before placement. Body rows point at their chunk's header row so
// the header can be reprinted after a page break.
struct GridRow {
  std::vector<PageObject> cells;  // x from the grid's left, y from the row's top
  double height = 0;
  int headerRow = -1;  // index of this chunk's header row; -1 for a header
  bool chunkStart = false;
};

// A cross-tab laid out as rows, placed below its band by placeGrid. left and top are the object's
// offsets inside the band.
struct Grid {
  double left = 0, top = 0;
  std::vector<GridRow> rows;
};

// A band evaluated for the current row, not yet placed. height may exceed the template height once
// stretched objects are measured.
struct BandInstance {
  std::vector<PageObject> objects;  // x from the left margin, y from the band's top
  double height = 0;
  bool pageBreakBefore = false, pageBreakAfter = false;
  std::vector<Grid> grids;
};

// Serves as the EvalContext for every expression it evaluates, so field, variable, special and
// aggregate nodes are answered from the engine's current state.
class Engine final : public EvalContext {
 public:
  explicit Engine(const EngineInput& in) : in_(in), t_(*in.templ) {}

  // The clock is read once, before any pass, so Date, Time and Now are the same on every page of
  // both passes. The first pass's page count feeds TotalPages in the second pass.
  PreparedReport run() {
    bindDatasets();
    compile();
    now_ = QDateTime::currentDateTime();
    if (usesTotalPages_) {
      pass();
      totalPages_ = int(out_.pages.size());
    }
    pass();
    out_.title = t_.title;
    return std::move(out_);
  }

  // --- EvalContext
  QVariant field(const ExprNode& n) override {
    // Only nodes resolved by compile() have an entry here.
    const auto& r = fieldRefs_.at(&n);
    return r.first->value(r.second);
  }

  // The variable is looked up in order: input variables by upper-cased key, the variable handler
  // by the name as written, then a declared default. Anything else is an error.
  QVariant variable(const ExprNode& n) override {
    const QString& key = varKeys_.at(&n);
    auto it = in_.variables.constFind(key);
    if (it != in_.variables.constEnd()) return *it;
    if (in_.variableHandler) {
      if (auto v = in_.variableHandler(n.name)) return *v;
    }
    // A declared variable's default is evaluated again on every reference. A declared variable
    // without a default reads as null.
    auto d = declared_.constFind(key);
    if (d != declared_.constEnd()) {
      if (!(*d)->defaultValue) return {};
      // A default that reaches itself, directly or through other defaults, throws instead of
      // recursing forever.
      if (evaluatingDefault_.contains(key))
        throw ReportError(QStringLiteral("Zmienna „%1” szablonu „%2” odwołuje się sama do siebie.").arg(n.name, t_.name));
      evaluatingDefault_.insert(key);
      QVariant v;
      // The key is removed on both the normal and the exception path, so a later evaluation is not
      // mistaken for recursion.
      try {
        v = (*d)->defaultValue->evaluate(*this);
      } catch (...) {
        evaluatingDefault_.remove(key);
        throw;
      }
      evaluatingDefault_.remove(key);
      return v;
    }
    throw ReportError(QStringLiteral("Szablon „%1” używa nieznanej zmiennej „%2”.").arg(t_.name, n.name));
  }

  QVariant special(Special s) override {
    switch (s) {
      case Special::Page:
        return pageNo_;
      case Special::TotalPages:
        return totalPages_;
      // Line is the row counter of the innermost running data band, or 0 outside any data band.
      case Special::Line:
        return lineStack_.empty() ? 0 : lineStack_.back();
      case Special::Date:
        return now_.date();
      case Special::Time:
        return now_.time();
      case Special::Now:
        return now_;
    }
    return {};
  }

  // Non-page aggregates return their running accumulator. A page aggregate is rebuilt on each call
  // from the contributions of everything placed on the current page so far. With flag 2 it starts
  // from the total carried over from earlier pages.
  QVariant aggregate(const ExprNode& n) override {
    const Slot& s = slots_[slotOf_.at(&n)];
    if (s.scope.kind != ScopeKind::Page) return s.acc.result(s.func);
    const int idx = slotOf_.at(&n);
    Accum a = (s.flags & 2) ? pageCarried_[idx] : Accum();
    for (const Placed& p : placed_)
      for (const auto& [slot, v] : p.contribs)
        if (slot == idx) a.add(s.func, v);
    return a.result(s.func);
  }

  // Function names are matched upper-cased. Returning nullopt leaves an unknown name for the
  // evaluator to handle.
  std::optional<QVariant> userFunction(const QString& name, const QVariantList& args) override {
    auto it = in_.functions.constFind(name.toUpper());
    if (it == in_.functions.constEnd()) return std::nullopt;
    return (*it)(args);
  }

 private:
  // ---------------------------------------------------------------- compile
  [[noreturn]] void fail(const QString& text) const { throw ReportError(text); }

  // Each source's field names are read once here. A field added to the source later is not found
  // by fieldName.
  void bindDatasets() {
    for (auto it = in_.datasets.constBegin(); it != in_.datasets.constEnd(); ++it) {
      auto b = std::make_unique<Binding>();
      b->name = it->first;
      b->src = it->second;
      b->fields = b->src->fieldNames();
      for (const QString& f : b->fields) b->byUpper.insert(f.toUpper(), f);
      // binding() looks datasets up by the upper-cased template name, so the name stored in the
      // map is what it is matched against.
      bindings_.emplace(it.key(), std::move(b));
    }
  }

  // An unknown dataset name throws ReportError. The returned reference stays valid because
  // bindings are heap-allocated and the map is filled only before compile.
  Binding& binding(const QString& dataset) {
    auto it = bindings_.find(dataset.toUpper());
    if (it == bindings_.end())
      fail(QStringLiteral("Brak zbioru danych „%1” potrzebnego do wydruku „%2”.").arg(dataset, t_.name));
    return *it->second;
  }

  // The dataset is named as the template writes it.
  QString fieldName(Binding& b, const QString& field, const QString& dataset) {
    // Returns the field name as the dataset spells it. Templates may use any case.
    auto it = b.byUpper.constFind(field.toUpper());
    if (it == b.byUpper.constEnd())
      fail(QStringLiteral("Zbiór danych „%1” nie ma pola „%2” (wydruk „%3”).").arg(dataset, field, t_.name));
    return *it;
  }

  // Walks a data band and its details. It checks the dataset exists, rejects duplicate band names
  // ignoring case, records the parent, and resolves master/detail link fields.
  void registerData(const DataDef& d, const DataDef* parent) {
    binding(d.dataset);
    const QString key = d.name.toUpper();
    if (dataByName_.contains(key))
      fail(QStringLiteral("Szablon „%1” ma dwa pasma danych o nazwie „%2”.").arg(t_.name, d.name));
    dataByName_.insert(key, &d);
    parentOf_[&d] = parent;
    // Link fields pair up by position: masterFields[i] in the parent's dataset with
    // detailFields[i] in this band's dataset. A link on a top-level band is an error.
    if (!d.masterFields.isEmpty()) {
      if (!parent) fail(QStringLiteral("Pasmo „%1” szablonu „%2” łączy pola, a nie ma pasma nadrzędnego.").arg(d.name, t_.name));
      for (int i = 0; i < d.masterFields.size(); ++i) {
        Binding& mb = binding(parent->dataset);
        Binding& db = binding(d.dataset);
        // Both names are resolved here, so a misspelt link field fails at compile time rather than
        // during layout.
        links_[&d].push_back({fieldName(mb, d.masterFields[i], parent->dataset), fieldName(db, d.detailFields[i], d.dataset)});
      }
    }
    for (const DataDef& dd : d.details) registerData(dd, &d);
  }

  void compile() {
    // All variables are declared before any expression is compiled, so a default may refer to a
    // variable declared after it.
    for (const VariableDef& v : t_.variables) declared_.insert(v.name.toUpper(), &v);
    for (const PageDef& p : t_.pages)
      for (const DataDef& d : p.data) registerData(d, nullptr);
    // Default expressions have an empty scope, so an aggregate inside one must name its data band
    // or compile fails.
    for (const VariableDef& v : t_.variables)
      if (v.defaultValue) expr(*v.defaultValue, Scope{});
    for (const PageDef& p : t_.pages) {
      const DataDef* first = p.data.empty() ? nullptr : &p.data.front();
      if (p.printIf) expr(*p.printIf, Scope{});
      // Title, summary and page bands default their aggregates to the page's first data band.
      // Page-scope aggregates are summed per page in aggregate().
      const Scope report{ScopeKind::Report, nullptr, nullptr, first};
      const Scope page{ScopeKind::Page, nullptr, nullptr, first};
      band(p.title, report);
      band(p.summary, report);
      band(p.pageHeader, page);
      band(p.columnHeader, page);
      band(p.pageFooter, page);
      for (const DataDef& d : p.data) data(d);
    }
  }

  // Data header and footer aggregates restart each time the band's rows are run.
  void data(const DataDef& d) {
    band(d.header, Scope{ScopeKind::Data, nullptr, &d, &d});
    band(d.footer, Scope{ScopeKind::Data, nullptr, &d, &d});
    // Row bands get Report scope, so their aggregates are running totals that are never reset
    // within a pass.
    band(d.row, Scope{ScopeKind::Report, nullptr, nullptr, &d});
    for (const GroupDef& g : d.groups) {
      // Group conditions are compiled so their field references resolve. They are evaluated for
      // every row in runData.
      expr(g.condition, Scope{ScopeKind::Report, nullptr, nullptr, &d});
      band(g.header, Scope{ScopeKind::Group, &g, nullptr, &d});
      band(g.footer, Scope{ScopeKind::Group, &g, nullptr, &d});
    }
    for (const DataDef& dd : d.details) data(dd);
  }

  void band(const std::optional<Band>& b, const Scope& s) {
    if (b) band(*b, s);
  }
  // Expressions in the band, its objects, its pictures and its children all get the same scope.
  void band(const Band& b, const Scope& s) {
    if (b.printIf) expr(*b.printIf, s);
    for (const ReportObject& o : b.objects) {
      if (o.printIf) expr(*o.printIf, s);
      for (const TextPart& p : o.text.parts())
        if (p.expr) expr(*p.expr, s);
      if (o.source) expr(*o.source, s);
      // Cross-tab expressions get an empty scope, and their dataset is checked to exist before
      // layout.
      if (o.crossTab) {
        binding(o.crossTab->dataset);
        expr(o.crossTab->row, Scope{});
        expr(o.crossTab->column, Scope{});
        expr(o.crossTab->cell, Scope{});
      }
    }
    for (const Band& c : b.children) band(c, s);
  }

  void expr(const Expression& e, const Scope& s) {
    e.visit([&](const ExprNode& n) {
      switch (n.kind) {
        case ExprNode::Kind::Field: {
          Binding& b = binding(n.name);
          fieldRefs_[&n] = {&b, fieldName(b, n.field, n.name)};
          break;
        }
        case ExprNode::Kind::Variable:
          varKeys_[&n] = n.name.toUpper();
          break;
        case ExprNode::Kind::Special:
          if (n.special == Special::TotalPages) usesTotalPages_ = true;
          break;
        // Every aggregate node gets its own slot, even when two nodes have the same text. It is
        // listed under its data band so accumulate() feeds it each row of that band.
        case ExprNode::Kind::Aggregate: {
          const DataDef* d = s.defaultData;
          // A named band overrides the scope's default, matched ignoring case.
          if (!n.name.isEmpty()) {
            d = dataByName_.value(n.name.toUpper());
            if (!d) fail(QStringLiteral("Szablon „%1”: nieznane pasmo danych „%2” w funkcji agregującej.").arg(t_.name, n.name));
          }
          if (!d) fail(QStringLiteral("Szablon „%1”: funkcja agregująca w „%2” nie wskazuje pasma danych.").arg(t_.name, e.text()));
          Slot slot;
          slot.func = n.agg;
          slot.arg = n.args.empty() ? nullptr : n.args[0].get();
          slot.data = d;
          slot.scope = s;
          slot.flags = n.aggFlags;
          // The slot index is the node's position in slots_, which aggregate() and Contribs use.
          slotOf_[&n] = int(slots_.size());
          slotsByData_[d].push_back(int(slots_.size()));
          slots_.push_back(slot);
          break;
        }
        default:
          break;
      }
    });
  }

  // ---------------------------------------------------------------- layout
  struct Placed {
    // A stretch of objects on the current page, given by a y range and an index range into the
    // page's objects. contribs are the page-scope aggregate values that travel with it.
    double top = 0, height = 0;
    size_t objBegin = 0, objEnd = 0;
    Contribs contribs;
  };
  // Start of a keep-together block: the page and placed_ index where it began, and how many
  // repeated headers were active then. moved is set once the block has been carried to a new page.
  struct KeepMark {
    size_t page = 0;
    size_t placedIndex = 0;
    size_t repeatSize = 0;
    bool moved = false;
  };

  // Valid only after startPage has added at least one page.
  Page& page() { return out_.pages.back(); }
  size_t pageIndex() const { return out_.pages.size() - 1; }
  double contentWidth() const { return pdef_->size.width() - pdef_->margins.left() - pdef_->margins.right(); }

  // Clears all per-pass output and running state, so the counting pass and the output pass start
  // the same way. Link indexes are also dropped and rebuilt when first used.
  void pass() {
    out_ = PreparedReport();
    pageNo_ = 0;
    for (Slot& s : slots_) s.acc = Accum();
    pageCarried_.assign(slots_.size(), Accum());
    keeps_.clear();
    repeats_.clear();
    placed_.clear();
    lineStack_.clear();
    pendingBreak_ = false;
    // Snapshots left on from a run that threw partway would otherwise hide live rows.
    for (auto& [k, b] : bindings_) b->snapshotOn = false;
    linkIndex_.clear();

    // Page printIf is evaluated before any page starts, so page-dependent specials read pageNo_ 0
    // there.
    std::vector<const PageDef*> pages;
    for (const PageDef& p : t_.pages)
      if (p.visible && (!p.printIf || value::truthy(p.printIf->evaluate(*this)))) pages.push_back(&p);
    // Each visible page definition starts a fresh page, with its title printed once. The footer's
    // print-on-last-page rule applies only to the final definition.
    for (size_t i = 0; i < pages.size(); ++i) {
      pdef_ = pages[i];
      startPage(true, SIZE_MAX);
      for (const DataDef& d : pdef_->data) runData(d);
      if (pdef_->summary) printBand(*pdef_->summary, BandKind::ReportSummary, {});
      finishPage(i + 1 == pages.size());
    }
  }

  // Space reserved at the bottom for the page footer. On page 1 it is 0 unless the footer prints
  // on the first page.
  double footerHeight() const {
    const auto& f = pdef_->pageFooter;
    if (!f || (pageNo_ == 1 && !f->printOnFirstPage)) return 0;
    return f->height;
  }

  // The title is printed only when a page definition begins. repeatLimit caps how many repeated
  // headers are reprinted, and moveKeepBlock passes the count active when its block began.
  void startPage(bool templateStart, size_t repeatLimit) {
    const size_t lastCount = out_.pages.empty() ? 0 : out_.pages.back().objects.size();
    out_.pages.emplace_back();
    page().objects.reserve(lastCount + 16);
    page().size = pdef_->size;
    ++pageNo_;
    placed_.clear();
    y_ = pdef_->margins.top();
    limit_ = pdef_->size.height() - pdef_->margins.bottom() - footerHeight();
    // Title and headers go through putRaw, so they are placed as they stand and never cause a page
    // break themselves.
    if (templateStart && pdef_->title) putRaw(*pdef_->title, BandKind::ReportTitle, false);
    const bool later = pageNo_ > 1;
    if (pdef_->pageHeader && (later || pdef_->pageHeader->printOnFirstPage))
      putRaw(*pdef_->pageHeader, BandKind::PageHeader, later);
    if (pdef_->columnHeader) putRaw(*pdef_->columnHeader, BandKind::ColumnHeader, later);
    // Repeated headers are reprinted without their grids. Each copy gets a Placed entry without
    // contributions, so a keep block that starts later cuts after them.
    for (size_t i = 0; i < repeats_.size() && i < repeatLimit; ++i) {
      BandInstance copy = repeats_[i];
      for (PageObject& o : copy.objects) o.repeated = true;
      // Grids are left out of the repeated copy.
      copy.grids.clear();
      putInstance(copy);
      placed_.push_back({y_ - copy.height, copy.height, page().objects.size() - copy.objects.size(),
                         page().objects.size(), {}});
    }
    // dataTop_ is where data starts on this page. Nothing that starts at or above it is moved or
    // broken away.
    atTop_ = true;
    dataTop_ = y_;
  }

  // The footer is pinned to the bottom margin whatever y_ is. It is evaluated before the page's
  // contributions are folded into pageCarried_, so a page aggregate in it covers this page.
  void finishPage(bool last) {
    const auto& f = pdef_->pageFooter;
    if (f && (pageNo_ > 1 || f->printOnFirstPage) && (!last || f->printOnLastPage)) {
      if (!f->printIf || value::truthy(f->printIf->evaluate(*this))) {
        BandInstance inst = evaluate(*f, BandKind::PageFooter);
        // Children of the footer follow it through putRaw, so their bands are stacked below the
        // footer band.
        y_ = pdef_->size.height() - pdef_->margins.bottom() - f->height;
        putInstance(inst);
        for (const Band& c : f->children) putRaw(c, BandKind::PageFooter, false);
      }
    }
    // Page contributions of the finished page are added to the carried totals that flag-2 page
    // aggregates start from.
    for (const Placed& p : placed_)
      for (const auto& [slot, v] : p.contribs) pageCarried_[slot].add(slots_[slot].func, v);
    placed_.clear();
  }

  void newPage(size_t repeatLimit = SIZE_MAX) {
    finishPage(false);
    startPage(false, repeatLimit);
  }

  // Band furniture placed where it stands, without breaking the page.
  void putRaw(const Band& b, BandKind kind, bool repeated) {
    // A band whose condition is false is skipped together with all its children.
    if (b.printIf && !value::truthy(b.printIf->evaluate(*this))) return;
    BandInstance inst = evaluate(b, kind);
    if (repeated)
      for (PageObject& o : inst.objects) o.repeated = true;
    putInstance(inst);
    for (const Band& c : b.children) putRaw(c, kind, repeated);
  }

  // Moves objects from band-relative to page coordinates at the left margin and current y_, then
  // advances y_ by the band height. The instance's objects are left moved-from.
  void putInstance(BandInstance& inst) {
    const double x = pdef_->margins.left();
    for (PageObject& o : inst.objects) {
      o.rect.translate(x, y_);
      o.line.translate(x, y_);
      page().objects.push_back(std::move(o));
    }
    y_ += inst.height;
  }

  // y_ + h may exceed limit_ by at most kEps.
  bool fits(double h) const { return y_ + h <= limit_ + kEps; }

  // A band is never moved to a new page when it is already at the top of one. An oversized band
  // there is placed anyway and runs past the limit.
  void place(BandInstance& inst, Contribs contribs) {
    // A break-after requested by the previous band takes effect only once a further band is
    // placed.
    if (pendingBreak_) {
      pendingBreak_ = false;
      if (!atTop_) newPage();
    }
    if (inst.pageBreakBefore && !atTop_) newPage();
    // When the band does not fit, the engine first tries moving an open keep-together block to a
    // new page. If that is not possible, or the band still does not fit afterwards, it starts a
    // new page.
    if (!fits(inst.height) && !atTop_) {
      if (!moveKeepBlock() || (!fits(inst.height) && !atTop_)) newPage();
    }
    const double top = y_;
    const size_t begin = page().objects.size();
    // Grids are taken before putInstance and placed after the band, since they may span several
    // pages.
    std::vector<Grid> grids = std::move(inst.grids);
    putInstance(inst);
    placed_.push_back({top, inst.height, begin, page().objects.size(), std::move(contribs)});
    atTop_ = false;
    for (Grid& g : grids) placeGrid(g, top);
    if (inst.pageBreakAfter) pendingBreak_ = true;
  }

  // Places grid rows below the band from its top plus the grid's offset. When a row does not fit,
  // the engine starts a new page and reprints that chunk's header row first. A break happens only
  // if some content is already below dataTop_.
  void placeGrid(Grid& g, double bandTop) {
    const size_t startPageIdx = pageIndex();
    const double bandEnd = y_;
    double y = bandTop + g.top;
    const double x = pdef_->margins.left() + g.left;
    for (size_t r = 0; r < g.rows.size(); ++r) {
      GridRow& row = g.rows[r];
      // The last header row of a chunk needs room for the first body row too, so a header is never
      // left alone at the foot of a page.
      const bool lastOfChunkHeader = row.headerRow < 0 && r + 1 < g.rows.size() && g.rows[r + 1].headerRow >= 0;
      double need = row.height + (lastOfChunkHeader ? g.rows[r + 1].height : 0);
      // Chunks after the first start 3 units below the previous one.
      if (row.chunkStart && r > 0) y += 3;
      if (y + need > limit_ + kEps && y > dataTop_ + kEps) {
        newPage();
        y = y_;
        if (row.headerRow >= 0) y = putGridRow(g.rows[size_t(row.headerRow)], x, y, true);
      }
      y = putGridRow(row, x, y, false);
    }
    // On the band's own page, y_ continues after whichever ends lower, the band or the grid. After
    // a break it continues after the grid.
    y_ = pageIndex() == startPageIdx ? std::max(bandEnd, y) : y;
    atTop_ = false;
  }

  // Each grid row gets its own Placed entry, so a keep block or page aggregate can cut or count
  // between rows. Cells are copied, and the grid row stays usable for reprinting its header.
  double putGridRow(const GridRow& row, double x, double y, bool repeated) {
    const size_t begin = page().objects.size();
    for (PageObject o : row.cells) {
      o.rect.translate(x, y);
      o.repeated = repeated;
      page().objects.push_back(std::move(o));
    }
    placed_.push_back({y, row.height, begin, page().objects.size(), {}});
    return y + row.height;
  }

  // Moves the oldest unmoved keep block on this page to a new page. Blocks that start at dataTop_
  // are skipped, since moving them would free no room. Returns false when no block qualifies.
  bool moveKeepBlock() {
    for (size_t k = 0; k < keeps_.size(); ++k) {
      KeepMark& m = keeps_[k];
      // Blocks already moved once, blocks from earlier pages, and blocks with nothing placed yet
      // are skipped.
      if (m.moved || m.page != pageIndex() || m.placedIndex >= placed_.size()) continue;
      if (placed_[m.placedIndex].top <= dataTop_ + kEps) continue;
      const size_t oldPage = pageIndex();
      const size_t pi = m.placedIndex;
      const double cutTop = placed_[pi].top;
      const size_t objBegin = placed_[pi].objBegin;
      // Everything from the block's first object to the page end is cut, including objects placed
      // after the block inside it.
      std::vector<PageObject> moved(std::make_move_iterator(page().objects.begin() + qsizetype(objBegin)),
                                    std::make_move_iterator(page().objects.end()));
      page().objects.resize(objBegin);
      std::vector<Placed> movedPlaced(std::make_move_iterator(placed_.begin() + qsizetype(pi)),
                                      std::make_move_iterator(placed_.end()));
      placed_.resize(pi);
      const double cutHeight = y_ - cutTop;
      // Only headers repeated when the block began are reprinted. Headers opened inside the block
      // travel with it instead.
      newPage(m.repeatSize);
      // shift moves the block from its old top to the new page's first free line. With cutTop 150
      // and y_ 40 after the headers, every object moves up by 110.
      const double shift = y_ - cutTop;
      const size_t objBase = page().objects.size();
      const size_t placedBase = placed_.size();
      for (PageObject& o : moved) {
        o.rect.translate(0, shift);
        o.line.translate(0, shift);
        page().objects.push_back(std::move(o));
      }
      for (Placed& p : movedPlaced) {
        p.top += shift;
        p.objBegin = p.objBegin - objBegin + objBase;
        p.objEnd = p.objEnd - objBegin + objBase;
        placed_.push_back(std::move(p));
      }
      y_ += cutHeight;
      atTop_ = false;
      // Nested blocks at or after the cut are remapped to the new page and marked moved, so they
      // are not moved again.
      for (size_t j = k; j < keeps_.size(); ++j) {
        KeepMark& inner = keeps_[j];
        if (inner.page == oldPage && inner.placedIndex >= pi) {
          inner.page = pageIndex();
          inner.placedIndex = inner.placedIndex - pi + placedBase;
          inner.moved = true;
        }
      }
      return true;
    }
    return false;
  }

  // The block starts at the next band to be placed.
  void pushKeep() { keeps_.push_back({pageIndex(), placed_.size(), repeats_.size(), false}); }
  void popKeep() { keeps_.pop_back(); }

  // Prints a band and its children; false when its condition kept it out.
  bool printBand(const Band& b, BandKind kind, Contribs contribs, BandInstance* copy = nullptr) {
    // Children are printed only when the parent's condition holds.
    if (b.printIf && !value::truthy(b.printIf->evaluate(*this))) return false;
    printEvaluated(b, kind, std::move(contribs), copy);
    return true;
  }

  // copy receives the evaluated instance, in band coordinates, before placement. Repeated headers
  // are kept this way.
  void printEvaluated(const Band& b, BandKind kind, Contribs contribs, BandInstance* copy = nullptr) {
    BandInstance inst = evaluate(b, kind);
    if (copy) *copy = inst;
    place(inst, std::move(contribs));
    // Children get no contributions of their own. Each child checks its own condition and may
    // break the page separately from its parent.
    for (const Band& c : b.children) printBand(c, kind, {});
  }

  // Slots with flag 2 are never reset. Report and Page slots are not touched here.
  void resetSlots(ScopeKind kind, const void* owner) {
    for (Slot& s : slots_) {
      if (s.flags & 2) continue;
      if (kind == ScopeKind::Group && s.scope.kind == kind && s.scope.group == owner) s.acc = Accum();
      if (kind == ScopeKind::Data && s.scope.kind == kind && s.scope.scopeData == owner) s.acc = Accum();
    }
  }

  // Adds the current row to the aggregates over its data band; the page's share comes back.
  Contribs accumulate(const DataDef& d, bool printed) {
    // Each slot over this band evaluates its argument on the current row. Page slots are returned
    // rather than added, so the value counts on whichever page the band finally lands, even after
    // a keep-block move.
    Contribs page;
    auto it = slotsByData_.find(&d);
    if (it == slotsByData_.end()) return page;
    for (int idx : it->second) {
      Slot& s = slots_[size_t(idx)];
      // A row whose band is hidden feeds only slots with flag 1.
      if (!printed && !(s.flags & 1)) continue;
      const QVariant v = s.arg ? evaluateNode(*s.arg, *this) : QVariant(1);
      if (s.scope.kind == ScopeKind::Page)
        page.emplace_back(idx, v);
      else
        s.acc.add(s.func, v);
    }
    return page;
  }

  // A band without link fields accepts every row. Otherwise each master/detail pair must be equal
  // under value::equals.
  bool linkMatches(const DataDef& d) {
    auto it = links_.find(&d);
    if (it == links_.end()) return true;
    Binding& master = binding(parentOf_.at(&d)->dataset);
    Binding& detail = binding(d.dataset);
    for (const auto& [mf, df] : it->second)
      if (!value::equals(master.value(mf), detail.value(df))) return false;
    return true;
  }

  // The rows of a linked detail, in dataset order, made once per pass; the detail's link field
  // values of every row are kept so a master value of another kind is still matched by equals.
  struct LinkIndex {
    // When recordCount() differs from the stored value, the index is rebuilt on the next lookup.
    int reported = -1;  // recordCount() when made; another count means the rows were read again
    int rows = 0;
    std::vector<std::vector<QVariant>> values;
    std::vector<KeyKind> kinds;  // per link field: the kind of its non-null values
    bool hashed = false;  // no field mixes kinds: byKey holds every row
    QHash<QString, std::vector<int>> byKey;
  };

  // Reads every detail row and keeps its link values, leaving the detail at eof. A field's kind
  // stays Null until its first non-null value and becomes Mixed when two kinds meet. Rows are
  // hashed only when no field is Mixed.
  void buildIndex(LinkIndex& ix, Binding& detail, const std::vector<std::pair<QString, QString>>& link) {
    ix = LinkIndex();
    ix.kinds.assign(link.size(), KeyKind::Null);
    // The detail is read from first() to eof, so its current row is lost until the caller seeks.
    for (detail.src->first(); !detail.src->eof(); detail.src->next()) {
      std::vector<QVariant> row;
      row.reserve(link.size());
      for (size_t i = 0; i < link.size(); ++i) {
        row.push_back(detail.src->value(link[i].second));
        const KeyKind k = keyKind(row.back());
        if (k != KeyKind::Null && ix.kinds[i] != k) ix.kinds[i] = ix.kinds[i] == KeyKind::Null ? k : KeyKind::Mixed;
      }
      ix.values.push_back(std::move(row));
    }
    ix.rows = int(ix.values.size());
    ix.reported = detail.src->recordCount();
    if (std::find(ix.kinds.begin(), ix.kinds.end(), KeyKind::Mixed) != ix.kinds.end()) return;
    ix.hashed = true;
    for (int r = 0; r < ix.rows; ++r) {
      QString key;
      for (size_t i = 0; i < link.size(); ++i) {
        const QVariant& v = ix.values[size_t(r)][i];
        // Nulls are keyed as Null, so a null master value finds rows whose field is null.
        appendKey(key, value::isNull(v) ? KeyKind::Null : ix.kinds[i], v);
      }
      ix.byKey[key].push_back(r);
    }
  }

  // Positions of the detail rows matching the master's current row; false when the detail is
  // not linked by fields or its rows change under the report (then every row is tried).
  bool linkedRows(const DataDef& d, std::vector<int>& out, int& rowCount) {
    // Unlinked details and details whose rows follow other sources return false. The caller then
    // scans with linkMatches.
    auto link = links_.find(&d);
    if (link == links_.end()) return false;
    Binding& detail = binding(d.dataset);
    // Such a source's rows depend on another source's position, so a cached index would not stay
    // valid.
    if (detail.src->rowsFollowOthers()) return false;
    LinkIndex& ix = linkIndex_[&d];
    // rowCount is the index size, which the caller seeks to when it wants the detail positioned
    // past its last row.
    if (ix.reported < 0 || ix.reported != detail.src->recordCount()) buildIndex(ix, detail, link->second);
    rowCount = ix.rows;
    Binding& master = binding(parentOf_.at(&d)->dataset);
    std::vector<QVariant> want;
    for (const auto& [mf, df] : link->second) want.push_back(master.value(mf));
    const auto matches = [&](int r) {
      for (size_t i = 0; i < want.size(); ++i)
        if (!value::equals(want[i], ix.values[size_t(r)][i])) return false;
      return true;
    };
    out.clear();
    bool hashed = ix.hashed;
    QString key;
    // Hashing is used only when each master value's kind matches the field's kind, is null, or the
    // field was all null. A master Text "7" against an Int field falls back to trying every row
    // with equals, so cross-kind equality is not lost.
    for (size_t i = 0; i < want.size() && hashed; ++i) {
      const KeyKind k = keyKind(want[i]);
      hashed = k == KeyKind::Null || (k == ix.kinds[i] && k != KeyKind::Mixed) || ix.kinds[i] == KeyKind::Null;
      appendKey(key, k, want[i]);
    }
    // Hash hits are checked again with equals before being accepted.
    if (hashed) {
      auto it = ix.byKey.constFind(key);
      if (it != ix.byKey.constEnd())
        for (int r : *it)
          if (matches(r)) out.push_back(r);
    } else {
      for (int r = 0; r < ix.rows; ++r)
        if (matches(r)) out.push_back(r);
    }
    return true;
  }

  // Whether the detail has any row for the master's current row. It is asked for each master row
  // when the band must not print with empty details.
  bool hasRows(const DataDef& d) {
    Binding& b = binding(d.dataset);
    std::vector<int> rows;
    int count = 0;
    if (linkedRows(d, rows, count)) {
      // the detail stays on its first row, or at the end, as reading it through would leave it
      b.src->seek(rows.empty() ? count : rows.front());
      return !rows.empty();
    }
    for (b.src->first(); !b.src->eof(); b.src->next())
      if (linkMatches(d)) return true;
    return false;
  }

  // Whether a group's header copy is on repeats_ and must be popped when the group closes.
  struct OpenGroup {
    bool repeatPushed = false;
  };

  // first is true only on the data band's first row, so a new-page group does not break before the
  // band's first group.
  void openGroup(const DataDef& d, size_t i, bool first, std::vector<OpenGroup>& open) {
    const GroupDef& g = d.groups[i];
    // No break happens when the page is still empty.
    if (g.startNewPage && !first && !atTop_) newPage();
    if (g.keepTogether) pushKeep();
    resetSlots(ScopeKind::Group, &g);
    open[i] = OpenGroup();
    if (g.header) {
      BandInstance copy;
      // A header whose condition is false is not repeated on later pages.
      if (printBand(*g.header, BandKind::GroupHeader, {}, g.header->repeat ? &copy : nullptr) && g.header->repeat) {
        repeats_.push_back(std::move(copy));
        open[i].repeatPushed = true;
      }
    }
  }

  // Groups are closed innermost first, from the last group down to from, so footers nest and
  // repeats_ and keeps_ pop in reverse order of their pushes.
  void closeGroups(const DataDef& d, size_t from, std::vector<OpenGroup>& open) {
    // i-- > from steps from the last index down to from, inclusive.
    for (size_t i = d.groups.size(); i-- > from;) {
      const GroupDef& g = d.groups[i];
      if (g.footer) printBand(*g.footer, BandKind::GroupFooter, {});
      if (open[i].repeatPushed) repeats_.pop_back();
      open[i].repeatPushed = false;
      if (g.keepTogether) popKeep();
    }
  }

  // Runs one data band over its rows. It prints the band's header on the first matching row. At
  // each group key change it closes and reopens groups from the first changed level. It prints the
  // row and runs its details, and after the last row prints group and data footers from the
  // snapshot. A band with no matching rows prints nothing.
  void runData(const DataDef& d) {
    Binding& b = binding(d.dataset);
    lineStack_.push_back(0);
    resetSlots(ScopeKind::Data, &d);
    const size_t n = d.groups.size();
    std::vector<OpenGroup> open(n);
    std::vector<QVariant> prevKeys(n), keys(n);
    bool havePrev = false, headerPushed = false;
    // Snapshots are captured only when a footer may need the previous row.
    const bool snapshots = n > 0 || d.footer.has_value();
    std::vector<int> rows;
    int count = 0;
    // A linked detail with an index visits only its matching positions. The final seek past the
    // last row ends the loop at eof.
    const bool indexed = linkedRows(d, rows, count);
    size_t at = 0;
    // For the unindexed case, at only tells the first step from the rest.
    const auto step = [&] {
      if (indexed)
        b.src->seek(at < rows.size() ? rows[at++] : count);
      else if (at++ == 0)
        b.src->first();
      else
        b.src->next();
    };
    for (step(); !b.src->eof(); step()) {
      if (!indexed && !linkMatches(d)) continue;
      // Group keys are evaluated for each row, including rows that are not printed.
      for (size_t i = 0; i < n; ++i) keys[i] = d.groups[i].condition.evaluate(*this);
      size_t changeAt = 0;
      // changeAt is the first group level whose key differs from the previous row. Levels from it
      // inward are closed and reopened. With keys (A,1) then (A,2) and two groups, changeAt is 1,
      // so only the inner group closes.
      if (havePrev) {
        changeAt = n;
        for (size_t i = 0; i < n; ++i) {
          if (!value::equals(keys[i], prevKeys[i])) {
            changeAt = i;
            break;
          }
        }
        // Closing footers read the previous row through the snapshot. The source has already moved
        // to the new row.
        if (changeAt < n) {
          b.snapshotOn = true;
          closeGroups(d, changeAt, open);
          b.snapshotOn = false;
        }
      } else if (d.header) {
        // The data header prints on the first matching row. Its repeat copy is popped only after
        // the band's last row.
        BandInstance copy;
        if (printBand(*d.header, BandKind::DataHeader, {}, d.header->repeat ? &copy : nullptr) && d.header->repeat) {
          repeats_.push_back(std::move(copy));
          headerPushed = true;
        }
      }
      // On the first row every group opens. Later, only those from the change inward open.
      for (size_t i = changeAt; i < n; ++i) openGroup(d, i, !havePrev, open);
      // A master row is skipped, with its details, when every detail has no rows and the band does
      // not print when details are empty. hasRows leaves each detail positioned, and its own
      // runData repositions it.
      if (d.printIfDetailEmpty || d.details.empty() ||
          std::any_of(d.details.begin(), d.details.end(), [&](const DataDef& dd) { return hasRows(dd); })) {
        if (d.keepTogether) pushKeep();
        ++lineStack_.back();
        // The line counter is raised before printIf is evaluated, so the condition sees the row's
        // would-be line number. It is taken back when the row is hidden.
        const bool visible = !d.row->printIf || value::truthy(d.row->printIf->evaluate(*this));
        if (!visible) --lineStack_.back();
        // Only aggregates with flag 1 count hidden rows.
        Contribs contribs = accumulate(d, visible);
        // The contributions of a hidden row are kept through a zero-height Placed entry, so page
        // aggregates still count them.
        if (visible)
          printEvaluated(*d.row, BandKind::DataRow, std::move(contribs));
        else if (!contribs.empty())
          placed_.push_back({y_, 0, page().objects.size(), page().objects.size(), std::move(contribs)});
        // Details run after their master row, inside the master's keep block, so a moved block
        // carries them along.
        for (const DataDef& dd : d.details) runData(dd);
        if (d.keepTogether) popKeep();
      }
      // The snapshot is taken after the details have run. Master fields are read again here, not
      // from when the row was printed.
      if (snapshots) b.capture();
      prevKeys = keys;
      havePrev = true;
    }
    // The final footers and group closes happen only if the band had at least one row.
    if (havePrev) {
      b.snapshotOn = true;
      closeGroups(d, 0, open);
      if (d.footer) printBand(*d.footer, BandKind::DataFooter, {});
      b.snapshotOn = false;
    }
    // A repeated data header stays active through every row and its groups, and is dropped once
    // the band ends.
    if (headerPushed) repeats_.pop_back();
    lineStack_.pop_back();
  }

  // ---------------------------------------------------------------- evaluation of a band
  QString textOf(const ReportObject& o, QVariant* single) {
    // Literal parts are joined with the formatted values of the expression parts.
    QString out;
    for (const TextPart& p : o.text.parts()) {
      if (!p.expr) {
        out += p.literal;
        continue;
      }
      const QVariant v = p.expr->evaluate(*this);
      // For a single-expression text, single ends up as that expression's raw value.
      if (single) *single = v;
      // A numeric zero is left out entirely when zeros are hidden. For a single expression this
      // gives an empty text.
      if (o.hideZeros && value::isNumber(v) && value::compare(v, 0) == 0) continue;
      // Rich text ignores the display format, so values keep their plain form inside the RTF
      // source.
      out += o.kind == ReportObject::Kind::Rich ? plainText(v) : o.format.format(v);
    }
    return out;
  }

  // Objects keep band-relative coordinates. Stretching objects can only make the band taller,
  // never shorter than its template height.
  BandInstance evaluate(const Band& b, BandKind kind) {
    BandInstance inst;
    inst.height = b.height;
    inst.pageBreakBefore = b.pageBreakBefore;
    inst.pageBreakAfter = b.pageBreakAfter;
    TextMeasure& tm = TextMeasure::instance();
    std::vector<size_t> maxStretch;
    for (const ReportObject& o : b.objects) {
      if (o.printIf && !value::truthy(o.printIf->evaluate(*this))) continue;
      // A cross-tab becomes a grid placed after the band, not an object of the band.
      if (o.kind == ReportObject::Kind::CrossTab) {
        inst.grids.push_back(buildGrid(o));
        continue;
      }
      PageObject po;
      po.name = o.name;
      po.band = kind;
      po.rect = o.rect;
      po.font = o.font;
      po.align = o.align;
      po.wrap = o.wrap;
      po.color = o.color;
      po.fill = o.fill;
      po.frame = o.frame;
      po.padX = o.padX;
      po.padY = o.padY;
      po.weight = o.weight;
      po.keepAspect = o.keepAspect;
      switch (o.kind) {
        case ReportObject::Kind::Text: {
          po.type = PageObject::Type::Text;
          QVariant single;
          po.text = textOf(o, o.text.isSingleExpression() ? &single : nullptr);
          // The raw value and decimals are kept only for a single-expression text that was not
          // hidden as zero. Spreadsheet output can then use the number.
          if (o.text.isSingleExpression() && !(o.hideZeros && po.text.isEmpty())) {
            po.value = single;
            po.decimals = o.format.decimals();
          }
          // Height is wrapped lines times line height plus padding, and never less than the
          // designed height.
          if (o.stretch != StretchMode::None) {
            const QStringList lines = tm.wrap(o.font, po.text, o.rect.width() - 2 * o.padX, o.wrap);
            const double h = int(lines.size()) * tm.lineHeight(o.font) + 2 * o.padY;
            po.rect.setHeight(std::max(o.rect.height(), h));
          }
          break;
        }
        case ReportObject::Kind::Rich: {
          po.type = PageObject::Type::Rich;
          // The text is built first with any expression values and then converted from RTF. Its
          // height is measured by laying out the HTML at the object's inner width.
          const RichText rt = rtfToHtml(textOf(o, nullptr));
          po.html = rt.html;
          po.text = rt.plain;
          if (o.stretch != StretchMode::None) {
            QTextDocument doc;
            doc.documentLayout()->setPaintDevice(tm.device());
            doc.setDefaultFont(tm.font(o.font));
            doc.setDocumentMargin(0);
            doc.setHtml(po.html);
            // The layout works in device pixels, so widths are converted from millimetres and the
            // height back again.
            doc.setTextWidth((o.rect.width() - 2 * o.padX) * TextMeasure::pxPerMm());
            const double h = doc.size().height() / TextMeasure::pxPerMm() + 2 * o.padY;
            po.rect.setHeight(std::max(o.rect.height(), h));
          }
          break;
        }
        case ReportObject::Kind::Line:
          po.type = PageObject::Type::Line;
          // The line runs from the rectangle's top-left to its bottom-right corner.
          po.line = QLineF(o.rect.topLeft(), o.rect.topLeft() + QPointF(o.rect.width(), o.rect.height()));
          break;
        case ReportObject::Kind::Rect:
          po.type = PageObject::Type::Rect;
          break;
        case ReportObject::Kind::Picture: {
          po.type = PageObject::Type::Picture;
          po.image = o.image;
          // An image source that gives neither an image nor bytes clears the picture, even when
          // the template has a fixed image.
          if (o.source) {
            const QVariant v = o.source->evaluate(*this);
            if (v.metaType().id() == QMetaType::QImage)
              po.image = v.value<QImage>();
            else if (v.metaType().id() == QMetaType::QByteArray)
              po.image = QImage::fromData(v.toByteArray());
            else
              po.image = QImage();
          }
          break;
        }
        case ReportObject::Kind::CrossTab:
          break;
      }
      // The band grows to fit the lowest stretched object.
      if (o.stretch != StretchMode::None) inst.height = std::max(inst.height, po.rect.bottom());
      // Max-stretch objects are extended in a second step, once the final band height is known.
      if (o.stretch == StretchMode::Max) maxStretch.push_back(inst.objects.size());
      inst.objects.push_back(std::move(po));
    }
    for (size_t i : maxStretch) {
      PageObject& po = inst.objects[i];
      const double h = inst.height - po.rect.top();
      if (po.type == PageObject::Type::Line) {
        // Only vertical lines are extended to the band bottom. Sloped lines are left as they are.
        if (po.line.dx() == 0) po.line.setP2(QPointF(po.line.x2(), po.line.y1() + h));
      } else {
        po.rect.setHeight(std::max(po.rect.height(), h));
      }
    }
    return inst;
  }

  // Reads the whole cross-tab dataset from its first row, so any other use of that dataset loses
  // its position. Rows and columns are grouped by key value. Each cell, row total, column total
  // and the grand total is accumulated with the same function.
  Grid buildGrid(const ReportObject& o) {
    const CrossTabDef& ct = *o.crossTab;
    Binding& b = binding(ct.dataset);
    std::vector<QVariant> rowKeys, colKeys;
    QHash<QString, int> rowIndex, colIndex;
    std::map<std::pair<int, int>, Accum> cells;
    std::vector<Accum> rowTotals, colTotals;
    Accum grand;
    // The key joins the type id with the plain text, so integer 1 and text "1" form separate rows
    // or columns.
    const auto keyOf = [](const QVariant& v) { return QString::number(v.metaType().id()) + u'|' + plainText(v); };
    const auto indexOf = [&](std::vector<QVariant>& keys, QHash<QString, int>& idx, const QVariant& v) {
      const QString k = keyOf(v);
      auto it = idx.constFind(k);
      if (it != idx.constEnd()) return *it;
      idx.insert(k, int(keys.size()));
      keys.push_back(v);
      return int(keys.size()) - 1;
    };
    // Row, column and cell expressions are evaluated on each row of the dataset, in dataset order.
    for (b.src->first(); !b.src->eof(); b.src->next()) {
      const int r = indexOf(rowKeys, rowIndex, ct.row.evaluate(*this));
      const int c = indexOf(colKeys, colIndex, ct.column.evaluate(*this));
      const QVariant v = ct.cell.evaluate(*this);
      cells[{r, c}].add(ct.aggregate, v);
      if (rowTotals.size() <= size_t(r)) rowTotals.resize(size_t(r) + 1);
      if (colTotals.size() <= size_t(c)) colTotals.resize(size_t(c) + 1);
      rowTotals[size_t(r)].add(ct.aggregate, v);
      colTotals[size_t(c)].add(ct.aggregate, v);
      grand.add(ct.aggregate, v);
    }
    // Keys keep first-seen order unless sorted. The sort is stable, so keys that compare equal
    // keep first-seen order too.
    const auto order = [](const std::vector<QVariant>& keys, SortOrder s) {
      std::vector<int> idx(keys.size());
      for (size_t i = 0; i < idx.size(); ++i) idx[i] = int(i);
      if (s != SortOrder::None)
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int c) {
          const int cmp = value::compare(keys[size_t(a)], keys[size_t(c)]);
          return s == SortOrder::Ascending ? cmp < 0 : cmp > 0;
        });
      return idx;
    };
    const std::vector<int> rows = order(rowKeys, ct.rowSort);
    const std::vector<int> cols = order(colKeys, ct.columnSort);

    TextMeasure& tm = TextMeasure::instance();
    FontSpec headFont = ct.font;
    headFont.bold = true;
    const auto cell = [&](const QString& name, const QString& text, double x, double w, bool header,
                          Qt::Alignment align, const QVariant& value, const FontSpec& f) {
      PageObject po;
      po.name = o.name.isEmpty() ? QString() : o.name + u'.' + name;
      po.band = BandKind::DataRow;
      po.rect = QRectF(x, 0, w, ct.rowHeight);
      po.text = text;
      po.value = value;
      po.decimals = header ? -1 : ct.cellFormat.decimals();
      po.font = f;
      po.align = align | Qt::AlignVCenter;
      po.frame.left = po.frame.top = po.frame.right = po.frame.bottom = true;
      po.frame.width = 0.1;
      if (header) po.fill = ct.headerFill;
      return po;
    };
    // columns in chunks that fit across the page
    const double avail = contentWidth() - o.rect.left() - ct.rowHeaderWidth;
    // The row-total column counts as one more column to chunk.
    const size_t totalCols = cols.size() + (ct.rowTotals ? 1 : 0);
    // Each chunk takes as many whole columns as fit beside the row captions, at least one. With
    // 150 mm free and 30 mm columns, 12 columns plus a total give chunks of 5, 5 and 3.
    const size_t perChunk = std::max<size_t>(1, size_t(std::max(0.0, avail) / ct.columnWidth));
    Grid g;
    g.left = o.rect.left();
    g.top = o.rect.top();
    // When there are no columns, the loop still runs once and makes a header with only the corner
    // and one row per row key.
    for (size_t start = 0; start < std::max<size_t>(totalCols, 1); start += perChunk) {
      const size_t end = std::min(totalCols, start + perChunk);
      const auto cellValue = [&](const Accum& a) { return a.result(ct.aggregate); };
      // Each chunk starts with its own header row, which placeGrid reprints when the chunk breaks
      // across pages.
      GridRow head;
      head.chunkStart = true;
      head.cells.push_back(cell(QStringLiteral("corner"), ct.corner, 0, ct.rowHeaderWidth, true, Qt::AlignLeft, {}, headFont));
      for (size_t c = start; c < end; ++c) {
        const double x = ct.rowHeaderWidth + double(c - start) * ct.columnWidth;
        const bool total = c >= cols.size();
        const QString text = total ? ct.totalCaption : ct.columnFormat.format(colKeys[size_t(cols[c])]);
        head.cells.push_back(cell(QStringLiteral("column"), text, x, ct.columnWidth, true, Qt::AlignHCenter,
                                  total ? QVariant(ct.totalCaption) : colKeys[size_t(cols[c])], headFont));
      }
      head.height = ct.rowHeight;
      const int headIdx = int(g.rows.size());
      g.rows.push_back(std::move(head));
      // Row captions wrap inside the caption column. All cells of the row take the caption's
      // height.
      const auto bodyRow = [&](const QString& caption, const QVariant& captionValue, bool totalRow,
                               const std::function<QVariant(size_t)>& valueAt) {
        GridRow row;
        row.headerRow = headIdx;
        const FontSpec& cf = totalRow ? headFont : ct.font;
        const QStringList lines = tm.wrap(cf, caption, ct.rowHeaderWidth - 1, true);
        // The height is the larger of the row height and the wrapped caption lines plus 0.6.
        row.height = std::max(ct.rowHeight, int(lines.size()) * tm.lineHeight(cf) + 0.6);
        PageObject cap = cell(totalRow ? QStringLiteral("total") : QStringLiteral("row"), caption, 0, ct.rowHeaderWidth,
                              true, Qt::AlignLeft, captionValue, cf);
        cap.rect.setHeight(row.height);
        row.cells.push_back(cap);
        for (size_t c = start; c < end; ++c) {
          const double x = ct.rowHeaderWidth + double(c - start) * ct.columnWidth;
          const QVariant v = valueAt(c);
          PageObject po = cell(totalRow || c >= cols.size() ? QStringLiteral("total") : QStringLiteral("cell"),
                               ct.cellFormat.format(v), x, ct.columnWidth, false, Qt::AlignRight, v,
                               totalRow ? headFont : ct.font);
          po.rect.setHeight(row.height);
          row.cells.push_back(std::move(po));
        }
        g.rows.push_back(std::move(row));
      };
      // Cells with no data for their row and column get a null value. The cell format shows null
      // as empty text.
      for (int r : rows) {
        bodyRow(plainText(rowKeys[size_t(r)]), rowKeys[size_t(r)], false, [&](size_t c) -> QVariant {
          if (c >= cols.size()) return cellValue(rowTotals[size_t(r)]);
          auto it = cells.find({r, cols[c]});
          return it == cells.end() ? QVariant() : cellValue(it->second);
        });
      }
      // The column-total row uses the grand total in its row-total column.
      if (ct.columnTotals) {
        bodyRow(ct.totalCaption, ct.totalCaption, true, [&](size_t c) -> QVariant {
          return c >= cols.size() ? cellValue(grand) : cellValue(colTotals[size_t(cols[c])]);
        });
      }
      if (totalCols == 0) break;
    }
    return g;
  }

  // ---------------------------------------------------------------- state
  const EngineInput& in_;
  // in_ and t_ are held by reference, so the input and template must outlive the Engine.
  const Template& t_;
  // Keyed by the name taken from the input map. Each Binding is owned here, and fieldRefs_ keeps
  // pointers into it.
  std::unordered_map<QString, std::unique_ptr<Binding>> bindings_;
  QHash<QString, const VariableDef*> declared_;
  // Upper-cased names of variables whose defaults are being evaluated, used to detect
  // self-reference.
  QSet<QString> evaluatingDefault_;
  // Resolved once at compile time: field node to binding and the field's real name.
  std::unordered_map<const ExprNode*, std::pair<Binding*, QString>> fieldRefs_;
  std::unordered_map<const ExprNode*, QString> varKeys_;
  std::unordered_map<const ExprNode*, int> slotOf_;
  std::vector<Slot> slots_;
  std::unordered_map<const DataDef*, std::vector<int>> slotsByData_;
  QHash<QString, const DataDef*> dataByName_;
  std::unordered_map<const DataDef*, const DataDef*> parentOf_;
  std::unordered_map<const DataDef*, std::vector<std::pair<QString, QString>>> links_;
  std::unordered_map<const DataDef*, LinkIndex> linkIndex_;
  // Set at compile time when any expression uses TotalPages. run() then makes the counting pass.
  bool usesTotalPages_ = false;

  PreparedReport out_;
  const PageDef* pdef_ = nullptr;
  QDateTime now_;
  int pageNo_ = 0;
  int totalPages_ = 0;
  // y_ is the next free line on the page, and limit_ is the bottom above the footer. dataTop_ is
  // where data began after the headers.
  double y_ = 0, limit_ = 0, dataTop_ = 0;
  bool atTop_ = true;
  bool pendingBreak_ = false;
  // Bands placed on the current page, in order. Cleared at each page start and end.
  std::vector<Placed> placed_;
  std::vector<KeepMark> keeps_;
  // Copies of repeated data and group headers currently open, innermost last, reprinted at the top
  // of each new page.
  std::vector<BandInstance> repeats_;
  // One line counter per running data band, innermost last.
  std::vector<int> lineStack_;
  // Per-slot totals of page contributions from finished pages, read by flag-2 page aggregates.
  std::vector<Accum> pageCarried_;
};

}  // namespace

// Each call builds a fresh Engine, so no state carries between reports. Template and dataset
// errors are thrown as ReportError.
PreparedReport prepareReport(const EngineInput& input) {
  if (!input.templ) throw ReportError(QStringLiteral("Nie wczytano szablonu wydruku."));
  Engine e(input);
  return e.run();
}

}  // namespace report
