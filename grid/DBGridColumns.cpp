/*
 * Implements the columns of a data grid with their titles, footers, value lists and lookup texts,
 * and the text painted over an empty grid. Titles keep their sort marker and number in step with
 * the grid's list of sort-marked columns, except during a collection update, when values are only
 * stored. Footers register a sum in the grid's sum list and find it again by id, so changes of
 * field or value type pass through EnsureSumValue. Lookup texts are cached per view row, and view
 * events move the cached slots along with the rows.
 */
#include "grid/DBGridColumns.h"

#include "dbcontrols/DBSumList.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhSumList.h"
#include "grid/DBGridParams.h"
#include "grid/PopupDataGridEh.h"

#include "controls/DatasetFieldValueList.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/GridRowPanel.h"
#include "grid/STFilter.h"
#include "platform/data/DataSet.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>


namespace {
constexpr char SNoData[] = "Нет данных";

// While this is true, the sort setters of the title only store their value: the columns are being
// changed as a group, and renumbering against half-finished neighbours would give wrong numbers.
bool InCollectionUpdate(TColumnEh* Column) {
  auto* bars = dynamic_cast<TGridAxisBarsEh*>(Column->Collection());
  return bars && bars->GetUpdateCount() > 0;
}
}  // namespace

// ---- title ---------------------------------------------------------------------------------

TColumnTitleEh::TColumnTitleEh(TAxisBarEh* AAxisBar) : TAxisBarTitleEh(AAxisBar) {}

// The cast is unchecked, so a title of this class must belong to a TColumnEh, as
// TColumnEh::CreateTitle arranges.
TColumnEh* TColumnTitleEh::Column() const { return static_cast<TColumnEh*>(AxisBar()); }

void TColumnTitleEh::SetSortMarker(TSortMarkerEh Value) {
  if (FSortMarker == Value) return;
  FSortMarker = Value;
  TColumnEh* col = Column();
  TCustomDBGridEh* g = col ? col->DBGrid() : nullptr;
  // The marker is already stored here, but neither FSortIndex nor the grid's list has been
  // touched. After a collection update, TDBGridColumnsEh::Update calls the grid's
  // SetSortMarkedColumns.
  if (!g || InCollectionUpdate(col)) return;
  std::vector<TColumnEh*>& list = g->SortMarkedColumnsRef();
  if (g->OptionsEh().Contains(dghMultiSortMarking)) {
    // A newly marked column goes last: with two columns numbered 1 and 2 it becomes 3. A column
    // that already has a number keeps it when its marker only changes direction.
    if (Value != smNoneEh && FSortIndex == 0) {
      int marked = 0;
      for (int i = 0; i < g->Columns()->Count(); ++i)
        if (g->Column(i)->Title()->SortIndex() > 0) ++marked;
      FSortIndex = marked + 1;
      list.push_back(col);
    } else if (Value == smNoneEh && FSortIndex > 0) {
      // Closes the gap the column leaves, so the numbers stay consecutive: clearing number 1 of 1,
      // 2, 3 turns the other two into 1 and 2. FSortIndex must keep its old value until the loop
      // is over, since every comparison uses it.
      for (int i = 0; i < g->Columns()->Count(); ++i) {
        TColumnTitleEh* t = g->Column(i)->Title();
        if (t->FSortIndex > FSortIndex) --t->FSortIndex;
      }
      list.erase(std::remove(list.begin(), list.end(), col), list.end());
      FSortIndex = 0;
    }
  } else if (Value != smNoneEh) {
    // Single marking: the other columns lose their marks. The loop walks a copy, so it stays valid
    // whatever happens to the list meanwhile.
    for (TColumnEh* other : std::vector<TColumnEh*>(list))
      if (other != col) other->Title()->SetSortStateQuietly(smNoneEh, 0);
    // Catches columns that carry a marker or number without being in the list, for instance after
    // values were stored during an update.
    for (int i = 0; i < g->Columns()->Count(); ++i)
      if (g->Column(i) != col) g->Column(i)->Title()->SetSortStateQuietly(smNoneEh, 0);
    FSortIndex = 1;
    list.assign(1, col);
  } else {
    FSortIndex = 0;
    list.clear();
  }
  col->Changed(false);
}

// Outside an update this swaps numbers instead of shifting them. With A=1, B=2, C=3, setting C to
// 1 gives C=1, A=3 and leaves B alone. If no other column holds the requested number, nothing
// changes, so no gaps or duplicates arise.
void TColumnTitleEh::SetSortIndex(int Value) {
  Value = std::max(0, Value);
  if (FSortIndex == Value) return;
  TColumnEh* col = Column();
  TCustomDBGridEh* g = col ? col->DBGrid() : nullptr;
  if (!g || InCollectionUpdate(col)) {
    FSortIndex = Value;
    return;
  }
  // An unmarked column has no number to give in exchange; it gets one from SetSortMarker.
  if (FSortMarker == smNoneEh || FSortIndex == 0) return;
  for (int i = 0; i < g->Columns()->Count(); ++i) {
    TColumnTitleEh* other = g->Column(i)->Title();
    if (other == this || other->FSortIndex != Value) continue;
    other->FSortIndex = FSortIndex;
    FSortIndex = Value;
    std::vector<TColumnEh*>& list = g->SortMarkedColumnsRef();
    auto a = std::find(list.begin(), list.end(), col);
    auto b = std::find(list.begin(), list.end(), g->Column(i));
    // The list order has to follow the numbers, so both entries change places as well.
    if (a != list.end() && b != list.end()) std::iter_swap(a, b);
    col->Changed(false);
    return;
  }
}

