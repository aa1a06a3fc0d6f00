/*
 * Holds small shared helpers of the core data module: text replacement, the Polish numeral word
 * form, the boundary dates, the two installation globals, reopening a dataset in place, and
 * loading the task-level captions. TrybDokumentow is set by TdtmMain::Polacz from CONF "TypB".
 * WczytajPoziomyZadan reads CONF through dtmMain(), so it does nothing useful before the data
 * module exists.
 */
#include "korvex/shell/dmMain.h"

namespace dmMain {

QString ZamienWszystko(const QString& tekst, const QString& szukany, const QString& nowy) {
  // An empty search text returns the text unchanged; replacing an empty string would insert
  // between every character.
  if (szukany.isEmpty()) return tekst;
  QString s = tekst;
  return s.replace(szukany, nowy, Qt::CaseSensitive);
}

QStringList ZamienWLiscie(const QStringList& lista, const QString& szukany, const QString& nowy) {
  QStringList out;
  out.reserve(lista.size());
  for (const QString& l : lista) out << ZamienWszystko(l, szukany, nowy);
  return out;
}

QString FormaLiczebnika(qint64 liczba, const QString& forma1, const QString& forma2, const QString& forma3,
                        const QString& forma4) {
  // Only exactly 1 takes forma1. 21 has dwie 21 and ostatnia 1, so it gets forma3; 112 has dwie
  // 12, so it gets forma2.
  if (liczba == 1) return forma1;
  // Negatives are judged by their absolute value, so -3 gives forma4.
  const qint64 a = liczba < 0 ? -liczba : liczba;
  const qint64 dwie = a % 100, ostatnia = a % 10;
  if (dwie >= 11 && dwie <= 19) return forma2;
  // 22 uchwały, 25 uchwał: the few-form after 2, 3 and 4
  if (ostatnia >= 2 && ostatnia <= 4) return forma4;
  return forma3;
}

QDate DataGraniczna(int rodzaj, int rokBudzetowy) {
  switch (rodzaj) {
    case 0: return QDate(2080, 12, 31);
    case 1: return QDate(2001, 1, 1);
    case 2: return QDate(rokBudzetowy, 1, 1);
    case 3: return QDate(rokBudzetowy, 12, 31);
    default: return {};
  }
}

}  // namespace dmMain

#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/Dataset.h"

namespace dmMain {

QString TypJST;
int TrybDokumentow = 0;

void OtworzPonownie(db::Dataset& ds) {
  // A pending edit is posted first so it is not lost when the dataset closes.
  if (ds.isEditing()) ds.post();
  // The bookmark is taken before the close, because only the reopened data can say whether it
  // still points at a row.
  const db::Bookmark b = ds.bookmark();
  {
    db::ControlsDisabled off(ds);
    ds.close();
    ds.open();
  }
  if (ds.bookmarkValid(b))
    ds.gotoBookmark(b);
  else
    ds.first();
}

}  // namespace dmMain

namespace dmMain {

void WczytajPoziomyZadan() {
  uConstSlw::NazwyPoziomowZadan.clear();
  TdtmMain* dm = dtmMain();
  if (!dm) return;
  const int n = dm->ConfLiczba(QStringLiteral("ZPoz"));
  // ConfLiczba gives -1 for a missing "ZPoz" row. The list then holds one empty caption, so it is
  // never empty.
  if (n < 0) {
    uConstSlw::NazwyPoziomowZadan << QString();
    return;
  }
  // Reads n+2 captions keyed by the level count and the index. With n = 3 these are "ZPoz30" to
  // "ZPoz34", five entries.
  for (int i = 0; i < n + 2; ++i)
    uConstSlw::NazwyPoziomowZadan << dm->ConfTekst(QStringLiteral("ZPoz%1%2").arg(n).arg(i));
}

}  // namespace dmMain
