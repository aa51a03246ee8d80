// The cell editor's drop-down lists: the pick list, the column's data list
// (TPopupDataGridEh), the month calendar and the calculator. A list shows
// without taking the focus; the editor forwards its keys to it and writes
// the chosen value back when the list closes accepting.
#include "grid/DBAxisGridInplaceEdit.h"

#include "controls/Calculator.h"
#include "controls/DataFunctions.h"
#include "controls/DropDownForm.h"
#include "controls/EditButtonControl.h"
#include "controls/Listbox.h"
#include "controls/PopupCalendar.h"
#include "controls/SpecRow.h"
#include "dbcontrols/EditButtonsBox.h"
#include "grid/AxisBar.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBAxisGrid.h"
#include "grid/PickListTextWidths.h"
#include "grid/PopupDataGridEh.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Walks the box in index order and gives the first entry whose control exists and is visible, or
// null for a null box or one with nothing visible. DropDown and CloseUp each look the control up
// anew to hold it down and let it go, so no pointer to it has to be kept while a list is open.
TEditButtonControlEh* FirstVisibleControl(TEditButtonsBoxEh* Box) {
  if (!Box) return nullptr;
  for (int i = 0; i < Box->ButtonsCount(); ++i)
    if (TEditButtonControlEh* c = Box->Entry(i).EditButtonControl; c && c->Visible()) return c;
  return nullptr;
}

}  // namespace

