#pragma once

class TMainForm;

// What the main window's commands run: the entry routines of the features, and the hold of the
// dictionaries around them. Lives above the feature folders, which the shell may not call.
namespace Polecenia {

void Zarejestruj(TMainForm& okno);

}  // namespace Polecenia
