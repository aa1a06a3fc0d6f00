/*
 * Reads and writes print settings for grants in the CONF table, one row per KOD. There are twelve
 * grant codes, each holding a text, a group id in PARNUM and a description. There are also two
 * style rows, D_rgIt and D_rgZd, a reserve task group code RGrPZ, and a DrO12d row with a
 * description and an id list. Every write that changes data runs inside
 * BudzetJWersje::JednaTransakcja. After the grant rows are read, UstawListyDotacji builds each
 * code's paragraph list from the paragraph groups valid on the resolution date.
 */
#include "korvex/budget/BudzetOUstawienia.h"

#include <QVariant>

#include "korvex/budget/BudzetJWersje.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace BudzetOUstawienia {

namespace {

const QString kBladUstawien = QStringLiteral("Nie udało się zapisać ustawień wydruku. Zmiany nie zostały zapisane.");

bool wierszConf(db::Connection& db, const QString& kod) {
  return db.value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = :K"), {{QStringLiteral("K"), kod}}).toInt() > 0;
}

// mid(3) drops "D_" and the side letter. For example, "D_W2Pr" gives "2Pr". An unknown suffix
// gives nullptr.
const char* slowaDotacji(const QString& kod) {
  // the code: D_ + side + sector + kind
  const QString s = kod.mid(3);
  if (s == QLatin1String("1Po")) return "podmiotowe dla jed. SFP";
  if (s == QLatin1String("1Pr")) return "przedmiotowe dla jed. SFP";
  if (s == QLatin1String("1C")) return "celowe dla jed. SFP";
  if (s == QLatin1String("2Po")) return "podmiotowe dla jed. spoza SFP";
  if (s == QLatin1String("2Pr")) return "przedmiotowe dla jed. spoza SFP";
  if (s == QLatin1String("2C")) return "celowe dla jed. spoza SFP";
  return nullptr;
}

}  // namespace

// Indexes 0–5 are the W side and 6–11 the D side. ZapiszZestaw and CzytajZestaw rely on this
// split.
const std::array<QString, kLiczbaDotacji>& KodyDotacji() {
  static const std::array<QString, kLiczbaDotacji> k = {
      QStringLiteral("D_W1Po"), QStringLiteral("D_W1Pr"), QStringLiteral("D_W1C"), QStringLiteral("D_W2Po"),
      QStringLiteral("D_W2Pr"), QStringLiteral("D_W2C"),  QStringLiteral("D_D1Po"), QStringLiteral("D_D1Pr"),
      QStringLiteral("D_D1C"),  QStringLiteral("D_D2Po"), QStringLiteral("D_D2Pr"), QStringLiteral("D_D2C")};
  return k;
}

const std::array<QString, 6>& KodyStandardowe() {
  static const std::array<QString, 6> k = {QStringLiteral("d1Po"), QStringLiteral("d1Pr"), QStringLiteral("d1C"),
                                           QStringLiteral("d2Po"), QStringLiteral("d2Pr"), QStringLiteral("d2C")};
  return k;
}

QString OpisUstawienia(const QString& kod) {
  if (kod == QLatin1String("D_rgIt")) return QStringLiteral("Dotacje - sposób wyboru.");
  if (kod == QLatin1String("D_rgZd")) return QStringLiteral("Dotacje - dotacyjne grupy zadań.");
  // kod.at(2) is the side letter. For example, D_W1C gives "Dotacje celowe dla jed. SFP [W]." Any
  // other code gives an empty string.
  if (const char* s = slowaDotacji(kod))
    return QStringLiteral("Dotacje ") + QString::fromUtf8(s) + QStringLiteral(" [") + kod.at(2) + QStringLiteral("].");
  return {};
}

int TUstawieniaDotacji::Indeks(const QString& kod) const {
  const auto& k = KodyDotacji();
  for (int i = 0; i < kLiczbaDotacji; ++i)
    if (k[i] == kod) return i;
  return -1;
}

