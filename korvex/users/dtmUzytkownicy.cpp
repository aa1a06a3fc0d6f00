/*
 * Implements the data module of the users window on top of the shared accounts-and-groups module.
 * It prepares and opens the history, creator, editor and rights-catalogue queries and the fixed
 * list of password kinds. It loads the current account's effective function and unit rights into
 * memory tables. Each write of a rights row goes through archiwizuj and then wstaw: the live row
 * (HIST = 0) is renumbered to the next history number, and a new live row is inserted, both padded
 * to a column width read once from the system tables. Atomowo wraps multi-step writes in a
 * savepoint.
 */
#include "korvex/users/dtmUzytkownicy.h"

#include <QDateTime>
#include <QHash>

#include "common/KontaUzytkownikow.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "common/dmUzytkownicy.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/Statement.h"

using namespace dmUzytkownicy;

namespace {

// The module that dtmUzytkownicy() returns. It is set by the first constructor that finds it
// empty, and cleared only by that same object, either in its destructor or when its construction
// fails.
TdtmUzytkownicy* gDtmUzytkownicy = nullptr;

}  // namespace

TdtmUzytkownicy* dtmUzytkownicy() { return gDtmUzytkownicy; }

// The base module is constructed first, so qryUsers already exists when przygotuj makes it the
// master of the creator and editor queries. Every dataset here is bound to the core connection of
// GlownyModulDanych.
TdtmUzytkownicy::TdtmUzytkownicy()
    : TModulUzytkownikow(GlownyModulDanych().DB, PorzadekGrup::Id, QString()),
      qryUsersHist(GlownyModulDanych().DB),
      qryCreator(GlownyModulDanych().DB),
      qryOperator(GlownyModulDanych().DB),
      qrySSecMenu(GlownyModulDanych().DB) {
  // The module is published before its datasets are prepared and opened, so calls made during
  // opening already find this object through dtmUzytkownicy().
  if (!gDtmUzytkownicy) gDtmUzytkownicy = this;
  przygotuj();
  try {
    otworz();
  } catch (...) {
    // The exception ends this object's life, so a module that failed to open must not stay
    // published; the rethrow passes the original error on.
    if (gDtmUzytkownicy == this) gDtmUzytkownicy = nullptr;
    throw;
  }
}

TdtmUzytkownicy::~TdtmUzytkownicy() {
  // Closes the five datasets this class adds, and unpublishes the object only if it is the
  // published one.
  ZamknijWszystko({&qryUsersHist, &qryCreator, &qryOperator, &qrySSecMenu, &memTypHasla});
  if (gDtmUzytkownicy == this) gDtmUzytkownicy = nullptr;
}

