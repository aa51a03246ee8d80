/*
 * Places and shapes the popup windows that follow a grid drag. A caller's point is turned from a
 * control's client coordinates to the screen, the window is sized there, and where a colour key is
 * set its outline is cut from a picture of its own contents. The move marker is built from
 * fourteen small red shapes on a white ground that is keyed out; their anchors stretch the shaft
 * when the window grows. The two shared windows are made on demand, and their destructors clear
 * the global pointers.
 */
#include "controls/GridDragWindows.h"

#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <QBitmap>
#include <QImage>
#include <QRegion>
#include <QWidget>

// ---- TGridDragWinEh -------------------------------------------------------------

TGridDragWinEh::TGridDragWinEh(TComponent* AOwner) : TWinControl(AOwner) {
  SetColor(cl3DDkShadow);
  SetBorderWidth(0);
  SetVisible(false);
}

void TGridDragWinEh::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // Style and ExStyle are replaced outright, so nothing the base class put there survives; only
  // the class style is added to.
  Params.Style = WS_POPUP;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_LAYERED;
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
}

// Opacity and mask belong to the native window, so they are applied here for each one created,
// including values set before it existed.
void TGridDragWinEh::CreateWnd() {
  TWinControl::CreateWnd();
  Handle()->setAttribute(Qt::WA_ShowWithoutActivating);
  SetLayeredAttribs();
}

void TGridDragWinEh::SetLayeredAttribs() {
  // The property setters can run before there is a window, as in the marker's constructor;
  // CreateWnd applies the values later.
  if (!HandleAllocated()) return;
  QWidget* w = Handle();
  // Translucency needs a compositing window manager; without one the window
  // shows opaque.
  w->setWindowOpacity(FAlphaBlendValue == 255 ? 1.0 : FAlphaBlendValue / 255.0);
  // Since 0 means no key, black cannot be keyed out. An empty window has nothing to grab and gets
  // no mask.
  if (FTransparentColorValue != 0 && Width() > 0 && Height() > 0) {
    // The colour key: the window keeps only the pixels of another colour.
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor key = ToQColor(FTransparentColorValue);
    // Set bits of the mask image are the key's pixels: the region left is
    // the other pixels.
    const QImage mask = img.createMaskFromColor(key.rgb(), Qt::MaskInColor);
    w->setMask(QRegion(QBitmap::fromImage(mask)));
  } else {
    w->clearMask();
  }
}

void TGridDragWinEh::StartShow(TControl* Control, TPoint Pos, int AWidth, int AHeight) {
  const TPoint p = Control ? Control->ClientToScreen(Pos) : Pos;
  // The window must exist by now, because SetLayeredAttribs does nothing without one.
  HandleNeeded();
  SetBounds(p.X, p.Y, AWidth, AHeight);
  // The colour key is taken once the window and its children are laid out.
  if (FTransparentColorValue != 0) SetLayeredAttribs();
  // Shown only after it is placed and masked, so it does not appear at its former place or in its
  // former shape.
  SetVisible(true);
  if (HandleAllocated()) Handle()->raise();
}

void TGridDragWinEh::StartShow(TControl* Control, TPoint Pos, int AHeight) {
  StartShow(Control, Pos, Width(), AHeight);
}

void TGridDragWinEh::MoveToFor(TControl* Control, TPoint NewPos) {
  const TPoint p = Control ? Control->ClientToScreen(NewPos) : NewPos;
  SetBounds(p.X, p.Y, Width(), Height());
}

void TGridDragWinEh::MoveToFor(TControl* Control, TPoint NewPos, int NewWidth, int NewHeight) {
  const TPoint p = Control ? Control->ClientToScreen(NewPos) : NewPos;
  // Compared before SetBounds, which makes the sizes equal. The mask fits one size only, so a
  // plain move keeps it and a resize takes it anew.
  const bool sized = NewWidth != Width() || NewHeight != Height();
  SetBounds(p.X, p.Y, NewWidth, NewHeight);
  if (sized && FTransparentColorValue != 0) SetLayeredAttribs();
}

// Visible stays true. The MoveToFor without a size would keep the window at 0 by 0, so bringing it
// back takes a call that gives a size.
void TGridDragWinEh::TemporaryHide() { SetBounds(Left(), Top(), 0, 0); }

// ---- TGridMoveLineEh ------------------------------------------------------------

