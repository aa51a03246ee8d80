#pragma once
// TfrxExpressionCache: the report's compiled expressions. Each distinct
// expression text becomes, on first use, a function "fr3f<N>" of the cache's
// own script program (whose parent is the calling script, so the report's
// objects, variables and functions are visible) and is then only called.
//
//   TfrxExpressionCache cache(report->Script());
//   cache.SetScriptLanguage("RovaduDadudo");
//   String error;
//   Variant v = cache.Calc("1 + <Orders.\"Amount\">", error, report->Script());
//
// A compile error gives Null and "Error in expression '...': <message>" in
// ErrorMsg; an error while running gives its message. Nothing is raised.

#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"

#include <QHash>

#include <memory>

class TfsProcVariable;
class TfsScript;

class TfrxExpressionCache {
 public:
  // AScript: the report's script, whose main-program mark is cleared while a
  // compiled expression runs.
  explicit TfrxExpressionCache(TfsScript* AScript);
  ~TfrxExpressionCache();
  TfrxExpressionCache(const TfrxExpressionCache&) = delete;
  TfrxExpressionCache& operator=(const TfrxExpressionCache&) = delete;

  // Forgets every compiled expression (the report does it before a build).
  void Clear();
  Variant Calc(const String& Expression, String& ErrorMsg, TfsScript* AScript);
  // Expressions that differ only in letter case share a function unless set.
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  // The language of new functions (a registered script language).
  const String& ScriptLanguage() const { return FScriptLanguage; }
  void SetScriptLanguage(const String& Value) { FScriptLanguage = Value; }
  // The program holding the compiled functions.
  TfsScript* Script() const { return FScript.get(); }
  int Count() const { return int(FExpressions.size()); }
  // Whether Expression was compiled into a function (and so has no error
  // of its text).
  bool Compiled(const String& Expression) const {
    return FExact.contains(Expression) || FExpressions.contains(Key(Expression));
  }

 private:
  String Key(const String& Expression) const { return FCaseSensitive ? Expression : Expression.toUpper(); }

  // Each function by its text's key, with the text it was compiled from:
  // a change of case sensitivity keys it again by that text.
  struct TCompiled {
    String Text;
    TfsProcVariable* Func = nullptr;
  };
  QHash<String, TCompiled> FExpressions;
  // Functions compiled since the last Clear, which numbers the next one: a
  // change to any case can leave fewer keys than functions.
  int FCompiledCount = 0;
  // The same functions by the exact texts they were asked with.
  QHash<String, TfsProcVariable*> FExact;
  // The last texts asked, held so that their characters stay where they
  // are: a text object asks with the same string row after row, found by
  // where its characters lie without hashing them.
  struct TRecent {
    String Text;
    TfsProcVariable* Func = nullptr;
  };
  static constexpr int kRecent = 8;
  TRecent FRecent[kRecent];
  int FRecentNext = 0;
  void RememberRecent(const String& Expression, TfsProcVariable* Func);
  void ForgetRecent();
  TfsScript* FMainScript;
  TOwnedPtr<TfsScript> FScript;
  String FScriptLanguage = QStringLiteral("RovaduDadudo");
  bool FCaseSensitive = false;
};
