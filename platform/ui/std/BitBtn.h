/*
 * Declares a push button that owns a glyph bitmap and shows it as the native button's icon.
 */
#pragma once
// TBitBtn: a push button with a glyph (see ButtonGlyph.h) beside its caption.

#include "platform/ui/std/Button.h"
#include "platform/ui/std/ButtonGlyph.h"

#include <memory>

class TBitBtn : public TButton {
  RTL_CLASS(TBitBtn, TButton)
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  RTL_OWNED_PROPERTY(TBitmap, Glyph, )
  RTL_PROPERTY(TButtonLayout, Layout, blGlyphLeft, UpdateIcon())
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  RTL_PUBLISH(NumGlyphs, .Default(1))

 protected:
  void NativeCreated() override;
  void CMEnabledChanged(TMessage& Message) override;
  // Does nothing until the native button exists, so properties may be set before that.
  void UpdateIcon();

 private:
  // Pictures in the glyph strip; SetNumGlyphs keeps it within 1 to 4.
  int FNumGlyphs = 1;
};
