#include "zaangazowanie/shell/dtmUzytkownicy.h"

#include <QDateTime>

#include "common/KontaUzytkownikow.h"
#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/dtmUprawnienia.h"

namespace Rejestr {

namespace {

constexpr int kDlugosc = 40;
const QString kREAD = QStringLiteral("READ");
const QString kWRITE = QStringLiteral("WRITE");
const QString kRIGHTS = QStringLiteral("RIGHTS");

QByteArray puste() { return QByteArray(kDlugosc, dmUzytkownicy::PustyZnakPraw); }

// The current strings of a rights row; false when there is none.
bool bityWiersza(db::Connection& c, qint64 id, int typ, qint64 idPoz, QByteArray& r, QByteArray& w) {
  db::Statement s(c, QStringLiteral("select RIGHTS_R, RIGHTS_W from FK_SEC_R where USERID = :U and HIST = 0 and TYP = :T "
                                    "and ID_POZ = :P"));
  s.setParams({{QStringLiteral("U"), id}, {QStringLiteral("T"), typ}, {QStringLiteral("P"), idPoz}});
  s.execute();
  r.clear();
  w.clear();
  if (!s.next()) return false;
  if (!s.isNull(0)) r = dmUzytkownicy::BajtyPraw(dmUprawnienia::TekstPrawZBazy(s.value(0)).toString());
  if (!s.isNull(1)) w = dmUzytkownicy::BajtyPraw(dmUprawnienia::TekstPrawZBazy(s.value(1)).toString());
  return true;
}

bool zaznaczone(const db::Dataset& ds, const QString& pole) {
  const db::Field& f = ds.fieldByName(pole);
  return !f.isNull() && f.asBoolean();
}

// Which boxes a kind of right carries: RIGHTS for kinds 2 and 3, READ and WRITE for kind 1.
bool maPole(int typU, const QString& pole) { return pole == kRIGHTS ? (typU == 2 || typU == 3) : typU == 1; }

QVariant pole(bool jest, bool wartosc) { return jest ? QVariant(wartosc) : QVariant(); }

// Walks a dataset and comes back to its row.
void kazdyWiersz(db::Dataset& ds, const std::function<void()>& praca) {
  const db::Bookmark b = ds.bookmark();
  for (ds.first(); !ds.eof(); ds.next()) praca();
  if (ds.bookmarkValid(b)) ds.gotoBookmark(b);
}

struct Ladowanie {
  explicit Ladowanie(bool& f) : flaga(f) { flaga = true; }
  ~Ladowanie() { flaga = false; }
  bool& flaga;
};

}  // namespace

TdtmUzytkownicy::TdtmUzytkownicy(db::Connection& polaczenie)
    : qryUsers(polaczenie),
      qryUserGrp(polaczenie),
      qryUserGroups(polaczenie),
      qryUsersHist(polaczenie),
      qryJedn(polaczenie),
      qryTypJB(polaczenie),
      db_(polaczenie) {
  qryUsers.setName(QStringLiteral("qryUsers"));
  qryUsers.setSql(QStringLiteral("select * from USER_ where ISACTIVE > -10 order by ID"));
  qryUsers.setKeyFields(QStringLiteral("ID"));
  qryUsers.setUpdateTable(QStringLiteral("USER_"), QStringLiteral("ID"));
  qryUsers.beforePost = [this](db::Dataset& ds) { qryUsersBeforePost(ds); };
  qryUsers.afterPost = [this](db::Dataset& ds) { qryUsersAfterPost(ds); };
  qryUsers.afterScroll = [this](db::Dataset& ds) { qryUsersAfterScroll(ds); };
  qryUsers.afterDelete = [](db::Dataset& ds) { ds.refresh(); };
  qryUsers.onFilterRecord = [this](db::Dataset& ds, bool& accept) { KontaUzytkownikow::FiltrujStany(ds, accept, UkryjStan); };
  qryUsers.setFiltered(true);
  const auto bladZapisu = [](db::Dataset&, const std::exception& e, db::ErrorAction& action) {
    const auto* blad = dynamic_cast<const db::DbError*>(&e);
    if (!blad || !blad->isUniqueViolation()) return;
    gui::messageBox().show(KontaUzytkownikow::TekstLoginIstnieje(), QStringLiteral(" INFORMACJA "), gui::MsgIcon::Information);
    action = db::ErrorAction::Abort;
  };
  qryUsers.onPostError = bladZapisu;

  qryUserGrp.setName(QStringLiteral("qryUserGrp"));
  qryUserGrp.setSql(QStringLiteral("select * from USER_ where ISACTIVE = -10 order by USERID"));
  qryUserGrp.setKeyFields(QStringLiteral("ID"));
  qryUserGrp.setUpdateTable(QStringLiteral("USER_"), QStringLiteral("ID"));
  qryUserGrp.beforePost = [this](db::Dataset& ds) { qryUserGrpBeforePost(ds); };
  qryUserGrp.afterPost = [this](db::Dataset& ds) {
    ds.refresh();
    qryUserGroups.refresh();
  };
  qryUserGrp.afterScroll = [this](db::Dataset&) { WczytajUprawnieniaGrupy(); };
  qryUserGrp.onPostError = bladZapisu;

  qryUserGroups.setName(QStringLiteral("qryUserGroups"));
  qryUserGroups.setSql(QStringLiteral("select ID, USERID, POSITION_ from USER_ where ISACTIVE = -10 order by USERID"));
  qryUserGroups.setKeyFields(QStringLiteral("ID"));

  qryUsersHist.setName(QStringLiteral("qryUsersHist"));
  qryUsersHist.setSql(QStringLiteral("select H.*, O.USERID as C_OPERATOR from USER_HIST H left join USER_ O on O.ID = "
                                     "H.OPERATOR where H.USER_ID = :USER_ID order by H.ID desc"));
  qryUsersHist.addCalcField(QStringLiteral("C_OPER_TYPE"), db::FieldType::String, 30);
  qryUsersHist.onCalcFields = [](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("C_OPER_TYPE"))
        .setValue(KontaUzytkownikow::NazwaOperacjiHistorii(ds.fieldByName(QStringLiteral("OPER_TYPE")).asInteger()));
  };

