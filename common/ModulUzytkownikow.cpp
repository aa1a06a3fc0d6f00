/*
 * Builds the users window's data module. The constructor sets up the account, group and unit
 * queries over USER_, KX_S_JB and KX_S_JB_TYPY, plus in-memory grids of function and unit rights
 * whose field rules keep read and write consistent. Otworz opens everything in a loading block,
 * and the group rights grid is rebuilt from bits whenever the group cursor moves. Account state
 * changes and unit-right saves run through Atomowo and the shared KontaUzytkownikow functions.
 * While laduje_ is set, the field rules return at once, so rows filled by code are not rewritten.
 */
#include "common/ModulUzytkownikow.h"

#include "common/KontaUzytkownikow.h"
#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

const QString kREAD = QStringLiteral("READ");
const QString kWRITE = QStringLiteral("WRITE");
const QString kRIGHTS = QStringLiteral("RIGHTS");

bool zaznaczone(const db::Dataset& ds, const QString& pole) {
  const db::Field& f = ds.fieldByName(pole);
  return !f.isNull() && f.asBoolean();
}

// RIGHTS exists only for rows of kind 2 and 3, and READ and WRITE only for kind 1. The validators
// and FlagiFunkcji use this to keep the other boxes empty.
bool maPole(int typU, const QString& pole) { return pole == kRIGHTS ? (typU == 2 || typU == 3) : typU == 1; }

}  // namespace

TModulUzytkownikow::TModulUzytkownikow(db::Connection& polaczenie, PorzadekGrup porzadek, const QString& tytulInformacji)
    : qryUsers(polaczenie),
      qryUserGrp(polaczenie),
      qryUserGroups(polaczenie),
      qryJedn(polaczenie),
      qryTypJB(polaczenie),
      polaczenie_(polaczenie) {
  // the groups' order comes from this fixed pair, never from outside
  const QString grupy = porzadek == PorzadekGrup::Id
                            ? QStringLiteral("SELECT * FROM USER_ WHERE ISACTIVE = -10 ORDER BY ID")
                            : QStringLiteral("SELECT * FROM USER_ WHERE ISACTIVE = -10 ORDER BY USERID");
  qryUsers.setName(QStringLiteral("qryUsers"));
  // Accounts are all USER_ rows above -10; groups are the rows with ISACTIVE -10, read by the two
  // group queries.
  qryUsers.setSql(QStringLiteral("SELECT * FROM USER_ WHERE ISACTIVE > -10 ORDER BY ID"));
  qryUsers.setKeyFields(QStringLiteral("ID"));
  qryUsers.setUpdateTable(QStringLiteral("USER_"), QStringLiteral("ID"));
  qryUsers.beforePost = [this](db::Dataset& ds) { qryUsersBeforePost(ds); };
  qryUsers.afterPost = [this](db::Dataset& ds) { qryUsersAfterPost(ds); };
  qryUsers.afterScroll = [this](db::Dataset& ds) { qryUsersAfterScroll(ds); };
  // After a delete the dataset is read again so that it matches the database.
  qryUsers.afterDelete = [](db::Dataset& ds) { ds.refresh(); };
  qryUsers.onFilterRecord = [this](db::Dataset& ds, bool& accept) { qryUsersFilterRecord(ds, accept); };
  // Filtering is on from the start, so UkryjStan applies as soon as the query opens.
  qryUsers.setFiltered(true);
  qryUsers.onPostError = [tytulInformacji](db::Dataset&, const std::exception& e, db::ErrorAction& action) {
    // only a taken login is told as such; any other failure goes on with its own message
    const auto* blad = dynamic_cast<const db::DbError*>(&e);
    if (!blad || !blad->isUniqueViolation()) return;
    gui::messageBox().show(KontaUzytkownikow::TekstLoginIstnieje(), tytulInformacji, gui::MsgIcon::Information);
    // The action becomes Abort only after the box for a taken login; other errors keep the action
    // they arrived with.
    action = db::ErrorAction::Abort;
  };

  qryUserGrp.setName(QStringLiteral("qryUserGrp"));
  qryUserGrp.setSql(grupy);
  qryUserGrp.setKeyFields(QStringLiteral("ID"));
  qryUserGrp.setUpdateTable(QStringLiteral("USER_"), QStringLiteral("ID"));
  qryUserGrp.beforePost = [this](db::Dataset& ds) { qryUserGrpBeforePost(ds); };
  qryUserGrp.afterPost = [this](db::Dataset& ds) {
    // A stored group is reread, and the second group list is refreshed so that a new or renamed
    // group appears there too.
    ds.refresh();
    qryUserGroups.refresh();
  };
  // Moving to another group rebuilds its rights grid.
  qryUserGrp.afterScroll = [this](db::Dataset&) { WczytajUprawnieniaGrupy(); };

  qryUserGroups.setName(QStringLiteral("qryUserGroups"));
  qryUserGroups.setSql(grupy);
  qryUserGroups.setKeyFields(QStringLiteral("ID"));

  qryJedn.setName(QStringLiteral("qryJedn"));
  qryJedn.setSql(QStringLiteral("SELECT ID_JB, KOD_JB, SKROT, NAZWA, TYP_JB FROM KX_S_JB ORDER BY KOD_JB"));
  qryJedn.setKeyFields(QStringLiteral("ID_JB"));
  qryTypJB.setName(QStringLiteral("qryTypJB"));
  qryTypJB.setSql(QStringLiteral("SELECT TYP_JB, NAZWA FROM KX_S_JB_TYPY ORDER BY TYP_JB"));

  memSSecMenuUser.setName(QStringLiteral("memSSecMenuUser"));
  memSSecMenuGrp.setName(QStringLiteral("memSSecMenuGrp"));
  // Both function grids get the same fields and the same read/write rule.
  for (db::MemTable* t : {&memSSecMenuUser, &memSSecMenuGrp}) {
    polaFunkcji(*t);
    regulyOdczytuIZapisu(*t);
  }
  memSSecJB.setName(QStringLiteral("memSSecJB"));
  memSSecJB.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  memSSecJB.addField(QStringLiteral("KOD_JB"), db::FieldType::String, 15);
  memSSecJB.addField(QStringLiteral("NAZWA"), db::FieldType::String, 120);
  memSSecJB.addField(QStringLiteral("SKROT"), db::FieldType::String, 25);
  memSSecJB.addField(QStringLiteral("TYP_JB"), db::FieldType::String, 2);
  // OLD_READ and OLD_WRITE keep the values as loaded, so a save writes only the units whose boxes
  // changed.
  for (const char* n : {"READ", "WRITE", "OLD_READ", "OLD_WRITE"}) memSSecJB.addField(QLatin1String(n), db::FieldType::Boolean);
  regulyOdczytuIZapisu(memSSecJB);
  memSSecJBTyp.setName(QStringLiteral("memSSecJBTyp"));
  memSSecJBTyp.addField(QStringLiteral("TYP_JB"), db::FieldType::String, 2);
  memSSecJBTyp.addField(QStringLiteral("NAZWA"), db::FieldType::String, 40);
  for (const char* n : {"READ", "WRITE", "CHANGE"}) memSSecJBTyp.addField(QLatin1String(n), db::FieldType::Boolean);
  // Each type row carries CHANGE, and only types marked as changed are applied to units by
  // UstawTypyJednostek.
  regulyTypow();
}

