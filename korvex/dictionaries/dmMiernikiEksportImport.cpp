/*
 * Moves measure data through one XML file of nine in-memory packets: a header, tasks, goals,
 * goal-measure links, values, measure definitions, statements, units and unit-measure assignments.
 * Export gathers task keys for a unit or a statement, adds their ancestors, fills the packets from
 * the database, stamps an installation source id and saves the file, sending it over FTP when a
 * program for that is available. Import loads and checks a file, then in one transaction matches
 * each packet's rows to rows here and writes the key found into ID_ZEWN. Later steps translate
 * references through those keys, and rows that cannot be used get 0, mostly with a log line.
 */
#include "korvex/dictionaries/dmMiernikiEksportImport.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "common/PleaseWait2Frm.h"
#include "common/PrawaKorvexa.h"
#include "common/Util.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/exchange/uImport.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"

namespace {

using db::FieldType;

// Field lists of the file: "NAME:type[:size]"; i integer, s text, d date, t date-time, h time,
// f number, m long text.
const char* const OpisyZbiorow[] = {
    "Rok_budzetowy:s:4 Data_eksportu:t Wersja_Eksport:s:5 Typ_Eksport:s:5 STARTOPER:i LASTOPERMOD:i verBazy:s:20 "
    "verKorvex:s:20 JB:i status:i",
    // NAZWA as wide as the column, so that no name is cut
    "ID_ZADANIA:i ID_JB:i ZAD_PARENT:i TYP_PG:s:1 KOD_Z:s:15 KOD_SUBZ:s:15 NAZWA:s:350 OPIS:m DATA_OD:t DATA_DO:t RODZAJ:s:1 "
    "PRZEPLYW:s:1 WARTOSC_K:f TYP_RF:s:1 STATUS_WPI:i GRUPA_WZP:i ID_INWESTOR:i ID_PROG:i ID_UE:i ID_ZHIST:i DATAH_OD:t "
    "DATAH_DO:t ID_UCHWALY:i ID_DYSP:i ZAD_LEVEL:i KOD_R:s:15 TYP_WPF:i CEL:m KONTO:s:26 LEVEL_NO:i ID_ZEWN:i ID_PARENT:i",
    "ID_CEL:i ID_CHIST:i ID_ZADANIA:i CEL:s:32000 DATA_C:d DATA_OD:d DATA_DO:d ID_SPRAW:i TYP_CELU:i KOD_CELU:s:32 ID_ZEWN:i",
    "ID_MIERNIKI:i ID_CEL:i ID_MIERNIK:i ID_ZEWN:i",
    "ID_MIERNIK_W:i ID_MIERNIKI:i ID_ZADANIA:i WART_T:s:255 WART_I:i WART_F:f WSK_F:f WSK_T:s:255 RODZAJ:i ROKB_P:s:4 DATA_M:d "
    "ID_SPRAW:i TYP_SPRAW:i UWAGI:s:512 ID_ZEWN:i",
    "ID_MIERNIK:i ID_MHIST:i KOD:s:15 NAZWA:s:255 OPIS:s:32000 TYP:i WSK_ALG:i KAT_POM:i JMIARY:s:15 DATA_OD:d DATA_DO:d ID_ZEWN:i",
    "ID_SPRAW:i DATA_S:d DATA_ROZP:t STARTOPER:i DATA_ZATW:d ZATWOPER:i LASTMODIFY:h LASTOPERMOD:i UWAGI:s:32000 TYP_S:i "
    "DATA_DO:d DATA_OD:d NUMER_S:s:128 ID_ZEWN:i",
    "ID_JB:i KOD_JB:s:15 TYP_JB:s:2 SKROT:s:25 NAZWA:s:200 MIASTO:s:40 ULICA:s:40 PNA:s:6 POCZTA:s:40 TEL1:s:20 TEL2:s:20 "
    "TEL3:s:20 KONTAKT:s:80 EMAIL:s:128 UWAGI:m REGON:s:9 REGON2:s:5 WK:s:2 PK:s:2 GK:s:2 GT:s:1 PT:s:1 KIEROWNIK:s:40 "
    "KSIEGOWY:s:40 KIEROWNIK_F:s:40 KSIEGOWY_F:s:40 DPOCZ:d DKON:d NIP:s:13 BANK:s:200 KONTO:s:50 ID_PARENT:i KOD_BESTIA:s:36 "
    "ID_ZEWN:i ID_SRC:i",
    "ID_MIERNIK:i:r ID_MHIST:i:r ID_JB:i:r ID_SRC:i ID_ZEWN_JB:i ID_ZEWN_MIER:i",
};

// Maps the type letter of a field description to a field type; any letter not listed, 'm'
// included, gives Memo.
FieldType TypZOpisu(QChar z) {
  switch (z.unicode()) {
    case 'i': return FieldType::Integer;
    case 's': return FieldType::String;
    case 'd': return FieldType::Date;
    case 't': return FieldType::DateTime;
    case 'h': return FieldType::Time;
    case 'f': return FieldType::Float;
    default: return FieldType::Memo;
  }
}

// Working fields: filled by the import, empty in a written file.
bool PoleRobocze(const db::MemTable& t, const QString& nazwa, bool zadania) {
  Q_UNUSED(t);
  // The prefix test covers ID_ZEWN, ID_ZEWN_JB and ID_ZEWN_MIER. ID_PARENT is a working field only
  // in the tasks packet, because the units packet exports its own ID_PARENT from the database.
  return nazwa.startsWith(QLatin1String("ID_ZEWN")) || (zadania && nazwa == QLatin1String("ID_PARENT"));
}

// A field missing from the dataset reads as a null value, which Int turns into 0, so a packet
// without a column behaves as if the column were empty.
QVariant Wart(const db::Dataset& t, const QString& pole) {
  const db::Field* f = t.findField(pole);
  return f ? f->value() : QVariant();
}

int Int(const db::Dataset& t, const QString& pole) { return Wart(t, pole).toInt(); }

// The own id of a reference: ID_ZEWN of the first file row with that id, 0 when none.
int IdWlasne(db::MemTable& t, const QString& pole, const QVariant& wartosc) {
  if (wartosc.isNull()) return 0;
  return t.lookup(pole, wartosc, QStringLiteral("ID_ZEWN")).toInt();
}

// Changes one field of the current row and posts it at once, so each call is a complete edit.
void UstawPole(db::Dataset& t, const QString& pole, const QVariant& v) {
  t.edit();
  t.fieldByName(pole).setValue(v);
  t.post();
}

QString Cudzyslow(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Parameters of the columns named, from the current row of a file dataset.
QVariantMap ZWiersza(const db::Dataset& t, const QStringList& kolumny) {
  QVariantMap p;
  for (const QString& k : kolumny) p.insert(k, Wart(t, k));
  return p;
}

// Together they build matching column and parameter lists: {"KOD", "NAZWA"} gives "KOD, NAZWA" and
// ":KOD, :NAZWA".
QString ListaKolumn(const QStringList& k) { return k.join(QStringLiteral(", ")); }
QString ListaParametrow(const QStringList& k) { return QLatin1Char(':') + k.join(QStringLiteral(", :")); }

// Columns copied unchanged from a file row. Table keys and links to other packets are left out,
// because each insert adds them itself after translating them to keys of this database.
const QStringList KolumnyCelu = {QStringLiteral("CEL"), QStringLiteral("DATA_C"), QStringLiteral("DATA_OD"), QStringLiteral("DATA_DO"),
                                 QStringLiteral("TYP_CELU"), QStringLiteral("KOD_CELU")};
const QStringList KolumnyMiernika = {QStringLiteral("KOD"), QStringLiteral("NAZWA"), QStringLiteral("OPIS"), QStringLiteral("TYP"),
                                     QStringLiteral("WSK_ALG"), QStringLiteral("KAT_POM"), QStringLiteral("JMIARY"),
                                     QStringLiteral("DATA_OD"), QStringLiteral("DATA_DO")};
const QStringList KolumnyWartosci = {QStringLiteral("WART_T"), QStringLiteral("WART_I"), QStringLiteral("WART_F"), QStringLiteral("WSK_F"),
                                     QStringLiteral("WSK_T"), QStringLiteral("RODZAJ"), QStringLiteral("ROKB_P"), QStringLiteral("DATA_M"),
                                     QStringLiteral("TYP_SPRAW"), QStringLiteral("UWAGI")};
const QStringList KolumnyDokumentu = {QStringLiteral("DATA_S"), QStringLiteral("DATA_ROZP"), QStringLiteral("STARTOPER"),
                                      QStringLiteral("DATA_ZATW"), QStringLiteral("ZATWOPER"), QStringLiteral("LASTMODIFY"),
                                      QStringLiteral("LASTOPERMOD"), QStringLiteral("UWAGI"), QStringLiteral("TYP_S"),
                                      QStringLiteral("DATA_DO"), QStringLiteral("DATA_OD"), QStringLiteral("NUMER_S")};

}  // namespace

// Index i ties together the packet name, the table in ZdefiniujZbiory and the description in
// OpisyZbiorow, so all three lists must keep the same order.
const QStringList TdtmMiernikiEksportImport::NazwyZbiorow = {
    QStringLiteral("NAGLOWEK"),   QStringLiteral("ZADANIA"),    QStringLiteral("CELE"),
    QStringLiteral("MIERNIKI"),   QStringLiteral("MIERNIKI_W"), QStringLiteral("S_MIERNIKI"),
    QStringLiteral("SPR_MIERNIKI"), QStringLiteral("JB"),       QStringLiteral("S_MIERNIKI_JB")};

// The text at index i goes with Flagi[i]: Jednostki raises flags 0 to 5, Zadania raises flag 6,
// and Przyporzadkowania raises flags 7 to 9.
const std::array<QString, TdtmMiernikiEksportImport::LiczbaFlag> TdtmMiernikiEksportImport::TekstyFlag = {
    QStringLiteral("Wystąpiły zadania, do których nie przypisano jednostki budżetowej z powodu braku dopasowanego regonu w słowniku jednostek."),
    QStringLiteral("Wystąpiły zadania, do których nie przypisano jednostki budżetowej z powodu dubletów regonu i braku dopasowanego kodu w słowniku jednostek."),
    QStringLiteral("Wystąpiły zadania, do których nie przypisano jednostki budżetowej z powodu dubletów regonu i kodu w słowniku jednostek."),
    QStringLiteral("Wystąpiły zadania, do których nie przypisano jednostki budżetowej bez regonu z powodu braku dopasowanego kodu w słowniku jednostek."),
    QStringLiteral("Wystąpiły zadania, do których nie przypisano jednostki budżetowej bez regonu z powodu dubletów kodu w słowniku jednostek."),
    QStringLiteral("Wystąpiły zadania, do których nie przypisano jednostki budżetowej z powodu braku regonu i kodu w importowanych danych."),
    QStringLiteral("Uwaga!\nPoddziałania, do których nie przypisano jednostki budżetowej z powodu w/w błędów, zostały pominięte w trakcie importu zadań."),
    QStringLiteral("Wystąpiły jednostki przyporządkowane do miernika z nieintegralnymi identyfikatorami (w importowanym pliku brak wymaganej jednostki i/lub miernika), przyporządkowania te pominięto."),
    QStringLiteral("Wystąpiły jednostki przyporządkowane do miernika z identyfikatorami niedopasowanymi do identyfikatorów w bazie, przyporządkowania te pominięto."),
    QStringLiteral("Wystąpiły jednostki przyporządkowane do miernika z identyfikatorami dopasowanymi do nieistniejących w bazie identyfikatorów, przyporządkowania te pominięto."),
};

// The file pickers are replaceable members. By default they open file dialogs owned by Okno, and
// an empty result means the user cancelled.
TdtmMiernikiEksportImport::TdtmMiernikiEksportImport(db::Connection& polaczenie) : c_(polaczenie) {
  ZdefiniujZbiory();
  WybierzPlikZapisu = [this](const QString& folder, const QString& nazwa) {
    return QFileDialog::getSaveFileName(Okno, QStringLiteral("Zapisz jako..."), QDir(folder).filePath(nazwa),
                                        QStringLiteral("Pliki XML (*.xml)"));
  };
  WybierzPlikOdczytu = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(Okno, QStringLiteral("Otwórz..."), folder, QStringLiteral("Pliki XML (*.xml)"));
  };
}

