/*
 * Runs a drop-down checklist whose values can be narrowed by a search text. The check flags are
 * kept per base value, and a second table maps each visible row to its base index, so refilling
 * the list for a new search leaves the checks alone. Mouse calls arrive at the shared item
 * objects, which find the form through the list's owner and pass the row on; the form changes the
 * flags, works out the select-all state and repaints. Painting goes the other way, with the items
 * asking the form for the check state and the dragged range. The base list must be filled and
 * InitDataForBaseList called before the form is shown, since the flags are sized there.
 */
#include "gridtools/FilterDropDownForms.h"

#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "controls/EditButtons.h"
#include "controls/TextOutput.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEhRes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Panel.h"

#include <QCursor>
#include <QWidget>
#include <algorithm>

// Callers go through this pointer, so another function can be put in its place to supply a
// different form.
TGetFilterDropDownFormProcEh GetFilterDropDownFormProc = GetDefaultFilterDropDownForm;
TFilterDropDownForm* FilterDropDownForm = nullptr;

namespace {

// Both row objects are shared by all rows and lists: they keep no row data, and each call brings
// the list and the row index with it.
TDDFormListboxItemEhData* GItemData = nullptr;
TDDFormListboxItemEhSelectAll* GItemSelectAll = nullptr;

const String SSelectAll = QStringLiteral("(Выбрать все элементы)");
const String SEmptyValue = QStringLiteral("(Пустые)");

// The row under the mouse, while nothing holds the mouse (the hot row).
bool RowIsHot(TCustomListboxEh* Sender, int ItemIndex) {
  // The handle test comes before the coordinate conversion, which needs a window. While a widget
  // grabs the mouse no row counts as hot, so a drag shows only its pressed range.
  if (QWidget::mouseGrabber() || !Sender->HandleAllocated()) return false;
  const TPoint p = Sender->ScreenToClient(TPoint(QCursor::pos().x(), QCursor::pos().y()));
  return Sender->ItemAtPos(p, true) == ItemIndex;
}

// Paints a row: the check box at the near edge, then the text through the
// list's own drawing; rows of a drag range are drawn pressed.
void PaintFilterRow(TCustomListboxEh* Sender, TFilterDropDownForm* Form, int ItemIndex, const TRect& ARect,
                    TGridDrawState State, bool DataRow) {
  const int down = Form->PopupListboxDownIndex();
  const int hover = Form->PopupListboxDragHoverIndex();
  // The drag may run either way, so the ends are ordered first: a press on row 5 dragged to row 2
  // marks rows 2 to 5. With no press, down is -1 and no row is marked.
  const bool pressed = down >= 0 && ItemIndex >= std::min(down, hover) && ItemIndex <= std::max(down, hover);
  const bool hot = RowIsHot(Sender, ItemIndex);
  const bool rtl = Sender->UseRightToLeftAlignment();
  const int boxW = DefaultCheckBoxWidth();
  // The box takes one edge and the text starts 2 pixels beyond it. With a row from 0 to 200 and a
  // box 13 wide, the box is 0 to 13 and the text 15 to 200; right to left they are 187 to 200 and
  // 0 to 185.
  TRect box = ARect, text = ARect;
  if (rtl) {
    box.Left = ARect.Right - boxW;
    text.Right = box.Left - 2;
  } else {
    box.Right = ARect.Left + boxW;
    text.Left = box.Right + 2;
  }
  TCanvas* C = Sender->Canvas();
  const TColor back = pressed ? clHighlight : Sender->Color();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(back);
  // The fill also covers the 2 pixel gap, which belongs to neither the box nor the text rectangle
  // and would otherwise keep old pixels.
  TRect fill = box;
  if (rtl)
    fill.Left -= 2;
  else
    fill.Right += 2;
  C->FillRect(fill);
  PaintButtonControlEh(C, box, back, bcsCheckboxEh, pressed ? 1 : 0, true, hot, true,
                       Form->RowCheckState(ItemIndex));
  // State is a copy, so adding the selected flag here affects this row's drawing alone.
  if (pressed) State.Include(gdSelected);
  Sender->DefaultDrawItem(ItemIndex, text, State);
  const String search = Form->SearchEdit()->Text();
  // The text is drawn a second time over the default drawing, now with the search matches marked.
  // The select-all row is left out, because the search does not apply to it.
  if (DataRow && !search.isEmpty()) {
    const String t = Sender->GetDisplayText(ItemIndex);
    C->Font()->SetColor(pressed ? clHighlightText : Sender->Font()->Color());
    DrawHighlightedSubTextEh(C, text, 2, 0, t, rtl ? taRightJustify : taLeftJustify, tlTop, false, false, 0, 0,
                             rtl, search, true, TColor(0x0096FFFF));
  }
}

}  // namespace

