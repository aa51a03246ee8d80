#pragma once
// Late-bound automation calls. A Variant that holds an automation object (a
// TfsAutomationObject, for example one made by CreateOleObject) is not
// resolved through a class binding: each step after it names a member that
// is looked up by name and invoked when the script runs. Every step is a
// TfsOLEHelper item: reading it invokes the member as a method or property
// read, assigning to it invokes a property write.
//
// There is no system-wide automation here. Automation objects are the
// program's own: a host derives from TfsAutomationObject (or wraps an object
// in TfsPublishedAutomation, which offers its published properties by name)
// and registers a class name for CreateOleObject:
//
//   fsRegisterAutomationClass("Shop.Settings", [] { return new TSettingsAutomation; });
//
// A failed call raises "OLE error 80020006: Foo: Unknown name." (code, member
// and the code's text, then the Source, Description and Help File lines the
// object reported); a step whose value is not an automation object raises
// the variant conversion error into type (Dispatch).

#include "script/ClassMembers.h"

#include <functional>
#include <memory>
#include <vector>

class TfsDesignator;
class TfsXMLItem;
class TfsCustomExpression;

// Result codes of automation calls.
using TfsHResult = std::int32_t;
constexpr TfsHResult S_OK_RESULT = 0;
constexpr TfsHResult E_NOTIMPL_RESULT = TfsHResult(0x80004001u);
constexpr TfsHResult DISP_E_MEMBERNOTFOUND = TfsHResult(0x80020003u);
constexpr TfsHResult DISP_E_TYPEMISMATCH = TfsHResult(0x80020005u);
constexpr TfsHResult DISP_E_UNKNOWNNAME = TfsHResult(0x80020006u);
constexpr TfsHResult DISP_E_EXCEPTION = TfsHResult(0x80020009u);
constexpr TfsHResult DISP_E_BADPARAMCOUNT = TfsHResult(0x8002000Eu);

// Invoke kinds.
constexpr int DISPATCH_METHOD = 1;
constexpr int DISPATCH_PROPERTYGET = 2;
constexpr int DISPATCH_PROPERTYPUT = 4;
// The named argument of a property write.
constexpr int DISPID_PROPERTYPUT = -3;
constexpr int DISPID_UNKNOWN = -1;

// What an object reports about a failed call (each part may be empty).
struct TfsExcepInfo {
  String Source;
  String Description;
  String HelpFile;
};

// The text of a result code ("Unknown name." ...).
String fsHResultText(TfsHResult Code);

// An object driven by name.
class TfsAutomationObject : public TObject {
  RTL_CLASS(TfsAutomationObject, TObject)
 public:
  // The identifier of member Name (any case); DISPID_UNKNOWN when unknown.
  virtual int GetIDsOfNames(const String& Name) = 0;
  // Invokes member DispID. Args are in reverse order (the last argument
  // first); a property write has NamedArg DISPID_PROPERTYPUT and the value
  // as Args[0]. Result is nullptr when no result is wanted. Returns 0 or an
  // error code, and may fill Info.
  virtual TfsHResult Invoke(int DispID, int Kind, const std::vector<Variant>& Args, int NamedArg, Variant* Result,
                            TfsExcepInfo& Info) = 0;
};

// The published properties of an object, by name: reading a name reads the
// property, assigning writes it. The object is not owned.
class TfsPublishedAutomation : public TfsAutomationObject {
  RTL_CLASS(TfsPublishedAutomation, TfsAutomationObject)
 public:
  explicit TfsPublishedAutomation(TObject* AObject = nullptr) : FObject(AObject) {}
  int GetIDsOfNames(const String& Name) override;
  TfsHResult Invoke(int DispID, int Kind, const std::vector<Variant>& Args, int NamedArg, Variant* Result,
                    TfsExcepInfo& Info) override;
  TObject* Object() const { return FObject; }

 private:
  TObject* FObject;
};

// The automation classes CreateOleObject knows, by class name (any case).
// An empty factory takes the name back.
using TfsAutomationFactory = std::function<TfsAutomationObject*()>;
void fsRegisterAutomationClass(const String& ClassName, const TfsAutomationFactory& Factory);
// A new object of the registered class (the caller owns it); raises
// EOleSysError "Invalid class string" for an unknown name.
TfsAutomationObject* fsCreateOleObject(const String& ClassName);

// One member step of a late-bound automation call.
class TfsOLEHelper : public TfsCustomHelper {
 public:
  explicit TfsOLEHelper(const String& AName);
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;

 private:
  Variant DispatchInvoke(std::vector<Variant> Arguments, int Kind);
};

// Whether Value holds a live automation object.
bool fsIsAutomationValue(const Variant& Value);
// The automation steps of a designator: each member name a TfsOLEHelper
// (added to Prog as an unnamed item), each argument an argument of the last
// step (index brackets pass their index like a call argument). The tree
// builder adds them in order and then finishes the designator.
void fsAddOleStep(TfsDesignator* D, const String& Name, TfsSourcePos Pos, TfsScript* Prog);
void fsAddOleArgument(TfsDesignator* D, std::unique_ptr<TfsCustomExpression> Arg);
