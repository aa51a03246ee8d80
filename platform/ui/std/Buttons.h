#pragma once
// Buttons with pictures: TBitBtn (BitBtn.h) and TSpeedButton
// (SpeedButton.h), with their glyphs (ButtonGlyph.h). This header includes
// them all (and the standard controls).

#include "platform/ui/std/BitBtn.h"
#include "platform/ui/std/ButtonGlyph.h"
#include "platform/ui/std/SpeedButton.h"
#include "platform/ui/std/StdCtrls.h"
