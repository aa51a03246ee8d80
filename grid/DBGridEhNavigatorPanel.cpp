// The navigator of the data grid's horizontal scroll bar: its items, their
// layout, the button states and actions, and the panel of the scroll bar
// that holds it.
#include "grid/DBGridEhNavigatorPanel.h"

#include "controls/ColorFunctions.h"
#include "controls/LibraryBase.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhGlobals.h"
#include "grid/DBGridEhRes.h"
#include "grid/DBGridEhSelection.h"
#include "grid/GridConsts.h"
#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemTableEh.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Messages.h"
#include "platform/ui/std/Menu.h"
#include "platform/ui/std/PopupMenu.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

// The navigator's link to the grid's data source.
class TNavDataLinkEh : public TDataLink {
 public:
  explicit TNavDataLinkEh(TDBGridEhNavigatorPanel* ANavigator) : FNavigator(ANavigator) { SetVisualControl(true); }
  // Not owned. The navigator's destructor sets it to null before it detaches the link, which is
  // why the events below test it.
  TDBGridEhNavigatorPanel* FNavigator;

 protected:
  void ActiveChanged() override {
    if (FNavigator) FNavigator->ActiveChanged();
  }
  void DataSetChanged() override {
    if (FNavigator) FNavigator->DataChanged();
  }
  void EditingChanged() override {
    if (FNavigator) FNavigator->EditingChanged();
  }
};

namespace {

// Indexed by TNavigateBtnEh, so the order must follow the button numbers. The bytes are read with
// fromUtf8, so this source has to stay in UTF-8.
const char* const DefaultNavHints[10] = {
    "Первая запись",           "Предыдущая запись", "Следующая запись",     "Последняя запись",
    "Вставить запись",         "Удалить запись",    "Редактировать запись", "Подтвердить редактирование",
    "Отменить редактирование", "Обновить данные"};

bool IsLoading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }

// The aggregates of one field over the view rows First..Last of an
// in-memory table, read row by row without moving the cursor. Sums and
// averages only for number fields; counts and extremes for any.
void WalkAggregates(IMemTableEh* Table, TField* Field, int First, int Last, TAggrResultsEh& Results) {
  // Null marks a result as absent; GetSelectionInfoPanelText leaves out entries that are null or
  // empty.
  for (Variant& r : Results) r = Variant::Null();
  const bool numeric = dynamic_cast<TNumericField*>(Field) != nullptr;
  // Ordinal values add up exactly in whole. The first number that is not ordinal moves the sum to
  // real, and the later ones follow it there. For 2, 3 and 0.5, whole reaches 5, real takes over
  // that 5 and ends at 5.5, and the average is 5.5 / 3.
  long long whole = 0;
  double real = 0;
  bool allWhole = true;
  int count = 0;
  Variant lo, hi;
  for (int row = First; row <= Last; ++row) {
    Variant v;
    {
      // The block ends the instant read right after the value is taken, before the comparisons and
      // before the next row opens its own.
      const TMemTableInstantReadEh read(Table, row);
      v = Field->Value();
    }
    // Rows without a value count nowhere, so the average divides by the filled rows: 10, null and
    // 20 give a count of 2 and an average of 15.
    if (v.IsNull() || v.IsEmpty()) continue;
    ++count;
    if (numeric && VarIsNumeric(v)) {
      if (allWhole && VarIsOrdinal(v)) {
        whole += v.AsInt64();
      } else {
        // Only at the switch from whole to real; repeated later, it would throw away what real has
        // gathered since.
        if (allWhole) real = double(whole);
        allWhole = false;
        real += v.AsDouble();
      }
    }
    // Both extremes start empty, so the first value found becomes the least and the greatest at
    // once.
    if (lo.IsEmpty() || VarCompare(v, lo) < 0) lo = v;
    if (hi.IsEmpty() || VarCompare(v, hi) > 0) hi = v;
  }
  // Set before the early return, so that a range of nulls still reports a count of 0 while the
  // other results stay null.
  Results[agfCountEh] = count;
  if (count == 0) return;
  if (numeric) {
    Results[agfSumEh] = allWhole ? Variant(whole) : Variant(real);
    Results[agfAvgEh] = (allWhole ? double(whole) : real) / count;
  }
  Results[agfMinEh] = lo;
  Results[agfMaxEh] = hi;
}

// A value as the selection info shows it: numbers in their field's display
// format when it has one.
String AggregateText(TField* Field, TAggrFunctionEh Function, const Variant& V) {
  // A count is no value of the field and must not take its display format: with the format 0.00,
  // three records would read 3.00.
  if (Function == agfCountEh) return VarToStr(V);
  if (auto* n = dynamic_cast<TNumericField*>(Field); n && VarIsNumeric(V)) {
    if (!n->DisplayFormat().isEmpty()) return FormatFloat(n->DisplayFormat(), V.AsDouble());
    if (VarIsFloat(V)) return FloatToStr(V.AsDouble());
  }
  return VarToStr(V);
}

