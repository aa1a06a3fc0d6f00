/*
 * TDokumenty sits between a documents window (IFormDokumenty) and its data module
 * (TDataDokumenty), and each command acts on the current row of dane_.QueryDok. It creates a new
 * document through a dialog and creates subdocuments, realizations and annexes as copies of the
 * current one. It also deletes documents, commitment rows and booking rows, and opens nested
 * windows of child documents or history. Each write takes a key from generator GEN_KX and adds a
 * row to FK_STATUSY inside one Rejestr::JednaTransakcja, with the data module's Synchro switched
 * off meanwhile. UruchomDokumenty builds the data, the window (through the factory set by
 * UstawFabrykeOkna), the CPV data and the facade, runs the window, then tears them down and
 * commits.
 */
#include "zaangazowanie/documents/Dokumenty.h"

#include <QApplication>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/cpv/CPVdane.h"
#include "zaangazowanie/dictionaries/CRUautonumer.h"
#include "zaangazowanie/dictionaries/DokumentuNumer.h"
#include "zaangazowanie/documents/DlgKontrahenci.h"
#include "zaangazowanie/documents/Dokument.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// Raised by NoweId on a zero key and shown when the chosen document type has no name.
const QString kBladTworzenia = QStringLiteral("Wystąpił błąd podczas tworzenia nowego dokumentu.");

// Columns an annex takes over from another unit's merging annex (its ID goes to ID_SCALENIA_CRU).
const char* const kKolumnyAneksuScalajacego[] = {
    "ID_S_DOKUMENTY", "ID_S_PODTYPY", "ID_KONTRAHENCI", "ID_PARENT", "WERSJA", "NUMER", "DATA_DOK", "OPIS",
    "DATA_OD", "DATA_DO", "WARTOSC", "DATA_WYSTAW", "DATA_PLATNOSC", "DATA_WPLYN", "DATA_ZAPLAC",
    "ID_TRYBPRZETARG", "ID_DECYD", "NUMER_CRU", "LICZNIK_NUMERU_CRU", "PRZEDMIOT_UMOWY_CRU", "KWOTA_NETTO_CRU",
    "KWOTA_BRUTTO_CRU", "WSPOLFINANSOWANIE_UE", "UMOWA_NIEJAWNA_CRU", "KONTRAHENT_NIEJAWNY",
    "PRZEDMIOT_UMOWY_CRU_NIEJAWNY", "MIEJSCE_UMOWY_CRU", "WSPOLFINANSOWANIE_CRU", "WSPOLFINANSOWANIE_CRU_NIEJAWNE",
    "ZMIANA_UMOWY_CRU", "KONTRAHENT_NIEJAWNY_NOTA", "KWOTY_CRU_NIEJAWNE", "KWOTY_CRU_NIEJAWNE_NOTA",
    "PRZEDMIOT_UMOWY_CRU_NJAW_NOTA", "WSPOLFINANSOWANIE_CRU_NJ_NOTA", "CRU_WYKONAWCA_OSOBA", "CRU_ZAMAWIAJACY_OSOBA"};

// A function-local static holds the factory set by UstawFabrykeOkna; while it is empty,
// UruchomDokumenty refuses to open the module.
Dokumenty::FabrykaOkna& Fabryka() {
  static Dokumenty::FabrykaOkna f;
  return f;
}

qint64 Klucz(const db::Dataset& d, const char* pole) { return d.fieldByName(QLatin1String(pole)).asLargeInt(); }

// The merging contract gets its own ID in ID_SCALENIA_CRU when it has none and has merged rows.
void OznaczUmoweScalajaca(db::Connection& c, qint64 id) {
  // The exists test keeps a contract with no merged rows unmarked, and the null test leaves an
  // already marked row alone, so a second call changes nothing. Example: contract 50 with a row 60
  // whose ID_SCALENIA_CRU is 50 gets ID_SCALENIA_CRU = 50.
  c.execute(QStringLiteral("update FK_DOKUMENTY set ID_SCALENIA_CRU = ID where ID = :ID and ID_SCALENIA_CRU is null "
                           "and exists (select 1 from FK_DOKUMENTY s where s.ID_SCALENIA_CRU = :ID and s.ID <> :ID)"),
            {{QStringLiteral("ID"), qlonglong(id)}});
}

