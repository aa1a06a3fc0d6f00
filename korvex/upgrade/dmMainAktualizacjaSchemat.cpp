// Schema objects of the later upgrade steps: statement tables, budget parts and subsidy groups
// (1.40), old indices (1.53), the unit and duplicate rules of the tasks dictionary (1.58 to
// 1.62), the key triggers of all tables (1.60), the task budget's rights entries (1.63) and the
// plan checker's unit mapping (1.66). Every object is created only when the catalogue lacks it
// (or replaced with create or alter), so a routine run again over its own result changes
// nothing.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <functional>

#include "common/ApdejtDane.h"
#include "common/NarzedziaAktualizacji.h"
#include "korvex/upgrade/UprawnieniaAktualizacji.h"
#include "common/Klepsydra.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/upgrade/dmMainAktualizacja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Cp1250.h"
#include "platform/sys/SilentAbort.h"

namespace dmMain {

namespace {

// Shows the text in a box titled with the warning caption; used for the warnings of the budget
// parts and the subsidy groups.
void ostrzezenie(const QString& tekst) { Util::KomunikatWgTytulu(tekst, QStringLiteral("OSTRZEŻENIE")); }

// The frame of the routines of steps 1.58 to 1.66: the hourglass, an opened catalogue, and on any
// error the routine's box, then a silent abort (the driver rolls the step back).
void wRamie(const QString& komunikat, const QString& miejsce,
            const std::function<void(TdtmMain&, TNarzedziaAktualizacji&)>& praca) {
  // Kept for the whole frame, so it also spans the error box shown on a failure.
  TKlepsydra klepsydra;
  try {
    TdtmMain& dm = GlownyModulDanych();
    TNarzedziaAktualizacji narzedzia(dm.DB);
    // The catalogue is opened before the commit and before the work, so praca starts from an
    // opened catalogue.
    narzedzia.Katalog();
    // Ends any transaction still open on the connection before the work begins; a rollback after a
    // failure in praca then reaches only what praca did since its own last commit.
    dm.DB.commit();
    praca(dm, narzedzia);
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    // Each routine passes its own message and place text; AktualizujUprawnieniaBZ passes an empty
    // place text.
    Util::PokazBlad(&e, miejsce, komunikat, false, true, nullptr, QStringLiteral("BŁĄD"));
    throw SilentAbort();
  }
}

// Makes an SQL string literal by doubling every single quote inside it, so It's becomes 'It''s';
// the text is taken by value because replace changes it in place.
QString cytat(QString tekst) { return QLatin1Char('\'') + tekst.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

// The box text shared by the four routines that change the rules of the tasks dictionary.
const QString kKomunikatZadan = QStringLiteral("Błąd w czasie aktualizacji tabeli słownika zadań.");

// ---------------------------------------------------------------- rules of the tasks dictionary

const QString kRegulaJB = QStringLiteral("  IF (NEW.ID_JB = 0 AND NEW.LEVEL_NO = 0 AND NEW.ZAD_LEVEL = 1) THEN\n"
                                         "    EXCEPTION BLEDNE_0_W_IDJB;\n");

// Builds the unit-rule trigger for KX_ZADANIA. With true the statement is CREATE OR ALTER, which
// replaces an existing trigger; with false it is a plain CREATE, which fails when the trigger
// exists and is used only behind an existence check. wyzwalaczJB("ZADANIA_TRIG_JB0", 10, false)
// gives "CREATE TRIGGER ZADANIA_TRIG_JB0 FOR KX_ZADANIA ACTIVE BEFORE INSERT OR UPDATE POSITION 10
// AS", then BEGIN, the rule and END. The first arg fills %1 and %2, the next %3 and the last %4.
QString wyzwalaczJB(const QString& nazwa, int pozycja, bool utworzLubZmien) {
  return QStringLiteral("%1 TRIGGER %2 FOR KX_ZADANIA ACTIVE BEFORE INSERT OR UPDATE POSITION %3 AS\nBEGIN\n%4END")
      .arg(utworzLubZmien ? QStringLiteral("CREATE OR ALTER") : QStringLiteral("CREATE"), nazwa)
      .arg(pozycja)
      .arg(kRegulaJB);
}

// The key of the duplicate rules of a row (NEW. or OLD.) against the rows Z of the table.
QString tenSamKlucz(const QString& wiersz) {
  // COALESCE maps NULL to 0 or the empty text on both sides, so a row whose LEVEL_NO is NULL
  // counts as a duplicate of one whose LEVEL_NO is 0; this matches the empty values of
  // TZadaniaDuplikaty::Klucz.
  return QStringLiteral("COALESCE(Z.LEVEL_NO, 0) = COALESCE(%1.LEVEL_NO, 0) AND COALESCE(Z.KOD_Z, '') = "
                        "COALESCE(%1.KOD_Z, '') AND COALESCE(Z.ID_JB, 0) = COALESCE(%1.ID_JB, 0) AND "
                        "COALESCE(Z.PRZEPLYW, '') = COALESCE(%1.PRZEPLYW, '')")
      .arg(wiersz);
}

// True when any of the four key columns differs after the same NULL mapping, so an update that
// turns a NULL ID_JB into 0 does not count as a change of key.
QString zmienionyKlucz() {
  return QStringLiteral("COALESCE(NEW.LEVEL_NO, 0) <> COALESCE(OLD.LEVEL_NO, 0) OR COALESCE(NEW.KOD_Z, '') <> "
                        "COALESCE(OLD.KOD_Z, '') OR COALESCE(NEW.ID_JB, 0) <> COALESCE(OLD.ID_JB, 0) OR "
                        "COALESCE(NEW.PRZEPLYW, '') <> COALESCE(OLD.PRZEPLYW, '')");
}

// Hands Zastap an existence check and a CREATE OR ALTER statement; the message goes through cytat,
// so a quote inside it cannot end the SQL literal early.
void wyjatek(TNarzedziaAktualizacji& n, const QString& nazwa, const QString& tekst, const QString& miejsce) {
  n.Zastap([&] { return n.JestWyjatek(nazwa); },
           QStringLiteral("CREATE OR ALTER EXCEPTION %1 %2").arg(nazwa, cytat(tekst)), miejsce);
}

// The exception is written before the trigger because the trigger's body raises it by name.
// ZADANIA_TRIG_JB_0, with the underscore, is a different trigger from ZADANIA_TRIG_JB0 of
// ZablokujZeroJBZadan, which UstawJBZadanNotNull drops before it calls this.
void regulaJB(TNarzedziaAktualizacji& n) {
  wyjatek(n, QStringLiteral("BLEDNE_0_W_IDJB"), QStringLiteral("Bład! Zadanie poziomu 0 nie może być bez JB."),
          QStringLiteral("dmMain-JB0-W6"));
  n.Zastap([&] { return n.JestWyzwalacz(QStringLiteral("ZADANIA_TRIG_JB_0")); },
           wyzwalaczJB(QStringLiteral("ZADANIA_TRIG_JB_0"), 2, true), QStringLiteral("dmMain-JB0-T6"));
}

// ---------------------------------------------------------------- key triggers


// ---------------------------------------------------------------- subsidy groups

struct GrupaDotacji {
  // Groups' codes and names are UTF-16 literals for their Polish letters; the paragraphs are
  // three-character codes separated by ", ", read at a step of five.
  const char16_t* kod;
  const char16_t* nazwa;
  const char* paragrafy;
};

// UtworzGrupyDotacji matches its list of created groups to this array by position, so the order
// here fixes which paragraphs each group receives.
const GrupaDotacji kGrupyDotacji[] = {
    {u"d1C", u"Dotacje celowe dla jednostek sektora finansów publicznych",
     "231, 232, 233, 243, 264, 271, 273, 280, 300, 622, 630, 661, 662, 663"},
    {u"d2C", u"Dotacje celowe dla jednostek spoza sektora finansów publicznych", "236, 272, 281, 282, 283, 623"},
    {u"d1Pr", u"Dotacje przedmiotowe dla jednostek sektora finansów publicznych", "262, 265, 266"},
    {u"d2Pr", u"Dotacje przedmiotowe dla jednostek spoza sektora finansów publicznych", "263"},
    {u"d1Po", u"Dotacje podmiotowe dla jednostek sektora finansów publicznych", "248, 252, 256, 257, 259"},
    {u"d2Po", u"Dotacje podmiotowe dla jednostek spoza sektora finansów publicznych", "254, 258"},
};

// A mark in the configuration file of a program run (one with a main window).
void znacznikIni(const QString& klucz, const QString& wartosc) {
  // Nothing is written without a main window, so runs without one, such as tests, leave the
  // configuration file as it is.
  TSesja& s = Sesja();
  if (!s.Okno) return;
  s.Ini.setSection(QStringLiteral("Settings"));
  s.Ini.setEntry(klucz);
  s.Ini.setText(wartosc);
}

// A function-local static that starts empty until UstawFolderCzesciBudzetowych sets it; it is read
// by PlikCzesciBudzetowych.
QString& folderCzesciBudzetowych() {
  static QString folder;
  return folder;
}

// The lines of the file in its own encoding: UTF-8 when it is valid UTF-8, else Windows-1250.
QStringList liniePliku(const QString& sciezka) {
  QFile f(sciezka);
  // An empty path, which PlikCzesciBudzetowych returns when no folder holds the file, gives an
  // error naming CzB.dat rather than an empty name.
  if (sciezka.isEmpty() || !f.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("Nie można odczytać pliku %1.").arg(sciezka.isEmpty() ? QStringLiteral("CzB.dat") : sciezka));
  const QByteArray bajty = f.readAll();
  // The stateless decoder converts the whole file at once; one invalid UTF-8 sequence anywhere
  // sends the whole file through Windows-1250 instead.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString tekst = utf8(bajty);
  if (utf8.hasError()) tekst = Cp1250::decode(bajty);
  QStringList linie;
  // Splitting on \n and chopping a trailing \r reads both LF and CRLF files; lines that are empty
  // or only blanks are dropped, while leading blanks are kept because the caller reads by column.
  for (QString l : tekst.split(QLatin1Char('\n'))) {
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!l.trimmed().isEmpty()) linie << l;
  }
  return linie;
}

// The key triggers of the statement tables that take a key given by the insert.
const OpcjeKlucza kKluczGdyBrak{.kiedy = PrzypisanieKlucza::GdyNullLubZero, .nawiasy = true};

// Shared by UtworzTabeleSprawozdan and UtworzCzesciBudzetowe, so either of them can create the
// budget parts table first.
void tabelaCzesci(TNarzedziaAktualizacji& n) {
  n.UtworzTabele(QStringLiteral("S_CZESCI_B"),
                 QStringLiteral("CREATE TABLE S_CZESCI_B (ID_CZB INTEGER NOT NULL, KOD_CZB VARCHAR(5), NAZWA "
                                "VARCHAR(255), DATA_OD DATE, DATA_DO DATE, "
                                "CONSTRAINT S_CZESCI_B_PRIMARY PRIMARY KEY (ID_CZB))"));
  n.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_S_CZESCI_B"), QStringLiteral("S_CZESCI_B"), QStringLiteral("ID_CZB"),
                          kKluczGdyBrak);
}

}  // namespace

