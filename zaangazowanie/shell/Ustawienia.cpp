/*
 * Keeps the register's switches in the CONF table. The constructor adds every missing default row
 * in one transaction. Wczytaj copies each row into the public field chosen by its KOD, and Zapisz
 * and the narrower savers write the fields back with updates of rows that already exist. All
 * database work goes through db_, the connection given to the constructor, and Zmieniono records
 * that this object added or changed a row. One object is published process-wide through
 * UstawUstawienia and read back with Ustawienia.
 */
#include "zaangazowanie/shell/Ustawienia.h"

#include <vector>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// The process-wide object. It is not owned here and stays nullptr until UstawUstawienia is called.
TUstawienia* gUstawienia = nullptr;

// CONF.OPIS holds 50 characters; a longer description is cut so the row still goes in
const int kDlugoscOpisu = 50;

// One default CONF row; the constructor turns each field into the matching column of the insert.
struct WierszDomyslny {
  const char* kod;
  int idpar;
  const char* opis;
  int parnum;  // -1: the value is a text
  // nullptr gives a NULL PARSTR, while a non-null pointer is stored as UTF-8 text.
  const char* parstr;
};

// The rows the register adds, in this order, with their defaults.
const std::vector<WierszDomyslny>& wierszeDomyslne() {
  // Built once, on the first call, and shared by every later constructor.
  static const std::vector<WierszDomyslny> w = {
      {"StrPlK", 1, "Struktura planu kont", -1, "linia"},
      {"KsiazP", 1, "Książka podawcza", 1, nullptr},
      {"KsiPE", 1, "Edycja książki podawczej", 1, nullptr},
      {"KonhE", 0, "Edycja kontrahentów", 1, nullptr},
      {"NieDkP", 1, "Dokumenty nadzedne dla NIEOKRESLONY", 1, nullptr},
      {"DTypJB", 1, "Domyslny typ JB dla zaangazowania", -1, "W"},
      {"Za4Par", 1, "4Cyfra Paragrafu dla Zadań UE ", -1, ""},
      {"ZaPKnR", 1, "Zodoradovorav. Kontrola środków wg daty końca roku", 0, nullptr},
      {"ZaPPln", 1, "Zodoradovorav. Przekroczenie planu ", 1, nullptr},
      {"PoTypN", 1, "Zodoradovorav Podtyp dokumentu nazwa ", 0, nullptr},
      {"GenRel", 1, "Generuj Realizacje", 0, nullptr},
      {"ZaPPD", 1, "Zodoradovorav. Przekroczenie planu podczas dekretracji ", 0, nullptr},
      {"ZaNIP", 1, "Zodoradovorav. Kontrola poprawności NIP ", 0, nullptr},
      {"ZaNIPz", 1, "Zodoradovorav. Znaki specjalne w polu NIP ", 1, nullptr},
      {"ZaDDok", 1, "Generuj datę Zaangazowania na podstawie daty dok", 0, nullptr},
      {"RokWNr", 62, "Cyfry roku w generowanym numerze dokumentu", 0, nullptr},
      {"CpvEdy", 63, "Siłowa edycja CPV", 0, nullptr},
      {"Cpv001", 64, "Kontrola progów CPV bez dokumentów przepisanych", 1, nullptr},
      {"Cpv002", 65, "Blokuj przekroczenie ustawowego progu CPV", 0, nullptr},
      {"Cpv003", 66, "Kontrola progów CPV, wersja: 0=aneks, 1=pierwotny", 0, nullptr},
  };
  return w;
}

// The OPIS written when UstawKontroleSumyCPV has to insert the 705901 row itself.
const QString kOpisSumyCPV = QStringLiteral("mantis #7059: czy suma CPV <= sumy dekretracji");

}  // namespace

// May return nullptr, so callers that can run before the core data module is set up must check.
TUstawienia* Ustawienia() { return gUstawienia; }
void UstawUstawienia(TUstawienia* ustawienia) { gUstawienia = ustawienia; }

