/*
 * Builds the memory tables and queries that the EU project print templates read. The constructor
 * defines each table's fields, fills memInfo with the budget year and its neighbours, loads the
 * formats and unit types, and opens the tables. For "Projety ue", PrzygotujProjekty runs in a
 * fixed order: task SQL, classification columns derived from the tasks' paths in qryKlasUE, amount
 * SQL, then reopening qryZadania, whose calculated fields read the columns in memKlas. For
 * "Wydatki", PrzygotujWydatki builds memRaport_1 as a tree of total, project, task and year rows.
 * WszystkieTypy and the CHECKED flags of memJBGrp decide which unit types the task filter and the
 * totals' SQL admit.
 */
#include "korvex/dictionaries/UEDrukDane.h"

#include <QDir>

#include "korvex/dictionaries/FundStruktDane.h"
#include "platform/db/Connection.h"
#include "platform/sys/IniFile.h"

namespace {

// The level code (LU_KOD_POZIOM, trimmed) that marks the program entry of a classification path;
// both the calculated fields and the column building compare against it.
const QString kProgram = QStringLiteral("Program");
// Separator written after each classification code in C_KLAS_UE and KLAS_UE; the report function
// Linie turns it into a line break.
const QString kLinia = QStringLiteral("\r");
using FT = db::FieldType;

// Adds one field to a memory table; a size is passed only for String fields here, other types keep
// the default 0.
void pole(db::MemTable& t, const char* nazwa, FT typ, int rozmiar = 0) { t.addField(QLatin1String(nazwa), typ, rozmiar); }

// Sums of the amounts of one task kind, source type and year group in one scan of the amounts,
// so that no year multiplies another.
const QString kSumyLat = QStringLiteral(
    "sum(case when z.ROK=:ROK then z.KWOTA end) as KWOTA, sum(case when z.ROK<:ROK then z.KWOTA end) as KWOTAP, "
    "sum(case when z.ROK=:ROKN1 then z.KWOTA end) as KWOTAN1, sum(case when z.ROK=:ROKN2 then z.KWOTA end) as KWOTAN2 ");
// Left joins, so a task with no amounts in the budget year (z.ROKB=:ROK) still gives one row with
// null sums; f and tf attach each amount's source and source type (tf.RODZAJ, tf.KOD).
const QString kZlaczenia = QStringLiteral(
    "left join KX_ZADANIA_K z on z.ID_ZADANIA=zz.ID_ZADANIA and z.ROKB=:ROK "
    "left join KX_S_ZRFIN f on f.ID_ZRFIN=z.ID_ZF "
    "left join KX_S_TYPY_ZRFIN tf on tf.ID_TYP=f.ID_TYP ");
// Keeps only the newest history row (highest ID_ZHIST) of each task, so a task edited several
// times is counted once.
const QString kOstatniaWersja =
    QStringLiteral("WHERE zz.ID_ZHIST=(select max(ID_ZHIST) from KX_ZADANIA where ID_ZADANIA=zz.ID_ZADANIA) ");

}  // namespace

