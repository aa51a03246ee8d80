#pragma once
// Colours of the user interface: the system colours (clBtnFace ...) follow
// the application's palette; conversions to Qt. The values, their names and
// the conversions to text are platform/rtl/ColorValues.h.

#include "platform/rtl/ColorValues.h"
#include "platform/rtl/Types.h"

#include <QColor>

// The RGB value of a system colour index, taken from the application's palette
// (a fixed classic table while no GUI application exists).
TColor GetSysColor(int Index);
// Re-reads the system colours from the application's palette.
void RefreshSystemColors();
// Resolves system colours to their RGB value; other values are returned as is.
TColor ColorToRGB(TColor Color);
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& C);
