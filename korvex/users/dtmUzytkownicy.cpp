#include "korvex/users/dtmUzytkownicy.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include "common/KontaUzytkownikow.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "common/dmUzytkownicy.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

using namespace dmUzytkownicy;

namespace {

TdtmUzytkownicy* gDtmUzytkownicy = nullptr;
bool gLaduje = false;  // the flag tables are being loaded: their edit rules wait

const QString kREAD = QStringLiteral("READ");
const QString kWRITE = QStringLiteral("WRITE");
const QString kRIGHTS = QStringLiteral("RIGHTS");

void polaMenu(db::MemTable& t) {
  for (const char* n : {"ID_MENU", "ID_SYS", "PARENT", "TYP_U", "TYP", "BIT_POZ"})
    t.addField(QLatin1String(n), db::FieldType::Integer);
  t.addField(QStringLiteral("KOD_POZ"), db::FieldType::String, 15);
  t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 120);
  t.addField(QStringLiteral("UWAGI"), db::FieldType::Memo);
  t.addField(QStringLiteral("UWAGI_D"), db::FieldType::Memo);
  for (const char* n : {"RIGHTS", "READ", "WRITE", "OLD_RIGHTS", "OLD_READ", "OLD_WRITE"})
    t.addField(QLatin1String(n), db::FieldType::Boolean);
}

// The flags a kind of right carries: RIGHTS for yes/no rights, READ and WRITE for read/write.
bool maFlage(int typU, const QString& flaga) {
  if (flaga == kRIGHTS) return typU == 2 || typU == 3;
  return typU == 1;
}

// The edit rules: no write without read, for every table with READ and WRITE.
void regulyOdczytuIZapisu(db::MemTable& t) {
  t.fieldByName(kREAD).onChange = [](db::Field& f) {
    if (gLaduje || f.isNull() || f.asBoolean()) return;
    db::Field& w = f.dataset().fieldByName(kWRITE);
    if (!w.isNull() && w.asBoolean()) w.setValue(false);
  };
  t.fieldByName(kWRITE).onChange = [](db::Field& f) {
    if (gLaduje || f.isNull() || !f.asBoolean()) return;
    db::Field& r = f.dataset().fieldByName(kREAD);
    if (r.isNull() || !r.asBoolean()) r.setValue(true);
  };
}

// A flag the row's kind of right does not carry stays empty.
void tylkoWlasciweFlagi(db::MemTable& t) {
  for (const QString& n : {kRIGHTS, kREAD, kWRITE})
    t.fieldByName(n).onValidate = [n](db::Field& f) {
      if (gLaduje || f.isNull()) return;
      if (!maFlage(f.dataset().fieldByName(QStringLiteral("TYP_U")).asInteger(), n)) throw SilentAbort();
    };
}

QVariant flaga(bool jest, bool wartosc) { return jest ? QVariant(wartosc) : QVariant(); }

}  // namespace

TdtmUzytkownicy* dtmUzytkownicy() { return gDtmUzytkownicy; }

TdtmUzytkownicy::TdtmUzytkownicy()
    : qryUsers(GlownyModulDanych().DB),
      qryUserGrp(GlownyModulDanych().DB),
      qryUserGroups(GlownyModulDanych().DB),
      qryUsersHist(GlownyModulDanych().DB),
      qryCreator(GlownyModulDanych().DB),
      qryOperator(GlownyModulDanych().DB),
      qryJedn(GlownyModulDanych().DB),
      qryTypJB(GlownyModulDanych().DB),
      qrySSecMenu(GlownyModulDanych().DB) {
  if (!gDtmUzytkownicy) gDtmUzytkownicy = this;
  przygotuj();
  try {
    otworz();
  } catch (...) {
    if (gDtmUzytkownicy == this) gDtmUzytkownicy = nullptr;
    throw;
  }
}

TdtmUzytkownicy::~TdtmUzytkownicy() {
  for (db::Dataset* ds : std::initializer_list<db::Dataset*>{
           &qryUsersHist, &qryCreator, &qryOperator, &qryUsers, &qryUserGrp, &qryUserGroups, &qryJedn, &qryTypJB,
           &qrySSecMenu, &memSSecMenuUser, &memSSecMenuGrp, &memSSecJB, &memSSecJBTyp, &memTypHasla}) {
    try {
      ds->close();
    } catch (...) {
    }
  }
  if (gDtmUzytkownicy == this) gDtmUzytkownicy = nullptr;
}

