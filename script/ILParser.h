#pragma once
// The language front end. TfsILParser turns source text into the program
// tree of a TfsScript in two stages: the grammar of the selected language is
// interpreted over the tokenizer and writes an intermediate script (an XML
// document of the grammar's node and add outputs, each with its source
// position); the tree builder then walks the intermediate script and adds
// variables, constants, routines and statements to the program.
//
// Languages are grammars registered by name; the four standard ones are
// registered before the first lookup.

#include "script/Script.h"
#include "script/ScriptConsts.h"
#include "script/Tokenizer.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TfsCustomExpression;
class TfsDesignator;
class TfsExpression;
class TfsSetExpression;
class TfsStatement;
class TfsXMLDocument;
class TfsXMLItem;

// ---- language registry

// Adds a language, or replaces the grammar of the language of that name
// (names compared without regard to case).
void fsRegisterLanguage(const String& Name, const String& Grammar);
// The grammar text of a language; raises EfsLanguageError
// "Language '%s' not found" for an unknown name.
String fsGetLanguage(const String& Name);
// The registered names, in registration order.
QStringList fsLanguageNames();
// A readable grammar (one element per line, indented) as the one-line text
// the registry keeps: the blanks and line ends between tags are dropped.
String fsCollapseGrammar(const String& Text);

// Makes TfsILParser the front end of every program (done once, when the
// first program is created).
void fsInstallDefaultFrontEnd();

// The value of an attribute of an intermediate-script element (the name
// compared without regard to case), without building upper-case copies.
String fsILProp(const TfsXMLItem* Item, QLatin1StringView Name);

// What a designator adds to the path it names.
enum TfsEmitOp { emNone, emCreate, emFree };

struct TfsCompiledGrammar;
struct TfsILLine;

class TfsILParser : public TfsFrontEnd {
 public:
  explicit TfsILParser(TfsScript* AProgram);
  ~TfsILParser() override;

  void SelectLanguage(const String& LangName) override;
  bool MakeILScript(const String& Text, TfsXMLDocument* Doc) override;
  void ParseILScript(TfsXMLDocument* Doc) override;
  std::unique_ptr<TfsDesignator> BuildDesignator(TfsXMLItem* Xml) override;

  // Tree-builder pieces (also used for late binding).
  std::unique_ptr<TfsExpression> DoExpression(TfsXMLItem* xi, TfsScript* Prog);
  std::unique_ptr<TfsDesignator> DoDesignator(TfsXMLItem* xi, TfsScript* Prog, TfsEmitOp EmitOp = emNone);
  std::unique_ptr<TfsSetExpression> DoSet(TfsXMLItem* xi, TfsScript* Prog);

  const String& LangName() const { return FLangName; }
  bool NeedDeclareVars() const { return FNeedDeclareVars; }
  TfsParser* Parser() const { return FParser.get(); }

 private:
  // ---- first stage (ILParserGrammar.cpp)
  struct RunState;
  // Depth: the runner's nesting where the text is included (0 for the main
  // text), which counts towards the nesting bound.
  bool MakeLines(const String& Text, std::vector<TfsILLine>& Lines, int Depth = 0);
  void DoInclude(const String& UnitName, std::vector<TfsILLine>& Lines, int& At, int Depth);

  // ---- second stage (ILParserBuild.cpp)
  void DoProgram(TfsXMLItem* xi, TfsScript* Prog);
  void DeclareRoutines(TfsXMLItem* xi, TfsScript* Prog);
  void DeclareRoutine(TfsXMLItem* xi, TfsScript* Prog);
  void DoStmt(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoStmtList(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoAssign(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoCall(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoIf(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoCase(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoFor(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoVbFor(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoCppFor(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoWhile(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoRepeat(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoTry(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoReturn(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoWith(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoJump(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoDelete(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoRoutineBody(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoUses(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoVar(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoConst(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoParameters(TfsXMLItem* xi, TfsProcVariable* Proc);
  // Declares the variable (Proc nullptr: in Prog) or the parameter of Proc
  // the element gives for the name; an initial value of a variable becomes
  // an assignment in Stmt.
  void DeclareVar(TfsXMLItem* xi, TfsScript* Prog, const String& Name, TfsStatement* Stmt, TfsProcVariable* Proc,
                  bool IsVarParam);
  // The variable of a counted loop (a numeric variable or parameter) named
  // by the element.
  TfsCustomVariable* LoopVariable(TfsXMLItem* xi, TfsScript* Prog);
  // A bound or step of a counted loop, checked against its variable.
  std::unique_ptr<TfsExpression> LoopValue(TfsCustomVariable* Var, TfsXMLItem* xi, TfsScript* Prog);
  void CheckAssignable(TfsCustomVariable* Target, TfsCustomVariable* Source, const String& Pos);

  // ---- names and types
  void CheckIdent(TfsScript* Prog, const String& Name);
  TfsCustomVariable* FindVar(TfsScript* Prog, const String& Name);
  TfsClassVariable* FindClass(const String& TypeName);
  TfsVarType FindType(String TypeName);
  void CheckTypeCompatibility(TfsCustomVariable* Target, TfsCustomVariable* Source);
  [[noreturn]] void Error(const String& Msg);
  void NeedChildren(TfsXMLItem* xi, int Count);
  void SetErrorPos(TfsXMLItem* xi);
  String SourceText(const String& From, const String& To);

  // ---- designators (ILParserDesignator.cpp)
  bool ResolveWith(TfsDesignator* D, TfsXMLItem* xi, TfsXMLItem* NameNode, TfsScript* Prog, bool& LateBound);
  void MakeLateBound(TfsDesignator* D, TfsXMLItem* xi, const String& WithVar);
  void CheckParams(TfsDesignator* D);

  String FErrorPos;
  std::shared_ptr<const TfsCompiledGrammar> FGrammar;
  String FLangName;
  bool FNeedDeclareVars = true;
  std::unique_ptr<TfsParser> FParser;
  TfsScript* FProgram;
  TfsXMLItem* FProgRoot = nullptr;
  String FUnitName;
  QStringList FUsesList;
  // With-variables in scope, innermost last: (name, with statement).
  std::vector<std::pair<String, TfsStatement*>> FWithList;
  // Source texts by unit name ("" = the main text), for macro arguments.
  std::shared_ptr<std::vector<std::pair<String, String>>> FUnitTexts;
  bool FBuildingLate = false;
  // Tokenizers over the unit texts, for converting positions (by unit name).
  struct TSourceText {
    String Unit;
    String Text;
    std::unique_ptr<TfsParser> Parser;
  };
  std::vector<TSourceText> FSourceTexts;
};