TDDFormListboxItemEhData* ListboxItemEhData() {
  if (!GItemData) GItemData = new TDDFormListboxItemEhData();
  return GItemData;
}

TDDFormListboxItemEhSelectAll* ListboxItemEhSelectAll() {
  if (!GItemSelectAll) GItemSelectAll = new TDDFormListboxItemEhSelectAll();
  return GItemSelectAll;
}

// ---- menu button -------------------------------------------------------------------------

TMenuButtonEh::TMenuButtonEh(TComponent* AOwner) : TCustomControlEh(AOwner) { SetBounds(0, 0, 120, 20); }

void TMenuButtonEh::Paint() {
  TCanvas* c = Canvas();
  // The canvas is published for PaintCanvas() only while painting lasts; both ways out of this
  // method set it back to null.
  FCanvas = c;
  const TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  if (IsLine()) {
    c->Brush()->SetColor(Parent() ? Parent()->Color() : clBtnFace);
    c->FillRect(r);
    // The separator is two lines one below the other, dark then light, which gives an etched look.
    // At a height of 20 they lie at 10 and 11 from the top.
    const int y = r.Top + r.Height() / 2;
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(r.Left + FCaptionMargin, y);
    c->LineTo(r.Right - 4, y);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(r.Left + FCaptionMargin, y + 1);
    c->LineTo(r.Right - 4, y + 1);
    FCanvas = nullptr;
    return;
  }
  // Focus counts as hot too, so the button also lights up when reached by keyboard; a disabled
  // button never does.
  const bool hot = (FMouseInControl || Focused()) && Enabled();
  c->Brush()->SetColor(hot ? clHighlight : (Parent() ? Parent()->Color() : clBtnFace));
  c->FillRect(r);
  c->Font()->Assign(Font());
  c->Font()->SetColor(!Enabled() ? clGrayText : hot ? clHighlightText : Font()->Color());
  // A clear brush keeps the text output from painting its own background over the fill above.
  c->Brush()->SetStyle(bsClear);
  const int th = c->TextHeight(Caption());
  const int y = r.Top + (r.Height() - th) / 2;
  if (UseRightToLeftAlignment())
    c->TextOut(r.Right - FCaptionMargin - c->TextWidth(Caption()), y, Caption());
  else
    c->TextOut(r.Left + FCaptionMargin, y, Caption());
  FCanvas = nullptr;
}

void TMenuButtonEh::CMMouseEnter(TMessage& Message) {
  TCustomControlEh::CMMouseEnter(Message);
  // At design time the hot state is not tracked, so the button keeps its plain look under the
  // mouse.
  if (ComponentState().Contains(csDesigning)) return;
  FMouseInControl = true;
  Invalidate();
}

void TMenuButtonEh::CMMouseLeave(TMessage& Message) {
  TCustomControlEh::CMMouseLeave(Message);
  if (ComponentState().Contains(csDesigning)) return;
  FMouseInControl = false;
  Invalidate();
}

// ---- the form ----------------------------------------------------------------------------

