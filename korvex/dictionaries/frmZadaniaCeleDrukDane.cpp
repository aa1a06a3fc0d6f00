/*
 * Implements the data side of the task print. TListaWyboru keeps chosen codes as a single text of
 * " code, " entries. TWyborDrukuZadan holds the choices and maps each kind 0–7 to its enabled
 * letters, headers and default dates. TZadaniaCeleDruk turns the choices into SQL for the slw_
 * queries and report datasets. Przygotuj relies on a fixed order: load the template, run
 * NapiszZapytania, open the queries with masters first, register the datasets, fill Parametry and
 * the report variables, then open the kind-specific data for kinds 4–7. Zamknij reverses this: it
 * closes the kind's data, closes the queries with details first, and removes every kind's dataset
 * names from the report.
 */
#include "korvex/dictionaries/frmZadaniaCeleDrukDane.h"

#include <functional>
#include <vector>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

namespace {

using namespace ZnacznikiDruku;

// Which choices each kind enables: A B C D E F G H J K L M N O P Q R S T.
constexpr bool kWlaczone[8][TWyborDrukuZadan::LiczbaLiter] = {
    {1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1},
    {1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1},
    {1, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0},
    {1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0},
    {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0},
    {0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1},
    {0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1},
};

// Indexed by kind. Entry 0 is null because SzablonRodzaju handles kind 0 before it looks anything
// up here.
const char* const kSzablony[8] = {nullptr,
                                  "BZ/BZWszystkie1LvlNewA.fr3",
                                  "BZ/BZWszystkie1LvlNewB.fr3",
                                  "BZ/BZWszystkie1LvlNewC.fr3",
                                  "BZ/BZPlanDzialalnosci.fr3",
                                  "BZ/BZCeleStrategiczneObce.fr3",
                                  "BZ/BZStrategiaRozwojuPlan.fr3",
                                  "BZ/BZStrategiaRozwojuWykonanie.fr3"};

// Used by Zamknij, so that one failing close does not stop the closes after it.
void cichoD(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    // closing after a print ignores errors by design
  }
}

// Joins the SQL fragments one per line.
QString polaczWarunki(const QStringList& w) { return w.join(QLatin1Char('\n')); }

}  // namespace

// ---- selection lists

bool TListaWyboru::Wybrany(const QString& kod) const {
  // Matching " code," with its leading space and trailing comma keeps "A1" from matching inside "
  // A12," or " XA1,".
  return tekst_.contains(QStringLiteral(" %1,").arg(kod));
}

void TListaWyboru::Przelacz(const QString& kod) {
  // Adds " code, ". Removal deletes that same length from where " code," starts, which is the
  // whole entry. Example: " A1,  B2, " toggled on A1 drops its first five characters, leaving "
  // B2, ".
  const QString pozycja = QStringLiteral(" %1, ").arg(kod);
  if (Wybrany(kod))
    tekst_.remove(tekst_.indexOf(QStringLiteral(" %1,").arg(kod)), pozycja.size());
  else
    tekst_ += pozycja;
}

QStringList TListaWyboru::Kody() const {
  QStringList k;
  // Example: " A1,  B2, " splits into " A1" and " B2" (the trailing empty part is dropped), and
  // trimming gives A1 and B2.
  for (const QString& p : tekst_.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
    const QString kod = p.trimmed();
    if (!kod.isEmpty()) k << kod;
  }
  return k;
}

QStringList TListaWyboru::DoZapytania(bool wybrane, const QString& kodBiezacy) const {
  // "Wszystkie" gives no codes. "Wybrane" gives the toggled codes, or, when none were toggled, the
  // trimmed current code alone.
  if (!wybrane) return {};
  const QStringList k = Kody();
  if (!k.isEmpty()) return k;
  // Example: nothing toggled and a current code " K1 " gives {"K1"}; a blank current code gives an
  // empty list.
  return kodBiezacy.trimmed().isEmpty() ? QStringList{} : QStringList{kodBiezacy.trimmed()};
}

