/*
 * Moves commitments of 2010 and 2011 from the off-balance accounts 998/999 to 983/984 and finds
 * the highest mail-book number. PrzepiszZaangazowanieUE reads the fourth-digit list from the
 * settings and checks it with CyfryParagrafowUE. It opens the decree lines of the matching
 * documents and reads their bookings first. generujKonta then creates the 983/984 analytic
 * accounts for each line. Only after that are the bookings moved, one document per transaction by
 * przeniesDokument, because kontoDocelowe looks up the accounts generated in that first pass. One
 * wait dialog counts 8 steps per decree line and one step per booking.
 */
#include "zaangazowanie/dictionaries/KonserwacjaRejestru.h"

#include <QDate>
#include <QScopeGuard>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/dictionaries/KlasB.h"
#include "zaangazowanie/dictionaries/PlanKont.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/UtilRejestru.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace Rejestr {

namespace {

// "PAR4 IN (:C0, :C1, …)" with the digits bound one by one.
QString warunekCyfr(const QStringList& cyfry, QVariantMap& parametry) {
  // One numbered placeholder per digit, so the digits are bound as parameters and never pasted
  // into the SQL. For example, ["1", "3"] gives "dek.PAR4 in (:C0, :C1)" with C0 = "1" and C1 =
  // "3". The caller passes a non-empty list, because an empty one would leave "in ()".
  QStringList nazwy;
  for (int i = 0; i < cyfry.size(); ++i) {
    const QString nazwa = QStringLiteral("C%1").arg(i);
    nazwy << QLatin1Char(':') + nazwa;
    parametry.insert(nazwa, cyfry[i]);
  }
  return QStringLiteral("dek.PAR4 in (") + nazwy.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The account under which a decree line's analytic accounts go: 984 for a term in a later year
// than the document, else 983, of the line's unit; false when the unit or the account is missing.
bool ustawKontoDocelowe(IDataSPlanKont& plan, db::Dataset& dekrety) {
  // The unit is located first and the account second; a missing unit stops the line before any
  // account lookup.
  if (!plan.Jednostki().locate(QStringLiteral("ID_JB"), dekrety.fieldByName(QStringLiteral("ID_JB")).value()))
    return false;
  const int rokDokumentu = dekrety.fieldByName(QStringLiteral("DATA_DOK")).value().toDate().year();
  const int rokTerminu = dekrety.fieldByName(QStringLiteral("TERMIN")).value().toDate().year();
  // Only the years are compared. A 2010 document with a 2011 term goes under 984, and a term in
  // the same year (or an earlier one) goes under 983.
  const QString konto = rokDokumentu < rokTerminu ? QStringLiteral("984") : QStringLiteral("983");
  return plan.Konta().locate(QStringLiteral("KOD_FULL"), konto);
}

// 1. the analytic accounts of every decree line under 983/984
void generujKonta(db::Connection& polaczenie, db::SqlQuery& dekrety, int struktura) {
  // Both a private plan and a private classification are opened on the same connection. The
  // classification's tasks follow the plan's current unit, and the classification lists are read
  // for the year of today's date.
  TDataSPlanKont plan(polaczenie);
  TDataSKlasB klasyfikacja(polaczenie);
  plan.UstawPolaczenie(polaczenie);
  klasyfikacja.UstawPolaczenie(polaczenie);
  klasyfikacja.UstawZrodloJednostek(&plan.Jednostki());
  klasyfikacja.OtworzNaDzien(QDate::currentDate());
  plan.PokazWszystkie(true);
  plan.UstawZbiorZrodla(&dekrety);
  // The count is taken once before the loop. Rows are numbered from 1, as setRecNo expects.
  const int wiersze = dekrety.recordCount();
  for (int wiersz = 1; wiersz <= wiersze; ++wiersz) {
    // the generation may move the lines' cursor: each line is taken by its number
    dekrety.setRecNo(wiersz);
    if (ustawKontoDocelowe(plan, dekrety)) {
      TKonto konto;
      // A line whose account row cannot be read into a TKonto (for example, an empty account list)
      // is skipped, and the loop goes on.
      bool jest = true;
      try {
        konto = TKonto(plan.Konta());
      } catch (const std::exception&) {
        jest = false;  // a line without its account is left as it is
      }
      if (jest) {
        // A settings structure of 0 builds the whole section/chapter/paragraph/task tree under the
        // account, with the paragraph and its fourth digit joined in one code part. Any other
        // value adds only this line's single leaf account.
        if (struktura == 0)
          konto.GenerujStrukture(plan.Konta(), dekrety, klasyfikacja, false, true);
        else
          konto.DodajKontoZPlanu(plan.Konta(), dekrety, false, true);
      }
    }
    // The step is counted for every line, including skipped ones, so the 8 steps per line reserved
    // by the caller add up.
    DlgBox::KrokiCzekaj(8);
  }
}

// One booking on an off-balance account, as read by ksiegowaniaDoPrzeniesienia. kwota and rok are
// kept as the database gave them and are written back unchanged.
struct Ksiegowanie {
  qint64 id = 0;
  qint64 dokument = 0;
  qint64 jednostka = 0;
  QDate dataDokumentu;
  QVariant kwota;
  QVariant rok;
  QString kodPelny;
};

// The booking's account under 983/984: the deepest one with the same code after the synthetic
// account, else the synthetic account itself; 0 when the unit has neither.
qint64 kontoDocelowe(db::Connection& polaczenie, const Ksiegowanie& k) {
  // 998 maps to 983, and every other code (here always 999) maps to 984.
  const QString synt = k.kodPelny.startsWith(QLatin1String("998")) ? QStringLiteral("983") : QStringLiteral("984");
  // The same code after the new synthetic prefix is tried first, then the bare synthetic account.
  // For example, "998" followed by "-1-2" tries "983-1-2", then "983". The first row of each query
  // is the highest POZIOM.
  for (const QString& kod : {synt + k.kodPelny.mid(3), synt}) {
    db::Statement s(polaczenie, QStringLiteral("select ID from FK_S_PLAN_KONT where ID_JB = :ID_JB and KOD_FULL like "
                                               ":KOD_FULL order by POZIOM desc"));
    s.setParam(QStringLiteral("ID_JB"), k.jednostka);
    s.setParam(QStringLiteral("KOD_FULL"), kod);
    s.execute();
    if (s.next()) return s.value(0).toLongLong();
  }
  return 0;
}

// 2. the bookings of one document moved together: a new booking on 983/984 and the old one at 0
void przeniesDokument(db::Connection& polaczenie, const std::vector<Ksiegowanie>& ksiegowania) {
  // All moves of one document commit together or not at all.
  JednaTransakcja(polaczenie, [&] {
    for (const Ksiegowanie& k : ksiegowania) {
      const qint64 konto = kontoDocelowe(polaczenie, k);
      // A booking with no target account is left on its old account with its amount unchanged.
      if (konto == 0) continue;
      // Documents dated after 2010 are booked with today's date, and 2010 documents with 1
      // December 2010.
      const QDate data = k.dataDokumentu.year() > 2010 ? QDate::currentDate() : QDate(2010, 12, 1);
      polaczenie.execute(QStringLiteral("insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_MA, KWOTA, ROK, "
                                        "DATA_KSIE) values (0, :ID_DOKUMENTY, :ID_KONTA_MA, :KWOTA, :ROK, :DATA_KSIE)"),
                         {{QStringLiteral("ID_DOKUMENTY"), k.dokument},
                          {QStringLiteral("ID_KONTA_MA"), konto},
                          {QStringLiteral("KWOTA"), k.kwota},
                          {QStringLiteral("ROK"), k.rok},
                          {QStringLiteral("DATA_KSIE"), data}});
      // The old booking keeps its row but loses its amount, so the amount moves and is not
      // doubled.
      polaczenie.execute(QStringLiteral("update FK_KSIEGOWANIA set KWOTA = 0 where ID = :ID"), {{QStringLiteral("ID"), k.id}});
    }
  });
}

// The rows come ordered by document and then booking. PrzepiszZaangazowanieUE relies on that order
// to cut the list into documents.
std::vector<Ksiegowanie> ksiegowaniaDoPrzeniesienia(db::Connection& polaczenie, const QStringList& cyfry) {
  std::vector<Ksiegowanie> lista;
  db::Statement s(polaczenie,
                  QStringLiteral("select dok.ID as ID_DOK, dok.ID_JB, dok.DATA_DOK, ks.ID as ID_KS, ks.KWOTA, ks.ROK, "
                                 "plk.KOD_FULL from FK_DOKUMENTY dok join FK_KSIEGOWANIA ks on (ks.ID_DOKUMENTY = dok.ID) "
                                 "join FK_S_PLAN_KONT plk on (plk.ID = ks.ID_KONTA_MA) "
                                 "where ((plk.KOD_FULL like '999%') or (plk.KOD_FULL like '998%')) "
                                 "and extract(year from dok.DATA_DOK) in (2010, 2011) and ks.KWOTA <> 0 "
                                 "order by dok.ID, ks.ID"));
  s.execute();
  while (s.next()) {
    Ksiegowanie k;
    k.kodPelny = s.value(QStringLiteral("KOD_FULL")).toString();
    // The fourth digit is taken from the account code's 18th character rather than in SQL. Codes
    // shorter than 18 characters give an empty text, which never matches a digit.
    if (!cyfry.contains(SPlanKont::ZnakKoduKonta(k.kodPelny))) continue;
    k.id = s.value(QStringLiteral("ID_KS")).toLongLong();
    k.dokument = s.value(QStringLiteral("ID_DOK")).toLongLong();
    k.jednostka = s.value(QStringLiteral("ID_JB")).toLongLong();
    k.dataDokumentu = s.value(QStringLiteral("DATA_DOK")).toDate();
    k.kwota = s.value(QStringLiteral("KWOTA"));
    k.rok = s.value(QStringLiteral("ROK"));
    lista.push_back(k);
  }
  return lista;
}

}  // namespace

QStringList CyfryParagrafowUE(const QString& lista, bool* poprawna) {
  QStringList cyfry;
  bool dobra = true;
  // Each character stands alone, so "13" yields the two digits "1" and "3".
  for (const QChar z : lista) {
    if (z >= QLatin1Char('0') && z <= QLatin1Char('9')) {
      // Duplicates keep their first position: "3, 1, 3" gives ["3", "1"].
      if (!cyfry.contains(QString(z))) cyfry << QString(z);
    } else if (z != QLatin1Char(',') && !z.isSpace()) {
      dobra = false;
    }
  }
  if (poprawna) *poprawna = dobra;
  // Any other character, such as ";" in "1;3", makes the whole result empty and sets *poprawna to
  // false.
  return dobra ? cyfry : QStringList();
}

void PrzepiszZaangazowanieUE(db::Connection& polaczenie) {
  TUstawienia ustawienia(polaczenie);
  ustawienia.Wczytaj();
  bool poprawna = true;
  const QStringList cyfry = CyfryParagrafowUE(ustawienia.CzwartaCyfraParagrafuUE, &poprawna);
  if (!poprawna) {
    UtilRejestru::KomunikatDlg(QStringLiteral("Lista paragrafów do przepisania może zawierać tylko cyfry od 0 do 9 "
                                              "oddzielone przecinkami: \"%1\"")
                                   .arg(ustawienia.CzwartaCyfraParagrafuUE),
                               UtilRejestru::TypDialogu::Ostrzezenie, gui::MsgButtons::Ok);
    return;
  }
  // A setting of only commas and blanks is valid but yields no digits, so it gets its own warning.
  if (cyfry.isEmpty()) {
    UtilRejestru::KomunikatDlg(QStringLiteral("Nie wybrano paragrafów do przepisania"),
                               UtilRejestru::TypDialogu::Ostrzezenie, gui::MsgButtons::Ok);
    return;
  }

  QVariantMap parametry;
  db::ReadOnlySqlQuery dekrety(polaczenie);
  dekrety.setSql(QStringLiteral(
                     "select distinct dok.ID_JB, dok.ID as ID_DOK, dok.DATA_DOK, term.TERMIN, dek.ID as ID_DEK, "
                     "dek.DZIAL, dek.ROZDZIAL, dek.PAR, dek.PAR4, dek.ID_ZADANIA, z.KOD_Z as KOD_Z "
                     "from FK_DOKUMENTY dok join FK_TERMINY term on (term.ID_DOKUMENTY = dok.ID) "
                     "join FK_DEKRETACJA dek on (dek.ID_TERMINY = term.ID) "
                     "join FK_KSIEGOWANIA ks on (ks.ID_DOKUMENTY = dok.ID) "
                     "join FK_S_PLAN_KONT plk on (plk.ID = ks.ID_KONTA_MA) "
                     "left join KX_ZADANIA z on (z.ID_ZADANIA = dek.ID_ZADANIA "
                     "and z.ID_ZHIST = (select max(z2.ID_ZHIST) from KX_ZADANIA z2 where z2.ID_ZADANIA = z.ID_ZADANIA)) "
                     "where extract(year from dok.DATA_DOK) in (2010, 2011) and ") +
                 warunekCyfr(cyfry, parametry) +
                 QStringLiteral(" and ((plk.KOD_FULL like '999%') or (plk.KOD_FULL like '998%')) "
                                "order by dek.DZIAL, dek.ROZDZIAL, dek.PAR, dek.PAR4, dek.ID_ZADANIA"));
  // The digit parameters are bound only after the SQL that names them is set.
  for (auto it = parametry.cbegin(); it != parametry.cend(); ++it) dekrety.setParam(it.key(), it.value());
  dekrety.open();

  // The bookings are read before any account is generated, so the list holds only bookings that
  // existed before this run.
  const std::vector<Ksiegowanie> ksiegowania = ksiegowaniaDoPrzeniesienia(polaczenie, cyfry);
  DlgBox::PokazCzekaj(QStringLiteral("Proszę czekać..."), QStringLiteral("Proszę czekać"), 400, 200);
  const auto zamknij = qScopeGuard([] { DlgBox::ZamknijCzekaj(); });
  // The total matches the steps counted later: 8 per decree line in generujKonta, plus one per
  // booking after each document.
  DlgBox::UstawKrokiCzekaj(8 * dekrety.recordCount() + int(ksiegowania.size()));
  generujKonta(polaczenie, dekrety, ustawienia.StrukturaPlanuKont);
  dekrety.close();

  std::vector<Ksiegowanie> dokument;
  for (std::size_t i = 0; i < ksiegowania.size(); ++i) {
    dokument.push_back(ksiegowania[i]);
    // A document ends at the last booking or where the next booking's document ID differs. For
    // example, bookings of documents 5, 5, 7 make two transactions, of 2 and 1 bookings.
    if (i + 1 == ksiegowania.size() || ksiegowania[i + 1].dokument != ksiegowania[i].dokument) {
      przeniesDokument(polaczenie, dokument);
      DlgBox::KrokiCzekaj(int(dokument.size()));
      dokument.clear();
    }
  }
}

QString NajwyzszyNumerKsiazki(db::Connection& polaczenie, int rok) {
  db::Statement s(polaczenie, rok > 0 ? QStringLiteral("select d.KSIAZKA_POD from FK_DOKUMENTY d "
                                                       "where extract(year from d.DATA_DOK) = :ROK")
                                      : QStringLiteral("select d.KSIAZKA_POD from FK_DOKUMENTY d"));
  if (rok > 0) s.setParam(QStringLiteral("ROK"), rok);
  s.execute();
  int najwyzszy = 0;
  while (s.next()) {
    const QString numer = s.value(0).toString();
    int cyfry = 0;
    while (cyfry < numer.size() && numer[cyfry] >= QLatin1Char('0') && numer[cyfry] <= QLatin1Char('9')) ++cyfry;
    bool ok = false;
    const int liczba = cyfry > 0 ? numer.left(cyfry).toInt(&ok) : 0;
    // A number with no leading digit counts as 0. Digits too long for an int fail toInt and are
    // ignored.
    if ((ok || cyfry == 0) && liczba > najwyzszy) najwyzszy = liczba;
  }
  return QString::number(najwyzszy);
}

}  // namespace Rejestr
