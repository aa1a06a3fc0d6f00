/*
 * Manages the versions of a forecast resolution in KX_WPF_PROG: permissions, the buttons a
 * version's state enables, list filtering and state changes. Status 1 is working, 9 adopted, 10
 * archived and 11 rejected. DATAZATW marks approval and DATAWERYF verification. Each change runs
 * in wJednejTransakcji and re-reads the version row with a lock before deciding, so it acts on the
 * state as it is at that moment. Adopting, undoing an adoption and creating a version lock the
 * resolution row first.
 */
#include "korvex/forecast/fmWPFWersje.h"

#include <QDate>
#include <QDateTime>
#include <QVariantMap>

#include "common/Util.h"
#include "common/PrawaKorvexa.h"
#include "korvex/shell/dmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace fmWPF {

namespace {

// The opening brace is closed after the database message in wJednejTransakcji.
const QString kBladZapisuWersji =
    QStringLiteral("Wystąpił błąd w czasie zapisywania danych. Zmiany nie zostały zapisane do bazy danych. \r\n\r\n{");

// The work committed whole, or rolled back with the database's message shown. SilentAbort rolls
// back quietly (its message was shown).
template <class F>
bool wJednejTransakcji(db::Connection& db, F&& praca) {
  // Work that returns normally is committed, even when it changed nothing. SilentAbort rolls back
  // without a message, because that one was already shown. Rollback errors are swallowed so that
  // the original failure decides the result.
  try {
    praca();
    db.commit();
    return true;
  } catch (const SilentAbort&) {
    try {
      db.rollback();
    } catch (...) {
    }
    return false;
  } catch (const std::exception& e) {
    try {
      db.rollback();
    } catch (...) {
    }
    gui::messageBox().show(kBladZapisuWersji + QString::fromUtf8(e.what()) + QLatin1Char('}'), QStringLiteral("BŁĄD"));
    return false;
  }
}

// z and w tell whether DATAZATW and DATAWERYF are set. jest false means there is no row with that
// id.
struct TWersja {
  bool jest = false;
  int status = 0;
  bool z = false, w = false;
  int idUchwaly = 0;
};

// With zablokuj the statement gets " with lock", so the row stays locked until the transaction
// ends.
TWersja wersja(db::Connection& db, int id, bool zablokuj) {
  TWersja v;
  db::Statement q(db, QStringLiteral("select STATUS, DATAZATW, DATAWERYF, ID_UCHWALY from KX_WPF_PROG where "
                                     "ID_WPF_PROG = :ID") +
                          (zablokuj ? QStringLiteral(" with lock") : QString()));
  q.setParam(QStringLiteral("ID"), id);
  q.execute();
  if (!q.next()) return v;
  v.jest = true;
  v.status = q.value(0).toInt();
  v.z = !q.isNull(1);
  v.w = !q.isNull(2);
  v.idUchwaly = q.value(3).toInt();
  q.close();
  return v;
}

// The resolution's row guards the numbers and the adopted version of its forecast until the
// commit; a clash shows the lock message.
void zablokujUchwale(int idUchwaly) {
  // A false result from WartoscSQL ends quietly with SilentAbort. A null value means the
  // resolution does not exist.
  QVariant u;
  if (!dmMain::WartoscSQL(QStringLiteral("select ID_UCHWALY as wartosc from KX_UCHWALY_N where ID_UCHWALY = :U with lock"),
                          true, false, u, {{QStringLiteral("U"), idUchwaly}}))
    throw SilentAbort();
  if (u.isNull()) throw AppError(QStringLiteral("Błąd - nie znaleziono uchwały WPF"));
}

// Number of adopted (status 9) versions of the resolution.
int przyjete(db::Connection& db, int idUchwaly) {
  return db.value(QStringLiteral("select count(1) from KX_WPF_PROG where ID_UCHWALY = :U and STATUS = 9"),
                  {{QStringLiteral("U"), idUchwaly}})
      .toInt();
}

}  // namespace

// Both rights are needed: WPF_p with access TAK and P_Uchw with full access.
bool PrawoZmianyWPF() {
  return dmMain::Uprawnienie(QStringLiteral("WPF_p")) == dmMain::DostepTak &&
         dmMain::Uprawnienie(QStringLiteral("P_Uchw")) == dmMain::DostepPelny;
}

bool PrawoZatwierdzaniaWPF() {
  return dmMain::Uprawnienie(QStringLiteral("WPF_p")) == dmMain::DostepTak &&
         dmMain::Uprawnienie(QStringLiteral("P_U1")) == dmMain::DostepTak;
}

