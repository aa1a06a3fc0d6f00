/*
 * Brings the schema up to what the measures' JB list and the strategic goals dictionary need, as
 * two upgrade steps registered with the upgrade procedures. Each step is a list of objects, each
 * pairing a catalogue test with the statement that creates it and a place tag; wykonajKrok hands
 * them in list order to the upgrade tools. The order matters: a table comes before its columns and
 * keys, and an exception comes before the trigger that raises it. A failure shows the step's
 * message and ends in a silent abort.
 */
#include "korvex/dictionaries/SMiernikiAktualizacja.h"

#include <functional>

#include "korvex/upgrade/AktualizacjaBazyProcedury.h"
#include "common/ApdejtDane.h"
#include "common/NarzedziaAktualizacji.h"
#include "common/Klepsydra.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/sys/SilentAbort.h"

namespace SMierniki_d {

namespace {

// One object of a step: its test in the catalogue and the statement that creates it.
struct Obiekt {
  // Run against the upgrade tools' catalogue; false means the object is missing and ddl is needed.
  std::function<bool(TApdejtDane&)> jest;
  QString ddl;
  QString miejsce;
};

// Each factory captures its names by value, so the returned test stays valid after the caller's
// strings are gone and runs only when the step calls it.
std::function<bool(TApdejtDane&)> tabela(const QString& n) {
  return [n](TApdejtDane& k) { return k.IstniejeTabela2(n); };
}
std::function<bool(TApdejtDane&)> pole(const QString& t, const QString& p) {
  return [t, p](TApdejtDane& k) { return k.IstniejePole(t, p); };
}
std::function<bool(TApdejtDane&)> ograniczenie(const QString& n) {
  return [n](TApdejtDane& k) { return k.IstniejeOgraniczenie(n); };
}
std::function<bool(TApdejtDane&)> wyzwalacz(const QString& n) {
  return [n](TApdejtDane& k) { return k.IstniejeWyzwalacz(n); };
}
std::function<bool(TApdejtDane&)> wyjatek(const QString& n) {
  return [n](TApdejtDane& k) { return k.IstniejeWyjatek(n); };
}

// The body is expected to end with a newline, as the trigger body below does, so the closing end
// starts its own line.
QString ddlWyzwalacza(const QString& naglowek, const QString& cialo) {
  return naglowek + QStringLiteral("\nas\nbegin\n") + cialo + QStringLiteral("end");
}

// The key trigger of the measures' tables: a key of 0 or none from GEN_MIERNIKI.
QString wyzwalaczKlucza(const QString& nazwa, const QString& tabela, const QString& kolumna) {
  // Fires on insert or update and takes a value from GEN_MIERNIKI only when the column is null or
  // zero, so an explicit nonzero key is kept; create or alter lets a rerun replace the trigger.
  return WyzwalaczKluczaDDL(nazwa, tabela, kolumna,
                            {.zdarzenie = ZdarzenieKlucza::WstawienieLubZmiana,
                             .kiedy = PrzypisanieKlucza::GdyNullLubZero,
                             .generator = QStringLiteral("GEN_MIERNIKI"),
                             .utworzLubZmien = true,
                             .zapis = ZapisWyzwalacza::Skrypt,
                             .nawiasy = true});
}

// Creates the missing objects one by one, each committed and looked up again; on an error the
// step's box and a silent abort.
void wykonajKrok(TdtmMain& dm, const QList<Obiekt>& obiekty, const QString& komunikat) {
  TKlepsydra klepsydra;
  try {
    TNarzedziaAktualizacji narzedzia(dm.DB);
    TApdejtDane& katalog = narzedzia.Katalog();
    // Ends the connection's open transaction before any statement of the step runs.
    dm.DB.commit();
    for (const Obiekt& o : obiekty) narzedzia.Zapewnij([&] { return o.jest(katalog); }, o.ddl, o.miejsce);
  } catch (const std::exception& e) {
    // Only std::exception types are caught here; after the box, SilentAbort carries the failure
    // up.
    Util::PokazBlad(&e, QString(), komunikat, false, true, nullptr, QStringLiteral("BŁĄD"));
    throw SilentAbort();
  }
}

}  // namespace

void AktualizujS_MIERNIKI_JB(TdtmMain& dm) {
  const QString t = QStringLiteral("S_MIERNIKI_JB");
  // The table starts with its key column alone; the primary key follows, the unique and foreign
  // keys come after the columns they use, and the key trigger comes last. The foreign keys need
  // S_MIERNIKI and KX_S_JB to exist, and deleting or rekeying a row there cascades into this
  // table.
  wykonajKrok(
      dm,
      {{tabela(t), QStringLiteral("create table S_MIERNIKI_JB (ID bigint not null)"), QStringLiteral("SMJB-TABELA")},
       {ograniczenie(QStringLiteral("SMIERNIKIJB_PK")),
        QStringLiteral("alter table S_MIERNIKI_JB add constraint SMIERNIKIJB_PK primary key (ID) using index "
                       "SMIERNIKIJB_ID_IDX"),
        QStringLiteral("SMJB-PK")},
       {pole(t, QStringLiteral("ID_MIERNIK")), QStringLiteral("alter table S_MIERNIKI_JB add ID_MIERNIK integer not null"),
        QStringLiteral("SMJB-ID_MIERNIK")},
       {pole(t, QStringLiteral("ID_MHIST")), QStringLiteral("alter table S_MIERNIKI_JB add ID_MHIST integer not null"),
        QStringLiteral("SMJB-ID_MHIST")},
       {pole(t, QStringLiteral("ID_JB")), QStringLiteral("alter table S_MIERNIKI_JB add ID_JB integer not null"),
        QStringLiteral("SMJB-ID_JB")},
       {ograniczenie(QStringLiteral("SMIERNIKIJB_UNQ")),
        QStringLiteral("alter table S_MIERNIKI_JB add constraint SMIERNIKIJB_UNQ unique (ID_MIERNIK,ID_MHIST,ID_JB) using "
                       "index SMIERNIKIJB_UNQ"),
        QStringLiteral("SMJB-UNQ")},
       {ograniczenie(QStringLiteral("SMIERNIKIJB_FK_SM")),
        QStringLiteral("alter table S_MIERNIKI_JB add constraint SMIERNIKIJB_FK_SM foreign key (ID_MIERNIK,ID_MHIST) "
                       "references S_MIERNIKI(ID_MIERNIK,ID_MHIST) on delete cascade on update cascade using index "
                       "SMIERNIKIJB_SM_IDX"),
        QStringLiteral("SMJB-FK_SM")},
       {ograniczenie(QStringLiteral("SMIERNIKIJB_FK_JB")),
        QStringLiteral("alter table S_MIERNIKI_JB add constraint SMIERNIKIJB_FK_JB foreign key (ID_JB) references "
                       "KX_S_JB(ID_JB) on delete cascade on update cascade using index SMIERNIKIJB_JB_IDX"),
        QStringLiteral("SMJB-FK_JB")},
       {wyzwalacz(QStringLiteral("SMIERNIKIJB_TRIG_PK")),
        wyzwalaczKlucza(QStringLiteral("SMIERNIKIJB_TRIG_PK"), t, QStringLiteral("ID")),
        QStringLiteral("SMJB-TRIG_PK")}},
      QStringLiteral("Błąd w czasie aktualizacji tabeli z listą JB dla mierników."));
}

void AktualizujS_CELSTRAT(TdtmMain& dm) {
  const QString t = QStringLiteral("S_CELSTRAT");
  // Appended to each text column so codes and names use WIN1250 with Polish collation.
  const QString polski = QStringLiteral(" character set WIN1250 collate PXW_PLK");
  // The date defaults span the widest range, so a row without dates is valid throughout; the
  // exception is created before SCELSTRAT_TRIG_DATY, which raises it when the start date is after
  // the end date, and the last entry adds the link column to KX_CELE.
  wykonajKrok(
      dm,
      {{tabela(t), QStringLiteral("create table S_CELSTRAT (ID_CELSTRAT bigint not null)"), QStringLiteral("SCS-TABELA")},
       {pole(t, QStringLiteral("ID_HIST")), QStringLiteral("alter table S_CELSTRAT add ID_HIST integer not null"),
        QStringLiteral("SCS-ID_HIST")},
       {ograniczenie(QStringLiteral("SCELSTRAT_PK")),
        QStringLiteral("alter table S_CELSTRAT add constraint SCELSTRAT_PK primary key (ID_CELSTRAT, ID_HIST) using "
                       "index SCELSTRAT_ID_IDX"),
        QStringLiteral("SCS-PK")},
       {pole(t, QStringLiteral("KOD")), QStringLiteral("alter table S_CELSTRAT add KOD varchar(15)") + polski,
        QStringLiteral("SCS-KOD")},
       {pole(t, QStringLiteral("NAZWA")), QStringLiteral("alter table S_CELSTRAT add NAZWA varchar(255)") + polski,
        QStringLiteral("SCS-NAZWA")},
       {pole(t, QStringLiteral("DATA_POCZ")),
        QStringLiteral("alter table S_CELSTRAT add DATA_POCZ date default '01/01/0001' not null"),
        QStringLiteral("SCS-DATA_POCZ")},
       {pole(t, QStringLiteral("DATA_KONC")),
        QStringLiteral("alter table S_CELSTRAT add DATA_KONC date default '12/31/9999' not null"),
        QStringLiteral("SCS-DATA_KONC")},
       {wyzwalacz(QStringLiteral("SCELSTRAT_TRIG_PK")),
        wyzwalaczKlucza(QStringLiteral("SCELSTRAT_TRIG_PK"), t, QStringLiteral("ID_CELSTRAT")),
        QStringLiteral("SCS-TRIG_PK")},
       {wyjatek(QStringLiteral("BLEDNA_KOLEJNOSC_DAT")),
        QStringLiteral("create or alter exception BLEDNA_KOLEJNOSC_DAT 'Data początkowa jest późniejsza od daty "
                       "końcowej!'"),
        QStringLiteral("SCS-WYJATEK")},
       {wyzwalacz(QStringLiteral("SCELSTRAT_TRIG_DATY")),
        ddlWyzwalacza(QStringLiteral("create or alter trigger SCELSTRAT_TRIG_DATY for S_CELSTRAT\n"
                                     "active before insert or update position 1"),
                      QStringLiteral("  if (new.DATA_POCZ > new.DATA_KONC) then begin\n"
                                     "    exception BLEDNA_KOLEJNOSC_DAT;\n"
                                     "  end\n")),
        QStringLiteral("SCS-TRIG_DATY")},
       {pole(QStringLiteral("KX_CELE"), QStringLiteral("ID_CELSTRAT")),
        QStringLiteral("alter table KX_CELE add ID_CELSTRAT bigint"), QStringLiteral("SCS-KX_CELE")}},
      QStringLiteral("Błąd w czasie aktualizacji tabeli słownika celów strategicznych."));
}

// Each step is registered under its own identifier in the upgrade procedures.
void ZarejestrujKrokiAktualizacji() {
  ProceduryAktualizacji::Zarejestruj(ProceduryAktualizacji::AktualizujS_MIERNIKI_JB, AktualizujS_MIERNIKI_JB);
  ProceduryAktualizacji::Zarejestruj(ProceduryAktualizacji::AktualizujS_CELSTRAT, AktualizujS_CELSTRAT);
}

}  // namespace SMierniki_d
