/*
 * Turns a left-button drag on a thin bar into a new width or height for a neighbouring control on
 * the same parent. Pressing the button picks the neighbour and records the mouse position and the
 * neighbour's size; each move during the drag works out the size afresh from those two, and the
 * release fires OnMoved. The bar's own alignment decides which neighbour qualifies, which axis
 * counts and which cursor shows.
 */
#include "platform/ui/std/Splitter.h"

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

void TSplitter::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  UpdateCursorShape();
}

// Align may change after construction, so SetParent and MouseDown both call this to bring the
// cursor back in line.
void TSplitter::UpdateCursorShape() { SetCursor(Align() == alTop || Align() == alBottom ? crVSplit : crHSplit); }

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
}

TControl* TSplitter::FindControl() const {
  TWinControl* p = Parent();
  if (!p) return nullptr;
  // The neighbour whose edge touches the splitter's near side.
  TPoint at;
  // The point lies just outside the bar: with alLeft and Left 100 it is X 99, which a neighbour
  // spanning 20 to 100 contains, as Right is exclusive.
  switch (Align()) {
    case alLeft: at = TPoint(Left() - 1, Top()); break;
    case alRight: at = TPoint(Left() + Width(), Top()); break;
    case alTop: at = TPoint(Left(), Top() - 1); break;
    case alBottom: at = TPoint(Left(), Top() + Height()); break;
    default: return nullptr;
  }
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    const TRect r = c->BoundsRect();
    const bool hit =
        Align() == alLeft || Align() == alRight ? at.X >= r.Left && at.X < r.Right : at.Y >= r.Top && at.Y < r.Bottom;
    if (hit) return c;
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  UpdateCursorShape();
  if (Button != mbLeft) return;
  FControl = FindControl();
  if (!FControl) return;
  FDragging = true;
  FDownPos = ClientToScreen(TPoint(X, Y));
  FStartSize = Align() == alLeft || Align() == alRight ? FControl->Width() : FControl->Height();
  SetMouseCapture(true);
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging || !FControl) return;
  // Screen coordinates, because resizing the neighbour can move the bar and with it the origin of
  // X and Y.
  const TPoint p = ClientToScreen(TPoint(X, Y));
  // For alRight the sign turns: from 200, a move 30 to the right gives 170.
  int size = FStartSize;
  switch (Align()) {
    case alLeft: size += p.X - FDownPos.X; break;
    case alRight: size -= p.X - FDownPos.X; break;
    case alTop: size += p.Y - FDownPos.Y; break;
    case alBottom: size -= p.Y - FDownPos.Y; break;
    default: break;
  }
  size = std::max(size, FMinSize);
  if (Align() == alLeft || Align() == alRight)
    FControl->SetWidth(size);
  else
    FControl->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  // Cleared before OnMoved, so a handler finds the drag over.
  FDragging = false;
  SetMouseCapture(false);
  if (OnMoved) OnMoved(this);
}

RTL_CLASS_IMPL(TSplitter)