TFilterDropDownForm::TFilterDropDownForm(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
  SetName(QStringLiteral("FilterDropDownForm"));
  SetCaption(QStringLiteral("FilterDropDownForm"));
  SetBorderIcons(TBorderIcons{});
  SetColor(clBtnFace);
  SetParentFont(true);
  SetFormElements(TDropDownFormElementsEh{ddfeLeftGripEh, ddfeRightGripEh});
  SetClientWidth(273);
  SetClientHeight(320);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetParent(this);
  Panel1->SetAlign(alBottom);
  Panel1->SetHeight(41);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetCaption(String());
  bOk = new TButton(this);
  bOk->SetName(QStringLiteral("bOk"));
  bOk->SetParent(Panel1);
  bOk->SetBounds(101, 10, 75, 22);
  bOk->SetAnchors(TAnchors{akTop, akRight});
  bOk->SetCaption(QStringLiteral("OK"));
  bOk->SetDefault(true);
  bOk->SetModalResult(mrOk);
  bOk->OnClick = [this](TObject*) { bOkClick(); };
  bCancel = new TButton(this);
  bCancel->SetName(QStringLiteral("bCancel"));
  bCancel->SetParent(Panel1);
  // The right edge falls at 257, 16 pixels short of the client width of 273; the right anchor
  // keeps that gap when the form is resized.
  bCancel->SetBounds(182, 10, 75, 22);
  bCancel->SetAnchors(TAnchors{akTop, akRight});
  bCancel->SetCaption(QStringLiteral("Cancel"));
  bCancel->SetModalResult(mrCancel);
  bCancel->OnClick = [this](TObject*) { bCancelClick(); };

  FMenuItemHeight = GetSystemMetrics(SM_CYMENU) + 2;
  FLeftMargin = FMenuItemHeight;

  FSearchEdit = new TDBEditEh(this);
  FSearchEdit->SetParent(this);
  FSearchEdit->SetBounds(FLeftMargin, 0, ClientWidth() - FLeftMargin - 5, 21);
  FSearchEdit->SetAnchors(TAnchors{akLeft, akTop, akRight});
  FSearchEdit->SetFlat(true);
  FSearchEdit->OnChange = [this](TObject*) { SearchEditChanged(); };
  TEditButtonEh* clear = FSearchEdit->EditButtons()->Add();
  clear->SetStyle(ebsGlyphEh);
  TCustomImageList* images = DBGridEhResImages10();
  clear->Images()->SetNormalImages(images);
  clear->Images()->SetHotImages(images);
  clear->Images()->SetPressedImages(images);
  clear->Images()->SetDisabledImages(DBGridEhResDisabledImages10());
  clear->Images()->SetNormalIndex(10);
  clear->Images()->SetHotIndex(10);
  clear->Images()->SetPressedIndex(10);
  clear->Images()->SetDisabledIndex(10);
  clear->OnClick = [this](TObject*, bool& Handled) {
    SearchEditButtonClick();
    Handled = true;
  };
  // The search starts out empty, so there is nothing to clear; SearchEditChanged later switches
  // the button with the text.
  clear->SetEnabled(false);

  FFilterList = new TCustomListboxEh(this);
  FFilterList->SetParent(this);
  const int listTop = FSearchEdit->Top() + FSearchEdit->Height() + 5;
  // The list is as wide as the search edit and ends at the button panel; the height is held at
  // zero or more in case the panel lies above the list's top.
  FFilterList->SetBounds(FLeftMargin, listTop, ClientWidth() - FSearchEdit->Left() - 5,
                         std::max(0, Panel1->Top() - listTop));
  FFilterList->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  FFilterList->SetSizeGripAlwaysShow(false);
  FFilterList->SetUseItemObjects(true);
  FFilterList->OnKeyPress = [this](TObject*, QChar& Key) { FilterListKeyPress(Key); };

  FBaseList = std::make_unique<TStringList>();
  ListboxItemEhData();
  ListboxItemEhSelectAll();
}

TFilterDropDownForm::~TFilterDropDownForm() {
  // Other instances can exist beside the shared one, so the global is reset only when it points at
  // this form; the next GetDefaultFilterDropDownForm call then makes a new one.
  if (FilterDropDownForm == this) FilterDropDownForm = nullptr;
}

