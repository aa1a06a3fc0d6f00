/*
 * Keeps the last MaksWpisow traced statements of a connection, with their parameters, and rewrites
 * the whole trace file after each one. setActive hooks Zapisz into the connection's onTrace with
 * this captured, so it must be turned off before the monitor is destroyed.
 */
#include "korvex/shell/SQLMonitor.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include "platform/db/Connection.h"

bool TSQLMonitor::JestTajny(const QString& nazwaParametru) {
  // OLD_USER_PASS becomes USER_PASS and ends in _PASS, so it is hidden; PASS_HASH matches no
  // ending and is shown.
  QString n = nazwaParametru.toUpper();
  // the old and new values of an update carry the same secret
  for (const QLatin1String przedrostek : {QLatin1String("OLD_"), QLatin1String("NEW_")})
    if (n.startsWith(przedrostek)) n = n.mid(przedrostek.size());
  // a password or its digest; the flags and dates about it (PASS_HASH, LAST_PASS_CH) are no secret
  for (const QLatin1String koniec : {QLatin1String("PAS"), QLatin1String("PASS"), QLatin1String("PASSWORD"),
                                     QLatin1String("PASSWD"), QLatin1String("HASLO")})
    if (n == koniec || n.endsWith(QLatin1Char('_') + koniec)) return true;
  // Any name containing HASLO anywhere, such as HASLO_TMP, is hidden too.
  return n.contains(QLatin1String("HASLO"));
}

void TSQLMonitor::setActive(db::Connection& conn, bool on) {
  if (on)
    conn.onTrace = [this](const QString& sql, const QVariantMap& params) { Zapisz(sql, params); };
  else
    conn.onTrace = nullptr;
}

void TSQLMonitor::Zapisz(const QString& sql, const QVariantMap& params) {
  QString wpis = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                 QStringLiteral("\r\n") + sql.trimmed();
  for (auto it = params.cbegin(); it != params.cend(); ++it) {
    // The secret check comes first, so a hidden NULL still shows ***.
    const QString v = JestTajny(it.key()) ? QStringLiteral("***")
                      : it.value().isNull() ? QStringLiteral("NULL")
                                            : it.value().toString();
    wpis += QStringLiteral("\r\n  :") + it.key() + QStringLiteral(" = ") + v;
  }
  wpisy_.push_back(wpis);
  while (wpisy_.size() > MaksWpisow) wpisy_.removeFirst();
  zapiszPlik();
}

void TSQLMonitor::zapiszPlik() const {
  if (fileName_.isEmpty()) return;
  // QSaveFile replaces the file only on commit, so a failed write leaves the previous trace in
  // place; a failure to open is ignored.
  QSaveFile f(fileName_);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  f.write((wpisy_.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n")).toUtf8());
  f.commit();
}
