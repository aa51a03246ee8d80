/*
 * Keeps the Qt button's icon in step with the glyph bitmap. A change of the bitmap, the glyph
 * count or the enabled state, and the creation of the native button, lead to UpdateIcon, which
 * builds the icon anew.
 */
#include "platform/ui/std/BitBtn.h"

#include <QPushButton>

#include <algorithm>

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->OnChange = [this](TObject*) { UpdateIcon(); };
}

// The handler captures this, so it is detached before the members are destroyed.
TBitBtn::~TBitBtn() { FGlyph->OnChange = nullptr; }

void TBitBtn::SetNumGlyphs(int Value) {
  FNumGlyphs = std::clamp(Value, 1, 4);
  UpdateIcon();
}

void TBitBtn::NativeCreated() {
  TButton::NativeCreated();
  UpdateIcon();
}

void TBitBtn::CMEnabledChanged(TMessage& Message) {
  TButton::CMEnabledChanged(Message);
  UpdateIcon();
}

void TBitBtn::UpdateIcon() {
  auto* b = static_cast<QPushButton*>(NativeWidget());
  // Without a native button there is nothing to update; NativeCreated calls again once it exists.
  if (!b) return;
  const QImage up = GlyphImage(FGlyph.get(), FNumGlyphs, bsUp);
  if (up.isNull()) {
    b->setIcon(QIcon());
    return;
  }
  QIcon icon(QPixmap::fromImage(up));
  icon.addPixmap(QPixmap::fromImage(GlyphImage(FGlyph.get(), FNumGlyphs, bsDisabled)), QIcon::Disabled);
  b->setIcon(icon);
  b->setIconSize(up.size());
  b->setLayoutDirection(FLayout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

RTL_CLASS_IMPL(TBitBtn)