// The menu that copies a value of the selection info: one item, "Copy",
// whose hint holds the value.
TPopupMenu* SelectionCopyMenu() {
  // InitRes has to run before DBGridEhRes is read. The menu belongs to those resources and not to
  // the caller, so SelectionInfoPanelMouseUp sets its hint and popup component anew at each use.
  InitRes();
  return DBGridEhRes->PopupMenu1;
}

}  // namespace

// ---- the navigator -----------------------------------------------------------------------------

TDBGridEhNavigatorPanel::TDBGridEhNavigatorPanel(TComponent* AOwner)
    : TCustomControlEh(AOwner),
      FDataLink(std::make_unique<TNavDataLinkEh>(this)),
      FHints(std::make_unique<TStringList>()),
      FDefHints(std::make_unique<TStringList>()) {
  // csOpaque is a promise that the control covers its whole area itself; Paint keeps it by filling
  // the client rectangle in both of its branches.
  SetControlStyle(ControlStyle() - csSetCaption + csOpaque);
  SetTabStop(false);
  // The order matters: InitHints and ResetVisibleControls walk the ten buttons that InitItems
  // makes.
  InitItems();
  InitHints();
  ResetVisibleControls();
}

TDBGridEhNavigatorPanel::~TDBGridEhNavigatorPanel() {
  // The back pointer goes first, because detaching the source can raise link events, and these
  // must not reach a navigator that is being torn down.
  FDataLink->FNavigator = nullptr;
  FDataLink->SetDataSource(nullptr);
  // The search panel is not deleted here, just taken out of this parent if it still sits in it.
  SetSearchPanelControl(nullptr);
}

// Two parents up: the navigator sits in the scroll-bar panel and that one in the grid. The result
// is null until the navigator has a parent, so users of the grid need a fallback.
TCustomDBGridEh* TDBGridEhNavigatorPanel::Grid() const {
  return Parent() ? dynamic_cast<TCustomDBGridEh*>(Parent()->Parent()) : nullptr;
}

// The loop number is the image index, the place in NavButtons and the TNavigateBtnEh value at
// once, so these three must keep the same order. The lambdas take the index by value, and each
// button thus keeps its own.
void TDBGridEhNavigatorPanel::InitItems() {
  for (int i = 0; i < 10; ++i) {
    auto* b = new TNavButtonEh(this);
    const auto index = TNavigateBtnEh(i);
    b->SetParent(this);
    b->SetImageIndex(i);
    b->SetVisible(FVisibleButtons.Contains(index));
    b->SetShowHint(true);
    b->SetAllowTimer(index == nbPriorEh || index == nbNextEh);
    b->OnClick = [this, index](TObject*) { NavBtnClick(index); };
    b->OnPress = [this, index] { BtnMouseDown(index); };
    NavButtons[size_t(i)] = b;
  }
}

// Works in two passes: all ten buttons get their default hint, then the lines of FHints that are
// not blank replace it. With a blank first line and "Back" as the second, button 0 keeps its
// default and button 1 shows "Back". Lines after the tenth are ignored.
void TDBGridEhNavigatorPanel::InitHints() {
  if (FDefHints->Count() == 0)
    for (const char* h : DefaultNavHints) FDefHints->Add(String::fromUtf8(h));
  for (int i = 0; i < 10; ++i) NavButtons[size_t(i)]->SetHint(FDefHints->Strings(i));
  for (int i = 0; i < std::min(10, FHints->Count()); ++i)
    if (!FHints->Strings(i).isEmpty()) NavButtons[size_t(i)]->SetHint(FHints->Strings(i));
}

String TDBGridEhNavigatorPanel::Hints() const { return FHints->Count() ? FHints->Text() : FDefHints->Text(); }

void TDBGridEhNavigatorPanel::SetHints(const String& Value) {
  // Text equal to the defaults is kept as no custom hints at all, so writing back what Hints()
  // returned changes nothing.
  if (Value == FDefHints->Text())
    FHints->Clear();
  else
    FHints->SetText(Value);
  InitHints();
}

TDataSource* TDBGridEhNavigatorPanel::DataSource() const { return FDataLink->DataSource(); }

void TDBGridEhNavigatorPanel::SetDataSource(TDataSource* Value) {
  if (FDataLink->DataSource() == Value) return;
  FDataLink->SetDataSource(Value);
  // With a null or closed source this takes the second branch of ActiveChanged, which turns all
  // the buttons off.
  if (!IsLoading(this)) ActiveChanged();
}

void TDBGridEhNavigatorPanel::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  if (HandleAllocated()) Invalidate();
}

void TDBGridEhNavigatorPanel::SetVisibleButtons(TNavButtonSetEh Value) {
  if (FVisibleButtons == Value) return;
  FVisibleButtons = Value;
  ResetVisibleControls();
}

void TDBGridEhNavigatorPanel::SetVisibleItems(TGridSBItemsEh Value) {
  if (FVisibleItems == Value) return;
  FVisibleItems = Value;
  ResetVisibleControls();
  if (TCustomDBGridEh* g = Grid()) g->Invalidate();
}

