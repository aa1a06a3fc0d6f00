// The custom fields of the document types: one in-memory record over the values of FK_POZYCJE.
#include "common/Util.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "zaangazowanie/documents/DataDokumenty.h"

// Shows the custom fields of the current document as a single in-memory record, MemPola, backed by
// FK_POZYCJE rows read through QueryPola. polaPozycji_ maps each MemPola field name to its
// ID_S_POZYCJE, which links a field to its stored row. The fields are built with WyczyscPola
// followed by DodajPole for each field, and WczytajPola then loads the values for the current
// QueryDok row. Every change to a MemPola field writes back through MemPoleChange to one
// FK_POZYCJE row, into the value column chosen by the field's type.
void TDataDokumenty::InicjujPola() {
  QueryPola.setName(QStringLiteral("QueryPola"));
  QueryPola.setSql(QStringLiteral("select ID, ID_DOKUMENTY, ID_S_POZYCJE, VAL_INT, VAL_STR, VAL_DATE from FK_POZYCJE "
                                  "where ID_DOKUMENTY = :ID"));
  QueryPola.setKeyFields(QStringLiteral("ID"));
  QueryPola.setUpdateTable(QStringLiteral("FK_POZYCJE"), QStringLiteral("ID"));
  MemPola.setName(QStringLiteral("MemPola"));
}

// MemPola is closed before its fields are removed, and the map is cleared with them, so no name
// stays mapped to a removed field.
void TDataDokumenty::WyczyscPola() {
  MemPola.close();
  MemPola.UsunPola();
  polaPozycji_.clear();
}

// Each field gets its own onChange hook, so every later edit writes through to QueryPola.
void TDataDokumenty::DodajPole(const QString& nazwa, db::FieldType typ, int rozmiar, qint64 idSPozycje) {
  db::Field& f = MemPola.addField(nazwa, typ, rozmiar);
  polaPozycji_.insert(nazwa, idSPozycje);
  f.onChange = [this](db::Field& pole) { MemPoleChange(pole); };
}

void TDataDokumenty::WczytajPola() {
  try {
    QueryPola.close();
    // Reopens QueryPola for the document currently in QueryDok, so it must be called again after
    // moving to another document.
    QueryPola.setParam(QStringLiteral("ID"), QueryDok.fieldByName(QStringLiteral("ID")).value());
    QueryPola.open();
    MemPola.close();
    MemPola.open();
    // A single record is appended and holds the values of every field at once.
    MemPola.append();
    for (int i = 0; i < MemPola.fieldCount(); ++i) {
      db::Field& f = MemPola.field(i);
      // A field without a stored row is left empty.
      if (!QueryPola.locate(QStringLiteral("ID_S_POZYCJE"), qlonglong(polaPozycji_.value(f.name())))) continue;
      switch (f.type()) {
        case db::FieldType::SmallInt:
        case db::FieldType::Integer:
        case db::FieldType::BigInt: f.setValue(QueryPola.fieldByName(QStringLiteral("VAL_INT")).value()); break;
        case db::FieldType::String: f.setValue(QueryPola.fieldByName(QStringLiteral("VAL_STR")).value()); break;
        case db::FieldType::Date:
        case db::FieldType::Time:
        case db::FieldType::DateTime: f.setValue(QueryPola.fieldByName(QStringLiteral("VAL_DATE")).value()); break;
        default: break;
      }
    }
    // Any failure, including a database error, is passed to Util::OznaczBlad instead of
    // propagating.
    MemPola.post();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.WczytajPola"));
  }
}

void TDataDokumenty::MemPoleChange(db::Field& pole) {
  // Nothing is written while QueryPola is closed, that is before WczytajPola has opened it.
  if (!QueryPola.isActive()) return;
  const qlonglong id = polaPozycji_.value(pole.name());
  if (QueryPola.locate(QStringLiteral("ID_S_POZYCJE"), id)) {
    QueryPola.edit();
  } else {
    // A field with no stored row gets a new one with ID 0, linked to its ID_S_POZYCJE and to the
    // current document.
    QueryPola.append();
    QueryPola.fieldByName(QStringLiteral("ID")).setValue(0);
    QueryPola.fieldByName(QStringLiteral("ID_S_POZYCJE")).setValue(id);
    QueryPola.fieldByName(QStringLiteral("ID_DOKUMENTY")).setValue(QueryDok.fieldByName(QStringLiteral("ID")).value());
  }
  const auto ustaw = [this](const char* kolumna, const QVariant& v) {
    QueryPola.fieldByName(QLatin1String(kolumna)).setValue(v);
  };
  // A null value or an empty text clears all three value columns, so no stale value is kept under
  // another type.
  if (pole.isNull() || pole.asString().isEmpty()) {
    ustaw("VAL_INT", {});
    ustaw("VAL_STR", {});
    ustaw("VAL_DATE", {});
  } else {
    switch (pole.type()) {
      case db::FieldType::SmallInt:
      case db::FieldType::Integer:
      case db::FieldType::BigInt: ustaw("VAL_INT", pole.value()); break;
      case db::FieldType::String: ustaw("VAL_STR", pole.value()); break;
      case db::FieldType::Date:
      case db::FieldType::Time:
      case db::FieldType::DateTime: ustaw("VAL_DATE", pole.asDateTime()); break;
      default: break;
    }
  }
  QueryPola.post();
}
