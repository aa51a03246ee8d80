// Drop-down forms opened by an edit button: placement within the work area
// of the host's monitor, the focus kept in the edit, closing by OK, Esc, a
// press outside and the button itself, the values written back and the size
// remembered between openings.
#include "controls/DropDownForm.h"
#include "controls/DropDownFormCallParams.h"
#include "controls/DynVars.h"
#include "controls/EditButtonControl.h"
#include "controls/EditButtons.h"
#include "platform/data/DataLink.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

using namespace UiTest;

namespace {

// A form that edits one value: its line takes the variable "name" (or the
// first one, the control's value) in and gives it back.
class TNameForm : public TCustomDropDownFormEh {
 public:
  // The tests count on this size: 200 x 120 is what the drop-down has before any resizing.
  explicit TNameForm(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
    SetBounds(0, 0, 200, 120);
    Line = new TEdit(this);
    Line->SetParent(this);
    Line->SetBounds(10, 10, 150, 22);
    // While the form is dropped down the focus stays in the host's edit; typed keys are expected
    // to end up in this active control.
    SetActiveControl(Line);
  }
  TEdit* Line;
  // Counts the openings, so a test can tell a form that stayed closed from one that was opened
  // again.
  int Inits = 0;
  // -1 means no collection was passed or InitForm has not run yet; 0 means an empty collection was
  // passed.
  int InitCount = -1;
  bool ReturnName = true;
  void InitForm(TComponent* Host, TDynVarsEh* DynParams) override {
    TCustomDropDownFormEh::InitForm(Host, DynParams);
    ++Inits;
    InitCount = DynParams ? DynParams->Count() : -1;
    if (DynParams && DynParams->Count() > 0) Line->SetText(Var(DynParams)->AsString());
  }
  // The collection must not be empty, because Items(0) is the fallback. Both callers check Count()
  // first.
  static TCustomDynVarEh* Var(TDynVarsEh* DynParams) {
    TCustomDynVarEh* v = DynParams->FindDynVar(QStringLiteral("name"));
    return v ? v : DynParams->Items(0);
  }
  // Writes to the variable that InitForm read from, since both find it through Var.
  void ReturnParams(TComponent* Host, TDynVarsEh* DynParams) override {
    TCustomDropDownFormEh::ReturnParams(Host, DynParams);
    if (ReturnName && DynParams->Count() > 0) Var(DynParams)->SetValue(Line->Text());
  }
  // The result is set before Close, so the form already carries mrOk when it closes and the
  // closing counts as accepted.
  void Ok() {
    SetModalResult(mrOk);
    Close();
  }
};

class DropDownFormTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Host = std::make_unique<TForm>(nullptr);
    Host->SetBounds(100, 100, 400, 300);
    Edit = new TEdit(Host.get());
    Edit->SetParent(Host.get());
    Edit->SetBounds(20, 20, 180, 22);
    Edit->SetText(QStringLiteral("Anna"));
    Button = new TEditButtonControlEh(Host.get());
    Button->SetParent(Host.get());
    Button->SetBounds(200, 20, 17, 22);
    Settings = std::make_unique<TEditButtonEh>(Host.get());
    // The host owns the form as it owns the edit and the button, so resetting Host in TearDown
    // frees all three.
    Form = new TNameForm(Host.get());
    Params.SetDropDownForm(Form);
    Params.SetAlign(taLeftJustify);
    Params.SetEditControl(Edit);
    Params.SetEditButton(Settings.get());
    Params.SetEditButtonControl(Button);
    // These two procedures connect the drop-down with the edit: the first supplies the value when
    // the form opens, the second takes the new one after an accepted close.
    Params.OnGetVarValueProc = [this](Variant& V) { V = Edit->Text(); };
    Params.OnSetVarValueProc = [this](const Variant& V) { Edit->SetText(V.AsString()); };
    // The button is held down while the form is open, so it has to be released here. The counter
    // and the flag record how the form closed.
    Params.OnCloseDropDownFormProc = [this](TControl*, TEditButtonEh*, bool Accept, TCustomForm*, TDynVarsEh*) {
      Button->SetAlwaysDown(false);
      ++Closes;
      LastAccept = Accept;
    };
    // Each press asks for the form, including one that has just closed it. Whether the form really
    // opens is left to CheckShowDropDownForm, and Presses counts the requests.
    Button->OnDown = [this](TObject*, bool, bool&, bool&) {
      ++Presses;
      bool handled = false;
      Params.CheckShowDropDownForm(handled);
    };
    // The tests compare the focus before and after the drop-down, so the host must be active and
    // the edit focused before any of them starts.
    ASSERT_TRUE(ShowAndActivate(Host.get()));
    ASSERT_TRUE(FocusAndWait(Edit));
  }
  void TearDown() override {
    // The monitors are set on the global Screen, which outlives the test, so the list is emptied
    // here even for tests that never set it.
    Screen->SetMonitorsForTesting({});
    Host.reset();
    ProcessEvents();
  }
  QWindow* HostWindow() { return Host->Handle()->windowHandle(); }
  // Clicks are sent to the host's widget, so a point inside a control has to be converted to the
  // host's coordinates first.
  QPoint InHost(TControl* C, int X, int Y) { return C->Widget()->mapTo(Host->Handle(), QPoint(X, Y)); }
  void PressButton() {
    UiTest::ClickAt(Host->Handle(), InHost(Button, 8, 10));
    ProcessEvents();
  }
  // Opens the form the way a user does, through the button's OnDown. A failed assertion here ends
  // only this helper, not the test that called it.
  void Open() {
    PressButton();
    ASSERT_TRUE(WaitFor([&] { return Form->Showing(); }));
  }
  // Keys go to the host's window, never straight to the form, because the host stays the active
  // window while the form is down.
  void KeyToHost(Qt::Key K, const QString& Text = QString()) {
    UiTest::KeyTo(Host->Handle(), K, Text);
    ProcessEvents();
  }
  TRect EditRect() { return ClientToScreenRect(Edit); }

  std::unique_ptr<TForm> Host;
  TEdit* Edit = nullptr;
  TEditButtonControlEh* Button = nullptr;
  std::unique_ptr<TEditButtonEh> Settings;
  TNameForm* Form = nullptr;
  TDropDownFormCallParamsEh Params;
  int Presses = 0;
  int Closes = 0;
  bool LastAccept = false;
};

}  // namespace

