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

#include "platform/rtl/OwnedPtr.h"
#include "script/FrontEnd.h"
#include "script/Items.h"
#include "script/SourcePos.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"

#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class TStream;
class TPublisher;
class TfsClassVariable;
class TfsStatement;
class TfsMethodHelper;

// Handlers of registered functions and methods (see ClassBindings.h).
using TfsCallMethodEvent =
    std::function<Variant(TObject* Instance, TClass ClassType, const String& MethodName, Variant& Params)>;
using TfsCallMethodNewEvent =
    std::function<Variant(TObject* Instance, TClass ClassType, const String& MethodName, TfsMethodHelper* Caller)>;
// A function of one value parameter that only reads it, called with its
// argument where the call holds it (see TfsMethodHelper::SetOneArgHandler).
using TfsOneArgEvent = std::function<Variant(const Variant& Arg)>;

using TfsGetUnitEvent = std::function<void(TfsScript* Sender, const String& UnitName, String& UnitText)>;

// The longest source text a program is compiled from, its units included
// (in characters, CR LF after every line counted): 1 Mi characters, some
// 25,000 lines, where a report's script runs to a few hundred. A longer one
// is refused before it is read with "Script too large: more than 1048576
// characters", since compiling takes some 40 to 60 bytes and a few
// microseconds a character.
constexpr qint64 fsMaxSourceLength = qint64(1) << 20;
using TfsRunLineEvent = std::function<void(TfsScript* Sender, const String& UnitName, const String& SourcePos)>;

// A program's line hook (TfsScript::OnRunLine), assigned and called as the
// event itself. The hooks set in the whole process are counted, so that a
// statement asks its programs for one only while any is set: a script runs
// without the walk up its programs on every statement.
class TfsRunLineHook {
 public:
  TfsRunLineHook() = default;
  TfsRunLineHook(TfsRunLineEvent Event) { Set(std::move(Event)); }
  TfsRunLineHook(const TfsRunLineHook& Other) { Set(Other.FEvent); }
  TfsRunLineHook(TfsRunLineHook&& Other) noexcept { Take(Other); }
  ~TfsRunLineHook() { Set(nullptr); }
  TfsRunLineHook& operator=(const TfsRunLineHook& Other) {
    if (this != &Other) Set(Other.FEvent);
    return *this;
  }
  TfsRunLineHook& operator=(TfsRunLineHook&& Other) noexcept {
    if (this != &Other) Take(Other);
    return *this;
  }
  TfsRunLineHook& operator=(TfsRunLineEvent Event) {
    Set(std::move(Event));
    return *this;
  }
  explicit operator bool() const { return FCounted; }
  void operator()(TfsScript* Sender, const String& UnitName, const String& SourcePos) const {
    FEvent(Sender, UnitName, SourcePos);
  }
  // Whether a hook is set on any program of the process.
  static bool AnySet() { return FSetCount.load(std::memory_order_relaxed) != 0; }

 private:
  void Set(TfsRunLineEvent Event) noexcept {
    FEvent = std::move(Event);
    Count();
  }
  void Take(TfsRunLineHook& Other) noexcept {
    FEvent = std::move(Other.FEvent);
    Other.FEvent = nullptr;
    Other.Count();
    Count();
  }
  // Keeps the process's count in step with whether this hook is set.
  void Count() noexcept {
    const bool set = bool(FEvent);
    if (set != FCounted) FSetCount.fetch_add(set ? 1 : -1, std::memory_order_relaxed);
    FCounted = set;
  }
  TfsRunLineEvent FEvent;
  bool FCounted = false;
  static inline std::atomic<int> FSetCount{0};
};

// "Language '%s' not found"
RTL_DECLARE_EXCEPTION(EfsLanguageError, Exception)

// A library binding module: created once per program by AddRTTI, it
// registers its types, classes and functions in its constructor.
class TfsRTTIModule : public TObject {
 public:
  explicit TfsRTTIModule(TfsScript* AScript) : FScript(AScript) {}
  TfsScript* Script() const { return FScript; }

