#pragma once
// The script bindings of the report's classes: report scripts and
// expressions see the report objects, bands, pages, data sources, variables,
// styles, the engine and the outline, the measuring constants, the report's
// enumerations (each with the members of its own type) and the functions
// DayOf, MonthOf, YearOf, IIF, SUM, AVG, MIN, MAX and COUNT.
//
//   frxRegisterScriptBindings();     // once, before the first report's script
//   TfsScript s(nullptr);
//   s.AddRTTI();                     // the report classes are there now
//
// IIF and the aggregates are registered for their names only and give 0
// here; inside a report the report's own registrations answer them.

#include "script/Script.h"

class TfsMethodHelper;

class TfrxScriptFunctions : public TfsRTTIModule {
 public:
  explicit TfrxScriptFunctions(TfsScript* AScript);

 private:
  Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TfsMethodHelper* Caller);
  Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
  void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};

// Enters the module in the script engine's module list (once).
void frxRegisterScriptBindings();

// The member list a script sees of each report enumeration and set, in
// registration order: the type name and its comma-separated members.
struct TfrxScriptEnum {
  String Name;
  String Members;
  bool IsSet = false;
};
std::vector<TfrxScriptEnum> frxScriptEnums();
