/*
 * Implements the state object of the paragraph groups window. While it lives it borrows four
 * queries of the TdtmSlwB module and replaces their SQL, filters and filter handlers; the
 * destructor restores them. Otworz sets the defaults and loads the groups. The current group
 * (BiezacaGrupa) then drives WczytajCzlonkow and WczytajDoDodania, which rebuild the membership
 * list and the list of paragraphs not yet in the group; DodajParagraf and UsunPrzypisanie rebuild
 * the latter after every change. Przeplyw picks the W or D flow and the S_PARW or S_PARD
 * dictionary, and Rodzaj filters groups and parents on the client. Grupy2010, Grupy2019 and
 * GrupyOpisowki change whole sets of groups in one transaction each, committing pending work first
 * and rolling back on failure.
 */
#include "korvex/dictionaries/GrupyParagrafowDane.h"

#include <QDir>
#include <QFile>
#include <array>

#include "common/Util.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/dmMainAktualizacja.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/Cp1250.h"
#include "platform/sys/SilentAbort.h"

namespace {

// The open end of a validity period, used as the default end in Otworz and as DATA_DO of the
// groups made by Grupy2010. The insert and ROK_DO in Grupy2010 spell the same end as literals.
const QDate kOtwartyKoniecP(2080, 12, 31);

// One group of the 2009 public-finance act, in the order of the lines of GrPar2010.dat.
struct Grupa2010 {
  const char16_t* przeplyw;
  const char16_t* kod;
  const char16_t* rodzic;  // empty for a top-level group
  // Code of the fourth-digit set, as ZestawCyfr maps it: 2 gives 123456789, 3 gives 89, 0 all ten
  // digits.
  int par4g;
  const char16_t* nazwa;
};

// Index i pairs with line i of GrPar2010.dat. Each parent is listed before its children, so its
// key can be looked up when the child is made.
const std::array<Grupa2010, 16> kGrupy2010{{
    {u"W", u"B000", u"", 0, u"Wydatki bieżące"},
    {u"W", u"B100", u"B000", 0, u"wydatki jednostek budżetowych,"},
    {u"W", u"B110", u"B100", 0, u"wynagrodzenia i składki od nich naliczane,"},
    {u"W", u"B120", u"B100", 0, u"wydatki związane z realizacją ich statutowych zadań;"},
    {u"W", u"B200", u"B000", 0, u"dotacje i subwencje"},
    {u"W", u"B300", u"B000", 0, u"świadczenia na rzecz osób fizycznych;"},
    {u"W", u"B400", u"B000", 2,
     u"wydatki na programy finansowane z udziałem środków, o których mowa w art. 5 ust. 1 pkt 2 i 3"},
    {u"W", u"B500", u"B000", 0, u"wypłaty z tytułu poręczeń i gwarancji "},
    {u"W", u"B600", u"B000", 0, u"obsługa długu "},
    {u"W", u"M000", u"", 0, u"Wydatki majątkowe"},
    {u"W", u"M100", u"M000", 0, u"inwestycje i zakupy inwestycyjne"},
    {u"W", u"M110", u"M100", 2, u"na programy finansowane z udziałem środków, o których mowa w art. 5 ust. 1 pkt 2 i 3,"},
    {u"W", u"M120", u"M100", 0,
     u"zakup i objęcie akcji i udziałów oraz wniesienie wkładów do spółek prawa handlowego."},
    {u"D", u"DB00", u"", 0, u"Dochody bieżące"},
    {u"D", u"DM00", u"", 0, u"Dochody majątkowe"},
    {u"D", u"DM10", u"DM00", 3,
     u"z tytułu dotacji i środków na finansowanie wydatków na realizację zadań finansowanych z udziałem środków, o "
     u"których mowa w art. 5 ust. 1 pkt 2 i 3"},
}};

QString z16(const char16_t* t) { return QString::fromUtf16(t); }

void ostrzezenieGrup(const QString& tekst) { gui::messageBox().show(tekst, QStringLiteral("OSTRZEŻENIE")); }

void bladOperacji(const std::exception& e, const QString& miejsce) {
  Util::PokazBlad(&e, miejsce, QString(), false, true, nullptr, QStringLiteral("BŁĄD"));
}

// The value of a count or key query that must not fail.
int liczbaSQL(const QString& sql, const QVariantMap& p) { return dmMain::WartoscSQL(sql, p).toInt(); }

}  // namespace

