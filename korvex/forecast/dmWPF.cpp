/*
 * A data module for one forecast version. It loads the version row and its act, then fills three
 * in-memory tables from the dictionary KX_S_WPF and the stored values: per-year amounts,
 * year-on-year indicators and control quantities. After each post it recomputes autosums, formulas
 * and indicators, and Zapisz writes everything back in one transaction. Calls go in this order:
 * constructor, then OtworzWersje, then editing, then Zapisz. FKolumnaPrognozy tells the post
 * handlers which year column they act on, and pozycje_ maps dictionary IDs to the stored position
 * keys (IDD).
 */
#include "korvex/forecast/dmWPF.h"

#include "common/Util.h"
#include "korvex/credits/Wejscia.h"
#include "korvex/forecast/KwotyWPF.h"
#include "korvex/forecast/WPFzapytanie.h"
#include "korvex/forecast/fmWPFWersje.h"
#include "korvex/shell/dmMain.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"

namespace {

// Dictionary fields copied into every forecast row. DefinicjePrognozy picks each field's type from
// its name, and WczytajWartosci pairs each entry with the KX_S_WPF field of the same name.
const char* const kPolaPrognozy[] = {"ID", "KOLEJ", "KOD", "SKROT", "NAZWA", "POZIOM", "PARENT", "SUMA", "EDYCJA",
                                     "USUWANIE", "DRUKOWANIE", "POKAZYWANIE", "DATA_OD", "DATA_DO", "UWAGI", "VERALG",
                                     "AUTOSUMA", "AUTOSUMA_TYP", "AUTOSUMA_EXCEPTNOLOCK", "TYPSLOWNIKA", "ID_ALIAS",
                                     "CZY_PUSTE_KWOTY", "CZY_SQL_NA_STARCIE", "CZY_ZAOKRAGLAJ"};
// The same list for indicator rows; they carry no dates, remarks or edit flags.
const char* const kPolaWskaznikow[] = {"ID", "KOLEJ", "SUMA", "POZIOM", "KOD", "SKROT", "NAZWA", "DRUKOWANIE",
                                       "AUTOSUMA_TYP", "TYPSLOWNIKA", "ID_ALIAS", "CZY_PUSTE_KWOTY",
                                       "CZY_SQL_NA_STARCIE", "CZY_ZAOKRAGLAJ"};


void bladBox(const QString& t) { gui::messageBox().show(t, QStringLiteral("Błąd"), gui::MsgIcon::Error); }

}  // namespace

// The version row is read first because the act's ID comes from it. qryProg stays closed here, so
// OtworzWersje uses idWersji as given.
TdtmWPF::TdtmWPF(db::Connection& db, int idWersji) : KX_S_WPF(db), qryProg(db), DB(db) {
  FIdWczytanejWersji = idWersji;
  wczytajWersje(idWersji);
  wczytajUchwale(idUchwalyWersji_);
  utworzModuly();
}

// The version is not known yet (-1). qryProg lists the act's versions for this year in WERSJA
// order, and OtworzWersje opens whichever row is current. FRok is assigned after wczytajUchwale,
// so the year passed in replaces the act's ROKB.
TdtmWPF::TdtmWPF(db::Connection& db, int idUchwaly, const QString& rok) : KX_S_WPF(db), qryProg(db), DB(db) {
  FIdWczytanejWersji = -1;
  wczytajUchwale(idUchwaly);
  FRok = rok;
  utworzModuly();
  qryProg.setSql(QStringLiteral("select * from KX_WPF_PROG where ROK = :ROK and ID_UCHWALY = :ID_UCHWALY order by WERSJA"));
  qryProg.addCalcField(QStringLiteral("C_STATUS"), db::FieldType::String, 30);
  // C_STATUS is computed for each fetched row from STATUS and from whether the approval and
  // verification dates are set.
  qryProg.onCalcFields = [](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("C_STATUS"))
        .setValue(StatusWersji(ds.fieldByName(QStringLiteral("STATUS")).value().toInt(),
                               !ds.fieldByName(QStringLiteral("DATAZATW")).isNull(),
                               !ds.fieldByName(QStringLiteral("DATAWERYF")).isNull()));
  };
  qryProg.setParam(QStringLiteral("ROK"), rok);
  qryProg.setParam(QStringLiteral("ID_UCHWALY"), idUchwaly);
  qryProg.open();
}

// Verification outranks approval. For example, status 10 with both dates set gives
// "archiwalny-zweryfikowany", and status 1 with only DATAZATW gives "zatwierdzony". Any other code
// gives an empty string.
QString TdtmWPF::StatusWersji(int status, bool zatwierdzona, bool zweryfikowana) {
  switch (status) {
    case 1:
      return zweryfikowana ? QStringLiteral("zweryfikowany") : zatwierdzona ? QStringLiteral("zatwierdzony") : QStringLiteral("otwarty");
    case 9: return QStringLiteral("przyjęty");
    case 10:
      return zweryfikowana ? QStringLiteral("archiwalny-zweryfikowany")
             : zatwierdzona ? QStringLiteral("archiwalny-zatwierdzony")
                            : QStringLiteral("archiwalny");
    case 11: return QStringLiteral("odrzucony");
    default: return {};
  }
}

