/*
 * Implements the shared helpers declared in Util.h: tagging and showing errors, command-line
 * switches, rounding, editing SQL lines and small database calls. Errors travel as AppError.
 * OznaczBlad is called from catch blocks; it rethrows the current exception with a place tag
 * appended through TrescBleduZZnacznikiem. PokazBlad turns a caught error into the text of the
 * error box. Two hooks kept in function-local statics let a program step in: one for access
 * violations met while tagging, and one run just before ZglosBlad throws. The administrator word
 * sits in a file-level string that UstawSlowoAdministratora may replace before TrybAdministratora
 * reads it.
 */
#include "common/Util.h"

#include <QApplication>
#include <cmath>
#include <new>

#include "common/Klepsydra.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/SilentAbort.h"

namespace Util {

namespace {
// TrescBleduZZnacznikiem looks for this character to decide whether a message has already been
// tagged once.
const QChar kNbsp(0x00A0);
// An empty word makes TrybAdministratora return false for any arguments.
QString gSlowoAdministratora = DomyslneSlowoAdministratora;
// a function's static, so a program may set it while its own statics are initialised
std::function<void()>& przedZgloszeniemBledu() {
  static std::function<void()> obsluga;
  return obsluga;
}
// An empty std::function means no handler, and each caller checks for one before calling it.
ObslugaNaruszeniaDostepu& obslugaNaruszeniaDostepu() {
  static ObslugaNaruszeniaDostepu obsluga;
  return obsluga;
}
}  // namespace

void UstawObslugeNaruszeniaDostepu(ObslugaNaruszeniaDostepu obsluga) { obslugaNaruszeniaDostepu() = std::move(obsluga); }

void UstawPrzedZgloszeniemBledu(std::function<void()> obsluga) { przedZgloszeniemBledu() = std::move(obsluga); }

// Example: message "X", class "AppError", place "P" gives "X\r\n" + no-break space +
// "\r\nAppError: \r\nP". Tagging that result again with "Q" finds the no-break space and only
// appends "\r\nQ". An access violation gets "_av*" in front of its place in both layouts.
QString TrescBleduZZnacznikiem(const QString& message, const QString& className, const QString& miejsce) {
  const QString place =
      className == QLatin1String("EAccessViolation") ? QStringLiteral("_av*") + miejsce : miejsce;
  if (message.contains(kNbsp)) return message + QStringLiteral("\r\n") + place;
  return message + QStringLiteral("\r\n") + kNbsp + QStringLiteral("\r\n") + className + QStringLiteral(": \r\n") +
         place;
}

QString TrescBleduZZnacznikiem(const std::exception& e, const QString& miejsce) {
  if (const auto* a = dynamic_cast<const AppError*>(&e))
    return TrescBleduZZnacznikiem(a->message(), a->className(), miejsce);
  // Any other std::exception is tagged as class "Exception", with its what() text read as UTF-8.
  return TrescBleduZZnacznikiem(QString::fromUtf8(e.what()), QStringLiteral("Exception"), miejsce);
}

void OznaczBlad(const QString& miejsce) {
  try {
    // Rethrowing the active exception inside try lets the clauses below sort it by type. Calling
    // this with no exception active makes throw; call std::terminate.
    throw;
  } catch (const SilentAbort&) {
    throw;
  } catch (AppError& e) {
    // If the handler returns, the message is tagged and the same object is rethrown, so its
    // dynamic type is kept.
    if (e.className() == QLatin1String("EAccessViolation") && obslugaNaruszeniaDostepu())
      obslugaNaruszeniaDostepu()(e, miejsce);
    e.setMessage(TrescBleduZZnacznikiem(e.message(), e.className(), miejsce));
    throw;
  } catch (const std::bad_alloc&) {
    throw AppError(TrescBleduZZnacznikiem(QStringLiteral("Out of memory"), QStringLiteral("EOutOfMemory"), miejsce),
                   QStringLiteral("EOutOfMemory"));
  } catch (const std::exception& e) {
    // Exceptions not derived from std::exception match no clause and propagate unchanged.
    throw AppError(TrescBleduZZnacznikiem(QString::fromUtf8(e.what()), QStringLiteral("Exception"), miejsce));
  }
}

void PokazBlad(const std::exception* e, const QString& miejsce, const QString& prefiks, bool tylkoPrefiks,
               bool pominAbort, QWidget* okno, const QString& tytul) {
  Q_UNUSED(okno);  // the service places the box over the active window
  QString tekst;
  if (e) {
    if (pominAbort && dynamic_cast<const SilentAbort*>(e)) return;
    tekst = prefiks;
    if (!prefiks.isEmpty()) tekst += QStringLiteral("\r\n\r\n");
    if (!tylkoPrefiks) {
      // With a place, the text is tagged. Without one, the message is shown as stored, and for an
      // AppError it may already hold earlier tags.
      if (!miejsce.isEmpty())
        tekst += TrescBleduZZnacznikiem(*e, miejsce);
      else if (const auto* a = dynamic_cast<const AppError*>(e))
        tekst += a->message();
      else
        tekst += QString::fromUtf8(e->what());
    }
  } else {
    // Prefix "A" with place "P" gives "A\r\n\r\nP". An empty prefix shows an empty text even when
    // a place is given.
    tekst = (!miejsce.isEmpty() && !prefiks.isEmpty()) ? prefiks + QStringLiteral("\r\n\r\n") + miejsce : prefiks;
  }
  gui::messageBox().show(tekst, tytul, gui::MsgIcon::Error);
}

gui::MsgButton KomunikatWgTytulu(const QString& tekst, const QString& tytul, gui::MsgButtons przyciski, int domyslny) {
  return gui::messageBox().show(tekst, tytul, przyciski, domyslny);
}

void FunkcjaNiedostepna() {
  gui::messageBox().show(QStringLiteral("Funkcja niedostępna w tej wersji programu."), QStringLiteral("INFORMACJA"));
}

void ZglosBlad(const QString& tekst) {
  // The hook runs before the throw, because the AppError leaves this call at once.
  if (przedZgloszeniemBledu()) przedZgloszeniemBledu()();
  throw AppError(tekst, QStringLiteral("EAbstractError"));
}

QString BezZnakuPrzelacznika(const QString& slowo) {
  // Only one leading sign is removed, so "--x" becomes "-x".
  if (slowo.startsWith(u'/') || slowo.startsWith(u'-')) return slowo.mid(1);
  return slowo;
}

QVariant WartoscPrzelacznika(const QString& nazwa, const QStringList& argumenty) {
  for (const QString& arg : argumenty) {
    const QString s = BezZnakuPrzelacznika(arg);
    const qsizetype colon = s.indexOf(u':');
    if (colon >= 0) {
      // The name is matched against the part before the first colon, and the rest is the value:
      // "/plik:C:\a" gives "C:\a". Names compare case-insensitively, and the first matching
      // argument wins.
      if (s.left(colon).compare(nazwa, Qt::CaseInsensitive) == 0) return s.mid(colon + 1);
    } else if (s.compare(nazwa, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return {};
}

QVariant WartoscPrzelacznika(const QString& nazwa) {
  // mid(1) drops argument zero, the program path.
  return WartoscPrzelacznika(nazwa, QCoreApplication::arguments().mid(1));
}

bool JestPrzelacznik(const QString& nazwa, const QStringList& argumenty) {
  // The sign is stripped from the name, so "/x" and "x" ask for the same switch.
  return WartoscPrzelacznika(BezZnakuPrzelacznika(nazwa), argumenty).isValid();
}

bool JestPrzelacznik(const QString& nazwa) { return JestPrzelacznik(nazwa, QCoreApplication::arguments().mid(1)); }

bool TrybAdministratora(const QStringList& argumenty) {
  if (gSlowoAdministratora.isEmpty()) return false;
  // The first argument must equal the word exactly, case included. Elsewhere the word counts as a
  // switch, matched case-insensitively.
  if (!argumenty.isEmpty() && argumenty.first() == gSlowoAdministratora) return true;
  return WartoscPrzelacznika(gSlowoAdministratora, argumenty).isValid();
}

bool TrybAdministratora() { return TrybAdministratora(QCoreApplication::arguments().mid(1)); }

void UstawSlowoAdministratora(const QString& slowo) { gSlowoAdministratora = slowo; }

qint64 ZaokraglijDoCalosci(double x) {
  // Adds or subtracts a half, then truncates toward zero: 2.5 gives 3, -2.5 gives -3, 2.4 gives 2.
  return x >= 0 ? static_cast<qint64>(std::trunc(x + 0.5)) : static_cast<qint64>(std::trunc(x - 0.5));
}

Currency ZaokraglijKwote(Currency kwota, int miejsca) { return kwota.rounded(miejsca); }

QVariant WariantJakoKwota(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<Currency>()) return v;
  if (!v.isValid() || v.isNull()) return v;
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return QVariant::fromValue(Currency::fromDouble(v.toDouble()));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QVariant::fromValue(Currency::fromInt(v.toLongLong()));
    default: break;
  }
  // Other types, strings included, are parsed as text. If parsing fails, the value comes back
  // unchanged, and WariantZaokraglony sees that its type is still not Currency.
  if (const auto c = Currency::parse(v.toString())) return QVariant::fromValue(*c);
  return v;
}

QVariant WariantZaokraglony(const QVariant& v) {
  const QVariant c = WariantJakoKwota(v);
  if (c.metaType() != QMetaType::fromType<Currency>()) return v;
  return QVariant::fromValue(c.value<Currency>().rounded(2));
}

Currency ZaokraglijDoZlotych(const QString& flaga, Currency kwota) {
  // Only the exact flag "T" rounds to whole units.
  return flaga == QLatin1String("T") ? kwota.rounded(0) : kwota;
}

bool JestLiczbaNieMniejsza(const QString& tekst, qint64 n) {
  bool ok = false;
  // Text that is not a whole integer, such as "12a", yields false whatever n is.
  const qint64 v = tekst.trimmed().toLongLong(&ok);
  return ok && v >= n;
}

QString WApostrofach(const QString& tekst) {
  QString s = tekst;
  s.replace(u'\'', QStringLiteral("''"));
  // O'Brien becomes 'O''Brien'.
  return u'\'' + s + u'\'';
}

QString ObetnijKoniec(const QString& tekst, int n, bool najpierwPrzytnij) {
  QString s = najpierwPrzytnij ? tekst.trimmed() : tekst;
  // A negative n counts as zero, and an n past the length leaves an empty string.
  s.chop(std::max(0, n));
  return s;
}

QString PowtorzTekst(const QString& tekst, int n) {
  if (n <= 0 || tekst.isEmpty()) return {};
  QString s;
  while (s.size() < n) s += tekst;
  return s;
}

QString TekstDoNul(const QString& tekst) {
  const qsizetype z = tekst.indexOf(QChar(0));
  return z < 0 ? tekst : tekst.left(z);
}

int IndeksLiniiZawierajacej(const QStringList& linie, const QString& tekst) {
  for (int i = 0; i < linie.size(); ++i)
    if (linie[i].contains(tekst, Qt::CaseInsensitive)) return i;
  return -1;
}

void UsunLinieZawierajace(QStringList& linie, const QString& tekst) {
  linie.removeIf([&](const QString& l) { return l.contains(tekst, Qt::CaseInsensitive); });
}

void ZamienWLiniiSQL(QStringList& linie, const QString& znacznik, const QString& stary, const QString& nowy) {
  for (QString& l : linie)
    if (l.contains(znacznik, Qt::CaseSensitive)) l.replace(stary, nowy, Qt::CaseInsensitive);
}

void PodmienLinieSQL(QStringList& linie, const QString& znacznik, const QString& nowaLinia) {
  for (QString& l : linie)
    if (l.contains(znacznik, Qt::CaseSensitive)) l = nowaLinia;
}

qint64 NastepnaWartoscGeneratora(db::Connection& polaczenie, const QString& generator) {
  try {
    // The TKlepsydra object lives only for the fetch, and its destructor runs on both return and
    // throw.
    TKlepsydra klepsydra;
    return polaczenie.generatorValue(generator);
  } catch (...) {
    // OznaczBlad never returns; it rethrows the failure tagged with this place.
    OznaczBlad(QStringLiteral("Util-Generator-5WZP"));
  }
}

void OtworzZbior(db::SqlQuery& q, const QString& wlasciciel) {
  try {
    q.open();
  } catch (AppError& e) {
    // Puts the owner, a dot and the query name in front of the message, then rethrows the same
    // AppError. Other exception types pass through untouched.
    e.setMessage(QStringLiteral("Błąd otwarcia „") + wlasciciel + u'.' + q.name() + QStringLiteral("”.\r\n\r\n") +
                 e.message());
    throw;
  }
}

void ZatwierdzJesliTransakcja(db::Connection& c) {
  try {
    if (!c.autoCommit()) c.commit();
  } catch (...) {
    // A failing commit is tagged and rethrown.
    OznaczBlad(QStringLiteral("Util-Zatwierdz-9JQ1"));
  }
}

}  // namespace Util