// Advances the marker by one step. With KeepMulti and a first state of smDownEh the cycle is none,
// down, up, none; with smUpEh it is none, up, down, none. Without KeepMulti a marked column just
// alternates between down and up, and the other columns are unmarked first.
void TColumnTitleEh::SetNextSortMarkerValue(bool KeepMulti) {
  TColumnEh* col = Column();
  TCustomDBGridEh* g = col ? col->DBGrid() : nullptr;
  if (!KeepMulti && g) {
    // SetSortMarker(smNoneEh) removes entries from the grid's list, which would invalidate a loop
    // over the list itself, hence the copy.
    for (TColumnEh* other : std::vector<TColumnEh*>(g->SortMarkedColumns()))
      if (other != col) other->Title()->SetSortMarker(smNoneEh);
  }
  const TSortMarkerEh first = g ? g->Center()->GetFirstSortMarkerState(g, col) : smDownEh;
  TSortMarkerEh next = first;
  switch (FSortMarker) {
    case smNoneEh: next = first; break;
    case smDownEh: next = KeepMulti && first == smUpEh ? smNoneEh : smUpEh; break;
    case smUpEh: next = KeepMulti && first == smDownEh ? smNoneEh : smDownEh; break;
  }
  SetSortMarker(next);
}

// Returns the width to reserve for the marker, plus its number once two or more columns are
// marked. For a lone marker w is 16: a column of 20 or wider gets 16, one from 6 to 19 gets 2, and
// a narrower one gets 0.
int TColumnTitleEh::GetSortMarkingWidth() {
  if (FSortIndex == 0) return 0;
  TColumnEh* col = Column();
  TCustomDBGridEh* g = col ? col->DBGrid() : nullptr;
  int w = 16;
  if (g && g->SortMarkedColumns().size() >= 2) w = SortMarkerFont()->TextWidth(QString::number(FSortIndex)) + 16;
  const int colWidth = col ? col->Width() : 0;
  if (colWidth >= w + 4) return w;
  if (colWidth >= w - 10) return w - 14;
  return 0;
}

int TColumnTitleEh::ImageAreaWidth() {
  TColumnEh* col = Column();
  TCustomDBGridEh* g = col ? col->DBGrid() : nullptr;
  if (!g || !g->TitleParams()->Images() || ImageIndex() == -1) return 0;
  return g->TitleParams()->Images()->Width() + 2;
}

void TColumnTitleEh::Assign(TPersistent* Source) {
  TAxisBarTitleEh::Assign(Source);
  if (auto* src = dynamic_cast<TColumnTitleEh*>(Source)) {
    // During a collection update, which TColumnEh::Assign opens, both setters store the source's
    // values as they are. Outside one, an unmarked title ignores the index, and SetSortMarker then
    // gives it a number of its own.
    SetSortIndex(src->SortIndex());
    SetSortMarker(src->SortMarker());
  }
}

// ---- footers -------------------------------------------------------------------------------

TColumnFooterEh::TColumnFooterEh(TCollection* ACollection) : TCollectionItem(ACollection) {
  // A footer in a collection learns its column from the collection; the constructor below serves
  // the column's single footer, which is in no collection.
  if (auto* footers = dynamic_cast<TColumnFootersEh*>(ACollection)) FColumn = footers->Column();
  InitFont();
  if (TCustomDBGridEh* g = FColumn ? FColumn->DBGrid() : nullptr) g->InvalidateFooter();
}

TColumnFooterEh::TColumnFooterEh(TColumnEh* AColumn) : TCollectionItem(nullptr), FColumn(AColumn) { InitFont(); }

TColumnFooterEh::~TColumnFooterEh() {
  if (TCustomDBGridEh* g = FColumn ? FColumn->DBGrid() : nullptr)
    if (!g->ComponentState().Contains(csDestroying)) {
      if (TDBSum* sum = RegisteredSum()) g->SumList()->SumCollection()->Delete(sum->Index());
      g->InvalidateFooter();
    }
}

// The sum is looked up by id on each call instead of being held by pointer, so a sum that has left
// the collection yields null, not a dangling pointer. A negative id means none is registered.
TDBSum* TColumnFooterEh::RegisteredSum() const {
  if (FDBSumID < 0) return nullptr;
  TCustomDBGridEh* g = FColumn ? FColumn->DBGrid() : nullptr;
  if (!g || !g->SumList()) return nullptr;
  return static_cast<TDBSum*>(g->SumList()->SumCollection()->FindItemID(FDBSumID));
}

