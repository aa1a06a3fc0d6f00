/*
 * Wraps one connection in a console that holds SQL text as a list of lines plus a map of named
 * parameter values. It runs that text as a single statement, as a script, as a row count or as a
 * single value. A caller either passes the text to a run method, or fills Tekst, sets values
 * through Parametr and then calls the run with no text. Each run resets Blad, commits before and
 * after when its flags ask for it, and clears the text and parameters as CzyscTekst and
 * CzyscParametry say. Any std::exception becomes Blad, an optional error box and an error marker.
 */
#include "zaangazowanie/shell/KonsolaSQL.h"

#include <QLatin1Char>
#include <cmath>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Currency.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// Prefix of the error markers; each method appends its own name, giving for example
// "KonsolaSQL-Wykonaj".
const QString kZnacznikKonsoli = QStringLiteral("KonsolaSQL");

// the names of the parameters of a text, in upper case
QVariantMap parametryTekstu(const QString& tekst) {
  QVariantMap p;
  // Each named occurrence becomes a key with an invalid value. A name used twice yields a single
  // key, and empty names are skipped.
  for (const QString& n : db::SqlText::parseParams(tekst).occurrences)
    if (!n.isEmpty()) p.insert(n, QVariant());
  return p;
}

// an amount of four decimals rounded to a whole number, halves to even
qint64 zaokraglijDoParzystej(const QVariant& v) {
  qint64 dziesiecioTysieczne;
  if (v.canConvert<Currency>() && v.userType() == qMetaTypeId<Currency>())
    dziesiecioTysieczne = v.value<Currency>().raw();
  else
    dziesiecioTysieczne = std::llround(v.toDouble() * 10000.0);
  // Works in ten-thousandths. 3.5 gives 35000, so the whole part is 3 and the rest is 5000; 3 is
  // odd, so the result is 4. 2.5 stays 2, and 2.5001 gives 3. Division truncates toward zero, so
  // -3.5 gives whole part -3 and rest -5000, which becomes -4.
  qint64 calosc = dziesiecioTysieczne / 10000;
  const qint64 reszta = dziesiecioTysieczne % 10000;
  if (reszta > 5000 || (reszta == 5000 && (calosc % 2) != 0)) ++calosc;
  if (reszta < -5000 || (reszta == -5000 && (calosc % 2) != 0)) --calosc;
  return calosc;
}

}  // namespace

TKonsolaSQL::TKonsolaSQL(db::Connection& polaczenie) : db_(polaczenie) {}

void TKonsolaSQL::Zatwierdz() {
  // Commits only when auto-commit is off, so with auto-commit on the commit flags have no effect.
  if (!db_.autoCommit()) db_.commit();
}

void TKonsolaSQL::Wyczysc() {
  Tekst.clear();
  Parametry.clear();
}

void TKonsolaSQL::Przygotuj(const QString& tekst) {
  // Only a non-empty text replaces Tekst and Parametry. Values set through Parametr therefore
  // survive a run called without text, but are lost when the run is given a text.
  if (!tekst.isEmpty()) {
    Tekst = tekst.split(QLatin1Char('\n'));
    Parametry = ParamCheck ? parametryTekstu(tekst) : QVariantMap();
  }
}

QString TKonsolaSQL::tekstZapytania() const { return Tekst.join(QLatin1Char('\n')); }

QVariantMap TKonsolaSQL::parametryZapytania() const {
  // a parameter set for a text that does not name it is not bound
  const QVariantMap wTekscie = parametryTekstu(tekstZapytania());
  QVariantMap p;
  // Example: if Parametry holds KOD and OPIS but the text names only :KOD, only KOD is bound.
  for (auto it = Parametry.cbegin(); it != Parametry.cend(); ++it)
    if (wTekscie.contains(it.key())) p.insert(it.key(), it.value());
  return p;
}

void TKonsolaSQL::sprzatnij() {
  if (CzyscTekst) Tekst.clear();
  if (CzyscParametry) Parametry.clear();
}

void TKonsolaSQL::ObsluzBlad(const std::exception& e) {
  Blad = true;
  if (PokazujBledy) UtilRejestru::PokazBlad(&e, kZnacznikKonsoli, QString(), QStringLiteral("BŁĄD"));
}