// Throws when the version does not exist. The year bounds are stored as text, so they are trimmed
// and converted, and non-numeric text becomes 0. The version counts as approved whenever DATAZATW
// is not null.
void TdtmWPF::wczytajWersje(int idWersji) {
  db::Statement w(DB, QStringLiteral("select B.ROK_OD, B.ROK_DO, B.STATUS, B.DATAZATW, B.ID_UCHWALY from KX_WPF_PROG B "
                                     "where B.ID_WPF_PROG = :ID_WPF_PROG"));
  w.setParam(QStringLiteral("ID_WPF_PROG"), idWersji);
  w.execute();
  if (!w.next()) throw AppError(QStringLiteral("Błąd - nie znaleziono WPF"));
  rokOd_ = w.value(0).toString().trimmed().toInt();
  rokDo_ = w.value(1).toString().trimmed().toInt();
  status_ = w.value(2).toInt();
  zatwierdzona_ = !w.isNull(3);
  idUchwalyWersji_ = w.value(4).toInt();
  w.close();
}

// Throws when the act does not exist. FIdUchwaly is taken from the row read, not from the
// argument.
void TdtmWPF::wczytajUchwale(int idUchwaly) {
  db::Statement u(DB, QStringLiteral("select B.ROKB, B.TYPSPR, B.DATA_UOD, B.KOLEJ_U, B.ID_UCHWALY from KX_UCHWALY_N B "
                                     "where B.ID_UCHWALY = :ID_UCHWALY"));
  u.setParam(QStringLiteral("ID_UCHWALY"), idUchwaly);
  u.execute();
  if (!u.next()) throw AppError(QStringLiteral("Błąd - nie znaleziono uchwały WPF"));
  FRok = u.value(0).toString().trimmed();
  typSpr_ = u.value(1).toString().trimmed();
  dataUod_ = u.value(2).toDate();
  kolejU_ = u.value(3).toInt();
  FIdUchwaly = u.value(4).toInt();
  u.close();
}

// The user's change right is captured once here; Zapisz asks for it again. The execution data
// module follows the act type: PW and KW each have their own class, and any other type throws,
// which aborts construction.
void TdtmWPF::utworzModuly() {
  prawoZmiany_ = fmWPF::PrawoZmianyWPF();
  if (typSpr_ == QLatin1String("PW"))
    FWykonanie = std::make_unique<TWPFwykonanieDanePW>(DB);
  else if (typSpr_ == QLatin1String("KW"))
    FWykonanie = std::make_unique<TWPFwykonanieDaneKW>(DB);
  else
    throw AppError(QStringLiteral("Błąd - nieznany typ WPF"));
  // The debt amount is read through a lambda at each use, so later changes made by UstawKwoteDlugu
  // are seen without copying.
  FWykonanie->KwotaDluguWlasciciela = [this] { return FKwotaDlugu; };
  FWykonanie->UzyjSlownika(KX_S_WPF);
  memPrognoza.beforePost = [this](db::Dataset&) { memPrognozaBeforePost(); };
  memPrognoza.afterPost = [this](db::Dataset&) { memPrognozaAfterPost(); };

  // The dictionary is filtered by the act's start date; OtworzWersje sets that parameter and opens
  // it. Autosumming walks the dictionary tree through KOLEJ and PARENT.
  KX_S_WPF.setSql(QStringLiteral("select B.* from KX_S_WPF B where :DATA_S_WPF between DATA_OD and DATA_DO order by B.KOLEJ"));
  FAutosumowanie.Zbior = &memPrognoza;
  FAutosumowanie.PoleId = QStringLiteral("KOLEJ");
  FAutosumowanie.PoleSlownika = QStringLiteral("KOLEJ");
  FAutosumowanie.Slownik = &KX_S_WPF;
  FAutosumowanie.PoleKluczaSlownika = QStringLiteral("KOLEJ");
  FAutosumowanie.PoleRodzicaSlownika = QStringLiteral("PARENT");
  FInterpreter = std::make_unique<TWPFdmInterpsum>(FWykonanie.get());
  FInterpreter->Zbior = &memPrognoza;
  FInterpreter->KwotaDlugu = [this] { return FKwotaDlugu; };
  FInterpreter->CzyKwotaDluguRecznie = [this] { return FDlugRecznie; };
}

// Closing may throw, and a destructor must not let an exception out, so every error is swallowed.
TdtmWPF::~TdtmWPF() {
  try {
    memPrognoza.close();
    memWskazniki.close();
    memWielkosciKontrolne.close();
    KX_S_WPF.close();
    qryProg.close();
  } catch (...) {
  }
}

// A version is editable only when it is open (status 1), has no approval date and the user had the
// change right at construction.
bool TdtmWPF::JestRobocza() const { return status_ == 1 && !zatwierdzona_ && prawoZmiany_; }

// ------------------------------------------------------------------ opening

