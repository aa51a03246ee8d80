#include "script/CustomVariable.h"

// ---------------------------------------------------------- TfsCustomVariable

TfsCustomVariable::TfsCustomVariable(const String& AName, TfsVarType ATyp, const String& ATypeName)
    : FTyp(ATyp), FTypeName(ATypeName), FName(AName), FUppercaseName(AName.toUpper()), FValue(Variant::Null()) {}

TfsCustomVariable::~TfsCustomVariable() = default;

TfsParamItem* TfsCustomVariable::AddParam(std::unique_ptr<TfsParamItem> Param) { return FParams.Add(std::move(Param)); }

void TfsCustomVariable::SetName(const String& v) {
  FName = v;
  FUppercaseName = v.toUpper();
}

void TfsCustomVariable::SetValue(const Variant& Value) {
  if (!FIsReadOnly) FValue = Value;
}

Variant TfsCustomVariable::GetValue() { return FValue; }

int TfsCustomVariable::GetNumberOfRequiredParams() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (!Params(i)->IsOptional()) ++n;
  return n;
}

String TfsCustomVariable::GetFullTypeName() const {
  switch (FTyp) {
    case fvtInt: return QStringLiteral("Integer");
    case fvtBool: return QStringLiteral("Boolean");
    case fvtFloat: return QStringLiteral("Extended");
    case fvtChar: return QStringLiteral("Char");
    case fvtString: return QStringLiteral("String");
    case fvtClass:
    case fvtEnum: return FTypeName;
    case fvtArray: return QStringLiteral("Array");
    case fvtInt64: return QStringLiteral("Int64");
    default: return QStringLiteral("Variant");
  }
}

TfsParamItem::TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName, bool AIsOptional,
                           bool AIsVarParam)
    : TfsCustomVariable(AName, ATyp, ATypeName),
      FDefValue(Variant::Null()),
      FIsOptional(AIsOptional),
      FIsVarParam(AIsVarParam) {}

RTL_CLASS_IMPL(TfsCustomVariable)
