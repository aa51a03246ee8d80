/*
 * Declares small component classes that publish properties through the RTL macros, then reads,
 * writes, stores, parses and copies those properties at run time. A property name is resolved
 * against a class or object to a PPropInfo, and the calls work through that entry, which carries
 * the type and leads to the accessors, the default and the stored rule. Descendants check that
 * entries are inherited, redeclared in place or routed to overriding accessors. Objects keep their
 * values between the steps of a test, so the order of those steps matters.
 */
#include "platform/rtl/Lists.h"
#include "platform/rtl/Property.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"

#include <gtest/gtest.h>

#include <map>

enum TTestAlign { tgLeft, tgRight, tgCenter };
// The names stand in the order of the enumerators, so position and ordinal agree: the tests expect
// "tgright" to give 1 and tgCenter, which is 2, to read back by its name. A new enumerator needs
// its name at the same place.
RTL_ENUM_INFO(TTestAlign, "tgLeft", "tgRight", "tgCenter")
enum TTestStyle { tsBold, tsItalic, tsUnderline };
RTL_ENUM_INFO(TTestStyle, "tsBold", "tsItalic", "tsUnderline")
using TTestStyles = TSet<TTestStyle>;
// As a number, a set is a bit mask in which bit n stands for ordinal n: tsBold is 1, tsItalic 2
// and tsUnderline 4. So 5 means bold and underline, and 3 means bold and italic.
RTL_SET_INFO(TTestStyles, TTestStyle)

namespace {

// Publishes properties of many type kinds on one class, some with a default and some marked
// NoDefault, so that one object can serve the lookup, conversion, storing and copying tests.
class TSample : public TComponent {
  RTL_CLASS(TSample, TComponent)
 public:
  // Lines is declared as TStrings, so the constructor has to supply the concrete list. Tests use
  // Lines() right after construction and would find no list without this.
  explicit TSample(TComponent* AOwner) : TComponent(AOwner) { FLines = std::make_unique<TStringList>(); }

  // The third argument is the starting value and also the default that storing compares with,
  // unless an option such as NoDefault says otherwise. The fourth is code tied to the setter:
  // empty here, ++FChanges on Align in TOffsetSample.
  RTL_PROPERTY(String, Caption, String(), )
  RTL_PROPERTY(Integer, Width, 64, , .Stored(&TSample::IsWidthStored))
  RTL_PROPERTY(Int64, Big, 0, , .NoDefault())
  RTL_PROPERTY(bool, Visible, true, )
  RTL_PROPERTY(TTestAlign, Align, tgLeft, )
  RTL_PROPERTY(TTestStyles, Style, TTestStyles(), )
  RTL_PROPERTY(double, Ratio, 0, , .NoDefault())
  RTL_PROPERTY(TDateTime, Stamp, 0, , .NoDefault().Type(TypeInfoDateTime()))
  RTL_PROPERTY(Currency, Price, Currency(), , .NoDefault())
  RTL_PROPERTY(QChar, Mark, QLatin1Char('x'), , .NoDefault())
  RTL_PROPERTY(Variant, Value, Variant(), )
  RTL_OWNED_PROPERTY(TStrings, Lines, )
  RTL_PROPERTY(TComponent*, Link, nullptr, )
  RTL_PUBLISH_CODE(Area) {
    // Only a getter is given, so Area can be read as twice the width, and a write by name is
    // refused as read-only.
    P.template Prop<TSample>("Area", [](TSample* S) { return S->Width() * 2; });
  }
  RTL_EVENT(TNotifyEvent, OnClick)
  RTL_PUBLISH_ARRAY(Cells, Cell, SetCell, .MakeDefault())