// The queries a copied document is written through: the new row and its terms, lines, sources
// and procurement items, linked by their keys.
struct ZbioryKopii {
  // Each query selects by its parent's key and follows its master: terms by document, lines by
  // term, sources by line, CPV items by document.
  db::SqlQuery dok, ter, dek, zr, cpv;
  ZbioryKopii(db::Connection& c, qint64 id) : dok(c), ter(c), dek(c), zr(c), cpv(c) {
    const auto ustaw = [](db::SqlQuery& q, const char* tabela, const char* klucz, db::Dataset* nadrzedny) {
      q.setSql(QStringLiteral("select * from %1 where %2 = :ID").arg(QLatin1String(tabela), QLatin1String(klucz)));
      q.setUpdateTable(QLatin1String(tabela), QStringLiteral("ID"));
      q.setKeyFields(QStringLiteral("ID"));
      if (nadrzedny) q.setMasterSource(nadrzedny);
    };
    ustaw(dok, "FK_DOKUMENTY", "ID", nullptr);
    ustaw(ter, "FK_TERMINY", "ID_DOKUMENTY", &dok);
    ustaw(dek, "FK_DEKRETACJA", "ID_TERMINY", &ter);
    ustaw(zr, "FK_ZR_FIN", "ID_DEKRETACJA", &dek);
    ustaw(cpv, "FK_CPV", "ID_DOKUMENT", &dok);
    dok.setParam(QStringLiteral("ID"), qlonglong(id));
    // Parents are opened before the children that follow them.
    for (db::Dataset* d : {&dok, &ter, &dek, &zr, &cpv}) d->open();
  }
  void zamknij() {
    // Children close before their masters, the reverse of the opening order.
    for (db::Dataset* d : {&cpv, &zr, &dek, &ter, &dok}) d->close();
  }
};

}  // namespace

// Registers itself as the listener of both the window and the data. Full rights in the window are
// granted only when the unit can be edited.
TDokumenty::TDokumenty(IFormDokumenty& okno, TDataDokumenty& dane, db::Connection& polaczenie)
    : okno_(okno), dane_(dane), db_(polaczenie) {
  okno_.UstawSluchacza(this);
  dane_.UstawSluchacza(this);
  DlgBox::ZmienCzekaj(QStringLiteral("Otwieranie danych dokumentów..."), QStringLiteral("Dokumenty"));
  dane_.OtworzSlowniki();
  okno_.UstawPelnePrawa(dane_.CzyEdycjaJednostki());
  numer_ = std::make_unique<TDokumentuNumer>(db_);
}

// Unregisters, so neither side calls back into a destroyed facade.
TDokumenty::~TDokumenty() {
  dane_.UstawSluchacza(nullptr);
  okno_.UstawSluchacza(nullptr);
}

// An empty or unknown name leaves typStaly_ at 0 and sets no type filter; among duplicate names
// the lowest ID wins.
void TDokumenty::UstawTyp(const QString& nazwa) {
  typStaly_ = 0;
  if (nazwa.isEmpty()) return;
  const QVariant id = db_.value(QStringLiteral("select first 1 ID from FK_S_DOKUMENTY where NAZWA = :N order by ID"),
                                {{QStringLiteral("N"), nazwa}});
  if (id.isNull()) return;
  typStaly_ = id.toLongLong();
  dane_.FiltrujTyp(typStaly_);
}

void TDokumenty::UstawRok(const QString& rok) {
  rok_ = rok;
  dane_.UstawRok(rok);
}

void TDokumenty::UstawMiesiac(const QString& miesiac) {
  // A one-character month gets a leading zero: "3" becomes "03", while "11" stays as it is.
  miesiac_ = miesiac.size() == 1 ? QStringLiteral("0") + miesiac : miesiac;
  dane_.UstawMiesiac(miesiac_);
}

// Opens the first page and the statuses behind a wait box, then returns what the window's Pokaz
// returns.
int TDokumenty::Uruchom() {
  DlgBox::ZmienCzekaj(QStringLiteral("Otwieranie okna..."), QStringLiteral("Dokumenty"));
  dane_.OtworzStrone(0);
  dane_.UstawStatusy();
  DlgBox::ZamknijCzekaj();
  return okno_.Pokaz();
}

int TDokumenty::Rok() {
  try {
    return dane_.Rok();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.Rok"));
  }
}

int TDokumenty::Miesiac() {
  try {
    return dane_.Miesiac();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.Miesiac"));
  }
}

qint64 TDokumenty::Jednostka() {
  try {
    return dane_.Jednostka();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.Jednostka"));
  }
}

qint64 TDokumenty::IdUzytkownika() {
  // With no logged-in user the result is 0, and that 0 is what history rows then record as
  // ID_UZYTKOWNIK.
  IUser* u = Session::Sesja().Uzytkownik();
  return u ? u->ID() : 0;
}

void TDokumenty::ZapiszWszystko(int zatwierdz) {
  try {
    dane_.ZapiszZmiany(zatwierdz);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.ZapiszWszystko"));
  }
}

qint64 TDokumenty::NoweId() {
  // Each new document, copy or annex takes its key from generator GEN_KX.
  const qint64 id = UtilRejestru::NastepnaWartoscGeneratora(&db_, QStringLiteral("GEN_KX"));
  // a key of 0 would leave the row without its history; nothing is written then
  if (id == 0) throw AppError(kBladTworzenia);
  return id;
}

// One FK_STATUSY row per status written, stamped with the current user and the local time.
void TDokumenty::WierszHistorii(int status, qint64 id) {
  db_.execute(QStringLiteral("insert into FK_STATUSY (ID_S_STATUSY, ID_DOKUMENTY, ID_UZYTKOWNIK, CZAS_STATUSU) "
                             "values (:S, :D, :U, :C)"),
              {{QStringLiteral("S"), status},
               {QStringLiteral("D"), qlonglong(id)},
               {QStringLiteral("U"), qlonglong(IdUzytkownika())},
               {QStringLiteral("C"), QDateTime::currentDateTime()}});
}