bool PrzelaczBudzetowe(db::Dataset& typy, TListaWyboru& lista, bool dodawanie) {
  // Controls are disabled while every row is walked, so the grid does not follow the cursor, and
  // the bookmark brings back the row the user was on.
  typy.disableControls();
  const db::Bookmark znak = typy.bookmark();
  try {
    for (typy.first(); !typy.eof(); typy.next()) {
      if (typy.fieldByName(QStringLiteral("IsB")).asString() != QLatin1String("B")) continue;
      const QString kod = typy.fieldByName(QStringLiteral("TYP_JB")).asString();
      // Only rows with IsB equal to "B" are touched. A code is toggled only when its state
      // differs, so every such code ends selected (dodawanie true) or unselected.
      if (lista.Wybrany(kod) != dodawanie) lista.Przelacz(kod);
    }
  } catch (...) {
    typy.gotoBookmark(znak);
    typy.enableControls();
    Util::OznaczBlad(QStringLiteral("fmZadaniaCeleDruk-btn1grid-B7T2"));
  }
  typy.gotoBookmark(znak);
  typy.enableControls();
  // Returns the opposite direction for the next call.
  return !dodawanie;
}

// ---- choices

bool TWyborDrukuZadan::Wlaczone(int rodzaj, Litera l) {
  // Kinds outside 0–7, such as -1 from a button group with nothing checked, enable no letter.
  if (rodzaj < 0 || rodzaj > 7) return false;
  return kWlaczone[rodzaj][l];
}

QDate DataWydrukuDlaRoku(int rok, const QDate& dzis) {
  // A past budget year gives its last day, a future year its first day, and the current year gives
  // today.
  if (rok < dzis.year()) return QDate(rok, 12, 31);
  if (rok > dzis.year()) return QDate(rok, 1, 1);
  return dzis;
}

void TWyborDrukuZadan::UstawDaty(int rokBudzetu, const QDate& dzis) {
  DataWydruku = DataWydrukuDlaRoku(rokBudzetu, dzis);
  // Every date range defaults to the whole budget year.
  PlanNaDzien = DataOd = MiernikiOd = QDate(rokBudzetu, 1, 1);
  WykonanieNaDzien = DataDo = MiernikiDo = QDate(rokBudzetu, 12, 31);
}

void TWyborDrukuZadan::UstawNaglowki() {
  // Kinds 0–3 are task cards whose title depends on the one-task flag, kind 4 uses three header
  // lines, and any later kind gets a single title line.
  if (Rodzaj <= 3) {
    Naglowek1 = JednoZadanie ? QStringLiteral("Karta zadania") : QStringLiteral("Karta zadań");
    Naglowek2.clear();
    Naglowek3.clear();
    return;
  }
  if (Rodzaj == 4) {
    Naglowek1 = QStringLiteral("PLAN DZIAŁALNOŚCI ");
    Naglowek2 = QStringLiteral("Załącznik \ndo Systemu kontroli zarządczej\n");
    Naglowek3 = QStringLiteral("PAK ");
    return;
  }
  Naglowek1 = Rodzaj == 5   ? QStringLiteral("ZESTAWIENIE CELÓW STRATEGICZNYCH ")
              : Rodzaj == 6 ? QStringLiteral("PLAN DZIAŁALNOŚCI WEDŁUG CELÓW STRATEGII ROZWOJU")
                            : QStringLiteral("WYKONANIE PLANU DZIAŁALNOŚCI WEDŁUG CELÓW STRATEGII ROZWOJU");
  Naglowek2.clear();
  Naglowek3.clear();
}

// Returns the template and the qryBZ column that must equal the chosen task's id: z0 is the task
// row itself and z1–z3 are its ancestors. A level-2 task therefore matches rows where it is the
// grandparent. Any level other than 1–3 uses z0.
TSzablonZadania SzablonJednegoZadania(int poziom) {
  switch (poziom) {
    case 1:
      return {QStringLiteral("BZ/BZWszystkie0Lvl.fr3"), QStringLiteral("z1.ID_ZADANIA")};
    case 2:
      return {QStringLiteral("BZ/BZWszystkie1Lvl.fr3"), QStringLiteral("z2.ID_ZADANIA")};
    case 3:
      return {QStringLiteral("BZ/BZWszystkie2Lvl.fr3"), QStringLiteral("z3.ID_ZADANIA")};
    default:
      return {QStringLiteral("BZ/BZZad0Lvl.fr3"), QStringLiteral("z0.ID_ZADANIA")};
  }
}

QString SzablonRodzaju(int rodzaj, bool jednoZadanie, int poziomZadania, int zpoz) {
  if (rodzaj == 0) {
    // The one-task print picks the template by the task's own level, not by ZPoz.
    if (jednoZadanie) return SzablonJednegoZadania(poziomZadania).Szablon;
    // no template is named outside 0..2: the nearest one serves
    if (zpoz <= 0) return QStringLiteral("BZ/BZWszystkie0Lvl.fr3");
    if (zpoz == 1) return QStringLiteral("BZ/BZWszystkie1Lvl.fr3");
    return QStringLiteral("BZ/BZWszystkie2Lvl.fr3");
  }
  // Kinds out of range give an empty template name.
  if (rodzaj < 0 || rodzaj > 7) return {};
  return QString::fromLatin1(kSzablony[rodzaj]);
}

