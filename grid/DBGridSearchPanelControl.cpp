/*
 * Runs a grid's search box: a combo box editor, a row of square buttons beside it and the panel
 * that lays both out and paints behind them. Typed text goes from the editor's Change into the
 * grid's search settings, restarts the search there and may go on to filter the grid. The panel
 * holds no search state of its own and passes finds to those settings. Editor and panel share one
 * flag, whether the shown text is the applied filter; each change of it has to be followed by
 * UpdateModified, whose callback lets the panel switch button 0 between applying and cancelling.
 */
#include "grid/DBGridSearchPanelControl.h"

#include "controls/ColorFunctions.h"
#include "dbcontrols/EditCompanions.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhGlobals.h"
#include "grid/DBGridEhRes.h"
#include "grid/DBGridParams.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timer.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <exception>

namespace {

// The hints are kept as narrow UTF-8 literals, so each use has to convert them with
// String::fromUtf8.
const char* const SHintCancelFilter = "Отменить фильтр и очистить строку поиска";
const char* const SHintApplyFilter = "Показать все записи, которые содержат текст";
const char* const SHintFindNext = "Искать следующее совпадение";
const char* const SHintFindPrev = "Искать предыдущее совпадение";
const char* const SHintOptions = "Показать опции поиска";

// A missing grid, data source or dataset counts as inactive, so callers need no null checks of
// their own.
bool DataSourceActive(TCustomDBGridEh* Grid) {
  TDataSource* source = Grid ? Grid->DataSource() : nullptr;
  return source && source->DataSet() && source->DataSet()->Active();
}

}  // namespace

// ---- navigator-style button ----------------------------------------------------------------

TNavButtonEh::TNavButtonEh(TComponent* AOwner) : TCustomControlEh(AOwner) { SetBounds(0, 0, 10, 10); }

TNavButtonEh::~TNavButtonEh() {
  // The timer has this button as its owner, so it is only stopped here and not deleted.
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

void TNavButtonEh::SetShowFocus(bool Value) {
  if (FShowFocus == Value) return;
  FShowFocus = Value;
  Invalidate();
}

void TNavButtonEh::RepeatTimerExpired() {
  // A tick before its time on the tick count does nothing.
  const LongWord now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps to 0: from 0xFFFFFFF0 to 0x190
  // gives 0x1A0, or 416 ms, which passes the first wait of 400.
  if (LongWord(now - FLastRepeatTick) < FRepeatTimer->Interval()) return;
  // The first repeat has waited 400 ms, later ones wait 100. The tick is stored before Click, so
  // the time a slow click handler takes counts towards the next interval.
  FRepeatTimer->SetInterval(100);
  FLastRepeatTick = now;
  // Losing the mouse capture suspends the clicks but leaves the timer running; MouseUp is what
  // stops it.
  if (!FDown || !MouseCapture()) return;
  // A click that fails stops the repetition.
  const auto stop = ScopeExit([this, n = std::uncaught_exceptions()] {
    // A higher count than before Click means that Click is being left by an exception. Comparing
    // the counts, instead of testing for more than zero, keeps this right if the tick itself runs
    // while another exception unwinds.
    if (std::uncaught_exceptions() > n && FRepeatTimer) FRepeatTimer->SetEnabled(false);
  });
  Click();
}

// The button keeps the bare pointer and does not delete the list, so the list has to outlive every
// paint. The same goes for the disabled list.
void TNavButtonEh::SetImages(TCustomImageList* Value) {
  FImages = Value;
  Invalidate();
}

void TNavButtonEh::SetDisabledImages(TCustomImageList* Value) {
  FDisabledImages = Value;
  Invalidate();
}

void TNavButtonEh::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

void TNavButtonEh::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  const TColor face = Parent() ? Parent()->Color() : clBtnFace;
  c->Brush()->SetStyle(bsSolid);
  // The pressed colour needs FDown and FHot together; a held button without the pointer over it
  // gets its parent's colour back, though the frame below stays while it is enabled.
  c->Brush()->SetColor(FDown && FHot       ? ApproachToColorEh(clHighlight, clWhite, 60)
                       : FHot && Enabled() ? ApproachToColorEh(clHighlight, clWhite, 80)
                                           : face);
  c->FillRect(r);
  if ((FHot || FDown) && Enabled()) {
    c->Brush()->SetColor(ApproachToColorEh(clHighlight, clWhite, 30));
    c->FrameRect(r);
  }
  const int shift = FDown && FHot ? 1 : 0;
  if (FShowFocus) {
    TRect f = r;
    InflateRect(f, -3, -3);
    OffsetRect(f, shift, shift);
    c->DrawFocusRect(f);
  }
  // Without a disabled list a disabled button still draws from the normal one.
  TCustomImageList* list = Enabled() || !FDisabledImages ? FImages : FDisabledImages;
  // The initial index of -1 ends here, so a button without an image shows only its background,
  // frame and focus rectangle.
  if (!list || FImageIndex < 0 || FImageIndex >= list->Count()) return;
  // Centres the image: a 10-pixel glyph in a 24-pixel button starts at 7, or at 8 while pressed,
  // moving together with the focus rectangle.
  const int x = (r.Width() - list->Width()) / 2 + shift, y = (r.Height() - list->Height()) / 2 + shift;
  QPainter* p = c->Painter();
  if (p) p->drawImage(QPoint(x, y), list->Image(FImageIndex));
}

void TNavButtonEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (OnPress) OnPress();
    FDown = true;
    if (!MouseCapture()) SetMouseCapture(true);
    Invalidate();
    if (FAllowTimer && Enabled()) {
      if (!FRepeatTimer) {
        FRepeatTimer = new TTimer(this);
        FRepeatTimer->SetEnabled(false);
        FRepeatTimer->OnTimer = [this](TObject*) { RepeatTimerExpired(); };
      }
      // An earlier hold may have left the interval at 100, so the timer is stopped, set back to
      // 400 and started again, with the press as the new reference tick.
      FRepeatTimer->SetEnabled(false);
      FRepeatTimer->SetInterval(400);
      FLastRepeatTick = GetTickCount();
      FRepeatTimer->SetEnabled(true);
    }
  }
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
}

void TNavButtonEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDown = false;
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  Invalidate();
  TCustomControlEh::MouseUp(Button, Shift, X, Y);
}

void TNavButtonEh::CMMouseEnter(TMessage& Message) {
  TCustomControlEh::CMMouseEnter(Message);
  FHot = true;
  Invalidate();
}

void TNavButtonEh::CMMouseLeave(TMessage& Message) {
  TCustomControlEh::CMMouseLeave(Message);
  FHot = false;
  Invalidate();
}

// ---- the search editor ---------------------------------------------------------------------

TNavFindEditEh::TNavFindEditEh(TComponent* AOwner) : TDBComboBoxEh(AOwner) {
  // Duplicates are ignored only in a sorted list, so both settings are needed for
  // ApplySearchFilter to add a text without looking for it first. Case counts: "abc" and "Abc" are
  // two entries.
  if (auto* items = dynamic_cast<TStringList*>(Items())) {
    items->SetSorted(true);
    items->SetDuplicates(dupIgnore);
    items->SetCaseSensitive(true);
  }
}

// Null when the editor's parent is not a search panel; Tab and the arrow keys then keep their
// combo box meaning.
TDBGridSearchPanelControlEh* TNavFindEditEh::SearchPanelControl() const {
  return dynamic_cast<TDBGridSearchPanelControlEh*>(Parent());
}

void TNavFindEditEh::UpdateModified() {
  if (OnUpdateModified) OnUpdateModified();
}

int TNavFindEditEh::AutoHeight() {
  const QFontMetrics fm(Font()->Handle());
  // A font 15 pixels high gives 20, or 18 with the mini height.
  return fm.height() + 3 + (FMiniHeight ? 0 : 2);
}