void TdtmUzytkownicy::przygotuj() {
  // historia_ is the base module's slot for the history dataset; filling it hands the base this
  // query.
  historia_ = &qryUsersHist;
  qryUsersHist.setName(QStringLiteral("qryUsersHist"));
  // Newest entries come first, because ID is sorted descending.
  qryUsersHist.setSql(QStringLiteral("SELECT * FROM USER_HIST WHERE USER_ID = :USER_ID ORDER BY ID DESC"));
  qryUsersHist.setKeyFields(QStringLiteral("ID"));
  // Both calculated columns are filled by qryUsersHistCalcFields each time a record is calculated;
  // they are 30 and 15 characters wide.
  qryUsersHist.addCalcField(QStringLiteral("C_OPER_TYPE"), db::FieldType::String, 30);
  qryUsersHist.addCalcField(QStringLiteral("C_OPERATOR"), db::FieldType::String, 15);
  qryUsersHist.onCalcFields = [this](db::Dataset& ds) { qryUsersHistCalcFields(ds); };
  qryUsersHist.setReadOnly(true);

  qryCreator.setName(QStringLiteral("qryCreator"));
  qryCreator.setSql(QStringLiteral("SELECT USERID FROM USER_ WHERE ID = :CREATOR"));
  // With qryUsers as master, both lookups follow the selected account; their parameters name its
  // CREATOR and OPERATOR_ columns.
  qryCreator.setMasterSource(&qryUsers);
  qryOperator.setName(QStringLiteral("qryOperator"));
  qryOperator.setSql(QStringLiteral("SELECT USERID FROM USER_ WHERE ID = :OPERATOR_"));
  qryOperator.setMasterSource(&qryUsers);

  qrySSecMenu.setName(QStringLiteral("qrySSecMenu"));
  qrySSecMenu.setSql(QStringLiteral("SELECT * FROM S_SEC_MENU ORDER BY ID_MENU"));
  qrySSecMenu.setKeyFields(QStringLiteral("ID_MENU"));
  qrySSecMenu.addCalcField(QStringLiteral("c_SYSTEM"), db::FieldType::String, 10);
  qrySSecMenu.addCalcField(QStringLiteral("c_TYP_U"), db::FieldType::String, 20);
  qrySSecMenu.addCalcField(QStringLiteral("c_TYP"), db::FieldType::String, 20);
  qrySSecMenu.onCalcFields = [this](db::Dataset& ds) { qrySSecMenuCalcFields(ds); };
  // Only UWAGI is written back, and the row is matched by its old ID_MENU, so no other catalogue
  // column can be changed through this query.
  updSSecMenu.modifySql = QStringLiteral("UPDATE S_SEC_MENU SET UWAGI = :UWAGI WHERE ID_MENU = :OLD_ID_MENU");
  qrySSecMenu.setUpdateObject(&updSSecMenu);

  memTypHasla.setName(QStringLiteral("memTypHasla"));
  memTypHasla.addField(QStringLiteral("PTYPE"), db::FieldType::Integer);
  memTypHasla.addField(QStringLiteral("NAZWA"), db::FieldType::String, 30);
}

void TdtmUzytkownicy::otworz() {
  {
    // The loading guard covers only the filling of the fixed list; the inner block ends it before
    // Otworz opens the base datasets.
    Ladowanie ladowanie(*this);
    memTypHasla.open();
    // PTYPE 0 and 1 are the only two entries, so the password-kind combo on the account page can
    // choose only between these two.
    memTypHasla.appendRecord({0, QStringLiteral("wieczne")});
    memTypHasla.appendRecord({1, QStringLiteral("odnawialne co miesiąc")});
  }
  Otworz();
}

void TdtmUzytkownicy::OtworzKatalog() { qrySSecMenu.open(); }

// Hook of the base module; opens the two login lookups that hang on qryUsers.
void TdtmUzytkownicy::PoOtwarciuKont() {
  qryCreator.open();
  qryOperator.open();
}

// the history table comes with a later schema step
bool TdtmUzytkownicy::JestHistoria() {
  // The count over RDB$RELATIONS is 1 when USER_HIST exists and 0 when it does not, so the result
  // is false on a schema without the table.
  return GlownyModulDanych()
             .DB.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'USER_HIST'"))
             .toInt() > 0;
}

qint64 TdtmUzytkownicy::IdOperatora() const { return Sesja().UserID; }

QByteArray TdtmUzytkownicy::PustePrawa() const { return uConstSlw::PustePrawa(); }

QString TdtmUzytkownicy::NazwaStanu(int stan) { return KontaUzytkownikow::NazwaStanu(stan); }

// ---------------------------------------------------------------- accounts and groups

void TdtmUzytkownicy::PoUzupelnieniuKonta(db::Dataset& ds) {
  // A null note is skipped. Otherwise the value is set only when Util::TekstPolaDoNul changes the
  // text, so a note that needs no change is left as it is.
  db::Field& uwagi = ds.fieldByName(QStringLiteral("NOTE"));
  if (!uwagi.isNull()) {
    const QString tekst = Util::TekstPolaDoNul(uwagi);
    if (tekst != uwagi.asString()) uwagi.setValue(tekst);
  }
}