// Auto-commit is switched off so that every insert lands in one transaction, and it is committed
// only if something was added. On any exception the work is rolled back (a rollback failure is
// ignored), auto-commit goes back to its earlier mode and the error is marked.
TUstawienia::TUstawienia(db::Connection& polaczenie) : db_(polaczenie) {
  const bool autoCommit = db_.autoCommit();
  db_.setAutoCommit(false);
  try {
    bool dodano = false;
    for (const WierszDomyslny& w : wierszeDomyslne()) {
      const QVariant parnum = w.parnum < 0 ? QVariant() : QVariant(w.parnum);
      const QVariant parstr = w.parstr ? QVariant(QString::fromUtf8(w.parstr)) : QVariant();
      if (dodajGdyBrak(QString::fromLatin1(w.kod), w.idpar, QString::fromUtf8(w.opis), parnum, parstr)) {
        dodano = true;
        // A freshly added NieDkP row turns the matching field on in memory, without waiting for
        // Wczytaj.
        if (qstrcmp(w.kod, "NieDkP") == 0) NadrzedneDlaNieokreslonego = true;
      }
    }
    // ZapewnijBlokadePodzialki is virtual and returns nothing, so whether it added a row is seen
    // only by Zmieniono going from false to true during the call.
    const bool byl = Zmieniono;
    ZapewnijBlokadePodzialki();
    dodano = dodano || (Zmieniono && !byl);
    if (dodano) db_.commit();
  } catch (...) {
    try {
      db_.rollback();
    } catch (...) {
    }
    db_.setAutoCommit(autoCommit);
    Util::OznaczBlad(QStringLiteral("UST-Create-4KQ9ZT1W"));
  }
  db_.setAutoCommit(autoCommit);
}

// Returns false and writes nothing when any row with this KOD exists, so each default goes in at
// most once. Otherwise it inserts the row with OPIS cut to kDlugoscOpisu characters (a
// 60-character text keeps its first 50) and sets Zmieniono.
bool TUstawienia::dodajGdyBrak(const QString& kod, int idpar, const QString& opis, const QVariant& parnum,
                               const QVariant& parstr) {
  if (db_.value(QStringLiteral("select count(*) from CONF where KOD = :KOD"), {{QStringLiteral("KOD"), kod}}).toInt() >
      0)
    return false;
  db_.execute(QStringLiteral("insert into CONF (KOD, IDPAR, OPIS, PARNUM, PARSTR) values (:KOD, :IDPAR, :OPIS, "
                             ":PARNUM, :PARSTR)"),
              {{QStringLiteral("KOD"), kod},
               {QStringLiteral("IDPAR"), idpar},
               {QStringLiteral("OPIS"), opis.left(kDlugoscOpisu)},
               {QStringLiteral("PARNUM"), parnum},
               {QStringLiteral("PARSTR"), parstr}});
  Zmieniono = true;
  return true;
}

// DekBlo is kept apart from the default table so that a derived class can add it in its own way;
// by default it starts at 0.
void TUstawienia::ZapewnijBlokadePodzialki() {
  dodajGdyBrak(QStringLiteral("DekBlo"), 67, QStringLiteral("Blokada edycji podziałki w dekretacji dokumentu"), 0,
               QVariant());
}

void TUstawienia::WczytajBlokadePodzialki() {
  const QVariant v = db_.value(QStringLiteral("select PARNUM from CONF where KOD = 'DekBlo'"));
  // A missing row or a NULL PARNUM reads as false, and so does any number other than 1.
  BlokadaPodzialki = !v.isNull() && v.toInt() == 1;
}

void TUstawienia::ZapiszBlokadePodzialki() { zapiszPrzelacznik(QStringLiteral("DekBlo"), BlokadaPodzialki); }

