/*
 * Wraps one statement of the Firebird OO API. prepare parses :NAME parameters with SqlText,
 * prepares the '?' text on the attachment, and caches the input description and the output message
 * layout. Values are kept per '?' position. On execute, kindFor picks a wire type for each value,
 * the input metadata is rebuilt only when those types change, and the statement then either opens
 * a cursor registered with its transaction or runs at once, keeping any single output row as
 * pending. next and value read rows from the one output buffer, decoding text, scaled numbers,
 * dates and blobs.
 */
#include "platform/db/Statement.h"

#include <ibase.h>

#include <QDateTime>
#include <QHash>
#include <cstring>

#include "platform/db/Connection.h"
#include "platform/db/FbClient.h"
#include "platform/db/SqlText.h"
#include "platform/sys/Cp1250.h"
#include "platform/sys/Currency.h"

namespace db {

using namespace Firebird;

namespace {

// How one parameter travels in the input message.
struct InKind {
  // Each field mirrors one metadata-builder setting. The defaulted operator== lets execute compare
  // a whole vector of kinds to decide whether bindMeta can be reused.
  unsigned type = SQL_NULL;
  int subType = 0;
  unsigned length = 0;
  int scale = 0;
  unsigned charset = 0;
  bool operator==(const InKind&) const = default;
};

// An input parameter as the server described it, with the nullable bit already cleared.
struct Described {
  unsigned type;
  int subType;
  unsigned length;
  int scale;
  unsigned charset;
};

bool isTextType(unsigned t) { return t == SQL_TEXT || t == SQL_VARYING; }

QString decodeText(const char* p, qsizetype n, unsigned charset) {
  // UTF8 and FSS are decoded as UTF-8. Every other character set is decoded as Cp1250.
  if (charset == fb::kCharsetUtf8 || charset == fb::kCharsetFss) return QString::fromUtf8(p, n);
  return Cp1250::decode(p, n);
}

// For exact numerics the scale decides the type: 0 is an integer type, -1 to -4 is Currency, and
// lower is Float. For example, NUMERIC(18,2) stored as INT64 with scale -2 becomes Currency, and
// scale -6 becomes Float. OCTETS text becomes Bytes, and blob subtype 1 becomes Memo.
FieldType fieldTypeOf(unsigned type, int subType, int scale, unsigned charset) {
  switch (type) {
    case SQL_TEXT:
    case SQL_VARYING: return charset == fb::kCharsetOctets ? FieldType::Bytes : FieldType::String;
    case SQL_SHORT:
      return scale == 0 ? FieldType::SmallInt : scale >= -4 ? FieldType::Currency : FieldType::Float;
    case SQL_LONG: return scale == 0 ? FieldType::Integer : scale >= -4 ? FieldType::Currency : FieldType::Float;
    case SQL_INT64: return scale == 0 ? FieldType::BigInt : scale >= -4 ? FieldType::Currency : FieldType::Float;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Float;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_BOOLEAN: return FieldType::Boolean;
    case SQL_BLOB: return subType == 1 ? FieldType::Memo : FieldType::Blob;
    default: return FieldType::Unknown;
  }
}

}  // namespace

// values, described and inBytes are indexed by '?' occurrence. names holds each name once, and
// positions maps a name to all its occurrences so one setParam fills every one.
struct Statement::Impl {
  IStatement* stmt = nullptr;
  IResultSet* rs = nullptr;
  IMessageMetadata* outMeta = nullptr;
  IMessageMetadata* bindMeta = nullptr;
  // The transaction the open cursor was registered with, so unregistering uses that same one.
  Transaction* cursorTra = nullptr;

  QString parsedText;
  QStringList occurrences;                 // name per '?'
  QStringList names;                       // distinct
  QHash<QString, QVector<int>> positions;  // name -> occurrences
  std::vector<QVariant> values;            // per occurrence
  std::vector<Described> described;        // per occurrence
  std::vector<InKind> kinds;               // of bindMeta
  std::vector<unsigned> inOffsets, inNullOffsets;
  std::vector<unsigned char> inBuf;
  std::vector<QByteArray> inBytes;  // encoded text kept per occurrence while binding

  std::vector<ColumnInfo> cols;
  QHash<QString, int> colIndex;
  std::vector<unsigned> outOffsets, outNullOffsets;
  std::vector<unsigned char> outBuf;