// An exception leaving a destructor would end the program, so any error from closing the log is
// swallowed.
TdtmMiernikiEksportImport::~TdtmMiernikiEksportImport() {
  try {
    ZamknijLog();
  } catch (...) {
    // closing the log at the end is best effort
  }
}

// Safe to run again: each table is closed and renamed, but fields are added only while it has
// none. For "ID_MIERNIK:i:r" the parts give the name, Integer and required; for "KOD_Z:s:15" they
// give a String of 15 characters, not required. Only string descriptions read the third part as a
// size, and each of them has one.
void TdtmMiernikiEksportImport::ZdefiniujZbiory() {
  db::MemTable* zbiory[] = {&memNaglowek, &memZadania,   &memCele, &memMierniki,   &memMiernikiW,
                            &memSMierniki, &memSprMierniki, &memJB, &memSMiernikiJB};
  // Nine is the length of all three parallel lists.
  for (int i = 0; i < 9; ++i) {
    db::MemTable& t = *zbiory[i];
    t.close();
    t.setName(QStringLiteral("mem") + NazwyZbiorow[i]);
    if (t.fieldCount() == 0) {
      for (const QString& opis : QString::fromLatin1(OpisyZbiorow[i]).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList c = opis.split(QLatin1Char(':'));
        const FieldType typ = TypZOpisu(c[1][0]);
        const bool wymagane = c.size() > 2 && c[2] == QLatin1String("r");
        t.addField(c[0], typ, typ == FieldType::String ? c[2].toInt() : 0, wymagane);
      }
    }
    // Registers the table under its packet name at index i, the index that WczytajPlik and
    // FormatPoprawny later read back.
    XMLDataset.SetDataSet(i, &t, NazwyZbiorow[i]);
  }
}

// ---------------------------------------------------------------- export

void TdtmMiernikiEksportImport::ZbierzRodzicow(QList<int> poprzednie) {
  // Adds the ancestors of the starting tasks to ListaZadan, at most three levels up. Round one
  // looks up the parents of the given keys, and each later round looks up the parents found in the
  // round before. A parent already listed is not queued again, so once no new parent appears the
  // remaining rounds add nothing. Example: task 10 with parent 5, whose parent is 2, adds 5, then
  // 2, then 2's parent if it has one. The list comes by value because the loop appends to
  // ListaZadan, which the callers pass in.
  for (int krok = 0; krok < 3; ++krok) {
    QList<int> nowe;
    // Prepared once and run per key; close() after each key frees it for the next execute().
    db::Statement s(c_, QStringLiteral("select ZAD_PARENT from KX_ZADANIA where ID_ZADANIA = :ID"));
    for (int id : poprzednie) {
      s.setParam(QStringLiteral("ID"), id);
      s.execute();
      while (s.next()) {
        if (s.isNull(0)) continue;
        const int rodzic = s.value(0).toInt();
        if (!ListaZadan.contains(rodzic)) {
          ListaZadan.append(rodzic);
          nowe.append(rodzic);
        }
      }
      s.close();
    }
    poprzednie = nowe;
  }
}

// All tasks of the unit, each once, then their ancestors.
void TdtmMiernikiEksportImport::ZadaniaJednostki(int idJb) {
  ListaZadan.clear();
  db::Statement s(c_, QStringLiteral("select ID_ZADANIA from KX_ZADANIA where ID_JB = :ID"));
  s.setParam(QStringLiteral("ID"), idJb);
  s.execute();
  while (s.next())
    if (!ListaZadan.contains(s.value(0).toInt())) ListaZadan.append(s.value(0).toInt());
  ZbierzRodzicow(ListaZadan);
}

void TdtmMiernikiEksportImport::ZadaniaDokumentu(int idSpraw) {
  ListaZadan.clear();
  db::Statement s(c_, QStringLiteral("select ID_ZADANIA from KX_MIERNIKI_W where ID_SPRAW = :ID"));
  s.setParam(QStringLiteral("ID"), idSpraw);
  s.execute();
  while (s.next())
    if (!s.isNull(0) && !ListaZadan.contains(s.value(0).toInt())) ListaZadan.append(s.value(0).toInt());
  ZbierzRodzicow(ListaZadan);
}

namespace {
// Appends the rows of the statement: each field from the column of its name.
void Dopisz(db::MemTable& t, db::Statement& s, bool zadania) {
  // One table row per statement row. Working fields and ID_SRC stay empty here, since
  // WypelnijWspolne stamps ID_SRC later. A field with no column of its name, or with a null
  // column, stays empty too. The statement is closed at the end so that DopiszDla can execute it
  // again with the next key.
  while (s.next()) {
    t.append();
    for (int i = 0; i < t.fieldCount(); ++i) {
      db::Field& f = t.field(i);
      if (PoleRobocze(t, f.name(), zadania) || f.name() == QLatin1String("ID_SRC")) continue;
      const int k = s.columnIndex(f.name());
      if (k >= 0 && !s.isNull(k)) f.setValue(s.value(k));
    }
    t.post();
  }
  s.close();
}

// Runs a one-parameter query once per key and appends rows in the order of the keys; an empty list
// appends nothing.
void DopiszDla(db::Connection& c, db::MemTable& t, const QString& sql, const QList<int>& ids, bool zadania = false) {
  db::Statement s(c, sql);
  for (int id : ids) {
    s.setParam(QStringLiteral("ID"), id);
    s.execute();
    Dopisz(t, s, zadania);
  }
}

// Keeps each key once, in the order first seen; null values are ignored.
void DodajUnikalny(QList<int>& lista, const QVariant& v) {
  if (v.isNull()) return;
  if (!lista.contains(v.toInt())) lista.append(v.toInt());
}
}  // namespace