void TdtmWPF::DefinicjePrognozy() {
  using db::FieldType;
  // The structure is rebuilt at every opening because each version has its own year range.
  memPrognoza.UsunPola();
  memWskazniki.UsunPola();
  memWielkosciKontrolne.UsunPola();
  // Chooses a field's type from its name. ID and ID_ALIAS take 4 characters, CZY_ flags take 1,
  // DATA_ fields are dates, and UWAGI and AUTOSUMA are memos. Every other name, such as KOLEJ or
  // SUMA, becomes an integer.
  const auto stale = [](db::MemTable& t, const char* nazwa) {
    const QString n = QLatin1String(nazwa);
    if (n == QLatin1String("ID") || n == QLatin1String("ID_ALIAS")) return void(t.addField(n, FieldType::String, 4));
    if (n == QLatin1String("KOD")) return void(t.addField(n, FieldType::String, 25));
    if (n == QLatin1String("SKROT")) return void(t.addField(n, FieldType::String, 50));
    if (n == QLatin1String("NAZWA")) return void(t.addField(n, FieldType::String, 512));
    if (n.startsWith(QLatin1String("CZY_"))) return void(t.addField(n, FieldType::String, 1));
    if (n.startsWith(QLatin1String("DATA_"))) return void(t.addField(n, FieldType::Date));
    if (n == QLatin1String("UWAGI") || n == QLatin1String("AUTOSUMA")) return void(t.addField(n, FieldType::Memo));
    t.addField(n, FieldType::Integer);
  };
  for (const char* p : kPolaPrognozy) stale(memPrognoza, p);
  for (const char* p : kPolaWskaznikow) stale(memWskazniki, p);
  memWielkosciKontrolne.addField(QStringLiteral("ID"), FieldType::String, 4);
  memWielkosciKontrolne.addField(QStringLiteral("KOLEJ"), FieldType::Integer);
  memWielkosciKontrolne.addField(QStringLiteral("LP"), FieldType::String, 25);
  memWielkosciKontrolne.addField(QStringLiteral("NAZWA"), FieldType::String, 50);

  FAutosumowanie.WyczyscPola();
  FInterpreter->WyczyscPola();
  // Each year gets one amount column in the forecast and control tables. Indicators start only at
  // the second year, since each one relates a year to the year before it. For example, 2025–2028
  // gives four amount columns and three indicator columns, each with its attribute column.
  for (int rok = rokOd_; rok <= rokDo_; ++rok) {
    for (db::MemTable* t : {static_cast<db::MemTable*>(&memPrognoza), static_cast<db::MemTable*>(&memWielkosciKontrolne)}) {
      db::Field& f = t->addField(KwotyWPF::PoleRoku(rok), FieldType::Currency);
      f.setDisplayFormat(QStringLiteral(",0.00"));
      f.setEditFormat(QStringLiteral("#0.00"));
    }
    FAutosumowanie.DodajPole(KwotyWPF::PoleRoku(rok));
    FInterpreter->DodajPole(KwotyWPF::PoleRoku(rok));
    if (rok > rokOd_) {
      db::Field& w = memWskazniki.addField(KwotyWPF::PoleRoku(rok), FieldType::Currency);
      w.setDisplayFormat(QStringLiteral(",0.00%"));
      w.setEditFormat(QStringLiteral("#0.00"));
      memWskazniki.addField(KwotyWPF::PoleAtrybutu(rok), FieldType::Integer);
    }
  }
  // The tables open only after all their fields exist, because fields are added while a table is
  // closed.
  memPrognoza.open();
  memWskazniki.open();
  memWielkosciKontrolne.open();
}

void TdtmWPF::OtworzWersje() {
  // the current version: the list's current row for an act, else the one given
  if (qryProg.isActive()) {
    if (qryProg.isEmpty()) throw AppError(QStringLiteral("Błąd - nie znaleziono WPF"));
    FIdWczytanejWersji = qryProg.fieldByName(QStringLiteral("ID_WPF_PROG")).value().toInt();
  }
  wczytajWersje(FIdWczytanejWersji);
  FZmieniony = false;
  FWykonanie->UstawZmieniony(false);
  try {
    // The post handlers are detached while loading, so appending hundreds of rows does not
    // recompute after each one.
    db::DetachedEvents z1(memPrognoza), z2(memWskazniki);
    KX_S_WPF.close();
    KX_S_WPF.setParam(QStringLiteral("DATA_S_WPF"), dataUod_);
    KX_S_WPF.open();

    pozycje_.clear();
    // Rows come in ascending IDD order, so a dictionary ID stored twice keeps its first IDD.
    // WczytajWartosci and Zapisz use only that IDD.
    db::Statement poz(DB, QStringLiteral("select IDD, ID_S_POZ from KX_WPF_PROG_POZ where ID_WPF_PROG = :W order by IDD"));
    poz.setParam(QStringLiteral("W"), FIdWczytanejWersji);
    poz.execute();
    while (poz.next()) {
      const QString id = poz.value(1).toString().trimmed();
      if (!pozycje_.contains(id)) pozycje_.insert(id, poz.value(0).toInt());
    }
    poz.close();

    WczytajKwoteDlugu();
    // The dictionary must already be open here: the columns follow the version's years, and
    // WczytajWartosci walks the dictionary.
    DefinicjePrognozy();

    FWykonanie->ZamknijWersje();
    if (!FWykonanie->OtworzWersje(FIdWczytanejWersji)) throw AppError(QStringLiteral("Błąd - nie znaleziono WPF"));
    FWykonanie->UtworzKolumny();
    FWykonanie->DefinicjePol();
    FWykonanie->WczytajDlugRecznie();
    FWykonanie->Wczytaj();

    WczytajDlugRecznie();
    WczytajWartosci();
  } catch (const std::exception&) {
    Util::OznaczBlad(QStringLiteral("dmWPF-OtworzWersje"));
  }
  // the handlers are back: the fetches on opening post through them
  FKolumnaPrognozy = KwotyWPF::PoleRoku(rokOd_);
  // Only an editable version runs the fetches at opening. B150 and J110 run first. The loop skips
  // them so they are not fetched twice, and it collects every other alias whose CZY_SQL_NA_STARCIE
  // is 'T'.
  if (JestRobocza()) {
    PobierzWartosciPozycji(QStringLiteral("B150"), rokOd_, rokDo_);
    PobierzWartosciPozycji(QStringLiteral("J110"), rokOd_, rokDo_);
    QStringList inne;
    for (int i = 0; i < memPrognoza.rowCount(); ++i) {
      const QString alias = memPrognoza.valueAt(i, memPrognoza.fieldByName(QStringLiteral("ID_ALIAS"))).toString().trimmed();
      if (alias == QLatin1String("B150") || alias == QLatin1String("J110")) continue;
      if (memPrognoza.valueAt(i, memPrognoza.fieldByName(QStringLiteral("CZY_SQL_NA_STARCIE"))).toString() == QLatin1String("T"))
        inne << alias;
    }
    for (const QString& a : inne) PobierzWartosciPozycji(a, rokOd_, rokDo_);
  }
  memPrognoza.first();
  memWskazniki.first();
  // Set again because fetching other positions may leave a different year column selected.
  FKolumnaPrognozy = KwotyWPF::PoleRoku(rokOd_);
}

