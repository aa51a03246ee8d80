// The data grid's parameter objects: their defaults, the stored pairs and
// fonts that follow the grid, what a change does to the grid, the fill
// style and line scheme in force, the background's bounds and the search
// panel's state.
#include "controls/ColorFunctions.h"
#include "grid/DBGridParams.h"
#include "platform/ui/ImageList.h"
#include "tests/grid/grid_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with a bound grid whose window is already shown, so a change to a parameter
// object acts on live columns and on a grid that can count its repaints and layouts.
class ParamsTest : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    Bind();
    Show();
  }
  void TearDown() override {
    // The theme switch does not belong to the grid, so a test that turned it off would hand that
    // state to the next one. It is put back before the base class tears down.
    SetThemesEnabled(true);
    GridFixture::TearDown();
  }
};

// None of the title, indicator or footer values are set here first. The grid is changed instead,
// and the parameter objects must report the new value.
TEST_F(ParamsTest, DefaultsComeFromTheGrid) {
  TDBGridTitleParamsEh* t = G->TitleParams();
  G->SetFixedColor(clTeal);
  EXPECT_EQ(t->Color(), clTeal);
  EXPECT_EQ(t->SecondColor(), G->Color());
  EXPECT_TRUE(t->VertLines());
  EXPECT_TRUE(t->HorzLines());
  EXPECT_EQ(t->VTitleMargin(), 10);
  EXPECT_EQ(t->GetVertLineColor(), G->GridLineParams()->GetDarkColor());
  EXPECT_TRUE(t->ParentFont());
  EXPECT_TRUE(t->Font()->IsEqual(G->Font()));
  EXPECT_EQ(G->IndicatorParams()->Color(), clTeal);
  EXPECT_EQ(G->IndicatorParams()->RecNoShowStep(), 1);
  // Color() gives the stored value, here clDefault, while GetColor() resolves it. That is why the
  // cream set on the grid shows up only through GetColor().
  EXPECT_EQ(G->FooterParams()->Color(), clDefault);
  G->SetColor(clCream);
  EXPECT_EQ(G->FooterParams()->GetColor(), clCream);
  EXPECT_EQ(G->FooterParams()->GetHorzLineColor(), G->GridLineParams()->GetDarkColor());
  EXPECT_EQ(G->TreeViewParams()->GetActualGlyphStyle(), tvgsThemedEh);
  G->TreeViewParams()->SetGlyphStyle(tvgsClassicEh);
  EXPECT_EQ(G->TreeViewParams()->GetActualGlyphStyle(), tvgsClassicEh);
  TDBGridSearchPanelEh* s = G->SearchPanel();
  EXPECT_FALSE(s->Enabled());
  EXPECT_TRUE(s->PersistentShowing());
  EXPECT_EQ(s->ShortCut(), TShortCut(scCtrl | 'F'));
  EXPECT_EQ(s->Location(), splGridTopEh);
  EXPECT_TRUE(s->FilterEnabled());
  EXPECT_FALSE(s->Visible());
  EXPECT_TRUE(G->GridLineParams()->DataHorzLines());
  // One grid option drives two objects: with dgRowLines gone, both the data lines and the footer
  // lines read as off.
  G->SetOptions(G->Options() - dgRowLines);
  EXPECT_FALSE(G->GridLineParams()->DataHorzLines());
  EXPECT_FALSE(G->FooterParams()->HorzLines());
}

// A pair is a value and a stored flag. With the flag clear the getter follows the grid; with it
// set the object answers with its own value.
TEST_F(ParamsTest, StoredPairsKeepTheValueTheyWereGiven) {
  TDBGridTitleParamsEh* t = G->TitleParams();
  G->SetOptions(G->Options() - dgColLines);
  EXPECT_FALSE(t->VertLines());
  // The column lines must be off at this point. The flag then captures false, which can be told
  // apart from the grid's true once dgColLines is back on.
  t->SetVertLinesStored(true);
  G->SetOptions(G->Options() + dgColLines);
  EXPECT_FALSE(t->VertLines()) << "the default was copied when the flag was set";
  t->SetVertLinesStored(false);
  EXPECT_TRUE(t->VertLines());
  // Setting the value it shows sets the flag.
  t->SetHorzLines(t->HorzLines());
  EXPECT_TRUE(t->HorzLinesStored());
  // The title's value was true when it was set, so only switching the grid's row lines off shows
  // that it is now held and no longer followed.
  G->SetOptions(G->Options() - dgRowLines);
  EXPECT_TRUE(t->HorzLines());
  // A colour pair follows the grid until set.
  G->SetFixedColor(clMaroon);
  EXPECT_EQ(t->Color(), clMaroon);
  t->SetColor(clOlive);
  G->SetFixedColor(clNavy);
  EXPECT_EQ(t->Color(), clOlive);
}