// The installation's source id, kept in the Settings section of the session ini under ID_SRC.
// Stored text that parses as an integer of 0 or more is returned. Anything else, empty text
// included, is replaced by a random non-negative value, which is saved so that later calls on this
// installation return the same id.
int TdtmMiernikiEksportImport::ZrodloInstalacji() {
  TProfile& ini = Sesja().Ini;
  ini.setSection(QStringLiteral("Settings"));
  ini.setEntry(QStringLiteral("ID_SRC"));
  bool ok = false;
  const int id = ini.Text().trimmed().toInt(&ok);
  if (ok && id >= 0) return id;
  const int nowy = int(QRandomGenerator::global()->bounded(1978773391));
  ini.setText(QString::number(nowy));
  return nowy;
}

// Empties the header packet and writes its single row: the current year from the main data module,
// the export time, "0" as Wersja_Eksport, the session user in STARTOPER and LASTOPERMOD, and the
// VerDB setting and program version.
void TdtmMiernikiEksportImport::WypelnijNaglowek() {
  memNaglowek.open();
  memNaglowek.emptyTable();
  memNaglowek.append();
  TdtmMain& dm = GlownyModulDanych();
  memNaglowek.fieldByName(QStringLiteral("Rok_budzetowy")).setValue(dm.RokBiezacy());
  memNaglowek.fieldByName(QStringLiteral("Data_eksportu")).setValue(QDateTime::currentDateTime());
  memNaglowek.fieldByName(QStringLiteral("Wersja_Eksport")).setValue(QStringLiteral("0"));
  memNaglowek.fieldByName(QStringLiteral("STARTOPER")).setValue(Sesja().UserID);
  memNaglowek.fieldByName(QStringLiteral("LASTOPERMOD")).setValue(Sesja().UserID);
  memNaglowek.fieldByName(QStringLiteral("verBazy")).setValue(dm.ConfTekst(QStringLiteral("VerDB")));
  memNaglowek.fieldByName(QStringLiteral("verKorvex")).setValue(Main::WersjaProgramu());
  memNaglowek.post();
}

// Tasks, goals, links, values, definitions, units and assignments of the collected lists.
void TdtmMiernikiEksportImport::WypelnijWspolne(bool jednostka, int idSpraw) {
  // Both modes take tasks from ListaZadan and goals from those tasks, then differ in how they
  // reach links and values. For a unit, links come from the goals and values from the links; for a
  // statement, values come from the statement and links from the values. Measure definitions,
  // assignments and units then follow from the lists built here.
  for (db::MemTable* t : {&memZadania, &memCele, &memMierniki, &memMiernikiW, &memSMierniki, &memJB, &memSMiernikiJB}) {
    t->open();
    t->emptyTable();
  }
  memSprMierniki.open();
  // In statement mode EksportujDokument has just filled the statements packet, so it is emptied
  // only for a unit export.
  if (jednostka) memSprMierniki.emptyTable();
  DopiszDla(c_, memZadania, QStringLiteral("select * from KX_ZADANIA where ID_ZADANIA = :ID"), ListaZadan, true);
  DopiszDla(c_, memCele, QStringLiteral("select * from KX_CELE where ID_ZADANIA = :ID"), ListaZadan);
  ListaCelow.clear();
  ListaPowiazan.clear();
  ListaMiernikow.clear();
  for (memCele.first(); !memCele.eof(); memCele.next()) DodajUnikalny(ListaCelow, Wart(memCele, QStringLiteral("ID_CEL")));
  if (jednostka) {
    DopiszDla(c_, memMierniki, QStringLiteral("select * from KX_MIERNIKI where ID_CEL = :ID"), ListaCelow);
    for (memMierniki.first(); !memMierniki.eof(); memMierniki.next()) {
      DodajUnikalny(ListaPowiazan, Wart(memMierniki, QStringLiteral("ID_MIERNIKI")));
      DodajUnikalny(ListaMiernikow, Wart(memMierniki, QStringLiteral("ID_MIERNIK")));
    }
    // Only values outside any statement and with RODZAJ 1 or 4 go into a unit export.
    DopiszDla(c_, memMiernikiW,
              QStringLiteral("select * from KX_MIERNIKI_W where ID_MIERNIKI = :ID and ID_SPRAW is null and RODZAJ in (1, 4)"),
              ListaPowiazan);
  } else {
    DopiszDla(c_, memMiernikiW, QStringLiteral("select * from KX_MIERNIKI_W where ID_SPRAW = :ID"), {idSpraw});
    for (memMiernikiW.first(); !memMiernikiW.eof(); memMiernikiW.next())
      DodajUnikalny(ListaPowiazan, Wart(memMiernikiW, QStringLiteral("ID_MIERNIKI")));
    DopiszDla(c_, memMierniki, QStringLiteral("select * from KX_MIERNIKI where ID_MIERNIKI = :ID"), ListaPowiazan);
    for (memMierniki.first(); !memMierniki.eof(); memMierniki.next()) {
      DodajUnikalny(ListaCelow, Wart(memMierniki, QStringLiteral("ID_CEL")));
      DodajUnikalny(ListaMiernikow, Wart(memMierniki, QStringLiteral("ID_MIERNIK")));
    }
  }
  // Every version row of each measure, since the query filters on ID_MIERNIK only.
  DopiszDla(c_, memSMierniki, QStringLiteral("select * from S_MIERNIKI where ID_MIERNIK = :ID"), ListaMiernikow);
  // assignments of the linked measure versions, and the units of the tasks and assignments
  DopiszDla(c_, memSMiernikiJB,
            QStringLiteral("select distinct j.ID_MIERNIK, j.ID_MHIST, j.ID_JB from S_MIERNIKI_JB j where j.ID_MIERNIK = :ID and "
                           "exists (select 1 from S_MIERNIKI s where s.ID_MIERNIK = j.ID_MIERNIK and s.ID_MHIST = j.ID_MHIST)"),
            ListaMiernikow);
  // Units come both from the tasks and from the assignments, so a unit named only by an assignment
  // is in the file too.
  QList<int> jednostki;
  for (memZadania.first(); !memZadania.eof(); memZadania.next()) DodajUnikalny(jednostki, Wart(memZadania, QStringLiteral("ID_JB")));
  for (memSMiernikiJB.first(); !memSMiernikiJB.eof(); memSMiernikiJB.next())
    DodajUnikalny(jednostki, Wart(memSMiernikiJB, QStringLiteral("ID_JB")));
  DopiszDla(c_, memJB, QStringLiteral("select * from KX_S_JB where ID_JB = :ID"), jednostki);
  // The source id is written only into the units and assignments packets; WczytajPlik reads it
  // back from the first unit row.
  IdZrodla = ZrodloInstalacji();
  for (db::MemTable* t : {&memJB, &memSMiernikiJB})
    for (t->first(); !t->eof(); t->next()) UstawPole(*t, QStringLiteral("ID_SRC"), IdZrodla);
  for (db::MemTable* t : {&memNaglowek, &memZadania, &memCele, &memMierniki, &memMiernikiW, &memSMierniki, &memSprMierniki, &memJB,
                          &memSMiernikiJB})
    t->first();
}

// The waiting window lives in the inner block, so it is gone before ZapiszIWyslij opens the save
// dialog. Returns true only when ZapiszIWyslij returns a path, meaning a file was written and,
// when an FTP program is available, sent.
bool TdtmMiernikiEksportImport::EksportujJednostke() {
  {
    std::unique_ptr<TPleaseWait2Frm> czekaj;
    if (Okno) {
      czekaj = std::make_unique<TPleaseWait2Frm>(Okno);
      czekaj->Pokaz();
    }
    try {
      c_.commit();
      ZadaniaJednostki(JednostkaEksportu);
      WypelnijNaglowek();
      WypelnijWspolne(true, 0);
    } catch (...) {
      Util::OznaczBlad(QStringLiteral("{MiernikiEksport-Jednostka}"));
    }
  }
  return !ZapiszIWyslij().isEmpty();
}

// The statement row is fetched before WypelnijWspolne, which does not empty that packet in this
// mode. The closing message appears only when a file was saved.
void TdtmMiernikiEksportImport::EksportujDokument(int idSpraw) {
  try {
    c_.commit();
    ZadaniaDokumentu(idSpraw);
    WypelnijNaglowek();
    memSprMierniki.open();
    memSprMierniki.emptyTable();
    DopiszDla(c_, memSprMierniki, QStringLiteral("select * from KX_SPR_MIERNIKI where ID_SPRAW = :ID"), {idSpraw});
    WypelnijWspolne(false, idSpraw);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("{MiernikiEksport-Dokument}"));
  }
  if (!ZapiszIWyslij().isEmpty()) Util::KomunikatWgTytulu(QStringLiteral("Zakończono eksport mierników "), QString());
}