void TFilterDropDownForm::InitDataForBaseList() {
  for (int i = 0; i < FBaseList->Count(); ++i)
    if (!FBaseList->Objects(i)) FBaseList->SetObjects(i, ListboxItemEhData());
  // The flags are indexed by base position, so this must run again after the base list changes in
  // length, or later lookups would go past the end. It also drops all earlier checks.
  FListValuesCheckingState.assign(size_t(FBaseList->Count()), false);
  // One entry more than there are values, for the select-all row. Until RefilterList fills in real
  // indexes, all rows read as having no value.
  FListRefCheckingState.assign(size_t(FBaseList->Count()) + 1, -1);
}

void TFilterDropDownForm::InitForm(TComponent* Host, TDynVarsEh* DynParams) {
  FFilterList->SetItemHeight(FFilterList->GetTextHeight() + 1);
  RefilterList();
  // Forgets a press left over from an earlier showing, which would otherwise paint rows as
  // pressed.
  FPopupListboxDownIndex = -1;
  RealignControls();
  Init();
  TCustomDropDownFormEh::InitForm(Host, DynParams);
}

void TFilterDropDownForm::Init() {
  SetActiveControl(FFilterList);
  FSearchEdit->SetText(String());
}

void TFilterDropDownForm::RefilterList() {
  const String search = FSearchEdit->Text();
  TStrings* items = FFilterList->Items();
  items->BeginUpdate();
  items->Clear();
  // Sized for the case where every value matches, then cut to the rows really added. With the
  // values Apple, Banana and Pear and the search "p", the table ends as -1, 0, 2.
  FListRefCheckingState.assign(size_t(FBaseList->Count()) + 1, -1);
  items->AddObject(SSelectAll, ListboxItemEhSelectAll());
  FListRefCheckingState[0] = -1;
  int rows = 1;
  for (int i = 0; i < FBaseList->Count(); ++i) {
    // A key typed into the search stops this refill: its change refills again.
    TMsg pending;
    // The key is only peeked at, so it stays queued for the edit. The list is then incomplete for
    // the moment, but the table still matches the rows added so far.
    if (FSearchEdit->HandleAllocated() &&
        PeekMessage(pending, FSearchEdit->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE))
      break;
    const String text = FBaseList->Strings(i);
    // The stored text is tested, not the display text, so an empty value leaves the list as soon
    // as there is a search text.
    if (!search.isEmpty() && !AnsiContainsText(text, search)) continue;
    TObject* item = FBaseList->Objects(i) ? FBaseList->Objects(i) : ListboxItemEhData();
    items->AddObject(text, item);
    // The table entry must be written together with the row it describes, as all later work on a
    // row relies on both having the same position.
    FListRefCheckingState[size_t(rows++)] = i;
  }
  FListRefCheckingState.resize(size_t(rows));
  items->EndUpdate();
}

void TFilterDropDownForm::SearchEditChanged() {
  if (FInternalChanging) return;
  RefilterList();
  UpdateSelectAllState();
  // Takes the clear button to be the first edit button, as the constructor adds it.
  if (FSearchEdit->EditButtons()->Count() > 0)
    FSearchEdit->EditButtons()->Items(0)->SetEnabled(!FSearchEdit->Text().isEmpty());
}

void TFilterDropDownForm::SearchEditButtonClick() { FSearchEdit->SetText(String()); }

void TFilterDropDownForm::UpdateSelectAllState() {
  int all = 0, checked = 0;
  for (int row = 0; row < int(FListRefCheckingState.size()); ++row) {
    const int ref = FListRefCheckingState[size_t(row)];
    auto* item = dynamic_cast<TCustomListboxItemEh*>(FFilterList->Items()->Objects(row));
    // Only visible value rows are counted, so checked values hidden by the search have no
    // influence on the select-all box.
    if (ref < 0 || !item || !item->IsDataItem()) continue;
    ++all;
    if (FListValuesCheckingState[size_t(ref)]) ++checked;
  }
  // Zero is tested first, so a list without value rows shows unchecked rather than checked. With
  // three rows, one check gives grayed and three give checked.
  FSelectAllState = checked == 0 ? cbUnchecked : checked == all ? cbChecked : cbGrayed;
  FFilterList->Invalidate();
}

