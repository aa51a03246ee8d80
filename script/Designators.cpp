#include "script/Designators.h"

#include "script/ClassBindings.h"
#include "script/Script.h"
#include "script/XMLDocument.h"

#include <QVarLengthArray>


TObject* fsValueToObject(const Variant& Value) {
  if (Value.IsObject()) return Value.AsObject();
  if (Value.IsEmpty() || Value.IsNull()) return nullptr;
  if (VarIsOrdinal(Value) && Value.VType() != varBoolean && Value.AsInt64() == 0) return nullptr;
  throw EfsError(QStringLiteral("Class type required"));
}

namespace {

[[noreturn]] void RangeError() { throw ERangeError(QStringLiteral("Range check error")); }

}  // namespace

// ---------------------------------------------------------------- designator

TfsDesignator::TfsDesignator(TfsScript* AProgram)
    : TfsCustomVariable(String(), fvtInt, String()), FProgram(AProgram) {
  FMainProg = AProgram;
  for (TfsScript* p = AProgram; p; p = p->Parent()) {
    if (p->MainProg()) {
      FMainProg = p;
      break;
    }
  }
  if (FProgram && FMainProg) FProgram->SetUseClassLateBinding(FMainProg->UseClassLateBinding());
}

TfsDesignator::~TfsDesignator() { delete FLateBindingXmlSource; }

void TfsDesignator::SetLateBindingXmlSource(TfsXMLItem* v) {
  if (v == FLateBindingXmlSource) return;
  delete FLateBindingXmlSource;
  FLateBindingXmlSource = v;
}

TfsDesignatorItem* TfsDesignator::AddStep(TfsCustomVariable* Ref, const String& SourcePos) {
  auto* step = new TfsDesignatorItem;
  step->Ref = Ref;
  step->SourcePos = SourcePos;
  Add(step);
  return step;
}

void TfsDesignator::Finalize() {
  if (Count() == 0) return;
  TfsCustomVariable* last = GetItem(Count() - 1)->Ref;
  FTyp = last->Typ();
  FTypeName = last->TypeName();
  if (FTyp == fvtConstructor) {
    FTyp = fvtClass;
    if (Count() > 1) FTypeName = GetItem(Count() - 2)->Ref->TypeName();
  }
  FIsReadOnly = last->IsReadOnly();

  TfsCustomVariable* first = GetItem(0)->Ref;
  FKind = dkOther;
  if (Count() == 1 && dynamic_cast<TfsVariable*>(first)) {
    FKind = dkVariable;
    FRefItem = first;
  } else if (Count() == 2 && dynamic_cast<TfsStringVariable*>(first) && GetItem(1)->Count() > 0) {
    FKind = dkStringArray;
    FRefItem = first;
    FRef1 = GetItem(1)->GetItem(0);
  } else if (Count() == 2 && dynamic_cast<TfsVariable*>(first) && first->Typ() == fvtArray && first->RefItem()) {
    FKind = dkArray;
    FRefItem = first;
    FRef1 = first->RefItem();
    FRef2 = GetItem(1);
  }
}

void TfsDesignator::Borrow(TfsDesignator* ADesignator) {
  FItems.swap(ADesignator->FItems);
  FKind = ADesignator->FKind;
  FRef1 = ADesignator->FRef1;
  FRef2 = ADesignator->FRef2;
  FTyp = ADesignator->FTyp;
  FTypeName = ADesignator->FTypeName;
  FIsReadOnly = ADesignator->FIsReadOnly;
  FRefItem = ADesignator->FRefItem;
}

