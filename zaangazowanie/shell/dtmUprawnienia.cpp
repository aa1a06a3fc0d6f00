/*
 * Holds the register's rights data: two memory tables filled from the built-in catalogue, queries
 * on USER_ joined with the current rows of FK_SEC_R (HIST 0, TYP 0), and routines that read and
 * rewrite those rows' read and write bit strings. The first instance constructed is the one
 * dtmUprawnienia() returns until that instance is destroyed. qryS_Sec_Menu is filled lazily, on
 * the first bit lookup. Bulk grants walk a list of accounts inside one transaction. For each
 * account they read its strings with Bity, set the bits of a range of catalogue entries, and write
 * the strings back with BityUpdate.
 */
#include "zaangazowanie/shell/dtmUprawnienia.h"

#include <QDateTime>

#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/Uprawnienia.h"

namespace {

// Set only by the first module constructed and cleared only by that module's destructor. Later
// instances never replace it.
TdtmUprawnienia* gDtmUprawnienia = nullptr;

// Strings are padded to this length when read and cut to it when written.
constexpr int kDlugoscPraw = 40;

void polaKatalogu(db::MemTable& t) {
  for (const char* n : {"ID_MENU", "PARENT", "TYP_U", "TYP", "BIT_POZ"}) t.addField(QLatin1String(n), db::FieldType::Integer);
  t.addField(QStringLiteral("KOD_POZ"), db::FieldType::String, 15);
  t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 120);
  t.addField(QStringLiteral("UWAGI_D"), db::FieldType::Memo);
  t.addField(QStringLiteral("UWAGI"), db::FieldType::Memo);
  t.addIndex(QStringLiteral("KOD_POZ"), QStringLiteral("KOD_POZ"));
}

// %1 takes an extra condition on U. An account is listed only if it already has a current own
// rights row (HIST 0, TYP 0). Rows are sorted by ISACTIVE, then by login.
const QString kListaKont = QStringLiteral(
    "select U.USERID as NAZWA, U.ID as USERID, U.ISACTIVE from USER_ U "
    "where exists (select 1 from FK_SEC_R R where R.USERID = U.ID and R.HIST = 0 and R.TYP = 0) %1 "
    "order by U.ISACTIVE, U.USERID");

}  // namespace

TdtmUprawnienia* dtmUprawnienia() { return gDtmUprawnienia; }

TdtmUprawnienia::TdtmUprawnienia(db::Connection& polaczenie)
    : qryUserRights(polaczenie),
      Uzytkownicy(polaczenie),
      Grupy(polaczenie),
      GrupyUzytkownicy(polaczenie),
      Uzytkownik(polaczenie),
      db_(polaczenie) {
  qryS_Sec_Menu.setName(QStringLiteral("qryS_Sec_Menu"));
  SSecMenu.setName(QStringLiteral("SSecMenu"));
  polaKatalogu(qryS_Sec_Menu);
  polaKatalogu(SSecMenu);
  qryUserRights.setName(QStringLiteral("qryUserRights"));
  qryUserRights.setSql(QStringLiteral(
      "select U.*, R.RIGHTS_R, R.RIGHTS_W, G.RIGHTS_R as RIGHTS_R_1, G.RIGHTS_W as RIGHTS_W_1 from USER_ U "
      "left join FK_SEC_R R on R.USERID = U.ID and R.HIST = 0 and R.TYP = 0 "
      "left join FK_SEC_R G on G.USERID = U.GRUPA and G.HIST = 0 and G.TYP = 0 "
      "where U.ID = :ID"));
  // The four lists differ only in their filter. Rows with ISACTIVE above -10 go to Uzytkownicy and
  // rows equal to -10 go to Grupy. GrupyUzytkownicy has no filter, so it also keeps rows below
  // -10. Uzytkownik narrows the list to one login.
  Uzytkownicy.setSql(kListaKont.arg(QStringLiteral("and U.ISACTIVE > -10")));
  Grupy.setSql(kListaKont.arg(QStringLiteral("and U.ISACTIVE = -10")));
  GrupyUzytkownicy.setSql(kListaKont.arg(QString()));
  Uzytkownik.setSql(kListaKont.arg(QStringLiteral("and U.USERID = :UZYTKOWNIK")));
  if (!gDtmUprawnienia) gDtmUprawnienia = this;
}