// Keeps the queries' own SQL, filter handlers and filtered flags for the destructor. It then
// installs handlers that call this object's filters and registers itself with the dictionaries
// module and its flow callback.
TGrupyParagrafowDane::TGrupyParagrafowDane(TdtmSlwB& slw)
    : slw_(slw),
      grupy_(slw.qryKX_S_GRUPYP),
      czlonkowie_(slw.qryKX_GRUPY_P),
      paragrafy_(slw.qryKX_SL_PARAGRAFY),
      rodzice_(slw.tblS_GrupyP) {
  grupySql_ = grupy_.sql();
  czlonkowieSql_ = czlonkowie_.sql();
  paragrafySql_ = paragrafy_.sql();
  czlonkowieFiltr_ = czlonkowie_.onFilterRecord;
  paragrafyFiltr_ = paragrafy_.onFilterRecord;
  czlonkowieFiltrowane_ = czlonkowie_.isFiltered();
  paragrafyFiltrowane_ = paragrafy_.isFiltered();
  // These lambdas capture this, so they must be swapped out before the object dies; the destructor
  // does that.
  czlonkowie_.onFilterRecord = [this](db::Dataset& ds, bool& a) { a = CzlonekWidoczny(ds); };
  paragrafy_.onFilterRecord = [this](db::Dataset& ds, bool& a) { a = ParagrafWidoczny(ds); };
  slw_.GrupyParagrafow = this;
  dmSlwB::Powiazania().PrzeplywGrupParagrafow = [this] { return Przeplyw; };
}

// Unregisters first, so the module stops reaching into an object being destroyed. Any exception is
// swallowed because a destructor must not throw.
TGrupyParagrafowDane::~TGrupyParagrafowDane() {
  slw_.GrupyParagrafow = nullptr;
  dmSlwB::Powiazania().PrzeplywGrupParagrafow = nullptr;
  try {
    // Pending edits are cancelled so the queries are not closed with a record in edit state.
    if (czlonkowie_.isEditing()) czlonkowie_.cancel();
    if (grupy_.isEditing()) grupy_.cancel();
    czlonkowie_.close();
    czlonkowie_.setFiltered(czlonkowieFiltrowane_);
    czlonkowie_.onFilterRecord = czlonkowieFiltr_;
    czlonkowie_.setSql(czlonkowieSql_);
    paragrafy_.close();
    paragrafy_.setFiltered(paragrafyFiltrowane_);
    paragrafy_.onFilterRecord = paragrafyFiltr_;
    paragrafy_.setSql(paragrafySql_);
    // the other features are offered the print groups again
    grupy_.close();
    grupy_.setSql(grupySql_);
    // The group SQL is restored, but the filter becomes RODZAJ=0 rather than the saved one, and
    // the parent list is refreshed to match.
    for (db::SqlQuery* q : {&grupy_, &rodzice_}) {
      q->setFilter(QStringLiteral("RODZAJ=0"));
      q->setFiltered(true);
    }
    grupy_.open();
    if (rodzice_.isActive()) rodzice_.refresh();
  } catch (...) {
  }
}

// ------------------------------------------------------------------ opening and groups

void TGrupyParagrafowDane::Otworz(int rokBudzetowy) {
  // Zero or a negative year falls back to the current calendar year.
  RokBudzetowy = rokBudzetowy > 0 ? rokBudzetowy : QDate::currentDate().year();
  Rok = RokBudzetowy;
  CzlonekOd = GrupaOd = QDate(RokBudzetowy, 1, 1);
  CzlonekDo = GrupaDo = kOtwartyKoniecP;
  DzienFiltru = QDate::currentDate();
  // The kind filter is set before WczytajGrupy opens the queries, so the first load already shows
  // print groups only.
  UstawRodzaj(0);
  WczytajGrupy();
}