TEST_F(DropDownFormTest, OpensBelowTheEditKeepsTheFocusAndWritesBackOnOk) {
  Open();
  EXPECT_EQ(Form->Left(), EditRect().Left);
  // Below the edit there is a gap of one pixel.
  EXPECT_EQ(Form->Top(), EditRect().Bottom + 1);
  EXPECT_EQ(Form->DropLayout(), dlUnderControlEh);
  EXPECT_TRUE(Button->AlwaysDown());
  // The edit keeps the focus and its window stays the active one.
  EXPECT_TRUE(Edit->Focused());
  EXPECT_TRUE(Host->Handle()->isActiveWindow());
  EXPECT_EQ(Form->Line->Text(), QStringLiteral("Anna"));
  // Keys typed now reach the form's line, not the edit.
  Form->Line->SelectAll();
  // For Latin letters Qt's key code equals the upper-case character code, while the text passed
  // along keeps the original case.
  for (QChar ch : QStringLiteral("Boris")) KeyToHost(Qt::Key(ch.toUpper().unicode()), QString(ch));
  EXPECT_EQ(Form->Line->Text(), QStringLiteral("Boris"));
  // Nothing is written to the edit before the form is accepted.
  EXPECT_EQ(Edit->Text(), QStringLiteral("Anna"));
  Form->Ok();
  ProcessEvents();
  EXPECT_FALSE(Form->Showing());
  EXPECT_EQ(Edit->Text(), QStringLiteral("Boris"));
  EXPECT_EQ(Closes, 1);
  EXPECT_TRUE(LastAccept);
  EXPECT_FALSE(Button->AlwaysDown());
  EXPECT_TRUE(Edit->Focused());
}

