#pragma once
// The program's main block and the place of its settings file.
//
//   int main(int argc, char** argv) {
//     QApplication app(argc, argv);
//     return RunQuorvel();
//   }
//
// RunQuorvel creates the main window first (it becomes the main form), then
// the data module and every other window, each once, runs the message loop
// until the main window closes, frees them all and returns the exit status
// (TfMain::ExitCode). It may run again in the same process.

#include "platform/rtl/Types.h"

int RunQuorvel();

// The windows and the data module, created in the program's order, and freed
// (the main window's settings written).
void CreateQuorvelWindows();
void FreeQuorvelWindows();

// Config.ini in the folder of the executable, unless SetConfigIniPath named
// another file (an empty path puts the default back).
String ConfigIniPath();
void SetConfigIniPath(const String& Path);