void TdtmUzytkownicy::qryUsersHistCalcFields(db::Dataset& ds) {
  // OPER_TYPE 1 is the only operation that gets a name; every other type shows an empty text.
  ds.fieldByName(QStringLiteral("C_OPER_TYPE"))
      .setValue(ds.fieldByName(QStringLiteral("OPER_TYPE")).asInteger() == 1 ? uConstSlw::NazwyOperacjiHistoriiKont[0]
                                                                              : QString());
  const db::Field& oper = ds.fieldByName(QStringLiteral("OPERATOR"));
  QVariant login;
  // One lookup per calculated row reads the operator's login from USER_ and trims it. A null
  // OPERATOR leaves login invalid, so the column stays empty.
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
  // Values outside the name tables, for example TYP_U = 4 or TYP = -1, give an empty text instead
  // of reading past the arrays.
  const int typU = ds.fieldByName(QStringLiteral("TYP_U")).asInteger();
  const int typ = ds.fieldByName(QStringLiteral("TYP")).asInteger();
  ds.fieldByName(QStringLiteral("c_TYP_U")).setValue(typU >= 0 && typU <= 3 ? kTypyU[typU] : QString());
  ds.fieldByName(QStringLiteral("c_TYP")).setValue(typ >= 0 && typ <= 1 ? kTypy[typ] : QString());
}

// ---------------------------------------------------------------- loading rights

void TdtmUzytkownicy::PrawaFunkcji(int id, QByteArray& r, QByteArray& w) const { dmMain::PrawaKonta(id, r, w); }

// A null or invalid group skips the lookup. An empty result, from either no group or a group
// without a row, is replaced by the empty-rights string, so callers can always combine the strings
// bit by bit.
void TdtmUzytkownicy::PrawaGrupy(const QVariant& grupa, QByteArray& r, QByteArray& w) const {
  r.clear();
  w.clear();
  if (!grupa.isNull() && grupa.isValid()) PrawaFunkcji(grupa.toInt(), r, w);
  if (r.isEmpty()) r = uConstSlw::PustePrawa();
  if (w.isEmpty()) w = uConstSlw::PustePrawa();
}