  bool IsWidthStored() const { return FWidth != 99; }
  // Builds its text from the index and ignores FCells, so index 7 always reads "cell7". To see
  // what SetCell stored, a test has to look in the map itself.
  String Cell(int i) const { return QStringLiteral("cell%1").arg(i); }
  void SetCell(int i, const String& v) { FCells[i] = v; }
  std::map<int, String> FCells;
};

// A descendant that changes an inherited default and adds a property.
class TWideSample : public TSample {
  RTL_CLASS(TWideSample, TSample)
 public:
  // The value set here must equal the Default(200) below. If the two differed, a fresh object
  // would count as changed and its Width would be stored.
  explicit TWideSample(TComponent* AOwner) : TSample(AOwner) { SetWidth(200); }
  // Changes the default and the stored rule of the inherited entry and adds no second Width: in
  // the descendant's list Width keeps index 3, and only Extra makes the list longer.
  RTL_REPUBLISH(Width, .Default(200).Stored(true))
  RTL_PROPERTY(Integer, Extra, 0, , .NoDefault())
};

// No Published of its own: inherits the list unchanged.
class TPlainSample : public TSample {
  RTL_CLASS(TPlainSample, TSample)
 public:
  using TSample::TSample;
};

// A base that is not an object comes first, so the object part sits at an
// offset inside the instance; the accessors are virtual, hand-written or
// overloaded, as published classes have them.
class TSideInterface {
 public:
  virtual ~TSideInterface() = default;
  virtual int Side() const { return 7; }
  // Gives this base a size of its own, so the TComponent part behind it lies further into the
  // instance. The test asserts that offset before it relies on it.
  int FPadding[5] = {};
};

class TOffsetSample : public TSideInterface, public TComponent {
  // Names TComponent as the parent although it is the second base. Published entries follow the
  // component line, and TSideInterface has none to add.
  RTL_CLASS(TOffsetSample, TComponent)
 public:
  explicit TOffsetSample(TComponent* AOwner) : TComponent(AOwner) {}
  virtual String Title() const { return FTitle; }
  virtual void SetTitle(const String& Value) { FTitle = Value; }
  RTL_PUBLISH(Title)
  // Overloaded: published through the callable path of a code body.
  int Level() const { return FLevel; }
  // With two overloads the bare name no longer stands for one member function, while a call
  // without arguments still selects the getter above.
  int Level(int Add) const { return FLevel + Add; }
  void SetLevel(int Value) { FLevel = Value; }
  RTL_PUBLISH_CODE(Level) { RTL_PUBLISH_IN_CODE(Level); }
  // A getter that is not const, and one that is virtual and not const,
  // overridden below.
  int Depth() { return FDepth; }
  void SetDepth(int Value) { FDepth = Value; }
  RTL_PUBLISH(Depth)
  virtual TStrings* Notes() { return nullptr; }
  RTL_PUBLISH_READONLY(Notes)
  RTL_PROPERTY(TTestAlign, Align, tgLeft, ++FChanges)
  RTL_PROPERTY(bool, Flag, false, , .Stored(&TOffsetSample::IsFlagStored))
  RTL_EVENT(TNotifyEvent, OnPing)
  bool IsFlagStored() const { return FStoreFlag; }
  String FTitle;
  int FLevel = 0;
  int FDepth = 0;
  // Counts the writes to Align, so a test can see that a write through the published entry also
  // runs the setter's extra code.
  int FChanges = 0;
  bool FStoreFlag = true;
};

// Overrides the virtual accessors: the published entry must reach these.
class TOffsetChild : public TOffsetSample {
  RTL_CLASS(TOffsetChild, TOffsetSample)
 public:
  using TOffsetSample::TOffsetSample;
  // Getter and setter each leave their own mark, so the result shows which version ran. Writing
  // "abc" through the entry stores "ABC" by way of the override below, and reading returns
  // "child:ABC".
  String Title() const override { return QStringLiteral("child:") + TOffsetSample::Title(); }
  void SetTitle(const String& Value) override { TOffsetSample::SetTitle(Value.toUpper()); }
  // Hands out the address of a member, so the child keeps ownership and a caller must not free the
  // result. The base version returns null, which makes a call that missed the override visible.
  TStrings* Notes() override { return &FNotes; }
  TStringList FNotes;
};

std::vector<String> PropNames(const std::vector<PPropInfo>& list) {
  std::vector<String> r;
  for (PPropInfo p : list) r.push_back(p->Name);
  return r;
}

}  // namespace