TEST_F(DropDownFormTest, EscAPressOutsideAndTheCloseButtonCloseWithoutWritingBack) {
  // The cases share one fixture and reopen the same form. The press at (300, 250) lies inside the
  // 400 x 300 host but clear of the edit, the button and the form, which reaches to about (220,
  // 163) in the host.
  struct Case {
    const char* Name;
    std::function<void()> Close;
  } cases[] = {
      {"esc", [&] { KeyToHost(Qt::Key_Escape); }},
      {"press outside", [&] { UiTest::ClickAt(Host->Handle(), QPoint(300, 250)); }},
      {"close button",
       [&] {
         QWidget* b = Form->CloseButton()->Handle();
         UiTest::ClickAt(b, b->rect().center());
       }},
  };
  for (const Case& c : cases) {
    Open();
    // The text has to differ from the edit's, or a wrong write-back would go unnoticed.
    Form->Line->SetText(QStringLiteral("Changed"));
    // Closes keeps growing over the three cases, so each compares with the count before its own
    // close.
    const int closes = Closes;
    c.Close();
    ProcessEvents();
    EXPECT_FALSE(Form->Showing()) << c.Name;
    EXPECT_EQ(Closes, closes + 1) << c.Name;
    EXPECT_FALSE(LastAccept) << c.Name;
    EXPECT_EQ(Edit->Text(), QStringLiteral("Anna")) << c.Name;
    EXPECT_TRUE(Edit->Focused()) << c.Name;
    ProcessEvents();  // the closing marker is delivered
  }
}

TEST_F(DropDownFormTest, AFormKeptVisibleStaysOpenOnAPressOutside) {
  Form->SetKeepFormVisible(true);
  Open();
  UiTest::ClickAt(Host->Handle(), QPoint(300, 250));
  EXPECT_TRUE(Form->Showing());
  EXPECT_EQ(Closes, 0);
  // Keeping the form visible concerns presses outside only; Esc still closes it.
  KeyToHost(Qt::Key_Escape);
  EXPECT_FALSE(Form->Showing());
  EXPECT_EQ(Closes, 1);
}

TEST_F(DropDownFormTest, ExecuteRunsBelowItsControlUntilOkOrAPressOutside) {
  TDynVarsEh vars(nullptr);
  vars.CreateDynVar(QStringLiteral("name"), Variant(QStringLiteral("Anna")));
  // Execute does not return until the form closes, so the steps that use the form are queued
  // beforehand and run from the event loop inside Execute. The captured locals stay valid because
  // Execute returns within this scope.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitFor([&] { return Form->Showing(); }));
    EXPECT_EQ(Form->Top(), EditRect().Bottom + 1);
    EXPECT_TRUE(Edit->Focused());
    Form->Line->SetText(QStringLiteral("Boris"));
    Form->Ok();
  });
  EXPECT_TRUE(Form->Execute(Edit, nullptr, taLeftJustify, &vars));
  EXPECT_EQ(vars.DynVar(QStringLiteral("name"))->AsString(), QStringLiteral("Boris"));
  EXPECT_FALSE(Form->Showing());
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitFor([&] { return Form->Showing(); }));
    Form->Line->SetText(QStringLiteral("Vera"));
    UiTest::ClickAt(Host->Handle(), QPoint(300, 250));
  });
  // A press outside makes Execute return false and leaves the variables alone: "name" still holds
  // "Boris" from the first run, not the "Vera" typed in this one.
  EXPECT_FALSE(Form->Execute(Edit, nullptr, taLeftJustify, &vars));
  EXPECT_EQ(vars.DynVar(QStringLiteral("name"))->AsString(), QStringLiteral("Boris"));
  EXPECT_FALSE(Form->Showing());
}

TEST_F(DropDownFormTest, TheButtonOfAnOpenFormClosesItWithoutOpeningItAgain) {
  Open();
  const int inits = Form->Inits;
  PressButton();
  // OnDown ran for both presses, so the second one also asked for the form. That request must be
  // declined, or the press that closes the form would open it again at once; the unchanged Inits
  // below proves that it was.
  EXPECT_EQ(Presses, 2);
  EXPECT_FALSE(Form->Showing());
  EXPECT_EQ(Form->Inits, inits);
  EXPECT_FALSE(LastAccept);
  // Once the marker went, the next press opens it again.
  ProcessEvents();
  Open();
  EXPECT_EQ(Form->Inits, inits + 1);
}

