/*
 * Builds the report tables for the forecast prints and hands them to a report template for
 * preview. DrukujWPF stills the forecast module's tables. It fills one TTabeleWydruku either
 * directly (WypelnijWPF) or as differences against an earlier adopted version
 * (PrzygotujWydrukRoznic). PrzygotujRaport then binds the tables, variables and functions before
 * prepare and preview. Each filler first rebuilds its table's columns with polaRaportu, then
 * appends one row per printed row and year through dodaj, and leaves its source table on the first
 * row.
 */
#include "korvex/forecast/fmWPFDruk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScopeGuard>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/forecast/KwotyWPF.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/gui/DataError.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/sys/SilentAbort.h"

using WPFOknaDodatkowe::TOpcjeWydrukuWPF;

namespace WPFDruk {

namespace {

// Drops and redefines the columns before opening, so the same table can be refilled for another
// kind of print. liczba gives a Currency value column and no POZIOM; otherwise the value is text
// and POZIOM is present. zaokraglanie adds the rounding flag.
void polaRaportu(TTabelaWPF& t, int dlugoscRoku, bool zaokraglanie, bool liczba) {
  using db::FieldType;
  t.UsunPola();
  t.addField(QStringLiteral("NAZWA"), FieldType::String, 512);
  t.addField(QStringLiteral("ROK"), FieldType::String, dlugoscRoku);
  if (!liczba) t.addField(QStringLiteral("POZIOM"), FieldType::Integer);
  if (liczba)
    t.addField(QStringLiteral("WARTOSC"), FieldType::Currency);
  else
    t.addField(QStringLiteral("WARTOSC"), FieldType::String, 30);
  if (zaokraglanie) t.addField(QStringLiteral("CZY_ZAOKRAGLAJ"), FieldType::String, 1);
  t.addField(QStringLiteral("ID"), FieldType::String, 4);
  t.addField(QStringLiteral("KOLEJ"), FieldType::Integer);
  t.open();
}

// One report row. poziom and zaokraglaj may stay null, as they do for control values, because
// dodaj writes them only where the column exists.
struct TWiersz {
  QString nazwa, rok;
  QVariant poziom, wartosc, zaokraglaj, id, kolej;
};

void dodaj(TTabelaWPF& t, const TWiersz& w) {
  t.append();
  // NAZWA is declared 512 characters long, so longer names are cut to fit.
  t.fieldByName(QStringLiteral("NAZWA")).setValue(w.nazwa.left(512));
  t.fieldByName(QStringLiteral("ROK")).setValue(w.rok);
  // POZIOM and CZY_ZAOKRAGLAJ exist only in some layouts (see polaRaportu), hence findField with a
  // null check rather than fieldByName.
  if (db::Field* f = t.findField(QStringLiteral("POZIOM"))) f->setValue(w.poziom);
  t.fieldByName(QStringLiteral("WARTOSC")).setValue(w.wartosc);
  if (db::Field* f = t.findField(QStringLiteral("CZY_ZAOKRAGLAJ"))) f->setValue(w.zaokraglaj);
  t.fieldByName(QStringLiteral("ID")).setValue(w.id);
  t.fieldByName(QStringLiteral("KOLEJ")).setValue(w.kolej);
  t.post();
}

// Only the first forecast year gets the marker; a four-digit year plus "  [6]" is 9 characters and
// fits the ROK width of 10.
QString tekstRoku(int rok, int rokOd) { return rok == rokOd ? QString::number(rok) + QStringLiteral("  [6]") : QString::number(rok); }

QString pole(db::Dataset& t, const char* nazwa) { return t.fieldByName(QLatin1String(nazwa)).asString().trimmed(); }

// The amount of a year in a row of a forecast table; nullopt when it cannot be read.
std::optional<Currency> kwotaRoku(db::Dataset& t, int rok) {
  // Each year has its own column, named by KwotyWPF::PoleRoku. An absent column or an empty table
  // gives nullopt, so callers can choose between zero and a comparison fallback.
  const db::Field* f = t.findField(KwotyWPF::PoleRoku(rok));
  if (!f || t.isEmpty()) return std::nullopt;
  return KwotyWPF::Kwota(f->value());
}

// The forecast rows, each with its years, its last execution year first; with a comparison the
// differences.
void wypelnijPrognoze(TdtmWPF& dm, const TOpcjeWydrukuWPF& opcje, TTabelaWPF& raport, TdtmWPF* porownanie) {
  // ROK is 10 wide to hold the first-year marker and the execution column's title. Values are text
  // so that flag rows can print TAK/NIE or nothing.
  polaRaportu(raport, 10, true, false);
  db::Dataset& p = dm.memPrognoza;
  const bool bezGroszy = opcje.KwotyBezGroszy();
  // Each printed dictionary row (DRUKOWANIE 1, TYPSLOWNIKA 0) gets its previous-year execution row
  // first, then one row per year from RokOd to RokDo.
  for (p.first(); !p.eof(); p.next()) {
    // the control values have their own page
    if (p.fieldByName(QStringLiteral("DRUKOWANIE")).value().toInt() != 1 ||
        p.fieldByName(QStringLiteral("TYPSLOWNIKA")).value().toInt() != 0)
      continue;
    const QString alias = pole(p, "ID_ALIAS");
    const QString nazwa = TWPFwykonanieDane::NazwaWydruku(pole(p, "KOD"), pole(p, "NAZWA"), alias);
    const bool zaokraglaj = pole(p, "CZY_ZAOKRAGLAJ") == QLatin1String("T");
    bool jestPorownanie = false;
    // locate moves the comparison table onto the row with the same alias. kwotaRoku on
    // porownanie->memPrognoza below reads that row, so the lookup has to come before the year
    // loop.
    if (porownanie) jestPorownanie = porownanie->memPrognoza.locate(QStringLiteral("ID_ALIAS"), alias);
    // Called while p still stands on the current row, because DodajWykonanieRokuPoprzedniego reads
    // its ID, CZY_ZAOKRAGLAJ and KOLEJ.
    DodajWykonanieRokuPoprzedniego(dm, opcje, raport, porownanie);
    for (int rok = dm.RokOd(); rok <= dm.RokDo(); ++rok) {
      // A year that cannot be read counts as zero.
      const Currency k = kwotaRoku(p, rok).value_or(Currency());
      QString w;
      // The order of the cases matters. P100 always prints TAK/NIE, even in a comparison. Only
      // without a comparison do CZY_PUSTE_KWOTY rows print empty and AUTOSUMA_TYP 1 rows print TAK
      // for any non-zero amount. Everything else prints the amount.
      if (alias == QLatin1String("P100")) {
        w = TakNie(k);
      } else if (!porownanie && pole(p, "CZY_PUSTE_KWOTY") == QLatin1String("T")) {
        w.clear();
      } else if (!porownanie && p.fieldByName(QStringLiteral("AUTOSUMA_TYP")).value().toInt() == 1) {
        w = k.isZero() ? QStringLiteral("NIE") : QStringLiteral("TAK");
      } else {
        Currency wartosc = k;
        if (porownanie && jestPorownanie) {
          // The difference is used only when the alias was found and the year is readable there:
          // 100 against 40 prints 60. Otherwise the row's own amount is printed.
          if (const auto c = kwotaRoku(porownanie->memPrognoza, rok)) wartosc = k - *c;
        }
        w = TekstKwoty(wartosc, bezGroszy, zaokraglaj);
      }
      dodaj(raport, {nazwa, tekstRoku(rok, dm.RokOd()), p.fieldByName(QStringLiteral("POZIOM")).value(), w,
                     pole(p, "CZY_ZAOKRAGLAJ"), pole(p, "ID"), p.fieldByName(QStringLiteral("KOLEJ")).value()});
    }
  }
  // Leaves the forecast on its first row, which the scope guard in DrukujWPF also does afterwards.
  p.first();
}

void wypelnijKontrolne(TdtmWPF& dm, const TOpcjeWydrukuWPF& opcje, TTabelaWPF& raport, TdtmWPF* porownanie) {
  // Control values keep a numeric Currency column and a 4-wide ROK, with neither POZIOM nor a
  // rounding flag.
  polaRaportu(raport, 4, false, true);
  db::Dataset& k = dm.memWielkosciKontrolne;
  // without estimated indicators only the first forecast year
  const int rokDo = opcje.SzacowaneWskazniki ? dm.RokDo() : dm.RokOd();
  for (k.first(); !k.eof(); k.next()) {
    const QString lp = pole(k, "LP");
    bool jestPorownanie = false;
    if (porownanie) jestPorownanie = porownanie->memWielkosciKontrolne.locate(QStringLiteral("LP"), lp);
    for (int rok = dm.RokOd(); rok <= rokDo; ++rok) {
      Currency w = kwotaRoku(k, rok).value_or(Currency());
      // Without a matching LP, or with the year unreadable in the comparison, the own value
      // stands; 250 against 200 gives 50.
      if (porownanie && jestPorownanie)
        if (const auto c = kwotaRoku(porownanie->memWielkosciKontrolne, rok)) w = w - *c;
      // The label is LP and name joined by a space. POZIOM and the rounding flag are left null,
      // and dodaj skips them because the columns are absent.
      dodaj(raport, {lp + QLatin1Char(' ') + pole(k, "NAZWA"), QString::number(rok), {}, QVariant::fromValue(w), {},
                     pole(k, "ID"), k.fieldByName(QStringLiteral("KOLEJ")).value()});
    }
  }
  // Rewinds the control values as the forecast loop does.
  k.first();
}

void wypelnijWskazniki(TdtmWPF& dm, TTabelaWPF& raport) {
  polaRaportu(raport, 10, false, false);
  db::Dataset& s = dm.memWskazniki;
  for (s.first(); !s.eof(); s.next()) {
    if (s.fieldByName(QStringLiteral("DRUKOWANIE")).value().toInt() != 1 ||
        s.fieldByName(QStringLiteral("TYPSLOWNIKA")).value().toInt() != 0)
      continue;
    const QString nazwa = TWPFwykonanieDane::NazwaWydruku(pole(s, "KOD"), pole(s, "NAZWA"), pole(s, "ID_ALIAS"));
    // Indicators start one year after RokOd, so the first forecast year never has an indicator
    // row.
    for (int rok = dm.RokOd() + 1; rok <= dm.RokDo(); ++rok) {
      const db::Field* f = s.findField(KwotyWPF::PoleRoku(rok));
      // A missing column or a null value prints empty rather than zero. Present values are printed
      // plain, with grosze.
      const QString w = !f || f->isNull() ? QString() : TekstKwoty(KwotyWPF::Kwota(f->value()), false, false);
      dodaj(raport, {nazwa, QString::number(rok), s.fieldByName(QStringLiteral("POZIOM")).value(), w, {}, pole(s, "ID"),
                     s.fieldByName(QStringLiteral("KOLEJ")).value()});
    }
  }
  s.first();
}

}  // namespace

TTabeleWydruku::TTabeleWydruku() {
  memRapProg.setName(QStringLiteral("memRapProg"));
  memRapWKontr.setName(QStringLiteral("memRapWKontr"));
  memRapWPocz.setName(QStringLiteral("memRapWPocz"));
  memRapWskaz.setName(QStringLiteral("memRapWskaz"));
}

// Without bezGroszy the Currency text is used as is, with its decimal point turned into a comma.
// Otherwise the amount is rounded to 0 or 2 places, the sign is taken off, spaces are put every
// three digits, and the sign is put back. For example -1234567.891 prints "-1 234 567,89", or "-1
// 234 568" when zaokraglaj.
QString TekstKwoty(Currency kwota, bool bezGroszy, bool zaokraglaj) {
  if (!bezGroszy) return kwota.toString().replace(QLatin1Char('.'), QLatin1Char(','));
  const int miejsca = zaokraglaj ? 0 : 2;
  const Currency r = kwota.rounded(miejsca);
  const bool ujemna = r < Currency();
  const QString t = (ujemna ? Currency() - r : r).toString();
  const int kropka = t.indexOf(QLatin1Char('.'));
  QString calosc = kropka < 0 ? t : t.left(kropka);
  QString grosze = kropka < 0 ? QString() : t.mid(kropka + 1);
  // Inserting from the right keeps the earlier positions valid: "1234567" gets a space at 4, then
  // at 1, giving "1 234 567".
  for (int i = calosc.size() - 3; i > 0; i -= 3) calosc.insert(i, QLatin1Char(' '));
  QString w = (ujemna ? QStringLiteral("-") : QString()) + calosc;
  // leftJustified pads a short fraction ("5" becomes "50"), and left cuts a longer one to the
  // number of places.
  if (miejsca > 0) w += QLatin1Char(',') + grosze.leftJustified(miejsca, QLatin1Char('0')).left(miejsca);
  return w;
}

// Zero counts as TAK.
QString TakNie(Currency kwota) { return kwota >= Currency() ? QStringLiteral("TAK [**]") : QStringLiteral("NIE [**]"); }

// Nothing is added up to budget year 2011 or when the option is off. The execution column used is
// the one for the year before RokOd that has no period set.
void DodajWykonanieRokuPoprzedniego(TdtmWPF& dm, const TOpcjeWydrukuWPF& opcje, TTabelaWPF& raport, TdtmWPF* porownanie) {
  if (dm.Rok().toInt() <= 2011 || !opcje.OstatniRokZWykonania) return;
  TWPFwykonanieDane& w = dm.Wykonanie();
  db::Dataset& p = dm.memPrognoza;
  const QString id = pole(p, "ID");
  const TWPFwykonanieDane::TZakres* zakres = nullptr;
  for (const auto& z : w.Zakres)
    if (z.ROK == dm.RokOd() - 1 && z.OKRES.isEmpty()) zakres = &z;
  if (!zakres || !w.MemTabela.findField(zakres->NAZWA)) return;
  // lookup gives the four fields as a list, read by index below: 0 KOD, 1 NAZWA, 2 ID_ALIAS, 3
  // POZIOM. A null result means the forecast row has no execution row, and no row is added.
  const QVariant kod = w.MemTabela.lookup(QStringLiteral("ID"), id, QStringLiteral("KOD;NAZWA;ID_ALIAS;POZIOM"));
  if (kod.isNull()) return;
  const QVariantList r = kod.toList();
  const QString alias = r.value(2).toString().trimmed();
  const Currency wartosc = w.Wartosc(id, zakres->NAZWA);
  QString tekst;
  if (alias == QLatin1String("P100")) {
    tekst = TakNie(wartosc);
  } else {
    Currency roznica = wartosc;
    if (porownanie) {
      TWPFwykonanieDane& c = porownanie->Wykonanie();
      const QString idC = c.IdPozycjiAliasu(alias);
      // The comparison's row is found by alias, not by this id. Without such a row or column the
      // plain value is printed.
      if (!idC.isEmpty() && c.MemTabela.findField(zakres->NAZWA)) roznica = wartosc - c.Wartosc(idC, zakres->NAZWA);
    }
    // Execution values are always printed plain with grosze, whatever the amount options say.
    tekst = TekstKwoty(roznica, false, false);
  }
  // The year label is the execution column's title cut to the ROK width of 10. The row takes the
  // forecast row's ID, KOLEJ and rounding flag.
  dodaj(raport, {TWPFwykonanieDane::NazwaWydruku(r.value(0).toString(), r.value(1).toString(), alias), zakres->TYTUL.left(10),
                 r.value(3), tekst, pole(p, "CZY_ZAOKRAGLAJ"), id, p.fieldByName(QStringLiteral("KOLEJ")).value()});
}

// A null comparison makes all values plain. Without indicators the table still gets its columns,
// so the template's dataset is open but empty.
void WypelnijWPF(TdtmWPF& dm, const TOpcjeWydrukuWPF& opcje, TTabeleWydruku& t) {
  wypelnijPrognoze(dm, opcje, t.memRapProg, nullptr);
  wypelnijKontrolne(dm, opcje, t.memRapWKontr, nullptr);
  dm.Wykonanie().WypelnijWydrukWartosci(t.memRapWPocz, nullptr, opcje.OstatniRokZWykonania);
  dm.Wykonanie().WypelnijWydrukArt243(dm.Wykonanie().Art243uofpWydruk, nullptr, opcje.OstatniRokZWykonania);
  if (opcje.DrukujWskazniki)
    wypelnijWskazniki(dm, t.memRapWskaz);
  else
    polaRaportu(t.memRapWskaz, 10, false, false);
}

// Walks the year's resolutions newest first, each with its highest adopted version id. If the
// current resolution is in the list, the next, older one's version is returned, or -1 when the
// current one is the oldest. If it is not in the list, the newest one's version is returned. With
// the list A, B, C: current B gives C, current C gives -1, current D gives A.
int IdWersjiPorownawczej(TdtmWPF& dm) {
  db::Connection& db = GlownyModulDanych().DB;
  // the adopted versions of the forecast resolutions of the year, the newest resolution first
  db::Statement s(db, QStringLiteral(
                          "select U.ID_UCHWALY, max(P.ID_WPF_PROG) as ID_WPF_PROG from KX_UCHWALY_N U join KX_WPF_PROG P on "
                          "P.ID_UCHWALY = U.ID_UCHWALY where U.TYPSPR in ('PW', 'KW') and U.ROKB = :ROKB and P.STATUS = 9 "
                          "group by U.ID_UCHWALY, U.DATA_UOD, U.KOLEJ_U order by U.DATA_UOD desc, U.KOLEJ_U desc"));
  s.setParam(QStringLiteral("ROKB"), dm.Rok());
  s.execute();
  std::vector<std::pair<int, int>> lista;
  while (s.next()) lista.emplace_back(s.value(0).toInt(), s.value(1).toInt());
  if (lista.empty()) return -1;
  for (size_t i = 0; i < lista.size(); ++i)
    if (lista[i].first == dm.IdUchwaly()) return i + 1 < lista.size() ? lista[i + 1].second : -1;
  return lista.front().second;
}

// An id below 1 returns before any table is filled, and the caller shows the message. The
// comparison module lives only inside this call, so everything that reads it is done here.
// Indicators are never printed in this kind, so their table only gets columns.
int PrzygotujWydrukRoznic(TdtmWPF& dm, const TOpcjeWydrukuWPF& opcje, TTabeleWydruku& t) {
  TKlepsydra kursor;
  try {
    const int id = IdWersjiPorownawczej(dm);
    if (id < 1) return id;
    TdtmWPF porownanie(GlownyModulDanych().DB, id);
    porownanie.OtworzWersje();
    wypelnijPrognoze(dm, opcje, t.memRapProg, &porownanie);
    wypelnijKontrolne(dm, opcje, t.memRapWKontr, &porownanie);
    dm.Wykonanie().WypelnijWydrukWartosci(t.memRapWPocz, &porownanie.Wykonanie(), opcje.OstatniRokZWykonania);
    dm.Wykonanie().WypelnijWydrukArt243(dm.Wykonanie().Art243uofpWydruk, &porownanie.Wykonanie(), opcje.OstatniRokZWykonania);
    polaRaportu(t.memRapWskaz, 10, false, false);
    return id;
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    gui::messageBox().show(QStringLiteral("Błąd w czasie przygotowywania danych dla wydruku różnic WPF\r\n\r\n"
                                          "8D221D1F-C01E-4E30-A877-DABB8712CEA6: \r\n") +
                               QString::fromUtf8(e.what()),
                           QStringLiteral("Błąd"), gui::MsgIcon::Error);
    throw SilentAbort();
  }
}

void PrzygotujRaport(report::Report& r, const QString& folderSzablonow, TdtmWPF& dm, const TOpcjeWydrukuWPF& opcje,
                     TTabeleWydruku& t) {
  // The table and dataset names bound below are the ones the template reads.
  r.load(folderSzablonow, kSzablon);
  r.clearVariables();
  r.setDataset(QStringLiteral("frxPrognoza"), t.memRapProg);
  r.setDataset(QStringLiteral("frxWKontr"), t.memRapWKontr);
  r.setDataset(QStringLiteral("frxWPocz"), t.memRapWPocz);
  r.setDataset(QStringLiteral("frxWskazniki"), t.memRapWskaz);
  r.setDataset(QStringLiteral("Art243uofp"), dm.Wykonanie().Art243uofpWydruk);
  r.setVariable(QStringLiteral("naglowek"), opcje.Naglowek);
  r.setVariable(QStringLiteral("rok_od"), dm.RokOd());
  r.setVariable(QStringLiteral("rok_do"), dm.RokDo());
  // rok_od and rokOd carry the same value under two names.
  r.setVariable(QStringLiteral("rokOd"), dm.RokOd());
  r.setVariable(QStringLiteral("data"), opcje.DataWydruku);
  r.setVariable(QStringLiteral("nr_s"), opcje.NumeracjaStron);
  r.setVariable(QStringLiteral("grosze"), opcje.KwotyZGroszami);
  r.setVariable(QStringLiteral("rozmiarC"), QString::number(opcje.RozmiarCzcionki));
  r.setVariable(QStringLiteral("kwDlugu"), QVariant::fromValue(dm.KwotaDlugu()));
  r.setVariable(QStringLiteral("OPCJERODZAJ"), opcje.Rodzaj);
  r.setVariable(QStringLiteral("DRUKUJWSKAZNIKI"), opcje.DrukujWskazniki);
  r.setVariable(QStringLiteral("ZAOKRAGLONEBEZGROSZY"), opcje.KwotyBezGroszy());
  r.setVariable(QStringLiteral("ART243UOFPNAZWA"), opcje.Art243Wzor);
  // the first and last printed execution columns
  const TWPFwykonanieDane::TZakres* pierwsza = nullptr;
  const TWPFwykonanieDane::TZakres* ostatnia = nullptr;
  for (const auto& z : dm.Wykonanie().Zakres) {
    // Columns flagged NIEDRUKOWALNA "T", in any letter case, are skipped. With none left, the six
    // variables below are null or empty.
    if (z.NIEDRUKOWALNA.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0) continue;
    if (!pierwsza) pierwsza = &z;
    ostatnia = &z;
  }
  r.setVariable(QStringLiteral("WYKONANIEROKOD"), pierwsza ? QVariant(pierwsza->ROK) : QVariant());
  r.setVariable(QStringLiteral("WYKONANIEROKDO"), ostatnia ? QVariant(ostatnia->ROK) : QVariant());
  r.setVariable(QStringLiteral("WYKONANIEOKRESOD"), pierwsza ? pierwsza->OKRES : QString());
  r.setVariable(QStringLiteral("WYKONANIEOKRESDO"), ostatnia ? ostatnia->OKRES : QString());
  r.setVariable(QStringLiteral("WYKONANIETYTULOD"), pierwsza ? pierwsza->TYTUL : QString());
  r.setVariable(QStringLiteral("WYKONANIETYTULDO"), ostatnia ? ostatnia->TYTUL : QString());

  // The template's arguments arrive as a list and are passed on in the order 0, 2, 5, 4, 3, 1; the
  // last one is cut to int.
  r.setFunction(QStringLiteral("TekstWysokosc"), [](const QVariantList& a) -> QVariant {
    return Util::WysokoscTekstu(nullptr, a.value(0).toString(), a.value(2).toString(), a.value(5).toBool(),
                                a.value(4).toBool(), a.value(3).toInt(), int(a.value(1).toDouble()));
  });
  r.setFunction(QStringLiteral("RoundZL"), [](const QVariantList& a) { return Util::WariantZaokraglony(a.value(0)); });
  r.setFunction(QStringLiteral("VarAsCurrency"), [](const QVariantList& a) { return Util::WariantJakoKwota(a.value(0)); });

  // the indicators' page only when asked for, and only with the forecast itself
  if (report::PageDef* s = r.layout().page(QStringLiteral("WskaznikiPage")))
    s->visible = opcje.DrukujWskazniki && opcje.Rodzaj == 0;
  // the font size of the cross-tabs; amounts of the tagged ones with or without grosze
  r.layout().forEachObject([&](report::ReportObject& o) {
    if (!o.crossTab) return;
    // A size of 0 or less keeps the template's own font.
    if (opcje.RozmiarCzcionki > 0) o.crossTab->font.size = opcje.RozmiarCzcionki;
    // Only cross-tabs tagged 1 get the amount format: two decimals with grosze, none without.
    if (o.tag == 1)
      o.crossTab->cellFormat = report::DisplayFormat::parse(opcje.KwotyZGroszami ? QStringLiteral("%2.2n") : QStringLiteral("%2.0n"));
  });
}

}  // namespace WPFDruk

