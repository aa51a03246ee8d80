#pragma once
// The pictures of the buttons with glyphs (BitBtn.h, SpeedButton.h).
//
// A glyph bitmap holds NumGlyphs pictures side by side: up, disabled,
// clicked and down. Its bottom-left pixel's colour is transparent.

#include "platform/ui/Graphics.h"

#include <QImage>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
RTL_ENUM_INFO(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// The picture of one state out of a glyph strip (up when the strip lacks it;
// without a disabled picture the up one greyed).
QImage GlyphImage(TBitmap* Glyph, int NumGlyphs, TButtonState State);
