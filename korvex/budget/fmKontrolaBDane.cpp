/*
 * Computes the current-balance check for one overall budget version. Weryfikuj reads the act's
 * year, date and order, then sums plan positions by paragraph group and by single paragraph. It
 * turns those sums into a margin, a sign, a verdict and a comparison line. Every sum goes through
 * suma, which joins the shared FROM/WHERE text of zrodlo with one extra condition and binds one
 * map of named parameters. WersjaDoWeryfikacji picks the version to check. TekstWzoru and Liczba
 * only build display text for the window.
 */
#include "korvex/budget/fmKontrolaBDane.h"

#include <QStringList>
#include <QVariantMap>

#include "korvex/budget/dmBudzetJdruk.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace fmKontrolaB {

namespace {

// Null or invalid gives a zero amount, so the NULL that SUM returns over no rows becomes 0. A
// Currency value passes through unchanged. Any other value is parsed from its text, and the double
// conversion is used only when that parse fails.
Currency kwotaKontroli(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
  if (const std::optional<Currency> c = Currency::parse(v.toString())) return *c;
  return Currency::fromDouble(v.toDouble());
}

// The positions of the plan after changes of the version: its unit plans, or adopted plans of
// the acts before it in the year; budgetary unit types only.
QString zrodlo() {
  // The text stops inside "OR (1 = 1 " so the conditions from WhereUchwalyPrzed, each starting
  // with "AND ", join that group. The final "))" closes both the OR group and the outer AND. Only
  // units whose type has BUDZET null or zero are kept.
  return QStringLiteral(
             "FROM KX_BUDZET_J_POZ poz\n"
             "JOIN KX_BUDZET_J bj ON bj.IDSPRAW = poz.IDSPRAW\n"
             "JOIN KX_UCHWALY u ON u.ID_UCHWALY = bj.ID_UCHWALY\n"
             "JOIN KX_S_JB jb ON jb.ID_JB = bj.ID_JB\n"
             "JOIN KX_S_JB_TYPY t ON t.TYP_JB = jb.TYP_JB\n"
             "WHERE COALESCE(t.BUDZET, 0) = 0\n"
             "AND (bj.IDSPRAW IN (SELECT ID_BUD_J FROM KX_BUDZET_O_J WHERE IDSPRAW = :IDSPRAW)\n"
             "  OR (1 = 1 ") +
         dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true) +
         QStringLiteral("))\n");
}

// The condition is appended after zrodlo's WHERE, so it must begin with AND. A statement that
// returns no row also gives a zero amount.
Currency suma(db::Connection& db, const QString& warunek, const QVariantMap& parametry) {
  db::Statement s(db, QStringLiteral("SELECT SUM(poz.WARTOSC) ") + zrodlo() + warunek);
  s.setParams(parametry);
  s.execute();
  return s.next() ? kwotaKontroli(s.value(0)) : Currency();
}

}  // namespace

// The first five lines are the same for both variants. Only the paragraphs named for N and Ws
// change, matching what Weryfikuj sums: 955 for N before 2011, and 957 for N with 950 for Ws from
// 2011.
QString TekstWzoru(bool przed2011) {
  QStringList l{QStringLiteral("pWb <= pDb + N + Ws"), QString(), QStringLiteral("gdzie:"),
                QStringLiteral("pWb - planowane wydatki bieżące"), QStringLiteral("pDb  - planowane dochody bieżące")};
  if (przed2011)
    l << QStringLiteral("N      - nadwyżka budżetowa z lat ubiegłych (§955)")
      << QStringLiteral("Ws   - wolne środki, o których mowa w art. 217 ust. 2 pkt 6 UoFP (§955)");
  else
    l << QStringLiteral("N      - nadwyżka budżetowa z lat ubiegłych (§957)")
      << QStringLiteral("Ws   - wolne środki, o których mowa w art. 217 ust. 2 pkt 6 UoFP (§950)");
  return l.join(QLatin1Char('\n'));
}

// Two decimals, a space between thousands and a comma before the decimals. rightJustified pads on
// the left to 8 characters and leaves longer text whole.
QString Liczba(Currency c) { return c.format(2, QLatin1Char(' '), QLatin1Char(',')).rightJustified(8); }

