#pragma once

class QApplication;
class QObject;

namespace gui {

// Typing a whole date into the date edits of the application. Qt edits a date edit section by
// section: over a selected whole text or a blank field the keys land in the wrong sections (a
// typed year was lost). Keys typed from the start of the field, over its whole text selected or
// into a blank field, are collected as they stand; the date they make in the format the field
// shows ("2027-01-01", or the digits alone "20270101") is set once it is complete, or on Enter,
// Tab or leaving the field. Anything else (an arrow, a click on one section) edits as Qt does; an
// incomplete or impossible date changes nothing.
void installDateTyping(QApplication& app);

// The filter itself, for a test that installs it on one widget.
QObject* dateTypingFilter();

}  // namespace gui
