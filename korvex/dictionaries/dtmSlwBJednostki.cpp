// Rules of the units and unit types, and the filters other features depend on (units,
// paragraph groups, task groups, WPI programmes).
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/UtilZbiory.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Only shows the warning; callers throw themselves.
void ostrzezenieJednostek(const QString& tekst) { gui::messageBox().show(tekst, QStringLiteral("OSTRZEŻENIE")); }

// Marked noreturn, so callers can rely on control never coming back after a failed check.
[[noreturn]] void bladJednostkiIPrzerwij(const QString& tekst) {
  gui::messageBox().show(tekst, QStringLiteral("BŁĄD"));
  throw SilentAbort();
}

QString tekst(db::Dataset& ds, const QString& pole) {
  // A missing column reads as an empty string, so the checks that use it treat it like an empty
  // value.
  const db::Field* f = ds.findField(pole);
  return f ? f->asString() : QString();
}

// The budget year of the current row of a dataset of the core module; 0 when there is none.
int rokBiezacegoWiersza(const db::Dataset& ds) {
  // Gives 0 for an inactive dataset, for no current row, or for ROKB text that is not a number,
  // since toInt returns 0 on failure.
  if (!ds.isActive() || ds.currentRow() < 0) return 0;
  return ds.fieldByName(QStringLiteral("ROKB")).asString().trimmed().toInt();
}

// A one-letter flow occurs in the chosen letters; an empty flow never does.
bool przeplywWsrod(const QString& przeplyw, const QString& litery) {
  // For flow "W" and letters "DW" the result is true; the emptiness test keeps an empty flow out
  // whatever the letters are.
  return !przeplyw.isEmpty() && litery.contains(przeplyw);
}

// The year of a date; an empty date counts as the zero date of the platform (1899).
int rokDaty(const QDate& d) { return d.isValid() ? d.year() : 1899; }

}  // namespace

// ------------------------------------------------------------------ units

void TdtmSlwB::qryJBFilterRecord(db::Dataset& ds, bool& accept) {
  // Without the main module, or with a year that is not a positive number, every unit is hidden.
  TdtmMain* m = dtmMain();
  bool ok = false;
  const int rok = m ? m->RokBiezacy().trimmed().toInt(&ok) : 0;
  if (!ok || rok <= 0) {
    accept = false;
    return;
  }
  // only units that exist for the whole year; an empty start or end is open
  const QDate pocz = ds.fieldByName(QStringLiteral("DPOCZ")).asDate();
  const QDate kon = ds.fieldByName(QStringLiteral("DKON")).asDate();
  // For the year 2024, a unit starting 2024-03-01 is hidden because it starts after 1 January. One
  // ending 2024-12-31 stays, since only an end before 31 December hides it.
  if ((pocz.isValid() && pocz > QDate(rok, 1, 1)) || (kon.isValid() && kon < QDate(rok, 12, 31))) {
    accept = false;
    return;
  }
  const int idJB = ds.fieldByName(QStringLiteral("ID_JB")).asInteger();
  // When the link is set, its answer replaces the default check of dmMain; either way only
  // DostepBrak hides the unit.
  const auto& prawa = dmSlwB::Powiazania().UprawnienieDoJednostki;
  if ((prawa ? prawa(idJB) : dmMain::UprawnienieDoJednostki(idJB)) == dmMain::DostepBrak) {
    accept = false;
    return;
  }
  accept = true;
}

void TdtmSlwB::qryJBBeforeInsert(db::Dataset&) {
  // The code control gets the focus only when the link is set; without it nothing happens.
  if (const auto& fokus = dmSlwB::Powiazania().FokusKoduJednostki) fokus();
}

