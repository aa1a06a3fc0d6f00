/*
 * Answers rights levels from the catalogue of rights codes and the read and write bit strings in
 * FK_SEC_R, and writes the catalogue into FK_SEC_MENU. One rights module, created on the core data
 * module's connection, holds the logged-in user's bits in qryUserRights. Level queries for user 0
 * read that dataset, and queries for another user read FK_SEC_R directly. OtworzPrawaZalogowanego
 * has to run after each login so that the dataset matches the user before levels for user 0 are
 * asked.
 */
#include "zaangazowanie/shell/Uprawnienia.h"

#include <memory>

#include "common/Util.h"
#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/dtmUprawnienia.h"

namespace dmUprawnienia {

namespace {

std::unique_ptr<TdtmUprawnienia> gModul;  // the one UtworzModul made

struct BityKonta {
  // Raw rights strings of one account, trailing blanks removed; both stay null when the account
  // has no row.
  QVariant r, w;
};

BityKonta bityKonta(db::Connection& c, qint64 konto) {
  // HIST = 0 and TYP = 0 select the account's current general rights row; a group is read through
  // the same query with the group's ID.
  db::Statement s(c, QStringLiteral("select RIGHTS_R, RIGHTS_W from FK_SEC_R where USERID = :USERID and HIST = 0 and TYP = 0"));
  s.setParam(QStringLiteral("USERID"), konto);
  s.execute();
  if (!s.next()) return {};
  return {TekstPrawZBazy(s.value(0)), TekstPrawZBazy(s.value(1))};
}

// Prefers the rights module's connection, falls back to the core data module's, and gives nullptr
// when neither exists.
db::Connection* polaczenie() {
  if (TdtmUprawnienia* m = dtmUprawnienia()) return &m->Polaczenie();
  if (TDataZaangazowanie* dz = DataZaangazowanie()) return &dz->Connection;
  return nullptr;
}

int poziom(const QString& kod, qint64 uzytkownik, bool zGrupa) {
  try {
    const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaKodu(kod);
    // a code the catalogue does not know grants nothing
    if (!p) return 1;
    if (p->TYP_U == 0) return 0;
    const int bit = p->BIT_POZ;
    bool r = false, w = false, rg = false, wg = false;
    // User 0 takes its bits from the logged-in user's dataset; when that dataset is closed or
    // empty, all four bits stay false.
    if (uzytkownik == 0) {
      TdtmUprawnienia* m = dtmUprawnienia();
      if (m && m->qryUserRights.isActive() && !m->qryUserRights.isEmpty()) {
        const db::Dataset& q = m->qryUserRights;
        r = dmUzytkownicy::JestBit(q.fieldByName(QStringLiteral("RIGHTS_R")).value(), bit);
        w = dmUzytkownicy::JestBit(q.fieldByName(QStringLiteral("RIGHTS_W")).value(), bit);
        if (zGrupa) {
          rg = dmUzytkownicy::JestBit(q.fieldByName(QStringLiteral("RIGHTS_R_1")).value(), bit);
          wg = dmUzytkownicy::JestBit(q.fieldByName(QStringLiteral("RIGHTS_W_1")).value(), bit);
        }
      }
    } else if (db::Connection* c = polaczenie()) {
      // The group is found through USER_.GRUPA; a user without a group gets no group bits.
      if (zGrupa) {
        const QVariant grupa =
            c->value(QStringLiteral("select GRUPA from USER_ where ID = :ID"), {{QStringLiteral("ID"), uzytkownik}});
        if (!grupa.isNull()) {
          const BityKonta g = bityKonta(*c, grupa.toLongLong());
          rg = dmUzytkownicy::JestBit(g.r, bit);
          wg = dmUzytkownicy::JestBit(g.w, bit);
        }
      }
      const BityKonta own = bityKonta(*c, uzytkownik);
      r = dmUzytkownicy::JestBit(own.r, bit);
      w = dmUzytkownicy::JestBit(own.w, bit);
    }
    // With the module present, its own combination of own and group bits decides. Otherwise own
    // and group bits are ORed, so a group's read bit alone yields read.
    if (TdtmUprawnienia* m = dtmUprawnienia()) return m->PoziomZBitow(r, w, rg, wg, p->TYP_U);
    return PoziomZBitow(r || rg, w || wg, p->TYP_U);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("dmUprawnienia-PoziomUprawnienia"));
  }
}

}  // namespace

