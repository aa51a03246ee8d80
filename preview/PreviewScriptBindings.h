#pragma once
// The script bindings of the classes a report gets from this library: the
// dot-matrix objects and page (TfrxDMPMemoView, TfrxDMPLineView,
// TfrxDMPCommand, TfrxDMPPage), the outline of the prepared pages
// (TfrxOutline, beside the report library's TfrxCustomOutline) and the
// picture classes a report script makes pictures with (TJPEGImage,
// TPngImage). They are registered for their names and ancestry; their
// published properties are reached as every object's are.
//
//   frxRegisterPreviewScriptBindings();   // once; InstallPreviewFactories does

#include "script/Script.h"

class TfrxPreviewScriptFunctions : public TfsRTTIModule {
 public:
  explicit TfrxPreviewScriptFunctions(TfsScript* AScript);
};

// Enters the module in the script engine's module list (once).
void frxRegisterPreviewScriptBindings();