// Codes with no branch here are skipped, DekBlo among them, since WczytajBlokadePodzialki reads it
// at the end. A missing row leaves its field unchanged, except PlanGy and 705901. Those two are
// gathered in locals and always assigned after the loop, so a missing row resets them to false.
void TUstawienia::Wczytaj() {
  try {
    db::Statement st(db_);
    st.prepare(QStringLiteral("select KOD, PARNUM, PARSTR from CONF"));
    st.execute();
    bool planGy = false, suma = false;
    while (st.next()) {
      // Trimmed so that a KOD padded with spaces still matches.
      const QString kod = st.value(0).toString().trimmed();
      // A switch is on only for PARNUM exactly 1. A NULL or any other number, such as 2, counts as
      // off.
      const bool jest = !st.value(1).isNull() && st.value(1).toInt() == 1;
      const int liczba = st.value(1).toInt();
      const QString tekst = st.value(2).toString();
      if (kod == QLatin1String("StrPlK")) {
        // Any other text leaves StrukturaPlanuKont as it was.
        if (tekst == QLatin1String("drzewo"))
          StrukturaPlanuKont = 0;
        else if (tekst == QLatin1String("linia"))
          StrukturaPlanuKont = 1;
      } else if (kod == QLatin1String("KsiazP"))
        KsiazkaPodawcza = jest;
      else if (kod == QLatin1String("KsiPE"))
        EdycjaKsiazkiPodawczej = jest;
      else if (kod == QLatin1String("KonhE"))
        EdycjaKontrahentow = jest;
      else if (kod == QLatin1String("NieDkP"))
        NadrzedneDlaNieokreslonego = jest;
      else if (kod == QLatin1String("DTypJB"))
        DomyslnyTypJednostki = tekst;
      else if (kod == QLatin1String("Za4Par"))
        CzwartaCyfraParagrafuUE = tekst;
      else if (kod == QLatin1String("ZaPKnR"))
        KontrolaDoKoncaRoku = jest;
      else if (kod == QLatin1String("ZaPPln"))
        ZaPPln = jest;
      else if (kod == QLatin1String("PoTypN"))
        NazwaPodtypu = jest;
      else if (kod == QLatin1String("GenRel"))
        GenerujRealizacje = jest;
      else if (kod == QLatin1String("ZaPPD"))
        ZaPPD = jest;
      else if (kod == QLatin1String("ZaNIP"))
        KontrolaNIP = jest;
      else if (kod == QLatin1String("ZaNIPz"))
        ZnakiSpecjalneNIP = jest;
      else if (kod == QLatin1String("ZaDDok"))
        DataZaangazowaniaZDatyDokumentu = jest;
      else if (kod == QLatin1String("RokWNr"))
        CyfryRokuWNumerze = jest;
      else if (kod == QLatin1String("CpvEdy"))
        SilowaEdycjaCPV = jest;
      else if (kod == QLatin1String("Cpv001"))
        ProgiCPVBezPrzepisanych = jest;
      else if (kod == QLatin1String("Cpv002"))
        BlokujProgCPV = jest;
      else if (kod == QLatin1String("Cpv003"))
        WersjaKontroliProgowCPV = liczba;
      else if (kod == QLatin1String("541301"))
        StatusNumeruCRU = liczba;
      else if (kod == QLatin1String("UsrCap"))
        LoginWielkimiLiterami = jest;
      else if (kod == QLatin1String("PlanGy"))
        planGy = jest;
      else if (kod == QLatin1String("705901"))
        suma = jest;
    }
    ParagrafyGrupujace = planGy;
    KontrolaSumyCPV = suma;
    WczytajBlokadePodzialki();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("UST-Wczytaj-P3X8LM2"));
  }
}

// The row is matched by KOD alone, and true is written as 1 and false as 0.
void TUstawienia::zapiszPrzelacznik(const QString& kod, bool wartosc) {
  // only an existing row is written: saving never adds one
  db_.execute(QStringLiteral("update CONF set PARNUM = :PARNUM where KOD = :KOD"),
              {{QStringLiteral("PARNUM"), wartosc ? 1 : 0}, {QStringLiteral("KOD"), kod}});
}