// Does nothing when a module exists; on any failure the partly built module is dropped and the
// error is flagged.
void UtworzModul() {
  if (dtmUprawnienia()) return;
  try {
    TDataZaangazowanie* dz = DataZaangazowanie();
    if (!dz) throw AppError(QStringLiteral("Brak instancji głównego modułu danych."));
    gModul = std::make_unique<TdtmUprawnienia>(dz->Connection);
    TdtmUprawnienia::OtworzKatalog(gModul->qryS_Sec_Menu);
    TdtmUprawnienia::OtworzKatalog(gModul->SSecMenu);
  } catch (...) {
    gModul.reset();
    Util::OznaczBlad(QStringLiteral("dmUprawnienia-UtworzModul"));
  }
}

void ZwolnijModul() {
  try {
    gModul.reset();
  } catch (...) {
  }
}

void OtworzPrawaZalogowanego(qint64 idUzytkownika) {
  if (!dtmUprawnienia() && DataZaangazowanie()) UtworzModul();
  TdtmUprawnienia* m = dtmUprawnienia();
  if (!m) return;
  try {
    // The dataset is closed before its parameter changes and is then reopened. This has to come
    // before the levels computed below, which for user 0 read this dataset.
    m->qryUserRights.close();
    m->qryUserRights.setParam(QStringLiteral("ID"), idUzytkownika);
    m->qryUserRights.open();
    TdtmUprawnienia::OtworzKatalog(m->qryS_Sec_Menu);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("dmUprawnienia-OtworzPrawaZalogowanego"));
  }
  // the unit list follows the logged-in user's rights to the units
  if (TDataZaangazowanie* dz = DataZaangazowanie())
    dz->ZalogowanyUzytkownik =
        TDataZaangazowanie::Uzytkownik{idUzytkownika, PoziomUprawnienia(QStringLiteral("I_JB")),
                                       PoziomUprawnienia(QStringLiteral("I_JB_RW"))};
}

void ZamknijPrawaZalogowanego() {
  if (TdtmUprawnienia* m = dtmUprawnienia()) {
    try {
      m->qryUserRights.close();
    } catch (...) {
    }
  }
  // The core module's record of the logged-in user is cleared even when no rights module exists.
  if (TDataZaangazowanie* dz = DataZaangazowanie()) dz->ZalogowanyUzytkownik.reset();
}

QVariant TekstPrawZBazy(const QVariant& wartosc) {
  // Only string values are trimmed; null and other types pass unchanged. Example: a value ending
  // in two blanks loses both, while leading and inner blanks stay.
  if (wartosc.isNull() || wartosc.typeId() != QMetaType::QString) return wartosc;
  QString t = wartosc.toString();
  qsizetype n = t.size();
  while (n > 0 && t[n - 1] == u' ') --n;
  t.truncate(n);
  return t;
}

// Example for kinds other than 0, 2 and 3: read without write gives 3, write without read 4, both
// 5, neither 1.
int PoziomZBitow(bool odczyt, bool zapis, int typU) {
  switch (typU) {
    case 0: return 0;
    // a permission lies in one bit only: the other one grants nothing
    case 2: return odczyt ? 2 : 1;
    case 3: return zapis ? 2 : 1;
    default: return odczyt ? (zapis ? 5 : 3) : (zapis ? 4 : 1);
  }
}

int PoziomUprawnienia(const QString& kod, qint64 uzytkownik) { return poziom(kod, uzytkownik, true); }

int PoziomUprawnieniaBezGrupy(const QString& kod, qint64 uzytkownik) { return poziom(kod, uzytkownik, false); }

