/*
 * Runs one numbered update step of the register's database, from step 69 to step 83 by their
 * function names. Each step is a function that works through a Krok. A Krok opens the update data
 * module with its SQL console and offers helpers that make a change only when a test finds it
 * missing, then test again and throw the step's marker when the change did not take. Every
 * statement is committed at once, so a step that fails partway keeps its earlier changes, and the
 * next run skips them through the same tests. Definitions of tables, columns, constraints,
 * exceptions and most triggers come from the installation's schema script, so updated and new
 * databases end up with the same objects. WykonajKrokAktualizacji picks the step function from
 * kKroki, shows an hourglass while it runs, and turns any failure into an error marker for that
 * step.
 */
#include "zaangazowanie/shell/KrokiAktualizacjiRejestru.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "common/WyzwalaczeKluczy.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/shell/ApdejtDataModule.h"
#include "zaangazowanie/shell/InstalacjaRejestru.h"
#include "zaangazowanie/shell/InstalacjaSchematu.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/ProceduryRejestru.h"
#include "zaangazowanie/shell/dtmUprawnienia.h"

namespace Rejestr {

namespace {

// ---- the objects as the installation's script makes them, so that an updated database and a
// new one hold the same definitions

// The statement of the schema script that creates the object (a table, index, exception,
// trigger or constraint); a trigger's as CREATE OR ALTER.
QString instrukcjaSchematu(const QString& nazwa) {
  // Captures the object name after CREATE TABLE, VIEW, EXCEPTION, TRIGGER or [UNIQUE] [ASC/DESC]
  // INDEX, or after ALTER TABLE <t> ADD CONSTRAINT. The match is anchored at the start, so a
  // statement must open with one of these forms to be found.
  static const QRegularExpression obiekt(
      QStringLiteral("^(?:CREATE\\s+(?:TABLE|VIEW|EXCEPTION|TRIGGER|(?:UNIQUE\\s+)?(?:(?:ASC|DESC)\\w*\\s+)?INDEX)|"
                     "ALTER\\s+TABLE\\s+\\w+\\s+ADD\\s+CONSTRAINT)\\s+(\\w+)"),
      QRegularExpression::CaseInsensitiveOption);
  // The whole script is split again on every call, and the first statement whose captured name
  // equals nazwa, ignoring case, is returned.
  for (const db::SqlText::ScriptStatement& s : db::SqlText::splitScript(QString::fromUtf8(SkryptSchematu()))) {
    QString tekst = s.text.trimmed();
    while (tekst.startsWith(QLatin1String("--"))) tekst = tekst.mid(tekst.indexOf(QLatin1Char('\n')) + 1).trimmed();
    const auto m = obiekt.match(tekst);
    if (!m.hasMatch() || m.captured(1).compare(nazwa, Qt::CaseInsensitive) != 0) continue;
    // "CREATE TRIGGER" is 14 characters long, so only those words are swapped. This lets the
    // statement run again over an existing trigger.
    if (tekst.startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive))
      tekst.replace(0, 14, QStringLiteral("CREATE OR ALTER TRIGGER"));
    return tekst;
  }
  throw AppError(QStringLiteral("Rejestr-Aktualizacja: brak obiektu w skrypcie schematu: ") + nazwa);
}

// The column's definition ("NAZWA TYP ...") in the table of the schema script.
QString definicjaPola(const QString& tabela, const QString& pole) {
  // Example: for the column OPIS, the line "OPIS ..." matches, but "OPIS_NIEJAWNY ..." does not,
  // because the column name must be followed by a blank. A trailing comma is cut off so that the
  // text fits after "alter table X add".
  for (const QString& w : instrukcjaSchematu(tabela).split(QLatin1Char('\n'))) {
    QString t = w.trimmed();
    if (!t.startsWith(pole + QLatin1Char(' '), Qt::CaseInsensitive)) continue;
    if (t.endsWith(QLatin1Char(','))) t.chop(1);
    return t;
  }
  throw AppError(QStringLiteral("Rejestr-Aktualizacja: brak pola w skrypcie schematu: %1.%2").arg(tabela, pole));
}

// The identifier trigger of a table as Korvex's key-trigger list names it.
KluczeTabel::WyzwalaczKlucza kluczTabeli(const QString& tabela) {
  // Looks the table up by exact name in the key-trigger list, so the name must be spelled as that
  // list spells it.
  for (const KluczeTabel::WyzwalaczKlucza& w : KluczeTabel::WyzwalaczeKluczy())
    if (w.tabela == tabela) return w;
  throw AppError(QStringLiteral("Rejestr-Aktualizacja: brak wyzwalacza klucza tabeli ") + tabela);
}

// ---- one step: the inspection, its console and the checks around each change

class Krok {
 public:
  // The data module opens its objects or reports failure, and the first commit starts the step on
  // a clean transaction.
  Krok(db::Connection& polaczenie, int nr) : db_(polaczenie), m_(polaczenie), nr_(nr) {
    m_.OtworzWszystkoLubZglos();
    k().Zatwierdz();
  }

  TApdejtDataModule& m() { return m_; }
  TKonsolaSQL& k() { return m_.Konsola(); }
  db::Connection& DB() { return db_; }