// ---- the print

TZadaniaCeleDruk::TZadaniaCeleDruk(TdtmSlwB& slw, db::Connection& db) : DaneZadan(db), DaneStrategii(db), slw_(slw) {}

TZadaniaCeleDruk::~TZadaniaCeleDruk() = default;

void ZarejestrujZbioryZadan(report::Report& raport, TdtmSlwB& slw) {
  const std::pair<const char*, db::Dataset*> zbiory[] = {
      {"frxDBZadania", &slw.qryBZ},         {"frxDBZadania0", &slw.qryBZlvl0},    {"frxDBZadania1", &slw.qryBZlvl1},
      {"frxDBZadania2", &slw.qryBZlvl2},    {"frxDBZadania3", &slw.qryBZlvl3},    {"frxDBZadaniaPoz", &slw.qryBZPoz},
      {"frxDBZadaniaCel0", &slw.qryBZCel0}, {"frxDBZadaniaCel1", &slw.qryBZCel1}, {"frxDBZadaniaCel2", &slw.qryBZCel2},
      {"frxDBZadaniaCel3", &slw.qryBZCel3}, {"frxDBZadaniaPozW", &slw.qryBZPozW}};
  // Each query is registered under the name the templates use for it.
  for (const auto& [nazwa, ds] : zbiory) raport.setDataset(QString::fromLatin1(nazwa), *ds);
}

QStringList TZadaniaCeleDruk::ListaDoSQL(Lista ktora) const {
  // An unset callback gives an empty current code, so DoZapytania then yields no fallback code.
  const auto biezacy = [](const std::function<QString()>& f) { return f ? f() : QString(); };
  switch (ktora) {
    case TypyZadanLista:
      return TypyZadan.DoZapytania(WybraneTypyZadan, biezacy(BiezacyTypZadan));
    case JednostkiZadanLista:
      return JednostkiZadan.DoZapytania(WybraneJednostkiZadan, biezacy(BiezacaJednostkaZadan));
    case TypyMiernikowLista:
      return TypyMiernikow.DoZapytania(WybraneTypyMiernikow, biezacy(BiezacyTypMiernikow));
    case JednostkiMiernikowLista:
      return JednostkiMiernikow.DoZapytania(WybraneJednostkiMiernikow, biezacy(BiezacaJednostkaMiernikow));
  }
  return {};
}