namespace {
// Read and write one entry of the session ini; both move the ini's current section and entry.
QString WartoscUstawienia(const QString& sekcja, const QString& klucz) {
  TProfile& ini = Sesja().Ini;
  ini.setSection(sekcja);
  ini.setEntry(klucz);
  return ini.Text();
}
void ZapiszUstawienie(const QString& sekcja, const QString& klucz, const QString& wartosc) {
  TProfile& ini = Sesja().Ini;
  ini.setSection(sekcja);
  ini.setEntry(klucz);
  ini.setText(wartosc);
}

// A blank ExportDir setting is replaced by an Eksport folder under the session's main path, and
// that choice is saved. The folder is created if it is missing.
QString FolderEksportu() {
  QString dir = WartoscUstawienia(QStringLiteral("Eksport wewn"), QStringLiteral("ExportDir"));
  if (dir.trimmed().isEmpty()) {
    dir = QDir(Sesja().MainPath).filePath(QStringLiteral("Eksport"));
    ZapiszUstawienie(QStringLiteral("Eksport wewn"), QStringLiteral("ExportDir"), dir);
  }
  dir = QDir::fromNativeSeparators(dir);
  QDir().mkpath(dir);
  return dir;
}
}  // namespace

// One folder per year and resolution: <export folder>/<NazwaPliku of the current
// year>/Mierniki_<NazwaPliku of NR_U>. NR_U is empty when qryUchwaly is closed or lacks that
// field.
QString TdtmMiernikiEksportImport::KatalogMiernikow() {
  TdtmMain& dm = GlownyModulDanych();
  const QString nrU = dm.qryUchwaly.isActive() && dm.qryUchwaly.findField(QStringLiteral("NR_U"))
                          ? dm.qryUchwaly.fieldByName(QStringLiteral("NR_U")).asString()
                          : QString();
  const QString folder = QDir(FolderEksportu())
                             .filePath(uImport::NazwaPliku(dm.RokBiezacy(), 256) + QLatin1Char('/') + QStringLiteral("Mierniki_") +
                                       uImport::NazwaPliku(nrU, 256));
  QDir().mkpath(folder);
  return folder;
}

// The suggested name is Mierniki_ plus the code of the exported unit when that unit is in the
// units packet, else an earlier DomyslnaNazwaPliku, else Mierniki. A name without an extension
// gets .xml. Returns the path written, or empty when no name was chosen or the save-and-send block
// reported an error.
QString TdtmMiernikiEksportImport::ZapiszIWyslij() {
  const QString folder = KatalogMiernikow();
  if (JednostkaEksportu > 0 && memJB.isActive() && memJB.locate(QStringLiteral("ID_JB"), JednostkaEksportu))
    DomyslnaNazwaPliku = QStringLiteral("Mierniki_") + uImport::NazwaPliku(memJB.fieldByName(QStringLiteral("KOD_JB")).asString(), 256);
  const QString nazwa = WybierzPlikZapisu(folder, DomyslnaNazwaPliku.isEmpty() ? QStringLiteral("Mierniki") : DomyslnaNazwaPliku);
  if (nazwa.isEmpty()) return {};
  QString plik = nazwa;
  if (QFileInfo(plik).suffix().isEmpty()) plik += QStringLiteral(".xml");
  try {
    memJB.first();
    XMLDataset.SaveToFile(plik);
    if (!WyslijPlikFTP(plik)) throw AppError(QStringLiteral("Błąd podczas eksportu"));
  } catch (const std::exception&) {
    Util::KomunikatWgTytuluOkno(Okno, QStringLiteral("Błąd podczas eksportu"), QStringLiteral("BŁĄD"));
    return {};
  }
  return plik;
}

namespace {
QString ProgramFTP() {
  TParamsKX& p = ParamsKX();
  p.Wczytaj();
  return p.ProgFTP;
}
}  // namespace

QString TdtmMiernikiEksportImport::FolderFTPMiernikow() {
  TParamsKX& p = ParamsKX();
  return uImport::FolderZdalny({p.FTPFolderRoot, p.FTPFolder, p.FTPFolderW}, {}, uImport::SlowoUchwala,
                               GlownyModulDanych().RokBiezacy());
}

// With no FTP program available the file counts as sent and only the local copy exists; otherwise
// success means the transfer returned 0.
bool TdtmMiernikiEksportImport::WyslijPlikFTP(const QString& plik) {
  const QString program = ProgramFTP();
  if (!uImport::ProgramFTPDostepny(program)) return true;
  return uImport::WyslijFTP(program, uImport::PlikListyFTP(), {{FolderFTPMiernikow(), QFileInfo(plik).absoluteFilePath()}}) == 0;
}

// Empty when no FTP program is available, which makes WczytajPlik fall back to the open dialog.
QString TdtmMiernikiEksportImport::PobierzPlikFTP() {
  const QString program = ProgramFTP();
  const QString eksport = FolderEksportu();
  if (!uImport::ProgramFTPDostepny(program)) return {};
  return uImport::PobierzFTP(program, uImport::PlikListyFTP(), QString(), eksport, eksport);
}

// ---------------------------------------------------------------- log

bool TdtmMiernikiEksportImport::OtworzLog() {
  // Returns false when logging is off or no log path is set. The file opens once and stays open in
  // append mode. A failure to open switches logging off, so the error is shown once and later
  // messages are dropped.
  if (!LogowanieWlaczone || PlikLogu.isEmpty()) return false;
  if (log_.isOpen()) return true;
  log_.setFileName(PlikLogu);
  if (!log_.open(QIODevice::WriteOnly | QIODevice::Append)) {
    LogowanieWlaczone = false;
    Util::KomunikatWgTytulu(QStringLiteral("Niepowodzenie przy dostępie do pliku LOG."), QStringLiteral("BŁĄD"));
    return false;
  }
  return true;
}

void TdtmMiernikiEksportImport::ZamknijLog() {
  if (log_.isOpen()) log_.close();
}

// The first message after a new log section is preceded by a blank line and a timestamp line. Each
// message is indented two spaces and flushed at once. Any write or flush failure switches logging
// off and closes the file.
void TdtmMiernikiEksportImport::ZapiszKomunikatLogu(const QString& komunikat) {
  if (!OtworzLog()) return;
  bool dobrze = true;
  if (nowaSekcja_) {
    dobrze = Util::DopiszDoPliku(log_, QString()) &&
             Util::DopiszDoPliku(log_, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char(':'));
    nowaSekcja_ = false;
  }
  dobrze = dobrze && Util::DopiszDoPliku(log_, QStringLiteral("  ") + komunikat) && log_.flush();
  if (!dobrze) {
    LogowanieWlaczone = false;
    ZamknijLog();
    Util::KomunikatWgTytulu(QStringLiteral("Niepowodzenie przy zapisie do pliku LOG."), QStringLiteral("BŁĄD"));
  }
}

// ---------------------------------------------------------------- import

bool TdtmMiernikiEksportImport::WczytajPlik(QString plik) {
  // The file comes from the argument, else from an FTP download, else from the open dialog; false
  // means none was picked.
  if (plik.isEmpty()) plik = PobierzPlikFTP();
  if (plik.isEmpty()) plik = WybierzPlikOdczytu(KatalogMiernikow());
  if (plik.isEmpty()) return false;
  if (!QFileInfo(plik).isFile()) throw AppError(QStringLiteral("Błąd: Plik nie istnieje!"));
  // The clean-up works on a copy: the user's file stays as it was.
  QTemporaryDir tymczasowy;
  // The temporary folder and the copy in it are deleted when tymczasowy goes out of scope, after
  // LoadFromFile has read the copy.
  const QString kopia = tymczasowy.filePath(QStringLiteral("import.xml"));
  uImport::UsunZnakiNUL(plik, kopia);
  XMLDataset.LoadFromFile(kopia);
  // A file that fails the check leaves no partial data: every packet it filled is emptied before
  // the error is thrown.
  if (!FormatPoprawny()) {
    for (int i = 0; i < 9; ++i)
      if (XMLDataset.DataSet(i)->isActive()) XMLDataset.DataSet(i)->emptyTable();
    throw AppError(QStringLiteral("Niewłaściwy format danych w importowanym pliku"));
  }
  memJB.first();
  // 0 when the file has no units.
  IdZrodla = memJB.isEmpty() ? 0 : Int(memJB, QStringLiteral("ID_SRC"));
  return true;
}

// The nine packets with the fields and types the export writes.
bool TdtmMiernikiEksportImport::FormatPoprawny() const {
  // Checks names and types only: string sizes and the required mark are not compared, and extra
  // fields in a packet are allowed.
  if (XMLDataset.PacketCount() != 9) return false;
  for (int i = 0; i < 9; ++i) {
    const db::MemTable* t = XMLDataset.DataSet(i);
    if (!t || !t->isActive()) return false;
    for (const QString& opis : QString::fromLatin1(OpisyZbiorow[i]).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QStringList c = opis.split(QLatin1Char(':'));
      const db::Field* f = t->findField(c[0]);
      if (!f || f->type() != TypZOpisu(c[1][0])) return false;
    }
  }
  return true;
}

