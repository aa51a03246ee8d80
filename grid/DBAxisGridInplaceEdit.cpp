/*
 * Chooses the edit style of a data cell, finds the drop-down list that goes with it and loads the
 * cell into the editor. Loading runs through UpdateContents: the column yields a button style,
 * that settles the edit style, and that in turn the active list; colours, read-only state and text
 * follow. A change of bounds repeats the style step and then sets the text margins around buttons,
 * image and tree area. FSettingText marks text set by code, so that Change does not take it for
 * typing, and the text helpers at the end pass text and lookup key on to the grid.
 */
#include "grid/DBAxisGridInplaceEdit.h"

#include "controls/ButtonFaces.h"
#include "controls/Calculator.h"
#include "controls/EditOverlay.h"
#include "controls/DataFunctions.h"
#include "controls/Listbox.h"
#include "controls/MRUList.h"
#include "controls/PopupCalendar.h"
#include "dbcontrols/EditButtonsBox.h"
#include "grid/AxisBar.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBAxisGrid.h"
#include "grid/GridAxisBars.h"
#include "grid/PickListTextWidths.h"
#include "grid/PopupDataGridEh.h"
#include "platform/data/DataLink.h"

#include <QFontMetrics>

#include <algorithm>

// The edit style and the loading of a cell.

namespace {

bool IsDateFieldType(TField* F) {
  if (!F) return false;
  const TFieldType t = F->DataType();
  return t == ftDate || t == ftDateTime || t == ftTimeStamp;
}

// A form may be given as an instance or by class name; either one is enough.
bool HasDropDownForm(TAxisBarEh* Column) {
  const TDropDownFormCallParamsEh* p = Column->DropDownFormParams();
  return p->DropDownForm() || !p->DropDownFormClassName().isEmpty();
}

}  // namespace

bool IsListEditStyleEh(TEditStyle S) {
  switch (S) {
    case esPickList:
    case esLookupDataList:
    case esDateCalendar:
    case esAltCalendar:
    case esAltPickList:
    case esAltLookupDataList:
    case esDataList:
    case esAltDataList: return true;
    default: return false;
  }
}

// The data list styles belong here because their list, like a lookup's, is the column's popup data
// grid.
bool IsLookupEditStyleEh(TEditStyle S) {
  return S == esLookupDataList || S == esAltLookupDataList || S == esDataList || S == esAltDataList;
}

bool IsPickListEditStyleEh(TEditStyle S) { return S == esPickList || S == esAltPickList; }

TEditStyle GetColumnEditStile(TAxisBarEh* Column) {
  if (!Column) return esSimple;
  const bool lookup = Column->LookupParams()->LookupActive();
  const TAxisBarEhType type = Column->GetBarType();
  const bool pickType = type == ctPickList || type == ctKeyPickList;
  const bool readOnly = Column->ReadOnly();
  TField* field = Column->GetField();
  const bool dateField = IsDateFieldType(field);
  switch (Column->ButtonStyle()) {
    case cbsAuto:
      // The order of the tests is their priority: an active lookup on a date field gives
      // esLookupDataList and never reaches the calendar. ReadOnly does not stop the lookup and
      // data lists, while a read-only pick list or date column falls through to the later tests.
      if (lookup) return esLookupDataList;
      if (pickType && !readOnly) return esPickList;
      if (type == ctDataList) return esDataList;
      if (dateField && !readOnly) return esDateCalendar;
      if (HasDropDownForm(Column)) return esDropDown;
      return esSimple;
    case cbsEllipsis: return esEllipsis;
    case cbsNone: return esSimple;
    case cbsUpDown: return esUpDown;
    case cbsDropDown:
      if (lookup) return esLookupDataList;
      if (pickType && !readOnly) return esPickList;
      if (type == ctDataList) return esDataList;
      // Unlike cbsAuto, this style needs no configured form to give esDropDown; for a numeric
      // field UpdateActiveList then offers the calculator.
      return esDropDown;
    case cbsAltUpDown: return esAltUpDown;
    case cbsAltDropDown:
      if (lookup) return esAltLookupDataList;
      if (pickType && !readOnly) return esAltPickList;
      if (type == ctDataList) return esAltDataList;
      if (!field) return esAltDropDown;
      if (dateField) return esAltCalendar;
      return esAltDropDown;
  }
  return esSimple;
}

