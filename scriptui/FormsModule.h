#pragma once
// The forms module: controls and forms for scripts (TControl ... TForm,
// the standard controls, TApplication and the object "Application"), the
// modal-result, cursor, border-style, virtual-key and alignment constants,
// and the enumerations of controls and forms. The controls' published
// properties and events are members by themselves; their event adapters
// are in UIEventAdapters.h.

#include "script/Script.h"

class TfsMethodHelper;

// The module's class: every binding module is a class named TFunctions in
// a namespace of its own (the program keeps each under the empty name).
namespace FormsModule {

class TFunctions : public TfsRTTIModule {
 public:
  explicit TFunctions(TfsScript* AScript);

 private:
  Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TfsMethodHelper* Caller);
  Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
  void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};

}  // namespace FormsModule

std::unique_ptr<TfsRTTIModule> fsCreateFormsFunctions(TfsScript* AScript);
