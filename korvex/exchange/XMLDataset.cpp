/*
 * Writes the tables bound to a fixed set of slots into one XML exchange file and reads them back
 * into those tables. SaveToStream visits every slot that holds a table and writes one datapacket
 * per table: a header with version, destination name and timestamp, metadata with the field
 * definitions, then recorddata with one row element per record, each field formatted by Pisarz.
 * LoadFromFile empties the bound tables, then Czytnik finds datapackets by plain byte-pattern
 * search and hands them, in file order, to the slots holding a table in slot order. For each
 * packet it rebuilds the table's structure from the fielddefs and appends the rows. Because the
 * reader only searches for markers, the writer refuses any value that would hold one. The name,
 * counters and flags of the last read are kept in TXMLDataset members.
 */
#include "korvex/exchange/XMLDataset.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QVector>
#include <utility>

#include "korvex/exchange/XMLDatasetUtils.h"
#include "platform/db/Dataset.h"
#include "platform/db/MemTable.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Cp1250.h"
#include "platform/sys/Currency.h"

namespace {

const QString BladBrakZbioru = QStringLiteral("Błąd: Żaden Dataset nie jest przypisany!");
const QString BladNiekompletny = QStringLiteral("Błąd: Plik XML jest niekompletny!");

// Markers the reader finds its way by; a text holding one of them would end its element early.
const char* const ZnacznikiZamykajace[] = {"]]>", "</field>", "</row>", "</recorddata>", "</datapacket>"};

// Every line of the file passes through here, so the whole file is Cp1250 with CR LF line ends.
QByteArray Linia(const QString& tekst) { return Cp1250::encode(tekst) + "\r\n"; }

// The leading blank is what ParseAttributes uses to find where each attribute starts. The value is
// not escaped; Pisarz::atrybut refuses quotes and '>' instead.
QString Atrybut(const QString& nazwa, const QString& wartosc) {
  return QLatin1Char(' ') + nazwa + QStringLiteral("=\"") + wartosc + QLatin1Char('"');
}

QString TakNie(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Reached only for a value outside the three listed kinds.
QString NazwaRodzaju(db::FieldKind k) {
  switch (k) {
    case db::FieldKind::Data: return QStringLiteral("data");
    case db::FieldKind::Calculated: return QStringLiteral("calculated");
    case db::FieldKind::Lookup: return QStringLiteral("lookup");
  }
  return QStringLiteral("unknown");
}

// Types listed here, boolean included, are written inline as a value attribute; every other type
// goes into CDATA with a byte size.
bool JestLiczbowy(db::FieldType t) {
  switch (t) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::BigInt:
    case db::FieldType::Float:
    case db::FieldType::Currency:
    case db::FieldType::Boolean: return true;
    default: return false;
  }
}

QString TekstCzasu(const QTime& t) { return t.toString(QStringLiteral("hh:mm:ss")); }

// The text of a value as the file holds it.
QString TekstWartosci(const db::Field& f) {
  // Each type is written in the form UstawTekst parses back. Float keeps 15 significant digits, so
  // 0.1 comes out as "0.1". Boolean is capitalised, which the reader accepts because it compares
  // without regard to case. Time keeps only hours, minutes and seconds.
  const QVariant v = f.value();
  switch (f.type()) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::BigInt: return QString::number(v.toLongLong());
    case db::FieldType::Float: return QString::number(v.toDouble(), 'g', 15);
    case db::FieldType::Currency: return v.value<Currency>().toString();
    case db::FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case db::FieldType::Time: return TekstCzasu(v.toTime());
    case db::FieldType::DateTime: {
      const QDateTime dt = v.toDateTime();
      QString s = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
      // A value at midnight is written as the date alone, ten characters, which UstawTekst reads
      // back as midnight because it parses a time only when the text is longer than ten.
      if (dt.time() != QTime(0, 0)) s += QLatin1Char(' ') + TekstCzasu(dt.time());
      return s;
    }
    default: return v.toString();
  }
}

struct AtrybutPliku {
  QString nazwa;
  QString wartosc;
};