void TGrupyParagrafowDane::WczytajGrupy() {
  grupy_.close();
  QString sql = QStringLiteral("select * from KX_S_GRUPY_PAR_X WHERE PRZEPLYW=:PRZEPLYW ");
  // Keeps groups whose period overlaps the year. For Rok 2024, a group 2010-01-01..2080-12-31
  // passes; one ending 2023-12-31 does not.
  if (TylkoRok) sql += QStringLiteral("AND DATA_DO >= :DATAOD AND DATA_OD <= :DATADO ");
  sql += QStringLiteral(" ORDER BY KOD_R, KOD_GRPAR ");
  grupy_.setSql(sql);
  grupy_.setParam(QStringLiteral("PRZEPLYW"), LiteraPrzeplywu());
  if (TylkoRok) {
    grupy_.setParam(QStringLiteral("DATAOD"), QDate(Rok, 1, 1));
    grupy_.setParam(QStringLiteral("DATADO"), QDate(Rok, 12, 31));
  }
  grupy_.open();
  // The parent list shares the kind filter and has to show groups just created or removed.
  if (rodzice_.isActive())
    rodzice_.refresh();
  else
    rodzice_.open();
}

void TGrupyParagrafowDane::UstawRodzaj(int rodzaj) {
  Rodzaj = rodzaj;
  for (db::SqlQuery* q : {&grupy_, &rodzice_}) {
    q->setFilter(QStringLiteral("RODZAJ=%1").arg(rodzaj));
    q->setFiltered(true);
    // An inactive query takes the filter when it is opened later.
    if (q->isActive()) q->refresh();
  }
}

int TGrupyParagrafowDane::BiezacaGrupa() const {
  // An inserted row has no ID_GRPAR yet, so it counts as no group; callers treat 0 as nothing to
  // work on.
  if (!grupy_.isActive() || grupy_.currentRow() < 0 || grupy_.state() == db::DatasetState::Insert) return 0;
  return grupy_.fieldByName(QStringLiteral("ID_GRPAR")).asInteger();
}

void TGrupyParagrafowDane::NowaGrupaHarmonogramu() {
  grupy_.append();
  // PARENT 0 marks a top-level group, and PAR4GSET gets ZestawCyfr(0), all ten digits.
  grupy_.fieldByName(QStringLiteral("PARENT")).setValue(0);
  grupy_.fieldByName(QStringLiteral("PAR4G")).setValue(0);
  grupy_.fieldByName(QStringLiteral("PAR4GSET")).setValue(ZestawCyfr(0));
}

void TGrupyParagrafowDane::NowaPodgrupa() {
  // The key is read before moving, since next() changes the current row.
  const int rodzic = BiezacaGrupa();
  if (rodzic == 0) return;
  // Insert places the row before the following one, so the subgroup lands right after its parent;
  // at the end of the list it is appended.
  grupy_.next();
  if (grupy_.eof())
    grupy_.append();
  else
    grupy_.insert();
  grupy_.fieldByName(QStringLiteral("PARENT")).setValue(rodzic);
}

// ------------------------------------------------------------------ memberships

void TGrupyParagrafowDane::WczytajCzlonkow() {
  // Wydatki (1) use the S_PARW dictionary and Dochody S_PARD. Joining on HIST too gives the name
  // of the exact version the membership holds.
  const QString slownik = Przeplyw == 1 ? QStringLiteral("S_PARW") : QStringLiteral("S_PARD");
  const int grupa = BiezacaGrupa();
  db::ControlsDisabled off(czlonkowie_);
  czlonkowie_.close();
  czlonkowie_.setSql(
      QStringLiteral("select KX_GRUPY_PAR.par,KX_GRUPY_PAR.ID_GRPAR,KX_GRUPY_PAR.DATA_OD,KX_GRUPY_PAR.DATA_DO,"
                     "KX_GRUPY_PAR.HIST,SL.Nazwa from KX_GRUPY_PAR ") +
      QStringLiteral("INNER JOIN %1 SL on (SL.par=KX_GRUPY_PAR.par)and(SL.HIST=KX_GRUPY_PAR.HIST) ").arg(slownik) +
      QStringLiteral("WHERE ID_GRPAR=:ID_GRPAR ORDER BY KX_GRUPY_PAR.par"));
  czlonkowie_.setParam(QStringLiteral("ID_GRPAR"), grupa);
  // CzlonekWidoczny applies only while TylkoAktualne is set.
  czlonkowie_.setFiltered(TylkoAktualne);
  czlonkowie_.open();
}