namespace WPFOknaDodatkowe {

// All of the printing runs inside gui::runGuarded. The fillers move the cursors of the module's
// tables, so their events are detached and their controls disabled for the whole print.
void DrukujWPF(TdtmWPF& dm, const TOpcjeWydrukuWPF& opcje, QWidget* okno) {
  gui::runGuarded([&] {
    WPFDruk::TTabeleWydruku t;
    // the tables are walked with their handlers detached and their grids still
    db::DetachedEvents z1(dm.memPrognoza), z2(dm.memWielkosciKontrolne), z3(dm.memWskazniki),
        z4(dm.Wykonanie().MemTabela);
    dm.memPrognoza.disableControls();
    dm.memWielkosciKontrolne.disableControls();
    dm.memWskazniki.disableControls();
    // Declared after disableControls, so controls are re-enabled and the tables rewound on every
    // exit, including the early return and exceptions. Errors while rewinding are swallowed so the
    // guard itself cannot throw.
    const auto przywroc = qScopeGuard([&dm] {
      dm.memPrognoza.enableControls();
      dm.memWielkosciKontrolne.enableControls();
      dm.memWskazniki.enableControls();
      try {
        dm.memPrognoza.first();
        dm.memWielkosciKontrolne.first();
      } catch (...) {  // the tables go back to their first rows as far as they can
      }
    });
    if (opcje.Rodzaj == 1) {
      // -1 (no earlier version) ends the print with a message. An error has already been shown and
      // arrives here as SilentAbort.
      if (WPFDruk::PrzygotujWydrukRoznic(dm, opcje, t) < 1) {
        gui::messageBox().show(QStringLiteral("Nie znaleziono poprzedniej prognozy, nie można utworzyć wydruku różnic"),
                               QStringLiteral("Błąd"), gui::MsgIcon::Error);
        return;
      }
    } else {
      WPFDruk::WypelnijWPF(dm, opcje, t);
    }
    // Templates are read from the session's FrmPath, or from the application's folder when FrmPath
    // is empty.
    QString folder = Sesja().FrmPath;
    if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
    report::Report r;
    WPFDruk::PrzygotujRaport(r, folder, dm, opcje, t);
    // The report is prepared before the preview gets it.
    r.prepare();
    PodgladWydruku::PokazWydruk(r, okno);
  });
}

}  // namespace WPFOknaDodatkowe
