/*
 * Builds the planning document as XML from the forecast datasets and the undertakings datasets,
 * and writes it through QSaveFile so the target file changes only at commit. ZapiszDoPliku opens
 * any closed export datasets and writes the header. It then writes the forecast attachment row by
 * row from Prognoza, taking execution values through Zakres and Wykonanie, and then the
 * undertakings attachment. That attachment reads every undertaking source once into hashes keyed
 * by trimmed ID, then totals outlays, limits and yearly amounts for each of the 18 entries of
 * kPozycjePrzedsiewziec. The export sums are cached behind indeksyGotowe_, which ZapiszDoPliku
 * resets so each document reads them anew.
 */
#include "korvex/forecast/BestiaWPF.h"

#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>
#include <QXmlStreamWriter>

#include <cmath>
#include <tuple>

#include "common/Util.h"
#include "korvex/exchange/uImport.h"
#include "korvex/forecast/DanePrzedsiewziecWPI.h"
#include "korvex/shell/ParamsKX.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Currency.h"
#include "platform/sys/IniFile.h"

namespace {

// Trims before parsing, so " 2024 " is accepted; empty or non-numeric text throws AppError naming
// the field, and since no file is committed after a throw, an existing document stays as it was.
int rokWPF(const QString& tekst, const char* pole) {
  bool ok = false;
  const int rok = tekst.trimmed().toInt(&ok);
  if (!ok) throw AppError(QStringLiteral("Niewłaściwy rok w polu %1: \"%2\"").arg(QLatin1String(pole), tekst));
  return rok;
}

// The years the yearly limits of the undertakings are printed for.
constexpr int kPierwszyRokLimitu = 2011;
constexpr int kOstatniRokLimitu = 2050;

// An amount of a dataset in ten-thousandths, rounded to the nearest; null is 0.
std::int64_t dziesiecioTysieczne(const QVariant& v) {
  // A Currency is already in ten-thousandths and is taken raw; any other value is scaled as a
  // double and rounded to the nearest, e.g. 1.23456 gives 12345.6, which rounds to 12346.
  if (!v.isValid() || v.isNull()) return 0;
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().raw();
  return std::llround(v.toDouble() * double(Currency::Scale));
}

// Every lookup goes through this key so that an integer ID in one dataset and padded text in
// another meet: 17 and " 17" both give "17".
QString kluczZadania(const QVariant& v) { return v.toString().trimmed(); }

// ID_ZADANIA -> SUMA of the dataset's first row for each undertaking.
QHash<QString, std::int64_t> sumyZadan(db::Dataset& d) {
  QHash<QString, std::int64_t> h;
  const db::Field& id = d.fieldByName(QStringLiteral("ID_ZADANIA"));
  const db::Field& suma = d.fieldByName(QStringLiteral("SUMA"));
  for (int r = 0; r < d.rowCount(); ++r) {
    const QString k = kluczZadania(d.valueAt(r, id));
    // Only the first row of an undertaking counts: rows (5, 10) then (5, 20) keep 10 for "5".
    if (!h.contains(k)) h.insert(k, dziesiecioTysieczne(d.valueAt(r, suma)));
  }
  return h;
}

// Read anew from the configuration file each time: the switch may have changed since start-up.
bool zrodlaPozabudzetowe() {
  // Only the exact text "True" switches extra-budgetary sources on; a missing key or any other
  // spelling gives false.
  return sys::IniFile(ParamsKX().PlikIni).value(QStringLiteral("Settings"), QStringLiteral("ZrPozBudz"), QString()) ==
         QLatin1String("True");
}

// One of the 18 positions: the undertakings of a kind (all with none), the kind of expenditure
// its outlays, limits and amounts follow (0 all), and whether it lists its undertakings.
struct PozycjaPrzedsiewziec {
  // Text of the Symbol attribute written for the position.
  const char* symbol;
  // Compared with Przedsiewziecie::kod; nullptr takes undertakings of every kind code, including
  // those with an empty code.
  const char* kod;
  // 'B' or 'M' picks which part of budget and plan amounts is summed and which undertakings are
  // listed; 0 takes both parts.
  char rodzaj;
  // When true, each undertaking of the position's own rodzaj is written under the position with
  // its own yearly table.
  bool wymienia;
};
// Positions are written in this order, each total (rodzaj 0) ahead of its 'B' and 'M'
// sub-positions.
constexpr PozycjaPrzedsiewziec kPozycjePrzedsiewziec[] = {
    {"1", nullptr, 0, false},          {"1.a", nullptr, 'B', false},      {"1.b", nullptr, 'M', false},
    {"1.1", "ue", 0, false},           {"1.1.1", "ue", 'B', true},        {"1.1.2", "ue", 'M', true},
    {"1.2", "ppp", 0, false},          {"1.2.1", "ppp", 'B', true},       {"1.2.2", "ppp", 'M', true},
    {"1.3", "zad.inw.", 0, false},     {"1.3.1", "zad.inw.", 'B', true},  {"1.3.2", "zad.inw.", 'M', true},
    {"1.4", "umowy", 0, false},        {"1.4.1", "umowy", 'B', true},     {"1.4.2", "umowy", 'M', true},
    {"1.5", "gwarancje", 0, false},    {"1.5.1", "gwarancje", 'B', true}, {"1.5.2", "gwarancje", 'M', true},
};

}  // namespace

