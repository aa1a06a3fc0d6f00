/*
 * Moves requests (KX_WNIOSKI) and their versions (KX_WNIOSEK_J) through approval, verification,
 * rejection, archiving, and inclusion in or removal from a resolution. Each action re-reads the
 * request with wniosek, checks its status and dates, asks for confirmation, and writes inside
 * BudzetJWersje::JednaTransakcja; inclusion and removal also merge the request's current version
 * into each non-archived plan version of the unit with 1 or -1. The free-funds check compares the
 * request's flow-"W" lines with the plan in force and a commitment table keyed by KluczLinii. The
 * last part lists, counts, approves and withdraws proposed tasks (negative ID_UCHWALY) and their
 * approved copies (positive ID_UCHWALY).
 */
#include "korvex/budget/BudzetJWnioski.h"

#include <QDateTime>
#include <QStringList>
#include <map>
#include <stdexcept>
#include <tuple>

#include "korvex/budget/BudzetJPozycje.h"
#include "korvex/budget/BudzetJWersje.h"
#include "korvex/budget/dmBudzetJdruk.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace BudzetJWnioski {

namespace {

// Warning for actions that find no request row.
const QString kBrakWnioskow = QStringLiteral("Brak wniosków dla tej jednostki.");
// Error text passed to JednaTransakcja by inclusion and removal, shown after their rollback.
const QString kBladWlaczania = QStringLiteral(
    "Operacja włączania do uchwały nie powiodła się.\n\nJeżeli to stanowisko pracuje na bazie sieciowej, to "
    "prawdopodobnie\nktoś inny korzysta w tej chwili z potrzebnych danych.");

// NULL reads as 0, so missing status, keys and counts behave as 0.
int calkowita(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }
// Trimmed text of a request value; NULL becomes empty.
QString tekstWniosku(const QVariant& v) { return v.toString().trimmed(); }

// Warning with an empty title.
void ostrzez(const QString& t) { gui::messageBox().show(t, QString()); }
// True only when the user answers Yes.
bool pytaj(const QString& t) {
  return gui::messageBox().show(t, QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) == gui::MsgButton::Yes;
}

// The request row as it is stored now; empty when there is none.
QVariantMap wniosek(db::Connection& db, int idWniosku) {
  QVariantMap w;
  // A non-positive key returns the empty map without a query; every action treats empty as "no
  // request".
  if (idWniosku <= 0) return w;
  db::Statement s(db, QStringLiteral("SELECT * FROM KX_WNIOSKI WHERE ID_WNIOSKU=:ID"));
  s.setParam(QStringLiteral("ID"), idWniosku);
  s.execute();
  // Only the first row is used, with uppercased column names as keys.
  if (s.next())
    for (int i = 0; i < s.columnCount(); ++i) w.insert(s.column(i).name.toUpper(), s.value(i));
  return w;
}

// A missing status reads as 0.
int status(const QVariantMap& w) { return calkowita(w.value(QStringLiteral("STATUS"))); }
// True when the column holds a non-NULL value; used for the date columns that mark approval,
// verification and sending.
bool jest(const QVariantMap& w, const char* pole) { return !w.value(QLatin1String(pole)).isNull(); }

// Stamp parameters T (now) and O (session user) plus the request key ID.
QVariantMap znacznikWniosku(int idWniosku) {
  return {{QStringLiteral("T"), QDateTime::currentDateTime()},
          {QStringLiteral("O"), Sesja().UserID},
          {QStringLiteral("ID"), idWniosku}};
}

// The plan versions of the unit and resolution that are not archived.
std::vector<int> wersjePlanu(db::Connection& db, int idJB, int idUchwaly) {
  std::vector<int> out;
  // Status 10 (archived) versions are left out, in key order.
  db::Statement s(db, QStringLiteral("SELECT IDSPRAW FROM KX_BUDZET_J WHERE ID_UCHWALY=:U AND ID_JB=:JB AND "
                                     "STATUS<>10 ORDER BY IDSPRAW"));
  s.setParams({{QStringLiteral("U"), idUchwaly}, {QStringLiteral("JB"), idJB}});
  s.execute();
  while (s.next()) out.push_back(calkowita(s.value(0)));
  return out;
}

// Merges the positions of the request version (task markers left out) into each plan version.
void scal(db::Connection& db, int idSpraw, const std::vector<int>& wersje, int x) {
  db::ReadOnlySqlQuery q(db);
  // Task markers (flow "Z") are not merged.
  q.setSql(QStringLiteral("SELECT * FROM KX_WNIOSEK_J_POZ WHERE IDSPRAW=:S AND PRZEPLYW<>'Z' ORDER BY IDD"));
  q.setParam(QStringLiteral("S"), idSpraw);
  q.open();
  // The query is rewound for each plan version, so every version receives all the rows.
  for (const int idB : wersje)
    for (q.first(); !q.eof(); q.next()) {
      BudzetJPozycje::DolaczPozycje(db, idB, q, x);
      // The optional hook runs after each merged position of each version.
      if (PoScaleniuPozycji()) PoScaleniuPozycji()();
    }
  q.close();
}

}  // namespace

// A request is open unless it is adopted, archived or rejected.
bool Otwarty(int st) { return st != StPrzyjety && st != StArchiwalny && st != StOdrzucony; }

QString TekstStatusu(const QVariantMap& w) {
  const bool zatw = jest(w, "DATAZATW"), weryf = jest(w, "DATAWERYF"), wys = jest(w, "DATAWYS"),
             decWys = jest(w, "DATAWYSJST");
  switch (status(w)) {
    case StOtwarty: {
      // Later checks override earlier ones: approved and sent but not verified gives "wysłany do
      // rozpatrzenia"; approved and verified gives "zatwierdzony - zweryfikowany".
      QString t = QStringLiteral("otwarty");
      if (zatw) t = QStringLiteral("zatwierdzony");
      if (!weryf && wys) t = QStringLiteral("wysłany do rozpatrzenia");
      if (weryf) t += QStringLiteral(" - zweryfikowany");
      return t;
    }
    case StWyslany:
      return zatw ? QStringLiteral("wysłany") : QStringLiteral("wysłany (niezatwierdzony!)");
    case StPrzyjety:
      return decWys ? QStringLiteral("przyjęty - decyzja wysłana") : QStringLiteral("przyjęty");
    case StOdrzucony:
      return decWys ? QStringLiteral("odrzucony - decyzja wysłana") : QStringLiteral("odrzucony");
    case StArchiwalny:
      if (weryf) return QStringLiteral("zweryfikowany - archiwalny");
      return zatw ? QStringLiteral("zatwierdzony - archiwalny") : QStringLiteral("archiwalny");
    default:
      return {};
  }
}

