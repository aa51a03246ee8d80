#pragma once
// The graphics family: colours, the drawing tools (font, pen, brush), the
// canvas and the device-context drawing functions, and the graphic classes
// (bitmaps, the other raster formats, pictures). Code that needs one piece
// includes its header; this one brings them all.

#include "platform/ui/Bitmap.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Pen.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RasterImages.h"
