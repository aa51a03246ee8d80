// Property declarations, assigned values, the default Assign, scope guards and
// the message table.
#include "platform/rtl/AssignedValue.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Property.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/rtl/spread_entries_fixture.h"

#include <gtest/gtest.h>

enum TLampKind { lkBulb, lkTube, lkDiode };
RTL_ENUM_INFO(TLampKind, "lkBulb", "lkTube", "lkDiode")
enum TLampValue { lvColor, lvKind };
RTL_ENUM_INFO(TLampValue, "lvColor", "lvKind")
using TLampValues = TSet<TLampValue>;

namespace {

// A shade: a plain sub-object with two properties.
class TShade : public TPersistent {
  RTL_CLASS(TShade, TPersistent)
 public:
  // The last macro argument runs in the setter when the value really changes.
  RTL_PROPERTY(int, Opacity, 100, ++Changes)
  RTL_PROPERTY(String, Pattern, String(), ++Changes)
  int Changes = 0;
};

// The owner whose values a lamp follows until it is given its own.
struct TRoom {
  int Color = 0x00FF00;
  TLampKind Kind = lkTube;
};

// Declares properties through each kind of macro used here, with Changes counting the runs of
// Changed(). An empty last argument, as for Kind, means a silent setter. While Color, Kind or
// Dimmed is not assigned, its getter answers with the matching Default method. The order of the
// declarations matters, since a test compares the published names in sequence.
class TLamp : public TComponent {
  RTL_CLASS(TLamp, TComponent)
 public:
  // The shade is created here so that Shade() has an object to return from the start.
  explicit TLamp(TComponent* AOwner) : TComponent(AOwner) { FShade = std::make_unique<TShade>(); }

  RTL_PROPERTY(int, Watts, 60, Changed())
  RTL_PROPERTY(String, Caption, String(), Changed())
  RTL_PROPERTY(TLampValues, AssignedValues, TLampValues(), )
  RTL_ASSIGNED_PROPERTY(int, Color, lvColor, Changed())
  RTL_ASSIGNED_PROPERTY(TLampKind, Kind, lvKind, )
  RTL_ASSIGNED_FLAG_PROPERTY(bool, Dimmed, Changed())
  RTL_OWNED_PROPERTY(TShade, Shade, Changed())
  RTL_PUBLIC_PROPERTY(int, Hours, 0, Changed())
  RTL_EVENT(TNotifyEvent, OnSwitch)

  int DefaultColor() const { return Room ? Room->Color : 0xFFFFFF; }
  TLampKind DefaultKind() const { return Room ? Room->Kind : lkBulb; }
  // Computed from the current watts, so an unassigned Dimmed changes with them: 25 gives true, 60
  // gives false.
  bool DefaultDimmed() const { return Watts() < 40; }

  void Changed() { ++Changes; }
  // Borrowed, not owned: the room must live as long as the lamp reads its defaults from it.
  TRoom* Room = nullptr;
  int Changes = 0;
};

// A descendant numbers its own entries and adds them to the parent's list.
class TDeskLamp : public TLamp {
  RTL_CLASS(TDeskLamp, TLamp)
 public:
  using TLamp::TLamp;
  // Replaces the default that storing compares with: 40 here, while a plain TLamp keeps 60. The
  // entry stays where the parent put it.
  RTL_REPUBLISH(Watts, .Default(40))
  RTL_PROPERTY(double, Reach, 0.5, Changed())
};

// No entries of its own: the parent's list unchanged.
class TTableLamp : public TDeskLamp {
  RTL_CLASS(TTableLamp, TDeskLamp)
 public:
  using TDeskLamp::TDeskLamp;
};

// Returns the published names in list order, inherited ones first.
std::vector<String> Names(TClass C) {
  std::vector<String> r;
  for (PPropInfo p : GetPropList(C)) r.push_back(p->Name);
  return r;
}

// Tells whether the property would be written out. Name must be a published one, because the
// lookup gives nullptr for others, such as Hours.
bool Stored(TObject* O, const char* Name) { return ShouldStoreProp(O, GetPropInfo(O, String::fromLatin1(Name))); }

}  // namespace