// One paragraph per raised flag, in index order, after the fixed first sentence.
QString TdtmMiernikiEksportImport::Podsumowanie() const {
  QString tekst = QStringLiteral("Zakończono import mierników bez dokumentu.");
  for (int i = 0; i < LiczbaFlag; ++i)
    if (Flagi[size_t(i)]) tekst += QStringLiteral("\n\n") + TekstyFlag[size_t(i)];
  return tekst;
}

// Flags are cleared for each import, and a new log section opens so this run's messages sit under
// one timestamp. Errors are reported, not rethrown, and the summary is shown either way, titled as
// a warning when any flag is set.
void TdtmMiernikiEksportImport::ImportujBezDokumentu(const QString& plik) {
  if (!WczytajPlik(plik)) return;
  Flagi.fill(false);
  {
    std::unique_ptr<TPleaseWait2Frm> czekaj;
    if (Okno) {
      czekaj = std::make_unique<TPleaseWait2Frm>(Okno);
      czekaj->Pokaz();
    }
    NowaSekcjaLogu();
    try {
      Importuj(false);
    } catch (...) {
      // Closing twice is harmless, since ZamknijLog only closes an open file.
      ZamknijLog();
      Util::OznaczBlad(QStringLiteral("{MiernikiImport-BezDokumentu}"));
    }
    ZamknijLog();
  }
  bool ostrzezenie = false;
  for (bool f : Flagi) ostrzezenie = ostrzezenie || f;
  Util::KomunikatWgTytuluOkno(Okno, Podsumowanie(), ostrzezenie ? QStringLiteral("OSTRZEŻENIE") : QStringLiteral("INFORMACJA"));
}

// Same flow as the import without a statement, but with no waiting window, no new log section and
// only a fixed closing message; the flags raised here are not shown.
void TdtmMiernikiEksportImport::ImportujDokument(const QString& plik) {
  if (!WczytajPlik(plik)) return;
  Flagi.fill(false);
  try {
    Importuj(true);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("{MiernikiImport-Dokument}"));
  }
  Util::KomunikatWgTytulu(QStringLiteral("Zakończono import mierników dla dokumentu "), QString());
}

// Optional progress callback, called with the step's name after each step that ran.
void TdtmMiernikiEksportImport::Krok(const QString& nazwa) {
  if (PoKroku) PoKroku(nazwa);
}

// All steps in one transaction: committed whole or rolled back whole.
void TdtmMiernikiEksportImport::Importuj(bool dokument) {
  // statements only with a statement, assignments only without one
  struct Krok_ {
    const char* nazwa;
    void (TdtmMiernikiEksportImport::*krok)();
    int tylko;  // 0 both, 1 with a statement, 2 without
  };
  // Order matters: statements and units are matched before the tasks and goals that refer to them,
  // goals and measure definitions before the links between them, and links before values. Each
  // step reads the ID_ZEWN keys that earlier steps wrote.
  static const Krok_ kroki[] = {
      {"dokumenty", &TdtmMiernikiEksportImport::Dokumenty, 1},
      {"jednostki", &TdtmMiernikiEksportImport::Jednostki, 0},
      {"zadania", &TdtmMiernikiEksportImport::Zadania, 0},
      {"cele", &TdtmMiernikiEksportImport::Cele, 0},
      {"mierniki", &TdtmMiernikiEksportImport::Mierniki, 0},
      {"przyporzadkowania", &TdtmMiernikiEksportImport::Przyporzadkowania, 2},
      {"powiazania", &TdtmMiernikiEksportImport::Powiazania, 0},
      {"wartosci", &TdtmMiernikiEksportImport::Wartosci, 0},
  };
  // Committing first means a rollback undoes only the import's own changes.
  c_.commit();
  try {
    for (const Krok_& k : kroki) {
      if ((k.tylko == 1 && !dokument) || (k.tylko == 2 && dokument)) continue;
      (this->*k.krok)();
      Krok(QLatin1String(k.nazwa));
    }
    c_.commit();
  } catch (...) {
    try {
      c_.rollback();
    } catch (...) {
      // the step's error is the one to show
    }
    throw;
  }
}

// Unit 0 (no unit) is always allowed. The access level comes from the UprawnienieDoJednostki
// callback of dmSlwB when it is set, else from dmMain; only write or full access allows saving.
bool TdtmMiernikiEksportImport::MozeZapisac(int idJb) {
  if (idJb == 0) return true;
  const auto& prawa = dmSlwB::Powiazania().UprawnienieDoJednostki;
  const int poziom = prawa ? prawa(idJb) : dmMain::UprawnienieDoJednostki(idJb);
  return poziom == dmMain::DostepZapis || poziom == dmMain::DostepPelny;
}

namespace {
// Number of rows and the first key of a select of keys.
std::pair<int, int> Ile(db::Connection& c, const QString& sql, const QVariantMap& p) {
  // Reads all rows to count them; no rows gives {0, 0}.
  db::Statement s(c, sql);
  s.setParams(p);
  s.execute();
  int n = 0, pierwszy = 0;
  while (s.next()) {
    if (n == 0) pierwszy = s.value(0).toInt();
    ++n;
  }
  return {n, pierwszy};
}
}  // namespace

// Matches each file unit to a unit of this database that is valid today (DPOCZ empty or not after
// today, DKON empty or not before today) and writes its key, or 0, into ID_ZEWN. A unit with a
// REGON is looked up by REGON and REGON2, or by an empty REGON2 when the file has none, and its
// code narrows several matches. A unit without a REGON is looked up by code among units without a
// REGON. Each failure raises its own flag, 0 to 5, and writes a log line.
void TdtmMiernikiEksportImport::Jednostki() {
  const QString waznaDzis = QStringLiteral(" and (DPOCZ is null or DPOCZ <= :DZIS) and (DKON is null or DKON >= :DZIS)");
  const QDate dzis = QDate::currentDate();
  for (memJB.first(); !memJB.eof(); memJB.next()) {
    const QString regon = Wart(memJB, QStringLiteral("REGON")).toString().trimmed();
    const QString regon2 = Wart(memJB, QStringLiteral("REGON2")).toString().trimmed();
    const QString kod = Wart(memJB, QStringLiteral("KOD_JB")).toString().trimmed();
    // Only joins the two parts for log messages.
    const QString r = (regon + regon2).trimmed();
    int wynik = 0;
    if (!regon.isEmpty()) {
      const auto [n, id] =
          regon2.isEmpty()
              ? Ile(c_, QStringLiteral("select ID_JB from KX_S_JB where REGON = :R and coalesce(REGON2, '') = ''") + waznaDzis,
                    {{QStringLiteral("R"), regon}, {QStringLiteral("DZIS"), dzis}})
              : Ile(c_, QStringLiteral("select ID_JB from KX_S_JB where REGON = :R and REGON2 = :R2") + waznaDzis,
                    {{QStringLiteral("R"), regon}, {QStringLiteral("R2"), regon2}, {QStringLiteral("DZIS"), dzis}});
      if (n == 0) {
        Flagi[0] = true;
        ZapiszKomunikatLogu(QStringLiteral("W bazie brak JB z regonem=") + Cudzyslow(r));
      } else if (n == 1) {
        wynik = id;
      } else if (!kod.isEmpty()) {
        const auto [n2, id2] = Ile(c_,
                                   QStringLiteral("select ID_JB from KX_S_JB where coalesce(REGON, '') = :R and coalesce(REGON2, '') "
                                                  "= :R2 and coalesce(KOD_JB, '') = :K") +
                                       waznaDzis,
                                   {{QStringLiteral("R"), regon},
                                    {QStringLiteral("R2"), regon2},
                                    {QStringLiteral("K"), kod},
                                    {QStringLiteral("DZIS"), dzis}});
        if (n2 == 1) {
          wynik = id2;
        } else if (n2 == 0) {
          Flagi[1] = true;
          ZapiszKomunikatLogu(QStringLiteral("W bazie brak JB, która ma jednocześnie regon=") + Cudzyslow(r) + QStringLiteral(" i kod=") +
                              Cudzyslow(kod));
        } else {
          Flagi[2] = true;
          ZapiszKomunikatLogu(QStringLiteral("W bazie jest wiele JB, które mają jednocześnie regon=") + Cudzyslow(r) +
                              QStringLiteral(" i kod = ") + Cudzyslow(kod));
        }
      }
    } else if (!kod.isEmpty()) {
      const auto [n, id] = Ile(c_, QStringLiteral("select ID_JB from KX_S_JB where KOD_JB = :K and coalesce(REGON, '') = ''") + waznaDzis,
                               {{QStringLiteral("K"), kod}, {QStringLiteral("DZIS"), dzis}});
      if (n == 1) {
        wynik = id;
      } else if (n == 0) {
        Flagi[3] = true;
        ZapiszKomunikatLogu(QStringLiteral("W bazie brak JB, która nie ma regonu i ma kod=") + Cudzyslow(kod));
      } else {
        Flagi[4] = true;
        ZapiszKomunikatLogu(QStringLiteral("W bazie jest wiele JB, które nie mają regonu i mają kod=") + Cudzyslow(kod));
      }
    } else {
      Flagi[5] = true;
      ZapiszKomunikatLogu(QStringLiteral("W importowanych danych brak regonu i kodu JB."));
    }
    // 0 here makes the tasks of this unit count as having no unit in Zadania.
    UstawPole(memJB, QStringLiteral("ID_ZEWN"), wynik);
  }
}

