// Class bindings, member items and designators on a test host class.

#include "script_fixture.h"
#include "tree_builder_fixture.h"

#include "platform/rtl/TypInfo.h"

#include <QList>

using namespace tb;

namespace {

// Publishes nothing, so the members a script sees are those that the fixture binds by hand.
// Constructed is static and goes on counting from test to test, which is why a test compares it
// with a value taken beforehand.
class TTestHost : public TComponent {
  RTL_CLASS(TTestHost, TComponent)
 public:
  explicit TTestHost(TComponent* AOwner) : TComponent(AOwner) { ++Constructed; }

  int Count = 0;
  bool Active = false;
  String Caption;
  QList<String> Items{QStringLiteral("zero"), QStringLiteral("one")};
  int Pixels[3][3] = {};
  // An empty function means that no handler is installed, and the event test checks just that.
  std::function<void(TObject*)> OnChange;
  static inline int Constructed = 0;
};

// A program's data module: AddComponent takes it for a form-like component.
class TAppModule : public TDataModule {
  RTL_CLASS(TAppModule, TDataModule)
 public:
  explicit TAppModule(TComponent* AOwner) : TDataModule(AOwner) {}
};

// The ordinals run from 0, so the value 2 written through a script property is kLarge.
enum TKind { kNone, kSmall, kLarge };
// The ordinal is the bit number in a TStyles value: stBold counts 1 and stItalic 2, so 3 stands
// for both.
enum TStyle { stBold, stItalic };
using TStyles = TSet<TStyle>;

}  // namespace

// The names follow the order of the enumerators, so kLarge is third for ordinal 2. The unnamed
// namespace is closed around these macros and opened again after them.
RTL_ENUM_INFO(TKind, "kNone", "kSmall", "kLarge")
RTL_ENUM_INFO(TStyle, "stBold", "stItalic")
RTL_SET_INFO(TStyles, TStyle)

namespace {

using TCountEvent = std::function<void(TObject* Sender, int Count)>;

// A host class that publishes its properties.
class TPublishedHost : public TComponent {
  RTL_CLASS(TPublishedHost, TComponent)
 public:
  explicit TPublishedHost(TComponent* AOwner) : TComponent(AOwner) {}
  // Each entry pairs a getter with a setter, and their value type decides the script type: int is
  // expected as fvtInt, Int64 as fvtInt64 and QChar as fvtChar. A new entry also changes the
  // member table and the counts in PublishedPropertiesAreBoundByKind.
  RTL_PUBLISH_CODE(Fields) {
    P.template Prop<TPublishedHost>(
        "Count", [](TPublishedHost* h) { return h->Count; }, [](TPublishedHost* h, int v) { h->Count = v; });
    P.template Prop<TPublishedHost>(
        "Active", [](TPublishedHost* h) { return h->Active; }, [](TPublishedHost* h, bool v) { h->Active = v; });
    P.template Prop<TPublishedHost>(
        "Caption", [](TPublishedHost* h) { return h->Caption; },
        [](TPublishedHost* h, const String& v) { h->Caption = v; });
    P.template Prop<TPublishedHost>(
        "Ratio", [](TPublishedHost* h) { return h->Ratio; }, [](TPublishedHost* h, double v) { h->Ratio = v; });
    P.template Prop<TPublishedHost>(
        "Big", [](TPublishedHost* h) { return h->Big; }, [](TPublishedHost* h, Int64 v) { h->Big = v; });
    P.template Prop<TPublishedHost>(
        "Letter", [](TPublishedHost* h) { return h->Letter; }, [](TPublishedHost* h, QChar v) { h->Letter = v; });
    P.template Prop<TPublishedHost>(
        "Kind", [](TPublishedHost* h) { return h->Kind; }, [](TPublishedHost* h, TKind v) { h->Kind = v; });
    P.template Prop<TPublishedHost>(
        "Styles", [](TPublishedHost* h) { return h->Styles; }, [](TPublishedHost* h, TStyles v) { h->Styles = v; });
    P.template Prop<TPublishedHost>(
        "Data", [](TPublishedHost* h) { return h->Data; }, [](TPublishedHost* h, const Variant& v) { h->Data = v; });
    P.template Prop<TPublishedHost>(
        "Child", [](TPublishedHost* h) { return h->Child; }, [](TPublishedHost* h, TComponent* v) { h->Child = v; });
  }
  // The two events differ in type on purpose. TNotifyEvent has an adapter from the start, while
  // OnCount becomes a member only while one is registered for TCountEvent.
  RTL_EVENT(TNotifyEvent, OnChange)
  RTL_EVENT(TCountEvent, OnCount)

  int Count = 0;
  bool Active = false;
  String Caption;
  double Ratio = 0;
  Int64 Big = 0;
  QChar Letter{u'a'};
  TKind Kind = kNone;
  TStyles Styles;
  Variant Data;
  TComponent* Child = nullptr;
};

// A notify-event adapter that installs itself through the published event.
class TPublishedNotifyEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  // The lambda is turned into a TNotifyEvent before it goes into std::any, since std::any is read
  // back by exact type and would otherwise hold the closure's own type. The closure keeps this, so
  // the adapter must live as long as the handler is installed.
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TNotifyEvent([this](TObject* Sender) {
                           Variant params = VarArrayOf({VarFromObject(Sender)});
                           CallHandler(params);
                         })));
  }
};

// Its class is never bound to the program, so that AddComponent has a component to pass over.
class TPlainComponent : public TComponent {
  RTL_CLASS(TPlainComponent, TComponent)
 public:
  explicit TPlainComponent(TComponent* AOwner) : TComponent(AOwner) {}
};