TEST(PropertyDeclaration, OneLineGivesFieldAccessorsGuardAndPublishedEntry) {
  TLamp lamp(nullptr);
  EXPECT_EQ(lamp.Watts(), 60);
  lamp.SetWatts(60);
  EXPECT_EQ(lamp.Changes, 0) << "an unchanged value notifies nobody";
  lamp.SetWatts(75);
  lamp.SetCaption(QStringLiteral("Desk"));
  lamp.SetCaption(QStringLiteral("Desk"));
  // One change for the watts and one for the first caption; the repeated caption is equal and does
  // not count.
  EXPECT_EQ(lamp.Changes, 2);
  EXPECT_EQ(GetPropValue(&lamp, QStringLiteral("Watts")).AsInteger(), 75);
  // The lookup by name ignores case, so "caption" finds Caption.
  SetPropValue(&lamp, QStringLiteral("caption"), Variant(QStringLiteral("Bench")));
  EXPECT_EQ(lamp.Caption(), QStringLiteral("Bench"));
  EXPECT_EQ(lamp.Changes, 3) << "writes by name go through the same setter";

  // Run-time-only properties have accessors and no published entry.
  lamp.SetHours(5);
  EXPECT_EQ(lamp.Hours(), 5);
  EXPECT_EQ(GetPropInfo(&lamp, QStringLiteral("Hours")), nullptr);

  // The initial value is the declared default: stored only when different.
  TLamp fresh(nullptr);
  EXPECT_FALSE(Stored(&fresh, "Watts"));
  EXPECT_TRUE(Stored(&lamp, "Watts"));
  EXPECT_EQ(GetPropInfo(&lamp, QStringLiteral("OnSwitch"))->PropType->Name, QStringLiteral("TNotifyEvent"));
}

TEST(PropertyDeclaration, EntriesFollowTheDeclarationOrderAndTheParents) {
  // Name and Tag come from TComponent. The flag macro publishes two entries, Dimmed and
  // DimmedStored, and Hours is absent because it is not published.
  const std::vector<String> lamp = {"Name", "Tag",    "Watts",        "Caption", "AssignedValues", "Color",
                                    "Kind", "Dimmed", "DimmedStored", "Shade",   "OnSwitch"};
  EXPECT_EQ(Names(TLamp::StaticClass()), lamp);
  std::vector<String> desk = lamp;
  desk.push_back(QStringLiteral("Reach"));
  EXPECT_EQ(Names(TDeskLamp::StaticClass()), desk) << "a redeclared entry keeps its place";
  EXPECT_EQ(Names(TTableLamp::StaticClass()), desk);
  // A class without entries has a null Publish, so code reading it directly must allow for that.
  EXPECT_EQ(TTableLamp::StaticClass()->Publish, nullptr);

  TDeskLamp desk40(nullptr);
  desk40.SetWatts(40);
  EXPECT_FALSE(Stored(&desk40, "Watts")) << "the descendant's default";
  TLamp lamp40(nullptr);
  lamp40.SetWatts(40);
  EXPECT_TRUE(Stored(&lamp40, "Watts"));
}

// An entry's slot is its distance from RTL_CLASS: entries on both sides of
// the edges of the blocks the class information walks, next to each other,
// far apart and at the last slot, are all published in their order.
TEST(PropertyDeclaration, EntriesFarApartKeepTheirOrder) {
  // Slots count from 0, so the first block ends at RtlSlotBlockLines - 1. Since a slot depends on
  // the line, moving an entry in the fixture stops compilation here instead of quietly testing
  // another position.
  static_assert(TSpreadSample::RtlSlotOf_BeforeEdge == RtlSlotBlockLines - 1);
  static_assert(TSpreadSample::RtlSlotOf_AtEdge == RtlSlotBlockLines);
  static_assert(TSpreadSample::RtlSlotOf_FirstOfThird == 2 * RtlSlotBlockLines);
  static_assert(TSpreadSample::RtlSlotOf_Last == RtlMaxSlotLines - 1);
  // Starting from the list of TComponent keeps the expectation free of what that class itself
  // publishes.
  std::vector<String> spread = Names(TComponent::StaticClass());
  for (const char* name :
       {"Near", "BeforeEdge", "AtEdge", "PastEdge", "Next", "LastOfSecond", "FirstOfThird", "Far", "Last"})
    spread.push_back(String::fromLatin1(name));
  EXPECT_EQ(Names(TSpreadSample::StaticClass()), spread);
  EXPECT_EQ(Names(TSpreadChild::StaticClass()), spread);
  EXPECT_EQ(TSpreadChild::StaticClass()->Publish, nullptr);

  TSpreadSample sample(nullptr);
  SetPropValue(&sample, QStringLiteral("Last"), Variant(7));
  EXPECT_EQ(sample.Last(), 7);
  EXPECT_EQ(GetPropValue(&sample, QStringLiteral("Last")).AsInteger(), 7);
}