// An undertaking of the list with everything the positions read of it.
struct TBestiaWPF::Przedsiewziecie {
  QString kod;     // kind code, empty when the kind is unknown
  char rodzaj = 0;  // 'B' current, 'M' property
  // WARTOSC_K as read; positions add it as a double and Kwota formats it.
  QVariant naklady;
  // From BudzetZadan in ten-thousandths; both stay 0 when the undertaking has no budget row.
  std::int64_t suma = 0, korvexi = 0;
  bool maLimit = false;  // LimityZadan has a row for it
  // Taken from LimitZobowiazanZadania in ten-thousandths, so its source depends on LimitZBudzetu.
  std::int64_t limit = 0;
  struct Plan {
    int rok;
    std::int64_t b, m;
  };
  // Rows of PlanyZadan in dataset order; several rows of one year stay separate and are added when
  // positions are totalled.
  std::vector<Plan> plany;
  // rokOd and rokDo hold years as text, empty when the date is null or not a date.
  QString nazwa, rokOd, rokDo, jednostka, kodJednostki;

  // With suma 100 and korvexi 30, 'B' gives 30, 'M' gives 70 and any other kind gives 100.
  std::int64_t biezacy(char r) const { return r == 'B' ? korvexi : r == 'M' ? suma - korvexi : suma; }
  // The 'B' and 'M' parts are clipped at 0 while the total is not: b 50 and m -20 give 50 and 0
  // for the parts but 30 for the total.
  static std::int64_t roczny(const Plan& p, char r) {
    if (r == 'B') return p.b > 0 ? p.b : 0;
    if (r == 'M') return p.m > 0 ? p.m : 0;
    return p.b + p.m;
  }
};

// Only PARNUM equal to 1 makes limits come from the export datasets; any other value keeps them
// from LimityZadan, and a failing query is handed to Util::OznaczBlad with its tag.
TBestiaWPF::TBestiaWPF(db::Connection& polaczenie) : c_(polaczenie) {
  try {
    const QVariant parnum = c_.value(QStringLiteral("select PARNUM from CONF where KOD = :KOD"),
                                     {{QStringLiteral("KOD"), QStringLiteral("3717")}});
    LimitZBudzetu = parnum.toInt() == 1;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BestiaWPF-Create-3717"));
  }
}

TBestiaWPF::~TBestiaWPF() = default;

// Copies pointers only: the editor keeps the datasets, and they have to stay alive until the
// document is written.
void TBestiaWPF::UstawDanePrzedsiewziec(const TDanePrzedsiewziecWPI& d) {
  Przedsiewziecia = d.qryListZadWPI;
  BudzetZadan = d.qryBudzetJSuma;
  LimityZadan = d.qryLimityZ;
  PlanyZadan = d.qryPlanyL;
  Jednostki = d.qryJB;
  EksportBudzet = d.EksportBudzet;
  EksportLimityPlanowane = d.EksportLimityPlanowane;
}