void TGrupyParagrafowDane::WczytajDoDodania() {
  QVariant kod, nastepny;
  // The current code and the one after it are kept so the selection can be restored after
  // reopening; on the last row the "next" is the code itself.
  if (paragrafy_.isActive() && paragrafy_.currentRow() >= 0) {
    const db::Field& par = paragrafy_.fieldByName(QStringLiteral("PAR"));
    kod = par.value();
    const int r = paragrafy_.currentRow();
    nastepny = r + 1 < paragrafy_.rowCount() ? paragrafy_.valueAt(r + 1, par) : kod;
  }
  const QString slownik = Przeplyw == 1 ? QStringLiteral("S_PARW") : QStringLiteral("S_PARD");
  QDate od;
  if (BiezacaGrupa() > 0) od = grupy_.fieldByName(QStringLiteral("DATA_OD")).asDate();
  db::ControlsDisabled off(paragrafy_);
  paragrafy_.close();
  paragrafy_.setSql(
      QStringLiteral("select PAR,NAZWA,DPOCZ,DKON,HIST from %1  SLOWNIK WHERE SLOWNIK.DKON>=:DATAOD ").arg(slownik) +
      QStringLiteral("AND NOT EXISTS(SELECT * FROM KX_GRUPY_PAR WHERE ID_GRPAR=:ID AND KX_GRUPY_PAR.PAR=SLOWNIK.PAR "
                     "AND KX_GRUPY_PAR.HIST=SLOWNIK.HIST) ORDER BY SLOWNIK.PAR "));
  // Without a current group or its start date, paragraphs ending on or after 2001-01-01 are
  // offered.
  paragrafy_.setParam(QStringLiteral("DATAOD"), od.isValid() ? od : QDate(2001, 1, 1));
  paragrafy_.setParam(QStringLiteral("ID"), BiezacaGrupa());
  paragrafy_.setFiltered(true);
  paragrafy_.open();
  // After DodajParagraf the added code has left this list, so the first locate fails and the
  // following code becomes current.
  if (kod.isValid() && !paragrafy_.locate(QStringLiteral("PAR"), kod)) paragrafy_.locate(QStringLiteral("PAR"), nastepny);
}

bool TGrupyParagrafowDane::ParagrafWidoczny(db::Dataset& ds) const {
  const QDate pocz = ds.fieldByName(QStringLiteral("DPOCZ")).asDate();
  const QDate kon = ds.fieldByName(QStringLiteral("DKON")).asDate();
  // Missing dates count as open. Case 1 keeps paragraphs valid in any part of the budget year
  // (DPOCZ 2020-05-01, empty DKON, year 2024: shown). Case 2 keeps those valid on DzienFiltru, and
  // 0 or any other value shows all.
  switch (FiltrParagrafow) {
    case 1:
      return (!pocz.isValid() || pocz.year() <= RokBudzetowy) && (!kon.isValid() || kon.year() >= RokBudzetowy);
    case 2:
      return (!pocz.isValid() || pocz <= DzienFiltru) && (!kon.isValid() || DzienFiltru <= kon);
    default:
      return true;
  }
}

bool TGrupyParagrafowDane::CzlonekWidoczny(db::Dataset& ds) const {
  const QDate od = ds.fieldByName(QStringLiteral("DATA_OD")).asDate();
  const QDate do_ = ds.fieldByName(QStringLiteral("DATA_DO")).asDate();
  // Rows missing a date, or with an empty or inverted period such as 2024-03-01..2024-03-01, are
  // hidden.
  if (!od.isValid() || !do_.isValid() || od >= do_) return false;
  // Only years are compared: 2023-07-01..2024-01-31 is shown for budget year 2024.
  return od.year() <= RokBudzetowy && RokBudzetowy <= do_.year();
}