  QString znacznik(const QString& pozycja) const { return QStringLiteral("Rejestr-Krok%1-%2").arg(nr_).arg(pozycja); }
  void wymagaj(bool jest, const QString& pozycja) const {
    // The marker reads, for example, "Rejestr-Krok72-FK_DOKUMENTY.ID_UMOWY_CRU", which names both
    // the step and the object that was missing.
    if (!jest) throw AppError(znacznik(pozycja));
  }
  void zatwierdz() { k().Zatwierdz(); }

  // a statement (values as parameters), committed
  void wykonaj(const QString& sql, const QVariantMap& parametry = {}) {
    // The text goes into Tekst first and the run is made without text. Parametr fills the names
    // from that text, and Wykonaj then keeps both the text and the values. A key that the SQL does
    // not name throws from Parametr.
    k().Tekst = sql.split(QLatin1Char('\n'));
    for (auto it = parametry.cbegin(); it != parametry.cend(); ++it) k().Parametr(it.key()) = it.value();
    k().Wykonaj();
    zatwierdz();
  }
  // DDL holding ";" (triggers): as a script with its own terminator, parameters not read
  void skrypt(const QString& ddl) {
    // SET TERM makes "^" the terminator, so the ";" inside a trigger body does not split the
    // statement.
    k().Tekst = QStringList{QStringLiteral("set term ^ ;"), ddl, QStringLiteral("^"), QStringLiteral("set term ; ^")};
    const bool sprawdzaj = k().ParamCheck;
    k().ParamCheck = false;
    try {
      k().WykonajSkrypt();
    } catch (...) {
      // ParamCheck is put back on both the failure path and the normal path, so the console's
      // setting does not leak into later statements.
      k().ParamCheck = sprawdzaj;
      throw;
    }
    k().ParamCheck = sprawdzaj;
    zatwierdz();
  }

  // the change when the test says it is missing; afterwards it must be there
  void zapewnij(const std::function<bool()>& jest, const QString& sql, const QString& pozycja) {
    if (jest()) return;
    // The result of wykonaj is not looked at; the second test is what catches a change that did
    // not take effect.
    wykonaj(sql);
    wymagaj(jest(), pozycja);
  }
  // the removal when the test says it is there; afterwards it must be gone
  void usun(const std::function<bool()>& jest, const QString& sql, const QString& pozycja) {
    if (!jest()) return;
    wykonaj(sql);
    wymagaj(!jest(), pozycja);
  }

  void pole(const QString& tabela, const QString& pole) {
    zapewnij([&] { return m_.JestPole(tabela, pole); },
             QStringLiteral("alter table %1 add %2").arg(tabela, definicjaPola(tabela, pole)), tabela + u'.' + pole);
  }
  // a flag column with its nulls set to its default (always)
  void poleZero(const QString& tabela, const QString& pole, const QString& zero = QStringLiteral("0")) {
    this->pole(tabela, pole);
    // Runs on every pass, even when the column already existed, so nulls left by a half-finished
    // run are filled in as well.
    wykonaj(QStringLiteral("update %1 set %2 = %3 where %2 is null").arg(tabela, pole, zero));
  }
  void usunPole(const QString& tabela, const QString& pole) {
    usun([&] { return m_.JestPole(tabela, pole); }, QStringLiteral("alter table %1 drop %2").arg(tabela, pole),
         tabela + u'.' + pole);
  }
  void tabela(const QString& nazwa) {
    zapewnij([&] { return m_.JestTabela(nazwa); }, instrukcjaSchematu(nazwa), nazwa);
  }
  void indeks(const QString& nazwa, const QString& ddl) {
    zapewnij([&] { return m_.JestIndeks(nazwa); }, ddl, nazwa);
  }
  void ograniczenie(const QString& nazwa) {
    zapewnij([&] { return m_.JestOgraniczenie(nazwa); }, instrukcjaSchematu(nazwa), nazwa);
  }
  void wyjatek(const QString& nazwa) {
    zapewnij([&] { return m_.JestWyjatek(nazwa); }, instrukcjaSchematu(nazwa), nazwa);
  }
  // create or alter, then required
  void wyzwalacz(const QString& nazwa, const QString& ddl) {
    // There is no test beforehand: CREATE OR ALTER always runs, so an existing trigger is
    // rewritten to the current definition.
    skrypt(ddl);
    wymagaj(m_.JestTrigger(nazwa), nazwa);
  }
  void wyzwalaczSchematu(const QString& nazwa) { wyzwalacz(nazwa, instrukcjaSchematu(nazwa)); }
  void usunWyzwalacz(const QString& nazwa) {
    usun([&] { return m_.JestTrigger(nazwa); }, QStringLiteral("drop trigger ") + nazwa, nazwa);
  }
  void wyzwalaczKlucza(const QString& tabela) {
    const KluczeTabel::WyzwalaczKlucza w = kluczTabeli(tabela);
    m_.UtworzTriggerId(w.tabela, w.kolumna, true, true, true, w.generator, w.wyzwalacz);
  }
  void wyzwalaczKlucza(const QString& tabela, const QString& kolumna, const QString& wyzwalacz) {
    // Uses the generator GEN_KX, where the one-argument form takes the generator and trigger names
    // from the key-trigger list.
    m_.UtworzTriggerId(tabela, kolumna, true, true, true, QStringLiteral("GEN_KX"), wyzwalacz);
  }

