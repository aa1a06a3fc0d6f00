/*
 * Creates, numbers, approves, archives and copies versions of a unit's plan (mode 1 selects the
 * request tables, any other mode the plan tables). The public state changes read the version first
 * with stanWersji, then write inside jednaTransakcja, which commits or rolls back and puts the
 * connection's auto-commit setting back. The copy helpers (KopiujPozycje, KopiujZawartosc,
 * KopiujZadania, DodajWnioskiUchwalyDoWersji) never commit and are run inside such a transaction.
 * Positions are copied first, because KopiujPozycje returns the old-to-new IDD table that
 * KopiujZawartosc uses to re-point splits and notes. NowaWersja locks the unit's KX_S_JB row so
 * that version numbers stay unique until the caller commits.
 */
#include "korvex/budget/BudzetJWersje.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QStringList>

#include "korvex/budget/BudzetJPozycje.h"
#include "korvex/budget/fmSzacowanie.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Rtf.h"
#include "platform/sys/SilentAbort.h"

namespace BudzetJWersje {

namespace {

// Default message of jednaTransakcja, shown after a rollback caused by any std::exception other
// than SilentAbort.
const QString kBladZapisu = QStringLiteral("UWAGA! Wystąpił błąd zapisu. Zmiany nie zostały zapisane do bazy danych");

// NULL reads as 0, so a MAX() over no rows gives 0 and NowaWersja numbers the first version 0 + 1
// = 1.
int wCalk(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }
// NULL reads as empty and other values are trimmed, so padded CHAR values compare equal to plain
// text, as in the check for flow "Z".
QString wTekst(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// Status and approval date of a version; false when it is gone.
bool stanWersji(db::Connection& db, int tryb, int idSpraw, int& status, bool& zatwierdzona, QVariantMap* wiersz = nullptr) {
  // Only the first row for the key is read; the version's unit, resolution and notes are fetched
  // in the same query for callers that pass wiersz.
  db::Statement s(db, QStringLiteral("SELECT STATUS, DATAZATW, ID_JB, ID_UCHWALY, UWAGI FROM ") + TabelaWersji(tryb) +
                          QStringLiteral(" WHERE IDSPRAW=:ID"));
  s.setParam(QStringLiteral("ID"), idSpraw);
  s.execute();
  // On a missing row the outputs are left untouched, which is why every caller initialises status
  // and zatwierdzona first.
  if (!s.next()) return false;
  status = wCalk(s.value(0));
  // Approval is the presence of DATAZATW alone; it is independent of STATUS, so a version can be
  // approved at status 0 or 1.
  zatwierdzona = !s.value(1).isNull();
  // Optional: UstawOstateczna needs the unit and resolution of the version, and KopiujWersje also
  // needs its notes.
  if (wiersz) {
    wiersz->insert(QStringLiteral("ID_JB"), s.value(2));
    wiersz->insert(QStringLiteral("ID_UCHWALY"), s.value(3));
    wiersz->insert(QStringLiteral("UWAGI"), s.value(4));
  }
  return true;
}

// Runs the work as one transaction: committed, or rolled back with the save error shown. The
// auto-commit setting of the connection is off meanwhile and restored whatever happens.
template <typename F>
bool jednaTransakcja(db::Connection& db, F&& praca, const QString& blad = kBladZapisu) {
  // The current auto-commit value is captured before it is switched off and restored by the guard
  // on every exit from the function.
  const auto ac = qScopeGuard([&db, bylo = db.autoCommit()] { db.setAutoCommit(bylo); });
  db.setAutoCommit(false);
  try {
    // An exception thrown by the work or by the commit leads to the same rollback path below.
    praca();
    db.commit();
    return true;
  } catch (const SilentAbort&) {
    try {
      // A failing rollback is swallowed so that the result stays false rather than turning into a
      // new exception.
      db.rollback();
    } catch (...) {
    }
    return false;
  } catch (const std::exception&) {
    try {
      db.rollback();
    } catch (...) {
    }
    gui::messageBox().show(blad, QString());
    return false;
  }
}

// Shared stamp parameters: T is the current time and O the session user, bound to
// LASTMODIFY/LASTOPERMOD and the approval or verification columns.
QVariantMap znacznik() {
  return {{QStringLiteral("T"), QDateTime::currentDateTime()}, {QStringLiteral("O"), Sesja().UserID}};
}

// Inserts the rows of the select into the table with some columns replaced.
void kopiujWiersze(db::Connection& db, const QString& select, const QVariantMap& parametry, const QString& tabela,
                   const QVariantMap& zamiany, const std::function<bool(QVariantMap&)>& popraw = {}) {
  // Generic copier: the select names the rows, zamiany overwrites columns in each row, and popraw
  // may edit or drop a row before it is inserted.
  db::Statement s(db, select);
  s.setParams(parametry);
  s.execute();
  // All rows are read and the statement is closed before any insert, so rows added to the table
  // being read are not fetched again by the open cursor.
  std::vector<QVariantMap> wiersze;
  while (s.next()) {
    QVariantMap w;
    // Column names are uppercased so that zamiany and popraw can address keys such as "IDD" or
    // "ID_ZHIST" whatever case the driver reports.
    for (int i = 0; i < s.columnCount(); ++i) w.insert(s.column(i).name.toUpper(), s.value(i));
    wiersze.push_back(std::move(w));
  }
  s.close();
  for (QVariantMap& w : wiersze) {
    // Replacements win over copied values, for example IDSPRAW set to the target version.
    for (auto it = zamiany.cbegin(); it != zamiany.cend(); ++it) w.insert(it.key(), it.value());
    // When popraw returns false the row is skipped; it may also rewrite values, such as a new IDD
    // or history number.
    if (popraw && !popraw(w)) continue;
    // The columns and placeholders both come from the map's keys in the same order, e.g. keys
    // {IDD, IDSPRAW} give "(IDD,IDSPRAW) VALUES (:IDD,:IDSPRAW)".
    const QStringList kolumny = w.keys();
    QStringList param;
    for (const QString& k : kolumny) param << QLatin1Char(':') + k;
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, kolumny.join(QLatin1Char(',')),
                                                                     param.join(QLatin1Char(','))),
               w);
  }
}

}  // namespace

