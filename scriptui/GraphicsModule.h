#pragma once
// The graphics module: fonts, pens, brushes, canvases, graphics, pictures,
// metafiles (drawn on a metafile canvas, replayed where they are put) and
// bitmaps for scripts, the 52 colour names as Integer constants (the
// platform's colour values: clRed is 255, the system colours carry the
// platform's system-colour flag), and the font, pen and brush enumerations.

#include "script/Script.h"

class TfsMethodHelper;

// The module's class: every binding module is a class named TFunctions in
// a namespace of its own (the program keeps each under the empty name).
namespace GraphicsModule {

class TFunctions : public TfsRTTIModule {
 public:
  explicit TFunctions(TfsScript* AScript);

 private:
  Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TfsMethodHelper* Caller);
  Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
  void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
  // Registers one colour constant.
  void GetColorProc(const String& Name, int Value);
};

}  // namespace GraphicsModule

std::unique_ptr<TfsRTTIModule> fsCreateGraphicsFunctions(TfsScript* AScript);
