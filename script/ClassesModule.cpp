#include "script/ClassesModule.h"

#include "script/ClassBindings.h"
#include "script/ScriptConsts.h"
#include "script/ValueBounds.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"

#include <algorithm>

namespace {

// The object a member is called on; a member of a class reached without an
// object (a class-level call other than a constructor) has none to work on.
template <typename T>
T* Self(TObject* Instance) {
  if (!Instance) VariantErrors::CastError(varNull, varInteger);
  return As<T>(Instance);
}

// The class a constructor builds: the class in front of the member when it
// descends from the class the constructor is registered on, else that one.
TClass ClassToBuild(TClass InFront, TClass Registered) {
  return InFront && InFront->InheritsFrom(Registered) ? InFront : Registered;
}

Variant Obj(TObject* o) { return VarFromObject(o); }
Variant Int64Value(Int64 v) { return Variant(static_cast<long long>(v)); }

QByteArray Latin1Bytes(const String& S, Int64 Count) {
  QByteArray b = S.toLatin1();
  if (Count < b.size()) b.truncate(int(std::max<Int64>(Count, 0)));
  return b;
}

}  // namespace

TfsClassesFunctions::TfsClassesFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* s = AScript;
  auto call = [this](TObject* i, TClass c, const String& m, TfsMethodHelper* h) { return CallMethod(i, c, m, h); };
  auto get = [this](TObject* i, TClass c, const String& p) { return GetProp(i, c, p); };
  auto set = [this](TObject* i, TClass c, const String& p, const Variant& v) { SetProp(i, c, p, v); };
  const TfsCallMethodNewEvent onCall = call;
  const TfsGetValueEvent onGet = get;
  const TfsSetValueEvent onSet = set;

  const String integer = QStringLiteral("Integer");
  static const struct {
    const char* Name;
    int Value;
  } consts[] = {{"fmCreate", 65280},      {"fmOpenRead", 0},        {"fmOpenWrite", 1},      {"fmOpenReadWrite", 2},
                {"fmShareExclusive", 16}, {"fmShareDenyWrite", 32}, {"fmShareDenyNone", 64}, {"soFromBeginning", 0},
                {"soFromCurrent", 1},     {"soFromEnd", 2}};
  for (const auto& c : consts) s->AddConst(QString::fromLatin1(c.Name), integer, Variant(c.Value));
  s->AddEnum(QStringLiteral("TDuplicates"), QStringLiteral("dupIgnore, dupAccept, dupError"));
  s->AddEnum(QStringLiteral("TPrinterOrientation"), QStringLiteral("poPortrait, poLandscape"));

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
    c->AddProperty(QStringLiteral("Count"), integer, onGet);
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
    c->AddIndexProperty(QStringLiteral("Values"), QStringLiteral("String"), QStringLiteral("string"), onCall);
    c->AddDefaultProperty(QStringLiteral("Strings"), integer, QStringLiteral("string"), onCall);
  }
  if (TfsClassVariable* c = s->AddClass(TStringList::StaticClass(), QStringLiteral("TStrings"))) {
    c->AddMethod(QStringLiteral("function Find(s: String; var Index: Integer): Boolean"), onCall);
    c->AddMethod(QStringLiteral("procedure Sort"), onCall);
    c->AddProperty(QStringLiteral("Duplicates"), QStringLiteral("TDuplicates"), onGet, onSet);
    c->AddProperty(QStringLiteral("Sorted"), QStringLiteral("Boolean"), onGet, onSet);
  }
  if (TfsClassVariable* c = s->AddClass(TStream::StaticClass(), QStringLiteral("TObject"))) {
    c->AddMethod(QStringLiteral("function Read(var Buffer: string; Count: Longint): Longint"), onCall);
    c->AddMethod(QStringLiteral("function Write(Buffer: string; Count: Longint): Longint"), onCall);
    c->AddMethod(QStringLiteral("function Seek(Offset: Longint; Origin: Word): Longint"), onCall);
    c->AddMethod(QStringLiteral("function CopyFrom(Source: TStream; Count: Longint): Longint"), onCall);
    c->AddProperty(QStringLiteral("Position"), QStringLiteral("Longint"), onGet, onSet);
    c->AddProperty(QStringLiteral("Size"), QStringLiteral("Longint"), onGet);
  }
  if (TfsClassVariable* c = s->AddClass(TFileStream::StaticClass(), QStringLiteral("TStream")))
    c->AddConstructor(QStringLiteral("constructor Create(Filename: String; Mode: Word)"), onCall);
  // The memory stream's own ancestor is bound under the stream's members.
  s->AddClass(TCustomMemoryStream::StaticClass(), QStringLiteral("TStream"));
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
}

