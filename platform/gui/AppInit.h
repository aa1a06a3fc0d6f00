#pragma once
#include <QString>

class QApplication;

namespace gui {

// Loads Qt's own Polish texts (standard buttons and dialogs) into the application.
// Returns false when the translation file is not installed.
bool installPolishTranslation(QApplication& app);

// Polish for what the widgets show by themselves (the calendar's month and day names). The C
// process locale stays as it is: numbers and dates are formatted with explicit formats.
void setPolishLocale();

// The Polish user interface of a program: the translation, the locale and the typing of whole
// dates (DateTyping.h). Returns false when the translation file is not installed.
bool installPolishUi(QApplication& app);

}  // namespace gui
