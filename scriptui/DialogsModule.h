#pragma once
// The dialogs module: the standard dialogs for scripts (Execute shows one
// and is True when confirmed), MessageDlg, InputBox and InputQuery, and the
// dialogs' option enumerations. The dialogs go through the platform's
// dialog service, so tests answer them with scripted answers.

#include "script/Script.h"

class TfsMethodHelper;

class TfsDialogsFunctions : public TfsRTTIModule {
 public:
  explicit TfsDialogsFunctions(TfsScript* AScript);

 private:
  Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TfsMethodHelper* Caller);
};

std::unique_ptr<TfsRTTIModule> fsCreateDialogsFunctions(TfsScript* AScript);
