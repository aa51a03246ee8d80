#pragma once
// The search panel of a data grid: a search editor (TNavFindEditEh, a combo
// box whose list keeps the texts applied as filters) and find buttons
// (TNavFindButtonEh). Every change of the text restarts a search over all
// columns, limited to DBGridEhSearchPanelInitFindTimeOut ms; Enter, Down, Up
// and the buttons find the next or previous match; with the grid's
// SearchPanel()->FilterEnabled() Enter (or, with FilterOnTyping, every
// character) filters the grid to the records that contain the text, and
// Escape empties the editor and removes that filter.
//
//   auto* panel = new TDBGridSearchPanelControlEh(grid);   // owned by the grid
//   panel->SetParent(form);                                 // splExternal: placed by the caller
//   panel->SetBounds(8, 8, panel->CalcAutoWidthForHeight(24), 24);
//
// The buttons draw the 10-pixel glyphs of TDBGridEhRes (10 clear, 11 next,
// 12 previous, 13 options, 14 apply the text as filter).

#include "controls/BaseControl.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "grid/DBGridParams.h"

#include <array>

class TCustomDBGridEh;
class TCustomImageList;
class TTimer;
class TDBGridSearchPanelControlEh;

enum TDBGridEhNavigatorFindBtn { gnfbCancelSearchFilterEh, gnfbFindNextEh, gnfbFindPrevEh, gnfbOptionsEh };

// The time limit of the search that every change of the text restarts is
// DBGridEhSearchPanelInitFindTimeOut (DBGridEhGlobals.h).

// A flat button that draws one image of an image list (the disabled list
// while disabled). With AllowTimer a held button clicks again 400 ms after
// the press and then every 100 ms (on GetTickCount) until it is released.
class TNavButtonEh : public TCustomControlEh {
  RTL_CLASS(TNavButtonEh, TCustomControlEh)
 public:
  explicit TNavButtonEh(TComponent* AOwner);
  ~TNavButtonEh() override;
  bool AllowTimer() const { return FAllowTimer; }
  void SetAllowTimer(bool Value) { FAllowTimer = Value; }
  // The repeat timer (made on the first press that needs it) and the tick
  // of the press or of the last repeat.
  TTimer* GetTimer() const { return FRepeatTimer; }
  LongWord LastRepeatTick() const { return FLastRepeatTick; }
  // Before anything else of a left press (the navigator takes the focus).
  std::function<void()> OnPress;
  // Drawn with a focus rectangle 3 pixels inside (the navigator's focused
  // button while the navigator has the focus).
  void SetShowFocus(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Down() const { return FDown; }
  bool Hot() const { return FHot; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  void RepeatTimerExpired();
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  int FImageIndex = -1;
  bool FDown = false;
  bool FHot = false;
  bool FAllowTimer = false;
  bool FShowFocus = false;
  TTimer* FRepeatTimer = nullptr;
  LongWord FLastRepeatTick = 0;
};

class TNavFindButtonEh : public TNavButtonEh {
  RTL_CLASS(TNavFindButtonEh, TNavButtonEh)
 public:
  explicit TNavFindButtonEh(TComponent* AOwner) : TNavButtonEh(AOwner) {}
  TDBGridEhNavigatorFindBtn Index() const { return FIndex; }
  void SetIndex(TDBGridEhNavigatorFindBtn Value) { FIndex = Value; }

 private:
  TDBGridEhNavigatorFindBtn FIndex = gnfbCancelSearchFilterEh;
};

class TNavFindEditEh : public TDBComboBoxEh {
  RTL_CLASS(TNavFindEditEh, TDBComboBoxEh)
 public:
  explicit TNavFindEditEh(TComponent* AOwner);
  TCustomDBGridEh* Grid() const { return FGrid; }
  void SetGrid(TCustomDBGridEh* Value) { FGrid = Value; }
  bool TextAppliedAsFilter() const { return FTextAppliedAsFilter; }
  bool IsEmptyState() const { return FIsEmptyState; }
  bool MiniHeight() const { return FMiniHeight; }
  void SetMiniHeight(bool Value) { FMiniHeight = Value; }
  std::function<void()> OnUpdateModified;

  // Filters the grid by the text and keeps the text in the list.
  void ApplySearchFilter();
  // Empties the editor, leaves search-editor mode and removes the filter.
  void CancelSearchEditorMode();
  // Sets the text without starting a search.
  void SpecInternalSetText(const String& Value);
  // The grid's searching text shown in the editor (left empty: the prompt).
  void SetShownText(const String& Value);
  int AutoHeight();

 protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoEnter() override;
  void DoExit() override;
  // Tab reaches the editor (which leaves search-editor mode with it).
  void CMWantSpecialKey(TMessage& Message) override;

 private:
  void UpdateModified();
  void FilterOnTyping();
  TDBGridSearchPanelControlEh* SearchPanelControl() const;
  TCustomDBGridEh* FGrid = nullptr;
  bool FInternalChanging = false;
  bool FIsEmptyState = true;
  bool FMiniHeight = false;
  bool FTextAppliedAsFilter = true;
  bool FTypedFilterKey = false;
};

class TDBGridSearchPanelControlEh : public TCustomControlEh {
  RTL_CLASS(TDBGridSearchPanelControlEh, TCustomControlEh)
 public:
  explicit TDBGridSearchPanelControlEh(TCustomDBGridEh* AGrid);
  TNavFindEditEh* FindEditor() const { return FFindEditor; }
  TNavFindButtonEh* FindButton(TDBGridEhNavigatorFindBtn Index) const { return FindButtons[size_t(Index)]; }
  TCustomDBGridEh* Grid() const { return FGrid; }
  TSearchPanelLocationEh Location() const { return FLocation; }
  void SetLocation(TSearchPanelLocationEh Value);
  void ResetVisibleControls();
  int CalcAutoHeight();
  int CalcAutoWidthForHeight(int Height) { return 4 * Height + 100; }
  String GetSearchingText() const;
  bool IsSearchingState() const;
  void FindNext();
  void FindPrev();
  virtual void FindBtnClick(TDBGridEhNavigatorFindBtn Index);
  // Button 0 follows whether the text shown is the one filtering the grid.
  void FindEditorUpdateModified();
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  int ButtonWidth = 0;

 protected:
  void Paint() override;

 private:
  void Relayout();
  TNavFindEditEh* FFindEditor = nullptr;
  TCustomDBGridEh* FGrid = nullptr;
  std::array<TNavFindButtonEh*, 4> FindButtons{};
  TSearchPanelLocationEh FLocation = splGridTopEh;
};