// Field order matters: every appendRecord call in this file passes values positionally, in the
// order the fields are added here.
TdtmUEDruk::TdtmUEDruk(db::Connection& db, TdtmFundStrukt& fs, const QString& folderWydrukow, const QString& rokb)
    : qryZadania(db), qryZadaniaK(db), qrySumyK(db), qryKlasUE(db), db_(db), fs_(fs), folder_(folderWydrukow), rokb_(rokb) {
  memInfo.setName(QStringLiteral("memInfo"));
  for (const char* f : {"HEAD0", "HEAD1", "HEAD2"}) pole(memInfo, f, FT::Memo);
  for (const char* f : {"PREV", "CURR", "NEXT1", "NEXT2"}) pole(memInfo, f, FT::String, 4);
  pole(memInfo, "KLAS_UE", FT::Memo);

  memFrf.setName(QStringLiteral("memFrf"));
  pole(memFrf, "ID", FT::Integer);
  pole(memFrf, "PLIK", FT::String, 255);
  pole(memFrf, "OPIS", FT::String, 255);
  pole(memFrf, "TYP", FT::Integer);

  memJBGrp.setName(QStringLiteral("memJBGrp"));
  pole(memJBGrp, "CHECKED", FT::Boolean);
  pole(memJBGrp, "KOD", FT::String, 2);
  pole(memJBGrp, "NAZWA", FT::String, 40);

  // The path table gets the lookup LU_KOD_POZIOM into the fund-structure levels query and stays
  // sorted by POZIOM, the order in which its readers walk a path.
  for (db::MemTable* t : {&memZadanieKlas}) {
    pole(*t, "ID_KLAS_UE", FT::Integer);
    pole(*t, "POZIOM", FT::Integer);
    pole(*t, "ID_PARENT", FT::Integer);
    pole(*t, "ID_POZIOM", FT::Integer);
    pole(*t, "KOD", FT::String, 20);
    pole(*t, "NAZWA", FT::String, 150);
    t->addLookupField(QStringLiteral("LU_KOD_POZIOM"), FT::String, 15, QStringLiteral("ID_POZIOM"), &fs_.qryPoziomy,
                      QStringLiteral("ID_POZIOM"), QStringLiteral("KOD"));
    t->setSortFields(QStringLiteral("POZIOM"));
  }
  memKlas.setName(QStringLiteral("memKlas"));
  pole(memKlas, "ID_KLAS_UE", FT::Integer);
  // A float, because it holds the average depth of a level kind below the program rather than a
  // level number (see PrzygotujKlasyfikacje).
  pole(memKlas, "POZIOM", FT::Float);
  pole(memKlas, "ILOSC", FT::Integer);
  pole(memKlas, "ID_POZIOM", FT::Integer);
  pole(memKlas, "KOD", FT::String, 20);
  pole(memKlas, "NAZWA", FT::String, 150);
  memKlas.addLookupField(QStringLiteral("LU_KOD_POZIOM"), FT::String, 15, QStringLiteral("ID_POZIOM"), &fs_.qryPoziomy,
                         QStringLiteral("ID_POZIOM"), QStringLiteral("KOD"));
  memKlas.setSortFields(QStringLiteral("POZIOM"));
  memLegenda.setName(QStringLiteral("memLegenda"));
  pole(memLegenda, "ID_KLAS_UE", FT::Integer);
  pole(memLegenda, "ID_POZIOM", FT::Integer);
  pole(memLegenda, "KOD", FT::String, 100);
  pole(memLegenda, "NAZWA", FT::String, 200);
  pole(memLegenda, "ID_PARENT", FT::Integer);
  memLegenda.setSortFields(QStringLiteral("ID_PARENT;KOD"));
  memProgramy.setName(QStringLiteral("memProgramy"));
  pole(memProgramy, "ID_KLAS_UE", FT::Integer);
  pole(memProgramy, "KOD", FT::String, 20);
  pole(memProgramy, "NAZWA", FT::String, 150);
  memSumy.setName(QStringLiteral("memSumy"));
  pole(memSumy, "NAZWA", FT::String, 250);
  pole(memSumy, "RODZAJ", FT::String, 1);

  for (db::MemTable* t : {&memRaport_1, &memRaport_1a, &memRaport_1b}) {
    pole(*t, "KOLEJ", FT::Integer);
    pole(*t, "NAZWA_P", FT::String, 255);
    pole(*t, "ID_UE", FT::Integer);
    pole(*t, "ID_KLAS_UE", FT::Integer);
    pole(*t, "ID_ZADANIA", FT::Integer);
    pole(*t, "ROK", FT::String, 4);
    for (const char* f : {"RAZEM", "WSZYSTKO", "BK_RAZEM", "BK_POZYCZKI", "BK_OBLIGACJE", "BK_INNE", "UE_RAZEM", "UE_PRE",
                          "UE_POZYCZKI", "UE_OBLIGACJE", "UE_INNE", "SRODKI_INNE"})
      pole(*t, f, FT::Float);
    pole(*t, "NAZWA", FT::String, 255);
    pole(*t, "DZIAL", FT::String, 20);
    pole(*t, "ROZDZIAL", FT::String, 20);
    pole(*t, "KLASYFIKACJA_UE", FT::String, 20);
    pole(*t, "UE_KOLEJ", FT::String, 255);
  }
  memRaport_1.setName(QStringLiteral("memRaport_1"));

  qryKlasUE.setName(QStringLiteral("qryKlasUE"));
  qryKlasUE.setSql(QStringLiteral("select * from KX_S_KLAS_UE"));
  qryZadania.setName(QStringLiteral("qryZadania"));
  qryZadania.addCalcField(QStringLiteral("C_KLAS_UE"), FT::String, 255);
  qryZadania.addCalcField(QStringLiteral("C_PROGRAM_UE"), FT::Integer);
  qryZadania.addCalcField(QStringLiteral("C_KOD_KAT"), FT::String, 15);
  qryZadania.addLookupField(QStringLiteral("LU_NAZWA_KAT"), FT::String, 250, QStringLiteral("ID_KAT"), &fs_.qryKategorieUE,
                            QStringLiteral("ID_KAT"), QStringLiteral("NAZWA"));
  qryZadania.onCalcFields = [this](db::Dataset& ds) { qryZadaniaCalcFields(ds); };
  qryZadania.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryZadaniaFilterRecord(ds, a); };
  // Filtering is on from the start, so WszystkieTypy and the ticked unit types apply whenever
  // qryZadania is open.
  qryZadania.setFiltered(true);
  qryZadaniaK.setName(QStringLiteral("qryZadaniaK"));
  qrySumyK.setName(QStringLiteral("qrySumyK"));

  // opening
  memInfo.open();
  memInfo.append();
  // For a budget year y the four headings become y-1, y, y+1 and y+2 as text; a non-numeric rokb_
  // converts to 0 and gives -1, 0, 1 and 2.
  const int y = rokb_.toInt();
  memInfo.fieldByName(QStringLiteral("PREV")).setValue(QString::number(y - 1));
  memInfo.fieldByName(QStringLiteral("CURR")).setValue(QString::number(y));
  memInfo.fieldByName(QStringLiteral("NEXT1")).setValue(QString::number(y + 1));
  memInfo.fieldByName(QStringLiteral("NEXT2")).setValue(QString::number(y + 2));
  memInfo.post();
  // Opened here because SciezkaPozycji looks items up in it on every print.
  qryKlasUE.open();
  memFrf.open();
  // Formats are loaded before filtering is switched on; UstawWydruk(0) then sets the filter to the
  // variant 0 formats.
  WczytajFormaty();
  memFrf.setFiltered(true);
  UstawWydruk(0);
  memJBGrp.open();
  db::ReadOnlySqlQuery typy(db_);
  typy.setSql(QStringLiteral("select * from KX_S_JB_TYPY"));
  typy.open();
  // Every unit type starts unticked; the values follow the field order CHECKED, KOD, NAZWA.
  for (typy.first(); !typy.isEmpty() && !typy.eof(); typy.next())
    memJBGrp.appendRecord({false, typy.fieldByName(QStringLiteral("TYP_JB")).asString(),
                           typy.fieldByName(QStringLiteral("NAZWA")).asString()});
  memJBGrp.first();
  for (db::MemTable* t : {&memZadanieKlas, &memKlas, &memLegenda, &memProgramy, &memSumy, &memRaport_1, &memRaport_1a,
                          &memRaport_1b})
    t->open();
}