bool PrawoCofaniaWPF() { return dmMain::Uprawnienie(QStringLiteral("P_Oper")) == dmMain::DostepPelny; }

// Zatwierdz needs S 1 and Z false. Weryfikuj needs Z true and W false. Wlacz also needs A 0, U, US
// 1 and W. CofnijZatwierdzenie has the Weryfikuj state condition plus US 1, but depends on Admin
// and Operator rather than Zatwierdzanie. Edycja needs Zapis, S 1 and Z false.
TPrzyciskiWPF PrzyciskiWPF(const TStanWersjiWPF& s) {
  TPrzyciskiWPF p;
  p.Strony = s.V;
  const bool z = s.Zatwierdzanie;
  p.Zatwierdz = z && s.V && s.S == 1 && !s.Z;
  p.Weryfikuj = z && s.V && s.S == 1 && s.Z && !s.W;
  p.Wlacz = z && s.A == 0 && s.U && s.V && s.US == 1 && s.S == 1 && s.W;
  p.Usun = z && s.U && s.V && s.US == 1 && s.S == 9;
  p.Odrzuc = s.Zapis && s.V && s.S == 1;
  p.Edycja = s.Zapis && s.V && s.S == 1 && !s.Z;
  p.EdytujWPF = p.Edycja;
  p.CofnijZatwierdzenie = s.Admin && s.Operator && s.US == 1 && s.V && s.S == 1 && s.Z && !s.W;
  return p;
}

// Any matching flag shows the version, and Wszystkie shows every one. Approved and verified do not
// depend on status, so one version can match several flags.
bool PokazWersje(const TFiltrWersjiWPF& f, int status, bool zatwierdzona, bool zweryfikowana) {
  return f.Wszystkie || (f.Robocze && status == 1) || (f.Zatwierdzone && zatwierdzona) ||
         (f.Zweryfikowane && zweryfikowana) || (f.Odrzucone && status == 11) || (f.Przyjete && status == 9) ||
         (f.Archiwalne && status == 10);
}

// Returns true only when a row was updated and committed. An action that does not fit the current
// state commits nothing and returns false without a message.
bool WykonajAkcje(db::Connection& db, int idWersji, TAkcjaWPF akcja, int uzytkownik) {
  const bool prawo = akcja == TAkcjaWPF::CofnijZatwierdzenie                      ? PrawoCofaniaWPF()
                     : akcja == TAkcjaWPF::Odrzuc || akcja == TAkcjaWPF::Archiwizuj ? PrawoZmianyWPF()
                                                                                    : PrawoZatwierdzaniaWPF();
  // OdmowaUprawnien's own result is what the caller gets back.
  if (!prawo) return dmMain::OdmowaUprawnien();
  bool zmieniona = false;
  const bool ok = wJednejTransakcji(db, [&] {
    // The first, unlocked read only finds the resolution. For Wlacz and Usun the resolution is
    // locked before the version, then the version is read again under lock.
    TWersja v = wersja(db, idWersji, false);
    if (!v.jest) return;
    if (akcja == TAkcjaWPF::Wlacz || akcja == TAkcjaWPF::Usun) zablokujUchwale(v.idUchwaly);
    v = wersja(db, idWersji, true);  // the state as it is now, held until the commit
    const auto wykonaj = [&](const QString& ustaw) {
      QVariantMap p{{QStringLiteral("ID"), idWersji},
                    {QStringLiteral("T"), QDateTime::currentDateTime()},
                    {QStringLiteral("O"), uzytkownik}};
      // The current date is passed only for SET clauses that use :D.
      if (ustaw.contains(QLatin1String(":D"))) p.insert(QStringLiteral("D"), QDate::currentDate());
      db.execute(QStringLiteral("update KX_WPF_PROG set ") + ustaw +
                     QStringLiteral(", LASTMODIFY = :T, LASTOPERMOD = :O where ID_WPF_PROG = :ID"),
                 p);
      zmieniona = true;
    };
    switch (akcja) {
      case TAkcjaWPF::Zatwierdz:
        if (v.status == 1 && !v.z) wykonaj(QStringLiteral("DATAZATW = :D, ZATWOPER = :O"));
        break;
      case TAkcjaWPF::Weryfikuj:
        if (v.status == 1 && v.z && !v.w) wykonaj(QStringLiteral("DATAWERYF = :D, WERYFOPER = :O"));
        break;
      case TAkcjaWPF::Wlacz:
        // Adopting needs a verified working version and no adopted version yet. The resolution
        // lock taken above stops two transactions from both counting zero.
        if (v.status == 1 && v.w && przyjete(db, v.idUchwaly) == 0) {
          wykonaj(QStringLiteral("STATUS = 9"));
          // the other working versions are rejected in the same commit
          db.execute(QStringLiteral("update KX_WPF_PROG set STATUS = 11 where ID_UCHWALY = :U and STATUS = 1"),
                     {{QStringLiteral("U"), v.idUchwaly}});
        }
        break;
      case TAkcjaWPF::Usun:
        if (v.status == 9) wykonaj(QStringLiteral("STATUS = 1"));
        break;
      case TAkcjaWPF::Odrzuc:
        if (v.status == 1) wykonaj(QStringLiteral("STATUS = 11"));
        break;
      case TAkcjaWPF::Archiwizuj:
        if (v.status == 1) wykonaj(QStringLiteral("STATUS = 10"));
        break;
      case TAkcjaWPF::CofnijZatwierdzenie:
        if (v.status == 1 && v.z && !v.w) {
          // Clears approval and verification directly rather than through wykonaj, so LASTMODIFY
          // and LASTOPERMOD stay as they were.
          db.execute(QStringLiteral("update KX_WPF_PROG set DATAZATW = null, ZATWOPER = null, DATAWERYF = null, "
                                    "WERYFOPER = null, STATUS = 1 where ID_WPF_PROG = :ID"),
                     {{QStringLiteral("ID"), idWersji}});
          zmieniona = true;
        }
        break;
    }
  });
  return ok && zmieniona;
}