// Any row of this user in S_SEC_R counts as present, whatever its type or history number. Only
// when there is none is a function row (TYP 0, ID_POZ 0) with empty rights inserted.
void TdtmUzytkownicy::ZapewnijWierszFunkcji(qint64 id) {
  if (GlownyModulDanych().DB
          .value(QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE USERID = :U"), {{QStringLiteral("U"), id}})
          .toInt() > 0)
    return;
  wstaw(int(id), 0, 0, uConstSlw::PustePrawa(), uConstSlw::PustePrawa());
}

void TdtmUzytkownicy::WczytajUprawnieniaUzytkownika() {
  // With no current account, both memory tables are emptied and PoWczytaniuPraw is still called
  // when it is set; PoWczytaniuKonta is not called.
  if (qryUsers.isEmpty()) {
    memSSecMenuUser.emptyTable();
    memSSecJB.emptyTable();
    if (PoWczytaniuPraw) PoWczytaniuPraw();
    return;
  }
  const int id = qryUsers.fieldByName(QStringLiteral("ID")).asInteger();
  // Making sure the row exists first means the account's own strings read next come from a real
  // row.
  ZapewnijWierszFunkcji(id);
  QByteArray wlR, wlW, grR, grW;
  PrawaFunkcji(id, wlR, wlW);
  const db::Field& grupa = qryUsers.fieldByName(QStringLiteral("GRUPA"));
  // Without a group, grR and grW stay empty for PoziomDostepu.
  if (!grupa.isNull()) PrawaFunkcji(grupa.asInteger(), grR, grW);

  {
    // The events of memSSecMenuUser are detached while the table is refilled, so handlers such as
    // the window's afterPost do not fire once per function.
    db::DetachedEvents zdarzenia(memSSecMenuUser);
    Ladowanie ladowanie(*this);
    memSSecMenuUser.emptyTable();
    memSSecJB.emptyTable();
    // One memory row per catalogue entry: TYP_U and BIT_POZ select the function's bit, and
    // PoziomDostepu combines the own and group strings into a single level.
    KazdyWiersz(qrySSecMenu, [&] {
      const int typU = qrySSecMenu.fieldByName(QStringLiteral("TYP_U")).asInteger();
      const int bit = qrySSecMenu.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
      // the levels of the run-time check: write without read shows neither right
      const int poziom = dmMain::PoziomDostepu(typU, bit, wlR, wlW, grR, grW);
      // DostepTak sets the first flag, DostepOdczyt and DostepPelny set the read flag, and only
      // DostepPelny sets the write flag.
      DopiszFunkcje(memSSecMenuUser, qrySSecMenu,
                    FlagiFunkcji(typU, poziom == dmMain::DostepTak,
                                 poziom == dmMain::DostepOdczyt || poziom == dmMain::DostepPelny,
                                 poziom == dmMain::DostepPelny));
    });
    // Unit rights are keyed by ID_POZ. Each pair holds bit 1 of the read string and bit 1 of the
    // write string of the unit's live row (TYP 1, HIST 0).
    QHash<qint64, std::pair<bool, bool>> jednostki;
    {
      db::Statement s(GlownyModulDanych().DB, QStringLiteral("SELECT ID_POZ, RIGHTS_R, RIGHTS_W FROM S_SEC_R WHERE ID_SYS = 1 "
                                                   "AND USERID = :U AND HIST = 0 AND TYP = 1"));
      s.setParam(QStringLiteral("U"), id);
      s.execute();
      while (s.next())
        jednostki.insert(s.value(0).toLongLong(), {CzytajBit(BajtyPraw(s.value(1).toString()), 1),
                                                   CzytajBit(BajtyPraw(s.value(2).toString()), 1)});
    }
    DopiszJednostki(jednostki);
  }
  // Runs after the guard block has ended, so the memory tables are complete and their events are
  // attached again.
  PoWczytaniuKonta();
}

// ---------------------------------------------------------------- saving rights

int TdtmUzytkownicy::szerokoscPraw() {
  // The width is read once and kept in szerokosc_. It is the declared length of S_SEC_R.RIGHTS_R,
  // capped at DlugoscPrawNowych; a null result falls back to the cap. For example, a column of 40
  // with a cap of 64 gives 40.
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
    // When there is no live row of this kind, nothing is renumbered and naArchiwum is not called.
    if (!s.next()) return;  // nothing to archive
    r = s.isNull(0) ? QByteArray() : BajtyPraw(s.value(0).toString());
    w = s.isNull(1) ? QByteArray() : BajtyPraw(s.value(1).toString());
  }
  // Function rows (typ 0) take the next number over all of the user's rows, and unit rows take it
  // over that unit's rows only. The live row found above counts as 0, so a first archive gets HIST
  // 1, and a highest HIST of 3 gives 4.
  const QVariant najwyzszy =
      typ == 1 ? dmMain::WartoscSQL(QStringLiteral("select max(HIST) as wartosc from S_SEC_R where USERID=:U and "
                                                   "ID_POZ=:P"),
                                    {{QStringLiteral("U"), id}, {QStringLiteral("P"), idPoz}})
               : dmMain::WartoscSQL(QStringLiteral("select max(HIST) as wartosc from S_SEC_R where USERID=:U"),
                                    {{QStringLiteral("U"), id}});
  // naArchiwum may rewrite both strings before they are stored; ZapiszUprawnieniaUzytkownika uses
  // it to archive effective rights instead of own ones.
  if (naArchiwum) naArchiwum(r, w);
  const int szerokosc = szerokoscPraw();
  // The archived strings go through PrawaDoZapisu with false as the third argument, whereas wstaw
  // passes true for new live rows.
  c.execute(QStringLiteral("UPDATE S_SEC_R SET HIST = :H, RIGHTS_R = :R, RIGHTS_W = :W WHERE ID_SYS = 1 AND "
                           "USERID = :U AND HIST = 0 AND TYP = :T AND ID_POZ = :P"),
            {{QStringLiteral("H"), najwyzszy.toInt() + 1},
             {QStringLiteral("R"), TekstPraw(PrawaDoZapisu(r, szerokosc, false))},
             {QStringLiteral("W"), TekstPraw(PrawaDoZapisu(w, szerokosc, false))},
             {QStringLiteral("U"), id},
             {QStringLiteral("T"), typ},
             {QStringLiteral("P"), idPoz}});
}