// The debt is the M100 position's stored value for the year before the forecast. For a 2025–2030
// forecast it is the value for 2024, and when several positions match, the first IDD wins.
void TdtmWPF::WczytajKwoteDlugu() {
  // only the value is read: loading a debt amount is no change of the version
  FKwotaDlugu = Currency();
  const QVariant v = DB.value(QStringLiteral("select first 1 cast(W.WARTOSC as DECIMAL(18,4)) from KX_WPF_PROG_WART W "
                                             "inner join KX_WPF_PROG_POZ P on (P.IDD = W.IDD) inner join KX_S_WPF S on "
                                             "(S.ID = P.ID_S_POZ) where P.ID_WPF_PROG = :W and S.ID_ALIAS = 'M100' and "
                                             "W.ROK = :ROK order by P.IDD"),
                              {{QStringLiteral("W"), FIdWczytanejWersji}, {QStringLiteral("ROK"), KwotyWPF::PoleRoku(rokOd_ - 1)}});
  FKwotaDlugu = KwotyWPF::Kwota(v);
}

void TdtmWPF::WczytajDlugRecznie() {
  // Only the stored value 1 means manual; null or any other value gives false.
  FDlugRecznie = DB.value(QStringLiteral("select DLUGRECZNIE from KX_WPF_PROG where ID_WPF_PROG = :W"),
                          {{QStringLiteral("W"), FIdWczytanejWersji}})
                     .toInt() == 1;
}

