/*
 * Evaluates and assigns compiled name paths. Finalize() gives a complete path its type and kind,
 * and fsSpecialiseDesignator() then moves its steps into a subclass that handles that kind
 * directly; other paths are walked step by step in DoCalc(). An item has a single set of
 * parameters, shared by every path that refers to it, so arguments are read completely before
 * parameters are written, and a running routine's locals are saved around a nested call. A path
 * left unresolved at compile time is built on its first read or write, before the walk.
 */
#include "script/Designators.h"

#include "script/BindingConsts.h"
#include "script/ClassBindings.h"
#include "script/ClassMembers.h"
#include "script/Expressions.h"
#include "script/SavedLocals.h"
#include "script/Script.h"
#include "script/ScriptConsts.h"
#include "script/XMLDocument.h"

#include <QVarLengthArray>

TObject* fsValueToObject(const Variant& Value) {
  if (Value.IsObject()) {
    TObject* o = Value.AsObject();
    // A null object reference passes through as nullptr; only a non-null one is looked up among
    // the live objects.
    if (o && !IsLiveObject(o)) RaiseMsg<EfsError>(SfsObjectFreed);
    return o;
  }
  if (Value.IsEmpty() || Value.IsNull()) return nullptr;
  // Booleans are excluded although they may count as ordinal: 0 gives nullptr, while False ends in
  // the error below, just as 5 does.
  if (VarIsOrdinal(Value) && Value.VType() != varBoolean && Value.AsInt64() == 0) return nullptr;
  RaiseMsg<EfsError>(SfsClassRequired);
}

// ---------------------------------------------------------------- designator

TfsDesignator::TfsDesignator(TfsScript* AProgram) : TfsCustomVariable(String(), fvtInt, String()), FProgram(AProgram) {
  // A designator may be made without a program, and then there is no late-binding setting to take
  // over from the main program.
  if (!FProgram) return;
  if (TfsScript* main = FProgram->MainProgram()) FProgram->SetUseClassLateBinding(main->UseClassLateBinding());
}

TfsDesignator::~TfsDesignator() = default;

void TfsDesignator::SetLateBindingXmlSource(std::unique_ptr<TfsXMLItem> v) { FLateBindingXmlSource = std::move(v); }

TfsDesignatorItem* TfsDesignator::AddStep(TfsCustomVariable* Ref, TfsSourcePos Pos) {
  return Entries().Add(std::make_unique<TfsDesignatorItem>(Ref, Pos));
}

void TfsDesignator::KeepFirstStep() {
  while (Count() > 1) Entries().Extract(Count() - 1);
}

void TfsDesignator::Finalize() {
  const int n = StepCount();
  // An empty path keeps the type given by the constructor and the kind dkOther.
  if (n == 0) return;
  TfsCustomVariable* last = LastStep()->Ref();
  SetTyp(last->Typ());
  SetTypeName(last->TypeName());
  // A constructor call yields an object, so it is typed as a class. The class name comes from the
  // step in front: in TFoo.Create, n is 2 and step 0 supplies the type name.
  if (Typ() == fvtConstructor) {
    SetTyp(fvtClass);
    if (n > 1) SetTypeName(Step(n - 2)->Ref()->TypeName());
  }
  SetIsReadOnly(last->IsReadOnly());

  TfsCustomVariable* first = Step(0)->Ref();
  // The kind depends on the number of steps and the class of the first item. Tests run in order
  // and the first match wins; whatever matches none stays dkOther and is evaluated by the general
  // walk.
  FKind = dkOther;
  if (n == 1 && (dynamic_cast<TfsVariable*>(first) || dynamic_cast<TfsParamItem*>(first))) {
    FKind = dkVariable;
    SetRefItem(first);
  } else if (n == 1 && dynamic_cast<TfsProcVariable*>(first)) {
    FKind = dkCall;
  } else if (n == 1 && dynamic_cast<TfsMethodHelper*>(first)) {
    FKind = dkMethod;
  } else if (n == 2 && dynamic_cast<TfsStringVariable*>(first) && Step(1)->Count() > 0) {
    FKind = dkStringArray;
    SetRefItem(first);
    // The first argument of the second step is the character index, which
    // TfsStringDesignator::Index() evaluates.
    FRef1 = Step(1)->GetItem(0);
  } else if (n == 2 && dynamic_cast<TfsVariable*>(first) && first->Typ() == fvtArray && first->RefItem()) {
    FKind = dkArray;
    SetRefItem(first);
    // For an array variable, RefItem() is the accessor that reads and writes elements; the second
    // step holds the index expressions for it.
    FRef1 = first->RefItem();
    FRef2 = Step(1);
  }
}