// ---------------------------------------------------------------- 1.40

bool UtworzTabeleSprawozdan(std::exception_ptr* przyczyna) {
  TdtmMain& dm = GlownyModulDanych();
  try {
    TNarzedziaAktualizacji n(dm.DB);
    // Opens the catalogue before the first existence check.
    n.Katalog();
    // The foreign key refers to KX_S_JB, which has to exist before this step runs.
    n.UtworzTabele(QStringLiteral("KX_SPR"),
                   QStringLiteral("CREATE TABLE KX_SPR (IDSPRAW INTEGER NOT NULL, ID_JB INTEGER, ROK VARCHAR(4), OKRES "
                                  "INTEGER, OKRES1 INTEGER, WERSJA INTEGER, DATASPR DATE, TYPSPR VARCHAR(4), ID_CZB "
                                  "INTEGER, CONSTRAINT KX_SPR_PRIMARY PRIMARY KEY (IDSPRAW), CONSTRAINT KX_SPR_FK_JB "
                                  "FOREIGN KEY (ID_JB) REFERENCES KX_S_JB (ID_JB) ON UPDATE CASCADE ON DELETE NO "
                                  "ACTION)"));
    n.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KX_SPR"), QStringLiteral("KX_SPR"), QStringLiteral("IDSPRAW"),
                            kKluczGdyBrak);
    n.UtworzTabele(QStringLiteral("KX_SPR_POZ"),
                   QStringLiteral("CREATE TABLE KX_SPR_POZ (IDSPRAW INTEGER NOT NULL, IDPOZ INTEGER NOT NULL, PRZEPLYW "
                                  "CHAR(1), DZIAL CHAR(3), ROZDZIAL CHAR(5), PAR CHAR(3), PAR4 CHAR(1), TYP_GP "
                                  "CHAR(1), CONSTRAINT KX_SPR_POZ_PRIMARY PRIMARY KEY (IDPOZ), CONSTRAINT "
                                  "KX_SPR_POZ_FK_IDSPRAW FOREIGN KEY (IDSPRAW) REFERENCES KX_SPR (IDSPRAW) ON UPDATE "
                                  "CASCADE ON DELETE CASCADE)"));
    n.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KX_SPR_POZ"), QStringLiteral("KX_SPR_POZ"), QStringLiteral("IDPOZ"),
                            kKluczGdyBrak);
    n.UtworzTabele(QStringLiteral("KX_S_SPR_COL"),
                   QStringLiteral("CREATE TABLE KX_S_SPR_COL (TYPSPR VARCHAR(4), COL_ID INTEGER NOT NULL, COL_S "
                                  "VARCHAR(4), COL_N VARCHAR(50), CONSTRAINT KX_S_SPR_COL_PRIMARY PRIMARY KEY "
                                  "(COL_ID))"));
    // Unlike the other statement tables, this trigger takes the helper's default key options
    // rather than kKluczGdyBrak.
    n.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KX_S_SPR_COL"), QStringLiteral("KX_S_SPR_COL"),
                            QStringLiteral("COL_ID"));
    // Created after KX_SPR_POZ and KX_S_SPR_COL, because both of its foreign keys point into them.
    n.UtworzTabele(QStringLiteral("KX_SPR_POZ_W"),
                   QStringLiteral("CREATE TABLE KX_SPR_POZ_W (IDPOZ INTEGER NOT NULL, COL_ID INTEGER NOT NULL, WARTOSC "
                                  "DOUBLE PRECISION, CONSTRAINT KX_SPR_POZ_W_PRIMARY PRIMARY KEY (IDPOZ, COL_ID), "
                                  "CONSTRAINT KX_SPR_POZ_W_FK_IDPOZ FOREIGN KEY (IDPOZ) REFERENCES KX_SPR_POZ (IDPOZ) "
                                  "ON UPDATE CASCADE ON DELETE CASCADE, CONSTRAINT KX_SPR_POZ_W_FK_COL_ID FOREIGN KEY "
                                  "(COL_ID) REFERENCES KX_S_SPR_COL (COL_ID) ON UPDATE CASCADE ON DELETE NO ACTION)"));
    tabelaCzesci(n);
    // the columns of the statement kinds, once (their keys come from the trigger)
    if (!n.JestWiersz(QStringLiteral("SELECT FIRST 1 1 FROM KX_S_SPR_COL"))) {
      const char16_t* const kolumny[][3] = {{u"D", u"R1", u"Plan (po zmianach)"},  {u"D", u"R4", u"Dochody wykonane"},
                                            {u"W", u"R1", u"Plan (po zmianach)"},  {u"W", u"R4", u"Wydatki wykonane"},
                                            {u"RB50", u"KW1", u"Plan (po zmianach)"}, {u"RB50", u"KW2", u"Wykonanie"}};
      // Runs only on an empty table, so a rerun adds no second set of column rows.
      for (const auto& c : kolumny)
        WykonajSQL(QStringLiteral("INSERT INTO KX_S_SPR_COL (TYPSPR, COL_ID, COL_S, COL_N) VALUES (:T, 0, :S, :N)"), true,
                   false,
                   {{QStringLiteral("T"), QString::fromUtf16(c[0])},
                    {QStringLiteral("S"), QString::fromUtf16(c[1])},
                    {QStringLiteral("N"), QString::fromUtf16(c[2])}});
      // The commit comes only after all six rows, so a failed insert rolls back every one of them
      // in the handler.
      dm.DB.commit();
    }
    return true;
  } catch (const std::exception&) {
    // The cause is captured before the rollback, so the caller gets the error that stopped the
    // routine and not one raised by the rollback itself.
    if (przyczyna) *przyczyna = std::current_exception();
    // A failing rollback is swallowed so that it cannot replace the original error.
    try {
      dm.DB.rollback();
    } catch (...) {
    }
    return false;
  }
}