// An empty message selects the default kBladZapisu; any other text is shown instead of it.
bool JednaTransakcja(db::Connection& db, const std::function<void()>& praca, const QString& blad) {
  return blad.isEmpty() ? jednaTransakcja(db, praca) : jednaTransakcja(db, praca, blad);
}

// Only mode 1 means requests; 0 and every other value select the plan tables.
QString TabelaWersji(int tryb) { return tryb == 1 ? QStringLiteral("KX_WNIOSEK_J") : QStringLiteral("KX_BUDZET_J"); }
QString TabelaPozycji(int tryb) {
  return tryb == 1 ? QStringLiteral("KX_WNIOSEK_J_POZ") : QStringLiteral("KX_BUDZET_J_POZ");
}

int NowaWersja(db::Connection& db, int tryb, int idJB, int idUchwaly) {
  // the unit's row is the lock of its version numbers until the caller's commit
  if (!dmMain::WykonajSQL(QStringLiteral("UPDATE KX_S_JB SET ID_JB = ID_JB WHERE ID_JB = :ID"), true, false,
                          {{QStringLiteral("ID"), idJB}}))
    throw SilentAbort();
  // Numbers run per unit and resolution, archived versions included: with versions 1, 2 and an
  // archived 3 the next one is 4.
  const QVariantMap klucz{{QStringLiteral("JB"), idJB}, {QStringLiteral("U"), idUchwaly}};
  const int nr = wCalk(db.value(QStringLiteral("SELECT MAX(WERSJA) FROM ") + TabelaWersji(tryb) +
                                    QStringLiteral(" WHERE ID_JB=:JB AND ID_UCHWALY=:U"),
                                klucz)) +
                 1;
  QVariantMap p = klucz;
  p.insert(QStringLiteral("W"), nr);
  // The current year comes from the main data module when it exists; otherwise ROK is written
  // empty.
  p.insert(QStringLiteral("R"), dtmMain() ? dtmMain()->RokBiezacy().trimmed() : QString());
  p.insert(QStringLiteral("O"), Sesja().UserID);
  p.insert(QStringLiteral("D"), QDate::currentDate());
  // The new version starts at status 1 with today as its start date and the session user as its
  // founder; the key returned by RETURNING is the result.
  return db
      .value(QStringLiteral("INSERT INTO ") + TabelaWersji(tryb) +
                 QStringLiteral(" (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY, DATAROZP, STARTOPER) VALUES (0, "
                                ":JB, :R, 1, :W, :U, :D, :O) RETURNING IDSPRAW"),
             p)
      .toInt();
}

