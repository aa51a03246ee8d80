#pragma once
// frxFR2Events: the process's hooks for hosts of the older report format.
// Every handler is empty unless a host assigns one; the service desk
// assigns none. Where a handler is assigned the report asks it first:
//
//   OnGetValue (Expr, Value)      any name before the report's own chain; a
//                                 Value left Empty passes the name on
//   OnPrepareScript (Report)      after the report registered its script
//                                 names, before each build
//   OnLoad (Report, Stream)       a report file; true when it loaded it
//   OnGetScriptValue (Params)     the names the report does not know
//                                 (script variables are then not looked at)
//
// The object is made when the report classes start and lives until the
// program ends.

#include "platform/rtl/Object.h"
#include "platform/rtl/Property.h"
#include "platform/rtl/Variant.h"

#include <functional>

class TfrxReport;
class TStream;

using TfrxFR2GetValueEvent = std::function<void(const String& VarName, Variant& Value)>;
using TfrxFR2PrepareScriptEvent = std::function<void(TfrxReport* Report)>;
using TfrxFR2LoadEvent = std::function<bool(TfrxReport* Report, TStream* Stream)>;
using TfrxFR2GetScriptValueEvent = std::function<Variant(Variant& Params)>;

class TfrxFR2Events : public TObject {
  RTL_CLASS(TfrxFR2Events, TObject)
 public:
  TfrxFR2Events() = default;

  RTL_EVENT(TfrxFR2GetValueEvent, OnGetValue)
  RTL_EVENT(TfrxFR2PrepareScriptEvent, OnPrepareScript)
  RTL_EVENT(TfrxFR2LoadEvent, OnLoad)
  RTL_EVENT(TfrxFR2GetScriptValueEvent, OnGetScriptValue)
  RTL_PUBLIC_PROPERTY(String, Filter, String(), )
};

// The process's object (made by the report classes' start-up).
TfrxFR2Events* frxFR2Events();