// ---- construction -------------------------------------------------------------------------

TDBAxisGridInplaceEdit::TDBAxisGridInplaceEdit(TComponent* AOwner)
    : TInplaceEdit(AOwner), FLookupSource(std::make_unique<TDataSource>(nullptr)) {
  // The cell editor has no label: the grid's title names the cell.
  FPlumbing = std::make_unique<TEditPlumbingEh>(this, this, false);
}

TDBAxisGridInplaceEdit::~TDBAxisGridInplaceEdit() {
  // A drop-down form still open closes first, cancelled, while the editor
  // is whole.
  FPlumbing = nullptr;
  // UpdateActiveList creates the pick list before it starts measuring ahead, so without a pick
  // list it has started nothing that needs cancelling.
  if (FPickList) CancelPickListMeasureAhead();
  if (FDataList) {
    // The column's list outlives the editor: it lets go of the editor's source.
    if (FDataList->ListSource() == FLookupSource.get()) FDataList->SetListSource(nullptr);
    // Once the editor is gone the list must not call it, so the notification is withdrawn, and
    // OnMouseCloseUp is cleared because its lambda holds this editor.
    FDataList->RemoveFreeNotification(this);
    if (FDataList->Parent() == this) FDataList->SetParent(nullptr);
    FDataList->OnMouseCloseUp = nullptr;
  }
  FDataList = nullptr;
}

TCustomDBAxisGridEh* TDBAxisGridInplaceEdit::GetGrid() const { return dynamic_cast<TCustomDBAxisGridEh*>(Grid()); }

// Callers must expect nullptr: it is the answer without a data grid and for a selected index
// outside the columns, such as index 3 with three columns.
TAxisBarEh* TDBAxisGridInplaceEdit::GetAxisBar() const {
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!grid) return nullptr;
  TGridAxisBarsEh* bars = grid->AxisBars();
  const int index = grid->GetSelectedIndex();
  if (!bars || index < 0 || index >= bars->Count()) return nullptr;
  return bars->Items(index);
}

void TDBAxisGridInplaceEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TInplaceEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The column's list can be freed before the editor; UpdateActiveList asked for this notice
  // through FreeNotification. If another list is active, it and its visible state are kept,
  // otherwise FListVisible drops to false with the pointer.
  if (AComponent == FDataList) {
    FDataList = nullptr;
    if (FActiveList == AComponent) FActiveList = nullptr;
    FListVisible = FListVisible && FActiveList;
    if (!ComponentState().Contains(csDestroying)) SetEditStyle(esSimple);
  }
}

// ---- style -----------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::SetEditStyle(TEditStyle Value) {
  // Stores the style as given. Neither the buttons nor FActiveList are looked at;
  // SetEditButtonStyle is the way that brings them into line.
  FEditStyle = Value;
  Invalidate();
}

void TDBAxisGridInplaceEdit::SetEditButtonStyle(TEditStyle Value) {
  FEditButtonStyle = Value;
  UpdateEditStyle();
  Invalidate();
}

