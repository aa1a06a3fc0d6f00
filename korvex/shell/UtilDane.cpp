/*
 * Runs SQL text on the given connection, or on the core data module's DB when none is given, under
 * one error policy. Every public operation goes through operacja: it clears Blad, takes non-empty
 * text into SQL, optionally commits before and after, runs its lambda, then clears SQL and the
 * parameters as the flags say. Any exception goes to ObsluzBlad, and unless it is raised again the
 * operation returns its empty value. ParamByName checks names against SQL as it stands, so the
 * text must be set before the parameters, and the operation is then called without text.
 */
#include "korvex/shell/UtilDane.h"

#include <QApplication>

#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/DbError.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {
// Put in front of every message this file shows or rewrites.
const QString kMiejsce = QStringLiteral("UtilDane-8RT3WQ");
}  // namespace

TUtilDane::TUtilDane(db::Connection* polaczenie) : conn_(polaczenie) {}
TUtilDane::~TUtilDane() = default;

db::Connection& TUtilDane::polaczenie() const {
  if (conn_) return *conn_;
  return GlownyModulDanych().DB;
}

void TUtilDane::UstawSQL(const QString& tekst) {
  // Empty text keeps the current SQL, which is how the operations run text that was set earlier.
  if (!tekst.isEmpty()) SQL = tekst.split(u'\n');
}

void TUtilDane::ParamByName(const QString& nazwa, const QVariant& wartosc) {
  const QStringList nazwy = db::SqlText::parseParams(SQL.join(u'\n')).occurrences;
  if (!nazwy.contains(nazwa.toUpper()))
    Util::ZglosBlad(kMiejsce + QStringLiteral(":\r\nBłąd w trakcie odczytu parametru SQL.\r\n") +
                    QStringLiteral("Nie znaleziono parametru \"") + nazwa + QStringLiteral("\" w zapytaniu:\r\n") +
                    SQL.join(QStringLiteral("\r\n")));
  // Stored under the upper-case name; a second call with the same name replaces the value.
  parametry_.insert(nazwa.toUpper(), wartosc);
}

void TUtilDane::Zatwierdz() { polaczenie().commit(); }

void TUtilDane::Wyczysc() {
  SQL.clear();
  parametry_.clear();
}

void TUtilDane::WyczyscWszystko() { Wyczysc(); }

void TUtilDane::ObsluzBlad() {
  Blad = true;
  try {
    // Rethrows the exception being handled, so ObsluzBlad only works from inside a catch block;
    // exceptions matching none of the three handlers leave it unchanged.
    throw;
  } catch (const SilentAbort&) {
    if (PonownieZglaszaj) throw;
    return;
  } catch (AppError& e) {
    if (!PokazujKomunikaty) {
      // Without a box the place goes into the message itself, so the error raised again carries
      // it.
      e.setMessage(kMiejsce + QStringLiteral(":\r\n") + e.message());
    } else {
      const auto* de = dynamic_cast<const db::DbError*>(&e);
      QString tekst = kMiejsce + QStringLiteral(":\r\n") + e.message();
      if (de && de->isUniqueViolation())
        tekst = QStringLiteral("Wartość musi być unikalna!\r\n\r\n") + tekst;
      else if (de && de->isLockConflict())
        tekst = QStringLiteral("Modyfikacja rekordu niemożliwa! Ktoś inny modyfikuje ten rekord!\r\n\r\n") + tekst;
      gui::messageBox().show(tekst, QApplication::applicationDisplayName(), gui::MsgIcon::Error);
    }
    if (PonownieZglaszaj) throw;
  } catch (const std::exception& e) {
    if (PokazujKomunikaty)
      gui::messageBox().show(kMiejsce + QStringLiteral(":\r\n") + QString::fromUtf8(e.what()),
                             QApplication::applicationDisplayName(), gui::MsgIcon::Error);
    // A plain std::exception is raised again as an AppError with the place in front.
    if (PonownieZglaszaj) throw AppError(kMiejsce + QStringLiteral(":\r\n") + QString::fromUtf8(e.what()));
  }
}

template <class Fn>
auto TUtilDane::operacja(const QString& tekst, Fn&& fn, decltype(fn()) pusty) -> decltype(fn()) {
  Blad = false;
  UstawSQL(tekst);
  try {
    // Inside the try, so a failing commit is handled like a failing statement; on any failure SQL
    // and the parameters are kept.
    if (ZatwierdzPrzed) Zatwierdz();
    auto wynik = fn();
    if (ZatwierdzPo) Zatwierdz();
    if (CzyscSQL) SQL.clear();
    if (CzyscParametry) parametry_.clear();
    return wynik;
  } catch (...) {
    ObsluzBlad();
    return pusty;
  }
}

bool TUtilDane::WykonajSQL(const QString& tekst) {
  return operacja(
      tekst,
      [&] {
        const QString sql = SQL.join(u'\n');
        if (sql.trimmed().isEmpty()) return false;
        db::Statement s(polaczenie(), sql);
        s.setParams(parametry_);
        s.execute();
        return true;
      },
      false);
}

bool TUtilDane::WykonajSkrypt() {
  return operacja(
      QString(),
      [&] {
        QString skrypt = SQL.join(u'\n').trimmed();
        if (skrypt.isEmpty()) return false;
        // A text ending in "b" is run as ending in "b;", while a trailing ';' is left alone.
        if (!skrypt.endsWith(u';')) skrypt += u';';
        db::ScriptRunner r(polaczenie());
        r.setAutoDdl(false);
        r.run(skrypt);
        return true;
      },
      false);
}

QVariant TUtilDane::Wartosc(const QString& tekst) {
  return operacja(
      tekst,
      [&]() -> QVariant {
        const QString sql = SQL.join(u'\n');
        if (sql.trimmed().isEmpty()) return {};
        db::Statement s(polaczenie(), sql);
        s.setParams(parametry_);
        s.execute();
        // No row gives a null QVariant of type QString, unlike the invalid QVariant of an empty
        // text or a swallowed failure.
        if (!s.next()) return QVariant(QMetaType::fromType<QString>());
        return s.value(QStringLiteral("WARTOSC"));
      },
      QVariant());
}

Currency TUtilDane::WartoscKwota(const QString& tekst) {
  const QVariant v = Wartosc(tekst);
  if (v.isNull()) return {};
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
  const QVariant c = Util::WariantJakoKwota(v);
  // A conversion that does not give a Currency yields a default Currency.
  return c.metaType() == QMetaType::fromType<Currency>() ? c.value<Currency>() : Currency();
}

qint64 TUtilDane::WartoscLiczba(const QString& tekst) {
  const QVariant v = Wartosc(tekst);
  // toLongLong gives 0 for text that is no number, the same as for null.
  return v.isNull() ? 0 : v.toLongLong();
}

int TUtilDane::LiczbaRekordow(const QString& tekst) {
  return operacja(
      tekst,
      [&] {
        const QString sql = SQL.join(u'\n');
        if (sql.trimmed().isEmpty()) return -1;
        db::Statement s(polaczenie(), sql);
        s.setParams(parametry_);
        s.execute();
        int n = 0;
        while (s.next()) ++n;
        return n;
      },
      -1);
}