void TDBGridEhNavigatorPanel::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TDBGridEhNavigatorPanel::SetImages(TCustomImageList* Value) {
  FImages = Value;
  for (TNavButtonEh* b : NavButtons) b->SetImages(Value);
}

void TDBGridEhNavigatorPanel::SetDisabledImages(TCustomImageList* Value) {
  FDisabledImages = Value;
  for (TNavButtonEh* b : NavButtons) b->SetDisabledImages(Value);
}

void TDBGridEhNavigatorPanel::SetSearchPanelControl(TDBGridSearchPanelControlEh* Value) {
  if (FSearchPanelControl == Value) return;
  // The former panel is released only while it still sits here; if it has moved to another parent,
  // that parent keeps it.
  if (FSearchPanelControl && FSearchPanelControl->Parent() == this) FSearchPanelControl->SetParent(nullptr);
  FSearchPanelControl = Value;
  if (Value) Value->SetParent(this);
  // Skipped during destruction, as the new layout would reach for the buttons, the grid and the
  // scroll-bar panel.
  if (!ComponentState().Contains(csDestroying)) ResetVisibleControls();
}

// Derives what is shown from the two sets: a button needs both its own entry in FVisibleButtons
// and gsbiNavigator in FVisibleItems. The flags must be settled first, because SetSize and
// OptimalWidth read them from the buttons.
void TDBGridEhNavigatorPanel::ResetVisibleControls() {
  FRecordsInfoVisible = FVisibleItems.Contains(gsbiRecordsInfoEh);
  bool anyButton = false;
  for (int i = 0; i < 10; ++i) {
    TNavButtonEh* b = NavButtons[size_t(i)];
    const bool shown = FVisibleButtons.Contains(TNavigateBtnEh(i)) && FVisibleItems.Contains(gsbiNavigator);
    b->SetVisible(shown);
    b->SetImages(FImages);
    b->SetDisabledImages(FDisabledImages);
    anyButton = anyButton || shown;
  }
  // The divider parts the record count from the buttons, so it needs the count and at least one
  // shown button.
  FNavButtonsDividerVisible = FRecordsInfoVisible && anyButton;
  // This call lays out again only when the width of a text has changed. Hiding a button changes no
  // text, so the layout and the parent's arrangement follow here in any case.
  GridSelectionChanged();
  SetSize();
  if (auto* owner = dynamic_cast<TDBGridEhScrollBarPanelControl*>(Parent())) owner->ArrangeExtraPanel();
  Invalidate();
}

// Builds "250" for 250 records with none selected and "250 (3)" with three selected rows. Without
// an active data set the text is empty, which the measuring and Paint take as nothing to write.
String TDBGridEhNavigatorPanel::RecordsInfoText() const {
  TDataSet* ds = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (!ds || !ds->Active()) return String();
  String text = QString::number(ds->RecordCount());
  TCustomDBGridEh* g = Grid();
  const int selected = g ? g->SelectedRows()->Count() : 0;
  if (selected > 0) text += QStringLiteral(" (") + QString::number(selected) + QStringLiteral(")");
  return text;
}

int TDBGridEhNavigatorPanel::CalcWidthForRecordsInfoPanel() const {
  // Counting the records may fetch every row of a large result: only for a
  // count that shows (the panel is measured again when it is shown).
  const String text = FRecordsInfoVisible && Visible() ? RecordsInfoText() : String();
  TCustomDBGridEh* g = Grid();
  int w = 0;
  if (!text.isEmpty()) {
    TFont f;
    f.Assign(g ? g->Font() : Font());
    // One size below the grid's font but at least 1. Paint lowers the size in the same way; change
    // both together, or the text no longer fits the measured width.
    f.SetSize(std::max(1, GetFontSize(&f) - 1));
    const QFontMetrics fm(f.Handle());
    w = fm.horizontalAdvance(QStringLiteral(" ") + text + QStringLiteral(" "));
  }
  // Holds for an empty text too: a width of 0 grows to that of the indicator column, so the field
  // keeps its place while there is no count to show.
  if (g && g->IndicatorColVisible()) w = std::max(w, g->CalcIndicatorColWidth());
  return w;
}

// Measures both texts and lays out again only when a width or the visibility of the selection info
// differs from the stored one. The repaint at the end is unconditional, since a text can change at
// the same width, as from "250 (3)" to "250 (4)".
void TDBGridEhNavigatorPanel::GridSelectionChanged() {
  bool resize = false;
  const int w = CalcWidthForRecordsInfoPanel();
  if (w != FRecordsInfoWidth) {
    FRecordsInfoWidth = w;
    resize = true;
  }
  // The selection info shows only while it has something to say.
  String text;
  if (FVisibleItems.Contains(gsbiSelAggregationInfoEh) && HandleAllocated()) text = GetSelectionInfoPanelText();
  // Stored before the measuring, because CalcWidthSelectionInfoPanel reads the text from this
  // field.
  FSelectionInfoPanelText = text;
  const bool shown = !text.isEmpty();
  const int sw = shown ? CalcWidthSelectionInfoPanel() : 0;
  if (shown != FSelectionInfoVisible || sw != FSelectionInfoWidth) {
    FSelectionInfoVisible = shown;
    FSelectionInfoWidth = sw;
    resize = true;
  }
  if (resize && HandleAllocated()) {
    // SetSize is needed beside ResetWidth: if the total width stays as it was, for instance at its
    // upper limit, ResetWidth sets no bounds and the parts would keep their old places. The parent
    // then fits the scroll bar to the result.
    SetSize();
    ResetWidth();
    if (auto* owner = dynamic_cast<TDBGridEhScrollBarPanelControl*>(Parent())) owner->ArrangeExtraPanel();
  }
  Invalidate();
}