  unsigned stmtType = 0;
  unsigned flags = 0;
  bool rowValid = false;
  // Set when a statement without a cursor returned its single output row during execute. next
  // hands that row out once without fetching.
  bool pendingRow = false;
  qint64 affected = -1;

  // Clearing kinds together with bindMeta makes the next execute build new input metadata.
  void releaseHandles() {
    fb::release(rs);
    fb::release(bindMeta);
    fb::release(outMeta);
    fb::release(stmt);
    kinds.clear();
    rowValid = pendingRow = false;
  }
};

Statement::Statement(Connection& conn, Transaction* tra) : conn_(conn), tra_(tra), d_(std::make_unique<Impl>()) {
  // The connection keeps a registry of its statements until the destructor unregisters this one,
  // so a statement must not outlive its connection.
  conn_.registerStatement(this);
}

Statement::Statement(Connection& conn, const QString& sql, Transaction* tra) : Statement(conn, tra) { prepare(sql); }

Statement::~Statement() {
  // A destructor must not throw, so any error from close is dropped. The handles are released
  // either way.
  try {
    close();
  } catch (...) {
  }
  d_->releaseHandles();
  conn_.unregisterStatement(this);
}

void Statement::setTransaction(Transaction* tra) {
  // An open cursor belongs to the old transaction, so it is closed first.
  if (tra == tra_) return;
  close();
  tra_ = tra;
}

// A null transaction means the connection's default transaction, looked up at each call.
Transaction& Statement::transaction() const { return tra_ ? *tra_ : conn_.defaultTransaction(); }

bool Statement::isPrepared() const { return d_->stmt != nullptr; }

void Statement::prepare(const QString& sql) {
  close();
  d_->releaseHandles();
  sql_ = sql;
  const SqlText::ParsedSql parsed = SqlText::parseParams(sql);
  d_->parsedText = parsed.text;
  d_->occurrences = parsed.occurrences;
  d_->names.clear();
  d_->positions.clear();
  for (int i = 0; i < parsed.occurrences.size(); ++i) {
    const QString& n = parsed.occurrences[i];
    if (n.isEmpty()) continue;
    if (!d_->positions.contains(n)) d_->names << n;
    d_->positions[n].push_back(i);
  }
  // Every value is reset to null. execute saves and restores values itself when it has to prepare
  // again.
  d_->values.assign(size_t(parsed.occurrences.size()), QVariant());

  Impl& d = *d_;
  ITransaction* th = transaction().handle();
  const QByteArray text = fb::encodeText(d.parsedText);
  try {
    fb::call([&](ThrowStatusWrapper* st) {
      // Prepared in the current transaction with SQL dialect 3, with metadata fetched as part of
      // the prepare.
      d.stmt = conn_.attachment()->prepare(st, th, unsigned(text.size()), text.constData(), 3,
                                            IStatement::PREPARE_PREFETCH_METADATA);
      d.stmtType = d.stmt->getType(st);
      d.flags = d.stmt->getFlags(st);

      IMessageMetadata* in = d.stmt->getInputMetadata(st);
      const unsigned inCount = in->getCount(st);
      d.described.clear();
      for (unsigned i = 0; i < inCount; ++i)
        d.described.push_back({in->getType(st, i) & ~1u, in->getSubType(st, i), in->getLength(st, i),
                               in->getScale(st, i), in->getCharSet(st, i)});
      in->release();

      d.outMeta = d.stmt->getOutputMetadata(st);
      const unsigned outCount = d.outMeta->getCount(st);
      d.cols.clear();
      d.colIndex.clear();
      d.outOffsets.clear();
      d.outNullOffsets.clear();
      for (unsigned i = 0; i < outCount; ++i) {
        ColumnInfo c;
        // Names are decoded as Cp1250 whatever the column's character set.
        c.name = Cp1250::decode(QByteArray(d.outMeta->getAlias(st, i)));
        c.relation = Cp1250::decode(QByteArray(d.outMeta->getRelation(st, i)));
        c.field = Cp1250::decode(QByteArray(d.outMeta->getField(st, i)));
        c.sqlType = int(d.outMeta->getType(st, i) & ~1u);
        c.subType = d.outMeta->getSubType(st, i);
        c.scale = d.outMeta->getScale(st, i);
        c.length = int(d.outMeta->getLength(st, i));
        c.charset = int(d.outMeta->getCharSet(st, i));
        c.nullable = d.outMeta->isNullable(st, i);
        c.type = fieldTypeOf(unsigned(c.sqlType), c.subType, c.scale, unsigned(c.charset));
        const QString key = c.name.toUpper();
        // When aliases repeat, the first column with that upper-case name wins lookup by name. The
        // others are reachable only by index.
        if (!d.colIndex.contains(key)) d.colIndex.insert(key, int(i));
        d.cols.push_back(c);
        d.outOffsets.push_back(d.outMeta->getOffset(st, i));
        d.outNullOffsets.push_back(d.outMeta->getNullOffset(st, i));
      }
      d.outBuf.assign(d.outMeta->getMessageLength(st), 0);
    });
  } catch (const DbError& e) {
    // On failure the statement is left unprepared and the error is reported to the connection
    // before it propagates.
    d_->releaseHandles();
    conn_.noteError(e);
    throw;
  }
  // values and described are indexed together, so the server's parameter count must equal the
  // number of '?' occurrences parsed.
  if (d.described.size() != size_t(d.occurrences.size()))
    throw DbError(QStringLiteral("Liczba parametrów zapytania nie zgadza się z jego opisem."));
}

// Any statement type not listed here maps to Other.
StatementKind Statement::kind() const {
  switch (d_->stmtType) {
    case isc_info_sql_stmt_select: return StatementKind::Select;
    case isc_info_sql_stmt_select_for_upd: return StatementKind::SelectForUpdate;
    case isc_info_sql_stmt_insert: return StatementKind::Insert;
    case isc_info_sql_stmt_update: return StatementKind::Update;
    case isc_info_sql_stmt_delete: return StatementKind::Delete;
    case isc_info_sql_stmt_ddl: return StatementKind::Ddl;
    case isc_info_sql_stmt_exec_procedure: return StatementKind::ExecProcedure;
    default: return StatementKind::Other;
  }
}

QStringList Statement::paramNames() const { return d_->names; }

bool Statement::hasParam(const QString& name) const { return d_->positions.contains(name.toUpper()); }

void Statement::setParam(const QString& name, const QVariant& value) {
  // Names are case-insensitive. For "A = :X OR B = :X" both positions receive the value. An
  // unknown name throws DbError.
  const auto it = d_->positions.constFind(name.toUpper());
  if (it == d_->positions.constEnd()) throw DbError(QStringLiteral("Nieznany parametr zapytania: ") + name);
  for (int pos : *it) d_->values[size_t(pos)] = value;
}

void Statement::setParamAt(int position, const QVariant& value) {
  // The position is zero-based among all '?' occurrences, unnamed ones included.
  if (position < 0 || size_t(position) >= d_->values.size())
    throw DbError(QStringLiteral("Nieznany parametr zapytania: %1").arg(position));
  d_->values[size_t(position)] = value;
}

void Statement::setParams(const QVariantMap& values) {
  // Stops at the first unknown name, with the names before it already set.
  for (auto it = values.cbegin(); it != values.cend(); ++it) setParam(it.key(), it.value());
}

void Statement::clearParams() { std::fill(d_->values.begin(), d_->values.end(), QVariant()); }

QVariant Statement::param(const QString& name) const {
  // Returns the value at the name's first occurrence. An unknown name gives an invalid QVariant,
  // not an error.
  const auto it = d_->positions.constFind(name.toUpper());
  if (it == d_->positions.constEnd()) return {};
  return d_->values[size_t(it->first())];
}

namespace {

// Chooses how a value travels; the server converts it to the parameter's own type.
InKind kindFor(const QVariant& v, const Described& d, QByteArray* bytes) {
  // A null keeps the described type. Blobs travel as an 8-byte id, with their bytes prepared here:
  // UTF-8 for text blobs in UTF8 or FSS, Cp1250 for other text, and raw bytes for a QByteArray.
  // Integers go as INT64. A bool goes as BOOLEAN only for a boolean parameter and otherwise as
  // SMALLINT.
  if (isNullValue(v)) return {d.type == SQL_NULL ? SQL_NULL : d.type, d.subType, d.length, d.scale, d.charset};
  if (d.type == SQL_BLOB) {
    if (v.typeId() == QMetaType::QByteArray)
      *bytes = v.toByteArray();
    else if (d.subType == 1 && (d.charset == fb::kCharsetUtf8 || d.charset == fb::kCharsetFss))
      *bytes = v.toString().toUtf8();
    else
      *bytes = Cp1250::encode(v.toString());
    return {SQL_BLOB, d.subType, 8, 0, d.charset};
  }
  if (isIntegerVariant(v)) return {SQL_INT64, 0, 8, 0, 0};
  switch (v.typeId()) {
    case QMetaType::Bool:
      if (d.type == SQL_BOOLEAN) return {SQL_BOOLEAN, 0, 1, 0, 0};
      return {SQL_SHORT, 0, 2, 0, 0};
    case QMetaType::Double:
    case QMetaType::Float: return {SQL_DOUBLE, 0, 8, 0, 0};
    case QMetaType::QDate: return {SQL_TYPE_DATE, 0, 4, 0, 0};
    case QMetaType::QTime: return {SQL_TYPE_TIME, 0, 4, 0, 0};
    case QMetaType::QDateTime: return {SQL_TIMESTAMP, 0, 8, 0, 0};
    case QMetaType::QByteArray: {
      *bytes = v.toByteArray();
      // The length is at least 1, the data size and, for text parameters, the declared length. A
      // 3-byte value for CHAR(10) therefore gets length 10, and shorter values repeat the same
      // kind.
      const unsigned len = std::max<unsigned>({1u, unsigned(bytes->size()), isTextType(d.type) ? d.length : 0u});
      return {SQL_VARYING, 0, len, 0, fb::kCharsetOctets};
    }
    default: break;
  }
  // A Currency travels as its raw scaled integer, with scale -Decimals placing the decimal point.
  if (v.metaType() == QMetaType::fromType<Currency>()) return {SQL_INT64, 0, 8, -Currency::Decimals, 0};
  const QString s = v.toString();
  unsigned charset = fb::kCharsetWin1250;
  // Text bound to an OCTETS parameter is sent as Cp1250 bytes marked OCTETS.
  if (isTextType(d.type) && d.charset == fb::kCharsetOctets) {
    *bytes = Cp1250::encode(s);
    charset = fb::kCharsetOctets;
  } else if (Cp1250::canEncode(s)) {
    *bytes = Cp1250::encode(s);
  } else {
    // the server transliterates, or refuses what WIN1250 cannot hold
    *bytes = s.toUtf8();
    charset = fb::kCharsetUtf8;
  }
  // A string for a non-text parameter gets at least 64 bytes, and the server converts it. For
  // example, "12345" for an INTEGER travels as VARYING(64).
  const unsigned minLen = isTextType(d.type) ? d.length : 64u;
  return {SQL_VARYING, 0, std::max({1u, unsigned(bytes->size()), minLen}), 0, charset};
}

}  // namespace

void Statement::execute() {
  if (!d_->stmt) {
    if (sql_.isEmpty()) throw DbError(QStringLiteral("Brak treści zapytania."));
    // prepare resets values, so they are saved across the re-prepare that follows invalidate.
    const auto saved = d_->values;
    prepare(sql_);
    d_->values = saved;
  }
  // An earlier cursor is closed before this run opens a new one.
  close();
  Impl& d = *d_;
  if (conn_.onTrace) {
    QVariantMap params;
    // The trace receives each distinct name with the value at its first occurrence.
    for (const QString& n : d.names) params.insert(n, d.values[size_t(d.positions.value(n).first())]);
    conn_.onTrace(sql_, params);
  }
  Transaction& tra = transaction();
  try {
    ITransaction* th = tra.handle();
    fb::call([&](ThrowStatusWrapper* st) {
      const size_t n = d.values.size();
      std::vector<InKind> kinds(n);
      d.inBytes.assign(n, QByteArray());
      for (size_t i = 0; i < n; ++i) kinds[i] = kindFor(d.values[i], d.described[i], &d.inBytes[i]);
      // Metadata is built on the first run and whenever any kind changes. Switching a parameter
      // from an int to a string rebuilds it, while a repeat with the same kinds reuses offsets and
      // buffer.
      if (n > 0 && (!d.bindMeta || kinds != d.kinds)) {
        fb::release(d.bindMeta);
        IMetadataBuilder* b = fb::master()->getMetadataBuilder(st, unsigned(n));
        for (unsigned i = 0; i < n; ++i) {
          // Setting bit 0 makes every parameter nullable, so each one has a null indicator in the
          // message.
          b->setType(st, i, kinds[i].type | 1u);
          b->setSubType(st, i, kinds[i].subType);
          b->setLength(st, i, kinds[i].length);
          b->setScale(st, i, kinds[i].scale);
          b->setCharSet(st, i, kinds[i].charset);
        }
        d.bindMeta = b->getMetadata(st);
        b->release();
        d.kinds = kinds;
        d.inOffsets.resize(n);
        d.inNullOffsets.resize(n);
        for (unsigned i = 0; i < n; ++i) {
          d.inOffsets[i] = d.bindMeta->getOffset(st, i);
          d.inNullOffsets[i] = d.bindMeta->getNullOffset(st, i);
        }
        d.inBuf.assign(d.bindMeta->getMessageLength(st), 0);
      }
      for (size_t i = 0; i < n; ++i) {
        unsigned char* p = d.inBuf.data() + d.inOffsets[i];
        auto* nullFlag = reinterpret_cast<short*>(d.inBuf.data() + d.inNullOffsets[i]);
        const QVariant& v = d.values[i];
        const InKind& k = kinds[i];
        if (isNullValue(v)) {
          *nullFlag = -1;
          continue;
        }
        *nullFlag = 0;
        switch (k.type) {
          case SQL_VARYING: {
            const QByteArray& b = d.inBytes[i];
            // VARYING is a 2-byte length followed by the bytes. The kind's length is at least the
            // byte count, so they fit the slot.
            const auto len = static_cast<unsigned short>(b.size());
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, b.constData(), size_t(b.size()));
            break;
          }
          case SQL_INT64: {
            qint64 x;
            // The raw Currency value is already in units matching the kind's scale.
            if (k.scale == -Currency::Decimals)
              x = v.value<Currency>().raw();
            else
              x = v.toLongLong();
            std::memcpy(p, &x, 8);
            break;
          }
          case SQL_SHORT: {
            // SMALLINT carries a bool as 1 or 0.
            const short x = v.toBool() ? 1 : 0;
            std::memcpy(p, &x, 2);
            break;
          }
          case SQL_BOOLEAN: *p = v.toBool() ? FB_TRUE : FB_FALSE; break;
          case SQL_DOUBLE: {
            const double x = v.toDouble();
            std::memcpy(p, &x, 8);
            break;
          }
          case SQL_TYPE_DATE: {
            const QDate dt = v.toDate();
            const ISC_DATE x = fb::util()->encodeDate(unsigned(dt.year()), unsigned(dt.month()), unsigned(dt.day()));
            std::memcpy(p, &x, 4);
            break;
          }
          case SQL_TYPE_TIME: {
            const QTime t = v.toTime();
            // The server's time fraction is in units of 1/10000 second, so milliseconds are
            // multiplied by 10: 250 ms becomes 2500.
            const ISC_TIME x = fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                      unsigned(t.msec()) * 10u);
            std::memcpy(p, &x, 4);
            break;
          }
          case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            const QDate dd = dt.date();
            const QTime t = dt.time();
            ISC_TIMESTAMP x;
            x.timestamp_date = fb::util()->encodeDate(unsigned(dd.year()), unsigned(dd.month()), unsigned(dd.day()));
            x.timestamp_time = fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                      unsigned(t.msec()) * 10u);
            std::memcpy(p, &x, 8);
            break;
          }
          case SQL_BLOB: {
            ISC_QUAD id{};
            // The blob is created in the executing transaction and written in segments of at most
            // 32768 bytes. Its id goes into the message.
            IBlob* blob = conn_.attachment()->createBlob(st, th, &id, 0, nullptr);
            const QByteArray& b = d.inBytes[i];
            for (qsizetype off = 0; off < b.size(); off += 32768) {
              const auto chunk = unsigned(std::min<qsizetype>(32768, b.size() - off));
              blob->putSegment(st, chunk, b.constData() + off);
            }
            blob->close(st);  // releases the interface
            std::memcpy(p, &id, sizeof id);
            break;
          }
          // A kind with no case here, SQL_NULL among them, is sent as null.
          default: *nullFlag = -1; break;
        }
      }
      IMessageMetadata* inMeta = n > 0 ? d.bindMeta : nullptr;
      void* inBuf = n > 0 ? d.inBuf.data() : nullptr;
      d.rowValid = d.pendingRow = false;
      // A cursor is registered with its transaction, and the affected count stays unknown (-1).
      // Without a cursor the statement runs at once, and an output row, if the statement has
      // columns, lands in outBuf as the pending row.
      if (d.flags & IStatement::FLAG_HAS_CURSOR) {
        d.rs = d.stmt->openCursor(st, th, inMeta, inBuf, d.outMeta, 0);
        d.cursorTra = &tra;
        tra.registerCursor(this);
        d.affected = -1;
      } else {
        const bool hasOut = !d.cols.empty();
        d.stmt->execute(st, th, inMeta, inBuf, hasOut ? d.outMeta : nullptr, hasOut ? d.outBuf.data() : nullptr);
        d.rowValid = d.pendingRow = hasOut;
        d.affected = qint64(d.stmt->getAffectedRecords(st));
      }
    });
  } catch (const DbError& e) {
    conn_.noteError(e);
    throw;
  }
  // With auto-commit on, a statement that ran in the default transaction and is not a plain Select
  // is committed at once with commitRetaining.
  if (conn_.autoCommit() && &tra == &conn_.defaultTransaction() && kind() != StatementKind::Select)
    tra.commitRetaining();
}