TEST(PublishedProperties, KindsTypeNamesAndOrder) {
  struct Case {
    const char* name;
    TTypeKind kind;
    const char* type;
  };
  for (const Case& c : {Case{"Name", tkUString, "String"},
                        {"Tag", tkInt64, "Int64"},
                        {"Caption", tkUString, "String"},
                        {"Width", tkInteger, "Integer"},
                        {"Big", tkInt64, "Int64"},
                        {"Visible", tkEnumeration, "Boolean"},
                        {"Align", tkEnumeration, "TTestAlign"},
                        {"Style", tkSet, "TTestStyles"},
                        {"Ratio", tkFloat, "Double"},
                        {"Stamp", tkFloat, "TDateTime"},
                        {"Price", tkFloat, "Currency"},
                        {"Mark", tkWChar, "Char"},
                        {"Value", tkVariant, "Variant"},
                        {"Lines", tkClass, "TStrings"},
                        {"Link", tkClass, "TComponent"},
                        {"OnClick", tkMethod, "TNotifyEvent"}}) {
    // The name is looked up in lower case, yet the entry must report its declared spelling. That
    // covers case-insensitive lookup for every row.
    PPropInfo p = GetPropInfo(TSample::StaticClass(), String::fromLatin1(c.name).toLower());
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->Name, String::fromLatin1(c.name));
    EXPECT_EQ(p->Kind(), c.kind) << c.name;
    EXPECT_EQ(p->PropType->Name, String::fromLatin1(c.type)) << c.name;
  }
  EXPECT_EQ(GetPropInfo(TSample::StaticClass(), QStringLiteral("Nope")), nullptr);
  // The entry gives the declared class, TStrings, and not the TStringList that the constructor
  // puts there.
  EXPECT_EQ(GetPropInfo(TSample::StaticClass(), QStringLiteral("Lines"))->PropType->ClassType, TStrings::StaticClass());
  EXPECT_EQ(GetPropInfo(TSample::StaticClass(), QStringLiteral("Align"))->PropType->EnumNames.size(), 3u);

  // Inherited first, then declaration order; a redeclared property keeps its place.
  const auto base = PropNames(GetPropList(TSample::StaticClass()));
  // Stops the test before the indexing below could run past a list that is too short.
  ASSERT_GE(base.size(), 4u);
  EXPECT_EQ(base[0], QStringLiteral("Name"));
  EXPECT_EQ(base[1], QStringLiteral("Tag"));
  EXPECT_EQ(base[2], QStringLiteral("Caption"));
  EXPECT_EQ(base[3], QStringLiteral("Width"));
  auto wide = PropNames(GetPropList(TWideSample::StaticClass()));
  EXPECT_EQ(wide.size(), base.size() + 1);
  EXPECT_EQ(wide[3], QStringLiteral("Width"));
  EXPECT_EQ(wide.back(), QStringLiteral("Extra"));
  EXPECT_EQ(PropNames(GetPropList(TPlainSample::StaticClass())), base);
  const auto sorted = PropNames(GetPropList(TSample::StaticClass(), true));
  EXPECT_EQ(sorted.front(), QStringLiteral("Align"));
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                             [](const String& a, const String& b) { return CompareText(a, b) < 0; }));
  // The kind filter picks out object properties only. OnClick is not among them, because an event
  // has the kind tkMethod.
  EXPECT_EQ(PropNames(GetPropList(TSample::StaticClass(), TTypeKinds{tkClass})),
            (std::vector<String>{"Lines", "Link"}));
}

