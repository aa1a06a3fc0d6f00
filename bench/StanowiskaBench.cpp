// Twenty workstations planning on one Firebird server. Starts a server on a free loopback port,
// creates, upgrades and seeds a database (300 units, 20,000 positions over 30 resolutions, a
// user per workstation), then runs the clients as separate processes, each driving the unit-plan
// data module and the positions' save: open its unit's current version with the plan after
// changes, edit a few positions, save, sometimes add or delete a position, sometimes open (and
// write to) a neighbour's unit. Prints p50/p95/p99 of open and save, saves per second, the failed
// saves and their messages, other errors, and checks the database against the clients' journals
// (no lost or phantom update, sums equal, gfix -v -full clean).
//   KX_WS_CLIENTS (20), KX_WS_SECONDS (600), KX_WS_SAVES (saves per client at most, 5000)
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/BazaBudzetu.h"
#include "bench/BazaKorvexa.h"
#include "korvex/budget/BudzetJPozycje.h"
#include "korvex/budget/dmBudzetJ.h"
#include "korvex/budget/dtmBudzetJ.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace {

constexpr int kStanowiska = 20;  // workstation units seeded, whatever the number of clients
// Units 1001 to 1300. Resolutions 1 to 30, where the versions the workstations edit belong to
// resolution 30.
constexpr int kJednostki = 300;
constexpr int kUchwaly = 30;
constexpr int kPierwszaJB = 1001;
constexpr int kPoprzednich = 100;  // positions of each workstation unit's previous version
constexpr int kGoraceWiersze = 30;  // edits fall on the first rows: workstations meet there
// The year that both the seed and the clients set as the working year.
const QString kRok = QStringLiteral("2024");

// Falls back to d when the variable is unset, not a number, zero or negative.
int Env(const char* n, int d) {
  bool ok = false;
  const int v = qEnvironmentVariable(n).toInt(&ok);
  return ok && v > 0 ? v : d;
}

// Wall-clock time, not steady time, because the coordinator compares the t0 and t1 that different
// processes wrote to see whether saves overlapped.
qint64 TerazNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Reads the connection that the coordinator passes to each client process through KXWS_*
// variables.
db::ConnectParams ParametryZSrodowiska() {
  db::ConnectParams p;
  p.host = QStringLiteral("127.0.0.1");
  p.port = qEnvironmentVariable("KXWS_PORT");
  p.path = qEnvironmentVariable("KXWS_PATH");
  p.user = qEnvironmentVariable("KXWS_USER");
  p.password = qEnvironmentVariable("KXWS_PASSWORD");
  return p;
}

// Positions of a workstation's current version: the first four hold 2,000, the others 500.
int PozycjiStanowiska(int s) { return s < 4 ? 2000 : 500; }

// ------------------------------------------------------------------ seed