void TdtmSlwB::qryJBAfterInsert(db::Dataset& ds) {
  // ID_JB and ID_PARENT start at 0; an ID_PARENT of 0 is what the after-post step looks for.
  ds.fieldByName(QStringLiteral("ID_JB")).setValue(0);
  if (db::Field* f = ds.findField(QStringLiteral("ID_PARENT"))) f->setValue(0);
  // the statistical codes of the installation's own local government
  if (qryS_JSTWyk.isActive() && qryS_JSTWyk.currentRow() >= 0) {
    for (const QString& pole : {QStringLiteral("WK"), QStringLiteral("PK"), QStringLiteral("GK"), QStringLiteral("GT"),
                                QStringLiteral("PT"), QStringLiteral("REGON")}) {
      db::Field* cel = ds.findField(pole);
      const db::Field* zrodlo = qryS_JSTWyk.findField(pole);
      if (!cel || !zrodlo) continue;
      const QString v = zrodlo->asString();
      // A field size above 0 cuts the copied text, so a nine-character field takes the first nine
      // characters of a longer REGON; size 0 copies the text whole.
      cel->setValue(cel->size() > 0 ? v.left(cel->size()) : v);
    }
  }
  db::Field& pocz = ds.fieldByName(QStringLiteral("DPOCZ"));
  // Only empty dates get the boundary dates, so dates already on the new row stay.
  if (pocz.isNull()) pocz.setValue(dmMain::DataGraniczna(1, 0));
  db::Field& kon = ds.fieldByName(QStringLiteral("DKON"));
  if (kon.isNull()) kon.setValue(dmMain::DataGraniczna(0, 0));
}

void TdtmSlwB::qryJBBeforePost(db::Dataset& ds) {
  // Checks run in the order code, uniqueness, type; the first that fails stops the post.
  if (tekst(ds, QStringLiteral("KOD_JB")).trimmed().isEmpty())
    bladJednostkiIPrzerwij(QStringLiteral("Kod jednostki nie może być pusty!"));
  if (!KodUnikalny(ds, QStringLiteral("KX_S_JB"), QStringLiteral("KOD_JB"))) {
    // A duplicate code gives no message here; only the focus moves to the code.
    if (const auto& fokus = dmSlwB::Powiazania().FokusKoduJednostki) fokus();
    throw SilentAbort();
  }
  if (tekst(ds, QStringLiteral("TYP_JB")).trimmed().isEmpty())
    bladJednostkiIPrzerwij(QStringLiteral("Należy wybrać typ jednostki!"));
  db::Field& uwagi = ds.fieldByName(QStringLiteral("UWAGI"));
  if (!uwagi.isNull()) {
    // The memo is rewritten only when cutting at the zero character changed it.
    const QString uciete = Util::TekstPolaDoNul(uwagi);
    if (uciete != uwagi.asString()) uwagi.setValue(uciete);
  }
}

void TdtmSlwB::qryJBAfterPost(db::Dataset&) {
  // The unit is committed before the superior step, so it is already stored when the update below
  // runs.
  db_.commit();
  // every unit without a superior becomes its own (the column comes with a later schema step)
  const db::Field* parent = qryJB.findField(QStringLiteral("ID_PARENT"));
  if (!parent) return;
  const bool bezNadrzednej = qryJB.currentRow() < 0 || parent->asInteger() == 0;
  if (!bezNadrzednej) return;
  // The update touches every unit whose ID_PARENT is 0, not only the one just posted.
  Wykonaj(QStringLiteral("UPDATE KX_S_JB SET ID_PARENT = ID_JB WHERE ID_PARENT = 0"));
  // A second commit keeps the update. Then tblJB is refreshed and qryJB reopened so both show the
  // new ID_PARENT values.
  db_.commit();
  if (tblJB.isActive()) tblJB.refresh();
  dmMain::OtworzPonownie(qryJB);
}

void TdtmSlwB::qryJBBeforeDelete(db::Dataset& ds) {
  // A unit with budgets in KX_BUDZET_J cannot be deleted.
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_BUDZET_J WHERE ID_JB = :ID_JB"),
                {{QStringLiteral("ID_JB"), ds.fieldByName(QStringLiteral("ID_JB")).value()}},
                QStringLiteral("Usuniecie tej jednostki nie jest mozliwe!"));
}

// Each save of these datasets is committed at once.
void TdtmSlwB::qryJOAfterPost(db::Dataset&) { db_.commit(); }

void TdtmSlwB::qryParamsAfterPost(db::Dataset&) { db_.commit(); }

// ------------------------------------------------------------------ standard tasks

QStringList TdtmSlwB::KodyZadStd(const QString& tekst) {
  // Splits on commas, trims, strips one pair of single quotes, and drops empty and repeated codes
  // while keeping first order. "'100', 200,100, ''" gives 100 and 200; a lone quote stays as it
  // is.
  QStringList kody;
  for (QString k : tekst.split(QLatin1Char(','))) {
    k = k.trimmed();
    if (k.size() >= 2 && k.startsWith(QLatin1Char('\'')) && k.endsWith(QLatin1Char('\''))) k = k.mid(1, k.size() - 2).trimmed();
    if (!k.isEmpty() && !kody.contains(k)) kody << k;
  }
  return kody;
}