// Inserts the new live row with HIST 0, stamped with the current time and the logged user's id.
// Callers that replace a row archive the old live row first.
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
    // Own bits are stored as differences from the group, so XOR with the group strings gives the
    // effective bits: group 1 and own 1 mean no right, group 0 and own 1 mean the right.
    ar = BityXor(grupaR, ar);
    aw = BityXor(grupaW, aw);
  });
  wstaw(id, 0, 0, r, w);
}

void TdtmUzytkownicy::ZapiszUprawnieniaGrupy(int id, const QByteArray& r, const QByteArray& w) {
  // A group has no group above it, so its old strings are archived unchanged.
  archiwizuj(id, 0, 0, nullptr);
  wstaw(id, 0, 0, r, w);
}

void TdtmUzytkownicy::ZapiszUprawnieniaGrupyICzlonkow(int id, const QByteArray& r, const QByteArray& w) {
  QByteArray stareR, stareW;
  // The group's old strings are read before ZapiszUprawnieniaGrupy replaces its live row.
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
    // Members are accounts with GRUPA = id and ISACTIVE above -10. Their ids are collected first,
    // so the statement is finished before any member is written.
    db::Statement s(GlownyModulDanych().DB, QStringLiteral("SELECT ID FROM USER_ WHERE GRUPA = :G AND ISACTIVE > -10"));
    s.setParam(QStringLiteral("G"), id);
    s.execute();
    while (s.next()) czlonkowie.push_back(s.value(0).toInt());
  }
  for (const int czlonek : czlonkowie) {
    QByteArray wlR, wlW;
    PrawaFunkcji(czlonek, wlR, wlW);
    if (wlR.isEmpty() && wlW.isEmpty()) continue;  // no own row: he follows the group
    // Clears the member's own bits where the group changed. For example, own 1 under an old group
    // bit of 0 meant the right; the group now gives 1, and clearing own to 0 keeps the right.
    const QByteArray nowyR = BityAnd(wlR, BityNot(zmianyR));
    const QByteArray nowyW = BityAnd(wlW, BityNot(zmianyW));
    // Members whose strings would not change, compared over the length of the new strings, are
    // left without a new row or archive.
    if (nowyR == wlR.left(nowyR.size()) && nowyW == wlW.left(nowyW.size())) continue;
    // Passing the old group strings makes the member's archive hold his effective rights as they
    // were under the old group.
    ZapiszUprawnieniaUzytkownika(czlonek, nowyR, nowyW, stareR, stareW);
  }
}

void TdtmUzytkownicy::ZapiszUprawnieniaJednostki(qint64 id, qint64 idJb, const QByteArray& r, const QByteArray& w) {
  // Unit rows are TYP 1 with the unit's id in ID_POZ; both ids are narrowed to int.
  archiwizuj(int(id), 1, int(idJb), nullptr);
  wstaw(int(id), 1, int(idJb), r, w);
}

void TdtmUzytkownicy::Atomowo(const std::function<void()>& praca) {
  db::Connection& c = GlownyModulDanych().DB;
  // The savepoint sits inside the open transaction. On success it is only released, so the work
  // stays uncommitted until the window commits.
  c.execute(QStringLiteral("SAVEPOINT KX_UZYTKOWNICY"));
  try {
    praca();
  } catch (...) {
    try {
      // Errors raised while undoing are swallowed, so the exception rethrown is always the one
      // from the work.
      c.execute(QStringLiteral("ROLLBACK TO SAVEPOINT KX_UZYTKOWNICY"));
      c.execute(QStringLiteral("RELEASE SAVEPOINT KX_UZYTKOWNICY ONLY"));
    } catch (...) {
    }
    throw;
  }
  c.execute(QStringLiteral("RELEASE SAVEPOINT KX_UZYTKOWNICY ONLY"));
}