// Each close swallows its own failure, so one dataset that fails to close does not stop the others
// or escape the destructor.
TModulUzytkownikow::~TModulUzytkownikow() { ZamknijWszystko({}); }

void TModulUzytkownikow::ZamknijWszystko(std::initializer_list<db::Dataset*> dodatkowe) {
  auto zamknij = [](db::Dataset* ds) {
    try {
      ds->close();
    } catch (...) {
    }
  };
  // The window's extra datasets close before the module's own.
  for (db::Dataset* ds : dodatkowe) zamknij(ds);
  for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&qryUsers, &qryUserGrp, &qryUserGroups, &qryJedn, &qryTypJB,
                                                             &memSSecMenuUser, &memSSecMenuGrp, &memSSecJB, &memSSecJBTyp})
    zamknij(ds);
}

void TModulUzytkownikow::polaFunkcji(db::MemTable& t) {
  for (const char* n : {"ID_MENU", "ID_SYS", "PARENT", "TYP_U", "TYP", "BIT_POZ"}) t.addField(QLatin1String(n), db::FieldType::Integer);
  t.addField(QStringLiteral("KOD_POZ"), db::FieldType::String, 15);
  t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 120);
  t.addField(QStringLiteral("UWAGI_D"), db::FieldType::Memo);
  t.addField(QStringLiteral("UWAGI"), db::FieldType::Memo);
  for (const char* n : {"RIGHTS", "READ", "WRITE", "OLD_RIGHTS", "OLD_READ", "OLD_WRITE"})
    t.addField(QLatin1String(n), db::FieldType::Boolean);
  // a box the row's kind of right does not carry cannot be ticked
  for (const QString& n : {kRIGHTS, kREAD, kWRITE})
    t.fieldByName(n).onValidate = [this, n](db::Field& f) {
      // Values set while loading, and nulls, are not checked. A tick in a box the row's kind does
      // not carry, such as READ on a kind-2 row, aborts silently.
      if (laduje_ || f.isNull()) return;
      if (!maPole(f.dataset().fieldByName(QStringLiteral("TYP_U")).asInteger(), n)) throw SilentAbort();
    };
}