TdtmUprawnienia::~TdtmUprawnienia() {
  // Errors on close are swallowed inside ZamknijWszystko, so this step does not throw.
  ZamknijWszystko();
  if (gDtmUprawnienia == this) gDtmUprawnienia = nullptr;
}

// Closing and reopening before appending rebuilds the table rather than adding to it. Only entries
// that PozycjaRejestru accepts are appended, in catalogue order.
void TdtmUprawnienia::OtworzKatalog(db::MemTable& tabela) {
  tabela.close();
  tabela.open();
  for (const KatalogUprawnien::Pozycja& p : KatalogUprawnien::Pozycje()) {
    if (!KatalogUprawnien::PozycjaRejestru(p)) continue;
    tabela.appendRecord({p.ID_MENU, p.PARENT, p.TYP_U, p.TYP, p.BIT_POZ, p.Kod(), p.Nazwa(), p.Opis()});
  }
  tabela.first();
}

void TdtmUprawnienia::ZamknijWszystko() {
  for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&qryS_Sec_Menu, &SSecMenu, &qryUserRights, &Uzytkownicy,
                                                             &Grupy, &GrupyUzytkownicy, &Uzytkownik}) {
    // Each close has its own try, so one failing dataset does not stop the others from closing.
    // Errors are dropped.
    try {
      ds->close();
    } catch (...) {
    }
  }
}

int TdtmUprawnienia::BitUprawnienia(const QString& kod) {
  // A code absent from the table (including entries that PozycjaRejestru rejects) gives a null
  // lookup, and so -1.
  if (!qryS_Sec_Menu.isActive()) OtworzKatalog(qryS_Sec_Menu);
  const QVariant bit = qryS_Sec_Menu.lookup(QStringLiteral("KOD_POZ"), kod, QStringLiteral("BIT_POZ"));
  return bit.isNull() ? -1 : bit.toInt();
}

int TdtmUprawnienia::PoziomZBitow(bool odczyt, bool zapis, bool odczytGrupy, bool zapisGrupy, int typU) {
  // Own and group bits are OR-ed first. For example, a read bit from the group alone still counts
  // as read when dmUprawnienia computes the level.
  return dmUprawnienia::PoziomZBitow(odczyt || odczytGrupy, zapis || zapisGrupy, typU);
}

bool TdtmUprawnienia::MaUprawnienieOrganu(const QByteArray& r, const QByteArray& w) {
  for (const KatalogUprawnien::Pozycja& p : KatalogUprawnien::Pozycje()) {
    // Only register entries of TYP 1 count. A set bit in either the read or the write string is
    // enough.
    if (!KatalogUprawnien::PozycjaRejestru(p) || p.TYP != 1) continue;
    if (dmUzytkownicy::CzytajBit(r, p.BIT_POZ) || dmUzytkownicy::CzytajBit(w, p.BIT_POZ)) return true;
  }
  return false;
}

bool TdtmUprawnienia::MaUprawnienieOrganu4(const QByteArray& r, const QByteArray& w, const QByteArray& r1,
                                           const QByteArray& w1) {
  // True when either pair of strings qualifies on its own.
  return MaUprawnienieOrganu(r, w) || MaUprawnienieOrganu(r1, w1);
}

void TdtmUprawnienia::Bity(qint64 userId, QByteArray& r, QByteArray& w) {
  // Both strings start empty. A missing row or a null column therefore yields only padding, never
  // bits left over from the previous call.
  r.clear();
  w.clear();
  db::Statement s(db_, QStringLiteral("select RIGHTS_R, RIGHTS_W from FK_SEC_R where USERID = :USERID and HIST = 0 and TYP = 0"));
  s.setParam(QStringLiteral("USERID"), userId);
  s.execute();
  if (s.next()) {
    if (!s.isNull(0)) r = dmUzytkownicy::BajtyPraw(dmUprawnienia::TekstPrawZBazy(s.value(0)).toString());
    if (!s.isNull(1)) w = dmUzytkownicy::BajtyPraw(dmUprawnienia::TekstPrawZBazy(s.value(1)).toString());
  }
  r = dmUzytkownicy::Dopelnij(r, kDlugoscPraw);
  w = dmUzytkownicy::Dopelnij(w, kDlugoscPraw);
}

