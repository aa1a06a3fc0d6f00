/*
 * Sets up the Polish user interface: the default QLocale, typing of whole dates, and Qt's own
 * Polish translation loaded from Qt's translations directory.
 */
#include "platform/gui/AppInit.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/gui/DateTyping.h"

namespace gui {

bool installPolishTranslation(QApplication& app) {
  // The translator is parented to the application, which then owns it; on a failed load it is
  // deleted at once.
  auto* tr = new QTranslator(&app);
  if (!tr->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete tr;
    return false;
  }
  QApplication::installTranslator(tr);
  return true;
}

void setPolishLocale() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

bool installPolishUi(QApplication& app) {
  // The locale is set first, before any widget reads it.
  setPolishLocale();
  installDateTyping(app);
  return installPolishTranslation(app);
}

}  // namespace gui