void TNavFindEditEh::Change() {
  TDBComboBoxEh::Change();
  // Texts set by SpecInternalSetText stop here, so showing or clearing a text in code neither
  // searches nor filters.
  if (FInternalChanging || !FGrid) return;
  FGrid->SearchPanel()->InterSetSearchingText(Text());
  FGrid->SearchPanel()->RestartFind(unsigned(DBGridEhSearchPanelInitFindTimeOut));
  // New text is not yet the filter, so button 0 turns to applying it. FilterOnTyping must come
  // after this, because applying the filter sets the flag to true again.
  FTextAppliedAsFilter = false;
  UpdateModified();
  FilterOnTyping();
}

void TNavFindEditEh::KeyPress(QChar& Key) {
  // A character or Backspace typed without Alt or Ctrl filters on typing
  // once the text has taken it (Change).
  const TShiftState shift = KeyboardStateToShiftState();
  // The comparison leaves out the space itself: typing "a b" filters after each letter, while the
  // space only restarts the search.
  FTypedFilterKey =
      !shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && (Key.unicode() > 0x20 || Key.unicode() == VK_BACK);
  TDBComboBoxEh::KeyPress(Key);
  // A key that the base class has cancelled changes no text. Without this reset the flag would
  // survive and let some later, untyped change filter the grid.
  if (Key.isNull()) FTypedFilterKey = false;
}

void TNavFindEditEh::FilterOnTyping() {
  if (!FTypedFilterKey || !FGrid) return;
  // Each typed key pays for one filter run at most; a change that comes without one, such as a
  // paste with Ctrl+V, only searches.
  FTypedFilterKey = false;
  TDBGridSearchPanelEh* settings = FGrid->SearchPanel();
  if (!settings->FilterOnTyping() || !settings->FilterEnabled()) return;
  if (Text().isEmpty())
    FGrid->ClearSearchFilter();
  else
    ApplySearchFilter();
}

void TNavFindEditEh::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_BACK) FTypedFilterKey = !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl);
  // While the drop-down list is open, Enter, Escape, Tab and the arrows belong to the list. A key
  // handled below is set to 0 and does not reach the combo box.
  if (FGrid && !ListVisible()) {
    TDBGridSearchPanelControlEh* panel = SearchPanelControl();
    if (Key == VK_ESCAPE) {
      CancelSearchEditorMode();
      Key = 0;
      return;
    }
    if (Key == VK_RETURN) {
      // With filtering enabled Enter applies the text whether or not Shift is held; Shift+Enter
      // searches backwards only when filtering is off.
      if (FGrid->SearchPanel()->FilterEnabled())
        ApplySearchFilter();
      else if (Shift.Contains(ssShift))
        FGrid->SearchPanel()->FindPrev();
      else
        FGrid->SearchPanel()->FindNext();
      Key = 0;
      return;
    }
    // Only the bare arrows search, so Alt+Down still reaches the combo box.
    if (panel && Shift.Empty() && (Key == VK_DOWN || Key == VK_UP)) {
      if (Key == VK_DOWN)
        panel->FindNext();
      else
        panel->FindPrev();
      Key = 0;
      return;
    }
    if (panel && Shift.Empty() && Key == VK_TAB) {
      FGrid->SetSearchEditorMode(false);
      Key = 0;
      return;
    }
  }
  TDBComboBoxEh::KeyDown(Key, Shift);
}

void TNavFindEditEh::CMWantSpecialKey(TMessage& Message) {
  if (Message.CharCode() == VK_TAB && FGrid && SearchPanelControl()) {
    // Claims Tab for KeyDown; otherwise the form would use it to move the focus.
    Message.Result = 1;
    return;
  }
  TDBComboBoxEh::CMWantSpecialKey(Message);
}