int PoziomUprawnieniaJednostki(qint64 idJednostki, qint64 uzytkownik) {
  // The general unit right I_JB is the floor: the unit's own row can only raise it.
  const int ogolny = PoziomUprawnienia(QStringLiteral("I_JB"), uzytkownik);
  try {
    qint64 kto = uzytkownik;
    if (kto == 0) {
      IUser* u = Session::Sesja().Uzytkownik();
      if (!u) return ogolny;
      kto = u->ID();
    }
    db::Connection* c = polaczenie();
    if (!c) return ogolny;
    // TYP = 1 rows hold rights to one unit, keyed by ID_POZ; bit 1 of each string is the only one
    // read.
    db::Statement s(*c, QStringLiteral("select RIGHTS_R, RIGHTS_W from FK_SEC_R where USERID = :USERID and HIST = 0 "
                                       "and TYP = 1 and ID_POZ = :ID_POZ"));
    s.setParams({{QStringLiteral("USERID"), kto}, {QStringLiteral("ID_POZ"), idJednostki}});
    s.execute();
    if (!s.next() || s.isNull(0)) return ogolny;
    // Example: general level 3 and a unit row with read and write bit 1 set gives max(5, 3) = 5. A
    // row with only the write bit gives 1, so the general level stands.
    int jednostki = 1;
    if (dmUzytkownicy::JestBit(TekstPrawZBazy(s.value(0)), 1))
      jednostki = dmUzytkownicy::JestBit(TekstPrawZBazy(s.value(1)), 1) ? 5 : 3;
    return std::max(jednostki, ogolny);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("dmUprawnienia-PoziomUprawnieniaJednostki"));
  }
}

// A reversed range passes both checks and then writes nothing.
void SprawdzZakres(int pierwszy, int ostatni) {
  if (ostatni > KatalogUprawnien::LiczbaPozycji)
    throw AppError(QStringLiteral("Próba modyfikacji niezdefiniowanego uprawnienia (powyżej zakresu stałych)."));
  if (pierwszy < 1)
    throw AppError(QStringLiteral("Próba modyfikacji niezdefiniowanego uprawnienia (poniżej zakresu stałych)."));
}

void ZapiszKatalog(int pierwszy, int ostatni) {
  SprawdzZakres(pierwszy, ostatni);
  db::Connection* c = polaczenie();
  if (!c) throw AppError(QStringLiteral("Brak instancji głównego modułu danych."));
  Rejestr::JednaTransakcja(*c, [&] {
    for (int i = pierwszy; i <= ostatni; ++i) {
      const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaNr(i);
      if (!p || !KatalogUprawnien::PozycjaRejestru(*p)) continue;  // Korvex's entries are Korvex's to write
      const QVariantMap wartosci{{QStringLiteral("ID_MENU"), p->ID_MENU}, {QStringLiteral("PARENT"), p->PARENT},
                                 {QStringLiteral("TYP_U"), p->TYP_U},     {QStringLiteral("TYP"), p->TYP},
                                 {QStringLiteral("BIT_POZ"), p->BIT_POZ}, {QStringLiteral("KOD_POZ"), p->Kod()},
                                 {QStringLiteral("NAZWA"), p->Nazwa()},   {QStringLiteral("UWAGI_D"), p->Opis()}};
      // Entries are matched by KOD_POZ, not ID_MENU. An existing row keeps its ID_MENU, which is
      // why that value is taken out of the update's parameters, while a new row gets the
      // catalogue's.
      const int jest = c->value(QStringLiteral("select count(*) from FK_SEC_MENU where KOD_POZ = :KOD_POZ"),
                                {{QStringLiteral("KOD_POZ"), p->Kod()}})
                           .toInt();
      if (jest > 0) {
        QVariantMap zmiana = wartosci;
        zmiana.remove(QStringLiteral("ID_MENU"));
        c->execute(QStringLiteral("update FK_SEC_MENU set PARENT = :PARENT, TYP_U = :TYP_U, TYP = :TYP, BIT_POZ = :BIT_POZ, "
                                  "NAZWA = :NAZWA, UWAGI_D = :UWAGI_D where KOD_POZ = :KOD_POZ"),
                   zmiana);
      } else {
        c->execute(QStringLiteral("insert into FK_SEC_MENU (ID_MENU, PARENT, TYP_U, TYP, BIT_POZ, KOD_POZ, NAZWA, UWAGI_D) "
                                  "values (:ID_MENU, :PARENT, :TYP_U, :TYP, :BIT_POZ, :KOD_POZ, :NAZWA, :UWAGI_D)"),
                   wartosci);
      }
    }
  });
}

}  // namespace dmUprawnienia
