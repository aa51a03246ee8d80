/*
 * Binds the runtime library's base classes and the engine's XML classes to a script program, then
 * serves the calls the script makes on them. The constructor of TFunctions registers constants,
 * enumerations and class members, and gives the members shared handlers that lead back to
 * CallMethod, GetProp and SetProp. These turn the upper-case member name into a TMember and pick
 * the branch by the class the member was registered on. Inside a branch the instance is checked
 * and cast, the arguments are converted, and the host object does the work. A registered member
 * therefore needs three things that agree: its declaration, its row in kMembers and a branch in
 * the handler.
 */
#include "script/ClassesModule.h"

#include "script/ClassBindings.h"
#include "script/ScriptConsts.h"
#include "script/ValueBounds.h"
#include "script/XMLDocument.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// The object a member is called on; a member of a class reached without an
// object (a class-level call other than a constructor) has none to work on.
template <typename T>
T* Self(TObject* Instance) {
  // Nil has to be refused first, because the lineage test below is made through the object itself.
  if (!Instance) VariantErrors::CastError(varNull, varInteger);
  // the class's lineage answers in one look (a dynamic_cast compares names)
  if (!Instance->InheritsFrom(T::StaticClass())) RaiseMsg<EInvalidCast>(SInvalidCast);
  // The lineage test above is what makes this unchecked cast valid; the two must stay together.
  return static_cast<T*>(Instance);
}

// The class a constructor builds: the class in front of the member when it
// descends from the class the constructor is registered on, else that one.
TClass ClassToBuild(TClass InFront, TClass Registered) {
  // With TStringList in front and TObject registered, the answer is TStringList; with nil in
  // front, it is TObject.
  return InFront && InFront->InheritsFrom(Registered) ? InFront : Registered;
}

// Wraps a host object, or nil, as the value a script receives; the object's ownership is not
// changed here.
Variant Obj(TObject* o) { return VarFromObject(o); }
// Hands the number on at 64 bits, so a stream position such as 3000000000 is not cut to the range
// of Integer.
Variant Int64Value(Int64 v) { return Variant(static_cast<long long>(v)); }

// Gives the first Count characters of S as bytes. For "abcde", a count of 3 gives "abc", a count
// of 10 gives all five bytes, and -1 gives none. The narrowing to int cannot overflow, since it is
// reached only when Count is below the size of the array.
QByteArray Latin1Bytes(const String& S, Int64 Count) {
  QByteArray b = S.toLatin1();
  if (Count < b.size()) b.truncate(int(std::max<Int64>(Count, 0)));
  return b;
}

}  // namespace

