/*
 * Builds the XML file of one investment-plan request. Eight memory tables are defined from the
 * field lists below and registered with XMLDataset, then filled from the database and written. The
 * calls go in order: WypelnijNaglowek writes the single header row; Wypelnij clears the other
 * seven tables, sets the unit on that header row and reads the rows by unit, request and date;
 * then Zapisz or ZapiszWFolderze writes all sets. The suggested file and folder names come from
 * the request's number and start date.
 */
#include "korvex/forecast/WPFWnioski.h"

#include <QDateTime>
#include <QDir>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"

namespace {

using db::FieldType;

// Field lists: "NAME:type[:size]"; i whole number, s text, f floating point, d date,
// t date and time, m text blob, b blob.
const char* const kOpisyWniosku[] = {
    "Rok_budzetowy:s:4 Data_eksportu:t Wersja_Eksport:s:5 Typ_Eksport:s:5 STARTOPER:i LASTOPERMOD:i verBazy:s:20 "
    "verKorvex:s:20 JB:i status:i id_src:i",
    "ID_JB:i KOD_JB:s:15 TYP_JB:s:2 SKROT:s:25 NAZWA:s:200 MIASTO:s:40 ULICA:s:40 PNA:s:6 POCZTA:s:40 TEL1:s:20 TEL2:s:20 "
    "TEL3:s:20 KONTAKT:s:80 EMAIL:s:128 UWAGI:m REGON:s:9 REGON2:s:5 WK:s:2 PK:s:2 GK:s:2 GT:s:1 PT:s:1 KIEROWNIK:s:40 "
    "KSIEGOWY:s:40 KIEROWNIK_F:s:40 KSIEGOWY_F:s:40 DPOCZ:t DKON:t NIP:s:13 KONTO:s:50 BANK:s:200 ID_PARENT:i ID_SRC:i",
    "ID_WNIOSKU:i ID_JB:i ROKB:s:4 STATUS:i PODTYP:i UWAGI:m UWAGIJST:b DATA_W:t NR_W:s:25 TRESC_W:b ID_DECYD:i "
    "ID_UCHWALY:i DATAROZP:t STARTOPER:i LASTMODIFY:t LASTOPERMOD:i DATAZATW:t ZATWOPER:i DECYZJAJST:t "
    "DECYZJAJST_OPER:i DATAWYS:d DATAWYSJST:d DATAWERYF:t WERYFOPER:i",
    "ID_WNIOSKU:i ID_ZADANIA:i UWAGI:b STAT_KONTR:s:4",
    "ID_WNIOSKU:i ID_ZADANIA:i ID_ZF:i ROK:s:4 KWOTA:f",
    "ID_ZADANIA:i ID_JB:i ZAD_PARENT:i TYP_PG:s:1 KOD_Z:s:15 KOD_SUBZ:s:15 NAZWA:s:350 OPIS:m DATA_OD:d DATA_DO:d "
    "RODZAJ:s:1 PRZEPLYW:s:1 TYP_RF:s:1 WARTOSC_K:f STATUS_WPI:i GRUPA_WZP:i ID_INWESTOR:i ID_PROG:i ID_UE:i ID_ZHIST:i "
    "DATAH_OD:d DATAH_DO:d ID_UCHWALY:i ID_DYSP:i ZAD_LEVEL:i KOD_R:s:15 TYP_WPF:i ID_JO:i",
    "ID_ZRFIN:f PRZEPLYW:s:1 KOD_ZRFIN:s:5 SKROT:s:20 NAZWA:s:120 OPIS:m ID_TYP:f ID_FILTR:f",
    "ID:i KOD:s:15 NAZWA:s:50 DATA_OD:t DATA_DO:t",
};

// Maps a type letter of the field lists; any letter not listed here, 'm' in the lists, becomes
// Memo.
FieldType typWniosku(QChar z) {
  switch (z.unicode()) {
    case 'i': return FieldType::Integer;
    case 's': return FieldType::String;
    case 'f': return FieldType::Float;
    case 'd': return FieldType::Date;
    case 't': return FieldType::DateTime;
    case 'b': return FieldType::Blob;
    default: return FieldType::Memo;
  }
}

// Appends the statement's rows: every field from the column of its name but those left empty.
void dopiszWniosek(db::MemTable& t, db::Statement& s, const QStringList& puste = {}) {
  // Columns are matched by field name. A table field with no column of that name, a null column or
  // a name in puste stays null in the new row, and columns with no table field are ignored.
  while (s.next()) {
    t.append();
    for (int i = 0; i < t.fieldCount(); ++i) {
      db::Field& f = t.field(i);
      if (puste.contains(f.name())) continue;
      const int k = s.columnIndex(f.name());
      if (k >= 0 && !s.isNull(k)) f.setValue(s.value(k));
    }
    t.post();
  }
  // The statement is closed here, after all its rows are read.
  s.close();
}

}  // namespace