void TdtmUzytkownicy::przygotuj() {
  qryUsers.setName(QStringLiteral("qryUsers"));
  qryUsers.setSql(QStringLiteral("SELECT * FROM USER_ WHERE ISACTIVE > -10 ORDER BY ID"));
  qryUsers.setKeyFields(QStringLiteral("ID"));
  qryUsers.setUpdateTable(QStringLiteral("USER_"), QStringLiteral("ID"));
  qryUsers.beforePost = [this](db::Dataset& ds) { qryUsersBeforePost(ds); };
  qryUsers.afterPost = [this](db::Dataset& ds) { qryUsersAfterPost(ds); };
  qryUsers.afterScroll = [this](db::Dataset& ds) { qryUsersAfterScroll(ds); };
  qryUsers.afterDelete = [](db::Dataset& ds) { ds.refresh(); };
  qryUsers.onFilterRecord = [this](db::Dataset& ds, bool& accept) { qryUsersFilterRecord(ds, accept); };
  qryUsers.setFiltered(true);
  qryUsers.onPostError = [](db::Dataset&, const std::exception& e, db::ErrorAction& action) {
    // only a taken login is told as such; any other failure goes on with its own message
    const auto* blad = dynamic_cast<const db::DbError*>(&e);
    if (!blad || !blad->isUniqueViolation()) return;
    gui::messageBox().show(KontaUzytkownikow::TekstLoginIstnieje(), QString(), gui::MsgIcon::Information);
    action = db::ErrorAction::Abort;
  };

  qryUserGrp.setName(QStringLiteral("qryUserGrp"));
  qryUserGrp.setSql(QStringLiteral("SELECT * FROM USER_ WHERE ISACTIVE = -10 ORDER BY ID"));
  qryUserGrp.setKeyFields(QStringLiteral("ID"));
  qryUserGrp.setUpdateTable(QStringLiteral("USER_"), QStringLiteral("ID"));
  qryUserGrp.beforePost = [this](db::Dataset& ds) { qryUserGrpBeforePost(ds); };
  qryUserGrp.afterPost = [this](db::Dataset& ds) { qryUserGrpAfterPost(ds); };
  qryUserGrp.afterScroll = [this](db::Dataset& ds) { qryUserGrpAfterScroll(ds); };

  qryUserGroups.setName(QStringLiteral("qryUserGroups"));
  qryUserGroups.setSql(QStringLiteral("SELECT * FROM USER_ WHERE ISACTIVE = -10 ORDER BY ID"));
  qryUserGroups.setKeyFields(QStringLiteral("ID"));

  qryUsersHist.setName(QStringLiteral("qryUsersHist"));
  qryUsersHist.setSql(QStringLiteral("SELECT * FROM USER_HIST WHERE USER_ID = :USER_ID ORDER BY ID DESC"));
  qryUsersHist.setKeyFields(QStringLiteral("ID"));
  qryUsersHist.addCalcField(QStringLiteral("C_OPER_TYPE"), db::FieldType::String, 30);
  qryUsersHist.addCalcField(QStringLiteral("C_OPERATOR"), db::FieldType::String, 15);
  qryUsersHist.onCalcFields = [this](db::Dataset& ds) { qryUsersHistCalcFields(ds); };
  qryUsersHist.setReadOnly(true);

  qryCreator.setName(QStringLiteral("qryCreator"));
  qryCreator.setSql(QStringLiteral("SELECT USERID FROM USER_ WHERE ID = :CREATOR"));
  qryCreator.setMasterSource(&qryUsers);
  qryOperator.setName(QStringLiteral("qryOperator"));
  qryOperator.setSql(QStringLiteral("SELECT USERID FROM USER_ WHERE ID = :OPERATOR_"));
  qryOperator.setMasterSource(&qryUsers);

  qryJedn.setName(QStringLiteral("qryJedn"));
  qryJedn.setSql(QStringLiteral("SELECT ID_JB, KOD_JB, SKROT, NAZWA, TYP_JB FROM KX_S_JB ORDER BY KOD_JB"));
  qryJedn.setKeyFields(QStringLiteral("ID_JB"));
  qryTypJB.setName(QStringLiteral("qryTypJB"));
  qryTypJB.setSql(QStringLiteral("SELECT * FROM KX_S_JB_TYPY ORDER BY TYP_JB"));

  qrySSecMenu.setName(QStringLiteral("qrySSecMenu"));
  qrySSecMenu.setSql(QStringLiteral("SELECT * FROM S_SEC_MENU ORDER BY ID_MENU"));
  qrySSecMenu.setKeyFields(QStringLiteral("ID_MENU"));
  qrySSecMenu.addCalcField(QStringLiteral("c_SYSTEM"), db::FieldType::String, 10);
  qrySSecMenu.addCalcField(QStringLiteral("c_TYP_U"), db::FieldType::String, 20);
  qrySSecMenu.addCalcField(QStringLiteral("c_TYP"), db::FieldType::String, 20);
  qrySSecMenu.onCalcFields = [this](db::Dataset& ds) { qrySSecMenuCalcFields(ds); };
  updSSecMenu.modifySql = QStringLiteral("UPDATE S_SEC_MENU SET UWAGI = :UWAGI WHERE ID_MENU = :OLD_ID_MENU");
  qrySSecMenu.setUpdateObject(&updSSecMenu);

  memSSecMenuUser.setName(QStringLiteral("memSSecMenuUser"));
  memSSecMenuGrp.setName(QStringLiteral("memSSecMenuGrp"));
  for (db::MemTable* t : {&memSSecMenuUser, &memSSecMenuGrp}) {
    polaMenu(*t);
    regulyOdczytuIZapisu(*t);
    tylkoWlasciweFlagi(*t);
  }
  memSSecJB.setName(QStringLiteral("memSSecJB"));
  memSSecJB.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  memSSecJB.addField(QStringLiteral("KOD_JB"), db::FieldType::String, 15);
  memSSecJB.addField(QStringLiteral("NAZWA"), db::FieldType::String, 120);
  memSSecJB.addField(QStringLiteral("SKROT"), db::FieldType::String, 25);
  memSSecJB.addField(QStringLiteral("TYP_JB"), db::FieldType::String, 2);
  for (const char* n : {"READ", "WRITE", "OLD_READ", "OLD_WRITE"})
    memSSecJB.addField(QLatin1String(n), db::FieldType::Boolean);
  regulyOdczytuIZapisu(memSSecJB);

  memSSecJBTyp.setName(QStringLiteral("memSSecJBTyp"));
  memSSecJBTyp.addField(QStringLiteral("TYP_JB"), db::FieldType::String, 2);
  memSSecJBTyp.addField(QStringLiteral("NAZWA"), db::FieldType::String, 40);
  for (const char* n : {"READ", "WRITE", "CHANGE"}) memSSecJBTyp.addField(QLatin1String(n), db::FieldType::Boolean);
  // a tick in a type's read or write marks the type as changed; unmarking forgets both
  auto zmianaTypu = [](db::Field& f, bool odczyt) {
    if (gLaduje || f.isNull()) return;
    db::Dataset& ds = f.dataset();
    if (odczyt && !f.asBoolean()) {
      db::Field& w = ds.fieldByName(kWRITE);
      if (!w.isNull() && w.asBoolean()) w.setValue(false);
    }
    if (!odczyt && f.asBoolean()) {
      db::Field& r = ds.fieldByName(kREAD);
      if (r.isNull() || !r.asBoolean()) r.setValue(true);
    }
    db::Field& zmiana = ds.fieldByName(QStringLiteral("CHANGE"));
    if (zmiana.isNull() || !zmiana.asBoolean()) zmiana.setValue(true);
  };
  memSSecJBTyp.fieldByName(kREAD).onChange = [zmianaTypu](db::Field& f) { zmianaTypu(f, true); };
  memSSecJBTyp.fieldByName(kWRITE).onChange = [zmianaTypu](db::Field& f) { zmianaTypu(f, false); };
  memSSecJBTyp.fieldByName(QStringLiteral("CHANGE")).onChange = [](db::Field& f) {
    if (gLaduje) return;
    db::Dataset& ds = f.dataset();
    for (const QString& n : {kREAD, kWRITE}) {
      db::Field& p = ds.fieldByName(n);
      if (f.asBoolean() && p.isNull()) p.setValue(false);
      if (!f.asBoolean() && !p.isNull()) p.setValue(QVariant());
    }
  };

  memTypHasla.setName(QStringLiteral("memTypHasla"));
  memTypHasla.addField(QStringLiteral("PTYPE"), db::FieldType::Integer);
  memTypHasla.addField(QStringLiteral("NAZWA"), db::FieldType::String, 30);
}

