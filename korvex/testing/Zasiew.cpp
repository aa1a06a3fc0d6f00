/*
 * Writes test rows through one connection using named parameters, and never commits. wiersz builds
 * every INSERT from the valid entries of a column map. The typed helpers fill a map with their
 * defaults, lay the test's further columns over it, and keep the returned key in a member. Called
 * in order, jednostka, akt, plan, linia and zadanie therefore link each row to the keys made
 * before: a plan to the last unit and act, a line to the last plan, a task to the last unit. rok
 * and typJednostki use UPDATE OR INSERT … MATCHING, so repeating them on an existing key does not
 * fail.
 */
#include "korvex/testing/Zasiew.h"

#include <QStringList>

#include "platform/db/Connection.h"

namespace kxtest {

// insert() overwrites, so a further column with the same name replaces the builder's value. For
// example, inne holding NAZWA "X" wins over the name taken from the code, and an invalid value
// placed there drops the column.
QVariantMap Zasiew::zeInnymi(QVariantMap kolumny, const QVariantMap& inne) {
  for (auto i = inne.begin(); i != inne.end(); ++i) kolumny.insert(i.key(), i.value());
  return kolumny;
}

// Invalid entries are left out of both lists, so those columns keep their table default. Each map
// key serves as both column and parameter name, in the map's key order: ID_JB 0 and KOD_JB "A"
// give INSERT INTO KX_S_JB (ID_JB, KOD_JB) VALUES (:ID_JB, :KOD_JB).
qint64 Zasiew::wiersz(const QString& tabela, const QVariantMap& kolumny, const QString& klucz) {
  QStringList nazwy, parametry;
  QVariantMap wartosci;
  for (auto i = kolumny.begin(); i != kolumny.end(); ++i) {
    if (!i.value().isValid()) continue;
    nazwy << i.key();
    parametry << u':' + i.key();
    wartosci.insert(i.key(), i.value());
  }
  QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nazwy.join(u", "), parametry.join(u", "));
  // Without a key column the statement is only executed and 0 is returned. With one, RETURNING
  // yields the stored key, whether the caller gave it or a trigger assigned it.
  if (klucz.isEmpty()) {
    c_.execute(sql, wartosci);
    return 0;
  }
  return c_.value(sql + QStringLiteral(" RETURNING ") + klucz, wartosci).toLongLong();
}

// MATCHING (ROKB) turns this into an upsert on the year, so seeding the same year twice adds no
// second row.
Zasiew& Zasiew::rok(const QString& rok) {
  c_.execute(QStringLiteral("UPDATE OR INSERT INTO KX_LATA (ROKB) VALUES (:R) MATCHING (ROKB)"), {{QStringLiteral("R"), rok}});
  return *this;
}

// RODZAJ is written only when rodzaj is valid. Otherwise an existing type keeps its RODZAJ, and a
// new one gets the column default.
Zasiew& Zasiew::typJednostki(const QString& typ, const QString& nazwa, const QVariant& rodzaj) {
  QVariantMap k{{QStringLiteral("TYP_JB"), typ}, {QStringLiteral("NAZWA"), nazwa}};
  QString sql = QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES (:TYP_JB, :NAZWA) MATCHING (TYP_JB)");
  if (rodzaj.isValid()) {
    k.insert(QStringLiteral("RODZAJ"), rodzaj);
    sql = QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES (:TYP_JB, :NAZWA, :RODZAJ) "
                         "MATCHING (TYP_JB)");
  }
  c_.execute(sql, k);
  return *this;
}

// NAZWA falls back to the code when nazwa is unset. The returned ID_JB becomes jb_, which plan and
// zadanie use as their default unit.
Zasiew& Zasiew::jednostka(const Jednostka& j) {
  jb_ = int(wiersz(QStringLiteral("KX_S_JB"),
                   zeInnymi({{QStringLiteral("ID_JB"), j.id},
                             {QStringLiteral("KOD_JB"), j.kod},
                             {QStringLiteral("TYP_JB"), j.typ},
                             {QStringLiteral("NAZWA"), j.nazwa ? *j.nazwa : QVariant(j.kod)},
                             {QStringLiteral("DPOCZ"), j.od},
                             {QStringLiteral("DKON"), j.do_},
                             {QStringLiteral("ID_PARENT"), j.rodzic}},
                            j.inne),
                   QStringLiteral("ID_JB")));
  return *this;
}