// The order must match zbiory in ZdefiniujZbiory and kOpisyWniosku, since the index ties a table
// to its name, its fields and its slot in XMLDataset.
const QStringList TWPFWnioskiEksport::NazwyZbiorow = {
    QStringLiteral("WFPWniosekEksport"), QStringLiteral("JB"),        QStringLiteral("KX_WNIOSKI_WPI"),
    QStringLiteral("KX_WNIOSKI_WPI_ZAD"), QStringLiteral("KX_WNIOSKI_WPI_ZF"), QStringLiteral("KX_ZADANIA"),
    QStringLiteral("KX_S_ZRFIN"),        QStringLiteral("TypWPF")};

TWPFWnioskiEksport::TWPFWnioskiEksport(db::Connection& polaczenie) : c_(polaczenie) { ZdefiniujZbiory(); }

void TWPFWnioskiEksport::ZdefiniujZbiory() {
  db::MemTable* zbiory[] = {&memNaglowek, &memJB, &memWniosek, &memZadaniaWniosku, &memZrodlaWniosku,
                            &memZadania,  &memZrodla, &memTypy};
  for (int i = 0; i < 8; ++i) {
    db::MemTable& t = *zbiory[i];
    t.setName(NazwyZbiorow[i]);
    // Each entry splits on ':' into name, type letter and size. For example, "KOD_JB:s:15" gives a
    // String field of 15 characters and "UWAGI:m" a Memo field of size 0; c[2] is read for String
    // fields only, so every 's' entry needs its size.
    for (const QString& opis : QString::fromLatin1(kOpisyWniosku[i]).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QStringList c = opis.split(QLatin1Char(':'));
      const FieldType typ = typWniosku(c[1][0]);
      t.addField(c[0], typ, typ == FieldType::String ? c[2].toInt() : 0);
    }
    t.open();
    // The open table takes slot i in XMLDataset under its name.
    XMLDataset.SetDataSet(i, &t, NazwyZbiorow[i]);
  }
}

void TWPFWnioskiEksport::WypelnijNaglowek(const QString& rokB, const QString& verBazy, const QString& verKorvex,
                                          int idZrodla, int idJb) {
  // The header always holds exactly one row; Wersja_Eksport, STARTOPER, LASTOPERMOD and status are
  // left null.
  memNaglowek.emptyTable();
  memNaglowek.append();
  memNaglowek.fieldByName(QStringLiteral("Rok_budzetowy")).setValue(rokB);
  memNaglowek.fieldByName(QStringLiteral("Data_eksportu")).setValue(QDateTime::currentDateTime());
  memNaglowek.fieldByName(QStringLiteral("Typ_Eksport")).setValue(TypPliku);
  memNaglowek.fieldByName(QStringLiteral("verBazy")).setValue(verBazy);
  memNaglowek.fieldByName(QStringLiteral("verKorvex")).setValue(verKorvex);
  memNaglowek.fieldByName(QStringLiteral("JB")).setValue(idJb);
  memNaglowek.fieldByName(QStringLiteral("id_src")).setValue(idZrodla);
  memNaglowek.post();
}

