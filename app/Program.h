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

#include <vector>

int RunQuorvel();

// One step of the program's start that makes one window.
using TWindowMaker = void (*)();
// The windows made after the main window and the data module, in the
// program's order. No window's constructor reaches another window (a
// dialog is bound to the data it edits by the window that opens it), so
// any order makes the same program.
const std::vector<TWindowMaker>& QuorvelWindowMakers();

// The main window, the data module and then the other windows, each made
// once (by Makers, in their order: the program's by default), and their
// freeing (the main window's settings written).
void CreateQuorvelWindows();
void CreateQuorvelWindows(const std::vector<TWindowMaker>& Makers);
void FreeQuorvelWindows();

// Config.ini in the folder of the executable, unless SetConfigIniPath named
// another file (an empty path puts the default back).
String ConfigIniPath();
void SetConfigIniPath(const String& Path);