// CRU numbering runs only when settings exist with StatusNumeruCRU 0 and the dictionaries hold
// both a contract code and a mask. Otherwise NUMER_CRU and LICZNIK_NUMERU_CRU stay as they are.
// The values go into d's fields, which the caller posts.
void TDokumenty::NumerCRU(db::Dataset& d, qint64 idScalenia) {
  TUstawienia* u = Ustawienia();
  if (!u || u->StatusNumeruCRU != 0) return;
  TCRUautonumer cru(db_);
  cru.UstawIdDokumentu(Klucz(d, "ID"));
  cru.UstawIdScaleniaCru(idScalenia);
  cru.UstawIdSDokumenty(Klucz(d, "ID_S_DOKUMENTY"));
  cru.UstawIdJb(Klucz(d, "ID_JB"));
  cru.UstawDate(d.fieldByName(QStringLiteral("DATA_DOK")).asDateTime().date());
  cru.OtworzSlowniki();
  if (!cru.MaKodUmowy() || !cru.MaMaske()) return;
  cru.Nadaj();
  d.fieldByName(QStringLiteral("NUMER_CRU")).setValue(cru.Numer());
  d.fieldByName(QStringLiteral("LICZNIK_NUMERU_CRU")).setValue(cru.Licznik());
}

// ---------------------------------------------------------------- road 1: a new document

void TDokumenty::NowyDokument() {
  db::SqlQuery& dok = dane_.QueryDok;
  // Synchro stays off for the whole insert, and each exit path below switches it back on.
  dane_.Synchro().Wylacz();
  // The current row's original and contractor are kept before append as fallbacks for the new row.
  qint64 rodzic = dok.isEmpty() ? 0 : Klucz(dok, "ID_PIERWOTNY");
  qint64 kontrahent = dok.isEmpty() ? 0 : Klucz(dok, "ID_KONTRAHENCI");
  bool maRodzica = false;
  try {
    dok.append();
    // If the appended row already carries ID_PARENT, that parent wins and maRodzica tells the
    // dialog so.
    if (!dok.fieldByName(QStringLiteral("ID_PARENT")).isNull()) {
      rodzic = Klucz(dok, "ID_PARENT");
      maRodzica = true;
    }
    if (!dok.fieldByName(QStringLiteral("ID_KONTRAHENCI")).isNull()) kontrahent = Klucz(dok, "ID_KONTRAHENCI");
    TWyborNowegoDokumentu wybor;
    wybor.jednostka = dane_.Jednostka();
    wybor.rok = dane_.Rok();
    wybor.miesiac = dane_.Miesiac();
    wybor.typStaly = typStaly_;
    wybor.rodzic = rodzic;
    wybor.maRodzica = maRodzica;
    wybor.data = QDateTime::currentDateTime();
    // An injected DialogNowegoDokumentu takes precedence over the default dialog; any result but 1
    // cancels the appended row.
    const int wynik = DialogNowegoDokumentu ? DialogNowegoDokumentu(dok, wybor)
                                            : DlgNowyDokument::NowyDokument(dok, db_, wybor);
    if (wynik != 1) {
      dok.cancel();
      dane_.Synchro().Wlacz();
      return;
    }
    const qint64 scalenie = Klucz(dok, "ID_SCALENIA_CRU");
    const QVariant nazwaTypu = db_.value(QStringLiteral("select NAZWA from FK_S_DOKUMENTY where ID = :ID"),
                                         {{QStringLiteral("ID"), dok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value()}});
    // A type with no name row in FK_S_DOKUMENTY cancels the row and shows kBladTworzenia instead
    // of raising it.
    if (nazwaTypu.isNull()) {
      dok.cancel();
      UtilRejestru::PokazBladTresc(kBladTworzenia, QStringLiteral("Błąd"));
      dane_.Synchro().Wlacz();
      return;
    }
    // Status 8 for the type named "Nieokreślony", otherwise 0; the same value goes to STATUS and
    // to the history row.
    const int status = nazwaTypu.toString() == QStringLiteral("Nieokreślony") ? 8 : 0;
    qint64 id = 0;
    // Key, number, post, merge mark and history row share one transaction, so a failure leaves
    // none of them written.
    Rejestr::JednaTransakcja(db_, [&] {
      id = NoweId();
      dok.fieldByName(QStringLiteral("ID")).setValue(qlonglong(id));
      dok.fieldByName(QStringLiteral("ID_PIERWOTNY")).setValue(qlonglong(id));
      dok.fieldByName(QStringLiteral("ID_JB")).setValue(qlonglong(dane_.Jednostka()));
      // A merged document keeps the date and contractor set in the dialog. Others take wybor.data,
      // which starts as the current time, and the earlier contractor when they have a parent and
      // that contractor is nonzero.
      if (!wybor.scalony) dok.fieldByName(QStringLiteral("DATA_DOK")).setValue(wybor.data);
      if (!wybor.scalony && !dok.fieldByName(QStringLiteral("ID_PARENT")).isNull() && kontrahent != 0)
        dok.fieldByName(QStringLiteral("ID_KONTRAHENCI")).setValue(qlonglong(kontrahent));
      const QDate data = dok.fieldByName(QStringLiteral("DATA_DOK")).asDateTime().date();
      const QString kodJb = db_.value(QStringLiteral("select KOD_JB from KX_S_JB where ID_JB = :ID"),
                                      {{QStringLiteral("ID"), qlonglong(dane_.Jednostka())}})
                                .toString();
      // A merged document keeps the number typed in the dialog, passed through NumerUnikalny with
      // its unit, date, contractor and parent. Others get a new number with prefix KOD_JB + "/" +
      // type KOD, e.g. unit "JB1" and type "UM" give "JB1/UM".
      if (wybor.scalony) {
        TDokumentuCRUnumer n(db_);
        n.IdJb = dane_.Jednostka();
        n.UstawDateDokumentu(data);
        n.IdKontrahenci = Klucz(dok, "ID_KONTRAHENCI");
        n.IdParent = Klucz(dok, "ID_PARENT");
        n.Licznik = 1;
        dok.fieldByName(QStringLiteral("NUMER")).setValue(n.NumerUnikalny(dok.fieldByName(QStringLiteral("NUMER")).asString()));
      } else {
        const QString kodTypu = db_.value(QStringLiteral("select KOD from FK_S_DOKUMENTY where ID = :ID"),
                                          {{QStringLiteral("ID"), dok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value()}})
                                    .toString();
        numer_->Prefiks = kodJb + QStringLiteral("/") + kodTypu;
        numer_->Licznik = 1;
        numer_->IdJb = dane_.Jednostka();
        numer_->UstawDateDokumentu(data);
        dok.fieldByName(QStringLiteral("NUMER")).setValue(numer_->NowyNumer());
      }
      dok.fieldByName(QStringLiteral("WERSJA")).setValue(0);
      dok.fieldByName(QStringLiteral("STATUS")).setValue(status);
      // Runs before post, so the CRU number is stored with the row itself.
      NumerCRU(dok, scalenie);
      dok.post();
      // Runs after post, so the new row pointing at scalenie already exists for the exists test.
      if (wybor.scalony && scalenie > 0) OznaczUmoweScalajaca(db_, scalenie);
      WierszHistorii(status, id);
    });
    // Refresh may move the cursor, so the new row is located again by its key.
    dok.refresh();
    dane_.ZapiszZmiany(1);
    if (dok.isEmpty() || Klucz(dok, "ID") != id) dok.locate(QStringLiteral("ID"), qlonglong(id));
  } catch (...) {
    // Cleanup errors are swallowed so that the original error is the one reported.
    try {
      if (dok.isEditing()) dok.cancel();
      dok.refresh();
    } catch (...) {
    }
    dane_.Synchro().Wlacz();
    Util::OznaczBlad(QStringLiteral("TDokumenty.NowyDokument"));
  }
  dane_.Synchro().Wlacz();
}