void TDBGridEhNavigatorPanel::SelectionInfoFont(TFont* F) const {
  TCustomDBGridEh* g = Grid();
  F->Assign(g ? g->Font() : Font());
}

// Returns the text and, along with it, fills FSelectionInfoPanelData with the place of each value
// for the mouse. The list is cleared first, so that an early return leaves no places of an earlier
// selection behind.
String TDBGridEhNavigatorPanel::GetSelectionInfoPanelText() {
  FSelectionInfoPanelData.clear();
  TCustomDBGridEh* g = Grid();
  if (!g || !g->MemTableSupport() || !g->DataLink()->Active()) return String();
  TDataSet* ds = g->DataLink()->DataSet();
  if (!ds || !ds->Active()) return String();
  IMemTableEh* table = g->IntMemTable();
  TDBGridEhSelection* sel = g->Selection();
  String fieldName;
  int first = 0, last = -1;
  bool wholeView = false;
  if (sel->SelectionType() == gstRectangle) {
    // Of a rectangle only its left column is evaluated, however many columns it spans.
    const int left = sel->Rect()->LeftCol();
    if (left < 0 || left >= g->Columns()->Count()) return String();
    fieldName = g->Columns()->Items(left)->FieldName();
    // The corners are bookmarks and become row numbers of the view; a negative number for either
    // one ends without info. WalkAggregates counts upwards, so the pair is put in order: 7 and 4
    // become 4 and 7, which makes four rows.
    first = table->BookmarkToViewNo(sel->Rect()->TopRow());
    last = table->BookmarkToViewNo(sel->Rect()->BottomRow());
    if (first < 0 || last < 0) return String();
    if (first > last) std::swap(first, last);
  } else if (sel->SelectionType() == gstColumns && sel->Columns()->Count() > 0) {
    // Of several selected columns the first one counts, over all rows of the view.
    fieldName = sel->Columns()->Items(0)->FieldName();
    wholeView = true;
  } else {
    return String();
  }
  // A column without a field name, or with a name the data set does not know, has no info.
  TField* field = fieldName.isEmpty() ? nullptr : ds->FindField(fieldName);
  if (!field) return String();
  TAggrResultsEh results;
  if (wholeView) {
    // The table adds up its whole view itself; sums only of numbers.
    TAggrFunctionsEh functions{agfCountEh, agfMinEh, agfMaxEh};
    if (dynamic_cast<TNumericField*>(field)) functions = functions + TAggrFunctionsEh{agfSumEh, agfAvgEh};
    table->GetAggregatesValues(fieldName, functions, results);
  } else {
    WalkAggregates(table, field, first, last, results);
  }
  TFont font;
  SelectionInfoFont(&font);
  const QFontMetrics fm(font.Handle());
  // Indexed by TAggrFunctionEh from agfSumEh to agfMaxEh, so the words must stand in the order of
  // that enumeration.
  static const char* const Words[5] = {SSelAggrSum, SSelAggrCount, SSelAggrAverage, SSelAggrMin, SSelAggrMax};
  String text;
  for (int i = agfSumEh; i <= agfMaxEh; ++i) {
    const Variant& v = results[size_t(i)];
    if (v.IsNull() || v.IsEmpty()) continue;
    if (!text.isEmpty()) text += QStringLiteral("   ");
    text += QStringLiteral(" ") + String::fromLatin1(Words[i]) + QStringLiteral(": ");
    TSelectionInfoPanelDataItemEh item;
    item.Text = AggregateText(field, TAggrFunctionEh(i), v);
    // Offsets in pixels from the start of the text, each measured over the whole text so far and
    // not added up from single widths. If " Sum: " takes 40 pixels and its value 30, the item runs
    // from 40 to 70; the words and gaps between belong to no item.
    item.StartPos = fm.horizontalAdvance(text);
    text += item.Text;
    item.EndPos = fm.horizontalAdvance(text);
    FSelectionInfoPanelData.push_back(item);
  }
  if (!text.isEmpty()) text += QStringLiteral(" ");
  return text;
}

