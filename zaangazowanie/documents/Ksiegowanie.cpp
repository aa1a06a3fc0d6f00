/*
 * Books a stored document's commitments onto the unit's off-balance accounts 983, 984, 998 and
 * 999. TKsiegowanie::Zaksieguj reads the document and its type's side, refuses lines whose task
 * has no valid history row, and has TPlanKont create or refresh the analytic accounts under each
 * synthetic code. It then deletes the old off-balance rows, sums the decree lines by year and
 * classification, and writes one row each through TZapisKsiegowan, with the account found by
 * KontaZaangazowania::KontoWymagane. The shared SQL fragments expect the aliases d (document) and
 * dk (decree line), so every query that splices them in must use those aliases.
 */
#include "zaangazowanie/documents/Ksiegowanie.h"

#include <QVariant>
#include <vector>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Currency.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"

// "+ 0" on the keys joined: a document's terms and lines are reached from the document, never by
// walking every line of the register.
namespace {

// An empty text binds as SQL NULL, so a test such as "DZIAL = :DZIAL or DZIAL is null" then
// matches only accounts whose column is null, and an inserted account gets null rather than an
// empty string.
QVariant tekstLubNicKs(const QString& v) { return v.isEmpty() ? QVariant() : QVariant(v); }

// A NULL column gives an empty string, so callers test emptiness rather than nullness.
QString tekstKs(const QVariant& v) { return v.toString().trimmed(); }

// A task's code is of its history row valid on the document's date (the latest such row of a
// resolution); HIST tells whether a line with a task has one.
const char* const kKodZadania =
    "(select first 1 z.KOD_Z from KX_ZADANIA z where z.ID_ZADANIA = dk.ID_ZADANIA and z.ID_UCHWALY >= 0 "
    "and d.DATA_DOK between z.DATAH_OD and z.DATAH_DO order by z.ID_ZHIST desc)";
// Gives 1 for a line without a task (null or 0) or whose task has a history row with ID_UCHWALY >=
// 0 spanning the document's date, and 0 otherwise; queries use "= 1" to pick lines for accounts
// and "= 0" to list refused lines, so the two sets split every line.
const char* const kHistoriaZadania =
    "(case when coalesce(dk.ID_ZADANIA, 0) = 0 or exists (select 1 from KX_ZADANIA z where z.ID_ZADANIA = "
    "dk.ID_ZADANIA and z.ID_UCHWALY >= 0 and d.DATA_DOK between z.DATAH_OD and z.DATAH_DO) then 1 else 0 end)";

// Empty parts keep their slash here, unlike KodKlasyfikacji: "801", "", "4210", "1" gives
// "801//42101".
QString liniaKlasyfikacji(const QString& dzial, const QString& rozdzial, const QString& par, const QString& par4) {
  return dzial + QLatin1Char('/') + rozdzial + QLatin1Char('/') + par + par4;
}

}  // namespace

// ---------------------------------------------------------------- accounts