// Attributes of an element's text: blank, name, "=", value in quotation marks, as the writer
// puts them. More than the reader's table holds is refused.
QVector<AtrybutPliku> ParseAttributes(const QByteArray& tekst) {
  QVector<AtrybutPliku> wynik;
  qsizetype p = tekst.indexOf(' ');
  while (p >= 0) {
    const qsizetype rowna = tekst.indexOf('=', p);
    if (rowna < 0) break;
    const qsizetype c1 = tekst.indexOf('"', rowna);
    if (c1 < 0) break;
    const qsizetype c2 = tekst.indexOf('"', c1 + 1);
    if (c2 < 0) break;
    if (wynik.size() >= TXMLDataset::MaksDefinicji)
      throw AppError(QStringLiteral("Błąd: Zbyt wiele atrybutów elementu w pliku XML (więcej niż %1)!")
                         .arg(TXMLDataset::MaksDefinicji));
    wynik.append({Cp1250::decode(tekst.mid(p + 1, rowna - p - 1)).trimmed(), Cp1250::decode(tekst.mid(c1 + 1, c2 - c1 - 1))});
    p = tekst.indexOf(' ', c2 + 1);
  }
  return wynik;
}

// Returns the first match. A missing attribute gives a null string, which Liczba turns into 0 and
// which never equals "yes" or "true".
QString Wartosc(const QVector<AtrybutPliku>& a, const QString& nazwa) {
  for (const auto& x : a)
    if (x.nazwa == nazwa) return x.wartosc;
  return {};
}

bool Jest(const QVector<AtrybutPliku>& a, const QString& nazwa) {
  for (const auto& x : a)
    if (x.nazwa == nazwa) return true;
  return false;
}

// Text that is not a number gives 0, not an error.
int Liczba(const QString& s) { return s.trimmed().toInt(); }

// Accepts h:m, h:m:s or h:m:s:ms. For example, "14:07" gives 14:07:00. Anything else, or a part
// that is not a number, gives a null QTime, whose isValid is false.
QTime CzasZTekstu(const QString& s) {
  const QStringList c = s.trimmed().split(QLatin1Char(':'));
  if (c.size() < 2 || c.size() > 4) return {};
  bool ok[4] = {true, true, true, true};
  const int h = c[0].toInt(&ok[0]), m = c[1].toInt(&ok[1]);
  const int sec = c.size() > 2 ? c[2].toInt(&ok[2]) : 0;
  const int ms = c.size() > 3 ? c[3].toInt(&ok[3]) : 0;
  if (!ok[0] || !ok[1] || !ok[2] || !ok[3]) return {};
  return QTime(h, m, sec, ms);
}

// Assigns a value's text to the field by the field's type.
void UstawTekst(db::Field& f, const QString& tekst) {
  // Every listed type trims the text before parsing. Only the default branch stores the text
  // exactly as read.
  QVariant v;
  bool dobry = true;
  const QString t = tekst.trimmed();
  switch (f.type()) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::BigInt: v = t.toLongLong(&dobry); break;
    case db::FieldType::Float: v = t.toDouble(&dobry); break;
    case db::FieldType::Currency: {
      const auto c = Currency::parse(t);
      dobry = c.has_value();
      if (dobry) v = QVariant::fromValue(*c);
      break;
    }
    case db::FieldType::Boolean:
      // Only "true" or "false" in any letter case is accepted. Every other text is refused by the
      // error below.
      dobry = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
              t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
      v = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
      break;
    case db::FieldType::Date: {
      const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
      dobry = d.isValid();
      v = d;
      break;
    }
    case db::FieldType::DateTime: {
      // The first ten characters must be the date. If more follow, character 10 must be a blank
      // and the rest from 11 is parsed by CzasZTekstu, so a 19-character value splits as date,
      // blank and hh:mm:ss.
      const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
      QTime czas(0, 0);
      if (t.size() > 10) czas = CzasZTekstu(t.mid(11));
      dobry = d.isValid() && czas.isValid() && (t.size() == 10 || t[10] == QLatin1Char(' '));
      v = QDateTime(d, czas);
      break;
    }
    case db::FieldType::Time: {
      const QTime c = CzasZTekstu(t);
      dobry = c.isValid();
      v = c;
      break;
    }
    default: f.setValue(tekst); return;
  }
  // The error names the rejected text and the field, and the field keeps its previous value.
  if (!dobry)
    throw AppError(QStringLiteral("'%1' nie jest poprawną wartością pola %2").arg(tekst, f.name()));
  f.setValue(v);
}

}  // namespace

// ---------------------------------------------------------------- slots

struct TXMLDataset::Slot : db::DataLink {
  // The name written as the packet's destination on save.
  QString nazwa;
  db::MemTable* tabela = nullptr;
  void dataEvent(db::DataEvent, db::Field*) override {}
  // Clearing the pointer when the table is destroyed makes the slot count as empty for saving and
  // loading.
  void datasetDestroyed() override { tabela = nullptr; }
};