int TDBGridEhNavigatorPanel::CalcWidthSelectionInfoPanel() {
  TFont font;
  SelectionInfoFont(&font);
  const QFontMetrics fm(font.Handle());
  // The added blanks are only margin. Paint and the mouse handling centre the bare text in this
  // width, and the item offsets count from the bare text's start.
  int w = fm.horizontalAdvance(QStringLiteral(" ") + FSelectionInfoPanelText + QStringLiteral(" "));
  TCustomDBGridEh* g = Grid();
  if (g && g->IndicatorColVisible()) w = std::max(w, g->CalcIndicatorColWidth());
  return w;
}

void TDBGridEhNavigatorPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControlEh::MouseUp(Button, Shift, X, Y);
  if (FSelectionInfoVisible && PtInRect(FSelectionInfoRect, Point(X, Y)))
    SelectionInfoPanelMouseUp(Button, Shift, X, Y);
}

// Finds the value under the mouse and offers it for copying, whichever button was released. The
// font must be the one used when the offsets were measured.
void TDBGridEhNavigatorPanel::SelectionInfoPanelMouseUp(TMouseButton, TShiftState, int X, int Y) {
  TFont font;
  SelectionInfoFont(&font);
  const QFontMetrics fm(font.Handle());
  // The text stands centred in the info: X from the text's start.
  const int textLeft =
      FSelectionInfoRect.Left + (FSelectionInfoRect.Width() - fm.horizontalAdvance(FSelectionInfoPanelText)) / 2;
  // With the info at Left 100 and 300 wide, a text of 260 starts at 120, so a click at X 165 gives
  // 45 and hits an item from 40 to 70. The start belongs to the item, the end does not.
  const int x = X - textLeft;
  for (const TSelectionInfoPanelDataItemEh& item : FSelectionInfoPanelData) {
    if (x < item.StartPos || x >= item.EndPos) continue;
    TPopupMenu* menu = SelectionCopyMenu();
    menu->Items()->Items(0)->SetHint(item.Text);
    menu->SetPopupComponent(this);
    const TPoint p = ClientToScreen(Point(X, Y));
    menu->Popup(p.X, p.Y);
    return;
  }
}

// Lines the parts up from the leading edge: count, divider, buttons, search panel, selection info.
// OptimalWidth adds up the same parts and must be changed along with this. Buttons are squares
// with the height as their side.
void TDBGridEhNavigatorPanel::SetSize() {
  // The first button stands for all ten, as InitItems makes them in one go; before that there is
  // nothing to place.
  if (IsLoading(this) || !NavButtons[0]) return;
  const int H = std::max(0, Height());
  ButtonWidth = H;
  const bool rtl = UseRightToLeftAlignment();
  const int cw = Width();
  int x = rtl ? cw : 0;
  // Takes w pixels from the free side and moves x on. In a width of 200, a first part of 50 gets 0
  // to 50 from left to right, and 150 to 200 from right to left.
  auto place = [&](int w) {
    TRect r;
    if (rtl) {
      x -= w;
      r = Bounds(x, 0, w, H);
    } else {
      r = Bounds(x, 0, w, H);
      x += w;
    }
    return r;
  };
  FRecordsInfoRect = FRecordsInfoVisible ? place(FRecordsInfoWidth) : TRect();
  FNavButtonsDividerRect = FNavButtonsDividerVisible ? place(DividerWidth()) : TRect();
  auto placeButton = [&](int i) {
    TNavButtonEh* b = NavButtons[size_t(i)];
    if (!b->Visible()) {
      // A hidden button is parked beyond the right edge and uses up no width.
      b->SetBounds(cw + 1, 0, H, H);
      return;
    }
    const TRect r = place(H);
    b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  };
  // From right to left the row fills from its right end, so the four movement buttons are placed
  // in reverse; from left to right they still read first, prior, next, last. The other buttons
  // simply follow the direction.
  if (rtl)
    for (int i = nbLastEh; i >= nbFirstEh; --i) placeButton(i);
  else
    for (int i = nbFirstEh; i <= nbLastEh; ++i) placeButton(i);
  for (int i = nbInsertEh; i <= nbRefreshEh; ++i) placeButton(i);
  if (FSearchPanelControl) {
    const TRect r = place(FSearchPanelControl->CalcAutoWidthForHeight(H));
    FSearchPanelControl->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FSearchPanelControl->SetVisible(true);
  }
  // The selection info after everything else, behind a divider.
  FSelectionInfoDividerRect = FSelectionInfoVisible ? place(DividerWidth()) : TRect();
  FSelectionInfoRect = FSelectionInfoVisible ? place(FSelectionInfoWidth) : TRect();
}

void TDBGridEhNavigatorPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControlEh::SetBounds(ALeft, ATop, AWidth, AHeight);
  // SetSize moves only the children and never calls SetBounds of the navigator or its parent, so
  // this cannot run in a circle.
  SetSize();
}

// The width at which no part is cut off. It depends on the height, because each visible button is
// as wide as it is high: at height 20, ten buttons take 200. The height must therefore be right
// before this is asked.
int TDBGridEhNavigatorPanel::OptimalWidth() {
  const int H = Height();
  int w = 0;
  if (FRecordsInfoVisible) w += FRecordsInfoWidth;
  if (FNavButtonsDividerVisible) w += DividerWidth();
  for (TNavButtonEh* b : NavButtons)
    if (b->Visible()) w += H;
  if (FSearchPanelControl) w += FSearchPanelControl->CalcAutoWidthForHeight(H);
  if (FSelectionInfoVisible) w += DividerWidth() + FSelectionInfoWidth;
  return w;
}

