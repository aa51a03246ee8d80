#pragma once
// A hook for driving the program from outside (the end-to-end tests): with
// the environment variable QUORVEL_UI_MAP naming a file, the program keeps
// in it the screen rectangles of its shown forms and of their shown named
// controls, one a line, rewritten whole whenever they change:
//
//   fMain 10 10 800 600
//   fMain.tbAdd 16 62 23 22
//   fMainEdit.tsValues.tab 210 300 80 24
//
// (name, left, top, width, height in screen pixels; a form made without a
// name goes by its class, the tab of a page of a page control by the
// page's name and ".tab"). It writes nothing else and changes nothing in
// the program.

// Starts keeping the file when QUORVEL_UI_MAP is set.
void InstallUiMap();