// ---------------------------------------------------------------- roads 2 and 4: copies

qint64 TDokumenty::ZapiszKopie(bool aneks, db::Dataset* aneksScalajacy) {
  db::SqlQuery& dok = dane_.QueryDok;
  // Pending edits are saved first so the copy is built from stored data.
  dane_.ZapiszZmiany(1);
  DlgBox::PokazCzekaj(QStringLiteral("Proszę czekać..."), QStringLiteral("Proszę czekać"), 400, 200);
  if (aneks) dane_.Synchro().Wylacz();
  // The source key is read before the filter is lifted, because lifting it may move the cursor;
  // the row is then located again.
  const qint64 idZrodla = Klucz(dok, "ID");
  dane_.UstawBezFiltra(true);
  dok.locate(QStringLiteral("ID"), qlonglong(idZrodla));
  // An annex loads terms of all years, not just the current one; sprzatnij restores the filter.
  if (aneks) dane_.TylkoTerminyRoku(false);
  dane_.OtworzSzczegoly();
  db::SqlQuery cpv(db_);
  cpv.setSql(QStringLiteral("select * from FK_CPV where ID_DOKUMENT = :ID order by ID"));
  cpv.setUpdateTable(QStringLiteral("FK_CPV"), QStringLiteral("ID"));
  cpv.setKeyFields(QStringLiteral("ID"));
  cpv.setMasterSource(&dok);
  okno_.OtworzPozycjeCPV();
  qint64 id = 0;
  // Undoes the setup in one place; its own errors are swallowed and the wait box is always closed.
  // The copy is reselected only when id is nonzero.
  const auto sprzatnij = [&] {
    try {
      okno_.ZamknijPozycjeCPV();
      cpv.close();
      dane_.QueryZrFin.close();
      if (aneks) dane_.TylkoTerminyRoku(true);
      dane_.UstawBezFiltra(false);
      dok.refresh();
      if (id != 0) dok.locate(QStringLiteral("ID"), qlonglong(id));
      dane_.OtworzStrone(0);
      if (aneks) dane_.Synchro().Wlacz();
    } catch (...) {
    }
    DlgBox::ZamknijCzekaj();
  };
  try {
    if (!dane_.QueryZrFin.isActive()) dane_.QueryZrFin.open();
    cpv.open();
    // MemPola takes part only when it has fields; then the copy's extra fields are written back
    // into it after the copy is stored.
    db::Dataset* pola = dane_.MemPola.fieldCount() > 0 ? &dane_.MemPola : nullptr;
    TDokument zrodlo(TZbioryDokumentu{dok, pola, dane_.QueryTerminy, dane_.QueryDekretacja, dane_.QueryZrFin, cpv});
    // the copy is written through its own queries, so the list's handlers (period switch,
    // level sums) never run in the middle of the write

    std::unique_ptr<TDokument> kopia;
    // An annex copies the current document as a new version; otherwise a subordinate document is
    // made from it.
    if (aneks) {
      kopia = TAneks::CreateAneks(zrodlo);
    } else {
      kopia = TDokument::CreatePoddokument(zrodlo);
    }
    TDokument& k = *kopia;
    const QString kodJb = db_.value(QStringLiteral("select KOD_JB from KX_S_JB where ID_JB = :ID"),
                                    {{QStringLiteral("ID"), k.Wartosc(QStringLiteral("ID_JB"))}})
                              .toString();
    qint64 scalenie = 0;
    // The subdocument takes the current subtype row as its type, the source as its parent and
    // version 0. Its date is the current time, its number prefix is unit code + "/" + subtype
    // code, and its counter starts at 1.
    if (!aneks) {
      dane_.OtworzPodtypyPoddokumentu();
      // With no subordinate type in the hierarchy the copy fails before anything is written.
      if (dane_.QuerySPodDok.isEmpty())
        throw AppError(QStringLiteral("Brak typu dokumentu podrzędnego w hierarchii dokumentów."));
      k[QStringLiteral("ID_S_DOKUMENTY")] = dane_.QuerySPodDok.fieldByName(QStringLiteral("ID")).value();
      k[QStringLiteral("ID_PARENT")] = qlonglong(idZrodla);
      k[QStringLiteral("WERSJA")] = 0;
      k[QStringLiteral("DATA_DOK")] = QDateTime::currentDateTime();
      numer_->Prefiks = kodJb + QStringLiteral("/") + dane_.QuerySPodDok.fieldByName(QStringLiteral("KOD")).asString();
      numer_->Licznik = 1;
    } else {
      // The new version follows the last one: with versions 0 and 1 stored, the annex gets 2.
      k[QStringLiteral("WERSJA")] = dane_.OstatniaWersja() + 1;
      // A merging annex takes the listed columns from the other unit's annex. OPIS and
      // PRZEDMIOT_UMOWY_CRU are also split into lines at CR LF, and that annex's ID becomes
      // ID_SCALENIA_CRU.
      if (aneksScalajacy) {
        for (const char* kol : kKolumnyAneksuScalajacego) {
          const QString n = QLatin1String(kol);
          const QVariant v = aneksScalajacy->fieldByName(n).value();
          if (n == QLatin1String("OPIS") || n == QLatin1String("PRZEDMIOT_UMOWY_CRU")) {
            k.Linie(n) = v.isNull() ? QStringList() : v.toString().split(QStringLiteral("\r\n"));
            k[n] = v.isNull() ? QString() : v.toString();
          } else {
            k[n] = v;
          }
        }
        scalenie = Klucz(*aneksScalajacy, "ID");
        k[QStringLiteral("ID_SCALENIA_CRU")] = qlonglong(scalenie);
      } else {
        // A plain annex is numbered with the original's NUMER as prefix and its own version as
        // counter.
        numer_->Prefiks = db_.value(QStringLiteral("select NUMER from FK_DOKUMENTY where ID = :ID"),
                                    {{QStringLiteral("ID"), k.Wartosc(QStringLiteral("ID_PIERWOTNY"))}})
                              .toString();
        numer_->Licznik = k.Wartosc(QStringLiteral("WERSJA")).toInt();
      }
    }
    Rejestr::JednaTransakcja(db_, [&] {
      id = NoweId();
      k[QStringLiteral("ID")] = qlonglong(id);
      // An annex keeps the source's ID_PIERWOTNY, so its versions stay chained to the original; a
      // subdocument starts its own chain.
      if (!aneks) k[QStringLiteral("ID_PIERWOTNY")] = qlonglong(id);
      const QDate data = k.Wartosc(QStringLiteral("DATA_DOK")).toDate();
      // A merging annex is numbered like a merged new document. Other copies get a numer_ number
      // and, under the same conditions as NumerCRU, a CRU number with no merge key.
      if (aneksScalajacy) {
        TDokumentuCRUnumer n(db_);
        n.IdJb = k.Wartosc(QStringLiteral("ID_JB")).toLongLong();
        n.UstawDateDokumentu(data);
        n.IdKontrahenci = k.Wartosc(QStringLiteral("ID_KONTRAHENCI")).toLongLong();
        n.IdParent = k.Wartosc(QStringLiteral("ID_PARENT")).toLongLong();
        n.Licznik = 1;
        k[QStringLiteral("NUMER")] = n.NumerUnikalny(k.Wartosc(QStringLiteral("NUMER")).toString());
      } else {
        numer_->IdJb = k.Wartosc(QStringLiteral("ID_JB")).toLongLong();
        numer_->UstawDateDokumentu(data);
        k[QStringLiteral("NUMER")] = numer_->NowyNumer();
        TUstawienia* u = Ustawienia();
        if (u && u->StatusNumeruCRU == 0) {
          TCRUautonumer cru(db_);
          cru.UstawIdDokumentu(id);
          cru.UstawIdScaleniaCru(0);
          cru.UstawIdSDokumenty(k.Wartosc(QStringLiteral("ID_S_DOKUMENTY")).toLongLong());
          cru.UstawIdJb(k.Wartosc(QStringLiteral("ID_JB")).toLongLong());
          cru.UstawDate(data);
          cru.OtworzSlowniki();
          if (cru.MaKodUmowy() && cru.MaMaske()) {
            cru.Nadaj();
            k[QStringLiteral("NUMER_CRU")] = cru.Numer();
            k[QStringLiteral("LICZNIK_NUMERU_CRU")] = cru.Licznik();
          }
        }
      }
      // Every copy starts at status 0, matching its history row.
      k[QStringLiteral("STATUS")] = 0;
      // Queries opened on the new key start empty; Zapisz fills them and they are closed right
      // after.
      ZbioryKopii z(db_, id);
      k.Zapisz(TZbioryDokumentu{z.dok, nullptr, z.ter, z.dek, z.zr, z.cpv});
      z.zamknij();
      // The refresh brings the copy into the list so MemPola loads its fields. These are then
      // overwritten by name from the copy, skipping names MemPola lacks.
      if (pola) dok.refresh();
      if (pola && dok.locate(QStringLiteral("ID"), qlonglong(id))) {
        dane_.WczytajPola();
        if (!dane_.MemPola.isEditing()) dane_.MemPola.edit();
        for (const auto& p : k.Pola)
          if (db::Field* f = dane_.MemPola.findField(p->Nazwa)) p->Zapisz(*f);
        dane_.MemPola.post();
      }
      if (scalenie > 0) OznaczUmoweScalajaca(db_, scalenie);
      WierszHistorii(0, id);
    });
  } catch (...) {
    // A failed copy returns 0, and sprzatnij then reselects nothing.
    id = 0;
    sprzatnij();
    Util::OznaczBlad(aneks ? QStringLiteral("TDokumenty.Aneks") : QStringLiteral("TDokumenty.Poddokument"));
  }
  sprzatnij();
  dane_.ZapiszZmiany(1);
  return id;
}