// Without LimitZBudzetu the value comes from limityZadan_, which CzytajPrzedsiewziecia fills
// before it calls this. With it, both export datasets have to be open; their sums are indexed once
// per document and added, e.g. 30000 from the budget and 5000 planned give 35000. An undertaking
// absent from a source counts 0 for it.
std::int64_t TBestiaWPF::LimitZobowiazanZadania(const QVariant& idZadania) {
  try {
    const QString k = kluczZadania(idZadania);
    if (!LimitZBudzetu) return limityZadan_.value(k, 0);
    if (!EksportBudzet || !EksportBudzet->isActive())
      Util::ZglosBlad(QStringLiteral("Źródło danych „EksportBudzet” jest zamknięte."));
    if (!EksportLimityPlanowane || !EksportLimityPlanowane->isActive())
      Util::ZglosBlad(QStringLiteral("Źródło danych „EksportLimityPlanowane” jest zamknięte."));
    if (!indeksyGotowe_) {
      eksportBudzet_ = sumyZadan(*EksportBudzet);
      eksportLimity_ = sumyZadan(*EksportLimityPlanowane);
      indeksyGotowe_ = true;
    }
    return eksportBudzet_.value(k, 0) + eksportLimity_.value(k, 0);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("BestiaWPF-LimitZobowiazanZadania-7KQ2"));
  }
}

// The number goes through uImport::NazwaPliku before the prefix and the ".xml" extension are put
// around it.
QString TBestiaWPF::NazwaPliku(const QString& numer) {
  return QStringLiteral("WPF_nr_") + uImport::NazwaPliku(numer, 256) + QStringLiteral(".xml");
}

// Null, invalid or non-numeric values all print as "0.00"; a Currency is formatted directly, and
// any other number goes through Currency::fromDouble.
QString TBestiaWPF::Kwota(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("0.00");
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().format(2);
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? Currency::fromDouble(d).format(2) : QStringLiteral("0.00");
}

// Finds the first Zakres row with the given year and trimmed period, uses its NAZWA as a column of
// Wykonanie, then reads that column in the first Wykonanie row whose trimmed ID matches. Any
// closed dataset, missing field, column or row gives "0.00". For example, year 2023 with period
// "k3" matching a Zakres row named "X" reads column X.
QString TBestiaWPF::WartoscWykonania(const QVariant& id, int rok, const QString& okres) {
  if (!Wykonanie || !Zakres || !Wykonanie->isActive() || !Zakres->isActive()) return QStringLiteral("0.00");
  const db::Field* zRok = Zakres->findField(QStringLiteral("ROK"));
  const db::Field* zOkres = Zakres->findField(QStringLiteral("OKRES"));
  const db::Field* zNazwa = Zakres->findField(QStringLiteral("NAZWA"));
  const db::Field* wId = Wykonanie->findField(QStringLiteral("ID"));
  if (!zRok || !zOkres || !zNazwa || !wId) return QStringLiteral("0.00");
  QString kolumna;
  for (int r = 0; r < Zakres->rowCount() && kolumna.isEmpty(); ++r)
    if (Zakres->valueAt(r, *zRok).toInt() == rok && Zakres->valueAt(r, *zOkres).toString().trimmed() == okres)
      kolumna = Zakres->valueAt(r, *zNazwa).toString().trimmed();
  const db::Field* k = kolumna.isEmpty() ? nullptr : Wykonanie->findField(kolumna);
  if (!k) return QStringLiteral("0.00");
  for (int r = 0; r < Wykonanie->rowCount(); ++r)
    if (Wykonanie->valueAt(r, *wId).toString().trimmed() == id.toString().trimmed()) return Kwota(Wykonanie->valueAt(r, *k));
  return QStringLiteral("0.00");
}

