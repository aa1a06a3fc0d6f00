// Cursor, editing, events, calculated and lookup fields, locate, bookmarks, filters, sorting and
// master-detail of the dataset layer, on memory tables.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/sys/SilentAbort.h"

using db::Dataset;
using db::DataEvent;
using db::DbError;
using db::Field;
using db::FieldType;
using db::LocateOption;
using db::MemTable;

namespace {

// Units: ID, KOD, NAZWA, KWOTA (currency).
class Units : public ::testing::Test {
 protected:
  // Each test starts on row 1 in browse state. SetUp appends three rows and then calls first(),
  // because the cursor tests read bof() and recNo() straight away.
  void SetUp() override {
    t.setName(QStringLiteral("memJB"));
    t.addField(QStringLiteral("ID"), FieldType::Integer);
    t.addField(QStringLiteral("KOD"), FieldType::String, 15);
    t.addField(QStringLiteral("NAZWA"), FieldType::String, 60);
    t.addField(QStringLiteral("KWOTA"), FieldType::Currency);
    t.open();
    add(1, "801", "Szkoła", "100.50");
    add(2, "852", "Ośrodek", "20");
    add(3, "600", "Drogi", "7.25");
    t.first();
  }
  // KWOTA is passed as Latin-1 text such as "100.50", so the currency field parses it from a
  // string. KOD and NAZWA are decoded as UTF-8 because the names hold Polish letters.
  void add(int id, const char* kod, const char* nazwa, const char* kwota) {
    t.appendRecord({id, QString::fromUtf8(kod), QString::fromUtf8(nazwa), QString::fromLatin1(kwota)});
  }
  // Reads values by row index through valueAt, so the cursor, recNo and scroll events stay
  // untouched. rowCount covers only the visible rows, so the result follows the active filter and
  // sort, and it includes a pending inserted row.
  QStringList column(const char* name) {
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) out << t.valueAt(r, t.fieldByName(QLatin1String(name))).toString();
    return out;
  }
  MemTable t;
};

// Records the events of a dataset by name.
struct EventLog {
  QStringList log;
  // Every handler is replaced by one that appends its own name. The closures capture this, so the
  // EventLog must stay alive for as long as the dataset can fire them.
  void attach(Dataset& d) {
    // The outer lambda builds one handler per name. n points at a string literal, which lives for
    // the whole program.
    auto rec = [this](const char* n) { return [this, n](Dataset&) { log << QLatin1String(n); }; };
    d.beforeInsert = rec("beforeInsert");
    d.afterInsert = rec("afterInsert");
    d.beforeEdit = rec("beforeEdit");
    d.afterEdit = rec("afterEdit");
    d.beforePost = rec("beforePost");
    d.afterPost = rec("afterPost");
    d.beforeCancel = rec("beforeCancel");
    d.afterCancel = rec("afterCancel");
    d.beforeDelete = rec("beforeDelete");
    d.afterDelete = rec("afterDelete");
    d.beforeScroll = rec("beforeScroll");
    d.afterScroll = rec("afterScroll");
    d.onNewRecord = rec("onNewRecord");
  }
};

// Counts what a dataset tells its followers.
struct CountingLink : db::DataLink {
  std::map<DataEvent, int> seen;
  void dataEvent(DataEvent e, db::Field*) override { ++seen[e]; }
  // UpdateRecord and CheckBrowseMode are left out of the total. With those excluded, a dataset
  // whose controls were disabled and then re-enabled shows exactly one notification, the
  // DataSetChanged.
  int total() const {
    int n = 0;
    for (auto& [e, c] : seen)
      if (e != DataEvent::UpdateRecord && e != DataEvent::CheckBrowseMode) n += c;
    return n;
  }
};

}  // namespace

TEST_F(Units, CursorMovesAndReportsItsEnds) {
  EXPECT_EQ(t.recordCount(), 3);
  EXPECT_TRUE(t.bof());
  EXPECT_EQ(t.recNo(), 1);
  QStringList seen;
  while (!t.eof()) {
    seen << t.fieldByName(QStringLiteral("KOD")).asString();
    t.next();
  }
  EXPECT_EQ(seen, (QStringList{"801", "852", "600"}));
  EXPECT_EQ(t.recNo(), 3);  // next() on the last row sets eof without moving
  // From row 3 only two steps back are possible. The call returns -2, the cursor stops on row 1
  // and bof is set.
  EXPECT_EQ(t.moveBy(-5), -2);
  EXPECT_TRUE(t.bof());
  t.setRecNo(2);
  EXPECT_EQ(t.fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("852"));
  // On this dataset last() sets eof as well as moving to the final row.
  t.last();
  EXPECT_TRUE(t.eof());

  // An open table with no rows is at bof and eof together, reports recNo 0 and null field values,
  // and refuses remove() with a DbError.
  MemTable empty;
  empty.addField(QStringLiteral("A"), FieldType::Integer);
  empty.open();
  EXPECT_TRUE(empty.bof() && empty.eof() && empty.isEmpty());
  EXPECT_EQ(empty.recNo(), 0);
  EXPECT_TRUE(empty.fieldByName(QStringLiteral("A")).isNull());
  EXPECT_THROW(empty.remove(), DbError);
}