TEST(PublishedProperties, GetAndSetByNameThroughVariants) {
  TComponent owner(nullptr);
  auto* s = new TSample(&owner);
  // The two variants differ where a write converts its input: the text "130" comes back as the
  // number 130, and "[tsItalic]" as the mask 2.
  struct Case {
    const char* name;
    Variant in;
    Variant out;
  };
  for (const Case& c : {
           Case{"Caption", Variant("Заказ"), Variant("Заказ")},
           {"Width", Variant(120), Variant(120)},
           {"Width", Variant("130"), Variant(130)},
           {"Big", Variant(Int64(1) << 40), Variant(Int64(1) << 40)},
           {"Visible", Variant(false), Variant(false)},
           {"Visible", Variant("True"), Variant(true)},
           {"Align", Variant(2), Variant(2)},
           {"Align", Variant("tgright"), Variant(1)},
           {"Style", Variant(5), Variant(5)},
           {"Style", Variant("[tsItalic]"), Variant(2)},
           {"Ratio", Variant(0.25), Variant(0.25)},
           {"Price", Variant(Currency::FromRaw(123456)), Variant(Currency::FromRaw(123456))},
           {"Mark", Variant("Z"), Variant("Z")},
           {"Value", Variant::Null(), Variant::Null()},
       }) {
    // All rows write to the same object, so for a repeated name the last row wins. The checks
    // after the loop rely on this: Align ends as tgRight and Style as tsItalic alone.
    SetPropValue(s, String::fromLatin1(c.name), c.in);
    const Variant got = GetPropValue(s, String::fromLatin1(c.name));
    EXPECT_TRUE(VarSameValue(got, c.out)) << c.name << ": " << VarToStr(got).toStdString();
  }
  EXPECT_EQ(s->Align(), tgRight);
  EXPECT_EQ(s->Style(), TTestStyles{tsItalic});
  // Stamp is held as a floating-point number. Its declared TDateTime type is what makes it read
  // back as a date variant; the .5 is half a day, so noon.
  SetPropValue(s, QStringLiteral("Stamp"), Variant::FromDateTime(45000.5));
  EXPECT_EQ(VarType(GetPropValue(s, QStringLiteral("Stamp"))), varDate);
  EXPECT_DOUBLE_EQ(s->Stamp(), 45000.5);

  // Names on request.
  EXPECT_EQ(GetPropValue(s, QStringLiteral("Align"), true).AsString(), QStringLiteral("tgRight"));
  SetPropValue(s, QStringLiteral("Style"), Variant(5));
  // The same set has two text forms: GetPropValue lists the names bare, while GetSetProp adds
  // brackets when asked to.
  EXPECT_EQ(GetPropValue(s, QStringLiteral("Style"), true).AsString(), QStringLiteral("tsBold,tsUnderline"));
  EXPECT_EQ(GetSetProp(s, GetPropInfo(s, QStringLiteral("Style")), true), QStringLiteral("[tsBold,tsUnderline]"));

  // Object references travel pointer-wide.
  SetObjectProp(s, QStringLiteral("Link"), &owner);
  EXPECT_EQ(s->Link(), &owner);
  EXPECT_EQ(GetObjectProp(s, QStringLiteral("Link")), &owner);
  // The reference is compared as a full 64-bit integer, so a path that narrowed it to 32 bits
  // would lose the upper half of the address.
  EXPECT_EQ(GetOrdProp(s, QStringLiteral("Link")), Int64(reinterpret_cast<intptr_t>(&owner)));
  TStringList text;
  text.SetText(QStringLiteral("a\nb"));
  // The list passed in is a local variable, so its lines have to be copied into the sample's own
  // list. Keeping the pointer would leave the sample with a dangling one.
  SetObjectProp(s, QStringLiteral("Lines"), &text);
  EXPECT_EQ(s->Lines()->Count(), 2);

  // Events.
  int clicks = 0;
  SetMethodProp(s, QStringLiteral("OnClick"), TNotifyEvent([&](TObject*) { ++clicks; }));
  s->OnClick(s);
  EXPECT_EQ(clicks, 1);
  PPropInfo onClick = GetPropInfo(s, QStringLiteral("OnClick"));
  const std::any held = GetMethodProp(s, onClick);
  // The pointer form of any_cast gives null unless the held type matches exactly, so this checks
  // that the event kept its own type inside the std::any.
  EXPECT_NE(std::any_cast<TNotifyEvent>(&held), nullptr);

  // Indexed default property, as a script calls it.
  PArrayPropInfo cells = GetDefaultArrayProp(TWideSample::StaticClass());
  // The entry is found through the descendant but used on a plain TSample below. That works
  // because TSample declares Cells and the descendant only inherits it.
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->Name, QStringLiteral("Cells"));
  EXPECT_EQ(GetArrayProp(s, cells, {Variant(7)}).AsString(), QStringLiteral("cell7"));
  // Index and value are both converted: the text "3" becomes the index 3, and the number 42 is
  // stored as the text "42".
  SetArrayProp(s, cells, {Variant("3")}, Variant(42));
  EXPECT_EQ(s->FCells[3], QStringLiteral("42"));
  EXPECT_THROW(GetArrayProp(s, cells, {}), EPropertyError);

  // The component's own published Name goes through its checks.
  SetPropValue(s, QStringLiteral("Name"), Variant("Sample1"));
  EXPECT_EQ(owner.FindComponent(QStringLiteral("sample1")), s);
}

