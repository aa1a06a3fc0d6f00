/*
 * Replaces a table with a same-named view over a new table, and runs a column change on a table
 * whose views would block it. Both paths read the catalogue first: zalezneOd sorts the objects
 * depending on a relation, and czytajProcedure, czytajWidok and kluczeObceDo capture enough text
 * to recreate procedures, views and the foreign keys pointing at the table. The dependents are
 * then parked or dropped, the table is dropped or altered, and everything is recreated in reverse
 * order before the commit through the TAktualizacjaBazy passed in. A failed read or an unsupported
 * parameter type raises before any drop.
 */
#include "korvex/upgrade/AktualizacjaBazyWidoki.h"

#include <QList>

#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Statement.h"
#include "platform/db/SqlText.h"
#include "platform/sys/AppError.h"

namespace {

// Trims the value's text so catalogue names, which may come back space-padded, compare equal to
// names passed in and quote without trailing spaces.
QString bezOdstepow(const QVariant& v) { return v.toString().trimmed(); }

// Text needed to recreate a procedure with ALTER PROCEDURE: its name, the parameter header built
// from the catalogue, and the stored source.
struct Procedura {
  QString nazwa;
  QString naglowek;  // "(...) RETURNS (...)" or empty
  QString zrodlo;    // the body after AS
};

// A view's name, its column names already quoted and in position order, and its stored source,
// enough for CREATE VIEW.
struct Widok {
  QString nazwa;
  QStringList kolumny;
  QString zrodlo;
};

// A foreign key pointing at the moved table: the referencing table, its own columns, the
// referenced key's columns, and the update and delete rules as normalised by regula.
struct KluczObcy {
  QString nazwa;
  QString tabela;
  QStringList kolumny;
  QStringList kolumnyDocelowe;
  QString przyZmianie;
  QString przyUsunieciu;
};

// The declared type of a procedure parameter, as the catalogue keeps it.
QString typParametru(const db::Statement& s) {
  const QString zrodlo = bezOdstepow(s.value(QStringLiteral("ZRODLO")));
  const QString relacja = bezOdstepow(s.value(QStringLiteral("RELACJA")));
  // A parameter declared against a table column is written back as TYPE OF COLUMN with both names
  // quoted, ahead of any domain check.
  if (!relacja.isEmpty())
    return QStringLiteral("TYPE OF COLUMN %1.%2")
        .arg(db::SqlText::quotedIdentifier(relacja), db::SqlText::quotedIdentifier(bezOdstepow(s.value(QStringLiteral("POLE")))));
  // A source domain without the RDB$ prefix is a user domain and is named directly, with TYPE OF
  // in front when MECHANIZM is 1; only the remaining sources fall through to the built-in types
  // below.
  if (!zrodlo.startsWith(QLatin1String("RDB$")))
    return (s.value(QStringLiteral("MECHANIZM")).toInt() == 1 ? QStringLiteral("TYPE OF ") : QString()) +
           db::SqlText::quotedIdentifier(zrodlo);
  const int typ = s.value(QStringLiteral("TYP")).toInt();
  const int podtyp = s.value(QStringLiteral("PODTYP")).toInt();
  const int skala = s.value(QStringLiteral("SKALA")).toInt();
  const int precyzja = s.value(QStringLiteral("PRECYZJA")).toInt();
  const QString zestaw = bezOdstepow(s.value(QStringLiteral("ZESTAW")));
  // Character set and collation are appended only to the text types, and the set to subtype 1
  // blobs; the collation is left out when empty or when it has the same name as the set.
  const QString znaki = zestaw.isEmpty() ? QString() : QStringLiteral(" CHARACTER SET ") + zestaw;
  const QString sortowanie = bezOdstepow(s.value(QStringLiteral("SORTOWANIE")));
  const QString collate =
      sortowanie.isEmpty() || sortowanie == zestaw ? QString() : QStringLiteral(" COLLATE ") + sortowanie;
  switch (typ) {
    case 7:
    case 8:
    case 16:
      // A negative scale or a positive subtype turns the integer storage into an exact numeric:
      // subtype 2 gives DECIMAL, any other NUMERIC, with the scale negated; e.g. typ 8, PODTYP 1,
      // PRECYZJA 9, SKALA -2 gives NUMERIC(9, 2).
      if (skala < 0 || podtyp > 0)
        return QStringLiteral("%1(%2, %3)")
            .arg(podtyp == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
            .arg(precyzja)
            .arg(-skala);
      return typ == 7 ? QStringLiteral("SMALLINT") : typ == 8 ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 23: return QStringLiteral("BOOLEAN");
    case 14:
      return QStringLiteral("CHAR(%1)").arg(s.value(QStringLiteral("ZNAKI")).toInt()) + znaki + collate;
    case 37:
      return QStringLiteral("VARCHAR(%1)").arg(s.value(QStringLiteral("ZNAKI")).toInt()) + znaki + collate;
    case 261:
      // The segment size is raised to at least 1 when the catalogue holds 0 or less.
      return QStringLiteral("BLOB SUB_TYPE %1 SEGMENT SIZE %2")
                 .arg(podtyp)
                 .arg(qMax(1, s.value(QStringLiteral("SEGMENT")).toInt())) +
             (podtyp == 1 ? znaki : QString());
    default:
      // Any other type code aborts the read of the procedure, so the move stops before anything is
      // parked or dropped.
      throw AppError(QStringLiteral("Nieobsługiwany typ parametru procedury (%1).").arg(typ));
  }
}

// Captures a procedure outside any package: its source first, then each parameter rendered as
// quoted name, type, NOT NULL and default, split into an input and an output list.
Procedura czytajProcedure(TAktualizacjaBazy& a, const QString& nazwa) {
  Procedura p;
  p.nazwa = nazwa;
  p.zrodlo = a.Wartosc(QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :P "
                                      "AND RDB$PACKAGE_NAME IS NULL"),
                       Parametry({{"P", nazwa}}))
                 .toString();
  // An empty source could not be put back after the body is parked, so the move is refused here.
  if (p.zrodlo.trimmed().isEmpty())
    throw AppError(QStringLiteral("Nie można odczytać treści procedury %1.").arg(nazwa));
  QStringList we, wy;
  // The collation is taken from the parameter when set, else from the domain; the left joins leave
  // ZESTAW and SORTOWANIE null where there is no character set. Ordering by kind, then number,
  // keeps each list in declaration order.
  db::Statement s(a.DB(), QStringLiteral(
      "SELECT PP.RDB$PARAMETER_NAME AS NAZWA, PP.RDB$PARAMETER_TYPE AS RODZAJ, PP.RDB$FIELD_SOURCE AS ZRODLO, "
      "PP.RDB$PARAMETER_MECHANISM AS MECHANIZM, PP.RDB$NULL_FLAG AS NIEPUSTY, PP.RDB$DEFAULT_SOURCE AS DOMYSLNA, "
      "PP.RDB$RELATION_NAME AS RELACJA, PP.RDB$FIELD_NAME AS POLE, F.RDB$FIELD_TYPE AS TYP, "
      "F.RDB$FIELD_SUB_TYPE AS PODTYP, F.RDB$FIELD_PRECISION AS PRECYZJA, F.RDB$FIELD_SCALE AS SKALA, "
      "F.RDB$CHARACTER_LENGTH AS ZNAKI, F.RDB$SEGMENT_LENGTH AS SEGMENT, CS.RDB$CHARACTER_SET_NAME AS ZESTAW, "
      "CO.RDB$COLLATION_NAME AS SORTOWANIE "
      "FROM RDB$PROCEDURE_PARAMETERS PP JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = PP.RDB$FIELD_SOURCE "
      "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
      "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
      " AND CO.RDB$COLLATION_ID = COALESCE(PP.RDB$COLLATION_ID, F.RDB$COLLATION_ID) "
      "WHERE PP.RDB$PROCEDURE_NAME = :P AND PP.RDB$PACKAGE_NAME IS NULL "
      "ORDER BY PP.RDB$PARAMETER_TYPE, PP.RDB$PARAMETER_NUMBER"));
  s.setParam(QStringLiteral("P"), nazwa);
  s.execute();
  while (s.next()) {
    QString d = db::SqlText::quotedIdentifier(bezOdstepow(s.value(QStringLiteral("NAZWA")))) + QLatin1Char(' ') + typParametru(s);
    if (s.value(QStringLiteral("NIEPUSTY")).toInt() == 1) d += QStringLiteral(" NOT NULL");
    // The stored default text is appended as it stands, after NOT NULL.
    const QString domyslna = s.value(QStringLiteral("DOMYSLNA")).toString().trimmed();
    if (!domyslna.isEmpty()) d += QLatin1Char(' ') + domyslna;
    (s.value(QStringLiteral("RODZAJ")).toInt() == 0 ? we : wy) << d;
  }
  // Kind 0 rows went to the input list, all others to RETURNS; e.g. one input X INTEGER and one
  // output Y DATE give the header " (X INTEGER) RETURNS (Y DATE)" with the names quoted. A
  // procedure without parameters gets an empty header.
  if (!we.isEmpty()) p.naglowek += QStringLiteral(" (") + we.join(QStringLiteral(", ")) + QLatin1Char(')');
  if (!wy.isEmpty()) p.naglowek += QStringLiteral(" RETURNS (") + wy.join(QStringLiteral(", ")) + QLatin1Char(')');
  return p;
}

// Reads the stored view source and the view's column names in position order; the source is kept
// exactly as stored so CREATE VIEW can reuse it.
Widok czytajWidok(TAktualizacjaBazy& a, const QString& nazwa) {
  Widok w;
  w.nazwa = nazwa;
  w.zrodlo = a.Wartosc(QStringLiteral("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :R"),
                       Parametry({{"R", nazwa}}))
                 .toString();
  db::Statement s(a.DB(), QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :R "
                                         "ORDER BY RDB$FIELD_POSITION"));
  s.setParam(QStringLiteral("R"), nazwa);
  s.execute();
  while (s.next()) w.kolumny << db::SqlText::quotedIdentifier(bezOdstepow(s.value(0)));
  return w;
}