// A style that comes from the column wins. Only esSimple lets the first visible button decide, so
// a plain column whose first button is an ellipsis ends with esEllipsis, and one without visible
// buttons stays esSimple.
void TDBAxisGridInplaceEdit::UpdateEditStyle() {
  TEditStyle style = FEditStyle;
  if (FEditButtonStyle != esSimple) {
    style = FEditButtonStyle;
  } else {
    const int first = FirstVisibleButtonIndex();
    if (first < 0) {
      style = esSimple;
    } else if (TAxisBarEh* bar = GetAxisBar()) {
      TEditButtonEh* button = ButtonsBox()->Entry(first).EditButton;
      TField* field = bar->GetField();
      // An entry without a button object is treated as ebsGlyphEh, which no case lists, so the
      // style stays what FEditStyle held. A drop-down button in a column without a field does the
      // same.
      switch (button ? button->Style() : ebsGlyphEh) {
        case ebsDropDownEh:
        case ebsAltDropDownEh:
          if (!field) break;
          if (bar->LookupParams()->LookupIsSetUp()) {
            TCustomDBAxisGridEh* grid = GetGrid();
            std::vector<TField*> keys;
            // The lookup list is chosen only when a choice could be stored: the key fields must
            // exist and accept changes, and the grid and its active data link must be writable. If
            // a test fails, the previous style stays.
            if (field->DataSet()) field->DataSet()->GetFieldList(keys, bar->LookupParams()->KeyFieldNames());
            // A read-only state that is not among the column's assigned values does not count
            // here; the key fields are tested directly.
            const bool readOnlyAssigned = bar->AssignedValues().Contains(cvReadOnly) && bar->ReadOnly();
            if (!keys.empty() && FieldsCanModify(keys) && !readOnlyAssigned && grid && !grid->ReadOnly() &&
                grid->DataLink()->Active() && !grid->DataLink()->ReadOnly())
              style = esLookupDataList;
          } else if (bar->HasPickList() && !bar->ReadOnly()) {
            style = esPickList;
          } else if (IsDateFieldType(field) && !bar->ReadOnly()) {
            style = esDateCalendar;
          } else {
            style = esSimple;
          }
          break;
        case ebsEllipsisEh: style = esEllipsis; break;
        case ebsUpDownEh: style = esUpDown; break;
        case ebsAltUpDownEh: style = esAltUpDown; break;
        default: break;
      }
    }
  }
  FEditStyle = style;
  // FActiveList depends on FEditStyle, so it is chosen again after each decision and must not be
  // updated before the style is stored.
  UpdateActiveList();
}

void TDBAxisGridInplaceEdit::UpdateActiveList() {
  TAxisBarEh* bar = GetAxisBar();
  if (IsPickListEditStyleEh(FEditStyle)) {
    if (!FPickList) {
      FPickList = new TPopupListboxEh(this);
      FPickList->SetVisible(false);
      FPickList->SetCtl3D(true);
      FPickList->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        ListMouseUp(Sender, Button, Shift, X, Y);
      };
      FPickList->OnGetImageIndex = [](TObject*, int, int&) {};
      FPickList->SetItemHeight(FPickList->GetTextHeight());
    }
    // One pick list serves all columns, so its images are replaced on every pass and not just when
    // the list is made.
    FPickList->SetImageList(bar ? bar->ImageList() : nullptr);
    FActiveList = FPickList;
    // A long list's texts are measured while the user is in the cell, ahead
    // of its drop-down.
    if (bar && bar->HasPickList())
      MeasurePickListTextsAhead(Font()->Handle(), bar->PickList(),
                                bar->HasKeyList() ? std::min(bar->KeyList()->Count(), bar->PickList()->Count()) : -1);
  } else if (IsLookupEditStyleEh(FEditStyle) && bar) {
    TPopupDataGridEh* list = bar->GetDataList();
    // Each column has its own data list. Set-up runs only when the list changes, and the
    // notification from the former list is withdrawn before the new one is registered.
    if (FDataList != list) {
      if (FDataList) FDataList->RemoveFreeNotification(this);
      list->SetVisible(false);
      list->SetParentCtl3D(false);
      list->SetCtl3D(true);
      list->OnMouseCloseUp = [this](TObject*, bool Accept) { CloseUp(Accept); };
      list->FreeNotification(this);
      if (TCustomDBAxisGridEh* grid = GetGrid()) list->SetDrawMemoText(grid->DrawMemoText());
      FDataList = list;
    }
    FActiveList = FDataList;
  } else if (FEditStyle == esDateCalendar || FEditStyle == esAltCalendar) {
    if (!FPopupMonthCalendar) {
      FPopupMonthCalendar = new TPopupMonthCalendarEh(this);
      FPopupMonthCalendar->SetVisible(false);
    }
    FActiveList = FPopupMonthCalendar;
  } else if ((FEditStyle == esDropDown || FEditStyle == esAltDropDown) && CanDropCalculator()) {
    FActiveList = GetPopupCalculator();
  } else {
    FActiveList = nullptr;
  }
}