TEST_F(DropDownFormTest, ASizeSetWithTheGripIsRememberedForTheNextDropDown) {
  Open();
  TSizeGripEh* grip = Form->SizeGrip();
  ASSERT_TRUE(grip->Visible());
  EXPECT_EQ(grip->Position(), sgpBottomRight);
  // Drag the grip's corner so that the form becomes 400 x 300.
  // The grip follows the corner: each point is given on the screen.
  QWidget* g = grip->Handle();
  const QPoint start = g->mapToGlobal(QPoint(grip->Width() - 2, grip->Height() - 2));
  // From 200 x 120 the corner has to travel 200 pixels right and 180 down.
  const QPoint delta(400 - Form->Width(), 300 - Form->Height());
  UiTest::MouseDownAt(g, g->mapFromGlobal(start));
  UiTest::MouseMoveAt(g, g->mapFromGlobal(start + delta / 2));
  UiTest::MouseMoveAt(g, g->mapFromGlobal(start + delta));
  UiTest::MouseUpAt(g, g->mapFromGlobal(start + delta));
  // The window system has answered every size the drag asked for.
  QGuiApplication::sync();
  ProcessEvents();
  EXPECT_EQ(Form->Width(), 400);
  EXPECT_EQ(Form->Height(), 300);
  // The grip stays in the corner.
  EXPECT_EQ(grip->Left() + grip->Width(), Form->ClientWidth());
  EXPECT_EQ(grip->Top() + grip->Height(), Form->ClientHeight());
  Form->Ok();
  ProcessEvents();
  // Between the runs the form has its own size; the next run is 400 x 300.
  EXPECT_EQ(Form->Width(), 200);
  // The dragged size is kept in the call parameters, not in the form, so it comes back only when
  // the form is opened through them.
  EXPECT_EQ(Params.FormWidth(), 400);
  EXPECT_EQ(Params.FormHeight(), 300);
  ProcessEvents();
  Open();
  EXPECT_EQ(Form->Width(), 400);
  EXPECT_EQ(Form->Height(), 300);
}

TEST_F(DropDownFormTest, OpensAboveWhenTheWorkAreaEndsBelowTheEdit) {
  const TRect e = EditRect();
  // Only the work area is cut; the monitor keeps its full height. The 40 pixels left under the
  // edit are too few for a form 120 high.
  Screen->SetMonitorsForTesting({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, e.Bottom + 40)}});
  Open();
  EXPECT_EQ(Form->DropLayout(), dlAboveControlEh);
  // Above the edit there is no gap: the form's bottom meets the edit's top.
  EXPECT_EQ(Form->Top() + Form->Height(), e.Top);
  EXPECT_EQ(Form->Height(), 120);
  // The grips, the sizing bar and the close button go to the top.
  EXPECT_EQ(Form->SizeGrip()->Position(), sgpTopRight);
  EXPECT_EQ(Form->SizeGrip2()->Position(), sgpTopLeft);
  EXPECT_EQ(Form->SizeGrip()->Top(), 0);
  EXPECT_EQ(Form->SizingBar()->Align(), alTop);
  EXPECT_LT(Form->CloseButton()->Top(), 5);
  EXPECT_TRUE(Edit->Focused());
  KeyToHost(Qt::Key_Escape);
  EXPECT_FALSE(Form->Showing());
}

TEST_F(DropDownFormTest, TheGripKeepsTheFormInTheWorkAreaAndAboveItsLeastSize) {
  Open();
  // Taken before the monitors change, since the limits of the drag are worked out from where the
  // form stands now.
  const TRect f = Form->BoundsRect();
  // The work area ends 50 pixels right of the form and 30 below it.
  Screen->SetMonitorsForTesting({{Rect(0, 0, 1920, 1080), Rect(0, 0, f.Right + 50, f.Bottom + 30)}});
  QWidget* g = Form->SizeGrip()->Handle();
  // A point of the grip's own shape (a triangle in its corner).
  QPoint inside(5, 5);
  // The grip's widget is masked, and a press outside the mask would miss it. There is no break, so
  // the last candidate within the mask is used, and (5, 5) only if none is.
  for (const QPoint p : {QPoint(g->width() - 4, g->height() - 4), QPoint(g->width() - 4, 3), QPoint(3, 3),
                         QPoint(3, g->height() - 4)})
    if (g->mask().contains(p)) inside = p;
  const QPoint start = g->mapToGlobal(inside);
  UiTest::MouseDownAt(g, g->mapFromGlobal(start));
  UiTest::MouseMoveAt(g, g->mapFromGlobal(start + QPoint(300, 300)));
  // The drag asks for 300 pixels each way, but only 50 and 30 are free, so the size stops at the
  // edge of the work area while the top-left corner stays put.
  EXPECT_EQ(Form->BoundsRect(), Rect(f.Left, f.Top, f.Right + 50, f.Bottom + 30));
  // Far up and left: the least size, the top-left corner where it was.
  UiTest::MouseMoveAt(g, g->mapFromGlobal(start - QPoint(500, 500)));
  UiTest::MouseUpAt(g, g->mapFromGlobal(start - QPoint(500, 500)));
  EXPECT_EQ(Form->Left(), f.Left);
  EXPECT_EQ(Form->Top(), f.Top);
  // The least size is three grips in each direction.
  EXPECT_EQ(Form->Width(), 3 * Form->SizeGrip()->Width());
  EXPECT_EQ(Form->Height(), 3 * Form->SizeGrip()->Height());
  QGuiApplication::sync();
  ProcessEvents();
  KeyToHost(Qt::Key_Escape);
}

