#pragma once
// The language front end. TfsILParser turns source text into the program
// tree of a TfsScript in two stages: the grammar of the selected language is
// interpreted over the tokenizer and writes an intermediate script (the
// grammar's node and add outputs, each with its source position, kept as
// compact records: TfsILCode); the tree builder then walks the intermediate
// script and adds variables, constants, routines and statements to the
// program. Compile goes from the text to the program directly; the XML form
// of the intermediate script is made only for GetILCode and read for
// SetILCode.
//
// Languages are grammars registered by name; the four standard ones are
// registered before the first lookup.

#include "platform/rtl/OwnedPtr.h"
#include "script/ILCode.h"
#include "script/Script.h"
#include "script/ScriptConsts.h"
#include "script/SourcePos.h"
#include "script/Tokenizer.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TfsCustomExpression;
class TfsDesignator;
class TfsExpression;
class TfsILCode;
class TfsILNodes;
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

// What a designator adds to the path it names.
enum TfsEmitOp { emNone, emCreate, emFree };

struct TfsCompiledGrammar;

class TfsILParser : public TfsFrontEnd {
 public:
  explicit TfsILParser(TfsScript* AProgram);
  ~TfsILParser() override;

  void SelectLanguage(const String& LangName) override;
  bool MakeILScript(const String& Text, TfsXMLDocument* Doc) override;
  void ParseILScript(TfsXMLDocument* Doc) override;
  bool CompileText(const String& Text) override;
  std::unique_ptr<TfsDesignator> BuildDesignator(TfsXMLItem* Xml) override;

  const String& LangName() const { return FLangName; }
  bool NeedDeclareVars() const { return FNeedDeclareVars; }
  TfsParser* Parser() const { return FParser.get(); }

 private:
  // ---- first stage (ILParserGrammar.cpp)
  struct RunState;
  // Parses Text into FCode (a new one); false on a syntax error (the
  // program's error fields are then set).
  bool MakeCode(const String& Text);
  // Depth: the runner's nesting where the text is included (0 for the main
  // text), which counts towards the nesting bound.
  bool MakeLines(const String& Text, TfsILNodes& Lines, int Depth = 0);
  void DoInclude(const String& UnitName, TfsILNodes& Lines, int Depth);