bool Statement::next() {
  Impl& d = *d_;
  if (d.pendingRow) {
    d.pendingRow = false;
    return true;
  }
  // Without a cursor, and with the pending row already taken, there are no more rows.
  if (!d.rs) {
    d.rowValid = false;
    return false;
  }
  try {
    const int r = fb::call([&](ThrowStatusWrapper* st) { return d.rs->fetchNext(st, d.outBuf.data()); });
    if (r == IStatus::RESULT_OK) {
      d.rowValid = true;
      return true;
    }
  } catch (const DbError& e) {
    conn_.noteError(e);
    d.rowValid = false;
    throw;
  }
  // Any result other than a row ends the data and closes the cursor, so isOpen turns false.
  close();
  return false;
}

void Statement::close() {
  Impl& d = *d_;
  d.rowValid = d.pendingRow = false;
  // A DbError while closing is reported, and the result set is released without rethrowing.
  if (!d.rs) return;
  if (d.cursorTra) d.cursorTra->unregisterCursor(this);
  d.cursorTra = nullptr;
  try {
    fb::call([&](ThrowStatusWrapper* st) { d.rs->close(st); });
    d.rs = nullptr;  // released by the close
  } catch (const DbError& e) {
    fb::release(d.rs);
    conn_.noteError(e);
  }
}