// The cases run in sequence on the same table, so each one starts where the previous one left the
// cursor. The append posts ID 9, the edit and cancel touch that row, and delete removes it again.
// Only row 1's NAZWA stays changed at the end.
TEST_F(Units, EventsRunInTheOrderOfTheOperations) {
  EventLog ev;
  ev.attach(t);
  struct Case {
    const char* name;
    std::function<void()> op;
    QStringList expected;
  } cases[] = {
      {"append and post", [&] { t.append(); t.fieldByName("ID").setAsInteger(9); t.post(); },
       {"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll", "beforePost", "afterPost"}},
      {"edit and cancel", [&] { t.edit(); t.cancel(); }, {"beforeEdit", "afterEdit", "beforeCancel", "afterCancel"}},
      {"delete", [&] { t.remove(); }, {"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}},
      {"leaving an edited row posts it", [&] { t.first(); t.edit(); t.fieldByName("NAZWA").setAsString("X"); t.next(); },
       {"beforeScroll", "afterScroll", "beforeEdit", "afterEdit", "beforePost", "afterPost", "beforeScroll", "afterScroll"}},
      {"leaving an untouched new row cancels it", [&] { t.insert(); t.next(); },
       {"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll", "beforeCancel", "afterCancel",
        "beforeScroll", "afterScroll"}},
  };
  // The log is cleared before each case, so a comparison sees only the events of its own
  // operation.
  for (const Case& c : cases) {
    ev.log.clear();
    c.op();
    EXPECT_EQ(ev.log, c.expected) << c.name;
  }
  // Three rows remain: the appended row was deleted and the untouched insert was cancelled. The
  // edit posted by next() survives as "X".
  EXPECT_EQ(t.recordCount(), 3);
  EXPECT_EQ(column("NAZWA"), (QStringList{"X", "Ośrodek", "Drogi"}));
}

// SilentAbort thrown from any before-handler must propagate to the caller and leave state, values,
// cursor and row count as they were.
TEST_F(Units, SilentAbortFromAHandlerLeavesTheDatasetInItsState) {
  auto abort = [](Dataset&) { throw SilentAbort(); };
  // before-post: the row stays in edit with the typed values; posting again works
  t.beforePost = abort;
  t.edit();
  t.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Nowa"));
  EXPECT_THROW(t.post(), SilentAbort);
  EXPECT_EQ(t.state(), db::DatasetState::Edit);
  EXPECT_EQ(t.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Nowa"));
  EXPECT_THROW(t.next(), SilentAbort);  // leaving the row posts, and the post is refused
  // The refused implicit post also stops the scroll, so the cursor stays on the edited row.
  EXPECT_EQ(t.recNo(), 1);
  t.beforePost = nullptr;
  t.post();
  EXPECT_EQ(column("NAZWA").first(), QStringLiteral("Nowa"));

  t.beforeEdit = abort;
  EXPECT_THROW(t.edit(), SilentAbort);
  EXPECT_EQ(t.state(), db::DatasetState::Browse);
  t.beforeEdit = nullptr;

  t.beforeDelete = abort;
  EXPECT_THROW(t.remove(), SilentAbort);
  EXPECT_EQ(t.recordCount(), 3);
  t.beforeDelete = nullptr;

  t.beforeInsert = abort;
  EXPECT_THROW(t.append(), SilentAbort);
  // rowCount stays 3, so the aborted append left no pending row behind.
  EXPECT_EQ(t.rowCount(), 3);
  EXPECT_EQ(t.state(), db::DatasetState::Browse);
  t.beforeInsert = nullptr;

  t.beforeScroll = abort;
  // An abort from beforeScroll cancels the move, and the cursor stays on row 1.
  EXPECT_THROW(t.last(), SilentAbort);
  EXPECT_EQ(t.recNo(), 1);
}

TEST_F(Units, PostErrorHandlerAnswersFailAbortOrRetry) {
  // The unique index on ID makes a second row with ID 2 violate the key on post.
  t.addIndex(QStringLiteral("PK"), QStringLiteral("ID"), true);
  int calls = 0;
  db::ErrorAction answer = db::ErrorAction::Fail;
  // The handler checks that the error is a unique violation and writes its answer into a. On Retry
  // it first changes ID to 4, so the repeated post can succeed.
  t.onPostError = [&](Dataset& d, const std::exception& e, db::ErrorAction& a) {
    ++calls;
    const auto* dbe = dynamic_cast<const DbError*>(&e);
    ASSERT_TRUE(dbe && dbe->isUniqueViolation());
    if (answer == db::ErrorAction::Retry) d.fieldByName(QStringLiteral("ID")).setAsInteger(4);
    a = answer;
  };
  auto tryDuplicate = [&] {
    t.append();
    t.fieldByName(QStringLiteral("ID")).setAsInteger(2);
    t.post();
  };
  // Fail lets the original DbError propagate and keeps the row in Insert. cancel() drops it before
  // the next attempt.
  EXPECT_THROW(tryDuplicate(), DbError);
  EXPECT_EQ(t.state(), db::DatasetState::Insert);
  t.cancel();

  answer = db::ErrorAction::Abort;
  // Abort replaces the DbError with a SilentAbort, and the row again stays in Insert.
  EXPECT_THROW(tryDuplicate(), SilentAbort);
  EXPECT_EQ(t.state(), db::DatasetState::Insert);
  t.cancel();

  answer = db::ErrorAction::Retry;
  tryDuplicate();
  EXPECT_EQ(t.state(), db::DatasetState::Browse);
  EXPECT_EQ(t.fieldByName(QStringLiteral("ID")).asInteger(), 4);
  // Three calls means one per failed post. After Retry the repeated post with ID 4 succeeds and
  // does not reach the handler. Only that row is added, giving 4 records.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(t.recordCount(), 4);
}

TEST_F(Units, RequiredFieldsAndConversionsAreChecked) {
  t.fieldByName(QStringLiteral("KOD")).setRequired(true);
  t.append();
  t.fieldByName(QStringLiteral("ID")).setText(QStringLiteral("7"));
  // KOD is still null but required, so post is refused and the row stays in Insert.
  EXPECT_THROW(t.post(), DbError);
  EXPECT_EQ(t.state(), db::DatasetState::Insert);
  EXPECT_THROW(t.fieldByName(QStringLiteral("ID")).setText(QStringLiteral("siedem")), DbError);
  EXPECT_EQ(t.fieldByName(QStringLiteral("ID")).asInteger(), 7);  // a refused value changes nothing
  // a text longer than the field is refused, not cut
  EXPECT_THROW(t.fieldByName(QStringLiteral("KOD")).setAsString(QStringLiteral("0123456789012345678")), DbError);
  EXPECT_TRUE(t.fieldByName(QStringLiteral("KOD")).isNull());
  // Exactly 15 characters fit a size-15 field.
  t.fieldByName(QStringLiteral("KOD")).setAsString(QStringLiteral("012345678901234"));
  EXPECT_EQ(t.fieldByName(QStringLiteral("KOD")).asString().size(), 15);
  // Text input accepts a space as thousands separator and a comma as decimal mark. The raw value
  // 12345650 is 1234.565 with four decimals kept, so the third decimal is not rounded off.
  t.fieldByName(QStringLiteral("KWOTA")).setText(QStringLiteral("1 234,565"));
  EXPECT_EQ(t.fieldByName(QStringLiteral("KWOTA")).asCurrency(), Currency::fromRaw(12345650));
  t.post();
  EXPECT_THROW(t.fieldByName(QStringLiteral("KOD")).setAsString(QStringLiteral("x")), DbError);  // not editing

  auto& kwota = t.fieldByName(QStringLiteral("KWOTA"));
  // The range bounds are inclusive: 1000.01 is refused while -1000 is accepted.
  kwota.setRange(-1000, 1000);
  t.edit();
  EXPECT_THROW(kwota.setAsFloat(1000.01), DbError);
  kwota.setAsFloat(-1000);
  int validated = 0;
  // onValidate runs on each assignment after the range check. Throwing from it refuses the value.
  kwota.onValidate = [&](db::Field& f) {
    ++validated;
    if (f.asCurrency() < Currency()) throw DbError(QStringLiteral("ujemna"));
  };
  EXPECT_THROW(kwota.setAsInteger(-5), DbError);
  EXPECT_EQ(kwota.asCurrency(), Currency::fromInt(-1000));  // the old value came back
  kwota.setAsInteger(5);
  // Two calls, one for -5 and one for 5. The earlier setAsFloat ran before the handler was
  // assigned.
  EXPECT_EQ(validated, 2);
  t.cancel();
}

TEST_F(Units, CalculatedFieldsFollowTheRowBeingReadAndTheEditBuffer) {
  MemTable m;
  m.addField(QStringLiteral("A"), FieldType::Integer);
  m.addField(QStringLiteral("B"), FieldType::Integer);
  // SUMA is not stored. Its value comes only from onCalcFields, which is the one place it may be
  // written.
  m.addCalcField(QStringLiteral("SUMA"), FieldType::Integer);
  int calcs = 0;
  m.onCalcFields = [&](Dataset& d) {
    ++calcs;
    EXPECT_EQ(d.state(), db::DatasetState::CalcFields);
    d.fieldByName(QStringLiteral("SUMA")).setAsInteger(d.fieldByName(QStringLiteral("A")).asInteger() +
                                                         d.fieldByName(QStringLiteral("B")).asInteger());
  };
  m.open();
  m.appendRecord({1, 2});
  m.appendRecord({10, 20});
  Field& suma = m.fieldByName(QStringLiteral("SUMA"));
  // valueAt runs the calculation for the row it reads: 1+2 gives 3 and 10+20 gives 30.
  EXPECT_EQ(m.valueAt(0, suma).toInt(), 3);
  EXPECT_EQ(m.valueAt(1, suma).toInt(), 30);
  m.first();
  const int before = calcs;
  EXPECT_EQ(suma.asInteger(), 3);
  EXPECT_EQ(suma.asInteger(), 3);
  EXPECT_EQ(calcs, before + 1);  // computed once for the row, not once per read
  m.last();
  m.edit();
  m.fieldByName(QStringLiteral("A")).setAsInteger(100);
  // The calculation sees the edit buffer: A=100 plus B=20 gives 120. The stored row 0 still yields
  // 3.
  EXPECT_EQ(suma.asInteger(), 120);
  EXPECT_EQ(m.valueAt(0, suma).toInt(), 3);
  EXPECT_THROW(suma.setAsInteger(1), DbError);  // outside onCalcFields
  m.cancel();
  // cancel restores A to 10, so SUMA is back to 10+20=30.
  EXPECT_EQ(suma.asInteger(), 30);
}

TEST_F(Units, LookupFieldsOnOneOrSeveralKeysAndRetargeted) {
  MemTable types;
  types.addField(QStringLiteral("KOD"), FieldType::String, 3);
  types.addField(QStringLiteral("ROK"), FieldType::Integer);
  types.addField(QStringLiteral("OPIS"), FieldType::String, 40);
  types.open();
  types.appendRecord({"801", 2024, "Oświata 2024"});
  types.appendRecord({"801", 2025, "Oświata 2025"});
  types.appendRecord({"852", 2025, "Pomoc 2025"});
  MemTable other;
  other.addField(QStringLiteral("KOD"), FieldType::String, 3);
  other.addField(QStringLiteral("NAZWA"), FieldType::String, 40);
  other.open();
  other.appendRecord({"801", "Inna nazwa"});

  MemTable rows;
  rows.addField(QStringLiteral("KOD"), FieldType::String, 3);
  rows.addField(QStringLiteral("ROK"), FieldType::Integer);
  // The two key fields KOD;ROK of rows are matched pairwise with KOD;ROK in types, and OPIS of the
  // matching row is returned.
  Field& opis = rows.addLookupField(QStringLiteral("OPIS"), FieldType::String, 40, QStringLiteral("KOD;ROK"), &types,
                                    QStringLiteral("KOD;ROK"), QStringLiteral("OPIS"));
  rows.open();
  rows.appendRecord({"801", 2025});
  rows.appendRecord({"852", 2024});
  rows.appendRecord({QVariant(), 2025});
  // ("801", 2025) matches the second types row. ("852", 2024) matches nothing and gives null. A
  // null KOD also gives null.
  EXPECT_EQ(rows.valueAt(0, opis).toString(), QStringLiteral("Oświata 2025"));
  EXPECT_TRUE(rows.valueAt(1, opis).isNull());
  EXPECT_TRUE(rows.valueAt(2, opis).isNull());

  // Filtering types to 2024 hides the only ("801", 2025) row, so row 0's lookup turns null.
  types.setFilter(QStringLiteral("ROK = 2024"));
  types.setFiltered(true);
  EXPECT_TRUE(rows.valueAt(0, opis).isNull()) << "a lookup sees only the visible rows";

  CountingLink link;
  link.setDataset(&rows);
  // Retargeting to one key on another table sends a single DataSetChanged to linked followers.
  opis.setLookup(QStringLiteral("KOD"), &other, QStringLiteral("KOD"), QStringLiteral("NAZWA"));
  EXPECT_EQ(link.seen[DataEvent::DataSetChanged], 1) << "grids repaint with the new target";
  EXPECT_EQ(rows.valueAt(0, opis).toString(), QStringLiteral("Inna nazwa"));
  // setting a lookup field sets its key
  rows.first();
  rows.edit();
  // Writing the display value goes backwards through the lookup: the row of other whose NAZWA
  // equals it supplies its KOD to the key field.
  opis.setAsString(QStringLiteral("Inna nazwa"));
  EXPECT_EQ(rows.fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("801"));
  rows.cancel();
}

TEST_F(Units, LocateAndLookupOnSeveralFieldsWithOptions) {
  // Row 4 shares KOD 801 with row 1 and has a lower-case name, so case and partial matching pick
  // different rows.
  add(4, "801", "szkoła podstawowa", "1");
  struct Case {
    const char* fields;
    QVariantList values;
    db::LocateOptions options;
    int recNo;  // 0: not found
  } cases[] = {
      {"KOD", {"852"}, {}, 2},
      {"KOD;NAZWA", {"801", "szkoła podstawowa"}, {}, 4},
      {"NAZWA", {"SZKOŁA"}, {}, 0},
      {"NAZWA", {"SZKOŁA"}, LocateOption::CaseInsensitive, 1},
      {"NAZWA", {"szk"}, LocateOption::PartialKey, 4},
      {"NAZWA", {"SZK"}, LocateOption::PartialKey | LocateOption::CaseInsensitive, 1},
      {"KOD;NAZWA", {"801", "SZKOŁA P"}, LocateOption::PartialKey | LocateOption::CaseInsensitive, 4},
      {"ID", {"3"}, {}, 3},
      {"ID", {"trzy"}, {}, 0},
      {"KWOTA", {7.25}, {}, 3},
  };
  // Each case starts on row 1, and a failed locate must leave the cursor there.
  for (const Case& c : cases) {
    t.first();
    const bool found = t.locate(QLatin1String(c.fields), c.values, c.options);
    // Traced: "SZKOŁA" without options fails; case-insensitive it matches row 1 in full; partial
    // "szk" matches only row 4, since row 1 begins "Szk". "3" converts to the integer ID, while
    // "trzy" cannot and just fails. The double 7.25 matches the currency 7.25.
    EXPECT_EQ(found, c.recNo > 0) << c.fields << c.values.first().toString().toStdString();
    EXPECT_EQ(t.recNo(), c.recNo > 0 ? c.recNo : 1) << c.fields;
  }
  // the first row in the current order, and only visible rows
  t.setSortFields(QStringLiteral("ID DESC"));
  // With ID descending, row 4 comes before row 1 among the KOD 801 rows.
  ASSERT_TRUE(t.locate(QStringLiteral("KOD"), QStringLiteral("801")));
  EXPECT_EQ(t.fieldByName(QStringLiteral("ID")).asInteger(), 4);
  t.setFilter(QStringLiteral("ID < 4"));
  t.setFiltered(true);
  // The filter hides ID 4, so the search finds ID 1.
  ASSERT_TRUE(t.locate(QStringLiteral("KOD"), QStringLiteral("801")));
  EXPECT_EQ(t.fieldByName(QStringLiteral("ID")).asInteger(), 1);
  // lookup does not move
  t.first();
  EXPECT_EQ(t.lookup(QStringLiteral("ID"), 2, QStringLiteral("NAZWA")).toString(), QStringLiteral("Ośrodek"));
  // Several result fields come back as a list in the order they are named.
  EXPECT_EQ(t.lookup(QStringLiteral("ID"), 2, QStringLiteral("KOD;KWOTA")).toList().first().toString(), QStringLiteral("852"));
  EXPECT_TRUE(t.lookup(QStringLiteral("ID"), 99, QStringLiteral("NAZWA")).isNull());
  EXPECT_EQ(t.recNo(), 1);
  // a key changed by a post is found under its new value
  t.edit();
  t.fieldByName(QStringLiteral("KOD")).setAsString(QStringLiteral("999"));
  t.post();
  EXPECT_TRUE(t.locate(QStringLiteral("KOD"), QStringLiteral("999")));
  EXPECT_FALSE(t.locate(QStringLiteral("KOD;NAZWA"), {"600", "Szkoła"}));
}

TEST_F(Units, BookmarksStayValidWhileTheirRowIsThere) {
  t.setRecNo(2);
  // The bookmark is taken on ID 2 and identifies that row, not a position.
  const db::Bookmark b = t.bookmark();
  t.setSortFields(QStringLiteral("KOD"));
  ASSERT_TRUE(t.bookmarkValid(b));
  t.first();
  t.gotoBookmark(b);
  EXPECT_EQ(t.fieldByName(QStringLiteral("ID")).asInteger(), 2);
  EXPECT_EQ(t.recNo(), 3);  // "852" sorts last
  t.setFilter(QStringLiteral("ID <> 2"));
  t.setFiltered(true);
  // A row hidden by the filter makes its bookmark invalid until the filter is lifted.
  EXPECT_FALSE(t.bookmarkValid(b));
  t.setFiltered(false);
  EXPECT_TRUE(t.bookmarkValid(b));
  t.gotoBookmark(b);
  // remove() deletes the bookmarked row itself, so the bookmark stays invalid and going to it
  // throws.
  t.remove();
  EXPECT_FALSE(t.bookmarkValid(b));
  EXPECT_THROW(t.gotoBookmark(b), DbError);
  EXPECT_TRUE(db::Bookmark().isNull());
}

TEST_F(Units, FilterExpressionsAndTheRecordFilter) {
  struct Case {
    const char* filter;
    QStringList ids;
  } cases[] = {
      {"KOD = '801'", {"1"}},
      {"kod <> '801' and ID >= 2", {"2", "3"}},
      {"ID < 2 or NAZWA = 'Drogi'", {"1", "3"}},
      {"(ID = 1 or ID = 2) and not KWOTA > 50", {"2"}},
      {"KWOTA >= 20.00", {"1", "2"}},
      {"[Nazwa] > 'O'", {"1", "2"}},
      {"NAZWA = NULL", {}},
      {"NAZWA <> null", {"1", "2", "3"}},
      {"KOD = 'It''s'", {}},
      {"", {"1", "2", "3"}},
  };
  // Filtering is on first, so each setFilter applies at once and column() shows its result.
  t.setFiltered(true);
  for (const Case& c : cases) {
    t.setFilter(QLatin1String(c.filter));
    EXPECT_EQ(column("ID"), c.ids) << c.filter;
  }
  // A syntax error, an unknown field and a type mismatch are all refused by setFilter itself.
  // filter() keeps the empty expression of the last case.
  EXPECT_THROW(t.setFilter(QStringLiteral("KOD = ")), DbError);
  EXPECT_THROW(t.setFilter(QStringLiteral("BRAK = 1")), DbError);
  EXPECT_THROW(t.setFilter(QStringLiteral("ID = 'abc'")), DbError);
  EXPECT_EQ(t.filter(), QString());  // a refused expression changes nothing

  // the record filter applies with the expression; refilter() after its condition changed
  int limit = 100;
  // The handler runs in Filter state, and a row is visible only if both it and the expression
  // accept it. limit is read by reference, so a changed limit takes effect only after refilter().
  t.onFilterRecord = [&](Dataset& d, bool& accept) {
    EXPECT_EQ(d.state(), db::DatasetState::Filter);
    accept = d.fieldByName(QStringLiteral("KWOTA")).asCurrency() < Currency::fromInt(limit);
  };
  t.setFilter(QStringLiteral("ID > 1"));
  t.refilter();
  // ID > 1 keeps 2 and 3, and both amounts are below 100.
  EXPECT_EQ(column("ID"), (QStringList{"2", "3"}));
  limit = 10;
  t.refilter();
  // With limit 10, ID 2 (KWOTA 20) drops out and only ID 3 (7.25) remains.
  EXPECT_EQ(column("ID"), QStringList{"3"});
  t.setFiltered(false);
  EXPECT_EQ(t.recordCount(), 3);
}

TEST_F(Units, SortOnFieldListsInPolishOrder) {
  add(4, "600", "Łąki", "1");
  add(5, "600", "Lasy", "1");
  add(6, "600", "ładunek", "1");
  add(7, "600", "Mosty", "1");
  t.setSortFields(QStringLiteral("NAZWA"));
  // Ł sorts after L and before M, and case does not decide ahead of later letters: "ładunek"
  // precedes "Łąki" because a comes before ą.
  EXPECT_EQ(column("NAZWA"), (QStringList{"Drogi", "Lasy", "ładunek", "Łąki", "Mosty", "Ośrodek", "Szkoła"}));
  t.setSortFields(QStringLiteral("KOD DESC; KWOTA"));
  // The order is 852, then 801, then the 600 rows by ascending KWOTA. IDs 4 to 7 all have KWOTA 1
  // and keep their append order; ID 3 with 7.25 comes last.
  EXPECT_EQ(column("ID"), (QStringList{"2", "1", "4", "5", "6", "7", "3"}));
  // a new row takes its place in the order when posted
  t.append();
  t.fieldByName(QStringLiteral("ID")).setAsInteger(8);
  t.fieldByName(QStringLiteral("KOD")).setAsString(QStringLiteral("700"));
  t.post();
  // The posted row with KOD 700 is placed after 852 and 801, and the cursor follows it to position
  // 3.
  EXPECT_EQ(t.recNo(), 3);
  EXPECT_EQ(column("ID").mid(0, 4), (QStringList{"2", "1", "8", "4"}));
  EXPECT_THROW(t.setSortFields(QStringLiteral("BRAK")), DbError);
  t.setSortFields(QString());
  // An empty sort list restores the natural order, with the appended ID 8 last.
  EXPECT_EQ(column("ID"), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST_F(Units, InsertPutsTheRowBeforeTheCurrentOneAndCancelRestores) {
  t.setRecNo(2);
  t.insert();
  // The pending row takes the current position. rowCount counts it but recordCount does not until
  // it is posted.
  EXPECT_EQ(t.recNo(), 2);
  EXPECT_EQ(t.rowCount(), 4);
  EXPECT_EQ(t.recordCount(), 3);
  t.fieldByName(QStringLiteral("ID")).setAsInteger(10);
  t.post();
  EXPECT_EQ(column("ID"), (QStringList{"1", "10", "2", "3"}));
  t.setRecNo(3);
  t.insert();
  t.cancel();
  // cancel removes the pending row and puts the cursor back on the row that was current, ID 2.
  EXPECT_EQ(t.fieldByName(QStringLiteral("ID")).asInteger(), 2);
  EXPECT_EQ(column("ID"), (QStringList{"1", "10", "2", "3"}));
  // and the natural order survives a sort and its removal
  t.setSortFields(QStringLiteral("ID DESC"));
  t.setSortFields(QString());
  EXPECT_EQ(column("ID"), (QStringList{"1", "10", "2", "3"}));
}

TEST_F(Units, ControlsDisabledNestAndTellOnceAtTheEnd) {
  CountingLink link;
  link.setDataset(&t);
  {
    // The guard and the explicit disable/enable pair nest by count. Controls stay disabled until
    // the guard, as the outermost level, ends.
    db::ControlsDisabled outer(t);
    t.disableControls();
    t.next();
    t.edit();
    t.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Z"));
    t.post();
    t.enableControls();
    EXPECT_EQ(link.total(), 0);
    EXPECT_TRUE(t.controlsDisabled());
  }
  EXPECT_FALSE(t.controlsDisabled());
  // Everything done while disabled (scroll, edit, post) reaches followers as one DataSetChanged
  // when the last level is released.
  EXPECT_EQ(link.total(), 1);
  EXPECT_EQ(link.seen[DataEvent::DataSetChanged], 1);
  t.next();
  // Once controls are enabled again, a move sends its usual Scrolled.
  EXPECT_EQ(link.seen[DataEvent::Scrolled], 1);
}

TEST_F(Units, HandlerSetsAreDetachedAndRestored) {
  int scrolls = 0, posts = 0;
  t.afterScroll = [&](Dataset&) { ++scrolls; };
  t.afterPost = [&](Dataset&) { ++posts; };
  {
    // The guard removes every handler for its scope and puts them back when it ends, so the moves
    // and post inside fire nothing.
    db::DetachedEvents quiet(t);
    EXPECT_FALSE(t.afterScroll);
    t.next();
    t.edit();
    t.post();
  }
  EXPECT_EQ(scrolls + posts, 0);
  t.next();
  EXPECT_EQ(scrolls, 1);
  // detachEvents hands over the handler set and leaves the dataset without it. The next() in
  // between is therefore not counted, while prior() after attachEvents is.
  db::DatasetEvents saved = t.detachEvents();
  t.next();
  t.attachEvents(saved);
  t.prior();
  EXPECT_EQ(scrolls, 2);
}

TEST_F(Units, DataChangeLinkReportsRowFieldAndStateChanges) {
  db::DataChangeLink src;
  QStringList seen;
  src.onDataChange = [&](Field* f) { seen << (f ? f->name() : QStringLiteral("*")); };
  src.onStateChange = [&] { seen << QStringLiteral("state"); };
  src.setDataset(&t);
  t.next();
  t.edit();
  t.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("x"));
  t.cancel();
  // Traced: next gives a whole-row change ("*"). edit gives a state change and then "*". The field
  // write names NAZWA. cancel reports the state change and then "*" for the restored row.
  EXPECT_EQ(seen, (QStringList{"*", "state", "*", "NAZWA", "state", "*"}));
}

TEST(MasterDetail, ByFieldListsTheDetailFollowsAndPostsFirst) {
  MemTable master, detail;
  master.addField(QStringLiteral("ID_JB"), FieldType::Integer);
  master.addField(QStringLiteral("ROK"), FieldType::String, 4);
  master.open();
  master.appendRecord({1, "2025"});
  master.appendRecord({2, "2025"});
  master.appendRecord({3, "2024"});
  master.first();
  detail.addField(QStringLiteral("JB"), FieldType::Integer);
  detail.addField(QStringLiteral("ROKB"), FieldType::String, 4);
  detail.addField(QStringLiteral("KONTO"), FieldType::String, 20);
  detail.open();
  for (auto [jb, rok, konto] : {std::tuple{1, "2025", "A"}, {1, "2025", "B"}, {2, "2025", "C"}, {1, "2024", "D"}})
    detail.appendRecord({jb, rok, konto});
  int detailScrolls = 0;
  detail.afterScroll = [&](Dataset&) { ++detailScrolls; };
  // ID_JB pairs with JB and ROK with ROKB. The detail shows only rows whose two fields equal the
  // current master's.
  detail.setMasterSource(&master, QStringLiteral("ID_JB;ROK"), QStringLiteral("JB;ROKB"));
  auto konta = [&] {
    QStringList out;
    for (int r = 0; r < detail.rowCount(); ++r) out << detail.valueAt(r, detail.fieldByName(QStringLiteral("KONTO"))).toString();
    return out;
  };
  // Master (1, "2025") selects A and B. D shares JB 1 but has year 2024.
  EXPECT_EQ(konta(), (QStringList{"A", "B"}));
  detail.last();
  detailScrolls = 0;
  master.next();
  EXPECT_EQ(konta(), QStringList{"C"});
  // Moving the master resets the detail to its first row and fires one afterScroll, even though
  // the detail was on its last row.
  EXPECT_EQ(detail.recNo(), 1);
  EXPECT_EQ(detailScrolls, 1);
  master.next();
  // Master (3, "2024") has no detail rows.
  EXPECT_TRUE(konta().isEmpty());

  // a pending detail edit is posted before the master moves
  master.first();
  detail.edit();
  detail.fieldByName(QStringLiteral("KONTO")).setAsString(QStringLiteral("A2"));
  master.next();
  master.first();
  EXPECT_EQ(konta(), (QStringList{"A2", "B"}));

  // with the master's controls disabled the detail waits, and follows when they come back
  {
    // While the master's controls are disabled the detail keeps the old rows. It switches to
    // master 2's row C when the guard ends.
    db::ControlsDisabled quiet(master);
    master.next();
    EXPECT_EQ(konta(), (QStringList{"A2", "B"}));
  }
  EXPECT_EQ(konta(), QStringList{"C"});

  // a new detail row gets the master key from a handler and stays visible
  detail.onNewRecord = [&](Dataset& d) {
    d.fieldByName(QStringLiteral("JB")).setValue(master.fieldByName(QStringLiteral("ID_JB")).value());
    d.fieldByName(QStringLiteral("ROKB")).setValue(master.fieldByName(QStringLiteral("ROK")).value());
  };
  detail.append();
  detail.fieldByName(QStringLiteral("KONTO")).setAsString(QStringLiteral("E"));
  detail.post();
  EXPECT_EQ(konta(), (QStringList{"C", "E"}));

  // a row moved to another master key, and a deleted one, are where they belong when the master
  // comes back to them (the rows of a key are read through an index on the link fields)
  detail.first();
  detail.edit();
  detail.fieldByName(QStringLiteral("JB")).setValue(1);
  detail.post();
  master.first();
  EXPECT_EQ(konta(), (QStringList{"A2", "B", "C"}));
  ASSERT_TRUE(detail.locate(QStringLiteral("KONTO"), QStringLiteral("B")));
  // B is deleted while master 1 is current, so master 1 keeps A2 and C.
  detail.remove();
  master.next();
  EXPECT_EQ(konta(), QStringList{"E"});
  master.first();
  EXPECT_EQ(konta(), (QStringList{"A2", "C"}));
}

TEST(MemTableIndexes, UniqueDescendingAndTheOrderOfTheRows) {
  MemTable m;
  m.addField(QStringLiteral("DZIAL"), FieldType::String, 3);
  m.addField(QStringLiteral("PAR"), FieldType::String, 3);
  m.addField(QStringLiteral("UNI"), FieldType::Integer);
  // The unique primary key spans all three fields. The second index is non-unique and descending
  // on PAR, with 421 before 300.
  m.addIndex(QStringLiteral("PK"), QStringLiteral("DZIAL;PAR;UNI"), true);
  m.addIndex(QStringLiteral("MALEJACO"), QStringLiteral("PAR"), false, true);
  m.setIndexName(QStringLiteral("PK"));
  m.open();
  m.appendRecord({"801", "421", 0});
  m.appendRecord({"600", "300", 0});
  m.appendRecord({"801", "300", QVariant()});
  EXPECT_THROW(m.appendRecord({"600", "300", 0}), DbError);
  m.cancel();
  // 801/300 with a null UNI already exists. A second null is treated as equal, so the key
  // collides.
  EXPECT_THROW(m.appendRecord({"801", "300", QVariant()}), DbError) << "nulls count as equal keys";
  m.cancel();
  auto order = [&] {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
      // For its scope RowContext points field reads at row r without moving the cursor. The result
      // therefore lists the rows in the active index's order.
      Dataset::RowContext ctx(m, r);
      out << m.fieldByName(QStringLiteral("DZIAL")).asString() + u'/' + m.fieldByName(QStringLiteral("PAR")).asString();
    }
    return out;
  };
  EXPECT_EQ(order(), (QStringList{"600/300", "801/300", "801/421"}));
  m.setIndexName(QStringLiteral("MALEJACO"));
  // Descending PAR puts 421 first. The two 300 rows keep their append order: 600 before 801.
  EXPECT_EQ(order(), (QStringList{"801/421", "600/300", "801/300"}));
  // editing a row into another's key is refused and the row stays in edit
  m.setIndexName(QStringLiteral("PK"));
  m.first();
  m.edit();
  // The first PK row is 600/300/0. Changing it to 801/300/null collides with the existing
  // 801/300/null row.
  m.fieldByName(QStringLiteral("DZIAL")).setAsString(QStringLiteral("801"));
  m.fieldByName(QStringLiteral("UNI")).clear();
  try {
    m.post();
    FAIL() << "duplicate key accepted";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isUniqueViolation());
  }
  EXPECT_EQ(m.state(), db::DatasetState::Edit);
  // A UNI of 1 makes the key unique, and the post goes through.
  m.fieldByName(QStringLiteral("UNI")).setAsInteger(1);
  m.post();
  EXPECT_EQ(order(), (QStringList{"801/300", "801/300", "801/421"}));

  MemTable copy;
  // The copy also brings the field definitions, as PAR's size of 3 shows.
  copy.loadFromDataset(m, true);
  EXPECT_EQ(copy.recordCount(), 3);
  EXPECT_EQ(copy.fieldByName(QStringLiteral("PAR")).size(), 3);
  // A unique index on PAR cannot be built, because two copied rows share PAR 300.
  EXPECT_THROW(copy.addIndex(QStringLiteral("UPAR"), QStringLiteral("PAR"), true), DbError);

  // a load is all or nothing
  MemTable strict;
  strict.addField(QStringLiteral("PAR"), FieldType::String, 3);
  strict.addIndex(QStringLiteral("U"), QStringLiteral("PAR"), true);
  strict.open();
  strict.appendRecord({"999"});
  // m has PAR 300 twice, so the unique index refuses the load. strict keeps only its own row.
  EXPECT_THROW(strict.loadFromDataset(m), DbError);
  EXPECT_EQ(strict.recordCount(), 1);
  strict.emptyTable();
  EXPECT_TRUE(strict.isEmpty());
  m.setFilter(QStringLiteral("PAR = '421'"));
  m.setFiltered(true);
  // With m filtered to PAR 421, only the one visible row is loaded.
  strict.loadFromDataset(m);
  EXPECT_EQ(strict.recordCount(), 1);
}