// The resolution goes back to status 1, and so does its adopted version with the lowest WERSJA,
// with approval and verification cleared. The call still succeeds when no version is adopted.
bool CofnijUchwalenie(db::Connection& db, int idUchwaly) {
  if (!PrawoCofaniaWPF()) return dmMain::OdmowaUprawnien();
  return wJednejTransakcji(db, [&] {
    zablokujUchwale(idUchwaly);
    const QVariantMap u{{QStringLiteral("U"), idUchwaly}};
    db.execute(QStringLiteral("update KX_UCHWALY_N set STATUS = 1, STATUS_H = 1, DATAZATW = null, ZATWOPER = null "
                              "where ID_UCHWALY = :U"),
               u);
    const QVariant pierwsza = db.value(
        QStringLiteral("select first 1 ID_WPF_PROG from KX_WPF_PROG where ID_UCHWALY = :U and STATUS = 9 order by WERSJA"), u);
    if (!pierwsza.isNull())
      db.execute(QStringLiteral("update KX_WPF_PROG set DATAZATW = null, ZATWOPER = null, DATAWERYF = null, "
                                "WERYFOPER = null, STATUS = 1 where ID_WPF_PROG = :ID"),
                 {{QStringLiteral("ID"), pierwsza}});
  });
}

// Commits nothing itself, so the resolution lock lasts until the caller's commit. It throws
// AppError when the resolution already has an adopted version, and SilentAbort without the right.
int NowaWersja(db::Connection& db, int idUchwaly, const QString& nr, const QString& rokB, int rokOd, int rokDo,
               int uzytkownik) {
  if (!PrawoZmianyWPF()) {
    dmMain::OdmowaUprawnien();
    throw SilentAbort();
  }
  zablokujUchwale(idUchwaly);
  if (przyjete(db, idUchwaly) > 0)
    throw AppError(QStringLiteral("Uchwała ma już przyjętą prognozę - nowej prognozy nie można utworzyć."));
  const QVariantMap u{{QStringLiteral("U"), idUchwaly}};
  // The next number follows the highest so far: versions 1 and 3 give 4, and none gives 1.
  const int nrWersji = db.value(QStringLiteral("select coalesce(max(WERSJA), 0) from KX_WPF_PROG where ID_UCHWALY = :U"), u)
                           .toInt() +
                       1;
  // ID_WPF_PROG is sent as 0, and the id returned is the one the insert reports through returning.
  return db
      .value(QStringLiteral("insert into KX_WPF_PROG (ID_WPF_PROG, NR, ROK, ROK_OD, ROK_DO, STATUS, WERSJA, STARTOPER, "
                            "LASTOPERMOD, DATAROZP, LASTMODIFY, ID_UCHWALY) values (0, :NR, :ROK, :OD, :DO, 1, :W, :O, :O, "
                            ":D, :T, :U) returning ID_WPF_PROG"),
             {{QStringLiteral("NR"), nr},
              {QStringLiteral("ROK"), rokB},
              {QStringLiteral("OD"), QString::number(rokOd)},
              {QStringLiteral("DO"), QString::number(rokDo)},
              {QStringLiteral("W"), nrWersji},
              {QStringLiteral("O"), uzytkownik},
              {QStringLiteral("D"), QDate::currentDate()},
              {QStringLiteral("T"), QDateTime::currentDateTime()},
              {QStringLiteral("U"), idUchwaly}})
      .toInt();
}

