// Edit buttons: the settings object (styles, glyph count, images per state,
// actions, change reports) and the button control driven by real mouse events
// in a shown window (halves of up-down buttons, the 400 ms then 100 ms repeat
// on an injected clock, releasing by moving into the other half, clicks).
#include "controls/EditButtons.h"
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "controls/EditButtonControl.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/ActnList.h"
#include "platform/ui/std/Menus.h"
#include "tests/support/ui/ShownForm.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QWidget>

namespace {

// Drives button settings objects and the on-screen button control inside a form that is shown
// before each test body runs. The settings tests set properties and watch the reports, fallbacks
// and links that follow. The control tests call PutButton, which hooks OnDown so that each
// delivered press lands in Downs with its tick and half, then send mouse events and compare the
// record. Repeat timing needs a FakeTicks object created before the press, because the button's
// ticks and the recorded ones must come from the same clock; RunTimerUntil then fires the timer
// handler by hand.
class EditButtonsTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(300, 200);
    Form->SetColor(clWhite);
    ShowForm();
  }

  // Returns a button owned by the form, so a test may delete it early or leave it to the form. Its
  // OnDown handler refers to the fixture's fields, and pending events are run before it is handed
  // back.
  TEditButtonControlEh* PutButton(TEditButtonStyleEh Style, int W, int H) {
    auto* b = new TEditButtonControlEh(Form);
    b->SetParent(Form);
    b->SetBounds(40, 40, W, H);
    b->SetStyle(Style);
    b->OnDown = [this](TObject*, bool TopButton, bool& AutoRepeat, bool&) {
      Downs.push_back({GetTickCount(), TopButton});
      // With KeepRepeating empty the flag stays as the button passed it, so the style's own
      // default decides whether the press repeats.
      if (KeepRepeating) AutoRepeat = *KeepRepeating;
    };
    UiTest::ProcessEvents();
    return b;
  }

  struct Down {
    // Comes from GetTickCount, and so from the fake clock while one is installed.
    LongWord Tick;
    bool Top;
    bool operator==(const Down&) const = default;
  };
  // Collects across all buttons of a test, so tests with several phases clear it between them.
  std::vector<Down> Downs;
  std::optional<bool> KeepRepeating;
};

// The millisecond tick, pinned for a test and moved by hand.
struct FakeTicks {
  LongWord Now = 10000;
  // The source captures this object's address, so the clock has to stay in place while installed
  // and is handed on by reference.
  FakeTicks() {
    SetTickCountSource([this] { return Now; });
  }
  // Without the reset, later tick reads would call into a destroyed object.
  ~FakeTicks() { ResetTickCountSource(); }
};

// Runs the button's repeat timer as a window timer runs on the fake clock: a
// tick every Interval after the last one, up to the time To.
void RunTimerUntil(TEditButtonControlEh* B, FakeTicks& Clock, LongWord To) {
  // Begins from the button's own last tick, so a second call continues the same schedule instead
  // of starting a new one.
  LongWord last = B->LastRepeatTick();
  TTimer* t = B->GetTimer();
  // Asked again on each round, because the handler itself may stop the timer.
  while (t->Enabled()) {
    // The interval is read anew because the first repeat shortens it. With a press at 10000 the
    // ticks fall due at 10400, 10500 and 10600. Taking the larger start also keeps the loop moving
    // if the button did not advance its own tick.
    const LongWord due = std::max(last, B->LastRepeatTick()) + t->Interval();
    if (due > To) break;
    // The clock must move before the handler runs, since the button ignores a timer call that is
    // early by the tick count.
    Clock.Now = due;
    t->OnTimer(t);
    last = due;
  }
  // Time passes even when nothing was due, so the next call and the next press see the full wait.
  Clock.Now = To;
}

QImage SolidImage(int W, int H, QColor C) {
  QImage img(W, H, QImage::Format_ARGB32);
  img.fill(C);
  return img;
}

}  // namespace

// ---- settings ----------------------------------------------------------------