// Registers everything the module offers, with a class added after the ancestor it names. The
// handlers capture this object, so the module has to live as long as the program can call them.
ClassesModule::TFunctions::TFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* s = AScript;
  auto call = [this](TObject* i, TClass c, const String& m, TfsMethodHelper* h) { return CallMethod(i, c, m, h); };
  auto get = [this](TObject* i, TClass c, const String& p) { return GetProp(i, c, p); };
  auto set = [this](TObject* i, TClass c, const String& p, const Variant& v) { SetProp(i, c, p, v); };
  // The method handler is the form that also receives the calling helper: CallMethod reads its
  // arguments through it and writes var parameters back. The property handlers need no helper, as
  // the value comes as an argument or as the result.
  const TfsCallMethodNewEvent onCall = call;
  const TfsGetValueEvent onGet = get;
  const TfsSetValueEvent onSet = set;

  const String integer = QStringLiteral("Integer");
  // A script adds an open mode and a share mode to get the Mode of a file stream: fmOpenReadWrite
  // + fmShareDenyNone is 2 + 64 = 66. The largest value here, 65280, still fits the Word that
  // CallMethod casts the mode to.
  static const struct {
    const char* Name;
    int Value;
  } consts[] = {{"fmCreate", 65280},      {"fmOpenRead", 0},        {"fmOpenWrite", 1},      {"fmOpenReadWrite", 2},
                {"fmShareExclusive", 16}, {"fmShareDenyWrite", 32}, {"fmShareDenyNone", 64}, {"soFromBeginning", 0},
                {"soFromCurrent", 1},     {"soFromEnd", 2}};
  for (const auto& c : consts) s->AddConst(QString::fromLatin1(c.Name), integer, Variant(c.Value));
  // The order of the names must follow the host's TDuplicates, because GetProp and SetProp
  // exchange the value as a plain number.
  s->AddEnum(QStringLiteral("TDuplicates"), QStringLiteral("dupIgnore, dupAccept, dupError"));
  s->AddEnum(QStringLiteral("TPrinterOrientation"), QStringLiteral("poPortrait, poLandscape"));

  // The members are added only when AddClass gives a class back; on nil the whole block is
  // skipped.
  if (TfsClassVariable* c = s->AddClass(TObject::StaticClass(), String())) {
    c->AddConstructor(QStringLiteral("constructor Create"), onCall);
    c->AddMethod(QStringLiteral("procedure Free"), onCall);
    c->AddMethod(QStringLiteral("function ClassName: String"), onCall);
  }
  if (TfsClassVariable* c = s->AddClass(TPersistent::StaticClass(), QStringLiteral("TObject")))
    c->AddMethod(QStringLiteral("procedure Assign(Source: TPersistent)"), onCall);
  s->AddClass(TCollectionItem::StaticClass(), QStringLiteral("TPersistent"));
  if (TfsClassVariable* c = s->AddClass(TCollection::StaticClass(), QStringLiteral("TPersistent"))) {
    c->AddMethod(QStringLiteral("procedure Clear"), onCall);
    // A property registered without onSet has no branch in SetProp either, so making one writable
    // takes a change in both places.
    c->AddProperty(QStringLiteral("Count"), integer, onGet);
    // The last argument, true, goes with the indexed properties that have no ".SET" branch in
    // CallMethod; Items of TList, by contrast, leaves it out and is served by both ITEMS.GET and
    // ITEMS.SET.
    c->AddDefaultProperty(QStringLiteral("Items"), integer, QStringLiteral("TCollectionItem"), onCall, true);
  }
  if (TfsClassVariable* c = s->AddClass(TList::StaticClass(), QStringLiteral("TObject"))) {
    c->AddMethod(QStringLiteral("function Add(Item: TObject): Integer"), onCall);
    c->AddMethod(QStringLiteral("procedure Clear"), onCall);
    c->AddMethod(QStringLiteral("procedure Delete(Index: Integer)"), onCall);
    c->AddMethod(QStringLiteral("function IndexOf(Item: TObject): Integer"), onCall);
    c->AddMethod(QStringLiteral("procedure Insert(Index: Integer; Item: TObject)"), onCall);
    c->AddMethod(QStringLiteral("function Remove(Item: TObject): Integer"), onCall);
    c->AddProperty(QStringLiteral("Count"), integer, onGet);
    c->AddDefaultProperty(QStringLiteral("Items"), integer, QStringLiteral("TObject"), onCall);
  }
  if (TfsClassVariable* c = s->AddClass(TStrings::StaticClass(), QStringLiteral("TPersistent"))) {
    c->AddConstructor(QStringLiteral("constructor Create"), onCall);
    // The order and types of the parameters in these declarations are a contract with CallMethod,
    // which reads them by position: InsertObject takes the index from 0, the text from 1 and the
    // object from 2.
    for (const char* m :
         {"function Add(const S: string): Integer", "function AddObject(const S: string; AObject: TObject): Integer",
          "procedure Clear", "procedure Delete(Index: Integer)", "function IndexOf(const S: string): Integer",
          "function IndexOfName(const Name: string): Integer", "function IndexOfObject(AObject: TObject): Integer",
          "procedure Insert(Index: Integer; const S: string)",
          "procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
          "procedure LoadFromFile(const FileName: string)", "procedure LoadFromStream(Stream: TStream)",
          "procedure SaveToFile(const FileName: string)", "procedure Move(CurIndex, NewIndex: Integer)",
          "procedure SaveToStream(Stream: TStream)"})
      c->AddMethod(QString::fromLatin1(m), onCall);
    c->AddProperty(QStringLiteral("CommaText"), QStringLiteral("string"), onGet, onSet);
    c->AddProperty(QStringLiteral("Count"), integer, onGet);
    c->AddProperty(QStringLiteral("Text"), QStringLiteral("string"), onGet, onSet);
    c->AddIndexProperty(QStringLiteral("Names"), integer, QStringLiteral("string"), onCall, true);
    c->AddIndexProperty(QStringLiteral("Objects"), integer, QStringLiteral("TObject"), onCall);
    // The index here is a name and not a number, so CallMethod reads argument 0 of Values as a
    // string.
    c->AddIndexProperty(QStringLiteral("Values"), QStringLiteral("String"), QStringLiteral("string"), onCall);
    c->AddDefaultProperty(QStringLiteral("Strings"), integer, QStringLiteral("string"), onCall);
  }
  if (TfsClassVariable* c = s->AddClass(TStringList::StaticClass(), QStringLiteral("TStrings"))) {
    // Index is a var parameter: CallMethod stores the position found into parameter 1 after the
    // search.
    c->AddMethod(QStringLiteral("function Find(s: String; var Index: Integer): Boolean"), onCall);
    c->AddMethod(QStringLiteral("procedure Sort"), onCall);
    c->AddProperty(QStringLiteral("Duplicates"), QStringLiteral("TDuplicates"), onGet, onSet);
    c->AddProperty(QStringLiteral("Sorted"), QStringLiteral("Boolean"), onGet, onSet);
  }
  if (TfsClassVariable* c = s->AddClass(TStream::StaticClass(), QStringLiteral("TObject"))) {
    // Buffer is declared var since Read delivers its text through parameter 0, while the function
    // result carries only the count.
    c->AddMethod(QStringLiteral("function Read(var Buffer: string; Count: Longint): Longint"), onCall);
    c->AddMethod(QStringLiteral("function Write(Buffer: string; Count: Longint): Longint"), onCall);
    c->AddMethod(QStringLiteral("function Seek(Offset: Longint; Origin: Word): Longint"), onCall);
    c->AddMethod(QStringLiteral("function CopyFrom(Source: TStream; Count: Longint): Longint"), onCall);
    c->AddProperty(QStringLiteral("Position"), QStringLiteral("Longint"), onGet, onSet);
    c->AddProperty(QStringLiteral("Size"), QStringLiteral("Longint"), onGet);
  }
  // A constructor of its own is needed because a file stream is built from a name and a mode,
  // which the constructor inherited from TObject does not take.
  if (TfsClassVariable* c = s->AddClass(TFileStream::StaticClass(), QStringLiteral("TStream")))
    c->AddConstructor(QStringLiteral("constructor Create(Filename: String; Mode: Word)"), onCall);
  // The memory stream's own ancestor is bound under the stream's members.
  s->AddClass(TCustomMemoryStream::StaticClass(), QStringLiteral("TStream"));
  // Clear, LoadFromStream and their like share names with members of TStrings. They do not
  // collide, since the handler looks at the class of registration before the name.
  if (TfsClassVariable* c = s->AddClass(TMemoryStream::StaticClass(), QStringLiteral("TCustomMemoryStream"))) {
    c->AddMethod(QStringLiteral("procedure Clear"), onCall);
    c->AddMethod(QStringLiteral("procedure LoadFromStream(Stream: TStream)"), onCall);
    c->AddMethod(QStringLiteral("procedure LoadFromFile(Filename: String)"), onCall);
    c->AddMethod(QStringLiteral("procedure SaveToStream(Stream: TStream)"), onCall);
    c->AddMethod(QStringLiteral("procedure SaveToFile(Filename: String)"), onCall);
  }
  if (TfsClassVariable* c = s->AddClass(TComponent::StaticClass(), QStringLiteral("TPersistent"))) {
    c->AddConstructor(QStringLiteral("constructor Create(AOwner: TComponent)"), onCall);
    c->AddProperty(QStringLiteral("Owner"), QStringLiteral("TComponent"), onGet);
  }
  if (TfsClassVariable* c = s->AddClass(TfsXMLItem::StaticClass(), QStringLiteral("TObject"))) {
    const String item = QStringLiteral("TfsXMLItem");
    c->AddConstructor(QStringLiteral("constructor Create"), onCall);
    for (const char* m : {"procedure AddItem(Item: TfsXMLItem)", "procedure Clear",
                          "procedure InsertItem(Index: Integer; Item: TfsXMLItem)", "function Add: TfsXMLItem",
                          "function Find(const Name: String): Integer",
                          "function FindItem(const Name: String): TfsXMLItem", "function Root: TfsXMLItem"})
      c->AddMethod(QString::fromLatin1(m), onCall);
    // Declared as an integer, though the element stores a pointer; GetProp and SetProp convert
    // between the two.
    c->AddProperty(QStringLiteral("Data"), integer, onGet, onSet);
    c->AddProperty(QStringLiteral("Count"), integer, onGet);
    c->AddProperty(QStringLiteral("Name"), QStringLiteral("String"), onGet, onSet);
    c->AddProperty(QStringLiteral("Parent"), item, onGet);
    c->AddProperty(QStringLiteral("Text"), QStringLiteral("String"), onGet, onSet);
    c->AddDefaultProperty(QStringLiteral("Items"), integer, item, onCall, true);
    c->AddIndexProperty(QStringLiteral("Prop"), QStringLiteral("String"), QStringLiteral("String"), onCall);
  }
  if (TfsClassVariable* c = s->AddClass(TfsXMLDocument::StaticClass(), QStringLiteral("TObject"))) {
    c->AddConstructor(QStringLiteral("constructor Create"), onCall);
    for (const char* m :
         {"procedure SaveToStream(Stream: TStream)", "procedure LoadFromStream(Stream: TStream)",
          "procedure SaveToFile(const FileName: String)", "procedure LoadFromFile(const FileName: String)"})
      c->AddMethod(QString::fromLatin1(m), onCall);
    // Root is a property of the document but a method of an element. Both use the name ROOT in
    // kMembers: the document's is answered by GetProp, the element's by CallMethod.
    c->AddProperty(QStringLiteral("Root"), QStringLiteral("TfsXMLItem"), onGet);
  }
}