qint64 TDokumenty::Poddokument() {
  // Returns 0 when there is no document or it already has a subdocument, else the new
  // subdocument's key.
  if (dane_.QueryDok.isEmpty()) return 0;
  if (dane_.MaPoddokumenty()) {
    DlgBox::Komunikat(QStringLiteral(" Dla wybranego dokumentu istnieje już poddokument. "),
                      QStringLiteral("Istnieje poddokument."), DlgBox::OK, 4, 2);
    return 0;
  }
  return ZapiszKopie(false, nullptr);
}

void TDokumenty::Realizacja() {
  try {
    if (dane_.QueryDok.isEmpty()) return;
    dane_.OtworzPodtypyPoddokumentu();
    db::Dataset& pod = dane_.QuerySPodDok;
    // Runs only when the hierarchy has a subordinate type on level 3. If the current document's
    // type has ZAANGAZOWANIE "Wn", the user is asked first, and any answer but 6 stops here.
    if (!pod.isEmpty() && pod.fieldByName(QStringLiteral("ID_S_POZIOMY")).asInteger() == 3) {
      if (dane_.ZapytanieTypow().locate(QStringLiteral("ID"), dane_.QueryDok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value()) &&
          dane_.ZapytanieTypow().fieldByName(QStringLiteral("ZAANGAZOWANIE")).asString() == QLatin1String("Wn") &&
          UtilRejestru::KomunikatDlgDomyslny(
              QStringLiteral("Bieżący dokument jest realizacją. Czy utworzyć do niego realizację?"),
              UtilRejestru::TypDialogu::Potwierdzenie, gui::MsgButtons::YesNo, gui::MsgButton::No) != 6)
        return;
      Poddokument();
      return;
    }
    // Shown when the subordinate type is missing or is not on level 3.
    DlgBox::Komunikat(QStringLiteral("Brak dokumentu o poziomie \"Realizacja\" w hierarchii dokumentów "),
                      QStringLiteral("Brak dokumentu \"Realizacja\""), DlgBox::OK, 0, 2);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDokumenty.Realizacja"));
  }
}