TEST_F(EditButtonsTest, DefaultsAndTheGlyphCountClamp) {
  TEditButtonEh main(Form);
  EXPECT_EQ(main.EditControl(), Form);
  EXPECT_TRUE(main.Enabled());
  EXPECT_FALSE(main.Visible());
  EXPECT_EQ(main.Style(), ebsDropDownEh);
  EXPECT_EQ(main.ShortCut(), TShortCut(0));
  EXPECT_EQ(main.NumGlyphs(), 1);
  EXPECT_EQ(main.Width(), 0);
  EXPECT_TRUE(main.Glyph()->Transparent());

  // Counts below 1 are raised to 1 and counts above 4 lowered to 4: -3 gives 1 and 7 gives 4.
  struct Case {
    int Set, Expect;
  } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}, {4, 4}, {7, 4}};
  for (const Case& c : cases) {
    main.SetNumGlyphs(c.Set);
    EXPECT_EQ(main.NumGlyphs(), c.Expect) << c.Set;
  }

  TDropDownEditButtonEh drop(Form);
  // The drop-down kinds start with a shortcut, where the plain button above has none.
  EXPECT_EQ(drop.ShortCut(), TShortCut(scAlt | VK_DOWN));
  EXPECT_FALSE(drop.Visible());
  TVisibleEditButtonEh visible(Form);
  EXPECT_EQ(visible.ShortCut(), TShortCut(scAlt | VK_DOWN));
  EXPECT_TRUE(visible.Visible());
  EXPECT_EQ(ShortCutToText(visible.ShortCut()), QStringLiteral("Alt+Down"));
}

TEST_F(EditButtonsTest, ChangesReachTheOwnerOrTheCollection) {
  TEditButtonEh main(Form);
  int changes = 0;
  main.OnChanged = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &main);
    ++changes;
  };
  main.SetStyle(ebsEllipsisEh);
  // Repeating the same style must stay silent: six setter calls give five reports.
  main.SetStyle(ebsEllipsisEh);
  main.SetWidth(15);
  main.SetHint("Выбрать");
  main.SetVisible(true);
  main.SetEnabled(false);
  EXPECT_EQ(changes, 5);
  TBitmap same;
  main.SetGlyph(&same);
  main.SetGlyph(&same);
  EXPECT_EQ(changes, 7) << "a glyph reports every time";
  main.Images()->SetNormalIndex(2);
  EXPECT_EQ(changes, 8) << "an image index is a change of the button";

  TEditButtonsEh buttons(Form);
  std::vector<TCollectionItem*> changed;
  buttons.OnChanged = [&](TCollectionItem* Item) { changed.push_back(Item); };
  TEditButtonEh* item = buttons.Add();
  // Drops whatever Add reported, so that only the style change is counted.
  changed.clear();
  item->SetStyle(ebsPlusEh);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], item);
  EXPECT_EQ(buttons.GetOwner(), Form);

  // Image lists are referenced components: the owner hears of them apart.
  TImageList list(nullptr);
  std::vector<TComponent*> refs;
  buttons.OnRefComponentChanged = [&](TObject* Sender, TComponent* Ref) {
    EXPECT_EQ(Sender, item);
    refs.push_back(Ref);
  };
  item->Images()->SetHotImages(&list);
  EXPECT_EQ(refs, std::vector<TComponent*>({&list}));
}