  qryJedn.setName(QStringLiteral("qryJedn"));
  qryJedn.setSql(QStringLiteral("select ID_JB, KOD_JB, NAZWA, TYP_JB from KX_S_JB order by KOD_JB"));
  qryTypJB.setName(QStringLiteral("qryTypJB"));
  qryTypJB.setSql(QStringLiteral("select TYP_JB, NAZWA from KX_S_JB_TYPY order by TYP_JB"));

  qrySSecMenu.setName(QStringLiteral("qrySSecMenu"));
  polaFunkcji(qrySSecMenu, false);
  memSSecMenuUser.setName(QStringLiteral("memSSecMenuUser"));
  polaFunkcji(memSSecMenuUser, true);
  memSSecMenuGrp.setName(QStringLiteral("memSSecMenuGrp"));
  polaFunkcji(memSSecMenuGrp, false);
  memSSecMenuUser.onCalcFields = [this](db::Dataset& ds) { obliczGrupowe(ds); };
  reguly(memSSecMenuUser, false);
  reguly(memSSecMenuGrp, false);

  memSSecJB.setName(QStringLiteral("memSSecJB"));
  memSSecJB.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  memSSecJB.addField(QStringLiteral("KOD_JB"), db::FieldType::String, 15);
  memSSecJB.addField(QStringLiteral("NAZWA"), db::FieldType::String, 120);
  memSSecJB.addField(QStringLiteral("TYP_JB"), db::FieldType::String, 2);
  for (const char* n : {"READ", "WRITE", "OLD_READ", "OLD_WRITE"}) memSSecJB.addField(QLatin1String(n), db::FieldType::Boolean);
  reguly(memSSecJB, false);

  memSSecJBTyp.setName(QStringLiteral("memSSecJBTyp"));
  memSSecJBTyp.addField(QStringLiteral("TYP_JB"), db::FieldType::String, 2);
  memSSecJBTyp.addField(QStringLiteral("NAZWA"), db::FieldType::String, 40);
  for (const char* n : {"READ", "WRITE", "CHANGE"}) memSSecJBTyp.addField(QLatin1String(n), db::FieldType::Boolean);
  reguly(memSSecJBTyp, true);
}

TdtmUzytkownicy::~TdtmUzytkownicy() {
  for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&qryUsersHist, &qryUsers, &qryUserGrp, &qryUserGroups, &qryJedn,
                                                             &qryTypJB, &qrySSecMenu, &memSSecMenuUser, &memSSecMenuGrp,
                                                             &memSSecJB, &memSSecJBTyp}) {
    try {
      ds->close();
    } catch (...) {
    }
  }
}