// Setting the folder here makes PlikCzesciBudzetowych search it before every other place.
void UstawFolderCzesciBudzetowych(const QString& folder) { folderCzesciBudzetowych() = folder; }
QString FolderCzesciBudzetowych() { return folderCzesciBudzetowych(); }

// Searches, in this order, the folder set here, the session's MainPath and the executable's
// folder, and returns the first CzB.dat found. When the set folder lacks the file but MainPath has
// it, MainPath's copy is used; an empty folder or path is left out of the search.
QString PlikCzesciBudzetowych() {
  const QString plik = QStringLiteral("CzB.dat");
  QStringList foldery;
  if (!folderCzesciBudzetowych().isEmpty()) foldery << folderCzesciBudzetowych();
  if (!Sesja().MainPath.isEmpty()) foldery << Sesja().MainPath;
  foldery << QCoreApplication::applicationDirPath();
  for (const QString& folder : foldery) {
    const QString sciezka = QDir(folder).filePath(plik);
    // isFile turns down a directory that happens to be named CzB.dat.
    if (QFileInfo(sciezka).isFile()) return sciezka;
  }
  return QString();
}

bool UtworzCzesciBudzetowe() {
  TdtmMain& dm = GlownyModulDanych();
  try {
    TNarzedziaAktualizacji n(dm.DB);
    // Phase one builds the schema: the parts table with its key trigger, then the ID_CZB column of
    // KX_SPR when it is missing. A failure here returns false before the loading phase and before
    // the ini mark.
    tabelaCzesci(n);
    if (!n.Katalog().IstniejePole(QStringLiteral("KX_SPR"), QStringLiteral("ID_CZB"))) {
      WykonajSQL(QStringLiteral("ALTER TABLE KX_SPR ADD ID_CZB INTEGER"), true, false);
      dm.DB.commit();
    }
  } catch (const std::exception&) {
    try {
      dm.DB.rollback();
    } catch (...) {
    }
    // This warning names the creation of the table; the loading phase has its own text.
    ostrzezenie(QStringLiteral("Nie utworzono tabeli S_CZESCI_B"));
    return false;
  }
  bool wczytano = true;
  try {
    // A table that already holds rows returns true at once, so the file is not read, nothing is
    // committed and the ini mark at the end is not written.
    if (dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM S_CZESCI_B")).toInt() != 0) return true;
    // A file that is missing or unreadable throws here and is caught below as a failed load.
    const QStringList linie = liniePliku(PlikCzesciBudzetowych());
    // A file of nine lines or fewer inserts nothing, yet the empty commit, the ini mark and a true
    // result still follow.
    if (linie.size() > 9) {
      // ID_CZB is sent as 0 for the key trigger made with kKluczGdyBrak, whose option is
      // GdyNullLubZero.
      db::Statement wstaw(dm.DB, QStringLiteral("INSERT INTO S_CZESCI_B (ID_CZB, KOD_CZB, NAZWA, DATA_OD, DATA_DO) "
                                                "VALUES (0, :KOD, :NAZWA, :OD, :DO)"));
      for (const QString& linia : linie) {
        // A line with a slash takes a five-character code, any other line a two-character code;
        // "12/01 Abc" gives the code 12/01.
        const QString kod = linia.left(linia.contains(QLatin1Char('/')) ? 5 : 2);
        wstaw.setParam(QStringLiteral("KOD"), kod);
        // the name begins at the sixth character; the blank after a five-character code is no part of it
        wstaw.setParam(QStringLiteral("NAZWA"), linia.mid(5).trimmed());
        // The code 88 alone gets a different start date; every other part starts on the first day
        // of the year.
        wstaw.setParam(QStringLiteral("OD"), kod == QLatin1String("88") ? QDate(2010, 3, 31) : QDate(2010, 1, 1));
        wstaw.setParam(QStringLiteral("DO"), dmMain::OtwartyKoniec);
        wstaw.execute();
      }
    }
    // All lines go into one transaction, so a failure on any line rolls back every part inserted
    // before it.
    dm.DB.commit();
  } catch (const std::exception&) {
    wczytano = false;
    try {
      dm.DB.rollback();
    } catch (...) {
    }
  }
  // The mark is written after a failed load as well; only the table-creation failure and the early
  // return on a filled table skip it.
  znacznikIni(QStringLiteral("CzB"), QStringLiteral("YES"));
  if (!wczytano) ostrzezenie(QStringLiteral("Nie wypełniono tabeli S_CZESCI_B"));
  return wczytano;
}

int UtworzGrupeDotacji(const QString& kod, const QString& nazwa, bool zOstrzezeniami) {
  TdtmMain& dm = GlownyModulDanych();
  TNarzedziaAktualizacji n(dm.DB);
  // The same condition and parameter serve the existence check, the insert's key and the final
  // lookup, so the key returned is that of the group matching code, kind 2 and flow W.
  const QString warunek = QStringLiteral("KOD_GRPAR = :KOD AND RODZAJ = 2 AND PRZEPLYW = 'W'");
  const QVariantMap p{{QStringLiteral("KOD"), kod}};
  if (n.JestWiersz(QStringLiteral("SELECT FIRST 1 1 FROM KX_S_GRUPY_PAR_X WHERE ") + warunek, p)) {
    if (zOstrzezeniami) ostrzezenie(QStringLiteral("Grupa o kodzie ") + kod + QStringLiteral(" już istnieje!"));
  } else {
    // ID_GRPAR is sent as 0, and the code also fills KOD_R and KOD_0.
    dm.DB.execute(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, "
                                 "DATA_DO, PARENT, KOD_R, LEVEL_GRP, KOD_0, ROK_OD, ROK_DO, RODZAJ, PAR4G, PAR4GSET, "
                                 "WPF) VALUES (0, 'W', :KOD, :NAZWA, :OD, :DO, 0, :KOD, 0, :KOD, '2010', '2080', 2, 0, "
                                 "'0123456789', 'N')"),
                  {{QStringLiteral("KOD"), kod},
                   {QStringLiteral("NAZWA"), nazwa},
                   {QStringLiteral("OD"), QDate(2010, 1, 1)},
                   {QStringLiteral("DO"), dmMain::OtwartyKoniec}});
  }
  // Read after the insert on the same transaction, so it sees the new row before any commit; an
  // existing group returns its own key, and no match gives 0 because a null value converts to 0.
  return dm.DB.value(QStringLiteral("SELECT FIRST 1 ID_GRPAR FROM KX_S_GRUPY_PAR_X WHERE ") + warunek, p).toInt();
}