// Takes the optimal width but no more than the scroll-bar panel allows. At the limit the parts
// keep their sizes, so those at the end of the row, the selection info first, run out of the
// visible area.
void TDBGridEhNavigatorPanel::ResetWidth() {
  int w = OptimalWidth();
  if (auto* owner = dynamic_cast<TDBGridEhScrollBarPanelControl*>(Parent()))
    w = std::min(w, owner->MaxSizeForExtraPanel());
  w = std::max(0, w);
  if (w != Width()) SetBounds(Left(), Top(), w, Height());
}

// On a closed source all ten buttons go off, refresh included, while DataChanged leaves refresh
// on. Both ways end in GridSelectionChanged, so the texts follow as well.
void TDBGridEhNavigatorPanel::ActiveChanged() {
  if (Enabled() && FDataLink->Active()) {
    DataChanged();
  } else {
    for (TNavButtonEh* b : NavButtons) b->SetEnabled(false);
    GridSelectionChanged();
  }
}

void TDBGridEhNavigatorPanel::DataChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  TCustomDBGridEh* g = Grid();
  TDataSet* ds = FDataLink->DataSet();
  // The button states build on two conditions: a, there is an open data set to move in, and m, it
  // may also be changed, which a read-only grid forbids.
  const bool a = Enabled() && FDataLink->Active() && ds;
  const bool m = a && ds->CanModify() && !(g && g->ReadOnly());
  const TDBGridEhAllowedOperations ops = g ? g->AllowedOperations() : TDBGridEhAllowedOperations{};
  const bool editing = FDataLink->Editing();
  auto set = [&](TNavigateBtnEh i, bool on) { NavButtons[size_t(i)]->SetEnabled(on); };
  set(nbFirstEh, a && !ds->Bof());
  set(nbPriorEh, a && !ds->Bof());
  set(nbNextEh, a && !ds->Eof());
  set(nbLastEh, a && !ds->Eof());
  set(nbDeleteEh, m && ops.Contains(alopDeleteEh) && !(ds->Bof() && ds->Eof()));
  set(nbEditEh, m && !editing && ops.Contains(alopUpdateEh));
  // One button serves for inserting and appending, so either permission turns it on; NavBtnClick
  // picks the action.
  const bool insert = m && (ops.Contains(alopInsertEh) || ops.Contains(alopAppendEh));
  set(nbInsertEh, insert);
  // In the VCL, Edit on an empty data set starts a new record, so without the right to insert the
  // edit button goes off as well.
  if (!insert && a && ds->IsEmpty()) set(nbEditEh, false);
  set(nbPostEh, m && editing);
  set(nbCancelEh, m && editing);
  set(nbRefreshEh, true);
  // The record count and the aggregates depend on the data too, so a change of data has to renew
  // them.
  GridSelectionChanged();
}

// Runs in a fixed order: BeforeAction, the grid's event, the action on the data set unless the
// event reported it as processed, then OnNavClick. The last comes even if the source is inactive
// or the event did the work; at design time both of the navigator's own events stay silent.
void TDBGridEhNavigatorPanel::NavBtnClick(TNavigateBtnEh Index) {
  TDataSource* source = DataSource();
  TDataSet* ds = source ? source->DataSet() : nullptr;
  const bool designing = ComponentState().Contains(csDesigning);
  if (ds && source->State() != dsInactive) {
    if (BeforeAction && !designing) BeforeAction(this, Index);
    TCustomDBGridEh* g = Grid();
    bool processed = false;
    if (g) g->NavigatorPanelButtonClick(Index, processed);
    if (!processed) {
      switch (Index) {
        case nbFirstEh: ds->First(); break;
        case nbPriorEh: ds->Prior(); break;
        case nbNextEh: ds->Next(); break;
        case nbLastEh: ds->Last(); break;
        case nbInsertEh:
          // Without the right to insert, the button can still be on for appending, and the new
          // record then goes to the end. Without a grid it is inserted.
          if (g && !g->AllowedOperations().Contains(alopInsertEh))
            ds->Append();
          else
            ds->Insert();
          break;
        case nbDeleteEh: {
          // gstRecordBookmarks with no selected rows is handled like no selection, and the current
          // record is the one to delete.
          const TDBGridEhSelectionType st = g ? g->Selection()->SelectionType() : gstNon;
          // Selected records go through the grid's delete action and its
          // questions; otherwise the current record goes.
          if (g && (st == gstAll || (st == gstRecordBookmarks && g->SelectedRows()->Count() > 0))) {
            if (DBGridEhDoDeleteActionProc) DBGridEhDoDeleteActionProc(g, false);
          } else if (!g || !g->Options().Contains(dgConfirmDelete) ||
                     MessageDlg(RtlMsg(SDeleteRecordQuestion), mtConfirmation, mbOKCancel) != mrCancel) {
            // The question is asked only when a grid has dgConfirmDelete; without a grid or the
            // option, the condition is met before MessageDlg is reached. Any answer but cancel
            // deletes.
            ds->Delete();
          }
          break;
        }
        case nbEditEh: ds->Edit(); break;
        case nbPostEh: ds->Post(); break;
        case nbCancelEh: ds->Cancel(); break;
        case nbRefreshEh: ds->Refresh(); break;
      }
    }
  }
  if (OnNavClick && !designing) OnNavClick(this, Index);
}

