/*
 * Copies into year rok the last approved documents of year rok - 1 that still have terms after
 * that year. Each document is copied inside its own transaction by przepiszDokument, together with
 * its extra fields, the terms of rok and later with their decree lines and financing sources, and
 * its bookings on 999 accounts moved to 998 accounts. A source whose number is already used in rok
 * is passed over without a message. A copy that fails with a std::exception is skipped and
 * described in the returned list. A last transaction then points each copied child at its parent's
 * copy.
 */
#include "zaangazowanie/documents/PrzepisanieNaKolejnyRok.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/documents/Ksiegowanie.h"
#include "zaangazowanie/shell/JednaTransakcja.h"

namespace Rejestr {

namespace {

// One source document's columns, filled in the order of the select in PrzepiszNaKolejnyRok.
struct Zrodlo {
  qint64 id = 0;
  QVariant typ, jb, kontrahent, parent, numer, opis, wersja, podtyp, dataDok;
};

// Gives the first column of the statement's result, which for the inserts passed here is the
// "returning ID" key.
QVariant wstaw(db::Connection& c, const QString& sql, const QVariantMap& p) {
  // the key comes back from the insert itself: reading the table's highest key afterwards
  // could give another workstation's row
  db::Statement s(c, sql);
  s.setParams(p);
  s.execute();
  return s.value(0);
}

// Example: number "12/2024" dated 15 March 2024 gives "12/2024 z dnia 2024-03-15".
QString opisDokumentu(const Zrodlo& z) {
  return QStringLiteral("%1 z dnia %2").arg(z.numer.toString(), z.dataDok.toDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// Returns the copy's key. Any failure throws out of the caller's transaction, so none of this
// document's rows are kept.
qint64 przepiszDokument(db::Connection& c, const Zrodlo& z, int rok) {
  // The copy is dated 1 January of rok with STATUS 0 and takes the source's type, unit,
  // contractor, parent, number and version.
  const QVariant nowy =
      wstaw(c,
            QStringLiteral("insert into FK_DOKUMENTY(ID,ID_PIERWOTNY,ID_S_DOKUMENTY,ID_JB,ID_KONTRAHENCI,ID_PARENT,NUMER,"
                           "DATA_DOK,OPIS,WERSJA,STATUS,ID_S_PODTYPY) values (0,0,:ID_S_DOKUMENTY,:ID_JB,:ID_KONTRAHENCI,"
                           ":ID_PARENT,:NUMER,:DATA_DOK,:OPIS,:WERSJA,:STATUS,:ID_S_PODTYPY) returning ID"),
            {{QStringLiteral("ID_S_DOKUMENTY"), z.typ},
             {QStringLiteral("ID_JB"), z.jb},
             {QStringLiteral("ID_KONTRAHENCI"), z.kontrahent},
             {QStringLiteral("ID_PARENT"), z.parent},
             {QStringLiteral("NUMER"), z.numer},
             {QStringLiteral("DATA_DOK"), QDate(rok, 1, 1)},
             {QStringLiteral("OPIS"), z.opis},
             {QStringLiteral("WERSJA"), z.wersja},
             {QStringLiteral("STATUS"), 0},
             {QStringLiteral("ID_S_PODTYPY"), z.podtyp}});
  const qint64 id = nowy.toLongLong();
  // The copy's ID_PIERWOTNY is its own key, so it begins a chain of its own instead of joining the
  // source's versions.
  c.execute(QStringLiteral("update FK_DOKUMENTY set ID_PIERWOTNY=:ID_PIERWOTNY where ID=:ID"),
            {{QStringLiteral("ID_PIERWOTNY"), id}, {QStringLiteral("ID"), id}});

  // extra fields
  {
    db::Statement pola(c, QStringLiteral("select ID_S_POZYCJE, VAL_INT, VAL_STR, VAL_DATE from FK_POZYCJE "
                                         "where ID_DOKUMENTY=:ID_DOKUMENTY order by ID"));
    pola.setParam(QStringLiteral("ID_DOKUMENTY"), z.id);
    pola.execute();
    db::Statement wstawPole(c, QStringLiteral("insert into FK_POZYCJE(ID,ID_S_POZYCJE,ID_DOKUMENTY,VAL_INT,VAL_STR,"
                                              "VAL_DATE) values (0,:ID_S_POZYCJE,:ID_DOKUMENTY,:VAL_INT,:VAL_STR,:VAL_DATE)"));
    // Every extra field is copied in ID order with the same values, attached to the copy.
    while (pola.next()) {
      wstawPole.setParams({{QStringLiteral("ID_S_POZYCJE"), pola.value(0)},
                           {QStringLiteral("ID_DOKUMENTY"), id},
                           {QStringLiteral("VAL_INT"), pola.value(1)},
                           {QStringLiteral("VAL_STR"), pola.value(2)},
                           {QStringLiteral("VAL_DATE"), pola.value(3)}});
      wstawPole.execute();
    }
  }

  // terms of rok and later, with their lines and financing sources
  struct Termin {
    qint64 id;
    QDate termin;
    QVariant kwota;
  };
  std::vector<Termin> terminy;
  {
    db::Statement t(c, QStringLiteral("select ID, TERMIN, KWOTA from FK_TERMINY t where t.ID_DOKUMENTY=:ID_DOKUMENTY "
                                      "order by TERMIN, ID"));
    t.setParam(QStringLiteral("ID_DOKUMENTY"), z.id);
    t.execute();
    while (t.next()) {
      const QDate d = t.value(1).toDate();
      // Terms with no valid date are dropped, as are those before rok. Example with rok 2025:
      // 2024-12-31 is dropped, while 2025-06-30 and 2026-01-15 are copied.
      if (d.isValid() && d.year() >= rok) terminy.push_back({t.value(0).toLongLong(), d, t.value(2)});
    }
  }
  db::Statement jestRok(c, QStringLiteral("select ROKB from KX_LATA where ROKB=:ROKB"));
  db::Statement linie(c, QStringLiteral("select ID, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, KWOTA from FK_DEKRETACJA dk "
                                        "where dk.ID_TERMINY=:ID_TERMINY order by ID"));
  db::Statement zrodla(c, QStringLiteral("select ID_ZR_FIN, KWOTA from FK_ZR_FIN zrf where zrf.ID_DEKRETACJA=:ID_DEKRETACJA "
                                         "order by ID"));
  db::Statement wstawZrodlo(c, QStringLiteral("insert into FK_ZR_FIN(ID,ID_DEKRETACJA,ID_ZR_FIN,KWOTA) values "
                                              "(0,:ID_DEKRETACJA,:ID_ZR_FIN,:KWOTA)"));
  for (const Termin& t : terminy) {
    // The year of each copied term is added to KX_LATA before the term itself when it has no row
    // there yet, e.g. a 2027 term adds 2027.
    jestRok.setParam(QStringLiteral("ROKB"), t.termin.year());
    jestRok.execute();
    const bool jest = jestRok.next();
    jestRok.close();
    if (!jest)
      c.execute(QStringLiteral("insert into KX_LATA(ROKB) values (:ROKB)"), {{QStringLiteral("ROKB"), t.termin.year()}});
    const QVariant nowyTermin = wstaw(c,
                                      QStringLiteral("insert into FK_TERMINY(ID,ID_DOKUMENTY,TERMIN,KWOTA) values "
                                                     "(0,:ID_DOKUMENTY,:TERMIN,:KWOTA) returning ID"),
                                      {{QStringLiteral("ID_DOKUMENTY"), id},
                                       {QStringLiteral("TERMIN"), t.termin},
                                       {QStringLiteral("KWOTA"), t.kwota}});
    struct Linia {
      qint64 id;
      QVariantMap wartosci;
    };
    std::vector<Linia> listaLinii;
    linie.setParam(QStringLiteral("ID_TERMINY"), t.id);
    linie.execute();
    // Each line's values are collected, already pointing at the new term, and the cursor is closed
    // before inserting into the same table; the closed statement is executed again for the next
    // term.
    while (linie.next())
      listaLinii.push_back({linie.value(0).toLongLong(),
                            {{QStringLiteral("ID_TERMINY"), nowyTermin},
                             {QStringLiteral("ID_ZADANIA"), linie.value(1)},
                             {QStringLiteral("DZIAL"), linie.value(2)},
                             {QStringLiteral("ROZDZIAL"), linie.value(3)},
                             {QStringLiteral("PAR"), linie.value(4)},
                             {QStringLiteral("PAR4"), linie.value(5)},
                             {QStringLiteral("KWOTA"), linie.value(6)}}});
    linie.close();
    for (const Linia& l : listaLinii) {
      const QVariant nowaLinia =
          wstaw(c,
                QStringLiteral("insert into FK_DEKRETACJA(ID,ID_TERMINY,ID_ZADANIA,DZIAL,ROZDZIAL,PAR,PAR4,KWOTA) values "
                               "(0,:ID_TERMINY,:ID_ZADANIA,:DZIAL,:ROZDZIAL,:PAR,:PAR4,:KWOTA) returning ID"),
                l.wartosci);
      // The sources are read out and the cursor closed before inserting, for the same reason, so
      // the statement is reused for the next line.
      std::vector<std::pair<QVariant, QVariant>> listaZrodel;
      zrodla.setParam(QStringLiteral("ID_DEKRETACJA"), l.id);
      zrodla.execute();
      while (zrodla.next()) listaZrodel.emplace_back(zrodla.value(0), zrodla.value(1));
      zrodla.close();
      for (const auto& [zrodlo, kwota] : listaZrodel) {
        // Each source keeps its ID_ZR_FIN and amount and is attached to the copied line.
        wstawZrodlo.setParams({{QStringLiteral("ID_DEKRETACJA"), nowaLinia},
                               {QStringLiteral("ID_ZR_FIN"), zrodlo},
                               {QStringLiteral("KWOTA"), kwota}});
        wstawZrodlo.execute();
      }
    }
  }

  // bookings on 999 go to the matching 998 account of the unit
  struct Ksiegowanie {
    bool wn, ma;
    QVariant kwota, rok;
    QString dzial, rozdzial, par, par4;
    qint64 zadanie, kontrahent;
  };
  std::vector<Ksiegowanie> ksiegowania;
  {
    // The join matches either side of a booking, and only bookings touching an account whose code
    // starts with "999" are taken.
    db::Statement k(c, QStringLiteral("select k.ID_KONTA_WN, k.ID_KONTA_MA, k.KWOTA, k.ROK, plk.DZIAL, plk.ROZDZIAL, "
                                      "plk.PAR, plk.PAR4, plk.ID_ZADANIA, plk.ID_KONTRAHENCI from FK_KSIEGOWANIA k "
                                      "left join FK_S_PLAN_KONT plk on ((plk.ID=k.ID_KONTA_WN) or (plk.ID=k.ID_KONTA_MA)) "
                                      "where k.ID_DOKUMENTY=:ID_DOKUMENTY and plk.KOD_FULL starting with '999' order by k.ID"));
    k.setParam(QStringLiteral("ID_DOKUMENTY"), z.id);
    k.execute();
    while (k.next())
      ksiegowania.push_back({!k.value(0).isNull(), !k.value(1).isNull(), k.value(2), k.value(3),
                             k.value(4).toString().trimmed(), k.value(5).toString().trimmed(),
                             k.value(6).toString().trimmed(), k.value(7).toString().trimmed(),
                             k.value(8).toLongLong(), k.value(9).toLongLong()});
  }
  if (!ksiegowania.empty()) {
    db::Statement wstawKs(c, QStringLiteral("insert into FK_KSIEGOWANIA(ID,ID_DOKUMENTY,ID_KONTA_WN,ID_KONTA_MA,DATA_KSIE,"
                                            "KWOTA,ROK) values (0,:ID_DOKUMENTY,:ID_KONTA_WN,:ID_KONTA_MA,:DATA_KSIE,"
                                            ":KWOTA,:ROK)"));
    for (const Ksiegowanie& k : ksiegowania) {
      // no 998 account: the document stays uncopied rather than booked on no account
      const qint64 konto = KontaZaangazowania::KontoWymagane(c, z.jb.toLongLong(), k.dzial, k.rozdzial, k.par, k.par4,
                                                             k.zadanie, k.kontrahent, QStringLiteral("998"));
      // DATA_KSIE takes the source document's date, not the copy's 1 January, and ROK is copied
      // unchanged.
      wstawKs.setParams({{QStringLiteral("ID_DOKUMENTY"), id},
                         {QStringLiteral("ID_KONTA_WN"), k.wn ? QVariant(konto) : QVariant()},
                         {QStringLiteral("ID_KONTA_MA"), k.ma ? QVariant(konto) : QVariant()},
                         {QStringLiteral("DATA_KSIE"), z.dataDok},
                         {QStringLiteral("KWOTA"), k.kwota},
                         {QStringLiteral("ROK"), k.rok}});
      wstawKs.execute();
    }
  }
  return id;
}

}  // namespace

// The source year is rok - 1. Example with rok 2025: documents dated in 2024, marked
// OSTATNI_ZATWIERDZONY = 1 and having a term after 2024.
QStringList PrzepiszNaKolejnyRok(db::Connection& polaczenie, int rok) {
  std::vector<Zrodlo> zrodla;
  {
    db::Statement s(polaczenie,
                    QStringLiteral("select dok.ID, dok.ID_S_DOKUMENTY, dok.ID_JB, dok.ID_KONTRAHENCI, dok.ID_PARENT, dok.NUMER, "
                                   "dok.OPIS, dok.WERSJA, dok.ID_S_PODTYPY, dok.DATA_DOK from FK_DOKUMENTY dok "
                                   "where :ROK = extract(year from dok.DATA_DOK) and dok.OSTATNI_ZATWIERDZONY=1 "
                                   "and exists (select 1 from FK_TERMINY tr where tr.ID_DOKUMENTY=dok.ID "
                                   "and :ROK < extract(year from tr.TERMIN)) order by dok.ID"));
    s.setParam(QStringLiteral("ROK"), rok - 1);
    s.execute();
    while (s.next())
      zrodla.push_back({s.value(0).toLongLong(), s.value(1), s.value(2), s.value(3), s.value(4), s.value(5), s.value(6),
                        s.value(7), s.value(8), s.value(9)});
  }
  // Numbers already used in rok are read once, before any copying, so the numbers of copies made
  // by this run are not in the set.
  QSet<QString> numeryRoku;
  {
    db::Statement s(polaczenie, QStringLiteral("select distinct dok.NUMER from FK_DOKUMENTY dok "
                                               "where :ROK = extract(year from dok.DATA_DOK) and dok.NUMER is not null"));
    s.setParam(QStringLiteral("ROK"), rok);
    s.execute();
    while (s.next()) numeryRoku.insert(s.value(0).toString());
  }

  QHash<qint64, qint64> nowe;  // old key -> key of its copy
  QStringList pominiete;
  for (const Zrodlo& z : zrodla) {
    // A number already in rok skips the source without adding it to the returned list; a document
    // with no number is always copied.
    if (!z.numer.isNull() && numeryRoku.contains(z.numer.toString())) continue;
    try {
      qint64 id = 0;
      // A std::exception abandons only this document and is recorded; any other exception type
      // leaves the function, and this function does not undo the copies already made.
      JednaTransakcja(polaczenie, [&] { id = przepiszDokument(polaczenie, z, rok); });
      nowe.insert(z.id, id);
    } catch (const std::exception& e) {
      pominiete << opisDokumentu(z) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
  }

  // a copied child points to its parent's copy when the parent was copied too
  if (!nowe.isEmpty()) {
    // The copies keep the source's ID_PARENT, i.e. an old key. Example: a child copy has ID_PARENT
    // 100 and document 100 was copied as 540, so it becomes 540; a parent that was not copied
    // stays as it was.
    JednaTransakcja(polaczenie, [&] {
      std::vector<std::pair<qint64, qint64>> zmiany;
      db::Statement s(polaczenie, QStringLiteral("select dok.ID, dok.ID_PARENT from FK_DOKUMENTY dok "
                                                 "where :ROK = extract(year from dok.DATA_DOK) and dok.ID_PARENT is not null"));
      s.setParam(QStringLiteral("ROK"), rok);
      s.execute();
      // Every document of rok with a parent is checked, not only the copies of this run; changes
      // are gathered and the cursor closed before updating the same table.
      while (s.next()) {
        const qint64 rodzic = s.value(1).toLongLong();
        if (nowe.contains(rodzic)) zmiany.emplace_back(s.value(0).toLongLong(), nowe.value(rodzic));
      }
      s.close();
      db::Statement u(polaczenie, QStringLiteral("update FK_DOKUMENTY set ID_PARENT=:ID_PARENT where ID=:ID"));
      for (const auto& [id, rodzic] : zmiany) {
        u.setParams({{QStringLiteral("ID_PARENT"), rodzic}, {QStringLiteral("ID"), id}});
        u.execute();
      }
    });
  }
  // Empty when every qualifying document was copied or passed over for its number.
  return pominiete;
}

}  // namespace Rejestr