void TdtmUzytkownicy::polaFunkcji(db::MemTable& t, bool grupowe) {
  for (const char* n : {"ID_MENU", "PARENT", "TYP_U", "TYP", "BIT_POZ"}) t.addField(QLatin1String(n), db::FieldType::Integer);
  t.addField(QStringLiteral("KOD_POZ"), db::FieldType::String, 15);
  t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 120);
  t.addField(QStringLiteral("UWAGI_D"), db::FieldType::Memo);
  t.addField(QStringLiteral("UWAGI"), db::FieldType::Memo);
  if (&t == &qrySSecMenu) {
    t.addCalcField(QStringLiteral("c_SYSTEM"), db::FieldType::String, 10);
    t.addCalcField(QStringLiteral("c_TYP_U"), db::FieldType::String, 20);
    t.addCalcField(QStringLiteral("c_TYP"), db::FieldType::String, 20);
    t.onCalcFields = [](db::Dataset& ds) {
      static const QString kTypyU[] = {QStringLiteral("Grupa uprawnień"), QStringLiteral("Odczyt/Zapis"),
                                       QStringLiteral("Tak/Nie (Odczyt)"), QStringLiteral("Tak/Nie (Zapis)")};
      static const QString kTypy[] = {QStringLiteral("Standardowa"), QStringLiteral("Grupująca jednostki")};
      const int typU = ds.fieldByName(QStringLiteral("TYP_U")).asInteger();
      const int typ = ds.fieldByName(QStringLiteral("TYP")).asInteger();
      ds.fieldByName(QStringLiteral("c_SYSTEM")).setValue(QStringLiteral("Zaangaż."));
      ds.fieldByName(QStringLiteral("c_TYP_U")).setValue(typU >= 0 && typU <= 3 ? kTypyU[typU] : QString());
      ds.fieldByName(QStringLiteral("c_TYP")).setValue(typ >= 0 && typ <= 1 ? kTypy[typ] : QString());
    };
    return;
  }
  for (const char* n : {"RIGHTS", "READ", "WRITE", "OLD_RIGHTS", "OLD_READ", "OLD_WRITE"})
    t.addField(QLatin1String(n), db::FieldType::Boolean);
  if (grupowe)
    for (const char* n : {"RIGHTS_G", "READ_G", "WRITE_G"}) t.addCalcField(QLatin1String(n), db::FieldType::Boolean);
}

void TdtmUzytkownicy::reguly(db::MemTable& t, bool typy) {
  // no write without read: unticking read unticks write, ticking write ticks read
  t.fieldByName(kREAD).onChange = [this, typy](db::Field& f) {
    if (laduje_ || f.isNull()) return;
    db::Dataset& ds = f.dataset();
    if (!f.asBoolean()) {
      db::Field& w = ds.fieldByName(kWRITE);
      if (!w.isNull() && w.asBoolean()) w.setValue(false);
    }
    if (typy) ds.fieldByName(QStringLiteral("CHANGE")).setValue(true);
  };
  t.fieldByName(kWRITE).onChange = [this, typy](db::Field& f) {
    if (laduje_ || f.isNull()) return;
    db::Dataset& ds = f.dataset();
    if (f.asBoolean()) {
      db::Field& r = ds.fieldByName(kREAD);
      if (r.isNull() || !r.asBoolean()) r.setValue(true);
    }
    if (typy) ds.fieldByName(QStringLiteral("CHANGE")).setValue(true);
  };
  if (typy) {
    // unmarking a type forgets its boxes, marking it makes empty ones false
    t.fieldByName(QStringLiteral("CHANGE")).onChange = [this](db::Field& f) {
      if (laduje_) return;
      db::Dataset& ds = f.dataset();
      const bool zmiana = !f.isNull() && f.asBoolean();
      for (const QString& n : {kREAD, kWRITE}) {
        db::Field& p = ds.fieldByName(n);
        if (zmiana && p.isNull()) p.setValue(false);
        if (!zmiana && !p.isNull()) p.setValue(QVariant());
      }
    };
    return;
  }
  // a box the row's kind of right does not carry cannot be ticked
  if (!t.findField(QStringLiteral("TYP_U"))) return;
  for (const QString& n : {kRIGHTS, kREAD, kWRITE})
    t.fieldByName(n).onValidate = [this, n](db::Field& f) {
      if (laduje_) return;
      if (!maPole(f.dataset().fieldByName(QStringLiteral("TYP_U")).asInteger(), n)) throw SilentAbort();
    };
}

