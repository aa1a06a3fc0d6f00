/*
 * Builds a funds-release annex of a superior commitment document on top of the generic annex copy.
 * From a sub-document it finds the current version of the superior chain, makes that the source,
 * and reads the chain's first-version key and year. SrodkiIstnieja and UwolnicMozna check that
 * superior. Uwolnij writes the annex through the inherited steps, with overridden term, line and
 * financing readers: the superior's amounts of its own year are replaced by sums over its
 * sub-documents' current versions, and its later years are kept. UstawPoddokument must run first,
 * as the constructor does, because every query binds the parameters it fills.
 */
#include "zaangazowanie/documents/UwolnienieSrodkow.h"

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/documents/DokumentZamknij.h"
#include "zaangazowanie/shell/JednaTransakcja.h"

namespace {

// Not deleted: a version whose status is not marked deleted.
const QString kNieusuniety = QStringLiteral("coalesce(%1.CZY_USUNIETY, 'N') <> 'T'");

// The current version of a chain: its highest version not deleted, whatever the dates.
QString BiezacaWersja(const QString& alias) {
  // Versions are joined to their status with a left join, so a version without a status counts as
  // not deleted. When every version of a chain is deleted, the max is null and the equality
  // matches no row.
  return QStringLiteral("%1.WERSJA = (select max(v.WERSJA) from FK_DOKUMENTY v left join FK_S_STATUSY vs on vs.ID = "
                        "v.STATUS where v.ID_PIERWOTNY = %1.ID_PIERWOTNY and ")
             .arg(alias) +
         kNieusuniety.arg(QStringLiteral("vs")) + u')';
}

// The current versions (alias p) of the sub-documents of the superior chain :PIERWOTNY_NADRZEDNY.
QString Poddokumenty() {
  // The sub-document's ID_PARENT may point at any version of the superior chain, so it is matched
  // against every row of that chain, not only the current version.
  return QStringLiteral("p.ID_PARENT in (select c.ID from FK_DOKUMENTY c where c.ID_PIERWOTNY = :PIERWOTNY_NADRZEDNY) "
                        "and ") +
         BiezacaWersja(QStringLiteral("p"));
}

// The same list serves as both the select columns and the group-by columns, so the two always
// agree.
const QString kKlasyfikacja = QStringLiteral("dk.ID_ZADANIA, dk.DZIAL, dk.ROZDZIAL, dk.PAR, dk.PAR4");

// Lines of the year: of the sub-documents' current versions in the superior's year, of the
// superior itself in a later year; zlaczenie joins more to the lines (dk).
QString ZrodloLinii(bool rokNadrzednego, const QString& zlaczenie = {}) {
  // With false, the superior's own lines of the year bound to :ROK are read. That year is the
  // superior's own year in SrodkiIstnieja and a later year in OtworzDekretacjeZrodla.
  if (rokNadrzednego)
    return QStringLiteral("from FK_DOKUMENTY p join FK_TERMINY t on t.ID_DOKUMENTY = p.ID join FK_DEKRETACJA dk on "
                          "dk.ID_TERMINY = t.ID ") +
           zlaczenie + QStringLiteral(" where ") + Poddokumenty() + QStringLiteral(" and extract(year from t.TERMIN) = :ROK ");
  // The text ends inside the where clause, so callers may append further "and" conditions, as
  // UstawZrodloFinansowania does.
  return QStringLiteral("from FK_TERMINY t join FK_DEKRETACJA dk on dk.ID_TERMINY = t.ID ") + zlaczenie +
         QStringLiteral(" where t.ID_DOKUMENTY = :DOKUMENTU_ID and extract(year from t.TERMIN) = :ROK ");
}

// Thrown only inside the transaction in Uwolnij when the closing refuses, so the catch can tell a
// refusal (false, refusal code kept) from an error.
struct OdmowaZamkniecia {};

}  // namespace

// Resolves the superior at construction, so zrodlo_ and the superior's key and year are set before
// any check or Uwolnij.
TSrodkowUwolnienie::TSrodkowUwolnienie(db::Connection& polaczenie, qint64 idPoddokumentu) : TDokumentuAneks(polaczenie) {
  UstawPoddokument(idPoddokumentu);
}

