#pragma once
// One line of text drawn for the canvas and the text functions (private to
// platform/ui).

#include "platform/ui/Canvas.h"

namespace UiPrivate {

// Draws one line of text with its top-left corner at (X, Y) in the canvas's
// font and text colour; Width is the line's advance. The background behind the
// text is filled with the brush colour in opaque mode. Clip, when given, limits
// the drawing. UnderlineAt underlines that character (a prefix accelerator).
void DrawTextLine(TCanvas* Canvas, int X, int Y, const String& Text, int Width, const TRect* Clip, bool Clipped,
                  int UnderlineAt = -1, bool RightToLeft = false);

}  // namespace UiPrivate