void TdtmUzytkownicy::Otworz() {
  {
    Ladowanie l(laduje_);
    qryTypJB.open();
    memSSecJBTyp.open();
    for (qryTypJB.first(); !qryTypJB.eof(); qryTypJB.next())
      memSSecJBTyp.appendRecord({qryTypJB.fieldByName(QStringLiteral("TYP_JB")).value(),
                                 qryTypJB.fieldByName(QStringLiteral("NAZWA")).value(), QVariant(), QVariant(), false});
    memSSecJBTyp.first();
    qryJedn.open();
    TdtmUprawnienia::OtworzKatalog(qrySSecMenu);
    qryUserGroups.open();
    qryUsers.open();
    qryUsersHist.setParam(QStringLiteral("USER_ID"), qryUsers.isEmpty() ? QVariant() : qryUsers.fieldByName(QStringLiteral("ID")).value());
    qryUsersHist.open();
    memSSecMenuUser.open();
    memSSecMenuGrp.open();
    memSSecJB.open();
    qryUserGrp.open();
  }
  WczytajUprawnieniaGrupy();
}

qint64 TdtmUzytkownicy::Operator() {
  IUser* u = Session::Sesja().Uzytkownik();
  return u ? u->ID() : 0;
}

// ---------------------------------------------------------------- accounts

void TdtmUzytkownicy::qryUsersBeforePost(db::Dataset& ds) {
  KontaUzytkownikow::UzupelnijKonto(ds, 0, QStringLiteral("NOWY"), -1, Operator());
  loginPoZapisie_ = ds.fieldByName(QStringLiteral("USERID")).asString();
}

void TdtmUzytkownicy::qryUsersAfterPost(db::Dataset& ds) {
  ds.refresh();
  ds.locate(QStringLiteral("USERID"), loginPoZapisie_);
}

void TdtmUzytkownicy::qryUserGrpBeforePost(db::Dataset& ds) {
  KontaUzytkownikow::UzupelnijKonto(ds, 1, QStringLiteral("Nowa grupa"), -10, Operator());
}

void TdtmUzytkownicy::qryUsersAfterScroll(db::Dataset& ds) {
  if (qryUsersHist.isActive()) {
    qryUsersHist.setParam(QStringLiteral("USER_ID"), ds.isEmpty() ? QVariant() : ds.fieldByName(QStringLiteral("ID")).value());
    qryUsersHist.refresh();
  }
  if (PoZmianieKonta) PoZmianieKonta();
}

void TdtmUzytkownicy::DopiszHistorie(qint64 id, int typOperacji, const QString& poprzednia, const QString& uwagi) {
  KontaUzytkownikow::DopiszHistorie(db_, id, typOperacji, poprzednia, uwagi, Operator());
}

void TdtmUzytkownicy::UsunKonto(const QString& uwagi) {
  try {
    JednaTransakcja(db_, [&] { KontaUzytkownikow::UsunKonto(qryUsers, db_, uwagi, Operator()); });
  } catch (...) {
    qryUsers.refresh();  // the rows as the database keeps them
    throw;
  }
  qryUsersAfterScroll(qryUsers);
}

void TdtmUzytkownicy::PrzelaczBlokade(const QString& uwagi) {
  try {
    JednaTransakcja(db_, [&] { KontaUzytkownikow::PrzelaczBlokade(qryUsers, db_, uwagi, Operator()); });
  } catch (...) {
    qryUsers.refresh();
    throw;
  }
  qryUsersAfterScroll(qryUsers);
}

// ---------------------------------------------------------------- loading rights

void TdtmUzytkownicy::dodajFunkcje(db::MemTable& t, const Flagi& f) {
  const db::Dataset& m = qrySSecMenu;
  t.appendRecord({m.fieldByName(QStringLiteral("ID_MENU")).value(), m.fieldByName(QStringLiteral("PARENT")).value(),
                  m.fieldByName(QStringLiteral("TYP_U")).value(), m.fieldByName(QStringLiteral("TYP")).value(),
                  m.fieldByName(QStringLiteral("BIT_POZ")).value(), m.fieldByName(QStringLiteral("KOD_POZ")).value(),
                  m.fieldByName(QStringLiteral("NAZWA")).value(), m.fieldByName(QStringLiteral("UWAGI_D")).value(),
                  m.fieldByName(QStringLiteral("UWAGI")).value(), f.prawo, f.odczyt, f.zapis, f.prawo, f.odczyt, f.zapis});
}