bool UtworzGrupyDotacji(bool zOstrzezeniami) {
  TNarzedziaAktualizacji n(GlownyModulDanych().DB);
  QList<QPair<QString, int>> grupy;
  for (const GrupaDotacji& g : kGrupyDotacji) {
    const QString kod = QString::fromUtf16(g.kod);
    // All six groups are created or found first; the paragraphs follow in a second pass.
    grupy << qMakePair(kod, UtworzGrupeDotacji(kod, QString::fromUtf16(g.nazwa), zOstrzezeniami));
  }
  for (qsizetype i = 0; i < grupy.size(); ++i) {
    const auto& [kod, id] = grupy[i];
    // A group that already has any paragraph row is skipped whole, so a rerun inserts no duplicate
    // paragraphs.
    if (n.JestWiersz(QStringLiteral("SELECT FIRST 1 1 FROM KX_GRUPY_PAR WHERE ID_GRPAR = :ID"),
                     {{QStringLiteral("ID"), id}})) {
      if (zOstrzezeniami)
        ostrzezenie(QStringLiteral("Dla grupy o kodzie ") + kod + QStringLiteral(" już istnieją wpisy!"));
      continue;
    }
    // three characters at positions 1, 6, 11 ... of the list
    const QString lista = QLatin1String(kGrupyDotacji[i].paragrafy);
    // "254, 258" has eight characters: position 0 gives 254, position 5 gives 258, and position 10
    // ends the loop.
    for (qsizetype poz = 0; poz < lista.size(); poz += 5)
      WykonajSQL(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:PAR, :ID, "
                                "'2010-01-01', '2080-12-31', 0)"),
                 true, false, {{QStringLiteral("PAR"), lista.mid(poz, 3)}, {QStringLiteral("ID"), id}});
  }
  // There is no try here: a failing insert leaves by an exception, and then neither this mark nor
  // the true result is reached.
  znacznikIni(QStringLiteral("GrParDot"), QStringLiteral("OK"));
  return true;
}

