// The computations and transfers of the forecast data module: fetching amounts from the
// budget, indicators both ways, the copy from the previous year and the credits' debt sums.
#include <QSet>

#include "common/Util.h"
#include "korvex/credits/Wejscia.h"
#include "korvex/forecast/KwotyWPF.h"
#include "korvex/forecast/WPFzapytanie.h"
#include "korvex/forecast/dmWPF.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"

// ------------------------------------------------------------------ fetching from the budget

void TdtmWPF::PobierzWartosciPozycji(const QString& alias, int rokOd, int rokDo) {
  // Only a working version takes fetched amounts. The row's statement is looked up in KX_S_WPF by
  // alias, and a blank statement leaves the row untouched.
  if (!JestRobocza()) return;
  const QVariant sqlV = KX_S_WPF.lookup(QStringLiteral("ID_ALIAS"), alias, QStringLiteral("SQL"));
  const QString sql = sqlV.toString();
  if (sql.trimmed().isEmpty()) return;
  // FKolumnaPrognozy is borrowed as the year column that the post handlers round and recompute.
  // Its value is saved here and put back on both the normal path and the error path.
  const QString kolumna = FKolumnaPrognozy;
  // The macro set carries the resolution, its date and its order; Rok is filled in for each year
  // in the loop below.
  WPFzapytanie::TMakraPrognozy m{FIdUchwaly, dataUod_, 0, FRok, dataUod_, kolejU_, kolejU_};
  try {
    for (int rok = rokOd; rok <= rokDo; ++rok) {
      // The cursor is placed on the alias's row again for every year. A missing row ends the loop,
      // leaving the remaining years as they were.
      if (!naWiersz(memPrognoza, alias)) break;
      FKolumnaPrognozy = KwotyWPF::PoleRoku(rok);
      m.Rok = rok;
      const Currency w = WPFzapytanie::Wartosc(DB, WPFzapytanie::MakraPrognozy(sql, m));
      // A value equal to the stored one is skipped, so no post, no indicator recomputation and no
      // modified flag follows. For example, a cell holding 1200.00 that the statement also returns
      // as 1200.00 is left alone.
      if (w == kwotaPola(memPrognoza, FKolumnaPrognozy)) continue;
      memPrognoza.edit();
      ustawPole(memPrognoza, FKolumnaPrognozy, w);
      // Set before the post so that the post handler recomputes this row's indicator for the year
      // being written.
      FPrzeliczWskaznik = true;
      memPrognoza.post();
      FZmieniony = true;
    }
  } catch (const std::exception& e) {
    // The caller's column is restored and the error is shown, then rethrown.
    FKolumnaPrognozy = kolumna;
    gui::messageBox().show(QString::fromUtf8(e.what()), QStringLiteral("Błąd"), gui::MsgIcon::Error);
    throw;
  }
  FKolumnaPrognozy = kolumna;
}