void TZadaniaCeleDruk::NapiszZapytania() {
  const TWyborDrukuZadan& w = Wybor;
  // The lists are built first because their sizes set the number of placeholders written below.
  const QStringList typyZ = ListaDoSQL(TypyZadanLista);
  const QStringList jednZ = ListaDoSQL(JednostkiZadanLista);
  QStringList typyM, jednM;
  // The measure lists are filled only when ZakladkaMiernikow returns true; otherwise they stay
  // empty and the measure filter below is skipped.
  if (ZakladkaMiernikow()) {
    typyM = ListaDoSQL(TypyMiernikowLista);
    jednM = ListaDoSQL(JednostkiMiernikowLista);
  }
  // Cleared first, so a print without a unit or type filter passes no name to the report.
  NazwaTypuZadan.clear();
  NazwaJednostkiZadan.clear();

  // tasks with up to three ancestors
  QStringList bz{QStringLiteral(
      "select z0.ID_ZADANIA ID_Z0, z1.ID_ZADANIA ID_Z1, z2.ID_ZADANIA ID_Z2, z3.ID_ZADANIA ID_Z3, z0.KOD_Z KOD_Z0, "
      "z1.KOD_Z KOD_Z1, z2.KOD_Z KOD_Z2, z3.KOD_Z KOD_Z3 from KX_ZADANIA z0")};
  // The unit join is added only when a type or unit condition below refers to jb.
  if (WybraneTypyZadan || WybraneJednostkiZadan) bz << QStringLiteral("join KX_S_JB jb on (jb.ID_JB = z0.ID_JB)");
  bz << QStringLiteral("left join KX_ZADANIA z1 on (z1.ID_ZADANIA = z0.ZAD_PARENT)")
     << QStringLiteral("left join KX_ZADANIA z2 on (z2.ID_ZADANIA = z1.ZAD_PARENT)")
     << QStringLiteral("left join KX_ZADANIA z3 on (z3.ID_ZADANIA = z2.ZAD_PARENT)")
     << QStringLiteral("where (:DATAH between z0.DATAH_OD and z0.DATAH_DO)") << QStringLiteral("and z0.ID_UCHWALY >= 0")
     << QStringLiteral("and z0.PRZEPLYW = 'W'");
  if (WybraneTypyZadan) {
    // The in-list comes from Miejsca with the same prefix and count that UstawKody uses later to
    // bind the codes.
    bz << QStringLiteral("and jb.TYP_JB in (%1)").arg(Miejsca(QStringLiteral("TYP"), int(typyZ.size())));
    NazwaTypuZadan = NazwaTypuZadanBiezacego ? NazwaTypuZadanBiezacego() : QString();
  }
  if (WybraneJednostkiZadan) {
    bz << QStringLiteral("and jb.KOD_JB in (%1)").arg(Miejsca(QStringLiteral("JB"), int(jednZ.size())));
    NazwaJednostkiZadan = NazwaJednostkiZadanBiezacej ? NazwaJednostkiZadanBiezacej() : QString();
  }
  // Level bounds apply only when the kind enables B, and each bound only when a level was chosen
  // (index 0 or more).
  const bool poziomy = TWyborDrukuZadan::Wlaczone(w.Rodzaj, TWyborDrukuZadan::B);
  if (poziomy && w.PoziomPocz >= 0) bz << QStringLiteral("and z0.LEVEL_NO >= :LEVEL_POCZ");
  if (poziomy && w.PoziomKonc >= 0) bz << QStringLiteral("and z0.LEVEL_NO <= :LEVEL_KONC");
  const bool jedno = w.Rodzaj == 0 && w.JednoZadanie;
  // Only kind 0 with the one-task box prints a single task, compared on the column chosen by its
  // level.
  if (jedno) bz << QStringLiteral("  and %1 = :ID_ZADANIA_DRUKU").arg(SzablonJednegoZadania(PoziomZadania).Kolumna);
  bz << QStringLiteral("order by KOD_Z3, KOD_Z2, KOD_Z1, KOD_Z0");
  slw_.qryBZ.close();
  slw_.qryBZ.setSql(polaczWarunki(bz));
  UstawKody(slw_.qryBZ, QStringLiteral("TYP"), typyZ);
  UstawKody(slw_.qryBZ, QStringLiteral("JB"), jednZ);
  // The parameters exist only when the level conditions were added, hence the check before
  // binding.
  if (slw_.qryBZ.hasParam(QStringLiteral("LEVEL_POCZ"))) slw_.qryBZ.setParam(QStringLiteral("LEVEL_POCZ"), w.PoziomPocz);
  if (slw_.qryBZ.hasParam(QStringLiteral("LEVEL_KONC"))) slw_.qryBZ.setParam(QStringLiteral("LEVEL_KONC"), w.PoziomKonc);
  if (jedno) slw_.qryBZ.setParam(QStringLiteral("ID_ZADANIA_DRUKU"), IdZadania);
  slw_.qryBZ.setParam(QStringLiteral("DATAH"), w.DataWydruku);

  // the task levels
  const QString kolumnyPoziomu =
      QStringLiteral("select zad.ID_ZADANIA, zad.NAZWA as ZNAZWA, zad.LEVEL_NO, zad.ZAD_PARENT, zad.KOD_Z from KX_ZADANIA zad ");
  slw_.qryBZlvl0.close();
  slw_.qryBZlvl0.setSql(kolumnyPoziomu + QStringLiteral(
                                             "where zad.LEVEL_NO = 0 and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) "
                                             "and zad.ID_UCHWALY >= 0"));
  slw_.qryBZlvl0.setParam(QStringLiteral("DATAH"), w.DataWydruku);
  // The level 1–3 queries carry no date condition and need no parameters.
  db::ReadOnlySqlQuery* wyzsze[] = {&slw_.qryBZlvl1, &slw_.qryBZlvl2, &slw_.qryBZlvl3};
  for (int i = 0; i < 3; ++i) {
    wyzsze[i]->close();
    wyzsze[i]->setSql(kolumnyPoziomu +
                      QStringLiteral("where zad.LEVEL_NO = %1 and (zad.ID_UCHWALY >= 0)").arg(i + 1));
  }

  // budget amounts of the adopted unit plans and the latest execution report up to the print date
  slw_.qryBZPoz.close();
  // Sums only plans of the budget year with status 9, and counts an amount only when its
  // resolution date is on or before the print date.
  slw_.qryBZPoz.setSql(QStringLiteral(
      "select poz.ID_ZADANIA, poz.DZIAL, poz.ROZDZIAL, sum(case when u.DATA_UOD <= :DATA then poz.WARTOSC else 0 end) "
      "as WARTOSC from KX_BUDZET_J_POZ poz join KX_BUDZET_J j on (j.IDSPRAW = poz.IDSPRAW) join KX_UCHWALY u on "
      "(j.ID_UCHWALY = u.ID_UCHWALY) where j.ROK = :ROK and j.STATUS = 9 group by poz.ID_ZADANIA, poz.DZIAL, "
      "poz.ROZDZIAL"));
  slw_.qryBZPoz.setParam(QStringLiteral("ROK"), QString::number(RokBudzetu));
  slw_.qryBZPoz.setParam(QStringLiteral("DATA"), w.DataWydruku);
  slw_.qryBZPozWb.close();
  slw_.qryBZPozWb.setSql(QStringLiteral(
      "select ID_PWYK, DATA_PWYK from KX_PWYK where ROKB = :ROKB and DATA_PWYK <= :DATA_PWYK order by DATA_PWYK desc"));
  slw_.qryBZPozWb.setParam(QStringLiteral("ROKB"), QString::number(RokBudzetu));
  slw_.qryBZPozWb.setParam(QStringLiteral("DATA_PWYK"), w.DataWydruku);
  // Opened here to learn whether any execution report exists up to the print date. The ordering
  // puts the latest one on the current row.
  slw_.qryBZPozWb.open();
  const bool jestSprawozdanie = !slw_.qryBZPozWb.isEmpty();
  slw_.qryBZPozW.close();
  slw_.qryBZPozW.setSql(
      QStringLiteral(
          "select poz.ID_ZADANIA, poz.DZIAL, poz.ROZDZIAL, sum(case when pw.DATA_PWYK <= :DATA then poz.WARTOSC else 0 "
          "end) as WARTOSCW from KX_PWYK_J pwj join KX_PWYK_J_POZ poz on (pwj.ID_PWYK_J = poz.ID_PWYK_J) join KX_PWYK pw "
          "on (pw.ID_PWYK = pwj.ID_PWYK) where pw.ROKB = :ROK ") +
      (jestSprawozdanie ? QStringLiteral("and pwj.ID_PWYK = :ID_PWYK ") : QString()) +
      QStringLiteral("group by poz.ID_ZADANIA, poz.DZIAL, poz.ROZDZIAL"));
  slw_.qryBZPozW.setParam(QStringLiteral("ROK"), QString::number(RokBudzetu));
  slw_.qryBZPozW.setParam(QStringLiteral("DATA"), w.DataWydruku);
  // When a report exists, the execution sums are limited to that latest report; otherwise they
  // cover all reports of the year.
  if (jestSprawozdanie)
    slw_.qryBZPozW.setParam(QStringLiteral("ID_PWYK"), slw_.qryBZPozWb.fieldByName(QStringLiteral("ID_PWYK")).value());

  // goals and measures, with the value of the latest document of each measure, day and kind
  QStringList cel{QStringLiteral(
      "select cele.ID_ZADANIA, cele.ID_CEL, cele.CEL, s_mierniki.NAZWA, s_mierniki.ID_MHIST, mierniki_w.RODZAJ, "
      "mierniki_w.WART_I, mierniki_w.WART_T, mierniki_w.WART_F, s_mierniki.JMIARY, s_mierniki.TYP, mierniki_W.ROKB_P, "
      "mierniki_W.ID_MIERNIK_W, mierniki_W.ID_SPRAW, s_mierniki.ID_MIERNIK, mierniki.ID_MIERNIKI, mierniki_W.DATA_M, "
      "sel.wartosc, mierniki_spr.DATA_ZATW, mierniki_spr.DATA_S, mierniki_W.UWAGI, cele.KOD_CELU")};
  // The subquery takes the latest document date of each measure, day and kind. It keeps only
  // approved documents when Zaznaczone reports letter C with TylkoZatwierdzone.
  cel << QStringLiteral("from KX_CELE cele")
      << QStringLiteral("left join KX_MIERNIKI mierniki on (mierniki.ID_CEL = cele.ID_CEL)")
      << QStringLiteral("left join S_MIERNIKI s_mierniki on (s_mierniki.ID_MIERNIK = mierniki.ID_MIERNIK)")
      << QStringLiteral("left join KX_MIERNIKI_W mierniki_w on (mierniki_w.ID_MIERNIKI = mierniki.ID_MIERNIKI)")
      << QStringLiteral("left join KX_SPR_MIERNIKI mierniki_spr on (mierniki_spr.ID_SPRAW = mierniki_w.ID_SPRAW)")
      << QStringLiteral(
             "left join (select m.ID_MIERNIKI, w.DATA_M, w.RODZAJ, max(spr.DATA_S) as wartosc from KX_MIERNIKI m join "
             "S_MIERNIKI s on (s.ID_MIERNIK = m.ID_MIERNIK) join KX_MIERNIKI_W w on (w.ID_MIERNIKI = m.ID_MIERNIKI) left "
             "JOIN KX_SPR_MIERNIKI spr on (spr.ID_SPRAW = w.ID_SPRAW) where") +
             (w.Zaznaczone(TWyborDrukuZadan::C, w.TylkoZatwierdzone) ? QStringLiteral(" (spr.DATA_ZATW is not null) and")
                                                                     : QString()) +
             QStringLiteral(
                 " spr.DATA_S <= :DATAH and w.DATA_M >= :POCZATEK_ROKU group by m.ID_MIERNIKI, w.DATA_M, w.RODZAJ) sel "
                 "on ((sel.ID_MIERNIKI = mierniki_w.ID_MIERNIKI) and (sel.DATA_M = mierniki_w.DATA_M) and (sel.RODZAJ = "
                 "mierniki_w.RODZAJ) and ((sel.wartosc = mierniki_spr.DATA_S) or (wartosc is null)))")
      << QStringLiteral("where");
  // The measure date window applies only when Zaznaczone reports letter L with OknoDat; the same
  // flag decides the binding of DATA_OD and DATA_DO below.
  const bool oknoDat = w.Zaznaczone(TWyborDrukuZadan::L, w.OknoDat);
  if (oknoDat) cel << QStringLiteral("mierniki_w.DATA_M >= :DATA_OD and mierniki_w.DATA_M <= :DATA_DO and");
  // Keeps a measure only if at least one of its unit links matches the chosen measure types or
  // units.
  if (ZakladkaMiernikow() && (WybraneTypyMiernikow || WybraneJednostkiMiernikow)) {
    QString war = QStringLiteral(
        "(select count(*) as ILOSC from S_MIERNIKI_JB SMiernikiJB inner join KX_S_JB SJb on (SMiernikiJB.ID_JB = SJb.ID_JB");
    if (WybraneTypyMiernikow) war += QStringLiteral(" and SJb.TYP_JB in (%1)").arg(Miejsca(QStringLiteral("MTYP"), int(typyM.size())));
    if (WybraneJednostkiMiernikow)
      war += QStringLiteral(" and SJb.KOD_JB in (%1)").arg(Miejsca(QStringLiteral("MJB"), int(jednM.size())));
    war += QStringLiteral(
        ") where SMiernikiJB.ID_MIERNIK = s_mierniki.ID_MIERNIK and SMiernikiJB.ID_MHIST = s_mierniki.ID_MHIST) > 0 and");
    cel << war;
  }
  cel << QStringLiteral("(:DATAH between s_mierniki.DATA_OD and s_mierniki.DATA_DO)")
      << QStringLiteral("and ((sel.wartosc = mierniki_spr.DATA_S) or (mierniki_W.ID_SPRAW is null))")
      << QStringLiteral("order by cele.ID_CEL, s_mierniki.ID_MIERNIK, mierniki_spr.DATA_S");
  const QString tekstCelu = polaczWarunki(cel);
  // All four goal queries share one text and the same parameters.
  for (db::ReadOnlySqlQuery* q : {&slw_.qryBZCel0, &slw_.qryBZCel1, &slw_.qryBZCel2, &slw_.qryBZCel3}) {
    q->close();
    q->setSql(tekstCelu);
    q->setParam(QStringLiteral("DATAH"), w.DataWydruku);
    q->setParam(QStringLiteral("POCZATEK_ROKU"), QDate(RokBudzetu, 1, 1));
    if (oknoDat) {
      q->setParam(QStringLiteral("DATA_OD"), w.DataOd);
      q->setParam(QStringLiteral("DATA_DO"), w.DataDo);
    }
    // With the measure filter off the lists are empty, matching the absent placeholders.
    UstawKody(*q, QStringLiteral("MTYP"), typyM);
    UstawKody(*q, QStringLiteral("MJB"), jednM);
  }
}