namespace {

// The edit rules of the flag tables wait while the object lives.
struct Ladowanie {
  Ladowanie() { gLaduje = true; }
  ~Ladowanie() { gLaduje = false; }
  Ladowanie(const Ladowanie&) = delete;
  Ladowanie& operator=(const Ladowanie&) = delete;
};

}  // namespace

void TdtmUzytkownicy::otworz() {
  {
    Ladowanie ladowanie;
    memTypHasla.open();
    memTypHasla.appendRecord({0, QStringLiteral("wieczne")});
    memTypHasla.appendRecord({1, QStringLiteral("odnawialne co miesiąc")});
    qryTypJB.open();
    memSSecJBTyp.open();
    for (qryTypJB.first(); !qryTypJB.eof(); qryTypJB.next())
      memSSecJBTyp.appendRecord({qryTypJB.fieldByName(QStringLiteral("TYP_JB")).value(),
                                 qryTypJB.fieldByName(QStringLiteral("NAZWA")).value(), QVariant(), QVariant(), false});
    memSSecJBTyp.first();
    qryJedn.open();
    qrySSecMenu.open();
    qryUserGroups.open();
    qryUsers.open();
    qryCreator.open();
    qryOperator.open();
    // the history table comes with a later schema step
    if (GlownyModulDanych().DB.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'USER_HIST'"))
            .toInt() > 0) {
      qryUsersHist.setParam(QStringLiteral("USER_ID"), qryUsers.isEmpty() ? QVariant() : qryUsers.fieldByName(QStringLiteral("ID")).value());
      qryUsersHist.open();
    }
    memSSecMenuUser.open();
    memSSecMenuGrp.open();
    memSSecJB.open();
    qryUserGrp.open();
  }
  qryUserGrpAfterScroll(qryUserGrp);
}