void TdtmWPF::PobierzDaneBudzetowe(int rok, bool przeliczWskazniki) {
  // The call is ignored for a version that is not working and for a year outside rokOd_..rokDo_.
  if (!JestRobocza() || rok < rokOd_ || rok > rokDo_) return;
  const QString kolumna = FKolumnaPrognozy;
  FKolumnaPrognozy = KwotyWPF::PoleRoku(rok);
  // Unlike PobierzWartosciPozycji, the year is fixed here, so the macros are built once for every
  // row.
  const WPFzapytanie::TMakraPrognozy m{FIdUchwaly, dataUod_, rok, FRok, dataUod_, kolejU_, kolejU_};
  bool blad = false;
  try {
    // The indicator and control tables run without their events while rows are filled; they get
    // them back when z1 and z3 leave scope.
    db::DetachedEvents z1(memWskazniki), z3(memWielkosciKontrolne);
    {
      // the posts below recompute nothing; the indicators of the year follow the flag
      auto zdarzenia = memPrognoza.detachEvents();
      memPrognoza.beforePost = [this](db::Dataset&) {
        memPrognoza.fieldByName(FKolumnaPrognozy).setValue(QVariant::fromValue(ZaokraglijWgPozycji(kwotaPola(memPrognoza, FKolumnaPrognozy))));
        if (FPrzeliczWskaznik) {
          // The column name is read back as the year with toInt().
          wskaznikZKwot(FKolumnaPrognozy.toInt());
          FPrzeliczWskaznik = false;
        }
      };
      try {
        for (KX_S_WPF.first(); !KX_S_WPF.eof(); KX_S_WPF.next()) {
          // Only dictionary rows with SUMA 1 and a non-blank statement are fetched; every other
          // row keeps its amounts.
          if (KX_S_WPF.fieldByName(QStringLiteral("SUMA")).value().toInt() != 1) continue;
          const QString sql = KX_S_WPF.fieldByName(QStringLiteral("SQL")).value().toString();
          if (sql.trimmed().isEmpty()) continue;
          const QString id = KX_S_WPF.fieldByName(QStringLiteral("ID")).value().toString().trimmed();
          // The row must exist in both the amounts table and the indicators table; otherwise it is
          // skipped.
          if (!memPrognoza.locate(QStringLiteral("ID"), id) || !memWskazniki.locate(QStringLiteral("ID"), id)) continue;
          // For any year after the first, the row's indicator is reset to FWskaznikDomyslny with
          // attribute 0 before the amount is fetched. The first year is never touched, as the
          // indicator loops in this file also start one year after rokOd_.
          if (rok > rokOd_) {
            memWskazniki.edit();
            ustawPole(memWskazniki, KwotyWPF::PoleRoku(rok), FWskaznikDomyslny);
            memWskazniki.fieldByName(KwotyWPF::PoleAtrybutu(rok)).setValue(0);
            memWskazniki.post();
          }
          const Currency w = WPFzapytanie::Wartosc(DB, WPFzapytanie::MakraPrognozy(sql, m));
          memPrognoza.edit();
          ustawPole(memPrognoza, FKolumnaPrognozy, w);
          // Whether the indicator then follows the fetched amount is left to the caller through
          // przeliczWskazniki.
          FPrzeliczWskaznik = przeliczWskazniki;
          memPrognoza.post();
        }
      } catch (...) {
        // The saved handlers are put back before rethrowing too, so memPrognoza is not left with
        // the temporary beforePost.
        memPrognoza.attachEvents(std::move(zdarzenia));
        throw;
      }
      memPrognoza.attachEvents(std::move(zdarzenia));
    }
    // Set even when no dictionary row qualified.
    FZmieniony = true;
  } catch (const std::exception& e) {
    blad = true;
    gui::messageBox().show(QString::fromUtf8(e.what()), QStringLiteral("Błąd"), gui::MsgIcon::Error);
    FKolumnaPrognozy = kolumna;
    // On failure the column is restored and, when anything changed, all years are recomputed from
    // the first before rethrowing. This keeps rows filled before the error consistent with the
    // rest.
    if (JestZmieniony()) Przelicz(rokOd_, -1);
    throw;
  }
  FKolumnaPrognozy = kolumna;
  // A single recompute of all years follows the fill, in place of one recompute per post.
  if (!blad && JestZmieniony()) Przelicz(rokOd_, -1);
}

// ------------------------------------------------------------------ indicators

bool TdtmWPF::AktualizujWskazniki(int rokOd, int rokDo) {
  // This is the direction from amounts to indicators. Each indicator after the first year is
  // computed by KwotyWPF::Wskaznik from that year's amount and the previous year's amount.
  if (!JestRobocza()) return false;
  try {
    db::DetachedEvents z(memWskazniki);
    for (memWskazniki.first(); !memWskazniki.eof(); memWskazniki.next()) {
      const QString id = memWskazniki.fieldByName(QStringLiteral("ID")).value().toString();
      if (!memPrognoza.locate(QStringLiteral("ID"), id)) continue;
      bool edycja = false;
      // The loop starts at rokOd + 1 because every indicator needs the amount of the year before
      // it.
      for (int y = rokOd + 1; y <= rokDo; ++y) {
        db::Field* f = memWskazniki.findField(KwotyWPF::PoleRoku(y));
        if (!f || f->isNull()) continue;  // rows without indicators keep them empty
        // edit() is called once per row, on the first year that has an indicator; post follows
        // only when an edit began.
        if (!edycja) {
          memWskazniki.edit();
          edycja = true;
        }
        ustawPole(memWskazniki, KwotyWPF::PoleRoku(y), KwotyWPF::Wskaznik(kwotaPola(memPrognoza, KwotyWPF::PoleRoku(y)), kwotaPola(memPrognoza, KwotyWPF::PoleRoku(y - 1))));
        // -2 is the attribute that PrzeliczWgWskaznikow skips when it is not asked to recompute
        // all cells.
        memWskazniki.fieldByName(KwotyWPF::PoleAtrybutu(y)).setValue(-2);
      }
      if (edycja) memWskazniki.post();
    }
    memWskazniki.first();
    return true;
  } catch (const std::exception& e) {
    // Errors are shown rather than rethrown, and the caller gets false. Rows posted before the
    // failure keep their new indicators.
    gui::messageBox().show(QStringLiteral("Wystąpił błąd w czasie aktualizowania wskaźników WPF względem aktualnych kwot "
                                          "w WPF.\r\n\r\n(") +
                               QString::fromUtf8(e.what()) + QLatin1Char(')'),
                           QStringLiteral("Błąd"), gui::MsgIcon::Error);
    return false;
  }
}