void TfsDesignator::Borrow(TfsDesignator* ADesignator) {
  // The lists are swapped, so ADesignator is left with this path's former steps. FRef1 and FRef2
  // may point into the steps or their arguments, so they have to move together with them.
  Entries().Swap(ADesignator->Entries());
  FKind = ADesignator->FKind;
  FRef1 = ADesignator->FRef1;
  FRef2 = ADesignator->FRef2;
  SetTyp(ADesignator->Typ());
  SetTypeName(ADesignator->TypeName());
  SetIsReadOnly(ADesignator->IsReadOnly());
  SetRefItem(ADesignator->RefItem());
}

// Finalize() must have run on D, since the kind decides the class. D is destroyed on return when a
// direct designator replaces it; by then its steps belong to the new object.
std::unique_ptr<TfsDesignator> fsSpecialiseDesignator(std::unique_ptr<TfsDesignator> D) {
  std::unique_ptr<TfsDesignator> direct;
  switch (D->Kind()) {
    case dkVariable: direct = std::make_unique<TfsVariableDesignator>(D->Program()); break;
    case dkStringArray: direct = std::make_unique<TfsStringDesignator>(D->Program()); break;
    case dkArray: direct = std::make_unique<TfsArrayDesignator>(D->Program()); break;
    case dkCall: direct = std::make_unique<TfsCallDesignator>(D->Program()); break;
    case dkMethod: direct = std::make_unique<TfsMethodDesignator>(D->Program()); break;
    default: return D;
  }
  direct->Borrow(D.get());
  return direct;
}

void TfsDesignator::CheckLateBinding() {
  if (!FLateBindingXmlSource) return;
  // Resolved once: the stored element is dropped whatever the outcome.
  std::unique_ptr<TfsXMLItem> xml = std::move(FLateBindingXmlSource);
  const TfsFrontEndFactory& factory = fsGetFrontEnd();
  if (!factory) RaiseMsg<EfsError>(SfsLateBindingNeedsFrontEnd);
  std::unique_ptr<TfsFrontEnd> fe = factory(FProgram);
  std::unique_ptr<TfsDesignator> built = fe->BuildDesignator(xml.get());
  // No designator means the element could not be compiled; the program holds the message to
  // report.
  if (!built) throw EfsError(FProgram->ErrorMsg());
  // The steps and kind are taken over, but this object's class cannot change, so evaluation
  // continues through DoCalc() even if the kind has a direct form.
  Borrow(built.get());
}

Variant TfsDesignator::GetValue() {
  CheckLateBinding();
  return DoCalc(nullptr, false);
}

void TfsDesignator::SetValue(const Variant& Value) {
  CheckLateBinding();
  DoCalc(&Value, true);
}

unsigned char TfsDesignatorItem::FindKinds() const {
  // ikKnown makes the result non-zero even for an item of no listed kind, so Kinds() searches only
  // once. An item that is only a script routine gives 16 | 2 = 18.
  unsigned char k = ikKnown;
  if (dynamic_cast<TfsDesignator*>(FRef)) k |= ikNested;
  if (dynamic_cast<TfsProcVariable*>(FRef)) k |= ikProc;
  if (dynamic_cast<TfsCustomHelper*>(FRef)) k |= ikHelper;
  if (dynamic_cast<TfsClassVariable*>(FRef)) k |= ikClass;
  return k;
}