 private:
  TfsScript* FScript;
};
using TfsRTTIModuleFactory = std::function<std::unique_ptr<TfsRTTIModule>(TfsScript* AScript)>;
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
  // Adds Item under Name (the newest of a name is found first) and returns
  // it; the program owns it.
  template <typename T>
  T* Add(const String& Name, std::unique_ptr<T> Item) {
    T* raw = Item.get();
    AddEntry(Name, raw, std::move(Item));
    return raw;
  }
  // Names an item that another owner keeps (a routine's parameters in its
  // local program).
  void AddReference(const String& Name, TObject* Item) { AddEntry(Name, Item, nullptr); }
  // Takes Item out of the table and hands it over (nullptr for a reference);
  // raises the list index error when it is not there.
  std::unique_ptr<TObject> Remove(TObject* Item);
  int Count() const { return int(FItems.size()); }
  TObject* Items(int Index) const;
  TfsCustomVariable* Find(const String& Name) const { return Find(QStringView(Name)); }
  TfsCustomVariable* FindLocal(const String& Name) const { return FindLocal(QStringView(Name)); }
  TfsCustomVariable* Find(QStringView Name) const;
  TfsCustomVariable* FindLocal(QStringView Name) const;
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
  virtual void AddMethod(const String& Syntax, const TfsCallMethodEvent& CallEvent, const String& Category = String(),
                         const String& Description = String());
  // A function of one value parameter: CallEvent as above, and OneArg, which
  // computes the same from the argument alone, for a call of one argument.
  void AddOneArgMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent, const TfsOneArgEvent& OneArg,
                       const String& Category = String(), const String& Description = String());
  virtual void AddObject(const String& Name, TObject* Obj);
  virtual void AddVariable(const String& Name, const String& Typ, const Variant& Value);
  virtual void AddType(const String& TypeName, TfsVarType ParentType);

  void AddRTTI();
  // The binding modules' registrations reached instead of made here: a
  // program-wide script that holds them (made once, and again only when a
  // module has joined fsRTTIModules since) becomes the parent, and this
  // program gets its own copies of the variables a running program writes
  // (those of the try statement). For hosts that make many programs.
  void UseSharedRTTI();
  // This program or one up its parent chain has the registrations.
  bool HasRTTI() const;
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
  void AddCodeLine(const String& UnitName, TfsSourcePos APos);
  bool IsExecutableLine(int LineN, const String& UnitName = String()) const;
  // The constant item of Value that statements of this program read when
  // their whole value is a literal: one item per value, kept with the
  // statements and freed with them. nullptr for a value that is not shared
  // (anything but an integer, a real, a text or Null). A routine's local
  // program shares the items of the program it was declared in
  // (ShareConstantsWithParent), and keeps them as long as it lives.
  TfsCustomVariable* SharedConstant(const Variant& Value);
  void ShareConstantsWithParent() { FShareConstants = true; }

  Variant Variables(const String& Name);
  void SetVariables(const String& Name, const Variant& Value);

  // ---- properties
  // The owner tag stamped into the items added from now on.
  RTL_PUBLIC_PROPERTY(TfsOwnerTag, AddedBy, nullptr, )
  // The last compilation's error: message, "line:column" and unit.
  RTL_PUBLIC_PROPERTY(String, ErrorMsg, String(), )
  RTL_PUBLIC_PROPERTY(String, ErrorPos, String(), )
  RTL_PUBLIC_PROPERTY(String, ErrorUnit, String(), )
  // Characters 128..255 count as identifier characters.
  RTL_PUBLIC_PROPERTY(bool, ExtendedCharset, false, )
  // The source text. Assigning copies the lines.
  TStrings* Lines() const;
  void SetLines(TStrings* v) { Lines()->Assign(v); }
  RTL_PUBLISH(Lines)
  // The text of Lines: every line followed by CR LF.
  String LinesText() const { return Lines()->Text(); }
  // The length of LinesText(), counted without making it.
  qint64 LinesLength() const;
  // Kept for the host; the engine reads nothing from it.
  TStrings* Macros() const;
  // The program that runs the whole (Execute marks it); a lookup of the
  // running routine starts there.
  RTL_PUBLIC_PROPERTY(bool, MainProg, false, )
  // The nearest program marked MainProg from this one up the parent chain;
  // nullptr when there is none.
  TfsScript* MainProgram();
  RTL_PUBLIC_PROPERTY(TfsScript*, Parent, nullptr, )
  // The local program of the routine running now (kept on the main program).
  RTL_PUBLIC_PROPERTY(TfsScript*, ProgRunning, nullptr, )
  TfsStatement* Statement() const { return FStatement.get(); }
  // The language of the text (a registered language name).
  RTL_PROPERTY(String, SyntaxType, QStringLiteral("RovaduDadudo"), , .NoDefault())
  // Folders searched for included units; the first entry, empty, stands
  // for the unit name as given.
  TStrings* IncludePath() const;
  // Members of classes not known at compile time are resolved on first use.
  RTL_PUBLIC_PROPERTY(bool, UseClassLateBinding, false, )
  bool EvaluteRiseError() const { return FEvaluteRiseError; }
  bool RTTIAdded() const { return FRTTIAdded; }

  TfsGetUnitEvent OnGetILUnit;
  TfsGetUnitEvent OnGetUnit;
  TfsRunLineHook OnRunLine;
  TfsGetVariableValueEvent OnGetVarValue;

  // ---- control flow of the running code: a jump raised and not yet
  // handled (break, continue, exit), the stop request, the running state.
  // Statements and routine calls raise and clear them.
  RTL_PUBLIC_PROPERTY(bool, BreakCalled, false, )
  RTL_PUBLIC_PROPERTY(bool, ContinueCalled, false, )
  RTL_PUBLIC_PROPERTY(bool, ExitCalled, false, )
  RTL_PUBLIC_PROPERTY(bool, Terminated, false, )
  RTL_PUBLIC_PROPERTY(bool, IsRunning, false, )
  bool JumpPending() const { return FBreakCalled || FContinueCalled || FExitCalled; }
  // A jump pending or the stop requested: a statement list goes no further.
  bool Interrupted() const { return (FBreakCalled | FContinueCalled | FExitCalled | FTerminated) != 0; }
  // The flags at the start and at the end of a run (TfsRunState), written
  // at once.
  void BeginRun() {
    FExitCalled = false;
    FTerminated = false;
    FIsRunning = true;
  }
  void EndRun() {
    FExitCalled = false;
    FTerminated = false;
    FIsRunning = false;
  }
  // Runs the statements with fresh flags; exit, stop and the running state
  // are cleared again however the run ends.
  void RunStatements();

 private:
  // The item table: the entries in the order they were added, and a hash
  // index of their upper-case names that leads to the newest entry of a
  // name, which leads to the older ones (PrevSame).
  struct Entry {
    String Key;  // upper-case name
    TObject* Item;
    TfsCustomVariable* Var;  // the item as a variable, nullptr when it is none
    uint Hash;
    int PrevSame;  // the next older entry of the same name; -1: none
    bool Owned;    // false for a reference
    // The object the variable was added for by AddObject, nullptr for
    // other entries.
    TObject* Registered = nullptr;
  };
  void AddEntry(const String& Name, TObject* Item, std::unique_ptr<TObject> Owned);
  // A registered function (without its handler).
  TfsMethodHelper* AddMethodItem(const String& Syntax, const String& Category, const String& Description);
  // The enumeration type Typ and a read-only constant of it per name.
  void AddEnumValues(const String& Typ, const String& Names, const std::function<Variant(int)>& ValueOf);
  // The newest entry of Name (compared as the upper-case names are), -1
  // when there is none.
  int FindEntry(QStringView Name) const;
  // The index again, after entries were taken out.
  void Reindex();
  void Place(int Index);
  void FreeStatements();
  // Takes out and frees the entries for which Pred holds, last to first.
  template <typename Pred>
  void FreeEntries(Pred pred);
  bool RunFrontEnd(TStream* ILOut, TStream* ILIn);

  std::vector<Entry> FItems;
  std::vector<int> FSlots;  // entry indexes (-1: empty), a power of two long
  int FKeys = 0;            // the distinct names in FSlots
  // The entries added by AddObject, by their object: a component freed
  // clears its own variables without a walk over every entry.
  std::unordered_multimap<const TObject*, int> FRegistered;
  // The indexes of the other entries.
  std::vector<int> FUnregistered;
  // made when first asked for: a routine's local program has no text
  mutable TOwnedPtr<TStringList> FLines;
  mutable TOwnedPtr<TStringList> FMacros;
  bool FRTTIAdded = false;
  TOwnedPtr<TfsStatement> FStatement;
  struct TConstants;
  std::shared_ptr<TConstants> FConstants;
  std::shared_ptr<TConstants> Constants();
  bool FShareConstants = false;
  // The executable lines of a unit: a bit per line up to a bound no text
  // comes near, and a set beyond it (lines of intermediate code read from
  // a stream may be any number).
  struct TLineSet {
    std::vector<quint64> Bits;
    std::set<int> Far;
  };
  std::map<String, TLineSet> FUnitLines;
  void AddLine(const String& UnitName, int Line);
  mutable TOwnedPtr<TStringList> FIncludePath;
  bool FEvaluteRiseError = false;
};

// A run of a program's statements (TfsScript::RunStatements): exit and stop
// cleared and the program marked running at the start; exit, stop and the
// running state cleared again however the run ends.
class TfsRunState {
 public:
  explicit TfsRunState(TfsScript* AScript) : FScript(AScript) { FScript->BeginRun(); }
  ~TfsRunState() { FScript->EndRun(); }
  TfsRunState(const TfsRunState&) = delete;
  TfsRunState& operator=(const TfsRunState&) = delete;

 private:
  TfsScript* FScript;
};