void TUstawieniaDotacji::Ustaw(const QString& kod, const QString& tekst, int id, const QString& opis) {
  const int i = Indeks(kod);
  // An unknown code changes nothing.
  if (i < 0) return;
  wpisy[i] = {tekst, id, opis};
}

QString TUstawieniaDotacji::Lista(const QString& kod) const {
  QStringList l;
  // Each paragraph is wrapped in single quotes and the results are joined with commas. For
  // example, {"2310","2320"} gives "'2310','2320'". A code with no paragraphs gives an empty
  // string.
  for (const QString& p : paragrafy.value(kod)) l << u'\'' + p + u'\'';
  return l.join(u',');
}

void ZapiszUstawienie(db::Connection& db, const QString& kod, const QString& tekst, const QString& opis,
                      const QVariant& liczba) {
  // A missing row is created with IDPAR 0 and the description. The description of an existing row
  // is not updated. This function runs no transaction of its own, so callers wrap it.
  if (!wierszConf(db, kod))
    db.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS) VALUES (:K, 0, :O)"),
               {{QStringLiteral("K"), kod}, {QStringLiteral("O"), opis}});
  db.execute(QStringLiteral("UPDATE CONF SET PARSTR = :S, PARNUM = :N WHERE KOD = :K"),
             {{QStringLiteral("K"), kod}, {QStringLiteral("S"), tekst}, {QStringLiteral("N"), liczba}});
}

bool ZapiszZestaw(db::Connection& db, const TUstawieniaDotacji& u, char zestaw) {
  return BudzetJWersje::JednaTransakcja(
      db,
      [&] {
        // Set 'S' writes only the two style rows.
        if (zestaw == 'S') {
          ZapiszUstawienie(db, QStringLiteral("D_rgIt"), QString(), OpisUstawienia(QStringLiteral("D_rgIt")), u.sposob);
          ZapiszUstawienie(db, QStringLiteral("D_rgZd"), QString(), OpisUstawienia(QStringLiteral("D_rgZd")),
                           u.grupyZadan ? 1 : 0);
          return;
        }
        // 'D' writes indexes 6–11. Any other character writes 0–5.
        const int od = zestaw == 'D' ? 6 : 0;
        for (int i = od; i < od + 6; ++i) {
          const QString& kod = KodyDotacji()[i];
          ZapiszUstawienie(db, kod, u.wpisy[i].tekst, OpisUstawienia(kod), u.wpisy[i].idGrupy);
        }
      },
      kBladUstawien);
}

void CzytajZestaw(db::Connection& db, TUstawieniaDotacji& u, char zestaw, const QDate& dataUOD) {
  const int od = zestaw == 'D' ? 6 : 0;
  // 'D' reads 6–11 and 'W' reads 0–5. Any other character reads all twelve.
  const int doI = zestaw == 'W' ? 6 : kLiczbaDotacji;
  for (int i = od; i < doI; ++i) {
    db::Statement q(db, QStringLiteral("SELECT FIRST 1 PARSTR, PARNUM, OPIS FROM CONF WHERE KOD = :K"));
    q.setParam(QStringLiteral("K"), KodyDotacji()[i]);
    q.execute();
    // A missing row or a null PARNUM gives a group id of -1.
    if (q.next())
      u.wpisy[i] = {q.value(0).toString(), q.value(1).isNull() ? -1 : q.value(1).toInt(), q.value(2).toString()};
    else
      u.wpisy[i] = {QString(), -1, QString()};
  }
  // The paragraph lists are rebuilt after every read, because they depend on the group ids just
  // loaded.
  UstawListyDotacji(db, u, dataUOD);
}