// ---- dropping down ------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::DropDown() {
  // An open list is left as it is, so a second call cannot reset its key, its size or its resized
  // mark.
  if (FListVisible || !FActiveList) return;
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  if (!grid || !bar) return;
  FActiveList->SetWidth(Width());
  if (FActiveList == FDataList) {
    // Without a lookup dataset the method leaves before anything is shown; FListVisible stays
    // false and a later CloseUp does nothing.
    TDataSet* ds = bar->UsedLookupDataSet();
    if (!ds) return;
    FDataList->SetColor(Color());
    FDataList->Font()->Assign(Font());
    FDataList->SetSpecRow(bar->DropDownSpecRow());
    const int rows = bar->DropDownRows();
    // The record count is used only from a sequenced dataset. With 7 drop-down rows, 3 records
    // give a list of 3 rows; 0 records, 7 or more, or an unsequenced dataset give 7.
    const int count = ds->IsSequenced() ? ds->RecordCount() : 0;
    FDataList->SetRowCount(count >= 1 && count < rows ? count : rows);
    FDataList->SetShowTitles(bar->DropDownShowTitles());
    FLookupSource->SetDataSet(ds);
    // Automatic column fitting stays off while the fields and the width are set, since the width
    // may itself be computed from the columns below. It is switched on once the list is on screen.
    FDataList->SetAutoFitColWidths(false);
    FDataList->SetUseMultiTitle(bar->DropDownBox()->UseMultiTitle());
    FDataList->SetListSource(FLookupSource.get());
    // The two data list styles take the key and the shown fields from the column's drop-down box,
    // where an empty ListFieldNames falls back to the key field itself. Other styles use the
    // column's lookup parameters.
    if (FEditStyle == esDataList || FEditStyle == esAltDataList) {
      const String listField = bar->GetDropDownBoxListField();
      FDataList->SetKeyField(listField);
      const String names = bar->DropDownBox()->ListFieldNames();
      FDataList->SetListField(names.isEmpty() ? listField : names);
    } else {
      FDataList->SetKeyField(bar->LookupParams()->LookupKeyFieldNames());
      FDataList->SetListField(bar->LookupDisplayFields());
    }
    FDataList->SetListFieldIndex(0);
    // A width of -1 fits the list to its columns, 0 or another value below 1 takes the editor's
    // width, and a positive value is used as given.
    const int dropWidth = bar->DropDownWidth();
    if (dropWidth == -1)
      FDataList->SetClientWidth(FDataList->GetColumnsWidthToFit());
    else if (dropWidth < 1)
      FDataList->SetWidth(Width());
    else
      FDataList->SetWidth(dropWidth);
    // The list is never narrower than the editor: with an editor of 120, a wanted width of 80
    // becomes 120 and one of 200 stays 200.
    if (FDataList->Width() < Width()) FDataList->SetWidth(Width());
    // The key comes after the source and the key field, because those two decide which rows it can
    // stand for.
    FDataList->SetKeyValue(grid->EditKeyValue());
    FListColumnMothed = false;
  } else if (FActiveList == FPopupMonthCalendar) {
    // An empty text opens on today. A text that is no date falls back to the field's value, and to
    // today again when there is no field, it is null, or its date is 0.
    TDateTime date = 0;
    const String text = Text();
    if (text.isEmpty()) {
      date = Date();
    } else if (!TryStrToDateTime(text, date)) {
      TField* f = bar->GetField();
      date = f && !f->IsNull() && f->AsDateTime() != 0 ? f->AsDateTime() : Date();
    }
    FPopupMonthCalendar->SetDate(date);
  } else if (FActiveList == FPopupCalculator) {
    if (auto* calc = dynamic_cast<IPopupCalculatorEh*>(FPopupCalculator)) {
      const String text = Text();
      calc->SetValue(text.isEmpty() ? Variant(0) : Variant(StrToFloat(text)));
      calc->SetFlat(grid->Flat());
    }
    SetSelLength(0);
  } else if (FActiveList == FPickList) {
    FPickList->HandleNeeded();
    FPickList->SetColor(Color());
    FPickList->Font()->Assign(Font());
    TStrings* pick = bar->PickList();
    // The texts are measured on helper threads while the list is filled.
    TPickListWidthMeasure widths(FPickList->Font()->Handle(), pick,
                                 bar->HasKeyList() ? std::min(bar->KeyList()->Count(), pick->Count()) : -1);
    FPickList->SetItemHeight(FPickList->GetTextHeight());
    // Only the texts that have a key are listed: 5 texts with 3 keys give 3 rows. Row number and
    // key number must stay the same, because CloseUpPickList uses the selected row as the index
    // into the key list.
    if (bar->HasKeyList()) {
      FPickList->Items()->Clear();
      const int n = std::min(bar->KeyList()->Count(), pick->Count());
      for (int i = 0; i < n; ++i) FPickList->Items()->AddObject(pick->Strings(i), pick->Objects(i));
    } else {
      FPickList->Items()->Assign(pick);
    }
    const int count = FPickList->Items()->Count();
    // The list has as many rows as items, up to the column's limit, but at least one, so an empty
    // list still gets a height. Five items of height 16 and a border of 2 make 5 * 16 + 2 = 82.
    const int rows = count < bar->DropDownRows() ? count : bar->DropDownRows();
    FPickList->SetRowCount(std::max(1, rows));
    FPickList->SetHeight(std::max(1, rows) * FPickList->ItemHeight() + FPickList->GetBorderSize());
    if (bar->DropDownWidth() > 0) FPickList->SetWidth(bar->DropDownWidth());
    TField* f = bar->GetField();
    if (!f || f->IsNull())
      FPickList->SetItemIndex(-1);
    else
      FPickList->SetItemIndex(bar->HasKeyList() ? pick->IndexOf(Text()) : FPickList->Items()->IndexOf(Text()));
    // The measured width is asked for last, after the filling it runs beside. It can only widen
    // the list: a client width of 118 becomes 154 for a widest text of 150, and 122 for one of 60.
    FPickList->SetClientWidth(std::max(FPickList->ClientWidth(), widths.Widest()) + 4);
  }
  // The MRU list belongs to the same editor, so it is closed without accepting before the new list
  // appears.
  if (MRUListDroppedDown()) MRUListCloseUp(this, false);
  // The grip of a list the user may size shows also without scroll bars;
  // the placement below turns it to the corner away from the editor.
  if (FActiveList == FDataList)
    FDataList->SetSizeGripAlwaysShow(bar->DropDownSizing());
  else if (FActiveList == FPickList)
    FPickList->SetSizeGripAlwaysShow(bar->DropDownSizing());
  const TAlignment align = UseRightToLeftAlignment() ? taRightJustify : taLeftJustify;
  // The place is computed after all the sizing above, since it depends on the list's final width
  // and height.
  const TPoint p = AlignDropDownWindow(this, FActiveList, align);
  ShowPopupWindow(FActiveList, Bounds(p.X, p.Y, FActiveList->Width(), FActiveList->Height()));
  if (FActiveList == FDataList) {
    // The resized mark is cleared after the list is shown, so the sizing done here does not count
    // as the user's. The closing code writes rows and width back to the column only when the mark
    // is set.
    FDataList->SetAutoFitColWidths(true);
    FDataList->SetSizeGripResized(false);
  } else if (FActiveList == FPickList) {
    const int index = FPickList->ItemIndex();
    FPickList->SetItemIndex(index);
    FPickList->SetSizeGripResized(false);
  }
  // Set only after the list is shown: WMKillFocus tests this flag, so a focus change caused by the
  // showing itself does not close the list again.
  FListVisible = true;
  Invalidate();
  TakeBackKeyboard(FActiveList);
  if (TEditButtonControlEh* c = FirstVisibleControl(ButtonsBox())) c->SetAlwaysDown(true);
  FDroppedDown = true;
}