namespace KontaZaangazowania {

// The test is a substring test on the EU digits text: with cyfryUE "78", par4 "8" gives 983 (984
// for a later year) and par4 "1" gives 998 (999). The emptiness check is needed because an empty
// string is contained in every string.
QString KodKonta(const QString& par4, const QString& cyfryUE, bool przyszlyRok) {
  const QString cyfra = par4.trimmed();
  if (!cyfra.isEmpty() && cyfryUE.contains(cyfra))
    return przyszlyRok ? QStringLiteral("984") : QStringLiteral("983");
  return przyszlyRok ? QStringLiteral("999") : QStringLiteral("998");
}

qint64 KontoDlaKlasyfikacji(db::Connection& polaczenie, qint64 idJb, const QString& dzial, const QString& rozdzial,
                            const QString& par, const QString& par4, qint64 idZadania, qint64 idKontrahenci,
                            const QString& kodKonta) {
  // a prefix, not a pattern: a code is never read as wildcards
  db::Statement st(polaczenie,
                   QStringLiteral("select first 1 ID from FK_S_PLAN_KONT where ID_JB = :ID_JB and KOD_FULL starting with "
                                  ":KOD_FULL and (DZIAL = :DZIAL or DZIAL is null) and (ROZDZIAL = :ROZDZIAL or ROZDZIAL "
                                  "is null) and (PAR = :PAR or PAR is null) and (PAR4 = :PAR4 or PAR4 is null) and "
                                  "((ID_ZADANIA = :ID_ZADANIA) or (0 = :ID_ZADANIA and ID_ZADANIA is null)) and "
                                  "(ID_KONTRAHENCI = :ID_KONTRAHENCI or ID_KONTRAHENCI is null) order by POZIOM desc, ID"));
  // Task 0 matches only accounts without a task, while a nonzero task matches only that task;
  // unlike the classification elements, a task-less account does not fit a line with a task. Ties
  // at the deepest POZIOM go to the lowest ID.
  st.setParams({{QStringLiteral("ID_JB"), idJb},
                {QStringLiteral("KOD_FULL"), kodKonta},
                {QStringLiteral("DZIAL"), tekstLubNicKs(dzial)},
                {QStringLiteral("ROZDZIAL"), tekstLubNicKs(rozdzial)},
                {QStringLiteral("PAR"), tekstLubNicKs(par)},
                {QStringLiteral("PAR4"), tekstLubNicKs(par4)},
                {QStringLiteral("ID_ZADANIA"), idZadania},
                {QStringLiteral("ID_KONTRAHENCI"), idKontrahenci}});
  st.execute();
  // No fitting account gives 0, which callers read as none.
  const qint64 id = st.next() ? st.value(0).toLongLong() : 0;
  st.close();
  return id;
}

qint64 KontoWymagane(db::Connection& polaczenie, qint64 idJb, const QString& dzial, const QString& rozdzial,
                     const QString& par, const QString& par4, qint64 idZadania, qint64 idKontrahenci,
                     const QString& kodKonta) {
  const qint64 id =
      KontoDlaKlasyfikacji(polaczenie, idJb, dzial, rozdzial, par, par4, idZadania, idKontrahenci, kodKonta);
  if (id != 0) return id;
  // a booking without its account would count nowhere: nothing is written
  const QString jednostka =
      polaczenie.value(QStringLiteral("select KOD_JB from KX_S_JB where ID_JB = :ID"), {{QStringLiteral("ID"), idJb}})
          .toString()
          .trimmed();
  // The unit is named by its code, or by its numeric id when it has no code or no row.
  throw AppError(QStringLiteral("W planie kont jednostki %1 nie ma konta %2 dla klasyfikacji %3.")
                     .arg(jednostka.isEmpty() ? QString::number(idJb) : jednostka, kodKonta,
                          liniaKlasyfikacji(dzial, rozdzial, par, par4)));
}

// Both the "ZaDok" permission and the unit's own level must allow writing; either one failing
// throws the given text.
void SprawdzZapis(qint64 idJb, const QString& odmowa) {
  if (!dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaDok"))) ||
      !dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnieniaJednostki(idJb)))
    throw AppError(odmowa);
}

// The insert is prepared once per writer and reused by every Zapisz call.
TZapisKsiegowan::TZapisKsiegowan(db::Connection& polaczenie, qint64 idDokumentu)
    : wstaw_(std::make_unique<db::Statement>(
          polaczenie, QStringLiteral("insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_WN, ID_KONTA_MA, DATA_KSIE, "
                                     "KWOTA, ROK) values (0, :ID_DOKUMENTY, :WN, :MA, :DATA, :KWOTA, :ROK)"))),
      id_(idDokumentu) {}

// Defined here because the header only forward-declares db::Statement, and std::unique_ptr needs
// the complete type where it is destroyed.
TZapisKsiegowan::~TZapisKsiegowan() = default;

// Zaksieguj passes the account on one side only, so for a "Wn" type WN holds the account and MA is
// NULL. The amount is bound as given.
void TZapisKsiegowan::Zapisz(qint64 kontoWn, qint64 kontoMa, const QDate& data, const QVariant& kwota, int rok) {
  wstaw_->setParams({{QStringLiteral("ID_DOKUMENTY"), id_},
                     {QStringLiteral("WN"), kontoWn != 0 ? QVariant(kontoWn) : QVariant()},
                     {QStringLiteral("MA"), kontoMa != 0 ? QVariant(kontoMa) : QVariant()},
                     {QStringLiteral("DATA"), data},
                     {QStringLiteral("KWOTA"), kwota},
                     {QStringLiteral("ROK"), rok}});
  wstaw_->execute();
}

}  // namespace KontaZaangazowania