namespace {

// The members the handlers know, by their upper-case names (an indexed
// property's read and write as "NAME.GET" and "NAME.SET"): a name is looked
// up once per call, and the branch then chosen by the class the member was
// registered on, without a walk over every name.
enum TMember {
  // The answer for a name that is not in kMembers. No branch tests for it, so such a call falls
  // through to the default result.
  mNone,
  mCreate,
  mFree,
  mClassName,
  mAssign,
  mClear,
  mAdd,
  mAddObject,
  mDelete,
  mIndexOf,
  mIndexOfName,
  mIndexOfObject,
  mInsert,
  mInsertObject,
  mRemove,
  mLoadFromFile,
  mLoadFromStream,
  mSaveToFile,
  mSaveToStream,
  mMove,
  mFind,
  mSort,
  mRead,
  mWrite,
  mSeek,
  mCopyFrom,
  mItemsGet,
  mItemsSet,
  mNamesGet,
  mObjectsGet,
  mObjectsSet,
  mValuesGet,
  mValuesSet,
  mStringsGet,
  mStringsSet,
  mCount,
  mCommaText,
  mText,
  mDuplicates,
  mSorted,
  mPosition,
  mSize,
  mOwner,
  mAddItem,
  mInsertItem,
  mFindItem,
  mRoot,
  mPropGet,
  mPropSet,
  mData,
  mName,
  mParent
};

// The upper-case names of the members.
const struct {
  // Must be written in upper case, as the lookup compares names exactly; "Count" would not match
  // "COUNT".
  const char* Name;
  // One value serves a name on all the classes that have it: mClear is used by collections, lists,
  // string lists, memory streams and XML elements.
  TMember Member;
} kMembers[] = {
    {"CREATE", mCreate},
    {"FREE", mFree},
    {"CLASSNAME", mClassName},
    {"ASSIGN", mAssign},
    {"CLEAR", mClear},
    {"ADD", mAdd},
    {"ADDOBJECT", mAddObject},
    {"DELETE", mDelete},
    {"INDEXOF", mIndexOf},
    {"INDEXOFNAME", mIndexOfName},
    {"INDEXOFOBJECT", mIndexOfObject},
    {"INSERT", mInsert},
    {"INSERTOBJECT", mInsertObject},
    {"REMOVE", mRemove},
    {"LOADFROMFILE", mLoadFromFile},
    {"LOADFROMSTREAM", mLoadFromStream},
    {"SAVETOFILE", mSaveToFile},
    {"SAVETOSTREAM", mSaveToStream},
    {"MOVE", mMove},
    {"FIND", mFind},
    {"SORT", mSort},
    {"READ", mRead},
    {"WRITE", mWrite},
    {"SEEK", mSeek},
    {"COPYFROM", mCopyFrom},
    {"ITEMS.GET", mItemsGet},
    {"ITEMS.SET", mItemsSet},
    {"NAMES.GET", mNamesGet},
    {"OBJECTS.GET", mObjectsGet},
    {"OBJECTS.SET", mObjectsSet},
    {"VALUES.GET", mValuesGet},
    {"VALUES.SET", mValuesSet},
    {"STRINGS.GET", mStringsGet},
    {"STRINGS.SET", mStringsSet},
    {"COUNT", mCount},
    {"COMMATEXT", mCommaText},
    {"TEXT", mText},
    {"DUPLICATES", mDuplicates},
    {"SORTED", mSorted},
    {"POSITION", mPosition},
    {"SIZE", mSize},
    {"OWNER", mOwner},
    {"ADDITEM", mAddItem},
    {"INSERTITEM", mInsertItem},
    {"FINDITEM", mFindItem},
    {"ROOT", mRoot},
    {"PROP.GET", mPropGet},
    {"PROP.SET", mPropSet},
    {"DATA", mData},
    {"NAME", mName},
    {"PARENT", mParent},
};

// Finds the TMember of an upper-case name. The table is built from kMembers on the first call and
// is only read after that.
TMember MemberOf(const String& Name) {
  static const QHash<String, TMember> members = [] {
    QHash<String, TMember> m;
    for (const auto& e : kMembers) m.insert(QString::fromLatin1(e.Name), e.Member);
    return m;
  }();
  return members.value(Name, mNone);
}

// An element given to AddItem or InsertItem, handed over to Target: taken
// out of its parent, or, made by the script and of no parent, owned by
// Target from now on. A document's root, and an element that holds Target,
// are refused.
std::unique_ptr<TfsXMLItem> AdoptXMLItem(TfsXMLItem* Target, const Variant& Value) {
  // A nil argument raises here, before anything is moved.
  TfsXMLItem* item = fsNeedObjectArg<TfsXMLItem>(Value);
  // An element that answers with a document is that document's root, and the document goes on
  // owning it.
  if (item->Document()) RaiseMsg<EfsError>(SfsXMLRootOwned);
  // Without this test an element could become its own descendant, giving a loop of parents with no
  // owner outside it. Both refusals come before Extract, so a refused element stays where it was.
  if (Target->IsWithin(item)) RaiseMsg<EfsError>(SfsXMLItemInItself);
  // The element leaves its old parent before Target takes it. When both are the same element, the
  // list is already one shorter at the insertion: moving A of A, B, C to index 2 acts on B, C and
  // puts A last.
  if (TfsXMLItem* parent = item->Parent()) return parent->Extract(item);
  // From here the pointer has an owner: if the insertion does not take the element over, it is
  // deleted with this unique_ptr.
  return std::unique_ptr<TfsXMLItem>(item);
}

// Is the member's class Class (the class it was registered on)?
template <typename T>
bool On(TClass ClassType) {
  // Exact equality is meant, not descent. Calling Add on a TStringList arrives with TStrings, the
  // class that registered Add, so the order of the branches in the handlers does not matter.
  return ClassType == T::StaticClass();
}

}  // namespace

