#pragma once
// The classes module: the binding of the runtime library's base classes
// that every script program receives after the system library (objects,
// persistent objects, collections, lists, string lists, streams,
// components) and the engine's own XML elements and documents (TfsXMLItem,
// TfsXMLDocument), with the file-mode and seek-origin constants and the
// TDuplicates and TPrinterOrientation enumerations.
//
// Objects a script creates with a constructor are its own to free (Free);
// an object used after it was freed gives a script error (the live-object
// check of fsValueToObject), never a crash.
//
// Stream Read and Write take a text as their buffer: one byte per character
// (Latin-1), the count in bytes = characters. Write writes at most the
// text's length.

#include "script/Script.h"

class TfsMethodHelper;

// The module's class: every binding module is a class named TFunctions in
// a namespace of its own (the program keeps each under the empty name).
namespace ClassesModule {

class TFunctions : public TfsRTTIModule {
 public:
  explicit TFunctions(TfsScript* AScript);

 private:
  Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TfsMethodHelper* Caller);
  Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
  void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};

}  // namespace ClassesModule

std::unique_ptr<TfsRTTIModule> fsCreateClassesFunctions(TfsScript* AScript);

// Reads an object argument of class T: nil stays nil; an object of another
// class raises "Invalid class typecast"; a freed object or a value that is
// no object raises the script error of fsValueToObject.
template <typename T>
T* fsObjectArg(const Variant& Value);
// As fsObjectArg, where nil is not allowed: raises the conversion error of
// Null.
template <typename T>
T* fsNeedObjectArg(const Variant& Value);

// ---- implementation
#include "script/Designators.h"

template <typename T>
T* fsObjectArg(const Variant& Value) {
  return As<T>(fsValueToObject(Value));
}

template <typename T>
T* fsNeedObjectArg(const Variant& Value) {
  T* o = fsObjectArg<T>(Value);
  if (!o) VariantErrors::CastError(varNull, varInteger);
  return o;
}