// Statements are matched by NUMER_S alone. An existing one is reused unchanged; a missing one is
// inserted under a new GEN_KX key with the file's columns.
void TdtmMiernikiEksportImport::Dokumenty() {
  for (memSprMierniki.first(); !memSprMierniki.eof(); memSprMierniki.next()) {
    const QVariant wlasny = c_.value(QStringLiteral("select first 1 ID_SPRAW from KX_SPR_MIERNIKI where NUMER_S = :N"),
                                     {{QStringLiteral("N"), Wart(memSprMierniki, QStringLiteral("NUMER_S"))}});
    int id = wlasny.toInt();
    if (wlasny.isNull()) {
      id = int(c_.generatorValue(QStringLiteral("GEN_KX")));
      QVariantMap p = ZWiersza(memSprMierniki, KolumnyDokumentu);
      p.insert(QStringLiteral("ID_SPRAW"), id);
      c_.execute(QStringLiteral("insert into KX_SPR_MIERNIKI (ID_SPRAW, ") + ListaKolumn(KolumnyDokumentu) + QStringLiteral(") values (:ID_SPRAW, ") +
                     ListaParametrow(KolumnyDokumentu) + QLatin1Char(')'),
                 p);
    }
    UstawPole(memSprMierniki, QStringLiteral("ID_ZEWN"), id);
  }
}

// Three passes over the sorted task rows, with ID_ZEWN as state: -1 waiting, 0 skipped, above 0
// the task key here. Pass one takes tasks whose version already exists here, pass two adds new
// versions or new tasks, and pass three links new tasks to their parents.
void TdtmMiernikiEksportImport::Zadania() {
  db::MemTable typy, programy;
  {
    // Type and program dictionaries are copied into memory tables and handed to the uImport
    // helpers that insert versions and tasks.
    db::Statement s(c_, QStringLiteral("select * from KX_S_TYPY_WPF"));
    s.execute();
    typy.addField(QStringLiteral("ID"), FieldType::Integer);
    typy.addField(QStringLiteral("KOD"), FieldType::String, 15);
    typy.open();
    Dopisz(typy, s, false);
  }
  {
    db::Statement s(c_, QStringLiteral("select * from KX_S_PROGRAMY_WPI"));
    s.execute();
    programy.addField(QStringLiteral("ID_PROG"), FieldType::Integer);
    programy.addField(QStringLiteral("KOD"), FieldType::String, 6);
    programy.open();
    Dopisz(programy, s, false);
  }
  // In the order of the file's tasks and versions, so that a later version finds the earlier one.
  memZadania.setSortFields(QStringLiteral("ID_ZADANIA;ID_ZHIST"));
  auto wlasnaJednostka = [this] { return IdWlasne(memJB, QStringLiteral("ID_JB"), Wart(memZadania, QStringLiteral("ID_JB"))); };
  // Deletes earlier mappings for this source, file task and file version before uImport adds the
  // new one, so a repeated import does not stack them, then records the own key in ID_ZEWN.
  auto mapuj = [this](int wlasne, int wlasnyZhist) {
    c_.execute(QStringLiteral("delete from KX_MAPOWANIE where ID_ZRODLA = :S and ID_ZEWN = :Z and ID_ZHIST_Z = :H"),
               {{QStringLiteral("S"), IdZrodla},
                {QStringLiteral("Z"), Wart(memZadania, QStringLiteral("ID_ZADANIA"))},
                {QStringLiteral("H"), Wart(memZadania, QStringLiteral("ID_ZHIST"))}});
    uImport::DodajMapowanieZadania(c_, memZadania, wlasne, wlasnyZhist, IdZrodla);
    UstawPole(memZadania, QStringLiteral("ID_ZEWN"), wlasne);
  };
  auto klucz = [this](int jb) {
    return QVariantMap{{QStringLiteral("K"), Wart(memZadania, QStringLiteral("KOD_Z"))},
                       {QStringLiteral("P"), Wart(memZadania, QStringLiteral("PRZEPLYW"))},
                       {QStringLiteral("L"), Wart(memZadania, QStringLiteral("ZAD_LEVEL"))},
                       {QStringLiteral("J"), jb}};
  };
  // The identity of a task here: code, flow and level compared with nulls counted as equal, plus
  // the unit. Pass one adds the version to it.
  const QString szukaj = QStringLiteral(
      "select ID_ZADANIA from KX_ZADANIA where KOD_Z is not distinct from cast(:K as varchar(15)) and PRZEPLYW is not distinct from "
      "cast(:P as char(1)) and ZAD_LEVEL is not distinct from cast(:L as integer) and ID_JB = :J");
  // 1. tasks of this version already here
  for (memZadania.first(); !memZadania.eof(); memZadania.next()) {
    const int jb = wlasnaJednostka();
    QVariantMap p = klucz(jb);
    p.insert(QStringLiteral("H"), Wart(memZadania, QStringLiteral("ID_ZHIST")));
    const QVariant id = c_.value(szukaj + QStringLiteral(" and ID_ZHIST = :H"), p);
    // A task not found waits for pass two; one found in a unit without write access is skipped
    // with 0.
    if (id.isNull()) {
      UstawPole(memZadania, QStringLiteral("ID_ZEWN"), -1);
    } else if (!MozeZapisac(jb)) {
      UstawPole(memZadania, QStringLiteral("ID_ZEWN"), 0);
      ZapiszKomunikatLogu(QStringLiteral("Pominięto zadanie: %1+%2/%3 z powodu braku uprawnień do zapisu w JB")
                              .arg(Wart(memZadania, QStringLiteral("ID_ZADANIA")).toString(),
                                   Wart(memZadania, QStringLiteral("ID_ZHIST")).toString(),
                                   Cudzyslow(Wart(memZadania, QStringLiteral("KOD_Z")).toString())));
    } else {
      mapuj(id.toInt(), Int(memZadania, QStringLiteral("ID_ZHIST")));
    }
  }
  // 2. the rest: a new version of a task known here under another version, else a new task
  int pierwszeNowe = 0;
  for (memZadania.first(); !memZadania.eof(); memZadania.next()) {
    if (Int(memZadania, QStringLiteral("ID_ZEWN")) != -1) continue;
    const int jb = wlasnaJednostka();
    const QString opis = QStringLiteral("%1+%2/%3").arg(Wart(memZadania, QStringLiteral("ID_ZADANIA")).toString(),
                                                        Wart(memZadania, QStringLiteral("ID_ZHIST")).toString(),
                                                        Cudzyslow(Wart(memZadania, QStringLiteral("KOD_Z")).toString()));
    // A lowest-level task whose unit was not matched is skipped and raises flag 6.
    if (jb == 0 && Int(memZadania, QStringLiteral("LEVEL_NO")) == 0 && Int(memZadania, QStringLiteral("ZAD_LEVEL")) == 1) {
      Flagi[6] = true;
      UstawPole(memZadania, QStringLiteral("ID_ZEWN"), 0);
      ZapiszKomunikatLogu(QStringLiteral("Pominięto zadanie najniższego poziomu: ") + opis +
                          QStringLiteral(" z powodu braku JB lub braku uzgodnionej JB"));
      continue;
    }
    if (!MozeZapisac(jb)) {
      UstawPole(memZadania, QStringLiteral("ID_ZEWN"), 0);
      ZapiszKomunikatLogu(QStringLiteral("Pominięto zadanie: ") + opis + QStringLiteral(" z powodu braku uprawnień do zapisu w JB"));
      continue;
    }
    // Found under another version means a new version of the task found; otherwise a whole new
    // task is added, and pierwszeNowe keeps the key of the first new task.
    const QVariant inna = c_.value(szukaj, klucz(jb));
    if (!inna.isNull()) {
      const int id = uImport::DodajWersjeZadania(c_, memZadania, inna.toInt(), &typy, &programy, jb);
      mapuj(id, Int(memZadania, QStringLiteral("ID_ZHIST")));
    } else {
      const int id = uImport::DodajZadanie(c_, memZadania, &typy, jb, &programy);
      if (pierwszeNowe == 0) pierwszeNowe = id;
      mapuj(id, Int(memZadania, QStringLiteral("ID_ZHIST")));
    }
  }
  // 3. parents of the inserted tasks
  for (memZadania.first(); !memZadania.eof(); memZadania.next()) {
    // Translates the file parent key into the key here through the parent's own file row; a parent
    // not in the file gives a null ID_PARENT, which is read later as 0.
    const QVariant rodzic = Wart(memZadania, QStringLiteral("ZAD_PARENT"));
    if (rodzic.isNull() || rodzic.toInt() == 0) continue;
    UstawPole(memZadania, QStringLiteral("ID_PARENT"), memZadania.lookup(QStringLiteral("ID_ZADANIA"), rodzic, QStringLiteral("ID_ZEWN")));
  }
  // Only rows whose key is at or above the first new task are updated, which relies on GEN_KX keys
  // rising; with no new task no parent is written.
  if (pierwszeNowe > 0) {
    for (memZadania.first(); !memZadania.eof(); memZadania.next()) {
      if (Int(memZadania, QStringLiteral("ID_ZEWN")) >= pierwszeNowe && Int(memZadania, QStringLiteral("ID_PARENT")) > 0)
        c_.execute(QStringLiteral("update KX_ZADANIA set ZAD_PARENT = :P where ID_ZADANIA = :ID"),
                   {{QStringLiteral("P"), Int(memZadania, QStringLiteral("ID_PARENT"))},
                    {QStringLiteral("ID"), Int(memZadania, QStringLiteral("ID_ZEWN"))}});
    }
  }
  // Clears the sort so that later steps see the packet unsorted.
  memZadania.setSortFields(QString());
}