TdtmUEDruk::~TdtmUEDruk() {
  // Closes every dataset before the members themselves are destroyed.
  dmFundStrukt::ZamknijCicho({&qrySumyK, &qryZadaniaK, &qryZadania, &memRaport_1,
                                                             &memRaport_1a, &memRaport_1b, &qryKlasUE, &memJBGrp, &memFrf,
                                                             &memInfo, &memZadanieKlas, &memKlas, &memLegenda,
                                                             &memProgramy, &memSumy});
}

void TdtmUEDruk::WczytajFormaty() {
  memFrf.emptyTable();
  const sys::IniFile ini(QDir(folder_).filePath(QStringLiteral("frmUE.ini")));
  // Key Frf0 is always taken, even when empty; from Frf1 on, the first missing or empty name ends
  // the list. Example: Frf0=a, Frf1=b and no Frf2 give rows 0 and 1 with TYP 0.
  for (int n = 0;; ++n) {
    const QString plik = ini.value(QStringLiteral("FUE"), QStringLiteral("Frf%1").arg(n), QString());
    if (n > 0 && plik.isEmpty()) break;
    memFrf.appendRecord({n, plik, ini.value(QStringLiteral("FUE"), QStringLiteral("Frf_o%1").arg(n), QString()), 0});
  }
  // The single "Wydatki" format also has ID 0, but TYP 1, so the TYP filter of UstawWydruk keeps
  // the two sets apart.
  memFrf.appendRecord({0, ini.value(QStringLiteral("FUEWydatki"), QStringLiteral("Frf0"), QString()),
                       ini.value(QStringLiteral("FUEWydatki"), QStringLiteral("Frf_o0"), QString()), 1});
}

void TdtmUEDruk::UstawWydruk(int wariant) {
  wybrany_ = wariant;
  // Any variant other than 1 shows the TYP 0 formats; first() puts the window labels on the first
  // format of the variant.
  memFrf.setFilter(QStringLiteral("TYP = %1").arg(wariant == 1 ? 1 : 0));
  memFrf.first();
}

void TdtmUEDruk::SciezkaPozycji(int idKlasUE, db::MemTable& cel) {
  cel.emptyTable();
  QVariant id = idKlasUE;
  // At most 100 steps, so a parent chain that leads back to an earlier item cannot loop forever;
  // the walk stops sooner when no item with the current id is found.
  for (int krok = 0; krok < 100; ++krok) {
    const QVariant r =
        qryKlasUE.lookup(QStringLiteral("ID_KLAS_UE"), id, QStringLiteral("POZIOM;ID_PARENT;ID_POZIOM;KOD;NAZWA"));
    if (r.isNull()) break;
    const QVariantList w = r.toList();
    // The values follow memZadanieKlas' field order: id, POZIOM, ID_PARENT, ID_POZIOM, KOD, NAZWA,
    // matching the order of the lookup list above.
    cel.appendRecord({id, w[0], w[1], w[2], w[3], w[4]});
    // The next step looks up the parent, so the path climbs from the item to the top.
    id = w[1];
  }
  cel.first();
}

