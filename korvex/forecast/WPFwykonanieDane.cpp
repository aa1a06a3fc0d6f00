/*
 * Holds the execution page of a forecast version: an in-memory table with one row per dictionary
 * entry and one currency field per year and period column, loaded from the database, recomputed by
 * the sums helper and the formula engine, and written back. OtworzWersje caches the version
 * header, the row positions (dictionary ID to IDD) and the stored values. UtworzKolumny and then
 * DefinicjePol build the columns and fields, and Wczytaj fills the rows, runs sums and formulas
 * and filters to rows with TYPSLOWNIKA below 1. After edits Przelicz recomputes; Zapisz writes a
 * draft version and ZapisZatwierdzony then brings the caches in line. Rows of kind 2 are mirrored
 * into Art243uofp after each formula run, and both tables feed the print builders.
 */
#include "korvex/forecast/WPFwykonanieDane.h"

#include "common/Profile.h"
#include <QSet>

#include "common/Util.h"
#include "korvex/forecast/KwotyWPF.h"
#include "korvex/forecast/WPFzapytanie.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"

namespace {

// Key of the wartosci_ cache: position, year and period joined by bars, e.g. IDD 57, year 2023,
// period "k3" gives "57|2023|k3"; a whole-year column has an empty period and gives "57|2023|".
QString kluczWartosci(int idd, int rok, const QString& okres) {
  return QStringLiteral("%1|%2|%3").arg(idd).arg(rok).arg(okres);
}

// Trimmed text of a named column of the current result row.
QString tekstPola(db::Statement& s, const char* pole) { return s.value(QLatin1String(pole)).toString().trimmed(); }

// Dictionary fields copied into every page row; WczytajWiersze pairs each name with its field once
// and drops names the dictionary lacks.
const char* const kPolaSlownika[] = {"ID", "KOLEJ", "KOD", "SKROT", "NAZWA", "POZIOM", "PARENT", "SUMA", "EDYCJA",
                                     "USUWANIE", "DRUKOWANIE", "POKAZYWANIE", "DATA_OD", "DATA_DO", "UWAGI", "VERALG",
                                     "AUTOSUMA_W", "AUTOSUMA_TYP_W", "AUTOSUMA_EXCEPTNOLOCK_W", "TYPSLOWNIKA",
                                     "ID_ALIAS", "CZY_PUSTE_KWOTY", "CZY_SQL_NA_STARCIE", "CZY_ZAOKRAGLAJ"};

// The fields of a print table, when it has none yet; opened.
void polaWydruku(db::MemTable& wydruk) {
  // Fields are added only to a table that has none, so repeated calls keep one layout and never
  // duplicate a field.
  if (wydruk.fieldCount() == 0) {
    wydruk.addField(QStringLiteral("NAZWA"), db::FieldType::String, 250);
    wydruk.addField(QStringLiteral("ROK"), db::FieldType::String, 32);
    wydruk.addField(QStringLiteral("POZIOM"), db::FieldType::Integer);
    wydruk.addField(QStringLiteral("WARTOSC"), db::FieldType::String, 30);
    wydruk.addField(QStringLiteral("ID"), db::FieldType::String, 4);
    wydruk.addField(QStringLiteral("KOLEJ"), db::FieldType::Integer);
  }
  if (!wydruk.isActive()) wydruk.open();
}

// Name and year text are cut to the field sizes set in polaWydruku (250 and 32) before they are
// stored.
void dodajWierszWydruku(db::MemTable& wydruk, const QString& nazwa, const QString& rok, const QVariant& poziom,
                        const QString& wartosc, const QVariant& id, const QVariant& kolej) {
  wydruk.append();
  wydruk.fieldByName(QStringLiteral("NAZWA")).setValue(nazwa.left(250));
  wydruk.fieldByName(QStringLiteral("ROK")).setValue(rok.left(32));
  wydruk.fieldByName(QStringLiteral("POZIOM")).setValue(poziom);
  wydruk.fieldByName(QStringLiteral("WARTOSC")).setValue(wartosc);
  wydruk.fieldByName(QStringLiteral("ID")).setValue(id);
  wydruk.fieldByName(QStringLiteral("KOLEJ")).setValue(kolej);
  wydruk.post();
}

// amounts of the prints carry a decimal comma
QString tekstKwoty(Currency c) { return c.toString().replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace

// The own dictionary takes the rows valid at the date bound later by OtworzWersje. The sums helper
// matches page rows to dictionary rows by KOLEJ and builds the tree from PARENT; the engine reads
// the execution formula fields (the _W ones). The debt callback asks the owner's
// KwotaDluguWlasciciela when it is set and gives a zero amount otherwise; the manual-debt callback
// reads dlugRecznie_ at each call, so later changes of the flag reach the engine.
TWPFwykonanieDane::TWPFwykonanieDane(db::Connection& db) : DB(db), wlasnySlownik_(db), slownik_(&wlasnySlownik_) {
  wlasnySlownik_.setSql(QStringLiteral("select B.* from KX_S_WPF B where :DATA_S_WPF between DATA_OD and DATA_DO order by B.KOLEJ"));
  sumy_.Zbior = &MemTabela;
  sumy_.PoleId = QStringLiteral("KOLEJ");
  sumy_.PoleSlownika = QStringLiteral("KOLEJ");
  sumy_.Slownik = slownik_;
  sumy_.PoleKluczaSlownika = QStringLiteral("KOLEJ");
  sumy_.PoleRodzicaSlownika = QStringLiteral("PARENT");
  silnik_ = std::make_unique<TWPFwykonanieInterpsum>(*this);
  silnik_->Zbior = &MemTabela;
  silnik_->PoleWzoru = QStringLiteral("AUTOSUMA_W");
  silnik_->PoleTypuWyniku = QStringLiteral("AUTOSUMA_TYP_W");
  silnik_->PoleBledu = QStringLiteral("AUTOSUMA_EXCEPTNOLOCK_W");
  silnik_->KwotaDlugu = [this] { return KwotaDluguWlasciciela ? KwotaDluguWlasciciela() : Currency(); };
  silnik_->CzyKwotaDluguRecznie = [this] { return dlugRecznie_; };
  polaWydruku(Art243uofpWydruk);
}

// A destructor must not throw, so errors from closing the version or the second connection are
// swallowed.
TWPFwykonanieDane::~TWPFwykonanieDane() {
  try {
    ZamknijWersje();
    if (WendaroBaza.isOpen()) WendaroBaza.close();
  } catch (...) {
  }
}

// Returns false, leaving all cached state as it was, when the version row does not exist.
// Otherwise it caches the header, reopens the own dictionary for the resolution date, and rebuilds
// the three caches: positions, stored execution values and the earlier-year values of the base
// forecast.
bool TWPFwykonanieDane::OtworzWersje(int idWersji) {
  db::Statement p(DB,
                  QStringLiteral("select B.ROK, B.ROK_OD, B.ROK_DO, B.STATUS, B.DATAZATW, B.ID_UCHWALY, B.DLUGWYKRECZNIE, "
                                 "U.DATA_UOD, U.ROKB from KX_WPF_PROG B left join KX_UCHWALY_N U on (U.ID_UCHWALY = "
                                 "B.ID_UCHWALY) where B.ID_WPF_PROG = :ID_WPF_PROG"));
  p.setParam(QStringLiteral("ID_WPF_PROG"), idWersji);
  p.execute();
  if (!p.next()) return false;
  idWersji_ = idWersji;
  rokOd_ = tekstPola(p, "ROK_OD").toInt();
  rokDo_ = tekstPola(p, "ROK_DO").toInt();
  status_ = p.value(QStringLiteral("STATUS")).toInt();
  // A version counts as approved as soon as its approval date is set, whatever its status.
  zatwierdzona_ = !p.isNull(p.columnIndex(QStringLiteral("DATAZATW")));
  idUchwaly_ = p.value(QStringLiteral("ID_UCHWALY")).toInt();
  dataUod_ = p.value(QStringLiteral("DATA_UOD")).toDate();
  rokB_ = tekstPola(p, "ROKB");
  dlugRecznie_ = p.value(QStringLiteral("DLUGWYKRECZNIE")).toInt() == 1;
  p.close();

  // Only the own dictionary is reopened here; one handed in by UzyjSlownika stays as its owner
  // opened it.
  if (slownik_ == &wlasnySlownik_) {
    wlasnySlownik_.close();
    wlasnySlownik_.setParam(QStringLiteral("DATA_S_WPF"), dataUod_);
    wlasnySlownik_.open();
  }

  pozycje_.clear();
  nowePozycje_.clear();
  db::Statement poz(DB, QStringLiteral("select IDD, ID_S_POZ from KX_WPF_PROG_POZ where ID_WPF_PROG = :W order by IDD"));
  poz.setParam(QStringLiteral("W"), idWersji);
  poz.execute();
  while (poz.next()) {
    const QString id = tekstPola(poz, "ID_S_POZ");
    // The query runs in IDD order and only the first IDD per dictionary ID is kept, so duplicates
    // map to the lowest one.
    if (!pozycje_.contains(id)) pozycje_.insert(id, poz.value(0).toInt());
  }
  wartosci_.clear();
  db::Statement w(DB, QStringLiteral("select b.ID_WPF_PROG_POZ, b.ROK, b.OKRES, b.WARTOSC from KX_WPF_PROG_WART_WYK b "
                                     "inner join KX_WPF_PROG_POZ P on (P.IDD = b.ID_WPF_PROG_POZ) where P.ID_WPF_PROG = :W"));
  w.setParam(QStringLiteral("W"), idWersji);
  w.execute();
  // Values are keyed by position, year and period through kluczWartosci, the same key
  // WczytajWartosciWiersza looks up.
  while (w.next())
    wartosci_.insert(kluczWartosci(w.value(0).toInt(), w.value(1).toInt(), tekstPola(w, "OKRES")), KwotyWPF::Kwota(w.value(3)));

  stareWartosci.clear();
  db::Statement s(DB, QStringLiteral("select P.ID_S_POZ, B.ROK, cast(B.WARTOSC as DECIMAL(18,4)) from KX_WPF_PROG_WART B "
                                     "inner join KX_WPF_PROG_POZ P on (B.IDD = P.IDD) inner join KX_S_WPF S on "
                                     "(P.ID_S_POZ = S.ID) inner join KX_WPF_PROG W on (P.ID_WPF_PROG = W.ID_WPF_PROG) "
                                     "where P.ID_WPF_PROG = :W and B.ROK < W.ROK_OD and S.ID_ALIAS in ('A100', 'A110', "
                                     "'A130', 'S100') order by P.ID_S_POZ, B.ROK"));
  s.setParam(QStringLiteral("W"), idWersji);
  s.execute();
  // Keyed "ID|year" with the year made an integer, e.g. "ABC|2022"; only years before ROK_OD of
  // the four aliases in the query are read.
  while (s.next())
    stareWartosci.insert(tekstPola(s, "ID_S_POZ") + QLatin1Char('|') + QString::number(s.value(1).toString().trimmed().toInt()),
                         KwotyWPF::Kwota(s.value(2)));
  return true;
}

// Later OtworzWersje calls do not reopen a dictionary set here; the sums helper is pointed at it
// too so both read the same rows.
void TWPFwykonanieDane::UzyjSlownika(db::ReadOnlySqlQuery& slownik) {
  slownik_ = &slownik;
  sumy_.Slownik = slownik_;
}

// With idWersji_ back to 0, JestRobocza is false, so Zapisz, PobierzDane and ZapiszDlugRecznie do
// nothing until a version is opened.
void TWPFwykonanieDane::ZamknijWersje() {
  wlasnySlownik_.close();
  idWersji_ = 0;
  pozycje_.clear();
  nowePozycje_.clear();
  wartosci_.clear();
  stareWartosci.clear();
}

// Editable only when a version is open, its status is 1 and it has no approval date.
bool TWPFwykonanieDane::JestRobocza() const { return idWersji_ != 0 && status_ == 1 && !zatwierdzona_; }

// Columns not marked optional ("T") are always taken. An optional one is taken when its period's
// end date is invalid or the resolution date has reached it: with rokOd_ 2024, R -1, month 12 and
// day 31 the end is 2023-12-31, so a resolution dated 2024-01-15 takes it and one dated 2023-11-30
// does not.
bool TWPFwykonanieDane::kolumnaBierze(int r, const QString& opcjonalna, int miesiac, int dzien) const {
  if (opcjonalna != QLatin1String("T")) return true;
  const QDate koniec(rokOd_ + r, miesiac, dzien);
  return !koniec.isValid() || dataUod_ >= koniec;
}

QString TWPFwykonanieDane::TytulKolumny(const TZakres& z, const QString& tytulDefinicji, const QString& tytulOkresu) const {
  QString t = tytulDefinicji.trimmed();
  if (t.isEmpty()) t = (tytulOkresu + QLatin1Char(' ') + QString::number(z.ROK)).trimmed();
  t.replace(QStringLiteral("#OKRES#"), tytulOkresu, Qt::CaseInsensitive);
  t.replace(QStringLiteral("#ROK#"), QString::number(z.ROK), Qt::CaseInsensitive);
  return t;
}

// Must run after OtworzWersje (it needs rokOd_, rokB_ and the resolution date) and before
// DefinicjePol, which names its currency fields after Zakres. Both engines lose their fields first
// and gain one per accepted column.
void TWPFwykonanieDane::UtworzKolumny() {
  Zakres.clear();
  sumy_.WyczyscPola();
  silnik_->WyczyscPola();
  db::Statement k(DB, QStringLiteral("select B.*, S.MIESIAC, S.DZIEN, S.TUTUL as TYTUL_S from KX_S_WPF_KOLUM B inner join "
                                     "KX_S_WPF_OKRES S on (B.OKRES = S.OKRES) where B.TYPSPR = :TYPSPR and (:ROKB between "
                                     "extract (year from B.WAZNY_OD) and extract (year from B.WAZNY_DO)) order by "
                                     "B.TYPSPR, B.R, B.KOLEJNOSC"));
  k.setParam(QStringLiteral("TYPSPR"), RodzajWPF());
  k.setParam(QStringLiteral("ROKB"), rokB_.toInt());
  k.execute();
  while (k.next()) {
    const int r = k.value(QStringLiteral("R")).toInt();
    const int miesiac = k.value(QStringLiteral("MIESIAC")).toInt();
    const int dzien = k.value(QStringLiteral("DZIEN")).toInt();
    if (!kolumnaBierze(r, tekstPola(k, "OPCJONALNA"), miesiac, dzien)) continue;
    TZakres z;
    z.ROK = rokOd_ + r;
    z.OKRES = tekstPola(k, "OKRES");
    // The field name is the year followed by the period, e.g. "2024k3", or "2024" for a whole
    // year.
    z.NAZWA = QString::number(z.ROK) + z.OKRES;
    z.ID_S_KOLUM = k.value(QStringLiteral("ID")).toInt();
    z.NIEDRUKOWALNA = tekstPola(k, "NIEDRUKOWALNA");
    z.MIESIAC = miesiac;
    z.DZIEN = dzien;
    z.TYTUL = TytulKolumny(z, tekstPola(k, "TYTUL"), tekstPola(k, "TYTUL_S"));
    if (!NazwaKolumny(z.ROK, z.OKRES).isEmpty()) continue;  // one column per year and period
    Zakres.append(z);
    sumy_.DodajPole(z.NAZWA);
    silnik_->DodajPole(z.NAZWA);
  }
}

QVector<TKolumnaWykonania> TWPFwykonanieDane::KolumnyWykonania() const {
  QVector<TKolumnaWykonania> k;
  for (const TZakres& z : Zakres) k.append({z.ROK, z.OKRES, z.NAZWA});
  return k;
}

// Year must match exactly and the period ignoring case; an empty result means there is no such
// column, and callers test for that.
QString TWPFwykonanieDane::NazwaKolumny(int rok, const QString& okres) const {
  for (const TZakres& z : Zakres)
    if (z.ROK == rok && z.OKRES.compare(okres, Qt::CaseInsensitive) == 0) return z.NAZWA;
  return {};
}

// The page fields mirror kPolaSlownika, so the field pairing in WczytajWiersze finds a target for
// every dictionary field it copies. A currency field per column follows, so this must run after
// UtworzKolumny.
void TWPFwykonanieDane::DefinicjePol() {
  MemTabela.UsunPola();
  using db::FieldType;
  MemTabela.addField(QStringLiteral("ID"), FieldType::String, 4);
  MemTabela.addField(QStringLiteral("KOLEJ"), FieldType::Integer);
  MemTabela.addField(QStringLiteral("KOD"), FieldType::String, 25);
  MemTabela.addField(QStringLiteral("SKROT"), FieldType::String, 50);
  MemTabela.addField(QStringLiteral("NAZWA"), FieldType::String, 512);
  for (const char* p : {"POZIOM", "PARENT", "SUMA", "EDYCJA", "USUWANIE", "DRUKOWANIE", "POKAZYWANIE"})
    MemTabela.addField(QLatin1String(p), FieldType::Integer);
  MemTabela.addField(QStringLiteral("DATA_OD"), FieldType::Date);
  MemTabela.addField(QStringLiteral("DATA_DO"), FieldType::Date);
  MemTabela.addField(QStringLiteral("UWAGI"), FieldType::Memo);
  MemTabela.addField(QStringLiteral("VERALG"), FieldType::Integer);
  MemTabela.addField(QStringLiteral("AUTOSUMA_W"), FieldType::Memo);
  for (const char* p : {"AUTOSUMA_TYP_W", "AUTOSUMA_EXCEPTNOLOCK_W", "TYPSLOWNIKA"})
    MemTabela.addField(QLatin1String(p), FieldType::Integer);
  MemTabela.addField(QStringLiteral("ID_ALIAS"), FieldType::String, 4);
  for (const char* p : {"CZY_PUSTE_KWOTY", "CZY_SQL_NA_STARCIE", "CZY_ZAOKRAGLAJ"})
    MemTabela.addField(QLatin1String(p), FieldType::String, 1);
  for (const TZakres& z : Zakres) MemTabela.addField(z.NAZWA, FieldType::Currency);
  MemTabela.open();

  // The control table keeps only the identity fields and the same column fields, so
  // KopiujWielkosciKontrolne can copy values by field name.
  Art243uofp.UsunPola();
  Art243uofp.addField(QStringLiteral("ID"), FieldType::String, 4);
  Art243uofp.addField(QStringLiteral("KOLEJ"), FieldType::Integer);
  Art243uofp.addField(QStringLiteral("NAZWA"), FieldType::String, 512);
  Art243uofp.addField(QStringLiteral("SKROT"), FieldType::String, 50);
  Art243uofp.addField(QStringLiteral("KOD"), FieldType::String, 25);
  for (const TZakres& z : Zakres) Art243uofp.addField(z.NAZWA, FieldType::Currency);
  Art243uofp.open();
}

// The order matters: rows with values first, then the sums tree, the formulas for the version's
// year range, the sums, and last the formula run from the first column, which needs the summed
// values.
void TWPFwykonanieDane::Wczytaj() {
  db::DetachedEvents zdarzenia(MemTabela);
  // The filter is off while loading so sums and formulas also see the rows of other kinds.
  MemTabela.setFiltered(false);
  WczytajWiersze();
  sumy_.ParentyWczytaj(true);
  silnik_->WczytajWzory(rokOd_, rokDo_);
  sumy_.AutoSumuj();
  if (!Zakres.isEmpty()) ObliczWzory(Zakres.first().ROK, Zakres.first().OKRES, true);
  // the control values of the page stay out of sight, as in the grid
  MemTabela.setFilter(QStringLiteral("TYPSLOWNIKA<1"));
  MemTabela.setFiltered(true);
  MemTabela.first();
}

// Dictionary rows of kind 1 are not loaded at all. Rows of kind 2 are also copied, with zero
// amounts, into Art243uofp when it is open; KopiujWielkosciKontrolne fills their values after each
// formula run.
void TWPFwykonanieDane::WczytajWiersze() {
  // Reset per load; WczytajWartoscStarejWersji sets it again when an A100 or A110 row takes a
  // non-zero earlier value.
  stareWartosci_ = false;
  MemTabela.emptyTable();
  const bool art243 = Art243uofp.isActive();
  if (art243) Art243uofp.emptyTable();
  // fields found once: the loop fills every cell of the page
  std::vector<std::pair<db::Field*, db::Field*>> pola;
  for (const char* p : kPolaSlownika)
    if (db::Field* zrodlo = slownik_->findField(QLatin1String(p))) pola.emplace_back(zrodlo, &MemTabela.fieldByName(QLatin1String(p)));
  kolumnyPol_.clear();
  for (const TZakres& z : Zakres) kolumnyPol_.push_back(&MemTabela.fieldByName(z.NAZWA));
  db::Field& sTyp = slownik_->fieldByName(QStringLiteral("TYPSLOWNIKA"));
  db::Field& sId = slownik_->fieldByName(QStringLiteral("ID"));
  db::Field& sKod = slownik_->fieldByName(QStringLiteral("KOD"));
  db::Field& sPoziom = slownik_->fieldByName(QStringLiteral("POZIOM"));
  db::Field& sAlias = slownik_->fieldByName(QStringLiteral("ID_ALIAS"));
  db::Field& mKod = MemTabela.fieldByName(QStringLiteral("KOD"));
  for (slownik_->first(); !slownik_->eof(); slownik_->next()) {
    if (sTyp.value().toInt() == 1) continue;
    MemTabela.append();
    for (const auto& [zrodlo, cel] : pola) cel->setValue(zrodlo->value());
    // rows of older dictionaries have no kind: they are ordinary rows, shown by the filter
    if (sTyp.isNull()) MemTabela.fieldByName(QStringLiteral("TYPSLOWNIKA")).setValue(0);
    QString kod = sKod.value().toString().trimmed();
    // Rows of level 1 get a five-space indent in front of their code.
    if (sPoziom.value().toInt() == 1) kod = QStringLiteral("     ") + kod;
    mKod.setValue(kod);
    // Fills every column field of the appended row before it is posted.
    WczytajWartosciWiersza(sId.value().toString().trimmed(), sAlias.value().toString().trimmed());
    MemTabela.post();
    if (art243 && sTyp.value().toInt() == 2) {
      Art243uofp.append();
      for (const char* p : {"ID", "KOLEJ", "NAZWA", "SKROT", "KOD"})
        Art243uofp.fieldByName(QLatin1String(p)).setValue(MemTabela.fieldByName(QLatin1String(p)).value());
      for (const TZakres& z : Zakres) Art243uofp.fieldByName(z.NAZWA).setValue(QVariant::fromValue(Currency()));
      Art243uofp.post();
    }
  }
  // Runs last because it reads the A100 and A110 rows, which must already be posted.
  UzupelnijA120();
}

// Every cell starts at zero, and a row with no position in this version keeps zeros. A stored
// execution value wins; only cells without one try the earlier-year values.
void TWPFwykonanieDane::WczytajWartosciWiersza(const QString& id, const QString& alias) {
  const int idd = pozycja(id);
  for (int i = 0; i < Zakres.size(); ++i) {
    const TZakres& z = Zakres[i];
    db::Field& f = *kolumnyPol_[size_t(i)];
    f.setValue(QVariant::fromValue(Currency()));
    if (idd == 0) continue;
    const auto it = wartosci_.constFind(kluczWartosci(idd, z.ROK, z.OKRES));
    if (it != wartosci_.constEnd()) f.setValue(QVariant::fromValue(*it));
    else WczytajWartoscStarejWersji(id, alias, z);
  }
}

// Only two kinds of column can take an earlier value: with rokOd_ 2024 the whole-year column of
// 2022 or earlier, and the "k3" column of 2023. The whole-year 2023 column matches neither and
// stays zero.
bool TWPFwykonanieDane::WczytajWartoscStarejWersji(const QString& id, const QString& alias, const TZakres& z) {
  const bool calyRok = z.OKRES.isEmpty() && z.ROK < rokOd_ - 1;
  const bool k3 = z.OKRES == QLatin1String("k3") && z.ROK == rokOd_ - 1;
  if (!calyRok && !k3) return false;
  const auto it = stareWartosci.constFind(id + QLatin1Char('|') + QString::number(z.ROK));
  if (it == stareWartosci.constEnd()) return false;
  MemTabela.fieldByName(z.NAZWA).setValue(QVariant::fromValue(*it));
  if (!it->isZero()) {
    // A non-zero value taken over sets zmieniony_ to whether the version is a draft, so a draft
    // reports unsaved changes.
    zmieniony_ = JestRobocza();
    if (alias == QLatin1String("A100") || alias == QLatin1String("A110")) stareWartosci_ = true;
  }
  return true;
}

// Only when an A100 or A110 row took earlier values: the A120 row becomes A100 minus A110 in every
// column, e.g. 500 and 120 give 380. Nothing happens when the page has no A120 row.
void TWPFwykonanieDane::UzupelnijA120() {
  if (!stareWartosci_) return;
  const QString a100 = IdPozycjiAliasu(QStringLiteral("A100"));
  const QString a110 = IdPozycjiAliasu(QStringLiteral("A110"));
  if (!MemTabela.locate(QStringLiteral("ID_ALIAS"), QStringLiteral("A120"))) return;
  MemTabela.edit();
  for (const TZakres& z : Zakres)
    MemTabela.fieldByName(z.NAZWA).setValue(QVariant::fromValue(Wartosc(a100, z.NAZWA) - Wartosc(a110, z.NAZWA)));
  MemTabela.post();
}

// Empty when the dictionary is closed or has no row with the alias.
QString TWPFwykonanieDane::IdPozycjiAliasu(const QString& kod) const {
  auto& s = *slownik_;
  if (!s.isActive()) return {};
  const QVariant v = s.lookup(QStringLiteral("ID_ALIAS"), kod, QStringLiteral("ID"));
  return v.isNull() ? QString() : v.toString().trimmed();
}

// Zero when the ID is empty or the column is not a field of the page.
Currency TWPFwykonanieDane::Wartosc(const QString& id, const QString& kolumna) {
  if (id.isEmpty() || !MemTabela.findField(kolumna)) return {};
  const QVariant v = MemTabela.lookup(QStringLiteral("ID"), id, kolumna);
  return KwotyWPF::Kwota(v);
}

// The current row's amount in the column of that year and period; zero when there is no such
// column.
Currency TWPFwykonanieDane::WartoscOkresu(int rok, const QString& okres) {
  const QString k = NazwaKolumny(rok, okres);
  if (k.isEmpty()) return {};
  return Wartosc(MemTabela.fieldByName(QStringLiteral("ID")).value().toString(), k);
}

// False, with nothing evaluated, when the year and period name no column. The filter is off during
// the run so formulas can read rows the page hides. The control rows are copied to Art243uofp
// after every run, whatever the engine returns.
bool TWPFwykonanieDane::ObliczWzory(int rok, const QString& okres, bool /*cicho*/) {
  const QString k = NazwaKolumny(rok, okres);
  if (k.isEmpty()) return false;
  const QString filtr = MemTabela.filter();
  const bool filtrowany = MemTabela.isFiltered();
  MemTabela.setFiltered(false);
  const bool ok = silnik_->Oblicz(k);
  MemTabela.setFiltered(filtrowany);
  Q_UNUSED(filtr);
  KopiujWielkosciKontrolne();
  return ok;
}

// Copies every column of each kind-2 page row to the control row with the same ID; page rows with
// no control row are skipped. Events are detached and the control table's position restored, so
// the grid does not follow the edits.
void TWPFwykonanieDane::KopiujWielkosciKontrolne() {
  if (!Art243uofp.isActive() || Art243uofp.isEmpty() || !MemTabela.isActive()) return;
  db::DetachedEvents zdarzenia(Art243uofp);
  const db::Bookmark miejsce = Art243uofp.bookmark();
  const bool filtrowany = MemTabela.isFiltered();
  MemTabela.setFiltered(false);
  const db::Field& typ = MemTabela.fieldByName(QStringLiteral("TYPSLOWNIKA"));
  const db::Field& id = MemTabela.fieldByName(QStringLiteral("ID"));
  for (int i = 0; i < MemTabela.rowCount(); ++i) {
    if (MemTabela.valueAt(i, typ).toInt() != 2) continue;
    if (!Art243uofp.locate(QStringLiteral("ID"), MemTabela.valueAt(i, id))) continue;
    Art243uofp.edit();
    for (const TZakres& z : Zakres)
      Art243uofp.fieldByName(z.NAZWA).setValue(
          QVariant::fromValue(KwotyWPF::Kwota(MemTabela.valueAt(i, MemTabela.fieldByName(z.NAZWA)))));
    Art243uofp.post();
  }
  MemTabela.setFiltered(filtrowany);
  if (Art243uofp.bookmarkValid(miejsce)) Art243uofp.gotoBookmark(miejsce);
}

// An empty column name means the first column. False when there is no column, the control table is
// closed or empty, or lacks the field; otherwise it writes to the control table's current row.
bool TWPFwykonanieDane::UstawWartoscArt243(Currency wartosc, const QString& kolumna) {
  const QString k = kolumna.isEmpty() && !Zakres.isEmpty() ? Zakres.first().NAZWA : kolumna;
  if (k.isEmpty() || !Art243uofp.isActive() || Art243uofp.isEmpty() || !Art243uofp.findField(k)) return false;
  Art243uofp.edit();
  Art243uofp.fieldByName(k).setValue(QVariant::fromValue(wartosc));
  Art243uofp.post();
  return true;
}

// True when a stored execution value of the S100 row is zero, where the dictionary row is valid at
// the resolution date.
bool TWPFwykonanieDane::MaZeroweS100(int idWersji) {
  // asked of the database alone: the version open here, and its unsaved values, stay as they are
  return !DB.value(QStringLiteral("select first 1 1 from KX_WPF_PROG_WART_WYK B inner join KX_WPF_PROG_POZ P on (P.IDD = "
                                  "B.ID_WPF_PROG_POZ) inner join KX_WPF_PROG W on (W.ID_WPF_PROG = P.ID_WPF_PROG) inner "
                                  "join KX_UCHWALY_N U on (U.ID_UCHWALY = W.ID_UCHWALY) inner join KX_S_WPF S on (S.ID = "
                                  "P.ID_S_POZ) where P.ID_WPF_PROG = :ID_WPF_PROG and S.ID_ALIAS = 'S100' and U.DATA_UOD "
                                  "between S.DATA_OD and S.DATA_DO and B.WARTOSC = 0"),
                   {{QStringLiteral("ID_WPF_PROG"), idWersji}})
              .isNull();
}

// Sums run over all rows with the filter off, and then the formulas from the first column.
void TWPFwykonanieDane::Przelicz() {
  db::DetachedEvents zdarzenia(MemTabela);
  const bool filtrowany = MemTabela.isFiltered();
  MemTabela.setFiltered(false);
  sumy_.AutoSumuj();
  MemTabela.setFiltered(filtrowany);
  if (!Zakres.isEmpty()) ObliczWzory(Zakres.first().ROK, Zakres.first().OKRES, true);
}

// A missing version row reads as null, which converts to 0, so the flag becomes false.
void TWPFwykonanieDane::WczytajDlugRecznie() {
  dlugRecznie_ = DB.value(QStringLiteral("select DLUGWYKRECZNIE from KX_WPF_PROG where ID_WPF_PROG = :W"),
                          {{QStringLiteral("W"), idWersji_}})
                     .toInt() == 1;
}

// Setting the same value does nothing. The M100 row's formula is loaded again so the engine takes
// the new flag. Switching to manual keeps the typed values; switching back recomputes everything.
void TWPFwykonanieDane::UstawDlugRecznie(bool wartosc) {
  if (wartosc == dlugRecznie_) return;
  dlugRecznie_ = wartosc;
  zmieniony_ = true;
  const QString m100 = IdPozycjiAliasu(QStringLiteral("M100"));
  if (!m100.isEmpty()) silnik_->WczytajWzorWiersza(m100);
  if (!dlugRecznie_) Przelicz();
}

void TWPFwykonanieDane::ZapiszDlugRecznie() {
  if (!JestRobocza()) return;
  DB.execute(QStringLiteral("update KX_WPF_PROG B set B.DLUGWYKRECZNIE = :WARTOSC where B.ID_WPF_PROG = :ID_WPF_PROG"),
             {{QStringLiteral("WARTOSC"), dlugRecznie_ ? 1 : 0}, {QStringLiteral("ID_WPF_PROG"), idWersji_}});
}

// Draft versions only; rows of kind 1 or more are skipped. A row's position comes from pozycje_,
// then from nowePozycje_, or is inserted, and an AppError is thrown when no IDD comes back. All
// stored values of the position are deleted and one value per column is inserted. Returns whether
// any position was inserted.
bool TWPFwykonanieDane::Zapisz() {
  if (!JestRobocza()) return false;
  // New positions stay apart from pozycje_ until ZapisZatwierdzony merges them, so each call
  // starts this list anew.
  nowePozycje_.clear();
  db::Statement nowa(DB, QStringLiteral("insert into KX_WPF_PROG_POZ (IDD, ID_WPF_PROG, ID_S_POZ) values (0, :W, :S) "
                                        "returning IDD"));
  db::Statement usun(DB, QStringLiteral("delete from KX_WPF_PROG_WART_WYK where ID_WPF_PROG_POZ = :ID_WPF_PROG_POZ"));
  db::Statement wstaw(DB, QStringLiteral("insert into KX_WPF_PROG_WART_WYK (ID, ID_WPF_PROG_POZ, ROK, OKRES, WARTOSC) "
                                         "values (0, :ID_WPF_PROG_POZ, :ROK, :OKRES, :WARTOSC)"));
  db::DetachedEvents zdarzenia(MemTabela);
  const db::Bookmark miejsce = MemTabela.bookmark();
  for (MemTabela.first(); !MemTabela.eof(); MemTabela.next()) {
    if (MemTabela.fieldByName(QStringLiteral("TYPSLOWNIKA")).value().toInt() >= 1) continue;
    const QString id = MemTabela.fieldByName(QStringLiteral("ID")).value().toString().trimmed();
    int idd = pozycja(id);
    if (idd == 0) idd = nowePozycje_.value(id, 0);
    if (idd == 0) {
      nowa.setParam(QStringLiteral("W"), idWersji_);
      nowa.setParam(QStringLiteral("S"), id);
      nowa.execute();
      if (!nowa.next() || nowa.value(0).toInt() == 0)
        throw AppError(QStringLiteral("Nie można dodać nowego ID/") + id + QStringLiteral(" dla pozycji WPF-wykonanie"));
      idd = nowa.value(0).toInt();
      nowa.close();
      nowePozycje_.insert(id, idd);
    }
    usun.setParam(QStringLiteral("ID_WPF_PROG_POZ"), idd);
    usun.execute();
    for (const TZakres& z : Zakres) {
      wstaw.setParam(QStringLiteral("ID_WPF_PROG_POZ"), idd);
      wstaw.setParam(QStringLiteral("ROK"), z.ROK);
      wstaw.setParam(QStringLiteral("OKRES"), z.OKRES);
      wstaw.setParam(QStringLiteral("WARTOSC"), QVariant::fromValue(KwotyWPF::Kwota(MemTabela.fieldByName(z.NAZWA).value())));
      wstaw.execute();
    }
  }
  if (MemTabela.bookmarkValid(miejsce)) MemTabela.gotoBookmark(miejsce);
  return !nowePozycje_.isEmpty();
}

// New positions join pozycje_, and the value cache is rebuilt from the table, so later loads read
// what was saved; rows without a position are left out.
void TWPFwykonanieDane::ZapisZatwierdzony() {
  for (auto it = nowePozycje_.cbegin(); it != nowePozycje_.cend(); ++it) pozycje_.insert(it.key(), it.value());
  nowePozycje_.clear();
  // what is stored now is what the table holds
  wartosci_.clear();
  for (int i = 0; i < MemTabela.rowCount(); ++i) {
    const int idd = pozycja(MemTabela.valueAt(i, MemTabela.fieldByName(QStringLiteral("ID"))).toString().trimmed());
    if (idd == 0) continue;
    for (const TZakres& z : Zakres)
      wartosci_.insert(kluczWartosci(idd, z.ROK, z.OKRES), KwotyWPF::Kwota(MemTabela.valueAt(i, MemTabela.fieldByName(z.NAZWA))));
  }
  zmieniony_ = false;
}

// The database path is read from a configuration file whose name sits in WIN.INI; when either is
// empty it returns false, with an information box only if zglosBrak. Connection errors return
// false, with an error box only if zglosBlad. An open connection is closed before reconnecting.
bool TWPFwykonanieDane::PolaczZBazaWendaro(bool zglosBrak, bool zglosBlad) {
  try {
    TProfile ini;
    ini.setFileName(QStringLiteral("WIN.INI"));
    ini.setSection(QStringLiteral("TALVENA"));
    ini.setEntry(QStringLiteral("WENDARO"));
    const QString plik = ini.Text().trimmed();
    QString baza;
    if (!plik.isEmpty()) {
      TProfile w;
      w.setFileName(plik);
      w.setSection(QStringLiteral("ConfigWendaro"));
      w.setEntry(QStringLiteral("GDBPath"));
      baza = w.Text().trimmed();
    }
    if (baza.isEmpty()) {
      if (zglosBrak)
        gui::messageBox().show(QStringLiteral("Brak poprawnej konfiguracji programu Wendaro w systemie Windows.\r\nDane nie "
                                              "zostaną pobrane."),
                               QStringLiteral("Informacja"), gui::MsgIcon::Information);
      return false;
    }
    if (WendaroBaza.isOpen()) WendaroBaza.close();
    db::ConnectParams p = db::ConnectParams::fromDatabaseString(baza);
    p.user = ParamsKX().WendaroUzytkownik();
    p.password = ParamsKX().WendaroHaslo();
    WendaroBaza.open(p);
    return true;
  } catch (const std::exception& e) {
    if (zglosBlad)
      gui::messageBox().show(QStringLiteral("Wystąpił błąd dostępu do danych programu Wendaro.\r\n(Proszę sprawdzić "
                                            "poprawność konfiguracji programu Wendaro w systemie Windows)\r\n\r\n"
                                            "{D448B119-E86E-4351-8E5C-35EA7C673372: ") +
                                 QString::fromUtf8(e.what()) + QLatin1Char('}'),
                             QStringLiteral("Błąd"), gui::MsgIcon::Error);
    return false;
  }
}

// Draft versions only. Each statement is keyed by dictionary ID and column definition ID; source 1
// runs on the second connection, source 2 on this database, other sources are ignored. Only rows
// with SUMA 1 get values. The filter is off and the position is restored at the end.
bool TWPFwykonanieDane::PobierzDane(bool /*postep*/) {
  if (!JestRobocza()) return false;
  db::DetachedEvents zdarzenia(MemTabela);
  const bool filtrowany = MemTabela.isFiltered();
  MemTabela.setFiltered(false);
  const db::Bookmark miejsce = MemTabela.bookmark();

  // the statements of the version's columns: (row ID, column definition) -> source and text
  struct TZapytanie {
    int zrodlo;
    QString sql;
  };
  QHash<QString, TZapytanie> zapytania;
  db::Statement q(DB, QStringLiteral("select B.ID_S_WPF, B.ID_S_KOLUM, B.ZRODLO, B.SQL from KX_WPF_SQL B"));
  q.execute();
  bool saWendaro = false;
  while (q.next()) {
    const QString klucz = tekstPola(q, "ID_S_WPF") + QLatin1Char('|') + q.value(1).toString();
    const TZapytanie z{q.value(2).toInt(), q.value(3).toString()};
    zapytania.insert(klucz, z);
  }
  q.close();
  // A first pass only finds out whether any row needs the second connection, so a warning is shown
  // when that connection fails.
  for (MemTabela.first(); !MemTabela.eof(); MemTabela.next()) {
    const QString id = MemTabela.fieldByName(QStringLiteral("ID")).value().toString().trimmed();
    for (const TZakres& z : Zakres) {
      const auto it = zapytania.constFind(id + QLatin1Char('|') + QString::number(z.ID_S_KOLUM));
      if (it != zapytania.constEnd() && it->zrodlo == 1 && !it->sql.trimmed().isEmpty()) saWendaro = true;
    }
  }

  const bool wendaro = PolaczZBazaWendaro(false, false);
  if (!wendaro && saWendaro)
    gui::messageBox().show(QStringLiteral("Brak poprawnej konfiguracji programu Wendaro w systemie Windows.\r\nPozycje "
                                          "pobierające dane z programu Wendaro nie zostaną wypełnione."),
                           QStringLiteral("Ostrzeżenie"), gui::MsgIcon::Warning);
  // Starts true, so any run that reaches the end without an outer error marks the page changed,
  // even when no cell was written.
  bool zmienione = true;
  try {
    bool dalej = true;
    for (int k = 0; dalej && k < Zakres.size(); ++k) {
      const TZakres& z = Zakres[k];
      for (MemTabela.first(); dalej && !MemTabela.eof(); MemTabela.next()) {
        if (MemTabela.fieldByName(QStringLiteral("SUMA")).value().toInt() != 1) continue;
        const QString id = MemTabela.fieldByName(QStringLiteral("ID")).value().toString().trimmed();
        const auto it = zapytania.constFind(id + QLatin1Char('|') + QString::number(z.ID_S_KOLUM));
        if (it == zapytania.constEnd() || it->sql.trimmed().isEmpty()) continue;
        const bool naWendaro = it->zrodlo == 1;
        // Source 1 rows are skipped without a connection, and sources other than 1 and 2 always.
        if (!naWendaro && it->zrodlo != 2) continue;
        if (naWendaro && !wendaro) continue;
        const WPFzapytanie::TMakraWykonania m{z.ROK, z.MIESIAC, z.DZIEN, idUchwaly_, dataUod_};
        const QString sql = WPFzapytanie::MakraWykonania(it->sql, m, naWendaro);
        // A failing statement asks whether to go on; any answer but Yes, or a failure of the box
        // itself, stops both loops.
        try {
          const Currency w = WPFzapytanie::Wartosc(naWendaro ? WendaroBaza : DB, sql);
          MemTabela.edit();
          MemTabela.fieldByName(z.NAZWA).setValue(QVariant::fromValue(w));
          MemTabela.post();
        } catch (const std::exception& e) {
          const QString t =
              QStringLiteral("Wystąpił błąd:\r\n\r\n{") + QString::fromUtf8(e.what()).trimmed() +
              QStringLiteral("}\r\n\r\nw trakcie pobierania wartości dla pozycji:\r\n\"") +
              MemTabela.fieldByName(QStringLiteral("KOD")).value().toString() + QLatin1Char(' ') +
              MemTabela.fieldByName(QStringLiteral("SKROT")).value().toString() + QStringLiteral("\"\r\nw kolumnie:\r\n\"") +
              z.TYTUL + QStringLiteral("\"\r\n\r\nCzy kontynuować pobieranie wartości dla pozostałych pozycji/kolumn?");
          gui::MsgButton b = gui::MsgButton::No;
          try {
            b = gui::messageBox().show(t, QStringLiteral("Błąd"), gui::MsgIcon::Error, gui::MsgButtons::YesNo);
          } catch (...) {
            b = gui::MsgButton::No;
          }
          if (b != gui::MsgButton::Yes) dalej = false;
        }
      }
    }
  } catch (const std::exception& e) {
    zmienione = false;
    gui::messageBox().show(QStringLiteral("Wystąpił błąd w czasie pobierania danych WPF-wykonanie.\r\n\r\n"
                                          "815D4950-2F20-4FDF-A6C4-E85519AD07BB: ") +
                               QString::fromUtf8(e.what()),
                           QStringLiteral("Błąd"), gui::MsgIcon::Error);
  }
  if (zmienione) zmieniony_ = true;
  if (WendaroBaza.isOpen()) WendaroBaza.close();
  bool wynik = false;
  // zmieniony_ may hold an earlier change, so sums and formulas also rerun after a failed fetch
  // when the page was already changed.
  if (zmieniony_) {
    sumy_.AutoSumuj();
    if (!Zakres.isEmpty()) ObliczWzory(Zakres.first().ROK, Zakres.first().OKRES, false);
    wynik = true;
  }
  MemTabela.setFiltered(filtrowany);
  if (MemTabela.bookmarkValid(miejsce)) MemTabela.gotoBookmark(miejsce);
  return wynik;
}

// Nothing happens for source 0. The source positions are read before the version is switched,
// since ZamknijWersje and OtworzWersje replace the caches; the copy stops when the target does not
// open. Each value is updated in place or inserted when no row matched, so target values the
// source lacks stay. Errors are shown and rethrown.
void TWPFwykonanieDane::KopiujZWersji(int zrodlo, int cel) {
  if (zrodlo == 0) return;
  try {
    QVector<QPair<QString, int>> pozycjeZrodla;
    db::Statement p(DB, QStringLiteral("select IDD, ID_S_POZ from KX_WPF_PROG_POZ where ID_WPF_PROG = :W order by IDD"));
    p.setParam(QStringLiteral("W"), zrodlo);
    p.execute();
    QSet<QString> byly;
    while (p.next()) {
      const QString id = p.value(1).toString().trimmed();
      // The first IDD of each dictionary ID is kept, in IDD order, as OtworzWersje does.
      if (!byly.contains(id)) pozycjeZrodla.append({id, p.value(0).toInt()});
      byly.insert(id);
    }
    p.close();
    ZamknijWersje();
    if (!OtworzWersje(cel)) return;
    db::Statement nowa(DB, QStringLiteral("insert into KX_WPF_PROG_POZ (IDD, ID_WPF_PROG, ID_S_POZ) values (0, :W, :S) returning IDD"));
    db::Statement wartosci(DB, QStringLiteral("select b.ROK, b.OKRES, b.WARTOSC from KX_WPF_PROG_WART_WYK b where "
                                              "b.ID_WPF_PROG_POZ = :ID_WPF_PROG_POZ"));
    db::Statement zmien(DB, QStringLiteral("update KX_WPF_PROG_WART_WYK b set b.WARTOSC = :WARTOSC where b.ID_WPF_PROG_POZ = "
                                           ":ID_WPF_PROG_POZ and b.ROK = :ROK and b.OKRES = :OKRES"));
    db::Statement wstaw(DB, QStringLiteral("insert into KX_WPF_PROG_WART_WYK (ID, ID_WPF_PROG_POZ, ROK, OKRES, WARTOSC) values "
                                           "(0, :ID_WPF_PROG_POZ, :ROK, :OKRES, :WARTOSC)"));
    for (const auto& [id, iddZrodla] : pozycjeZrodla) {
      int idd = pozycja(id);
      if (idd == 0) {
        nowa.setParams({{QStringLiteral("W"), cel}, {QStringLiteral("S"), id}});
        nowa.execute();
        if (!nowa.next() || nowa.value(0).toInt() == 0)
          throw AppError(QStringLiteral("Nie można dodać nowego ID/") + id + QStringLiteral(" dla pozycji WPF-wykonanie"));
        idd = nowa.value(0).toInt();
        nowa.close();
        pozycje_.insert(id, idd);
      }
      struct TW {
        QVariant rok, okres, wartosc;
      };
      QVector<TW> w;
      wartosci.setParam(QStringLiteral("ID_WPF_PROG_POZ"), iddZrodla);
      // A position's values are read in full and the statement closed before any update or insert
      // runs.
      wartosci.execute();
      while (wartosci.next()) w.append({wartosci.value(0), wartosci.value(1), wartosci.value(2)});
      wartosci.close();
      for (const TW& x : w) {
        const QVariantMap par{{QStringLiteral("ID_WPF_PROG_POZ"), idd},
                              {QStringLiteral("ROK"), x.rok},
                              {QStringLiteral("OKRES"), x.okres},
                              {QStringLiteral("WARTOSC"), x.wartosc}};
        zmien.setParams(par);
        zmien.execute();
        if (zmien.rowsAffected() > 0) continue;
        wstaw.setParams(par);
        wstaw.execute();
      }
    }
    // Reopened so the caches hold the copied values and new positions.
    OtworzWersje(cel);
  } catch (const std::exception& e) {
    gui::messageBox().show(QStringLiteral("Błąd w trakcie kopiowania danych z poprzedniej wersji WPF-wykonanie\r\n\r\n(") +
                               QString::fromUtf8(e.what()) + QLatin1Char(')'),
                           QStringLiteral("Błąd"), gui::MsgIcon::Error);
    throw;
  }
}

// Four aliases get their marker before the first comma, or at the very start when the name has
// none ("Abc, def" becomes "Abc [7], def"); the others in the second table get it appended. The
// trimmed code drops the level-1 indent.
QString TWPFwykonanieDane::NazwaWydruku(const QString& kod, const QString& nazwa, const QString& alias) {
  static const QHash<QString, QString> wstawiane = {{QStringLiteral("A100"), QStringLiteral(" [7]")},
                                                    {QStringLiteral("B100"), QStringLiteral(" [8]")},
                                                    {QStringLiteral("J100"), QStringLiteral(" [13]")},
                                                    {QStringLiteral("M100"), QStringLiteral(" [16]")}};
  static const QHash<QString, QString> dopisywane = {
      {QStringLiteral("B110"), QStringLiteral(" [9]")},  {QStringLiteral("B120"), QStringLiteral(" [10]")},
      {QStringLiteral("B150"), QStringLiteral(" [11]")}, {QStringLiteral("E100"), QStringLiteral(" [12]")},
      {QStringLiteral("K100"), QStringLiteral(" [14]")}, {QStringLiteral("L100"), QStringLiteral(" [15]")},
      {QStringLiteral("M110"), QStringLiteral(" [17]")}, {QStringLiteral("N100"), QStringLiteral(" [18]")},
      {QStringLiteral("O100"), QStringLiteral(" [19]")}, {QStringLiteral("O110"), QStringLiteral(" [20]")},
      {QStringLiteral("P100"), QStringLiteral(" [21]")}};
  QString n = nazwa.trimmed();
  if (wstawiane.contains(alias)) {
    const int przecinek = n.indexOf(QLatin1Char(','));
    n.insert(przecinek < 0 ? 0 : przecinek, wstawiane.value(alias));
  } else if (dopisywane.contains(alias)) {
    n += dopisywane.value(alias);
  }
  return kod.trimmed() + QLatin1Char(' ') + n;
}

// One print row per row with DRUKOWANIE 1 and per printable column. P100 prints TAK for zero or
// more and NIE below; rows with empty amounts print nothing; result type 1 prints TAK when
// non-zero. Other rows print the amount, or with a comparison page the difference against its row
// of the same alias, e.g. 1000 here and 800 there print 200. The cursor ends on the first row.
void TWPFwykonanieDane::WypelnijWydrukWartosci(db::MemTable& wydruk, TWPFwykonanieDane* porownanie, bool bezRokuPrzed) {
  polaWydruku(wydruk);
  wydruk.emptyTable();
  const auto pole = [this](const char* n) -> db::Field& { return MemTabela.fieldByName(QLatin1String(n)); };
  for (MemTabela.first(); !MemTabela.eof(); MemTabela.next()) {
    if (pole("DRUKOWANIE").value().toInt() != 1) continue;
    const QString alias = pole("ID_ALIAS").value().toString().trimmed();
    for (const TZakres& z : Zakres) {
      if (!kolumnaDrukowana(z, bezRokuPrzed)) continue;
      const Currency w = KwotyWPF::Kwota(MemTabela.fieldByName(z.NAZWA).value());
      QString wartosc;
      if (alias == QLatin1String("P100"))
        wartosc = w >= Currency() ? QStringLiteral("TAK [**]") : QStringLiteral("NIE [**]");
      else if (pole("CZY_PUSTE_KWOTY").value().toString() == QLatin1String("T"))
        wartosc.clear();
      else if (pole("AUTOSUMA_TYP_W").value().toInt() == 1)
        wartosc = w.isZero() ? QStringLiteral("NIE") : QStringLiteral("TAK");
      else {
        wartosc = tekstKwoty(w);
        if (porownanie) {
          const QString id = porownanie->IdPozycjiAliasu(alias);
          if (!id.isEmpty() && porownanie->MemTabela.findField(z.NAZWA))
            wartosc = tekstKwoty(w - porownanie->Wartosc(id, z.NAZWA));
        }
      }
      dodajWierszWydruku(wydruk, NazwaWydruku(pole("KOD").value().toString(), pole("NAZWA").value().toString(), alias),
                         z.TYTUL, pole("POZIOM").value(), wartosc, pole("ID").value(), pole("KOLEJ").value());
    }
  }
  MemTabela.first();
}

// Columns marked "T" never print; with bezRokuPrzed the whole-year column of the year before
// rokOd_ is left out too, while its "k3" column still prints.
bool TWPFwykonanieDane::kolumnaDrukowana(const TZakres& z, bool bezRokuPrzed) const {
  if (z.NIEDRUKOWALNA.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0) return false;
  return !(bezRokuPrzed && z.ROK == rokOd_ - 1 && z.OKRES.isEmpty());
}

// Prints only the control table's current row, one line per printable column; a comparison with no
// value for that ID leaves the plain amount.
void TWPFwykonanieDane::WypelnijWydrukArt243(db::MemTable& wydruk, TWPFwykonanieDane* porownanie, bool bezRokuPrzed) {
  polaWydruku(wydruk);
  wydruk.emptyTable();
  if (!Art243uofp.isActive() || Art243uofp.isEmpty()) return;
  const QVariant id = Art243uofp.fieldByName(QStringLiteral("ID")).value();
  const QString nazwa = Art243uofp.fieldByName(QStringLiteral("NAZWA")).value().toString();
  const QVariant kolej = Art243uofp.fieldByName(QStringLiteral("KOLEJ")).value();
  // the control rows are out of the filtered page: their level is the dictionary's
  const QVariant poziom = slownik_->isActive() ? slownik_->lookup(QStringLiteral("ID"), id, QStringLiteral("POZIOM")) : QVariant();
  for (const TZakres& z : Zakres) {
    if (!kolumnaDrukowana(z, bezRokuPrzed)) continue;
    const Currency w = KwotyWPF::Kwota(Art243uofp.fieldByName(z.NAZWA).value());
    QString wartosc = tekstKwoty(w);
    if (porownanie && porownanie->Art243uofp.isActive() && porownanie->Art243uofp.findField(z.NAZWA)) {
      const QVariant p = porownanie->Art243uofp.lookup(QStringLiteral("ID"), id, z.NAZWA);
      if (!p.isNull()) wartosc = tekstKwoty(w - KwotyWPF::Kwota(p));
    }
    dodajWierszWydruku(wydruk, nazwa, z.TYTUL, poziom, wartosc, id, kolej);
  }
}

// Does nothing when the column is not found or is the last one, since i then ends at or past the
// last index. The manual-debt flag is off while the M100 formula is reloaded and the formulas run
// from the next column, e.g. 2024 when 2023 is given. The flag and the formula are restored
// afterwards, also before an error is rethrown.
void TWPFwykonanieDane::ObliczKolejneKwotyDlugu(const QString& kolumna) {
  int i = 0;
  while (i < Zakres.size() && Zakres[i].NAZWA != kolumna) ++i;
  if (i + 1 >= Zakres.size()) return;
  // A pending edit is posted so the run reads the value just typed.
  if (MemTabela.isEditing()) MemTabela.post();
  const QString m100 = IdPozycjiAliasu(QStringLiteral("M100"));
  if (m100.isEmpty()) return;
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Obliczanie kwot automatycznych długu w „Wykonaniu”..."));
  const bool reczny = dlugRecznie_;
  dlugRecznie_ = false;
  try {
    db::DetachedEvents zdarzenia(MemTabela);
    silnik_->WczytajWzorWiersza(m100);
    ObliczWzory(Zakres[i + 1].ROK, Zakres[i + 1].OKRES, false);
  } catch (...) {
    dlugRecznie_ = reczny;
    silnik_->WczytajWzorWiersza(m100);
    throw;
  }
  dlugRecznie_ = reczny;
  silnik_->WczytajWzorWiersza(m100);
  zmieniony_ = true;
}