// While ParentFont is true the title font tracks the grid's. Changing the title font itself clears
// the flag, and setting the flag again takes the grid's font back.
TEST_F(ParamsTest, FontsFollowTheGridUntilChangedThemselves) {
  TDBGridTitleParamsEh* t = G->TitleParams();
  G->Font()->SetSize(13);
  EXPECT_EQ(t->Font()->Size(), 13);
  EXPECT_TRUE(t->ParentFont());
  // Counted after the grid's own font change, so that only the bold style can account for a rise.
  const int layouts = G->LayoutCount();
  t->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_FALSE(t->ParentFont());
  EXPECT_GT(G->LayoutCount(), layouts) << "a title font lays the titles out";
  G->Font()->SetSize(9);
  // The title broke away at size 13 and keeps it, although the grid has gone to 9.
  EXPECT_EQ(t->Font()->Size(), 13);
  // Rejoining replaces the whole font, not just the size: 13 becomes 9 and the bold style is lost.
  t->SetParentFont(true);
  EXPECT_EQ(t->Font()->Size(), 9);
  EXPECT_FALSE(t->Font()->Style().Contains(fsBold));
  G->FooterParams()->Font()->SetSize(20);
  EXPECT_FALSE(G->FooterParams()->ParentFont());
}

// Each case makes one change and compares the counters. A layout case must raise LayoutCount; a
// repaint case must raise Invalidations and leave LayoutCount alone. The cases share one grid and
// build on each other, so their order matters: title lines cause a layout only because multi-level
// titles were switched on two rows earlier.
TEST_F(ParamsTest, ChangesRepaintOrLayTheGridOut) {
  // A title image list in use: a change of its pictures repaints the
  // titles; one the grid no longer uses is not heard.
  auto* images = new TImageList(Form.get());
  images->SetSize(16, 16);
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::green);
  images->AddImage(picture);
  G->TitleParams()->SetImages(images);
  G->Column(0)->Title()->SetImageIndex(0);
  struct Case {
    const char* What;
    std::function<void()> Change;
    bool Layout;
  } cases[] = {
      {"title colour", [&] { G->TitleParams()->SetColor(clRed); }, false},
      {"title fill style", [&] { G->TitleParams()->SetFillStyle(cfstSolidEh); }, false},
      {"title vertical lines", [&] { G->TitleParams()->SetVertLines(false); }, false},
      {"title margin", [&] { G->TitleParams()->SetVTitleMargin(4); }, true},
      {"multi-level titles", [&] { G->TitleParams()->SetMultiTitle(true); }, true},
      {"title lines under multi-level titles", [&] { G->TitleParams()->SetHorzLines(false); }, true},
      {"title row height", [&] { G->TitleParams()->SetRowHeight(30); }, true},
      {"title border in fill", [&] { G->TitleParams()->SetBorderInFillStyle(true); }, true},
      {"indicator colour", [&] { G->IndicatorParams()->SetColor(clRed); }, false},
      {"record number step", [&] { G->IndicatorParams()->SetRecNoShowStep(5); }, false},
      {"footer colour", [&] { G->FooterParams()->SetColor(clRed); }, false},
      {"footer row lines", [&] { G->FooterParams()->SetRowLines(2); }, true},
      {"footer font", [&] { G->FooterParams()->Font()->SetSize(15); }, true},
      {"tree glyphs", [&] { G->TreeViewParams()->SetGlyphStyle(tvgsThemedEh); }, false},
      {"data line colour", [&] { G->GridLineParams()->SetDataHorzColor(clRed); }, false},
      {"line scheme", [&] { G->GridLineParams()->SetColorScheme(glcsFlatEh); }, false},
      {"background without the title", [&] { G->BackgroundData()->SetVisible(true); }, false},
      {"a picture of the title image list", [&] { images->AddImage(picture); }, false},
  };
  for (const Case& c : cases) {
    // Read afresh for every case, so that earlier changes are not counted.
    const int repaints = G->Invalidations, layouts = G->LayoutCount();
    c.Change();
    if (c.Layout) {
      EXPECT_GT(G->LayoutCount(), layouts) << c.What;
    } else {
      EXPECT_GT(G->Invalidations, repaints) << c.What;
      EXPECT_EQ(G->LayoutCount(), layouts) << c.What;
    }
  }
  G->TitleParams()->SetImages(nullptr);
  // Taken after the list is detached, since detaching may itself repaint.
  const int repaints = G->Invalidations;
  images->AddImage(picture);
  EXPECT_EQ(G->Invalidations, repaints) << "a list no longer used";
  // The title row height applies to single-level titles; multi-level ones
  // take the height of their levels.
  G->TitleParams()->SetMultiTitle(false);
  // The 30 was set in the loop while multi-level titles were on, and takes effect only now. The
  // reported height is one more than the value set.
  EXPECT_EQ(G->TitleRowHeight(), 30 + 1);
}