void TdtmUzytkownicy::WczytajUprawnieniaUzytkownika() {
  {
    Ladowanie l(laduje_);
    memSSecMenuUser.emptyTable();
    memSSecJB.emptyTable();
    grupa_.clear();
    jestGrupa_ = grupaIstnieje_ = false;
    if (!qryUsers.isEmpty()) {
      const qint64 id = qryUsers.fieldByName(QStringLiteral("ID")).value().toLongLong();
      if (db_.value(QStringLiteral("select count(*) from FK_SEC_R where USERID = :U"), {{QStringLiteral("U"), id}}).toInt() == 0)
        zapiszWiersz(id, 0, 0, puste(), puste());
      // the group's boxes, for the group-derived columns
      const db::Field& g = qryUsers.fieldByName(QStringLiteral("GRUPA"));
      jestGrupa_ = !g.isNull();
      QByteArray gr, gw;
      if (jestGrupa_) {
        grupaIstnieje_ = db_.value(QStringLiteral("select count(*) from USER_ where ID = :G and ISACTIVE = -10"),
                                   {{QStringLiteral("G"), g.value()}})
                             .toInt() > 0;
        bityWiersza(db_, g.value().toLongLong(), 0, 0, gr, gw);
      }
      kazdyWiersz(qrySSecMenu, [&] {
        const int typU = qrySSecMenu.fieldByName(QStringLiteral("TYP_U")).asInteger();
        const QString kod = qrySSecMenu.fieldByName(QStringLiteral("KOD_POZ")).asString();
        const int bit = qrySSecMenu.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
        const int poziom = dmUprawnienia::PoziomUprawnieniaBezGrupy(kod, id);
        dodajFunkcje(memSSecMenuUser, {pole(maPole(typU, kRIGHTS), poziom == 2), pole(maPole(typU, kREAD), poziom == 3 || poziom == 5),
                                       pole(maPole(typU, kWRITE), poziom == 5)});
        const bool r = dmUzytkownicy::CzytajBit(gr, bit), w = dmUzytkownicy::CzytajBit(gw, bit);
        grupa_.insert(kod, {pole(maPole(typU, kRIGHTS), typU == 3 ? w : r), pole(maPole(typU, kREAD), r),
                            pole(maPole(typU, kWRITE), w)});
      });
      QHash<qint64, std::pair<bool, bool>> jednostki;
      {
        db::Statement s(db_, QStringLiteral("select ID_POZ, RIGHTS_R, RIGHTS_W from FK_SEC_R where USERID = :U and HIST = 0 "
                                            "and TYP = 1"));
        s.setParam(QStringLiteral("U"), id);
        s.execute();
        while (s.next())
          jednostki.insert(s.value(0).toLongLong(),
                           {dmUzytkownicy::JestBit(dmUprawnienia::TekstPrawZBazy(s.value(1)), 1),
                            dmUzytkownicy::JestBit(dmUprawnienia::TekstPrawZBazy(s.value(2)), 1)});
      }
      kazdyWiersz(qryJedn, [&] {
        const qint64 jb = qryJedn.fieldByName(QStringLiteral("ID_JB")).value().toLongLong();
        const auto p = jednostki.value(jb, {false, false});
        memSSecJB.appendRecord({jb, qryJedn.fieldByName(QStringLiteral("KOD_JB")).value(),
                                qryJedn.fieldByName(QStringLiteral("NAZWA")).value(),
                                qryJedn.fieldByName(QStringLiteral("TYP_JB")).value(), p.first, p.second, p.first, p.second});
      });
    }
  }
  memSSecMenuUser.first();
  memSSecJB.first();
  if (PoWczytaniuPraw) PoWczytaniuPraw();
}