void TModulUzytkownikow::regulyOdczytuIZapisu(db::MemTable& t) {
  // no write without read: unticking read unticks write, ticking write ticks read
  t.fieldByName(kREAD).onChange = [this](db::Field& f) {
    // Unticking READ on a row with WRITE true sets WRITE false; WRITE's handler then sees false
    // and returns at once.
    if (laduje_ || f.isNull() || f.asBoolean()) return;
    db::Field& w = f.dataset().fieldByName(kWRITE);
    if (!w.isNull() && w.asBoolean()) w.setValue(false);
  };
  t.fieldByName(kWRITE).onChange = [this](db::Field& f) {
    if (laduje_ || f.isNull() || !f.asBoolean()) return;
    db::Field& r = f.dataset().fieldByName(kREAD);
    // Ticking WRITE sets READ true; READ's handler sees true and returns, so the two rules do not
    // call each other endlessly.
    if (r.isNull() || !r.asBoolean()) r.setValue(true);
  };
}

void TModulUzytkownikow::regulyTypow() {
  // a tick in a type's read or write marks the type as changed, with the rule of read and write
  auto zmiana = [this](db::Field& f, bool odczyt) {
    // For example, ticking WRITE on an untouched type sets READ true, and that nested change
    // already marks CHANGE; the outer call then finds CHANGE set.
    if (laduje_ || f.isNull()) return;
    db::Dataset& ds = f.dataset();
    if (odczyt && !f.asBoolean()) {
      db::Field& w = ds.fieldByName(kWRITE);
      if (!w.isNull() && w.asBoolean()) w.setValue(false);
    }
    if (!odczyt && f.asBoolean()) {
      db::Field& r = ds.fieldByName(kREAD);
      if (r.isNull() || !r.asBoolean()) r.setValue(true);
    }
    db::Field& zmieniony = ds.fieldByName(QStringLiteral("CHANGE"));
    // Setting CHANGE fires its own handler, which turns the still-null box of the pair into false;
    // ticking READ alone thus leaves WRITE false.
    if (zmieniony.isNull() || !zmieniony.asBoolean()) zmieniony.setValue(true);
  };
  memSSecJBTyp.fieldByName(kREAD).onChange = [zmiana](db::Field& f) { zmiana(f, true); };
  memSSecJBTyp.fieldByName(kWRITE).onChange = [zmiana](db::Field& f) { zmiana(f, false); };
  // unmarking a type forgets its boxes, marking it makes empty ones false
  memSSecJBTyp.fieldByName(QStringLiteral("CHANGE")).onChange = [this](db::Field& f) {
    // Null READ and WRITE on an unmarked type mean "not set", matching the rows appended in
    // otworzTypyJednostek.
    if (laduje_) return;
    db::Dataset& ds = f.dataset();
    const bool zmieniony = !f.isNull() && f.asBoolean();
    for (const QString& n : {kREAD, kWRITE}) {
      db::Field& p = ds.fieldByName(n);
      if (zmieniony && p.isNull()) p.setValue(false);
      if (!zmieniony && !p.isNull()) p.setValue(QVariant());
    }
  };
}

void TModulUzytkownikow::Otworz() {
  {
    // qryUserGrp opens after memSSecMenuGrp, so a group scroll finds that grid already active.
    Ladowanie ladowanie(*this);
    otworzTypyJednostek();
    qryJedn.open();
    OtworzKatalog();
    qryUserGroups.open();
    qryUsers.open();
    PoOtwarciuKont();
    if (historia_ && JestHistoria()) {
      // The history follows the first account's ID, or null when there are no accounts.
      historia_->setParam(QStringLiteral("USER_ID"),
                          qryUsers.isEmpty() ? QVariant() : qryUsers.fieldByName(QStringLiteral("ID")).value());
      historia_->open();
    }
    memSSecMenuUser.open();
    memSSecMenuGrp.open();
    memSSecJB.open();
    qryUserGrp.open();
  }
  // Runs after the loading block has closed; it opens a loading block of its own.
  WczytajUprawnieniaGrupy();
}