TEST(PublishedProperties, BadInputRaisesClearErrors) {
  TSample s(nullptr);
  // Descends from TObject but not from TComponent. It serves as a value that Link must refuse, and
  // as an instance on which a TSample entry must not run its getter.
  TStringList notAComponent;
  struct Case {
    // Each call is kept as a function and run inside the try below. Made while the table is built,
    // the first throw would end the test.
    std::function<void()> call;
    const char* message;
  };
  for (const Case& c : {
           Case{[&] { SetPropValue(&s, QStringLiteral("Missing"), Variant(1)); }, "Property Missing does not exist"},
           {[&] { SetPropValue(&s, QStringLiteral("Area"), Variant(1)); }, "Property Area is read-only"},
           {[&] { SetPropValue(&s, QStringLiteral("Align"), Variant("taNowhere")); }, "Invalid property value"},
           {[&] { SetPropValue(&s, QStringLiteral("Align"), Variant(7)); }, "Invalid property value"},
           {[&] { SetPropValue(&s, QStringLiteral("Style"), Variant("[tsBold,tsWide]")); }, "Invalid property value"},
           {[&] { SetPropValue(&s, QStringLiteral("Mark"), Variant("too long")); }, "Invalid property value"},
           {[&] { SetObjectProp(&s, QStringLiteral("Link"), &notAComponent); }, "Invalid property value"},
           {[&] { SetPropValue(&s, QStringLiteral("Link"), Variant(5)); }, "Invalid property value"},
           {[&] { GetPropValue(&s, QStringLiteral("OnClick")); }, "Invalid property type: TNotifyEvent"},
           {[&] { GetStrProp(&s, QStringLiteral("Width")); }, "Invalid property type: Integer"},
           {[&] { GetPropValue(nullptr, GetPropInfo(&s, QStringLiteral("Width"))); },
            "Cannot access property Width of a nil object"},
           {[&] { GetPropValue(&notAComponent, GetPropInfo(&s, QStringLiteral("Width"))); },
            "TStringList has no property Width"},
           {[&] { SetMethodProp(&s, GetPropInfo(&s, QStringLiteral("OnClick")), std::any(42)); },
            "Invalid property value"},
       }) {
    try {
      c.call();
      // ADD_FAILURE records the failure and goes on, so one call that fails to throw does not hide
      // the rows after it.
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const EPropertyError& e) {
      EXPECT_EQ(e.Message(), String::fromLatin1(c.message));
    }
  }
  EXPECT_EQ(s.Align(), tgLeft);  // failed writes change nothing
}