namespace {

// The datasets of the print data modules each kind reads, under the names its template uses.
std::vector<std::pair<const char*, db::Dataset*>> zbioryRodzaju(int rodzaj, TBudzetZadanioDrukDane& z,
                                                                TDrukRealizStrategDane& s) {
  // Kinds 0–3 add nothing here; their templates read the slw_ datasets registered by
  // ZarejestrujZbioryZadan.
  switch (rodzaj) {
    case 4:
      return {{"PlanDzialalnosci", &z.PlanDzialalnosci}, {"PlanDzialalnosciSumy", &z.PlanDzialalnosciSumy}};
    case 5:
      return {{"CeleObce", &z.CeleObce},
              {"CeleObceZadania", &z.CeleObceZadania},
              {"CeleObceZadaniaCele", &z.CeleObceZadaniaCele},
              {"CeleObceZadaniaCeleMierniki", &z.CeleObceZadaniaCeleMierniki}};
    case 6:
      return {{"PlanCeleObce", &s.PlanCeleObce}, {"PlanStrateg", &s.PlanStrateg}};
    case 7:
      return {{"WykonanieCeleObce", &s.WykonanieCeleObce},
              {"WykonanieStrateg", &s.WykonanieStrateg},
              {"WykonanieStrategPlan", &s.WykonanieStrategPlan},
              {"WykonanieStrategWykon", &s.WykonanieStrategWykon},
              {"WykonanieStrategWykonNara", &s.WykonanieStrategWykonNara}};
    default:
      return {};
  }
}

}  // namespace

