#pragma once
// Helpers shared by the report tests.
#include <QDir>
#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/sys/Currency.h"
#include "platform/testing/TestDatabase.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[';
  for (qsizetype i = 0; i < l.size(); ++i) *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
  *os << ']';
}

namespace kxtest {

inline QString reportTemplates() { return sourceDir() + QStringLiteral("/platform/report/tests/templates"); }

// A fresh scratch folder for one test's files.
inline QString reportScratch(const QString& name) {
  const QString dir = testDir() + QStringLiteral("/report/") + name;
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  return dir;
}

inline QVariant amount(const char* text) { return QVariant::fromValue(*Currency::parse(QString::fromUtf8(text))); }

inline Currency amountOf(const report::PageObject& o) { return o.value.value<Currency>(); }

// Objects of that name on one page, top to bottom.
inline std::vector<const report::PageObject*> objectsOn(const report::Page& page, const char* name) {
  return page.find(QString::fromUtf8(name));
}

// Every object of the report in reading order (page, top, left).
inline std::vector<const report::PageObject*> readingOrder(const report::PreparedReport& r) {
  std::vector<const report::PageObject*> out;
  for (const report::Page& p : r.pages) {
    std::vector<const report::PageObject*> page;
    for (const report::PageObject& o : p.objects) page.push_back(&o);
    std::stable_sort(page.begin(), page.end(), [](auto* a, auto* b) {
      if (a->rect.top() != b->rect.top()) return a->rect.top() < b->rect.top();
      return a->rect.left() < b->rect.left();
    });
    out.insert(out.end(), page.begin(), page.end());
  }
  return out;
}

}  // namespace kxtest