QString TdtmUzytkownicy::NazwaStanu(int stan) { return KontaUzytkownikow::NazwaStanu(stan); }

// ---------------------------------------------------------------- accounts and groups

void TdtmUzytkownicy::domyslneKonta(db::Dataset& ds, int pustyHash, const QString& login, int stan) {
  KontaUzytkownikow::UzupelnijKonto(ds, pustyHash, login, stan, Sesja().UserID);
  db::Field& uwagi = ds.fieldByName(QStringLiteral("NOTE"));
  if (!uwagi.isNull()) {
    const QString tekst = Util::TekstPolaDoNul(uwagi);
    if (tekst != uwagi.asString()) uwagi.setValue(tekst);
  }
}

void TdtmUzytkownicy::qryUsersBeforePost(db::Dataset& ds) {
  domyslneKonta(ds, 0, QStringLiteral("NOWY"), -1);
  loginPoZapisie_ = ds.fieldByName(QStringLiteral("USERID")).asString();
}

void TdtmUzytkownicy::qryUsersAfterPost(db::Dataset& ds) {
  ds.refresh();
  ds.locate(QStringLiteral("USERID"), loginPoZapisie_);
}

void TdtmUzytkownicy::qryUserGrpBeforePost(db::Dataset& ds) {
  domyslneKonta(ds, 1, QStringLiteral("Nowa grupa"), -10);
}

void TdtmUzytkownicy::qryUserGrpAfterPost(db::Dataset& ds) {
  ds.refresh();
  qryUserGroups.refresh();
}

void TdtmUzytkownicy::qryUsersAfterScroll(db::Dataset& ds) {
  if (qryUsersHist.isActive()) {
    qryUsersHist.setParam(QStringLiteral("USER_ID"), ds.isEmpty() ? QVariant() : ds.fieldByName(QStringLiteral("ID")).value());
    qryUsersHist.refresh();
  }
  if (PoZmianieKonta) PoZmianieKonta();
}

void TdtmUzytkownicy::qryUsersFilterRecord(db::Dataset& ds, bool& accept) {
  try {
    KontaUzytkownikow::FiltrujStany(ds, accept, UkryjStan);
  } catch (...) {
    accept = true;
  }
}