// Gives up the keyboard grab only if the popup itself holds it, then activates the editor's window
// if another one is active and focuses the editor. The order matters, as a grab still held would
// keep the keys from the focused editor.
void TDBAxisGridInplaceEdit::TakeBackKeyboard(TWinControl* Popup) {
  // The editor hands the list its keys.
  if (Popup && Popup->HandleAllocated() && QWidget::keyboardGrabber() == Popup->Handle())
    Popup->Handle()->releaseKeyboard();
  if (!HandleAllocated()) return;
  QWidget* top = Handle()->window();
  if (top && QApplication::activeWindow() != top) top->activateWindow();
  SetFocus();
}

// ---- closing --------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::HideActiveList() {
  // A list can be closed in the middle of a mouse drag; a grab left on a hidden widget would
  // swallow the mouse input that follows. FActiveList must not be null here, which CloseUp has
  // checked.
  if (QWidget* cap = QWidget::mouseGrabber()) cap->releaseMouse();
  if (FActiveList->HandleAllocated()) FActiveList->Handle()->hide();
  FActiveList->SetVisible(false);
  // The flags fall before the callers write a value, so a CloseUp that comes in during the write,
  // through a focus change for example, returns at once.
  FDroppedDown = false;
  FListVisible = false;
}

void TDBAxisGridInplaceEdit::CloseUp(bool Accept) {
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  if (!grid || !bar || !FListVisible || !FActiveList) return;
  if (TEditButtonControlEh* c = FirstVisibleControl(ButtonsBox())) c->SetAlwaysDown(false);
  if (FLockCloseList) return;
  // The list's own method hides it, reads the choice and writes it back. The last branch serves
  // whatever list is none of the first three.
  if (FActiveList == FDataList)
    CloseUpDataList(Accept);
  else if (FActiveList == FPickList)
    CloseUpPickList(Accept);
  else if (FActiveList == FPopupMonthCalendar)
    CloseUpCalendar(Accept);
  else
    CloseUpCalculator(Accept);
  // Focus goes back to the editor only while both it and the grid are visible and the grid is not
  // being destroyed.
  if (grid->Visible() && !grid->ComponentState().Contains(csDestroying) && Visible()) SetFocus();
}

// Reads the key, the item text and the size while the list still has its dataset, then hides and
// detaches it, and only then writes to the grid's data.
void TDBAxisGridInplaceEdit::CloseUpDataList(bool Accept) {
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  const Variant value = FDataList->KeyValue();
  // A key counts as found when it locates a row or when the special row is selected. If not, the
  // key is still written but the text stays as it is.
  const bool found = FDataList->LocateKey() || (FDataList->SpecRow() && FDataList->SpecRow()->Selected());
  const String item = FDataList->SelectedItem();
  if (FDataList->SizeGripResized()) {
    bar->SetDropDownRows(FDataList->RowCount());
    bar->SetDropDownWidth(FDataList->Width());
  }
  HideActiveList();
  FDataList->SetAutoFitColWidths(false);
  FDataList->SetListSource(nullptr);
  FLookupSource->SetDataSet(nullptr);
  Invalidate();
  TDataSource* listSource = bar->DropDownBox()->ListSource();
  // Runs on each way out below, exceptions included, and lifts the filter typed text had put on
  // the list source, so the next opening starts with all its rows.
  const auto unfilter = ScopeExit([&] {
    if (bar->DropDownBox()->ListSourceAutoFilter() && listSource && listSource->DataSet())
      RefilterDropDownBoxListSource(String());
  });
  if (!Accept) {
    StoreText(grid->EditText());
    return;
  }
  TDataSet* ds = grid->DataLink()->DataSet();
  std::vector<TField*> keys;
  if (ds) ds->GetFieldList(keys, bar->LookupParams()->KeyFieldNames());
  // All the key fields must be writable, as the choice sets them together. A ctDataList column is
  // exempt from this test.
  const bool keysWritable = bar->GetBarType() == ctDataList || (!keys.empty() && FieldsCanModify(keys));
  if (!keysWritable) return;
  // A failed write leaves the cell as the field shows it (nothing added to
  // the text that could be posted later); the editor keeps its modified
  // state, so the user's change is still there to post or cancel.
  const bool wasModified = Modified();
  bool written = false;
  const auto restore = ScopeExit([&] {
    if (written) return;
    FSettingText = true;
    SetText(bar->EditText());
    FSettingText = false;
    SetModified(wasModified);
  });
  // A refusal is not a failed write, so the guard is disarmed and the editor's text is left alone.
  if (!grid->CanEditModifyText() || !bar->CanModify(true)) {
    written = true;
    return;
  }
  ds->Edit();
  if (grid->DataLink()->Editing()) {
    grid->DataLink()->Modified();
    // The key is written before the text, and both only if the dataset really went into edit mode.
    grid->SetEditKeyValue(value);
    if (found) grid->SetGridEditText(item);
  }
  // From here the guard no longer puts the old text back, so an error raised by UpdateData below
  // leaves the chosen text in the editor.
  written = true;
  if (found) {
    FSettingText = true;
    SetText(item);
    FSettingText = false;
  }
  SelectAll();
  grid->UpdateData();
}