bool EdytujWersje(db::Connection& db, int idWersji, const QString& nr, int rokOd, int rokDo) {
  if (!PrawoZmianyWPF()) return dmMain::OdmowaUprawnien();
  // rokOd must be positive and rokDo not less than it; a single-year range is allowed.
  if (rokOd <= 0 || rokDo < rokOd) {
    gui::messageBox().show(QStringLiteral("Niepoprawny zakres lat prognozy."), QStringLiteral("BŁĄD"));
    return false;
  }
  bool zmieniona = false;
  const bool ok = wJednejTransakcji(db, [&] {
    const TWersja v = wersja(db, idWersji, true);
    // Only an existing, working, unapproved version is changed; otherwise the transaction commits
    // nothing and false is returned.
    if (!v.jest || v.status != 1 || v.z) return;
    const QVariantMap p{{QStringLiteral("ID"), idWersji}, {QStringLiteral("DO"), QString::number(rokDo)}};
    db.execute(QStringLiteral("update KX_WPF_PROG set NR = :NR, ROK_OD = :OD, ROK_DO = :DO where ID_WPF_PROG = :ID"),
               {{QStringLiteral("ID"), idWersji},
                {QStringLiteral("NR"), nr},
                {QStringLiteral("OD"), QString::number(rokOd)},
                {QStringLiteral("DO"), QString::number(rokDo)}});
    // Values and indicators of years after the new ROK_DO are deleted: lowering ROK_DO by two
    // removes its last two years. Years before a raised ROK_OD are kept.
    db.execute(QStringLiteral("delete from KX_WPF_PROG_WART where ROK > :DO and IDD in (select IDD from KX_WPF_PROG_POZ "
                              "where ID_WPF_PROG = :ID)"),
               p);
    db.execute(QStringLiteral("delete from KX_WPF_PROG_WSK where ROK > :DO and IDD in (select IDD from KX_WPF_PROG_POZ "
                              "where ID_WPF_PROG = :ID)"),
               p);
    zmieniona = true;
  });
  return ok && zmieniona;
}

// Runs once per database. The CONF row with KodNaprawyWersji2011 marks it as done, and that row is
// written even when no project resolution is found.
bool DolaczWersjeBezUchwaly(db::Connection& db) {
  const QVariantMap k{{QStringLiteral("K"), KodNaprawyWersji2011}};
  try {
    if (db.value(QStringLiteral("select count(*) from CONF where KOD = :K"), k).toInt() > 0) return false;
    // Of several matching resolutions, the one with the lowest ID_UCHWALY is used.
    const QVariant projekt = db.value(QStringLiteral("select first 1 ID_UCHWALY from KX_UCHWALY_N where TYPSPR = 'PW' "
                                                     "and PODTYP = 8 and ROKB = '2011' order by ID_UCHWALY"));
    if (!projekt.isNull())
      db.execute(QStringLiteral("update KX_WPF_PROG set ID_UCHWALY = :U where ID_UCHWALY is null"),
                 {{QStringLiteral("U"), projekt}});
    db.execute(QStringLiteral("insert into CONF (KOD, IDPAR, OPIS, PARNUM) values (:K, 0, :OPIS, 1)"),
               {{QStringLiteral("K"), KodNaprawyWersji2011},
                {QStringLiteral("OPIS"), QStringLiteral("WPF bez uchwały dołączone do projektu 2011")}});
    db.commit();
    return true;
  } catch (const std::exception&) {
    // a repair of old data: the window opens without it and the next opening tries again
    try {
      db.rollback();
    } catch (...) {
    }
    return false;
  }
}

// The latest DATA_DO among undertakings with a positive TYP_WPF whose DATAH_OD..DATAH_DO range
// contains the day and that end on or after it. Returns 0 when there is none.
int RokKoncaPrzedsiewziec(db::Connection& db, const QDate& dzien) {
  const QVariant v = db.value(QStringLiteral("select max(DATA_DO) from KX_ZADANIA where (TYP_WPF is not null and TYP_WPF > 0) "
                                             "and (:DZIEN between DATAH_OD and DATAH_DO) and (:DZIEN <= DATA_DO)"),
                              {{QStringLiteral("DZIEN"), dzien}});
  return v.isNull() ? 0 : v.toDate().year();
}

}  // namespace fmWPF