// ---------------------------------------------------------------- 1.53

void UsunStareIndeksy() {
  TdtmMain& dm = GlownyModulDanych();
  for (const char* indeks :
       {"IDX_KX_ZADANIA_1", "IDX_KX_ZADANIA_2", "IDX_KX_ZADANIA_3", "IDX_KX_ZADANIA_4", "IDX_KX_ZADANIA_5",
        "IDX_S_MIERNIKI_3", "IDX_S_MIERNIKI_2", "IDX_KX_SPR_MIERNIKI_1", "IDX_KX_MIERNIKI_W_2", "IDX_KX_MIERNIKI_W_3",
        "IDX_KX_MIERNIKI_W_4", "IDX_KX_MIERNIKI_2", "IDX_KX_MIERNIKI_3", "IDX_KX_CELE_1", "IDX_KX_CELE_2",
        "IDX_KX_CELE_3"}) {
    const QString nazwa = QLatin1String(indeks);
    // An index is dropped only when the catalogue holds exactly one entry of that name; a missing
    // one is skipped, so a rerun does nothing.
    if (dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :I"),
                    {{QStringLiteral("I"), nazwa}})
            .toInt() != 1)
      continue;
    WykonajSQL(QStringLiteral("DROP INDEX ") + nazwa, true, false);
    // The commit after each drop keeps the earlier drops when a later one fails.
    dm.DB.commit();
  }
}