bool Zatwierdz(db::Connection& db, int tryb, int idSpraw) {
  int status = 0;
  bool zatw = false;
  // Refused without writing when the version is gone, not of status 0 or 1, or already approved.
  if (!stanWersji(db, tryb, idSpraw, status, zatw) || (status != 0 && status != 1) || zatw) return false;
  return jednaTransakcja(db, [&] {
    QVariantMap p = znacznik();
    p.insert(QStringLiteral("ID"), idSpraw);
    p.insert(QStringLiteral("D"), QDate::currentDate());
    // The repeated DATAZATW IS NULL keeps the first approval date and user if another workstation
    // approved the version after stanWersji read it.
    db.execute(QStringLiteral("UPDATE ") + TabelaWersji(tryb) +
                   QStringLiteral(" SET ZATWOPER=:O, DATAZATW=:D, LASTMODIFY=:T, LASTOPERMOD=:O WHERE IDSPRAW=:ID "
                                  "AND DATAZATW IS NULL"),
               p);
  });
}

bool Archiwizuj(db::Connection& db, int tryb, int idSpraw) {
  int status = 0;
  bool zatw = false;
  // Unlike Zatwierdz, approval is not checked: approved versions of status 0 or 1 may be archived
  // as well.
  if (!stanWersji(db, tryb, idSpraw, status, zatw) || (status != 0 && status != 1)) return false;
  return jednaTransakcja(db, [&] {
    QVariantMap p = znacznik();
    p.insert(QStringLiteral("ID"), idSpraw);
    db.execute(QStringLiteral("UPDATE ") + TabelaWersji(tryb) +
                   QStringLiteral(" SET STATUS=10, LASTMODIFY=:T, LASTOPERMOD=:O WHERE IDSPRAW=:ID"),
               p);
  });
}

bool UstawOstateczna(db::Connection& db, int tryb, int idSpraw) {
  int status = 0;
  bool zatw = false;
  QVariantMap w;
  // an adopted version (9) belongs to the plan in force: never demoted to a final one
  if (!stanWersji(db, tryb, idSpraw, status, zatw, &w) || (status != 1 && status != 2)) return false;
  return jednaTransakcja(db, [&] {
    // Every status-0 version of the same unit and resolution is first set back to 1, so after the
    // commit this version is the status-0 one there.
    db.execute(QStringLiteral("UPDATE ") + TabelaWersji(tryb) +
                   QStringLiteral(" SET STATUS=1 WHERE STATUS=0 AND ID_UCHWALY=:U AND ID_JB=:JB"),
               {{QStringLiteral("U"), w.value(QStringLiteral("ID_UCHWALY"))},
                {QStringLiteral("JB"), w.value(QStringLiteral("ID_JB"))}});
    QVariantMap p = znacznik();
    p.insert(QStringLiteral("ID"), idSpraw);
    // Promotion also stamps the verification date and user with the current time and the session
    // user.
    db.execute(QStringLiteral("UPDATE ") + TabelaWersji(tryb) +
                   QStringLiteral(" SET STATUS=0, LASTMODIFY=:T, LASTOPERMOD=:O, DATAWERYF=:T, WERYFOPER=:O WHERE "
                                  "IDSPRAW=:ID"),
               p);
  });
}