TXMLDataset::TXMLDataset() {
  // Slots are created once here, so later code dereferences them without checking for null.
  for (auto& s : slots_) s = std::make_unique<Slot>();
}

TXMLDataset::~TXMLDataset() = default;

void TXMLDataset::SetDataSet(int slot, db::MemTable* dataset, const QString& name) {
  // at() throws std::out_of_range for an index outside the slot array. A null dataset unbinds the
  // slot.
  Slot& s = *slots_.at(size_t(slot));
  s.setDataset(dataset);
  s.tabela = dataset;
  // A null name keeps the slot's current name, while an empty non-null name clears it.
  if (!name.isNull()) s.nazwa = name;
}

db::MemTable* TXMLDataset::DataSet(int slot) const { return slots_.at(size_t(slot))->tabela; }
void TXMLDataset::SetDataSetName(int slot, const QString& name) { slots_.at(size_t(slot))->nazwa = name; }
QString TXMLDataset::DataSetName(int slot) const { return slots_.at(size_t(slot))->nazwa; }

// Both SaveToFile/SaveToStream and LoadFromFile refuse to run when this is true.
bool TXMLDataset::NoDataSetAssigned() const {
  for (const auto& s : slots_)
    if (s->tabela) return false;
  return true;
}

// ---------------------------------------------------------------- writer

namespace {

class Pisarz {
 public:
  Pisarz(QIODevice* wyjscie, bool base64) : out_(wyjscie), base64_(base64) {}

  void pisz(const QByteArray& linia) {
    // A short write counts as a failure, and the device's error text is added to the message.
    if (out_->write(linia) != linia.size())
      throw AppError(QStringLiteral("Błąd zapisu pliku: ") + out_->errorString());
  }
  void pisz(const QString& linia) { pisz(Linia(linia)); }

  // An attribute value the reader gets back unchanged, else an error naming where it is.
  QString atrybut(const QString& wartosc, const QString& zbior, const QString& pole, int wiersz) const {
    // A quote would end the value early in ParseAttributes, and '>' would end the tag where
    // atrybuty searches for it. Text outside Cp1250 could not be written at all.
    if (wartosc.contains(QLatin1Char('"')) || wartosc.contains(QLatin1Char('>')) || !Cp1250::canEncode(wartosc))
      throw odmowa(zbior, pole, wiersz);
    return wartosc;
  }

  // Row numbers start at 1, so row 0 means a header value and is left out of the message, as is an
  // empty field name.
  static AppError odmowa(const QString& zbior, const QString& pole, int wiersz) {
    QString gdzie = QStringLiteral("zbiór %1").arg(zbior);
    if (!pole.isEmpty()) gdzie += QStringLiteral(", pole %1").arg(pole);
    if (wiersz > 0) gdzie += QStringLiteral(", wiersz %1").arg(wiersz);
    return AppError(QStringLiteral("Błąd: Wartości nie można zapisać w pliku wymiany (%1)!").arg(gdzie));
  }

  void pole(const db::Field& f, const QString& zbior, int wiersz) {
    const QString nazwa = atrybut(f.name(), zbior, f.name(), wiersz);
    // A null value is written as size -1, which the reader turns back into a cleared field.
    if (f.isNull()) {
      pisz(QStringLiteral("<field") + Atrybut(QStringLiteral("name"), nazwa) + Atrybut(QStringLiteral("size"), QStringLiteral("-1")) +
           QStringLiteral("/>"));
      return;
    }
    if (f.type() == db::FieldType::Unknown) throw AppError(QStringLiteral("Błąd: ObjectFields are not handled!"));
    if (f.type() == db::FieldType::Bytes) throw AppError(QStringLiteral("Błąd: BinaryFields are not handled!"));
    if (JestLiczbowy(f.type())) {
      pisz(QStringLiteral("<field") + Atrybut(QStringLiteral("name"), nazwa) + Atrybut(QStringLiteral("value"), TekstWartosci(f)) +
           QStringLiteral("/>"));
      return;
    }
    // Blob bytes go out unchanged, while other texts are normalised and encoded below. The size
    // written is the byte count before any base64 encoding.
    QByteArray bajty;
    if (f.type() == db::FieldType::Blob) {
      bajty = f.asBytes();
    } else {
      // every line of a text ends with CR LF, as the importers' clean-up makes all line ends of
      // the file before reading it: a lone CR or LF would change the text's counted size
      QString tekst = TekstWartosci(f);
      tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
      tekst.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
      if (!Cp1250::canEncode(tekst)) throw odmowa(zbior, f.name(), wiersz);
      bajty = Cp1250::encode(tekst);
    }
    if (!base64_) {
      // The check is made on lower-cased bytes, so a marker in any letter case is refused.
      const QByteArray male = bajty.toLower();
      for (const char* z : ZnacznikiZamykajace)
        if (male.contains(z)) throw odmowa(zbior, f.name(), wiersz);
    }
    pisz(QStringLiteral("<field") + Atrybut(QStringLiteral("name"), nazwa) +
         Atrybut(QStringLiteral("size"), QString::number(bajty.size())) + QLatin1Char('>'));
    // An empty value gets no CDATA block, and the reader stores an empty string for size 0 without
    // looking for one.
    if (!bajty.isEmpty()) {
      pisz(QStringLiteral("<![CDATA["));
      if (base64_) {
        // Each line carries 57 bytes, which encode to 76 base64 characters. The reader decodes the
        // whole CDATA block at once.
        for (qsizetype i = 0; i < bajty.size(); i += 57) pisz(bajty.mid(i, 57).toBase64() + "\r\n");
      } else {
        // The CR LF after the opening marker line and this one are what the reader strips again
        // when the byte count does not match the size.
        pisz(bajty + "\r\n");
      }
      pisz(QStringLiteral("]]>"));
    }
    pisz(QStringLiteral("</field>"));
  }