void TdtmWPF::WczytajWartosci() {
  // the stored amounts and indicators of the version's positions, by row ID and year
  QHash<QString, Currency> kwoty;
  db::Statement w(DB, QStringLiteral("select P.ID_S_POZ, W.ROK, cast(W.WARTOSC as DECIMAL(18,4)) from KX_WPF_PROG_WART W "
                                     "inner join KX_WPF_PROG_POZ P on (P.IDD = W.IDD) where P.ID_WPF_PROG = :W"));
  w.setParam(QStringLiteral("W"), FIdWczytanejWersji);
  w.execute();
  while (w.next()) {
    const QString id = w.value(0).toString().trimmed();
    // Amounts of positions missing from pozycje_ are skipped. The key is the ID plus the year
    // normalised to an integer string, so ' 2025' and '2025' match.
    if (pozycje_.value(id) == 0) continue;
    kwoty.insert(id + QLatin1Char('|') + QString::number(w.value(1).toString().trimmed().toInt()), KwotyWPF::Kwota(w.value(2)));
  }
  w.close();
  struct TWsk {
    Currency wartosc;
    QVariant attr;
  };
  QHash<QString, TWsk> wskazniki;
  // ascending years: a repeated year keeps its first value, as a walk in year order would
  db::Statement s(DB, QStringLiteral("select P.ID_S_POZ, W.ROK, cast(W.WARTOSC as DECIMAL(18,4)), W.ATTR, W.IDD from "
                                     "KX_WPF_PROG_WSK W inner join KX_WPF_PROG_POZ P on (P.IDD = W.IDD) where "
                                     "P.ID_WPF_PROG = :W order by W.IDD, W.ROK, W.IDD_WSK"));
  s.setParam(QStringLiteral("W"), FIdWczytanejWersji);
  s.execute();
  while (s.next()) {
    const QString id = s.value(0).toString().trimmed();
    // An indicator counts only when it belongs to the IDD kept for that ID, so rows of a duplicate
    // position are ignored.
    if (pozycje_.value(id) != s.value(4).toInt()) continue;
    const QString k = id + QLatin1Char('|') + QString::number(s.value(1).toString().trimmed().toInt());
    if (!wskazniki.contains(k)) wskazniki.insert(k, {KwotyWPF::Kwota(s.value(2)), s.value(3)});
  }
  s.close();

  // fields found once: the loop fills hundreds of cells
  const auto pola = [](db::Dataset& t, const auto& nazwy) {
    std::vector<std::pair<db::Field*, db::Field*>> p;
    for (const char* n : nazwy) p.emplace_back(nullptr, &t.fieldByName(QLatin1String(n)));
    return p;
  };
  auto polaPrognozy = pola(memPrognoza, kPolaPrognozy);
  auto polaWskaznikow = pola(memWskazniki, kPolaWskaznikow);
  for (auto* p : {&polaPrognozy, &polaWskaznikow})
    for (auto& [zrodlo, cel] : *p) zrodlo = &KX_S_WPF.fieldByName(cel->name());
  std::vector<db::Field*> lata, latWsk, atrybuty;
  for (int rok = rokOd_; rok <= rokDo_; ++rok) {
    lata.push_back(&memPrognoza.fieldByName(KwotyWPF::PoleRoku(rok)));
    latWsk.push_back(rok > rokOd_ ? &memWskazniki.fieldByName(KwotyWPF::PoleRoku(rok)) : nullptr);
    atrybuty.push_back(rok > rokOd_ ? &memWskazniki.fieldByName(KwotyWPF::PoleAtrybutu(rok)) : nullptr);
  }
  db::Field& sTyp = KX_S_WPF.fieldByName(QStringLiteral("TYPSLOWNIKA"));
  db::Field& sId = KX_S_WPF.fieldByName(QStringLiteral("ID"));
  db::Field& sKod = KX_S_WPF.fieldByName(QStringLiteral("KOD"));
  db::Field& sPoziom = KX_S_WPF.fieldByName(QStringLiteral("POZIOM"));
  db::Field& sSuma = KX_S_WPF.fieldByName(QStringLiteral("SUMA"));
  db::Field& pKod = memPrognoza.fieldByName(QStringLiteral("KOD"));
  db::Field& pZaokr = memPrognoza.fieldByName(QStringLiteral("CZY_ZAOKRAGLAJ"));
  db::Field& wKod = memWskazniki.fieldByName(QStringLiteral("KOD"));
  const auto kopiuj = [](const std::vector<std::pair<db::Field*, db::Field*>>& p) {
    for (const auto& [zrodlo, cel] : p) {
      const QVariant v = zrodlo->value();
      const QString& n = cel->name();
      cel->setValue(n == QLatin1String("ID") || n == QLatin1String("ID_ALIAS") ? QVariant(v.toString().trimmed()) : v);
    }
  };
  // Dictionary rows of type 2 get no rows at all. Level-1 codes are indented by five spaces. Rows
  // of type 1 are also copied into the control table.
  for (KX_S_WPF.first(); !KX_S_WPF.eof(); KX_S_WPF.next()) {
    const int typ = sTyp.value().toInt();
    if (typ == 2) continue;
    const QString id = sId.value().toString().trimmed();
    QString kod = sKod.value().toString().trimmed();
    if (sPoziom.value().toInt() == 1) kod = QStringLiteral("     ") + kod;
    const int suma = sSuma.value().toInt();

    memPrognoza.append();
    kopiuj(polaPrognozy);
    pKod.setValue(kod);
    // The flag was just copied from the dictionary into the current row, so it is read there.
    const bool zaokraglaj = pZaokr.value().toString() == QLatin1String("T");
    for (int rok = rokOd_; rok <= rokDo_; ++rok) {
      Currency k = kwoty.value(id + QLatin1Char('|') + KwotyWPF::PoleRoku(rok));
      // With the flag 'T', a stored 1234.56 is loaded as 1235 (rounded to 0 decimals).
      if (zaokraglaj) k = k.rounded(0);
      lata[size_t(rok - rokOd_)]->setValue(QVariant::fromValue(k));
    }
    memPrognoza.post();

    memWskazniki.append();
    kopiuj(polaWskaznikow);
    wKod.setValue(kod);
    // Only rows with SUMA 1 get indicators. A year with nothing stored takes FWskaznikDomyslny
    // with attribute 0. Other rows keep nulls, and Zapisz skips those.
    if (suma == 1) {
      for (int rok = rokOd_ + 1; rok <= rokDo_; ++rok) {
        const auto it = wskazniki.constFind(id + QLatin1Char('|') + KwotyWPF::PoleRoku(rok));
        const bool jest = it != wskazniki.constEnd();
        latWsk[size_t(rok - rokOd_)]->setValue(QVariant::fromValue(jest ? it->wartosc : FWskaznikDomyslny));
        atrybuty[size_t(rok - rokOd_)]->setValue(jest ? it->attr : QVariant(0));
      }
    }
    memWskazniki.post();

    if (typ == 1) {
      memWielkosciKontrolne.append();
      memWielkosciKontrolne.fieldByName(QStringLiteral("ID")).setValue(id);
      memWielkosciKontrolne.fieldByName(QStringLiteral("KOLEJ")).setValue(KX_S_WPF.fieldByName(QStringLiteral("KOLEJ")).value());
      memWielkosciKontrolne.fieldByName(QStringLiteral("LP")).setValue(kod);
      // Truncated to the control table's 50-character field.
      memWielkosciKontrolne.fieldByName(QStringLiteral("NAZWA")).setValue(KX_S_WPF.fieldByName(QStringLiteral("NAZWA")).value().toString().left(50));
      memWielkosciKontrolne.post();
    }
  }
  // Parents and formulas need every row in place, so they are loaded after the walk.
  FAutosumowanie.ParentyWczytaj(true);
  FInterpreter->WczytajWzory(rokOd_, rokDo_);
  // the indicators stay as stored: recomputing them here would turn typed ones and group values
  // into computed ones at every opening
  const bool aktualizuj = FAktualizujWskazniki;
  // The flag is cleared for this one recomputation and then restored. Passing -1 leaves FZmieniony
  // as it is, so loading does not mark the version changed.
  FAktualizujWskazniki = false;
  Przelicz(rokOd_, -1);
  FAktualizujWskazniki = aktualizuj;
}

// ------------------------------------------------------------------ editing and recomputation

Currency TdtmWPF::ZaokraglijWgPozycji(Currency kwota) const {
  // Reads the flag of the forecast table's current row; a table without the field returns the
  // amount unchanged.
  db::Field* f = memPrognoza.findField(QStringLiteral("CZY_ZAOKRAGLAJ"));
  if (f && f->value().toString() == QLatin1String("T")) return kwota.rounded(0);
  return kwota;
}

// A missing field gives a zero amount instead of throwing.
Currency TdtmWPF::kwotaPola(db::Dataset& t, const QString& pole) const {
  db::Field* f = t.findField(pole);
  return f ? KwotyWPF::Kwota(f->value()) : Currency();
}

void TdtmWPF::ustawPole(db::Dataset& t, const QString& pole, Currency k) {
  t.fieldByName(pole).setValue(QVariant::fromValue(k));
}

// Moves the table's cursor to the row with that alias. Returns false when the table is closed or
// has no such row.
bool TdtmWPF::naWiersz(db::Dataset& t, const QString& alias) {
  return t.isActive() && t.locate(QStringLiteral("ID_ALIAS"), alias);
}

// Moves the forecast cursor. An unknown alias gives an empty amount.
Currency TdtmWPF::Kwota(const QString& alias, int rok) {
  if (!naWiersz(memPrognoza, alias)) return {};
  return kwotaPola(memPrognoza, KwotyWPF::PoleRoku(rok));
}