// Year, units, resolutions, versions and positions, and a user per workstation with the
// administrator's function rights and the rights to its own and its neighbour's unit. Returns the
// current version of each workstation unit.
std::vector<int> Zasiej(db::Connection& c) {
  c.execute(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2024')"));
  c.execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd') MATCHING (TYP_JB)"));
  db::Statement jb(c, QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON, ID_PARENT) VALUES "
                                     "(:ID, :KOD, 'U', :N, '2001-01-01', '2080-12-31', 0)"));
  for (int j = 0; j < kJednostki; ++j) {
    jb.setParams({{QStringLiteral("ID"), kPierwszaJB + j},
                  {QStringLiteral("KOD"), QStringLiteral("J%1").arg(j + 1, 3, 10, QLatin1Char('0'))},
                  {QStringLiteral("N"), QStringLiteral("Jednostka %1").arg(j + 1)}});
    jb.execute();
  }
  db::Statement uchwala(c, QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, "
                                          "DATA_UOD, KOLEJ_U, NR_U) VALUES (:ID, '2024', 9, 'KP', 2, :D, :D, 1, :NR)"));
  for (int u = 1; u <= kUchwaly; ++u) {
    uchwala.setParams({{QStringLiteral("ID"), u},
                       {QStringLiteral("D"), QDate(2024, 1, 2).addDays(14 * (u - 1))},
                       {QStringLiteral("NR"), QStringLiteral("%1/2024").arg(u)}});
    uchwala.execute();
  }
  db::Statement wersja(c, QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                         "VALUES (0, :JB, '2024', :S, 1, :U) RETURNING IDSPRAW"));
  db::Statement pozycja(c, QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, "
                                          "PAR4, WARTOSC, PRZEPLYW, ID_ZRFIN, ID_KONTR, STAT_KONTR) VALUES (0, :S, 0, "
                                          ":DZ, :RO, :PAR, '0', :K, 'W', 0, 0, '')"));
  auto nowaWersja = [&](int idJb, int status, int idUchwaly, int pozycji) {
    wersja.setParams({{QStringLiteral("JB"), idJb}, {QStringLiteral("S"), status}, {QStringLiteral("U"), idUchwaly}});
    wersja.execute();
    wersja.next();
    const int id = wersja.value(0).toInt();
    wersja.close();
    // RO is 60000 + i / 20 and PAR is 400 + i % 20, so no two positions of one version share
    // ROZDZIAL and PAR.
    for (int i = 0; i < pozycji; ++i) {
      pozycja.setParams({{QStringLiteral("S"), id},
                         {QStringLiteral("DZ"), QString::number(600 + i / 200)},
                         {QStringLiteral("RO"), QString::number(60000 + i / 20)},
                         {QStringLiteral("PAR"), QString::number(400 + i % 20)},
                         {QStringLiteral("K"), 1000.0 + i}});
      pozycja.execute();
    }
    return id;
  };
  std::vector<int> wersje;
  int razem = 0;
  for (int s = 0; s < kStanowiska; ++s) {
    // wersje[s] is the current version of workstation s, and the coordinator checks sums only for
    // these.
    wersje.push_back(nowaWersja(kPierwszaJB + s, 1, kUchwaly, PozycjiStanowiska(s)));
    razem += PozycjiStanowiska(s);
  }
  // an adopted version of the previous resolution for each: the plan after changes has rows
  for (int s = 0; s < kStanowiska; ++s) {
    nowaWersja(kPierwszaJB + s, 9, kUchwaly - 1, kPoprzednich);
    razem += kPoprzednich;
  }
  // the rest of the 20,000 over the other units' adopted versions of the earlier resolutions
  const int inne = kJednostki - kStanowiska;
  for (int j = 0; j < inne; ++j) {
    const int n = (20000 - razem) / inne + (j < (20000 - razem) % inne ? 1 : 0);
    nowaWersja(kPierwszaJB + kStanowiska + j, 9, 1 + j % (kUchwaly - 1), n);
  }
  const int adm = c.value(QStringLiteral("select ID from USER_ where USERID = 'ADM'")).toInt();
  for (int s = 0; s < kStanowiska; ++s) {
    // an account like the administrator's, under its own login
    const int id = c.value(QStringLiteral("INSERT INTO USER_ (ID, USERID, PTYPE, PASS_HASH, LAST_PASS_CH, NEXT_PASS_CH, "
                                          "FAIL_CNT, FAIL_MAX, FAIL_LAST, ISACTIVE, CREATOR, CR_DATE, OPERATOR_, OP_DATE, "
                                          "POSITION_) SELECT 0, :L, PTYPE, PASS_HASH, LAST_PASS_CH, NEXT_PASS_CH, 0, "
                                          "FAIL_MAX, FAIL_LAST, ISACTIVE, CREATOR, CR_DATE, OPERATOR_, OP_DATE, POSITION_ "
                                          "FROM USER_ WHERE ID = :ADM RETURNING ID"),
                           {{QStringLiteral("ADM"), adm},
                            {QStringLiteral("L"), QStringLiteral("ST%1").arg(s + 1, 2, 10, QLatin1Char('0'))}})
                       .toInt();
    // TYP 0 rows, the function rights, are copied from ADM.
    c.execute(QStringLiteral("INSERT INTO S_SEC_R (ID_SYS, USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, "
                             "RIGHTS_W) SELECT ID_SYS, :ID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, "
                             "RIGHTS_W FROM S_SEC_R WHERE USERID = :ADM AND TYP = 0"),
              {{QStringLiteral("ID"), id}, {QStringLiteral("ADM"), adm}});
    // TYP 1 rows for its own unit and the next one: ST20 (s = 19) gets units 1020 and 1001.
    for (int j : {s, (s + 1) % kStanowiska})
      c.execute(QStringLiteral("INSERT INTO S_SEC_R (ID_SYS, USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, "
                               "RIGHTS_R, RIGHTS_W) SELECT FIRST 1 ID_SYS, :ID, 0, CURRENT_TIMESTAMP, 0, 1, :J, "
                               "RIGHTS_R, RIGHTS_W FROM S_SEC_R WHERE USERID = :ADM AND TYP = 0"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("J"), kPierwszaJB + j}, {QStringLiteral("ADM"), adm}});
  }
  c.commit();
  return wersje;
}

// ------------------------------------------------------------------ client

// Boxes answered without a user; each text written to the journal.
class Skrypt : public gui::MessageBox {
 public:
  // Cleared before each save, so at logging time it holds only that save's texts.
  QStringList teksty;

 protected:
  gui::MsgButton present(const gui::MessageRequest& r) override {
    teksty << r.text;
    // A yes/no box is always answered Yes; any other box gets its first button.
    return r.buttons == gui::MsgButtons::YesNo ? gui::MsgButton::Yes : gui::buttonsOf(r.buttons).front();
  }
};

// Journal lines are split on spaces, so tabs and line breaks in a message are flattened to spaces.
QString JednaLinia(QString s) { return s.replace(u'\n', u' ').replace(u'\t', u' '); }