 private:
  QIODevice* out_;
  bool base64_;
};

}  // namespace

void TXMLDataset::SaveToFile(const QString& fileName) {
  if (NoDataSetAssigned()) throw AppError(BladBrakZbioru);
  lastFileName_ = fileName;
  // QSaveFile replaces the target only on commit, so an error here leaves any existing file as it
  // was. lastFileName_ is set even when the save then fails.
  QSaveFile plik(fileName);
  if (!plik.open(QIODevice::WriteOnly))
    throw AppError(QStringLiteral("Nie można utworzyć pliku %1: %2").arg(fileName, plik.errorString()));
  try {
    SaveToStream(&plik);
  } catch (...) {
    plik.cancelWriting();
    throw;
  }
  if (!plik.commit()) throw AppError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(fileName, plik.errorString()));
}

// Each table is opened if it was closed, and its controls are disabled. The bookmark is kept so
// that przywroc can put the cursor back, close the table again and re-enable controls on both the
// normal path and the error path.
void TXMLDataset::SaveToStream(QIODevice* stream) {
  if (NoDataSetAssigned()) throw AppError(BladBrakZbioru);
  if (!stream) throw AppError(QStringLiteral("Błąd: Stream nie skojarzony!"));
  Pisarz w(stream, EncodeStrings);
  // One timestamp is taken for all packets, so every packet in the file carries the same time.
  const QDateTime teraz = QDateTime::currentDateTime();
  w.pisz(QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>"));
  for (const auto& slot : slots_) {
    db::MemTable* ds = slot->tabela;
    if (!ds) continue;
    const bool bylOtwarty = ds->isActive();
    if (!bylOtwarty) ds->open();
    ds->disableControls();
    const db::Bookmark zakladka = ds->bookmark();
    auto przywroc = [&] {
      if (ds->bookmarkValid(zakladka)) ds->gotoBookmark(zakladka);
      if (!bylOtwarty) ds->close();
      ds->enableControls();
    };
    try {
      const QString zbior = slot->nazwa;
      const int rekordy = ds->recordCount();
      tableName_ = zbior;
      // Versions are formatted with three decimals, so a version of 2 becomes "2.000". The reader
      // refuses a packet whose version is above its own FileVersion.
      w.pisz(QStringLiteral("<datapacket") + Atrybut(QStringLiteral("version"), QString::asprintf("%3.3f", double(FileVersion()))) +
             Atrybut(QStringLiteral("destination"), w.atrybut(zbior, zbior, {}, 0)) +
             Atrybut(QStringLiteral("day"), QString::number(teraz.date().day())) +
             Atrybut(QStringLiteral("month"), QString::number(teraz.date().month())) +
             Atrybut(QStringLiteral("year"), QString::number(teraz.date().year())) +
             Atrybut(QStringLiteral("hour"), QString::number(teraz.time().hour())) +
             Atrybut(QStringLiteral("min"), QString::number(teraz.time().minute())) +
             Atrybut(QStringLiteral("sec"), QString::number(teraz.time().second())) +
             Atrybut(QStringLiteral("msec"), QString::number(teraz.time().msec())) + QLatin1Char('>'));
      w.pisz(QStringLiteral("<metadata fielddefs=\"yes\" indexdefs=\"no\" recorddata=\"yes\" changes=\"yes\">"));
      w.pisz(QStringLiteral("<fielddefs") + Atrybut(QStringLiteral("count"), QString::number(ds->fieldCount())) + QLatin1Char('>'));
      for (int i = 0; i < ds->fieldCount(); ++i) {
        const db::Field& f = ds->field(i);
        // fieldsize is the declared size for String, 4 for Currency and 0 otherwise. The reader
        // uses it only for String fields.
        const int rozmiar = f.type() == db::FieldType::String ? f.size() : f.type() == db::FieldType::Currency ? 4 : 0;
        w.pisz(QStringLiteral("<fielddef") + Atrybut(QStringLiteral("name"), w.atrybut(f.name(), zbior, f.name(), 0)) +
               Atrybut(QStringLiteral("fieldkind"), NazwaRodzaju(f.kind())) +
               Atrybut(QStringLiteral("datatype"), XMLDatasetUtils::FieldTypeName(f)) +
               Atrybut(QStringLiteral("fieldsize"), QString::number(rozmiar)) +
               Atrybut(QStringLiteral("displaylabel"), w.atrybut(f.displayLabel(), zbior, f.name(), 0)) +
               Atrybut(QStringLiteral("editmask"), w.atrybut(f.editFormat(), zbior, f.name(), 0)) +
               Atrybut(QStringLiteral("displaywidth"), QString::number(f.displayWidth())) +
               Atrybut(QStringLiteral("fieldindex"), QString::number(i)) +
               Atrybut(QStringLiteral("required"), TakNie(f.isRequired())) +
               Atrybut(QStringLiteral("readonly"), TakNie(f.isReadOnly())) + QStringLiteral("/>"));
      }
      w.pisz(QStringLiteral("</fielddefs>"));
      w.pisz(QStringLiteral("<indexdefs count=\"0\">"));
      w.pisz(QStringLiteral("</indexdefs>"));
      w.pisz(QStringLiteral("</metadata>"));
      w.pisz(QStringLiteral("<recorddata") + Atrybut(QStringLiteral("count"), QString::number(rekordy)) + QLatin1Char('>'));
      // Rows are counted from 1 for the error messages Pisarz raises.
      ds->first();
      int wiersz = 0;
      while (!ds->eof()) {
        ++wiersz;
        w.pisz(QStringLiteral("<row>"));
        for (int i = 0; i < ds->fieldCount(); ++i) w.pole(ds->field(i), zbior, wiersz);
        w.pisz(QStringLiteral("</row>"));
        ds->next();
      }
      w.pisz(QStringLiteral("</recorddata>"));
      w.pisz(QStringLiteral("</datapacket>"));
    } catch (...) {
      // An error during restoring is swallowed so that the original exception is the one rethrown.
      try {
        przywroc();
      } catch (...) {
        // the write error is the one to report
      }
      throw;
    }
    przywroc();
  }
}

// ---------------------------------------------------------------- reader

class TXMLDataset::Czytnik {
 public:
  Czytnik(TXMLDataset& x, TSeekInXMLFile& plik) : x_(x), f_(plik) {}

  // Unbound slots take no packet. If the file has fewer packets than bound slots, reading stops
  // quietly, and extra packets are never read. Controls are re-enabled on both paths, and each
  // table's destination name is appended to packetNames_.
  void czytaj() {
    qsizetype p = 0;
    for (const auto& slot : x_.slots_) {
      db::MemTable* ds = slot->tabela;
      if (!ds) continue;
      const qsizetype op = f_.FindPattern("<datapacket", p, f_.Size());
      if (op < 0) break;
      const qsizetype cp = f_.FindPattern("</datapacket>", op, f_.Size());
      if (cp < 0) throw AppError(BladNiekompletny);
      // The next search starts after this packet's closing marker, so packets are taken strictly
      // in file order.
      p = cp + qsizetype(strlen("</datapacket>"));
      ds->disableControls();
      try {
        pakiet(*ds, op, cp);
        x_.packetNames_.append(x_.tableName_);
      } catch (...) {
        ds->enableControls();
        throw;
      }
      ds->enableControls();
      ++x_.packetCount_;
    }
  }

 private:
  // The element's attribute text: between its marker and the first ">" before the limit.
  QVector<AtrybutPliku> atrybuty(qsizetype poczatek, qsizetype dlugoscZnacznika, qsizetype limit, qsizetype* koniecTagu) {
    // A '>' inside a value would cut the attribute text short here. koniecTagu receives the
    // position just past '>', where the caller continues.
    const qsizetype gt = f_.FindPattern(">", poczatek + dlugoscZnacznika, limit);
    if (gt < 0) throw AppError(BladNiekompletny);
    if (koniecTagu) *koniecTagu = gt + 1;
    QByteArray tekst = f_.ReadBetween(poczatek + dlugoscZnacznika - 1, gt);
    if (tekst.endsWith('/')) tekst.chop(1);
    return ParseAttributes(tekst);
  }

  void pakiet(db::MemTable& ds, qsizetype op, qsizetype cp) {
    // A packet with no version attribute is taken to have the reader's own version.
    qsizetype koniec = 0;
    const auto a = atrybuty(op, 11, cp, &koniec);
    float wersja = x_.FileVersion();
    if (Jest(a, QStringLiteral("version"))) {
      bool ok = false;
      wersja = Wartosc(a, QStringLiteral("version")).trimmed().toFloat(&ok);
      if (!ok) throw AppError(QStringLiteral("Błąd: Niekompatybilna wersja pliku XML!"));
    }
    x_.packetVersion_ = wersja;
    if (wersja > x_.FileVersion()) throw AppError(QStringLiteral("Błąd: Niekompatybilna wersja pliku XML!"));
    x_.tableName_ = Wartosc(a, QStringLiteral("destination"));
    // The timestamp is read only when "year" is present. A missing month, day or hour then counts
    // as 0, and a month of 0 makes the date invalid and raises the error.
    if (Jest(a, QStringLiteral("year"))) {
      const QDate d(Liczba(Wartosc(a, QStringLiteral("year"))), Liczba(Wartosc(a, QStringLiteral("month"))),
                    Liczba(Wartosc(a, QStringLiteral("day"))));
      const QTime t(Liczba(Wartosc(a, QStringLiteral("hour"))), Liczba(Wartosc(a, QStringLiteral("min"))),
                    Liczba(Wartosc(a, QStringLiteral("sec"))), Liczba(Wartosc(a, QStringLiteral("msec"))));
      if (!d.isValid() || !t.isValid()) throw AppError(QStringLiteral("Błąd: Nieprawidłowa data pakietu w pliku XML!"));
      x_.packetTime_ = QDateTime(d, t);
    }
    const qsizetype mo = f_.FindPattern("<metadata", koniec, cp);
    const qsizetype mc = mo < 0 ? -1 : f_.FindPattern("</metadata>", mo, cp);
    // Missing metadata, fielddefs or recorddata ends the packet without error, leaving the table
    // as WyczyscZbiory left it.
    if (mo < 0 || mc < 0) return;
    qsizetype koniecMeta = 0;
    const auto m = atrybuty(mo, 9, mc, &koniecMeta);
    x_.hasFieldDefs_ = Wartosc(m, QStringLiteral("fielddefs")) == QLatin1String("yes");
    x_.hasIndexDefs_ = Wartosc(m, QStringLiteral("indexdefs")) == QLatin1String("yes");
    x_.hasRecordData_ = Wartosc(m, QStringLiteral("recorddata")) == QLatin1String("yes");
    x_.hasChanges_ = Wartosc(m, QStringLiteral("changes")) == QLatin1String("yes");
    const qsizetype fo = f_.FindPattern("<fielddefs", koniecMeta, mc);
    const qsizetype fc = fo < 0 ? -1 : f_.FindPattern("</fielddefs>", fo, mc);
    if (fo < 0 || fc < 0) return;
    qsizetype koniecFd = 0;
    // The stored count comes from the attribute and is not checked against the definitions found.
    x_.fieldDefCount_ = Liczba(Wartosc(atrybuty(fo, 10, fc, &koniecFd), QStringLiteral("count")));
    struct Definicja {
      QVector<AtrybutPliku> a;
      db::FieldType typ;
    };
    QVector<Definicja> defs;
    qsizetype q = koniecFd;
    for (;;) {
      const qsizetype d = f_.FindPattern("<fielddef", q, fc);
      if (d < 0) break;
      // Each fielddef must be self-closing; without "/>" before the section's end the file counts
      // as incomplete.
      const qsizetype dz = f_.FindPattern("/>", d, fc);
      if (dz < 0) throw AppError(BladNiekompletny);
      if (defs.size() >= MaksDefinicji)
        throw AppError(QStringLiteral("Błąd: Zbyt wiele definicji pól w pakiecie (więcej niż %1)!").arg(MaksDefinicji));
      Definicja def;
      def.a = ParseAttributes(f_.ReadBetween(d + 8, dz));
      def.typ = XMLDatasetUtils::FieldTypeFromName(Wartosc(def.a, QStringLiteral("datatype")));
      defs.append(def);
      q = dz + 2;
    }
    // The new structure is built aside and taken over whole.
    db::MemTable wzor;
    for (const auto& def : defs) {
      if (def.typ == db::FieldType::Unknown) continue;
      // fieldsize is used only for String. A non-numeric size gives 0, and a negative size is
      // refused.
      const int rozmiar = def.typ == db::FieldType::String ? Liczba(Wartosc(def.a, QStringLiteral("fieldsize"))) : 0;
      if (rozmiar < 0) throw AppError(QStringLiteral("Błąd: Nieprawidłowy rozmiar pola w pliku XML!"));
      wzor.addField(Wartosc(def.a, QStringLiteral("name")), def.typ, rozmiar,
                    Wartosc(def.a, QStringLiteral("required")) == QLatin1String("true"));
    }
    wzor.open();
    ds.loadFromDataset(wzor, true);
    ds.close();
    for (const auto& def : defs) {
      db::Field& pole = ds.fieldByName(Wartosc(def.a, QStringLiteral("name")));
      pole.setRequired(Wartosc(def.a, QStringLiteral("required")) == QLatin1String("true"));
      pole.setDisplayWidth(Liczba(Wartosc(def.a, QStringLiteral("displaywidth"))));
      pole.setDisplayLabel(Wartosc(def.a, QStringLiteral("displaylabel")));
      pole.setEditFormat(Wartosc(def.a, QStringLiteral("editmask")));
      pole.setReadOnly(Wartosc(def.a, QStringLiteral("readonly")) == QLatin1String("true"));
    }
    // Records are searched for after the fielddefs section, within the packet.
    const qsizetype ro = f_.FindPattern("<recorddata", fc, cp);
    const qsizetype rc = ro < 0 ? -1 : f_.FindPattern("</recorddata>", ro, cp);
    if (ro < 0 || rc < 0) return;
    qsizetype koniecRd = 0;
    x_.recordCount_ = Liczba(Wartosc(atrybuty(ro, 11, rc, &koniecRd), QStringLiteral("count")));
    ds.open();
    // Read-only fields are filled by the reader all the same.
    std::vector<std::pair<db::Field*, bool>> tylkoOdczyt;
    for (int i = 0; i < ds.fieldCount(); ++i) {
      tylkoOdczyt.emplace_back(&ds.field(i), ds.field(i).isReadOnly());
      ds.field(i).setReadOnly(false);
    }
    auto przywroc = [&] {
      for (auto& [pole, ro2] : tylkoOdczyt) pole->setReadOnly(ro2);
    };
    try {
      wiersze(ds, koniecRd, rc);
    } catch (...) {
      // A record appended but not yet posted is cancelled before the error goes on.
      if (ds.isEditing()) ds.cancel();
      przywroc();
      throw;
    }
    przywroc();
  }

  // Each row element becomes one appended and posted record. Fields a row does not mention keep
  // whatever append gave them.
  void wiersze(db::MemTable& ds, qsizetype od, qsizetype rc) {
    int przeczytane = 0;
    qsizetype q = od;
    for (;;) {
      const qsizetype wo = f_.FindPattern("<row>", q, rc);
      if (wo < 0) break;
      const qsizetype wc = f_.FindPattern("</row>", wo, rc);
      if (wc < 0) throw AppError(BladNiekompletny);
      ds.append();
      qsizetype r = wo + 5;
      for (;;) {
        const qsizetype po = f_.FindPattern("<field", r, wc);
        if (po < 0) break;
        qsizetype koniecTagu = 0;
        const auto a = atrybuty(po, 6, wc, &koniecTagu);
        r = koniecTagu;
        // Each field element must have exactly two attributes: name first, then either value or
        // size.
        if (a.size() != 2) throw AppError(QStringLiteral("Błąd: Nieprawidłowa liczba parametrów!"));
        if (a[0].nazwa != QLatin1String("name") || (a[1].nazwa != QLatin1String("value") && a[1].nazwa != QLatin1String("size")))
          throw AppError(QStringLiteral("Błąd: Nieznany parametr!"));
        db::Field& pole = ds.fieldByName(a[0].wartosc);
        if (a[1].nazwa == QLatin1String("value")) {
          UstawTekst(pole, a[1].wartosc);
          continue;
        }
        bool ok = false;
        const qint64 rozmiar = a[1].wartosc.trimmed().toLongLong(&ok);
        if (!ok) throw AppError(QStringLiteral("Błąd: Nieznany parametr!"));
        // Size -1 is how the writer marks a null value.
        if (rozmiar < 0) {
          pole.clear();
          continue;
        }
        if (rozmiar == 0) {
          pole.setValue(QStringLiteral(""));
          continue;
        }
        const qsizetype zamkniecie = f_.FindPattern("</field>", koniecTagu, wc);
        if (zamkniecie < 0) throw AppError(BladNiekompletny);
        QByteArray tresc;
        // Without a CDATA block the content stays empty, so a positive size then fails the size
        // check below.
        const qsizetype co = f_.FindPattern("<![CDATA[", koniecTagu, zamkniecie);
        if (co >= 0) {
          const qsizetype cc = f_.FindPattern("]]>", co, zamkniecie);
          if (cc < 0) throw AppError(BladNiekompletny);
          tresc = f_.ReadBetween(co + 8, cc);
        }
        // The reader's own EncodeStrings decides the decoding; the file does not say whether it
        // was written in base64.
        if (x_.EncodeStrings) {
          tresc = QByteArray::fromBase64(tresc);
        } else if (tresc.size() != rozmiar) {
          // Trace: value AB, size 2, read as "\r\nAB\r\n" (6 bytes). Removing the first CR LF and
          // the trailing one leaves "AB". A text that itself ends in CR LF keeps it, because only
          // one trailing pair is chopped.
          if (const qsizetype crlf = tresc.indexOf("\r\n"); crlf >= 0) tresc.remove(crlf, 2);
          if (tresc.endsWith("\r\n")) tresc.chop(2);
        }
        if (tresc.size() != rozmiar)
          throw AppError(QStringLiteral("Błąd: Nieprawidłowy rozmiar rekordu %1 %2").arg(tresc.size()).arg(rozmiar));
        // Binary fields take the raw bytes, and String and Memo fields take the decoded text.
        // Other types parse the decoded text through UstawTekst.
        if (pole.type() == db::FieldType::Blob || pole.type() == db::FieldType::Bytes)
          pole.setValue(tresc);
        else if (pole.type() == db::FieldType::String || pole.type() == db::FieldType::Memo)
          pole.setValue(Cp1250::decode(tresc));
        else
          UstawTekst(pole, Cp1250::decode(tresc));
        // Scanning continues past "</field>", which is 8 bytes long.
        r = zamkniecie + 8;
      }
      ds.post();
      ++przeczytane;
      q = wc + 6;
    }
    // The count check runs only when the header gives a count above 0. On a mismatch the rows
    // already posted stay until LoadFromFile empties the tables.
    ds.first();
    if (x_.recordCount_ > 0 && x_.recordCount_ != przeczytane)
      throw AppError(QStringLiteral("Błąd: Nieprawidłowa liczba rekordów w pliku!"));
  }

  TXMLDataset& x_;
  TSeekInXMLFile& f_;
};

// Cancels any edit and empties every active bound table. An error in one table is swallowed, and
// the remaining tables are still emptied.
void TXMLDataset::WyczyscZbiory() {
  for (const auto& s : slots_) {
    db::MemTable* ds = s->tabela;
    if (!ds) continue;
    try {
      if (ds->isEditing()) ds->cancel();
      if (ds->isActive()) ds->emptyTable();
    } catch (...) {
      // emptying is best effort; the error that led here is reported
    }
  }
}

void TXMLDataset::LoadFromFile(const QString& fileName) {
  if (NoDataSetAssigned()) throw AppError(BladBrakZbioru);
  // The tables are emptied before the file is checked, so a missing file also leaves them empty.
  WyczyscZbiory();
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) throw AppError(QStringLiteral("Błąd: Plik nie istnieje!"));
  lastFileName_ = fileName;
  packetCount_ = recordCount_ = fieldDefCount_ = indexDefCount_ = 0;
  packetNames_.clear();
  try {
    TSeekInXMLFile plik;
    plik.SetFileName(fileName);
    Czytnik(*this, plik).czytaj();
  } catch (...) {
    // On any error every bound table is emptied again, so a partial import never remains.
    WyczyscZbiory();
    throw;
  }
}
