/*
 * Backs a users window. It prepares the history query and the catalogue table, loads one account's
 * rights from FK_SEC_R into tick-box tables, and writes the boxes back as new rights rows. Loading
 * reads the account's own TYP 0 row, its group's TYP 0 row and its TYP 1 unit rows. obliczGrupowe
 * later fills the group columns from the state that loading leaves in jestGrupa_, grupaIstnieje_
 * and grupa_. Saving never overwrites a row: the current HIST 0 row is renumbered into history and
 * a new HIST 0 row is inserted, all in one transaction. The box-saving routines return a refusal
 * text instead of writing when a check fails.
 */
#include "zaangazowanie/shell/dtmUzytkownicy.h"

#include <QDateTime>

#include "common/KontaUzytkownikow.h"
#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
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

// The rights of an account with no bits: 40 PustyZnakPraw characters.
QByteArray puste() { return QByteArray(kDlugosc, dmUzytkownicy::PustyZnakPraw); }

// The current strings of a rights row; false when there is none.
bool bityWiersza(db::Connection& c, qint64 id, int typ, qint64 idPoz, QByteArray& r, QByteArray& w) {
  // Callers pass TYP 0 with ID_POZ 0 for an account's function row, and TYP 1 with a unit's ID for
  // a unit row.
  db::Statement s(c, QStringLiteral("select RIGHTS_R, RIGHTS_W from FK_SEC_R where USERID = :U and HIST = 0 and TYP = :T "
                                    "and ID_POZ = :P"));
  s.setParams({{QStringLiteral("U"), id}, {QStringLiteral("T"), typ}, {QStringLiteral("P"), idPoz}});
  s.execute();
  // Cleared before the row check, so a missing row leaves both strings empty rather than stale.
  r.clear();
  w.clear();
  if (!s.next()) return false;
  if (!s.isNull(0)) r = dmUzytkownicy::BajtyPraw(dmUprawnienia::TekstPrawZBazy(s.value(0)).toString());
  if (!s.isNull(1)) w = dmUzytkownicy::BajtyPraw(dmUprawnienia::TekstPrawZBazy(s.value(1)).toString());
  return true;
}

bool zaznaczone(const db::Dataset& ds, const QString& pole) {
  const db::Field& f = ds.fieldByName(pole);
  // A null box counts as unticked.
  return !f.isNull() && f.asBoolean();
}

}  // namespace

TdtmUzytkownicy::TdtmUzytkownicy(db::Connection& polaczenie)
    : TModulUzytkownikow(polaczenie, PorzadekGrup::Login, QStringLiteral(" INFORMACJA ")),
      qryUsersHist(polaczenie),
      db_(polaczenie) {
  // The groups table reports post errors through the same handler as the users table.
  qryUserGrp.onPostError = qryUsers.onPostError;
  historia_ = &qryUsersHist;
  qryUsersHist.setName(QStringLiteral("qryUsersHist"));
  qryUsersHist.setSql(QStringLiteral("select H.*, O.USERID as C_OPERATOR from USER_HIST H left join USER_ O on O.ID = "
                                     "H.OPERATOR where H.USER_ID = :USER_ID order by H.ID desc"));
  qryUsersHist.addCalcField(QStringLiteral("C_OPER_TYPE"), db::FieldType::String, 30);
  // Turns the OPER_TYPE number into the text column C_OPER_TYPE.
  qryUsersHist.onCalcFields = [](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("C_OPER_TYPE"))
        .setValue(KontaUzytkownikow::NazwaOperacjiHistorii(ds.fieldByName(QStringLiteral("OPER_TYPE")).asInteger()));
  };

  // the catalogue as the rights module fills it
  qrySSecMenu.setName(QStringLiteral("qrySSecMenu"));
  // Same stored fields as the rights module's catalogue, so that TdtmUprawnienia::OtworzKatalog
  // can fill this table.
  for (const char* n : {"ID_MENU", "PARENT", "TYP_U", "TYP", "BIT_POZ"}) qrySSecMenu.addField(QLatin1String(n), db::FieldType::Integer);
  qrySSecMenu.addField(QStringLiteral("KOD_POZ"), db::FieldType::String, 15);
  qrySSecMenu.addField(QStringLiteral("NAZWA"), db::FieldType::String, 120);
  qrySSecMenu.addField(QStringLiteral("UWAGI_D"), db::FieldType::Memo);
  qrySSecMenu.addField(QStringLiteral("UWAGI"), db::FieldType::Memo);
  qrySSecMenu.addCalcField(QStringLiteral("c_SYSTEM"), db::FieldType::String, 10);
  qrySSecMenu.addCalcField(QStringLiteral("c_TYP_U"), db::FieldType::String, 20);
  qrySSecMenu.addCalcField(QStringLiteral("c_TYP"), db::FieldType::String, 20);
  qrySSecMenu.onCalcFields = [](db::Dataset& ds) {
    static const QString kTypyU[] = {QStringLiteral("Grupa uprawnień"), QStringLiteral("Odczyt/Zapis"),
                                     QStringLiteral("Tak/Nie (Odczyt)"), QStringLiteral("Tak/Nie (Zapis)")};
    static const QString kTypy[] = {QStringLiteral("Standardowa"), QStringLiteral("Grupująca jednostki")};
    const int typU = ds.fieldByName(QStringLiteral("TYP_U")).asInteger();
    const int typ = ds.fieldByName(QStringLiteral("TYP")).asInteger();
    ds.fieldByName(QStringLiteral("c_SYSTEM")).setValue(QStringLiteral("Zaangaż."));
    // TYP_U 0 to 3 and TYP 0 to 1 pick a label by index. Any other value gives an empty label.
    ds.fieldByName(QStringLiteral("c_TYP_U")).setValue(typU >= 0 && typU <= 3 ? kTypyU[typU] : QString());
    ds.fieldByName(QStringLiteral("c_TYP")).setValue(typ >= 0 && typ <= 1 ? kTypy[typ] : QString());
  };
  for (const char* n : {"RIGHTS_G", "READ_G", "WRITE_G"}) memSSecMenuUser.addCalcField(QLatin1String(n), db::FieldType::Boolean);
  // The group-derived columns are recomputed for each row from the state set by
  // WczytajUprawnieniaUzytkownika.
  memSSecMenuUser.onCalcFields = [this](db::Dataset& ds) { obliczGrupowe(ds); };
}