  // ---- second stage (ILParserBuild.cpp); an element is its record's index
  // in FCode, read in the unit FUnit
  void BuildProgram();
  void DoProgram(int xi, TfsScript* Prog);
  void DeclareRoutines(int xi, TfsScript* Prog);
  void DeclareRoutine(int xi, TfsScript* Prog);
  void DoStmt(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoStmtList(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void BuildList(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoAssign(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoCall(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoIf(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoCase(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoFor(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoVbFor(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoCppFor(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoWhile(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoRepeat(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoTry(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoReturn(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoWith(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoJump(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoDelete(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoRoutineBody(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoUses(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoVar(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoConst(int xi, TfsScript* Prog, TfsStatement* Stmt);
  void DoParameters(int xi, TfsProcVariable* Proc);
  // The assignment of the expression Expr to the designator Dsgn (its
  // modificator when Modificator >= 0), at the element At.
  void BuildAssign(int At, int Dsgn, int Modificator, int Expr, TfsScript* Prog, TfsStatement* Stmt);
  // Declares the variable (Proc nullptr: in Prog) or the parameter of Proc
  // the element gives for the name; an initial value of a variable becomes
  // an assignment in Stmt.
  // The elements that belong to one name of a declaration: the name, the
  // declaration's type, the name's array bounds and initial value (-1:
  // none).
  struct TfsVarItems {
    int Ident = -1;
    int Type = -1;
    int Array = -1;
    int Init = -1;
  };
  // The items of each name declaration xi declares, in order, found in one
  // pass over it (a declaration may name thousands).
  std::vector<TfsVarItems> VarItems(int xi) const;
  void DeclareVar(int xi, const TfsVarItems& Items, TfsScript* Prog, const String& Name, TfsStatement* Stmt,
                  TfsProcVariable* Proc, bool IsVarParam);
  // The variable of a counted loop (a numeric variable or parameter) named
  // by the element.
  TfsCustomVariable* LoopVariable(int xi, TfsScript* Prog);
  // A bound or step of a counted loop, checked against its variable.
  std::unique_ptr<TfsCustomVariable> LoopValue(TfsCustomVariable* Var, int xi, TfsScript* Prog);

  // ---- expressions and designators (ILParserDesignator.cpp)
  std::unique_ptr<TfsExpression> DoExpression(int xi, TfsScript* Prog);
  // The value an expression element gives a statement: the expression's
  // tree alone where nothing else of the expression is needed.
  std::unique_ptr<TfsCustomVariable> DoValue(int xi, TfsScript* Prog);
  std::unique_ptr<TfsDesignator> DoDesignator(int xi, TfsScript* Prog, TfsEmitOp EmitOp = emNone);
  // The variable or parameter a designator of one name names, resolved as
  // DoDesignator resolves it (its errors included); nullptr for any other
  // path, or while a with-block is open: DoDesignator then builds it. The
  // commonest designator so makes no objects of its own.
  TfsCustomVariable* DirectVariable(int xi, TfsScript* Prog);
  // The literal an expression element of one number or string is (its
  // errors included); false for any other expression.
  bool LiteralValue(int xi, Variant& Value);
  // The value of the number or string atom c.
  Variant Literal(int c);
  std::unique_ptr<TfsSetExpression> DoSet(int xi, TfsScript* Prog);
  bool ResolveWith(TfsDesignator* D, int xi, int NameNode, TfsScript* Prog, bool& LateBound);
  void MakeLateBound(TfsDesignator* D, int xi, const String& WithVar);
  void CheckParams(TfsDesignator* D);
  // The library's accessor item Name ("__ArrayHelper", "__StringHelper");
  // "Undeclared identifier" when the library is not registered.
  TfsCustomVariable* AccessorItem(TfsScript* Prog, const char* Name);

  // ---- names, types, positions
  void CheckIdent(TfsScript* Prog, const String& Name);
  TfsCustomVariable* FindVar(TfsScript* Prog, QStringView Name);
  TfsClassVariable* FindClass(const String& TypeName);
  TfsVarType FindType(String TypeName);
  void CheckTypeCompatibility(TfsCustomVariable* Target, TfsCustomVariable* Source);
  void CheckAssignable(TfsCustomVariable* Target, TfsCustomVariable* Source, TfsSourcePos Pos);
  [[noreturn]] void Error(const String& Msg);
  void NeedChildren(int xi, int Count);
  // The element's text, position and kind (in the unit being built).
  String TextOf(int xi) const;
  TfsSourcePos PosOf(int xi) const;
  bool Is(int xi, uint16_t Kind) const;
  // An error is positioned at the element (when it has a position), or at
  // a position.
  void SetErrorPos(int xi) {
    const TfsILNode& n = FCode->Nodes[xi];
    if ((n.Flags & ilfHasPos) && n.Text != itRaw) {
      FErrorAt.Unit = FUnit;
      FErrorAt.Plain = n.Pos;
    } else if (n.Text == itRaw) {
      SetErrorPosText(xi);
    }
  }
  void SetErrorPosText(int xi);
  void SetErrorPos(TfsSourcePos Pos);
  // The source text of an expression element (for macro arguments).
  String SourceText(int xi) const;

  // Where an error of the build is: at an element of a unit, or at a
  // position already resolved, or nowhere yet.
  struct TErrorAt {
    int Unit = -1;
    int Plain = 0;     // the unit's position (Unit >= 0)
    TfsSourcePos Pos;  // or a position
    String Text;       // or the position text
  };
  String ErrorPosText() const;

  TErrorAt FErrorAt;
  std::shared_ptr<const TfsCompiledGrammar> FGrammar;
  String FLangName;
  bool FNeedDeclareVars = true;
  TOwnedPtr<TfsParser> FParser;
  TfsScript* FProgram;
  // The intermediate script of this compilation (shared with the parsers
  // of included units), and the unit read or built now.
  std::shared_ptr<TfsILCode> FCode;
  int FUnit = 0;
  // Of the element whose declarations are built ("program", an included
  // unit's "program", a routine): whether it is a program, and the types
  // element that holds its aliases (-1: none).
  bool FProgRootIsProgram = false;
  int FProgTypes = -1;
  // The types elements of the programs enclosing that element, innermost
  // last.
  std::vector<int> FOuterTypes;
  String FUnitName;
  QStringList FUsesList;
  // With-variables in scope, innermost last: (name, with statement).
  std::vector<std::pair<String, TfsStatement*>> FWithList;
  bool FBuildingLate = false;
};