TEST(AssignedValues, BitsFollowTheOwnerUntilAssigned) {
  // Declared before the lamp, so it is destroyed after the lamp that points to it.
  TRoom room;
  TLamp lamp(nullptr);
  lamp.Room = &room;
  EXPECT_EQ(lamp.Color(), 0x00FF00);
  room.Color = 0x0000FF;
  EXPECT_EQ(lamp.Color(), 0x0000FF) << "follows the owner while not assigned";
  EXPECT_FALSE(Stored(&lamp, "Color"));

  // Setting marks the colour as assigned even when the value equals the default. Storing compares
  // it with the default of the moment, so it is skipped while the room has 0x0000FF and written
  // once the room has 0x123456.
  lamp.SetColor(0x0000FF);  // the default's value, but now its own
  EXPECT_TRUE(lamp.AssignedValues().Contains(lvColor));
  EXPECT_EQ(lamp.Changes, 1);
  EXPECT_FALSE(Stored(&lamp, "Color")) << "assigned but equal to the default";
  room.Color = 0x123456;
  EXPECT_EQ(lamp.Color(), 0x0000FF);
  EXPECT_TRUE(Stored(&lamp, "Color"));
  lamp.SetColor(0x0000FF);
  EXPECT_EQ(lamp.Changes, 1) << "same own value: nothing happens";

  // A quiet setting: no notification.
  lamp.SetKind(lkDiode);
  EXPECT_EQ(lamp.Kind(), lkDiode);
  EXPECT_EQ(lamp.Changes, 1);

  // Clearing the bit gives the default back.
  lamp.SetAssignedValues(lamp.AssignedValues() - lvColor);
  EXPECT_EQ(lamp.Color(), 0x123456);
}

TEST(AssignedValues, OwnFlagLoadsTheDefaultWhenItChanges) {
  TLamp lamp(nullptr);
  lamp.SetWatts(25);
  EXPECT_TRUE(lamp.Dimmed()) << "default from the watts";
  EXPECT_FALSE(lamp.DimmedStored());
  EXPECT_FALSE(Stored(&lamp, "Dimmed"));
  // SetWatts above has already counted a change, so the count restarts here.
  lamp.Changes = 0;
  lamp.SetDimmed(false);
  EXPECT_TRUE(lamp.DimmedStored());
  EXPECT_FALSE(lamp.Dimmed());
  EXPECT_TRUE(Stored(&lamp, "Dimmed"));
  EXPECT_FALSE(Stored(&lamp, "DimmedStored")) << "the flag itself is never written";
  lamp.SetDimmed(false);
  EXPECT_EQ(lamp.Changes, 1);

  lamp.SetDimmedStored(false);
  EXPECT_TRUE(lamp.Dimmed());
  // At 25 watts the default is true, and that becomes the lamp's own value. At 100 watts the
  // default would be false, but Dimmed stays true.
  lamp.SetDimmedStored(true);  // the default becomes the own value
  lamp.SetWatts(100);
  EXPECT_TRUE(lamp.Dimmed());
  // One change came from SetDimmed(false), two from switching the flag off and on, and one from
  // the watts.
  EXPECT_EQ(lamp.Changes, 4);
}

