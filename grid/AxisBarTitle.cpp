/*
 * Keeps a column title's own settings and supplies defaults for those not set. For settings with a
 * bit in BarValues, the bit decides between the own value and a default taken from the grid, the
 * field or the column. Setters record the value and its bit, then tell the column through
 * BarChanged. The font is a single object refreshed from the default while its bit is clear, with
 * its change handler off so that the copying does not count as setting it.
 */
#include "grid/AxisBarTitle.h"

#include "grid/AxisBar.h"
#include "grid/AxisGridDataLink.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/PopupMenu.h"

TAxisBarTitleEh::TAxisBarTitleEh(TAxisBarEh* AAxisBar) : FAxisBar(AAxisBar) {
  FFont = std::make_unique<TFont>();
  // Without a column DefaultFont returns FFont itself, and there is nothing to copy.
  if (TFont* def = DefaultFont(); def && def != FFont.get()) FFont->Assign(def);
  // Attached after the copy above; otherwise taking the default would mark the font as the title's
  // own.
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TAxisBarTitleEh::~TAxisBarTitleEh() = default;

// With a column the bits live in the column's set, so clearing them there also resets the title. A
// title without a column uses its own set.
TAxisBarEhValues& TAxisBarTitleEh::BarValues() const { return FAxisBar ? FAxisBar->AssignedValuesRef() : FOwnValues; }

TPersistent* TAxisBarTitleEh::GetOwner() const { return FAxisBar; }

void TAxisBarTitleEh::BarChanged(bool AllItems) {
  if (FAxisBar) FAxisBar->Changed(AllItems);
}

// ---- defaults --------------------------------------------------------------------------

namespace {
// Answers nullptr without a column or a grid; the getters below then fall back to fixed values
// such as taLeftJustify and clBtnFace.
TAxisBarCaptionDefValuesEh* TitleDefaults(TAxisBarEh* Bar) {
  TCustomDBAxisGridEh* g = Bar ? Bar->Grid() : nullptr;
  return g ? g->AxisBarDefValues()->Title() : nullptr;
}
}  // namespace

TAlignment TAxisBarTitleEh::DefaultAlignment() const {
  TAxisBarCaptionDefValuesEh* d = TitleDefaults(FAxisBar);
  return d ? d->Alignment() : taLeftJustify;
}

TColor TAxisBarTitleEh::DefaultColor() const {
  TAxisBarCaptionDefValuesEh* d = TitleDefaults(FAxisBar);
  return d ? d->Color() : clBtnFace;
}

// The field's display name comes first, then the column's field name when no field is found.
String TAxisBarTitleEh::DefaultCaption() const {
  if (!FAxisBar) return String();
  if (TField* f = FAxisBar->GetField()) return f->DisplayName();
  return FAxisBar->FieldName();
}

TFont* TAxisBarTitleEh::DefaultFont() const {
  if (!FAxisBar) return FFont.get();
  if (TCustomDBAxisGridEh* g = FAxisBar->Grid()) return g->GetTitleFont();
  return FAxisBar->Font();
}

bool TAxisBarTitleEh::DefaultEndEllipsis() const {
  TAxisBarCaptionDefValuesEh* d = TitleDefaults(FAxisBar);
  return d && d->EndEllipsis();
}

bool TAxisBarTitleEh::DefaultTitleButton() const {
  TAxisBarCaptionDefValuesEh* d = TitleDefaults(FAxisBar);
  return d && d->TitleButton();
}

bool TAxisBarTitleEh::DefaultToolTips() const {
  TAxisBarCaptionDefValuesEh* d = TitleDefaults(FAxisBar);
  return d && d->ToolTips();
}

TTextOrientationEh TAxisBarTitleEh::DefaultOrientation() const {
  TAxisBarCaptionDefValuesEh* d = TitleDefaults(FAxisBar);
  return d ? d->Orientation() : tohHorizontal;
}

// ---- caption ------------------------------------------------------------------------------

String TAxisBarTitleEh::Caption() const { return BarValues().Contains(cvTitleCaption) ? FCaption : DefaultCaption(); }

void TAxisBarTitleEh::SetCaption(const String& Value) {
  // In this mode the text goes to the field's display label and neither FCaption nor its bit is
  // touched. Without an active data link or a field the value is dropped.
  if (FAxisBar && FAxisBar->SeenPassthrough()) {
    TCustomDBAxisGridEh* g = FAxisBar->Grid();
    if (g && g->DataLink()->Active())
      if (TField* f = FAxisBar->GetField()) f->SetDisplayLabel(Value);
    return;
  }
  // The bit is tested as well, so a text equal to an FCaption that is not in force still becomes
  // the assigned caption.
  if (BarValues().Contains(cvTitleCaption) && FCaption == Value) return;
  FCaption = Value;
  BarValues().Include(cvTitleCaption);
  BarChanged(false);
}

bool TAxisBarTitleEh::IsCaptionAssigned() const { return BarValues().Contains(cvTitleCaption); }

bool TAxisBarTitleEh::IsCaptionStored() const {
  // An assigned caption that equals the default is not stored: with a field shown as "Price", the
  // caption "Price" is assigned but not stored.
  return BarValues().Contains(cvTitleCaption) && FCaption != DefaultCaption();
}

// ---- orientation, image, menu -------------------------------------------------------------

TTextOrientationEh TAxisBarTitleEh::Orientation() const {
  return RtlAssignedGet(BarValues(), cvTitleOrientation, FOrientation, [this] { return DefaultOrientation(); });
}

void TAxisBarTitleEh::SetOrientation(TTextOrientationEh Value) {
  if (!RtlAssignedSet(BarValues(), cvTitleOrientation, FOrientation, Value)) return;
  BarChanged(false);
}

bool TAxisBarTitleEh::IsOrientationStored() const {
  return RtlAssignedDiffers(BarValues(), cvTitleOrientation, FOrientation, [this] { return DefaultOrientation(); });
}

void TAxisBarTitleEh::SetImageIndex(int Value) {
  FImageIndex = Value;
  TCustomDBAxisGridEh* g = FAxisBar ? FAxisBar->Grid() : nullptr;
  // While the collection is inside an update no layout is asked for here.
  if (g && FAxisBar->Collection() && FAxisBar->Collection()->UpdateCount() == 0) g->LayoutChanged();
}

void TAxisBarTitleEh::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  FPopupMenu = Value;
  TCustomDBAxisGridEh* g = FAxisBar ? FAxisBar->Grid() : nullptr;
  // Asks the menu to tell the grid when it is freed. A title outside a grid makes no such request.
  if (Value && g) Value->FreeNotification(g);
}