// The map yields ascending years; years outside 2011–2050 and amounts of zero or below are left
// out entirely.
void TBestiaWPF::Limity(QXmlStreamWriter& x, const Tabela& t) {
  for (const auto& [rok, kwota] : t) {
    if (rok < kPierwszyRokLimitu || rok > kOstatniRokLimitu || kwota <= 0) continue;
    x.writeStartElement(QStringLiteral("Limit"));
    x.writeAttribute(QStringLiteral("Rok"), QString::number(rok));
    x.writeCharacters(Currency::fromRaw(kwota).format(2));
    x.writeEndElement();
  }
}

// Reads each source whole into hashes, then makes one record per row of Przedsiewziecia in its
// order. Only a missing list throws; any other missing dataset leaves its fields 0 or empty. It
// refills limityZadan_ before the per-row LimitZobowiazanZadania calls that read it.
std::vector<TBestiaWPF::Przedsiewziecie> TBestiaWPF::CzytajPrzedsiewziecia() {
  if (!Przedsiewziecia) throw AppError(QStringLiteral("Brak listy przedsięwzięć do eksportu."));
  QHash<QString, QString> kody;  // KX_S_TYPY_WPF: ID -> KOD
  {
    // A type missing here leaves the undertaking's kod empty, so it falls only into positions
    // without a kind code.
    db::Statement s(c_, QStringLiteral("select ID, KOD from KX_S_TYPY_WPF"));
    s.execute();
    while (s.next()) kody.insert(s.value(0).toString().trimmed(), s.value(1).toString().trimmed());
  }
  // every unit once, not one query per undertaking: ID_JB -> (NAZWA, KOD_BESTIA)
  QHash<QString, std::pair<QString, QString>> jednostkiBazy;
  {
    // Units of the whole database, used to find the superior unit named by ID_PARENT.
    db::Statement s(c_, QStringLiteral("select ID_JB, NAZWA, KOD_BESTIA from KX_S_JB"));
    s.execute();
    while (s.next())
      jednostkiBazy.insert(s.value(0).toString().trimmed(), {s.value(1).toString(), s.value(2).toString().trimmed()});
  }
  // Units of the editor's list, used for the undertaking's own unit when no superior is found.
  QHash<QString, std::pair<QString, QString>> jednostkiListy;
  if (Jednostki) {
    db::Dataset& d = *Jednostki;
    const db::Field& id = d.fieldByName(QStringLiteral("ID_JB"));
    const db::Field& nazwa = d.fieldByName(QStringLiteral("NAZWA"));
    const db::Field& kod = d.fieldByName(QStringLiteral("KOD_BESTIA"));
    for (int r = 0; r < d.rowCount(); ++r)
      jednostkiListy.insert(d.valueAt(r, id).toString().trimmed(),
                            {d.valueAt(r, nazwa).toString(), d.valueAt(r, kod).toString().trimmed()});
  }
  QHash<QString, std::pair<std::int64_t, std::int64_t>> budzet;  // ID_ZADANIA -> SUMA, KORVEXI
  if (BudzetZadan) {
    db::Dataset& d = *BudzetZadan;
    const db::Field& id = d.fieldByName(QStringLiteral("ID_ZADANIA"));
    const db::Field& suma = d.fieldByName(QStringLiteral("SUMA"));
    const db::Field& korvexi = d.fieldByName(QStringLiteral("KORVEXI"));
    for (int r = 0; r < d.rowCount(); ++r) {
      const QString k = kluczZadania(d.valueAt(r, id));
      // As in sumyZadan, the first budget row of an undertaking wins.
      if (!budzet.contains(k))
        budzet.insert(k, {dziesiecioTysieczne(d.valueAt(r, suma)), dziesiecioTysieczne(d.valueAt(r, korvexi))});
    }
  }
  // Filled before the loop, because maLimit and LimitZobowiazanZadania read this hash for each
  // undertaking.
  limityZadan_ = LimityZadan ? sumyZadan(*LimityZadan) : QHash<QString, std::int64_t>();
  QHash<QString, std::vector<Przedsiewziecie::Plan>> plany;
  if (PlanyZadan) {
    db::Dataset& d = *PlanyZadan;
    const db::Field& id = d.fieldByName(QStringLiteral("ID_ZADANIA"));
    const db::Field& rok = d.fieldByName(QStringLiteral("ROK"));
    const db::Field& b = d.fieldByName(QStringLiteral("B_PO"));
    const db::Field& m = d.fieldByName(QStringLiteral("M_PO"));
    // The operator[] creates the undertaking's vector on its first plan row; later rows are
    // appended.
    for (int r = 0; r < d.rowCount(); ++r)
      plany[kluczZadania(d.valueAt(r, id))].push_back(
          {d.valueAt(r, rok).toInt(), dziesiecioTysieczne(d.valueAt(r, b)), dziesiecioTysieczne(d.valueAt(r, m))});
  }

  db::Dataset& d = *Przedsiewziecia;
  const db::Field& fId = d.fieldByName(QStringLiteral("ID_ZADANIA"));
  const db::Field& fJb = d.fieldByName(QStringLiteral("ID_JB"));
  const db::Field& fParent = d.fieldByName(QStringLiteral("ID_PARENT"));
  const db::Field& fTyp = d.fieldByName(QStringLiteral("TYP_WPF"));
  const db::Field& fRodzaj = d.fieldByName(QStringLiteral("RODZAJ"));
  const db::Field& fWartosc = d.fieldByName(QStringLiteral("WARTOSC_K"));
  const db::Field& fNazwa = d.fieldByName(QStringLiteral("NAZWA"));
  const db::Field& fOd = d.fieldByName(QStringLiteral("DATA_OD"));
  const db::Field& fDo = d.fieldByName(QStringLiteral("DATA_DO"));
  // A null value, or one that is not a valid date, gives an empty year.
  const auto rok = [](const QVariant& v) {
    return v.isNull() || !v.toDate().isValid() ? QString() : QString::number(v.toDate().year());
  };
  std::vector<Przedsiewziecie> lista;
  lista.reserve(size_t(d.rowCount()));
  for (int r = 0; r < d.rowCount(); ++r) {
    Przedsiewziecie p;
    const QVariant id = d.valueAt(r, fId);
    const QString k = kluczZadania(id);
    const QVariant typ = d.valueAt(r, fTyp);
    // A null TYP_WPF leaves kod empty.
    if (!typ.isNull()) p.kod = kody.value(typ.toString().trimmed());
    const QString rodzaj = d.valueAt(r, fRodzaj).toString().trimmed();
    // Any other RODZAJ gives 0: such an undertaking adds outlays and limits only to total
    // positions and is never listed, though its budget and plan amounts still count in every
    // position of its kind code.
    p.rodzaj = rodzaj == QLatin1String("B") ? 'B' : rodzaj == QLatin1String("M") ? 'M' : 0;
    p.naklady = d.valueAt(r, fWartosc);
    const auto b = budzet.constFind(k);
    if (b != budzet.cend()) std::tie(p.suma, p.korvexi) = *b;
    p.maLimit = limityZadan_.contains(k);
    p.limit = LimitZobowiazanZadania(id);
    p.plany = plany.value(k);
    p.nazwa = d.valueAt(r, fNazwa).toString();
    p.rokOd = rok(d.valueAt(r, fOd));
    p.rokDo = rok(d.valueAt(r, fDo));
    // the superior unit answers for the undertaking; without one, its own unit
    const QVariant parent = d.valueAt(r, fParent);
    // The superior unit from the database wins over the undertaking's own unit from the list; with
    // neither, the name and code stay empty.
    const auto nadrzedna = parent.isNull() ? jednostkiBazy.cend() : jednostkiBazy.constFind(parent.toString().trimmed());
    const auto wlasna = jednostkiListy.constFind(d.valueAt(r, fJb).toString().trimmed());
    if (nadrzedna != jednostkiBazy.cend())
      std::tie(p.jednostka, p.kodJednostki) = *nadrzedna;
    else if (wlasna != jednostkiListy.cend())
      std::tie(p.jednostka, p.kodJednostki) = *wlasna;
    lista.push_back(std::move(p));
  }
  return lista;
}