void TDokumenty::Aneks() { Aneks(nullptr); }

void TDokumenty::Aneks(db::Dataset* aneksScalajacy) {
  if (dane_.QueryDok.isEmpty()) return;
  // Adding an annex needs the ZaDokAn right on top of the ones Wolno always checks.
  if (!Wolno(QStringLiteral("ZaDokAn"), QStringLiteral("Brak uprawnień do dodania aneksu."))) return;
  ZapiszKopie(true, aneksScalajacy);
}

// Removes the current row of the given list; bookings are reopened whether or not the removal went
// through.
void TDokumenty::UsunBiezacy(db::SqlQuery& lista) {
  if (!lista.isActive() || lista.isEmpty()) return;
  if (!Wolno(QStringLiteral("ZaDok"), QStringLiteral("Brak uprawnień do zmiany zaangażowania i księgowań dokumentu."))) return;
  try {
    // SilentAbort means the list has already told the user why the row stays.
    lista.remove();
  } catch (const SilentAbort&) {
    // the list said why (a row of another version)
  }
  dane_.OtworzKsiegowania();
}

void TDokumenty::UsunZaangazowanie() { UsunBiezacy(dane_.QueryZaangazowanie); }

void TDokumenty::UsunKsiegowanie() { UsunBiezacy(dane_.QueryKsiegowanie); }