// Brings the registered sum in line with the value type and field name, and may be called
// repeatedly. Changing fvtSum to fvtAvg reuses the same sum item and only changes its operation.
void TColumnFooterEh::EnsureSumValue() {
  TCustomDBGridEh* g = FColumn ? FColumn->DBGrid() : nullptr;
  if (!g || !g->SumList() || g->ComponentState().Contains(csDestroying)) return;
  TDBSumCollection* sums = g->SumList()->SumCollection();
  TDBSum* sum = RegisteredSum();
  TGroupOperation op;
  switch (FValueType) {
    case fvtSum: op = goSum; break;
    case fvtAvg: op = goAvg; break;
    case fvtCount: op = goCount; break;
    default:
      // The remaining value types need no aggregate. The id is reset along with the deletion, so
      // that RegisteredSum stops searching for it.
      if (sum) sums->Delete(sum->Index());
      FDBSumID = -1;
      return;
  }
  // Counting records needs no field, so the name stays empty and a change of field does not cause
  // a recount.
  String fieldName = op == goCount ? String() : AggregateFieldName();
  // A field the dataset lacks is not counted (a recount would fail over
  // it); the footer then shows "0".
  TDataSet* ds = g->DataSource() ? g->DataSource()->DataSet() : nullptr;
  // The field is looked for only when the dataset is open or already has fields. Before that a
  // missing field proves nothing, and the name is kept.
  if (!fieldName.isEmpty() && ds && (ds->Active() || ds->FieldCount() > 0) && !ds->FindField(fieldName))
    fieldName = String();
  // Without this exit each call would trigger a recount, and TColumnEh::EnsureSumValue calls this
  // for all footers of a column when just one changes.
  if (sum && sum->GroupOperation() == op && sum->FieldName() == fieldName) return;
  // One recount for the whole change.
  sums->BeginUpdate();
  const auto end = ScopeExit([sums] { sums->EndUpdate(); });
  if (!sum) {
    sum = sums->Add();
    FDBSumID = sum->ID();
  }
  sum->SetGroupOperation(op);
  sum->SetFieldName(fieldName);
}

// Null means that no sum is registered, which callers can tell apart from a sum of zero.
Variant TColumnFooterEh::GetSumValue() const {
  TDBSum* sum = RegisteredSum();
  return sum ? Variant(sum->SumValue()) : Variant::Null();
}

void TColumnFooterEh::InitFont() {
  FFont = std::make_unique<TFont>();
  if (TFont* def = DefaultFont(); def && def != FFont.get()) AssignFontQuietly(FFont.get(), def);
  // The handler is attached last, so that copying the default font does not mark the footer as
  // having a font of its own.
  FFont->OnChange = [this](TObject* Sender) { OwnFontChanged(Sender); };
}

void TColumnFooterEh::ColumnChanged(bool AllItems) {
  if (FColumn) FColumn->Changed(AllItems);
}

TAlignment TColumnFooterEh::DefaultAlignment() const {
  TField* f = FColumn ? FColumn->Field() : nullptr;
  return f ? f->Alignment() : taLeftJustify;
}

TColor TColumnFooterEh::DefaultColor() const {
  TCustomDBGridEh* g = FColumn ? FColumn->DBGrid() : nullptr;
  return g ? g->FooterParams()->GetColor() : clWindow;
}

TFont* TColumnFooterEh::DefaultFont() const {
  if (!FColumn) return nullptr;
  if (TCustomDBGridEh* g = FColumn->DBGrid()) return g->GetFooterFont();
  return FColumn->Font();
}

bool TColumnFooterEh::DefaultToolTips() const {
  TCustomDBGridEh* g = FColumn ? FColumn->DBGrid() : nullptr;
  return g && g->ColumnDefValues()->Footer()->ToolTips();
}