Variant TfsClassesFunctions::CallMethod(TObject* Instance, TClass ClassType, const String& MethodName,
                                        TfsMethodHelper* Caller) {
  Variant result(0);
  auto arg = [Caller](int i) { return Caller->GetVParam(i); };
  const String& m = MethodName;
  auto is = [&m](const char* name) { return m == QLatin1String(name); };

  if (is("CREATE")) {
    // Constructors: the class in front of the member is built by its own
    // virtual constructor; a file stream takes its file and mode.
    TClass cls = ClassType;
    if (cls && cls->InheritsFrom(TFileStream::StaticClass()))
      return Obj(new TFileStream(arg(0).AsString(), Word(arg(1).AsInteger())));
    if (cls && cls->InheritsFrom(TComponent::StaticClass())) return Obj(cls->Create(fsObjectArg<TComponent>(arg(0))));
    return Obj(ClassToBuild(cls, TObject::StaticClass())->Create(nullptr));
  }

  // Free on nil does nothing, as the original's Free; any other member needs
  // an object.
  if (!Instance && is("FREE")) return result;
  Self<TObject>(Instance);

  if (auto* list = dynamic_cast<TStringList*>(Instance); list && (is("FIND") || is("SORT"))) {
    if (is("SORT")) {
      list->Sort();
    } else {
      int index = 0;
      result = Variant(list->Find(arg(0).AsString(), index));
      Caller->SetVParam(1, Variant(index));
    }
    return result;
  }

  if (is("FREE")) {
    delete Instance;
  } else if (is("CLASSNAME")) {
    result = Variant(Instance->ClassName());
  } else if (is("ASSIGN")) {
    Self<TPersistent>(Instance)->Assign(fsNeedObjectArg<TPersistent>(arg(0)));
  } else if (auto* col = dynamic_cast<TCollection*>(Instance)) {
    if (is("CLEAR"))
      col->Clear();
    else if (is("ITEMS.GET"))
      result = Obj(col->Items(arg(0).AsInteger()));
  } else if (auto* list = dynamic_cast<TList*>(Instance)) {
    if (is("ADD"))
      result = Variant(list->Add(fsValueToObject(arg(0))));
    else if (is("CLEAR"))
      list->Clear();
    else if (is("DELETE"))
      list->Delete(arg(0).AsInteger());
    else if (is("INDEXOF"))
      result = Variant(list->IndexOf(fsValueToObject(arg(0))));
    else if (is("INSERT"))
      list->Insert(arg(0).AsInteger(), fsValueToObject(arg(1)));
    else if (is("REMOVE"))
      result = Variant(list->Remove(fsValueToObject(arg(0))));
    else if (is("ITEMS.GET"))
      result = Obj(static_cast<TObject*>(list->Items(arg(0).AsInteger())));
    else if (is("ITEMS.SET"))
      list->SetItems(arg(0).AsInteger(), fsValueToObject(arg(1)));
  } else if (auto* sl = dynamic_cast<TStrings*>(Instance)) {
    if (is("ADD"))
      result = Variant(sl->Add(arg(0).AsString()));
    else if (is("ADDOBJECT"))
      result = Variant(sl->AddObject(arg(0).AsString(), fsValueToObject(arg(1))));
    else if (is("CLEAR"))
      sl->Clear();
    else if (is("DELETE"))
      sl->Delete(arg(0).AsInteger());
    else if (is("INDEXOF"))
      result = Variant(sl->IndexOf(arg(0).AsString()));
    else if (is("INDEXOFNAME"))
      result = Variant(sl->IndexOfName(arg(0).AsString()));
    else if (is("INDEXOFOBJECT"))
      result = Variant(sl->IndexOfObject(fsValueToObject(arg(0))));
    else if (is("INSERT"))
      sl->Insert(arg(0).AsInteger(), arg(1).AsString());
    else if (is("INSERTOBJECT"))
      sl->InsertObject(arg(0).AsInteger(), arg(1).AsString(), fsValueToObject(arg(2)));
    else if (is("LOADFROMFILE"))
      sl->LoadFromFile(arg(0).AsString());
    else if (is("LOADFROMSTREAM"))
      sl->LoadFromStream(fsNeedObjectArg<TStream>(arg(0)));
    else if (is("SAVETOFILE"))
      sl->SaveToFile(arg(0).AsString());
    else if (is("SAVETOSTREAM"))
      sl->SaveToStream(fsNeedObjectArg<TStream>(arg(0)));
    else if (is("MOVE"))
      sl->Move(arg(0).AsInteger(), arg(1).AsInteger());
    else if (is("NAMES.GET"))
      result = Variant(sl->Names(arg(0).AsInteger()));
    else if (is("OBJECTS.GET"))
      result = Obj(sl->Objects(arg(0).AsInteger()));
    else if (is("OBJECTS.SET"))
      sl->SetObjects(arg(0).AsInteger(), fsValueToObject(arg(1)));
    else if (is("VALUES.GET"))
      result = Variant(sl->Values(arg(0).AsString()));
    else if (is("VALUES.SET"))
      sl->SetValues(arg(0).AsString(), arg(1).AsString());
    else if (is("STRINGS.GET"))
      result = Variant(sl->Strings(arg(0).AsInteger()));
    else if (is("STRINGS.SET"))
      sl->SetStrings(arg(0).AsInteger(), arg(1).AsString());
  } else if (auto* st = dynamic_cast<TStream*>(Instance)) {
    auto* mem = dynamic_cast<TMemoryStream*>(Instance);
    if (is("READ")) {
      // No more is taken than the stream holds from here (a count may be
      // any number), nor than a text of a script may hold.
      const Int64 count = std::clamp<Int64>(arg(1).AsInt64(), 0, std::max<Int64>(st->Size() - st->Position(), 0));
      fsCheckTextLength(count);
      QByteArray bytes(int(count), '\0');
      const Int64 n = count > 0 ? st->Read(bytes.data(), count) : 0;
      bytes.truncate(int(n));
      Caller->SetVParam(0, Variant(String::fromLatin1(bytes)));
      result = Variant(Integer(n));
    } else if (is("WRITE")) {
      const QByteArray bytes = Latin1Bytes(arg(0).AsString(), arg(1).AsInt64());
      result = Variant(Integer(st->Write(bytes.constData(), bytes.size())));
    } else if (is("SEEK")) {
      const int origin = arg(1).AsInteger();
      if (origin < soBeginning || origin > soEnd) fsRangeError();
      result = Int64Value(st->Seek(arg(0).AsInt64(), TSeekOrigin(origin)));
    } else if (is("COPYFROM")) {
      result = Int64Value(st->CopyFrom(fsNeedObjectArg<TStream>(arg(0)), arg(1).AsInt64()));
    } else if (mem && is("CLEAR")) {
      mem->Clear();
    } else if (mem && is("LOADFROMSTREAM")) {
      mem->LoadFromStream(fsNeedObjectArg<TStream>(arg(0)));
    } else if (mem && is("LOADFROMFILE")) {
      mem->LoadFromFile(arg(0).AsString());
    } else if (mem && is("SAVETOSTREAM")) {
      mem->SaveToStream(fsNeedObjectArg<TStream>(arg(0)));
    } else if (mem && is("SAVETOFILE")) {
      mem->SaveToFile(arg(0).AsString());
    }
  }
  return result;
}