// The notify-event adapter of the test host.
class TTestNotifyEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  // Sets the host's field directly instead of using a property table. It answers false for another
  // kind of instance or another event name, and then changes nothing.
  bool Install(const String& PropName) override {
    auto* host = dynamic_cast<TTestHost*>(Instance());
    if (!host || PropName.compare(QLatin1String("OnChange"), Qt::CaseInsensitive) != 0) return false;
    // The closure calls back into this adapter, so the adapter must outlive it or the field must
    // be cleared first.
    host->OnChange = [this](TObject* Sender) {
      // The handler's arguments travel as one Variant array, here with the sender as its single
      // element.
      Variant params = VarArrayOf({VarFromObject(Sender)});
      CallHandler(params);
    };
    return true;
  }
};

// Binds TComponent and TTestHost by hand and puts one live object into the program as Host. The
// binding handlers write to calls and needResult, where the tests read how they were called.
class ScriptBinding : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    TfsScript* p = prog.get();
    // The ancestor is given by name. TComponent is bound before TTestHost, which names it as its
    // ancestor and finds Level through it.
    component = p->AddClass(TComponent::StaticClass(), QStringLiteral("TPersistent"));
    // Level is kept in the component's Tag, so a test can check a write on the C++ side.
    component->AddProperty(
        QStringLiteral("Level"), QStringLiteral("Integer"),
        [](TObject* o, TClass, const String&) { return Variant(int(static_cast<TComponent*>(o)->Tag())); },
        [](TObject* o, TClass, const String&, const Variant& v) {
          static_cast<TComponent*>(o)->SetTag(v.AsInteger());
        });
    // Has no setter, which makes it read-only. The constant -1 shows at once if a lookup takes
    // this Count instead of the host's own.
    component->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"),
                           [](TObject*, TClass, const String&) { return Variant(-1); });
    host = p->AddClass(TTestHost::StaticClass(), QStringLiteral("TComponent"));
    // A constructor is called with no instance: the class to create arrives in cls and the
    // script's argument, the owner, in params[0]. The name comes in upper case whatever the script
    // wrote.
    host->AddConstructor(QStringLiteral("constructor Create(AOwner: TComponent)"),
                         TfsCallMethodEvent([](TObject* inst, TClass cls, const String& name, Variant& params) {
                           EXPECT_EQ(inst, nullptr);
                           EXPECT_EQ(name, QStringLiteral("CREATE"));
                           return VarFromObject(cls->Create(fsValueToObject(params[0])));
                         }));
    host->AddProperty(
        QStringLiteral("Count"), QStringLiteral("Integer"),
        [](TObject* o, TClass, const String& name) {
          EXPECT_EQ(name, QStringLiteral("COUNT"));
          return Variant(static_cast<TTestHost*>(o)->Count);
        },
        [](TObject* o, TClass, const String&, const Variant& v) { static_cast<TTestHost*>(o)->Count = v.AsInteger(); });
    // The getter answers the number 1 or 0 on purpose, so the property test can show that the
    // declared type turns it into a Boolean.
    host->AddProperty(
        QStringLiteral("Active"), QStringLiteral("Boolean"),
        [](TObject* o, TClass, const String&) { return Variant(static_cast<TTestHost*>(o)->Active ? 1 : 0); },
        [](TObject* o, TClass, const String&, const Variant& v) {
          static_cast<TTestHost*>(o)->Active = v.AsBoolean();
        });
    // The Ex form also passes the property helper to both handlers; they have no use for it here.
    host->AddPropertyEx(
        QStringLiteral("Caption"), QStringLiteral("String"),
        [](TObject* o, TClass, const String&, TfsPropertyHelper*) {
          return Variant(static_cast<TTestHost*>(o)->Caption);
        },
        [](TObject* o, TClass, const String&, const Variant& v, TfsPropertyHelper*) {
          static_cast<TTestHost*>(o)->Caption = v.AsString();
        });
    // One handler serves reads and writes, told apart by the end of the name. The indexes come
    // first and the new value last: writing 9 to Pixels[1, 2] passes 1, 2, 9. Both indexes must be
    // 0 to 2, the bounds of the C++ array.
    host->AddIndexProperty(QStringLiteral("Pixels"), QStringLiteral("Integer, Integer"), QStringLiteral("Integer"),
                           TfsCallMethodEvent([this](TObject* o, TClass, const String& name, Variant& params) {
                             calls.append(name);
                             auto* h = static_cast<TTestHost*>(o);
                             // A reference, so that the assignment below changes the host's array
                             // and the return gives the cell's new content.
                             int& cell = h->Pixels[params[0].AsInteger()][params[1].AsInteger()];
                             if (name.endsWith(QLatin1String(".SET"))) cell = params[2].AsInteger();
                             return Variant(cell);
                           }));
    // Does the same through a method helper instead of a parameter array: parameter 0 is the index
    // and, for a write, parameter 1 the text. A read past the end gives an empty string through
    // value(), but a write needs an index that exists.
    host->AddDefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("String"),
                             TfsCallMethodNewEvent([this](TObject* o, TClass, const String& name, TfsMethodHelper* m) {
                               calls.append(name);
                               auto* h = static_cast<TTestHost*>(o);
                               const int i = m->GetVParam(0).AsInteger();
                               if (name == QLatin1String("ITEMS.SET")) h->Items[i] = m->GetVParam(1).AsString();
                               return Variant(h->Items.value(i));
                             }));
    host->AddMethod(QStringLiteral("procedure Swap(var a, b: Variant)"),
                    TfsCallMethodEvent([](TObject*, TClass, const String&, Variant& params) {
                      // The first value is copied before slot 0 is overwritten, or both slots
                      // would end up with the second. Both parameters are declared var, so what is
                      // left in params goes back to the caller's variables.
                      const Variant t = params[0];
                      VarArrayPut(params, params[1], {0});
                      VarArrayPut(params, t, {1});
                      return Variant();
                    }));
    // Notes whether the caller wants the result. The flag starts as true, so the later check for
    // false proves that a call statement really reached this handler.
    host->AddMethod(QStringLiteral("function Touch: Boolean"),
                    TfsCallMethodNewEvent([this](TObject*, TClass, const String&, TfsMethodHelper* m) {
                      needResult = m->NeedResult();
                      return Variant(true);
                    }));
    // An event takes two functions: the first makes the adapter for an object and a script
    // routine, the second removes the installed handler and tells whether it knew the event.
    host->AddEvent(
        QStringLiteral("OnChange"),
        [](TObject* o, TfsProcVariable* h) -> std::unique_ptr<TfsCustomEvent> {
          return std::make_unique<TTestNotifyEvent>(o, h);
        },
        [](TObject* o, const String& name) {
          auto* h = dynamic_cast<TTestHost*>(o);
          if (!h || name.compare(QLatin1String("OnChange"), Qt::CaseInsensitive) != 0) return false;
          h->OnChange = nullptr;
          return true;
        });
    // Owned by the fixture's owner component, so the tests never delete it.
    object = new TTestHost(&owner);
    p->AddObject(QStringLiteral("Host"), object);
    hostVar = p->Find(QStringLiteral("Host"));
  }

  // Looks a member up without regard to case, in the ancestors too, and gives null for an unknown
  // name.
  TfsCustomHelper* M(const char* name) { return host->Find(QString::fromLatin1(name)); }

  TComponent owner{nullptr};
  TfsClassVariable* component = nullptr;
  TfsClassVariable* host = nullptr;
  TTestHost* object = nullptr;
  TfsCustomVariable* hostVar = nullptr;
  QStringList calls;
  bool needResult = true;
};

}  // namespace

