/*
 * Holds the state behind an edit's empty-data hint and its image, and tells the edit when either
 * changes. Plain repaints go through Invalidate on the control; image changes that affect the
 * layout go through IEditCompanionOwnerEh, which OwnerOf finds by a cast on the same control, with
 * nullptr when the control lacks it. The hint's font and alignment follow the edit until they are
 * set, and FParentFont and FAlignmentIsStored record which case holds.
 */
#include "dbcontrols/EditCompanions.h"

#include "controls/FreeNotifier.h"
#include "platform/rtl/ScopeGuard.h"

namespace {
IEditCompanionOwnerEh* OwnerOf(TWinControl* C) { return dynamic_cast<IEditCompanionOwnerEh*>(C); }
}  // namespace

// ---- empty-data hint -----------------------------------------------------------

TControlEmptyDataInfoEh::TControlEmptyDataInfoEh(TWinControl* AControl)
    : FControl(AControl), FFont(std::make_unique<TFont>()) {
  if (FControl) FFont->Assign(FControl->Font());
  FFont->SetColor(TColor(0xC0C0C0));
  TFontStyles style = FFont->Style();
  style.Include(fsItalic);
  FFont->SetStyle(style);
  // Hooked up last: the colour and style set above would otherwise count as a change of the hint's
  // font and clear FParentFont.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TControlEmptyDataInfoEh::~TControlEmptyDataInfoEh() { FFont->OnChange = nullptr; }

void TControlEmptyDataInfoEh::ControlInvalidate() {
  if (FControl) FControl->Invalidate();
}

void TControlEmptyDataInfoEh::FontChanged() {
  if (!FUpdatingFont) FParentFont = false;
  ControlInvalidate();
}

void TControlEmptyDataInfoEh::RefreshParentFont() {
  if (!FParentFont || !FControl) return;
  // Marks the font changes below as taken from the edit, so FontChanged repaints but leaves
  // FParentFont set.
  TValueRestorer updating(FUpdatingFont, true);
  TFont* f = FControl->Font();
  FFont->SetName(f->Name());
  FFont->SetSize(f->Size());
  FFont->SetCharset(f->Charset());
}

void TControlEmptyDataInfoEh::SetParentFont(bool Value) {
  FParentFont = Value;
  RefreshParentFont();
  ControlInvalidate();
}

void TControlEmptyDataInfoEh::ControlFontChanged() { RefreshParentFont(); }

TAlignment TControlEmptyDataInfoEh::Alignment() const {
  if (FAlignmentIsStored) return FAlignment;
  IEditCompanionOwnerEh* o = OwnerOf(FControl);
  return o ? o->CompanionAlignment() : taLeftJustify;
}

void TControlEmptyDataInfoEh::SetAlignment(TAlignment Value) {
  const bool changed = !FAlignmentIsStored || Value != FAlignment;
  FAlignmentIsStored = true;
  FAlignment = Value;
  if (changed) ControlInvalidate();
}

void TControlEmptyDataInfoEh::SetAlignmentIsStored(bool Value) {
  // Alignment() has to be read while the flag still has its old value; with the flag already set
  // it would return the old FAlignment instead of the edit's.
  if (Value) FAlignment = Alignment();
  FAlignmentIsStored = Value;
  ControlInvalidate();
}

bool TControlEmptyDataInfoEh::Showing() const {
  if (FText.isEmpty() || !FControl || FControl->Focused()) return false;
  IEditCompanionOwnerEh* o = OwnerOf(FControl);
  return o && o->IsEmpty();
}

// ---- edit image ----------------------------------------------------------------

TEditImageEh::TEditImageEh(TWinControl* AEditControl)
    : FEditControl(AEditControl), FNotifier(std::make_unique<TFreeNotifierEh>([this](TComponent* C) {
        // A freed list is dropped before the edit is told, so Shows() is already false when the
        // edit lays itself out again.
        if (C == FImages) {
          FImages = nullptr;
          Changed();
        }
      })) {}

TEditImageEh::~TEditImageEh() = default;

void TEditImageEh::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  FNotifier->SetWatched({FImages});
  Changed();
}

void TEditImageEh::Changed() {
  if (IEditCompanionOwnerEh* o = OwnerOf(FEditControl)) o->EditImageChanged();
}

void TEditImageEh::ControlInvalidate() {
  if (FEditControl) FEditControl->Invalidate();
}

void TEditImageEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TEditImageEh*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  SetImages(src->Images());
  SetImageIndex(src->ImageIndex());
  SetVisible(src->Visible());
  SetWidth(src->Width());
}

RTL_CLASS_IMPL(TControlEmptyDataInfoEh)
RTL_CLASS_IMPL(TEditImageEh)
