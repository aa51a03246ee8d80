#pragma once
// The forms module: controls and forms for scripts (TControl ... TForm,
// the standard controls, TApplication and the object "Application"), the
// modal-result, cursor, border-style, virtual-key and alignment constants,
// and the enumerations of controls and forms. The controls' published
// properties and events are members by themselves; their event adapters
// are in UIEventAdapters.h.

#include "script/Script.h"

class TfsMethodHelper;

class TfsFormsFunctions : public TfsRTTIModule {
 public:
  explicit TfsFormsFunctions(TfsScript* AScript);

 private:
  Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TfsMethodHelper* Caller);
  Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
  void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};

std::unique_ptr<TfsRTTIModule> fsCreateFormsFunctions(TfsScript* AScript);
