// The grid's look objects: their settings are published properties that
// Assign copies (the grid hears of it once), stored only when set; colours and
// the focus frame follow their defaults until they are set.
#include "controls/BaseGrid.h"
#include "controls/ColorFunctions.h"
#include "platform/rtl/TypInfo.h"
#include "tests/support/ui/UiTestSupport.h"

using namespace UiTest;

namespace {

// A look object that counts how often its grid is told of a change.
template <typename T>
class Counting : public T {
 public:
  using T::T;
  int Notified = 0;

 protected:
  void NotifyGrid() override {
    ++Notified;
    T::NotifyGrid();
  }
};

class OutBoundaryGrid : public TCustomGridEh {
 public:
  OutBoundaryGrid() : TCustomGridEh(nullptr) {}
  int Changes = 0;
  void OutBoundaryDataChanged() override {
    ++Changes;
    TCustomGridEh::OutBoundaryDataChanged();
  }
};

class GridLookTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    SetThemesEnabled(false);
  }
  void TearDown() override { SetThemesEnabled(true); }

  // Fills a source with settings other than the defaults, assigns it to a
  // fresh object and compares every published value.
  template <typename T>
  void CheckCopy(const std::function<void(T&)>& Fill) {
    T source;
    Fill(source);
    Counting<T> copy;
    copy.Assign(&source);
    const std::vector<PPropInfo> props = GetPropList(T::StaticClass());
    ASSERT_FALSE(props.empty());
    int differing = 0;
    for (PPropInfo p : props) {
      if (p->Kind() == tkClass) continue;
      const Variant before = GetPropValue(&copy, p);
      EXPECT_TRUE(VarSameValue(GetPropValue(&source, p), before)) << p->Name.toStdString();
      T fresh;
      if (!VarSameValue(GetPropValue(&fresh, p), GetPropValue(&source, p))) ++differing;
    }
    // The fill changed something, so the copy did more than keep defaults.
    EXPECT_GT(differing, 0);
    EXPECT_EQ(copy.Notified, 1);
  }
};

}  // namespace

TEST_F(GridLookTest, AssignCopiesEveryPublishedSettingAndNotifiesOnce) {
  {
    SCOPED_TRACE("line colours");
    CheckCopy<TGridLineColorsEh>([](TGridLineColorsEh& s) {
      TColor c = clRed;
      for (PPropInfo p : GetPropList(TGridLineColorsEh::StaticClass())) SetOrdProp(&s, p, c++);
    });
  }
  {
    SCOPED_TRACE("selection");
    CheckCopy<TGridSelectionDrawParamsEh>([](TGridSelectionDrawParamsEh& s) {
      s.SetSelectionStyle(gsdsGridThemedEh);
      s.SetDrawFocusFrame(false);
    });
  }
  {
    SCOPED_TRACE("out boundary");
    CheckCopy<TGridOutBoundaryDataEh>([](TGridOutBoundaryDataEh& s) {
      s.SetLeftIndent(3);
      s.SetTopIndent(4);
      s.SetRightIndent(5);
      s.SetBottomIndent(6);
      s.SetLeftBottomDrawPriority(crpVerticalDataPriorityEh);
      s.SetRightTopDrawPriority(crpVerticalDataPriorityEh);
    });
  }
  {
    SCOPED_TRACE("background");
    CheckCopy<TGridBackgroundDataEh>([](TGridBackgroundDataEh& s) {
      s.SetPlacement(ipTileEh);
      s.SetHorzMargin(2);
      s.SetVertMargin(3);
      s.SetVisible(true);
    });
  }
  // The hot-track spot tells nobody; its four values are copied.
  TGridHotTrackSpotEh spot, copy;
  spot.SetCol(4);
  spot.SetRow(7);
  spot.SetInCellX(11);
  spot.SetInCellY(12);
  copy.Assign(&spot);
  EXPECT_EQ(std::make_tuple(copy.Col(), copy.Row(), copy.InCellX(), copy.InCellY()), std::make_tuple(4, 7, 11, 12));
}

TEST_F(GridLookTest, AssignToTheGridsObjectsLaysItOutOnceAndCopiesThePicture) {
  OutBoundaryGrid g;
  g.SetBorderStyle(bsNone);
  g.SetBounds(0, 0, 300, 120);
  TGridOutBoundaryDataEh indents;
  indents.SetLeftIndent(30);
  indents.SetTopIndent(10);
  g.Changes = 0;
  g.OutBoundaryData()->Assign(&indents);
  EXPECT_EQ(g.Changes, 1);
  EXPECT_EQ(g.HorzAxis()->GridClientStart(), 30);
  EXPECT_EQ(g.VertAxis()->GridClientStart(), 10);

  // The picture is a sub-object: copied through its own Assign, and its
  // change notification is the Assign's one.
  TBitmap tile(8, 6);
  TGridBackgroundDataEh source;
  source.Picture()->SetGraphic(&tile);
  Counting<TGridBackgroundDataEh> background;
  background.Assign(&source);
  EXPECT_EQ(background.Picture()->Width(), 8);
  EXPECT_EQ(background.Picture()->Height(), 6);
  EXPECT_EQ(background.Notified, 1);
  // A picture changed afterwards tells the grid by itself.
  background.Picture()->Assign(nullptr);
  EXPECT_EQ(background.Notified, 2);
}