// Normalises a referential rule for the re-added constraint: RESTRICT and an empty rule both
// become NO ACTION, anything else is upper-cased as is, e.g. " cascade " becomes CASCADE.
QString regula(const QString& r) {
  const QString t = r.trimmed().toUpper();
  return t == QLatin1String("RESTRICT") || t.isEmpty() ? QStringLiteral("NO ACTION") : t;
}

// Finds every foreign key whose referenced constraint belongs to the table, keeping each key's own
// index name and the referenced index name in a parallel list.
QList<KluczObcy> kluczeObceDo(TAktualizacjaBazy& a, const QString& tabela) {
  QList<KluczObcy> klucze;
  QList<std::pair<QString, QString>> indeksy;
  {
    db::Statement s(a.DB(), QStringLiteral(
        "SELECT RC.RDB$CONSTRAINT_NAME, RC.RDB$RELATION_NAME, RF.RDB$UPDATE_RULE, RF.RDB$DELETE_RULE, "
        "RC.RDB$INDEX_NAME, PK.RDB$INDEX_NAME "
        "FROM RDB$RELATION_CONSTRAINTS RC "
        "JOIN RDB$REF_CONSTRAINTS RF ON RF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
        "JOIN RDB$RELATION_CONSTRAINTS PK ON PK.RDB$CONSTRAINT_NAME = RF.RDB$CONST_NAME_UQ "
        "WHERE RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND PK.RDB$RELATION_NAME = :T"));
    s.setParam(QStringLiteral("T"), tabela);
    s.execute();
    while (s.next()) {
      KluczObcy k;
      k.nazwa = bezOdstepow(s.value(0));
      k.tabela = bezOdstepow(s.value(1));
      k.przyZmianie = regula(s.value(2).toString());
      k.przyUsunieciu = regula(s.value(3).toString());
      klucze << k;
      indeksy << std::pair{bezOdstepow(s.value(4)), bezOdstepow(s.value(5))};
    }
  }
  // The index columns are read only after the block has ended the catalogue statement; indeksy[i]
  // pairs with klucze[i] because both were appended together.
  for (int i = 0; i < klucze.size(); ++i) {
    klucze[i].kolumny = a.KolumnyIndeksu(indeksy[i].first);
    klucze[i].kolumnyDocelowe = a.KolumnyIndeksu(indeksy[i].second);
  }
  return klucze;
}