void TZadaniaCeleDruk::zarejestrujDane(report::Report& raport) {
  for (const auto& [nazwa, ds] : zbioryRodzaju(Wybor.Rodzaj, DaneZadan, DaneStrategii))
    raport.setDataset(QString::fromLatin1(nazwa), *ds);
}

void TZadaniaCeleDruk::Przygotuj(report::Report& raport, const QString& folderSzablonow) {
  TKlepsydra k;
  const TWyborDrukuZadan& w = Wybor;
  // a missing template ends the print before anything is opened
  raport.load(folderSzablonow, SzablonRodzaju(w.Rodzaj, w.JednoZadanie, PoziomZadania, ZPoz));
  try {
    // Errors while writing or opening the queries are marked through OznaczBlad and preparation
    // continues, so the datasets are still registered.
    NapiszZapytania();
    // masters before their details: a detail finds its link fields in an open master
    for (db::ReadOnlySqlQuery* q : {&slw_.qryBZ, &slw_.qryBZlvl0, &slw_.qryBZlvl1, &slw_.qryBZlvl2, &slw_.qryBZlvl3,
                                    &slw_.qryBZPozW, &slw_.qryBZPoz, &slw_.qryBZCel0, &slw_.qryBZCel1, &slw_.qryBZCel2,
                                    &slw_.qryBZCel3})
      q->open();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("fmZadaniaCeleDruk-Drukuj-N6Z3"));
  }
  zarejestrujDane(raport);

  // Reset first, so nothing from a previous print remains in the parameters.
  Parametry = {};
  Parametry.TitleText = w.Naglowek1;
  Parametry.TitleText2 = w.Naglowek2;
  Parametry.TitleText3 = w.Naglowek3;
  Parametry.Jb = NazwaJednostkiZadan;
  Parametry.TypJb = NazwaTypuZadan;
  Parametry.TypDaty = w.TypDaty;
  Parametry.DataWydruku = w.DataWydruku;
  Parametry.MiernikaZeraUkryj = w.Zaznaczone(TWyborDrukuZadan::O, w.ZeraUkryj);
  Parametry.MiernikiBezWartosciUkryj = w.Zaznaczone(TWyborDrukuZadan::H, w.BezWartosciUkryj);
  Parametry.PlanNaDzien = w.PlanNaDzien;
  Parametry.WykonanieNaDzien = w.WykonanieNaDzien;

  // These report variables are set only for the task-card kinds 0–3.
  if (w.Rodzaj <= 3) {
    raport.setVariable(QStringLiteral("czy_kod"), Util::LogicznaNaLiczbe(w.UkryjKodyZadan));
    raport.setVariable(QStringLiteral("UkryjZeraMiernika"), w.ZeraUkryj);
    raport.setVariable(QStringLiteral("PokazKodyCelow"), w.KodyCelow);
  }

  const int najwyzszy = NajwyzszyPoziom;
  // Example: with no level chosen (-1 in both combos) and NajwyzszyPoziom 3, the range is 0..3.
  const int pocz = w.PoziomPocz >= 0 ? w.PoziomPocz : 0;
  const int konc = w.PoziomKonc >= 0 ? w.PoziomKonc : najwyzszy;
  try {
    switch (w.Rodzaj) {
      case 4:
        DaneZadan.UstawRokPlanu(RokBudzetu);
        DaneZadan.PoziomPocz = pocz;
        DaneZadan.PoziomKonc = konc;
        // Kind 4 filters by the task unit lists, while kinds 6 and 7 use the measure lists.
        DaneZadan.ListaJednostek = ListaDoSQL(JednostkiZadanLista);
        DaneZadan.ListaTypow = ListaDoSQL(TypyZadanLista);
        DaneZadan.OtworzPlan();
        raport.setVariable(QStringLiteral("PokazProtokolPomiaru"), w.Zaznaczone(TWyborDrukuZadan::Q, w.ProtokolPomiaru));
        raport.setVariable(QStringLiteral("Rok"), DaneZadan.RokPlanu);
        break;
      case 5:
        DaneZadan.OknoCelow = w.Zaznaczone(TWyborDrukuZadan::L, w.OknoDat);
        DaneZadan.CelePocz = w.DataOd;
        DaneZadan.CeleKonc = w.DataDo;
        DaneZadan.OknoMiernikow = w.Zaznaczone(TWyborDrukuZadan::M, w.OknoMiernikow);
        DaneZadan.MiernikiPocz = w.MiernikiOd;
        DaneZadan.MiernikiKonc = w.MiernikiDo;
        DaneZadan.UkryjKodyMiernikow = w.Zaznaczone(TWyborDrukuZadan::D, w.UkryjKodyMiernikow);
        DaneZadan.UkryjNazwyMiernikow = w.Zaznaczone(TWyborDrukuZadan::E, w.UkryjNazwyMiernikow);
        DaneZadan.DzienPlanu = w.PlanNaDzien;
        DaneZadan.DzienWykonania = w.WykonanieNaDzien;
        DaneZadan.OtworzCeleObce();
        break;
      case 6:
      case 7: {
        DaneStrategii.DataDruku = w.DataWydruku;
        DaneStrategii.DzienPlanu = w.PlanNaDzien;
        // Only the execution print, kind 7, takes the execution day.
        if (w.Rodzaj == 7) DaneStrategii.DzienWykonania = w.WykonanieNaDzien;
        DaneStrategii.PoziomPocz = pocz;
        DaneStrategii.PoziomKonc = konc;
        DaneStrategii.NajwyzszyPoziom = najwyzszy;
        DaneStrategii.ListaJednostek = ListaDoSQL(JednostkiMiernikowLista);
        DaneStrategii.ListaTypow = ListaDoSQL(TypyMiernikowLista);
        if (w.Rodzaj == 6)
          DaneStrategii.OtworzPlanStrategii();
        else
          DaneStrategii.OtworzWykonanieStrategii();
        break;
      }
      default:
        break;
    }
  } catch (...) {
    // Errors while opening the kind's data are marked and preparation still finishes filling
    // Parametry.
    Util::OznaczBlad(QStringLiteral("fmZadaniaCeleDruk-Drukuj-D2W8"));
  }
  // Copied after the switch. Only kind 5 sets these flags here; other kinds pass on whatever
  // DaneZadan already holds.
  Parametry.MiernikiKodUkryj = DaneZadan.UkryjKodyMiernikow;
  Parametry.MiernikiNazweUkryj = DaneZadan.UkryjNazwyMiernikow;
}