QVariant TdtmWPF::Wskaznik(const QString& alias, int rok) {
  // The first year has no indicator column, so it gives an empty value instead of an error.
  if (!naWiersz(memWskazniki, alias) || !memWskazniki.findField(KwotyWPF::PoleRoku(rok))) return {};
  return memWskazniki.fieldByName(KwotyWPF::PoleRoku(rok)).value();
}

QVariant TdtmWPF::Atrybut(const QString& alias, int rok) {
  if (!naWiersz(memWskazniki, alias) || !memWskazniki.findField(KwotyWPF::PoleAtrybutu(rok))) return {};
  return memWskazniki.fieldByName(KwotyWPF::PoleAtrybutu(rok)).value();
}

bool TdtmWPF::UstawKwote(const QString& alias, int rok, Currency kwota) {
  // Refused when the version is read-only, the year is outside the range, the alias is unknown,
  // the row keeps empty amounts, or the interpreter has locked the cell.
  if (!JestRobocza() || rok < rokOd_ || rok > rokDo_ || !naWiersz(memPrognoza, alias)) return false;
  if (memPrognoza.fieldByName(QStringLiteral("CZY_PUSTE_KWOTY")).value().toString() == QLatin1String("T")) return false;
  if (FInterpreter->KomorkaZablokowana(KwotyWPF::PoleRoku(rok), alias)) return false;
  // The before-post handler reads these two: it rounds this column and recomputes this row's
  // indicators. The after-post handler then recomputes sums and formulas.
  FKolumnaPrognozy = KwotyWPF::PoleRoku(rok);
  FPrzeliczWskaznik = true;  // as typing a digit into the cell
  memPrognoza.edit();
  ustawPole(memPrognoza, KwotyWPF::PoleRoku(rok), kwota);
  memPrognoza.post();
  return true;
}

bool TdtmWPF::UstawWskaznik(const QString& alias, int rok, Currency wskaznik) {
  // Indicators exist only from the second year and only on rows with SUMA 1.
  if (!JestRobocza() || rok <= rokOd_ || rok > rokDo_ || !naWiersz(memWskazniki, alias)) return false;
  if (memWskazniki.fieldByName(QStringLiteral("SUMA")).value().toInt() != 1) return false;
  memWskazniki.edit();
  ustawPole(memWskazniki, KwotyWPF::PoleRoku(rok), wskaznik);
  // Attribute 0 marks the default value and -1 a typed one. wskaznikZKwot marks computed values
  // with -2.
  memWskazniki.fieldByName(KwotyWPF::PoleAtrybutu(rok)).setValue(wskaznik == FWskaznikDomyslny ? 0 : -1);
  memWskazniki.post();
  FZmieniony = true;
  return true;
}

void TdtmWPF::memPrognozaBeforePost() {
  db::Field* f = memPrognoza.findField(FKolumnaPrognozy);
  if (!f) return;
  // A null cell becomes zero first, so rounding and the stored value always have an amount.
  if (f->isNull()) f->setValue(QVariant::fromValue(Currency()));
  f->setValue(QVariant::fromValue(ZaokraglijWgPozycji(kwotaPola(memPrognoza, FKolumnaPrognozy))));
  if (FPrzeliczWskaznik) {
    wskaznikZKwot(FKolumnaPrognozy.toInt());
    FPrzeliczWskaznik = false;
  }
}

// The indicators of the year of the posted row (and of the next year when computed).
void TdtmWPF::wskaznikZKwot(int y) {
  const QString id = memPrognoza.fieldByName(QStringLiteral("ID")).value().toString();
  if (!memWskazniki.locate(QStringLiteral("ID"), id)) return;
  if (memWskazniki.fieldByName(QStringLiteral("SUMA")).value().toInt() != 1) return;
  memWskazniki.edit();
  // The first year has no indicator column. The year's indicator is computed from this year's
  // amount and last year's, and it is marked computed (-2).
  if (y > rokOd_) {
    ustawPole(memWskazniki, KwotyWPF::PoleRoku(y), KwotyWPF::Wskaznik(kwotaPola(memPrognoza, KwotyWPF::PoleRoku(y)), kwotaPola(memPrognoza, KwotyWPF::PoleRoku(y - 1))));
    memWskazniki.fieldByName(KwotyWPF::PoleAtrybutu(y)).setValue(-2);
  }
  // The next year's indicator also depends on this year's amount, but it is recomputed only when
  // it is marked computed. For example, editing 2026 in 2025–2028 rewrites 2027 only if 2027's
  // attribute is -2; typed and default values stay.
  if (y < rokDo_ && memWskazniki.fieldByName(KwotyWPF::PoleAtrybutu(y + 1)).value().toInt() == -2 &&
      !memWskazniki.fieldByName(KwotyWPF::PoleAtrybutu(y + 1)).isNull())
    ustawPole(memWskazniki, KwotyWPF::PoleRoku(y + 1), KwotyWPF::Wskaznik(kwotaPola(memPrognoza, KwotyWPF::PoleRoku(y + 1)), kwotaPola(memPrognoza, KwotyWPF::PoleRoku(y))));
  memWskazniki.post();
}

void TdtmWPF::memPrognozaAfterPost() {
  // Only rows with SUMA up to 2 trigger recomputation after a post.
  if (memPrognoza.fieldByName(QStringLiteral("SUMA")).value().toInt() <= 2) PrzeliczWiersz();
}