// Quotes each column name for the column lists of the re-added constraint.
QStringList wCudzyslowach(const QStringList& lista) {
  QStringList w;
  for (const QString& k : lista) w << db::SqlText::quotedIdentifier(k);
  return w;
}

// Objects depending on the relation, sorted by what the move does with them.
struct Zalezne {
  QStringList procedury;
  QStringList widoki;
  QStringList inne;
};

// Rows with DEPENDED_ON_TYPE 0 name objects depending on the relation; the two subselects give,
// for a trigger, the table it belongs to and, for a field source, a table using it, so the
// relation's own objects can be told apart from others.
Zalezne zalezneOd(TAktualizacjaBazy& a, const QString& relacja) {
  Zalezne z;
  db::Statement s(a.DB(), QStringLiteral(
      "SELECT DISTINCT D.RDB$DEPENDENT_NAME, D.RDB$DEPENDENT_TYPE, "
      "(SELECT T.RDB$RELATION_NAME FROM RDB$TRIGGERS T WHERE T.RDB$TRIGGER_NAME = D.RDB$DEPENDENT_NAME), "
      "(SELECT FIRST 1 RF.RDB$RELATION_NAME FROM RDB$RELATION_FIELDS RF "
      "  WHERE RF.RDB$FIELD_SOURCE = D.RDB$DEPENDENT_NAME) "
      "FROM RDB$DEPENDENCIES D WHERE D.RDB$DEPENDED_ON_NAME = :R AND D.RDB$DEPENDED_ON_TYPE = 0"));
  s.setParam(QStringLiteral("R"), relacja);
  s.execute();
  while (s.next()) {
    const QString nazwa = bezOdstepow(s.value(0));
    const int typ = s.value(1).toInt();
    // Type 5 rows are collected as procedures and type 1 rows other than the relation itself as
    // views; rows for the relation itself or its own objects are skipped, and everything else
    // counts as blocking.
    if (typ == 5)
      z.procedury << nazwa;
    else if (typ == 1 && nazwa != relacja)
      z.widoki << nazwa;
    else if ((typ == 2 && bezOdstepow(s.value(2)) == relacja) || (typ == 3 && bezOdstepow(s.value(3)) == relacja) ||
             nazwa == relacja)
      continue;  // the table's own triggers, checks and computed columns go with it
    else
      z.inne << nazwa;
  }
  return z;
}

}  // namespace