void TdtmUEDruk::qryZadaniaCalcFields(db::Dataset& ds) {
  SciezkaPozycji(ds.fieldByName(QStringLiteral("ID_KLAS_UE")).asInteger(), memZadanieKlas);
  QVariant program;
  QHash<int, QString> kodyRodzajow;
  // Maps each level kind on the task's path to its code; when a kind occurs twice, the later row
  // in POZIOM order wins. program takes the item of the entry whose level code is Program.
  for (memZadanieKlas.first(); !memZadanieKlas.eof() && !memZadanieKlas.isEmpty(); memZadanieKlas.next()) {
    const int rodzaj = memZadanieKlas.fieldByName(QStringLiteral("ID_POZIOM")).asInteger();
    kodyRodzajow.insert(rodzaj, memZadanieKlas.fieldByName(QStringLiteral("KOD")).asString());
    if (memZadanieKlas.fieldByName(QStringLiteral("LU_KOD_POZIOM")).asString().trimmed() == kProgram)
      program = memZadanieKlas.fieldByName(QStringLiteral("ID_KLAS_UE")).value();
  }
  QString klas;
  // One line per classification column, in memKlas order, so each task's text lines up with the
  // headings in KLAS_UE. Example: columns of kinds 5 and 7, and a task with code A1 for kind 5
  // only, give "A1\r-\r".
  for (int i = 0; i < memKlas.rowCount(); ++i) {
    const int rodzaj = memKlas.valueAt(i, memKlas.fieldByName(QStringLiteral("ID_POZIOM"))).toInt();
    klas += kodyRodzajow.value(rodzaj, QStringLiteral("-")) + kLinia;
  }
  ds.fieldByName(QStringLiteral("C_KLAS_UE")).setValue(klas);
  ds.fieldByName(QStringLiteral("C_PROGRAM_UE")).setValue(program);
  // The category code, or "-" when the task's ID_KAT has no category.
  const QVariant kat = fs_.qryKategorieUE.lookup(QStringLiteral("ID_KAT"), ds.fieldByName(QStringLiteral("ID_KAT")).value(),
                                                 QStringLiteral("KOD"));
  ds.fieldByName(QStringLiteral("C_KOD_KAT")).setValue(kat.isNull() ? QStringLiteral("-") : kat.toString());
}

void TdtmUEDruk::qryZadaniaFilterRecord(db::Dataset& ds, bool& accept) {
  accept = true;
  // With all types selected, every task passes.
  if (WszystkieTypy) return;
  const QString typ = ds.fieldByName(QStringLiteral("TYP_JB")).asString().trimmed();
  accept = false;
  // A task passes only when its trimmed TYP_JB equals the code of a ticked row; with nothing
  // ticked, no task passes.
  for (int i = 0; i < memJBGrp.rowCount() && !accept; ++i)
    accept = memJBGrp.valueAt(i, memJBGrp.fieldByName(QStringLiteral("CHECKED"))).toBool() &&
             memJBGrp.valueAt(i, memJBGrp.fieldByName(QStringLiteral("KOD"))).toString().trimmed() == typ;
}