 private:
  db::Connection& db_;
  TApdejtDataModule m_;
  int nr_;
};

// ---- the steps

void krok69(Krok& s) {
  UtworzProcedury(s.DB());
  s.zatwierdz();
}

// A catalogue entry in FK_SEC_MENU, when its code is missing.
void pozycjaMenu(Krok& s, int indeks) {
  // Index 114 or 117 selects the entry whose fields are copied into the row. The count by exact
  // KOD_POZ makes a repeated run skip the insert.
  const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaNr(indeks);
  const QVariantMap kod{{QStringLiteral("KOD"), p->Kod()}};
  if (s.DB().value(QStringLiteral("select count(*) from FK_SEC_MENU where KOD_POZ = :KOD"), kod).toInt() > 0) return;
  s.wykonaj(QStringLiteral("insert into FK_SEC_MENU (ID_MENU, PARENT, TYP_U, TYP, BIT_POZ, KOD_POZ, NAZWA, UWAGI_D) "
                           "values (:ID_MENU, :PARENT, :TYP_U, :TYP, :BIT_POZ, :KOD_POZ, :NAZWA, :UWAGI_D)"),
            {{QStringLiteral("ID_MENU"), p->ID_MENU},
             {QStringLiteral("PARENT"), p->PARENT},
             {QStringLiteral("TYP_U"), p->TYP_U},
             {QStringLiteral("TYP"), p->TYP},
             {QStringLiteral("BIT_POZ"), p->BIT_POZ},
             {QStringLiteral("KOD_POZ"), p->Kod()},
             {QStringLiteral("NAZWA"), p->Nazwa()},
             {QStringLiteral("UWAGI_D"), p->Opis()}});
}

void krok70(Krok& s) {
  TApdejtDataModule& m = s.m();
  for (const QString& pole : {QStringLiteral("RIGHTS_R"), QStringLiteral("RIGHTS_W")}) {
    // Each column is widened only when it is shorter than 40, and in every case it must then be at
    // least 40.
    if (m.DlugoscPola(QStringLiteral("S_SEC_R"), pole) < 40)
      s.wykonaj(QStringLiteral("alter table S_SEC_R alter column %1 type char(40)").arg(pole));
    s.wymagaj(m.DlugoscPola(QStringLiteral("S_SEC_R"), pole) >= 40, QStringLiteral("S_SEC_R.") + pole);
  }

  const QString menu = QStringLiteral("FK_SEC_MENU");
  // Read before the table is created, so the data copy below runs only on the pass that created
  // FK_SEC_MENU.
  const bool menuTeraz = !m.JestTabela(menu);
  // The table starts with its key column only; the remaining columns follow one by one, so a table
  // left half-built by a failed run gets completed.
  s.zapewnij([&] { return m.JestTabela(menu); }, QStringLiteral("create table FK_SEC_MENU (ID_MENU integer not null)"), menu);
  s.zapewnij([&] { return m.JestKluczGlowny(QStringLiteral("FK_SECMENU_PK")); },
             QStringLiteral("alter table FK_SEC_MENU add constraint FK_SECMENU_PK primary key (ID_MENU) using index "
                            "FK_SECMENU_PK_IDX"),
             QStringLiteral("FK_SECMENU_PK"));
  static const char* const kPolaMenu[][2] = {
      {"PARENT", "integer not null"},   {"TYP_U", "integer not null"},
      {"TYP", "integer not null"},      {"BIT_POZ", "integer not null"},
      {"KOD_POZ", "char(15)"},          {"NAZWA", "char(120)"},
      {"UWAGI_D", "blob sub_type 1 segment size 80"}, {"UWAGI", "blob sub_type 1 segment size 80"}};
  for (const auto& p : kPolaMenu) {
    const QString pole = QLatin1String(p[0]);
    s.zapewnij([&] { return m.JestPole(menu, pole); },
               QStringLiteral("alter table FK_SEC_MENU add %1 %2").arg(pole, QLatin1String(p[1])), menu + u'.' + pole);
  }

  const QString prawa = QStringLiteral("FK_SEC_R");
  const bool prawaTeraz = !m.JestTabela(prawa);
  s.tabela(prawa);
  for (const char* pole : {"HIST", "LASTMODIFY", "LASTOPERMOD", "TYP", "ID_POZ", "RIGHTS_R", "RIGHTS_W"})
    s.pole(prawa, QLatin1String(pole));
  s.zapewnij([&] { return m.JestKluczGlowny(QStringLiteral("FK_SEC_R_PK")); },
             QStringLiteral("alter table FK_SEC_R add constraint FK_SEC_R_PK primary key (USERID, HIST, TYP, ID_POZ) "
                            "using index FK_SEC_R_PK_IDX"),
             QStringLiteral("FK_SEC_R_PK"));

  // Copies only rows with USERID above 0 and HIST 0, and marks them with the current time and
  // operator -1.
  if (prawaTeraz)
    s.wykonaj(QStringLiteral(
        "insert into FK_SEC_R (USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, RIGHTS_W)\n"
        "select USERID, HIST, current_timestamp, -1, TYP, ID_POZ, RIGHTS_R, RIGHTS_W from S_SEC_R\n"
        "where USERID > 0 and HIST = 0 order by USERID"));
  if (menuTeraz) {
    s.wykonaj(QStringLiteral(
        "insert into FK_SEC_MENU (ID_MENU, PARENT, TYP_U, TYP, BIT_POZ, KOD_POZ, NAZWA, UWAGI_D, UWAGI)\n"
        "select ID_MENU, PARENT, TYP_U, TYP, BIT_POZ, KOD_POZ, NAZWA, UWAGI_D, UWAGI from S_SEC_MENU\n"
        "where upper(KOD_POZ) starting with 'ZA' or upper(KOD_POZ) in ('INNE_0', 'I_JB', 'I_JB_RW') order by ID_MENU"));
    // Only the ZA entries leave S_SEC_MENU; INNE_0, I_JB and I_JB_RW are copied but stay in both
    // tables.
    s.wykonaj(QStringLiteral("delete from S_SEC_MENU where upper(KOD_POZ) starting with 'ZA'"));
  }

  // entries 114 and 117 go to the administrators of Korvex's users only, not to everyone
  const bool bezProgramu =
      s.DB().value(QStringLiteral("select count(*) from FK_SEC_MENU where KOD_POZ = 'ZaProg'")).toInt() == 0;
  if (bezProgramu) {
    // Entry 114 is added and granted only when the menu has no ZaProg. Entry 117 is offered on
    // every run, but pozycjaMenu skips it once it exists.
    pozycjaMenu(s, 114);
    NadajAdministracjeRejestru(s.DB(), {114});
    s.zatwierdz();
  }
  pozycjaMenu(s, 117);
  NadajAdministracjeRejestru(s.DB(), {117});
  s.zatwierdz();
}

void krok71(Krok& s) {
  s.indeks(QStringLiteral("FK_DOKUMENTY_IDX_WERSJE"), instrukcjaSchematu(QStringLiteral("FK_DOKUMENTY_IDX_WERSJE")));
}

void krok72(Krok& s) {
  TApdejtDataModule& m = s.m();
  const QString dok = QStringLiteral("FK_DOKUMENTY");
  const QString umowa = QStringLiteral("ID_UMOWY_CRU");
  // the engine refuses a NOT NULL column without a default on a table with rows: the column
  // goes in nullable, gets its values, then its constraint
  s.zapewnij([&] { return m.JestPole(dok, umowa); }, QStringLiteral("alter table FK_DOKUMENTY add ID_UMOWY_CRU bigint"),
             dok + u'.' + umowa);
  // Every row gets its own ID first, so no nulls are left when the NOT NULL flag is set below.
  s.wykonaj(QStringLiteral("update FK_DOKUMENTY set ID_UMOWY_CRU = ID where ID_UMOWY_CRU is null"));
  if (m.FlagaNotNull(dok, umowa) != 1) {
    // The change is committed before the flag is read again, so the check sees the committed
    // state.
    m.UstawFlageNotNull(dok, umowa, true);
    s.zatwierdz();
    s.wymagaj(m.FlagaNotNull(dok, umowa) == 1, dok + u'.' + umowa);
  }
  s.wyzwalacz(QStringLiteral("FK_DOKUMENTY_TRIG_IUCRU"),
              QStringLiteral("create or alter trigger FK_DOKUMENTY_TRIG_IUCRU for FK_DOKUMENTY\n"
                             "active before insert or update position 25\n"
                             "as\n"
                             "begin\n"
                             "  if ((new.ID_UMOWY_CRU is null) or (new.ID_UMOWY_CRU = 0)) then\n"
                             "    new.ID_UMOWY_CRU = new.ID;\n"
                             "end"));
  s.zapewnij([&] { return m.JestWyjatek(QStringLiteral("USUNIECIE_NIEMOZLIWE_5413")); },
             QStringLiteral("create exception USUNIECIE_NIEMOZLIWE_5413 'Nie można usunąć umowy-wzorca dla umów "
                            "scalonych.'"),
             QStringLiteral("USUNIECIE_NIEMOZLIWE_5413"));
  // Refuses to delete a document that other documents point to through ID_UMOWY_CRU. A document
  // pointing only to itself does not block its own deletion.
  s.wyzwalacz(QStringLiteral("FK_DOKUMENTY_TRIG_BDCRU"),
              QStringLiteral("create or alter trigger FK_DOKUMENTY_TRIG_BDCRU for FK_DOKUMENTY\n"
                             "active before delete position 5\n"
                             "as\n"
                             "begin\n"
                             "  if ((select count(*) from FK_DOKUMENTY d\n"
                             "       where d.ID_UMOWY_CRU = old.ID and d.ID <> old.ID) > 0) then\n"
                             "    exception USUNIECIE_NIEMOZLIWE_5413;\n"
                             "end"));
  for (const char* pole : {"NUMER_CRU", "LICZNIK_NUMERU_CRU", "PRZEDMIOT_UMOWY_CRU", "KWOTA_NETTO_CRU", "KWOTA_BRUTTO_CRU"})
    s.pole(dok, QLatin1String(pole));
  for (const char* pole : {"WSPOLFINANSOWANIE_UE", "UMOWA_NIEJAWNA_CRU", "OPIS_NIEJAWNY", "KONTRAHENT_NIEJAWNY"})
    s.poleZero(dok, QLatin1String(pole));

  const QString typy = QStringLiteral("FK_S_DOKUMENTY");
  // The typ column's nulls become an empty text instead of 0.
  s.poleZero(typy, QStringLiteral("KOD_UMOWY_CRU"), QStringLiteral("''"));
  s.wyzwalaczSchematu(QStringLiteral("FK_S_DOKUMENTY_TRIG_KUC"));
  s.pole(typy, QStringLiteral("MASKA_NUMERU_CRU"));

  const QString liczniki = QStringLiteral("FK_LICZNIKI_UMOW_CRU");
  s.zapewnij([&] { return m.JestTabela(liczniki); }, QStringLiteral("create table FK_LICZNIKI_UMOW_CRU (ID bigint not null)"),
             liczniki);
  s.zapewnij([&] { return m.JestKluczGlowny(QStringLiteral("FK_LICZNIKIUMOWCRU_PK")); },
             QStringLiteral("alter table FK_LICZNIKI_UMOW_CRU add constraint FK_LICZNIKIUMOWCRU_PK primary key (ID)"),
             QStringLiteral("FK_LICZNIKIUMOWCRU_PK"));
  s.wyzwalaczKlucza(liczniki, QStringLiteral("ID"), QStringLiteral("FK_LICZNIKIUMOWCRU_TRIG_ID"));
  s.pole(liczniki, QStringLiteral("KOD_UMOWY_CRU"));
  s.zapewnij([&] { return m.JestUnikalny(QStringLiteral("FK_LICZNIKIUMOWCRU_SDOK_UNQ")); },
             QStringLiteral("alter table FK_LICZNIKI_UMOW_CRU add constraint FK_LICZNIKIUMOWCRU_SDOK_UNQ unique "
                            "(KOD_UMOWY_CRU) using index FK_LICZNIKIUMOWCRU_SDOK_UNQ_IDX"),
             QStringLiteral("FK_LICZNIKIUMOWCRU_SDOK_UNQ"));
  s.pole(liczniki, QStringLiteral("LICZNIK_CRU"));

  // the status at which a CRU contract number is given
  const auto ileWierszy = [&] {
    // Tekst is assigned before Parametr, because Parametr reads the parameter names from the text.
    // The count is aliased to WARTOSC so that WartoscCalkowita can read it.
    s.k().Tekst = QStringList{QStringLiteral("select count(KOD) as WARTOSC from CONF where KOD = :KOD")};
    s.k().Parametr(QStringLiteral("KOD")) = QStringLiteral("541301");
    return s.k().WartoscCalkowita();
  };
  // The row is inserted only when it is missing, and then it must exist.
  if (ileWierszy() == 0)
    s.wykonaj(QStringLiteral("insert into CONF (KOD, IDPAR, OPIS, PARNUM) values (:KOD, 0, :OPIS, 0)"),
              {{QStringLiteral("KOD"), QStringLiteral("541301")}, {QStringLiteral("OPIS"), QStringLiteral("mantis 5413")}});
  s.wymagaj(ileWierszy() > 0, QStringLiteral("CONF.541301"));
}

void krok73(Krok& s) {
  TApdejtDataModule& m = s.m();
  const QString dok = QStringLiteral("FK_DOKUMENTY");
  // Read once at the start of the step. After a run that already dropped ID_UMOWY_CRU, the index
  // and the copy below are skipped.
  const bool jestUmowa = m.JestPole(dok, QStringLiteral("ID_UMOWY_CRU"));
  if (jestUmowa)
    s.indeks(QStringLiteral("DOKUM_UMOWY_CRU_IDX"),
             QStringLiteral("create index DOKUM_UMOWY_CRU_IDX on FK_DOKUMENTY (ID_UMOWY_CRU)"));
  s.pole(dok, QStringLiteral("ID_SCALENIA_CRU"));
  // Moves the new column to position 34 on every run, whether or not it was just added.
  s.wykonaj(QStringLiteral("alter table FK_DOKUMENTY alter column ID_SCALENIA_CRU position 34"));
  s.ograniczenie(QStringLiteral("DOKUM_ID_SCALENIA_CRU_FK"));
  // Copies the link only when it points to another, existing document. Rows pointing to
  // themselves, as trigger IUCRU made them, keep ID_SCALENIA_CRU empty.
  if (jestUmowa)
    s.wykonaj(QStringLiteral("update FK_DOKUMENTY d set ID_SCALENIA_CRU = d.ID_UMOWY_CRU\n"
                             "where d.ID_UMOWY_CRU <> d.ID\n"
                             "and exists (select 1 from FK_DOKUMENTY u where u.ID = d.ID_UMOWY_CRU)"));
  // The triggers and the index that use ID_UMOWY_CRU go first, because the column cannot be
  // dropped while they still depend on it.
  s.usunWyzwalacz(QStringLiteral("FK_DOKUMENTY_TRIG_IUCRU"));
  s.usunWyzwalacz(QStringLiteral("FK_DOKUMENTY_TRIG_BDCRU"));
  // Replaces the exception text in place, so the same exception name now carries the message for
  // the merging documents.
  s.wykonaj(QStringLiteral("create or alter exception USUNIECIE_NIEMOZLIWE_5413 'Nie można usunąć umowy scalającej "
                           "umowy CRU'"));
  s.wymagaj(m.JestWyjatek(QStringLiteral("USUNIECIE_NIEMOZLIWE_5413")), QStringLiteral("USUNIECIE_NIEMOZLIWE_5413"));
  s.wyzwalaczSchematu(QStringLiteral("DOKUM_SCALENIA_CRU_TRIG_BD"));
  s.usun([&] { return m.JestIndeks(QStringLiteral("DOKUM_UMOWY_CRU_IDX")); },
         QStringLiteral("drop index DOKUM_UMOWY_CRU_IDX"), QStringLiteral("DOKUM_UMOWY_CRU_IDX"));
  s.usunPole(dok, QStringLiteral("ID_UMOWY_CRU"));

  // The merged documents take the header of the merging one. A failure fails the step, which
  // runs again at the next start (these updates may repeat).
  const QString scalone = QStringLiteral(
      "merge into FK_DOKUMENTY d\n"
      "using FK_DOKUMENTY m on (m.ID = d.ID_SCALENIA_CRU and d.ID_SCALENIA_CRU <> d.ID%1)\n"
      "when matched then update set %2");
  // Builds the list "ID_S_PODTYPY = m.ID_S_PODTYPY, OPIS = m.OPIS, ...", where m is the merging
  // document.
  const QString przepisz = [] {
    QStringList p;
    for (const char* pole : {"ID_S_PODTYPY", "OPIS", "ID_S_TYPY_WPF", "DATA_OD", "DATA_DO", "WARTOSC", "DATA_WYSTAW",
                             "DATA_PLATNOSC", "DATA_WPLYN", "DATA_ZAPLAC", "PRZEDMIOT_UMOWY_CRU", "KWOTA_NETTO_CRU",
                             "KWOTA_BRUTTO_CRU", "WSPOLFINANSOWANIE_UE", "UMOWA_NIEJAWNA_CRU", "OPIS_NIEJAWNY",
                             "KONTRAHENT_NIEJAWNY"})
      p << QStringLiteral("%1 = m.%1").arg(QLatin1String(pole));
    return p.join(QStringLiteral(", "));
  }();
  // %1 is left empty, so the statement reads "... d.ID_SCALENIA_CRU <> d.ID when matched then
  // update set <list>". The merging document itself is excluded by the condition <> d.ID.
  s.wykonaj(scalone.arg(QString(), przepisz));
  // the number only where the merged document would not duplicate another one's number
  s.wykonaj(scalone.arg(
      QStringLiteral("\n  and not exists (select 1 from FK_DOKUMENTY x where x.ID <> d.ID\n"
                     "    and coalesce(x.NUMER, '') = coalesce(m.NUMER, '') and x.ID_JB = d.ID_JB\n"
                     "    and coalesce(extract(year from x.DATA_DOK), 0) = coalesce(extract(year from m.DATA_DOK), 0)\n"
                     "    and coalesce(x.ID_KONTRAHENCI, 0) = coalesce(m.ID_KONTRAHENCI, 0)\n"
                     "    and coalesce(x.ID_PARENT, 0) = coalesce(d.ID_PARENT, 0))"),
      QStringLiteral("ID_KONTRAHENCI = m.ID_KONTRAHENCI, NUMER = m.NUMER, DATA_DOK = m.DATA_DOK")));
  // The last two merges each copy a single column in a statement of its own.
  s.wykonaj(scalone.arg(QString(), QStringLiteral("ID_TRYBPRZETARG = m.ID_TRYBPRZETARG")));
  s.wykonaj(scalone.arg(QString(), QStringLiteral("ID_DECYD = m.ID_DECYD")));
}

void krok74(Krok& s) {
  TApdejtDataModule& m = s.m();
  const QString dok = QStringLiteral("FK_DOKUMENTY");
  s.poleZero(dok, QStringLiteral("PRZEDMIOT_UMOWY_CRU_NIEJAWNY"));
  // Documents that others point to, but that have no ID_SCALENIA_CRU yet, point to themselves from
  // now on.
  s.wykonaj(QStringLiteral("update FK_DOKUMENTY d set ID_SCALENIA_CRU = d.ID\n"
                           "where coalesce(d.ID_SCALENIA_CRU, 0) = 0\n"
                           "and exists (select 1 from FK_DOKUMENTY x where x.ID_SCALENIA_CRU = d.ID and x.ID <> d.ID)"));
  for (const char* tabela : {"FK_OKRESY", "FK_POZYCJE", "FK_SCHEMATY_KSIEGOWANIA", "FK_S_DOKUMENTY", "FK_S_ETYKIETY",
                             "FK_S_OKRESY", "FK_S_PODTYPY", "FK_S_POZIOMY", "FK_S_POZYCJE", "FK_S_POZYCJE_ENUM",
                             "FK_S_STATUSY", "FK_ZR_FIN"})
    s.wyzwalaczKlucza(QLatin1String(tabela));

  static const char* const kFlagi[][2] = {{"WSPOLFINANSOWANIE_UE", "FK_DOKUMENTY_TRIG_WUE"},
                                          {"UMOWA_NIEJAWNA_CRU", "FK_DOKUMENTY_TRIG_UNJ"},
                                          {"OPIS_NIEJAWNY", "FK_DOKUMENTY_TRIG_ONJ"},
                                          {"KONTRAHENT_NIEJAWNY", "FK_DOKUMENTY_TRIG_KNJ"},
                                          {"PRZEDMIOT_UMOWY_CRU_NIEJAWNY", "FK_DOKUMENTY_TRIG_PUCNJ"}};
  for (const auto& f : kFlagi) {
    const QString pole = QLatin1String(f[0]);
    // The old trigger of each flag column is dropped before the column's constraint changes.
    s.usunWyzwalacz(QLatin1String(f[1]));
    // The NOT NULL flag is removed only when it is set. After the commit the flag must no longer
    // read 1, and then the nulls are set to 0.
    if (m.FlagaNotNull(dok, pole) > 0) {
      m.UstawFlageNotNull(dok, pole, false);
      s.zatwierdz();
      s.wymagaj(m.FlagaNotNull(dok, pole) != 1, dok + u'.' + pole);
    }
    s.wykonaj(QStringLiteral("update FK_DOKUMENTY set %1 = 0 where %1 is null").arg(pole));
  }
  for (const char* w : {"TRIG_FK_DOKUMENTY_PIERWOTNY", "TRIG_FK_DOKUMENTY_INSERT", "TRIG_FK_DOKUMENTY_UPDATE",
                        "TRIG_FK_DOKUMENTY_DELETE"})
    s.wyzwalaczSchematu(QLatin1String(w));

  s.wyzwalaczSchematu(QStringLiteral("TRIG_TERMINY"));
  // Runs on every pass and only sets the trigger's comment again.
  s.wykonaj(QStringLiteral("comment on trigger TRIG_TERMINY is 'Ustawia suma w polu KWOTA w tabeli FK_DOKUMENTY'"));
  s.usun([&] { return m.JestProcedura(QStringLiteral("KWOTA_DOK")); }, QStringLiteral("drop procedure KWOTA_DOK"),
         QStringLiteral("KWOTA_DOK"));
}

void krok75(Krok& s) {
  s.tabela(QStringLiteral("KX_KODY_GRUP"));
  s.wyzwalaczKlucza(QStringLiteral("KX_KODY_GRUP"), QStringLiteral("ID_KODY_GRUP"), QStringLiteral("KX_KODY_GRUP_ID_TRIG"));
}

void krok76(Krok& s) { s.usunPole(QStringLiteral("KX_KODY_GRUP"), QStringLiteral("PAR_FEJK")); }

void krok77(Krok& s) {
  // The inactive check of a mode's dates (dropped again by step 81) raises an exception that
  // the schema does not hold: the engine refuses such a trigger, so it is made only where the
  // exception exists.
  if (s.m().JestWyjatek(QStringLiteral("ZMIANA_DAT_NIEMOZLIWA")))
    s.skrypt(QStringLiteral("create or alter trigger STRYBPRZET_DOKUM_TRIGU for FK_S_TRYBPRZETARG\n"
                            "inactive before update position 3\n"
                            "as\n"
                            "begin\n"
                            "  if ((new.DATA_POCZ <> old.DATA_POCZ) or (new.DATA_KONC <> old.DATA_KONC) or (new.ID <> old.ID)) then\n"
                            "    if ((select count(*) from FK_DOKUMENTY d where d.ID_TRYBPRZETARG = old.ID\n"
                            "         and (d.DATA_DOK < new.DATA_POCZ or d.DATA_DOK > new.DATA_KONC)) > 0) then\n"
                            "      exception ZMIANA_DAT_NIEMOZLIWA;\n"
                            "end"));
  const QDate koniec2020(2020, 12, 31), poczatek2021(2021, 1, 1), koniec2100(2100, 12, 31);
  // For each of these modes, only rows still holding the far end date are moved to the earlier
  // one, so a repeated run changes nothing.
  for (const char* kod : {"ZODSZ", "ZoC", "LE", "W4", "ND"})
    s.wykonaj(QStringLiteral("update FK_S_TRYBPRZETARG set DATA_KONC = :KONIEC where KOD = :KOD and DATA_KONC = :BYLO"),
              {{QStringLiteral("KONIEC"), koniec2020}, {QStringLiteral("KOD"), QLatin1String(kod)}, {QStringLiteral("BYLO"), koniec2100}});
  static const char* const kNowe[][2] = {{"PI", "Partnerstwo innowacyjne"}, {"TP", "Tryb podstawowy"}};
  for (const auto& t : kNowe) {
    const QVariantMap p{{QStringLiteral("KOD"), QLatin1String(t[0])},
                        {QStringLiteral("POCZ"), poczatek2021},
                        {QStringLiteral("KONC"), koniec2100}};
    s.k().Tekst = QStringList{QStringLiteral(
        "select * from FK_S_TRYBPRZETARG where KOD = :KOD and DATA_POCZ = :POCZ and DATA_KONC = :KONC")};
    for (auto it = p.cbegin(); it != p.cend(); ++it) s.k().Parametr(it.key()) = it.value();
    // A mode whose KOD, start date and end date already exist is skipped. The values are set as
    // parameters after Tekst is filled, because Parametr reads the names from the text.
    if (s.k().LiczbaRekordow() > 0) continue;
    QVariantMap w = p;
    w.insert(QStringLiteral("NAZWA"), QString::fromUtf8(t[1]));
    s.wykonaj(QStringLiteral("insert into FK_S_TRYBPRZETARG (KOD, DATA_POCZ, DATA_KONC, NAZWA) values (:KOD, :POCZ, :KONC, :NAZWA)"),
              w);
  }
}

void krok78(Krok& s) {
  // Drops the menu table built by step 70; afterwards the table must be gone.
  s.usun([&] { return s.m().JestTabela(QStringLiteral("FK_SEC_MENU")); }, QStringLiteral("drop table FK_SEC_MENU"),
         QStringLiteral("FK_SEC_MENU"));
}

void krok79(Krok& s) {
  s.wyjatek(QStringLiteral("DOKUMENT_WERSJA_EXCEPT"));
  s.wyzwalaczSchematu(QStringLiteral("DOKUMENTY_WERSJA_TRIGI"));
  s.wyzwalaczSchematu(QStringLiteral("DOKUMENTY_WERSJA_TRIGU"));
}

void krok80(Krok& s) {
  const QString dok = QStringLiteral("FK_DOKUMENTY");
  s.pole(dok, QStringLiteral("MIEJSCE_UMOWY_CRU"));
  s.pole(dok, QStringLiteral("WSPOLFINANSOWANIE_CRU"));
  // The flag columns get 0 in place of null, while the other columns are added as the schema
  // script defines them.
  s.poleZero(dok, QStringLiteral("WSPOLFINANSOWANIE_CRU_NIEJAWNE"));
  s.pole(dok, QStringLiteral("ZMIANA_UMOWY_CRU"));
  s.pole(dok, QStringLiteral("KONTRAHENT_NIEJAWNY_NOTA"));
  s.poleZero(dok, QStringLiteral("KWOTY_CRU_NIEJAWNE"));
  for (const char* pole : {"KWOTY_CRU_NIEJAWNE_NOTA", "PRZEDMIOT_UMOWY_CRU_NJAW_NOTA", "WSPOLFINANSOWANIE_CRU_NJ_NOTA",
                           "CRU_WYKONAWCA_OSOBA", "CRU_ZAMAWIAJACY_OSOBA"})
    s.pole(dok, QLatin1String(pole));
}

void krok81(Krok& s) {
  s.usunWyzwalacz(QStringLiteral("STRYBPRZET_DOKUM_TRIGU"));
  s.poleZero(QStringLiteral("FK_S_TRYBPRZETARG"), QStringLiteral("PONIZEJ_PROGU_CPV"));
  // Nulls become 0 first, and then only the modes W4 and ND get 1; the codes are passed as
  // parameters.
  s.wykonaj(QStringLiteral("update FK_S_TRYBPRZETARG set PONIZEJ_PROGU_CPV = 1 where KOD = :W4 or KOD = :ND"),
            {{QStringLiteral("W4"), QStringLiteral("W4")}, {QStringLiteral("ND"), QStringLiteral("ND")}});
}

void krok82(Krok& s) {
  for (const char* pole : {"ID_PRZEPISANEGO", "CZY_ID_PRZEPISANEGO_NIEPEWNE", "CZY_PRZEPISANY_ZEROWANY"})
    s.usunPole(QStringLiteral("FK_DOKUMENTY"), QLatin1String(pole));
}

void krok83(Krok& s) {
  s.tabela(QStringLiteral("FK_IMPORT_EZD"));
  s.wyzwalaczKlucza(QStringLiteral("FK_IMPORT_EZD"), QStringLiteral("ID_IMPORT_EZD"), QStringLiteral("FK_IMPORT_EZD_ID_TRIGER"));
  s.wyzwalaczKlucza(QStringLiteral("KX_S_KONTR"));
  // the import of the document system for every user and group; no login gets it by name
  TdtmUprawnienia prawa(s.DB());
  // Both mode arrays start at zero, and only their first element is set to 1.
  TdtmUprawnienia::Tryby r{}, w{};
  r[0] = 1;
  w[0] = 1;
  prawa.NadajWszystkim(1, 1, r, w);
  s.zatwierdz();
}

using Procedura = void (*)(Krok&);
// Holds the step functions in step order; entry n - kPierwszyKrok runs step n. A new step must be
// added here and covered by kOstatniKrok.
const Procedura kKroki[] = {krok69, krok70, krok71, krok72, krok73, krok74, krok75, krok76,
                            krok77, krok78, krok79, krok80, krok81, krok82, krok83};

}  // namespace

void WykonajKrokAktualizacji(int n, db::Connection& polaczenie) {
  // A number outside the range throws before anything is opened or changed.
  if (n < kPierwszyKrok || n > kOstatniKrok)
    throw AppError(QStringLiteral("Rejestr-Aktualizacja: nieznany krok %1").arg(n));
  TKlepsydra klepsydra;
  try {
    // The Krok is built inside the try block, so a failure to open the data module is also caught
    // and marked.
    Krok krok(polaczenie, n);
    kKroki[n - kPierwszyKrok](krok);
  } catch (...) {
    // Any failure ends here and is passed to Util::OznaczBlad with the step marker, without a
    // rethrow at this point. Changes made before the failure stay committed.
    Util::OznaczBlad(QStringLiteral("Rejestr-Krok%1").arg(n));
  }
}

}  // namespace Rejestr