void TDokumenty::UwolnijSrodki() {
  db::SqlQuery& dok = dane_.QueryDok;
  if (!dok.isActive() || dok.isEmpty()) return;
  if (!Wolno(QStringLiteral("ZaDok"), QStringLiteral("Brak uprawnień do uwolnienia środków."))) return;
  dane_.UwolnijSrodki(dok.fieldByName(QStringLiteral("ID")).value().toLongLong());
}

// Three conditions must all hold: the unit is editable, ZaDok has a write level, and kod has any
// level. Example: deleting needs kod ZaDokUn besides ZaDok.
bool TDokumenty::Wolno(const QString& kod, const QString& odmowa) {
  // the window offers the command only then; the operation holds to it too
  if (dane_.CzyEdycjaJednostki() &&
      dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaDok"))) &&
      dmUprawnienia::JakiekolwiekUprawnienie(dmUprawnienia::PoziomUprawnienia(kod)))
    return true;
  // On refusal the reason is shown and the caller stops without writing.
  DlgBox::Komunikat(odmowa, QStringLiteral("Brak uprawnień"), DlgBox::OK, 0, 2);
  return false;
}

void TDokumenty::UsunDokument() {
  db::SqlQuery& dok = dane_.QueryDok;
  if (dok.isEmpty()) return;
  if (!Wolno(QStringLiteral("ZaDokUn"), QStringLiteral("Brak uprawnień do usunięcia dokumentu."))) return;
  dane_.Synchro().Wylacz();
  try {
    // The row's values are read before removal, since they are gone once it is removed.
    const qint64 scalenie = Klucz(dok, "ID_SCALENIA_CRU");
    const int licznik = dok.fieldByName(QStringLiteral("LICZNIK_NUMERU_CRU")).asInteger();
    const qint64 id = Klucz(dok, "ID");
    const qint64 typ = Klucz(dok, "ID_S_DOKUMENTY");
    const qint64 jb = Klucz(dok, "ID_JB");
    const QDate data = dok.fieldByName(QStringLiteral("DATA_DOK")).asDateTime().date();
    Rejestr::JednaTransakcja(db_, [&] {
      dok.remove();
      // When the removed document pointed at another merging contract, that contract loses its
      // self-mark once no other row points at it; this undoes OznaczUmoweScalajaca.
      if (scalenie > 0 && scalenie != id)
        db_.execute(QStringLiteral("update FK_DOKUMENTY set ID_SCALENIA_CRU = null where ID = :ID and ID_SCALENIA_CRU = ID "
                                   "and not exists (select 1 from FK_DOKUMENTY s where s.ID_SCALENIA_CRU = :ID and s.ID <> :ID)"),
                    {{QStringLiteral("ID"), qlonglong(scalenie)}});
    });
    // the counter goes back on its own transaction, once the removal is committed
    if (licznik > 0) {
      // Only a document that held a CRU counter above 0 hands it back, with the same unit, type,
      // date and merge key it was issued under.
      TCRUautonumer cru(db_);
      cru.UstawIdDokumentu(id);
      cru.UstawIdScaleniaCru(scalenie);
      cru.UstawIdSDokumenty(typ);
      cru.UstawIdJb(jb);
      cru.UstawDate(data);
      cru.UstawLicznik(licznik);
      cru.OtworzSlowniki();
      cru.OddajLicznik();
    }
  } catch (...) {
    try {
      dok.refresh();
    } catch (...) {
    }
    dane_.Synchro().Wlacz();
    Util::OznaczBlad(QStringLiteral("TDokumenty.UsunDokument"));
  }
  dane_.Synchro().Wlacz();
}

// Returns 2 when there is no document or the choice is not confirmed, and 1 after the contractor
// is set.
int TDokumenty::Kontrahent() {
  db::SqlQuery& dok = dane_.QueryDok;
  dane_.OdswiezDokumenty();
  if (dok.isEmpty()) return 2;
  if (!dane_.QueryKontrahenci.isActive()) dane_.QueryKontrahenci.open();
  if (DlgKontrahenci::WybierzKontrahenta(dane_.QueryKontrahenci, QString(), Klucz(dok, "ID_KONTRAHENCI")) != 1) return 2;
  dane_.UstawKontrahenta();
  return 1;
}