TEST_F(GridLookTest, FocusFrameFollowsTheDrawStyleUntilSet) {
  TCustomGridEh g(nullptr);
  TGridDrawStyleEh shared(nullptr);
  TGridDrawStyleEh* style = &shared;
  style->SetSelectionStyle(gsdsClassicEh);
  g.SetDrawStyle(style);
  TGridSelectionDrawParamsEh* params = g.SelectionDrawParams();
  PPropInfo frame = GetPropInfo(TGridSelectionDrawParamsEh::StaticClass(), "DrawFocusFrame");
  ASSERT_NE(frame, nullptr);

  // Not set: the draw style decides, and nothing is stored.
  EXPECT_TRUE(params->DrawFocusFrame());
  style->SetDrawFocusFrame(false);
  EXPECT_FALSE(params->DrawFocusFrame());
  EXPECT_FALSE(params->DrawFocusFrameStored());
  EXPECT_FALSE(ShouldStoreProp(params, frame));

  // Set (even to the value it had): its own from now on, and stored.
  params->SetDrawFocusFrame(false);
  style->SetDrawFocusFrame(true);
  EXPECT_FALSE(params->DrawFocusFrame());
  EXPECT_TRUE(ShouldStoreProp(params, frame));

  // A copy of an object that never set it follows its default again; a copy
  // of one that did keeps the value.
  struct Case {
    bool SourceSet;
    bool Expect;
    bool Stored;
  } cases[] = {{false, true, false}, {true, false, true}};
  for (const Case& c : cases) {
    TGridSelectionDrawParamsEh source;
    if (c.SourceSet) source.SetDrawFocusFrame(false);
    params->SetDrawFocusFrame(false);
    params->Assign(&source);
    EXPECT_EQ(params->DrawFocusFrame(), c.Expect) << c.SourceSet;
    EXPECT_EQ(params->DrawFocusFrameStored(), c.Stored) << c.SourceSet;
  }
}

TEST_F(GridLookTest, LineColoursResolveTheirDefaultsAndAreStoredWhenSet) {
  using Getter = TColor (TGridLineColorsEh::*)();
  enum Side { DarkSide, BrightSide };
  struct Case {
    const char* Name;
    Getter Get;
    Side Default;
  } cases[] = {
      {"DataHorzColor", &TGridLineColorsEh::GetDataHorzColor, BrightSide},
      {"DataVertColor", &TGridLineColorsEh::GetDataVertColor, BrightSide},
      {"FixedHorzColor", &TGridLineColorsEh::GetFixedHorzColor, DarkSide},
      {"FixedVertColor", &TGridLineColorsEh::GetFixedVertColor, DarkSide},
      {"HorzAreaContraBorderColor", &TGridLineColorsEh::GetHorzAreaContraBorderColor, DarkSide},
      {"HorzAreaContraHorzColor", &TGridLineColorsEh::GetHorzAreaContraHorzColor, BrightSide},
      {"HorzAreaContraVertColor", &TGridLineColorsEh::GetHorzAreaContraVertColor, BrightSide},
      {"HorzAreaFrozenBorderColor", &TGridLineColorsEh::GetHorzAreaFrozenBorderColor, DarkSide},
      {"HorzAreaFrozenHorzColor", &TGridLineColorsEh::GetHorzAreaFrozenHorzColor, BrightSide},
      {"HorzAreaFrozenVertColor", &TGridLineColorsEh::GetHorzAreaFrozenVertColor, BrightSide},
      {"VertAreaContraBorderColor", &TGridLineColorsEh::GetVertAreaContraBorderColor, DarkSide},
      {"VertAreaContraHorzColor", &TGridLineColorsEh::GetVertAreaContraHorzColor, BrightSide},
      {"VertAreaContraVertColor", &TGridLineColorsEh::GetVertAreaContraVertColor, BrightSide},
      {"VertAreaFrozenBorderColor", &TGridLineColorsEh::GetVertAreaFrozenBorderColor, DarkSide},
      {"VertAreaFrozenHorzColor", &TGridLineColorsEh::GetVertAreaFrozenHorzColor, BrightSide},
      {"VertAreaFrozenVertColor", &TGridLineColorsEh::GetVertAreaFrozenVertColor, BrightSide},
  };
  Counting<TGridLineColorsEh> lc;
  lc.SetDarkColor(clNavy);
  lc.SetBrightColor(clYellow);
  for (const Case& c : cases) {
    PPropInfo p = GetPropInfo(TGridLineColorsEh::StaticClass(), c.Name);
    ASSERT_NE(p, nullptr) << c.Name;
    EXPECT_EQ((lc.*c.Get)(), c.Default == DarkSide ? clNavy : clYellow) << c.Name;
    EXPECT_FALSE(ShouldStoreProp(&lc, p)) << c.Name;
    lc.Notified = 0;
    SetOrdProp(&lc, p, clRed);
    SetOrdProp(&lc, p, clRed);  // the same value again is no change
    EXPECT_EQ(lc.Notified, 1) << c.Name;
    EXPECT_EQ((lc.*c.Get)(), clRed) << c.Name;
    EXPECT_TRUE(ShouldStoreProp(&lc, p)) << c.Name;
    SetOrdProp(&lc, p, clDefault);
  }
}