// Follows the same three passes as Mierniki: match by own task, file version ID_CHIST and
// KOD_CELU; else add a new version of a goal found by task and code alone; else add a new goal
// with version 0. Goals of an unmatched task are skipped with 0.
void TdtmMiernikiEksportImport::Cele() {
  const QString opis = QStringLiteral("%1+%2");
  for (memCele.first(); !memCele.eof(); memCele.next()) {
    const int zadanie = IdWlasne(memZadania, QStringLiteral("ID_ZADANIA"), Wart(memCele, QStringLiteral("ID_ZADANIA")));
    if (zadanie <= 0) {
      UstawPole(memCele, QStringLiteral("ID_ZEWN"), 0);
      ZapiszKomunikatLogu(QStringLiteral("Pominięto cel: ") + opis.arg(Wart(memCele, QStringLiteral("ID_CEL")).toString(),
                                                                      Wart(memCele, QStringLiteral("ID_CHIST")).toString()) +
                          QStringLiteral(" z powodu braku uzgodnionego zadania"));
      continue;
    }
    const QVariant id = c_.value(QStringLiteral("select first 1 ID_CEL from KX_CELE where ID_ZADANIA = :Z and ID_CHIST = :H and "
                                                "KOD_CELU is not distinct from cast(:K as varchar(32))"),
                                 {{QStringLiteral("Z"), zadanie},
                                  {QStringLiteral("H"), Wart(memCele, QStringLiteral("ID_CHIST"))},
                                  {QStringLiteral("K"), Wart(memCele, QStringLiteral("KOD_CELU"))}});
    UstawPole(memCele, QStringLiteral("ID_ZEWN"), id.isNull() ? -1 : id.toInt());
  }
  // ID_SPRAW is the statement key here; it is 0 when the goal has none or its statement was not
  // matched.
  auto wstaw = [this](int idCel, const QVariant& chist, int zadanie) {
    QVariantMap p = ZWiersza(memCele, KolumnyCelu);
    p.insert(QStringLiteral("ID_CEL"), idCel);
    p.insert(QStringLiteral("ID_CHIST"), chist);
    p.insert(QStringLiteral("ID_ZADANIA"), zadanie);
    const int dok = IdWlasne(memSprMierniki, QStringLiteral("ID_SPRAW"), Wart(memCele, QStringLiteral("ID_SPRAW")));
    p.insert(QStringLiteral("ID_SPRAW"), dok);
    c_.execute(QStringLiteral("insert into KX_CELE (ID_CEL, ID_CHIST, ID_ZADANIA, ID_SPRAW, ") + ListaKolumn(KolumnyCelu) +
                   QStringLiteral(") values (:ID_CEL, :ID_CHIST, :ID_ZADANIA, :ID_SPRAW, ") + ListaParametrow(KolumnyCelu) +
                   QLatin1Char(')'),
               p);
    UstawPole(memCele, QStringLiteral("ID_ZEWN"), idCel);
  };
  // a new version of a goal known here under another version
  for (memCele.first(); !memCele.eof(); memCele.next()) {
    if (Int(memCele, QStringLiteral("ID_ZEWN")) != -1) continue;
    const int zadanie = IdWlasne(memZadania, QStringLiteral("ID_ZADANIA"), Wart(memCele, QStringLiteral("ID_ZADANIA")));
    const QVariant id = c_.value(
        QStringLiteral("select first 1 ID_CEL from KX_CELE where ID_ZADANIA = :Z and KOD_CELU is not distinct from cast(:K as varchar(32))"),
        {{QStringLiteral("Z"), zadanie}, {QStringLiteral("K"), Wart(memCele, QStringLiteral("KOD_CELU"))}});
    if (!id.isNull()) wstaw(id.toInt(), Wart(memCele, QStringLiteral("ID_CHIST")), zadanie);
  }
  // The rows still at -1 always have a matched task, since pass one sets 0 for the others.
  for (memCele.first(); !memCele.eof(); memCele.next()) {
    if (Int(memCele, QStringLiteral("ID_ZEWN")) != -1) continue;
    const int zadanie = IdWlasne(memZadania, QStringLiteral("ID_ZADANIA"), Wart(memCele, QStringLiteral("ID_ZADANIA")));
    wstaw(int(c_.generatorValue(QStringLiteral("GEN_KX"))), 0, zadanie);
  }
}

// Measure versions are matched by KOD and ID_MHIST. A code known under another version gets a new
// version row with the existing ID_MIERNIK and the file's ID_MHIST; anything else becomes a new
// measure with version 0.
void TdtmMiernikiEksportImport::Mierniki() {
  for (memSMierniki.first(); !memSMierniki.eof(); memSMierniki.next()) {
    const QVariant id = c_.value(
        QStringLiteral("select first 1 ID_MIERNIK from S_MIERNIKI where KOD is not distinct from cast(:K as varchar(15)) and ID_MHIST = :H"),
        {{QStringLiteral("K"), Wart(memSMierniki, QStringLiteral("KOD"))}, {QStringLiteral("H"), Wart(memSMierniki, QStringLiteral("ID_MHIST"))}});
    UstawPole(memSMierniki, QStringLiteral("ID_ZEWN"), id.isNull() ? -1 : id.toInt());
  }
  auto wstaw = [this](int id, const QVariant& mhist) {
    QVariantMap p = ZWiersza(memSMierniki, KolumnyMiernika);
    p.insert(QStringLiteral("ID_MIERNIK"), id);
    p.insert(QStringLiteral("ID_MHIST"), mhist);
    c_.execute(QStringLiteral("insert into S_MIERNIKI (ID_MIERNIK, ID_MHIST, ") + ListaKolumn(KolumnyMiernika) +
                   QStringLiteral(") values (:ID_MIERNIK, :ID_MHIST, ") + ListaParametrow(KolumnyMiernika) + QLatin1Char(')'),
               p);
    UstawPole(memSMierniki, QStringLiteral("ID_ZEWN"), id);
  };
  for (memSMierniki.first(); !memSMierniki.eof(); memSMierniki.next()) {
    if (Int(memSMierniki, QStringLiteral("ID_ZEWN")) != -1) continue;
    const QVariant id = c_.value(QStringLiteral("select first 1 ID_MIERNIK from S_MIERNIKI where KOD is not distinct from cast(:K as varchar(15))"),
                                 {{QStringLiteral("K"), Wart(memSMierniki, QStringLiteral("KOD"))}});
    if (!id.isNull()) wstaw(id.toInt(), Wart(memSMierniki, QStringLiteral("ID_MHIST")));
  }
  for (memSMierniki.first(); !memSMierniki.eof(); memSMierniki.next()) {
    if (Int(memSMierniki, QStringLiteral("ID_ZEWN")) != -1) continue;
    wstaw(int(c_.generatorValue(QStringLiteral("GEN_KX"))), 0);
  }
}

