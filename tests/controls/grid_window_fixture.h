#pragma once
// A base grid shown in a form and driven by real input: mouse and keys go
// through the window system (UiTest's input to the form's window), so that
// keys reach whatever has the focus (the grid or its in-place editor) and
// the mouse honours the grid's capture. The grid's timer runs on a clock the
// test advances.

#include "controls/BaseGrid.h"
#include "controls/InplaceEdit.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Forms.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <climits>
#include <map>
#include <memory>
#include <set>

// The grid of the interaction tests: its protected steps reachable, a text
// per cell for the editor, and a timer driven by Advance.
class ProbeGrid : public TCustomGridEh {
 public:
  explicit ProbeGrid(TComponent* AOwner) : TCustomGridEh(AOwner) {}

  using TCustomGridEh::AnchorCell;
  using TCustomGridEh::CalcSizingState;
  using TCustomGridEh::CurCell;
  using TCustomGridEh::GridTimerInterval;
  using TCustomGridEh::MoveAnchorCell;
  using TCustomGridEh::MoveCurrent;
  using TCustomGridEh::MoveIndex;
  using TCustomGridEh::MovePos;
  using TCustomGridEh::MovePosRightSite;
  using TCustomGridEh::SizingIndex;
  using TCustomGridEh::SizingPos;

  // Texts of the cells the editor changed (the set-text step), and every
  // call of that step.
  std::map<std::pair<int, int>, String> Texts;
  String TextOf(int Col, int Row) { return Texts[{Col, Row}]; }
  int SetTextCalls = 0;
  int EditLimit = 0;
  // Cells SelectCell refuses.
  std::vector<TGridCoord> Refused;
  int Clicks = 0;
  int MovedCalls = 0;
  bool RefuseDoubleClicks = false;
  int SysColorChanges = 0;
  int StyleChanges = 0;
  // The rows of the cells painted since the last clear.
  std::set<int> PaintedRows;

  // The grid's timer: the interval it runs at and the time (ms) since its
  // last tick, on the test's clock.
  int TimerTicks = 0;
  // The last point a mouse move brought the grid (client coordinates).
  TPoint HeardMove{INT_MIN, INT_MIN};
  void Advance(int Ms) {
    for (int left = Ms; left > 0 && GridTimerInterval() > 0;) {
      const int due = GridTimerInterval() - FSinceTick;
      if (left < due) {
        FSinceTick += left;
        return;
      }
      left -= due;
      FSinceTick = 0;
      ++TimerTicks;
      Perform(WM_TIMER, 1, 0);
    }
  }

 protected:
  String GetEditText(int ACol, int ARow) override {
    auto it = Texts.find({ACol, ARow});
    return it != Texts.end() ? it->second : QString::number(ACol) + QLatin1Char(':') + QString::number(ARow);
  }
  void SetEditText(int ACol, int ARow, const String& Value) override {
    ++SetTextCalls;
    Texts[{ACol, ARow}] = Value;
  }
  int GetEditLimit() override { return EditLimit; }
  bool SelectCell(int ACol, int ARow) override {
    for (const TGridCoord& c : Refused)
      if (c == GridCoord(ACol, ARow)) return false;
    return true;
  }
  void CurrentCellMoved(TGridCoord) override { ++MovedCalls; }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    HeardMove = TPoint(X, Y);
    TCustomGridEh::MouseMove(Shift, X, Y);
  }
  void CMStyleChanged(TMessage& Message) override {
    ++StyleChanges;
    TCustomGridEh::CMStyleChanged(Message);
  }
  void CMSysColorChange(TMessage& Message) override {
    ++SysColorChanges;
    TCustomGridEh::CMSysColorChange(Message);
  }
  bool CheckCellCanSendDoubleClicks(const TGridCoord&, TMouseButton, TShiftState, TPoint, TPoint) override {
    return !RefuseDoubleClicks;
  }
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override {
    PaintedRows.insert(ARow);
    TCustomGridEh::DrawCell(ACol, ARow, ARect, State);
  }
  void Click() override {
    ++Clicks;
    TCustomGridEh::Click();
  }
  void SetGridTimer(int Interval) override {
    if (GridTimerInterval() == 0) FSinceTick = 0;
    TCustomGridEh::SetGridTimer(Interval);
    // No window timer: the test's clock drives the ticks.
    if (HandleAllocated()) KillTimer(Handle(), 1);
  }

 private:
  int FSinceTick = 0;
};

class GridWindowTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 520, 360);
    G = new ProbeGrid(Form.get());
    G->SetParent(Form.get());
    G->SetBorderStyle(bsNone);
    G->SetBounds(0, 0, 400, 200);
  }
  void TearDown() override {
    Form.reset();
    UiTest::ProcessEvents();
  }

  // Shows the form with the grid focused (or its editor, when it shows).
  // The real pointer stays away: the grid hears the test's mouse alone (a
  // real pointer over the form, entered as the form or the move marker maps
  // under it, would move the grid's tracked point while a test measures it).
  void ShowFocused() {
    ASSERT_TRUE(UiTest::ParkPointer()) << "the pointer stayed where it was";
    UiTest::ShowAndActivate(Form.get(), 15000);
    G->SetFocus();
    ASSERT_TRUE(UiTest::WaitFor([&] {
      return G->Focused() || (EditorLine() && QApplication::focusWidget() == EditorLine());
    })) << "no focus";
    UiTest::ProcessEvents();
  }

  QWindow* Window() { return Form->Handle()->windowHandle(); }
  // What the screen shows of a control's client area now (after the pending
  // paints), read back from the display.
  QImage OnScreen(TWinControl* C) {
    UiTest::ProcessEvents();
    const QPoint o = At(C, 0, 0);
    return Form->Handle()
        ->screen()
        ->grabWindow(Form->Handle()->winId(), o.x(), o.y(), C->ClientWidth(), C->ClientHeight())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  // A client point of a control in its form's window.
  QPoint At(TControl* C, int X, int Y) {
    TPoint o;
    if (auto* w = dynamic_cast<TWinControl*>(C)) o = w->ClientOffset();
    return C->Widget()->mapTo(Form->Handle(), QPoint(X + o.X, Y + o.Y));
  }
  QPoint At(int X, int Y) { return At(G, X, Y); }

  void Press(int X, int Y, Qt::KeyboardModifiers M = {}) {
    UiTest::MouseDownAt(Form->Handle(), At(X, Y), Qt::LeftButton, M);
  }
  void Release(int X, int Y, Qt::KeyboardModifiers M = {}) {
    UiTest::MouseUpAt(Form->Handle(), At(X, Y), Qt::LeftButton, M);
  }
  // While a press drags (selecting, moving, sizing), the grid's timer works
  // from the last point the grid heard: a move of the real pointer that
  // another program gave over the form since is answered by giving the
  // test's move again, until the grid has it.
  void MoveTo(int X, int Y) {
    UiTest::MouseMoveAt(Form->Handle(), At(X, Y));
    if (G->GridState() == gsNormalEh) return;
    ASSERT_TRUE(UiTest::WaitFor([&] {
      if (G->HeardMove == TPoint(X, Y)) return true;
      UiTest::MouseMoveAt(Form->Handle(), At(X, Y));
      return false;
    })) << "the grid never heard the move to " << X << "," << Y;
  }
  void Click(int X, int Y, Qt::KeyboardModifiers M = {}) {
    UiTest::ClickAt(Form->Handle(), At(X, Y), Qt::LeftButton, M);
  }
  void Drag(int X1, int Y1, int X2, int Y2) {
    Press(X1, Y1);
    MoveTo((X1 + X2) / 2, (Y1 + Y2) / 2);
    MoveTo(X2, Y2);
    Release(X2, Y2);
  }
  // A key with its text through the window (to the focus).
  void Key(Qt::Key K, Qt::KeyboardModifiers M = {}, const QString& Text = QString()) {
    UiTest::Key(Form.get(), K, Text, M);
  }
  void Type(const QString& Text) { UiTest::Type(Form.get(), Text); }

  QLineEdit* EditorLine() {
    TInplaceEdit* e = G->InplaceEditor();
    return e && e->HandleAllocated() ? e->Handle()->findChild<QLineEdit*>() : nullptr;
  }
  bool EditorShows() { return G->InplaceEditor() && G->InplaceEditor()->Visible(); }

  TOwnedPtr<TForm> Form;
  ProbeGrid* G = nullptr;
};