// This is the direction from indicators to amounts, refused with a warning for a version that is
// not working.
void TdtmWPF::PrzeliczWgWskaznikow(bool wszystkie) {
  if (!JestRobocza()) {
    gui::messageBox().show(QStringLiteral("Nie można wprowadzać zmian w tej WPF!"), QStringLiteral("Przelicz WPF wg wskaźników"),
                           gui::MsgIcon::Warning);
    return;
  }
  {
    // Both tables run without their events, so the edits below set off none of their handlers; one
    // Przelicz follows the loop.
    db::DetachedEvents z1(memPrognoza), z2(memWskazniki);
    for (int i = 0; i < memPrognoza.rowCount(); ++i) {
      // setRecNo counts from 1, hence i + 1.
      memPrognoza.setRecNo(i + 1);
      const QString id = memPrognoza.fieldByName(QStringLiteral("ID")).value().toString();
      const int suma = memPrognoza.fieldByName(QStringLiteral("SUMA")).value().toInt();
      // For SUMA 1 rows that have indicators, each year after the first becomes the previous
      // year's amount scaled by the indicator through KwotyWPF::ZWskaznika, rounded by position.
      // Each year reads the amount just set for the year before it, so a change carries forward
      // through all later years.
      if (suma == 1 && memWskazniki.locate(QStringLiteral("ID"), id)) {
        memPrognoza.edit();
        for (int y = rokOd_ + 1; y <= rokDo_; ++y) {
          db::Field& a = memWskazniki.fieldByName(KwotyWPF::PoleAtrybutu(y));
          // Unless wszystkie is set, a cell whose attribute is present and -2 or below keeps its
          // amount. A null attribute counts as recomputable.
          if (!wszystkie && !a.isNull() && a.value().toInt() <= -2) continue;
          const Currency w = KwotyWPF::Kwota(memWskazniki.fieldByName(KwotyWPF::PoleRoku(y)).value());
          ustawPole(memPrognoza, KwotyWPF::PoleRoku(y), ZaokraglijWgPozycji(KwotyWPF::ZWskaznika(w, kwotaPola(memPrognoza, KwotyWPF::PoleRoku(y - 1)))));
        }
        memPrognoza.post();
      } else if (suma == 2) {
        memPrognoza.edit();
        for (int y = rokOd_ + 1; y <= rokDo_; ++y) ustawPole(memPrognoza, KwotyWPF::PoleRoku(y), Currency());
        memPrognoza.post();
      }
    }
  }
  // The recompute starts at rokOd_ + 1, the first year these loops changed.
  Przelicz(rokOd_ + 1, -1);
  FZmieniony = true;
  memPrognoza.first();
  memWskazniki.first();
}

// ------------------------------------------------------------------ the previous budget year