QString TekstPodtypu(const QVariant& podtyp) {
  switch (calkowita(podtyp)) {
    case 2:
      return QStringLiteral("uchwała");
    case 3:
      return QStringLiteral("zarządzenie");
    default:
      return {};
  }
}

// A filter that lets every request through.
Filtr Wszystkie() { return Filtr{true, true, true, true, true, true, true}; }

bool Widoczny(const QVariantMap& w, const QString& rokB, const QVariant& idUchwaly, int tryb, const Filtr& f) {
  // The budget year is compared trimmed on both sides.
  if (tekstWniosku(w.value(QStringLiteral("ROKB"))) != rokB.trimmed()) return false;
  const QVariant u = w.value(QStringLiteral("ID_UCHWALY"));
  const bool wUchwale = !u.isNull() && !idUchwaly.isNull() && calkowita(u) == calkowita(idUchwaly);
  // A request already in another resolution is hidden; one in no resolution passes on.
  if (!u.isNull() && !wUchwale) return false;
  // Outside request mode only the requests in this resolution are shown: with idUchwaly NULL
  // nothing passes this line.
  if (tryb != 1) return wUchwale;
  const bool zatw = jest(w, "DATAZATW"), weryf = jest(w, "DATAWERYF"), wys = jest(w, "DATAWYS");
  switch (status(w)) {
    case StArchiwalny:
      return f.archiwalne;
    case StPrzyjety:
      return f.przyjete;
    case StOdrzucony:
      return f.odrzucone;
    // Open requests are shown by their dates: unapproved by robocze, verified by zatwierdzone or
    // zweryfikowane, sent by wyslane, and the others by zatwierdzone.
    case StOtwarty:
      if (!zatw) return f.robocze;
      if (weryf) return f.zatwierdzone || f.zweryfikowane;
      return wys ? f.wyslane : f.zatwierdzone;
    default:
      return true;
  }
}

int WersjaBiezaca(db::Connection& db, int idWniosku) {
  // Statuses 10 and 11 are skipped; 9 is preferred, then 21, then 0, then the rest, with the
  // highest WERSJA within each; no version gives 0.
  return calkowita(
      db.value(QStringLiteral("SELECT FIRST 1 IDSPRAW FROM KX_WNIOSEK_J WHERE ID_UCHWALY=:W AND STATUS NOT IN "
                              "(10, 11) ORDER BY CASE STATUS WHEN 9 THEN 0 WHEN 21 THEN 1 WHEN 0 THEN 2 ELSE 3 "
                              "END, WERSJA DESC"),
               {{QStringLiteral("W"), idWniosku}}));
}

bool NumerWolny(db::Connection& db, int idJB, const QString& rokB, const QString& nr, int idWniosku) {
  // CHAR comparison is exact as to case; only trailing blanks do not count
  return calkowita(
             db.value(QStringLiteral("SELECT COUNT(*) FROM KX_WNIOSKI WHERE ID_JB=:JB AND ROKB=:R AND NR_W=:NR AND "
                                     "ID_WNIOSKU<>:ID"),
                      {{QStringLiteral("JB"), idJB},
                       {QStringLiteral("R"), rokB},
                       {QStringLiteral("NR"), nr},
                       {QStringLiteral("ID"), idWniosku}})) == 0;
}

bool ZapiszPole(db::Connection& db, int idWniosku, const QString& pole, const QVariant& wartosc) {
  // Panel fields may change only while the request is open; the text fields below may change in
  // any status.
  static const QStringList panel{QStringLiteral("NR_W"), QStringLiteral("DATA_W"), QStringLiteral("PODTYP"),
                                 QStringLiteral("ID_DECYD")};
  static const QStringList teksty{QStringLiteral("TRESC_W"), QStringLiteral("UWAGI"), QStringLiteral("UWAGIJST")};
  const QString p = pole.toUpper();
  // Only these names reach the UPDATE, where the column name is put into the statement text.
  if (!panel.contains(p) && !teksty.contains(p))
    throw std::invalid_argument("ZapiszPole: not a field of the request's panel: " + pole.toStdString());
  QVariant v;
  if (p == QLatin1String("NR_W")) {
    // The number is stored trimmed and checked below for being empty and unique.
    v = wartosc.toString().trimmed();
  } else if (p == QLatin1String("DATA_W")) {
    // A missing or invalid date is stored as NULL.
    if (!wartosc.isNull() && wartosc.toDate().isValid()) v = wartosc.toDate();
  } else if (p == QLatin1String("PODTYP")) {
    // Only subtypes 2 and 3 are accepted; anything else throws before the database is read.
    if (calkowita(wartosc) != 2 && calkowita(wartosc) != 3)
      throw std::invalid_argument("ZapiszPole: subtype " + wartosc.toString().toStdString());
    v = calkowita(wartosc);
  } else if (p == QLatin1String("ID_DECYD")) {
    // A non-positive decider key is stored as NULL.
    if (calkowita(wartosc) > 0) v = calkowita(wartosc);
  } else {
    // Texts are cut at the first NUL character, as notes are in BudzetJWersje.
    QString t = wartosc.toString();
    const qsizetype nul = t.indexOf(QChar(0));
    if (nul >= 0) t.truncate(nul);
    v = t;
  }
  // The row is read fresh, not taken from the panel.
  const QVariantMap w = wniosek(db, idWniosku);
  if (w.isEmpty()) return ostrzez(kBrakWnioskow), false;
  // another workstation may have decided the request since the panel was filled
  if (panel.contains(p) && !Otwarty(status(w)))
    return ostrzez(QStringLiteral("Wniosek jest już rozpatrzony lub przeniesiony do archiwum. Nie można go zmienić.")),
           false;
  // An empty number is refused before the transaction.
  if (p == QLatin1String("NR_W") && v.toString().isEmpty())
    return ostrzez(QStringLiteral("Numer wniosku nie może być pusty.")), false;
  return BudzetJWersje::JednaTransakcja(db, [&] {
    if (p == QLatin1String("NR_W")) {
      // The same KX_S_JB lock as NowyWniosek, so the uniqueness check and the update cannot
      // interleave with another workstation's numbering.
      const int idJB = calkowita(w.value(QStringLiteral("ID_JB")));
      if (!dmMain::WykonajSQL(QStringLiteral("UPDATE KX_S_JB SET ID_JB = ID_JB WHERE ID_JB = :ID"), true, false,
                              {{QStringLiteral("ID"), idJB}}))
        throw SilentAbort();
      if (!NumerWolny(db, idJB, tekstWniosku(w.value(QStringLiteral("ROKB"))), v.toString(), idWniosku)) {
        ostrzez(QStringLiteral("Wniosek o numerze \"%1\" już istnieje w jednostce.").arg(v.toString()));
        // SilentAbort after the warning, so JednaTransakcja rolls back without a second message.
        throw SilentAbort();
      }
    }
    QVariantMap q = znacznikWniosku(idWniosku);
    q.insert(QStringLiteral("V"), v);
    db.execute(QStringLiteral("UPDATE KX_WNIOSKI SET ") + p +
                   QStringLiteral("=:V, LASTMODIFY=:T, LASTOPERMOD=:O WHERE ID_WNIOSKU=:ID"),
               q);
  });
}