void TZadaniaCeleDruk::Zamknij(report::Report& raport) {
  // Closes only the kind-specific data that Przygotuj opened for the current kind.
  switch (Wybor.Rodzaj) {
    case 4:
      DaneZadan.ZamknijPlanCicho();
      break;
    case 5:
      DaneZadan.ZamknijCeleObceCicho();
      break;
    case 6:
      DaneStrategii.ZamknijPlanStrategiiCicho();
      break;
    case 7:
      DaneStrategii.ZamknijWykonanieStrategiiCicho();
      break;
    default:
      break;
  }
  // Closes in the reverse of the opening order, details before masters, and each close is wrapped
  // so one failure does not stop the rest.
  for (db::ReadOnlySqlQuery* q : {&slw_.qryBZCel3, &slw_.qryBZCel2, &slw_.qryBZCel1, &slw_.qryBZCel0, &slw_.qryBZPoz,
                                  &slw_.qryBZlvl3, &slw_.qryBZlvl2, &slw_.qryBZlvl1, &slw_.qryBZlvl0, &slw_.qryBZ})
    cichoD([q] { q->close(); });
  // Removes the names of every kind 4–7, not just the current one, so the report keeps no dataset
  // from any earlier kind.
  for (int r = 4; r <= 7; ++r)
    for (const auto& [nazwa, ds] : zbioryRodzaju(r, DaneZadan, DaneStrategii)) raport.removeDataset(QString::fromLatin1(nazwa));
}