namespace {

// A step's arguments read into its item's parameters: every argument is
// read before any parameter is written (an argument may call the same
// routine). A macro's parameters get the arguments' source texts. Returns
// how many were passed.
// A constant argument is assigned from where the expression keeps it: the
// same text given to the same parameter row after row is not counted again.
int ReadArguments(TfsCustomVariable* Item, TfsDesignatorItem* Step) {
  // Surplus arguments are ignored, and parameters without an argument are not written here.
  const int argc = std::min(Item->Count(), Step->Count());
  const bool macro = Item->IsMacro();
  // A single argument needs no buffer: it is fully evaluated before its parameter is written.
  if (argc == 1) {
    TfsCustomExpression* e = Step->GetItem(0);
    if (const Variant* constant = macro ? nullptr : e->ConstantValue())
      Item->Params(0)->SetValue(*constant);
    else
      Item->Params(0)->TakeValue(macro ? Variant(e->Source()) : e->GetValue());
  } else if (argc > 0) {
    QVarLengthArray<Variant, 8> args;
    QVarLengthArray<const Variant*, 8> constants;
    for (int k = 0; k < argc; ++k) {
      TfsCustomExpression* e = Step->GetItem(k);
      const Variant* constant = macro ? nullptr : e->ConstantValue();
      constants.append(constant);
      // A constant leaves an empty placeholder, so that args and constants share the same index k.
      args.append(constant ? Variant() : macro ? Variant(e->Source()) : e->GetValue());
    }
    for (int k = 0; k < argc; ++k)
      if (constants[k])
        Item->Params(k)->SetValue(*constants[k]);
      else
        Item->Params(k)->TakeValue(std::move(args[k]));
  }
  return argc;
}

// The var parameters' values given back to the arguments they came from.
void WriteBackVarArguments(TfsCustomVariable* Item, TfsDesignatorItem* Step, int Argc) {
  // Must run after the item has been evaluated, while its parameters still hold their final
  // values; arguments passed by value are skipped.
  for (int k = 0; k < Argc; ++k) {
    TfsParamItem* p = Item->Params(k);
    if (p->IsVarParam()) Step->GetItem(k)->SetValue(p->GetValue());
  }
}

}  // namespace


// Walks the steps from left to right, with val, ref and classInFront carrying what the previous
// step produced to the next. When writing, only the last step is assigned; the steps before it are
// read to reach the target.
Variant TfsDesignator::DoCalc(const Variant* AValue, bool Writing) {
  Variant val = Variant::Null();
  TfsCustomVariable* ref = nullptr;
  TClass classInFront = nullptr;
  const int n = StepCount();
  for (int i = 0; i < n; ++i) {
    TfsDesignatorItem* step = Step(i);
    TfsCustomVariable* item = step->Ref();
    const bool last = i == n - 1;

    const unsigned char kinds = step->Kinds();
    if (kinds & TfsDesignatorItem::ikNested) {
      // A nested path is evaluated as a whole, with its own arguments, and its value becomes what
      // stands in front of the next step.
      auto* nested = static_cast<TfsDesignator*>(item);
      ref = nested;
      val = nested->GetValue();
      classInFront = nullptr;
      continue;
    }

    // Created before the arguments overwrite the parameters, and alive to the end of this pass, so
    // the write-back below still sees the values the routine left.
    TfsSavedLocals saved(kinds & TfsDesignatorItem::ikProc ? static_cast<TfsProcVariable*>(item) : nullptr);

    const int argc = ReadArguments(item, step);

    if (kinds & TfsDesignatorItem::ikHelper) {
      auto* helper = static_cast<TfsCustomHelper*>(item);
      // The context is set only after the arguments are read, because an argument may use this
      // same helper and leave its own context there.
      helper->SetParentRef(ref);
      helper->SetParentValue(val);
      helper->SetProg(FProgram);
      helper->SetParentClass(classInFront);
    }
    // Updated only now, so that the helper above received the previous step's item and not itself.
    ref = item;

    if (Writing && last) {
      item->SetValue(*AValue);
    } else {
      // An intermediate result is needed by the next step; only the last step may skip its result,
      // when the whole path's is not wanted.
      item->SetNeedResult(last ? NeedResult() : true);
      auto* cv = kinds & TfsDesignatorItem::ikClass ? static_cast<TfsClassVariable*>(item) : nullptr;
      if (cv && !last && (Step(i + 1)->Kinds() & TfsDesignatorItem::ikHelper) && cv->Params(0)->Value().IsNull()) {
        // A class in front of one of its members (a constructor): no
        // instance, the member receives the class itself.
        classInFront = cv->ClassRef();
        val = Variant::Null();
      } else {
        classInFront = nullptr;
        val = item->GetValue();
      }
    }

    WriteBackVarArguments(item, step, argc);
  }
  return val;
}

