// What the forecast window's buttons ask of the data module: the debt sums of the execution
// periods, the following debt amounts and the statements of the execution cells.
#include <QDate>

#include "korvex/credits/Wejscia.h"
#include "korvex/forecast/KwotyWPF.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Statement.h"

namespace {

// Gives the end of an execution period. k1, k2 and k3 end after three, six and nine months; any
// other period, an empty one included, ends on the last day of the year.
QDate koniecOkresu(int rok, const QString& okres) {
  if (okres == QLatin1String("k1")) return QDate(rok, 3, 31);
  if (okres == QLatin1String("k2")) return QDate(rok, 6, 30);
  if (okres == QLatin1String("k3")) return QDate(rok, 9, 30);
  return QDate(rok, 12, 31);
}

}  // namespace

bool TdtmWPF::PobierzZobowiazaniaWykonania() {
  if (!JestRobocza()) return false;
  TWPFwykonanieDane& w = *FWykonanie;
  QVector<fmKredyt::TZakresSumy> zakresy;
  // Each execution column gets a range from the start of its year to the end of its period, so a
  // quarter's column sums only up to that quarter.
  for (const auto& z : w.Zakres) zakresy.append({z.NAZWA, QDate(z.ROK, 1, 1), koniecOkresu(z.ROK, z.OKRES)});
  QVector<fmKredyt::TSumaWiersza> sumy;
  const fmKredyt::TWynikSum wynik = fmKredyt::UtworzSumyZobowiazan()->Pokaz(dataUod_, zakresy, sumy);
  // Niedostepne returns untouched. Any other result that is not OK writes nothing, but still
  // recomputes and returns false.
  if (wynik == fmKredyt::TWynikSum::Niedostepne) return false;
  if (wynik == fmKredyt::TWynikSum::OK) {
    db::DetachedEvents z(w.MemTabela);
    for (const fmKredyt::TSumaWiersza& s : sumy) {
      if (!w.MemTabela.locate(QStringLiteral("ID"), s.ID)) continue;
      w.MemTabela.edit();
      for (const fmKredyt::TZakresSumy& r : zakresy)
        if (s.Kwoty.contains(r.NAZWA)) ustawPole(w.MemTabela, r.NAZWA, s.Kwoty.value(r.NAZWA));
      w.MemTabela.post();
    }
  }
  // The execution table is recomputed first, then the forecast from its first year.
  w.Przelicz();
  Przelicz(rokOd_, -1);
  w.UstawZmieniony(true);
  return wynik == fmKredyt::TWynikSum::OK;
}

void TdtmWPF::ObliczKolejneKwotyDlugu() {
  // The current column is read as a year. With no year, or with the last year, nothing lies after
  // it to compute.
  const int rok = FKolumnaPrognozy.toInt();
  if (rok <= 0 || rok >= rokDo_) return;
  // A pending edit is settled before the cursor moves to the debt row.
  memPrognoza.checkBrowseMode();
  const QString m100 = IdPozycjiAliasu(QStringLiteral("M100"));
  if (m100.isEmpty() || !memPrognoza.locate(QStringLiteral("ID"), m100)) return;
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Obliczanie kwot automatycznych długu w „Prognozie”..."));
  const QString kolumna = FKolumnaPrognozy;
  const bool reczny = FDlugRecznie;
  // The debt row's formula is loaded with the column moved to the next year and the by-hand flag
  // off, so PrzeliczWiersz computes from that year on.
  FKolumnaPrognozy = KwotyWPF::PoleRoku(rok + 1);
  FDlugRecznie = false;
  // przywroc restores the column and the flag and reloads the formula under them, on both the
  // normal path and the error path.
  const auto przywroc = [&] {
    FKolumnaPrognozy = kolumna;
    FDlugRecznie = reczny;
    FInterpreter->WczytajWzorWiersza(m100);
  };
  try {
    FInterpreter->WczytajWzorWiersza(m100);
    PrzeliczWiersz();
  } catch (...) {
    przywroc();
    throw;
  }
  przywroc();
  FZmieniony = true;
}

void TdtmWPF::ObliczKolejneKwotyDluguWykonania(const QString& kolumna) {
  if (!JestRobocza()) return;
  FWykonanie->ObliczKolejneKwotyDlugu(kolumna);
  Przelicz(rokOd_, -1);
}

namespace {
// Maps an execution column name to its ID_S_KOLUM through Zakres; a name not found gives 0.
int kolumnaDefinicji(const TWPFwykonanieDane& w, const QString& kolumna) {
  for (const auto& z : w.Zakres)
    if (z.NAZWA == kolumna) return z.ID_S_KOLUM;
  return 0;
}
}  // namespace

TdtmWPF::TSQLWykonania TdtmWPF::WczytajSQLWykonania(const QString& kolumna) {
  TSQLWykonania s;
  TWPFwykonanieDane& w = *FWykonanie;
  // An inactive or empty execution table gives an empty statement with source 0.
  if (!w.MemTabela.isActive() || w.MemTabela.isEmpty()) return s;
  db::Statement q(DB, QStringLiteral("select SQL, ZRODLO from KX_WPF_SQL where ID_S_WPF = :W and ID_S_KOLUM = :K"));
  q.setParam(QStringLiteral("W"), w.MemTabela.fieldByName(QStringLiteral("ID")).value().toString().trimmed());
  q.setParam(QStringLiteral("K"), kolumnaDefinicji(w, kolumna));
  q.execute();
  if (q.next()) {
    s.sql = q.value(0).toString();
    s.zrodlo = q.value(1).toInt();
  }
  q.close();
  return s;
}

void TdtmWPF::ZapiszSQLWykonania(const QString& kolumna, const QString& sql, int zrodlo) {
  TWPFwykonanieDane& w = *FWykonanie;
  if (!w.MemTabela.isActive() || w.MemTabela.isEmpty()) return;
  const int k = kolumnaDefinicji(w, kolumna);
  // A column that is not in Zakres stores nothing.
  if (k == 0) return;
  const QVariantMap klucz{{QStringLiteral("W"), w.MemTabela.fieldByName(QStringLiteral("ID")).value().toString().trimmed()},
                          {QStringLiteral("K"), k}};
  try {
    if (sql.trimmed().isEmpty()) {
      DB.execute(QStringLiteral("delete from KX_WPF_SQL where ID_S_WPF = :W and ID_S_KOLUM = :K"), klucz);
    } else {
      QVariantMap p = klucz;
      p.insert(QStringLiteral("SQL"), sql);
      p.insert(QStringLiteral("Z"), zrodlo);
      db::Statement zm(DB, QStringLiteral("update KX_WPF_SQL set SQL = :SQL, ZRODLO = :Z where ID_S_WPF = :W and ID_S_KOLUM = :K"));
      zm.setParams(p);
      zm.execute();
      // The update is tried first; when no row matched, the statement is inserted with ID 0.
      if (zm.rowsAffected() == 0)
        DB.execute(QStringLiteral("insert into KX_WPF_SQL (ID, ID_S_WPF, ID_S_KOLUM, SQL, ZRODLO) values (0, :W, :K, :SQL, :Z)"), p);
    }
    // The commit covers the connection's whole transaction, not only this statement.
    DB.commit();
  } catch (...) {
    // A failing rollback is swallowed, so the original error is the one rethrown.
    try {
      DB.rollback();
    } catch (...) {
    }
    throw;
  }
}