TCheckBoxState TFilterDropDownForm::RowCheckState(int ItemIndex) const {
  // Rows outside the table read as unchecked, so painting never indexes past its end.
  if (ItemIndex < 0 || ItemIndex >= int(FListRefCheckingState.size())) return cbUnchecked;
  const int ref = FListRefCheckingState[size_t(ItemIndex)];
  if (ref < 0) return FSelectAllState;
  return FListValuesCheckingState[size_t(ref)] ? cbChecked : cbUnchecked;
}

void TFilterDropDownForm::FilterListKeyPress(QChar& Key) {
  if (Key != QLatin1Char(' ')) return;
  // Without a selected item the list's current row is used instead.
  const int row = FFilterList->ItemIndex() >= 0 ? FFilterList->ItemIndex() : FFilterList->Row();
  TCustomListboxItemEh* item = FFilterList->ItemObject(row);
  if (row < 0 || row >= FFilterList->Count() || !item) return;
  // Makes ExecuteDataRow toggle this one value and keep the other checks.
  FEnterNotClearData = true;
  // The point (-1, -1) stands in for a mouse position, as the call comes from the keyboard.
  item->Execute(FFilterList, row, TPoint(-1, -1), KeyboardStateToShiftState());
  // Clearing the key marks the space as used up, so it is not handled again as typed input.
  Key = QChar();
}

void TFilterDropDownForm::ExecuteDataRow(int ItemIndex) {
  // Row 0 is the select-all row and has no value to toggle.
  if (ItemIndex <= 0 || ItemIndex >= int(FListRefCheckingState.size())) return;
  FInFilterListBox = true;
  // Without the keep flag all checks are dropped first, those of hidden values included, so the
  // toggle below leaves this row's value as the only one checked.
  if (!FEnterNotClearData) std::fill(FListValuesCheckingState.begin(), FListValuesCheckingState.end(), false);
  const int ref = FListRefCheckingState[size_t(ItemIndex)];
  if (ref >= 0) FListValuesCheckingState[size_t(ref)] = !FListValuesCheckingState[size_t(ref)];
  FInFilterListBox = false;
  UpdateSelectAllState();
}

void TFilterDropDownForm::ExecuteSelectAll() {
  // A grayed box counts as not unchecked, so the first click clears the visible values and the
  // second checks them all.
  const bool check = FSelectAllState == cbUnchecked;
  FSelectAllState = check ? cbChecked : cbUnchecked;
  for (int ref : FListRefCheckingState)
    if (ref >= 0) FListValuesCheckingState[size_t(ref)] = check;
  FFilterList->Invalidate();
}

void TFilterDropDownForm::ItemMouseDown(int ItemIndex, TMouseButton Button) {
  // Other buttons leave the down index at -1, and the release that follows then changes nothing.
  if (Button != mbLeft) return;
  FPopupListboxDownIndex = ItemIndex;
  // Starting the range with both ends on the same row shows just that row as pressed until the
  // mouse moves.
  FPopupListboxDragHoverIndex = ItemIndex;
  FFilterList->InvalidateIndex(ItemIndex);
}

void TFilterDropDownForm::ItemMouseMove(int ItemIndex, bool DataRow) {
  if (!DataRow || FPopupListboxDownIndex < 0 || ItemIndex == FPopupListboxDragHoverIndex) return;
  FFilterList->InvalidateIndex(FPopupListboxDownIndex);
  FPopupListboxDragHoverIndex = ItemIndex;
  // The whole list is repainted because the range can shrink or jump over several rows between two
  // moves.
  FFilterList->Invalidate();
}