TEST_F(ScriptBinding, ConstructorMakesAnInstanceAndABareClassIsNoValue) {
  TfsScript* p = prog.get();
  // SetUp has already made one host, and earlier tests may have made more, so only the difference
  // counts.
  const int before = TTestHost::Constructed;
  // The empty first list belongs to the class step; the constructor step takes the owner.
  std::unique_ptr<TfsDesignator> create(Path(p, {host, M("create")}, {{}, {Expr(p, {VarFromObject(&owner)})}}));
  EXPECT_EQ(create->Typ(), fvtClass);
  EXPECT_EQ(create->TypeName(), QStringLiteral("TTestHost"));
  // Reading the value is what runs the constructor. The type questions above made nothing, as the
  // count of one shows. The new object belongs to owner and is not deleted here.
  TObject* made = create->GetValue().AsObject();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassName(), QStringLiteral("TTestHost"));
  EXPECT_EQ(static_cast<TComponent*>(made)->Owner(), &owner);
  EXPECT_EQ(TTestHost::Constructed, before + 1);

  // a bare class value makes nothing and is an error
  std::unique_ptr<TfsDesignator> bare(Path(p, {host}));
  // Caught by hand instead of with EXPECT_THROW so that the message can be checked too.
  // ADD_FAILURE reports the case where nothing is thrown.
  try {
    bare->GetValue();
    ADD_FAILURE();
  } catch (const EfsError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Class TTestHost cannot be used as a value: call its constructor"));
  }
  EXPECT_EQ(TTestHost::Constructed, before + 1);

  // a type cast returns its argument unchanged, each time
  std::unique_ptr<TfsDesignator> cast(Path(p, {host}, {{Expr(p, {hostVar})}}));
  // Read twice to show that a cast keeps no state between reads and makes no new object.
  EXPECT_EQ(cast->GetValue().AsObject(), object);
  EXPECT_EQ(cast->GetValue().AsObject(), object);
}

TEST_F(ScriptBinding, PropertiesThroughHandlers) {
  TfsScript* p = prog.get();
  std::unique_ptr<TfsDesignator> count(Path(p, {hostVar, M("count")}));
  // The field changes after the designator was built, so the read must go to the object and not to
  // a value kept earlier.
  object->Count = 5;
  EXPECT_EQ(count->GetValue().AsInteger(), 5);
  count->SetValue(Variant(8));
  EXPECT_EQ(object->Count, 8);

  // Boolean items read as Booleans whatever the handler answers
  std::unique_ptr<TfsDesignator> active(Path(p, {hostVar, M("ACTIVE")}));
  object->Active = true;
  // The type is checked apart from the value, because the handler's plain 1 would pass as true as
  // well.
  EXPECT_EQ(active->GetValue().VType(), varBoolean);
  EXPECT_TRUE(active->GetValue().AsBoolean());
  active->SetValue(Variant(false));
  EXPECT_FALSE(object->Active);

  // read-only property: writes are ignored
  EXPECT_TRUE(component->Find(QStringLiteral("Count"))->IsReadOnly());

  // the class's own member comes before the ancestor's of the same name;
  // the ancestor's other members are found through it
  EXPECT_EQ(host->Find(QStringLiteral("Count")), M("count"));
  // Both lookups must give the same helper, not a copy made for the descendant.
  EXPECT_EQ(host->Find(QStringLiteral("Level")), component->Find(QStringLiteral("Level")));
  std::unique_ptr<TfsDesignator> tag(Path(p, {hostVar, M("level")}));
  // The setter belongs to the TComponent binding but works on the TTestHost object, whose Tag it
  // changes.
  tag->SetValue(Variant(77));
  EXPECT_EQ(object->Tag(), 77);
  EXPECT_EQ(host->Find(QStringLiteral("Nothing")), nullptr);
}

