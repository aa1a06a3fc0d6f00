#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// Routines of the main window's unit that need no window: what the rest of the program may call
// without including the window.
namespace Main {

// Sets the session's configuration file to the section and key, writes the new value first when
// it is not empty, and returns the key's current value; nothing without a main window.
QVariant WartoscIni(const QString& sekcja, const QString& klucz, const QString& nowaWartosc = {});
// "1.2.8"; "?.?.?" without a main window.
QString WersjaProgramu();
// The version date "dd.mm.yyyy"; "??.??.????" without a main window.
QString DataWersji();
QStringList WersjaIDataProgramu();
// The name of a test build, empty in a release.
QString WersjaTestowa();
// The version label: "wersja: 1.2.8  (13.12.2026)", and "  TESTOWA: " + the name of a test build.
QString OpisWersji(const QString& wersja, const QString& data, const QString& testowa);
// Starts a program with its arguments in the working folder; 0, or -1 when it cannot start.
int UruchomProgram(const QString& program, const QStringList& argumenty, const QString& folderRoboczy);

}  // namespace Main