TEST_F(DropDownFormTest, TheSizingBarMakesTheFormTaller) {
  Open();
  TDDFSizingBarEh* bar = Form->SizingBar();
  ASSERT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->Top() + bar->Height(), Form->ClientHeight());
  const int h = Form->Height();
  QWidget* b = bar->Handle();
  // Only its lower strip grabs the mouse.
  const QPoint top = b->mapToGlobal(QPoint(60, 1));
  // This press lands at y = 1, above the strip, so the drag that follows must leave the height as
  // it was.
  UiTest::MouseDownAt(b, b->mapFromGlobal(top));
  UiTest::MouseMoveAt(b, b->mapFromGlobal(top + QPoint(0, 40)));
  UiTest::MouseUpAt(b, b->mapFromGlobal(top + QPoint(0, 40)));
  EXPECT_EQ(Form->Height(), h);
  const QPoint strip = b->mapToGlobal(QPoint(60, bar->Height() - 3));
  UiTest::MouseDownAt(b, b->mapFromGlobal(strip));
  // The bar moves down with the form's bottom edge, so the screen point is converted anew for each
  // event.
  UiTest::MouseMoveAt(b, b->mapFromGlobal(strip + QPoint(0, 40)));
  UiTest::MouseUpAt(b, b->mapFromGlobal(strip + QPoint(0, 40)));
  EXPECT_EQ(Form->Height(), h + 40);
  EXPECT_EQ(bar->Top() + bar->Height(), Form->ClientHeight());
  QGuiApplication::sync();
  ProcessEvents();
  KeyToHost(Qt::Key_Escape);
}

TEST_F(DropDownFormTest, PlacedWithinTheWorkAreaOfTheHostsMonitor) {
  // Two monitors side by side; the second one's task bar takes 40 pixels at
  // its bottom.
  Screen->SetMonitorsForTesting(
      {{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 800)}, {Rect(1000, 0, 2000, 700), Rect(1000, 0, 2000, 660)}});
  // Worked example for the second monitor: the edit ends at 422, so a form 300 high would run from
  // 423 to 723, past 660, and goes above at 400 - 300 = 100. In the last case there are 660 - 173
  // = 487 pixels below and 150 above; 600 fits neither, so the form goes below and is cut to 487.
  // At the right edge 1900 + 200 passes 2000, so the left moves back to 1800.
  struct Case {
    const char* Name;
    TRect Host;
    int Height;
    TRect Expect;
    bool Under;
  } cases[] = {
      {"room below", Bounds(100, 100, 180, 22), 300, Bounds(100, 123, 200, 300), true},
      {"no room below: above", Bounds(100, 700, 180, 22), 300, Bounds(100, 400, 200, 300), false},
      {"the second monitor's task bar", Bounds(1100, 400, 180, 22), 300, Bounds(1100, 100, 200, 300), false},
      {"past the right edge of the second monitor", Bounds(1900, 100, 180, 22), 300, Bounds(1800, 123, 200, 300), true},
      {"taller than both rooms: the larger one", Bounds(1100, 150, 180, 22), 600, Bounds(1100, 173, 200, 487), true},
  };
  for (const Case& c : cases) {
    // The call moves the form and may cut its height, so each case starts from fresh bounds.
    Form->SetBounds(0, 0, 200, c.Height);
    EXPECT_EQ(Form->AdjustDropDownForm(c.Host, taLeftJustify), c.Under) << c.Name;
    EXPECT_EQ(Form->BoundsRect(), c.Expect) << c.Name;
  }
}

TEST_F(DropDownFormTest, ShowModalWithoutStoredVariablesPassesAnEmptyCollection) {
  // ShowModal blocks, so the result that ends it is set from a queued call.
  QTimer::singleShot(0, [&] {
    WaitFor([&] { return Form->Showing(); });
    Form->SetModalResult(mrOk);
  });
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_EQ(Form->Inits, 1);
  // 0 rather than -1: the form received a collection, though an empty one.
  EXPECT_EQ(Form->InitCount, 0);
  EXPECT_FALSE(Form->DropDownMode());
}