// ---------------------------------------------------------------- direct paths

namespace {

// Runs Proc with the arguments Args; a running Proc's locals are saved
// around the call. The by-reference parameters' final values go back into
// Args.
Variant Invoke(TfsProcVariable* Proc, TfsValueBuffer& Args, bool ByRef) {
  const TfsSavedLocals saved(Proc);
  const int argc = Args.Count();
  // Parameters take their arguments unconverted.
  for (int k = 0; k < argc; ++k) fsStoreValue(*Proc->Params(k)->PValue(), Args[k]);
  // The qualified name calls this class's version directly, without virtual dispatch.
  Variant result = Proc->TfsProcVariable::GetValue();
  // The final values have to be collected here, since returning ends the scope of saved and brings
  // back the earlier locals.
  if (ByRef)
    for (int k = 0; k < argc; ++k)
      if (Proc->Params(k)->IsVarParam()) Args[k] = Proc->Params(k)->GetValue();
  return result;
}

}  // namespace

// Resolves once what does not change between calls: the routine, the number of arguments and where
// each is read from. CallWithBuffer() relies on these fields.
void TfsCallDesignator::Prepare() {
  {
    TfsDesignatorItem* step = Step(0);
    auto* proc = static_cast<TfsProcVariable*>(step->Ref());
    const int argc = std::min(proc->Count(), step->Count());
    FArgsKnown = true;
    FProc = proc;
    FArgCount = argc;
    for (int k = 0; k < argc; ++k) {
      TfsCustomVariable* a = step->GetItem(k);
      // Reading the single item or the root of the tree directly saves a pass through the
      // enclosing expression node on each call.
      if (auto* e = dynamic_cast<TfsExpression*>(a)) {
        if (TfsCustomVariable* single = e->SingleItem())
          a = single;
        else if (e->Root())
          a = e->Root();
      }
      FArgs.push_back(a);
      if (proc->Params(k)->IsVarParam()) FByRef = true;
    }
    if (argc > 0) {
      FParam0 = proc->Params(0)->PValue();
      FArg0 = FArgs[0];
    }
  }
}

// Collects every argument in a local buffer before Invoke() stores the first parameter, so an
// argument that calls the same routine cannot disturb those already read.
Variant TfsCallDesignator::CallWithBuffer() {
  TfsProcVariable* const proc = FProc;
  const int argc = FArgCount;
  TfsValueBuffer args;
  args.Reserve(argc);
  for (int k = 0; k < argc; ++k) {
    const Variant v = FArgs[size_t(k)]->GetValue();
    args.Append(v);  // a copy: see TfsProcVariable::ClearResult
  }
  Variant result = Invoke(proc, args, FByRef);
  TfsDesignatorItem* step = Step(0);
  // Written to the step's original argument expressions, not to the shortcuts in FArgs. Invoke()
  // has already restored the saved locals, so in a recursive call the value lands in the caller's
  // own variable and is not undone.
  if (FByRef)
    for (int k = 0; k < argc; ++k)
      if (proc->Params(k)->IsVarParam()) step->GetItem(k)->SetValue(args[k]);
  return result;
}