void TGrupyParagrafowDane::ZastosujFiltrParagrafow() {
  if (paragrafy_.isActive()) paragrafy_.refilter();
}

void TGrupyParagrafowDane::ZastosujFiltrCzlonkow() {
  if (!czlonkowie_.isActive()) return;
  // Re-reads TylkoAktualne, so changing the checkbox alone takes effect.
  czlonkowie_.setFiltered(TylkoAktualne);
  czlonkowie_.refilter();
}

bool TGrupyParagrafowDane::DodajParagraf(bool harmonogram) {
  const int grupa = BiezacaGrupa();
  // Returns false without a current group or a chosen paragraph.
  if (grupa == 0 || !paragrafy_.isActive() || paragrafy_.currentRow() < 0) return false;
  const QString par = paragrafy_.fieldByName(QStringLiteral("PAR")).asString();
  const int hist = paragrafy_.fieldByName(QStringLiteral("HIST")).asInteger();
  const QVariantMap klucz{{QStringLiteral("ID"), grupa}, {QStringLiteral("PAR"), par}};
  QVariantMap kluczH = klucz;
  kluczH.insert(QStringLiteral("HIST"), hist);
  // The very same code and version already in the group ends quietly with false.
  if (liczbaSQL(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_GRUPY_PAR WHERE ID_GRPAR=:ID AND PAR=:PAR AND "
                               "HIST=:HIST"),
                kluczH) > 0)
    return false;
  if (harmonogram) {
    // every membership of the code counts, also one the list hides
    db::SqlQuery kolizja(GlownyModulDanych().DB);
    // Tests for overlapping periods: an existing 2020-01-01..2024-12-31 collides with a new
    // 2024-01-01..2080-12-31. HIST is not compared, and FIRST 1 reports the earliest collision.
    kolizja.setSql(QStringLiteral("SELECT FIRST 1 DATA_OD, DATA_DO FROM KX_GRUPY_PAR WHERE ID_GRPAR=:ID AND PAR=:PAR "
                                  "AND DATA_DO >= :OD AND DATA_OD <= :DO ORDER BY DATA_OD"));
    for (auto it = klucz.begin(); it != klucz.end(); ++it) kolizja.setParam(it.key(), it.value());
    kolizja.setParam(QStringLiteral("OD"), CzlonekOd);
    kolizja.setParam(QStringLiteral("DO"), CzlonekDo);
    kolizja.open();
    if (!kolizja.isEmpty()) {
      auto data = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
      Util::KomunikatWgTytulu(
          QStringLiteral("Wybrany paragraf \"%1\" już istnieje w tej grupie,\r\n").arg(par) +
              QStringLiteral("a jego okres ważności: %1 do %2 koliduje\r\n")
                  .arg(data(kolizja.fieldByName(QStringLiteral("DATA_OD")).asDate()),
                       data(kolizja.fieldByName(QStringLiteral("DATA_DO")).asDate())) +
              QStringLiteral("z dodawanym okresem ważności (%1 do %2).").arg(data(CzlonekOd), data(CzlonekDo)),
          QStringLiteral("BŁĄD"));
      return false;
    }
  }
  // The membership list is opened if needed, so append works on an open dataset.
  if (!czlonkowie_.isActive()) WczytajCzlonkow();
  czlonkowie_.append();
  czlonkowie_.fieldByName(QStringLiteral("PAR")).setValue(par);
  czlonkowie_.fieldByName(QStringLiteral("HIST")).setValue(hist);
  czlonkowie_.fieldByName(QStringLiteral("NAZWA")).setValue(paragrafy_.fieldByName(QStringLiteral("NAZWA")).value());
  czlonkowie_.post();
  // Keeps the new membership current; the addable list is then rebuilt without it.
  czlonkowie_.locate(QStringLiteral("PAR;HIST"), {par, hist});
  WczytajDoDodania();
  return true;
}

