#pragma once
// TfsScript: a script program. It holds the source text and its language,
// the table of everything a script can name, the compiled main block and the
// error state of the last compilation; it is the host's whole interface to
// the engine (registration, compiling, running, evaluating, calling routines
// by name, stopping).
//
// Programs form chains: a lookup walks from a program up through its
// parents. Every routine owns a local program whose parent is the program it
// was declared in.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "script/Items.h"

#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <vector>

class TStream;
class TPublisher;
class TfsClassVariable;
class TfsDesignator;
class TfsStatement;
class TfsMethodHelper;
class TfsXMLDocument;
class TfsXMLItem;

// Handlers of registered functions and methods (see ClassBindings.h).
using TfsCallMethodEvent = std::function<Variant(TObject* Instance, TClass ClassType,
                                                 const String& MethodName, Variant& Params)>;
using TfsCallMethodNewEvent = std::function<Variant(TObject* Instance, TClass ClassType,
                                                    const String& MethodName, TfsMethodHelper* Caller)>;

using TfsGetUnitEvent = std::function<void(TfsScript* Sender, const String& UnitName, String& UnitText)>;
using TfsRunLineEvent = std::function<void(TfsScript* Sender, const String& UnitName, const String& SourcePos)>;

// The language front end: the grammar-driven parser (source text to the
// intermediate script) and the program tree builder (intermediate script to
// items and statements). The script program reaches it through this
// interface; the front end registers its factory with fsSetFrontEnd.
class TfsFrontEnd {
 public:
  virtual ~TfsFrontEnd() = default;
  // Selects the language by its registered name. Raises
  // "Language '%s' not found" for an unknown name.
  virtual void SelectLanguage(const String& LanguageName) = 0;
  // Builds the intermediate script of Text into Doc. False on a syntax error
  // (the program's error fields are then set).
  virtual bool MakeILScript(const String& Text, TfsXMLDocument* Doc) = 0;
  // Builds the program tree of the intermediate script into the program.
  // Errors go into the program's error fields.
  virtual void ParseILScript(TfsXMLDocument* Doc) = 0;
  // Builds a designator from the intermediate-script element of a path
  // whose member was left unresolved at compile time, without emitting
  // code. nullptr on failure (the program's ErrorMsg tells why).
  virtual TfsDesignator* BuildDesignator(TfsXMLItem* Xml) = 0;
};
using TfsFrontEndFactory = std::function<std::unique_ptr<TfsFrontEnd>(TfsScript* Prog)>;
// Installs the front end used by Compile, GetILCode, SetILCode and Evaluate.
void fsSetFrontEnd(TfsFrontEndFactory Factory);
TfsFrontEndFactory fsGetFrontEnd();

// Calls the routine Func with the elements of Params (a Variant array;
// anything else passes no arguments). Left-out parameters take their
// defaults; a left-out required one raises "Not enough actual parameters",
// surplus elements "Too many actual parameters". A routine that is already
// running keeps its locals: they are saved before and restored after the
// call. With WriteBack, the parameters' final values go back into Params.
Variant fsCallRoutine(TfsProcVariable* Func, Variant& Params, bool WriteBack);

// The values of a running routine's locals and parameters (the variables
// and parameters of its local program, by position), saved before a call
// re-enters the routine and put back afterwards, also when an error leaves.
class TfsSavedLocals {
 public:
  TfsSavedLocals() = default;
  // Saves when Proc is executing; otherwise keeps nothing.
  explicit TfsSavedLocals(TfsProcVariable* Proc);
  ~TfsSavedLocals();
  TfsSavedLocals(const TfsSavedLocals&) = delete;
  TfsSavedLocals& operator=(const TfsSavedLocals&) = delete;
  void Save(TfsScript* Prog);

 private:
  TfsScript* FProg = nullptr;
  std::vector<Variant> FValues;
};

// "Language '%s' not found"
RTL_DECLARE_EXCEPTION(EfsLanguageError, Exception)

// A library binding module: created once per program by AddRTTI, it
// registers its types, classes and functions in its constructor.
class TfsRTTIModule : public TObject {
 public:
  explicit TfsRTTIModule(TfsScript* AScript) : FScript(AScript) {}
  TfsScript* Script() const { return FScript; }

 protected:
  TfsScript* FScript;
};
using TfsRTTIModuleFactory = std::function<TfsRTTIModule*(TfsScript* AScript)>;
// The global list of binding modules, in registration order.
std::vector<TfsRTTIModuleFactory>& fsRTTIModules();

class TfsScript : public TComponent {
  RTL_CLASS(TfsScript, TComponent)
 public:
  explicit TfsScript(TComponent* AOwner);
  ~TfsScript() override;
  // A registered component that is destroyed leaves nil behind in the
  // variables and component members that referred to it.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // ---- item table
  void Add(const String& Name, TObject* Item);
  // Takes Item out of the table without freeing it; raises the list index
  // error when it is not there.
  void Remove(TObject* Item);
  int Count() const { return int(FItems.size()); }
  TObject* Items(int Index) const;
  TfsCustomVariable* Find(const String& Name) const;
  TfsCustomVariable* FindLocal(const String& Name) const;
  TfsClassVariable* FindClass(const String& Name) const;