bool TdtmWPF::KopiujZPoprzedniegoRoku(bool przeladuj) {
  if (!JestRobocza()) return false;
  int zrodlo = 0;
  {
    // The source is the status 9 version of the newest PW or KW resolution with status 9 in the
    // budget year before FRok, ordered by DATA_UOD and then KOLEJ_U.
    db::Statement p(DB, QStringLiteral("select first 1 u.ID_UCHWALY, w.ID_WPF_PROG from KX_UCHWALY_N u inner join "
                                       "KX_WPF_PROG w on (u.ID_UCHWALY = w.ID_UCHWALY) where u.TYPSPR in ('PW','KW') and "
                                       "u.ROKB = :ROKB and u.STATUS = :STATUS and w.STATUS = :STATUS order by u.DATA_UOD "
                                       "desc, u.KOLEJ_U desc"));
    p.setParam(QStringLiteral("ROKB"), QString::number(FRok.toInt() - 1));
    p.setParam(QStringLiteral("STATUS"), 9);
    p.execute();
    if (p.next()) zrodlo = p.value(1).toInt();
  }
  if (zrodlo == 0) {
    gui::messageBox().show(QStringLiteral("Nie znaleziono przyjętej WPF w ostatniej uchwale WPF uchwalonej w poprzednim "
                                          "roku budżetowym"),
                           QStringLiteral("Informacja"), gui::MsgIcon::Information);
    return false;
  }
  try {
    // With przeladuj set, this version is loaded again first, so the copy starts from its stored
    // values.
    if (przeladuj) OtworzWersje();
    // The source is opened as a second module on the same connection and is freed when the try
    // block ends.
    TdtmWPF z(DB, zrodlo);
    z.OtworzWersje();
    const int R = rokOd_;
    TWPFwykonanieDane& moje = *FWykonanie;
    TWPFwykonanieDane& jego = z.Wykonanie();
    // These are the execution columns taken from the source, as year and period pairs counted back
    // from rokOd_. A pair that either table has no column for is skipped.
    const struct {
      int r;
      const char* okres;
    } pary[] = {{R - 4, ""}, {R - 3, ""}, {R - 2, "k3"}, {R - 2, "pw"}, {R - 2, ""},
                {R - 2, "k4"}, {R - 1, "k1"}, {R - 1, "k2"}, {R - 1, "k3"}, {R - 1, "pw"}};
    {
      db::DetachedEvents zw(moje.MemTabela);
      // The filter is lifted so that hidden rows are copied as well, and it is set back after the
      // loop.
      const bool filtr = moje.MemTabela.isFiltered();
      moje.MemTabela.setFiltered(false);
      for (moje.MemTabela.first(); !moje.MemTabela.eof(); moje.MemTabela.next()) {
        const QString alias = moje.MemTabela.fieldByName(QStringLiteral("ID_ALIAS")).value().toString().trimmed();
        // The rows O100, O110 and P100 are never copied here.
        if (alias == QLatin1String("O100") || alias == QLatin1String("O110") || alias == QLatin1String("P100")) continue;
        const QString idZrodla = jego.IdPozycjiAliasu(alias);
        // A row is copied only when the source has a position for the alias and its execution
        // table holds that ID.
        if (idZrodla.isEmpty() || !jego.MemTabela.lookup(QStringLiteral("ID"), idZrodla, QStringLiteral("ID")).isValid()) continue;
        moje.MemTabela.edit();
        for (const auto& p : pary) {
          const QString k = moje.NazwaKolumny(p.r, QLatin1String(p.okres));
          const QString kz = jego.NazwaKolumny(p.r, QLatin1String(p.okres));
          if (k.isEmpty() || kz.isEmpty()) continue;
          ustawPole(moje.MemTabela, k, jego.Wartosc(idZrodla, kz));
        }
        // The plain column of year R-1 is not in pary. It takes the source forecast's amount for
        // R-1 when the source has both the row and that year.
        const QString rokPrzed = moje.NazwaKolumny(R - 1, QString());
        if (!rokPrzed.isEmpty() && z.naWiersz(z.memPrognoza, alias) && z.memPrognoza.findField(KwotyWPF::PoleRoku(R - 1)))
          ustawPole(moje.MemTabela, rokPrzed, z.kwotaPola(z.memPrognoza, KwotyWPF::PoleRoku(R - 1)));
        moje.MemTabela.post();
      }
      moje.MemTabela.setFiltered(filtr);
    }
    // The debt amount is reset first. It then takes the source's M100 amount for the year before
    // the forecast, when that amount exists.
    UstawKwoteDlugu(Currency());
    if (z.naWiersz(z.memPrognoza, QStringLiteral("M100")) && z.memPrognoza.findField(KwotyWPF::PoleRoku(R - 1)))
      UstawKwoteDlugu(z.kwotaPola(z.memPrognoza, KwotyWPF::PoleRoku(R - 1)));
    {
      // Forecast amounts are matched by alias and rounded by this version's positions. Years the
      // source has no field for keep their current value.
      db::DetachedEvents zp(memPrognoza);
      for (int i = 0; i < memPrognoza.rowCount(); ++i) {
        memPrognoza.setRecNo(i + 1);
        const QString alias = memPrognoza.fieldByName(QStringLiteral("ID_ALIAS")).value().toString();
        if (!z.naWiersz(z.memPrognoza, alias)) continue;
        memPrognoza.edit();
        for (int rok = rokOd_; rok <= rokDo_; ++rok)
          if (z.memPrognoza.findField(KwotyWPF::PoleRoku(rok)))
            ustawPole(memPrognoza, KwotyWPF::PoleRoku(rok), ZaokraglijWgPozycji(z.kwotaPola(z.memPrognoza, KwotyWPF::PoleRoku(rok))));
        memPrognoza.post();
      }
    }
    // The execution table is recomputed first, then the forecast from rokOd_, and finally the
    // indicators are rebuilt from the copied amounts so that both agree.
    moje.Przelicz();
    moje.UstawZmieniony(true);
    Przelicz(rokOd_, 1);
    AktualizujWskazniki(rokOd_, rokDo_);
    memPrognoza.first();
    memWskazniki.first();
    gui::messageBox().show(QStringLiteral("Wczytano dane z poprzedniego roku budżetowego."), QStringLiteral("Informacja"),
                           gui::MsgIcon::Information);
    return true;
  } catch (const std::exception& e) {
    gui::messageBox().show(QStringLiteral("Błąd w trakcie pobierania danych z poprzedniego roku budżetowego.\r\n\r\n(") +
                               QString::fromUtf8(e.what()) + QLatin1Char(')'),
                           QStringLiteral("Błąd"), gui::MsgIcon::Error);
    return false;
  }
}