void TWPFWnioskiEksport::Wypelnij(int idJb, int idWniosku, int idZrodla, const QDate& dzis) {
  // The header is not cleared: it must already hold the row from WypelnijNaglowek, which is edited
  // in place below.
  for (db::MemTable* t : {&memJB, &memWniosek, &memZadaniaWniosku, &memZrodlaWniosku, &memZadania, &memZrodla, &memTypy})
    t->emptyTable();
  memNaglowek.first();
  memNaglowek.edit();
  // JB is written again, so the header names the unit read here even when WypelnijNaglowek got
  // another one.
  memNaglowek.fieldByName(QStringLiteral("JB")).setValue(idJb);
  memNaglowek.post();
  // For each table: its query and a space-separated list of fields not copied from it (empty means
  // all are copied).
  const struct {
    db::MemTable* t;
    const char* sql;
    const char* puste;
  } zbiory[] = {
      {&memJB, "select * from KX_S_JB where ID_JB = :ID_JB", "ID_SRC"},
      {&memWniosek, "select * from KX_WNIOSKI_WPI where ID_WNIOSKU = :ID_WNIOSKU", ""},
      {&memZadaniaWniosku, "select * from KX_WNIOSKI_WPI_ZAD wpfz where wpfz.ID_WNIOSKU=:ID_WNIOSKU", ""},
      {&memZrodlaWniosku, "select * from KX_WNIOSKI_WPI_ZF wpfzf where wpfzf.ID_WNIOSKU=:ID_WNIOSKU", ""},
      {&memZadania,
       "select * from KX_ZADANIA zad where zad.ID_ZADANIA in ( select wpfz.ID_ZADANIA from KX_WNIOSKI_WPI_ZAD wpfz "
       "where wpfz.ID_WNIOSKU=:ID_WNIOSKU) and  :DATA  between zad.DATAH_OD and zad.DATAH_DO",
       "ID_JO"},
      {&memZrodla,
       "select * from KX_S_ZRFIN zf where zf.ID_ZRFIN in ( select wpfzf.ID_ZF from KX_WNIOSKI_WPI_ZF wpfzf where "
       "wpfzf.ID_WNIOSKU=:ID_WNIOSKU)",
       "ID_FILTR"},
      {&memTypy, "select * from KX_S_TYPY_WPF ", ""},
  };
  // Each statement binds only the parameters it declares; the KX_S_TYPY_WPF query takes none and
  // copies every undertaking kind.
  for (const auto& z : zbiory) {
    db::Statement s(c_, QLatin1String(z.sql));
    if (s.hasParam(QStringLiteral("ID_JB"))) s.setParam(QStringLiteral("ID_JB"), idJb);
    if (s.hasParam(QStringLiteral("ID_WNIOSKU"))) s.setParam(QStringLiteral("ID_WNIOSKU"), idWniosku);
    // With DATA, only undertaking rows whose DATAH_OD to DATAH_DO span holds dzis are read, so
    // each undertaking comes in its version valid on that day.
    if (s.hasParam(QStringLiteral("DATA"))) s.setParam(QStringLiteral("DATA"), dzis);
    s.execute();
    dopiszWniosek(*z.t, s, QString::fromLatin1(z.puste).split(QLatin1Char(' '), Qt::SkipEmptyParts));
  }
  // ID_SRC, left out when reading KX_S_JB, gets this export's source id in every unit row.
  for (memJB.first(); !memJB.eof(); memJB.next()) {
    memJB.edit();
    memJB.fieldByName(QStringLiteral("ID_SRC")).setValue(idZrodla);
    memJB.post();
  }
  // Leaves the unit and the request on their first rows for the naming and saving methods.
  memJB.first();
  memWniosek.first();
}