// The stored value counts only while its flag is in FAssignedValues. Otherwise the default is
// worked out on every read, so a footer without its own alignment follows its field. Color and
// ToolTips work the same way with the grid's settings.
TAlignment TColumnFooterEh::Alignment() const {
  return FAssignedValues.Contains(cvFooterAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnFooterEh::SetAlignment(TAlignment Value) {
  if (FAssignedValues.Contains(cvFooterAlignment) && FAlignment == Value) return;
  FAlignment = Value;
  FAssignedValues.Include(cvFooterAlignment);
  ColumnChanged(false);
}

// A value assigned explicitly but equal to the current default is not stored.
bool TColumnFooterEh::IsAlignmentStored() const {
  return FAssignedValues.Contains(cvFooterAlignment) && FAlignment != DefaultAlignment();
}

TColor TColumnFooterEh::Color() const { return FAssignedValues.Contains(cvFooterColor) ? FColor : DefaultColor(); }

void TColumnFooterEh::SetColor(TColor Value) {
  if (FAssignedValues.Contains(cvFooterColor) && FColor == Value) return;
  FColor = Value;
  FAssignedValues.Include(cvFooterColor);
  ColumnChanged(false);
}

bool TColumnFooterEh::IsColorStored() const {
  return FAssignedValues.Contains(cvFooterColor) && FColor != DefaultColor();
}

// Until the footer has its own font, each read first copies the current default into FFont. The
// caller receives the live object, and editing it fires OwnFontChanged, which makes the font the
// footer's own.
TFont* TColumnFooterEh::Font() const {
  if (!FAssignedValues.Contains(cvFooterFont))
    if (TFont* def = DefaultFont(); def && def != FFont.get()) AssignFontQuietly(FFont.get(), def);
  return FFont.get();
}

void TColumnFooterEh::OwnFontChanged(TObject*) {
  FAssignedValues.Include(cvFooterFont);
  ColumnChanged(true);
}

bool TColumnFooterEh::ToolTips() const {
  return FAssignedValues.Contains(cvFooterToolTips) ? FToolTips : DefaultToolTips();
}

void TColumnFooterEh::SetToolTips(bool Value) {
  if (FAssignedValues.Contains(cvFooterToolTips) && FToolTips == Value) return;
  FToolTips = Value;
  FAssignedValues.Include(cvFooterToolTips);
}

void TColumnFooterEh::SetFieldName(const String& Value) {
  FFieldName = Value;
  // Going through the column synchronises all of its footers, not just this one; those already in
  // line return early.
  if (FColumn)
    FColumn->EnsureSumValue();
  else
    EnsureSumValue();
  ColumnChanged(false);
}

void TColumnFooterEh::SetValueType(TFooterValueType Value) {
  if (FValueType == Value) return;
  FValueType = Value;
  if (FColumn)
    FColumn->EnsureSumValue();
  else
    EnsureSumValue();
  ColumnChanged(false);
}

// The footer's own field name wins; an empty one falls back to the field of the column.
String TColumnFooterEh::AggregateFieldName() const {
  if (!FFieldName.isEmpty() || !FColumn) return FFieldName;
  return FColumn->FieldName();
}

void TColumnFooterEh::RestoreDefaults() {
  // Read before the flags are cleared, because the notification below still has to know whether an
  // own font was dropped. The clearing in turn must precede RefreshDefaultFont, which does nothing
  // while the font flag is set.
  const bool fontWas = FAssignedValues.Contains(cvFooterFont);
  FAssignedValues = TColumnFooterValues();
  RefreshDefaultFont();
  ColumnChanged(fontWas);
}

void TColumnFooterEh::RefreshDefaultFont() {
  if (FAssignedValues.Contains(cvFooterFont)) return;
  if (TFont* def = DefaultFont(); def && def != FFont.get()) AssignFontQuietly(FFont.get(), def);
}

void TColumnFooterEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TColumnFooterEh*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Alignment, colour and font are copied only if the source has them assigned. Copying its
  // effective values instead would freeze the source's defaults into this footer.
  if (src->FAssignedValues.Contains(cvFooterAlignment)) SetAlignment(src->Alignment());
  if (src->FAssignedValues.Contains(cvFooterColor)) SetColor(src->Color());
  if (src->FAssignedValues.Contains(cvFooterFont)) SetFont(src->Font());
  SetEndEllipsis(src->EndEllipsis());
  SetValueType(src->ValueType());
  SetFieldName(src->FieldName());
  SetValue(src->Value());
  SetWordWrap(src->WordWrap());
  SetDisplayFormat(src->DisplayFormat());
  SetToolTips(src->ToolTips());
}

TColumnFootersEh::TColumnFootersEh(TColumnEh* AColumn, TClass FooterClass)
    : TCollection(FooterClass), FColumn(AColumn) {}

TPersistent* TColumnFootersEh::GetOwner() const { return FColumn; }

// ---- footer texts --------------------------------------------------------------------------

String FormatFooterAggregate(TField* Field, const String& FooterFormat, Currency Value) {
  // Without a field there is neither a type nor a format to go by. Below, the footer's format
  // takes precedence over the field's, and only when both are empty does the field type decide the
  // text.
  if (!Field) return QStringLiteral("0");
  auto* numeric = dynamic_cast<TNumericField*>(Field);
  const String fieldFormat = numeric ? numeric->DisplayFormat() : String();
  if (IsIntegerFieldType(Field->DataType())) {
    if (!FooterFormat.isEmpty()) return FormatFloat(FooterFormat, Value.ToDouble());
    if (!fieldFormat.isEmpty()) return FormatFloat(fieldFormat, Value.ToDouble());
    // Raw is the value multiplied by Scale, and the integer division drops the fraction: an
    // average of 2.5 over an integer field shows as 2 when no format is set.
    return QString::number(Value.Raw / Currency::Scale);
  }
  switch (Field->DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftExtended:
    case ftSingle: {
      // Single and extended fields are floats too: their sums keep their
      // decimals.
      if (!FooterFormat.isEmpty()) return FormatFloat(FooterFormat, Value.ToDouble());
      if (!fieldFormat.isEmpty()) return FormatFloat(fieldFormat, Value.ToDouble());
      auto* f = dynamic_cast<TFloatField*>(Field);
      // Only a TFloatField is asked for its precision and currency flag; fields of other classes
      // use 15 digits and the general format.
      const int precision = f ? f->Precision() : 15;
      if (f && f->Currency())
        return FloatToStrF(Value.ToDouble(), ffCurrency, precision, FormatSettings.CurrencyDecimals);
      return FloatToStrF(Value.ToDouble(), ffGeneral, precision, 0);
    }
    case ftBCD:
    case ftFMTBcd: {
      if (!FooterFormat.isEmpty()) return FormatFloat(FooterFormat, Value.ToDouble());
      // FormatCurr takes the Currency value itself, without the detour through a double that the
      // footer's format takes.
      if (!fieldFormat.isEmpty()) return FormatCurr(fieldFormat, Value);
      bool currency = false;
      if (auto* b = dynamic_cast<TBCDField*>(Field)) currency = b->Currency();
      if (auto* b = dynamic_cast<TFMTBCDField*>(Field)) currency = b->Currency();
      return currency ? CurrToStrF(Value, ffCurrency, FormatSettings.CurrencyDecimals)
                      : CurrToStrF(Value, ffGeneral, 0);
    }
    default: return QStringLiteral("0");
  }
}

String FormatFooterCount(const String& FooterFormat, Int64 Count) {
  if (!FooterFormat.isEmpty()) return FormatFloat(FooterFormat, double(Count));
  return FloatToStr(double(Count));
}

// ---- column --------------------------------------------------------------------------------

TColumnEh::TColumnEh(TCollection* ACollection) : TBaseColumnEh(ACollection) {
  FFooter = CreateFooter();
  FFooters = CreateFooters();
  FAutoFitColWidth = true;
  // Auto-fitting starts from this width, so it begins as the width a new column has by default.
  FInitWidth = Width();
}

TColumnEh::~TColumnEh() {
  // The grid's list holds plain pointers, so a column must leave it before it goes away.
  if (TCustomDBGridEh* g = DBGrid()) {
    std::vector<TColumnEh*>& list = g->SortMarkedColumnsRef();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

// Null when the column has no grid or sits in a grid of another class. Callers must check the
// result.
TCustomDBGridEh* TColumnEh::DBGrid() const { return dynamic_cast<TCustomDBGridEh*>(Grid()); }

std::unique_ptr<TAxisBarTitleEh> TColumnEh::CreateTitle() { return std::make_unique<TColumnTitleEh>(this); }

std::unique_ptr<TColumnFooterEh> TColumnEh::CreateFooter() { return std::make_unique<TColumnFooterEh>(this); }

std::unique_ptr<TColumnFootersEh> TColumnEh::CreateFooters() { return std::make_unique<TColumnFootersEh>(this); }

// An index outside the collection gives the column's single footer: with two footers in FFooters,
// index 2 returns FFooter, and with none, every index does.
TColumnFooterEh* TColumnEh::UsedFooter(int Index) const {
  if (Index >= 0 && Index < FFooters->Count()) return FFooters->GetFooter(Index);
  return FFooter.get();
}

bool TColumnEh::CanApplyAggregateFunction(TFooterValueType FooterValueType) {
  TField* f = Field();
  if (!f) return false;
  const bool numeric = dynamic_cast<TNumericField*>(f) != nullptr;
  switch (FooterValueType) {
    // Booleans can be summed but not averaged. Value types other than fvtSum, fvtAvg and fvtNon
    // need only a bound field.
    case fvtSum: return numeric || f->DataType() == ftBoolean;
    case fvtAvg: return numeric;
    case fvtNon: return false;
    default: return true;
  }
}

// This accessor and the drop-down ones after it read and write the handlers directly on the data
// list; the column keeps no copy.
TDBGridEhCheckButtonEvent TColumnEh::OnDropDownBoxCheckButton() { return GetDataList()->OnCheckButton; }
void TColumnEh::SetOnDropDownBoxCheckButton(const TDBGridEhCheckButtonEvent& Value) {
  GetDataList()->OnCheckButton = Value;
}
TDBGridEhDrawColumnCellEvent TColumnEh::OnDropDownBoxDrawColumnCell() { return GetDataList()->OnDrawColumnCell; }
void TColumnEh::SetOnDropDownBoxDrawColumnCell(const TDBGridEhDrawColumnCellEvent& Value) {
  GetDataList()->OnDrawColumnCell = Value;
}
TDBGridEhGetCellParamsEvent TColumnEh::OnDropDownBoxGetCellParams() { return GetDataList()->OnGetCellParams; }
void TColumnEh::SetOnDropDownBoxGetCellParams(const TDBGridEhGetCellParamsEvent& Value) {
  GetDataList()->OnGetCellParams = Value;
}
TNotifyEvent TColumnEh::OnDropDownBoxSortMarkingChanged() { return GetDataList()->OnSortMarkingChanged; }
void TColumnEh::SetOnDropDownBoxSortMarkingChanged(const TNotifyEvent& Value) {
  GetDataList()->OnSortMarkingChanged = Value;
}
TDBGridEhTitleBtnClickEvent TColumnEh::OnDropDownBoxTitleBtnClick() { return GetDataList()->OnTitleBtnClick; }
void TColumnEh::SetOnDropDownBoxTitleBtnClick(const TDBGridEhTitleBtnClickEvent& Value) {
  GetDataList()->OnTitleBtnClick = Value;
}

// Narrows the cell rectangle to the part left for text. In the first visible column, Left 100 with
// a tree area of 20 and an active detail panel becomes 138; a shown image 16 wide moves it on to
// 159.
void TColumnEh::SetTextArea(TRect& CellRect) {
  if (AlwaysShowEditButton()) CellRect.Right -= EditButtonsWidth();
  TCustomDBGridEh* grid = DBGrid();
  if (grid && grid->VisibleColumnCount() > 0 && grid->VisibleColumn(0) == this) {
    CellRect.Left += grid->GetCellTreeElmentsAreaWidth();
    if (grid->RowDetailPanelActive()) CellRect.Left += 18;
    if (grid->DataGroupsActive()) CellRect.Left += grid->ExtraFirstColumnWidth();
  }
  if (ImageList() && ShowImageAndText()) CellRect.Left += ImageList()->Width() + 5;
}

// The sources run from general to specific: the grid, then its centre, then the column's own
// handler, which therefore has the last word on the parameters.
void TColumnEh::GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params) {
  if (TCustomDBGridEh* g = DBGrid()) {
    if (Params->Font()) {
      // GetCellParams changes the background through a local variable, so the result has to be
      // written back to Params.
      TColor background = Params->Background();
      g->GetCellParams(this, Params->Font(), background, Params->State());
      Params->SetBackground(background);
    }
    g->Center()->GetColCellParams(g, this, Params, EditMode);
  }
  if (OnGetCellParams) OnGetCellParams(this, EditMode, Params);
}

void TColumnEh::DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, TLSAutoFilterTypeEh Operation,
                                           const String& FilterText) {
  // An assigned handler replaces the inherited filtering entirely; it does not run in addition to
  // it.
  if (OnDropDownBoxApplyTextFilter)
    OnDropDownBoxApplyTextFilter(DBGrid(), this, FilterText, Operation, FieldName, DataSet);
  else
    TAxisBarEh::DropDownBoxApplyTextFilter(DataSet, FieldName, Operation, FilterText);
}

void TColumnEh::SetField(TField* Value) {
  if (BoundField() == Value) return;
  TBaseColumnEh::SetField(Value);
  // Read only after the base class has bound the new field, so that the start width reflects the
  // column as it now stands.
  if (SeenPassthrough()) FInitWidth = Width();
  // Footers with an empty field name aggregate the column's field, so their sums must be checked
  // again.
  EnsureSumValue();
}

void TColumnEh::EnsureSumValue() {
  FFooter->EnsureSumValue();
  for (int i = 0; i < FFooters->Count(); ++i) FFooters->GetFooter(i)->EnsureSumValue();
}

void TColumnEh::Changed(bool AllItems) { TBaseColumnEh::Changed(AllItems); }

void TColumnEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TColumnEh*>(Source);
  if (!src) {
    TBaseColumnEh::Assign(Source);
    return;
  }
  TCollection* coll = Collection();
  // One update encloses the whole copy, so the grid is not laid out anew for each property, and
  // the sort setters only store what they are given. The scope guard closes the update on every
  // way out.
  if (coll) coll->BeginUpdate();
  const auto end = ScopeExit([coll] {
    if (coll) coll->EndUpdate();
  });
  // Clears this column's own values first; otherwise those the source leaves at their defaults
  // would survive the copy.
  RestoreDefaults();
  TBaseColumnEh::Assign(Source);
  if (src->IsWidthStored()) SetWidth(src->Width());
  // Set after the width, so the source's start width stands whatever SetWidth did to it.
  FInitWidth = src->FInitWidth;
  SetAutoFitColWidth(src->AutoFitColWidth());
  SetFooter(src->Footer());
  SetFooters(src->Footers());
  SetMinWidth(src->MinWidth());
  SetMaxWidth(src->MaxWidth());
  OnGetCellParams = src->OnGetCellParams;
  SetHideDuplicates(src->HideDuplicates());
  SetSTFilter(src->STFilter());
}