void DodajWnioskiUchwalyDoWersji(db::Connection& db, int idUchwaly, int idJB, int idCel) {
  // In request versions ID_UCHWALY holds the request's key (NowyWniosek passes it to NowaWersja),
  // so the joins reach the request and select those of this unit placed in this resolution, taking
  // only their status-9 versions.
  db::ReadOnlySqlQuery q(db);
  q.setSql(QStringLiteral("select p.* from KX_WNIOSEK_J_POZ p join KX_WNIOSEK_J w on p.IDSPRAW=w.IDSPRAW join "
                          "KX_WNIOSKI wn on w.ID_UCHWALY=wn.ID_WNIOSKU where wn.ID_UCHWALY=:U and wn.ID_JB=:JB and "
                          "p.PRZEPLYW<>'Z' and w.STATUS=9 order by p.IDD"));
  q.setParam(QStringLiteral("U"), idUchwaly);
  q.setParam(QStringLiteral("JB"), idJB);
  q.open();
  // Each row is handed to BudzetJPozycje::DolaczPozycje with 1, the same value WlaczDoUchwaly's
  // merge uses; UsunZUchwaly's merge passes -1.
  for (q.first(); !q.eof(); q.next()) BudzetJPozycje::DolaczPozycje(db, idCel, q, 1);
  q.close();
}

void KopiujZadania(db::Connection& db, const QString& selectZadan, const QVariantMap& parametry, int tryb, int idCel) {
  // The sign of ID_UCHWALY marks the kind of entry: for target 57, mode 1 writes 57 (approved
  // entry) and mode 0 writes -57 (proposal).
  kopiujWiersze(db, selectZadan, parametry, QStringLiteral("KX_ZADANIA"),
                {{QStringLiteral("ID_UCHWALY"), tryb == 1 ? idCel : -idCel}}, [&db, tryb](QVariantMap& w) {
                  const int id = wCalk(w.value(QStringLiteral("ID_ZADANIA")));
                  const int hist = wCalk(w.value(QStringLiteral("ID_ZHIST")));
                  if (tryb == 1) {
                    // A task for which BudzetJPozycje reports a newer version is not approved from
                    // this proposal.
                    if (BudzetJPozycje::JestNowszaWersjaZadania(db, id, hist)) return false;
                    const QDate od = w.value(QStringLiteral("DATAH_OD")).toDate();
                    // The validity of the task's previous entry (highest earlier history number
                    // among non-proposals) is closed on the day before the new entry's DATAH_OD;
                    // with no start date or history number nothing is closed.
                    if (hist != 0 && od.isValid()) {
                      const QVariant poprz = db.value(
                          QStringLiteral("select max(ID_ZHIST) from KX_ZADANIA where ID_ZHIST<:H and ID_ZADANIA=:Z "
                                         "AND ID_UCHWALY>=0"),
                          {{QStringLiteral("H"), hist}, {QStringLiteral("Z"), id}});
                      if (!poprz.isNull())
                        db.execute(QStringLiteral("update KX_ZADANIA set DATAH_DO=:D where ID_ZADANIA=:Z and "
                                                  "ID_ZHIST=:H"),
                                   {{QStringLiteral("D"), od.addDays(-1)},
                                    {QStringLiteral("Z"), id},
                                    {QStringLiteral("H"), poprz}});
                    }
                  }
                  // The history number is queried per row, after the previous rows were inserted,
                  // so two rows of one task with a maximum of 4 get 5 and then 6.
                  w.insert(QStringLiteral("ID_ZHIST"),
                           wCalk(db.value(QStringLiteral("SELECT MAX(ID_ZHIST) FROM KX_ZADANIA WHERE ID_ZADANIA=:Z"),
                                          {{QStringLiteral("Z"), id}})) +
                               1);
                  return true;
                });
}

void KopiujZadaniaWersji(db::Connection& db, int idZrodla, int idCel) {
  // The source's entries with a positive key, plus its proposals (negative key) only for tasks
  // that have no positive entry; mode 0 makes all of them proposals of the target.
  KopiujZadania(db,
                QStringLiteral("SELECT * FROM KX_ZADANIA WHERE ID_UCHWALY = :S UNION ALL SELECT * FROM KX_ZADANIA WHERE "
                               "ID_UCHWALY = -:S and ID_ZADANIA NOT IN (SELECT ID_ZADANIA FROM KX_ZADANIA WHERE "
                               "ID_UCHWALY = :S)"),
                {{QStringLiteral("S"), idZrodla}}, 0, idCel);
}