// For unit idJB, adds one task per act group in the code list and per pass, skipping codes the
// unit already has, all in one transaction. Returns the number of tasks added.
int TdtmSlwB::GenerujZadaniaStandardowe(int idJB, const QString& kody, const QString& nazwaP, const QString& nazwaG,
                                        const QString& rodzaje) {
  TdtmMain& m = GlownyModulDanych();
  // TYPJST of the first PARAMS row decides below whether the tasks are split into two parts.
  const QString typJst = db_.value(QStringLiteral("SELECT FIRST 1 TYPJST FROM PARAMS")).toString().trimmed();
  // A blank list means codes 100 and 200. A list of only commas or quotes becomes empty, and then
  // no IN clause is added, so every act group is taken.
  const QStringList listaKodow = KodyZadStd(kody.trimmed().isEmpty() ? QStringLiteral("100, 200") : kody);

  // the group codes are bound, one parameter each
  QString sql = QStringLiteral("SELECT ID_GRZ, KOD, NAZWA FROM KX_S_GRUPYZ WHERE TYP_GR = 1");
  QVariantMap p;
  if (!listaKodow.isEmpty()) {
    QStringList znaczniki;
    for (int i = 0; i < listaKodow.size(); ++i) {
      znaczniki << QStringLiteral("CAST(:K%1 AS VARCHAR(255))").arg(i);  // a longer text simply matches nothing
      p.insert(QStringLiteral("K%1").arg(i), listaKodow.at(i));
    }
    // With codes 100 and 200 the clause is KOD_0 IN (CAST(:K0 ...), CAST(:K1 ...)), with K0 = 100
    // and K1 = 200.
    sql += QStringLiteral(" AND KOD_0 IN (%1)").arg(znaczniki.join(QStringLiteral(", ")));
  }
  sql += QStringLiteral(" ORDER BY KOD");
  struct Grupa {
    QVariant id;
    QString kod, nazwa;
  };
  std::vector<Grupa> grupy;
  {
    db::Statement st(db_, sql);
    st.setParams(p);
    st.execute();
    while (st.next()) grupy.push_back({st.value(0), st.value(1).toString().trimmed(), st.value(2).toString()});
  }

  const int rok = m.RokBiezacy().trimmed().toInt();
  // A current year that is not a positive number falls back to today's year; tasks always start on
  // 1 January.
  const QDate od(rok > 0 ? rok : QDate::currentDate().year(), 1, 1);
  QDate dataUchwaly;
  // The resolution date becomes DATAH_OD; without a current resolution row, od is used.
  if (m.qryUchwaly.isActive() && m.qryUchwaly.currentRow() >= 0)
    dataUchwaly = m.qryUchwaly.fieldByName(QStringLiteral("DATA_U")).asDate();
  const QDate koniec(2080, 12, 31);
  auto prefiks = [&](const char* kod, const char* domyslny) {
    const QString t = m.ConfTekst(QLatin1String(kod));
    // An empty configured prefix falls back to SB_ or SM_.
    return t.isEmpty() ? QLatin1String(domyslny) : t;
  };
  struct Przebieg {
    QString prefiks, czesc;
  };
  std::vector<Przebieg> przebiegi;
  // TYPJST M gives two parts, G and P; any other value gives one empty part. With M and rodzaje
  // "BM" the passes are SB_ G, SM_ G, SB_ P, SM_ P; rodzaje without B or M gives no passes, so
  // nothing is added.
  const QStringList czesci = typJst == QLatin1String("M") ? QStringList{QStringLiteral("G"), QStringLiteral("P")}
                                                           : QStringList{QString()};
  for (const QString& czesc : czesci) {
    if (rodzaje.contains(QLatin1Char('B'))) przebiegi.push_back({prefiks("pzB", "SB_"), czesc});
    if (rodzaje.contains(QLatin1Char('M'))) przebiegi.push_back({prefiks("pzM", "SM_"), czesc});
  }

  // what is pending belongs to the user's earlier work, not to the generation
  db_.commit();
  int dodane = 0;
  try {
    for (const Przebieg& pr : przebiegi) {
      // Part G appends a space and nazwaG to the group name, part P a space and nazwaP; an empty
      // part appends nothing.
      const QString dopisek = pr.czesc == QLatin1String("G")   ? QLatin1Char(' ') + nazwaG
                              : pr.czesc == QLatin1String("P") ? QLatin1Char(' ') + nazwaP
                                                               : QString();
      for (const Grupa& g : grupy) {
        // Prefix SB_, part G and group 100 give SB_G100; without parts the code is SB_100.
        const QString kod = pr.prefiks + pr.czesc + g.kod;
        const int jest = db_.value(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA WHERE KOD_Z = :KOD AND ID_JB = :JB"),
                                   {{QStringLiteral("KOD"), kod}, {QStringLiteral("JB"), idJB}})
                             .toInt();
        // The existence check is per unit, so a repeated run adds only what is still absent.
        if (jest > 0) continue;
        const QString nazwa = g.nazwa + dopisek;
        // A blank name throws inside the try, so the rows added so far in this call are rolled
        // back with it.
        if (nazwa.trimmed().isEmpty()) bladJednostkiIPrzerwij(QStringLiteral("Należy podać nazwę zadania!"));
        // TYP_PG is NULL when there is no part; DATA_DO and DATAH_DO both take koniec.
        db_.execute(
            QStringLiteral(
                "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, ZAD_PARENT, TYP_PG, KOD_Z, NAZWA, DATA_OD, "
                "DATA_DO, RODZAJ, PRZEPLYW, WARTOSC_K, TYP_RF, STATUS_WPI, GRUPA_WZP, DATAH_OD, DATAH_DO, "
                "ID_UCHWALY, ZAD_LEVEL, LEVEL_NO) VALUES (0, 0, :JB, 0, :TYP_PG, :KOD, :NAZWA, :OD, :DO, 'B', 'W', "
                "0, 'R', 0, :GRUPA, :HOD, :DO, 0, 1, 0)"),
            {{QStringLiteral("JB"), idJB},
             {QStringLiteral("TYP_PG"), pr.czesc.isEmpty() ? QVariant() : QVariant(pr.czesc)},
             {QStringLiteral("KOD"), kod},
             {QStringLiteral("NAZWA"), nazwa},
             {QStringLiteral("OD"), od},
             {QStringLiteral("DO"), koniec},
             {QStringLiteral("GRUPA"), g.id},
             {QStringLiteral("HOD"), dataUchwaly.isValid() ? dataUchwaly : od}});
        ++dodane;
      }
    }
    db_.commit();
  } catch (...) {
    try {
      // A failure of the rollback itself is swallowed, so the first exception is the one rethrown.
      db_.rollback();
    } catch (...) {
    }
    throw;
  }
  // The task list is reopened only when it is active, and only after a successful commit.
  if (qryKX_ZADANIA_GL.isActive()) dmMain::OtworzPonownie(qryKX_ZADANIA_GL);
  return dodane;
}

