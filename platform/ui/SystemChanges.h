#pragma once
// A change of the application's Qt style or palette (the desktop's theme or
// colours) as the controls heard of it on the desktop (a style set on one
// widget alone is none): the system colours are read again, the
// handlers added here run (a library empties the caches of what it painted),
// then every control gets CM_SYSCOLORCHANGE, and CM_STYLECHANGED when the
// style changed. The application object installs the watcher; the work is
// done once per change, after the events that announced it.
//
//   const int h = AddSystemChangeHandler([](bool StyleChanged) { Cache.Clear(); });
//   ...
//   RemoveSystemChangeHandler(h);

#include <functional>

// Watches the QApplication (once; a QApplication must exist).
void InstallSystemChangeWatcher();
// Handlers run in the order added; the handle removes one again.
int AddSystemChangeHandler(std::function<void(bool StyleChanged)> Handler);
void RemoveSystemChangeHandler(int Handle);