// ---- font ----------------------------------------------------------------------------------

void AssignFontQuietly(TFont* Own, TFont* Default) {
  // Besides saving work, the identity test covers a title without a column, whose default is its
  // own font.
  if (!Default || Default == Own || Own->IsEqual(Default)) return;
  const TNotifyEvent handler = std::move(Own->OnChange);
  // Puts the handler back on every way out, including an exception from Assign.
  const auto restore = ScopeExit([&] { Own->OnChange = handler; });
  // Set to empty explicitly, since a moved-from handler need not be empty.
  Own->OnChange = nullptr;
  Own->Assign(Default);
}

void TAxisBarTitleEh::CopyDefaultFont() const { AssignFontQuietly(FFont.get(), DefaultFont()); }

TFont* TAxisBarTitleEh::Font() const {
  // The default is copied in again on each read while no own font is set, so a changed grid font
  // is picked up. Changing the returned font runs FontChanged and makes it the title's own.
  if (!BarValues().Contains(cvTitleFont)) CopyDefaultFont();
  return FFont.get();
}

void TAxisBarTitleEh::SetFont(TFont* Value) {
  FFont->Assign(Value);
  // Assigning a font equal to the current one may raise no change, which would leave the bit
  // clear. This call makes it the title's own all the same.
  if (!BarValues().Contains(cvTitleFont)) FontChanged(nullptr);
}

bool TAxisBarTitleEh::IsFontAssigned() const { return BarValues().Contains(cvTitleFont); }

void TAxisBarTitleEh::FontChanged(TObject*) {
  BarValues().Include(cvTitleFont);
  // Passes true to the column's Changed, where caption and orientation pass false.
  BarChanged(true);
}

void TAxisBarTitleEh::RefreshDefaultFont() {
  if (!BarValues().Contains(cvTitleFont)) CopyDefaultFont();
}

// ---- defaults and copying ---------------------------------------------------------------------

void TAxisBarTitleEh::RestoreDefaults() {
  TAxisBarEhValues& bits = BarValues();
  // Read before the loop clears the bit, because BarChanged below needs to know whether the font
  // was the title's own.
  const bool fontWasSet = bits.Contains(cvTitleFont);
  for (TAxisBarEhValue v : {cvTitleColor, cvTitleCaption, cvTitleAlignment, cvTitleFont, cvTitleButton,
                            cvTitleEndEllipsis, cvTitleToolTips, cvTitleOrientation})
    bits.Exclude(v);
  FCaption.clear();
  // Works only after the bits are cleared: with cvTitleFont still set it would keep the old font.
  RefreshDefaultFont();
  BarChanged(fontWasSet);
}

void TAxisBarTitleEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TAxisBarTitleEh*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Alignment, colour, caption and font are copied only where the source has its own. Where it has
  // not, this title keeps what it had and is not reset to the default.
  const TAxisBarEhValues bits = src->BarValues();
  if (bits.Contains(cvTitleAlignment)) SetAlignment(src->Alignment());
  if (bits.Contains(cvTitleColor)) SetColor(src->Color());
  if (bits.Contains(cvTitleCaption)) SetCaption(src->Caption());
  if (bits.Contains(cvTitleFont)) SetFont(src->Font());
  FHint = src->Hint();
  // From here on the source's effective values are passed to the setters, whether they are its own
  // or defaults.
  SetOrientation(src->Orientation());
  // The menu is shared with the source, not duplicated.
  SetPopupMenu(src->PopupMenu());
  SetImageIndex(src->ImageIndex());
  SetTitleButton(src->TitleButton());
  SetEndEllipsis(src->EndEllipsis());
  SetToolTips(src->ToolTips());
}

RTL_CLASS_IMPL(TAxisBarTitleEh)