TdtmUzytkownicy::~TdtmUzytkownicy() { ZamknijWszystko({&qryUsersHist, &qrySSecMenu}); }

void TdtmUzytkownicy::OtworzKatalog() { TdtmUprawnienia::OtworzKatalog(qrySSecMenu); }

void TdtmUzytkownicy::Atomowo(const std::function<void()>& praca) { JednaTransakcja(db_, praca); }

QByteArray TdtmUzytkownicy::PustePrawa() const { return puste(); }

void TdtmUzytkownicy::ZapewnijWierszFunkcji(qint64 id) {
  // An empty own row is created only when the account has no FK_SEC_R rows at all, of any TYP or
  // HIST. An account with only unit or history rows gets none.
  if (db_.value(QStringLiteral("select count(*) from FK_SEC_R where USERID = :U"), {{QStringLiteral("U"), id}}).toInt() == 0)
    zapiszWiersz(id, 0, 0, puste(), puste());
}

// The result is ignored; a missing row simply gives empty strings.
void TdtmUzytkownicy::BityFunkcji(qint64 id, QByteArray& r, QByteArray& w) { bityWiersza(db_, id, 0, 0, r, w); }

qint64 TdtmUzytkownicy::Operator() {
  IUser* u = Session::Sesja().Uzytkownik();
  // 0 when nobody is logged in.
  return u ? u->ID() : 0;
}

// ---------------------------------------------------------------- loading rights

void TdtmUzytkownicy::WczytajUprawnieniaUzytkownika() {
  {
    // Scoped to this block, so its lifetime ends before PoWczytaniuKonta runs.
    Ladowanie l(*this);
    memSSecMenuUser.emptyTable();
    memSSecJB.emptyTable();
    // Reset first. With an empty users list, jestGrupa_ stays false and the group columns copy the
    // own ones.
    grupa_.clear();
    jestGrupa_ = grupaIstnieje_ = false;
    if (!qryUsers.isEmpty()) {
      const qint64 id = qryUsers.fieldByName(QStringLiteral("ID")).value().toLongLong();
      ZapewnijWierszFunkcji(id);
      // the group's boxes, for the group-derived columns
      const db::Field& g = qryUsers.fieldByName(QStringLiteral("GRUPA"));
      jestGrupa_ = !g.isNull();
      QByteArray gr, gw;
      if (jestGrupa_) {
        // A GRUPA that points to no row with ISACTIVE -10 leaves grupaIstnieje_ false, and
        // obliczGrupowe then leaves the group columns blank.
        grupaIstnieje_ = db_.value(QStringLiteral("select count(*) from USER_ where ID = :G and ISACTIVE = -10"),
                                   {{QStringLiteral("G"), g.value()}})
                             .toInt() > 0;
        bityWiersza(db_, g.value().toLongLong(), 0, 0, gr, gw);
      }
      KazdyWiersz(qrySSecMenu, [&] {
        const int typU = qrySSecMenu.fieldByName(QStringLiteral("TYP_U")).asInteger();
        const QString kod = qrySSecMenu.fieldByName(QStringLiteral("KOD_POZ")).asString();
        const int bit = qrySSecMenu.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
        // Own level only, without the group. Level 2 sets the first flag, 3 or 5 sets the second,
        // and only 5 sets the third.
        const int poziom = dmUprawnienia::PoziomUprawnieniaBezGrupy(kod, id);
        DopiszFunkcje(memSSecMenuUser, qrySSecMenu, FlagiFunkcji(typU, poziom == 2, poziom == 3 || poziom == 5, poziom == 5));
        const bool r = dmUzytkownicy::CzytajBit(gr, bit), w = dmUzytkownicy::CzytajBit(gw, bit);
        // For TYP_U 3 the single box follows the group's write bit; otherwise it follows the read
        // bit.
        grupa_.insert(kod, FlagiFunkcji(typU, typU == 3 ? w : r, r, w));
      });
      QHash<qint64, std::pair<bool, bool>> jednostki;
      {
        db::Statement s(db_, QStringLiteral("select ID_POZ, RIGHTS_R, RIGHTS_W from FK_SEC_R where USERID = :U and HIST = 0 "
                                            "and TYP = 1"));
        s.setParam(QStringLiteral("U"), id);
        s.execute();
        // Each unit row is keyed by ID_POZ, and only bit 1 of each of its strings is read.
        while (s.next())
          jednostki.insert(s.value(0).toLongLong(),
                           {dmUzytkownicy::JestBit(dmUprawnienia::TekstPrawZBazy(s.value(1)), 1),
                            dmUzytkownicy::JestBit(dmUprawnienia::TekstPrawZBazy(s.value(2)), 1)});
      }
      DopiszJednostki(jednostki);
    }
  }
  PoWczytaniuKonta();
}