// Each assignment is checked in this order: both ends present in the file (-2 marks a missing end,
// flag 7), both ends matched here (flag 8), both keys existing in the database (flag 9), and write
// access to the unit (no flag). Only then is it inserted.
void TdtmMiernikiEksportImport::Przyporzadkowania() {
  for (memSMiernikiJB.first(); !memSMiernikiJB.eof(); memSMiernikiJB.next()) {
    const QVariant m = Wart(memSMiernikiJB, QStringLiteral("ID_MIERNIK")), h = Wart(memSMiernikiJB, QStringLiteral("ID_MHIST")),
                   jb = Wart(memSMiernikiJB, QStringLiteral("ID_JB"));
    const bool jestM = memSMierniki.locate(QStringLiteral("ID_MIERNIK;ID_MHIST"), {m, h});
    const int wlasnyM = jestM ? Int(memSMierniki, QStringLiteral("ID_ZEWN")) : -2;
    const bool jestJ = memJB.locate(QStringLiteral("ID_JB"), jb);
    const int wlasnaJ = jestJ ? Int(memJB, QStringLiteral("ID_ZEWN")) : -2;
    memSMiernikiJB.edit();
    memSMiernikiJB.fieldByName(QStringLiteral("ID_ZEWN_MIER")).setValue(wlasnyM);
    memSMiernikiJB.fieldByName(QStringLiteral("ID_ZEWN_JB")).setValue(wlasnaJ);
    memSMiernikiJB.post();
    const QString przed = QStringLiteral("Pominięto przyporządkowanie JB: ") + jb.toString();
    const QString miernik = m.toString() + QLatin1Char('+') + h.toString();
    if (wlasnyM == -2 || wlasnaJ == -2) {
      Flagi[7] = true;
      ZapiszKomunikatLogu(przed + QStringLiteral(" do miernika: ") + miernik + QStringLiteral(" z powodu nieintegralnych danych w pliku XML"));
    } else if (wlasnyM <= 0 || wlasnaJ <= 0) {
      Flagi[8] = true;
      ZapiszKomunikatLogu(przed + QStringLiteral(" do miernika: ") + miernik + QStringLiteral(" z powodu braku uzgodnienia JB i/lub miernika"));
    } else if (c_.value(QStringLiteral("select count(*) from KX_S_JB where ID_JB = :J"), {{QStringLiteral("J"), wlasnaJ}}).toInt() == 0) {
      Flagi[9] = true;
      ZapiszKomunikatLogu(przed + QLatin1Char('/') + QString::number(wlasnaJ) + QStringLiteral(" do miernika: ") + miernik +
                          QStringLiteral(" z powodu braku uzgodnionej JB"));
    } else if (c_.value(QStringLiteral("select count(*) from S_MIERNIKI where ID_MIERNIK = :M"), {{QStringLiteral("M"), wlasnyM}}).toInt() == 0) {
      Flagi[9] = true;
      ZapiszKomunikatLogu(przed + QStringLiteral(" do miernika: ") + miernik + QLatin1Char('/') + QString::number(wlasnyM) +
                          QStringLiteral(" z powodu braku uzgodnionego miernika"));
    } else if (!MozeZapisac(wlasnaJ)) {
      ZapiszKomunikatLogu(przed + QStringLiteral(" do miernika: ") + miernik + QStringLiteral(" z powodu braku uprawnień do zapisu w JB"));
    } else {
      // Inserts one row for each version of the own measure not yet assigned to the unit, so
      // repeating the import adds nothing.
      c_.execute(QStringLiteral("insert into S_MIERNIKI_JB (ID, ID_MIERNIK, ID_MHIST, ID_JB) select 0, s.ID_MIERNIK, s.ID_MHIST, "
                                "cast(:J as integer) from S_MIERNIKI s where s.ID_MIERNIK = :M and not exists (select 1 from "
                                "S_MIERNIKI_JB j where j.ID_MIERNIK = s.ID_MIERNIK and j.ID_MHIST = s.ID_MHIST and j.ID_JB = :J)"),
                 {{QStringLiteral("J"), wlasnaJ}, {QStringLiteral("M"), wlasnyM}});
    }
  }
}

// A goal-measure link is reused when the pair already exists here, else it is inserted under a new
// GEN_KX key; links whose goal or measure is unmatched get 0. The measure key comes from the first
// file row with that ID_MIERNIK.
void TdtmMiernikiEksportImport::Powiazania() {
  for (memMierniki.first(); !memMierniki.eof(); memMierniki.next()) {
    const int cel = IdWlasne(memCele, QStringLiteral("ID_CEL"), Wart(memMierniki, QStringLiteral("ID_CEL")));
    const int miernik = IdWlasne(memSMierniki, QStringLiteral("ID_MIERNIK"), Wart(memMierniki, QStringLiteral("ID_MIERNIK")));
    if (cel <= 0 || miernik <= 0) {
      UstawPole(memMierniki, QStringLiteral("ID_ZEWN"), 0);
      ZapiszKomunikatLogu(QStringLiteral("Pominięto powiązanie celu z miernikiem: %1 z powodu braku uzgodnionego celu i/lub miernika")
                              .arg(Wart(memMierniki, QStringLiteral("ID_MIERNIKI")).toString()));
      continue;
    }
    QVariant id = c_.value(QStringLiteral("select first 1 ID_MIERNIKI from KX_MIERNIKI where ID_CEL = :C and ID_MIERNIK = :M"),
                           {{QStringLiteral("C"), cel}, {QStringLiteral("M"), miernik}});
    if (id.isNull()) {
      id = c_.generatorValue(QStringLiteral("GEN_KX"));
      c_.execute(QStringLiteral("insert into KX_MIERNIKI (ID_MIERNIKI, ID_CEL, ID_MIERNIK) values (:ID, :C, :M)"),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("C"), cel}, {QStringLiteral("M"), miernik}});
    }
    UstawPole(memMierniki, QStringLiteral("ID_ZEWN"), id.toInt());
  }
}

// A value tied to a statement (ID_SPRAW 1 or more) is matched by task, link, statement, RODZAJ and
// DATA_M; any other value by task, link and RODZAJ. A match is overwritten with the file's
// columns; otherwise a new row is inserted.
void TdtmMiernikiEksportImport::Wartosci() {
  for (memMiernikiW.first(); !memMiernikiW.eof(); memMiernikiW.next()) {
    const int zadanie = IdWlasne(memZadania, QStringLiteral("ID_ZADANIA"), Wart(memMiernikiW, QStringLiteral("ID_ZADANIA")));
    const int powiazanie = IdWlasne(memMierniki, QStringLiteral("ID_MIERNIKI"), Wart(memMiernikiW, QStringLiteral("ID_MIERNIKI")));
    const bool zDokumentu = Int(memMiernikiW, QStringLiteral("ID_SPRAW")) >= 1;
    const int dokument = zDokumentu ? IdWlasne(memSprMierniki, QStringLiteral("ID_SPRAW"), Wart(memMiernikiW, QStringLiteral("ID_SPRAW"))) : 0;
    if (zadanie <= 0 || powiazanie <= 0) {
      UstawPole(memMiernikiW, QStringLiteral("ID_ZEWN"), 0);
      ZapiszKomunikatLogu(QStringLiteral("Pominięto wartość miernika: %1 z powodu braku uzgodnionego zadania i/lub powiązania z miernikiem")
                              .arg(Wart(memMiernikiW, QStringLiteral("ID_MIERNIK_W")).toString()));
      continue;
    }
    QVariantMap p = ZWiersza(memMiernikiW, KolumnyWartosci);
    p.insert(QStringLiteral("ID_ZADANIA"), zadanie);
    p.insert(QStringLiteral("ID_MIERNIKI"), powiazanie);
    QVariant id;
    if (zDokumentu) {
      id = c_.value(QStringLiteral("select first 1 ID_MIERNIK_W from KX_MIERNIKI_W where ID_ZADANIA = :Z and ID_MIERNIKI = :M and "
                                   "ID_SPRAW = :S and RODZAJ is not distinct from cast(:R as integer) and DATA_M is not distinct from "
                                   "cast(:D as date)"),
                    {{QStringLiteral("Z"), zadanie},
                     {QStringLiteral("M"), powiazanie},
                     {QStringLiteral("S"), dokument},
                     {QStringLiteral("R"), p.value(QStringLiteral("RODZAJ"))},
                     {QStringLiteral("D"), p.value(QStringLiteral("DATA_M"))}});
    } else {
      id = c_.value(QStringLiteral("select first 1 ID_MIERNIK_W from KX_MIERNIKI_W where ID_ZADANIA = :Z and ID_MIERNIKI = :M and "
                                   "RODZAJ is not distinct from cast(:R as integer)"),
                    {{QStringLiteral("Z"), zadanie}, {QStringLiteral("M"), powiazanie}, {QStringLiteral("R"), p.value(QStringLiteral("RODZAJ"))}});
    }
    if (!id.isNull()) {
      QStringList ustaw;
      for (const QString& k : KolumnyWartosci) ustaw << k + QStringLiteral(" = :") + k;
      p.insert(QStringLiteral("ID"), id);
      c_.execute(QStringLiteral("update KX_MIERNIKI_W set ID_ZADANIA = :ID_ZADANIA, ID_MIERNIKI = :ID_MIERNIKI, ") +
                     ustaw.join(QStringLiteral(", ")) + QStringLiteral(" where ID_MIERNIK_W = :ID"),
                 p);
    } else {
      id = c_.generatorValue(QStringLiteral("GEN_KX"));
      p.insert(QStringLiteral("ID_MIERNIK_W"), id);
      // a value of no statement stays without one, so that the next export finds it
      p.insert(QStringLiteral("ID_SPRAW"), zDokumentu ? QVariant(dokument) : QVariant());
      c_.execute(QStringLiteral("insert into KX_MIERNIKI_W (ID_MIERNIK_W, ID_ZADANIA, ID_MIERNIKI, ID_SPRAW, ") +
                     ListaKolumn(KolumnyWartosci) + QStringLiteral(") values (:ID_MIERNIK_W, :ID_ZADANIA, :ID_MIERNIKI, :ID_SPRAW, ") +
                     ListaParametrow(KolumnyWartosci) + QLatin1Char(')'),
                 p);
    }
    UstawPole(memMiernikiW, QStringLiteral("ID_ZEWN"), id.toInt());
  }
}
