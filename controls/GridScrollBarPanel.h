#pragma once
// The panel along a base grid's edge that holds one of its scroll bars, and
// that scroll bar. The grid makes both (CreateHorzScrollBarPanelControl,
// CreateVertScrollBarPanelControl), places the panels (UpdateScrollBarPanels)
// and hands them the axis data (SetParams); the bar's scrolling comes back to
// the grid as ScrollBarMessage. The bar never takes the focus: a press on it
// goes to the grid first (ChildControlCanMouseDown), which takes the focus.
// The data grid's navigator panel derives from the panel.

#include "platform/ui/std/ExtCtrls.h"
#include "platform/ui/std/StdCtrls.h"

class TCustomGridEh;
class QObject;

// A scroll bar that never activates its window and asks its panel before it
// reacts to a press.
class TControlScrollBarEh : public TScrollBar {
  RTL_CLASS(TControlScrollBarEh, TScrollBar)
 public:
  explicit TControlScrollBarEh(TComponent* AOwner);
  ~TControlScrollBarEh() override;
  // Whether a press on the bar may go on: the panel's
  // ChildControlCanMouseDown decides (asked before the bar's window reacts).
  bool CanMouseDown();

 protected:
  void NativeCreated() override;
  void WndProc(TMessage& Message) override;

 private:
  QObject* FPressFilter = nullptr;
};

class TGridScrollBarPanelControlEh : public TCustomPanel {
  RTL_CLASS(TGridScrollBarPanelControlEh, TCustomPanel)
 public:
  TGridScrollBarPanelControlEh(TComponent* AOwner, TScrollBarKind AKind);

  TScrollBarKind Kind() const { return FKind; }
  TControlScrollBarEh* ScrollBar() const { return FScrollBar; }
  TCustomGridEh* Grid() const;
  // The bar keeps the system's thickness in the default size.
  RTL_PUBLIC_PROPERTY(bool, KeepMaxSizeInDefault, true, Resize())
  // 1 for a vertical bar, 0 for a horizontal one (ScrollBarMessage's code).
  int ScrollBatCode() const { return FKind == sbVertical ? 1 : 0; }
  // Room left beside the bar for an extra panel.
  int MaxSizeForExtraPanel();

  // Enables the bar and sets its data; the bar is disabled when the range
  // is empty or smaller than the page.
  void SetParams(int APosition, int AMin, int AMax, int APageSize);
  virtual bool ChildControlCanMouseDown(TControl* AControl);
  void Invalidate() override;

 protected:
  void Resize() override;
  // The panel paints all of its area: what lies under it is not painted.
  void CreateWnd() override;
  void OnScrollEvent(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);

 private:
  TControlScrollBarEh* FScrollBar = nullptr;
  TScrollBarKind FKind;
};