bool TGrupyParagrafowDane::UsunPrzypisanie() {
  if (BiezacaGrupa() == 0 || !czlonkowie_.isActive() || czlonkowie_.currentRow() < 0) return false;
  // A pending edit is cancelled so remove acts on the stored row. The addable list is then rebuilt
  // so the paragraph shows there again.
  if (czlonkowie_.isEditing()) czlonkowie_.cancel();
  czlonkowie_.remove();
  WczytajDoDodania();
  return true;
}

// ------------------------------------------------------------------ whole sets of groups

QString TGrupyParagrafowDane::ZestawCyfr(int par4g) {
  // Unknown codes, 0 included, give all ten digits.
  switch (par4g) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("123456789");
    case 3: return QStringLiteral("89");
    default: return QStringLiteral("0123456789");
  }
}

// A line of 9 characters yields codes at 0 and 5. A line of 6 yields only the code at 0, because a
// code needs at least two characters left.
QStringList TGrupyParagrafowDane::KodyLinii(const QString& linia) {
  QStringList kody;
  // codes start at the 1st, 6th, 11th ... character, whatever separates them
  for (qsizetype p = 0; p + 1 < linia.size(); p += 5) kody << linia.mid(p, 3);
  return kody;
}

// Built once on first call; its 14 codes become placeholders :K0..:K13 in Grupy2019.
const QStringList& TGrupyParagrafowDane::GrupyPrzed2019() {
  static const QStringList l{QStringLiteral("B000"), QStringLiteral("B100"), QStringLiteral("B110"),
                             QStringLiteral("B120"), QStringLiteral("B200"), QStringLiteral("B300"),
                             QStringLiteral("B400"), QStringLiteral("B500"), QStringLiteral("B600"),
                             QStringLiteral("B700"), QStringLiteral("M000"), QStringLiteral("M100"),
                             QStringLiteral("M110"), QStringLiteral("M120")};
  return l;
}

const QStringList& TGrupyParagrafowDane::GrupyOd2019() {
  static const QStringList l = QStringLiteral(
                                   "B000,B1400,B1100,B1200,B1300,B1401,B1402,B1403,B1101,B1102,B1103,B1201,B1202,"
                                   "B1203,B1301,B1302,B1303,M000,M1800,M1810,M1600,M1601,M1602,M1610,M1611,M1612,"
                                   "M1620,M1630")
                                   .split(QLatin1Char(','));
  return l;
}

// Anything below DostepPelny is refused with a message, so callers only need to return false.
bool TGrupyParagrafowDane::mozeZmieniacZbiory() const {
  if (dmMain::Uprawnienie(QStringLiteral("S_GrP")) == dmMain::DostepPelny) return true;
  gui::messageBox().show(QStringLiteral("Brak uprawnień użytkownika do zmiany słownika grup paragrafów."),
                         QStringLiteral("BŁĄD"));
  return false;
}

