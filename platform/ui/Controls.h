#pragma once
// The controls family: TControl, TWinControl, TCustomControl, TGraphicControl,
// the control canvas and the message functions. Code that needs one piece
// includes its header; this one brings them all.

#include "platform/ui/Control.h"
#include "platform/ui/ControlCanvas.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinControl.h"