// ---------------------------------------------------------------- 1.58 to 1.62

void ZablokujZeroJBZadan() {
  wRamie(kKomunikatZadan, QStringLiteral("dmMain-ZablokujZeroJB-A1"), [](TdtmMain& dm, TNarzedziaAktualizacji& n) {
    // Zapewnij with a plain CREATE leaves an existing exception or trigger unchanged, including
    // its text.
    n.Zapewnij([&] { return n.JestWyjatek(QStringLiteral("BLEDNE_0_W_IDJB")); },
               QStringLiteral("CREATE EXCEPTION BLEDNE_0_W_IDJB %1")
                   .arg(cytat(QStringLiteral("Próba identyfikacji JB zerem w słowniku zadań!"))),
               QStringLiteral("dmMain-ZablokujZeroJB-W1"));
    n.Zapewnij([&] { return n.JestWyzwalacz(QStringLiteral("ZADANIA_TRIG_JB0")); },
               wyzwalaczJB(QStringLiteral("ZADANIA_TRIG_JB0"), 10, false), QStringLiteral("dmMain-ZablokujZeroJB-T1"));
    // a column already NOT NULL holds no empty unit (and the next step makes it 0 again anyway)
    if (!n.Katalog().CzyNotNull(QStringLiteral("KX_ZADANIA"), QStringLiteral("ID_JB"))) {
      // Setting a zero unit to NULL passes the new trigger, since NULL = 0 is not true and so the
      // rule does not raise for it.
      dm.DB.execute(QStringLiteral("UPDATE KX_ZADANIA SET ID_JB = NULL WHERE ID_JB = 0"));
      dm.DB.commit();
    }
  });
}

