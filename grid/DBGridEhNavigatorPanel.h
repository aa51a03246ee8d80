#pragma once
// The navigator of a data grid's horizontal scroll bar and the panel that
// holds it beside the bar.
//
// TDBGridEhScrollBarPanelControl is the panel of each of the data grid's
// scroll bars; the horizontal one owns a TDBGridEhNavigatorPanel, shown at
// the left end of the bar (the right end right to left) while the bar's
// extra panel is visible:
//
//   grid->HorzScrollBar()->ExtraPanel()->SetVisible(true);
//   grid->HorzScrollBar()->ExtraPanel()->SetNavigatorButtons(TNavButtonSetEh{nbPriorEh, nbNextEh});
//
// The navigator shows the record count (with " (n)" for n selected rows),
// ten buttons in TNavigateBtnEh order that move through, edit, delete and
// refresh the grid's dataset (their states follow the data, editing and the
// grid's permissions), and, with the grid's search panel located in the
// extra panel, the search panel after the buttons; for a rectangle or
// column selection over an in-memory table, the sum, count, average,
// minimum and maximum of the selected values, each of which a click offers
// to copy. Prior and Next repeat
// while held: 400 ms after the press, then every 100 ms. A button's action
// goes first through the grid's NavigatorPanelButtonClick
// (OnNavigatorPanelButtonClick), which may do it instead.

#include "controls/GridScrollBarPanel.h"
#include "grid/DBGridEhScrollBar.h"
#include "grid/DBGridSearchPanelControl.h"
#include "platform/rtl/OwnedPtr.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TCustomDBGridEh;
class TDataSource;
class TFont;
class TDBGridEhNavigatorPanel;
class TNavDataLinkEh;
class TStrings;

// One value shown in the selection info: its text and where it stands in
// the info's text, in pixels from the start of the text.
struct TSelectionInfoPanelDataItemEh {
  String Text;
  int StartPos = 0;
  int EndPos = 0;
};

class TDBGridEhNavigatorPanel : public TCustomControlEh {
  RTL_CLASS(TDBGridEhNavigatorPanel, TCustomControlEh)
 public:
  explicit TDBGridEhNavigatorPanel(TComponent* AOwner);
  ~TDBGridEhNavigatorPanel() override;

  // The grid of the scroll-bar panel that holds the navigator.
  TCustomDBGridEh* Grid() const;
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TNavButtonSetEh VisibleButtons() const { return FVisibleButtons; }
  void SetVisibleButtons(TNavButtonSetEh Value);
  TGridSBItemsEh VisibleItems() const { return FVisibleItems; }
  void SetVisibleItems(TGridSBItemsEh Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  void SetImages(TCustomImageList* Value);
  void SetDisabledImages(TCustomImageList* Value);
  // Line i replaces the default hint of button i; empty lines keep it.
  String Hints() const;
  void SetHints(const String& Value);
  // A search panel shown after the buttons (not owned), or nil.
  TDBGridSearchPanelControlEh* SearchPanelControl() const { return FSearchPanelControl; }
  void SetSearchPanelControl(TDBGridSearchPanelControlEh* Value);

  TNavButtonEh* Button(TNavigateBtnEh Index) const { return NavButtons[size_t(Index)]; }
  // The record count, with " (n)" for n selected rows; empty while the
  // dataset is closed.
  String RecordsInfoText() const;
  // The width the visible items need; ResetWidth takes it (within the room
  // the scroll-bar panel leaves).
  int OptimalWidth();
  void ResetWidth();
  // Button states from the data, editing and the grid's permissions.
  void DataChanged();
  void EditingChanged() { DataChanged(); }
  void ActiveChanged();
  // The selection changed: the records info is measured again and the
  // selection info made anew.
  void GridSelectionChanged();
  // The aggregates of the selected values ("Sum: 10   Count: 4 ..."), empty
  // without a rectangle or column selection over an in-memory table; the
  // values' places in it.
  virtual String GetSelectionInfoPanelText();
  String SelectionInfoPanelText() const { return FSelectionInfoPanelText; }
  const std::vector<TSelectionInfoPanelDataItemEh>& SelectionInfoPanelData() const { return FSelectionInfoPanelData; }
  // Where the selection info stands in the panel (empty while hidden).
  TRect SelectionInfoRect() const { return FSelectionInfoRect; }
  // A button's action (the buttons' clicks, Space on the focused one).
  virtual void NavBtnClick(TNavigateBtnEh Index);
  virtual int DividerWidth() { return 7; }
  TNavigateBtnEh FocusedButton() const { return FFocusedButton; }

  std::function<void(TDBGridEhNavigatorPanel* Sender, TNavigateBtnEh Button)> OnNavClick;
  std::function<void(TDBGridEhNavigatorPanel* Sender, TNavigateBtnEh Button)> BeforeAction;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  int ButtonWidth = 0;

 protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // A release over a value of the selection info offers to copy it.
  virtual void SelectionInfoPanelMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

 private:
  void InitItems();
  void InitHints();
  void ResetVisibleControls();
  void SetSize();
  void BtnMouseDown(TNavigateBtnEh Index);
  int CalcWidthForRecordsInfoPanel() const;
  int CalcWidthSelectionInfoPanel();
  void SelectionInfoFont(TFont* F) const;
  void SetFocusedButton(TNavigateBtnEh Value);

  TOwnedPtr<TNavDataLinkEh> FDataLink;
  TNavButtonSetEh FVisibleButtons = AllNavButtonsEh();
  TOwnedPtr<TStrings> FHints;
  TOwnedPtr<TStrings> FDefHints;
  TNavigateBtnEh FFocusedButton = nbFirstEh;
  bool FFlat = true;
  TCustomImageList* FDisabledImages = nullptr;
  TCustomImageList* FImages = nullptr;
  TColor FBorderColor = clBtnShadow;
  TGridSBItemsEh FVisibleItems{gsbiRecordsInfoEh, gsbiNavigator, gsbiSelAggregationInfoEh};
  TDBGridSearchPanelControlEh* FSearchPanelControl = nullptr;
  std::array<TNavButtonEh*, 10> NavButtons{};
  // Painted by the panel itself: the records info and the divider after it.
  TRect FRecordsInfoRect;
  TRect FNavButtonsDividerRect;
  bool FRecordsInfoVisible = false;
  bool FNavButtonsDividerVisible = false;
  int FRecordsInfoWidth = 0;
  // The selection info and its divider, also painted by the panel.
  String FSelectionInfoPanelText;
  std::vector<TSelectionInfoPanelDataItemEh> FSelectionInfoPanelData;
  TRect FSelectionInfoRect;
  TRect FSelectionInfoDividerRect;
  bool FSelectionInfoVisible = false;
  int FSelectionInfoWidth = 0;
};

class TDBGridEhScrollBarPanelControl : public TGridScrollBarPanelControlEh {
  RTL_CLASS(TDBGridEhScrollBarPanelControl, TGridScrollBarPanelControlEh)
 public:
  TDBGridEhScrollBarPanelControl(TCustomDBGridEh* AGrid, TScrollBarKind AKind);
  // The navigator (the horizontal panel's; nil for the vertical one).
  TDBGridEhNavigatorPanel* ExtraPanel() const { return FExtraPanel; }
  // The grid's data moved: the navigator's buttons follow.
  virtual void DataSetChanged();
  void GridSelectionChanged();
  // Places the navigator and the bar after the navigator's width changed.
  void ArrangeExtraPanel();
  void Invalidate() override;

 protected:
  void Resize() override;

 private:
  TDBGridEhNavigatorPanel* FExtraPanel = nullptr;
};