namespace {

struct ShapeSpec {
  const char* Name;
  int Left, Top, Width, Height;
  TAnchors Anchors;
};

const TAnchors kDefault{akLeft, akTop};

// Geometry of the marker at 7 by 7. The first seven entries form the vertical marker and the last
// seven the horizontal one; UpdateOrientationData relies on that order. Stretched to a height of
// 208, sLine grows from 1 to 202 pixels while the sLow shapes move down by 201.
const ShapeSpec kShapes[14] = {
    {"sHigh7", 0, 0, 7, 1, kDefault},
    {"sHigh5", 1, 1, 5, 1, kDefault},
    {"sHigh3", 2, 2, 3, 1, kDefault},
    {"sLine", 3, 3, 1, 1, TAnchors{akLeft, akTop, akBottom}},
    {"sLow3", 2, 4, 3, 1, TAnchors{akLeft, akBottom}},
    {"sLow5", 1, 5, 5, 1, TAnchors{akLeft, akBottom}},
    {"sLow7", 0, 6, 7, 1, TAnchors{akLeft, akBottom}},
    {"hLeft7", 0, 0, 1, 7, kDefault},
    {"hLeft5", 1, 1, 1, 5, kDefault},
    {"hLeft3", 2, 2, 1, 3, kDefault},
    {"hLine", 3, 3, 1, 1, TAnchors{akLeft, akTop, akRight}},
    {"hRight3", 4, 2, 1, 3, TAnchors{akTop, akRight}},
    {"hRight5", 5, 1, 1, 5, TAnchors{akTop, akRight}},
    {"hRight7", 6, 0, 1, 7, TAnchors{akTop, akRight}},
};

}  // namespace

TGridMoveLineEh::TGridMoveLineEh(TComponent* AOwner) : TGridDragWinEh(AOwner) {
  SetColor(clWhite);
  // The size the kShapes positions are written for; it is set before the shapes are parented, so
  // that their anchors start from it.
  SetBounds(Left(), Top(), 7, 7);
  SetAlphaBlendValue(255);
  // The key equals the window's own colour, which leaves only the red shapes showing.
  SetTransparentColorValue(clWhite);
  for (int i = 0; i < 14; ++i) {
    const ShapeSpec& s = kShapes[i];
    auto* shape = new TShape(this);
    shape->SetName(QString::fromLatin1(s.Name));
    shape->SetBounds(s.Left, s.Top, s.Width, s.Height);
    shape->SetAnchors(s.Anchors);
    shape->Pen()->SetColor(clRed);
    shape->Brush()->SetColor(clRed);
    shape->SetParent(this);
    FShapes[i] = shape;
  }
  UpdateOrientationData();
}

void TGridMoveLineEh::UpdateOrientationData() {
  for (int i = 0; i < 14; ++i) FShapes[i]->SetVisible(i < 7 ? FIsVert : !FIsVert);
}

void TGridMoveLineEh::StartShow(TControl* Control, TPoint Pos, bool AIsVert, int Size, TObject*) {
  FIsVert = AIsVert;
  const int w = FIsVert ? 7 : Size + 8;
  const int h = FIsVert ? Size + 8 : 7;
  // The shapes are anchored to the marker's edges: it turns at its smallest
  // size, then stretches.
  SetBounds(Left(), Top(), 7, 7);
  for (int i = 0; i < 14; ++i)
    FShapes[i]->SetBounds(kShapes[i].Left, kShapes[i].Top, kShapes[i].Width, kShapes[i].Height);
  // The right set of shapes must be visible before the base StartShow, which takes the mask from
  // what the window shows.
  UpdateOrientationData();
  // A vertical marker of Size 200 at (100, 50) becomes a 7 by 208 window at (97, 46), so its
  // shaft, column 3, lies at x = 100.
  TGridDragWinEh::StartShow(Control, TPoint(Pos.X - 3, Pos.Y - 4), w, h);
}

void TGridMoveLineEh::MoveToFor(TControl* Control, TPoint NewPos) {
  // The same offset as in StartShow, so the marker does not jump on the first move.
  TGridDragWinEh::MoveToFor(Control, TPoint(NewPos.X - 3, NewPos.Y - 4));
}

// ---- the shared windows ------------------------------------------------------------

namespace {

class TSharedDragBox : public TGridDragBoxEh {
 public:
  using TGridDragBoxEh::TGridDragBoxEh;
  ~TSharedDragBox() override;
};

class TSharedMoveLine : public TGridMoveLineEh {
 public:
  using TGridMoveLineEh::TGridMoveLineEh;
  ~TSharedMoveLine() override;
};

TSharedDragBox* GDragBox = nullptr;
TSharedMoveLine* GMoveLine = nullptr;

TSharedDragBox::~TSharedDragBox() {
  // The application object may free the window first; with the pointer cleared, GetDragBoxEh does
  // not hand out a dead one.
  if (GDragBox == this) GDragBox = nullptr;
}

TSharedMoveLine::~TSharedMoveLine() {
  if (GMoveLine == this) GMoveLine = nullptr;
}

}  // namespace

TGridDragBoxEh* GetDragBoxEh() {
  if (!GDragBox) {
    InitApplicationObjects();
    GDragBox = new TSharedDragBox(Application);
  }
  return GDragBox;
}

TGridMoveLineEh* GetMoveLineEh() {
  if (!GMoveLine) {
    InitApplicationObjects();
    GMoveLine = new TSharedMoveLine(Application);
  }
  return GMoveLine;
}

RTL_CLASS_IMPL(TGridDragWinEh)
RTL_CLASS_IMPL(TGridDragBoxEh)
RTL_CLASS_IMPL(TGridMoveLineEh)