void KopiujZawartosc(db::Connection& db, int tryb, int idZrodla, int idCel, const QHash<int, int>& nowePozycje) {
  const QString pozycje = TabelaPozycji(tryb);
  // Splits and notes of positions that were not copied are dropped; the others are re-pointed from
  // the old IDD to the new one.
  auto mapuj = [&nowePozycje](QVariantMap& w) {
    const auto it = nowePozycje.constFind(wCalk(w.value(QStringLiteral("IDD"))));
    if (it == nowePozycje.constEnd()) return false;
    w.insert(QStringLiteral("IDD"), *it);
    return true;
  };
  {
    // Scoped so that this wait message closes before the task copy starts.
    fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Kopiowanie źródeł finansowania ..."));
    kopiujWiersze(db,
                  QStringLiteral("select z.* from ") + pozycje +
                      QStringLiteral(" p join KX_ZADANIA_K z on z.IDD=p.IDD where p.IDSPRAW=:S"),
                  {{QStringLiteral("S"), idZrodla}}, QStringLiteral("KX_ZADANIA_K"), {}, mapuj);
  }
  KopiujZadaniaWersji(db, idZrodla, idCel);
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Kopiowanie uwag ..."));
  // notes keep their kind letter: plan notes stay plan notes
  const QString kolumny = QStringLiteral("IDD, IDSPRAW, ID_ZF, ID_UCHWALY, KOD, PRZEPLYW, UWAGI");
  // Flow-level notes (no position, KOD starting with PRZ) are moved to the target version
  // unchanged otherwise.
  kopiujWiersze(db,
                QStringLiteral("select ") + kolumny +
                    QStringLiteral(" from KX_UWAGI where IDSPRAW=:S and IDD is null and ID_UCHWALY is null and KOD "
                                   "starting with 'PRZ'"),
                {{QStringLiteral("S"), idZrodla}}, QStringLiteral("KX_UWAGI"), {{QStringLiteral("IDSPRAW"), idCel}});
  // Position and source notes are found through the source's positions, get the target IDSPRAW and
  // are kept only when their IDD maps to a copied position.
  kopiujWiersze(db,
                QStringLiteral("select u.IDD, u.IDSPRAW, u.ID_ZF, u.ID_UCHWALY, u.KOD, u.PRZEPLYW, u.UWAGI from KX_UWAGI "
                               "u join ") +
                    pozycje +
                    QStringLiteral(" p on p.IDD=u.IDD where p.IDSPRAW=:S and u.ID_UCHWALY is null and (u.KOD starting "
                                   "with 'POZ' or u.KOD starting with 'ZRF')"),
                {{QStringLiteral("S"), idZrodla}}, QStringLiteral("KX_UWAGI"), {{QStringLiteral("IDSPRAW"), idCel}},
                mapuj);
}

QString Uzasadnienie(db::Connection& db, int tryb, int idSpraw, const QString& przeplyw) {
  // KOD is "PRZW" in request mode and "PRZB" otherwise; FIRST 1 takes one note, and no note gives
  // an empty string.
  return db
      .value(QStringLiteral("SELECT FIRST 1 UWAGI FROM KX_UWAGI WHERE IDSPRAW=:S AND PRZEPLYW=:F AND KOD=:K AND IDD IS "
                            "NULL AND ID_ZF IS NULL AND ID_UCHWALY IS NULL"),
             {{QStringLiteral("S"), idSpraw},
              {QStringLiteral("F"), przeplyw},
              {QStringLiteral("K"), QStringLiteral("PRZ") + (tryb == 1 ? QLatin1Char('W') : QLatin1Char('B'))}})
      .toString();
}