void TDBGridEhNavigatorPanel::BtnMouseDown(TNavigateBtnEh Index) {
  if (TCustomDBGridEh* g = Grid()) g->AcquireFocus();
  const TNavigateBtnEh old = FFocusedButton;
  // Set before SetFocus, because DoEnter marks the button that FFocusedButton names.
  FFocusedButton = Index;
  if (TabStop() && !Focused() && CanFocus()) SetFocus();
  if (Focused() && old != Index) {
    NavButtons[size_t(old)]->SetShowFocus(false);
    NavButtons[size_t(Index)]->SetShowFocus(true);
  }
}

// The old mark goes before the new one is set, so naming the same button again still ends
// correctly. A navigator without the focus remembers the button but shows no mark.
void TDBGridEhNavigatorPanel::SetFocusedButton(TNavigateBtnEh Value) {
  NavButtons[size_t(FFocusedButton)]->SetShowFocus(false);
  FFocusedButton = Value;
  NavButtons[size_t(Value)]->SetShowFocus(Focused());
}

void TDBGridEhNavigatorPanel::KeyDown(Word& Key, TShiftState Shift) {
  const int cur = int(FFocusedButton);
  if (Key == VK_SPACE) {
    // A click from the keyboard has to respect the disabled state here.
    if (NavButtons[size_t(cur)]->Enabled()) NavButtons[size_t(cur)]->Click();
    Key = 0;
  } else if (Key == VK_LEFT) {
    // Steps over hidden buttons: with 3 and 4 hidden, the left key moves from 5 to 2.
    int i = cur - 1;
    while (i >= 0 && !NavButtons[size_t(i)]->Visible()) --i;
    SetFocusedButton(TNavigateBtnEh(i >= 0 ? i : 0));
    Key = 0;
  } else if (Key == VK_RIGHT) {
    // If no visible button follows, the search ends at 10 and the focus stays where it is.
    int i = cur + 1;
    while (i < 10 && !NavButtons[size_t(i)]->Visible()) ++i;
    if (i < 10) SetFocusedButton(TNavigateBtnEh(i));
    Key = 0;
  }
  // A key used above arrives here as 0, so the base class does not act on it a second time.
  TCustomControlEh::KeyDown(Key, Shift);
}

void TDBGridEhNavigatorPanel::DoEnter() {
  NavButtons[size_t(FFocusedButton)]->SetShowFocus(true);
  TCustomControlEh::DoEnter();
}

void TDBGridEhNavigatorPanel::DoExit() {
  NavButtons[size_t(FFocusedButton)]->SetShowFocus(false);
  TCustomControlEh::DoExit();
}

void TDBGridEhNavigatorPanel::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  TCustomDBGridEh* g = Grid();
  const TColor from = g ? g->Color() : clWindow;
  const TColor to = g ? g->FixedColor() : clBtnFace;
  QPainter* p = c->Painter();
  // The gradient needs a painter, the flat look and active themes; otherwise the plain fill below
  // covers the same area.
  if (p && FFlat && ThemesEnabled()) {
    QLinearGradient grad(r.Left, r.Top, r.Left, r.Bottom);
    grad.setColorAt(0, ToQColor(from));
    grad.setColorAt(1, ToQColor(to));
    p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), grad);
  } else {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(to);
    c->FillRect(r);
  }
  // The frame along the top and the right edge (the left right to left).
  c->Pen()->SetColor(FBorderColor);
  const bool rtl = UseRightToLeftAlignment();
  // The right side of the rectangle lies just outside it, so the last column of pixels is Right -
  // 1.
  const int edge = rtl ? 0 : r.Right - 1;
  c->MoveTo(r.Left, 0);
  c->LineTo(r.Right, 0);
  c->MoveTo(edge, 0);
  c->LineTo(edge, r.Bottom);
  if (FNavButtonsDividerVisible && !FNavButtonsDividerRect.IsEmpty()) {
    const int x = FNavButtonsDividerRect.Left + DividerWidth() / 2;
    c->MoveTo(x, FNavButtonsDividerRect.Top + 3);
    c->LineTo(x, FNavButtonsDividerRect.Bottom - 2);
  }
  if (FSelectionInfoVisible && !FSelectionInfoDividerRect.IsEmpty()) {
    c->Pen()->SetColor(FBorderColor);
    const int x = FSelectionInfoDividerRect.Left + DividerWidth() / 2;
    c->MoveTo(x, FSelectionInfoDividerRect.Top + 3);
    c->LineTo(x, FSelectionInfoDividerRect.Bottom - 2);
  }
  if (FSelectionInfoVisible && !FSelectionInfoRect.IsEmpty()) {
    TFont* f = c->Font();
    // The same font as for the measuring and the mouse handling; with another one the clicks would
    // miss the drawn values.
    SelectionInfoFont(f);
    f->SetColor(clWindowText);
    c->Brush()->SetStyle(bsClear);
    TRect tr = FSelectionInfoRect;
    const int tw = c->TextWidth(FSelectionInfoPanelText);
    const int th = c->TextHeight(FSelectionInfoPanelText);
    c->TextRect(tr, tr.Left + (tr.Width() - tw) / 2, tr.Top + (tr.Height() - th) / 2, FSelectionInfoPanelText);
  }
  if (FRecordsInfoVisible && !FRecordsInfoRect.IsEmpty()) {
    // Built anew at each paint, unlike the selection info, which is stored when the selection or
    // the data change.
    const String text = RecordsInfoText();
    if (!text.isEmpty()) {
      TFont* f = c->Font();
      f->Assign(g ? g->Font() : Font());
      f->SetSize(std::max(1, GetFontSize(f, c) - 1));
      f->SetColor(clWindowText);
      c->Brush()->SetStyle(bsClear);
      TRect tr = FRecordsInfoRect;
      // Keeps the text one pixel away from the frame, also when it is wider than its field and
      // gets clipped.
      InflateRect(tr, -1, -1);
      const int tw = c->TextWidth(text);
      const int th = c->TextHeight(text);
      c->TextRect(tr, tr.Left + (tr.Width() - tw) / 2, tr.Top + (tr.Height() - th) / 2, text);
    }
  }
}