// One workstation: its unit is kPierwszaJB + nr, its neighbour the next one. Journal lines:
//   O <ms> <version> <rows> <ms of: version, plan after changes, positions query, load, bases> <plan rows>
//   S <seq> <ok> <ms> <t0 ns> <t1 ns> <version> <message>   a save
//   U <seq> <idd> <grosze>   A <seq> <grosze> <idd or 0>   D <seq> <idd>   what the save wrote
//   E <text>                                        an error of any other kind
int Klient(int nr) {
  const int klientow = Env("KXWS_CLIENTS", kStanowiska);
  // The deadline is an absolute epoch time in ns, counted from the client's own start.
  const qint64 koniec = TerazNs() + qint64(Env("KXWS_SECONDS", 600)) * 1000000000LL;
  const int maksZapisow = Env("KXWS_SAVES", 5000);
  QFile plik(qEnvironmentVariable("KXWS_DIR") + QStringLiteral("/klient-%1.log").arg(nr));
  if (!plik.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 2;
  QTextStream dz(&plik);
  // The seed depends only on nr, so a client draws the same sequence on every run.
  QRandomGenerator los(quint32(1000 + nr));
  Skrypt skrypt;
  gui::MessageBoxScope zakres(skrypt);
  try {
    TdtmMain dm;
    dm.DB.open(ParametryZSrodowiska());
    const QString login = QStringLiteral("ST%1").arg(nr + 1, 2, 10, QLatin1Char('0'));
    Sesja().UserID = dm.DB.value(QStringLiteral("select ID from USER_ where USERID = :L"), {{QStringLiteral("L"), login}}).toInt();
    dm.qryUserRights.close();
    dm.qryUserRights.setParam(QStringLiteral("ID"), Sesja().UserID);
    dm.qryUserRights.open();
    dm.memMain.open();
    dm.memMain.append();
    dm.memMain.fieldByName(QStringLiteral("ROKB")).setValue(kRok);
    dm.memMain.post();
    dm.qryLata.open();
    dm.qryUchwaly.open();
    dm.UstawRok(kRok);
    // Resolution kUchwaly (30) is selected, so the version the module finds for a unit is its
    // current one.
    dm.qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), kUchwaly);
    if (!dmBudzetJ::OtworzDtmBudzetJ(0)) {
      dz << "E the unit-plan module did not open\n";
      return 1;
    }
    TdtmBudzetJ& m = *dtmBudzetJ();
    // The positions editor works on expenditure (W) rows, which are the only kind seeded.
    TPozycjeBudzetuJ poz(dm.DB);
    poz.U.TrybZmian = false;
    poz.FPrzeplyw = QStringLiteral("W");
    poz.UstawSlowniki(&m.tblZadania, &m.tblKontr, &m.tblZrFin);
    std::set<int> dodaneMoje;  // PAR of the live positions this workstation added
    QHash<int, int> iddDodanych;
    int seq = 0;
    // Runs until the deadline or until maksZapisow saves have been made.
    while (TerazNs() < koniec && seq < maksZapisow) {
      // One pass in ten goes to the neighbour's unit, and only when there is more than one client.
      const bool sasiad = klientow > 1 && los.bounded(10) == 0;
      const int jb = kPierwszaJB + (sasiad ? (nr + 1) % klientow : nr);
      try {
        // open: the version current in the resolution, its positions and the plan after changes
        int wersja = 0;
        const qint64 o0 = TerazNs();
        // Any throw in the pass lands in the catch at 756, which writes an E line and rolls back.
        if (!m.qryJB.locate(QStringLiteral("ID_JB"), jb)) throw db::DbError(QStringLiteral("no unit %1").arg(jb));
        m.qryBudzetJ.refresh();
        if (m.qryBudzetJ.isEmpty()) throw db::DbError(QStringLiteral("no version of unit %1").arg(jb));
        wersja = m.qryBudzetJ.fieldByName(QStringLiteral("IDSPRAW")).asInteger();
        poz.FIdSpraw = wersja;
        const qint64 oW = TerazNs();
        // The timestamps split the open into version, plan after changes, positions query, load
        // and bases. These are the five parts the O line reports and the coordinator averages.
        m.UstawParametryPlanuPoZ(false);
        m.OtworzPlanPrzedZmianami();
        const qint64 oP = TerazNs();
        m.qryBudzetJ_Poz.close();
        m.qryBudzetJ_Poz.setParam(QStringLiteral("IDSPRAW"), wersja);
        m.qryBudzetJ_Poz.setParam(QStringLiteral("PRZEPLYW"), QStringLiteral("W"));
        m.qryBudzetJ_Poz.open();
        const qint64 oQ = TerazNs();
        poz.Wczytaj(m.qryBudzetJ_Poz);
        const qint64 oL = TerazNs();
        poz.OdswiezPodstawy(&m);
        const qint64 o1 = TerazNs();
        db::MemTable& t = poz.memBudzet_J_POZ;
        dz << "O " << (o1 - o0) / 1e6 << ' ' << wersja << ' ' << t.recordCount() << ' ' << (oW - o0) / 1e6 << ' '
           << (oP - oW) / 1e6 << ' ' << (oQ - oP) / 1e6 << ' ' << (oL - oQ) / 1e6 << ' ' << (o1 - oL) / 1e6 << ' ' << m.qryPlanPoZ.recordCount()
           << '\n';

        // edits of a few positions, sometimes an added or deleted one; a neighbour only edits
        ++seq;
        QStringList zapisane;
        // The neighbour's unit gets 2 edits; the client's own gets 2 to 5.
        const int edycji = sasiad ? 2 : 2 + int(los.bounded(4));
        for (int k = 0; k < edycji; ++k) {
          t.first();
          // The row is one of the first kGoraceWiersze (0 to 29), so clients on the same version
          // keep editing the same rows.
          for (int r = int(los.bounded(kGoraceWiersze)); r > 0 && !t.eof(); --r) t.next();
          const int idd = t.fieldByName(QStringLiteral("IDD_SRC")).asInteger();
          // Rows with no IDD_SRC are skipped; the journal records only values written to stored
          // positions.
          if (idd == 0 || zapisane.contains(QStringLiteral("U %1 %2 ").arg(seq).arg(idd), Qt::CaseSensitive)) continue;
          // (nr + 1) × 1,000,000 + seq × 10 + k marks whose save wrote the value. Example: client
          // nr 2, seq 37, edit k 1 gives 3,000,371, which is 30,003.71. k stays below 5, and 9 is
          // used for additions, so values stay apart while seq × 10 + 9 < 1,000,000.
          const qint64 grosze = qint64(nr + 1) * 1000000 + qint64(seq) * 10 + k;
          t.edit();
          // The value is grosze at two decimals; the coordinator compares it with round(WARTOSC ×
          // 100).
          t.fieldByName(QStringLiteral("PLAN")).setAsCurrency(Currency::fromScaled(grosze, 2));
          t.post();
          zapisane << QStringLiteral("U %1 %2 %3").arg(seq).arg(idd).arg(grosze);
        }
        int dodanyPar = 0;
        qint64 dodanyGrosze = 0;
        // One pass in five adds a row to the client's own unit, as long as fewer than 500 of its
        // additions are stored.
        if (!sasiad && los.bounded(5) == 0 && dodaneMoje.size() < 500) {
          // The lowest PAR from 100 upward that no stored addition of this client uses.
          dodanyPar = 100;
          while (dodaneMoje.count(dodanyPar)) ++dodanyPar;
          dodanyGrosze = qint64(nr + 1) * 1000000 + qint64(seq) * 10 + 9;
          t.append();
          t.fieldByName(QStringLiteral("DZIAL")).setValue(QStringLiteral("900"));
          // DZIAL 900 and ROZDZIAL 90000 + nr keep added rows apart from the seeded 600s and from
          // other clients' additions.
          t.fieldByName(QStringLiteral("ROZDZIAL")).setValue(QString::number(90000 + nr));
          t.fieldByName(QStringLiteral("PAR")).setValue(QString::number(dodanyPar));
          t.fieldByName(QStringLiteral("PAR4")).setValue(QStringLiteral("0"));
          t.fieldByName(QStringLiteral("PLAN")).setAsCurrency(Currency::fromScaled(dodanyGrosze, 2));
          t.post();
        }
        int usuniety = 0, usunietyPar = 0;
        // One pass in eight deletes the client's stored addition with the lowest PAR, if the row
        // can be found.
        if (!sasiad && los.bounded(8) == 0 && !dodaneMoje.empty()) {
          usunietyPar = *dodaneMoje.begin();
          if (t.locate(QStringLiteral("DZIAL;ROZDZIAL;PAR"),
                       QVariantList{QStringLiteral("900"), QString::number(90000 + nr), QString::number(usunietyPar)})) {
            usuniety = t.fieldByName(QStringLiteral("IDD_SRC")).asInteger();
            poz.Usun();
          }
        }
        skrypt.teksty.clear();
        const qint64 z0 = TerazNs();
        const bool ok = poz.Zapisz();
        const qint64 z1 = TerazNs();
        // Once saved, the new row's IDD_SRC is read back, so the A line and a later delete can
        // name it.
        if (ok && dodanyPar) {
          dodaneMoje.insert(dodanyPar);
          t.locate(QStringLiteral("DZIAL;ROZDZIAL;PAR"),
                   QVariantList{QStringLiteral("900"), QString::number(90000 + nr), QString::number(dodanyPar)});
          iddDodanych.insert(dodanyPar, t.fieldByName(QStringLiteral("IDD_SRC")).asInteger());
        }
        if (ok && usuniety) dodaneMoje.erase(usunietyPar);
        if (!ok) poz.PorzucZmiany();  // the next open reloads; the deletion is not kept either
        // The S line carries seq, ok, ms, wall-clock start and end, version, then the box texts
        // joined with " | ".
        dz << "S " << seq << ' ' << int(ok) << ' ' << (z1 - z0) / 1e6 << ' ' << z0 << ' ' << z1 << ' ' << wersja << ' '
           << JednaLinia(skrypt.teksty.join(QStringLiteral(" | "))) << '\n';
        for (const QString& z : zapisane) dz << z << '\n';
        // A failed addition is logged with IDD 0, since nothing was stored.
        if (dodanyPar) dz << "A " << seq << ' ' << dodanyGrosze << ' ' << (ok ? iddDodanych.value(dodanyPar) : 0) << '\n';
        if (usuniety) dz << "D " << seq << ' ' << usuniety << '\n';
      } catch (const std::exception& e) {
        dz << "E " << JednaLinia(QString::fromUtf8(e.what())) << '\n';
        // A failing rollback is swallowed so the loop goes on to its next pass.
        try {
          dm.DB.rollback();
        } catch (...) {
        }
      }
      // Flushed after every pass, so a killed client still leaves its complete passes.
      dz.flush();
    }
    dmBudzetJ::ZwolnijDtmBudzetJ();
    dm.DB.close();
  } catch (const std::exception& e) {
    dz << "E " << JednaLinia(QString::fromUtf8(e.what())) << '\n';
    return 1;
  }
  return 0;
}

