/*
 * Adds the register's rows through the base seed builder's zadanie and wiersz, and each method
 * returns the builder so that calls can be chained. dokument, termin and dekretacja store the key
 * that wiersz returns. termin and dekretacja fall back to the key stored by the previous kind, so
 * a document must be added before a term that relies on it, and a term before such a
 * classification line.
 */
#include "zaangazowanie/testing/ZasiewRejestru.h"

#include "platform/db/Connection.h"

namespace kxtest {

ZasiewRejestru& ZasiewRejestru::zadanieOdRoku2024(int id, const QString& kod, int jb, int uchwala) {
  // hist equals id, so the task is its own history row. od and do_ stay empty, while odH and doH
  // carry the validity from 2024-01-01 to 2080-12-31.
  zadanie({.id = id,
           .hist = id,
           .jb = jb,
           .kod = kod,
           .od = {},
           .do_ = {},
           .odH = QDate(2024, 1, 1),
           .doH = QDate(2080, 12, 31),
           .uchwala = uchwala,
           .inne = {{QStringLiteral("LEVEL_NO"), 0}, {QStringLiteral("ZAD_LEVEL"), 1}}});
  return *this;
}

ZasiewRejestru& ZasiewRejestru::rodzajDokumentu(const RodzajDokumentu& r) {
  // zeInnymi combines the named columns with the extra columns in r.inne.
  wiersz(QStringLiteral("FK_S_DOKUMENTY"),
         zeInnymi({{QStringLiteral("ID"), r.id},
                   {QStringLiteral("KOD"), r.kod},
                   {QStringLiteral("NAZWA"), r.nazwa},
                   {QStringLiteral("ID_S_POZIOMY"), r.poziom},
                   {QStringLiteral("ZAANGAZOWANIE"), r.zaangazowanie}},
                  r.inne));
  return *this;
}

ZasiewRejestru& ZasiewRejestru::dokument(const Dokument& d) {
  // A zero pierwotny makes the document start its own chain: id 5 with pierwotny 0 gives
  // ID_PIERWOTNY 5. An invalid jb falls back to idJb(), the base builder's last unit.
  QVariantMap k = zeInnymi({{QStringLiteral("ID"), d.id},
                            {QStringLiteral("ID_PIERWOTNY"), d.pierwotny ? d.pierwotny : d.id},
                            {QStringLiteral("ID_S_DOKUMENTY"), d.rodzaj},
                            {QStringLiteral("ID_JB"), d.jb.isValid() ? d.jb : QVariant(idJb())},
                            {QStringLiteral("NUMER"), d.numer},
                            {QStringLiteral("DATA_DOK"), d.data},
                            {QStringLiteral("WERSJA"), d.wersja},
                            {QStringLiteral("STATUS"), d.status},
                            {QStringLiteral("ID_PARENT"), d.parent},
                            {QStringLiteral("ID_KONTRAHENCI"), d.kontrahent}},
                           d.inne);
  // The key returned for ID becomes the default document of later terms.
  dokument_ = int(wiersz(QStringLiteral("FK_DOKUMENTY"), k, QStringLiteral("ID")));
  return *this;
}

ZasiewRejestru& ZasiewRejestru::termin(const Termin& t) {
  // An unset t.dokument uses dokument_, which is still 0 if no document has been added.
  termin_ = int(wiersz(QStringLiteral("FK_TERMINY"),
                       {{QStringLiteral("ID"), t.id},
                        {QStringLiteral("ID_DOKUMENTY"), t.dokument.value_or(dokument_)},
                        {QStringLiteral("TERMIN"), t.termin},
                        {QStringLiteral("KWOTA"), t.kwota}},
                       QStringLiteral("ID")));
  return *this;
}

ZasiewRejestru& ZasiewRejestru::dekretacja(const Dekretacja& d) {
  // An unset d.termin uses termin_, the last term added, which is 0 if none has been added.
  dekretacja_ = int(wiersz(QStringLiteral("FK_DEKRETACJA"),
                           {{QStringLiteral("ID"), d.id},
                            {QStringLiteral("ID_TERMINY"), d.termin.value_or(termin_)},
                            {QStringLiteral("DZIAL"), d.dzial},
                            {QStringLiteral("ROZDZIAL"), d.rozdzial},
                            {QStringLiteral("PAR"), d.par},
                            {QStringLiteral("PAR4"), d.par4},
                            {QStringLiteral("ID_ZADANIA"), d.zadanie},
                            {QStringLiteral("KWOTA"), d.kwota}},
                           QStringLiteral("ID")));
  return *this;
}

}  // namespace kxtest