void TNavFindEditEh::ApplySearchFilter() {
  if (!FGrid) return;
  FGrid->SetSearchFilter(Text());
  SetModified(false);
  // Set only after the grid has taken the filter, so if that call throws, button 0 goes on
  // offering to apply the text.
  FTextAppliedAsFilter = true;
  UpdateModified();
  if (!Text().isEmpty()) Items()->Add(Text());
}

void TNavFindEditEh::SpecInternalSetText(const String& Value) {
  FInternalChanging = true;
  SetText(Value);
  FInternalChanging = false;
  SetModified(false);
  UpdateModified();
}

void TNavFindEditEh::SetShownText(const String& Value) {
  SpecInternalSetText(Value);
  FIsEmptyState = Value.isEmpty();
}

void TNavFindEditEh::CancelSearchEditorMode() {
  SpecInternalSetText(String());
  if (!FGrid) return;
  // The silent clearing above bypasses Change, so the settings' copy of the text has to be emptied
  // separately.
  FGrid->SearchPanel()->InterSetSearchingText(String());
  FGrid->SetSearchEditorMode(false);
  FGrid->ClearSearchFilter();
  SetModified(false);
  // An empty text with no filter counts as applied. Button 0 thus returns to its cancel image, and
  // is disabled once neither search-editor mode nor a filter is active.
  FTextAppliedAsFilter = true;
  UpdateModified();
}

void TNavFindEditEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press in the editor starts the grid's search-editor mode.
  if (Button == mbLeft && FGrid && !FGrid->SearchEditorMode()) FGrid->SetSearchEditorMode(true);
  TDBComboBoxEh::MouseDown(Button, Shift, X, Y);
}

void TNavFindEditEh::DoEnter() {
  // The editor in the grid takes the focus only in search-editor mode: a
  // click or a focus change into it starts that mode.
  if (FGrid && SearchPanelControl() && SearchPanelControl()->Location() != splExternal && !FGrid->SearchEditorMode())
    FGrid->SetSearchEditorMode(true);
  SetColor(clWindow);
  Font()->SetColor(clWindowText);
  if (FIsEmptyState) SpecInternalSetText(String());
  if (FGrid) FGrid->Invalidate();
  TDBComboBoxEh::DoEnter();
}

void TNavFindEditEh::DoExit() {
  if (Parent()) SetColor(ApproximateColor(Parent()->Color(), clWindow, 170.0 / 255.0));
  // Remembers for the next DoEnter that nothing was typed.
  FIsEmptyState = Text().isEmpty();
  if (FGrid) FGrid->Invalidate();
  TDBComboBoxEh::DoExit();
}

// ---- the panel -------------------------------------------------------------------------------

TDBGridSearchPanelControlEh::TDBGridSearchPanelControlEh(TCustomDBGridEh* AGrid)
    : TCustomControlEh(AGrid), FGrid(AGrid) {
  SetCaption(String());
  FFindEditor = new TNavFindEditEh(this);
  FFindEditor->SetParent(this);
  FFindEditor->SetFlat(true);
  FFindEditor->SetBounds(0, 1, 100, 9);
  FFindEditor->SetTabStop(false);
  FFindEditor->EmptyDataInfo()->SetText(QStringLiteral("Поиск..."));
  FFindEditor->Font()->SetColor(clGrayText);
  FFindEditor->SetGrid(AGrid);
  FFindEditor->OnUpdateModified = [this] { FindEditorUpdateModified(); };
  if (TEditButtonEh* b = FFindEditor->EditButton()) b->SetVisible(false);
  // The order must match TDBGridEhNavigatorFindBtn, since one counter picks the hint, the button's
  // index, its image and its click action: 2 means find previous, image 12.
  const char* const hints[] = {SHintCancelFilter, SHintFindNext, SHintFindPrev, SHintOptions};
  for (int i = 0; i < 4; ++i) {
    auto* b = new TNavFindButtonEh(this);
    b->SetParent(this);
    b->SetIndex(TDBGridEhNavigatorFindBtn(i));
    b->SetImageIndex(10 + i);
    b->SetBounds(85 + 10 * i, 0, 10, 10);
    b->SetHint(String::fromUtf8(hints[i]));
    b->SetShowHint(true);
    b->OnClick = [this, i](TObject*) { FindBtnClick(TDBGridEhNavigatorFindBtn(i)); };
    FindButtons[size_t(i)] = b;
  }
  // Goes over all four buttons, so it can run only after the loop has made them.
  ResetVisibleControls();
}