// ------------------------------------------------------------------ debt sums of the credits

bool TdtmWPF::PobierzZobowiazania() {
  if (!JestRobocza()) return false;
  QVector<fmKredyt::TZakresSumy> zakresy;
  // There is one range per forecast year covering the whole calendar year, named by the year field
  // so that the returned sums map straight onto columns.
  for (int rok = rokOd_; rok <= rokDo_; ++rok) zakresy.append({KwotyWPF::PoleRoku(rok), QDate(rok, 1, 1), QDate(rok, 12, 31)});
  QVector<fmKredyt::TSumaWiersza> sumy;
  const fmKredyt::TWynikSum wynik = fmKredyt::UtworzSumyZobowiazan()->Pokaz(dataUod_, zakresy, sumy);
  // Niedostepne returns without any change. Any other result that is not OK writes no sums, but
  // still recomputes, marks the version as modified and returns false.
  if (wynik == fmKredyt::TWynikSum::Niedostepne) return false;
  if (wynik == fmKredyt::TWynikSum::OK) {
    db::DetachedEvents z(memPrognoza);
    for (const fmKredyt::TSumaWiersza& s : sumy) {
      // a sum of a row the table does not hold is left out, never written into another row
      if (!memPrognoza.locate(QStringLiteral("ID"), s.ID)) continue;
      memPrognoza.edit();
      for (const fmKredyt::TZakresSumy& r : zakresy)
        if (s.Kwoty.contains(r.NAZWA)) ustawPole(memPrognoza, r.NAZWA, s.Kwoty.value(r.NAZWA));
      memPrognoza.post();
    }
  }
  Przelicz(rokOd_, -1);
  UstawZmieniony(true);
  memPrognoza.first();
  return wynik == fmKredyt::TWynikSum::OK;
}

// ------------------------------------------------------------------ the copy of the adopted version

int TdtmWPF::WersjaZrodlaKopii() {
  // This finds the newest PW or KW resolution with status 9 in this budget year, dated no later
  // than this resolution, and then its status 9 version. A missing resolution or version gives 0.
  const QVariant u = DB.value(QStringLiteral("select first 1 ID_UCHWALY from KX_UCHWALY_N where TYPSPR in ('PW','KW') and "
                                             "ROKB = :ROKB and STATUS = 9 and DATA_UOD <= :DATA_UOD order by DATA_UOD desc, "
                                             "KOLEJ_U desc"),
                              {{QStringLiteral("ROKB"), FRok}, {QStringLiteral("DATA_UOD"), dataUod_}});
  if (u.isNull()) return 0;
  return DB.value(QStringLiteral("select first 1 WpfProg.ID_WPF_PROG from KX_WPF_PROG WpfProg where WpfProg.ID_UCHWALY = "
                                 ":ID_UCHWALY and WpfProg.STATUS = 9"),
                  {{QStringLiteral("ID_UCHWALY"), u}})
      .toInt();
}