TSrodkowUwolnienie::~TSrodkowUwolnienie() = default;

void TSrodkowUwolnienie::UstawPoddokument(qint64 idPoddokumentu) {
  try {
    poddokument_ = idPoddokumentu;
    // A refusal code from an earlier Uwolnij does not carry over to a new sub-document.
    kodOdmowy_ = 0;
    // A sub-document with no row, or with a null ID_PARENT, leaves the superior at -1.
    const QVariant parent = db_.value(QStringLiteral("select ID_PARENT from FK_DOKUMENTY where ID = :PODDOKUMENTU_ID"),
                                      {{QStringLiteral("PODDOKUMENTU_ID"), idPoddokumentu}});
    qint64 nadrzedny = -1;
    if (!parent.isNull()) {
      // The current version is the first row of the chain by descending version among those not
      // marked deleted.
      const QString biezaca = QStringLiteral(" and ") + kNieusuniety.arg(QStringLiteral("s")) +
                              QStringLiteral(" order by d.WERSJA desc");
      const QVariantMap p{{QStringLiteral("ID_PARENT"), parent}};
      // the parent is the chain's first version, or any version of it
      QVariant id = db_.value(QStringLiteral("select first 1 d.ID from FK_DOKUMENTY d left join FK_S_STATUSY s on s.ID = "
                                             "d.STATUS where d.ID_PIERWOTNY = :ID_PARENT") +
                                  biezaca,
                              p);
      // Second attempt: the chain is found through the parent row's own ID_PIERWOTNY.
      if (id.isNull())
        id = db_.value(QStringLiteral("select first 1 d.ID from FK_DOKUMENTY d left join FK_S_STATUSY s on s.ID = d.STATUS "
                                      "where d.ID_PIERWOTNY = (select x.ID_PIERWOTNY from FK_DOKUMENTY x where x.ID = "
                                      ":ID_PARENT)") +
                           biezaca,
                       p);
      if (!id.isNull()) nadrzedny = id.toLongLong();
    }
    // With -1 the source lookups find no row: CzytajNadrzedny keeps -1 and 0, and WstawDokument
    // inside Uwolnij raises an error for the missing source.
    UstawZrodlo(nadrzedny);
    CzytajNadrzedny();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TSrodkowUwolnienie.UstawPoddokument"));
  }
}

void TSrodkowUwolnienie::CzytajNadrzedny() {
  // These defaults stay when zrodlo_ names no row.
  pierwotnyNadrzednego_ = -1;
  rokNadrzednego_ = 0;
  const QList<QVariantMap> w = Wiersze(
                                       QStringLiteral("select ID_PIERWOTNY, extract(year from DATA_DOK) as ROK from "
                                                      "FK_DOKUMENTY where ID = :ID"),
                                       {{QStringLiteral("ID"), zrodlo_}});
  if (w.isEmpty()) return;
  pierwotnyNadrzednego_ = w.first().value(QStringLiteral("ID_PIERWOTNY")).toLongLong();
  rokNadrzednego_ = w.first().value(QStringLiteral("ROK")).toInt();
}

// Wiersze binds only the names a statement contains, so this one map serves every query here.
QVariantMap TSrodkowUwolnienie::ParametryNadrzednego() const {
  return {{QStringLiteral("DOKUMENTU_ID"), zrodlo_},
          {QStringLiteral("PIERWOTNY_NADRZEDNY"), pierwotnyNadrzednego_},
          {QStringLiteral("ROK"), rokNadrzednego_}};
}

// Example: if the sub-documents' current versions hold 700.00 in the superior's year and the
// superior holds 1000.00, the count is 1 and the result is true. Equal sums, or a superior marked
// deleted, give 0.
bool TSrodkowUwolnienie::SrodkiIstnieja() {
  try {
    // a sum of no lines is null and the comparison fails
    const QString sql =
        QStringLiteral("select count(*) from FK_DOKUMENTY n left join FK_S_STATUSY ns on ns.ID = n.STATUS where n.ID = "
                       ":DOKUMENTU_ID and ") +
        kNieusuniety.arg(QStringLiteral("ns")) + QStringLiteral(" and (select cast(sum(dk.KWOTA) as decimal(18,2)) ") +
        ZrodloLinii(true) + QStringLiteral(") < (select cast(sum(dk.KWOTA) as decimal(18,2)) ") + ZrodloLinii(false) +
        u')';
    // Wiersze upper-cases column names, so the unnamed count(*) column is read as COUNT.
    return Wiersze(sql, ParametryNadrzednego()).value(0).value(QStringLiteral("COUNT")).toInt() > 0;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TSrodkowUwolnienie.SrodkiIstnieja"));
  }
}