void TDBGridSearchPanelControlEh::SetLocation(TSearchPanelLocationEh Value) {
  FLocation = Value;
  // Has to precede Relayout, which reads the editor's AutoHeight.
  FFindEditor->SetMiniHeight(Value == splHorzScrollBarExtraPanelEh);
  Relayout();
}

void TDBGridSearchPanelControlEh::ResetVisibleControls() {
  for (TNavFindButtonEh* b : FindButtons) {
    b->SetImages(DBGridEhResImages10());
    b->SetDisabledImages(DBGridEhResDisabledImages10());
  }
  const bool filter = FGrid && FGrid->SearchPanel()->FilterEnabled();
  if (FindButtons[0]->Visible() != filter) {
    FindButtons[0]->SetVisible(filter);
    // Showing or hiding button 0 changes the room left for the editor.
    Relayout();
  }
  FindButtons[3]->SetVisible(false);
  FindEditorUpdateModified();
}

// The 7 pixels are those that Relayout takes off again for splGridTopEh: an editor of 20 makes a
// panel of 27, which gives the editor its 20 back.
int TDBGridSearchPanelControlEh::CalcAutoHeight() { return FFindEditor->AutoHeight() + 7; }

String TDBGridSearchPanelControlEh::GetSearchingText() const { return FFindEditor->Text(); }

bool TDBGridSearchPanelControlEh::IsSearchingState() const {
  return FFindEditor->Focused() && !FFindEditor->Text().isEmpty();
}

void TDBGridSearchPanelControlEh::FindNext() {
  if (FGrid) FGrid->SearchPanel()->FindNext();
  FFindEditor->SetModified(false);
}

void TDBGridSearchPanelControlEh::FindPrev() {
  if (FGrid) FGrid->SearchPanel()->FindPrev();
  FFindEditor->SetModified(false);
}

void TDBGridSearchPanelControlEh::FindBtnClick(TDBGridEhNavigatorFindBtn Index) {
  if (!DataSourceActive(FGrid)) return;
  // Search-editor mode starts before the action, whichever button was clicked; cancelling leaves
  // it again.
  if (!FGrid->SearchEditorMode()) FGrid->SetSearchEditorMode(true);
  switch (Index) {
    case gnfbCancelSearchFilterEh:
      // Tests the same flag that chooses the button's image, so a click does what the image shows.
      if (FFindEditor->TextAppliedAsFilter())
        FFindEditor->CancelSearchEditorMode();
      else
        FFindEditor->ApplySearchFilter();
      break;
    case gnfbFindNextEh: FindNext(); break;
    case gnfbFindPrevEh: FindPrev(); break;
    case gnfbOptionsEh: break;
  }
}

void TDBGridSearchPanelControlEh::FindEditorUpdateModified() {
  // A panel without a parent keeps the image and hint that the constructor gave button 0.
  if (!Parent()) return;
  TNavFindButtonEh* b = FindButtons[0];
  if (FFindEditor->TextAppliedAsFilter()) {
    b->SetImageIndex(10);
    // Cancelling is offered only while there is a mode or a filter to end; applying is always
    // possible.
    b->SetEnabled(FGrid && (FGrid->SearchEditorMode() || FGrid->SearchFilterActive()));
    b->SetHint(String::fromUtf8(SHintCancelFilter));
  } else {
    b->SetImageIndex(14);
    b->SetEnabled(true);
    b->SetHint(String::fromUtf8(SHintApplyFilter));
  }
}

void TDBGridSearchPanelControlEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControlEh::SetBounds(ALeft, ATop, AWidth, AHeight);
  Relayout();
}

void TDBGridSearchPanelControlEh::Relayout() {
  // Sizes can change before the constructor has made the editor and the buttons; there is nothing
  // to place then.
  if (!FFindEditor || !FindButtons[0]) return;
  const int W = Width(), H = Height();
  // Square buttons one pixel lower than the panel leave its bottom row free for the line drawn in
  // Paint.
  const int B = std::max(0, H - 1);
  ButtonWidth = B;
  const bool rtl = UseRightToLeftAlignment();
  int x = rtl ? 3 : W - 3;
  // Places the buttons from the outer edge inwards. With W 200, H 24 and only the options button
  // hidden, x starts at 197 and the buttons land at 174, 151 and 128; the editor then runs from 3
  // to 127. Right to left they land at 3, 26 and 49, and the editor starts at 72.
  for (int i = 3; i >= 0; --i) {
    TNavFindButtonEh* b = FindButtons[size_t(i)];
    if (!b->Visible()) {
      // A hidden button gets no area and does not move x, so the editor takes over its place.
      b->SetBounds(0, 0, 0, 0);
      continue;
    }
    if (rtl) {
      x += B;
      b->SetBounds(x - B, 0, B, B);
    } else {
      b->SetBounds(x - B, 0, B, B);
      x -= B;
    }
  }
  int h, t;
  if (FLocation == splGridTopEh) {
    h = H - 7;
    t = 3;
  } else {
    // Elsewhere the editor keeps its own height and is centred: 20 in a panel of 24 starts at 2.
    // One too tall starts at 0.
    h = FFindEditor->AutoHeight();
    t = h < H ? (H - h) / 2 : 0;
  }
  if (rtl)
    FFindEditor->SetBounds(x, t, std::max(0, W - x - 4), std::max(0, h));
  else
    FFindEditor->SetBounds(3, t, std::max(0, x - 4), std::max(0, h));
}

void TDBGridSearchPanelControlEh::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // The last column, and at the grid's top the last row too, stay out of the fill; the border
  // lines go there.
  --r.Right;
  if (FLocation == splGridTopEh) --r.Bottom;
  const TColor from = FGrid ? FGrid->Color() : clWindow;
  const TColor to = FGrid ? FGrid->FixedColor() : clBtnFace;
  const bool focused = FFindEditor->Focused();
  // With the focus both ends get the same tint, so the gradient turns into one even colour that
  // marks the active search.
  const TColor a = focused ? ApproachToColorEh(from, clHighlight, 15) : from;
  const TColor b = focused ? ApproachToColorEh(from, clHighlight, 15) : to;
  if (QPainter* p = c->Painter(); p && ThemesEnabled()) {
    QLinearGradient g(r.Left, r.Top, r.Left, r.Bottom);
    g.setColorAt(0, ToQColor(a));
    g.setColorAt(1, ToQColor(b));
    p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), g);
  } else {
    // Without themes or a painter only the lower colour of the gradient is used.
    c->Brush()->SetColor(b);
    c->FillRect(r);
  }
  if (FLocation == splGridTopEh) {
    c->Pen()->SetColor(FGrid ? FGrid->GridLineParams()->GetDarkColor() : clBtnShadow);
    c->MoveTo(0, Height() - 1);
    c->LineTo(Width() - 1, Height() - 1);
    // LineTo leaves out its end point, so the line has to aim at -1 to cover row 0.
    c->LineTo(Width() - 1, -1);
  }
}

RTL_CLASS_IMPL(TNavButtonEh)
RTL_CLASS_IMPL(TNavFindButtonEh)
RTL_CLASS_IMPL(TNavFindEditEh)
RTL_CLASS_IMPL(TDBGridSearchPanelControlEh)
