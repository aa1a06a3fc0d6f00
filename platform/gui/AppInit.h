#pragma once
#include <QString>

class QApplication;

namespace gui {

// Loads Qt's own Polish texts (standard buttons and dialogs) into the application.
// Returns false when the translation file is not installed.
bool installPolishTranslation(QApplication& app);

}  // namespace gui