bool TGrupyParagrafowDane::Grupy2010(const QString& folder) {
  if (!mozeZmieniacZbiory()) return false;
  // the file first: without it nothing is made and the operation can be run again
  const QString sciezka = QDir(folder).filePath(QStringLiteral("GrPar2010.dat"));
  QFile plik(sciezka);
  if (folder.isEmpty() || !plik.open(QIODevice::ReadOnly)) {
    gui::messageBox().show(QStringLiteral("Nie można odczytać pliku %1.").arg(QDir::toNativeSeparators(sciezka)),
                           QStringLiteral("BŁĄD"));
    return false;
  }
  // The text is decoded from Windows-1250 and split on LF. The CR of CRLF endings is dropped
  // before KodyLinii cuts codes.
  QStringList linie = Cp1250::decode(plik.readAll()).split(QLatin1Char('\n'));
  for (QString& l : linie)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  linie = linie.mid(0, qsizetype(kGrupy2010.size()));  // lines past the sixteenth have no group

  db::Connection& db = GlownyModulDanych().DB;
  db.commit();  // what was pending before is not part of the operation
  // Keys of the 16 groups by index, with 0 where none is known; only groups with a key get
  // paragraphs.
  std::array<int, kGrupy2010.size()> klucze{};
  Grupy2010Trwa = true;
  try {
    const QString kluczSql = QStringLiteral(
        "SELECT ID_GRPAR AS wartosc FROM KX_S_GRUPY_PAR_X WHERE KOD_GRPAR= :KOD AND RODZAJ=0 AND PRZEPLYW = :P");
    for (size_t i = 0; i < kGrupy2010.size(); ++i) {
      const Grupa2010& g = kGrupy2010[i];
      const QString kod = z16(g.kod);
      const QVariantMap p{{QStringLiteral("KOD"), kod}, {QStringLiteral("P"), z16(g.przeplyw)}};
      // An existing group only gets a warning; its key is still read below, so its paragraphs can
      // be added.
      if (liczbaSQL(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_S_GRUPY_PAR_X WHERE KOD_GRPAR= :KOD AND "
                                   "RODZAJ=0 AND PRZEPLYW = :P"),
                    p) > 0) {
        ostrzezenieGrup(QStringLiteral("Grupa o kodzie %1 już istnieje!").arg(kod));
      } else {
        int rodzic = 0;
        const QString kodRodzica = z16(g.rodzic);
        if (!kodRodzica.isEmpty())
          rodzic = std::max(0, liczbaSQL(kluczSql, {{QStringLiteral("KOD"), kodRodzica}, {QStringLiteral("P"), z16(g.przeplyw)}}));
        grupy_.append();
        auto ustaw = [this](const char* pole, const QVariant& v) { grupy_.fieldByName(QLatin1String(pole)).setValue(v); };
        ustaw("PARENT", rodzic);
        ustaw("PRZEPLYW", z16(g.przeplyw));
        ustaw("KOD_GRPAR", kod);
        ustaw("NAZWA", z16(g.nazwa));
        ustaw("DATA_OD", QDate(2010, 1, 1));
        ustaw("DATA_DO", kOtwartyKoniecP);
        // Top-level groups carry their own code in KOD_R and level 0, children their parent's code
        // and level 1. ORDER BY KOD_R in WczytajGrupy therefore keeps each family together.
        ustaw("KOD_R", kodRodzica.isEmpty() ? kod : kodRodzica);
        ustaw("LEVEL_GRP", kodRodzica.isEmpty() ? 0 : 1);
        ustaw("KOD_0", kod);
        ustaw("ROK_OD", QStringLiteral("2010"));
        ustaw("ROK_DO", QStringLiteral("2080"));
        ustaw("RODZAJ", 0);
        ustaw("PAR4G", g.par4g);
        grupy_.post();
      }
      // Read again after posting, so a new group gets its fresh key.
      klucze[i] = std::max(0, liczbaSQL(kluczSql, p));
    }
    const QString wstaw = QStringLiteral(
        "INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:PAR, :ID, '2010-01-01', "
        "'2080-12-31',0)");
    // Only lines actually read count, so groups past the file's last line get no paragraphs.
    for (qsizetype n = 0; n < linie.size(); ++n) {
      const int id = klucze[size_t(n)];
      const QString kod = z16(kGrupy2010[size_t(n)].kod);
      if (id == 0) continue;
      // A group that already has any membership is left untouched, so a rerun does not duplicate
      // entries.
      if (liczbaSQL(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_GRUPY_PAR WHERE ID_GRPAR= :ID"),
                    {{QStringLiteral("ID"), id}}) > 0) {
        ostrzezenieGrup(QStringLiteral("Dla grupy o kodzie %1 już istnieją wpisy!").arg(kod));
        continue;
      }
      // a paragraph that cannot be added is skipped (a duplicate has been reported)
      for (const QString& par : KodyLinii(linie[n]))
        dmMain::WykonajSQL(wstaw, true, false, {{QStringLiteral("PAR"), par}, {QStringLiteral("ID"), id}});
    }
    db.commit();
  } catch (const std::exception& e) {
    // Cleared first, so it is false on every exit path.
    Grupy2010Trwa = false;
    try {
      if (grupy_.isEditing()) grupy_.cancel();
      db.rollback();
      // Reloading drops rows posted in the failed transaction from the list.
      WczytajGrupy();
    } catch (...) {
    }
    // A SilentAbort ends the operation without a message.
    if (!dynamic_cast<const SilentAbort*>(&e)) bladOperacji(e, QStringLiteral("fmGrupyP-Grupy2010-K7Q2"));
    return false;
  }
  Grupy2010Trwa = false;
  // Written only after the commit succeeded.
  Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("GrPar2010"), QStringLiteral("OK"));
  WczytajGrupy();
  gui::messageBox().show(QStringLiteral("Dodano do słownika grupy paragrafów\r"
                                        "wynikające z ustawy z dnia 27 sierpnia 2009 r.\r"
                                        "o finansach publicznych (Dz. U. z dnia 24 września 2009 r.)"),
                         QStringLiteral("POTWIERDZENIE"));
  return true;
}