TEST_F(ScriptBinding, IndexedAndDefaultProperties) {
  TfsScript* p = prog.get();
  std::unique_ptr<TfsDesignator> px(
      Path(p, {hostVar, M("Pixels")}, {{}, {Const(p, Variant(1)), Const(p, Variant(2))}}));
  // The write must not read the cell first: the call list below has exactly one SET, followed by
  // the GET of the next line.
  px->SetValue(Variant(9));
  EXPECT_EQ(object->Pixels[1][2], 9);
  EXPECT_EQ(px->GetValue().AsInteger(), 9);
  EXPECT_EQ(calls, QStringList({QStringLiteral("PIXELS.SET"), QStringLiteral("PIXELS.GET")}));
  // The declaration gives only types for the indexes, so the parameters get names made from their
  // positions.
  EXPECT_EQ(M("Pixels")->Params(0)->Name(), QStringLiteral("p0"));
  EXPECT_EQ(M("Pixels")->Params(1)->Name(), QStringLiteral("p1"));

  // Emptied so that the next comparison sees only the calls for Items.
  calls.clear();
  // An ASSERT, because the property found here is used as a step in the next path.
  ASSERT_EQ(host->DefProperty(), M("Items"));
  std::unique_ptr<TfsDesignator> item(Path(p, {hostVar, host->DefProperty()}, {{}, {Const(p, Variant(1))}}));
  EXPECT_EQ(item->GetValue().AsString(), QStringLiteral("one"));
  item->SetValue(Variant(QStringLiteral("uno")));
  EXPECT_EQ(object->Items[1], QStringLiteral("uno"));
  EXPECT_EQ(calls, QStringList({QStringLiteral("ITEMS.GET"), QStringLiteral("ITEMS.SET")}));
  // a class registered later under an ancestor takes over its default property
  TfsClassVariable* sub = p->AddClass(TAppModule::StaticClass(), QStringLiteral("TTestHost"));
  // The ancestor is taken from the name given: the C++ base of TAppModule is TDataModule, yet it
  // gets the default property of TTestHost.
  EXPECT_EQ(sub->DefProperty(), host->DefProperty());
  // A class can be bound only once; the second attempt answers null.
  EXPECT_EQ(p->AddClass(TAppModule::StaticClass(), QStringLiteral("TTestHost")), nullptr);
}

TEST_F(ScriptBinding, VarParametersAndNeedResult) {
  TfsScript* p = prog.get();
  // Both variables are Variants, as the swap puts a text where a number was and the other way
  // round.
  TfsVariable* a = Var(p, "a", fvtVariant, Variant(1));
  TfsVariable* b = Var(p, "b", fvtVariant, Variant(QStringLiteral("x")));
  std::unique_ptr<TfsDesignator> swap(Path(p, {hostVar, M("Swap")}, {{}, {Expr(p, {a}), Expr(p, {b})}}));
  // The value itself is of no interest; reading it runs the method. From a = 1 and b = "x" the
  // write-back leaves a = "x" and b = 1.
  swap->GetValue();
  EXPECT_EQ(a->GetValue().AsString(), QStringLiteral("x"));
  EXPECT_EQ(b->GetValue().AsInteger(), 1);
  // an argument that is no variable ignores the write-back
  std::unique_ptr<TfsDesignator> swap2(Path(p, {hostVar, M("Swap")}, {{}, {Const(p, Variant(3)), Expr(p, {b})}}));
  // The call is Swap(3, b) with b = 1. The constant cannot take the 1, but b still receives the 3.
  swap2->GetValue();
  EXPECT_EQ(b->GetValue().AsInteger(), 3);

  // As a statement the call has nobody to take its result, and the method must be told so. The
  // expression further down makes the same call and does need the result.
  p->Statement()->Add(Call(p, Path(p, {hostVar, M("Touch")})));
  p->Execute();
  EXPECT_FALSE(needResult);
  std::unique_ptr<TfsExpression> e(Expr(p, {Path(p, {hostVar, M("Touch")})}));
  e->GetValue();
  EXPECT_TRUE(needResult);
}

TEST_F(ScriptBinding, EventsInstallScriptRoutines) {
  TfsScript* p = prog.get();
  TfsVariable* fired = Var(p, "fired", fvtInt, Variant(0));
  // procedure Changed(Sender: TObject); begin fired := fired + 1 end;
  TfsProcVariable* handler = Routine(p, "Changed", fvtVariant, String(), false);
  // The routine's one parameter matches the single element that the adapter puts into its array.
  Param(handler, "Sender", fvtClass, QStringLiteral("TObject"));
  // The statement is built in the routine's own program, while the variable it changes belongs to
  // the outer one.
  handler->Prog()->Statement()->Add(
      Assign(handler->Prog(), fired, Expr(handler->Prog(), {fired, Op{"+"}, Variant(1)})));

  std::unique_ptr<TfsDesignator> ev(Path(p, {hostVar, M("OnChange")}));
  EXPECT_EQ(ev->GetValue().AsString(), String());
  // The handler is assigned by the routine's name, as text. That makes an adapter through the
  // factory given to AddEvent and installs it in the host.
  ev->SetValue(Variant(QStringLiteral("Changed")));
  // Calling an empty std::function throws, so the test stops here if nothing was installed.
  ASSERT_TRUE(bool(object->OnChange));
  // Fired twice to show that the handler stays in place after its first call.
  object->OnChange(object);
  object->OnChange(object);
  EXPECT_EQ(fired->GetValue().AsInteger(), 2);
  // The text 0 stands for no handler and empties the host's field again.
  ev->SetValue(Variant(QStringLiteral("0")));
  EXPECT_FALSE(bool(object->OnChange));

  // One name is unknown, the other exists but is a variable. Both must fail in the same way.
  for (const char* bad : {"Missing", "fired"}) {
    try {
      ev->SetValue(Variant(QString::fromLatin1(bad)));
      ADD_FAILURE() << bad;
    } catch (const EfsError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Event handler must be a procedure"));
    }
  }
}