Osoby OsobyWniosku(db::Connection& db, int idWniosku) {
  const QVariantMap w = wniosek(db, idWniosku);
  auto osoba = [&](const char* kto, const char* kiedy, bool czas) {
    // Each person is the user's trimmed first and last name, or USERID when both are empty,
    // followed by the date.
    const QVariant id = w.value(QLatin1String(kto)), d = w.value(QLatin1String(kiedy));
    QStringList t;
    if (!id.isNull())
      t << tekstWniosku(
          db.value(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(COALESCE(IMIE, '') || ' ' || COALESCE(NAZWISKO, "
                                  "'')), ''), TRIM(USERID)) FROM USER_ WHERE ID=:ID"),
                   {{QStringLiteral("ID"), id}}));
    // Verification and last change are shown with time, start and approval with the date only.
    if (!d.isNull())
      t << (czas ? d.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                 : d.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Empty parts are dropped, so a missing user leaves only the date and vice versa.
    t.removeAll(QString());
    return t.join(QStringLiteral(", "));
  };
  // In the order start, approval, verification, last change; a missing request gives four empty
  // texts.
  return {osoba("STARTOPER", "DATAROZP", false), osoba("ZATWOPER", "DATAZATW", false),
          osoba("WERYFOPER", "DATAWERYF", true), osoba("LASTOPERMOD", "LASTMODIFY", true)};
}

int NowyWniosek(db::Connection& db, int idJB, const QString& rokB, const QString& nr, bool kopiuj, int idZrodla) {
  // Copying without a source is refused before anything is written.
  if (kopiuj && idZrodla <= 0) {
    ostrzez(QStringLiteral("Nie wybrano wniosku do kopiowania. Wniosek nie został dodany."));
    return 0;
  }
  int id = 0;
  const bool ok = BudzetJWersje::JednaTransakcja(db, [&] {
    // the unit's row is the lock of its request numbers until the commit
    if (!dmMain::WykonajSQL(QStringLiteral("UPDATE KX_S_JB SET ID_JB = ID_JB WHERE ID_JB = :ID"), true, false,
                            {{QStringLiteral("ID"), idJB}}))
      throw SilentAbort();
    // Checked after the lock, so two workstations cannot both see the number as free.
    if (!NumerWolny(db, idJB, rokB, nr, 0)) {
      ostrzez(QStringLiteral("Wniosek o tym numerze już istnieje w jednostce."));
      throw SilentAbort();
    }
    const QDateTime teraz = QDateTime::currentDateTime();
    // The new request starts at status 1, subtype 2, with today as its date and start date.
    id = calkowita(db.value(
        QStringLiteral("INSERT INTO KX_WNIOSKI (ID_WNIOSKU, ID_JB, ROKB, STATUS, PODTYP, DATA_W, NR_W, DATAROZP, "
                       "STARTOPER, LASTMODIFY, LASTOPERMOD) VALUES (0, :JB, :R, 1, 2, :D, :NR, :D, :O, :T, :O) "
                       "RETURNING ID_WNIOSKU"),
        {{QStringLiteral("JB"), idJB},
         {QStringLiteral("R"), rokB},
         {QStringLiteral("D"), teraz.date()},
         {QStringLiteral("NR"), nr},
         {QStringLiteral("O"), Sesja().UserID},
         {QStringLiteral("T"), teraz}}));
    // Its first version is keyed by the request itself (ID_UCHWALY = request key) and moved from
    // status 1 to 0.
    const int wersja = BudzetJWersje::NowaWersja(db, 1, idJB, id);
    db.execute(QStringLiteral("UPDATE KX_WNIOSEK_J SET STATUS=0 WHERE IDSPRAW=:S"), {{QStringLiteral("S"), wersja}});
    // Copying uses the already numbered version as the target, inside the same transaction.
    if (kopiuj) BudzetJWersje::KopiujWersjeWniosku(db, idZrodla, wersja);
  });
  return ok ? id : 0;
}

// ------------------------------------------------------------------ free funds

QString KluczLinii(const QString& dzial, const QString& rozdzial, const QString& par, const QString& par4,
                   int idZadania) {
  // Trimmed fields joined with '|', e.g. ("600", "60016", "4300", "", 12) gives
  // "600|60016|4300||12"; PrzekroczoneLinie builds the same key for lookup.
  return QStringList{dzial.trimmed(), rozdzial.trimmed(), par.trimmed(), par4.trimmed(), QString::number(idZadania)}
      .join(QLatin1Char('|'));
}

Zaangazowanie ZaangazowanieZ(db::Dataset& q) {
  Zaangazowanie z;
  // An inactive dataset yields an empty table, so every commitment reads as zero.
  if (!q.isActive()) return z;
  for (q.first(); !q.eof(); q.next()) {
    auto v = [&q](const char* n) { return q.fieldByName(QLatin1String(n)).value(); };
    // Rows with the same key are added together.
    z[KluczLinii(tekstWniosku(v("DZIAL")), tekstWniosku(v("ROZDZIAL")), tekstWniosku(v("PAR")), tekstWniosku(v("PAR4")),
                 calkowita(v("ID_ZADANIA")))] += Currency::fromDouble(v("ZAANGAZOWANIE").toDouble());
  }
  return z;
}

bool SprawdzacWolneSrodki(bool rejestrZainstalowany, bool kolumnaZaangazowania) {
  // The check is needed when either the register is installed or the commitment column is present.
  return rejestrZainstalowany || kolumnaZaangazowania;
}

QString PrzekroczonaLinia::Opis() const {
  // Reads as "R=<rozdzial> P=<par><par4>     plan + change < commitment", the condition that put
  // the line in the list.
  return QStringLiteral("R=") + rozdzial + QStringLiteral(" P=") + par + par4 + QStringLiteral("     ") +
         planPoZ.toString() + QStringLiteral(" + ") + zmiana.toString() + QStringLiteral(" < ") +
         zaangazowanie.toString();
}

std::vector<PrzekroczonaLinia> PrzekroczoneLinie(db::Connection& db, int idWniosku, int idSpraw,
                                                 const Zaangazowanie& zaang) {
  std::vector<PrzekroczonaLinia> out;
  const QVariantMap w = wniosek(db, idWniosku);
  using Klucz = std::tuple<QString, QString, QString, QString, int>;
  std::map<Klucz, PrzekroczonaLinia> linie;
  {
    // Request lines of flow "W" of the given version, summed per classification and task.
    db::Statement s(db, QStringLiteral("SELECT DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, SUM(WARTOSC) FROM "
                                       "KX_WNIOSEK_J_POZ WHERE IDSPRAW=:S AND PRZEPLYW='W' GROUP BY DZIAL, ROZDZIAL, "
                                       "PAR, PAR4, ID_ZADANIA"));
    s.setParam(QStringLiteral("S"), idSpraw);
    s.execute();
    while (s.next()) {
      // Plan and commitment start at zero; only the change comes from the request.
      PrzekroczonaLinia l{tekstWniosku(s.value(0)),
                          tekstWniosku(s.value(1)),
                          tekstWniosku(s.value(2)),
                          tekstWniosku(s.value(3)),
                          calkowita(s.value(4)),
                          Currency(),
                          Currency::fromDouble(s.value(5).toDouble()),
                          Currency()};
      linie[{l.dzial, l.rozdzial, l.par, l.par4, l.idZadania}] = l;
    }
  }
  const QVariant dataW = w.value(QStringLiteral("DATA_W"));
  // With no request lines the plan is not queried and nothing is exceeded.
  if (linie.empty()) return out;
  // Without a request date the plan stays zero, so any commitment above the change exceeds it.
  if (!dataW.isNull()) {
    // the plan side summed on its own: one row per line whatever the request holds
    db::Statement s(db, QStringLiteral("SELECT pozB.DZIAL, pozB.ROZDZIAL, pozB.PAR, pozB.PAR4, pozB.ID_ZADANIA, "
                                       "SUM(pozB.WARTOSC) FROM KX_BUDZET_J_POZ pozB JOIN KX_BUDZET_J bjB ON "
                                       "bjB.IDSPRAW = pozB.IDSPRAW JOIN KX_UCHWALY u ON bjB.ID_UCHWALY=u.ID_UCHWALY "
                                       "WHERE pozB.PRZEPLYW='W' AND bjB.ID_JB=:JB ") +
                            dmBudzetJdruk::WhereUchwalyDoDnia(QStringLiteral("AND "), QStringLiteral("u"),
                                                              QStringLiteral("bjB"), true) +
                            QStringLiteral(" GROUP BY pozB.DZIAL, pozB.ROZDZIAL, pozB.PAR, pozB.PAR4, pozB.ID_ZADANIA"));
    // Parameters of the WhereUchwalyDoDnia fragment; ID_W_UCHWALY is the request's resolution only
    // for an adopted request, otherwise 0.
    s.setParams({{QStringLiteral("JB"), w.value(QStringLiteral("ID_JB"))},
                 {QStringLiteral("ROK"), tekstWniosku(w.value(QStringLiteral("ROKB")))},
                 {QStringLiteral("StatusU"), 9},
                 {QStringLiteral("ID_W_UCHWALY"),
                  status(w) == StPrzyjety ? calkowita(w.value(QStringLiteral("ID_UCHWALY"))) : 0},
                 {QStringLiteral("DATA_U"), dataW}});
    s.execute();
    while (s.next()) {
      const auto it = linie.find({tekstWniosku(s.value(0)), tekstWniosku(s.value(1)), tekstWniosku(s.value(2)),
                                  tekstWniosku(s.value(3)), calkowita(s.value(4))});
      // Plan lines with no matching request line are ignored.
      if (it != linie.end()) it->second.planPoZ = Currency::fromDouble(s.value(5).toDouble());
    }
  }
  for (auto& [k, l] : linie) {
    l.zaangazowanie = zaang.value(KluczLinii(l.dzial, l.rozdzial, l.par, l.par4, l.idZadania));
    // A line is exceeded when commitment > plan + change: plan 100, change -30, commitment 80
    // gives 80 > 70, so it is listed.
    if (l.zaangazowanie > l.planPoZ + l.zmiana) out.push_back(l);
  }
  return out;
}

// ------------------------------------------------------------------ actions

bool Zatwierdz(db::Connection& db, int idWniosku, bool sprawdzWolne,
               const std::function<Zaangazowanie(int, const QDate&, const QDate&)>& zaang, QStringList* linie) {
  const QVariantMap w = wniosek(db, idWniosku);
  if (w.isEmpty()) return ostrzez(kBrakWnioskow), false;
  const int st = status(w);
  if (st == StArchiwalny) return ostrzez(QStringLiteral("Wniosek jest przeniesiony do archiwum. Nie można go zatwierdzić.")), false;
  // A closed or already approved request is refused without a message.
  if (!Otwarty(st) || jest(w, "DATAZATW")) return false;
  const QDate dataW = w.value(QStringLiteral("DATA_W")).toDate();
  // without a date neither the plan nor the commitment of the check can be taken
  if (!dataW.isValid()) return ostrzez(QStringLiteral("Wniosek nie ma daty. Nie można go zatwierdzić.")), false;
  const int wersja = WersjaBiezaca(db, idWniosku);
  if (sprawdzWolne) {
    // Start of the budget year; an unreadable ROKB gives an invalid date and the range then ends
    // at DATA_W.
    const QDate poczatek(tekstWniosku(w.value(QStringLiteral("ROKB"))).toInt(), 1, 1);
    // A request dated before the budget year takes the commitment only up to the year's first day.
    const QDate doDnia = poczatek.isValid() && dataW < poczatek ? poczatek : dataW;
    const auto zle = PrzekroczoneLinie(
        db, idWniosku, wersja,
        zaang ? zaang(calkowita(w.value(QStringLiteral("ID_JB"))), poczatek, doDnia) : Zaangazowanie());
    // Lines are collected even when the caller then only sees the refusal.
    if (linie)
      for (const auto& l : zle) *linie << QStringLiteral("--------------------") << QString() << l.Opis();
    if (!zle.empty())
      return ostrzez(QStringLiteral("Przekroczono kwotę wolnych środków. Nie można zatwierdzić tego wniosku.")), false;
  }
  // The confirmation is asked only after all checks have passed.
  if (!pytaj(QStringLiteral("Czy jesteś pewien, że chcesz zatwierdzić wybrany wniosek?"))) return false;
  return BudzetJWersje::JednaTransakcja(db, [&] {
    QVariantMap p = znacznikWniosku(idWniosku);
    p.insert(QStringLiteral("D"), QDate::currentDate());
    db.execute(QStringLiteral("UPDATE KX_WNIOSKI SET DATAZATW=:D, ZATWOPER=:O, LASTMODIFY=:T, LASTOPERMOD=:O WHERE "
                              "ID_WNIOSKU=:ID"),
               p);
    // The same stamp approves the current version, with ID replaced by its key.
    p.insert(QStringLiteral("ID"), wersja);
    db.execute(QStringLiteral("UPDATE KX_WNIOSEK_J SET DATAZATW=:D, ZATWOPER=:O, LASTMODIFY=:T, LASTOPERMOD=:O WHERE "
                              "IDSPRAW=:ID"),
               p);
  });
}

bool Weryfikuj(db::Connection& db, int idWniosku) {
  const QVariantMap w = wniosek(db, idWniosku);
  if (w.isEmpty()) return ostrzez(kBrakWnioskow), false;
  const int st = status(w);
  if (st == StArchiwalny)
    return ostrzez(QStringLiteral("Wniosek jest przeniesiony do archiwum. Nie można go zweryfikować.")), false;
  if (!Otwarty(st)) return false;
  // Verification needs an earlier approval.
  if (!jest(w, "DATAZATW")) return ostrzez(QStringLiteral("Wniosek nie jest jeszcze zatwierdzony.")), false;
  if (!pytaj(QStringLiteral("Czy jesteś pewien, że chcesz wstępnie przyjąć wybrany wniosek?"))) return false;
  return BudzetJWersje::JednaTransakcja(db, [&] {
    db.execute(QStringLiteral("UPDATE KX_WNIOSKI SET DATAWERYF=:T, WERYFOPER=:O, LASTMODIFY=:T, LASTOPERMOD=:O WHERE "
                              "ID_WNIOSKU=:ID"),
               znacznikWniosku(idWniosku));
  });
}

bool Odrzuc(db::Connection& db, int idWniosku) {
  const QVariantMap w = wniosek(db, idWniosku);
  if (w.isEmpty()) return ostrzez(kBrakWnioskow), false;
  const int st = status(w);
  if (st == StArchiwalny)
    return ostrzez(QStringLiteral("Wniosek jest przeniesiony do archiwum. Nie można go odrzucić.")), false;
  if (st == StPrzyjety)
    return ostrzez(QStringLiteral("Wniosek jest włączony do uchwały. Nie można go odrzucić.")), false;
  // An already rejected request is refused silently.
  if (st == StOdrzucony) return false;
  if (!jest(w, "DATAZATW"))
    return ostrzez(QStringLiteral("Wniosek nie jest zatwierdzony. Nie można go odrzucić.")), false;
  if (!pytaj(QStringLiteral("Operacja jest nieodwracalna! Czy jesteś pewien, że chcesz odrzucić wybrany wniosek?")))
    return false;
  // the rejection and its version are committed together, never left for a later commit
  return BudzetJWersje::JednaTransakcja(db, [&] {
    const QVariantMap p = znacznikWniosku(idWniosku);
    db.execute(QStringLiteral("UPDATE KX_WNIOSKI SET STATUS=11, DECYZJAJST=:T, DECYZJAJST_OPER=:O, LASTMODIFY=:T, "
                              "LASTOPERMOD=:O WHERE ID_WNIOSKU=:ID"),
               p);
    // The version to reject: status 21 before 0, lowest WERSJA first.
    const QVariant wersja = db.value(QStringLiteral("SELECT FIRST 1 IDSPRAW FROM KX_WNIOSEK_J WHERE ID_UCHWALY=:ID AND "
                                                    "STATUS IN (21, 0) ORDER BY CASE STATUS WHEN 21 THEN 0 ELSE 1 END, "
                                                    "WERSJA"),
                                     {{QStringLiteral("ID"), idWniosku}});
    // Without such a version only the request is rejected.
    if (wersja.isNull()) return;
    QVariantMap pw = p;
    pw.insert(QStringLiteral("ID"), wersja);
    db.execute(QStringLiteral("UPDATE KX_WNIOSEK_J SET STATUS=11, LASTMODIFY=:T, LASTOPERMOD=:O WHERE IDSPRAW=:ID"), pw);
  });
}

bool Archiwizuj(db::Connection& db, int idWniosku) {
  const QVariantMap w = wniosek(db, idWniosku);
  if (w.isEmpty()) return ostrzez(kBrakWnioskow), false;
  const int st = status(w);
  // Already archived: nothing to do.
  if (st == StArchiwalny) return false;
  if (st == StPrzyjety || st == StOdrzucony)
    return ostrzez(QStringLiteral("Wniosek rozpatrzony nie może zostać przeniesiony do archiwum.")), false;
  if (!pytaj(QStringLiteral("Czy jesteś pewien, że chcesz przenieść wybrany wniosek do archiwum?"))) return false;
  // a failed update of the versions fails the whole archiving
  return BudzetJWersje::JednaTransakcja(db, [&] {
    const QVariantMap p = znacznikWniosku(idWniosku);
    // All versions of the request are archived, whatever their status.
    db.execute(QStringLiteral("UPDATE KX_WNIOSEK_J SET STATUS=10 WHERE ID_UCHWALY=:ID"), {{QStringLiteral("ID"), idWniosku}});
    db.execute(QStringLiteral("UPDATE KX_WNIOSKI SET STATUS=10, LASTMODIFY=:T, LASTOPERMOD=:O WHERE ID_WNIOSKU=:ID"), p);
  });
}

// Hook run by scal after each merged position; empty unless a caller sets it.
std::function<void()>& PoScaleniuPozycji() {
  static std::function<void()> f;
  return f;
}

bool WlaczDoUchwaly(db::Connection& db, int idWniosku, int idUchwaly) {
  const QVariantMap w = wniosek(db, idWniosku);
  if (w.isEmpty()) return ostrzez(kBrakWnioskow), false;
  const int st = status(w);
  if (st == StArchiwalny)
    return ostrzez(QStringLiteral("Wniosek jest przeniesiony do archiwum. Nie można go włączyć do uchwały.")), false;
  if (!Otwarty(st)) return false;
  if (!jest(w, "DATAZATW"))
    return ostrzez(QStringLiteral("Wniosek nie jest zatwierdzony. Nie można go włączyć do uchwały.")), false;
  // A resolution of status 9 takes no more requests.
  if (calkowita(db.value(QStringLiteral("SELECT STATUS FROM KX_UCHWALY WHERE ID_UCHWALY=:U"),
                         {{QStringLiteral("U"), idUchwaly}})) == 9)
    return ostrzez(QStringLiteral("Uchwała została przyjęta. Nie można do niej włączyć wniosku.")), false;
  const int wersja = WersjaBiezaca(db, idWniosku);
  // An empty current version needs a second confirmation.
  if (calkowita(db.value(QStringLiteral("select count(*) as wartosc from KX_WNIOSEK_J_POZ where IDSPRAW=:S"),
                         {{QStringLiteral("S"), wersja}})) == 0 &&
      !pytaj(QStringLiteral("Wniosek jest pusty. Czy na pewno chcesz go włączyć do uchwały?")))
    return false;
  if (!pytaj(QStringLiteral("Wniosek zostanie wpisany do każdej wersji planu budżetu jednostki.\nCzy jesteś pewien, "
                            "że chcesz przyjąć wybrany wniosek?")))
    return false;
  const int idJB = calkowita(w.value(QStringLiteral("ID_JB")));
  return BudzetJWersje::JednaTransakcja(
      db,
      [&] {
        // gone before an error is shown, however the work ends
        fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Włącznie wniosku do uchwały ..."), true);
        fmCzekajObliczenia::UstawKrokiCzekaj(3);
        std::vector<int> wersje = wersjePlanu(db, idJB, idUchwaly);
        // With no plan version of the unit and resolution one is created, so the request has a
        // version to land in.
        if (wersje.empty()) wersje.push_back(BudzetJWersje::NowaWersja(db, 0, idJB, idUchwaly));
        // A request without a current version is included without merging.
        if (wersja) scal(db, wersja, wersje, 1);
        fmCzekajObliczenia::KrokCzekaj();
        QVariantMap p = znacznikWniosku(idWniosku);
        p.insert(QStringLiteral("U"), idUchwaly);
        // The request becomes status 9 in the resolution, stamped with the decision time and user.
        db.execute(QStringLiteral("UPDATE KX_WNIOSKI SET STATUS=9, DECYZJAJST=:T, DECYZJAJST_OPER=:O, ID_UCHWALY=:U, "
                                  "LASTMODIFY=:T, LASTOPERMOD=:O WHERE ID_WNIOSKU=:ID"),
                   p);
        // Without a version there is no version status or task approval to update.
        if (!wersja) return;
        p.remove(QStringLiteral("U"));
        p.insert(QStringLiteral("ID"), wersja);
        db.execute(QStringLiteral("UPDATE KX_WNIOSEK_J SET STATUS=9, LASTMODIFY=:T, LASTOPERMOD=:O WHERE IDSPRAW=:ID"), p);
        fmCzekajObliczenia::KrokCzekaj();
        fmCzekajObliczenia::ZmienTekstCzekaj(QStringLiteral("Zatwierdzanie zadań ..."));
        // The version's proposed tasks are approved only when it has no approved entries yet, so a
        // second inclusion does not approve them twice.
        if (calkowita(
                db.value(QStringLiteral("select count(*)as ILOSC from KX_ZADANIA z where  z.ID_UCHWALY=:ID_UCHWALY "),
                         {{QStringLiteral("ID_UCHWALY"), wersja}})) == 0)
          ZatwierdzZadaniaWersji(db, 1, wersja, 0);
        fmCzekajObliczenia::KrokCzekaj();
      },
      kBladWlaczania);
}

bool UsunZUchwaly(db::Connection& db, int idWniosku) {
  const QVariantMap w = wniosek(db, idWniosku);
  if (w.isEmpty()) return ostrzez(kBrakWnioskow), false;
  const int st = status(w);
  if (st == StArchiwalny)
    return ostrzez(QStringLiteral("Wniosek jest przeniesiony do archiwum. Nie można go wyłączyć z uchwały.")), false;
  if (st != StPrzyjety) return false;
  if (jest(w, "DATAWYSJST"))
    return ostrzez(QStringLiteral("Decyzja została wysłana do jednostki. Nie można jej już cofnąć.")), false;
  const int idUchwaly = calkowita(w.value(QStringLiteral("ID_UCHWALY")));
  if (calkowita(db.value(QStringLiteral("SELECT STATUS FROM KX_UCHWALY WHERE ID_UCHWALY=:U"),
                         {{QStringLiteral("U"), idUchwaly}})) == 9)
    return ostrzez(QStringLiteral("Uchwała została przyjęta. Nie można już cofnąć decyzji.")), false;
  if (!pytaj(QStringLiteral("Wniosek zostanie usunięty z każdej wersji planu budżetu jednostki.\nCzy jesteś pewien, "
                            "że chcesz anulować przyjęcie wybranego wniosku?")))
    return false;
  // The current version is taken before the transaction, while the request still has status 9,
  // which WersjaBiezaca prefers.
  const int wersja = WersjaBiezaca(db, idWniosku);
  return BudzetJWersje::JednaTransakcja(
      db,
      [&] {
        fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Usuwanie wniosku z uchwały ..."), true);
        fmCzekajObliczenia::UstawKrokiCzekaj(2);
        // -1 takes the request's positions back out of every non-archived plan version.
        if (wersja) scal(db, wersja, wersjePlanu(db, calkowita(w.value(QStringLiteral("ID_JB"))), idUchwaly), -1);
        fmCzekajObliczenia::KrokCzekaj();
        QVariantMap p = znacznikWniosku(idWniosku);
        // The request returns to status 1 with no resolution or decision.
        db.execute(QStringLiteral("UPDATE KX_WNIOSKI SET STATUS=1, DECYZJAJST=NULL, DECYZJAJST_OPER=NULL, "
                                  "ID_UCHWALY=NULL, LASTMODIFY=:T, LASTOPERMOD=:O WHERE ID_WNIOSKU=:ID"),
                   p);
        if (wersja) {
          p.insert(QStringLiteral("ID"), wersja);
          db.execute(QStringLiteral("UPDATE KX_WNIOSEK_J SET STATUS=0, LASTMODIFY=:T, LASTOPERMOD=:O WHERE IDSPRAW=:ID"),
                     p);
        }
        // Approved task entries are removed from every version of the request, not only the
        // current one.
        db::Statement s(db, QStringLiteral("select IDSPRAW from KX_WNIOSEK_J where ID_UCHWALY=:ID_WNIOSKU"));
        s.setParam(QStringLiteral("ID_WNIOSKU"), idWniosku);
        s.execute();
        std::vector<int> wersjeWniosku;
        while (s.next()) wersjeWniosku.push_back(calkowita(s.value(0)));
        s.close();
        for (const int v : wersjeWniosku) UsunZatwierdzoneZadaniaWersji(db, v, 0);
        fmCzekajObliczenia::KrokCzekaj();
      },
      kBladWlaczania);
}

// ------------------------------------------------------------------ proposed tasks

void ZatwierdzZadaniaWersji(db::Connection& db, int tryb, int idSpraw, int idZadania) {
  // Proposals of the version are tasks whose ID_UCHWALY is the version's negated key; a non-zero
  // idZadania restricts them to one task.
  QString sql = QStringLiteral("select zad.* from KX_ZADANIA zad join ") + BudzetJWersje::TabelaWersji(tryb) +
                QStringLiteral(" wnj on (zad.ID_UCHWALY=-wnj.IDSPRAW) where wnj.IDSPRAW=:ID_UCHWALY");
  QVariantMap p{{QStringLiteral("ID_UCHWALY"), idSpraw}};
  if (idZadania) {
    sql += QStringLiteral(" and zad.ID_ZADANIA=:ID_ZADANIA");
    p.insert(QStringLiteral("ID_ZADANIA"), idZadania);
  }
  // Mode 1 so the copies get the positive key and close the validity of each task's previous
  // entry.
  BudzetJWersje::KopiujZadania(db, sql, p, 1, idSpraw);
}

bool ZatwierdzZadania(db::Connection& db, int tryb, int idSpraw, int idZadania) {
  return BudzetJWersje::JednaTransakcja(db, [&] { ZatwierdzZadaniaWersji(db, tryb, idSpraw, idZadania); });
}

void UsunZatwierdzoneZadaniaWersji(db::Connection& db, int idSpraw, int idZadania) {
  struct Kopia {
    int id, hist;
    QVariant od, doDnia;
  };
  std::vector<Kopia> kopie;
  {
    // :Z=0 selects every task of the version.
    db::Statement s(db, QStringLiteral("select ID_ZADANIA, ID_ZHIST, DATAH_OD, DATAH_DO from KX_ZADANIA where "
                                       "ID_UCHWALY=:U and (ID_ZADANIA=:Z or :Z=0)"));
    s.setParams({{QStringLiteral("U"), idSpraw}, {QStringLiteral("Z"), idZadania}});
    s.execute();
    while (s.next()) kopie.push_back({calkowita(s.value(0)), calkowita(s.value(1)), s.value(2), s.value(3)});
  }
  // For an approved copy that began on the 10th and ended on the 20th, the earlier entry that ends
  // on the 9th is extended to the 20th.
  for (const Kopia& k : kopie) {
    // Every entry of the task under this version is deleted at once.
    db.execute(QStringLiteral("delete from KX_ZADANIA zad where zad.ID_UCHWALY=:U and zad.ID_ZADANIA=:Z"),
               {{QStringLiteral("U"), idSpraw}, {QStringLiteral("Z"), k.id}});
    const QDate od = k.od.toDate();
    // Without a start date there is no closed entry to restore.
    if (!od.isValid()) continue;
    // the entry the approval closed on the day before the copy began takes the copy's end back,
    // so the task keeps a valid version for every day
    db.execute(QStringLiteral("update KX_ZADANIA set DATAH_DO=:DO where ID_ZADANIA=:Z and DATAH_DO=:KONIEC and "
                              "ID_UCHWALY>=0 and ID_ZHIST=(select max(ID_ZHIST) from KX_ZADANIA where ID_ZADANIA=:Z "
                              "and ID_UCHWALY>=0 and ID_ZHIST<:H)"),
               {{QStringLiteral("DO"), k.doDnia},
                {QStringLiteral("Z"), k.id},
                {QStringLiteral("KONIEC"), od.addDays(-1)},
                {QStringLiteral("H"), k.hist}});
  }
}

bool OdtwierdzZadanie(db::Connection& db, int idSpraw, int idZadania) {
  // Withdrawing deletes the approved entry, so it asks first.
  if (gui::messageBox().show(
          QStringLiteral("Porcedura odtwierdzania spowoduje usunięcie zadania. Czy chcesz kontynuować ?"),
          QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return false;
  return BudzetJWersje::JednaTransakcja(db, [&] { UsunZatwierdzoneZadaniaWersji(db, idSpraw, idZadania); });
}

}  // namespace BudzetJWnioski

namespace BudzetJWnioski {

QString SqlPropozycji(int tryb) {
  // Status text is the marker from the task's flow-"Z" position ('N' gives "Nowe", 'Z' gives
  // "Zmiana") plus "-zatwierdzone" when an approved copy exists, else "-wniosek", e.g.
  // "Nowe-zatwierdzone".
  return QStringLiteral("select z.*, coalesce((select first 1 trim(case p.STAT_KONTR when 'N' then 'Nowe' when 'Z' "
                        "then 'Zmiana' else '' end) from ") +
         BudzetJWersje::TabelaPozycji(tryb) +
         QStringLiteral(" p where (p.IDSPRAW=:ID_UCHWALY or p.IDSPRAW=-:ID_UCHWALY) and p.ID_ZADANIA=z.ID_ZADANIA and "
                        "p.PRZEPLYW='Z'), '') || case when exists (select 1 from KX_ZADANIA z2 where "
                        "z2.ID_ZADANIA=z.ID_ZADANIA and z2.ID_UCHWALY=:ID_UCHWALY) then '-zatwierdzone' else "
                        "'-wniosek' end as SSTATUS from KX_ZADANIA z where z.ID_UCHWALY=-:ID_UCHWALY and "
                        "z.TYP_RF=:TYP and z.ID_JB=:ID_JB order by z.PRZEPLYW, z.KOD_Z, z.ID_ZHIST desc");
}

void OtworzPropozycje(db::ReadOnlySqlQuery& q, int tryb, int idSpraw, const QString& rodzaj, int idJB) {
  // Closed first so the new SQL and parameters apply to a fresh open.
  q.close();
  q.setSql(SqlPropozycji(tryb));
  q.setParam(QStringLiteral("ID_UCHWALY"), idSpraw);
  q.setParam(QStringLiteral("TYP"), rodzaj);
  q.setParam(QStringLiteral("ID_JB"), idJB);
  q.open();
}

QString SqlZadanAktualnych() {
  // Current tasks: non-proposal entries whose validity covers the given day, for one kind and
  // unit.
  return QStringLiteral("select * from KX_ZADANIA z where z.ID_UCHWALY>=0 and :DATA_U between z.DATAH_OD and "
                        "z.DATAH_DO and z.TYP_RF=:TYP and z.ID_JB=:ID_JB order by z.KOD_Z, z.ID_ZHIST");
}

void OtworzZadaniaAktualne(db::ReadOnlySqlQuery& q, const QDate& dzien, const QString& rodzaj, int idJB) {
  q.close();
  q.setSql(SqlZadanAktualnych());
  q.setParam(QStringLiteral("DATA_U"), dzien);
  q.setParam(QStringLiteral("TYP"), rodzaj);
  q.setParam(QStringLiteral("ID_JB"), idJB);
  q.open();
}

int ZatwierdzonychKopii(db::Connection& db, int idSpraw, int idZadania) {
  // Number of approved entries of the task under the version; 0 means it is still only proposed.
  return calkowita(db.value(QStringLiteral("select count(ID_ZADANIA) as WARTOSC from KX_ZADANIA where "
                                           "ID_ZADANIA=:ID_ZADANIA and ID_UCHWALY=:ID_UCHWALY"),
                            {{QStringLiteral("ID_ZADANIA"), idZadania}, {QStringLiteral("ID_UCHWALY"), idSpraw}}));
}

int NiezatwierdzonychPropozycji(db::Connection& db, int idSpraw) {
  // Proposals of the version that have no approved entry under the same version.
  return calkowita(
      db.value(QStringLiteral("select count(z1.ID_ZADANIA) as WARTOSC from KX_ZADANIA z1 where "
                              "z1.ID_UCHWALY=-:ID_UCHWALY and not exists (select z2.ID_ZADANIA from KX_ZADANIA "
                              "z2 where z1.ID_ZADANIA=z2.ID_ZADANIA and z2.ID_UCHWALY=:ID_UCHWALY )"),
               {{QStringLiteral("ID_UCHWALY"), idSpraw}}));
}

bool JestNowszaPropozycja(db::Connection& db, int tryb, int idZadania, int idZHist, int idJB) {
  // Counts proposals with a higher history number: in mode 1 under requests of status 1, in other
  // modes under plan versions of status 1.
  const QString sql =
      tryb == 1 ? QStringLiteral("select count(*) from KX_ZADANIA zad join KX_WNIOSEK_J wnj on (wnj.IDSPRAW=-zad.ID_UCHWALY) "
                                 "join KX_WNIOSKI wn on (wn.ID_WNIOSKU=wnj.ID_UCHWALY ) where zad.ID_ZADANIA=:ID_ZADANIA "
                                 "and zad.ID_JB=:ID_JB and wn.STATUS=:STATUS and zad.ID_ZHIST>:ID_ZHIST ")
                : QStringLiteral("select count(*) from KX_ZADANIA zad join KX_BUDZET_J bj on (bj.IDSPRAW=-zad.ID_UCHWALY) "
                                 "where zad.ID_ZADANIA=:ID_ZADANIA and zad.ID_JB=:ID_JB and bj.STATUS=:STATUS and "
                                 "zad.ID_ZHIST>:ID_ZHIST ");
  return calkowita(db.value(sql, {{QStringLiteral("ID_ZADANIA"), idZadania},
                                  {QStringLiteral("ID_JB"), idJB},
                                  {QStringLiteral("STATUS"), 1},
                                  {QStringLiteral("ID_ZHIST"), idZHist}})) > 0;
}

QString ZnacznikZadania(db::Connection& db, int tryb, int idSpraw, int idZadania) {
  // Marker of the task from the first flow-"Z" position under the key or its negation; empty when
  // there is none.
  return tekstWniosku(
      db.value(QStringLiteral("select first 1 STAT_KONTR from ") + BudzetJWersje::TabelaPozycji(tryb) +
                   QStringLiteral(" where (IDSPRAW=:IDSPRAW or IDSPRAW=-:IDSPRAW ) and ID_ZADANIA=:ID_ZADANIA "
                                  "and PRZEPLYW='Z'"),
               {{QStringLiteral("IDSPRAW"), idSpraw}, {QStringLiteral("ID_ZADANIA"), idZadania}}));
}

bool ZapiszZnacznikZadania(db::Connection& db, int tryb, int idSpraw, int idZadania, const QString& statKontr) {
  return BudzetJWersje::JednaTransakcja(db, [&] {
    const QVariantMap p{{QStringLiteral("S"), idSpraw}, {QStringLiteral("Z"), idZadania}};
    // An existing marker is kept as it is: the new one is inserted only when the task has no
    // flow-"Z" position in the version, and the result is true in both cases.
    if (calkowita(db.value(QStringLiteral("select count(*) from ") + BudzetJWersje::TabelaPozycji(tryb) +
                               QStringLiteral(" where IDSPRAW=:S and ID_ZADANIA=:Z and PRZEPLYW='Z'"),
                           p)) > 0)
      return;
    QVariantMap w = p;
    w.insert(QStringLiteral("K"), statKontr);
    // The marker is a zero-value flow-"Z" position with empty classification, holding only the
    // task and its STAT_KONTR.
    db.execute(QStringLiteral("insert into ") + BudzetJWersje::TabelaPozycji(tryb) +
                   QStringLiteral(" (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW, ID_ZRFIN, "
                                  "ID_KONTR, STAT_KONTR) values (0, :S, :Z, '', '', '', '', 0, 'Z', 0, 0, :K)"),
               w);
  });
}

}  // namespace BudzetJWnioski