void UstawJBZadanNotNull() {
  wRamie(kKomunikatZadan, QStringLiteral("dmMain-UstawJBNotNull-A2"), [](TdtmMain& dm, TNarzedziaAktualizacji& n) {
    const QString t = QStringLiteral("KX_ZADANIA"), p = QStringLiteral("ID_JB");
    // The old rule trigger has to go before the update below, which sets ID_JB to 0 and would
    // otherwise raise BLEDNE_0_W_IDJB on rows of level 0 with ZAD_LEVEL 1.
    if (n.JestWyzwalacz(QStringLiteral("ZADANIA_TRIG_JB0"))) {
      dm.DB.execute(QStringLiteral("DROP TRIGGER ZADANIA_TRIG_JB0"));
      dm.DB.commit();
      if (n.JestWyzwalacz(QStringLiteral("ZADANIA_TRIG_JB0"))) throw AppError(QStringLiteral("dmMain-JB-D2"));
    }
    // Every NULL unit becomes 0 before NOT NULL is set, because the constraint cannot be set while
    // NULLs remain.
    dm.DB.execute(QStringLiteral("UPDATE KX_ZADANIA SET ID_JB = 0 WHERE ID_JB IS NULL"));
    dm.DB.commit();
    // the engine's own statements: its catalogue tables are not written directly
    if (!n.Katalog().CzyNotNull(t, p)) {
      n.Katalog().UstawNotNull(t, p, true);
      dm.DB.commit();
      if (!n.Katalog().CzyNotNull(t, p)) throw AppError(QStringLiteral("dmMain-JB-N2"));
    }
    // The default is compared as trimmed text, so a stored default of " 0" counts as already set.
    if (n.Katalog().DomyslnaWartoscPola(t, p).trimmed() != QLatin1String("0")) {
      dm.DB.execute(QStringLiteral("ALTER TABLE KX_ZADANIA ALTER ID_JB SET DEFAULT 0"));
      dm.DB.commit();
      if (n.Katalog().DomyslnaWartoscPola(t, p).trimmed() != QLatin1String("0"))
        throw AppError(QStringLiteral("dmMain-JB-S2"));
    }
    // At position 1 this trigger turns a NULL unit into 0 before the unit rule at position 2 and
    // the duplicate checks at position 3, so those later triggers see 0 and not NULL.
    n.Zastap([&] { return n.JestWyzwalacz(QStringLiteral("ZADANIA_TRIG_JB_DEF")); },
             QStringLiteral("CREATE OR ALTER TRIGGER ZADANIA_TRIG_JB_DEF FOR KX_ZADANIA ACTIVE BEFORE INSERT OR UPDATE "
                            "POSITION 1 AS\nBEGIN\n  IF (NEW.ID_JB IS NULL) THEN NEW.ID_JB = 0;\nEND"),
             QStringLiteral("dmMain-JB-T5"));
    // Replaces the exception's message with its own text, even when step 1.58 created it with a
    // different one.
    regulaJB(n);
    wyjatek(n, QStringLiteral("BLEDNY_DUPLIKAT_ZADANIA"),
            QStringLiteral("Błąd! Duplikat zadania: poziom+kod+JB+przepływ."), QStringLiteral("dmMain-JB-W7"));
    // On insert, any existing row with the same key raises the error, including the other versions
    // of the same task.
    n.Zastap([&] { return n.JestWyzwalacz(QStringLiteral("ZADANIA_TRIG_DUPLI")); },
             QStringLiteral("CREATE OR ALTER TRIGGER ZADANIA_TRIG_DUPLI FOR KX_ZADANIA ACTIVE BEFORE INSERT POSITION 3 "
                            "AS\nBEGIN\n  IF (EXISTS (SELECT 1 FROM KX_ZADANIA Z WHERE %1)) THEN\n    EXCEPTION "
                            "BLEDNY_DUPLIKAT_ZADANIA;\nEND")
                 .arg(tenSamKlucz(QStringLiteral("NEW"))),
             QStringLiteral("dmMain-JB-T8"));
    // Runs the check only when the key changes. A row is left out only when it carries both the
    // old ID_ZADANIA and the old ID_ZHIST, which leaves out the row being updated; other versions
    // of the same task still count as duplicates.
    n.Zastap([&] { return n.JestWyzwalacz(QStringLiteral("ZADANIA_TRIG_DUPLU")); },
             QStringLiteral("CREATE OR ALTER TRIGGER ZADANIA_TRIG_DUPLU FOR KX_ZADANIA ACTIVE BEFORE UPDATE POSITION 3 "
                            "AS\nBEGIN\n  IF (%1) THEN\n    IF (EXISTS (SELECT 1 FROM KX_ZADANIA Z WHERE (Z.ID_ZADANIA "
                            "<> OLD.ID_ZADANIA OR Z.ID_ZHIST <> OLD.ID_ZHIST) AND %2)) THEN\n      EXCEPTION "
                            "BLEDNY_DUPLIKAT_ZADANIA;\nEND")
                 .arg(zmienionyKlucz(), tenSamKlucz(QStringLiteral("NEW"))),
             QStringLiteral("dmMain-JB-T9"));
  });
}

void UtworzWyzwalaczeKluczy() {
  // Each entry of WyzwalaczeKluczy gets a key trigger on its table and column, fed from its
  // generator.
  wRamie(QStringLiteral("Błąd w czasie aktualizacji wyzwalaczy dla kluczy podstawowych."),
         QStringLiteral("dmMain-WyzwalaczeKluczy-A3"), [](TdtmMain&, TNarzedziaAktualizacji& n) {
           // a table that is not there (the register's tables without the register) is skipped
           for (const WyzwalaczKlucza& w : WyzwalaczeKluczy())
             n.Katalog().UtworzWyzwalaczId(w.tabela, w.kolumna, w.wyzwalacz, w.generator, true, true, true, 0);
         });
}