void ZapiszUzasadnienie(db::Connection& db, int tryb, int idSpraw, const QString& przeplyw, const QString& tekst) {
  // cut at the first NUL, as every note is
  const QString t = tekst.left(tekst.indexOf(QChar(0)) < 0 ? tekst.size() : tekst.indexOf(QChar(0)));
  // rich text of blanks only counts as empty
  const bool pusty = t.trimmed().isEmpty() || report::rtfToHtml(t).plain.trimmed().isEmpty();
  // The old note is deleted and the new one inserted in one transaction, so a failure keeps the
  // previous text; errors are shown by jednaTransakcja, and the result is not returned.
  jednaTransakcja(db, [&] {
    const QVariantMap k{{QStringLiteral("S"), idSpraw},
                        {QStringLiteral("F"), przeplyw},
                        {QStringLiteral("K"), QStringLiteral("PRZ") + (tryb == 1 ? QLatin1Char('W') : QLatin1Char('B'))}};
    db.execute(QStringLiteral("DELETE FROM KX_UWAGI WHERE IDSPRAW=:S AND PRZEPLYW=:F AND KOD=:K AND IDD IS NULL AND "
                              "ID_ZF IS NULL AND ID_UCHWALY IS NULL"),
               k);
    // After the delete an empty text stops here, which is how clearing a justification removes it.
    if (pusty) return;
    QVariantMap p = k;
    p.insert(QStringLiteral("U"), t);
    db.execute(QStringLiteral("INSERT INTO KX_UWAGI (IDD, IDSPRAW, ID_ZF, ID_UCHWALY, KOD, PRZEPLYW, UWAGI) VALUES (NULL, "
                              ":S, NULL, NULL, :K, :F, :U)"),
               p);
  });
}

QHash<int, int> KopiujPozycje(db::Connection& db, int tryb, int idZrodla, int idCel) {
  fmCzekajObliczenia::Czekaj czekaj(tryb == 1 ? QStringLiteral("Kopiowanie pozycji wniosku ...")
                                              : QStringLiteral("Zapisuję plan ..."));
  const QString tabela = TabelaPozycji(tryb);
  // request positions carry their own note column
  const QString kolumny = QStringLiteral("ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, ID_KONTR, ID_ZRFIN, STAT_KONTR, "
                                         "PRZEPLYW, WARTOSC") +
                          (tryb == 1 ? QStringLiteral(", UWAGI") : QString());
  // Source positions are read in IDD order so the new keys are created in the same order.
  db::Statement s(db, QStringLiteral("select IDD, ") + kolumny + QStringLiteral(" from ") + tabela +
                          QStringLiteral(" where IDSPRAW=:S order by IDD"));
  s.setParam(QStringLiteral("S"), idZrodla);
  s.execute();
  std::vector<QVariantMap> pozycje;
  while (s.next()) {
    QVariantMap w;
    for (int i = 0; i < s.columnCount(); ++i) w.insert(s.column(i).name.toUpper(), s.value(i));
    pozycje.push_back(std::move(w));
  }
  s.close();
  QStringList param;
  // Placeholders are built from the same column list split on ", ", so each :NAME matches a key
  // read from the source row.
  for (const QString& k : kolumny.split(QStringLiteral(", "))) param << QLatin1Char(':') + k;
  // IDD is inserted as 0 and RETURNING IDD yields the key the new row ends up with.
  const QString wstaw = QStringLiteral("INSERT INTO %1 (IDD, IDSPRAW, %2) VALUES (0, :IDSPRAW, %3) RETURNING IDD")
                            .arg(tabela, kolumny, param.join(QStringLiteral(", ")));
  QHash<int, int> nowe;
  for (QVariantMap& w : pozycje) {
    // The old IDD is taken out of the row so it is not bound, and is kept only as the key of the
    // mapping.
    const int stary = wCalk(w.take(QStringLiteral("IDD")));
    w.insert(QStringLiteral("IDSPRAW"), idCel);
    // Result such as {101 → 205, 102 → 206}, used by KopiujZawartosc to re-point splits and notes.
    nowe.insert(stary, db.value(wstaw, w).toInt());
  }
  return nowe;
}

void KopiujWersjeWniosku(db::Connection& db, int idZrodla, int idCel) {
  // Positions are copied first because their key table is an argument of the content copy.
  KopiujZawartosc(db, 1, idZrodla, idCel, KopiujPozycje(db, 1, idZrodla, idCel));
}

int NowaPustaWersja(db::Connection& db, int idJB, int idUchwaly) {
  int id = 0;
  // The version and the merged requests share one transaction; after a rollback 0 is returned
  // although id was already assigned.
  if (!jednaTransakcja(db, [&] {
        id = NowaWersja(db, 0, idJB, idUchwaly);
        DodajWnioskiUchwalyDoWersji(db, idUchwaly, idJB, id);
      }))
    return 0;
  return id;
}