// ------------------------------------------------------------------ unit types

void TdtmSlwB::tblTypyJBCalcFields(db::Dataset& ds) {
  QString rodzaj;
  // RODZAJ 0 and 1 have texts; any other value leaves t_RODZAJ empty.
  switch (ds.fieldByName(QStringLiteral("RODZAJ")).asInteger()) {
    case 0:
      rodzaj = QStringLiteral("wewnętrzna/organizacyjna");
      break;
    case 1:
      rodzaj = QStringLiteral("zewnętrzna");
      break;
    default:
      break;
  }
  ds.fieldByName(QStringLiteral("t_RODZAJ")).setValue(rodzaj);
  const db::Field* budzet = ds.findField(QStringLiteral("BUDZET"));
  // A missing BUDZET column or BUDZET 0 counts as budgetary, which also sets IsB to B. Any other
  // value gives pozabudżetowa and an empty IsB.
  const bool budzetowa = !budzet || budzet->asInteger() == 0;
  ds.fieldByName(QStringLiteral("t_BUDZET"))
      .setValue(budzetowa ? QStringLiteral("budżetowa") : QStringLiteral("pozabudżetowa"));
  ds.fieldByName(QStringLiteral("IsB")).setValue(budzetowa ? QStringLiteral("B") : QString());
}

void TdtmSlwB::tblTypyJBBeforePost(db::Dataset& ds) {
  // The caption is only a warning, yet the post still stops.
  if (tekst(ds, QStringLiteral("TYP_JB")).trimmed().isEmpty()) {
    ostrzezenieJednostek(QStringLiteral("Kod musi zostac podany!"));
    throw SilentAbort();
  }
}