// Runs a method, a constructor or an indexed property's read or write. Functions return from
// inside their branch; procedures, and names a branch does not know, reach the common result at
// the end.
Variant ClassesModule::TFunctions::CallMethod(TObject* Instance, TClass ClassType, const String& MethodName,
                                              TfsMethodHelper* Caller) {
  const Variant result(0);
  // Parameters are counted from 0. In an indexed write the assigned value follows the index, so
  // Items[5] := X gives arg(0) = 5 and arg(1) = X.
  auto arg = [Caller](int i) -> const Variant& { return Caller->VParamRef(i); };
  const TMember m = MemberOf(MethodName);

  // Has to come before the class branches: a constructor is called without an object, and Self
  // would raise on the nil instance.
  if (m == mCreate) {
    // Constructors: the class in front of the member is built by its own
    // virtual constructor; a file stream takes its file and mode.
    TClass cls = ClassType;
    // Tested ahead of the general case, which passes no arguments on and so could not open a file.
    if (cls && cls->InheritsFrom(TFileStream::StaticClass()))
      return Obj(new TFileStream(arg(0).AsString(), Word(arg(1).AsInteger())));
    // Nil is a valid owner and gives a component without one; an object that is no TComponent
    // raises.
    if (cls && cls->InheritsFrom(TComponent::StaticClass())) return Obj(cls->Create(fsObjectArg<TComponent>(arg(0))));
    // The remaining classes are built without an owner. When no class stands in front, a plain
    // TObject is made.
    return Obj(ClassToBuild(cls, TObject::StaticClass())->Create(nullptr));
  }

  if (On<TObject>(ClassType)) {
    // Free on nil does nothing, as the original's Free; any other member
    // needs an object.
    if (m == mFree) {
      // The cast is made only after the lineage test, and nil gives nil, so Free on nil passes
      // through to the delete, which ignores it.
      auto* element =
          Instance && Instance->InheritsFrom(TfsXMLItem::StaticClass()) ? static_cast<TfsXMLItem*>(Instance) : nullptr;
      // A document's root belongs to the document; deleting it here would leave the document with
      // a pointer to a dead object.
      if (element && element->Document()) RaiseMsg<EfsError>(SfsXMLRootOwned);
      delete Instance;
      return result;
    }
    // Gives the class of the object itself: a TStringList answers with its own name, although the
    // member is registered on TObject.
    if (m == mClassName) return Variant(Self<TObject>(Instance)->ClassName());
  } else if (On<TPersistent>(ClassType)) {
    if (m == mAssign) Self<TPersistent>(Instance)->Assign(fsNeedObjectArg<TPersistent>(arg(0)));
  } else if (On<TCollection>(ClassType)) {
    // The instance is checked before the member is looked at, so a call on nil raises whichever
    // member was named.
    auto* col = Self<TCollection>(Instance);
    if (m == mClear) col->Clear();
    if (m == mItemsGet) return Obj(col->Items(arg(0).AsInteger()));
  } else if (On<TList>(ClassType)) {
    auto* list = Self<TList>(Instance);
    switch (m) {
      // Nil is accepted as an item here and in the other list calls, unlike the stream arguments
      // further down, which must be real objects.
      case mAdd: return Variant(list->Add(fsValueToObject(arg(0))));
      case mClear: list->Clear(); break;
      case mDelete: list->Delete(arg(0).AsInteger()); break;
      case mIndexOf: return Variant(list->IndexOf(fsValueToObject(arg(0))));
      case mInsert: list->Insert(arg(0).AsInteger(), fsValueToObject(arg(1))); break;
      case mRemove: return Variant(list->Remove(fsValueToObject(arg(0))));
      // The cast back to TObject* matches what Add, Insert and SetItems put in, which is a
      // TObject* from fsValueToObject.
      case mItemsGet: return Obj(static_cast<TObject*>(list->Items(arg(0).AsInteger())));
      case mItemsSet: list->SetItems(arg(0).AsInteger(), fsValueToObject(arg(1))); break;
      default: break;
    }
  } else if (On<TStrings>(ClassType)) {
    auto* sl = Self<TStrings>(Instance);
    switch (m) {
      case mStringsGet: return Variant(sl->Strings(arg(0).AsInteger()));
      case mStringsSet: sl->SetStrings(arg(0).AsInteger(), arg(1).AsString()); break;
      case mAdd: return Variant(sl->Add(arg(0).AsString()));
      case mAddObject: return Variant(sl->AddObject(arg(0).AsString(), fsValueToObject(arg(1))));
      case mClear: sl->Clear(); break;
      case mDelete: sl->Delete(arg(0).AsInteger()); break;
      case mIndexOf: return Variant(sl->IndexOf(arg(0).AsString()));
      case mIndexOfName: return Variant(sl->IndexOfName(arg(0).AsString()));
      case mIndexOfObject: return Variant(sl->IndexOfObject(fsValueToObject(arg(0))));
      case mInsert: sl->Insert(arg(0).AsInteger(), arg(1).AsString()); break;
      case mInsertObject: sl->InsertObject(arg(0).AsInteger(), arg(1).AsString(), fsValueToObject(arg(2))); break;
      case mLoadFromFile: sl->LoadFromFile(arg(0).AsString()); break;
      // A nil stream raises while the argument is read, before the call that would change the
      // list.
      case mLoadFromStream: sl->LoadFromStream(fsNeedObjectArg<TStream>(arg(0))); break;
      case mSaveToFile: sl->SaveToFile(arg(0).AsString()); break;
      case mSaveToStream: sl->SaveToStream(fsNeedObjectArg<TStream>(arg(0))); break;
      case mMove: sl->Move(arg(0).AsInteger(), arg(1).AsInteger()); break;
      case mNamesGet: return Variant(sl->Names(arg(0).AsInteger()));
      case mObjectsGet: return Obj(sl->Objects(arg(0).AsInteger()));
      case mObjectsSet: sl->SetObjects(arg(0).AsInteger(), fsValueToObject(arg(1))); break;
      case mValuesGet: return Variant(sl->Values(arg(0).AsString()));
      case mValuesSet: sl->SetValues(arg(0).AsString(), arg(1).AsString()); break;
      default: break;
    }
  } else if (On<TStringList>(ClassType)) {
    // Only the members that TStringList registers itself arrive here; Add, Clear and the rest come
    // with TStrings as their class.
    auto* list = Self<TStringList>(Instance);
    if (m == mSort) {
      list->Sort();
    } else if (m == mFind) {
      int index = 0;
      const bool found = list->Find(arg(0).AsString(), index);
      // Written whether or not the text was found, so the script's variable gets what Find left in
      // index in both cases.
      Caller->SetVParam(1, Variant(index));
      return Variant(found);
    }
  } else if (On<TStream>(ClassType)) {
    auto* st = Self<TStream>(Instance);
    switch (m) {
      case mRead: {
        // No more is taken than the stream holds from here (a count may be
        // any number), nor than a text of a script may hold.
        const Int64 count = std::clamp<Int64>(arg(1).AsInt64(), 0, std::max<Int64>(st->Size() - st->Position(), 0));
        // Checked before the narrowing to int and the allocation on the next line.
        fsCheckTextLength(count);
        QByteArray bytes(int(count), '\0');
        const Int64 n = count > 0 ? st->Read(bytes.data(), count) : 0;
        // A stream may deliver fewer bytes than asked for; the unused tail of zeros must not reach
        // the script's text.
        bytes.truncate(int(n));
        Caller->SetVParam(0, Variant(String::fromLatin1(bytes)));
        return Variant(Integer(n));
      }
      case mWrite: {
        // The count is limited to the text: "abc" with a count of 10 writes three bytes, and a
        // negative count writes none.
        const QByteArray bytes = Latin1Bytes(arg(0).AsString(), arg(1).AsInt64());
        return Variant(Integer(st->Write(bytes.constData(), bytes.size())));
      }
      case mSeek: {
        const int origin = arg(1).AsInteger();
        // Tested before the cast, so that no number outside the enumeration reaches Seek: 3
        // raises, while Seek(-10, soFromEnd) on 100 bytes goes to position 90.
        if (origin < soBeginning || origin > soEnd) fsRangeError();
        return Int64Value(st->Seek(arg(0).AsInt64(), TSeekOrigin(origin)));
      }
      case mCopyFrom: return Int64Value(st->CopyFrom(fsNeedObjectArg<TStream>(arg(0)), arg(1).AsInt64()));
      default: break;
    }
  } else if (On<TfsXMLItem>(ClassType)) {
    auto* item = Self<TfsXMLItem>(Instance);
    switch (m) {
      case mAddItem: item->AddItem(AdoptXMLItem(item, arg(0))); break;
      case mInsertItem: {
        // The index is converted in a statement of its own, since C++ leaves the order of
        // evaluating call arguments open. If the conversion raises, the element has not yet been
        // taken from its parent.
        const Integer index = arg(0).AsInteger();
        item->InsertItem(index, AdoptXMLItem(item, arg(1)));
        break;
      }
      case mClear: item->Clear(); break;
      case mAdd: return Obj(item->Add());
      case mFind: return Variant(item->Find(arg(0).AsString()));
      case mFindItem: return Obj(item->FindItem(arg(0).AsString()));
      case mRoot: return Obj(item->Root());
      case mItemsGet: {
        const Integer index = arg(0).AsInteger();
        // With three children, 0 to 2 are valid, and both -1 and 3 end in the list index error
        // before Items is reached.
        if (index < 0 || index >= item->Count()) ListIndexError(index);
        return Obj(item->Items(index));
      }
      case mPropGet: return Variant(item->GetProp(arg(0).AsString()));
      case mPropSet: item->SetProp(arg(0).AsString(), arg(1).AsString()); break;
      default: break;
    }
  } else if (On<TfsXMLDocument>(ClassType)) {
    auto* doc = Self<TfsXMLDocument>(Instance);
    switch (m) {
      // The document takes the stream by reference, so nil must be refused before the pointer is
      // followed.
      case mSaveToStream: doc->SaveToStream(*fsNeedObjectArg<TStream>(arg(0))); break;
      case mLoadFromStream: doc->LoadFromStream(*fsNeedObjectArg<TStream>(arg(0))); break;
      case mSaveToFile: doc->SaveToFile(arg(0).AsString()); break;
      case mLoadFromFile: doc->LoadFromFile(arg(0).AsString()); break;
      default: break;
    }
  } else if (On<TMemoryStream>(ClassType)) {
    auto* mem = Self<TMemoryStream>(Instance);
    switch (m) {
      case mClear: mem->Clear(); break;
      case mLoadFromStream: mem->LoadFromStream(fsNeedObjectArg<TStream>(arg(0))); break;
      case mLoadFromFile: mem->LoadFromFile(arg(0).AsString()); break;
      case mSaveToStream: mem->SaveToStream(fsNeedObjectArg<TStream>(arg(0))); break;
      case mSaveToFile: mem->SaveToFile(arg(0).AsString()); break;
      default: break;
    }
  }
  // Procedures end here with 0, a value the script has no use for.
  return result;
}

