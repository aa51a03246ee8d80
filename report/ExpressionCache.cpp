#include "report/ExpressionCache.h"

#include "platform/rtl/ScopeGuard.h"
#include "report/Resources.h"
#include "script/Routines.h"
#include "script/Script.h"

namespace {

// The source of one function whose result is Expr, in the language Language
// (compared in any case); empty for a language without a template.
String FunctionSource(const String& Language, const String& Name, const String& Expr) {
  auto is = [&](const char* L) { return Language.compare(QLatin1StringView(L), Qt::CaseInsensitive) == 0; };
  if (is("RovaduDadudo"))
    return QStringLiteral("function ") + Name + QStringLiteral(": Variant; begin Result := ") + Expr +
           QStringLiteral(" end; begin end.");
  if (is("V++Irovov"))
    return QStringLiteral("Variant ") + Name + QStringLiteral("() { return ") + Expr + QStringLiteral("; } {}");
  if (is("DozuvUzizuv"))
    return QStringLiteral("function ") + Name + QStringLiteral("\r\nreturn ") + Expr +
           QStringLiteral("\r\nend function");
  if (is("JScript"))
    return QStringLiteral("function ") + Name + QStringLiteral("() { return ") + Expr + QStringLiteral("; }");
  return String();
}

}  // namespace

TfrxExpressionCache::TfrxExpressionCache(TfsScript* AScript)
    : FMainScript(AScript), FScript(std::make_unique<TfsScript>(nullptr)) {
  FScript->SetExtendedCharset(true);
}

TfrxExpressionCache::~TfrxExpressionCache() = default;

void TfrxExpressionCache::RememberRecent(const String& Expression, TfsProcVariable* Func) {
  // An empty text has no place of its own.
  if (Expression.isEmpty()) return;
  FRecent[FRecentNext] = {Expression, Func};
  FRecentNext = (FRecentNext + 1) % kRecent;
}

void TfrxExpressionCache::ForgetRecent() {
  for (TRecent& r : FRecent) r = TRecent();
  FRecentNext = 0;
}

void TfrxExpressionCache::Clear() {
  ForgetRecent();
  FExpressions.clear();
  FCompiledCount = 0;
  FExact.clear();
  FScript->Clear();
  FScript->Lines()->Clear();
}

void TfrxExpressionCache::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  // The compiled functions stay; only their index changes its keys, each
  // taken from the text the function was compiled from. Texts that now
  // share a key keep one of their functions (they compute the same).
  QHash<String, TCompiled> old;
  old.swap(FExpressions);
  for (auto it = old.cbegin(); it != old.cend(); ++it) {
    const String key = Key(it->Text);
    if (!FExpressions.contains(key)) FExpressions.insert(key, *it);
  }
  FExact.clear();
  ForgetRecent();
}

Variant TfrxExpressionCache::Calc(const String& Expression, String& ErrorMsg, TfsScript* AScript) {
  ErrorMsg.clear();
  FScript->SetParent(AScript);
  // A string held here cannot change its characters (a write would copy
  // them elsewhere), so the same place and length are the same text.
  TfsProcVariable* func = nullptr;
  for (const TRecent& r : FRecent)
    if (r.Func && r.Text.constData() == Expression.constData() && r.Text.size() == Expression.size()) {
      func = r.Func;
      break;
    }
  // Then the text as met before: no case folding on the common path.
  if (!func && (func = FExact.value(Expression, nullptr))) RememberRecent(Expression, func);
  const String key = func ? String() : Key(Expression);
  if (!func && (func = FExpressions.value(key).Func)) {
    FExact.insert(Expression, func);
    RememberRecent(Expression, func);
  }
  if (!func) {
    const String name = QStringLiteral("fr3f") + QString::number(FCompiledCount);
    String error;
    const String source = FunctionSource(FScriptLanguage, name, Expression);
    bool compiled = false;
    if (source.isEmpty()) {
      error = QStringLiteral("Language '%1' has no expression template").arg(FScriptLanguage);
    } else {
      FScript->SetSyntaxType(FScriptLanguage);
      FScript->Lines()->SetText(source);
      try {
        compiled = FScript->Compile();
        error = FScript->ErrorMsg();
      } catch (const Exception& e) {
        error = e.Message();
      }
    }
    TfsCustomVariable* item = FScript->FindLocal(name);
    func = dynamic_cast<TfsProcVariable*>(item);
    if (!compiled || !func) {
      if (item) FScript->Remove(item);
      ErrorMsg = frxResources()->Get(QStringLiteral("clExprError")) + QStringLiteral(" '") + Expression +
                 QStringLiteral("': ") + error;
      return Variant::Null();
    }
    FExpressions.insert(key, {Expression, func});
    ++FCompiledCount;
    FExact.insert(Expression, func);
    RememberRecent(Expression, func);
  }
  const bool wasMain = FMainScript && FMainScript->MainProg();
  if (FMainScript) FMainScript->SetMainProg(false);
  auto restore = ScopeExit([&] {
    if (FMainScript) FMainScript->SetMainProg(wasMain);
  });
  try {
    return func->GetValue();
  } catch (const Exception& e) {
    ErrorMsg = e.Message();
  }
  return Variant::Null();
}