Variant TfsClassesFunctions::GetProp(TObject* Instance, TClass ClassType, const String& PropName) {
  const String& p = PropName;
  auto is = [&p](const char* name) { return p == QLatin1String(name); };
  TObject* o = Self<TObject>(Instance);
  if (auto* col = dynamic_cast<TCollection*>(o)) {
    if (is("COUNT")) return Variant(col->Count());
  } else if (auto* list = dynamic_cast<TList*>(o)) {
    if (is("COUNT")) return Variant(list->Count());
  } else if (auto* sl = dynamic_cast<TStrings*>(o)) {
    auto* sorted = dynamic_cast<TStringList*>(o);
    if (is("COMMATEXT")) return Variant(sl->CommaText());
    if (is("COUNT")) return Variant(sl->Count());
    if (is("TEXT")) return Variant(sl->Text());
    if (sorted && is("DUPLICATES")) return Variant(int(sorted->Duplicates()));
    if (sorted && is("SORTED")) return Variant(sorted->Sorted());
  } else if (auto* st = dynamic_cast<TStream*>(o)) {
    if (is("POSITION")) return Int64Value(st->Position());
    if (is("SIZE")) return Int64Value(st->Size());
  } else if (auto* c = dynamic_cast<TComponent*>(o)) {
    if (is("OWNER")) return Obj(c->Owner());
  }
  return Variant(0);
}

void TfsClassesFunctions::SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value) {
  const String& p = PropName;
  auto is = [&p](const char* name) { return p == QLatin1String(name); };
  TObject* o = Self<TObject>(Instance);
  if (auto* sl = dynamic_cast<TStrings*>(o)) {
    auto* sorted = dynamic_cast<TStringList*>(o);
    if (is("COMMATEXT")) {
      sl->SetCommaText(Value.AsString());
    } else if (is("TEXT")) {
      sl->SetText(Value.AsString());
    } else if (sorted && is("DUPLICATES")) {
      const int d = Value.AsInteger();
      if (d < dupIgnore || d > dupError) fsRangeError();
      sorted->SetDuplicates(TDuplicates(d));
    } else if (sorted && is("SORTED")) {
      sorted->SetSorted(Value.AsBoolean());
    }
  } else if (auto* st = dynamic_cast<TStream*>(o)) {
    if (is("POSITION")) st->SetPosition(Value.AsInt64());
  }
}

std::unique_ptr<TfsRTTIModule> fsCreateClassesFunctions(TfsScript* AScript) {
  return std::make_unique<TfsClassesFunctions>(AScript);
}