int KopiujWersje(db::Connection& db, int idZrodla, int idJB, int idUchwaly) {
  int id = 0;
  const bool ok = jednaTransakcja(db, [&] {
    int status = 0;
    bool zatw = false;
    QVariantMap zrodlo;
    // A missing source aborts the transaction before the new version is numbered.
    if (!stanWersji(db, 0, idZrodla, status, zatw, &zrodlo)) throw db::DbError(QStringLiteral("Brak wersji."));
    id = NowaWersja(db, 0, idJB, idUchwaly);
    // The new version takes over the source version's notes.
    db.execute(QStringLiteral("UPDATE KX_BUDZET_J SET UWAGI=:U WHERE IDSPRAW=:ID"),
               {{QStringLiteral("U"), zrodlo.value(QStringLiteral("UWAGI"))}, {QStringLiteral("ID"), id}});
    KopiujZawartosc(db, 0, idZrodla, id, KopiujPozycje(db, 0, idZrodla, id));
  });
  return ok ? id : 0;
}

// A static function object returned by reference, so callers can replace the recalculation; the
// default opens the estimation dialog on the rows.
std::function<void(db::MemTable&)>& PrzeliczeniePlanuPoprzedniegoRoku() {
  // the recalculation dialog over the copied rows; cancelled, it leaves them as they are
  static std::function<void(db::MemTable&)> f = [](db::MemTable& wiersze) {
    fmSzacowanie::PokazSzacowanie(QLatin1Char(' '), &wiersze, false);
  };
  return f;
}

