#pragma once
#include <QString>
#include <QStringList>

// Routines of the main window's unit that need no window (the main window itself is in
// zaangazowanie/program, above the folders that use these).
namespace FmZaangazowanie {

// "(cały rok)" for 0, the month's name for 1 to 12, "???" otherwise.
QString NazwaMiesiaca(int numer);
// The entries of the month box: "(cały rok)" and the twelve names; the index is the month.
QStringList PozycjeMiesiecy();

}  // namespace FmZaangazowanie