// DATA_UOD defaults to the act's date, so with data left invalid both columns are omitted. The key
// becomes uchwala_, the default act for plan.
Zasiew& Zasiew::akt(const Akt& a) {
  uchwala_ = int(wiersz(a.tabela,
                        zeInnymi({{QStringLiteral("ID_UCHWALY"), a.id},
                                  {QStringLiteral("ROKB"), a.rok},
                                  {QStringLiteral("STATUS"), a.status},
                                  {QStringLiteral("TYPSPR"), a.typ},
                                  {QStringLiteral("PODTYP"), a.podtyp},
                                  {QStringLiteral("DATA_U"), a.data},
                                  {QStringLiteral("DATA_UOD"), a.dataUod ? *a.dataUod : a.data},
                                  {QStringLiteral("KOLEJ_U"), a.kolej},
                                  {QStringLiteral("NR_U"), a.nr}},
                                 a.inne),
                        QStringLiteral("ID_UCHWALY")));
  return *this;
}

// The unit and act fall back to jb_ and uchwala_, which stay 0 until this builder has made one.
// The key becomes plan_.
Zasiew& Zasiew::plan(const Plan& p) {
  plan_ = int(wiersz(p.tabela,
                     zeInnymi({{QStringLiteral("IDSPRAW"), p.id},
                               {QStringLiteral("ID_JB"), p.jb.value_or(jb_)},
                               {QStringLiteral("ROK"), p.rok},
                               {QStringLiteral("STATUS"), p.status},
                               {QStringLiteral("WERSJA"), p.wersja},
                               {QStringLiteral("ID_UCHWALY"), p.uchwala.value_or(uchwala_)}},
                              p.inne),
                     QStringLiteral("IDSPRAW")));
  return *this;
}

// IDSPRAW falls back to plan_, so lines attach to the last plan made unless l.plan names another.
// The key becomes idd_.
Zasiew& Zasiew::linia(const Linia& l) {
  idd_ = int(wiersz(l.tabela,
                    zeInnymi({{QStringLiteral("IDD"), l.idd},
                              {QStringLiteral("IDSPRAW"), l.plan.value_or(plan_)},
                              {QStringLiteral("ID_ZADANIA"), l.zadanie},
                              {QStringLiteral("DZIAL"), l.dzial},
                              {QStringLiteral("ROZDZIAL"), l.rozdzial},
                              {QStringLiteral("PAR"), l.par},
                              {QStringLiteral("PAR4"), l.par4},
                              {QStringLiteral("WARTOSC"), l.wartosc},
                              {QStringLiteral("PRZEPLYW"), l.przeplyw}},
                             l.inne),
                    QStringLiteral("IDD")));
  return *this;
}

// ID_JB falls back to jb_. DATAH_OD and DATAH_DO copy the validity dates unless odH or doH are
// given, and NAZWA falls back to the code. The key kept in zadanie_ is only read through
// idZadania, not used by later rows.
Zasiew& Zasiew::zadanie(const Zadanie& z) {
  zadanie_ = int(wiersz(QStringLiteral("KX_ZADANIA"),
                        zeInnymi({{QStringLiteral("ID_ZADANIA"), z.id},
                                  {QStringLiteral("ID_ZHIST"), z.hist},
                                  {QStringLiteral("ID_JB"), z.jb ? *z.jb : QVariant(jb_)},
                                  {QStringLiteral("KOD_Z"), z.kod},
                                  {QStringLiteral("NAZWA"), z.nazwa ? *z.nazwa : QVariant(z.kod)},
                                  {QStringLiteral("PRZEPLYW"), z.przeplyw},
                                  {QStringLiteral("DATA_OD"), z.od},
                                  {QStringLiteral("DATA_DO"), z.do_},
                                  {QStringLiteral("DATAH_OD"), z.odH ? *z.odH : z.od},
                                  {QStringLiteral("DATAH_DO"), z.doH ? *z.doH : z.do_},
                                  {QStringLiteral("ID_UCHWALY"), z.uchwala},
                                  {QStringLiteral("RODZAJ"), z.rodzaj},
                                  {QStringLiteral("TYP_PG"), z.typPG},
                                  {QStringLiteral("ZAD_PARENT"), z.rodzic}},
                                 z.inne),
                        QStringLiteral("ID_ZADANIA")));
  return *this;
}

}  // namespace kxtest
