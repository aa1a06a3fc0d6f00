/*
 * Keeps the screen filter of the plan page and puts it to work: a row's values are stored into
 * TFiltrEkranu for each ticked box, then copied into the window state and the flow letter before
 * the active level queries are reopened with the filter switch. Unit types are checked against the
 * dictionary first.
 */
#include "korvex/budget/fmBudzetOFiltr.h"

#include <QSet>

#include "korvex/budget/dtmBudzetO.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace fmBudzetO {

// The result keeps the dictionary's TYP_JB order, not the marked order. Marks are compared
// trimmed, so duplicates collapse and unknown types drop out.
QStringList SprawdzoneTypy(db::Connection& db, const QStringList& zaznaczone) {
  QSet<QString> chciane;
  for (const QString& t : zaznaczone) chciane.insert(t.trimmed());
  QStringList out;
  db::Statement s(db, QStringLiteral("SELECT TYP_JB FROM KX_S_JB_TYPY ORDER BY TYP_JB"));
  s.execute();
  while (s.next()) {
    const QString t = s.value(0).toString().trimmed();
    if (chciane.contains(t)) out << t;
  }
  return out;
}

void ZapiszFiltr(TFiltrEkranu& f, const QVariantMap& wiersz, int rodzajZadan, int grupaZadan, bool dochody,
                 const QStringList& typy, db::Connection& db) {
  const struct {
    bool on;
    const char* pole;
    QString& cel;
  } pola[] = {{f.cbDzial, "DZIAL", f.D}, {f.cbRozdz, "ROZDZIAL", f.R}, {f.cbPar, "PAR", f.P},
              {f.cbPar4, "PAR4", f.P4}, {f.cbKodZ, "KOD_Z", f.Z}};
  // cel refers into f, so an unticked box clears its stored value: with cbPar false, P becomes
  // empty.
  for (const auto& p : pola) p.cel = p.on ? wiersz.value(QString::fromLatin1(p.pole)).toString().trimmed() : QString();
  f.Zwzp = f.cbZwzp ? rodzajZadan : 0;
  // Only the group of the current flow is set; the other flow's group keeps its earlier value.
  // When unticked, both are cleared.
  if (f.cbGrpZ)
    (dochody ? f.GrpZ_D : f.GrpZ_W) = grupaZadan;
  else
    f.GrpZ_D = f.GrpZ_W = 0;
  // With cbTypyJ off, TypyJ keeps its previous list.
  if (f.cbTypyJ) f.TypyJ = SprawdzoneTypy(db, typy);
}

void CzyscFiltr(TFiltrEkranu& f) { f = TFiltrEkranu(); }

void ZastosujFiltr(const TFiltrEkranu& f, dmBudzetO::TOknoBudzetuO& okno, TdtmBudzetO& m, const QString& przeplyw,
                   int strona) {
  okno.FiltrWlaczony = f.Wlaczony;
  okno.cbDzial = f.cbDzial;
  okno.cbRozdz = f.cbRozdz;
  okno.cbPar = f.cbPar;
  okno.cbPar4 = f.cbPar4;
  okno.cbKodZ = f.cbKodZ;
  okno.filtrD = f.D;
  okno.filtrR = f.R;
  okno.filtrP = f.P;
  okno.filtrP4 = f.P4;
  okno.filtrZ = f.Z;
  // the task kind is a matter of expenses only
  okno.WydatkiNaStronie = strona == 0 && przeplyw == QLatin1String("W") && f.cbZwzp;
  okno.filtrZwzp = f.Zwzp;
  // "P" counts with income, so it reads GrpZ_D; any other letter reads GrpZ_W.
  const bool dochody = przeplyw == QLatin1String("D") || przeplyw == QLatin1String("P");
  okno.filtrGrpZ = dochody ? f.GrpZ_D : f.GrpZ_W;
  okno.cbGrpZ = f.cbGrpZ;
  okno.cbTypyJ = f.cbTypyJ;
  okno.filtrTypyJ = f.TypyJ;
  okno.FPrzeplywEkranu = przeplyw;
  m.FPrzeplyw = przeplyw;
  const int on = f.Wlaczony ? 1 : 0;
  for (db::SqlQuery* q : {static_cast<db::SqlQuery*>(&m.qryBOrg0), static_cast<db::SqlQuery*>(&m.qryBOrgPar),
                          static_cast<db::SqlQuery*>(&m.qryBOrgDzial), static_cast<db::SqlQuery*>(&m.qryBOrgRozdz)}) {
    // Only open queries are closed, re-parameterised and reopened; closed ones stay untouched.
    if (!q->isActive()) continue;
    q->close();
    m.SetQryFiltr(*q, on);
    q->open();
  }
}

}  // namespace fmBudzetO