TEST_F(ScriptBinding, IntegersAreNeverObjects) {
  TfsScript* p = prog.get();
  // The variable may hold any type, so only at run time does it turn out that 12345 is no object.
  // It must be refused and never used as an address.
  TfsVariable* n = Var(p, "n", fvtVariant, Variant(12345));
  std::unique_ptr<TfsDesignator> viaInt(Path(p, {n, M("Count")}));
  try {
    viaInt->GetValue();
    ADD_FAILURE();
  } catch (const EfsError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Class type required"));
  }
  EXPECT_THROW(viaInt->SetValue(Variant(1)), EfsError);
  // Zero and Null both convert to a nil object, whereas a text raises an error.
  EXPECT_EQ(fsValueToObject(Variant(0)), nullptr);  // nil
  EXPECT_EQ(fsValueToObject(Variant::Null()), nullptr);
  EXPECT_THROW(fsValueToObject(Variant(QStringLiteral("x"))), EfsError);

  // The host object is a TTestHost and so a TComponent too; owner is only a TComponent, and nil is
  // an instance of nothing. A number on the left is an error, not false.
  struct Case {
    Variant left;
    TfsClassVariable* cls;
    int result;  // -1: error
  } cases[] = {
      {VarFromObject(object), host, 1}, {VarFromObject(object), component, 1},
      {VarFromObject(&owner), host, 0}, {VarFromObject(nullptr), host, 0},
      {Variant(5), host, -1},
  };
  for (const Case& c : cases) {
    // To the right of "is" a bare class is allowed, although reading such a path by itself is an
    // error.
    std::unique_ptr<TfsExpression> e(Expr(p, {c.left, Op{"is"}, Path(p, {c.cls})}));
    if (c.result < 0)
      EXPECT_THROW(e->GetValue(), EfsError);
    else
      EXPECT_EQ(e->GetValue().AsBoolean(), c.result == 1);
  }
}

TEST_F(ScriptBinding, StringIndexes) {
  TfsScript* p = prog.get();
  // Indexing a text is a step of its own: the helper follows the string in the path and takes the
  // index as its argument.
  auto* helper = p->Add(QStringLiteral("__StringHelper"), std::make_unique<TfsStringHelper>());
  TfsVariable* s = Var(p, "s", fvtString, Variant(QStringLiteral("abc")));

  // Characters count from 1, so index 2 of "abc" is b.
  std::unique_ptr<TfsDesignator> c2(Path(p, {s, helper}, {{}, {Const(p, Variant(2))}}));
  EXPECT_EQ(c2->Kind(), dkStringArray);
  EXPECT_EQ(c2->GetValue().AsString(), QStringLiteral("b"));
  // Only the first character of the new text is used: X replaces b, and the Y is dropped.
  c2->SetValue(Variant(QStringLiteral("XY")));
  EXPECT_EQ(s->GetValue().AsString(), QStringLiteral("aXc"));  // length kept

  // a character of a property: the whole changed text goes back
  object->Caption = QStringLiteral("host");
  // The two empty lists stand for the object and the property; only the third step has an index.
  std::unique_ptr<TfsDesignator> cap(Path(p, {hostVar, M("Caption"), helper}, {{}, {}, {Const(p, Variant(1))}}));
  EXPECT_EQ(cap->GetValue().AsString(), QStringLiteral("h"));
  // Caption can only be set as a whole, so the text is read, its first character replaced and the
  // result "Gost" written through the property.
  cap->SetValue(Variant(QStringLiteral("G")));
  EXPECT_EQ(object->Caption, QStringLiteral("Gost"));

  // The indexes lie just outside the text: 0 and 4 for a length of 3, and 5 for "Gost" with its 4.
  // Writing an empty text fails even at a valid index, as it has no character to store.
  struct Case {
    std::unique_ptr<TfsDesignator> d;
    Variant write;  // Unassigned: read
  } cases[] = {
      {Path(p, {s, helper}, {{}, {Const(p, Variant(0))}}), Variant()},
      {Path(p, {s, helper}, {{}, {Const(p, Variant(4))}}), Variant()},
      {Path(p, {s, helper}, {{}, {Const(p, Variant(4))}}), Variant(QStringLiteral("z"))},
      {Path(p, {s, helper}, {{}, {Const(p, Variant(1))}}), Variant(String())},
      {Path(p, {hostVar, M("Caption"), helper}, {{}, {}, {Const(p, Variant(5))}}), Variant()},
      {Path(p, {hostVar, M("Caption"), helper}, {{}, {}, {Const(p, Variant(1))}}), Variant(String())},
  };
  for (const Case& c : cases) {
    try {
      // An empty Variant marks a read, so the table cannot hold a case that writes one.
      if (c.write.IsEmpty())
        c.d->GetValue();
      else
        c.d->SetValue(c.write);
      ADD_FAILURE();
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Range check error"));
    }
  }
  // A failed write must leave both texts as they were.
  EXPECT_EQ(s->GetValue().AsString(), QStringLiteral("aXc"));
  EXPECT_EQ(object->Caption, QStringLiteral("Gost"));
}