void TdtmUprawnienia::BityUpdate(qint64 userId, const QByteArray& r, const QByteArray& w) {
  // Writes only the first 40 bytes. It updates the existing current row and inserts nothing, so an
  // account without such a row is unchanged. The lists used by nadaj only hold accounts that have
  // one.
  db_.execute(QStringLiteral("update FK_SEC_R set RIGHTS_R = :RIGHTS_R, RIGHTS_W = :RIGHTS_W "
                             "where USERID = :USERID and HIST = 0 and TYP = 0"),
              {{QStringLiteral("RIGHTS_R"), dmUzytkownicy::TekstPraw(r.left(kDlugoscPraw))},
               {QStringLiteral("RIGHTS_W"), dmUzytkownicy::TekstPraw(w.left(kDlugoscPraw))},
               {QStringLiteral("USERID"), userId}});
}

void TdtmUprawnienia::nadaj(db::ReadOnlySqlQuery& lista, int pierwszy, int ostatni, const Tryby& odczyt,
                            const Tryby& zapis) {
  // The range is checked before any database work begins.
  dmUprawnienia::SprawdzZakres(pierwszy, ostatni);
  // The list is reopened inside the transaction, so it runs with its current parameters, such as
  // the UZYTKOWNIK set by NadajUzytkownikowi. A failure for any account rolls back every account.
  Rejestr::JednaTransakcja(db_, [&] {
    lista.close();
    lista.open();
    for (lista.first(); !lista.eof(); lista.next()) {
      userId_ = lista.fieldByName(QStringLiteral("USERID")).value().toLongLong();
      Bity(userId_, bityR_, bityW_);
      // Catalogue numbers start at 1 and Tryby starts at 0, so entry i reads element i-1 (entry 1
      // uses odczyt[0]). Any mode other than 1 passes false for that bit.
      for (int i = pierwszy; i <= ostatni; ++i) {
        const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaNr(i);
        // Korvex's entries have no place in the register's strings
        if (!p || !KatalogUprawnien::PozycjaRejestru(*p)) continue;
        dmUzytkownicy::UstawBitDopelniony(bityR_, p->BIT_POZ, odczyt[std::size_t(i - 1)] == 1);
        dmUzytkownicy::UstawBitDopelniony(bityW_, p->BIT_POZ, zapis[std::size_t(i - 1)] == 1);
      }
      BityUpdate(userId_, bityR_, bityW_);
    }
    lista.close();
  });
}

void TdtmUprawnienia::NadajWszystkim(int pierwszy, int ostatni, const Tryby& odczyt, const Tryby& zapis) {
  nadaj(GrupyUzytkownicy, pierwszy, ostatni, odczyt, zapis);
}

void TdtmUprawnienia::NadajUzytkownikowi(int pierwszy, int ostatni, const Tryby& odczyt, const Tryby& zapis,
                                         const QString& login) {
  // The parameter must be in place before nadaj reopens the list.
  Uzytkownik.setParam(QStringLiteral("UZYTKOWNIK"), login);
  nadaj(Uzytkownik, pierwszy, ostatni, odczyt, zapis);
}

void TdtmUprawnienia::UstawWszystkim(int pierwszy, int ostatni, int odczyt, int zapis) {
  // Applies one mode to the whole range. For example, odczyt 1 with zapis 0 sets every read bit
  // and clears every write bit in the range for all listed accounts.
  Tryby r{}, w{};
  r.fill(odczyt);
  w.fill(zapis);
  NadajWszystkim(pierwszy, ostatni, r, w);
}