// Only a relation with no RDB$VIEW_BLR yields a row; a view and a missing name both give false.
bool JestTabelaBazowa(TAktualizacjaBazy& a, const QString& nazwa) {
  return a.JestWiersz(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :R AND RDB$VIEW_BLR IS NULL"),
                      Parametry({{"R", nazwa}}));
}

bool PrzeniesDoWidoku(TAktualizacjaBazy& a, const PrzeniesienieDoWidoku& p) {
  // A name that is already a view, or missing, returns false, so a repeated step changes nothing.
  if (!JestTabelaBazowa(a, p.tabela)) return false;
  // no statement of this attachment may still hold the old table or a procedure over it
  a.PolaczPonownie();

  // kolumny, klucz and both table names go into the SQL unquoted, so they must already be valid
  // SQL identifiers.
  const QString kolumny = p.kolumny.join(QStringLiteral(", "));
  QStringList zrodlowe;
  for (const QString& k : p.kolumny) zrodlowe << QStringLiteral("S.") + k;
  const QStringList wszystkie = QStringList(p.kolumny) << p.dodatkoweKolumny;
  // Copies only rows whose key is not yet in the new table, so a rerun after a partial copy adds
  // just the rest; e.g. kolumny A, B plus C filled by 0 give INSERT INTO N (A, B, C) SELECT S.A,
  // S.B, 0 FROM T S WHERE NOT EXISTS (... N.K = S.K).
  a.Wykonaj(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 S WHERE NOT EXISTS (SELECT 1 FROM %1 N WHERE "
                           "N.%5 = S.%5)")
                .arg(p.nowaTabela, wszystkie.join(QStringLiteral(", ")),
                     (zrodlowe + p.dodatkoweWartosci).join(QStringLiteral(", ")), p.tabela, p.klucz));
  // every row of the old table has its equal in the new one
  QStringList rowne;
  // IS NOT DISTINCT FROM treats two nulls as equal, so rows with null columns still match.
  for (const QString& k : p.kolumny) rowne << QStringLiteral("N.%1 IS NOT DISTINCT FROM S.%1").arg(k);
  const qint64 stare = a.Wartosc(QStringLiteral("SELECT COUNT(*) FROM %1").arg(p.tabela)).toLongLong();
  const qint64 zgodne = a.Wartosc(QStringLiteral("SELECT COUNT(*) FROM %1 S JOIN %2 N ON %3")
                                      .arg(p.tabela, p.nowaTabela, rowne.join(QStringLiteral(" AND "))))
                            .toLongLong();
  // The join count must equal the old row count; a differing column makes it fall short, and the
  // step stops before any drop.
  if (zgodne != stare)
    throw AppError(QStringLiteral("Kopia tabeli %1 w tabeli %2 nie zgadza się z oryginałem (wierszy: %3, zgodnych: "
                                  "%4). Tabela %1 pozostaje bez zmian.")
                       .arg(p.tabela, p.nowaTabela)
                       .arg(stare)
                       .arg(zgodne));

  const Zalezne zalezne = zalezneOd(a, p.tabela);
  QStringList obce = zalezne.inne;
  // A view over the table is recreated only when nothing depends on the view itself; otherwise it
  // joins the blocking list.
  for (const QString& w : zalezne.widoki) {
    const Zalezne odWidoku = zalezneOd(a, w);
    if (!odWidoku.procedury.isEmpty() || !odWidoku.widoki.isEmpty() || !odWidoku.inne.isEmpty()) obce << w;
  }
  if (!obce.isEmpty())
    throw AppError(QStringLiteral("Tabela %1 nie może zostać zastąpiona widokiem: zależą od niej obiekty %2. Tabela "
                                  "%1 pozostaje bez zmian.")
                       .arg(p.tabela, obce.join(QStringLiteral(", "))));
  // All definitions are captured before the first change, so a failed read leaves the schema as it
  // was.
  QList<Procedura> procedury;
  for (const QString& n : zalezne.procedury) procedury << czytajProcedure(a, n);
  QList<Widok> widoki;
  for (const QString& n : zalezne.widoki) widoki << czytajWidok(a, n);
  const QList<KluczObcy> klucze = kluczeObceDo(a, p.tabela);

  // the procedures keep their headers (and grants) and get empty bodies for the while
  for (const Procedura& pr : procedury)
    a.Wykonaj(QStringLiteral("ALTER PROCEDURE %1%2 AS BEGIN EXIT; END").arg(db::SqlText::quotedIdentifier(pr.nazwa), pr.naglowek));
  // Views go after the procedures are emptied; the views and then the foreign keys must be gone
  // before the table can be dropped.
  for (const Widok& w : widoki) a.Wykonaj(QStringLiteral("DROP VIEW %1").arg(db::SqlText::quotedIdentifier(w.nazwa)));
  for (const KluczObcy& k : klucze)
    a.Wykonaj(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(db::SqlText::quotedIdentifier(k.tabela), db::SqlText::quotedIdentifier(k.nazwa)));
  // From here the old name is no longer a table; the view takes it at once, showing kolumny from
  // the new table, filtered by warunekWidoku when given.
  a.Wykonaj(QStringLiteral("DROP TABLE %1").arg(p.tabela));
  a.Wykonaj(QStringLiteral("CREATE VIEW %1 (%2) AS SELECT %2 FROM %3%4")
                .arg(p.tabela, kolumny, p.nowaTabela,
                     p.warunekWidoku.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.warunekWidoku));
  // Each foreign key is re-added under its old name on its old table, now referencing the new
  // table by the same key columns, which the new table must therefore have.
  for (const KluczObcy& k : klucze)
    a.Wykonaj(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5) ON UPDATE %6 ON "
                             "DELETE %7")
                  .arg(db::SqlText::quotedIdentifier(k.tabela), db::SqlText::quotedIdentifier(k.nazwa), wCudzyslowach(k.kolumny).join(QStringLiteral(", ")),
                       p.nowaTabela, wCudzyslowach(k.kolumnyDocelowe).join(QStringLiteral(", ")), k.przyZmianie,
                       k.przyUsunieciu));
  // Views are recreated after the view that replaces the table exists, since their stored source
  // still names it.
  for (const Widok& w : widoki)
    a.Wykonaj(QStringLiteral("CREATE VIEW %1 (%2) AS %3")
                  .arg(db::SqlText::quotedIdentifier(w.nazwa), w.kolumny.join(QStringLiteral(", ")), w.zrodlo));
  // Procedures get their stored bodies back last, when every object they read exists again.
  for (const Procedura& pr : procedury)
    a.Wykonaj(QStringLiteral("ALTER PROCEDURE %1%2 AS\n%3").arg(db::SqlText::quotedIdentifier(pr.nazwa), pr.naglowek, pr.zrodlo));
  // The commit comes only after every parked or dropped object is back.
  a.Zatwierdz();
  return true;
}