Variant TfsMethodDesignator::GetValue() {
  // The general path's one step, without its walk: no object or class in
  // front, the parameters written only after every argument is read (an
  // argument may call the same function).
  TfsDesignatorItem* step = Step(0);
  auto* method = static_cast<TfsMethodHelper*>(step->Ref());
  if (!FArgKnown) {
    FArgKnown = true;
    FArg = step->Count() > 0 ? step->GetItem(0) : nullptr;
    FConstant = FArg ? FArg->ConstantValue() : nullptr;
  }
  // The short way needs both a one-argument handler and an actual argument; otherwise the
  // parameters are filled as in the general walk.
  if (const TfsOneArgEvent* oneArg = method->OneArgHandler(); oneArg && FArg) {
    // The argument goes to the handler as it is: a constant where the
    // expression keeps it, no parameter written and nothing to give back.
    const Variant* constant = FConstant;
    // The computed value lives in this local until the handler returns; for a constant it stays
    // empty and is not passed.
    const Variant value = constant ? Variant() : FArg->GetValue();
    method->SetParentRef(nullptr);
    // Clears what an earlier use with an object in front may have left, and skips the assignment
    // when the value is already Null.
    if (!method->ParentValue().IsNull()) method->SetParentValue(Variant::Null());
    method->SetProg(Program());
    method->SetParentClass(nullptr);
    method->SetNeedResult(NeedResult());
    return (*oneArg)(constant ? *constant : value);
  }
  const int argc = ReadArguments(method, step);
  // Set after ReadArguments(), since an argument may call this same function and change its
  // context.
  method->SetParentRef(nullptr);
  if (!method->ParentValue().IsNull()) method->SetParentValue(Variant::Null());
  method->SetProg(Program());
  method->SetParentClass(nullptr);
  method->SetNeedResult(NeedResult());
  Variant result = method->GetValue();
  WriteBackVarArguments(method, step, argc);
  return result;
}

// Finalize() stored the variable in RefItem() and Borrow() carried it over, so neither reading nor
// writing looks at the steps.
Variant TfsVariableDesignator::GetValue() { return RefItem()->GetValue(); }

void TfsVariableDesignator::SetValue(const Variant& Value) { RefItem()->SetValue(Value); }

// Evaluates the index and checks it against 1..length: for 'abc', 1 to 3 pass, while 0 and 4 raise
// a range error. An empty string has no valid index.
int TfsStringDesignator::Index(int length) {
  const int i = Ref1()->GetValue().AsInteger();
  if (i < 1 || i > length) fsRangeError();
  return i;
}

Variant TfsStringDesignator::GetValue() {
  String& s = static_cast<TfsStringVariable*>(RefItem())->Str();
  // Script indexes start at 1 and the string's at 0, hence the subtraction.
  return Variant(String(s.at(Index(s.size()) - 1)));
}

void TfsStringDesignator::SetValue(const Variant& Value) {
  String& s = static_cast<TfsStringVariable*>(RefItem())->Str();
  const int i = Index(s.size());
  const String v = Value.AsString();
  // There must be a character to store, so an empty value is a range error. Of a longer one only
  // the first character counts: writing 'xy' at index 2 of 'abc' gives 'axc'.
  if (v.isEmpty()) fsRangeError();
  s[i - 1] = v.at(0);
}

// Points the accessor at this array and loads its index parameters. Reads and writes both call it
// first, because the index expressions may give new values each time.
void TfsArrayDesignator::PrepareAccessor() {
  auto* acc = static_cast<TfsCustomHelper*>(Ref1());
  acc->SetParentRef(RefItem());
  acc->SetParentValue(Variant::Null());
  acc->SetProg(Program());
  const int n = std::min(acc->Count(), Ref2()->Count());
  QVarLengthArray<Variant, 4> idx;
  // All indexes are evaluated before any is stored: in a[a[1]] the inner access uses the same
  // accessor and would overwrite its parameters.
  for (int k = 0; k < n; ++k) idx.append(Ref2()->GetItem(k)->GetValue());
  for (int k = 0; k < n; ++k) acc->Params(k)->SetValue(idx[k]);
}

Variant TfsArrayDesignator::GetValue() {
  PrepareAccessor();
  return Ref1()->GetValue();
}

void TfsArrayDesignator::SetValue(const Variant& Value) {
  PrepareAccessor();
  Ref1()->SetValue(Value);
}