// ------------------------------------------------------------------ coordinator

// A loopback port nobody listens on now (the system hands one out and it is closed again).
int WolnyPort() {
  // Port 0 lets the system pick one. Returns 0 if the socket, bind or getsockname fails.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t d = sizeof a;
  int port = 0;
  if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &d) == 0)
    port = ntohs(a.sin_port);
  if (s >= 0) close(s);
  return port;
}

// Sorts a copy and takes index round(p × (n − 1)). Example: n = 200, p = 0.95 gives 189.05 + 0.5,
// so index 189. An empty list gives 0.
double Percentyl(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// One S line of a client journal.
struct Zapis {
  int klient, seq;
  bool ok;
  double ms;
  qint64 t0, t1;
  int wersja;
  QString komunikat;
};

struct Wpis {  // one value a save wrote into one stored position
  qint64 grosze;
  const Zapis* z;
};

// Clients are capped at kStanowiska because only that many workstation units and logins are
// seeded. Settings come from KX_WS_*, and they are passed to the clients as KXWS_*.
int Koordynator(const QString& samSiebie) {
  const int klientow = std::min(Env("KX_WS_CLIENTS", kStanowiska), kStanowiska);
  const int sekund = Env("KX_WS_SECONDS", 600);
  const int zapisow = Env("KX_WS_SAVES", 5000);
  // A folder per process ID holds the server, the database and the journals.
  const QString folder = QDir::tempPath() + QStringLiteral("/kx-ws-%1").arg(getpid());
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const int port = WolnyPort();
  const QString skrypt = bench::Zrodla() + QStringLiteral("/scripts/fbserver.sh");
  // Runs the server script with a command and the server folder, with the port in KX_FB_PORT. It
  // waits up to 60 s and returns the script's standard output.
  auto serwer = [&](const QString& polecenie) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("KX_FB_PORT"), QString::number(port));
    p.setProcessEnvironment(e);
    p.start(skrypt, {polecenie, folder + QStringLiteral("/serwer")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  QHash<QString, QString> zm;
  // Accepts lines of the form NAME=value or export NAME='value', with quotes stripped.
  for (const QString& l : serwer(QStringLiteral("start")).split(u'\n', Qt::SkipEmptyParts)) {
    const QString s = l.startsWith(QStringLiteral("export ")) ? l.mid(7) : l;
    const int rowna = s.indexOf(u'=');
    if (rowna > 0) zm.insert(s.left(rowna), s.mid(rowna + 1).remove(u'\''));
  }
  if (!zm.contains(QStringLiteral("KX_FB_SERVER_DIR"))) {
    std::fprintf(stderr, "the Firebird server did not start\n");
    return 1;
  }
  // Stops the server whenever the function returns or throws, which is why main catches the
  // exceptions.
  struct Stop {
    std::function<void()> f;
    ~Stop() { f(); }
  } stop{[&] { serwer(QStringLiteral("stop")); }};
  db::ConnectParams p;
  p.host = QStringLiteral("127.0.0.1");
  p.port = QString::number(port);
  p.path = zm.value(QStringLiteral("KX_FB_SERVER_DIR")) + QStringLiteral("/stanowiska.fdb");
  p.user = zm.value(QStringLiteral("KX_FB_SERVER_USER"));
  p.password = zm.value(QStringLiteral("KX_FB_SERVER_PASSWORD"));

  std::vector<int> wersje;
  QHash<int, qint64> poczatkowe;  // IDD -> grosze of the workstation versions before the run
  QHash<int, int> wersjaPozycji;
  {
    const auto t0 = std::chrono::steady_clock::now();
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    // The database is created, given base.sql, brought to the current version and then seeded.
    db::Connection::createDatabase(p);
    TdtmMain dm;
    dm.DB.open(p);
    db::ScriptRunner(dm.DB).runFile(bench::Zrodla() + QStringLiteral("/sql/base.sql"));
    dm.DB.commit();
    dm.ZapewnijWersjeBazy();
    TAktualizacjaBazy(dm).SprawdzWersjeBazy();
    wersje = Zasiej(dm.DB);
    // Records the value in grosze and the version of every position of resolution 30, meaning the
    // workstation versions before any client runs.
    db::Statement s(dm.DB, QStringLiteral("select p.IDD, p.IDSPRAW, round(p.WARTOSC * 100) from KX_BUDZET_J_POZ p "
                                          "join KX_BUDZET_J b on b.IDSPRAW = p.IDSPRAW where b.ID_UCHWALY = :U"));
    s.setParam(QStringLiteral("U"), kUchwaly);
    s.execute();
    while (s.next()) {
      poczatkowe.insert(s.value(0).toInt(), s.value(2).toLongLong());
      wersjaPozycji.insert(s.value(0).toInt(), s.value(1).toInt());
    }
    const int wszystkich = dm.DB.value(QStringLiteral("select count(*) from KX_BUDZET_J_POZ")).toInt();
    dm.DB.commit();
    dm.DB.close();
    std::printf("database on 127.0.0.1/%d: %d units, %d resolutions, %d positions, seeded and upgraded in %.1f s\n",
                port, kJednostki, kUchwaly, wszystkich,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }

  // the clients, niced: other work goes on on this machine
  std::printf("%d clients for at most %d s or %d saves each\n", klientow, sekund, zapisow);
  std::fflush(stdout);
  std::vector<std::unique_ptr<QProcess>> procesy;
  const auto s0 = std::chrono::steady_clock::now();
  // Each client is this same program with --klient k, run at nice 10.
  for (int k = 0; k < klientow; ++k) {
    auto pr = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("KXWS_PORT"), p.port);
    e.insert(QStringLiteral("KXWS_PATH"), p.path);
    e.insert(QStringLiteral("KXWS_USER"), p.user);
    e.insert(QStringLiteral("KXWS_PASSWORD"), p.password);
    e.insert(QStringLiteral("KXWS_DIR"), folder);
    e.insert(QStringLiteral("KXWS_CLIENTS"), QString::number(klientow));
    e.insert(QStringLiteral("KXWS_SECONDS"), QString::number(sekund));
    e.insert(QStringLiteral("KXWS_SAVES"), QString::number(zapisow));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    pr->setProcessEnvironment(e);
    pr->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pr->start(QStringLiteral("nice"), {QStringLiteral("-n"), QStringLiteral("10"), samSiebie, QStringLiteral("--klient"),
                                       QString::number(k)});
    procesy.push_back(std::move(pr));
  }
  int nieudane = 0;
  for (auto& pr : procesy) {
    // A client that outlives the run by 300 s is killed. A crash, kill or nonzero exit all count
    // as a failed process.
    if (!pr->waitForFinished((sekund + 300) * 1000)) {
      pr->kill();
      pr->waitForFinished();
    }
    if (pr->exitStatus() != QProcess::NormalExit || pr->exitCode() != 0) ++nieudane;
  }
  const double trwanie = std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();

  // journals
  std::vector<double> otwarcia, otwarcia2000, zapisy;
  // Sums of the five parts of the opens, for versions with at least 2,000 rows.
  double czesci[5] = {}, wierszePlanu = 0;
  // A deque keeps element addresses stable as it grows, which the pointers in wgSeq, wpisy, dodane
  // and usuniete depend on.
  std::deque<Zapis> wszystkieZapisy;
  std::map<int, std::vector<Wpis>> wpisy;               // IDD -> values written
  std::vector<std::pair<qint64, const Zapis*>> dodane;  // grosze of added positions
  std::map<int, std::vector<const Zapis*>> usuniete;    // IDD -> deleting saves
  QStringList bledy;
  QHash<QString, int> komunikaty;
  for (int k = 0; k < klientow; ++k) {
    QFile f(folder + QStringLiteral("/klient-%1.log").arg(k));
    if (!f.open(QIODevice::ReadOnly)) {
      bledy << QStringLiteral("client %1 left no journal").arg(k);
      continue;
    }
    // U, A and D lines follow their save's S line in the same journal, so seq finds that save
    // here. Without it the pointer is null.
    QHash<int, const Zapis*> wgSeq;
    QTextStream in(&f);
    while (!in.atEnd()) {
      const QString l = in.readLine();
      const QStringList c = l.split(u' ');
      if (c.value(0) == QLatin1String("O")) {
        otwarcia.push_back(c.value(1).toDouble());
        if (c.value(3).toInt() >= 2000) {
          otwarcia2000.push_back(c.value(1).toDouble());
          for (int i = 0; i < 5; ++i) czesci[i] += c.value(4 + i).toDouble();
          wierszePlanu += c.value(9).toDouble();
        }
      } else if (c.value(0) == QLatin1String("S")) {
        wszystkieZapisy.push_back({k, c.value(1).toInt(), c.value(2) == QLatin1String("1"), c.value(3).toDouble(),
                                   c.value(4).toLongLong(), c.value(5).toLongLong(), c.value(6).toInt(),
                                   c.mid(7).join(u' ')});
        const Zapis& z = wszystkieZapisy.back();
        wgSeq.insert(z.seq, &z);
        zapisy.push_back(z.ms);
        // Box texts are counted per text, prefixed by whether the save succeeded.
        if (!z.komunikat.isEmpty()) ++komunikaty[(z.ok ? QStringLiteral("saved, ") : QStringLiteral("failed, ")) + z.komunikat];
      } else if (c.value(0) == QLatin1String("U")) {
        wpisy[c.value(2).toInt()].push_back({c.value(3).toLongLong(), wgSeq.value(c.value(1).toInt())});
      } else if (c.value(0) == QLatin1String("A")) {
        dodane.push_back({c.value(2).toLongLong(), wgSeq.value(c.value(1).toInt())});
      } else if (c.value(0) == QLatin1String("D")) {
        usuniete[c.value(2).toInt()].push_back(wgSeq.value(c.value(1).toInt()));
      } else if (c.value(0) == QLatin1String("E")) {
        bledy << QStringLiteral("client %1: %2").arg(k).arg(l.mid(2));
      }
    }
  }
  int udane = 0, nieudaneZapisy = 0, konfliktyZapisu = 0;
  double najdluzszyNieudany = 0;
  // A failed save counts as a lock conflict when some other save of the same version overlaps it
  // in time: i.t0 < z.t1 and z.t0 < i.t1.
  for (const Zapis& z : wszystkieZapisy) {
    if (z.ok) {
      ++udane;
      continue;
    }
    ++nieudaneZapisy;
    najdluzszyNieudany = std::max(najdluzszyNieudany, z.ms);
    // a failure while another workstation's save of the same version ran: a lock conflict
    for (const Zapis& i : wszystkieZapisy)
      if (&i != &z && i.wersja == z.wersja && i.t0 < z.t1 && z.t0 < i.t1) {
        ++konfliktyZapisu;
        break;
      }
  }

  // the database against the journals
  int zgubione = 0, widma = 0, bledneSumy = 0;
  QStringList opisy;
  QString gfix;
  {
    db::Connection c;
    c.open(p);
    QHash<int, qint64> koncowe;
    QHash<int, int> wersjaKoncowa;
    std::map<int, qint64> sumyBazy;
    {
      db::Statement s(c, QStringLiteral("select p.IDD, p.IDSPRAW, round(p.WARTOSC * 100) from KX_BUDZET_J_POZ p "
                                        "join KX_BUDZET_J b on b.IDSPRAW = p.IDSPRAW where b.ID_UCHWALY = :U"));
      s.setParam(QStringLiteral("U"), kUchwaly);
      s.execute();
      while (s.next()) {
        koncowe.insert(s.value(0).toInt(), s.value(2).toLongLong());
        wersjaKoncowa.insert(s.value(0).toInt(), s.value(1).toInt());
      }
      // Sums over every position of each version, additions included.
      db::Statement sumy(c, QStringLiteral("select IDSPRAW, round(sum(WARTOSC) * 100) from KX_BUDZET_J_POZ group by IDSPRAW"));
      sumy.execute();
      while (sumy.next()) sumyBazy[sumy.value(0).toInt()] = sumy.value(1).toLongLong();
    }
    c.commit();
    c.close();
    // Every finding is counted, but only the first 20 descriptions are kept for printing.
    auto zle = [&](int& licznik, const QString& opis) {
      ++licznik;
      if (opisy.size() < 20) opisy << opis;
    };
    // Values written by failed saves; a stored one of these marks a phantom update.
    QHash<qint64, const Zapis*> wartosciNieudane;
    for (const auto& [idd, w] : wpisy)
      for (const Wpis& x : w)
        if (x.z && !x.z->ok) wartosciNieudane.insert(x.grosze, x.z);
    std::map<int, qint64> oczekiwaneSumy;
    // the stored positions
    for (auto it = poczatkowe.cbegin(); it != poczatkowe.cend(); ++it) {
      const int idd = it.key();
      if (!koncowe.contains(idd)) {
        zle(zgubione, QStringLiteral("position %1 is gone").arg(idd));
        continue;
      }
      const qint64 v = koncowe.value(idd);
      std::vector<const Wpis*> udaneWpisy;
      for (const Wpis& x : wpisy[idd])
        if (x.z && x.z->ok) udaneWpisy.push_back(&x);
      bool dobrze = false;
      if (udaneWpisy.empty()) {
        dobrze = v == it.value();
      } else {
        // the value of a save no other successful save of the row surely followed
        for (const Wpis* x : udaneWpisy) {
          if (x->grosze != v) continue;
          bool przykryty = false;
          for (const Wpis* y : udaneWpisy)
            if (y != x && y->z->t0 > x->z->t1) przykryty = true;
          dobrze = !przykryty;
        }
      }
      if (!dobrze) {
        // A wrong value that a failed save wrote is a phantom; any other wrong value is a lost
        // update.
        if (wartosciNieudane.contains(v))
          zle(widma, QStringLiteral("position %1 holds %2 of a failed save").arg(idd).arg(v));
        else
          zle(zgubione, QStringLiteral("position %1 holds %2, not the last saved value").arg(idd).arg(v));
      }
      oczekiwaneSumy[wersjaPozycji.value(idd)] += v;
    }
    // the added and deleted positions
    QHash<qint64, int> iddWgWartosci;
    for (auto it = koncowe.cbegin(); it != koncowe.cend(); ++it) {
      if (poczatkowe.contains(it.key())) continue;
      iddWgWartosci.insert(it.value(), it.key());
    }
    QSet<int> wyjasnione;
    for (const auto& [grosze, z] : dodane) {
      if (!z) continue;
      const int idd = iddWgWartosci.value(grosze);
      if (!z->ok) {
        if (idd) zle(widma, QStringLiteral("position of a failed add (%1) is stored").arg(grosze));
        continue;
      }
      bool usunieta = false;
      for (const Zapis* u : usuniete[idd])
        if (u && u->ok) usunieta = true;
      // A missing addition is excused when a successful save of the same client deleted some new
      // position that is no longer stored.
      if (!idd) {
        // deleted later by a successful save of the same workstation: then it is rightly gone
        bool pozniejUsunieta = false;
        for (const auto& [iddU, zs] : usuniete)
          for (const Zapis* u : zs)
            if (u && u->ok && u->klient == z->klient && !poczatkowe.contains(iddU) && !koncowe.contains(iddU))
              pozniejUsunieta = true;
        if (!pozniejUsunieta) zle(zgubione, QStringLiteral("added position (%1) is missing").arg(grosze));
        continue;
      }
      if (usunieta) zle(widma, QStringLiteral("position %1 deleted by a successful save is stored").arg(idd));
      wyjasnione.insert(idd);
      oczekiwaneSumy[wersjaKoncowa.value(idd)] += grosze;
    }
    // Any new row that no successful addition accounts for is a phantom.
    for (auto it = koncowe.cbegin(); it != koncowe.cend(); ++it)
      if (!poczatkowe.contains(it.key()) && !wyjasnione.contains(it.key()))
        zle(widma, QStringLiteral("position %1 (%2) no save explains").arg(it.key()).arg(it.value()));
    // Sums are compared only for the workstations' current versions, against initial values plus
    // successful additions.
    for (int w : wersje)
      if (sumyBazy[w] != oczekiwaneSumy[w])
        zle(bledneSumy, QStringLiteral("version %1: sum %2, positions %3").arg(w).arg(sumyBazy[w]).arg(oczekiwaneSumy[w]));

    QProcess g;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("ISC_USER"), p.user);  // never on the command line
    e.insert(QStringLiteral("ISC_PASSWORD"), p.password);
    g.setProcessEnvironment(e);
    g.setProcessChannelMode(QProcess::MergedChannels);
    // Output is merged and any of it counts as a finding, so only a silent run counts as clean.
    g.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), p.databaseString()});
    if (!g.waitForStarted()) {
      gfix = QStringLiteral("gfix did not start");
    } else {
      g.waitForFinished(600000);
      gfix = QString::fromUtf8(g.readAll()).trimmed();
      // A nonzero exit with no output is still reported, so it fails the run too.
      if (g.exitCode() != 0 && gfix.isEmpty()) gfix = QStringLiteral("exit code %1").arg(g.exitCode());
    }
  }

  std::printf("\n%d clients, %.1f s, %d client processes failed\n", klientow, trwanie, nieudane);
  std::printf("open  (%zu): p50 %7.1f ms  p95 %7.1f ms  p99 %7.1f ms\n", otwarcia.size(), Percentyl(otwarcia, 0.5),
              Percentyl(otwarcia, 0.95), Percentyl(otwarcia, 0.99));
  std::printf("  2,000-position versions (%zu): p50 %7.1f ms  p95 %7.1f ms  p99 %7.1f ms (goal: p95 under 500 ms)\n",
              otwarcia2000.size(), Percentyl(otwarcia2000, 0.5), Percentyl(otwarcia2000, 0.95),
              Percentyl(otwarcia2000, 0.99));
  if (!otwarcia2000.empty()) {
    const double n = double(otwarcia2000.size());
    std::printf("    mean parts: version %.1f, plan after changes %.1f, positions query %.1f, load %.1f, bases %.1f ms; "
                "%.0f rows of the plan after changes\n",
                czesci[0] / n, czesci[1] / n, czesci[2] / n, czesci[3] / n, czesci[4] / n, wierszePlanu / n);
  }
  std::printf("save  (%zu): p50 %7.1f ms  p95 %7.1f ms  p99 %7.1f ms (goal: p95 under 300 ms)\n", zapisy.size(),
              Percentyl(zapisy, 0.5), Percentyl(zapisy, 0.95), Percentyl(zapisy, 0.99));
  std::printf("saves: %d succeeded (%.2f/s), %d failed (%d during another save of the same version: lock "
              "conflicts), longest failed save %.1f ms\n",
              udane, udane / trwanie, nieudaneZapisy, konfliktyZapisu, najdluzszyNieudany);
  for (auto it = komunikaty.cbegin(); it != komunikaty.cend(); ++it)
    std::printf("  %4d x %s\n", it.value(), qPrintable(it.key()));
  std::printf("other errors: %lld\n", static_cast<long long>(bledy.size()));
  for (int i = 0; i < std::min<qsizetype>(bledy.size(), 10); ++i) std::printf("  %s\n", qPrintable(bledy[i]));
  std::printf("journal check: %d lost, %d phantom, %d sums differing\n", zgubione, widma, bledneSumy);
  for (const QString& o : opisy) std::printf("  %s\n", qPrintable(o));
  std::printf("gfix -v -full: %s\n", gfix.isEmpty() ? "nothing reported" : qPrintable(gfix));
  std::fflush(stdout);
  // Removes the database file by its path on this machine before the server folder goes.
  QFile::remove(p.path);
  // the server first: its stop reads the PID file of the folder
  stop.f();
  // Emptied so the destructor of stop does not run the stop command again.
  stop.f = [] {};
  QDir(folder).removeRecursively();
  // Exits 1 on any lost update, phantom, differing sum, gfix output or failed client process.
  return zgubione || widma || bledneSumy || !gfix.isEmpty() || nieudane ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::ZarejestrujAktualizacje();
  int wynik;
  // Client mode is exactly two arguments, --klient and the workstation number; anything else runs
  // the coordinator.
  if (argc == 3 && QByteArray(argv[1]) == "--klient")
    wynik = Klient(QByteArray(argv[2]).toInt());
  else
    try {
      wynik = Koordynator(QCoreApplication::applicationFilePath());
    } catch (const std::exception& e) {
      // caught so that the server this run started is stopped on the way out
      std::fprintf(stderr, "%s\n", e.what());
      wynik = 1;
    }
  // Shuts the database client down on both paths, after every connection is closed.
  db::shutdownClient();
  return wynik;
}
