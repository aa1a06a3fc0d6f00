/*
 * Reads and writes form layouts stored as a binary component stream. Each block starts with the
 * signature and holds one component: its class, its name, a property list and a child list, each
 * list ending in a null byte. Reading walks the components recursively and keeps only the
 * field-editor components with their position, size, data field, description and required flag.
 * Other components are searched for field editors among their children. Writing produces one panel
 * with a flat list of field editors, each carrying exactly those seven properties, and any
 * malformed or truncated input raises the damaged-layout error.
 */
#include "zaangazowanie/dictionaries/UkladFormularza.h"

#include <QVariant>
#include <QtEndian>
#include <limits>

#include "platform/sys/Cp1250.h"

namespace UkladFormularza {

namespace {

// Value kinds of the component stream.
enum Wartosc : quint8 {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

const QByteArray kSygnatura("TPF0");
const QString kKlasaPola = QStringLiteral("TFieldEditor");
// Limits the nesting of components and values, so input nested too deeply fails with the
// damaged-layout error instead of recursing without end.
constexpr int kMaksGlebokosc = 32;

class Czytnik {
 public:
  // Holds a reference to the buffer, so the buffer must outlive the reader, as it does within
  // Wczytaj.
  explicit Czytnik(const QByteArray& b) : b_(b) {}

  bool koniec() const { return pos_ >= b_.size(); }
  // With fewer than four bytes left, the block does not match.
  bool zaczynaSygnatura() const { return b_.mid(pos_, 4) == kSygnatura; }
  void pominSygnature() {
    if (!zaczynaSygnatura()) uszkodzony();
    pos_ += 4;
  }

  // One component and its children; the field editors go to the list.
  void komponent(QList<Pole>& pola, int glebokosc) {
    if (glebokosc > kMaksGlebokosc) uszkodzony();
    quint8 b = podejrzyj();
    if ((b & 0xF0) == 0xF0) {  // filer flags, with a child position when bit 2 is set
      ++pos_;
      if (b & 0x02) liczba(bajt());
    }
    const QString klasa = krotki();
    const QString nazwa = krotki();
    const bool pole = klasa.compare(kKlasaPola, Qt::CaseInsensitive) == 0;
    Pole p;
    p.nazwa = nazwa;
    // Every property value is read even for components that are not field editors, which keeps the
    // position in step; only field editors store the values.
    while (podejrzyj() != vaNull) {
      const QString wlasciwosc = krotki();
      const QVariant v = wartosc(bajt(), glebokosc);
      if (!pole) continue;
      if (wlasciwosc.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0) p.left = calkowita(v);
      else if (wlasciwosc.compare(QLatin1String("Top"), Qt::CaseInsensitive) == 0) p.top = calkowita(v);
      else if (wlasciwosc.compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0) p.width = calkowita(v);
      else if (wlasciwosc.compare(QLatin1String("Height"), Qt::CaseInsensitive) == 0) p.height = calkowita(v);
      else if (wlasciwosc.compare(QLatin1String("DataField"), Qt::CaseInsensitive) == 0) p.dataField = v.toString();
      else if (wlasciwosc.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0) p.description = v.toString();
      else if (wlasciwosc.compare(QLatin1String("Required"), Qt::CaseInsensitive) == 0) p.required = v.toBool();
    }
    // Skips the null that ends the property list.
    ++pos_;
    // the editors a field editor builds for itself are made again; other containers are searched
    QList<Pole> dzieci;
    while (podejrzyj() != vaNull) komponent(dzieci, glebokosc + 1);
    // Skips the null that ends the child list.
    ++pos_;
    if (pole) pola << p;
    else pola << dzieci;
  }