bool Statement::isOpen() const { return d_->rs != nullptr; }

qint64 Statement::rowsAffected() const { return d_->affected; }

void Statement::cursorEnded() {
  // Drops the result set without closing it on the server and without unregistering from the
  // transaction.
  fb::release(d_->rs);
  d_->cursorTra = nullptr;
  d_->rowValid = d_->pendingRow = false;
}

void Statement::invalidate() {
  // After this the statement is unprepared, and the next execute prepares sql_ again.
  if (d_->cursorTra) d_->cursorTra->unregisterCursor(this);
  d_->cursorTra = nullptr;
  d_->releaseHandles();
}

int Statement::columnCount() const { return int(d_->cols.size()); }
const ColumnInfo& Statement::column(int i) const { return d_->cols.at(size_t(i)); }
const std::vector<ColumnInfo>& Statement::columns() const { return d_->cols; }

// An unknown name gives -1.
int Statement::columnIndex(const QString& name) const { return d_->colIndex.value(name.toUpper(), -1); }

bool Statement::isNull(int i) const {
  // With no current row every column reads as null. A nonzero indicator means null.
  if (!d_->rowValid) return true;
  return *reinterpret_cast<const short*>(d_->outBuf.data() + d_->outNullOffsets.at(size_t(i))) != 0;
}