TEST_F(DropDownFormTest, WriteBackChangesOnlyTheFieldsTheFormReturned) {
  TTestDataSet ds;
  ds.AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 40).AddFieldDef("phone", ftWideString, 20);
  ds.AddRecord({1, "Anna", "555-01"});
  ds.Open();
  TDataSource src(nullptr);
  src.SetDataSet(&ds);
  TDataLink link;
  link.SetDataSource(&src);
  Params.SetDataLink(&link);
  // The record's values are passed as variables, so the form finds one called "name" and shows
  // that field.
  Params.SetPassParams(pspRecordValuesEh);
  // Both fields may be written back, but only a variable the form changed should reach the record.
  Params.SetAssignBackFieldNames(QStringLiteral("name;phone"));
  Open();
  EXPECT_EQ(Form->Line->Text(), QStringLiteral("Anna"));
  Form->Line->SetText(QStringLiteral("Vera"));
  // The form gives back the name only: the phone keeps its value.
  Form->Ok();
  ProcessEvents();
  EXPECT_EQ(ds.FieldByName("name")->AsString(), QStringLiteral("Vera"));
  EXPECT_EQ(ds.FieldByName("phone")->AsString(), QStringLiteral("555-01"));
  // The write-back has to be posted as well; dsBrowse shows that the record is not left in edit
  // mode.
  EXPECT_EQ(ds.State(), dsBrowse);
  // Cancel leaves the record as it is.
  ProcessEvents();
  Open();
  Form->Line->SetText(QStringLiteral("Gleb"));
  KeyToHost(Qt::Key_Escape);
  EXPECT_EQ(ds.FieldByName("name")->AsString(), QStringLiteral("Vera"));
  // Params belongs to the fixture and outlives the local link, so it must let go of the link
  // before the test ends.
  Params.SetDataLink(nullptr);
}

TEST_F(DropDownFormTest, AButtonCopiesItsDropDownSettings) {
  TEditButtonEh other(Host.get());
  Settings->DropDownFormParams()->SetDropDownForm(Form);
  Settings->DropDownFormParams()->SetPassFieldNames(QStringLiteral("name;phone"));
  Settings->DropDownFormParams()->SetAlign(taRightJustify);
  // Assign copies the settings into the other button's own parameter object. The form is shared by
  // pointer, while the two parameter objects stay separate.
  other.Assign(Settings.get());
  EXPECT_EQ(other.DropDownFormParams()->DropDownForm(), Form);
  EXPECT_EQ(other.DropDownFormParams()->PassFieldNames(), QStringLiteral("name;phone"));
  EXPECT_EQ(other.DropDownFormParams()->Align(), taRightJustify);
  EXPECT_NE(other.DropDownFormParams(), Settings->DropDownFormParams());
}

TEST_F(DropDownFormTest, FormsByClassName) {
  // The class name is looked up only when no form is set directly.
  Params.SetDropDownForm(nullptr);
  Params.SetDropDownFormClassName(QStringLiteral("TNoSuchDropDownForm"));
  // Filled in by GetActualDropDownForm; true means that the caller has to free the form it got.
  bool free = false;
  try {
    Params.GetActualDropDownForm(free);
    // Reached only if nothing was thrown. It records a failure without throwing, so the handler
    // below cannot hide it.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Class 'TNoSuchDropDownForm' is not registered"));
  }
  // A class without a shared instance: a new form each time, freed on close.
  RegisterClass(TCustomDropDownFormEh::StaticClass());
  Params.SetDropDownFormClassName(QStringLiteral("TCustomDropDownFormEh"));
  TCustomForm* f = Params.GetActualDropDownForm(free);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(free);
  EXPECT_EQ(f->Owner(), Edit);
  delete f;
  // Class registration is global, so it is undone to keep later tests unaffected.
  UnRegisterClass(TCustomDropDownFormEh::StaticClass());
  // A form that goes is forgotten.
  auto* gone = new TNameForm(nullptr);
  Params.SetDropDownForm(gone);
  // The form has no owner, so the test deletes it itself; Params must then drop its pointer
  // instead of keeping a dangling one.
  delete gone;
  EXPECT_EQ(Params.DropDownForm(), nullptr);
}