void TfsDesignator::CheckLateBinding() {
  if (!FLateBindingXmlSource) return;
  // Resolved once: the stored element is dropped whatever the outcome.
  std::unique_ptr<TfsXMLItem> xml(FLateBindingXmlSource);
  FLateBindingXmlSource = nullptr;
  const TfsFrontEndFactory& factory = fsGetFrontEnd();
  if (!factory) throw EfsError(QStringLiteral("Late binding needs the language front end"));
  std::unique_ptr<TfsFrontEnd> fe = factory(FProgram);
  std::unique_ptr<TfsDesignator> built(fe->BuildDesignator(xml.get()));
  if (!built) throw EfsError(FProgram->ErrorMsg());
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

Variant TfsDesignator::DoCalc(const Variant* AValue, bool Writing) {
  Variant val = Variant::Null();
  TfsCustomVariable* ref = nullptr;
  TClass classInFront = nullptr;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    TfsDesignatorItem* step = GetItem(i);
    TfsCustomVariable* item = step->Ref;
    const bool last = i == n - 1;

    if (auto* nested = dynamic_cast<TfsDesignator*>(item)) {
      ref = nested;
      val = nested->GetValue();
      classInFront = nullptr;
      continue;
    }

    TfsSavedLocals saved(dynamic_cast<TfsProcVariable*>(item));

    const int argc = std::min(item->Count(), step->Count());
    if (argc > 0) {
      QVarLengthArray<Variant, 8> args;
      for (int k = 0; k < argc; ++k) {
        TfsCustomExpression* e = step->GetItem(k);
        args.append(item->IsMacro() ? Variant(e->Source()) : e->GetValue());
      }
      for (int k = 0; k < argc; ++k) item->Params(k)->SetValue(args[k]);
    }

    if (auto* helper = dynamic_cast<TfsCustomHelper*>(item)) {
      helper->SetParentRef(ref);
      helper->SetParentValue(val);
      helper->SetProg(FProgram);
      helper->SetParentClass(classInFront);
    }
    ref = item;

    if (Writing && last) {
      item->SetValue(*AValue);
    } else {
      item->SetNeedResult(last ? FNeedResult : true);
      auto* cv = dynamic_cast<TfsClassVariable*>(item);
      if (cv && !last && dynamic_cast<TfsCustomHelper*>(GetItem(i + 1)->Ref) && cv->Params(0)->Value().IsNull()) {
        // A class in front of one of its members (a constructor): no
        // instance, the member receives the class itself.
        classInFront = cv->ClassRef();
        val = Variant::Null();
      } else {
        classInFront = nullptr;
        val = item->GetValue();
      }
    }

    for (int k = 0; k < argc; ++k) {
      TfsParamItem* p = item->Params(k);
      if (p->IsVarParam) step->GetItem(k)->SetValue(p->GetValue());
    }
  }
  return val;
}

// ---------------------------------------------------------------- direct paths

Variant TfsVariableDesignator::GetValue() { return FRefItem->GetValue(); }

void TfsVariableDesignator::SetValue(const Variant& Value) { FRefItem->SetValue(Value); }

int TfsStringDesignator::Index(int length) {
  const int i = FRef1->GetValue().AsInteger();
  if (i < 1 || i > length) RangeError();
  return i;
}

Variant TfsStringDesignator::GetValue() {
  String& s = static_cast<TfsStringVariable*>(FRefItem)->Str();
  return Variant(String(s.at(Index(s.size()) - 1)));
}

void TfsStringDesignator::SetValue(const Variant& Value) {
  String& s = static_cast<TfsStringVariable*>(FRefItem)->Str();
  const int i = Index(s.size());
  const String v = Value.AsString();
  if (v.isEmpty()) RangeError();
  s[i - 1] = v.at(0);
}

void TfsArrayDesignator::PrepareAccessor() {
  auto* acc = static_cast<TfsCustomHelper*>(FRef1);
  acc->SetParentRef(FRefItem);
  acc->SetParentValue(Variant::Null());
  acc->SetProg(FProgram);
  const int n = std::min(acc->Count(), FRef2->Count());
  QVarLengthArray<Variant, 4> idx;
  for (int k = 0; k < n; ++k) idx.append(FRef2->GetItem(k)->GetValue());
  for (int k = 0; k < n; ++k) acc->Params(k)->SetValue(idx[k]);
}

Variant TfsArrayDesignator::GetValue() {
  PrepareAccessor();
  return FRef1->GetValue();
}

void TfsArrayDesignator::SetValue(const Variant& Value) {
  PrepareAccessor();
  FRef1->SetValue(Value);
}

// ---------------------------------------------------------------- sets

bool TfsSetExpression::Check(const Variant& Value) {
  const int n = Count();
  int i = 0;
  while (i < n) {
    TfsCustomVariable* e = GetItem(i);
    if (i + 2 < n && !FItems.at(i + 1)) {
      if (e && !(Value < e->GetValue())) {
        if (!(GetItem(i + 2)->GetValue() < Value)) return true;
      }
      i += 3;
      continue;
    }
    if (e && Value == e->GetValue()) return true;
    ++i;
  }
  return false;
}

Variant TfsSetExpression::GetValue() {
  const int n = Count();
  Variant arr = VarArrayCreate({0, n - 1}, varVariant);
  for (int i = 0; i < n; ++i) VarArrayPut(arr, FItems.at(i) ? GetItem(i)->GetValue() : Variant::Null(), {i});
  return arr;
}
