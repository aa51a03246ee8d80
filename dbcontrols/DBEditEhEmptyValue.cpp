/*
 * Draws two separate signs of a missing value: the hint text and the line that marks a required
 * field. The caller passes the result of RequiredStateDue to PaintRequiredState, and PaintHint
 * draws without asking HintShowing, so both decisions are made before painting.
 */
#include "dbcontrols/DBEditEhEmptyValue.h"

#include "dbcontrols/DBEditEh.h"
#include "platform/ui/Canvas.h"

// The hint of an empty edit and the red dotted line under an empty
// required field.

TDBEditEmptyValueEh::TDBEditEmptyValueEh(TCustomDBEditEh& AEdit)
    : FEdit(AEdit), FEmptyDataInfo(std::make_unique<TControlEmptyDataInfoEh>(&AEdit)) {}

TDBEditEmptyValueEh::~TDBEditEmptyValueEh() = default;

bool TDBEditEmptyValueEh::HintShowing() const { return FEmptyDataInfo->Showing(); }

bool TDBEditEmptyValueEh::RequiredStateDue() {
  bool due = false;
  if (FEdit.HighlightRequired() && FEdit.DataLink()->Active()) {
    if (FEdit.DataIndepended()) {
      const Variant v = FEdit.Value();
      due = VarIsNull(v) || VarIsEmpty(v) || FEdit.GetText().isEmpty();
    } else if (TDataSet* ds = FEdit.DataLink()->DataSet()) {
      TField* f = FEdit.Field();
      // This reads the field, not the text in the edit.
      due = IsEditModeState(ds->State()) && f && f->Required() && f->IsNull();
    }
  }
  // The handler runs last, even when due is false or HighlightRequired is off.
  if (FEdit.OnCheckDrawRequiredState) FEdit.OnCheckDrawRequiredState(&FEdit, due);
  return due;
}

void TDBEditEmptyValueEh::PaintRequiredState(TCanvas* ACanvas, bool Due) {
  if (!Due) return;
  const TRect r = FEdit.CalcEditRect();
  const int y = r.Bottom - 1;
  ACanvas->Pen()->SetColor(clRed);
  ACanvas->Pen()->SetStyle(psDot);
  ACanvas->Pen()->SetWidth(1);
  ACanvas->MoveTo(r.Left + 2, y);
  ACanvas->LineTo(r.Right - 3, y);
  // Later lines on this canvas must not come out dotted; the colour stays red.
  ACanvas->Pen()->SetStyle(psSolid);
}

void TDBEditEmptyValueEh::PaintHint(TCanvas* ACanvas) {
  ACanvas->Font()->Assign(FEmptyDataInfo->Font());
  const TRect r = FEdit.CalcEditRect();
  TAlignment a = FEmptyDataInfo->Alignment();
  if (FEdit.UseRightToLeftAlignment())
    a = a == taLeftJustify ? taRightJustify : a == taRightJustify ? taLeftJustify : a;
  const String text = FEmptyDataInfo->Text();
  const int w = ACanvas->TextWidth(text);
  const int margin = 2;  // the edit window's own margin before its text
  int x = r.Left + margin;
  if (a == taRightJustify)
    x = r.Right - w - margin;
  else if (a == taCenter)
    x = r.Left + (r.Width() - w) / 2;
  // For a rectangle from 0 to 100 and a text 40 wide, x is 2, 58 or 30 for left, right and centre.
  const int y = r.Top + (r.Height() - ACanvas->TextHeight(text)) / 2;
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextRect(r, x, y, text);
}