TEST(DefaultAssign, CopiesPublishedPropertiesOnlyWhereAssigned) {
  TRoom room;
  TLamp source(nullptr), dest(nullptr);
  // Sharing one room gives both lamps the same defaults, so a difference in Color can come only
  // from an assigned value.
  source.Room = dest.Room = &room;
  source.SetName(QStringLiteral("Source"));
  source.SetTag(7);
  source.SetWatts(100);
  source.SetCaption(QStringLiteral("Hall"));
  source.SetKind(lkDiode);  // Color stays unassigned
  source.Shade()->SetOpacity(30);
  source.SetHours(9);
  source.OnSwitch = [](TObject*) {};
  // These two own values are there for Assign to take away, since the source has neither assigned.
  dest.SetColor(0x111111);
  dest.SetDimmed(true);

  dest.Assign(&source);
  EXPECT_EQ(dest.Watts(), 100);
  EXPECT_EQ(dest.Caption(), QStringLiteral("Hall"));
  EXPECT_EQ(dest.Kind(), lkDiode);
  EXPECT_FALSE(dest.AssignedValues().Contains(lvColor)) << "the set is copied";
  EXPECT_EQ(dest.Color(), 0x00FF00) << "an unassigned source value leaves the default";
  EXPECT_FALSE(dest.DimmedStored());
  EXPECT_EQ(dest.Shade()->Opacity(), 30) << "owned sub-objects are assigned";
  EXPECT_NE(dest.Shade(), source.Shade());
  EXPECT_EQ(dest.Name(), QString()) << "a component's name and tag are its own";
  EXPECT_EQ(dest.Tag(), 0);
  EXPECT_EQ(dest.Hours(), 0) << "run-time properties are not copied";
  EXPECT_FALSE(dest.OnSwitch) << "events are not copied";

  // A descendant and its parent share the parent's properties, both ways.
  TDeskLamp desk(nullptr);
  desk.SetReach(2);
  // TLamp has no Reach, so the desk lamp keeps its own value while the shared properties are
  // copied.
  desk.Assign(&source);
  EXPECT_EQ(desk.Watts(), 100);
  EXPECT_EQ(desk.Reach(), 2);
  source.Assign(&desk);
  EXPECT_EQ(source.Watts(), 100);

  // Unrelated classes still refuse.
  TShade shade;
  // A shade and a lamp have only TPersistent in common and neither descends from the other, so
  // Assign throws.
  EXPECT_THROW(shade.Assign(&source), EConvertError);
}

TEST(ScopeGuards, UndoRunsOnEveryExitAndReportsItsOwnErrorOnlyOnANormalOne) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  try {
    // The lock needs a name: an unnamed temporary would be destroyed at the end of this statement,
    // before the adds.
    TUpdateLock lock(&list);
    list.Add(QStringLiteral("a"));
    list.Add(QStringLiteral("b"));
    EXPECT_EQ(changes, 0);
    throw EAbort(QStringLiteral("stop"));
  } catch (const EAbort&) {}
  EXPECT_EQ(changes, 1) << "EndUpdate ran once, while unwinding";

  // The undo's own error reaches the caller on a normal exit...
  EXPECT_THROW({ auto undo = ScopeExit([] { throw EListError(QStringLiteral("undo failed")); }); }, EListError);
  // ...and gives way to the error already unwinding.
  try {
    // A second exception leaving a destructor during unwinding would end the program, so the guard
    // has to hold its own error back.
    auto undo = ScopeExit([] { throw EListError(QStringLiteral("undo failed")); });
    throw EConvertError(QStringLiteral("first"));
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("first"));
  }

  int ran = 0;
  {
    auto undo = ScopeExit([&] { ++ran; });
    // Release disarms the guard, so leaving the block does not run the lambda.
    undo.Release();
  }
  EXPECT_EQ(ran, 0);

  QChar separator = QLatin1Char(',');
  {
    // Sets the new value at once and puts the old one back when the block ends. It writes to the
    // variable itself, which must outlive it.
    TValueRestorer keep(separator, QLatin1Char('.'));
    EXPECT_EQ(separator, QLatin1Char('.'));
  }
  EXPECT_EQ(separator, QLatin1Char(','));
}

TEST(MessageTable, RaisesWithFilledPlaceholders) {
  try {
    ListIndexError(12);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (12)"));
  }
  // The template argument picks the exception type; without one, as above, it is EListError.
  EXPECT_THROW(ListIndexError<EStringListError>(-1), EStringListError);
  // Arguments fill the placeholders in the order given, so the class assigned from comes first.
  EXPECT_EQ(RtlMsg(SAssignError, QStringLiteral("TFont"), QStringLiteral("TPen")),
            QStringLiteral("Cannot assign a TFont to a TPen"));
}

// These lines stand outside the unnamed namespace, whose classes can still be named here because
// they belong to the same translation unit.
RTL_CLASS_IMPL(TShade)
RTL_CLASS_IMPL(TLamp)
RTL_CLASS_IMPL(TDeskLamp)
RTL_CLASS_IMPL(TTableLamp)
RTL_CLASS_IMPL(TSpreadSample)
RTL_CLASS_IMPL(TSpreadChild)