QString TdtmUEDruk::WarunekTypowJednostek(QVariantMap& parametry) const {
  QStringList czesci;
  // The cast lets this const method call the table's reading functions; the table is only read.
  auto& t = const_cast<db::MemTable&>(memJBGrp);
  for (int i = 0; i < t.rowCount(); ++i) {
    if (!t.valueAt(i, t.fieldByName(QStringLiteral("CHECKED"))).toBool()) continue;
    // Parameter names count ticked rows only. Example: ticking rows with codes A and C gives
    // :TYP0=A and :TYP1=C, joined as (j.TYP_JB=:TYP0 or j.TYP_JB=:TYP1).
    const QString nazwa = QStringLiteral("TYP%1").arg(czesci.size());
    czesci << QStringLiteral("j.TYP_JB=:") + nazwa;
    parametry.insert(nazwa, t.valueAt(i, t.fieldByName(QStringLiteral("KOD"))).toString().trimmed());
  }
  if (czesci.isEmpty()) {
    // no type ticked: a comparison no unit meets
    parametry.insert(QStringLiteral("TYP0"), QString());
    czesci << QStringLiteral("j.TYP_JB=:TYP0");
  }
  return QStringLiteral("(") + czesci.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

// Only replaces the SQL, which takes effect on the next open. distinct drops rows repeated by the
// joins, but a task with two different ROZDZIAL values still gives two rows.
void TdtmUEDruk::UstawSQLZadan() {
  qryZadania.close();
  qryZadania.setSql(QStringLiteral(
      "select distinct z.KOD_Z, z.NAZWA, z.RODZAJ, u.ID_KLAS_UE, u.ID_KAT\n, b.ROZDZIAL, j.TYP_JB\nfrom KX_ZADANIA z \n"
      "inner join KX_ZADANIA_UE u on u.ID_UE=z.ID_UE \nleft join KX_BUDZET_J_POZ b on b.ID_ZADANIA=z.ID_ZADANIA \n"
      "left join KX_S_JB j on j.ID_JB=z.ID_JB \nWHERE z.ID_ZHIST = (select max(ID_ZHIST) from KX_ZADANIA where "
      "ID_ZADANIA=z.ID_ZADANIA) \norder by z.RODZAJ, z.KOD_Z"));
}

void TdtmUEDruk::PrzygotujKlasyfikacje() {
  // Clears the three tables this method rebuilds from the filtered tasks.
  memKlas.emptyTable();
  memLegenda.emptyTable();
  memProgramy.emptyTable();
  // the columns are not known yet: the task fields must not need them
  db::DetachedEvents bez(qryZadania);
  qryZadania.open();
  // The filter handler is set again and filtering switched on, so the loop below walks only tasks
  // of the ticked unit types.
  qryZadania.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryZadaniaFilterRecord(ds, a); };
  qryZadania.setFiltered(true);
  // Adds a path entry to the legend once per ID_KLAS_UE, however many tasks share it.
  const auto dodajLegende = [this](db::MemTable& z) {
    const QVariant id = z.fieldByName(QStringLiteral("ID_KLAS_UE")).value();
    if (memLegenda.locate(QStringLiteral("ID_KLAS_UE"), id)) return;
    memLegenda.appendRecord({id, z.fieldByName(QStringLiteral("ID_POZIOM")).value(), z.fieldByName(QStringLiteral("KOD")).value(),
                             z.fieldByName(QStringLiteral("NAZWA")).value(), z.fieldByName(QStringLiteral("ID_PARENT")).value()});
  };
  for (qryZadania.first(); !qryZadania.isEmpty() && !qryZadania.eof(); qryZadania.next()) {
    SciezkaPozycji(qryZadania.fieldByName(QStringLiteral("ID_KLAS_UE")).asInteger(), memZadanieKlas);
    // p stays -1 until the path's Program entry; entries before it are skipped, and p then holds
    // that entry's POZIOM.
    int p = -1;
    for (memZadanieKlas.first(); !memZadanieKlas.eof() && !memZadanieKlas.isEmpty(); memZadanieKlas.next()) {
      db::MemTable& z = memZadanieKlas;
      const int poziom = z.fieldByName(QStringLiteral("POZIOM")).asInteger();
      if (p < 0) {
        if (z.fieldByName(QStringLiteral("LU_KOD_POZIOM")).asString().trimmed() != kProgram) continue;
        const QVariant id = z.fieldByName(QStringLiteral("ID_KLAS_UE")).value();
        if (!memProgramy.locate(QStringLiteral("ID_KLAS_UE"), id))
          memProgramy.appendRecord({id, z.fieldByName(QStringLiteral("KOD")).value(), z.fieldByName(QStringLiteral("NAZWA")).value()});
        dodajLegende(z);
        p = poziom;
        continue;
      }
      // d is this entry's depth below the program; memKlas keeps, for each level kind, the running
      // mean of d and its count. Example: d=2 and then d=3 for one kind give POZIOM 2, then
      // (1*2+3)/2=2.5 with ILOSC 2.
      const double d = poziom - p;
      const QVariant rodzaj = z.fieldByName(QStringLiteral("ID_POZIOM")).value();
      if (memKlas.locate(QStringLiteral("ID_POZIOM"), rodzaj)) {
        const int ilosc = memKlas.fieldByName(QStringLiteral("ILOSC")).asInteger();
        const double srednia = memKlas.fieldByName(QStringLiteral("POZIOM")).asFloat();
        memKlas.edit();
        memKlas.fieldByName(QStringLiteral("POZIOM")).setValue((ilosc * srednia + d) / (ilosc + 1));
        memKlas.fieldByName(QStringLiteral("ILOSC")).setValue(ilosc + 1);
        memKlas.post();
      } else {
        // A new column gets ID_KLAS_UE 0, the first d and a count of 1; because memKlas sorts by
        // POZIOM, columns are ordered by average depth below the program.
        memKlas.appendRecord({0, d, 1, rodzaj, z.fieldByName(QStringLiteral("KOD")).value(), z.fieldByName(QStringLiteral("NAZWA")).value()});
      }
      dodajLegende(z);
    }
  }
  // Closed here because PrzygotujProjekty reopens it only after memKlas is complete; its
  // calculated fields read those columns.
  qryZadania.close();
  QString kody;
  // The column headings: the level codes of memKlas, each followed by kLinia, in the same order as
  // each task's C_KLAS_UE.
  for (memKlas.first(); !memKlas.isEmpty() && !memKlas.eof(); memKlas.next())
    kody += memKlas.fieldByName(QStringLiteral("LU_KOD_POZIOM")).asString() + kLinia;
  memKlas.first();
  memInfo.edit();
  memInfo.fieldByName(QStringLiteral("KLAS_UE")).setValue(kody);
  memInfo.post();
}

