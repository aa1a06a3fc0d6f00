/*
 * Moves one forecast version between installations as an XML file of six sets: a header, the
 * resolution, the version, its positions, their yearly values and the dictionary rows they use.
 * For export, WypelnijNaglowek writes the header row, Wypelnij reads the rest for a resolution and
 * a version id, ProponowanaNazwa suggests a file name and Zapisz writes the file. For import,
 * Wczytaj loads a file into the same tables and checks its format, year and positions; Importuj
 * then writes the resolution, version, positions and values to the database in one transaction.
 * Null dates leave as kDataZerowa and come back as null.
 */
#include "korvex/forecast/WPFWymiana.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include "common/Util.h"
#include "korvex/exchange/uImport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Currency.h"

namespace {

using db::FieldType;

// Field lists: "NAME:type[:size]"; i whole number, s text, f floating point, d date,
// t date and time, m text blob.
const char* const kOpisyWymiany[] = {
    "Rok_budzetowy:s:4 Data_eksportu:t Wersja_Eksport:s:5 Typ_Eksport:s:5 STARTOPER:i LASTOPERMOD:i verBazy:s:20 "
    "verKorvex:s:20 JB:i status:i id_src:i",
    "ID_UCHWALY:f ROKB:s:4 STATUS:i TYPSPR:s:4 DATAROZP:d DATAZATW:d LASTMODIFY:d UWAGI:m PODSTAWAP:m DATA_U:d TRESC_U:m "
    "NR_U:s:25 ID_DECYD:f DATA_UOD:d PODTYP:f STATUS_H:f KOLEJ_U:f",
    "ID_WPF_PROG:i NR:s:25 ROK:s:4 ROK_OD:s:4 ROK_DO:s:4 STATUS:i WERSJA:i ZATWOPER:i DATAZATW:d DATAWERYF:t WERYFOPER:i "
    "ID_UCHWALY:i UWAGI:m STARTOPER:i DATAROZP:d LASTOPERMOD:i LASTMODIFY:t",
    "IDD:i ID_WPF_PROG:i ID_S_POZ:s:4 NAZWA:s:250",
    "IDD_W:i IDD:i ROK:s:4 WARTOSC:f",
    "ID:s:4 KOLEJ:i KOD:s:25 NAZWA:s:512 POZIOM:i PARENT:i SUMA:i EDYCJA:i USUWANIE:i DATA_OD:d DATA_DO:d UWAGI:m SQL:m "
    "SQLJST:m SQLKORVEX:m",
};

// The mapping is used both to build the tables and to check an imported file's field types, so a
// change here affects both; any letter not listed, 'm' in the lists, is Memo.
FieldType typWymiany(QChar z) {
  switch (z.unicode()) {
    case 'i': return FieldType::Integer;
    case 's': return FieldType::String;
    case 'f': return FieldType::Float;
    case 'd': return FieldType::Date;
    case 't': return FieldType::DateTime;
    default: return FieldType::Memo;
  }
}

// The empty date of the other side's files.
const QDate kDataZerowa(1899, 12, 30);

// One message covers every kind of bad file: unreadable, wrong sets or fields, wrong header count
// or type.
const QString kZlyFormat = QStringLiteral("Niewłaściwy format danych w importowanym pliku");

// Fills every field of the table's new row from the column of the same name.
void dopiszWiersze(db::MemTable& t, db::Statement& s) {
  while (s.next()) {
    t.append();
    for (int i = 0; i < t.fieldCount(); ++i) {
      db::Field& f = t.field(i);
      const int k = s.columnIndex(f.name());
      // A missing or null column leaves the field null; columns with no table field are dropped.
      if (k >= 0 && !s.isNull(k)) f.setValue(s.value(k));
    }
    t.post();
  }
  s.close();
}

QVariant poleWymiany(const db::Dataset& t, const QString& pole) {
  const db::Field& f = t.fieldByName(pole);
  // A null field gives an invalid QVariant rather than a typed default such as 0 or an empty text.
  return f.isNull() ? QVariant() : f.value();
}

// A date of the file: the empty date and no date are null.
QVariant dataWymiany(const db::Dataset& t, const QString& pole) {
  const db::Field& f = t.fieldByName(pole);
  if (f.isNull()) return {};
  const QDate d = f.asDate();
  // For example, 1899-12-30 or an invalid date gives null, while 2024-05-10 gives that date.
  return d.isValid() && d != kDataZerowa ? QVariant(d) : QVariant();
}

// Trimmed, so padded text compares equal to its plain value, as in the check of Typ_Eksport
// against TypPliku.
QString tekstWymiany(const db::Dataset& t, const QString& pole) { return t.fieldByName(pole).asString().trimmed(); }

// NUL bytes made blanks in a copy; nothing else changes, since a text's size in the file counts
// its line ends as they were written.
void kopiaBezNUL(const QString& plik, const QString& kopia) {
  QFile we(plik);
  if (!we.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Nie można odczytać pliku %1").arg(plik));
  // The whole file is read into memory at once.
  QByteArray b = we.readAll();
  // Each NUL becomes exactly one blank, so the byte count and every offset stay as they were.
  b.replace('\0', ' ');
  QFile wy(kopia);
  // A short write counts as a failure, just like a failed open.
  if (!wy.open(QIODevice::WriteOnly) || wy.write(b) != b.size())
    throw AppError(QStringLiteral("Nie można zapisać pliku %1").arg(kopia));
}

}  // namespace

// The order is the file's own. Wczytaj compares it as a whole list with the packet names of the
// loaded file, and the index also ties each name to kOpisyWymiany and to its table in
// ZdefiniujZbiory.
const QStringList TWPFWymiana::NazwyZbiorow = {QStringLiteral("WFPEksport"),      QStringLiteral("KX_UCHWALY_N"),
                                               QStringLiteral("KX_WPF_PROG"),     QStringLiteral("KX_WPF_PROG_POZ"),
                                               QStringLiteral("KX_WPF_PROG_WART"), QStringLiteral("KX_S_WPF")};

TWPFWymiana::TWPFWymiana(db::Connection& polaczenie) : c_(polaczenie) { ZdefiniujZbiory(); }

// Each entry "NAME:type[:size]" is split on ':' and the size is read for String fields only. For
// example, "NR_U:s:25" gives a String field of 25 characters and "ID_UCHWALY:f" a Float field;
// each open table takes slot i in XMLDataset.
void TWPFWymiana::ZdefiniujZbiory() {
  db::MemTable* zbiory[] = {&memNaglowek, &memUchwala, &memWersja, &memPozycje, &memWartosci, &memSlownik};
  for (int i = 0; i < 6; ++i) {
    db::MemTable& t = *zbiory[i];
    t.setName(NazwyZbiorow[i]);
    for (const QString& opis : QString::fromLatin1(kOpisyWymiany[i]).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QStringList c = opis.split(QLatin1Char(':'));
      const FieldType typ = typWymiany(c[1][0]);
      t.addField(c[0], typ, typ == FieldType::String ? c[2].toInt() : 0);
    }
    t.open();
    XMLDataset.SetDataSet(i, &t, NazwyZbiorow[i]);
  }
}

// Status words exist for 0, 1 and 9; any other value gives an empty text.
QString TWPFWymiana::TekstStatusu(int status) {
  switch (status) {
    case 0: return QStringLiteral("ostateczny");
    case 1: return QStringLiteral("roboczy");
    case 9: return QStringLiteral("zatwierdzony");
    default: return {};
  }
}

// ---------------------------------------------------------------- export

void TWPFWymiana::WypelnijNaglowek(const QString& rokB, const QString& verBazy, const QString& verKorvex, int idZrodla) {
  // Writes one header row. This header has no JB, and Wersja_Eksport, STARTOPER, LASTOPERMOD and
  // status stay null.
  memNaglowek.emptyTable();
  memNaglowek.append();
  memNaglowek.fieldByName(QStringLiteral("Rok_budzetowy")).setValue(rokB);
  memNaglowek.fieldByName(QStringLiteral("Data_eksportu")).setValue(QDateTime::currentDateTime());
  memNaglowek.fieldByName(QStringLiteral("Typ_Eksport")).setValue(TypPliku);
  memNaglowek.fieldByName(QStringLiteral("verBazy")).setValue(verBazy);
  memNaglowek.fieldByName(QStringLiteral("verKorvex")).setValue(verKorvex);
  memNaglowek.fieldByName(QStringLiteral("id_src")).setValue(idZrodla);
  memNaglowek.post();
}

void TWPFWymiana::Wypelnij(int idUchwaly, int idWersji) {
  // The header is kept; only the five data sets are cleared before reading.
  for (db::MemTable* t : {&memUchwala, &memWersja, &memPozycje, &memWartosci, &memSlownik}) t->emptyTable();
  {
    db::Statement s(c_, QStringLiteral("select * from KX_UCHWALY_N where ID_UCHWALY = :ID"));
    s.setParam(QStringLiteral("ID"), idUchwaly);
    s.execute();
    dopiszWiersze(memUchwala, s);
  }
  {
    db::Statement s(c_, QStringLiteral("select * from KX_WPF_PROG where ID_WPF_PROG = :ID"));
    s.setParam(QStringLiteral("ID"), idWersji);
    s.execute();
    dopiszWiersze(memWersja, s);
  }
  // the other side reads the version row always: without a version it gets an empty one
  if (memWersja.isEmpty()) {
    memWersja.append();
    memWersja.post();
  }
  memWersja.first();
  // verification stays with this installation; empty dates travel as the zero date
  memWersja.edit();
  memWersja.fieldByName(QStringLiteral("DATAWERYF")).clear();
  memWersja.fieldByName(QStringLiteral("WERYFOPER")).clear();
  // Only these two dates are given the zero date when null; dataWymiany turns it back into null on
  // import.
  for (const char* d : {"DATAZATW", "DATAROZP"}) {
    db::Field& f = memWersja.fieldByName(QLatin1String(d));
    if (f.isNull()) f.setValue(kDataZerowa);
  }
  memWersja.post();
  // Positions are ordered by IDD, values by IDD_W and dictionary rows by KOLEJ. All three are tied
  // to the version through its positions.
  const struct {
    db::MemTable* t;
    const char* sql;
  } zbiory[] = {
      {&memPozycje, "select * from KX_WPF_PROG_POZ poz where poz.ID_WPF_PROG=:ID_WPF_PROG order by poz.IDD"},
      {&memWartosci,
       "select * from KX_WPF_PROG_WART wart where wart.IDD in ( select poz.IDD from KX_WPF_PROG_POZ poz where "
       "poz.ID_WPF_PROG=:ID_WPF_PROG ) order by wart.IDD_W"},
      {&memSlownik,
       "select * from KX_S_WPF swpf where swpf.ID in ( select poz.ID_S_POZ from KX_WPF_PROG_POZ poz where "
       "poz.ID_WPF_PROG=:ID_WPF_PROG ) order by swpf.KOLEJ"},
  };
  for (const auto& z : zbiory) {
    db::Statement s(c_, QLatin1String(z.sql));
    s.setParam(QStringLiteral("ID_WPF_PROG"), idWersji);
    s.execute();
    dopiszWiersze(*z.t, s);
  }
  // Leaves the resolution on its first row.
  memUchwala.first();
}

// For example, NR "5" with DATAROZP 2024-11-15 gives "ProgWPF_" + NazwaPliku("5_2024-11-15") +
// ".xml"; a zero or null date leaves "5_" for NazwaPliku.
QString TWPFWymiana::ProponowanaNazwa() {
  memWersja.first();
  const QString nr = memWersja.isEmpty() ? QString() : tekstWymiany(memWersja, QStringLiteral("NR"));
  const db::Field& d = memWersja.fieldByName(QStringLiteral("DATAROZP"));
  const QString data = memWersja.isEmpty() || d.isNull() || d.asDate() == kDataZerowa
                           ? QString()
                           : d.asDate().toString(QStringLiteral("yyyy-MM-dd"));
  return QStringLiteral("ProgWPF_") + uImport::NazwaPliku(nr + QLatin1Char('_') + data, 256) + QStringLiteral(".xml");
}

void TWPFWymiana::Zapisz(const QString& plik) {
  memNaglowek.first();
  memUchwala.first();
  memWersja.first();
  XMLDataset.SaveToFile(plik);
}

// ---------------------------------------------------------------- import

void TWPFWymiana::Wczytaj(const QString& plik, const QString& rokB) {
  // Two checks come before any file work, each with its own message: a blank path, and a path that
  // is not an existing regular file.
  if (plik.trimmed().isEmpty()) throw AppError(QStringLiteral("Wybierz plik do importu!"));
  if (!QFileInfo(plik).isFile()) throw AppError(QStringLiteral("Plik o podanej lokalizacji nie istnieje!"));
  // The NUL-free copy lives in a temporary folder that is removed when it goes out of scope; the
  // user's file is only read.
  QTemporaryDir tymczasowy;
  const QString kopia = tymczasowy.filePath(QStringLiteral("import.xml"));
  try {
    kopiaBezNUL(plik, kopia);
    XMLDataset.LoadFromFile(kopia);
  } catch (const std::exception&) {
    throw AppError(kZlyFormat);
  }
  memNaglowek.first();
  // A file is accepted only with exactly the six set names in order, every expected field with its
  // type, one header row, at least one resolution row and one version row, and a Typ_Eksport equal
  // to TypPliku after trimming.
  const bool format = XMLDataset.PacketNames() == NazwyZbiorow && PolaZgodne() && memNaglowek.recordCount() == 1 &&
                      memUchwala.recordCount() >= 1 && memWersja.recordCount() >= 1 &&
                      tekstWymiany(memNaglowek, QStringLiteral("Typ_Eksport")) == TypPliku;
  if (!format) {
    // The tables are emptied so that no data of a rejected file stays behind for Importuj.
    for (db::MemTable* t : {&memNaglowek, &memUchwala, &memWersja, &memPozycje, &memWartosci, &memSlownik}) t->emptyTable();
    throw AppError(kZlyFormat);
  }
  const QString rokPliku = tekstWymiany(memNaglowek, QStringLiteral("Rok_budzetowy"));
  // The file's budget year must equal rokB, both trimmed; for example, a file for 2024 opened in
  // 2025 is refused. The "\r" breaks the message into two lines.
  if (rokPliku != rokB.trimmed())
    throw AppError(QStringLiteral("Uwaga! Wybrany plik zawiera WPF na rok ") + rokPliku +
                   QStringLiteral("\rZmień rok budżetowy na zgodny z importowanym dokumentem!"));
  // A file naming positions unknown here is refused before anything is written.
  SprawdzPozycje();
}

// Every dataset holds the fields the export writes, with their types (the reader takes the
// file's definitions).
bool TWPFWymiana::PolaZgodne() const {
  // Extra fields in the file are allowed and string sizes are not compared; a missing or inactive
  // set fails the check.
  for (int i = 0; i < 6; ++i) {
    const db::MemTable* t = XMLDataset.DataSet(i);
    if (!t || !t->isActive()) return false;
    for (const QString& opis : QString::fromLatin1(kOpisyWymiany[i]).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QStringList c = opis.split(QLatin1Char(':'));
      const db::Field* f = t->findField(c[0]);
      if (!f || f->type() != typWymiany(c[1][0])) return false;
    }
  }
  return true;
}

// Every position names a row of this installation's dictionary.
void TWPFWymiana::SprawdzPozycje() {
  QStringList nieznane;
  // One statement is executed again for each position, with its result closed after each read.
  db::Statement s(c_, QStringLiteral("select count(*) from KX_S_WPF where ID = :ID"));
  for (memPozycje.first(); !memPozycje.eof(); memPozycje.next()) {
    const QString id = tekstWymiany(memPozycje, QStringLiteral("ID_S_POZ"));
    s.setParam(QStringLiteral("ID"), id);
    s.execute();
    const bool jest = s.next() && s.value(0).toInt() > 0;
    s.close();
    // Each unknown ID is listed once, in the order first met; for example, unknown positions A, B,
    // A give "A, B".
    if (!jest && !nieznane.contains(id)) nieznane << id;
  }
  // Puts the cursor back on the first position for Importuj.
  memPozycje.first();
  if (!nieznane.isEmpty())
    throw AppError(QStringLiteral("Importowany plik zawiera pozycje WPF nieznane w słowniku: ") +
                   nieznane.join(QStringLiteral(", ")));
}

// Finds or creates the resolution the version hangs on. A PW or KW resolution of year rokB with
// the file's NR_U is reused, the lowest ID when several match, and its DATA_UOD goes into dataUod
// when not null. Otherwise a new id from GEN_KX is inserted with the file's fields; DATA_UOD is
// not among the inserted columns and only moves into dataUod. When neither step gives a date,
// dataUod keeps the caller's value.
int TWPFWymiana::UchwalaDlaImportu(const QString& rokB, QDate& dataUod) {
  memUchwala.first();
  const QString nrU = tekstWymiany(memUchwala, QStringLiteral("NR_U"));
  db::Statement s(c_, QStringLiteral("select ID_UCHWALY, DATA_UOD from KX_UCHWALY_N where (TYPSPR ='PW' or TYPSPR ='KW') "
                                     "and ROKB=:ROKB and NR_U = :NR_U order by ID_UCHWALY"));
  s.setParam(QStringLiteral("ROKB"), rokB);
  s.setParam(QStringLiteral("NR_U"), nrU);
  s.execute();
  if (s.next()) {
    const int id = s.value(0).toInt();
    if (!s.isNull(1)) dataUod = s.value(1).toDate();
    s.close();
    return id;
  }
  s.close();
  const int id = int(Util::NastepnaWartoscGeneratora(c_, QStringLiteral("GEN_KX")));
  c_.execute(QStringLiteral("insert into KX_UCHWALY_N (ID_UCHWALY,ROKB,STATUS,TYPSPR,DATAROZP,DATAZATW,UWAGI,DATA_U,NR_U,"
                            "PODTYP ) values (:ID_UCHWALY,:ROKB,:STATUS,:TYPSPR,:DATAROZP,:DATAZATW,:UWAGI,:DATA_U,:NR_U,"
                            ":PODTYP )"),
             {{QStringLiteral("ID_UCHWALY"), id},
              {QStringLiteral("ROKB"), poleWymiany(memUchwala, QStringLiteral("ROKB"))},
              {QStringLiteral("STATUS"), poleWymiany(memUchwala, QStringLiteral("STATUS"))},
              {QStringLiteral("TYPSPR"), poleWymiany(memUchwala, QStringLiteral("TYPSPR"))},
              {QStringLiteral("DATAROZP"), dataWymiany(memUchwala, QStringLiteral("DATAROZP"))},
              {QStringLiteral("DATAZATW"), dataWymiany(memUchwala, QStringLiteral("DATAZATW"))},
              {QStringLiteral("UWAGI"), poleWymiany(memUchwala, QStringLiteral("UWAGI"))},
              {QStringLiteral("DATA_U"), dataWymiany(memUchwala, QStringLiteral("DATA_U"))},
              {QStringLiteral("NR_U"), nrU},
              {QStringLiteral("PODTYP"), poleWymiany(memUchwala, QStringLiteral("PODTYP"))}});
  const QVariant uod = dataWymiany(memUchwala, QStringLiteral("DATA_UOD"));
  if (uod.isValid()) dataUod = uod.toDate();
  return id;
}

int TWPFWymiana::WersjaDlaImportu(int idUchwaly) {
  memWersja.last();  // the file's version is its last row
  const QString nr = tekstWymiany(memWersja, QStringLiteral("NR"));
  // Without a number no lookup is made: a new version is always inserted, with a null NR.
  if (!nr.isEmpty()) {
    db::Statement s(c_, QStringLiteral("select w.ID_WPF_PROG, (select count(*) from KX_WPF_PROG_POZ p where "
                                       "p.ID_WPF_PROG = w.ID_WPF_PROG) from KX_WPF_PROG w where w.ID_UCHWALY=:ID_UCHWALY "
                                       "and w.NR = :NR order by w.ID_WPF_PROG"));
    s.setParam(QStringLiteral("ID_UCHWALY"), idUchwaly);
    s.setParam(QStringLiteral("NR"), nr);
    s.execute();
    // Among the resolution's versions with this NR, the lowest ID is taken; an existing version
    // with no positions is reused and filled by Importuj.
    if (s.next()) {
      const int id = s.value(0).toInt();
      const int pozycje = s.value(1).toInt();
      s.close();
      // a version already holding positions is not filled twice
      if (pozycje > 0)
        throw AppError(QStringLiteral("Wersja WPF o numerze ") + nr +
                       QStringLiteral(" już istnieje w bazie i zawiera dane. Import przerwano."));
      return id;
    }
    s.close();
  }
  const int id = int(Util::NastepnaWartoscGeneratora(c_, QStringLiteral("GEN_KX")));
  // the number is kept, so that the same file imported again finds its version
  c_.execute(QStringLiteral("insert into KX_WPF_PROG (ID_WPF_PROG,NR,ROK,ROK_OD,ROK_DO,STATUS,WERSJA,DATAZATW,ID_UCHWALY,"
                            "UWAGI,DATAROZP ) values (:ID_WPF_PROG,:NR,:ROK,:ROK_OD,:ROK_DO,:STATUS,:WERSJA,:DATAZATW,"
                            ":ID_UCHWALY,:UWAGI,:DATAROZP )"),
             {{QStringLiteral("ID_WPF_PROG"), id},
              {QStringLiteral("NR"), nr.isEmpty() ? QVariant() : QVariant(nr)},
              {QStringLiteral("ROK"), poleWymiany(memWersja, QStringLiteral("ROK"))},
              {QStringLiteral("ROK_OD"), poleWymiany(memWersja, QStringLiteral("ROK_OD"))},
              {QStringLiteral("ROK_DO"), poleWymiany(memWersja, QStringLiteral("ROK_DO"))},
              {QStringLiteral("STATUS"), poleWymiany(memWersja, QStringLiteral("STATUS"))},
              {QStringLiteral("WERSJA"), poleWymiany(memWersja, QStringLiteral("WERSJA"))},
              {QStringLiteral("DATAZATW"), dataWymiany(memWersja, QStringLiteral("DATAZATW"))},
              {QStringLiteral("ID_UCHWALY"), idUchwaly},
              {QStringLiteral("UWAGI"), poleWymiany(memWersja, QStringLiteral("UWAGI"))},
              {QStringLiteral("DATAROZP"), dataWymiany(memWersja, QStringLiteral("DATAROZP"))}});
  return id;
}

// Writes the file loaded by Wczytaj to the database and returns the new or reused version id. The
// connection is committed first, so earlier work is not undone by the rollback on failure.
// Everything after that is one transaction, ended by the commit below or rolled back on any
// exception.
int TWPFWymiana::Importuj(const QString& rokB) {
  c_.commit();
  try {
    // The default date when the resolution gives none is 1 January of the budget year; for
    // example, "2025" gives 2025-01-01.
    QDate dataUod(rokB.trimmed().toInt(), 1, 1);
    const int idUchwaly = UchwalaDlaImportu(rokB, dataUod);
    const int idWersji = WersjaDlaImportu(idUchwaly);
    // the rounding of each row, as the dictionary holds it on the resolution's date
    QHash<QString, QString> zaokraglenia;
    {
      db::Statement s(c_, QStringLiteral("select swpf.ID_ALIAS, swpf.CZY_ZAOKRAGLAJ from KX_S_WPF swpf where :DATA_UOD "
                                         "between swpf.DATA_OD and swpf.DATA_DO order by swpf.KOLEJ"));
      s.setParam(QStringLiteral("DATA_UOD"), dataUod);
      s.execute();
      while (s.next()) zaokraglenia.insert(s.value(0).toString().trimmed(), s.value(1).toString().trimmed());
      s.close();
    }
    for (memPozycje.first(); !memPozycje.eof(); memPozycje.next()) {
      const QString idSPoz = tekstWymiany(memPozycje, QStringLiteral("ID_S_POZ"));
      // Each position gets a fresh IDD; the file's IDD is only used to find its values.
      const int idd = int(Util::NastepnaWartoscGeneratora(c_, QStringLiteral("GEN_KX")));
      c_.execute(QStringLiteral("insert into KX_WPF_PROG_POZ (IDD,ID_WPF_PROG,ID_S_POZ,NAZWA ) values (:IDD,"
                                ":ID_WPF_PROG,:ID_S_POZ,:NAZWA )"),
                 {{QStringLiteral("IDD"), idd},
                  {QStringLiteral("ID_WPF_PROG"), idWersji},
                  {QStringLiteral("ID_S_POZ"), idSPoz},
                  {QStringLiteral("NAZWA"), poleWymiany(memPozycje, QStringLiteral("NAZWA"))}});
      const int iddPliku = memPozycje.fieldByName(QStringLiteral("IDD")).asInteger();
      // A position whose ID_S_POZ is not among the aliases gets an empty flag.
      const QString flaga = zaokraglenia.value(idSPoz);
      // The whole value set is scanned for each position, picking rows by the file's IDD, so the
      // cost grows with positions times values.
      for (memWartosci.first(); !memWartosci.eof(); memWartosci.next()) {
        if (memWartosci.fieldByName(QStringLiteral("IDD")).asInteger() != iddPliku) continue;
        const db::Field& w = memWartosci.fieldByName(QStringLiteral("WARTOSC"));
        QVariant wartosc;
        // The float value goes through Currency and Util::ZaokraglijDoZlotych with the row's flag;
        // a null value is inserted as null.
        if (!w.isNull()) wartosc = Util::ZaokraglijDoZlotych(flaga, Currency::fromDouble(w.asFloat())).toDouble();
        c_.execute(QStringLiteral("insert into KX_WPF_PROG_WART (IDD_W,IDD,ROK,WARTOSC ) values (:IDD_W,:IDD,:ROK,"
                                  ":WARTOSC )"),
                   {{QStringLiteral("IDD_W"), int(Util::NastepnaWartoscGeneratora(c_, QStringLiteral("GEN_KX")))},
                    {QStringLiteral("IDD"), idd},
                    {QStringLiteral("ROK"), poleWymiany(memWartosci, QStringLiteral("ROK"))},
                    {QStringLiteral("WARTOSC"), wartosc}});
      }
    }
    c_.commit();
    return idWersji;
  } catch (const std::exception& e) {
    try {
      c_.rollback();
    } catch (...) {
      // the import's own error is the one to show
    }
    // the import's own refusals are shown as they are; database errors get the import's words
    if (!dynamic_cast<const db::DbError*>(&e) && dynamic_cast<const AppError*>(&e)) throw;
    // Any other error, a DbError included, reaches the user as "Błąd podczas importu prognozy WPF"
    // followed by a blank line and the error's own text.
    throw AppError(QStringLiteral("Błąd podczas importu prognozy WPF \r\n\r\n") + QString::fromUtf8(e.what()));
  }
}