// ---------------------------------------------------------------- TPlanKont

QString TPlanKont::KodKlasyfikacji(const QString& dzial, const QString& rozdzial, const QString& par,
                                   const QString& par4, const QString& kodZadania) {
  QString kod;
  // Each non-empty part adds its slash, and the task code is appended last: "801", "80101",
  // "4210", "1", "Z1" gives "801/80101/42101/Z1", and with no task code it gives
  // "801/80101/42101/".
  for (const QString& czesc : {dzial.trimmed(), rozdzial.trimmed(), par.trimmed() + par4.trimmed()})
    if (!czesc.isEmpty()) kod += czesc + QLatin1Char('/');
  return kod + kodZadania.trimmed();
}

void TPlanKont::UtworzKontaPozabilansowe() {
  // UtworzKontaAnalityczne catches its own errors, so a failure under one code does not stop the
  // later codes.
  for (const char* kod : {"983", "984", "998", "999"}) UtworzKontaAnalityczne(QString::fromLatin1(kod));
}

void TPlanKont::UtworzKontaAnalityczne(const QString& kodSyntetyczny) {
  try {
    db::Statement dok(db_, QStringLiteral("select ID_JB, ID_KONTRAHENCI from FK_DOKUMENTY where ID = :ID"));
    dok.setParam(QStringLiteral("ID"), id_);
    dok.execute();
    // An unknown document creates nothing.
    if (!dok.next()) return;
    const QVariant idJb = dok.value(0), kontrahent = dok.value(1);
    dok.close();

    // Several accounts may share KOD; the first by full code and then by ID becomes the parent.
    db::Statement syn(db_, QStringLiteral("select first 1 ID, ID_JB, NAZWA, KOD_FULL, POZIOM, ROKB from FK_S_PLAN_KONT "
                                          "where ID_JB = :ID_JB and KOD = :KOD order by KOD_FULL, ID"));
    syn.setParams({{QStringLiteral("ID_JB"), idJb}, {QStringLiteral("KOD"), kodSyntetyczny}});
    syn.execute();
    // A unit without this synthetic code gets no analytic accounts.
    if (!syn.next()) return;
    // The synthetic account's name and ROKB are copied onto every child.
    const QVariant idSyn = syn.value(0), jbSyn = syn.value(1), nazwa = syn.value(2), rokb = syn.value(5);
    const QString pelnySyn = tekstKs(syn.value(3));
    const int poziom = syn.value(4).toInt();
    syn.close();

    struct Klasyfikacja {
      QString dzial, rozdzial, par, par4, kodZ;
      qint64 zadanie;
    };
    std::vector<Klasyfikacja> lista;
    // Distinct over classification, task id and the task's code valid on the document's date;
    // lines whose task has no valid history row are left out.
    db::Statement kl(db_, QStringLiteral("select distinct dk.DZIAL, dk.ROZDZIAL, dk.PAR, dk.PAR4, coalesce(dk.ID_ZADANIA, 0), ") +
                              QString::fromLatin1(kKodZadania) +
                              QStringLiteral(" from FK_DOKUMENTY d join FK_TERMINY t on t.ID_DOKUMENTY = d.ID + 0 "
                                             "join FK_DEKRETACJA dk on dk.ID_TERMINY = t.ID + 0 where d.ID = :ID and ") +
                              QString::fromLatin1(kHistoriaZadania) + QStringLiteral(" = 1 order by 1, 2, 3, 4, 5"));
    kl.setParam(QStringLiteral("ID"), id_);
    kl.execute();
    // The struct holds the task code (column 5) before the task id (column 4), the reverse of the
    // query's order.
    while (kl.next())
      lista.push_back({tekstKs(kl.value(0)), tekstKs(kl.value(1)), tekstKs(kl.value(2)), tekstKs(kl.value(3)), tekstKs(kl.value(5)),
                       kl.value(4).toLongLong()});
    kl.close();

    // Accounts are looked up by full code within the unit. An existing one is updated (re-parented
    // under this synthetic account at its level + 1), and a missing one is inserted, so a rerun
    // adds no duplicates.
    db::Statement szukaj(db_, QStringLiteral("select first 1 ID from FK_S_PLAN_KONT where ID_JB = :ID_JB and "
                                             "KOD_FULL = :KOD_FULL order by ID"));
    const QString kolumny = QStringLiteral(
        "ID_JB = :ID_JB, KOD = :KOD, NAZWA = :NAZWA, KOD_FULL = :KOD_FULL, ID_PARENT = :ID_PARENT, POZIOM = :POZIOM, "
        "ROKB = :ROKB, CZY_KLAS_B = 'T', ID_KONTRAHENCI = :ID_KONTRAHENCI, ID_ZADANIA = :ID_ZADANIA, DZIAL = :DZIAL, "
        "ROZDZIAL = :ROZDZIAL, PAR = :PAR, PAR4 = :PAR4");
    db::Statement popraw(db_, QStringLiteral("update FK_S_PLAN_KONT set ") + kolumny + QStringLiteral(" where ID = :ID"));
    db::Statement wstaw(db_, QStringLiteral("insert into FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, ID_PARENT, POZIOM, "
                                            "ROKB, CZY_KLAS_B, ID_KONTRAHENCI, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4) "
                                            "values (0, :ID_JB, :KOD, :NAZWA, :KOD_FULL, :ID_PARENT, :POZIOM, :ROKB, 'T', "
                                            ":ID_KONTRAHENCI, :ID_ZADANIA, :DZIAL, :ROZDZIAL, :PAR, :PAR4)"));
    for (const Klasyfikacja& k : lista) {
      const QString kod = KodKlasyfikacji(k.dzial, k.rozdzial, k.par, k.par4, k.kodZ);
      // Under a synthetic full code "998", the example above becomes "998/801/80101/42101/Z1".
      const QString pelny = pelnySyn + QLatin1Char('/') + kod;
      szukaj.setParams({{QStringLiteral("ID_JB"), jbSyn}, {QStringLiteral("KOD_FULL"), pelny}});
      szukaj.execute();
      const qint64 istniejace = szukaj.next() ? szukaj.value(0).toLongLong() : 0;
      szukaj.close();
      db::Statement& zapis = istniejace != 0 ? popraw : wstaw;
      // The document's contractor goes onto every account, and task 0 is stored as NULL.
      QVariantMap p{{QStringLiteral("ID_JB"), jbSyn},
                    {QStringLiteral("KOD"), kod},
                    {QStringLiteral("NAZWA"), nazwa},
                    {QStringLiteral("KOD_FULL"), pelny},
                    {QStringLiteral("ID_PARENT"), idSyn},
                    {QStringLiteral("POZIOM"), poziom + 1},
                    {QStringLiteral("ROKB"), rokb},
                    {QStringLiteral("ID_KONTRAHENCI"), kontrahent},
                    {QStringLiteral("ID_ZADANIA"), k.zadanie != 0 ? QVariant(k.zadanie) : QVariant()},
                    {QStringLiteral("DZIAL"), tekstLubNicKs(k.dzial)},
                    {QStringLiteral("ROZDZIAL"), tekstLubNicKs(k.rozdzial)},
                    {QStringLiteral("PAR"), tekstLubNicKs(k.par)},
                    {QStringLiteral("PAR4"), tekstLubNicKs(k.par4)}};
      // Only the update statement has an :ID parameter.
      if (istniejace != 0) p.insert(QStringLiteral("ID"), istniejace);
      zapis.setParams(p);
      zapis.execute();
    }
  } catch (...) {
    // The loop stops at the failing classification; accounts written earlier in this call are not
    // undone here.
    Util::OznaczBlad(QStringLiteral("TPlanKont.UtworzKontaAnalityczne"));
  }
}