void TdtmUzytkownicy::qryUsersHistCalcFields(db::Dataset& ds) {
  ds.fieldByName(QStringLiteral("C_OPER_TYPE"))
      .setValue(ds.fieldByName(QStringLiteral("OPER_TYPE")).asInteger() == 1 ? uConstSlw::NazwyOperacjiHistoriiKont[0]
                                                                              : QString());
  const db::Field& oper = ds.fieldByName(QStringLiteral("OPERATOR"));
  QVariant login;
  if (!oper.isNull())
    dmMain::WartoscSQL(QStringLiteral("select USERID as wartosc from USER_ where ID=:ID"), true, false, login,
                       {{QStringLiteral("ID"), oper.value()}});
  ds.fieldByName(QStringLiteral("C_OPERATOR")).setValue(login.isValid() ? login.toString().trimmed() : QString());
}

void TdtmUzytkownicy::qrySSecMenuCalcFields(db::Dataset& ds) {
  static const QString kTypyU[] = {QStringLiteral("Grupa uprawnień"), QStringLiteral("Odczyt/Zapis"),
                                   QStringLiteral("Tak/Nie (Odczyt)"), QStringLiteral("Tak/Nie (Zapis)")};
  static const QString kTypy[] = {QStringLiteral("Standardowa"), QStringLiteral("Grupująca jednostki")};
  ds.fieldByName(QStringLiteral("c_SYSTEM"))
      .setValue(ds.fieldByName(QStringLiteral("ID_SYS")).asInteger() == 1 ? QStringLiteral("Korvex")
                                                                           : QStringLiteral("Inny"));
  const int typU = ds.fieldByName(QStringLiteral("TYP_U")).asInteger();
  const int typ = ds.fieldByName(QStringLiteral("TYP")).asInteger();
  ds.fieldByName(QStringLiteral("c_TYP_U")).setValue(typU >= 0 && typU <= 3 ? kTypyU[typU] : QString());
  ds.fieldByName(QStringLiteral("c_TYP")).setValue(typ >= 0 && typ <= 1 ? kTypy[typ] : QString());
}

// ---------------------------------------------------------------- loading rights

void TdtmUzytkownicy::PrawaFunkcji(int id, QByteArray& r, QByteArray& w) const { dmMain::PrawaKonta(id, r, w); }

void TdtmUzytkownicy::PrawaGrupy(const QVariant& grupa, QByteArray& r, QByteArray& w) const {
  r.clear();
  w.clear();
  if (!grupa.isNull() && grupa.isValid()) PrawaFunkcji(grupa.toInt(), r, w);
  if (r.isEmpty()) r = uConstSlw::PustePrawa();
  if (w.isEmpty()) w = uConstSlw::PustePrawa();
}