// Reads the switch and the budget year before anything is written. For each position it then
// totals, over the undertakings of the position's kind code, their budget parts, outlays, limits
// and yearly plans, and it writes the position with any listed undertakings.
void TBestiaWPF::ZalacznikPrzedsiewziecia(QXmlStreamWriter& x) {
  const bool zrPozBudz = zrodlaPozabudzetowe();
  const int rokBudzetowy = rokWPF(RokBudzetowy, "RokBudzetowy");
  const std::vector<Przedsiewziecie> lista = CzytajPrzedsiewziecia();
  // the budget year holds the current-year amount, beside the plans with extra-budgetary sources
  const auto rozlicz = [&](Tabela& t, std::int64_t biezacy) {
    if (rokBudzetowy < kPierwszyRokLimitu || rokBudzetowy > kOstatniRokLimitu) return;
    if (zrPozBudz)
      t[rokBudzetowy] += biezacy;
    else
      t[rokBudzetowy] = biezacy;
  };
  x.writeStartElement(QStringLiteral("PrzedsiewzieciaWPF"));
  x.writeEmptyElement(QStringLiteral("Opis"));
  for (const PozycjaPrzedsiewziec& poz : kPozycjePrzedsiewziec) {
    // Outlays and limits add up in currency units as doubles, while biezacy and tabela add up in
    // ten-thousandths.
    double naklady = 0, limit = 0;
    std::int64_t biezacy = 0;
    Tabela tabela;
    std::vector<std::pair<const Przedsiewziecie*, Tabela>> wymienione;
    for (const Przedsiewziecie& p : lista) {
      if (poz.kod && p.kod != QLatin1String(poz.kod)) continue;
      // Budget parts count for every undertaking of the kind code, split by the position's rodzaj
      // and not the undertaking's.
      biezacy += p.biezacy(poz.rodzaj);
      if (poz.rodzaj == 0 || p.rodzaj == poz.rodzaj) {
        naklady += p.naklady.toDouble();
        // Limits are divided by Currency::Scale to add in units, and they count only with a
        // LimityZadan row, even when the value comes from the export datasets.
        if (p.maLimit) limit += double(p.limit) / double(Currency::Scale);
      }
      Tabela wlasna;
      for (const Przedsiewziecie::Plan& plan : p.plany) {
        if (plan.rok < kPierwszyRokLimitu || plan.rok > kOstatniRokLimitu) continue;
        const std::int64_t kwota = Przedsiewziecie::roczny(plan, poz.rodzaj);
        tabela[plan.rok] += kwota;
        // A listed undertaking gets its own yearly table beside the position's total.
        if (poz.wymienia) wlasna[plan.rok] += kwota;
      }
      // Only undertakings of the position's own rodzaj are listed, so total positions never list
      // any.
      if (poz.wymienia && p.rodzaj == poz.rodzaj) {
        rozlicz(wlasna, p.biezacy(poz.rodzaj));
        wymienione.emplace_back(&p, std::move(wlasna));
      }
    }
    // The budget year of the position's table is settled only once, after all undertakings have
    // been added.
    rozlicz(tabela, biezacy);
    x.writeStartElement(QStringLiteral("Pozycja"));
    x.writeAttribute(QStringLiteral("Symbol"), QLatin1String(poz.symbol));
    x.writeTextElement(QStringLiteral("Naklady"), Kwota(naklady));
    x.writeTextElement(QStringLiteral("LimitZobowiazan"), Kwota(limit));
    Limity(x, tabela);
    if (wymienione.empty()) {
      x.writeEmptyElement(QStringLiteral("Przedsiewziecia"));
    } else {
      x.writeStartElement(QStringLiteral("Przedsiewziecia"));
      for (const auto& [p, wlasna] : wymienione) {
        x.writeStartElement(QStringLiteral("Przedsiewziecie"));
        x.writeAttribute(QStringLiteral("Nazwa"), p->nazwa);
        x.writeTextElement(QStringLiteral("NazwaCel"), p->nazwa);
        x.writeStartElement(QStringLiteral("JednostkaOdpowiedzialna"));
        // The ID attribute is written only when the unit has a code.
        if (!p->kodJednostki.isEmpty()) x.writeAttribute(QStringLiteral("ID"), p->kodJednostki);
        x.writeCharacters(p->jednostka);
        x.writeEndElement();
        x.writeTextElement(QStringLiteral("RokOd"), p->rokOd);
        x.writeTextElement(QStringLiteral("RokDo"), p->rokDo);
        x.writeTextElement(QStringLiteral("Naklady"), Kwota(p->naklady));
        // The undertaking's limit is printed whether or not LimityZadan has a row for it, unlike
        // the position total above.
        x.writeTextElement(QStringLiteral("LimitZobowiazan"), Currency::fromRaw(p->limit).format(2));
        Limity(x, wlasna);
        x.writeEmptyElement(QStringLiteral("Zadania"));
        x.writeEndElement();
      }
      x.writeEndElement();
    }
    x.writeEndElement();
  }
  x.writeEndElement();
}