  // ---- registration
  virtual TfsClassVariable* AddClass(TClass AClass, const String& Ancestor);
  virtual void AddConst(const String& Name, const String& Typ, const Variant& Value);
  virtual void AddEnum(const String& Typ, const String& Names);
  virtual void AddEnumSet(const String& Typ, const String& Names);
  virtual void AddComponent(TComponent* Form);
  virtual void AddForm(TComponent* Form);
  virtual void AddMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent,
                         const String& Category = String(), const String& Description = String());
  virtual void AddMethod(const String& Syntax, const TfsCallMethodEvent& CallEvent,
                         const String& Category = String(), const String& Description = String());
  virtual void AddObject(const String& Name, TObject* Obj);
  virtual void AddVariable(const String& Name, const String& Typ, const Variant& Value);
  virtual void AddType(const String& TypeName, TfsVarType ParentType);

  void AddRTTI();
  void ClearRTTI();
  void Clear();
  void ClearItems(TfsOwnerTag Owner);
  void RemoveItems(TfsOwnerTag Owner);

  // ---- compiling and running
  bool Compile();
  void Execute();
  bool Run();
  void Terminate();
  Variant Evaluate(const String& Expression);
  bool GetILCode(TStream& Stream);
  bool SetILCode(TStream& Stream);

  Variant CallFunction(const String& Name, const Variant& Params);
  Variant CallFunction1(const String& Name, Variant& Params);
  Variant CallFunction2(TfsProcVariable* Func, const Variant& Params);

  void RunLine(const String& UnitName, const String& SourcePos);
  void AddCodeLine(const String& UnitName, const String& APos);
  bool IsExecutableLine(int LineN, const String& UnitName = String()) const;

  Variant Variables(const String& Name);
  void SetVariables(const String& Name, const Variant& Value);

  // ---- properties
  TfsOwnerTag AddedBy() const { return FAddedBy; }
  void SetAddedBy(TfsOwnerTag v) { FAddedBy = v; }
  const String& ErrorMsg() const { return FErrorMsg; }
  void SetErrorMsg(const String& v) { FErrorMsg = v; }
  const String& ErrorPos() const { return FErrorPos; }
  void SetErrorPos(const String& v) { FErrorPos = v; }
  const String& ErrorUnit() const { return FErrorUnit; }
  void SetErrorUnit(const String& v) { FErrorUnit = v; }
  bool ExtendedCharset() const { return FExtendedCharset; }
  void SetExtendedCharset(bool v) { FExtendedCharset = v; }
  bool IsRunning() const { return FIsRunning; }
  // The source text. Assigning copies the lines.
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* v) { FLines->Assign(v); }
  RTL_PUBLISH(Lines)
  // The text of Lines: every line followed by CR LF.
  String LinesText() const { return FLines->Text(); }
  // Kept for the host; the engine reads nothing from it.
  TStrings* Macros() const { return FMacros.get(); }
  bool MainProg() const { return FMainProg; }
  void SetMainProg(bool v) { FMainProg = v; }
  TfsScript* Parent() const { return FParent; }
  void SetParent(TfsScript* v) { FParent = v; }
  TfsScript* ProgRunning() const { return FProgRunning; }
  void SetProgRunning(TfsScript* v) { FProgRunning = v; }
  TfsStatement* Statement() const { return FStatement; }
  const String& SyntaxType() const { return FSyntaxType; }
  void SetSyntaxType(const String& v) { FSyntaxType = v; }
  RTL_PUBLISH(SyntaxType)
  // Folders searched for included units; the first entry, empty, stands
  // for the unit name as given.
  TStrings* IncludePath() const { return FIncludePath.get(); }
  bool UseClassLateBinding() const { return FUseClassLateBinding; }
  void SetUseClassLateBinding(bool v) { FUseClassLateBinding = v; }
  bool EvaluteRiseError() const { return FEvaluteRiseError; }
  bool RTTIAdded() const { return FRTTIAdded; }

  TfsGetUnitEvent OnGetILUnit;
  TfsGetUnitEvent OnGetUnit;
  TfsRunLineEvent OnRunLine;
  TfsGetVariableValueEvent OnGetVarValue;

  // Control-flow flags (statements and routine calls read and write them).
  bool FBreakCalled = false;
  bool FContinueCalled = false;
  bool FExitCalled = false;
  bool FTerminated = false;
  bool FIsRunning = false;

 private:
  struct Entry {
    String Key;  // upper-case name
    String Name;
    TObject* Item;
  };
  // First entry whose key is not below Key.
  std::vector<Entry>::const_iterator LowerBound(const String& Key) const;
  void FreeStatements();
  // Frees and deletes the entries for which Pred holds, last to first.
  template <typename Pred>
  void FreeEntries(Pred pred);
  bool RunFrontEnd(bool BuildTree, TStream* ILOut, TStream* ILIn);

  TfsOwnerTag FAddedBy = nullptr;
  String FErrorMsg;
  String FErrorPos;
  String FErrorUnit;
  bool FExtendedCharset = false;
  std::vector<Entry> FItems;
  std::unique_ptr<TStringList> FLines;
  std::unique_ptr<TStringList> FMacros;
  bool FMainProg = false;
  TfsScript* FParent = nullptr;
  TfsScript* FProgRunning = nullptr;
  bool FRTTIAdded = false;
  TfsStatement* FStatement;
  String FSyntaxType;
  std::map<String, std::set<int>> FUnitLines;
  std::unique_ptr<TStringList> FIncludePath;
  bool FUseClassLateBinding = false;
  bool FEvaluteRiseError = false;
};
