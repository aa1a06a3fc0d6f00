/*
 * Answers an upgrade's questions about the database by reading the Firebird system tables
 * (RDB$...) over one db::Connection, and runs DDL, statements and scripts on it. The existence
 * tests share istnieje, and column details come from OtworzStruktureTabeli into struktura_, which
 * DlugoscPola reads and then clears. Failures go through two flags: pokazujKomunikaty_ shows a
 * message and podnosBledy_ rethrows; otherwise zablokowany_ is set. While it is set, the tests
 * that check it answer false, -1 or empty, until OtworzWszystko, OtworzStruktureTabeli or
 * IstniejePole clears it. ZatwierdzPrzedTestem makes the tests commit before they read.
 */
#include "common/ApdejtDane.h"

#include <QRegularExpression>

#include "common/Util.h"
#include "common/NarzedziaAktualizacji.h"
#include "platform/db/Connection.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/db/SqlText.h"
#include "platform/sys/AppError.h"

namespace {

// Names go into DDL text quoted, so that any text names exactly one object and nothing else.
// A table name for "select * from": plain names as written (the engine folds them to upper
// case, as the column test always did), anything else quoted.
QString nazwaWZapytaniu(const QString& nazwa) {
  // Compiled once. A plain name is a letter followed by letters, digits, _ or $, so FK_DOKUMENTY
  // stays as written while a name with a space or a leading digit is quoted.
  static const QRegularExpression zwykla(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  return zwykla.match(nazwa).hasMatch() ? nazwa : db::SqlText::quotedIdentifier(nazwa);
}

// Maps RDB$FIELD_TYPE codes to type names, e.g. 37 gives VARCHAR and 8 gives INTEGER; any code not
// listed gives UNKNOWN.
QString typPola(int kod) {
  switch (kod) {
    case 261: return QStringLiteral("BLOB");
    case 14: return QStringLiteral("CHAR");
    case 40: return QStringLiteral("CSTRING");
    case 11: return QStringLiteral("D_FLOAT");
    case 27: return QStringLiteral("DOUBLE");
    case 10: return QStringLiteral("FLOAT");
    case 16: return QStringLiteral("INT64");
    case 8: return QStringLiteral("INTEGER");
    case 9: return QStringLiteral("QUAD");
    case 7: return QStringLiteral("SMALLINT");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 37: return QStringLiteral("VARCHAR");
    default: return QStringLiteral("UNKNOWN");
  }
}

// Catalogue names come back padded with spaces. Only trailing spaces are cut, so 'KX_ZADANIA   '
// becomes 'KX_ZADANIA'; a null value gives an empty string.
QString przytnij(const QVariant& v) {
  QString s = v.toString();
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

}  // namespace

TApdejtDane::TApdejtDane(db::Connection& polaczenie) : db_(polaczenie) {}

TApdejtDane::~TApdejtDane() { ZamknijWszystko(); }

// Silent only when both flags are off; UstawCichy always sets the two together.
bool TApdejtDane::JestCichy() const { return !pokazujKomunikaty_ && !podnosBledy_; }

void TApdejtDane::UstawCichy(bool cichy) {
  pokazujKomunikaty_ = !cichy;
  podnosBledy_ = !cichy;
}

// Must be called from inside a catch block, because the bare throw rethrows the exception being
// handled. With podnosBledy_ the caller therefore sees the original exception and zablokowany_
// stays as it was. AppError's own message is preferred to what().
void TApdejtDane::bladOtwarcia(const std::exception& e, const QString& miejsce) {
  if (pokazujKomunikaty_) {
    const auto* a = dynamic_cast<const AppError*>(&e);
    const QString tresc = a ? a->message() : QString::fromUtf8(e.what());
    gui::messageBox().show(miejsce + QStringLiteral(":\r\n") + tresc, QStringLiteral("BŁĄD"), gui::MsgIcon::Error);
  }
  if (podnosBledy_) throw;
  zablokowany_ = true;
}

bool TApdejtDane::OtworzWszystko() {
  zablokowany_ = false;
  static const char* const kListy[] = {"RDB$RELATIONS",        "RDB$EXCEPTIONS", "RDB$TRIGGERS",
                                       "RDB$INDICES",          "RDB$RELATION_CONSTRAINTS",
                                       "RDB$INDEX_SEGMENTS",   "RDB$PROCEDURES", "RDB$GENERATORS",
                                       "RDB$RELATION_FIELDS"};
  try {
    // Each catalogue table is probed with SELECT FIRST 1 1; the first one that fails ends the
    // loop, so the later ones are not tried.
    for (const char* lista : kListy) db_.value(QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(QLatin1String(lista)));
    return true;
  } catch (const std::exception& e) {
    bladOtwarcia(e, QStringLiteral("Apdejt-OtworzWszystko-Q4N7"));
    return false;
  }
}

// When podnosBledy_ is set, the original exception leaves OtworzWszystko before this AppError can
// be thrown.
void TApdejtDane::OtworzWszystkoLubZglos() {
  if (!OtworzWszystko()) throw AppError(QStringLiteral("Nie można odczytać katalogu bazy danych."));
}

void TApdejtDane::OdswiezWszystko() {
  // every test reads the catalogue afresh
}

// Reads one table's columns in their field order into struktura_. The table name is compared as
// stored, so it must match the catalogue's case. The collation comes from the column if it has
// one, else from its domain; a failure leaves struktura_ empty.
bool TApdejtDane::OtworzStruktureTabeli(const QString& tabela) {
  zablokowany_ = false;
  // Cleared first, so a failed or empty read never leaves another table's columns behind.
  struktura_.clear();
  try {
    db::Statement s(db_, QStringLiteral(
        "SELECT RF.RDB$FIELD_NAME, RF.RDB$DESCRIPTION, RF.RDB$DEFAULT_SOURCE, RF.RDB$NULL_FLAG, "
        "F.RDB$FIELD_LENGTH, F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
        "CO.RDB$COLLATION_NAME, CS.RDB$CHARACTER_SET_NAME "
        "FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        " AND CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID) "
        "WHERE RF.RDB$RELATION_NAME = :TableName "
        "ORDER BY RF.RDB$FIELD_POSITION"));
    s.setParam(QStringLiteral("TableName"), tabela);
    s.execute();
    while (s.next()) {
      Pole p;
      p.Nazwa = przytnij(s.value(0));
      p.Opis = s.value(1).toString();
      p.DefaultValue = s.value(2).toString();
      // A null RDB$NULL_FLAG reads as 0.
      p.NotNullConstraint = s.value(3).toInt();
      p.Dlugosc = s.value(4).toInt();
      p.Precyzja = s.value(5).toInt();
      p.Skala = s.value(6).toInt();
      p.Typ = typPola(s.value(7).toInt());
      p.Subtyp = s.value(8).toInt();
      p.CollationName = przytnij(s.value(9));
      p.CharsetName = przytnij(s.value(10));
      struktura_.push_back(p);
    }
    return true;
  } catch (const std::exception& e) {
    struktura_.clear();
    bladOtwarcia(e, QStringLiteral("Apdejt-OtworzStruktureTabeli-H2P8"));
    return false;
  }
}

void TApdejtDane::ZamknijWszystko() { struktura_.clear(); }

void TApdejtDane::Zatwierdz() { db_.commit(); }

// No row and a NULL result both count as absent; while blocked, the catalogue is not queried at
// all.
bool TApdejtDane::istnieje(const QString& sql, const QString& nazwa) {
  if (zablokowany_) return false;
  if (ZatwierdzPrzedTestem) db_.commit();
  const QVariant v = db_.value(sql, {{QStringLiteral("N"), nazwa}});
  return v.isValid() && !v.isNull();
}

bool TApdejtDane::IstniejeWyjatek(const QString& nazwa) {
  return istnieje(QStringLiteral("SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = :N"), nazwa);
}

bool TApdejtDane::IstniejeIndeks(const QString& nazwa) {
  return istnieje(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"), nazwa);
}

bool TApdejtDane::IstniejeOgraniczenie(const QString& nazwa) {
  return istnieje(QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = :N"), nazwa);
}

bool TApdejtDane::IstniejeTabela(const QString& nazwa) {
  return istnieje(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"), nazwa);
}

bool TApdejtDane::IstniejeWyzwalacz(const QString& nazwa) {
  return istnieje(QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N"), nazwa);
}

bool TApdejtDane::IstniejeProcedura(const QString& nazwa) {
  return istnieje(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N"), nazwa);
}

bool TApdejtDane::IstniejeGenerator(const QString& nazwa) {
  return istnieje(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N"), nazwa);
}

// Returns -1 while blocked, 2 when the trigger does not exist, 1 when it is active (inactive flag
// 0 or NULL, folded by COALESCE) and 0 when it is inactive.
int TApdejtDane::WyzwalaczAktywny(const QString& nazwa) {
  if (zablokowany_) return -1;
  if (ZatwierdzPrzedTestem) db_.commit();
  const QVariant v = db_.value(
      QStringLiteral("SELECT COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N"),
      {{QStringLiteral("N"), nazwa}});
  if (!v.isValid() || v.isNull()) return 2;
  return v.toInt() == 0 ? 1 : 0;
}

int TApdejtDane::PozycjaPolaWIndeksie(const QString& indeks, const QString& pole) {
  // -1 stands for blocked, a missing index, or a field that is not in that index; otherwise the
  // segment's stored position is returned.
  if (zablokowany_ || !IstniejeIndeks2(indeks)) return -1;
  const QVariant v = db_.value(QStringLiteral("SELECT RDB$FIELD_POSITION FROM RDB$INDEX_SEGMENTS "
                                              "WHERE RDB$INDEX_NAME = :I AND RDB$FIELD_NAME = :P"),
                               {{QStringLiteral("I"), indeks}, {QStringLiteral("P"), pole}});
  if (!v.isValid() || v.isNull()) return -1;
  return v.toInt();
}

// Gives the alphabetically first table whose name starts with poczatek, with trailing spaces cut;
// empty while blocked.
QString TApdejtDane::NazwaTabeli(const QString& poczatek) {
  if (zablokowany_) return QString();
  try {
    if (ZatwierdzPrzedTestem) db_.commit();
    return przytnij(db_.value(QStringLiteral("SELECT FIRST 1 RDB$RELATION_NAME FROM RDB$RELATIONS "
                                             "WHERE RDB$RELATION_NAME STARTING WITH :P ORDER BY RDB$RELATION_NAME"),
                              {{QStringLiteral("P"), poczatek}}));
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Apdejt-NazwaTabeli-T5C1"));
  }
}

// Loads the table's structure and takes the length of the column named exactly pole, compared with
// case. Returns -1 when the column is absent or the load fails; struktura_ is cleared afterwards
// either way.
int TApdejtDane::DlugoscPola(const QString& tabela, const QString& pole) {
  int wynik = -1;
  if (OtworzStruktureTabeli(tabela)) {
    for (const Pole& p : struktura_)
      if (p.Nazwa == pole) wynik = p.Dlugosc;
  }
  struktura_.clear();
  return wynik;
}

// Clears the block, then compares the column names of a select * from the table with pole ignoring
// case, so 'id' matches ID.
bool TApdejtDane::IstniejePole(const QString& tabela, const QString& pole) {
  zablokowany_ = false;
  try {
    try {
      db::Statement s(db_, QStringLiteral("select * from ") + nazwaWZapytaniu(tabela));
      for (const db::ColumnInfo& c : s.columns())
        if (c.name.compare(pole, Qt::CaseInsensitive) == 0) return true;
      return false;
    } catch (...) {
      Util::OznaczBlad(QStringLiteral("Apdejt-IstniejePole-L9D3"));
    }
  } catch (const std::exception& e) {
    if (pokazujKomunikaty_) Util::PokazBlad(&e, QString(), QString(), false, true, nullptr, QStringLiteral("BŁĄD"));
    if (podnosBledy_) throw;
    zablokowany_ = true;
    return false;
  }
}

QString TApdejtDane::DomyslnaWartoscPola(const QString& tabela, const QString& pole) {
  if (zablokowany_) return QString();
  try {
    if (ZatwierdzPrzedTestem) db_.commit();
    // The SUBSTRING test drops relations with '$' as fourth character, as in RDB$RELATIONS, so
    // system tables give no default. No row gives an empty string.
    const QVariant v = db_.value(QStringLiteral("SELECT RDB$DEFAULT_SOURCE FROM RDB$RELATION_FIELDS "
                                                "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :P "
                                                "AND SUBSTRING(RDB$RELATION_NAME FROM 4 FOR 1) <> '$'"),
                                 {{QStringLiteral("T"), tabela}, {QStringLiteral("P"), pole}});
    return v.toString().mid(8);  // without "DEFAULT "
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Apdejt-DomyslnaWartoscPola-B6R4"));
  }
}

bool TApdejtDane::CzyNotNull(const QString& tabela, const QString& pole) {
  if (zablokowany_) return false;
  try {
    if (ZatwierdzPrzedTestem) db_.commit();
    const QVariant v = db_.value(QStringLiteral("SELECT RDB$NULL_FLAG FROM RDB$RELATION_FIELDS "
                                                "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :P"),
                                 {{QStringLiteral("T"), tabela}, {QStringLiteral("P"), pole}});
    // True only for a flag of exactly 1; a missing column or a NULL flag gives false.
    return v.isValid() && !v.isNull() && v.toInt() == 1;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Apdejt-CzyNotNull-M3F8"));
  }
}

void TApdejtDane::UstawNotNull(const QString& tabela, const QString& pole, bool wlacz) {
  if (zablokowany_) return;
  try {
    // Both names are quoted, so they must be passed in their stored case. wlacz chooses SET NOT
    // NULL, otherwise DROP NOT NULL.
    db_.execute(QStringLiteral("ALTER TABLE %1 ALTER %2 %3 NOT NULL")
                    .arg(db::SqlText::quotedIdentifier(tabela), db::SqlText::quotedIdentifier(pole),
                         wlacz ? QStringLiteral("SET") : QStringLiteral("DROP")));
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Apdejt-UstawNotNull-K7W2"));
  }
}

// A missing table counts as success and creates nothing. Otherwise the key trigger's DDL is built
// and run: it fires on insert, or on insert and update, and assigns from generator when the key is
// null or zero, at the given position. The result is then checked in the catalogue.
bool TApdejtDane::UtworzWyzwalaczId(const QString& tabela, const QString& kolumna, const QString& wyzwalacz,
                                    const QString& generator, bool przyWstawieniuIZmianie, bool zatwierdz,
                                    bool musiIstniec, int pozycja) {
  const QString opis = QStringLiteral("(%1.%2)").arg(tabela, wyzwalacz);
  try {
    if (!IstniejeTabela2(tabela)) return true;
    Wykonaj(WyzwalaczKluczaDDL(wyzwalacz, tabela, kolumna,
                               {.zdarzenie = przyWstawieniuIZmianie ? ZdarzenieKlucza::WstawienieLubZmiana
                                                                    : ZdarzenieKlucza::Wstawienie,
                                .kiedy = PrzypisanieKlucza::GdyNullLubZero,
                                .pozycja = pozycja,
                                .generator = generator,
                                .utworzLubZmien = true,
                                .zapis = ZapisWyzwalacza::Skrypt,
                                .nawiasy = true,
                                .cudzyslow = true}));
    if (zatwierdz) db_.commit();
    const bool jest = IstniejeWyzwalacz(wyzwalacz);
    // musiIstniec turns an absent trigger into an AppError carrying the table and trigger in opis.
    if (!jest && musiIstniec) throw AppError(QStringLiteral("Apdejt-UtworzWyzwalaczId-E1") + opis);
    return jest;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Apdejt-UtworzWyzwalaczId-E2") + opis);
  }
}

// Runs one statement with named parameters and does not commit.
void TApdejtDane::Wykonaj(const QString& sql, const QVariantMap& parametry) { db_.execute(sql, parametry); }

void TApdejtDane::WykonajSkrypt(const QString& skrypt) {
  db::ScriptRunner runner(db_);
  // The script runs through ScriptRunner with setAutoDdl(false); nothing is committed here either.
  runner.setAutoDdl(false);
  runner.run(skrypt);
}