// ---- collection ----------------------------------------------------------------------------

// ---- the filter row's value list ------------------------------------------------------------

IMemTableDataFieldValueListEh* TColumnEh::GetCurrentFieldValueList() {
  // The first source that applies is used: an active lookup's list, then the filter's own list,
  // then the in-memory table. The result is cached until ResetFieldValueList. If none applies,
  // null is returned and the next call searches again.
  if (FFieldValueList) return FFieldValueList.get();
  FFieldValueListOfGridRecords = false;
  TCustomDBGridEh* grid = DBGrid();
  TDBLookupDataEh* lookup = LookupParams();
  if (lookup->LookupActive() && lookup->LookupDisplayField()) {
    // A lookup column offers the names of its list.
    auto values = std::make_shared<TDatasetFieldValueListEh>();
    values->SetCaseSensitive(!CaseInsensitiveTextSearch());
    values->SetFieldName(lookup->LookupDisplayField()->FieldName());
    values->SetDataSource(lookup->LookupListSource());
    FFieldValueList = values;
  } else if ((FFieldValueList = STFilter()->GetFieldValueList())) {
    TDataSource* source = STFilter()->ListSource();
    // The filter's list counts as the grid's own records only when both data sources lead to the
    // same dataset.
    FFieldValueListOfGridRecords =
        grid && source && grid->DataSource() && source->DataSet() == grid->DataSource()->DataSet();
  } else if (IMemTableEh* table = grid && grid->DataLink()->Active() ? grid->IntMemTable() : nullptr) {
    FFieldValueList = table->GetFieldValueList(FieldName());
    FFieldValueListOfGridRecords = FFieldValueList != nullptr;
  }
  return FFieldValueList.get();
}