void OdnowWyzwalaczeDuplikatowZadan() {
  wRamie(kKomunikatZadan, QStringLiteral("dmMain-DuplikatyZadan-A4"), [](TdtmMain& dm, TNarzedziaAktualizacji& n) {
    // The new exception text names the identifier as part of the key, matching the triggers below.
    wyjatek(n, QStringLiteral("BLEDNY_DUPLIKAT_ZADANIA"),
            QStringLiteral("Błąd! Duplikat zadania: ID+poziom+kody+JB+przepływ."), QStringLiteral("dmMain-Dupl-W1"));
    // the versions of one task share its identifier and may repeat its key
    n.Zastap([&] { return n.JestWyzwalacz(QStringLiteral("ZADANIA_TRIG_DUPLI")); },
             QStringLiteral("CREATE OR ALTER TRIGGER ZADANIA_TRIG_DUPLI FOR KX_ZADANIA ACTIVE BEFORE INSERT POSITION 3 "
                            "AS\nBEGIN\n  IF (EXISTS (SELECT 1 FROM KX_ZADANIA Z WHERE Z.ID_ZADANIA <> "
                            "COALESCE(NEW.ID_ZADANIA, 0) AND %1)) THEN\n    EXCEPTION BLEDNY_DUPLIKAT_ZADANIA;\nEND")
                 .arg(tenSamKlucz(QStringLiteral("NEW"))),
             QStringLiteral("dmMain-Dupl-T2"));
    // A change of ID_ZADANIA alone also runs the check. A version of task 7 that shares task 7's
    // key passes, while one that shares task 9's key raises.
    n.Zastap([&] { return n.JestWyzwalacz(QStringLiteral("ZADANIA_TRIG_DUPLU")); },
             QStringLiteral("CREATE OR ALTER TRIGGER ZADANIA_TRIG_DUPLU FOR KX_ZADANIA ACTIVE BEFORE UPDATE POSITION 3 "
                            "AS\nBEGIN\n  IF (COALESCE(NEW.ID_ZADANIA, 0) <> COALESCE(OLD.ID_ZADANIA, 0) OR %1) "
                            "THEN\n    IF (EXISTS (SELECT 1 FROM KX_ZADANIA Z WHERE Z.ID_ZADANIA <> "
                            "COALESCE(NEW.ID_ZADANIA, 0) AND %2)) THEN\n      EXCEPTION BLEDNY_DUPLIKAT_ZADANIA;\nEND")
                 .arg(zmienionyKlucz(), tenSamKlucz(QStringLiteral("NEW"))),
             QStringLiteral("dmMain-Dupl-T3"));
  });
}

void OdnowWyzwalaczJBZadan() {
  // Reruns the unit rule inside the frame, replacing the exception text and trigger of step 1.60.
  wRamie(kKomunikatZadan, QStringLiteral("dmMain-WyzwalaczJB-A5"),
         [](TdtmMain&, TNarzedziaAktualizacji& n) { regulaJB(n); });
}

// ---------------------------------------------------------------- 1.63, 1.66

void AktualizujUprawnieniaBZ() {
  // The menu functions are updated before the default rights, and both calls get the same two
  // numbers.
  wRamie(QStringLiteral("Błąd w czasie aktualizacji BZ lub uprawnień."), QString(),
         [](TdtmMain& dm, TNarzedziaAktualizacji&) {
           UprawnieniaAktualizacji::AktualizujFunkcjeMenu(dm, 93, 94);
           UprawnieniaAktualizacji::UstawDomyslnePrawa(dm, 93, 94);
         });
}

void UtworzTabeleMapowaniaJB() {
  wRamie(QStringLiteral("Błąd w czasie tworzenia tabeli QUELLEXMAP."), QStringLiteral("dmMain-QUELLEXMAP-A6"),
         [](TdtmMain& dm, TNarzedziaAktualizacji& n) {
           // polski fills the %1 columns (NAZWA_JB, NAZWAPLAN, KOD_JBPLAN); zwykly fills the %2
           // ones. The arg order fixes this mapping.
           const QString polski = QStringLiteral(" CHARACTER SET WIN1250 COLLATE PXW_PLK");
           const QString zwykly = QStringLiteral(" CHARACTER SET WIN1250 COLLATE WIN1250");
           n.Zapewnij([&] { return n.JestTabela(QStringLiteral("QUELLEXMAP")); },
                      QStringLiteral("CREATE TABLE QUELLEXMAP (IDD INTEGER NOT NULL, ROK CHAR(2)%2, OKRES CHAR(2)%2, "
                                     "OKRES2 INTEGER, ID_JBJB INTEGER, ID_JST INTEGER, TYP_JBJB CHAR(1)%2, NAZWA_JB "
                                     "CHAR(252)%1, REGON CHAR(9)%2, ID_JBPLAN INTEGER, NAZWAPLAN CHAR(200)%1, "
                                     "KOD_JBPLAN CHAR(6)%1, TYP_JBPLAN CHAR(2)%2)")
                          .arg(polski, zwykly),
                      QStringLiteral("dmMain-QUELLEXMAP-T1"));
           // The primary key is checked on its own, so a table that already exists without it
           // still gets it.
           n.Zapewnij([&] { return n.JestOgraniczenie(QStringLiteral("QUELLEXMAP_PRIMARY")); },
                      QStringLiteral("ALTER TABLE QUELLEXMAP ADD CONSTRAINT QUELLEXMAP_PRIMARY PRIMARY KEY (IDD)"),
                      QStringLiteral("dmMain-QUELLEXMAP-K2"));
           // IDD is fed from the shared generator GEN_KX rather than a generator of its own.
           n.Katalog().UtworzWyzwalaczId(QStringLiteral("QUELLEXMAP"), QStringLiteral("IDD"),
                                         QStringLiteral("QUELLEXMAP_IDD_TRIG"), QStringLiteral("GEN_KX"), true, true,
                                         true, 0);
         });
}

}  // namespace dmMain