int PrzepiszPlanPoprzedniegoRoku(db::Connection& db, int idJB, int idUchwaly, int rokB, db::Dataset& wiersze) {
  int id = 0;
  QStringList pominiete;
  const bool ok = jednaTransakcja(db, [&] {
    // Version, positions, splits and merged requests are created in one transaction, so a failure
    // leaves none of them.
    id = NowaWersja(db, 0, idJB, idUchwaly);
    {
      fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Kopiowanie planu ..."));
      db::Statement dodaj(db, QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, "
                                             "PAR, PAR4, WARTOSC, PRZEPLYW, ID_ZRFIN, ID_KONTR, STAT_KONTR) VALUES (0, "
                                             ":IDSPRAW, :ID_ZADANIA, :DZIAL, :ROZDZIAL, :PAR, :PAR4, :WARTOSC, "
                                             ":PRZEPLYW, 0, 0, '')"));
      // Index order follows the list: f[0] is ID_ZADANIA and f[6] is PRZEPLYW.
      const std::vector<db::Field*> f =
          wiersze.fieldList(QStringLiteral("ID_ZADANIA;DZIAL;ROZDZIAL;PAR;PAR4;WARTOSC;PRZEPLYW"));
      for (int r = 0; r < wiersze.rowCount(); ++r) {
        db::Dataset::RowContext ctx(wiersze, r);
        // task markers are proposals of the old version, not plan
        if (wTekst(f[6]->value()) == QLatin1String("Z")) continue;
        // Text values are trimmed and WARTOSC is read as a double; source, contractor and
        // contractor status are written as 0, 0 and empty.
        dodaj.setParams({{QStringLiteral("IDSPRAW"), id},
                         {QStringLiteral("ID_ZADANIA"), wCalk(f[0]->value())},
                         {QStringLiteral("DZIAL"), wTekst(f[1]->value())},
                         {QStringLiteral("ROZDZIAL"), wTekst(f[2]->value())},
                         {QStringLiteral("PAR"), wTekst(f[3]->value())},
                         {QStringLiteral("PAR4"), wTekst(f[4]->value())},
                         {QStringLiteral("WARTOSC"), f[5]->value().toDouble()},
                         {QStringLiteral("PRZEPLYW"), wTekst(f[6]->value())}});
        dodaj.execute();
      }
    }
    fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Kopiowanie źródeł finansowania ..."));
    // The splits are read for the year before rokB and written below for rokB itself.
    const QString rokPoprz = QString::number(rokB - 1);
    // Sums of last year's splits in adopted (status 9) plan versions of the unit, one row per
    // position fields, task, flow and funding source.
    db::Statement zr(db, QStringLiteral(
                             "select p.DZIAL,p.ROZDZIAL,p.PAR,p.PAR4,z.ID_ZADANIA,p.PRZEPLYW,z.ID_ZF,sum(z.KWOTA) as KWOTA "
                             "from KX_BUDZET_J_POZ p join KX_ZADANIA_K z on z.IDD=p.IDD and z.ID_ZADANIA=p.ID_ZADANIA "
                             "join KX_BUDZET_J b on p.IDSPRAW=b.IDSPRAW where z.ROK=:R and z.ROKB=:R and b.STATUS=9 and "
                             "b.ID_JB=:JB group by p.DZIAL,p.ROZDZIAL,p.PAR,p.PAR4,z.ID_ZADANIA,p.PRZEPLYW,z.ID_ZF"));
    zr.setParams({{QStringLiteral("R"), rokPoprz}, {QStringLiteral("JB"), idJB}});
    zr.execute();
    std::vector<QVariantMap> zrodla;
    while (zr.next()) {
      QVariantMap w;
      for (int i = 0; i < zr.columnCount(); ++i) w.insert(zr.column(i).name.toUpper(), zr.value(i));
      zrodla.push_back(std::move(w));
    }
    zr.close();
    const QString rok = QString::number(rokB);
    for (const QVariantMap& w : zrodla) {
      auto t = [&w](const char* n) { return wTekst(w.value(QString::fromLatin1(n))); };
      // The first new position of the new version whose task, classification and flow all match
      // the summed split.
      const QVariant cel = db.value(
          QStringLiteral("select first 1 IDD from KX_BUDZET_J_POZ where ID_ZADANIA=:Z and DZIAL=:D and ROZDZIAL=:RO "
                         "and PAR=:P and PAR4=:P4 and PRZEPLYW=:F and IDSPRAW=:S order by IDD"),
          {{QStringLiteral("Z"), wCalk(w.value(QStringLiteral("ID_ZADANIA")))},
           {QStringLiteral("D"), t("DZIAL")},
           {QStringLiteral("RO"), t("ROZDZIAL")},
           {QStringLiteral("P"), t("PAR")},
           {QStringLiteral("P4"), t("PAR4")},
           {QStringLiteral("F"), t("PRZEPLYW")},
           {QStringLiteral("S"), id}});
      if (cel.isNull()) {
        // written with IDD 0 it would belong to no position
        pominiete << QStringLiteral("dział %1, rozdział %2, paragraf %3%4").arg(t("DZIAL"), t("ROZDZIAL"), t("PAR"), t("PAR4"));
        continue;
      }
      // The split is written as kind 'P' for the new year, with today's date, the session user and
      // ID_UCHWALY 0.
      db.execute(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ROKB, ID_ZF, KWOTA, RODZAJ, DATA, "
                                "LASTMODIFY, LASTOPERMOD, IDD, ID_UCHWALY) VALUES (:Z, :R, :R, :ZF, :K, 'P', :D, :T, :O, "
                                ":IDD, 0)"),
                 {{QStringLiteral("Z"), wCalk(w.value(QStringLiteral("ID_ZADANIA")))},
                  {QStringLiteral("R"), rok},
                  {QStringLiteral("ZF"), wCalk(w.value(QStringLiteral("ID_ZF")))},
                  {QStringLiteral("K"), w.value(QStringLiteral("KWOTA"))},
                  {QStringLiteral("D"), QDate::currentDate()},
                  {QStringLiteral("T"), QDateTime::currentDateTime()},
                  {QStringLiteral("O"), Sesja().UserID},
                  {QStringLiteral("IDD"), cel}});
    }
    // Accepted requests are merged last, after the copied plan and its splits.
    DodajWnioskiUchwalyDoWersji(db, idUchwaly, idJB, id);
  });
  if (!ok) return 0;
  // The list of skipped splits is shown only after a successful commit.
  if (!pominiete.isEmpty())
    gui::messageBox().show(QStringLiteral("Nie przepisano źródeł finansowania pozycji, których nie ma w nowej wersji:\n") +
                               pominiete.join(QLatin1Char('\n')),
                           QStringLiteral("OSTRZEŻENIE"));
  return id;
}

}  // namespace BudzetJWersje