QVariant Statement::value(const QString& name) const {
  const int i = columnIndex(name);
  if (i < 0) throw DbError(QStringLiteral("Nieznana kolumna zapytania: ") + name);
  return value(i);
}

QVariant Statement::value(int i) const {
  const Impl& d = *d_;
  if (!d.rowValid || isNull(i)) return {};
  const ColumnInfo& c = d.cols.at(size_t(i));
  const unsigned char* p = d.outBuf.data() + d.outOffsets[size_t(i)];
  // Scale 0 gives the raw integer. Scales down to -Currency::Decimals give Currency. Lower scales
  // give a double, so raw 12345 at scale -8 gives 0.00012345.
  auto scaled = [&](qint64 raw) -> QVariant {
    if (c.scale == 0) return raw;
    if (c.scale >= -Currency::Decimals) return QVariant::fromValue(Currency::fromScaled(raw, -c.scale));
    return double(raw) / std::pow(10.0, -c.scale);
  };
  switch (unsigned(c.sqlType)) {
    case SQL_TEXT:
      // CHAR is read at its full declared byte length, padding included.
      if (unsigned(c.charset) == fb::kCharsetOctets)
        return QByteArray(reinterpret_cast<const char*>(p), c.length);
      return decodeText(reinterpret_cast<const char*>(p), c.length, unsigned(c.charset));
    case SQL_VARYING: {
      unsigned short len;
      std::memcpy(&len, p, 2);
      if (unsigned(c.charset) == fb::kCharsetOctets) return QByteArray(reinterpret_cast<const char*>(p + 2), len);
      return decodeText(reinterpret_cast<const char*>(p + 2), len, unsigned(c.charset));
    }
    case SQL_SHORT: {
      short x;
      std::memcpy(&x, p, 2);
      // Unscaled SMALLINT and INTEGER come back as int, BIGINT as qlonglong.
      return c.scale == 0 ? QVariant(int(x)) : scaled(x);
    }
    case SQL_LONG: {
      qint32 x;
      std::memcpy(&x, p, 4);
      return c.scale == 0 ? QVariant(int(x)) : scaled(x);
    }
    case SQL_INT64: {
      qint64 x;
      std::memcpy(&x, p, 8);
      return c.scale == 0 ? QVariant(qlonglong(x)) : scaled(x);
    }
    case SQL_FLOAT: {
      float x;
      std::memcpy(&x, p, 4);
      return double(x);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double x;
      std::memcpy(&x, p, 8);
      return x;
    }
    case SQL_BOOLEAN: return *p != 0;
    case SQL_TYPE_DATE: {
      ISC_DATE x;
      std::memcpy(&x, p, 4);
      unsigned y, m, dd;
      fb::util()->decodeDate(x, &y, &m, &dd);
      return QDate(int(y), int(m), int(dd));
    }
    case SQL_TYPE_TIME: {
      ISC_TIME x;
      std::memcpy(&x, p, 4);
      unsigned h, mi, s, f;
      fb::util()->decodeTime(x, &h, &mi, &s, &f);
      // Fractions of 1/10000 second are divided by 10 to give milliseconds.
      return QTime(int(h), int(mi), int(s), int(f / 10));
    }
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP x;
      std::memcpy(&x, p, 8);
      unsigned y, m, dd, h, mi, s, f;
      fb::util()->decodeDate(x.timestamp_date, &y, &m, &dd);
      fb::util()->decodeTime(x.timestamp_time, &h, &mi, &s, &f);
      return QDateTime(QDate(int(y), int(m), int(dd)), QTime(int(h), int(mi), int(s), int(f / 10)));
    }
    case SQL_BLOB: {
      ISC_QUAD id;
      std::memcpy(&id, p, sizeof id);
      QByteArray bytes;
      // While a cursor is open the blob is read in the cursor's transaction, which the id came
      // from. Otherwise the current transaction is used.
      Transaction& tra = d.cursorTra ? *d.cursorTra : transaction();
      try {
        fb::call([&](ThrowStatusWrapper* st) {
          IBlob* blob = conn_.attachment()->openBlob(st, tra.handle(), &id, 0, nullptr);
          char buf[32768];
          for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(st, sizeof buf, buf, &got);
            // Whole and partial segments are appended. Any other result ends the read.
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
              bytes.append(buf, got);
            else
              break;
          }
          blob->close(st);
        });
      } catch (const DbError& e) {
        conn_.noteError(e);
        throw;
      }
      // Text blobs, subtype 1, are decoded by their character set. Other blobs come back as raw
      // bytes.
      if (c.subType == 1) return decodeText(bytes.constData(), bytes.size(), unsigned(c.charset));
      return bytes;
    }
    // Types not handled here read as an invalid QVariant.
    default: return {};
  }
}

}  // namespace db