TEST_F(EditButtonsTest, ImagesPerStateFallBackToTheNormalList) {
  TEditButtonEh b(Form);
  TImageList normal(nullptr), pressed(nullptr);
  TEditButtonImagesEh* im = b.Images();
  im->SetNormalImages(&normal);
  im->SetPressedImages(&pressed);
  im->SetNormalIndex(1);
  im->SetHotIndex(2);
  im->SetPressedIndex(3);
  im->SetDisabledIndex(4);
  // The index comes from the state's own setting even when the list falls back, so disabled reads
  // the normal list at 4. The control-hot state has no picture at all: no list and index -1.
  struct Case {
    TEditButtonStateEh State;
    TCustomImageList* List;
    int Index;
  } cases[] = {{ebstNormalEh, &normal, 1},
               {ebstHotEh, &normal, 2},  // no hot list: the normal list at HotIndex
               {ebstPressedEh, &pressed, 3},
               {ebstDisabledEh, &normal, 4},
               {ebstControlHotEh, nullptr, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(im->GetStateImages(c.State), c.List) << int(c.State);
    EXPECT_EQ(im->GetStateIndex(c.State), c.Index) << int(c.State);
  }

  // Copies of the images go through the setters.
  TEditButtonEh other(Form);
  other.SetImages(im);
  EXPECT_EQ(other.Images()->PressedImages(), &pressed);
  EXPECT_EQ(other.Images()->DisabledIndex(), 4);
}

TEST_F(EditButtonsTest, DestroyedReferencesAreForgotten) {
  TEditButtonEh b(Form);
  // These three live on the heap so that they can be destroyed while the button still refers to
  // them.
  auto* list = new TImageList(nullptr);
  auto* menu = new TPopupMenu(nullptr);
  auto* action = new TAction(nullptr);
  b.Images()->SetNormalImages(list);
  // One list serves two states, so its single destruction has to clear both references.
  b.Images()->SetDisabledImages(list);
  b.SetDropdownMenu(menu);
  b.SetAction(action);
  delete list;
  delete menu;
  delete action;
  EXPECT_EQ(b.Images()->NormalImages(), nullptr);
  EXPECT_EQ(b.Images()->DisabledImages(), nullptr);
  EXPECT_EQ(b.DropdownMenu(), nullptr);
  EXPECT_EQ(b.Action(), nullptr);
  bool handled = false;
  b.Click(&b, handled);  // nothing left to run
  EXPECT_FALSE(handled);
}

TEST_F(EditButtonsTest, ActionsGiveTheirValuesToTheButton) {
  TAction action(nullptr);
  action.SetEnabled(false);
  action.SetHint("Из справочника");
  action.SetShortCut(ShortCut(VK_F2, TShiftState()));
  TEditButtonEh b(Form);
  b.SetAction(&action);
  EXPECT_FALSE(b.Enabled()) << "linking an action whose Enabled is false disables the button";
  EXPECT_EQ(b.Hint(), String("Из справочника"));
  EXPECT_EQ(b.ShortCut(), ShortCut(VK_F2, TShiftState()));
  EXPECT_FALSE(b.IsEnabledStored()) << "the action supplies it";
  EXPECT_FALSE(b.IsHintStored());

  // Later changes of the action follow.
  action.SetEnabled(true);
  action.SetHint("Другая подсказка");
  EXPECT_TRUE(b.Enabled());
  EXPECT_EQ(b.Hint(), String("Другая подсказка"));

  // While the action is loading, only values still at their defaults are
  // taken: an Enabled that is already false stays.
  TAction loading(nullptr);
  // Puts the action into its loading state by hand; the matching Loaded call below ends it.
  loading.Loading();
  loading.SetHint("Подсказка");
  TEditButtonEh c(Form);
  c.SetEnabled(false);
  c.SetAction(&loading);
  EXPECT_FALSE(c.Enabled());
  // The hint was still empty, its default, so the action could supply it even while loading.
  EXPECT_EQ(c.Hint(), String("Подсказка"));
  EXPECT_TRUE(c.IsEnabledStored()) << "false here, true in the action: the button's own value";
  loading.Loaded();

  c.SetAction(nullptr);
  EXPECT_EQ(c.ActionLink(), nullptr);
}

TEST_F(EditButtonsTest, AClickRunsOnClickOrElseTheAction) {
  TAction action(nullptr);
  int executed = 0;
  action.OnExecute = [&](TObject*) { ++executed; };
  TEditButtonEh b(Form);

  bool handled = false;
  // Click leaves the flag untouched when nothing runs, so the caller can tell a handled click from
  // an idle one.
  b.Click(&b, handled);
  EXPECT_FALSE(handled) << "neither a handler nor an action";

  b.SetAction(&action);
  b.Click(&b, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(executed, 1);

  int clicks = 0;
  b.OnClick = [&](TObject*, bool& Handled) {
    ++clicks;
    Handled = true;
  };
  // The previous click left the flag true.
  handled = false;
  b.Click(&b, handled);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(executed, 1) << "a button whose OnClick is set does not execute its action";
}

TEST_F(EditButtonsTest, AssignCopiesAllButTheDefaultAction) {
  TEditButtonEh src(Form), dst(Form);
  TPopupMenu menu(nullptr);
  src.SetStyle(ebsGlyphEh);
  src.SetWidth(21);
  src.SetHint("h");
  src.SetNumGlyphs(2);
  src.SetVisible(true);
  src.SetEnabled(false);
  src.SetShortCut(ShortCut(VK_F4, TShiftState()));
  src.SetDropdownMenu(&menu);
  src.SetDefaultAction(true);
  src.Images()->SetHotIndex(5);
  int clicks = 0;
  src.OnClick = [&](TObject*, bool&) { ++clicks; };
  dst.Assign(&src);
  EXPECT_EQ(dst.Style(), ebsGlyphEh);
  EXPECT_EQ(dst.Width(), 21);
  EXPECT_EQ(dst.Hint(), String("h"));
  EXPECT_EQ(dst.NumGlyphs(), 2);
  EXPECT_TRUE(dst.Visible());
  EXPECT_FALSE(dst.Enabled());
  EXPECT_EQ(dst.DropdownMenu(), &menu);
  EXPECT_EQ(dst.Images()->HotIndex(), 5);
  bool handled = false;
  dst.Click(&dst, handled);
  // The handler was set on the source only, so the count shows that Assign carries event handlers
  // over as well.
  EXPECT_EQ(clicks, 1);
  // The source had its default action set to true; nothing is marked as stored here because Assign
  // left that value out.
  EXPECT_FALSE(dst.IsDefaultActionStored());

  // The default action follows the owner until the user sets it.
  dst.SetParentDefinedDefaultAction(true);
  EXPECT_TRUE(dst.DefaultAction());
  // An explicit value wins over the one given by the owner, and false counts as explicit too.
  dst.SetDefaultAction(false);
  EXPECT_FALSE(dst.DefaultAction());
  EXPECT_TRUE(dst.IsDefaultActionStored());
}

TEST_F(EditButtonsTest, TheButtonControlIsMadeInsideTheEditControl) {
  TEditButtonEh b(Form);
  TEditButtonControlEh* c = b.CreateEditButtonControl();
  EXPECT_EQ(c->Owner(), Form);
  EXPECT_EQ(c->Parent(), Form);
  EXPECT_EQ(c->Width(), 10);
  EXPECT_EQ(c->Height(), 17);
  // The control is shown although the settings object that made it starts with Visible false.
  EXPECT_TRUE(c->Visible());
  EXPECT_FALSE(c->Transparent());
}

// ---- the button control ------------------------------------------------------

TEST_F(EditButtonsTest, HalvesOfAnUpDownButton) {
  // Num is 1 for the upper half, 2 for the lower and 0 for neither. A height of 17 gives rows 0 to
  // 7, the dead row 8, and rows 9 to 16; a height of 16 splits evenly into 0 to 7 and 8 to 15.
  struct Case {
    int Height, Y, Num;
  } cases[] = {
      {17, 0, 1}, {17, 7, 1},  {17, 8, 0},  // the middle row of an odd height has no half
      {17, 9, 2}, {17, 16, 2}, {16, 7, 1}, {16, 8, 2},
  };
  for (const Case& c : cases) {
    TEditButtonControlEh* b = PutButton(ebsUpDownEh, 16, c.Height);
    Downs.clear();
    UiTest::MouseDown(b, 5, c.Y);
    EXPECT_EQ(b->ButtonNum(), c.Num) << c.Height << " " << c.Y;
    if (c.Num == 0) {
      EXPECT_TRUE(Downs.empty()) << "no half pressed, no press delivered";
    } else {
      ASSERT_EQ(Downs.size(), 1u);
      EXPECT_EQ(Downs[0].Top, c.Num == 1);
    }
    UiTest::MouseUp(b, 5, c.Y);
    EXPECT_EQ(b->ButtonNum(), 0);
    // Each row puts its button at the same place, so the old one has to go first.
    delete b;
  }
}

TEST_F(EditButtonsTest, HoldingTheLowerHalfRepeatsAfter400ThenEvery100Ms) {
  FakeTicks clock;
  TEditButtonControlEh* b = PutButton(ebsUpDownEh, 16, 20);
  const LongWord t0 = clock.Now;
  // Row 15 of 20 lies in the lower half, which begins at row 10.
  UiTest::MouseDown(b, 5, 15);
  ASSERT_EQ(Downs, std::vector<Down>({{t0, false}}));
  EXPECT_TRUE(b->GetTimer()->Enabled());
  EXPECT_EQ(b->GetTimer()->Interval(), 400u);

  // A timer message that comes before its time on the tick count does nothing.
  b->GetTimer()->OnTimer(b->GetTimer());
  EXPECT_EQ(Downs.size(), 1u);

  // One millisecond short of the delay: the tick is due at 400, so the helper only moves the
  // clock.
  RunTimerUntil(b, clock, t0 + 399);
  EXPECT_EQ(Downs.size(), 1u);
  RunTimerUntil(b, clock, t0 + 400);
  EXPECT_EQ(b->GetTimer()->Interval(), 100u);
  RunTimerUntil(b, clock, t0 + 650);
  // The ticks at 400, 500 and 600 ran; the next one, due at 700, lies beyond 650.
  EXPECT_EQ(Downs, std::vector<Down>({{t0, false}, {t0 + 400, false}, {t0 + 500, false}, {t0 + 600, false}}));

  UiTest::MouseUp(b, 5, 15);
  EXPECT_FALSE(b->GetTimer()->Enabled());
  // The timer is already off, so this only lets time pass and shows that no late press arrives.
  RunTimerUntil(b, clock, t0 + 1000);
  EXPECT_EQ(Downs.size(), 4u);
}

TEST_F(EditButtonsTest, ADropDownButtonRepeatsOnlyWhileItsHandlerAsks) {
  FakeTicks clock;
  TEditButtonControlEh* b = PutButton(ebsDropDownEh, 16, 20);
  const LongWord t0 = clock.Now;
  UiTest::MouseDown(b, 5, 5);
  RunTimerUntil(b, clock, t0 + 1000);
  // A button without halves reports its press as the upper one.
  EXPECT_EQ(Downs, std::vector<Down>({{t0, true}}));
  UiTest::MouseUp(b, 5, 5);

  Downs.clear();
  KeepRepeating = true;
  UiTest::MouseDown(b, 5, 5);
  // The press at the current tick is followed by repeats 400 and 500 ms later, which makes three
  // in all.
  RunTimerUntil(b, clock, clock.Now + 500);
  ASSERT_EQ(Downs.size(), 3u);
  EXPECT_EQ(Downs[1].Tick - Downs[0].Tick, 400u);
  EXPECT_EQ(Downs[2].Tick - Downs[1].Tick, 100u);
  KeepRepeating = false;  // the handler stops asking: the timer stops
  // The tick already due still delivers a fourth press. The handler's answer is read from that
  // press, so the timer stops after it and not before.
  RunTimerUntil(b, clock, clock.Now + 100);
  EXPECT_EQ(Downs.size(), 4u);
  EXPECT_FALSE(b->GetTimer()->Enabled());
  RunTimerUntil(b, clock, clock.Now + 1000);
  EXPECT_EQ(Downs.size(), 4u);
  UiTest::MouseUp(b, 5, 5);
}

TEST_F(EditButtonsTest, MovingIntoTheOtherHalfReleasesWithoutAClick) {
  FakeTicks clock;
  TEditButtonControlEh* b = PutButton(ebsUpDownEh, 16, 20);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };

  // A press and release in place clicks.
  UiTest::Click(b, 5, 3);
  EXPECT_EQ(clicks, 1);

  Downs.clear();
  const LongWord t0 = clock.Now;
  UiTest::MouseDown(b, 5, 3);
  EXPECT_EQ(b->State(), bsDown);
  // The left button stays held while the pointer goes from row 3 in the upper half to row 15 in
  // the lower one.
  UiTest::MouseMove(b, 5, 15, Qt::LeftButton);
  EXPECT_EQ(b->State(), bsUp);
  RunTimerUntil(b, clock, t0 + 800);
  // Left running, the timer would have added presses at 400, 500, 600, 700 and 800 ms, for six in
  // all.
  EXPECT_EQ(Downs.size(), 1u) << "the repetition stopped";
  UiTest::MouseUp(b, 5, 15);
  EXPECT_EQ(clicks, 1) << "releasing then produces no click";
  EXPECT_FALSE(b->GetTimer()->Enabled());
}

TEST_F(EditButtonsTest, ClicksComeFromTheLeftButtonOnly) {
  TEditButtonControlEh* b = PutButton(ebsEllipsisEh, 16, 20);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  UiTest::Click(b, 4, 4, Qt::RightButton);
  EXPECT_TRUE(Downs.empty());
  EXPECT_EQ(clicks, 0);
  UiTest::Click(b, 4, 4);
  EXPECT_EQ(Downs.size(), 1u);
  EXPECT_TRUE(Downs[0].Top);
  EXPECT_EQ(clicks, 1);

  // Released outside the button: no click.
  UiTest::MouseDown(b, 4, 4);
  // The point is relative to the button, and 40, 40 lies well outside its 16 by 20 area.
  UiTest::MouseUp(b, 40, 40);
  EXPECT_EQ(clicks, 1);

  // A disabled button delivers nothing.
  b->SetEnabled(false);
  UiTest::Click(b, 4, 4);
  // Still the two earlier presses: the full click and the one released outside.
  EXPECT_EQ(Downs.size(), 2u);
  EXPECT_EQ(b->GetState(), ebstDisabledEh);
}

TEST_F(EditButtonsTest, AlwaysDownKeepsTheUpperPartPressed) {
  TEditButtonControlEh* b = PutButton(ebsDropDownEh, 16, 20);
  // No mouse is involved: the setting alone puts the button into the pressed state with the upper
  // part active.
  b->SetAlwaysDown(true);
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(b->ButtonNum(), 1);
  EXPECT_EQ(b->GetState(), ebstPressedEh);
  UiTest::Click(b, 4, 4);
  EXPECT_TRUE(b->Down()) << "a click does not release it";
  b->SetAlwaysDown(false);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(b->ButtonNum(), 0);
  EXPECT_EQ(b->GetState(), ebstNormalEh);
}

TEST_F(EditButtonsTest, AGlyphButtonDrawsItsStateImageCentredAndShiftedWhilePressed) {
  TImageList list(nullptr, 4, 4);
  list.AddImage(SolidImage(4, 4, Qt::red));
  list.AddImage(SolidImage(4, 4, Qt::blue));
  TEditButtonEh settings(Form);
  settings.Images()->SetNormalImages(&list);
  // No pressed list is set, so index 1 picks the blue image out of the normal list.
  settings.Images()->SetPressedIndex(1);
  TEditButtonControlEh* b = PutButton(ebsGlyphEh, 20, 18);
  b->SetEditButtonImages(settings.Images());

  QImage up = UiTest::Grab(b);
  // Centring gives (20 - 4) / 2 = 8 across and (18 - 4) / 2 = 7 down, and all 16 pixels of the
  // image lie there. The second count, over the whole button, shows that no red is drawn
  // elsewhere.
  EXPECT_EQ(UiTest::CountColor(up, TRect(8, 7, 12, 11), clRed), 16);
  EXPECT_EQ(UiTest::CountColor(up, TRect(0, 0, 20, 18), clRed), 16);

  UiTest::MouseDown(b, 3, 3);
  QImage down = UiTest::Grab(b);
  EXPECT_EQ(UiTest::CountColor(down, TRect(9, 8, 13, 12), clBlue), 16) << "the pressed image, one pixel down right";
  EXPECT_EQ(UiTest::CountColor(down, TRect(0, 0, 20, 18), clRed), 0);
  UiTest::MouseUp(b, 3, 3);
}

TEST_F(EditButtonsTest, EachStylePaintsTheFaceOfItsName) {
  const bool themed = ThemesEnabled();
  // The theme switch is global, so it is put back on every way out of the test, a failed assertion
  // included.
  auto restore = ScopeExit([themed] { SetThemesEnabled(themed); });
  SetThemesEnabled(false);
  struct Case {
    TEditButtonStyleEh Style;
    TDrawButtonControlStyleEh Face;
  } cases[] = {{ebsDropDownEh, bcsDropDownEh},  {ebsEllipsisEh, bcsEllipsisEh}, {ebsUpDownEh, bcsUpDownEh},
               {ebsPlusEh, bcsPlusEh},          {ebsMinusEh, bcsMinusEh},       {ebsAltDropDownEh, bcsAltDropDownEh},
               {ebsAltUpDownEh, bcsAltUpDownEh}};
  for (bool flat : {false, true}) {
    for (const Case& c : cases) {
      TEditButtonControlEh* b = PutButton(c.Style, 16, 20);
      b->SetFlat(flat);
      // Paints the reference picture straight through the drawing routine, at the button's size
      // and with the same flat setting, so the control must match it pixel for pixel.
      auto face = [&](int DownButton) {
        TBitmap bmp(16, 20);
        PaintButtonControlEh(bmp.Canvas(), Rect(0, 0, 16, 20), clWindow, c.Face, DownButton, flat, false, true,
                             cbUnchecked);
        // QImage equality takes the format into account, so the reference is brought to a fixed
        // one before it is compared.
        return bmp.ToImage().convertToFormat(QImage::Format_RGB32);
      };
      const std::string what = std::to_string(int(c.Style)) + (flat ? " flat" : "");
      EXPECT_EQ(UiTest::Grab(b), face(0)) << what;
      // Pressed: the lower half of an up-down button, the whole of the others.
      UiTest::MouseDown(b, 5, 15);
      EXPECT_EQ(UiTest::Grab(b), face(IsUpDownStyleEh(c.Style) ? 2 : 1)) << what << " pressed";
      UiTest::MouseUp(b, 5, 15);
      delete b;
    }
  }
}
