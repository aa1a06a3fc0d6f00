/*
 * Runs single SQL selects, statements and scripts on the core data module's connection, and
 * applies one failure rule to all of them. WartoscSQL and WykonajSQL catch any error and hand it
 * to obsluzBlad. obsluzBlad shows the conflict warning or the error box, then either returns the
 * kind of conflict (quiet) or rethrows. WykonajSkrypt applies the same rule inline.
 * JestRejestrZaangazowania and IdUzytkownika are built from quiet WartoscSQL calls.
 */
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/DbError.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace dmMain {

namespace {

// Shared by obsluzBlad and WykonajSkrypt, so both show the same wording for the two conflicts.
const QString kUnikalna = QStringLiteral("Wartosc musi byc unikalna!");
const QString kZablokowany = QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");

// The common failure rule; returns normally only when quiet.
enum class Konflikt { Brak, Unikalny, Blokada };

// Must be called from inside a catch handler. The bare throw rethrows the exception being handled,
// and whatever OznaczBlad raises with the place tag is sorted by the handlers below. SilentAbort
// shows nothing and goes on up unless quiet.
Konflikt obsluzBlad(const QString& miejsce, bool quiet, bool showError, bool tagPlace) {
  try {
    if (tagPlace)
      Util::OznaczBlad(miejsce);
    else
      throw;
  } catch (const SilentAbort&) {
    if (!quiet) throw;
    return Konflikt::Brak;
  } catch (const std::exception& e) {
    const auto* de = dynamic_cast<const db::DbError*>(&e);
    Konflikt k = Konflikt::Brak;
    // Only a db::DbError can be a conflict; any other exception goes straight to the showError
    // branch.
    if (de && de->isUniqueViolation()) {
      gui::messageBox().show(kUnikalna, QStringLiteral("OSTRZEŻENIE"));
      k = Konflikt::Unikalny;
    } else if (de && de->isLockConflict()) {
      gui::messageBox().show(kZablokowany, QStringLiteral("OSTRZEŻENIE"));
      k = Konflikt::Blokada;
    } else if (showError) {
      Util::PokazBlad(&e, QString(), QString(), false, true, nullptr, QStringLiteral("BŁĄD"));
    }
    if (!quiet) throw;
    return k;
  }
  return Konflikt::Brak;
}

}  // namespace

bool WartoscSQL(const QString& sql, bool quiet, bool showError, QVariant& value, const QVariantMap& params) {
  // Cleared first, so a failure that is not a conflict leaves value invalid.
  value = QVariant();
  try {
    db::Statement s(GlownyModulDanych().DB, sql);
    s.setParams(params);
    s.execute();
    QVariant v;
    // Only the first row is read; any further rows are ignored.
    if (s.next()) v = s.value(QStringLiteral("wartosc"));
    if (!v.isValid()) v = QVariant(QMetaType::fromType<QString>());  // null, not unassigned
    value = v;
    return true;
  } catch (...) {
    const Konflikt k = obsluzBlad(QStringLiteral("dmMain-WartoscSQL-K4T1"), quiet, showError, true);
    // A unique or lock conflict sets value to false. With quiet false this line is never reached,
    // because obsluzBlad has rethrown.
    if (k != Konflikt::Brak) value = false;
    return false;
  }
}

// With quiet false every failure is rethrown tagged, and with showError false only the two
// conflict warnings can appear before that.
QVariant WartoscSQL(const QString& sql, const QVariantMap& params) {
  QVariant v;
  WartoscSQL(sql, false, false, v, params);
  return v;
}

bool WykonajSQL(const QString& sql, bool quiet, bool showError, const QVariantMap& params) {
  try {
    db::Statement s(GlownyModulDanych().DB, sql);
    s.setParams(params);
    s.execute();
    return true;
  } catch (...) {
    obsluzBlad(QStringLiteral("dmMain-WykonajSQL-R8M2"), quiet, showError, true);
    return false;
  }
}

bool WykonajSkrypt(const QString& skrypt, bool quiet, bool showError) {
  try {
    db::ScriptRunner runner(GlownyModulDanych().DB);
    runner.setAutoDdl(false);
    runner.run(skrypt);
    return true;
  } catch (const SilentAbort&) {
    if (!quiet) throw;
    return false;
  } catch (const std::exception& e) {
    // a script may hit either conflict, and the database's own message still follows them
    const auto* de = dynamic_cast<const db::DbError*>(&e);
    if (de && de->isUniqueViolation()) gui::messageBox().show(kUnikalna, QStringLiteral("OSTRZEŻENIE"));
    if (de && de->isLockConflict()) gui::messageBox().show(kZablokowany, QStringLiteral("OSTRZEŻENIE"));
    if (showError) {
      // An AppError's own message is preferred over what().
      const auto* ae = dynamic_cast<const AppError*>(&e);
      gui::errorBox(ae ? ae->message() : QString::fromUtf8(e.what()));
    }
    if (!quiet) throw;
    return false;
  }
}

bool JestRejestrZaangazowania() {
  QVariant tabela, wersja;
  WartoscSQL(QStringLiteral("select count(rdb$relation_name) as wartosc from rdb$relations where rdb$flags IS NOT "
                            "NULL and rdb$relation_name='FK_DOKUMENTY'"),
             true, false, tabela);
  // A failed count leaves tabela null or false. Both give 0 from toInt, so a failure reads as "not
  // installed".
  if (tabela.toInt() == 0) return false;
  WartoscSQL(QStringLiteral("select PARNUM as wartosc from CONF where kod ='VerDBZ' "), true, false, wersja);
  // A missing VerDBZ row gives null, which is 0, so the register then counts as absent.
  return wersja.toInt() > 0;
}

QVariant IdUzytkownika(const QString& login) {
  try {
    QVariant id;
    // Quiet, so errors only return 0. A successful select with no row gives a null QVariant whose
    // toInt is also 0, so callers tell the two apart with isNull.
    if (!WartoscSQL(QStringLiteral("select ID as wartosc from USER_ where USERID = :LOGIN"), true, false, id,
                    {{QStringLiteral("LOGIN"), login}}))
      return 0;
    return id;
  } catch (...) {
    return 0;
  }
}

}  // namespace dmMain