void TdtmWPF::PrzeliczWiersz() {
  const QString id = memPrognoza.fieldByName(QStringLiteral("ID")).value().toString();
  {
    // Detached so that posts made by the recomputation do not re-enter this handler.
    db::DetachedEvents zdarzenia(memPrognoza);
    const QVariant parent = memPrognoza.fieldByName(QStringLiteral("PARENT")).value();
    const QVariant sumaRodzica = memPrognoza.lookup(QStringLiteral("KOLEJ"), parent, QStringLiteral("SUMA"));
    // Autosum runs for the edited column only when the parent row (found through KOLEJ) has SUMA
    // 2.
    if (sumaRodzica.toInt() == 2) FAutosumowanie.AutoSumujPole(FKolumnaPrognozy);
    ObliczWzory(FKolumnaPrognozy.toInt());
    memWskazniki.first();
    // The change flag follows editability, so a read-only version is never marked changed.
    FZmieniony = JestRobocza();
  }
  // The recomputation moves the cursor, so it is returned to the edited row by ID.
  memPrognoza.locate(QStringLiteral("ID"), id);
}

void TdtmWPF::ObliczWzory(int rok) {
  FInterpreter->Oblicz(KwotyWPF::PoleRoku(rok));
  // Control quantities mirror the forecast rows, so they are refreshed after every formula pass.
  KopiujWielkosciKontrolne();
}

void TdtmWPF::Przelicz(int rokOd, int zmieniony) {
  // rokOd 0 means the first year. zmieniony 0 clears the change flag, -1 leaves it, and any other
  // value sets it.
  if (rokOd == 0) rokOd = rokOd_;
  const QString id = memPrognoza.isEmpty() ? QString() : memPrognoza.fieldByName(QStringLiteral("ID")).value().toString();
  {
    db::DetachedEvents z1(memPrognoza), z2(memWielkosciKontrolne);
    FAutosumowanie.AutoSumuj();
    ObliczWzory(rokOd);
    if (FAktualizujWskazniki) AktualizujWskazniki(rokOd, rokDo_);
    if (zmieniony == 0) FZmieniony = false;
    else if (zmieniony != -1) FZmieniony = true;
  }
  // Returns to the row that was current; an empty table had none.
  if (!id.isEmpty()) memPrognoza.locate(QStringLiteral("ID"), id);
}

void TdtmWPF::KopiujWielkosciKontrolne() {
  if (!memWielkosciKontrolne.isActive()) return;
  db::DetachedEvents z(memWielkosciKontrolne);
  for (int i = 0; i < memPrognoza.rowCount(); ++i) {
    // Only rows of type 1 have control rows; they are matched by ID, and IDs with no control row
    // are skipped.
    if (memPrognoza.valueAt(i, memPrognoza.fieldByName(QStringLiteral("TYPSLOWNIKA"))).toInt() != 1) continue;
    const QString id = memPrognoza.valueAt(i, memPrognoza.fieldByName(QStringLiteral("ID"))).toString();
    if (!memWielkosciKontrolne.locate(QStringLiteral("ID"), id)) continue;
    memWielkosciKontrolne.edit();
    for (int rok = rokOd_; rok <= rokDo_; ++rok)
      memWielkosciKontrolne.fieldByName(KwotyWPF::PoleRoku(rok)).setValue(memPrognoza.valueAt(i, memPrognoza.fieldByName(KwotyWPF::PoleRoku(rok))));
    memWielkosciKontrolne.post();
  }
}

void TdtmWPF::UstawKwoteDlugu(Currency kwota) {
  // Setting the same amount again does not mark the version changed.
  if (kwota != FKwotaDlugu) FZmieniony = true;
  FKwotaDlugu = kwota;
}

void TdtmWPF::UstawDlugRecznie(bool flaga) {
  if (flaga == FDlugRecznie) return;
  FDlugRecznie = flaga;
  FZmieniony = true;
  const QString m100 = IdPozycjiAliasu(QStringLiteral("M100"));
  if (!m100.isEmpty()) {
    // M100's formula is reloaded to match the new mode. Returning to computed debt recomputes
    // everything and marks the version changed (1).
    FInterpreter->WczytajWzorWiersza(m100);
    if (!FDlugRecznie) Przelicz(rokOd_, 1);
  }
}

QString TdtmWPF::IdPozycjiAliasu(const QString& alias) {
  // Empty when the dictionary is closed or has no row with that alias.
  if (!KX_S_WPF.isActive()) return {};
  const QVariant v = KX_S_WPF.lookup(QStringLiteral("ID_ALIAS"), alias, QStringLiteral("ID"));
  return v.isNull() ? QString() : v.toString().trimmed();
}

// ------------------------------------------------------------------ saving

