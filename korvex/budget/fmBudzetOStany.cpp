/*
 * Reads the still undistributed start-of-year states of the unit plans included in an overall
 * version and lets rows be zeroed. The remaining states are written back as flow S positions, and
 * the VAL_R1 of each written plan is set to 0. Wczytaj replaces Wiersze and clears zapisano_.
 * Zapisz sets zapisano_ only after a commit, so the button stays disabled until the next Wczytaj.
 */
#include "korvex/budget/fmBudzetOStany.h"

#include "korvex/shell/dmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"

namespace fmBudzetO {

namespace {
// Only level exactly 5 of P_BO allows writing; any other level keeps Zapisz disabled.
bool prawoZapisu() { return dmMain::Uprawnienie(QStringLiteral("P_BO")) == 5; }
}  // namespace

bool PokazStanyPoczatkowe(db::Connection& db, int idSprawO, int wersja) {
  // A version number of 0 or below, or a key of 0, skips the query and hides the page.
  if (wersja <= 0 || idSprawO == 0) return false;
  return db.value(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O_J oj JOIN KX_BUDZET_J bj ON bj.IDSPRAW = oj.ID_BUD_J "
                                 "WHERE oj.IDSPRAW = :S AND bj.VAL_R1 <> 0"),
                  {{QStringLiteral("S"), idSprawO}})
             .toInt() > 0;
}

void TStanyPoczatkowe::Wczytaj(db::Connection& db, int idSprawO) {
  // Gives one row for each pair of unit and chapter (DZIAL, ROZDZIAL) where the plan has
  // positions, and each row carries the plan's whole VAL_R1. The GROUP BY over every selected
  // column folds repeated positions in the same chapter into one row.
  db::Statement s(db, QStringLiteral(
                          "SELECT jb.KOD_JB, jb.NAZWA, poz.IDSPRAW, poz.DZIAL, poz.ROZDZIAL, bj.VAL_R1\n"
                          "FROM KX_BUDZET_J_POZ poz\n"
                          "JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW\n"
                          "JOIN KX_S_JB jb ON jb.ID_JB = bj.ID_JB\n"
                          "WHERE poz.IDSPRAW IN (SELECT ID_BUD_J FROM KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW = :IDSPRAW)\n"
                          "AND bj.VAL_R1 <> 0\n"
                          "GROUP BY jb.KOD_JB, jb.NAZWA, poz.IDSPRAW, poz.DZIAL, poz.ROZDZIAL, bj.VAL_R1\n"
                          "ORDER BY jb.KOD_JB, jb.NAZWA, poz.DZIAL, poz.ROZDZIAL"));
  s.setParam(QStringLiteral("IDSPRAW"), idSprawO);
  s.execute();
  QVector<TStanPoczatkowy> nowe;
  while (s.next()) {
    TStanPoczatkowy w;
    w.KodJB = s.value(0).toString().trimmed();
    w.Nazwa = s.value(1).toString().trimmed();
    w.IdSpraw = s.value(2).toInt();
    w.Dzial = s.value(3).toString().trimmed();
    w.Rozdzial = s.value(4).toString().trimmed();
    w.Wartosc = Currency::fromDouble(s.value(5).toDouble()).rounded(2);
    nowe << w;
  }
  // The rows are collected in a local list, so if the query throws, the page keeps its old rows.
  Wiersze = nowe;
  zapisano_ = false;
}

void TStanyPoczatkowe::Usun(int wiersz) {
  // Zeroing instead of removing keeps the row indices stable. Zapisz skips zero rows.
  if (wiersz >= 0 && wiersz < Wiersze.size()) Wiersze[wiersz].Wartosc = Currency();
}

bool TStanyPoczatkowe::ZapiszWlaczony() const { return !Wiersze.isEmpty() && !zapisano_ && prawoZapisu(); }

bool TStanyPoczatkowe::Zapisz(db::Connection& db) {
  if (!ZapiszWlaczony()) return false;
  // The previous autocommit mode is saved here and restored on both the error path and the success
  // path.
  const bool ac = db.autoCommit();
  db.setAutoCommit(false);
  try {
    for (const TStanPoczatkowy& w : Wiersze) {
      // A row zeroed by Usun writes no position and does not zero its plan's VAL_R1.
      if (w.Wartosc.isZero()) continue;
      db.execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, DZIAL, ROZDZIAL, WARTOSC, PRZEPLYW, ID_ZRFIN, "
                                "ID_KONTR, STAT_KONTR, ID_ZADANIA, PAR, PAR4) VALUES (0, :S, :D, :R, :W, 'S', 0, 0, '0', 0, "
                                "'', '')"),
                 {{QStringLiteral("S"), w.IdSpraw},
                  {QStringLiteral("D"), w.Dzial},
                  {QStringLiteral("R"), w.Rozdzial},
                  {QStringLiteral("W"), w.Wartosc.toDouble()}});
      // Runs once per written row, so a plan spread over several chapters is zeroed repeatedly
      // within the same transaction.
      db.execute(QStringLiteral("UPDATE KX_BUDZET_J SET VAL_R1 = 0 WHERE IDSPRAW = :S"), {{QStringLiteral("S"), w.IdSpraw}});
    }
    db.commit();
  } catch (const std::exception&) {
    // A failing rollback is swallowed so that the autocommit restore and the message still run.
    try {
      db.rollback();
    } catch (...) {
    }
    db.setAutoCommit(ac);
    gui::messageBox().show(
        QStringLiteral("UWAGA! Wystąpił błąd zapisu. Zmiany nie zostały zapisane do bazy danych"), QString());
    return false;
  }
  db.setAutoCommit(ac);
  zapisano_ = true;
  return true;
}

}  // namespace fmBudzetO