qint64 TPlanKont::KontoKlasyfikacji(const QString& kodKonta, const QString& dzial, const QString& rozdzial,
                                    const QString& par, const QString& par4, qint64 idZadania) {
  db::Statement dok(db_, QStringLiteral("select ID_JB, ID_KONTRAHENCI from FK_DOKUMENTY where ID = :ID"));
  dok.setParam(QStringLiteral("ID"), id_);
  dok.execute();
  if (!dok.next()) return 0;
  // A NULL contractor becomes 0, so only accounts with no contractor (or contractor 0) fit.
  const qint64 jb = dok.value(0).toLongLong(), kontrahent = dok.value(1).toLongLong();
  dok.close();
  return KontaZaangazowania::KontoDlaKlasyfikacji(db_, jb, dzial, rozdzial, par, par4, idZadania, kontrahent, kodKonta);
}

// ---------------------------------------------------------------- TKsiegowanie

TKsiegowanie::TKsiegowanie(db::Connection& polaczenie, qint64 idDokumentu)
    : db_(polaczenie), id_(idDokumentu), plan_(polaczenie, idDokumentu) {
  // Without settings there are no EU digits, so every line goes to 998 or 999, and bookings are
  // dated today.
  if (const TUstawienia* u = Ustawienia()) {
    cyfryUE_ = u->CzwartaCyfraParagrafuUE;
    dataZDokumentu_ = u->DataZaangazowaniaZDatyDokumentu;
  }
}