void CzytajStyl(db::Connection& db, TUstawieniaDotacji& u) {
  auto liczba = [&](const char* kod) {
    return db.value(QStringLiteral("SELECT FIRST 1 PARNUM FROM CONF WHERE KOD = :K"),
                    {{QStringLiteral("K"), QString::fromLatin1(kod)}});
  };
  const QVariant sposob = liczba("D_rgIt");
  // A null D_rgIt counts as 1. grupyZadan is true only when D_rgZd holds 1.
  u.sposob = sposob.isNull() ? 1 : sposob.toInt();
  u.grupyZadan = liczba("D_rgZd").toInt() == 1;
}

void UstawListyDotacji(db::Connection& db, TUstawieniaDotacji& u, const QDate& dataUOD) {
  // The lists are rebuilt from scratch, so codes whose group no longer matches end up with no
  // paragraphs.
  u.paragrafy.clear();
  db::Statement q(db, QStringLiteral("SELECT grp.PAR, grp.ID_GRPAR, sgrp.KOD_0 FROM KX_GRUPY_PAR grp JOIN "
                                     "KX_S_GRUPY_PAR_X sgrp ON sgrp.ID_GRPAR=grp.ID_GRPAR WHERE :DATA_U BETWEEN "
                                     "grp.DATA_OD AND grp.DATA_DO"));
  q.setParam(QStringLiteral("DATA_U"), dataUOD);
  q.execute();
  while (q.next()) {
    const QString par = q.value(0).toString().trimmed();
    const int id = q.value(1).toInt();
    const QString kod0 = q.value(2).toString().trimmed();
    // A paragraph goes to every grant code whose group id equals the row's group. It also goes to
    // the standard code equal to the group's KOD_0, so one paragraph can land under several codes.
    for (int i = 0; i < kLiczbaDotacji; ++i)
      if (u.wpisy[i].idGrupy == id) u.paragrafy[KodyDotacji()[i]] << par;
    for (const QString& s : KodyStandardowe())
      if (s == kod0) u.paragrafy[s] << par;
  }
}

bool ZapiszRezerwe(db::Connection& db, const QString& kodGrupy) {
  return BudzetJWersje::JednaTransakcja(
      db,
      [&] {
        ZapiszUstawienie(db, QStringLiteral("RGrPZ"), kodGrupy.trimmed(),
                         QStringLiteral("Wydruk organu: Kod grupy zadań \"rezerwa\"."), QVariant());
      },
      kBladUstawien);
}

QString CzytajRezerwe(db::Connection& db) {
  return db.value(QStringLiteral("SELECT FIRST 1 PARSTR FROM CONF WHERE KOD = 'RGrPZ'")).toString();
}

TGrupaDrO12d CzytajDrO12d(db::Connection& db) {
  TGrupaDrO12d g;
  db::Statement q(db, QStringLiteral("SELECT FIRST 1 OPIS, PARSTR FROM CONF WHERE KOD = 'DrO12d'"));
  q.execute();
  // When the row is found, the third field is set to true. Otherwise the default TGrupaDrO12d is
  // returned.
  if (q.next()) {
    g = {q.value(0).toString(), q.value(1).toString(), true};
    return g;
  }
  // A missing DrO12d row is created empty in its own transaction, so later saves find it in place.
  BudzetJWersje::JednaTransakcja(
      db, [&] { db.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR) VALUES ('DrO12d', 0)")); }, kBladUstawien);
  return g;
}

bool ZapiszDrO12d(db::Connection& db, const QString& tekst, const QString& idList) {
  return BudzetJWersje::JednaTransakcja(
      db,
      [&] {
        // The row is created if it is missing, and then updated in the same transaction.
        if (!wierszConf(db, QStringLiteral("DrO12d")))
          db.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR) VALUES ('DrO12d', 0)"));
        db.execute(QStringLiteral("UPDATE CONF SET OPIS = :OPIS, PARSTR = :PARSTR WHERE KOD = 'DrO12d'"),
                   {{QStringLiteral("OPIS"), tekst}, {QStringLiteral("PARSTR"), idList}});
      },
      kBladUstawien);
}

}  // namespace BudzetOUstawienia
