// TPopupDataGridEh: the drop-down lookup grid (see PopupDataGridEh.h).
#include "grid/PopupDataGridEh.h"

#include "controls/PopupWatch.h"
#include "controls/SpecRow.h"
#include "grid/DBGridParams.h"
#include "grid/GridHighlightSubstrs.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

// Runs a lookup grid as a drop-down that reports the user's choice to its owner without taking the
// activation. Key and mouse handlers raise FUserKeyValueChanged around the inherited call, and
// KeyValueChanged, reached from inside that call, fires OnUserKeyValueChange only while the flag
// is up. A press sets FKeySelection, and the matching release turns it into OnMouseCloseUp, with
// Accept telling a choice from a dismissal. Size requests pass through CheckNewSize in SetBounds,
// and size grip messages are taken in WndProc or Dispatch before the base class sees them.
TPopupDataGridEh::TPopupDataGridEh(TComponent* AOwner) : TDBLookupGridEh(AOwner) {
  SetControlStyle(ControlStyle() + csNoDesignVisible + csReplicatable);
  SetPopup(true);
  SetShowHint(true);
  SetSizeGripAlwaysShow(true);
  SetVisible(false);
}

TPopupDataGridEh::~TPopupDataGridEh() = default;

void TPopupDataGridEh::CreateParams(TCreateParams& Params) {
  TDBLookupGridEh::CreateParams(Params);
  PopupCreateParamsEh(Params, Ctl3D());
  Params.Style |= WS_CLIPCHILDREN;
}

void TPopupDataGridEh::KeyDown(Word& Key, TShiftState Shift) {
  // The flag holds only for this scope, so a key value the owner sets later is not reported as the
  // user's.
  const TValueRestorer user(FUserKeyValueChanged, true);
  TDBLookupGridEh::KeyDown(Key, Shift);
}

void TPopupDataGridEh::KeyUp(Word& Key, TShiftState Shift) { TDBLookupGridEh::KeyUp(Key, Shift); }

void TPopupDataGridEh::KeyValueChanged() {
  TDBLookupGridEh::KeyValueChanged();
  // The base class has finished its own update by now, so the handler sees the new choice.
  if (FUserKeyValueChanged && OnUserKeyValueChange) OnUserKeyValueChange(this);
}

void TPopupDataGridEh::ResetHighlightSubstr(const String& Text) {
  TGridHighlightTextParamsEh* p = HighlightTextParams();
  // The old highlight is taken off before its text and columns are cleared; an empty Text then
  // ends with no highlight at all.
  RemoveHighlightSubstr(this, p);
  p->SetText(String());
  p->ColumnsList()->Clear();
  if (Text.isEmpty()) return;
  p->SetCaseInsensitivity(true);
  p->SetText(Text);
  p->SetColor(RGB(255, 255, 150));
  if (Columns()->Count() > 0) p->ColumnsList()->Add(Columns()->Items(0));
  AddHighlightSubstr(this, p);
}

// ---- size -------------------------------------------------------------------------------------

bool TPopupDataGridEh::CheckNewSize(int& NewWidth, int& NewHeight) {
  // With 17-pixel scroll bars, a width of 20 becomes 34 while 300 stays. Both arguments are only
  // ever raised, and the result is true in either case.
  NewWidth = std::max(NewWidth, 2 * GetSystemMetrics(SM_CXVSCROLL));
  NewHeight =
      std::max(NewHeight, GetBorderSize() + GetDataRowHeight() + (SpecRow()->Visible() ? GetSpecRowHeight() : 0));
  return true;
}

void TPopupDataGridEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const TComponentState st = ComponentState();
  // A pure move skips the minimum, and so do loading and destruction, when the rows and the
  // special row may not be ready to be measured.
  if (!st.Contains(csReading) && !st.Contains(csDestroying) && (AWidth != Width() || AHeight != Height()))
    CheckNewSize(AWidth, AHeight);
  TDBLookupGridEh::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TPopupDataGridEh::WMSize(TMessage& Message) {
  TDBLookupGridEh::WMSize(Message);
  FSizeGripResized = true;
  if (HandleAllocated()) Repaint();
}

void TPopupDataGridEh::DrawBorder(TCanvas* WindowCanvas) {
  // A flat grid, a missing canvas or a zero border width is left to the inherited drawing.
  if (!Ctl3D() || !WindowCanvas || GridBorderWidth() == 0) return TDBLookupGridEh::DrawBorder(WindowCanvas);
  TRect r = Rect(0, 0, Width(), Height());
  DrawEdge(WindowCanvas, r, BDR_RAISEDOUTER, BF_RECT);
}

void TPopupDataGridEh::ChangeGripPosition(TSizeGripChangePosition Request) {
  SetSizeGripPostion(ChangedGripPositionEh(SizeGripPostion(), Request));
}

void TPopupDataGridEh::WndProc(TMessage& Message) {
  // The grid's deferred layout travels under the same number: the placement
  // names the window it tells (a posted layout request carries no window).
  if (Message.Msg == CMSetSizeGripChangePosition && Message.LParam == LPARAM(this)) {
    ChangeGripPosition(TSizeGripChangePosition(Message.WParam & 0xFF));
    return;
  }
  TDBLookupGridEh::WndProc(Message);
}

void TPopupDataGridEh::Dispatch(TMessage& Message) {
  if (Message.Msg == CMSetSizeGripChangePosition) {
    ChangeGripPosition(TSizeGripChangePosition(Message.WParam & 0xFF));
    return;
  }
  if (Message.Msg == WM_MOUSEACTIVATE) {
    // The list is not activated, yet the click itself still arrives as an ordinary mouse message.
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TDBLookupGridEh::Dispatch(Message);
}

// ---- mouse ------------------------------------------------------------------------------------

void TPopupDataGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TValueRestorer user(FUserKeyValueChanged, true);
  FKeySelection = true;
  TDBLookupGridEh::MouseDown(Button, Shift, X, Y);
}

void TPopupDataGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  const TValueRestorer user(FUserKeyValueChanged, true);
  TDBLookupGridEh::MouseMove(Shift, X, Y);
  const bool held = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
  // Hovering selects only with no button held. The call stays inside the scope of the flag, so the
  // owner hears of it as a user's change.
  if (!held && !ReadOnly()) SelectItemAt(X, Y);
}

void TPopupDataGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The state is read before the inherited call, which may end it: a release that finishes some
  // other grid operation must not count as a choice.
  const TGridStateEh before = GridState();
  TDBLookupGridEh::MouseUp(Button, Shift, X, Y);
  if (before != gsNormalEh || !FKeySelection) return;
  FKeySelection = false;
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) {
    if (OnMouseCloseUp) OnMouseCloseUp(this, false);
    return;
  }
  const TGridCoord c = MouseCoord(X, Y);
  const int top = TopDataOffset();
  // With a TopDataOffset of 2, data rows start at row 2 and the special row is row 1. A release on
  // a title or the indicator column closes nothing.
  const bool inData = c.X >= IndicatorOffset() && c.Y >= top && c.Y < TCustomGridEh::RowCount();
  const bool onSpecRow = SpecRow()->Visible() && c.Y >= 0 && c.Y == top - 1;
  if ((inData || onSpecRow) && OnMouseCloseUp) OnMouseCloseUp(this, true);
}

RTL_CLASS_IMPL(TPopupDataGridEh)