void TKsiegowanie::UsunAngazowanie() {
  // 983 and 984 also start with "9", so rows on any of the four accounts go, as do one-sided rows.
  // Two-sided rows whose accounts both start otherwise are kept.
  db_.execute(QStringLiteral("delete from FK_KSIEGOWANIA k where k.ID_DOKUMENTY = :ID and (k.ID_KONTA_WN is null or "
                             "k.ID_KONTA_MA is null or exists (select 1 from FK_S_PLAN_KONT p where p.ID in "
                             "(k.ID_KONTA_WN, k.ID_KONTA_MA) and p.KOD_FULL starting with '9'))"),
              {{QStringLiteral("ID"), id_}});
}

bool TKsiegowanie::Zaksieguj() {
  try {
    // The left join makes a document without a type give an empty side, so it is treated as making
    // no commitment.
    db::Statement dok(db_, QStringLiteral("select d.DATA_DOK, d.ID_JB, d.ID_KONTRAHENCI, t.ZAANGAZOWANIE from FK_DOKUMENTY d "
                                          "left join FK_S_DOKUMENTY t on t.ID = d.ID_S_DOKUMENTY where d.ID = :ID"));
    dok.setParam(QStringLiteral("ID"), id_);
    dok.execute();
    if (!dok.next()) throw AppError(QStringLiteral("Nie znaleziono dokumentu o identyfikatorze %1.").arg(id_));
    const QDate dataDok = dok.value(0).toDate();
    const qint64 jb = dok.value(1).toLongLong(), kontrahent = dok.value(2).toLongLong();
    const QString strona = tekstKs(dok.value(3));
    dok.close();
    // "--", empty or anything else: the type makes no commitment
    const bool wn = strona == QLatin1String("Wn"), ma = strona == QLatin1String("Ma");
    // This returns before anything is written or deleted.
    if (!wn && !ma) return false;

    // lines the booking cannot place are not dropped silently: the closing stops and names them
    db::Statement bez(db_, QStringLiteral("select dk.DZIAL, dk.ROZDZIAL, dk.PAR, dk.PAR4, dk.ID_ZADANIA, t.TERMIN "
                                          "from FK_DOKUMENTY d join FK_TERMINY t on t.ID_DOKUMENTY = d.ID + 0 join "
                                          "FK_DEKRETACJA dk on dk.ID_TERMINY = t.ID + 0 where d.ID = :ID and ") +
                               QString::fromLatin1(kHistoriaZadania) + QStringLiteral(" = 0 order by t.TERMIN, dk.ID"));
    bez.setParam(QStringLiteral("ID"), id_);
    bez.execute();
    QStringList odrzucone;
    while (bez.next())
      odrzucone << QStringLiteral("%1, zadanie %2, termin %3")
                       .arg(liniaKlasyfikacji(tekstKs(bez.value(0)), tekstKs(bez.value(1)), tekstKs(bez.value(2)),
                                              tekstKs(bez.value(3))),
                            bez.value(4).toString(), bez.value(5).toDate().toString(QStringLiteral("yyyy-MM-dd")));
    bez.close();
    // Each refused line is listed as its classification, task id and term, and nothing has been
    // written yet.
    if (!odrzucone.isEmpty())
      throw AppError(QStringLiteral("Zadania poniższych pozycji dekretacji nie mają zapisu ważnego na dzień dokumentu "
                                    "%1, więc nie można ich zaksięgować. Dokument nie został zamknięty.\r\n")
                         .arg(dataDok.toString(QStringLiteral("yyyy-MM-dd"))) +
                     odrzucone.join(QStringLiteral("\r\n")));

    // The accounts must exist before the lookups below, and the old rows must go before the new
    // ones are written; otherwise a rerun would double the bookings.
    plan_.UtworzKontaPozabilansowe();
    UsunAngazowanie();
    const QDate dataKsiegowania = dataZDokumentu_ ? dataDok : QDate::currentDate();

    // Lines are grouped by the term's year and classification, with the sum cast to decimal(18,2).
    // Two lines of one classification in terms of the same year, 100.00 and 50.00, give one row of
    // 150.00.
    db::Statement dekr(db_, QStringLiteral("select x.ROK, x.DZIAL, x.ROZDZIAL, x.PAR, x.PAR4, x.ID_ZADANIA, x.KOD_Z, "
                                           "cast(sum(x.KWOTA) as decimal(18,2)) from (select extract(year from t.TERMIN) "
                                           "as ROK, dk.DZIAL, dk.ROZDZIAL, dk.PAR, dk.PAR4, coalesce(dk.ID_ZADANIA, 0) as "
                                           "ID_ZADANIA, ") +
                                QString::fromLatin1(kKodZadania) +
                                QStringLiteral(" as KOD_Z, dk.KWOTA from FK_DOKUMENTY d join FK_TERMINY t on "
                                               "t.ID_DOKUMENTY = d.ID + 0 join FK_DEKRETACJA dk on dk.ID_TERMINY = t.ID + 0 "
                                               "where d.ID = :ID) x group by x.ROK, x.DZIAL, x.ROZDZIAL, x.PAR, x.PAR4, "
                                               "x.ID_ZADANIA, x.KOD_Z order by x.ROK, x.DZIAL, x.ROZDZIAL, x.PAR, x.PAR4, "
                                               "x.ID_ZADANIA, x.KOD_Z"));
    dekr.setParam(QStringLiteral("ID"), id_);
    dekr.execute();
    struct Wiersz {
      int rok;
      QString dzial, rozdzial, par, par4;
      qint64 zadanie;
      QVariant kwota;
    };
    std::vector<Wiersz> wiersze;
    while (dekr.next()) {
      // A Currency value is passed on as a double; any other type is passed as read.
      const QVariant k = dekr.value(7);
      wiersze.push_back({dekr.value(0).toInt(), tekstKs(dekr.value(1)), tekstKs(dekr.value(2)), tekstKs(dekr.value(3)),
                         tekstKs(dekr.value(4)), dekr.value(5).toLongLong(),
                         k.userType() == qMetaTypeId<Currency>() ? QVariant(k.value<Currency>().toDouble()) : k});
    }
    dekr.close();

    KontaZaangazowania::TZapisKsiegowan zapis(db_, id_);
    for (const Wiersz& w : wiersze) {
      // A term in a year after the document's year, such as document year N and term year N+1,
      // goes to 999 or 984.
      const QString kod = KontaZaangazowania::KodKonta(w.par4, cyfryUE_, dataDok.year() < w.rok);
      // The first line without an account throws, so no further rows are written; rows written
      // earlier in this call are not removed here.
      const qint64 konto =
          KontaZaangazowania::KontoWymagane(db_, jb, w.dzial, w.rozdzial, w.par, w.par4, w.zadanie, kontrahent, kod);
      // The row is dated by the setting, while its year is the term's year, not the booking
      // date's.
      zapis.Zapisz(wn ? konto : 0, ma ? konto : 0, dataKsiegowania, w.kwota, w.rok);
    }
    return true;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TKsiegowanie.Zaksieguj"));
  }
}