void TdtmUzytkownicy::obliczGrupowe(db::Dataset& ds) {
  const int typU = ds.fieldByName(QStringLiteral("TYP_U")).asInteger();
  const QString kod = ds.fieldByName(QStringLiteral("KOD_POZ")).asString();
  db::Field& rg = ds.fieldByName(QStringLiteral("RIGHTS_G"));
  db::Field& og = ds.fieldByName(QStringLiteral("READ_G"));
  db::Field& zg = ds.fieldByName(QStringLiteral("WRITE_G"));
  if (!jestGrupa_) {
    rg.setValue(ds.fieldByName(kRIGHTS).value());
    og.setValue(ds.fieldByName(kREAD).value());
    zg.setValue(ds.fieldByName(kWRITE).value());
    return;
  }
  rg.setValue(QVariant());
  og.setValue(QVariant());
  zg.setValue(QVariant());
  if (!grupaIstnieje_ || !grupa_.contains(kod)) return;
  const Flagi g = grupa_.value(kod);
  const auto albo = [](const db::Field& f, const QVariant& v) { return (!f.isNull() && f.asBoolean()) || (!v.isNull() && v.toBool()); };
  if (typU == 1) {
    og.setValue(albo(ds.fieldByName(kREAD), g.odczyt));
    zg.setValue(albo(ds.fieldByName(kWRITE), g.zapis));
  } else if (typU == 2 || typU == 3) {
    rg.setValue(albo(ds.fieldByName(kRIGHTS), g.prawo));
  }
}

void TdtmUzytkownicy::WczytajUprawnieniaGrupy() {
  if (!memSSecMenuGrp.isActive()) return;
  {
    Ladowanie l(laduje_);
    memSSecMenuGrp.emptyTable();
    if (!qryUserGrp.isEmpty()) {
      const qint64 id = qryUserGrp.fieldByName(QStringLiteral("ID")).value().toLongLong();
      if (db_.value(QStringLiteral("select count(*) from FK_SEC_R where USERID = :U"), {{QStringLiteral("U"), id}}).toInt() == 0)
        zapiszWiersz(id, 0, 0, puste(), puste());
      QByteArray r, w;
      bityWiersza(db_, id, 0, 0, r, w);
      kazdyWiersz(qrySSecMenu, [&] {
        const int typU = qrySSecMenu.fieldByName(QStringLiteral("TYP_U")).asInteger();
        const int bit = qrySSecMenu.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
        const bool odczyt = dmUzytkownicy::CzytajBit(r, bit), zapis = dmUzytkownicy::CzytajBit(w, bit);
        dodajFunkcje(memSSecMenuGrp, {pole(maPole(typU, kRIGHTS), typU == 3 ? zapis : odczyt), pole(maPole(typU, kREAD), odczyt),
                                      pole(maPole(typU, kWRITE), zapis)});
      });
    }
  }
  memSSecMenuGrp.first();
}

std::pair<bool, bool> TdtmUzytkownicy::WszystkieJednostki() {
  if (!memSSecMenuUser.isActive()) return {false, false};
  const QVariantList v = memSSecMenuUser.lookup(QStringLiteral("KOD_POZ"), QStringLiteral("I_JB"), QStringLiteral("READ;WRITE")).toList();
  return {v.value(0).toBool(), v.value(1).toBool()};
}

// ---------------------------------------------------------------- saving rights

void TdtmUzytkownicy::zapiszWiersz(qint64 id, int typ, qint64 idPoz, const QByteArray& r, const QByteArray& w) {
  JednaTransakcja(db_, [&] {
    const QVariantMap klucz{{QStringLiteral("U"), id}, {QStringLiteral("T"), typ}, {QStringLiteral("P"), idPoz}};
    const int biezacy = db_.value(QStringLiteral("select count(*) from FK_SEC_R where USERID = :U and HIST = 0 and TYP = :T "
                                                 "and ID_POZ = :P"),
                                  klucz)
                            .toInt();
    if (biezacy > 0) {
      const QVariant najwyzszy =
          typ == 1 ? db_.value(QStringLiteral("select max(HIST) from FK_SEC_R where USERID = :U and ID_POZ = :P"),
                               {{QStringLiteral("U"), id}, {QStringLiteral("P"), idPoz}})
                   : db_.value(QStringLiteral("select max(HIST) from FK_SEC_R where USERID = :U"), {{QStringLiteral("U"), id}});
      QVariantMap p = klucz;
      p.insert(QStringLiteral("H"), najwyzszy.toInt() + 1);
      db_.execute(QStringLiteral("update FK_SEC_R set HIST = :H where USERID = :U and HIST = 0 and TYP = :T and ID_POZ = :P"), p);
    }
    QVariantMap p = klucz;
    p.insert(QStringLiteral("LM"), QDateTime::currentDateTime());
    p.insert(QStringLiteral("OP"), Operator());
    p.insert(QStringLiteral("R"), dmUzytkownicy::TekstPraw(dmUzytkownicy::Dopelnij(r, kDlugosc).left(kDlugosc)));
    p.insert(QStringLiteral("W"), dmUzytkownicy::TekstPraw(dmUzytkownicy::Dopelnij(w, kDlugosc).left(kDlugosc)));
    db_.execute(QStringLiteral("insert into FK_SEC_R (USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, RIGHTS_W) "
                               "values (:U, 0, :LM, :OP, :T, :P, :R, :W)"),
                p);
  });
}