void TdtmUEDruk::UstawSQLKwot() {
  qryZadaniaK.close();
  // Sums per task, source kind and source code, ordered like qryZadania by RODZAJ and KOD_Z.
  qryZadaniaK.setSql(QStringLiteral("select zz.RODZAJ, zz.KOD_Z, tf.RODZAJ as KWAL, tf.KOD, ") + kSumyLat +
                     QStringLiteral("from KX_ZADANIA zz inner join KX_ZADANIA_UE ue on ue.ID_UE=zz.ID_UE ") + kZlaczenia +
                     kOstatniaWersja +
                     QStringLiteral("group by zz.RODZAJ, zz.KOD_Z, tf.RODZAJ, tf.KOD order by zz.RODZAJ, zz.KOD_Z, "
                                    "tf.RODZAJ, tf.KOD"));
  // Cleared and refilled, so OtworzKwoty binds exactly the current ticks; with all types selected
  // there is neither a condition nor a parameter.
  parametryTypow_.clear();
  const QString warunek = WszystkieTypy ? QString() : QStringLiteral("and ") + WarunekTypowJednostek(parametryTypow_);
  const QString czesc = QStringLiteral("from KX_ZADANIA zz inner join KX_ZADANIA_UE ue on ue.ID_UE=zz.ID_UE ") +
                        kZlaczenia + QStringLiteral("left join KX_S_JB j on j.ID_JB=zz.ID_JB ") + kOstatniaWersja + warunek;
  qrySumyK.close();
  // Two grouped selects joined by a union: totals per task kind (BM is RODZAJ as one character)
  // and totals over all tasks with BM 'S', both by source kind and code; memSumy's rows B, M and S
  // carry the same letters. The unit condition appears in both halves.
  qrySumyK.setSql(QStringLiteral("select cast(zz.RODZAJ as char(1)) as BM, tf.RODZAJ as KWAL, tf.KOD, ") + kSumyLat + czesc +
                  QStringLiteral("group by zz.RODZAJ, tf.RODZAJ, tf.KOD union select cast('S' as char(1)) as BM, "
                                 "tf.RODZAJ as KWAL, tf.KOD, ") +
                  kSumyLat + czesc + QStringLiteral("group by tf.RODZAJ, tf.KOD order by 1, 2, 3"));
}

void TdtmUEDruk::OtworzKwoty() {
  const int y = rokb_.toInt();
  // Both queries are closed before their year parameters are bound: the budget year and the next
  // two, as text.
  for (db::ReadOnlySqlQuery* q : {&qryZadaniaK, &qrySumyK}) {
    q->close();
    q->setParam(QStringLiteral("ROK"), QString::number(y));
    q->setParam(QStringLiteral("ROKN1"), QString::number(y + 1));
    q->setParam(QStringLiteral("ROKN2"), QString::number(y + 2));
  }
  // The unit-type parameters go only to qrySumyK, the only one of the two whose SQL holds the
  // condition.
  for (auto it = parametryTypow_.begin(); it != parametryTypow_.end(); ++it) qrySumyK.setParam(it.key(), it.value());
  qryZadaniaK.open();
  qrySumyK.open();
}

void TdtmUEDruk::PrzygotujProjekty() {
  // Order matters: the classification step needs the task SQL, UstawSQLKwot reads WszystkieTypy
  // and the ticks, and qryZadania is reopened only once memKlas is complete.
  UstawSQLZadan();
  memProgramy.emptyTable();
  PrzygotujKlasyfikacje();
  UstawSQLKwot();
  qryZadania.open();
  memSumy.emptyTable();
  // The three total rows, by task kind: B and M with their names, and S for all tasks with an
  // empty name.
  memSumy.appendRecord({QString::fromUtf8(" bieżące"), QStringLiteral("B")});
  memSumy.appendRecord({QString::fromUtf8(" majątkowe"), QStringLiteral("M")});
  memSumy.appendRecord({QString(), QStringLiteral("S")});
  OtworzKwoty();
}

void TdtmUEDruk::ZamknijZbiory() {
  for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&qrySumyK, &qryZadaniaK, &qryZadania}) ds->close();
  // Empties only the tables rebuilt for each print; memInfo, memFrf, memJBGrp and memSumy keep
  // their rows.
  for (db::MemTable* t : {&memProgramy, &memLegenda, &memKlas, &memZadanieKlas}) t->emptyTable();
}