// Reads a property served by this module. A name that the branch of its class does not know gives
// 0.
Variant ClassesModule::TFunctions::GetProp(TObject* Instance, TClass ClassType, const String& PropName) {
  const TMember p = MemberOf(PropName);
  if (On<TStrings>(ClassType)) {
    auto* sl = Self<TStrings>(Instance);
    if (p == mCount) return Variant(sl->Count());
    if (p == mCommaText) return Variant(sl->CommaText());
    if (p == mText) return Variant(sl->Text());
  } else if (On<TStringList>(ClassType)) {
    auto* sorted = Self<TStringList>(Instance);
    // Passed as a number, in line with the enumeration registered for the script.
    if (p == mDuplicates) return Variant(int(sorted->Duplicates()));
    if (p == mSorted) return Variant(sorted->Sorted());
  } else if (On<TCollection>(ClassType)) {
    if (p == mCount) return Variant(Self<TCollection>(Instance)->Count());
  } else if (On<TList>(ClassType)) {
    if (p == mCount) return Variant(Self<TList>(Instance)->Count());
  } else if (On<TStream>(ClassType)) {
    auto* st = Self<TStream>(Instance);
    // Position and Size keep their 64 bits, although the script declares them as Longint.
    if (p == mPosition) return Int64Value(st->Position());
    if (p == mSize) return Int64Value(st->Size());
  } else if (On<TComponent>(ClassType)) {
    if (p == mOwner) return Obj(Self<TComponent>(Instance)->Owner());
  } else if (On<TfsXMLItem>(ClassType)) {
    auto* item = Self<TfsXMLItem>(Instance);
    switch (p) {
      // The pointer goes through quintptr, an integer of pointer size, so a number stored by
      // SetProp comes back the same.
      case mData: return Int64Value(Int64(reinterpret_cast<quintptr>(item->Data())));
      case mCount: return Variant(item->Count());
      case mName: return Variant(item->Name());
      // An element without a parent gives nil, wrapped like any other object.
      case mParent: return Obj(item->Parent());
      case mText: return Variant(item->Text());
      default: break;
    }
  } else if (On<TfsXMLDocument>(ClassType)) {
    if (p == mRoot) return Obj(Self<TfsXMLDocument>(Instance)->Root());
  }
  return Variant(0);
}