bool TSrodkowUwolnienie::UwolnicMozna() {
  try {
    // The superior is joined to its status with an inner join, so a superior without a status row
    // never passes. A sub-document version without a status counts as not approved. With no
    // sub-documents, the not exists holds and only the superior's approval decides.
    const QString sql =
        QStringLiteral("select count(*) from FK_DOKUMENTY n join FK_S_STATUSY ns on ns.ID = n.STATUS where n.ID = "
                       ":DOKUMENTU_ID and ") +
        kNieusuniety.arg(QStringLiteral("ns")) +
        QStringLiteral(" and ns.CZY_ZATWIERDZONY = 'T' and not exists (select 1 from FK_DOKUMENTY p left join "
                       "FK_S_STATUSY ps on ps.ID = p.STATUS where ") +
        Poddokumenty() + QStringLiteral(" and coalesce(ps.CZY_ZATWIERDZONY, 'N') <> 'T')");
    return Wiersze(sql, ParametryNadrzednego()).value(0).value(QStringLiteral("COUNT")).toInt() > 0;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TSrodkowUwolnienie.UwolnicMozna"));
  }
}

// Unlike the base annex, the release is dated today even when the superior's date lies in a past
// year.
void TSrodkowUwolnienie::UstawDate() { parametry_.insert(QStringLiteral("DATA_DOK"), Dzisiaj); }

QList<TDokumentuAneks::TerminZrodla> TSrodkowUwolnienie::OtworzTerminyZrodla() {
  // One term per year: the superior's year carries the sum of its sub-documents' terms, and each
  // later year carries the sum of the superior's own terms. Earlier years are left out, and a year
  // with no rows yields no term. Example: sub-documents 300.00 and 400.00 in year N, superior
  // 500.00 in year N+1, give terms (N, 700.00) and (N+1, 500.00).
  const QString sql =
      QStringLiteral("select extract(year from t.TERMIN) as ROK, sum(t.KWOTA) as KWOTA from FK_DOKUMENTY p join "
                     "FK_TERMINY t on t.ID_DOKUMENTY = p.ID where ") +
      Poddokumenty() +
      QStringLiteral(" and extract(year from t.TERMIN) = :ROK group by 1 union all select extract(year from t.TERMIN), "
                     "sum(t.KWOTA) from FK_TERMINY t where t.ID_DOKUMENTY = :DOKUMENTU_ID and extract(year from "
                     "t.TERMIN) > :ROK group by 1 order by 1, 2");
  QList<TerminZrodla> t;
  for (const QVariantMap& w : Wiersze(sql, ParametryNadrzednego())) {
    const int rok = w.value(QStringLiteral("ROK")).toInt();
    // The year itself is the term key, so OtworzDekretacjeZrodla can choose the line source by
    // year. The term date is 1 January of that year.
    t << TerminZrodla{rok, QDate(rok, 1, 1), w.value(QStringLiteral("KWOTA"))};
  }
  return t;
}

QList<TDokumentuAneks::DekretacjaZrodla> TSrodkowUwolnienie::OtworzDekretacjeZrodla(const TerminZrodla& termin) {
  QVariantMap p = ParametryNadrzednego();
  p.insert(QStringLiteral("ROK"), termin.klucz);
  // Lines are summed per classification. They come from the sub-documents when the term's year is
  // the superior's, and from the superior's own lines otherwise. ROK is replaced by the term's
  // year.
  const QString sql = QStringLiteral("select ") + kKlasyfikacja + QStringLiteral(", sum(dk.KWOTA) as KWOTA ") +
                      ZrodloLinii(termin.klucz.toInt() == rokNadrzednego_) + QStringLiteral("group by ") + kKlasyfikacja +
                      QStringLiteral(" order by dk.DZIAL, dk.ROZDZIAL, dk.PAR, dk.PAR4, dk.ID_ZADANIA");
  QList<DekretacjaZrodla> d;
  // The line key is the year again, not a line key, because financing is re-summed by
  // classification in UstawZrodloFinansowania.
  for (const QVariantMap& w : Wiersze(sql, p))
    d << DekretacjaZrodla{termin.klucz,
                          w.value(QStringLiteral("ID_ZADANIA")),
                          w.value(QStringLiteral("DZIAL")),
                          w.value(QStringLiteral("ROZDZIAL")),
                          w.value(QStringLiteral("PAR")),
                          w.value(QStringLiteral("PAR4")),
                          w.value(QStringLiteral("KWOTA"))};
  return d;
}