TEST(PublishedProperties, DefaultsStoredAndText) {
  TSample s(nullptr);
  TWideSample w(nullptr);
  auto store = [](TObject* o, const char* name) {
    return ShouldStoreProp(o, GetPropInfo(o, String::fromLatin1(name)));
  };
  // Declared defaults, the stored predicate and the implicit rules.
  EXPECT_FALSE(store(&s, "Width"));  // 64 = default
  // 99 differs from the default 64, but IsWidthStored answers false for exactly this value, so the
  // predicate overrules the comparison. At 100 both conditions hold and the property is stored.
  s.SetWidth(99);
  EXPECT_FALSE(store(&s, "Width"));  // stored predicate says no
  s.SetWidth(100);
  EXPECT_TRUE(store(&s, "Width"));
  EXPECT_FALSE(store(&w, "Width"));  // the descendant's default is 200
  EXPECT_FALSE(store(&s, "Visible"));
  EXPECT_FALSE(store(&s, "Caption"));  // empty string
  s.SetCaption(QStringLiteral("x"));
  EXPECT_TRUE(store(&s, "Caption"));
  EXPECT_TRUE(store(&s, "Big"));    // ordinals without a default are always stored
  EXPECT_TRUE(store(&s, "Ratio"));  // floats too
  EXPECT_FALSE(store(&s, "Name"));  // stored(false)
  EXPECT_FALSE(store(&s, "Tag"));
  EXPECT_FALSE(store(&s, "Link"));
  EXPECT_FALSE(store(&s, "OnClick"));
  EXPECT_FALSE(store(&s, "Style"));

  // Text round trips for settings files and stored layouts.
  struct Case {
    const char* name;
    const char* text;
    const char* back;
  };
  // The value for Big is 2^53 + 1, which a double cannot hold. A conversion by way of floating
  // point would return a number ending in 992.
  for (const Case& c : {
           Case{"Width", "250", "250"},
           {"Width", "$FF", "255"},
           {"Big", "9007199254740993", "9007199254740993"},  // all 64 bits
           {"Visible", "false", "False"},
           {"Align", "tgCenter", "tgCenter"},
           {"Style", "[tsBold, tsUnderline]", "[tsBold,tsUnderline]"},
           {"Style", "3", "[tsBold,tsItalic]"},
           {"Ratio", "0.1", "0.1"},
           {"Ratio", "2,5", "2.5"},
           {"Price", "-12.3456", "-12.3456"},
           {"Price", "7,5", "7.5"},
           {"Stamp", "45000.25", "45000.25"},
           {"Caption", " spaced ", " spaced "},
           {"Mark", "Ж", "Ж"},
       }) {
    PPropInfo p = GetPropInfo(&s, String::fromLatin1(c.name));
    SetPropText(&s, p, String::fromUtf8(c.text));
    EXPECT_EQ(GetPropText(&s, p), String::fromUtf8(c.back)) << c.name << " " << c.text;
  }
  // Bad text must raise and not be cut or rounded: 3000000000 exceeds the largest 32-bit integer,
  // 2147483647, and 1.23456 has one decimal more than the four that Currency keeps.
  for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
           {"Width", "12x"}, {"Width", "3000000000"}, {"Price", "1.23456"}, {"Ratio", "abc"}, {"Align", "taWhere"}}) {
    EXPECT_THROW(SetPropText(&s, GetPropInfo(&s, String::fromLatin1(name)), String::fromLatin1(text)), EPropertyError)
        << name << " " << text;
  }
  EXPECT_THROW(GetPropText(&s, GetPropInfo(&s, QStringLiteral("Link"))), EPropertyError);
}

TEST(PublishedProperties, AssignCopiesWhatBothPublish) {
  TComponent owner(nullptr);
  TSample src(&owner);
  // Name and OnClick are set on the source only so that the last checks can show they are not
  // copied.
  src.SetName(QStringLiteral("Src"));
  src.SetCaption(QStringLiteral("c"));
  src.SetAlign(tgCenter);
  src.SetStyle({tsBold});
  src.SetStamp(45000.5);
  src.SetPrice(Currency::FromRaw(5));
  src.Lines()->SetText(QStringLiteral("x\ny"));
  src.SetLink(&owner);
  int clicks = 0;
  src.OnClick = [&](TObject*) { ++clicks; };
  // The target is a descendant whose Width starts at 200. After the copy it holds the source's 64,
  // so the target's own default gives no protection.
  TWideSample dst(nullptr);
  AssignPublishedProperties(&dst, &src);
  EXPECT_EQ(dst.Caption(), QStringLiteral("c"));
  EXPECT_EQ(dst.Align(), tgCenter);
  EXPECT_EQ(dst.Style(), TTestStyles{tsBold});
  EXPECT_EQ(dst.Stamp(), 45000.5);
  EXPECT_EQ(dst.Price(), Currency::FromRaw(5));
  EXPECT_EQ(dst.Lines()->Count(), 2);  // a sub-object is assigned
  EXPECT_NE(dst.Lines(), src.Lines());
  EXPECT_EQ(dst.Link(), &owner);    // a reference is shared
  EXPECT_EQ(dst.Width(), 64);       // copied from the source
  EXPECT_FALSE(dst.OnClick);        // events stay
  EXPECT_EQ(dst.Name(), String());  // names stay unique
}