// Number and start date of the request ("3/2025", 2025-02-01 → "3_2025_z_2025_02_01").
QString TWPFWnioskiEksport::czescNazwy() {
  memWniosek.first();
  // Without a request row, the part is "_z_" passed through NazwaPliku alone.
  if (memWniosek.isEmpty()) return uImport::NazwaPliku(QStringLiteral("_z_"), 256);
  const QString nr = memWniosek.fieldByName(QStringLiteral("NR_W")).asString().trimmed();
  const db::Field& d = memWniosek.fieldByName(QStringLiteral("DATAROZP"));
  // The date part is in yyyy-MM-dd form; a null DATAROZP gives an empty date part.
  const QString data = d.isNull() ? QString() : d.asDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
  return uImport::NazwaPliku(nr, 256) + QStringLiteral("_z_") + uImport::NazwaPliku(data, 256);
}

QString TWPFWnioskiEksport::ProponowanaNazwa() {
  memWniosek.first();
  const QString nr = memWniosek.isEmpty() ? QString() : memWniosek.fieldByName(QStringLiteral("NR_W")).asString().trimmed();
  const db::Field& d = memWniosek.fieldByName(QStringLiteral("DATAROZP"));
  const QString data =
      memWniosek.isEmpty() || d.isNull() ? QString() : d.asDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
  // Number and date go into NazwaPliku as one string joined by a space. For example, "3/2025" and
  // 2025-02-01 give "WniosekWPF_" + NazwaPliku("3/2025 2025-02-01") + ".xml"; with no request both
  // parts are empty.
  return QStringLiteral("WniosekWPF_") + uImport::NazwaPliku(nr + QLatin1Char(' ') + data, 256) + QStringLiteral(".xml");
}

void TWPFWnioskiEksport::Zapisz(const QString& plik) {
  // Header, unit and request are put on their first rows before writing.
  for (db::MemTable* t : {&memNaglowek, &memJB, &memWniosek}) t->first();
  XMLDataset.SaveToFile(plik);
}

QString TWPFWnioskiEksport::ZapiszWFolderze(const QString& folderEksportu, const QString& rokB) {
  memJB.first();
  // The unit's KOD_JB heads both the folder path and the file name; with no unit row the code is
  // empty.
  const QString k = uImport::NazwaPliku(memJB.isEmpty() ? QString() : memJB.fieldByName(QStringLiteral("KOD_JB")).asString().trimmed(), 256);
  const QString czesc = czescNazwy();
  // The path is export folder/KOD_JB/year/WniosekWPF/WniosekWPF_part, and the file inside it is
  // KOD_JB_WniosekWPF_part.xml. For example, code J1, year 2025 and part P give
  // J1/2025/WniosekWPF/WniosekWPF_P/J1_WniosekWPF_P.xml, each piece passed through NazwaPliku.
  const QString folder = QDir(folderEksportu)
                             .filePath(k + QLatin1Char('/') + uImport::NazwaPliku(rokB, 256) + QLatin1Char('/') + SlowoWniosku +
                                       QLatin1Char('/') + SlowoWniosku + QLatin1Char('_') + czesc);
  // mkpath also creates the missing parent folders; a failure stops the save with an AppError
  // naming the folder.
  if (!QDir().mkpath(folder)) throw AppError(QStringLiteral("Nie można utworzyć folderu ") + folder);
  const QString plik = QDir(folder).filePath(k + QLatin1Char('_') + SlowoWniosku + QLatin1Char('_') + czesc + QStringLiteral(".xml"));
  Zapisz(plik);
  return plik;
}

QString TWPFWnioskiEksport::FolderZdalny(const uImport::UstawieniaFTP& u, const QString& kodJb, const QString& rokB) {
  // Uses the same folder scheme as the transfer settings, with WniosekWPF as the kind word.
  return uImport::FolderZdalny(u, kodJb, SlowoWniosku, rokB);
}