TEST_F(ScriptBinding, ArrayIndexes) {
  TfsScript* p = prog.get();
  // a: array[1..3] of Integer
  auto* a = p->Add(QStringLiteral("a"), std::make_unique<TfsVariable>(QStringLiteral("a"), fvtArray, String()));
  // The numbers are pairs of lower and upper bound, here one dimension from 1 to 3.
  a->SetValue(VarArrayCreate({1, 3}, varVariant));
  // This accessor is made for one dimension and Integer elements, and the next line ties it to the
  // variable.
  auto* acc = p->Add(QStringLiteral("a.accessor"), std::make_unique<TfsArrayHelper>(String(), 1, fvtInt, String()));
  a->SetRefItem(acc);
  std::unique_ptr<TfsDesignator> a2(Path(p, {a, acc}, {{}, {Const(p, Variant(2))}}));
  EXPECT_EQ(a2->Kind(), dkArray);
  a2->SetValue(Variant(20));
  EXPECT_EQ(a2->GetValue().AsInteger(), 20);
  // Reads the variable's own array, so the write did not end up in a copy.
  EXPECT_EQ(VarArrayGet(a->GetValue(), {2}).AsInteger(), 20);

  // the general accessor on a Variant holding arrays of 2 and 4 dimensions
  auto* general = p->Add(QStringLiteral("__ArrayHelper"),
                         std::make_unique<TfsArrayHelper>(QStringLiteral("__ArrayHelper"), -1, fvtVariant, String()));
  // The accessor is built with -1 instead of a number of dimensions, since it has to serve arrays
  // of different shape. It therefore demands just one index, and a path may give more.
  EXPECT_EQ(general->GetNumberOfRequiredParams(), 1);
  // The bounds are 0 to 1 and 5 to 6. The element [1, 6] used below is the last in both
  // dimensions, so mixing up the two ranges would fail.
  TfsVariable* m = Var(p, "m", fvtVariant, VarArrayCreate({0, 1, 5, 6}, varVariant));
  std::unique_ptr<TfsDesignator> m15(Path(p, {m, general}, {{}, {Const(p, Variant(1)), Const(p, Variant(6))}}));
  m15->SetValue(Variant(QStringLiteral("x")));
  EXPECT_EQ(m15->GetValue().AsString(), QStringLiteral("x"));
  // Four dimensions of one element each. The path gives only three indexes, and such a read yields
  // Null instead of an error.
  TfsVariable* q = Var(p, "q", fvtVariant, VarArrayCreate({0, 0, 0, 0, 0, 0, 0, 0}, varVariant));
  std::unique_ptr<TfsDesignator> q0(
      Path(p, {q, general}, {{}, {Const(p, Variant(0)), Const(p, Variant(0)), Const(p, Variant(0))}}));
  EXPECT_TRUE(q0->GetValue().IsNull());

  // Each case leaves one range by a single step: 0 and 4 for bounds 1 to 3, then 2 in the first
  // dimension of m and 7 in its second.
  struct Case {
    std::unique_ptr<TfsDesignator> d;
    bool write;
  } cases[] = {
      {Path(p, {a, acc}, {{}, {Const(p, Variant(0))}}), false},
      {Path(p, {a, acc}, {{}, {Const(p, Variant(4))}}), true},
      {Path(p, {m, general}, {{}, {Const(p, Variant(2)), Const(p, Variant(5))}}), false},
      {Path(p, {m, general}, {{}, {Const(p, Variant(0)), Const(p, Variant(7))}}), true},
  };
  for (const Case& c : cases) {
    if (c.write)
      EXPECT_THROW(c.d->SetValue(Variant(1)), ERangeError);
    else
      EXPECT_THROW(c.d->GetValue(), ERangeError);
  }
}

TEST_F(ScriptBinding, MacroFunctionsReceiveTheSourceText) {
  TfsScript* p = prog.get();
  // The handler keeps a reference to this local, so the macro may be called only while the test
  // runs.
  String received;
  p->AddMethod(QStringLiteral("macrofunction SUM(Expr: Variant; Band: Variant = 0): Variant"),
               TfsCallMethodEvent([&received](TObject*, TClass, const String&, Variant& params) {
                 received = params[0].AsString();
                 return Variant(0);
               }));
  TfsCustomVariable* sum = p->Find(QStringLiteral("SUM"));
  // The word macrofunction in the declaration sets this flag, and with it the first argument
  // arrives as text and not as a value.
  EXPECT_TRUE(sum->IsMacro());
  TfsVariable* a = Var(p, "a", fvtInt, Variant(1));
  TfsVariable* b = Var(p, "b", fvtInt, Variant(2));
  std::unique_ptr<TfsExpression> arg = Expr(p, {a, Op{"+"}, b});
  // Expr stores no source text, so it is set by hand here. With a = 1 and b = 2 an evaluated
  // argument would arrive as 3 instead.
  arg->SetSource(QStringLiteral("a + b"));
  std::unique_ptr<TfsDesignator> call(Path(p, {sum}, {{std::move(arg), Const(p, Variant(0))}}));
  call->GetValue();
  EXPECT_EQ(received, QStringLiteral("a + b"));
}