void TColumnEh::ResetFieldValueList() {
  FFieldValueList.reset();
  FFieldValueListOfGridRecords = false;
}

void TDBGridColumnsEh::ActiveChanged() {
  TBaseColumnsEh::ActiveChanged();
  // The cached lists came from the dataset in its previous state, so each column drops its own and
  // builds a new one when next asked.
  for (int i = 0; i < Count(); ++i)
    if (auto* column = dynamic_cast<TColumnEh*>(Items(i))) column->ResetFieldValueList();
}

TCustomDBGridEh* TDBGridColumnsEh::DBGrid() const { return dynamic_cast<TCustomDBGridEh*>(Grid()); }

bool TDBGridColumnsEh::ExistFooterValueType(TFooterValueType ValueType) const {
  for (int i = 0; i < Count(); ++i)
    if (GetColumn(i)->Footer()->ValueType() == ValueType) return true;
  return false;
}

TColumnEh* TDBGridColumnsEh::GetNextTabColumn(TColumnEh* ForColumn, bool GoForward) const {
  if (!ForColumn) return nullptr;
  TCustomDBGridEh* g = DBGrid();
  if (g && g->RowPanelActive() && g->RowPanel()->TabNavigationType() == rpntLeftToRightPriorityEh)
    return GetNextHorzColumn(ForColumn, GoForward, true, true);
  // The last ContraColCount() columns of the collection are left out of tab navigation.
  const int contra = Grid() ? Grid()->ContraColCount() : 0;
  const int start = ForColumn->Index();
  int i = start;
  for (;;) {
    i += GoForward ? 1 : -1;
    // There is no wrapping round: at either end the starting column itself is returned. With 5
    // columns, one of them contra, going forward from index 3 reaches 4 and gives back column 3.
    if (i < 0 || i >= Count() - contra || i == start) return ForColumn;
    TColumnEh* c = GetColumn(i);
    if (c->Visible() && c->IsTabStop()) return c;
  }
}

TColumnEh* TDBGridColumnsEh::GetFirstTabColumn() const {
  for (int i = 0; i < Count(); ++i)
    if (GetColumn(i)->Visible() && GetColumn(i)->IsTabStop()) return GetColumn(i);
  return nullptr;
}

