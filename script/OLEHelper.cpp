/*
 * Lets scripts reach an object's members by name at run time. A step keeps the name and its
 * arguments; running it takes the live automation object in front, turns the name into a number
 * with GetIDsOfNames and hands the arguments to Invoke. Failures come back as result codes and
 * become one script error with readable text. TfsPublishedAutomation is a target that exposes an
 * object's published properties, and a registry of factories, keyed by class name, creates targets
 * on request.
 */
#include "script/OLEHelper.h"

#include "script/BindingConsts.h"
#include "script/Designators.h"
#include "script/Expressions.h"
#include "script/ScriptConsts.h"
#include "script/SysFunctions.h"
#include "script/XMLDocument.h"

#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"

#include <QHash>

String fsHResultText(TfsHResult Code) {
  switch (Code) {
    case E_NOTIMPL_RESULT: return String::fromLatin1(SfsNotImplemented);
    case DISP_E_MEMBERNOTFOUND: return QStringLiteral("Member not found.");
    case DISP_E_TYPEMISMATCH: return QStringLiteral("Type mismatch.");
    case DISP_E_UNKNOWNNAME: return String::fromLatin1(SfsUnknownName);
    case DISP_E_EXCEPTION: return QStringLiteral("Exception occurred.");
    case DISP_E_BADPARAMCOUNT: return QStringLiteral("Invalid number of parameters.");
    default: return QStringLiteral("Unspecified error");
  }
}

// ---------------------------------------------------------------- published

int TfsPublishedAutomation::GetIDsOfNames(const String& Name) {
  if (!FObject) return DISPID_UNKNOWN;
  // The number given out is the property's index in this list, so Invoke must build the list the
  // same way. Methods keep their index but are passed over, and letter case does not matter.
  const auto props = GetPropList(FObject->ClassType(), true);
  for (int i = 0; i < int(props.size()); ++i)
    if (props[size_t(i)]->Kind() != tkMethod && props[size_t(i)]->Name.compare(Name, Qt::CaseInsensitive) == 0)
      return i;
  return DISPID_UNKNOWN;
}