void TSrodkowUwolnienie::UstawZrodloFinansowania(const TerminZrodla& termin, const DekretacjaZrodla& dekretacja,
                                                 qint64 idDekretacji) {
  QVariantMap p = ParametryNadrzednego();
  p.insert(QStringLiteral("ROK"), termin.klucz);
  p.insert(QStringLiteral("ID_ZADANIA"), dekretacja.idZadania);
  p.insert(QStringLiteral("DZIAL"), dekretacja.dzial);
  p.insert(QStringLiteral("ROZDZIAL"), dekretacja.rozdzial);
  p.insert(QStringLiteral("PAR"), dekretacja.par);
  p.insert(QStringLiteral("PAR4"), dekretacja.par4);
  // Financing of every source line with this classification is summed per source. "is not distinct
  // from" lets null classification fields match each other, which a plain equality would not.
  const QString sql =
      QStringLiteral("select z.ID_ZR_FIN, sum(z.KWOTA) as KWOTA ") +
      ZrodloLinii(termin.klucz.toInt() == rokNadrzednego_, QStringLiteral("join FK_ZR_FIN z on z.ID_DEKRETACJA = dk.ID")) +
      QStringLiteral("and dk.ID_ZADANIA is not distinct from :ID_ZADANIA and dk.DZIAL is not distinct from :DZIAL and "
                     "dk.ROZDZIAL is not distinct from :ROZDZIAL and dk.PAR is not distinct from :PAR and dk.PAR4 is not "
                     "distinct from :PAR4 group by z.ID_ZR_FIN order by z.ID_ZR_FIN");
  // Each summed source becomes one financing row of the new line.
  for (const QVariantMap& w : Wiersze(sql, p))
    db_.execute(QStringLiteral("insert into FK_ZR_FIN (ID_DEKRETACJA, ID_ZR_FIN, KWOTA) values (:DEKRETACJE_ID_cel, "
                               ":ID_ZR_FIN, :KWOTA)"),
                {{QStringLiteral("DEKRETACJE_ID_cel"), idDekretacji},
                 {QStringLiteral("ID_ZR_FIN"), w.value(QStringLiteral("ID_ZR_FIN"))},
                 {QStringLiteral("KWOTA"), w.value(QStringLiteral("KWOTA"))}});
}

bool TSrodkowUwolnienie::Uwolnij() {
  kodOdmowy_ = 0;
  try {
    // the annex and its closing are one unit: a refused closing leaves no annex behind
    Rejestr::JednaTransakcja(db_, [&] {
      // Cleared first, so a failed run never reports the key of an earlier one.
      aneks_ = -1;
      WstawDokument();
      KopiujPola();
      KopiujTerminy();
      KopiujCPV();
      PrzeliczKwoty();
      // The closing runs on the new annex inside the same transaction, after its amounts are
      // recalculated.
      TDokumentZamknij zamkniecie(db_, aneks_);
      kodOdmowy_ = zamkniecie.Wykonaj();
      // Leaving the lambda by exception is what undoes the annex; the refusal code stays readable
      // through KodOdmowy.
      if (kodOdmowy_ != KodZmianyStatusu::Dozwolona) throw OdmowaZamkniecia();
    });
    return true;
  } catch (const OdmowaZamkniecia&) {
    aneks_ = -1;
    return false;
  } catch (...) {
    aneks_ = -1;
    Util::OznaczBlad(QStringLiteral("TSrodkowUwolnienie.Uwolnij"));
  }
}
