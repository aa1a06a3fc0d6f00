/*
 * Helpers for the overall budget window. They cover the version list and panel styles derived from
 * status flags, the greyed key columns of each grid level, and the amount format string. They also
 * give the filter panel highlights and the administrator's lookup and text dump of the data
 * module's statements. TLicznikProjektanta holds the only state: a click count that the print
 * consumes.
 */
#include "korvex/budget/fmBudzetOWidok.h"

#include <QDate>
#include <QDateTime>
#include <QPalette>

#include "korvex/budget/dtmBudzetO.h"
#include "platform/db/SqlQuery.h"

namespace fmBudzetO {

void StylWersji(int status, bool zatwierdzona, bool pustaDataZatw, const QPalette& paleta, gui::CellStyle& styl) {
  // Later rules win. For status 10 the inactive colour replaces the background-colour text of an
  // empty approval date, and status 0 overrides both.
  if (pustaDataZatw) styl.foreground = paleta.color(QPalette::Base);
  if (status == 10) styl.foreground = paleta.color(QPalette::Disabled, QPalette::WindowText);
  if (status == 0) {
    styl.background = styl.selected ? QColor(Qt::blue) : QColor(Qt::yellow);
    styl.foreground = styl.selected ? QColor(Qt::yellow) : QColor(Qt::red);
  }
  // Bold is assigned rather than only switched on, so unapproved rows lose any bold the style
  // already had.
  styl.bold = zatwierdzona;
}

void StylOstatecznej(bool maOstateczna, gui::CellStyle& styl) {
  // Only sets the red background. A unit with a final version keeps whatever background the style
  // had.
  if (!maOstateczna) styl.background = QColor(255, 0, 0);
}

QStringList SzareKolumny(TPoziom poziom) {
  // Each coarser level greys every finer key. For example, Dzialy greys ROZDZIAL and everything
  // below it, while Zadania greys nothing.
  switch (poziom) {
    case TPoziom::Dzialy:
      return {QStringLiteral("ROZDZIAL"), QStringLiteral("PAR"), QStringLiteral("PAR4"), QStringLiteral("KOD_Z")};
    case TPoziom::Rozdzialy:
      return {QStringLiteral("PAR"), QStringLiteral("PAR4"), QStringLiteral("KOD_Z")};
    case TPoziom::Paragrafy:
      return {QStringLiteral("KOD_Z")};
    case TPoziom::Zadania:
      break;
  }
  return {};
}

QString FormatKwot(bool grosze) {
  // The two formats differ only in the two decimal places.
  return grosze ? QStringLiteral("### ### ### ### ##0.00") : QStringLiteral("### ### ### ### ##0");
}

const QStringList& PolaKwotPoziomu() {
  static const QStringList p{QStringLiteral("Plan"),    QStringLiteral("Zmniejszenie"), QStringLiteral("Zwiekszenie"),
                             QStringLiteral("PlanUb"),  QStringLiteral("PlanWyk"),      QStringLiteral("PlanZm")};
  return p;
}

TPodswietlenie Podswietlenie(bool d, bool r, bool p, bool p4, bool z, bool zwzp, bool grpZ, bool typyJ) {
  // Any of the five position boxes lights the single Podzialka page; each of the other three flags
  // maps to its own page.
  return {d || r || p || p4 || z, zwzp, grpZ, typyJ};
}

const QStringList& NazwyZapytan() {
  static const QStringList n{
      QStringLiteral("qryBO"),       QStringLiteral("qryBOx"),      QStringLiteral("qryBOxU"),
      QStringLiteral("qryBOxPWyk"),  QStringLiteral("qryBOxGrp"),   QStringLiteral("qryBOxGrpSum"),
      QStringLiteral("qryBOxz"),     QStringLiteral("qryBOx1"),     QStringLiteral("qryBOsumy"),
      QStringLiteral("qryBOPoZ"),    QStringLiteral("qryBOPoZD"),   QStringLiteral("qryBOPoZR"),
      QStringLiteral("qryBOPoZP"),   QStringLiteral("qryBOPoZPJB"), QStringLiteral("qryBOPoZJB"),
      QStringLiteral("qryBOPoZSum"), QStringLiteral("qryBOPoZKodZ")};
  return n;
}

db::SqlQuery* ZapytanieModulu(TdtmBudzetO& m, const QString& nazwa) {
  // The names from NazwyZapytan are matched against each member's name(), not against this array's
  // order.
  db::SqlQuery* zbiory[] = {&m.qryBudzetO,  &m.qryBudzetRob, &m.qryO,       &m.qryBOCountJ, &m.qryOJ_Sum,
                            &m.qryBOrg0,    &m.qryBOrgPar,   &m.qryBOrgDzial, &m.qryBOrgRozdz, &m.qryPlanPoZ,
                            &m.qryPlanPar,  &m.qryPlanDzial, &m.qryPlanRozdz, &m.qryUbR,      &m.qryUbRP,
                            &m.qryUbRD,     &m.qryUbRR,      &m.qryPWykMain, &m.qryPWykZ,    &m.qryPWykP,
                            &m.qryPWykD,    &m.qryPWykR,     &m.qryBOsumy,   &m.tblTypyJB,   &m.qryS_GrpZ,
                            &m.qryStdT,     &m.tblDzial,     &m.tblRozdz,    &m.tblParD,     &m.tblParD4,
                            &m.tblParW,     &m.tblParW4,     &m.tblGrPar,    &m.tblJB,       &m.tblZadania,
                            &m.tblUchwaly,  &m.tblKontr,     &m.tblZrFin,    &m.tblSGrupyZ,  &m.tblProgWPI};
  const QString szukana = nazwa.trimmed();
  // A blank or whitespace-only name finds nothing.
  if (szukana.isEmpty()) return nullptr;
  for (db::SqlQuery* q : zbiory)
    if (q->name().compare(szukana, Qt::CaseInsensitive) == 0) return q;
  return nullptr;
}

namespace {
QString tekstWartosci(const QVariant& v) {
  // NULL is written literally so it can be told apart from an empty string.
  if (v.isNull()) return QStringLiteral("NULL");
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  return v.toString();
}
}  // namespace

QString TekstZapytania(const db::SqlQuery& q) {
  static const char* const kParametry[] = {"ROKu",   "ROK",     "ROKB",    "ID_UCHWALY", "IDSPRAW",
                                           "DATA_U", "DATAH",   "KOLEJ_U", "StatusU",    "DataUod",
                                           "DataUdo", "IdUchw", "PRZEPLYW", "ID_PWYK"};
  // The SQL comes first, then a blank line and an opening comment marker, so the parameter lines
  // that follow read as a SQL comment.
  QStringList linie{q.sql(), QString(), QStringLiteral("/*--------------------"), QString()};
  // Lists only the parameters the statement has, in kParametry order, one line each as
  // NAME:=value.
  for (const char* p : kParametry) {
    const QString nazwa = QString::fromLatin1(p);
    if (q.hasParam(nazwa)) linie << nazwa + QStringLiteral(":=") + tekstWartosci(q.param(nazwa));
  }
  linie << QStringLiteral("--------------------*/");
  return linie.join(QLatin1Char('\n'));
}

void TLicznikProjektanta::Klik(bool administrator, const std::function<void()>& drukuj) {
  if (administrator) {
    // The count is set to 4 before drukuj runs. If the print calls ZadanoProjektanta it sees 4,
    // asks for the designer and resets the count to 0; the increment below then leaves 1.
    Licznik = 4;
    if (drukuj) drukuj();
  }
  ++Licznik;
}

bool TLicznikProjektanta::ZadanoProjektanta() {
  // Without the administrator mode, the first three clicks give 1 to 3 and do not ask; the fourth
  // click gives 4, which does.
  if (Licznik < 4) return false;
  Licznik = 0;
  return true;
}

}  // namespace fmBudzetO