void TModulUzytkownikow::otworzTypyJednostek() {
  qryTypJB.open();
  memSSecJBTyp.open();
  // Each type starts with null READ and WRITE and with CHANGE false.
  for (qryTypJB.first(); !qryTypJB.eof(); qryTypJB.next())
    memSSecJBTyp.appendRecord({qryTypJB.fieldByName(QStringLiteral("TYP_JB")).value(),
                               qryTypJB.fieldByName(QStringLiteral("NAZWA")).value(), QVariant(), QVariant(), false});
  memSSecJBTyp.first();
}

// ---------------------------------------------------------------- accounts

void TModulUzytkownikow::qryUsersBeforePost(db::Dataset& ds) {
  // A new account defaults to login NOWY, hash 0 and state -1 ("przed pierwszym logowaniem").
  KontaUzytkownikow::UzupelnijKonto(ds, 0, QStringLiteral("NOWY"), -1, IdOperatora());
  PoUzupelnieniuKonta(ds);
  // The login is kept so that qryUsersAfterPost can find the stored row again after the refresh,
  // including a new row whose ID the database gave.
  loginPoZapisie_ = ds.fieldByName(QStringLiteral("USERID")).asString();
}

void TModulUzytkownikow::qryUsersAfterPost(db::Dataset& ds) {
  ds.refresh();
  ds.locate(QStringLiteral("USERID"), loginPoZapisie_);
}

void TModulUzytkownikow::qryUserGrpBeforePost(db::Dataset& ds) {
  // A group gets hash 1, login "Nowa grupa" and state -10, the value that keeps it out of
  // qryUsers.
  KontaUzytkownikow::UzupelnijKonto(ds, 1, QStringLiteral("Nowa grupa"), -10, IdOperatora());
  PoUzupelnieniuKonta(ds);
}

void TModulUzytkownikow::qryUsersAfterScroll(db::Dataset& ds) {
  if (historia_ && historia_->isActive()) {
    // The history follows the current account, with a null ID when the list is empty, and only
    // while the history is open.
    historia_->setParam(QStringLiteral("USER_ID"), ds.isEmpty() ? QVariant() : ds.fieldByName(QStringLiteral("ID")).value());
    historia_->refresh();
  }
  if (PoZmianieKonta) PoZmianieKonta();
}

void TModulUzytkownikow::qryUsersFilterRecord(db::Dataset& ds, bool& accept) {
  try {
    // A failure reading the state or in the hider leaves the row shown.
    KontaUzytkownikow::FiltrujStany(ds, accept, UkryjStan);
  } catch (...) {
    accept = true;
  }
}

void TModulUzytkownikow::DopiszHistorie(qint64 id, int typOperacji, const QString& poprzednia, const QString& uwagi) {
  KontaUzytkownikow::DopiszHistorie(polaczenie_, id, typOperacji, poprzednia, uwagi, IdOperatora());
}

void TModulUzytkownikow::zmienStan(const std::function<void()>& zmiana) {
  try {
    Atomowo(zmiana);
  } catch (...) {
    // the rows as the database keeps them; a refused row is dropped first, so that the refresh
    // does not post it again outside the unit (and without its history row)
    try {
      if (qryUsers.isEditing()) qryUsers.cancel();
      qryUsers.refresh();
    } catch (...) {
    }
    throw;
  }
  // This runs only after a successful change, so the history and the window follow the current
  // account again.
  qryUsersAfterScroll(qryUsers);
}

void TModulUzytkownikow::UsunKonto(const QString& uwagi) {
  zmienStan([&] { KontaUzytkownikow::UsunKonto(qryUsers, polaczenie_, uwagi, IdOperatora()); });
}

void TModulUzytkownikow::PrzelaczBlokade(const QString& uwagi) {
  zmienStan([&] { KontaUzytkownikow::PrzelaczBlokade(qryUsers, polaczenie_, uwagi, IdOperatora()); });
}

// ---------------------------------------------------------------- boxes

void TModulUzytkownikow::KazdyWiersz(db::Dataset& ds, const std::function<void()>& praca) {
  // Walks every row with controls off, then returns to the starting row if it still exists; the
  // work may move the cursor or edit rows.
  const db::Bookmark b = ds.bookmark();
  db::ControlsDisabled wstrzymane(ds);
  for (ds.first(); !ds.eof(); ds.next()) praca();
  if (ds.bookmarkValid(b)) ds.gotoBookmark(b);
}