// Everything is written in one transaction through zapiszRazem. CpvEdy, 705901, 541301, UsrCap and
// PlanGy are not written here: the first two have their own savers and the rest are only read.
void TUstawienia::Zapisz() {
  zapiszRazem(
      [this] {
        const auto tekst = [this](const QString& kod, const QString& wartosc) {
          db_.execute(QStringLiteral("update CONF set PARSTR = :PARSTR where KOD = :KOD"),
                      {{QStringLiteral("PARSTR"), wartosc}, {QStringLiteral("KOD"), kod}});
        };
        // Any value other than 0 is saved as "linia", so Wczytaj later reads it back as 1.
        tekst(QStringLiteral("StrPlK"), StrukturaPlanuKont == 0 ? QStringLiteral("drzewo") : QStringLiteral("linia"));
        zapiszPrzelacznik(QStringLiteral("KsiazP"), KsiazkaPodawcza);
        zapiszPrzelacznik(QStringLiteral("KsiPE"), EdycjaKsiazkiPodawczej);
        zapiszPrzelacznik(QStringLiteral("KonhE"), EdycjaKontrahentow);
        zapiszPrzelacznik(QStringLiteral("NieDkP"), NadrzedneDlaNieokreslonego);
        tekst(QStringLiteral("DTypJB"), DomyslnyTypJednostki);
        tekst(QStringLiteral("Za4Par"), CzwartaCyfraParagrafuUE);
        zapiszPrzelacznik(QStringLiteral("ZaPKnR"), KontrolaDoKoncaRoku);
        zapiszPrzelacznik(QStringLiteral("ZaPPln"), ZaPPln);
        zapiszPrzelacznik(QStringLiteral("ZaPPD"), ZaPPD);
        zapiszPrzelacznik(QStringLiteral("PoTypN"), NazwaPodtypu);
        zapiszPrzelacznik(QStringLiteral("GenRel"), GenerujRealizacje);
        zapiszPrzelacznik(QStringLiteral("ZaNIP"), KontrolaNIP);
        zapiszPrzelacznik(QStringLiteral("ZaNIPz"), ZnakiSpecjalneNIP);
        zapiszPrzelacznik(QStringLiteral("ZaDDok"), DataZaangazowaniaZDatyDokumentu);
        zapiszPrzelacznik(QStringLiteral("RokWNr"), CyfryRokuWNumerze);
        zapiszPrzelacznik(QStringLiteral("Cpv001"), ProgiCPVBezPrzepisanych);
        zapiszPrzelacznik(QStringLiteral("Cpv002"), BlokujProgCPV);
        // Cpv003 holds a number rather than a switch, so the field's value is written as it is.
        db_.execute(QStringLiteral("update CONF set PARNUM = :PARNUM where KOD = 'Cpv003'"),
                    {{QStringLiteral("PARNUM"), WersjaKontroliProgowCPV}});
        ZapiszBlokadePodzialki();
      },
      QStringLiteral("UST-Zapisz-8RW2KD0"), QStringLiteral("Błąd zapisywania parametrów"));
}

// Does nothing when the value is unchanged. Otherwise it updates the 705901 row or inserts it when
// missing, then commits if a transaction is open. The field and Zmieniono change only after the
// writes succeed, so on failure the old value stays and the error is marked.
void TUstawienia::UstawKontroleSumyCPV(bool wartosc) {
  if (wartosc == KontrolaSumyCPV) return;
  try {
    const QVariantMap p{{QStringLiteral("PARNUM"), wartosc ? 1 : 0}};
    if (db_.value(QStringLiteral("select count(*) from CONF where KOD = '705901'")).toInt() > 0)
      db_.execute(QStringLiteral("update CONF set PARNUM = :PARNUM where KOD = '705901'"), p);
    else
      db_.execute(QStringLiteral("insert into CONF (KOD, IDPAR, OPIS, PARNUM) values ('705901', 0, :OPIS, :PARNUM)"),
                  {{QStringLiteral("OPIS"), kOpisSumyCPV}, {QStringLiteral("PARNUM"), wartosc ? 1 : 0}});
    Util::ZatwierdzJesliTransakcja(db_);
    Zmieniono = true;
    KontrolaSumyCPV = wartosc;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("UST-SumaCPV-J5N7QA"));
  }
}

void TUstawienia::ZapiszSilowaEdycjeCPV() {
  zapiszRazem([this] { zapiszPrzelacznik(QStringLiteral("CpvEdy"), SilowaEdycjaCPV); },
              QStringLiteral("UST-CpvEdy-2HB6W9"), QStringLiteral("Błąd zapisu parametru \"CpvEdy\"."));
}

// Auto-commit is turned off for zapis and restored to its earlier mode afterwards. Only
// std::exception is caught: it rolls back (a rollback error is ignored) and is shown in a box with
// znacznik and tekstBledu.
void TUstawienia::zapiszRazem(const std::function<void()>& zapis, const QString& znacznik, const QString& tekstBledu) {
  // one transaction: the rows are written whole or not at all; the program goes on either way
  const bool autoCommit = db_.autoCommit();
  db_.setAutoCommit(false);
  try {
    zapis();
    db_.commit();
  } catch (const std::exception& e) {
    try {
      db_.rollback();
    } catch (...) {
    }
    UtilRejestru::PokazBlad(&e, znacznik, tekstBledu, QStringLiteral(" BŁĄD "));
  }
  db_.setAutoCommit(autoCommit);
}