void TFilterDropDownForm::ItemMouseUp(int ItemIndex, TPoint InItemPos, TShiftState Shift, bool DataRow) {
  const int down = FPopupListboxDownIndex;
  // Press and release on the same row make a click, which the row's item object carries out; a
  // release elsewhere is treated as a drag.
  if (down >= 0 && ItemIndex == down) {
    FEnterNotClearData = true;
    if (TCustomListboxItemEh* item = FFilterList->ItemObject(ItemIndex))
      item->Execute(FFilterList, ItemIndex, InItemPos, Shift);
    FFilterList->SetItemIndex(FFilterList->ItemAtPos(InItemPos, true));
  } else if (down >= 0 && DataRow && down < int(FListRefCheckingState.size()) &&
             FListRefCheckingState[size_t(down)] >= 0) {
    // A drag from a value: the range takes the opposite of that value's
    // state. A drag that starts on the select-all row has no value to take
    // a state from and changes nothing.
    const bool state = !FListValuesCheckingState[size_t(FListRefCheckingState[size_t(down)])];
    // With a press on unchecked row 5 and a release on row 2, rows 2 to 5 all become checked,
    // whatever they were before. Values hidden between them by the search have no row and stay as
    // they are.
    const int lo = std::min(down, ItemIndex), hi = std::max(down, ItemIndex);
    for (int row = lo; row <= hi && row < int(FListRefCheckingState.size()); ++row) {
      const int ref = FListRefCheckingState[size_t(row)];
      if (ref >= 0) FListValuesCheckingState[size_t(ref)] = state;
    }
    FEnterNotClearData = true;
    UpdateSelectAllState();
  }
  // Reset after every release, also one that changed nothing, or later moves would go on
  // stretching the range.
  FPopupListboxDownIndex = -1;
  FFilterList->Invalidate();
}

void TFilterDropDownForm::RealignControls() {
  const int w = ClientWidth();
  if (!UseRightToLeftAlignment()) {
    // The anchors tell which side the buttons are laid out for, so they are mirrored only when the
    // direction changes and repeated calls do not flip them. On a panel 273 wide, OK at 101 with
    // width 75 moves to 97, and mirroring again brings it back to 101.
    if (bOk->Anchors().Contains(akLeft)) {
      bOk->SetLeft(Panel1->ClientWidth() - bOk->Left() - bOk->Width());
      bCancel->SetLeft(Panel1->ClientWidth() - bCancel->Left() - bCancel->Width());
    }
    bOk->SetAnchors(TAnchors{akTop, akRight});
    bCancel->SetAnchors(TAnchors{akTop, akRight});
    FSearchEdit->SetBounds(FLeftMargin, 5, w - FLeftMargin - 5, FSearchEdit->Height());
    const int top = FSearchEdit->Top() + FSearchEdit->Height() + 5;
    FFilterList->SetBounds(FLeftMargin, top, w - FSearchEdit->Left() - 5, std::max(0, Panel1->Top() - top));
  } else {
    if (bOk->Anchors().Contains(akRight)) {
      bOk->SetLeft(Panel1->ClientWidth() - bOk->Left() - bOk->Width());
      bCancel->SetLeft(Panel1->ClientWidth() - bCancel->Left() - bCancel->Width());
    }
    bOk->SetAnchors(TAnchors{akLeft, akTop});
    bCancel->SetAnchors(TAnchors{akLeft, akTop});
    // Right to left, the wide margin lies at the right and the 5 pixel one at the left; the widths
    // are the same as in the other layout.
    FSearchEdit->SetBounds(5, 5, w - FLeftMargin - 5, FSearchEdit->Height());
    const int top = FSearchEdit->Top() + FSearchEdit->Height() + 5;
    FFilterList->SetBounds(5, top, w - FLeftMargin - FSearchEdit->Left(), std::max(0, Panel1->Top() - top));
  }
}

void TFilterDropDownForm::bOkClick() { Close(); }

void TFilterDropDownForm::bCancelClick() {
  SetModalResult(mrCancel);
  Close();
}

void TFilterDropDownForm::DrawBorder(TCanvas* Canvas, const TRect& R) {
  // The frame of a popup menu: a thin line in the shadow colour, the face inside.
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(R);
  // The frame has to follow the fill, which covers all of R and would paint over it.
  Canvas->Brush()->SetColor(clBtnShadow);
  Canvas->FrameRect(R);
}

