#pragma once

class TMainForm;

// What the main window runs from the features: the version check and the login of its start-up,
// the entry routines of the commands, and the hold of the dictionaries around them. Lives above
// the feature folders, which the shell may not call.
namespace Polecenia {

void Zarejestruj(TMainForm& okno);

}  // namespace Polecenia