// Writes a property served by this module. An unknown name is ignored without an error, and a
// value of the wrong type fails in its conversion before the object is changed.
void ClassesModule::TFunctions::SetProp(TObject* Instance, TClass ClassType, const String& PropName,
                                        const Variant& Value) {
  const TMember p = MemberOf(PropName);
  if (On<TStrings>(ClassType)) {
    auto* sl = Self<TStrings>(Instance);
    if (p == mCommaText) sl->SetCommaText(Value.AsString());
    if (p == mText) sl->SetText(Value.AsString());
  } else if (On<TStringList>(ClassType)) {
    auto* sorted = Self<TStringList>(Instance);
    if (p == mDuplicates) {
      const int d = Value.AsInteger();
      // The number comes from the script and may be anything; the limits are tested before the
      // cast, so -1 or 3 raises and the list keeps its old setting.
      if (d < dupIgnore || d > dupError) fsRangeError();
      sorted->SetDuplicates(TDuplicates(d));
    } else if (p == mSorted) {
      sorted->SetSorted(Value.AsBoolean());
    }
  } else if (On<TStream>(ClassType)) {
    // Converted at 64 bits, to match what GetProp hands out for the same property.
    if (p == mPosition) Self<TStream>(Instance)->SetPosition(Value.AsInt64());
  } else if (On<TfsXMLItem>(ClassType)) {
    auto* item = Self<TfsXMLItem>(Instance);
    // Data is the user's: a number kept where the element keeps a pointer
    if (p == mData) item->SetData(reinterpret_cast<void*>(quintptr(Value.AsInt64())));
    if (p == mName) item->SetName(Value.AsString());
    if (p == mText) item->SetText(Value.AsString());
  }
}

// The caller owns the module returned. It must be kept for as long as the script may use the
// registered members, since their handlers point into it.
std::unique_ptr<TfsRTTIModule> fsCreateClassesFunctions(TfsScript* AScript) {
  return std::make_unique<ClassesModule::TFunctions>(AScript);
}