// Status 9 is tried first and status 0 only when 9 has no row. Within a status, the lowest WERSJA
// wins, then the lowest IDSPRAW. A null IDSPRAW is treated like no row, and the function returns 0
// when both tries fail.
int WersjaDoWeryfikacji(db::Connection& db, int idUchwaly) {
  for (int status : {9, 0}) {
    const QVariant v = db.value(QStringLiteral("SELECT FIRST 1 IDSPRAW FROM KX_BUDZET_O WHERE ID_UCHWALY = :U AND "
                                               "STATUS = :S ORDER BY WERSJA, IDSPRAW"),
                                {{QStringLiteral("U"), idUchwaly}, {QStringLiteral("S"), status}});
    if (!v.isNull() && v.isValid()) return v.toInt();
  }
  return 0;
}

// A missing act row throws, and every later query error also reaches the caller. The year is
// compared as text, which orders four-digit years correctly: "2010" < "2011", so Przed2011 is set,
// N comes from 955 and Ws stays zero.
TWeryfikacja Weryfikuj(db::Connection& db, int idSpraw, int idUchwaly) {
  db::Statement u(db, QStringLiteral("SELECT ROKB, DATA_UOD, KOLEJ_U FROM KX_UCHWALY WHERE ID_UCHWALY = :U"));
  u.setParam(QStringLiteral("U"), idUchwaly);
  u.execute();
  if (!u.next()) throw std::runtime_error("the act is gone");
  const QString rok = u.value(0).toString().trimmed();
  const QVariantMap p{{QStringLiteral("IDSPRAW"), idSpraw},     {QStringLiteral("ROK"), rok},
                      {QStringLiteral("StatusU"), 9},          {QStringLiteral("ID_UCHWALY"), idUchwaly},
                      {QStringLiteral("DATA_U"), u.value(1)},  {QStringLiteral("KOLEJ_U"), u.value(2)}};
  // The act statement is closed before any of the sum statements run on the same connection.
  u.close();

  TWeryfikacja w;
  w.Przed2011 = rok < QLatin1String("2011");
  // a position counts once however many matching groups hold its paragraph
  const QString biezace = QStringLiteral(
      "AND EXISTS (SELECT 1 FROM KX_GRUPY_PAR gp JOIN KX_S_GRUPY_PAR_X g ON g.ID_GRPAR = gp.ID_GRPAR\n"
      "  WHERE gp.PAR = poz.PAR AND g.RODZAJ = 0 AND g.PRZEPLYW = poz.PRZEPLYW AND g.KOD_0 = :KOD_0\n"
      "  AND POSITION(poz.PAR4 IN g.PAR4GSET) > 0\n"
      "  AND COALESCE(gp.DATA_OD, :DATA_U) <= :DATA_U AND COALESCE(gp.DATA_DO, :DATA_U) >= :DATA_U\n"
      "  AND COALESCE(g.DATA_OD, :DATA_U) <= :DATA_U AND COALESCE(g.DATA_DO, :DATA_U) >= :DATA_U)");
  // KOD_0 goes only into this copy, so the paragraph sums bind the plain map. The second insert
  // replaces B000 with DB00 for the revenue sum.
  QVariantMap pk = p;
  pk.insert(QStringLiteral("KOD_0"), QStringLiteral("B000"));
  w.pWb = suma(db, biezace, pk);
  pk.insert(QStringLiteral("KOD_0"), QStringLiteral("DB00"));
  w.pDb = suma(db, biezace, pk);
  auto paragraf = [&](const char* par) {
    QVariantMap pp = p;
    pp.insert(QStringLiteral("PAR"), QString::fromLatin1(par));
    return suma(db, QStringLiteral("AND poz.PAR = :PAR"), pp);
  };
  if (w.Przed2011) {
    w.N = paragraf("955");
  } else {
    w.N = paragraf("957");
    w.Ws = paragraf("950");
  }
  // Example: pDb 100, N 20, Ws 5, pWb 130 give a margin of -5, so the rule fails and Znak is ">".
  // A margin of exactly 0 still passes and shows "=".
  w.Margines = w.pDb + w.N + w.Ws - w.pWb;
  w.Spelnione = w.Margines >= Currency();
  w.Znak = w.Margines < Currency() ? QStringLiteral(">") : w.Margines.isZero() ? QStringLiteral("=") : QStringLiteral("<");
  w.Werdykt = w.Spelnione ? QStringLiteral("Ograniczenie jest spełnione") : QStringLiteral("Ograniczenie NIE jest spełnione");
  // N and Ws are printed as one number. Before 2011 Ws is zero, so that number is N alone.
  w.Porownanie = Liczba(w.pWb) + u' ' + w.Znak + u' ' + Liczba(w.pDb) + QStringLiteral(" + ") + Liczba(w.N + w.Ws);
  return w;
}

}  // namespace fmKontrolaB