void TdtmUEDruk::PrzygotujWydatki(const TListyZrodel& listy) {
  db::MemTable& r = memRaport_1;
  // Unsorted while rows are added and located; the final sort is set once all totals are in.
  r.setSortFields(QString());
  r.emptyTable();
  const QStringList kolumny{QStringLiteral("RAZEM"),       QStringLiteral("WSZYSTKO"),    QStringLiteral("BK_RAZEM"),
                            QStringLiteral("BK_POZYCZKI"), QStringLiteral("BK_OBLIGACJE"), QStringLiteral("BK_INNE"),
                            QStringLiteral("UE_RAZEM"),    QStringLiteral("UE_PRE"),      QStringLiteral("UE_POZYCZKI"),
                            QStringLiteral("UE_OBLIGACJE"), QStringLiteral("UE_INNE"),    QStringLiteral("SRODKI_INNE")};
  QHash<QString, double> sumy;
  // Appends a row with every amount column at 0. KOLEJ 1 is a project, 2 a task and 3 a task's
  // other year; KOLEJ is set only when non-zero, so the grand-total row leaves it empty.
  const auto nowy = [&](int kolej, const QString& nazwa, const QVariant& ue, const QVariant& klas, const QVariant& zad,
                        const QVariant& rok) {
    r.append();
    if (kolej) r.fieldByName(QStringLiteral("KOLEJ")).setValue(kolej);
    r.fieldByName(QStringLiteral("NAZWA_P")).setValue(nazwa);
    r.fieldByName(QStringLiteral("ID_UE")).setValue(ue);
    r.fieldByName(QStringLiteral("ID_KLAS_UE")).setValue(klas);
    r.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(zad);
    r.fieldByName(QStringLiteral("ROK")).setValue(rok);
    for (const QString& k : kolumny) r.fieldByName(k).setValue(0.0);
    r.post();
  };
  // Adds the amount to each named column of whichever row is current.
  const auto dodaj = [&](const QStringList& pola, double a) {
    r.edit();
    for (const QString& p : pola) r.fieldByName(p).setValue(r.fieldByName(p).asFloat() + a);
    r.post();
  };
  // The grand-total row, found again by its name at the end.
  nowy(0, QStringLiteral("PROJEKTY RAZEM"), {}, {}, {}, {});

  db::ReadOnlySqlQuery q(db_);
  // Current-year amounts of kinds P and Z with ID_UCHWALY >= 0, newest task version only, summed
  // per project, task, source and the source's origin.
  q.setSql(QStringLiteral(
      "SELECT z.ID_ZADANIA,max(z.NAZWA) as NAZWA,sum(zk.KWOTA) as KWOTA_P, max(x.NAZWA) as NAZWA_P,max(x.ID_KLAS_UE) as "
      "ID_KLAS_UE,zf.ID_ZRFIN,x.ID_UE,zf.POCHODZENIE FROM KX_ZADANIA z join KX_ZADANIA_UE x ON x.ID_UE=z.ID_UE  JOIN "
      "KX_ZADANIA_K zk on zk.ID_ZADANIA=z.ID_ZADANIA JOIN KX_S_ZRFIN zf on zk.ID_ZF=zf.ID_ZRFIN where zk.ROK=:ROK and "
      "zk.ID_UCHWALY>=0 and (zk.RODZAJ='P' or zk.RODZAJ='Z')and z.ID_ZHIST = (select max(ID_ZHIST) from KX_ZADANIA where "
      "ID_ZADANIA=z.ID_ZADANIA) GROUP BY x.ID_UE,z.ID_ZADANIA,zf.ID_ZRFIN,zf.POCHODZENIE"));
  q.setParam(QStringLiteral("ROK"), rokb_);
  q.open();
  for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
    const QVariant ue = q.fieldByName(QStringLiteral("ID_UE")).value();
    const QVariant zad = q.fieldByName(QStringLiteral("ID_ZADANIA")).value();
    const QVariant klas = q.fieldByName(QStringLiteral("ID_KLAS_UE")).value();
    const int zf = q.fieldByName(QStringLiteral("ID_ZRFIN")).asInteger();
    const double a = q.fieldByName(QStringLiteral("KWOTA_P")).asFloat();
    QStringList pola;
    // Origin 1 adds BK_RAZEM and origin 2 adds UE_RAZEM, each plus one column chosen by the first
    // source list that contains the source (for example, a source ticked both as prefinancing and
    // as a loan goes to UE_PRE only); origin 3 adds SRODKI_INNE; any other origin adds only RAZEM
    // and WSZYSTKO.
    switch (q.fieldByName(QStringLiteral("POCHODZENIE")).asInteger()) {
      case 1:
        pola << QStringLiteral("BK_RAZEM")
             << (listy.BkPozyczki.contains(zf)    ? QStringLiteral("BK_POZYCZKI")
                 : listy.BkObligacje.contains(zf) ? QStringLiteral("BK_OBLIGACJE")
                                                  : QStringLiteral("BK_INNE"));
        break;
      case 2:
        pola << QStringLiteral("UE_RAZEM")
             << (listy.UePre.contains(zf)         ? QStringLiteral("UE_PRE")
                 : listy.UePozyczki.contains(zf)  ? QStringLiteral("UE_POZYCZKI")
                 : listy.UeObligacje.contains(zf) ? QStringLiteral("UE_OBLIGACJE")
                                                  : QStringLiteral("UE_INNE"));
        break;
      case 3:
        pola << QStringLiteral("SRODKI_INNE");
        break;
      default:
        break;
    }
    pola << QStringLiteral("RAZEM") << QStringLiteral("WSZYSTKO");
    // Creates the project row on its first task and the task row on its first source; dodaj below
    // expects the task row to be current, whether found by locate or just appended by nowy.
    if (!r.locate(QStringLiteral("ID_UE;ID_ZADANIA;KOLEJ"), {ue, zad, 2})) {
      if (!r.locate(QStringLiteral("ID_UE;KOLEJ"), {ue, 1}))
        nowy(1, QStringLiteral("Projekt: ") + q.fieldByName(QStringLiteral("NAZWA_P")).asString(), ue, klas, {}, {});
      nowy(2, QStringLiteral("Zadanie: ") + q.fieldByName(QStringLiteral("NAZWA")).asString(), ue, klas, zad, {});
    }
    dodaj(pola, a);
    // The project row takes the same amount. Example: 100 from an origin 2 source ticked as
    // prefinancing adds 100 to UE_RAZEM, UE_PRE, RAZEM and WSZYSTKO on both the task and the
    // project row, and to sumy.
    r.locate(QStringLiteral("ID_UE;KOLEJ"), {ue, 1});
    dodaj(pola, a);
    for (const QString& p : pola) sumy[p] += a;
  }
  q.close();

  // Amounts outside the budget year: kinds P and Z of later years, and kind U of earlier years,
  // per task, year and origin.
  q.setSql(QStringLiteral(
      "SELECT z.ID_ZADANIA, max(z.NAZWA) as NAZWA, sum(zk.KWOTA) as KWOTA_P, max(x.ID_KLAS_UE) as ID_KLAS_UE, zk.ROK, "
      "x.ID_UE, zf.POCHODZENIE FROM KX_ZADANIA z join KX_ZADANIA_UE x ON x.ID_UE=z.ID_UE  JOIN KX_ZADANIA_K zk on "
      "zk.ID_ZADANIA=z.ID_ZADANIA JOIN KX_S_ZRFIN zf on zk.ID_ZF=zf.ID_ZRFIN where zk.ID_UCHWALY>=0 AND z.ID_ZHIST=(select "
      "max(ID_ZHIST) from KX_ZADANIA where ID_ZADANIA=z.ID_ZADANIA) and (((zk.RODZAJ='P' or zk.RODZAJ='Z') and zk.ROK>:ROK "
      ")OR (zk.RODZAJ='U' AND zk.ROK<:ROK)) GROUP BY z.ID_ZADANIA, x.ID_UE, zk.ROK, zf.POCHODZENIE "));
  q.setParam(QStringLiteral("ROK"), rokb_);
  q.open();
  for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
    const QVariant ue = q.fieldByName(QStringLiteral("ID_UE")).value();
    const QVariant zad = q.fieldByName(QStringLiteral("ID_ZADANIA")).value();
    const QVariant rok = q.fieldByName(QStringLiteral("ROK")).value();
    const double a = q.fieldByName(QStringLiteral("KWOTA_P")).asFloat();
    if (!r.locate(QStringLiteral("ID_UE;ID_ZADANIA;KOLEJ"), {ue, zad, 2})) continue;  // no current-year amount
    // One row per task and year, and ROK holds that year.
    if (!r.locate(QStringLiteral("ID_UE;ID_ZADANIA;ROK;KOLEJ"), {ue, zad, rok, 3}))
      nowy(3, rok.toString() + QStringLiteral(": ") + q.fieldByName(QStringLiteral("NAZWA")).asString(), ue,
           q.fieldByName(QStringLiteral("ID_KLAS_UE")).value(), zad, rok);
    const int pochodzenie = q.fieldByName(QStringLiteral("POCHODZENIE")).asInteger();
    // The year row gets RAZEM plus its origin's total column, while task, project and grand total
    // get only WSZYSTKO. RAZEM on those rows thus stays the current-year sum and WSZYSTKO covers
    // every year. Example: 50 of origin 1 in a later year puts 50 in the year row's RAZEM and
    // BK_RAZEM and adds 50 to WSZYSTKO above.
    QStringList pola{QStringLiteral("RAZEM")};
    if (pochodzenie == 1) pola << QStringLiteral("BK_RAZEM");
    if (pochodzenie == 2) pola << QStringLiteral("UE_RAZEM");
    if (pochodzenie == 3) pola << QStringLiteral("SRODKI_INNE");
    dodaj(pola, a);
    r.locate(QStringLiteral("ID_UE;ID_ZADANIA;KOLEJ"), {ue, zad, 2});
    dodaj({QStringLiteral("WSZYSTKO")}, a);
    r.locate(QStringLiteral("ID_UE;KOLEJ"), {ue, 1});
    dodaj({QStringLiteral("WSZYSTKO")}, a);
    sumy[QStringLiteral("WSZYSTKO")] += a;
  }
  q.close();

  r.locate(QStringLiteral("NAZWA_P"), QStringLiteral("PROJEKTY RAZEM"));
  r.edit();
  // Writes the grand totals over the zeros set by nowy; columns that never received an amount stay
  // 0.
  for (auto it = sumy.begin(); it != sumy.end(); ++it) r.fieldByName(it.key()).setValue(it.value());
  r.post();
  // Groups rows by classification item, project and task; KOLEJ then ROK put a task's row before
  // its year rows.
  r.setSortFields(QStringLiteral("ID_KLAS_UE;ID_UE;ID_ZADANIA;KOLEJ;ROK"));
  r.first();
}