void TBestiaWPF::ZapiszDoPliku(const QString& plik) {
  // Resetting the cache makes the first LimitZobowiazanZadania call of this document read the
  // export datasets again.
  indeksyGotowe_ = false;
  // the two sources of commitment limits are open while the document is built
  std::vector<db::Dataset*> otwarte;
  // Closes only the datasets opened here, after success or a throw alike; errors from close are
  // swallowed.
  const auto zamykanie = qScopeGuard([&otwarte] {
    for (db::Dataset* d : otwarte) try {
        d->close();
      } catch (...) {  // closing a read source cannot spoil a written document
      }
  });
  // The export datasets are needed only for the undertakings attachment; a dataset that is already
  // open is left open afterwards.
  if (ZalacznikPrzedsiewziec)
    for (db::Dataset* d : {EksportBudzet, EksportLimityPlanowane})
      if (d && !d->isActive()) {
        d->open();
        otwarte.push_back(d);
      }
  // QSaveFile writes to a temporary file and replaces plik only on commit, so any throw below
  // leaves an existing file untouched.
  QSaveFile f(plik);
  if (!f.open(QIODevice::WriteOnly))
    throw AppError(QStringLiteral("Nie można utworzyć pliku %1: %2").arg(plik, f.errorString()));
  // The declaration is written raw ahead of the writer, which is never asked for
  // writeStartDocument, so it appears only once.
  f.write("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  QXmlStreamWriter x(&f);
  x.setAutoFormatting(true);
  x.setAutoFormattingIndent(2);
  // An invalid date gives an empty element instead of being left out.
  const auto data = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); };
  x.writeStartElement(QStringLiteral("DokumentPlanistyczny"));
  x.writeAttribute(QStringLiteral("Wersja"), QStringLiteral("1.0"));
  x.writeStartElement(QStringLiteral("Dokument"));
  x.writeStartElement(QStringLiteral("Naglowek"));
  x.writeStartElement(QStringLiteral("Jednostka"));
  x.writeTextElement(QStringLiteral("Nazwa"), NazwaJednostki);
  // Typ and Regon are omitted when blank, while the five codes after them are always written, even
  // when empty.
  if (!TypJednostki.trimmed().isEmpty()) x.writeTextElement(QStringLiteral("Typ"), TypJednostki);
  if (!Regon.trimmed().isEmpty()) x.writeTextElement(QStringLiteral("Regon"), Regon);
  for (const auto& [nazwa, kod] : {std::pair{"WK", &WK}, {"PK", &PK}, {"GK", &GK}, {"GT", &GT}, {"PT", &PT}})
    x.writeTextElement(QLatin1String(nazwa), *kod);
  x.writeEndElement();
  x.writeTextElement(QStringLiteral("Kategoria"), Kategoria);
  x.writeTextElement(QStringLiteral("RokBudzetowy"), RokBudzetowy);
  x.writeTextElement(QStringLiteral("Numer"), Numer);
  x.writeTextElement(QStringLiteral("DataWejscia"), data(DataWejscia));
  x.writeTextElement(QStringLiteral("DataPodjecia"), data(DataPodjecia));
  x.writeTextElement(QStringLiteral("OstRokLimituWydatkowWPF"), OstRokLimituWydatkowWPF);
  x.writeTextElement(QStringLiteral("OstRokPrognozyDluguWPF"), OstRokPrognozyDluguWPF);
  x.writeEndElement();
  x.writeStartElement(QStringLiteral("Zalaczniki"));
  if (ZalacznikWPF) {
    x.writeStartElement(QStringLiteral("WPF"));
    x.writeEmptyElement(QStringLiteral("Opis"));
    // Maps forecast row IDs to the symbols of the document; a null code becomes empty, and such
    // rows are skipped below.
    QHash<QString, QString> kody;
    {
      db::Statement s(c_, QStringLiteral("Select ID, KOD_BESTIA from KX_S_WPF "));
      s.execute();
      while (s.next()) kody.insert(s.value(0).toString().trimmed(), s.isNull(1) ? QString() : s.value(1).toString().trimmed());
      s.close();
    }
    // Both years are parsed before any position is written; bad text throws and nothing is
    // committed.
    const int rokOd = rokWPF(RokOd, "RokOd");
    const int rokDo = rokWPF(OstRokPrognozyDluguWPF, "OstRokPrognozyDluguWPF");
    // Without Prognoza or its ID field, the attachment holds only Opis.
    const db::Field* pId = Prognoza ? Prognoza->findField(QStringLiteral("ID")) : nullptr;
    for (int r = 0; pId && r < Prognoza->rowCount(); ++r) {
      const QVariant id = Prognoza->valueAt(r, *pId);
      const QString symbol = kody.value(id.toString().trimmed());
      if (symbol.isEmpty()) continue;
      x.writeStartElement(QStringLiteral("Pozycja"));
      x.writeAttribute(QStringLiteral("Symbol"), symbol);
      // Execution years count back from RokOd: with 2024, the values are for 2021 and 2022, and
      // for 2023 both the "k3" column and the whole year.
      x.writeTextElement(QStringLiteral("Wykonanie03"), WartoscWykonania(id, rokOd - 3, {}));
      x.writeTextElement(QStringLiteral("Wykonanie02"), WartoscWykonania(id, rokOd - 2, {}));
      x.writeTextElement(QStringLiteral("Plan3Kwartal01"), WartoscWykonania(id, rokOd - 1, QStringLiteral("k3")));
      x.writeTextElement(QStringLiteral("PrzewidywaneWykonanie01"), WartoscWykonania(id, rokOd - 1, {}));
      // Forecast years run from RokOd to OstRokPrognozyDluguWPF inclusive; a year with no column
      // of that name is skipped.
      for (int rok = rokOd; rok <= rokDo; ++rok) {
        const db::Field* k = Prognoza->findField(QString::number(rok));
        if (!k) continue;  // a year the table does not hold
        x.writeStartElement(QStringLiteral("Prognoza"));
        x.writeAttribute(QStringLiteral("Rok"), QString::number(rok));
        x.writeCharacters(Kwota(Prognoza->valueAt(r, *k)));
        x.writeEndElement();
      }
      x.writeEndElement();
      // A hook that throws here aborts before commit, leaving any existing file as it was.
      if (PoPozycji) PoPozycji(symbol);
    }
    x.writeEndElement();
  }
  if (ZalacznikPrzedsiewziec) ZalacznikPrzedsiewziecia(x);
  x.writeEndElement();  // Zalaczniki
  x.writeEndElement();  // Dokument
  x.writeEndElement();  // DokumentPlanistyczny
  x.writeEndDocument();
  // A writer error or a failed commit throws, and the temporary file is discarded.
  if (x.hasError() || !f.commit())
    throw AppError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(plik, f.errorString()));
}
