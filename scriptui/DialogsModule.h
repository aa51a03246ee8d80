#pragma once
// The dialogs module: the standard dialogs for scripts (Execute shows one
// and is True when confirmed), MessageDlg, InputBox and InputQuery, and the
// dialogs' option enumerations. The dialogs go through the platform's
// dialog service, so tests answer them with scripted answers.

#include "script/Script.h"

class TfsMethodHelper;

// The module's class: every binding module is a class named TFunctions in
// a namespace of its own (the program keeps each under the empty name).
namespace DialogsModule {

class TFunctions : public TfsRTTIModule {
 public:
  explicit TFunctions(TfsScript* AScript);

 private:
  Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TfsMethodHelper* Caller);
};

}  // namespace DialogsModule

std::unique_ptr<TfsRTTIModule> fsCreateDialogsFunctions(TfsScript* AScript);