void TdtmUzytkownicy::zapewnijWierszFunkcji(int id) {
  if (GlownyModulDanych().DB
          .value(QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE USERID = :U"), {{QStringLiteral("U"), id}})
          .toInt() > 0)
    return;
  wstaw(id, 0, 0, uConstSlw::PustePrawa(), uConstSlw::PustePrawa());
}

namespace {

// One catalogue row into a flag table, with the flags of its kind of right.
void dodajFunkcje(db::MemTable& t, db::Dataset& menu, bool prawo, bool odczyt, bool zapis) {
  const int typU = menu.fieldByName(QStringLiteral("TYP_U")).asInteger();
  const QVariant fR = flaga(maFlage(typU, kRIGHTS), prawo);
  const QVariant fO = flaga(maFlage(typU, kREAD), odczyt);
  const QVariant fZ = flaga(maFlage(typU, kWRITE), zapis);
  t.appendRecord({menu.fieldByName(QStringLiteral("ID_MENU")).value(), menu.fieldByName(QStringLiteral("ID_SYS")).value(),
                  menu.fieldByName(QStringLiteral("PARENT")).value(), typU, menu.fieldByName(QStringLiteral("TYP")).value(),
                  menu.fieldByName(QStringLiteral("BIT_POZ")).value(), menu.fieldByName(QStringLiteral("KOD_POZ")).value(),
                  menu.fieldByName(QStringLiteral("NAZWA")).value(), menu.fieldByName(QStringLiteral("UWAGI")).value(),
                  menu.fieldByName(QStringLiteral("UWAGI_D")).value(), fR, fO, fZ, fR, fO, fZ});
}

// Walks the catalogue in the order of ID_MENU, keeping the catalogue's current row.
void kazdaFunkcja(db::Dataset& menu, const std::function<void()>& praca) {
  const db::Bookmark b = menu.bookmark();
  menu.disableControls();
  try {
    for (menu.first(); !menu.eof(); menu.next()) praca();
  } catch (...) {
    menu.enableControls();
    throw;
  }
  if (menu.bookmarkValid(b)) menu.gotoBookmark(b);
  menu.enableControls();
}

}  // namespace

void TdtmUzytkownicy::WczytajUprawnieniaUzytkownika() {
  if (qryUsers.isEmpty()) {
    memSSecMenuUser.emptyTable();
    memSSecJB.emptyTable();
    if (PoWczytaniuPraw) PoWczytaniuPraw();
    return;
  }
  const int id = qryUsers.fieldByName(QStringLiteral("ID")).asInteger();
  zapewnijWierszFunkcji(id);
  QByteArray wlR, wlW, grR, grW;
  PrawaFunkcji(id, wlR, wlW);
  const db::Field& grupa = qryUsers.fieldByName(QStringLiteral("GRUPA"));
  if (!grupa.isNull()) PrawaFunkcji(grupa.asInteger(), grR, grW);

  const db::DatasetEvents zdarzenia = memSSecMenuUser.detachEvents();
  try {
    Ladowanie ladowanie;
    memSSecMenuUser.emptyTable();
    memSSecJB.emptyTable();
    kazdaFunkcja(qrySSecMenu, [&] {
      const int typU = qrySSecMenu.fieldByName(QStringLiteral("TYP_U")).asInteger();
      const int bit = qrySSecMenu.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
      // the levels of the run-time check: write without read shows neither right
      const int poziom = dmMain::PoziomDostepu(typU, bit, wlR, wlW, grR, grW);
      dodajFunkcje(memSSecMenuUser, qrySSecMenu, poziom == dmMain::DostepTak,
                   poziom == dmMain::DostepOdczyt || poziom == dmMain::DostepPelny, poziom == dmMain::DostepPelny);
    });
    QHash<int, std::pair<bool, bool>> jednostki;
    {
      db::Statement s(GlownyModulDanych().DB, QStringLiteral("SELECT ID_POZ, RIGHTS_R, RIGHTS_W FROM S_SEC_R WHERE ID_SYS = 1 "
                                                   "AND USERID = :U AND HIST = 0 AND TYP = 1"));
      s.setParam(QStringLiteral("U"), id);
      s.execute();
      while (s.next())
        jednostki.insert(s.value(0).toInt(), {CzytajBit(BajtyPraw(s.value(1).toString()), 1),
                                              CzytajBit(BajtyPraw(s.value(2).toString()), 1)});
    }
    const db::Bookmark b = qryJedn.bookmark();
    for (qryJedn.first(); !qryJedn.eof(); qryJedn.next()) {
      const int jb = qryJedn.fieldByName(QStringLiteral("ID_JB")).asInteger();
      const auto prawa = jednostki.value(jb, {false, false});
      memSSecJB.appendRecord({jb, qryJedn.fieldByName(QStringLiteral("KOD_JB")).value(),
                              qryJedn.fieldByName(QStringLiteral("NAZWA")).value(),
                              qryJedn.fieldByName(QStringLiteral("SKROT")).value(),
                              qryJedn.fieldByName(QStringLiteral("TYP_JB")).value(), prawa.first, prawa.second,
                              prawa.first, prawa.second});
    }
    if (qryJedn.bookmarkValid(b)) qryJedn.gotoBookmark(b);
  } catch (...) {
    memSSecMenuUser.attachEvents(zdarzenia);
    throw;
  }
  memSSecMenuUser.attachEvents(zdarzenia);
  memSSecMenuUser.first();
  memSSecJB.first();
  if (PoWczytaniuPraw) PoWczytaniuPraw();
}

void TdtmUzytkownicy::qryUserGrpAfterScroll(db::Dataset& ds) {
  if (!memSSecMenuGrp.isActive()) return;
  const db::DatasetEvents zdarzenia = memSSecMenuGrp.detachEvents();
  try {
    Ladowanie ladowanie;
    memSSecMenuGrp.emptyTable();
    if (!ds.isEmpty()) {
      const int id = ds.fieldByName(QStringLiteral("ID")).asInteger();
      zapewnijWierszFunkcji(id);
      QByteArray r, w;
      PrawaFunkcji(id, r, w);
      kazdaFunkcja(qrySSecMenu, [&] {
        const int typU = qrySSecMenu.fieldByName(QStringLiteral("TYP_U")).asInteger();
        const int bit = qrySSecMenu.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
        // a group's row is its effective rights, read bit by bit
        const bool odczyt = CzytajBit(r, bit);
        const bool zapis = CzytajBit(w, bit);
        dodajFunkcje(memSSecMenuGrp, qrySSecMenu, typU == 3 ? zapis : odczyt, odczyt, zapis);
      });
    }
  } catch (...) {
    memSSecMenuGrp.attachEvents(zdarzenia);
    throw;
  }
  memSSecMenuGrp.attachEvents(zdarzenia);
  memSSecMenuGrp.first();
}

// ---------------------------------------------------------------- saving rights

int TdtmUzytkownicy::szerokoscPraw() {
  if (szerokosc_ == 0) {
    const QVariant v = GlownyModulDanych().DB.value(QStringLiteral(
        "SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = 'S_SEC_R' AND RF.RDB$FIELD_NAME = 'RIGHTS_R'"));
    szerokosc_ = v.isNull() ? uConstSlw::DlugoscPrawNowych : std::min(v.toInt(), uConstSlw::DlugoscPrawNowych);
  }
  return szerokosc_;
}

void TdtmUzytkownicy::archiwizuj(int id, int typ, int idPoz,
                                 const std::function<void(QByteArray&, QByteArray&)>& naArchiwum) {
  db::Connection& c = GlownyModulDanych().DB;
  QByteArray r, w;
  {
    db::Statement s(c, QStringLiteral("SELECT RIGHTS_R, RIGHTS_W FROM S_SEC_R WHERE ID_SYS = 1 AND USERID = :U AND "
                                      "HIST = 0 AND TYP = :T AND ID_POZ = :P"));
    s.setParams({{QStringLiteral("U"), id}, {QStringLiteral("T"), typ}, {QStringLiteral("P"), idPoz}});
    s.execute();
    if (!s.next()) return;  // nothing to archive
    r = s.isNull(0) ? QByteArray() : BajtyPraw(s.value(0).toString());
    w = s.isNull(1) ? QByteArray() : BajtyPraw(s.value(1).toString());
  }
  const QVariant najwyzszy =
      typ == 1 ? dmMain::WartoscSQL(QStringLiteral("select max(HIST) as wartosc from S_SEC_R where USERID=:U and "
                                                   "ID_POZ=:P"),
                                    {{QStringLiteral("U"), id}, {QStringLiteral("P"), idPoz}})
               : dmMain::WartoscSQL(QStringLiteral("select max(HIST) as wartosc from S_SEC_R where USERID=:U"),
                                    {{QStringLiteral("U"), id}});
  if (naArchiwum) naArchiwum(r, w);
  const int szerokosc = szerokoscPraw();
  c.execute(QStringLiteral("UPDATE S_SEC_R SET HIST = :H, RIGHTS_R = :R, RIGHTS_W = :W WHERE ID_SYS = 1 AND "
                           "USERID = :U AND HIST = 0 AND TYP = :T AND ID_POZ = :P"),
            {{QStringLiteral("H"), najwyzszy.toInt() + 1},
             {QStringLiteral("R"), TekstPraw(PrawaDoZapisu(r, szerokosc, false))},
             {QStringLiteral("W"), TekstPraw(PrawaDoZapisu(w, szerokosc, false))},
             {QStringLiteral("U"), id},
             {QStringLiteral("T"), typ},
             {QStringLiteral("P"), idPoz}});
}

void TdtmUzytkownicy::wstaw(int id, int typ, int idPoz, const QByteArray& r, const QByteArray& w) {
  const int szerokosc = szerokoscPraw();
  GlownyModulDanych().DB.execute(
      QStringLiteral("INSERT INTO S_SEC_R (ID_SYS, USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, "
                     "RIGHTS_W) VALUES (1, :U, 0, :LM, :OP, :T, :P, :R, :W)"),
      {{QStringLiteral("U"), id},
       {QStringLiteral("LM"), QDateTime::currentDateTime()},
       {QStringLiteral("OP"), Sesja().UserID},
       {QStringLiteral("T"), typ},
       {QStringLiteral("P"), idPoz},
       {QStringLiteral("R"), TekstPraw(PrawaDoZapisu(r, szerokosc, true))},
       {QStringLiteral("W"), TekstPraw(PrawaDoZapisu(w, szerokosc, true))}});
}

void TdtmUzytkownicy::ZapiszUprawnieniaUzytkownika(int id, const QByteArray& r, const QByteArray& w,
                                                   const QByteArray& grupaR, const QByteArray& grupaW) {
  // the archive keeps the account's effective rights before the change
  archiwizuj(id, 0, 0, [&](QByteArray& ar, QByteArray& aw) {
    ar = BityXor(grupaR, ar);
    aw = BityXor(grupaW, aw);
  });
  wstaw(id, 0, 0, r, w);
}

void TdtmUzytkownicy::ZapiszUprawnieniaGrupy(int id, const QByteArray& r, const QByteArray& w) {
  archiwizuj(id, 0, 0, nullptr);
  wstaw(id, 0, 0, r, w);
}

void TdtmUzytkownicy::ZapiszUprawnieniaGrupyICzlonkow(int id, const QByteArray& r, const QByteArray& w) {
  QByteArray stareR, stareW;
  PrawaGrupy(id, stareR, stareW);
  ZapiszUprawnieniaGrupy(id, r, w);
  // where the group's right changes, a member whose own bit differed from the group would end up
  // with the opposite of the group's new right: his own bit goes, so he keeps the right he had
  QByteArray zmianyR = BityXor(stareR, PrawaDoZapisu(r, int(stareR.size()), true));
  QByteArray zmianyW = BityXor(stareW, PrawaDoZapisu(w, int(stareW.size()), true));
  for (QByteArray* z : {&zmianyR, &zmianyW})
    for (char& b : *z) b = char(uchar(b) & 0x7F);  // the filler bits are no right
  std::vector<int> czlonkowie;
  {
    db::Statement s(GlownyModulDanych().DB, QStringLiteral("SELECT ID FROM USER_ WHERE GRUPA = :G AND ISACTIVE > -10"));
    s.setParam(QStringLiteral("G"), id);
    s.execute();
    while (s.next()) czlonkowie.push_back(s.value(0).toInt());
  }
  for (const int czlonek : czlonkowie) {
    QByteArray wlR, wlW;
    PrawaFunkcji(czlonek, wlR, wlW);
    if (wlR.isEmpty() && wlW.isEmpty()) continue;  // no own row: he follows the group
    const QByteArray nowyR = BityAnd(wlR, BityNot(zmianyR));
    const QByteArray nowyW = BityAnd(wlW, BityNot(zmianyW));
    if (nowyR == wlR.left(nowyR.size()) && nowyW == wlW.left(nowyW.size())) continue;
    ZapiszUprawnieniaUzytkownika(czlonek, nowyR, nowyW, stareR, stareW);
  }
}

void TdtmUzytkownicy::ZapiszUprawnieniaJednostki(int id, int idJb, const QByteArray& r, const QByteArray& w) {
  archiwizuj(id, 1, idJb, nullptr);
  wstaw(id, 1, idJb, r, w);
}

void TdtmUzytkownicy::DodajHistorie(int id, int typOperacji, const QString& poprzednia, const QString& uwagi) {
  KontaUzytkownikow::DopiszHistorie(GlownyModulDanych().DB, id, typOperacji, poprzednia, uwagi, Sesja().UserID);
}

void TdtmUzytkownicy::Atomowo(const std::function<void()>& praca) {
  db::Connection& c = GlownyModulDanych().DB;
  c.execute(QStringLiteral("SAVEPOINT KX_UZYTKOWNICY"));
  try {
    praca();
  } catch (...) {
    try {
      c.execute(QStringLiteral("ROLLBACK TO SAVEPOINT KX_UZYTKOWNICY"));
      c.execute(QStringLiteral("RELEASE SAVEPOINT KX_UZYTKOWNICY ONLY"));
    } catch (...) {
    }
    throw;
  }
  c.execute(QStringLiteral("RELEASE SAVEPOINT KX_UZYTKOWNICY ONLY"));
}