TEST_F(ScriptBinding, ComponentsOfAFormLikeComponent) {
  TfsScript* p = prog.get();
  TAppModule module(nullptr);
  module.SetName(QStringLiteral("AppModule1"));
  // Owned by the module, which deletes it when the test ends.
  auto* child = new TComponent(&module);
  child->SetName(QStringLiteral("Query1"));
  // One call registers the class, makes a variable named after the module and turns the named
  // child into a member of the class.
  p->AddComponent(&module);
  TfsClassVariable* cls = p->FindClass(QStringLiteral("TAppModule"));
  ASSERT_NE(cls, nullptr);
  // The class was not bound before, so its ancestor comes from the C++ base class.
  EXPECT_EQ(cls->Ancestor(), QStringLiteral("TDataModule"));
  // The child is found by its component name, without regard to case.
  TfsCustomHelper* q = cls->Find(QStringLiteral("query1"));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->TypeName(), QStringLiteral("TComponent"));
  // The path reads like AppModule1.Query1 in a script and must end at the very same child object.
  std::unique_ptr<TfsDesignator> d(Path(p, {p->Find(QStringLiteral("AppModule1")), q}));
  EXPECT_EQ(d->GetValue().AsObject(), child);

  // other components of unbound classes are not registered
  TPlainComponent plain(nullptr);
  plain.SetName(QStringLiteral("Plain"));
  p->AddComponent(&plain);
  EXPECT_EQ(p->Find(QStringLiteral("Plain")), nullptr);
  EXPECT_EQ(p->FindClass(QStringLiteral("TPlainComponent")), nullptr);
}

TEST_F(ScriptBinding, PublishedPropertiesAreBoundByKind) {
  TfsScript* p = prog.get();
  // No member is added for the published properties: binding the class collects them.
  TfsClassVariable* cls = p->AddClass(TPublishedHost::StaticClass(), QStringLiteral("TComponent"));
  // Added under a name that is published already. It counts as a member, but a lookup finds the
  // published one first.
  cls->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"),
                   [](TObject*, TClass, const String&) { return Variant(-1); });
  // The rows are in alphabetical order, the order in which Members returns the published part. An
  // empty type name is expected where the type alone says enough.
  struct Member {
    const char* name;
    TfsVarType type;
    const char* typeName;
  } members[] = {
      {"Active", fvtBool, "Boolean"},    {"Big", fvtInt64, ""},   {"Caption", fvtString, ""},
      {"Child", fvtClass, "TComponent"}, {"Count", fvtInt, ""},   {"Data", fvtVariant, ""},
      {"Kind", fvtEnum, "TKind"},        {"Letter", fvtChar, ""}, {"Name", fvtString, ""},
      {"OnChange", fvtString, ""},       {"Ratio", fvtFloat, ""}, {"Styles", fvtEnum, "TStyles"},
      {"Tag", fvtVariant, ""},
  };
  // own and inherited published properties and the events of a type with an
  // adapter (TNotifyEvent, not TCountEvent), by name
  ASSERT_EQ(cls->MembersCount(), 14);
  // Ten own properties, the inherited Name and Tag and the event OnChange make the 13 rows. The
  // fourteenth member is the Count added by hand, which the loop leaves out.
  for (int i = 0; i < 13; ++i) {
    TfsCustomHelper* m = cls->Members(i);
    EXPECT_EQ(m->Name(), QString::fromLatin1(members[i].name)) << i;
    if (m->Name() == QLatin1String("Tag")) continue;  // the width of the runtime's tag
    EXPECT_EQ(m->Typ(), members[i].type) << members[i].name;
    EXPECT_EQ(m->TypeName(), QString::fromLatin1(members[i].typeName)) << members[i].name;
  }
  // the property added under a published name is never found
  EXPECT_TRUE(static_cast<TfsPropertyHelper*>(cls->Find(QStringLiteral("count")))->IsPublished());

  TPublishedHost h(&owner);
  TComponent child(&owner);
  p->AddObject(QStringLiteral("H"), &h);
  TfsCustomVariable* hv = p->Find(QStringLiteral("H"));
  // Makes a new designator for each use, so no state passes from one check to the next.
  auto prop = [&](const char* name) {
    return std::unique_ptr<TfsDesignator>(Path(p, {hv, cls->Find(QString::fromLatin1(name))}));
  };
  // Several writes need a conversion: 2.5 becomes 2, 42 becomes the text "42", and "xyz" is cut to
  // its first character. The value for Big does not fit in 32 bits, so a narrowing on the way
  // would show.
  struct Case {
    const char* name;
    Variant write;
    Variant read;
  } cases[] = {
      {"Count", Variant(2.5), Variant(2)},
      {"Active", Variant(true), Variant(true)},
      {"Caption", Variant(42), Variant(QStringLiteral("42"))},
      {"Ratio", Variant(3), Variant(3.0)},
      {"Big", Variant(static_cast<long long>(5000000000LL)), Variant(static_cast<long long>(5000000000LL))},
      {"Letter", Variant(QStringLiteral("xyz")), Variant(QStringLiteral("x"))},
      {"Kind", Variant(2), Variant(2)},
      {"Styles", Variant(3), Variant(3)},
      {"Data", Variant(QStringLiteral("any")), Variant(QStringLiteral("any"))},
      {"Child", VarFromObject(&child), VarFromObject(&child)},
  };
  for (const Case& c : cases) {
    auto d = prop(c.name);
    d->SetValue(c.write);
    const Variant v = d->GetValue();
    // The kind is compared as well as the value: Ratio is written as the integer 3 and must come
    // back as a floating-point number.
    EXPECT_EQ(v.Kind(), c.read.Kind()) << c.name;
    EXPECT_TRUE(VarSameValue(v, c.read)) << c.name << " = " << qPrintable(VarToStr(v));
  }
  // These checks read the C++ fields themselves, so a getter and setter that agree only with each
  // other would not pass.
  EXPECT_EQ(h.Count, 2);
  EXPECT_TRUE(h.Active);
  EXPECT_EQ(h.Kind, kLarge);
  // The number 3 written above has bits 0 and 1 set, one for each style.
  EXPECT_TRUE(h.Styles.Contains(stBold) && h.Styles.Contains(stItalic));
  EXPECT_EQ(h.Child, &child);
  // The table only wrote true, so the other direction is tried here.
  prop("Active")->SetValue(Variant(false));
  EXPECT_FALSE(prop("Active")->GetValue().AsBoolean());
  // An empty text has no first character to store.
  EXPECT_THROW(prop("Letter")->SetValue(Variant(String())), ERangeError);

  // published events: installed through the property table, cleared with 0
  TfsVariable* fired = Var(p, "fired", fvtInt, Variant(0));
  TfsProcVariable* handler = Routine(p, "Changed", fvtVariant, String(), false);
  Param(handler, "Sender", fvtClass, QStringLiteral("TObject"));
  handler->Prog()->Statement()->Add(Assign(handler->Prog(), fired, Const(handler->Prog(), Variant(1))));
  // Captures nothing, so the same factory can serve the event added by name and the event type
  // registered further down.
  auto adapter = [](TObject* o, TfsProcVariable* hp) -> std::unique_ptr<TfsCustomEvent> {
    return std::make_unique<TPublishedNotifyEvent>(o, hp);
  };
  // The class publishes no such event. Adding it is accepted, and the error comes only when a
  // handler is assigned.
  cls->AddEvent(QStringLiteral("OnMissing"), adapter);
  // OnChange was never added by hand; its adapter comes from the event's type.
  prop("OnChange")->SetValue(Variant(QStringLiteral("Changed")));
  ASSERT_TRUE(bool(h.OnChange));
  h.OnChange(&h);
  EXPECT_EQ(fired->GetValue().AsInteger(), 1);
  // Here the number 0 clears the handler, where the earlier event test used the text.
  prop("OnChange")->SetValue(Variant(0));
  EXPECT_FALSE(bool(h.OnChange));
  try {
    prop("OnMissing")->SetValue(Variant(QStringLiteral("Changed")));
    ADD_FAILURE();
  } catch (const EfsError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unknown event: 'OnMissing'"));
  }
  // an adapter registered for an event type binds that type's events too
  fsRegisterEventType(QStringLiteral("TCountEvent"), adapter);
  TfsClassVariable withCount(TPublishedHost::StaticClass(), String(), p);
  // Taken back at once, because the registration is global and would change the members of classes
  // bound later. The class variable above gathered its events when it was made and keeps OnCount.
  fsRegisterEventType(QStringLiteral("TCountEvent"), nullptr);
  // The same 13 published members plus OnCount; no extra Count was added to this class variable.
  EXPECT_EQ(withCount.MembersCount(), 14);
  ASSERT_NE(withCount.Find(QStringLiteral("OnCount")), nullptr);
  EXPECT_EQ(TfsClassVariable(TPublishedHost::StaticClass(), String(), p).Find(QStringLiteral("OnCount")), nullptr);

  // a published property of a nil object is a conversion error, not a crash
  TfsVariable* nil = Var(p, "nilHost", fvtClass, VarFromObject(nullptr));
  // The variable has a class type but holds nil, so the lookup of the member works and only
  // reading it fails.
  std::unique_ptr<TfsDesignator> viaNil(Path(p, {nil, cls->Find(QStringLiteral("Count"))}));
  EXPECT_THROW(viaNil->GetValue(), EVariantError);
}