 private:
  [[noreturn]] static void uszkodzony() {
    throw UszkodzonyUklad(QStringLiteral("Uszkodzony zapis układu formularza."));
  }
  void wymagaj(qsizetype n) const {
    // Negative lengths taken from the stream are rejected as well, for example a vaLString length
    // of -1.
    if (n < 0 || pos_ + n > b_.size()) uszkodzony();
  }
  quint8 podejrzyj() const {
    wymagaj(1);
    return quint8(b_[pos_]);
  }
  quint8 bajt() {
    wymagaj(1);
    return quint8(b_[pos_++]);
  }
  QByteArray bajty(qsizetype n) {
    wymagaj(n);
    QByteArray wynik = b_.mid(pos_, n);
    pos_ += n;
    return wynik;
  }
  template <class T>
  T le() {
    wymagaj(sizeof(T));
    // Reads little-endian whatever the host's byte order.
    T v = qFromLittleEndian<T>(b_.constData() + pos_);
    pos_ += sizeof(T);
    return v;
  }
  QString krotki() {
    // A short string carries a one-byte length, so it has at most 255 bytes, decoded as Cp1250.
    const quint8 n = bajt();
    return Cp1250::decode(bajty(n));
  }
  qint64 liczba(quint8 rodzaj) {
    switch (rodzaj) {
      // vaInt8 is sign-extended, so the byte 0xFF gives -1.
      case vaInt8: return qint8(bajt());
      case vaInt16: return le<qint16>();
      case vaInt32: return le<qint32>();
      case vaInt64: return le<qint64>();
      // Any other kind byte fails. uszkodzony never returns, so no value is needed after the
      // switch.
      default: uszkodzony();
    }
  }
  static int calkowita(const QVariant& v) {
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // Values outside ±100000 are treated as damage, so the cast to int cannot overflow.
    if (!ok || n < -100000 || n > 100000) uszkodzony();
    return int(n);
  }
  QVariant wartosc(quint8 rodzaj, int glebokosc) {
    if (glebokosc > kMaksGlebokosc) uszkodzony();
    switch (rodzaj) {
      case vaNull:
      case vaNil: return {};
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64: return qlonglong(liczba(rodzaj));
      // Floating-point, currency and date values are skipped by their fixed sizes and read as
      // null, since none of the kept properties take them.
      case vaExtended: bajty(10); return {};
      case vaSingle: bajty(4); return {};
      case vaCurrency:
      case vaDate:
      case vaDouble: bajty(8); return {};
      case vaString:
      case vaIdent: return krotki();
      case vaFalse: return false;
      case vaTrue: return true;
      case vaLString: {
        const qint32 n = le<qint32>();
        return Cp1250::decode(bajty(n));
      }
      case vaUTF8String: {
        const qint32 n = le<qint32>();
        return QString::fromUtf8(bajty(n));
      }
      case vaWString: {
        const qint32 n = le<qint32>();
        // The bound keeps n*2 within qint32. For example, 3 characters take 6 bytes, read as
        // little-endian UTF-16 units.
        if (n < 0 || n > std::numeric_limits<qint32>::max() / 2) uszkodzony();
        const QByteArray znaki = bajty(qsizetype(n) * 2);
        QString s(n, Qt::Uninitialized);
        for (qint32 i = 0; i < n; ++i) s[i] = QChar(qFromLittleEndian<quint16>(znaki.constData() + 2 * i));
        return s;
      }
      case vaBinary: {
        const qint32 n = le<qint32>();
        bajty(n);
        return {};
      }
      case vaSet:
        // A set is a run of short names ended by an empty one.
        while (!krotki().isEmpty()) {
        }
        return {};
      case vaList:
        while (podejrzyj() != vaNull) wartosc(bajt(), glebokosc + 1);
        ++pos_;
        return {};
      // Each collection item may begin with an index number and must then be a list of name-value
      // pairs ended by null. A final null ends the collection.
      case vaCollection:
        while (podejrzyj() != vaNull) {
          const quint8 r = podejrzyj();
          if (r == vaInt8 || r == vaInt16 || r == vaInt32) liczba(bajt());
          if (bajt() != vaList) uszkodzony();
          while (podejrzyj() != vaNull) {
            krotki();
            wartosc(bajt(), glebokosc + 1);
          }
          ++pos_;
        }
        ++pos_;
        return {};
      default: uszkodzony();
    }
  }