TColumnEh* TDBGridColumnsEh::GetLastTabColumn() const {
  TCustomDBGridEh* g = DBGrid();
  if (g && g->RowPanelActive() && g->RowPanel()->TabNavigationType() == rpntLeftToRightPriorityEh) {
    // The last line's rightmost column.
    TColumnEh* last = nullptr;
    // Position in the panel decides here, not the index: the greatest Top wins, and Left breaks a
    // tie within the same line.
    for (int i = 0; i < Count(); ++i) {
      TColumnEh* c = GetColumn(i);
      if (!c->Visible() || !c->IsTabStop()) continue;
      const TColumnEhInRowPanelPlacement& p = c->RowPlacement();
      if (!last || p.Top > last->RowPlacement().Top ||
          (p.Top == last->RowPlacement().Top && p.Left > last->RowPlacement().Left))
        last = c;
    }
    return last;
  }
  const int contra = Grid() ? Grid()->ContraColCount() : 0;
  for (int i = Count() - contra - 1; i >= 0; --i)
    if (GetColumn(i)->Visible() && GetColumn(i)->IsTabStop()) return GetColumn(i);
  return nullptr;
}

void TDBGridColumnsEh::Update(TCollectionItem* Item) {
  TCustomDBGridEh* g = DBGrid();
  if (!g || g->ComponentState().Contains(csLoading)) return;
  // A null Item stands for a change of the whole collection, as at the end of an update. The sort
  // marks stored meanwhile are then passed on before the layout is redone.
  if (!Item) g->SetSortMarkedColumns();
  // While the layout is locked no new layout is made from here.
  if (g->LayoutLock() == 0) g->LayoutChanged();
}

// ---- no-data text --------------------------------------------------------------------------

TGridEmptyDataInfoEh::TGridEmptyDataInfoEh(TCustomDBGridEh* AGrid) : FGrid(AGrid) {
  FFont = std::make_unique<TFont>();
  if (FGrid) FFont->Assign(FGrid->Font());
  FFont->SetColor(TColor(0x808080));
  // Attached only after the font is set up; otherwise copying the grid's font and setting the
  // colour would already clear FParentFont.
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TGridEmptyDataInfoEh::~TGridEmptyDataInfoEh() = default;

void TGridEmptyDataInfoEh::InvalidateGrid() {
  if (FGrid) FGrid->Invalidate();
}

void TGridEmptyDataInfoEh::FontChanged(TObject*) {
  FParentFont = false;
  InvalidateGrid();
}

// The object's own text comes first, then the program-wide one, then the built-in one.
String TGridEmptyDataInfoEh::GetText() const {
  if (!Text().isEmpty()) return Text();
  if (!DBGridEhEmptyDataInfoText.isEmpty()) return DBGridEhEmptyDataInfoText;
  return QString::fromUtf8(SNoData);
}

bool TGridEmptyDataInfoEh::Showing() const {
  // The text needs an open dataset without records; a closed or unconnected grid does not show it.
  if (!Active() || GetText().isEmpty() || !FGrid || !FGrid->DataSource()) return false;
  TDataSet* ds = FGrid->DataSource()->DataSet();
  return ds && ds->Active() && ds->IsEmpty();
}

void TGridEmptyDataInfoEh::RefreshDefaultFont() {
  if (!FParentFont || !FGrid) return;
  // The handler is taken off while size and name are copied, since FontChanged would clear
  // FParentFont and end the following of the grid's font. A moved-from handler need not be empty,
  // hence the explicit nullptr. The colour is not refreshed and stays as set.
  auto handler = std::move(FFont->OnChange);
  FFont->OnChange = nullptr;
  FFont->SetSize(FGrid->Font()->Size());
  FFont->SetName(FGrid->Font()->Name());
  FFont->OnChange = std::move(handler);
}

void TGridEmptyDataInfoEh::PaintEmptyDataInfo() {
  if (!FGrid) return;
  TCanvas* C = FGrid->PaintCanvasForLook() ? FGrid->PaintCanvasForLook() : FGrid->Canvas();
  C->Font()->Assign(FFont.get());
  const String text = GetText();
  const int w = FGrid->ClientWidth(), h = FGrid->ClientHeight();
  const int tw = C->TextWidth(text), th = C->TextHeight(text) + 2;
  // Centres the text and leaves a margin of 5 on each side. In a client area of 400 by 300, a text
  // with tw 100 and th 16 gives 150,142 to 250,158; inflating makes it 145,137 to 255,163, and the
  // text starts at 150,142.
  TRect r(w / 2 - tw / 2, h / 2 - th / 2, w / 2 - tw / 2 + tw, h / 2 - th / 2 + th);
  r.Inflate(5, 5);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FGrid->Color());
  C->FillRect(r);
  C->TextRect(r, r.Left + 5, r.Top + 5, text);
  if (FGrid->OptionsEh().Contains(dghExtendVertLines)) {
    // The frame lies one pixel outside the filled area, so it does not cut into the margin.
    TRect frame = r;
    frame.Inflate(1, 1);
    C->Brush()->SetColor(ApproximateColor(FFont->Color(), FGrid->Color(), 192));
    C->FrameRect(frame);
  }
}

// ---- the lookup text cache of the in-memory mode ---------------------------------------------

bool TDBGridColumnLookupDataEh::LookupValuesCached() const {
  auto* column = dynamic_cast<TColumnEh*>(AxisBar());
  TCustomDBGridEh* grid = column ? column->DBGrid() : nullptr;
  return grid && grid->MemTableSupport();
}

