#pragma once
// The system library: the binding module every script program receives
// first. It registers the built-in type names, the constants (True, False,
// nil, Null and the variant type codes), the accessor items for indexing
// texts and Variant arrays, the variables the try statement fills, and the
// functions all four languages share (conversions, formatting, dates,
// strings, mathematics and a few others).
//
// Each function is registered with its declaration text and a category; a
// call reaches the handler of the function's group, which converts the
// arguments as it needs them (texts with the variant-to-text conversion,
// numbers with the variant-to-number ones) and so raises the conversion
// error of the value when they do not fit.

#include "script/Script.h"

#include <functional>

// Raised by CreateOleObject: there are no automation servers on this
// platform, so no class name is registered.
RTL_DECLARE_EXCEPTION(EOleSysError, Exception)

// The functions carry the categories "ctString", "ctDate", "ctConv",
// "ctFormat", "ctMath" and "ctOther".
class TfsSysFunctions : public TfsRTTIModule {
 public:
  explicit TfsSysFunctions(TfsScript* AScript);
};

// Makes the module for a program (the first entry of fsRTTIModules()).
std::unique_ptr<TfsRTTIModule> fsCreateSysFunctions(TfsScript* AScript);

// The variables of the module that a running program writes
// (ExceptionClassName, ExceptionMessage): each program keeps its own.
void fsAddProgramVariables(TfsScript* AScript);

// What ShowMessage does with its text. The host installs its message box
// (the application shows a modal dialog); without one the text is written
// to standard error. Returns the routine installed before.
using TfsShowMessageProc = std::function<void(const String& Msg)>;
TfsShowMessageProc fsSetShowMessageProc(TfsShowMessageProc Proc);