// The same capture, drop and recreate pattern for one DDL statement, limited to views; a view with
// dependents of its own stops the change before any drop.
void ZmienZWidokami(TAktualizacjaBazy& a, const QString& tabela, const QString& ddl) {
  const Zalezne zalezne = zalezneOd(a, tabela);
  QList<Widok> widoki;
  for (const QString& n : zalezne.widoki) {
    const Zalezne odWidoku = zalezneOd(a, n);
    if (!odWidoku.procedury.isEmpty() || !odWidoku.widoki.isEmpty() || !odWidoku.inne.isEmpty())
      throw AppError(QStringLiteral("Nie można zmienić tabeli %1: od widoku %2 zależą inne obiekty.").arg(tabela, n));
    widoki << czytajWidok(a, n);
  }
  for (const Widok& w : widoki) a.Wykonaj(QStringLiteral("DROP VIEW %1").arg(db::SqlText::quotedIdentifier(w.nazwa)));
  // The DDL runs while none of the captured views exists.
  a.Wykonaj(ddl);
  for (const Widok& w : widoki)
    a.Wykonaj(QStringLiteral("CREATE VIEW %1 (%2) AS %3")
                  .arg(db::SqlText::quotedIdentifier(w.nazwa), w.kolumny.join(QStringLiteral(", ")), w.zrodlo));
  a.Zatwierdz();
}