void TDBGridColumnLookupDataEh::ResetLookupValues(int Count) {
  // Clearing before the resize leaves every slot an empty Variant, which means not read yet. A
  // Count of zero or less leaves no slots at all.
  FLookupValues.clear();
  if (Count > 0) FLookupValues.resize(size_t(Count));
}

// The pointer stays valid only until a row is inserted, deleted or moved or the cache is reset, so
// it must not be kept.
Variant* TDBGridColumnLookupDataEh::LookupValueSlot(int ViewNo) {
  if (ViewNo < 0 || ViewNo >= int(FLookupValues.size())) return nullptr;
  return &FLookupValues[size_t(ViewNo)];
}

void TDBGridColumnLookupDataEh::ViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) {
  const int count = int(FLookupValues.size());
  switch (Event) {
    case mtRowInsertedEh:
      // RowNum may equal the count, which appends. The new slot is empty and is filled at the
      // first read.
      if (RowNum >= 0 && RowNum <= count) FLookupValues.insert(FLookupValues.begin() + RowNum, Variant());
      break;
    case mtRowChangedEh:
      // Only the cached text is dropped; the next DisplayText for that row fetches it again.
      if (Variant* v = LookupValueSlot(RowNum)) *v = Variant();
      break;
    case mtRowDeletedEh:
      if (RowNum >= 0 && RowNum < count) FLookupValues.erase(FLookupValues.begin() + RowNum);
      break;
    case mtRowMovedEh:
      if (RowNum >= 0 && RowNum < count && OldRowNum >= 0 && OldRowNum < count && RowNum != OldRowNum) {
        // RowNum is the position after the row has been taken out: moving row 0 of a,b,c,d to 2
        // gives b,c,d and then b,c,a,d. The value is saved before the erase, which would destroy
        // it.
        Variant moved = std::move(FLookupValues[size_t(OldRowNum)]);
        FLookupValues.erase(FLookupValues.begin() + OldRowNum);
        FLookupValues.insert(FLookupValues.begin() + RowNum, std::move(moved));
      }
      break;
    // A change of the whole view is handled in TColumnEh::MTViewDataEvent, which resizes the cache
    // instead.
    case mtViewDataChangedEh: break;
  }
}

std::unique_ptr<TDBLookupDataEh> TColumnEh::CreateLookupData() {
  return std::make_unique<TDBGridColumnLookupDataEh>(this);
}

TDBGridColumnLookupDataEh* TColumnEh::LookupParams() const {
  // The unchecked cast relies on CreateLookupData above, which makes objects of exactly this
  // class.
  return static_cast<TDBGridColumnLookupDataEh*>(TBaseColumnEh::LookupParams());
}

namespace {

// The column's lookup text cache when the grid reads through it: in the
// in-memory mode with an active lookup over an active link.
TDBGridColumnLookupDataEh* UsedLookupCache(const TColumnEh* Column) {
  // The lookup's flag first: the grid is asked only for a lookup column.
  TDBGridColumnLookupDataEh* lookup = Column->LookupParams();
  if (!lookup->LookupActive()) return nullptr;
  TCustomDBGridEh* grid = Column->DBGrid();
  // Callers use DBGrid()->IntMemTable() without checks of their own once they get a cache, so
  // these conditions must hold before one is returned.
  if (!grid || !grid->MemTableSupport() || !grid->DataLink()->Active()) return nullptr;
  return lookup;
}

}  // namespace

String TColumnEh::DisplayText() {
  if (TDBGridColumnLookupDataEh* cache = UsedLookupCache(this)) {
    if (Variant* slot = cache->LookupValueSlot(DBGrid()->IntMemTable()->GetInstantReadViewNo())) {
      // An empty slot is filled on the first read, so repeated painting of a row does not repeat
      // the lookup. Rows without a slot take the uncached way below.
      if (VarIsEmpty(*slot)) *slot = Variant(TBaseColumnEh::DisplayText());
      return VarToStr(*slot);
    }
  }
  return TBaseColumnEh::DisplayText();
}

void TColumnEh::RecordChanged(TField* Field) {
  TBaseColumnEh::RecordChanged(Field);
  // The current record's text is dropped whichever field changed, since the lookup may depend on
  // fields other than the one reported.
  if (TDBGridColumnLookupDataEh* cache = UsedLookupCache(this))
    if (Variant* slot = cache->LookupValueSlot(DBGrid()->IntMemTable()->GetCurrentRecordViewNo())) *slot = Variant();
}

void TColumnEh::MTViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) {
  TDBGridColumnLookupDataEh* lookup = LookupParams();
  if (Event == mtViewDataChangedEh) {
    TDBGridColumnLookupDataEh* cache = UsedLookupCache(this);
    // The whole view changed, so no old slot can be matched to a row. The cache is sized anew to
    // the view's record count, or emptied by -1 when the grid does not read through it.
    lookup->ResetLookupValues(cache ? DBGrid()->IntMemTable()->GetViewRecordCount() : -1);
  } else {
    lookup->ViewDataEvent(RowNum, Event, OldRowNum);
  }
}

RTL_CLASS_IMPL(TColumnTitleEh)
RTL_CLASS_IMPL(TColumnFooterEh)
RTL_CLASS_IMPL(TColumnFootersEh)
RTL_CLASS_IMPL(TColumnEh)
RTL_CLASS_IMPL(TDBGridColumnLookupDataEh)
RTL_CLASS_IMPL(TDBGridColumnEh)
RTL_CLASS_IMPL(TDBGridColumnsEh)
RTL_CLASS_IMPL(TGridEmptyDataInfoEh)