// ---- item objects ------------------------------------------------------------------------

TFilterDropDownForm* TDDFormFilterPopupListboxItemEh::FilterForm(TCustomListboxEh* Sender) {
  // Works because the form creates the list with itself as owner; a list owned by anything else
  // gives null, and the row calls then do nothing.
  return Sender ? dynamic_cast<TFilterDropDownForm*>(Sender->Owner()) : nullptr;
}

String TDDFormListboxItemEhData::GetDisplayText(TCustomListboxEh* Sender, int ItemIndex) {
  const String t = Sender->Items()->Strings(ItemIndex);
  // The replacement text is for display only; the list item itself stays empty.
  return t.isEmpty() ? SEmptyValue : t;
}

void TDDFormListboxItemEhData::DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect,
                                        TGridDrawState State) {
  if (TFilterDropDownForm* f = FilterForm(Sender)) PaintFilterRow(Sender, f, ItemIndex, ARect, State, true);
}

void TDDFormListboxItemEhData::MouseDown(TCustomListboxEh* Sender, int ItemIndex, TPoint, TMouseButton Button,
                                         TShiftState) {
  if (TFilterDropDownForm* f = FilterForm(Sender)) f->ItemMouseDown(ItemIndex, Button);
}

void TDDFormListboxItemEhData::MouseMove(TCustomListboxEh* Sender, int ItemIndex, TPoint, TShiftState) {
  if (TFilterDropDownForm* f = FilterForm(Sender)) f->ItemMouseMove(ItemIndex, true);
}

void TDDFormListboxItemEhData::MouseUp(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton,
                                       TShiftState Shift) {
  if (TFilterDropDownForm* f = FilterForm(Sender)) f->ItemMouseUp(ItemIndex, InItemPos, Shift, true);
}

void TDDFormListboxItemEhData::Execute(TCustomListboxEh* Sender, int ItemIndex, TPoint, TShiftState) {
  if (TFilterDropDownForm* f = FilterForm(Sender)) f->ExecuteDataRow(ItemIndex);
}

void TDDFormListboxItemEhSelectAll::DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect,
                                             TGridDrawState State) {
  if (TFilterDropDownForm* f = FilterForm(Sender)) PaintFilterRow(Sender, f, ItemIndex, ARect, State, false);
}

void TDDFormListboxItemEhSelectAll::MouseDown(TCustomListboxEh* Sender, int ItemIndex, TPoint, TMouseButton Button,
                                              TShiftState) {
  if (TFilterDropDownForm* f = FilterForm(Sender)) f->ItemMouseDown(ItemIndex, Button);
}

void TDDFormListboxItemEhSelectAll::MouseUp(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton,
                                            TShiftState Shift) {
  // Passing false for DataRow means a drag from a value that ends here changes nothing, while a
  // press and release both on this row run the select-all.
  if (TFilterDropDownForm* f = FilterForm(Sender)) f->ItemMouseUp(ItemIndex, InItemPos, Shift, false);
}

void TDDFormListboxItemEhSelectAll::Execute(TCustomListboxEh* Sender, int, TPoint, TShiftState) {
  if (TFilterDropDownForm* f = FilterForm(Sender)) f->ExecuteSelectAll();
}

TFilterDropDownForm* GetDefaultFilterDropDownForm() {
  // Later calls return the same form with its earlier values and checks, so each use has to fill
  // and initialise the base list again.
  if (!FilterDropDownForm) FilterDropDownForm = new TFilterDropDownForm(Application);
  return FilterDropDownForm;
}

RTL_CLASS_IMPL(TMenuButtonEh)
RTL_CLASS_IMPL(TFilterDropDownForm)
RTL_CLASS_IMPL(TDDFormFilterPopupListboxItemEh)
RTL_CLASS_IMPL(TDDFormListboxItemEhData)
RTL_CLASS_IMPL(TDDFormListboxItemEhSelectAll)