void TdtmUzytkownicy::ZapiszUprawnieniaUzytkownika(qint64 id, const QByteArray& r, const QByteArray& w) {
  zapiszWiersz(id, 0, 0, r, w);
}

void TdtmUzytkownicy::ZapiszUprawnieniaGrupy(qint64 id, const QByteArray& r, const QByteArray& w) { zapiszWiersz(id, 0, 0, r, w); }

void TdtmUzytkownicy::ZapiszUprawnieniaJednostki(qint64 id, qint64 idJb, const QByteArray& r, const QByteArray& w) {
  zapiszWiersz(id, 1, idJb, r, w);
}

bool TdtmUzytkownicy::bitySprzeczne(const QByteArray& r, const QByteArray& w) {
  const KatalogUprawnien::Pozycja* ijb = KatalogUprawnien::PozycjaKodu(QStringLiteral("I_JB"));
  if (!ijb || dmUzytkownicy::CzytajBit(r, ijb->BIT_POZ) || dmUzytkownicy::CzytajBit(w, ijb->BIT_POZ)) return false;
  for (const KatalogUprawnien::Pozycja& p : KatalogUprawnien::Pozycje())
    if (KatalogUprawnien::PozycjaRejestru(p) && p.TYP == 1 &&
        (dmUzytkownicy::CzytajBit(r, p.BIT_POZ) || dmUzytkownicy::CzytajBit(w, p.BIT_POZ)))
      return true;
  return false;
}

namespace {

QString tekstJednostek() {
  return QStringLiteral("Jeżeli brak uprawnień do odczytu dla funkcji \"Wszystkie Jednostki\",należy odebrać uprawnienia "
                        "do funkcji grupujących jednostki (szare tło).");
}

}  // namespace

QString TdtmUzytkownicy::ZapiszFunkcjeUzytkownika() {
  memSSecMenuUser.checkBrowseMode();
  if (qryUsers.isEmpty()) return {};
  const qint64 id = qryUsers.fieldByName(QStringLiteral("ID")).value().toLongLong();
  QByteArray r, w;
  if (bityWiersza(db_, id, 0, 0, r, w)) {
    r = dmUzytkownicy::Dopelnij(r, kDlugosc);
    w = dmUzytkownicy::Dopelnij(w, kDlugosc);
  } else {
    r = w = puste();
  }
  QString blad;
  kazdyWiersz(memSSecMenuUser, [&] {
    const db::Dataset& t = memSSecMenuUser;
    const int typU = t.fieldByName(QStringLiteral("TYP_U")).asInteger();
    if (typU == 0 || !blad.isEmpty()) return;
    const int bit = t.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
    // positions of no function of the catalogue keep their bits
    if (t.fieldByName(kRIGHTS).isNull()) {
      if (!t.fieldByName(kREAD).isNull()) dmUzytkownicy::UstawBitDopelniony(r, bit, zaznaczone(t, kREAD));
      if (!t.fieldByName(kWRITE).isNull()) dmUzytkownicy::UstawBitDopelniony(w, bit, zaznaczone(t, kWRITE));
    } else {
      dmUzytkownicy::UstawBitDopelniony(typU == 3 ? w : r, bit, zaznaczone(t, kRIGHTS));
    }
    if (id == Operator() && t.fieldByName(QStringLiteral("KOD_POZ")).asString() == QLatin1String("ZaProg") &&
        !zaznaczone(t, kWRITE))
      blad = QStringLiteral("Należy nadać aktualnie zalogowanemu użytkownikowi\ruprawnienia do odczytu i zapisu dla "
                            "funkcji: \"Program\" (edycja uprawnień).");
  });
  if (!blad.isEmpty()) return blad;
  if (bitySprzeczne(r, w)) return tekstJednostek();
  ZapiszUprawnieniaUzytkownika(id, r, w);
  return {};
}

