#pragma once
// The report library's own cursors: the hand that drags a page (crHand,
// 150), the magnifier that zooms (crZoom, 151) and the brush that copies a
// format (crFormat, 152). Their pictures are kept in the library under the
// names "frxHAND", "frxZOOM" and "frxFORMAT"; the report classes' start-up
// puts them into the platform's cursor table through the preview factories
// (the library draws no window itself), and the preview library does the
// same when it installs its factories.
//
//   QPoint hotSpot;
//   QImage zoom = frxCursorResource("frxZOOM", hotSpot);
//   frxLoadCursors();    // 150, 151 and 152 into the platform's table

#include "platform/rtl/Types.h"

#include <QImage>
#include <QPoint>

// The picture of the cursor resource Name (any case) with its hot spot; a
// null picture for a name the library does not have.
QImage frxCursorResource(const String& Name, QPoint& HotSpot);
// Hands the three cursors to the preview factories' LoadCursor (nothing
// while none is installed).
void frxLoadCursors();