// The same style is set on title and indicator, but they can resolve it differently: without
// themes, cfstThemedEh turns solid for the title and stays themed for the indicator. A gradient
// needs themes in both.
TEST_F(ParamsTest, FillStyleInForce) {
  struct Case {
    bool Themes, Flat, Fixed3D;
    TGridCellFillStyleEh Set, Title, Indicator;
  } cases[] = {
      {true, false, true, cfstDefaultEh, cfstThemedEh, cfstThemedEh},
      {true, true, true, cfstDefaultEh, cfstGradientEh, cfstGradientEh},
      {true, false, false, cfstDefaultEh, cfstSolidEh, cfstSolidEh},
      {false, false, true, cfstDefaultEh, cfstSolidEh, cfstSolidEh},
      {false, false, true, cfstThemedEh, cfstSolidEh, cfstThemedEh},
      {false, false, false, cfstThemedEh, cfstSolidEh, cfstThemedEh},
      {false, false, true, cfstGradientEh, cfstSolidEh, cfstSolidEh},
      {true, false, true, cfstGradientEh, cfstGradientEh, cfstGradientEh},
  };
  for (const Case& c : cases) {
    SetThemesEnabled(c.Themes);
    G->SetFlat(c.Flat);
    // The option is added or removed explicitly, so no row inherits it from the one before.
    G->SetOptionsEh(c.Fixed3D ? G->OptionsEh() + dghFixed3D : G->OptionsEh() - dghFixed3D);
    G->TitleParams()->SetFillStyle(c.Set);
    G->IndicatorParams()->SetFillStyle(c.Set);
    EXPECT_EQ(G->TitleParams()->GetActualFillStyle(), c.Title) << int(c.Set) << c.Themes << c.Fixed3D;
    EXPECT_EQ(G->IndicatorParams()->GetActualFillStyle(), c.Indicator) << int(c.Set) << c.Themes << c.Fixed3D;
  }
  // The line scheme follows a themed title.
  SetThemesEnabled(true);
  // The last row left a gradient set. These lines return to the conditions of the first row, where
  // the default style resolves to themed, and the line scheme, never set in this test, follows.
  G->SetFlat(false);
  G->TitleParams()->SetFillStyle(cfstDefaultEh);
  G->SetOptionsEh(G->OptionsEh() + dghFixed3D);
  EXPECT_EQ(G->GridLineParams()->GetActualColorScheme(), glcsThemedEh);
  EXPECT_EQ(G->GridLineParams()->GetBrightColor(), clBtnFace);
}

