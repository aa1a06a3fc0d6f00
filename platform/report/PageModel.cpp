/*
 * Lookups by template object name over a prepared report. Page::find gathers a page's objects of
 * one name and orders them by top edge, and the texts methods read their texts in that order, page
 * after page.
 */
#include "platform/report/PageModel.h"

namespace report {

std::vector<const PageObject*> Page::find(const QString& name) const {
  std::vector<const PageObject*> out;
  for (const PageObject& o : objects)
    if (o.name == name) out.push_back(&o);
  // The sort is stable, so objects with the same top edge keep their order in the page's object
  // list.
  std::stable_sort(out.begin(), out.end(),
                   [](const PageObject* a, const PageObject* b) { return a->rect.top() < b->rect.top(); });
  return out;
}

QStringList Page::texts(const QString& name) const {
  QStringList out;
  for (const PageObject* o : find(name)) out << o->text;
  return out;
}

QStringList PreparedReport::texts(const QString& name) const {
  QStringList out;
  for (const Page& p : pages) out += p.texts(name);
  return out;
}

}  // namespace report