// Each class that carries RTL_CLASS has its matching line here, at file scope and after the class
// is complete. A new sample class needs one too.
RTL_CLASS_IMPL(TSample)
RTL_CLASS_IMPL(TWideSample)
RTL_CLASS_IMPL(TPlainSample)
RTL_CLASS_IMPL(TOffsetSample)
RTL_CLASS_IMPL(TOffsetChild)

TEST(PublishedProperties, AccessorsReachTheObjectWhereverItSitsAndFollowOverrides) {
  TOffsetChild child(nullptr);
  TObject* o = &child;
  // Both sides are cast to void* to compare raw addresses. Compared as typed pointers, the child
  // would first be converted to its TObject part and the two would be equal.
  ASSERT_NE(static_cast<void*>(o), static_cast<void*>(&child));  // the object part is not at the start
  SetPropValue(o, QStringLiteral("Title"), Variant(QStringLiteral("abc")));
  EXPECT_EQ(QStringLiteral("ABC"), child.FTitle);
  EXPECT_EQ(QStringLiteral("child:ABC"), GetPropValue(o, QStringLiteral("Title")).AsString());
  SetPropValue(o, QStringLiteral("Level"), Variant(5));
  EXPECT_EQ(5, child.FLevel);
  EXPECT_EQ(5, GetOrdProp(o, GetPropInfo(o, QStringLiteral("Level"))));
  SetPropValue(o, QStringLiteral("Depth"), Variant(3));
  EXPECT_EQ(3, child.FDepth);
  EXPECT_EQ(3, GetPropValue(o, QStringLiteral("Depth")).AsInteger());
  EXPECT_EQ(3, GetOrdProp(o, GetPropInfo(o, QStringLiteral("Depth"))));
  PPropInfo notes = GetPropInfo(o, QStringLiteral("Notes"));
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->PropType->Name, QStringLiteral("TStrings"));
  // FNotes is converted to TObject* before the comparison, because that is the form in which the
  // property hands out the object.
  EXPECT_EQ(static_cast<TObject*>(&child.FNotes), GetObjectProp(o, notes));
  SetOrdProp(o, GetPropInfo(o, QStringLiteral("Align")), tgCenter);
  EXPECT_EQ(tgCenter, child.Align());
  EXPECT_EQ(1, child.FChanges);
  EXPECT_EQ(QStringLiteral("tgCenter"), GetEnumProp(o, GetPropInfo(o, QStringLiteral("Align"))));
  PPropInfo flag = GetPropInfo(o, QStringLiteral("Flag"));
  EXPECT_TRUE(IsStoredProp(o, flag));
  // The stored rule is asked again at each call, on the object itself, so flipping the field
  // changes the answer for the same entry.
  child.FStoreFlag = false;
  EXPECT_FALSE(IsStoredProp(o, flag));
  int pings = 0;
  SetMethodProp(o, QStringLiteral("OnPing"), TNotifyEvent([&](TObject*) { ++pings; }));
  ASSERT_TRUE(child.OnPing);
  child.OnPing(&child);
  EXPECT_EQ(1, pings);
  // A write through a pointer that was not adjusted for the offset could land in this base, which
  // stands in front of the component part.
  EXPECT_EQ(7, child.Side());  // the other base is untouched
}