bool TDBAxisGridInplaceEdit::CanDropCalculator() {
  if (FEditStyle != esDropDown && FEditStyle != esAltDropDown) return false;
  TAxisBarEh* bar = GetAxisBar();
  TField* field = bar ? bar->GetField() : nullptr;
  // The field must be numeric: a string field with a drop-down button gets no calculator, and
  // UpdateActiveList leaves it without an active list.
  return field && dynamic_cast<TNumericField*>(field);
}

TWinControl* TDBAxisGridInplaceEdit::GetPopupCalculator() {
  if (!FPopupCalculator) {
    auto* calc = new TPopupCalculatorEh(this);
    calc->SetVisible(false);
    FPopupCalculator = calc;
  }
  return FPopupCalculator;
}

// ---- loading a cell -------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::UpdateContents() {
  FFixedDownButton = -1;
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  if (!grid || !bar) {
    TInplaceEdit::UpdateContents();
    return;
  }
  // From here the cell's look is built in layers: the column's defaults, then the grid's
  // GetCellParams, then the column's GetColCellParams. The editor takes its colour and image index
  // from p afterwards, so a later layer wins over an earlier one.
  SetEditButtonStyle(GetColumnEditStile(bar));
  Font()->Assign(bar->Font());
  const bool readOnlyDefault = !bar->CanModify(false);
  TAxisColCellParamsEh* p = grid->GetColCellParamsEh();
  bar->FillColCellParams(p);
  p->SetBackground(bar->Color());
  p->SetFont(Font());
  p->SetState(TGridDrawState{gdFocused});
  p->SetReadOnly(readOnlyDefault);
  // The colour goes through a local and is written back to p, so that a change by GetCellParams
  // reaches the next layer. The font needs no such step, as the editor's own font object is
  // passed.
  TColor background = p->Background();
  grid->GetCellParams(bar, Font(), background, p->State());
  p->SetBackground(background);
  if (!grid->ComponentState().Contains(csLoading)) bar->GetColCellParams(true, p);
  SetColor(p->Background());
  FImageIndex = p->ImageIndex();
  // True when no layer changed the column's read-only default; only then is that default handed on
  // to the editor below.
  FReadOnlyStoredFromColumn = p->ReadOnly() == readOnlyDefault;
  // A read-only state set on the editor itself stands until the grid forgets
  // it (a move to another column).
  if (FReadOnlyStoredFromColumn && !ReadOnlyStored()) TCustomMaskEdit::SetReadOnly(readOnlyDefault);
  SetWordWrap(bar->CurLineWordWrap(bar->GetCellHeight(grid->Row())));
  // Setting the text can run Change, which would otherwise mark it as typed by the user and could
  // drop down the recent entries.
  FSettingText = true;
  TInplaceEdit::UpdateContents();
  FSettingText = false;
  FMRUList = bar->MRUList();
  SetEditButtonPressed(false);
}

void TDBAxisGridInplaceEdit::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  SetMultiLine(Value);
}

// ---- layout -----------------------------------------------------------------------------------