  const QByteArray& b_;
  qsizetype pos_ = 0;
};

class Pisarz {
 public:
  QByteArray b;
  void krotki(const QString& s) {
    // Encoded text longer than 255 bytes is cut, so its length fits one byte.
    const QByteArray t = Cp1250::encode(s).left(255);
    b.append(char(t.size()));
    b.append(t);
  }
  void liczba(int v) {
    // Picks the smallest integer kind: 100 is written as vaInt8, 1000 as vaInt16 and 100000 as
    // vaInt32.
    if (v >= -128 && v <= 127) {
      b.append(char(vaInt8));
      b.append(char(qint8(v)));
    } else if (v >= -32768 && v <= 32767) {
      b.append(char(vaInt16));
      dolacz(qint16(v));
    } else {
      b.append(char(vaInt32));
      dolacz(qint32(v));
    }
  }
  void tekst(const QString& s) {
    // Only ASCII text of up to 255 characters is written as a short string. Anything else, such as
    // Polish letters, is written as vaWString with a character count and UTF-16 units.
    bool ascii = s.size() <= 255;
    for (QChar c : s) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
      b.append(char(vaString));
      krotki(s);
      return;
    }
    b.append(char(vaWString));
    dolacz(qint32(s.size()));
    for (QChar c : s) dolacz(quint16(c.unicode()));
  }
  void wlasciwosc(const char* nazwa, int v) {
    krotki(QLatin1String(nazwa));
    liczba(v);
  }
  void wlasciwosc(const char* nazwa, const QString& v) {
    krotki(QLatin1String(nazwa));
    tekst(v);
  }
  void wlasciwosc(const char* nazwa, bool v) {
    krotki(QLatin1String(nazwa));
    b.append(char(v ? vaTrue : vaFalse));
  }
  // The null byte ends a property list or a child list.
  void koniecListy() { b.append(char(vaNull)); }

 private:
  template <class T>
  void dolacz(T v) {
    char bufor[sizeof(T)];
    qToLittleEndian(v, bufor);
    b.append(bufor, sizeof(T));
  }
};

}  // namespace

// An empty array gives an empty list. Otherwise blocks are read until the buffer ends, each
// needing its own signature, so trailing bytes that do not form a block raise the damaged-layout
// error.
QList<Pole> Wczytaj(const QByteArray& strumien) {
  QList<Pole> pola;
  if (strumien.isEmpty()) return pola;
  Czytnik c(strumien);
  do {
    c.pominSygnature();
    c.komponent(pola, 0);
  } while (!c.koniec());
  return pola;
}

QByteArray Zapisz(const QList<Pole>& pola) {
  Pisarz p;
  // The panel gets an empty property list, and the field editors follow as its children.
  p.b.append(kSygnatura);
  p.krotki(QStringLiteral("TPanel"));
  p.krotki(QStringLiteral("PanelFormularza"));
  p.koniecListy();
  int numer = 0;
  for (const Pole& pole : pola) {
    p.krotki(kKlasaPola);
    // Unnamed fields get the names FieldEditor1, FieldEditor2 and so on, counting only the unnamed
    // ones.
    p.krotki(pole.nazwa.isEmpty() ? QStringLiteral("FieldEditor%1").arg(++numer) : pole.nazwa);
    p.wlasciwosc("Left", pole.left);
    p.wlasciwosc("Top", pole.top);
    p.wlasciwosc("Width", pole.width);
    p.wlasciwosc("Height", pole.height);
    p.wlasciwosc("DataField", pole.dataField);
    p.wlasciwosc("Description", pole.description);
    p.wlasciwosc("Required", pole.required);
    p.koniecListy();  // properties
    p.koniecListy();  // children
  }
  // Closes the panel's child list, which ends the stream.
  p.koniecListy();  // the panel's children
  return p.b;
}

}  // namespace UkladFormularza