TEST_F(ScriptBinding, DestroyedComponentsLeaveNil) {
  TfsScript* p = prog.get();
  // Has no owner, as the test deletes it itself halfway through. The child made below belongs to
  // it and goes with it.
  auto* module = new TAppModule(nullptr);
  module->SetName(QStringLiteral("Mod1"));
  auto* child = new TComponent(module);
  child->SetName(QStringLiteral("Part"));
  p->AddComponent(module);
  auto* extra = new TTestHost(nullptr);
  p->AddObject(QStringLiteral("Extra"), extra);
  // Fetched while the objects are alive, to show that the helper can still be used once its
  // component is gone.
  TfsCustomHelper* part = p->FindClass(QStringLiteral("TAppModule"))->Find(QStringLiteral("Part"));
  delete extra;
  // Deletes the child as well, so two registered references lose their objects here.
  delete module;
  // The variables stay registered under their names and read as nil, so a script can test them.
  EXPECT_EQ(fsValueToObject(p->Variables(QStringLiteral("Extra"))), nullptr);
  EXPECT_EQ(fsValueToObject(p->Variables(QStringLiteral("Mod1"))), nullptr);
  EXPECT_EQ(fsValueToObject(part->GetValue()), nullptr);
  // a member of a destroyed object is an error, not a read of freed memory
  std::unique_ptr<TfsDesignator> name(Path(p, {p->Find(QStringLiteral("Extra")), M("Name")}));
  EXPECT_THROW(name->GetValue(), EVariantError);
}

// These lines are the counterparts of the RTL_CLASS declarations in the four classes above; a new
// class of that kind gets its line here as well.
RTL_CLASS_IMPL(TTestHost)
RTL_CLASS_IMPL(TAppModule)
RTL_CLASS_IMPL(TPublishedHost)
RTL_CLASS_IMPL(TPlainComponent)
