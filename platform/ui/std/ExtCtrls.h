#pragma once
// The extra controls, one family a header: panels (Panel.h), bevels
// (Bevel.h), shapes (Shape.h), images (Image.h), splitters (Splitter.h),
// radio groups (RadioGroup.h) and scroll boxes (ScrollBox.h). Include the one
// you need; this header includes them all (and the standard controls).

#include "platform/ui/std/Bevel.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/Panel.h"
#include "platform/ui/std/RadioGroup.h"
#include "platform/ui/std/ScrollBox.h"
#include "platform/ui/std/Shape.h"
#include "platform/ui/std/Splitter.h"
#include "platform/ui/std/StdCtrls.h"