void TDBAxisGridInplaceEdit::CloseUpPickList(bool Accept) {
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  Variant value = Null();
  const int index = FPickList->ItemIndex();
  // With no row selected the value stays null, and an accepting close then changes nothing. The
  // value is the key where the row has one, otherwise the row's text.
  if (index >= 0) {
    value = bar->HasKeyList() && index < bar->KeyList()->Count() ? Variant(bar->KeyList()->Strings(index))
                                                                 : Variant(FPickList->Items()->Strings(index));
  }
  if (FPickList->SizeGripResized()) {
    // Whole rows only: a client height of 85 with items of 16 gives 5. The lower bound of 1 keeps
    // a zero item height from dividing by zero.
    bar->SetDropDownRows(FPickList->ClientHeight() / std::max(1, FPickList->ItemHeight()));
    bar->SetDropDownWidth(FPickList->Width());
  }
  HideActiveList();
  Invalidate();
  if (!Accept) {
    StoreText(grid->EditText());
    return;
  }
  if (VarIsNull(value) || !grid->CanEditModifyText()) return;
  // With a key list the editor receives the shown text, not the key held in value, which has then
  // served only for the null test.
  if (bar->HasKeyList() && index >= 0)
    StoreText(FPickList->Items()->Strings(index));
  else
    StoreText(VarToStr(value));
  UpdateImageIndex();
  grid->UpdateData();
}

void TDBAxisGridInplaceEdit::CloseUpCalendar(bool Accept) {
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  HideActiveList();
  Invalidate();
  if (!Accept || !bar->CanModify(true) || !grid->CanEditModifyText()) return;
  TField* field = bar->GetField();
  if (!field) return;
  // The dataset must be in edit mode before the column's value is updated below.
  field->DataSet()->Edit();
  // The time of day the cell shows stays (a date-time text carries it after
  // the date).
  TDateTime time = 0;
  if (!TryStrToDateTime(field->Text(), time) && !TryStrToTime(field->Text(), time)) time = 0;
  // Only the fraction, the time of day, is kept: 45000.75 leaves 0.75, which is 18:00. The
  // calendar's date is floored in turn, so the sum has one day and one time.
  time = time - std::floor(time);
  const TDateTime date = std::floor(FPopupMonthCalendar->Date());
  bar->UpdateDataValues(DateToStr(date), VarFromDateTime(date + time), false);
  // The text is read back from the column after the update, so the editor shows the value as the
  // column formats it.
  StoreText(bar->EditText());
  SelectAll();
}

void TDBAxisGridInplaceEdit::CloseUpCalculator(bool Accept) {
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  HideActiveList();
  Invalidate();
  auto* calc = dynamic_cast<IPopupCalculatorEh*>(FPopupCalculator);
  if (!Accept || !calc || !bar->CanModify(true) || !grid->CanEditModifyText()) return;
  const Variant v = calc->GetValue();
  // A result that is not a number leaves the cell's text unchanged.
  if (!VarIsNumber(v)) return;
  StoreText(FloatToStr(v.AsDouble()));
  SelectAll();
  grid->UpdateData();
}

void TDBAxisGridInplaceEdit::ListMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  // Only the left button closes the list. Released inside the client area it accepts the selected
  // row; released outside, after a drag for example, it cancels.
  if (Button != mbLeft || !FPickList) return;
  CloseUp(PtInRect(FPickList->ClientRect(), TPoint(X, Y)));
}