bool TdtmWPF::Zapisz(bool pokazBledy) {
  // When the right is missing, the result is whatever dmMain::OdmowaUprawnien returns.
  if (!fmWPF::PrawoZmianyWPF()) return dmMain::OdmowaUprawnien();  // the right asked again: it may have been taken
  if (!JestRobocza()) return false;
  // Both tables are brought to browse mode before their rows are read by index.
  memPrognoza.checkBrowseMode();
  memWskazniki.checkBrowseMode();
  // Positions inserted during this save. They join pozycje_ only after the commit, so a rollback
  // leaves pozycje_ matching the database.
  QHash<QString, int> nowe;
  try {
    DB.execute(QStringLiteral("update KX_WPF_PROG B set B.DLUGRECZNIE = :WARTOSC where B.ID_WPF_PROG = :ID_WPF_PROG"),
               {{QStringLiteral("WARTOSC"), FDlugRecznie ? 1 : 0}, {QStringLiteral("ID_WPF_PROG"), FIdWczytanejWersji}});
    db::Statement nowa(DB, QStringLiteral("insert into KX_WPF_PROG_POZ (IDD, ID_WPF_PROG, ID_S_POZ) values (0, :W, :S) "
                                          "returning IDD"));
    db::Statement usunW(DB, QStringLiteral("delete from KX_WPF_PROG_WART where IDD = :IDD"));
    db::Statement usunS(DB, QStringLiteral("delete from KX_WPF_PROG_WSK where IDD = :IDD"));
    db::Statement wart(DB, QStringLiteral("insert into KX_WPF_PROG_WART (IDD_W, IDD, ROK, WARTOSC) values (0, :IDD, :ROK, :WARTOSC)"));
    db::Statement wsk(DB, QStringLiteral("insert into KX_WPF_PROG_WSK (IDD_WSK, IDD, ROK, WARTOSC, ATTR) values (0, :IDD, "
                                         ":ROK, :WARTOSC, :ATTR)"));
    // Returns the position's IDD and whether it was just inserted. A new position has no old rows,
    // so it needs no deletes.
    const auto pozycja = [&](const QString& id) {
      int idd = pozycje_.value(id, 0);
      if (idd == 0) idd = nowe.value(id, 0);
      if (idd != 0) return std::pair{idd, false};
      nowa.setParam(QStringLiteral("W"), FIdWczytanejWersji);
      nowa.setParam(QStringLiteral("S"), id);
      nowa.execute();
      nowa.next();
      idd = nowa.value(0).toInt();
      nowa.close();
      nowe.insert(id, idd);
      return std::pair{idd, true};
    };
    const db::Field& fId = memPrognoza.fieldByName(QStringLiteral("ID"));
    for (int i = 0; i < memPrognoza.rowCount(); ++i) {
      const QString id = memPrognoza.valueAt(i, fId).toString().trimmed();
      const auto [idd, nowy] = pozycja(id);
      // For an existing position, all stored values and indicators are deleted and then written
      // again for every year of the range.
      if (!nowy) {
        usunW.setParam(QStringLiteral("IDD"), idd);
        usunW.execute();
        usunS.setParam(QStringLiteral("IDD"), idd);
        usunS.execute();
      }
      for (int rok = rokOd_; rok <= rokDo_; ++rok) {
        wart.setParam(QStringLiteral("IDD"), idd);
        wart.setParam(QStringLiteral("ROK"), KwotyWPF::PoleRoku(rok));
        wart.setParam(QStringLiteral("WARTOSC"), QVariant::fromValue(KwotyWPF::Kwota(memPrognoza.valueAt(i, memPrognoza.fieldByName(KwotyWPF::PoleRoku(rok))))));
        wart.execute();
      }
      // the indicator table holds the same rows in the same order
      if (i >= memWskazniki.rowCount()) continue;
      for (int rok = rokOd_ + 1; rok <= rokDo_; ++rok) {
        const QVariant w = memWskazniki.valueAt(i, memWskazniki.fieldByName(KwotyWPF::PoleRoku(rok)));
        const QVariant a = memWskazniki.valueAt(i, memWskazniki.fieldByName(KwotyWPF::PoleAtrybutu(rok)));
        // Nulls are not stored. Rows without SUMA 1 keep nulls from loading, so they write no
        // indicators.
        if (w.isNull() || a.isNull()) continue;
        wsk.setParam(QStringLiteral("IDD"), idd);
        wsk.setParam(QStringLiteral("ROK"), KwotyWPF::PoleRoku(rok));
        wsk.setParam(QStringLiteral("WARTOSC"), QVariant::fromValue(KwotyWPF::Kwota(w)));
        wsk.setParam(QStringLiteral("ATTR"), a.toInt());
        wsk.execute();
      }
    }
    // the debt amount: the value of M100 for the year before the forecast
    const QString m100 = IdPozycjiAliasu(QStringLiteral("M100"));
    if (!m100.isEmpty()) {
      // May insert the M100 position when it is not stored yet.
      const int idd = pozycja(m100).first;
      const QVariantMap p{{QStringLiteral("IDD"), idd},
                          {QStringLiteral("ROK"), KwotyWPF::PoleRoku(rokOd_ - 1)},
                          {QStringLiteral("WARTOSC"), QVariant::fromValue(FKwotaDlugu)}};
      db::Statement zm(DB, QStringLiteral("update KX_WPF_PROG_WART set WARTOSC = :WARTOSC where IDD = :IDD and ROK = :ROK"));
      zm.setParams(p);
      zm.execute();
      // Updated in place, or inserted when no row exists for that year.
      if (zm.rowsAffected() == 0) DB.execute(QStringLiteral("insert into KX_WPF_PROG_WART (IDD_W, IDD, ROK, WARTOSC) values (0, :IDD, :ROK, :WARTOSC)"), p);
    }
    // The execution module writes inside the same transaction, so one commit covers both.
    FWykonanie->ZapiszDlugRecznie();
    FWykonanie->Zapisz();
    DB.commit();
  } catch (const std::exception& e) {
    try {
      // A failing rollback is ignored so that the original exception is the one rethrown. The
      // message box appears only when pokazBledy asks for it.
      DB.rollback();
    } catch (...) {
    }
    if (pokazBledy) bladBox(QString::fromUtf8(e.what()));
    throw;
  }
  for (auto it = nowe.cbegin(); it != nowe.cend(); ++it) pozycje_.insert(it.key(), it.value());
  // Runs only after a successful commit.
  FWykonanie->ZapisZatwierdzony();
  FZmieniony = false;
  return true;
}

namespace {
// Not owned here. UstawDtmWPF sets it while a forecast window is open and clears it when the
// window closes.
TdtmWPF* gDtmWPF = nullptr;
}  // namespace

TdtmWPF* dtmWPF() { return gDtmWPF; }

void UstawDtmWPF(TdtmWPF* modul) { gDtmWPF = modul; }