// ---- the scroll-bar panel ----------------------------------------------------------------------

TDBGridEhScrollBarPanelControl::TDBGridEhScrollBarPanelControl(TCustomDBGridEh* AGrid, TScrollBarKind AKind)
    : TGridScrollBarPanelControlEh(AGrid, AKind) {
  // The vertical panel has no navigator and FExtraPanel stays null there, so the methods below
  // test it.
  if (AKind != sbHorizontal) return;
  FExtraPanel = new TDBGridEhNavigatorPanel(this);
  FExtraPanel->SetName(QStringLiteral("NavigatorPanel"));
  FExtraPanel->SetVisible(false);
  FExtraPanel->SetFlat(true);
  FExtraPanel->SetImages(DBGridEhResImages10());
  FExtraPanel->SetDisabledImages(DBGridEhResDisabledImages10());
  // The parent comes last: up to here Grid() gives null and the navigator's setters find no panel
  // to arrange, so nothing calls back into this one while it is being built.
  FExtraPanel->SetParent(this);
}

// A hidden navigator is passed over, which spares counting the records and working out aggregates
// at each change of data.
void TDBGridEhScrollBarPanelControl::DataSetChanged() {
  if (FExtraPanel && FExtraPanel->Visible()) FExtraPanel->DataChanged();
}

void TDBGridEhScrollBarPanelControl::GridSelectionChanged() {
  if (FExtraPanel && FExtraPanel->Visible()) FExtraPanel->GridSelectionChanged();
}

void TDBGridEhScrollBarPanelControl::Invalidate() {
  TGridScrollBarPanelControlEh::Invalidate();
  if (FExtraPanel) FExtraPanel->Invalidate();
}

void TDBGridEhScrollBarPanelControl::Resize() {
  TGridScrollBarPanelControlEh::Resize();
  ArrangeExtraPanel();
}

// Divides the client width between the navigator and the scroll bar. Of 500 pixels with a
// navigator of 180, the bar gets 320, starting at 180, or at 0 from right to left with the
// navigator behind it.
void TDBGridEhScrollBarPanelControl::ArrangeExtraPanel() {
  if (!FExtraPanel || !FExtraPanel->Visible() || !HandleAllocated()) return;
  TControlScrollBarEh* bar = ScrollBar();
  const int ch = ClientHeight(), cw = ClientWidth();
  // The height is set first, since ResetWidth derives the button widths from it; only then is the
  // final width read into w.
  FExtraPanel->SetBounds(FExtraPanel->Left(), 0, FExtraPanel->Width(), ch);
  FExtraPanel->ResetWidth();
  const int w = FExtraPanel->Width();
  if (UseRightToLeftAlignment()) {
    // If the navigator is wider than the panel, the bar shrinks to 0 and never gets a negative
    // width.
    bar->SetBounds(0, bar->Top(), std::max(0, cw - w), bar->Height());
    FExtraPanel->SetBounds(std::max(0, cw - w), 0, w, ch);
  } else {
    FExtraPanel->SetBounds(0, 0, w, ch);
    bar->SetBounds(w, bar->Top(), std::max(0, cw - w), bar->Height());
  }
}

RTL_CLASS_IMPL(TDBGridEhNavigatorPanel)
RTL_CLASS_IMPL(TDBGridEhScrollBarPanelControl)
