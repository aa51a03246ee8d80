#pragma once
// What the data-aware controls' suites share with their program's main().

namespace DBControlsBench {

// Set by a suite that could not make what it measures on; the program then
// exits with 1 once every suite ran.
extern bool Failed;

}  // namespace DBControlsBench
