/*
 * Supplies, copies and announces changes to a grid's column, title and footer defaults. A title
 * reaches the grid only through its column defaults, and either link may be null: title colour and
 * alignment then fall back to fixed values, and change notices do nothing. Assign uses setters for
 * settings the grid must react to and writes the other fields directly.
 */
#include "grid/AxisBarDefValues.h"

#include "grid/DBAxisGrid.h"

// ---- title defaults ----------------------------------------------------------

TAxisBarCaptionDefValuesEh::TAxisBarCaptionDefValuesEh(TAxisBarDefValuesEh* AColumnDefValues)
    : FColumnDefValues(AColumnDefValues) {}

TCustomDBAxisGridEh* TAxisBarCaptionDefValuesEh::Grid() const {
  return FColumnDefValues ? FColumnDefValues->Grid() : nullptr;
}

TPersistent* TAxisBarCaptionDefValuesEh::GetOwner() const { return FColumnDefValues; }

TAlignment TAxisBarCaptionDefValuesEh::DefaultAlignment() const {
  TCustomDBAxisGridEh* g = Grid();
  return g ? g->DefaultTitleAlignment() : taLeftJustify;
}

TColor TAxisBarCaptionDefValuesEh::DefaultColor() const {
  TCustomDBAxisGridEh* g = Grid();
  return g ? g->DefaultTitleColor() : clBtnFace;
}

void TAxisBarCaptionDefValuesEh::SetOrientation(TTextOrientationEh Value) {
  // Setting the same value again must not cost the grid a new layout.
  if (FOrientation == Value) return;
  FOrientation = Value;
  GridLayoutChanged();
}

void TAxisBarCaptionDefValuesEh::GridInvalidate() {
  if (TCustomDBAxisGridEh* g = Grid()) g->Invalidate();
}

void TAxisBarCaptionDefValuesEh::GridLayoutChanged() {
  if (TCustomDBAxisGridEh* g = Grid()) g->LayoutChanged();
}

void TAxisBarCaptionDefValuesEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TAxisBarCaptionDefValuesEh*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Tests this object's own set, not the source's. With Alignment set here and Color not, the
  // source's alignment is taken, even if the source only follows its grid, and Color keeps
  // following this grid.
  if (FAssignedValues.Contains(cvdpTitleAlignmentEh)) SetAlignment(src->Alignment());
  if (FAssignedValues.Contains(cvdpTitleColorEh)) SetColor(src->Color());
  SetEndEllipsis(src->EndEllipsis());
  SetOrientation(src->Orientation());
  FTitleButton = src->TitleButton();
  FToolTips = src->ToolTips();
}

void TColumnFooterDefValuesEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TColumnFooterDefValuesEh*>(Source)) {
    FToolTips = src->ToolTips();
    return;
  }
  TPersistent::Assign(Source);
}

// ---- column defaults ------------------------------------------------------------

TAxisBarDefValuesEh::TAxisBarDefValuesEh(TCustomDBAxisGridEh* AGrid) : FGrid(AGrid) {}

TAxisBarDefValuesEh::~TAxisBarDefValuesEh() = default;

TAxisBarCaptionDefValuesEh* TAxisBarDefValuesEh::Title() const {
  // Made here rather than in the constructor, where the virtual call would not yet reach a derived
  // class's override. The const_cast is needed because the title keeps a non-const pointer back to
  // this object.
  if (!FTitle) FTitle = const_cast<TAxisBarDefValuesEh*>(this)->CreateAxisBarCaptionDefValues();
  return FTitle.get();
}

std::unique_ptr<TAxisBarCaptionDefValuesEh> TAxisBarDefValuesEh::CreateAxisBarCaptionDefValues() {
  return std::make_unique<TAxisBarCaptionDefValuesEh>(this);
}

TPersistent* TAxisBarDefValuesEh::GetOwner() const { return FGrid; }

void TAxisBarDefValuesEh::GridInvalidate() {
  if (FGrid) FGrid->Invalidate();
}

void TAxisBarDefValuesEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TAxisBarDefValuesEh*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Creates the title on either side if it has not been read before, the source's included.
  SetTitle(src->Title());
  SetAlwaysShowEditButton(src->AlwaysShowEditButton());
  SetEndEllipsis(src->EndEllipsis());
  // From here on the settings have no grid reaction attached, so plain field writes lose nothing.
  FAutoDropDown = src->AutoDropDown();
  FDblClickNextVal = src->DblClickNextVal();
  FToolTips = src->ToolTips();
  FDropDownSizing = src->DropDownSizing();
  FDropDownShowTitles = src->DropDownShowTitles();
}

TColumnDefValuesEh::TColumnDefValuesEh(TCustomDBAxisGridEh* AGrid)
    : TCustomColumnDefValuesEh(AGrid), FFooter(std::make_unique<TColumnFooterDefValuesEh>()) {}

TColumnDefValuesEh::~TColumnDefValuesEh() = default;

std::unique_ptr<TAxisBarCaptionDefValuesEh> TColumnDefValuesEh::CreateAxisBarCaptionDefValues() {
  // TColumnDefValuesEh::Title() casts statically to this type, so an override further down must
  // also return a TColumnTitleDefValuesEh or a class derived from it.
  return std::make_unique<TColumnTitleDefValuesEh>(this);
}

RTL_CLASS_IMPL(TAxisBarCaptionDefValuesEh)
RTL_CLASS_IMPL(TColumnTitleDefValuesEh)
RTL_CLASS_IMPL(TColumnFooterDefValuesEh)
RTL_CLASS_IMPL(TAxisBarDefValuesEh)
RTL_CLASS_IMPL(TCustomColumnDefValuesEh)
RTL_CLASS_IMPL(TColumnDefValuesEh)