bool TKonsolaSQL::WykonajSkrypt() {
  Blad = false;
  try {
    QString skrypt = tekstZapytania().trimmed();
    // A blank script returns false before any commit or call to the connection.
    if (skrypt.isEmpty()) {
      sprzatnij();
      return false;
    }
    if (!skrypt.endsWith(QLatin1Char(';'))) skrypt += QLatin1Char(';');
    if (ZatwierdzPrzed) Zatwierdz();
    db::ScriptRunner runner(db_);
    runner.setAutoDdl(false);
    runner.run(skrypt);
    if (ZatwierdzPo) Zatwierdz();
    sprzatnij();
    return true;
  } catch (const std::exception& e) {
    // Clearing happens before the error handling, so a failed run also leaves no text or
    // parameters behind for the next one.
    sprzatnij();
    ObsluzBlad(e);
    if (ZglaszajBledy) Util::OznaczBlad(kZnacznikKonsoli + QStringLiteral("-WykonajSkrypt"));
    return false;
  }
}

bool TKonsolaSQL::Wykonaj(const QString& tekst) {
  Blad = false;
  try {
    Przygotuj(tekst);
    const QString sql = tekstZapytania();
    if (ZatwierdzPrzed) Zatwierdz();
    const bool jest = !sql.trimmed().isEmpty();
    if (jest) db_.execute(sql, parametryZapytania());
    if (ZatwierdzPo) Zatwierdz();
    sprzatnij();
    return jest;
  } catch (const std::exception& e) {
    sprzatnij();
    ObsluzBlad(e);
    if (ZglaszajBledy) Util::OznaczBlad(kZnacznikKonsoli + QStringLiteral("-Wykonaj"));
    return false;
  }
}

int TKonsolaSQL::LiczbaRekordow(const QString& tekst) {
  Blad = false;
  try {
    Przygotuj(tekst);
    const QString sql = tekstZapytania();
    if (ZatwierdzPrzed) Zatwierdz();
    int ile = -1;
    if (!sql.trimmed().isEmpty()) {
      db::Statement s(db_, sql);
      s.setParams(parametryZapytania());
      s.execute();
      // Rows are counted by stepping through each one, so 0 means an empty result and -1 means
      // there was no text or the run failed.
      ile = 0;
      while (s.next()) ++ile;
    }
    sprzatnij();
    return ile;
  } catch (const std::exception& e) {
    sprzatnij();
    ObsluzBlad(e);
    if (ZglaszajBledy) Util::OznaczBlad(kZnacznikKonsoli + QStringLiteral("-LiczbaRekordow"));
    return -1;
  }
}

QVariant TKonsolaSQL::Wartosc(const QString& tekst) {
  Blad = false;
  try {
    Przygotuj(tekst);
    const QString sql = tekstZapytania();
    if (ZatwierdzPrzed) Zatwierdz();
    QVariant w;
    if (!sql.trimmed().isEmpty()) {
      db::Statement s(db_, sql);
      s.setParams(parametryZapytania());
      s.execute();
      // Reads only the WARTOSC column of the first row, so the query must alias its value to
      // WARTOSC; any further rows are ignored.
      if (s.next()) w = s.value(QStringLiteral("WARTOSC"));
    }
    sprzatnij();
    return w;
  } catch (const std::exception& e) {
    sprzatnij();
    ObsluzBlad(e);
    if (ZglaszajBledy) Util::OznaczBlad(kZnacznikKonsoli + QStringLiteral("-Wartosc"));
    return {};
  }
}

qint64 TKonsolaSQL::WartoscCalkowita(const QString& tekst) {
  const QVariant w = Wartosc(tekst);
  // A null, empty or failed result all give 0; only Blad tells a failure apart from a real zero.
  if (!w.isValid() || w.isNull()) return 0;
  return zaokraglijDoParzystej(w);
}

QVariant& TKonsolaSQL::Parametr(const QString& nazwa) {
  try {
    // Filling the map from the text when it is empty lets values be set right after Tekst is
    // assigned. The AppError thrown for a name the text lacks is caught just below and thrown
    // again with the marker, keeping its message.
    if (Parametry.isEmpty()) Parametry = parametryTekstu(tekstZapytania());
    const QString klucz = nazwa.toUpper();
    if (!Parametry.contains(klucz))
      throw AppError(QStringLiteral("Nie znaleziono parametru \"%1\" w zapytaniu:\r\n%2").arg(nazwa, tekstZapytania()));
    return Parametry[klucz];
  } catch (const std::exception& e) {
    const auto* a = dynamic_cast<const AppError*>(&e);
    const QString tresc = a ? a->message() : QString::fromUtf8(e.what());
    throw AppError(Util::TrescBleduZZnacznikiem(QStringLiteral("Błąd w trakcie odczytu parametru SQL.\r\n") + tresc,
                                                QStringLiteral("Exception"), kZnacznikKonsoli + QStringLiteral("-Parametr")));
  }
}