TRect TDBAxisGridInplaceEdit::CalcEditRect() {
  // Starts from the cell's inner box, then takes the buttons off the trailing side and the image
  // and tree area off the leading side; right-to-left swaps the sides. Example: width 100, data
  // offset 3, buttons 17, image 16 and no tree give Left 3 - 1 + 21 = 23 and Right 98 - 17 = 81.
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  TRect r;
  const bool flat = grid && grid->Flat();
  r.Top = flat ? 1 : 2;
  r.Bottom = flat ? Height() - 1 : Height();
  r.Left = bar ? bar->GetDataCellHorzOffset() - 1 : 2;
  r.Right = Width() - 2;
  const int h = QFontMetrics(Font()->Handle()).height();
  // A tight cell first gains a pixel at the top, then one at the bottom. In a flat grid with
  // height 17 the box runs from 1 to 16: a font 16 high moves Top to 0 and then fits, one 17 high
  // also moves Bottom to 17.
  if (h - 1 >= r.Bottom - r.Top) r.Top -= 1;
  if (r.Bottom - r.Top < h && r.Bottom < Height()) r.Bottom += 1;
  const bool rtl = grid && grid->UseRightToLeftAlignment();
  const int buttons = ButtonsBox() && ButtonsBox()->Visible() ? ButtonsBox()->Width() : 0;
  if (buttons > 0) {
    if (rtl)
      r.Left += buttons;
    else
      r.Right -= buttons;
  }
  if (bar && bar->ImageList() && bar->ShowImageAndText()) {
    const int w = bar->ImageList()->Width() + 5;
    if (rtl)
      r.Right -= w;
    else
      r.Left += w;
  }
  if (const int tree = TreeAreaWidth(); tree > 0) {
    if (rtl)
      r.Right -= tree;
    else
      r.Left += tree;
  }
  return r;
}

int TDBAxisGridInplaceEdit::TreeAreaWidth() {
  TCustomDBAxisGridEh* grid = GetGrid();
  TGridAxisBarsEh* bars = grid ? grid->AxisBars() : nullptr;
  const int index = grid ? grid->GetSelectedIndex() : -1;
  if (!bars || index < 0 || index >= bars->Count()) return 0;
  // Hidden columns do not count: with column 0 hidden and column 1 selected, the tree area is
  // still reserved here.
  for (int i = 0; i < index; ++i)
    if (bars->Items(i)->Visible()) return 0;
  return grid->GetCellTreeElmentsAreaWidth();
}

// With a 16 pixel image and no tree area the rectangle spans 2 to 18; in an editor 100 wide it
// spans 82 to 98 right-to-left. Without an image list its width is 0.
TRect TDBAxisGridInplaceEdit::EditImageRect() {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  const int w = bar && bar->ImageList() ? bar->ImageList()->Width() : 0;
  const int left = 2 + TreeAreaWidth();
  if (grid && grid->UseRightToLeftAlignment()) return TRect(Width() - left - w, 0, Width() - left, Height());
  return TRect(left, 0, left + w, Height());
}

void TDBAxisGridInplaceEdit::DrawEditImage(TCanvas* Canvas) {
  TAxisBarEh* bar = GetAxisBar();
  if (!Visible() || FImageIndex < 0 || !bar || !bar->ImageList() || !bar->ShowImageAndText()) return;
  DrawImage(Canvas, EditImageRect(), bar->ImageList(), FImageIndex, false);
}

// Each native window gets its own overlay. One left from an earlier window is detached first, so
// that it no longer calls back into the editor.
void TDBAxisGridInplaceEdit::NativeCreated() {
  TInplaceEdit::NativeCreated();
  if (FOverlay) FOverlay->Detach();
  FOverlay = nullptr;
  if (QWidget* w = NativeWidget()) FOverlay = new TEditOverlayEh(w, this, [this](TCanvas* C) { DrawEditImage(C); });
}

void TDBAxisGridInplaceEdit::NativeDestroying() {
  // The layer goes with the edit window; it must not call back meanwhile.
  if (FOverlay) FOverlay->Detach();
  FOverlay = nullptr;
  TInplaceEdit::NativeDestroying();
}