// The empty-space style and dghExtendVertLines are kept in step both ways, and the base grid's
// goExtendVertLinesEh goes with them.
TEST_F(ParamsTest, EmptySpaceStyleAndBoundariesSetTheGridsOptions) {
  TDBGridLineParamsEh* lines = G->GridLineParams();
  ASSERT_TRUE(G->OptionsEh().Contains(dghExtendVertLines));
  G->SetOptionsEh(G->OptionsEh() - dghExtendVertLines);
  EXPECT_EQ(lines->VertEmptySpaceStyle(), dessNonEh) << "the option off takes the empty-space style with it";
  lines->SetVertEmptySpaceStyle(dessGradiendEh);
  lines->SetVertEmptySpaceStyle(dessSolidEh);
  EXPECT_TRUE(G->OptionsEh().Contains(dghExtendVertLines)) << "gradient to solid leaves it";
  lines->SetVertEmptySpaceStyle(dessNonEh);
  lines->SetVertEmptySpaceStyle(dessGradiendEh);
  EXPECT_TRUE(G->OptionsEh().Contains(dghExtendVertLines));
  // The qualified call reads the base class's own option set, which holds the go flags;
  // G->Options() holds the dg ones.
  EXPECT_TRUE(G->TCustomGridEh::Options().Contains(goExtendVertLinesEh));
  lines->SetVertEmptySpaceStyle(dessNonEh);
  EXPECT_FALSE(G->OptionsEh().Contains(dghExtendVertLines));
  EXPECT_FALSE(G->TCustomGridEh::Options().Contains(goExtendVertLinesEh));

  // With the row and column lines off the boundary flag is absent, so its presence below can only
  // come from SetGridBoundaries.
  G->SetOptions(G->Options() - dgRowLines - dgColLines);
  EXPECT_FALSE(G->TCustomGridEh::Options().Contains(goContraHorzBoundaryLineEh));
  lines->SetGridBoundaries(true);
  EXPECT_TRUE(G->TCustomGridEh::Options().Contains(goContraHorzBoundaryLineEh));
  EXPECT_TRUE(G->TCustomGridEh::Options().Contains(goContraVertBoundaryLineEh));
  // The contra line next to a plain footer is the bright colour.
  EXPECT_EQ(lines->GetVertAreaContraVertColor(),
            G->FooterParams()->GetColor() == clWindow ? lines->GetBrightColor() : lines->GetDarkColor());
}

TEST_F(ParamsTest, BackgroundLeavesOutTheTitleWhenAsked) {
  auto* back = static_cast<TDBGridBackgroundDataEh*>(G->BackgroundData());
  // Measured before anything is excluded, as the reference for both edges. Leaving out the title
  // moves only the top, down by the height of the fixed rows.
  const TRect whole = back->BoundRect();
  back->SetExcludeTitle(true);
  EXPECT_EQ(back->BoundRect().Top, whole.Top + G->VertAxis()->FixedBoundary());
  EXPECT_EQ(back->BoundRect().Bottom, whole.Bottom);
  // The title is still excluded here. The bottom edge is now where the contra area starts.
  back->SetExcludeFooter(true);
  EXPECT_EQ(back->BoundRect().Bottom, G->VertAxis()->ContraStart());
}

TEST_F(ParamsTest, SearchPanelShowsWhileEnabledAndPersistentOrHoldingText) {
  TDBGridSearchPanelEh* s = G->SearchPanel();
  // Persistent showing is on by default and has to go first, otherwise enabling the panel would
  // show it at once.
  s->SetPersistentShowing(false);
  s->SetEnabled(true);
  EXPECT_FALSE(s->Visible());
  s->SetSearchingText("abc");
  EXPECT_TRUE(s->Visible());
  s->SetSearchingText("");
  EXPECT_TRUE(s->Visible()) << "an empty text never hides it";
  s->SetEnabled(false);
  EXPECT_FALSE(s->Visible());
  s->SetEnabled(true);
  s->SetPersistentShowing(true);
  EXPECT_TRUE(s->Visible());
  // Active follows the grid's search editor mode, or its own flag outside.
  s->SetActive(true);
  EXPECT_TRUE(G->SearchEditorMode());
  EXPECT_TRUE(s->Active());
  // Switched off while still inside the grid, so that the search editor mode is clear before the
  // external panel is made active.
  s->SetActive(false);
  s->SetLocation(splExternal);
  s->SetActive(true);
  EXPECT_TRUE(s->Active());
  EXPECT_FALSE(G->SearchEditorMode());
  // The column of the last hit becomes the selected one.
  s->SetFoundColumnIndex(3);
  EXPECT_EQ(G->GetSelectedIndex(), 3);
  // The panel is still external, so it takes no height from the grid even though it is enabled and
  // visible.
  EXPECT_EQ(s->InGridVertCaptureSize(), 0);
}

}  // namespace