void TDBAxisGridInplaceEdit::WMKillFocus(TMessage& Message) {
  TInplaceEdit::WMKillFocus(Message);
  auto* to = reinterpret_cast<QWidget*>(Message.WParam);
  // Focus that moves to the list or one of its child widgets keeps it open. Focus that goes
  // elsewhere, or to no widget, closes it without accepting.
  auto inside = [to](TWinControl* List) {
    return List && List->HandleAllocated() && to && (to == List->Handle() || List->Handle()->isAncestorOf(to));
  };
  if (FListVisible && !inside(FActiveList)) CloseUp(false);
  if (MRUListDroppedDown() && !inside(FMRUListControl)) MRUListCloseUp(this, false);
}

// ---- keys --------------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::DoDropDownKeys(Word& Key, TShiftState Shift) {
  TAxisBarEh* bar = GetAxisBar();
  if (!bar) return;
  // A key is set to 0 when it has been used up here; one left unchanged is still the caller's to
  // handle.
  switch (Key) {
    case VK_RETURN:
    case VK_ESCAPE: {
      const bool calculator = FPopupCalculator && FActiveList == FPopupCalculator;
      // Enter and Escape pass through when no list is open, when Alt is held, or when the
      // calculator is the active list. The exception is Ctrl+Enter, which opens a closed list.
      if (!FListVisible || Shift.Contains(ssAlt) || calculator) {
        if (Key == VK_RETURN && !FListVisible && Shift.Contains(ssCtrl) && !calculator) {
          DropDown();
          Key = 0;
        }
        return;
      }
      bool accept = Key == VK_RETURN;
      // With an OnNotInList handler, Enter accepts only a text found in the lookup dataset, case
      // ignored. Otherwise the list closes as if cancelled.
      if (accept && FActiveList == FDataList && bar->OnNotInList) {
        TDataSet* list = bar->UsedLookupDataSet();
        const bool inList = list && list->Locate(bar->LookupParams()->LookupDisplayFieldName(), Text(),
                                                 TLocateOptions{loCaseInsensitive});
        if (!inList) accept = false;
      }
      CloseUp(accept);
      Key = 0;
      return;
    }
    case VK_UP:
    case VK_DOWN:
      // Alt with an arrow toggles the list, and closing it this way accepts. Plain arrows are left
      // alone.
      if (!Shift.Contains(ssAlt)) return;
      if (FListVisible)
        CloseUp(true);
      else
        DropDown();
      Key = 0;
      return;
    default: return;
  }
}

// ---- the list dataset's filter -----------------------------------------------------------

void TDBAxisGridInplaceEdit::RefilterDropDownBoxListSource(const String& FilterText) {
  TAxisBarEh* bar = GetAxisBar();
  if (!bar) return;
  TDataSource* src = bar->DropDownBox()->ListSource();
  TDataSet* ds = src ? src->DataSet() : nullptr;
  if (!ds) return;
  String field;
  if (FDataList && !FDataList->ListFields().empty()) {
    // The field index is forced into the list: with 2 fields, 5 becomes 1 and -1 becomes 0.
    // Without list fields the column's own list field is filtered.
    const int index = std::clamp(FDataList->ListFieldIndex(), 0, int(FDataList->ListFields().size()) - 1);
    field = FDataList->ListFields()[size_t(index)]->FieldName();
  } else {
    field = bar->GetDropDownBoxListField();
  }
  const TLSAutoFilterTypeEh type = bar->DropDownBox()->ListSourceAutoFilterType();
  bar->DropDownBoxApplyTextFilter(ds, field, type, FilterText);
  // Matches are marked only for the "contains" filter; for other types, and when the filter is
  // lifted with an empty text, the marking is cleared.
  if (FDataList) FDataList->ResetHighlightSubstr(type == lsftContainsEh ? FilterText : String());
}

void TDBAxisGridInplaceEdit::StartDropDownBoxListSourceFilter() {
  // Must be paired with StopDropDownBoxListSourceFilter, as the dataset counts its disable calls.
  // Both methods look the dataset up afresh, so the column's list source must not change between
  // them.
  TAxisBarEh* bar = GetAxisBar();
  TDataSource* src = bar ? bar->DropDownBox()->ListSource() : nullptr;
  if (src && src->DataSet()) src->DataSet()->DisableControls();
}

void TDBAxisGridInplaceEdit::StopDropDownBoxListSourceFilter() {
  TAxisBarEh* bar = GetAxisBar();
  TDataSource* src = bar ? bar->DropDownBox()->ListSource() : nullptr;
  if (src && src->DataSet()) src->DataSet()->EnableControls();
}