void TdtmUzytkownicy::obliczGrupowe(db::Dataset& ds) {
  const int typU = ds.fieldByName(QStringLiteral("TYP_U")).asInteger();
  const QString kod = ds.fieldByName(QStringLiteral("KOD_POZ")).asString();
  db::Field& rg = ds.fieldByName(QStringLiteral("RIGHTS_G"));
  db::Field& og = ds.fieldByName(QStringLiteral("READ_G"));
  db::Field& zg = ds.fieldByName(QStringLiteral("WRITE_G"));
  // Without a group, the group columns mirror the own boxes.
  if (!jestGrupa_) {
    rg.setValue(ds.fieldByName(kRIGHTS).value());
    og.setValue(ds.fieldByName(kREAD).value());
    zg.setValue(ds.fieldByName(kWRITE).value());
    return;
  }
  rg.setValue(QVariant());
  og.setValue(QVariant());
  zg.setValue(QVariant());
  // A group that does not exist, or a code missing from the group map, leaves all three columns
  // null.
  if (!grupaIstnieje_ || !grupa_.contains(kod)) return;
  const Flagi g = grupa_.value(kod);
  // Own box ticked or group flag set, with nulls counted as false. For example, own READ false and
  // group odczyt true give READ_G true.
  const auto albo = [](const db::Field& f, const QVariant& v) { return (!f.isNull() && f.asBoolean()) || (!v.isNull() && v.toBool()); };
  // TYP_U 1 has read and write boxes, and TYP_U 2 and 3 have a single RIGHTS box. Any other TYP_U,
  // such as 0, stays null.
  if (typU == 1) {
    og.setValue(albo(ds.fieldByName(kREAD), g.odczyt));
    zg.setValue(albo(ds.fieldByName(kWRITE), g.zapis));
  } else if (typU == 2 || typU == 3) {
    rg.setValue(albo(ds.fieldByName(kRIGHTS), g.prawo));
  }
}

// ---------------------------------------------------------------- saving rights

