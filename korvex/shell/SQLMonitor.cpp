#include "korvex/shell/SQLMonitor.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include "platform/db/Connection.h"

bool TSQLMonitor::JestTajny(const QString& nazwaParametru) {
  const QString n = nazwaParametru.toUpper();
  return n == QLatin1String("PAS") || n == QLatin1String("PREV_PASS") || n.contains(QLatin1String("PASS")) ||
         n.contains(QLatin1String("HASLO"));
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
  QSaveFile f(fileName_);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  f.write((wpisy_.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n")).toUtf8());
  f.commit();
}
