#pragma once

// The program block of the register: the core data module starts the program, the main window
// opens only when the start succeeded. SIGTERM and SIGINT end it in order at any moment: the
// open dialogs are answered as by Esc, then the main window closes; during the start-up
// (connection, the install question, the login) the program ends without its main window.
namespace ProgramRejestru {

// The exit code: 0 after the main window closed (also on a signal there), 1 when the start-up
// stopped, 128 + the signal's number when a signal ended the start-up.
int Uruchom();

}  // namespace ProgramRejestru
