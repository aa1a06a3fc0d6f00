#include "platform/gui/AppInit.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace gui {

bool installPolishTranslation(QApplication& app) {
  auto* tr = new QTranslator(&app);
  if (!tr->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete tr;
    return false;
  }
  QApplication::installTranslator(tr);
  return true;
}

}  // namespace gui