// The button controls are updated first, because UpdateEditStyle asks for the first visible button
// and CalcEditRect subtracts the button box's width. Margins are distances from the edges: Right
// 81 in a width of 100 gives a right margin of 19.
void TDBAxisGridInplaceEdit::BoundsChanged() {
  UpdateEditButtonControlList();
  UpdateEditButtonControlsState();
  UpdateEditStyle();
  const TRect r = CalcEditRect();
  SetTextMargins(std::max(0, r.Left), std::max(0, Width() - r.Right));
}

// The overlay paints itself, so it is asked to update too; otherwise a changed image index might
// not show.
void TDBAxisGridInplaceEdit::Invalidate() {
  TInplaceEdit::Invalidate();
  if (FOverlay) FOverlay->update();
}

// ---- image and text -------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::UpdateImageIndex() {
  TAxisBarEh* bar = GetAxisBar();
  if (!bar || !bar->ImageList()) return;
  // With a pick list the index is the position of the editor's text, so the third entry gives 2.
  // Without one it is the value of a numeric field, read from the field and not from the typed
  // text.
  int index = -1;
  if (!bar->HasPickList()) {
    TField* f = bar->GetField();
    if (f) {
      switch (f->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd: index = SafeGetFieldAsInteger(f, -1); break;
        default: break;
      }
    }
  } else {
    index = bar->PickList()->IndexOf(Text());
  }
  // -1 means no match, so a field that really holds -1 also ends up with the column's
  // NotInKeyListIndex.
  if (index == -1) index = bar->NotInKeyListIndex();
  if (index != FImageIndex) {
    FImageIndex = index;
    Invalidate();
  }
}

// Only S changes; the editor keeps its text and selection. With "abcdef", start 2 and length 3, S
// becomes "abf". The start is clamped to the text's length, so a selection beyond the end removes
// nothing.
void TDBAxisGridInplaceEdit::DeleteSeletedText(String& S) {
  S = Text();
  const int start = std::min(SelStart(), int(S.size()));
  S.remove(start, SelLength());
}

void TDBAxisGridInplaceEdit::UserChange() {
  FUserTextChanged = true;
  UpdateImageIndex();
}

void TDBAxisGridInplaceEdit::Change() {
  TInplaceEdit::Change();
  if (FSettingText) return;
  UserChange();
  // The recent entries follow what the user types.
  if (!FMRUList || !FMRUList->Active()) return;
  // Emptied text closes the recent entries without taking one. Other text opens them only while
  // the editor shows and no list of the edit style is down, so the two do not overlap.
  if (Text().isEmpty()) {
    if (MRUListDroppedDown()) MRUListCloseUp(this, false);
  } else if (Showing() && !FListVisible) {
    MRUListDropDown();
  }
}

// Change ignores text set under the flag, so the grid is told of it directly. The flag ends up
// false whatever it was before; do not call this from code that still needs it set.
void TDBAxisGridInplaceEdit::StoreText(const String& Text) {
  FSettingText = true;
  SetText(Text);
  FSettingText = false;
  if (TCustomDBAxisGridEh* grid = GetGrid()) grid->SetGridEditText(Text);
}

void TDBAxisGridInplaceEdit::LocateListText() {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid || !bar->CanModify(true)) return;
  grid->SetGridEditText(Text());
  if (!IsLookupEditStyleEh(FEditStyle)) return;
  TDataSet* list = bar->UsedLookupDataSet();
  // The key stays null when the list is closed or the text is not found, so an old key is not left
  // beside text it does not belong to. The search ignores case but wants the whole text: "PARIS"
  // finds "Paris", "Par" does not. A hit moves the list dataset to that record, which is why the
  // key can be read from it next.
  Variant key = Null();
  if (list && list->Active() &&
      list->Locate(bar->LookupParams()->LookupDisplayFieldName(), Text(), TLocateOptions{loCaseInsensitive}))
    key = list->FieldValues(bar->LookupParams()->LookupKeyFieldNames());
  grid->SetEditKeyValue(key);
}

RTL_CLASS_IMPL(TDBAxisGridInplaceEdit)