TModulUzytkownikow::Flagi TModulUzytkownikow::FlagiFunkcji(int typU, bool prawo, bool odczyt, bool zapis) {
  // Boxes that the row's kind does not carry come back null: kind 1 gives a null RIGHTS, and kind
  // 3 gives RIGHTS alone.
  auto pole = [typU](const QString& n, bool wartosc) { return maPole(typU, n) ? QVariant(wartosc) : QVariant(); };
  return {pole(kRIGHTS, prawo), pole(kREAD, odczyt), pole(kWRITE, zapis)};
}

void TModulUzytkownikow::BityZFlag(db::Dataset& t, QByteArray& r, QByteArray& w, bool dopelnij) {
  // dopelnij chooses UstawBitDopelniony over UstawBit. Bits are only ever set here, so whatever
  // the arrays held before stays.
  auto ustaw = [dopelnij](QByteArray& s, int bit) {
    if (dopelnij)
      dmUzytkownicy::UstawBitDopelniony(s, bit, true);
    else
      dmUzytkownicy::UstawBit(s, bit, true);
  };
  KazdyWiersz(t, [&] {
    const int bit = t.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
    // A RIGHTS tick sets the write bit for kind 3 and the read bit otherwise, the same mapping
    // WczytajUprawnieniaGrupy reads back.
    if (zaznaczone(t, kRIGHTS)) ustaw(t.fieldByName(QStringLiteral("TYP_U")).asInteger() == 3 ? w : r, bit);
    if (zaznaczone(t, kREAD)) ustaw(r, bit);
    if (zaznaczone(t, kWRITE)) ustaw(w, bit);
  });
}

void TModulUzytkownikow::DopiszFunkcje(db::MemTable& t, const db::Dataset& menu, const Flagi& f) {
  t.append();
  // Only fields the catalogue has are copied; the rest stay null.
  for (const char* n : {"ID_MENU", "ID_SYS", "PARENT", "TYP_U", "TYP", "BIT_POZ", "KOD_POZ", "NAZWA", "UWAGI_D", "UWAGI"})
    if (const db::Field* z = menu.findField(QLatin1String(n))) t.fieldByName(QLatin1String(n)).setValue(z->value());
  for (const auto& [pole, wartosc] : {std::pair{"RIGHTS", f.prawo}, std::pair{"READ", f.odczyt}, std::pair{"WRITE", f.zapis}}) {
    t.fieldByName(QLatin1String(pole)).setValue(wartosc);
    // The OLD_ copies hold the loaded values for comparison when saving.
    t.fieldByName(QStringLiteral("OLD_") + QLatin1String(pole)).setValue(wartosc);
  }
  t.post();
}

void TModulUzytkownikow::DopiszJednostki(const QHash<qint64, std::pair<bool, bool>>& prawa) {
  KazdyWiersz(qryJedn, [&] {
    const qint64 jb = qryJedn.fieldByName(QStringLiteral("ID_JB")).value().toLongLong();
    // Units without an entry get no read and no write.
    const auto p = prawa.value(jb, {false, false});
    memSSecJB.appendRecord({jb, qryJedn.fieldByName(QStringLiteral("KOD_JB")).value(),
                            qryJedn.fieldByName(QStringLiteral("NAZWA")).value(),
                            qryJedn.fieldByName(QStringLiteral("SKROT")).value(),
                            qryJedn.fieldByName(QStringLiteral("TYP_JB")).value(), p.first, p.second, p.first, p.second});
  });
}

void TModulUzytkownikow::PoWczytaniuKonta() {
  memSSecMenuUser.first();
  memSSecJB.first();
  if (PoWczytaniuPraw) PoWczytaniuPraw();
}