// ---------------------------------------------------------------- nested windows

void TDokumenty::Podrzedne() {
  // The nested window lists children of the original (mode 0); Historia lists versions of the
  // original (mode 1). The list is refreshed once it closes.
  if (dane_.QueryDok.isEmpty() || !ModulZagniezdzony) return;
  ModulZagniezdzony(QStringLiteral("dokumenty podrzędne ") + dane_.QueryDok.fieldByName(QStringLiteral("NUMER")).asString(),
                    dane_.IdPierwotny(), 0, 0);
  dane_.QueryDok.refresh();
}

void TDokumenty::Historia() {
  if (dane_.QueryDok.isEmpty() || !ModulZagniezdzony) return;
  ModulZagniezdzony(QStringLiteral("historia zmian ") + dane_.QueryDok.fieldByName(QStringLiteral("NUMER")).asString(), 0,
                    dane_.IdPierwotny(), 1);
  dane_.QueryDok.refresh();
}

// ---------------------------------------------------------------- entry

namespace Dokumenty {

// Replaces any factory set before; the next UruchomDokumenty uses the new one.
void UstawFabrykeOkna(FabrykaOkna fabryka) { Fabryka() = std::move(fabryka); }

int UruchomDokumenty(db::Connection& polaczenie, const QString& rok, const QString& miesiac, qint64 idJednostki,
                     const QString& dopisekTytulu, const QString& nazwaTypu, qint64 filtrRodzica, qint64 filtrId,
                     qint64 filtrPierwotnego, int tryb) {
  // A unit key of 0 is refused before anything is opened.
  if (idJednostki == 0) {
    DlgBox::Komunikat(QStringLiteral(" Proszę wybrać jednostkę budżetową. "), QStringLiteral("Brak jednostki."), DlgBox::OK,
                      4, 2);
    return 0;
  }
  if (!Fabryka()) {
    Util::FunkcjaNiedostepna();
    return 0;
  }
  int wynik = 0;
  std::unique_ptr<TDataDokumenty> dane;
  std::unique_ptr<IFormDokumenty> okno;
  std::unique_ptr<TDokumenty> fasada;
  std::unique_ptr<TCPVdane> cpv;
  try {
    DlgBox::PokazCzekaj(QStringLiteral("Otwieranie modułu..."), QStringLiteral("Dokumenty"), 400, 200);
    DlgBox::UstawKrokiCzekaj(7);
    dane = std::make_unique<TDataDokumenty>(polaczenie);
    // The window is built by the factory from the data, and the CPV data follows the current row
    // of QueryDok.
    okno = Fabryka()(*dane);
    cpv = std::make_unique<TCPVdane>(polaczenie);
    cpv->UstawZrodloDokumentow(&dane->QueryDok);
    okno->UstawCPVdane(cpv.get());
    dane->UstawRok(rok);
    dane->UstawJednostke(idJednostki);
    dane->FiltrujNadrzedny(filtrRodzica);
    dane->FiltrujDokument(filtrId);
    dane->FiltrujPierwotny(filtrPierwotnego);
    okno->UstawTrybHistorii(tryb);
    okno->DodajDoTytuluNiepuste(dopisekTytulu);
    fasada = std::make_unique<TDokumenty>(*okno, *dane, polaczenie);
    fasada->UstawTyp(nazwaTypu);
    fasada->UstawRok(rok);
    fasada->UstawMiesiac(miesiac);
    TDokumenty* f = fasada.get();
    // Nested windows reuse the connection and unit, take the year and month the facade holds when
    // called, and pass no type name or document filter.
    fasada->ModulZagniezdzony = [&polaczenie, f, idJednostki](const QString& dopisek, qint64 rodzic, qint64 pierwotny,
                                                               int trybZagniezdzony) {
      return UruchomDokumenty(polaczenie, f->RokTekst(), f->MiesiacTekst(), idJednostki, dopisek, QString(), rodzic, 0,
                              pierwotny, trybZagniezdzony);
    };
    wynik = fasada->Uruchom();
  } catch (const std::exception& e) {
    DlgBox::ZamknijCzekaj();
    UtilRejestru::PokazBlad(&e, QString(), QString(), QStringLiteral(" BŁĄD "));
    wynik = 0;
  }
  // Teardown goes facade, window, data, CPV, each step guarded so one failing destructor does not
  // skip the rest. The facade goes first because it unregisters from the window and the data.
  try {
    fasada.reset();
  } catch (...) {
  }
  try {
    okno.reset();
  } catch (...) {
  }
  try {
    dane.reset();
  } catch (...) {
  }
  try {
    cpv.reset();
  } catch (...) {
  }
  // When the connection is not in autocommit, whatever the module left open is committed on exit,
  // and a failing commit is swallowed.
  if (!polaczenie.autoCommit()) {
    try {
      polaczenie.commit();
    } catch (...) {
    }
  }
  return wynik;
}

}  // namespace Dokumenty