void TdtmSlwB::tblTypyJBBeforeDelete(db::Dataset& ds) {
  // A type used by any unit in KX_S_JB cannot be deleted.
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_S_JB WHERE TYP_JB = :TYP_JB"),
                {{QStringLiteral("TYP_JB"), ds.fieldByName(QStringLiteral("TYP_JB")).asString()}},
                QStringLiteral("Usunięcie tego typu jednostki nie jest możliwe!\r\nZostał użyty w słowniku jednostek "
                               "(%1 poz.)"));
}

// ------------------------------------------------------------------ group filters

void TdtmSlwB::tblS_GrupyPFilterRecord(db::Dataset& ds, bool& accept) {
  // When none of the three links is set, accept keeps the value it came in with.
  const dmSlwB::TPowiazania& p = dmSlwB::Powiazania();
  const QString przeplyw = tekst(ds, QStringLiteral("PRZEPLYW")).trimmed();
  // ROK_OD and ROK_DO are compared with the year as text: for 2024, a row from "2020" to "2025"
  // passes. Without a current resolution year the text is empty, and only rows with an empty
  // ROK_OD pass.
  auto wgOkna = [&](const QString& litery) {
    TdtmMain* m = dtmMain();
    const int rok = m ? rokBiezacegoWiersza(m->qryUchwaly) : 0;
    const QString rokU = rok > 0 ? QString::number(rok) : QString();
    return przeplywWsrod(przeplyw, litery) && ds.fieldByName(QStringLiteral("RODZAJ")).asInteger() == 0 &&
           tekst(ds, QStringLiteral("ROK_OD")).trimmed() <= rokU &&
           tekst(ds, QStringLiteral("ROK_DO")).trimmed() >= rokU;
  };
  // each later window overrides the verdict of the earlier ones
  if (p.PrzeplywyBudzetuO) accept = wgOkna(p.PrzeplywyBudzetuO());
  if (p.PrzeplywyBudzetuJDruk) accept = wgOkna(p.PrzeplywyBudzetuJDruk());
  if (p.PrzeplywGrupParagrafow) {
    const int wybor = p.PrzeplywGrupParagrafow();
    // Choice 0 keeps only flow D and choice 1 only flow W; any other choice keeps the verdict of
    // the windows above.
    if (wybor == 0)
      accept = przeplyw == QLatin1String("D");
    else if (wybor == 1)
      accept = przeplyw == QLatin1String("W");
  }
}

void TdtmSlwB::tblS_GrupyZFilterRecord(db::Dataset& ds, bool& accept) {
  // Only groups of the act (TYP_GR 1) are listed.
  accept = ds.fieldByName(QStringLiteral("TYP_GR")).asInteger() == 1;
}

void TdtmSlwB::qryKX_SL_GRZFilterRecord(db::Dataset& ds, bool& accept) {
  accept = true;
  const auto& budzetO = dmSlwB::Powiazania().PrzeplywyBudzetuO;
  if (!budzetO) return;
  const QString litery = budzetO();
  // An empty letter set from the window lists every row.
  if (!litery.isEmpty()) accept = przeplywWsrod(tekst(ds, QStringLiteral("PRZEPLYW")).trimmed(), litery);
}

// ------------------------------------------------------------------ WPI programmes

void TdtmSlwB::qryKX_PROGRAMY_WPIFilterRecord(db::Dataset& ds, bool& accept) {
  TdtmMain* m = dtmMain();
  // The year comes from the current row of qryLata; without one, nothing is listed.
  const int rok = m ? rokBiezacegoWiersza(m->qryLata) : 0;
  if (rok <= 0) {
    accept = false;
    return;
  }
  // An empty date counts as 1899. In 2024, a programme from 2022-05-01 with no end is hidden
  // because 1899 is before 2024, while one with no start is shown by its end year alone.
  accept = rokDaty(ds.fieldByName(QStringLiteral("DATA_OD")).asDate()) <= rok &&
           rokDaty(ds.fieldByName(QStringLiteral("DATA_DO")).asDate()) >= rok;
}

void TdtmSlwB::qryKX_PROGRAMY_WPIBeforePost(db::Dataset& ds) {
  // Both dates are required, so a saved programme cannot be hidden by an empty end date.
  if (ds.fieldByName(QStringLiteral("DATA_OD")).isNull() || ds.fieldByName(QStringLiteral("DATA_DO")).isNull()) {
    ostrzezenieJednostek(QStringLiteral("Należy uzupełnić pola z datami rozpoczęcia i zakończenia programu WPI."));
    throw SilentAbort();
  }
}