void TModulUzytkownikow::WczytajUprawnieniaGrupy() {
  if (!memSSecMenuGrp.isActive()) return;
  {
    db::DetachedEvents zdarzenia(memSSecMenuGrp);
    Ladowanie ladowanie(*this);
    // The grid is emptied and refilled for the current group; with no group it stays empty.
    memSSecMenuGrp.emptyTable();
    if (!qryUserGrp.isEmpty()) {
      const qint64 id = qryUserGrp.fieldByName(QStringLiteral("ID")).value().toLongLong();
      ZapewnijWierszFunkcji(id);
      QByteArray r, w;
      BityFunkcji(id, r, w);
      db::Dataset& menu = Katalog();
      KazdyWiersz(menu, [&] {
        const int typU = menu.fieldByName(QStringLiteral("TYP_U")).asInteger();
        const int bit = menu.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
        // a group's row is its effective rights, read bit by bit
        const bool odczyt = dmUzytkownicy::CzytajBit(r, bit);
        const bool zapis = dmUzytkownicy::CzytajBit(w, bit);
        // For kind 3 the RIGHTS box shows the write bit, otherwise the read bit. For example, read
        // bit 5 set and write bit 5 clear give READ true and WRITE false.
        DopiszFunkcje(memSSecMenuGrp, menu, FlagiFunkcji(typU, typU == 3 ? zapis : odczyt, odczyt, zapis));
      });
    }
  }
  memSSecMenuGrp.first();
}

std::pair<bool, bool> TModulUzytkownikow::WszystkieJednostki() {
  if (!memSSecMenuUser.isActive()) return {false, false};
  // The row with KOD_POZ I_JB carries the all-units rights. When that row is missing, the list is
  // empty and both values default to false.
  const QVariantList v =
      memSSecMenuUser.lookup(QStringLiteral("KOD_POZ"), QStringLiteral("I_JB"), QStringLiteral("READ;WRITE")).toList();
  return {v.value(0).toBool(), v.value(1).toBool()};
}

void TModulUzytkownikow::ZapiszJednostkiUzytkownika() {
  // The grid is brought back to browsing before its rows are read.
  memSSecJB.checkBrowseMode();
  if (qryUsers.isEmpty()) return;
  const qint64 id = qryUsers.fieldByName(QStringLiteral("ID")).value().toLongLong();
  Atomowo([&] {
    KazdyWiersz(memSSecJB, [&] {
      const db::Dataset& t = memSSecJB;
      const bool odczyt = zaznaczone(t, kREAD), zapis = zaznaczone(t, kWRITE);
      // Unchanged units are skipped. A changed unit writes bit 1 of fresh read and write arrays,
      // and all units are saved in one Atomowo unit.
      if (odczyt == zaznaczone(t, QStringLiteral("OLD_READ")) && zapis == zaznaczone(t, QStringLiteral("OLD_WRITE"))) return;
      QByteArray r = PustePrawa(), w = PustePrawa();
      dmUzytkownicy::UstawBit(r, 1, odczyt);
      dmUzytkownicy::UstawBit(w, 1, zapis);
      ZapiszUprawnieniaJednostki(id, t.fieldByName(QStringLiteral("ID_JB")).value().toLongLong(), r, w);
    });
  });
}

void TModulUzytkownikow::UstawTypyJednostek() {
  memSSecJB.checkBrowseMode();
  memSSecJBTyp.checkBrowseMode();
  QHash<QString, std::pair<bool, bool>> typy;
  KazdyWiersz(memSSecJBTyp, [&] {
    // Only types marked CHANGE take part; their READ and WRITE replace those of every unit of that
    // type.
    if (zaznaczone(memSSecJBTyp, QStringLiteral("CHANGE")))
      typy.insert(memSSecJBTyp.fieldByName(QStringLiteral("TYP_JB")).asString(),
                  {zaznaczone(memSSecJBTyp, kREAD), zaznaczone(memSSecJBTyp, kWRITE)});
  });
  KazdyWiersz(memSSecJB, [&] {
    const auto it = typy.constFind(memSSecJB.fieldByName(QStringLiteral("TYP_JB")).asString());
    if (it == typy.constEnd()) return;
    // Each unit of a changed type is overwritten in place, which fires the unit grid's read/write
    // rules.
    memSSecJB.edit();
    memSSecJB.fieldByName(kREAD).setValue(it->first);
    memSSecJB.fieldByName(kWRITE).setValue(it->second);
    memSSecJB.post();
  });
}

void TModulUzytkownikow::UstawWszystkieJednostki(bool odczyt, bool zapis) {
  memSSecJB.checkBrowseMode();
  KazdyWiersz(memSSecJB, [&] {
    // Every unit gets the same pair. Outside loading, read false with write true ends with READ
    // ticked again by the WRITE rule.
    memSSecJB.edit();
    memSSecJB.fieldByName(kREAD).setValue(odczyt);
    memSSecJB.fieldByName(kWRITE).setValue(zapis);
    memSSecJB.post();
  });
}