bool TdtmWPF::KopiujPrzyjetaWersje() {
  if (!JestRobocza()) return false;
  const int zrodlo = WersjaZrodlaKopii();
  // Copying a version onto itself is refused.
  if (zrodlo == 0 || zrodlo == FIdWczytanejWersji) return false;
  try {
    // These are the source positions valid on this resolution's date, in the dictionary's KOLEJ
    // order.
    db::Statement poz(DB, QStringLiteral("select P.IDD, P.ID_S_POZ, S.CZY_ZAOKRAGLAJ from KX_WPF_PROG_POZ P inner join KX_S_WPF S "
                                         "on (S.ID = P.ID_S_POZ) where P.ID_WPF_PROG = :W and :NOW between S.DATA_OD and "
                                         "S.DATA_DO order by S.KOLEJ, P.IDD"));
    poz.setParams({{QStringLiteral("W"), zrodlo}, {QStringLiteral("NOW"), dataUod_}});
    poz.execute();
    struct TPoz {
      int idd;
      QString id;
      bool zaokr;
    };
    QVector<TPoz> pozycje;
    QSet<QString> byly;
    while (poz.next()) {
      const QString id = poz.value(1).toString().trimmed();
      // Within a dictionary ID the first IDD wins and later duplicates are dropped, so each
      // position is created only once.
      if (byly.contains(id)) continue;
      byly.insert(id);
      // CZY_ZAOKRAGLAJ equal to T makes the position's amounts rounded to whole units when copied.
      pozycje.append({poz.value(0).toInt(), id, poz.value(2).toString().trimmed() == QLatin1String("T")});
    }
    poz.close();
    // The new position's IDD is read back through the returning clause and used as the key for its
    // amounts and indicators.
    db::Statement nowa(DB, QStringLiteral("insert into KX_WPF_PROG_POZ (IDD, ID_WPF_PROG, ID_S_POZ) values (0, :W, :S) returning IDD"));
    db::Statement kwoty(DB, QStringLiteral("select ROK, cast(WARTOSC as DECIMAL(18,4)) from KX_WPF_PROG_WART where IDD = :IDD"));
    db::Statement wsk(DB, QStringLiteral("select ROK, cast(WARTOSC as DECIMAL(18,4)), ATTR from KX_WPF_PROG_WSK where IDD = :IDD"));
    db::Statement wKwota(DB, QStringLiteral("insert into KX_WPF_PROG_WART (IDD_W, IDD, ROK, WARTOSC) values (0, :IDD, :ROK, :WARTOSC)"));
    db::Statement wWsk(DB, QStringLiteral("insert into KX_WPF_PROG_WSK (IDD_WSK, IDD, ROK, WARTOSC, ATTR) values (0, :IDD, :ROK, "
                                          ":WARTOSC, :ATTR)"));
    for (const TPoz& p : pozycje) {
      nowa.setParams({{QStringLiteral("W"), FIdWczytanejWersji}, {QStringLiteral("S"), p.id}});
      nowa.execute();
      nowa.next();
      const int idd = nowa.value(0).toInt();
      nowa.close();
      // every stored year of the source, also years outside this version's range
      QVector<QPair<QString, Currency>> wartosci;
      kwoty.setParam(QStringLiteral("IDD"), p.idd);
      kwoty.execute();
      while (kwoty.next()) {
        // A null amount is copied as an empty Currency.
        const Currency c = kwoty.isNull(1) ? Currency() : kwoty.value(1).value<Currency>();
        wartosci.append({kwoty.value(0).toString(), p.zaokr ? c.rounded(0) : c});
      }
      kwoty.close();
      for (const auto& [rok, c] : wartosci) {
        wKwota.setParams({{QStringLiteral("IDD"), idd}, {QStringLiteral("ROK"), rok}, {QStringLiteral("WARTOSC"), QVariant::fromValue(c)}});
        wKwota.execute();
      }
      struct TW {
        QString rok;
        QVariant wartosc, attr;
      };
      QVector<TW> wskazniki;
      wsk.setParam(QStringLiteral("IDD"), p.idd);
      wsk.execute();
      while (wsk.next()) wskazniki.append({wsk.value(0).toString(), wsk.value(1), wsk.value(2)});
      wsk.close();
      for (const TW& w : wskazniki) {
        wWsk.setParams({{QStringLiteral("IDD"), idd}, {QStringLiteral("ROK"), w.rok}, {QStringLiteral("WARTOSC"), w.wartosc}, {QStringLiteral("ATTR"), w.attr}});
        wWsk.execute();
      }
    }
    // The execution values follow, copied from the source version into this one.
    FWykonanie->KopiujZWersji(zrodlo, FIdWczytanejWersji);
  } catch (const std::exception&) {
    Util::OznaczBlad(QStringLiteral("dmWPF-KopiujPrzyjetaWersje"));
  }
  return true;
}