bool TGrupyParagrafowDane::Grupy2019(int przed2019, int od2019) {
  // With nothing to change this only reloads: no rights check and no transaction.
  if (przed2019 == 0 && od2019 == 0) {
    WczytajGrupy();
    return true;
  }
  if (!mozeZmieniacZbiory()) return false;
  db::Connection& db = GlownyModulDanych().DB;
  db.commit();
  try {
    const std::pair<const QStringList*, int> listy[] = {{&GrupyPrzed2019(), przed2019}, {&GrupyOd2019(), od2019}};
    for (const auto& [lista, wybor] : listy) {
      // Only 1 and 2 act; any other value leaves that list as it is.
      if (wybor != 1 && wybor != 2) continue;
      QStringList miejsca;
      // 1 reopens the groups with the open end; 2 closes them on 2018-12-31.
      QVariantMap p{{QStringLiteral("DATA_DO"), wybor == 1 ? kOtwartyKoniecP : QDate(2018, 12, 31)}};
      for (qsizetype i = 0; i < lista->size(); ++i) {
        // One placeholder per code (:K0, :K1, ...), so the IN list is bound rather than spliced
        // from values.
        miejsca << QStringLiteral(":K%1").arg(i);
        p.insert(QStringLiteral("K%1").arg(i), lista->at(i));
      }
      // for every listed code, the rows of its latest end (any kind and flow) take the date
      db::SqlQuery& rob = slw_.qryRob;
      rob.close();
      // KOD_0 || DATA_DO pairs each code with its latest end. If B000 has rows ending 2018-12-31
      // and 2080-12-31, only the latter is updated.
      rob.setSql(QStringLiteral("update KX_S_GRUPY_PAR_X \n"
                                "set DATA_DO=:DATA_DO \n"
                                "where KOD_0 || DATA_DO in ( \n"
                                "select KOD_0 || max(DATA_DO) as x \n"
                                "from KX_S_GRUPY_PAR_X \n"
                                "where KOD_0 in (") +
                 miejsca.join(QStringLiteral(", ")) +
                 QStringLiteral(") \n"
                                "group by KOD_0) "));
      // Clears the previous pass's parameters before binding this pass's.
      rob.clearParams();
      for (auto it = p.begin(); it != p.end(); ++it) rob.setParam(it.key(), it.value());
      rob.execSql();
    }
    // Both lists are committed together; a failure rolls back both.
    db.commit();
  } catch (const std::exception& e) {
    try {
      db.rollback();
    } catch (...) {
    }
    bladOperacji(e, QStringLiteral("fmGrupyP-Grupy2019-R4M8"));
    return false;
  }
  WczytajGrupy();
  return true;
}

bool TGrupyParagrafowDane::GrupyOpisowki() {
  db::Connection& db = GlownyModulDanych().DB;
  try {
    // Committing first keeps earlier pending work out of a later rollback.
    db.commit();
    dmMain::UtworzGrupyDotacji();
    db.commit();  // the groups and their paragraphs are kept together or not at all
  } catch (const std::exception& e) {
    try {
      db.rollback();
    } catch (...) {
    }
    // A SilentAbort is rolled back without a message.
    if (!dynamic_cast<const SilentAbort*>(&e)) bladOperacji(e, QStringLiteral("fmGrupyP-GrupyOpisowki-T3P6"));
    return false;
  }
  WczytajGrupy();
  return true;
}
