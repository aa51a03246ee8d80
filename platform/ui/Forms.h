#pragma once
// The forms family: forms, the application object, the screen and the hint
// window, with the controls family. Code that needs one piece includes its
// header; this one brings them all.

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Screen.h"