void TdtmUzytkownicy::ZapiszJednostkiUzytkownika() {
  memSSecJB.checkBrowseMode();
  if (qryUsers.isEmpty()) return;
  const qint64 id = qryUsers.fieldByName(QStringLiteral("ID")).value().toLongLong();
  JednaTransakcja(db_, [&] {
    kazdyWiersz(memSSecJB, [&] {
      const db::Dataset& t = memSSecJB;
      const bool r = zaznaczone(t, kREAD), w = zaznaczone(t, kWRITE);
      if (r == zaznaczone(t, QStringLiteral("OLD_READ")) && w == zaznaczone(t, QStringLiteral("OLD_WRITE"))) return;
      QByteArray nr = puste(), nw = puste();
      dmUzytkownicy::UstawBit(nr, 1, r);
      dmUzytkownicy::UstawBit(nw, 1, w);
      ZapiszUprawnieniaJednostki(id, t.fieldByName(QStringLiteral("ID_JB")).value().toLongLong(), nr, nw);
    });
  });
}

QString TdtmUzytkownicy::ZapiszFunkcjeGrupy() {
  memSSecMenuGrp.checkBrowseMode();
  if (qryUserGrp.isEmpty()) return {};
  const qint64 grupa = qryUserGrp.fieldByName(QStringLiteral("ID")).value().toLongLong();
  const QVariant grupaZalogowanego =
      db_.value(QStringLiteral("select GRUPA from USER_ where ID = :ID"), {{QStringLiteral("ID"), Operator()}});
  const bool swoja = !grupaZalogowanego.isNull() && grupaZalogowanego.toLongLong() == grupa;
  // a group's string holds only what its boxes grant
  QByteArray r = puste(), w = puste();
  QString blad;
  kazdyWiersz(memSSecMenuGrp, [&] {
    const db::Dataset& t = memSSecMenuGrp;
    const int typU = t.fieldByName(QStringLiteral("TYP_U")).asInteger();
    if (!blad.isEmpty()) return;
    const int bit = t.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
    if (zaznaczone(t, kRIGHTS)) dmUzytkownicy::UstawBitDopelniony(typU == 3 ? w : r, bit, true);
    if (zaznaczone(t, kREAD)) dmUzytkownicy::UstawBitDopelniony(r, bit, true);
    if (zaznaczone(t, kWRITE)) dmUzytkownicy::UstawBitDopelniony(w, bit, true);
    if (swoja && t.fieldByName(QStringLiteral("KOD_POZ")).asString() == QLatin1String("ZaProg") && !zaznaczone(t, kWRITE))
      blad = QStringLiteral("Aktualnie zalogowany użytkownik należy do tej grupy.\rTrzeba przypisać jej uprawnienia do "
                            "odczytu i zapisu dla funkcji \"Program\" (edycja uprawnień).");
  });
  if (!blad.isEmpty()) return blad;
  if (bitySprzeczne(r, w)) return tekstJednostek();
  ZapiszUprawnieniaGrupy(grupa, r, w);
  return {};
}

void TdtmUzytkownicy::UstawTypyJednostek() {
  memSSecJB.checkBrowseMode();
  memSSecJBTyp.checkBrowseMode();
  QHash<QString, std::pair<bool, bool>> typy;
  kazdyWiersz(memSSecJBTyp, [&] {
    if (zaznaczone(memSSecJBTyp, QStringLiteral("CHANGE")))
      typy.insert(memSSecJBTyp.fieldByName(QStringLiteral("TYP_JB")).asString(),
                  {zaznaczone(memSSecJBTyp, kREAD), zaznaczone(memSSecJBTyp, kWRITE)});
  });
  kazdyWiersz(memSSecJB, [&] {
    const QString typ = memSSecJB.fieldByName(QStringLiteral("TYP_JB")).asString();
    if (!typy.contains(typ)) return;
    memSSecJB.edit();
    memSSecJB.fieldByName(kREAD).setValue(typy.value(typ).first);
    memSSecJB.fieldByName(kWRITE).setValue(typy.value(typ).second);
    memSSecJB.post();
  });
}

void TdtmUzytkownicy::UstawWszystkieJednostki(bool odczyt, bool zapis) {
  memSSecJB.checkBrowseMode();
  kazdyWiersz(memSSecJB, [&] {
    memSSecJB.edit();
    memSSecJB.fieldByName(kREAD).setValue(odczyt);
    memSSecJB.fieldByName(kWRITE).setValue(zapis);
    memSSecJB.post();
  });
}

}  // namespace Rejestr