TfsHResult TfsPublishedAutomation::Invoke(int DispID, int Kind, const std::vector<Variant>& Args, int NamedArg,
                                          Variant* Result, TfsExcepInfo& Info) {
  if (!FObject || !IsLiveObject(FObject)) return DISP_E_EXCEPTION;
  const auto props = GetPropList(FObject->ClassType(), true);
  if (DispID < 0 || DispID >= int(props.size())) return DISP_E_UNKNOWNNAME;
  PPropInfo p = props[size_t(DispID)];
  try {
    if (Kind & DISPATCH_PROPERTYPUT) {
      // A write takes exactly one value, marked as the property's new value; a write with indexes
      // is refused.
      if (NamedArg != DISPID_PROPERTYPUT || Args.size() != 1) return DISP_E_BADPARAMCOUNT;
      SetPropValue(FObject, p, Args[0]);
      return S_OK_RESULT;
    }
    // A step whose result is not needed arrives with the method flag alone and stops here; a read
    // carries the get flag as well.
    if (!(Kind & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (!Args.empty()) return DISP_E_BADPARAMCOUNT;
    if (Result) *Result = GetPropValue(FObject, p);
    return S_OK_RESULT;
  } catch (const Exception& e) {
    Info.Source = FObject->ClassName();
    Info.Description = e.Message();
    return DISP_E_EXCEPTION;
  }
}

// ---------------------------------------------------------------- classes

namespace {

QHash<String, TfsAutomationFactory>& AutomationClasses() {
  // Made on first use, so registration also works from static initialisers elsewhere.
  static QHash<String, TfsAutomationFactory> classes;
  return classes;
}

}  // namespace

// Names are kept in upper case, which makes the lookup ignore case. An empty factory withdraws the
// class, and a second registration replaces the first.
void fsRegisterAutomationClass(const String& ClassName, const TfsAutomationFactory& Factory) {
  if (Factory)
    AutomationClasses().insert(ClassName.toUpper(), Factory);
  else
    AutomationClasses().remove(ClassName.toUpper());
}

TfsAutomationObject* fsCreateOleObject(const String& ClassName) {
  auto it = AutomationClasses().constFind(ClassName.toUpper());
  if (it == AutomationClasses().cend()) RaiseMsg<EOleSysError>(SfsInvalidClassString);
  return it.value()();
}

bool fsIsAutomationValue(const Variant& Value) {
  if (!Value.IsObject()) return false;
  TObject* o = Value.AsObject();
  return o && IsLiveObject(o) && dynamic_cast<TfsAutomationObject*>(o);
}

// ---------------------------------------------------------------- steps

TfsOLEHelper::TfsOLEHelper(const String& AName) : TfsCustomHelper(AName, fvtVariant, String()) {}

Variant TfsOLEHelper::GetValue() {
  std::vector<Variant> args;
  args.reserve(size_t(Count()));
  for (int i = 0; i < Count(); ++i) args.push_back(Params(i)->GetValue());
  return DispatchInvoke(std::move(args), DISPATCH_METHOD);
}

void TfsOLEHelper::SetValue(const Variant& Value) {
  std::vector<Variant> args;
  args.reserve(size_t(Count()) + 1);
  for (int i = 0; i < Count(); ++i) args.push_back(Params(i)->GetValue());
  // The new value goes last, so that the reversal in DispatchInvoke puts it first: indexes a, b
  // and value v are sent as v, b, a.
  args.push_back(Value);
  DispatchInvoke(std::move(args), DISPATCH_PROPERTYPUT);
}

Variant TfsOLEHelper::DispatchInvoke(std::vector<Variant> Arguments, int Kind) {
  const Variant& parent = ParentValue();
  // Anything but a live automation object is the conversion error of the
  // value into an automation interface.
  TObject* o = parent.IsObject() ? fsValueToObject(parent) : nullptr;
  auto* target = dynamic_cast<TfsAutomationObject*>(o);
  if (!target) VariantErrors::CastError(parent.IsObject() ? varUnknown : parent.VType(), varDispatch);
  // The assigned value counts too, so a write has room for 63 indexes.
  if (Arguments.size() > 64) RaiseMsg<EfsError>(SfsOleTooManyArgs);

  const int dispId = target->GetIDsOfNames(Name());
  std::reverse(Arguments.begin(), Arguments.end());
  const bool put = Kind == DISPATCH_PROPERTYPUT;
  Variant result;
  Variant* wanted = nullptr;
  if (!put && NeedResult()) {
    // The step does not know whether the name is a method or a property, so both flags are set and
    // the target picks.
    wanted = &result;
    Kind = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  }
  TfsExcepInfo info;
  const TfsHResult hr = dispId == DISPID_UNKNOWN
                            ? DISP_E_UNKNOWNNAME
                            : target->Invoke(dispId, Kind, Arguments, put ? DISPID_PROPERTYPUT : 0, wanted, info);
  if (hr == S_OK_RESULT) return result;

  // The code is shown as eight hexadecimal digits, so 255 would appear as 000000FF.
  String msg =
      String::fromLatin1(SfsOleError)
          .arg(QStringLiteral("%1").arg(quint32(hr), 8, 16, QLatin1Char('0')).toUpper(), Name(), fsHResultText(hr));
  const String crlf = QStringLiteral("\r\n");
  if (!info.Source.isEmpty()) msg += crlf + String::fromLatin1(SfsOleSource) + info.Source;
  if (!info.Description.isEmpty()) msg += crlf + String::fromLatin1(SfsOleDescription) + info.Description;
  if (!info.HelpFile.isEmpty()) msg += crlf + String::fromLatin1(SfsOleHelpFile) + info.HelpFile;
  throw EfsError(msg);
}

void fsAddOleStep(TfsDesignator* D, const String& Name, TfsSourcePos Pos, TfsScript* Prog) {
  // The program takes ownership of the helper; the designator's step gets a plain pointer to it.
  auto* step = Prog->Add(String(), std::make_unique<TfsOLEHelper>(Name));
  D->AddStep(step, Pos);
}

void fsAddOleArgument(TfsDesignator* D, std::unique_ptr<TfsCustomExpression> Arg) {
  if (D->StepCount() == 0) return;
  TfsDesignatorItem* last = D->LastStep();
  last->Add(std::move(Arg));
  // GetValue and SetValue loop over the helper's parameters, so each argument needs one. The count
  // test avoids adding a parameter that is already there.
  if (auto* ole = dynamic_cast<TfsOLEHelper*>(last->Ref()); ole && ole->Count() < last->Count())
    ole->AddParam(std::make_unique<TfsParamItem>(String(), fvtVariant, String(), false, false));
}

RTL_CLASS_IMPL(TfsAutomationObject)
RTL_CLASS_IMPL(TfsPublishedAutomation)
