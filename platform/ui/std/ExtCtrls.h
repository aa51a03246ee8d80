#pragma once
// Panels, bevels, shapes, images, splitters and radio groups.

#include "platform/ui/std/StdCtrls.h"

#include <memory>
#include <vector>

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
  RTL_CLASS(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* AOwner);

  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The caption is painted in the middle unless ShowCaption is off.
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);

 protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void CMTextChanged(TMessage& Message) override;
  int BorderSize() const;

  TBevelCut FBevelOuter = bvRaised, FBevelInner = bvNone;
  int FBevelWidth = 1;
  TAlignment FAlignment = taCenter;
  bool FShowCaption = true;
};

class TPanel : public TCustomPanel {
  RTL_CLASS(TPanel, TCustomPanel)
 public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
  RTL_CLASS(TBevel, TGraphicControl)
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);

 protected:
  void Paint() override;
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
  RTL_CLASS(TShape, TGraphicControl)
 public:
  explicit TShape(TComponent* AOwner);
  ~TShape() override;
  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType Value);

 protected:
  void Paint() override;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TShapeType FShape = stRectangle;
};

class TImage : public TGraphicControl {
  RTL_CLASS(TImage, TGraphicControl)
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  // With Stretch: the picture keeps its aspect ratio. Without: a picture
  // larger than the control is scaled down to fit, keeping its aspect.
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Where the picture is drawn, client coordinates.
  TRect DestRect() const;

 protected:
  void Paint() override;
  std::unique_ptr<TPicture> FPicture;
  bool FCenter = false, FStretch = false, FProportional = false, FTransparent = false;
};

// Dragging the splitter resizes the control aligned before it (on its left
// for a vertical splitter, above it for a horizontal one).
enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

class TSplitter : public TGraphicControl {
  RTL_CLASS(TSplitter, TGraphicControl)
 public:
  explicit TSplitter(TComponent* AOwner);
  int MinSize() const { return FMinSize; }
  void SetMinSize(int Value) { FMinSize = std::max(1, Value); }
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
  // The control the splitter resizes (nullptr when none).
  TControl* FindControl() const;
  void SetParent(TWinControl* AParent) override;

  TNotifyEvent OnMoved;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void UpdateCursorShape();

  int FMinSize = 30;
  TResizeStyle FResizeStyle = rsPattern;
  bool FDragging = false;
  TPoint FDownPos;
  TControl* FControl = nullptr;
  int FStartSize = 0;
};

class TCustomRadioGroup : public TCustomGroupBox {
  RTL_CLASS(TCustomRadioGroup, TCustomGroupBox)
 public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  ~TCustomRadioGroup() override;
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  // The radio button of item Index.
  TRadioButton* Buttons(int Index) const { return FButtons.at(size_t(Index)); }

 protected:
  void UpdateButtons();
  void ArrangeButtons();
  void Resize() override;
  virtual bool CanModify() { return true; }

  std::unique_ptr<TStringList> FItems;
  std::vector<TRadioButton*> FButtons;
  int FItemIndex = -1;
  int FColumns = 1;
  bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
  RTL_CLASS(TRadioGroup, TCustomRadioGroup)
 public:
  explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
};

// ---- scroll box -------------------------------------------------------------------

class TScrollingWinControl;

enum TScrollBarInc { sbiDefault };

// One scroll bar of a scrolling control: Range is the extent of the content,
// Position how far it is scrolled.
class TControlScrollBar : public TPersistent {
  RTL_CLASS(TControlScrollBar, TPersistent)
 public:
  TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind) : FControl(Control), FKind(Kind) {}
  TScrollBarKind Kind() const { return FKind; }
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Range() const { return FRange; }
  void SetRange(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = std::max(1, Value); }
  // Shown: visible and the content larger than the client area.
  bool IsScrollBarVisible() const;

 private:
  friend class TScrollingWinControl;
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int FPosition = 0, FRange = 0, FIncrement = 8;
  bool FVisible = true;
};

class TScrollingWinControl : public TCustomControl {
  RTL_CLASS(TScrollingWinControl, TCustomControl)
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;
  TControlScrollBar* HorzScrollBar() const { return FHorz.get(); }
  TControlScrollBar* VertScrollBar() const { return FVert.get(); }
  // With AutoScroll the ranges follow the child controls.
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  // Scrolls so that the control is in view.
  void ScrollInView(TControl* AControl);
  // Recomputes the ranges and shows or hides the bars.
  void UpdateScrollBars();

 protected:
  friend class TControlScrollBar;
  void CreateWndDone() override;
  void Resize() override;
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void ScrollTo(TScrollBarKind Kind, int Position);
  int BarSize() const;

  std::unique_ptr<TControlScrollBar> FHorz, FVert;
  bool FAutoScroll = true;
  bool FUpdating = false;
  QScrollBar* FQHorz = nullptr;
  QScrollBar* FQVert = nullptr;
};

class TScrollBox : public TScrollingWinControl {
  RTL_CLASS(TScrollBox, TScrollingWinControl)
 public:
  explicit TScrollBox(TComponent* AOwner);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

 protected:
  void Paint() override;
  TBorderStyle FBorderStyle = bsSingle;
};