void TdtmUzytkownicy::zapiszWiersz(qint64 id, int typ, qint64 idPoz, const QByteArray& r, const QByteArray& w) {
  // Count, history shift and insert run in one transaction, so a failure keeps the old current
  // row.
  JednaTransakcja(db_, [&] {
    const QVariantMap klucz{{QStringLiteral("U"), id}, {QStringLiteral("T"), typ}, {QStringLiteral("P"), idPoz}};
    const int biezacy = db_.value(QStringLiteral("select count(*) from FK_SEC_R where USERID = :U and HIST = 0 and TYP = :T "
                                                 "and ID_POZ = :P"),
                                  klucz)
                            .toInt();
    if (biezacy > 0) {
      // Unit rows take the next number among that unit's rows. Function rows take it among all of
      // the user's rows, units included. For example, with a max HIST of 3, the old row becomes
      // HIST 4 and the new row is HIST 0.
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
    // Padded, then cut, so that exactly 40 characters are stored; a 45-byte string loses its last
    // 5.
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

// Groups use the same own-row key as users (TYP 0, ID_POZ 0).
void TdtmUzytkownicy::ZapiszUprawnieniaGrupy(qint64 id, const QByteArray& r, const QByteArray& w) { zapiszWiersz(id, 0, 0, r, w); }

void TdtmUzytkownicy::ZapiszUprawnieniaJednostki(qint64 id, qint64 idJb, const QByteArray& r, const QByteArray& w) {
  zapiszWiersz(id, 1, idJb, r, w);
}

bool TdtmUzytkownicy::bitySprzeczne(const QByteArray& r, const QByteArray& w) {
  // Refuses when some register entry of TYP 1 has a bit set while I_JB has neither bit. If I_JB is
  // not in the catalogue, nothing is refused.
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
  // Leaves edit mode before the boxes are read.
  memSSecMenuUser.checkBrowseMode();
  if (qryUsers.isEmpty()) return {};
  const qint64 id = qryUsers.fieldByName(QStringLiteral("ID")).value().toLongLong();
  QByteArray r, w;
  // Starts from the stored strings, so bits the loop does not touch keep their values. Without a
  // row it starts from empty strings.
  if (bityWiersza(db_, id, 0, 0, r, w)) {
    r = dmUzytkownicy::Dopelnij(r, kDlugosc);
    w = dmUzytkownicy::Dopelnij(w, kDlugosc);
  } else {
    r = w = puste();
  }
  QString blad;
  KazdyWiersz(memSSecMenuUser, [&] {
    const db::Dataset& t = memSSecMenuUser;
    const int typU = t.fieldByName(QStringLiteral("TYP_U")).asInteger();
    // TYP_U 0 rows carry no bit. After the first error, the remaining rows are skipped.
    if (typU == 0 || !blad.isEmpty()) return;
    const int bit = t.fieldByName(QStringLiteral("BIT_POZ")).asInteger();
    // positions of no function of the catalogue keep their bits
    if (t.fieldByName(kRIGHTS).isNull()) {
      if (!t.fieldByName(kREAD).isNull()) dmUzytkownicy::UstawBitDopelniony(r, bit, zaznaczone(t, kREAD));
      if (!t.fieldByName(kWRITE).isNull()) dmUzytkownicy::UstawBitDopelniony(w, bit, zaznaczone(t, kWRITE));
    } else {
      // A single box goes to the write string for TYP_U 3 and to the read string otherwise,
      // matching how it was loaded.
      dmUzytkownicy::UstawBitDopelniony(typU == 3 ? w : r, bit, zaznaczone(t, kRIGHTS));
    }
    // The logged-in user editing his own account may not leave the ZaProg write box unticked; a
    // null box counts as unticked.
    if (id == Operator() && t.fieldByName(QStringLiteral("KOD_POZ")).asString() == QLatin1String("ZaProg") &&
        !zaznaczone(t, kWRITE))
      blad = QStringLiteral("Należy nadać aktualnie zalogowanemu użytkownikowi\ruprawnienia do odczytu i zapisu dla "
                            "funkcji: \"Program\" (edycja uprawnień).");
  });
  // Every refusal comes before the write, so a refused save changes nothing.
  if (!blad.isEmpty()) return blad;
  if (bitySprzeczne(r, w)) return tekstJednostek();
  ZapiszUprawnieniaUzytkownika(id, r, w);
  return {};
}

QString TdtmUzytkownicy::ZapiszFunkcjeGrupy() {
  memSSecMenuGrp.checkBrowseMode();
  if (qryUserGrp.isEmpty()) return {};
  const qint64 grupa = qryUserGrp.fieldByName(QStringLiteral("ID")).value().toLongLong();
  const QVariant grupaZalogowanego =
      db_.value(QStringLiteral("select GRUPA from USER_ where ID = :ID"), {{QStringLiteral("ID"), Operator()}});
  // True only when the logged-in user's GRUPA is not null and equals the group being saved.
  const bool swoja = !grupaZalogowanego.isNull() && grupaZalogowanego.toLongLong() == grupa;
  if (swoja) {
    // A missing ZaProg row gives a null first value, and then there is no refusal.
    const QVariantList program =
        memSSecMenuGrp.lookup(QStringLiteral("KOD_POZ"), QStringLiteral("ZaProg"), QStringLiteral("KOD_POZ;WRITE")).toList();
    if (!program.value(0).isNull() && !program.value(1).toBool())
      return QStringLiteral("Aktualnie zalogowany użytkownik należy do tej grupy.\rTrzeba przypisać jej uprawnienia do "
                            "odczytu i zapisu dla funkcji \"Program\" (edycja uprawnień).");
  }
  // a group's string holds only what its boxes grant
  QByteArray r = puste(), w = puste();
  BityZFlag(memSSecMenuGrp, r, w, true);
  // Same unit check as for users.
  if (bitySprzeczne(r, w)) return tekstJednostek();
  ZapiszUprawnieniaGrupy(grupa, r, w);
  return {};
}

}  // namespace Rejestr
